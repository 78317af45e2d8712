// The toolbar family measures its buttons on one surface kept for the whole
// process: what a bar measures at a resolution does not depend on the
// resolutions measured before it in the process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar_shared/ToolBarShared.h"

// The layer's screen resolution, which tests set.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace toolbar {
namespace measure_surface_test {

// A frame made on a screen of PPI pixels per inch (the family's scale as a
// form there gives it) with a full-size menu bar docked on top: the bar's
// thickness, which its buttons' measured text sets. Every record of the
// screen and of the family's scale is left as it was found.
Integer MenuBarThicknessAt(Integer PPI) {
  struct TReset {
    bool Set = ToolBarScaleSet;
    Single Scale = ToolBarDPIScale;
    Integer Ppi = ToolBarPPI, Screen = ScreenPPI, Caption = ScaledCaptionHeight, Size16 = ScaledSize16;
    ~TReset() {
      gdi_internal::SetScreenPixelsPerInch(96);
      monitors_internal::SetVirtualMonitors({});
      ToolBarScaleSet = Set;
      ToolBarDPIScale = Scale;
      ToolBarPPI = Ppi;
      ScreenPPI = Screen;
      ScaledCaptionHeight = Caption;
      ScaledSize16 = Size16;
    }
  } reset;
  gdi_internal::SetScreenPixelsPerInch(PPI);
  monitors_internal::SetVirtualMonitors({{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, PPI, true}});
  ChangeToolBarResolution(PPI);
  auto frame = std::make_unique<TForm>(nullptr);
  frame->AfterConstruction();
  frame->SetBounds(80, 80, 640, 420);
  auto* menu = new TMainMenu(frame.get());
  for (const char16_t* caption : {u"&File", u"&Edit", u"&Window"}) {
    auto* item = new TMenuItem(frame.get());
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  auto* panel = new TAdvDockPanel(frame.get());
  panel->SetParent(frame.get());
  panel->SetAlign(daTop);
  auto* bar = new TZadEdevAzi(frame.get());
  bar->SetParent(panel);
  bar->SetMenu(menu);
  bar->SetFullSize(true);
  frame->Show();
  PumpPending();
  const Integer thickness = bar->Height();
  frame.reset();
  PumpPending();
  return thickness;
}

TEST(ToolBarMeasureSurface, ABarsThicknessAtAResolutionIsThatOfAFreshProcess) {
  EnsureGuiApplication();
  InitApplication();
  gdiplus::InitializeGdiplusUnit();
  // First, each resolution measured by a fresh run of this test alone: there
  // nothing was measured before it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::map<Integer, Integer> fresh;
  for (const Integer ppi : {96, 144}) {
    const auto take = [&fresh, ppi](int status) {
      if (!WIFEXITED(status)) return false;
      fresh[ppi] = WEXITSTATUS(status);
      return true;
    };
    EXPECT_EXIT(std::_Exit(int(MenuBarThicknessAt(ppi))), take, "") << ppi;
  }
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_GT(fresh[144], fresh[96]);
  // Then one after another in this process, there and back, each way round.
  for (const std::vector<Integer>& order : {std::vector<Integer>{96, 144, 96}, std::vector<Integer>{144, 96, 144}})
    for (const Integer ppi : order) EXPECT_EQ(MenuBarThicknessAt(ppi), fresh[ppi]) << "at " << ppi;
}

}  // namespace measure_surface_test
}  // namespace toolbar
