// Thread hooks: chains in their order, removal from inside a hook, the
// get-message hooks on the application's loop, and the menu loop's filters
// and notifications.
#include "platform/rtl/Thread.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Hooks.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinError.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// Installed keeps every handle this fixture hooked, so TearDown unhooks each one even when a test
// stops early. Helper is the window WhileOpen makes, and TearDown frees it.
class Hooks : public VclTest {
 protected:
  // The hook is installed with thread id 0, and its handle is recorded whether or not the install
  // succeeded.
  HHOOK Install(int Kind, HOOKPROC Proc) {
    HHOOK h = SetWindowsHookEx(Kind, std::move(Proc), nullptr, 0);
    EXPECT_NE(h, nullptr);
    Installed.push_back(h);
    return h;
  }
  // A hook that logs Name and passes on.
  HHOOK Logging(int Kind, const std::string& Name, Log& log) {
    // The handle lives in a shared cell because the hook has to pass itself to CallNextHookEx, and
    // the handle is only known once Install returns. The lambda captures log by reference, so the
    // log must outlive every call to the hook.
    auto self = std::make_shared<HHOOK>();
    *self = Install(Kind, [&log, Name, self](int Code, WPARAM w, LPARAM l) {
      log.push_back(Name);
      return CallNextHookEx(*self, Code, w, l);
    });
    return *self;
  }
  // Hooks are removed before the helper window and the base teardown.
  void TearDown() override {
    for (HHOOK h : Installed) UnhookWindowsHookEx(h);
    if (Helper != nullptr) DeallocateHWnd(Helper);
    VclTest::TearDown();
  }
  // Action runs when the helper's WM_USER is delivered, so it runs inside the next loop that pumps
  // messages, such as the menu loop in Popup. Helper stays in the field so that Action can post to
  // it again. A second call would replace the handle and leave the first window allocated.
  void WhileOpen(std::function<void()> Action) {
    Helper = AllocateHWnd([Action](TMessage& m) {
      if (m.Msg == WM_USER) Action();
    });
    PostMessage(Helper, WM_USER, 0, 0);
  }
  std::vector<HHOOK> Installed;
  HWND Helper = nullptr;
};

// a, b and c are installed in that order, so each call runs c, then b, then a. The WH_GETMESSAGE
// hook is a separate chain, and CallMsgFilter never reaches it.
TEST_F(Hooks, ChainRunsNewestFirstAndSurvivesRemovalFromInside) {
  Log log;
  HHOOK a = Logging(WH_MSGFILTER, "a", log);
  auto bSelf = std::make_shared<HHOOK>();
  bool removeSelfAndA = false;
  *bSelf = Install(WH_MSGFILTER, [&, bSelf](int Code, WPARAM w, LPARAM l) {
    log.push_back("b");
    if (removeSelfAndA) {
      EXPECT_TRUE(UnhookWindowsHookEx(*bSelf));
      EXPECT_TRUE(UnhookWindowsHookEx(a));
    }
    return CallNextHookEx(*bSelf, Code, w, l);
  });
  Logging(WH_MSGFILTER, "c", log);
  Logging(WH_GETMESSAGE, "other kind", log);
  MSG msg{nullptr, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  // Every hook passes on and the chain's answer is zero, so CallMsgFilter reports false.
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
  EXPECT_EQ(log, (Log{"c", "b", "a"}));
  // b removes itself and a while it runs: its own CallNextHookEx reaches no
  // removed hook, and neither runs again.
  log.clear();
  removeSelfAndA = true;
  // The first call runs c, then b, which unhooks itself and a, so nothing follows it. The second
  // call finds only c, which gives the log c, b, c.
  CallMsgFilter(&msg, MSGF_MENU);
  CallMsgFilter(&msg, MSGF_MENU);
  EXPECT_EQ(log, (Log{"c", "b", "c"}));
}

TEST_F(Hooks, RemovingAHookInTheMiddleKeepsTheOthersLinked) {
  Log log;
  auto aSelf = std::make_shared<HHOOK>();
  HHOOK c = nullptr;
  *aSelf = Install(WH_MSGFILTER, [&, aSelf](int Code, WPARAM w, LPARAM l) {
    log.push_back("a");
    // a is the oldest hook, so it sits at the end of the chain. The 1 it adds to the chain-end
    // answer is returned through c.
    return CallNextHookEx(*aSelf, Code, w, l) + 1;  // the last one answers
  });
  HHOOK b = Logging(WH_MSGFILTER, "b", log);
  c = Logging(WH_MSGFILTER, "c", log);
  // With b gone, c must link straight to a. The log then holds c, a, and the nonzero answer makes
  // CallMsgFilter true.
  EXPECT_TRUE(UnhookWindowsHookEx(b));
  // msg is left uninitialised because no hook here reads it.
  MSG msg;
  EXPECT_TRUE(CallMsgFilter(&msg, MSGF_MENU));  // a's answer came back through c
  EXPECT_EQ(log, (Log{"c", "a"}));
  (void)c;
}

TEST_F(Hooks, FailuresAnswerAsDocumented) {
  SetLastError(0);
  // An unknown hook kind is refused with ERROR_INVALID_HOOK_FILTER, and an empty HOOKPROC is
  // refused with ERROR_INVALID_FILTER_PROC.
  EXPECT_EQ(SetWindowsHookEx(4, [](int, WPARAM, LPARAM) { return LRESULT(0); }, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
  EXPECT_EQ(SetWindowsHookEx(WH_GETMESSAGE, HOOKPROC(), nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FILTER_PROC);
  // Any thread other than the calling one is refused with ERROR_INVALID_PARAMETER. The next
  // install, on the calling thread's own id, succeeds.
  EXPECT_EQ(SetWindowsHookEx(WH_GETMESSAGE, [](int, WPARAM, LPARAM) { return LRESULT(0); }, nullptr,
                             GetCurrentThreadId() + 1),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HHOOK h = SetWindowsHookEx(WH_GETMESSAGE, [](int, WPARAM, LPARAM) { return LRESULT(0); }, nullptr,
                             GetCurrentThreadId());
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(UnhookWindowsHookEx(h));
  // A handle that was already unhooked fails on a second unhook. Passing it to CallNextHookEx then
  // answers 0.
  EXPECT_FALSE(UnhookWindowsHookEx(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  EXPECT_EQ(CallNextHookEx(h, 0, 0, 0), 0);
  EXPECT_FALSE(CallMsgFilter(nullptr, MSGF_MENU));
}

TEST_F(Hooks, GetMessageHookSeesPostedMessagesAndRoutedInputAndMayReaddressKeys) {
  TForm* f = NewForm();
  auto* e = new TEdit(f);
  e->SetParent(f);
  f->Show();
  e->SetFocus();
  Log seen;
  std::vector<UINT> atTarget;
  HWND target = AllocateHWnd([&](TMessage& m) { atTarget.push_back(UINT(m.Msg)); });
  // The hook sees each message as it is removed from the queue, so it gets HC_ACTION and
  // PM_REMOVE. Changing msg->hwnd there changes which window receives the message.
  Install(WH_GETMESSAGE, [&](int Code, WPARAM w, LPARAM l) {
    auto* msg = reinterpret_cast<MSG*>(l);
    EXPECT_EQ(Code, HC_ACTION);
    EXPECT_EQ(w, WPARAM(PM_REMOVE));
    if (msg->message == WM_USER + 7) seen.push_back("posted");
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_KEYUP) {
      seen.push_back(msg->message == WM_KEYDOWN ? "keydown" : msg->message == WM_CHAR ? "char" : "keyup");
      msg->hwnd = target;  // as a menu bar takes the keys while it tracks
    }
    // The null handle shows that CallNextHookEx does not need the caller's own handle here.
    return CallNextHookEx(nullptr, Code, w, l);
  });
  PostMessage(target, WM_USER + 7, 0, 0);
  PumpPending();
  testinput::KeyPress('A');
  // The character the key types goes where its key-down went, as translating
  // the re-addressed key-down would send it.
  EXPECT_EQ(seen, (Log{"posted", "keydown", "char", "keyup"}));
  EXPECT_EQ(atTarget, (std::vector<UINT>{WM_USER + 7, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  // Every key message went to target, so the focused edit typed nothing.
  EXPECT_EQ(e->Text(), u"");
  DeallocateHWnd(target);
}

// A key a get-message hook re-addresses to a control reaches it as a key
// typed there does: the control's notification first (a menu bar tracking
// the keyboard answers Alt and its accelerators there), the message only
// when that did not answer it, and a key-down answered there types nothing.
TEST_F(Hooks, AKeyReaddressedToAControlReachesItsNotificationsFirst) {
  TForm* f = NewForm();
  auto* e = new TEdit(f);
  e->SetParent(f);
  auto* p = new TPanel(f);
  p->SetParent(f);
  f->Show();
  e->SetFocus();
  const std::pair<UINT, const char*> names[] = {
      {CN_KEYDOWN, "CN_KEYDOWN"},   {CN_KEYUP, "CN_KEYUP"},       {CN_CHAR, "CN_CHAR"},
      {CN_SYSKEYDOWN, "CN_SYSKEYDOWN"}, {CN_SYSCHAR, "CN_SYSCHAR"}, {CN_BASE + WM_SYSKEYUP, "CN_SYSKEYUP"},
      {WM_KEYDOWN, "WM_KEYDOWN"},   {WM_KEYUP, "WM_KEYUP"},       {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"}};
  Log seen;
  bool answerKeyDowns = false;
  // inner is the panel's original window procedure. It is put back at the end so that later
  // messages do not reach a lambda whose captured locals are gone.
  std::function<void(TMessage&)> inner = p->WindowProc;
  p->WindowProc = [&](TMessage& M) {
    for (const auto& [msg, name] : names)
      if (M.Msg == msg) seen.push_back(name);
    // Setting Result to 1 on a notification answers the key-down, so its WM_ message never follows
    // and no character is produced. The key-up still arrives, as the "answered" cases show.
    if (answerKeyDowns && (M.Msg == CN_KEYDOWN || M.Msg == CN_SYSKEYDOWN)) {
      M.Result = 1;
      return;
    }
    inner(M);
  };
  bool readdressChars = true;
  Install(WH_GETMESSAGE, [&](int Code, WPARAM w, LPARAM l) {
    auto* msg = reinterpret_cast<MSG*>(l);
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    // The range runs from WM_KEYDOWN to WM_SYSCHAR and takes both the plain and the system key
    // messages. When readdressChars is false, characters keep their original window, yet they
    // still reach p because their key-down was moved there.
    if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR && (readdressChars || !character))
      msg->hwnd = p->Handle();
    return CallNextHookEx(nullptr, Code, w, l);
  });
  // For each case, Shift is held during the key press, Answer sets answerKeyDowns, and Expected is
  // the exact sequence the panel must log.
  struct TCase {
    const char* Name;
    TShiftState Shift;
    bool Answer;
    // The hook moves the characters too; else they follow their key-down.
    bool ReaddressChars;
    Log Expected;
  } cases[] = {
      {"plain key", {}, false, true, {"CN_KEYDOWN", "WM_KEYDOWN", "CN_CHAR", "WM_CHAR", "CN_KEYUP", "WM_KEYUP"}},
      {"with Alt", {ssAlt}, false, true,
       {"CN_SYSKEYDOWN", "WM_SYSKEYDOWN", "CN_SYSCHAR", "WM_SYSCHAR", "CN_SYSKEYUP", "WM_SYSKEYUP"}},
      {"characters left alone", {}, false, false,
       {"CN_KEYDOWN", "WM_KEYDOWN", "CN_CHAR", "WM_CHAR", "CN_KEYUP", "WM_KEYUP"}},
      {"with Alt, characters left alone", {ssAlt}, false, false,
       {"CN_SYSKEYDOWN", "WM_SYSKEYDOWN", "CN_SYSCHAR", "WM_SYSCHAR", "CN_SYSKEYUP", "WM_SYSKEYUP"}},
      {"answered", {}, true, true, {"CN_KEYDOWN", "CN_KEYUP", "WM_KEYUP"}},
      {"answered with Alt", {ssAlt}, true, true, {"CN_SYSKEYDOWN", "CN_SYSKEYUP", "WM_SYSKEYUP"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    seen.clear();
    answerKeyDowns = c.Answer;
    readdressChars = c.ReaddressChars;
    testinput::KeyPress('B', c.Shift);
    // Pumping delivers whatever the key press left posted, such as the translated character,
    // before the log is compared.
    PumpPending();
    EXPECT_EQ(seen, c.Expected);
  }
  EXPECT_EQ(e->Text(), u"");
  p->WindowProc = inner;
}

TEST_F(Hooks, MenuLoopFiltersItsMessagesAndReportsSelectionAndClose) {
  TForm* f = NewForm();
  f->Show();
  TPopupMenu menu(f);
  Log log;
  // Each item is owned by the menu, and its OnClick logs its caption.
  auto add = [&](TMenuItem* parent, const char16_t* caption) {
    auto* i = new TMenuItem(&menu);
    i->SetCaption(caption);
    i->OnClick = [&log, i](TObject*) { log.push_back("click " + Utf8(i->Caption())); };
    parent->Add(i);
    return i;
  };
  TMenuItem* first = add(menu.Items(), u"First");
  TMenuItem* more = add(menu.Items(), u"More");
  add(more, u"Deep");
  bool firstKeySent = false;
  bool swallowReturn = false;
  // The menu loop passes every message it takes through this MSGF_MENU filter, addressed to the
  // active menu window.
  Install(WH_MSGFILTER, [&](int Code, WPARAM w, LPARAM l) {
    auto* msg = reinterpret_cast<MSG*>(l);
    EXPECT_EQ(Code, MSGF_MENU);
    EXPECT_EQ(msg->hwnd, ActiveMenuWindow() != nullptr ? ActiveMenuWindow()->Handle() : nullptr);
    if (!firstKeySent) {
      // As the menu bar's filter does: open with the first item selected.
      firstKeySent = true;
      PostMessage(msg->hwnd, WM_KEYDOWN, VK_DOWN, 0);
    }
    if (msg->message == WM_MENUSELECT) {
      // In WM_MENUSELECT the high word of wParam holds the flags. Flags of 0xFFFF with a zero
      // lParam mean the menu closed.
      const Word flags = Word(msg->wParam >> 16);
      if (flags == 0xFFFF) {
        log.push_back(msg->lParam == 0 ? "closed" : "bad close");
      } else if (flags & MF_POPUP) {
        // For a popup entry, the low word indexes the entry in the menu named by lParam. The
        // entry's submenu is compared with More's handle.
        TMenuItem* parent = reinterpret_cast<TMenuItem*>(msg->lParam);
        HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(msg->lParam), LOWORD(msg->wParam));
        log.push_back("select popup " + Utf8(parent->Items(LOWORD(msg->wParam))->Caption()) +
                      (sub == more->Handle() ? " (sub)" : ""));
      } else {
        // A plain item is identified by its command id in the low word.
        log.push_back(std::string("select ") + (menu.FindItem(LOWORD(msg->wParam), fkCommand) == first ? "First" : "?"));
      }
    }
    // Returning nonzero keeps the menu loop from handling the message, so the first Return never
    // clicks anything.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && swallowReturn) {
      log.push_back("swallowed");
      return LRESULT(1);
    }
    return CallNextHookEx(nullptr, Code, w, l);
  });
  // On the first run, Return is swallowed and the second step is queued. On the second run, Down
  // selects More, Up returns to First, and Return closes the menu, after which First's click is
  // logged.
  int step = 0;
  WhileOpen([&] {
    if (step++ == 0) {
      swallowReturn = true;
      testinput::KeyPress(VK_RETURN);  // the filter sees it first and posts the opening Down
      PostMessage(Helper, WM_USER, 0, 0);  // after that Down
      return;
    }
    swallowReturn = false;
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_UP);
    testinput::KeyPress(VK_RETURN);
  });
  // Popup runs the menu loop until the menu closes. The message WhileOpen posted is delivered
  // inside that loop.
  menu.Popup(10, 10);
  EXPECT_EQ(log, (Log{"swallowed", "select First", "select popup More (sub)", "select First", "closed", "click First"}));
}

}  // namespace
