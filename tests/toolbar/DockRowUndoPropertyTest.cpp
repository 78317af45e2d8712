// Seeded sequences of what a user or an application does to one toolbar of
// a shared dock row, each followed at once by its undo, on top, bottom, left
// and right panels, in a form of ordinary size and in one under 300 pixels
// along the row: after every undo every toolbar stands where it stood (its
// panel, row, place and size), twenty rounds over. Among the operations the
// form goes from its monitor (96 or 144 pixels per inch) to one of the
// others of 96, 120, 144 and 168 and back, alone or with the form shortened
// around the trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "tests/support/Seeds.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace rowundo {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }

struct TCase {
  TDockAlign Side;
  Integer Count;
  bool Small;  // the form under 300 pixels along the row
  Integer Ppi;  // of monitor A, where the form starts
};

// Monitors B, C and D lie right of A at the other resolutions.
const Integer Resolutions[] = {96, 120, 144, 168};
constexpr Integer MonitorWidth = 2000;

struct TOperation {
  const char* Name;
  std::function<void()> Do, Undo;
};

class DockRowUndo : public ::testing::TestWithParam<TCase> {
 protected:
  static bool Along() { return GetParam().Side == daTop || GetParam().Side == daBottom; }  // row axis x
  void SetUp() override {
    const TCase& c = GetParam();
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    // As a program started on monitor A: its first dock panel fixes the
    // family's scale, whatever earlier tests left.
    OldScale = ToolBarDPIScale;
    OldPPI = ToolBarPPI;
    OldSet = ToolBarScaleSet;
    OldSize16 = ScaledSize16;
    OldCaption = ScaledCaptionHeight;
    ToolBarScaleSet = false;
    std::vector<TVirtualMonitor> monitors{TVirtualMonitor{u"A", TRect{0, 0, MonitorWidth, 1600}, {}, c.Ppi, true}};
    for (const Integer ppi : Resolutions) {
      if (ppi == c.Ppi) continue;
      const Integer left = MonitorWidth * Integer(monitors.size());
      monitors.push_back(TVirtualMonitor{String(1, char16_t(u'A' + monitors.size())),
                                         TRect{left, 0, left + MonitorWidth, 1600}, {}, ppi, false});
      OtherPpi.push_back(ppi);
    }
    Monitors = std::make_unique<TScopedMonitors>(monitors);
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 900, 900);
    Form->Show();
    // Made at 96 and moved to its monitor, as a program restores its window.
    Form->SetBounds(100, 100, 900, 900);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Main");
    Panel->SetParent(Form.get());
    Panel->SetAlign(c.Side);
    Other = new TAdvDockPanel(Form.get());
    Other->SetName(u"Other");
    Other->SetParent(Form.get());
    Other->SetAlign(Along() ? daLeft : daTop);
    Elsewhere = new TPanel(Form.get());
    Elsewhere->SetName(u"Elsewhere");
    Elsewhere->SetParent(Form.get());
    Elsewhere->SetBounds(400, 400, 200, 60);
    Integer total = 0;
    for (Integer i = 0; i < c.Count; ++i) {
      auto* t = new TZadEdevAzi(Form.get());
      t->SetName(u"T" + IntToStr(i));
      t->SetParent(Panel);
      for (Integer b = 0; b < 3 + i % 2 * 2; ++b) {
        auto* o = new TZadEdevAziButton(Form.get());
        o->SetName(t->Name() + u"B" + IntToStr(b));
        o->SetCaption(u"Button " + IntToStr(b));
        o->SetShowCaption(true);
        o->SetZadEdevAzi(t);
      }
      if (!Bars.empty()) {
        TAdvCustomToolBar* prev = Bars.back();
        if (Along())
          t->SetBounds(prev->Left() + prev->Width() + 10, prev->Top(), t->Width(), t->Height());
        else
          t->SetBounds(prev->Left(), prev->Top() + prev->Height() + 10, t->Width(), t->Height());
      }
      total += Along() ? t->Width() : t->Height();
      Bars.push_back(t);
    }
    // The row shorter than all of them at full length.
    SetLength(c.Small ? 280 : total - 60);
    PumpPending();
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
  // Lengths the form scales to each resolution and back to the very pixel
  // (a multiple of 4 from 96, of 12 from 144), so what moves is the rows'
  // doing.
  void SetLength(Integer L) {
    const Integer step = GetParam().Ppi == 96 ? 4 : 12;
    L = L / step * step;
    if (Along())
      Form->SetWidth(L);
    else
      Form->SetHeight(L);
  }
  Integer Length() const { return Along() ? Form->Width() : Form->Height(); }

  // Every toolbar: where it stands (parent, row, bounds), and both panels.
  std::string Layout() const {
    std::string s;
    for (TAdvDockPanel* d : {Panel, Other}) {
      const TRect r = d->BoundsRect();
      s += U8(d->Name()) + " rows " + std::to_string(d->RowCount()) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height()) + "\n";
    }
    for (TAdvCustomToolBar* t : Bars) {
      const TRect r = t->BoundsRect();
      s += U8(t->Name()) + " on " + (t->Parent() ? U8(t->Parent()->Name()) : std::string("-")) +
           (t->Visible() ? "" : " hidden") + " @" + std::to_string(t->Row()) + " " + std::to_string(r.Left) + "," +
           std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "\n";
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
  // Twenty rounds of an operation drawn by Random on a toolbar drawn by it
  // (given the operations through Tb), each undone: the panels check, and
  // every toolbar stands where it stood before the round and at the start.
  // DOCK_ROW_UNDO_SEED=<n> or <first>-<last> runs the rounds once for each
  // seed instead of the case's own (seed 0), the draws mixed from the case
  // and the seed, so that a search tries other sequences on every case.
  void RunRounds(const std::vector<TOperation>& Operations, std::mt19937& Random, TAdvCustomToolBar*& Tb,
                 unsigned CaseSeed) {
    for (const unsigned seed : test_support::SeedsFrom("DOCK_ROW_UNDO_SEED", {0})) {
      Random.seed(seed == 0 ? CaseSeed : CaseSeed + seed * 2654435761u);
      SCOPED_TRACE(seed == 0 ? std::string("the case's own seed") : "seed " + std::to_string(seed));
      RunRoundsOnce(Operations, Random, Tb);
      if (HasFailure()) return;
    }
  }
  void RunRoundsOnce(const std::vector<TOperation>& Operations, std::mt19937& Random, TAdvCustomToolBar*& Tb) {
    const std::string start = Layout();
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
      const TOperation& op = Operations[Random() % Operations.size()];
      Tb = Bars[Random() % Bars.size()];
      SCOPED_TRACE(std::string(op.Name) + " on " + U8(Tb->Name()) + ", round " + std::to_string(round));
      const std::string before = Layout();
      op.Do();
      PumpPending();
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after doing";
      EXPECT_EQ(U8(Other->CheckLayout()), "") << "after doing";
      op.Undo();
      PumpPending();
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after undoing";
      EXPECT_EQ(U8(Other->CheckLayout()), "") << "after undoing";
      EXPECT_EQ(Layout(), before);
    }
    EXPECT_EQ(Layout(), start) << "the rows drifted";
  }

  TAdvDockPanel* Panel = nullptr;
  TAdvDockPanel* Other = nullptr;
  TPanel* Elsewhere = nullptr;
  std::vector<TAdvCustomToolBar*> Bars;
  std::vector<Integer> OtherPpi;
};

TEST_P(DockRowUndo, EveryOperationFollowedByItsUndoLeavesEveryToolBarWhereItStood) {
  ASSERT_EQ(U8(Panel->CheckLayout()), "");
  const TCase& c = GetParam();
  ASSERT_EQ(Form->PixelsPerInch(), c.Ppi);
  TTempHome home;
  const std::string file = home.Path() + "/layout.ini";
  std::unique_ptr<TMemIniFile> ini;
  TAdvCustomToolBar* tb = nullptr;
  TRect docked{};
  TControl* given = nullptr;
  Integer givenAt = -1;
  Integer wide = 0;
  const auto caseSeed = static_cast<unsigned>(c.Count * 1000 + c.Side * 10 + (c.Small ? 7 : 0) + (c.Ppi - 96) * 100000);
  std::mt19937 random(caseSeed);
  const Integer homeX = Form->Left();
  // To one of the other monitors, which one drawn in turn.
  auto away = [&] {
    const Integer monitor = 1 + static_cast<Integer>(random() % OtherPpi.size());
    Form->SetBounds(homeX + MonitorWidth * monitor, Form->Top(), Form->Width(), Form->Height());
    ASSERT_EQ(Form->PixelsPerInch(), OtherPpi[std::size_t(monitor - 1)]);
  };
  auto back = [&] {
    Form->SetBounds(homeX, Form->Top(), Form->Width(), Form->Height());
    ASSERT_EQ(Form->PixelsPerInch(), c.Ppi);
  };
  auto dockBack = [&] {
    tb->Dock(Panel);
    tb->SetBounds(docked.Left, docked.Top, tb->Width(), tb->Height());
  };
  const std::vector<TOperation> operations = {
      {"floated and docked back",
       [&] {
         docked = tb->BoundsRect();
         tb->MakeFloating(700, 500, true);
       },
       dockBack},
      {"docked on the other panel and back",
       [&] {
         docked = tb->BoundsRect();
         tb->Dock(Other);
       },
       dockBack},
      {"a control given away and taken back",
       [&] {
         given = static_cast<TControl*>(tb->RUControls()->Last());
         givenAt = tb->IndexOfToolBarControl(given);
         given->SetParent(Elsewhere);
       },
       [&] { tb->InsertToolBarControl(givenAt, given); }},
      {"the form shorter along the row and back",
       [&] {
         wide = Length();
         SetLength(std::max<Integer>(120, wide * (40 + static_cast<Integer>(random() % 50)) / 100));
       },
       [&] { SetLength(wide); }},
      {"hidden and shown", [&] { tb->SetVisible(false); }, [&] { tb->SetVisible(true); }},
      {"the form at another resolution and back", away, back},
      {"the form shorter, at another resolution and back, and long again",
       [&] {
         wide = Length();
         SetLength(std::max<Integer>(120, wide * (40 + static_cast<Integer>(random() % 50)) / 100));
         PumpPending();
         away();
       },
       [&] {
         back();
         PumpPending();
         SetLength(wide);
       }},
      {"saved and loaded",
       [&] {
         ini = std::make_unique<TMemIniFile>(String(file.begin(), file.end()));
         Panel->SaveToolBarsPosition(ini.get(), u"Main");
         Other->SaveToolBarsPosition(ini.get(), u"Other");
       },
       [&] {
         Panel->LoadToolBarsPosition(ini.get(), u"Main");
         Other->LoadToolBarsPosition(ini.get(), u"Other");
       }},
  };
  RunRounds(operations, random, tb, caseSeed);
}

// The same operations with the form taken to another resolution and back
// between the doing and the undoing: hidden there and shown here, floated
// or docked on the other panel and brought back after the trip, a control
// given away before it and taken back after, a layout saved here and loaded
// there or saved there and loaded here. After every undo every toolbar
// stands where it stood, twenty rounds over.
TEST_P(DockRowUndo, AnOperationUndoneAfterATripToAnotherResolutionLeavesEveryToolBarWhereItStood) {
  ASSERT_EQ(U8(Panel->CheckLayout()), "");
  const TCase& c = GetParam();
  ASSERT_EQ(Form->PixelsPerInch(), c.Ppi);
  TTempHome home;
  const std::string file = home.Path() + "/layout.ini";
  std::unique_ptr<TMemIniFile> ini;
  TAdvCustomToolBar* tb = nullptr;
  TRect docked{};
  TControl* given = nullptr;
  Integer givenAt = -1;
  const auto caseSeed =
      static_cast<unsigned>(c.Count * 1000 + c.Side * 10 + (c.Small ? 7 : 0) + (c.Ppi - 96) * 100000 + 5);
  std::mt19937 random(caseSeed);
  const Integer homeX = Form->Left();
  auto away = [&] {
    const Integer monitor = 1 + static_cast<Integer>(random() % OtherPpi.size());
    Form->SetBounds(homeX + MonitorWidth * monitor, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
    ASSERT_EQ(Form->PixelsPerInch(), OtherPpi[std::size_t(monitor - 1)]);
  };
  auto back = [&] {
    Form->SetBounds(homeX, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
    ASSERT_EQ(Form->PixelsPerInch(), c.Ppi);
  };
  auto save = [&] {
    ini = std::make_unique<TMemIniFile>(String(file.begin(), file.end()));
    Panel->SaveToolBarsPosition(ini.get(), u"Main");
    Other->SaveToolBarsPosition(ini.get(), u"Other");
  };
  auto load = [&] {
    Panel->LoadToolBarsPosition(ini.get(), u"Main");
    Other->LoadToolBarsPosition(ini.get(), u"Other");
  };
  auto dockBack = [&] {
    tb->Dock(Panel);
    tb->SetBounds(docked.Left, docked.Top, tb->Width(), tb->Height());
  };
  auto trip = [&] {
    away();
    back();
  };
  const std::vector<TOperation> operations = {
      {"hidden, a trip, shown",
       [&] {
         tb->SetVisible(false);
         trip();
       },
       [&] { tb->SetVisible(true); }},
      {"hidden here, shown there",
       [&] {
         tb->SetVisible(false);
         away();
       },
       [&] {
         tb->SetVisible(true);
         back();
       }},
      {"hidden there, shown here",
       [&] {
         away();
         tb->SetVisible(false);
         back();
       },
       [&] { tb->SetVisible(true); }},
      {"floated, a trip, docked back",
       [&] {
         docked = tb->BoundsRect();
         tb->MakeFloating(700, 500, true);
         trip();
       },
       dockBack},
      {"docked on the other panel, a trip, back",
       [&] {
         docked = tb->BoundsRect();
         tb->Dock(Other);
         trip();
       },
       dockBack},
      {"a control given away, a trip, taken back",
       [&] {
         given = static_cast<TControl*>(tb->RUControls()->Last());
         givenAt = tb->IndexOfToolBarControl(given);
         given->SetParent(Elsewhere);
         trip();
       },
       [&] { tb->InsertToolBarControl(givenAt, given); }},
      {"saved here, loaded there",
       [&] {
         save();
         away();
       },
       [&] {
         load();
         back();
       }},
      {"saved there, loaded here",
       [&] {
         away();
         save();
         back();
       },
       load},
  };
  RunRounds(operations, random, tb, caseSeed);
}

// A short row at 144 that gives toolbars rows of their own at 96: every
// toolbar, in turn, hidden at 96 and shown back here, hidden here and shown
// at 96, or docked on the other panel across the trip and docked back,
// comes back to its place, and the row to its split (the toolbar shown
// here came back after the ones the row took back, or squeezed the others
// to another split; one docked back went to the row's end).
class DockRowOverflowTrip : public DockRowUndo {};

TEST_P(DockRowOverflowTrip, EachToolBarLeavingAcrossTheTripComesBackToItsPlace) {
  const Integer homeX = Form->Left();
  const Integer at96 = 1 + Integer(std::find(OtherPpi.begin(), OtherPpi.end(), 96) - OtherPpi.begin());
  auto away = [&] {
    Form->SetBounds(homeX + MonitorWidth * at96, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
  };
  auto back = [&] {
    Form->SetBounds(homeX, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
  };
  TAdvCustomToolBar* tb = nullptr;
  auto hide = [&] {
    tb->SetVisible(false);
    PumpPending();
  };
  auto show = [&] {
    tb->SetVisible(true);
    PumpPending();
  };
  TRect docked{};
  auto toOther = [&] {
    docked = tb->BoundsRect();
    tb->Dock(Other);
    PumpPending();
  };
  auto dockBack = [&] {
    tb->Dock(Panel);
    tb->SetBounds(docked.Left, docked.Top, tb->Width(), tb->Height());
    PumpPending();
  };
  const std::vector<std::pair<const char*, std::vector<std::function<void()>>>> ways = {
      {"hidden at 96, shown here", {away, hide, back, show}},
      {"hidden here, shown at 96", {hide, away, show, back}},
      {"docked on the other panel, a trip, docked back", {toOther, away, back, dockBack}},
  };
  away();
  ASSERT_GT(Panel->RowCount(), 1) << "the row has room at 96";
  back();
  ASSERT_EQ(Panel->RowCount(), 1);
  for (const auto& [name, steps] : ways)
    for (TAdvCustomToolBar* t : Bars) {
      tb = t;
      SCOPED_TRACE(std::string(name) + ": " + U8(tb->Name()));
      const std::string before = Layout();
      for (const auto& step : steps) step();
      EXPECT_EQ(U8(Panel->CheckLayout()), "");
      ASSERT_EQ(Layout(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(ShortRows, DockRowOverflowTrip,
                         ::testing::Values(TCase{daLeft, 3, true, 144}, TCase{daTop, 4, true, 144},
                                           TCase{daRight, 4, true, 144}),
                         [](const auto& I) {
                           const TCase& c = I.param;
                           return std::string(c.Side == daLeft ? "Left" : c.Side == daTop ? "Top" : "Right") +
                                  "Of" + std::to_string(c.Count);
                         });

std::vector<TCase> Cases() {
  std::vector<TCase> c;
  for (Integer ppi : {96, 144})
    for (bool small : {false, true})
      for (TDockAlign side : {daTop, daBottom, daLeft, daRight})
        for (Integer n = 2; n <= 4; ++n) c.push_back({side, n, small, ppi});
  return c;
}

INSTANTIATE_TEST_SUITE_P(SidesAndLengths, DockRowUndo, ::testing::ValuesIn(Cases()), [](const auto& I) {
  const TCase& c = I.param;
  const char* side = c.Side == daTop ? "Top" : c.Side == daBottom ? "Bottom" : c.Side == daLeft ? "Left" : "Right";
  return std::string(side) + "Of" + std::to_string(c.Count) + (c.Small ? "Small" : "") + "From" +
         std::to_string(c.Ppi);
});

}  // namespace rowundo
}  // namespace toolbar
