// Standard controls: text and change events, check and radio groups, lists
// and combo boxes, page control with hidden tabs, progress, label sizing,
// panel bevels, default and cancel buttons, rich text.
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <vector>
#include <string>
#include <functional>
#include <utility>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/VirtualClock.h"
#include "platform/win/MessageLoop.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// Columns of the picture that hold a dark vertical run of at least MinRun
// pixels (a caret, or a letter's stem) inside the rectangle.
std::vector<int> DarkColumns(TBitmap* b, const TRect& r, int MinRun) {
  std::vector<int> columns;
  for (int x = r.Left; x < r.Right; ++x) {
    int run = 0, best = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
      const TColor c = PixelOf(b, x, y);
      run = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) < 200 ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best >= MinRun) columns.push_back(x);
  }
  return columns;
}

// Pixels that differ between two pictures of one size.
int Differing(TBitmap* a, TBitmap* b) {
  int n = 0;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x) n += PixelOf(a, x, y) != PixelOf(b, x, y);
  return n;
}

std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
  auto m = std::make_unique<TMemoryStream>();
  m->WriteBuffer(bytes.data(), Integer(bytes.size()));
  m->SetPosition(0);
  return m;
}

class StdControls : public VclTest {
 protected:
  TForm* Shown(int w = 300, int h = 200) {
    TForm* f = NewForm(w, h);
    f->SetLeft(0);
    f->SetTop(0);
    return f;
  }
  template <class T>
  T* Put(TForm* f, int x, int y, int w, int h) {
    auto* c = new T(f);
    c->SetParent(f);
    c->SetBounds(x, y, w, h);
    return c;
  }
};

TEST_F(StdControls, EditTypingChangesTextAndRaisesOnChange) {
  TForm* f = Shown();
  auto* e = Put<TEdit>(f, 10, 10, 120, 21);
  f->Show();
  Log log;
  e->OnChange = [&](TObject*) { log.push_back(Utf8(e->Text())); };
  e->SetFocus();
  testinput::TypeText(u"ab c");
  EXPECT_EQ(e->Text(), u"ab c");
  EXPECT_TRUE(e->Modified());
  testinput::KeyPress(VK_LEFT);
  testinput::KeyPress(VK_BACK);
  EXPECT_EQ(e->Text(), u"abc");
  EXPECT_EQ(e->SelStart(), 2);
  // The program's own change raises OnChange too and clears Modified.
  e->SetText(u"xyz");
  EXPECT_FALSE(e->Modified());
  EXPECT_EQ(log, (Log{"a", "ab", "ab ", "ab c", "abc", "xyz"}));
  e->SelectAll();
  EXPECT_EQ(e->SelText(), u"xyz");
  e->SetSelText(u"Q");
  EXPECT_EQ(e->Text(), u"Q");
  // A length limit holds against typing.
  e->SetMaxLength(2);
  testinput::TypeText(u"RST");
  EXPECT_EQ(e->Text(), u"QR");
}

TEST_F(StdControls, PasswordEditShowsTheMaskCharacter) {
  TForm* f = Shown();
  auto* secret = Put<TEdit>(f, 10, 10, 120, 21);
  auto* plain = Put<TEdit>(f, 10, 40, 120, 21);
  secret->SetPasswordChar(u'*');
  secret->SetText(u"abc");
  plain->SetText(u"***");
  f->Show();
  // Neither shows a caret: the one with the focus would differ by it.
  f->SetActiveControl(nullptr);
  ASSERT_FALSE(secret->Focused());
  EXPECT_EQ(secret->Text(), u"abc");
  auto a = testinput::Grab(secret);
  auto b = testinput::Grab(plain);
  ASSERT_EQ(a->Width(), b->Width());
  int differing = 0;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x) differing += PixelOf(a.get(), x, y) != PixelOf(b.get(), x, y);
  EXPECT_EQ(differing, 0);
  // Without the mask the real text shows.
  secret->SetPasswordChar(0);
  auto c = testinput::Grab(secret);
  differing = 0;
  for (int y = 0; y < c->Height(); ++y)
    for (int x = 0; x < c->Width(); ++x) differing += PixelOf(c.get(), x, y) != PixelOf(b.get(), x, y);
  EXPECT_GT(differing, 0);
}

// A text control with the focus shows its caret where typing goes: a line
// one pixel wide, shown for the blink time, hidden for as long, shown again
// at once by a key; without the focus none. Every text control of the layer
// (edit line, text box, rich text, editable combo box) does so.
TEST_F(StdControls, FocusedTextControlsBlinkTheirCaret) {
  TVirtualClock clock;
  TForm* f = Shown(300, 240);
  auto* edit = Put<TEdit>(f, 10, 10, 120, 21);
  auto* memo = Put<TMemo>(f, 10, 40, 120, 60);
  auto* rich = Put<TRichEdit>(f, 10, 110, 120, 60);
  auto* combo = Put<TComboBox>(f, 150, 10, 120, 21);
  auto* other = Put<TButton>(f, 150, 110, 75, 25);
  f->Show();
  for (TWinControl* c : std::initializer_list<TWinControl*>{edit, memo, rich, combo}) {
    SCOPED_TRACE(Utf8(c->ClassName()));
    c->SetFocus();
    testinput::TypeText(u"ab");
    const TRect inside{2, 2, c->Width() - 22, c->Height() - 2};  // left of a combo box's button
    auto on = testinput::Grab(c);
    const std::vector<int> caret = DarkColumns(on.get(), inside, 8);
    clock.Advance(THostedControl::kCaretBlinkMs);
    auto off = testinput::Grab(c);
    const std::vector<int> without = DarkColumns(off.get(), inside, 8);
    // The blink takes one column away: the caret, right of the typed letters.
    ASSERT_EQ(caret.size(), without.size() + 1);
    int shown = -1;
    for (int x : caret)
      if (std::find(without.begin(), without.end(), x) == without.end()) shown = x;
    EXPECT_GT(shown, 4) << "after the typed text";
    int elsewhere = 0;
    for (int y = 0; y < on->Height(); ++y)
      for (int x = 0; x < on->Width(); ++x) elsewhere += x != shown && PixelOf(on.get(), x, y) != PixelOf(off.get(), x, y);
    EXPECT_EQ(elsewhere, 0) << "the blink changes the caret's column only";
    clock.Advance(THostedControl::kCaretBlinkMs);
    auto again = testinput::Grab(c);
    EXPECT_EQ(Differing(on.get(), again.get()), 0) << "shown again a blink later";
    clock.Advance(THostedControl::kCaretBlinkMs);  // hidden again
    testinput::KeyPress(VK_END);  // the insertion point stays at the end
    auto keyed = testinput::Grab(c);
    EXPECT_EQ(Differing(on.get(), keyed.get()), 0) << "a key shows it at once";
    other->SetFocus();
    auto unfocused = testinput::Grab(c);
    EXPECT_EQ(DarkColumns(unfocused.get(), inside, 8).size(), without.size()) << "no caret without the focus";
  }
}

// A button, check box, radio button, list or list-only combo box with the
// focus draws a dotted focus rectangle once the keyboard was used in the
// window (Tab); before that, and without the focus, it draws none.
TEST_F(StdControls, FocusedControlsDrawAFocusRectangleOnceTheKeyboardIsUsed) {
  TForm* f = Shown(300, 240);
  auto* button = Put<TButton>(f, 10, 10, 91, 25);
  button->SetCaption(u"Next");
  auto* check = Put<TCheckBox>(f, 10, 50, 120, 17);
  check->SetCaption(u"Check");
  auto* radio = Put<TRadioButton>(f, 10, 80, 120, 17);
  radio->SetCaption(u"Radio");
  auto* list = Put<TCheckListBox>(f, 150, 10, 120, 80);
  list->Items()->Add(u"First");
  list->Items()->Add(u"Second");
  list->SetItemIndex(0);
  auto* choice = Put<TComboBox>(f, 10, 120, 120, 21);
  choice->SetStyle(csDropDownList);
  choice->Items()->Add(u"COM3");
  choice->SetItemIndex(0);
  auto* edit = Put<TEdit>(f, 150, 120, 100, 21);
  f->Show();
  for (const bool keyboardUsed : {false, true}) {
    if (keyboardUsed) {
      edit->SetFocus();
      testinput::KeyPress(VK_TAB);
    }
    for (TWinControl* c : std::initializer_list<TWinControl*>{button, check, radio, list, choice}) {
      SCOPED_TRACE(Utf8(c->ClassName()) + (keyboardUsed ? " after Tab" : " before any key"));
      edit->SetFocus();
      auto plain = testinput::Grab(c);
      c->SetFocus();
      auto focused = testinput::Grab(c);
      const int changed = Differing(plain.get(), focused.get());
      if (!keyboardUsed) {
        EXPECT_EQ(changed, 0) << "a window the keyboard was not used in hides the rectangle";
        continue;
      }
      // A dotted line: many single pixels changed, never a solid block.
      EXPECT_GE(changed, 12);
      EXPECT_LT(changed, c->Width() * 2 + c->Height() * 2);
    }
  }
}

// A control that shows focus (a caret, a focus rectangle) freed from inside
// its own events, or with its form: nothing of it is touched afterwards (the
// sanitizers fail the case otherwise). The focus comes by SetFocus and goes
// to the other edit; clicks come by the mouse and by Space.
TEST_F(StdControls, AControlFreedFromInsideItsEventsIsNotTouchedAfterwards) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    const char* Control;
    const char* Victim;
  };
  const TRow rows[] = {
      {"OnEnter", "edit", "the sender"},        {"OnEnter", "edit", "its form"},
      {"OnEnter", "check box", "the sender"},   {"OnEnter", "check box", "its form"},
      {"OnExit", "edit", "the sender"},         {"OnExit", "edit", "its form"},
      {"OnExit", "edit", "the next control"},   {"OnExit", "button", "the next control"},
      {"mouse click", "check box", "the sender"}, {"mouse click", "check box", "its form"},
      {"mouse click", "button", "the sender"},  {"mouse click", "button", "its form"},
      {"Space click", "button", "the sender"},  {"Space click", "button", "its form"},
      {"typed OnChange", "edit", "the sender"}, {"typed OnChange", "edit", "its form"},
      {"Space OnKeyUp", "button", "the sender"}, {"Space OnKeyUp", "button", "its form"},
      {"accelerator OnEnter", "button", "the sender"}, {"accelerator OnEnter", "button", "its form"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(std::string(r.Event) + " / " + r.Control + " / " + r.Victim);
    freeinside::TCase c;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    TForm* f = form.get();
    auto* next = Put<TEdit>(f, 10, 10, 120, 21);
    TWinControl* subject = nullptr;
    const std::string control = r.Control;
    if (control == "edit") subject = Put<TEdit>(f, 10, 50, 120, 21);
    else if (control == "button") subject = Put<TButton>(f, 10, 50, 91, 25);
    else subject = Put<TCheckBox>(f, 10, 50, 120, 17);
    if (auto* box = dynamic_cast<TCheckBox*>(subject)) box->SetCaption(u"Check");
    if (auto* button = dynamic_cast<TButton*>(subject)) button->SetCaption(u"&Next");
    f->Show();
    // Focus rectangles show (the keyboard was used), and the subject starts
    // with the focus unless it is to get it.
    SendMessage(f->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    const std::string event = r.Event, victim = r.Victim;
    (event == "OnEnter" || event == "accelerator OnEnter" ? next : subject)->SetFocus();
    PumpPending();
    c.Roots.push_back(std::move(form));
    c.Arm = [subject, event](const freeinside::THandler& H) {
      const auto handler = [H](TObject* S) { H(S); };
      if (event == "OnEnter" || event == "accelerator OnEnter") subject->OnEnter = handler;
      if (event == "Space OnKeyUp") subject->OnKeyUp = [H](TObject* S, Word&, TShiftState) { H(S); };
      if (event == "OnExit") subject->OnExit = handler;
      if (event == "mouse click" || event == "Space click") {
        if (auto* button = dynamic_cast<TButton*>(subject)) button->OnClick = handler;
        if (auto* box = dynamic_cast<TCheckBox*>(subject)) box->OnClick = handler;
      }
      if (event == "typed OnChange") static_cast<TEdit*>(subject)->OnChange = handler;
    };
    c.Provoke = [subject, next, event] {
      if (event == "OnEnter") subject->SetFocus();
      if (event == "OnExit") next->SetFocus();
      if (event == "mouse click") testinput::Click(subject, TPoint{5, 5});
      if (event == "Space click" || event == "Space OnKeyUp") testinput::KeyPress(VK_SPACE);
      if (event == "accelerator OnEnter") testinput::KeyPress('N', {ssAlt});
      if (event == "typed OnChange") testinput::TypeText(u"a");
    };
    c.Victim = [f, next, victim](TObject* Sender) -> TComponent* {
      if (victim == "the sender") return dynamic_cast<TComponent*>(Sender);
      if (victim == "the next control") return next;
      return f;
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

// The focus taken away by hiding or disabling the control that holds it,
// or its parent, leaves as it leaves for a click elsewhere: each control it
// leaves hears OnExit once (an edit commits its text there), and the form
// holds it. Those handlers are the application's: one that frees the edit,
// its panel or the form leaves nothing touched afterwards.
TEST_F(StdControls, HidingOrDisablingWhatHoldsTheFocusRaisesOnExit) {
  using V = std::vector<std::string>;
  struct TRow {
    const char* How;
    std::function<void(TPanel*, TEdit*)> Take;
  };
  const TRow rows[] = {
      {"the panel hidden", [](TPanel* p, TEdit*) { p->SetVisible(false); }},
      {"the panel disabled", [](TPanel* p, TEdit*) { p->SetEnabled(false); }},
      {"the edit hidden", [](TPanel*, TEdit* e) { e->SetVisible(false); }},
      {"the edit disabled", [](TPanel*, TEdit* e) { e->SetEnabled(false); }},
  };
  for (const TRow& r : rows)
    for (const std::string victim : {"nothing", "the edit", "the panel", "the form"}) {
      SCOPED_TRACE(std::string(r.How) + ", freeing " + victim);
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBorderStyle(bsNone);
      form->SetBounds(0, 0, 300, 200);
      auto* panel = new TPanel(form.get());
      panel->SetParent(form.get());
      panel->SetBounds(10, 10, 200, 100);
      auto* edit = new TEdit(form.get());
      edit->SetParent(panel);
      edit->SetBounds(10, 10, 120, 21);
      form->Show();
      PumpPending();
      edit->SetFocus();
      PumpPending();
      ASSERT_TRUE(edit->Focused());
      V exits;
      // The handler goes with the edit: it reads nothing of itself after.
      const auto freeVictim = [&] {
        exits.push_back("edit");
        if (victim == "the edit") delete std::exchange(edit, nullptr);
        if (victim == "the panel") {
          edit = nullptr;
          delete std::exchange(panel, nullptr);
        }
        if (victim == "the form") {
          edit = nullptr;
          panel = nullptr;
          form.reset();
        }
      };
      edit->OnExit = [f = &freeVictim](TObject*) { (*f)(); };
      panel->OnExit = [&](TObject*) { exits.push_back("panel"); };
      r.Take(panel, edit);
      PumpPending();
      const V expected = victim == "nothing" || victim == "the edit" ? V{"edit", "panel"} : V{"edit"};
      EXPECT_EQ(exits, expected);
      if (edit != nullptr) {
        EXPECT_FALSE(edit->Focused());
      }
      if (form != nullptr) {
        EXPECT_EQ(FindControl(GetFocus()), form.get());
      }
    }
}

// An edit that will not let the focus go (its OnExit takes it back, as a
// check of its text does) while it or its panel is hidden or disabled: the
// step still completes (its window is gone from the screen), and keys still
// reach a control of the form that can take them.
TEST_F(StdControls, HidingWhatWillNotLetTheFocusGoStillHidesIt) {
  struct TRow {
    const char* How;
    std::function<void(TPanel*, TEdit*)> Take;
  };
  const TRow rows[] = {
      {"the panel hidden", [](TPanel* p, TEdit*) { p->SetVisible(false); }},
      {"the panel disabled", [](TPanel* p, TEdit*) { p->SetEnabled(false); }},
      {"the edit hidden", [](TPanel*, TEdit* e) { e->SetVisible(false); }},
      {"the edit disabled", [](TPanel*, TEdit* e) { e->SetEnabled(false); }},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.How);
    TForm* form = Shown();
    auto* panel = Put<TPanel>(form, 10, 10, 200, 100);
    auto* edit = new TEdit(form);
    edit->SetParent(panel);
    edit->SetBounds(10, 10, 120, 21);
    form->Show();
    PumpPending();
    edit->SetFocus();
    PumpPending();
    ASSERT_TRUE(edit->Focused());
    int exits = 0;
    edit->OnExit = [&](TObject*) {
      ++exits;
      if (edit->CanFocus()) edit->SetFocus();
      else
        try {
          edit->SetFocus();
        } catch (const EInvalidOperation&) {
          // what an application that checks its text meets
        }
    };
    r.Take(panel, edit);
    PumpPending();
    EXPECT_GE(exits, 1);
    EXPECT_FALSE(edit->CanFocus());
    if (!panel->Visible()) {
      EXPECT_FALSE(panel->Showing());
    }
    if (!edit->Visible()) {
      EXPECT_FALSE(edit->Showing());
    }
    TWinControl* has = FindControl(GetFocus());
    ASSERT_NE(has, nullptr) << "keys reach nothing";
    EXPECT_TRUE(has == form || (has->CanFocus() && GetParentForm(has) == form)) << "keys reach a control that cannot take them";
    edit->OnExit = nullptr;
    form->Hide();
  }
}

// The focus taken away by moving the control that holds it, or its panel,
// to another parent, or by taking it off its parent: as for a click
// elsewhere, each control the focus leaves hears OnExit once, innermost
// first (an application validates or saves there; the leaving controls
// heard nothing), and the form holds it. Those handlers are the
// application's: one that frees the edit, its panel, the form or the new
// parent leaves nothing touched afterwards.
TEST_F(StdControls, MovingOrRemovingWhatHoldsTheFocusRaisesOnExit) {
  using V = std::vector<std::string>;
  struct TRow {
    const char* How;
    std::function<void(TPanel* Panel, TEdit* Edit, TPanel* Other, TForm* Form)> Take;
  };
  const TRow rows[] = {
      {"the panel moved to another panel", [](TPanel* p, TEdit*, TPanel* o, TForm*) { p->SetParent(o); }},
      {"the panel taken off the form", [](TPanel* p, TEdit*, TPanel*, TForm*) { p->SetParent(nullptr); }},
      {"the edit moved to another panel", [](TPanel*, TEdit* e, TPanel* o, TForm*) { e->SetParent(o); }},
      {"the edit moved to the form", [](TPanel*, TEdit* e, TPanel*, TForm* f) { e->SetParent(f); }},
      {"the edit taken off the panel", [](TPanel*, TEdit* e, TPanel*, TForm*) { e->SetParent(nullptr); }},
  };
  struct TFree {
    const char* Handler;  // whose OnExit frees
    const char* Victim;
  };
  const TFree frees[] = {{"edit", "nothing"},   {"edit", "the edit"},        {"edit", "the panel"},
                         {"edit", "the form"},  {"edit", "the other panel"}, {"panel", "the panel"},
                         {"panel", "the form"}, {"panel", "the other panel"}};
  for (const TRow& r : rows)
    for (const TFree& fr : frees) {
      const std::string handler = fr.Handler, victim = fr.Victim;
      SCOPED_TRACE(std::string(r.How) + ", " + handler + "'s OnExit freeing " + victim);
      auto form = std::make_unique<TForm>(nullptr);
      form->AfterConstruction();
      form->SetBorderStyle(bsNone);
      form->SetBounds(0, 0, 300, 260);
      auto* panel = new TPanel(form.get());
      panel->SetParent(form.get());
      panel->SetBounds(10, 10, 200, 100);
      auto* other = new TPanel(form.get());
      other->SetParent(form.get());
      other->SetBounds(10, 120, 200, 100);
      auto* edit = new TEdit(form.get());
      edit->SetParent(panel);
      edit->SetBounds(10, 10, 120, 21);
      form->Show();
      PumpPending();
      edit->SetFocus();
      PumpPending();
      ASSERT_TRUE(edit->Focused());
      V exits;
      // The handler goes with its control: it reads nothing of itself after.
      const auto exited = [&](const std::string& Who) {
        exits.push_back(Who);
        if (Who != handler) return;
        if (victim == "the edit") delete std::exchange(edit, nullptr);
        if (victim == "the other panel") delete std::exchange(other, nullptr);
        if (victim == "the panel") {
          if (edit != nullptr && edit->Parent() == panel) edit = nullptr;  // freed with it
          delete std::exchange(panel, nullptr);
        }
        if (victim == "the form") {
          edit = nullptr;
          panel = nullptr;
          other = nullptr;
          form.reset();
        }
      };
      edit->OnExit = [f = &exited](TObject*) { (*f)("edit"); };
      panel->OnExit = [f = &exited](TObject*) { (*f)("panel"); };
      r.Take(panel, edit, other, form.get());
      PumpPending();
      const bool chainCut = handler == "edit" && (victim == "the panel" || victim == "the form");
      const V expected = chainCut ? V{"edit"} : V{"edit", "panel"};
      EXPECT_EQ(exits, expected);
      if (edit != nullptr) {
        EXPECT_FALSE(edit->Focused());
      }
      if (form != nullptr) {
        EXPECT_EQ(FindControl(GetFocus()), form.get());
        // Nothing left over fires again as the focus moves on.
        exits.clear();
        if (edit != nullptr) edit->OnExit = nullptr;
        if (panel != nullptr) panel->OnExit = nullptr;
        form->SetFocus();
        EXPECT_TRUE(exits.empty());
      }
    }
}

// An edit with the focus given another parent, whose old panel's OnExit
// (run as the focus leaves) moves it elsewhere itself, or back: it ends in
// one parent, listed by that parent alone, and freeing the parents leaves
// nothing stale.
TEST_F(StdControls, AFocusedControlMovedAgainByItsOnExitEndsInOneParent) {
  for (const std::string where : {"a third panel", "its old panel", "the form"}) {
    SCOPED_TRACE(where);
    TForm* form = Shown();
    auto* from = Put<TPanel>(form, 10, 10, 100, 80);
    auto* to = Put<TPanel>(form, 120, 10, 100, 80);
    auto* third = Put<TPanel>(form, 10, 100, 100, 80);
    auto* edit = new TEdit(form);
    edit->SetParent(from);
    edit->SetBounds(5, 5, 80, 21);
    form->Show();
    PumpPending();
    edit->SetFocus();
    PumpPending();
    ASSERT_TRUE(edit->Focused());
    TWinControl* moved = where == "a third panel" ? third : where == "its old panel" ? static_cast<TWinControl*>(from)
                                                                                     : form;
    bool once = false;
    from->OnExit = [&](TObject*) {
      if (std::exchange(once, true)) return;
      edit->SetParent(moved);
    };
    edit->SetParent(to);
    PumpPending();
    EXPECT_TRUE(once);
    ASSERT_NE(edit->Parent(), nullptr);
    int listed = 0;
    for (TWinControl* p : {static_cast<TWinControl*>(from), static_cast<TWinControl*>(to),
                           static_cast<TWinControl*>(third), static_cast<TWinControl*>(form)})
      for (Integer i = 0; i < p->ControlCount(); ++i)
        if (p->Controls(i) == edit) {
          ++listed;
          EXPECT_EQ(edit->Parent(), p);
        }
    EXPECT_EQ(listed, 1);
    from->OnExit = nullptr;
    delete third;
    delete to;
    delete from;
    form->Hide();
  }
}

// Enter presses the button with the focus; with the focus elsewhere (not on
// a button) it presses the default button.
TEST_F(StdControls, EnterPressesTheFocusedButtonElseTheDefault) {
  TForm* f = Shown();
  auto* edit = Put<TEdit>(f, 10, 10, 100, 21);
  auto* first = Put<TButton>(f, 10, 50, 75, 25);
  auto* second = Put<TButton>(f, 100, 50, 75, 25);
  second->SetDefault(true);
  std::vector<std::string> clicked;
  first->OnClick = [&](TObject*) { clicked.push_back("first"); };
  second->OnClick = [&](TObject*) { clicked.push_back("second"); };
  f->Show();
  struct TCase {
    TWinControl* Focus;
    std::string Pressed;
  };
  for (const TCase& c : {TCase{first, "first"}, TCase{second, "second"}, TCase{edit, "second"}}) {
    clicked.clear();
    c.Focus->SetFocus();
    testinput::KeyPress(VK_RETURN);
    EXPECT_EQ(clicked, std::vector<std::string>{c.Pressed}) << Utf8(c.Focus->Name());
  }
}

// A label shows what lies behind it unless it is asked to be opaque; a
// group box shows its parent's colour, so a label on it matches it too.
TEST_F(StdControls, LabelsAreTransparentUnlessAskedAndGroupBoxesTakeTheirParentsColour) {
  TForm* f = Shown();
  f->SetColor(clWhite);
  auto* panel = Put<TPanel>(f, 0, 0, 150, 60);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clRed);
  auto* label = new TLabel(f);
  label->SetParent(panel);
  label->SetBounds(10, 10, 60, 20);
  label->SetAutoSize(false);
  label->SetCaption(u"Port:");
  label->SetColor(clBlue);  // its own colour, used only when it is opaque
  auto* group = Put<TGroupBox>(f, 0, 80, 150, 80);
  group->SetCaption(u" Serial Port ");
  auto* onGroup = new TLabel(f);
  onGroup->SetParent(group);
  onGroup->SetBounds(10, 30, 60, 20);
  onGroup->SetAutoSize(false);
  onGroup->SetCaption(u"Port:");
  f->Show();
  EXPECT_TRUE(label->Transparent());
  auto shown = testinput::Grab(label);
  EXPECT_EQ(PixelOf(shown.get(), 55, 15), clRed) << "the panel shows round the text";
  label->SetTransparent(false);
  shown = testinput::Grab(label);
  EXPECT_EQ(PixelOf(shown.get(), 55, 15), clBlue) << "an opaque label fills itself";
  auto box = testinput::Grab(group);
  const TColor inside = PixelOf(box.get(), 100, 60);
  for (int shift : {0, 8, 16})
    EXPECT_GE((inside >> shift) & 0xFF, 0xF4u) << "the group box shows the form's white, not a grey of its own";
  // The label on it, repainted alone (its text changes), still matches it.
  onGroup->SetCaption(u"Ports:");
  box = testinput::Grab(group);
  EXPECT_EQ(PixelOf(box.get(), 10 + 55, 30 + 15), PixelOf(box.get(), 10 + 55, 30 + 25));
}

TEST_F(StdControls, CheckBoxCyclesAndRadioButtonsExcludeEachOther) {
  TForm* f = Shown();
  auto* box = Put<TCheckBox>(f, 10, 10, 100, 17);
  auto* r1 = Put<TRadioButton>(f, 10, 40, 100, 17);
  auto* r2 = Put<TRadioButton>(f, 10, 60, 100, 17);
  auto* group = Put<TGroupBox>(f, 150, 10, 120, 100);
  auto* other = new TRadioButton(f);
  other->SetParent(group);
  other->SetBounds(10, 30, 100, 17);
  f->Show();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  testinput::Click(box, {5, 8});
  EXPECT_TRUE(box->Checked());
  box->SetAllowGrayed(true);
  testinput::Click(box, {5, 8});
  EXPECT_EQ(box->State(), cbUnchecked);
  testinput::Click(box, {5, 8});
  EXPECT_EQ(box->State(), cbGrayed);
  EXPECT_EQ(clicks, 3);
  box->SetFocus();
  testinput::KeyPress(VK_SPACE);
  EXPECT_EQ(box->State(), cbChecked);

  other->SetChecked(true);
  testinput::Click(r1, {5, 8});
  EXPECT_TRUE(r1->Checked());
  testinput::Click(r2, {5, 8});
  EXPECT_TRUE(r2->Checked());
  EXPECT_FALSE(r1->Checked());
  // A click on a checked radio button keeps it checked; another parent's group is untouched.
  testinput::Click(r2, {5, 8});
  EXPECT_TRUE(r2->Checked());
  EXPECT_TRUE(other->Checked());
}

TEST_F(StdControls, ListBoxItemsSelectionAndErrors) {
  TForm* f = Shown();
  auto* list = Put<TListBox>(f, 10, 10, 120, 100);
  f->Show();
  list->Items()->Add(u"one");
  list->Items()->Add(u"two");
  list->Items()->Add(u"three");
  EXPECT_EQ(list->ItemIndex(), -1);
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  const TRect second = list->ItemRect(1);
  ASSERT_FALSE(second.IsEmpty());
  testinput::Click(list, {second.Left + 3, second.Top + 2});
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list->ItemAtPos({second.Left + 3, second.Top + 2}, true), 1);
  EXPECT_EQ(list->ItemAtPos({5, 95}, true), -1);
  // A double click on an entry reaches OnDblClick once; on the empty part it does not.
  int doubles = 0;
  list->OnDblClick = [&](TObject*) { ++doubles; };
  testinput::MouseDown();
  testinput::MouseUp();
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  EXPECT_EQ(doubles, 1);
  testinput::MouseMove(list, {5, 95});
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  list->SetFocus();
  testinput::KeyPress(VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->SetItemIndex(7);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_THROW(list->Selected(3), EListError);
  list->SetMultiSelect(true);
  list->SetSelected(0, true);
  list->SetSelected(2, true);
  EXPECT_EQ(list->SelCount(), 2);
  // Sorting reorders the items.
  list->SetSorted(true);
  EXPECT_EQ(Utf8(list->Items()->Strings(2)), "two");

  auto* checks = Put<TCheckListBox>(f, 150, 10, 120, 100);
  checks->Items()->Add(u"a");
  checks->Items()->Add(u"b");
  checks->SetChecked(1, true);
  EXPECT_FALSE(checks->Checked(0));
  EXPECT_TRUE(checks->Checked(1));
  checks->Items()->Add(u"c");  // checks stay with their items
  EXPECT_TRUE(checks->Checked(1));
  EXPECT_THROW(checks->SetChecked(5, true), EListError);
  // A disabled item keeps its check against the user's click, and stays disabled when items change.
  checks->SetItemEnabled(1, false);
  f->Show();
  const TRect disabled = checks->ItemRect(1);
  testinput::Click(checks, {disabled.Left + 10, (disabled.Top + disabled.Bottom) / 2});
  EXPECT_TRUE(checks->Checked(1));
  checks->SetChecked(1, false);  // the program still can
  EXPECT_FALSE(checks->Checked(1));
  checks->Items()->Add(u"d");
  EXPECT_FALSE(checks->ItemEnabled(1));
  EXPECT_TRUE(checks->ItemEnabled(0));
  const TRect enabled = checks->ItemRect(0);
  testinput::Click(checks, {enabled.Left + 10, (enabled.Top + enabled.Bottom) / 2});
  EXPECT_TRUE(checks->Checked(0)) << "an enabled item follows the click";
  EXPECT_THROW(checks->SetItemEnabled(9, false), EListError);
}

TEST_F(StdControls, ComboBoxChoosesItemsByIndexKeysAndText) {
  TForm* f = Shown();
  auto* combo = Put<TComboBox>(f, 10, 10, 120, 21);
  f->Show();
  combo->SetStyle(csDropDownList);
  for (const char16_t* s : {u"9600", u"19200", u"115200"}) combo->Items()->Add(s);
  Log log;
  combo->OnChange = [&](TObject*) { log.push_back("change " + Utf8(combo->Text())); };
  combo->OnSelect = [&](TObject*) { log.push_back("select"); };
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), u"19200");
  EXPECT_TRUE(log.empty());  // the program's choice raises nothing
  combo->SetFocus();
  testinput::KeyPress(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(log, (Log{"change 115200", "select"}));
  combo->SetItemIndex(-5);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), u"");
  // Setting the text of a list-only combo box chooses the matching item.
  combo->SetText(u"9600");
  EXPECT_EQ(combo->ItemIndex(), 0);

  auto* edit = Put<TComboBox>(f, 10, 40, 120, 21);
  edit->Items()->Add(u"COM1");
  edit->SetFocus();
  testinput::TypeText(u"COM7");
  EXPECT_EQ(edit->Text(), u"COM7");
  EXPECT_EQ(edit->ItemIndex(), -1);
}

// Without the focus an editable combo box shows a text too long for its
// edit line shortened in the middle, start and end in sight, where the line
// scrolled to the end would cut the start off ("'dev/pts/0"); a text that
// fits, and the focused box, show the whole text.
TEST_F(StdControls, AComboBoxWithoutFocusShowsALongTextShortenedInItsMiddle) {
  TForm* f = Shown(400, 200);
  auto* box = Put<TComboBox>(f, 10, 10, 75, 21);
  auto* same = Put<TComboBox>(f, 10, 40, 75, 21);
  auto* start = Put<TComboBox>(f, 10, 70, 75, 21);
  auto* other = Put<TButton>(f, 150, 110, 75, 25);
  f->Show();
  const String path = u"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  for (const String& typed : {String(u"COM3"), path}) {
    SCOPED_TRACE(Utf8(typed));
    box->SetText(u"");
    box->SetFocus();
    testinput::SystemTypeText(f, typed);
    ASSERT_EQ(box->Text(), typed);
    EXPECT_EQ(box->ShownText(), typed) << "whole while it has the focus";
    other->SetFocus();
    const String shown = box->ShownText();
    EXPECT_EQ(box->Text(), typed) << "the text itself stays whole";
    if (typed != path) {
      EXPECT_EQ(shown, typed);
      continue;
    }
    EXPECT_LT(shown.size(), typed.size());
    EXPECT_NE(shown.find(u'\u2026'), String::npos) << Utf8(shown);
    EXPECT_TRUE(shown.starts_with(u"/de")) << Utf8(shown);
    EXPECT_TRUE(shown.ends_with(u"0")) << Utf8(shown);
    // Drawn as a box whose text is the shortened one: the letters stand
    // in the same columns.
    same->SetText(shown);
    ASSERT_EQ(same->ShownText(), shown) << "the shortened text fits";
    const TRect field{2, 2, box->Width() - 22, box->Height() - 2};
    auto drawn = testinput::Grab(box);
    auto expected = testinput::Grab(same);
    const std::vector<int> columns = DarkColumns(drawn.get(), field, 3);
    EXPECT_FALSE(columns.empty());
    EXPECT_EQ(columns, DarkColumns(expected.get(), field, 3));
    // Its start stands where a box that holds only "/de" shows it.
    start->SetText(typed.substr(0, 3));
    auto begins = testinput::Grab(start);
    const TRect head{2, 2, 14, box->Height() - 2};
    EXPECT_EQ(DarkColumns(drawn.get(), head, 3), DarkColumns(begins.get(), head, 3));
  }
}

// Every character a keyboard layout types reaches an edit line, through the
// window's own translation of the window system's keys, with WM_CHAR
// carrying it.
TEST_F(StdControls, TypedCharactersOfAnyLayoutReachEditAndComboBox) {
  struct TCase {
    const char* Name;
    String Text;
    TShiftState Shift;
    bool AltGr;
  };
  const TCase cases[] = {
      {"a device path", u"/dev/ttyUSB0", {}, false},
      {"punctuation", u"a-b_c.d,e;f:g'h\"i`j~k!l@m#n$o%p^q&r*s(t)u=v+w[x]y{z}|\\?<>", {}, false},
      {"letters of another alphabet", u"zażółć gęślą jaźń", {}, false},
      {"shifted letters of another alphabet", u"ŻÓŁĆ", TShiftState{ssShift}, false},
      {"AltGr of a European layout", u"@€łß{", {}, true},
      {"AltGr reported as Ctrl+Alt", u"@\\€", TShiftState{ssCtrl, ssAlt}, false},
      {"beyond the first plane", u"x😀y", {}, false},
  };
  TForm* f = Shown();
  auto* edit = Put<TEdit>(f, 10, 10, 200, 21);
  auto* combo = Put<TComboBox>(f, 10, 40, 200, 21);
  f->Show();
  String chars;
  edit->OnKeyPress = [&](TObject*, Char& Key) { chars += Key; };
  combo->OnKeyPress = [&](TObject*, Char& Key) { chars += Key; };
  for (const TCase& c : cases) {
    for (TWinControl* target : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(combo)}) {
      SCOPED_TRACE(std::string(c.Name) + (target == edit ? " into the edit" : " into the combo box"));
      target->SetText(u"");
      chars.clear();
      target->SetFocus();
      testinput::SystemTypeText(f, c.Text, c.Shift, c.AltGr);
      EXPECT_EQ(Utf8(target->Text()), Utf8(c.Text));
      EXPECT_EQ(Utf8(chars), Utf8(c.Text)) << "WM_CHAR carries each character";
    }
  }
  // A dead key types nothing by itself; the composed letter arrives.
  for (TWinControl* target : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(combo)}) {
    target->SetText(u"caf");
    target->SetFocus();
    if (auto* e = dynamic_cast<TEdit*>(target)) e->SetSelStart(3);
    testinput::SystemCompose(f, u"é");
    EXPECT_EQ(Utf8(target->Text()), "café");
  }
}

// A key's code is its own key's, whatever character the keyboard's layout
// puts on it: a typed character is never turned into the digit key a US
// keyboard shifts it from. The keys come as the window system sends them,
// which numbers the digit row's keys 10 (the "1") to 19 (the "0") and names
// a character's key by its code in upper case.
TEST_F(StdControls, AKeysCodeIsItsOwnOnEveryLayout) {
  struct TCase {
    const char* Name;
    Char Typed;
    TShiftState Shift;
    unsigned ScanCode;
    Word Key;  // the key code the control hears
  };
  const TCase cases[] = {
      {"French: & unshifted on the 1", u'&', {}, 10, Word('1')},
      {"French: ( unshifted on the 5", u'(', {}, 14, Word('5')},
      {"French: the 1 itself, shifted", u'1', TShiftState{ssShift}, 10, Word('1')},
      {"German: & is Shift+6", u'&', TShiftState{ssShift}, 15, Word('6')},
      {"US: ! is Shift+1", u'!', TShiftState{ssShift}, 10, Word('1')},
      {"US: & is Shift+7", u'&', TShiftState{ssShift}, 16, Word('7')},
      {"a letter keeps its key wherever it is", u'A', {}, 24, Word('A')},
      // Not knowing the key, the layer knows no code for it: the character
      // alone is typed.
      {"& from a key the window system does not name", u'&', {}, 0, VK_PACKET},
  };
  TForm* f = Shown();
  auto* edit = Put<TEdit>(f, 10, 10, 200, 21);
  f->Show();
  std::vector<Word> keys;
  String chars;
  edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
  edit->OnKeyPress = [&](TObject*, Char& Key) { chars += Key; };
  edit->SetFocus();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    keys.clear();
    chars.clear();
    edit->SetText(u"");
    testinput::SystemKey(f, int(c.Typed), String(1, c.Typed), c.Shift, c.ScanCode);
    EXPECT_EQ(keys, std::vector<Word>{c.Key});
    EXPECT_EQ(Utf8(chars), Utf8(String(1, c.Typed))) << "WM_CHAR carries the character";
    EXPECT_EQ(Utf8(edit->Text()), Utf8(String(1, c.Typed)));
  }
}

// The list of a combo box is a pop-up of the window system: it takes the
// release of the press that opened it and the click that chooses. The next
// click on a button presses it.
TEST_F(StdControls, ClickAfterAComboBoxListClosesReachesTheButton) {
  TForm* f = Shown();
  auto* combo = Put<TComboBox>(f, 10, 10, 120, 21);
  for (const char16_t* s : {u"COM1", u"COM2", u"COM3"}) combo->Items()->Add(s);
  auto* button = Put<TButton>(f, 150, 10, 75, 25);
  f->Show();
  Integer clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    testinput::Click(combo, {110, 10});  // the arrow
    ASSERT_TRUE(testinput::PopupOpen());
    TPoint item;
    ASSERT_TRUE(testinput::PopupListItem(1, item));
    testinput::MouseMove(item);
    testinput::MouseDown();
    testinput::MouseUp();
    EXPECT_FALSE(testinput::PopupOpen());
    EXPECT_EQ(combo->Text(), u"COM2");
    testinput::Click(button, {10, 10});
    EXPECT_EQ(clicks, round);
  }
}

// An owner-drawn item as the handlers below draw it: a colour of its own
// (the highlight when selected) and a small dark square at its top-left, as
// a picture would stand there.
constexpr TColor kItemColours[] = {0x2020D0, 0x20C020, 0xD0A020};

void DrawColouredItem(TCanvas* C, Integer Index, TRect Rect, TOwnerDrawState State) {
  C->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : kItemColours[Index % 3]);
  C->FillRect(Rect);
  C->Brush()->SetColor(clBlack);
  C->FillRect(TRect{Rect.Left + 2, Rect.Top + 2, Rect.Left + 8, Rect.Top + 8});
}

// Owner-drawn lists are measured by their item height (or, variable, each
// by OnMeasureItem) and painted by OnDrawItem with the item's rectangle in
// client coordinates and its state; the canvas comes prepared for that state.
TEST_F(StdControls, OwnerDrawnListBoxPaintsEachItemInItsStateAndHeight) {
  struct TCase {
    const char* Name;
    TListBoxStyle Style;
    Integer ItemHeight;
    std::vector<Integer> Heights;  // expected, item by item
  };
  const TCase cases[] = {
      {"fixed", lbOwnerDrawFixed, 24, {24, 24, 24}},
      {"variable", lbOwnerDrawVariable, 12, {12, 22, 32}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TForm* f = Shown();
    auto* list = Put<TListBox>(f, 10, 10, 120, 120);
    for (const char16_t* s : {u"one", u"two", u"three"}) list->Items()->Add(s);
    list->SetStyle(k.Style);
    list->SetItemHeight(k.ItemHeight);
    list->OnMeasureItem = [](TWinControl*, Integer Index, Integer& Height) { Height += 10 * Index; };
    struct TCall {
      Integer Index;
      TRect Rect;
      TOwnerDrawState State;
      TColor Brush, FontColour;
    };
    std::vector<TCall> calls;
    list->OnDrawItem = [&](TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State) {
      EXPECT_EQ(Control, list);
      calls.push_back({Index, Rect, State, list->Canvas()->Brush()->Color(), list->Canvas()->Font()->Color()});
      DrawColouredItem(list->Canvas(), Index, Rect, State);
    };
    f->Show();
    list->SetItemIndex(1);
    list->SetFocus();
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(list->ItemRect(i).Height(), k.Heights[size_t(i)]) << i;
    calls.clear();
    const auto shot = testinput::Grab(list);
    for (Integer i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const TRect r = list->ItemRect(i);
      auto call = std::find_if(calls.begin(), calls.end(), [&](const TCall& c) { return c.Index == i; });
      ASSERT_NE(call, calls.end()) << "the item was not drawn";
      EXPECT_EQ(call->Rect, r);
      EXPECT_EQ(call->State.Contains(odSelected), i == 1);
      EXPECT_EQ(call->State.Contains(odFocused), i == 1);
      EXPECT_EQ(call->Brush, i == 1 ? clHighlight : list->Color());
      if (i == 1) {
        EXPECT_EQ(call->FontColour, clHighlightText);
      }
      // The item's colour on its right part, its dark square at its top-left.
      EXPECT_EQ(PixelOf(shot.get(), r.Right - 10, (r.Top + r.Bottom) / 2),
                i == 1 ? ColorToRGB(clHighlight) : kItemColours[i]);
      EXPECT_EQ(PixelOf(shot.get(), r.Left + 4, r.Top + 4), TColor(0));
    }
    // A click picks the item under it by the drawn heights.
    const TRect third = list->ItemRect(2);
    testinput::Click(list, {third.Left + 20, third.Bottom - 2});
    EXPECT_EQ(list->ItemIndex(), 2);
    // Back to the standard style: the handler draws nothing more.
    list->SetStyle(lbStandard);
    calls.clear();
    testinput::Grab(list);
    EXPECT_TRUE(calls.empty());
    f->Hide();
  }
}

// An owner-drawn combo box paints the chosen item in its box (odComboBoxEdit)
// and every item of its open list through OnDrawItem; its height follows the
// item height.
TEST_F(StdControls, OwnerDrawnComboBoxPaintsTheChosenItemAndItsList) {
  TForm* f = Shown();
  auto* combo = Put<TComboBox>(f, 10, 10, 160, 21);
  for (const char16_t* s : {u"one", u"two", u"three"}) combo->Items()->Add(s);
  combo->SetStyle(csOwnerDrawFixed);
  combo->SetItemHeight(20);
  EXPECT_EQ(combo->Height(), 26);
  std::vector<std::pair<Integer, TOwnerDrawState>> calls;
  combo->OnDrawItem = [&](TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State) {
    EXPECT_EQ(Control, combo);
    calls.emplace_back(Index, State);
    // The box's own item is drawn in its item colour also while focused.
    if (State.Contains(odComboBoxEdit)) State.Exclude(odSelected);
    DrawColouredItem(combo->Canvas(), Index, Rect, State);
  };
  f->Show();
  combo->SetItemIndex(2);
  auto shot = testinput::Grab(combo);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().first, 2);
  EXPECT_TRUE(calls.back().second.Contains(odComboBoxEdit));
  EXPECT_EQ(PixelOf(shot.get(), 40, combo->Height() / 2), kItemColours[2]);
  // Nothing chosen: the box is only filled, the handler is not asked.
  combo->SetItemIndex(-1);
  calls.clear();
  shot = testinput::Grab(combo);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(PixelOf(shot.get(), 40, combo->Height() / 2), ColorToRGB(combo->Focused() ? clHighlight : combo->Color()));

  testinput::Click(combo, {combo->Width() - 8, combo->Height() / 2});
  ASSERT_TRUE(testinput::PopupOpen());
  for (Integer row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    TRect r;
    calls.clear();
    const auto list = testinput::GrabPopupList(row, r);
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.Height(), 20);
    auto call = std::find_if(calls.begin(), calls.end(), [&](auto& c) { return c.first == row; });
    ASSERT_NE(call, calls.end()) << "the row was not drawn";
    EXPECT_FALSE(call->second.Contains(odComboBoxEdit));
    EXPECT_EQ(PixelOf(list.get(), r.Right - 10, (r.Top + r.Bottom) / 2),
              call->second.Contains(odSelected) ? ColorToRGB(clHighlight) : kItemColours[row]);
    EXPECT_EQ(PixelOf(list.get(), r.Left + 4, r.Top + 4), TColor(0));
  }
  TPoint item;
  ASSERT_TRUE(testinput::PopupListItem(0, item));
  testinput::MouseMove(item);
  testinput::MouseDown();
  testinput::MouseUp();
  EXPECT_FALSE(testinput::PopupOpen());
  EXPECT_EQ(combo->ItemIndex(), 0);
  shot = testinput::Grab(combo);
  EXPECT_EQ(PixelOf(shot.get(), 40, combo->Height() / 2), kItemColours[0]);
}

TEST_F(StdControls, PageControlSwitchesPagesAndLeavesHiddenTabsOut) {
  TForm* f = Shown(300, 200);
  auto* pc = Put<TPageControl>(f, 0, 0, 300, 200);
  std::vector<TTabSheet*> sheets;
  for (const char16_t* c : {u"First", u"Second", u"Third"}) {
    auto* s = new TTabSheet(f);
    s->SetPageControl(pc);
    s->SetCaption(c);
    sheets.push_back(s);
  }
  f->Show();
  EXPECT_EQ(pc->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_FALSE(sheets[1]->Visible());
  Log log;
  bool allow = true;
  pc->OnChanging = [&](TObject*, bool& a) {
    log.push_back("changing");
    a = allow;
  };
  pc->OnChange = [&](TObject*) { log.push_back("change " + std::to_string(pc->ActivePageIndex())); };
  // Clicking the third tab.
  const int th = pc->TabHeight();
  ASSERT_GT(th, 0);
  int third = -1;
  for (int x = 0; x < 300 && third < 0; ++x)
    if (pc->IndexOfTabAt(x, th / 2) == 2) third = x;
  ASSERT_GE(third, 0);
  testinput::Click(pc, {third, th / 2});
  EXPECT_EQ(pc->ActivePage(), sheets[2]);
  allow = false;
  testinput::Click(pc, {2, th / 2});
  EXPECT_EQ(pc->ActivePage(), sheets[2]);
  EXPECT_EQ(log, (Log{"changing", "change 2", "changing"}));
  // Sheets fill the page area below the tabs.
  EXPECT_GE(sheets[2]->Top(), th);

  // A hidden tab keeps its page but leaves the tab row; tab indexes count visible tabs.
  sheets[1]->SetTabVisible(false);
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  EXPECT_EQ(pc->TabIndex(), 1);
  EXPECT_EQ(pc->FindNextPage(sheets[0], true, true), sheets[2]);
  EXPECT_EQ(pc->FindNextPage(sheets[0], true, false), sheets[1]);
  pc->SetActivePage(sheets[1]);  // the program may still show it
  EXPECT_TRUE(sheets[1]->Visible());
  EXPECT_EQ(pc->TabIndex(), -1);
  // With every tab hidden there is no tab row: the pages take the whole control.
  for (TTabSheet* s : sheets) s->SetTabVisible(false);
  EXPECT_EQ(pc->TabHeight(), 0);
  EXPECT_LT(sheets[1]->Top(), th);
  EXPECT_EQ(pc->IndexOfTabAt(5, 5), -1);
  EXPECT_THROW(pc->Pages(3), EListError);
}

TEST_F(StdControls, ProgressBarClampsAndSteps) {
  TForm* f = Shown();
  auto* bar = Put<TProgressBar>(f, 10, 10, 200, 16);
  f->Show();
  struct Case {
    int min, max, set;
    int want;
  } cases[] = {{0, 100, 50, 50}, {0, 100, 150, 100}, {0, 100, -5, 0}, {10, 20, 5, 10}};
  for (auto c : cases) {
    bar->SetMin(0);
    bar->SetMax(1000);
    bar->SetMin(c.min);
    bar->SetMax(c.max);
    bar->SetPosition(c.set);
    EXPECT_EQ(bar->Position(), c.want) << c.set;
  }
  bar->SetMin(0);
  bar->SetMax(100);
  bar->SetPosition(95);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 100);
  bar->SetMin(200);  // above Max: refused
  EXPECT_EQ(bar->Min(), 0);
  // The bar fills from the left as the position grows.
  bar->SetPosition(0);
  auto empty = testinput::Grab(bar);
  bar->SetPosition(100);
  auto full = testinput::Grab(bar);
  EXPECT_NE(PixelOf(empty.get(), 100, 8), PixelOf(full.get(), 100, 8));
}

TEST_F(StdControls, LabelAutoSizeAndWordWrap) {
  TForm* f = Shown();
  auto* l = Put<TLabel>(f, 10, 10, 10, 10);
  l->SetCaption(u"Hello");
  const int w1 = l->Width(), h1 = l->Height();
  EXPECT_GT(w1, 10);
  EXPECT_GT(h1, 5);
  l->SetCaption(u"Hello, wide world");
  EXPECT_GT(l->Width(), w1);
  EXPECT_EQ(l->Height(), h1);
  // A right-aligned label grows to the left.
  l->SetAlignment(taRightJustify);
  const int right = l->Left() + l->Width();
  l->SetCaption(u"Hi");
  EXPECT_EQ(l->Left() + l->Width(), right);
  // Word wrap breaks at the width and grows downwards.
  l->SetAlignment(taLeftJustify);
  l->SetAutoSize(false);
  l->SetWordWrap(true);
  l->SetWidth(40);
  l->SetCaption(u"one two three four");
  l->SetAutoSize(true);
  EXPECT_LE(l->Width(), 40);
  EXPECT_GE(l->Height(), 3 * h1);
  // The accelerator focuses the label's control.
  auto* e = Put<TEdit>(f, 10, 100, 100, 21);
  auto* other = Put<TEdit>(f, 10, 130, 100, 21);
  l->SetCaption(u"&Name");
  l->SetFocusControl(e);
  f->Show();
  other->SetFocus();
  testinput::KeyPress('N', {ssAlt});
  EXPECT_TRUE(e->Focused());
}

// A font given to a panel reaches the labels on it and on a panel inside
// it; an auto-sized label grows to it, and its OnResize is the
// application's: freeing the label, a sibling, the panel holding it or the
// form there leaves nothing freed touched, and every label still there
// takes the new font.
TEST_F(StdControls, ALabelsOnResizeAtItsParentsNewFontMayFreeWhatHoldsIt) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
  };
  const TRow rows[] = {
      {"label on the panel", {"the label", "the label before it", "the label after it", "the panel", "the form"}},
      {"label on the inner panel", {"the label", "the inner panel", "the panel", "the form"}},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    freeinside::TCase c;
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    TForm* f = form.get();
    auto* panel = new TPanel(f);
    panel->SetParent(f);
    panel->SetBounds(0, 0, 400, 300);
    auto label = [f](TWinControl* Parent, int Top) {
      auto* l = new TLabel(f);
      l->SetParent(Parent);
      l->SetBounds(4, Top, 10, 10);
      l->SetCaption(u"Caption");
      return l;
    };
    TLabel* before = label(panel, 4);
    TLabel* onPanel = label(panel, 40);
    TLabel* after = label(panel, 80);
    auto* inner = new TPanel(f);
    inner->SetParent(panel);
    inner->SetBounds(0, 150, 400, 150);
    TLabel* onInner = label(inner, 4);
    f->Show();
    PumpPending();
    std::vector<std::shared_ptr<TDestroyWatch>> labels;
    for (TLabel* l : {before, onPanel, after, onInner}) labels.push_back(std::make_shared<TDestroyWatch>(l));
    TLabel* subject = rc.Event == "label on the panel" ? onPanel : onInner;
    c.Roots.push_back(std::move(form));
    c.Arm = [subject](const freeinside::THandler& H) { subject->OnResize = [H](TObject* S) { H(S); }; };
    c.Provoke = [panel] { panel->Font()->SetHeight(-30); };
    const std::string victim = rc.Victim;
    c.Victim = [=](TObject* Sender) -> TComponent* {
      if (victim == "the label") return dynamic_cast<TComponent*>(Sender);
      if (victim == "the label before it") return before;
      if (victim == "the label after it") return after;
      if (victim == "the inner panel") return inner;
      if (victim == "the panel") return panel;
      return f;
    };
    c.Check = [labels, before, onPanel, after, onInner] {
      const TLabel* all[] = {before, onPanel, after, onInner};
      for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i]->Gone()) continue;
        EXPECT_EQ(all[i]->Font()->Height(), -30) << "label " << i;
      }
    };
    const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
    EXPECT_TRUE(out.Fired);
    EXPECT_TRUE(out.Freed);
  }
}

// A label paints its caption in its own font and colour, and a caption's
// underscore shows on the row below the letters (a label of the designed 13
// rows for an 8 pt face keeps it).
TEST_F(StdControls, LabelPaintsItsFontAndTheUnderscoreBelowItsLetters) {
  struct TCase {
    const char16_t* Face;
    TColor Color;
    TAlignment Alignment;
  };
  for (const TCase& t : {TCase{u"Verdana", clGray, taRightJustify}, TCase{u"Tahoma", clRed, taLeftJustify},
                         TCase{u"Arial", clFuchsia, taLeftJustify}}) {
    SCOPED_TRACE(Utf8(t.Face));
    TForm* f = Shown();
    f->SetColor(clWhite);
    auto* l = Put<TLabel>(f, 10, 10, 10, 10);
    l->SetColor(clWhite);
    l->Font()->SetName(t.Face);
    l->Font()->SetHeight(-11);
    l->Font()->SetColor(t.Color);
    l->SetCaption(u"F_CPU:");
    l->SetAlignment(t.Alignment);
    l->SetAutoSize(false);
    l->SetBounds(10, 10, 60, 13);
    f->Show();
    auto bmp = testinput::Grab(l);
    // Where the text starts and where the underscore's advance lies in it.
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(l->Font());
    const int textWidth = measure.Canvas()->TextWidth(u"F_CPU:");
    const int x0 = t.Alignment == taRightJustify ? l->Width() - textWidth : 0;
    const int underFrom = x0 + measure.Canvas()->TextWidth(u"F");
    const int underTo = x0 + measure.Canvas()->TextWidth(u"F_");
    int inkRows = -1, lettersBottom = -1, wrongColour = 0;
    for (int y = 0; y < bmp->Height(); ++y)
      for (int x = 0; x < bmp->Width(); ++x) {
        const TColor p = PixelOf(bmp.get(), x, y);
        if (p == clWhite) continue;
        if (p != t.Color) ++wrongColour;
        inkRows = std::max(inkRows, y);
        if (x > underTo) lettersBottom = std::max(lettersBottom, y);
      }
    EXPECT_EQ(wrongColour, 0);
    ASSERT_GE(lettersBottom, 0);
    // The lowest row with ink is the underscore's: below the letters, its
    // ink between "F" and "CPU" only.
    EXPECT_GT(inkRows, lettersBottom);
    int under = 0, elsewhere = 0;
    for (int x = 0; x < bmp->Width(); ++x) {
      if (PixelOf(bmp.get(), x, inkRows) == clWhite) continue;
      if (x >= underFrom - 1 && x <= underTo) ++under;
      else ++elsewhere;
    }
    EXPECT_GE(under, 3);
    EXPECT_EQ(elsewhere, 0);
    Forms.clear();
  }
}

TEST_F(StdControls, PanelPaintsBevelsAndShrinksItsClientArea) {
  TForm* f = Shown();
  auto* p = Put<TPanel>(f, 10, 10, 100, 60);
  p->SetColor(clYellow);
  auto* child = new TPanel(f);
  child->SetParent(p);
  child->SetAlign(alClient);
  child->SetBevelOuter(bvNone);
  child->SetColor(clBlue);
  f->Show();
  auto bmp = testinput::Grab(p);
  // Raised: highlight on the top-left edge, shadow on the bottom-right.
  EXPECT_EQ(PixelOf(bmp.get(), 0, 30), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelOf(bmp.get(), 99, 30), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(bmp.get(), 1, 30), clBlue);
  EXPECT_EQ(child->BoundsRect(), (TRect{1, 1, 99, 59}));
  p->SetBevelOuter(bvLowered);
  p->SetBevelInner(bvRaised);
  p->SetBorderWidth(2);
  EXPECT_EQ(child->BoundsRect(), (TRect{4, 4, 96, 56}));
  bmp = testinput::Grab(p);
  EXPECT_EQ(PixelOf(bmp.get(), 0, 30), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(bmp.get(), 2, 30), clYellow);
  EXPECT_EQ(PixelOf(bmp.get(), 3, 30), ColorToRGB(clBtnHighlight));
}

// The style's frame picture is read by its own decoder: painting a group box
// loads none of the toolkit's image plugins (the vector one would bring its
// library), and the frame looks as the style draws it from its own read.
// Whether a plugin is loaded is the process's: an earlier test may have
// loaded it for a picture of its own, so the painting's part is asked in a
// fresh run of this test alone.
TEST_F(StdControls, GroupBoxFramePaintsWithoutTheImagePlugins) {
  const auto painted = [this] {
    TForm* f = Shown();
    auto* g = Put<TGroupBox>(f, 10, 10, 150, 80);
    g->SetCaption(u" Serial Port ");
    f->Show();
    Settle();
    return std::pair{g, testinput::Grab(g)};
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool before = ::dlopen("libQt6Svg.so.6", RTLD_NOLOAD | RTLD_LAZY) != nullptr;
        painted();
        const bool after = ::dlopen("libQt6Svg.so.6", RTLD_NOLOAD | RTLD_LAZY) != nullptr;
        // Quick: the forms and the toolkit are not taken down in the child.
        std::_Exit(before ? 2 : after ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "exit 1: painting loaded the vector library; exit 2: it was loaded before the painting";
  auto [g, mine] = painted();
  // Now the style reads its picture itself.
  ForgetCachedPictures();
  g->Invalidate();
  Settle();
  auto theirs = testinput::Grab(g);
  ASSERT_EQ(mine->Width(), theirs->Width());
  ASSERT_EQ(mine->Height(), theirs->Height());
  int differing = 0;
  for (int y = 0; y < mine->Height(); ++y)
    for (int x = 0; x < mine->Width(); ++x) differing += PixelOf(mine.get(), x, y) != PixelOf(theirs.get(), x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(StdControls, DefaultAndCancelButtonsEndAModalForm) {
  TForm* owner = Shown();
  owner->Show();
  TForm* dialog = NewForm(200, 100, bsDialog);
  auto* edit = Put<TEdit>(dialog, 10, 10, 100, 21);
  auto* ok = Put<TButton>(dialog, 10, 50, 75, 25);
  auto* cancel = Put<TButton>(dialog, 100, 50, 75, 25);
  ok->SetCaption(u"OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  cancel->SetCaption(u"Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  dialog->SetActiveControl(edit);
  struct Case {
    Word key;
    TModalResult want;
  } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (auto c : cases) {
    HWND helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg == WM_USER) testinput::KeyPress(c.key);
    });
    PostMessage(helper, WM_USER, 0, 0);
    EXPECT_EQ(dialog->ShowModal(), c.want);
    DeallocateHWnd(helper);
  }
  // A click reaches a button and its OnClick.
  int clicks = 0;
  ok->SetModalResult(mrNone);
  ok->OnClick = [&](TObject*) { ++clicks; };
  dialog->Show();
  testinput::Click(ok, {10, 10});
  EXPECT_EQ(clicks, 1);
}

TEST_F(StdControls, MemoLinesFollowTheText) {
  TForm* f = Shown();
  auto* m = Put<TMemo>(f, 10, 10, 200, 100);
  f->Show();
  m->Lines()->Add(u"first");
  m->Lines()->Add(u"second");
  EXPECT_EQ(m->Text(), u"first\r\nsecond");
  m->SetFocus();
  testinput::KeyPress(VK_END, {ssCtrl});
  testinput::KeyDownText(VK_RETURN, u"\r");
  testinput::KeyUp(VK_RETURN);
  testinput::TypeText(u"x");
  EXPECT_EQ(m->Lines()->Count(), 3);
  EXPECT_EQ(Utf8(m->Lines()->Strings(2)), "x");
}

// Lines set in any shape come back as the memo's text split into lines: an
// empty last line goes (the text has no break after its last line), a line
// holding a line break becomes two, and no line keeps an object. Each change
// tells the lines' listeners once.
TEST_F(StdControls, MemoLinesSetAreTheTextSplitIntoLines) {
  TForm* f = Shown();
  auto* m = Put<TMemo>(f, 10, 10, 200, 100);
  f->Show();
  // The memo's lines are a string list, telling of changes through OnChange.
  auto* lines = static_cast<TStringList*>(m->Lines());
  TObject marker;
  const struct {
    const char* Name;
    std::vector<String> Lines;
    bool Objects;
    std::vector<String> Expected;
  } cases[] = {
      {"plain", {u"a", u"b", u"c"}, false, {u"a", u"b", u"c"}},
      {"an empty last line", {u"a", u""}, false, {u"a"}},
      {"two empty last lines", {u"a", u"", u""}, false, {u"a", u""}},
      {"one empty line", {u""}, false, {}},
      {"only empty lines", {u"", u"", u""}, false, {u"", u""}},
      {"empty lines among others", {u"", u"a", u"", u"b"}, false, {u"", u"a", u"", u"b"}},
      {"a line holding breaks", {u"a\r\nb", u"c\rd", u"e\nf"}, false, {u"a", u"b", u"c", u"d", u"e", u"f"}},
      {"a line ending in a break", {u"a\r", u"b"}, false, {u"a", u"", u"b"}},
      {"lines with objects", {u"a", u"b"}, true, {u"a", u"b"}},
      {"none", {}, false, {}},
  };
  const auto memoListener = lines->OnChange;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    lines->OnChange = memoListener;
    m->Lines()->SetText(u"old\r\nlines");
    int changes = 0;
    lines->OnChange = [&](TObject* sender) {
      ++changes;
      memoListener(sender);
    };
    m->Lines()->BeginUpdate();
    m->Lines()->Clear();
    for (const String& line : c.Lines) m->Lines()->AddObject(line, c.Objects ? &marker : nullptr);
    m->Lines()->EndUpdate();
    std::vector<String> got;
    for (Integer i = 0; i < m->Lines()->Count(); ++i) {
      got.push_back(m->Lines()->Strings(i));
      EXPECT_EQ(m->Lines()->Objects(i), nullptr) << i;
    }
    EXPECT_EQ(got, c.Expected);
    // The memo's own listener, then the one of each split (the lines set
    // from the text), each once.
    EXPECT_EQ(changes, 2);
  }
  lines->OnChange = memoListener;
}

// Wrapping breaks lines between words, a word that fits on a line of its own
// goes there whole; a word longer than a line (here one longer than any
// ordinary word) breaks where the line ends and shows every letter.
TEST_F(StdControls, MemoWrapsBetweenWordsAndBreaksAWordLongerThanALine) {
  TForm *f = Shown(420, 300);
  // The plain box and the rich one (which shows a rich text's letters the same
  // way).
  TCustomMemo *pairs[][2] = {
      {Put<TMemo>(f, 10, 10, 200, 120), Put<TMemo>(f, 215, 10, 200, 120)},
      {Put<TRichEdit>(f, 10, 140, 200, 120),
       Put<TRichEdit>(f, 215, 140, 200, 120)}};
  auto *focused = Put<TButton>(f, 10, 270, 75, 25); // no caret in the memos
  f->Show();
  focused->SetFocus();
  // Each shown line of text: the leftmost and rightmost columns of its ink.
  const auto inkLines = [](TBitmap *b) {
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = 2; y < b->Height() - 2; ++y) {
      int left = -1, right = -1;
      for (int x = 2; x < b->Width() - 2; ++x) {
        const TColor c = PixelOf(b, x, y);
        if (((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) >= 300)
          continue;
        if (left < 0)
          left = x;
        right = x;
      }
      if (left >= 0 && !inLine)
        lines.push_back({left, right});
      if (left >= 0)
        lines.back() = {std::min(lines.back().first, left),
                        std::max(lines.back().second, right)};
      inLine = left >= 0;
    }
    return lines;
  };
  const auto inkRows = [&](TBitmap *b) { return inkLines(b).size(); };
  for (auto &pair : pairs) {
    TCustomMemo *shown = pair[0];
    TCustomMemo *expected = pair[1];
    SCOPED_TRACE(Utf8(shown->ClassName()));
    // The most letters W that one line holds.
    size_t most = 1;
    for (;; ++most) {
      shown->SetText(String(most + 1, u'W'));
      PumpPending();
      if (inkRows(testinput::Grab(shown).get()) > 1)
        break;
      ASSERT_LT(most, 200u);
    }
    const String line(most, u'W');
    String lines = line;
    for (int i = 0; i < 20; ++i)
      lines += u"\r\n" + line; // more than the box shows
    struct Case {
      const char *Name;
      String Text, Expected;
    } cases[] = {
        {"a word that fits a line of its own", u"iii " + line,
         u"iii\r\n" + line},
        {"a word of 1500 letters", String(1500, u'W'), lines},
        // The box breaks between words again once the long word is gone.
        {"a word that fits a line of its own, after the long word",
         u"iii " + line, u"iii\r\n" + line},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.Name);
      shown->SetText(c.Text);
      expected->SetText(c.Expected);
      PumpPending();
      EXPECT_EQ(shown->Text(), c.Text) << "the text stays as it was given";
      auto a = testinput::Grab(shown), b = testinput::Grab(expected);
      const auto got = inkLines(a.get()), want = inkLines(b.get());
      // Lines of one paragraph may lie a little closer than paragraphs: the
      // lines the box shows whole are compared.
      const size_t whole = std::min<size_t>(want.size(), 5);
      ASSERT_GE(whole, 2u);
      ASSERT_GE(got.size(), whole);
      for (size_t i = 0; i < whole; ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1) << "line " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1) << "line " << i;
      }
    }
  }
}

TEST(RichText, ParsesParagraphsFormatsAndEscapes) {
  const auto runs =
      ParseRichText("{\\rtf1\\ansi{\\fonttbl{\\f0 "
                    "Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                    "Plain \\b bold\\b0  \\cf1 red\\cf0\\par \\i it\\i0 "
                    "\\u8364?\\'41\\{x\\}}");
  String text;
  for (const auto &r : runs)
    text += r.Text;
  EXPECT_EQ(Utf8(text), "Plain bold red\r\nit\xE2\x82\xAC" "A{x}");
  ASSERT_GE(runs.size(), 4u);
  EXPECT_FALSE(runs[0].Bold);
  EXPECT_TRUE(runs[1].Bold);
  EXPECT_EQ(runs[3].Color, TColor(0x0000FF));
  // Hostile input ends quietly.
  EXPECT_NO_THROW(ParseRichText(std::string(5000, '{')));
  EXPECT_NO_THROW(ParseRichText("{\\rtf1 \\'"));
  EXPECT_NO_THROW(ParseRichText("}}}{\\u-99999999999"));
}

TEST_F(StdControls, RichEditLoadsRichAndPlainText) {
  TForm* f = Shown();
  auto* r = Put<TRichEdit>(f, 10, 10, 200, 100);
  r->LoadFromStream(StreamOf("{\\rtf1 normal \\b strong\\b0\\par next}").get());
  EXPECT_EQ(r->Text(), u"normal strong\r\nnext");
  EXPECT_EQ(r->Lines()->Count(), 2);
  EXPECT_FALSE(r->IsBoldAt(0));
  EXPECT_TRUE(r->IsBoldAt(8));
  r->LoadFromStream(StreamOf("just {\\b text}").get());
  EXPECT_EQ(r->Text(), u"just {\\b text}");
}

}  // namespace

namespace {

TEST_F(StdControls, PublishedPropertiesReachTheControls) {
  RegisterControlClasses();
  RegisterStdCtrlsClasses();
  RegisterExtCtrlsClasses();
  RegisterComCtrlsClasses();
  TForm* f = Shown();
  for (const char16_t* name : {u"TEdit", u"TMemo", u"TButton", u"TCheckBox", u"TRadioButton", u"TListBox",
                               u"TCheckListBox", u"TComboBox", u"TGroupBox", u"TLabel", u"TPanel", u"TImage",
                               u"TBevel", u"TShape", u"TProgressBar", u"TTabSheet", u"TPageControl", u"TRichEdit"}) {
    const TClassInfo* c = FindClass(name);
    ASSERT_NE(c, nullptr) << Utf8(name);
    std::unique_ptr<TComponent> made(c->CreateComponent(f));
    EXPECT_NE(dynamic_cast<TControl*>(made.get()), nullptr) << Utf8(name);
  }
  auto* e = new TEdit(f);
  SetOrdProp(e, u"PasswordChar", u'*');
  SetStrProp(e, u"Text", u"pw");
  EXPECT_EQ(e->PasswordChar(), u'*');
  EXPECT_EQ(e->Text(), u"pw");
  auto* m = new TMemo(f);
  SetEnumProp(m, u"ScrollBars", u"ssVertical");
  EXPECT_EQ(m->ScrollBars(), ssVertical);
  auto* p = new TPanel(f);
  SetEnumProp(p, u"BevelOuter", u"bvLowered");
  EXPECT_EQ(p->BevelOuter(), bvLowered);
}

}  // namespace
