// Real forms as the owners of the bootloader client and the window-position
// component: the hooks they put on the form's events, the form's own handlers
// still running behind them, and the hooks coming out in any order.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GraphicsObjects.h"
#include "programmer/QvFormSR.h"
#include "programmer/QvMessage.h"
#include "tests/programmer/BootloadSupport.h"

using namespace bootload_test;

namespace {

class FormOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    SetQvMessageSink([this](const String& Text) { Messages.push_back(Text); });
  }
  void TearDown() override {
    SetQvMessageSink(nullptr);
    PumpPending();
  }
  static std::unique_ptr<TForm> NewForm() {
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    return form;
  }
  std::vector<String> Messages;
};

// A form with its own handlers, as a designed window has them before its
// components load.
struct TCounted {
  int Shows = 0, Queries = 0, Destroys = 0;
  bool Allow = true;
  void Attach(TCustomForm& form) {
    form.OnShow = [this](TObject*) { ++Shows; };
    form.OnCloseQuery = [this](TObject*, bool& can) {
      ++Queries;
      can = Allow;
    };
    form.OnDestroy = [this](TObject*) { ++Destroys; };
  }
};

TEST_F(FormOwnerTest, BootloadGuardsItsFormWhileARunGoesOn) {
  test_support::TBootloaderOptions options;
  options.Silent = true;  // a run that lasts a few seconds
  test_support::TBootloaderSimulator sim(options);
  test_support::TScopedSerialAlias alias(u"COM42", sim.SlavePath());
  TTempHome home;
  auto form = NewForm();
  TCounted own;
  own.Attach(*form);
  // A hook underneath the guard that goes away first must not take the guard with it.
  auto* sr = new TQvFormSR(form.get());
  sr->Loaded();
  auto* boot = new TQvBootload(form.get());  // owned by the form
  delete sr;
  TRecorder rec;
  rec.Attach(*boot);
  boot->SetComPort(u"COM42");
  EXPECT_TRUE(form->CloseQuery());
  boot->CheckBLS();
  ASSERT_FALSE(boot->QvBootCanClose());

  // The form's own refusal stands alone: the guard adds nothing to it.
  own.Allow = false;
  EXPECT_FALSE(form->CloseQuery());
  EXPECT_TRUE(rec.Events.empty());
  EXPECT_TRUE(form->Enabled());

  own.Allow = true;
  form->Close();  // through the form's own close path
  EXPECT_EQ(own.Queries, 3);
  EXPECT_FALSE(form->Enabled());
  EXPECT_TRUE(form->AlphaBlend());
  EXPECT_EQ(form->AlphaBlendValue(), 230);
  EXPECT_EQ(Messages, std::vector<String>{u"Wait for RuVuzeroziru Thread end"});
  EXPECT_EQ(rec.Events, std::vector<std::string>{"wait"});

  ASSERT_TRUE(PumpUntil([&] { return rec.Ends == 1; }));
  EXPECT_TRUE(form->Enabled());
  // The close asked for during the run is made once it is over.
  ASSERT_TRUE(PumpUntil([&] { return own.Queries == 4; }));
  EXPECT_TRUE(form->CloseQuery());

  // Gone before the form: the form keeps only its own handler.
  delete boot;
  EXPECT_TRUE(form->CloseQuery());
  EXPECT_EQ(own.Queries, 6);

  // One still owned when the form goes is destroyed with it, touching nothing of the form.
  new TQvBootload(form.get());
  form.reset();
  EXPECT_EQ(own.Destroys, 1);
}

// A window made the way the program makes its main window: the component is
// created in the form's constructor and loaded with it.
class TPositionedForm : public TForm {
 public:
  explicit TPositionedForm(TCounted& own) : TForm(nullptr) {
    SetName(u"MainForm");
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 300, 200);
    own.Attach(*this);
    SR = new TQvFormSR(this);
  }
  TQvFormSR* SR;
};

std::unique_ptr<TPositionedForm> MakePositioned(TCounted& own) {
  auto form = std::make_unique<TPositionedForm>(own);
  form->AfterConstruction();
  return form;
}

TEST_F(FormOwnerTest, FormSRKeepsTheWindowPlaceThroughItsEvents) {
  TTempHome home;
  ASSERT_NE(Screen, nullptr);
  const Integer sw = Screen->Width(), sh = Screen->Height();
  ASSERT_GT(sw, 400);
  ASSERT_GT(sh, 300);
  TCounted own;
  {
    auto form = MakePositioned(own);
    EXPECT_EQ(form->Position(), poDefaultPosOnly);
    form->Show();  // first run: the designed size, centred
    EXPECT_EQ(std::make_tuple(form->Left(), form->Top(), form->Width(), form->Height()),
              std::make_tuple((sw - 300) / 2, (sh - 200) / 2, 300, 200));
    EXPECT_EQ(own.Shows, 1);
    form->SetBounds(40, 30, 320, 240);
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(own.Queries, 1);
  }
  EXPECT_EQ(own.Destroys, 1);

  {
    auto form = MakePositioned(own);
    form->Show();
    EXPECT_EQ(std::make_tuple(form->Left(), form->Top(), form->Width(), form->Height()),
              std::make_tuple(40, 30, 320, 240));
    // Shown again, the window stays where it was put meanwhile.
    form->SetBounds(60, 70, 320, 240);
    form->Hide();
    form->Show();
    EXPECT_EQ(std::make_tuple(form->Left(), form->Top()), std::make_tuple(60, 70));
    EXPECT_EQ(own.Shows, 3);
    form->SetWindowState(wsMaximized);
  }
  EXPECT_EQ(own.Destroys, 2);

  {
    auto form = MakePositioned(own);
    form->Show();
    EXPECT_EQ(form->WindowState(), wsMaximized);
  }

  // A window that is never shown stores nothing.
  {
    auto form = MakePositioned(own);
    form->SetWindowState(wsNormal);
  }
  auto form = MakePositioned(own);
  form->Show();
  EXPECT_EQ(form->WindowState(), wsMaximized);
}

// A window place stored in an earlier run (at another scale, or with other
// monitors) comes back on a monitor's work area, whole, wherever it was
// stored: a table of stored places x scales x monitor layouts, for a window
// like the program's main window (fixed size, its place restored) and for
// one that scales with its monitor and has its size restored too.
namespace {

// A window designed at 96 pixels per inch, whose place is kept in the INI
// file Ini (the same reading as from the registry, without a disk flush per
// value: the table below stores hundreds of places).
class TPlacedForm : public TForm {
 public:
  TPlacedForm(bool Scales, bool OnlyPosition, const String& Ini) : TForm(nullptr) {
    SetName(u"PlacedForm");
    SetScaled(Scales);
    SetPixelsPerInch(96);
    SetBorderStyle(Scales ? bsSizeable : bsSingle);
    SetBounds(0, 0, 528, 225);
    SR = new TQvFormSR(this);
    SR->SetRestoreOnlyPosition(OnlyPosition);
    SR->SetUseRegistry(false);
    SR->SetIniFileName(Ini);
  }
  TQvFormSR* SR;
};

struct TStoredPlace {
  const char* What;
  const char16_t* Left;  // nullptr: not stored
  const char16_t* Top;
  const char16_t* Width;  // nullptr: not stored
  const char16_t* Height;
};

struct TMonitorLayout {
  const char* What;
  // At scale 1: the monitors as a 96 PPI toolkit reports them.
  std::vector<monitors_internal::TVirtualMonitor> Monitors;
};

// The toolkit scales the screen (its coordinates shrink, as with its scale
// factor) or the monitors report more pixels per inch (a scaling window grows).
struct TScale {
  const char* What;
  double Factor;
  bool ToolkitScale;
};

// Writes the place as an earlier run left it (a value not stored is absent).
void StorePlace(const std::string& Ini, const TStoredPlace& P) {
  std::ofstream out(Ini, std::ios::trunc);
  out << "[PlacedForm]\n";
  const std::pair<const char*, const char16_t*> values[] = {
      {"Left", P.Left}, {"Top", P.Top}, {"Width", P.Width}, {"Height", P.Height}};
  for (auto [name, text] : values)
    if (text != nullptr) out << name << "=" << StringToUtf8(text) << "\n";
}

TRect Scaled(const TRect& R, double F) {
  auto s = [F](Integer v) { return Integer(std::lround(v / F)); };
  return TRect{s(R.Left), s(R.Top), s(R.Right), s(R.Bottom)};
}

}  // namespace

TEST_F(FormOwnerTest, StoredPlaceComesOntoAWorkAreaWholeAtAnyScale) {
  using monitors_internal::TVirtualMonitor;
  const TStoredPlace places[] = {
      {"the place saved at 96 that ran off at 150 %", u"376", u"414", nullptr, nullptr},
      {"well inside", u"100", u"80", u"600", u"300"},
      {"past the right edge", u"1100", u"100", u"600", u"300"},
      {"past the bottom edge", u"100", u"900", u"600", u"300"},
      {"above and left of every monitor", u"-300", u"-200", u"600", u"300"},
      {"where no monitor is", u"50000", u"40000", u"600", u"300"},
      {"numbers beyond any screen", u"2147483647", u"-2147483648", u"2147483647", u"-5"},
      {"on the second monitor, if any", u"1500", u"200", u"600", u"300"},
      {"astride two monitors", u"1000", u"300", u"600", u"300"},
      {"larger than any monitor", u"0", u"0", u"5000", u"4000"},
      {"nothing stored", nullptr, nullptr, nullptr, nullptr},
  };
  const TMonitorLayout layouts[] = {
      {"one monitor with a panel at the bottom",
       {TVirtualMonitor{u"A", TRect{0, 0, 1280, 1024}, TRect{0, 0, 1280, 984}, 96, true}}},
      {"two side by side, the second wider",
       {TVirtualMonitor{u"A", TRect{0, 0, 1280, 1024}, TRect{0, 0, 1280, 984}, 96, true},
        TVirtualMonitor{u"B", TRect{1280, 0, 3200, 1080}, {}, 96, false}}},
      {"the second left of the first and higher",
       {TVirtualMonitor{u"A", TRect{0, 0, 1920, 1080}, TRect{0, 32, 1920, 1080}, 96, true},
        TVirtualMonitor{u"B", TRect{-1280, -300, 0, 724}, {}, 96, false}}},
      {"one small monitor", {TVirtualMonitor{u"A", TRect{0, 0, 800, 600}, {}, 96, true}}},
  };
  const TScale scales[] = {{"100 %", 1.0, false},
                           {"toolkit at 150 %", 1.5, true},
                           {"toolkit at 200 %", 2.0, true},
                           {"monitors at 144 PPI", 1.5, false}};
  for (const bool scales_with_monitor : {false, true}) {
    for (const TMonitorLayout& layout : layouts) {
      for (const TScale& scale : scales) {
        std::vector<TVirtualMonitor> monitors = layout.Monitors;
        for (TVirtualMonitor& m : monitors) {
          if (scale.ToolkitScale) {
            m.Bounds = Scaled(m.Bounds, scale.Factor);
            if (!m.WorkArea.IsEmpty()) m.WorkArea = Scaled(m.WorkArea, scale.Factor);
          } else {
            m.PixelsPerInch = Integer(std::lround(96 * scale.Factor));
          }
        }
        const TScopedMonitors scoped(monitors);
        // One window per case of monitors; each stored place is restored
        // into it from where it first showed.
        TTempHome home;
        const std::string ini = home.Path() + "/places.ini";
        auto form = std::make_unique<TPlacedForm>(scales_with_monitor, !scales_with_monitor, Utf8ToString(ini));
        form->AfterConstruction();
        form->Show();
        const TRect shown = form->BoundsRect();
        for (const TStoredPlace& place : places) {
          SCOPED_TRACE(std::string(scales_with_monitor ? "a scaling window with its size" : "a fixed window") +
                       ", " + layout.What + ", " + scale.What + ", " + place.What);
          StorePlace(ini, place);
          form->SetBounds(shown.Left, shown.Top, shown.Width(), shown.Height());
          form->SR->RestorePos();
          const TRect r = form->BoundsRect();
          ASSERT_GT(r.Width(), 0);
          ASSERT_GT(r.Height(), 0);
          // On one monitor's work area: whole along each axis it fits, from
          // the work area's start along one it does not.
          bool placed = false;
          for (Integer i = 0; i < Screen->MonitorCount(); ++i) {
            const TRect w = Screen->Monitors(i)->WorkareaRect();
            const bool across = r.Width() <= w.Width() ? r.Left >= w.Left && r.Right <= w.Right : r.Left == w.Left;
            const bool down = r.Height() <= w.Height() ? r.Top >= w.Top && r.Bottom <= w.Bottom : r.Top == w.Top;
            placed = placed || (across && down);
          }
          EXPECT_TRUE(placed) << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height();
          // A place that is whole on a work area at the size the window gets
          // is kept as stored; a stored size is as at 96 PPI, so a scaling
          // window at 144 is half as large again, once.
          if (place.Left == nullptr || place.Width == nullptr || std::string(place.What).starts_with("numbers")) continue;
          const Integer ppi = scales_with_monitor ? form->CurrentPPI() : 96;
          const Integer w = scales_with_monitor ? MulDiv(std::stoi(StringToUtf8(place.Width)), ppi, 96) : shown.Width();
          const Integer h = scales_with_monitor ? MulDiv(std::stoi(StringToUtf8(place.Height)), ppi, 96) : shown.Height();
          const TRect asked = Bounds(std::stoi(StringToUtf8(place.Left)), std::stoi(StringToUtf8(place.Top)), w, h);
          bool fits = false;
          for (Integer i = 0; i < Screen->MonitorCount(); ++i) {
            const TRect a = Screen->Monitors(i)->WorkareaRect();
            fits = fits || (asked.Left >= a.Left && asked.Top >= a.Top && asked.Right <= a.Right && asked.Bottom <= a.Bottom);
          }
          if (fits) {
            EXPECT_EQ(r, asked);
          }
        }
      }
    }
  }
}

TEST_F(FormOwnerTest, HooksComeOutInAnyOrder) {
  TTempHome home;
  TComponent plain(nullptr);
  EXPECT_THROW(TQvFormSR refused(&plain), EInvalidCast);
  EXPECT_THROW(TQvFormSR none(nullptr), EInvalidCast);
  EXPECT_EQ(plain.ComponentCount(), 0);

  auto form = NewForm();
  form->SetName(u"Other");
  form->SetBounds(5, 5, 300, 200);
  TCounted own;
  own.Attach(*form);
  // Both on one form, the position component hooked last (made after the
  // form was built, so its creator loads it).
  auto* boot = new TQvBootload(form.get());
  auto* sr = new TQvFormSR(form.get());
  sr->Loaded();
  sr->Loaded();  // a second load hooks nothing twice

  // The one underneath goes first: the chain above it still reaches the form's handler.
  delete boot;
  EXPECT_TRUE(form->CloseQuery());
  EXPECT_EQ(own.Queries, 1);
  form->Show();
  EXPECT_EQ(own.Shows, 1);
  EXPECT_EQ(form->Left(), (Screen->Width() - 300) / 2);  // still restored (first run: centred)

  // Then the other: the form is back to its own handlers, called once each.
  const Integer left = form->Left();
  delete sr;
  form->Hide();
  form->SetLeft(left + 7);
  form->Show();
  EXPECT_EQ(form->Left(), left + 7);
  EXPECT_EQ(own.Shows, 2);
  EXPECT_TRUE(form->CloseQuery());
  EXPECT_EQ(own.Queries, 2);
  form.reset();
  EXPECT_EQ(own.Destroys, 1);
}

}  // namespace
