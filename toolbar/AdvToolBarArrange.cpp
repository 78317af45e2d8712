// The toolbar's side of arrangement and measuring: it describes itself and
// its controls to the rules of AdvToolBarLayout and applies their answers.
#include <algorithm>
#include <utility>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ControlLimits.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {
TControl* ArrangedItem(const TDbgList* L, Integer I) { return static_cast<TControl*>(L->Items(I)); }
}  // namespace

Single TAdvCustomToolBar::ToolBarScale() const {
  // A page's toolbars take their pager's scale (also while the page shows
  // in the floating ribbon), a compact window's clone its toolbar's.
  if (OnCompactWindow()) {
    const auto* owner = dynamic_cast<const TAdvCustomToolBar*>(Parent()->Owner());
    if (owner != nullptr && owner != this) return owner->ToolBarScale();
  }
  if (IToolBarPage* page = GetPage(); page != nullptr && page->HasPager()) return page->PagerToolBarScale();
  return ToolBarScaleOf(this);
}

Integer TAdvCustomToolBar::CaptionThickness() const {
  return FShowCaption ? DrawnCaptionHeight(FCaptionHeight, OnPage(), ToolBarScale()) : 0;
}

bool TAdvCustomToolBar::GripShown() const {
  return Styler()->DragGripStyle() != dsNone && !OnPage() && !OnCompactWindow() && FToolBarState != tsFloating &&
         !FHideDragGrip;
}

bool TAdvCustomToolBar::IsArrangedControl(TControl* AControl) const {
  return AControl != nullptr && AControl->Visible() && AControl->ClassName() != u"TAdvBadge";
}

TToolBarItem TAdvCustomToolBar::LayoutItem(TControl* c) const {
  TToolBarItem it;
  it.Bounds = c->BoundsRect();
  it.Visible = c->Visible();
  it.Hidden = FLUHidedControls->IndexOf(c) >= 0;
  it.ParentedHere = c->Parent() == this;
  if (c->ClassName() == u"TAdvBadge") {
    it.Kind = TToolBarItemKind::Badge;
  } else if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(c)) {
    it.Kind = tc->IsSeparator()      ? TToolBarItemKind::Separator
              : tc->IsToolBarButton() ? TToolBarItemKind::ToolBarButton
                                      : TToolBarItemKind::Other;
    it.Across = tc->OwnHeight();
  } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
    it.Kind = g->ButtonSizeState() == bsLarge ? TToolBarItemKind::LargeGlowButton : TToolBarItemKind::SmallGlowButton;
  }
  if (it.Kind == TToolBarItemKind::Other && IsPublishedProp(c, u"LabelMargin"))
    it.LabelMargin = Integer(GetOrdProp(c, u"LabelMargin"));
  it.AlignWithMargins = c->AlignWithMargins();
  const TMargins* m = c->Margins();
  it.Margins = TRect{m->Left(), m->Top(), m->Right(), m->Bottom()};
  return it;
}

TRect TAdvCustomToolBar::KeptMarginsOf(const TControl* AControl) const {
  if (AControl == nullptr || !AControl->AlignWithMargins()) return TRect{};
  TToolBarItem it;
  it.AlignWithMargins = true;
  const TMargins* m = AControl->Margins();
  it.Margins = TRect{m->Left(), m->Top(), m->Right(), m->Bottom()};
  return KeptMargins(LayoutFrame(), it);
}

std::vector<TToolBarItem> TAdvCustomToolBar::LayoutItems(std::vector<TControl*>& Controls) const {
  Controls.clear();
  std::vector<TToolBarItem> items;
  if (!FATBControls) return items;
  for (Integer i = 0; i < FATBControls->Count(); ++i) {
    TControl* c = ArrangedItem(FATBControls.get(), i);
    Controls.push_back(c);
    items.push_back(LayoutItem(c));
  }
  return items;
}

TToolBarFrame TAdvCustomToolBar::LayoutFrame() const {
  TToolBarFrame f;
  f.Floating = FToolBarState == tsFloating;
  f.Horizontal = FPosition == daTop || FPosition == daBottom;
  f.OnPage = OnPage();
  f.OnCompactWindow = OnCompactWindow();
  f.CompactClone = f.OnCompactWindow && FSelfClone != nullptr && !ComponentState().Contains(csDesigning);
  f.AutoSize = AutoSize();
  f.AutoPositionMultiRow = FAutoPositionMultiRow;
  f.ShowCaption = FShowCaption;
  f.CaptionPosition = FCaptionPosition;
  f.Width = Width();
  f.Height = Height();
  f.GripOffset = GripOffset(GripShown(), FDragGripWidth);
  f.CaptionHeight = FCaptionHeight;
  f.Scale = ToolBarScale();
  f.FloatingRows = FFloatingRows;
  f.SizeAtDock = FSizeAtDock;
  f.MinLength = FMinLength;
  f.ShowPopupIndicator = FShowPopupIndicator;
  f.PopupIndicatorWidth = FPopupIndicatorWidth;
  f.Visible = Visible();
  f.HideOnEmpty = FHideOnEmpty;
  return f;
}

TToolBarParts TAdvCustomToolBar::PartsFrame() const {
  TToolBarParts p;
  p.Client = TRect{0, 0, Width(), Height()};
  p.Floating = FToolBarState == tsFloating;
  p.Horizontal = IsHorizontal();
  p.OnPage = OnPage();
  p.ShowCaption = FShowCaption;
  p.CaptionPosition = FCaptionPosition;
  p.CaptionHeight = FCaptionHeight;
  p.Scale = ToolBarScale();
  p.ShowClose = FShowClose;
  p.ShowOptionIndicator = FShowOptionIndicator;
  p.ShowPopupIndicator = FShowPopupIndicator;
  p.ShowRightHandle = FShowRightHandle;
  p.FullSize = FFullSize;
  p.FullSizeOverflow = FullSizeOverflows();
  p.RoundEdges = Styler()->RoundEdges();
  p.ScenicRibbon = gdiplus::GetScenicRibbonFlag();
  p.PopupIndicatorWidth = FPopupIndicatorWidth;
  p.DragGripWidth = FDragGripWidth;
  return p;
}

bool TAdvCustomToolBar::RightHandleShown() const { return toolbar::RightHandleShown(PartsFrame()); }

TRect TAdvCustomToolBar::GetCaptionRect() { return CaptionRect(PartsFrame()); }
TRect TAdvCustomToolBar::GetControlsRect() { return ControlsRect(PartsFrame()); }
TRect TAdvCustomToolBar::GetCloseButtonRect() { return CloseButtonRect(PartsFrame()); }
TRect TAdvCustomToolBar::GetOptionButtonRect() { return OptionButtonRect(PartsFrame()); }
TRect TAdvCustomToolBar::GetCaptionOptionRect() { return CaptionOptionRect(PartsFrame()); }
TRect TAdvCustomToolBar::GetRightHandleRect() { return RightHandleRect(PartsFrame()); }
TRect TAdvCustomToolBar::GetDragGripRect() { return DragGripRect(PartsFrame()); }

void TAdvCustomToolBar::SetControlPos(TControl* AControl, Integer X, Integer Y) {
  if (AControl->Left() == X && AControl->Top() == Y) return;
  const bool old = FInternalControlPositioning;
  FInternalControlPositioning = true;
  AControl->SetLeft(X);
  AControl->SetTop(Y);
  FInternalControlPositioning = old;
}

void TAdvCustomToolBar::ArrangeControls(bool AMeasure) {
  // The controls it sizes raise the application's OnResize, which may free
  // them, the toolbar or its form: it runs once this layout is done.
  TResizeEventHold hold;
  if (ComponentState().Contains(csLoading) || FDestroying || FUpdateCount > 0 || !FATBControls) return;
  if (FToolBarState == tsFixed && !FAutoPositionControls) return;
  TToolBarFrame frame = LayoutFrame();
  if (frame.Floating && frame.FloatingRows > 1 && AMeasure) {
    UpdateSize();
    frame = LayoutFrame();
  }
  std::vector<TControl*> controls;
  std::vector<TToolBarItem> items = LayoutItems(controls);
  if (!frame.Floating && frame.Horizontal && frame.Ribbon())
    for (TControl* c : controls)
      if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->SetIsOnRibbon(true);
  ArrangeToolBarItems(frame, items);
  for (std::size_t i = 0; i < controls.size(); ++i) SetControlPos(controls[i], items[i].Bounds.Left, items[i].Bounds.Top);
  const bool multiRowPage = frame.OnPage && !frame.AutoSize && frame.AutoPositionMultiRow;
  // A floating toolbar of several rows measures before its controls flow
  // (above) and again after: the rows they took are its size.
  if (AMeasure && !multiRowPage) UpdateSize();
}

void TAdvCustomToolBar::UpdateSize() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (ComponentState().Contains(csLoading) || FDestroying || !FATBControls) return;
  std::vector<TControl*> controls;
  const std::vector<TToolBarItem> items = LayoutItems(controls);
  TToolBarFrame frame = LayoutFrame();
  const bool oldAllow = FAllowBoundChange;
  if (frame.Floating) {
    // Its rows are as thick as the controls it holds now: measured only as
    // it floated, a control added since stood past its bottom edge, and the
    // thickness of one that went stayed behind.
    if (const Integer rows = GetFloatingThickness(true); rows != FSizeAtDock) {
      FSizeAtDock = rows;
      frame.SizeAtDock = rows;
    }
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
    Constraints()->SetMinHeight(0);
    Constraints()->SetMaxHeight(0);
    if (FFloatingRows <= 1) {
      const TSize s = FloatingToolBarSize(frame, items);
      SetBounds(Left(), Top(), s.cx, s.cy);
    } else {
      Integer h = 0, l = 0;
      CalcFloatingSize(h, l);
      SetBounds(Left(), Top(), l, h);
    }
    if (FFloatingWindow != nullptr && FFloatingWindow->AdvCustomToolBar() == this) FFloatingWindow->SetWindowSize();
    FitAcross();
    return;
  }
  const TToolBarMeasure m = MeasureToolBar(frame, items);
  FMaxLength = m.FullLength;
  if (!AutoSize()) return;
  const Integer caption = CaptionThickness();
  const bool horizontal = frame.Horizontal;
  // Shown whole until now (not squeezed by its row): see below.
  const Integer oldMax = horizontal ? Constraints()->MaxWidth() : Constraints()->MaxHeight();
  const Integer oldLength = horizontal ? Width() : Height();
  const bool wasWhole = oldMax > 0 && oldLength >= oldMax;
  const bool oldSizing = FSizingInRow;
  FSizingInRow = true;
  auto along = [this, horizontal] { return horizontal ? Left() : Top(); };
  const Integer oldAlong = along();
  const TToolBarSizing s =
      SizeToolBar(frame, m, horizontal ? Width() : Height(),
                  horizontal ? Constraints()->MaxWidth() : Constraints()->MaxHeight(), FDoCheckBoundChange, caption);
  FAllowBoundChange = !FDoCheckBoundChange;
  if (horizontal) {
    Constraints()->SetMinHeight(0);
    Constraints()->SetMaxHeight(0);
    Constraints()->SetMaxWidth(0);
    Constraints()->SetMinWidth(s.MinLength);
    Constraints()->SetMaxWidth(s.MaxLength);
    if (s.Length != Width() || s.Thickness != Height()) SetBounds(Left(), Top(), s.Length, s.Thickness);
  } else {
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
    Constraints()->SetMaxHeight(0);
    Constraints()->SetMinHeight(s.MinLength);
    Constraints()->SetMaxHeight(s.MaxLength);
    if (s.Length != Height() || s.Thickness != Width()) SetBounds(Left(), Top(), s.Thickness, s.Length);
  }
  // A docked toolbar that showed whole and now needs more (its grip came
  // back, a control joined) asks its row for it, which takes it from free
  // space or from the squeezed toolbars after it: so a change and its undo
  // leave the row's split as it was (the grip gone gave the room away).
  const Integer length = horizontal ? Width() : Height();
  if (wasWhole && length < s.MaxLength && InDockPanel() && !FFullSize && Visible()) {
    FAllowBoundChange = false;
    if (horizontal)
      SetBounds(Left(), Top(), s.MaxLength, Height());
    else
      SetBounds(Left(), Top(), Width(), s.MaxLength);
  }
  // The length its row found before the toolbar (at the row's end) is
  // given back as the toolbar shrinks: the row lets it go forward again.
  const Integer newLength = horizontal ? Width() : Height();
  if (newLength > oldLength && along() < oldAlong && InDockPanel()) {
    FRowPushBack += oldAlong - along();
  } else if (FRowPushBack > 0 && newLength < oldLength && InDockPanel() && !FFullSize && Visible()) {
    const Integer back = std::min(FRowPushBack, oldLength - newLength);
    FRowPushBack -= back;
    FAllowBoundChange = false;
    if (horizontal)
      SetBounds(Left() + back, Top(), Width(), Height());
    else
      SetBounds(Left(), Top() + back, Width(), Height());
  }
  FAllowBoundChange = oldAllow;
  FSizingInRow = oldSizing;
  FitAcross();
  // Hidden and full size, it keeps the length of the row it will fill (a
  // measure of its controls alone is not what it shows, nor what a load
  // of the layout gives it).
  if (FFullSize && !Visible() && InDockPanel()) FCurrentDock->FitHiddenFullSizeToolBars();
}

void TAdvCustomToolBar::FitSeparators() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  // Separators span the toolbar across (their own measure): a thinner
  // toolbar or a new scale would leave them standing past its edge.
  const bool old = FInternalControlPositioning;
  FInternalControlPositioning = true;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(ArrangedItem(FATBControls.get(), i)); tc && tc->IsSeparator())
      tc->AdjustSize();
  FInternalControlPositioning = old;
}

void TAdvCustomToolBar::FitAcross() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  FitSeparators();
  // Buttons stretched to the thickness take the one measured now: thinner
  // once a tall control went (they gave no thickness of their own), as
  // thick again once a side turned back.
  const bool old = FInternalControlPositioning;
  FInternalControlPositioning = true;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(ArrangedItem(FATBControls.get(), i)); tc && tc->IsToolBarButton())
      tc->FitToToolBar();
  FInternalControlPositioning = old;
}

void TAdvCustomToolBar::GetMaxControlSize(Integer& W, Integer& H) {
  W = H = 0;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    TControl* c = ArrangedItem(FATBControls.get(), i);
    auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(c);
    if (tc && tc->IsSeparator()) continue;
    W = std::max(W, c->Width());
    H = std::max(H, tc != nullptr ? tc->OwnHeight() : c->Height());
  }
}

void TAdvCustomToolBar::GetMaxOtherControlSize(Integer& W, Integer& H) {
  W = H = 0;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    TControl* c = ArrangedItem(FATBControls.get(), i);
    if (dynamic_cast<TAdvCustomToolBarControl*>(c) != nullptr) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

void TAdvCustomToolBar::GetMaxButtonSize(Integer& L, Integer& T) {
  L = T = 0;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(ArrangedItem(FATBControls.get(), i));
    if (tc == nullptr || !tc->IsToolBarButton()) continue;
    const bool along = IsHorizontal() || tc->CanRotate();
    L = std::max(L, along ? tc->Width() : tc->OwnHeight());
    T = std::max(T, along ? tc->OwnHeight() : tc->Width());
  }
}

Integer TAdvCustomToolBar::GetFloatingThickness(bool AFloating) {
  Integer w, h, l, t, ow, oh;
  GetMaxControlSize(w, h);
  GetMaxButtonSize(l, t);
  Integer v;
  if (AFloating || FToolBarState == tsFloating) {
    GetMaxOtherControlSize(ow, oh);
    v = IsHorizontal() ? h : std::max(l, oh);
  } else {
    v = IsHorizontal() ? h : w;
  }
  return std::max(26, v + 4);
}

void TAdvCustomToolBar::SetDockPosition(TDockAlign AValue) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (FPosition == AValue) return;
  FPosition = AValue;
  const bool oldAllow = FAllowBoundChange;
  FAllowBoundChange = true;
  // The docked thickness with the caption a docked toolbar shows: without
  // it the buttons turned below took a thickness a caption too thin.
  const Integer thickness = FSizeAtDock + CaptionThickness();
  if (!IsHorizontal()) {
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
    Constraints()->SetMinHeight(FMinLength);
    Constraints()->SetMaxHeight(FMaxLength);
    SetBounds(Left(), Top(), thickness, FMaxLength);
  } else {
    Constraints()->SetMinHeight(0);
    Constraints()->SetMaxHeight(0);
    Constraints()->SetMinWidth(FMinLength);
    Constraints()->SetMaxWidth(FMaxLength);
    SetBounds(Left(), Top(), FMaxLength, thickness);
  }
  FAllowBoundChange = oldAllow;
  const bool oldPos = FInternalControlPositioning;
  FInternalControlPositioning = true;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(ArrangedItem(FATBControls.get(), i))) tc->SetPosition(AValue);
  FInternalControlPositioning = oldPos;
  // Separators turn with the toolbar (their length across it changes).
  FitSeparators();
  FMaxLength = GetFullLength();
  if (IsHorizontal()) {
    Constraints()->SetMinWidth(FMinLength);
    Constraints()->SetMaxWidth(FMaxLength);
    SetWidth(FMaxLength);
  } else {
    Constraints()->SetMinHeight(FMinLength);
    Constraints()->SetMaxHeight(FMaxLength);
    SetHeight(FMaxLength);
  }
  // Measured as the turned toolbar it is now: the full length counted
  // before its controls turned is not its measure.
  ArrangeControls(true);
  UpdateHiddenControls();
}

namespace {

// Sets both flags for a scope and puts back what they were.
struct TFlagsGuard {
  bool& A;
  bool& B;
  bool OldA, OldB;
  TFlagsGuard(bool& a, bool& b) : A(a), B(b), OldA(a), OldB(b) { A = B = true; }
  ~TFlagsGuard() {
    A = OldA;
    B = OldB;
  }
  TFlagsGuard(const TFlagsGuard&) = delete;
  TFlagsGuard& operator=(const TFlagsGuard&) = delete;
};

}  // namespace

void TAdvCustomToolBar::ShowSeparatorsHidden() {
  if (FSeparatorsHidden.empty() || FUpdatingSeparators) return;
  std::vector<TControl*> hidden;
  hidden.swap(FSeparatorsHidden);
  {
    TFlagsGuard guard(FInternalControlPositioning, FUpdatingSeparators);
    for (TControl* c : hidden) c->SetVisible(true);
  }
  TFlagsGuard guard(FUpdatingSeparators, FUpdatingSeparators);
  ArrangeControls(true);
}

void TAdvCustomToolBar::UpdateSeparators() {
  if (FUpdateCount > 0 || !FATBControls) return;
  // Docked or turned, the toolbar hides no separator: those it hid come back
  // (nothing else would show them again).
  if (!IsHorizontal() || ParentIsClass(u"TAdvDockPanel")) {
    ShowSeparatorsHidden();
    return;
  }
  // A fixed toolbar with its caption at the top keeps its separators level
  // with the controls, below the caption.
  Integer top = 2;
  if (FToolBarState == tsFloating || (FToolBarState == tsFixed && FShowCaption && FCaptionPosition == cpTop))
    top = GetCaptionRect().Bottom + 2;
  if (FUpdatingSeparators) return;
  std::vector<TControl*> controls;
  std::vector<TToolBarItem> items = LayoutItems(controls);
  // The separators hidden here take part as if shown: one comes back when a
  // control stands before it again.
  auto hiddenHere = [this](TControl* C) {
    return std::find(FSeparatorsHidden.begin(), FSeparatorsHidden.end(), C) != FSeparatorsHidden.end();
  };
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (items[i].Kind == TToolBarItemKind::Separator && !items[i].Visible && hiddenHere(controls[i]))
      items[i].Visible = true;
  // A floating toolbar of several rows, or a page toolbar that flows its
  // controls into rows, places them in list order, row by row: visited by
  // their left edges alone, a separator of a later row came after the first
  // controls of every row and was hidden, and one moved to the first row's
  // top stood over the controls there. It is visited in that order and keeps
  // its row (the rows of a floating toolbar are equal; those of a page
  // toolbar are as high as their controls, so its separator keeps the top
  // the arrangement gave it).
  const bool rows = FToolBarState == tsFloating && FFloatingRows > 1 && FSizeAtDock > 0;
  const bool pageRows = OnPage() && !AutoSize() && FAutoPositionMultiRow;
  std::vector<TToolBarItem> visited = items;
  if (rows || pageRows)
    for (std::size_t i = 0; i < visited.size(); ++i) visited[i].Bounds = TRect{Integer(i), 0, Integer(i) + 1, 1};
  auto rowTop = [&](TControl* C) {
    if (pageRows) return C->Top();
    return rows ? top + std::clamp((C->Top() - top) / FSizeAtDock, 0, FFloatingRows - 1) * FSizeAtDock : top;
  };
  const std::vector<bool> shows = SeparatorVisibility(visited);
  bool changed = false;
  {
    TFlagsGuard guard(FInternalControlPositioning, FUpdatingSeparators);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (items[i].Kind != TToolBarItemKind::Separator || !items[i].Visible) continue;
      TControl* c = controls[i];
      if (const Integer at = rowTop(c); c->Top() != at) c->SetTop(at);
      if (!shows[i] && c->Visible()) {
        c->SetVisible(false);
        FSeparatorsHidden.push_back(c);
        changed = true;
      } else if (shows[i] && !c->Visible()) {
        std::erase(FSeparatorsHidden, c);
        c->SetVisible(true);
        changed = true;
      }
    }
  }
  // The controls close up (or open) at once, not at the next arrangement.
  if (changed) {
    TFlagsGuard guard(FUpdatingSeparators, FUpdatingSeparators);
    ArrangeControls(true);
  }
}

bool TAdvCustomToolBar::TakeSeparatorWish(TControl* C, bool Value) {
  if (FInternalControlPositioning || !SeparatorHiddenByItself(C)) return false;
  if (!Value) std::erase(FSeparatorsHidden, C);
  return true;
}

bool TAdvCustomToolBar::SeparatorHiddenByItself(TControl* C) const {
  return std::find(FSeparatorsHidden.begin(), FSeparatorsHidden.end(), C) != FSeparatorsHidden.end();
}

Integer TAdvCustomToolBar::GetShrinkRoom() const {
  return IsHorizontal() ? Width() - Constraints()->MinWidth() : Height() - Constraints()->MinHeight();
}

Integer TAdvCustomToolBar::GetGrowRoom() const {
  return IsHorizontal() ? Constraints()->MaxWidth() - Width() : Constraints()->MaxHeight() - Height();
}

void TAdvCustomToolBar::SetLeft(Integer Value) {
  FAcrossAlone = !IsHorizontal();
  TCustomControl::SetLeft(Value);
}

void TAdvCustomToolBar::SetTop(Integer Value) {
  FAcrossAlone = IsHorizontal();
  TCustomControl::SetTop(Value);
}

void TAdvCustomToolBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool acrossAlone = std::exchange(FAcrossAlone, false);
  // The row logic adds them up before the layer sees them.
  control_limits::BoundControlRect(ALeft, ATop, AWidth, AHeight);
  // The rows, the panel and the toolbar's own measure go on after a size
  // changes: the application's OnResize (this toolbar's, another's, the
  // panel's) runs once they are done.
  TResizeEventHold hold;
  // A docked toolbar's moves go through its dock panel's row logic.
  if (FCurrentDock != nullptr && !FAllowBoundChange && !FDestroying)
    FCurrentDock->ToolBarBoundsChanging(this, ALeft, ATop, AWidth, AHeight, !acrossAlone);
  const Integer oldLength = IsHorizontal() ? Width() : Height();
  const Integer oldAlong = IsHorizontal() ? Left() : Top();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FSizingInRow && (IsHorizontal() ? Left() : Top()) != oldAlong) FRowPushBack = 0;
  if (FCurrentDock != nullptr && !FDestroying) FCurrentDock->ToolBarBoundsChanged(this);
  const Integer length = IsHorizontal() ? Width() : Height();
  if (!ComponentState().Contains(csLoading) && !FDestroying && !FScalingControls && length != oldLength)
    UpdateHiddenControls();
}

}  // namespace toolbar
