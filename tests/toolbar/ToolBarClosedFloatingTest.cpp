// A toolbar floating when its form closes saves where it floats, and the
// next start brings it back there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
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
#include "toolbar/FloatingWindow.h"

namespace toolbar {
namespace closedfloating {

using monitors_internal::TVirtualMonitor;

// The application closes with a toolbar floating where the user left it:
// the toolbar saves its layout as its form goes, and the next start floats
// it at the same place.
TEST(ToolBarClosedFloating, AFormClosedWithAFloatingToolBarBringsItBackWhereItWas) {
  EnsureGuiApplication();
  InitApplication();
  TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, 96, true}});
  TTempHome home;
  const std::string path = home.Path() + "/layout.ini";
  const String key(path.begin(), path.end());
  auto make = [&](std::unique_ptr<TForm>& F) {
    F = std::make_unique<TForm>(nullptr);
    F->AfterConstruction();
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 600, 400);
    auto* p = new TAdvDockPanel(F.get());
    p->SetName(u"Dock");
    p->SetParent(F.get());
    auto* tb = new TZadEdevAzi(F.get());
    tb->SetName(u"Bar");
    tb->SetParent(p);
    for (int i = 0; i < 2; ++i) {
      auto* c = new TPanel(F.get());
      c->SetName(u"C" + IntToStr(i));
      c->SetBounds(0, 0, 22, 22);
      c->SetParent(tb);
    }
    tb->Persistence()->SetLocation(plIniFile);
    tb->Persistence()->SetKey(key);
    tb->Persistence()->SetEnabled(true);
    F->Show();
    return tb;
  };
  std::unique_ptr<TForm> first;
  TZadEdevAzi* tb = make(first);
  tb->MakeFloating(700, 500, true);
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  // The user moves it.
  tb->SetToolBarFloating(TPoint{820, 560});
  first.reset();  // the application closes
  PumpPending();
  {
    TMemIniFile ini(key);
    EXPECT_EQ(ini.ReadInteger(u"UnDockedZadEdevAzis", u"Bar.State", -1), 1);
    EXPECT_EQ(ini.ReadInteger(u"UnDockedZadEdevAzis", u"Bar.Left", -1), 820) << "its place was not saved";
    EXPECT_EQ(ini.ReadInteger(u"UnDockedZadEdevAzis", u"Bar.Top", -1), 560);
  }
  std::unique_ptr<TForm> second;
  TZadEdevAzi* again = make(second);
  again->LoadPosition();
  ASSERT_EQ(again->GetToolBarState(), tsFloating);
  EXPECT_EQ(again->GetPosition(), (TPoint{820, 560})) << "the next start floats it elsewhere";
  second.reset();
  PumpPending();
}

}  // namespace closedfloating
}  // namespace toolbar

