// Forms: the modal loop, closing, releasing, hints and the screen object.
#include "platform/gdi/Gdi.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/MessageLoop.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// A message handled inside the modal loop frees the modal form itself (its
// owner went, say), directly or from inside its OnCloseQuery: the loop ends
// as cancelled without touching it, and the other windows work again.
TEST_F(VclTest, ModalFormFreedInsideItsOwnLoopEndsItAsCancelled) {
  for (const bool fromCloseQuery : {false, true}) {
    SCOPED_TRACE(fromCloseQuery ? "freed from OnCloseQuery" : "freed by a posted message");
    TForm* owner = NewForm(200, 100, bsSingle);
    owner->Show();
    auto* dialog = new TForm(nullptr);
    dialog->SetBounds(10, 10, 150, 80);
    bool freed = false;
    HWND helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
      if (fromCloseQuery) {
        dialog->SetModalResult(mrOk);
        return;
      }
      delete dialog;
      freed = true;
    });
    dialog->OnCloseQuery = [&](TObject*, bool& can) {
      can = true;
      freed = true;
      delete dialog;  // the handler goes with it: nothing of it is touched after
    };
    PostMessage(helper, WM_USER, 0, 0);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(freed);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    DeallocateHWnd(helper);
  }
}

// A handler run as the modal form shows (its OnShow, an activation) may end
// it at once: a dialog ends so when what it edits went. The loop then does
// not run, and the result is the one that handler gave.
TEST_F(VclTest, ModalResultGivenWhileTheFormShowsEndsTheLoop) {
  TForm* owner = NewForm(200, 100, bsSingle);
  owner->Show();
  TForm* dialog = NewForm(150, 80, bsDialog);
  bool looped = false;
  HWND helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER) return;
    // Only a loop that went on reaches this.
    looped = true;
    if (dialog->FormState().Contains(fsModal)) dialog->SetModalResult(mrOk);
  });
  dialog->OnShow = [&](TObject*) {
    PostMessage(helper, WM_USER, 0, 0);
    dialog->SetModalResult(mrCancel);
  };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(looped) << "the loop ran after the form was ended";
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  DeallocateHWnd(helper);  // drops the message the loop did not reach
}

// A form showing shows its children, and a child form among them hears
// OnShow there, on the first show and when the form makes its windows
// again (a new border style). The application's handler may free the panel
// holding the child form, a child form shown after it, or the form: what
// went is shown no further, and what stays shows.
TEST_F(VclTest, AChildFormsOnShowMayFreeThePanelHoldingIt) {
  for (const std::string how : {"first show", "windows made again"})
    for (const std::string victim : {"the panel holding it", "the child form after it", "the form"}) {
      SCOPED_TRACE(how + ", freeing " + victim);
      TVirtualClock clock;
      freeinside::TCase c;
      auto owned = std::make_unique<TForm>(nullptr);
      owned->AfterConstruction();
      TForm* f = owned.get();
      f->SetBorderStyle(bsSingle);
      f->SetBounds(100, 100, 300, 200);
      auto* panel = new TPanel(f);
      panel->SetParent(f);
      panel->SetBounds(10, 10, 260, 120);
      const auto childForm = [&](Integer Left) {
        auto* w = new TForm(f);
        w->AfterConstruction();
        w->SetBorderStyle(bsNone);
        w->SetParent(panel);
        w->SetBounds(Left, 10, 80, 60);
        w->SetVisible(true);
        return w;
      };
      TForm* first = childForm(10);
      TForm* after = childForm(100);
      if (how == "windows made again") {
        f->Show();
        PumpPending();
        ASSERT_TRUE(after->Showing());
      }
      c.Roots.push_back(std::move(owned));
      c.Arm = [first](const freeinside::THandler& H) { first->OnShow = [H](TObject* S) { H(S); }; };
      c.Provoke = [f, how] {
        if (how == "first show")
          f->Show();
        else
          f->SetBorderStyle(bsSizeable);
      };
      c.Victim = [&, victim](TObject*) -> TComponent* {
        if (victim == "the panel holding it") return panel;
        if (victim == "the child form after it") return after;
        return f;
      };
      c.Check = [&, victim] {
        if (victim == "the form") return;
        EXPECT_TRUE(f->Showing());
        if (victim == "the child form after it") {
          EXPECT_TRUE(panel->Showing());
          EXPECT_TRUE(first->Showing());
        }
      };
      const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
      EXPECT_TRUE(out.Fired);
      EXPECT_TRUE(out.Freed);
    }
}

TEST_F(VclTest, ModalLoopKeepsTimersAndPostedMessagesRunning) {
  TVirtualClock clock;
  TForm* owner = NewForm(200, 100, bsSingle);
  owner->Show();
  TForm* dialog = NewForm(150, 80, bsDialog);
  Log log;
  TTimer timer(dialog);
  timer.SetEnabled(false);
  timer.SetInterval(100);
  int ticks = 0;
  HWND helper = nullptr;
  timer.OnTimer = [&](TObject*) {
    log.push_back("tick " + std::to_string(++ticks));
    if (ticks == 3) PostMessage(helper, WM_USER + 1, 0, 0);
  };
  helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) {
      // Runs inside the modal loop: start the timer and let virtual time pass.
      log.push_back("posted");
      EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
      timer.SetEnabled(true);
      PostMessage(helper, WM_USER + 2, 0, 0);
    } else if (m.Msg == WM_USER + 2) {
      if (ticks < 3) {
        clock.Advance(100);
        PostMessage(helper, WM_USER + 2, 0, 0);
      }
    } else if (m.Msg == WM_USER + 1) {
      log.push_back("done");
      dialog->SetModalResult(mrOk);
    }
  });
  int queries = 0;
  dialog->OnCloseQuery = [&](TObject*, bool& can) {
    can = ++queries > 1;  // the first try is refused: the loop goes on
    if (!can) PostMessage(helper, WM_USER + 1, 0, 0);
  };
  PostMessage(helper, WM_USER, 0, 0);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(log, (Log{"posted", "tick 1", "tick 2", "tick 3", "done", "done"}));
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_FALSE(dialog->FormState().Contains(fsModal));
  // A visible form cannot be made modal.
  owner->Show();
  EXPECT_THROW(owner->ShowModal(), EInvalidOperation);
  DeallocateHWnd(helper);
}

// Components a form's constructor makes count as loaded with the form, also
// those that its components make and own (a panel's own edit): once the
// form is made, none of them is left loading, each owner loaded first.
TEST_F(VclTest, ComponentsMadeWithTheFormAndTheirOwnFinishLoading) {
  static Log* loaded = nullptr;
  struct TLoggedEdit : TEdit {
    using TEdit::TEdit;
    void Loaded() override {
      TEdit::Loaded();
      loaded->push_back("edit of " + Utf8(Owner()->Name()));
    }
  };
  struct TLoggedPanel : TPanel {
    using TPanel::TPanel;
    void Loaded() override {
      TPanel::Loaded();
      loaded->push_back("panel " + Utf8(Name()));
    }
  };
  struct TMadeForm : TForm {
    TPanel* Outer = nullptr;
    TEdit* Inner = nullptr;
    TEdit* Deeper = nullptr;
    explicit TMadeForm(TComponent* AOwner) : TForm(AOwner) {
      Outer = new TLoggedPanel(this);
      Outer->SetName(u"Outer");
      Outer->SetParent(this);
      // Owned by the panel, not by the form.
      auto* middle = new TLoggedPanel(Outer);
      middle->SetName(u"Middle");
      middle->SetParent(Outer);
      Inner = new TLoggedEdit(Outer);
      Inner->SetParent(Outer);
      Deeper = new TLoggedEdit(middle);
      Deeper->SetParent(middle);
    }
  };
  Log log;
  loaded = &log;
  auto* f = new TMadeForm(nullptr);
  EXPECT_TRUE(f->Inner->ComponentState().Contains(csLoading)) << "made while the form is";
  f->AfterConstruction();
  for (TComponent* c : std::initializer_list<TComponent*>{f, f->Outer, f->Inner, f->Deeper})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << Utf8(c->ClassName());
  EXPECT_EQ(log, (Log{"panel Outer", "panel Middle", "edit of Middle", "edit of Outer"}));
  delete f;
  loaded = nullptr;
}

TEST_F(VclTest, CloseAsksThenHidesOrReleasesTheForm) {
  TForm* f = NewForm();
  f->Show();
  bool allow = false;
  f->OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
  f->Close();
  EXPECT_TRUE(f->Visible());
  allow = true;
  TCloseAction chosen = caHide;
  f->OnClose = [&](TObject*, TCloseAction& a) { a = chosen; };
  f->Close();
  EXPECT_FALSE(f->Visible());
  chosen = caNone;
  f->Show();
  f->Close();
  EXPECT_TRUE(f->Visible());

  // caFree: the form goes once the pending messages are delivered.
  auto* released = new TForm(Application);
  released->AfterConstruction();
  bool destroyed = false;
  released->OnDestroy = [&](TObject*) { destroyed = true; };
  released->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  released->Show();
  const Integer before = Screen->FormCount();
  released->Close();
  EXPECT_FALSE(destroyed);
  PumpPending();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Screen->FormCount(), before - 1);
}

// A form that never made its window, inside a control that has none to
// lend (out of any form), is released without making one: it goes once the
// pending messages are delivered, once however often it was released; one
// freed before that is left alone.
TEST_F(VclTest, ReleasingAFormThatHasNoWindowMakesNone) {
  auto* holder = new TPanel(nullptr);
  holder->SetName(u"Holder");
  auto* f = new TForm(holder);
  f->AfterConstruction();
  f->SetParent(holder);
  int destroyed = 0;
  f->OnDestroy = [&](TObject*) { ++destroyed; };
  EXPECT_NO_THROW(f->Release());
  EXPECT_NO_THROW(f->Release());
  EXPECT_FALSE(f->HandleAllocated());
  EXPECT_EQ(destroyed, 0);
  PumpPending();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(holder->ControlCount(), 0);

  auto* g = new TForm(holder);
  g->AfterConstruction();
  g->SetParent(holder);
  EXPECT_NO_THROW(g->Release());
  delete g;
  PumpPending();
  delete holder;
}

TEST_F(VclTest, HintShowsAfterThePauseAndGoesOnPress) {
  TVirtualClock clock;
  TForm* f = NewForm(300, 200);
  f->SetLeft(0);
  f->SetTop(0);
  auto* c = new TCustomControl(f);
  c->SetParent(f);
  c->SetBounds(10, 10, 50, 50);
  c->SetHint(u"Short|Long text");
  c->SetShowHint(true);
  auto* quiet = new TCustomControl(f);
  quiet->SetParent(f);
  quiet->SetBounds(100, 10, 50, 50);
  quiet->SetHint(u"never");
  f->Show();
  Log shown;
  Application->SetHintPresenter({[&](const THintInfo& i) { shown.push_back("show " + Utf8(i.HintStr)); },
                                 [&] { shown.push_back("hide"); }});
  Application->OnShowHint = [&](String& s, bool&, THintInfo& info) {
    EXPECT_EQ(info.HintControl, c);
    s += u"!";
  };
  testinput::MouseMove(c, {5, 5});
  EXPECT_EQ(Application->Hint(), u"Long text");
  clock.Advance(Cardinal(Application->HintPause()) - 10);
  EXPECT_TRUE(shown.empty());
  clock.Advance(20);
  EXPECT_EQ(shown, (Log{"show Short!"}));
  EXPECT_TRUE(Application->HintShowing());
  testinput::MouseDown();
  testinput::MouseUp();
  EXPECT_EQ(shown, (Log{"show Short!", "hide"}));
  // A control without ShowHint shows nothing however long the pointer rests.
  shown.clear();
  testinput::MouseMove(quiet, {5, 5});
  clock.Advance(5000);
  EXPECT_TRUE(shown.empty());
  Application->SetHintPresenter({});
  Application->OnShowHint = nullptr;
}

TEST_F(VclTest, ScreenKnowsFormsActiveFormCursorAndFonts) {
  const Integer before = Screen->FormCount();
  TForm* a = NewForm();
  TForm* b = NewForm();
  EXPECT_EQ(Screen->FormCount(), before + 2);
  a->Show();
  EXPECT_EQ(Screen->ActiveForm(), a);
  b->Show();
  EXPECT_EQ(Screen->ActiveForm(), b);
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());
  b->Hide();
  EXPECT_TRUE(a->Active());
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  Screen->SetCursor(crDefault);
  EXPECT_GT(Screen->Fonts()->Count(), 0);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_EQ(Screen->WorkAreaRect().Width(), Screen->Width());
  // A form placed in the screen's centre.
  b->SetPosition(poScreenCenter);
  b->Show();
  EXPECT_EQ(b->Left(), (Screen->Width() - b->Width()) / 2);
}

}  // namespace

// The screen's font list holds the installed families, each once, a face's
// weight family too: not the Windows faces the font set only maps (Segoe UI,
// Arial), nor the toolkit's generic names, nor a face that would fall back.
// Every one of these draws in a TrueType outline font.
TEST_F(VclTest, ScreenFontsAreTheInstalledFamilies) {
  TStrings* fonts = Screen->Fonts();
  for (const char* face : {"Tahoma", "tahoma", "Liberation Sans", "DejaVu Sans", "DejaVu Sans Light"})
    EXPECT_GE(fonts->IndexOf(Utf8ToString(face)), 0) << face;
  for (const char* face :
       {"Segoe UI", "Arial", "Ryx No Such Face", "Sans Serif", "Serif", "Monospace", "sans-serif", "monospace"})
    EXPECT_LT(fonts->IndexOf(Utf8ToString(face)), 0) << face;
  for (Integer i = 1; i < fonts->Count(); ++i)
    EXPECT_LT(CompareText(fonts->Strings(i - 1), fonts->Strings(i)), 0) << i;
  TBitmap bmp(8, 8);
  for (const char* face : {"Tahoma", "Arial", "Segoe UI", "Ryx No Such Face"}) {
    bmp.Canvas()->Font()->SetName(Utf8ToString(face));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(bmp.Canvas()->Handle(), &tm));
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), TMPF_VECTOR | TMPF_TRUETYPE) << face;
  }
}

#include "platform/rtl/TypInfo.h"

namespace {

TEST_F(VclTest, PublishedPropertiesReachControlsAndFormsByName) {
  RegisterFormClasses();
  const TClassInfo* formClass = FindClass(u"TForm");
  ASSERT_NE(formClass, nullptr);
  std::unique_ptr<TComponent> made(formClass->CreateComponent(nullptr));
  auto* form = dynamic_cast<TForm*>(made.get());
  ASSERT_NE(form, nullptr);
  form->AfterConstruction();  // loaded: alignment runs from here on
  SetEnumProp(form, u"BorderStyle", u"bsSingle");
  SetOrdProp(form, u"Height", 196);
  EXPECT_EQ(form->ClientHeight(), 167);
  EXPECT_EQ(GetOrdProp(form, u"ClientHeight"), 167);
  SetStrProp(form, u"Caption", u"Main");
  EXPECT_EQ(form->Caption(), u"Main");
  auto* child = new TCustomControl(form);
  child->SetParent(form);
  SetSetProp(child, u"Anchors", u"[akRight,akBottom]");
  EXPECT_EQ(child->Anchors(), (TAnchors{akRight, akBottom}));
  SetEnumProp(child, u"Align", u"alClient");
  EXPECT_EQ(child->Width(), form->ClientWidth());
  EXPECT_EQ(GetObjectProp(child, u"Font"), child->Font());
  EXPECT_EQ(GetEnumProp(form, u"Position"), u"poDefaultPosOnly");
}

}  // namespace
