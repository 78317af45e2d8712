// What a toolbar paints, by sampled pixels: grip, separators, caption,
// border, bevel, right handle in its states with its marker, chevrons and
// arrows, the full-size fill, the floating caption's buttons and the
// corners of a docked toolbar, at 96 and at 144 pixels per inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "menus/AdvMenuStyler.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/OptionSelector.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace {

constexpr TColor Green = 0x00AA00, Blue = 0xCC0000, Red = 0x0000DD, Grey = 0x808080;

bool Close(TColor a, TColor b, int tol = 8) {
  a = ColorToRGB(a);
  b = ColorToRGB(b);
  for (int s = 0; s < 24; s += 8) {
    const int d = int((DWORD(a) >> s) & 0xFF) - int((DWORD(b) >> s) & 0xFF);
    if (d > tol || d < -tol) return false;
  }
  return true;
}

// Close, saying both colours when they differ.
::testing::AssertionResult Near(TColor Got, TColor Want, int Tol = 8) {
  if (Close(Got, Want, Tol)) return ::testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "painted %06X, wanted %06X", unsigned(ColorToRGB(Got)), unsigned(ColorToRGB(Want)));
  return ::testing::AssertionFailure() << text;
}

class ToolBarPaint : public ::testing::TestWithParam<Single> {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    OldScale = ToolBarDPIScale;
    OldPPI = ToolBarPPI;
    ToolBarDPIScale = GetParam();
    // The scale stands for the form's own resolution, whatever resolution
    // an earlier test left the family at.
    ToolBarPPI = 96;
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 200);
    Form->SetColor(0xFFFFFF);
    Tb = new TZadEdevAzi(Form.get());
    Tb->SetName(u"Painted");
    Tb->SetParent(Form.get());
    Tb->SetAutoSize(false);  // a fixed size to sample
    Tb->SetBounds(0, 0, 200, 26);
    // A plain background: one colour, no round edges.
    S()->Color()->SetColor(Green);
    S()->Color()->SetColorTo(clNone);
    S()->SetRoundEdges(false);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    ToolBarDPIScale = OldScale;
    ToolBarPPI = OldPPI;
  }
  TCustomZadEdevAziStyler* S() { return Tb->CurrentToolBarStyler(); }
  // What the toolbar paints now (a setting that only the painting reads,
  // such as a constraint, asks for no repaint of its own).
  std::unique_ptr<TBitmap> Shot() {
    // Shown once: showing it again activates the form, which takes the
    // activation from an open popup, and the popup hides, as it does when
    // the user clicks the form (at once or a moment later, by the load).
    if (!Form->Visible()) Form->Show();
    Tb->Invalidate();
    PumpPending();
    testinput::PaintPending();
    return testinput::Grab(Tb);
  }
  static TColor Px(const std::unique_ptr<TBitmap>& b, int x, int y) { return b->Canvas()->Pixels(x, y); }
  Integer N(Integer k) const { return ScaleToolBarSize(k, GetParam()); }

  std::unique_ptr<TForm> Form;
  TZadEdevAzi* Tb = nullptr;
  Single OldScale = 1.0f;
  Integer OldPPI = 96;
};

TEST_P(ToolBarPaint, DotsGripDrawsItsDots) {
  auto b = Shot();
  ASSERT_EQ(b->Height(), 26);
  // (26 - 8) div 4 = 4 dots from y = 5, 4 apart, each a shadow square over a white one.
  for (int y : {5, 9, 13, 17}) {
    EXPECT_TRUE(Near(Px(b, 4, y), clBtnShadow)) << y;
    EXPECT_TRUE(Near(Px(b, 6, y + 2), 0xFFFFFF)) << y;
  }
  EXPECT_TRUE(Near(Px(b, 4, 21), Green));  // no fifth dot
  EXPECT_TRUE(Near(Px(b, 40, 12), Green));
}

TEST_P(ToolBarPaint, SeparatorDrawsAnEtchedLine) {
  auto* a = new TButton(Form.get());
  a->SetBounds(50, 3, 30, 20);
  a->SetParent(Tb);
  auto* sep = new TZadEdevAziSeparator(Form.get());
  sep->SetBounds(100, 3, 10, 20);
  sep->SetParent(Tb);
  auto b = Shot();
  const int x = sep->Left() + sep->Width() / 2;
  const int y = sep->Top() + sep->Height() / 2;
  EXPECT_TRUE(Near(Px(b, x, y), clBtnShadow));
  EXPECT_TRUE(Near(Px(b, x + 1, y), 0xFFFFFF));
  EXPECT_TRUE(Near(Px(b, x - 2, y), Green));
  // Ends 3 pixels short of the separator's top.
  EXPECT_TRUE(Near(Px(b, x, sep->Top() + 1), Green));
}

TEST_P(ToolBarPaint, CaptionStripAndControlsBelowIt) {
  Tb->SetShowCaption(true);
  Tb->SetCaption(u"Tools");
  S()->CaptionAppearance()->SetCaptionColor(Grey);
  S()->CaptionAppearance()->SetCaptionColorTo(clNone);
  auto* a = new TButton(Form.get());
  a->SetBounds(50, 3, 150, 20);
  a->SetParent(Tb);
  Tb->SetAutoSize(true);
  auto b = Shot();
  const Integer h = N(16);
  EXPECT_EQ(a->Top(), h + 2);
  EXPECT_EQ(Tb->Height(), 26 + h);
  // The strip's last row is caption colour, the row below is background.
  EXPECT_TRUE(Near(Px(b, 100, h - 1), Grey));
  EXPECT_TRUE(Near(Px(b, 8, h + 1), Green));
  // The caption text (white on grey) is there.
  int light = 0;
  for (int x = 10; x < 60; ++x)
    for (int y = 0; y < h; ++y) light += Close(Px(b, x, y), 0xFFFFFF, 60);
  EXPECT_GT(light, 5);
}

TEST_P(ToolBarPaint, CaptionFillWithOnlyItsToColour) {
  Tb->SetShowCaption(true);
  S()->CaptionAppearance()->SetCaptionColor(clNone);
  S()->CaptionAppearance()->SetCaptionColorTo(Blue);
  auto b = Shot();
  EXPECT_TRUE(Near(Px(b, 150, 2), Blue));
}

TEST_P(ToolBarPaint, BorderSquareAndRounded) {
  S()->SetBorderColor(Red);
  {
    auto b = Shot();
    EXPECT_TRUE(Near(Px(b, 0, 12), Red));
    EXPECT_TRUE(Near(Px(b, 100, 0), Red));
    EXPECT_TRUE(Near(Px(b, Tb->Width() - 1, 12), Red));
    EXPECT_TRUE(Near(Px(b, 0, 0), Red));
  }
  S()->SetRoundEdges(true);
  auto b = Shot();
  EXPECT_TRUE(Near(Px(b, 0, 12), Red));
  EXPECT_FALSE(Close(Px(b, 0, 0), Red));  // the corner is rounded off
}

TEST_P(ToolBarPaint, RightHandleWidthFollowsTheScale) {
  S()->SetRightHandleColor(Blue);
  S()->SetRightHandleColorTo(clNone);
  Tb->SetShowOptionIndicator(false);
  auto b = Shot();
  const int w = Tb->Width();
  const TRect r = Tb->GetRightHandleRect();
  EXPECT_EQ(r.Left, w - N(14) - 1);
  EXPECT_TRUE(Near(Px(b, r.Left + 5, 12), Blue));
  EXPECT_TRUE(Near(Px(b, r.Left + 1, 12), Green));  // the first 3 pixels are not filled
  EXPECT_TRUE(Near(Px(b, w - N(14) - 4, 12), Green));
}

TEST_P(ToolBarPaint, NoneColoursPaintNothing) {
  // A handle whose colours are both clNone leaves the background showing.
  S()->SetRightHandleColor(clNone);
  S()->SetRightHandleColorTo(clNone);
  S()->SetRightHandleColorHot(clNone);
  Tb->SetShowOptionIndicator(false);
  S()->SetBorderColor(clNone);
  auto b = Shot();
  const TRect r = Tb->GetRightHandleRect();
  EXPECT_TRUE(Near(Px(b, r.Left + 6, 12), Green));
  EXPECT_TRUE(Near(Px(b, 0, 12), Green));
}

TEST_P(ToolBarPaint, NothingPaintsInsideAnUpdate) {
  auto before = Shot();
  Tb->BeginUpdate();
  S()->Color()->SetColor(Blue);
  auto during = Shot();
  EXPECT_FALSE(Close(Px(during, 40, 12), Blue));
  Tb->EndUpdate();
  auto after = Shot();
  EXPECT_TRUE(Near(Px(after, 40, 12), Blue));
}

TEST_P(ToolBarPaint, TiledBackgroundPicture) {
  TBitmap tile(4, 4);
  tile.Canvas()->Brush()->SetColor(Red);
  tile.Canvas()->FillRect(TRect{0, 0, 4, 4});
  S()->SetBackGround(&tile);
  S()->SetBackGroundDisplay(bdCenter);
  S()->SetBackGroundDisplay(bdTile);
  auto b = Shot();
  EXPECT_TRUE(Near(Px(b, 40, 12), Red));
  EXPECT_TRUE(Near(Px(b, 150, 20), Red));
}

TEST_P(ToolBarPaint, VerticalCaptionRunsAlongTheSide) {
  Tb->SetShowCaption(true);
  Tb->SetCaption(u"Tools");
  S()->CaptionAppearance()->SetCaptionColor(Grey);
  S()->CaptionAppearance()->SetCaptionColorTo(clNone);
  Tb->SetDockPosition(daLeft);
  // Turning sets length constraints; a fixed toolbar without AutoSize drops them.
  Tb->SetAutoSize(true);
  Tb->SetAutoSize(false);
  Tb->SetBounds(0, 0, 40, 150);
  auto b = Shot();
  const Integer h = N(16);
  EXPECT_EQ(Tb->GetCaptionRect(), (TRect{0, 0, h, 150}));
  EXPECT_TRUE(Near(Px(b, h - 1, 60), Grey));
  int light = 0;
  for (int y = 20; y < 134; ++y)  // below the grip, above the right handle
    for (int x = 0; x < h; ++x) light += Close(Px(b, x, y), 0xFFFFFF, 60);
  EXPECT_GT(light, 5);
}

TEST_P(ToolBarPaint, CaptionOptionIndicatorWhenTheRightHandleIsOff) {
  Tb->SetShowCaption(true);
  Tb->SetShowRightHandle(false);
  S()->GlowButtonAppearance()->SetColorHot(Blue);
  S()->GlowButtonAppearance()->SetColorHotTo(Blue);
  S()->GlowButtonAppearance()->SetColorMirrorHot(Blue);
  S()->GlowButtonAppearance()->SetColorMirrorHotTo(Blue);
  const TRect r = Tb->GetCaptionOptionRect();
  ASSERT_GE(r.Left, 0);
  EXPECT_EQ(r.Right, Tb->Width() - 1);
  Tb->SetCaptionOptionState(true, false);
  auto b = Shot();
  EXPECT_TRUE(Near(Px(b, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), Blue, 40));
  Tb->SetCaptionOptionState(false, false);
  auto normal = Shot();
  EXPECT_FALSE(Close(Px(normal, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), Blue, 40));
}

TEST_P(ToolBarPaint, BevelLoweredAndRaised) {
  Tb->SetShowRightHandle(false);
  S()->SetUseBevel(true);
  S()->SetBevel(bvLowered);
  {
    auto b = Shot();
    EXPECT_TRUE(Near(Px(b, 1, 12), clBtnShadow));
    EXPECT_TRUE(Near(Px(b, 100, 1), clBtnShadow));
    EXPECT_TRUE(Near(Px(b, Tb->Width() - 1, 12), 0xFFFFFF));
    EXPECT_TRUE(Near(Px(b, 100, Tb->Height() - 1), 0xFFFFFF));
  }
  S()->SetBevel(bvRaised);
  auto b = Shot();
  EXPECT_TRUE(Near(Px(b, 0, 12), 0xFFFFFF));
  EXPECT_TRUE(Near(Px(b, 100, 0), 0xFFFFFF));
  EXPECT_TRUE(Near(Px(b, Tb->Width() - 1, 12), clBtnShadow));
  EXPECT_TRUE(Near(Px(b, 100, Tb->Height() - 1), clBtnShadow));
}

// The right handle: normal, hot, pressed, and pressed while its popup shows.
TEST_P(ToolBarPaint, RightHandleStates) {
  S()->SetRoundEdges(false);
  S()->SetRightHandleColor(Blue);
  S()->SetRightHandleColorTo(clNone);
  S()->SetRightHandleColorHot(Red);
  S()->SetRightHandleColorHotTo(clNone);
  S()->SetRightHandleColorDown(Grey);
  S()->SetRightHandleColorDownTo(clNone);
  Tb->SetShowOptionIndicator(false);
  const TRect r = Tb->GetRightHandleRect();
  const int x = r.Left + 6, y = 12;
  EXPECT_TRUE(Near(Px(Shot(), x, y), Blue));
  Tb->SetHotPopupIndicator(true);
  EXPECT_TRUE(Near(Px(Shot(), x, y), Red));
  Tb->SetDownPopupIndicator(true);
  EXPECT_TRUE(Near(Px(Shot(), x, y), Grey));
  Tb->SetDownPopupIndicator(false);
  Tb->SetHotPopupIndicator(false);
  // A hidden control makes the popup show; while it does, the handle is pressed.
  auto* a = new TButton(Form.get());
  a->SetBounds(50, 3, 30, 20);
  a->SetParent(Tb);
  Tb->LUHidedControls()->Add(a);
  Tb->ShowOptionWindow(0, 0, false);
  ASSERT_TRUE(Tb->OptionWindow() != nullptr && Tb->OptionWindow()->Visible());
  EXPECT_TRUE(Near(Px(Shot(), x, y), Grey)) << "pressed while its popup shows";
  Tb->HideOptionWindow();
  EXPECT_TRUE(Near(Px(Shot(), x, y), Blue));
}

// The default look (no styler assigned, no preset) draws the right handle in
// its grey at rest and its light colour when hot: a gradient to a dark grey,
// never to black.
TEST_P(ToolBarPaint, DefaultLookHandleIsNoBlackGradient) {
  Tb->SetShowOptionIndicator(false);
  const TRect r = Tb->GetRightHandleRect();
  for (const bool hot : {false, true}) {
    SCOPED_TRACE(hot ? "hot" : "at rest");
    Tb->SetHotPopupIndicator(hot);
    const auto b = Shot();
    // Down the handle's middle column, from top to bottom (the gradient runs
    // across the toolbar): no pixel darker than the grey of the scroll bars.
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y) {
      const DWORD c = DWORD(ColorToRGB(Px(b, (r.Left + r.Right) / 2, y)));
      const int darkest = std::min({int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)});
      EXPECT_GE(darkest, 0x70) << "row " << y;
    }
  }
}

// The hidden-controls marker (round edges) and chevrons (square ones) show
// only while the toolbar is shorter than its full length; the option arrow
// only when the handle opens something.
TEST_P(ToolBarPaint, HiddenMarkerChevronsAndOptionArrows) {
  S()->SetRightHandleColor(Blue);
  S()->SetRightHandleColorTo(clNone);
  S()->ButtonAppearance()->SetCaptionTextColor(0x000000);
  auto inkIn = [](const std::unique_ptr<TBitmap>& b, const TRect& r) {
    int n = 0;
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y) n += Close(Px(b, x, y), 0x000000, 60);
    return n;
  };
  const TRect r = Tb->GetRightHandleRect();
  // Where the Part draws the marker (top) and the arrow (bottom) of the handle.
  const TRect marker{r.Right - 11, r.Top + 4, r.Right - 2, r.Top + 10};
  const TRect arrow{r.Right - N(10), r.Bottom - N(12), r.Right - 2, r.Bottom - 3};
  for (const bool round : {true, false}) {
    SCOPED_TRACE(round ? "round edges" : "square edges");
    S()->SetRoundEdges(round);
    Tb->Constraints()->SetMaxWidth(0);
    Tb->SetAutoOptionMenu(false);
    auto plain = Shot();
    EXPECT_EQ(inkIn(plain, marker), 0) << "nothing hidden: no marker";
    EXPECT_EQ(inkIn(plain, arrow), 0) << "nothing to open: no arrow";
    Tb->SetAutoOptionMenu(true);
    EXPECT_GT(inkIn(Shot(), arrow), 1) << "the add-or-remove list to open: an arrow";
    Tb->Constraints()->SetMaxWidth(Tb->Width() + 50);
    ASSERT_GT(Tb->GetGrowRoom(), 0);
    EXPECT_GT(inkIn(Shot(), marker), 1) << "shorter than its full length: the marker";
  }
}

// At 144 and 192 PPI the option arrow's bar lies over a shadow bar drawn
// with a pen as wide as the scale (rounded), the bar itself one pixel.
class OptionArrowPen : public ToolBarPaint {};

TEST_P(OptionArrowPen, TheShadowBarIsAsWideAsTheScaledPen) {
  Tb->SetBounds(0, 0, 200, 40);  // room for the scaled arrow
  S()->SetRoundEdges(true);
  S()->SetBorderColor(clNone);
  S()->SetRightHandleColor(Blue);
  S()->SetRightHandleColorTo(clNone);
  S()->ButtonAppearance()->SetCaptionTextColor(0x000000);  // its shadow is white
  Tb->SetAutoOptionMenu(true);
  const TRect r = Tb->GetRightHandleRect();
  auto b = Shot();
  // A column through the middle of both bars, above the triangles.
  const int x = r.Right - N(6);
  int black = 0, white = 0;
  for (int y = r.Bottom - N(11) - 2; y < r.Bottom - N(7) - 2; ++y) {
    black += Close(Px(b, x, y), 0x000000, 40);
    white += Close(Px(b, x, y), 0xFFFFFF, 40);
  }
  EXPECT_EQ(black, 1) << "the bar";
  EXPECT_EQ(white, N(1)) << "the shadow bar";
  // Each of its rows as long as the bar, one pixel right of it.
  const int bar = r.Bottom - N(11);
  for (int y = bar + 1; y <= bar + N(1); ++y) {
    int first = -1, n = 0;
    for (int px = r.Right - N(11); px < r.Right; ++px)
      if (Close(Px(b, px, y), 0xFFFFFF, 40)) {
        if (first < 0) first = px;
        ++n;
      }
    EXPECT_EQ(first, r.Right - N(9) + 1) << y;
    EXPECT_EQ(n, N(9) - N(4)) << y;
  }
}

INSTANTIATE_TEST_SUITE_P(FineScales, OptionArrowPen, ::testing::Values(1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<Single>& I) {
                           return I.param > 1.5f ? "PPI192" : "PPI144";
                         });

// A full-size toolbar fills with the dock colour of its styler (its
// panel's, which full size makes it take): a gradient docked, solid
// floating, and nothing at all with a transparent styler.
TEST_P(ToolBarPaint, FullSizeFillsWithTheDockColour) {
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  Tb->SetParent(panel);
  Tb->SetFullSize(true);
  ASSERT_EQ(S(), panel->CurrentToolBarStyler());
  S()->DockColor()->SetDirection(gdHorizontal);
  S()->DockColor()->SetColor(Blue);
  S()->DockColor()->SetColorTo(Red);
  {
    auto b = Shot();
    EXPECT_TRUE(Near(Px(b, 1, 12), Blue, 24)) << "gradient start";
    EXPECT_TRUE(Near(Px(b, Tb->Width() - 2, 12), Red, 24)) << "gradient end";
  }
  Tb->MakeFloating(300, 300, true);
  ASSERT_EQ(Tb->GetToolBarState(), tsFloating);
  ASSERT_TRUE(Tb->FullSize());
  S()->DockColor()->SetColor(Blue);
  S()->DockColor()->SetColorTo(Red);
  Tb->FloatingWindow()->SetColor(0xFFFFFF);
  const TRect c = Tb->GetControlsRect();
  EXPECT_TRUE(Near(Px(Shot(), c.Left + 40, c.Top + 4), Blue)) << "solid when floating";
  S()->SetTransparent(true);
  EXPECT_FALSE(Close(Px(Shot(), c.Left + 40, c.Top + 4), Blue)) << "a transparent styler fills nothing";
}

// The floating caption's close and option buttons in their three states.
TEST_P(ToolBarPaint, FloatingCaptionButtons) {
  S()->CaptionAppearance()->SetCaptionColor(Grey);
  S()->CaptionAppearance()->SetCaptionColorTo(clNone);
  Tb->SetAutoSize(true);
  // Floated from a shown form, its window shows at once.
  Form->Show();
  Tb->MakeFloating(300, 300, true);
  ASSERT_EQ(Tb->GetToolBarState(), tsFloating);
  TRootItem* root = S()->CurrentAdvMenuStyler()->RootItem();
  root->SetColor(Blue);
  root->SetHoverColor(Red);
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "close" : "option");
    const TRect r = close ? Tb->GetCloseButtonRect() : Tb->GetOptionButtonRect();
    ASSERT_FALSE(r.IsEmpty());
    auto set = [&](bool hot, bool down) {
      if (close)
        Tb->SetCloseButtonState(hot, down);
      else
        Tb->SetOptionButtonState(hot, down);
    };
    // The button's face beside its glyph (its first inner pixel).
    const int x = r.Left + 1, y = r.Top + 1;
    set(false, false);
    EXPECT_TRUE(Near(Px(Shot(), x, y), Grey));
    set(true, false);
    EXPECT_TRUE(Near(Px(Shot(), x, y), Red));
    set(true, true);
    EXPECT_TRUE(Near(Px(Shot(), x, y), Blue));
    set(false, false);
  }
}

// Round edges of a docked toolbar take the panel's colour just outside it
// (its back buffer), at the far end too without a right handle.
TEST_P(ToolBarPaint, DockedCornersShowThePanel) {
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetToolBarStyler(nullptr);
  panel->CurrentToolBarStyler()->DockColor()->SetColor(Red);
  panel->CurrentToolBarStyler()->DockColor()->SetColorTo(clNone);
  Tb->SetParent(panel);
  Tb->SetParentStyler(false);
  S()->SetRoundEdges(true);
  S()->SetBorderColor(clNone);
  Tb->SetShowRightHandle(false);
  auto b = Shot();
  testinput::PaintPending();
  b = testinput::Grab(Tb);
  const int w = Tb->Width(), h = Tb->Height();
  // Each corner's pixel and its two neighbours along the edges.
  EXPECT_TRUE(Near(Px(b, 0, 0), Red)) << "top left";
  EXPECT_TRUE(Near(Px(b, 1, 0), Red)) << "top left";
  EXPECT_TRUE(Near(Px(b, 0, h - 1), Red)) << "bottom left";
  EXPECT_TRUE(Near(Px(b, 0, h - 2), Red)) << "bottom left";
  EXPECT_TRUE(Near(Px(b, w - 1, 0), Red)) << "top right";
  EXPECT_TRUE(Near(Px(b, w - 2, 0), Red)) << "top right";
  EXPECT_TRUE(Near(Px(b, w - 1, h - 1), Red)) << "bottom right";
  EXPECT_TRUE(Near(Px(b, w - 1, h - 2), Red)) << "bottom right";
  EXPECT_TRUE(Near(Px(b, 2, 2), Green)) << "inside the corner";
  EXPECT_TRUE(Near(Px(b, 40, 12), Green)) << "inside";
}

INSTANTIATE_TEST_SUITE_P(Scales, ToolBarPaint, ::testing::Values(1.0f, 1.5f),
                         [](const ::testing::TestParamInfo<Single>& I) { return I.param > 1.0f ? "PPI144" : "PPI96"; });

}  // namespace
}  // namespace toolbar
