// The option popup's lists against what an application does with their
// items: an entry removed from a list while the list opened from it shows.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziCustomizer.h"

namespace toolbar {

namespace {

TPoint ChainMiddle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

class PopupChainLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    if (GetKeyState(VK_LBUTTON) < 0) testinput::MouseUp(mbLeft);
    Clock = std::make_unique<TVirtualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 300);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetParent(Form.get());
    ToolBar = new TZadEdevAzi(Form.get());
    ToolBar->SetCaption(u"Standard");
    ToolBar->SetParent(Panel);
    ToolBar->SetAutoOptionMenu(true);
    for (int i = 0; i < 5; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(ToolBar);
      b->SetName(u"B" + IntToStr(i));
      b->SetCaption(u"Button " + IntToStr(i));
      Buttons.push_back(b);
    }
    Form->Show();
    PumpPending();
  }
  void TearDown() override {
    ReleaseCapture();
    Form.reset();
    PumpPending();
    Clock.reset();
  }
  TATBPopupWindow* OpenList() {
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    if (p == nullptr || !ToolBar->OptionWindow()->Visible()) return nullptr;
    testinput::MouseMove(p, ChainMiddle(p->AddAndRemoveRect()));
    PumpPending();
    return p->AddAndRemovePopup();
  }
  TATBPopupWindow* OpenControls(TATBPopupWindow* List) {
    TATBPopupPanel* lp = List->PopupPanel();
    testinput::MouseMove(lp, ChainMiddle(lp->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    return lp->ItemPopup();
  }
  void Settle() {
    PumpPending();
    Clock->Advance(10);
    PumpPending();
  }
  std::unique_ptr<TVirtualClock> Clock;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TZadEdevAzi* ToolBar = nullptr;
  std::vector<TZadEdevAziButton*> Buttons;
};

}  // namespace

// The list of a toolbar's controls shows the children of its entry in the
// toolbar list; removing that entry through the item's RemoveItem closes
// that list: it neither draws nor toggles through the freed entry.
TEST_F(PopupChainLifetime, RemovingTheEntryWhoseListShowsClosesThatList) {
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->Visible());
  TATBPopupPanel* cp = controls->PopupPanel();
  const TPoint second = ChainMiddle(cp->Items()->GetItem(1)->BoundRect());
  list->Items()->RemoveItem(0);
  EXPECT_FALSE(controls->Visible()) << "the list of a removed entry stays open";
  EXPECT_EQ(cp->Items(), nullptr) << "the list still holds the removed entry";
  cp->Invalidate();
  testinput::PaintPending();
  testinput::Click(cp, second);
  PumpPending();
  EXPECT_TRUE(Buttons[1]->Visible()) << "the closed list toggled a control";
  testinput::KeyPress(VK_ESCAPE);
  Settle();
}

// The option window takes the activation as it opens: the control that had
// the focus hears OnExit there, and an application that frees the toolbar
// (with the windows it made) or the form in that handler must not leave the
// opening window running on in freed memory.
struct TFocusLeftCase {
  const char* Name;
  bool FreeTheForm;  // else the toolbar
};
void PrintTo(const TFocusLeftCase& C, std::ostream* Os) { *Os << C.Name; }

class PopupTakingTheActivation : public PopupChainLifetime, public ::testing::WithParamInterface<TFocusLeftCase> {};

TEST_P(PopupTakingTheActivation, SurvivesTheOnExitItCauses) {
  const TFocusLeftCase& c = GetParam();
  auto* glow = new TAdvGlowButton(Form.get());
  glow->SetCaption(u"Glow");
  glow->SetTabStop(true);
  glow->SetParent(ToolBar);
  PumpPending();
  glow->SetFocus();
  PumpPending();
  TDestroyWatch toolbar(ToolBar);
  bool fired = false;
  const TNotifyEvent free = [this, &fired, &c](TObject*) {
    if (fired) return;
    fired = true;
    if (c.FreeTheForm)
      delete Form.release();
    else
      delete ToolBar;
  };
  glow->OnExit = free;
  ToolBar->OptionIndicatorClick();
  PumpPending();
  Settle();
  EXPECT_TRUE(fired) << "the focus did not leave";
  EXPECT_TRUE(toolbar.Gone());
}

INSTANTIATE_TEST_SUITE_P(
    FocusLeft, PopupTakingTheActivation,
    ::testing::Values(TFocusLeftCase{"GlowLeftAsTheOptionWindowOpensFreesTheToolBar", false},
                      TFocusLeftCase{"GlowLeftAsTheOptionWindowOpensFreesTheForm", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The options entry opens the customize window, which takes the activation:
// the option window's panel (the focus since the window opened) hears
// OnExit there, and an application that frees the toolbar (with the windows
// it made) or the form in that handler must not leave the entry's code
// running on in freed memory.
struct TEntryLeftCase {
  const char* Name;
  bool FreeTheForm;  // else the toolbar
};
void PrintTo(const TEntryLeftCase& C, std::ostream* Os) { *Os << C.Name; }

class EntryTakingTheActivation : public PopupChainLifetime, public ::testing::WithParamInterface<TEntryLeftCase> {};

TEST_P(EntryTakingTheActivation, SurvivesTheOnExitItCauses) {
  const TEntryLeftCase& c = GetParam();
  auto* customizer = new TZadEdevAziCustomizer(Form.get());
  customizer->SetZadEdevAzi(ToolBar);
  ToolBar->OptionIndicatorClick();
  PumpPending();
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
  ASSERT_TRUE(p->Focused()) << "the option window's panel does not take the focus";
  TDestroyWatch toolbar(ToolBar);
  bool fired = false;
  p->OnExit = [this, &fired, &c](TObject*) {
    if (fired) return;
    fired = true;
    if (c.FreeTheForm)
      delete Form.release();
    else
      delete ToolBar;
  };
  testinput::MouseMove(p, ChainMiddle(p->OptionsRect()));
  PumpPending();
  Settle();
  EXPECT_TRUE(fired) << "the focus did not leave";
  EXPECT_TRUE(toolbar.Gone());
}

INSTANTIATE_TEST_SUITE_P(
    EntryOpened, EntryTakingTheActivation,
    ::testing::Values(TEntryLeftCase{"OptionsFreesTheToolBar", false}, TEntryLeftCase{"OptionsFreesTheForm", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace toolbar
