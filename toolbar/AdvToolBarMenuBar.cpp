// The toolbar as a menu bar: dropping the menus of its menu buttons,
// keyboard tracking across the buttons, Alt, F10 and accelerators.
#include <algorithm>

#include "menus/AdvMenus.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/Window.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

// Posted by the toolbar to itself whenever a dropped menu has returned.
constexpr UINT WM_ATBMENUCLOSED = 0x1400;
// Posted by the toolbar to itself when it drops a menu: handled inside the menu's loop.
constexpr UINT WM_ATBMENUOPENED = 0x1401;

// The toolbar's watch on its form's window procedure: the form's menu key
// (Alt, F10, Alt+letter) reaches the toolbar first, and a deactivated form
// ends keyboard tracking. It sits in the form's chain as one link and is
// taken out again without unhooking links added after it.
struct TFormKeyMenuTap {
  TAdvCustomToolBar* ToolBar = nullptr;
  TCustomForm* Form = nullptr;
  // The form may go first (a floating bar outlives the form it floats for).
  std::unique_ptr<TDestroyWatch> FormWatch;
  std::function<void(TMessage&)> Previous;
  bool Active = true;
};

namespace {

struct TTapProc {
  std::shared_ptr<TFormKeyMenuTap> Tap;
  void operator()(TMessage& M) const {
    const std::shared_ptr<TFormKeyMenuTap> tap = Tap;  // this link may be replaced meanwhile
    if (tap->Active && tap->ToolBar != nullptr) {
      if (M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == SC_KEYMENU) {
        if (tap->ToolBar->Perform(WM_SYSCOMMAND, M.WParam, M.LParam) != 0) {
          M.Result = 0;
          return;
        }
      } else if (M.Msg == CM_DEACTIVATE && tap->ToolBar->InMenuLoop()) {
        tap->ToolBar->CancelMenuLoop();
      }
    }
    if (tap->Previous) tap->Previous(M);
  }
};

void RemoveTap(const std::shared_ptr<TFormKeyMenuTap>& Tap) {
  if (Tap == nullptr) return;
  Tap->Active = false;
  Tap->ToolBar = nullptr;
  if (Tap->Form == nullptr || (Tap->FormWatch != nullptr && Tap->FormWatch->Gone()) ||
      Tap->Form->ComponentState().Contains(csDestroying))
    return;
  // Still the outermost link: the form gets its previous procedure back;
  // otherwise the link stays, passing everything on.
  if (auto* p = Tap->Form->WindowProc.target<TTapProc>(); p != nullptr && p->Tap == Tap)
    Tap->Form->WindowProc = Tap->Previous;
}

bool HasVisibleItems(TAdvCustomToolBarButton* B) {
  TMenuItem* root = B->DropDownMenu() != nullptr ? B->DropDownMenu()->Items() : B->MenuItem();
  if (root == nullptr) return false;
  for (Integer i = 0; i < root->Count(); ++i)
    if (root->Items(i)->Visible()) return true;
  return false;
}

}  // namespace

void TAdvCustomToolBar::TapFormKeyMenu() {
  // The form the bar stands on; a floating bar serves the form it floats
  // for as well, where the keyboard stays while the bar floats.
  std::vector<TCustomForm*> forms;
  if (FMenu != nullptr)
    if (TCustomForm* form = GetParentForm(this)) {
      forms.push_back(form);
      if (dynamic_cast<TFloatingWindow*>(form) != nullptr)
        if (TCustomForm* dock = GetDockForm(); dock != nullptr && dock != form) forms.push_back(dock);
    }
  bool same = forms.size() == FFormKeyMenuTaps.size();
  for (std::size_t i = 0; same && i < forms.size(); ++i)
    same = FFormKeyMenuTaps[i]->Form == forms[i] && !FFormKeyMenuTaps[i]->FormWatch->Gone();
  if (same) return;
  for (const auto& tap : FFormKeyMenuTaps) RemoveTap(tap);
  FFormKeyMenuTaps.clear();
  for (TCustomForm* form : forms) {
    auto tap = std::make_shared<TFormKeyMenuTap>();
    tap->ToolBar = this;
    tap->Form = form;
    tap->FormWatch = std::make_unique<TDestroyWatch>(form);
    tap->Previous = form->WindowProc;
    form->WindowProc = TTapProc{tap};
    FFormKeyMenuTaps.push_back(tap);
  }
}

void TAdvCustomToolBar::MenuBarDestroying() {
  for (const auto& tap : FFormKeyMenuTaps) RemoveTap(tap);
  FFormKeyMenuTaps.clear();
  ForgetMenuBarToolBar(this);
  // An open menu of the toolbar closes with it; lent sub-items go home.
  ReleaseOpenMenu();
  FLastMenuButton = nullptr;
  FSwitchButton = nullptr;
  ReleaseMDIFormLink();
  RemoveAllMDIChildMenu();
}

// --- dropping a menu ---

bool TAdvCustomToolBar::DropDownMenuButton(TAdvCustomToolBarButton* Button) {
  // One menu at a time: another asked for while one shows is refused.
  if (Button == nullptr || FShowingButton != nullptr) return false;
  TDestroyWatch watch(this);
  FCaptureChangeCancels = false;
  // The item's click ran: an item without sub-items is a command of the bar.
  bool clicked = false;
  if (Button->DropDownMenu() != nullptr) {
    TDestroyWatch button(Button);
    RestoreButtonMenu();
    if (watch.Gone() || button.Gone() || Button->DropDownMenu() == nullptr) return false;
    FTempMenu = Button->DropDownMenu();
    // Borrowed: another owner may free it, even from one of its items.
    FTempMenu->FreeNotification(this);
    FShowingButton = Button;
  } else {
    TMenuItem* item = Button->MenuItem();
    if (item == nullptr) {
      if (HandleAllocated()) PostMessage(Handle(), WM_ATBMENUCLOSED, 0, 0);
      return false;
    }
    TDestroyWatch button(Button);
    // The application may fill the sub-items on demand.
    if (!(Button->FInternalClick && item->Count() == 0)) {
      clicked = true;
      item->Click();
      if (watch.Gone()) return false;
      if (button.Gone() || Button->MenuItem() != item) {
        // The click may have brought the bar in step (UpdateMenu), making
        // its buttons again: the menu drops from the one that shows the
        // item now, found by the item.
        Button = nullptr;
        for (Integer i = 0; i < ToolBarControlCount() && Button == nullptr; ++i) {
          auto* b = dynamic_cast<TAdvCustomToolBarButton*>(GetToolBarControls(i));
          if (b != nullptr && b->IsMenuButton() && b->MenuItem() == item) Button = b;
        }
      }
      if (Button == nullptr) {
        // The click took the button or its item away: nothing opens, and
        // keyboard tracking that waited for this menu ends, as it ends
        // when a menu closes.
        if (FMenuFocused) CancelMenuLoop();
        return false;
      }
    }
    // A previous menu goes back first; giving back frees its temporary menu.
    TDestroyWatch shown(Button);
    RestoreButtonMenu();
    if (watch.Gone() || shown.Gone() || Button->MenuItem() != item) return false;
    auto* menu = new TAdvPopupMenu(this);  // owned by the toolbar as a component
    if (TMenu* parent = item->GetParentMenu()) {
      menu->SetBiDiMode(parent->BiDiMode());
      menu->SetAutoHotkeys(parent->AutoHotkeys());
      menu->SetImages(parent->Images());
      if (auto* main = dynamic_cast<TAdvMainMenu*>(parent)) {
        menu->SetShowNotes(main->ShowNotes());
        menu->SetDisabledImages(main->DisabledImages());
      }
    }
    menu->SetHelpContext(item->HelpContext());
    menu->SetTrackButton(tbLeftButton);
    FTempMenu = menu;
    FLendingMenu = true;
    FButtonMenu = item;
    FShowingButton = Button;
    // The item may go while its sub-items are lent (its form freed).
    item->FreeNotification(this);
    // Adding the window list and moving each sub-item raise the menus'
    // OnChange, the application's: it may free the form (and this toolbar),
    // the item (which releases the lent menu) or the sub-items.
    const auto released = [&] { return watch.Gone() || FButtonMenu != item || FTempMenu != menu; };
    const auto giveUp = [&] {
      if (watch.Gone()) return false;
      // A menu still lent is given back; one whose item or menu went was
      // released as it went.
      if (FTempMenu == menu) ReleaseOpenMenu();
      if (watch.Gone()) return false;
      if (FMenuFocused) CancelMenuLoop();
      return false;
    };
    AddWindowListItems();
    if (released()) return giveUp();
    // From the last to the first onto position 0: they keep their order.
    // The count is read again each time: a handler may take sub-items away.
    TDestroyWatch lender(item);
    while (item->Count() > 0) {
      TMenuItem* sub = item->Items(item->Count() - 1);
      TDestroyWatch moving(sub);
      item->Remove(sub);
      if (released()) {
        // Taken out but not lent: it goes back where it was, or, its item
        // gone, the way it would have gone with its item.
        if (!moving.Gone() && sub->Parent() == nullptr) {
          if (!lender.Gone())
            item->Add(sub);
          else if (sub->Owner() == nullptr)
            delete sub;
        }
        return giveUp();
      }
      if (moving.Gone()) continue;
      menu->Items()->Insert(0, sub);
      if (released()) return giveUp();
    }
  }
  TAdvPopupMenu* menu = FTempMenu;
  TMenuItem* root = menu->Items();

  TMenuBarTracking& t = MenuBarTracking();
  bool hooked = false;
  // Measuring runs the items' OnMeasureItem, the application's: it may free
  // the menu (the one made to lend the items, or the button's own), the
  // button or this toolbar, and take items away. Nothing drops then.
  TDestroyWatch menuWatch(menu), buttonWatch(Button);
  const auto lost = [&] { return watch.Gone() || menuWatch.Gone() || buttonWatch.Gone() || FTempMenu != menu; };
  const auto stop = [&] {
    if (watch.Gone()) return false;
    if (hooked) RemoveMenuBarHook();
    ReleaseOpenMenu();
    if (watch.Gone()) return false;
    if (FMenuFocused) CancelMenuLoop();
    return false;
  };

  // An application fills a menu as it is about to show (its OnPopup): told
  // before its items are counted and measured, and only this once (the
  // pop-up below would tell it again).
  const TNotifyEvent told = menu->OnPopup;
  if (told && !ComponentState().Contains(csDesigning)) {
    told(menu);
    if (lost()) return stop();
  }
  Perform(WM_CANCELMODE, 0, 0);
  menu->SetPopupComponent(this);

  if (root->Count() > 0 && FMenu != nullptr) {
    t.MenuBarToolBar = this;
    t.MenuBarButton = Button;
    InstallMenuBarHook();
    hooked = true;
    // The menu opens with its first item selected as soon as its loop
    // runs, not only once the filter sees the user act.
    if (HandleAllocated()) PostMessage(Handle(), WM_ATBMENUOPENED, 0, 0);
  }
  SetHotMenuButtonIndex(-1);

  // The widest item, measured as the menu will measure it.
  Integer W = 0;
  auto measure = [](TMenuItem* it) {
    MEASUREITEMSTRUCT mi;
    mi.CtlType = ODT_MENU;
    mi.itemID = it->Command();
    mi.itemWidth = 10;
    mi.itemHeight = 10;
    if (HWND list = PopupListWindow()) SendMessage(list, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
    return mi;
  };
  {
    TMenuItem* widest = nullptr;
    Integer best = -1;
    for (Integer i = 0; i < root->Count(); ++i) {
      TMenuItem* it = root->Items(i);
      const Integer w = Canvas()->TextWidth(it->Caption()) + Canvas()->TextWidth(ShortCutToText(it->ShortCut()));
      if (w > best) {
        best = w;
        widest = it;
      }
    }
    if (widest != nullptr) W = Integer(measure(widest).itemWidth);
    if (lost()) return stop();
  }

  TPoint P;
  const bool rtl = menu->BiDiMode() != bdLeftToRight;
  switch (FPosition) {
    case daLeft: P = Button->ClientToScreen(TPoint{Button->ClientWidth(), 1}); break;
    case daRight:
      P = Button->ClientToScreen(TPoint{0, 1});
      P.X -= W;
      break;
    default: {
      P = Button->ClientToScreen(TPoint{0, Button->ClientHeight()});
      if (rtl) P.X += Button->Width();
      // The monitor's far edges (a monitor need not start at 0).
      Integer top = 0, bottom = Screen->Height(), right = Screen->Width();
      if (TMonitor* mon = Screen->MonitorFromPoint(P)) {
        top = mon->BoundsRect().Top;
        bottom = mon->BoundsRect().Bottom;
        right = mon->BoundsRect().Right;
      }
      Integer H = 0;
      if (FPosition == daTop) {
        for (Integer i = 0; i < root->Count(); ++i) {
          if (root->Items(i)->Visible()) H += Integer(measure(root->Items(i)).itemHeight);
          if (lost()) return stop();
        }
      } else {
        H = GetSystemMetrics(SM_CYMENU) * root->Count();
      }
      // Above the button when it does not fit below, but only where it fits
      // above on the same monitor: else it stays at its point, kept on the
      // bar's monitor, rather than going up onto the monitor above.
      if (bottom < H + P.Y + 10) {
        const Integer above = P.Y - (Button->Height() + H + 4);
        if (above >= top) P.Y = above;
      }
      if (right < W + P.X + 52) P.X = right - W - 52;
      break;
    }
  }
  FMenuDropped = true;
  if (TCustomZadEdevAziStyler* s = Styler()) menu->SetMenuStyler(s->CurrentAdvMenuStyler());

  // Counted now: the measuring may have taken items away.
  Integer visible = 0;
  for (Integer i = 0; i < root->Count(); ++i)
    if (root->Items(i)->Visible()) ++visible;
  if (visible > 0) {
    Button->FMenuDisplayed = true;
    const bool silent = bool(told);
    if (silent) menu->OnPopup = nullptr;
    menu->Popup(P.X, P.Y);
    if (silent && !menuWatch.Gone() && !menu->OnPopup) menu->OnPopup = told;
    if (watch.Gone()) return false;
    if (!buttonWatch.Gone()) FLastMenuButton = Button;
  }
  if (hooked) RemoveMenuBarHook();
  // The button went meanwhile (or left the bar): its menu was given back
  // where it went.
  if (buttonWatch.Gone() || FShowingButton != Button) {
    if (!buttonWatch.Gone()) Button->FMenuDisplayed = false;
    FMenuDropped = false;
    return false;
  }
  FShowingButton = nullptr;
  FMenuButton = Button;
  Button->ResetHotState();
  if (visible == 0 && clicked && FMenuFocused) {
    // A command of the bar ran and nothing drops: as a chosen item does, it
    // ends the keyboard tracking, which would go on taking every key.
    CancelMenuLoop();
  } else if (t.MenuBarSwitching && FMenuFocused) {
    SetHotMenuButton(Button);
  }
  DoMoveUpInRUList(Button);
  if (HandleAllocated()) PostMessage(Handle(), WM_ATBMENUCLOSED, 0, 0);
  return true;
}

void TAdvCustomToolBar::MenuClosed(TMessage&) {
  TAdvCustomToolBarButton* b = FLastMenuButton;
  if (b != nullptr && IndexOfToolBarControl(b) < 0) b = nullptr;  // gone from the bar meanwhile
  // Giving the items back runs the menus' OnChange: the toolbar or the
  // button may go.
  TDestroyWatch self(this), button(b);
  RestoreButtonMenu();
  if (self.Gone()) return;
  if (button.Gone()) b = nullptr;
  // A button's own drop-down menu is only borrowed while it shows.
  if (!FLendingMenu) FTempMenu = nullptr;
  // The press that closed the menu was taken by the menu: nothing to undo.
  FMenuDropped = false;
  if (b != nullptr) {
    b->FMenuDisplayed = false;
    b->Invalidate();
  }
  FCaptureChangeCancels = true;
  if (FSwitchButton != nullptr) {
    TAdvCustomToolBarButton* next = FSwitchButton;
    FSwitchButton = nullptr;
    if (IndexOfToolBarControl(next) >= 0) SwitchToMenuButton(next);
  }
}

void TAdvCustomToolBar::RestoreButtonMenu() {
  if (FButtonMenu == nullptr || FMenuButton == nullptr || FMenuButton->MenuItem() == nullptr || FTempMenu == nullptr) {
    RemoveWindowListItems();
    return;
  }
  if (!GiveBackLentItems()) return;
  // Giving back ran the application's handlers: the menu may have been
  // released (or freed) meanwhile; only the toolbar's own lending menu is
  // freed here.
  TAdvPopupMenu* menu = FLendingMenu ? FTempMenu : nullptr;
  FTempMenu = nullptr;
  FLendingMenu = false;
  FMenuButton = nullptr;
  if (FButtonMenu != nullptr) RemoveFreeNotification(FButtonMenu);
  FButtonMenu = nullptr;
  delete menu;  // a component the toolbar owns; a button's own DropDownMenu never comes here
  RemoveWindowListItems();
}

bool TAdvCustomToolBar::GiveBackLentItems() {
  TDestroyWatch self(this);
  // Taking a sub-item out and putting it back raise both menus' OnChange,
  // the application's: it may free the item (with its form), the temporary
  // menu, the sub-item or this toolbar (whose going gives back the rest).
  // All is read again after each call. From the last to the first onto
  // position 0: they keep their order.
  while (!self.Gone() && FButtonMenu != nullptr && FTempMenu != nullptr && FLendingMenu) {
    TMenuItem* root = FTempMenu->Items();
    if (root->Count() == 0) break;
    TMenuItem* home = FButtonMenu;
    TMenuItem* sub = root->Items(root->Count() - 1);
    // The sub-item it goes before: the last one given back. A handler may
    // give back the rest meanwhile (the toolbar going), ahead of it.
    TMenuItem* next = home->Count() > 0 ? home->Items(0) : nullptr;
    TDestroyWatch homeWatch(home), subWatch(sub), nextWatch(next);
    root->Remove(sub);
    // Freed, or placed elsewhere by a handler: not ours to give back.
    if (subWatch.Gone() || sub->Parent() != nullptr) continue;
    if (!homeWatch.Gone()) {
      const Integer at = next == nullptr ? home->Count() : nextWatch.Gone() ? 0 : home->IndexOf(next);
      home->Insert(at < 0 ? 0 : at, sub);
    } else if (sub->Owner() == nullptr) {
      // Its item went while it was out of both menus: it goes as it would
      // have gone with its item.
      delete sub;
    }
  }
  return !self.Gone();
}

void TAdvCustomToolBar::ReleaseOpenMenu() {
  TAdvPopupMenu* menu = FTempMenu;
  const bool made = FLendingMenu && menu != nullptr;
  if (menu != nullptr && MenuWindowOf(menu->Items()) != nullptr) CloseMenus();
  TDestroyWatch menuWatch(menu);
  if (!GiveBackLentItems()) return;
  // A handler of the giving back may have freed the temporary menu.
  if (menuWatch.Gone()) menu = nullptr;
  if (FButtonMenu != nullptr) RemoveFreeNotification(FButtonMenu);
  FButtonMenu = nullptr;
  FTempMenu = nullptr;
  FLendingMenu = false;
  FMenuButton = nullptr;
  FShowingButton = nullptr;
  FMenuDropped = false;
  // Freeing the temporary menu ends a loop that still shows it; sub-items
  // whose item went are freed with it unless another owner holds them.
  if (made && menu != nullptr) delete menu;
  RemoveWindowListItems();
}

void TAdvCustomToolBar::OpenMenuPartGone(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  if (AComponent == FButtonMenu) {
    // The item went: nothing to give its sub-items back to.
    FButtonMenu = nullptr;
    ReleaseOpenMenu();
    return;
  }
  TDestroyWatch self(this);
  if (FTempMenu != nullptr && static_cast<TComponent*>(FTempMenu) == AComponent) {
    FTempMenu = nullptr;
    // The menu made to lend the item's sub-items was freed by the
    // application (from one of those items' events): they went with it, and
    // nothing is left to give back.
    if (FLendingMenu) {
      FLendingMenu = false;
      if (FButtonMenu != nullptr) RemoveFreeNotification(FButtonMenu);
      FButtonMenu = nullptr;
    }
  }
  const bool button = FMenuButton != nullptr && static_cast<TComponent*>(FMenuButton) == AComponent;
  const bool showing = FShowingButton != nullptr && static_cast<TComponent*>(FShowingButton) == AComponent;
  if (button || showing) ReleaseOpenMenu();
  if (self.Gone()) return;
  if (FLastMenuButton != nullptr && static_cast<TComponent*>(FLastMenuButton) == AComponent) FLastMenuButton = nullptr;
  if (FSwitchButton != nullptr && static_cast<TComponent*>(FSwitchButton) == AComponent) FSwitchButton = nullptr;
}

// --- keyboard tracking ---

void TAdvCustomToolBar::StartMenuLoop(TAdvCustomToolBarButton* Button) {
  MenuBarTracking().MenuBarKeyToolBar = this;
  // The pointer is not captured: a press off the bar, which the key hook
  // sees, ends the tracking and does what it does where it lands (held by
  // the bar, it would only end the tracking and need a second click).
  FMenuFocused = true;
  InstallMenuBarKeyHook();
  if (Button != nullptr) {
    SetHotMenuButton(Button);
    Button->DoDropDown();
  } else {
    SetHotMenuButtonIndex(0);
    FCaptureChangeCancels = true;
  }
}

bool TAdvCustomToolBar::RunMenuLoop(TAdvCustomToolBarButton* Button) {
  if (FMenuFocused) {
    if (Button == nullptr) return false;
    ClickMenuButton(Button, false);
    return true;
  }
  TDestroyWatch watch(this);
  FMenuResult = false;
  StartMenuLoop(Button);
  if (watch.Gone()) return false;
  // A menu dropped by the start may already have ended the tracking.
  if (FMenu != nullptr && FMenuFocused) {
    FInMenuLoop = true;
    while (FInMenuLoop && Application != nullptr && !Application->Terminated()) {
      Application->HandleMessage();
      if (watch.Gone()) return false;
    }
  }
  CancelMenuLoop();
  return FMenuResult;
}

void TAdvCustomToolBar::CancelMenuLoop() {
  if (FMenuFocused) {
    FMenuFocused = false;
    if (MenuBarTracking().MenuBarKeyToolBar == this) RemoveMenuBarKeyHook();
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  }
  FInMenuLoop = false;
  FCaptureChangeCancels = false;
  SetHotMenuButtonIndex(-1);
}

void TAdvCustomToolBar::ClickMenuButton(TAdvCustomToolBarButton* Button, bool) {
  if (Button == nullptr) return;
  FCaptureChangeCancels = false;
  FLastMenuButton = nullptr;
  Button->FInternalClick = true;
  // The open menu closes first; its menu-closed message moves on. Mouse and
  // keyboard go the same way: our own menu and button are acted on directly.
  FSwitchButton = Button;
  if (ActiveMenuWindow() != nullptr) {
    CloseMenus();
    return;
  }
  FSwitchButton = nullptr;
  SwitchToMenuButton(Button);
}

void TAdvCustomToolBar::SwitchToMenuButton(TAdvCustomToolBarButton* Button) {
  if (HasVisibleItems(Button) || (Button->MenuItem() != nullptr && !Button->FInternalClick)) {
    SetHotMenuButton(Button);
    // The menu's items are the application's: the button may go with them.
    TDestroyWatch button(Button);
    Button->DoDropDown();
    if (!button.Gone()) Button->FInternalClick = false;
    return;
  }
  // Nothing to drop: the bar stays in keyboard tracking on that button, at
  // once (no made-up clicks are posted, so there is nothing to wait for).
  Button->FInternalClick = false;
  if (!FMenuFocused) StartMenuLoop(nullptr);
  SetHotMenuButton(Button);
}

namespace {
bool EligibleMenuButton(TControl* C) {
  auto* b = dynamic_cast<TAdvCustomToolBarButton*>(C);
  return b != nullptr && b->IsMenuButton() && b->Visible() && b->Enabled();
}
}  // namespace

bool TAdvCustomToolBar::SetHotMenuButton(TAdvCustomToolBarButton* Button) {
  if (Button != nullptr) {
    Button->SetHot(true);
    FHotButton = Button;
    return true;
  }
  TAdvCustomToolBarButton* hot = HotMenuButton();
  FHotButton = nullptr;
  if (hot == nullptr) return false;
  hot->SetHot(false);
  return true;
}

bool TAdvCustomToolBar::TrackableMenuButton(TControl* C) const {
  // A docked bar too short for its buttons does not show the ones it hid.
  return EligibleMenuButton(C) && !(FToolBarState == tsDocked && FLUHidedControls && FLUHidedControls->IndexOf(C) >= 0);
}

bool TAdvCustomToolBar::SetHotMenuButtonIndex(Integer Index) {
  if (Index < 0) return SetHotMenuButton(nullptr);
  Integer k = 0;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    TControl* c = GetToolBarControls(i);
    if (!TrackableMenuButton(c)) continue;
    if (k++ == Index) return SetHotMenuButton(static_cast<TAdvCustomToolBarButton*>(c));
  }
  return false;
}

TAdvCustomToolBarButton* TAdvCustomToolBar::HotMenuButton() const {
  // Looked up by identity in the list as it is now.
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(GetToolBarControls(i)); b != nullptr && b->Hot()) return b;
  return nullptr;
}

TAdvCustomToolBarButton* TAdvCustomToolBar::FindAccelButton(Char Key) const {
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(GetToolBarControls(i));
    if (b != nullptr && b->Visible() && b->Enabled() && IsAccel(Word(Key), b->Caption())) return b;
  }
  return nullptr;
}

namespace {
// Runs the action of the first glow or toolbar button in C's tree (C first,
// then its children depth first) whose enabled action has shortcut SC.
bool RunButtonShortCut(TControl* C, TShortCut SC) {
  TBasicAction* a = nullptr;
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(C))
    a = g->Action();
  else if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(C))
    a = b->Action();
  // A disabled action is no command to run: its key goes on looking.
  if (auto* ca = dynamic_cast<TCustomAction*>(a); ca != nullptr && ca->ShortCut() == SC && ca->Enabled()) {
    if (ca->OnExecute)
      ca->OnExecute(ca);
    else
      C->Click();
    return true;
  }
  if (auto* w = dynamic_cast<TWinControl*>(C))
    for (Integer i = 0; i < w->ControlCount(); ++i)
      if (RunButtonShortCut(w->Controls(i), SC)) return true;
  return false;
}
}  // namespace

bool TAdvCustomToolBar::IsShortCut(TMessage& Message, bool ConsiderButtons) {
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  if (FMenu != nullptr && FMenu->IsShortCut(Word(Message.WParam), shift)) return true;
  if (!ConsiderButtons) return false;
  const TShortCut sc = ::ShortCut(Word(Message.WParam), shift);
  if (sc == scNone) return false;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (RunButtonShortCut(GetToolBarControls(i), sc)) return true;
  return false;
}

bool TAdvCustomToolBar::MenuBarKeyDown(TMessage& Message) {
  TAdvCustomToolBarButton* h = HotMenuButton();
  switch (Message.WParam) {
    case VK_RETURN:
      if (h != nullptr) h->DoDropDown();
      return false;
    case VK_DOWN:
      if (h != nullptr) h->DoDropDown();
      return true;
    case VK_ESCAPE: CancelMenuLoop(); return false;
    case VK_LEFT:
    case VK_RIGHT: {
      if (h == nullptr) return false;
      std::vector<TAdvCustomToolBarButton*> list;
      for (Integer i = 0; i < ToolBarControlCount(); ++i)
        if (TrackableMenuButton(GetToolBarControls(i)))
          list.push_back(static_cast<TAdvCustomToolBarButton*>(GetToolBarControls(i)));
      auto at = std::find(list.begin(), list.end(), h);
      if (list.empty() || at == list.end()) return false;
      const std::size_t i = std::size_t(at - list.begin());
      const std::size_t next =
          Message.WParam == VK_RIGHT ? (i + 1) % list.size() : (i == 0 ? list.size() - 1 : i - 1);
      SetHotMenuButton(list[next]);
      return false;
    }
    default: return false;
  }
}

// --- messages ---

bool TAdvCustomToolBar::MenuBarMessage(TMessage& M) {
  // A registered number: no case label.
  if (WM_TBCOMPACTWINHIDE != 0 && M.Msg == WM_TBCOMPACTWINHIDE) {
    CompactWindowHidden();
    return false;
  }
  switch (M.Msg) {
    case WM_ATBMENUCLOSED: MenuClosed(M); return true;
    case WM_ATBMENUOPENED: {
      TMenuBarTracking& t = MenuBarTracking();
      TWinControl* w = ActiveMenuWindow();
      if (t.MenuBarHook != nullptr && t.MenuBarToolBar == this && !t.MenuBarFirstKeySent && w != nullptr &&
          w->HandleAllocated()) {
        t.MenuBarFirstKeySent = true;
        PostMessage(w->Handle(), WM_KEYDOWN, VK_DOWN, 0);
      }
      return true;
    }
    case CM_SHOWINGCHANGED:
      TCustomControl::Dispatch(M);
      if (FMenu != nullptr && Showing()) TapFormKeyMenu();
      FirstShowingArrange();
      return true;
    case WM_DESTROY:
      StopTimersOfWindow();
      return false;
    case CM_DIALOGKEY:
      if (Enabled() && Showing() && FMenu != nullptr) {
        // A shortcut runs its item's handler, which may free the toolbar.
        TDestroyWatch watch(this);
        IsShortCut(M, false);
        if (watch.Gone()) return true;
      }
      return false;
    case CM_DIALOGCHAR: {
      if (!Enabled() || !Showing()) return false;
      // A typed character, never a key code: the menu's shortcuts are keys
      // and reach it on the key's way down (the form's menus are asked
      // there, this one among them). Tested here as a key, 'p' would run
      // F1's item and '1' (raised by 64 on a page) F2's.
      const Char key = Char(M.WParam);
      // While tracking a typed letter opens its button as with Alt held.
      if (GetKeyState(VK_MENU) < 0 || FMenuFocused) {
        if (TAdvCustomToolBarButton* b = FindAccelButton(key)) {
          if (b->IsMenuButton() && (b->DropDownMenu() != nullptr || b->MenuItem() != nullptr)) {
            SetHotMenuButton(b);
            b->DoDropDown();
          } else {
            b->Click();
          }
          M.Result = 1;
          return true;
        }
      }
      return false;
    }
    case CN_SYSKEYDOWN: {
      // Alt, or F10 while tracking, ends keyboard tracking: a menu key that
      // ended it goes no further (its release starts nothing).
      const bool tracking = FMenuFocused;
      if (M.WParam == VK_MENU || (M.WParam == VK_F10 && tracking)) CancelMenuLoop();
      if (!tracking || (M.WParam != VK_MENU && M.WParam != VK_F10)) return false;
      M.Result = 1;
      return true;
    }
    case CN_CHAR:
      M.Result = 0;
      if (FMenuFocused && Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) M.Result = 1;
      return true;
    case WM_CAPTURECHANGED:
      if (FMenuFocused && FCaptureChangeCancels) CancelMenuLoop();
      return false;
    case WM_GETDLGCODE:
      M.Result = (FMenuFocused || OnPage() || OnCompactWindow()) ? DLGC_WANTARROWS : 0;
      return true;
    case WM_KEYDOWN: {
      if (!FMenuFocused) return false;
      // A dropped menu's item may free the toolbar: no inherited handling then.
      TDestroyWatch watch(this);
      const bool handled = MenuBarKeyDown(M);
      return handled || watch.Gone();
    }
    case WM_SYSCOMMAND: {
      if (FMenuFocused || !Enabled() || !Showing() || FMenu == nullptr || (M.WParam & 0xFFF0) != SC_KEYMENU) return false;
      const Char key = Char(M.LParam);
      if (key == u' ' || key == u'-' || GetCapture() != nullptr) return false;
      if (key == 0) {
        M.Result = 1;
        RunMenuLoop(nullptr);
        return true;
      }
      if (TAdvCustomToolBarButton* b = FindAccelButton(key)) {
        M.Result = 1;
        RunMenuLoop(b);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

}  // namespace toolbar
