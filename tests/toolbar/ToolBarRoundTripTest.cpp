// Round trips a user or an application makes with a toolbar that floats or
// changes forms: each operation and its undo, twenty rounds over, leave the
// toolbar, its window and its controls as they were, at 96, 120 and 144
// pixels per inch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"

namespace toolbar {
namespace roundtrip {

using monitors_internal::TVirtualMonitor;

// Builds a borderless form on two virtual monitors of different pixels per inch, with a dock panel
// holding a TZadEdevAzi of six captioned, imaged buttons and one odd-sized panel. Each test hands
// Run a list of operation and undo pairs, which Run repeats for twenty rounds. After each pair,
// and after each whole round, Run compares a text snapshot. The snapshot records the bounds,
// state, row count, visibility and parent of the TZadEdevAzi, its floating window, and every
// control in order. Equal snapshots are what the tests take as "as it was"; U8 narrows each UTF-16
// unit to one char so names can go into the snapshot.
std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
// Formats as "left,top widthxheight", so a rect from 10,20 to 110,70 reads "10,20 100x50".
std::string Show(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
         std::to_string(R.Height());
}

// Run calls Do, pumps, then Undo, pumps again; Undo must put back everything Do changed for the
// snapshot to match.
struct TPair {
  const char* Name;
  std::function<void()> Do, Undo;
};

// Monitor A (primary) at the parameter's resolution, monitor B beside it at
// 96 (or 144 when A is at 96).
class ToolBarRoundTrip : public ::testing::TestWithParam<Integer> {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    // The two monitors always differ: at 120 or 144 the other is 96, and at 96 it is 144.
    Other = GetParam() == 96 ? 144 : 96;
    // Set up before any form, so the forms are placed on monitors whose resolutions are already
    // known.
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, GetParam(), true},
                                     TVirtualMonitor{u"B", TRect{1600, 0, 3200, 1000}, {}, Other, false}});
    Images = std::make_unique<TImageList>(nullptr);
    // Two solid 16x16 images, so image index 0 and 1 both exist for the buttons.
    for (TColor c : {TColor(0x0000FF), TColor(0x00FF00)}) {
      auto b = std::make_unique<TBitmap>();
      b->SetSize(16, 16);
      b->Canvas()->Brush()->SetColor(c);
      b->Canvas()->FillRect(TRect{0, 0, 16, 16});
      Images->Add(b.get(), nullptr);
    }
    // X of 100 puts the 700-wide form within monitor A's 0 to 1600.
    Form = NewForm(100);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Top");
    Panel->SetParent(Form.get());
    // Receives a control taken from the toolbar in the give-away pair.
    Elsewhere = new TPanel(Form.get());
    Elsewhere->SetName(u"Elsewhere");
    Elsewhere->SetParent(Form.get());
    Elsewhere->SetBounds(300, 300, 200, 60);
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"Bar");
    TB->SetImages(Images.get());
    TB->SetParent(Panel);
    // Image indexes alternate 0, 1, 0, 1, 0, 1.
    for (int i = 0; i < 6; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(u"B" + IntToStr(i));
      b->SetCaption(u"Button " + IntToStr(i));
      b->SetShowCaption(true);
      b->SetImageIndex(i % 2);
      b->SetZadEdevAzi(TB);
    }
    // A control of an odd size, as an application's own controls are.
    Odd = new TPanel(Form.get());
    Odd->SetName(u"Odd");
    Odd->SetBounds(0, 0, 23, 21);
    TB->AddToolBarControl(Odd);
    // Lets layout settle so the first snapshot Run takes is final.
    PumpPending();
  }
  // Forms go first and their messages are pumped before the image list they use and the monitors
  // are released; Form2 is null in most tests.
  void TearDown() override {
    Form.reset();
    Form2.reset();
    PumpPending();
    Images.reset();
    Monitors.reset();
  }
  // X picks the monitor: 100 lands on A, 1800 on B, which spans 1600 to 3200.
  static std::unique_ptr<TForm> NewForm(Integer X) {
    auto f = std::make_unique<TForm>(nullptr);
    f->AfterConstruction();
    f->SetBorderStyle(bsNone);
    f->SetBounds(X, 100, 700, 400);
    f->Show();
    return f;
  }
  std::string State() {
    std::string s = "bar " + Show(TB->BoundsRect()) + " state " + std::to_string(int(TB->GetToolBarState())) +
                    " rows " + std::to_string(TB->FloatingRows()) + (TB->Visible() ? " shown" : " hidden") +
                    " parent " + (TB->Parent() != nullptr ? U8(TB->Parent()->Name()) : "-");
    // Listed only while a floating window exists, so docking and floating change the snapshot's
    // shape.
    if (TFloatingWindow* w = TB->FloatingWindow())
      s += " window " + Show(w->BoundsRect()) + (w->Visible() ? " shown" : " hidden");
    s += "\n";
    // Controls are listed in order, so a control put back at another index shows as a difference.
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) {
      TControl* c = TB->GetToolBarControls(i);
      s += "  " + U8(c->Name()) + " " + Show(c->BoundsRect()) + (c->Visible() ? "" : " invisible") +
           (c->Parent() == TB ? "" : " elsewhere") + "\n";
    }
    return s;
  }
  // The per-pair check catches a bad undo; the per-round check against start catches small drift
  // that builds up over rounds. The loop stops after the first failing round.
  void Run(const std::vector<TPair>& Pairs) {
    const std::string start = State();
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
      for (const TPair& p : Pairs) {
        SCOPED_TRACE(std::string(p.Name) + ", round " + std::to_string(round));
        const std::string before = State();
        p.Do();
        PumpPending();
        p.Undo();
        PumpPending();
        EXPECT_EQ(State(), before);
      }
      EXPECT_EQ(State(), start) << "nothing drifts, round " << round;
    }
  }

  Integer Other = 96;
  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TImageList> Images;
  std::unique_ptr<TForm> Form, Form2;
  // These raw pointers are never deleted here; TearDown frees only the forms.
  TAdvDockPanel* Panel = nullptr;
  TPanel* Elsewhere = nullptr;
  TZadEdevAzi* TB = nullptr;
  TPanel* Odd = nullptr;
};

// A floating toolbar of two rows: each operation and its undo leave it, its
// window and its controls as they were.
TEST_P(ToolBarRoundTrip, AFloatingToolBarOfTwoRowsComesBackFromEveryOperation) {
  TB->MakeFloating(300, 300, true);
  ASSERT_EQ(TB->GetToolBarState(), tsFloating);
  TB->SetFloatingRows(2);
  ASSERT_EQ(TB->FloatingRows(), 2);
  PumpPending();
  // These carry what Do learned to Undo, through the lambdas' by-reference captures.
  TControl* tall = nullptr;
  TControl* given = nullptr;
  Integer givenAt = -1;
  TPoint at{};
  // At 144 the tall control is MulDiv(24,144,96)=36 wide and MulDiv(44,144,96)=66 high, taller
  // than the buttons at that resolution.
  const Integer s = GetParam();
  Run({
      {"one row and back to two", [&] { TB->SetFloatingRows(1); }, [&] { TB->SetFloatingRows(2); }},
      {"images off and on", [&] { TB->SetImages(nullptr); }, [&] { TB->SetImages(Images.get()); }},
      {"a tall control added and removed",
       [&] {
         auto* p = new TPanel(Form.get());
         p->SetBounds(0, 0, MulDiv(24, s, 96), MulDiv(44, s, 96));
         TB->AddToolBarControl(p);
         tall = p;
       },
       [&] {
         // The undo is a plain delete; the snapshot then requires the control list to be as
         // before.
         delete tall;
         tall = nullptr;
       }},
      {"hidden and shown", [&] { TB->SetVisible(false); }, [&] { TB->SetVisible(true); }},
      {"a control given away and taken back",
       [&] {
         given = TB->GetToolBarControls(2);
         // The index is kept so the control goes back into the same place in the list.
         givenAt = 2;
         given->SetParent(Elsewhere);
       },
       [&] { TB->InsertToolBarControl(givenAt, given); }},
      {"docked and floated again where it was",
       [&] {
         // The floating position is kept so the undo floats it back to the same spot.
         at = TB->GetPosition();
         TB->Dock(Panel);
       },
       [&] { TB->SetToolBarFloating(at); }},
  });
}

// A floating toolbar moved to a monitor of another resolution and back.
TEST_P(ToolBarRoundTrip, AFloatingToolBarMovedToAnotherMonitorAndBackIsAsItWas) {
  // 1900 lies on monitor B and 300 on monitor A, so each round crosses resolutions twice.
  TB->MakeFloating(300, 300, true);
  ASSERT_EQ(TB->GetToolBarState(), tsFloating);
  Run({{"to monitor B and back", [&] { TB->SetToolBarFloating(TPoint{1900, 300}); },
        [&] { TB->SetToolBarFloating(TPoint{300, 300}); }}});
}

// A docked toolbar floated onto the monitor of the other resolution and
// docked back.
TEST_P(ToolBarRoundTrip, ADockedToolBarFloatedOnAnotherMonitorAndDockedBackIsAsItWas) {
  TRect docked{};
  Run({{"floated on monitor B and docked back",
        [&] {
          // Taken in Do so the undo can restore left and top; the size is left as the toolbar
          // makes it.
          docked = TB->BoundsRect();
          TB->MakeFloating(1900, 300, true);
        },
        [&] {
          TB->Dock(Panel);
          TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
        }}});
}

// A docked toolbar given by code to a dock panel of a form on the other
// monitor, and back.
TEST_P(ToolBarRoundTrip, ADockedToolBarMovedToAFormOfAnotherResolutionAndBackIsAsItWas) {
  // At 1800 the second form lies on monitor B; the asserts confirm the two forms differ in
  // resolution.
  Form2 = NewForm(1800);
  auto* panel2 = new TAdvDockPanel(Form2.get());
  panel2->SetName(u"Top2");
  panel2->SetParent(Form2.get());
  PumpPending();
  ASSERT_EQ(Form2->CurrentPPI(), Other);
  ASSERT_EQ(Form->CurrentPPI(), GetParam());
  TRect docked{};
  Run({{"to the other form's panel and back",
        [&] {
          docked = TB->BoundsRect();
          TB->SetParent(panel2);
        },
        [&] {
          TB->SetParent(Panel);
          TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
        }}});
}

// Names the cases At96, At120 and At144.
INSTANTIATE_TEST_SUITE_P(Resolutions, ToolBarRoundTrip, ::testing::Values(96, 120, 144),
                         [](const auto& I) { return "At" + std::to_string(I.param); });

}  // namespace roundtrip
}  // namespace toolbar

