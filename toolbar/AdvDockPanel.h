#pragma once
// TAdvDockPanel: a control on one side of its form that keeps toolbars in
// rows. It owns the rows (DockRows.h holds their rules), keeps the list of
// its docked toolbars and of those that are hidden, paints the dock
// background from its toolbar styler, sizes itself across its rows, and
// saves and restores its toolbars' layout through its Persistence setting.
//
// A stored layout is outside data: every value is checked before it is
// used, and a bad one leaves that toolbar at its default place without
// touching the others.
#include <memory>
#include <vector>

#include "foundation/style/VornStyle.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"
#include "toolbar/DockRows.h"
#include "toolbar/StyledControl.h"
#include "toolbar/ToolBarPersistence.h"
#include "toolbar/ZadEdevAziStyler.h"

namespace toolbar {

class TAdvCustomToolBar;
class TCustomZadEdevAziStyler;
struct TStoredDockLayout;

class TAdvDockPanel : public TCustomControl, public IStyledControl, public IVornTones, private IDockRowsHost {
 public:
  explicit TAdvDockPanel(TComponent* AOwner);
  // Saves the layout first when persistence is enabled (a store failure is
  // reported, not raised).
  ~TAdvDockPanel() override;
  void Loaded() override;
  // Raises "Invalid Parent" for a dock panel or a toolbar.
  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // A resolution change of the form: the family's scale follows it first
  // (set, not multiplied), so that the toolbars measure themselves at the
  // new one; then the rows are placed again.
  void ChangeScale(Integer M, Integer D, bool IsDpiChange = false) override;

  // --- IStyledControl ---
  TStyledControlKind StyledControlKind() const override { return TStyledControlKind::DockPanel; }
  void StylerChanged(Integer AKind) override;
  TCustomZadEdevAziStyler* ToolBarStyler() const override { return FToolBarStyler; }
  void SetToolBarStyler(TCustomZadEdevAziStyler* Value) override;
  TCustomZadEdevAziStyler* CurrentToolBarStyler() const { return FCurrentToolBarStyler; }
  TCustomZadEdevAziStyler* InternalToolBarStyler() const { return FInternalToolBarStyler.get(); }

  // --- IVornTones: repaints; the tones themselves are not kept ---
  void SetColorTones(const TColorTones& ATones) override;

  // --- properties ---
  // The side of the form (hides the control alignment, which follows it).
  TDockAlign Align() const { return FDockAlign; }
  void SetAlign(TDockAlign Value);
  Integer MinimumSize() const { return FMinimumSize; }
  void SetMinimumSize(Integer Value);
  bool LockHeight() const { return FLockHeight; }
  void SetLockHeight(bool Value);
  TPersistence* Persistence() const { return FPersistence.get(); }
  void SetPersistence(TPersistence* Value) { FPersistence->Assign(Value); }
  TPopupMenu* PopupMenu() const { return TCustomControl::PopupMenu(); }
  void SetPopupMenu(TPopupMenu* Value);
  bool UseRunTimeHeight() const { return FUseRunTimeHeight; }
  void SetUseRunTimeHeight(bool Value);
  virtual Integer GetVersionNr() const { return 0x06080307; }
  String Version() const;
  void SetVersion(const String&) {}
  bool PropertiesLoaded() const { return FPropertiesLoaded; }

  // --- rows and toolbars ---
  TRowCollection* Rows() const { return FRows.get(); }
  Integer RowCount() const { return FRows->Count(); }
  Integer ZadEdevAziCount() const { return FToolBars->Count(); }
  TAdvCustomToolBar* ZadEdevAzis(Integer Index) const;
  Integer HiddenToolBarCount() const { return FHiddenToolBars->Count(); }
  TAdvCustomToolBar* HiddenToolBars(Integer Index) const;
  // The toolbar as the rows see it, nullptr when it is not docked here.
  IDockBar* DockBarOf(const TAdvCustomToolBar* ToolBar) const;
  // The invariants of the rows over this panel's toolbars (CheckDockRows),
  // plus: every docked toolbar is in the list once, hidden ones in the
  // hidden list; empty when all hold.
  String CheckLayout() const;

  // Through the store that Persistence names (nothing without a key and a
  // section, or while designing).
  void SaveToolBarsPosition();
  void LoadToolBarsPosition();
  // The same over a store the caller opened.
  void SaveToolBarsPosition(TCustomIniFile* Ini, const String& Section);
  void LoadToolBarsPosition(TCustomIniFile* Ini, const String& Section);
  void StackToolBars();
  void ArrangeToolBars();

  // --- what the toolbars call ---
  // Whether ToolBar's own layout went out with this panel's as the panel
  // goes (then the toolbar, freed by it, saves nothing more).
  bool SavedWithLayout(const TAdvCustomToolBar* ToolBar) const;
  // The toolbar's parent became this panel: a row for it (its list index
  // in the row), -1 when the panel refuses it.
  Integer DockToolBar(TAdvCustomToolBar* ToolBar);
  // DockToolBar would take the toolbar (a locked panel refuses a shown
  // toolbar no row allows).
  bool WouldDock(TAdvCustomToolBar* ToolBar);
  void UndockToolBar(TAdvCustomToolBar* ToolBar);
  // A docked toolbar's requested bounds through the rows; the left, top and
  // width (height on a left or right dock) reached come back. Without
  // AlongAsked the toolbar was asked for its place across alone.
  void ToolBarBoundsChanging(TAdvCustomToolBar* ToolBar, Integer& ALeft, Integer& ATop, Integer& AWidth,
                             Integer& AHeight, bool AlongAsked = true);
  // A docked toolbar sized itself directly (its controls changed): the rows
  // follow.
  void ToolBarBoundsChanged(TAdvCustomToolBar* ToolBar);
  void ToolBarVisibleChanged(TAdvCustomToolBar* ToolBar);
  // Hidden full-size toolbars keep the length of the row they would fill,
  // as the panel's length changes and as they dock (stored and loaded as
  // such).
  void FitHiddenFullSizeToolBars();
  // A docked toolbar became full size: a row of its own. False when a
  // locked panel has none to give (no empty row, and it is not alone).
  bool ToolBarFullSizeChanged(TAdvCustomToolBar* ToolBar);
  // A docked toolbar is full size no more: back into the row its full size
  // took it out of, beside the row-mates it left, when that row still
  // takes it and it still stands alone.
  void ToolBarFullSizeEnded(TAdvCustomToolBar* ToolBar);
  Integer FindRowForToolBar(TAdvCustomToolBar* ToolBar);
  void ArrangeRowsIfNeeded();
  // The row at index Row arranges its toolbars (nothing outside the rows).
  void ArrangeRow(Integer Row);
  TBitmap* GetMyImage() const { return FMyImage.get(); }
  // A pixel of the back buffer (the panel's last painting), clNone outside it.
  TColor BackBufferPixel(Integer X, Integer Y) const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void WMSize(TMessage& Message) override;
  // Toolbars join on becoming children and leave on ceasing to be.
  void Dispatch(TMessage& Message) override;
  // A docked toolbar shown or hidden asks to be aligned.
  void AlignControl(TControl* AControl) override;

 private:
  class TDockedToolBar;

  // --- IDockRowsHost ---
  TDockAlign DockAlign() const override { return FDockAlign; }
  TRect DockBounds() const override { return BoundsRect(); }
  void SetDockBounds(const TRect& R) override { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  bool HeightLocked() const override;
  bool DockDesigning() const override;
  bool DockUseRunTimeHeight() const override { return FUseRunTimeHeight; }
  Integer DockMinimumSize() const override { return FMinimumSize; }
  Single DockScale() const override;
  void DockHasNoRoomFor(IDockBar* Bar) override;
  IDockBar* DockBarWithoutRoom(const void* Identity) override;
  void DockHasRoomAgainFor(IDockBar* Bar) override;
  IDockBar* DockHiddenBar(const void* Identity) override;
  std::vector<IDockBar*> DockHiddenBars() const override { return HiddenEntries(); }

  static void FitHiddenControls(TAdvCustomToolBar* ToolBar);
  // Shown toolbars that stand in no row (a locked panel had no room for
  // them) are hidden.
  void HideToolBarsWithoutRow();
  // Another panel's store took a toolbar from Row: a row this locked
  // panel made only for it goes with it, and a row it was put in among
  // toolbars this panel's store placed gives them their places back.
  void DropRowMadeForUnstored(Integer Row);
  // The length a full-size toolbar takes in this panel's rows, at least 1.
  Integer FullSizeLength() const;
  // The most rows a stored layout makes on a locked panel (which keeps
  // empty ones): as many of the thinnest as the form is long.
  Integer LockedRowBound() const;
  void PersistenceChanged();
  // The toolbar's entry (made on docking), nullptr when it has none.
  TDockedToolBar* EntryOf(const TAdvCustomToolBar* ToolBar) const;
  // The entries of the hidden toolbars, in their order.
  std::vector<IDockBar*> HiddenEntries() const;
  TDockedToolBar* MakeEntry(TAdvCustomToolBar* ToolBar);
  // Gone: the toolbar is freed, nothing remembered of it stays.
  void DropEntry(TAdvCustomToolBar* ToolBar, bool Gone);
  // Turns a toolbar to the panel's side, its glow buttons rotated on the
  // left and right.
  void TurnToolBar(TAdvCustomToolBar* ToolBar);
  // The dock panels of the same form, this one and those inside it excluded.
  std::vector<TAdvDockPanel*> OtherDockPanels();

  // --- fields, in the model's order ---
  // Owned; freed last, after the toolbars, so nothing paints with a dead styler.
  std::unique_ptr<TCustomZadEdevAziStyler> FInternalToolBarStyler;
  TCustomZadEdevAziStyler* FToolBarStyler = nullptr;
  TCustomZadEdevAziStyler* FCurrentToolBarStyler = nullptr;
  TDockAlign FDockAlign = daTop;
  std::unique_ptr<TRowCollection> FRows;
  Integer FOffSetY = DockOffSetY;
  Integer FOffSetX = DockOffSetX;
  std::unique_ptr<TDbgList> FToolBars;
  std::unique_ptr<TDbgList> FHiddenToolBars;
  std::unique_ptr<TBitmap> FMyImage;
  // Where FMyImage stands in the panel: it holds only the painted part.
  TPoint FMyImageAt{0, 0};
  // The size the panel last painted at (its toolbars' corners show it).
  TPoint FPaintedSize{0, 0};
  TRect PaintedPart() const;
  std::unique_ptr<TPersistence> FPersistence;
  Integer FMinimumSize = 3;
  bool FLockHeight = false;
  bool FPropertiesLoaded = false;
  bool FUseRunTimeHeight = false;

  std::vector<std::unique_ptr<TDockedToolBar>> FEntries;
  bool FDestroying = false;
  // Going, the panel saves the layout of the toolbars it frees with its
  // own, in one write to the store they share: these (compared, never
  // followed) save nothing more as they go, so one failing store is one
  // report, not one per toolbar.
  std::vector<const TComponent*> FSavedWithLayout;
  // The layout into a store without writing it out.
  void WriteToolBarsPosition(TCustomIniFile* Ini, const String& Section);
  // A stored layout is being applied: visibility changes are its own.
  bool FApplyingLayout = false;
  // Rows the last stored layout made on a locked panel; the ones after
  // them were made for toolbars the store did not name (-1: none loaded).
  Integer FStoredRowCount = -1;
  // The layout of another resolution the panel was last laid from, and
  // where that put its hidden toolbars: while the panel stands as laid,
  // a save keeps that layout's own places beside this resolution's, and a
  // load at its resolution gives it back exactly (rounding here and the
  // rows' ends would move it).
  struct TLaidOrigin;
  std::unique_ptr<TLaidOrigin> FLaidOrigin;
  // A layout's places of the visible toolbars, row by row as it orders
  // them; empty unless it names exactly this panel's toolbars, shown and
  // hidden as they are now. On an unlocked panel a row stored empty is
  // left out when the toolbars hidden from it are remembered alone at its
  // index (it went at the load); any other empty row makes it empty.
  std::vector<TRowCollection::TStoredAlong> StoredRowsOf(const TStoredDockLayout& Layout) const;
  // The origin layout, when the panel still stands exactly as laid from it.
  const TStoredDockLayout* StandingOrigin() const;
  // Toolbars HideToolBarsWithoutRow hid (compared, never followed): the
  // rows show them again when they have room, unless someone else showed
  // or hid them since.
  std::vector<const TComponent*> FHiddenForRoom;
  // Where a toolbar that left a shared row stood in the toolbar list: docked
  // back to its place in the row, it takes that place in the list again.
  std::vector<std::pair<const TComponent*, Integer>> FLeftListPlaces;
  // Scaling to another resolution: the toolbars' scaled bounds are no moves
  // of the user's; each keeps its row and its order in it.
  bool FScaling = false;
};

}  // namespace toolbar
