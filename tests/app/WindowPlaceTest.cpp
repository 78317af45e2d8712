// Where the main window opens: a place stored by an earlier run (on another
// screen, at another scale, or damaged) always brings the window onto one
// monitor's work area, whole, and a place that is whole on one now is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "platform/rtl/Registry.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/app/DialogsFixture.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace app_test;
using monitors_internal::TVirtualMonitor;

namespace window_place_test {

// A layout of monitors as a toolkit at scale 1 reports them.
struct TLayout {
  const char* What;
  std::vector<TVirtualMonitor> Monitors;
};

// Scale of the desktop: the toolkit's (its coordinates shrink by the factor,
// as the program meets a scaled X screen), or the monitors' pixels per inch.
struct TScale {
  const char* What;
  double Factor;
  bool Toolkit;
};

// A stored place, made from the primary work area A and the bounding box
// of every monitor B, both at the scale of the case; Text replaces both
// numbers when set (damaged values).
struct TPlace {
  const char* What;
  TPoint (*At)(const TRect& A, const TRect& B);
  const char16_t* Left = nullptr;
  const char16_t* Top = nullptr;
  bool Stored = true;
  const char16_t* Width = nullptr;  // a size stored beside the place
  const char16_t* Height = nullptr;
};

TRect Shrunk(const TRect& R, double F) {
  auto s = [F](Integer v) { return Integer(std::lround(v / F)); };
  return TRect{s(R.Left), s(R.Top), s(R.Right), s(R.Bottom)};
}

bool Inside(const TRect& R, const TRect& Area) {
  return R.Left >= Area.Left && R.Top >= Area.Top && R.Right <= Area.Right && R.Bottom <= Area.Bottom;
}

// Whole on the work area along each axis where the window fits it, from
// its start along an axis where the window is larger.
bool PlacedOn(const TRect& R, const TRect& W) {
  const bool across = R.Width() <= W.Width() ? R.Left >= W.Left && R.Right <= W.Right : R.Left == W.Left;
  const bool down = R.Height() <= W.Height() ? R.Top >= W.Top && R.Bottom <= W.Bottom : R.Top == W.Top;
  return across && down;
}

Integer Overlap(const TRect& A, const TRect& B) {
  const Integer w = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  const Integer h = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

class MainWindowPlaceTest : public DialogsTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // The start-up check finds nothing (it never runs here: no timer fires).
    setenv(kUpdateUrlVariable, ("http://127.0.0.1:" + std::to_string(test_support::TLoopbackHttpServer::ClosedPort()) +
                                "/none.inf").c_str(), 1);
    FPrevious = SetMessageBoxAnswerer([this](const TMessageBoxRequest& r) {
      Boxes.push_back(StringToUtf8(r.Caption + u"|" + r.Text));
      return r.Buttons.front();
    });
  }
  void TearDown() override {
    SetMessageBoxAnswerer(std::move(FPrevious));
    unsetenv(kUpdateUrlVariable);
    DialogsTest::TearDown();
  }
  // The window as start-up makes and shows it; its place is stored when it goes.
  std::unique_ptr<TForm1> Open() {
    auto form = Make<TForm1>();
    form->Show();
    return form;
  }
  // Writes the place as an earlier run left it under the window's key.
  static void Store(const String& Key, const String* Left, const String* Top, const char16_t* Width,
                    const char16_t* Height) {
    TRegistry reg;
    reg.DeleteKey(Key);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    if (Left != nullptr) reg.WriteString(u"Left", *Left);
    if (Top != nullptr) reg.WriteString(u"Top", *Top);
    if (Width != nullptr) reg.WriteString(u"Width", Width);
    if (Height != nullptr) reg.WriteString(u"Height", Height);
    reg.WriteString(u"maximized", u"0");
    reg.CloseKey();
  }
  std::vector<std::string> Boxes;

 private:
  TMessageBoxAnswerer FPrevious;
};

const std::vector<TLayout>& Layouts() {
  static const std::vector<TLayout> layouts = {
      {"one monitor with a panel at the bottom",
       {TVirtualMonitor{u"A", TRect{0, 0, 1280, 1024}, TRect{0, 0, 1280, 984}, 96, true}}},
      {"a second monitor right of the primary",
       {TVirtualMonitor{u"A", TRect{0, 0, 1280, 1024}, TRect{0, 0, 1280, 984}, 96, true},
        TVirtualMonitor{u"B", TRect{1280, 0, 3200, 1080}, {}, 96, false}}},
      {"a second monitor below the primary",
       {TVirtualMonitor{u"A", TRect{0, 0, 1280, 1024}, TRect{0, 0, 1280, 984}, 96, true},
        TVirtualMonitor{u"B", TRect{-200, 1024, 1720, 2104}, TRect{-200, 1024, 1720, 2064}, 96, false}}},
      {"a second monitor left of the primary, and higher",
       {TVirtualMonitor{u"A", TRect{0, 0, 1920, 1080}, TRect{0, 32, 1920, 1080}, 96, true},
        TVirtualMonitor{u"B", TRect{-1280, -300, 0, 724}, {}, 96, false}}},
      {"one small monitor", {TVirtualMonitor{u"A", TRect{0, 0, 800, 600}, TRect{0, 0, 800, 570}, 96, true}}},
  };
  return layouts;
}

// One layout of monitors a test: each at every scale, with every stored place.
TEST_P(MainWindowPlaceTest, AStoredPlaceComesOntoAWorkAreaWholeAtAnyScaleAndStays) {
  const TLayout& layout = Layouts()[GetParam()];
  // The window does not scale with its monitor: pixels per inch change
  // nothing of its own size (a scaling window's table is the component's).
  const TScale scales[] = {{"toolkit at 100 %", 1.0, true},
                           {"toolkit at 125 %", 1.25, true},
                           {"toolkit at 150 %", 1.5, true},
                           {"toolkit at 200 %", 2.0, true},
                           {"monitors at 144 PPI", 1.5, false}};
  const TPlace places[] = {
      {"on screen", [](const TRect& A, const TRect&) { return TPoint{A.Left + 20, A.Top + 20}; }},
      {"saved near the corner at 96 PPI (376, 414)", [](const TRect&, const TRect&) { return TPoint{376, 414}; }},
      {"off the right edge", [](const TRect& A, const TRect&) { return TPoint{A.Right - 100, A.Top + 40}; }},
      {"off the bottom edge", [](const TRect& A, const TRect&) { return TPoint{A.Left + 40, A.Bottom - 50}; }},
      {"off the left edge", [](const TRect& A, const TRect&) { return TPoint{A.Left - 300, A.Top + 40}; }},
      {"off the top edge", [](const TRect& A, const TRect&) { return TPoint{A.Left + 40, A.Top - 120}; }},
      {"on a monitor that is gone", [](const TRect&, const TRect& B) { return TPoint{B.Right + 700, B.Top + 100}; }},
      {"negative", [](const TRect&, const TRect&) { return TPoint{-400, -300}; }},
      {"beyond any screen's numbers", nullptr, u"-2147483648", u"2147483647"},
      {"damaged numbers", nullptr, u"12x", u""},
      {"with a stored size larger than the work area",
       [](const TRect& A, const TRect&) { return TPoint{A.Left, A.Top}; }, nullptr, nullptr, true, u"5000", u"4000"},
      {"nothing stored", nullptr, nullptr, nullptr, false},
  };
  // The window's key and its designed size, from a window that was never placed.
  String key;
  TPoint size;
  {
    auto probe = Make<TForm1>();
    probe->QvFormSR1->ReadRegINI(u"comPort", u"");  // computes the keys
    key = probe->QvFormSR1->AppRegKey();
    size = TPoint{probe->Width(), probe->Height()};
  }
  ASSERT_FALSE(key.empty());
  {
    for (const TScale& scale : scales) {
      std::vector<TVirtualMonitor> monitors = layout.Monitors;
      for (TVirtualMonitor& m : monitors) {
        if (scale.Toolkit) {
          m.Bounds = Shrunk(m.Bounds, scale.Factor);
          if (!m.WorkArea.IsEmpty()) m.WorkArea = Shrunk(m.WorkArea, scale.Factor);
        } else {
          m.PixelsPerInch = Integer(std::lround(96 * scale.Factor));
        }
      }
      const TScopedMonitors scoped(monitors);
      std::vector<TRect> areas, bounds;
      TRect all;
      for (Integer i = 0; i < Screen->MonitorCount(); ++i) {
        areas.push_back(Screen->Monitors(i)->WorkareaRect());
        bounds.push_back(Screen->Monitors(i)->BoundsRect());
        all = i == 0 ? bounds.back() : TRect{std::min(all.Left, bounds.back().Left), std::min(all.Top, bounds.back().Top),
                                             std::max(all.Right, bounds.back().Right),
                                             std::max(all.Bottom, bounds.back().Bottom)};
      }
      const TRect primary = Screen->PrimaryMonitor()->WorkareaRect();
      for (const TPlace& place : places) {
        SCOPED_TRACE(std::string(layout.What) + ", " + scale.What + ", " + place.What);
        TRect asked;
        if (place.At != nullptr) {
          const TPoint p = place.At(primary, all);
          asked = Bounds(p.X, p.Y, size.X, size.Y);
          const String l = IntToStr(p.X), t = IntToStr(p.Y);
          Store(key, &l, &t, place.Width, place.Height);
        } else if (place.Stored) {
          const String l = place.Left, t = place.Top;
          Store(key, &l, &t, nullptr, nullptr);
        } else {
          TRegistry().DeleteKey(key);
        }
        TRect first;
        {
          auto form = Open();
          first = form->BoundsRect();
          // The window cannot be resized: its size is its own, whatever was stored.
          EXPECT_EQ(TPoint(first.Width(), first.Height()), size);
          const bool placed = std::any_of(areas.begin(), areas.end(), [&](const TRect& w) { return PlacedOn(first, w); });
          EXPECT_TRUE(placed) << "opened at " << first.Left << "," << first.Top << " " << first.Width() << "x"
                              << first.Height();
          if (place.At != nullptr) {
            if (std::any_of(areas.begin(), areas.end(), [&](const TRect& w) { return Inside(asked, w); })) {
              // Whole on a work area as stored: kept.
              EXPECT_EQ(first, asked);
            } else {
              // Partly on a monitor: onto the monitor that held most of it.
              Integer most = 0;
              std::size_t best = 0;
              for (std::size_t i = 0; i < bounds.size(); ++i)
                if (const Integer o = Overlap(asked, bounds[i]); o > most) {
                  most = o;
                  best = i;
                }
              if (most > 0) {
                EXPECT_TRUE(PlacedOn(first, areas[best])) << "not on the monitor that held most of it";
              }
            }
          }
        }
        // The place it opened at is stored as it goes, and the next start
        // opens it there again: nothing drifts.
        EXPECT_EQ(Open()->BoundsRect(), first) << "moved at the next start";
      }
    }
  }
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

std::string LayoutName(const ::testing::TestParamInfo<std::size_t>& Info) {
  const char* names[] = {"OneMonitor", "SecondRight", "SecondBelow", "SecondLeft", "OneSmall"};
  return names[Info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, MainWindowPlaceTest, ::testing::Range(std::size_t{0}, Layouts().size()),
                         LayoutName);

}  // namespace window_place_test
