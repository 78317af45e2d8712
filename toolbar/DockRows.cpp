#include "toolbar/DockRows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"

namespace toolbar {

namespace {

// Position, length, thickness and cross-axis position of a bar along the
// row axis (H: x).
Integer AxisPos(const IDockBar* B, bool H) { return H ? B->BarBounds().Left : B->BarBounds().Top; }
Integer AxisLen(const IDockBar* B, bool H) { return H ? B->BarBounds().Width() : B->BarBounds().Height(); }
Integer AxisThick(const IDockBar* B, bool H) { return H ? B->BarBounds().Height() : B->BarBounds().Width(); }
Integer AxisCross(const IDockBar* B, bool H) { return H ? B->BarBounds().Top : B->BarBounds().Left; }

// The toolbars hidden from the row whose last toolbar Last goes now: each
// one whose split names Last among the others it left, or names one of
// those (hidden from the row after it, while it still stood there; its
// row-mates all hidden from that row, it is as much that row's). Counts
// says which splits may be taken; in the splits' order.
template <class Split, class Pred>
std::vector<Split> HiddenFromRowOf(const void* Last, const std::vector<Split>& Splits, Pred Counts) {
  std::vector<const void*> from{Last};
  for (bool grew = true; grew;) {
    grew = false;
    for (const Split& x : Splits)
      if (std::find(from.begin(), from.end(), x.Bar) == from.end() && Counts(x) &&
          std::any_of(x.Without.begin(), x.Without.end(),
                      [&from](const auto& w) { return std::find(from.begin(), from.end(), w.first) != from.end(); })) {
        from.push_back(x.Bar);
        grew = true;
      }
  }
  std::vector<Split> out;
  for (const Split& x : Splits)
    if (x.Bar != Last && std::find(from.begin(), from.end(), x.Bar) != from.end()) out.push_back(x);
  return out;
}

void SetAxisPos(IDockBar* B, Integer P, bool H) {
  TRect r = B->BarBounds();
  if (H) {
    r.Right = P + r.Width();
    r.Left = P;
  } else {
    r.Bottom = P + r.Height();
    r.Top = P;
  }
  if (r != B->BarBounds()) B->SetBarBounds(r);
}

void AxisMoveBy(IDockBar* B, Integer D, bool H) {
  if (D != 0) SetAxisPos(B, AxisPos(B, H) + D, H);
}

void SetAxisLen(IDockBar* B, Integer L, bool H) {
  TRect r = B->BarBounds();
  if (H)
    r.Right = r.Left + L;
  else
    r.Bottom = r.Top + L;
  if (r != B->BarBounds()) B->SetBarBounds(r);
}

void SetAxisCross(IDockBar* B, Integer C, bool H) {
  TRect r = B->BarBounds();
  if (H) {
    r.Bottom = C + r.Height();
    r.Top = C;
  } else {
    r.Right = C + r.Width();
    r.Left = C;
  }
  if (r != B->BarBounds()) B->SetBarBounds(r);
}

void SetAxisThick(IDockBar* B, Integer T, bool H) {
  TRect r = B->BarBounds();
  if (H)
    r.Bottom = r.Top + T;
  else
    r.Right = r.Left + T;
  if (r != B->BarBounds()) B->SetBarBounds(r);
}

// Room to shrink or grow along the row (the bar's own constraints).
Integer BarShrinkRoom(const IDockBar* B, bool H) { return AxisLen(B, H) - B->BarMinLength(); }
Integer BarGrowRoom(const IDockBar* B, bool H) { return B->BarMaxLength() - AxisLen(B, H); }

}  // namespace

// ---------------------------------------------------------------------------
// TRowCollectionItem

TRowCollectionItem::TRowCollectionItem(TCollection* Collection) : TCollectionItem(Collection) {}

TRowCollectionItem::~TRowCollectionItem() {
  if (TRowCollection* rows = Rows(); rows != nullptr && rows->OnDeleteItem) {
    try {
      rows->OnDeleteItem(rows, Index());
    } catch (...) {
      // A destructor raises nothing.
    }
  }
}

TRowCollection* TRowCollectionItem::Rows() const { return static_cast<TRowCollection*>(Collection()); }

Integer TRowCollectionItem::IndexOfToolBar(const IDockBar* Bar) const {
  const auto it = std::find(FToolBarList.begin(), FToolBarList.end(), Bar);
  return it == FToolBarList.end() ? -1 : static_cast<Integer>(it - FToolBarList.begin());
}

bool TRowCollectionItem::Horizontal() const { return Rows()->Horizontal(); }

Integer TRowCollectionItem::RowStart() const { return Horizontal() ? FRowRect.Left : FRowRect.Top; }

Integer TRowCollectionItem::RowEnd() const { return Horizontal() ? FRowRect.Right : FRowRect.Bottom; }

Integer TRowCollectionItem::Height() const {
  const bool h = Horizontal();
  Integer t = Rows()->Scale(MinRowThickness);
  for (const IDockBar* b : FToolBarList) t = std::max(t, AxisThick(b, h));
  return t;
}

Integer TRowCollectionItem::FreeSpaceBetween(const IDockBar* APrev, const IDockBar* ANext) const {
  const bool h = Horizontal();
  const Integer spacing = Rows()->FOffSetX;
  if (APrev != nullptr && ANext != nullptr) return AxisPos(ANext, h) - AxisPos(APrev, h) - AxisLen(APrev, h) - spacing;
  if (ANext != nullptr) return AxisPos(ANext, h) - RowStart() - spacing;
  if (APrev != nullptr) return RowEnd() - AxisPos(APrev, h) - AxisLen(APrev, h) - spacing;
  return 0;
}

Integer TRowCollectionItem::FreeBefore(Integer k) const {
  return FreeSpaceBetween(k > 0 ? FToolBarList[k - 1] : nullptr, FToolBarList[k]);
}

Integer TRowCollectionItem::FreeAfter(Integer k) const {
  return FreeSpaceBetween(FToolBarList[k], k + 1 < ToolBarCount() ? FToolBarList[k + 1] : nullptr);
}

bool TRowCollectionItem::IsAllowed(const IDockBar* Bar) const {
  if (Bar == nullptr) return false;
  if (!FToolBarList.empty() && FToolBarList.front()->BarFullSize()) return false;
  return !Bar->BarFullSize() || FToolBarList.empty();
}

void TRowCollectionItem::FitFullSize(IDockBar* Bar) {
  const bool h = Horizontal();
  const Integer l = RowLength() - 2 * Rows()->FOffSetX;
  Bar->SetBarLengthConstraints(0, Bar->BarMaxLength());
  Bar->SetBarLengthConstraints(l, l);
  SetAxisLen(Bar, l, h);
  SetAxisPos(Bar, RowStart() + Rows()->FOffSetX, h);
}

bool TRowCollectionItem::AppendToolBar(IDockBar* Bar) {
  if (Bar == nullptr || IndexOfToolBar(Bar) >= 0 || !IsAllowed(Bar)) return false;
  FToolBarList.push_back(Bar);
  return true;
}

void TRowCollectionItem::ForgetToolBar(const IDockBar* Bar) {
  if (const Integer at = IndexOfToolBar(Bar); at >= 0) FToolBarList.erase(FToolBarList.begin() + at);
}

Integer TRowCollectionItem::AddToolBar(IDockBar* Bar) {
  if (Bar == nullptr || IndexOfToolBar(Bar) >= 0 || !IsAllowed(Bar)) return -1;
  const bool h = Horizontal();
  const Integer spacing = Rows()->FOffSetX;
  FToolBarList.push_back(Bar);
  const Integer at = ToolBarCount() - 1;
  if (Bar->BarFullSize()) {
    FitFullSize(Bar);
    Bar->BarLengthFitted();
  } else if (h) {
    const Integer from =
        at == 0 ? RowStart() : AxisPos(FToolBarList[at - 1], true) + AxisLen(FToolBarList[at - 1], true);
    SetAxisPos(Bar, from + spacing, true);
  } else if (at == 0) {
    // A vertical row fills from its far end.
    SetAxisPos(Bar, RowEnd() - AxisLen(Bar, false) - spacing, false);
  } else {
    SetAxisPos(Bar, AxisPos(FToolBarList[at - 1], false) + AxisLen(FToolBarList[at - 1], false) + spacing, false);
  }
  Bar->SetBarRow(Index());
  Rows()->UpdateRowRects();
  return at;
}

bool TRowCollectionItem::InsertToolBar(IDockBar* Bar, bool AmongKept) {
  if (Bar == nullptr || IndexOfToolBar(Bar) >= 0 || Bar->BarFullSize() || !IsAllowed(Bar)) return false;
  const bool h = Horizontal();
  const Integer p = AxisPos(Bar, h);
  std::vector<Integer> places;
  if (AmongKept)
    places = PlacesKept();
  else
    for (const IDockBar* b : FToolBarList) places.push_back(AxisPos(b, h));
  const auto k = std::find_if(places.begin(), places.end(), [p](Integer At) { return At > p; }) - places.begin();
  const auto it = FToolBarList.begin() + k;
  const bool inserted = it != FToolBarList.end();
  FToolBarList.insert(it, Bar);
  Bar->SetBarRow(Index());
  Rows()->UpdateRowRects();
  return inserted;
}

void TRowCollectionItem::RemoveToolBar(IDockBar* Bar, bool DeleteIfEmpty) {
  const Integer at = IndexOfToolBar(Bar);
  if (at < 0) return;
  FToolBarList.erase(FToolBarList.begin() + at);
  // It stands in no row now: nothing may act on a row by its stale index.
  Bar->SetBarRow(-1);
  ArrangeToolBars();
  TRowCollection* rows = Rows();
  if (DeleteIfEmpty && ToolBarCount() == 0 && !rows->HeightLocked()) {
    rows->DeleteRowIfEmpty(this);
    return;
  }
  // The row may have lost its thickest toolbar: the rows move up to it.
  rows->UpdateRowRects();
}

bool TRowCollectionItem::Overflows() const {
  if (FToolBarList.empty()) return false;
  const IDockBar* last = FToolBarList.back();
  const bool h = Horizontal();
  return AxisPos(last, h) + AxisLen(last, h) + Rows()->FOffSetX > RowEnd();
}

Integer TRowCollectionItem::StoredLength() const {
  // Places that a row could not have held (out of order, overlapping,
  // before its start) or a full-size toolbar (its length is the row's) say
  // no length: arranging gives such a row its places.
  if (FToolBarList.empty() || FToolBarList.front()->BarFullSize()) return 0;
  for (Integer k = 0; k < ToolBarCount(); ++k)
    if (FreeBefore(k) < 0) return 0;
  const IDockBar* last = FToolBarList.back();
  const bool h = Horizontal();
  return AxisPos(last, h) + AxisLen(last, h) + Rows()->FOffSetX - RowStart();
}

std::vector<Integer> TRowCollectionItem::PlacesKept() const {
  const bool h = Horizontal();
  std::vector<Integer> at;
  const TAlongSplit* kept = nullptr;
  if (!FNarrowed.empty() && FNarrowed.front().Horizontal == h && FNarrowed.front().Before.size() == FToolBarList.size() &&
      AlongSplit() == FNarrowedAfter)
    kept = &FNarrowed.front().Before;
  for (std::size_t k = 0; k < FToolBarList.size(); ++k)
    at.push_back(kept != nullptr && (*kept)[k].first == FToolBarList[k] ? (*kept)[k].second.first
                                                                          : AxisPos(FToolBarList[k], h));
  return at;
}

TRowCollectionItem::TAlongSplit TRowCollectionItem::AlongSplit() const {
  const bool h = Horizontal();
  TAlongSplit s;
  for (IDockBar* b : FToolBarList) s.emplace_back(b, std::pair{AxisPos(b, h), AxisLen(b, h)});
  return s;
}

bool TRowCollectionItem::ApplyAlongSplit(const TAlongSplit& Split) {
  // A split that names a toolbar no longer in the row (or misses one) is
  // no split of this row: it would size what the row does not hold.
  if (Split.size() != FToolBarList.size()) return false;
  for (std::size_t k = 0; k < Split.size(); ++k)
    if (Split[k].first != FToolBarList[k]) return false;
  const bool h = Horizontal();
  // Shorter ones first, so that none overlaps the next on the way.
  for (const auto& [b, was] : Split)
    if (was.second < AxisLen(b, h)) SetAxisLen(b, was.second, h);
  for (const auto& [b, was] : Split) {
    SetAxisPos(b, was.first, h);
    SetAxisLen(b, was.second, h);
  }
  return true;
}

Integer TRowCollectionItem::Squeeze(Integer k, Integer e) {
  const bool h = Horizontal();
  auto& t = FToolBarList;
  // Free space in front first: the group from j to k moves toward the start.
  for (Integer j = k; j >= 0 && e < 0; --j) {
    const Integer g = std::min(FreeBefore(j), -e);
    if (g <= 0) continue;
    for (Integer m = j; m <= k; ++m) AxisMoveBy(t[m], -g, h);
    e += g;
  }
  // Then shrink room, the nearest toolbar first.
  for (Integer j = k; j >= 0 && e < 0; --j) {
    const Integer g = std::min(BarShrinkRoom(t[j], h), -e);
    if (g <= 0) continue;
    SetAxisLen(t[j], AxisLen(t[j], h) - g, h);
    for (Integer m = j + 1; m <= k; ++m) AxisMoveBy(t[m], -g, h);
    e += g;
  }
  return e;
}

void TRowCollectionItem::Settle() {
  const bool h = Horizontal();
  auto& t = FToolBarList;
  const Integer n = ToolBarCount();
  if (n == 0) return;
  for (Integer k = 0; k < n; ++k)
    if (const Integer f = FreeBefore(k); f < 0) AxisMoveBy(t[k], -f, h);
  if (const Integer e = FreeAfter(n - 1); e < 0) Squeeze(n - 1, e);
  // Squeezing moves toolbars only into free space, but a row too short for
  // even the smallest lengths leaves the first toolbar before the start.
  for (Integer k = 0; k < n; ++k)
    if (const Integer f = FreeBefore(k); f < 0) AxisMoveBy(t[k], -f, h);
}

void TRowCollectionItem::ArrangeToolBars() {
  const bool h = Horizontal();
  auto& t = FToolBarList;
  const Integer n = ToolBarCount();
  const Integer cross = h ? FRowRect.Top : FRowRect.Left;
  for (Integer k = 0; k < n; ++k) {
    SetAxisCross(t[k], cross, h);
    if (t[k]->BarRow() != Index()) t[k]->SetBarRow(Index());
    if (k == 0 && t[0]->BarFullSize()) {
      FitFullSize(t[0]);
      t[0]->BarLengthFitted();
      return;
    }
    Integer e = FreeAfter(k);
    if (e > 0) {
      // Free space after k: toolbars up to k that can grow take it.
      for (Integer j = k; j >= 0 && e >= 1; --j) {
        const Integer g = std::min(BarGrowRoom(t[j], h), e);
        if (g <= 0) continue;
        SetAxisLen(t[j], AxisLen(t[j], h) + g, h);
        for (Integer m = j + 1; m <= k; ++m) AxisMoveBy(t[m], g, h);
        e -= g;
      }
    } else if (e < 0) {
      Squeeze(k, e);
    }
    // Free space in front of the group goes to k when it can grow.
    Integer f = BarGrowRoom(t[k], h);
    for (Integer j = k; j >= 0 && f > 0; --j) {
      const Integer g = std::min(FreeBefore(j), f);
      if (g <= 0) continue;
      for (Integer m = j; m <= k; ++m) AxisMoveBy(t[m], -g, h);
      SetAxisLen(t[k], AxisLen(t[k], h) + g, h);
      f -= g;
    }
  }
  // Second pass: what the first left overlapping.
  for (Integer k = 0; k < n; ++k) {
    if (k == 0)
      if (const Integer f = FreeBefore(0); f < 0) AxisMoveBy(t[0], -f, h);
    if (k == n - 1) {
      if (const Integer e = FreeAfter(k); e < 0) Squeeze(k, e);
    } else if (const Integer e = FreeAfter(k); e < 0) {
      AxisMoveBy(t[k + 1], -e, h);
    }
  }
  Settle();
}

bool TRowCollectionItem::NeedsArrange() const {
  const bool h = Horizontal();
  const Integer n = ToolBarCount();
  if (n == 0) return false;
  const IDockBar* first = FToolBarList.front();
  if (first->BarFullSize())
    return AxisLen(first, h) != RowLength() - 2 * Rows()->FOffSetX ||
           AxisPos(first, h) != RowStart() + Rows()->FOffSetX;
  Integer sum = 0;
  if (FreeBefore(0) < 0) return true;
  for (Integer k = 0; k < n; ++k) {
    const Integer f = FreeAfter(k);
    if (f < 0) return true;
    sum += f;
  }
  if (sum < 1) return false;
  return std::any_of(FToolBarList.begin(), FToolBarList.end(),
                     [&](const IDockBar* b) { return BarGrowRoom(b, h) > 0; });
}

void TRowCollectionItem::SetToolBarLeftAndWidth(IDockBar* Bar, Integer& ALeft, Integer& AWidth) {
  if (IndexOfToolBar(Bar) < 0) throw Exception(u"Invalid ToolBar Index");
  if (!Horizontal()) return;
  MoveInRow(Bar, ALeft, AWidth);
}

void TRowCollectionItem::SetToolBarTopAndHeight(IDockBar* Bar, Integer& ATop, Integer& AHeight) {
  if (IndexOfToolBar(Bar) < 0) throw Exception(u"Invalid ToolBar Index");
  if (Horizontal()) return;
  MoveInRow(Bar, ATop, AHeight);
}

void TRowCollectionItem::MoveInRow(IDockBar* Bar, Integer& P, Integer& L) {
  const bool h = Horizontal();
  auto& t = FToolBarList;
  const Integer n = ToolBarCount();
  Integer i = IndexOfToolBar(Bar);
  const Integer p = AxisPos(Bar, h);
  const Integer spacing = Rows()->FOffSetX;
  auto growRoomFrom = [&](Integer a, Integer b) {
    Integer s = 0;
    for (Integer j = a; j <= b; ++j) s += std::max(0, BarGrowRoom(t[j], h));
    return s;
  };
  if (P < p) {
    if (P < RowStart() + spacing) P = RowStart() + spacing;
    // The first toolbar moves freely down to the row start.
    if (i == 0) return;
    Integer d = p - P;
    for (Integer j = i; j >= 0 && d >= 1; --j) {
      const Integer g = FreeBefore(j);
      if (g <= 0) continue;
      const Integer m = std::min(g, d);
      for (Integer k = j; k <= i; ++k) AxisMoveBy(t[k], -m, h);
      d -= m;
    }
    if (d > 0 && FreeAfter(n - 1) < 1) {
      // No free space left: the toolbars before it get shorter and the
      // ones from it onward grow back toward the start.
      for (Integer j = i - 1; j >= 0 && d >= 1; --j) {
        const Integer m = std::min({BarShrinkRoom(t[j], h), d, growRoomFrom(i, n - 1)});
        if (m <= 0) continue;
        SetAxisLen(t[j], AxisLen(t[j], h) - m, h);
        for (Integer k = j + 1; k < i; ++k) AxisMoveBy(t[k], -m, h);
        Integer left = m;
        for (Integer k = i; k < n && left > 0; ++k) {
          const Integer g = std::min(BarGrowRoom(t[k], h), left);
          if (g <= 0) continue;
          for (Integer q = i; q < k; ++q) AxisMoveBy(t[q], -g, h);
          SetAxisPos(t[k], AxisPos(t[k], h) - g, h);
          SetAxisLen(t[k], AxisLen(t[k], h) + g, h);
          left -= g;
        }
        d -= m;
      }
    }
    if (d > 0 && !Bar->BarLoading() && i > 0 && AxisPos(t[i - 1], h) + 5 >= P) {
      // Within reach of the neighbour's place: the two change places.
      IDockBar* prev = t[i - 1];
      const Integer at = AxisPos(prev, h);
      std::swap(t[i - 1], t[i]);
      SetAxisPos(Bar, at, h);
      SetAxisPos(prev, at + AxisLen(Bar, h) + spacing, h);
      ArrangeToolBars();
      --i;
    }
  } else if (P > p) {
    Integer d = P - p;
    for (Integer j = i; j < n && d >= 1; ++j) {
      const Integer g = FreeAfter(j);
      if (g <= 0) continue;
      const Integer m = std::min(g, d);
      for (Integer k = i; k <= j; ++k) AxisMoveBy(t[k], m, h);
      d -= m;
    }
    Integer before = 0;
    for (Integer j = 0; j <= i; ++j) before += FreeBefore(j);
    if (d > 0 && before < 1) {
      // Stuck at the end: toolbars from the end back to it give length
      // from their start side, and the ones before it grow into that.
      Integer f = std::min(d, growRoomFrom(0, i - 1));
      for (Integer j = n - 1; j >= i && f >= 1; --j) {
        const Integer m = std::min(BarShrinkRoom(t[j], h), f);
        if (m <= 0) continue;
        SetAxisPos(t[j], AxisPos(t[j], h) + m, h);
        SetAxisLen(t[j], AxisLen(t[j], h) - m, h);
        for (Integer k = i; k < j; ++k) AxisMoveBy(t[k], m, h);
        Integer left = m;
        for (Integer k = i - 1; k >= 0 && left > 0; --k) {
          const Integer g = std::min(BarGrowRoom(t[k], h), left);
          if (g <= 0) continue;
          SetAxisLen(t[k], AxisLen(t[k], h) + g, h);
          for (Integer q = k + 1; q < i; ++q) AxisMoveBy(t[q], g, h);
          left -= g;
        }
        f -= m;
        d -= m;
      }
    }
  } else {
    const Integer len = AxisLen(Bar, h);
    if (L < len) {
      // Narrowing: only the only toolbar of a top or bottom row is refused
      // (it keeps what arranging gives it).
      if (h && n == 1) {
        ArrangeToolBars();
        L = AxisLen(Bar, h);
      }
      return;
    }
    if (L == len) return;
    Integer d = L - len;
    for (Integer j = i; j < n && d >= 1; ++j) {
      const Integer g = FreeAfter(j);
      if (g <= 0) continue;
      const Integer m = std::min(g, d);
      for (Integer k = i + 1; k <= j; ++k) AxisMoveBy(t[k], m, h);
      SetAxisLen(Bar, AxisLen(Bar, h) + m, h);
      d -= m;
    }
    for (Integer j = i; j >= 0 && d >= 1; --j) {
      const Integer g = FreeBefore(j);
      if (g <= 0) continue;
      const Integer m = std::min(g, d);
      for (Integer k = j; k <= i; ++k) AxisMoveBy(t[k], -m, h);
      // On a vertical row only the gap right before it lets it grow.
      if (h || j == i) SetAxisLen(Bar, AxisLen(Bar, h) + m, h);
      d -= m;
    }
    // Still short: the toolbars after it give what they hold beyond their
    // smallest length, the last first, as arranging the row gives its
    // length to the toolbars in front. Otherwise a toolbar that shrank and
    // grows back (no grip and the grip again) would stay short, hiding
    // controls, while the squeezed one behind kept its length.
    for (Integer j = n - 1; j > i && d >= 1; --j) {
      const Integer m = std::min(BarShrinkRoom(t[j], h), d);
      if (m <= 0) continue;
      SetAxisPos(t[j], AxisPos(t[j], h) + m, h);
      SetAxisLen(t[j], AxisLen(t[j], h) - m, h);
      for (Integer k = i + 1; k < j; ++k) AxisMoveBy(t[k], m, h);
      SetAxisLen(Bar, AxisLen(Bar, h) + m, h);
      d -= m;
    }
  }
  P = AxisPos(Bar, h);
  L = AxisLen(Bar, h);
}

// ---------------------------------------------------------------------------
// TRowCollection

TRowCollection::TRowCollection(IDockRowsHost* AOwner)
    : TCollection(TCollectionItemClass::Of<TRowCollectionItem>()), FOwner(AOwner) {}

TRowCollection::~TRowCollection() {
  OnDeleteItem = nullptr;
  while (Count() > 0) Delete(Count() - 1);
}

TRowCollectionItem* TRowCollection::Add() {
  auto* r = static_cast<TRowCollectionItem*>(TCollection::Add());
  UpdateRowRects();
  return r;
}

TRowCollectionItem* TRowCollection::Insert(Integer Index) {
  auto* r = static_cast<TRowCollectionItem*>(TCollection::Insert(Index));
  UpdateRowRects();
  return r;
}

TRowCollectionItem* TRowCollection::Items(Integer Index) const {
  return static_cast<TRowCollectionItem*>(TCollection::Items(Index));
}

bool TRowCollection::Horizontal() const {
  const TDockAlign a = FOwner->DockAlign();
  return a == daTop || a == daBottom;
}

Integer TRowCollection::Scale(Integer k) const { return ScaleToolBarSize(k, FOwner->DockScale()); }

bool TRowCollection::HeightLocked() const { return FOwner->HeightLocked(); }

Integer TRowCollection::IsToolBarAlreadyAdded(const IDockBar* Bar) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->IndexOfToolBar(Bar) >= 0) return i;
  return -1;
}

void TRowCollection::UpdateRowRects() {
  // Arranging and sizing the panel may come back here (the panel's resize);
  // the outer run finishes the work.
  if (FUpdatingRects || FRowUpdateCount > 0) return;
  FUpdatingRects = true;
  try {
    const bool h = Horizontal();
    const TRect d = FOwner->DockBounds();
    Integer c = FOffSetY;
    for (Integer i = 0; i < Count(); ++i) {
      TRowCollectionItem* row = Items(i);
      Integer t = row->Height();
      auto place = [&] {
        row->SetRowRect(h ? TRect{DockOffSetX, c, d.Width() - DockOffSetX, c + t + FOffSetY}
                          : TRect{c, DockOffSetX, c + t + FOffSetY, d.Height() - DockOffSetX});
      };
      // What the row remembers in pixels is kept in the resolution it was
      // taken at: another resolution measures it anew, or a split taken at
      // one would be given back at the other.
      const Single scale = FOwner->DockScale();
      auto rescale = [](Integer v, Single from, Single to) {
        return Integer(Round(double(v) * double(to) / double(from)));
      };
      // A row shortened by a change of resolution was not narrowed by the
      // user: its toolbars measured themselves anew.
      const bool rescaled = row->FRectScale > 0 && row->FRectScale != scale;
      Integer wasLength = row->FRowRect.IsEmpty() || rescaled ? 0 : row->RowLength();
      // What was laid since a change of resolution is followed only while
      // nothing but the panel moved the row's toolbars.
      const bool follows = (row->FScaled && row->FScaled->To == scale && !rescaled) ||
                           (row->FScaledBack && row->FScaledBack->Waiting && !rescaled);
      const TRowCollectionItem::TAlongSplit entry = follows ? row->AlongSplit() : TRowCollectionItem::TAlongSplit{};
      // Only the panel laid the row since the change of resolution: the
      // places its hidden toolbars left follow it.
      const bool laidSince = follows && ((row->FScaled && row->FScaled->To == scale && entry == row->FScaled->After) ||
                                         (row->FScaledBack && row->FScaledBack->Waiting && entry == row->FScaledBack->Laid));
      // Back at the resolution and length it left, its toolbars as laid at
      // the other one: what it had there, exact (scaling there and back
      // rounds, and squeezes in another order).
      // The panel's length may pass through another before it settles (the
      // form scales, then aligns the panel): laid at a passing length, the
      // row waits for its own while its toolbars stand as laid.
      // Toolbars that went to rows of their own at the old resolution but
      // stood in the row at the other one leave it again first: the split is
      // given back once the row holds what it held.
      std::optional<TRowCollectionItem::TScaledSplit> backAfterOverflow;
      if (row->FScaledBack && (rescaled || row->FScaledBack->Waiting)) {
        place();
        if (row->FScaledBack->From != scale || (!rescaled && entry != row->FScaledBack->Laid)) {
          row->FScaledBack.reset();
        } else if (row->FScaledBack->Length != row->RowLength()) {
          row->FScaledBack->Waiting = true;
        } else {
          TRowCollectionItem::TScaledSplit back = std::move(*row->FScaledBack);
          row->FScaledBack.reset();
          // Not narrowed by the user, nor lengthened: given back.
          wasLength = 0;
          // Those that went to rows of their own there come back first.
          TakeBackOverflowed(i);
          if (row->ApplyAlongSplit(back.Before)) {
            row->FNarrowed = std::move(back.Narrowed);
            row->FNarrowedAfter = std::move(back.NarrowedAfter);
            row->FNarrowedScale = scale;
          } else if (back.Before.size() < row->FToolBarList.size()) {
            backAfterOverflow = std::move(back);
          }
        }
      }
      if (!row->FNarrowed.empty() && row->FNarrowedScale != scale) {
        const Single from = row->FNarrowedScale;
        auto follow = [&](TRowCollectionItem::TAlongSplit& S) {
          for (auto& [b, pl] : S) pl = {rescale(pl.first, from, scale), rescale(pl.second, from, scale)};
        };
        for (auto& n : row->FNarrowed) {
          n.Length = rescale(n.Length, from, scale);
          follow(n.Before);
        }
        follow(row->FNarrowedAfter);
      }
      row->FNarrowedScale = scale;
      // The squeezed splits hold only while nothing but the row's length
      // changed its toolbars.
      if (!row->FNarrowed.empty() &&
          (row->FNarrowed.front().Horizontal != h || row->AlongSplit() != row->FNarrowedAfter))
        row->FNarrowed.clear();
      place();
      row->FRectScale = scale;
      // A lone toolbar too: pushed toward the row's start, it goes back to
      // its place (a side row's far end, or where the user moved it).
      if (wasLength > 0 && row->RowLength() < wasLength && row->ToolBarCount() > 0)
        row->FNarrowed.push_back({h, wasLength, row->AlongSplit()});
      // Laid from a store into a panel shorter than the one that saved it:
      // the places are the user's, kept for when the row is long enough
      // (squeezed and saved, they were lost).
      if (std::exchange(row->FStoredPlaces, false) && wasLength == 0 && row->FNarrowed.empty())
        if (const Integer need = row->StoredLength(); need > row->RowLength())
          row->FNarrowed.push_back({h, need, row->AlongSplit()});
      // Only a row the panel lengthened, or laid at a new resolution, takes
      // toolbars back: a row changed by a toolbar's move must keep its rows,
      // which its caller may hold. At another resolution the toolbars
      // measure themselves anew, and a row that has room for one that went
      // for want of it takes it back as a longer row does.
      if ((wasLength > 0 && row->RowLength() > wasLength) || rescaled) TakeBackOverflowed(i);
      // Long again: the split it had at the longest length it reaches now.
      std::optional<TRowCollectionItem::TAlongSplit> back;
      while (!row->FNarrowed.empty() && row->RowLength() >= row->FNarrowed.back().Length) {
        back = std::move(row->FNarrowed.back().Before);
        row->FNarrowed.pop_back();
      }
      if (back) row->ApplyAlongSplit(*back);
      row->ArrangeToolBars();
      // A row too short for even the smallest lengths of its toolbars would
      // push its last one past the panel's end, its right handle (the way
      // to its hidden controls) out of reach: the last ones get a row of
      // their own below. A locked panel makes no row: they lose theirs.
      while (row->ToolBarCount() > 1 && row->Overflows()) {
        IDockBar* last = row->FToolBarList.back();
        row->FToolBarList.pop_back();
        last->SetBarRow(-1);
        if (HeightLocked()) {
          FWithoutRoom.push_back(last);
          row->FOverflowed.push_back(last->BarIdentity());
          continue;
        }
        auto* next = static_cast<TRowCollectionItem*>(TCollection::Insert(i + 1));
        next->FToolBarList.push_back(last);
        last->SetBarRow(i + 1);
        row->FOverflowed.push_back(last->BarIdentity());
        // The rows from here on are not the ones a remembered split names;
        // one that follows the row through a change of resolution finds its
        // row again by its others.
        std::erase_if(FHiddenSplits, [i](const THiddenSplit& x) { return x.Row >= i && !x.Following; });
        row->ArrangeToolBars();
      }
      if (backAfterOverflow && row->ApplyAlongSplit(backAfterOverflow->Before)) {
        row->FNarrowed = std::move(backAfterOverflow->Narrowed);
        row->FNarrowedAfter = std::move(backAfterOverflow->NarrowedAfter);
        row->FNarrowedScale = scale;
      }
      // Arranging may change a toolbar's thickness (a full-size one fitted):
      // the rectangle follows, so that rows stay tiled.
      if (row->Height() != t) {
        t = row->Height();
        place();
        row->ArrangeToolBars();
      }
      if (!row->FNarrowed.empty()) row->FNarrowedAfter = row->AlongSplit();
      if (rescaled) {
        // Laid at the new resolution: what the row had before is given back
        // only while it stands so.
        if (row->FScaled && row->FScaled->To == 0 && row->FScaled->From != scale) {
          row->FScaled->To = scale;
          row->FScaled->After = row->AlongSplit();
        } else {
          row->FScaled.reset();
        }
      } else if (row->FScaled && row->FScaled->To == scale) {
        if (entry == row->FScaled->After)
          row->FScaled->After = row->AlongSplit();
        else
          row->FScaled.reset();
      }
      if (row->FScaledBack && row->FScaledBack->Waiting) row->FScaledBack->Laid = row->AlongSplit();
      FollowRow(i, rescaled, laidSince);
      c += t + FOffSetY;
    }
    UpdateDockSize();
  } catch (...) {
    FUpdatingRects = false;
    throw;
  }
  FUpdatingRects = false;
  FollowHiddenRows();
  // Told last, when the rows are whole: the host shows or hides them, which
  // comes back here.
  while (!FRoomAgain.empty()) {
    IDockBar* b = FRoomAgain.back();
    FRoomAgain.pop_back();
    if (IsToolBarAlreadyAdded(b) >= 0) FOwner->DockHasRoomAgainFor(b);
  }
  while (!FWithoutRoom.empty()) {
    IDockBar* b = FWithoutRoom.back();
    FWithoutRoom.pop_back();
    if (IsToolBarAlreadyAdded(b) < 0) FOwner->DockHasNoRoomFor(b);
  }
}

void TRowCollection::ResolutionChanging() {
  const Single to = FOwner->DockScale();
  // A hidden toolbar's place is kept at its row's resolution: exact for
  // the way back, and followed while the row is laid at the new one.
  for (THiddenSplit& s : FHiddenSplits) {
    s.Following = s.Row >= 0 && s.Row < Count() && s.Scale == Items(s.Row)->FRectScale && s.Scale != to &&
                  (StandAsLeft(s) || StandNarrowedAsLeft(s));
    if (!s.Following) continue;
    std::erase_if(s.WithAt, [&s](const auto& w) { return w.Scale == s.Scale; });
    s.WithAt.push_back({s.Scale, Items(s.Row)->RowLength(), s.With});
  }
  for (Integer i = 0; i < Count(); ++i) {
    TRowCollectionItem* row = Items(i);
    row->FScaledBack.reset();
    // Laid at no resolution yet, or at this one already: nothing to keep.
    if (row->FRectScale <= 0 || row->FRectScale == to) {
      row->FScaled.reset();
      continue;
    }
    const TRowCollectionItem::TAlongSplit now = row->AlongSplit();
    if (row->FScaled && row->FScaled->From == to && row->FScaled->To == row->FRectScale && row->FScaled->After == now)
      row->FScaledBack = std::move(row->FScaled);
    row->FScaled = TRowCollectionItem::TScaledSplit{
        row->FRectScale, row->RowLength(), now, row->FNarrowed, row->FNarrowedAfter, 0, {}, false, {}};
  }
}

bool TRowCollection::StandsAsLaidFrom(Single From, const std::vector<TStoredAlong>& Stored) const {
  const Single scale = FOwner->DockScale();
  if (From <= 0 || From == scale) return false;
  // What a row kept names toolbars as they were then: only those still in
  // a row are known to be alive.
  std::set<const IDockBar*> alive;
  for (Integer i = 0; i < Count(); ++i)
    for (const IDockBar* b : Items(i)->FToolBarList) alive.insert(b);
  std::size_t k = 0;
  for (Integer i = 0; i < Count(); ++i) {
    const TRowCollectionItem* row = Items(i);
    const auto& sc = row->FScaled;
    if (sc && sc->From == From && sc->To == scale && sc->After == row->AlongSplit()) {
      if (k >= Stored.size()) return false;
      TStoredAlong was;
      for (const auto& [b, pl] : sc->Before) {
        if (!alive.contains(b)) return false;
        was.emplace_back(b->BarIdentity(), pl);
      }
      if (was != Stored[k++]) return false;
      // Toolbars that had rows of their own there for want of room and that
      // the row took back here follow, each its own stored row.
      for (const IDockBar* b : row->FToolBarList) {
        const void* id = b->BarIdentity();
        if (std::any_of(was.begin(), was.end(), [id](const auto& w) { return w.first == id; })) continue;
        if (k >= Stored.size() || Stored[k].size() != 1 || Stored[k][0].first != id) return false;
        ++k;
      }
      continue;
    }
    // An empty row (a locked panel's, kept for its hidden toolbars) stands
    // for an empty stored one.
    if (row->FToolBarList.empty()) {
      if (k >= Stored.size() || !Stored[k].empty()) return false;
      ++k;
      continue;
    }
    // A row that took toolbars the row before could not hold here.
    if (k == 0) return false;
    for (const IDockBar* b : row->FToolBarList)
      if (std::none_of(Stored[k - 1].begin(), Stored[k - 1].end(),
                       [id = b->BarIdentity()](const auto& w) { return w.first == id; }))
        return false;
  }
  return k == Stored.size();
}

void TRowCollection::StoredLayoutLaid(Single From, const std::vector<TStoredAlong>& Stored) {
  const Single scale = FOwner->DockScale();
  if (From <= 0 || From == scale) return;
  const bool h = Horizontal();
  const TRect d = FOwner->DockBounds();
  for (Integer i = 0; i < Count() && std::size_t(i) < Stored.size(); ++i) {
    TRowCollectionItem* row = Items(i);
    const auto& list = row->FToolBarList;
    if (list.empty() || Stored[std::size_t(i)].size() != list.size()) continue;
    // By identity to the row's toolbars, in its order.
    auto mapped = [&](const TStoredAlong& A) {
      TRowCollectionItem::TAlongSplit s;
      if (A.size() != list.size()) return s;
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (A[k].first != list[k]->BarIdentity()) return TRowCollectionItem::TAlongSplit{};
        s.emplace_back(list[k], A[k].second);
      }
      return s;
    };
    TRowCollectionItem::TAlongSplit before = mapped(Stored[std::size_t(i)]);
    if (before.empty()) continue;
    // The panel's length at From, as a form moved there scales it; the row
    // keeps the same margins.
    const Integer dockLength = h ? d.Width() : d.Height();
    const Integer margin = dockLength - row->RowLength();
    const Integer length = Integer(Round(double(dockLength) * double(From) / double(scale))) - margin;
    row->FScaled = TRowCollectionItem::TScaledSplit{From, length, std::move(before), {}, {}, scale,
                                                    row->AlongSplit(), false, {}};
  }
  UpdateRowRects();
}

void TRowCollection::TakeBackOverflowed(Integer r, const std::vector<const void*>* Before) {
  TRowCollectionItem* row = Items(r);
  const bool h = Horizontal();
  auto before = [Before](const void* Id) { return std::find(Before->begin(), Before->end(), Id) != Before->end(); };
  while (!row->FOverflowed.empty()) {
    if (Before != nullptr && std::none_of(row->FOverflowed.begin(), row->FOverflowed.end(), before)) return;
    const void* id = row->FOverflowed.back();
    const bool locked = HeightLocked();
    TRowCollectionItem* next = r + 1 < Count() ? Items(r + 1) : nullptr;
    IDockBar* bar = nullptr;
    if (locked) {
      // A locked panel hid it: it comes back while still hidden for that.
      bar = FOwner->DockBarWithoutRoom(id);
      if (bar != nullptr && IsToolBarAlreadyAdded(bar) >= 0) bar = nullptr;
    } else if (next != nullptr && next->ToolBarCount() == 1 && next->FToolBarList.front()->BarIdentity() == id) {
      // Still alone in the row it went to, and that row still right below:
      // else the user has put it elsewhere since, and what went before it
      // stands further away.
      bar = next->FToolBarList.front();
    }
    if (bar == nullptr && std::any_of(FHiddenSplits.begin(), FHiddenSplits.end(),
                                      [id, r](const THiddenSplit& x) { return x.Bar == id && x.Row == r; })) {
      // Hidden since, and to come back into this row: it takes no room
      // now, and the ones that went before it stood after it.
      row->FOverflowed.pop_back();
      continue;
    }
    if (bar == nullptr) {
      row->FOverflowed.clear();
      return;
    }
    if (bar->BarFullSize() || !row->IsAllowed(bar)) {
      row->FOverflowed.clear();
      return;
    }
    // Room for every toolbar of the row at its smallest length.
    Integer need = FOffSetX + std::max(0, bar->BarMinLength()) + FOffSetX;
    for (const IDockBar* b : row->FToolBarList) {
      if (b->BarFullSize()) {
        row->FOverflowed.clear();
        return;
      }
      need += std::max(0, b->BarMinLength()) + FOffSetX;
    }
    if (Before == nullptr && need > row->RowLength()) return;
    row->FOverflowed.pop_back();
    if (locked) {
      FRoomAgain.push_back(bar);
    } else {
      next->FToolBarList.clear();
      Delete(r + 1);
    }
    const Integer from = row->FToolBarList.empty() ? row->RowStart() + FOffSetX
                                                   : AxisPos(row->FToolBarList.back(), h) +
                                                         AxisLen(row->FToolBarList.back(), h) + FOffSetX;
    row->FToolBarList.push_back(bar);
    bar->SetBarRow(r);
    SetAxisPos(bar, from, h);
  }
}

TRowCollection::TPlacesAlong TRowCollection::PlacesAlong() const {
  const bool h = Horizontal();
  TPlacesAlong out(static_cast<std::size_t>(Count()));
  for (Integer i = 0; i < Count(); ++i)
    for (const IDockBar* b : Items(i)->FToolBarList) out[std::size_t(i)].push_back(AxisPos(b, h));
  return out;
}

void TRowCollection::LayRowsAt(const TPlacesAlong& Along) {
  const bool h = Horizontal();
  for (Integer i = 0; i < Count(); ++i) {
    Items(i)->FNarrowed.clear();
    Items(i)->FOverflowed.clear();
    Integer p = DockOffSetX + FOffSetX;
    std::size_t k = 0;
    for (IDockBar* b : Items(i)->FToolBarList) {
      const std::vector<Integer>* was = std::size_t(i) < Along.size() ? &Along[std::size_t(i)] : nullptr;
      // Never before the end of the toolbar before it; the row's arranging
      // settles one that now reaches past the row's end.
      const Integer at = was != nullptr && k < was->size() ? std::max(p, (*was)[k]) : p;
      SetAxisPos(b, at, h);
      p = at + AxisLen(b, h) + FOffSetX;
      ++k;
    }
  }
}

void TRowCollection::TurnHiddenSplits(const std::vector<IDockBar*>& Hidden) {
  const bool h = Horizontal();
  auto find = [&](const void* Id, bool& InRow) -> IDockBar* {
    InRow = true;
    for (Integer i = 0; i < Count(); ++i)
      for (IDockBar* b : Items(i)->FToolBarList)
        if (b->BarIdentity() == Id) return b;
    InRow = false;
    for (IDockBar* b : Hidden)
      if (b->BarIdentity() == Id) return b;
    return nullptr;
  };
  auto withAlong = [h](TRect R, Integer At) {
    if (h)
      R = TRect{At, R.Top, At + R.Width(), R.Bottom};
    else
      R = TRect{R.Left, At, R.Right, At + R.Height()};
    return R;
  };
  std::erase_if(FHiddenSplits, [&](THiddenSplit& s) {
    FollowScale(s);
    // Kept at other resolutions in the old direction: no longer exact.
    s.WithAt.clear();
    // The toolbars in order, each at its old place along (across before
    // the turn) or past the one before it, as the turn lays a row.
    Integer p = DockOffSetX + FOffSetX;
    for (auto& [id, r] : s.With) {
      bool inRow = false;
      const IDockBar* b = find(id, inRow);
      if (b == nullptr) return true;
      const Integer at = std::max(p, h ? r.Top : r.Left);
      r = withAlong(b->BarBounds(), at);
      p = at + (h ? r.Width() : r.Height()) + FOffSetX;
    }
    // The others as the turn laid them.
    for (auto& [id, r] : s.Without) {
      bool inRow = false;
      const IDockBar* b = find(id, inRow);
      if (b == nullptr || !inRow) return true;
      r = b->BarBounds();
    }
    return false;
  });
  // Toolbars hidden alone (with the others of their row hidden too) come
  // back at their own places: the row they make again must stand as the
  // turn lays a row, each past the one before it, for a toolbar is longer
  // or shorter along than it was before the turn.
  for (const auto& row : FAloneRows) {
    Integer p = DockOffSetX + FOffSetX;
    for (const void* id : row) {
      bool inRow = false;
      IDockBar* b = find(id, inRow);
      if (b == nullptr) continue;
      if (!inRow) SetAxisPos(b, std::max(p, AxisPos(b, h)), h);
      p = AxisPos(b, h) + AxisLen(b, h) + FOffSetX;
    }
  }
}

void TRowCollection::StoredPlacesLaid() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->FStoredPlaces = true;
}

void TRowCollection::EndRowUpdate() {
  if (FRowUpdateCount > 0 && --FRowUpdateCount == 0) UpdateRowRects();
}

void TRowCollection::UpdateDockSize() {
  // A locked panel makes and deletes no rows, but still follows their
  // thickness: a row that grew (a taller toolbar, a finer resolution) would
  // otherwise be cut off below the panel.
  const bool h = Horizontal();
  Integer s;
  const bool runTime = !FOwner->DockDesigning() || FOwner->DockUseRunTimeHeight();
  if (Count() == 0)
    s = runTime ? FOwner->DockMinimumSize() : 2 * (h ? DockOffSetY : DockOffSetX) + 13;
  else
    s = (h ? Items(Count() - 1)->RowRect().Bottom + DockOffSetY : Items(Count() - 1)->RowRect().Right + DockOffSetX) +
        (runTime ? 0 : 13);
  TRect b = FOwner->DockBounds();
  switch (FOwner->DockAlign()) {
    case daTop: b.Bottom = b.Top + s; break;
    case daLeft: b.Right = b.Left + s; break;
    case daBottom:
      // Grows upward, keeping its bottom edge.
      if (b.Height() < s)
        b.Top = b.Bottom - s;
      else
        b.Bottom = b.Top + s;
      break;
    case daRight:
      if (b.Width() < s)
        b.Left = b.Right - s;
      else
        b.Right = b.Left + s;
      break;
  }
  if (b != FOwner->DockBounds()) FOwner->SetDockBounds(b);
}

void TRowCollection::DeleteRowIfEmpty(TRowCollectionItem* ARow) {
  if (ARow == nullptr || ARow->ToolBarCount() > 0 || HeightLocked()) return;
  Delete(ARow->Index());
  UpdateRowRects();
}

void TRowCollection::DeleteEmptyRows() {
  if (HeightLocked()) return;
  bool any = false;
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->ToolBarCount() == 0) {
      Delete(i);
      any = true;
    }
  if (any) UpdateRowRects();
}

void TRowCollection::MoveToolBarToRow(IDockBar* Bar, Integer ARowIndex) {
  if (ARowIndex < 0 || ARowIndex >= Count()) throw Exception(u"Invalid Row Index");
  if (Bar == nullptr) return;
  TRowCollectionItem* target = Items(ARowIndex);
  if (target->IndexOfToolBar(Bar) >= 0 || !target->IsAllowed(Bar)) return;
  const Integer from = IsToolBarAlreadyAdded(Bar);
  TRowCollectionItem* old = from >= 0 ? Items(from) : nullptr;
  if (old != nullptr) old->RemoveToolBar(Bar, false);
  target->AddToolBar(Bar);
  if (old != nullptr) DeleteRowIfEmpty(old);
}

void TRowCollection::NewRowBeside(IDockBar* Bar, Integer r, TRowCollectionItem* Anchor, bool After) {
  if (HeightLocked()) return;
  TRowCollectionItem* from = Items(r);
  from->RemoveToolBar(Bar, true);
  // The anchor outlived the removal unless it was the emptied row itself.
  Integer at = Count();
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) == Anchor) at = After ? i + 1 : i;
  TRowCollectionItem* row = at >= Count() ? static_cast<TRowCollectionItem*>(TCollection::Add())
                                          : static_cast<TRowCollectionItem*>(TCollection::Insert(at));
  UpdateRowRects();
  row->AddToolBar(Bar);
}

void TRowCollection::ChooseRow(IDockBar* Bar, Integer& P, Integer Thickness) {
  const bool h = Horizontal();
  Integer r = Bar->BarRow();
  if (r < 0) return;
  if (r >= Count() || Items(r)->IndexOfToolBar(Bar) < 0) r = IsToolBarAlreadyAdded(Bar);
  if (r < 0) return;
  TRowCollectionItem* row = Items(r);
  const Integer n = row->ToolBarCount();
  const Integer start = h ? row->RowRect().Top : row->RowRect().Left;
  auto rowStart = [&](Integer i) { return h ? Items(i)->RowRect().Top : Items(i)->RowRect().Left; };
  auto rowEnd = [&](Integer i) { return h ? Items(i)->RowRect().Bottom : Items(i)->RowRect().Right; };
  if (start - 5 <= P && P <= start - 3 && n >= 2) {
    NewRowBeside(Bar, r, row, false);
    P = AxisCross(Bar, h);
  } else if (P < start - 6 && r > 0) {
    for (Integer i = 0; i < Count(); ++i) {
      if (i == r || (!h && i > r)) continue;
      if (rowStart(i) <= P && P < rowEnd(i)) {
        if (Items(i)->IsAllowed(Bar))
          MoveToolBarToRow(Bar, i);
        else
          NewRowBeside(Bar, r, Items(i), false);
        break;
      }
    }
    P = AxisCross(Bar, h);
  } else if (start + 3 <= P && P <= start + 5 && n >= 2) {
    NewRowBeside(Bar, r, row, true);
    P = AxisCross(Bar, h);
  } else if (P > start + 5 && r < Count() - 1) {
    for (Integer a = r + 1; a < Count(); ++a) {
      if (rowEnd(a) > P) {
        if (Items(a)->IsAllowed(Bar))
          MoveToolBarToRow(Bar, a);
        else
          NewRowBeside(Bar, r, Items(a), true);
        break;
      }
    }
    P = AxisCross(Bar, h);
  } else {
    if (h && Bar->BarDesigning() && P > start + 5 && r == Count() - 1 && n > 1 && !HeightLocked()) {
      row->RemoveToolBar(Bar, true);
      static_cast<TRowCollectionItem*>(TCollection::Add());
      UpdateRowRects();
      Items(Count() - 1)->AddToolBar(Bar);
    }
    const Integer now = Bar->BarRow();
    P = now >= 0 && now < Count() ? rowStart(now) : AxisCross(Bar, h);
  }
  if (Thickness != AxisThick(Bar, h)) {
    SetAxisThick(Bar, Thickness, h);
    UpdateRowRects();
  }
}

void TRowCollection::SetToolBarTopAndHeight(IDockBar* Bar, Integer& ATop, Integer& AHeight) {
  if (Bar == nullptr || Bar->BarRow() < 0 || !Horizontal()) return;
  ChooseRow(Bar, ATop, AHeight);
}

void TRowCollection::SetToolBarLeftAndWidth(IDockBar* Bar, Integer& ALeft, Integer& AWidth) {
  if (Bar == nullptr || Bar->BarRow() < 0 || Horizontal()) return;
  ChooseRow(Bar, ALeft, AWidth);
}

void TRowCollection::BoundsChanging(IDockBar* Bar, Integer& ALeft, Integer& ATop, Integer& AWidth, Integer& AHeight,
                                    bool AlongAsked) {
  if (Bar == nullptr || !Bar->BarVisible() || Bar->BarRow() < 0) return;
  if (ReturnToRowSplit(Bar, ALeft, ATop, AWidth, AHeight)) return;
  const bool h = Horizontal();
  // Its row's toolbars before the request (compared, never followed).
  const Integer rowWas = IsToolBarAlreadyAdded(Bar);
  const std::vector<IDockBar*> matesWas = rowWas >= 0 ? Items(rowWas)->ToolBarList() : std::vector<IDockBar*>{};
  // A move across alone carries the place it had in the row it left, which
  // nobody asked for in the new one: taken as a move along it would pass or
  // push the toolbars there (toolbars placed in code row first, then along
  // the row, ended swapped). Instead it goes into the new row by that place,
  // before the first toolbar standing further along (a tie goes after), and
  // the row is arranged round it; past every toolbar there it stays where
  // the new row put it, or further along when it stood further along.
  auto keepNewRowPlace = [&](Integer& Along) {
    if (AlongAsked) return;
    const Integer r = IsToolBarAlreadyAdded(Bar);
    if (r < 0 || Items(r)->ToolBarCount() < 2 || Items(r)->ToolBarList() == matesWas) return;
    TRowCollectionItem* row = Items(r);
    const std::vector<IDockBar*> mates = row->ToolBarList();
    const bool passes = std::any_of(mates.begin(), mates.end(),
                                    [&](const IDockBar* b) { return b != Bar && AxisPos(b, h) > Along; });
    if (!passes || Bar->BarFullSize()) {
      Along = std::max(Along, AxisPos(Bar, h));
      return;
    }
    SetAxisPos(Bar, Along, h);
    row->ForgetToolBar(Bar);
    row->InsertToolBar(Bar);
    row->ArrangeToolBars();
    Along = AxisPos(Bar, h);
  };
  // The thickness is applied by the rows and comes back as requested; the
  // position across, and the position and length along the row, come back
  // as the rows reached them (on both orientations).
  if (h) {
    Integer thick = AHeight;
    SetToolBarTopAndHeight(Bar, ATop, thick);
    keepNewRowPlace(ALeft);
    const Integer r = Bar->BarRow();
    if (r >= 0 && r < Count() && Items(r)->IndexOfToolBar(Bar) >= 0)
      Items(r)->SetToolBarLeftAndWidth(Bar, ALeft, AWidth);
  } else {
    Integer thick = AWidth;
    SetToolBarLeftAndWidth(Bar, ALeft, thick);
    keepNewRowPlace(ATop);
    const Integer r = Bar->BarRow();
    if (r >= 0 && r < Count() && Items(r)->IndexOfToolBar(Bar) >= 0)
      Items(r)->SetToolBarTopAndHeight(Bar, ATop, AHeight);
  }
}

void TRowCollection::RequestBounds(IDockBar* Bar, const TRect& R) {
  Integer l = R.Left, t = R.Top, w = R.Width(), h = R.Height();
  BoundsChanging(Bar, l, t, w, h);
  Bar->SetBarBounds(TRect{l, t, l + w, t + h});
}

void TRowCollection::PackToolBars() {
  const bool h = Horizontal();
  for (Integer i = 0; i < Count(); ++i) {
    TRowCollectionItem* row = Items(i);
    row->ArrangeToolBars();
    // Positions go through the ordinary road (a toolbar may pull its
    // neighbours); the list is copied since that road may reorder it.
    const std::vector<IDockBar*> bars = row->ToolBarList();
    const IDockBar* prev = nullptr;
    for (IDockBar* b : bars) {
      if (!b->BarVisible()) continue;
      if (row->IndexOfToolBar(b) < 0) continue;
      const Integer at = (prev == nullptr ? row->RowStart() : AxisPos(prev, h) + AxisLen(prev, h)) + FOffSetX;
      TRect r = b->BarBounds();
      if (h) {
        r.Right = at + r.Width();
        r.Left = at;
      } else {
        r.Bottom = at + r.Height();
        r.Top = at;
      }
      RequestBounds(b, r);
      prev = b;
    }
  }
}

void TRowCollection::MoveToolBarToOwnRow(IDockBar* Bar) {
  if (Bar == nullptr) return;
  Integer r = Bar->BarRow();
  if (r < 0 || r >= Count()) return;
  if (Items(r)->IndexOfToolBar(Bar) < 0) r = IsToolBarAlreadyAdded(Bar);
  if (r < 0) return;
  if (HeightLocked()) {
    Items(r)->ArrangeToolBars();
    return;
  }
  Items(r)->RemoveToolBar(Bar, true);
  const Integer at = std::min(r, Count());
  TRowCollectionItem* row = at >= Count() ? static_cast<TRowCollectionItem*>(TCollection::Add())
                                          : static_cast<TRowCollectionItem*>(TCollection::Insert(at));
  UpdateRowRects();
  row->AddToolBar(Bar);
  row->ArrangeToolBars();
}

void TRowCollection::ToolBarVisibleChanged(IDockBar* Bar) {
  if (Bar == nullptr) return;
  Integer r = Bar->BarRow();
  if (!Bar->BarVisible()) {
    const Integer in = IsToolBarAlreadyAdded(Bar);
    if (in < 0) return;
    // Hidden right after it was shown, nothing changed meanwhile.
    const bool undone = FBeforeShow && FBeforeShow->Bar == Bar->BarIdentity() &&
                        FBeforeShow->RowsShown == RowIdentities() && FBeforeShow->PlacesShown == PlacesAlong();
    // Toolbars hidden from this row before it, which it is the last of:
    // their places in it go with it (they named it), and with its row gone
    // they come back to the row it leaves, not to whatever row takes its
    // index.
    // (Only those hidden here: one that left the panel keeps its split to
    // dock back to, and is no toolbar hidden from this row.)
    std::vector<THiddenSplit> mates;
    if (Items(in)->ToolBarCount() == 1)
      mates = HiddenFromRowOf(Bar->BarIdentity(), FHiddenSplits, [this](const THiddenSplit& x) {
        return HoldsOwnPlace(x) && FOwner->DockHiddenBar(x.Bar) != nullptr;
      });
    TRowCollectionItem* row = Items(in);
    const bool alone = row->ToolBarCount() == 1;
    THiddenAlone kept;
    std::vector<std::vector<const void*>> before;
    bool held = false;
    if (alone) {
      before = RowIdentities();
      held = !FHiddenAlone.empty() && AloneRowsHold();
      kept.Bar = Bar->BarIdentity();
      kept.Row = in;
      kept.Scale = FOwner->DockScale();
      // Only what names this toolbar alone: the others it may name can go
      // while it is hidden.
      const auto onlyBar = [Bar](const TRowCollectionItem::TAlongSplit& S) {
        return std::all_of(S.begin(), S.end(), [Bar](const auto& b) { return b.first == Bar; });
      };
      if (const auto& sc = row->FScaled;
          sc && sc->Narrowed.empty() && onlyBar(sc->Before) && onlyBar(sc->After) && onlyBar(sc->NarrowedAfter))
        kept.Scaled = sc;
      kept.Overflowed = row->FOverflowed;
    }
    // After the rows were taken: remembering its row forgets the places
    // kept with it for those hidden from it before, which count as hidden.
    RememberRowWith(Bar);
    const Integer rowsWere = Count();
    row->RemoveToolBar(Bar, true);
    // A hidden toolbar remembers the row it stood in, to go back there.
    Bar->SetBarRow(in);
    RememberRowWithout(Bar, in);
    // Its row went with it: the place it had is kept for it (unless it
    // went there from another row for want of room, which takes it back).
    const void* id = Bar->BarIdentity();
    // On a locked panel its row stays, empty, until the panel is unlocked.
    const bool rowGoes = Count() < rowsWere || (HeightLocked() && in < Count() && Items(in)->ToolBarCount() == 0);
    if (alone && rowGoes &&
        std::none_of(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; })) {
      // Others hidden alone keep the rows they were taken with (this one's
      // row among them); rows changed since, theirs are lost.
      if (!held) {
        // Every one hidden before now, alone or not, comes back into a row
        // of its own choosing: the rows are compared without it, as those
        // of a stored layout loaded are (dropped, the first shown into a
        // row that stands voided the rows of all the others).
        std::vector<const void*> earlier = std::move(FAloneRowsHidden);
        for (const THiddenAlone& x : FHiddenAlone) earlier.push_back(x.Bar);
        for (const THiddenSplit& x : FHiddenSplits) earlier.push_back(x.Bar);
        // Those that kept no split (a row-mate hid or left after them), as a
        // load counts every toolbar it stores hidden.
        for (const IDockBar* b : FOwner->DockHiddenBars()) earlier.push_back(b->BarIdentity());
        FHiddenAlone.clear();
        FAloneRows = std::move(before);
        FAloneRowsHidden.clear();
        for (const void* e : earlier)
          if (e != id &&
              std::find(FAloneRowsHidden.begin(), FAloneRowsHidden.end(), e) == FAloneRowsHidden.end() &&
              std::none_of(FAloneRows.begin(), FAloneRows.end(),
                           [e](const auto& r) { return std::find(r.begin(), r.end(), e) != r.end(); }))
            FAloneRowsHidden.push_back(e);
      }
      const Single scale = kept.Scale;
      FHiddenAlone.push_back(std::move(kept));
      KeepMatesAlone(id, in, mates, scale);
    } else if (!alone && !FHiddenAlone.empty()) {
      // Hidden from a row that stays while others keep their lone rows: it
      // comes back into a row of its own choosing, and the kept rows are
      // compared without it, as those of a stored layout loaded are (kept
      // with it, it voided them once shown into a row they had changed).
      for (auto& kr : FAloneRows) std::erase(kr, id);
      std::erase_if(FAloneRows, [](const auto& kr) { return kr.empty(); });
      if (std::find(FAloneRowsHidden.begin(), FAloneRowsHidden.end(), id) == FAloneRowsHidden.end())
        FAloneRowsHidden.push_back(id);
    }
    // Its row went, or the rows kept for those hidden alone were taken anew.
    FollowHiddenRows();
    UndoShow(Bar, undone);
    return;
  }
  if (IsToolBarAlreadyAdded(Bar) >= 0) return;
  FBeforeShow = TBeforeShow{Bar->BarIdentity(), r, Bar->BarBounds(), FHiddenAlone, FAloneRows, FAloneRowsHidden,
                            FHiddenSplits, RowIdentities(), PlacesAlong(), OthersHidden(Bar->BarIdentity()),
                            {}, {}, {}};
  for (const IDockBar* b : FOwner->DockHiddenBars())
    if (b != Bar) FBeforeShow->OthersKept.emplace_back(b->BarIdentity(), b->BarRow(), b->BarBounds());
  // However it was placed: the rows as it left them.
  struct TShown {
    TRowCollection& Rows;
    ~TShown() {
      if (!Rows.FBeforeShow) return;
      Rows.FBeforeShow->RowsShown = Rows.RowIdentities();
      Rows.FBeforeShow->PlacesShown = Rows.PlacesAlong();
    }
  } shown{*this};
  // A locked panel may have no row that takes it: it stays hidden as it
  // was, and so does what the rows keep for it (its lone row, the rows it
  // left), for the store and for the panel once unlocked.
  std::optional<std::tuple<std::vector<THiddenAlone>, std::vector<std::vector<const void*>>, std::vector<const void*>,
                           std::vector<THiddenSplit>, Integer>>
      kept;
  if (HeightLocked()) kept.emplace(FHiddenAlone, FAloneRows, FAloneRowsHidden, FHiddenSplits, r);
  if (ReturnAlone(Bar)) return;
  // Rows before the one it left may have come or gone while it was hidden:
  // when the row at its old index holds none of the toolbars it shared its
  // row with, that row is found again by them.
  const void* id = Bar->BarIdentity();
  if (auto split = std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(),
                                [id](const THiddenSplit& x) { return x.Bar == id; });
      split != FHiddenSplits.end() && !HoldsOwnPlace(*split)) {
    // Hidden from a row of its own, shown where it has no place in the row
    // it went from: it takes a row as any toolbar shown does.
    FHiddenSplits.erase(split);
  } else if (split != FHiddenSplits.end()) {
    if (const Integer now = RowToShowIn(Bar); now != r) {
      r = now;
      split->Row = now;
      Bar->SetBarRow(now);
    }
  }
  if (r >= 0 && r < Count() && Items(r)->IsAllowed(Bar) && !Bar->BarDesigning() && !Bar->BarFullSize()) {
    // Laid afresh, it stands among the others where a save stores it.
    const std::optional<Integer> at = PlaceToShowAt(Bar);
    // Back among the others in the order it left them: by its place alone
    // it came after a neighbour that had moved up to (or past) that place.
    // Not laid between: the row takes its split back from the others as
    // they stood while it was away.
    // The row stands as laid from a resolution where the toolbar stood in
    // it: back there, the row gives its places back with it.
    std::optional<THiddenSplit::TWithAt> there;
    if (const TRowCollectionItem* row = Items(r);
        row->FScaled && row->FScaled->To == FOwner->DockScale() && row->FScaled->From != row->FScaled->To &&
        row->FScaled->After == row->AlongSplit())
      if (const auto split = std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(),
                                          [id](const THiddenSplit& x) { return x.Bar == id; });
          split != FHiddenSplits.end())
        for (const auto& w : split->WithAt)
          if (w.Scale == row->FScaled->From) there = w;
    if (InsertAsLeft(Bar, r)) {
      if (!RestoreRowSplit(Bar, r)) {
        if (at) SetAxisPos(Bar, *at, Horizontal());
        if (there) KeepPlacesAt(r, *there);
        UpdateRowRects();
      }
    } else {
      // By its place, among the places the row gives back: squeezed by the
      // panel (the form narrowed, another panel grew), a row-mate stands
      // past that place only for a while, and a store holds those places.
      Items(r)->InsertToolBar(Bar, true);
      RestoreRowSplit(Bar, r);
    }
  } else if (HeightLocked()) {
    // No row may be made: the last row that takes it, nearest the end; when
    // none does, it cannot show.
    for (Integer i = Count() - 1; i >= 0; --i)
      if (Items(i)->AddToolBar(Bar) >= 0) return;
    if (kept) {
      std::tie(FHiddenAlone, FAloneRows, FAloneRowsHidden, FHiddenSplits, r) = std::move(*kept);
      Bar->SetBarRow(r);
    }
    FBeforeShow.reset();
    FOwner->DockHasNoRoomFor(Bar);
  } else {
    auto* row = static_cast<TRowCollectionItem*>(TCollection::Add());
    UpdateRowRects();
    // At the place along the row it kept while hidden, as one given its
    // lone row back stands (the row settles it within its length): whether
    // its row was remembered or is made anew, it comes back where it was,
    // and a layout stored and loaded shows it where the saving form does.
    // A full-size one fills its row.
    if (!Bar->BarFullSize() && row->AppendToolBar(Bar)) {
      Bar->SetBarRow(row->Index());
      UpdateRowRects();
    } else {
      row->AddToolBar(Bar);
    }
  }
}

Integer TRowCollection::RowToShowIn(const IDockBar* Bar) const {
  const Integer r = Bar->BarRow();
  const void* id = Bar->BarIdentity();
  // Kept with a lone row that stands again (others hidden from it are
  // shown since): it joins them there.
  if (std::any_of(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; })) {
    bool join = false;
    if (const Integer at = AloneRowIndex(id, &join); join && at >= 0 && at < Count()) return at;
  }
  const auto split =
      std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; });
  if (split == FHiddenSplits.end() || !HoldsOwnPlace(*split)) return r;
  auto rowOfMate = [&](Integer From, Integer To) {
    for (Integer i = std::max(From, 0); i < std::min(To, Count()); ++i)
      for (const IDockBar* b : Items(i)->ToolBarList())
        for (const auto& w : split->Without)
          if (w.first == b->BarIdentity()) return i;
    return Integer(-1);
  };
  if (rowOfMate(r, r + 1) >= 0) return r;
  const Integer now = rowOfMate(0, Count());
  return now >= 0 ? now : r;
}

std::optional<std::pair<Integer, std::size_t>> TRowCollection::SpotToShowIn(const IDockBar* Bar) const {
  // Asked while it is shown too, before it goes back into its row.
  if (Bar == nullptr || Bar->BarFullSize() || IsToolBarAlreadyAdded(Bar) >= 0) return std::nullopt;
  const void* id = Bar->BarIdentity();
  // One kept with a lone row goes back there.
  if (std::any_of(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; }))
    return std::nullopt;
  const auto split =
      std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; });
  if (split == FHiddenSplits.end() || !HoldsOwnPlace(*split)) return std::nullopt;
  const Integer r = RowToShowIn(Bar);
  if (r < 0 || r >= Count() || !Items(r)->IsAllowed(Bar)) return std::nullopt;
  const TRowCollectionItem& row = *Items(r);
  // As InsertAsLeft finds it: a row that took a stranger since is not the
  // row it left.
  auto named = [](const TBarRects& Rects, const void* Id) {
    return std::any_of(Rects.begin(), Rects.end(), [Id](const auto& w) { return w.first == Id; });
  };
  for (const IDockBar* b : row.FToolBarList)
    if (!named(split->With, b->BarIdentity()) && !named(split->Without, b->BarIdentity()) &&
        std::none_of(split->WithAt.begin(), split->WithAt.end(),
                     [&](const auto& w) { return named(w.Rects, b->BarIdentity()); }))
      return std::nullopt;
  return std::pair{r, PlaceAsLeft(*split, row)};
}

namespace {
// Own, a place along a row, goes back at index K among Places by itself:
// before the first further along, after one at the same place.
bool PlaceSaysIndex(Integer Own, const std::vector<Integer>& Places, std::size_t K) {
  return (K == 0 || Own >= Places[K - 1]) && (K >= Places.size() || Own < Places[K]);
}
}  // namespace

Integer TRowCollection::PlaceAmong(const IDockBar* Bar, const std::vector<Integer>& Places, std::size_t K,
                                   Integer RowStart) const {
  const bool h = Horizontal();
  const Integer own = AxisPos(Bar, h);
  if (PlaceSaysIndex(own, Places, K)) return own;
  // At the place of the one before it (scaled to another resolution, both
  // places round alike); before the one after it, half way from the one
  // before, or its own length and the spacing before the first, not
  // before the row's start.
  if (K > 0 && own < Places[K - 1]) return Places[K - 1];
  const Integer next = Places[K];
  if (K == 0) return std::max(RowStart, next - AxisLen(Bar, h) - FOffSetX);
  const Integer prev = Places[K - 1];
  return prev + (next - prev) / 2;
}

std::optional<Integer> TRowCollection::PlaceToShowAt(const IDockBar* Bar) const {
  const auto spot = SpotToShowIn(Bar);
  if (!spot) return std::nullopt;
  const TRowCollectionItem& row = *Items(spot->first);
  // A row the panel only narrowed is compared by the places it gives back
  // (and a store loaded into a short panel keeps them as those).
  return PlaceAmong(Bar, row.PlacesKept(), spot->second, row.RowStart());
}

std::optional<const IDockBar*> TRowCollection::ComesBackAfter(const IDockBar* Bar) const {
  std::optional<std::pair<Integer, std::size_t>> spot = SpotToShowIn(Bar);
  if (!spot && Bar != nullptr && !Bar->BarFullSize() && IsToolBarAlreadyAdded(Bar) < 0) spot = JoinSpot(Bar);
  if (!spot) return std::nullopt;
  const TRowCollectionItem& row = *Items(spot->first);
  const std::size_t k = spot->second;
  // Among the places the row stands at (a store holds those).
  std::vector<Integer> places;
  for (const IDockBar* b : row.FToolBarList) places.push_back(AxisPos(b, Horizontal()));
  if (PlaceSaysIndex(AxisPos(Bar, Horizontal()), places, k)) return std::nullopt;
  return k == 0 ? nullptr : row.FToolBarList[k - 1];
}

bool TRowCollection::KeepStoredOrder(IDockBar* Bar, const IDockBar* After) {
  if (Bar == nullptr || Bar->BarVisible() || Bar->BarFullSize() || IsToolBarAlreadyAdded(Bar) >= 0) return false;
  const void* id = Bar->BarIdentity();
  if (std::any_of(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; }))
    return false;
  const Integer r = Bar->BarRow();
  if (r < 0 || r >= Count() || !Items(r)->IsAllowed(Bar)) return false;
  // Toolbars the store does not name, put into a locked panel's row until
  // another panel's store takes them, are no row-mates of it.
  auto stranger = [this](const IDockBar* B) {
    return std::any_of(FLaidForStrangers.begin(), FLaidForStrangers.end(), [B](const TLaidForStrangers& x) {
      return std::find(x.Strangers.begin(), x.Strangers.end(), B->BarIdentity()) != x.Strangers.end();
    });
  };
  const auto& list = Items(r)->FToolBarList;
  if (After != nullptr && (std::find(list.begin(), list.end(), After) == list.end() || stranger(After))) return false;
  std::erase_if(FHiddenSplits, [id](const THiddenSplit& x) { return x.Bar == id; });
  THiddenSplit split;
  split.Scale = FOwner->DockScale();
  split.Bar = id;
  split.Row = r;
  const TRowCollectionItem& row = *Items(r);
  const std::vector<Integer> kept = row.PlacesKept();
  std::vector<Integer> places;
  std::size_t k = 0;
  for (std::size_t j = 0; j < list.size(); ++j) {
    if (stranger(list[j])) continue;
    places.push_back(kept[j]);
    if (list[j] == After) k = places.size();
  }
  // Its own place is the one it was stored with, which may say another
  // order: given back with the others as they stand, the row holds it
  // where the saving form shows it.
  TRect own = Bar->BarBounds();
  const Integer by = PlaceAmong(Bar, places, k, row.RowStart()) - (Horizontal() ? own.Left : own.Top);
  OffsetRect(&own, Horizontal() ? by : 0, Horizontal() ? 0 : by);
  if (After == nullptr) split.With.emplace_back(id, own);
  for (const IDockBar* b : list) {
    if (stranger(b)) continue;
    split.With.emplace_back(b->BarIdentity(), b->BarBounds());
    split.Without.emplace_back(b->BarIdentity(), b->BarBounds());
    if (b == After) split.With.emplace_back(id, own);
  }
  FHiddenSplits.push_back(std::move(split));
  return true;
}

void TRowCollection::FollowHiddenRows() {
  std::vector<const void*> ids;
  for (const THiddenSplit& x : FHiddenSplits) ids.push_back(x.Bar);
  for (const THiddenAlone& x : FHiddenAlone) ids.push_back(x.Bar);
  for (const void* id : ids) {
    IDockBar* bar = FOwner->DockHiddenBar(id);
    if (bar == nullptr || bar->BarVisible() || IsToolBarAlreadyAdded(bar) >= 0) continue;
    const Integer now = RowToShowIn(bar);
    if (now == bar->BarRow()) continue;
    bar->SetBarRow(now);
    for (THiddenSplit& x : FHiddenSplits)
      if (x.Bar == id && HoldsOwnPlace(x)) x.Row = now;
  }
}

void TRowCollection::KeepMatesAlone(const void* Id, Integer In, const std::vector<THiddenSplit>& Mates,
                                    Single Scale) {
  // The row's earlier hidden ones are kept with it, in the row's order.
  const auto own = std::find_if(FAloneRows.begin(), FAloneRows.end(),
                                [Id](const auto& r) { return std::find(r.begin(), r.end(), Id) != r.end(); });
  if (own == FAloneRows.end()) return;
  for (const THiddenSplit& m : Mates) {
    std::erase(FAloneRowsHidden, m.Bar);
    // Kept with the rows already when they were taken with it in its row.
    if (std::none_of(FAloneRows.begin(), FAloneRows.end(),
                     [&m](const auto& r) { return std::find(r.begin(), r.end(), m.Bar) != r.end(); })) {
      // Before the first one that stood after it, as its own split says
      // or, for one hidden before it (in none of its split), as that one's
      // says.
      auto before = [&Mates](const void* A, const void* B) {
        return std::any_of(Mates.begin(), Mates.end(), [A, B](const THiddenSplit& x) {
          const auto a = std::find_if(x.With.begin(), x.With.end(), [A](const auto& w) { return w.first == A; });
          return a != x.With.end() &&
                 std::any_of(std::next(a), x.With.end(), [B](const auto& w) { return w.first == B; });
        });
      };
      const auto at = std::find_if(own->begin(), own->end(), [&](const void* x) { return before(m.Bar, x); });
      own->insert(at, m.Bar);
    }
    // The lone row keeps it now: its split named only toolbars hidden
    // from that row too.
    std::erase_if(FHiddenSplits, [&m](const THiddenSplit& x) { return x.Bar == m.Bar; });
    THiddenAlone mate;
    mate.Bar = m.Bar;
    mate.Row = In;
    mate.Scale = Scale;
    FHiddenAlone.push_back(std::move(mate));
  }
}

void TRowCollection::KeepLaidForStranger(Integer Row, const IDockBar* Stranger) {
  if (Row < 0 || Row >= Count() || Stranger == nullptr) return;
  const TRowCollectionItem* row = Items(Row);
  std::vector<std::pair<const void*, std::pair<Integer, Integer>>> laid;
  for (const auto& [b, pl] : row->AlongSplit()) {
    // A stranger put in before is no toolbar of the layout.
    const bool stranger = std::any_of(FLaidForStrangers.begin(), FLaidForStrangers.end(), [b](const auto& k) {
      return std::find(k.Strangers.begin(), k.Strangers.end(), b->BarIdentity()) != k.Strangers.end();
    });
    if (!stranger) laid.emplace_back(b->BarIdentity(), pl);
  }
  if (laid.empty()) return;
  auto kept = std::find_if(FLaidForStrangers.begin(), FLaidForStrangers.end(),
                           [&laid](const TLaidForStrangers& k) { return k.Laid.front().first == laid.front().first; });
  if (kept == FLaidForStrangers.end()) kept = FLaidForStrangers.insert(FLaidForStrangers.end(), {laid, {}});
  kept->Strangers.push_back(Stranger->BarIdentity());
}

void TRowCollection::StrangersLeft() {
  bool moved = false;
  for (auto k = FLaidForStrangers.begin(); k != FLaidForStrangers.end();) {
    // The row that holds the layout's first toolbar, when it holds the
    // layout's toolbars alone and in order.
    const void* first = k->Laid.front().first;
    TRowCollectionItem* row = nullptr;
    for (Integer i = 0; i < Count() && row == nullptr; ++i)
      for (const IDockBar* b : Items(i)->FToolBarList)
        if (b->BarIdentity() == first) row = Items(i);
    const bool strangersIn = row != nullptr && std::any_of(row->FToolBarList.begin(), row->FToolBarList.end(),
                                                           [&k](const IDockBar* b) {
                                                             return std::find(k->Strangers.begin(), k->Strangers.end(),
                                                                              b->BarIdentity()) != k->Strangers.end();
                                                           });
    if (strangersIn) {
      ++k;
      continue;
    }
    if (row != nullptr && row->FToolBarList.size() == k->Laid.size()) {
      TRowCollectionItem::TAlongSplit split;
      for (std::size_t i = 0; i < k->Laid.size(); ++i)
        if (row->FToolBarList[i]->BarIdentity() == k->Laid[i].first)
          split.emplace_back(row->FToolBarList[i], k->Laid[i].second);
      if (split.size() == k->Laid.size() && row->ApplyAlongSplit(split)) {
        moved = true;
        // Laid into a panel too short for those places, the row squeezed
        // them with the strangers in: it keeps them, as it keeps a stored
        // layout's own, for when it is long enough (what it kept before
        // names the strangers).
        row->FNarrowed.clear();
        if (const Integer need = row->StoredLength(); need > row->RowLength()) {
          row->FNarrowed.push_back({row->Horizontal(), need, row->AlongSplit()});
          row->FNarrowedAfter = row->AlongSplit();
        }
      }
    }
    k = FLaidForStrangers.erase(k);
  }
  if (moved) UpdateRowRects();
}

void TRowCollection::LastOfRowFreed(const IDockBar* Bar) {
  const Integer in = IsToolBarAlreadyAdded(Bar);
  if (in < 0 || Items(in)->ToolBarCount() != 1 || HeightLocked()) return;
  // Those hidden from its row before it: the row goes with it, and they
  // are hidden from a row of their own now (taken into whatever row got
  // its index, they joined a stranger). Only those hidden here: one that
  // left the panel keeps its split to dock back to, and owns no row here.
  const void* id = Bar->BarIdentity();
  const std::vector<THiddenSplit> mates = HiddenFromRowOf(id, FHiddenSplits, [this](const THiddenSplit& x) {
    return HoldsOwnPlace(x) && FOwner->DockHiddenBar(x.Bar) != nullptr;
  });
  if (mates.empty()) return;
  if (FHiddenAlone.empty() || !AloneRowsHold()) {
    FHiddenAlone.clear();
    FAloneRows = RowIdentities();
    FAloneRowsHidden.clear();
    for (const THiddenSplit& x : FHiddenSplits)
      if (std::none_of(FAloneRows.begin(), FAloneRows.end(),
                       [&x](const auto& r) { return std::find(r.begin(), r.end(), x.Bar) != r.end(); }))
        FAloneRowsHidden.push_back(x.Bar);
  }
  // The freed one leaves the kept rows when it is forgotten.
  KeepMatesAlone(id, in, mates, FOwner->DockScale());
}

void TRowCollection::RememberRowWith(IDockBar* Bar, bool LeavesPanel) {
  // Its old places go; the rows kept for the toolbars hidden alone still
  // name it where it stands. Those kept for others hidden from its row go
  // too (they count it as standing there), unless it leaves the panel or
  // is hidden from a row that stays: the ones hidden here keep the
  // row-mates that stay.
  if (const Integer at = IsToolBarAlreadyAdded(Bar);
      !LeavesPanel && !Bar->BarVisible() && at >= 0 && Items(at)->ToolBarCount() > 1) {
    // Hidden after others hidden from its row, which stays: they keep their
    // row-mates (those that stay find the row for them), and it is one of
    // those they left, hidden now too. (The last of a row takes them with
    // its lone row.)
    const void* id = Bar->BarIdentity();
    std::erase_if(FHiddenSplits, [this, id](const THiddenSplit& x) {
      return x.Bar == id ||
             (FOwner->DockHiddenBar(x.Bar) == nullptr &&
              std::any_of(x.With.begin(), x.With.end(), [id](const auto& w) { return w.first == id; }));
    });
    std::erase_if(FHiddenAlone, [id](const THiddenAlone& x) { return x.Bar == id; });
    if (FHiddenAlone.empty()) {
      FAloneRows.clear();
      FAloneRowsHidden.clear();
    }
  } else {
    ForgetSplitsOf(Bar->BarIdentity(), !LeavesPanel);
  }
  const Integer in = IsToolBarAlreadyAdded(Bar);
  if (in < 0) return;
  if (Items(in)->ToolBarCount() < 2) {
    RememberRowAside(Bar, in);
    return;
  }
  THiddenSplit split;
  split.Scale = FOwner->DockScale();
  split.Bar = Bar->BarIdentity();
  const TRowCollectionItem* row = Items(in);
  for (IDockBar* b : row->ToolBarList()) split.With.emplace_back(b->BarIdentity(), b->BarBounds());
  // The row stands as laid from another resolution, which gives its split
  // back exactly: so is the toolbar's place there.
  if (row->FScaled && row->FScaled->To == split.Scale && row->FScaled->From != split.Scale &&
      row->FScaled->After == row->AlongSplit())
    if (auto at = AtWith(row->FScaled->Before, *row))
      split.WithAt.push_back({row->FScaled->From, row->FScaled->Length, std::move(*at)});
  FHiddenSplits.push_back(std::move(split));
}

void TRowCollection::RememberRowAside(IDockBar* Bar, Integer In) {
  const void* id = Bar->BarIdentity();
  auto went = [id](const TRowCollectionItem* Row, const void* Which) {
    return std::find(Row->FOverflowed.begin(), Row->FOverflowed.end(), Which) != Row->FOverflowed.end();
  };
  // The row it went from: above it, past the rows of those that went from
  // there too (each alone in its own).
  Integer from = In - 1;
  while (from >= 0 && !went(Items(from), id)) --from;
  if (from < 0) return;
  const TRowCollectionItem* row = Items(from);
  for (Integer k = from + 1; k < In; ++k)
    if (Items(k)->ToolBarCount() != 1 || !went(row, Items(k)->ToolBarList().front()->BarIdentity())) return;
  // Only while the row it went from stands as laid from a resolution where
  // it held this toolbar: there the toolbar's place in it is known exactly.
  const Single scale = FOwner->DockScale();
  const auto& scaled = row->FScaled;
  if (!scaled || scaled->To != scale || scaled->From == scale || scaled->After != row->AlongSplit()) return;
  auto at = AtWith(scaled->Before, *row);
  if (!at || std::none_of(at->begin(), at->end(), [id](const auto& w) { return w.first == id; })) return;
  THiddenSplit split;
  split.Scale = scale;
  split.Bar = id;
  split.Row = from;
  // Its own place is not among them: here it stood in no shared row.
  for (IDockBar* b : row->ToolBarList()) {
    split.With.emplace_back(b->BarIdentity(), b->BarBounds());
    split.Without.emplace_back(b->BarIdentity(), b->BarBounds());
  }
  split.WithAt.push_back({scaled->From, scaled->Length, std::move(*at)});
  FHiddenSplits.push_back(std::move(split));
}

void TRowCollection::RememberRowWithout(const IDockBar* Bar, Integer Row) {
  const void* id = Bar->BarIdentity();
  auto it = std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; });
  if (it == FHiddenSplits.end()) return;
  // Hidden from a row of its own: the row it went from is taken as it
  // stands already.
  if (!HoldsOwnPlace(*it)) {
    it->Without.clear();
    if (it->Row < Count())
      for (IDockBar* b : Items(it->Row)->ToolBarList()) it->Without.emplace_back(b->BarIdentity(), b->BarBounds());
    return;
  }
  if (Row < 0 || Row >= Count() || Items(Row)->ToolBarCount() == 0 || Items(Row)->IndexOfToolBar(Bar) >= 0) {
    FHiddenSplits.erase(it);
    return;
  }
  it->Row = Row;
  for (IDockBar* b : Items(Row)->ToolBarList()) it->Without.emplace_back(b->BarIdentity(), b->BarBounds());
}

void TRowCollection::FollowRow(Integer r, bool Rescaled, bool Laid) {
  const Single scale = FOwner->DockScale();
  const TRowCollectionItem* row = Items(r);
  for (THiddenSplit& s : FHiddenSplits) {
    if (!s.Following) continue;
    // Its row is the one that holds its others (rows before it may have
    // come or gone on the way).
    bool mine = false, foreign = false;
    for (const IDockBar* b : row->FToolBarList) {
      const void* id = b->BarIdentity();
      auto in = [id, &s](const TBarRects& With) {
        return std::any_of(With.begin(), With.end(), [id, &s](const auto& w) { return w.first == id && id != s.Bar; });
      };
      // Its row holds the others as it left them; one that stood in the
      // row with it elsewhere (here a row of its own for want of room) is
      // no stranger when the panel gives it back.
      if (in(s.Without))
        mine = true;
      else if (!in(s.With) &&
               std::none_of(s.WithAt.begin(), s.WithAt.end(), [&in](const auto& w) { return in(w.Rects); }))
        foreign = true;
    }
    if (!mine) continue;
    if (foreign || !(Rescaled || Laid)) {
      s.Following = false;
      continue;
    }
    s.Row = r;
    FollowScale(s);
    // Exact only at the length the row had there, as the row's own split
    // comes back: laid at another, the row stands scaled, and the toolbar's
    // place among the others with it.
    if (const auto exact = std::find_if(s.WithAt.begin(), s.WithAt.end(),
                                        [scale, row](const auto& w) {
                                          return w.Scale == scale && w.Length == row->RowLength();
                                        });
        exact != s.WithAt.end()) {
      s.With = exact->Rects;
      s.Rescaled = false;
    }
    s.Without.clear();
    for (const IDockBar* b : row->FToolBarList) s.Without.emplace_back(b->BarIdentity(), b->BarBounds());
  }
}

std::optional<TRowCollection::TBarRects> TRowCollection::AtWith(const TRowCollectionItem::TAlongSplit& Split,
                                                                const TRowCollectionItem& Row) {
  const auto& list = Row.FToolBarList;
  const bool h = Row.Horizontal();
  TBarRects r;
  std::size_t k = 0;
  for (const auto& [b, pl] : Split) {
    const void* id = nullptr;
    if (k < list.size() && b == list[k]) {
      ++k;
      id = b->BarIdentity();
    } else if (Row.Rows()->IsToolBarAlreadyAdded(b) >= 0 &&
               std::find(Row.FOverflowed.begin(), Row.FOverflowed.end(), b->BarIdentity()) != Row.FOverflowed.end()) {
      // Went to a row of its own here for want of room: there it stood in
      // this row, and the row takes it back there.
      id = b->BarIdentity();
    } else {
      return std::nullopt;
    }
    const auto [pos, len] = pl;
    r.emplace_back(id, h ? TRect{pos, 0, pos + len, 0} : TRect{0, pos, 0, pos + len});
  }
  if (k != list.size()) return std::nullopt;
  return r;
}

void TRowCollection::FollowScale(THiddenSplit& Split) const {
  const Single scale = FOwner->DockScale();
  if (Split.Scale == scale || Split.Scale <= 0) return;
  const double f = double(scale) / double(Split.Scale);
  // Halves away from zero, as the toolbars' own places scale: the shown
  // one stands where it would have, never hidden.
  auto px = [f](Integer v) { return Integer(std::lround(double(v) * f)); };
  for (auto* list : {&Split.With, &Split.Without})
    for (auto& [id, r] : *list) r = TRect{px(r.Left), px(r.Top), px(r.Right), px(r.Bottom)};
  Split.Scale = scale;
  Split.Rescaled = true;
}

bool TRowCollection::HoldsOwnPlace(const THiddenSplit& Split) {
  return std::any_of(Split.With.begin(), Split.With.end(), [&Split](const auto& w) { return w.first == Split.Bar; });
}

bool TRowCollection::StandAsLeft(const THiddenSplit& Split) const {
  if (Split.Row < 0 || Split.Row >= Count() || Split.Without.empty()) return false;
  const bool h = Horizontal();
  auto along = [h](const TRect& R) { return h ? std::pair{R.Left, R.Width()} : std::pair{R.Top, R.Height()}; };
  const auto& list = Items(Split.Row)->ToolBarList();
  std::size_t w = 0;
  for (const IDockBar* b : list) {
    if (b->BarIdentity() == Split.Bar) continue;
    if (w >= Split.Without.size() || Split.Without[w].first != b->BarIdentity() ||
        along(b->BarBounds()) != along(Split.Without[w].second))
      return false;
    ++w;
  }
  return w == Split.Without.size();
}

bool TRowCollection::StandNarrowedAsLeft(const THiddenSplit& Split) const {
  if (Split.Row < 0 || Split.Row >= Count() || Split.Without.empty()) return false;
  const TRowCollectionItem* row = Items(Split.Row);
  if (row->FNarrowed.empty() || row->AlongSplit() != row->FNarrowedAfter) return false;
  const bool h = Horizontal();
  return std::any_of(row->FNarrowed.begin(), row->FNarrowed.end(), [&](const TRowCollectionItem::TNarrowed& n) {
    if (n.Horizontal != h || n.Before.size() != Split.Without.size()) return false;
    for (std::size_t k = 0; k < n.Before.size(); ++k) {
      const TRect& r = Split.Without[k].second;
      if (n.Before[k].first->BarIdentity() != Split.Without[k].first ||
          n.Before[k].second != (h ? std::pair{r.Left, r.Width()} : std::pair{r.Top, r.Height()}))
        return false;
    }
    return true;
  });
}

std::size_t TRowCollection::PlaceAsLeft(const THiddenSplit& Split, const TRowCollectionItem& Row) {
  // Before the first of the others that stood after it.
  const auto& list = Row.FToolBarList;
  std::size_t at = list.size();
  bool after = false;
  for (const auto& w : Split.With) {
    if (w.first == Split.Bar) {
      after = true;
      continue;
    }
    if (!after) continue;
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k]->BarIdentity() == w.first) at = std::min(at, k);
  }
  return at;
}

bool TRowCollection::InsertAsLeft(IDockBar* Bar, Integer Row) {
  const void* id = Bar->BarIdentity();
  auto it = std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; });
  if (it == FHiddenSplits.end() || it->Row != Row) return false;
  TRowCollectionItem* row = Items(Row);
  if (row->IndexOfToolBar(Bar) >= 0 || !row->IsAllowed(Bar)) return false;
  // The order it left holds among those it left only: a row that took
  // another toolbar since (one moved in beside them) is not the row it
  // left, and it comes back by its place along, as into any row (a layout
  // stored and loaded knows that place, not the order).
  auto named = [](const TBarRects& Rects, const void* Id) {
    return std::any_of(Rects.begin(), Rects.end(), [Id](const auto& w) { return w.first == Id; });
  };
  for (const IDockBar* b : row->FToolBarList)
    if (!named(it->With, b->BarIdentity()) && !named(it->Without, b->BarIdentity()) &&
        std::none_of(it->WithAt.begin(), it->WithAt.end(),
                     [&](const auto& w) { return named(w.Rects, b->BarIdentity()); }))
      return false;
  // Those that went from the row to rows of their own for want of room
  // and stood before it come back first: it goes after them, and the row
  // lets the last ones go again in their order (put in front of them, it
  // went first and came back after them).
  if (!row->FOverflowed.empty()) {
    std::vector<const void*> before;
    for (const auto& w : it->With) {
      if (w.first == id) break;
      before.push_back(w.first);
    }
    TakeBackOverflowed(Row, &before);
  }
  auto& list = row->FToolBarList;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(PlaceAsLeft(*it, *row)), Bar);
  Bar->SetBarRow(Row);
  return true;
}

void TRowCollection::KeepPlacesAt(Integer Row, const THiddenSplit::TWithAt& At) {
  TRowCollectionItem* row = Items(Row);
  auto& scaled = row->FScaled;
  if (!scaled || scaled->From != At.Scale || scaled->To != FOwner->DockScale()) return;
  const bool h = Horizontal();
  TRowCollectionItem::TAlongSplit before;
  for (const auto& [id, r] : At.Rects) {
    IDockBar* bar = nullptr;
    for (Integer i = 0; i < Count() && bar == nullptr; ++i)
      for (IDockBar* b : Items(i)->FToolBarList)
        if (b->BarIdentity() == id) bar = b;
    if (bar == nullptr) return;
    before.emplace_back(bar, h ? std::pair{r.Left, r.Width()} : std::pair{r.Top, r.Height()});
  }
  scaled->Before = std::move(before);
  scaled->Narrowed.clear();
  scaled->NarrowedAfter.clear();
  scaled->After = row->AlongSplit();
}

bool TRowCollection::RestoreRowSplit(const IDockBar* Bar, Integer Row) {
  const void* id = Bar->BarIdentity();
  auto it = std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; });
  if (it == FHiddenSplits.end()) return false;
  THiddenSplit split = std::move(*it);
  FHiddenSplits.erase(it);
  if (Row < 0 || Row >= Count()) return false;
  FollowScale(split);
  // Taken at another resolution, the split's places are scaled ones,
  // which the toolbars measured anew here need not keep: the toolbar goes
  // back to its own place, as a store of that resolution loaded here lays
  // it, and the others give way only as far as it needs (given back
  // scaled, a row-mate it had pushed moved off a place it still fits).
  if (split.Rescaled) return false;
  TRowCollectionItem* row = Items(Row);
  const bool h = Horizontal();
  const auto& list = row->ToolBarList();
  if (list.size() != split.With.size()) return false;
  // The same toolbars in the same order, the others where it left them.
  split.Row = Row;
  if (!StandAsLeft(split)) return false;
  auto along = [&](const TBarRects& Rects) {
    TRowCollectionItem::TAlongSplit s;
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (k >= Rects.size() || list[k]->BarIdentity() != Rects[k].first) return TRowCollectionItem::TAlongSplit{};
      const TRect& r = Rects[k].second;
      s.emplace_back(list[k], h ? std::pair{r.Left, r.Width()} : std::pair{r.Top, r.Height()});
    }
    return s;
  };
  const TRowCollectionItem::TAlongSplit was = along(split.With);
  if (was.empty()) return false;
  // The row stands as laid from another resolution, which it gives back
  // exactly there: with this toolbar back, what it gives back holds it at
  // the place it had there.
  TRowCollectionItem::TAlongSplit before;
  if (auto& scaled = row->FScaled; scaled && scaled->To == FOwner->DockScale() && scaled->From != scaled->To) {
    TRowCollectionItem::TAlongSplit others = row->AlongSplit();
    std::erase_if(others, [Bar](const auto& b) { return b.first == Bar; });
    const auto at = std::find_if(split.WithAt.begin(), split.WithAt.end(),
                                 [&scaled](const auto& w) { return w.Scale == scaled->From; });
    if (others == scaled->After && at != split.WithAt.end()) before = along(at->Rects);
  }
  row->ApplyAlongSplit(was);
  if (!before.empty()) {
    row->FScaled->Before = std::move(before);
    row->FScaled->Narrowed.clear();
    row->FScaled->NarrowedAfter.clear();
    row->FScaled->After = row->AlongSplit();
  }
  UpdateRowRects();
  return true;
}

bool TRowCollection::ReturnToRowSplit(IDockBar* Bar, Integer& ALeft, Integer& ATop, Integer& AWidth,
                                      Integer& AHeight) {
  if (Bar == nullptr) return false;
  const void* id = Bar->BarIdentity();
  auto it = std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; });
  if (it == FHiddenSplits.end()) return false;
  FollowScale(*it);
  if (!StandAsLeft(*it)) return false;
  const bool h = Horizontal();
  TRowCollectionItem* target = Items(it->Row);
  if (target->IndexOfToolBar(Bar) >= 0 || !target->IsAllowed(Bar)) return false;
  const auto own = std::find_if(it->With.begin(), it->With.end(), [id](const auto& w) { return w.first == id; });
  if (own == it->With.end()) return false;
  // Asked to the place it left, across and along.
  const TRect& left = own->second;
  const Integer across = h ? ATop : ALeft;
  const Integer start = h ? target->RowRect().Top : target->RowRect().Left;
  const Integer end = h ? target->RowRect().Bottom : target->RowRect().Right;
  if ((h ? ALeft : ATop) != (h ? left.Left : left.Top) || across < start || across >= end) return false;
  THiddenSplit split = std::move(*it);
  FHiddenSplits.erase(it);
  // Out of the row it docked into (deleted when that empties it); the
  // target row is found again by identity afterwards.
  if (const Integer from = IsToolBarAlreadyAdded(Bar); from >= 0) Items(from)->RemoveToolBar(Bar, true);
  Integer r = -1;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) == target) r = i;
  if (r < 0) return false;
  auto& list = target->FToolBarList;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(PlaceAsLeft(split, *target)), Bar);
  Bar->SetBarRow(r);
  SetAxisCross(Bar, h ? target->RowRect().Top : target->RowRect().Left, h);
  TRowCollectionItem::TAlongSplit was;
  for (IDockBar* b : list)
    for (const auto& w : split.With)
      if (w.first == b->BarIdentity())
        was.emplace_back(b, h ? std::pair{w.second.Left, w.second.Width()} : std::pair{w.second.Top, w.second.Height()});
  target->ApplyAlongSplit(was);
  UpdateRowRects();
  const TRect now = Bar->BarBounds();
  if (h) {
    ALeft = now.Left;
    ATop = now.Top;
    AWidth = now.Width();
  } else {
    ALeft = now.Left;
    ATop = now.Top;
    AHeight = now.Height();
  }
  return true;
}

Integer TRowCollection::OverflowRowsAfter(Integer R) const {
  if (R < 0 || R >= Count()) return 0;
  // As TakeBackOverflowed takes them: the last pushed out stands nearest.
  const auto& out = Items(R)->FOverflowed;
  Integer n = 0;
  for (auto it = out.rbegin(); it != out.rend() && R + 1 + n < Count(); ++it, ++n) {
    const TRowCollectionItem* next = Items(R + 1 + n);
    if (next->ToolBarCount() != 1 || next->FToolBarList.front()->BarIdentity() != *it) break;
  }
  return n;
}

std::vector<std::vector<const void*>> TRowCollection::RowIdentities() const {
  std::vector<std::vector<const void*>> out(static_cast<std::size_t>(Count()));
  for (Integer i = 0; i < Count(); ++i)
    for (const IDockBar* b : Items(i)->FToolBarList) out[std::size_t(i)].push_back(b->BarIdentity());
  return out;
}

Integer TRowCollection::AloneRowIndex(const void* Bar, bool* Join) const {
  if (Join != nullptr) *Join = false;
  if (FAloneRows.empty()) return -1;
  const auto now = RowIdentities();
  auto in = [](const std::vector<std::vector<const void*>>& Rows, const void* Id) {
    return std::any_of(Rows.begin(), Rows.end(),
                       [Id](const auto& r) { return std::find(r.begin(), r.end(), Id) != r.end(); });
  };
  // Hidden, or gone to another panel or floating (it may dock back): the
  // rows were taken with it, and stand without it.
  auto hidden = [&](const void* Id) { return !in(now, Id); };
  std::vector<std::vector<const void*>> was, is;
  Integer at = -1;
  bool join = false;
  for (const auto& r : FAloneRows) {
    std::vector<const void*> w;
    for (const void* id : r)
      if (!hidden(id)) w.push_back(id);
    // Its row, made again, or standing again with those of it shown since.
    if (Bar != nullptr && std::find(r.begin(), r.end(), Bar) != r.end()) {
      at = Integer(was.size());
      join = !w.empty();
    }
    if (!w.empty()) was.push_back(std::move(w));
  }
  // Hidden from a shared row before the rows were taken, and back since.
  for (const auto& r : now) {
    // A row a locked panel keeps empty: the index is known once it went.
    if (r.empty()) {
      if (Bar != nullptr) return -1;
      continue;
    }
    std::vector<const void*> w;
    for (const void* id : r)
      if (std::find(FAloneRowsHidden.begin(), FAloneRowsHidden.end(), id) == FAloneRowsHidden.end() ||
          in(FAloneRows, id))
        w.push_back(id);
    if (w.empty()) return -1;
    is.push_back(std::move(w));
  }
  if (was != is) return -1;
  if (Join != nullptr) *Join = join;
  return Bar != nullptr ? at : 0;
}

bool TRowCollection::AloneRowsHold() const {
  return AloneRowIndex(nullptr) >= 0;
}

std::vector<std::pair<const void*, Integer>> TRowCollection::AloneRowsNow() const {
  if (FHiddenAlone.empty() || !AloneRowsHold()) return {};
  const auto now = RowIdentities();
  auto inNow = [&now](const void* Id) {
    return std::any_of(now.begin(), now.end(),
                       [Id](const auto& r) { return std::find(r.begin(), r.end(), Id) != r.end(); });
  };
  auto kept = [this](const void* Id) {
    return std::any_of(FHiddenAlone.begin(), FHiddenAlone.end(), [Id](const auto& x) { return x.Bar == Id; });
  };
  // The rows as AloneRowIndex sees them, with each lone row counted where
  // it stood: the rows standing now keep their order between them.
  // A row all of whose toolbars were hidden alone with it gives each of
  // them its index.
  std::vector<std::pair<const void*, Integer>> out;
  Integer at = 0, lone = 0;
  for (const auto& r : FAloneRows) {
    // (Those of it that went away from the panel meanwhile own nothing.)
    if (std::any_of(r.begin(), r.end(), kept) && std::none_of(r.begin(), r.end(), inNow)) {
      for (const void* id : r)
        if (kept(id)) out.emplace_back(id, at);
      ++at;
      ++lone;
      continue;
    }
    // As AloneRowIndex sees them: one in no row now is hidden or went away.
    if (std::any_of(r.begin(), r.end(), inNow)) ++at;
  }
  // The rows a locked panel keeps empty are the lone rows of the toolbars
  // hidden from them (counted above) or no one's: not counted here.
  const auto standing = std::count_if(now.begin(), now.end(), [](const auto& r) { return !r.empty(); });
  if (at != Integer(standing) + lone) return {};
  return out;
}

bool TRowCollection::KeepStoredAlone(Integer Stored, const std::vector<std::pair<IDockBar*, Integer>>& Alone,
                                     const std::vector<IDockBar*>& OtherHidden) {
  // Kept on a locked panel too: it gives the rows back once unlocked.
  if (Alone.empty() || Stored < 0 || Stored > Count()) return false;
  // Rows after the stored ones hold toolbars the store does not name (the
  // form's other panels' stores may take them): compared as they come. The
  // rows a too-short row pushed its toolbars into are that row, which takes
  // them back once long enough.
  std::vector<std::vector<const void*>> now;
  for (Integer i = 0; i < Stored; ++i) {
    auto& row = now.emplace_back();
    const Integer last = std::min(Stored - 1, i + OverflowRowsAfter(i));
    for (; i <= last; ++i)
      for (const IDockBar* b : Items(i)->FToolBarList) row.push_back(b->BarIdentity());
    --i;
  }
  // A locked panel's empty rows are not counted by the indices (they are
  // lone rows of these toolbars, or no one's, and go once it is unlocked).
  std::erase_if(now, [](const auto& r) { return r.empty(); });
  // Several at one index were hidden from one row, which went with the
  // last of them: they make it again in the order Alone gives them.
  std::vector<std::pair<Integer, const void*>> at;
  for (const auto& [bar, row] : Alone) {
    const void* id = bar->BarIdentity();
    // A toolbar standing in a row, or named twice, has no lone row to keep.
    if (row < 0 || bar->BarVisible() || IsToolBarAlreadyAdded(bar) >= 0 ||
        std::any_of(at.begin(), at.end(), [id](const auto& x) { return x.second == id; }))
      return false;
    at.emplace_back(row, id);
  }
  std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Integer lone = 0;
  for (std::size_t i = 0; i < at.size(); ++i)
    if (i == 0 || at[i].first != at[i - 1].first) ++lone;
  const Integer total = Integer(now.size()) + lone;
  if (at.back().first >= total) return false;
  // The rows standing now in their order, each lone row at its index.
  std::vector<std::vector<const void*>> rows;
  std::size_t k = 0, n = 0;
  for (Integer i = 0; i < total; ++i)
    if (k < at.size() && at[k].first == i) {
      rows.emplace_back();
      for (; k < at.size() && at[k].first == i; ++k) rows.back().push_back(at[k].second);
    } else {
      rows.push_back(now[n++]);
    }
  FHiddenAlone.clear();
  for (const auto& [row, id] : at) {
    THiddenAlone x;
    x.Bar = id;
    x.Row = row;
    x.Scale = FOwner->DockScale();
    FHiddenAlone.push_back(std::move(x));
  }
  FAloneRows = std::move(rows);
  // The others hidden now come back into rows of their own choosing: the
  // rows are compared without them.
  FAloneRowsHidden.clear();
  for (IDockBar* bar : OtherHidden) {
    const void* id = bar->BarIdentity();
    if (std::any_of(at.begin(), at.end(), [id](const auto& x) { return x.second == id; })) continue;
    FAloneRowsHidden.push_back(id);
    // Hidden from a shared row that stands: the lone rows made again
    // before it move it along the rows, and its stored index with them.
    if (bar->BarRow() < Stored) KeepStoredMates(bar);
  }
  return true;
}

void TRowCollection::KeepStoredShared(const std::vector<IDockBar*>& Hidden) {
  for (IDockBar* bar : Hidden) KeepStoredMates(bar);
}

void TRowCollection::KeepStoredMates(IDockBar* Bar) {
  const void* id = Bar->BarIdentity();
  const Integer r = Bar->BarRow();
  if (Bar->BarVisible() || r < 0 || r >= Count() || IsToolBarAlreadyAdded(Bar) >= 0 ||
      std::any_of(FHiddenSplits.begin(), FHiddenSplits.end(), [id](const THiddenSplit& x) { return x.Bar == id; }) ||
      std::any_of(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; }))
    return;
  // Toolbars the store does not name, put into a locked panel's row until
  // another panel's store takes them, are no row-mates of it.
  auto stranger = [this](const IDockBar* B) {
    return std::any_of(FLaidForStrangers.begin(), FLaidForStrangers.end(), [B](const TLaidForStrangers& x) {
      return std::find(x.Strangers.begin(), x.Strangers.end(), B->BarIdentity()) != x.Strangers.end();
    });
  };
  const bool h = Horizontal();
  THiddenSplit split;
  split.Scale = FOwner->DockScale();
  split.Bar = id;
  split.Row = r;
  bool placed = false;
  // A row too short for its stored places keeps them for when it is long
  // again: among those places it goes back, not the squeezed ones.
  const TRowCollectionItem* row = Items(r);
  const std::vector<Integer> places = row->PlacesKept();
  for (std::size_t j = 0; j < row->FToolBarList.size(); ++j) {
    const IDockBar* b = row->FToolBarList[j];
    if (stranger(b)) continue;
    if (!placed && AxisPos(Bar, h) < places[j]) {
      split.With.emplace_back(id, Bar->BarBounds());
      placed = true;
    }
    split.With.emplace_back(b->BarIdentity(), b->BarBounds());
    split.Without.emplace_back(b->BarIdentity(), b->BarBounds());
  }
  // A row of strangers only is none it shared.
  if (split.Without.empty()) return;
  if (!placed) split.With.emplace_back(id, Bar->BarBounds());
  FHiddenSplits.push_back(std::move(split));
}

void TRowCollection::KeepEmptiedAlone(const std::vector<IDockBar*>& Hidden, Integer Rows) {
  // Rows kept for those hidden alone that the rows no longer hold give
  // nothing back: the empty rows are taken anew, as a load of the store
  // (which keeps none of them) takes them.
  const bool h = Horizontal();
  auto known = [this](const void* Id) {
    return std::any_of(FHiddenSplits.begin(), FHiddenSplits.end(), [Id](const THiddenSplit& x) { return x.Bar == Id; });
  };
  if (!FHiddenAlone.empty() && AloneRowsHold()) {
    // So are they when an empty row is remembered by a hidden toolbar the
    // kept rows do not keep in it: the store names no lone row then (it
    // could not say whose that row is), and its load takes them anew.
    const bool stray = std::any_of(Hidden.begin(), Hidden.end(), [&](const IDockBar* b) {
      const void* id = b->BarIdentity();
      const Integer r = b->BarRow();
      return !b->BarVisible() && r >= 0 && r < std::min(Rows, Count()) && Items(r)->ToolBarCount() == 0 &&
             IsToolBarAlreadyAdded(b) < 0 && !known(id) &&
             std::none_of(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; });
    });
    if (!stray) return;
  }
  // Each empty row with the hidden toolbars that remember it, in the order
  // of their places along; an empty row none remembers just goes.
  std::vector<std::vector<const void*>> rows;
  std::vector<THiddenAlone> alone;
  for (Integer i = 0; i < Count(); ++i) {
    if (Items(i)->ToolBarCount() > 0) {
      rows.emplace_back();
      for (const IDockBar* b : Items(i)->FToolBarList) rows.back().push_back(b->BarIdentity());
      continue;
    }
    std::vector<std::pair<Integer, const void*>> in;
    for (const IDockBar* b : Hidden)
      if (!b->BarVisible() && b->BarRow() == i && IsToolBarAlreadyAdded(b) < 0 && !known(b->BarIdentity()) &&
          std::none_of(in.begin(), in.end(), [b](const auto& x) { return x.second == b->BarIdentity(); }))
        in.emplace_back(AxisPos(b, h), b->BarIdentity());
    if (in.empty() || i >= Rows) continue;
    std::stable_sort(in.begin(), in.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    rows.emplace_back();
    for (const auto& [along, id] : in) {
      rows.back().push_back(id);
      THiddenAlone x;
      x.Bar = id;
      x.Row = Integer(rows.size()) - 1;
      x.Scale = FOwner->DockScale();
      alone.push_back(std::move(x));
    }
  }
  if (alone.empty()) return;
  FHiddenAlone = std::move(alone);
  FAloneRows = std::move(rows);
  // The others hidden now come back into rows of their own choosing: the
  // rows are compared without them.
  FAloneRowsHidden.clear();
  for (const IDockBar* b : Hidden) {
    const void* id = b->BarIdentity();
    if (!b->BarVisible() && std::none_of(FHiddenAlone.begin(), FHiddenAlone.end(),
                                         [id](const THiddenAlone& x) { return x.Bar == id; }))
      FAloneRowsHidden.push_back(id);
  }
}

namespace {
// A lone row standing again holds only toolbars kept with it (Order): one
// shown into it since that was hidden before that order was kept makes it
// a row it was not kept as.
bool HoldsOnlyKept(const std::vector<const void*>& Order, const std::vector<IDockBar*>& List) {
  return std::all_of(List.begin(), List.end(), [&Order](const IDockBar* b) {
    return std::find(Order.begin(), Order.end(), b->BarIdentity()) != Order.end();
  });
}
}  // namespace

std::size_t TRowCollection::JoinIndex(const std::vector<const void*>& Order, const void* Id,
                                      const std::vector<IDockBar*>& List) {
  // Before the first of the row that stood after it.
  const auto self = std::find(Order.begin(), Order.end(), Id);
  for (std::size_t k = 0; k < List.size() && self != Order.end(); ++k)
    if (std::find(self, Order.end(), List[k]->BarIdentity()) != Order.end()) return k;
  return List.size();
}

std::optional<std::pair<Integer, std::size_t>> TRowCollection::JoinSpot(const IDockBar* Bar) const {
  const void* id = Bar->BarIdentity();
  if (std::none_of(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; }))
    return std::nullopt;
  bool join = false;
  const Integer at = AloneRowIndex(id, &join);
  if (!join || at < 0 || at >= Count() || !Items(at)->IsAllowed(Bar)) return std::nullopt;
  // Into a row that took a toolbar not kept with it, by its place alone.
  for (const auto& r : FAloneRows)
    if (std::find(r.begin(), r.end(), id) != r.end())
      return HoldsOnlyKept(r, Items(at)->FToolBarList)
                 ? std::optional{std::pair{at, JoinIndex(r, id, Items(at)->FToolBarList)}}
                 : std::nullopt;
  return std::nullopt;
}

bool TRowCollection::ReturnAlone(IDockBar* Bar) {
  const void* id = Bar->BarIdentity();
  const auto it =
      std::find_if(FHiddenAlone.begin(), FHiddenAlone.end(), [id](const THiddenAlone& x) { return x.Bar == id; });
  if (it == FHiddenAlone.end()) return false;
  // A locked panel none of whose rows takes it leaves it hidden (the show
  // is refused): nothing changed, and it keeps its lone row for when the
  // panel is unlocked, as the others hidden with it do.
  if (HeightLocked()) {
    bool room = false;
    for (Integer i = 0; i < Count() && !room; ++i) room = Items(i)->IsAllowed(Bar);
    if (!room) return false;
  }
  bool join = false;
  const Integer at = AloneRowIndex(id, &join);
  // Its row stands again (one hidden from it before it was shown since):
  // back among them in the order they had.
  std::vector<const void*> order;
  for (const auto& r : FAloneRows)
    if (std::find(r.begin(), r.end(), id) != r.end()) order = r;
  THiddenAlone kept = std::move(*it);
  FHiddenAlone.erase(it);
  // Shown while the kept rows no longer hold, it takes a row by its index,
  // and so do the others kept with them: standing among the rows shown
  // since, it could make them seem to hold again, where a store taken
  // meanwhile kept none of them and its load gives none back.
  if (FHiddenAlone.empty() || (at < 0 && !AloneRowsHold())) {
    FHiddenAlone.clear();
    FAloneRows.clear();
    FAloneRowsHidden.clear();
  }
  // Only into the rows it left: changed since, it takes a row as any
  // toolbar shown does.
  if (HeightLocked() || Bar->BarDesigning() || at < 0 || at > Count()) return false;
  if (join) {
    if (at >= Count() || !Items(at)->IsAllowed(Bar)) return false;
    TRowCollectionItem* row = Items(at);
    // The row took a toolbar not kept with it since (hidden before the
    // order was kept, and shown into it): not the row it was kept as, it
    // takes the toolbar by its place along, as any row does; a layout
    // stored and loaded knows that place, not the order.
    if (!HoldsOnlyKept(order, row->FToolBarList) && !Bar->BarFullSize()) {
      row->InsertToolBar(Bar);
      return true;
    }
    auto& list = row->FToolBarList;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(JoinIndex(order, id, list)), Bar);
    Bar->SetBarRow(at);
    UpdateRowRects();
    return true;
  }
  kept.Row = at;
  auto* row = kept.Row >= Count() ? static_cast<TRowCollectionItem*>(TCollection::Add())
                                  : static_cast<TRowCollectionItem*>(TCollection::Insert(kept.Row));
  // At the place along the row it kept while hidden (the panel scales a
  // hidden toolbar with the others); the row settles it within its length.
  if (!row->AppendToolBar(Bar)) {
    Delete(row->Index());
    return false;
  }
  Bar->SetBarRow(kept.Row);
  // Those hidden that go back by their index alone (none of their row-mates
  // stands, or they lost their lone rows) name a row as the rows stood: the
  // lone row given back before it moves that index on with the row, as a
  // load of the store keeps that row by the toolbars in it. Left as it was,
  // the index named the lone row, or the row before its own. An index past
  // the rows that stood names no row to move on with: it counts the lone
  // rows given back before it (a locked panel's emptied rows, which a load
  // of its store keeps none of), and moved on it counted them twice.
  const Integer stood = Count() - 1;
  const auto now = RowIdentities();
  auto stands = [&now](const void* Id) {
    return std::any_of(now.begin(), now.end(),
                       [Id](const auto& r) { return std::find(r.begin(), r.end(), Id) != r.end(); });
  };
  for (IDockBar* b : FOwner->DockHiddenBars()) {
    const void* bid = b->BarIdentity();
    const Integer r = b->BarRow();
    if (b == Bar || r < kept.Row || r >= stood || b->BarVisible() || IsToolBarAlreadyAdded(b) >= 0 ||
        std::any_of(FHiddenAlone.begin(), FHiddenAlone.end(), [bid](const THiddenAlone& x) { return x.Bar == bid; }))
      continue;
    const auto split =
        std::find_if(FHiddenSplits.begin(), FHiddenSplits.end(), [bid](const THiddenSplit& x) { return x.Bar == bid; });
    if (split != FHiddenSplits.end() && HoldsOwnPlace(*split) &&
        std::any_of(split->Without.begin(), split->Without.end(), [&stands](const auto& w) { return stands(w.first); }))
      continue;
    b->SetBarRow(r + 1);
    if (split != FHiddenSplits.end() && split->Row == r) split->Row = r + 1;
  }
  // What the row kept holds at the resolution it was taken at only.
  if (kept.Scale == FOwner->DockScale()) {
    row->FScaled = std::move(kept.Scaled);
    row->FOverflowed = std::move(kept.Overflowed);
  }
  UpdateRowRects();
  return true;
}

void TRowCollection::ForgetToolBar(const IDockBar* Bar) {
  ForgetIdentity(Bar->BarIdentity());
}

std::vector<const void*> TRowCollection::OthersHidden(const void* Bar) const {
  std::vector<const void*> out;
  for (const IDockBar* b : FOwner->DockHiddenBars())
    if (b->BarIdentity() != Bar) out.push_back(b->BarIdentity());
  std::sort(out.begin(), out.end(), std::less<>());
  return out;
}

void TRowCollection::UndoShow(IDockBar* Bar, bool Undone) {
  std::optional<TBeforeShow> was = std::move(FBeforeShow);
  FBeforeShow.reset();
  const void* id = Bar->BarIdentity();
  if (!Undone || !was || OthersHidden(id) != was->OthersHidden) return;
  // Its split went with the row to another resolution: hidden anew, it
  // keeps the places the row has here, which the row's own trips give back.
  if (std::any_of(was->HiddenSplits.begin(), was->HiddenSplits.end(),
                  [id](const THiddenSplit& x) { return x.Bar == id && (x.Rescaled || !x.WithAt.empty()); }))
    return;
  std::vector<std::vector<const void*>> rows = RowIdentities();
  // A locked panel keeps the row the toolbar was shown into as its own
  // until it is unlocked; it was not there before.
  const bool madeRow = HeightLocked() && Count() == Integer(was->Rows.size()) + 1 && Bar->BarRow() >= 0 &&
                       Bar->BarRow() < Count() && Items(Bar->BarRow())->ToolBarCount() == 0;
  if (madeRow) rows.erase(rows.begin() + Bar->BarRow());
  if (rows != was->Rows) return;
  if (madeRow) {
    BeginRowUpdate();
    Delete(Bar->BarRow());
    EndRowUpdate();
  }
  // The others it pushed along go back where they stood.
  const bool h = Horizontal();
  for (Integer i = 0; i < Count(); ++i) {
    const auto& list = Items(i)->FToolBarList;
    for (std::size_t k = 0; k < list.size(); ++k) SetAxisPos(list[k], was->Places[std::size_t(i)][k], h);
  }
  UpdateRowRects();
  FHiddenAlone = std::move(was->HiddenAlone);
  FAloneRows = std::move(was->AloneRows);
  FAloneRowsHidden = std::move(was->AloneRowsHidden);
  FHiddenSplits = std::move(was->HiddenSplits);
  Bar->SetBarRow(was->Row);
  Bar->SetBarBounds(was->Bounds);
  for (const auto& [other, row, bounds] : was->OthersKept)
    if (IDockBar* b = FOwner->DockHiddenBar(other)) {
      b->SetBarRow(row);
      b->SetBarBounds(bounds);
    }
}

void TRowCollection::ForgetIdentity(const void* Identity) {
  // A toolbar freed may leave its identity to a new one.
  FBeforeShow.reset();
  // Gone for good, hidden or not: the rows kept for the others hold
  // without it (they would never match the rows again).
  for (auto& r : FAloneRows) std::erase(r, Identity);
  std::erase_if(FAloneRows, [](const auto& r) { return r.empty(); });
  std::erase(FAloneRowsHidden, Identity);
  ForgetSplitsOf(Identity, true);
}

void TRowCollection::ForgetSplitsOf(const void* Identity, bool Mates) {
  std::erase_if(FHiddenAlone, [Identity](const THiddenAlone& x) { return x.Bar == Identity; });
  if (FHiddenAlone.empty()) {
    FAloneRows.clear();
    FAloneRowsHidden.clear();
  }
  std::erase_if(FHiddenSplits, [Identity, Mates](const THiddenSplit& x) {
    return x.Bar == Identity ||
           (Mates && std::any_of(x.With.begin(), x.With.end(), [Identity](const auto& w) { return w.first == Identity; }));
  });
}

void TRowCollection::ForgetMate(const IDockBar* Bar) {
  const void* id = Bar->BarIdentity();
  // A toolbar hidden here keeps the row-mates that stay: the last of them
  // hidden keeps it with its lone row.
  std::erase_if(FHiddenSplits, [this, id](const THiddenSplit& x) {
    return x.Bar != id && FOwner->DockHiddenBar(x.Bar) == nullptr &&
           std::any_of(x.With.begin(), x.With.end(), [id](const auto& w) { return w.first == id; });
  });
  // One hidden from a row a locked panel keeps, whose row-mates have all
  // left the panel now, is hidden from that emptied row alone: unlocked,
  // the row comes back as its own, as a load of the store (which names no
  // row-mate for it) gives it. Kept by the row-mates gone, it went into
  // whatever row took the emptied row's index.
  if (!HeightLocked()) return;
  const auto now = RowIdentities();
  auto onPanel = [&](const void* Id) {
    return FOwner->DockHiddenBar(Id) != nullptr ||
           std::any_of(now.begin(), now.end(), [Id](const auto& r) { return std::find(r.begin(), r.end(), Id) != r.end(); });
  };
  std::erase_if(FHiddenSplits, [&](const THiddenSplit& x) {
    const IDockBar* hidden = x.Bar != id ? FOwner->DockHiddenBar(x.Bar) : nullptr;
    return hidden != nullptr && HoldsOwnPlace(x) && x.Row >= 0 && x.Row < Count() &&
           Items(x.Row)->ToolBarCount() == 0 && hidden->BarRow() == x.Row &&
           std::any_of(x.Without.begin(), x.Without.end(), [id](const auto& w) { return w.first == id; }) &&
           std::none_of(x.Without.begin(), x.Without.end(), [&](const auto& w) { return onPanel(w.first); });
  });
}

// ---------------------------------------------------------------------------
// The invariants

String CheckDockRows(const TRowCollection& Rows, const std::vector<IDockBar*>& Docked) {
  const bool h = Rows.Horizontal();
  auto say = [](const std::string& s) { return String(s.begin(), s.end()); };
  auto num = [](Integer v) { return std::to_string(v); };
  std::set<const IDockBar*> known(Docked.begin(), Docked.end());
  std::set<const IDockBar*> placed;
  const TRect dock = Rows.Host()->DockBounds();
  Integer c = RowOffSetY;
  for (Integer i = 0; i < Rows.Count(); ++i) {
    const TRowCollectionItem* row = Rows.Items(i);
    const auto& list = row->ToolBarList();
    const std::string at = "row " + num(i) + ": ";
    if (list.empty() && !Rows.HeightLocked()) return say(at + "empty");
    const TRect want = h ? TRect{DockOffSetX, c, dock.Width() - DockOffSetX, c + row->Height() + RowOffSetY}
                         : TRect{c, DockOffSetX, c + row->Height() + RowOffSetY, dock.Height() - DockOffSetX};
    if (row->RowRect() != want) return say(at + "rectangle does not tile the panel");
    c = h ? want.Bottom : want.Right;
    const Integer start = h ? want.Left : want.Top;
    const Integer end = h ? want.Right : want.Bottom;
    for (std::size_t k = 0; k < list.size(); ++k) {
      const IDockBar* b = list[k];
      const std::string tb = at + "toolbar " + num(Integer(k)) + ": ";
      if (!known.count(b)) return say(tb + "not a toolbar of this panel");
      if (!placed.insert(b).second) return say(tb + "stands in more than one place");
      if (!b->BarVisible()) return say(tb + "hidden but in a row");
      if (b->BarRow() != i) return say(tb + "row index " + num(b->BarRow()));
      if (AxisCross(b, h) != (h ? want.Top : want.Left)) return say(tb + "off the row's start across");
      if (b->BarFullSize()) {
        if (list.size() != 1) return say(tb + "full-size but not alone");
        if (AxisPos(b, h) != start + RowOffSetX || AxisLen(b, h) != end - start - 2 * RowOffSetX)
          return say(tb + "full-size but not filling its row");
      }
      const Integer before = k == 0 ? AxisPos(b, h) - start - RowOffSetX
                                    : AxisPos(b, h) - AxisPos(list[k - 1], h) - AxisLen(list[k - 1], h) - RowOffSetX;
      if (before < 0) return say(tb + "overlaps what is before it");
    }
    const IDockBar* last = list.empty() ? nullptr : list.back();
    // Only a toolbar alone in a row shorter than its smallest length may.
    if (last != nullptr && AxisPos(last, h) + AxisLen(last, h) + RowOffSetX > end &&
        !(list.size() == 1 && AxisLen(last, h) <= last->BarMinLength()))
      return say(at + "reaches past its end");
  }
  for (const IDockBar* b : Docked) {
    if (b->BarVisible() && !placed.count(b)) return say("a visible toolbar stands in no row");
  }
  const Integer s = Rows.Count() == 0 ? Rows.Host()->DockMinimumSize() : c + (h ? DockOffSetY : DockOffSetX);
  if (Rows.Host()->DockDesigning()) return String();
  if ((h ? dock.Height() : dock.Width()) != s) return say("the panel does not end after its last row");
  return String();
}

void TDockHostModel::DockHasNoRoomFor(IDockBar* Bar) {
  if (auto* b = dynamic_cast<TDockBarModel*>(Bar)) b->Visible = false;
}

void TDockBarModel::SetBarBounds(const TRect& R) {
  // Constraints as a control applies them: a minimum, then a maximum, each
  // only when set.
  TRect r = R;
  Integer len = Horizontal ? r.Width() : r.Height();
  if (MinLength > 0 && len < MinLength) len = MinLength;
  if (MaxLength > 0 && len > MaxLength) len = MaxLength;
  if (Horizontal)
    r.Right = r.Left + len;
  else
    r.Bottom = r.Top + len;
  Bounds = r;
}

}  // namespace toolbar
