// The caption option indicator of a page toolbar: on a pager with colour
// tones no glow runs, and a click's press is lifted at the release itself.
#include <vector>

#include "PagerFixture.h"
#include "foundation/style/VornStyle.h"
#include "platform/testing/VirtualClock.h"

namespace ribbon {
namespace {

class PageToolBarOptionGlow : public PagerFixture {
 protected:
  // Shows the form and pumps pending messages before returning, so the toolbar has a window and a
  // caption option rectangle to aim at.
  toolbar::TZadEdevAzi* CaptionedToolBar() {
    MakePages(1);
    toolbar::TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetShowCaption(true);
    tb->SetShowRightHandle(false);
    tb->SetAutoSize(false);
    tb->SetWidth(200);
    tb->OnOptionClick = [](TObject*, TPoint, TPoint) {};
    Form->Show();
    PumpPending();
    return tb;
  }
};

TEST_F(PageToolBarOptionGlow, TonesRunNoGlowAndTheReleaseLiftsThePressAtOnce) {
  TVirtualClock clock;
  toolbar::TZadEdevAzi* tb = CaptionedToolBar();
  struct Case {
    const char* Name;
    bool Tones;
    bool TimerAfterPress;
    bool DownAfterRelease;
  };
  const std::vector<Case> cases = {
      {"plain pager: the press fades", false, true, true},
      {"toned pager: no glow", true, false, false},
  };
  // Both cases share one toolbar. Tones are set only when a case asks for them and are never
  // cleared, so the plain case must run first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Tones) Pager->SetColorTones(SystemColorTones());
    ASSERT_EQ(Pager->UsesTones(), c.Tones);
    const TRect r = tb->GetCaptionOptionRect();
    ASSERT_GE(r.Left, 0);
    // Aims at the centre of the option rectangle; for example, Left 170 and Right 186 give x 178.
    testinput::MouseMove(tb, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    EXPECT_TRUE(tb->CaptionOptionHot());
    testinput::MouseDown();
    EXPECT_TRUE(tb->CaptionOptionDown());
    EXPECT_EQ(tb->OptionTimerRunning(), c.TimerAfterPress);
    testinput::MouseUp();
    EXPECT_EQ(tb->CaptionOptionDown(), c.DownAfterRelease);
    // Advancing the clock by 1000 lets any press fade run out. After it, neither case may stay
    // pressed or keep its timer.
    clock.Advance(1000);
    EXPECT_FALSE(tb->CaptionOptionDown()) << "never left pressed";
    EXPECT_FALSE(tb->OptionTimerRunning());
    testinput::MouseMove(tb, TPoint{5, 5});
    EXPECT_FALSE(tb->CaptionOptionHot());
    // Leaving the option starts a fade-out timer only on the plain pager.
    EXPECT_EQ(tb->OptionTimerRunning(), !c.Tones);
    // Lets that fade finish so the next case starts with no timer running.
    clock.Advance(1000);
  }
}

}  // namespace
}  // namespace ribbon
