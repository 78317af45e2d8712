// The floating ribbon's window: its frame and size, and hiding when it
// loses the activation.
#include "ribbon/MinimizedRibbonWindow.h"

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/PopupWindows.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/CompactWindow.h"

namespace ribbon {

TMinimizedRibbonWindow::TMinimizedRibbonWindow(TComponent* AOwner) : TCustomForm(AOwner), FOwner(AOwner) {
  FHideTimer = new TTimer(this);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->OnTimer = [this](TObject* Sender) { HideTimerTick(Sender); };
  SetBounds(Left(), Top(), 0, 0);
}

TMinimizedRibbonWindow::~TMinimizedRibbonWindow() {
  // Freed by the application: the pager takes its page's toolbars home
  // while the window is still whole.
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->MinimizedRibbonWindowGoing(this);
  // The timer goes first: nothing may tick into a window being taken apart.
  FHideTimer->SetEnabled(false);
  delete FHideTimer;
  FHideTimer = nullptr;
  FZadEdevAziPager = nullptr;
}

void TMinimizedRibbonWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // The pager is the window's parent, which would make it a child window.
  Params.Style = (Params.Style | WS_POPUP) & ~DWORD(WS_CHILD);
  Params.WindowClass.style |= CS_DROPSHADOW;
}

// The page clone is the window's component, where the application can free it.
void TMinimizedRibbonWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomForm::Notification(AComponent, Operation);
  if (Operation == opRemove && FAdvPage != nullptr && static_cast<TComponent*>(FAdvPage) == AComponent) FAdvPage = nullptr;
}

void TMinimizedRibbonWindow::SetWindowSize() {
  if (FZadEdevAziPager == nullptr || FAdvPage == nullptr) return;
  SetBounds(Left(), Top(), FAdvPage->Width() + 3, FAdvPage->Height() + 3);
  FAdvPage->SetBounds(2, 0, FAdvPage->Width(), FAdvPage->Height());
}

void TMinimizedRibbonWindow::Paint() {
  TCustomForm::Paint();
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(Color());
  c->Rectangle(-4, -4, ClientWidth() + 4, ClientHeight() + 4);
}

bool TMinimizedRibbonWindow::CanHideOnDeactivate() {
  // CloseQuery runs the application's OnCloseQuery, which may free this
  // window (with its pager or form): gone, there is nothing left to hide.
  TDestroyWatch watch(this);
  const bool agreed = CloseQuery();
  if (watch.Gone()) return false;
  return agreed && FHideOnDeActivate && (FZadEdevAziPager == nullptr || !FZadEdevAziPager->BlockHide());
}

void TMinimizedRibbonWindow::WMActivate(TMessage& Message) {
  // The layer's own bookkeeping of the active form and its focus; the focus
  // leaving runs the application's OnExit, which may free the pager and
  // this window with it.
  TDestroyWatch watch(this);
  TCustomForm::WMActivate(Message);
  if (watch.Gone() || !Visible()) return;
  if (LOWORD(Message.WParam) != WA_INACTIVE) {
    if (FAdvPage != nullptr)
      if (toolbar::TZadEdevAzi* tb = FAdvPage->GetFirstToolBar(true); tb != nullptr && tb->CanFocus()) tb->SetFocus();
    return;
  }
  HideAsDeactivated();
}

void TMinimizedRibbonWindow::HideAsDeactivated() {
  if (!CanHideOnDeactivate()) return;
  // A press on the pager decides itself (a tab click shows the next page).
  if (FZadEdevAziPager != nullptr && FZadEdevAziPager->HandleAllocated() && GetFocus() == FZadEdevAziPager->Handle())
    return;
  FHideTimer->SetInterval(1);
  FHideTimer->SetEnabled(true);
}

void TMinimizedRibbonWindow::CompactWindowClosed() {
  if (!Visible() || !HandleAllocated()) return;
  // A press on the pop-up (the next compact button) brought the activation back.
  if (GetActiveWindow() == Handle()) return;
  HideAsDeactivated();
}

void TMinimizedRibbonWindow::HideTimerTick(TObject*) {
  bool canHide = true;
  // The event may free the window, or the pager and the window with it.
  TDestroyWatch watch(this);
  if (FZadEdevAziPager != nullptr && FZadEdevAziPager->OnFloatingRibbonHide)
    FZadEdevAziPager->OnFloatingRibbonHide(this, canHide);
  if (watch.Gone()) return;
  if (!canHide) {
    // Vetoed: ask again, but at a pace that leaves the machine alone.
    FHideTimer->SetInterval(VetoedHideRetryMs);
    return;
  }
  FHideTimer->SetEnabled(false);
  if (Visible()) Hide();
  // This runs inside the window's own timer event: the pager frees the
  // window only once the event has returned.
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->DestroyMinimizedRibbonWindow();
}

void TMinimizedRibbonWindow::KeyDown(Word& Key, TShiftState Shift) {
  // OnKeyDown is the application's: it may free the window, its pager or its form.
  TDestroyWatch watch(this);
  TCustomForm::KeyDown(Key, Shift);
  if (watch.Gone()) {
    Key = 0;
    return;
  }
  // The window itself holds the focus while its page's key tips show: the
  // typed keys are theirs (Escape goes back a level there).
  if (FZadEdevAziPager != nullptr && FZadEdevAziPager->KeyTips().State() == TKeyTipState::Showing &&
      FZadEdevAziPager->KeyTips().Level() != TKeyTipLevel::Tabs && FZadEdevAziPager->ToolBarKeyTipKey(Key)) {
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE && FZadEdevAziPager != nullptr) {
    Key = 0;
    FZadEdevAziPager->HideFloatingRibbon();
  }
}

void TMinimizedRibbonWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_ESCAPE && FZadEdevAziPager != nullptr) {
    Message.Result = 1;
    // While the key tips of its groups (or of a compact group's drop-down)
    // show, Escape goes back one level, as on the ribbon.
    if (FZadEdevAziPager->KeyTips().State() == TKeyTipState::Showing &&
        FZadEdevAziPager->KeyTips().Level() != TKeyTipLevel::Tabs && FZadEdevAziPager->ToolBarKeyTipKey(VK_ESCAPE))
      return;
    // A compact group's drop-down holds the focus: its control takes the
    // key (back to the group's compact button).
    for (TWinControl* c = FindControl(GetFocus()); c != nullptr; c = c->Parent())
      if (dynamic_cast<toolbar::TCompactWindow*>(c) != nullptr) {
        Message.Result = 0;
        return;
      }
    FZadEdevAziPager->HideFloatingRibbon();
    return;
  }
  TCustomForm::Dispatch(Message);
}

}  // namespace ribbon
