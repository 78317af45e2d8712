// A form moved to a monitor of other pixels per inch and back: its pagers,
// dock panels and toolbars (docked, floating and fixed) all follow the one
// resolution of the form, and 96 -> 144 -> 96 ends exactly where it began,
// however many pagers and dock panels the form has.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Types.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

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
    Form.reset();
    PumpPending();
    SetVirtualMonitors({});
    toolbar::SetToolBarTextMeasure(nullptr);
    toolbar::ChangeToolBarResolution(OldPPI);
    toolbar::ToolBarDPIScale = OldScale;
    toolbar::ScreenPPI = OldPPI;
    toolbar::ToolBarScaleSet = OldSet;
  }

  void MakeForm() {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(20, 20, 800, 600);
    Form->Show();
    PumpPending();
  }
  TZadEdevAziPager* AddPager(const String& Name) {
    auto* p = new TZadEdevAziPager(Form.get());
    p->SetName(Name);
    p->SetParent(Form.get());
    for (int i = 0; i < 2; ++i) p->AddAdvPage(Name + u"Page" + IntToStr(i + 1));
    p->Loaded();
    p->SetActivePageIndex(0);
    TZadEdevAzi* tb = p->AdvPages(0)->CreateZadEdevAzi();
    tb->SetName(Name + u"Bar");
    for (int i = 0; i < 2; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetName(Name + u"Do" + IntToStr(i + 1));
      b->SetCaption(u"Do" + IntToStr(i + 1));
      b->SetAutoSize(true);
      b->SetBounds(1000 + i * 100, 2, 60, 60);
      tb->AddToolBarControl(b);
    }
    tb->SetAutoSize(true);
    tb->Loaded();
    p->AdvPages(0)->ArrangeToolBars();
    return p;
  }
  TAdvDockPanel* AddPanel(const String& Name, toolbar::TDockAlign Align) {
    auto* p = new TAdvDockPanel(Form.get());
    p->SetName(Name);
    p->SetParent(Form.get());
    p->SetAlign(Align);
    return p;
  }
  TZadEdevAzi* AddBar(const String& Name, TWinControl* Parent, bool Caption) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(Name);
    tb->SetParent(Parent);
    if (Caption) {
      tb->SetCaption(Name);
      tb->SetShowCaption(true);
    }
    for (int i = 0; i < 3; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetName(Name + u"B" + IntToStr(i + 1));
      b->SetCaption(u"Go");
      b->SetShowCaption(i == 1);
      b->SetZadEdevAzi(tb);
      if (i == 1) {
        auto* s = new toolbar::TZadEdevAziSeparator(Form.get());
        s->SetName(Name + u"Sep");
        s->SetZadEdevAzi(tb);
      }
    }
    return tb;
  }

  // Every control's place, every toolbar's state, the family's scale.
  std::vector<std::string> Shape() const {
    std::vector<std::string> out;
    std::function<void(const TControl*, const std::string&)> walk = [&](const TControl* c, const std::string& at) {
      const std::string me = at + "/" + StringToUtf8(c->ClassName()) + ":" + StringToUtf8(c->Name());
      std::ostringstream s;
      s << me << " " << Show(c->BoundsRect()) << (c->Visible() ? "" : " hidden") << " font " << c->Font()->Height();
      if (auto* tb = dynamic_cast<const TZadEdevAzi*>(c))
        s << " caption " << tb->CaptionHeight() << " scale " << tb->ToolBarScale();
      out.push_back(s.str());
      if (auto* w = dynamic_cast<const TWinControl*>(c))
        for (Integer i = 0; i < w->ControlCount(); ++i) walk(w->Controls(i), me);
    };
    walk(Form.get(), "");
    for (TZadEdevAzi* f : Floating) walk(f->FloatingWindow(), "floating");
    // Sibling order is no part of the shape.
    std::sort(out.begin(), out.end());
    std::ostringstream g;
    g << "scale " << toolbar::ToolBarDPIScale << " ppi " << toolbar::ToolBarPPI << " size16 " << toolbar::ScaledSize16
      << " caption " << toolbar::ScaledCaptionHeight;
    out.push_back(g.str());
    return out;
  }
  // The lines that differ, or "".
  static std::string Diff(const std::vector<std::string>& A, const std::vector<std::string>& B) {
    std::string out;
    for (std::size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
      const std::string a = i < A.size() ? A[i] : "(none)", b = i < B.size() ? B[i] : "(none)";
      if (a != b) out += "was " + a + "\nnow " + b + "\n";
    }
    return out;
  }
  void MoveTo(Integer Left) {
    Form->SetBounds(Left, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
  }
  // Every toolbar of the form (docked, fixed, on a page) and the floating ones.
  std::vector<TZadEdevAzi*> ToolBars() const {
    std::vector<TZadEdevAzi*> out(Floating);
    std::function<void(const TWinControl*)> walk = [&](const TWinControl* w) {
      for (Integer i = 0; i < w->ControlCount(); ++i) {
        if (auto* tb = dynamic_cast<TZadEdevAzi*>(w->Controls(i))) out.push_back(tb);
        if (auto* c = dynamic_cast<const TWinControl*>(w->Controls(i))) walk(c);
      }
    };
    walk(Form.get());
    return out;
  }
  // At the resolution the form has now: a shown toolbar's controls lie
  // inside it (below its caption, and inside a floating one's frame), and
  // measuring every toolbar and its controls again changes nothing. "" when
  // both hold.
  std::string Unsettled() {
    for (TZadEdevAzi* tb : ToolBars()) {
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
    const std::vector<std::string> before = Shape();
    for (TZadEdevAzi* tb : ToolBars()) {
      if (!tb->Visible()) continue;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) tb->GetToolBarControls(i)->AdjustSize();
      tb->ArrangeControls(true);
    }
    return Diff(before, Shape());
  }

  std::unique_ptr<TForm> Form;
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

}  // namespace
}  // namespace ribbon
