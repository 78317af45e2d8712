// Activation of top-level forms: the frame and the form hear of it in the
// system's order when a click, a focus call or another program moves it, and
// presses on the non-client parts a form answers reach it with their hit code.
#include <map>

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/StdCtrls.h"

#include "tests/platform/vcl/VclFixture.h"

namespace {

// A borderless form whose top 30 pixels are its caption; it logs activation and non-client presses.
class TActivationLogForm : public TForm {
 public:
  TActivationLogForm(TComponent* AOwner, std::string AName, Log& ALog) : TForm(AOwner), FName(std::move(AName)), FLog(ALog) {}
  std::map<HWND, std::string>* Names = nullptr;

 protected:
  void WndProc(TMessage& M) override {
    switch (M.Msg) {
      case WM_NCHITTEST: {
        const TPoint p = ScreenToClient(PointFromLParam(M.LParam));
        M.Result = p.Y < 30 ? HTCAPTION : HTCLIENT;
        return;
      }
      case WM_NCACTIVATE: FLog.push_back(FName + " ncactivate " + std::to_string(M.WParam)); break;
      case WM_ACTIVATE:
        FLog.push_back(FName + " activate " + std::to_string(LOWORD(M.WParam)) + " " + NameOf(HWND(M.LParam)));
        break;
      case WM_NCLBUTTONDOWN: FLog.push_back(FName + " nclbuttondown " + std::to_string(M.WParam)); break;
      case WM_NCLBUTTONDBLCLK: FLog.push_back(FName + " nclbuttondblclk " + std::to_string(M.WParam)); break;
      default: break;
    }
    TForm::WndProc(M);
  }

 private:
  std::string NameOf(HWND Wnd) const {
    if (Wnd == nullptr) return "none";
    auto it = Names != nullptr ? Names->find(Wnd) : std::map<HWND, std::string>::iterator();
    return Names != nullptr && it != Names->end() ? it->second : "other";
  }
  std::string FName;
  Log& FLog;
};

class Activation : public VclTest {
 protected:
  TActivationLogForm* NewLogForm(const std::string& Name, TPoint At) {
    auto f = std::make_unique<TActivationLogForm>(nullptr, Name, log);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(At.X, At.Y, 200, 150);
    f->Names = &names;
    f->OnActivate = [this, Name](TObject*) { log.push_back(Name + " OnActivate"); };
    f->OnDeactivate = [this, Name](TObject*) { log.push_back(Name + " OnDeactivate"); };
    auto* raw = f.get();
    Forms.push_back(std::move(f));
    raw->Show();
    names[raw->Handle()] = Name;
    return raw;
  }
  Log log;
  std::map<HWND, std::string> names;
};

TEST_F(Activation, MessagesComeInTheSystemsOrderAsActivationMoves) {
  TActivationLogForm* a = NewLogForm("A", {100, 100});
  TActivationLogForm* b = NewLogForm("B", {400, 100});
  a->SetFocus();
  ASSERT_EQ(GetActiveWindow(), a->Handle());
  log.clear();

  // A click in B: A's frame and A go inactive first, then B's frame and B, which learns it came by a click.
  testinput::Click(b, {50, 80});
  EXPECT_EQ(log, (Log{"A ncactivate 0", "A activate 0 B", "A OnDeactivate", "B ncactivate 1", "B activate 2 A",
                      "B OnActivate"}));
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());

  // Activation by the program (no click) says WA_ACTIVE.
  log.clear();
  a->SetFocus();
  EXPECT_EQ(log, (Log{"B ncactivate 0", "B activate 0 A", "B OnDeactivate", "A ncactivate 1", "A activate 1 B",
                      "A OnActivate"}));

  // Another program takes the focus: A goes inactive towards no window of ours, and nothing has the focus.
  log.clear();
  testinput::ApplicationDeactivate();
  EXPECT_EQ(log, (Log{"A ncactivate 0", "A activate 0 none", "A OnDeactivate"}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(a->Active());
  testinput::ApplicationDeactivate();  // nothing active: nothing to tell
  EXPECT_EQ(log.size(), 3u);

  // A press on A's caption brings the program back: A by a click, from no window of ours.
  log.clear();
  testinput::Click(a, {50, 10});
  EXPECT_EQ(log, (Log{"A ncactivate 1", "A activate 2 none", "A OnActivate", "A nclbuttondown 2"}));
  EXPECT_TRUE(a->Active());
}

TEST_F(Activation, NonClientPressesReachTheFormWithTheirHitCode) {
  TActivationLogForm* a = NewLogForm("A", {100, 100});
  a->SetFocus();
  log.clear();
  testinput::MouseMove(a->ClientToScreen({60, 12}));
  testinput::MouseDown();
  testinput::MouseUp();
  testinput::MouseDoubleClick();
  testinput::MouseUp();
  // The caption's double click maximised the form (the default handling), after the form saw it.
  EXPECT_EQ(log, (Log{"A nclbuttondown 2", "A nclbuttondblclk 2"}));
  EXPECT_EQ(a->WindowState(), wsMaximized);
  // The client area takes plain mouse messages.
  log.clear();
  a->SetWindowState(wsNormal);
  testinput::Click(a, {60, 100});
  EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

// Showing a form activates it and hiding it deactivates it: a handler may
// free the form there, and the form's showing code must not go on with it.
TEST_F(Activation, AFormFreedByTheActivationItsShowingOrHidingMoves) {
  for (const bool showing : {true, false}) {
    SCOPED_TRACE(showing ? "OnActivate as it shows" : "OnDeactivate as it hides");
    TActivationLogForm* other = NewLogForm("Other", {500, 100});
    other->SetFocus();
    auto* f = new TForm(nullptr);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, 200, 150);
    const TDestroyWatch watch(f);
    const auto freeIt = [f](TObject*) { delete f; };
    if (showing) {
      f->OnActivate = freeIt;
    } else {
      f->Show();
      f->SetFocus();
      ASSERT_EQ(GetActiveWindow(), f->Handle());
      f->OnDeactivate = freeIt;
    }
    f->SetVisible(showing);
    ASSERT_TRUE(watch.Gone());
  }
}

// A form shown without taking the activation: it shows (its OnShow runs)
// while the active form keeps the activation and its control the keys; a
// press inside activates it as any press does.
TEST_F(Activation, AFormShownWithoutActivationLeavesTheKeysWhereTheyAre) {
  TActivationLogForm* a = NewLogForm("A", {100, 100});
  auto* edit = new TEdit(a);
  edit->SetParent(a);
  edit->SetBounds(10, 40, 100, 24);
  edit->SetFocus();
  ASSERT_EQ(GetActiveWindow(), a->Handle());
  auto b = std::make_unique<TActivationLogForm>(nullptr, "B", log);
  b->AfterConstruction();
  b->SetBorderStyle(bsNone);
  b->SetFormStyle(fsStayOnTop);
  b->SetBounds(400, 100, 200, 150);
  b->OnShow = [this](TObject*) { log.push_back("B OnShow"); };
  b->OnActivate = [this](TObject*) { log.push_back("B OnActivate"); };
  log.clear();
  b->ShowNoActivate();
  Settle();
  EXPECT_TRUE(b->Visible());
  EXPECT_TRUE(IsWindowVisible(b->Handle()));
  EXPECT_EQ(log, (Log{"B OnShow"}));
  EXPECT_EQ(GetActiveWindow(), a->Handle());
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
  EXPECT_EQ(GetFocus(), edit->Handle());
  testinput::TypeText(u"q");
  EXPECT_EQ(edit->Text(), String(u"q"));
  // Shown already: asked again, nothing happens.
  log.clear();
  b->ShowNoActivate();
  EXPECT_TRUE(log.empty());
  testinput::Click(b.get(), {50, 80});
  EXPECT_EQ(GetActiveWindow(), b->Handle());
  EXPECT_TRUE(b->Active());
}

// Shown without taking the activation, a form still takes the one the user
// asks of the window system later (the window manager's Alt+Tab, a click on
// its frame), and the keys with it; the form that had them loses them, and
// takes them back the same way.
TEST_F(Activation, AFormShownQuietlyTakesTheActivationTheUserAsksOfTheWindowSystem) {
  const struct {
    const char* Name;
    TFormBorderStyle Border;
    TFormStyle Style;
  } kinds[] = {{"a sizeable form", bsSizeable, fsNormal}, {"a tool window kept on top", bsToolWindow, fsStayOnTop}};
  const auto addEdit = [](TForm* Form) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 40, 100, 24);
    return edit;
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    TActivationLogForm* a = NewLogForm("A", {100, 100});
    TEdit* editA = addEdit(a);
    editA->SetFocus();
    ASSERT_EQ(GetActiveWindow(), a->Handle());
    auto b = std::make_unique<TActivationLogForm>(nullptr, "B", log);
    b->AfterConstruction();
    b->SetBorderStyle(kind.Border);
    b->SetFormStyle(kind.Style);
    b->SetBounds(400, 100, 200, 150);
    b->Names = &names;
    b->OnActivate = [this](TObject*) { log.push_back("B OnActivate"); };
    b->OnDeactivate = [this](TObject*) { log.push_back("B OnDeactivate"); };
    TEdit* editB = addEdit(b.get());
    names[b->Handle()] = "B";
    b->ShowNoActivate();
    Settle();
    ASSERT_EQ(GetActiveWindow(), a->Handle()) << "the show's own activation is not taken";

    log.clear();
    testinput::SystemActivate(b.get());
    EXPECT_EQ(log, (Log{"A ncactivate 0", "A activate 0 B", "A OnDeactivate", "B ncactivate 1", "B activate 1 A",
                        "B OnActivate"}));
    EXPECT_EQ(GetActiveWindow(), b->Handle());
    EXPECT_TRUE(b->Active());
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(GetFocus(), editB->Handle());
    testinput::TypeText(u"k");
    EXPECT_EQ(editB->Text(), String(u"k"));
    EXPECT_EQ(editA->Text(), String());

    // Back to the first form, and again to the second.
    testinput::SystemActivate(a);
    EXPECT_EQ(GetActiveWindow(), a->Handle());
    EXPECT_EQ(GetFocus(), editA->Handle());
    testinput::SystemActivate(b.get());
    EXPECT_EQ(GetActiveWindow(), b->Handle());
    EXPECT_TRUE(b->Active());
    EXPECT_EQ(GetFocus(), editB->Handle());

    b.reset();
    Forms.clear();
    Settle();
  }
}

}  // namespace

namespace {

// Show on a form that shows already but is not the active one activates it,
// as the first Show does: a tool window the program brings back (a find
// window opened again from the menu) takes the keys. However it came to be
// inactive: shown without the activation, or left for another form.
TEST_F(Activation, ShowOnAFormShownAlreadyActivatesIt) {
  const struct {
    const char* Name;
    bool Quietly;
  } ways[] = {{"shown without the activation", true}, {"left for another form", false}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    TActivationLogForm* a = NewLogForm("A", {100, 100});
    auto* editA = new TEdit(a);
    editA->SetParent(a);
    editA->SetBounds(10, 40, 100, 24);
    auto b = std::make_unique<TActivationLogForm>(nullptr, "B", log);
    b->AfterConstruction();
    b->SetBorderStyle(bsSizeable);
    b->SetBounds(400, 100, 200, 150);
    b->Names = &names;
    b->OnActivate = [this](TObject*) { log.push_back("B OnActivate"); };
    auto* editB = new TEdit(b.get());
    editB->SetParent(b.get());
    editB->SetBounds(10, 40, 100, 24);
    names[b->Handle()] = "B";
    if (way.Quietly) {
      editA->SetFocus();
      b->ShowNoActivate();
    } else {
      b->Show();
      editA->SetFocus();
    }
    Settle();
    ASSERT_EQ(GetActiveWindow(), a->Handle());
    ASSERT_FALSE(b->Active());

    log.clear();
    b->Show();
    Settle();
    EXPECT_EQ(log, (Log{"A ncactivate 0", "A activate 0 B", "A OnDeactivate", "B ncactivate 1", "B activate 1 A",
                        "B OnActivate"}));
    EXPECT_EQ(GetActiveWindow(), b->Handle());
    EXPECT_TRUE(b->Active());
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(GetFocus(), editB->Handle());
    testinput::TypeText(u"k");
    EXPECT_EQ(editB->Text(), String(u"k"));
    EXPECT_EQ(editA->Text(), String());
    // Active already: Show again changes nothing.
    log.clear();
    b->Show();
    EXPECT_TRUE(log.empty());

    b.reset();
    Forms.clear();
    Settle();
  }
}

// The activation Show gives a form shown already runs its OnActivate, which
// may free it, and A's OnDeactivate, which may free the form being shown.
TEST_F(Activation, AFormShownAlreadyFreedByTheActivationShowGivesIt) {
  for (const bool byItself : {true, false}) {
    SCOPED_TRACE(byItself ? "in its own OnActivate" : "in the other form's OnDeactivate");
    TActivationLogForm* a = NewLogForm("A", {100, 100});
    auto* b = new TForm(nullptr);
    b->AfterConstruction();
    b->SetBorderStyle(bsNone);
    b->SetBounds(400, 100, 200, 150);
    b->Show();
    a->SetFocus();
    Settle();
    ASSERT_EQ(GetActiveWindow(), a->Handle());
    const TDestroyWatch watch(b);
    const auto freeIt = [b](TObject*) { delete b; };
    if (byItself) b->OnActivate = freeIt;
    else a->OnDeactivate = freeIt;
    b->Show();
    Settle();
    ASSERT_TRUE(watch.Gone());
    testinput::TypeText(u"k");  // the keys find no freed window
    Forms.clear();
    Settle();
  }
}

}  // namespace
