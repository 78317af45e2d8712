// The toolbar family measures its buttons on one surface kept for the whole
// process: what a bar measures at a resolution does not depend on the
// resolutions measured before it in the process.
#include <gtest/gtest.h>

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
#include "tests/support/FreshProcess.h"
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
  test_support::ExpectEachResolutionMeasuresAsInAFreshProcess([](int PPI) { return int(MenuBarThicknessAt(PPI)); });
}

}  // namespace measure_surface_test
}  // namespace toolbar
