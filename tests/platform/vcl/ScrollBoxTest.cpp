// The scroll box: ranges worked out from the children, positions kept within
// them, children moved by scrolling, and the bars driven by the pointer, the
// held button's repeat and the wheel.
#include "platform/vcl/ScrollBox.h"

#include "platform/gdi/Gdi.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

constexpr int kBar = 17;  // the system's scroll bar width

class ScrollBoxTest : public VclTest {
 protected:
  // A borderless 200 x 100 box on a form, with a windowed panel and a windowless shape in it.
  void SetUp() override {
    VclTest::SetUp();
    Form = NewForm(300, 200);
    Box = new TScrollBox(Form);
    Box->SetParent(Form);
    Box->SetBorderStyle(bsNone);
    Box->SetBounds(10, 10, 200, 100);
    Panel = new TPanel(Form);
    Panel->SetParent(Box);
    Panel->SetBounds(10, 20, 50, 300);
    Shape = new TShape(Form);
    Shape->SetParent(Box);
    Shape->SetBounds(0, 250, 30, 30);
    Form->Show();
    Settle();
  }
  // The screen point of a window point of the box (its frame's origin).
  TPoint BoxPoint(int X, int Y) const { return Box->ClientToScreen({X, Y}); }

  TForm* Form = nullptr;
  TScrollBox* Box = nullptr;
  TPanel* Panel = nullptr;
  TShape* Shape = nullptr;
};

TEST_F(ScrollBoxTest, RangesFollowTheChildrenAndPositionsStayWithinThem) {
  TControlScrollBar* v = Box->VertScrollBar();
  TControlScrollBar* h = Box->HorzScrollBar();
  EXPECT_EQ(v->Range(), 320) << "the panel's bottom edge";
  EXPECT_EQ(h->Range(), 60);
  EXPECT_TRUE(v->IsScrollBarVisible());
  EXPECT_FALSE(h->IsScrollBarVisible());
  EXPECT_EQ(Box->ClientWidth(), 200 - kBar) << "the bar takes its width from the client area";
  EXPECT_EQ(Box->ClientHeight(), 100);
  EXPECT_EQ(v->MaxPosition(), 220);

  struct Case {
    int asked, kept;
  } cases[] = {{50, 50}, {1000, 220}, {-5, 0}, {219, 219}, {0, 0}};
  for (const Case& c : cases) {
    v->SetPosition(c.asked);
    EXPECT_EQ(v->Position(), c.kept) << c.asked;
    EXPECT_EQ(Panel->Top(), 20 - c.kept) << c.asked;
    EXPECT_EQ(Shape->Top(), 250 - c.kept) << c.asked;
    EXPECT_EQ(Panel->Left(), 10);
    EXPECT_EQ(v->Range(), 320) << "scrolling leaves the range as it was";
  }

  // Content that shrinks takes the position back with it; content that fits hides the bar.
  v->SetPosition(200);
  Panel->SetHeight(150);  // bottom at 170 in the content
  EXPECT_EQ(v->Range(), 280) << "the shape's bottom edge now";
  EXPECT_EQ(v->Position(), 180);
  EXPECT_EQ(Shape->Top(), 250 - 180);
  Shape->Hide();
  EXPECT_EQ(v->Range(), 170);
  EXPECT_EQ(v->Position(), 70);
  EXPECT_EQ(Panel->Top(), 20 - 70);
  Panel->SetHeight(60);
  EXPECT_FALSE(v->IsScrollBarVisible());
  EXPECT_EQ(v->Position(), 0);
  EXPECT_EQ(Panel->Top(), 20);
  EXPECT_EQ(Box->ClientWidth(), 200);

  // A wide child calls for the horizontal bar, which narrows the height: both show.
  Panel->SetBounds(10, 20, 195, 90);
  EXPECT_TRUE(h->IsScrollBarVisible());
  EXPECT_TRUE(v->IsScrollBarVisible()) << "110 does not fit into 100 - 17";
  EXPECT_EQ(Box->ClientWidth(), 200 - kBar);
  EXPECT_EQ(Box->ClientHeight(), 100 - kBar);
  EXPECT_EQ(h->MaxPosition(), 205 - (200 - kBar));
  h->SetPosition(500);
  EXPECT_EQ(Panel->Left(), 10 - h->MaxPosition());

  // Without AutoScroll the range is the caller's.
  Box->SetAutoScroll(false);
  EXPECT_EQ(v->Range(), 0);
  EXPECT_EQ(Panel->Left(), 10) << "no range, no scrolling";
  v->SetRange(1000);
  v->SetPosition(900);
  EXPECT_EQ(v->Position(), 1000 - Box->ClientHeight());
}

TEST_F(ScrollBoxTest, TopAlignedChildrenTakeTheWidthAndScrollWithTheContent) {
  Panel->SetAlign(alTop);
  EXPECT_EQ(Panel->Width(), 200 - kBar) << "the client width beside the bar";
  EXPECT_EQ(Box->HorzScrollBar()->Range(), 30) << "a top-aligned child is no horizontal content";
  Box->VertScrollBar()->SetPosition(70);
  EXPECT_EQ(Panel->Top(), -70);
  Box->Realign();
  EXPECT_EQ(Panel->Top(), -70) << "aligning again keeps the scrolled place";
}

TEST_F(ScrollBoxTest, ScrollInViewShowsAChild) {
  Box->ScrollInView(Shape);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 280 - 100) << "as little as shows its bottom";
  EXPECT_EQ(Shape->Top() + Shape->Height(), Box->ClientHeight());
  Box->ScrollInView(Panel);
  EXPECT_EQ(Panel->Top(), 0) << "a child taller than the box: its top";
  Box->ScrollInView(Form);
  EXPECT_EQ(Panel->Top(), 0) << "not a child: nothing moves";
}

TEST_F(ScrollBoxTest, BarsTakePressesAndRepeatWhileHeld) {
  TVirtualClock clock;
  TControlScrollBar* v = Box->VertScrollBar();
  const int barX = 200 - kBar / 2;
  struct Case {
    int y;     // window point on the bar
    int moved; // the position after one press
  } cases[] = {
      {100 - 5, 8},    // the down arrow: a line (Increment)
      {100 - 30, 100}, // the track below the thumb: a page (the client height)
  };
  for (const Case& c : cases) {
    v->SetPosition(0);
    testinput::MouseMove(BoxPoint(barX, c.y));
    testinput::MouseDown();
    EXPECT_EQ(v->Position(), c.moved) << c.y;
    testinput::MouseUp();
    clock.Advance(1000);
    EXPECT_EQ(v->Position(), c.moved) << "released: no repeat";
  }
  // Held on the down arrow: another line after 400 ms, then one every 50 ms.
  v->SetPosition(0);
  testinput::MouseMove(BoxPoint(barX, 95));
  testinput::MouseDown();
  EXPECT_EQ(v->Position(), 8);
  clock.Advance(399);
  EXPECT_EQ(v->Position(), 8);
  clock.Advance(1);
  EXPECT_EQ(v->Position(), 16);
  clock.Advance(100);
  EXPECT_EQ(v->Position(), 32);
  // The pointer off the arrow pauses the repeat.
  testinput::MouseMove(BoxPoint(barX, 50));
  clock.Advance(200);
  EXPECT_EQ(v->Position(), 32);
  testinput::MouseUp();
  // The up arrow goes back a line.
  testinput::Click(Box, {barX, 3});
  EXPECT_EQ(v->Position(), 24);
}

TEST_F(ScrollBoxTest, TheThumbFollowsThePointer) {
  TControlScrollBar* v = Box->VertScrollBar();
  const int barX = 200 - kBar / 2;
  // Track 100 - 2 x 17 = 66 pixels; the thumb 66 x 100 / 320 = 20 of them, at the top.
  for (bool tracking : {false, true}) {
    SCOPED_TRACE(tracking);
    v->SetTracking(tracking);
    v->SetPosition(0);
    testinput::MouseMove(BoxPoint(barX, kBar + 5));
    testinput::MouseDown();
    testinput::MouseMove(BoxPoint(barX, kBar + 5 + 23));  // half the thumb's free way (46)
    EXPECT_EQ(v->Position(), tracking ? 110 : 0) << "the content follows at once only when tracking";
    testinput::MouseMove(BoxPoint(barX, 500));  // far beyond the bar: the thumb stops at the end
    testinput::MouseUp();
    EXPECT_EQ(v->Position(), 220);
    EXPECT_EQ(Panel->Top(), 20 - 220);
  }
}

TEST_F(ScrollBoxTest, ScrollMessagesOfAScrollBarControlLeaveTheWindowsOwnBarsAlone) {
  // A scroll bar control names itself in lParam; only lParam 0 is about the box's own bars.
  TControlScrollBar* v = Box->VertScrollBar();
  const LPARAM control = LPARAM(Panel->Handle());
  struct Case {
    WPARAM wParam;
    LPARAM lParam;
    int after;  // from position 40
  } cases[] = {
      {MAKEWPARAM(SB_THUMBPOSITION, 90), control, 40},
      {MAKEWPARAM(SB_THUMBPOSITION, 90), 7, 40},
      {SB_LINEDOWN, control, 40},
      {SB_BOTTOM, control, 40},
      {MAKEWPARAM(SB_THUMBPOSITION, 90), 0, 90},
      {SB_LINEDOWN, 0, 48},
      {SB_BOTTOM, 0, 220},
  };
  for (const Case& c : cases) {
    v->SetPosition(40);
    SendMessage(Box->Handle(), WM_VSCROLL, c.wParam, c.lParam);
    EXPECT_EQ(v->Position(), c.after) << LOWORD(c.wParam) << " lParam " << c.lParam;
  }
}

TEST_F(ScrollBoxTest, ADraggedThumbReachesPositionsBeyondSixteenBits) {
  // The messages' high word holds 16 bits; the bar still goes the whole way.
  Panel->SetHeight(200000);
  TControlScrollBar* v = Box->VertScrollBar();
  const int barX = 200 - kBar / 2;
  const int max = v->MaxPosition();
  ASSERT_GT(max, 0xFFFF);
  for (bool tracking : {false, true}) {
    SCOPED_TRACE(tracking);
    v->SetTracking(tracking);
    v->SetPosition(0);
    testinput::MouseMove(BoxPoint(barX, kBar + 1));
    testinput::MouseDown();
    testinput::MouseMove(BoxPoint(barX, 60));
    EXPECT_GT(v->Position(), tracking ? 0xFFFF : -1);
    testinput::MouseMove(BoxPoint(barX, 500));
    EXPECT_EQ(v->Position(), tracking ? max : 0);
    testinput::MouseUp();
    EXPECT_EQ(v->Position(), max);
  }
}

TEST_F(ScrollBoxTest, TheWheelScrollsLinesAndKeepsPartNotches) {
  auto* edit = new TEdit(Form);
  edit->SetParent(Box);
  edit->SetBounds(100, 10, 60, 21);
  edit->SetFocus();
  TControlScrollBar* v = Box->VertScrollBar();
  testinput::MouseMove(BoxPoint(50, 50));
  testinput::MouseWheel(-WHEEL_DELTA);
  EXPECT_EQ(v->Position(), 3 * 8) << "a notch: the system's three lines";
  testinput::MouseWheel(-WHEEL_DELTA / 2);
  testinput::MouseWheel(-WHEEL_DELTA / 2);
  EXPECT_EQ(v->Position(), 2 * 3 * 8) << "two half notches make one";
  testinput::MouseWheel(10 * WHEEL_DELTA);
  EXPECT_EQ(v->Position(), 0);
  // Shift turns it sideways; without sideways content nothing scrolls and the turn goes on up.
  bool formSaw = false;
  Form->OnMouseWheel = [&](TObject*, TShiftState, Integer, TPoint, bool&) { formSaw = true; };
  testinput::MouseWheel(-WHEEL_DELTA, {ssShift});
  EXPECT_EQ(v->Position(), 0);
  EXPECT_TRUE(formSaw);
}

TEST_F(ScrollBoxTest, BarsAndBorderAreDrawnOverTheChildren) {
  Box->SetBorderStyle(bsSingle);
  Panel->SetBevelOuter(bvNone);
  Panel->SetParentBackground(false);
  Panel->SetColor(clRed);
  Shape->Brush()->SetColor(clLime);
  Shape->Pen()->SetColor(clLime);
  Shape->SetBounds(0, 60, 230, 20);  // reaches under the vertical bar (and calls for the horizontal one)
  Settle();
  auto before = testinput::Grab(Box);
  ASSERT_EQ(before->Width(), 200);
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(PixelOf(before.get(), 200 - 2 - kBar / 2, 2 + 3), face) << "the up arrow's button";
  ASSERT_TRUE(Box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_NE(PixelOf(before.get(), 200 - 2 - 3, 2 + 65), clLime) << "the bar stays over the child";
  EXPECT_EQ(PixelOf(before.get(), 2 + 20, 2 + 30), clRed) << "the panel at 20, 30";
  EXPECT_EQ(PixelOf(before.get(), 2 + 5, 2 + 65), clLime);
  EXPECT_NE(PixelOf(before.get(), 2 + 20, 2 + 15), clRed) << "above the panel";
  Box->VertScrollBar()->SetPosition(70);
  Settle();
  auto after = testinput::Grab(Box);
  EXPECT_EQ(PixelOf(after.get(), 2 + 5, 2 + 5), clLime) << "the shape moved up by 70";
  EXPECT_EQ(PixelOf(after.get(), 2 + 20, 2 + 15), clRed) << "the panel's window moved up by 70";
}

}  // namespace
