// Where a toolbar lives and how it moves: docked in a dock panel, floating
// in its own window or fixed on another parent; the drag loop that moves it
// along its rows, tears it off and docks it again; the floating window's
// making and closing; and the pointer over the toolbar's own parts.
#include <algorithm>

#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {
// How far beyond its dock panel the pointer tears a toolbar off.
constexpr Integer TearOffDistance = 26;
// How far a dock panel reaches out on its inner side for a dragged toolbar.
constexpr Integer DockReach = 15;
// The floating window's visibility timer.
constexpr UINT_PTR FloatingTimerId = 500;
constexpr UINT FloatingTimerInterval = 40;

bool HasClass(const TObject* O, StringView Name) { return O != nullptr && O->ClassName() == Name; }

TRect ScreenRectOf(const TControl* C) {
  const TPoint o = C->ClientToScreen(TPoint{0, 0});
  return TRect{o.X, o.Y, o.X + C->Width(), o.Y + C->Height()};
}
}  // namespace

// What the destructor tells a drag loop that runs below it.
struct TAdvCustomToolBar::TDragLoop {
  bool Alive = true;
};

// ---------------------------------------------------------------------------
// Placement

void TAdvCustomToolBar::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) {
    TCustomControl::SetParent(AParent);
    return;
  }
  auto* panel = dynamic_cast<TAdvDockPanel*>(AParent);
  auto* window = dynamic_cast<TFloatingWindow*>(AParent);
  // A panel that would refuse the toolbar leaves it where it is, rather
  // than a child of the panel that belongs to no row.
  if (panel != nullptr && !IsLoadingOrDestroying() && !panel->WouldDock(this)) return;
  if (!IsLoadingOrDestroying() && !ComponentState().Contains(csDesigning)) {
    // The popup belongs to the place the toolbar leaves; its closing
    // rearranges the toolbar, which runs the application's resizes.
    TDestroyWatch watch(this);
    HideOptionWindow();
    if (watch.Gone()) return;
  }
  const bool fromFloating = dynamic_cast<TFloatingWindow*>(Parent()) != nullptr;
  const bool loading = IsLoadingOrDestroying();
  if (!loading) {
    // Into a form of another resolution (docked from a window on another
    // monitor): it takes that form's before the rows or the window see it,
    // as a form's own controls took it when the form moved there.
    const TCustomForm* from = Parent() != nullptr ? GetParentForm(this, true) : nullptr;
    const TCustomForm* to = AParent != nullptr ? GetParentForm(AParent, true) : nullptr;
    const Integer m = to != nullptr ? to->CurrentPPI() : 0, d = from != nullptr ? from->CurrentPPI() : 0;
    if (m > 0 && d > 0 && m != d) {
      TDestroyWatch watch(this);
      ChangeScale(m, d, true);
      if (watch.Gone()) return;
    }
  }
  FChangingParent = true;
  FOldState = FToolBarState;
  // Out of its floating window, whatever the new place (a dock panel, a
  // plain control, none): the window's timer stops and the window goes
  // below, or an empty window would stay on screen and keep the toolbar
  // from floating again.
  const bool leavesWindow = fromFloating && window == nullptr;
  if (leavesWindow) {
    KillFloatingTimer();
    if (FFloatingWindow != nullptr) FFloatingWindow->SetAdvCustomToolBar(nullptr);
  }
  if (panel != nullptr && fromFloating) {
    // Back to one docked row: the caption goes.
    if (IsHorizontal()) {
      Constraints()->SetMinHeight(0);
      Constraints()->SetMaxHeight(0);
      const bool old = FAllowBoundChange;
      FAllowBoundChange = true;
      SetHeight(FSizeAtDock);
      FAllowBoundChange = old;
    }
  }
  // The rows see the state the toolbar takes.
  if (panel != nullptr) FToolBarState = tsDocked;
  else if (window != nullptr) FToolBarState = tsFloating;
  // Taken out of its window to no parent, it floats no more.
  else if (AParent != nullptr || leavesWindow) FToolBarState = tsFixed;
  // Leaving its parent with the focus on one of its controls, it gives the
  // focus up: the OnExit that runs is the application's, and may free the
  // toolbar (its form with it).
  TDestroyWatch self(this), target(AParent);
  try {
    // The dock panels take and release the toolbar as it becomes and ceases
    // to be their child.
    TCustomControl::SetParent(AParent);
  } catch (...) {
    if (!self.Gone()) {
      FToolBarState = FOldState;
      FChangingParent = false;
    }
    throw;
  }
  if (self.Gone()) return;
  if (Parent() != AParent) {
    // That OnExit gave the toolbar a place itself, which has had its say;
    // or it freed the new parent, and the toolbar is left with none.
    if (Parent() != nullptr || !target.Gone()) {
      FChangingParent = false;
      return;
    }
    AParent = nullptr;
    panel = nullptr;
    window = nullptr;
    FToolBarState = leavesWindow ? tsFixed : FOldState;
  }
  if (leavesWindow) {
    FAutoHiding = false;
    // The window's OnDestroy is the application's: it may free the form,
    // and the toolbar with it.
    TDestroyWatch watch(this);
    FreeFloatingWindow();
    if (watch.Gone()) return;
  }
  // That OnExit may also free the new parent: the toolbar then stands
  // nowhere, as one given no parent.
  if (AParent != nullptr && target.Gone()) {
    FToolBarState = leavesWindow ? tsFixed : FOldState;
    AParent = nullptr;
  }
  if (AParent == nullptr) {
    FChangingParent = false;
    return;
  }
  bool docked = false, undocked = false;
  if (panel != nullptr) {
    if (FCurrentDock != panel) {
      // Refused: the toolbar keeps its state and counts as nothing (out of
      // its window it floats no more).
      FToolBarState = leavesWindow ? tsFixed : FOldState;
    } else {
      if (FLastDock != nullptr && FLastDock != panel) FLastDock->RemoveFreeNotification(this);
      FLastDock = panel;
      panel->FreeNotification(this);
      // Off its panel's styler only for the time it stood elsewhere: docked,
      // it follows a panel again (the application's own choice holds).
      if (FParentStylerLeftByMove) FParentStyler = true;
      FParentStylerLeftByMove = false;
      SetParentStyler(FParentStyler);
      docked = true;
    }
  } else if (window != nullptr) {
    // Floating it shows every control (its popup closed above, which may
    // have hidden some again).
    RestoreAllHiddenControls();
    FCurrentDock = nullptr;
    if (!IsHorizontal()) SetDockPosition(daTop);
    undocked = true;
  } else {
    // Only a docked toolbar hides controls (and offers them in its popup):
    // fixed, it shows them all.
    RestoreAllHiddenControls();
    if (!HasClass(AParent, u"TAdvPage") && !HasClass(AParent, u"TMinimizedRibbonWindow")) {
      const bool had = FParentStyler || FParentStylerLeftByMove;
      SetParentStyler(false);
      FParentStylerLeftByMove = had;
    }
    // A page draws the caption height as it is: the scaled one, unless the
    // application chose its own.
    if (HasClass(AParent, u"TAdvPage") && !FCaptionHeightSet)
      FCaptionHeight = Integer(Round(16.0 * ToolBarScaleOf(AParent)));
    FCurrentDock = nullptr;
  }
  if (!loading) {
    ArrangeControls(true);
    // Hidden and full size, it keeps the length of the row it would fill
    // here, as its panel gives it when sized (and after a restart).
    if (docked && FFullSize && !Visible()) panel->FitHiddenFullSizeToolBars();
    // The events are the application's: it may free the toolbar in them.
    TDestroyWatch watch(this);
    if (docked && OnDocked) OnDocked(this, panel);
    if (watch.Gone()) return;
    if (undocked && OnUnDocked) OnUnDocked(this);
    if (watch.Gone()) return;
  }
  FChangingParent = false;
}

void TAdvCustomToolBar::Dock(TAdvDockPanel* NewDockSite) {
  if (NewDockSite == nullptr) return;
  TDestroyWatch watch(this);
  SetParent(NewDockSite);
  if (!watch.Gone() && FCurrentDock == NewDockSite) FreeFloatingWindow();
}

bool TAdvCustomToolBar::CanDockTo(TAdvDockPanel* APanel) {
  if (APanel == nullptr || !FDockableTo.Contains(APanel->Align())) return false;
  if (APanel->LockHeight() && APanel->PropertiesLoaded() && !APanel->ComponentState().Contains(csDesigning))
    return APanel->FindRowForToolBar(this) >= 0;
  return true;
}

void TAdvCustomToolBar::SetFullSize(bool Value) {
  if (FFullSize == Value) return;
  FFullSize = Value;
  if (FToolBarState != tsDocked || FCurrentDock == nullptr) return;
  if (Value) {
    // Refused where a locked panel has no row to give it alone.
    if (!FCurrentDock->ToolBarFullSizeChanged(this)) {
      FFullSize = false;
      return;
    }
    SetParentStyler(true);
    UpdateHiddenControls();
    ArrangeControls(false);
    // Hidden, it takes the length of the row it will fill, as docking it
    // hidden and full size gives it: what is saved is what it will be.
    if (!Visible()) FCurrentDock->FitHiddenFullSizeToolBars();
  } else {
    UpdateSize();
    // Back beside the row-mates it left: full size on and off leaves the
    // rows as they were.
    if (InDockPanel() && Visible()) FCurrentDock->ToolBarFullSizeEnded(this);
  }
}

// ---------------------------------------------------------------------------
// Floating

TCustomForm* TAdvCustomToolBar::GetDockForm() const {
  for (TWinControl* p = FLastDock != nullptr ? FLastDock->Parent() : nullptr; p != nullptr; p = p->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(p)) return f;
  // Never docked: the form the toolbar stands on, else the form that owns it.
  for (TWinControl* p = Parent(); p != nullptr; p = p->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(p); f != nullptr && dynamic_cast<TFloatingWindow*>(f) == nullptr) return f;
  if (FParentForm != nullptr) return FParentForm;
  return dynamic_cast<TCustomForm*>(FOwner);
}

void TAdvCustomToolBar::MakeFloating(Integer X, Integer Y, bool AUsePoint) {
  if (OnPage() || OnCompactWindow()) return;
  if (FFloatingWindow != nullptr || FToolBarState == tsFloating) return;
  TCustomZadEdevAziStyler* s = Styler();
  auto* w = new TFloatingWindow(FOwner);
  w->AfterConstruction();
  w->SetBorderIcons({});
  w->SetBorderStyle(bsNone);
  w->SetFormStyle(fsStayOnTop);
  w->SetPosition(poDesigned);
  // Scaled with its monitor as the form it leaves is: a toolbar of a form
  // not scaled with the resolution keeps its sizes wherever it floats (the
  // window scaled its bounds while the toolbar measured at 1.0, stretching
  // its buttons to the scaled thickness).
  const TCustomForm* leaves = GetParentForm(this, true);
  w->SetScaled(leaves == nullptr || leaves->Scaled());
  w->SetBorderWidth(s->FloatingWindowBorderWidth());
  w->SetBorderColor(s->FloatingWindowBorderColor());
  const TColor to = s->Color()->ColorTo();
  w->SetColor(to != clNone ? to : s->Color()->Color());
  FFloatingWindow = w;
  FLastFloatingPlaceKnown = false;
  w->FreeNotification(this);

  // Made at the resolution of the form it leaves (the toolbar has that
  // form's scale), its font with it: the layer scales it only when its
  // monitor has another (a window made at 96 pixels per inch on a 144
  // monitor would scale a toolbar already at 144 a second time), and its
  // controls that take its font measure as on their form.
  const TCustomForm* from = GetParentForm(this, true);
  const Integer ppi = from != nullptr ? from->CurrentPPI() : ToolBarResolutionOf(this);
  w->SetPixelsPerInch(ppi);
  w->Font()->SetHeight(MulDiv(w->Font()->Height(), ppi, 96));
  TPoint pt{X, Y};
  if (!AUsePoint) GetCursorPos(&pt);
  FSizeAtDock = GetFloatingThickness(true);
  FParentForm = GetDockForm();
  // The form may go first (the toolbar has another owner): its timer must know.
  if (FParentForm != nullptr) FParentForm->FreeNotification(this);
  RestoreAllHiddenControls();
  // The window knows its toolbar before OnUnDocked runs: freed there, it
  // must tell the toolbar while it is still whole.
  w->SetAdvCustomToolBar(this);
  TDestroyWatch watch(this);
  SetParent(w);
  // OnUnDocked may have freed the toolbar, or the window with it.
  if (watch.Gone() || FFloatingWindow != w) return;
  // A toolbar from a left or right dock has turned and its buttons with it,
  // and buttons stretched to the dock's row take their floating measure:
  // its thickness is measured again as a floating one's, as its window's
  // scaling to another monitor measures it.
  RemeasureControls();
  if (watch.Gone() || FFloatingWindow != w) return;
  w->SetWindowSize();
  w->SetLeft(pt.X);
  w->SetTop(pt.Y);
  // A toolbar the application hid shows no empty window: the window shows
  // with it (CMVisibleChanged), or with its form (the timer). The window's
  // OnShow or OnHide may free the toolbar, or the window.
  if ((FParentForm == nullptr || FParentForm->Visible()) && Visible()) {
    FAutoHiding = false;
    if (!w->Visible()) w->SetVisible(true);
  } else {
    FAutoHiding = FParentForm != nullptr && !FParentForm->Visible();
    w->SetVisible(false);
  }
  if (watch.Gone() || FFloatingWindow != w) return;
  w->SetWindowSize();
  w->SetLeft(pt.X);
  w->SetTop(pt.Y);
  // Placed on a monitor of another resolution than the one it was made at:
  // it takes that monitor's now, not at its first move.
  w->MonitorsChanged();
  if (watch.Gone() || FFloatingWindow != w) return;
  w->SetSizeInit(true);
  FTimerID = Integer(SetTimer(Handle(), FloatingTimerId, FloatingTimerInterval));
}

void TAdvCustomToolBar::SetToolBarFloating(TPoint P) {
  if (FFloatingWindow != nullptr || FToolBarState == tsFloating) {
    if (FFloatingWindow != nullptr) {
      FFloatingWindow->SetLeft(P.X);
      FFloatingWindow->SetTop(P.Y);
    }
    return;
  }
  MakeFloating(P.X, P.Y, true);
}

void TAdvCustomToolBar::CloseFloating() {
  if (FToolBarState != tsFloating) return;
  TDestroyWatch watch(this);
  if (FAutoDockOnClose && FLastDock != nullptr) {
    TAdvDockPanel* dock = FLastDock;
    SetParent(dock);
    if (watch.Gone()) return;
    if (FCurrentDock == dock) {
      FreeFloatingWindow();
      return;
    }
    // The panel refused it (locked, without a row for it): the close button
    // still closes, as without docking back.
    if (FToolBarState != tsFloating) return;
  }
  if (FFloatingWindow != nullptr) FFloatingWindow->SetVisible(false);
  SetVisible(false);
  if (watch.Gone()) return;
  if (OnClose) OnClose(this);
}

void TAdvCustomToolBar::FreeFloatingWindow() {
  TFloatingWindow* w = FFloatingWindow;
  if (w == nullptr) return;
  FFloatingWindow = nullptr;
  w->RemoveFreeNotification(this);
  w->SetAdvCustomToolBar(nullptr);
  // A window being destroyed takes its children with it; the toolbar is
  // one of them then.
  if (w->ComponentState().Contains(csDestroying)) return;
  if (Parent() == w) TCustomControl::SetParent(nullptr);
  delete w;
}

void TAdvCustomToolBar::FloatingWindowGone(TFloatingWindow* Window) {
  if (Window == nullptr || FFloatingWindow != Window) return;
  RememberFloatingPlace();
  FFloatingWindow = nullptr;
  RemoveFreeNotification(Window);
  KillFloatingTimer();
}

void TAdvCustomToolBar::RememberFloatingPlace() {
  // A window that still holds the toolbar is whole (one past its own
  // destructor has no children left): its place can be read.
  if (FToolBarState != tsFloating || FFloatingWindow == nullptr ||
      Parent() != static_cast<TWinControl*>(FFloatingWindow))
    return;
  FLastFloatingPlace = TPoint{FFloatingWindow->Left(), FFloatingWindow->Top()};
  FLastFloatingPlaceKnown = true;
}

void TAdvCustomToolBar::KillFloatingTimer() {
  if (FTimerID != 0 && HandleAllocated()) KillTimer(Handle(), FloatingTimerId);
  FTimerID = 0;
}

void TAdvCustomToolBar::WMTimer(TMessage&) {
  // The floating window shows and hides with the form the toolbar belongs to.
  // Its OnShow and OnHide are the application's and may free the toolbar:
  // the toolbar marks itself before the window shows or hides.
  if (FFloatingWindow == nullptr || FParentForm == nullptr) return;
  if (FParentForm->Visible()) {
    const bool show = FAutoHiding && !FFloatingWindow->Visible() && Visible();
    FAutoHiding = false;
    if (show) FFloatingWindow->SetVisible(true);
  } else if (FFloatingWindow->Visible()) {
    FAutoHiding = true;
    FFloatingWindow->SetVisible(false);
  }
}

TPoint TAdvCustomToolBar::PlaceOnMonitor(const TRect& Window, Integer CaptionStrip) {
  const Integer w = Window.Width(), h = Window.Height();
  const Integer strip = std::clamp(CaptionStrip, 0, h);
  for (Integer i = 0; i < MonitorCount(); ++i) {
    const TRect work = MonitorAt(i)->WorkareaRect();
    if (Window.Top < work.Top || Window.Top + strip > work.Bottom) continue;
    const Integer overlap = std::min(Window.Right, work.Right) - std::max(Window.Left, work.Left);
    if (overlap > 0 && 2 * Int64(overlap) >= Int64(w)) return TPoint{Window.Left, Window.Top};
  }
  MONITORINFO info;
  HMONITOR m = MonitorFromRect(&Window, MONITOR_DEFAULTTONEAREST);
  if (m == nullptr || !GetMonitorInfo(m, &info)) return TPoint{Window.Left, Window.Top};
  const TRect& work = info.rcWork;
  const Integer x = w >= work.Width() ? work.Left : std::clamp(Window.Left, work.Left, work.Right - w);
  const Integer y = h >= work.Height() ? work.Top : std::clamp(Window.Top, work.Top, work.Bottom - h);
  return TPoint{x, y};
}

// ---------------------------------------------------------------------------
// The drag loop

void TAdvCustomToolBar::CollectDockPanels(TWinControl* AControl) {
  if (AControl == nullptr || AControl == this || ContainsControl(AControl) || !AControl->Showing()) return;
  if (auto* p = dynamic_cast<TAdvDockPanel*>(AControl)) {
    if (CanDockTo(p)) AddDockTarget(p);
    return;
  }
  for (Integer i = 0; i < AControl->ControlCount(); ++i) {
    auto* c = dynamic_cast<TWinControl*>(AControl->Controls(i));
    if (c == nullptr) continue;
    if (FDockMode == dmAllParentDockPanels && dynamic_cast<TAdvDockPanel*>(c) == nullptr) continue;
    CollectDockPanels(c);
  }
}

void TAdvCustomToolBar::BuildDockList() {
  FDockList->clear();
  if (FDockMode == dmParentDockPanelOnly && FLastDock != nullptr) {
    if (FLastDock->Showing() && CanDockTo(FLastDock)) AddDockTarget(FLastDock);
  } else if (FDockMode == dmAllParentDockPanels && FLastDock != nullptr && FLastDock->Parent() != nullptr) {
    CollectDockPanels(FLastDock->Parent());
  } else {
    CollectDockPanels(GetDockForm());
  }
  UpdateDockRects();
}

void TAdvCustomToolBar::AddDockTarget(TAdvDockPanel* APanel) {
  FDockList->push_back(TDockTarget{APanel, TRect{}});
  // A panel freed during the drag leaves the list (Notification).
  APanel->FreeNotification(this);
}

void TAdvCustomToolBar::ForgetDockTarget(TComponent* AComponent) {
  if (!FDockList) return;
  std::erase_if(*FDockList, [AComponent](const TDockTarget& T) { return static_cast<TComponent*>(T.Panel) == AComponent; });
}

void TAdvCustomToolBar::UpdateDockRects() {
  if (!FDockList) return;
  for (TDockTarget& t : *FDockList) {
    TRect r = ScreenRectOf(t.Panel);
    switch (t.Panel->Align()) {
      case daLeft: r.Right += DockReach; break;
      case daTop: r.Bottom += DockReach; break;
      case daRight: r.Left -= DockReach; break;
      case daBottom: r.Top -= DockReach; break;
    }
    t.Rect = r;
  }
}

void TAdvCustomToolBar::DragToolBar(TShiftState, Integer X, Integer Y) {
  FDockList = std::make_unique<std::vector<TDockTarget>>();
  BuildDockList();
  FOldMouseX = X;
  FOldMouseY = Y;
  TDragLoop loop;
  FDragLoop = &loop;
  SetCapture(Handle());
  FDragging = true;
  MSG m;
  while (FDragging && GetCapture() == Handle()) {
    const BOOL r = GetMessage(&m, nullptr, 0, 0);
    if (!loop.Alive) break;
    if (r == -1) break;
    if (r == 0) {
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE) {
      const TPoint p = ScreenToClient(m.pt);
      DragMove(p.X, p.Y);
    } else if (m.message == WM_LBUTTONUP) {
      break;
    } else if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      // The toolbar stays where the drag took it.
      break;
    } else {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (!loop.Alive) break;
  }
  // Freed meanwhile: its destructor has ended the drag already.
  if (!loop.Alive) return;
  FDragLoop = nullptr;
  EndDragging();
}

void TAdvCustomToolBar::EndDragging() {
  if (Screen != nullptr && Screen->Cursor() == crSizeAll) Screen->SetCursor(crDefault);
  FDragging = false;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  FDockList.reset();
  if (FDragLoop != nullptr) {
    FDragLoop->Alive = !FDestroying;
    // The loop wakes to see it, whatever a handler pumped meanwhile.
    if (FDestroying) WakeOwnLoop();
    FDragLoop = nullptr;
  }
}

void TAdvCustomToolBar::DragMove(Integer X, Integer Y) {
  if (!FDragging) return;
  bool tornOff = false;
  // Moving, docking and floating run the application's events (resizes,
  // OnDocked, OnCanFloat, OnUnDocked): the toolbar may go under any of them.
  TDestroyWatch watch(this);
  if (FToolBarState == tsDocked && FCurrentDock != nullptr) {
    TAdvDockPanel* dock = FCurrentDock;
    const Integer rowBefore = FRow;
    // The pointer in the panel's coordinates: what the tear-off measures.
    const TPoint inPanel = dock->ScreenToClient(ClientToScreen(TPoint{X, Y}));
    if (IsHorizontal()) {
      const Integer asked = X - FOldMouseX + Left();
      SetLeft(asked);
      // Across with the place under the pointer asked for in the row it
      // comes into too.
      if (Y > Height())
        SetBounds(Left(), Top() + Y - Height(), Width(), Height());
      else if (Y < 0)
        SetBounds(Left(), Top() + Y, Width(), Height());
      if (watch.Gone()) return;
      if (FCurrentDock == dock && FRow == rowBefore &&
          (inPanel.Y > dock->Height() + TearOffDistance || inPanel.Y < -TearOffDistance))
        tornOff = true;
      else if (FCurrentDock == dock && Left() != asked &&
               (inPanel.X > dock->Width() + TearOffDistance || inPanel.X < -TearOffDistance))
        tornOff = true;
    } else {
      const Integer asked = Y - FOldMouseY + Top();
      SetTop(asked);
      if (X > Width())
        SetBounds(Left() + X - Width(), Top(), Width(), Height());
      else if (X < 0)
        SetBounds(Left() + X, Top(), Width(), Height());
      if (watch.Gone()) return;
      if (FCurrentDock == dock && FRow == rowBefore &&
          (inPanel.X > dock->Width() + TearOffDistance || inPanel.X < -TearOffDistance))
        tornOff = true;
      else if (FCurrentDock == dock && Top() != asked &&
               (inPanel.Y > dock->Height() + TearOffDistance || inPanel.Y < -TearOffDistance))
        tornOff = true;
    }
    // The far-end corners show the panel behind them.
    if (HandleAllocated()) {
      const TRect a = IsHorizontal() ? TRect{Width() - 2, 0, Width(), 2} : TRect{0, Height() - 3, 3, Height()};
      const TRect b = IsHorizontal() ? TRect{Width() - 2, Height() - 2, Width(), Height()}
                                     : TRect{Width() - 3, Height() - 3, Width(), Height()};
      InvalidateRect(Handle(), &a, false);
      InvalidateRect(Handle(), &b, false);
    }
  } else if (FToolBarState == tsFloating && FFloatingWindow != nullptr) {
    // The grab point is in the window's coordinates.
    const TPoint p = ClientToScreen(TPoint{X, Y});
    FFloatingWindow->SetBounds(p.X - FOldMouseX, p.Y - FOldMouseY, FFloatingWindow->Width(), FFloatingWindow->Height());
  }
  if (!FAllowFloating) tornOff = false;
  if (!tornOff && FToolBarState != tsFloating) return;

  TPoint pointer;
  GetCursorPos(&pointer);
  // By index: the list may lose a panel while the toolbar docks.
  for (std::size_t i = 0; FDockList && i < FDockList->size(); ++i) {
    const TDockTarget t = (*FDockList)[i];
    if (!t.Rect.Contains(pointer) || t.Panel == Parent()) continue;
    TAdvDockPanel* panel = t.Panel;
    SetParent(panel);
    if (watch.Gone()) return;
    if (FCurrentDock != panel) continue;
    FOldMouseX = 1;
    FreeFloatingWindow();
    if (watch.Gone()) return;
    // The window went with the old parent: the drag keeps the pointer.
    SetCapture(Handle());
    return;
  }
  if (!tornOff || FToolBarState != tsDocked) return;
  bool allow = true;
  if (OnCanFloat) OnCanFloat(this, allow);
  if (watch.Gone() || !allow) return;
  // The grabbed point stays under the pointer, in the window's coordinates.
  const TPoint grab{FOldMouseX, FOldMouseY};
  FreeFloatingWindow();
  if (watch.Gone()) return;
  MakeFloating(pointer.X, pointer.Y, true);
  if (watch.Gone() || FFloatingWindow == nullptr) return;
  FOldMouseX = std::clamp(grab.X, 0, std::max(0, Width() - 1)) + Left();
  FOldMouseY = std::clamp(grab.Y, 0, std::max(0, Height() - 1)) + Top();
  FFloatingWindow->SetBounds(pointer.X - FOldMouseX, pointer.Y - FOldMouseY, FFloatingWindow->Width(),
                             FFloatingWindow->Height());
  SetCapture(Handle());
  UpdateDockRects();
}

// ---------------------------------------------------------------------------
// Hit tests

bool TAdvCustomToolBar::PtInDragGrip(TPoint P) {
  if (!GripShown() || FToolBarState == tsFloating) return false;
  const TRect r = IsHorizontal() ? TRect{0, 0, FDragGripWidth, Height()} : TRect{0, 0, Width(), FDragGripWidth};
  return r.Contains(P);
}

bool TAdvCustomToolBar::PtInRightHandle(TPoint P) {
  // A full-size bar shows no handle (its far end holds an MDI child's
  // buttons), unless its row is too short for its controls.
  if (!RightHandleShown()) return false;
  const Integer n = ScaleToolBarSize(FPopupIndicatorWidth, ToolBarScale());
  const TRect r = IsHorizontal() ? TRect{Width() - n, 0, Width(), Height()} : TRect{0, Height() - n, Width(), Height()};
  return r.Contains(P);
}

bool TAdvCustomToolBar::PtInFloatingCaption(TPoint P) {
  if (FToolBarState != tsFloating) return false;
  TRect r = GetCaptionRect();
  if (FShowOptionIndicator)
    r.Right = GetOptionButtonRect().Left;
  else if (FShowClose)
    r.Right = GetCloseButtonRect().Left;
  return r.Contains(P);
}

bool TAdvCustomToolBar::PtInCloseButton(TPoint P) {
  return FToolBarState == tsFloating && GetCloseButtonRect().Contains(P);
}

bool TAdvCustomToolBar::PtInOptionButton(TPoint P) {
  return FToolBarState == tsFloating && GetOptionButtonRect().Contains(P);
}

TAdvCustomToolBarButton* TAdvCustomToolBar::GetButtonAtPos(Integer X, Integer Y) {
  for (Integer i = 0; i < FATBControls->Count(); ++i) {
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(static_cast<TControl*>(FATBControls->Items(i)));
    if (b == nullptr || !b->Visible() || !b->Enabled()) continue;
    if (FToolBarState == tsDocked && FLUHidedControls->IndexOf(b) >= 0) continue;
    const TRect r = b->BoundsRect();
    if (X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom) return b;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Pointer handling

void TAdvCustomToolBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // OnMouseDown is the application's: it may free the toolbar.
  TDestroyWatch watch(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (watch.Gone() || FDragging || Button != mbLeft) return;
  const TPoint p{X, Y};
  if (FToolBarState == tsDocked) {
    if (PtInDragGrip(p)) {
      // Last: the toolbar may be gone when the drag returns.
      if (!FLocked) DragToolBar(Shift, X, Y);
      return;
    }
    if (PtInRightHandle(p)) {
      SetDownPopupIndicator(true);
      OptionIndicatorClick();
      return;
    }
    if (MDIButtonsMouseDown(p)) return;
  } else if (FToolBarState == tsFloating) {
    if (PtInFloatingCaption(p)) {
      if (Screen != nullptr) Screen->SetCursor(crSizeAll);
      DragToolBar(Shift, X + Left(), Y + Top());
      return;
    }
    if (PtInOptionButton(p)) {
      if (!FDownCustomizedBtn) {
        SetOptionButtonState(FHotCustomizedBtn, true);
        OptionIndicatorClick();
      }
    } else if (PtInCloseButton(p)) {
      SetCloseButtonState(FHotCloseBtn, true);
    }
    return;
  }
  // Docked or fixed: the caption's own option indicator (no right handle).
  if (FShowOptionIndicator && !FShowRightHandle && FShowCaption && !ComponentState().Contains(csDesigning) &&
      GetCaptionOptionRect().Contains(p)) {
    if (!PagerUsesTones()) StartOptionGlow(gsPush, 20);
    SetCaptionOptionState(FCapOptIndicatorHot, true);
    // Last: the option event may take the toolbar away.
    CaptionOptionClick();
  }
}

void TAdvCustomToolBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);  // OnMouseMove may free the toolbar
  TCustomControl::MouseMove(Shift, X, Y);
  if (watch.Gone() || FDragging) return;
  const TPoint p{X, Y};
  if (!Shift.Contains(ssLeft) && !FLocked) {
    const TCursor c = PtInDragGrip(p) ? crSizeAll : FOldCursor;
    if (Cursor() != c) SetCursor(c);
  }
  if (FToolBarState != tsFloating) SetHotPopupIndicator(PtInRightHandle(p));
  MDIButtonsMouseMove(p);
  // A disabled child takes no pointer messages: the toolbar remembers it for its hint.
  if (PagerShowsDisabledHints()) {
    TControl* under = ControlAtPos(p, true, true);
    if (under != FHintCtrl) {
      FHintCtrl = under;
      if (Application != nullptr) Application->CancelHint();
    }
  }
  if (!ComponentState().Contains(csDesigning)) {
    const TRect opt = GetCaptionOptionRect();
    const bool overOption = opt.Left >= 0 && opt.Contains(p);
    if (overOption && !FCapOptIndicatorHot) {
      FCapOptIndicatorHot = true;
      if (!PagerUsesTones()) StartOptionGlow(gsHover, 20);
      InvalidateCaptionOption();
    } else if (!overOption && FCapOptIndicatorHot) {
      FCapOptIndicatorHot = false;
      if (!PagerUsesTones()) StartOptionGlow(gsHover, -20);
      InvalidateCaptionOption();
    }
  }
  if (FToolBarState == tsFloating) {
    const bool optHot = PtInOptionButton(p), closeHot = PtInCloseButton(p);
    if (optHot != FHotCustomizedBtn) SetOptionButtonState(optHot, FDownCustomizedBtn);
    if (closeHot != FHotCloseBtn) SetCloseButtonState(closeHot, FDownCloseBtn);
  }
}

void TAdvCustomToolBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);  // OnMouseUp may free the toolbar
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (watch.Gone()) return;
  if (FDownPopupIndicator) SetDownPopupIndicator(false);
  if (FCapOptIndicatorDown) {
    // The pressed look fades back; the glow's end lifts the press.
    if (!ComponentState().Contains(csDesigning) && !PagerUsesTones())
      StartOptionGlow(gsPush, -20);
    else
      SetCaptionOptionState(FCapOptIndicatorHot, false);
  }
  // A docked bar's MDI buttons act on release.
  if (FToolBarState != tsFloating) {
    MDIButtonsMouseUp(TPoint{X, Y});
    return;
  }
  if (FDownCustomizedBtn) SetOptionButtonState(FHotCustomizedBtn, false);
  if (FDownCloseBtn) {
    SetCloseButtonState(false, false);
    // Last: the toolbar may dock back and lose its window.
    CloseFloating();
  }
}

void TAdvCustomToolBar::WMLButtonUp(TMessage& Message) {
  const TPoint p = PointFromLParam(Message.LParam);
  if (FToolBarState == tsDocked)
    FSupressClick = PtInDragGrip(p) || PtInRightHandle(p) || PtInMDIButtons(p);
  else if (FToolBarState == tsFloating)
    FSupressClick = PtInFloatingCaption(p) || PtInOptionButton(p) || PtInCloseButton(p);
  TCustomControl::WMLButtonUp(Message);
}

void TAdvCustomToolBar::Click() {
  if (FSupressClick) {
    FSupressClick = false;
    return;
  }
  TCustomControl::Click();
}

void TAdvCustomToolBar::CMMouseLeave(TMessage& Message) {
  TDestroyWatch watch(this);  // OnMouseLeave may free the toolbar
  TCustomControl::CMMouseLeave(Message);
  if (watch.Gone() || FDragging) return;
  if (Cursor() != FOldCursor) SetCursor(FOldCursor);
  SetHotPopupIndicator(false);
  SetDownPopupIndicator(false);
  if (FToolBarState == tsFloating) {
    if (FHotCustomizedBtn || FDownCustomizedBtn) SetOptionButtonState(false, false);
    if (FHotCloseBtn || FDownCloseBtn) SetCloseButtonState(false, false);
  } else {
    MDIButtonsMouseLeave();
    LeaveCaptionOption();
  }
}

}  // namespace toolbar
