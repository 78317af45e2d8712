// A control the application sizes on a docked toolbar makes its row give
// and take length at once; a row-mate's OnResize that frees what it likes
// (itself, the toolbar whose control was sized, the panel, the form) must
// not pull anything from under the arranging code.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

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

class DockRowFreeInside : public ::testing::TestWithParam<const char*> {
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
