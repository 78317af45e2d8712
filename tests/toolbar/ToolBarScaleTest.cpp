// A toolbar scaled to another resolution: its controls and its own measure
// follow, its own caption font follows a resolution change, it takes the
// canvas's scale only while no form has fixed the toolbar scale; at every
// resolution and placement measuring again changes nothing and its controls
// lie inside it; a hidden toolbar keeps its length; a floating toolbar
// follows its window's monitor, scaled once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/style/VornStyle.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace scale_test {

class ToolBarScale : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 600, 300);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    if (Monitors) monitors_internal::SetVirtualMonitors({});
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
    ToolBarPPI = OldPPI;
  }
  // A 96 monitor A left of a monitor B of PPI; the family's scale not yet
  // fixed, as at start.
  void TwoMonitors(Integer PPI) {
    using monitors_internal::TVirtualMonitor;
    monitors_internal::SetVirtualMonitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
                                           TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, {}, PPI, false}});
    Monitors = true;
    ToolBarScaleSet = false;
    ToolBarDPIScale = 1.0f;
    ToolBarPPI = 96;
  }
  // A form shown on monitor A.
  static std::unique_ptr<TForm> ShownForm() {
    auto f = std::make_unique<TForm>(nullptr);
    f->AfterConstruction();
    f->SetBounds(0, 0, 600, 300);
    f->Show();
    return f;
  }
  // A toolbar docked in a new panel of F with three buttons: sized by
  // themselves (the middle one captioned), or 30 x 22 pixels.
  static TZadEdevAzi* DockedBar(TForm* F, bool AutoSized) {
    auto* panel = new TAdvDockPanel(F);
    panel->SetParent(F);
    auto* tb = new TZadEdevAzi(F);
    tb->SetParent(panel);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(F);
      if (AutoSized) {
        b->SetCaption(u"Go");
        b->SetShowCaption(i == 1);
      } else {
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
      }
      b->SetZadEdevAzi(tb);
    }
    return tb;
  }
  TZadEdevAzi* NewToolBar(int Buttons) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(Form.get());
    for (int i = 0; i < Buttons; ++i) {
      auto* b = new TButton(Form.get());
      b->SetBounds(500, 3, 40, 22 + 8 * i);
      b->SetParent(tb);
    }
    return tb;
  }
  // The size the toolbar measures for itself now.
  static TPoint Remeasured(TZadEdevAzi* Tb) {
    Tb->ArrangeControls(true);
    return TPoint{Tb->Width(), Tb->Height()};
  }

  static std::string Utf8Of(const String& S) { return std::string(S.begin(), S.end()); }

  std::unique_ptr<TForm> Form;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
  bool Monitors = false;
};

TEST_F(ToolBarScale, ScaledToolBarMeasuresItselfAgain) {
  ToolBarScaleSet = true;
  ToolBarDPIScale = 1.0f;
  for (int buttons : {0, 2}) {
    SCOPED_TRACE(buttons);
    TZadEdevAzi* tb = NewToolBar(buttons);
    const Integer before = tb->Width();
    tb->ChangeScale(144, 96, true);
    const TPoint scaled{tb->Width(), tb->Height()};
    EXPECT_EQ(scaled, Remeasured(tb));
    if (buttons > 0) {
      // The controls grew by half, and the toolbar with them.
      auto* last = tb->GetToolBarControls(buttons - 1);
      EXPECT_EQ(last->Width(), 60);
      EXPECT_EQ(last->Height(), 45);  // 30 x 1.5
      EXPECT_EQ(tb->Height(), 45 + 4);
      EXPECT_EQ(tb->Width(), before + 2 * 20);
    }
    delete tb;
  }
}

// No scaling changes the caption font's height, the toolbar's own or an
// external styler's: the painting scales it by the form's resolution
// (ACaptionIsScaledOnceByAMove).
TEST_F(ToolBarScale, CaptionFontsKeepTheirHeightWhenScaled) {
  ToolBarScaleSet = true;
  struct Row {
    const char* Name;
    bool DpiChange, ExternalStyler;
    Integer Want;
  };
  const Row rows[] = {
      {"resolution change", true, false, -11},
      {"plain scaling", false, false, -11},
      {"external styler", true, true, -11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TZadEdevAzi* tb = NewToolBar(1);
    TZadEdevAziOfficeStyler* styler = nullptr;
    if (r.ExternalStyler) {
      styler = new TZadEdevAziOfficeStyler(Form.get());
      tb->SetToolBarStyler(styler);
    }
    TFont* own = tb->InternalToolBarStyler()->CaptionFont();
    ASSERT_EQ(own->Height(), -11);
    const Integer external = styler != nullptr ? styler->CaptionFont()->Height() : 0;
    tb->ChangeScale(144, 96, r.DpiChange);
    EXPECT_EQ(own->Height(), r.Want);
    if (styler != nullptr) {
      EXPECT_EQ(styler->CaptionFont()->Height(), external);
    }
    delete tb;
    delete styler;
  }
}

TEST_F(ToolBarScale, TakesTheCanvasScaleOnlyWhileNoFormFixedIt) {
  TZadEdevAzi* tb = NewToolBar(1);
  const Single canvasScale = GetControlDPIScale(tb, tb->Canvas());
  ASSERT_NE(canvasScale, 2.5f);
  ToolBarScaleSet = true;
  ToolBarDPIScale = 2.5f;
  tb->ChangeScale(144, 96, true);
  EXPECT_EQ(ToolBarDPIScale, 2.5f);
  ToolBarScaleSet = false;
  tb->ChangeScale(96, 144, true);
  EXPECT_EQ(ToolBarDPIScale, canvasScale);
}

// What every resolution and placement keeps: a toolbar that measures
// itself again does not change (its buttons fit the height it took), and
// every control it shows lies inside it (below its caption). Over 96, 120,
// 144 and 192 pixels per inch, with and without a caption, docked, floating
// and fixed, with auto-sized buttons and a separator.
TEST_F(ToolBarScale, MeasuringAgainChangesNothingAndControlsLieInside) {
  enum TPlace { Docked, Floating, Fixed };
  for (const Integer ppi : {96, 120, 144, 192})
    for (const bool caption : {false, true})
      for (const TPlace place : {Docked, Floating, Fixed}) {
        const std::string what = std::to_string(ppi) + " ppi" + (caption ? ", caption" : "") +
                                 (place == Docked ? ", docked" : place == Floating ? ", floating" : ", fixed");
        ToolBarScaleSet = true;
        ToolBarPPI = ppi;
        ToolBarDPIScale = Single(ppi / 96.0);
        // The toolbars stand on a form at that resolution.
        Form->SetPixelsPerInch(ppi);
        auto* panel = new TAdvDockPanel(Form.get());
        panel->SetParent(Form.get());
        auto* tb = new TZadEdevAzi(Form.get());
        tb->SetParent(place == Docked ? static_cast<TWinControl*>(panel) : Form.get());
        if (caption) {
          tb->SetCaption(u"Caption");
          tb->SetShowCaption(true);
        }
        for (int i = 0; i < 3; ++i) {
          auto* b = new TZadEdevAziButton(Form.get());
          b->SetCaption(u"Go");
          b->SetShowCaption(i == 1);
          b->SetZadEdevAzi(tb);
          if (i == 1) (new TZadEdevAziSeparator(Form.get()))->SetZadEdevAzi(tb);
        }
        if (place == Floating) tb->MakeFloating(200, 200, true);
        tb->ArrangeControls(true);
        auto shape = [tb] {
          std::vector<TRect> r{tb->BoundsRect()};
          for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) r.push_back(tb->GetToolBarControls(i)->BoundsRect());
          return r;
        };
        const std::vector<TRect> first = shape();
        for (int round = 0; round < 5; ++round) {
          for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) tb->GetToolBarControls(i)->AdjustSize();
          tb->ArrangeControls(true);
        }
        EXPECT_EQ(shape(), first) << what;
        const TRect inside = place == Floating ? tb->GetControlsRect() : tb->ClientRect();
        for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
          TControl* c = tb->GetToolBarControls(i);
          if (!c->Visible()) continue;
          const TRect r = c->BoundsRect();
          EXPECT_TRUE(r.Left >= inside.Left && r.Top >= inside.Top && r.Right <= inside.Right &&
                      r.Bottom <= inside.Bottom)
              << what << ": control " << i << " (" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom
              << ") in (" << inside.Left << "," << inside.Top << "," << inside.Right << "," << inside.Bottom << ")";
        }
        delete tb;
        delete panel;
      }
}

// A hidden toolbar keeps its length when it measures itself (a control
// added, a docking while hidden, a resolution change), and shows again at
// that length.
TEST_F(ToolBarScale, AHiddenDockedToolBarKeepsItsLength) {
  ToolBarScaleSet = true;
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  auto* other = new TAdvDockPanel(Form.get());
  other->SetParent(Form.get());
  other->SetAlign(daBottom);
  auto* tb = new TZadEdevAzi(Form.get());
  tb->SetParent(panel);
  auto add = [&] {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetAutoSize(false);
    b->SetBounds(10000, 10000, 30, 22);
    b->SetZadEdevAzi(tb);
  };
  add();
  tb->SetVisible(false);
  add();
  EXPECT_EQ(tb->Width(), 9 + 60 + 14) << "a control added while hidden";
  tb->SetParent(other);
  EXPECT_EQ(tb->Width(), 9 + 60 + 14) << "docked elsewhere while hidden";
  tb->ChangeScale(144, 96, true);
  EXPECT_GT(tb->Width(), 60) << "scaled while hidden";
  tb->SetVisible(true);
  EXPECT_GT(tb->Width(), 60) << "shown again";
  EXPECT_EQ(Utf8Of(other->CheckLayout()), "");
}

// A floating toolbar whose window moves to a monitor of other pixels per
// inch measures itself there: its buttons are not cut off; and a toolbar
// floated on a 144 monitor is not scaled a second time when its window

// A captioned toolbar on a form moved to a 144 monitor draws its caption
// as one on a form that was there from the start: its caption font is
// scaled once, not by the move and again by the painting.
TEST_F(ToolBarScale, ACaptionIsScaledOnceByAMove) {
  TwoMonitors(144);
  auto captioned = [](TForm* F, Integer W, Integer H) {
    auto* tb = new TZadEdevAzi(F);
    tb->SetParent(F);
    tb->SetCaption(u"MMMMMMMM");
    tb->SetShowCaption(true);
    auto* b = new TZadEdevAziButton(F);
    b->SetAutoSize(false);
    b->SetBounds(10000, 10000, W, H);
    b->SetZadEdevAzi(tb);
    return tb;
  };
  Form->Show();
  TZadEdevAzi* moved = captioned(Form.get(), 24, 22);
  PumpPending();
  Form->SetBounds(1100, 0, Form->Width(), Form->Height());
  ASSERT_EQ(Form->PixelsPerInch(), 144);
  auto there = std::make_unique<TForm>(nullptr);
  there->AfterConstruction();
  there->SetBounds(1100, 350, 600, 300);
  there->Show();
  ASSERT_EQ(there->PixelsPerInch(), 144);
  // Its button as large as the moved one's became.
  TZadEdevAzi* fresh = captioned(there.get(), 36, 33);
  PumpPending();
  EXPECT_EQ(moved->InternalToolBarStyler()->CaptionFont()->Height(),
            fresh->InternalToolBarStyler()->CaptionFont()->Height());
  ASSERT_EQ(moved->BoundsRect().Width(), fresh->BoundsRect().Width());
  ASSERT_EQ(moved->Height(), fresh->Height());
  // The two captions look alike.
  const std::unique_ptr<TBitmap> a = testinput::Grab(moved), b = testinput::Grab(fresh);
  const TRect c = fresh->GetCaptionRect();
  ASSERT_EQ(moved->GetCaptionRect().Height(), c.Height());
  Integer differ = 0;
  for (Integer y = c.Top; y < c.Bottom; ++y)
    for (Integer x = c.Left; x < c.Right; ++x) {
      const TColor p = ColorToRGB(a->Canvas()->Pixels(x, y)), q = ColorToRGB(b->Canvas()->Pixels(x, y));
      for (Integer shift : {0, 8, 16})
        if (std::abs(Integer((p >> shift) & 0xFF) - Integer((q >> shift) & 0xFF)) > 64) {
          ++differ;
          break;
        }
    }
  EXPECT_LE(differ, 4) << "caption pixels that differ";
}

// first moves. Floated from a side dock it is as high as from the top.
TEST_F(ToolBarScale, FloatingToolBarsFollowTheirMonitor) {
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, {}, 96, true},
                                 TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, {}, 144, false}});
  ToolBarScaleSet = false;
  ToolBarDPIScale = 1.0f;
  ToolBarPPI = 96;
  Form->Show();
  auto* top = new TAdvDockPanel(Form.get());
  top->SetParent(Form.get());
  auto* left = new TAdvDockPanel(Form.get());
  left->SetParent(Form.get());
  left->SetAlign(daLeft);
  auto bar = [&](TAdvDockPanel* P) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(P);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 24, 22);
      b->SetZadEdevAzi(tb);
    }
    return tb;
  };
  TZadEdevAzi* fromTop = bar(top);
  TZadEdevAzi* fromSide = bar(left);
  fromTop->MakeFloating(200, 200, true);
  fromSide->MakeFloating(200, 400, true);
  EXPECT_EQ(fromSide->Height(), fromTop->Height()) << "floated from a side dock";
  const Integer at96 = fromTop->Height();

  // Moved onto the 144 monitor: its buttons grow by half, and it with them.
  TFloatingWindow* w = fromTop->FloatingWindow();
  w->SetBounds(1200, 200, w->Width(), w->Height());
  EXPECT_EQ(w->PixelsPerInch(), 144);
  auto* b = fromTop->GetToolBarControls(0);
  EXPECT_EQ(b->Height(), 33);
  EXPECT_GE(fromTop->Height(), b->Top() + b->Height() + 2) << "its buttons are not cut off";
  // Back: as it was.
  w->SetBounds(200, 200, w->Width(), w->Height());
  EXPECT_EQ(fromTop->Height(), at96);
  EXPECT_EQ(b->Height(), 22);

  // The form on the 144 monitor: a toolbar floated there is made at 144
  // and its window's first move scales nothing.
  Form->SetBounds(1100, 0, Form->Width(), Form->Height());
  ASSERT_EQ(Form->PixelsPerInch(), 144);
  TZadEdevAzi* there = bar(top);
  const Integer button = there->GetToolBarControls(0)->Height();
  there->MakeFloating(1300, 300, true);
  TFloatingWindow* tw = there->FloatingWindow();
  tw->SetBounds(1310, 310, tw->Width(), tw->Height());
  EXPECT_EQ(there->GetToolBarControls(0)->Height(), button) << "scaled a second time";
}

// A toolbar of buttons that size themselves, floated on a monitor of 120
// or 144 pixels per inch, is made at that resolution: it is as one floated
// at 96 and moved there (not scaled a second time), its window's first move
// changes nothing, trips to the other monitor and back end where they
// began, docked again it is as it was docked before, and floated from there
// onto the 96 monitor it is as one floated at 96.
TEST_F(ToolBarScale, AToolBarFloatedAtAFinerResolutionMeasuresThereOnce) {
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(std::to_string(ppi) + " ppi");
    TwoMonitors(ppi);
    Form = ShownForm();
    TZadEdevAzi* tb = DockedBar(Form.get(), true);
    auto* panel = tb->AdvDockPanel();
    // Its buttons' sizes and its own.
    auto shape = [tb] {
      std::vector<TPoint> r{TPoint{tb->Width(), tb->Height()}};
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
        r.push_back(TPoint{tb->GetToolBarControls(i)->Width(), tb->GetToolBarControls(i)->Height()});
      return r;
    };
    auto moveWindow = [tb](Integer X) {
      TFloatingWindow* w = tb->FloatingWindow();
      w->SetBounds(X, 300, w->Width(), w->Height());
    };
    const std::vector<TPoint> docked96 = shape();
    tb->MakeFloating(300, 300, true);
    const std::vector<TPoint> floating96 = shape();
    moveWindow(1300);
    ASSERT_EQ(tb->FloatingWindow()->PixelsPerInch(), ppi);
    const std::vector<TPoint> moved = shape();
    EXPECT_NE(moved, floating96);
    moveWindow(300);
    EXPECT_EQ(shape(), floating96) << "floated at 96, to the other monitor and back";
    tb->Dock(panel);
    EXPECT_EQ(shape(), docked96) << "docked again at 96";

    Form->SetBounds(1100, 0, Form->Width(), Form->Height());
    ASSERT_EQ(Form->PixelsPerInch(), ppi);
    const std::vector<TPoint> docked = shape();
    tb->MakeFloating(1300, 300, true);
    TFloatingWindow* w = tb->FloatingWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PixelsPerInch(), ppi);
    EXPECT_EQ(shape(), moved) << "floated there";
    moveWindow(1310);
    EXPECT_EQ(shape(), moved) << "its window's first move";
    moveWindow(300);
    ASSERT_EQ(w->PixelsPerInch(), 96);
    EXPECT_EQ(shape(), floating96) << "on the 96 monitor";
    moveWindow(1300);
    EXPECT_EQ(shape(), moved) << "back on its monitor";
    tb->Dock(panel);
    EXPECT_EQ(shape(), docked) << "docked again";
    // Dragged off the form onto the 96 monitor: it is at 96 at once, and
    // measuring again changes nothing.
    tb->MakeFloating(300, 300, true);
    EXPECT_EQ(tb->FloatingWindow()->PixelsPerInch(), 96);
    EXPECT_EQ(shape(), floating96) << "floated onto the 96 monitor";
    tb->ArrangeControls(true);
    EXPECT_EQ(shape(), floating96) << "measured again there";
    auto* fixed = new TZadEdevAziButton(Form.get());
    fixed->SetAutoSize(false);
    fixed->SetBounds(10000, 10000, 30, 22);
    fixed->SetZadEdevAzi(tb);
    const std::vector<TPoint> added = shape();
    tb->ArrangeControls(true);
    EXPECT_EQ(shape(), added) << "a button added there, measured again";
    Form.reset();
    PumpPending();
  }
}

// Two forms on monitors of 96 and 144 pixels per inch: the toolbars of each
// measure at their own form's resolution, whichever form set the family's
// last; one floated from the 96 form is made at 96 and its window's first
// move scales nothing.
TEST_F(ToolBarScale, EachFormsToolBarsMeasureAtTheirFormsResolution) {
  TwoMonitors(144);
  Form = ShownForm();
  auto shape = [](TZadEdevAzi* Tb) {
    std::vector<TRect> r{TRect{0, 0, Tb->Width(), Tb->Height()}};
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) r.push_back(Tb->GetToolBarControls(i)->BoundsRect());
    return r;
  };
  TZadEdevAzi* here = DockedBar(Form.get(), true);
  const std::vector<TRect> at96 = shape(here);
  auto other = ShownForm();
  TZadEdevAzi* there = DockedBar(other.get(), true);
  EXPECT_EQ(shape(there), at96);
  other->SetBounds(1100, 0, other->Width(), other->Height());
  ASSERT_EQ(other->PixelsPerInch(), 144);
  ASSERT_EQ(ToolBarPPI, 144) << "the family follows the form that moved";
  const std::vector<TRect> at144 = shape(there);
  ASSERT_NE(at144, at96);
  EXPECT_EQ(here->ToolBarScale(), 1.0f);
  // The 96 form's toolbar measures again, a button added and gone.
  auto* b = new TZadEdevAziButton(Form.get());
  b->SetZadEdevAzi(here);
  delete b;
  here->RemeasureControls();
  EXPECT_EQ(shape(here), at96) << "the 96 form's toolbar";
  there->RemeasureControls();
  EXPECT_EQ(shape(there), at144) << "the 144 form's toolbar";
  here->MakeFloating(300, 300, true);
  ASSERT_EQ(here->FloatingWindow()->PixelsPerInch(), 96);
  const std::vector<TRect> floating = shape(here);
  here->FloatingWindow()->SetBounds(310, 310, here->FloatingWindow()->Width(), here->FloatingWindow()->Height());
  EXPECT_EQ(shape(here), floating) << "floated from the 96 form, first move";
  EXPECT_EQ(floating[1].Width(), at96[1].Width()) << "floated from the 96 form";
  other.reset();
  PumpPending();
}

// A toolbar of buttons of a fixed size dragged off a form at 120 or 144
// pixels per inch onto a 96 monitor: its window takes 96 at once, its
// buttons have their 96 size again (at 120 their scaled edges lost a
// pixel), and the toolbar is measured whole there (measuring again changes
// nothing).
TEST_F(ToolBarScale, AToolBarDraggedOntoA96MonitorIsMeasuredThere) {
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(std::to_string(ppi) + " ppi");
    TwoMonitors(ppi);
    Form = ShownForm();
    TZadEdevAzi* tb = DockedBar(Form.get(), false);
    Form->SetBounds(1100, 0, Form->Width(), Form->Height());
    ASSERT_EQ(Form->PixelsPerInch(), ppi);
    tb->MakeFloating(500, 300, true);
    EXPECT_EQ(tb->FloatingWindow()->PixelsPerInch(), 96);
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      EXPECT_EQ(tb->GetToolBarControls(i)->Width(), 30) << "control " << i;
      EXPECT_EQ(tb->GetToolBarControls(i)->Height(), 22) << "control " << i;
    }
    const TRect floated = tb->BoundsRect();
    tb->ArrangeControls(true);
    EXPECT_EQ(tb->BoundsRect(), floated) << "measured again";
    Form.reset();
    PumpPending();
  }
}

// A drop-down button on a toolbar of a 96 form, while a form moved to 144
// set the family's scale: its arrow section is pressed where it is measured
// and drawn, 14 pixels at the right end at 96, not 21.
TEST_F(ToolBarScale, ADropDownSectionIsPressedAtItsFormsScale) {
  TwoMonitors(144);
  Form->Show();
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  auto* tb = new TZadEdevAzi(Form.get());
  tb->SetParent(panel);
  auto* b = new TZadEdevAziButton(Form.get());
  b->SetCaption(u"Go");
  b->SetShowCaption(true);
  b->SetDropDownButton(true);
  b->SetZadEdevAzi(tb);
  int clicks = 0, drops = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->OnDropDown = [&](TObject*) { ++drops; };
  auto other = ShownForm();
  (new TAdvDockPanel(other.get()))->SetParent(other.get());
  other->SetBounds(1100, 0, other->Width(), other->Height());
  ASSERT_EQ(ToolBarPPI, 144);
  const Integer w = b->Width();
  testinput::Click(b, TPoint{w - 17, b->Height() / 2});
  EXPECT_EQ(clicks, 1) << "17 pixels from its right end: the button";
  EXPECT_EQ(drops, 0);
  testinput::Click(b, TPoint{w - 5, b->Height() / 2});
  EXPECT_EQ(drops, 1) << "5 pixels from its right end: the arrow";
  EXPECT_EQ(b->Width(), w);
  other.reset();
  PumpPending();
}

// A form not scaled with the resolution keeps its toolbars at the sizes
// they have on it at 96 pixels per inch, as it keeps its other controls:
// made for a finer screen and shown on a 96 monitor, and with a toolbar
// floated from it onto a monitor of another resolution (both measured at
// that resolution: half as large again at 144).
TEST_F(ToolBarScale, AFormNotScaledKeepsItsToolBarsSizesAtEveryResolution) {
  struct TKeepFormScaled {
    bool Was = FormScaled;
    ~TKeepFormScaled() { FormScaled = Was; }
  } keep;
  auto shape = [](TZadEdevAzi* Tb) {
    std::vector<TRect> r{TRect{0, 0, Tb->Width(), Tb->Height()}};
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) r.push_back(Tb->GetToolBarControls(i)->BoundsRect());
    return r;
  };
  // Not scaled, made for a screen of PPI, shown on monitor A (96).
  auto unscaledForm = [](Integer PPI) {
    auto f = std::make_unique<TForm>(nullptr);
    f->SetScaled(false);
    f->SetPixelsPerInch(PPI);
    f->AfterConstruction();
    f->SetBounds(0, 0, 600, 300);
    f->Show();
    return f;
  };
  TwoMonitors(144);
  Form = unscaledForm(96);
  TZadEdevAzi* tb = DockedBar(Form.get(), true);
  const std::vector<TRect> docked = shape(tb);
  tb->MakeFloating(300, 300, true);
  const std::vector<TRect> floating = shape(tb);
  Form.reset();
  PumpPending();
  for (const Integer ppi : {120, 144, 168}) {
    SCOPED_TRACE(std::to_string(ppi) + " ppi");
    TwoMonitors(ppi);
    Form = unscaledForm(ppi);
    tb = DockedBar(Form.get(), true);
    EXPECT_FLOAT_EQ(tb->ToolBarScale(), 1.0f) << "made for that screen";
    EXPECT_EQ(shape(tb), docked) << "made for that screen";
    Form.reset();
    PumpPending();
    TwoMonitors(ppi);
    Form = unscaledForm(96);
    tb = DockedBar(Form.get(), true);
    tb->MakeFloating(1300, 300, true);
    ASSERT_NE(tb->FloatingWindow(), nullptr);
    EXPECT_FLOAT_EQ(tb->ToolBarScale(), 1.0f) << "floated onto monitor B";
    EXPECT_EQ(shape(tb), floating) << "floated onto monitor B";
    Form.reset();
    PumpPending();
  }
}

// A form scaled with the resolution and one not, side by side on a 144
// monitor, made in either order (the first fixes the family's form
// scaling): each form's toolbar has the shape it has when its form stands
// alone, the scaled one half as large again, the other at its 96 sizes,
// and so has one floated from it. The form not scaled is made for a 96 or
// a 144 screen.
TEST_F(ToolBarScale, AFormScaledAndOneNotSideBySideEachKeepItsOwnToolBarsScale) {
  struct TKeepFormScaled {
    bool Was = FormScaled;
    ~TKeepFormScaled() { FormScaled = Was; }
  } keep;
  auto shape = [](TZadEdevAzi* Tb) {
    std::vector<TRect> r{TRect{0, 0, Tb->Width(), Tb->Height()}};
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) r.push_back(Tb->GetToolBarControls(i)->BoundsRect());
    return r;
  };
  // On monitor B (144): scaled, moved there from 96; or not scaled, made
  // for a screen of MadeFor.
  auto formOnB = [](bool Scaled, Integer MadeFor, Integer Top) {
    auto f = std::make_unique<TForm>(nullptr);
    if (!Scaled) {
      f->SetScaled(false);
      f->SetPixelsPerInch(MadeFor);
    }
    f->AfterConstruction();
    f->SetBounds(0, Top, 600, 300);
    f->Show();
    f->SetBounds(1100, Top, 600, 300);
    return f;
  };
  struct TShapes {
    std::vector<TRect> Docked, Floating;
    Single Scale = 0;
  };
  auto measure = [&](TForm* F) {
    TShapes s;
    TZadEdevAzi* tb = DockedBar(F, true);
    s.Scale = tb->ToolBarScale();
    s.Docked = shape(tb);
    tb->MakeFloating(1300, 500, true);
    s.Floating = shape(tb);
    return s;
  };
  for (const Integer madeFor : {96, 144}) {
    TwoMonitors(144);
    Form = formOnB(true, 0, 0);
    ASSERT_EQ(Form->PixelsPerInch(), 144);
    const TShapes scaledAlone = measure(Form.get());
    Form.reset();
    PumpPending();
    TwoMonitors(144);
    Form = formOnB(false, madeFor, 0);
    const TShapes unscaledAlone = measure(Form.get());
    Form.reset();
    PumpPending();
    ASSERT_FLOAT_EQ(scaledAlone.Scale, 1.5f);
    ASSERT_FLOAT_EQ(unscaledAlone.Scale, 1.0f);
    for (const bool scaledFirst : {true, false}) {
      SCOPED_TRACE(std::string("the form not scaled made for ") + std::to_string(madeFor) +
                   (scaledFirst ? ", the scaled form first" : ", the form not scaled first"));
      TwoMonitors(144);
      std::unique_ptr<TForm> scaled, unscaled;
      TShapes s, u;
      if (scaledFirst) {
        scaled = formOnB(true, 0, 0);
        (new TAdvDockPanel(scaled.get()))->SetParent(scaled.get());
        unscaled = formOnB(false, madeFor, 350);
      } else {
        unscaled = formOnB(false, madeFor, 350);
        (new TAdvDockPanel(unscaled.get()))->SetParent(unscaled.get());
        scaled = formOnB(true, 0, 0);
      }
      s = measure(scaled.get());
      u = measure(unscaled.get());
      EXPECT_FLOAT_EQ(s.Scale, 1.5f) << "the scaled form's toolbar";
      EXPECT_EQ(s.Docked, scaledAlone.Docked) << "the scaled form's toolbar";
      EXPECT_EQ(s.Floating, scaledAlone.Floating) << "floated from the scaled form";
      EXPECT_FLOAT_EQ(u.Scale, 1.0f) << "the toolbar of the form not scaled";
      EXPECT_EQ(u.Docked, unscaledAlone.Docked) << "the toolbar of the form not scaled";
      EXPECT_EQ(u.Floating, unscaledAlone.Floating) << "floated from the form not scaled";
      scaled.reset();
      unscaled.reset();
      PumpPending();
    }
  }
}

}  // namespace scale_test
}  // namespace toolbar
