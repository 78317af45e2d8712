// A check-style or grouped glow button with an action, released inside: the
// release leaves Down to the action where the action rules it, and does not
// toggle back what changed while the button was held.
#include "tests/controls/GlowButtonFixture.h"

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
