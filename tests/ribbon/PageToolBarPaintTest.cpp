// A toolbar paints in its page's context wherever it shows: on the page,
// as the clone in its compact window, and on the page the floating ribbon
// shows. Sampled pixels at 96 and 144 pixels per inch: the two-part ribbon
// background in the hot colours of an active page, the colours of the tab
// group the page's tab is in, and the pager's tones.
#include <array>
#include <cstdio>

#include "PagerFixture.h"
#include "controls/AdvGlowButton.h"
#include "controls/GlowButtonPainter.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Bitmap.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon_appearance/GroupAppearance.h"
#include "toolbar/CompactWindow.h"
#include "toolbar/ZadEdevAziStyler.h"

namespace ribbon {
namespace {

using toolbar::TAdvCustomToolBar;
using toolbar::TZadEdevAzi;

// Normal and hot colours of the styler's page look, the group's, and the tones'.
constexpr TColor Upper = 0x20C020, Lower = 0xC02020, HotUpper = 0x2020C0, HotLower = 0xC0C020, Group = 0x20A0E0,
                 Toned = 0x9050D0;

::testing::AssertionResult Near(TColor Got, TColor Want, int Tol = 8) {
  const TColor a = ColorToRGB(Got), b = ColorToRGB(Want);
  for (int s = 0; s < 24; s += 8) {
    const int d = int((DWORD(a) >> s) & 0xFF) - int((DWORD(b) >> s) & 0xFF);
    if (d > Tol || d < -Tol) {
      char text[64];
      std::snprintf(text, sizeof text, "painted %06X, wanted %06X", unsigned(a), unsigned(b));
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

class PageToolBarPaint : public PagerFixture, public ::testing::WithParamInterface<Integer> {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    // Time stands still: no hide timer takes a pop-up away while it is sampled.
    Clock = std::make_unique<TVirtualClock>();
    Form->SetBounds(0, 0, 600, 300);
    MakePages(3);
    if (GetParam() != 96) Pager->ChangeScale(GetParam(), 96, true);
    Styler = new toolbar::TCustomZadEdevAziStyler(Form.get());
    Pager->SetToolBarStyler(Styler);
    // One colour per part, so that every sample says which part painted it.
    auto solid = [](toolbar::TMirrorGradient* m, TColor U, TColor L) {
      m->SetColor(U);
      m->SetColorTo(U);
      m->SetColorMirror(L);
      m->SetColorMirrorTo(L);
    };
    solid(Styler->Color()->Mirror(), Upper, Lower);
    solid(Styler->ColorHot()->Mirror(), HotUpper, HotLower);
    Styler->SetBorderColor(clNone);
    Styler->SetBorderColorHot(clNone);
    TToolBarAppearance* g = Styler->GroupAppearance()->ToolBarAppearance();
    g->Color()->SetColor(Group);
    g->Color()->SetColorTo(Group);
    g->ColorHot()->SetColor(clNone);
    g->ColorHot()->SetColorTo(clNone);
    g->SetBorderColor(clNone);
    g->SetBorderColorHot(clNone);
    Bar = Page(0)->CreateZadEdevAzi();
    Bar->SetName(u"Painted");
    auto* b = new TAdvGlowButton(Form.get());
    b->SetName(u"PaintedB1");
    b->SetCaption(u"B");
    b->SetBounds(1000, 2, 30, 30);
    Bar->AddToolBarControl(b);
    // A caption longer than the button: room for the background beside it.
    Bar->SetCaption(u"Painted beside its button");
    Bar->Loaded();
    Page(0)->ArrangeToolBars();
    Form->Show();
    PumpPending();
  }
  void TearDown() override {
    if (Bar != nullptr && Bar->IsCompact()) Bar->HideCompactWindow();
    PagerFixture::TearDown();
    Clock.reset();
  }
  // What C shows now.
  std::unique_ptr<TBitmap> Shot(TControl* C) {
    C->Invalidate();
    PumpPending();
    testinput::PaintPending();
    return testinput::Grab(C);
  }
  // A column of a page's body right of the toolbar, clear of the page's edge.
  Integer BodyColumn(const TBitmap& Page) {
    const Integer x = std::max(Bar->Left() + Bar->Width() + 10, Page.Width() - 30);
    EXPECT_LT(x, Page.Width() - 5) << "no room right of the toolbar";
    return x;
  }
  // The toolbar's background beside its controls: a column right of the
  // last control, a row near the top (upper part) and one just above the
  // caption (lower part).
  struct TSamples {
    TColor Top, Bottom;
  };
  static Integer BesideTheControls(TAdvCustomToolBar* T) {
    Integer right = 0;
    for (Integer i = 0; i < T->ToolBarControlCount(); ++i) {
      TControl* c = T->GetToolBarControls(i);
      if (c->Visible()) right = std::max(right, c->Left() + c->Width());
    }
    const Integer x = std::max<Integer>(right + 2, 4);
    EXPECT_LT(x, T->GetControlsRect().Right - 4) << "no room beside the controls to sample";
    return x;
  }
  TSamples Sample(TAdvCustomToolBar* T) {
    auto b = Shot(T);
    const TRect r = T->GetControlsRect();
    const Integer x = BesideTheControls(T);
    return TSamples{b->Canvas()->Pixels(x, r.Top + 2), b->Canvas()->Pixels(x, r.Bottom - 3)};
  }
  // T's background beside its controls: U in its upper part, L in its lower.
  void ExpectParts(TAdvCustomToolBar* T, TColor U, TColor L, const char* Where) {
    const TSamples s = Sample(T);
    EXPECT_TRUE(Near(s.Top, U)) << Where << ", upper part";
    EXPECT_TRUE(Near(s.Bottom, L)) << Where << ", lower part";
  }
  // The compact window's clone, shown.
  TAdvCustomToolBar* OpenClone() {
    Bar->SetCompact(true);
    TAdvGlowButton* cb = Bar->CompactButton();
    if (cb == nullptr) return nullptr;
    cb->Click();
    PumpPending();
    toolbar::TCompactWindow* w = Bar->CompactWindow();
    if (w == nullptr || !w->Visible()) return nullptr;
    // Wider than its controls, to show its background beside them.
    TAdvCustomToolBar* clone = Bar->SelfClone();
    clone->Constraints()->SetMaxWidth(0);
    clone->SetBounds(clone->Left(), clone->Top(), clone->Width() + 40, clone->Height());
    w->SetWindowSize();
    PumpPending();
    return clone;
  }
  // The floating ribbon showing page 0 and the toolbar on its clone page.
  void Float() {
    Pager->Collaps();
    Pager->ShowFloatingRibbon();
    PumpPending();
    TMinimizedRibbonWindow* w = Pager->MinimizedRibbonWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->AdvPage(), nullptr);
    ASSERT_EQ(Bar->Parent(), w->AdvPage());
  }
  void GroupPage0() {
    TTabGroupItem* item = Pager->TabGroups()->Add();
    item->SetTabIndexStart(0);
    item->SetTabIndexEnd(0);
    item->SetCaption(u"Group");
    ASSERT_NE(Page(0)->TabGroupAppearance(), nullptr);
  }

  std::unique_ptr<TVirtualClock> Clock;
  toolbar::TCustomZadEdevAziStyler* Styler = nullptr;
  TZadEdevAzi* Bar = nullptr;
};

// On its page, in its compact window and in the floating ribbon: the upper
// part of the ribbon background over the lower, in the hot colours the
// toolbars of the active page take.
TEST_P(PageToolBarPaint, TheTwoPartBackgroundInTheActivePagesHotColours) {
  ASSERT_LT(Bar->Top(), 18) << "an upper part to sample";
  ExpectParts(Bar, HotUpper, HotLower, "on the page");
  TAdvCustomToolBar* clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  ExpectParts(clone, HotUpper, HotLower, "in the compact window");
  Bar->HideCompactWindow();
  Bar->SetCompact(false);
  // Without hot colours the normal ones show.
  Styler->ColorHot()->Mirror()->SetColor(clNone);
  Styler->ColorHot()->Mirror()->SetColorTo(clNone);
  Styler->ColorHot()->Mirror()->SetColorMirror(clNone);
  Styler->ColorHot()->Mirror()->SetColorMirrorTo(clNone);
  Float();
  ExpectParts(Bar, Upper, Lower, "in the floating ribbon");
}

// The pointer over the clone in a compact window fades its background from
// the page look into the hot colours; a toolbar on the active page shows
// them at once.
TEST_P(PageToolBarPaint, TheCompactWindowFadesIntoTheHotColours) {
  Styler->ColorHot()->SetColor(HotUpper);  // something to fade to
  const Integer speed = GlowSpeed;
  ASSERT_GT(speed, 0);
  Bar->Perform(CM_MOUSEENTER, 0, 0);
  Clock->Advance(Cardinal(speed));
  Clock->Advance(Cardinal(speed));
  ASSERT_TRUE(Bar->HoverTimerRunning());
  ExpectParts(Bar, HotUpper, HotLower, "on the active page");
  Bar->Perform(CM_MOUSELEAVE, 0, 0);
  for (int i = 0; i < 10 && Bar->HoverTimerRunning(); ++i) Clock->Advance(Cardinal(speed));
  TAdvCustomToolBar* clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  clone->Perform(CM_MOUSEENTER, 0, 0);
  Clock->Advance(Cardinal(speed));
  Clock->Advance(Cardinal(speed));
  ASSERT_TRUE(clone->HoverTimerRunning());
  const Integer step = clone->HoverStep();
  ASSERT_GT(step, 0);
  ASSERT_LT(step, 100);
  ExpectParts(clone, toolbar::BlendColor(HotUpper, Upper, step), toolbar::BlendColor(HotLower, Lower, step), "half way");
  for (int i = 0; i < 10 && clone->HoverTimerRunning(); ++i) Clock->Advance(Cardinal(speed));
  ExpectParts(clone, HotUpper, HotLower, "faded in");
}

// A page in a tab group: its toolbars take the group's colours, one fill,
// also as a compact window's clone and on the floating ribbon's page.
TEST_P(PageToolBarPaint, OnAGroupedPageTheGroupsColours) {
  GroupPage0();
  ExpectParts(Bar, Group, Group, "on the page");
  TAdvCustomToolBar* clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  ExpectParts(clone, Group, Group, "in the compact window");
  Bar->HideCompactWindow();
  Bar->SetCompact(false);
  Float();
  ExpectParts(Bar, Group, Group, "in the floating ribbon");
  clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  ExpectParts(clone, Group, Group, "in the compact window of the floating ribbon");
}

// The body of an active page in a tab group shows the group's page look,
// in place and on the page the floating ribbon shows (which stands for the
// page, not in the pager's list itself).
TEST_P(PageToolBarPaint, AGroupedPagesBodyInTheGroupsPageLookAlsoFloating) {
  constexpr TColor GroupPage = 0x3090F0;
  GroupPage0();
  ASSERT_EQ(Pager->GroupStyle(), gsClassic);
  TVistaPageBackground* gp = Styler->GroupAppearance()->PageAppearance();
  for (auto set : {&TVistaPageBackground::SetColor, &TVistaPageBackground::SetColorTo,
                   &TVistaPageBackground::SetColorMirror, &TVistaPageBackground::SetColorMirrorTo})
    (gp->*set)(GroupPage);
  gp->SetBorderColor(clNone);
  gp->SetShadowColor(clNone);
  gp->SetHighLightColor(clNone);
  ASSERT_FALSE(Near(Styler->PageAppearance()->Color(), GroupPage));
  // Right of the toolbar, half way down the body.
  auto body = [this](TAdvPage* P) {
    auto b = Shot(P);
    return b->Canvas()->Pixels(BodyColumn(*b), b->Height() / 2);
  };
  EXPECT_TRUE(Near(body(Page(0)), GroupPage)) << "in place";
  Float();
  TAdvPage* shown = Pager->MinimizedRibbonWindow()->AdvPage();
  ASSERT_NE(shown, Page(0));
  EXPECT_TRUE(Near(body(shown), GroupPage)) << "in the floating ribbon";
}

// An active page in a classic tab group shows the group's glow face to its
// edges: the plain body's shadow line along the bottom and its highlight
// lines stay off it; out of the group the page has them.
TEST_P(PageToolBarPaint, AClassicGroupedActivePageHasNoPlainBodyShadowOrHighlight) {
  constexpr TColor GroupPage = 0x3090F0, Shadow = 0x2040A0, High = 0xE0E0E0;
  GroupPage0();
  ASSERT_EQ(Pager->GroupStyle(), gsClassic);
  Styler->SetRoundEdges(false);
  TVistaPageBackground* gp = Styler->GroupAppearance()->PageAppearance();
  for (auto set : {&TVistaPageBackground::SetColor, &TVistaPageBackground::SetColorTo,
                   &TVistaPageBackground::SetColorMirror, &TVistaPageBackground::SetColorMirrorTo})
    (gp->*set)(GroupPage);
  gp->SetBorderColor(clNone);
  gp->SetShadowColor(Shadow);
  Styler->PageAppearance()->SetShadowColor(Shadow);
  Styler->PageAppearance()->SetHighLightColor(High);
  ASSERT_FALSE(Pager->IsOnGlass(false));
  struct TEdges {
    TColor Bottom, BottomHigh, RightHigh;
  };
  auto edges = [this](TAdvPage* P) {
    auto b = Shot(P);
    const Integer x = BodyColumn(*b), h = b->Height();
    return TEdges{b->Canvas()->Pixels(x, h - 1), b->Canvas()->Pixels(x, h - 2),
                  b->Canvas()->Pixels(b->Width() - 2, h / 2)};
  };
  TEdges e = edges(Page(0));
  EXPECT_TRUE(Near(e.Bottom, GroupPage)) << "shadow line on the group's face";
  EXPECT_TRUE(Near(e.BottomHigh, GroupPage)) << "bottom highlight on the group's face";
  EXPECT_TRUE(Near(e.RightHigh, GroupPage)) << "right highlight on the group's face";
  // Out of the group the page is plain and its lines show.
  Pager->TabGroups()->Clear();
  ASSERT_EQ(Page(0)->TabGroupAppearance(), nullptr);
  e = edges(Page(0));
  EXPECT_TRUE(Near(e.Bottom, Shadow)) << "plain body's shadow line";
  EXPECT_TRUE(Near(e.BottomHigh, High)) << "plain body's bottom highlight";
  EXPECT_TRUE(Near(e.RightHigh, High)) << "plain body's right highlight";
}

// The floating ribbon's page stands where its page stands in place: its top
// row joins the active tab as the page's does, and its round corners take
// what the pager shows around the page (its tab background, the shadow at
// the bottom right) as in place, also below the collapsed pager.
TEST_P(PageToolBarPaint, TheFloatingPageJoinsItsTabAndTakesThePagersCornersAsInPlace) {
  constexpr TColor Body = 0x707070, Border = 0x00CCEE, Back = 0xCC4020, Shadow = 0x2040A0;
  TVistaPageBackground* pa = Styler->PageAppearance();
  pa->SetColor(Body);
  pa->SetColorTo(Body);
  pa->SetColorMirror(clNone);
  pa->SetColorMirrorTo(clNone);
  pa->SetBorderColor(Border);
  pa->SetShadowColor(Shadow);
  pa->SetHighLightColor(clNone);
  Styler->TabAppearance()->BackGround()->SetColor(Back);
  Styler->TabAppearance()->BackGround()->SetColorTo(clNone);
  Styler->SetShowShadow(true);
  Styler->SetRoundEdges(true);
  Pager->Invalidate();
  auto in = Shot(Page(0));
  const Integer w = in->Width(), h = in->Height();
  const TRect tab = Pager->GetVisibleTabRect(0);
  const Integer mid = (tab.Left + tab.Right) / 2 - Page(0)->Left();
  ASSERT_TRUE(Near(in->Canvas()->Pixels(mid, 0), Body)) << "in place, the join";
  ASSERT_TRUE(Near(in->Canvas()->Pixels(w - 10, 0), Border)) << "in place, the border beside it";
  ASSERT_TRUE(Near(in->Canvas()->Pixels(0, h - 1), Back)) << "in place, a corner";
  const std::array<TPoint, 12> corners{TPoint{0, 0},         TPoint{1, 0},         TPoint{0, 1},
                                       TPoint{0, h - 1},     TPoint{1, h - 1},     TPoint{0, h - 2},
                                       TPoint{w - 1, 0},     TPoint{w - 2, 0},     TPoint{w - 1, 1},
                                       TPoint{w - 1, h - 1}, TPoint{w - 2, h - 1}, TPoint{w - 1, h - 2}};
  const TPoint pagePos{Page(0)->Left(), Page(0)->Top()};
  Float();
  TAdvPage* shown = Pager->MinimizedRibbonWindow()->AdvPage();
  ASSERT_NE(shown, Page(0));
  ASSERT_EQ(shown->Width(), w);
  ASSERT_EQ(shown->Height(), h);
  // Where it stands on the screen is where the page stood.
  EXPECT_EQ(shown->ClientToScreen(TPoint{0, 0}), Pager->ClientToScreen(pagePos));
  auto fl = Shot(shown);
  for (Integer x = 0; x < w; ++x)
    EXPECT_TRUE(Near(fl->Canvas()->Pixels(x, 0), in->Canvas()->Pixels(x, 0), 2)) << "top row, x " << x;
  for (const TPoint c : corners)
    EXPECT_TRUE(Near(fl->Canvas()->Pixels(c.X, c.Y), in->Canvas()->Pixels(c.X, c.Y), 2)) << c.X << "," << c.Y;
}

// On a toned pager the toolbars fill in the pager's toolbar colour, the
// clone in the compact window too.
TEST_P(PageToolBarPaint, OnATonedPagerThePagersToolBarColour) {
  TColorTones t = SystemColorTones();
  t.Background.BrushColor = Toned;
  Pager->SetColorTones(t);
  ASSERT_TRUE(Pager->UsesTones());
  TToolBarAppearance* ta = Pager->OwnToolBarAppearance();
  ASSERT_NE(ta, nullptr);
  const TColor want = ta->Color()->Color();
  ASSERT_NE(want, clNone);
  ASSERT_FALSE(Near(want, HotUpper) || Near(want, HotLower));
  ExpectParts(Bar, want, want, "on the page");
  TAdvCustomToolBar* clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  ExpectParts(clone, want, want, "in the compact window");
}

// Round edges: a page toolbar's corners take the page beside them, the
// clone's in the compact window its own background colour (the caption
// strip at the bottom shows where the bottom corners are cut).
TEST_P(PageToolBarPaint, PageAndCompactCornersAreCut) {
  constexpr TColor PageColour = 0x707070, CaptionColour = 0xE0E0E0;
  TVistaPageBackground* p = Styler->PageAppearance();
  p->SetColor(PageColour);
  p->SetColorTo(PageColour);
  p->SetColorMirror(clNone);
  p->SetColorMirrorTo(clNone);
  p->SetShadowColor(clNone);
  p->SetHighLightColor(clNone);
  p->SetBorderColor(clNone);
  Styler->SetShow3D(false);
  TCaptionAppearance* ca = Styler->CaptionAppearance();
  ca->SetCaptionColor(CaptionColour);
  ca->SetCaptionColorTo(CaptionColour);
  ca->SetCaptionColorHot(clNone);
  ca->SetCaptionColorHotTo(clNone);
  ca->SetCaptionBorderColor(clNone);
  ca->SetCaptionBorderColorHot(clNone);
  ASSERT_TRUE(Styler->RoundEdges());
  ASSERT_FALSE(Bar->ShowRightHandle()) << "right corners too";
  Page(0)->Invalidate();
  auto check = [this](TAdvCustomToolBar* T, TColor Corner, TColor Top, const char* Where) {
    auto b = Shot(T);
    SCOPED_TRACE(Where);
    const Integer w = b->Width(), h = b->Height();
    // Each corner's pixel and its neighbours along both edges.
    for (const TPoint c : {TPoint{0, 0}, TPoint{1, 0}, TPoint{0, 1}, TPoint{w - 1, 0}, TPoint{w - 2, 0},
                           TPoint{w - 1, 1}, TPoint{0, h - 1}, TPoint{1, h - 1}, TPoint{0, h - 2},
                           TPoint{w - 1, h - 1}, TPoint{w - 2, h - 1}, TPoint{w - 1, h - 2}})
      EXPECT_TRUE(Near(b->Canvas()->Pixels(c.X, c.Y), Corner)) << c.X << "," << c.Y;
    EXPECT_TRUE(Near(b->Canvas()->Pixels(BesideTheControls(T), 3), Top)) << "inside";
    EXPECT_TRUE(Near(b->Canvas()->Pixels(3, h - 2), CaptionColour)) << "the caption strip";
  };
  check(Bar, PageColour, HotUpper, "on the page");
  TAdvCustomToolBar* clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  check(clone, HotUpper, HotUpper, "in the compact window");
}

// The caption text starts at the same place on the page and on the clone in
// the compact window: neither has a grip in front of it.
TEST_P(PageToolBarPaint, TheClonesCaptionTextStartsWhereThePagesDoes) {
  constexpr TColor CaptionColour = 0xE0E0E0;
  TCaptionAppearance* ca = Styler->CaptionAppearance();
  ca->SetCaptionColor(CaptionColour);
  ca->SetCaptionColorTo(CaptionColour);
  ca->SetCaptionColorHot(clNone);
  ca->SetCaptionColorHotTo(clNone);
  ca->SetCaptionBorderColor(clNone);
  ca->SetCaptionBorderColorHot(clNone);
  ca->SetCaptionTextColor(clBlack);
  ca->SetCaptionTextColorHot(clBlack);
  ASSERT_NE(Styler->DragGripStyle(), toolbar::dsNone) << "a grip the caption could leave room for";
  // The first column of the caption strip with ink in it.
  auto firstInk = [this](TAdvCustomToolBar* T) -> Integer {
    auto b = Shot(T);
    const TRect c = T->GetCaptionRect();
    for (Integer x = c.Left + 2; x < c.Right; ++x)
      for (Integer y = c.Top + 1; y < c.Bottom - 1; ++y)
        if (!Near(b->Canvas()->Pixels(x, y), CaptionColour, 96)) return x - c.Left;
    return -1;
  };
  const Integer onPage = firstInk(Bar);
  ASSERT_GT(onPage, 0) << "the caption text on the page";
  EXPECT_LT(onPage, Bar->DragGripWidth() + 3) << "no grip's room in front of the text on the page";
  TAdvCustomToolBar* clone = OpenClone();
  ASSERT_NE(clone, nullptr);
  // Within the smoothing of the letters' edges; a grip's room is 7 pixels.
  EXPECT_NEAR(firstInk(clone), onPage, 2) << "the clone's caption text";
}

// The tones applied while a toolbar is compact reach its compact button:
// the pager's flat face, one colour, at the toolbar's height.
TEST_P(PageToolBarPaint, TonesAppliedWhileCompactReachTheCompactButton) {
  Bar->SetCompact(true);
  TAdvGlowButton* cb = Bar->CompactButton();
  ASSERT_NE(cb, nullptr);
  cb->SetHeight(Bar->Height() - 5);
  TColorTones t = SystemColorTones();
  t.Background.BrushColor = Toned;
  // The family's tones, as a ribbon form or an office look hands them on.
  const TColorTones old = toolbar::GlobalColorTones;
  toolbar::GlobalColorTones = t;
  Pager->SetColorTones(t);
  toolbar::GlobalColorTones = old;
  ASSERT_TRUE(Pager->UsesTones());
  ASSERT_TRUE(Bar->IsCompact());
  ASSERT_EQ(Bar->CompactButton(), cb);
  TGlowButtonAppearance* pa = Pager->OwnGlowButtonAppearance();
  ASSERT_NE(pa, nullptr);
  TGlowButtonAppearance* a = cb->Appearance();
  EXPECT_EQ(a->Color(), pa->Color());
  for (TColor c : {a->ColorTo(), a->ColorMirror(), a->ColorMirrorTo(), a->ColorCheckedTo(), a->ColorMirrorChecked(),
                   a->ColorMirrorCheckedTo()})
    EXPECT_EQ(c, clNone);
  EXPECT_EQ(cb->Height(), Bar->Height());
  // Its face shows the one colour from top to bottom.
  cb->Invalidate();
  PumpPending();
  testinput::PaintPending();
  auto b = testinput::Grab(cb);
  const Integer x = 3;
  EXPECT_TRUE(Near(b->Canvas()->Pixels(x, 3), pa->Color(), 12)) << "top";
  EXPECT_TRUE(Near(b->Canvas()->Pixels(x, b->Height() - 4), pa->Color(), 12)) << "bottom";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PageToolBarPaint, ::testing::Values(Integer(96), Integer(144)),
                         [](const ::testing::TestParamInfo<Integer>& I) { return "PPI" + std::to_string(I.param); });

}  // namespace
}  // namespace ribbon
