#include "platform/vcl/Forms.h"

#include <QScreen>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/FontSetup.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Leaving.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/QtString.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/FormWindowInternal.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/win/Keyboard.h"
#include "platform/win/LoopInternal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

TScreen* Screen = nullptr;

namespace {

TRect InsetsFor(TFormBorderStyle Style) {
  TRect r{0, 0, 0, 0};
  DWORD style = 0, ex = 0;
  switch (Style) {
    case bsNone: return r;
    case bsSingle: style = WS_CAPTION | WS_BORDER; break;
    case bsSizeable: style = WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: style = WS_CAPTION; ex = WS_EX_DLGMODALFRAME; break;
    case bsToolWindow: style = WS_CAPTION; ex = WS_EX_TOOLWINDOW; break;
    case bsSizeToolWin: style = WS_CAPTION | WS_THICKFRAME; ex = WS_EX_TOOLWINDOW; break;
  }
  AdjustWindowRectEx(&r, style, false, ex);
  return {-r.Left, -r.Top, r.Right, r.Bottom};
}

// The frame of a top-level window of these styles. The window manager frames
// a window with a caption (the layer's fixed metrics stand for its frame); a
// window without one (a ribbon form takes its caption away to draw its own)
// shows whole, so all of it is client area, as on a maximised screen.
TRect TopLevelInsets(DWORD Style, DWORD ExStyle) {
  if ((Style & WS_CAPTION) != WS_CAPTION) return {};
  TRect r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, Style, false, ExStyle);
  return {-r.Left, -r.Top, r.Right, r.Bottom};
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FFormState.Include(fsCreating);
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FParentShowHint = false;
  FShowHint = false;
  FColor = clBtnFace;
  Brush()->SetColor(FColor);
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  FCanvas->SetControl(this);
  // Made in code, the form is sized for the screen it runs on.
  FCurrentPPI = Screen != nullptr ? Screen->PixelsPerInch() : gdi_internal::ScreenPixelsPerInch();
  FIcon = std::make_unique<TIcon>();
  // Components made by a derived constructor count as loaded with the form.
  Loading();
  if (Screen != nullptr) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  if (FReleaseQueued) RemoveQueuedCalls(&FReleaseQueued);
  if (!FFormState.Contains(fsCreating)) {
    // OnDestroy may free the form's parent or owner: they let go of it.
    TLeavingMark leaving(this);
    DoDestroy();
  }
  Destroying();
  // An MDI frame's children go while the frame is still whole; a child leaves its client's list.
  if (FMDIClient != nullptr) delete std::exchange(FMDIClient, nullptr);
  if (TMDIClient* client = MDIClientOf(this)) client->ChildGone(this);
  if (FWindowMenu != nullptr) FWindowMenu->RemoveFreeNotification(this);
  if (Application != nullptr) Application->FormDestroyed(this);
  if (Screen != nullptr) Screen->RemoveForm(this);
  if (FMenu != nullptr) FMenu->RemoveFreeNotification(this);
  FMenuBar.reset();
  FCanvas->FreeHandle();
  DestroyHandle();
}

namespace {
// Hands Each the components Owner owns in turn, as they stood before the
// first: a component finishing loading may run the application's code (an
// auto-sized label's OnResize), which may free Owner or any of them. One that
// went or left Owner meanwhile is skipped; false when Owner went.
bool EachOwnedInTurn(TComponent* Owner, const std::function<void(TComponent* Owned)>& Each) {
  std::vector<TComponent*> owned;
  for (Integer i = 0; i < Owner->ComponentCount(); ++i) owned.push_back(Owner->Components(i));
  std::vector<std::unique_ptr<TDestroyWatch>> watches;
  watches.reserve(owned.size());
  for (TComponent* c : owned) watches.push_back(std::make_unique<TDestroyWatch>(c));
  const TDestroyWatch owner(Owner);
  for (std::size_t k = 0; k < owned.size(); ++k) {
    if (watches[k]->Gone() || owned[k]->Owner() != Owner) continue;
    Each(owned[k]);
    if (owner.Gone()) return false;
  }
  return true;
}

void FinishLoading(TComponent* Component) {
  if (Component->ComponentState().Contains(csLoading)) Component->Loaded();
}

// The components Owner owns that are still loading (made, while the form
// was, by a component the form owns: a toolbar's own buttons) finish
// loading, each subtree after its owner.
void FinishOwnedLoading(TComponent* Owner) {
  EachOwnedInTurn(Owner, [](TComponent* c) {
    const TDestroyWatch watch(c);
    FinishLoading(c);
    if (!watch.Gone()) FinishOwnedLoading(c);
  });
}
}  // namespace

void TCustomForm::AfterConstruction() {
  // A scaled form designed at another resolution than its monitor's grows or
  // shrinks to it before its components finish loading, as a stored form
  // does when it is read.
  if (FScaled && FDesigned && FParent == nullptr && FFormState.Contains(fsCreating) && Screen != nullptr)
    if (const TMonitor* m = Monitor(); m != nullptr && m->PixelsPerInch() > 0 && m->PixelsPerInch() != FCurrentPPI)
      ChangeScale(m->PixelsPerInch(), FCurrentPPI, true);
  if (ComponentState().Contains(csLoading)) {
    const TDestroyWatch self(this);
    Loaded();
    if (self.Gone()) return;
    // The form's own components first, then what they own.
    if (!EachOwnedInTurn(this, FinishLoading) || !EachOwnedInTurn(this, FinishOwnedLoading)) return;
  }
  FFormState.Exclude(fsCreating);
  const TDestroyWatch self(this);  // OnCreate is the application's: it may free the form
  DoCreate();
  if (self.Gone()) return;
  // Visible asked for while the form was being made takes effect now.
  if (FFormState.Contains(fsVisible)) {
    FFormState.Exclude(fsVisible);
    SetVisible(true);
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

TRect TCustomForm::InsetsToBeMade() const {
  TCreateParams p;
  // Only reads the form's properties.
  const_cast<TCustomForm*>(this)->CreateParams(p);
  return TopLevelInsets(p.Style, p.ExStyle);
}

TRect TCustomForm::FrameInsets() const {
  // An MDI child keeps its frame inside the client window; other placed forms have none.
  if (FParent != nullptr) return MDIClientOf(this) != nullptr ? InsetsFor(FBorderStyle) : TRect{};
  // The frame of the window as it was made, or as it would be made now.
  TRect r = FBridge ? TopLevelInsets(FBridge->Style(), FBridge->ExStyle()) : InsetsToBeMade();
  // The menu bar is part of the frame, between the caption and the client area.
  if (FMenuBar) r.Top += FMenuBar->Height();
  return r;
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu != nullptr) {
    FMenu->RemoveFreeNotification(this);
    if (HandleAllocated() && FMenu->WindowHandle() == FHandle) FMenu->SetWindowHandle(nullptr);
  }
  FMenu = Value;
  if (Value != nullptr) {
    Value->FreeNotification(this);
    if (HandleAllocated()) Value->SetWindowHandle(FHandle);
    if (!FMenuBar) FMenuBar = std::make_unique<TMenuBar>(this);
  }
  if (FMenuBar) FMenuBar->SetMenu(Value);
  // The active MDI child's menu shows on its frame's bar.
  if (TMDIClient* client = MDIClientOf(this); client != nullptr && client->Frame()->ActiveMDIChild() == this)
    if (TMainMenu* frameMenu = client->Frame()->Menu()) frameMenu->Merge(Value);
}

void TCustomForm::MenuBarResized(Integer Delta) {
  if (Delta != 0) SetBounds(FLeft, FTop, FWidth, FHeight + Delta);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FMenu) {
    FMenu = nullptr;
    if (FMenuBar) FMenuBar->SetMenu(nullptr);
  }
  if (Operation == opRemove && AComponent != nullptr && AComponent == FWindowMenu) FWindowMenu = nullptr;
}

HWND TCustomForm::ClientHandle() { return FMDIClient != nullptr ? FMDIClient->Handle() : nullptr; }

TCustomForm* TCustomForm::ActiveMDIChild() const { return FMDIClient != nullptr ? FMDIClient->ActiveChild() : nullptr; }

Integer TCustomForm::MDIChildCount() const {
  return FMDIClient != nullptr ? Integer(FMDIClient->Children().size()) : 0;
}

TCustomForm* TCustomForm::MDIChildren(Integer Index) const {
  if (FMDIClient == nullptr || Index < 0) return nullptr;
  const std::vector<TCustomForm*> children = FMDIClient->Children();
  return Index < Integer(children.size()) ? children[std::size_t(Index)] : nullptr;
}

void TCustomForm::SetWindowMenu(TMenuItem* Value) {
  if (FWindowMenu == Value) return;
  if (FWindowMenu != nullptr) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomForm::SetIcon(TIcon* Value) {
  if (Value != nullptr) FIcon->Assign(Value);
  else FIcon->SetHandle(nullptr);
  if (FMDIClient == nullptr)
    if (TMDIClient* client = MDIClientOf(this)) client->ChildTextChanged(this);
}

void TCustomForm::CMTextChanged(TMessage& M) {
  TWinControl::CMTextChanged(M);
  if (FMDIClient != nullptr) FMDIClient->FrameChanged();
  else if (TMDIClient* client = MDIClientOf(this)) client->ChildTextChanged(this);
}

TPoint TCustomForm::ClientOrigin() const { return TWinControl::ClientOrigin(); }

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  const TRect cr = ClientRect();
  FBorderStyle = Value;
  if (FBorderStyle == bsDialog) FBorderIcons.Exclude(biMinimize).Exclude(biMaximize);
  // The frame of the window made again below (the one there now has the old style).
  TRect in = FrameInsets();
  if (FParent == nullptr) {
    in = InsetsToBeMade();
    if (FMenuBar) in.Top += FMenuBar->Height();
  }
  // The client area keeps its size; the frame grows or shrinks around it.
  FWidth = cr.Width() + in.Left + in.Right;
  FHeight = cr.Height() + in.Top + in.Bottom;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  TCustomForm* frame = Value == fsMDIChild ? FindMDIFrame() : nullptr;
  if (Value == fsMDIChild && (frame == nullptr || frame == this))
    throw EInvalidOperation(u"Cannot create form. No MDI forms are currently active");
  if (FFormStyle == fsMDIForm && FMDIClient != nullptr) delete std::exchange(FMDIClient, nullptr);
  if (FFormStyle == fsMDIChild) {
    if (TMDIClient* client = MDIClientOf(this)) client->ChildGone(this);
    FFormStyle = Value;
    SetParent(nullptr);
  }
  FFormStyle = Value;
  if (Value == fsMDIForm) {
    // The client window fills what the frame's aligned controls leave.
    FMDIClient = new TMDIClient(this);
  } else if (Value == fsMDIChild) {
    FWindowState = wsNormal;
    SetParent(frame->FMDIClient);
  }
  RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  const TWindowState old = FWindowState;
  if (old == wsNormal) FRestoreBounds = BoundsRect();
  if (Value == wsMinimized) FStateBeforeMinimized = old;
  FWindowState = Value;
  const TPoint sizeBefore{FWidth, FHeight};
  TDestroyWatch watch(this);  // OnResize may free the form
  if (FParent != nullptr) {
    if (TMDIClient* client = MDIClientOf(this)) client->ChildStateChanged(this);
    if (!watch.Gone()) StateSized(sizeBefore);
    return;
  }
  TWindowBridge* bridge = HandleAllocated() ? controls_internal::BridgeOf(Handle()) : nullptr;
  if (bridge != nullptr) bridge->SetMinimized(Value == wsMinimized);
  // The window hears of every state change (WM_WINDOWPOSCHANGING with SWP_STATECHANGED).
  TRect next = BoundsRect();
  if (Value == wsMaximized) next = forms_internal::MaximizedBounds(this);
  else if (Value == wsNormal && old == wsMaximized) next = FRestoreBounds;
  forms_internal::SetBoundsForState(this, next);
  if (!watch.Gone()) StateSized(sizeBefore);
}

void TCustomForm::WindowManagerChangedState(TWindowState Value, bool ManagerPlaces) {
  // Shown again from a minimising, the form takes the state it had before it
  // (the layer maximises by size alone, which the window manager does not know of).
  if (Value == wsNormal && FWindowState == wsMinimized) Value = FStateBeforeMinimized;
  if (FWindowState == Value) return;
  const TWindowState old = FWindowState;
  if (old == wsNormal) FRestoreBounds = BoundsRect();
  if (Value == wsMinimized) FStateBeforeMinimized = old;
  FWindowState = Value;
  const TPoint sizeBefore{FWidth, FHeight};
  TDestroyWatch watch(this);  // OnResize may free the form
  // The window manager sizes a window it maximises or restores itself (the
  // form follows its moves); the layer only takes back its own maximising.
  TRect next = BoundsRect();
  if (Value == wsNormal && old == wsMaximized && !ManagerPlaces && !FRestoreBounds.IsEmpty()) next = FRestoreBounds;
  forms_internal::SetBoundsForState(this, next);
  if (!watch.Gone()) StateSized(sizeBefore);
}

void TCustomForm::StateSized(const TPoint& SizeBefore) {
  if (HandleAllocated() && FWidth == SizeBefore.X && FHeight == SizeBefore.Y)
    Perform(WM_SIZE, controls_internal::SizeKind(this), MAKELPARAM(ClientWidth(), ClientHeight()));
}

void TCustomForm::SetPixelsPerInch(Integer Value) {
  if (Value <= 0) return;
  FPixelsPerInch = Value;
  FCurrentPPI = Value;
  // Said while the form is being made: the resolution it was designed at.
  if (FFormState.Contains(fsCreating)) FDesigned = true;
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  RecreateWnd();
  ApplyAlpha();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  ApplyAlpha();
}

void TCustomForm::ApplyAlpha() {
  if (HandleAllocated() && FAlphaBlend) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
}

void TCustomForm::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  if (FParent != nullptr) {
    // A form inside a control; made a pop-up by its CreateParams, it stays on top when asked.
    if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
    return;
  }
  P.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  P.WndParent = FParentWindow != nullptr ? FParentWindow : (Application != nullptr ? Application->Handle() : nullptr);
  if (FParentWindow != nullptr) P.Style |= WS_CHILD;
  switch (FBorderStyle) {
    case bsNone: P.Style |= WS_POPUP; break;
    case bsSingle: P.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: P.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      P.Style |= WS_POPUP | WS_CAPTION;
      P.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      P.Style |= WS_CAPTION;
      P.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      P.Style |= WS_CAPTION | WS_THICKFRAME;
      P.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != bsNone) {
    if (FBorderIcons.Contains(biSystemMenu)) P.Style |= WS_SYSMENU;
    if (FBorderIcons.Contains(biMinimize)) P.Style |= WS_MINIMIZEBOX;
    if (FBorderIcons.Contains(biMaximize)) P.Style |= WS_MAXIMIZEBOX;
  }
  if (FFormStyle == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
  if (FAlphaBlend) P.ExStyle |= WS_EX_LAYERED;
  if (Application != nullptr && Application->MainForm() == this && Application->MainFormOnTaskbar())
    P.ExStyle |= WS_EX_APPWINDOW;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyAlpha();
  if (FMenu != nullptr) FMenu->SetWindowHandle(FHandle);
}

void TCustomForm::PlaceForm() {
  if (FParent != nullptr) return;
  TRect area = Screen != nullptr ? Screen->WorkAreaRect() : Bounds(0, 0, 800, 600);
  TCustomForm* around = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: break;
    case poMainFormCenter: around = Application != nullptr ? Application->MainForm() : nullptr; break;
    case poOwnerFormCenter: around = dynamic_cast<TCustomForm*>(Owner()); break;
    default: return;
  }
  if (around == this) around = nullptr;
  if (around != nullptr) area = around->BoundsRect();
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::SetVisible(bool Value) {
  if (Value && FFormState.Contains(fsCreating)) {
    FFormState.Include(fsVisible);
    return;
  }
  TWinControl::SetVisible(Value);
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // OnShow and OnHide may free the form.
  TDestroyWatch watch(this);
  if (FShowing) {
    FFormState.Include(fsShowing);
    try {
      DoShow();
    } catch (...) {
      if (!watch.Gone()) FFormState.Exclude(fsShowing);
      throw;
    }
    if (watch.Gone()) return;
    FFormState.Exclude(fsShowing);
    PlaceForm();
    // Placed before it had a window (a dialog under its toolbar), the form
    // takes the pixels per inch of its monitor as it shows, as a move there
    // would have made it.
    MonitorsChanged();
    if (FShowNoActivate || (FParent != nullptr && !controls_internal::IsPopupWindow(this))) {
      ShowWindow(FHandle, SW_SHOWNOACTIVATE);
    } else {
      ShowWindow(FHandle, SW_SHOWNORMAL);
    }
  } else {
    FFormState.Include(fsShowing);
    try {
      DoHide();
    } catch (...) {
      if (!watch.Gone()) FFormState.Exclude(fsShowing);
      throw;
    }
    if (watch.Gone()) return;
    FFormState.Exclude(fsShowing);
    ShowWindow(FHandle, SW_HIDE);
  }
  // Showing activates the form and hiding deactivates it: their events may
  // have freed it.
  if (watch.Gone()) return;
  if (TMDIClient* client = MDIClientOf(this)) client->ChildShowingChanged(this, !FShowNoActivate);
}

void TCustomForm::Show() {
  // Showing activates the form: OnShow, OnActivate and the OnExit and
  // OnEnter of the focus it moves may free it.
  TDestroyWatch watch(this);
  const bool wasVisible = FVisible;
  SetVisible(true);
  if (watch.Gone()) return;
  // An MDI child, one shown already behind the active one too, comes
  // forward as the frame's active child.
  if (TMDIClient* client = MDIClientOf(this); client != nullptr && FVisible && client->HandleAllocated()) {
    SendMessage(client->Handle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Handle()), 0);
    return;
  }
  BringToFront();
  // A top-level form shown already (quietly, or left for another form) is
  // activated as the first Show activates it: the program brings it back
  // for the user to work in. A window that takes no activation stays so.
  if (!wasVisible || !FVisible || !FShowing || !FEnabled || !HandleAllocated()) return;
  if (FParent != nullptr && !controls_internal::IsPopupWindow(this)) return;
  if (TWindowBridge* b = controls_internal::BridgeOf(FHandle);
      b != nullptr && b->TopLevel() && b->Visible() && b->Enabled() && !(b->ExStyle() & WS_EX_NOACTIVATE) &&
      controls_internal::ActiveWindow() != FHandle)
    controls_internal::SetActiveWindow(FHandle);
}

void TCustomForm::ShowNoActivate() {
  if (FVisible) return;
  // OnShow may free the form.
  TDestroyWatch watch(this);
  FShowNoActivate = true;
  try {
    SetVisible(true);
  } catch (...) {
    if (!watch.Gone()) FShowNoActivate = false;
    throw;
  }
  if (!watch.Gone()) FShowNoActivate = false;
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  if ((FParent == nullptr || controls_internal::IsPopupWindow(this)) && HandleAllocated())
    controls_internal::SetActiveWindow(FHandle);
  else if (TMDIClient* client = MDIClientOf(this)) client->ActivateOnPress(this);
  else TWinControl::SetFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (!(Control == nullptr ||
        (Control != this && GetParentForm(Control) == this &&
         (ComponentState().Contains(csLoading) || !FShowing || Control->CanFocus()))))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  if (!ComponentState().Contains(csLoading)) {
    // OnEnter and OnExit, run as the focus moves, may free the control or the form.
    TDestroyWatch formWatch(this), controlWatch(Control);
    if (FActive) SetWindowFocus();
    if (formWatch.Gone() || controlWatch.Gone()) return;
    if (Screen != nullptr && Screen->ActiveForm() == this) Screen->SetActiveControl(Control);
  }
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  TDestroyWatch formWatch(this), controlWatch(Control);
  SetActiveControl(Control);
  if (formWatch.Gone() || controlWatch.Gone()) return;
  if (!wasActive) {
    if (TMDIClient* client = MDIClientOf(this)) {
      // An MDI child behind the active one comes forward as the frame's
      // active child (the frame first), as a press in it makes it; its
      // activation gives the control the focus.
      if (Control != nullptr && FShowing && FEnabled) client->ActivateOnPress(this);
      return;
    }
    // The system gives the control the focus and activates the window that
    // holds it: a form that shows comes forward with it, and the window
    // that was active (a drop-down of the form) loses the activation; a
    // control on a drop-down that is active already takes the focus there.
    TWindowBridge* top = Control != nullptr ? controls_internal::TopLevelBridgeOf(Control) : nullptr;
    if (top == nullptr || !FShowing || !FEnabled || !top->Visible() || !top->Enabled()) return;
    const HWND window = top->Handle();
    if (window != controls_internal::ActiveWindow()) {
      if (top->ExStyle() & WS_EX_NOACTIVATE) return;
      controls_internal::SetActiveWindow(window);
      if (formWatch.Gone() || controlWatch.Gone()) return;
    }
    if (controls_internal::ActiveWindow() == window && Control->HandleAllocated() && GetFocus() != Control->Handle())
      ::SetFocus(Control->Handle());
    return;
  }
  if (Control != nullptr && Control->HandleAllocated() && GetFocus() != Control->Handle()) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  if (!FShowing) return;
  TWinControl* target = FActiveControl != nullptr && FActiveControl->HandleAllocated() ? FActiveControl : this;
  // A control on a pop-up of this form lies in another window: focusing it would not activate this one.
  if (target != this && controls_internal::TopLevelBridgeOf(target) != controls_internal::TopLevelBridgeOf(this))
    target = this;
  if (target->HandleAllocated()) ::SetFocus(target->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++FFocusCount;
  const Integer count = FFocusCount;
  FActiveControl = Control != this ? Control : nullptr;
  if (Screen != nullptr) {
    Screen->SetActiveForm(this);
    Screen->SetActiveControl(Control);
  }
  if (Control->ControlState().Contains(csFocusing)) return false;
  // OnActivate, OnExit and OnEnter may free the control or the form.
  TDestroyWatch formWatch(this), controlWatch(Control);
  Control->FControlState.Include(csFocusing);
  struct TUnmark {
    TWinControl* C;
    const TDestroyWatch& Watch;
    ~TUnmark() {
      if (!Watch.Gone()) C->FControlState.Exclude(csFocusing);
    }
  } unmark{Control, controlWatch};
  // Sends a focus message; false when a handler moved the focus meanwhile or
  // freed the control or the form.
  const auto send = [&](TWinControl* Target, UINT Msg) {
    Target->Perform(Msg, 0, 0);
    return !formWatch.Gone() && !controlWatch.Gone() && FFocusCount == count;
  };
  if (!FFormState.Contains(fsActivated)) {
    FFormState.Include(fsActivated);
    if (!send(this, CM_ACTIVATE)) return false;
  }
  if (FFocusedControl == nullptr) FFocusedControl = this;
  if (FFocusedControl != Control) {
    while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (!send(leaving, CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      TWinControl* step = Control;
      while (step->Parent() != FFocusedControl) step = step->Parent();
      FFocusedControl = step;
      if (!send(step, CM_ENTER)) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

void TCustomForm::ForgetFocus(TWinControl* Control) {
  if (Control == nullptr || Control == this) return;
  if (FActiveControl != nullptr && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  // The focus stops at the control's parent, skipping the controls inside.
  const auto settle = [this, Control] {
    if (FFocusedControl == nullptr || !Control->ContainsControl(FFocusedControl)) return;
    FFocusedControl = Control->Parent();
    if (FFocusedControl == nullptr) FFocusedControl = this;
  };
  const HWND focus = GetFocus();
  if (focus != nullptr)
    if (TWinControl* f = FindControl(focus); f != nullptr && Control->ContainsControl(f)) {
      // A control taken off its parent alive (moved, or removed) hears OnExit
      // as the focus leaves it, innermost first, as it would for a click
      // elsewhere: an application validates or saves there. One under
      // destruction hears nothing: it is half gone.
      const bool toForm = HandleAllocated() && FShowing && !ComponentState().Contains(csDestroying);
      if (!toForm || Control->ComponentState().Contains(csDestroying)) settle();
      // Those handlers are the application's: they may free the control
      // (a window hidden with its owner freed), its parent or this form.
      TDestroyWatch control(Control), self(this);
      controls_internal::SetFocusWindow(toForm ? FHandle : nullptr);
      if (control.Gone() || self.Gone()) return;
    }
  // A handler that moved the focus on, or a form that had no focus to move.
  settle();
  if (Screen != nullptr && Screen->ActiveControl() != nullptr && Control->ContainsControl(Screen->ActiveControl()))
    Screen->SetActiveControl(nullptr);
}

void TCustomForm::WMActivate(TMessage& M) {
  const bool active = LOWORD(M.WParam) != WA_INACTIVE;
  if (FActive == active) return;
  FActive = active;
  // The focus raises OnActivate, OnEnter and OnExit; OnDeactivate follows:
  // the application may free the form in any of them.
  TDestroyWatch watch(this);
  if (active) {
    TCustomForm* child = ActiveMDIChild();
    if (FActiveControl == nullptr && child == nullptr) FActiveControl = FindNextControl(nullptr, true, true, false);
    // An MDI frame's focus goes to its active child.
    if (child != nullptr) child->SetWindowFocus();
    else SetWindowFocus();
    if (watch.Gone()) return;
    if (Screen != nullptr && child == nullptr) Screen->SetActiveForm(this);
  } else {
    if (FMenuBar) FMenuBar->CancelMode();
    if (FFormState.Contains(fsActivated)) {
      FFormState.Exclude(fsActivated);
      Perform(CM_DEACTIVATE, 0, 0);
      if (watch.Gone()) return;
    }
    if (HandleAllocated()) {
      const HWND focus = GetFocus();
      if (focus != nullptr)
        if (TWinControl* f = FindControl(focus); f != nullptr && ContainsControl(f))
          controls_internal::SetFocusWindow(nullptr);
    }
  }
  // The active child's caption follows the frame's activation.
  if (FMDIClient != nullptr) FMDIClient->FrameChanged();
}

void TCustomForm::CMActivate(TMessage&) { Activate(); }
void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  if (M <= 0 || D <= 0) return;
  // The new resolution first: the controls scaling themselves may ask
  // their form for it.
  if (IsDpiChange) {
    FPixelsPerInch = MulDiv(FPixelsPerInch, M, D);
    FCurrentPPI = MulDiv(FCurrentPPI, M, D);
  }
  TWinControl::ChangeScale(M, D, IsDpiChange);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Within a window's limits before anything adds them up.
  control_limits::BoundControlRect(ALeft, ATop, AWidth, AHeight);
  // Through WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED once the form has a window.
  forms_internal::PositionForm(this, Bounds(ALeft, ATop, AWidth, AHeight), forms_internal::TakeBoundsFlags(this));
}

void TCustomForm::MonitorsChanged() {
  if (FDpiChanging || !FScaled || FParent != nullptr || !HandleAllocated() || Screen == nullptr) return;
  TMonitor* monitor = Monitor();
  if (monitor == nullptr || monitor->PixelsPerInch() <= 0 || monitor->PixelsPerInch() == FCurrentPPI) return;
  const Integer ppi = monitor->PixelsPerInch();
  TRect suggested = Bounds(Left(), Top(), MulDiv(Width(), ppi, FCurrentPPI), MulDiv(Height(), ppi, FCurrentPPI));
  SendMessage(Handle(), WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&suggested));
}

void TCustomForm::Dispatch(TMessage& M) {
  if (FParent != nullptr && FFormStyle == fsMDIChild)
    if (TMDIClient* client = MDIClientOf(this); client != nullptr && client->ChildMessage(this, M)) return;
  switch (M.Msg) {
    case WM_GETICON: M.Result = reinterpret_cast<LRESULT>(FIcon->Handle()); break;
    case WM_DPICHANGED: {
      const Integer ppi = LOWORD(M.WParam);
      if (FScaled && ppi > 0 && ppi != FCurrentPPI && !FDpiChanging) {
        // The scaling may run the application's code, which may free the form.
        const TDestroyWatch self(this);
        FDpiChanging = true;
        try {
          ChangeScale(ppi, FCurrentPPI, true);
        } catch (...) {
          if (!self.Gone()) FDpiChanging = false;
          throw;
        }
        if (self.Gone()) return;
        FDpiChanging = false;
      }
      M.Result = 0;
      break;
    }
    case WM_ACTIVATE: WMActivate(M); break;
    case WM_GETMINMAXINFO: forms_internal::FormMinMaxInfo(this, M); break;
    case WM_CLOSE: WMClose(M); break;
    case WM_SYSCOMMAND: WMSysCommand(M); break;
    case WM_NCPAINT:
      // A top-level form's frame is the window manager's but for the menu bar.
      if (FParent != nullptr) TWinControl::Dispatch(M);
      else if (FMenuBar) FMenuBar->Paint();
      break;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
    case WM_NCMOUSELEAVE:
      if (FMenuBar && (M.WParam == WPARAM(HTMENU) || M.Msg == WM_NCMOUSELEAVE)) {
        const TPoint at = PointFromLParam(M.LParam);
        if (M.Msg == WM_NCMOUSEMOVE) FMenuBar->MouseMove(at);
        else if (M.Msg == WM_NCLBUTTONUP) FMenuBar->MouseUp(at);
        else if (M.Msg == WM_NCMOUSELEAVE) FMenuBar->MouseLeave();
        else FMenuBar->MouseDown(at);
      } else {
        TWinControl::Dispatch(M);
      }
      break;
    case CM_ACTIVATE: CMActivate(M); break;
    case CM_DEACTIVATE: CMDeactivate(M); break;
    case CM_RELEASE:
      // The form asked to go once its pending messages were delivered.
      delete this;
      return;
    default: TWinControl::Dispatch(M); break;
  }
}

void TCustomForm::WMSysCommand(TMessage& M) {
  if ((M.WParam & 0xFFF0) == SC_KEYMENU) {
    // F10, Alt alone (0) or Alt with a letter: the menu bar's keys (an MDI child's are its frame's).
    if (TMDIClient* client = MDIClientOf(this)) {
      M.Result = client->Frame()->Perform(WM_SYSCOMMAND, M.WParam, M.LParam);
      return;
    }
    if (FMenuBar) FMenuBar->KeyMenu(Char(M.LParam));
    M.Result = 0;
    return;
  }
  if ((M.WParam & 0xFFF0) == SC_MOVE && HandleAllocated()) {
    controls_internal::BeginWindowMove(this);
    M.Result = 0;
    return;
  }
  switch (M.WParam & 0xFFF0) {
    case SC_SIZE:
      // A maximised or minimised window keeps its size.
      if (HandleAllocated() && FWindowState == wsNormal) controls_internal::BeginWindowSize(this, int(M.WParam & 0xF));
      M.Result = 0;
      return;
    case SC_MINIMIZE: SetWindowState(wsMinimized); M.Result = 0; return;
    case SC_MAXIMIZE: SetWindowState(wsMaximized); M.Result = 0; return;
    case SC_RESTORE:
      SetWindowState(FWindowState == wsMinimized ? FStateBeforeMinimized : wsNormal);
      M.Result = 0;
      return;
    case SC_CLOSE: Close(); M.Result = 0; return;
    default: break;
  }
  DefaultHandler(M);
}

void TCustomForm::CMDialogKey(TMessage& M) {
  if (GetKeyState(VK_MENU) >= 0) {
    switch (M.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          M.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
          FActiveControl->Parent()->SelectNext(FActiveControl, M.WParam == VK_RIGHT || M.WParam == VK_DOWN, false);
          M.Result = 1;
        }
        return;
      default: break;
    }
  }
  TWinControl::CMDialogKey(M);
}

void TCustomForm::PaintWindow(HDC DC) {
  controls_internal::PaintOnCanvas(this, *FCanvas, DC, [this] { Paint(); });
}

void TCustomForm::WMPaint(TMessage& M) {
  controls_internal::WithControlState(this, FControlState, csCustomPaint, [&] { TWinControl::WMPaint(M); });
}

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  if (GetCapture() != nullptr) {
    SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  FFormState.Include(fsModal);
  const HWND previousActive = GetActiveWindow();
  // Every other shown window is disabled while this one is modal.
  std::vector<HWND> disabled;
  if (Screen != nullptr)
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f == this || !f->HandleAllocated() || !IsWindowEnabled(f->Handle())) continue;
      EnableWindow(f->Handle(), FALSE);
      disabled.push_back(f->Handle());
    }
  // A message handled in the loop may free the form itself (its owner went,
  // say): the loop then ends as cancelled and touches nothing of it.
  const TDestroyWatch self(this);
  auto restore = [&] {
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    if (!self.Gone()) FFormState.Exclude(fsModal);
  };
  try {
    // Cleared before showing: a handler run as the form shows (its OnShow,
    // an activation) may end it at once, and that result stands.
    FModalResult = mrNone;
    Show();
    while (!self.Gone()) {
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
      if (self.Gone() || FModalResult != mrNone) break;
      Application->HandleMessage();
    }
    if (!self.Gone()) Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (previousActive != nullptr && IsWindow(previousActive) && IsWindowVisible(previousActive))
    controls_internal::SetActiveWindow(previousActive);
  return self.Gone() ? mrCancel : FModalResult;
}

void TCustomForm::CloseModal() {
  // OnCloseQuery and OnClose may free the form.
  const TDestroyWatch self(this);
  TCloseAction action = caHide;
  const bool canClose = CloseQuery();
  if (self.Gone()) return;
  if (canClose) DoClose(action);
  else action = caNone;
  if (self.Gone()) return;
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  // OnCloseQuery and OnClose are the application's: the form may go in them.
  TDestroyWatch watch(this);
  if (!CloseQuery() || watch.Gone()) return;
  TCloseAction action = caHide;
  // An MDI child minimises (or stays, without a minimise box) unless OnClose says otherwise.
  if (FFormStyle == fsMDIChild) action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(action);
  if (watch.Gone() || action == caNone) return;
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
  }
}

void TCustomForm::Release() {
  if (HandleAllocated()) {
    PostMessage(Handle(), CM_RELEASE, 0, 0);
    return;
  }
  // A form that never made its window goes in turn with the posted messages
  // all the same: making one only to post to it would ask its parents for
  // theirs, which a control out of every form (a ribbon switched out) has not.
  if (FReleaseQueued) return;
  FReleaseQueued = true;
  QueueCall(&FReleaseQueued, [this] { delete this; }, [this] { FReleaseQueued = false; });
}

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      FHintFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()) {
  // The system's fonts: Segoe UI 9 as the desktop of the supported systems sets them.
  for (TFont* f : {FHintFont.get(), FIconFont.get(), FMenuFont.get()}) {
    f->SetName(u"Segoe UI");
    f->SetSize(9);
  }
  FHintFont->SetColor(clInfoText);
}

TFont* TScreen::AtScreenResolution(TFont* Font) const {
  // The desktop's fonts keep their size in points when the screen's
  // resolution changes: their height is that of the resolution of now,
  // whatever it was when the screen object was made.
  const Integer ppi = PixelsPerInch();
  if (Font->PixelsPerInch() != ppi) {
    const Integer size = Font->Size();
    Font->SetPixelsPerInch(ppi);
    Font->SetSize(size);
  }
  return Font;
}

TScreen::~TScreen() {
  if (Screen == this) Screen = nullptr;
}

TCustomForm* TScreen::Forms(Integer Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FForms[std::size_t(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(FForms, Form);
  if (FActiveForm == Form) FActiveForm = nullptr;
  if (FActiveControl != nullptr && Form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  controls_internal::ApplyScreenCursor(Value);
  // Back to the windows' own cursors: the window under the pointer shows its own at once.
  if (Value == crDefault) controls_internal::RefreshCursorAtPointer();
}

TStrings* TScreen::Fonts() {
  // Made once, a sorted list, so that a lookup by face name costs no walk
  // over every font. Fontconfig's own family names: the toolkit's list would
  // fold weight families into their base family and add its generic names.
  if (!FFonts) {
    FFonts = std::make_unique<TStringList>();
    for (const std::u16string& family : InstalledFamilyNames()) FFonts->Add(family);
    FFonts->SetSorted(true);
  }
  return FFonts.get();
}

Integer TScreen::PixelsPerInch() const { return gdi_internal::ScreenPixelsPerInch(); }

Integer TScreen::Width() const { return PrimaryMonitor()->Width(); }

Integer TScreen::Height() const { return PrimaryMonitor()->Height(); }

TRect TScreen::WorkAreaRect() const { return PrimaryMonitor()->WorkareaRect(); }

TRect TScreen::DesktopRect() const {
  TRect r = PrimaryMonitor()->BoundsRect();
  for (Integer i = 0; i < MonitorCount(); ++i) {
    const TRect b = Monitors(i)->BoundsRect();
    r = TRect{std::min(r.Left, b.Left), std::min(r.Top, b.Top), std::max(r.Right, b.Right), std::max(r.Bottom, b.Bottom)};
  }
  return r;
}

Integer TScreen::MonitorCount() const { return ::MonitorCount(); }

TMonitor* TScreen::Monitors(Integer Index) const { return MonitorAt(Index); }

TMonitor* TScreen::MonitorFromPoint(TPoint Point, DWORD Default) const {
  return MonitorOfHandle(::MonitorFromPoint(Point, Default));
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, DWORD Default) const {
  return MonitorOfHandle(::MonitorFromRect(&Rect, Default));
}

TMonitor* TScreen::MonitorFromWindow(HWND Wnd, DWORD Default) const {
  return MonitorOfHandle(::MonitorFromWindow(Wnd, Default));
}

TMonitor* TScreen::PrimaryMonitor() const {
  for (Integer i = 0; i < MonitorCount(); ++i)
    if (Monitors(i)->Primary()) return Monitors(i);
  return Monitors(0);
}

TMonitor* TCustomForm::Monitor() const {
  const TRect r = Bounds(Left(), Top(), Width(), Height());
  return MonitorOfHandle(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

// ---------------------------------------------------------------------------
// Type information

void RegisterFormClasses() {
  RegisterControlClasses();
  RegisterEnum<TFormBorderStyle>(u"TFormBorderStyle",
                                 {u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"});
  RegisterEnum<TBorderIcon>(u"TBorderIcon", {u"biSystemMenu", u"biMinimize", u"biMaximize", u"biHelp"});
  RegisterEnum<TPosition>(u"TPosition", {u"poDesigned", u"poDefault", u"poDefaultPosOnly", u"poDefaultSizeOnly",
                                         u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter",
                                         u"poOwnerFormCenter"});
  RegisterEnum<TFormStyle>(u"TFormStyle", {u"fsNormal", u"fsMDIChild", u"fsMDIForm", u"fsStayOnTop"});
  RegisterEnum<TWindowState>(u"TWindowState", {u"wsNormal", u"wsMinimized", u"wsMaximized"});
  TClassInfo::Of<TCustomForm, TWinControl>(u"TCustomForm")
      .Property(u"ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
      .Property(u"AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(false)
      .Property(u"AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(255)
      .Property(u"BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons).TypeName(u"TBorderIcons")
      .Property(u"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable)
      .Property(u"ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
      .Property(u"ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
      .Property(u"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal)
      .Property(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false)
      .Property(u"Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
      .Property(u"PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
      .Property(u"Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDefaultPosOnly)
      .Property(u"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true)
      .Property(u"WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal)
      .Event(u"OnActivate", &TCustomForm::OnActivate)
      .Event(u"OnClose", &TCustomForm::OnClose).TypeName(u"TCloseEvent")
      .Event(u"OnCloseQuery", &TCustomForm::OnCloseQuery).TypeName(u"TCloseQueryEvent")
      .Event(u"OnCreate", &TCustomForm::OnCreate)
      .Event(u"OnDeactivate", &TCustomForm::OnDeactivate)
      .Event(u"OnDestroy", &TCustomForm::OnDestroy)
      .Event(u"OnHide", &TCustomForm::OnHide)
      .Event(u"OnPaint", &TCustomForm::OnPaint)
      .Event(u"OnShow", &TCustomForm::OnShow);
  TClassInfo::Of<TForm, TCustomForm>(u"TForm");
  RegisterClasses({ClassInfoOf<TCustomForm>(), ClassInfoOf<TForm>()});
  RegisterScrollBoxClasses();
}

void TCustomForm::MouseWheelHandler(TMessage& M) {
  if (FFocusedControl != nullptr && FFocusedControl != this) {
    M.Result = FFocusedControl->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
    return;
  }
  TWinControl::MouseWheelHandler(M);
}
