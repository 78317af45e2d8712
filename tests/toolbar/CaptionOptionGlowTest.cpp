// The caption option indicator's glow on the virtual clock: the hover fade
// in and out, the push fade on press and release, the option timer gone
// once a fade ends, and the faces painted along the way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/GlowButtonPainter.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace {

// Fixture that builds a borderless 400 by 200 form holding one toolbar with its caption and option
// indicator shown, then drives the indicator through the virtual clock; each test's timer steps
// happen only when Tick advances that clock.
class CaptionOptionGlow : public ::testing::Test {
 protected:
  // The toolbar gets a fixed 200 by 40 size, with AutoSize off and no right handle, so that the
  // indicator rect read after the first pump stays where the tests point the mouse.
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 200);
    Tb = new TZadEdevAzi(Form.get());
    Tb->SetName(u"Glowing");
    Tb->SetParent(Form.get());
    Tb->SetAutoSize(false);
    Tb->SetBounds(10, 10, 200, 40);
    Tb->SetShowCaption(true);
    Tb->SetShowRightHandle(false);
    // Counts option clicks, so the tests can check that a press fires exactly one click and that
    // its release and fade fire none.
    Tb->OnOptionClick = [this](TObject*, TPoint, TPoint) { ++OptionClicks; };
    Form->Show();
    PumpPending();
    Opt = Tb->GetCaptionOptionRect();
    // Every test aims at the centre of this rect, so it must lie at or to the right of the
    // toolbar's left edge.
    ASSERT_GE(Opt.Left, 0);
  }
  // The clock is released last, after the form and its toolbar are destroyed and their pending
  // messages have run.
  void TearDown() override {
    Form.reset();
    PumpPending();
    Clock.reset();
  }
  TPoint OverOption() const { return TPoint{(Opt.Left + Opt.Right) / 2, (Opt.Top + Opt.Bottom) / 2}; }
  // Away from the indicator, still over the toolbar.
  TPoint Elsewhere() const { return TPoint{20, 30}; }
  // One Tick is GlowSpeed of virtual time. Each expectation below treats that as exactly one glow
  // step of 20, and Tick(N) as N steps.
  void Tick(int N = 1) { Clock->Advance(Cardinal(GlowSpeed) * Cardinal(N)); }

  std::unique_ptr<TVirtualClock> Clock = std::make_unique<TVirtualClock>();
  std::unique_ptr<TForm> Form;
  TZadEdevAzi* Tb = nullptr;
  TRect Opt;
  int OptionClicks = 0;
};

TEST_F(CaptionOptionGlow, HoverFadesInAndOutByTwentyAndTheTimerGoesAtEachEnd) {
  testinput::MouseMove(Tb, OverOption());
  EXPECT_TRUE(Tb->CaptionOptionHot());
  EXPECT_EQ(Tb->OptionGlowState(), gsHover);
  EXPECT_TRUE(Tb->OptionTimerRunning());
  struct Step {
    const char* Name;
    Integer Hover;
    bool Running;
    TGlowState State;
  };
  // The hover value climbs by 20 per step. The step that takes it past 100, to 120, stops the
  // timer and drops the state to gsNone, while the indicator stays hot.
  const std::vector<Step> in = {
      {"1", 20, true, gsHover}, {"2", 40, true, gsHover},  {"3", 60, true, gsHover},
      {"4", 80, true, gsHover}, {"5", 100, true, gsHover}, {"past 100: done", 120, false, gsNone},
  };
  for (const Step& s : in) {
    SCOPED_TRACE(s.Name);
    Tick();
    EXPECT_EQ(Tb->OptionStepHover(), s.Hover);
    EXPECT_EQ(Tb->OptionTimerRunning(), s.Running);
    EXPECT_EQ(Tb->OptionGlowState(), s.State);
  }
  EXPECT_TRUE(Tb->CaptionOptionHot());
  // With the timer gone, five more steps leave the value at 120.
  Tick(5);
  EXPECT_EQ(Tb->OptionStepHover(), 120) << "nothing moves without the timer";

  testinput::MouseMove(Tb, Elsewhere());
  EXPECT_FALSE(Tb->CaptionOptionHot());
  EXPECT_EQ(Tb->OptionGlowState(), gsHover);
  EXPECT_TRUE(Tb->OptionTimerRunning());
  // The fade out starts from 120, so the first step gives 100. The timer keeps running through 0.
  for (Integer want = 100; want >= 0; want -= 20) {
    Tick();
    EXPECT_EQ(Tb->OptionStepHover(), want);
    EXPECT_TRUE(Tb->OptionTimerRunning());
  }
  Tick();
  EXPECT_FALSE(Tb->OptionTimerRunning()) << "below 0: the fade is over";
  EXPECT_EQ(Tb->OptionGlowState(), gsNone);
  // The fade ends one step below zero and leaves the value at -20. The push value was never
  // touched.
  EXPECT_EQ(Tb->OptionStepHover(), -20);
  EXPECT_EQ(Tb->OptionStepPush(), 0);

  // A second hover starts again from there, on a timer of its own.
  testinput::MouseMove(Tb, OverOption());
  EXPECT_TRUE(Tb->OptionTimerRunning());
  Tick();
  // Starting from -20, the first step of the new fade in lands on 0, not 20.
  EXPECT_EQ(Tb->OptionStepHover(), 0);
}

TEST_F(CaptionOptionGlow, PressFadesInAndTheReleaseFadesOutThenLiftsThePress) {
  testinput::MouseMove(Tb, OverOption());
  // Six steps take the hover from 0 to 120 and end its timer, so the press starts with no fade
  // running.
  Tick(6);
  ASSERT_FALSE(Tb->OptionTimerRunning());
  // The click fires on the press itself. The push fade then starts from 0 and rises 20 per step.
  testinput::MouseDown();
  EXPECT_EQ(OptionClicks, 1);
  EXPECT_TRUE(Tb->CaptionOptionDown());
  EXPECT_EQ(Tb->OptionGlowState(), gsPush);
  ASSERT_TRUE(Tb->OptionTimerRunning());
  for (Integer want = 20; want <= 100; want += 20) {
    Tick();
    EXPECT_EQ(Tb->OptionStepPush(), want);
  }
  Tick();
  EXPECT_FALSE(Tb->OptionTimerRunning());
  EXPECT_EQ(Tb->OptionGlowState(), gsNone);
  // The push fade ending at 120 does not lift the press while the button is held.
  EXPECT_TRUE(Tb->CaptionOptionDown()) << "held: still pressed";

  testinput::MouseUp();
  EXPECT_TRUE(Tb->CaptionOptionDown()) << "the press lifts at the end of the fade";
  EXPECT_EQ(Tb->OptionGlowState(), gsPush);
  ASSERT_TRUE(Tb->OptionTimerRunning());
  // From 120 down: 100, 80 .. 0 keep the press, the step below 0 lifts it.
  for (Integer want = 100; want >= 0; want -= 20) {
    Tick();
    EXPECT_EQ(Tb->OptionStepPush(), want);
    EXPECT_TRUE(Tb->CaptionOptionDown()) << want;
  }
  // The step from 0 to -20 ends the fade. It lifts the press, stops the timer and sets gsNone.
  Tick();
  EXPECT_FALSE(Tb->CaptionOptionDown());
  EXPECT_FALSE(Tb->OptionTimerRunning());
  EXPECT_EQ(Tb->OptionGlowState(), gsNone);
  EXPECT_TRUE(Tb->CaptionOptionHot()) << "the pointer is still over it";
  EXPECT_EQ(OptionClicks, 1);
}

TEST_F(CaptionOptionGlow, AQuickClickTurnsThePushFadeBackWhereItIs) {
  testinput::MouseMove(Tb, OverOption());
  testinput::MouseDown();
  // Two steps bring the push value to 40. The release then turns the fade back from there rather
  // than from 120: 20, then 0.
  Tick(2);
  EXPECT_EQ(Tb->OptionStepPush(), 40);
  testinput::MouseUp();
  Tick(2);
  EXPECT_EQ(Tb->OptionStepPush(), 0);
  EXPECT_TRUE(Tb->CaptionOptionDown());
  // The third step after the release takes the value below 0, which lifts the press.
  Tick();
  EXPECT_FALSE(Tb->CaptionOptionDown());
  EXPECT_FALSE(Tb->OptionTimerRunning());
}

// Leaving the toolbar straight from the indicator lifts its hot and pressed
// flags and lets the hot face fade out, so that the next hover fades in again.
TEST_F(CaptionOptionGlow, LeavingTheToolBarFadesTheIndicatorOut) {
  struct Case {
    const char* Name;
    bool Clicked;  // released just before leaving: still pressed while its fade runs
  };
  // In the clicked case, two push steps and a release leave the press still down while its fade
  // runs back.
  for (const Case& c : {Case{"hovered", false}, Case{"just clicked", true}}) {
    SCOPED_TRACE(c.Name);
    testinput::MouseMove(Tb, OverOption());
    Tick(6);
    if (c.Clicked) {
      testinput::MouseDown();
      Tick(2);
      testinput::MouseUp();
      ASSERT_TRUE(Tb->CaptionOptionDown());
    }
    // MouseLeaveWindows plus a pump clears both flags at once, even mid push fade, and starts a
    // hover fade out.
    testinput::MouseLeaveWindows();
    PumpPending();
    EXPECT_FALSE(Tb->CaptionOptionHot());
    EXPECT_FALSE(Tb->CaptionOptionDown());
    EXPECT_EQ(Tb->OptionGlowState(), gsHover);
    // The hover value was at 120, so seven steps take it 100, 80 … 0, -20, and the last step ends
    // the timer.
    Tick(7);
    EXPECT_FALSE(Tb->OptionTimerRunning());
    EXPECT_EQ(Tb->OptionStepHover(), -20);
  }
}

// Paints whatever is pending, grabs the control as a bitmap and reads the pixel at the centre of
// R.
TColor CentreOf(TControl* C, const TRect& R) {
  testinput::PaintPending();
  auto b = testinput::Grab(C);
  return b->Canvas()->Pixels((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// Compares the three low bytes of the two colours, one channel at a time, each within Tol. For
// example, 0xC08000 and 0xC58000 differ by 5 in one byte only, so they are near.
bool Near(TColor a, TColor b, int Tol = 10) {
  for (int s = 0; s < 24; s += 8) {
    const int d = int((DWORD(a) >> s) & 0xFF) - int((DWORD(b) >> s) & 0xFF);
    if (d > Tol || d < -Tol) return false;
  }
  return true;
}

TEST_F(CaptionOptionGlow, TheFacesBlendAlongTheFades) {
  TCustomZadEdevAziStyler* s = Tb->CurrentToolBarStyler();
  // Solid, distinct hot, down and caption colours, with each gradient pair set to the same value,
  // make the centre pixel a plain blend of two known colours.
  constexpr TColor Hot = 0xC08000, Down = 0x0000C0, Caption = 0x20C020;
  TGlowButtonAppearance* a = s->GlowButtonAppearance();
  a->SetColorHot(Hot);
  a->SetColorHotTo(Hot);
  a->SetColorMirrorHot(Hot);
  a->SetColorMirrorHotTo(Hot);
  a->SetColorDown(Down);
  a->SetColorDownTo(Down);
  a->SetColorMirrorDown(Down);
  a->SetColorMirrorDownTo(Down);
  s->CaptionAppearance()->SetCaptionColor(Caption);
  s->CaptionAppearance()->SetCaptionColorTo(Caption);
  Tb->Invalidate();
  // Read before any hover, so it shows the indicator with no glow face.
  const TColor normal = CentreOf(Tb, Opt);

  testinput::MouseMove(Tb, OverOption());
  Tick(2);
  EXPECT_TRUE(Near(CentreOf(Tb, Opt), BlendColor(Hot, Caption, 40))) << "hover at 40";
  Tick(4);
  EXPECT_TRUE(Near(CentreOf(Tb, Opt), Hot)) << "hover done";
  testinput::MouseDown();
  Tick(3);
  EXPECT_TRUE(Near(CentreOf(Tb, Opt), BlendColor(Down, Hot, 60))) << "push at 60";
  Tick(3);
  EXPECT_TRUE(Near(CentreOf(Tb, Opt), Down)) << "push done";
  testinput::MouseUp();
  // The push value was at 120, so seven steps run it down to -20. That lifts the press and leaves
  // the full hot face.
  Tick(7);
  EXPECT_TRUE(Near(CentreOf(Tb, Opt), Hot)) << "released, still hovered";
  testinput::MouseMove(Tb, Elsewhere());
  Tick(3);
  // Three steps from 120 bring the hover value to 60.
  EXPECT_TRUE(Near(CentreOf(Tb, Opt), BlendColor(Hot, Caption, 60))) << "fading out at 60";
  Tick(5);
  EXPECT_FALSE(Tb->OptionTimerRunning());
  // Four steps reach -20 and end the fade. The fifth changes nothing, and the pixel must match the
  // unhovered one exactly.
  EXPECT_EQ(CentreOf(Tb, Opt), normal) << "no face once faded";
}

}  // namespace
}  // namespace toolbar
