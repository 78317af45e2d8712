// Dragging docked toolbars with the pointer, on the toolbar's own drag loop:
// the tear-off distance, moves between rows, tearing off, moving the
// floating window and docking into another panel, with the dock invariants
// checked after every step; drags ended by Escape and by the toolbar's
// destruction; clicks on the toolbar's own parts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

// Copies each UTF-16 code unit into one char, so only ASCII text comes through unchanged; it is
// used only to print layout messages and panel names in failure output.
std::string DragUtf8(const String& s) { return std::string(s.begin(), s.end()); }

// Each test gets a fresh borderless 600 x 400 form that is the owner of every panel and toolbar
// the helpers make. A test lists its panels in Panels so that ExpectSound can check them after
// each step.
class ToolBarDragTest : public ::testing::Test {
 protected:
  // The GUI application must exist before the form is built. The pointer state is cleared first so
  // that nothing from an earlier test affects the first press.
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 400);
  }
  // Capture is released first in case a failed drag left it held. Resetting the form frees the
  // panels and toolbars it owns. The pump then handles anything still queued, and the cursor is
  // put back for the next test or case.
  void TearDown() override {
    ReleaseCapture();
    Form.reset();
    PumpPending();
    if (Screen != nullptr) Screen->SetCursor(crDefault);
  }
  // PanelCount is not reset by SetUp, so names stay unique across the cases of one test: Dock1,
  // Dock2, and so on.
  TAdvDockPanel* NewPanel(TDockAlign Align) {
    auto* p = new TAdvDockPanel(Form.get());
    p->SetName(u"Dock" + IntToStr(++PanelCount));
    p->SetParent(Form.get());
    p->SetAlign(Align);
    return p;
  }
  // The owner is always the form, whatever the parent, so a toolbar that floats or moves to
  // another panel is still freed with the form.
  TZadEdevAzi* NewToolBar(TWinControl* Parent) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(u"ToolBar" + IntToStr(++ToolBarCount));
    tb->SetParent(Parent);
    return tb;
  }
  // Every panel of the form keeps its invariants.
  void ExpectSound(const std::string& Step) {
    // CheckLayout returns an empty string for a sound panel; any other text is the broken rule,
    // printed with the step and the panel's name.
    for (TAdvDockPanel* p : Panels) EXPECT_EQ(DragUtf8(p->CheckLayout()), "") << Step << " in " << DragUtf8(p->Name());
  }
  // Presses at Start and runs each step once the drag loop has taken what
  // the step before did; the last step releases or ends the drag.
  static void Drag(TPoint Start, std::vector<std::function<void()>> Steps) {
    // The queued closures refer to Steps and next in this frame. All of them must run before
    // MouseDown returns, so the last step has to release or end the drag.
    testinput::MouseMove(Start);
    // Step i queues step i + 1 only after it has run, so each step sees the state the loop
    // produced from the input before it.
    std::function<void(std::size_t)> next = [&](std::size_t i) {
      if (i >= Steps.size()) return;
      testinput::Queue([&, i] {
        Steps[i]();
        next(i + 1);
      });
    };
    next(0);
    testinput::MouseDown();
  }
  // A point in the grip of a docked toolbar, on the screen.
  static TPoint Grip(TAdvCustomToolBar* T) { return T->ClientToScreen(TPoint{3, T->Height() / 2}); }
  // Returns a screen point D pixels below the panel's bottom edge, at client X. For example, D =
  // 27 is one pixel past the tear-off distance.
  static TPoint Below(TAdvDockPanel* P, Integer X, Integer D) {
    return P->ClientToScreen(TPoint{X, P->Height() + D});
  }

  // Holds panels the form owns. The list must be reassigned after every SetUp, because TearDown
  // frees the panels it points to.
  std::unique_ptr<TForm> Form;
  // Counters that give each panel and toolbar a unique name.
  std::vector<TAdvDockPanel*> Panels;
  int PanelCount = 0;
  int ToolBarCount = 0;
};

}  // namespace

TEST_F(ToolBarDragTest, TearOffNeedsMoreThan26PixelsBeyondThePanel) {
  struct Case {
    Integer Beyond;
    bool Floats;
  };
  // The cases bracket the limit: 26 pixels past the panel stays docked, and 27 floats.
  for (const Case c : {Case{10, false}, Case{20, false}, Case{26, false}, Case{27, true}, Case{60, true}}) {
    SCOPED_TRACE(c.Beyond);
    // TearDown frees the previous case's form, or the one the fixture made, so every case starts
    // from an untouched form.
    TearDown();
    SetUp();
    TAdvDockPanel* top = NewPanel(daTop);
    Panels = {top};
    TZadEdevAzi* tb = NewToolBar(top);
    Form->Show();
    PumpPending();
    const TPoint start = Grip(tb);
    bool floatingDuring = false;
    Drag(start, {[&] { testinput::MouseMove(Below(top, 20, c.Beyond)); },
                 [&] {
                   // Recorded inside the loop, before the release, to show that tearing off
                   // happens on the move itself.
                   floatingDuring = tb->GetToolBarState() == tsFloating;
                   ExpectSound("after the move");
                   testinput::MouseUp();
                 }});
    EXPECT_FALSE(tb->Dragging());
    EXPECT_EQ(floatingDuring, c.Floats);
    EXPECT_EQ(tb->GetToolBarState() == tsFloating, c.Floats);
    EXPECT_EQ(tb->AdvDockPanel() == top, !c.Floats);
    EXPECT_EQ(tb->FloatingWindow() != nullptr, c.Floats);
    EXPECT_EQ(GetCapture(), nullptr);
    ExpectSound("after the release");
  }
}

TEST_F(ToolBarDragTest, DragAlongTheRowThenTearOffMoveAndDockIntoAnotherPanel) {
  TAdvDockPanel* top = NewPanel(daTop);
  TAdvDockPanel* bottom = NewPanel(daBottom);
  Panels = {top, bottom};
  TZadEdevAzi* a = NewToolBar(top);
  TZadEdevAzi* b = NewToolBar(top);
  Form->Show();
  PumpPending();
  ExpectSound("at start");
  ASSERT_EQ(a->AdvDockPanel(), top);
  // The second step may give a its own row. Once a leaves, top must hold no more rows than it
  // started with.
  const Integer rowsBefore = top->RowCount();
  const TPoint start = Grip(a);
  TPoint windowAt{0, 0};
  TPoint pointer{0, 0};
  bool dockedBelow = false;
  Drag(start,
       {// Along its row: it stays docked in the panel.
        [&] { testinput::MouseMove(TPoint{start.X + 40, start.Y}); },
        [&] {
          EXPECT_EQ(a->AdvDockPanel(), top);
          EXPECT_TRUE(a->Dragging());
          ExpectSound("along the row");
          // Into the row of the other toolbar, or a row of its own: either
          // way the panel stays sound.
          const TPoint other = b->ClientToScreen(TPoint{b->Width() / 2, b->Height() / 2});
          testinput::MouseMove(TPoint{start.X + 40, other.Y});
        },
        [&] {
          EXPECT_EQ(a->AdvDockPanel(), top);
          ExpectSound("into another row");
          // Torn off into the middle of the form.
          pointer = TPoint{200, 200};
          testinput::MouseMove(pointer);
        },
        [&] {
          EXPECT_EQ(a->GetToolBarState(), tsFloating);
          ASSERT_NE(a->FloatingWindow(), nullptr);
          EXPECT_EQ(a->AdvDockPanel(), nullptr);
          // While floating, LastDock still names the panel the toolbar left.
          EXPECT_EQ(a->LastDock(), top);
          EXPECT_TRUE(a->FloatingWindow()->Visible());
          ExpectSound("torn off");
          // The window is expected to move by the same (30, 20) as the pointer.
          windowAt = TPoint{a->FloatingWindow()->Left(), a->FloatingWindow()->Top()};
          // The pointer keeps its place on the window as it moves.
          testinput::MouseMove(TPoint{pointer.X + 30, pointer.Y + 20});
        },
        [&] {
          ASSERT_NE(a->FloatingWindow(), nullptr);
          EXPECT_EQ(a->FloatingWindow()->Left(), windowAt.X + 30);
          EXPECT_EQ(a->FloatingWindow()->Top(), windowAt.Y + 20);
          // Over the bottom panel's reach.
          testinput::MouseMove(bottom->ClientToScreen(TPoint{100, -5}));
        },
        [&] {
          // Read before the release, so docking is shown to happen during the drag.
          dockedBelow = a->AdvDockPanel() == bottom;
          ExpectSound("docked below");
          testinput::MouseUp();
        }});
  EXPECT_TRUE(dockedBelow);
  EXPECT_EQ(a->GetToolBarState(), tsDocked);
  EXPECT_EQ(a->Parent(), bottom);
  EXPECT_EQ(a->FloatingWindow(), nullptr);
  EXPECT_EQ(a->LastDock(), bottom);
  EXPECT_EQ(bottom->ZadEdevAziCount(), 1);
  EXPECT_EQ(top->ZadEdevAziCount(), 1);
  EXPECT_LE(top->RowCount(), rowsBefore);
  EXPECT_FALSE(a->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  ExpectSound("after the release");
}

TEST_F(ToolBarDragTest, FloatingToolBarDraggedByItsCaptionDocksAgain) {
  TAdvDockPanel* top = NewPanel(daTop);
  Panels = {top};
  TZadEdevAzi* tb = NewToolBar(top);
  Form->Show();
  PumpPending();
  // The window starts at (300, 250), so the (-10, +5) move below must leave it at (290, 255).
  tb->MakeFloating(300, 250, true);
  ASSERT_EQ(tb->GetToolBarState(), tsFloating);
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  ExpectSound("floating");
  const TPoint caption = tb->ClientToScreen(TPoint{10, 4});
  ASSERT_TRUE(tb->PtInFloatingCaption(TPoint{10, 4}));
  TCursor during = crDefault;
  Drag(caption, {[&] { testinput::MouseMove(TPoint{caption.X - 10, caption.Y + 5}); },
                 [&] {
                   // The cursor is sampled mid-drag. It must be crSizeAll during the drag and
                   // crDefault again after the release.
                   during = Screen->Cursor();
                   EXPECT_EQ(tb->FloatingWindow()->Left(), 290);
                   EXPECT_EQ(tb->FloatingWindow()->Top(), 255);
                   testinput::MouseMove(top->ClientToScreen(TPoint{50, top->Height() + 5}));
                 },
                 [&] {
                   EXPECT_EQ(tb->AdvDockPanel(), top);
                   ExpectSound("docked");
                   testinput::MouseUp();
                 }});
  EXPECT_EQ(during, crSizeAll);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(tb->GetToolBarState(), tsDocked);
  EXPECT_EQ(tb->FloatingWindow(), nullptr);
  ExpectSound("after the release");
}

TEST_F(ToolBarDragTest, DragEndsByEscapeAndByTheToolBarsDestruction) {
  TAdvDockPanel* top = NewPanel(daTop);
  Panels = {top};
  TZadEdevAzi* tb = NewToolBar(top);
  Form->Show();
  PumpPending();
  // Escape is the only step, so it alone must end the loop for Drag to return.
  Drag(Grip(tb), {[&] {
    EXPECT_TRUE(tb->Dragging());
    testinput::KeyPress(VK_ESCAPE);
  }});
  EXPECT_FALSE(tb->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(tb->AdvDockPanel(), top);
  ExpectSound("after Escape");

  // Torn off and then freed while the loop waits.
  Drag(Grip(tb), {[&] { testinput::MouseMove(TPoint{200, 250}); },
                  [&] {
                    EXPECT_EQ(tb->GetToolBarState(), tsFloating);
                    // This is the last step, so destroying the toolbar must itself end the loop.
                    // tb is not touched afterwards.
                    delete tb;
                  }});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(top->ZadEdevAziCount(), 0);
  ExpectSound("after the destruction");
  // The program goes on pumping.
  testinput::MouseMove(TPoint{100, 100});
  PumpPending();
}

// A locked toolbar starts no loop, so the plain press and release here return at once, where
// Drag's queued steps would never run.
TEST_F(ToolBarDragTest, LockedAndNotFloatingToolBarsStayDocked) {
  TAdvDockPanel* top = NewPanel(daTop);
  Panels = {top};
  TZadEdevAzi* locked = NewToolBar(top);
  Form->Show();
  PumpPending();
  locked->SetLocked(true);
  testinput::MouseMove(Grip(locked));
  testinput::MouseDown();
  EXPECT_FALSE(locked->Dragging());
  testinput::MouseUp();
  locked->SetLocked(false);

  // In pass 0, AllowFloating is true and OnCanFloat is asked and refuses. In pass 1, AllowFloating
  // is false and the handler is never asked. The toolbar stays docked in both passes.
  for (int refuse = 0; refuse < 2; ++refuse) {
    SCOPED_TRACE(refuse);
    locked->SetAllowFloating(refuse == 0);
    int asked = 0;
    // The handler and its counter are replaced on every pass, so asked counts only that pass.
    locked->OnCanFloat = [&](TObject*, bool& Allow) {
      ++asked;
      Allow = false;
    };
    Drag(Grip(locked), {[&] { testinput::MouseMove(TPoint{200, 300}); },
                        [&] {
                          EXPECT_EQ(locked->AdvDockPanel(), top);
                          testinput::MouseUp();
                        }});
    EXPECT_EQ(locked->GetToolBarState(), tsDocked);
    EXPECT_EQ(asked > 0, refuse == 0);
    ExpectSound("refused");
  }
}

TEST_F(ToolBarDragTest, ClicksOnGripAndHandleFireNoOnClick) {
  TAdvDockPanel* top = NewPanel(daTop);
  Panels = {top};
  TZadEdevAzi* tb = NewToolBar(top);
  tb->SetLocked(true);  // a press in the grip starts no drag
  Form->Show();
  PumpPending();
  int clicks = 0;
  tb->OnClick = [&](TObject*) { ++clicks; };
  ASSERT_TRUE(tb->PtInRightHandle(TPoint{tb->Width() - 2, 5}));
  // The grip at x = 3 and the right handle at Width - 2 give no click; only the middle point at
  // 304 fires OnClick.
  testinput::Click(tb, TPoint{3, 5});
  testinput::Click(tb, TPoint{tb->Width() - 2, 5});
  EXPECT_EQ(clicks, 0);
  testinput::Click(tb, TPoint{tb->Width() / 2, 5});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolBarDragTest, NeverDockedToolBarFloatsAndShows) {
  auto* tb = new TZadEdevAzi(Form.get());
  tb->SetName(u"Loose");
  Form->Show();
  // The toolbar has no panel; MakeFloating alone must create and show its window at (120, 130).
  tb->MakeFloating(120, 130, true);
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  EXPECT_EQ(tb->GetToolBarState(), tsFloating);
  EXPECT_TRUE(tb->FloatingWindow()->Visible());
  EXPECT_EQ(tb->GetPosition(), (TPoint{120, 130}));
  // The floating window is wider than the toolbar it holds.
  EXPECT_GT(tb->FloatingWindow()->Width(), tb->Width());
  // Closing hides it and tells the program.
  int closed = 0;
  tb->OnClose = [&](TObject*) { ++closed; };
  tb->CloseFloating();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(tb->Visible());
  EXPECT_FALSE(tb->FloatingWindow()->Visible());
}

TEST_F(ToolBarDragTest, CloseButtonDocksBackWithAutoDockOnClose) {
  TAdvDockPanel* top = NewPanel(daTop);
  Panels = {top};
  TZadEdevAzi* tb = NewToolBar(top);
  Form->Show();
  PumpPending();
  tb->SetAutoDockOnClose(true);
  tb->MakeFloating(200, 200, true);
  ASSERT_EQ(tb->GetToolBarState(), tsFloating);
  const TRect close = tb->GetCloseButtonRect();
  ASSERT_FALSE(close.IsEmpty());
  // The click goes to the centre of the close button, in the toolbar's client coordinates.
  testinput::Click(tb, TPoint{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2});
  // Pumped so that whatever the click queued has run before the checks.
  PumpPending();
  EXPECT_EQ(tb->AdvDockPanel(), top);
  EXPECT_EQ(tb->FloatingWindow(), nullptr);
  ExpectSound("docked back");
}

}  // namespace toolbar

namespace toolbar {

// Dragged across into the row before, onto the grip of the toolbar there,
// a toolbar takes that place on a top and a bottom panel, at 96 and at 144
// pixels per inch.
TEST_F(ToolBarDragTest, DraggedOntoTheToolBarOfTheRowBeforeTakesItsPlaceOnEverySideAndScale) {
  // Saves the global scale on entry and restores it in its destructor, so a failed ASSERT that
  // leaves the test early still puts it back.
  struct TScaleKept {
    Single Scale = ToolBarDPIScale;
    bool Set = ToolBarScaleSet;
    ~TScaleKept() {
      ToolBarDPIScale = Scale;
      ToolBarScaleSet = Set;
    }
  } kept;
  struct Case {
    TDockAlign Align;
    Single Scale;
  };
  for (const Case c : {Case{daTop, 1.0f}, Case{daTop, 1.5f}, Case{daBottom, 1.0f}, Case{daBottom, 1.5f}}) {
    SCOPED_TRACE(std::string(c.Align == daTop ? "top" : "bottom") + " panel at scale " + std::to_string(c.Scale));
    TearDown();
    SetUp();
    // The scale is set after SetUp and before the panel and toolbars are made, so they are laid
    // out at that scale.
    ToolBarDPIScale = c.Scale;
    ToolBarScaleSet = true;
    TAdvDockPanel* p = NewPanel(c.Align);
    Panels = {p};
    TZadEdevAzi* a = NewToolBar(p);
    TZadEdevAzi* b = NewToolBar(p);
    Form->Show();
    PumpPending();
    // The setup must put b in row 1, directly under a, before the drag means anything.
    ASSERT_EQ(b->Row(), 1);
    ASSERT_EQ(b->Left(), a->Left());
    // Takes the centre of GetDragGripRect, unlike Grip, which always uses x = 3.
    auto grip = [](TAdvCustomToolBar* T) {
      const TRect g = T->GetDragGripRect();
      return T->ClientToScreen(TPoint{(g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2});
    };
    const TPoint start = grip(b);
    // Keeps b's grip X and takes the Y of a's grip, which lies in row 0.
    const TPoint target{start.X, grip(a).Y};
    Drag(start, {[&] { testinput::MouseMove(target); },
                 [&] {
                   ExpectSound("in the row before");
                   testinput::MouseUp();
                 }});
    EXPECT_EQ(b->AdvDockPanel(), p);
    // Afterwards the panel has one row, with b in row 0 to the left of a.
    EXPECT_EQ(p->RowCount(), 1);
    EXPECT_EQ(b->Row(), 0);
    EXPECT_LT(b->Left(), a->Left());
    ExpectSound("after the release");
  }
}

}  // namespace toolbar
