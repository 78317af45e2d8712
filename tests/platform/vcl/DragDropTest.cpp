// Dragging one control onto another with the pointer: the events a drag
// raises and their order, the pointer's shape, a drop only where the target
// takes it, Escape and a lost capture cancelling, a drag that waits for its
// threshold (a click stays a click), and handlers that free the dragged
// control, the target or the form while the drag goes on.
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

// Returns a component's Name in UTF-8, "object" for any other non-null object and "nil" for null,
// so an OnEndDrag with no target records "end Source nil x,y", the prefix the cancel cases match.
std::string NameOf(TObject* O) {
  auto* c = dynamic_cast<TComponent*>(O);
  return c != nullptr ? Utf8(c->Name()) : O != nullptr ? "object" : "nil";
}

// Only dsDragEnter and dsDragLeave get their own word; every other state, dsDragMove included,
// prints as "move".
std::string StateName(TDragState S) {
  return S == dsDragEnter ? "enter" : S == dsDragLeave ? "leave" : "move";
}

// Each test starts with a shown 400 by 200 form holding three 100 by 100 panels in a row, with
// their left edges at 10, 150 and 290 and their tops at 20; Record's handlers append to Events in
// the order the events are raised.
class DragDropTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    Form = NewForm(400, 200);
    Form->SetName(u"Form");
    Source = MakePanel(u"Source", 10);
    Target = MakePanel(u"Target", 150);
    Other = MakePanel(u"Other", 290);
    Form->Show();
    Settle();
  }
  void TearDown() override {
    // A drag a failed expectation left going ends with its form.
    if (Source != nullptr) Source->EndDrag(false);
    VclTest::TearDown();
  }
  // The panel is owned by Form, so clearing Forms frees it along with the form.
  TPanel* MakePanel(const String& Name, int Left) {
    auto* p = new TPanel(Form);
    p->SetName(Name);
    p->SetParent(Form);
    p->SetBounds(Left, 20, 100, 100);
    return p;
  }
  // Every drag event of the three panels, in order.
  void Record(bool TargetAccepts) {
    // Record overwrites all drag handlers of the three panels, so a test that wants its own
    // handler must assign it after calling Record.
    Source->OnStartDrag = [this](TObject* S, TDragObject*&) { Events.push_back("start " + NameOf(S)); };
    Source->OnEndDrag = [this](TObject* S, TObject* T, Integer X, Integer Y) {
      Events.push_back("end " + NameOf(S) + " " + NameOf(T) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    for (TPanel* p : {Source, Target, Other}) {
      p->OnDragOver = [this, p, TargetAccepts](TObject* S, TObject* Src, Integer X, Integer Y, TDragState St,
                                               bool& Accept) {
        Events.push_back("over " + NameOf(S) + " " + StateName(St) + " " + NameOf(Src) + " " + std::to_string(X) +
                         "," + std::to_string(Y));
        // Only Target accepts, and only when TargetAccepts is set; Source and Other always refuse,
        // which is why the pointer shows crNoDrop over them.
        Accept = p == Target && TargetAccepts;
      };
      p->OnDragDrop = [this](TObject* S, TObject* Src, Integer X, Integer Y) {
        Events.push_back("drop " + NameOf(S) + " " + NameOf(Src) + " " + std::to_string(X) + "," + std::to_string(Y));
      };
    }
  }

 public:
  TForm* Form = nullptr;
  TPanel* Source = nullptr;
  TPanel* Target = nullptr;
  TPanel* Other = nullptr;
  std::vector<std::string> Events;
};

TEST_F(DragDropTest, AnAutomaticDragDropsOnTheControlThatTakesIt) {
  Source->SetDragMode(dmAutomatic);
  Record(true);
  testinput::MouseMove(Source, {50, 50});
  testinput::MouseDown();
  EXPECT_EQ(testinput::CursorShown(), crNoDrop) << "over itself, which does not take the drop";
  testinput::MouseMove(Target, {30, 40});
  EXPECT_EQ(testinput::CursorShown(), crDrag);
  testinput::MouseMove(Target, {31, 41});
  testinput::MouseMove(Other, {5, 5});
  EXPECT_EQ(testinput::CursorShown(), crNoDrop);
  testinput::MouseMove(Target, {60, 70});
  testinput::MouseUp();
  // Coordinates are relative to the control the event is raised for, so a leave reports the new
  // pointer position in the old control's coordinates. Target's (30,40) is the form's (180,60),
  // which is Source's (170,40). Target's (60,70) is the form's (210,90), which is Other's
  // (-80,70).
  const std::vector<std::string> want{
      "start Source",
      "over Source enter Source 50,50",
      "over Source leave Source 170,40",
      "over Target enter Source 30,40",
      "over Target move Source 31,41",
      "over Target leave Source 145,5",
      "over Other enter Source 5,5",
      "over Other leave Source -80,70",
      "over Target enter Source 60,70",
      "over Target leave Source 60,70",
      "drop Target Source 60,70",
      "end Source Target 60,70",
  };
  EXPECT_EQ(Events, want);
  // After the drop the pointer shape goes back to default and no control keeps the capture.
  EXPECT_EQ(testinput::CursorShown(), crDefault);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(DragDropTest, NothingIsDroppedWhereNoTargetTakesItOrWhenCancelled) {
  struct Case {
    const char* name;
    std::function<void(DragDropTest&)> finish;
  };
  // Each case takes an already started drag to its end without a drop: a refusal, a missing
  // handler, Escape, a lost capture, or a call from the application.
  const Case cases[] = {
      {"released over a target that refuses",
       [](DragDropTest& t) {
         t.Target->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) { Accept = false; };
         testinput::MouseMove(t.Target, {30, 40});
         testinput::MouseUp();
       }},
      {"released over a control without OnDragOver",
       [](DragDropTest& t) {
         t.Target->OnDragOver = nullptr;
         testinput::MouseMove(t.Target, {30, 40});
         testinput::MouseUp();
       }},
      {"Escape over a target that takes it",
       [](DragDropTest& t) {
         testinput::MouseMove(t.Target, {30, 40});
         testinput::KeyPress(VK_ESCAPE);
         testinput::MouseUp();
       }},
      {"the capture taken by another window",
       [](DragDropTest& t) {
         testinput::MouseMove(t.Target, {30, 40});
         t.Other->SetMouseCapture(true);
         t.Other->SetMouseCapture(false);
         testinput::MouseUp();
       }},
      {"EndDrag(false) by the application",
       [](DragDropTest& t) {
         testinput::MouseMove(t.Target, {30, 40});
         t.Source->EndDrag(false);
         testinput::MouseUp();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Events.clear();
    // Calling Record(true) on each pass restores Target's OnDragOver after an earlier case
    // replaced or cleared it.
    Source->SetDragMode(dmAutomatic);
    Record(true);
    testinput::MouseMove(Source, {50, 50});
    testinput::MouseDown();
    c.finish(*this);
    int drops = 0, ends = 0;
    std::string end;
    for (const std::string& e : Events) {
      // rfind(prefix, 0) == 0 is a starts-with test; the comma expression both counts the end
      // event and keeps it.
      if (e.rfind("drop", 0) == 0) ++drops;
      if (e.rfind("end", 0) == 0) ++ends, end = e;
    }
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(end.rfind("end Source nil", 0), 0u) << end;
    EXPECT_EQ(testinput::CursorShown(), crDefault);
    // The next press starts a new drag.
    Events.clear();
    // With dmAutomatic a press alone starts the drag, so even a press and release with no move
    // must record "start Source" if the cancelled drag left nothing behind.
    testinput::MouseMove(Source, {50, 50});
    testinput::MouseDown();
    testinput::MouseUp();
    ASSERT_FALSE(Events.empty());
    EXPECT_EQ(Events.front(), "start Source");
  }
}

TEST_F(DragDropTest, ADragThatWaitsForItsThresholdLeavesAClickAClick) {
  int clicks = 0;
  Source->OnClick = [&](TObject*) { ++clicks; };
  // BeginDrag(false, 5) does not start dragging until the pointer has moved past a threshold of 5.
  Source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Source->BeginDrag(false, 5); };
  Record(true);
  testinput::MouseMove(Source, {50, 50});
  testinput::MouseDown();
  // The move is 3 across and 2 down from (50,50), under the threshold of 5, so the release still
  // counts as a click even though start and end are both recorded.
  testinput::MouseMove(Source, {53, 52});  // under the threshold: nothing is dragged yet
  testinput::MouseUp();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Events, (std::vector<std::string>{"start Source", "end Source nil 53,52"}));

  Events.clear();
  testinput::MouseMove(Source, {50, 50});
  testinput::MouseDown();
  // This move is well past the threshold, so the drag really starts and ends on Target, and no
  // click is raised.
  testinput::MouseMove(Target, {30, 40});
  testinput::MouseUp();
  EXPECT_EQ(clicks, 1) << "a drop is not a click";
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.back(), "end Source Target 30,40");
}

TEST_F(DragDropTest, TheApplicationsDragObjectIsWhatTargetsSee) {
  TDragObject object;
  Source->SetDragMode(dmAutomatic);
  Record(true);
  // Targets then receive this object as Src instead of Source. It lives on the test's stack and
  // outlasts the drag, which ends at MouseUp.
  Source->OnStartDrag = [&](TObject*, TDragObject*& D) { D = &object; };
  TObject* seen = nullptr;
  Target->OnDragDrop = [&](TObject*, TObject* Src, Integer, Integer) { seen = Src; };
  testinput::MouseMove(Source, {50, 50});
  testinput::MouseDown();
  testinput::MouseMove(Target, {30, 40});
  testinput::MouseUp();
  EXPECT_EQ(seen, &object);
}

// Each drag event's handler frees one of the drag's objects; the drag ends
// without touching it, and the next drag works.
TEST_F(DragDropTest, HandlersMayFreeTheDraggedControlTheTargetOrTheForm) {
  enum Victim { kSource, kTarget, kForm };
  struct Case {
    const char* event;
    Victim victim;
  };
  const Case cases[] = {
      {"start", kSource}, {"start", kForm},  {"enter", kSource}, {"enter", kTarget}, {"enter", kForm},
      {"move", kSource},  {"move", kTarget}, {"leave", kTarget}, {"leave", kSource}, {"drop", kSource},
      {"drop", kTarget},  {"drop", kForm},   {"end", kSource},   {"end", kTarget},   {"end", kForm},
      // The control the pointer leaves frees the one it enters: the target
      // found before the leave is gone by the time it is entered.
      {"leaving the source", kTarget},
  };
  // Every case frees the previous form and builds a fresh one through SetUp, so a case that freed
  // something starts from whole controls.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " frees " + std::to_string(int(c.victim)));
    Forms.clear();
    Settle();
    SetUp();
    Source->SetDragMode(dmAutomatic);
    Record(true);
    // Each branch nulls the pointers it frees, so the guarded moves below skip freed controls and
    // TearDown does not touch them. Clearing Forms frees all three panels at once.
    auto freeVictim = [this, v = c.victim] {
      if (v == kSource) delete Source, Source = nullptr;
      else if (v == kTarget) delete Target, Target = nullptr;
      else Forms.clear(), Source = Target = Other = nullptr;
    };
    const std::string event = c.event;
    // These handlers capture freeVictim by reference, which stays valid because the drag runs to
    // its end within the same pass of the loop.
    if (event == "start") Source->OnStartDrag = [&](TObject*, TDragObject*&) { freeVictim(); };
    if (event == "end") Source->OnEndDrag = [&](TObject*, TObject*, Integer, Integer) { freeVictim(); };
    if (event == "drop") Target->OnDragDrop = [&](TObject*, TObject*, Integer, Integer) { freeVictim(); };
    if (event == "leaving the source")
      Source->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState St, bool&) {
        // The Target != nullptr check makes this fire only once: after the first leave, Target is
        // already gone.
        if (St == dsDragLeave && Target != nullptr) freeVictim();
      };
    if (event == "enter" || event == "move" || event == "leave") {
      const TDragState when = event == "enter" ? dsDragEnter : event == "move" ? dsDragMove : dsDragLeave;
      // Accepting keeps Target a valid drop site, so the drag reaches the chosen state on it.
      Target->OnDragOver = [&, when](TObject*, TObject*, Integer, Integer, TDragState St, bool& Accept) {
        Accept = true;
        if (St == when) freeVictim();
      };
    }
    // A freed control is not moved over, but the press and release always happen, so the drag has
    // to end however much is left.
    if (Source != nullptr) testinput::MouseMove(Source, {50, 50});
    testinput::MouseDown();
    if (Target != nullptr) testinput::MouseMove(Target, {30, 40});
    if (Target != nullptr) testinput::MouseMove(Target, {31, 41});
    if (Other != nullptr) testinput::MouseMove(Other, {5, 5});
    if (Target != nullptr) testinput::MouseMove(Target, {30, 40});
    testinput::MouseUp();
    Settle();
    // Whatever was freed, the drag must not leave a drag cursor or a captured pointer behind.
    EXPECT_EQ(testinput::CursorShown(), crDefault);
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
  // A drag after all that still runs its course.
  Forms.clear();
  Settle();
  SetUp();
  Source->SetDragMode(dmAutomatic);
  Record(true);
  testinput::MouseMove(Source, {50, 50});
  testinput::MouseDown();
  testinput::MouseMove(Target, {30, 40});
  testinput::MouseUp();
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.back(), "end Source Target 30,40");
}

// A drag cancelled from outside (another window takes the pointer, or
// Escape) tells the dragged control through OnEndDrag, whose handler may free
// the control or its form: the message that cancelled it reaches neither.
TEST_F(DragDropTest, OnEndDragOfACancelledDragMayFreeTheDraggedControlOrItsForm) {
  struct Case {
    const char* how;
    bool form;
  };
  const Case cases[] = {
      {"capture taken", false}, {"capture taken", true}, {"Escape", false}, {"Escape", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.form ? " frees the form" : " frees the dragged control"));
    Forms.clear();
    Settle();
    SetUp();
    Source->SetDragMode(dmAutomatic);
    Record(true);
    bool ended = false;
    auto freeVictim = [this, form = c.form] {
      if (form) Forms.clear(), Source = Target = Other = nullptr;
      else delete Source, Source = nullptr;
    };
    // Clearing ended first matters because freeVictim frees this handler.
    Source->OnEndDrag = [&](TObject*, TObject*, Integer, Integer) {
      ended = true;
      freeVictim();  // last: it frees this handler
    };
    testinput::MouseMove(Source, {50, 50});
    testinput::MouseDown();
    testinput::MouseMove(Target, {30, 40});
    if (std::string(c.how) == "Escape") {
      testinput::KeyPress(VK_ESCAPE);
    } else {
      // A window of another form takes the pointer, as a dialog would.
      auto taker = std::make_unique<TForm>(nullptr);
      taker->AfterConstruction();
      taker->SetBorderStyle(bsNone);
      taker->SetBounds(600, 100, 50, 50);
      taker->Show();
      taker->SetMouseCapture(true);
      taker->SetMouseCapture(false);
    }
    testinput::MouseUp();
    Settle();
    EXPECT_TRUE(ended);
    // Both kinds of case leave Source null: freeVictim either deletes Source and nulls it, or
    // clears Forms and nulls all three panels.
    EXPECT_EQ(Source, nullptr);
    EXPECT_EQ(testinput::CursorShown(), crDefault);
  }
}

// The dragged control freed while its drag goes on ends the drag without a
// word to it: OnEndDrag never reaches a control that is being destroyed,
// windowed or not.
TEST_F(DragDropTest, AFreedDraggedControlHearsNoOnEndDrag) {
  // The same check runs on a windowed panel and on a TLabel, which has no window of its own.
  for (const bool windowless : {false, true}) {
    SCOPED_TRACE(windowless ? "a label" : "a panel");
    TControl* dragged = Source;
    if (windowless) {
      auto* l = new TLabel(Form);
      l->SetName(u"Dragged");
      l->SetParent(Form);
      // Turning AutoSize off keeps the label at 100 by 40, so the press at (20,20) lands on it.
      l->SetAutoSize(false);
      l->SetBounds(10, 130, 100, 40);
      dragged = l;
      Settle();
    }
    int ends = 0;
    dragged->OnEndDrag = [&ends](TObject*, TObject*, Integer, Integer) { ++ends; };
    dragged->OnStartDrag = nullptr;
    dragged->SetDragMode(dmAutomatic);
    // dragged is captured by reference so the test sees it become null; the control is freed on
    // the first enter into Target only.
    Target->OnDragOver = [&dragged, this](TObject*, TObject*, Integer, Integer, TDragState St, bool& Accept) {
      Accept = true;
      if (St == dsDragEnter && dragged != nullptr) {
        // Nulling Source keeps TearDown from calling EndDrag on the freed panel, and the next pass
        // then drags the label instead.
        if (dragged == Source) Source = nullptr;
        delete dragged;
        dragged = nullptr;
      }
    };
    testinput::MouseMove(dragged, {20, 20});
    testinput::MouseDown();
    testinput::MouseMove(Target, {30, 40});
    testinput::MouseUp();
    Settle();
    EXPECT_EQ(dragged, nullptr);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

}  // namespace
