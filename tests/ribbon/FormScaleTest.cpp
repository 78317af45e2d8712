// A form moved to a monitor of other pixels per inch and back: its pagers,
// dock panels and toolbars (docked, floating and fixed) all follow the one
// resolution of the form, and 96 -> 144 -> 96 ends exactly where it began,
// however many pagers and dock panels the form has.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Types.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "toolbar_shared/ToolBarShared.h"

namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace ribbon {
namespace {

using monitors_internal::SetVirtualMonitors;
using monitors_internal::TVirtualMonitor;
using toolbar::TAdvDockPanel;
using toolbar::TZadEdevAzi;

std::string Show(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

class FormScale : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    toolbar::InitializeToolBarShared();
    toolbar::SetToolBarTextMeasure([](TCanvas*, const String& Text) { return Integer(Text.size()) * 7; });
    OldScale = toolbar::ToolBarDPIScale;
    OldPPI = toolbar::ToolBarPPI;
    OldSet = toolbar::ToolBarScaleSet;
    SetVirtualMonitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                        TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false},
                        TVirtualMonitor{u"C", TRect{2400, 0, 3600, 900}, {}, 120, false},
                        TVirtualMonitor{u"D", TRect{3600, 0, 4800, 900}, {}, 192, false}});
    // The form's first dock panel or pager fixes the family's scale from
    // its monitor.
    toolbar::ToolBarScaleSet = false;
  }
  void TearDown() override {
    Other.reset();
    Form.reset();
    PumpPending();
    SetVirtualMonitors({});
    toolbar::SetToolBarTextMeasure(nullptr);
    toolbar::ChangeToolBarResolution(OldPPI);
    toolbar::ToolBarDPIScale = OldScale;
    toolbar::ScreenPPI = OldPPI;
    toolbar::ToolBarScaleSet = OldSet;
    // A pager's scenic look is the process's and outlives the pager: the
    // next test starts without it.
    gdiplus::SetScenicRibbonFlag(false);
    gdiplus::SetGlassFlag(false);
  }

  static std::unique_ptr<TForm> NewForm(Integer Left) {
    auto f = std::make_unique<TForm>(nullptr);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(Left, 20, 800, 600);
    f->Show();
    PumpPending();
    return f;
  }
  void MakeForm() { Form = NewForm(20); }
  // The form the Add helpers build on: the first one unless another is named.
  TForm* Target() const { return On != nullptr ? On : Form.get(); }
  // A pager with two pages; the first holds a toolbar of glow buttons and
  // one of plain toolbar buttons (one with a caption), and the pager a
  // quick-access toolbar with two glow buttons.
  TZadEdevAziPager* AddPager(const String& Name, bool Scenic = false) {
    TForm* form = Target();
    auto* p = new TZadEdevAziPager(form);
    p->SetName(Name);
    p->SetParent(form);
    // In the scenic look the quick-access toolbar shows the application icon.
    if (Scenic) p->SetWin7ScenicRibbon(true);
    for (int i = 0; i < 2; ++i) p->AddAdvPage(Name + u"Page" + IntToStr(i + 1));
    p->Loaded();
    p->SetActivePageIndex(0);
    TZadEdevAzi* tb = p->AdvPages(0)->CreateZadEdevAzi();
    tb->SetName(Name + u"Bar");
    for (int i = 0; i < 2; ++i) {
      auto* b = new TAdvGlowButton(form);
      b->SetName(Name + u"Do" + IntToStr(i + 1));
      b->SetCaption(u"Do" + IntToStr(i + 1));
      b->SetAutoSize(true);
      b->SetBounds(1000 + i * 100, 2, 60, 60);
      tb->AddToolBarControl(b);
    }
    tb->SetAutoSize(true);
    tb->Loaded();
    TZadEdevAzi* plain = p->AdvPages(0)->CreateZadEdevAzi();
    plain->SetName(Name + u"Plain");
    for (int i = 0; i < 2; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(form);
      b->SetName(Name + u"Go" + IntToStr(i + 1));
      b->SetCaption(u"Go" + IntToStr(i + 1));
      b->SetShowCaption(i == 0);
      b->SetZadEdevAzi(plain);
    }
    plain->SetAutoSize(true);
    plain->Loaded();
    p->AdvPages(0)->ArrangeToolBars();
    auto* q = new TAdvQuickAccessToolBar(form);
    q->SetName(Name + u"Quick");
    q->SetParent(p);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TAdvGlowButton(form);
      b->SetName(Name + u"Q" + IntToStr(i + 1));
      b->SetBounds(i * 22, 0, 22, 20);
      q->AddToolBarControl(b);
    }
    // As loaded from a stored form: it shows its application icon.
    if (Scenic) q->Loaded();
    return p;
  }
  TAdvDockPanel* AddPanel(const String& Name, toolbar::TDockAlign Align) {
    auto* p = new TAdvDockPanel(Target());
    p->SetName(Name);
    p->SetParent(Target());
    p->SetAlign(Align);
    return p;
  }
  TZadEdevAzi* AddBar(const String& Name, TWinControl* Parent, bool Caption) {
    TForm* form = Target();
    auto* tb = new TZadEdevAzi(form);
    tb->SetName(Name);
    tb->SetParent(Parent);
    if (Caption) {
      tb->SetCaption(Name);
      tb->SetShowCaption(true);
    }
    for (int i = 0; i < 3; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(form);
      b->SetName(Name + u"B" + IntToStr(i + 1));
      b->SetCaption(u"Go");
      b->SetShowCaption(i == 1);
      b->SetZadEdevAzi(tb);
      if (i == 1) {
        auto* s = new toolbar::TZadEdevAziSeparator(form);
        s->SetName(Name + u"Sep");
        s->SetZadEdevAzi(tb);
      }
    }
    return tb;
  }

  // Every control's place, every toolbar's and pager's state, the family's
  // scale.
  std::vector<std::string> Shape() const {
    std::vector<std::string> out = ShapeOf(Form.get(), Floating);
    std::ostringstream g;
    g << "scale " << toolbar::ToolBarDPIScale << " ppi " << toolbar::ToolBarPPI << " size16 " << toolbar::ScaledSize16
      << " caption " << toolbar::ScaledCaptionHeight;
    out.push_back(g.str());
    return out;
  }
  // The same of one form and its floating toolbars alone, sorted.
  static std::vector<std::string> ShapeOf(const TForm* F, const std::vector<TZadEdevAzi*>& Floats) {
    std::vector<std::string> out;
    std::function<void(const TControl*, const std::string&)> walk = [&](const TControl* c, const std::string& at) {
      // A part made on first need that does not show (the quick-access
      // toolbar's scroll button) is no part of the shape.
      if (c->Name().empty() && !c->Visible()) return;
      const std::string me = at + "/" + StringToUtf8(c->ClassName()) + ":" + StringToUtf8(c->Name());
      std::ostringstream s;
      s << me << " " << Show(c->BoundsRect()) << (c->Visible() ? "" : " hidden") << " font " << c->Font()->Height();
      if (auto* tb = dynamic_cast<const TZadEdevAzi*>(c))
        s << " caption " << tb->CaptionHeight() << " scale " << tb->ToolBarScale();
      if (auto* p = dynamic_cast<const TZadEdevAziPager*>(c))
        s << " tabs " << p->DefTabHeight() << " caption " << p->ScaledPagerCaptionHeight() << " scale "
          << p->PagerScale();
      out.push_back(s.str());
      if (auto* w = dynamic_cast<const TWinControl*>(c))
        for (Integer i = 0; i < w->ControlCount(); ++i) walk(w->Controls(i), me);
    };
    walk(F, "");
    for (TZadEdevAzi* f : Floats) walk(f->FloatingWindow(), "floating");
    // Sibling order is no part of the shape.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The lines of one that the other lacks, or "".
  static std::string Diff(const std::vector<std::string>& A, const std::vector<std::string>& B) {
    std::vector<std::string> a(A), b(B), gone, come;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(come));
    std::string out;
    for (const std::string& l : gone) out += "was " + l + "\n";
    for (const std::string& l : come) out += "now " + l + "\n";
    return out;
  }
  void MoveTo(Integer Left) { MoveTo(Form.get(), Left); }
  static void MoveTo(TForm* F, Integer Left) {
    F->SetBounds(Left, F->Top(), F->Width(), F->Height());
    PumpPending();
  }
  // Every toolbar of the form (docked, fixed, on a page) and the floating ones.
  std::vector<TZadEdevAzi*> ToolBars() const { return ToolBarsOf(Form.get(), Floating); }
  static std::vector<TZadEdevAzi*> ToolBarsOf(const TForm* F, const std::vector<TZadEdevAzi*>& Floats) {
    std::vector<TZadEdevAzi*> out(Floats);
    std::function<void(const TWinControl*)> walk = [&](const TWinControl* w) {
      for (Integer i = 0; i < w->ControlCount(); ++i) {
        if (auto* tb = dynamic_cast<TZadEdevAzi*>(w->Controls(i))) out.push_back(tb);
        if (auto* c = dynamic_cast<const TWinControl*>(w->Controls(i))) walk(c);
      }
    };
    walk(F);
    return out;
  }
  // At the resolution the form has now: a shown toolbar's controls lie
  // inside it (below its caption, and inside a floating one's frame), and
  // measuring every toolbar and its controls again changes nothing. "" when
  // both hold.
  std::string Unsettled() { return Unsettled(Form.get(), Floating); }
  static std::string Unsettled(const TForm* F, const std::vector<TZadEdevAzi*>& Floats) {
    for (TZadEdevAzi* tb : ToolBarsOf(F, Floats)) {
      if (!tb->Visible()) continue;
      const TRect inside = tb->GetToolBarState() == toolbar::tsFloating ? tb->GetControlsRect() : tb->ClientRect();
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        const TControl* c = tb->GetToolBarControls(i);
        const TRect r = c->BoundsRect();
        if (c->Visible() && (r.Left < inside.Left || r.Top < inside.Top || r.Right > inside.Right ||
                             r.Bottom > inside.Bottom))
          return StringToUtf8(c->Name()) + " " + Show(r) + " outside " + StringToUtf8(tb->Name()) + " " + Show(inside);
      }
    }
    const std::vector<std::string> before = ShapeOf(F, Floats);
    for (TZadEdevAzi* tb : ToolBarsOf(F, Floats)) {
      if (!tb->Visible()) continue;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) tb->GetToolBarControls(i)->AdjustSize();
      tb->ArrangeControls(true);
    }
    return Diff(before, ShapeOf(F, Floats));
  }

  std::unique_ptr<TForm> Form;
  std::unique_ptr<TForm> Other;
  TForm* On = nullptr;
  std::vector<TZadEdevAzi*> Floating;
  Single OldScale = 1.0f;
  Integer OldPPI = 96;
  bool OldSet = false;
};

// Two pagers, two dock panels with toolbars (one captioned, one hidden), two
// fixed toolbars and a floating one: the form goes to 144 and back, to 120
// and to 192 and back, and the floating window to 144 and back; each trip
// ends exactly where it began, at each resolution measuring again changes
// nothing and every control lies inside its toolbar, and at 144 the pagers'
// tabs are 40 high however many pagers and dock panels set the family's
// scale.
TEST_F(FormScale, ThereAndBackEndsWhereItBegan) {
  MakeForm();
  TZadEdevAziPager* one = AddPager(u"One");
  TZadEdevAziPager* two = AddPager(u"Two");
  TAdvDockPanel* top = AddPanel(u"Top", toolbar::daTop);
  TAdvDockPanel* left = AddPanel(u"Left", toolbar::daLeft);
  AddBar(u"TopBar", top, false);
  AddBar(u"TopCaption", top, true);
  AddBar(u"LeftBar", left, false);
  AddBar(u"Hidden", top, false)->SetVisible(false);
  AddBar(u"Fixed", Form.get(), false);
  AddBar(u"FixedCaption", Form.get(), true);
  TZadEdevAzi* f = AddBar(u"Float", top, true);
  f->MakeFloating(300, 300, true);
  Floating.push_back(f);
  PumpPending();
  EXPECT_EQ(Unsettled(), "") << "at 96";
  const std::vector<std::string> at96 = Shape();
  MoveTo(1250);
  ASSERT_EQ(Form->PixelsPerInch(), 144);
  EXPECT_EQ(toolbar::ToolBarPPI, 144);
  for (TZadEdevAziPager* p : {one, two}) {
    EXPECT_EQ(p->DefTabHeight(), 40);
    EXPECT_EQ(p->TabSettings()->Height(), 40);
  }
  const std::vector<std::string> at144 = Shape();
  EXPECT_NE(Diff(at96, at144), "") << "nothing scaled";
  EXPECT_EQ(Unsettled(), "") << "at 144";
  MoveTo(20);
  ASSERT_EQ(Form->PixelsPerInch(), 96);
  EXPECT_EQ(Diff(at96, Shape()), "") << "96 -> 144 -> 96";
  MoveTo(1250);
  EXPECT_EQ(Diff(at144, Shape()), "") << "144 -> 96 -> 144";
  for (const auto& [left, ppi] : {std::pair{2450, 120}, std::pair{3650, 192}}) {
    MoveTo(20);
    MoveTo(left);
    ASSERT_EQ(Form->PixelsPerInch(), ppi);
    EXPECT_EQ(Unsettled(), "") << "at " << ppi;
    MoveTo(20);
    EXPECT_EQ(Diff(at96, Shape()), "") << "96 -> " << ppi << " -> 96";
  }
  toolbar::TFloatingWindow* w = f->FloatingWindow();
  w->SetBounds(1300, 300, w->Width(), w->Height());
  PumpPending();
  ASSERT_EQ(w->PixelsPerInch(), 144);
  w->SetBounds(300, 300, w->Width(), w->Height());
  PumpPending();
  EXPECT_EQ(Diff(at96, Shape()), "") << "the floating window to 144 and back";
}

// What a form holds in a trip: one pager in the scenic look (its
// application icon shows), two pagers, or a pager beside dock panels with
// docked, fixed and floating toolbars.
enum class TKit { OnePager, TwoPagers, PagerAndDockPanels };
struct TTrip {
  const char* Name;
  TKit Kit;
  std::vector<Integer> PPIs;  // the monitors the form visits after 96
};

class FormScaleTrip : public FormScale, public ::testing::WithParamInterface<TTrip> {
 protected:
  static Integer LeftAt(Integer PPI) {
    switch (PPI) {
      case 144: return 1250;
      case 120: return 2450;
      case 192: return 3650;
      default: return 20;
    }
  }
  // The kit on the target form, at 96; its floating toolbars.
  std::vector<TZadEdevAzi*> Build(TKit Kit) {
    std::vector<TZadEdevAzi*> floats;
    AddPager(u"One", Kit == TKit::OnePager);
    if (Kit == TKit::TwoPagers) AddPager(u"Two");
    if (Kit == TKit::PagerAndDockPanels) {
      TAdvDockPanel* top = AddPanel(u"Top", toolbar::daTop);
      TAdvDockPanel* left = AddPanel(u"Left", toolbar::daLeft);
      AddBar(u"TopBar", top, false);
      AddBar(u"TopCaption", top, true);
      AddBar(u"LeftBar", left, false);
      AddBar(u"Fixed", Target(), false);
      TZadEdevAzi* f = AddBar(u"Float", top, true);
      f->MakeFloating(300, 300, true);
      floats.push_back(f);
    }
    PumpPending();
    return floats;
  }
};

// The form goes from 96 through every monitor of the trip and back to 96.
// At each stop every size (tabs, caption, quick-access toolbar and its
// buttons, the application icon, page toolbars and their buttons, docked
// and floating toolbars, fonts) equals that of a fresh form with the same
// controls moved there from 96 at once, measuring again changes nothing;
// back at 96 it is exactly where it began.
TEST_P(FormScaleTrip, EachStopEqualsAFreshFormMovedThereAtOnce) {
  const TTrip& trip = GetParam();
  MakeForm();
  Floating = Build(trip.Kit);
  if (trip.Kit == TKit::OnePager) {
    auto* p = dynamic_cast<TZadEdevAziPager*>(Form->FindComponent(u"One"));
    ASSERT_NE(p, nullptr);
    auto* q = dynamic_cast<TAdvQuickAccessToolBar*>(Form->FindComponent(u"OneQuick"));
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->AppIconButton(), nullptr);
    ASSERT_TRUE(q->AppIconButton()->Visible());
  }
  ASSERT_EQ(Unsettled(), "") << "at 96";
  const std::vector<std::string> at96 = ShapeOf(Form.get(), Floating);
  std::vector<Integer> stops(trip.PPIs);
  stops.push_back(96);
  std::string path = "96";
  for (const Integer ppi : stops) {
    path += " -> " + std::to_string(ppi);
    SCOPED_TRACE(path);
    MoveTo(LeftAt(ppi));
    ASSERT_EQ(Form->PixelsPerInch(), ppi);
    EXPECT_EQ(Unsettled(), "");
    Other = NewForm(20);
    On = Other.get();
    const std::vector<TZadEdevAzi*> freshFloats = Build(trip.Kit);
    On = nullptr;
    MoveTo(Other.get(), LeftAt(ppi));
    ASSERT_EQ(Other->PixelsPerInch(), ppi);
    EXPECT_EQ(Diff(ShapeOf(Other.get(), freshFloats), ShapeOf(Form.get(), Floating)), "")
        << "was: a fresh form moved there at once; now: the form that came by the trip";
    Other.reset();
    PumpPending();
  }
  EXPECT_EQ(Diff(at96, ShapeOf(Form.get(), Floating)), "") << "back at 96";
}

INSTANTIATE_TEST_SUITE_P(
    Trips, FormScaleTrip,
    ::testing::Values(TTrip{"OnePager_96_144_96", TKit::OnePager, {144}},
                      TTrip{"OnePager_96_120_144_96", TKit::OnePager, {120, 144}},
                      TTrip{"TwoPagers_96_144_96", TKit::TwoPagers, {144}},
                      TTrip{"TwoPagers_96_120_144_96", TKit::TwoPagers, {120, 144}},
                      TTrip{"PagerAndDockPanels_96_144_96", TKit::PagerAndDockPanels, {144}},
                      TTrip{"PagerAndDockPanels_96_120_144_96", TKit::PagerAndDockPanels, {120, 144}}),
    [](const ::testing::TestParamInfo<TTrip>& I) { return std::string(I.param.Name); });

// Two forms side by side, each with a pager (page toolbars of glow buttons
// and of plain toolbar buttons, a quick-access toolbar), a dock panel with a
// toolbar and a floating toolbar. Each measures and draws at its own
// monitor's resolution: moving one to 144, 120 or 192 leaves the other, its
// look included, exactly as it was, and each ends where it began.
TEST_F(FormScale, EachFormKeepsItsOwnResolution) {
  MakeForm();
  Other = NewForm(60);
  struct TSide {
    TForm* F = nullptr;
    std::vector<TZadEdevAzi*> Floats;
    TZadEdevAziPager* Pager = nullptr;
  };
  auto build = [&](TForm* F, const String& N) {
    On = F;
    TSide s;
    s.F = F;
    s.Pager = AddPager(N);
    TAdvDockPanel* top = AddPanel(N + u"Top", toolbar::daTop);
    AddBar(N + u"TopBar", top, true);
    TZadEdevAzi* f = AddBar(N + u"Float", top, true);
    f->MakeFloating(F->Left() + 300, 300, true);
    s.Floats.push_back(f);
    On = nullptr;
    PumpPending();
    return s;
  };
  const TSide a = build(Form.get(), u"A"), b = build(Other.get(), u"B");
  auto shape = [](const TSide& S) { return ShapeOf(S.F, S.Floats); };
  // The pager and page toolbars seen on the screen.
  auto look = [](const TSide& S) {
    S.F->Invalidate();
    PumpPending();
    testinput::PaintPending();
    std::unique_ptr<TBitmap> shot = testinput::Grab(S.Pager);
    std::vector<TColor> px;
    for (Integer y = 0; y < shot->Height(); ++y)
      for (Integer x = 0; x < shot->Width(); ++x) px.push_back(shot->Canvas()->Pixels(x, y));
    return std::make_pair(TPoint{shot->Width(), shot->Height()}, px);
  };
  auto scales = [](const TSide& S, Single Want) {
    std::string out;
    auto check = [&](const std::string& What, Single Have) {
      if (Have != Want) out += What + " at " + std::to_string(Have) + "; ";
    };
    check("pager", S.Pager->PagerScale());
    for (TZadEdevAzi* tb : ToolBarsOf(S.F, {})) check(StringToUtf8(tb->Name()), tb->ToolBarScale());
    return out;
  };
  const auto a96 = shape(a), b96 = shape(b);
  const auto aLook96 = look(a), bLook96 = look(b);
  ASSERT_EQ(Unsettled(a.F, a.Floats), "");
  ASSERT_EQ(Unsettled(b.F, b.Floats), "");
  auto* plain96 = dynamic_cast<TControl*>(a.F->FindComponent(u"AGo1"));
  ASSERT_NE(plain96, nullptr);
  const TPoint plainSize{plain96->Width(), plain96->Height()};

  MoveTo(b.F, 1250);
  ASSERT_EQ(b.F->PixelsPerInch(), 144);
  EXPECT_EQ(Diff(a96, shape(a)), "") << "the form at 96 when the other went to 144";
  EXPECT_TRUE(look(a) == aLook96) << "the form at 96 drawn otherwise when the other went to 144";
  EXPECT_EQ(scales(a, 1.0f), "");
  EXPECT_EQ(scales(b, 1.5f), "");
  EXPECT_EQ(b.Pager->DefTabHeight(), 40);
  EXPECT_EQ(b.Pager->ScaledPagerCaptionHeight(), 39);
  // Plain toolbar buttons on a page grow with their pager.
  auto* plain144 = dynamic_cast<TControl*>(b.F->FindComponent(u"BGo1"));
  ASSERT_NE(plain144, nullptr);
  EXPECT_GE(plain144->Height(), plainSize.Y * 4 / 3);
  EXPECT_EQ(Unsettled(b.F, b.Floats), "") << "at 144";
  EXPECT_EQ(Unsettled(a.F, a.Floats), "") << "at 96 beside 144";
  const auto b144 = shape(b);
  const auto bLook144 = look(b);
  EXPECT_FALSE(bLook144 == bLook96) << "nothing drawn otherwise at 144";

  for (const auto& [left, ppi, scale] : {std::tuple{2450, 120, 1.25f}, std::tuple{3650, 192, 2.0f}}) {
    MoveTo(a.F, left);
    ASSERT_EQ(a.F->PixelsPerInch(), ppi);
    EXPECT_EQ(Diff(b144, shape(b)), "") << "the form at 144 when the other went to " << ppi;
    EXPECT_TRUE(look(b) == bLook144) << "the form at 144 drawn otherwise when the other went to " << ppi;
    EXPECT_EQ(scales(a, scale), "") << ppi;
    EXPECT_EQ(scales(b, 1.5f), "") << ppi;
    EXPECT_EQ(Unsettled(a.F, a.Floats), "") << "at " << ppi;
    MoveTo(a.F, 20);
    EXPECT_EQ(Diff(a96, shape(a)), "") << "96 -> " << ppi << " -> 96 beside 144";
    EXPECT_TRUE(look(a) == aLook96) << "96 -> " << ppi << " -> 96 drawn otherwise";
  }
  MoveTo(b.F, 60);
  EXPECT_EQ(Diff(b96, shape(b)), "") << "96 -> 144 -> 96";
  EXPECT_TRUE(look(b) == bLook96) << "96 -> 144 -> 96 drawn otherwise";
  EXPECT_EQ(Diff(a96, shape(a)), "") << "the other form";
}

// The glass caption is drawn in the theme's caption font, which the system
// gives at the screen's resolution, at the pager's own scale: after its form
// moved to a 144 monitor the caption text is as high as 9 points at 144,
// whether the screen is at 96 or at 144 itself.
TEST_F(FormScale, GlassCaptionFontFollowsTheMonitor) {
  struct TScreenReset {
    ~TScreenReset() {
      gdi_internal::SetScreenPixelsPerInch(96);
      SetDesktopCompositionForTest(false);
      gdiplus::SetGlassFlag(false);
      gdiplus::SetScenicRibbonFlag(false);
      advtbxpvs::FinalizeAdvTBXPVS();
    }
  } reset;
  SetDesktopCompositionForTest(true);
  RegisterThemeModules();
  advtbxpvs::InitializeAdvTBXPVS();
  for (const Integer screen : {96, 144}) {
    SCOPED_TRACE("screen at " + std::to_string(screen));
    gdi_internal::SetScreenPixelsPerInch(screen);
    toolbar::ToolBarScaleSet = false;
    MakeForm();
    Form->SetColor(0x808080);
    TZadEdevAziPager* p = AddPager(u"Glass");
    p->SetWin7ScenicRibbon(true);
    p->SetIsAeroVista(true);
    p->TabSettings()->SetGlass(true);
    ASSERT_TRUE(p->IsOnGlass(true));
    p->SetTabStop(false);
    p->Caption()->SetCaption(u"Glass caption");
    EXPECT_EQ(toolbar::ScreenPPI, screen);
    MoveTo(1250);
    // Made in code on a screen at 144 it is at 144 already (its
    // PixelsPerInch keeps the 96 it was sized from).
    ASSERT_EQ(Form->CurrentPPI(), 144);
    ASSERT_EQ(p->PagerScale(), 1.5f);
    PumpPending();
    testinput::PaintPending();
    std::unique_ptr<TBitmap> b = testinput::Grab(Form.get());
    TAlignment align = taLeftJustify;
    const TRect tr = p->GetCaptionTextRect(align);
    const TRect cap = p->GetCaptionRect();
    // The caption's dark text pixels.
    Integer top = 1 << 20, bottom = -1, count = 0;
    for (Integer y = std::max<Integer>(cap.Top, 0); y < std::min(cap.Bottom, b->Height()); ++y)
      for (Integer x = std::max<Integer>(tr.Left, 0); x < std::min(cap.Right, b->Width()); ++x) {
        const DWORD c = DWORD(ColorToRGB(b->Canvas()->Pixels(x, y)));
        if ((c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40) {
          ++count;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    ASSERT_GT(count, 20);
    // 9 points at 144 pixels per inch: an em of 18 pixels (12 at 96).
    // 9 points at 96 (12 pixels) would ink about 13 rows.
    EXPECT_GE(bottom - top + 1, 18 * 9 / 10);
    EXPECT_LE(bottom - top + 1, 18 * 11 / 10);
    Form.reset();
    PumpPending();
  }
}


// What the user left the ribbon in goes with the form to another monitor
// and back: minimised, or with the quick-access toolbar below it, the trip
// 96 -> 144 -> 96 ends exactly where it began, and at 144 it is still so.
TEST_F(FormScale, TheRibbonsStateGoesWithTheFormThereAndBack) {
  for (const int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind == 0 ? "minimised" : kind == 1 ? "toolbar below" : "minimised, toolbar below");
    toolbar::ToolBarScaleSet = false;
    MakeForm();
    TZadEdevAziPager* p = AddPager(u"One");
    PumpPending();
    if (kind != 1) p->Collaps();
    if (kind != 0) p->SetShowQATBelow(true);
    PumpPending();
    ASSERT_EQ(p->Expanded(), kind == 1);
    ASSERT_EQ(p->ShowQATBelow(), kind != 0);
    const std::vector<std::string> at96 = ShapeOf(Form.get(), {});
    MoveTo(1250);
    ASSERT_EQ(Form->PixelsPerInch(), 144);
    EXPECT_EQ(p->Expanded(), kind == 1) << "at 144";
    EXPECT_EQ(p->ShowQATBelow(), kind != 0) << "at 144";
    MoveTo(20);
    EXPECT_EQ(p->Expanded(), kind == 1) << "back at 96";
    EXPECT_EQ(Diff(at96, ShapeOf(Form.get(), {})), "") << "96 -> 144 -> 96";
    Form.reset();
    PumpPending();
  }
}

// A form not scaled with the resolution, made for a 144 screen and standing
// on the 144 monitor, with a pager and a dock panel: its pager and every
// toolbar on it (page toolbars, the quick-access toolbar, docked ones) keep
// their 96 scale, alone, beside a scaled form made before it, and beside
// one made after it; the scaled form at 144 has every part at 1.5.
TEST_F(FormScale, AFormNotScaledKeepsItsRibbonAndToolBarsAtOneBesideAScaledForm) {
  struct TKeepFormScaled {
    bool Was = toolbar::FormScaled;
    ~TKeepFormScaled() { toolbar::FormScaled = Was; }
  } keep;
  auto unscaledForm = [] {
    auto f = std::make_unique<TForm>(nullptr);
    f->SetScaled(false);
    f->SetPixelsPerInch(144);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(1260, 20, 800, 600);
    f->Show();
    PumpPending();
    return f;
  };
  auto build = [&](TForm* F, const String& N) {
    On = F;
    AddPager(N);
    AddBar(N + u"TopBar", AddPanel(N + u"Top", toolbar::daTop), true);
    On = nullptr;
    PumpPending();
  };
  auto scales = [](const TForm* F, Single Want) {
    std::string out;
    auto check = [&](const TControl* C, Single Have) {
      if (Have != Want) out += StringToUtf8(C->Name()) + " at " + std::to_string(Have) + "; ";
    };
    for (TZadEdevAzi* tb : ToolBarsOf(F, {})) check(tb, tb->ToolBarScale());
    for (Integer i = 0; i < F->ControlCount(); ++i)
      if (auto* p = dynamic_cast<const TZadEdevAziPager*>(F->Controls(i))) {
        check(p, p->PagerScale());
        for (Integer k = 0; k < p->ControlCount(); ++k)
          if (auto* q = dynamic_cast<const TAdvQuickAccessToolBar*>(p->Controls(k))) check(q, q->QATScale());
      }
    return out;
  };
  for (const int order : {0, 1, 2}) {
    SCOPED_TRACE(order == 0 ? "alone" : order == 1 ? "a scaled form made before it" : "a scaled form made after it");
    toolbar::ToolBarScaleSet = false;
    std::unique_ptr<TForm> unscaled;
    if (order == 1) {
      Other = NewForm(1250);
      ASSERT_EQ(Other->PixelsPerInch(), 144);
      build(Other.get(), u"S");
    }
    unscaled = unscaledForm();
    build(unscaled.get(), u"U");
    if (order == 2) {
      Other = NewForm(1250);
      ASSERT_EQ(Other->PixelsPerInch(), 144);
      build(Other.get(), u"S");
    }
    EXPECT_EQ(scales(unscaled.get(), 1.0f), "") << "the form not scaled";
    if (Other) {
      EXPECT_EQ(scales(Other.get(), 1.5f), "") << "the scaled form";
    }
    unscaled.reset();
    Other.reset();
    PumpPending();
  }
}

// Two forms on one monitor (96, 120 or 144), one scaled with the resolution
// and one not (made for that screen), made in either order (the first fixes
// the family's form scaling), each with a pager (pages, page toolbars, a
// quick-access toolbar) and a dock panel: each form has the very shape it
// has alone (tabs, caption, every toolbar and button), its pager and every
// toolbar at its own scale. Then each is moved to the other monitors: the
// scaled one follows every resolution, the one not scaled keeps its shape.
TEST_F(FormScale, EachFormScalesItsRibbonByItsOwnScalingBesideTheOther) {
  struct TKeepFormScaled {
    bool Was = toolbar::FormScaled;
    ~TKeepFormScaled() { toolbar::FormScaled = Was; }
  } keep;
  auto makeForm = [](bool Scaled, Integer Ppi, Integer Left) {
    auto f = std::make_unique<TForm>(nullptr);
    if (!Scaled) {
      f->SetScaled(false);
      f->SetPixelsPerInch(Ppi);
    }
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(Left, 20, 800, 600);
    f->Show();
    PumpPending();
    return f;
  };
  auto build = [&](TForm* F, const String& N) {
    On = F;
    AddPager(N);
    AddBar(N + u"TopBar", AddPanel(N + u"Top", toolbar::daTop), true);
    On = nullptr;
    PumpPending();
  };
  // Each scale of the form's pagers, page toolbars, quick-access toolbars
  // and docked toolbars that is not Want.
  auto offScale = [](const TForm* F, Single Want) {
    std::string out;
    auto check = [&](const TControl* C, Single Have) {
      if (Have != Want) out += StringToUtf8(C->Name()) + " at " + std::to_string(Have) + "; ";
    };
    for (TZadEdevAzi* tb : ToolBarsOf(F, {})) check(tb, tb->ToolBarScale());
    for (Integer i = 0; i < F->ControlCount(); ++i)
      if (auto* p = dynamic_cast<const TZadEdevAziPager*>(F->Controls(i))) {
        check(p, p->PagerScale());
        for (Integer k = 0; k < p->ControlCount(); ++k)
          if (auto* q = dynamic_cast<const TAdvQuickAccessToolBar*>(p->Controls(k))) check(q, q->QATScale());
      }
    return out;
  };
  struct TMonitorAt {
    Integer Ppi, Left;
  };
  const TMonitorAt monitors[] = {{96, 20}, {120, 2450}, {144, 1250}};
  for (const TMonitorAt& at : monitors) {
    const Single scale = Single(at.Ppi / 96.0);
    toolbar::ToolBarScaleSet = false;
    auto s = makeForm(true, at.Ppi, at.Left);
    ASSERT_EQ(s->PixelsPerInch(), at.Ppi);
    build(s.get(), u"S");
    const std::vector<std::string> scaledAlone = ShapeOf(s.get(), {});
    s.reset();
    PumpPending();
    toolbar::ToolBarScaleSet = false;
    auto u = makeForm(false, at.Ppi, at.Left);
    build(u.get(), u"U");
    const std::vector<std::string> unscaledAlone = ShapeOf(u.get(), {});
    EXPECT_EQ(offScale(u.get(), 1.0f), "") << "the form not scaled alone at " << at.Ppi;
    u.reset();
    PumpPending();
    for (const bool scaledFirst : {true, false}) {
      SCOPED_TRACE("at " + std::to_string(at.Ppi) + (scaledFirst ? ", the scaled form first" : ", the other first"));
      toolbar::ToolBarScaleSet = false;
      if (scaledFirst) {
        s = makeForm(true, at.Ppi, at.Left);
        build(s.get(), u"S");
        u = makeForm(false, at.Ppi, at.Left);
        build(u.get(), u"U");
      } else {
        u = makeForm(false, at.Ppi, at.Left);
        build(u.get(), u"U");
        s = makeForm(true, at.Ppi, at.Left);
        build(s.get(), u"S");
      }
      EXPECT_EQ(offScale(s.get(), scale), "") << "the scaled form";
      EXPECT_EQ(offScale(u.get(), 1.0f), "") << "the form not scaled";
      EXPECT_EQ(Diff(scaledAlone, ShapeOf(s.get(), {})), "") << "the scaled form";
      EXPECT_EQ(Diff(unscaledAlone, ShapeOf(u.get(), {})), "") << "the form not scaled";
      // Each to every other monitor and back, the other standing still.
      for (const TMonitorAt& to : monitors) {
        if (to.Ppi == at.Ppi) continue;
        MoveTo(s.get(), to.Left);
        ASSERT_EQ(s->PixelsPerInch(), to.Ppi);
        EXPECT_EQ(offScale(s.get(), Single(to.Ppi / 96.0)), "") << "the scaled form moved to " << to.Ppi;
        EXPECT_EQ(offScale(u.get(), 1.0f), "") << "the form not scaled, the other moved to " << to.Ppi;
        EXPECT_EQ(Diff(unscaledAlone, ShapeOf(u.get(), {})), "") << "the other moved to " << to.Ppi;
        MoveTo(s.get(), at.Left);
        MoveTo(u.get(), to.Left);
        EXPECT_EQ(offScale(u.get(), 1.0f), "") << "the form not scaled moved to " << to.Ppi;
        EXPECT_EQ(offScale(s.get(), scale), "") << "the scaled form, the other moved to " << to.Ppi;
        MoveTo(u.get(), at.Left);
      }
      EXPECT_EQ(Diff(scaledAlone, ShapeOf(s.get(), {})), "") << "the scaled form back";
      EXPECT_EQ(Diff(unscaledAlone, ShapeOf(u.get(), {})), "") << "the form not scaled back";
      s.reset();
      u.reset();
      PumpPending();
    }
  }
}

// A scaled form made on a 120 or 144 monitor, with a pager and a dock
// panel, moved to the 96 monitor and back: it ends exactly as it was made.
TEST_F(FormScale, AFormMadeAtAResolutionComesBackToItsShape) {
  for (const auto& [left, ppi] : {std::pair{2450, 120}, std::pair{1250, 144}}) {
    SCOPED_TRACE("made at " + std::to_string(ppi));
    toolbar::ToolBarScaleSet = false;
    Form = NewForm(left);
    ASSERT_EQ(Form->PixelsPerInch(), ppi);
    AddPager(u"One");
    AddBar(u"TopBar", AddPanel(u"Top", toolbar::daTop), true);
    PumpPending();
    const std::vector<std::string> made = ShapeOf(Form.get(), {});
    MoveTo(20);
    ASSERT_EQ(Form->PixelsPerInch(), 96);
    MoveTo(left);
    EXPECT_EQ(Diff(made, ShapeOf(Form.get(), {})), "");
    Form.reset();
    PumpPending();
  }
}

}  // namespace
}  // namespace ribbon
