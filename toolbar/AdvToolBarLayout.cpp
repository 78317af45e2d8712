/*
 * Turns a toolbar's description (a TToolBarFrame with its TToolBarItem list, or a TToolBarParts)
 * into positions, lengths and rectangles, with no window involved. ArrangeToolBarItems picks one
 * arranger per placement, and the arranger only moves each item's Left and Top. MeasureToolBar
 * then reads those arranged Bounds, and SizeToolBar turns that measure plus the current length
 * into constraints and a new length, so arranging must come before measuring. The ribbon helpers
 * choose which run of glow buttons changes size state next and what width that wins, and every
 * part rectangle derives from CaptionRect. The only shared state is the process-wide text measure
 * that SetToolBarTextMeasure installs.
 */
#include "toolbar/AdvToolBarLayout.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/rtl/Math.h"
#include "platform/vcl/Canvas.h"

namespace toolbar {

// Multiplies in double and rounds to a whole pixel: k 14 at Scale 1.5 gives 21.
Integer ScaleToolBarSize(Integer k, Single Scale) { return Integer(Round(double(k) * double(Scale))); }

Integer DrawnCaptionHeight(Integer CaptionHeight, bool OnPage, Single Scale) {
  return OnPage ? CaptionHeight : ScaleToolBarSize(CaptionHeight, Scale);
}

// With a grip of DragGripWidth 7, controls start at 9; without one they start at 2.
Integer GripOffset(bool GripShown, Integer DragGripWidth) { return GripShown ? DragGripWidth + 2 : 2; }

namespace {

Integer W(const TToolBarItem& I) { return I.Bounds.Width(); }
Integer H(const TToolBarItem& I) { return I.Bounds.Height(); }

// Moves the item's top-left corner while keeping its width and height, so the arrangers never
// resize anything.
void Place(TToolBarItem& I, Integer X, Integer Y) {
  const Integer w = W(I), h = H(I);
  I.Bounds = TRect{X, Y, X + w, Y + h};
}
void PlaceLeft(TToolBarItem& I, Integer X) { Place(I, X, I.Bounds.Top); }
void PlaceTop(TToolBarItem& I, Integer Y) { Place(I, I.Bounds.Left, Y); }

// Only small glow buttons form columns when arranging; measuring also lets toolbar buttons
// continue a column.
bool Stacks(TToolBarItemKind K) { return K == TToolBarItemKind::SmallGlowButton; }

Integer ScaledCaption(const TToolBarFrame& F) { return DrawnCaptionHeight(F.CaptionHeight, F.OnPage, F.Scale); }

// Where the controls start across a horizontal toolbar: below its caption
// when that is at the top.
Integer CaptionTop(const TToolBarFrame& F) {
  return F.ShowCaption && F.CaptionPosition == cpTop ? ScaledCaption(F) + 2 : 2;
}

// Starts at y 0, ignoring the caption. A row wraps when the room left, Width - x - 2, is less than
// the item's width: at Width 100 and x 80, a 30-wide item wraps because 18 < 30. The next row
// starts at the current item's height, not at the height of the row's tallest item.
void ArrangeMultiRowPage(const TToolBarFrame& F, std::vector<TToolBarItem>& Items) {
  Integer x = 2, y = 0;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    TToolBarItem& c = Items[i];
    if (!c.Arranged()) continue;
    if (F.Width - x - 2 < W(c)) {
      x = 2;
      // Beside the taller controls of the rows above.
      for (std::size_t j = 0; j < i; ++j)
        if (Items[j].Arranged() && H(Items[j]) > H(c)) x = std::max(x, Items[j].Bounds.Right);
      y += H(c);
    }
    // The top margin lowers this control alone: added to the row's y, each
    // margined control of a row stood lower than the one before it.
    const TRect m = KeptMargins(F, c);
    x += m.Left;
    Place(c, x, y + m.Top);
    x += W(c) + m.Right;
  }
}


// Unarranged items other than badges are pushed below the bottom edge so they fall out of view.
// Wrapping happens only with more than one floating row and only once a row already holds
// something (x > 2), so an item never gets a row to itself just for being too wide. Rows are
// SizeAtDock apart, and margins are never applied.
void ArrangeFloating(const TToolBarFrame& F, std::vector<TToolBarItem>& Items) {
  const Integer top = ScaledCaption(F) + 2;
  Integer x = 2, y = top;
  for (TToolBarItem& c : Items) {
    if (!c.Arranged()) {
      if (c.Kind != TToolBarItemKind::Badge) PlaceTop(c, F.Height + 2);
      continue;
    }
    if (F.FloatingRows > 1 && x > 2 && F.Width - x - 2 < W(c)) {
      x = 2;
      y += F.SizeAtDock;
    }
    Place(c, x, y);
    x += W(c);
  }
}

// Consecutive small glow buttons fill columns of up to three, each placed at the column's left
// edge and below the one before it. x moves to the column's widest edge: widths 40, 60 and 50
// starting at 9 all sit at Left 9, and x becomes 69, where a fourth button opens a new column. Any
// other item ends the column and, unless it is a large glow button, is shifted by its LabelMargin
// first.
void ArrangeRibbon(const TToolBarFrame& F, std::vector<TToolBarItem>& Items) {
  Integer x = F.GripOffset;
  const Integer y = CaptionTop(F);
  Integer colStart = x, colY = y, inColumn = 0;
  for (TToolBarItem& c : Items) {
    if (!c.Arranged()) {
      if (c.Kind != TToolBarItemKind::Badge) PlaceTop(c, F.Height + 2);
      continue;
    }
    if (Stacks(c.Kind)) {
      // inColumn 3 means the current column is full, so the next stacking button opens a new one
      // at x.
      if (inColumn == 0 || inColumn == 3) {
        colStart = x;
        colY = y;
        inColumn = 0;
      }
      Place(c, colStart, colY);
      colY += H(c);
      ++inColumn;
      x = std::max(x, colStart + W(c));
      continue;
    }
    inColumn = 0;
    if (c.Kind != TToolBarItemKind::LargeGlowButton) x += c.LabelMargin;
    Place(c, x, y);
    x += W(c);
  }
}

// Items hidden for lack of length go below the toolbar only while they are still parented here. An
// item that sits in the option popup keeps its bounds.
void ArrangeHorizontal(const TToolBarFrame& F, std::vector<TToolBarItem>& Items) {
  Integer x = F.GripOffset;
  const Integer y = CaptionTop(F);
  for (TToolBarItem& c : Items) {
    if (!c.Arranged()) {
      if (c.Kind != TToolBarItemKind::Badge) PlaceTop(c, F.Height + 2);
      continue;
    }
    if (c.Hidden) {
      if (c.ParentedHere) PlaceTop(c, F.Height + 2);
      continue;
    }
    const TRect m = KeptMargins(F, c);
    x += m.Left;
    Place(c, x, y + m.Top);
    x += W(c) + m.Right;
  }
}

void ArrangeVertical(const TToolBarFrame& F, std::vector<TToolBarItem>& Items) {
  Integer y = F.GripOffset;
  // On a vertical toolbar a caption at cpTop is the left strip (see CaptionRect), so controls
  // begin to its right.
  const Integer x = F.ShowCaption && F.CaptionPosition == cpTop ? ScaledCaption(F) + 2 : 2;
  for (TToolBarItem& c : Items) {
    if (!c.Arranged() || c.Hidden) {
      // A hidden item that lives in the option popup is left alone. Every other skipped item,
      // badges included, goes past the right edge.
      if (!c.Hidden || c.ParentedHere) PlaceLeft(c, F.Width + 2);
      continue;
    }
    Place(c, x, y);
    y += H(c);
  }
}

// Only a non-auto-sized page toolbar that asks for multi-row positioning uses the row-wrapping
// arranger.
bool MultiRowPage(const TToolBarFrame& F) { return F.OnPage && !F.AutoSize && F.AutoPositionMultiRow; }

}  // namespace

bool KeepsMargins(const TToolBarFrame& F) {
  return MultiRowPage(F) || (!F.Floating && F.Horizontal && !F.Ribbon());
}

TRect KeptMargins(const TToolBarFrame& F, const TToolBarItem& Item) {
  return Item.AlignWithMargins && KeepsMargins(F) ? Item.Margins : TRect{};
}

void ArrangeToolBarItems(const TToolBarFrame& F, std::vector<TToolBarItem>& Items) {
  // The order of these checks decides ties: a multi-row page toolbar wins even when floating, and
  // a ribbon layout only applies to a horizontal toolbar that is not floating.
  if (MultiRowPage(F))
    ArrangeMultiRowPage(F, Items);
  else if (F.Floating)
    ArrangeFloating(F, Items);
  else if (F.Horizontal && F.Ribbon())
    ArrangeRibbon(F, Items);
  else if (F.Horizontal)
    ArrangeHorizontal(F, Items);
  else
    ArrangeVertical(F, Items);
}

// Items arrive by value, so unhiding and rearranging here never changes the caller's list. A
// vertical toolbar's far edge adds no margin.
Integer AllShownFarEdge(const TToolBarFrame& F, std::vector<TToolBarItem> Items) {
  for (TToolBarItem& c : Items) {
    c.Hidden = false;
    c.ParentedHere = true;
  }
  ArrangeToolBarItems(F, Items);
  Integer far = 0;
  for (const TToolBarItem& c : Items)
    if (c.Arranged())
      far = std::max(far, F.Horizontal ? c.Bounds.Right + KeptMargins(F, c).Right : c.Bounds.Bottom);
  return far;
}

// The minimum length m ends at the last shown item plus the popup handle. The full length f adds
// up the grip, the handle and every arranged item with its kept margins, hidden items included.
// Example, horizontal outside the ribbon: grip 9, handle 14 and two 23-wide items placed at 9 and
// 32 give m = 55 + 14 = 69, and f = 9 + 14 + 46 = 69.
TToolBarMeasure MeasureToolBar(const TToolBarFrame& F, const std::vector<TToolBarItem>& Items) {
  TToolBarMeasure r;
  const Integer handle = F.ShowPopupIndicator ? ScaleToolBarSize(F.PopupIndicatorWidth, F.Scale) : 0;
  // The last control that shows ends the smallest length.
  Integer last = -1, arranged = 0;
  for (Integer i = 0; i < Integer(Items.size()); ++i) {
    if (!Items[i].Arranged()) continue;
    ++arranged;
    if (!Items[i].Hidden) last = i;
  }
  Integer m = F.MinLength;
  if (last < 0) {
    // With no arranged item shown, the minimum length is fixed at 15 rather than taken from
    // F.MinLength.
    m = 15;
  } else if (F.Horizontal && F.Ribbon()) {
    // A stacked column ends with its widest button, not with its last one.
    Integer e = 0, stacked = 0;
    // Walks back from the last shown item, counting up to three small glow or toolbar buttons. Any
    // other item stops the walk, except on a compact window, where the walk goes on past it.
    for (Integer i = last; i >= 0; --i) {
      const TToolBarItem& c = Items[i];
      if (!c.Arranged() || c.Hidden) continue;
      e = std::max(e, c.Bounds.Right);
      if (Stacks(c.Kind) || c.Kind == TToolBarItemKind::ToolBarButton) {
        if (++stacked >= 3) break;
      } else if (!F.OnCompactWindow) {
        break;
      }
    }
    if (e > 0) m = e;
  } else {
    m = F.Horizontal ? Items[last].Bounds.Right + KeptMargins(F, Items[last]).Right : Items[last].Bounds.Bottom;
  }
  m += handle;

  // The margins the arrangement keeps round a control are part of the room
  // it takes: without them the last control stood past the length.
  Integer f = F.GripOffset + handle, across = 0;
  for (const TToolBarItem& c : Items) {
    if (!c.Arranged()) continue;
    const TRect k = KeptMargins(F, c);
    f += F.Horizontal ? k.Left + W(c) + k.Right : H(c);
    if (c.Kind != TToolBarItemKind::Separator)
      across =
          std::max(across, F.Horizontal ? k.Top + (c.Across >= 0 ? c.Across : H(c)) + k.Bottom : W(c));
  }
  // Separators are left out, and the result is at least 26: a tallest item of 22 gives 26, one of
  // 30 gives 34.
  r.Thickness = std::max(26, across + 4);
  if (F.Horizontal) {
    if (F.Ribbon())
      f = m;
    else
      m = f = std::max(m, f);
    // A hidden page toolbar takes no room on its page. Elsewhere a hidden
    // toolbar keeps its lengths: at 0 it would come back 0 pixels wide.
    if ((!F.Visible && F.Ribbon()) || (F.OnPage && F.HideOnEmpty && arranged == 0)) m = f = 0;
  } else {
    // Vertically, m stays as measured, while f is raised to at least m.
    f = std::max(m, f);
  }
  r.MinLength = m;
  r.FullLength = f;
  return r;
}

// Only the last arranged item in sequence sets the width (its Right plus 2, at least MinLength).
// The height is one row of SizeAtDock plus the caption.
TSize FloatingToolBarSize(const TToolBarFrame& F, const std::vector<TToolBarItem>& Items) {
  Integer length = F.MinLength;
  for (auto it = Items.rbegin(); it != Items.rend(); ++it)
    if (it->Arranged()) {
      length = std::max(length, it->Bounds.Right + 2);
      break;
    }
  return TSize{length, F.SizeAtDock + ScaledCaption(F)};
}

TToolBarSizing SizeToolBar(const TToolBarFrame& F, const TToolBarMeasure& M, Integer CurrentLength,
                           Integer CurrentMaxLength, bool DoCheckBoundChange, Integer CaptionThickness) {
  TToolBarSizing s;
  const Integer m = M.MinLength, f = M.FullLength;
  s.FullLength = f;
  // The smallest length the rows may give is the toolbar's own, whatever it
  // hides now: measured from the controls it shows at the moment, a toolbar
  // shrunk into hiding states less than the same toolbar measured at its
  // full length (and less again once shrunk to that), so a layout saved
  // from the one loaded into the other at other lengths. Its full length
  // counts every control, hidden ones too (horizontally it is m already).
  s.MinLength = std::min(F.MinLength, f);
  s.Length = CurrentLength;
  if (F.Horizontal) {
    // Snaps to m when a bound check runs, the stored max constraint differs from f, f is below the
    // current length, and the length is not already m.
    if (DoCheckBoundChange && CurrentMaxLength != f && f < CurrentLength && CurrentLength != m) s.Length = m;
    s.MaxLength = f;
    // Clamps the length: with m 55 and f 69, a length of 40 or 80 becomes 55, while 60 stays.
    if (s.Length < m || (s.Length > m && s.Length > f)) s.Length = m;
  } else {
    s.MaxLength = f;
    if (s.Length < m || (m < s.Length && f < s.Length)) s.Length = m;
  }
  // The clone is as high as its page toolbar, whose buttons may stand in
  // columns of three: the tallest single control would cut them off.
  s.Thickness = F.Horizontal && F.CompactClone ? F.Height : M.Thickness + CaptionThickness;
  return s;
}

// Visible items are stably sorted by Left, so items that share a Left keep their list order. A run
// counter resets at each separator, and a separator shows only if something came before it in its
// run: [button, sep, sep, button] gives true, true, false, true. A leading separator is hidden, a
// trailing one still shows, and invisible items keep true.
std::vector<bool> SeparatorVisibility(const std::vector<TToolBarItem>& Items) {
  std::vector<bool> shows(Items.size(), true);
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Visible) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Items[a].Bounds.Left < Items[b].Bounds.Left; });
  Integer count = 0;
  for (std::size_t i : order) {
    if (Items[i].Kind == TToolBarItemKind::Separator) {
      shows[i] = count > 0;
      count = 0;
    } else {
      ++count;
    }
  }
  return shows;
}

// ---------------------------------------------------------------------------
// Ribbon button sizes

namespace {

// A button qualifies to shrink from state S only if it is auto-sized, is in S now, and its
// MinState is below S. CanGrowFrom mirrors this with MaxState.
bool CanShrinkFrom(const TSizableButton& B, Integer S) { return B.AutoSized && B.State == S && B.MinState < S; }
bool CanGrowFrom(const TSizableButton& B, Integer S) { return B.AutoSized && B.State == S && B.MaxState > S; }

// From the end, the first i where the buttons at i and i - 1 both qualify;
// then up to three from i back that qualify (and share i's Left when asked).
template <class Qualifies>
TButtonSizeStep FindRun(const std::vector<TSizableButton>& B, Qualifies Q, bool SameLeft) {
  TButtonSizeStep step;
  for (Integer i = Integer(B.size()) - 1; i >= 1; --i) {
    if (!Q(B[i]) || !Q(B[i - 1])) continue;
    step.Found = true;
    // The test k > i - 3 limits the run to i, i - 1 and i - 2. With SameLeft, the run can end at i
    // alone when i - 1 stands at another Left, yet Found is still true.
    for (Integer k = i; k >= 0 && k > i - 3; --k) {
      if (!Q(B[k]) || (SameLeft && B[k].Left != B[i].Left)) break;
      step.Indexes.push_back(k);
    }
    break;
  }
  return step;
}

}  // namespace

TButtonSizeStep FindReduceStep(const std::vector<TSizableButton>& Buttons) {
  TButtonSizeStep step = FindRun(Buttons, [](const TSizableButton& b) { return CanShrinkFrom(b, 2); }, false);
  if (step.Found) {
    // Large buttons sit side by side, so the old widths add up, while the new labels form one
    // column whose width is the widest.
    step.NewState = 1;
    step.SumOld = true;
    return step;
  }
  // When neither search finds a run, Found stays false, but NewState is still set to 0.
  step = FindRun(Buttons, [](const TSizableButton& b) { return CanShrinkFrom(b, 1); }, true);
  step.NewState = 0;
  return step;
}

TButtonSizeStep FindEnlargeStep(const std::vector<TSizableButton>& Buttons) {
  // A glyph column sharing one Left grows to labels in the same column, so both old and new widths
  // use the maximum.
  TButtonSizeStep step = FindRun(Buttons, [](const TSizableButton& b) { return CanGrowFrom(b, 0); }, true);
  if (step.Found) {
    step.NewState = 1;
    return step;
  }
  step = FindRun(Buttons, [](const TSizableButton& b) { return CanGrowFrom(b, 1); }, false);
  step.NewState = 2;
  step.SumNew = true;
  return step;
}

// Sums or takes the maximum on each side as the step says, then returns the absolute difference.
// Example: large widths 50, 50, 50 summed to 150 against label widths 70, 60, 65 at a maximum of
// 70 give 80. A step that was not found gives 0.
Integer StepWidth(const TButtonSizeStep& Step, const std::vector<Integer>& OldWidths,
                  const std::vector<Integer>& NewWidths) {
  if (!Step.Found) return 0;
  auto combine = [](const std::vector<Integer>& W, bool Sum) {
    Integer r = 0;
    for (Integer w : W) r = Sum ? r + w : std::max(r, w);
    return r;
  };
  return std::abs(combine(OldWidths, Step.SumOld) - combine(NewWidths, Step.SumNew));
}

// ---------------------------------------------------------------------------
// Rectangles of the parts

namespace {
// The caption's buttons are as wide as it is high.
Integer CaptionExtent(const TToolBarParts& P) { return DrawnCaptionHeight(P.CaptionHeight, P.OnPage, P.Scale); }
}  // namespace

// A floating toolbar always gets a top caption strip, whatever ShowCaption says. Docked, the
// caption is the top or bottom strip when horizontal, and the left (cpTop) or right strip when
// vertical.
TRect CaptionRect(const TToolBarParts& P) {
  const Integer h = CaptionExtent(P);
  TRect c = P.Client;
  if (P.Floating) {
    c.Bottom = c.Top + h;
    return c;
  }
  if (!P.ShowCaption) return TRect{0, 0, 0, 0};
  if (P.Horizontal) {
    if (P.CaptionPosition == cpTop) c.Bottom = c.Top + h;
    else c.Top = c.Bottom - h;
  } else {
    if (P.CaptionPosition == cpTop) c.Right = c.Left + h;
    else c.Left = c.Right - h;
  }
  return c;
}

// Takes the client area minus the strip that CaptionRect returns, on the same side, so the two
// never overlap.
TRect ControlsRect(const TToolBarParts& P) {
  const TRect c = CaptionRect(P);
  TRect r = P.Client;
  if (P.Floating) {
    r.Top = c.Bottom;
  } else if (P.ShowCaption) {
    if (P.Horizontal) {
      if (P.CaptionPosition == cpTop) r.Top = c.Bottom;
      else r.Bottom = c.Top;
    } else {
      if (P.CaptionPosition == cpTop) r.Left = c.Right;
      else r.Right = c.Left;
    }
  }
  return r;
}

// A square one caption-height wide at the caption's right end, inset 1 pixel: a 100-wide client
// with h 16 gives (83, 1, 99, 15).
TRect CloseButtonRect(const TToolBarParts& P) {
  if (!P.Floating || !P.ShowClose) return TRect{0, 0, 0, 0};
  const TRect c = CaptionRect(P);
  return TRect{c.Right - CaptionExtent(P) - 1, c.Top + 1, c.Right - 1, c.Bottom - 1};
}

TRect OptionButtonRect(const TToolBarParts& P) {
  if (!P.Floating || !P.ShowOptionIndicator) return TRect{0, 0, 0, 0};
  if (P.ShowClose) {
    const TRect close = CloseButtonRect(P);
    // Sits 2 pixels left of the close button: in the same example, (65, 1, 81, 15). Without a
    // close button it takes the close button's place.
    return TRect{close.Left - CaptionExtent(P) - 2, close.Top, close.Left - 2, close.Bottom};
  }
  const TRect c = CaptionRect(P);
  return TRect{c.Right - CaptionExtent(P) - 1, c.Top + 1, c.Right - 1, c.Bottom - 1};
}

TRect CaptionOptionRect(const TToolBarParts& P) {
  // Only a docked horizontal toolbar whose caption shows, with no right handle, has this
  // indicator. The -1 rectangle marks every other case.
  if (!P.ShowOptionIndicator || P.ShowRightHandle || P.Floating || !P.ShowCaption || !P.Horizontal)
    return TRect{-1, -1, -1, -1};
  const TRect c = CaptionRect(P);
  TRect r{c.Right - CaptionExtent(P) + 1, c.Top + 2, c.Right - 1, c.Bottom - 1};
  if (P.ScenicRibbon) r.Right -= 2;
  return r;
}

bool RightHandleShown(const TToolBarParts& P) {
  // A full-size toolbar shows the handle only when its controls overflow its row.
  return P.ShowPopupIndicator && P.ShowRightHandle && !P.Floating && (!P.FullSize || P.FullSizeOverflow);
}

TRect RightHandleRect(const TToolBarParts& P) {
  if (!RightHandleShown(P)) return TRect{0, 0, 0, 0};
  const Integer w = ScaleToolBarSize(P.PopupIndicatorWidth, P.Scale);
  const Integer width = P.Client.Width(), height = P.Client.Height();
  // The horizontal handle is the w-wide strip at the right end, and the vertical one the strip at
  // the bottom. For example, width 200, height 26, w 14 with round edges gives (186, 1, 201, 27),
  // inset to (185, 2, 199, 24).
  TRect r = P.Horizontal ? TRect{width - w, 1, width + 1, height + 1} : TRect{0, height - w, width, height};
  if (P.RoundEdges) return TRect{r.Left - 1, r.Top + 1, r.Right - 2, r.Bottom - 3};
  if (P.Horizontal) return TRect{r.Left - 1, r.Top + 1, r.Right, r.Bottom - 2};
  return TRect{r.Left + 1, r.Top, r.Right - 1, r.Bottom - 1};
}

TRect DragGripRect(const TToolBarParts& P) {
  // A strip DragGripWidth long at the start of the toolbar, spanning its full thickness.
  return P.Horizontal ? TRect{1, 1, P.DragGripWidth, P.Client.Height()} : TRect{1, 1, P.Client.Width(), P.DragGripWidth};
}

// ---------------------------------------------------------------------------
// Text measure

namespace {
TToolBarTextMeasure& InstalledMeasure() {
  // A single function-local instance for the whole process. It stays empty until
  // SetToolBarTextMeasure fills it.
  static TToolBarTextMeasure measure;
  return measure;
}
}  // namespace

Integer MeasureToolBarText(TCanvas* Canvas, const String& Text) {
  // A non-empty installed measure takes precedence. Otherwise the canvas measures the text, and a
  // null canvas gives 0.
  if (const TToolBarTextMeasure& m = InstalledMeasure()) return m(Canvas, Text);
  return Canvas != nullptr ? Canvas->TextWidth(Text) : 0;
}

void SetToolBarTextMeasure(TToolBarTextMeasure Measure) { InstalledMeasure() = std::move(Measure); }

}  // namespace toolbar
