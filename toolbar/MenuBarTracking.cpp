/*
 * Tracks a toolbar's menu bar while one of its menu buttons has a popup open, through two Windows
 * hooks that share the one state MenuBarTracking returns. The message-filter hook sees messages
 * inside the menu's modal loop. It turns arrow keys round for right-to-left menus and records the
 * last selected item from WM_MENUSELECT. On arrow keys or mouse moves it hands the menu over to
 * another menu button of the same bar. The get-message hook sends keys to the tracking bar and
 * cancels the tracking on deactivation or on a press off the bar. The Remove functions unhook and
 * clear their part of the state, and ForgetMenuBarToolBar calls them for a toolbar that names
 * either hook.
 */
#include "toolbar/MenuBarTracking.h"

#include "menus/AdvMenus.h"
#include "platform/win/Window.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"

namespace toolbar {

// The toolbar's state the filters read and write.
struct TMenuBarAccess {
  static TAdvPopupMenu* TempMenu(TAdvCustomToolBar* T) { return T->FTempMenu; }
  static void SetMenuResult(TAdvCustomToolBar* T) { T->FMenuResult = true; }
  static void ClearCaptureChangeCancels(TAdvCustomToolBar* T) { T->FCaptureChangeCancels = false; }
  // The key hook redirects keys and cancels on presses only while this flag is set.
  static bool Tracking(TAdvCustomToolBar* T) { return T->FMenuFocused; }
};

// A function-local static gives one state for the process, made on first use. The hook procedures
// reach it here, since they carry no data of their own.
TMenuBarTracking& MenuBarTracking() {
  static TMenuBarTracking state;
  return state;
}

namespace {

bool RightToLeft(TMenuItem* Item) {
  TMenu* m = Item != nullptr ? Item->GetParentMenu() : nullptr;
  return m != nullptr && m->BiDiMode() != bdLeftToRight;
}

bool IsKeyMessage(UINT Msg) {
  return Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_CHAR || Msg == WM_SYSKEYDOWN || Msg == WM_SYSKEYUP;
}

bool IsPress(UINT Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDBLCLK ||
         Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK || Msg == WM_NCLBUTTONDOWN || Msg == WM_NCLBUTTONDBLCLK;
}

// The item the open menu last selected is kept only while the menu holds
// it: an item can go while its menu shows (its form freed), so it is looked
// up by identity before anything of it is read.
void ForgetGoneLastItem(TMenuBarTracking& t) {
  TMenuItem* item = t.MenuBarLastItem;
  if (item == nullptr) return;
  TAdvPopupMenu* menu = t.MenuBarToolBar != nullptr ? TMenuBarAccess::TempMenu(t.MenuBarToolBar) : nullptr;
  if (menu == nullptr || menu->FindItem(reinterpret_cast<NativeInt>(item), fkHandle) != item) t.MenuBarLastItem = nullptr;
}

LRESULT MenuBarMsgHookProc(int Code, WPARAM wParam, LPARAM lParam) {
  TMenuBarTracking& t = MenuBarTracking();
  auto* msg = reinterpret_cast<MSG*>(lParam);
  ForgetGoneLastItem(t);
  // A right-to-left menu steps the other way: only arrow keys are turned
  // round, other messages keep their parameters.
  if (msg != nullptr && t.MenuBarLastItem != nullptr && RightToLeft(t.MenuBarLastItem) &&
      (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
    if (msg->wParam == VK_LEFT) msg->wParam = VK_RIGHT;
    else if (msg->wParam == VK_RIGHT) msg->wParam = VK_LEFT;
  }
  // The next hook runs first. A nonzero result means it took the message, and this hook then
  // leaves it alone.
  const LRESULT r = CallNextHookEx(t.MenuBarHook, Code, wParam, lParam);
  TAdvCustomToolBar* tb = t.MenuBarToolBar;
  if (r != 0 || t.MenuBarSwitching || Code != MSGF_MENU || msg == nullptr || tb == nullptr) return r;
  // Once per install, since RemoveMenuBarHook resets the flag: one Down key is posted to the
  // menu's window so it starts with an item lit.
  if (!t.MenuBarFirstKeySent) {
    t.MenuBarFirstKeySent = true;
    PostMessage(msg->hwnd, WM_KEYDOWN, VK_DOWN, 0);
  }
  TControl* target = nullptr;
  bool byMouse = false;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (msg->wParam == VK_RETURN) {
        // Enter marks a menu result on the toolbar. Escape sets switching, so the close notice
        // that follows does not cancel the loop.
        TMenuBarAccess::SetMenuResult(tb);
      } else if (msg->wParam == VK_ESCAPE) {
        t.MenuBarSwitching = true;
      } else if (t.MenuBarLastItem != nullptr) {
        TAdvPopupMenu* menu = TMenuBarAccess::TempMenu(tb);
        // Right on an item with no sub-items, or Left on an item of the top level, steps to the
        // next or previous menu button.
        if (msg->wParam == VK_RIGHT && t.MenuBarLastItem->Count() == 0)
          target = FindNextMenuBarButton(true);
        else if (msg->wParam == VK_LEFT && menu != nullptr && t.MenuBarLastItem->Parent() == menu->Items())
          target = FindNextMenuBarButton(false);
      }
      break;
    case WM_SYSKEYDOWN:
      if (msg->wParam == VK_MENU) tb->CancelMenuLoop();
      return r;
    case WM_MENUSELECT: {
      // The high word of wParam holds the flags. 0xFFFF with a null lParam is the menu closing.
      const Word flags = Word((msg->wParam >> 16) & 0xFFFF);
      if (flags == 0xFFFF && msg->lParam == 0) {
        if (!t.MenuBarSwitching) tb->CancelMenuLoop();
        return r;
      }
      t.MenuBarSwitching = false;
      t.MenuBarLastItem = nullptr;
      if (TAdvPopupMenu* menu = TMenuBarAccess::TempMenu(tb)) {
        // A popup item is found by its sub-menu's handle, any other item by its command id.
        if ((flags & MF_POPUP) != 0) {
          HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(msg->lParam), LOWORD(msg->wParam));
          t.MenuBarLastItem = menu->FindItem(reinterpret_cast<NativeInt>(sub), fkHandle);
        } else {
          t.MenuBarLastItem = menu->FindItem(LOWORD(msg->wParam), fkCommand);
        }
      }
      break;
    }
    case WM_MOUSEMOVE:
      // Only a real move counts. The cursor position saved at install keeps a still pointer from
      // picking the button under it.
      if (msg->pt != t.MenuBarMousePos) {
        target = FindDragTarget(msg->pt, false);
        t.MenuBarMousePos = msg->pt;
        byMouse = true;
      }
      break;
    default: break;
  }
  // Only another menu button of the same bar takes over.
  auto* b = dynamic_cast<TAdvCustomToolBarButton*>(target);
  if (b != nullptr && b->IsMenuButton() && b != t.MenuBarButton && b->ZadEdevAzi() == tb && b->Parent() != nullptr &&
      b->Parent()->HandleAllocated()) {
    // Switching is set before the click, so the current menu's close notice does not cancel the
    // loop.
    t.MenuBarSwitching = true;
    TMenuBarAccess::ClearCaptureChangeCancels(tb);
    tb->ClickMenuButton(b, byMouse);
  }
  return r;
}

LRESULT MenuBarKeyHookProc(int Code, WPARAM wParam, LPARAM lParam) {
  TMenuBarTracking& t = MenuBarTracking();
  // Read first: a WM_COMMAND runs RemoveMenuBarKeyHook, which clears the field, yet CallNextHookEx
  // still needs the handle.
  const HHOOK self = t.MenuBarKeyHook;
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (Code == HC_ACTION && msg != nullptr) {
    TAdvCustomToolBar* tb = t.MenuBarKeyToolBar;
    if (msg->message == CM_DEACTIVATE) {
      if (tb != nullptr) tb->CancelMenuLoop();
    } else if (msg->message == WM_COMMAND) {
      RemoveMenuBarKeyHook();
    } else if (t.MenuBarHook == nullptr && IsKeyMessage(msg->message) && tb != nullptr &&
               TMenuBarAccess::Tracking(tb) && tb->HandleAllocated()) {
      // Keys belong to the tracking bar only, and only while it tracks.
      msg->hwnd = tb->Handle();
    } else if (t.MenuBarHook == nullptr && IsPress(msg->message) && tb != nullptr && TMenuBarAccess::Tracking(tb) &&
               !(tb->HandleAllocated() && msg->hwnd == tb->Handle())) {
      // A press off the bar ends the tracking and still goes where it was
      // aimed (a button, an edit, a child's close box): one click does it.
      tb->CancelMenuLoop();
    }
  }
  return CallNextHookEx(self, Code, wParam, lParam);
}

}  // namespace

void InstallMenuBarHook() {
  TMenuBarTracking& t = MenuBarTracking();
  t.MenuBarSwitching = false;
  GetCursorPos(&t.MenuBarMousePos);
  // A second install keeps the existing hook and only resets switching and the saved cursor
  // position.
  if (t.MenuBarHook == nullptr) t.MenuBarHook = SetWindowsHookEx(WH_MSGFILTER, MenuBarMsgHookProc, nullptr, 0);
}

void RemoveMenuBarHook() {
  TMenuBarTracking& t = MenuBarTracking();
  if (t.MenuBarHook != nullptr) UnhookWindowsHookEx(t.MenuBarHook);
  t.MenuBarHook = nullptr;
  // Every field the filter hook reads goes with the hook, so a later install starts afresh.
  t.MenuBarLastItem = nullptr;
  t.MenuBarToolBar = nullptr;
  t.MenuBarButton = nullptr;
  t.MenuBarFirstKeySent = false;
}

void InstallMenuBarKeyHook() {
  TMenuBarTracking& t = MenuBarTracking();
  if (t.MenuBarKeyHook == nullptr) t.MenuBarKeyHook = SetWindowsHookEx(WH_GETMESSAGE, MenuBarKeyHookProc, nullptr, 0);
}

void RemoveMenuBarKeyHook() {
  TMenuBarTracking& t = MenuBarTracking();
  if (t.MenuBarKeyHook != nullptr) UnhookWindowsHookEx(t.MenuBarKeyHook);
  t.MenuBarKeyHook = nullptr;
  t.MenuBarKeyToolBar = nullptr;
}

TControl* FindNextMenuBarButton(bool AForward) {
  TMenuBarTracking& t = MenuBarTracking();
  TAdvCustomToolBar* tb = t.MenuBarToolBar;
  if (tb == nullptr) return nullptr;
  const Integer n = tb->ToolBarControlCount();
  if (n == 0) return nullptr;
  // Where the open menu's button stands now.
  const Integer start = t.MenuBarButton != nullptr ? tb->IndexOfToolBarControl(t.MenuBarButton) : -1;
  if (start < 0) return nullptr;
  Integer i = start;
  // Up to n-1 steps, wrapping at the ends, and never back to the start. With n=4 and start=3,
  // forward visits 0, 1, 2, and backward visits 2, 1, 0.
  for (Integer k = 1; k < n; ++k) {
    i = AForward ? (i + 1) % n : (i - 1 + n) % n;
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(tb->GetToolBarControls(i));
    if (b != nullptr && b->Visible() && b->Enabled()) return b;
  }
  return nullptr;
}

void ForgetMenuBarToolBar(TAdvCustomToolBar* ToolBar) {
  TMenuBarTracking& t = MenuBarTracking();
  // A toolbar going away drops whichever hook names it, so neither hook procedure reaches it
  // afterwards.
  if (t.MenuBarToolBar == ToolBar) RemoveMenuBarHook();
  if (t.MenuBarKeyToolBar == ToolBar) RemoveMenuBarKeyHook();
}

}  // namespace toolbar
