// The caption layer over a pager's caption row: how the pager makes it,
// which presses start a top-edge resize and which reach its own mouse-down
// event, the drag of a maximized window, the sizing cursor per form state,
// the resize with its minimum height, double clicks with their position and
// the text painted through its event.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {
namespace caption_layer_test {
namespace {

// Shows a borderless 600 x 400 form at 300,300 with a one-page pager, and takes the pager's
// caption layer at 100,0, 300 x 26, with its mouse-down events recorded in Downs.
class CaptionLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    toolbar::InitializeToolBarShared();
    // A fixed width of 7 per character keeps text layout the same on every machine: "Document"
    // measures 56.
    toolbar::SetToolBarTextMeasure([](TCanvas*, const String& Text) { return Integer(Text.size()) * 7; });
    // One 1600 x 1000 monitor with a work area 960 high at 96 dpi, so form positions do not depend
    // on the test machine.
    monitors_internal::SetVirtualMonitors({{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, 96, true}});
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(300, 300, 600, 400);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    Pager->AddAdvPage(u"One");
    Pager->Loaded();
    Pager->SetTabStop(false);
    // The first call makes the layer; later calls return the same one.
    Layer = Pager->NeedCaptionLayer();
    Layer->SetBounds(100, 0, 300, 26);
    Layer->SetCaption(u"Document");
    Layer->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, Integer X, Integer Y) {
      Downs.push_back({B, X, Y});
    };
    Form->Show();
    // Lets showing and layout finish before a test starts.
    PumpPending();
  }
  void TearDown() override {
    // Releases both buttons so a test that stops mid-press leaves none held for the next.
    testinput::MouseUp(mbLeft);
    testinput::MouseUp(mbRight);
    Form.reset();
    PumpPending();
    // The form goes first, while the virtual monitor it was placed on still exists.
    monitors_internal::SetVirtualMonitors({});
    toolbar::SetToolBarTextMeasure(nullptr);
  }
  // Moves to P in layer coordinates, then presses there.
  void Press(TPoint P, TMouseButton B = mbLeft) {
    testinput::MouseMove(Layer, P);
    testinput::MouseDown(B);
  }
  struct TDown {
    TMouseButton Button;
    Integer X, Y;
  };
  // The form owns the pager and the pager the layer, so only the form is released by hand.
  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TCaptionLayer* Layer = nullptr;
  std::vector<TDown> Downs;
};

TEST_F(CaptionLayerTest, PagerMakesOneLayerBehindItsOtherChildren) {
  EXPECT_EQ(Pager->CaptionLayer(), Layer);
  EXPECT_EQ(Pager->NeedCaptionLayer(), Layer) << "made once";
  EXPECT_EQ(Layer->Owner(), Pager);
  EXPECT_EQ(Layer->Parent(), Pager);
  EXPECT_EQ(Layer->Align(), alNone);
  // Finds the first windowed child; the layer must be it.
  Integer firstWindowed = -1;
  for (Integer i = 0; i < Pager->ControlCount() && firstWindowed < 0; ++i)
    if (dynamic_cast<TWinControl*>(Pager->Controls(i)) != nullptr) firstWindowed = i;
  EXPECT_EQ(Pager->Controls(firstWindowed), Layer) << "sent to the back";
  EXPECT_TRUE(Layer->ControlStyle().Contains(csParentBackground));
  EXPECT_FALSE(Layer->ControlStyle().Contains(csOpaque));
  EXPECT_EQ(Layer->BackColor(), clNone);
  TAdvGlowButton* ref = Layer->RefGlowButton();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->Parent(), Layer);
  // The reference glow button sits 1 x 1 at 1,1, out of sight.
  EXPECT_EQ(ref->BoundsRect(), (TRect{1, 1, 2, 2}));
  EXPECT_FALSE(ref->TabStop());
  EXPECT_TRUE(ref->Transparent());
}

struct TPressCase {
  const char* Name;
  TMouseButton Button;
  Integer Y;
  bool Resizes;
  bool FiresMouseDown;
};
void PrintTo(const TPressCase& C, std::ostream* os) { *os << C.Name; }

class CaptionLayerPress : public CaptionLayerTest, public ::testing::WithParamInterface<TPressCase> {};

// A left press in rows 0 to 5 starts a top-edge resize and is not reported; a press at row 6 or
// lower, or with the right button anywhere, reaches OnMouseDown with its layer coordinates.
TEST_P(CaptionLayerPress, TopSixPixelsResizeElsewhereTheEventFires) {
  const TPressCase c = GetParam();
  Press(TPoint{40, c.Y}, c.Button);
  EXPECT_EQ(Layer->Resizing(), c.Resizes);
  if (c.Resizes) {
    EXPECT_EQ(Layer->ResizingClip(), rcTop);
  }
  ASSERT_EQ(Downs.size(), c.FiresMouseDown ? 1u : 0u);
  if (c.FiresMouseDown) {
    EXPECT_EQ(Downs[0].Button, c.Button);
    EXPECT_EQ(Downs[0].X, 40);
    EXPECT_EQ(Downs[0].Y, c.Y);
  }
  testinput::MouseUp(c.Button);
  // Releasing the button ends any resize.
  EXPECT_FALSE(Layer->Resizing());
}

INSTANTIATE_TEST_SUITE_P(Presses, CaptionLayerPress,
                         ::testing::Values(TPressCase{"LeftAtTheTop", mbLeft, 0, true, false},
                                           TPressCase{"LeftAtFive", mbLeft, 5, true, false},
                                           TPressCase{"LeftAtSix", mbLeft, 6, false, true},
                                           TPressCase{"LeftLower", mbLeft, 20, false, true},
                                           TPressCase{"RightAtTheTop", mbRight, 2, false, true},
                                           TPressCase{"RightLower", mbRight, 20, false, true}),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(CaptionLayerTest, PressOnAMaximizedFormHandsTheDragToTheForm) {
  std::vector<TMessage> seen;
  auto inner = Form->WindowProc;
  // Swallows the caption press so no real drag of the window starts during the test, and records
  // it.
  Form->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_NCLBUTTONDOWN) {
      seen.push_back(M);  // the window drag itself is not started here
      return;
    }
    inner(M);
  };
  Press(TPoint{40, 12});
  testinput::MouseUp(mbLeft);
  EXPECT_TRUE(seen.empty()) << "a normal form is not dragged from the layer";
  Form->SetWindowState(wsMaximized);
  PumpPending();
  // The first press already recorded one mouse-down.
  Downs.clear();
  Press(TPoint{40, 12});
  testinput::MouseUp(mbLeft);
  // Restored before the asserts, as the wrapper refers to locals of this test.
  Form->WindowProc = inner;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].WParam, WPARAM(HTCAPTION));
  // The request carries the press point in screen coordinates.
  EXPECT_EQ(PointFromLParam(seen[0].LParam), Layer->ClientToScreen(TPoint{40, 12}));
  EXPECT_EQ(Downs.size(), 1u) << "the event fires after the drag request";
}

struct TCursorCase {
  const char* Name;
  TFormBorderStyle Border;
  bool Maximized;
  bool Sizes;
};
void PrintTo(const TCursorCase& C, std::ostream* os) { *os << C.Name; }

class CaptionLayerCursor : public CaptionLayerTest, public ::testing::WithParamInterface<TCursorCase> {};

// Over rows 0 and 3 the cursor is the vertical sizing one only for borderless and sizeable forms
// that are not maximized; at row 6 it is always the default.
TEST_P(CaptionLayerCursor, SizingCursorOnlyOverTheBandOfASizeableNormalForm) {
  const TCursorCase c = GetParam();
  Form->SetBorderStyle(c.Border);
  if (c.Maximized) Form->SetWindowState(wsMaximized);
  PumpPending();
  // Starting below the band means the cursor change comes from entering it.
  testinput::MouseMove(Layer, TPoint{40, 12});
  testinput::MouseMove(Layer, TPoint{40, 3});
  EXPECT_EQ(Layer->Cursor(), c.Sizes ? crSizeNS : crDefault);
  testinput::MouseMove(Layer, TPoint{40, 0});
  EXPECT_EQ(Layer->Cursor(), c.Sizes ? crSizeNS : crDefault);
  testinput::MouseMove(Layer, TPoint{40, 6});
  EXPECT_EQ(Layer->Cursor(), crDefault);
}

INSTANTIATE_TEST_SUITE_P(Forms, CaptionLayerCursor,
                         ::testing::Values(TCursorCase{"Borderless", bsNone, false, true},
                                           TCursorCase{"Sizeable", bsSizeable, false, true},
                                           TCursorCase{"Maximized", bsNone, true, false},
                                           TCursorCase{"Single", bsSingle, false, false},
                                           TCursorCase{"Dialog", bsDialog, false, false},
                                           TCursorCase{"ToolWindow", bsToolWindow, false, false}),
                         [](const auto& I) { return std::string(I.param.Name); });

// The form starts at top 300, height 400, bottom 700.
TEST_F(CaptionLayerTest, DraggingTheTopEdgeMovesTheTopAndKeepsAMinimumHeight) {
  const TRect start = Form->BoundsRect();
  Press(TPoint{40, 0});
  ASSERT_TRUE(Layer->Resizing());
  // Ten pixels up: the top follows, the bottom stays.
  testinput::MouseMove(Layer, TPoint{40, -10}, TShiftState{ssLeft});
  EXPECT_EQ(Form->Top(), start.Top - 10);
  EXPECT_EQ(Form->Height(), start.Height() + 10);
  EXPECT_EQ(Layer->ResizingDir(), 1);
  EXPECT_EQ(Form->BoundsRect().Bottom, start.Bottom);
  // Far down: the form stops at its minimum, its bottom still in place.
  const Integer minHeight = Layer->MinFormHeight();
  ASSERT_GE(minHeight, Layer->Height());
  // Screen coordinates far below the bottom; the height stops at the layer's minimum and the top
  // moves so the bottom stays at 700.
  testinput::MouseMove(TPoint{Layer->ClientToScreen(TPoint{40, 0}).X, start.Bottom + 200}, TShiftState{ssLeft});
  EXPECT_EQ(Form->Height(), minHeight);
  EXPECT_EQ(Form->BoundsRect().Bottom, start.Bottom);
  testinput::MouseUp(mbLeft);
  EXPECT_FALSE(Layer->Resizing());
  EXPECT_EQ(Layer->ResizingDir(), 0);
  // Without a press the band only shows the cursor.
  const TRect after = Form->BoundsRect();
  testinput::MouseMove(Layer, TPoint{40, 2});
  testinput::MouseMove(Layer, TPoint{40, -5});
  EXPECT_EQ(Form->BoundsRect(), after);
  // The form's own minimum binds too.
  Form->SetBoundsRect(start);
  // A larger minimum from the form's constraints wins over the layer's.
  Form->Constraints()->SetMinHeight(300);
  PumpPending();
  Press(TPoint{40, 0});
  testinput::MouseMove(TPoint{Layer->ClientToScreen(TPoint{40, 0}).X, start.Bottom + 200}, TShiftState{ssLeft});
  EXPECT_EQ(Form->Height(), 300);
  EXPECT_EQ(Form->BoundsRect().Bottom, start.Bottom);
  testinput::MouseUp(mbLeft);
}

TEST_F(CaptionLayerTest, DoubleClickReportsItsPosition) {
  std::vector<TPoint> clicks;
  Layer->OnDoubleClick = [&](TObject* Sender, Integer X, Integer Y) {
    EXPECT_EQ(Sender, Layer);
    clicks.push_back(TPoint{X, Y});
  };
  testinput::MouseMove(Layer, TPoint{57, 14});
  // Down, up, double-click, up: the sequence of a real double click, which the layer reports once.
  testinput::MouseDown(mbLeft);
  testinput::MouseUp(mbLeft);
  testinput::MouseDoubleClick(mbLeft);
  testinput::MouseUp(mbLeft);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (TPoint{57, 14}));
}

TEST_F(CaptionLayerTest, PaintingHandsTextRectangleAndAlignmentToTheEvent) {
  std::vector<String> texts;
  TRect rect;
  // Starts as taCenter so the check below shows the event set it.
  TAlignment align = taCenter;
  Layer->OnTextPaint = [&](TObject*, String& Text, TRect& R, TAlignment& A) {
    texts.push_back(Text);
    rect = R;
    align = A;
  };
  Layer->Invalidate();
  testinput::PaintPending();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), u"Document");
  // The rectangle is the whole client area, 0,0,300,26.
  EXPECT_EQ(rect, Layer->ClientRect());
  EXPECT_EQ(align, taLeftJustify);
  // Erasing leaves the background alone.
  EXPECT_EQ(Layer->Perform(WM_ERASEBKGND, 0, 0), 1);
}

// The quick-access toolbar in the caption row sizes itself and the caption
// text after it moves: the layer paints again even when the size it takes
// is the one it had.
TEST_F(CaptionLayerTest, QuickAccessToolBarSizingPaintsTheLayerAgain) {
  // A quick-access toolbar placed in the pager's caption row.
  auto* q = new TAdvQuickAccessToolBar(Form.get());
  q->SetParent(Pager);
  ASSERT_TRUE(Pager->Caption()->Visible());
  q->UpdateSize();
  int paints = 0;
  Layer->OnTextPaint = [&](TObject*, String&, TRect&, TAlignment&) { ++paints; };
  testinput::PaintPending();
  // Counts only the paints after the second sizing, not those of the first.
  paints = 0;
  const TRect before = q->BoundsRect();
  q->UpdateSize();
  // The size it takes is the one it had, yet the layer still paints.
  ASSERT_EQ(q->BoundsRect(), before);
  testinput::PaintPending();
  EXPECT_GE(paints, 1);
  // A hidden layer is left alone.
  Layer->SetVisible(false);
  paints = 0;
  q->UpdateSize();
  testinput::PaintPending();
  EXPECT_EQ(paints, 0);
}

}  // namespace
}  // namespace caption_layer_test
}  // namespace ribbon
