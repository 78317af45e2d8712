// Buttons of every kind held down with the mouse: one hidden or disabled
// while held (by a timer of the application's, say) does not click at the
// release, and one whose own click (or repeated click) hides or disables it
// clicks no more. The mouse stays captured by the button all along, so the
// release reaches it over the place it stood.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Window.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvPageScrollButton.h"
#include "ribbon/AdvVistaButton.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvGlowMenuButton.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"

namespace ribbon {
namespace held_button_test {

using toolbar::TAdvDockPanel;
using toolbar::TZadEdevAzi;
using toolbar::TZadEdevAziButton;
using toolbar::TZadEdevAziMenuButton;

// Makes the button on Form (and what it stands on) and wires its OnClick to Clicked.
using TMake = std::function<TControl*(TForm* Form, const std::function<void()>& Clicked)>;

struct TKind {
  const char* Name;
  TMake Make;
  bool Repeats;  // clicks while held
};

TZadEdevAzi* DockedToolBar(TForm* Form) {
  auto* panel = new TAdvDockPanel(Form);
  panel->SetParent(Form);
  panel->SetAlign(toolbar::daTop);
  auto* tb = new TZadEdevAzi(Form);
  tb->SetParent(panel);
  return tb;
}

TZadEdevAzi* PageToolBar(TForm* Form) {
  auto* pager = new TZadEdevAziPager(Form);
  pager->SetParent(Form);
  pager->AddAdvPage(u"Home");
  pager->SetActivePageIndex(0);
  return pager->AdvPages(0)->CreateZadEdevAzi();
}

template <class B>
B* OnToolBar(TZadEdevAzi* Tb, TForm* Form, const std::function<void()>& Clicked) {
  auto* b = new B(Form);
  b->SetCaption(u"Press");
  b->SetBounds(2, 2, 60, 22);
  b->OnClick = [Clicked](TObject*) { Clicked(); };
  Tb->AddToolBarControl(b);
  return b;
}

template <class B>
B* OnForm(TForm* Form, const std::function<void()>& Clicked) {
  auto* b = new B(Form);
  b->SetParent(Form);
  b->SetBounds(100, 120, 80, 26);
  b->OnClick = [Clicked](TObject*) { Clicked(); };
  return b;
}

const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> kinds = {
      {"the layer's button", [](TForm* F, const auto& C) { return OnForm<TButton>(F, C); }, false},
      {"the layer's panel", [](TForm* F, const auto& C) { return OnForm<TPanel>(F, C); }, false},
      {"a glow button", [](TForm* F, const auto& C) { return OnForm<TAdvGlowButton>(F, C); }, false},
      {"a repeating glow button",
       [](TForm* F, const auto& C) {
         auto* b = OnForm<TAdvGlowButton>(F, C);
         b->SetRepeatClick(true);
         return b;
       },
       true},
      {"a glow menu button", [](TForm* F, const auto& C) { return OnForm<toolbar::TAdvGlowMenuButton>(F, C); }, false},
      {"a vista button", [](TForm* F, const auto& C) { return OnForm<TAdvVistaButton>(F, C); }, false},
      {"a repeating page scroll button",
       [](TForm* F, const auto& C) {
         auto* b = OnForm<TAdvPageScrollButton>(F, C);
         b->SetRepeatClick(true);
         return b;
       },
       true},
      {"a toolbar button", [](TForm* F, const auto& C) { return OnToolBar<TZadEdevAziButton>(DockedToolBar(F), F, C); },
       false},
      {"a split drop-down toolbar button (its button part)",
       [](TForm* F, const auto& C) {
         auto* b = OnToolBar<TZadEdevAziButton>(DockedToolBar(F), F, C);
         b->SetDropDownButton(true);
         b->SetDropDownSplit(true);
         b->SetWidth(60);
         return b;
       },
       false},
      {"a toolbar menu button", [](TForm* F, const auto& C) { return OnToolBar<TZadEdevAziMenuButton>(DockedToolBar(F), F, C); },
       false},
      {"a glow button on a toolbar", [](TForm* F, const auto& C) { return OnToolBar<TAdvGlowButton>(DockedToolBar(F), F, C); },
       false},
      {"a repeating glow button on a toolbar",
       [](TForm* F, const auto& C) {
         auto* b = OnToolBar<TAdvGlowButton>(DockedToolBar(F), F, C);
         b->SetRepeatClick(true);
         return b;
       },
       true},
      {"a button on a page's toolbar",
       [](TForm* F, const auto& C) { return OnToolBar<TZadEdevAziButton>(PageToolBar(F), F, C); }, false},
      {"a glow button on a page's toolbar",
       [](TForm* F, const auto& C) { return OnToolBar<TAdvGlowButton>(PageToolBar(F), F, C); }, false},
  };
  return kinds;
}

void Change(TControl* C, bool Hide) {
  if (Hide) C->SetVisible(false);
  else C->SetEnabled(false);
}

class HeldButton : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    testinput::MouseLeaveWindows();
    Clock = std::make_unique<TVirtualClock>();
  }
  void TearDown() override {
    ReleaseCapture();
    PumpPending();
    Clock.reset();
  }
  std::unique_ptr<TForm> NewForm() {
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBounds(0, 0, 500, 300);
    return form;
  }
  // Presses the button at a point of its button part, runs Between, holds
  // the mouse a second and releases it where it pressed.
  void PressAndRelease(TControl* B, const std::function<void()>& Between) {
    testinput::MouseMove(B, {8, B->Height() / 2});
    testinput::MouseDown();
    Between();
    Clock->Advance(1000);
    testinput::MouseUp();
    PumpPending();
  }
  std::unique_ptr<TVirtualClock> Clock;
};

TEST_F(HeldButton, HiddenOrDisabledWhileHeldItDoesNotClickAtTheRelease) {
  for (const TKind& kind : Kinds()) {
    for (const bool hide : {true, false}) {
      SCOPED_TRACE(std::string(kind.Name) + (hide ? ", hidden" : ", disabled"));
      auto form = NewForm();
      int clicks = 0;
      TControl* b = kind.Make(form.get(), [&] { ++clicks; });
      form->Show();
      PumpPending();
      // Unchanged, a press and release clicks it (the case itself works).
      PressAndRelease(b, [] {});
      EXPECT_GE(clicks, 1);
      clicks = 0;
      PressAndRelease(b, [&] { Change(b, hide); });
      EXPECT_EQ(clicks, 0);
    }
  }
}

TEST_F(HeldButton, AClickThatHidesOrDisablesItsButtonIsTheLast) {
  for (const TKind& kind : Kinds()) {
    for (const bool hide : {true, false}) {
      SCOPED_TRACE(std::string(kind.Name) + (hide ? ", hidden" : ", disabled"));
      auto form = NewForm();
      int clicks = 0;
      TControl* b = nullptr;
      b = kind.Make(form.get(), [&] {
        ++clicks;
        Change(b, hide);
      });
      form->Show();
      PumpPending();
      PressAndRelease(b, [] {});
      EXPECT_EQ(clicks, 1);
      // Shown and enabled again, it clicks once more, and no more.
      b->SetVisible(true);
      b->SetEnabled(true);
      PumpPending();
      clicks = 0;
      PressAndRelease(b, [] {});
      EXPECT_EQ(clicks, 1);
      if (kind.Repeats) {
        EXPECT_FALSE(b->MouseCapture());
      }
    }
  }
}

}  // namespace held_button_test
}  // namespace ribbon
