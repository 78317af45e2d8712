// The compact window: its frame, size and round corners, and hiding when
// it loses the activation.
#include "toolbar/CompactWindow.h"

#include "controls/AdvGlowButton.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/PopupWindows.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "toolbar/AdvToolBar.h"

namespace toolbar {

TCompactWindow::TCompactWindow(TComponent* AOwner) : TCustomForm(AOwner), FOwner(AOwner) {
  FHideTimer = new TTimer(this);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->OnTimer = [this](TObject* Sender) { HideTimerTick(Sender); };
}

TCompactWindow::~TCompactWindow() {
  FHideTimer->SetEnabled(false);
  SetZadEdevAzi(nullptr);
}

void TCompactWindow::SetZadEdevAzi(TAdvCustomToolBar* Value) {
  if (FZadEdevAzi == Value) return;
  if (FZadEdevAzi != nullptr) FZadEdevAzi->RemoveFreeNotification(this);
  FZadEdevAzi = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCompactWindow::SetDropDownButton(TAdvGlowButton* Value) {
  FDropDownButton = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCompactWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomForm::Notification(AComponent, Operation);
  if (Operation == opRemove && FDropDownButton != nullptr && static_cast<TComponent*>(FDropDownButton) == AComponent)
    FDropDownButton = nullptr;
  if (Operation == opRemove && FZadEdevAzi != nullptr && static_cast<TComponent*>(FZadEdevAzi) == AComponent)
    FZadEdevAzi = nullptr;
}

void TCompactWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.Style = (Params.Style | WS_POPUP) & ~DWORD(WS_CHILD);
  Params.WindowClass.style |= CS_DROPSHADOW;
}

void TCompactWindow::SetWindowSize() {
  if (FZadEdevAzi == nullptr) return;
  // The window's OnResize is the application's: it may free the window, or
  // the toolbar and the clone with it.
  TDestroyWatch watch(this);
  SetBounds(Left(), Top(), FZadEdevAzi->Width() + 2, FZadEdevAzi->Height() + 2);
  if (watch.Gone() || FZadEdevAzi == nullptr) return;
  FZadEdevAzi->SetBounds(1, 1, FZadEdevAzi->Width(), FZadEdevAzi->Height());
  if (watch.Gone() || FZadEdevAzi == nullptr) return;
  if (TCustomZadEdevAziStyler* s = FZadEdevAzi->CurrentToolBarStyler()) SetColor(s->Color()->Color());
}

void TCompactWindow::SetRoundRegion() {
  if (!HandleAllocated()) return;
  // The window owns the region from here on.
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, ClientWidth(), ClientHeight(), 4, 4), TRUE);
}

void TCompactWindow::Paint() {
  TCustomForm::Paint();
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(Color());
  c->Rectangle(-4, -4, ClientWidth() + 4, ClientHeight() + 4);
}

void TCompactWindow::DoHide() {
  TDestroyWatch self(this);
  TCustomForm::DoHide();  // OnHide may free the window, its clone or its button
  if (self.Gone()) return;
  if (FDropDownButton != nullptr) FDropDownButton->SetDown(false);
  if (self.Gone()) return;
  if (FZadEdevAzi != nullptr) FZadEdevAzi->PostCompactWinHide();
}

void TCompactWindow::HideTimerTick(TObject*) {
  FHideTimer->SetEnabled(false);
  // OnHide is the application's: it may free this window, its toolbar or the form.
  const TDestroyWatch self(this);
  if (Visible()) Hide();
  if (self.Gone()) return;
  if (FZadEdevAzi != nullptr) FZadEdevAzi->HideShortCutHints();
  if (FZadEdevAzi != nullptr) FZadEdevAzi->CompactWindowClosed();
}

void TCompactWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && FZadEdevAzi != nullptr) {
    // The window itself holds the focus: its clone answers the keys (key
    // tips, Escape and the arrows).
    Message.Result = FZadEdevAzi->Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
    return;
  }
  if (Message.Msg == WM_NCHITTEST) {
    // Only the bottom-right corner sizes the window; elsewhere nothing.
    const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    Message.Result = (p.X > Width() - 10 && p.Y > Height() - 10) ? HTBOTTOMRIGHT : HTNOWHERE;
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TCompactWindow::WMActivate(TMessage& Message) {
  TCustomForm::WMActivate(Message);
  TAdvCustomToolBar* pageToolBar = FZadEdevAzi != nullptr ? FZadEdevAzi->SelfClone() : nullptr;
  if (!Visible()) {
    if (LOWORD(Message.WParam) != WA_INACTIVE && pageToolBar != nullptr && pageToolBar->HandleAllocated() &&
        pageToolBar->CanFocus())
      pageToolBar->SetFocus();
    return;
  }
  if (LOWORD(Message.WParam) != WA_INACTIVE) {
    if (FZadEdevAzi != nullptr && FZadEdevAzi->Visible() && FZadEdevAzi->Enabled() && FZadEdevAzi->CanFocus())
      FZadEdevAzi->SetFocus();
    // The application's caption stays active while the popup is up.
    HWND top = GetParent(Handle());
    while (HWND up = GetParent(top)) top = up;
    if (top != nullptr) SendMessage(top, WM_NCACTIVATE, TRUE, 0);
    return;
  }
  // The close query is asked first, whatever follows; it is the
  // application's and may free the toolbar, and this window with it.
  TDestroyWatch watch(this);
  const bool canClose = CloseQuery();
  if (watch.Gone() || !canClose || !FHideOnDeActivate) return;
  // An open drop-down menu of the clone keeps the window up, at any depth
  // (a glow button in a container).
  pageToolBar = FZadEdevAzi != nullptr ? FZadEdevAzi->SelfClone() : nullptr;
  if (pageToolBar != nullptr && pageToolBar->Visible() && FZadEdevAzi->HasDroppedDownControl()) return;
  FHideTimer->SetEnabled(true);
}

}  // namespace toolbar
