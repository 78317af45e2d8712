// A control the application sizes on a docked toolbar makes its row give
// and take length at once; a row-mate's OnResize that frees what it likes
// (itself, the toolbar whose control was sized, the panel, the form) must
// not pull anything from under the arranging code.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"

namespace toolbar {
namespace rowfree {

class DockRowFreeInsideOnce : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Clock = std::make_unique<TVirtualClock>();
  }
  void TearDown() override {
    PumpPending();
    Clock.reset();
  }
  std::unique_ptr<TVirtualClock> Clock;
};

// The same for each victim.
class DockRowFreeInside : public DockRowFreeInsideOnce, public ::testing::WithParamInterface<const char*> {};

TEST_P(DockRowFreeInside, ARowMatesOnResizeFreesWhileTheRowFollowsASizedControl) {
  const std::string victim = GetParam();
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 900, 300);
  form->Show();
  auto* panel = new TAdvDockPanel(form.get());
  panel->SetName(u"Top");
  panel->SetParent(form.get());
  std::vector<TAdvCustomToolBar*> bars;
  Integer total = 0;
  for (Integer i = 0; i < 2; ++i) {
    auto* t = new TZadEdevAzi(form.get());
    t->SetName(u"T" + IntToStr(i));
    t->SetParent(panel);
    for (Integer b = 0; b < 4; ++b) {
      auto* o = new TZadEdevAziButton(form.get());
      o->SetName(t->Name() + u"B" + IntToStr(b));
      o->SetCaption(u"Button " + IntToStr(b));
      o->SetShowCaption(true);
      o->SetZadEdevAzi(t);
    }
    if (!bars.empty()) t->SetBounds(bars[0]->Left() + bars[0]->Width() + 10, bars[0]->Top(), t->Width(), t->Height());
    total += t->Width();
    bars.push_back(t);
  }
  auto* box = new TPanel(form.get());
  box->SetName(u"Box");
  box->SetBounds(0, 0, 20, 16);
  bars[0]->AddToolBarControl(box);
  form->SetWidth(total - 40);
  PumpPending();
  ASSERT_EQ(panel->RowCount(), 1);
  TForm* f = form.get();
  freeinside::TCase c;
  c.Arm = [&bars](const freeinside::THandler& H) { bars[1]->OnResize = [H](TObject* S) { H(S); }; };
  // The first toolbar's control wants far more room: the row takes it from
  // the second, which is sized.
  c.Provoke = [box] { box->SetWidth(300); };
  c.Victim = [victim, &bars, panel, f](TObject* Sender) -> TComponent* {
    if (victim == "the sender") return dynamic_cast<TComponent*>(Sender);
    if (victim == "the toolbar whose control was sized") return bars[0];
    if (victim == "its dock panel") return panel;
    return f;
  };
  c.Roots.push_back(std::move(form));
  const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
  EXPECT_TRUE(out.Fired) << "the event did not fire";
  EXPECT_TRUE(out.Freed) << "the victim was not freed";
}

// A side toolbar alone in its row, hidden with the focus on its glow
// button: the focus leaving runs its dock panel's OnExit before the panel
// hears of the hiding, and the handler frees the panel above the dock
// panel, so the form makes the dock panel longer. Its rows move the
// toolbar, still in its row, back to the row's far end: that move is the
// rows' own, not the hiding, which the panel takes when the hiding asks it
// (the row went from under the rows as they moved the toolbar).
TEST_F(DockRowFreeInsideOnce, ASideToolBarHiddenWhileItsPanelGrowsLeavesItsRowAfterTheRowsMovedIt) {
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 500, 400);
  form->Show();
  auto* panel = new TAdvDockPanel(form.get());
  panel->SetName(u"Left");
  panel->SetParent(form.get());
  panel->SetAlign(daLeft);
  auto* side = new TZadEdevAzi(form.get());
  side->SetName(u"Side");
  side->SetParent(panel);
  auto* glow = new TAdvGlowButton(form.get());
  glow->SetName(u"Glow");
  glow->SetParent(side);
  PumpPending();
  ASSERT_EQ(panel->RowCount(), 1);
  ASSERT_TRUE(side->Visible());
  // A panel comes above the dock panel after the toolbar stood at its row's
  // far end: the shortened row pushes the toolbar toward the start, and the
  // panel's going gives the row back the length its place was kept for.
  const Integer farEnd = side->Top();
  auto* above = new TPanel(form.get());
  above->SetName(u"Above");
  above->SetHeight(300);
  above->SetAlign(alTop);
  above->SetParent(form.get());
  PumpPending();
  ASSERT_LT(side->Top(), farEnd) << "the shortened row did not push the toolbar";
  glow->SetFocus();
  PumpPending();
  ASSERT_TRUE(glow->Focused()) << "the glow button did not take the focus";
  const Integer length = panel->Height();
  freeinside::TCase c;
  c.Arm = [panel](const freeinside::THandler& H) { panel->OnExit = [H](TObject* S) { H(S); }; };
  c.Provoke = [side] { side->SetVisible(false); };
  c.Victim = [above](TObject*) -> TComponent* { return above; };
  c.Check = [panel, side, length] {
    EXPECT_GT(panel->Height(), length) << "the panel did not grow";
    EXPECT_FALSE(side->Visible());
    EXPECT_EQ(StringToUtf8(panel->CheckLayout()), "");
    // Shown again, it comes back to a row of the panel.
    side->SetVisible(true);
    PumpPending();
    EXPECT_EQ(StringToUtf8(panel->CheckLayout()), "");
    EXPECT_GE(side->Row(), 0);
    EXPECT_EQ(side->Parent(), panel);
  };
  c.Roots.push_back(std::move(form));
  const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
  EXPECT_TRUE(out.Fired) << "the panel's OnExit did not fire";
  EXPECT_TRUE(out.Freed) << "the panel above was not freed";
}

INSTANTIATE_TEST_SUITE_P(Victims, DockRowFreeInside,
                         ::testing::Values("the sender", "the toolbar whose control was sized", "its dock panel",
                                           "its form"),
                         [](const auto& I) {
                           std::string s;
                           for (const char* p = I.param; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
                           return s;
                         });

}  // namespace rowfree
}  // namespace toolbar
