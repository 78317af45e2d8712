// The pager measures its tabs' captions on one surface kept for the whole
// process: a tab's width at a resolution does not depend on the resolutions
// measured before it in the process.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziPager.h"
#include "tests/support/FreshProcess.h"
#include "toolbar_shared/ToolBarShared.h"

// The layer's screen resolution, which tests set.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace ribbon {
namespace measure_surface_test {

// A pager made on a screen and monitor of PPI pixels per inch, the family's scale that
// of the resolution, its captions measured in their fonts (no stand-in
// measure): the first tab's width. Every record of the screen and of the
// family's scale is left as it was found.
Integer TabWidthAt(Integer PPI) {
  struct TReset {
    bool Set = toolbar::ToolBarScaleSet;
    Single Scale = toolbar::ToolBarDPIScale;
    Integer Ppi = toolbar::ToolBarPPI, Screen = toolbar::ScreenPPI, Caption = toolbar::ScaledCaptionHeight,
            Size16 = toolbar::ScaledSize16;
    ~TReset() {
      // The screen's resolution first: the window system's monitors are
      // listed again at the screen's resolution of that moment.
      gdi_internal::SetScreenPixelsPerInch(96);
      monitors_internal::SetVirtualMonitors({});
      toolbar::ToolBarScaleSet = Set;
      toolbar::ToolBarDPIScale = Scale;
      toolbar::ToolBarPPI = Ppi;
      toolbar::ScreenPPI = Screen;
      toolbar::ScaledCaptionHeight = Caption;
      toolbar::ScaledSize16 = Size16;
    }
  } reset;
  gdi_internal::SetScreenPixelsPerInch(PPI);
  // The form's monitor is at that resolution too (a pager takes its form's).
  monitors_internal::SetVirtualMonitors({{u"A", TRect{0, 0, 1200, 900}, {}, PPI, true}});
  toolbar::ChangeToolBarResolution(PPI);
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 900, 200);
  auto* pager = new TZadEdevAziPager(form.get());
  pager->SetParent(form.get());
  for (const char16_t* caption : {u"Home", u"Insert", u"View"}) pager->AddAdvPage(caption);
  pager->Loaded();
  pager->SetActivePageIndex(0);
  form->Show();
  PumpPending();
  const Integer width = pager->GetTabRect(0).Width();
  form.reset();
  PumpPending();
  return width;
}

TEST(PagerMeasureSurface, ATabsWidthAtAResolutionIsThatOfAFreshProcess) {
  EnsureGuiApplication();
  InitApplication();
  gdiplus::InitializeGdiplusUnit();
  toolbar::InitializeToolBarShared();
  test_support::ExpectEachResolutionMeasuresAsInAFreshProcess([](int PPI) { return int(TabWidthAt(PPI)); });
}

}  // namespace measure_surface_test
}  // namespace ribbon
