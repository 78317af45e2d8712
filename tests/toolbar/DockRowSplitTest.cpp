// A dock row holding several toolbars keeps its split (every toolbar's
// place and length along the row) through what a user or an application
// does to one of them and undoes: floated and docked back, docked on the
// side panel and back, a control given away and taken back, the form made
// narrow and wide again. Seeded sequences over rows of two, three and four
// toolbars, the one acted on at each place of its row, at 96 and 144
// pixels per inch: after every undo the row is as it was, twenty rounds
// over, nothing grows or drifts. And a control the application sizes on one
// of them leaves the row arranged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace rowsplit {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }

// Toolbars in the row, the place of the one acted on, the resolution.
class DockRowSplit : public ::testing::TestWithParam<std::tuple<Integer, Integer, Integer>> {
 protected:
  static Integer Count() { return std::get<0>(GetParam()); }
  static Integer Place() { return std::get<1>(GetParam()); }
  static Integer Ppi() { return std::get<2>(GetParam()); }
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    // As a program started at this resolution: its first dock panel fixes
    // the family's scale, whatever earlier tests left.
    OldScale = ToolBarDPIScale;
    OldPPI = ToolBarPPI;
    OldSet = ToolBarScaleSet;
    OldSize16 = ScaledSize16;
    OldCaption = ScaledCaptionHeight;
    ToolBarScaleSet = false;
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, Ppi(), true},
                                     TVirtualMonitor{u"B", TRect{1600, 0, 3200, 1000}, {}, Ppi() == 96 ? 144 : 96,
                                                     false}});
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 900, 400);
    Form->Show();
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Top");
    Panel->SetParent(Form.get());
    Side = new TAdvDockPanel(Form.get());
    Side->SetName(u"Side");
    Side->SetParent(Form.get());
    Side->SetAlign(daLeft);
    Elsewhere = new TPanel(Form.get());
    Elsewhere->SetName(u"Elsewhere");
    Elsewhere->SetParent(Form.get());
    Elsewhere->SetBounds(300, 300, 200, 60);
    Integer total = 0;
    for (Integer i = 0; i < Count(); ++i) {
      auto* t = new TZadEdevAzi(Form.get());
      t->SetName(u"T" + IntToStr(i));
      t->SetParent(Panel);
      // The one acted on holds more, so that the row squeezes it too.
      for (Integer b = 0; b < (i == Place() ? 6 : 3); ++b) {
        auto* o = new TZadEdevAziButton(Form.get());
        o->SetName(t->Name() + u"B" + IntToStr(b));
        o->SetCaption(u"Button " + IntToStr(b));
        o->SetShowCaption(true);
        o->SetZadEdevAzi(t);
      }
      if (!Bars.empty()) {
        TAdvCustomToolBar* prev = Bars.back();
        t->SetBounds(prev->Left() + prev->Width() + 10, prev->Top(), t->Width(), t->Height());
      }
      total += t->Width();
      Bars.push_back(t);
    }
    // One row, too short for all of them at full length.
    Form->SetWidth(total - 60);
    PumpPending();
    TB = Bars[Place()];
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    Monitors.reset();
    ToolBarDPIScale = OldScale;
    ToolBarPPI = OldPPI;
    ToolBarScaleSet = OldSet;
    ScaledSize16 = OldSize16;
    ScaledCaptionHeight = OldCaption;
  }

  // The rows of both panels: every docked toolbar's row and bounds.
  std::string Split() const {
    std::string s;
    for (TAdvDockPanel* d : {Panel, Side}) {
      s += U8(d->Name()) + " rows " + std::to_string(d->RowCount()) + ":";
      for (Integer i = 0; i < d->ZadEdevAziCount(); ++i) {
        TAdvCustomToolBar* t = d->ZadEdevAzis(i);
        const TRect r = t->BoundsRect();
        s += " " + U8(t->Name()) + "@" + std::to_string(t->Row()) + " " + std::to_string(r.Left) + "," +
             std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
      }
      s += "\n";
    }
    return s;
  }

  Single OldScale = 1.0f;
  Integer OldPPI = 96;
  bool OldSet = false;
  Integer OldSize16 = 16;
  Integer OldCaption = 26;
  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TAdvDockPanel* Side = nullptr;
  TPanel* Elsewhere = nullptr;
  std::vector<TAdvCustomToolBar*> Bars;
  TAdvCustomToolBar* TB = nullptr;
};

struct TOperation {
  const char* Name;
  std::function<void()> Do, Undo;
};

TEST_P(DockRowSplit, EveryOperationAndItsUndoLeaveTheRowSplitAsItWas) {
  ASSERT_EQ(Panel->RowCount(), 1) << "the toolbars share one row";
  ASSERT_TRUE(std::any_of(Bars.begin(), Bars.end(), [](TAdvCustomToolBar* t) {
    return t->LUHidedControls()->Count() > 0;
  })) << "the row squeezes its toolbars";
  TRect docked{};
  TControl* given = nullptr;
  Integer givenAt = -1;
  const Integer wide = Form->Width();
  // Narrow, but with room for every toolbar's smallest length: the row
  // squeezes them all and moves none to a row of its own.
  Integer least = 2;
  for (TAdvCustomToolBar* t : Bars) least += t->Constraints()->MinWidth() + 2;
  const Integer narrow = std::max(MulDiv(220, Ppi(), 96), least + 12);
  ASSERT_LT(narrow, wide - 40);
  const std::vector<TOperation> operations = {
      {"floated and docked back",
       [&] {
         docked = TB->BoundsRect();
         TB->MakeFloating(700, 500, true);
       },
       [&] {
         TB->Dock(Panel);
         TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
       }},
      {"docked on the side panel and back",
       [&] {
         docked = TB->BoundsRect();
         TB->Dock(Side);
       },
       [&] {
         TB->Dock(Panel);
         TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
       }},
      {"a control given away and taken back",
       [&] {
         given = static_cast<TControl*>(TB->RUControls()->Last());
         givenAt = TB->IndexOfToolBarControl(given);
         given->SetParent(Elsewhere);
       },
       [&] { TB->InsertToolBarControl(givenAt, given); }},
      {"the form narrow and wide", [&] { Form->SetWidth(narrow); }, [&] { Form->SetWidth(wide); }},
      // What the rows remember is given back at the resolution it is used at.
      {"the form moved to another resolution and back",
       [&] { Form->SetBounds(1700, Form->Top(), Form->Width(), Form->Height()); },
       [&] { Form->SetBounds(100, Form->Top(), Form->Width(), Form->Height()); }},
      // One undo inside another: what the row remembers of the first lives
      // through the second.
      {"the form narrow, at another resolution and back, and wide",
       [&] {
         Form->SetWidth(narrow);
         PumpPending();
         Form->SetBounds(1700, Form->Top(), Form->Width(), Form->Height());
       },
       [&] {
         Form->SetBounds(100, Form->Top(), Form->Width(), Form->Height());
         PumpPending();
         Form->SetWidth(wide);
       }},
      {"floated, the form at another resolution and back, and docked back",
       [&] {
         docked = TB->BoundsRect();
         TB->MakeFloating(700, 500, true);
         PumpPending();
         Form->SetBounds(1700, Form->Top(), Form->Width(), Form->Height());
       },
       [&] {
         Form->SetBounds(100, Form->Top(), Form->Width(), Form->Height());
         PumpPending();
         TB->Dock(Panel);
         TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
       }},
  };
  std::mt19937 random(static_cast<unsigned>(Count() * 100 + Place() * 10 + Ppi()));
  const std::string start = Split();
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    const TOperation& op = operations[random() % operations.size()];
    SCOPED_TRACE(std::string(op.Name) + ", round " + std::to_string(round));
    const std::string before = Split();
    op.Do();
    PumpPending();
    EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after doing";
    EXPECT_EQ(U8(Side->CheckLayout()), "") << "after doing";
    op.Undo();
    PumpPending();
    EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after undoing";
    EXPECT_EQ(U8(Side->CheckLayout()), "") << "after undoing";
    EXPECT_EQ(Split(), before);
  }
  EXPECT_EQ(Split(), start) << "the row drifted";
}

// A control the application sizes on a docked toolbar: the toolbar measures
// again and its row follows at once, giving the room it let go to a
// squeezed row-mate, or taking what it needs; nothing is left for a later
// arrangement to do.
TEST_P(DockRowSplit, AControlSizedByTheApplicationLeavesTheRowArranged) {
  auto* box = new TPanel(Form.get());
  box->SetName(u"Box");
  box->SetBounds(0, 0, MulDiv(40, Ppi(), 96), MulDiv(16, Ppi(), 96));
  TB->AddToolBarControl(box);
  PumpPending();
  ASSERT_EQ(Panel->RowCount(), 1);
  const std::vector<Integer> widths = {MulDiv(8, Ppi(), 96), MulDiv(120, Ppi(), 96), MulDiv(40, Ppi(), 96)};
  for (int round = 0; round < 3; ++round)
    for (Integer w : widths) {
      SCOPED_TRACE("box " + std::to_string(w) + " wide, round " + std::to_string(round));
      box->SetWidth(w);
      PumpPending();
      EXPECT_EQ(U8(Panel->CheckLayout()), "");
      ASSERT_GE(TB->Row(), 0);
      EXPECT_FALSE(Panel->Rows()->Items(TB->Row())->NeedsArrange()) << Split();
    }
}

// The same, looked at as soon as the control's size is set, before any
// message runs: the row follows in the same call, nothing later does it.
TEST_P(DockRowSplit, AControlSizedByTheApplicationArrangesItsRowInTheSameCall) {
  auto* box = new TPanel(Form.get());
  box->SetName(u"Box");
  box->SetBounds(0, 0, MulDiv(40, Ppi(), 96), MulDiv(16, Ppi(), 96));
  TB->AddToolBarControl(box);
  PumpPending();
  ASSERT_EQ(Panel->RowCount(), 1);
  const std::vector<Integer> widths = {MulDiv(8, Ppi(), 96), MulDiv(120, Ppi(), 96), MulDiv(40, Ppi(), 96)};
  for (int round = 0; round < 3; ++round)
    for (Integer w : widths) {
      SCOPED_TRACE("box " + std::to_string(w) + " wide, round " + std::to_string(round));
      box->SetWidth(w);
      ASSERT_GE(TB->Row(), 0);
      EXPECT_FALSE(Panel->Rows()->Items(TB->Row())->NeedsArrange()) << Split();
      EXPECT_EQ(U8(Panel->CheckLayout()), "");
      PumpPending();
    }
}

std::vector<std::tuple<Integer, Integer, Integer>> Cases() {
  std::vector<std::tuple<Integer, Integer, Integer>> c;
  for (Integer ppi : {96, 144})
    for (Integer n = 2; n <= 4; ++n)
      for (Integer at = 0; at < n; ++at) c.emplace_back(n, at, ppi);
  return c;
}

INSTANTIATE_TEST_SUITE_P(RowsPlacesResolutions, DockRowSplit, ::testing::ValuesIn(Cases()),
                         [](const auto& I) {
                           return "Of" + std::to_string(std::get<0>(I.param)) + "At" +
                                  std::to_string(std::get<1>(I.param)) + "Ppi" + std::to_string(std::get<2>(I.param));
                         });

}  // namespace rowsplit
}  // namespace toolbar
