// Seeded sequences of what a user or an application does to one toolbar of
// a shared dock row, each followed at once by its undo, on top, left and
// bottom panels, at 96, 120 and 144 pixels per inch, in a form of ordinary
// width and in one under 300 pixels: after every undo every toolbar stands
// where it stood, twenty rounds over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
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
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"

namespace toolbar {
namespace rowundo {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }

struct TCase {
  TDockAlign Side;
  Integer Count;
  Integer Ppi;
  bool Small;  // the form under 300 pixels along the row
};

class DockRowUndo : public ::testing::TestWithParam<TCase> {
 protected:
  static bool Along() { return GetParam().Side != daLeft; }  // row axis x
  void SetUp() override {
    const TCase& c = GetParam();
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    std::vector<Integer> others;
    for (Integer p : {96, 120, 144})
      if (p != c.Ppi) others.push_back(p);
    Monitors = std::make_unique<TScopedMonitors>(std::vector<TVirtualMonitor>{
        TVirtualMonitor{u"A", TRect{0, 0, 1600, 1200}, {}, c.Ppi, true},
        TVirtualMonitor{u"B", TRect{1600, 0, 3200, 1200}, {}, others[0], false},
        TVirtualMonitor{u"C", TRect{3200, 0, 4800, 1200}, {}, others[1], false}});
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 900, 900);
    Form->Show();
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
  }
  void SetLength(Integer L) {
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
      s += U8(t->Name()) + " on " + (t->Parent() ? U8(t->Parent()->Name()) : std::string("-")) + (t->Visible() ? "" : " hidden") + " @" +
           std::to_string(t->Row()) + " " + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " +
           std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "\n";
    }
    return s;
  }

  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TAdvDockPanel* Other = nullptr;
  TPanel* Elsewhere = nullptr;
  std::vector<TAdvCustomToolBar*> Bars;
};

struct TOperation {
  const char* Name;
  std::function<void()> Do, Undo;
};

TEST_P(DockRowUndo, EveryOperationFollowedByItsUndoLeavesEveryToolBarWhereItStood) {
  ASSERT_EQ(U8(Panel->CheckLayout()), "");
  TTempHome home;
  const std::string file = home.Path() + "/layout.ini";
  std::unique_ptr<TMemIniFile> ini;
  TAdvCustomToolBar* tb = nullptr;
  TRect docked{};
  TControl* given = nullptr;
  Integer givenAt = -1;
  Integer wide = 0;
  Integer monitor = 0;
  std::mt19937 random(static_cast<unsigned>(GetParam().Count * 1000 + GetParam().Ppi * 10 + GetParam().Side +
                                            (GetParam().Small ? 7 : 0)));
  const Integer home_x = Form->Left();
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
      {"the form at another resolution and back",
       [&] {
         monitor = 1 + static_cast<Integer>(random() % 2);
         Form->SetBounds(home_x + 1600 * monitor, Form->Top(), Form->Width(), Form->Height());
       },
       [&] { Form->SetBounds(home_x, Form->Top(), Form->Width(), Form->Height()); }},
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
  const std::string start = Layout();
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    const TOperation& op = operations[random() % operations.size()];
    tb = Bars[random() % Bars.size()];
    SCOPED_TRACE(std::string(op.Name) + " on " + U8(tb->Name()) + ", round " + std::to_string(round));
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

std::vector<TCase> Cases() {
  std::vector<TCase> c;
  for (TDockAlign side : {daTop, daLeft, daBottom})
    for (Integer ppi : {96, 120, 144})
      for (Integer n = 2; n <= 4; ++n) c.push_back({side, n, ppi, false});
  for (TDockAlign side : {daTop, daBottom})
    for (Integer ppi : {96, 144})
      for (Integer n = 2; n <= 4; ++n) c.push_back({side, n, ppi, true});
  return c;
}

INSTANTIATE_TEST_SUITE_P(SidesResolutions, DockRowUndo, ::testing::ValuesIn(Cases()), [](const auto& I) {
  const TCase& c = I.param;
  return std::string(c.Side == daTop ? "Top" : c.Side == daLeft ? "Left" : "Bottom") + "Of" +
         std::to_string(c.Count) + "Ppi" + std::to_string(c.Ppi) + (c.Small ? "Small" : "");
});

}  // namespace rowundo
}  // namespace toolbar
