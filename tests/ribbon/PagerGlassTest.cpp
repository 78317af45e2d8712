// The pager on glass: the one scenic look of the process,
// the glass tests, the window region that leaves the form's caption buttons
// showing, erasing on glass and the caption layer over the caption row.
#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <memory>
#include <vector>

#include "PagerFixture.h"
#include "platform/theme/UxTheme.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "platform/win/Window.h"
#include "platform/vcl/WindowRegion.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziForm.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace ribbon {
namespace {

// ---------------------------------------------------------------------------
// Region polygon

struct RegionCase {
  const char* Name;
  TGlassRegionInput In;
  Integer CutWidth, CutHeight;
};

TEST(GlassRegion, PolygonLeavesOutTheCaptionButtonsCorner) {
  auto in = [](Integer ppi, bool shaded, Integer caption, bool win10 = true, bool designing = false) {
    TGlassRegionInput r;
    r.PPI = ppi;
    r.ShadedTabs = shaded;
    r.CaptionHeight = caption;
    r.Win10 = win10;
    r.Designing = designing;
    r.Width = 900;
    r.Height = 150;
    return r;
  };
  const std::vector<RegionCase> cases = {
      {"96", in(96, false, 30), 130, 22},
      {"96, caption 26", in(96, false, 26), 130, 21},
      {"144", in(144, false, 39), 195, 33},
      {"144, short caption", in(144, false, 36), 195, 31},  // at most the caption less 5
      {"96 shaded", in(96, true, 40), 130, 25},
      {"96 shaded, caption 26", in(96, true, 26), 130, 21},
      {"144 shaded", in(144, true, 50), 195, 38},            // 37.5 to the even 38
      {"Windows 7 and 8", in(96, false, 30, false), 110, 22},
      {"designing", in(96, false, 30, true, true), 100, 22},
      {"120", in(120, false, 33), 162, 28},                   // 162.5 and 27.5 to the even 162 and 28
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::array<TPoint, 6> p = GlassRegionPolygon(c.In);
    const Integer W = c.In.Width, H = c.In.Height;
    const Integer w = c.CutWidth;
    const std::array<TPoint, 6> want = {TPoint{0, 0}, TPoint{W - w, 0}, TPoint{W - w, c.CutHeight},
                                        TPoint{W, c.CutHeight}, TPoint{W, H}, TPoint{0, H}};
    EXPECT_EQ(p, want);
  }
}

// ---------------------------------------------------------------------------
// Glass tests on a pager of a plain form

class PagerGlass : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    SetDesktopCompositionForTest(true);
    MakePages(2);
  }
  void TearDown() override {
    gdiplus::SetGlassFlag(false);
    PagerFixture::TearDown();
    SetDesktopCompositionForTest(false);
  }
};

struct GlassCase {
  bool Glass, Aero, Scenic, Win8, Maximized, Shaded;
  bool OnGlass, OnGlassChecked, ShadedTabs;
};

TEST_F(PagerGlass, IsOnGlassAndShadedTabsTruthTable) {
  const std::vector<GlassCase> cases = {
      // glass aero scenic win8 max shaded | IsOnGlass(F) IsOnGlass(T) IsShadedGlassTabs
      {true, true, true, false, false, false, true, true, false},
      {false, true, true, false, false, false, false, false, false},
      {true, false, true, false, false, false, false, false, false},
      {true, true, false, false, false, false, false, false, false},
      {true, true, true, true, false, false, false, false, false},  // gsWindows8: never on glass
      {true, true, true, false, true, false, true, false, false},   // maximized, not shaded
      {true, true, true, false, true, true, true, true, true},      // maximized and shaded
      {true, true, true, false, false, true, true, true, false},    // shaded only counts maximized
      {false, true, false, false, true, true, false, false, false},  // shading needs the glass flag
      {true, true, false, false, true, true, false, false, true},   // shaded tabs without scenic
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const GlassCase& c = cases[i];
    SCOPED_TRACE(i);
    if (c.Win8) {
      TOfficeTones tones;
      Pager->SetOfficeTones(tones, gsWindows8);
      ASSERT_EQ(Pager->GroupStyle(), gsWindows8);
    }
    gdiplus::SetGlassFlag(c.Glass);
    Pager->SetIsAeroVista(c.Aero);
    Pager->SetWin7ScenicRibbon(c.Scenic);
    Pager->SetTabBackGroundShaded(c.Shaded);
    Form->SetWindowState(c.Maximized ? wsMaximized : wsNormal);
    ASSERT_EQ(Pager->ParentFormWindowState(), c.Maximized ? wsMaximized : wsNormal);
    EXPECT_EQ(Pager->IsOnGlass(false), c.OnGlass);
    EXPECT_EQ(Pager->IsOnGlass(true), c.OnGlassChecked);
    EXPECT_EQ(Pager->IsShadedGlassTabs(), c.ShadedTabs);
    if (c.Win8) Pager->ClearOfficeTones();
    Form->SetWindowState(wsNormal);
  }
}

// The tab settings' glass switch on a loaded pager: the tab row is shaded
// on glass, and the parent window is deactivated and activated again so
// that it draws its frame anew. A pager not yet loaded only stores it.
TEST_F(PagerGlass, SwitchingTheTabGlassShadesTheTabsAndRedrawsTheFrame) {
  Form->Show();
  PumpPending();
  std::vector<std::pair<WPARAM, LPARAM>> activations;
  std::function<void(TMessage&)> inner = Form->WindowProc;
  Form->WindowProc = [&activations, inner](TMessage& M) {
    if (M.Msg == WM_ACTIVATE) activations.emplace_back(M.WParam, M.LParam);
    inner(M);
  };
  Pager->SetIsAeroVista(true);
  Pager->SetTabBackGroundShaded(false);
  activations.clear();
  Pager->TabSettings()->SetGlass(true);
  EXPECT_TRUE(Pager->TabBackGroundShaded());
  EXPECT_EQ(activations, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}, {1, 1}}));

  auto* fresh = new TZadEdevAziPager(Form.get());
  fresh->SetParent(Form.get());
  fresh->SetIsAeroVista(true);
  activations.clear();
  fresh->TabSettings()->SetGlass(false);
  fresh->TabSettings()->SetGlass(true);
  EXPECT_FALSE(fresh->TabBackGroundShaded());
  EXPECT_TRUE(activations.empty());
  Form->WindowProc = inner;
}

// Leaving the flat look the pager gets a new window, cut again around the
// form's caption buttons (nothing else lays a plain form's pager out anew).
TEST_F(PagerGlass, LeavingTheFlatLookCutsTheWindowRegionAgain) {
  Form->Show();
  PumpPending();
  Pager->SetIsAeroVista(true);
  ASSERT_TRUE(Pager->RegionSet());
  Pager->SetColorTones(SystemColorTones());
  ASSERT_FALSE(Pager->RegionSet());
  Pager->ClearOfficeTones();
  Pager->StylerChanged(toolbar::skGeneral);
  ASSERT_FALSE(Pager->Metro());
  ASSERT_TRUE(Pager->IsAeroVista());
  EXPECT_TRUE(Pager->RegionSet());
  RECT box;
  EXPECT_NE(GetWindowRgnBox(Pager->Handle(), &box), ERROR);
}

// The flat looks leave glass and remember it: one flat preset after another
// still hands the glass back when a glass look follows.
TEST_F(PagerGlass, FlatPresetsInARowGiveTheGlassBackAfterwards) {
  MakePages(2);
  Form->Show();
  PumpPending();
  Pager->SetIsAeroVista(true);
  toolbar::TZadEdevAziOfficeStyler styler(nullptr);
  Pager->SetToolBarStyler(&styler);
  ASSERT_TRUE(Pager->IsAeroVista());
  styler.SetStyle(toolbar::bsOffice2013White);
  ASSERT_FALSE(Pager->IsAeroVista());
  styler.SetStyle(toolbar::bsOffice2019White);
  ASSERT_FALSE(Pager->IsAeroVista());
  styler.SetStyle(toolbar::bsOffice2010Blue);
  EXPECT_FALSE(Pager->Metro());
  EXPECT_TRUE(Pager->IsAeroVista());
  Pager->SetToolBarStyler(nullptr);
}

TEST_F(PagerGlass, WithoutAFormNothingIsOnGlassWhenCheckingMaximized) {
  TZadEdevAziPager loose(nullptr);
  loose.SetIsAeroVista(true);
  loose.SetWin7ScenicRibbon(true);
  gdiplus::SetGlassFlag(true);
  EXPECT_EQ(loose.ParentFormWindowState(), wsNormal);
  EXPECT_TRUE(loose.IsOnGlass(false));
  EXPECT_FALSE(loose.IsOnGlass(true));
}

TEST_F(PagerGlass, ErasingOnGlassLeavesTheGlass) {
  Form->Show();
  PumpPending();
  Pager->SetIsAeroVista(true);
  EXPECT_EQ(Pager->Perform(WM_ERASEBKGND, 0, 0), 1);
}

// The application's own button, known to the pager by its class name alone,
// and a button of another name.
namespace appbutton {
class TAdvShapeButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};
class TAdvShapeButtonLike : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};
}  // namespace appbutton

// On glass the application button takes the tab background as it comes onto
// the pager, not only at the next style change; off glass, or a control of
// another class, keeps its colour.
TEST_F(PagerGlass, AnApplicationButtonComingOntoGlassTakesTheTabBackground) {
  constexpr TColor kMarker = 0x00123456, kOwn = 0x00654321;
  Pager->CurrentToolBarStyler()->TabAppearance()->BackGround()->SetColor(kMarker);
  struct TCase {
    const char* Name;
    bool Glass, AppClass;
    TColor Want;
  };
  const std::vector<TCase> cases = {
      {"on glass", true, true, kMarker},
      {"off glass", false, true, kOwn},
      {"another class on glass", true, false, kOwn},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Pager->SetIsAeroVista(c.Glass);
    std::unique_ptr<TGraphicControl> b;
    if (c.AppClass)
      b = std::make_unique<appbutton::TAdvShapeButton>(nullptr);
    else
      b = std::make_unique<appbutton::TAdvShapeButtonLike>(nullptr);
    b->SetColor(kOwn);
    b->SetBounds(2, 2, 30, 20);
    b->SetParent(Pager);
    EXPECT_EQ(b->Color(), c.Want);
    b->SetParent(nullptr);
  }
  Pager->SetIsAeroVista(false);
}

// The application button on glass always sits on the tab background the
// pager draws: with colour tones on it is the pager's own tab look, with
// another styler that styler's, with the styler taken away (while the
// button sits, too) the internal one's; taken off the pager and put back
// twenty times it comes back the same.
TEST_F(PagerGlass, TheApplicationButtonFollowsTheTabBackgroundWhateverGivesIt) {
  constexpr TColor kInternal = 0x00123456, kOther = 0x00224466, kOwn = 0x00654321;
  toolbar::TZadEdevAziOfficeStyler other(nullptr);
  Form->Show();
  PumpPending();
  Pager->SetIsAeroVista(true);
  ASSERT_TRUE(Pager->IsAeroVista());
  Pager->InternalToolBarStyler()->TabAppearance()->BackGround()->SetColor(kInternal);
  other.TabAppearance()->BackGround()->SetColor(kOther);
  // What the tabs are drawn on now.
  const auto drawnOn = [&] {
    return Pager->CurrentToolBarStyler()->TabAppearance()->BackGround()->Color();
  };
  appbutton::TAdvShapeButton b(nullptr);
  b.SetBounds(2, 2, 30, 20);
  const auto comesOn = [&](const char* Step, TColor Want) {
    SCOPED_TRACE(Step);
    b.SetColor(kOwn);
    b.SetParent(Pager);
    EXPECT_EQ(b.Color(), Want);
    b.SetParent(nullptr);
  };
  comesOn("the styler it has", drawnOn());
  Pager->SetToolBarStyler(&other);
  comesOn("another styler", kOther);
  b.SetColor(kOwn);
  b.SetParent(Pager);
  Pager->SetToolBarStyler(nullptr);
  ASSERT_EQ(Pager->CurrentToolBarStyler(), Pager->InternalToolBarStyler());
  EXPECT_EQ(b.Color(), kInternal) << "the styler taken away while the button sits";
  b.SetParent(nullptr);
  comesOn("the internal styler", kInternal);
  b.SetParent(Pager);
  Pager->SetToolBarStyler(&other);
  EXPECT_EQ(b.Color(), kOther) << "a styler given while the button sits";
  Pager->SetToolBarStyler(nullptr);
  b.SetParent(nullptr);
  // Tones take the pager off glass; glass given back while they hold.
  TColorTones t;
  t.Background = TColorTone{0xE0E0E0, 0xA0A0A0, 0x202020};
  t.Selected = TColorTone{0xCC0000, 0x880000, 0xFFFFFF};
  Pager->SetColorTones(t);
  comesOn("colour tones, off glass", kOwn);
  Pager->SetIsAeroVista(true);
  ASSERT_TRUE(Pager->IsAeroVista());
  ASSERT_NE(Pager->OwnTabAppearance(), nullptr);
  const TColor toned = Pager->OwnTabAppearance()->BackGround()->Color();
  comesOn("colour tones on glass", toned);
  for (int i = 0; i < 20; ++i) comesOn("taken off and put back", toned);
  b.SetColor(kOwn);
  b.SetParent(Pager);
  Pager->ShapeButtonRefreshed();
  EXPECT_EQ(b.Color(), toned) << "refreshed";
  b.SetParent(nullptr);
  Pager->SetIsAeroVista(false);
}

// ---------------------------------------------------------------------------
// Scenic look

// One look: whatever sets it (a pager, the styler's preset), the pagers,
// the quick-access toolbar, the toolbar painters' corner radius and the
// styler's own preset colours answer the same.
TEST_F(PagerGlass, ScenicIsOneLookForEveryPagerAndWhatIsOnIt) {
  TForm other(nullptr);
  other.AfterConstruction();
  auto* second = new TZadEdevAziPager(&other);
  second->SetParent(&other);
  second->AddAdvPage(u"One");
  second->Loaded();
  auto* qat = new TAdvQuickAccessToolBar(Form.get());
  qat->SetParent(Pager);
  toolbar::TZadEdevAziOfficeStyler styler(nullptr);
  Pager->SetToolBarStyler(&styler);
  struct Case {
    const char* Name;
    std::function<void()> Set;
    bool Scenic;
    Integer Radius;
    TColor Face;  // the styler's toolbar face colour afterwards (clNone: not checked)
  };
  const std::vector<Case> cases = {
      {"Windows 7 preset", [&] { styler.SetStyle(toolbar::bsWindows7); }, true, 0, TColor(0xFCEBDC)},
      {"Office 2007 preset", [&] { styler.SetStyle(toolbar::bsOffice2007Luna); }, false, 3, clNone},
      {"Office 2010 preset", [&] { styler.SetStyle(toolbar::bsOffice2010Blue); }, true, 0, clNone},
      {"off on the other pager", [&] { second->SetWin7ScenicRibbon(false); }, false, 3, clNone},
      {"on through the pager", [&] { Pager->SetWin7ScenicRibbon(true); }, true, 0, clNone},
      {"off for all", [&] { TZadEdevAziPager::SetWin7ScenicRibbonForAll(false); }, false, 3, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    EXPECT_EQ(Pager->Win7ScenicRibbon(), c.Scenic);
    EXPECT_EQ(second->Win7ScenicRibbon(), c.Scenic);
    EXPECT_EQ(qat->Scenic(), c.Scenic);
    EXPECT_EQ(gdiplus::GetScenicRibbonFlag(), c.Scenic);
    EXPECT_EQ(toolbar::GetCornerRadius(), c.Radius);
    auto* made = new TZadEdevAziPager(&other);
    EXPECT_EQ(made->Win7ScenicRibbon(), c.Scenic);
    delete made;
    if (c.Face != clNone) {
      EXPECT_EQ(styler.Color()->Color(), c.Face);
    }
  }
  Pager->SetToolBarStyler(nullptr);
}

TEST_F(PagerGlass, ScenicLaysThePagerOutWithoutResizingIt) {
  Form->Show();
  PumpPending();
  const TRect bounds = Pager->BoundsRect();
  const Integer leftBefore = Page(0)->Left();
  int sizes = 0;
  auto inner = Pager->WindowProc;
  Pager->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_SIZE) ++sizes;
    inner(M);
  };
  Pager->SetWin7ScenicRibbon(true);
  Pager->WindowProc = inner;
  EXPECT_EQ(sizes, 0);
  EXPECT_EQ(Pager->BoundsRect(), bounds);
  // The scenic look has no side margin: the page moved at once.
  EXPECT_EQ(Page(0)->BoundsRect(), Pager->GetPageRect());
  EXPECT_LT(Page(0)->Left(), leftBefore);
}

// ---------------------------------------------------------------------------
// On a ribbon form with composition: region and caption layer

class GlassPagerForm : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    RegisterThemeModules();
    toolbar::InitializeToolBarShared();
    toolbar::SetToolBarTextMeasure([](TCanvas*, const String& Text) { return Integer(Text.size()) * 7; });
    SetDesktopCompositionForTest(true);
    Form = MakeForm();
    Form->AfterConstruction();
    Form->SetBorderStyle(bsSingle);
    Form->SetBounds(100, 100, 800, 400);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    Pager->AddAdvPage(u"One");
    Pager->Caption()->SetCaption(u"Document");
    Pager->Loaded();
    // The form hands its glass state to its pager.
    Form->UpdateGlassState();
    Form->Show();
    PumpPending();
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    SetDesktopCompositionForTest(false);
    toolbar::SetToolBarTextMeasure(nullptr);
    toolbar::ToolBarDPIScale = 1.0f;
    toolbar::ToolBarPPI = toolbar::ScreenPPI = 96;
    toolbar::ScaledCaptionHeight = 26;
    toolbar::ScaledSize16 = 16;
    gdi_internal::SetScreenPixelsPerInch(96);
  }
  virtual std::unique_ptr<TZadEdevAziForm> MakeForm() { return std::make_unique<TZadEdevAziForm>(nullptr); }
  // The screen's resolution, which the family reads when it fixes its scale
  // (a pager scaled to a monitor's does not move it).
  static void ScreenAt(Integer PPI) {
    gdi_internal::SetScreenPixelsPerInch(PPI);
    toolbar::UpdateToolBarDPIScale(96);
  }
  // The pager (or a child of it) answers inside its region; the form behind it outside.
  bool Inside(TPoint P) {
    HWND h = WindowFromPoint(Pager->ClientToScreen(P));
    return h != nullptr && h != Form->Handle();
  }
  std::unique_ptr<TZadEdevAziForm> Form;
  TZadEdevAziPager* Pager = nullptr;
};

TEST_F(GlassPagerForm, RegionCutsTheCaptionButtonsCornerOut) {
  ASSERT_TRUE(Pager->IsAeroVista());
  ASSERT_TRUE(Pager->HandleAllocated());
  EXPECT_TRUE(Pager->RegionSet());
  TRect box;
  ASSERT_NE(GetWindowRgnBox(Pager->Handle(), &box), ERROR);
  EXPECT_EQ(box, (TRect{0, 0, Pager->Width(), Pager->Height()}));
  const Integer w = Pager->Width();
  // The pager (or a child of it) answers inside the region; the form behind it outside.
  auto inside = [&](TPoint P) {
    HWND h = WindowFromPoint(Pager->ClientToScreen(P));
    return h != nullptr && h != Form->Handle();
  };
  EXPECT_FALSE(inside(TPoint{w - 5, 5}));
  EXPECT_FALSE(inside(TPoint{w - 129, 20}));
  EXPECT_TRUE(inside(TPoint{w - 129, 21}));  // the caption of 26 less 5
  EXPECT_TRUE(inside(TPoint{w - 131, 5}));
  EXPECT_TRUE(inside(TPoint{w - 5, 23}));
  EXPECT_TRUE(inside(TPoint{5, 5}));
  // A new width renews the region at the new right edge.
  Form->SetBounds(100, 100, 700, 400);
  PumpPending();
  EXPECT_FALSE(inside(TPoint{Pager->Width() - 5, 5}));
  EXPECT_TRUE(inside(TPoint{Pager->Width() - 140, 5}));
  // Off glass the region goes.
  Pager->SetIsAeroVista(false);
  EXPECT_EQ(GetWindowRgnBox(Pager->Handle(), &box), ERROR);
}

TEST_F(GlassPagerForm, At144PixelsPerInchTheCornerIs195By33) {
  ASSERT_TRUE(Pager->IsAeroVista());
  ScreenAt(144);
  Pager->ChangeScale(144, 96);
  PumpPending();
  ASSERT_EQ(toolbar::ScreenPPI, 144);
  ASSERT_EQ(Pager->ScaledPagerCaptionHeight(), 39);
  const Integer w = Pager->Width();
  EXPECT_FALSE(Inside(TPoint{w - 195, 0}));
  EXPECT_FALSE(Inside(TPoint{w - 1, 32}));
  EXPECT_TRUE(Inside(TPoint{w - 196, 5}));
  EXPECT_TRUE(Inside(TPoint{w - 1, 33}));
}

// An application's ribbon form class, derived from the ribbon form.
class TAppRibbonForm : public TZadEdevAziForm {
 public:
  using TZadEdevAziForm::TZadEdevAziForm;
};

// A ribbon form, or a class derived from it, at 96 and 144 pixels per inch.
class GlassPagerFormKinds : public GlassPagerForm, public ::testing::WithParamInterface<std::tuple<bool, Integer>> {
 protected:
  std::unique_ptr<TZadEdevAziForm> MakeForm() override {
    if (std::get<0>(GetParam())) return std::make_unique<TAppRibbonForm>(nullptr);
    return std::make_unique<TZadEdevAziForm>(nullptr);
  }
};

// "A ribbon form" is the class and every class derived from it: the glass
// region leaves out the corner of the form's own buttons, the caption
// buttons' rectangle keeps 5 pixels more, both scaled by the screen,
// the pager keeps glass when put on the form and the quick-access toolbar
// can take it.
TEST_P(GlassPagerFormKinds, DerivedFormsAreRibbonFormsForGlass) {
  const Integer ppi = std::get<1>(GetParam());
  ASSERT_EQ(Form->ClassName(), std::get<0>(GetParam()) ? u"TAppRibbonForm" : u"TZadEdevAziForm");
  ASSERT_TRUE(Pager->IsAeroVista());
  if (ppi != 96) {
    ScreenAt(ppi);
    Pager->ChangeScale(ppi, 96);
  }
  PumpPending();
  ASSERT_EQ(toolbar::ScreenPPI, ppi);
  Pager->SetGlassRegion();
  const Integer w = Pager->Width();
  // 130 pixels at 96 per inch on this system's Windows 10, scaled by the screen's.
  const Integer cut = ppi == 96 ? 130 : 195;
  EXPECT_FALSE(Inside(TPoint{w - cut, 2}));
  EXPECT_TRUE(Inside(TPoint{w - cut - 1, 2}));
  // The caption buttons' room: 135 pixels at 96 per inch, scaled the same way.
  EXPECT_EQ(Pager->GetCaptionButtonsRect().Width(), ppi == 96 ? 135 : 202);
  // Put on the form again, the pager stays on glass.
  Pager->SetParent(Form.get());
  EXPECT_TRUE(Pager->IsAeroVista());
  auto* q = new TAdvQuickAccessToolBar(Form.get());
  q->SetParent(Pager);
  q->SetIsAeroVista(true);
  EXPECT_TRUE(q->IsAeroVista());
}

INSTANTIATE_TEST_SUITE_P(FormKinds, GlassPagerFormKinds,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Integer(96), Integer(144))));

// The quick-access toolbar draws on glass exactly when its pager does,
// whatever was put where first: on a pager not yet on any form it decides
// nothing, and the pager placed later decides for both (glass only on a
// ribbon form); a pager moved from a plain form onto a ribbon form takes
// its toolbar's glass back with its own.
TEST_F(GlassPagerForm, TheQuickAccessToolBarTakesGlassAsItsPagerWhateverComesFirst) {
  struct TCase {
    const char* Name;
    bool ToolBarFirst;  // the toolbar is put on the pager before the pager is on a form
    std::vector<bool> Ribbon;  // the forms the pager is put on in turn: a ribbon form or a plain one
    bool Glass;  // at the end, for both
  };
  const TCase cases[] = {
      {"toolbar first, then the ribbon form", true, {true}, true},
      {"pager first, then the toolbar", false, {true}, true},
      {"toolbar first, then a plain form", true, {false}, false},
      {"pager on a plain form, then the toolbar", false, {false}, false},
      {"toolbar first, a plain form, then the ribbon form", true, {false, true}, true},
  };
  ASSERT_TRUE(Pager->IsAeroVista());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm plain(nullptr);
    plain.AfterConstruction();
    auto* pager = new TZadEdevAziPager(Form.get());
    pager->AddAdvPage(u"Two");
    auto* q = new TAdvQuickAccessToolBar(Form.get());
    ASSERT_TRUE(q->IsAeroVista()) << "made with composition on";
    if (c.ToolBarFirst) q->SetParent(pager);
    for (bool ribbon : c.Ribbon) {
      pager->SetParent(ribbon ? static_cast<TWinControl*>(Form.get()) : &plain);
      // A ribbon form hands its glass state to its pager.
      if (ribbon) pager->SetIsAeroVista(true);
    }
    if (!c.ToolBarFirst) q->SetParent(pager);
    EXPECT_EQ(pager->IsAeroVista(), c.Glass);
    EXPECT_EQ(q->IsAeroVista(), c.Glass);
    // The pager's later glass changes reach the toolbar, as far as its form allows.
    pager->SetIsAeroVista(false);
    EXPECT_FALSE(q->IsAeroVista());
    pager->SetIsAeroVista(true);
    EXPECT_EQ(q->IsAeroVista(), c.Glass);
    delete pager;
  }
}

TEST_F(GlassPagerForm, CaptionLayerLiesOverTheCaptionAndHidesOffGlass) {
  TCaptionLayer* l = Pager->CaptionLayer();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Parent(), Pager);
  EXPECT_EQ(l->Owner(), Pager);
  EXPECT_EQ(l->BoundsRect(), Pager->GetCaptionRect());
  EXPECT_EQ(l->Caption(), u"Document");
  EXPECT_TRUE(l->Visible());
  EXPECT_TRUE(static_cast<bool>(l->OnTextPaint));
  EXPECT_TRUE(static_cast<bool>(l->OnDoubleClick));
  // Resizing the pager moves the layer with the caption.
  Form->SetBounds(100, 100, 650, 400);
  PumpPending();
  EXPECT_EQ(l->BoundsRect(), Pager->GetCaptionRect());
  Pager->SetIsAeroVista(false);
  EXPECT_EQ(Pager->CaptionLayer(), l);
  EXPECT_FALSE(l->Visible());
  Pager->SetIsAeroVista(true);
  EXPECT_TRUE(l->Visible());
}

// On glass a tab group reaches into the frame: a new caption of a page in a
// group, or a new look of a group, draws the frame again in place. Nothing
// is resized for it, so no application code runs (an OnResize that frees
// the pager would pull it from under the group being changed); a page
// outside every group leaves the frame alone.
TEST_F(GlassPagerForm, ATabGroupChangeRedrawsTheFrameWithoutResizing) {
  ASSERT_TRUE(Pager->IsAeroVista());
  Pager->AddAdvPage(u"Two");
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(1);
  PumpPending();
  int resizes = 0, frames = 0;
  const Integer w = Form->Width();
  Form->OnResize = [&](TObject*) { ++resizes; };
  Pager->OnResize = [&](TObject*) { ++resizes; };
  std::function<void(TMessage&)> inner = Form->WindowProc;
  Form->WindowProc = [&frames, inner](TMessage& M) {
    if (M.Msg == WM_NCCALCSIZE && M.WParam != 0) ++frames;
    inner(M);
  };
  Pager->AdvPages(0)->SetCaption(u"First");
  EXPECT_EQ(frames, 0);
  Pager->AdvPages(1)->SetCaption(u"Second");
  EXPECT_GE(frames, 1);
  frames = 0;
  g->SetCustomColor(clRed);
  EXPECT_GE(frames, 1);
  PumpPending();
  EXPECT_EQ(resizes, 0);
  EXPECT_EQ(Form->Width(), w);
  Form->WindowProc = inner;
  Form->OnResize = nullptr;
  Pager->OnResize = nullptr;
}

TEST_F(GlassPagerForm, CaptionLayerDoubleClickMaximizesTheForm) {
  TCaptionLayer* l = Pager->CaptionLayer();
  ASSERT_NE(l, nullptr);
  Form->SetBorderStyle(bsSizeable);
  PumpPending();
  ASSERT_EQ(Form->WindowState(), wsNormal);
  l->OnDoubleClick(l, 200, 10);
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsMaximized);
}


// The layer's double click maximizes through the form's own command, and
// only a form that offers maximizing; any other state is restored.
TEST_F(GlassPagerForm, CaptionLayerDoubleClickMaximizesOnlyAFormWithTheMaximizeIcon) {
  TCaptionLayer* l = Pager->CaptionLayer();
  ASSERT_NE(l, nullptr);
  Form->SetBorderStyle(bsSizeable);
  Form->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
  PumpPending();
  std::vector<WPARAM> commands;
  auto inner = Form->WindowProc;
  Form->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_SYSCOMMAND) commands.push_back(M.WParam);
    inner(M);
  };
  l->OnDoubleClick(l, 200, 10);
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsNormal) << "no maximize icon";
  EXPECT_TRUE(commands.empty());
  Form->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  l->OnDoubleClick(l, 200, 10);
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  l->OnDoubleClick(l, 200, 10);
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}));
  Form->WindowProc = inner;
}

// A release on the layer over a tab group is that group's click and nothing
// more: the pager's own release handling (its OnMouseUp) is not run.
TEST_F(GlassPagerForm, CaptionLayerReleaseOverATabGroupIsTheGroupsClickAlone) {
  TCaptionLayer* l = Pager->CaptionLayer();
  ASSERT_NE(l, nullptr);
  Pager->AddAdvPage(u"Two");
  Pager->AddAdvPage(u"Three");
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  g->SetCaption(u"Tools");
  Pager->AdvPages(1)->SetTabEnabled(false);
  PumpPending();
  bool shown = false, whole = false;
  const TRect r = Pager->GetTabGroupRect(0, shown, whole);
  ASSERT_TRUE(shown);
  const TPoint at{(r.Left + r.Right) / 2, r.Top + 3};
  ASSERT_TRUE(l->BoundsRect().Contains(at)) << "the group reaches under the layer";
  ASSERT_EQ(Pager->TabGroupAtPos(at.X, at.Y), 0);
  std::vector<Integer> groups;
  int pagerUps = 0;
  Pager->OnTabGroupClick = [&](TObject*, Integer G) { groups.push_back(G); };
  Pager->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++pagerUps; };
  l->OnMouseUp(l, mbLeft, TShiftState{}, at.X - l->Left(), at.Y - l->Top());
  EXPECT_EQ(Pager->ActivePageIndex(), 2) << "the group's first usable page";
  EXPECT_EQ(groups, (std::vector<Integer>{0}));
  EXPECT_EQ(pagerUps, 0);
  // Elsewhere on the layer a release does nothing.
  l->OnMouseUp(l, mbLeft, TShiftState{}, 2, 2);
  EXPECT_EQ(groups.size(), 1u);
  EXPECT_EQ(pagerUps, 0);
}


// On the caption layer, as on the pager, a press moves the form only from
// the first motion of the held button: a click stays a click.
TEST_F(GlassPagerForm, CaptionLayerPressMovesTheFormFromTheFirstMotion) {
  TCaptionLayer* l = Pager->CaptionLayer();
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->Visible());
  std::vector<WPARAM> commands;
  auto inner = Form->WindowProc;
  Form->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_SYSCOMMAND) {
      commands.push_back(M.WParam);
      return;
    }
    inner(M);
  };
  const TPoint at{200, 12};
  testinput::Click(l, at);
  EXPECT_TRUE(commands.empty()) << "a click alone";
  testinput::MouseMove(l, at);
  testinput::MouseDown();
  EXPECT_TRUE(commands.empty()) << "the press alone";
  testinput::MouseMove(l, TPoint{at.X + 3, at.Y + 1}, TShiftState{ssLeft});
  testinput::MouseUp();
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_DRAGMOVE}));
  Form->WindowProc = inner;
}

// The flat look leaves no glass corner cut out of the pager.
TEST_F(GlassPagerForm, FlatLookClearsTheWindowRegion) {
  ASSERT_TRUE(Pager->RegionSet());
  TColorTones t = SystemColorTones();
  t.Background.BrushColor = 0x30A0F0;
  Pager->SetColorTones(t);
  EXPECT_FALSE(Pager->RegionSet());
  RECT box;
  EXPECT_EQ(GetWindowRgnBox(Pager->Handle(), &box), ERROR);
}


// Off the scenic look the caption layer draws a tab group's caption with the
// theme's glowing text, as large as the pager is scaled.
TEST_F(GlassPagerForm, TabGroupCaptionOnPlainGlassGrowsWithThePager) {
  // The theme library bound as the program binds it at start, for this test.
  struct TThemeBinding {
    TThemeBinding() { advtbxpvs::InitializeAdvTBXPVS(); }
    ~TThemeBinding() { advtbxpvs::FinalizeAdvTBXPVS(); }
  } binding;
  constexpr TColor Text = 0xFF00FF;
  Pager->AddAdvPage(u"Two");
  Pager->AddAdvPage(u"Three");
  TTabGroupItem* item = Pager->TabGroups()->Add();
  item->SetTabIndexStart(1);
  item->SetTabIndexEnd(2);
  item->SetCaption(u"WWWW");
  Pager->CurrentToolBarStyler()->GroupAppearance()->SetTextColor(Text);
  ASSERT_FALSE(Pager->IsOnGlass(false));
  auto inkHeight = [&]() {
    PumpPending();
    testinput::PaintPending();
    auto b = testinput::Grab(Form.get());
    bool shown = true, whole = true;
    const TRect gr = Pager->GetTabGroupRect(0, shown, whole);
    const TPoint at = Pager->ClientToScreen(TPoint{0, 0});
    const TPoint fo = Form->ClientToScreen(TPoint{0, 0});
    Integer top = 1 << 20, bottom = -1;
    for (Integer y = gr.Top; y < Pager->GetTabsArea().Top; ++y)
      for (Integer x = gr.Left; x < gr.Right; ++x) {
        const TColor c = ColorToRGB(b->Canvas()->Pixels(x + at.X - fo.X, y + at.Y - fo.Y));
        if ((c & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x60) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    return bottom - top + 1;
  };
  const Integer h96 = inkHeight();
  ASSERT_GT(h96, 3);
  // A form moved to a 144 monitor; the screen stays at 96.
  Pager->ChangeScale(144, 96);
  const Integer h144 = inkHeight();
  EXPECT_GE(h144, h96 * 13 / 10) << h96;
}
}  // namespace
}  // namespace ribbon
