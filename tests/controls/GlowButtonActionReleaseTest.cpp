// A check-style or grouped glow button with an action, released inside: the
// release leaves Down to the action where the action rules it, and does not
// toggle back what changed while the button was held.
#include "tests/controls/GlowButtonFixture.h"

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ActnList.h"

using testinput::MouseDown;
using testinput::MouseMove;
using testinput::MouseUp;

namespace {

struct ReleaseCase {
  const char* Name;
  TAdvButtonStyle Style;
  Integer GroupIndex;        // of the button and of its action
  bool DownWhilePressed;     // the application's OnMouseDown sets Down
  bool DownAfter;            // Down once the release is over
  int Executions;            // times the action ran
};

}  // namespace

TEST_F(GlowButtonTest, AReleaseInsideLeavesDownToTheActionOrToWhatChangedWhileHeld) {
  const ReleaseCase cases[] = {
      // Grouped with an action of its group: only the click runs; the action
      // (here one that does not check itself) decides, the button stays up.
      {"grouped, group index linked", bsButton, 1, false, false, 1},
      // Check-style whose Down the application set while it was held: the
      // release does not toggle it back.
      {"check-style, down set while held", bsCheck, 0, true, true, 1},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* actions = new TActionList(Form.get());
    auto* action = new TAction(Form.get());
    action->SetActionList(actions);
    action->SetGroupIndex(c.GroupIndex);
    int executions = 0;
    action->OnExecute = [&executions](TObject*) { ++executions; };
    TAdvGlowButton* b = AddButton(Rect(10, 10, 110, 51));
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.GroupIndex);
    b->SetAllowAllUp(true);
    b->SetAction(action);
    if (c.DownWhilePressed)
      b->OnMouseDown = [b](TObject*, TMouseButton, TShiftState, Integer, Integer) { b->SetDown(true); };
    ShowForm();
    ASSERT_FALSE(b->Down());
    MouseMove(b, {50, 20});
    MouseDown();
    PumpPending();
    MouseUp();
    PumpPending();
    EXPECT_EQ(b->Down(), c.DownAfter);
    EXPECT_EQ(executions, c.Executions);
    delete b;
    delete action;
    delete actions;
  }
}

// The release's click runs the action, whose OnExecute is the application's:
// it may free the action, the button or the form while the release goes on.
TEST_F(GlowButtonTest, AReleaseWhoseActionFreesSomethingStopsCleanly) {
  enum class TVictim { Action, Button, Form };
  struct FreeCase {
    const char* Name;
    TAdvButtonStyle Style;
    Integer GroupIndex;
    bool AutoCheck;
    TVictim Victim;
  };
  const FreeCase cases[] = {
      {"check-style, auto-checking, frees its action", bsCheck, 0, true, TVictim::Action},
      {"check-style, frees its action", bsCheck, 0, false, TVictim::Action},
      {"grouped, frees its action", bsButton, 1, false, TVictim::Action},
      {"check-style, auto-checking, frees the button", bsCheck, 0, true, TVictim::Button},
      {"grouped, frees the button", bsButton, 1, false, TVictim::Button},
      {"check-style, auto-checking, frees the form", bsCheck, 0, true, TVictim::Form},
      {"grouped, frees the form", bsButton, 1, false, TVictim::Form},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!Form) {
      Form = std::make_unique<TForm>(nullptr);
      Form->AfterConstruction();
      Form->SetBorderStyle(bsNone);
      Form->SetBounds(0, 0, 400, 200);
    }
    auto* action = new TAction(Form.get());
    action->SetGroupIndex(c.GroupIndex);
    action->SetAutoCheck(c.AutoCheck);
    TAdvGlowButton* b = AddButton(Rect(10, 10, 110, 51));
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.GroupIndex);
    b->SetAllowAllUp(true);
    b->SetAction(action);
    TDestroyWatch button(b), act(action);
    int executions = 0;
    action->OnExecute = [&, b, action](TObject*) {
      ++executions;
      switch (c.Victim) {
        case TVictim::Action: delete action; break;
        case TVictim::Button: delete b; break;
        case TVictim::Form: delete Form.release(); break;
      }
    };
    ShowForm();
    MouseMove(b, {50, 20});
    MouseDown();
    PumpPending();
    MouseUp();
    PumpPending();
    EXPECT_EQ(executions, 1);
    EXPECT_TRUE(c.Victim == TVictim::Action ? act.Gone() : button.Gone());
    if (!button.Gone()) {
      EXPECT_EQ(b->Action(), nullptr) << "the button still holds its freed action";
      delete b;
    }
    if (!act.Gone()) delete action;
  }
}

// The release toggles a check-style button and repaints it at once, through
// the application's OnDrawButton: a handler that frees the button's action
// there leaves the release with no action to ask, not a freed one.
TEST_F(GlowButtonTest, AReleaseWhosePaintFreesTheActionStopsCleanly) {
  auto* action = new TAction(Form.get());
  TAdvGlowButton* b = AddButton(Rect(10, 10, 110, 51));
  b->SetStyle(bsCheck);
  b->SetAction(action);
  int executions = 0;
  action->OnExecute = [&executions](TObject*) { ++executions; };
  ShowForm();
  TDestroyWatch act(action);
  MouseMove(b, {50, 20});
  MouseDown();
  PumpPending();
  bool armed = true;
  b->OnDrawButton = [&armed, action](TObject*, TCanvas*, TRect, TGlowButtonState) {
    if (!armed) return;
    armed = false;
    delete action;
  };
  MouseUp();
  PumpPending();
  EXPECT_FALSE(armed) << "the release did not repaint the button";
  EXPECT_TRUE(act.Gone());
  EXPECT_EQ(b->Action(), nullptr);
  EXPECT_EQ(executions, 0) << "the freed action ran";
}
