// The event driver in the suite: a bounded number of seeds in batches (each
// batch a test of its own, so that they run side by side), and one seed or
// a range of them from the environment:
//   RYX_EVENT_SEED=<n>[-<m>] [RYX_EVENT_STEPS=<steps>] events_tests --gtest_filter=EventDriver.FromTheEnvironment
// A failing seed prints its step and how to run it again. RYX_EVENT_TRACE=1
// prints every firing as well: a seed's lines are the same run alone, run
// again or run after other seeds in one process. The rows of
// events the driver wires are compared with the events the library declares.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/VirtualClock.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Application.h"
#include "tests/events/EventDriver.h"
#include "toolbar_shared/ToolBarShared.h"

namespace eventdriver {
namespace {

constexpr int SeedsPerBatch = 3;
constexpr int Batches = 4;
constexpr int StepsPerSeed = 60;

// The monitors a seed runs on: the primary at 96 pixels per inch with one
// at 144 on its right, or with one at 120 on its left and one at 144
// below it (negative coordinates, another scale, a move down).
enum class TMonitors { SideBySide, AroundThePrimary };
// Batches and runs from the environment: odd seeds around the primary.
TMonitors MonitorsOf(std::uint32_t Seed) {
  return Seed % 2 != 0 ? TMonitors::AroundThePrimary : TMonitors::SideBySide;
}

class EventDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    testinput::MouseLeaveWindows();
  }
  void TearDown() override { testinput::MouseLeaveWindows(); }

  // One seed from the start of the process's state; the fault, empty when clean.
  std::string RunSeed(std::uint32_t Seed, int Steps) { return RunSeed(Seed, Steps, MonitorsOf(Seed)); }
  // AllKeys false: the sixteen keys the found faults' seeds were recorded with.
  // Settings false: a toolbar's own settings are not among the steps (as the
  // found faults' seeds were recorded).
  // QuickAccessAndPages false: the quick-access overflow and page moves are
  // not among the steps (as the found faults' seeds before them were).
  // FocusRoads false: the focus roads and held buttons are not among the
  // steps (as the found faults' seeds before them were).
  // ScaleSteps false: the scaling and compact-mode steps are not among the
  // steps (as the found faults' seeds before them were).
  std::string RunSeed(std::uint32_t Seed, int Steps, TMonitors Layout, bool AllKeys = true, bool Settings = true,
                      bool QuickAccessAndPages = true, bool FocusRoads = true, bool ScaleSteps = true) {
    return RunSeedFor(Seed, Steps, Layout, AllKeys, Settings, QuickAccessAndPages, false, FocusRoads, ScaleSteps)
        .Fault;
  }
  // The whole result, with the run's trace when Record says.
  TResult RunSeedFor(std::uint32_t Seed, int Steps, TMonitors Layout, bool AllKeys, bool Settings,
                     bool QuickAccessAndPages, bool Record, bool FocusRoads = true, bool ScaleSteps = true) {
    // What a seed before it left process-wide: the family's records and
    // scale, the looks, composition, the monitors.
    toolbar::InitializeToolBarShared();
    toolbar::ToolBarDPIScale = 1.0f;
    toolbar::ChangeToolBarResolution(96);
    toolbar::ToolBarScaleSet = true;
    gdiplus::SetScenicRibbonFlag(false);
    gdiplus::SetGlassFlag(false);
    SetDesktopCompositionForTest(false);
    // The mouse starts off every window, as in a process of its own.
    testinput::MouseLeaveWindows();
    using monitors_internal::TVirtualMonitor;
    const std::vector<TVirtualMonitor> declared =
        Layout == TMonitors::SideBySide
            ? std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                                           TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}}
            : std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                                           TVirtualMonitor{u"L", TRect{-1000, 100, 0, 850}, {}, 120, false},
                                           TVirtualMonitor{u"D", TRect{0, 900, 1200, 1800}, {}, 144, false}};
    TScopedMonitors monitors(declared);
    TVirtualClock clock;
    TResult result;
    {
      TDriver driver(Seed, Steps, clock);
      driver.SetAllKeys(AllKeys);
      driver.SetToolBarSettings(Settings);
      driver.SetQuickAccessAndPages(QuickAccessAndPages);
      driver.SetFocusRoads(FocusRoads);
      driver.SetScaleSteps(ScaleSteps);
      driver.SetRecordTrace(Record);
      result = driver.Run();
    }
    SetDesktopCompositionForTest(false);
    PumpPending();
    TotalSteps += result.StepsRun;
#if defined(__SANITIZE_ADDRESS__)
    if (result.Fault.empty() && __lsan_do_recoverable_leak_check() != 0)
      result.Fault = "memory leaked (seed " + std::to_string(Seed) + "; the report is above)";
#endif
    return result;
  }

  void RunSeeds(std::uint32_t First, std::uint32_t Last, int Steps) {
    for (std::uint32_t s = First; s <= Last; ++s) {
      const std::string fault = RunSeed(s, Steps);
      EXPECT_TRUE(fault.empty()) << fault;
    }
    std::printf("event driver: seeds %u..%u, %d steps run\n", First, Last, TotalSteps);
  }

  int TotalSteps = 0;
};

class EventDriverBatch : public EventDriver, public ::testing::WithParamInterface<int> {};

TEST_P(EventDriverBatch, SeedsRunClean) {
  const auto first = std::uint32_t(GetParam() * SeedsPerBatch + 1);
  RunSeeds(first, first + SeedsPerBatch - 1, StepsPerSeed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventDriverBatch, ::testing::Range(0, Batches));

// Seeds that found a fault, each run to the step that showed it.
struct TFound {
  std::uint32_t Seed;
  int Steps;
  const char* Fault;
  // Not empty: run alone (one test in the process, as the suite runs it),
  // the seed now reaches a fault that is not mended yet, named here. Its
  // row stays, and runs with RYX_EVENT_OPEN=1 (scripts/fuzz events).
  const char* OpenFault = "";
  // The monitors the seed found its fault on.
  TMonitors Monitors = TMonitors::SideBySide;
  // Found with every key the driver presses (the editing keys among them),
  // not only the sixteen of the first seeds.
  bool AllKeys = false;
  // Found with a toolbar's own settings among the steps.
  bool ToolBarSettings = false;
  // Found with the quick-access overflow window and page moves between
  // pagers among the steps.
  bool QuickAccessAndPages = false;
  // Found with the focus roads and held buttons among the steps.
  bool FocusRoads = false;
  // Found with the scaling and compact-mode steps among the steps.
  bool ScaleSteps = false;
};
const TFound Found[] = {
    // The application freed a toolbar's compact button (one of its
    // controls); the toolbar read it when it left the compact state.
    {1000, 147, "compact button freed"},
    // A glow button's OnMouseEnter, raised as the button took the mouse's
    // release, freed the button's form.
    {1022, 11, "glow button freed by its mouse release"},
    // The customizer's dialog freed from one of its controls' events while
    // it was shown.
    {1008, 127, "customizer dialog freed while shown"},
    // A form freed by its own OnActivate, raised by the focus its
    // activation moves. Run alone, the seed then frees the active page,
    // and the pager's OnChanging, raised as the next page shows, frees the
    // page's form, which freed the page a second time.
    {1018, 171, "form freed by its activation; a page's form freed as the page went"},
    // A control's OnContextPopup freed the control's page.
    {1023, 38, "control freed by its context popup"},
    // A floating window's OnDeactivate freed the form it belongs to.
    {1032, 45, "form freed by a deactivation"},
    // The floating ribbon's page clone freed from a toolbar's OnEnter.
    {1034, 180, "floating ribbon's page freed"},
    // A floating toolbar's window freed by its own OnPaint.
    {1035, 4, "floating window freed by its paint"},
    // A ribbon page freed by its own OnMouseDown.
    {1046, 200, "page freed by its mouse press"},
    // A menu glow button freed by its OnDrawButton as it opened its menu.
    {1047, 176, "glow button freed by its paint as its menu opens"},
    // An MDI child freed while the frame made the next one active.
    {1048, 99, "MDI child freed as it took the activation"},
    // A control freed by its own OnMouseWheel. Run alone, the seed then
    // hides a toolbar on a page of the ribbon switched out of its form: the
    // page's layout took another out of the compact state, and releasing
    // its compact window, which had never shown, asked the parentless
    // ribbon for a window (an error box).
    {2005, 183, "control freed by its wheel event; a compact window released on a switched-out ribbon"},
    // A compact window's OnShow freed the page holding its toolbar.
    {2011, 161, "compact window's page freed by its showing"},
    // A compact window's OnDestroy, raised as the page's layout took its
    // toolbar out of the compact state, freed the pager doing the layout.
    // Run alone, the seed then drops a menu bar's menu, and an item's
    // OnMeasureItem, raised as the bar measured the menu before showing it,
    // frees the menu the bar made to lend the item's sub-items.
    {1002, 198, "pager freed as its layout freed a compact window; a bar's menu freed as it was measured"},
    // A form freed by its OnActivate, raised as a new border style showed
    // its window again.
    {1023, 158, "form freed by its activation as it shows"},
    // A toolbar's drag loop whose capture had gone sat in GetMessage at the
    // run's end: the driver's ticks ran inside it and nothing woke it.
    {3000, 60, "a drag loop without its capture waits for a message"},
    // The customizer's dialog freed (a label's OnMouseLeave) while its
    // button editor showed: the editor's end wrote into the freed dialog.
    {38, 42, "customizer dialog freed while its button editor showed", "", TMonitors::SideBySide, true},
    // A ribbon form freed by its own OnResize, raised as it switched from
    // its ribbon to its dock panel and measured its frame again.
    {111, 11, "ribbon form freed by its resize as it switched to its dock panel", "", TMonitors::AroundThePrimary,
     true, true},
    // A form freed by its own OnDestroy, raised as the driver rebuilt the
    // second ribbon form: the driver's handler took a form whose destructor
    // was under way for one it may free.
    {331, 49, "form freed by its own OnDestroy", "", TMonitors::AroundThePrimary, true, true},
    // A floating toolbar dragged onto a dock panel: freeing its floating
    // window raised the window's OnDestroy, which freed the toolbar's form,
    // and the toolbar went on docking in freed memory.
    {132, 16, "toolbar's form freed as its floating window went", "", TMonitors::SideBySide, true, true},
    // A menu bar's button dropped its menu down: adding the MDI window list
    // to the window menu raised the menu's OnChange, which freed the form
    // holding the bar, and the bar went on filling the list in freed memory.
    {142, 46, "menu bar's form freed as the window list was added", "", TMonitors::SideBySide, true, true},
    // A pager freed by its OnTabChanged, raised as a click on a tab group
    // of the caption layer activated the group's page: the layer's mouse
    // release went on in the freed layer.
    {329, 57, "pager freed by its tab change from a tab group's click", "", TMonitors::AroundThePrimary, true, true},
    // A new style sized the quick-access toolbar's application button,
    // whose OnResize freed the pager: the toolbar went on in freed memory.
    {135, 52, "pager freed by the application button's resize", "", TMonitors::AroundThePrimary, true, true},
    // A flat office tone given to a pager on a ribbon form: the form's new
    // tones repainted it at once, its OnPaint freed the form (and the pager),
    // and the pager went on setting the freed form's border.
    {175, 3, "ribbon form freed by its paint as the pager gave it its tones", "", TMonitors::AroundThePrimary, true,
     true},
    // A focused quick-access glow button freed by its own OnDrawButton: its
    // window went, the focus moved, and the pager, hiding the tabs' key tips,
    // still called the button half gone for its tip.
    {493, 54, "quick-access button freed while focused; the pager hid its key tip", "", TMonitors::AroundThePrimary,
     true, true},
    // A menu item freed: leaving its parent raised the menu's OnChange,
    // which freed the item's form, and the form destroyed the item a second
    // time while its destructor ran.
    {2049, 191, "menu item's form freed by the change its going raised", "", TMonitors::AroundThePrimary, true, true},
    // A page moved to another pager by its parent: the old pager's
    // OnTabChanged parented it to a third pager, and the move held that
    // back and took the page on (a page standing in a pager it is not a
    // page of, once the move ended).
    {9001, 20, "page parented to a third pager by its old pager's handler as it moved", "", TMonitors::AroundThePrimary,
     true, true, true},
    // The quick-access overflow window, opened at a new size, freed by its
    // own OnResize: its sizing went on in freed memory.
    {9028, 4, "overflow window freed by its resize as it opened", "", TMonitors::SideBySide, true, true, true},
    // The panel of the quick-access overflow window freed by a waiting
    // button's OnMouseMove: the window read it as it was activated again.
    {8017, 67, "overflow window's panel freed by a button's mouse move", "", TMonitors::AroundThePrimary, true, true,
     true},
    // The second ribbon form freed by its pager's OnResize as the form was
    // sized: the form's window procedure went on in freed memory.
    {9020, 21, "ribbon form freed by its pager's resize as the form was sized", "", TMonitors::SideBySide, true, true,
     true},
    // The driver's own: an overflow window's OnHide chained twice to the
    // toolbar's, the inner chain's handler freed the window, and with it
    // the outer closure, which then read its captures.
    {20009, 106, "overflow window freed inside the driver's chained OnHide", "", TMonitors::AroundThePrimary, true,
     true, true},
    // A new caption height laid the quick-access toolbar out again; the
    // customize button it sized had an OnResize that freed the toolbar,
    // which went on placing its buttons in freed memory.
    {96, 46, "quick-access toolbar freed by its customize button's resize", "", TMonitors::SideBySide, true, true, true,
     true},
    // A press on an MDI child brought its frame forward first; the floating
    // ribbon, deactivated by that, asked its OnCloseQuery, which freed the
    // frame with its client and children: the press went on in them.
    {123, 104, "MDI frame freed as a press on its child activated it", "", TMonitors::AroundThePrimary, true, true,
     true, true},
    // A toolbar given a page for its parent: the focus leaving it ran an
    // OnExit that freed the pager with the page, and the toolbar went on
    // asking the freed page what it is.
    {167, 98, "toolbar's new parent freed by the OnExit its move raised", "", TMonitors::AroundThePrimary, true, true,
     true, true},
    // Another look given to a pager: the caption buttons it sized had an
    // OnResize that freed the pager, which went on sizing them.
    {192, 66, "pager freed by its caption button's resize as its look changed", "", TMonitors::SideBySide, true, true,
     true, true},
    // Glass turned on: the caption layer it sized had an OnResize that
    // freed the form, and the pager went on showing the layer.
    {203, 119, "ribbon form freed by its caption layer's resize as glass came on", "", TMonitors::AroundThePrimary,
     true, true, true, true},
    // A toolbar on a page took the focus; a control hearing of the change
    // freed the toolbar, and the controls after it were told of the freed
    // one.
    {204, 13, "focused control freed while the form told its controls of it", "", TMonitors::SideBySide, true, true,
     true, true},
    // The driver's own: a control given the focus, whose form its OnEnter
    // freed, was then hidden by the driver.
    {206, 52, "control freed by its OnEnter, then hidden by the driver", "", TMonitors::SideBySide, true, true, true,
     true},
    // A toolbar's container painted its parents' background behind it: the
    // form's OnPaint freed the form, and the container went on painting in
    // freed memory.
    {279, 46, "container freed by its form's paint behind it", "", TMonitors::AroundThePrimary, true, true, true, true},
    // A toolbar's option popup freed by its panel's OnExit: a toolbar
    // control still in the panel died with it, and the toolbar, told of
    // its going, asked the panel half destroyed whether it was empty.
    {382, 25, "toolbar control freed with the option popup freed by its panel's OnExit", "", TMonitors::SideBySide,
     true, true, true, true},
    // The ribbon form freed at the run's end: a page leaving its pager as
    // the form destroyed its components activated the next page, which
    // hid the compact windows of a toolbar the form had freed already.
    {376, 120, "next page's freed toolbar read as the form destroyed its pages", "", TMonitors::SideBySide, true, true,
     true, true},
    // A floating toolbar given another parent: the focus leaving it ran an
    // OnExit that freed its floating window, which the toolbar had already
    // let go of, so the window did not tell it; freed as the window's child,
    // the toolbar then called the window half destroyed.
    {408, 67, "floating window freed by its toolbar's OnExit as the toolbar left it", "", TMonitors::SideBySide, true,
     true, true, true},
    // An MDI child closed: among its own components going, a menu item
    // left its menu, whose OnChange freed the frame; the frame, owning the
    // child, destroyed it a second time.
    {839, 51, "MDI frame freed by a menu's change as its closed child's components went", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // The floating ribbon's page freed by a toolbar's OnEnter: the toolbars
    // it showed went with it, yet stayed in their page's list, and the page,
    // freed next from the window's OnCloseQuery, hid their compact windows.
    {494, 39, "floating ribbon's page freed with its toolbars, which their page then read", "",
     TMonitors::SideBySide, true, true, true, true},
    // A glow button's OnMouseEnter, raised as the mouse came over it, moved
    // its page into a pager without a window: the mouse's message then asked
    // the button, now windowless, for a window (an error box).
    {510, 78, "glow button moved out of any window by its mouse enter", "", TMonitors::SideBySide, true, true, true,
     true},
    // A page toolbar's compact button clicked: sizing the clone in the
    // compact window raised the window's OnResize, which freed the pager
    // (the toolbar, its window and clone with it), and the toolbar went on
    // sizing the freed window.
    {556, 29, "pager freed by the compact window's resize as its toolbar opened it", "", TMonitors::SideBySide, true,
     true, true, true},
    // The ribbon floated as the form was activated: a toolbar's OnExit freed
    // the pager, whose floating ribbon window, freed as its child, called
    // the pager half destroyed.
    {1039, 79, "pager freed by a toolbar's OnExit while its ribbon floated", "", TMonitors::AroundThePrimary, true,
     true, true, true},
    // The customizer's dialog shown: a pager's OnCollaps freed the frame
    // owning its customizer, the dialog's OnCloseQuery or OnClose kept it
    // open, and a click on its list asked the freed customizer for its
    // options.
    {83, 126, "customizer freed while its dialog, kept open by the application, showed", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // The customizer's dialog shown: a side button's OnMouseMove freed its
    // parent, the group box holding the dialog's lists, and the dialog's
    // handlers (and the driver's step inside the dialog) went on reading
    // its freed list.
    {126, 94, "customizer dialog's group box freed by a side button's mouse move", "", TMonitors::SideBySide, true,
     true, true, true},
    // A side toolbar hidden with the focus on its control: the dock panel's
    // OnExit freed a pager beside it, the form made the panel longer, and
    // the rows, moving the toolbar still in its row, took the panel's align
    // request for the hiding and deleted the row they were laying out.
    {1175, 72, "side toolbar's row deleted as the rows moved it, hidden while its panel grew", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // The driver freed the active page of a second ribbon: its pager
    // showed the next page from inside the page's destructor, and the
    // pager's OnChanging freed its active page, the one going, which
    // nothing marked as going.
    {1224, 56, "active page freed by its pager's change as the page went", "", TMonitors::SideBySide, true, true, true,
     true},
    // New colour tones given to a pager: a page toolbar's compact button,
    // sized to the toolbar's height, had an OnResize that freed the
    // toolbar, which went on toning its controls in freed memory.
    {1397, 94, "page toolbar freed by its compact button's resize as the pager's tones changed", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // A data-aware glow button held and let go: the click moved its data
    // set, whose notice disabled the button, and its OnEnabledChanged freed
    // the dock panel holding it; the click went on to its after-action
    // report in the freed button.
    {1448, 71, "data-aware button freed by the data set its click moved", "", TMonitors::SideBySide, true, true, true,
     true},
    // Another look given to a pager: the ribbon form leaving its tones took
    // a new border style and made its windows again; a toolbar's option
    // window, shown again among its page's children, had an OnShow that
    // freed the page, and the page went on showing its freed children.
    {1624, 51, "page freed by its option window's OnShow as the form made its windows again", "",
     TMonitors::SideBySide, true, true, true, true},
    // A floating toolbar's form hidden: at the toolbar's next tick its
    // floating window hid with the form, and the window's OnHide freed the
    // form (the window and toolbar with it); the toolbar went on marking
    // itself hidden in freed memory.
    {1774, 84, "floating toolbar freed by its window's OnHide as the window hid with its form", "",
     TMonitors::SideBySide, true, true, true, true},
    // The driver's own: a new document shown deactivated another, whose
    // OnDeactivate freed the new one, and the driver went on giving the
    // freed document its menu.
    {1905, 108, "new document freed by another's OnDeactivate as it showed, then given a menu by the driver", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // A toolbar on a page focused: it handed the focus to its first button
    // while the form told the ribbon of the new focus, the button's OnEnter
    // freed the pager, and the pager went on asking the freed self whether
    // it held the focus.
    {2131, 64, "pager freed by a button's OnEnter as a toolbar on it handed the button the focus", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // The form widened with the focus in a compact toolbar's window: the
    // page took the toolbar out of the compact state, hiding the window
    // moved the focus, the copy's OnExit freed the pager, and the toolbar,
    // the page's fitting and the alignments above it went on.
    {2073, 120, "pager freed by a compact window's copy's OnExit as the page expanded its toolbar", "",
     TMonitors::AroundThePrimary, true, true, true, true},
    // A minimised ribbon's form moved to another monitor: the ribbon,
    // expanded for its scaling, ran OnExpand, which freed the form, and the
    // form's scaling went on to its next child in freed memory.
    {2, 12, "ribbon form freed by the pager's OnExpand as the form scaled", "", TMonitors::SideBySide, true, true, true,
     true, true},
    // A compacted page toolbar expanded by the application with its window
    // open: the window's OnHide freed the toolbar's page (the toolbar with
    // it), and the toolbar went on to its page in freed memory.
    {3, 45, "page toolbar freed by its window's OnHide as the application expanded it", "",
     TMonitors::AroundThePrimary, true, true, true, true, true},
    // A compact window hiding once it lost the activation: its OnHide freed
    // the window, which went on to its toolbar in freed memory.
    {1, 15, "compact window freed by its OnHide as it hid for the lost activation", "", TMonitors::AroundThePrimary,
     true, true, true, true, true},
};

// "seed 1018, 171 steps", in failures; "Seed1018Step171", in test names
// (the monitors named when they are not side by side).
std::string Describe(const TFound& F) {
  return "seed " + std::to_string(F.Seed) + ", " + std::to_string(F.Steps) + " steps" +
         (F.Monitors == TMonitors::AroundThePrimary ? ", monitors around the primary" : "");
}
void PrintTo(const TFound& F, std::ostream* Os) { *Os << Describe(F); }
std::string FoundName(const ::testing::TestParamInfo<TFound>& Info) {
  return "Seed" + std::to_string(Info.param.Seed) + "Step" + std::to_string(Info.param.Steps) +
         (Info.param.Monitors == TMonitors::AroundThePrimary ? "AroundThePrimary" : "");
}

class EventDriverFound : public EventDriver, public ::testing::WithParamInterface<TFound> {};

TEST_P(EventDriverFound, SeedRunsClean) {
  const TFound& f = GetParam();
  if (*f.OpenFault != 0 && std::getenv("RYX_EVENT_OPEN") == nullptr)
    GTEST_SKIP() << Describe(f) << ", open fault: " << f.OpenFault;
  const std::string fault = RunSeed(f.Seed, f.Steps, f.Monitors, f.AllKeys, f.ToolBarSettings, f.QuickAccessAndPages,
                                      f.FocusRoads, f.ScaleSteps);
  EXPECT_TRUE(fault.empty()) << Describe(f) << " (" << f.Fault << "): " << fault;
}

INSTANTIATE_TEST_SUITE_P(Faults, EventDriverFound, ::testing::ValuesIn(Found), FoundName);

// A seed is one run. Run again in the same process, after another seed, it
// fires the same events in the same order and its handlers do the same;
// run further, it goes the same way up to where the shorter run stopped.
// A row of Found[] and the step a failure names rest on this: a run that
// depends on the wall clock, on addresses or on what an earlier seed left
// takes another path the next time.
struct TSameRun {
  std::uint32_t Seed;
  int Steps;
  int More;  // steps of the longer run beyond Steps
};
const TSameRun SameRuns[] = {{2031, 24, 10}, {1046, 20, 8}, {7, 22, 9}};

void PrintTo(const TSameRun& R, std::ostream* Os) { *Os << "seed " << R.Seed << ", " << R.Steps << " steps"; }
std::string SameRunName(const ::testing::TestParamInfo<TSameRun>& Info) {
  return "Seed" + std::to_string(Info.param.Seed) + "Step" + std::to_string(Info.param.Steps);
}

// Empty when Shorter is Longer, or (Prefix) its first lines; else where
// they part.
std::string Parting(const std::vector<std::string>& Shorter, const std::vector<std::string>& Longer, bool Prefix) {
  std::size_t i = 0;
  while (i < Shorter.size() && i < Longer.size() && Shorter[i] == Longer[i]) ++i;
  if (i == Shorter.size() && (Prefix || i == Longer.size())) return "";
  const auto at = [i](const std::vector<std::string>& T) { return i < T.size() ? T[i] : std::string("(the end)"); };
  std::string s = "the traces part at line " + std::to_string(i + 1) + ":\n  one:   " + at(Shorter) +
                  "\n  other: " + at(Longer) + "\n  after:";
  for (std::size_t k = i > 3 ? i - 3 : 0; k < i; ++k) s += "\n    " + Shorter[k];
  return s;
}

class EventDriverSameRun : public EventDriver, public ::testing::WithParamInterface<TSameRun> {
 protected:
  TResult Traced(std::uint32_t Seed, int Steps) {
    return RunSeedFor(Seed, Steps, MonitorsOf(Seed), true, true, true, true);
  }
};

TEST_P(EventDriverSameRun, TakesOnePath) {
  const TSameRun& r = GetParam();
  const TResult first = Traced(r.Seed, r.Steps);
  ASSERT_TRUE(first.Fault.empty()) << first.Fault;
  ASSERT_EQ(first.StepsRun, r.Steps);
  // The trace holds every step, and handlers that acted: a path that could part.
  const std::string last = std::to_string(r.Steps) + ": ";
  EXPECT_TRUE(std::any_of(first.Trace.begin(), first.Trace.end(),
                          [&](const std::string& l) { return l.rfind(last, 0) == 0; }))
      << "no line for step " << r.Steps;
  EXPECT_TRUE(std::any_of(first.Trace.begin(), first.Trace.end(),
                          [](const std::string& l) { return l.rfind("  inside ", 0) == 0; }))
      << "no handler acted; pick a seed whose handlers act";
  // Another seed in between leaves what it leaves process-wide.
  ASSERT_TRUE(Traced(r.Seed + 1, r.Steps).Fault.empty());
  const TResult again = Traced(r.Seed, r.Steps);
  EXPECT_EQ(Parting(first.Trace, again.Trace, false), "") << "seed " << r.Seed << " run again";
  const TResult longer = Traced(r.Seed, r.Steps + r.More);
  EXPECT_GT(longer.Trace.size(), first.Trace.size());
  EXPECT_EQ(Parting(first.Trace, longer.Trace, true), "")
      << "seed " << r.Seed << " to " << r.Steps << " steps, then to " << r.Steps + r.More;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventDriverSameRun, ::testing::ValuesIn(SameRuns), SameRunName);

// RYX_EVENT_SEED=<n> or <n>-<m>, RYX_EVENT_STEPS=<steps> (default 60).
TEST_F(EventDriver, FromTheEnvironment) {
  const char* seeds = std::getenv("RYX_EVENT_SEED");
  if (seeds == nullptr) GTEST_SKIP() << "RYX_EVENT_SEED not set";
  const char* steps = std::getenv("RYX_EVENT_STEPS");
  char* end = nullptr;
  const auto first = std::uint32_t(std::strtoul(seeds, &end, 10));
  const auto last = (end != nullptr && *end == '-') ? std::uint32_t(std::strtoul(end + 1, nullptr, 10)) : first;
  RunSeeds(first, last, steps != nullptr ? std::atoi(steps) : StepsPerSeed);
  // What the seeds reached: for each event, the slots that took the
  // driver's handler, the slots the library holds, and the firings.
  for (const TRow& r : Rows())
    std::printf("  %-48s wired %6zu  held %6zu  fired %8zu\n", (std::string(r.Class) + "::" + r.Event).c_str(), r.Wired,
                r.Filled, r.Fired);
}

// Every row reaches objects of its class: its slot took the driver's
// handler, or the library holds it (an owner's own change handler). A round
// brings what the library makes on demand (pop-ups, windows, dialogs).
TEST_F(EventDriver, EveryRowMeetsItsObjects) {
  for (TRow& r : Rows()) r.Wired = r.Filled = 0;
  TScopedMonitors monitors({monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true}});
  TVirtualClock clock;
  TResult result;
  {
    TDriver driver(1, 0, clock);
    driver.SetTour(true);
    result = driver.Run();
  }
  SetDesktopCompositionForTest(false);
  PumpPending();
  EXPECT_TRUE(result.Fault.empty()) << result.Fault;
  for (const TRow& r : Rows())
    EXPECT_GT(r.Wired + r.Filled, 0u) << r.Class << "::" << r.Event << " met no object";
}

// Every event the library declares has its row, and every row names one it
// declares: the rows are the registered ones, not text a comment holds.
TEST(EventDriverRows, MatchTheEventsDeclared) {
  const std::string command = std::string("python3 ") + RYX_SOURCE_DIR + "/scripts/check-events --list";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> declared;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (!s.empty()) declared.insert(s);
  }
  ASSERT_EQ(pclose(pipe), 0);
  ASSERT_FALSE(declared.empty());
  std::set<std::string> rows;
  for (const TRow& r : Rows()) {
    std::string c = r.Class;
    if (c.rfind("::", 0) == 0) c = c.substr(2);
    EXPECT_TRUE(rows.insert(c + "::" + r.Event).second) << "two rows for " << c << "::" << r.Event;
  }
  for (const std::string& d : declared) EXPECT_TRUE(rows.count(d)) << d << " is declared but has no row";
  for (const std::string& r : rows) EXPECT_TRUE(declared.count(r)) << r << " has a row but is not declared";
}

}  // namespace
}  // namespace eventdriver
