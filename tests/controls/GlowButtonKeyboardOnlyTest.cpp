// The glow button by keyboard alone: one key, one click, and Down changes
// the way the mouse changes it.
#include "tests/controls/GlowButtonFixture.h"

#include <string>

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
