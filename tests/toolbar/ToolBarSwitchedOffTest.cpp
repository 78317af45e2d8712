// What the application or the stored layout switched off stays off, also
// when the toolbar itself had hidden the same separator for lack of a
// control before it; the option popup of a floating toolbar opens where
// the user can reach it; and a toolbar the user put at the end of its row
// stays there when a control comes and goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
#include "toolbar/FloatingWindow.h"
#include "toolbar/OptionSelector.h"

namespace toolbar {
namespace switchedoff {

using monitors_internal::TVirtualMonitor;

// A form with a top dock panel holding the toolbar "Bar": B0 | Sep | B1 B2,
// its layout kept in an INI file.
struct TBarForm {
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TZadEdevAzi* TB = nullptr;
  TZadEdevAziButton* B0 = nullptr;
  TZadEdevAziSeparator* Sep = nullptr;

  explicit TBarForm(const String& Key) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 600, 400);
    Form->Show();
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Top");
    Panel->SetParent(Form.get());
    if (!Key.empty()) {
      // The panel gives its toolbars its layout store as they dock.
      Panel->Persistence()->SetLocation(plIniFile);
      Panel->Persistence()->SetKey(Key);
      Panel->Persistence()->SetEnabled(true);
    }
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"Bar");
    TB->SetParent(Panel);
    B0 = AddButton(u"B0");
    Sep = new TZadEdevAziSeparator(Form.get());
    Sep->SetName(u"Sep");
    Sep->SetZadEdevAzi(TB);
    AddButton(u"B1");
    AddButton(u"B2");
    PumpPending();
  }
  ~TBarForm() {
    // The layout is the test's to save: nothing is written as the form goes.
    Panel->Persistence()->SetEnabled(false);
    TB->Persistence()->SetEnabled(false);
    Form.reset();
    PumpPending();
  }
  TZadEdevAziButton* AddButton(const String& Name) {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetName(Name);
    b->SetCaption(Name);
    b->SetShowCaption(true);
    b->SetZadEdevAzi(TB);
    return b;
  }
};

class ToolBarSwitchedOff : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, 96, true}});
    Home = std::make_unique<TTempHome>();
    const std::string path = Home->Path() + "/layout.ini";
    Key = String(path.begin(), path.end());
  }
  void TearDown() override {
    PumpPending();
    Home.reset();
    Monitors.reset();
  }
  Integer Stored(const String& Ident) {
    TMemIniFile ini(Key);
    return ini.ReadInteger(u"UnDockedZadEdevAzis", Ident, -1);
  }
  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TTempHome> Home;
  String Key;
};

// The application switches the separator off and the user takes B0 off the
// toolbar, floats it and quits; the next start floats it again from the
// stored layout, and the user docks it and puts B0 back. The separator the
// layout stored as off stays off, and is stored off again.
TEST_F(ToolBarSwitchedOff, ASeparatorStoredOffStaysOffAfterTheNextStart) {
  {
    TBarForm first(Key);
    first.Sep->SetVisible(false);  // the application's choice
    first.B0->SetVisible(false);   // the user's
    first.TB->MakeFloating(700, 500, true);
    PumpPending();
    first.TB->SavePosition();
  }
  ASSERT_EQ(Stored(u"Bar.State"), 1);
  ASSERT_EQ(Stored(u"Bar.Sep"), 0) << "the separator was switched off when the layout was saved";
  ASSERT_EQ(Stored(u"Bar.B0"), 0);

  TBarForm next(Key);
  next.TB->LoadPosition();
  PumpPending();
  ASSERT_EQ(next.TB->GetToolBarState(), tsFloating);
  EXPECT_FALSE(next.B0->Visible());
  EXPECT_FALSE(next.Sep->Visible());
  next.TB->Dock(next.Panel);
  PumpPending();
  EXPECT_FALSE(next.Sep->Visible()) << "docked, the toolbar shows a separator the stored layout switched off";
  next.B0->SetVisible(true);
  PumpPending();
  EXPECT_FALSE(next.Sep->Visible()) << "with B0 back, a separator the stored layout switched off shows";
  next.TB->SavePosition();
  EXPECT_EQ(Stored(u"Bar.Sep"), 0) << "the separator switched off is stored as shown";
}

// The toolbar hid the separator itself (B0 off, the toolbar floating or on
// a plain panel); the application then switches the separator off too.
// Docked again, and with B0 back, the separator stays off, and is stored so.
TEST_F(ToolBarSwitchedOff, ASeparatorTheApplicationSwitchesOffWhileItsToolBarHidItStaysOff) {
  struct TCase {
    const char* Name;
    bool Float;
  };
  for (const TCase& k : {TCase{"floated", true}, TCase{"on a plain panel", false}}) {
    SCOPED_TRACE(k.Name);
    TBarForm f(Key);
    auto* elsewhere = new TPanel(f.Form.get());
    elsewhere->SetParent(f.Form.get());
    elsewhere->SetBounds(10, 200, 400, 60);
    f.B0->SetVisible(false);
    if (k.Float)
      f.TB->MakeFloating(700, 500, true);
    else
      f.TB->SetParent(elsewhere);
    PumpPending();
    ASSERT_FALSE(f.Sep->Visible()) << "a leading separator is hidden off a dock panel";
    f.Sep->SetVisible(false);  // the application switches it off
    f.TB->SavePosition();
    EXPECT_EQ(Stored(u"Bar.Sep"), 0) << "the separator the application switched off is stored as shown";
    f.TB->Dock(f.Panel);
    PumpPending();
    EXPECT_FALSE(f.Sep->Visible()) << "docked, the separator the application switched off shows";
    f.B0->SetVisible(true);
    PumpPending();
    EXPECT_FALSE(f.Sep->Visible()) << "with B0 back, the separator the application switched off shows";
  }
}

// A floating toolbar dragged against the right edge of the screen (or
// against its bottom): the option popup its caption's option button opens
// lies on the monitor, whole, so that its entries can be read and clicked.
TEST_F(ToolBarSwitchedOff, TheOptionPopupOfAFloatingToolBarOpensOnItsMonitor) {
  struct TCase {
    const char* Name;
    bool Right, Bottom;
  };
  for (const TCase& k : {TCase{"at the right edge", true, false}, TCase{"at the bottom edge", false, true},
                         TCase{"in the bottom right corner", true, true}}) {
    SCOPED_TRACE(k.Name);
    TBarForm f(u"");
    f.TB->SetAutoOptionMenu(true);  // the popup offers "Add or Remove Buttons"
    f.TB->MakeFloating(700, 500, true);
    PumpPending();
    TFloatingWindow* w = f.TB->FloatingWindow();
    ASSERT_NE(w, nullptr);
    const Integer x = k.Right ? 1600 - w->Width() : 700, y = k.Bottom ? 1000 - w->Height() : 500;
    f.TB->SetToolBarFloating(TPoint{x, y});
    PumpPending();
    ASSERT_EQ(w->BoundsRect().Right, k.Right ? 1600 : 700 + w->Width());
    const TRect option = f.TB->GetOptionButtonRect();
    ASSERT_FALSE(option.IsEmpty());
    testinput::Click(f.TB, TPoint{(option.Left + option.Right) / 2, (option.Top + option.Bottom) / 2});
    PumpPending();
    TControlSelectorPanel* panel = f.TB->OptionWindowPanel();
    ASSERT_NE(panel, nullptr);
    auto* popup = dynamic_cast<TCustomForm*>(panel->Parent());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Visible()) << "the option button opens no popup";
    const TRect r = popup->BoundsRect();
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, 1600) << "the popup " << r.Left << "," << r.Top << "-" << r.Right << "," << r.Bottom
                             << " runs past the monitor's right edge";
    EXPECT_LE(r.Bottom, 1000) << "the popup " << r.Left << "," << r.Top << "-" << r.Right << "," << r.Bottom
                              << " runs past the monitor's bottom edge";
    f.TB->HideOptionWindow();
    PumpPending();
  }
}

// The user puts a toolbar at the far end of its row (the right end of a top
// panel, the bottom of a side panel); a wide control joins it and goes
// again, five times: the toolbar stands where the user put it, as long as it
// was, every time.
TEST_F(ToolBarSwitchedOff, AToolBarAtTheEndOfItsRowKeepsItsPlaceWhenAControlComesAndGoes) {
  for (TDockAlign side : {daTop, daLeft}) {
    SCOPED_TRACE(side == daTop ? "top panel" : "side panel");
    TBarForm f(u"");
    f.Panel->SetAlign(side);
    PumpPending();
    const bool across = side == daTop;
    // Dragged to the far end of the panel.
    const Integer end = (across ? f.Panel->Width() - f.TB->Width() : f.Panel->Height() - f.TB->Height()) - 2;
    if (across)
      f.TB->SetBounds(end, f.TB->Top(), f.TB->Width(), f.TB->Height());
    else
      f.TB->SetBounds(f.TB->Left(), end, f.TB->Width(), f.TB->Height());
    PumpPending();
    const TRect placed = f.TB->BoundsRect();
    ASSERT_GT(across ? placed.Left : placed.Top, 100) << "the toolbar does not stand at the end of its row";
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      auto* wide = new TPanel(f.Form.get());
      wide->SetBounds(0, 0, 60, 60);
      f.TB->AddToolBarControl(wide);
      PumpPending();
      delete wide;
      PumpPending();
      const TRect r = f.TB->BoundsRect();
      EXPECT_EQ(r, placed) << "the toolbar moved from " << placed.Left << "," << placed.Top << " to " << r.Left << ","
                           << r.Top;
      if (HasFailure()) break;
    }
  }
}

// The place its row took from the toolbar for a joining control is given
// back as the control goes only while the toolbar stands where the row put
// it: once the user has dragged it along its row, it stays where the user
// left it.
TEST_F(ToolBarSwitchedOff, AToolBarTheUserMovedAfterItsRowPushedItStaysWhereTheUserLeftIt) {
  TBarForm f(u"");
  const Integer end = f.Panel->Width() - f.TB->Width() - 2;
  f.TB->SetBounds(end, f.TB->Top(), f.TB->Width(), f.TB->Height());
  PumpPending();
  auto* wide = new TPanel(f.Form.get());
  wide->SetBounds(0, 0, 60, 20);
  f.TB->AddToolBarControl(wide);
  PumpPending();
  const Integer pushed = f.TB->Left();
  ASSERT_LT(pushed, end) << "the row did not push the toolbar back";
  // Dragged by its grip 30 pixels toward the row's start.
  const TPoint grip = f.TB->ClientToScreen(TPoint{3, f.TB->Height() / 2});
  testinput::MouseMove(grip);
  testinput::Queue([&] {
    testinput::MouseMove(TPoint{grip.X - 30, grip.Y});
    testinput::Queue([] { testinput::MouseUp(); });
  });
  testinput::MouseDown();
  PumpPending();
  ASSERT_FALSE(f.TB->Dragging());
  const TRect placed = f.TB->BoundsRect();
  ASSERT_EQ(placed.Left, pushed - 30) << "the drag did not move the toolbar along its row";
  delete wide;
  PumpPending();
  EXPECT_EQ(f.TB->Left(), placed.Left) << "the toolbar went back toward where the row had pushed it from";
  EXPECT_EQ(f.TB->Top(), placed.Top);
  const String layout = f.Panel->CheckLayout();
  EXPECT_EQ(std::string(layout.begin(), layout.end()), "");
}

}  // namespace switchedoff
}  // namespace toolbar
