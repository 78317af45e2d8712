#include "ribbon/PagerTabLayout.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Math.h"

namespace ribbon {

namespace {

Integer RowWidth(const TTabRow& Row) { return Row.RowRight - Row.RowLeft; }

bool Valid(const TTabRow& Row, Integer Index) { return Index >= 0 && Index < Integer(Row.Tabs.size()); }

const TTabGroupMetrics* GroupOf(const TTabRow& Row, Integer Index) {
  const Integer g = Row.Tabs[size_t(Index)].Group;
  return g >= 0 && g < Integer(Row.Groups.size()) ? &Row.Groups[size_t(g)] : nullptr;
}

// Moves every visible tab after Index by Delta.
void ShiftLater(TTabRow& Row, Integer Index, Integer Delta) {
  for (size_t i = size_t(Index) + 1; i < Row.Tabs.size(); ++i)
    if (Row.Tabs[i].Visible) Row.Tabs[i].Left += Delta;
}

// The widest visible tab wider than the minimum, grouped or not as asked
// (the first of equals); -1 when none.
Integer WidestShrinkable(const TTabRow& Row, bool Grouped) {
  Integer best = -1, bestWidth = MinTabWidth;
  for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i) {
    const TTabMetrics& t = Row.Tabs[size_t(i)];
    if (!t.Visible || (GroupOf(Row, i) != nullptr) != Grouped || t.ClientWidth <= 0) continue;
    const Integer w = TabExtent(Row, i);
    if (w > bestWidth) {
      best = i;
      bestWidth = w;
    }
  }
  return best;
}

bool IsShrunk(const TTabMetrics& t) { return t.Visible && t.ClientWidth < t.RealClientWidth; }

// What the visible grouped tabs have given up of their text.
Integer GroupedShrink(const TTabRow& Row) {
  Integer g = 0;
  for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i)
    if (Row.Tabs[size_t(i)].Visible && GroupOf(Row, i) != nullptr)
      g += Row.Tabs[size_t(i)].RealClientWidth - Row.Tabs[size_t(i)].ClientWidth;
  return g;
}

// The widest visible tab of any kind (the first of equals); -1 when none.
Integer Widest(const TTabRow& Row) {
  Integer best = -1, bestWidth = 0;
  for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i)
    if (Row.Tabs[size_t(i)].Visible && (best < 0 || TabExtent(Row, i) > bestWidth)) {
      best = i;
      bestWidth = TabExtent(Row, i);
    }
  return best;
}

// The shrunk visible tab with the least content, grouped ones first; -1 when none.
Integer NarrowestShrunk(const TTabRow& Row) {
  for (bool grouped : {true, false}) {
    Integer best = -1;
    for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i) {
      const TTabMetrics& t = Row.Tabs[size_t(i)];
      if (!IsShrunk(t) || (GroupOf(Row, i) != nullptr) != grouped) continue;
      if (best < 0 || t.ClientWidth < Row.Tabs[size_t(best)].ClientWidth) best = i;
    }
    if (best >= 0) return best;
  }
  return -1;
}

// Gives up to Room pixels back to shrunk tabs, a step at a time to the one
// with the least content (grouped ones first), at most Steps times.
void GrowText(TTabRow& Row, Integer Room, Integer Steps) {
  while (Room > 0 && Steps-- > 0) {
    const Integer i = NarrowestShrunk(Row);
    if (i < 0) break;
    TTabMetrics& t = Row.Tabs[size_t(i)];
    const Integer d = std::min({Room, TabShrinkStep, t.RealClientWidth - t.ClientWidth});
    t.ClientWidth += d;
    ShiftLater(Row, i, d);
    Room -= d;
  }
}

// Lowers a pair of margins one pixel at a time (left first) while Deficit
// says the row is too wide; answers the deficit left.
template <class F>
Integer ShrinkPair(TTabRow& Row, Integer& L, Integer& R, F Deficit) {
  Integer n = Deficit();
  const Integer m = Row.Settings.MinMargin;
  while (n > 0 && (L > m || R > m)) {
    if (L > m) {
      --L;
      n = Deficit();
    }
    if (n > 0 && R > m) {
      --R;
      n = Deficit();
    }
  }
  return n;
}

// Raises a pair of margins towards their settings one pixel at a time (left
// first); false after a step that overflowed (and was undone). A step that
// costs nothing (no tab of its kind) is always taken.
template <class F>
bool GrowPair(Integer& L, Integer& R, Integer LTarget, Integer RTarget, F Room) {
  while (L < LTarget || R < RTarget) {
    for (Integer* v : {&L, &R}) {
      if (*v >= (v == &L ? LTarget : RTarget)) continue;
      ++*v;
      if (Room() < 0) {
        --*v;
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void ResetTabRowCurrent(TTabRow& Row) {
  const TTabRowSettings& s = Row.Settings;
  Row.Current = {s.Spacing, s.LeftMargin, s.RightMargin, s.LeftMargin, s.RightMargin};
  for (TTabGroupMetrics& g : Row.Groups) g.CurrentExtraXMargin = g.ExtraXMargin;
}

Integer TabExtent(const TTabRow& Row, Integer Index) {
  if (!Valid(Row, Index)) return 0;
  const TTabMetrics& t = Row.Tabs[size_t(Index)];
  if (const TTabGroupMetrics* g = GroupOf(Row, Index))
    return t.ClientWidth + 2 * g->CurrentExtraXMargin + Row.Current.GroupLeftMargin + Row.Current.GroupRightMargin;
  return t.ClientWidth + Row.Current.LeftMargin + Row.Current.RightMargin;
}

Integer TotalTabsWidth(const TTabRow& Row) {
  Integer total = 0;
  const Integer last = Integer(Row.Tabs.size()) - 1;
  for (Integer i = 0; i <= last; ++i) {
    if (!Row.Tabs[size_t(i)].Visible) continue;
    total += TabExtent(Row, i);
    if (i != last) total += Row.Current.Spacing;
  }
  return total;
}

void PositionTabs(TTabRow& Row, Integer From, Integer To) {
  From = std::max<Integer>(From, 0);
  To = std::min<Integer>(To, Integer(Row.Tabs.size()) - 1);
  Integer prev = -1;
  for (Integer i = From; i <= To; ++i) {
    TTabMetrics& t = Row.Tabs[size_t(i)];
    if (!t.Visible) continue;
    if (prev >= 0) t.Left = Row.Tabs[size_t(prev)].Left + TabExtent(Row, prev) + Row.Current.Spacing;
    prev = i;
  }
}

void PositionAllTabs(TTabRow& Row) {
  for (TTabMetrics& t : Row.Tabs)
    if (t.Visible) {
      t.Left = Row.RowLeft;
      break;
    }
  PositionTabs(Row, 0, Integer(Row.Tabs.size()) - 1);
}

namespace {

// The row is too wide: gives up spacing, tab margins, group-tab margins,
// extra margins of groups, then text, until it fits.
void ShrinkRow(TTabRow& Row) {
  const Integer A = RowWidth(Row);
  TTabRowCurrent& c = Row.Current;
  const TTabRowSettings& s = Row.Settings;
  auto deficit = [&] { return TotalTabsWidth(Row) - A; };
  Integer n = deficit();
  while (c.Spacing > s.MinSpacing && n > 0) {
    --c.Spacing;
    n = deficit();
  }
  PositionAllTabs(Row);
  n = ShrinkPair(Row, c.LeftMargin, c.RightMargin, deficit);
  PositionAllTabs(Row);
  n = ShrinkPair(Row, c.GroupLeftMargin, c.GroupRightMargin, deficit);
  PositionAllTabs(Row);
  while (n > 0 && !Row.Groups.empty()) {
    bool changed = false;
    for (TTabGroupMetrics& g : Row.Groups) {
      if (g.CurrentExtraXMargin <= 0) continue;
      --g.CurrentExtraXMargin;
      changed = true;
      n = deficit();
      if (n < 1) break;
    }
    if (!changed) break;
  }
  PositionAllTabs(Row);
  // Text: the widest tab outside groups first; grouped tabs only when no
  // other tab can give more, and then only what lies past a step beyond
  // the row's end (a smaller shortfall is left standing out).
  Integer steps = TotalTabsWidth(Row);
  bool grouped = false;
  while (n > 0 && steps-- > 0) {
    Integer i = grouped ? -1 : WidestShrinkable(Row, false);
    if (i < 0) {
      if (!grouped) {
        if (n < TabShrinkStep + 1) break;
        n -= TabShrinkStep;
        grouped = true;
      }
      i = Widest(Row);
      if (i < 0 || TabExtent(Row, i) <= MinTabWidth || GroupOf(Row, i) == nullptr) break;
    }
    TTabMetrics& t = Row.Tabs[size_t(i)];
    const Integer d = std::min({n, TabShrinkStep, TabExtent(Row, i) - MinTabWidth, t.ClientWidth});
    if (d <= 0) break;
    t.ClientWidth -= d;
    ShiftLater(Row, i, -d);
    n -= d;
  }
}

// The row has room, or fits exactly: gives back text, then spacing,
// group-tab margins, extra margins of groups and tab margins.
void GrowRow(TTabRow& Row) {
  const Integer A = RowWidth(Row);
  const Integer T = TotalTabsWidth(Row);
  TTabRowCurrent& c = Row.Current;
  const TTabRowSettings& s = Row.Settings;
  auto room = [&] { return A - TotalTabsWidth(Row); };
  if (std::any_of(Row.Tabs.begin(), Row.Tabs.end(), IsShrunk)) {
    // Grouped tabs may stand out past the row's end by one step in all:
    // shrunk ones take back the room and up to a step more (a row that
    // fits exactly still gives them a step). The shrink leaves that much
    // standing, so the next layout keeps it.
    const Integer g = GroupedShrink(Row);
    Integer a = room();
    if (g > 0 && a < g) a += std::min(g - a, TabShrinkStep);
    GrowText(Row, a, T);
    if (std::any_of(Row.Tabs.begin(), Row.Tabs.end(), IsShrunk)) return;
  }
  // Spacing and margins grow only into the row itself: the step past its
  // end is for text alone.
  if (room() <= 0) return;
  bool open = true;
  while (open && c.Spacing < s.Spacing) {
    ++c.Spacing;
    if (room() < 0) {
      --c.Spacing;
      open = false;
    }
  }
  PositionAllTabs(Row);
  if (!open) return;
  open = GrowPair(c.GroupLeftMargin, c.GroupRightMargin, s.LeftMargin, s.RightMargin, room);
  PositionAllTabs(Row);
  if (!open) return;
  // A group whose step overflows stops there; the others go on.
  std::vector<bool> closed(Row.Groups.size(), false);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < Row.Groups.size(); ++i) {
      TTabGroupMetrics& g = Row.Groups[i];
      if (closed[i] || g.CurrentExtraXMargin >= g.ExtraXMargin) continue;
      ++g.CurrentExtraXMargin;
      if (room() < 0) {
        --g.CurrentExtraXMargin;
        closed[i] = true;
        open = false;
      } else {
        changed = true;
      }
    }
  }
  PositionAllTabs(Row);
  if (!open) return;
  GrowPair(c.LeftMargin, c.RightMargin, s.LeftMargin, s.RightMargin, room);
  PositionAllTabs(Row);
}

}  // namespace

void LayoutTabRow(TTabRow& Row) {
  if (Row.Tabs.empty()) return;
  // From the start each time: the shrink takes from the widest tab and the
  // growth gives to the narrowest, so going on from the last layout would
  // cut captions by the way the row came to its width.
  ResetTabRowCurrent(Row);
  for (TTabMetrics& t : Row.Tabs) t.ClientWidth = t.MeasuredClientWidth;
  PositionAllTabs(Row);
  if (TotalTabsWidth(Row) > RowWidth(Row)) {
    ShrinkRow(Row);
    // A margin step frees a pixel on every tab and may free more than was
    // short: what it leaves is taken back at once as growing would, so a
    // second layout of the same row finds nothing to change.
    if (TotalTabsWidth(Row) < RowWidth(Row)) GrowRow(Row);
    return;
  }
  GrowRow(Row);
}

Integer ShownTabLeft(const TTabRow& Row, Integer Index) {
  if (!Valid(Row, Index)) return -1;
  if (!Row.Abut) return Row.Tabs[size_t(Index)].Left;
  Integer last = -1;
  for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i)
    if (Row.Tabs[size_t(i)].Visible) last = i;
  if (last < 0 || !Row.Tabs[size_t(Index)].Visible ||
      Row.Tabs[size_t(last)].Left + TabExtent(Row, last) >= Row.RowRight)
    return Row.Tabs[size_t(Index)].Left;
  Integer left = -1, prev = -1;
  for (Integer i = 0; i <= Index; ++i) {
    if (!Row.Tabs[size_t(i)].Visible) continue;
    left = prev < 0 ? Row.Tabs[size_t(i)].Left : left + TabExtent(Row, prev);
    prev = i;
  }
  return left;
}

std::string CheckTabRow(const TTabRow& Row) {
  const TTabRowCurrent& c = Row.Current;
  const TTabRowSettings& s = Row.Settings;
  auto within = [](Integer v, Integer lo, Integer hi) { return v >= std::min(lo, hi) && v <= hi; };
  if (!within(c.Spacing, s.MinSpacing, s.Spacing)) return "spacing out of its range";
  for (Integer v : {c.LeftMargin, c.GroupLeftMargin})
    if (!within(v, s.MinMargin, s.LeftMargin)) return "left margin out of its range";
  for (Integer v : {c.RightMargin, c.GroupRightMargin})
    if (!within(v, s.MinMargin, s.RightMargin)) return "right margin out of its range";
  for (const TTabGroupMetrics& g : Row.Groups)
    if (g.CurrentExtraXMargin < 0 || g.CurrentExtraXMargin > g.ExtraXMargin) return "group margin out of its range";
  Integer prev = -1;
  for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i) {
    const TTabMetrics& t = Row.Tabs[size_t(i)];
    if (!t.Visible) continue;
    if (t.ClientWidth < 0 || t.ClientWidth > t.RealClientWidth) return "content wider than measured";
    if (t.ClientWidth < t.RealClientWidth && TabExtent(Row, i) < MinTabWidth) return "shrunk below the minimum";
    const Integer expected =
        prev < 0 ? Row.RowLeft : Row.Tabs[size_t(prev)].Left + TabExtent(Row, prev) + c.Spacing;
    if (t.Left != expected) return "tab " + std::to_string(i) + " out of place";
    prev = i;
  }
  if (const Integer over = TotalTabsWidth(Row) - RowWidth(Row); over > 0) {
    auto shrinkable = [&](Integer i) {
      return Row.Tabs[size_t(i)].Visible && Row.Tabs[size_t(i)].ClientWidth > 0 && TabExtent(Row, i) > MinTabWidth;
    };
    if (c.Spacing > s.MinSpacing && s.Spacing > s.MinSpacing) return "overflows with spacing to give";
    bool anyGrouped = false;
    for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i)
      anyGrouped = anyGrouped || (Row.Tabs[size_t(i)].Visible && GroupOf(Row, i) != nullptr);
    if (anyGrouped && over <= TabShrinkStep) {
      // Grouped tabs stand out by a step, left unshrunk or given back past
      // the room; every other tab has given all it can.
      for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i)
        if (GroupOf(Row, i) == nullptr && shrinkable(i))
          return "stands out with ungrouped tab " + std::to_string(i) + " still shrinkable";
      return {};
    }
    // Otherwise overflow only when nothing is left to give.
    for (Integer i = 0; i < Integer(Row.Tabs.size()); ++i)
      if (shrinkable(i)) return "overflows with tab " + std::to_string(i) + " still shrinkable";
  }
  return {};
}

Integer GroupExtraMargin(Integer GroupWidth, Integer CaptionWidth, Integer TabCount) {
  const Integer c = GroupWidth - CaptionWidth - 26;
  if (c >= 0 || TabCount <= 0) return 0;
  Integer m = -c;
  if (m % 2 != 0) ++m;
  return (m / TabCount) / 2;
}

TTabMeasure MeasureTabWidths(const TTabMeasureInput& In) {
  const Integer one = Integer(Round(In.Scale));
  Integer w = one;
  w += std::max<Integer>(In.FontPointSize - 7, 0) + one + std::max<Integer>(In.TextWidth, 0);
  if (In.ImageWidth >= 0) w += In.ImageWidth + 2;
  TTabMeasure m;
  m.ClientWidth = In.Office2019 ? w + In.LeftMargin + In.RightMargin : w;
  m.Width = w + In.LeftMargin + In.RightMargin + (In.OnGlass ? Integer(Round(6 * double(In.Scale))) : 0);
  m.RealClientWidth = In.Office2019 ? m.Width : m.ClientWidth;
  return m;
}

Integer Rnd(double Value) { return Integer(Round(Value)); }

Integer ScaledTabHeight(Integer Height, Single Scale) {
  Integer h = Integer(Round(double(Height) * double(Scale)));
  if (h % 2 != 0) ++h;
  return h;
}

Integer TabHeightBase(Integer Height, Single Scale, Integer Current) {
  // The scaled height is made even, so two heights at 96 PPI may give the
  // same one: the height in force keeps its base (read and written back),
  // else the even one, as a height set at 96 PPI is, so that the way back
  // to 96 PPI ends where it began.
  if (ScaledTabHeight(Current, Scale) == Height) return Current;
  const Integer guess = Rnd(Height / double(Scale));
  Integer odd = -1;
  for (Integer b : {guess, guess - 1, guess + 1}) {
    if (b <= 0 || ScaledTabHeight(b, Scale) != Height) continue;
    if (b % 2 == 0) return b;
    if (odd < 0) odd = b;
  }
  return odd >= 0 ? odd : guess;
}

}  // namespace ribbon
