// The toolbar unit's colour arithmetic, DPI state, messages and system tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/GuiTestApp.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/win/MessageLoop.h"
#include "toolbar_shared/ToolBarShared.h"

using namespace toolbar;

TEST(ToolBarColours, ConversionAndArithmeticTable) {
  struct Case {
    const char* What;
    TColor Got;
    TColor Want;
  };
  const TColor btnFace = ColorToRGB(clBtnFace);
  const Case cases[] = {
      {"blend red/blue 50 rounds half to even up", BlendColor(clRed, clBlue, 50), 0x800080},
      {"blend at 100 keeps a system colour", BlendColor(clBtnFace, clWhite, 100), clBtnFace},
      {"blend at 0 keeps the second", BlendColor(clWhite, clBtnFace, 0), clBtnFace},
      {"blend resolves system colours", BlendColor(clBtnFace, clBtnFace, 50), btnFace},
      {"blend 30 percent", BlendColor(0x0000FF, 0x000000, 30), 0x00004C},
      {"darken -20 is limited to 255", DarkenColor(0xF0F0F0, -20), 0xFFFFFF},
      {"darken 10", DarkenColor(0x646464, 10), 0x5A5A5A},
      {"adjust -10 scales", AdjustColor(0x0000C8, -10), 0x0000B4},
      {"adjust +5 lifts zero channels only", AdjustColor(0x000080, 5), 0x050580},
      {"adjust -5 white", AdjustColor(0xFFFFFF, -5), 0xF2F2F2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want) << c.What;

  struct ArgbCase {
    TColor In;
    ARGB Want;
  };
  const ArgbCase argb[] = {
      {TColor(0x332211), 0xFF112233u},
      {clNone, 0xFFFFFFFFu},
      {clBlack, 0xFF000000u},
      {clBtnFace, 0xFF000000u | ((DWORD(btnFace) & 0xFF) << 16) | (DWORD(btnFace) & 0xFF00) |
                      ((DWORD(btnFace) >> 16) & 0xFF)},
  };
  for (const ArgbCase& c : argb) EXPECT_EQ(ColorToARGB(c.In), c.Want) << std::hex << c.In;
}

TEST(ToolBarShared, CenterRectAndDefaultFont) {
  TRect r(0, 0, 11, 11);
  CenterRect(r, 4, 4);
  EXPECT_EQ(r, TRect(3, 3, 7, 7));
  TRect n(-5, -5, 0, 0);
  CenterRect(n, 2, 2);  // truncation toward zero
  EXPECT_EQ(n, TRect(-3, -3, -1, -1));  // (-5 + 0 + 2) div 2 = -1, not -2

  TFont f;
  ApplyDefaultFont(&f, true);
  EXPECT_EQ(f.Name(), u"Segoe UI");
  EXPECT_EQ(f.Height(), -12);
  ApplyDefaultFont(&f, false);
  EXPECT_EQ(f.Name(), u"Tahoma");
  EXPECT_EQ(f.Height(), -11);
  ApplyDefaultFont(nullptr, true);
}

// The scale of a resolution is its ratio to 96, as the form's own controls
// and the pager scale, not the ratio of two rounded text heights (about 1.6
// at 144), which would make toolbars larger than the form around them.
TEST(ToolBarShared, DPIScaleIsTheRatioOfTheResolutions) {
  EnsureGuiApplication();
  EXPECT_EQ(CalcDPIScale(96), 1.0f);
  FormScaled = false;
  EXPECT_EQ(CalcDPIScale(144), 1.0f);
  FormScaled = true;
  const bool wasSet = ToolBarScaleSet;
  struct Case {
    Integer PPI;
    Single Scale;
    Integer Size16, Caption;
  };
  const Case cases[] = {{120, 1.25f, 20, 32}, {144, 1.5f, 24, 39}, {168, 1.75f, 28, 46}, {192, 2.0f, 32, 52}};
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.PPI));
    EXPECT_FLOAT_EQ(CalcDPIScale(c.PPI), c.Scale);
    UpdateToolBarDPIScale(c.PPI);
    EXPECT_TRUE(ToolBarScaleSet);
    EXPECT_EQ(ToolBarPPI, c.PPI);
    EXPECT_FLOAT_EQ(ToolBarDPIScale, c.Scale);
    EXPECT_EQ(ScaledSize16, c.Size16);
    EXPECT_EQ(ScaledCaptionHeight, c.Caption);
  }
  // Back to the start values for the other tests.
  UpdateToolBarDPIScale(96);
  EXPECT_EQ(ScaledSize16, 16);
  EXPECT_EQ(ScaledCaptionHeight, 26);
  ToolBarScaleSet = wasSet;
}

// A form moved to a resolution lays its toolbars as a form made there: the
// scale, the scaled sizes, and the scale a second form at that resolution
// is given while the family stands at another, are one value.
TEST(ToolBarShared, AResolutionHasOneScaleHoweverTheFormCameToIt) {
  EnsureGuiApplication();
  const Single oldScale = ToolBarDPIScale;
  const Integer oldPPI = ToolBarPPI;
  const bool oldSet = ToolBarScaleSet;
  const bool oldScaled = FormScaled;
  const Integer oldSize16 = ScaledSize16, oldCaption = ScaledCaptionHeight;
  FormScaled = true;
  for (Integer ppi : {120, 144, 168, 192}) {
    SCOPED_TRACE("at " + std::to_string(ppi));
    UpdateToolBarDPIScale(ppi);
    const Single made = ToolBarDPIScale;
    const Integer size16 = ScaledSize16, caption = ScaledCaptionHeight;
    UpdateToolBarDPIScale(96);
    EXPECT_FLOAT_EQ(ToolBarScaleAt(ppi), made) << "a second form at this resolution";
    ChangeToolBarResolution(ppi);
    EXPECT_FLOAT_EQ(ToolBarDPIScale, made) << "the form moved here";
    EXPECT_EQ(ScaledSize16, size16);
    EXPECT_EQ(ScaledCaptionHeight, caption);
    ChangeToolBarResolution(96);
    EXPECT_FLOAT_EQ(ToolBarDPIScale, 1.0f);
    EXPECT_EQ(ScaledSize16, 16);
  }
  FormScaled = oldScaled;
  ChangeToolBarResolution(oldPPI);
  ToolBarDPIScale = oldScale;
  ToolBarScaleSet = oldSet;
  ScaledSize16 = oldSize16;
  ScaledCaptionHeight = oldCaption;
}

// A form not scaled with the resolution fixed the family's scale: every
// resolution's scale is 1.0, made there, asked for or moved to (asked for
// at a resolution other than the family's it was that resolution's ratio).
TEST(ToolBarShared, WithoutFormScalingEveryResolutionScalesByOne) {
  EnsureGuiApplication();
  const Single oldScale = ToolBarDPIScale;
  const Integer oldPPI = ToolBarPPI;
  const bool oldSet = ToolBarScaleSet;
  const bool oldScaled = FormScaled;
  const Integer oldSize16 = ScaledSize16, oldCaption = ScaledCaptionHeight;
  FormScaled = false;
  UpdateToolBarDPIScale(96);
  for (Integer ppi : {120, 144, 168}) {
    SCOPED_TRACE("at " + std::to_string(ppi));
    EXPECT_FLOAT_EQ(ToolBarScaleAt(ppi), 1.0f) << "asked for";
    ChangeToolBarResolution(ppi);
    EXPECT_FLOAT_EQ(ToolBarDPIScale, 1.0f) << "moved to";
    EXPECT_EQ(ScaledSize16, 16);
    EXPECT_FLOAT_EQ(ToolBarScaleAt(96), 1.0f) << "asked for, moved away";
    ChangeToolBarResolution(96);
  }
  FormScaled = oldScaled;
  ChangeToolBarResolution(oldPPI);
  ToolBarDPIScale = oldScale;
  ToolBarScaleSet = oldSet;
  ScaledSize16 = oldSize16;
  ScaledCaptionHeight = oldCaption;
}

// A scale asked for before the program has fonts (as a test fixture may
// ask) is the one asked for afterwards: nothing failed is kept for the whole
// process. Alone in its process, so that the application does not exist yet.
TEST(ToolBarShared, AScaleAskedBeforeTextCanBeMeasuredIsNotKept) {
  const Integer ppi = 132;  // a resolution no other case asks for
  ASSERT_NE(ToolBarPPI, ppi);
  const Single before = ToolBarScaleAt(ppi);
  EnsureGuiApplication();
  EXPECT_FLOAT_EQ(before, 132 / 96.0f);
  EXPECT_FLOAT_EQ(ToolBarScaleAt(ppi), 132 / 96.0f);
}

TEST(ToolBarShared, StartUpEmptiesTonesAndRegistersTheMessages) {
  GlobalColorTones.Background.BrushColor = clRed;
  InitializeToolBarShared();
  EXPECT_TRUE(IsColorTonesEmpty(GlobalColorTones));
  EXPECT_TRUE(IsColorTonesEmpty(GlobalAppButtonTones));
  const Word numbers[] = {WM_TBCOMPACTWINHIDE, WM_TBSETAEROVISTA, WM_TBPSETIGNOREALT, WM_TBFUPDATECONTEXTMENU,
                          WM_TBSETMETRO,       WM_TBREVERTMETRO,  WM_TBSETOFFICE2013, WM_TBSHOWSHORTCUTHINT};
  for (Word n : numbers) EXPECT_GE(n, MIN_REGISTERED_MESSAGE);
  EXPECT_EQ(WM_TBSETMETRO, Word(RegisterWindowMessage(u"TBSetMetro")));
  EXPECT_EQ(WM_TBSHOWSHORTCUTHINT, Word(RegisterWindowMessage(u"TBShowShortCutHint")));
  EXPECT_NE(WM_TBSETMETRO, WM_TBREVERTMETRO);
}

TEST(ToolBarShared, ClassLibraryStylesAreNeverActive) {
  EXPECT_EQ(GetStyleServices(), nullptr);
  EXPECT_FALSE(IsStyleServicesEnabled());
}

TEST(ToolBarShared, CompositionIsOffUnlessSwitchedOn) {
  RegisterThemeModules();
  EXPECT_FALSE(IsDwmCompositionActive());
  SetDesktopCompositionForTest(true);
  EXPECT_TRUE(IsDwmCompositionActive());
  SetDesktopCompositionForTest(false);
  EXPECT_FALSE(IsDwmCompositionActive());
}

TEST(ToolBarShared, ShowingNeedsEveryParentVisible) {
  EnsureGuiApplication();
  TPanel outer(nullptr);
  auto* inner = new TPanel(&outer);
  inner->SetParent(&outer);
  EXPECT_FALSE(IsControlShowing(nullptr));
  EXPECT_TRUE(IsControlShowing(inner));
  outer.SetVisible(false);
  EXPECT_FALSE(IsControlShowing(inner));
  EXPECT_FALSE(ContainsFocus(nullptr));
  EXPECT_FALSE(ContainsFocus(&outer));  // no window
}
