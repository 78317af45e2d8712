// The pager's own buttons: the caption buttons' sizes, places and drawn
// glyphs at 96 and 144 PPI, their clicks and the form's window state; the
// glass corner; the hit test at the edges; the help button; the MDI child's
// buttons on the layer's MDI frame and the subclass chain; hint texts; the
// application-button colours.
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/WindowData.h"
#include "ribbon_appearance/AppColor.h"
#include "ribbon_appearance/PagerHints.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

// Fixture for the caption, glass, hit-test and help-button tests: the shared pager fixture with
// three pages, shown and pumped, so the pager's own buttons exist and have their bounds before a
// test reads them.
class PagerCaption : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    MakePages(3);
    Form->Show();
    // PumpPending runs the messages that Show queued, so layout and button creation are finished
    // before the test body starts.
    PumpPending();
  }
  // The picture drawn on white: the number of pixels in Colour, and whether
  // the mask colour shows anywhere.
  std::pair<int, bool> GlyphPixels(TGDIPPicture* P, Integer W, Integer H, TColor Colour) {
    TBitmap bmp;
    bmp.SetSize(W, H);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect{0, 0, W, H});
    P->Draw(bmp.Canvas(), TRect{0, 0, W, H});
    int n = 0;
    bool mask = false;
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const TColor c = bmp.Canvas()->Pixels(x, y);
        // Only exact matches count, so blended edge pixels of another tone add nothing to n.
        if (c == Colour) ++n;
        if (c == 0xFF00FF) mask = true;
      }
    return {n, mask};
  }
};

// Checks the places of the three caption buttons at two scales, and that each one is drawn with
// its own glyph and hover picture.
TEST_F(PagerCaption, CaptionButtonsAreSizedPlacedAndDrawnAt96And144PPI) {
  struct Case {
    Single Scale;
    Integer Side;
    TRect Close, Max, Min;
  };
  // A 600-pixel pager, side margin 4, two pixels between the buttons.
  const std::vector<Case> cases = {
      {1.0f, 16, {580, 4, 596, 20}, {562, 4, 578, 20}, {544, 4, 560, 20}},
      {1.5f, 28, {568, 4, 596, 32}, {538, 4, 566, 32}, {508, 4, 536, 32}},
  };
  // Worked for 1.0: the close button ends at 600 − 4 = 596 and is 16 wide, so 580..596. The
  // maximize button ends 2 before it, at 578, so 562..578. Minimize is 544..560. At 1.5 the side
  // is 28: 568..596, 538..566, 508..536. Tops stay at 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scale);
    // The global scale is set before UpdateCaptionButtons(true) rebuilds the buttons, so their
    // sizes and pictures follow the case.
    toolbar::ToolBarDPIScale = c.Scale;
    Pager->UpdateCaptionButtons(true);
    TAdvGlowButton* close = Pager->CaptionCloseButton();
    TAdvGlowButton* max = Pager->CaptionMaxButton();
    TAdvGlowButton* min = Pager->CaptionMinButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->BoundsRect(), c.Close);
    EXPECT_EQ(max->BoundsRect(), c.Max);
    EXPECT_EQ(min->BoundsRect(), c.Min);
    // The buttons' rect runs from the minimize button's left to the close button's right and
    // bottom: 544..596 by 4..20 at 1.0.
    EXPECT_EQ(Pager->GetCaptionButtonsRect(), (TRect{c.Min.Left, 4, c.Close.Right, c.Close.Bottom}));
    // The caption text keeps clear of the buttons: its right indent covers at least 600 − 544 = 56
    // pixels at 1.0, and 92 at 1.5.
    EXPECT_GE(Pager->Caption()->RightIndent(), 600 - c.Min.Left);
    for (TAdvGlowButton* b : {close, max, min}) {
      EXPECT_TRUE(b->Visible());
      EXPECT_TRUE(b->Enabled());
      EXPECT_TRUE(b->Rounded());
      // Our own glyph, in the styler's system-button colour, at the button's size.
      const TColor glyph = Pager->CurrentToolBarStyler()->SysButtonColor();
      EXPECT_EQ(b->Appearance()->TextColor(), glyph);
      ASSERT_FALSE(b->Picture()->Empty());
      // The picture is two pixels smaller than the button's side: 14 at 1.0 and 26 at 1.5.
      EXPECT_EQ(b->Picture()->Width(), c.Side - 2);
      EXPECT_EQ(b->Picture()->Height(), c.Side - 2);
      const auto [n, mask] = GlyphPixels(b->Picture(), c.Side - 2, c.Side - 2, ColorToRGB(glyph));
      // At least three pixels in the glyph colour are needed to count as drawn.
      EXPECT_GT(n, 2) << "the glyph shows";
      EXPECT_FALSE(mask) << "the mask colour is transparent";
      EXPECT_FALSE(b->HotPicture()->Empty());
    }
    // The close button turns red under the pointer.
    EXPECT_EQ(close->Appearance()->ColorHot(), 0x008384FF);
    EXPECT_EQ(close->Appearance()->BorderColorDown(), 0x00363689);
  }
}

// PlaceCaptionButtons is a pure function of pager width, top, caption height and look, so the 2019
// layout is checked without a live pager. At 1.0 each button is 44 wide with one pixel between:
// close 556..600, max 511..555, min 466..510. All three fill the caption's full height, 0..26. At
// 1.5 they are 66 wide.
TEST_F(PagerCaption, Office2019ButtonsAreWideAndAsHighAsTheCaption) {
  struct Case {
    Single Scale;
    Integer CaptionHeight;
    TRect Close, Max, Min;
  };
  const std::vector<Case> cases = {
      {1.0f, 26, {556, 0, 600, 26}, {511, 0, 555, 26}, {466, 0, 510, 26}},
      {1.5f, 39, {534, 0, 600, 39}, {467, 0, 533, 39}, {400, 0, 466, 39}},
  };
  for (const Case& c : cases) {
    const TCaptionButtonsPlacement p =
        PlaceCaptionButtons(600, 0, c.CaptionHeight, TPagerButtonLook{c.Scale, true, false, gsOffice2019});
    EXPECT_EQ(p.Close, c.Close) << c.Scale;
    EXPECT_EQ(p.Max, c.Max) << c.Scale;
    EXPECT_EQ(p.Min, c.Min) << c.Scale;
  }
  // For these four scales the side is 24 × scale − 8, not 16 × scale: 22 at 1.25 rather than 20,
  // and 40 at 2.0 rather than 32.
  const std::vector<std::pair<Single, Integer>> sides = {{1.0f, 16}, {1.25f, 22}, {1.5f, 28}, {2.0f, 40}};
  for (auto [s, side] : sides) EXPECT_EQ(CaptionButtonSide(s), side) << s;
  // Colour tones: no side margin, four pixels lower.
  const TCaptionButtonsPlacement t = PlaceCaptionButtons(600, 0, 26, TPagerButtonLook{1.0f, true, false, gsOffice2016});
  EXPECT_EQ(t.Close, (TRect{584, 4, 600, 20}));
}

TEST_F(PagerCaption, TheOffice2019LookTakesWideSquareButtonsAndBackAgain) {
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  // Setting tones with gsOffice2019 rebuilds the caption buttons at once. The close button fills
  // 556..600 over the caption's whole height, and the caption's right indent drops to 0.
  Pager->SetOfficeTones(tones, gsOffice2019);
  TAdvGlowButton* close = Pager->CaptionCloseButton();
  const Integer h = Pager->Caption()->Height();
  EXPECT_EQ(close->BoundsRect(), (TRect{556, 0, 600, h}));
  EXPECT_EQ(Pager->CaptionMinButton()->BoundsRect(), (TRect{466, 0, 510, h}));
  EXPECT_FALSE(close->Rounded());
  EXPECT_EQ(close->Appearance()->ColorHot(), 0x002311E8);
  EXPECT_EQ(close->Appearance()->TextColorHot(), 0x00FFFFFF);
  EXPECT_EQ(close->Appearance()->ColorDown(), 0x007A70F1);
  EXPECT_EQ(Pager->Caption()->RightIndent(), 0);
  // Cleared, the look goes at the styler's next change notice.
  Pager->ClearOfficeTones();
  Pager->StylerChanged(toolbar::skGeneral);
  // After the notice the close button is back at its 96-PPI place from the first test, 580..596 by
  // 4..20, rounded, with its hot colour back.
  EXPECT_EQ(Pager->CaptionCloseButton()->BoundsRect(), (TRect{580, 4, 596, 20}));
  EXPECT_TRUE(Pager->CaptionCloseButton()->Rounded());
  EXPECT_EQ(Pager->CaptionCloseButton()->Appearance()->ColorHot(), 0x008384FF);
}

// Under colour tones the expand/collapse button goes flat and square with
// the help button beside it, and comes back with it.
TEST_F(PagerCaption, TheExpandCollapseButtonTakesTheTonesAsTheHelpButtonDoes) {
  // The expand/collapse button is turned on first, so it exists in both passes.
  Pager->SetShowExpandCollapsButton(true);
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  tones.Buttons.Hover = TColorTone{TColor(0x00C08040), TColor(0x00804020), TColor(0x00000000)};
  tones.Buttons.Selected = TColorTone{TColor(0x0040C080), TColor(0x00208040), TColor(0x00FFFFFF)};
  // The toned pass runs first and the cleared pass second. The second pass therefore checks that
  // the tones leave both buttons alike, not only that they arrive.
  for (bool toned : {true, false}) {
    SCOPED_TRACE(toned ? "tones" : "cleared");
    if (toned)
      Pager->SetOfficeTones(tones, gsOffice2016);
    else {
      Pager->ClearOfficeTones();
      Pager->StylerChanged(toolbar::skGeneral);
    }
    TAdvGlowButton* e = Pager->ExpandCollapsButton();
    TAdvGlowButton* h = Pager->HelpButton();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(h, nullptr);
    // Only the toned pass fixes the shape. In both passes the two buttons must agree on shape,
    // colours and font name.
    if (toned) {
      EXPECT_FALSE(e->Rounded());
    }
    EXPECT_EQ(e->Rounded(), h->Rounded());
    EXPECT_EQ(e->Appearance()->ColorHot(), h->Appearance()->ColorHot());
    EXPECT_EQ(e->Appearance()->Color(), h->Appearance()->Color());
    EXPECT_EQ(e->Appearance()->BorderColorHot(), h->Appearance()->BorderColorHot());
    EXPECT_EQ(e->Font()->Name(), h->Font()->Name());
  }
}

TEST_F(PagerCaption, OnlyTheMinimizeButtonShowsADisabledMaximizeButton) {
  // With only cbMinimize, close hides but maximize still shows, disabled, beside the enabled
  // minimize button.
  Pager->SetCaptionButtons(TCaptionButtons{cbMinimize});
  EXPECT_FALSE(Pager->CaptionCloseButton()->Visible());
  EXPECT_TRUE(Pager->CaptionMinButton()->Visible());
  EXPECT_TRUE(Pager->CaptionMinButton()->Enabled());
  EXPECT_TRUE(Pager->CaptionMaxButton()->Visible());
  EXPECT_FALSE(Pager->CaptionMaxButton()->Enabled());
  // None: the buttons go and the caption's indent comes back.
  const Integer indent = Pager->Caption()->RightIndent();
  // An empty set destroys the buttons: the getters return nullptr and the rect getter returns −1
  // on every side.
  Pager->SetCaptionButtons(TCaptionButtons{});
  EXPECT_EQ(Pager->CaptionCloseButton(), nullptr);
  EXPECT_EQ(Pager->CaptionMaxButton(), nullptr);
  EXPECT_LE(Pager->Caption()->RightIndent(), indent);
  EXPECT_EQ(Pager->GetCaptionButtonsRect(), (TRect{-1, -1, -1, -1}));
}

TEST_F(PagerCaption, MaximizeClickSwitchesTheFormAndTheGlyph) {
  TAdvGlowButton* max = Pager->CaptionMaxButton();
  const TColor glyph = ColorToRGB(Pager->CurrentToolBarStyler()->SysButtonColor());
  // The glyph as drawn, pixel by pixel.
  auto picture = [&] {
    TBitmap bmp;
    bmp.SetSize(14, 14);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect{0, 0, 14, 14});
    max->Picture()->Draw(bmp.Canvas(), TRect{0, 0, 14, 14});
    std::vector<bool> on;
    for (Integer y = 0; y < 14; ++y)
      for (Integer x = 0; x < 14; ++x) on.push_back(bmp.Canvas()->Pixels(x, y) == glyph);
    return on;
  };
  ASSERT_FALSE(Pager->CaptionMaxShowsRestore());
  // The maximize glyph is captured before any click and serves as the reference.
  const std::vector<bool> maximizeGlyph = picture();
  // Each CaptionMaxClick toggles the form. The first maximizes it and shows the restore glyph; the
  // second restores it and brings back exactly the first picture.
  Pager->CaptionMaxClick(max);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_TRUE(Pager->CaptionMaxShowsRestore());
  EXPECT_NE(picture(), maximizeGlyph) << "the restore glyph";
  Pager->CaptionMaxClick(max);
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_FALSE(Pager->CaptionMaxShowsRestore());
  EXPECT_EQ(picture(), maximizeGlyph);
  // A double click on the caption switches the form and the glyph too.
  testinput::MouseMove(Pager, TPoint{300, 10});
  testinput::MouseDoubleClick();
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_TRUE(Pager->CaptionMaxShowsRestore());
  // The form is put back by hand and pumped, so the event check starts from wsNormal.
  Form->SetWindowState(wsNormal);
  PumpPending();
  // An event replaces the built-in behaviour, glyph included.
  std::vector<TObject*> senders;
  // With OnMaxButtonClick set, the click only calls the handler, with the button as sender; the
  // form stays normal.
  Pager->OnMaxButtonClick = [&](TObject* S) { senders.push_back(S); };
  Pager->CaptionMaxClick(max);
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(senders, (std::vector<TObject*>{max}));
}

TEST_F(PagerCaption, MinimizeClickMinimizesThePlainFormOrAsksTheEvent) {
  // With MinimizeApp off, the minimize click minimizes the form.
  Pager->SetMinimizeApp(false);
  Pager->CaptionMinClick(Pager->CaptionMinButton());
  EXPECT_EQ(Form->WindowState(), wsMinimized);
  Form->SetWindowState(wsNormal);
  std::vector<TObject*> senders;
  Pager->OnMinButtonClick = [&](TObject* S) { senders.push_back(S); };
  Pager->OnCloseButtonClick = [&](TObject* S) { senders.push_back(S); };
  // Null senders are passed in, yet the handlers receive the pager's own minimize and close
  // buttons, in call order.
  Pager->CaptionMinClick(nullptr);
  Pager->CaptionCloseClick(nullptr);
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(senders, (std::vector<TObject*>{Pager->CaptionMinButton(), Pager->CaptionCloseButton()}));
  // The close handler takes the place of closing, so the form stays visible.
  EXPECT_TRUE(Form->Visible());
}

// The room kept for the form's own buttons on glass reaches 5 pixels (at 96
// per inch) past the corner the window region leaves out for them, so the
// caption text, tab groups and the quick-access toolbar stop short of the
// buttons rather than touching them.
TEST_F(PagerCaption, OnGlassTheFormsOwnButtonsAreaReachesPastTheGlassRegionsCorner) {
  Pager->SetIsAeroVista(true);
  // On glass the pager hides its own caption buttons; the room they leave comes from
  // GlassCaptionButtonsRect.
  Pager->UpdateCaptionButtons(false);
  EXPECT_FALSE(Pager->CaptionCloseButton()->Visible());
  EXPECT_FALSE(Pager->CaptionMaxButton()->Visible());
  TGlassButtonsInput in;
  in.ScaledCaptionHeight = Pager->ScaledPagerCaptionHeight();
  EXPECT_EQ(Pager->GetCaptionButtonsRect(), GlassCaptionButtonsRect(600, in));
  // Worked: 600 − 135 = 465. The region polygon's corner at x = 470 leaves 130 pixels, so the kept
  // room reaches 5 pixels further left.
  EXPECT_EQ(Pager->GetCaptionButtonsRect(), (TRect{465, 0, 600, 21})) << "135 wide";
  EXPECT_EQ(Pager->Caption()->RightIndent(), 135);
  TGlassRegionInput region;
  region.CaptionHeight = Pager->ScaledPagerCaptionHeight();
  region.Width = 600;
  region.Height = Pager->Height();
  EXPECT_EQ(GlassRegionPolygon(region)[1].X, 470) << "the region's corner is 130 wide";
  struct Case {
    const char* Name;
    TGlassButtonsInput In;
    TPoint Size;
  };
  // Builds a TGlassButtonsInput from seven values, setting several fields per statement with comma
  // expressions.
  auto input = [](bool Designing, bool Win7, bool Win10, bool ByScreen, Integer PPI, bool Shaded, Integer Cap) {
    TGlassButtonsInput i;
    i.Designing = Designing, i.Win7 = Win7, i.Win10 = Win10, i.ByScreen = ByScreen, i.ScreenPPI = PPI;
    i.ShadedGlassTabs = Shaded, i.ScaledCaptionHeight = Cap;
    return i;
  };
  // Windows 10 gets 135 wide, Windows 7 gets 110, and older systems and design time get 100. At
  // 144 PPI measured by screen the width grows to 202 and the height follows the caption, one
  // pixel taller with shaded glass tabs. Not by screen, the 96-PPI width of 135 stays.
  const std::vector<Case> cases = {
      {"Windows 10", input(false, true, true, false, 96, false, 26), {135, 21}},
      {"Windows 7", input(false, true, false, false, 96, false, 30), {110, 22}},
      {"older", input(false, false, false, false, 96, false, 30), {100, 22}},
      {"designing", input(true, true, true, false, 96, false, 30), {100, 22}},
      {"144 PPI on a ribbon form", input(false, true, true, true, 144, false, 39), {202, 33}},
      {"144 PPI, shaded glass tabs", input(false, true, true, true, 144, true, 39), {202, 34}},
      {"144 PPI, not by screen", input(false, true, true, false, 144, false, 39), {135, 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(GlassButtonsSize(c.In), c.Size) << c.Name;
}

TEST_F(PagerCaption, TheEdgesLetTheFormUnderneathTakeTheMouse) {
  struct Case {
    TPoint Client;
    bool Transparent;
  };
  // Points with y or x below 3, or with x from 595, are transparent; y = 3, x = 3 and x = 594
  // belong to the pager. On this 600-wide pager that makes a 3-pixel top and left strip and a
  // 5-pixel right strip.
  const std::vector<Case> cases = {
      {{300, 2}, true}, {{2, 80}, true}, {{595, 80}, true}, {{300, 3}, false}, {{3, 80}, false}, {{594, 80}, false}};
  for (const Case& c : cases) {
    // WM_NCHITTEST takes screen coordinates packed by MAKELPARAM, so each client point is
    // converted first.
    const TPoint s = Pager->ClientToScreen(c.Client);
    const LRESULT r = Pager->Perform(WM_NCHITTEST, 0, MAKELPARAM(s.X, s.Y));
    EXPECT_EQ(r == HTTRANSPARENT, c.Transparent) << c.Client.X << "," << c.Client.Y;
  }
}

TEST_F(PagerCaption, HelpButtonStandsAtTheTabAreasEndAndTheTabsStopBeforeIt) {
  TAdvGlowButton* help = Pager->HelpButton();
  ASSERT_NE(help, nullptr);
  // Tab area 26..52; a 20-pixel square, one pixel below the middle, 6 from the right.
  EXPECT_EQ(Pager->GetHelpButtonRect(), (TRect{574, 30, 594, 50}));
  EXPECT_EQ(help->BoundsRect(), Pager->GetHelpButtonRect());
  // The tab row must end at least 2 pixels left of the help button.
  EXPECT_LE(Pager->GetTabsRect().Right, help->Left() - 2);
  struct Case {
    Single Scale;
    Integer MDILeft;
    TRect Expected;
  };
  const TRect area{0, 26, 600, 52};
  // Worked: the row is 26 high, and a 20-pixel square one below the middle has top 26 + (26 −
  // 20)/2 + 1 = 30 and right 600 − 6 = 594. At 1.5 the side is 30: top 26 + (26 − 30)/2 + 1 = 25,
  // left 564. With MDI buttons from 520 it ends 2 before them: 498..518.
  const std::vector<Case> cases = {
      {1.0f, -1, {574, 30, 594, 50}},
      {1.5f, -1, {564, 25, 594, 55}},
      {1.0f, 520, {498, 30, 518, 50}},  // left of the MDI buttons
  };
  for (const Case& c : cases)
    EXPECT_EQ(HelpButtonRect(area, TPagerButtonLook{c.Scale}, c.MDILeft), c.Expected) << c.Scale << " " << c.MDILeft;
  std::vector<TObject*> senders;
  Pager->OnHelpClick = [&](TObject* S) { senders.push_back(S); };
  // The help click reports the pager as sender, not the button, unlike the caption buttons'
  // clicks.
  testinput::Click(help, TPoint{10, 10});
  EXPECT_EQ(senders, (std::vector<TObject*>{Pager}));
  const Integer before = Pager->GetTabsRect().Right;
  // Hiding the help button destroys it, and the tab row takes back its room.
  Pager->SetShowHelpButton(false);
  EXPECT_EQ(Pager->HelpButton(), nullptr);
  EXPECT_EQ(Pager->GetHelpButtonRect(), (TRect{-1, -1, -1, -1}));
  EXPECT_GT(Pager->GetTabsRect().Right, before) << "the row takes the room back";
}

TEST_F(PagerCaption, HelpPictureComesFromTheProgramOrTheProperty) {
  struct Case {
    Single Scale;
    Integer Side;
  };
  for (const Case& c : {Case{1.0f, 16}, Case{2.0f, 32}}) {
    // The built-in picture follows the scale: 16 square at 1.0, 32 at 2.0.
    toolbar::ToolBarDPIScale = c.Scale;
    Pager->UpdateHelpButton();
    TGDIPPicture* p = Pager->HelpButton()->Picture();
    ASSERT_FALSE(p->Empty()) << c.Scale;
    EXPECT_EQ(p->Width(), c.Side) << c.Scale;
    EXPECT_EQ(p->Height(), c.Side) << c.Scale;
  }
  toolbar::ToolBarDPIScale = 1.0f;
  TGDIPPicture own;
  own.LoadFromResourceName(HInstance(), u"ATBECMAX");
  ASSERT_FALSE(own.Empty());
  // A picture set through the property is used at its own size, 12 wide, not the built-in 16 at
  // this scale.
  Pager->SetHelpButtonPicture(&own);
  EXPECT_EQ(Pager->HelpButton()->Picture()->Width(), 12) << "the property's picture";
}

TEST_F(PagerCaption, HintTextsReachTheButtons) {
  TPagerHints* h = Pager->Hints();
  struct Case {
    const char* Name;
    std::function<void(const String&)> Set;
    std::function<TAdvGlowButton*()> Button;
  };
  // Each case pairs a setter on the pager's hints with a getter for its button. The button is
  // fetched again after every set.
  const std::vector<Case> cases = {
      {"close", [&](const String& t) { h->SetMDICloseBtnHint(t); }, [&] { return Pager->CaptionCloseButton(); }},
      {"minimize", [&](const String& t) { h->SetMDIMinimizeBtnHint(t); }, [&] { return Pager->CaptionMinButton(); }},
      {"maximize", [&](const String& t) { h->SetMDIMaximizeBtnHint(t); }, [&] { return Pager->CaptionMaxButton(); }},
      {"help", [&](const String& t) { h->SetHelpBtnHint(t); }, [&] { return Pager->HelpButton(); }},
  };
  // The defaults reach the buttons before any set.
  EXPECT_EQ(Pager->CaptionCloseButton()->Hint(), u"Close");
  EXPECT_EQ(Pager->CaptionMinButton()->Hint(), u"Minimize");
  EXPECT_EQ(Pager->CaptionMaxButton()->Hint(), u"Maximize");
  EXPECT_EQ(Pager->HelpButton()->Hint(), u"Help");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The String is built from the char range of the case name.
    c.Set(u"Text of " + String(c.Name, c.Name + strlen(c.Name)));
    EXPECT_EQ(c.Button()->Hint(), u"Text of " + String(c.Name, c.Name + strlen(c.Name)));
    EXPECT_TRUE(c.Button()->ShowHint());
    // An empty text turns ShowHint off as well as clearing the hint.
    c.Set(u"");
    EXPECT_EQ(c.Button()->Hint(), u"");
    EXPECT_FALSE(c.Button()->ShowHint()) << "no text, no hint";
  }
  // Assigning hints from another object reaches the buttons too.
  TPagerHints other;
  other.SetHelpBtnHint(u"Assistance");
  // SetHints copies the other object's texts, and the help button takes the new one.
  Pager->SetHints(&other);
  EXPECT_EQ(Pager->HelpButton()->Hint(), u"Assistance");
}

// --- MDI buttons ---

// The help and expand/collapse buttons stand in the tab row: a new tab
// height, taller or shorter, odd or even, moves them with it at once.
TEST_F(PagerCaption, TheHelpAndExpandButtonsFollowANewTabHeight) {
  Pager->SetShowExpandCollapsButton(true);
  PumpPending();
  // The heights go up, down, up and back to 26, so odd and even values are checked in both
  // directions.
  for (const Integer height : {30, 25, 40, 26}) {
    SCOPED_TRACE("tab height " + std::to_string(height));
    Pager->TabSettings()->SetHeight(height);
    PumpPending();
    ASSERT_NE(Pager->HelpButton(), nullptr);
    ASSERT_NE(Pager->ExpandCollapsButton(), nullptr);
    EXPECT_EQ(Pager->HelpButton()->BoundsRect(), Pager->GetHelpButtonRect());
    EXPECT_EQ(Pager->ExpandCollapsButton()->BoundsRect(), Pager->GetExpandCollapseButtonRect());
  }
}

// MDI frame of 600×400 with three pages. The help button is off, so tests that want it turn it on.
class PagerMdi : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Form->SetFormStyle(fsMDIForm);
    Form->SetBounds(0, 0, 600, 400);
    MakePages(3);
    Pager->SetShowHelpButton(false);
    Form->Show();
    PumpPending();
  }
  // Makes a shown MDI child with the given border icons. The frame owns it, so the fixture's
  // teardown frees any child a test leaves.
  TForm* Child(TBorderIcons Icons = {biSystemMenu, biMinimize, biMaximize}) {
    auto* c = new TForm(Form.get());
    c->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    c->SetBorderIcons(Icons);
    c->SetBounds(10, 10, 200, 100);
    c->Show();
    PumpPending();
    return c;
  }
  // MDI buttons show or hide when the pager paints, so the tests call this after each change of
  // the child's state.
  void Repaint() {
    Pager->Invalidate();
    testinput::PaintPending();
  }
  // A missing button counts as not shown.
  bool Shown(TAdvGlowButton* B) { return B != nullptr && B->Visible(); }
};

TEST_F(PagerMdi, AMaximizedChildsButtonsSitAfterTheShortenedTabRow) {
  const Integer right = Pager->GetTabsRect().Right;
  Pager->SetAutoMDIButtons(true);
  EXPECT_EQ(TZadEdevAziPager::MDIPager(), Pager);
  // Turning auto MDI buttons on shortens the tab row by 59 pixels at once, before any child
  // exists.
  EXPECT_EQ(Pager->GetTabsRect().Right, right - 59);
  // The child has no maximize icon, so the restore button is disabled later.
  TForm* child = Child(TBorderIcons{biSystemMenu, biMinimize});
  Repaint();
  EXPECT_FALSE(Pager->MDIButtonsVisible()) << "not maximized";
  EXPECT_FALSE(Shown(Pager->MDICloseButton()));
  child->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(Pager->MDIButtonsVisible());
  const TRect t = Pager->GetTabsRect();
  const TRect area = Pager->GetMDIButtonsRect();
  // The area starts 2 pixels after the tab row and is 54 wide: three 16-pixel buttons with two
  // 2-pixel gaps, plus 2.
  EXPECT_EQ(area, (TRect{t.Right + 2, t.Top, t.Right + 56, t.Bottom}));
  // Worked for a row at 30..56: 30 + (26 − 16)/2 − 4 = 31.
  const Integer top = t.Top + (t.Height() - 16) / 2 - 4;
  EXPECT_EQ(Pager->MDIMinButton()->BoundsRect(), (TRect{area.Left, top, area.Left + 16, top + 16}));
  EXPECT_EQ(Pager->MDIRestoreButton()->BoundsRect(), (TRect{area.Left + 18, top, area.Left + 34, top + 16}));
  EXPECT_EQ(Pager->MDICloseButton()->BoundsRect(), (TRect{area.Left + 36, top, area.Left + 52, top + 16}));
  for (TAdvGlowButton* b : {Pager->MDIMinButton(), Pager->MDIRestoreButton(), Pager->MDICloseButton()})
    EXPECT_TRUE(Shown(b));
  EXPECT_TRUE(Pager->MDICloseButton()->Enabled());
  EXPECT_TRUE(Pager->MDIMinButton()->Enabled());
  EXPECT_FALSE(Pager->MDIRestoreButton()->Enabled()) << "the child has no maximize icon";
  EXPECT_EQ(Pager->MDICloseButton()->Hint(), u"Close");
  // The restore button carries the maximize hint text.
  EXPECT_EQ(Pager->MDIRestoreButton()->Hint(), u"Maximize");
  // Restored: the buttons go at the next paint.
  child->SetWindowState(wsNormal);
  Repaint();
  EXPECT_FALSE(Pager->MDIButtonsVisible());
  EXPECT_FALSE(Shown(Pager->MDICloseButton()));
}

// A maximized child's buttons stand in the tab row too: a new tab height
// moves them, and the help and expand/collapse buttons beside them, at once.
TEST_F(PagerMdi, AMaximizedChildsButtonsFollowANewTabHeight) {
  Pager->SetShowHelpButton(true);
  Pager->SetShowExpandCollapsButton(true);
  Pager->SetAutoMDIButtons(true);
  TForm* child = Child();
  child->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(Pager->MDIButtonsVisible());
  for (const Integer height : {30, 25, 40, 26}) {
    SCOPED_TRACE("tab height " + std::to_string(height));
    Pager->TabSettings()->SetHeight(height);
    PumpPending();
    Repaint();
    ASSERT_TRUE(Pager->MDIButtonsVisible());
    const TRect t = Pager->GetTabsRect();
    const TRect area = Pager->GetMDIButtonsRect();
    // Whatever the height, the MDI area spans the tab row vertically.
    EXPECT_EQ(area.Top, t.Top);
    EXPECT_EQ(area.Bottom, t.Bottom);
    const Integer top = t.Top + (t.Height() - 16) / 2 - 4;
    ASSERT_NE(Pager->MDICloseButton(), nullptr);
    EXPECT_EQ(Pager->MDIMinButton()->BoundsRect(), (TRect{area.Left, top, area.Left + 16, top + 16}));
    EXPECT_EQ(Pager->MDICloseButton()->BoundsRect(), (TRect{area.Left + 36, top, area.Left + 52, top + 16}));
    EXPECT_EQ(Pager->HelpButton()->BoundsRect(), Pager->GetHelpButtonRect());
    EXPECT_EQ(Pager->ExpandCollapsButton()->BoundsRect(), Pager->GetExpandCollapseButtonRect());
  }
}

// The expand/collapse button stands left of the help button (or in its
// place) and moves with it when a maximized child's buttons show and go.
TEST_F(PagerMdi, TheExpandCollapseButtonFollowsTheHelpButtonBesideTheMDIButtons) {
  Pager->SetShowExpandCollapsButton(true);
  Pager->SetAutoMDIButtons(true);
  TForm* child = Child();
  for (bool help : {true, false}) {
    SCOPED_TRACE(help ? "with the help button" : "without");
    Pager->SetShowHelpButton(help);
    for (bool maximized : {true, false, true}) {
      SCOPED_TRACE(maximized ? "maximized" : "restored");
      child->SetWindowState(maximized ? wsMaximized : wsNormal);
      Repaint();
      ASSERT_EQ(Pager->MDIButtonsVisible(), maximized);
      TAdvGlowButton* e = Pager->ExpandCollapsButton();
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->BoundsRect(), Pager->GetExpandCollapseButtonRect());
      // The expected right edge depends on what stands to its right. With the help button it is 1
      // pixel left of that button; without it, when maximized, 2 left of the MDI area. Otherwise
      // it is 6 before the tabs area's end.
      const Integer right = help ? Pager->HelpButton()->Left() - 1
                                 : maximized ? Pager->GetMDIButtonsRect().Left - 2
                                             : Pager->GetTabsArea().Right - 6;
      EXPECT_EQ(e->BoundsRect().Right, right);
      if (maximized) {
        EXPECT_LT(e->BoundsRect().Right, Pager->MDIMinButton()->Left()) << "not over the MDI buttons";
      }
    }
  }
}

TEST(PagerButtonLayout, MDIButtonsAfterTheTabRowAt96And144PPI) {
  struct Case {
    const char* Name;
    TRect Tabs;  // the tab row: 26 pixels high at 96 PPI, 40 at 144
    TRect Area, Min, Restore, Close;
  };
  // Worked at 144 PPI: the row 43..83 is 40 high, so the top is 43 + 12 − 4 = 51, and the area
  // 402..456 starts 2 past the row's end at 400. The buttons stay 16 because 16 is the side passed
  // in.
  const std::vector<Case> cases = {
      {"96 PPI", {64, 30, 400, 56}, {402, 30, 456, 56}, {402, 31, 418, 47}, {420, 31, 436, 47}, {438, 31, 454, 47}},
      {"144 PPI", {96, 43, 400, 83}, {402, 43, 456, 83}, {402, 51, 418, 67}, {420, 51, 436, 67}, {438, 51, 454, 67}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect area = MDIButtonsRect(c.Tabs, 16, 2);
    EXPECT_EQ(area, c.Area);
    const TMDIButtonsPlacement p = PlaceMDIButtons(area, 16, 2);
    EXPECT_EQ(p.Min, c.Min);
    EXPECT_EQ(p.Restore, c.Restore);
    EXPECT_EQ(p.Close, c.Close);
  }
}

TEST_F(PagerMdi, TheButtonsActOnTheMaximizedChild) {
  Pager->SetAutoMDIButtons(true);
  TForm* child = Child();
  child->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(Pager->MDIButtonsVisible());
  // The clicks at 8,8 land inside the 16-pixel buttons. Restore returns the child to normal;
  // minimize minimizes it.
  testinput::Click(Pager->MDIRestoreButton(), TPoint{8, 8});
  EXPECT_EQ(child->WindowState(), wsNormal);
  // The child is maximized and painted again, so the minimize button shows for the second click.
  child->SetWindowState(wsMaximized);
  Repaint();
  testinput::Click(Pager->MDIMinButton(), TPoint{8, 8});
  EXPECT_EQ(child->WindowState(), wsMinimized);
}

TEST_F(PagerMdi, GlyphIndexesStayWhenNoChildIsActive) {
  Pager->SetAutoMDIButtons(true);
  TForm* child = Child();
  child->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_NE(Pager->MDIButtonImages(), nullptr);
  // While a child is maximized the image list holds three pictures.
  EXPECT_EQ(Pager->MDIButtonImages()->Count(), 3);
  // The child goes while the buttons still show (as after their close
  // click); the pictures are made again before the next paint.
  delete child;
  PumpPending();
  ASSERT_EQ(Form->ActiveMDIChild(), nullptr);
  // With no active child, the rebuild keeps three pictures and the fixed indexes: close 0, restore
  // 1, minimize 2.
  Pager->UpdateMDIButtons(true);
  EXPECT_EQ(Pager->MDIButtonImages()->Count(), 3);
  EXPECT_EQ(Pager->MDICloseButton()->ImageIndex(), 0);
  EXPECT_EQ(Pager->MDIRestoreButton()->ImageIndex(), 1);
  EXPECT_EQ(Pager->MDIMinButton()->ImageIndex(), 2);
  Repaint();
  // The next paint hides the buttons, as no maximized child is left.
  EXPECT_FALSE(Pager->MDIButtonsVisible());
}

TEST_F(PagerMdi, OnTheScenicGlassCaptionTheGlyphsAreTheProgramsPictures) {
  Pager->SetWin7ScenicRibbon(true);
  Pager->SetIsAeroVista(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetAutoMDIButtons(true);
  TForm* child = Child();
  child->SetWindowState(wsMaximized);
  Repaint();
  ASSERT_TRUE(Pager->MDIButtonsVisible());
  const std::vector<std::pair<TAdvGlowButton*, Integer>> sides = {
      {Pager->MDICloseButton(), 11}, {Pager->MDIRestoreButton(), 12}, {Pager->MDIMinButton(), 11}};
  // On the scenic glass caption each button holds its own picture, 11, 12 and 11 wide, and uses no
  // image list.
  for (auto [b, side] : sides) {
    EXPECT_EQ(b->Picture()->Width(), side);
    EXPECT_EQ(b->Images(), nullptr);
  }
}

TEST_F(PagerMdi, TheFramesProcedureChainAndRegionSurviveTheSwitchOff) {
  const HWND frame = Form->Handle();
  // The user value is set before the pager hooks the frame, so the test can show the pager leaves
  // it.
  SetWindowLong(frame, GWL_USERDATA, 1234);
  int heard = 0;
  Pager->SetAutoMDIButtons(true);
  // Another handler subclasses the frame after the pager, and gives it a region.
  WNDPROC below = 0;
  // A second window procedure placed above the pager's. It counts WM_USER + 7 and passes every
  // message down to the procedure it replaced.
  const WNDPROC other = MakeObjectInstance([&](TMessage& M) {
    if (M.Msg == WM_USER + 7) ++heard;
    M.Result = CallWindowProc(below, frame, M.Msg, M.WParam, M.LParam);
  });
  // SetWindowLong returns the procedure it replaced, the pager's, which is kept in below for
  // chaining.
  below = SetWindowLong(frame, GWL_WNDPROC, other);
  ASSERT_NE(below, 0);
  SetWindowRgn(frame, CreateRectRgn(0, 0, 500, 300), FALSE);
  // Switching off while another handler sits above: the other procedure stays on top, its messages
  // still arrive, and the region and user value remain.
  Pager->SetAutoMDIButtons(false);
  EXPECT_EQ(TZadEdevAziPager::MDIPager(), nullptr);
  EXPECT_EQ(GetWindowLong(frame, GWL_WNDPROC), other) << "the other handler stays on top";
  SendMessage(frame, WM_USER + 7, 0, 0);
  EXPECT_EQ(heard, 1);
  TRect box;
  EXPECT_NE(GetWindowRgnBox(frame, &box), ERROR) << "a region the pager did not set stays";
  EXPECT_EQ(GetWindowLong(frame, GWL_USERDATA), 1234) << "the user value is not the pager's";
  // The test puts back the pager's old procedure and frees the thunk itself.
  SetWindowLong(frame, GWL_WNDPROC, below);
  FreeObjectInstance(other);
}

// --- value classes ---

TEST(PagerValueClasses, AppColorDefaultsNoticesAndAssign) {
  // One row per colour: getter and setter member pointers, with the default colour.
  struct Colour {
    const char* Name;
    TColor (TAppColor::*Get)() const;
    void (TAppColor::*Set)(TColor);
    TColor Default;
  };
  const std::vector<Colour> colours = {
      {"AppButtonColor", &TAppColor::AppButtonColor, &TAppColor::SetAppButtonColor, 0x00E29E00},
      {"AppButtonHoverColor", &TAppColor::AppButtonHoverColor, &TAppColor::SetAppButtonHoverColor, 0x00FFAC3C},
      {"TextColor", &TAppColor::TextColor, &TAppColor::SetTextColor, 0x00FFFFFF},
      {"HoverColor", &TAppColor::HoverColor, &TAppColor::SetHoverColor, 0x00F7E6CD},
      {"HoverTextColor", &TAppColor::HoverTextColor, &TAppColor::SetHoverTextColor, 0x00000000},
      {"HoverBorderColor", &TAppColor::HoverBorderColor, &TAppColor::SetHoverBorderColor, 0x00E7BE7A},
      {"SelectedColor", &TAppColor::SelectedColor, &TAppColor::SetSelectedColor, 0x00E7BE7A},
      {"SelectedTextColor", &TAppColor::SelectedTextColor, &TAppColor::SetSelectedTextColor, 0x00000000},
      {"SelectedBorderColor", &TAppColor::SelectedBorderColor, &TAppColor::SetSelectedBorderColor, 0x00E7BE7A},
  };
  TAppColor a, source;
  std::vector<TObject*> senders;
  a.OnChange = [&](TObject* S) { senders.push_back(S); };
  // next starts at 0x010101 and rises by 0x010101 per colour, and source gets next + 1. The two
  // objects therefore differ, and Assign is seen to copy.
  TColor next = 0x010101;
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ((a.*c.Get)(), c.Default);
    senders.clear();
    (a.*c.Set)(c.Default);
    EXPECT_TRUE(senders.empty()) << "the same value is no change";
    (a.*c.Set)(next);
    EXPECT_EQ((a.*c.Get)(), next);
    EXPECT_EQ(senders, (std::vector<TObject*>{&a}));
    (source.*c.Set)(next + 1);
    next += 0x010101;
  }
  senders.clear();
  // Assign copies all nine colours and raises no OnChange.
  a.Assign(&source);
  EXPECT_TRUE(senders.empty()) << "Assign raises no notice";
  for (const Colour& c : colours) EXPECT_EQ((a.*c.Get)(), (source.*c.Get)()) << c.Name;
  TPagerHints notColours;
  // Assign from a TPagerHints leaves every colour as it was.
  a.Assign(&notColours);  // another class: nothing, no exception
  EXPECT_EQ(a.HoverBorderColor(), source.HoverBorderColor());
}

TEST(PagerValueClasses, HintDefaultsAndNotices) {
  struct Text {
    const char* Name;
    const String& (TPagerHints::*Get)() const;
    void (TPagerHints::*Set)(const String&);
    String Default;
  };
  const std::vector<Text> texts = {
      {"MDICloseBtnHint", &TPagerHints::MDICloseBtnHint, &TPagerHints::SetMDICloseBtnHint, u"Close"},
      {"MDIMinimizeBtnHint", &TPagerHints::MDIMinimizeBtnHint, &TPagerHints::SetMDIMinimizeBtnHint, u"Minimize"},
      {"MDIMaximizeBtnHint", &TPagerHints::MDIMaximizeBtnHint, &TPagerHints::SetMDIMaximizeBtnHint, u"Maximize"},
      {"HelpBtnHint", &TPagerHints::HelpBtnHint, &TPagerHints::SetHelpBtnHint, u"Help"},
  };
  TPagerHints h, source;
  std::vector<TObject*> senders;
  h.OnChange = [&](TObject* S) { senders.push_back(S); };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.Name);
    EXPECT_EQ((h.*t.Get)(), t.Default);
    senders.clear();
    (h.*t.Set)(t.Default);
    EXPECT_TRUE(senders.empty());
    (h.*t.Set)(u"x");
    EXPECT_EQ(senders, (std::vector<TObject*>{&h}));
    (source.*t.Set)(String(u"from ") + t.Default);
  }
  senders.clear();
  // Assign copies the texts without a notice.
  h.Assign(&source);
  EXPECT_TRUE(senders.empty());
  for (const Text& t : texts) EXPECT_EQ((h.*t.Get)(), String(u"from ") + t.Default) << t.Name;
}

}  // namespace
}  // namespace ribbon
