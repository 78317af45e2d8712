// The glow button by keyboard alone: one key, one click, and Down changes
// the way the mouse changes it.
#include "tests/controls/GlowButtonFixture.h"

#include <string>

#include "platform/vcl/StdCtrls.h"

using testinput::KeyPress;

namespace {

struct TGlowKeyClickCase {
  const char* Name;
  TAdvButtonStyle Style;
  Integer GroupIndex;
  Word Key;
  int Clicks;       // OnClick runs this often for one key press
  bool DownAfter;   // Down after the key (the button was up)
};

}  // namespace

TEST_F(GlowButtonTest, OneKeyOneClickAndDownFollowsAsForTheMouse) {
  const TGlowKeyClickCase cases[] = {
      {"push button, Space", bsButton, 0, VK_SPACE, 1, false},
      {"push button, Enter", bsButton, 0, VK_RETURN, 1, false},
      {"check button, Space", bsCheck, 0, VK_SPACE, 1, true},
      {"check button, Enter", bsCheck, 0, VK_RETURN, 1, true},
      {"grouped button, Space", bsButton, 1, VK_SPACE, 1, true},
      {"grouped button, Enter", bsButton, 1, VK_RETURN, 1, true},
  };
  for (const TGlowKeyClickCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* other = AddButton(Rect(200, 10, 300, 51));
    other->SetTabStop(true);
    auto* b = AddButton(Rect(10, 10, 110, 51));
    b->SetTabStop(true);
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.GroupIndex);
    b->SetAllowAllUp(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    b->SetFocus();
    PumpPending();
    ASSERT_TRUE(b->Focused());
    KeyPress(c.Key);
    PumpPending();
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_EQ(b->Down(), c.DownAfter);
    // And it shows so once the key is up.
    const TAdvButtonState shown = !c.DownAfter ? absUp : c.Style == bsCheck ? absDown : absExclusive;
    EXPECT_EQ(b->State(), shown);
    // The same key again undoes it for the buttons that stay down.
    KeyPress(c.Key);
    PumpPending();
    EXPECT_EQ(clicks, 2 * c.Clicks);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), absUp);
    delete b;
    delete other;
  }
}

// A button hidden or disabled under the mouse, which then moves away: shown
// or enabled again it is not hot, and no glow animation runs on.
TEST_F(GlowButtonTest, HiddenOrDisabledUnderTheMouseItComesBackCold) {
  enum class TWay { Hide, Disable };
  for (TWay way : {TWay::Hide, TWay::Disable}) {
    SCOPED_TRACE(way == TWay::Hide ? "hidden" : "disabled");
    auto* b = AddButton(Rect(10, 10, 110, 51));
    int leaves = 0;
    b->OnMouseLeave = [&](TObject*) { ++leaves; };
    ShowForm();
    testinput::MouseMove(b, {20, 20});
    Advance(40);  // mid-fade
    ASSERT_TRUE(b->Hot());
    if (way == TWay::Hide) b->SetVisible(false);
    else b->SetEnabled(false);
    PumpPending();
    testinput::MouseMove(Form.get(), {300, 150});
    Advance(200);
    if (way == TWay::Hide) b->SetVisible(true);
    else b->SetEnabled(true);
    PumpPending();
    Advance(200);
    EXPECT_FALSE(b->Hot());
    EXPECT_FALSE(b->GlowTimerRunning());
    EXPECT_EQ(leaves, 1);
    delete b;
  }
}

// A press the user takes back by leaving the button before letting go
// changes nothing: no click, and a check or grouped button keeps its Down.
TEST_F(GlowButtonTest, APressReleasedOutsideChangesNothing) {
  struct TCase {
    const char* Name;
    TAdvButtonStyle Style;
    Integer GroupIndex;
    bool DownBefore;
  } cases[] = {
      {"push button", bsButton, 0, false},
      {"unchecked check button", bsCheck, 0, false},
      {"checked check button", bsCheck, 0, true},
      {"grouped button, up", bsButton, 1, false},
      {"grouped button, down", bsButton, 1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* b = AddButton(Rect(10, 10, 110, 51));
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.GroupIndex);
    b->SetAllowAllUp(true);
    ShowForm();
    b->SetDown(c.DownBefore);
    ASSERT_EQ(b->Down(), c.DownBefore);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    testinput::MouseMove(b, {20, 20});
    testinput::MouseDown();
    testinput::MouseMove(Form.get(), {300, 150});
    testinput::MouseUp();
    PumpPending();
    Advance(200);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->Down(), c.DownBefore);
    delete b;
  }
}

// Enter clicks the focused glow button, or the default one when the focus
// is elsewhere; Escape the cancel button.
TEST_F(GlowButtonTest, EnterGoesToTheFocusedOrTheDefaultButtonAndEscapeToCancel) {
  auto* def = AddButton(Rect(10, 10, 110, 51));
  auto* other = AddButton(Rect(120, 10, 220, 51));
  auto* cancel = AddButton(Rect(230, 10, 330, 51));
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 100, 100, 20);
  def->SetDefault(true);
  cancel->SetCancel(true);
  for (auto* b : {def, other, cancel}) b->SetTabStop(true);
  int d = 0, o = 0, c = 0;
  def->OnClick = [&](TObject*) { ++d; };
  other->OnClick = [&](TObject*) { ++o; };
  cancel->OnClick = [&](TObject*) { ++c; };
  ShowForm();
  struct TStep {
    const char* Name;
    TWinControl* Focus;
    Word Key;
    int D, O, C;  // clicks so far
  } steps[] = {
      {"Enter on the other button", other, VK_RETURN, 0, 1, 0},
      {"Enter in the edit", edit, VK_RETURN, 1, 1, 0},
      {"Escape in the edit", edit, VK_ESCAPE, 1, 1, 1},
      {"Escape on the other button", other, VK_ESCAPE, 1, 1, 2},
      {"Enter on the cancel button", cancel, VK_RETURN, 1, 1, 3},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Focus->SetFocus();
    PumpPending();
    testinput::KeyPress(s.Key);
    PumpPending();
    EXPECT_EQ(d, s.D);
    EXPECT_EQ(o, s.O);
    EXPECT_EQ(c, s.C);
  }
}

// Two quick clicks on a button that does not take double clicks (the
// default) are two clicks: a check button is back where it was.
TEST_F(GlowButtonTest, ADoubleClickIsTwoClicks) {
  auto* other = AddButton(Rect(120, 10, 220, 51));
  other->SetStyle(bsCheck);
  int o = 0;
  other->OnClick = [&](TObject*) { ++o; };
  ShowForm();
  testinput::MouseMove(other, {20, 20});
  // The second press of a double click comes as the double-click message.
  testinput::MouseDown();
  testinput::MouseUp();
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(o, 2);
  EXPECT_FALSE(other->Down());
}
