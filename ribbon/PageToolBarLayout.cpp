/*
 * Places a ribbon page's shown toolbars side by side in one row, shrinks them one step at a time
 * until they fit the page width, and scrolls them sideways by screens when even collapsed toolbars
 * do not fit. Relayout is the only placer: fitting and scrolling change widths or the offset, then
 * call it so that Need and FreeWidth read fresh right edges. Fit keeps every step taken in FSteps
 * with the need after it, so a later Fit walks along that list rather than starting over, unless
 * ChangeSinceFit reports that the recorded state no longer holds. Scrolling moves bounds directly
 * and adds the total to FScroll.Offset, which Relayout subtracts.
 */
#include "ribbon/PageToolBarLayout.h"

#include <algorithm>
#include <sstream>

namespace ribbon {

namespace {

// Every pass step changes one toolbar's size state or compact form, and a
// toolbar has few of them. A step may change the state and gain no width
// (buttons already at their smallest); the pass goes on to the next step.
// The bound only keeps a toolbar that reports a step it never takes from
// looping for ever.
constexpr Integer MaxPassSteps = 4096;
// The sideways move of a scroll goes in steps of this many pixels.
constexpr Integer ScrollStep = 5;

Integer WidthOf(const IPageToolBar* T) { return T->Bounds().Width(); }

void MoveBy(const std::vector<IPageToolBar*>& L, Integer DX) {
  for (IPageToolBar* T : L) {
    TRect r = T->Bounds();
    r.Left += DX;
    r.Right += DX;
    T->SetBounds(r);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

void TPageToolBarLayout::Relayout() {
  // With AutoPosition off the bounds stay as the page set them, and Need, FreeWidth and
  // CheckInvariants read those bounds.
  if (!FFrame.AutoPosition) return;
  // Example: Offset 0, widths 100 and 50, Margin 3: the first spans 3 to 103 and the second 106 to
  // 156.
  Integer x = Margin - FScroll.Offset;
  const Integer h = std::max<Integer>(FFrame.Height - 2 * Margin, 0);
  for (IPageToolBar* T : FToolBars) {
    if (!T->IsShown()) continue;
    const Integer w = WidthOf(T);
    // Zero-width toolbars get neither a slot nor a gap, the same skip that CheckInvariants makes.
    if (w <= 0) continue;
    T->SetBounds(TRect{x, Margin, x + w, Margin + h});
    x += w + Margin;
  }
}

void TPageToolBarLayout::Arrange() {
  Relayout();
  Check();
}

std::vector<IPageToolBar*> TPageToolBarLayout::ToolBarsByLeft() const {
  std::vector<IPageToolBar*> L;
  for (IPageToolBar* T : FToolBars)
    if (T->IsShown()) L.push_back(T);
  // Stable, so toolbars sharing a Left keep their list order; TakeStep and the scroller index this
  // order.
  std::stable_sort(L.begin(), L.end(),
                   [](const IPageToolBar* a, const IPageToolBar* b) { return a->Bounds().Left < b->Bounds().Left; });
  return L;
}

Integer TPageToolBarLayout::FreeWidth() const {
  const auto L = ToolBarsByLeft();
  if (L.empty()) return FFrame.Width - 2;
  return FFrame.Width - L.back()->Bounds().Right - 2;
}

// ---------------------------------------------------------------------------
// Fitting to the width

bool TPageToolBarLayout::Eligible(IPageToolBar* T) const {
  // Collapsed, unloaded or zero-width toolbars are passed over by both the shrinking stage and the
  // collapsing stage.
  return T->IsShown() && WidthOf(T) > 0 && !T->IsCompact() && T->PropertiesLoaded();
}

bool TPageToolBarLayout::PassesAllowed() const { return FFrame.AutoCompact && !ToolBarsByLeft().empty(); }

void TPageToolBarLayout::Unscroll() {
  // Clears offset, position and range before placing, so every need is measured unscrolled.
  FScroll = TToolBarScrollState();
  Relayout();
}

// Equals the last Right plus 2: with the example above, Need is 158, and on a page 200 wide
// FreeWidth is 42.
Integer TPageToolBarLayout::Need() const { return FFrame.Width - FreeWidth(); }

IPageToolBar* TPageToolBarLayout::Find(const void* Key) const {
  for (IPageToolBar* T : FToolBars)
    if (T->Key() == Key) return T;
  return nullptr;
}

// One record per listed toolbar, hidden ones included, so showing or hiding a toolbar also changes
// the comparison.
std::vector<TPageToolBarLayout::TFitMark> TPageToolBarLayout::Marks() const {
  std::vector<TFitMark> m;
  for (IPageToolBar* T : FToolBars)
    m.push_back(
        TFitMark{T->Key(), T->IsShown(), T->IsCompact(), T->PropertiesLoaded(), WidthOf(T), T->ContentCount()});
  return m;
}

namespace {
// The room the toolbars that take no step (not loaded) take in the line.
template <class TMarks>
Integer UnsteppedRoom(const TMarks& M) {
  Integer room = 0;
  for (const auto& m : M)
    if (!m.Loaded && m.Shown && m.Width > 0) room += m.Width + TPageToolBarLayout::Margin;
  return room;
}
}  // namespace

TPageToolBarLayout::TFitChange TPageToolBarLayout::ChangeSinceFit() const {
  // No earlier fitting, or the steps were taken at another height: start again.
  if (!FMarked || FMarkHeight != FFrame.Height) return TFitChange::Steps;
  const std::vector<TFitMark> now = Marks();
  if (now == FMarks) return TFitChange::None;
  // Toolbars that take no step (still being made, not loaded) change no
  // step's choice, only the room every state needs; anything else does.
  if (!FFrame.AutoPosition) return TFitChange::Steps;
  // Loaded or compact toolbars are the ones that steps touch or that Eligible tests; if their
  // records match, only unloaded ones changed.
  auto stepping = [](const std::vector<TFitMark>& M) {
    std::vector<TFitMark> r;
    for (const TFitMark& m : M)
      if (m.Loaded || m.Compact) r.push_back(m);
    return r;
  };
  return stepping(now) == stepping(FMarks) ? TFitChange::Room : TFitChange::Steps;
}

bool TPageToolBarLayout::Undo(const TFitStep& S) {
  // A toolbar that left the page took its steps with it; a hidden one is
  // not arranged (it would measure nothing): its steps wait until it shows.
  IPageToolBar* T = Find(S.Key);
  if (T == nullptr) return true;
  if (!T->IsShown()) {
    FHiddenSteps.push_back(S);
    return true;
  }
  // The collapse is undone first so the sizes land on an expanded toolbar; on a compact
  // TToolBarSizeModel a restore only records the level.
  if (S.Compacted && !T->ChangeCompact(false)) return false;
  T->RestoreSizes(S.Before);
  return true;
}

bool TPageToolBarLayout::UndoStep() {
  // Popped before undoing, because Undo may instead move the step to FHiddenSteps.
  const TFitStep s = std::move(FSteps.back());
  FSteps.pop_back();
  return Undo(s);
}

TPageToolBarLayout::TStepResult TPageToolBarLayout::TakeStep() {
  const auto L = ToolBarsByLeft();
  // Large-button steps before label steps; within a stage the smallest
  // gain; on equal gains the rightmost.
  TCandidate c;
  // Walks right to left; the strict comparison below keeps the toolbar met first, the rightmost,
  // on equal gains.
  for (auto it = L.rbegin(); it != L.rend(); ++it) {
    IPageToolBar* T = *it;
    if (!Eligible(T)) continue;
    TButtonSizeState s = bsLarge;
    // AApply false only measures the gain and the state it would step to.
    const Integer g = T->ReduceButtonSizes(s, false);
    if (g <= 0) continue;
    // Example: right to left, gains of 20 to bsGlyph, 30 to bsLabel and 10 to bsLabel: the 30
    // displaces the 20, then the 10 displaces the 30.
    if (c.ToolBar == nullptr || (g < c.Width && s == c.State) || (s == bsLabel && c.State == bsGlyph))
      c = TCandidate{T, g, s};
  }
  if (c.ToolBar != nullptr) {
    // The sizes are saved before the change so that Undo gives them back exactly; Need is filled
    // in after the relayout.
    TFitStep step{c.ToolBar->Key(), false, c.ToolBar->SaveSizes(), 0};
    TButtonSizeState s = c.State;
    c.ToolBar->ReduceButtonSizes(s, true);
    Relayout();
    step.Need = Need();
    FSteps.push_back(std::move(step));
    return TStepResult::Taken;
  }
  // No button can shrink further: the rightmost toolbar collapses.
  IPageToolBar* last = nullptr;
  // Ends at the last eligible toolbar by Left, which is the rightmost.
  for (IPageToolBar* T : L)
    if (Eligible(T)) last = T;
  if (last == nullptr) return TStepResult::NoneLeft;
  TFitStep step{last->Key(), true, last->SaveSizes(), 0};
  // On Stop the toolbar or page may be gone, so nothing more is touched, FSteps included.
  if (!last->ChangeCompact(true)) return TStepResult::Stop;
  // A toolbar that stays expanded ends the pass; toolbars further left are not tried.
  if (!last->IsCompact()) return TStepResult::NoneLeft;
  // On TToolBarSizeModel this keeps GetExpandedWidth from moving the level to the smallest one.
  last->SetCompactSmallest(true);
  Relayout();
  step.Need = Need();
  FSteps.push_back(std::move(step));
  return TStepResult::Taken;
}

bool TPageToolBarLayout::StartFromFullSizes() {
  // Newest first, so each toolbar ends with the sizes saved before its first step.
  while (!FSteps.empty())
    if (!UndoStep()) return false;
  // Steps of toolbars that showed again, newest first; those of toolbars
  // gone are forgotten. (Steps of one toolbar touch no other.)
  std::vector<TFitStep> waiting;
  // Undo pushes still-hidden steps back onto FHiddenSteps, newest first; the reverse below
  // restores the order in which they were taken.
  waiting.swap(FHiddenSteps);
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
    if (!Undo(*it)) return false;
  std::reverse(FHiddenSteps.begin(), FHiddenSteps.end());
  // Button sizes are the page's to choose: sizes set from outside go too.
  // A toolbar collapsed from outside stays so; only the page's own
  // collapses are undone.
  for (IPageToolBar* T : FToolBars)
    if (T->IsShown() && T->PropertiesLoaded() && !T->IsCompact()) T->GrowAllButtons();
  Relayout();
  // The need at full sizes, the reference for keeping no step at all.
  FFullNeed = Need();
  FStarted = true;
  return true;
}

void TPageToolBarLayout::Fit() {
  Unscroll();
  if (PassesAllowed()) {
    const TFitChange change = ChangeSinceFit();
    if (!FStarted || change == TFitChange::Steps) {
      // Return at once: the page may no longer stand (see ChangeCompact).
      if (!StartFromFullSizes()) return;
    } else if (change == TFitChange::Room) {
      const Integer shift = UnsteppedRoom(Marks()) - UnsteppedRoom(FMarks);
      FFullNeed += shift;
      for (TFitStep& step : FSteps) step.Need += shift;
    }
    // The first state on the way from the full sizes that fits.
    const Integer W = FFrame.Width;
    Integer target = -1;
    if (FFullNeed <= W) {
      target = 0;
    } else {
      // Example: FFullNeed 400, needs after each step 360, 310, 290, 250, W 300: target 3, so the
      // fourth step is undone; W 420 undoes every step; W 200 gives -1 and further steps are
      // taken.
      for (std::size_t i = 0; i < FSteps.size(); ++i)
        if (FSteps[i].Need <= W) {
          target = Integer(i) + 1;
          break;
        }
    }
    if (target >= 0) {
      while (Integer(FSteps.size()) > target)
        if (!UndoStep()) return;
    } else {
      for (Integer step = 0; step < MaxPassSteps && Need() > W; ++step) {
        const TStepResult r = TakeStep();
        if (r == TStepResult::Stop) return;
        if (r == TStepResult::NoneLeft) break;
      }
    }
    // Undo does not relayout, so the final places come from here.
    Relayout();
  }
  // Recorded even when passes are off, so a later Fit compares against this state.
  FMarks = Marks();
  FMarkHeight = FFrame.Height;
  FMarked = true;
  Check();
}

void TPageToolBarLayout::Refit() {
  // Makes Fit restart from full sizes even when ChangeSinceFit would answer None.
  FStarted = false;
  Fit();
}

// ---------------------------------------------------------------------------
// Scrolling

Integer TPageToolBarLayout::CountFittingToolBars(Integer Index, bool AForward) const {
  const auto L = ToolBarsByLeft();
  if (Index < 0 || Index >= Integer(L.size())) return 0;
  Integer x = Margin, n = 0;
  const Integer end = AForward ? Integer(L.size()) : -1;
  // Example: page 200, widths 80, 80, 80: x reaches 83 and 166 (count 2), then 249 stops the loop,
  // so the answer is 2.
  for (Integer i = Index; i != end; i += AForward ? 1 : -1) {
    x += WidthOf(L[i]);
    if (x >= FFrame.Width) break;
    x += Margin;
    ++n;
  }
  return n;
}

bool TPageToolBarLayout::AllToolBarsCompact() const {
  for (IPageToolBar* T : FToolBars)
    if (T->IsShown() && !T->IsCompact()) return false;
  return true;
}

Integer TPageToolBarLayout::VisibleToolBarCount() const {
  return Integer(std::count_if(FToolBars.begin(), FToolBars.end(), [](IPageToolBar* T) { return T->IsShown(); }));
}

void TPageToolBarLayout::UpdateToolBarScroller() {
  // At least 1, so a toolbar wider than the page still counts as one screen.
  const Integer a = std::max<Integer>(1, CountFittingToolBars(0, true));
  const Integer v = VisibleToolBarCount();
  FScroll.Max = 0;
  if (a < v && AllToolBarsCompact()) {
    // The screens after the first: each starts where the previous ended.
    Integer i = 0, steps = 0;
    // Example: 5 toolbars, 2 per screen: i goes 2, 4, 6, so Max is 2. Each screen advances by at
    // least 1, so v rounds are enough.
    for (Integer k = 0; k < v; ++k) {
      i += std::max<Integer>(1, CountFittingToolBars(i, true));
      if (i >= v) break;
      ++steps;
    }
    FScroll.Max = steps;
  }
  FScroll.Position = std::clamp<Integer>(FScroll.Position, 0, FScroll.Max);
  Check();
}

void TPageToolBarLayout::ResetToolBarScroller() {
  FScroll.FirstIndex = 0;
  FScroll.Position = 0;
  FScroll.Max = 0;
  if (FScroll.Offset != 0) {
    FScroll.Offset = 0;
    Relayout();
  }
  UpdateToolBarScroller();
}

Integer TPageToolBarLayout::ScrollToolBars(Integer ADelta) {
  const Integer v = VisibleToolBarCount();
  Integer moved = 0;
  if (ADelta < 0) {
    // Never moves back past position 0; FirstIndex must also be above 0.
    const Integer r = std::min<Integer>(-ADelta, FScroll.Position);
    if (FScroll.CanGoBack() && r > 0 && FScroll.FirstIndex > 0) {
      FScroll.Position -= r;
      Integer i = FScroll.FirstIndex;
      // Each screen back steps over as many toolbars as fit backward from the one before i, at
      // least one.
      for (Integer k = 0; k < r && i > 0; ++k) i -= std::max<Integer>(1, CountFittingToolBars(i - 1, false));
      // The subtraction can pass 0, hence the clamp.
      ScrollToToolBar(std::max<Integer>(i, 0));
      moved = -r;
    }
  } else if (ADelta > 0) {
    const Integer r = std::min<Integer>(ADelta, FScroll.Max - FScroll.Position);
    if (FScroll.CanGoForward() && r > 0) {
      FScroll.Position += r;
      Integer i = FScroll.FirstIndex;
      for (Integer k = 0; k < r && i < v; ++k) i += std::max<Integer>(1, CountFittingToolBars(i, true));
      // The forward walk can pass the last toolbar, hence the clamp to v - 1.
      ScrollToToolBar(std::min<Integer>(i, v - 1));
      moved = r;
    }
  }
  Check();
  return moved;
}

void TPageToolBarLayout::ScrollToToolBar(Integer Index) {
  const auto L = ToolBarsByLeft();
  const Integer v = Integer(L.size());
  // Returns without recounting the scroller or calling Check.
  if (Index < 0 || Index >= v) return;
  const Integer m = Margin, s = ScrollStep, W = FFrame.Width;
  auto shift = [&](Integer dx) {
    MoveBy(L, dx);
    // A move to the left (negative dx) raises Offset, matching Margin - Offset in Relayout.
    FScroll.Offset -= dx;
  };
  if (Index > FScroll.FirstIndex) {
    // The last screen is filled: start earlier while that fits more.
    while (Index > 0 && CountFittingToolBars(Index - 1, true) > CountFittingToolBars(Index, true)) --Index;
    if (Index > FScroll.FirstIndex) {
      for (bool last = false; !last;) {
        Integer step = s;
        const Integer right = L.back()->Bounds().Right;
        // The step is at most 5 pixels; a final step is sized from the rightmost edge against W -
        // Margin or from the target's Left against Margin, the second test winning when both hold,
        // and it never goes negative.
        if (right + m - s <= W - m) {
          step = right - (W - m);
          last = true;
        }
        if (L[Index]->Bounds().Left - s <= m) {
          step = L[Index]->Bounds().Left - m;
          last = true;
        }
        shift(-std::max<Integer>(step, 0));
      }
    }
    FScroll.FirstIndex = Index;
  } else if (Index < FScroll.FirstIndex) {
    for (bool last = false; !last;) {
      Integer step = s;
      // Moves right in 5-pixel steps until the first toolbar or the target would reach the left
      // edge, then sizes the last step to bring it to Margin.
      if (L[0]->Bounds().Left + s >= 0) {
        step = m - L[0]->Bounds().Left;
        last = true;
      }
      if (L[Index]->Bounds().Left + s >= 0) {
        step = m - L[Index]->Bounds().Left;
        last = true;
      }
      shift(std::max<Integer>(step, 0));
    }
    FScroll.FirstIndex = Index;
  }
  UpdateToolBarScroller();
}

// ---------------------------------------------------------------------------
// Invariants

std::string TPageToolBarLayout::CheckInvariants() const {
  std::ostringstream out;
  if (FFrame.AutoPosition) {
    // Walks the same placement as Relayout.
    Integer x = Margin - FScroll.Offset;
    const Integer h = std::max<Integer>(FFrame.Height - 2 * Margin, 0);
    Integer index = 0;
    for (IPageToolBar* T : FToolBars) {
      const TRect r = T->Bounds();
      if (r.Width() < 0) out << "toolbar " << index << " has a negative width; ";
      if (T->IsShown() && r.Width() > 0) {
        // x then continues from the actual right edge, so one misplaced toolbar does not make
        // every later one be reported.
        if (r.Left != x) out << "toolbar " << index << " stands at " << r.Left << ", not " << x << "; ";
        if (r.Top != Margin || r.Height() != h) out << "toolbar " << index << " has a wrong top or height; ";
        x = r.Right + Margin;
      }
      ++index;
    }
  }
  const Integer v = VisibleToolBarCount();
  if (FScroll.Position < 0 || FScroll.Position > FScroll.Max) out << "scroll position out of range; ";
  if (FScroll.Max > 0 && !AllToolBarsCompact()) out << "scrolling while a toolbar is expanded; ";
  if (FScroll.FirstIndex < 0 || FScroll.FirstIndex > std::max<Integer>(v - 1, 0)) out << "first index out of range; ";
  return out.str();
}

void TPageToolBarLayout::Check() {
  // The first violation found is kept; later checks do not overwrite it.
  if (!FViolation.empty()) return;
  FViolation = CheckInvariants();
}

// ---------------------------------------------------------------------------
// TToolBarSizeModel

TToolBarSizeModel::TToolBarSizeModel(std::vector<TLevel> ALevels, Integer ACompactWidth)
    : FLevels(std::move(ALevels)), FCompactWidth(ACompactWidth) {
  // With no levels the toolbar gets one level at its compact width.
  if (FLevels.empty()) FLevels.push_back(TLevel{ACompactWidth, bsLarge});
  SetWidth(FLevels[0].Width);
}

Integer TToolBarSizeModel::ReduceButtonSizes(TButtonSizeState& ANewState, bool AApply) {
  // Returns 0 before writing ANewState.
  if (FCompact || FLevel + 1 >= Integer(FLevels.size())) return 0;
  // Example: level widths 120, 90, 60 at level 0: gain 30, with the state of level 1.
  const Integer gain = FLevels[FLevel].Width - FLevels[FLevel + 1].Width;
  ANewState = FLevels[FLevel + 1].State;
  if (AApply) SetWidth(FLevels[++FLevel].Width);
  return gain;
}

Integer TToolBarSizeModel::EnlargeButtonSizes(TButtonSizeState& ANewState, bool AApply) {
  if (FCompact || FLevel == 0) return 0;
  const Integer need = FLevels[FLevel - 1].Width - FLevels[FLevel].Width;
  ANewState = FLevels[FLevel - 1].State;
  if (AApply) SetWidth(FLevels[--FLevel].Width);
  return need;
}

bool TToolBarSizeModel::ChangeCompact(bool ACompact) {
  // Every path returns true; held, unloaded or unchanged toolbars are left as they are.
  if (ACompact == FCompact || HeldCompact || !Loaded) return true;
  FCompact = ACompact;
  SetWidth(FCompact ? FCompactWidth : FLevels[FLevel].Width);
  return true;
}

Integer TToolBarSizeModel::GetExpandedWidth() {
  // Only the first ask after compacting moves the level to the smallest.
  if (FCompact && !FCompactSmallest) {
    FLevel = Integer(FLevels.size()) - 1;
    FCompactSmallest = true;
  }
  return FLevels[FLevel].Width;
}

void TToolBarSizeModel::RestoreSizes(const TToolBarSizes& Sizes) {
  for (const auto& [key, level] : Sizes)
    if (key == this && level >= 0 && level < Integer(FLevels.size())) {
      FLevel = level;
      // A compact toolbar keeps its compact width; the level waits for expanding.
      if (!FCompact) SetWidth(FLevels[FLevel].Width);
    }
}

void TToolBarSizeModel::GrowAllButtons() {
  if (FCompact) return;
  FLevel = 0;
  SetWidth(FLevels[0].Width);
}

void TToolBarSizeModel::HoldCompact(bool Value) {
  if (Value) {
    ChangeCompact(true);
    // Held only if the collapse happened; an unloaded toolbar stays unheld.
    HeldCompact = FCompact;
  } else {
    // Cleared first, because ChangeCompact ignores calls while the toolbar is held.
    HeldCompact = false;
    ChangeCompact(false);
  }
}

}  // namespace ribbon
