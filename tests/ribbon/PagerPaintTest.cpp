// What the pager paints, by sampled pixels: caption, tab area, active tab,
// tab groups and page body in the styler look and in the tones look, at 96
// and 144 pixels per inch; the glass caption; the Office 2019 underline.
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "PagerFixture.h"
#include "platform/testing/VirtualClock.h"
#include "platform/theme/UxTheme.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/win/Module.h"
#include "platform/win/Window.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "toolbar/ToolBarText.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

constexpr TColor Green = 0x00AA00, Blue = 0xCC0000, Red = 0x0000DD, Grey = 0x808080, Yellow = 0x00CCEE;

bool Near(TColor a, TColor b, int tol = 8) {
  a = ColorToRGB(a);
  b = ColorToRGB(b);
  for (int s = 0; s < 24; s += 8) {
    const int d = int((DWORD(a) >> s) & 0xFF) - int((DWORD(b) >> s) & 0xFF);
    if (d > tol || d < -tol) return false;
  }
  return true;
}

// The pixels of a rectangle that a test's rule calls ink: their count and
// bounding box (Left > Right when there are none).
struct TInk {
  int Count = 0;
  Integer Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
};
template <typename F>
TInk InkIn(const std::unique_ptr<TBitmap>& b, const TRect& r, F IsInk) {
  TInk ink;
  for (Integer y = std::max<Integer>(r.Top, 0); y < std::min(r.Bottom, b->Height()); ++y)
    for (Integer x = std::max<Integer>(r.Left, 0); x < std::min(r.Right, b->Width()); ++x)
      if (IsInk(ColorToRGB(b->Canvas()->Pixels(x, y)))) {
        ++ink.Count;
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
  return ink;
}
int Channel(TColor c, int shift) { return int((DWORD(ColorToRGB(c)) >> shift) & 0xFF); }

class PagerPaint : public PagerFixture, public ::testing::WithParamInterface<Integer> {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    MakePages(3);
    if (GetParam() != 96) Pager->ChangeScale(GetParam(), 96, true);
    toolbar::TCustomZadEdevAziStyler* s = Pager->CurrentToolBarStyler();
    TVistaTextBackground* pc = s->PagerCaption();
    pc->SetColor(Green);
    pc->SetColorTo(clNone);
    pc->SetColorMirror(clNone);
    pc->SetColorMirrorTo(clNone);
    pc->SetBorderColor(clNone);
    TTabAppearance* t = s->TabAppearance();
    t->BackGround()->SetColor(Blue);
    t->BackGround()->SetColorTo(clNone);
    t->SetColorSelected(Red);
    t->SetColorSelectedTo(clNone);
    t->SetColorMirrorSelected(clNone);
    t->SetColorMirrorSelectedTo(clNone);
    t->SetBorderColorSelected(clNone);
    t->SetShadowColor(clNone);
    TVistaPageBackground* p = s->PageAppearance();
    p->SetColor(Grey);
    p->SetColorTo(Grey);
    p->SetColorMirror(clNone);
    p->SetColorMirrorTo(clNone);
    p->SetShadowColor(clNone);
    p->SetHighLightColor(clNone);
    s->SetShow3D(false);
    // Shown forms focus their first control; the focused look has its own test.
    Pager->SetTabStop(false);
    Pager->Invalidate();
  }
  void TearDown() override {
    SetDesktopCompositionForTest(false);
    gdiplus::SetGlassFlag(false);
    PagerFixture::TearDown();
    if (ThemeBound) advtbxpvs::FinalizeAdvTBXPVS();
  }
  // The scenic look on the glass of a composited desktop, the theme library
  // bound as the program binds it at start; the tab row shaded.
  void GoOnGlass() {
    SetDesktopCompositionForTest(true);
    RegisterThemeModules();
    advtbxpvs::InitializeAdvTBXPVS();
    ThemeBound = true;
    Pager->SetWin7ScenicRibbon(true);
    Pager->SetIsAeroVista(true);
    Pager->TabSettings()->SetGlass(true);
    ASSERT_TRUE(Pager->IsOnGlass(true));
    ASSERT_TRUE(Pager->TabBackGroundShaded());
  }
  // A tab group over tabs 1 and 2 in the styler's group look.
  TGroupAppearance* GroupOverTabs1And2(const String& Caption) {
    TTabGroupItem* item = Pager->TabGroups()->Add();
    item->SetTabIndexStart(1);
    item->SetTabIndexEnd(2);
    item->SetCaption(Caption);
    return Pager->CurrentToolBarStyler()->GroupAppearance();
  }
  bool ThemeBound = false;
  std::unique_ptr<TBitmap> Shot() {
    Form->Show();
    PumpPending();
    testinput::PaintPending();
    return testinput::Grab(Form.get());
  }
  static TColor Px(const std::unique_ptr<TBitmap>& b, TPoint p) { return b->Canvas()->Pixels(p.X, p.Y); }
  // Narrows the form until the tab row gives up its spacing.
  void SqueezeTabRow() {
    for (Integer w = 1200; w > 300 && Pager->CurrentTabMetrics().Spacing > Pager->TabSettings()->MinSpacing();
         w -= 10)
      Form->SetBounds(0, 0, w, 200 * GetParam() / 96);
    PumpPending();
    ASSERT_LE(Pager->CurrentTabMetrics().Spacing, Pager->TabSettings()->MinSpacing());
  }
};

TEST_P(PagerPaint, StylerLookPaintsCaptionTabAreaActiveTabAndPage) {
  auto b = Shot();
  const TRect cap = Pager->GetCaptionRect();
  EXPECT_EQ(cap.Height(), GetParam() == 96 ? 26 : 39);
  EXPECT_TRUE(Near(Px(b, {5, cap.Top + 5}), Green));
  EXPECT_TRUE(Near(Px(b, {cap.Right - 5, cap.Bottom - 2}), Green));
  const TRect area = Pager->GetTabsArea();
  EXPECT_TRUE(Near(Px(b, {10, area.Top + 6}), Blue));
  const TRect tab = Pager->GetTabRect(0);
  EXPECT_TRUE(Near(Px(b, {tab.Left + 2, (tab.Top + tab.Bottom) / 2}), Red));
  // An unselected tab without ShowNonSelectedTabs shows only its text on the background.
  const TRect other = Pager->GetTabRect(1);
  EXPECT_TRUE(Near(Px(b, {other.Left + 2, (other.Top + other.Bottom) / 2}), Blue));
  const TRect page = Page(0)->BoundsRect();
  EXPECT_TRUE(Near(Px(b, {(page.Left + page.Right) / 2, (page.Top + page.Bottom) / 2}), Grey));
}

TEST_P(PagerPaint, TabGroupBandShowsAboveItsTabs) {
  TGroupAppearance* g = Pager->CurrentToolBarStyler()->GroupAppearance();
  g->SetColor(Yellow);
  g->SetColorTo(clNone);
  g->SetColorMirror(clNone);
  g->SetColorMirrorTo(clNone);
  TTabGroupItem* item = Pager->TabGroups()->Add();
  item->SetTabIndexStart(1);
  item->SetTabIndexEnd(2);
  auto b = Shot();
  const TRect t1 = Pager->GetTabRect(1), t2 = Pager->GetTabRect(2);
  const TRect area = Pager->GetTabsArea();
  EXPECT_TRUE(Near(Px(b, {(t1.Left + t2.Right) / 2, area.Top - 6}), Yellow));
  // Outside the group the caption stays.
  EXPECT_TRUE(Near(Px(b, {t1.Left - 20, area.Top - 6}), Green));
}

TEST_P(PagerPaint, TonesLookPaintsFromTheTones) {
  TColorTones t = SystemColorTones();
  t.Background.BrushColor = 0x30A0F0;
  t.Selected.BrushColor = 0x602020;
  Pager->SetColorTones(t);
  auto b = Shot();
  const TRect cap = Pager->GetCaptionRect();
  EXPECT_TRUE(Near(Px(b, {5, cap.Top + 10}), 0x30A0F0));
  const TRect area = Pager->GetTabsArea();
  EXPECT_TRUE(Near(Px(b, {8, area.Top + 6}), 0x602020));
  const TRect page = Page(0)->BoundsRect();
  EXPECT_TRUE(Near(Px(b, {(page.Left + page.Right) / 2, (page.Top + page.Bottom) / 2}), 0x30A0F0));
}

TEST_P(PagerPaint, GlassCaptionLeavesTheCaptionFaceOut) {
  SetDesktopCompositionForTest(true);
  Pager->SetColor(0xFFFFFF);
  Pager->SetIsAeroVista(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetWin7ScenicRibbon(true);
  ASSERT_TRUE(Pager->IsOnGlass(false));
  Pager->Caption()->SetCaption(u"Glass");
  auto b = Shot();
  const TRect cap = Pager->GetCaptionRect();
  EXPECT_FALSE(Near(Px(b, {5, cap.Top + 5}), Green));
  Pager->SetIsAeroVista(false);
  auto c = Shot();
  EXPECT_TRUE(Near(Px(c, {5, cap.Top + 5}), Green));
}

TEST_P(PagerPaint, NoTabIsDrawnWithoutATabRowHeight) {
  // The active tab's face, border and text each in a colour found nowhere
  // else, and with the 3-D look its light line and highlight lines, which
  // lie above and beside the face (where an empty tab would still put them).
  constexpr TColor Border = 0x11BB44, Text = 0xDD22AA, HighLight = 0x7030C0;
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetBorderColorSelected(Border);
  t->SetTextColorSelected(Text);
  t->SetHighLightColor(HighLight);
  t->Font()->SetHeight(-14);
  Pager->CurrentToolBarStyler()->SetShow3D(true);
  Page(0)->SetCaption(u"WWWWWW");
  const TColor light = toolbar::BlendColor(0xFFFFFF, Red, 50), top = toolbar::BlendColor(Red, Border, 80);
  auto count = [&](const std::unique_ptr<TBitmap>& b) {
    std::array<int, 6> n{};
    const TRect area{0, 0, Pager->Width(), Pager->Height()};
    for (Integer y = area.Top; y < area.Bottom; ++y)
      for (Integer x = area.Left; x < area.Right; ++x) {
        const TColor c = Px(b, {x, y});
        n[0] += Near(c, Red, 2);
        n[1] += Near(c, Border, 2);
        n[2] += Near(c, Text, 40);
        n[3] += Near(c, light, 2);
        n[4] += Near(c, top, 2);
        n[5] += Near(c, HighLight, 2);
      }
    return n;
  };
  // The pager's own painting, without the page that lies over the tab row
  // once the row has no height.
  auto own = [&] {
    Form->Show();
    PumpPending();
    auto b = std::make_unique<TBitmap>();
    b->SetSize(Pager->Width(), Pager->Height());
    Pager->Perform(WM_PAINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), 0);
    return b;
  };
  // With a tab row the tab shows by its face, border and lines (the text's
  // pixels depend on the font's smoothing, so only their absence is
  // asserted)...
  const std::array<int, 6> with = count(own());
  ASSERT_GT(with[0], 20);
  ASSERT_GT(with[1], 4);
  ASSERT_GT(with[3], 4);
  ASSERT_GT(with[4], 4);
  ASSERT_GT(with[5], 4);
  // ...without one nothing of it lands anywhere on the pager.
  Pager->TabSettings()->SetHeight(0);
  EXPECT_EQ(count(own()), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(count(Shot()), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
}

// Held by BeginUpdate the pager paints nothing, on the screen or into a
// surface handed to it; EndUpdate paints what changed meanwhile.
TEST_P(PagerPaint, APagerHeldByBeginUpdatePaintsNothingUntilEndUpdate) {
  const TPoint at{5, Pager->GetCaptionRect().Top + Pager->GetCaptionRect().Height() / 2};
  ASSERT_TRUE(Near(Px(Shot(), at), Green));
  Pager->BeginUpdate();
  Pager->CurrentToolBarStyler()->PagerCaption()->SetColor(Yellow);
  Pager->Invalidate();
  EXPECT_FALSE(Near(Px(Shot(), at), Yellow));
  constexpr TColor Marker = 0x5A7A3C;
  TBitmap own;
  own.SetSize(Pager->Width(), Pager->Height());
  own.Canvas()->Brush()->SetColor(Marker);
  own.Canvas()->FillRect(TRect{0, 0, own.Width(), own.Height()});
  Pager->Perform(WM_PAINT, reinterpret_cast<WPARAM>(own.Canvas()->Handle()), 0);
  int painted = 0;
  for (Integer y = 0; y < own.Height(); ++y)
    for (Integer x = 0; x < own.Width(); ++x) painted += ColorToRGB(own.Canvas()->Pixels(x, y)) != Marker;
  EXPECT_EQ(painted, 0);
  Pager->EndUpdate();
  EXPECT_TRUE(Near(Px(Shot(), at), Yellow));
}

TEST_P(PagerPaint, FocusedPagerShowsItsActiveTabInTheHotColoursExceptUnderOffice2019) {
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetColorHot(Yellow);
  t->SetColorHotTo(clNone);
  t->SetColorMirrorHot(clNone);
  t->SetColorMirrorHotTo(clNone);
  t->SetBorderColorSelectedHot(clNone);
  Form->Show();
  Pager->SetFocus();
  PumpPending();
  ASSERT_TRUE(Pager->Focused());
  auto b = Shot();
  const TRect tab = Pager->GetTabRect(0);
  const TPoint mid{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
  EXPECT_TRUE(Near(Px(b, {tab.Left + 2, mid.Y}), Yellow));
  // The other tabs keep their look.
  const TRect other = Pager->GetTabRect(1);
  EXPECT_TRUE(Near(Px(b, {other.Left + 2, mid.Y}), Blue));
  // Under Office 2019 focus changes nothing.
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  tones.Tab.Selected.BrushColor = Red;
  tones.Tab.Hover.BrushColor = Yellow;
  Pager->SetOfficeTones(tones, gsOffice2019);
  auto focused = Shot();
  const TRect t19 = Pager->GetTabRect(0);
  const TPoint p19{t19.Left + 2, t19.Top + 3};
  Form->FocusControl(nullptr);
  PumpPending();
  ASSERT_FALSE(Pager->Focused());
  auto unfocused = Shot();
  EXPECT_EQ(Px(focused, p19), Px(unfocused, p19));
}

// The tab with the focus and the tab under the mouse both take the hot
// colours; the focused one alone shows a dotted focus frame, so a user can
// tell them apart.
TEST_P(PagerPaint, TheFocusedTabShowsAFocusFrameTheHoveredTabDoesNot) {
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetColorHot(Yellow);
  t->SetColorHotTo(clNone);
  t->SetColorMirrorHot(clNone);
  t->SetColorMirrorHotTo(clNone);
  t->SetBorderColorHot(clNone);
  t->SetBorderColorSelectedHot(clNone);
  Pager->SetTabStop(true);
  Form->Show();
  Pager->SetFocus();
  PumpPending();
  ASSERT_TRUE(Pager->Focused());
  testinput::MouseMove(Pager, TabCentre(1));
  PumpPending();
  ASSERT_EQ(Pager->HotPageIndex(), 1);
  auto b = Shot();
  // Changes of colour along a row near the top of a tab, inside its edges:
  // a dotted line changes at every pixel, a face at none.
  const auto changes = [&](Integer i) {
    const TRect r = Pager->GetTabRect(i);
    const Integer y = r.Top + 4;
    int n = 0;
    for (Integer x = r.Left + 5; x < r.Right - 5; ++x)
      if (Px(b, {x, y}) != Px(b, {x + 1, y})) ++n;
    return std::pair<int, Integer>{n, r.Width() - 10};
  };
  const auto [focused, width] = changes(0);
  EXPECT_GE(focused, width / 2) << "no focus frame on the focused tab";
  EXPECT_EQ(changes(1).first, 0) << "the hovered tab shows a frame too";
  // Without the focus the frame goes.
  Form->FocusControl(nullptr);
  PumpPending();
  ASSERT_FALSE(Pager->Focused());
  b = Shot();
  EXPECT_LT(changes(0).first, 2);
}

TEST_P(PagerPaint, SqueezedRowShowsASeparatorBeforeEveryTabButTheFirst) {
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetBorderColorSelected(Green);
  for (int i = 3; i < 12; ++i) Pager->AddAdvPage(u"Page" + IntToStr(i + 1));
  ASSERT_NO_FATAL_FAILURE(SqueezeTabRow());
  auto b = Shot();
  const TRect first = Pager->GetTabRect(0);
  EXPECT_TRUE(Near(Px(b, {first.Left - 2, first.Top + 2}), Blue));
  for (int i = 1; i < 12; ++i) {
    const TRect r = Pager->GetTabRect(i);
    if (r.Right > Pager->GetTabsRect().Right) break;
    // A gradient from the background towards the selected border.
    const TColor sep = ColorToRGB(Px(b, {r.Left - 2, r.Top + 2}));
    EXPECT_FALSE(Near(sep, Blue)) << i;
    EXPECT_GE((DWORD(sep) >> 8) & 0xFF, 0x30u) << i;
  }
}

// A tab the row has shrunk below its caption ends its text in "...": the
// last inked columns of the text hold only a dot, low on the line, where a
// caption cut short would end in part of a letter.
TEST_P(PagerPaint, ShrunkTabEndsItsCaptionInAnEllipsis) {
  // The text in a colour that stands out from the tab row's blue.
  Pager->CurrentToolBarStyler()->TabAppearance()->SetTextColor(Yellow);
  Page(1)->SetCaption(u"Mailings and References");
  const Integer ppi = GetParam();
  for (Integer w = 1200; w > 150 && Page(1)->TabClientWidth() > 60 * ppi / 96; w -= 10)
    Form->SetBounds(0, 0, w, 200 * ppi / 96);
  ASSERT_LE(Page(1)->TabClientWidth(), 60 * ppi / 96);
  auto b = Shot();
  const TRect tab = Pager->GetTabRect(1);
  Integer inkTop = tab.Bottom, inkBottom = -1, inkRight = -1;
  auto ink = [&](Integer x, Integer y) { return !Near(Px(b, {x, y}), Blue, 60); };
  for (Integer y = tab.Top + 2; y < tab.Bottom - 1; ++y)
    for (Integer x = tab.Left + 1; x < tab.Right - 1; ++x)
      if (ink(x, y)) {
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
        inkRight = std::max(inkRight, x);
      }
  ASSERT_GT(inkBottom - inkTop, 4) << "no caption drawn";
  Integer lastTop = tab.Bottom;
  const Integer dot = std::max<Integer>(2, 2 * ppi / 96);
  for (Integer x = inkRight - dot + 1; x <= inkRight; ++x)
    for (Integer y = inkTop; y <= inkBottom; ++y)
      if (ink(x, y)) lastTop = std::min(lastTop, y);
  EXPECT_GT(lastTop, (inkTop + inkBottom) / 2) << "the caption ends in a letter, not in dots";
}

TEST_P(PagerPaint, ScenicGlassRowDrawsItsSeparatorsInLight) {
  SetDesktopCompositionForTest(true);
  gdiplus::SetScenicRibbonFlag(true);
  Pager->SetWin7ScenicRibbon(true);
  Pager->SetIsAeroVista(true);
  Pager->TabSettings()->SetGlass(true);
  ASSERT_TRUE(Pager->IsOnGlass(true));
  for (int i = 3; i < 12; ++i) Pager->AddAdvPage(u"Page" + IntToStr(i + 1));
  ASSERT_NO_FATAL_FAILURE(SqueezeTabRow());
  auto b = Shot();
  const TRect r = Pager->GetTabRect(2);
  EXPECT_TRUE(Near(Px(b, {r.Left - 1, r.Top + 1}), 0xFFFFFF, 12));
  EXPECT_TRUE(Near(Px(b, {r.Left - 2, r.Top + 1}), 0xBFBAB6, 12));
}

TEST_P(PagerPaint, ActiveTabOnGlassIsComposedAndCopiedIntoTheRow) {
  SetDesktopCompositionForTest(true);
  Pager->SetIsAeroVista(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetWin7ScenicRibbon(true);
  ASSERT_TRUE(Pager->IsOnGlass(true));
  auto b = Shot();
  const TRect tab = Pager->GetTabRect(0);
  const Integer y = (tab.Top + tab.Bottom) / 2;
  EXPECT_TRUE(Near(Px(b, {tab.Left + 2, y}), Red));
  EXPECT_TRUE(Near(Px(b, {tab.Right - 3, y}), Red));
  // Nothing of the composed surface lands beside the tab.
  EXPECT_FALSE(Near(Px(b, {tab.Right + 3, y}), Red));
  const TRect other = Pager->GetTabRect(1);
  EXPECT_FALSE(Near(Px(b, {other.Left + 2, y}), Red));
}

// A paint of only part of a glass tab (its right end, round corner and
// all) composes that part alone and gives it the pixels a paint of the
// whole tab gives.
TEST_P(PagerPaint, AGlassTabPaintedInPartKeepsItsFace) {
  SetDesktopCompositionForTest(true);
  Pager->SetIsAeroVista(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetWin7ScenicRibbon(true);
  ASSERT_TRUE(Pager->IsOnGlass(true));
  Shot();
  // The pager's paint into a bitmap, all of it or clipped to Clip.
  auto paintInto = [this](const TRect* Clip) {
    auto bm = std::make_unique<TBitmap>();
    bm->SetSize(Pager->Width(), Pager->Height());
    HDC dc = bm->Canvas()->Handle();
    if (Clip != nullptr) IntersectClipRect(dc, Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
    Pager->Perform(WM_PAINT, WPARAM(dc), 0);
    return bm;
  };
  const TRect tab = Pager->GetTabRect(0);
  const TRect part{tab.Right - 8, tab.Top, tab.Right, tab.Bottom};
  auto whole = paintInto(nullptr);
  auto b = paintInto(&part);
  ASSERT_GT(InkIn(whole, part, [](TColor c) { return Near(c, Red); }).Count, 20);
  Integer differ = 0;
  for (Integer y = part.Top; y < part.Bottom; ++y)
    for (Integer x = part.Left; x < part.Right; ++x) differ += Px(b, {x, y}) != Px(whole, {x, y});
  EXPECT_EQ(differ, 0) << "pixels of the part unlike the whole tab's paint";
}

// A pager far wider than the largest bitmap (its form stretched across
// many screens) composes its active glass tab on a surface of that tab's
// part of the row: one of the pager's whole size could not be made, and
// the paint failed. The tab lies past the largest bitmap's side and shows
// as on a pager of usual width, nothing of it beside it.
TEST_P(PagerPaint, AVeryWidePagerComposesItsGlassTabWhereItLies) {
  SetDesktopCompositionForTest(true);
  Pager->SetIsAeroVista(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetWin7ScenicRibbon(true);
  ASSERT_TRUE(Pager->IsOnGlass(true));
  for (int i : {0, 1}) Page(i)->SetCaption(String(1200, u'W'));
  Pager->SetActivePageIndex(2);
  Form->SetBounds(0, 0, control_limits::kMaxBitmapSide + 4000, 200 * GetParam() / 96);
  auto b = Shot();
  ASSERT_GT(Pager->Width(), control_limits::kMaxBitmapSide);
  const TRect tab = Pager->GetTabRect(2);
  ASSERT_GT(tab.Left, control_limits::kMaxBitmapSide) << "the tab lies where the largest bitmap reaches";
  ASSERT_GE(b->Width(), Pager->Width());
  const Integer y = (tab.Top + tab.Bottom) / 2;
  EXPECT_TRUE(Near(Px(b, {tab.Left + 2, y}), Red));
  EXPECT_TRUE(Near(Px(b, {tab.Right - 3, y}), Red));
  EXPECT_FALSE(Near(Px(b, {tab.Right + 3, y}), Red));
  const TRect other = Pager->GetTabRect(1);
  EXPECT_FALSE(Near(Px(b, {other.Right - 3, y}), Red));
}

// A single tab wider than the largest bitmap (a caption of thousands of
// letters on a form stretched across screens) shows its face and its text
// all along, in the plain look and composed on glass: its surface, or its
// text's, was cut at the largest bitmap's side or could not be made. The
// tab is sampled in short stretches from end to end.
TEST_P(PagerPaint, ATabWiderThanTheLargestBitmapShowsAllAlong) {
  using control_limits::kMaxBitmapSide;
  struct TLook {
    const char* Name;
    bool Glass;
  };
  for (const TLook look : {TLook{"plain", false}, TLook{"on glass", true}}) {
    SCOPED_TRACE(look.Name);
    TearDown();
    SetUp();
    Pager->CurrentToolBarStyler()->TabAppearance()->SetTextColorSelected(Yellow);
    if (look.Glass) {
      SetDesktopCompositionForTest(true);
      Pager->SetIsAeroVista(true);
      Pager->TabSettings()->SetGlass(true);
      Pager->SetWin7ScenicRibbon(true);
      ASSERT_TRUE(Pager->IsOnGlass(true));
    }
    Page(1)->SetCaption(String(2700, u'W'));
    Pager->SetActivePageIndex(1);
    Form->SetBounds(0, 0, kMaxBitmapSide + 6000, 200 * GetParam() / 96);
    auto b = Shot();
    const TRect tab = Pager->GetTabRect(1);
    ASSERT_GT(tab.Width(), kMaxBitmapSide + 1000);
    ASSERT_LT(tab.Right, Pager->Width()) << "the whole tab in the row";
    ASSERT_GE(b->Width(), Pager->Width());
    auto face = [](TColor c) { return Near(c, Red); };
    auto ink = [](TColor c) { return Near(c, Yellow, 80); };
    std::vector<Integer> bare;
    for (Integer x = tab.Left + 40; x + 40 < tab.Right - 40; x += 400) {
      const TRect stretch{x, tab.Top, x + 40, tab.Bottom};
      if (InkIn(b, stretch, face).Count < 40 || InkIn(b, stretch, ink).Count < 10) bare.push_back(x);
    }
    EXPECT_TRUE(bare.empty()) << bare.size() << " stretches without face or text, the first at "
                              << (bare.empty() ? 0 : bare.front()) << " of " << tab.Left << ".." << tab.Right;
    const Integer y = (tab.Top + tab.Bottom) / 2;
    EXPECT_TRUE(Near(Px(b, {tab.Right - 3, y}), Red)) << "the tab's right end";
    EXPECT_FALSE(Near(Px(b, {tab.Right + 3, y}), Red)) << "beside the tab";
  }
}

// A caption row wider than the largest bitmap (a form stretched across
// screens) shows a caption as long as the row all along: in the tones look
// its text was drawn on a strip of the row's width, on glass on a picture of
// the row's width, neither of which could be made. Every short stretch of
// the text's place differs from the row without a caption.
TEST_P(PagerPaint, AVeryWideCaptionRowShowsItsTextAllAlong) {
  using control_limits::kMaxBitmapSide;
  struct TLook {
    const char* Name;
    std::function<void()> Set;
  };
  const TLook looks[] = {
      {"tones", [this] { Pager->SetColorTones(SystemColorTones()); }},
      {"glass",
       [this] {
         Form->SetColor(0);
         Pager->SetColor(0xFFFFFF);
         GoOnGlass();
       }},
  };
  for (const TLook& look : looks) {
    SCOPED_TRACE(look.Name);
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(look.Set());
    Form->SetBounds(0, 0, kMaxBitmapSide + 6000, 200 * GetParam() / 96);
    Pager->Caption()->SetCaption(u"");
    auto empty = Shot();
    Pager->Caption()->SetCaption(String(4000, u'W'));
    auto full = Shot();
    ASSERT_GE(full->Width(), Pager->Width());
    const TRect cap = Pager->GetCaptionRect();
    TAlignment align = taLeftJustify;
    const TRect tr = Pager->GetCaptionTextRect(align, TZadEdevAziPager::TCaptionTextUse::Tones);
    const Integer right = cap.Right - 200 * GetParam() / 96;
    ASSERT_GT(right - tr.Left, kMaxBitmapSide + 1000) << "the text's place reaches past the largest bitmap's side";
    std::vector<Integer> bare;
    for (Integer x = tr.Left + 60; x + 40 < right; x += 400) {
      Integer differ = 0;
      for (Integer y = cap.Top; y < cap.Bottom; ++y)
        for (Integer dx = 0; dx < 40; ++dx) differ += Px(empty, {x + dx, y}) != Px(full, {x + dx, y});
      if (differ < 10) bare.push_back(x);
    }
    EXPECT_TRUE(bare.empty()) << bare.size() << " stretches without text, the first at "
                              << (bare.empty() ? 0 : bare.front()) << " of " << tr.Left << ".." << right;
  }
}

TEST_P(PagerPaint, RoundTabCornersTakeTheBackgroundBehindThem) {
  ASSERT_TRUE(Pager->TabRoundEdges());
  auto b = Shot();
  const TRect tab = Pager->GetTabRect(0);
  EXPECT_TRUE(Near(Px(b, {tab.Left + 2, (tab.Top + tab.Bottom) / 2}), Red));
  EXPECT_EQ(Px(b, {tab.Left, tab.Top}), Px(b, {tab.Left - 1, tab.Top - 1}));
  EXPECT_EQ(Px(b, {tab.Left + 1, tab.Top}), Px(b, {tab.Left + 1, tab.Top - 1}));
  EXPECT_EQ(Px(b, {tab.Right - 1, tab.Top}), Px(b, {tab.Right + 1, tab.Top}));
  EXPECT_EQ(Px(b, {tab.Right - 1, tab.Top + 1}), Px(b, {tab.Right + 1, tab.Top}));
  EXPECT_FALSE(Near(Px(b, {tab.Right - 1, tab.Top}), Red));
}

TEST_P(PagerPaint, RoundPageCornersTakeThePagerBehindThem) {
  Pager->CurrentToolBarStyler()->SetRoundEdges(true);
  Form->SetBounds(0, 0, 600, 200 * GetParam() / 96 + 20);
  auto b = Shot();
  const TRect P = Page(0)->BoundsRect();
  EXPECT_TRUE(Near(Px(b, {P.Left + 10, P.Bottom - 10}), Grey));
  EXPECT_EQ(Px(b, {P.Left, P.Bottom - 1}), Px(b, {P.Left - 1, P.Bottom}));
  EXPECT_EQ(Px(b, {P.Left + 1, P.Bottom - 1}), Px(b, {P.Left - 1, P.Bottom}));
  EXPECT_EQ(Px(b, {P.Right - 1, P.Bottom - 1}), Px(b, {P.Right + 1, P.Bottom}));
  EXPECT_EQ(Px(b, {P.Right - 1, P.Top}), Px(b, {P.Right + 1, P.Top}));
  EXPECT_FALSE(Near(Px(b, {P.Right - 1, P.Bottom - 1}), Grey));
}

// Minimised, a pager wider than the largest bitmap floats its page with
// round corners that take what the pager shows expanded just outside them:
// that was read off a bitmap of the whole expanded pager, which could not
// be made, and the corners kept the page's own colour.
TEST_P(PagerPaint, AFloatingPageOfAVeryWidePagerRoundsItsCornersOnTheExpandedLook) {
  using control_limits::kMaxBitmapSide;
  Pager->CurrentToolBarStyler()->SetRoundEdges(true);
  Form->SetBounds(0, 0, kMaxBitmapSide + 6000, 200 * GetParam() / 96 + 20);
  Shot();
  Pager->Collaps();
  PumpPending();
  Pager->ShowFloatingRibbon();
  PumpPending();
  ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
  TAdvPage* copy = Pager->MinimizedRibbonWindow()->AdvPage();
  ASSERT_NE(copy, nullptr);
  testinput::PaintPending();
  auto b = testinput::Grab(copy);
  const Integer W = copy->Width(), H = copy->Height();
  ASSERT_GT(W, kMaxBitmapSide);
  ASSERT_GE(b->Width(), W);
  EXPECT_TRUE(Near(Px(b, {W / 2, H / 2}), Grey)) << "the page's body";
  for (const TPoint p : {TPoint{0, H - 1}, TPoint{1, H - 1}, TPoint{W - 1, H - 1}, TPoint{W - 2, H - 1}}) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_TRUE(Near(Px(b, p), Blue)) << "the tab area's background, as the pager shows it expanded";
  }
  Pager->HideFloatingRibbon();
  PumpPending();
  Pager->Expand();
}

// While the ribbon is minimised the floating ribbon shows the active page:
// its tab is drawn selected as when the pages show in place.
TEST_P(PagerPaint, ActiveTabIsSelectedWhileTheFloatingRibbonShows) {
  // The shot's activation may deactivate the floating ribbon, which hides
  // on a 1 ms timer: time stands still, so it stays while it is drawn.
  TVirtualClock clock;
  Form->Show();
  PumpPending();
  Pager->Collaps();
  ASSERT_FALSE(Pager->Expanded());
  const TRect tab = Pager->GetTabRect(0);
  const TPoint p{tab.Left + 2, (tab.Top + tab.Bottom) / 2};
  EXPECT_FALSE(Near(Px(Shot(), p), Red)) << "minimised: not selected";
  Pager->ShowFloatingRibbon();
  PumpPending();
  ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
  EXPECT_TRUE(Near(Px(Shot(), p), Red));
  Pager->HideFloatingRibbon();
  PumpPending();
  Pager->Expand();
}

// The caption text starts after a quick-access toolbar in the caption row,
// in every way the caption is drawn, and ends before the right indent.
TEST_P(PagerPaint, CaptionTextStartsAfterTheQuickAccessToolBar) {
  auto* q = new TAdvQuickAccessToolBar(Form.get());
  q->SetParent(Pager);
  for (int i = 0; i < 8; ++i) {
    auto* b = new TAdvGlowButton(Form.get());
    b->SetBounds(i * 30, 0, 30, 20);
    q->AddToolBarControl(b);
  }
  Pager->Caption()->SetCaption(u"Caption");
  Form->Show();
  PumpPending();
  q->UpdateLayout();
  ASSERT_TRUE(q->Visible());
  const Integer qatRight = q->Left() + q->Width();
  ASSERT_GT(qatRight, Pager->Width() / 3) << "wide enough to cover the centred text";
  using U = TZadEdevAziPager::TCaptionTextUse;
  for (U use : {U::Glass, U::Styler, U::Tones}) {
    TAlignment align = taCenter;
    const TRect r = Pager->GetCaptionTextRect(align, use);
    EXPECT_GE(r.Left, qatRight + (use == U::Tones ? 8 : 0)) << int(use);
    EXPECT_LE(r.Right, Pager->GetCaptionRect().Right - Pager->Caption()->RightIndent()) << int(use);
  }
  // Minimised, the text starts 5 pixels in, the toolbar notwithstanding.
  Pager->SetHideState(true);
  TAlignment align = taCenter;
  EXPECT_EQ(Pager->GetCaptionTextRect(align).Left, 5);
  EXPECT_EQ(align, taLeftJustify);
  Pager->SetHideState(false);
}

// The scenic body on glass ends in the tab border over two shadow lines
// blended into the body; off glass the bottom rows stay the body's.
TEST_P(PagerPaint, ScenicBodyOnGlassEndsInABorderOverTwoShadowLines) {
  constexpr TColor Border = 0x11BB44, Shadow = 0x301010;
  Pager->CurrentToolBarStyler()->TabAppearance()->SetBorderColor(Border);
  Pager->CurrentToolBarStyler()->PageAppearance()->SetShadowColor(Shadow);
  SetDesktopCompositionForTest(true);
  gdiplus::SetScenicRibbonFlag(true);
  Pager->SetWin7ScenicRibbon(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetIsAeroVista(true);
  ASSERT_TRUE(Pager->IsOnGlass(false));
  Form->SetBounds(0, 0, 600, 200 * GetParam() / 96 + 20);
  const TRect P = Page(0)->BoundsRect();
  const Integer x = (P.Left + P.Right) / 2;
  auto b = Shot();
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 3}), Border, 2));
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 2}), toolbar::BlendColor(Shadow, Grey, 70), 2));
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 1}), toolbar::BlendColor(Shadow, Grey, 50), 2));
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 5}), Grey, 2));
  Pager->SetIsAeroVista(false);
  auto c = Shot();
  const TRect Q = Page(0)->BoundsRect();
  // Off glass the shadow is the one line along the bottom row.
  EXPECT_TRUE(Near(Px(c, {x, Q.Bottom - 1}), Shadow, 2));
  EXPECT_TRUE(Near(Px(c, {x, Q.Bottom - 2}), Grey, 2));
  EXPECT_TRUE(Near(Px(c, {x, Q.Bottom - 3}), Grey, 2));
}

// The active page of a classic tab group takes its body from the group:
// on the scenic glass the border line over the shadow lines is the group's
// border too, and the shadow lines blend the group's shadow into its body.
TEST_P(PagerPaint, ScenicBodyOfAGroupedPageEndsInTheGroupsBorder) {
  constexpr TColor Border = 0x11BB44, GroupBorder = 0xB01080, GroupBody = 0x40C0C0, GroupShadow = 0x203060;
  Pager->CurrentToolBarStyler()->TabAppearance()->SetBorderColor(Border);
  TGroupAppearance* g = GroupOverTabs1And2(u"Group");
  g->SetBorderColor(GroupBorder);
  TVistaPageBackground* gp = g->PageAppearance();
  gp->SetColor(GroupBody);
  gp->SetColorTo(GroupBody);
  gp->SetColorMirror(clNone);
  gp->SetColorMirrorTo(clNone);
  gp->SetBorderColor(clNone);
  gp->SetShadowColor(GroupShadow);
  SetDesktopCompositionForTest(true);
  gdiplus::SetScenicRibbonFlag(true);
  Pager->SetWin7ScenicRibbon(true);
  Pager->TabSettings()->SetGlass(true);
  Pager->SetIsAeroVista(true);
  ASSERT_TRUE(Pager->IsOnGlass(false));
  ASSERT_EQ(Pager->GroupStyle(), gsClassic);
  Pager->SetActivePageIndex(1);
  Form->SetBounds(0, 0, 600, 200 * GetParam() / 96 + 20);
  auto b = Shot();
  const TRect P = Page(1)->BoundsRect();
  const Integer x = (P.Left + P.Right) / 2;
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 3}), GroupBorder, 2));
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 2}), toolbar::BlendColor(GroupShadow, GroupBody, 70), 2));
  EXPECT_TRUE(Near(Px(b, {x, P.Bottom - 1}), toolbar::BlendColor(GroupShadow, GroupBody, 50), 2));
  // A page of no group keeps the tab border.
  Pager->SetActivePageIndex(0);
  auto c = Shot();
  const TRect Q = Page(0)->BoundsRect();
  EXPECT_TRUE(Near(Px(c, {(Q.Left + Q.Right) / 2, Q.Bottom - 3}), Border, 2));
}

// A tab hidden before the active one moves the active tab: the page's top
// row joins the tab where it now is, not where it was.
TEST_P(PagerPaint, HidingATabBeforeTheActiveOneMovesThePagesJoinToItsTab) {
  Pager->CurrentToolBarStyler()->PageAppearance()->SetBorderColor(Yellow);
  Pager->SetActivePageIndex(2);
  auto b = Shot();
  const TRect before = Pager->GetTabRect(2);
  const Integer top = Page(2)->Top(), oldX = (before.Left + before.Right) / 2;
  ASSERT_TRUE(Near(Px(b, {oldX, top}), Grey, 2));
  Page(0)->SetTabVisible(false);
  const TRect after = Pager->GetTabRect(2);
  const Integer newX = (after.Left + after.Right) / 2;
  ASSERT_TRUE(oldX >= after.Right + 2) << "the tab moved past its old middle";
  auto c = Shot();
  EXPECT_TRUE(Near(Px(c, {newX, top}), Grey, 2));
  EXPECT_TRUE(Near(Px(c, {oldX, top}), Yellow, 2));
}

// The active page's top row takes the body's colour under the whole of its
// tab and keeps its border beside it. The page stands the page inset and
// the page margin from the tab row's frame; with tones it is one pixel
// wider on the left, so the joined run starts a pixel left of the tab.
TEST_P(PagerPaint, ActivePagesTopRowJoinsTheWholeTab) {
  for (const bool tones : {false, true}) {
    Pager->SetPageLeftMargin(tones ? 7 : 3);
    TColor body = Grey, border = Yellow;
    if (tones) {
      TColorTones t = SystemColorTones();
      t.Background.BrushColor = 0x30A0F0;
      t.Background.BorderColor = 0x102080;
      Pager->SetColorTones(t);
      body = Pager->OwnPageAppearance()->Color();
      border = Pager->OwnPageAppearance()->BorderColor();
      ASSERT_FALSE(Near(body, border, 2));
    } else {
      Pager->CurrentToolBarStyler()->PageAppearance()->SetBorderColor(Yellow);
    }
    Pager->SetActivePageIndex(1);
    auto b = Shot();
    const TRect tab = Pager->GetTabRect(1);
    const Integer top = Page(1)->Top();
    const Integer from = tones ? tab.Left - 1 : tab.Left, to = tones ? tab.Right - 2 : tab.Right - 1;
    for (Integer x = from; x <= to; ++x) EXPECT_TRUE(Near(Px(b, {x, top}), body, 2)) << "tones " << tones << " x " << x;
    EXPECT_TRUE(Near(Px(b, {from - 1, top}), border, 2)) << "tones " << tones;
    EXPECT_TRUE(Near(Px(b, {to + 1, top}), border, 2)) << "tones " << tones;
    Pager->SetActivePageIndex(0);
  }
}

// On the scenic glass the caption layer shows the glass caption: a light
// strip along the row's foot that stops 35 pixels before its end, and over
// each tab group a band of its mirror colour, opaque along the top and
// growing stronger downwards, edged on each side by a light line and a
// border line, with the group's caption in it; under the caption the tab
// area's frame line runs across (its side lines lie outside the pager).
TEST_P(PagerPaint, GlassCaptionShadesItsStripAndBandsItsTabGroups) {
  constexpr TColor Mirror = 0x2060E0, Border = 0x10A010, Text = 0xFF00FF;
  Form->SetColor(0);  // the glass shows what lies behind it: black here
  Pager->SetColor(0xFFFFFF);
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  TGroupAppearance* g = GroupOverTabs1And2(u"Group");
  g->SetColorMirrorTo(Mirror);
  g->SetBorderColor(Border);
  g->SetTextColor(Text);
  auto b = Shot();
  const TRect cap = Pager->GetCaptionRect();
  const Integer W = Pager->Width();
  const Integer y0 = cap.Bottom - 25;
  const TColor strip = Px(b, {W - 36, y0});
  EXPECT_GE(Channel(strip, 0), 8);
  EXPECT_LE(Channel(strip, 0), 20);
  EXPECT_EQ(Channel(strip, 0), Channel(strip, 16));
  EXPECT_LT(Channel(Px(b, {W - 36, cap.Bottom - 2}), 0), Channel(strip, 0)) << "it fades downwards";
  EXPECT_TRUE(Near(Px(b, {W - 35, y0}), 0, 1)) << "it ends 35 pixels before the right end";

  bool shown = true, whole = true;
  const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
  ASSERT_TRUE(shown);
  const Integer areaTop = Pager->GetTabsArea().Top;
  EXPECT_TRUE(Near(Px(b, {gr.Left + 4, 2}), Mirror, 3)) << "opaque along the top";
  const TColor high = Px(b, {gr.Left + 4, gr.Top + 8}), low = Px(b, {gr.Left + 4, areaTop - 2});
  for (TColor c : {high, low}) {
    EXPECT_GT(Channel(c, 0), Channel(c, 8));
    EXPECT_GT(Channel(c, 8), Channel(c, 16));
  }
  EXPECT_GT(Channel(low, 0), Channel(high, 0) + 30) << "stronger downwards";
  EXPECT_LT(Channel(low, 0), 0xE0 - 10) << "never opaque";
  const Integer y = areaTop - 3;
  const TColor light = toolbar::BlendColor(Mirror, 0xFFFFFF, 20);
  EXPECT_TRUE(Near(Px(b, {gr.Left, y}), light, 3));
  EXPECT_TRUE(Near(Px(b, {gr.Left + 1, y}), Border, 3));
  EXPECT_TRUE(Near(Px(b, {gr.Right - 1, y}), Border, 3));
  EXPECT_TRUE(Near(Px(b, {gr.Right, y}), light, 3));
  const TInk text = InkIn(b, TRect{gr.Left + 2, gr.Top, gr.Right - 1, areaTop}, [](TColor c) { return Near(c, Text, 30); });
  EXPECT_GT(text.Count, 10) << "the group's caption";

  const Integer line = Pager->TabSettings()->Height();
  EXPECT_TRUE(Near(Px(b, {5, line}), 0, 2));
  EXPECT_TRUE(Near(Px(b, {5, line + 2}), 0xFFFFFF, 2));
  EXPECT_TRUE(Near(Px(b, {0, line + 2}), 0xFFFFFF, 2));
  EXPECT_TRUE(Near(Px(b, {W - 1, line + 2}), 0xFFFFFF, 2));
}

// The glass caption's text is in the theme's caption font, which is made
// for the screen's resolution, at the pager's own scale; it starts 8
// pixels into its place and, over a shaded tab row, 9 pixels down.
TEST_P(PagerPaint, GlassCaptionTextIsInTheThemesCaptionFontAtThePagersScale) {
  Form->SetColor(0x808080);
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  // The screen stays at 96 pixels per inch while the pager is at its own.
  toolbar::ScreenPPI = 96;
  Pager->Caption()->SetCaption(u"Glass caption");
  auto b = Shot();
  TAlignment align = taLeftJustify;
  const TRect tr = Pager->GetCaptionTextRect(align);
  const TRect cap = Pager->GetCaptionRect();
  const TInk ink = InkIn(b, TRect{tr.Left, cap.Top, cap.Right, cap.Bottom},
                         [](TColor c) { return Channel(c, 0) < 0x40 && Channel(c, 8) < 0x40 && Channel(c, 16) < 0x40; });
  ASSERT_GT(ink.Count, 20);
  const Integer em = Rnd(12 * GetParam() / 96.0);
  EXPECT_GE(ink.Bottom - ink.Top + 1, em * 3 / 4);
  EXPECT_LE(ink.Bottom - ink.Top + 1, em * 11 / 10);
  EXPECT_GE(ink.Left, tr.Left + 8);
  EXPECT_LE(ink.Left, tr.Left + 8 + 3);
  EXPECT_GE(ink.Top, cap.Top + 9);
}

// Without the caption layer (as in the flat looks) the pager shows the
// glass caption itself, and the shaded tab row lightens the glass under
// the caption in white, fading out over its last 40 pixels (whose last 4
// stay clear); in the dark 2010 style it darkens it instead.
TEST_P(PagerPaint, ShadedTabRowLightensTheGlassUnderTheCaption) {
  Pager->SetColor(0);
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  Pager->CaptionLayer()->SetVisible(false);
  Pager->Invalidate();
  auto b = Shot();
  const Integer W = Pager->Width();
  // Below the corner the form's own buttons take.
  const Integer y = 22;
  const TColor bright = Px(b, {20, 2});
  EXPECT_GT(Channel(bright, 0), 140);
  EXPECT_EQ(Channel(bright, 0), Channel(bright, 16));
  const int main = Channel(Px(b, {W - 50, y}), 8), fade = Channel(Px(b, {W - 10, y}), 8),
            clear = Channel(Px(b, {W - 2, y}), 8);
  EXPECT_GE(main, fade + 10);
  EXPECT_GE(fade, clear);
  EXPECT_LE(clear, 2);
  Pager->SetUIStyle(tsOffice2010Black);
  Pager->SetColor(0);
  ASSERT_TRUE(Pager->IsOnGlass(true));
  ASSERT_TRUE(Pager->TabBackGroundShaded());
  Pager->CaptionLayer()->SetVisible(false);
  Pager->Invalidate();
  auto c = Shot();
  const TColor dark = Px(c, {20, 2});
  EXPECT_GE(Channel(dark, 0), 25);
  EXPECT_LE(Channel(dark, 0), 70);
  EXPECT_GT(Channel(dark, 16), Channel(dark, 0)) << "the style's blue-grey";
}

// On glass a tab group fades in below its band: its mirror colour shades
// the group's top part faintly, more downwards; inside each edge a border
// line grows from faint to the border colour, outside the right one a
// light line; the left edge shades from the border into the tab row.
TEST_P(PagerPaint, TabGroupEdgesOnGlassFadeInBelowTheBand) {
  constexpr TColor Mirror = 0x2060E0, Border = 0x10A010;
  Pager->SetColor(0xFFFFFF);
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  TGroupAppearance* g = GroupOverTabs1And2(u"");
  g->SetColorMirrorTo(Mirror);
  g->SetBorderColor(Border);
  auto b = Shot();
  bool shown = true, whole = true;
  const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
  ASSERT_TRUE(shown && whole);
  const Integer areaTop = Pager->GetTabsArea().Top;
  // (Under the frame line across the row's top.)
  const Integer low = gr.Bottom - 9, high = areaTop + 2;
  EXPECT_TRUE(Near(Px(b, {gr.Left + 1, low}), Border, 16));
  EXPECT_GT(Channel(Px(b, {gr.Left + 1, high}), 16), Channel(Px(b, {gr.Left + 1, low}), 16) + 100);
  EXPECT_TRUE(Near(Px(b, {gr.Right, low}), toolbar::BlendColor(Mirror, 0xFFFFFF, 20), 12));
  const Integer x = gr.Left + 3;
  EXPECT_GT(Channel(Px(b, {x, high}), 16), 235);
  EXPECT_GT(Channel(Px(b, {x, high}), 16), Channel(Px(b, {x, gr.Bottom - 21}), 16) + 40);
  EXPECT_TRUE(Near(Px(b, {gr.Left, areaTop}), Border, 4));
  // (The page covers the row's last four pixels.)
  const Integer foot = Page(0)->Top() - 1;
  for (Integer edge : {gr.Left, gr.Right - 1}) {
    EXPECT_TRUE(Near(Px(b, {edge, foot}), Blue, 40)) << edge;
    EXPECT_FALSE(Near(Px(b, {edge, foot}), Border, 40)) << edge;
  }
}

// Off glass in the classic look a tab group's edges shade from the caption
// into its border down the band, a dark line runs under the band, and the
// edges shade on from the border into the tab row's background.
TEST_P(PagerPaint, ClassicTabGroupEdgesShadeFromTheCaptionIntoTheTabs) {
  constexpr TColor Mirror = 0x2060E0, Border = 0x10A010;
  TGroupAppearance* g = GroupOverTabs1And2(u"");
  g->SetColor(Yellow);
  g->SetColorTo(clNone);
  g->SetColorMirror(clNone);
  g->SetColorMirrorTo(Mirror);
  g->SetBorderColor(Border);
  auto b = Shot();
  bool shown = true, whole = true;
  const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
  ASSERT_TRUE(shown && whole);
  const Integer faceBottom = Pager->GetTabsArea().Top;
  EXPECT_TRUE(Near(Px(b, {gr.Left, gr.Top + 6}), Green, 2));
  EXPECT_TRUE(Near(Px(b, {gr.Right - 1, gr.Top + 6}), Green, 2));
  EXPECT_TRUE(Near(Px(b, {gr.Left, faceBottom - 1}), Border, 10));
  EXPECT_TRUE(Near(Px(b, {(gr.Left + gr.Right) / 2, faceBottom}), toolbar::BlendColor(Mirror, 0, 80), 2));
  EXPECT_TRUE(Near(Px(b, {gr.Left, faceBottom + 1}), Border, 10));
  // (The page covers the row's last four pixels.)
  const Integer foot = Page(0)->Top() - 1;
  for (Integer edge : {gr.Left, gr.Right - 1}) {
    EXPECT_TRUE(Near(Px(b, {edge, foot}), Blue, 40)) << edge;
    EXPECT_FALSE(Near(Px(b, {edge, foot}), Border, 40)) << edge;
  }
}

// A tab group's image stands by the caption's alignment: at the left of
// the caption's place, centred with the text, or with the text at the
// right end; vertically centred in the band, off glass and on it.
TEST_P(PagerPaint, TabGroupImagesStandWhereTheCaptionAlignmentPutsThem) {
  constexpr TColor Cyan = 0xFFFF00;
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  TBitmap pic;
  pic.SetSize(16, 16);
  pic.Canvas()->Brush()->SetColor(0xFFFFFF);
  pic.Canvas()->FillRect(TRect{0, 0, 16, 16});
  pic.Canvas()->Brush()->SetColor(Cyan);
  pic.Canvas()->FillRect(TRect{2, 2, 14, 14});
  images->Add(&pic, nullptr);
  Pager->SetImages(images);
  TGroupAppearance* g = GroupOverTabs1And2(u"Grp");
  g->SetColor(Yellow);
  g->SetColorTo(clNone);
  g->SetColorMirror(clNone);
  g->SetColorMirrorTo(clNone);
  TTabGroupItem* item = Pager->TabGroups()->Items(0);
  item->SetImageIndex(0);
  TBitmap measure;
  measure.SetSize(10, 10);
  for (bool glass : {false, true}) {
    if (glass) {
      ASSERT_NO_FATAL_FAILURE(GoOnGlass());
    }
    for (TAlignment a : {taLeftJustify, taCenter, taRightJustify}) {
      SCOPED_TRACE(testing::Message() << "glass " << glass << " alignment " << int(a));
      item->SetCaptionAlignment(a);
      auto b = Shot();
      bool shown = true, whole = true;
      const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
      ASSERT_TRUE(shown);
      const Integer areaTop = Pager->GetTabsArea().Top;
      const TInk img = InkIn(b, TRect{gr.Left, gr.Top, gr.Right, areaTop}, [](TColor c) { return Near(c, Cyan, 6); });
      ASSERT_GT(img.Count, 50);
      TFont f;
      f.Assign(g->Font());
      Integer x = 0, top = 0, height = 0;
      if (!glass) {
        // The caption is painted at the pager's scale.
        f.SetHeight(Rnd(f.Height() * GetParam() / 96.0));
        const Integer tw = toolbar::GetGlowTextWidth(measure.Canvas(), u"Grp", u"", Pager->AntiAlias(), &f) + 3;
        const TRect face{gr.Left, gr.Top + 8, gr.Right, areaTop};
        x = a == taLeftJustify ? face.Left + 3
            : a == taCenter    ? face.Left + (face.Width() - 16 - tw - 3) / 2
                               : face.Right - 16 - tw - 6;
        x = std::max(x, face.Left + 3);
        top = face.Top;
        height = face.Height();
      } else {
        // Glowing text is measured as it is drawn: its bold outline at the pager's scale.
        f.SetSize(f.Size() + 1);
        const Integer tw = toolbar::GetGlassGlowTextWidth(measure.Canvas(), u"Grp", u"", &f, Single(GetParam()) / 96);
        const TRect band{gr.Left, gr.Top + 3, std::min(gr.Right, Pager->Width() - 110), areaTop};
        x = a == taLeftJustify ? band.Left + 3
            : a == taCenter    ? band.Left + (band.Width() - 16 - 3 - tw) / 2
                               : band.Right - 16 - 3 - tw - 3;
        x = std::max(x, band.Left + 3);
        top = band.Top + 3;
        height = band.Bottom - top;
      }
      EXPECT_EQ(img.Left, x + 2);
      EXPECT_EQ(img.Top, top + (height - 16) / 2 + 2);
    }
  }
}

// On glass the group caption glows in a larger, bold outline; an image
// beside a centred or right-aligned caption leaves room for the text so
// drawn, not for the caption in its plain font: the text keeps to one line,
// as wide as when left-aligned, clear of the image.
TEST_P(PagerPaint, GlowingTabGroupCaptionKeepsItsLineBesideItsImage) {
  constexpr TColor Cyan = 0xFFFF00, Text = 0xFF00FF;
  auto* images = new TImageList(Form.get());
  images->SetSize(16, 16);
  TBitmap pic;
  pic.SetSize(16, 16);
  pic.Canvas()->Brush()->SetColor(0xFFFFFF);
  pic.Canvas()->FillRect(TRect{0, 0, 16, 16});
  pic.Canvas()->Brush()->SetColor(Cyan);
  pic.Canvas()->FillRect(TRect{2, 2, 14, 14});
  images->Add(&pic, nullptr);
  Pager->SetImages(images);
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  TGroupAppearance* g = GroupOverTabs1And2(u"Grp");
  g->SetColorMirrorTo(clNone);
  g->SetBorderColor(clNone);  // no dark copy under the text
  g->SetTextColor(Text);
  TTabGroupItem* item = Pager->TabGroups()->Items(0);
  item->SetImageIndex(0);
  struct TShot {
    TInk Img, Text;
  };
  auto shoot = [&](TAlignment a) {
    item->SetCaptionAlignment(a);
    auto b = Shot();
    bool shown = true, whole = true;
    const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
    EXPECT_TRUE(shown);
    const TRect band{gr.Left, gr.Top, std::min(gr.Right, Pager->Width() - 110), Pager->GetTabsArea().Top};
    // The text's faint edges count too: magenta over anything but cyan.
    return TShot{InkIn(b, band, [](TColor c) { return Near(c, Cyan, 6); }), InkIn(b, band, [](TColor c) {
                   return Channel(c, 0) > Channel(c, 8) + 40 && Channel(c, 16) > Channel(c, 8) + 40;
                 })};
  };
  const TShot left = shoot(taLeftJustify);
  ASSERT_EQ(left.Img.Count, 144);
  ASSERT_GT(left.Text.Count, 20);
  for (TAlignment a : {taCenter, taRightJustify}) {
    SCOPED_TRACE(testing::Message() << "alignment " << int(a));
    const TShot s = shoot(a);
    ASSERT_EQ(s.Img.Count, 144);
    EXPECT_EQ(s.Text.Bottom - s.Text.Top, left.Text.Bottom - left.Text.Top);
    EXPECT_NEAR(s.Text.Right - s.Text.Left, left.Text.Right - left.Text.Left, 1);  // placed to a fraction of a pixel
    // The cyan lies two pixels inside the image.
    EXPECT_LT(s.Img.Right + 2, s.Text.Left);
  }
}

// A tab group's caption grows with the pager as its tabs' captions do, and
// the group is laid out wide enough for the caption as painted: measured in
// the same font at the same scale.
TEST_P(PagerPaint, TabGroupCaptionIsMeasuredAndPaintedAtThePagersScale) {
  // Measured as the program measures, not by the fixture's fixed widths.
  toolbar::SetToolBarTextMeasure(nullptr);
  const String caption = u"WWWWWWWWWW";
  TGroupAppearance* g = GroupOverTabs1And2(caption);
  g->SetColor(Yellow);
  g->SetColorTo(clNone);
  g->SetColorMirror(clNone);
  g->SetColorMirrorTo(clNone);
  g->SetBorderColor(clNone);
  g->Font()->SetColor(0);
  g->SetTextColor(0);
  TFont f;
  f.Assign(g->Font());
  f.SetHeight(Rnd(f.Height() * GetParam() / 96.0));
  TBitmap measure;
  measure.SetSize(10, 10);
  measure.Canvas()->Font()->Assign(&f);
  const Integer textWidth = measure.Canvas()->TextWidth(caption);
  auto b = Shot();
  bool shown = true, whole = true;
  const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(whole);
  // Its tabs widen by whole pixels per side and tab: at most 2 per tab short.
  EXPECT_GE(gr.Width() + 4, textWidth + 26);
  const TInk ink = InkIn(b, TRect{gr.Left, gr.Top, gr.Right, Pager->GetTabsArea().Top},
                         [](TColor c) { return Channel(c, 0) < 60 && Channel(c, 8) < 60 && Channel(c, 16) < 60; });
  ASSERT_GT(ink.Count, 20);
  // The ink of ten capitals spans nearly the whole measured width.
  EXPECT_GE(ink.Right - ink.Left + 1, textWidth * 8 / 10);
  EXPECT_LE(ink.Right - ink.Left + 1, textWidth + 2);
}

// On scenic glass a tab's text box loses 6 scaled pixels at its foot, so
// its text sits 3 scaled pixels higher than off glass.
TEST_P(PagerPaint, TabTextOnScenicGlassSitsHigher) {
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetTextColor(Yellow);
  Pager->SetColor(0xFFFFFF);
  auto inkOf = [&](const std::unique_ptr<TBitmap>& b) {
    return InkIn(b, Pager->GetTabRect(1), [&](TColor c) { return Near(c, Yellow, 40); });
  };
  const TInk off = inkOf(Shot());
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  const TInk on = inkOf(Shot());
  ASSERT_GT(off.Count, 10);
  ASSERT_GT(on.Count, 10);
  EXPECT_EQ(on.Bottom - on.Top, off.Bottom - off.Top);
  const double shift = (off.Top + off.Bottom) / 2.0 - (on.Top + on.Bottom) / 2.0;
  EXPECT_NEAR(shift, Rnd(6 * GetParam() / 96.0) / 2.0, 1.0);
}

// On glass the active tab's caption glows: drawn as an outline of the font
// at its own size, which the glow scales once to the pager's resolution
// (twice scaled it would grow past its tab and wrap).
TEST_P(PagerPaint, ActiveTabTextGlowsOnGlassAtThePagersScale) {
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetTextColorSelected(Yellow);
  Pager->SetColor(0xFFFFFF);
  // Tabs measured by their real text.
  toolbar::SetToolBarTextMeasure(nullptr);
  ASSERT_NO_FATAL_FAILURE(GoOnGlass());
  Pager->Update();
  auto b = Shot();
  const TRect r = Pager->GetTabRect(0);
  const TInk ink = InkIn(b, r, [](TColor c) { return Near(c, Yellow, 40); });
  ASSERT_GT(ink.Count, 10);
  const double s = GetParam() / 96.0;
  EXPECT_LE(ink.Bottom - ink.Top + 1, Rnd(12 * s));
  EXPECT_GE(ink.Bottom - ink.Top + 1, Rnd(7 * s));
  EXPECT_LT(ink.Right, r.Right - 1);
}

// Under the Office 2019 look the underline lies under the text: with
// smoothing from the text's start to its end just below it, without it
// centred on the content as wide as the text, low in the tab; while the
// pointer rests on the tab (button up) it runs across the whole content.
TEST_P(PagerPaint, Office2019UnderlineLiesUnderTheText) {
  TVirtualClock clock;
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2019);
  // Tabs measured by their real text.
  toolbar::SetToolBarTextMeasure(nullptr);
  Pager->Update();
  const double s = GetParam() / 96.0;
  auto settle = [&] {
    for (int i = 0; i < 20 && (i == 0 || Pager->LineAnimating()); ++i) {
      testinput::PaintPending();
      clock.Advance(40);
    }
    testinput::PaintPending();
    ASSERT_FALSE(Pager->LineAnimating());
  };
  Form->Show();
  PumpPending();
  ASSERT_NO_FATAL_FAILURE(settle());
  const TRect R = Pager->GetTabRect(0);
  const TRect C{R.Left, R.Top, R.Right - 2, R.Bottom};
  auto b = Shot();
  const TColor face = Px(b, {R.Left + 1, R.Top + 2});
  const Integer lineTop = Pager->LineBottom() - Rnd(s);
  const TInk text =
      InkIn(b, TRect{C.Left + 3, C.Top + 3, C.Right - 2, lineTop}, [&](TColor c) { return !Near(c, face, 60); });
  ASSERT_GT(text.Count, 10);
  EXPECT_GE(Pager->NewLineStart(), text.Left - Rnd(4 * s));
  EXPECT_LE(Pager->NewLineStart(), text.Left + 1);
  EXPECT_GE(Pager->NewLineEnd(), text.Right - 1);
  EXPECT_LE(Pager->NewLineEnd(), text.Right + Rnd(4 * s) + 1);
  EXPECT_GT(lineTop, text.Bottom);
  EXPECT_LE(lineTop, text.Bottom + Rnd(4 * s) + 1);
  // Plain text: centred on the content, low in the tab.
  Pager->SetAntiAlias(gdiplus::aaNone);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_NEAR(Pager->NewLineStart() - C.Left, C.Right - Pager->NewLineEnd(), 1);
  EXPECT_LT(Pager->NewLineEnd() - Pager->NewLineStart(), C.Width() - 4);
  EXPECT_EQ(Pager->LineBottom(), R.Bottom - Rnd(3 * s));
  // Hovered: across the content.
  testinput::MouseMove(Pager, TabCentre(0));
  ASSERT_EQ(Pager->HotPageIndex(), 0);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(Pager->NewLineStart(), C.Left);
  EXPECT_EQ(Pager->NewLineEnd(), C.Right);
}

// "Document - Application": the document name in the extended colour, then
// the hyphen and the application in the caption's colour, a space apart;
// with tab groups showing the whole caption is centred in the room after
// them. A wide caption splits at its first hyphen, which stays with the
// first part.
TEST_P(PagerPaint, TwoPartCaptionShowsTheDocumentInTheExtendedColour) {
  TVistaTextBackground* pc = Pager->CurrentToolBarStyler()->PagerCaption();
  pc->SetTextColorExtended(Red);
  pc->SetTextColor(Yellow);
  auto isRed = [](TColor c) { return Channel(c, 0) > 140 && Channel(c, 8) < 100; };
  auto isYellow = [](TColor c) { return Channel(c, 0) > 140 && Channel(c, 8) > 140 && Channel(c, 16) < 100; };
  const Integer gapMax = Rnd(10 * GetParam() / 96.0);
  struct TCase {
    const char16_t* Caption;
    const char16_t* Wide;
    bool Group;
  };
  for (const TCase& k : {TCase{u"Document - Application", u"", false}, TCase{u"Document - Application", u"", true},
                         TCase{u"", u"Doc-Application", false}}) {
    SCOPED_TRACE(testing::Message() << "group " << k.Group << " wide " << (k.Wide[0] != 0));
    Pager->Caption()->SetCaption(k.Caption);
    Pager->Caption()->SetWideCaption(k.Wide);
    if (k.Group && Pager->TabGroups()->Count() == 0) GroupOverTabs1And2(u"");
    auto b = Shot();
    const TRect cap = Pager->GetCaptionRect();
    const TInk red = InkIn(b, cap, isRed), yellow = InkIn(b, cap, isYellow);
    ASSERT_GT(red.Count, 20);
    ASSERT_GT(yellow.Count, 20);
    EXPECT_LT(red.Right, yellow.Left);
    EXPECT_LE(yellow.Left - red.Right - 1, gapMax);
    EXPECT_GT(yellow.Right - yellow.Left, red.Right - red.Left) << "'Application' is the longer part";
    if (k.Group) {
      TAlignment align = taLeftJustify;
      const TRect tr = Pager->GetCaptionTextRect(align, TZadEdevAziPager::TCaptionTextUse::Styler);
      ASSERT_EQ(align, taCenter);
      EXPECT_NEAR(red.Left - tr.Left, tr.Right - yellow.Right, Rnd(8 * GetParam() / 96.0));
    }
  }
}

// In the tones look the caption text ends at the first caption button:
// nothing of a long caption shows under the buttons, though it runs up to
// them, also while the form has shrunk the pager to its caption row (when
// the caption's right indent does not shorten it).
TEST_P(PagerPaint, TonesCaptionEndsAtTheFirstCaptionButton) {
  TColorTones t = SystemColorTones();
  t.Background.BrushColor = 0x30A0F0;
  Pager->SetColorTones(t);
  // Shrunk to its caption row, the caption's right indent no longer keeps
  // the text short.
  Pager->SetHideState(true);
  Pager->Caption()->SetCaption(u"");
  auto empty = Shot();
  TAdvGlowButton* first = Pager->CaptionMinButton();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->Visible());
  const TRect cap = Pager->GetCaptionRect();
  Pager->Caption()->SetCaption(String(200, u'W'));
  auto full = Shot();
  Integer differ = 0, before = 0;
  for (Integer y = cap.Top; y < cap.Bottom; ++y) {
    for (Integer x = first->Left(); x < cap.Right; ++x) differ += Px(empty, {x, y}) != Px(full, {x, y});
    for (Integer x = first->Left() - 60; x < first->Left(); ++x) before += Px(empty, {x, y}) != Px(full, {x, y});
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(before, 5);
  Pager->SetHideState(false);
  // Office tones: a short caption is centred between its start and the
  // first button.
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  tones.Pager.Background.BrushColor = 0x30A0F0;
  tones.Tab.Background.TextColor = 0x602020;
  Pager->SetOfficeTones(tones, gsOffice2013);
  Pager->Caption()->SetCaption(u"Caption");
  auto b = Shot();
  TAlignment align = taLeftJustify;
  const TRect tr = Pager->GetCaptionTextRect(align, TZadEdevAziPager::TCaptionTextUse::Tones);
  const Integer right = std::min(tr.Right, Pager->CaptionMinButton()->Left());
  const TColor back = Px(b, {tr.Left + 1, cap.Bottom - 2});
  const TInk ink = InkIn(b, TRect{tr.Left, cap.Top + 3, right, cap.Bottom}, [&](TColor c) { return !Near(c, back, 60); });
  ASSERT_GT(ink.Count, 10);
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, (tr.Left + right) / 2.0, 3 * GetParam() / 96.0);
}

// With ShowNonSelectedTabs a tab the mouse has left fades on the glow timer
// from its hot colours back to its normal ones.
TEST_P(PagerPaint, ANonSelectedTabFadesFromHotBackToItsNormalColours) {
  constexpr TColor Normal = 0x40C040;
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  t->SetColor(Normal);
  t->SetColorHot(Yellow);
  for (auto set : {&TTabAppearance::SetColorTo, &TTabAppearance::SetColorMirror, &TTabAppearance::SetColorMirrorTo,
                   &TTabAppearance::SetBorderColor, &TTabAppearance::SetColorHotTo, &TTabAppearance::SetColorMirrorHot,
                   &TTabAppearance::SetColorMirrorHotTo, &TTabAppearance::SetBorderColorHot})
    (t->*set)(clNone);
  Pager->SetShowNonSelectedTabs(true);
  TVirtualClock clock;
  Form->Show();
  PumpPending();
  const TRect tab = Pager->GetTabRect(1);
  const TPoint p{tab.Left + 2, (tab.Top + tab.Bottom) / 2};
  EXPECT_TRUE(Near(Px(Shot(), p), Normal));
  const Cardinal tick = Cardinal(TZadEdevAziPager::GlowSpeed());
  testinput::MouseMove(Pager, TabCentre(1));
  clock.Advance(6 * tick);
  EXPECT_TRUE(Near(Px(Shot(), p), Yellow));
  // Onto the caption: the glow falls by 20 a tick from its top of 120.
  testinput::MouseMove(Pager, TPoint{5, Pager->GetCaptionRect().Top + 5});
  clock.Advance(3 * tick);
  ASSERT_TRUE(Page(1)->GlowRunning());
  ASSERT_EQ(Page(1)->StepHover(), 60);
  EXPECT_TRUE(Near(Px(Shot(), p), toolbar::BlendColor(Yellow, Normal, 60), 3));
  clock.Advance(5 * tick);
  ASSERT_FALSE(Page(1)->GlowRunning());
  EXPECT_TRUE(Near(Px(Shot(), p), Normal));
}

// A row laid out at its least spacing shows its separators, also when its
// spacing never had room to fall.
TEST_P(PagerPaint, ARowAtItsLeastSpacingShowsItsSeparators) {
  Pager->CurrentToolBarStyler()->TabAppearance()->SetBorderColorSelected(Green);
  Pager->TabSettings()->SetSpacing(Pager->TabSettings()->MinSpacing());
  ASSERT_LE(Pager->CurrentTabMetrics().Spacing, Pager->TabSettings()->MinSpacing());
  auto b = Shot();
  const TRect first = Pager->GetTabRect(0);
  EXPECT_TRUE(Near(Px(b, {first.Left - 2, first.Top + 2}), Blue));
  for (int i = 1; i < 3; ++i) {
    const TRect r = Pager->GetTabRect(i);
    const TColor sep = ColorToRGB(Px(b, {r.Left - 2, r.Top + 2}));
    EXPECT_FALSE(Near(sep, Blue)) << i;
    EXPECT_GE(Channel(sep, 8), 0x30) << i;
  }
}

// Every tab casts the styler's tab shadow at its right edge: those without
// a face and those that draw with their group's tab look too.
TEST_P(PagerPaint, EveryTabCastsTheStylersTabShadow) {
  constexpr TColor Shadow = 0xFF00FF;
  toolbar::TCustomZadEdevAziStyler* s = Pager->CurrentToolBarStyler();
  s->TabAppearance()->SetShadowColor(Shadow);
  s->SetShowShadow(true);
  GroupOverTabs1And2(u"")->TabAppearance()->SetShadowColor(clNone);
  auto b = Shot();
  for (int i = 0; i < 3; ++i) {
    const TRect r = Pager->GetTabRect(i);
    EXPECT_TRUE(Near(Px(b, {r.Right, (r.Top + r.Bottom) / 2}), Shadow)) << i;
  }
}

// The plain body without tones: a shadow line along its foot (inset by 2)
// and highlight lines up both sides from 10 pixels down and along the row
// above the foot; the branding picture stands centred on the height, as far
// from the right edge as from the top, unless the page's last toolbar
// reaches its left edge.
TEST_P(PagerPaint, PlainBodyEdgesAndTheBrandingBesideTheLastToolbar) {
  constexpr TColor Shadow = 0xFF00FF, High = 0x00FFFF;
  TVistaPageBackground* pa = Pager->CurrentToolBarStyler()->PageAppearance();
  pa->SetShadowColor(Shadow);
  pa->SetHighLightColor(High);
  Form->SetBounds(0, 0, 600, 200 * GetParam() / 96 + 20);
  TAdvPage* page = Page(0);
  page->SetAutoPosition(false);
  auto b = Shot();
  const TPoint o{Pager->Left() + page->Left(), Pager->Top() + page->Top()};
  const Integer W = page->Width(), H = page->Height();
  const auto at = [&](Integer X, Integer Y) { return Px(b, {o.X + X, o.Y + Y}); };
  EXPECT_TRUE(Near(at(W / 2, H - 1), Shadow)) << "the shadow line";
  EXPECT_TRUE(Near(at(2, H - 1), Shadow));
  EXPECT_FALSE(Near(at(W - 2, H - 1), Shadow)) << "the shadow line ends 2 before the edge";
  EXPECT_TRUE(Near(at(W / 2, H - 2), High)) << "the highlight above the foot";
  for (const Integer x : {Integer(1), W - 2}) {
    EXPECT_TRUE(Near(at(x, H / 2), High)) << "the side highlight at " << x;
    EXPECT_TRUE(Near(at(x, 10), High)) << "from 10 down, at " << x;
    EXPECT_FALSE(Near(at(x, 9), High)) << "not above 10, at " << x;
  }
  EXPECT_TRUE(Near(at(W / 2, H / 2), Grey));

  TGDIPPicture pic;
  pic.LoadFromResourceName(HInstance(), u"ATBECMAX");
  ASSERT_FALSE(pic.Empty());
  Pager->SetBrandingPicture(&pic);
  const Integer pw = Pager->BrandingPicture()->Width(), ph = Pager->BrandingPicture()->Height();
  const Integer y = (H - ph) / 2, x = W - pw - y;
  ASSERT_GT(x, 40);
  const auto brandInk = [&] {
    auto shot = Shot();
    const TRect r{o.X + x, o.Y + y, o.X + x + pw, o.Y + y + ph};
    const TRect around{r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8};
    const auto notBody = [](TColor c) { return !Near(c, Grey, 24) && !Near(c, High, 24); };
    const TInk in = InkIn(shot, r, notBody), all = InkIn(shot, around, notBody);
    return std::pair{in.Count, all.Count};
  };
  const auto [inside, around] = brandInk();
  EXPECT_GT(inside, 0) << "no branding picture";
  EXPECT_EQ(inside, around) << "the picture lies outside its place";
  // The last toolbar ending just before x leaves it; one reaching x hides it.
  toolbar::TZadEdevAzi* tb = page->CreateZadEdevAzi();
  for (const Integer right : {x - 1, x}) {
    SCOPED_TRACE(right);
    tb->SetBounds(3, 3, right - 3, 20);
    ASSERT_EQ(tb->Left() + tb->Width(), right);
    page->Invalidate();
    EXPECT_EQ(brandInk().first > 0, right < x);
  }
  Pager->SetBrandingPicture(nullptr);
}

// The shown page's window covers its part of the pager, which the pager
// leaves to it: all round the page the tab row's background shows after
// every paint (a change of colour included), and with the page's window
// hidden the pager fills that part too.
TEST_P(PagerPaint, TheRowsBackgroundFillsAllRoundTheShownPage) {
  Form->SetBounds(0, 0, 600, 200 * GetParam() / 96 + 20);
  TAdvPage* page = Page(0);
  TTabAppearance* t = Pager->CurrentToolBarStyler()->TabAppearance();
  // What is not the colour below the tab row, outside Hole.
  const auto offColour = [&](const std::unique_ptr<TBitmap>& b, TColor Colour, const TRect& Hole) {
    std::vector<std::pair<TPoint, TColor>> off;
    for (Integer y = Pager->GetTabsRect().Bottom; y < Pager->Height(); ++y)
      for (Integer x = 0; x < Pager->Width(); ++x) {
        const TPoint p{x, y};
        const TColor c = ColorToRGB(Px(b, {Pager->Left() + x, Pager->Top() + y}));
        if (!Hole.Contains(p) && c != Colour) off.push_back({p, c});
      }
    return off;
  };
  for (const TColor colour : {Yellow, Green}) {
    SCOPED_TRACE(colour);
    t->BackGround()->SetColor(colour);
    Pager->SetColor(colour == Yellow ? Green : Yellow);
    Pager->Invalidate();
    auto b = Shot();
    const TRect P = page->BoundsRect();
    ASSERT_TRUE(page->HandleAllocated() && IsWindowVisible(page->Handle()));
    ASSERT_GT(Pager->Height() - P.Bottom, 0) << "no pager below the page";
    const auto off = offColour(b, colour, P);
    EXPECT_TRUE(off.empty()) << off.size() << " pixels round the page, first at " << off.front().first.X << ","
                             << off.front().first.Y << " in " << std::hex << off.front().second;
    EXPECT_TRUE(Near(Px(b, {Pager->Left() + P.Left + P.Width() / 2, Pager->Top() + P.Top + P.Height() / 2}), Grey));
  }
  // The page hidden: what lay under it is the pager's again.
  page->SetVisible(false);
  EXPECT_EQ(Pager->ActivePage(), page);
  EXPECT_TRUE(page->HandleAllocated());
  ASSERT_FALSE(IsWindowVisible(page->Handle()));
  auto b = Shot();
  const auto off = offColour(b, Green, TRect{});
  EXPECT_TRUE(off.empty()) << off.size() << " pixels, first at " << off.front().first.X << "," << off.front().first.Y
                           << " in " << std::hex << off.front().second;
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PagerPaint, ::testing::Values(96, 144));

TEST_F(PagerFixture, OptionPicturesComeFromTheResources) {
  for (TGDIPPicture* pic : {Pager->OptionPicture(), Pager->OptionDisabledPicture()}) {
    ASSERT_FALSE(pic->Empty());
    EXPECT_EQ(pic->Width(), 7);
    EXPECT_EQ(pic->Height(), 7);
  }
  // Drawn, the normal picture is dark where the disabled one is light.
  TBitmap n, d;
  for (TBitmap* bm : {&n, &d}) {
    bm->SetSize(7, 7);
    bm->Canvas()->Brush()->SetColor(0xFFFFFF);
    bm->Canvas()->FillRect(TRect{0, 0, 7, 7});
  }
  n.Canvas()->Draw(0, 0, Pager->OptionPicture());
  d.Canvas()->Draw(0, 0, Pager->OptionDisabledPicture());
  EXPECT_EQ(ColorToRGB(n.Canvas()->Pixels(3, 1)), TColor(0x3C3C3C));
  EXPECT_EQ(ColorToRGB(d.Canvas()->Pixels(3, 1)), TColor(0xA0A0A0));
  EXPECT_EQ(ColorToRGB(n.Canvas()->Pixels(0, 0)), TColor(0xFFFFFF));
}

using PagerUnderline = PagerFixture;

TEST_F(PagerUnderline, SlidesToTheNewTabInFiveTicks) {
  TVirtualClock clock;
  MakePages(3);
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2019);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  clock.Advance(200);
  testinput::PaintPending();
  ASSERT_FALSE(Pager->LineAnimating());
  const double oldStart = Pager->CurLineStart();
  Pager->SetActivePageIndex(2);
  testinput::PaintPending();
  ASSERT_TRUE(Pager->LineAnimating());
  const Integer target = Pager->NewLineStart();
  ASSERT_GT(target, oldStart + 5);
  for (int tick = 1; tick <= 5; ++tick) {
    clock.Advance(20);
    testinput::PaintPending();
    if (tick < 5) {
      EXPECT_LT(Pager->CurLineStart(), target) << tick;
    }
  }
  EXPECT_FALSE(Pager->LineAnimating());
  EXPECT_EQ(Pager->CurLineStart(), target);
  EXPECT_EQ(Pager->CurLineEnd(), Pager->NewLineEnd());
}

// A new end with the start in place is drawn at once, in the same paint:
// only a move of the start slides.
TEST_F(PagerUnderline, AChangeOfOnlyTheEndIsDrawnAtOnce) {
  TVirtualClock clock;
  MakePages(2);
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2019);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  clock.Advance(200);
  testinput::PaintPending();
  ASSERT_FALSE(Pager->LineAnimating());
  const Integer start = Pager->NewLineStart(), oldEnd = Pager->NewLineEnd();
  // A longer caption keeps the start of the line and moves its end.
  Page(0)->SetCaption(u"Page1 with more words");
  testinput::PaintPending();
  ASSERT_EQ(Pager->NewLineStart(), start);
  const Integer end = Pager->NewLineEnd();
  ASSERT_GT(end, oldEnd + 10);
  EXPECT_FALSE(Pager->LineAnimating());
  EXPECT_EQ(Pager->CurLineEnd(), end);
  // Drawn there in that paint, no tick later.
  auto b = testinput::Grab(Pager);
  const Integer y = Pager->LineBottom();
  const TColor line = b->Canvas()->Pixels(start + 1, y);
  EXPECT_EQ(b->Canvas()->Pixels(end - 2, y), line);
  EXPECT_EQ(b->Canvas()->Pixels((oldEnd + end) / 2, y), line);
  EXPECT_NE(b->Canvas()->Pixels(end + 2, y), line);
}

// A target that moves while the line slides waits for the slide: the line
// reaches the target it set out for, then slides on to the new one.
TEST_F(PagerUnderline, ASlideRunsToItsTargetBeforeTheNextOne) {
  TVirtualClock clock;
  MakePages(3);
  toolbar::TZadEdevAziOfficeStyler s(nullptr);
  TOfficeTones tones;
  tones.App = s.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2019);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  clock.Advance(200);
  testinput::PaintPending();
  ASSERT_FALSE(Pager->LineAnimating());
  Pager->SetActivePageIndex(2);
  testinput::PaintPending();
  ASSERT_TRUE(Pager->LineAnimating());
  const Integer first = Pager->NewLineStart();
  clock.Advance(20);
  testinput::PaintPending();
  // A longer caption before it moves the active tab on.
  Page(0)->SetCaption(u"Page1 with more words");
  testinput::PaintPending();
  ASSERT_TRUE(Pager->LineAnimating());
  EXPECT_EQ(Pager->NewLineStart(), first);
  for (int tick = 2; tick <= 5; ++tick) {
    clock.Advance(20);
    testinput::PaintPending();
  }
  EXPECT_EQ(Pager->CurLineStart(), first);
  const Integer second = Pager->NewLineStart();
  EXPECT_GT(second, first + 10);
  EXPECT_TRUE(Pager->LineAnimating()) << "on to the new place";
  for (int tick = 1; tick <= 5; ++tick) {
    clock.Advance(20);
    testinput::PaintPending();
  }
  EXPECT_FALSE(Pager->LineAnimating());
  EXPECT_EQ(Pager->CurLineStart(), second);
}

}  // namespace
}  // namespace ribbon
