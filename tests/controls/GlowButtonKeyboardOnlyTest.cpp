// The glow button by keyboard alone: one key, one click, and Down changes
// the way the mouse changes it.
#include "tests/controls/GlowButtonFixture.h"

#include <string>

#include "platform/testing/FreeInside.h"
#include "platform/vcl/StdCtrls.h"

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

// Enter clicks the focused glow button, or the default one when the focus
// is elsewhere; Escape the cancel button.
TEST_F(GlowButtonTest, EnterGoesToTheFocusedOrTheDefaultButtonAndEscapeToCancel) {
  auto* def = AddButton(Rect(10, 10, 110, 51));
  auto* other = AddButton(Rect(120, 10, 220, 51));
  auto* cancel = AddButton(Rect(230, 10, 330, 51));
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 100, 100, 20);
  def->SetDefault(true);
  cancel->SetCancel(true);
  for (auto* b : {def, other, cancel}) b->SetTabStop(true);
  int d = 0, o = 0, c = 0;
  def->OnClick = [&](TObject*) { ++d; };
  other->OnClick = [&](TObject*) { ++o; };
  cancel->OnClick = [&](TObject*) { ++c; };
  ShowForm();
  struct TStep {
    const char* Name;
    TWinControl* Focus;
    Word Key;
    int D, O, C;  // clicks so far
  } steps[] = {
      {"Enter on the other button", other, VK_RETURN, 0, 1, 0},
      {"Enter in the edit", edit, VK_RETURN, 1, 1, 0},
      {"Escape in the edit", edit, VK_ESCAPE, 1, 1, 1},
      {"Escape on the other button", other, VK_ESCAPE, 1, 1, 2},
      {"Enter on the cancel button", cancel, VK_RETURN, 1, 1, 3},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Focus->SetFocus();
    PumpPending();
    testinput::KeyPress(s.Key);
    PumpPending();
    EXPECT_EQ(d, s.D);
    EXPECT_EQ(o, s.O);
    EXPECT_EQ(c, s.C);
  }
}

// Two quick clicks on a button that does not take double clicks (the
// default) are two clicks: a check button is back where it was.
TEST_F(GlowButtonTest, ADoubleClickIsTwoClicks) {
  auto* other = AddButton(Rect(120, 10, 220, 51));
  other->SetStyle(bsCheck);
  int o = 0;
  other->OnClick = [&](TObject*) { ++o; };
  ShowForm();
  testinput::MouseMove(other, {20, 20});
  // The second press of a double click comes as the double-click message.
  testinput::MouseDown();
  testinput::MouseUp();
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(o, 2);
  EXPECT_FALSE(other->Down());
}

// The mouse and the timers: a glow button, or its form, freed from inside
// the click its repeat timer makes while held, the mouse-enter a touch
// press sends, or the mouse-leave of a held press dragged off it. Nothing
// of it is touched afterwards (the sanitizers fail the case otherwise).
TEST_F(GlowButtonTest, FreedFromItsTimerAndTouchEventsItIsNotTouchedAfterwards) {
  enum class TEvent { RepeatClick, TouchEnter, HeldLeave };
  struct TRow {
    const char* Name;
    TEvent Event;
  } rows[] = {
      {"OnClick from the repeat timer", TEvent::RepeatClick},
      {"OnMouseEnter from a touch press", TEvent::TouchEnter},
      {"OnMouseLeave of a held press", TEvent::HeldLeave},
  };
  for (const TRow& r : rows)
    for (bool freeForm : {false, true}) {
      SCOPED_TRACE(testing::Message() << r.Name << (freeForm ? ", its form" : ", the button"));
      Form.reset();
      testinput::MouseLeaveWindows();
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBorderStyle(bsNone);
      form->SetBounds(0, 0, 400, 200);
      TForm* f = form.get();
      auto* b = new TAdvGlowButton(f);
      b->SetParent(f);
      b->SetBounds(20, 20, 100, 41);
      b->SetRepeatClick(r.Event == TEvent::RepeatClick);
      f->Show();
      PumpPending();
      freeinside::TCase c;
      c.Roots.push_back(std::move(form));
      const TEvent ev = r.Event;
      c.Arm = [b, ev](const freeinside::THandler& H) {
        if (ev == TEvent::RepeatClick) b->OnClick = [H](TObject* S) { H(S); };
        if (ev == TEvent::TouchEnter) b->OnMouseEnter = [H](TObject* S) { H(S); };
        if (ev == TEvent::HeldLeave) b->OnMouseLeave = [H](TObject* S) { H(S); };
      };
      TVirtualClock* clock = Clock.get();
      c.Provoke = [b, f, ev, clock] {
        if (ev == TEvent::TouchEnter) {
          testinput::MouseMove(b, {20, 20}, TShiftState{ssTouch});
          testinput::MouseDown(mbLeft, TShiftState{ssTouch});
          testinput::MouseUp(mbLeft, TShiftState{ssTouch});
          return;
        }
        testinput::MouseMove(b, {20, 20});
        testinput::MouseDown();
        if (ev == TEvent::RepeatClick) {
          for (int t = 0; t < 60; ++t) clock->Advance(10);
          PumpPending();
        } else {
          testinput::MouseMove(f, {300, 150});
        }
        testinput::MouseUp();
      };
      c.Victim = [f, b, freeForm](TObject*) -> TComponent* {
        return freeForm ? static_cast<TComponent*>(f) : b;
      };
      const freeinside::TOutcome out = freeinside::Run(std::move(c), *Clock);
      EXPECT_TRUE(out.Fired);
      EXPECT_TRUE(out.Freed);
    }
}

// A group that may not be all up (AllowAllUp False, the default) keeps its
// down button down whatever the user presses it with: the click runs, as
// for the mouse, but Down stays. Pressing the other button moves Down to it.
TEST_F(GlowButtonTest, AGroupThatMayNotBeAllUpStaysDownByKeyAsByMouse) {
  enum class TWay { Mouse, Space, Enter };
  const std::pair<const char*, TWay> ways[] = {
      {"mouse", TWay::Mouse}, {"Space", TWay::Space}, {"Enter", TWay::Enter}};
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    auto* a = AddButton(Rect(10, 10, 110, 51));
    auto* b = AddButton(Rect(200, 10, 300, 51));
    int clicksA = 0, clicksB = 0;
    for (auto* g : {a, b}) {
      g->SetTabStop(true);
      g->SetGroupIndex(1);
    }
    a->OnClick = [&](TObject*) { ++clicksA; };
    b->OnClick = [&](TObject*) { ++clicksB; };
    ShowForm();
    a->SetDown(true);
    ASSERT_TRUE(a->Down());
    const auto press = [&, way = way](TAdvGlowButton* g) {
      if (way == TWay::Mouse) {
        testinput::MouseMove(g, {20, 20});
        testinput::MouseDown();
        testinput::MouseUp();
      } else {
        g->SetFocus();
        PumpPending();
        ASSERT_TRUE(g->Focused());
        KeyPress(way == TWay::Space ? VK_SPACE : VK_RETURN);
      }
      PumpPending();
      testinput::PaintPending();
    };
    press(a);
    EXPECT_EQ(clicksA, 1);
    EXPECT_TRUE(a->Down()) << "the group's only down button went up";
    EXPECT_EQ(a->State(), absExclusive);
    EXPECT_FALSE(b->Down());
    press(b);
    EXPECT_EQ(clicksB, 1);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), absUp);
    EXPECT_EQ(b->State(), absExclusive);
    testinput::MouseMove(Form.get(), {350, 150});
    delete a;
    delete b;
  }
}

// A key whose press the button saw but whose release went to another control
// (the focus moved while it was held) is over for the button: a later
// release of the same key it did not see pressed does not click it.
TEST_F(GlowButtonTest, AKeyReleasedElsewhereIsOverForTheButton) {
  const std::pair<const char*, Word> keys[] = {{"Space", VK_SPACE}, {"Enter", VK_RETURN}};
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    auto* a = AddButton(Rect(10, 10, 110, 51));
    auto* b = AddButton(Rect(200, 10, 300, 51));
    a->SetGroupIndex(1);
    a->SetAllowAllUp(true);
    int clicksA = 0;
    a->OnClick = [&](TObject*) { ++clicksA; };
    for (auto* g : {a, b}) g->SetTabStop(true);
    ShowForm();
    a->SetFocus();
    PumpPending();
    testinput::KeyDown(VK_SPACE);
    b->SetFocus();  // the application moves the focus while the key is held
    PumpPending();
    testinput::KeyUp(VK_SPACE);
    PumpPending();
    EXPECT_EQ(clicksA, 0);
    EXPECT_FALSE(a->Down());
    // Back on the button, a release of a key pressed elsewhere.
    a->SetFocus();
    PumpPending();
    testinput::KeyUp(key);
    PumpPending();
    EXPECT_EQ(clicksA, 0);
    EXPECT_FALSE(a->Down());
    delete a;
    delete b;
  }
}
