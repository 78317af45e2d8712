// The "free it from inside" kit on the layer's own classes: it frees the
// victim from inside the event, lets what is pending run on the virtual
// clock, closes the application, and says whether the event fired and the
// victim went; roots freed by the case are let go, not freed twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"

namespace {

using freeinside::THandler;

class FreeInsideKit : public ::testing::Test {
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
  // A form with a button, a timer and a pop-up menu of one item.
  struct TWorld {
    TForm* Form = nullptr;
    TButton* Button = nullptr;
    TTimer* Timer = nullptr;
    TPopupMenu* Menu = nullptr;
  };
  static TWorld Build(freeinside::TCase& C) {
    TWorld w;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(40, 40, 300, 200);
    w.Form = form.get();
    w.Button = new TButton(w.Form);
    w.Button->SetParent(w.Form);
    w.Button->SetBounds(10, 10, 80, 24);
    w.Timer = new TTimer(w.Form);
    w.Timer->SetEnabled(false);
    w.Timer->SetInterval(30);
    w.Menu = new TPopupMenu(w.Form);
    auto* item = new TMenuItem(w.Form);
    item->SetCaption(u"Item");
    w.Menu->Items()->Add(item);
    w.Form->Show();
    PumpPending();
    C.Roots.push_back(std::move(form));
    return w;
  }
  std::unique_ptr<TVirtualClock> Clock;
};

TEST_F(FreeInsideKit, FreesTheVictimFromInsideEachEventAndClosesTheApplication) {
  struct Row {
    const char* Event;
    const char* Victim;
  } rows[] = {
      {"button click", "the sender"}, {"button click", "its form"},  {"timer tick", "the sender"},
      {"timer tick", "its form"},     {"menu item click", "the menu"}, {"menu item click", "its form"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.Event) + " / " + r.Victim);
    freeinside::TCase c;
    TWorld w = Build(c);
    const std::string event = r.Event, victim = r.Victim;
    c.Arm = [&w, event](const THandler& H) {
      if (event == "button click") w.Button->OnClick = [H](TObject* S) { H(S); };
      if (event == "timer tick") w.Timer->OnTimer = [H](TObject* S) { H(S); };
      if (event == "menu item click") w.Menu->Items()->Items(0)->OnClick = [H](TObject* S) { H(S); };
    };
    c.Provoke = [&w, event, this] {
      if (event == "button click") testinput::Click(w.Button, TPoint{5, 5});
      if (event == "timer tick") {
        w.Timer->SetEnabled(true);
        Clock->Advance(w.Timer->Interval());
      }
      if (event == "menu item click") {
        testinput::Queue([] {
          testinput::KeyPress(VK_DOWN);
          testinput::KeyPress(VK_RETURN);
        });
        w.Menu->Popup(60, 60);
      }
    };
    c.Victim = [&w, victim](TObject* Sender) -> TComponent* {
      if (victim == "the sender") return dynamic_cast<TComponent*>(Sender);
      if (victim == "the menu") return w.Menu;
      return w.Form;
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

// What the outcome tells: an event that never fires, a victim that goes
// only once the handler has returned (a form released), a handler called
// again after the case (it frees nothing more), and the roots: one freed
// inside, one still alive at the close.
TEST_F(FreeInsideKit, TheOutcomeSaysWhatHappened) {
  {
    freeinside::TCase c;
    TWorld w = Build(c);
    c.Arm = [&w](const THandler& H) { w.Button->OnClick = [H](TObject* S) { H(S); }; };
    c.Provoke = [] {};
    c.Victim = [&w](TObject*) { return w.Form; };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
    EXPECT_FALSE(out.Fired);
    EXPECT_FALSE(out.Freed);
  }
  {
    freeinside::TCase c;
    TWorld w = Build(c);
    auto other = std::make_unique<TForm>(nullptr);
    other->AfterConstruction();
    TForm* second = other.get();
    c.Roots.push_back(std::move(other));
    THandler kept;
    c.Arm = [&w, &kept](const THandler& H) {
      kept = H;
      w.Button->OnClick = [H](TObject* S) { H(S); };
    };
    c.Provoke = [&w] { testinput::Click(w.Button, TPoint{5, 5}); };
    c.Victim = [&w](TObject*) { return w.Form; };
    c.Free = [](TComponent* V) { static_cast<TForm*>(V)->Release(); };
    bool checked = false;
    c.Check = [&checked, second] {
      // The other form still lives when the check runs; the kit frees it at the close.
      checked = !second->ComponentState().Contains(csDestroying);
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
    EXPECT_TRUE(checked);
    kept(nullptr);  // after the case: nothing left to free
  }
}

// A wait for a menu that never showed (the case freed the form before it
// could) ends with its case: in the case after it, run in the same process,
// it neither closes that case's menu nor reads the first case's things, and
// the second case's own wait picks its item.
TEST_F(FreeInsideKit, AWaitThatNeverSawItsMomentEndsWithItsCase) {
  int escapes = 0;
  {
    freeinside::TCase c;
    TWorld w = Build(c);
    c.Arm = [&w](const THandler& H) { w.Button->OnClick = [H](TObject* S) { H(S); }; };
    c.Provoke = [&w, &escapes] {
      freeinside::Inside([] { return ActiveMenuWindow() != nullptr; },
                         [&escapes] {
                           ++escapes;
                           testinput::KeyPress(VK_ESCAPE);
                         },
                         {});
      testinput::Click(w.Button, TPoint{5, 5});
    };
    c.Victim = [&w](TObject*) { return w.Form; };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
    ASSERT_TRUE(out.Fired);
    ASSERT_TRUE(out.Freed);
  }
  freeinside::TCase c;
  TWorld w = Build(c);
  c.Arm = [&w](const THandler& H) { w.Menu->Items()->Items(0)->OnClick = [H](TObject* S) { H(S); }; };
  c.Provoke = [&w] {
    freeinside::Inside([] { return ActiveMenuWindow() != nullptr; },
                       [] {
                         testinput::KeyPress(VK_DOWN);
                         testinput::KeyPress(VK_RETURN);
                       },
                       {});
    w.Menu->Popup(60, 60);
  };
  c.Victim = [&w](TObject*) { return w.Menu; };
  const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
  EXPECT_EQ(escapes, 0) << "the first case's wait ran in the second";
  EXPECT_TRUE(out.Fired);
  EXPECT_TRUE(out.Freed);
}

}  // namespace
