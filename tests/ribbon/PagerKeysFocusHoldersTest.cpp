// The ribbon's keys with the focus on each kind of control a form holds: Alt
// and F10 reach the pager from every one, and the keys a user types into the
// control (every letter, digit and function key) leave the ribbon alone.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "tests/ribbon/PagerFixture.h"

namespace ribbon {
namespace focus_holders_test {

using toolbar::TZadEdevAzi;

struct THolderCase {
  const char* Name;
  std::function<TWinControl*(TForm*)> Make;
};

void PrintTo(const THolderCase& C, std::ostream* Os) { *Os << C.Name; }

template <class T>
std::function<TWinControl*(TForm*)> Maker() {
  return [](TForm* F) -> TWinControl* {
    auto* c = new T(F);
    c->SetParent(F);
    c->SetBounds(10, 150, 120, 40);
    return c;
  };
}

class PagerKeysFocusHolders : public PagerFixture, public ::testing::WithParamInterface<THolderCase> {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
    for (const char16_t* caption : {u"Home", u"Insert", u"View"}) {
      const Integer i = Pager->AddAdvPage(caption);
      Page(i)->SetShortCutHint(String(1, caption[0]) == u"I" ? String(u"N") : String(1, caption[0]));
      TZadEdevAzi* tb = Page(i)->CreateZadEdevAzi();
      tb->SetName(String(caption) + u"Bar");
      auto* b = new TAdvGlowButton(Form.get());
      b->SetName(String(caption) + u"Button");
      b->SetShortCutHint(u"B");
      b->SetBounds(2, 2, 40, 22);
      b->OnClick = [this](TObject*) { ++Clicks; };
      tb->AddToolBarControl(b);
      tb->SetAutoSize(true);
      tb->Loaded();
      Page(i)->ArrangeToolBars();
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Holder = GetParam().Make(Form.get());
    Form->Show();
    PumpPending();
    Holder->SetFocus();
    PumpPending();
  }
  void TearDown() override {
    PagerFixture::TearDown();
    Clock.reset();
  }
  void Tap(Word Key, TShiftState Shift = {}) {
    testinput::KeyDown(Key, Shift);
    testinput::KeyUp(Key);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  }

  std::unique_ptr<TVirtualClock> Clock;
  TWinControl* Holder = nullptr;
  int Clicks = 0;
};

TEST_P(PagerKeysFocusHolders, AltAndF10ShowTheTipsAndTheTipsRunTheButtons) {
  for (Word menuKey : {Word(VK_MENU), Word(VK_F10)}) {
    SCOPED_TRACE(menuKey == VK_MENU ? "Alt" : "F10");
    ASSERT_TRUE(Holder->Focused());
    Tap(menuKey, menuKey == VK_MENU ? TShiftState{ssAlt} : TShiftState{});
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    testinput::KeyPress(Word('N'));
    PumpPending();
    EXPECT_EQ(Pager->ActivePageIndex(), 1);
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    testinput::KeyPress(Word('B'));
    PumpPending();
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    Clicks = 0;
    Pager->SetActivePageIndex(0);
    Holder->SetFocus();
    PumpPending();
  }
}

// No Alt: what is typed belongs to the focused control. F10 is the one key
// that arms the tips; it is left out here.
TEST_P(PagerKeysFocusHolders, TypedKeysLeaveTheRibbonAlone) {
  std::vector<Word> keys;
  for (Word k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (Word k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (Word k = VK_F1; k <= VK_F12; ++k)
    if (k != VK_F10) keys.push_back(k);
  for (Word k : keys) {
    SCOPED_TRACE(k);
    Tap(k);
    Clock->Advance(1000);
    PumpPending();
    EXPECT_FALSE(Pager->TabShortCutHintShowing());
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    EXPECT_EQ(Pager->ActivePageIndex(), 0);
    EXPECT_TRUE(Pager->Expanded());
    EXPECT_EQ(Clicks, 0);
    if (!Holder->Focused()) Holder->SetFocus();
    PumpPending();
  }
}

// While the tab tips show (and after a tab's tip, the toolbars'), a key
// that types nothing ends key-tip mode and runs no button; a letter or digit
// that begins no tip ends it too. The focus holder never decides for them.
// Each key comes with the character it types, as the window system sends it.
TEST_P(PagerKeysFocusHolders, KeysThatMatchNoTipEndTheTipsAndRunNothing) {
  std::vector<Word> keys;
  for (Word k = VK_F1; k <= VK_F12; ++k)
    if (k != VK_F10) keys.push_back(k);
  for (Word k = 'A'; k <= 'Z'; ++k)
    if (k != 'H' && k != 'N' && k != 'V' && k != 'B') keys.push_back(k);
  for (Word k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (bool toolBars : {false, true}) {
    SCOPED_TRACE(toolBars ? "toolbar level" : "tab level");
    for (Word k : keys) {
      SCOPED_TRACE(k);
      Tap(VK_MENU, TShiftState{ssAlt});
      ASSERT_TRUE(Pager->TabShortCutHintShowing());
      if (toolBars) {
        testinput::KeyPress(Word('N'));
        PumpPending();
        ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
      }
      testinput::KeyPress(k);
      PumpPending();
      // F1 at the tabs is the pager's help key: it keeps the tips.
      const bool help = k == VK_F1 && !toolBars;
      EXPECT_EQ(Pager->KeyTips().State(), help ? TKeyTipState::Showing : TKeyTipState::Idle);
      EXPECT_EQ(Pager->TabShortCutHintShowing(), help);
      EXPECT_EQ(Clicks, 0);
      EXPECT_EQ(Pager->ActivePageIndex(), toolBars ? 1 : 0);
      Pager->HideShortCutHint();
      Pager->SetActivePageIndex(0);
      Holder->SetFocus();
      PumpPending();
    }
  }
}

// Ctrl+F1 folds the ribbon and unfolds it again whatever control holds
// the focus, and the focus stays there; F1 with Shift or Alt added, or
// without Ctrl, leaves the ribbon as it is.
TEST_P(PagerKeysFocusHolders, CtrlF1AloneFoldsAndUnfoldsTheRibbon) {
  ASSERT_EQ(GetActiveWindow(), Form->Handle());
  struct TF1Case {
    const char* Name;
    TShiftState Shift;
    bool Folds;
  };
  const TF1Case cases[] = {
      {"Ctrl+F1", TShiftState{ssCtrl}, true},
      {"Ctrl+Shift+F1", TShiftState{ssCtrl, ssShift}, false},
      {"Ctrl+Alt+F1", TShiftState{ssCtrl, ssAlt}, false},
      {"Shift+F1", TShiftState{ssShift}, false},
      {"F1", TShiftState{}, false},
  };
  for (const TF1Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Twice: a press is heard again once the key was released.
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(Pager->Expanded(), true);
      testinput::KeyDown(VK_F1, c.Shift);
      testinput::KeyUp(VK_F1, c.Shift);
      // The keyboard state is the process's: no modifier is left held.
      for (Word m : {Word(VK_CONTROL), Word(VK_SHIFT), Word(VK_MENU)}) testinput::KeyUp(m);
      Clock->Advance(1000);
      PumpPending();
      EXPECT_EQ(Pager->Expanded(), !c.Folds) << "round " << round;
      EXPECT_TRUE(Holder->Focused());
      EXPECT_FALSE(Pager->TabShortCutHintShowing());
      if (c.Folds) {
        // The same keys again bring the pages back.
        testinput::KeyDown(VK_F1, c.Shift);
        testinput::KeyUp(VK_F1, c.Shift);
        testinput::KeyUp(VK_CONTROL);
        PumpPending();
      }
      EXPECT_TRUE(Pager->Expanded());
      if (!Holder->Focused()) Holder->SetFocus();
      PumpPending();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, PagerKeysFocusHolders,
                         ::testing::Values(THolderCase{"Edit", Maker<TEdit>()}, THolderCase{"Memo", Maker<TMemo>()},
                                           THolderCase{"Button", Maker<TButton>()},
                                           THolderCase{"CheckBox", Maker<TCheckBox>()},
                                           THolderCase{"ListBox", Maker<TListBox>()},
                                           THolderCase{"ComboBox", Maker<TComboBox>()},
                                           THolderCase{"GlowButton", Maker<TAdvGlowButton>()}),
                         [](const ::testing::TestParamInfo<THolderCase>& I) { return std::string(I.param.Name); });

}  // namespace focus_holders_test
}  // namespace ribbon
