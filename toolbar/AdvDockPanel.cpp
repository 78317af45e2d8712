#include "toolbar/AdvDockPanel.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "menus/AdvMenus.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Leaving.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/DockLayout.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

TAdvCustomToolBar* ToolBarAt(const TDbgList* L, Integer I) { return static_cast<TAdvCustomToolBar*>(L->Items(I)); }

// The toolbar a stored layout takes over from another panel while it
// holds it hidden on the panel that loads it (compared, never followed).
// One layout applies at a time on the user-interface thread; one applied
// from the events of another keeps the outer one's for when it is done.
class TTakingHidden {
 public:
  TTakingHidden(const void* Panel, const void* ToolBar) : FOld(Current) { Current = {Panel, ToolBar}; }
  ~TTakingHidden() { Current = FOld; }
  TTakingHidden(const TTakingHidden&) = delete;
  TTakingHidden& operator=(const TTakingHidden&) = delete;
  static bool Is(const void* Panel, const void* ToolBar) {
    return ToolBar != nullptr && Current.first == Panel && Current.second == ToolBar;
  }

 private:
  static inline std::pair<const void*, const void*> Current{nullptr, nullptr};
  std::pair<const void*, const void*> FOld;
};

// A flag of the panel set for a scope and given back its old value after.
struct TFlagHeld {
  bool& Flag;
  bool Old;
  explicit TFlagHeld(bool& F) : Flag(F), Old(F) { Flag = true; }
  ~TFlagHeld() { Flag = Old; }
  TFlagHeld(const TFlagHeld&) = delete;
  TFlagHeld& operator=(const TFlagHeld&) = delete;
};

// The row update switched off while rows are rebuilt, on again however the
// rebuild ends; End() switches it on early, for the last steps.
struct TRowUpdateGuard {
  TRowCollection* Rows;
  // The panel that owns the rows, when application code runs under the
  // guard: gone, it has nothing to switch on again.
  const TDestroyWatch* Panel;
  explicit TRowUpdateGuard(TRowCollection* R, const TDestroyWatch* P = nullptr) : Rows(R), Panel(P) {
    Rows->BeginRowUpdate();
  }
  ~TRowUpdateGuard() {
    if (Rows != nullptr && (Panel == nullptr || !Panel->Gone())) Rows->EndRowUpdate();
  }
  TRowUpdateGuard(const TRowUpdateGuard&) = delete;
  TRowUpdateGuard& operator=(const TRowUpdateGuard&) = delete;
  void End() { std::exchange(Rows, nullptr)->EndRowUpdate(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// A docked toolbar as the rows see it

class TAdvDockPanel::TDockedToolBar : public IDockBar {
 public:
  explicit TDockedToolBar(TAdvCustomToolBar* T) : FToolBar(T) {}
  TAdvCustomToolBar* ToolBar() const { return FToolBar; }
  // Set while the rows move the toolbar: its bound check stays quiet.
  bool Applying() const { return FApplying; }

  TRect BarBounds() const override { return FToolBar->BoundsRect(); }
  void SetBarBounds(const TRect& R) override {
    TDirect direct(*this);
    FToolBar->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  }
  Integer BarMinLength() const override {
    TSizeConstraints* c = FToolBar->Constraints();
    return FToolBar->IsHorizontal() ? c->MinWidth() : c->MinHeight();
  }
  Integer BarMaxLength() const override {
    TSizeConstraints* c = FToolBar->Constraints();
    return FToolBar->IsHorizontal() ? c->MaxWidth() : c->MaxHeight();
  }
  void SetBarLengthConstraints(Integer AMin, Integer AMax) override {
    // New constraints may size the toolbar: that too is the rows' own move.
    TDirect direct(*this);
    TSizeConstraints* c = FToolBar->Constraints();
    if (FToolBar->IsHorizontal()) {
      c->SetMaxWidth(0);
      c->SetMinWidth(AMin);
      c->SetMaxWidth(AMax);
    } else {
      c->SetMaxHeight(0);
      c->SetMinHeight(AMin);
      c->SetMaxHeight(AMax);
    }
  }
  bool BarHorizontal() const override { return FToolBar->IsHorizontal(); }
  bool BarFullSize() const override { return FToolBar->FullSize(); }
  bool BarVisible() const override { return FToolBar->Visible(); }
  Integer BarRow() const override { return FToolBar->Row(); }
  void SetBarRow(Integer Value) override { FToolBar->SetRow(Value); }
  bool BarDesigning() const override { return FToolBar->ComponentState().Contains(csDesigning); }
  bool BarLoading() const override { return FToolBar->ComponentState().Contains(csLoading); }
  void BarLengthFitted() override { TAdvDockPanel::FitHiddenControls(FToolBar); }
  const void* BarIdentity() const override { return static_cast<const TComponent*>(FToolBar); }

  // The row-mate it left for a row of its own when it became full size, and
  // its bounds then (nil when it left none).
  TDockedToolBar* FSplitMate = nullptr;
  TRect FSplitBounds{};

 private:
  // While the rows move or size the toolbar themselves: its bound check
  // stays quiet.
  struct TDirect {
    TDockedToolBar& E;
    bool OldAllow, OldApplying;
    explicit TDirect(TDockedToolBar& AE) : E(AE), OldAllow(AE.FToolBar->AllowBoundChange()), OldApplying(AE.FApplying) {
      E.FToolBar->SetAllowBoundChange(true);
      E.FApplying = true;
    }
    ~TDirect() {
      E.FToolBar->SetAllowBoundChange(OldAllow);
      E.FApplying = OldApplying;
    }
  };
  TAdvCustomToolBar* FToolBar;
  bool FApplying = false;
};

struct TAdvDockPanel::TLaidOrigin {
  TStoredDockLayout Layout;
  // Each hidden toolbar (compared, never followed), its row and bounds.
  std::vector<std::tuple<const TComponent*, Integer, TRect>> Hidden;
};

// ---------------------------------------------------------------------------
// Construction and destruction

TAdvDockPanel::TAdvDockPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs.Include(csAcceptsControls);
  cs.Exclude(csCaptureMouse);
  cs.Exclude(csClickEvents);
  cs.Exclude(csOpaque);
  SetControlStyle(cs);
  FMyImage = std::make_unique<TBitmap>();
  TCustomControl::SetAlign(alTop);
  FDockAlign = daTop;
  FInternalToolBarStyler = std::make_unique<TCustomZadEdevAziStyler>(nullptr);
  FInternalToolBarStyler->SetName(u"InternalStyler");
  FInternalToolBarStyler->AddControl(this);
  FCurrentToolBarStyler = FInternalToolBarStyler.get();
  FRows = std::make_unique<TRowCollection>(static_cast<IDockRowsHost*>(this));
  FToolBars = std::make_unique<TDbgList>();
  FHiddenToolBars = std::make_unique<TDbgList>();
  FMinimumSize = 3;
  FPersistence = std::make_unique<TPersistence>(this);
  FPersistence->OnChange = [this](TObject*) { PersistenceChanged(); };
  FUseRunTimeHeight = false;
  SetDoubleBuffered(true);
  FRows->UpdateDockSize();
}

TAdvDockPanel::~TAdvDockPanel() {
  FDestroying = true;
  Destroying();
  if (FPersistence->Enabled() && !ComponentState().Contains(csDesigning)) {
    // The toolbars freed below that keep their own keys in this store save
    // them now with the panel's, and not again as they go: one save of the
    // whole layout, one report when it fails.
    std::vector<TAdvCustomToolBar*> bars;
    for (Integer i = 0; i < ControlCount(); ++i) {
      auto* tb = dynamic_cast<TAdvCustomToolBar*>(Controls(i));
      if (tb == nullptr || IsLeaving(tb) || tb->ComponentState().Contains(csDesigning)) continue;
      const TPersistence* p = tb->Persistence();
      if (!p->Enabled() || p->Location() != FPersistence->Location() || p->Key() != FPersistence->Key()) continue;
      bars.push_back(tb);
      FSavedWithLayout.push_back(tb);
    }
    // The store may fail; a destructor reports that and goes on.
    try {
      if (std::unique_ptr<TCustomIniFile> ini = DockDesigning() ? nullptr : OpenPersistenceStore(*FPersistence)) {
        WriteToolBarsPosition(ini.get(), FPersistence->Section());
        // Last first, the order they are freed in and used to save in, so a
        // fresh store gets its keys in the order it always had.
        for (auto tb = bars.rbegin(); tb != bars.rend(); ++tb) (*tb)->SavePosition(ini.get());
        ini->UpdateFile();
      }
    } catch (...) {
      ReportFailedSaveOnFree(*FPersistence, this);
    }
  }
  if (FToolBarStyler != nullptr) FToolBarStyler->RemoveControl(this);
  FToolBarStyler = nullptr;
  // The toolbars go now, while the rows and lists they leave are whole.
  // A control is freed by its parent; one whose destructor is under way (its
  // OnDestroy freed this) only leaves.
  while (ControlCount() > 0) {
    TControl* c = Controls(ControlCount() - 1);
    if (IsLeaving(c))
      RemoveControl(c);
    else
      delete c;
  }
  FRows.reset();
  FEntries.clear();
  FCurrentToolBarStyler = FInternalToolBarStyler.get();
  FInternalToolBarStyler->RemoveControl(this);
  FCurrentToolBarStyler = nullptr;
  FInternalToolBarStyler.reset();
}

String TAdvDockPanel::Version() const {
  const Integer v = GetVersionNr();
  return IntToStr((v >> 24) & 0xFF) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) + u"." +
         IntToStr(v & 0xFF);
}

// ---------------------------------------------------------------------------
// The rows' view of the panel

bool TAdvDockPanel::HeightLocked() const { return FLockHeight && !DockDesigning() && FPropertiesLoaded; }

bool TAdvDockPanel::DockDesigning() const { return ComponentState().Contains(csDesigning); }

Single TAdvDockPanel::DockScale() const { return ToolBarScaleOf(this); }

void TAdvDockPanel::FitHiddenControls(TAdvCustomToolBar* ToolBar) { ToolBar->UpdateHiddenControls(); }

void TAdvDockPanel::DockHasNoRoomFor(IDockBar*) { HideToolBarsWithoutRow(); }

IDockBar* TAdvDockPanel::DockBarWithoutRoom(const void* Identity) {
  if (FDestroying) return nullptr;
  for (const auto& e : FEntries) {
    TAdvCustomToolBar* tb = e->ToolBar();
    if (static_cast<const void*>(static_cast<const TComponent*>(tb)) != Identity) continue;
    const bool hid = std::find(FHiddenForRoom.begin(), FHiddenForRoom.end(), static_cast<const TComponent*>(tb)) !=
                     FHiddenForRoom.end();
    return hid && !tb->Visible() && tb->Parent() == this ? e.get() : nullptr;
  }
  return nullptr;
}

IDockBar* TAdvDockPanel::DockHiddenBar(const void* Identity) {
  if (FDestroying) return nullptr;
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FHiddenToolBars.get(), i);
    if (static_cast<const void*>(static_cast<const TComponent*>(tb)) == Identity)
      return tb->Parent() == this ? EntryOf(tb) : nullptr;
  }
  return nullptr;
}

void TAdvDockPanel::DockHasRoomAgainFor(IDockBar* Bar) {
  for (const auto& e : FEntries) {
    if (e.get() != Bar) continue;
    TAdvCustomToolBar* tb = e->ToolBar();
    std::erase(FHiddenForRoom, static_cast<const TComponent*>(tb));
    // Its row is set already: showing it is no change the rows must hear.
    const TFlagHeld guard(FApplyingLayout);
    FHiddenToolBars->Remove(tb);
    tb->SetVisible(true);
    return;
  }
}

// ---------------------------------------------------------------------------
// Entries

TAdvDockPanel::TDockedToolBar* TAdvDockPanel::EntryOf(const TAdvCustomToolBar* ToolBar) const {
  for (const auto& e : FEntries)
    if (e->ToolBar() == ToolBar) return e.get();
  return nullptr;
}

std::vector<IDockBar*> TAdvDockPanel::HiddenEntries() const {
  std::vector<IDockBar*> out;
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i)
    if (TDockedToolBar* e = EntryOf(ToolBarAt(FHiddenToolBars.get(), i))) out.push_back(e);
  return out;
}

TAdvDockPanel::TDockedToolBar* TAdvDockPanel::MakeEntry(TAdvCustomToolBar* ToolBar) {
  if (TDockedToolBar* e = EntryOf(ToolBar)) return e;
  FEntries.push_back(std::make_unique<TDockedToolBar>(ToolBar));
  return FEntries.back().get();
}

void TAdvDockPanel::DropEntry(TAdvCustomToolBar* ToolBar, bool Gone) {
  if (FRows)
    if (TDockedToolBar* e = EntryOf(ToolBar)) {
      if (Gone)
        FRows->ForgetToolBar(e);
      else
        FRows->ForgetMate(e);
    }
  std::erase_if(FEntries, [ToolBar](const std::unique_ptr<TDockedToolBar>& e) { return e->ToolBar() == ToolBar; });
}

IDockBar* TAdvDockPanel::DockBarOf(const TAdvCustomToolBar* ToolBar) const { return EntryOf(ToolBar); }

TAdvCustomToolBar* TAdvDockPanel::ZadEdevAzis(Integer Index) const {
  return static_cast<TAdvCustomToolBar*>(FToolBars->GetItemsEx(Index));
}

TAdvCustomToolBar* TAdvDockPanel::HiddenToolBars(Integer Index) const {
  return static_cast<TAdvCustomToolBar*>(FHiddenToolBars->GetItemsEx(Index));
}

String TAdvDockPanel::CheckLayout() const {
  std::vector<IDockBar*> bars;
  std::set<const TAdvCustomToolBar*> seen;
  for (Integer i = 0; i < FToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i);
    if (!seen.insert(tb).second) return u"a toolbar is listed twice";
    TDockedToolBar* e = EntryOf(tb);
    if (e == nullptr) return u"a listed toolbar has no entry";
    if (tb->AdvDockPanel() != this) return u"a listed toolbar belongs to another panel";
    if (tb->Visible() == (FHiddenToolBars->IndexOf(tb) >= 0)) return u"the hidden list disagrees with a toolbar";
    bars.push_back(e);
  }
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i)
    if (FToolBars->IndexOf(FHiddenToolBars->Items(i)) < 0) return u"a hidden toolbar is not listed";
  if (static_cast<Integer>(FEntries.size()) != FToolBars->Count()) return u"an entry outlived its toolbar";
  return CheckDockRows(*FRows, bars);
}

// ---------------------------------------------------------------------------
// Toolbars joining and leaving

void TAdvDockPanel::TurnToolBar(TAdvCustomToolBar* ToolBar) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  // Not through this panel's rows while it turns.
  TAdvDockPanel* dock = ToolBar->FCurrentDock;
  ToolBar->FCurrentDock = nullptr;
  ToolBar->SetDockPosition(FDockAlign);
  ToolBar->FCurrentDock = dock;
  ToolBar->SetButtonsRotated(FDockAlign == daLeft || FDockAlign == daRight);
}

bool TAdvDockPanel::WouldDock(TAdvCustomToolBar* ToolBar) {
  if (ToolBar == nullptr) return false;
  // Hidden or not: a locked panel takes only what one of its rows allows
  // now (a hidden toolbar taken without one had no place once shown), or
  // what its stored layout holds hidden here.
  return EntryOf(ToolBar) != nullptr || !HeightLocked() || TTakingHidden::Is(this, ToolBar) ||
         FindRowForToolBar(ToolBar) >= 0;
}

Integer TAdvDockPanel::DockToolBar(TAdvCustomToolBar* ToolBar) {
  if (ToolBar == nullptr) return -1;
  Integer row = -1;
  // Taken over by a stored layout that holds it hidden here: it needs no
  // row (shown later, it finds one or stays hidden, as any toolbar shown on
  // a locked panel does).
  bool rowless = false;
  if (HeightLocked()) {
    row = FindRowForToolBar(ToolBar);
    rowless = row < 0 && TTakingHidden::Is(this, ToolBar);
    if (row < 0 && !rowless) return -1;
  }
  if (ToolBar->FCurrentDock != nullptr && ToolBar->FCurrentDock != this) ToolBar->FCurrentDock->UndockToolBar(ToolBar);
  const bool loading = ComponentState().Contains(csLoading);
  TDockedToolBar* e = MakeEntry(ToolBar);
  ToolBar->FCurrentDock = nullptr;
  TurnToolBar(ToolBar);
  ToolBar->FCurrentDock = this;
  if (FToolBars->IndexOf(ToolBar) < 0) FToolBars->Add(ToolBar);
  ToolBar->SetRow(-1);
  Integer result = 0;
  if (!ToolBar->Visible() || rowless) {
    // A hidden toolbar stands in no row until it is shown.
    if (FHiddenToolBars->IndexOf(ToolBar) < 0) FHiddenToolBars->Add(ToolBar);
  } else if (!loading) {
    TRowCollectionItem* r = row >= 0 ? FRows->Items(row) : FRows->Add();
    result = r->AddToolBar(e);
  }
  ToolBar->Persistence()->SetEnabled(FPersistence->Enabled());
  ToolBar->Persistence()->SetKey(FPersistence->Key());
  ToolBar->Persistence()->SetLocation(FPersistence->Location());
  return result;
}

void TAdvDockPanel::UndockToolBar(TAdvCustomToolBar* ToolBar) {
  std::erase(FHiddenForRoom, static_cast<const TComponent*>(ToolBar));
  TDockedToolBar* e = EntryOf(ToolBar);
  bool remembered = false;
  if (e != nullptr && FRows && !ComponentState().Contains(csLoading)) {
    // Wherever it stands: its remembered index may be stale.
    if (const Integer r = FRows->IsToolBarAlreadyAdded(e); r >= 0) {
      // The row it shared is remembered, for it to come back to (floated
      // or docked elsewhere, and docked back to its place).
      const bool remember = !FDestroying && !ToolBar->ComponentState().Contains(csDestroying);
      if (remember) FRows->RememberRowWith(e, true);
      FRows->Items(r)->RemoveToolBar(e, !FDestroying);
      if (remember) {
        FRows->RememberRowWithout(e, r);
        remembered = true;
      }
    }
  }
  const Integer listedAt = FToolBars->IndexOf(ToolBar);
  std::erase_if(FLeftListPlaces, [ToolBar](const auto& p) { return p.first == static_cast<const TComponent*>(ToolBar); });
  if (remembered && listedAt >= 0) FLeftListPlaces.emplace_back(ToolBar, listedAt);
  FToolBars->Remove(ToolBar);
  FHiddenToolBars->Remove(ToolBar);
  DropEntry(ToolBar, !remembered);
  // Its remembered row goes with it, should it be freed away from here.
  if (remembered && ToolBar != nullptr) ToolBar->FreeNotification(this);
  if (ToolBar != nullptr && ToolBar->FCurrentDock == this) ToolBar->FCurrentDock = nullptr;
}

void TAdvDockPanel::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (Message.Msg != CM_CONTROLCHANGE) return;
  auto* tb = dynamic_cast<TAdvCustomToolBar*>(reinterpret_cast<TControl*>(Message.WParam));
  if (Message.LParam != 0) {
    if (tb != nullptr && !FDestroying) DockToolBar(tb);
    return;
  }
  // A control leaving: a toolbar being destroyed is no longer one, so the
  // entry is found by address alone.
  auto* c = reinterpret_cast<TControl*>(Message.WParam);
  for (const auto& e : FEntries) {
    if (static_cast<TControl*>(e->ToolBar()) != c) continue;
    TAdvCustomToolBar* t = e->ToolBar();
    if (c->ComponentState().Contains(csDestroying)) {
      // Its toolbar part is gone: only the lists and rows are tidied.
      if (FRows) {
        if (!FDestroying) FRows->LastOfRowFreed(e.get());
        if (const Integer r = FRows->IsToolBarAlreadyAdded(e.get()); r >= 0) FRows->Items(r)->ForgetToolBar(e.get());
        if (!FDestroying) FRows->DeleteEmptyRows();
      }
      FToolBars->Remove(t);
      FHiddenToolBars->Remove(t);
      DropEntry(t, true);
      if (!FDestroying && FRows) FRows->UpdateRowRects();
    } else {
      UndockToolBar(t);
    }
    return;
  }
}

void TAdvDockPanel::AlignControl(TControl* AControl) {
  TCustomControl::AlignControl(AControl);
  // A docked toolbar shown or hidden asks its parent to align it.
  auto* tb = dynamic_cast<TAdvCustomToolBar*>(AControl);
  if (tb == nullptr || FApplyingLayout || FDestroying) return;
  const TDockedToolBar* e = EntryOf(tb);
  // Moved by the rows while they lay it out (hidden, it still stands in its
  // row until the panel hears of it): the rows hold that row, so the hiding
  // waits for the align request its own notice makes next.
  if (e == nullptr || e->Applying()) return;
  if (tb->Visible() == (FHiddenToolBars->IndexOf(tb) >= 0)) ToolBarVisibleChanged(tb);
}

void TAdvDockPanel::ToolBarBoundsChanging(TAdvCustomToolBar* ToolBar, Integer& ALeft, Integer& ATop, Integer& AWidth,
                                          Integer& AHeight, bool AlongAsked) {
  if (FDestroying || FScaling || ComponentState().Contains(csLoading) || ToolBar == nullptr || !ToolBar->Visible() ||
      ToolBar->Row() < 0)
    return;
  TDockedToolBar* e = EntryOf(ToolBar);
  if (e == nullptr || e->Applying()) return;
  if (FRows->ReturnToRowSplit(e, ALeft, ATop, AWidth, AHeight)) {
    // Back where it left: in the panel's list too.
    const auto place = std::find_if(FLeftListPlaces.begin(), FLeftListPlaces.end(),
                                    [ToolBar](const auto& p) { return p.first == static_cast<const TComponent*>(ToolBar); });
    if (place != FLeftListPlaces.end()) {
      const Integer from = FToolBars->IndexOf(ToolBar);
      if (from >= 0) FToolBars->Move(from, std::min(place->second, FToolBars->Count() - 1));
      FLeftListPlaces.erase(place);
    }
    return;
  }
  FRows->BoundsChanging(e, ALeft, ATop, AWidth, AHeight, AlongAsked);
}

void TAdvDockPanel::ToolBarBoundsChanged(TAdvCustomToolBar* ToolBar) {
  if (FDestroying || FApplyingLayout || FScaling || ComponentState().Contains(csLoading) || !FRows) return;
  TDockedToolBar* e = EntryOf(ToolBar);
  // A toolbar that sized itself directly (its controls changed): the rows
  // make room for it or take up what it gave back.
  if (e == nullptr || e->Applying() || FRows->IsToolBarAlreadyAdded(e) < 0) return;
  FRows->UpdateRowRects();
}

void TAdvDockPanel::ToolBarVisibleChanged(TAdvCustomToolBar* ToolBar) {
  TDockedToolBar* e = EntryOf(ToolBar);
  if (e == nullptr) return;
  // Shown or hidden by someone else: no longer the panel's to show.
  std::erase(FHiddenForRoom, static_cast<const TComponent*>(ToolBar));
  if (ToolBar->Visible())
    FHiddenToolBars->Remove(ToolBar);
  else if (FHiddenToolBars->IndexOf(ToolBar) < 0)
    FHiddenToolBars->Add(ToolBar);
  FRows->ToolBarVisibleChanged(e);
  HideToolBarsWithoutRow();
}

void TAdvDockPanel::DropRowMadeForUnstored(Integer Row) {
  if (FDestroying) return;
  if (FLockHeight && FStoredRowCount >= 0 && Row >= FStoredRowCount && Row < FRows->Count() &&
      FRows->Items(Row)->ToolBarCount() == 0) {
    FRows->Delete(Row);
    FRows->UpdateRowRects();
  }
  // The rows it was put in among the stored toolbars stand as stored again.
  FRows->StrangersLeft();
}

void TAdvDockPanel::HideToolBarsWithoutRow() {
  if (FDestroying || !HeightLocked() || ComponentState().Contains(csLoading)) return;
  std::vector<TAdvCustomToolBar*> lost;
  for (const auto& e : FEntries)
    if (e->ToolBar()->Visible() && FRows->IsToolBarAlreadyAdded(e.get()) < 0) lost.push_back(e->ToolBar());
  for (TAdvCustomToolBar* tb : lost) {
    if (EntryOf(tb) == nullptr) continue;
    // Without a row it could be neither seen nor dragged: a locked panel
    // that has no room for it keeps it hidden.
    const TFlagHeld guard(FApplyingLayout);
    tb->SetVisible(false);
    if (FHiddenToolBars->IndexOf(tb) < 0) FHiddenToolBars->Add(tb);
    std::erase(FHiddenForRoom, static_cast<const TComponent*>(tb));
    FHiddenForRoom.push_back(tb);
  }
}

bool TAdvDockPanel::ToolBarFullSizeChanged(TAdvCustomToolBar* ToolBar) {
  TDockedToolBar* e = EntryOf(ToolBar);
  if (e == nullptr) return false;
  const Integer r = FRows->IsToolBarAlreadyAdded(e);
  // It leaves its row-mates: remembered, so that full size switched off
  // again puts it back among them.
  e->FSplitMate = nullptr;
  if (r >= 0)
    for (IDockBar* b : FRows->Items(r)->ToolBarList())
      if (b != e) {
        e->FSplitMate = static_cast<TDockedToolBar*>(b);
        e->FSplitBounds = ToolBar->BoundsRect();
        break;
      }
  if (!HeightLocked() || r < 0) {
    FRows->RememberRowWith(e);
    FRows->MoveToolBarToOwnRow(e);
    if (e->FSplitMate != nullptr) FRows->RememberRowWithout(e, FRows->IsToolBarAlreadyAdded(e->FSplitMate));
    return true;
  }
  // A locked panel makes no row for it: alone already, or into an empty row.
  if (FRows->Items(r)->ToolBarCount() == 1) {
    FRows->Items(r)->ArrangeToolBars();
    return true;
  }
  for (Integer i = 0; i < FRows->Count(); ++i)
    if (FRows->Items(i)->ToolBarCount() == 0) {
      FRows->RememberRowWith(e);
      FRows->MoveToolBarToRow(e, i);
      if (e->FSplitMate != nullptr) FRows->RememberRowWithout(e, FRows->IsToolBarAlreadyAdded(e->FSplitMate));
      return true;
    }
  return false;
}

void TAdvDockPanel::ToolBarFullSizeEnded(TAdvCustomToolBar* ToolBar) {
  TDockedToolBar* e = EntryOf(ToolBar);
  if (e == nullptr) return;
  TDockedToolBar* mate = std::exchange(e->FSplitMate, nullptr);
  // The row-mate must still be one of this panel's toolbars.
  if (mate == nullptr || std::none_of(FEntries.begin(), FEntries.end(), [mate](const auto& x) { return x.get() == mate; }))
    return;
  const Integer r = FRows->IsToolBarAlreadyAdded(e);
  if (r < 0 || FRows->Items(r)->ToolBarCount() != 1) return;
  Integer m = FRows->IsToolBarAlreadyAdded(mate);
  if (m < 0 || m == r || !FRows->Items(m)->IsAllowed(e)) return;
  TRowCollectionItem* target = FRows->Items(m);
  FRows->Items(r)->RemoveToolBar(e, true);
  // Where it stood along the row, as long as it was; the row settles it
  // among its mates.
  const TRect was = e->FSplitBounds;
  const TRect now = ToolBar->BoundsRect();
  const bool h = FDockAlign == daTop || FDockAlign == daBottom;
  e->SetBarBounds(h ? TRect{was.Left, now.Top, was.Right, now.Bottom} : TRect{now.Left, was.Top, now.Right, was.Bottom});
  target->InsertToolBar(e);
  if (!FRows->RestoreRowSplit(e, target->Index())) target->ArrangeToolBars();
  FRows->UpdateRowRects();
}

Integer TAdvDockPanel::FindRowForToolBar(TAdvCustomToolBar* ToolBar) {
  TDockedToolBar probe(ToolBar);
  const IDockBar* bar = EntryOf(ToolBar);
  if (bar == nullptr) bar = &probe;
  const Integer n = FRows->Count();
  // The row nearest the form's client area first.
  if (FDockAlign == daLeft || FDockAlign == daTop) {
    for (Integer i = n - 1; i >= 0; --i)
      if (FRows->Items(i)->IsAllowed(bar)) return i;
  } else {
    for (Integer i = 0; i < n; ++i)
      if (FRows->Items(i)->IsAllowed(bar)) return i;
  }
  return -1;
}

void TAdvDockPanel::ArrangeRowsIfNeeded() {
  for (Integer i = 0; i < FRows->Count(); ++i)
    if (FRows->Items(i)->NeedsArrange()) FRows->Items(i)->ArrangeToolBars();
}

void TAdvDockPanel::ArrangeRow(Integer Row) {
  // Scaling or laying a stored layout, the rows are laid once at the end:
  // a row arranged in its old rectangle meanwhile would move its toolbars.
  if (FDestroying || FScaling || FApplyingLayout || ComponentState().Contains(csLoading) || !FRows ||
      FRows->RowsHeld() || Row < 0 || Row >= FRows->Count())
    return;
  FRows->Items(Row)->ArrangeToolBars();
}

void TAdvDockPanel::ArrangeToolBars() { FRows->PackToolBars(); }

void TAdvDockPanel::StackToolBars() {
  // A locked panel keeps its rows: stacking would delete them (a toolbar
  // shown later would find none and stay hidden) and leave the panel as
  // high as before.
  if (HeightLocked()) return;
  std::vector<TDockedToolBar*> visible;
  for (Integer i = 0; i < FToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i);
    if (tb->Visible())
      if (TDockedToolBar* e = EntryOf(tb)) visible.push_back(e);
  }
  for (const auto& e : FEntries)
    if (e->ToolBar()->Visible()) e->SetBarRow(-1);
  FRows->Clear();
  if (visible.empty()) {
    FRows->UpdateRowRects();
    return;
  }
  TRowCollectionItem* row = nullptr;
  const bool h = FDockAlign == daTop || FDockAlign == daBottom;
  Integer at = 0;
  for (TDockedToolBar* e : visible) {
    // A full-size toolbar shares no row: it fills one of its own.
    if (e->BarFullSize()) {
      FRows->Add()->AddToolBar(e);
      continue;
    }
    if (row == nullptr) row = FRows->Add();
    row->AppendToolBar(e);
    e->SetBarRow(row->Index());
    TRect r = e->BarBounds();
    r = h ? TRect{at, 0, at + r.Width(), r.Height()} : TRect{0, at, r.Width(), at + r.Height()};
    FRows->RequestBounds(e, r);
    at += h ? e->BarBounds().Width() : e->BarBounds().Height();
  }
  FRows->UpdateRowRects();
}

// ---------------------------------------------------------------------------
// Properties

void TAdvDockPanel::SetAlign(TDockAlign Value) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (Value == FDockAlign) return;
  // Each toolbar keeps its place along its row on the new side.
  const TRowCollection::TPlacesAlong along = FRows->PlacesAlong();
  // A hidden toolbar stands in no row: its place along one turns with it,
  // for it to come back there when shown (not at its place across).
  std::vector<std::pair<TDockedToolBar*, TPoint>> hidden;
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FHiddenToolBars.get(), i);
    if (TDockedToolBar* e = EntryOf(tb); e != nullptr && FRows->IsToolBarAlreadyAdded(e) < 0)
      hidden.emplace_back(e, TPoint{tb->Left(), tb->Top()});
  }
  const bool wasHorizontal = FDockAlign == daTop || FDockAlign == daBottom;
  FDockAlign = Value;
  static constexpr TAlign aligns[] = {alLeft, alTop, alRight, alBottom};
  TCustomControl::SetAlign(aligns[Value]);
  for (Integer i = 0; i < FToolBars->Count(); ++i) TurnToolBar(ToolBarAt(FToolBars.get(), i));
  if (wasHorizontal != (Value == daTop || Value == daBottom))
    for (const auto& [e, at] : hidden) {
      // Across and along change places (the rows then settle it in its row).
      const TRect b = e->BarBounds();
      e->SetBarBounds(TRect{at.Y, at.X, at.Y + b.Width(), at.X + b.Height()});
    }
  // Turned, each row is laid anew along its new axis, each toolbar where it
  // stood along it: a side and back gives the rows as they were.
  FRows->LayRowsAt(along);
  FRows->UpdateRowRects();
  if (wasHorizontal != (Value == daTop || Value == daBottom)) {
    std::vector<IDockBar*> turned;
    for (const auto& [e, at] : hidden) turned.push_back(e);
    FRows->TurnHiddenSplits(turned);
  }
  Invalidate();
}

void TAdvDockPanel::SetMinimumSize(Integer Value) {
  if (Value == FMinimumSize || Value <= 0) return;
  FMinimumSize = Value;
  if (!DockDesigning()) FRows->UpdateDockSize();
}

void TAdvDockPanel::SetLockHeight(bool Value) {
  if (Value == FLockHeight) return;
  FLockHeight = Value;
  // Rows made since belong to the user, not to a store.
  FStoredRowCount = -1;
  if (Value || !FPropertiesLoaded) return;
  // Unlocked: rows emptied meanwhile go (toolbars hidden from them alone
  // get them back when shown), and shown toolbars that found no row while
  // it was locked get one.
  FRows->KeepEmptiedAlone(HiddenEntries(), FRows->Count());
  for (Integer i = FRows->Count() - 1; i >= 0; --i) FRows->DeleteRowIfEmpty(FRows->Items(i));
  for (Integer i = 0; i < FToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i);
    TDockedToolBar* e = EntryOf(tb);
    if (e != nullptr && tb->Visible() && FRows->IsToolBarAlreadyAdded(e) < 0) FRows->ToolBarVisibleChanged(e);
  }
  FRows->UpdateRowRects();
}

void TAdvDockPanel::SetUseRunTimeHeight(bool Value) {
  if (Value == FUseRunTimeHeight) return;
  FUseRunTimeHeight = Value;
  FRows->UpdateRowRects();
}

void TAdvDockPanel::SetPopupMenu(TPopupMenu* Value) {
  TCustomControl::SetPopupMenu(Value);
  if (auto* m = dynamic_cast<TAdvPopupMenu*>(Value); m != nullptr && FCurrentToolBarStyler != nullptr)
    m->SetMenuStyler(FCurrentToolBarStyler->CurrentAdvMenuStyler());
}

void TAdvDockPanel::PersistenceChanged() {
  // Every docked toolbar, a hidden one (in no row) too: left with the old
  // store, it would save its switched-off controls nowhere.
  for (const auto& e : FEntries) {
    TPersistence* p = e->ToolBar()->Persistence();
    p->SetEnabled(FPersistence->Enabled());
    p->SetKey(FPersistence->Key());
    p->SetLocation(FPersistence->Location());
  }
}

// ---------------------------------------------------------------------------
// Styler

void TAdvDockPanel::SetToolBarStyler(TCustomZadEdevAziStyler* Value) {
  if (Value != nullptr && Value == FToolBarStyler) return;
  if (FToolBarStyler != nullptr) FToolBarStyler->RemoveControl(this);
  FToolBarStyler = Value;
  if (Value != nullptr) {
    FCurrentToolBarStyler = Value;
    Value->AddControl(this);
    Value->FreeNotification(this);
  } else {
    FCurrentToolBarStyler = FInternalToolBarStyler.get();
  }
  if (!FDestroying && !ComponentState().Contains(csLoading)) {
    for (Integer i = 0; i < FToolBars->Count(); ++i) {
      TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i);
      tb->SetParentStyler(tb->ParentStyler());
      tb->Invalidate();
    }
  }
  SetPopupMenu(PopupMenu());
  Invalidate();
}

void TAdvDockPanel::StylerChanged(Integer AKind) {
  if (FDestroying || FCurrentToolBarStyler == nullptr) return;
  SetColor(FCurrentToolBarStyler->DockColor()->Color());
  if (AKind == skMenuStyler) SetPopupMenu(PopupMenu());
  Invalidate();
}

void TAdvDockPanel::SetColorTones(const TColorTones&) { Invalidate(); }

void TAdvDockPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  if (FRows) FRows->ForgetIdentity(static_cast<const void*>(AComponent));
  std::erase_if(FLeftListPlaces, [AComponent](const auto& p) { return p.first == AComponent; });
  std::erase(FHiddenForRoom, static_cast<const TComponent*>(AComponent));
  if (static_cast<TComponent*>(FToolBarStyler) == AComponent) {
    if (FDestroying) {
      FToolBarStyler = nullptr;
      FCurrentToolBarStyler = FInternalToolBarStyler.get();
    } else {
      SetToolBarStyler(nullptr);
    }
  }
}

// ---------------------------------------------------------------------------
// Parent, bounds and loading

void TAdvDockPanel::SetParent(TWinControl* AParent) {
  if (dynamic_cast<TAdvDockPanel*>(AParent) != nullptr || dynamic_cast<TAdvCustomToolBar*>(AParent) != nullptr)
    throw Exception(u"Invalid Parent");
  TCustomControl::SetParent(AParent);
}

void TAdvDockPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The rows follow a new size: the application's OnResize (the panel's, a
  // toolbar's) runs once they are done.
  TResizeEventHold hold;
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (ToolBarScaleSet || !HandleAllocated()) return;
  if (TCustomForm* form = GetParentForm(this)) {
    FormScaled = form->Scaled();
    const TMonitor* m = form->Monitor();
    UpdateToolBarDPIScale(m != nullptr ? m->PixelsPerInch() : form->CurrentPPI());
  }
}

void TAdvDockPanel::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  if (M <= 0 || D <= 0) return;
  if (IsDpiChange && M != D && !ComponentState().Contains(csLoading)) ChangeToolBarResolution(M);
  if (!FRows || FDestroying) {
    TCustomControl::ChangeScale(M, D, IsDpiChange);
    return;
  }
  // The panel and its toolbars scale (each toolbar measures itself at the
  // new resolution) with the rows held; then the rows are laid once, each
  // toolbar in its row and order, at its scaled place along it.
  {
    const TFlagHeld guard(FScaling);
    if (M != D && !ComponentState().Contains(csLoading)) FRows->ResolutionChanging();
    FRows->BeginRowUpdate();
    try {
      TCustomControl::ChangeScale(M, D, IsDpiChange);
    } catch (...) {
      FRows->EndRowUpdate();
      throw;
    }
  }
  FRows->EndRowUpdate();
}

void TAdvDockPanel::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  if (FRows && !FDestroying) {
    FRows->UpdateRowRects();
    FitHiddenFullSizeToolBars();
  }
}

Integer TAdvDockPanel::FullSizeLength() const {
  const bool h = FDockAlign == daTop || FDockAlign == daBottom;
  return std::max(1, (h ? Width() : Height()) - 2 * DockOffSetX - 2 * RowOffSetX);
}

void TAdvDockPanel::FitHiddenFullSizeToolBars() {
  if (ComponentState().Contains(csLoading) || FApplyingLayout) return;
  const Integer len = FullSizeLength();
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FHiddenToolBars.get(), i);
    if (!tb->FullSize() || tb->Visible() || tb->Parent() != this) continue;
    const bool h = tb->IsHorizontal();
    if ((h ? tb->Width() : tb->Height()) == len) continue;
    // Free of the length its last row fixed in its constraints.
    TSizeConstraints* c = tb->Constraints();
    const bool oldAllow = tb->AllowBoundChange();
    tb->SetAllowBoundChange(true);
    if (h) {
      c->SetMinWidth(0);
      c->SetMaxWidth(0);
      tb->SetBounds(tb->Left(), tb->Top(), len, tb->Height());
    } else {
      c->SetMinHeight(0);
      c->SetMaxHeight(0);
      tb->SetBounds(tb->Left(), tb->Top(), tb->Width(), len);
    }
    tb->SetAllowBoundChange(oldAllow);
  }
}

void TAdvDockPanel::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  const bool h = FDockAlign == daTop || FDockAlign == daBottom;
  std::vector<TAdvCustomToolBar*> sorted;
  for (Integer i = 0; i < FToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i);
    auto key = [h](const TAdvCustomToolBar* t) {
      return h ? std::pair{t->Top(), t->Left()} : std::pair{t->Left(), t->Top()};
    };
    // Before the first that is greater: ties keep their docking order.
    const auto at =
        std::upper_bound(sorted.begin(), sorted.end(), tb,
                         [&](const TAdvCustomToolBar* a, const TAdvCustomToolBar* b) { return key(a) < key(b); });
    sorted.insert(at, tb);
    tb->SetButtonsRotated(!h);
  }
  // The rows are built from the designed positions alone. Each row is
  // placed as it comes: a toolbar designed beside another finds that row
  // by its place.
  for (const auto& e : FEntries) e->SetBarRow(-1);
  FRows->Clear();
  for (TAdvCustomToolBar* tb : sorted) {
    TDockedToolBar* e = MakeEntry(tb);
    if (!tb->Visible()) {
      if (FHiddenToolBars->IndexOf(tb) < 0) FHiddenToolBars->Add(tb);
      continue;
    }
    const Integer l = tb->Left(), t = tb->Top();
    FRows->Add()->AddToolBar(e);
    // The designed positions bring toolbars of one row together again.
    // They are the form's pixels already: a form made at another resolution
    // than it was designed at scales its controls before they finish
    // loading, and a form moved since scaled them too (scaled again here,
    // they stood apart by the scale once more).
    TRect r = tb->BoundsRect();
    FRows->RequestBounds(e, TRect{l, r.Top, l + r.Width(), r.Bottom});
    r = tb->BoundsRect();
    FRows->RequestBounds(e, TRect{r.Left, t, r.Right, t + r.Height()});
  }
  if (FPersistence->Enabled() && !DockDesigning()) LoadToolBarsPosition();
  if (watch.Gone()) return;
  FPropertiesLoaded = true;
}

// ---------------------------------------------------------------------------
// Painting

TRect TAdvDockPanel::PaintedPart() const {
  const TRect whole = ClientRect();
  using control_limits::kMaxBitmapSide;
  if (whole.Width() <= kMaxBitmapSide && whole.Height() <= kMaxBitmapSide) return whole;
  // Grown far past any screen (by a toolbar a control made that large), the
  // panel cannot have a bitmap of its size: it paints what its parents show
  // of it, and of that no more than a bitmap holds.
  TRect seen = whole;
  Integer dx = 0, dy = 0;
  for (const TControl* c = this; c->Parent() != nullptr; c = c->Parent()) {
    dx += c->Left();
    dy += c->Top();
    TRect shown = c->Parent()->ClientRect();
    shown = TRect{shown.Left - dx, shown.Top - dy, shown.Right - dx, shown.Bottom - dy};
    seen = TRect{std::max(seen.Left, shown.Left), std::max(seen.Top, shown.Top), std::min(seen.Right, shown.Right),
                 std::min(seen.Bottom, shown.Bottom)};
  }
  if (seen.IsEmpty()) return TRect{0, 0, 0, 0};
  seen.Right = std::min(seen.Right, seen.Left + kMaxBitmapSide);
  seen.Bottom = std::min(seen.Bottom, seen.Top + kMaxBitmapSide);
  return seen;
}

void TAdvDockPanel::Paint() {
  TCustomControl::Paint();
  const TRect part = PaintedPart();
  FMyImageAt = TPoint{part.Left, part.Top};
  FMyImage->SetSize(part.Width(), part.Height());
  if (FMyImage->Empty()) return;
  TCanvas* c = FMyImage->Canvas();
  // Drawn in the panel's own coordinates.
  SetViewportOrgEx(c->Handle(), -part.Left, -part.Top, nullptr);
  TCustomZadEdevAziStyler* s =
      FCurrentToolBarStyler != nullptr && !FCurrentToolBarStyler->ComponentState().Contains(csDestroying)
          ? FCurrentToolBarStyler
          : FInternalToolBarStyler.get();
  const TRect r = ClientRect();
  TGradientBackground* d = s->DockColor();
  if (d->ColorTo() == clNone) {
    if (d->Color() != clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(d->Color());
      c->Pen()->SetColor(d->Color());
      c->Rectangle(r);
    }
  } else {
    toolbar::DrawGradient(c, d->Color(), d->ColorTo(), d->Steps(), r, d->Direction() == gdHorizontal);
  }
  TBitmap* bg = s->BackGround();
  if (bg != nullptr && !bg->Empty()) {
    switch (s->BackGroundDisplay()) {
      case bdTile: {
        // Only the tiles over the painted part.
        const Integer bw = std::max(1, bg->Width()), bh = std::max(1, bg->Height());
        const Integer x0 = 1 + std::max(0, part.Left - 1) / bw * bw, y0 = 1 + std::max(0, part.Top - 1) / bh * bh;
        const Integer x1 = std::min(Width() - 2, part.Right), y1 = std::min(Height() - 2, part.Bottom);
        for (Integer x = x0; x < x1; x += bw)
          for (Integer y = y0; y < y1; y += bh) c->Draw(x, y, bg);
        break;
      }
      case bdCenter: c->Draw((Width() - bg->Width()) / 2, (Height() - bg->Height()) / 2, bg); break;
      case bdStretch: c->StretchDraw(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, bg); break;
    }
  }
  SetViewportOrgEx(c->Handle(), 0, 0, nullptr);
  Canvas()->Draw(part.Left, part.Top, FMyImage.get());
  // The toolbars draw their corners in the colours of this picture: one
  // that painted before it, after a size change, took the old picture's.
  if (const TPoint size{Width(), Height()}; size.X != FPaintedSize.X || size.Y != FPaintedSize.Y) {
    FPaintedSize = size;
    for (Integer i = 0; i < FToolBars->Count(); ++i)
      if (TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i); tb->Parent() == this) tb->Invalidate();
  }
}

Integer TAdvDockPanel::LockedRowBound() const {
  // Rows of the thinnest thickness across the form (or the screen).
  Integer across = Screen != nullptr ? std::max(Screen->Width(), Screen->Height()) : 0;
  if (const TCustomForm* form = GetParentForm(this))
    across = std::max(form->Width(), form->Height());
  return std::clamp(across / std::max(1, ScaleToolBarSize(MinRowThickness, DockScale())), 1, MaxStoredToolBars);
}

TColor TAdvDockPanel::BackBufferPixel(Integer X, Integer Y) const {
  X -= FMyImageAt.X;
  Y -= FMyImageAt.Y;
  if (!FMyImage || X < 0 || Y < 0 || X >= FMyImage->Width() || Y >= FMyImage->Height()) return clNone;
  return FMyImage->Canvas()->Pixels(X, Y);
}

// ---------------------------------------------------------------------------
// Layout store

void TAdvDockPanel::SaveToolBarsPosition() {
  if (DockDesigning()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenPersistenceStore(*FPersistence);
  if (!ini) return;
  SaveToolBarsPosition(ini.get(), FPersistence->Section());
}

void TAdvDockPanel::SaveToolBarsPosition(TCustomIniFile* Ini, const String& Section) {
  if (Ini == nullptr) return;
  WriteToolBarsPosition(Ini, Section);
  // Written now, so that a failure reaches the caller.
  Ini->UpdateFile();
}

bool TAdvDockPanel::SavedWithLayout(const TAdvCustomToolBar* ToolBar) const {
  return FDestroying && std::find(FSavedWithLayout.begin(), FSavedWithLayout.end(),
                                  static_cast<const TComponent*>(ToolBar)) != FSavedWithLayout.end();
}

void TAdvDockPanel::WriteToolBarsPosition(TCustomIniFile* Ini, const String& Section) {
  // Rows in order, then the hidden toolbars; toolbars without a name cannot
  // be told apart in the store.
  std::vector<TAdvCustomToolBar*> order;
  for (Integer i = 0; i < FRows->Count(); ++i)
    for (IDockBar* b : FRows->Items(i)->ToolBarList()) order.push_back(static_cast<TDockedToolBar*>(b)->ToolBar());
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i) order.push_back(ToolBarAt(FHiddenToolBars.get(), i));
  TStoredDockLayout layout;
  layout.RowCount = FRows->Count();
  // The places are this resolution's pixels: loaded at another, they scale.
  layout.PixelsPerInch = Integer(Round(double(DockScale()) * 96.0));
  const TStoredDockLayout* origin = StandingOrigin();
  std::vector<const TAdvCustomToolBar*> written;
  for (TAdvCustomToolBar* tb : order) {
    if (tb->Name().empty()) continue;
    written.push_back(tb);
    TStoredToolBar t;
    t.Name = tb->Name();
    t.Row = tb->Row();
    t.Left = tb->Left();
    t.Top = tb->Top();
    t.Width = tb->Width();
    t.Height = tb->Height();
    t.Visible = tb->Visible();
    // A hidden one that comes back among the others of its row in an order
    // its place no longer says: the order beside the place (which stays
    // its own: loaded, it stands hidden where it stood).
    if (!tb->Visible())
      if (const TDockedToolBar* e = EntryOf(tb))
        if (const std::optional<const IDockBar*> after = FRows->ComesBackAfter(e)) {
          const String name =
              *after == nullptr ? String() : static_cast<const TDockedToolBar*>(*after)->ToolBar()->Name();
          if (*after == nullptr || !name.empty()) t.BackAfter = name;
        }
    layout.ToolBars.push_back(std::move(t));
  }
  // Toolbars hidden from rows of their own keep those rows for a load to
  // give back (a locked panel's too, for when it is unlocked): all of them
  // or none (one without a name is not stored, and the others' indices
  // count its row).
  {
    const auto alone = FRows->AloneRowsNow();
    std::vector<std::pair<std::size_t, Integer>> rows;
    for (const auto& [id, row] : alone)
      for (std::size_t k = 0; k < written.size(); ++k)
        if (static_cast<const TComponent*>(written[k]) == id && !written[k]->Visible()) rows.emplace_back(k, row);
    // A row kept empty that none of them names is no one's (a toolbar left
    // it): counted beside them, so that a load tells it from a row too many.
    // One that another hidden toolbar names is that one's once the panel is
    // unlocked, which no lone row says: then none of them is stored.
    Integer unnamed = 0;
    bool named = true;
    for (Integer i = 0; i < FRows->Count(); ++i)
      if (FRows->Items(i)->ToolBarCount() == 0 &&
          std::none_of(rows.begin(), rows.end(), [&](const auto& x) { return written[x.first]->Row() == i; })) {
        if (std::any_of(written.begin(), written.end(),
                        [i](const TAdvCustomToolBar* tb) { return !tb->Visible() && tb->Row() == i; }))
          named = false;
        else
          ++unnamed;
      }
    // One that went from the panel since (floating, or docked elsewhere)
    // owns no row here.
    const auto hiddenHere = std::count_if(alone.begin(), alone.end(), [this](const auto& x) {
      for (Integer i = 0; i < FHiddenToolBars->Count(); ++i)
        if (static_cast<const void*>(static_cast<const TComponent*>(ToolBarAt(FHiddenToolBars.get(), i))) == x.first)
          return true;
      return false;
    });
    // The first of a row of several keeps its index, the others join it.
    if (named && !rows.empty() && std::ptrdiff_t(rows.size()) == hiddenHere) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [k, row] = rows[i];
        if (i > 0 && rows[i - 1].second == row)
          layout.ToolBars[k].AloneJoin = row;
        else
          layout.ToolBars[k].AloneRow = row;
      }
      if (unnamed > 0) layout.LeftEmptyRows = unnamed;
    }
    // Those hidden from one row come back into it in the order they left
    // it, which their places no longer say once the panel moved them
    // apart (narrowed, or scaled): each of the others keeps the one it
    // comes back after.
    const bool h = FRows->Horizontal();
    auto along = [&](std::size_t k) { return h ? written[k]->Left() : written[k]->Top(); };
    for (std::size_t i = 0, j = 0; i < rows.size(); i = j) {
      bool placed = true;
      for (j = i + 1; j < rows.size() && rows[j].second == rows[i].second; ++j)
        placed = placed && along(rows[j - 1].first) < along(rows[j].first);
      if (placed || !layout.ToolBars[rows[i].first].AloneRow) continue;
      for (std::size_t m = i + 1; m < j; ++m) layout.ToolBars[rows[m].first].BackAfter = written[rows[m - 1].first]->Name();
    }
  }
  if (origin != nullptr) {
    // Under the names the entries have (the origin's are the same but for
    // case, as the load matched them).
    TOriginDockLayout o{*origin->PixelsPerInch, *origin->RowCount, origin->ToolBars};
    for (TStoredToolBar& t : o.ToolBars)
      for (const TStoredToolBar& e : layout.ToolBars)
        if (SameText(e.Name, t.Name)) t.Name = e.Name;
    layout.Origin = std::move(o);
  }
  WriteDockLayout(*Ini, Section, layout);
}

std::vector<TRowCollection::TStoredAlong> TAdvDockPanel::StoredRowsOf(const TStoredDockLayout& Layout) const {
  std::vector<TRowCollection::TStoredAlong> rows(std::size_t(Layout.RowCount.value_or(0)));
  std::vector<const TAdvCustomToolBar*> seen;
  for (const TStoredToolBar& st : Layout.ToolBars) {
    const TAdvCustomToolBar* tb = nullptr;
    for (Integer i = 0; i < FToolBars->Count() && tb == nullptr; ++i)
      if (const TAdvCustomToolBar* t = ToolBarAt(FToolBars.get(), i); !t->Name().empty() && SameText(t->Name(), st.Name))
        tb = t;
    if (tb == nullptr || std::find(seen.begin(), seen.end(), tb) != seen.end() || st.Visible != tb->Visible())
      return {};
    seen.push_back(tb);
    if (!tb->Visible()) continue;
    const bool h = tb->IsHorizontal();
    const std::optional<Integer> pos = h ? st.Left : st.Top, len = h ? st.Width : st.Height;
    if (st.Row < 0 || std::size_t(st.Row) >= rows.size() || !pos || !len) return {};
    rows[std::size_t(st.Row)].emplace_back(static_cast<const TComponent*>(tb), std::pair{*pos, *len});
  }
  if (Integer(seen.size()) != FToolBars->Count()) return {};
  // A locked panel keeps the rows of its hidden toolbars, empty: they are
  // rows of its layout too.
  if (rows.empty() || FLockHeight) return rows;
  // An unlocked panel has none: a row a locked panel stored empty went at
  // the load, and stands here only as the row the toolbars hidden from it
  // get back when shown (each of them at that row's index). It is then left
  // out of the rows compared; any other empty row does not stand.
  const auto alone = FRows->AloneRowsNow();
  std::vector<TRowCollection::TStoredAlong> standing;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].empty()) {
      standing.push_back(std::move(rows[i]));
      continue;
    }
    bool remembered = false;
    for (const TStoredToolBar& st : Layout.ToolBars) {
      if (st.Row != Integer(i) || st.Visible.value_or(true)) continue;
      const TComponent* id = nullptr;
      for (const TAdvCustomToolBar* t : seen)
        if (SameText(t->Name(), st.Name)) id = t;
      if (std::none_of(alone.begin(), alone.end(),
                       [&](const auto& x) { return x.first == id && x.second == Integer(i); }))
        return {};
      remembered = true;
    }
    if (!remembered) return {};
  }
  if (standing.empty()) return {};
  return standing;
}

const TStoredDockLayout* TAdvDockPanel::StandingOrigin() const {
  if (!FLaidOrigin) return nullptr;
  const TStoredDockLayout& origin = FLaidOrigin->Layout;
  if (!origin.PixelsPerInch || !origin.RowCount ||
      *origin.PixelsPerInch == Integer(Round(double(DockScale()) * 96.0)))
    return nullptr;
  // Kept whole or not at all: a load takes it only so.
  for (const TStoredToolBar& t : origin.ToolBars)
    if (!t.Left || !t.Top || !t.Width || !t.Height || !t.Visible) return nullptr;
  const std::vector<TRowCollection::TStoredAlong> rows = StoredRowsOf(origin);
  if (rows.empty() || !FRows->StandsAsLaidFrom(Single(*origin.PixelsPerInch) / 96.0f, rows)) return nullptr;
  // The hidden toolbars stand where the load put them.
  if (FLaidOrigin->Hidden.size() != std::size_t(FHiddenToolBars->Count())) return nullptr;
  for (Integer i = 0; i < FHiddenToolBars->Count(); ++i) {
    const TAdvCustomToolBar* tb = ToolBarAt(FHiddenToolBars.get(), i);
    const auto& hidden = FLaidOrigin->Hidden;
    if (std::none_of(hidden.begin(), hidden.end(), [tb](const auto& x) {
          return std::get<0>(x) == tb && std::get<1>(x) == tb->Row() && std::get<2>(x) == tb->BoundsRect();
        }))
      return nullptr;
  }
  return &origin;
}

std::vector<TAdvDockPanel*> TAdvDockPanel::OtherDockPanels() {
  std::vector<TAdvDockPanel*> found;
  TWinControl* root = nullptr;
  for (TWinControl* p = Parent(); p != nullptr; p = p->Parent())
    if (dynamic_cast<TCustomForm*>(p) != nullptr) {
      root = p;
      break;
    }
  if (root == nullptr) return found;
  // Bounded by the controls that exist, each visited once.
  std::vector<TWinControl*> todo{root};
  while (!todo.empty()) {
    TWinControl* w = todo.back();
    todo.pop_back();
    for (Integer i = 0; i < w->ControlCount(); ++i) {
      auto* c = dynamic_cast<TWinControl*>(w->Controls(i));
      if (c == nullptr || c == this) continue;
      if (auto* p = dynamic_cast<TAdvDockPanel*>(c)) found.push_back(p);
      todo.push_back(c);
    }
  }
  return found;
}

void TAdvDockPanel::LoadToolBarsPosition() {
  if (DockDesigning()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenPersistenceStoreToLoad(*FPersistence);
  if (!ini) return;
  LoadToolBarsPosition(ini.get(), FPersistence->Section());
}

void TAdvDockPanel::LoadToolBarsPosition(TCustomIniFile* Ini, const String& Section) {
  if (Ini == nullptr) return;
  // A toolbar's own stored place and a toolbar taken over run the
  // application's events (OnDocked, OnUnDocked): they may free this panel,
  // another panel or any toolbar.
  TDestroyWatch self(this);
  // Held from the placing on: the resizes it causes reach the application
  // from the message loop, once it is done.
  std::optional<TResizeEventHold> resizes;
  {
    // A toolbar whose own layout makes it float leaves the entries.
    std::vector<TAdvCustomToolBar*> pending;
    for (const auto& e : FEntries)
      if (FRows->IsToolBarAlreadyAdded(e.get()) >= 0 && !e->ToolBar()->FPersistSettingLoaded)
        pending.push_back(e->ToolBar());
    for (TAdvCustomToolBar* tb : pending) {
      // A toolbar freed meanwhile has no entry any more.
      if (EntryOf(tb) != nullptr) tb->LoadPosition();
      if (self.Gone()) return;
    }
  }
  // Checked field by field before anything is applied.
  TStoredDockLayout layout = ReadDockLayout(*Ini, Section);
  FLaidOrigin.reset();
  FRows->ForgetLaidForStrangers();
  auto rememberOrigin = [&] {
    FLaidOrigin = std::make_unique<TLaidOrigin>();
    FLaidOrigin->Layout = layout;
    for (Integer i = 0; i < FHiddenToolBars->Count(); ++i) {
      const TAdvCustomToolBar* tb = ToolBarAt(FHiddenToolBars.get(), i);
      FLaidOrigin->Hidden.emplace_back(tb, tb->Row(), tb->BoundsRect());
    }
  };
  // Stored at another resolution: the places scale to this one, as the
  // panel's would had the form been moved here (a store without the key
  // loads as written).
  const Single here = DockScale();
  const Integer herePpi = Integer(Round(double(here) * 96.0));
  auto scaleOf = [&](const TStoredDockLayout& L) {
    return L.PixelsPerInch && *L.PixelsPerInch != herePpi ? Single(*L.PixelsPerInch) / 96.0f : here;
  };
  if (scaleOf(layout) != here && !FLockHeight) {
    // Laid from exactly this layout at its resolution, and nothing but the
    // panel moved its toolbars since: it stands as the layout moved here
    // already, and keeps what gives it back there.
    const std::vector<TRowCollection::TStoredAlong> rows = StoredRowsOf(layout);
    if (!rows.empty() && FRows->StandsAsLaidFrom(scaleOf(layout), rows)) {
      rememberOrigin();
      return;
    }
  }
  // The entries as stored, when they keep lone rows of hidden toolbars.
  std::optional<TStoredDockLayout> aloneStored;
  if (std::any_of(layout.ToolBars.begin(), layout.ToolBars.end(),
                  [](const TStoredToolBar& t) { return bool(t.AloneRow); }))
    aloneStored = layout;
  // Laid from a layout of another resolution and saved as it was laid:
  // that layout, as it was stored, is what the user left. At its own
  // resolution it comes back exactly, and the rows learn the places it was
  // saved with too, to give them back at theirs; elsewhere it is laid from
  // again, as at the first start away (laid from the places it gave there,
  // a second start away or a third resolution rounded them once more and
  // the way home moved toolbars).
  std::optional<TStoredDockLayout> laidThere;
  if (layout.Origin) {
    if (layout.Origin->PixelsPerInch == herePpi) {
      laidThere = layout;
      laidThere->Origin.reset();
    }
    layout = OriginLayout(layout);
  }
  const Single storedScale = scaleOf(layout);
  // Halves away from zero, as a form moved from there scales its toolbars:
  // laid from the store, a layout stands where the same layout moved here
  // stands (a panel that already stands so keeps its places).
  const Integer storedPpi = storedScale == here ? herePpi : layout.PixelsPerInch.value_or(herePpi);
  auto scaled = [&](Integer V) { return storedPpi == herePpi ? V : MulDiv(V, herePpi, storedPpi); };
  if (layout.ToolBars.empty()) {
    // A locked panel that its toolbars all left keeps its empty rows (a
    // toolbar designed here that another panel's store takes later leaves
    // its row empty then).
    if (FLockHeight && layout.RowCount) {
      const Integer keep = std::min(*layout.RowCount, LockedRowBound());
      FStoredRowCount = keep;
      if (FRows->Count() != keep) {
        FRows->BeginRowUpdate();
        while (FRows->Count() < keep) FRows->Add();
        // Rows past the stored ones that toolbars designed here left empty
        // for another panel's store go, as those they leave later do.
        for (Integer i = FRows->Count() - 1; i >= keep; --i)
          if (FRows->Items(i)->ToolBarCount() == 0) FRows->Delete(i);
        FRows->EndRowUpdate();
      }
    }
    return;
  }

  auto named = [](const TAdvCustomToolBar* T, const String& Name) {
    return !T->Name().empty() && SameText(T->Name(), Name);
  };
  std::vector<IDockBar*> sharedHidden;
  {
    struct TLayoutGuard {
      bool& Flag;
      const TDestroyWatch& Panel;
      TLayoutGuard(bool& F, const TDestroyWatch& P) : Flag(F), Panel(P) { Flag = true; }
      ~TLayoutGuard() {
        if (!Panel.Gone()) Flag = false;
      }
    } guard(FApplyingLayout, self);

    // Rows: no more than toolbars that could fill them; without a believable
    // count the current number of rows.
    Integer available = FToolBars->Count();
    for (TAdvDockPanel* p : OtherDockPanels()) available += p->ZadEdevAziCount();
    // A locked panel may keep empty rows: as many as its form could show.
    if (FLockHeight) available = std::max(available, LockedRowBound());
    const Integer r = std::min(layout.RowCount.value_or(FRows->Count()), available);
    TRowUpdateGuard rowUpdate(FRows.get(), &self);
    for (const auto& e : FEntries) e->SetBarRow(-1);
    FRows->Clear();
    for (Integer i = 0; i < r; ++i) FRows->Add();

    // Toolbars the store names that stand on another panel of the form come
    // over first: they join this panel's list, and the store decides their
    // rows. Their own stored settings (controls the user switched off, a
    // floating place) are read as for the toolbars that were here. The
    // application's events run here, before anything is placed; the panels
    // are looked for anew each time.
    for (const TStoredToolBar& st : layout.ToolBars) {
      bool own = false;
      for (Integer i = 0; i < FToolBars->Count() && !own; ++i) own = named(ToolBarAt(FToolBars.get(), i), st.Name);
      if (own) continue;
      TAdvCustomToolBar* tb = nullptr;
      for (TAdvDockPanel* p : OtherDockPanels()) {
        for (Integer k = 0; k < p->ZadEdevAziCount() && tb == nullptr; ++k)
          if (named(p->ZadEdevAzis(k), st.Name)) tb = p->ZadEdevAzis(k);
        if (tb != nullptr) break;
      }
      if (tb == nullptr) continue;
      TAdvDockPanel* from = tb->AdvDockPanel();
      // A hidden one stands in no row, whatever row it remembers.
      const Integer fromRow = tb->Visible() ? tb->Row() : -1;
      {
        TDestroyWatch watch(from);
        // Stored hidden here, it comes over even when no row of a locked
        // panel takes it: the saving panel held it so.
        {
          const TTakingHidden taking(this, st.Visible.value_or(true) ? nullptr : tb);
          tb->SetParent(this);
        }
        if (self.Gone()) return;
        if (from != nullptr && !watch.Gone()) from->DropRowMadeForUnstored(fromRow);
      }
      // Freed, or gone elsewhere, in its events: it has no entry here.
      if (EntryOf(tb) == nullptr || tb->FPersistSettingLoaded) continue;
      tb->LoadPosition();
      if (self.Gone()) return;
    }
    // Rows the events took away come back: the store counts on them.
    while (FRows->Count() < r) FRows->Add();
    resizes.emplace();

    // Every toolbar of this panel by name (a hidden one too, so that the
    // store can show it again); each is placed once at most. Nothing below
    // calls out to the application (resizes wait for the message loop).
    std::vector<TAdvCustomToolBar*> unplaced;
    for (Integer i = 0; i < FToolBars->Count(); ++i) unplaced.push_back(ToolBarAt(FToolBars.get(), i));
    auto takeByName = [&](const String& Name) -> TAdvCustomToolBar* {
      for (auto it = unplaced.begin(); it != unplaced.end(); ++it)
        if (named(*it, Name)) {
          TAdvCustomToolBar* tb = *it;
          unplaced.erase(it);
          return tb;
        }
      return nullptr;
    };
    for (const TStoredToolBar& st : layout.ToolBars) {
      TAdvCustomToolBar* tb = takeByName(st.Name);
      if (tb == nullptr) continue;
      TDockedToolBar* e = EntryOf(tb);
      const bool visible = st.Visible.value_or(tb->Visible());
      const bool rowOk = st.Row >= 0 && st.Row < r;

      // Out of whatever row it stood in, then placed by the store.
      if (const Integer in = FRows->IsToolBarAlreadyAdded(e); in >= 0) FRows->Items(in)->ForgetToolBar(e);
      tb->SetRow(-1);
      if (visible && rowOk && FRows->Items(st.Row)->AppendToolBar(e)) {
        tb->SetRow(st.Row);
      } else if (visible) {
        // No usable row: placed as a toolbar the store does not name.
        unplaced.push_back(tb);
      } else {
        // Hidden: remembers its row for when it is shown (checked then; the
        // row may be gone already).
        tb->SetRow(st.Row);
      }
      // The toolbar measures itself first: a stored length is believed
      // only between its smallest and its full length, and its thickness is
      // its own (a stored one could make a row of any size).
      // (A full-size one's length is its row's.)
      const bool h = tb->IsHorizontal();
      const std::optional<Integer> storedLen = h ? st.Width : st.Height;
      Integer len = storedLen ? scaled(*storedLen) : (h ? tb->Width() : tb->Height());
      if (!tb->FullSize()) {
        tb->ArrangeControls(true);
        TSizeConstraints* c = tb->Constraints();
        const Integer lo = h ? c->MinWidth() : c->MinHeight(), hi = h ? c->MaxWidth() : c->MaxHeight();
        if (hi > 0) len = std::min(len, hi);
        len = std::max(len, lo);
      } else {
        // Its length is a row's: no longer than this panel's rows, and
        // free of the lengths another panel's row or its own measure set
        // (a hidden one keeps what it stored until a row fits it again).
        TSizeConstraints* c = tb->Constraints();
        if (h) {
          c->SetMinWidth(0);
          c->SetMaxWidth(0);
        } else {
          c->SetMinHeight(0);
          c->SetMaxHeight(0);
        }
        len = std::clamp(len, 1, FullSizeLength());
      }
      const Integer w = h ? len : tb->Width();
      const Integer hgt = h ? tb->Height() : len;
      const Integer l = st.Left ? scaled(*st.Left) : tb->Left();
      const Integer t = st.Top ? scaled(*st.Top) : tb->Top();
      const bool oldAllow = tb->AllowBoundChange();
      tb->SetAllowBoundChange(true);
      if (tb->BoundsRect() != TRect{l, t, l + w, t + hgt}) tb->SetBounds(l, t, w, hgt);
      tb->SetAllowBoundChange(oldAllow);
      if (visible)
        FHiddenToolBars->Remove(tb);
      else if (FHiddenToolBars->IndexOf(tb) < 0)
        FHiddenToolBars->Add(tb);
      if (tb->Visible() != visible) tb->SetVisible(visible);
    }
    // Toolbars stored hidden from rows they shared with stored ones, after
    // a row a locked panel keeps empty (it goes once the panel is unlocked,
    // and their indices would name other rows), before any row takes a
    // toolbar the store does not name: each of several from one row too,
    // as each keeps the row-mates left there when others are hidden after
    // it. (Loaded unlocked, the empty rows go below and the indices
    // follow.)
    for (const TStoredToolBar& st : layout.ToolBars) {
      if (!FLockHeight) break;
      if (st.Visible.value_or(true)) continue;
      TDockedToolBar* e = nullptr;
      for (Integer i = 0; i < FToolBars->Count() && e == nullptr; ++i)
        if (named(ToolBarAt(FToolBars.get(), i), st.Name)) e = EntryOf(ToolBarAt(FToolBars.get(), i));
      const Integer in = e != nullptr ? e->BarRow() : -1;
      if (e == nullptr || e->ToolBar()->Visible() || in < 0 || in >= FRows->Count()) continue;
      bool emptyBefore = false;
      for (Integer i = 0; i < in && !emptyBefore; ++i) emptyBefore = FRows->Items(i)->ToolBarCount() == 0;
      if (emptyBefore && FRows->Items(in)->ToolBarCount() > 0) sharedHidden.push_back(e);
    }
    // A panel whose height is locked keeps the rows it stored, empty ones
    // too (also while its form loads, before the lock takes effect: the
    // layout comes back as it was).
    if (!FLockHeight) {
      // A locked panel kept the rows of toolbars hidden from them alone,
      // empty, and stored them so: they go here, and the toolbars get them
      // back when shown. (Rows after the stored ones are those toolbars
      // taken over from other panels came through: no one's.)
      FRows->KeepEmptiedAlone(HiddenEntries(), r);
      // A toolbar hidden from a row that stays keeps that row, found by
      // its index once the empty ones before it went (as a panel that
      // is unlocked finds it by the toolbars it shared it with).
      std::vector<Integer> after(std::size_t(FRows->Count()), -1);
      for (Integer i = 0, k = 0; i < FRows->Count(); ++i)
        if (FRows->Items(i)->ToolBarCount() > 0) after[std::size_t(i)] = k++;
      // Empty rows kept as the lone rows of toolbars hidden from them come
      // back when those are shown, and the indices after them move on, as
      // in the panel that stored them: the others keep their rows by the
      // toolbars in them.
      const bool lone = !FRows->AloneRowsNow().empty();
      FRows->DeleteEmptyRows();
      for (IDockBar* b : HiddenEntries())
        if (const Integer was = b->BarRow(); was >= 0 && was < Integer(after.size()) && after[std::size_t(was)] >= 0) {
          b->SetBarRow(after[std::size_t(was)]);
          if (lone) sharedHidden.push_back(b);
        }
    } else {
      // A toolbar taken over from another panel came in through a row of
      // its own, which it left for its stored one: the locked panel keeps
      // the rows it stored, not those.
      for (Integer i = FRows->Count() - 1; i >= r; --i)
        if (FRows->Items(i)->ToolBarCount() == 0) FRows->Delete(i);
      FStoredRowCount = r;
    }
    for (TAdvCustomToolBar* tb : unplaced) {
      TDockedToolBar* e = EntryOf(tb);
      if (e == nullptr || !tb->Visible() || FRows->IsToolBarAlreadyAdded(e) >= 0) continue;
      if (HeightLocked()) {
        if (const Integer at = FindRowForToolBar(tb); at >= 0) {
          FRows->KeepLaidForStranger(at, e);
          FRows->Items(at)->AddToolBar(e);
        }
      } else {
        FRows->Add()->AddToolBar(e);
      }
    }
    // Places the rows and sizes the dock, once; a row shorter than its
    // stored places keeps them for when it is long enough.
    FRows->StoredPlacesLaid();
    rowUpdate.End();
  }
  // A shown toolbar the locked panel found no row for cannot be reached:
  // it is hidden, as a toolbar hidden by the store is.
  HideToolBarsWithoutRow();
  // Each toolbar fits its controls to the length it got: the rows follow
  // what that changes.
  for (Integer i = 0; i < FToolBars->Count(); ++i) {
    TAdvCustomToolBar* tb = ToolBarAt(FToolBars.get(), i);
    if (tb->Visible()) tb->UpdateHiddenControls();
  }
  FRows->UpdateRowRects();
  if (self.Gone()) return;
  // Each row's places in a stored layout, by toolbar, in the row's order.
  // With SameRows a row has none unless the layout kept its toolbars, and
  // only those, in one row.
  auto storedAlong = [&](const TStoredDockLayout& L, bool SameRows) {
    std::vector<TRowCollection::TStoredAlong> stored(std::size_t(FRows->Count()));
    for (Integer i = 0; i < FRows->Count(); ++i) {
      auto& row = stored[std::size_t(i)];
      const auto& list = FRows->Items(i)->ToolBarList();
      std::optional<Integer> in;
      for (IDockBar* b : list) {
        const TAdvCustomToolBar* tb = static_cast<TDockedToolBar*>(b)->ToolBar();
        const auto st =
            std::find_if(L.ToolBars.begin(), L.ToolBars.end(), [&](const TStoredToolBar& x) { return named(tb, x.Name); });
        const bool h = tb->IsHorizontal();
        if (st == L.ToolBars.end() || !(h ? st->Left : st->Top) || !(h ? st->Width : st->Height) ||
            (SameRows && in && *in != st->Row)) {
          row.clear();
          break;
        }
        in = st->Row;
        row.emplace_back(b->BarIdentity(), std::pair{h ? *st->Left : *st->Top, h ? *st->Width : *st->Height});
      }
      if (SameRows && in &&
          std::count_if(L.ToolBars.begin(), L.ToolBars.end(), [&](const TStoredToolBar& x) {
            return x.Row == *in && x.Visible.value_or(true);
          }) != std::ptrdiff_t(list.size()))
        row.clear();
    }
    return stored;
  };
  // Toolbars stored hidden from rows of their own get those rows back when
  // shown, while the rows stand as stored: the rows stored first, each shown
  // toolbar in the row stored for it and no other in them (after them, rows
  // of toolbars the store does not name, which another panel's store may
  // take).
  // The lone rows' indices count only the stored rows that hold shown
  // toolbars: the rows a locked panel kept empty stand here empty (locked)
  // or went (unlocked), and count for neither.
  if (aloneStored) {
    const TStoredDockLayout& stored = *aloneStored;
    bool fits = bool(stored.RowCount);
    std::vector<std::vector<const IDockBar*>> want(std::size_t(stored.RowCount.value_or(0)));
    std::vector<std::pair<IDockBar*, Integer>> alone;
    std::vector<std::pair<const IDockBar*, const TStoredToolBar*>> storedOf;
    for (const TStoredToolBar& st : stored.ToolBars) {
      TAdvCustomToolBar* tb = nullptr;
      for (Integer i = 0; i < FToolBars->Count() && tb == nullptr; ++i)
        if (named(ToolBarAt(FToolBars.get(), i), st.Name)) tb = ToolBarAt(FToolBars.get(), i);
      TDockedToolBar* e = tb != nullptr ? EntryOf(tb) : nullptr;
      if (e == nullptr) {
        // One stored shown that is not here leaves its row uncounted.
        fits = fits && !st.AloneRow && !st.AloneJoin && !st.Visible.value_or(true);
        continue;
      }
      if (tb->Visible()) {
        fits = fits && st.Row >= 0 && std::size_t(st.Row) < want.size();
        if (fits) want[std::size_t(st.Row)].push_back(e);
      } else if (st.AloneRow || st.AloneJoin) {
        alone.emplace_back(e, st.AloneRow ? *st.AloneRow : *st.AloneJoin);
        storedOf.emplace_back(e, &st);
      }
    }
    // Several hidden from one row make it again in the order they left it:
    // their places say it, unless the store keeps it beside them (each of
    // the others after the one it comes back after, from the first).
    {
      const bool h = FRows->Horizontal();
      std::stable_sort(alone.begin(), alone.end(), [h](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second < b.second;
        const TRect ra = a.first->BarBounds(), rb = b.first->BarBounds();
        return (h ? ra.Left : ra.Top) < (h ? rb.Left : rb.Top);
      });
      auto storedFor = [&](const IDockBar* b) {
        return std::find_if(storedOf.begin(), storedOf.end(), [b](const auto& x) { return x.first == b; })->second;
      };
      for (std::size_t i = 0, j = 0; i < alone.size(); i = j) {
        for (j = i + 1; j < alone.size() && alone[j].second == alone[i].second;) ++j;
        std::vector<std::pair<IDockBar*, Integer>> chain;
        for (std::size_t m = i; m < j; ++m)
          if (storedFor(alone[m].first)->AloneRow) chain.push_back(alone[m]);
        while (!chain.empty() && chain.size() < j - i) {
          const TAdvCustomToolBar* last = static_cast<TDockedToolBar*>(chain.back().first)->ToolBar();
          const auto next = std::find_if(alone.begin() + std::ptrdiff_t(i), alone.begin() + std::ptrdiff_t(j),
                                         [&](const auto& a) {
                                           const TStoredToolBar* st = storedFor(a.first);
                                           return st->AloneJoin && st->BackAfter && named(last, *st->BackAfter) &&
                                                  std::find(chain.begin(), chain.end(), a) == chain.end();
                                         });
          if (next == alone.begin() + std::ptrdiff_t(j)) break;
          chain.push_back(*next);
        }
        if (chain.size() == j - i) std::copy(chain.begin(), chain.end(), alone.begin() + std::ptrdiff_t(i));
      }
    }
    // A row stored empty is a locked panel's, kept for toolbars hidden from
    // it, or left empty by a toolbar: one that no stored hidden toolbar
    // names is believed only as one of those the store counts as left.
    Integer unnamed = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
      if (want[i].empty() &&
          std::none_of(stored.ToolBars.begin(), stored.ToolBars.end(), [&](const TStoredToolBar& st) {
            return st.Row == Integer(i) && !st.Visible.value_or(true) &&
                   std::any_of(alone.begin(), alone.end(), [&](const auto& a) {
                     return named(static_cast<TDockedToolBar*>(a.first)->ToolBar(), st.Name);
                   });
          }))
        ++unnamed;
    fits = fits && unnamed == stored.LeftEmptyRows.value_or(0);
    std::erase_if(want, [](const auto& r) { return r.empty(); });
    // The rows holding toolbars now, in order: the first ones hold exactly
    // the stored rows' shown toolbars; Spanned rows (empty ones too) reach
    // the last of them.
    Integer spanned = 0;
    std::size_t k = 0;
    for (Integer i = 0; fits && i < FRows->Count() && k < want.size(); ++i) {
      // A row too short for its toolbars' smallest lengths pushed the last
      // ones into rows of their own below it; they come back to it once it
      // is long enough, so they count as that row.
      std::vector<IDockBar*> list = FRows->Items(i)->ToolBarList();
      const Integer pushed = FRows->OverflowRowsAfter(i);
      for (Integer j = i + 1; j <= i + pushed; ++j)
        list.insert(list.end(), FRows->Items(j)->ToolBarList().begin(), FRows->Items(j)->ToolBarList().end());
      i += pushed;
      // A locked panel put the toolbars the store does not name into its
      // stored rows (it makes none for them), where another panel's store
      // may take them yet: the stored rows are told by the others.
      std::erase_if(list, [&](const IDockBar* b) {
        const TAdvCustomToolBar* tb = static_cast<const TDockedToolBar*>(b)->ToolBar();
        return std::none_of(stored.ToolBars.begin(), stored.ToolBars.end(),
                            [&](const TStoredToolBar& st) { return named(tb, st.Name); });
      });
      spanned = i + 1;
      if (list.empty()) continue;
      fits = list.size() == want[k].size() && std::all_of(list.begin(), list.end(), [&](const IDockBar* b) {
               return std::find(want[k].begin(), want[k].end(), b) != want[k].end();
             });
      ++k;
    }
    if (fits && k == want.size()) FRows->KeepStoredAlone(spanned, alone, HiddenEntries());
  }
  // Toolbars stored hidden from shared rows that come back in an order
  // their places do not say keep it, as they did in the saving form.
  for (const TStoredToolBar& st : layout.ToolBars) {
    if (!st.BackAfter) continue;
    TAdvCustomToolBar* tb = nullptr;
    const TAdvCustomToolBar* after = nullptr;
    for (Integer i = 0; i < FToolBars->Count(); ++i) {
      TAdvCustomToolBar* x = ToolBarAt(FToolBars.get(), i);
      if (named(x, st.Name)) tb = x;
      if (!st.BackAfter->empty() && named(x, *st.BackAfter)) after = x;
    }
    TDockedToolBar* e = tb != nullptr ? EntryOf(tb) : nullptr;
    if (e == nullptr || tb->Visible() || (!st.BackAfter->empty() && after == nullptr)) continue;
    const TDockedToolBar* a = after != nullptr ? EntryOf(after) : nullptr;
    if (after == nullptr || a != nullptr) FRows->KeepStoredOrder(e, a);
  }
  // The others stored hidden from shared rows keep them by their row-mates,
  // as the saving form did: rows that go before theirs (the empty ones of
  // a locked panel, once it is unlocked) would move them into another row.
  {
    std::vector<IDockBar*> hidden = HiddenEntries();
    std::erase_if(sharedHidden, [&](IDockBar* b) { return std::find(hidden.begin(), hidden.end(), b) == hidden.end(); });
    FRows->KeepStoredShared(sharedHidden);
  }
  if (storedScale != here) {
    FRows->StoredLayoutLaid(storedScale, storedAlong(layout, false));
    rememberOrigin();
  } else if (laidThere) {
    FRows->StoredLayoutLaid(scaleOf(*laidThere), storedAlong(*laidThere, true));
  }
}

}  // namespace toolbar
