#pragma once
// The rows of a dock panel as plain geometry: which row a docked toolbar
// belongs to, where it stands in its row, how toolbars of a row give way to
// each other when one moves or grows, how thick each row is, where the rows
// lie and how large the panel becomes.
//
// The rules see a toolbar through IDockBar and the panel through
// IDockRowsHost, so that tests and benchmarks drive them over plain
// rectangles (TDockBarModel, TDockHostModel) and the dock panel over real
// toolbars. CheckDockRows states the invariants every operation keeps.
//
// Terms: the row axis is x on top and bottom docks and y on left and right
// ones; a toolbar's position and length are taken along it, its thickness
// across it. Row spacing (2) stays free between consecutive toolbars and at
// both ends of a row.
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Types.h"
#include "toolbar/AdvToolBarLayout.h"

namespace toolbar {

// A docked toolbar as the rows see it.
class IDockBar {
 public:
  // In the dock panel's client coordinates.
  virtual TRect BarBounds() const = 0;
  // Moves or sizes the toolbar directly: the change does not come back to
  // the rows. Its constraints apply.
  virtual void SetBarBounds(const TRect& R) = 0;
  // Its length constraints along its own side (0: none).
  virtual Integer BarMinLength() const = 0;
  virtual Integer BarMaxLength() const = 0;
  virtual void SetBarLengthConstraints(Integer AMin, Integer AMax) = 0;
  // Its own side is top or bottom (its constraints are widths).
  virtual bool BarHorizontal() const = 0;
  virtual bool BarFullSize() const = 0;
  virtual bool BarVisible() const = 0;
  // The row it stands in, or the one it stood in while hidden; -1 when none.
  virtual Integer BarRow() const = 0;
  virtual void SetBarRow(Integer Value) = 0;
  virtual bool BarDesigning() const = 0;
  virtual bool BarLoading() const = 0;
  // Its length changed under it: it may hide or show rarely used controls.
  virtual void BarLengthFitted() = 0;
  // What stays the same while the toolbar leaves the panel and docks again
  // (the panel's view of it is made anew): compared, never followed.
  virtual const void* BarIdentity() const { return this; }

 protected:
  ~IDockBar() = default;
};

// The dock panel as the rows see it.
class IDockRowsHost {
 public:
  virtual TDockAlign DockAlign() const = 0;
  // Left, top, right and bottom in the panel's parent.
  virtual TRect DockBounds() const = 0;
  virtual void SetDockBounds(const TRect& R) = 0;
  // LockHeight is on, the panel is loaded and not being designed: no row is
  // added or deleted.
  virtual bool HeightLocked() const = 0;
  virtual bool DockDesigning() const = 0;
  virtual bool DockUseRunTimeHeight() const = 0;
  virtual Integer DockMinimumSize() const = 0;
  // The toolbar family's DPI scale (1.0 at 96 pixels per inch).
  virtual Single DockScale() const = 0;
  // A locked panel had no room for Bar: it stands in no row now (the panel
  // hides it).
  virtual void DockHasNoRoomFor(IDockBar* Bar) = 0;
  // The toolbar of that identity while it stays hidden because the panel
  // had no room for it; nullptr otherwise (shown or hidden since by
  // someone else, gone).
  virtual IDockBar* DockBarWithoutRoom(const void* Identity) {
    (void)Identity;
    return nullptr;
  }
  // Bar, hidden for want of room, stands in a row again: the panel shows it.
  virtual void DockHasRoomAgainFor(IDockBar* Bar) { (void)Bar; }
  // The toolbar of that identity while it is docked here and hidden;
  // nullptr otherwise.
  virtual IDockBar* DockHiddenBar(const void* Identity) {
    (void)Identity;
    return nullptr;
  }
  // Every toolbar docked here and hidden.
  virtual std::vector<IDockBar*> DockHiddenBars() const { return {}; }

 protected:
  ~IDockRowsHost() = default;
};

// The panel's own insets around the rows: FOffSetX beside them, FOffSetY
// after the last one.
constexpr Integer DockOffSetX = 1;
constexpr Integer DockOffSetY = 0;
// The gap across the rows and the row spacing.
constexpr Integer RowOffSetY = 1;
constexpr Integer RowOffSetX = 2;
// The thinnest row, before DPI scaling.
constexpr Integer MinRowThickness = 26;

class TRowCollection;

class TRowCollectionItem : public TCollectionItem {
 public:
  explicit TRowCollectionItem(TCollection* Collection);
  // Raises the collection's OnDeleteItem with this row's index.
  ~TRowCollectionItem() override;

  TRowCollection* Rows() const;
  const std::vector<IDockBar*>& ToolBarList() const { return FToolBarList; }
  Integer ToolBarCount() const { return static_cast<Integer>(FToolBarList.size()); }
  Integer IndexOfToolBar(const IDockBar* Bar) const;

  // Thickness: the thickest toolbar, at least MinRowThickness scaled.
  Integer Height() const;
  const TRect& RowRect() const { return FRowRect; }
  void SetRowRect(const TRect& Rect) { FRowRect = Rect; }

  // Appends Bar at the row's end; its list index, -1 when refused.
  Integer AddToolBar(IDockBar* Bar);
  // Inserts Bar by its current position; true only for an insertion before
  // another toolbar (false for an append or a refusal). With AmongKept its
  // position is compared with the places the row gives back once long
  // again, not the ones the panel squeezed its toolbars to.
  bool InsertToolBar(IDockBar* Bar, bool AmongKept = false);
  // Takes Bar out (its row index becomes -1) and re-arranges the row; with
  // DeleteIfEmpty an emptied row goes.
  void RemoveToolBar(IDockBar* Bar, bool DeleteIfEmpty);
  bool IsAllowed(const IDockBar* Bar) const;
  // Appends Bar to the list without placing it (a stored layout, a stack:
  // the caller places it); refused like AddToolBar.
  bool AppendToolBar(IDockBar* Bar);
  // Takes Bar out of the list and touches neither it nor the row (the
  // toolbar is going away, or is about to be placed anew).
  void ForgetToolBar(const IDockBar* Bar);
  // Restores the row invariants, giving free length to toolbars that can grow.
  void ArrangeToolBars();
  // A requested move or resize along a top or bottom row
  // (SetToolBarLeftAndWidth) or a left or right one (SetToolBarTopAndHeight);
  // the bounds reached come back. Raises "Invalid ToolBar Index" when Bar is
  // not in this row.
  void SetToolBarLeftAndWidth(IDockBar* Bar, Integer& ALeft, Integer& AWidth);
  void SetToolBarTopAndHeight(IDockBar* Bar, Integer& ATop, Integer& AHeight);
  // Row spacing taken off: negative when the toolbars overlap. nullptr for
  // the row's start or end.
  Integer FreeSpaceBetween(const IDockBar* APrev, const IDockBar* ANext) const;
  bool NeedsArrange() const;
  // Its last toolbar reaches past the row's end (even the smallest lengths
  // do not fit).
  bool Overflows() const;

 private:
  friend class TRowCollection;
  // Places and lengths along the row, in list order.
  using TAlongSplit = std::vector<std::pair<IDockBar*, std::pair<Integer, Integer>>>;
  TAlongSplit AlongSplit() const;
  // Applied only when Split names the row's toolbars in the row's order:
  // false (nothing moved) when it does not.
  bool ApplyAlongSplit(const TAlongSplit& Split);
  // The length a row needs for its toolbars where they stand; 0 when their
  // places are none a row could hold.
  Integer StoredLength() const;
  // Where its toolbars stand along it, in list order; while the panel has
  // only narrowed the row, the places it gives back once long again.
  std::vector<Integer> PlacesKept() const;
  bool Horizontal() const;
  Integer RowStart() const;
  Integer RowEnd() const;
  Integer RowLength() const { return RowEnd() - RowStart(); }
  Integer FreeBefore(Integer k) const;
  Integer FreeAfter(Integer k) const;
  void FitFullSize(IDockBar* Bar);
  void MoveInRow(IDockBar* Bar, Integer& P, Integer& L);
  // Gives back overlap e < 0 before the end of bar k: first free space in
  // front, then shrink room, from k toward the start.
  Integer Squeeze(Integer k, Integer e);
  // Guarantees no overlap and no toolbar before the row start.
  void Settle();

  std::vector<IDockBar*> FToolBarList;
  TRect FRowRect{};
  // The splits the row had before it grew shorter than each Length (its
  // panel narrowed), the longest first, and the split it was squeezed to.
  // Long again with its toolbars as it squeezed them, the row takes the
  // split back: squeezing and growing give and take length in different
  // orders, so narrow and wide again moved the lengths from one toolbar to
  // another. Any other change of its toolbars makes the squeezed split the
  // one it keeps.
  struct TNarrowed {
    bool Horizontal = true;
    Integer Length = 0;
    TAlongSplit Before;
  };
  std::vector<TNarrowed> FNarrowed;
  TAlongSplit FNarrowedAfter;
  // The resolution FNarrowed and FNarrowedAfter are kept in, and the one
  // FRowRect was laid at: remembered pixels follow a change of resolution.
  Single FNarrowedScale = 1;
  Single FRectScale = 0;
  // A change of resolution measures the toolbars anew and squeezes them in
  // another order than the old resolution did, so the split would not come
  // back with the resolution. What the row had just before the change is
  // kept exact, with the split it was laid to after it: back at the old
  // resolution and length, its toolbars still as laid at the other one,
  // the row takes it all back.
  struct TScaledSplit {
    Single From = 0;
    Integer Length = 0;
    TAlongSplit Before;
    std::vector<TNarrowed> Narrowed;
    TAlongSplit NarrowedAfter;
    // The resolution laid at since (0: not laid yet) and the split it gave,
    // followed while only the panel lays the row there (its length settles
    // after the change: a side panel's is the form's, aligned afterwards).
    Single To = 0;
    TAlongSplit After;
    // Given back at a passing length (the panel not yet aligned): waits for
    // the row's own while its toolbars stand as laid, Laid.
    bool Waiting = false;
    TAlongSplit Laid;
  };
  // Taken at the last change of resolution, and the one to give back at
  // the change under way.
  std::optional<TScaledSplit> FScaled;
  std::optional<TScaledSplit> FScaledBack;
  // Toolbars that went from this row to a row of their own below it when
  // the row grew too short, the last one to go last; compared, never
  // followed. Long enough again, the row takes each back while it still
  // stands alone in the row right after this one.
  std::vector<const void*> FOverflowed;
  // Its toolbars stand where a stored layout put them, not yet laid against
  // the panel's length (see TRowCollection::StoredPlacesLaid).
  bool FStoredPlaces = false;
};

using TOnDeleteItemEvent = std::function<void(TObject* Sender, Integer Index)>;

class TRowCollection : public TCollection {
 public:
  explicit TRowCollection(IDockRowsHost* AOwner);
  // The rows go while this is still a row collection, without OnDeleteItem.
  ~TRowCollection() override;

  IDockRowsHost* Host() const { return FOwner; }
  TRowCollectionItem* Add();
  TRowCollectionItem* Insert(Integer Index);
  TRowCollectionItem* Items(Integer Index) const;

  bool Horizontal() const;
  Integer Scale(Integer k) const;
  bool HeightLocked() const;

  // The first row that holds Bar, -1 when none.
  Integer IsToolBarAlreadyAdded(const IDockBar* Bar) const;
  // Raises "Invalid Row Index" outside the rows.
  void MoveToolBarToRow(IDockBar* Bar, Integer ARowIndex);
  // The row chosen from a requested cross-axis position, on top and bottom
  // docks (SetToolBarTopAndHeight) or left and right ones
  // (SetToolBarLeftAndWidth); the requested thickness is applied.
  void SetToolBarTopAndHeight(IDockBar* Bar, Integer& ATop, Integer& AHeight);
  void SetToolBarLeftAndWidth(IDockBar* Bar, Integer& ALeft, Integer& AWidth);
  // A docked toolbar's requested bounds, as its bound check hands them over:
  // the rows choose its row and its place in it; the left, top and width
  // reached come back (the height stays as requested). Without AlongAsked
  // only the place across was asked for (its Top alone on a top or bottom
  // dock): taken into a row among other toolbars it stays after them.
  void BoundsChanging(IDockBar* Bar, Integer& ALeft, Integer& ATop, Integer& AWidth, Integer& AHeight,
                      bool AlongAsked = true);
  // BoundsChanging, then the bounds reached applied: what setting a docked
  // toolbar's bounds through its ordinary setters does.
  void RequestBounds(IDockBar* Bar, const TRect& R);
  void UpdateRowRects();
  // Where each row's toolbars stand along it, row by row in list order.
  using TPlacesAlong = std::vector<std::vector<Integer>>;
  TPlacesAlong PlacesAlong() const;
  // After the panel turned to another side: every row's toolbars, in their
  // order, at the places along the row they had before the turn (Along,
  // from PlacesAlong then), each after the one before it. Their places
  // along the new axis mean nothing (arranging from them squeezed
  // whichever toolbar they happened to overlap), and laid from the row's
  // start they lost the places the user or the panel gave them: a side
  // and back must give the rows as they were.
  void LayRowsAt(const TPlacesAlong& Along);
  // After the panel turned between a horizontal and a vertical side (its
  // rows laid anew, the hidden toolbars of Hidden turned too): the places
  // kept for toolbars hidden from shared rows, and the places of those
  // hidden from rows of their own, as the turn lays them.
  void TurnHiddenSplits(const std::vector<IDockBar*>& Hidden);
  // Rows rebuilt all at once (a stored layout applied) place their rows and
  // size the dock once, at the last EndRowUpdate, instead of at every row
  // added: each dock resize re-aligns the whole form.
  void BeginRowUpdate() { ++FRowUpdateCount; }
  // The panel is about to scale its toolbars to another resolution (the
  // host's scale is the new one already): every row keeps what it has now.
  void ResolutionChanging();
  // Places and lengths along a row by toolbar identity, in row order.
  using TStoredAlong = std::vector<std::pair<const void*, std::pair<Integer, Integer>>>;
  // Every row stands as laid from resolution From (nothing but the panel
  // moved its toolbars since), and what each was there is Stored, row by
  // row in order (rows that took toolbars a row could not hold here
  // aside): the panel is that layout moved here.
  bool StandsAsLaidFrom(Single From, const std::vector<TStoredAlong>& Stored) const;
  // A layout stored at resolution From was laid here, Stored[r] the stored
  // places of row r's toolbars: at From every row gives them back, as a
  // form moved there from From does.
  void StoredLayoutLaid(Single From, const std::vector<TStoredAlong>& Stored);
  // Between BeginRowUpdate and its EndRowUpdate.
  bool RowsHeld() const { return FRowUpdateCount > 0; }
  void EndRowUpdate();
  void UpdateDockSize();
  void DeleteRowIfEmpty(TRowCollectionItem* ARow);
  // Every empty row (unless the height is locked).
  void DeleteEmptyRows();
  void PackToolBars();
  void MoveToolBarToOwnRow(IDockBar* Bar);
  void ToolBarVisibleChanged(IDockBar* Bar);
  // Bar leaves the panel: nothing remembered names it any more.
  void ForgetToolBar(const IDockBar* Bar);
  // Bar leaves the row it shares for a while (hidden, full size, or gone
  // from the panel, LeavesPanel): its row as it stands now, then the row at
  // index Row once it went.
  void RememberRowWith(IDockBar* Bar, bool LeavesPanel = false);
  void RememberRowWithout(const IDockBar* Bar, Integer Row);
  // Bar came back into the row at index Row: while the others stand as it
  // left them, every one takes the place and length it had. False when
  // they do not (the row must arrange itself).
  bool RestoreRowSplit(const IDockBar* Bar, Integer Row);
  // Bar, docked again (floated, or docked elsewhere, and back), is asked to
  // the very place it left in the row it shared, whose others stand as it
  // left them: it goes back among them and the row takes its split back.
  // The bounds reached come back; false when that is not the case.
  bool ReturnToRowSplit(IDockBar* Bar, Integer& ALeft, Integer& ATop, Integer& AWidth, Integer& AHeight);
  // A toolbar that left the panel (and may come back) is gone for good.
  void ForgetIdentity(const void* Identity);
  // Bar left the panel: it is no row-mate of a remembered split any more
  // (its own split stays, for it to come back to). Those hidden from a row
  // a locked panel keeps empty now, their row-mates all gone, are hidden
  // from it alone.
  void ForgetMate(const IDockBar* Bar);
  // Bar, stored hidden from the row at its row index, keeps that row by
  // the stored toolbars in it, its own place among theirs as stored.
  void KeepStoredMates(IDockBar* Bar);
  // How many rows right after row R hold, one each, the toolbars R pushed
  // out for want of room (those it takes back once long enough).
  Integer OverflowRowsAfter(Integer R) const;
  // Where along its row a hidden toolbar stands when shown, as the rows
  // stand now: among the others it left, in the order it left them, which
  // its own place no longer says once one of them moved past it. Its own
  // place when that says the order already; none when it goes back by no
  // remembered order.
  std::optional<Integer> PlaceToShowAt(const IDockBar* Bar) const;
  // A hidden toolbar goes back among the others of its row in an order its
  // own place, among theirs as they stand, does not say: the one it comes
  // back after (nullptr: first), also when it joins a lone row that stands
  // again. A store holds that order beside its place,
  // which stays as it is. None when its place says it, or when it goes
  // back by no remembered order.
  std::optional<const IDockBar*> ComesBackAfter(const IDockBar* Bar) const;
  // A stored layout was laid, and Bar, stored hidden from a row it shared
  // (its row index that row's now), comes back after After there (nullptr:
  // first), as the saving form showed it: the row keeps that order, as a
  // row it was hidden from here keeps it. False, and nothing kept, when
  // the row does not hold After.
  bool KeepStoredOrder(IDockBar* Bar, const IDockBar* After);
  // A stored layout was laid, and the toolbars of Hidden were stored
  // hidden from rows they shared (each one's row index that row's now): the
  // rows keep them by the toolbars they shared them with, as rows they were
  // hidden from here do, so that rows coming or going before theirs (a
  // locked panel's empty ones going once it is unlocked) do not move them
  // into another row. Those kept already, or whose row holds none of the
  // stored toolbars, are left as they are.
  void KeepStoredShared(const std::vector<IDockBar*>& Hidden);
  // The toolbars hidden alone that would get their rows back now, each
  // with its row's index among the rows standing now (a locked panel's
  // empty ones not counted) and every one of them back in its own row
  // (what a stored layout keeps for them; those hidden
  // from one row all went with share its index); none while the rows no
  // longer hold.
  std::vector<std::pair<const void*, Integer>> AloneRowsNow() const;
  // A stored layout was laid and its first Stored rows stand as it stored
  // them (those after them hold toolbars it does not name): the hidden
  // toolbars of Alone get back, when shown, their own rows at the indices
  // AloneRowsNow gave them (several at one index make one row again, in
  // the order Alone names them), while the rows stand as those (the
  // toolbars of OtherHidden, hidden from shared rows, left out). False, and nothing
  // kept or forgotten, when the indices do not fit the rows.
  bool KeepStoredAlone(Integer Stored, const std::vector<std::pair<IDockBar*, Integer>>& Alone,
                       const std::vector<IDockBar*>& OtherHidden);
  // The empty rows are about to go (a locked panel unlocked, or a layout
  // laid that a locked panel stored): the toolbars of Hidden that remember
  // one of them were hidden from it alone, and get back, when shown, their
  // own rows where those stood, while the other rows stand as now. Only
  // the first Rows rows count (those after them are no one's); nothing
  // when the rows keep toolbars hidden alone already.
  void KeepEmptiedAlone(const std::vector<IDockBar*>& Hidden, Integer Rows);
  // Every row's toolbars stand where a stored layout put them, the rows held
  // and not laid yet: laid into a panel too short for those places, a row
  // keeps them as a row the panel narrowed keeps its own, and gives them
  // back once long enough (the layout was saved in a longer panel).
  void StoredPlacesLaid();
  // Bar, about to be freed, stands alone in its row: the toolbars hidden
  // from that row before it keep it as theirs, as when the last of a row
  // is hidden.
  void LastOfRowFreed(const IDockBar* Bar);
  // A stored layout was laid and Stranger, a toolbar it does not name, is
  // about to join row Row (a locked panel makes no row for it): the row
  // keeps the places the layout gave its toolbars. Another panel's layout
  // may take the stranger; once the row holds its own toolbars alone again
  // (StrangersLeft), it gives them those places back: squeezed by the
  // strangers meanwhile, they stood elsewhere than stored.
  void KeepLaidForStranger(Integer Row, const IDockBar* Stranger);
  void StrangersLeft();
  void ForgetLaidForStrangers() { FLaidForStrangers.clear(); }

  TNotifyEvent OnChange;
  TOnDeleteItemEvent OnDeleteItem;

 private:
  friend class TRowCollectionItem;
  void ChooseRow(IDockBar* Bar, Integer& P, Integer Thickness);
  // Takes Bar out of row r and gives it a new row next to Anchor (before or
  // after it); nothing while the height is locked.
  void NewRowBeside(IDockBar* Bar, Integer r, TRowCollectionItem* Anchor, bool After);

  IDockRowsHost* FOwner;
  Integer FOffSetY = RowOffSetY;
  Integer FOffSetX = RowOffSetX;
  bool FUpdatingRects = false;
  Integer FRowUpdateCount = 0;
  // Toolbars a locked panel had no room for, told to it once the rows are whole.
  std::vector<IDockBar*> FWithoutRoom;
  // Toolbars hidden for want of room that a row took back, shown once the
  // rows are whole.
  std::vector<IDockBar*> FRoomAgain;
  // A toolbar hidden from a row it shared (or gone from the panel): the
  // places and lengths along the row of its toolbars with it, and of the
  // others after it went. Back into that row while the others stand as it
  // left them, the row
  // takes the places it had (a change and its undo leave the split as it
  // was; arranging afresh gave the length to whichever toolbar came first).
  // Kept by identity: a toolbar that left the panel comes back as another
  // IDockBar.
  using TBarRects = std::vector<std::pair<const void*, TRect>>;
  struct THiddenSplit {
    const void* Bar = nullptr;
    Integer Row = -1;
    TBarRects With, Without;
    // The resolution the rectangles are kept in.
    Single Scale = 1;
    // With as it stood at the other resolutions the row was laid at: the
    // row gives its own split back exactly there, at the length it had
    // there, and so must the toolbar's place among the others (scaled there
    // and back it would round, and squeeze in another order).
    struct TWithAt {
      Single Scale = 0;
      Integer Length = 0;
      TBarRects Rects;
    };
    std::vector<TWithAt> WithAt;
    // The others stood as it left them when the resolution changed: the
    // split follows the row while only the panel lays it at the new one.
    bool Following = false;
    // With holds places scaled from another resolution, not ones laid at
    // this one.
    bool Rescaled = false;
  };
  // After row r was laid: the splits of its hidden toolbars follow it
  // (Rescaled: at a new resolution; Laid: only the panel moved its toolbars).
  void FollowRow(Integer r, bool Rescaled, bool Laid);
  // Split as places along Row, when it names Row's toolbars in order,
  // besides toolbars that went from Row to rows of their own.
  static std::optional<TBarRects> AtWith(const TRowCollectionItem::TAlongSplit& Split, const TRowCollectionItem& Row);
  // Bar, alone in row In, went there from the row before for want of room:
  // hidden now, it keeps its place in that row at the resolution where the
  // row held it, to go back there when shown at that one.
  void RememberRowAside(IDockBar* Bar, Integer In);
  // Split holds Bar's own place among the others at this resolution (one
  // hidden from a row of its own holds it only where the row held it).
  static bool HoldsOwnPlace(const THiddenSplit& Split);
  // The remembered rectangles of Split in the panel's present resolution.
  void FollowScale(THiddenSplit& Split) const;
  // Row r takes back the toolbars that overflowed from it while they fit;
  // with Before, those of Before and the ones that went after them, fit
  // or not (the row lays itself afterwards).
  void TakeBackOverflowed(Integer r, const std::vector<const void*>* Before = nullptr);
  // The others of the row at index Row stand as in Split.Without.
  bool StandAsLeft(const THiddenSplit& Split) const;
  // Or stood so, and only the panel has narrowed the row since (it gives
  // that split back when long again).
  bool StandNarrowedAsLeft(const THiddenSplit& Split) const;
  // Where Split's toolbar goes back into Row's list: before the first of
  // the others that stood after it.
  static std::size_t PlaceAsLeft(const THiddenSplit& Split, const TRowCollectionItem& Row);
  // Bar, shown again, goes into the row at index Row in the order of its
  // remembered split, the row not laid yet (the caller restores the split
  // or lays it); false when it has none for that row.
  bool InsertAsLeft(IDockBar* Bar, Integer Row);
  // Row, standing as laid from resolution At.Scale, gives At's places back
  // there (its toolbars found by identity in every row).
  void KeepPlacesAt(Integer Row, const THiddenSplit::TWithAt& At);
  std::vector<THiddenSplit> FHiddenSplits;
  // Mates, hidden from row In of the toolbar Id (kept in FAloneRows), are
  // kept hidden alone with it, in the row's order.
  void KeepMatesAlone(const void* Id, Integer In, const std::vector<THiddenSplit>& Mates, Single Scale);
  // A toolbar hidden from a row it stood in alone, which went with it: the
  // rows' toolbars once it went, and what its row kept (how it was laid
  // from another resolution, those that went from it for want of room).
  // Shown while the rows still hold the same toolbars, it gets a row again
  // at that index, at the place along it that it kept (appended as a new
  // toolbar is, it stood at the row's start or far end). Kept by identity.
  struct THiddenAlone {
    const void* Bar = nullptr;
    Integer Row = -1;
    Single Scale = 1;
    std::optional<TRowCollectionItem::TScaledSplit> Scaled;
    std::vector<const void*> Overflowed;
  };
  std::vector<THiddenAlone> FHiddenAlone;
  // What KeepLaidForStranger keeps: a row's toolbars in order with their
  // places and lengths along, and the strangers put in with them; by
  // identity, compared and never followed.
  struct TLaidForStrangers {
    std::vector<std::pair<const void*, std::pair<Integer, Integer>>> Laid;
    std::vector<const void*> Strangers;
  };
  std::vector<TLaidForStrangers> FLaidForStrangers;
  // The rows as they stood with every toolbar kept in FHiddenAlone still in
  // its own row (with those hidden from that row before it, kept there
  // too; and those hidden from a shared row before it was taken): several
  // hidden alone come back in any order, each where it stood.
  std::vector<std::vector<const void*>> FAloneRows;
  std::vector<const void*> FAloneRowsHidden;
  // FAloneRows still says the rows: the same as they stand now once the
  // toolbars hidden meanwhile are left out; then the index that Bar's own
  // row has among them (-1 when they no longer hold or it has none).
  // With Join, whether that row stands already (others of it that were
  // hidden with it are shown again): Bar goes back into it.
  Integer AloneRowIndex(const void* Bar, bool* Join = nullptr) const;
  bool AloneRowsHold() const;
  // The toolbars of every row, by identity.
  std::vector<std::vector<const void*>> RowIdentities() const;
  // What the rows kept for the hidden toolbars when one of them was shown,
  // and how the rows stood then. Hidden again while the rows stand as they
  // did, with the same others hidden, it gets back what was kept: a show
  // and its undo leave the panel as it was (computed anew, the kept rows
  // had taken the toolbar's stay in a row as a change). By identity,
  // compared and never followed.
  struct TBeforeShow {
    const void* Bar = nullptr;
    Integer Row = -1;
    TRect Bounds;
    std::vector<THiddenAlone> HiddenAlone;
    std::vector<std::vector<const void*>> AloneRows;
    std::vector<const void*> AloneRowsHidden;
    std::vector<THiddenSplit> HiddenSplits;
    std::vector<std::vector<const void*>> Rows;
    TPlacesAlong Places;
    std::vector<const void*> OthersHidden;
    // Their rows and bounds then (a show may move the index of others).
    std::vector<std::tuple<const void*, Integer, TRect>> OthersKept;
    // The rows once it was shown: hidden while they stand so, nothing else
    // changed them meanwhile.
    std::vector<std::vector<const void*>> RowsShown;
    TPlacesAlong PlacesShown;
  };
  std::optional<TBeforeShow> FBeforeShow;
  std::vector<const void*> OthersHidden(const void* Bar) const;
  // Bar, hidden again right after it was shown, gets back what the rows
  // kept before (see TBeforeShow).
  void UndoShow(IDockBar* Bar, bool Undone);
  // What is kept of Identity's own row goes, and with Mates what is kept of
  // the rows it shared (the rows kept for the toolbars hidden alone still
  // name it).
  void ForgetSplitsOf(const void* Identity, bool Mates);
  // Where among a lone row's toolbars List the one of Id goes back when it
  // joins them, the row's order kept in Order.
  static std::size_t JoinIndex(const std::vector<const void*>& Order, const void* Id,
                               const std::vector<IDockBar*>& List);
  // A toolbar kept with a lone row that stands again (others hidden from it
  // shown since): the row it joins when shown and its index there.
  std::optional<std::pair<Integer, std::size_t>> JoinSpot(const IDockBar* Bar) const;
  // Bar, shown again, gets back the row it was hidden from alone; false
  // when it has none to get back (the rows changed meanwhile).
  bool ReturnAlone(IDockBar* Bar);
  // The row a hidden toolbar goes back into when shown, as the rows stand
  // now: hidden from a row it shared, the row its row-mates stand in (rows
  // before theirs may have come or gone meanwhile, and its own index with
  // them), or its lone row standing again with others hidden from it; its
  // remembered index otherwise.
  Integer RowToShowIn(const IDockBar* Bar) const;
  // A hidden toolbar that goes back by its remembered order: the row it
  // goes back into and its index among that row's toolbars.
  std::optional<std::pair<Integer, std::size_t>> SpotToShowIn(const IDockBar* Bar) const;
  // Where Bar stands when it goes back at index K among a row's toolbars
  // at Places: its own place when that says K, else one that does.
  Integer PlaceAmong(const IDockBar* Bar, const std::vector<Integer>& Places, std::size_t K, Integer RowStart) const;
  // Every hidden toolbar the rows remember names the row it comes back
  // into (RowToShowIn) as the rows stand now: rows before its own come and
  // go while it is hidden, and the index it keeps is the one a save stores.
  void FollowHiddenRows();
};

// The invariants of a dock panel's rows: every toolbar of Docked that is
// visible stands in exactly one row and every hidden one in none; no
// toolbar of another panel stands in a row; a row's toolbars know its
// index, stand at its cross-axis start, keep their order without overlap
// and within the row (only a toolbar alone in a row shorter than its
// smallest length reaches past it); a full-size toolbar fills a row alone;
// no row is empty unless the height is locked; the rows tile the panel from
// its edge and the panel ends after the last one. The first broken one as
// text, empty when all hold.
String CheckDockRows(const TRowCollection& Rows, const std::vector<IDockBar*>& Docked);

// A toolbar as plain numbers (tests, benchmarks).
class TDockBarModel : public IDockBar {
 public:
  TDockBarModel(TRect Bounds, Integer MinLength, Integer MaxLength, bool Horizontal = true)
      : Bounds(Bounds), MinLength(MinLength), MaxLength(MaxLength), Horizontal(Horizontal) {}
  TRect BarBounds() const override { return Bounds; }
  void SetBarBounds(const TRect& R) override;
  Integer BarMinLength() const override { return MinLength; }
  Integer BarMaxLength() const override { return MaxLength; }
  void SetBarLengthConstraints(Integer AMin, Integer AMax) override {
    MinLength = AMin;
    MaxLength = AMax;
  }
  bool BarHorizontal() const override { return Horizontal; }
  bool BarFullSize() const override { return FullSize; }
  bool BarVisible() const override { return Visible; }
  Integer BarRow() const override { return Row; }
  void SetBarRow(Integer Value) override { Row = Value; }
  bool BarDesigning() const override { return false; }
  bool BarLoading() const override { return false; }
  void BarLengthFitted() override { ++Fitted; }

  TRect Bounds;
  Integer MinLength, MaxLength;
  bool Horizontal;
  bool FullSize = false;
  bool Visible = true;
  Integer Row = -1;
  Integer Fitted = 0;
};

// A dock panel as plain numbers (tests, benchmarks).
class TDockHostModel : public IDockRowsHost {
 public:
  TDockHostModel(TDockAlign Align, TRect Bounds) : Align(Align), Bounds(Bounds) {}
  TDockAlign DockAlign() const override { return Align; }
  TRect DockBounds() const override { return Bounds; }
  void SetDockBounds(const TRect& R) override { Bounds = R; }
  bool HeightLocked() const override { return LockHeight; }
  bool DockDesigning() const override { return false; }
  bool DockUseRunTimeHeight() const override { return false; }
  Integer DockMinimumSize() const override { return MinimumSize; }
  Single DockScale() const override { return Scale; }
  // Hides it, as the panel does.
  void DockHasNoRoomFor(IDockBar* Bar) override;

  TDockAlign Align;
  TRect Bounds;
  bool LockHeight = false;
  Integer MinimumSize = 3;
  Single Scale = 1.0f;
};

}  // namespace toolbar
