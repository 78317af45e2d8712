// Key tips typed as a user types them: with the modifier keys a user
// presses on the way, on keyboards other than the US one, where a tip's
// character is not the key's code, and with a second ribbon window.
#include <map>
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
namespace key_tip_typing_test {

using toolbar::TZadEdevAzi;

struct TTipPage {
  const char16_t* Caption;
  const char16_t* Tip;
  const char16_t* Button;  // one button on one toolbar
  const char16_t* ButtonTip;
};

class PagerKeyTipTyping : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
  }
  void TearDown() override {
    PagerFixture::TearDown();
    Clock.reset();
  }
  void Build(const std::vector<TTipPage>& Pages) {
    for (const TTipPage& ps : Pages) {
      const Integer i = Pager->AddAdvPage(String(ps.Caption));
      TAdvPage* page = Page(i);
      page->SetShortCutHint(ps.Tip);
      TZadEdevAzi* tb = page->CreateZadEdevAzi();
      tb->SetName(String(ps.Caption) + u"Bar");
      auto* b = new TAdvGlowButton(Form.get());
      b->SetName(ps.Button);
      b->SetCaption(ps.Button);
      b->SetShortCutHint(ps.ButtonTip);
      b->SetBounds(2, 2, 40, 22);
      const String name = ps.Button;
      b->OnClick = [this, name](TObject*) { ++Clicks[name]; };
      tb->AddToolBarControl(b);
      tb->SetAutoSize(true);
      tb->Loaded();
      page->ArrangeToolBars();
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
  }
  void Focus(TWinControl* C) {
    C->SetFocus();
    PumpPending();
  }
  void TapAlt() {
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    testinput::KeyUp(VK_MENU);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  }
  // A new form and pager, as SetUp makes them, for the next row of a table.
  void Fresh() {
    PagerFixture::TearDown();
    Clicks.clear();
    PagerFixture::SetUp();
  }
  // Leaves key-tip mode, whatever level it is at.
  void HideAll() {
    Pager->HideShortCutHint();
    PumpPending();
  }
  TEdit* AnEdit() {
    auto* e = new TEdit(Form.get());
    e->SetParent(Form.get());
    e->SetBounds(10, 170, 100, 20);
    return e;
  }

  std::unique_ptr<TVirtualClock> Clock;
  std::map<String, int> Clicks;
};

// A second ribbon window, as a user keeps two documents open.
struct TOtherRibbonWindow {
  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TEdit* Edit = nullptr;
  TOtherRibbonWindow() {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(620, 0, 600, 220);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetName(u"OtherPager");
    Pager->SetParent(Form.get());
    for (const char16_t* tip : {u"H", u"N"}) Pager->AddAdvPage(String(u"Page ") + tip);
    Pager->AdvPages(0)->SetShortCutHint(u"H");
    Pager->AdvPages(1)->SetShortCutHint(u"N");
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 170, 100, 20);
    Form->Show();
    PumpPending();
  }
};

// A user who types the capital letter a tip shows presses Shift first; a
// French user types the digit of a tip with Shift. The modifier alone types
// nothing: it neither ends key-tip mode nor counts as a character.
TEST_F(PagerKeyTipTyping, AModifierPressedOnTheWayKeepsTheTips) {
  struct TCase {
    const char* Name;
    Word Modifier;
    TShiftState Shift;
  };
  const TCase cases[] = {
      {"Shift", VK_SHIFT, TShiftState{ssShift}},
      {"Caps Lock", VK_CAPITAL, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Clicks.clear();
    Build({{u"Home", u"H", u"Paste", u"V"}, {u"Insert", u"N", u"Table", u"1"}});
    Focus(AnEdit());
    // The tab's tip, typed with the modifier held.
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    testinput::KeyDown(c.Modifier, c.Shift);
    PumpPending();
    EXPECT_TRUE(Pager->TabShortCutHintShowing()) << "the modifier alone ended key-tip mode";
    testinput::KeyPress(Word('N'), c.Shift);
    testinput::KeyUp(c.Modifier);
    PumpPending();
    EXPECT_EQ(Pager->ActivePageIndex(), 1);
    // The button's digit, typed with the modifier held, on a page reached
    // without it.
    HideAll();
    Pager->SetActivePageIndex(0);
    PumpPending();
    TapAlt();
    testinput::KeyPress(Word('N'));
    PumpPending();
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    testinput::KeyDown(c.Modifier, c.Shift);
    PumpPending();
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Showing) << "the modifier alone ended the toolbars' tips";
    testinput::KeyPress(Word('1'), c.Shift);
    testinput::KeyUp(c.Modifier);
    PumpPending();
    EXPECT_EQ(Clicks[u"Table"], 1);
    Fresh();
  }
}

// A tip is a character: it is typed as the keyboard in use types it, not
// looked up by the code of the key that carries it on a US keyboard. The
// keys come as the window system reports them (the toolkit's key for the
// character, the text, the key's own number).
TEST_F(PagerKeyTipTyping, ATipIsMatchedByTheCharacterTyped) {
  struct TCase {
    const char* Name;
    int ToolkitKey;
    const char16_t* Text;
    unsigned ScanCode;
    const char16_t* Tip;  // of the third tab; the second's is "2"
  };
  const TCase cases[] = {
      // German: the key right of P types "ü"; the layer names no code for it.
      {"German u-umlaut", 0xDC, u"\u00FC", 34, u"\u00DC"},
      // French: the digit row's 2 types "é" unshifted; its key code is the 2's.
      {"French e-acute on the 2", 0xC9, u"\u00E9", 11, u"\u00C9"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Clicks.clear();
    Build({{u"Start", u"S", u"Open", u"O"}, {u"Home", u"2", u"Paste", u"V"}, {u"Review", c.Tip, u"Spelling", u"S"}});
    Focus(AnEdit());
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    testinput::SystemKey(Form.get(), c.ToolkitKey, c.Text, {}, c.ScanCode);
    PumpPending();
    EXPECT_EQ(Pager->ActivePageIndex(), 2) << "the tab whose tip was typed is chosen (1: the key's code was taken)";
    EXPECT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    Fresh();
  }
}

// The user leaves a window whose key tips show for another ribbon window:
// the tips (and the mouse they hold) stay with no window, and the other
// window's Alt and tips are its own.
TEST_F(PagerKeyTipTyping, TheTipsOfAWindowLeftForAnotherGo) {
  Build({{u"Home", u"H", u"Paste", u"V"}, {u"Insert", u"N", u"Table", u"T"}});
  Focus(AnEdit());
  TapAlt();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  TOtherRibbonWindow other;
  other.Form->SetFocus();
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), other.Form->Handle());
  other.Edit->SetFocus();
  PumpPending();
  EXPECT_FALSE(Pager->TabShortCutHintShowing()) << "the tips stay over the window left";
  EXPECT_EQ(GetCapture(), nullptr) << "the window left holds the mouse";
  // A click in the window the user went to reaches it.
  Integer clicks = 0;
  auto* button = new TButton(other.Form.get());
  button->SetParent(other.Form.get());
  button->SetBounds(200, 170, 75, 25);
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  PumpPending();
  testinput::Click(button, TPoint{10, 10});
  PumpPending();
  EXPECT_EQ(clicks, 1);
  // Its Alt shows its own tips and its tip chooses its own page.
  other.Edit->SetFocus();
  PumpPending();
  TapAlt();
  EXPECT_TRUE(other.Pager->TabShortCutHintShowing());
  EXPECT_FALSE(Pager->TabShortCutHintShowing());
  testinput::KeyPress(Word('N'));
  PumpPending();
  EXPECT_EQ(other.Pager->ActivePageIndex(), 1);
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
}

}  // namespace key_tip_typing_test
}  // namespace ribbon
