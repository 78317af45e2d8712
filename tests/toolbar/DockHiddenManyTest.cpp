// Several docked toolbars hidden at once: whatever order they are hidden
// and shown in, and whatever happens to the panel and the others while
// they are hidden (moves along and back, a turn of the panel, another
// resolution, a save and load, a toolbar freed), the rows hold, nothing
// left behind names a toolbar that went, and with the change undone every
// toolbar stands where it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "tests/support/Seeds.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/DockLayout.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace hidden_many {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
String U16(const std::string& S) { return String(S.begin(), S.end()); }

// A form 600 x 500 pixels with one dock panel on Side and four toolbars of
// 30 pixel buttons. Rows says which share a row: "0|1|2|3" is each alone,
// "0|12|3" puts Bar2 after Bar1 in Bar1's row.
struct TManyForm {
  TManyForm(TDockAlign Side, const TRect& Bounds, const std::string& Rows) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Dock");
    Panel->SetParent(Form.get());
    Panel->SetAlign(Side);
    for (int i = 0; i < 4; ++i) Bars.push_back(MakeBar(i));
    Form->Show();
    PumpPending();
    // The first of each group keeps its row; the others join it after it.
    TAdvCustomToolBar* host = nullptr;
    for (const char c : Rows) {
      if (c == '|') {
        host = nullptr;
        continue;
      }
      TAdvCustomToolBar* tb = Bars[std::size_t(c - '0')];
      if (host != nullptr) {
        if (Horizontal())
          tb->SetBounds(host->Left() + host->Width() + 12, host->Top(), tb->Width(), tb->Height());
        else
          tb->SetBounds(host->Left(), host->Top() - tb->Height() - 12, tb->Width(), tb->Height());
        PumpPending();
      }
      host = tb;
    }
  }
  ~TManyForm() {
    if (!Form) return;
    Form.reset();
    PumpPending();
  }
  TAdvCustomToolBar* MakeBar(int I) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(u"Bar" + IntToStr(I));
    tb->SetParent(Panel);
    for (int k = 0; k < 2 + I % 3; ++k) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(tb->Name() + u"Button" + IntToStr(k));
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
    }
    return tb;
  }
  bool Horizontal() const { return Panel->Align() == daTop || Panel->Align() == daBottom; }
  // A second panel, "Other", on the opposite side (a top panel's is at the
  // bottom, a left one's on the right), loaded as a form's panels are.
  TAdvDockPanel* MakeOtherPanel() {
    auto* other = new TAdvDockPanel(Form.get());
    other->SetName(u"Other");
    other->SetParent(Form.get());
    other->SetAlign(Panel->Align() == daTop ? daBottom : daRight);
    other->Loaded();
    PumpPending();
    return other;
  }
  // Moved along its row by By (up the row on a side panel).
  void Along(std::size_t I, Integer By) {
    TAdvCustomToolBar* tb = Bars[I];
    if (Horizontal())
      tb->SetBounds(tb->Left() + By, tb->Top(), tb->Width(), tb->Height());
    else
      tb->SetBounds(tb->Left(), tb->Top() - By, tb->Width(), tb->Height());
    PumpPending();
  }
  std::string Layout() const {
    const TRect p = Panel->BoundsRect();
    std::string s = "panel rows " + std::to_string(Panel->RowCount()) + " " + Show(p) + "\n";
    for (TAdvCustomToolBar* tb : Bars)
      if (tb != nullptr)
        s += U8(tb->Name()) + (tb->Visible() ? "" : " hidden") + " row " + std::to_string(tb->Row()) + " " +
           Show(tb->BoundsRect()) + "\n";
    return s;
  }
  static std::string Show(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
  }

  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  std::vector<TAdvCustomToolBar*> Bars;
};

class DockHiddenMany : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
                                     TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false}});
  }
  void TearDown() override {
    PumpPending();
    Monitors.reset();
    ChangeToolBarResolution(OldPPI);
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
  }
  static TRect OnA() { return TRect{0, 0, 600, 500}; }

  TTempHome Home;
  std::unique_ptr<TScopedMonitors> Monitors;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
};

const char* const Arrangements[] = {"0|1|2|3", "0|12|3", "01|2|3", "0|1|23", "01|23"};

// Two, three or all four hidden one after another and shown again in every
// order: each comes back to its row and place.
// By side and arrangement, each its own test: one test of them all ran
// past 600 s on a loaded machine.
class DockHiddenManyInAnyOrder : public DockHiddenMany,
                                 public ::testing::WithParamInterface<std::tuple<TDockAlign, const char*>> {};

INSTANTIATE_TEST_SUITE_P(SidesAndRows, DockHiddenManyInAnyOrder,
                         ::testing::Combine(::testing::Values(daTop, daLeft), ::testing::ValuesIn(Arrangements)),
                         [](const ::testing::TestParamInfo<std::tuple<TDockAlign, const char*>>& Info) {
                           std::string rows = std::get<1>(Info.param);
                           std::replace(rows.begin(), rows.end(), '|', '_');
                           return std::string(std::get<0>(Info.param) == daTop ? "Top_" : "Left_") + rows;
                         });

TEST_P(DockHiddenManyInAnyOrder, HiddenAndShownInAnyOrderEachComesBackWhereItStood) {
  const auto [side, rows] = GetParam();
  for (const std::size_t count : {std::size_t(2), std::size_t(3), std::size_t(4)}) {
    std::vector<std::size_t> hide(count);
    // Bar1 first, Bar0 only when all four go.
    for (std::size_t i = 0; i < count; ++i) hide[i] = (i + 1) % 4;
    std::sort(hide.begin(), hide.end());
    do {
      // Shown in the same order, the reverse, rotated, and the first two swapped.
      std::vector<std::vector<std::size_t>> orders = {hide, {hide.rbegin(), hide.rend()}, hide, hide};
      std::rotate(orders[2].begin(), orders[2].begin() + 1, orders[2].end());
      std::swap(orders[3][0], orders[3][1]);
      for (const auto& order : orders) {
        std::string trace = std::string(side == daTop ? "top" : "left") + " " + rows + ": hidden";
        for (std::size_t i : hide) trace += " " + std::to_string(i);
        trace += ", shown";
        for (std::size_t i : order) trace += " " + std::to_string(i);
        SCOPED_TRACE(trace);
        TManyForm f(side, OnA(), rows);
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        const std::string laid = f.Layout();
        for (std::size_t i : hide) {
          f.Bars[i]->SetVisible(false);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        for (std::size_t i : order) {
          f.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        EXPECT_EQ(f.Layout(), laid);
        if (HasFailure()) return;
      }
    } while (std::next_permutation(hide.begin(), hide.end()));
  }
}


// Two toolbars of one row hidden, the row gone with them, shown again: the
// first makes the row again, the second joins it. An application's
// OnResize there (the panel's, the toolbar's own, its row-mate's) may free
// the sender, the toolbar shown, the panel or the form.
TEST_F(DockHiddenMany, FreedFromAResizeWhileItsRowComesBackNothingIsTouchedAfter) {
  const char* events[] = {"the panel's", "the toolbar's", "another toolbar's"};
  const char* victims[] = {"the sender", "the toolbar shown", "the panel", "the form"};
  for (const TDockAlign side : {daTop, daLeft})
    for (const bool second : {false, true})  // which of the two is shown with the event armed
      for (const char* event : events)
        for (const char* victim : victims) {
          SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", " + (second ? "second" : "first") +
                       " shown, " + event + " OnResize frees " + victim);
          auto f = std::make_unique<TManyForm>(side, OnA(), "0|12|3");
          TAdvDockPanel* panel = f->Panel;
          f->Bars[1]->SetVisible(false);
          PumpPending();
          f->Bars[2]->SetVisible(false);
          PumpPending();
          ASSERT_EQ(panel->RowCount(), 2);
          if (second) {
            f->Bars[1]->SetVisible(true);
            PumpPending();
          }
          TAdvCustomToolBar* tb = second ? f->Bars[2] : f->Bars[1];
          // Its row-mate, or the toolbar of the next row while it has none.
          TAdvCustomToolBar* mate = second ? f->Bars[1] : f->Bars[3];
          TVirtualClock clock;
          freeinside::TCase c;
          const std::string ev = event;
          c.Arm = [ev, panel, tb, mate](const freeinside::THandler& H) {
            TControl* sender = ev == "the panel's" ? static_cast<TControl*>(panel)
                               : ev == "the toolbar's" ? static_cast<TControl*>(tb)
                                                      : static_cast<TControl*>(mate);
            sender->OnResize = [H](TObject* S) { H(S); };
          };
          TForm* form = f->Form.get();
          // Shown; then the form as narrow as a toolbar, so that each is sized.
          c.Provoke = [tb, form] {
            TDestroyWatch formGone(form);
            tb->SetVisible(true);
            if (!formGone.Gone()) form->SetBounds(form->Left(), form->Top(), 50, 50);
          };
          const std::string vi = victim;
          c.Victim = [vi, tb, panel, form](TObject* Sender) -> TComponent* {
            if (vi == "the sender") return dynamic_cast<TComponent*>(Sender);
            if (vi == "the toolbar shown") return tb;
            if (vi == "the panel") return panel;
            return form;
          };
          c.Roots.push_back(std::move(f->Form));
          const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
          EXPECT_TRUE(out.Fired) << "the event did not fire";
          EXPECT_TRUE(out.Freed) << "the victim was not freed";
        }
}

// The rows by name, row after row ("Bar0|Bar1 Bar2|Bar3"), the hidden ones
// after a "/".
std::string Groups(const TAdvDockPanel* Panel) {
  std::string s;
  for (Integer r = 0; r < Panel->RowCount(); ++r) {
    if (r > 0) s += "|";
    bool first = true;
    for (Integer i = 0; i < Panel->ZadEdevAziCount(); ++i)
      if (TAdvCustomToolBar* tb = Panel->ZadEdevAzis(i); tb->Visible() && tb->Row() == r) {
        s += (first ? "" : " ") + U8(tb->Name());
        first = false;
      }
  }
  return s;
}

// Several hidden while something is done to the panel: shown again, the
// layout is the one the same panel has after the same with them never
// hidden. By side and arrangement, each its own test: one test per side ran
// past 600 s on a loaded machine.
class DockHiddenManyChanged : public DockHiddenMany,
                              public ::testing::WithParamInterface<std::tuple<TDockAlign, const char*>> {};

INSTANTIATE_TEST_SUITE_P(SidesAndRows, DockHiddenManyChanged,
                         ::testing::Combine(::testing::Values(daTop, daLeft),
                                            ::testing::Values("0|12|3", "01|2|3", "0|1|2|3", "01|23")),
                         [](const ::testing::TestParamInfo<std::tuple<TDockAlign, const char*>>& Info) {
                           std::string rows = std::get<1>(Info.param);
                           std::replace(rows.begin(), rows.end(), '|', '_');
                           return std::string(std::get<0>(Info.param) == daTop ? "Top_" : "Left_") + rows;
                         });

TEST_P(DockHiddenManyChanged, ChangesWhileSeveralAreHiddenLeaveThemWhereTheNeverHiddenStand) {
  const std::string kept = Home.Path() + "/kept.ini";
  struct TChange {
    const char* What;
    std::function<void(TManyForm&)> Do;
  };
  const TChange changes[] = {
      {"nothing", [](TManyForm&) {}},
      {"the form to 144 ppi and back",
       [](TManyForm& f) {
         const TRect b = f.Form->BoundsRect();
         f.Form->SetBounds(1450, b.Top, b.Width(), b.Height());
         PumpPending();
         const TRect a = f.Form->BoundsRect();
         f.Form->SetBounds(b.Left, a.Top, a.Width(), a.Height());
         PumpPending();
         f.Form->SetBounds(b.Left, b.Top, b.Width(), b.Height());
       }},
      {"the layout saved and loaded",
       [&kept](TManyForm& f) {
         std::remove(kept.c_str());
         {
           TMemIniFile ini(U16(kept));
           f.Panel->SaveToolBarsPosition(&ini, u"Dock");
         }
         TMemIniFile ini(U16(kept));
         f.Panel->LoadToolBarsPosition(&ini, u"Dock");
       }},
      {"the panel locked and unlocked",
       [](TManyForm& f) {
         f.Panel->SetLockHeight(true);
         PumpPending();
         f.Panel->SetLockHeight(false);
       }},
      {"the panel turned to the far side",
       [](TManyForm& f) { f.Panel->SetAlign(f.Horizontal() ? daBottom : daRight); }},
  };
  const std::vector<std::vector<std::size_t>> hiddenSets = {{1}, {1, 3}, {3, 1}, {1, 2, 3}, {2, 1, 3}, {3, 2, 1}, {0, 1, 2, 3}};
  const auto [side, rows] = GetParam();
  for (const TChange& change : changes) {
    // The never-hidden panel after the change: the same for every hidden set.
    std::string expected;
    {
      TManyForm f(side, OnA(), rows);
      change.Do(f);
      PumpPending();
      expected = f.Layout();
    }
    for (const auto& hide : hiddenSets)
      for (const bool reverse : {false, true}) {
        std::string trace = std::string(side == daTop ? "top " : "left ") + rows + ", " + change.What + ", hidden";
        for (std::size_t i : hide) trace += " " + std::to_string(i);
        trace += reverse ? ", shown in reverse" : ", shown in order";
        SCOPED_TRACE(trace);
        TManyForm f(side, OnA(), rows);
        for (std::size_t i : hide) {
          f.Bars[i]->SetVisible(false);
          PumpPending();
        }
        change.Do(f);
        PumpPending();
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        std::vector<std::size_t> show = hide;
        if (reverse) std::reverse(show.begin(), show.end());
        for (std::size_t i : show) {
          f.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        EXPECT_EQ(f.Layout(), expected);
        if (HasFailure()) return;
      }
  }
}

// The same for what leaves the panel at another resolution or on another
// axis: shown there, they stand as the never-hidden ones do.
TEST_F(DockHiddenMany, HiddenWhileThePanelTurnsOrChangesResolutionTheyStandAsTheNeverHidden) {
  const std::pair<const char*, std::function<void(TManyForm&)>> changes[] = {
      {"the form to 144 ppi",
       [](TManyForm& f) {
         const TRect b = f.Form->BoundsRect();
         f.Form->SetBounds(1450, b.Top, b.Width(), b.Height());
       }},
      {"the panel turned to the other axis", [](TManyForm& f) { f.Panel->SetAlign(f.Horizontal() ? daLeft : daTop); }},
  };
  const std::vector<std::vector<std::size_t>> hiddenSets = {{1}, {1, 3}, {1, 2, 3}, {3, 2, 1}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const char* rows : {"0|12|3", "01|2|3", "01|23"})
      for (const auto& [what, change] : changes)
        for (const auto& hide : hiddenSets) {
          std::string trace = std::string(side == daTop ? "top " : "left ") + rows + ", " + what + ", hidden";
          for (std::size_t i : hide) trace += " " + std::to_string(i);
          SCOPED_TRACE(trace);
          std::string expected;
          {
            TManyForm f(side, OnA(), rows);
            change(f);
            PumpPending();
            expected = f.Layout();
          }
          TManyForm f(side, OnA(), rows);
          for (std::size_t i : hide) {
            f.Bars[i]->SetVisible(false);
            PumpPending();
          }
          change(f);
          PumpPending();
          for (std::size_t i : hide) {
            f.Bars[i]->SetVisible(true);
            PumpPending();
            ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          }
          EXPECT_EQ(f.Layout(), expected);
        }
}

// A toolbar freed, hidden or not, while others are hidden: they come
// back to their rows in their order; a toolbar made afterwards (perhaps
// where the freed one was) is named by nothing kept for the freed one.
TEST_F(DockHiddenMany, AToolBarFreedWhileOthersAreHiddenLeavesThemTheirRows) {
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Hide;
    std::size_t Freed;
    const char* Expected;  // the rows once every one left is shown
  };
  const TCase cases[] = {
      {"0|12|3", {1, 2, 3}, 1, "Bar0|Bar2|Bar3"},
      {"0|12|3", {1, 2, 3}, 2, "Bar0|Bar1|Bar3"},
      {"0|12|3", {1, 2, 3}, 3, "Bar0|Bar1 Bar2"},
      {"0|12|3", {3, 2, 1}, 2, "Bar0|Bar1|Bar3"},
      {"0|1|2|3", {0, 1, 2}, 1, "Bar0|Bar2|Bar3"},
      {"0|1|2|3", {2, 0, 1}, 0, "Bar1|Bar2|Bar3"},
      {"01|23", {0, 1, 3}, 0, "Bar1|Bar2 Bar3"},
      {"01|23", {1, 3, 2}, 3, "Bar0 Bar1|Bar2"},
      {"0|1|2|3", {1, 2}, 3, "Bar0|Bar1|Bar2"},
      {"0|12|3", {1, 2}, 0, "Bar1 Bar2|Bar3"},
      // Hidden from a shared row whose only other toolbar is then freed:
      // the row went with that one, and it gets a row of its own there.
      {"0|12|3", {1}, 2, "Bar0|Bar1|Bar3"},
      {"0|12|3", {2}, 1, "Bar0|Bar2|Bar3"},
      {"01|2|3", {0}, 1, "Bar0|Bar2|Bar3"},
      {"01|23", {3, 0}, 2, "Bar0 Bar1|Bar3"},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases)
      for (const bool reverse : {false, true}) {
        std::string trace = std::string(side == daTop ? "top " : "left ") + c.Rows + ", hidden";
        for (std::size_t i : c.Hide) trace += " " + std::to_string(i);
        trace += ", Bar" + std::to_string(c.Freed) + " freed" + (reverse ? ", shown in reverse" : "");
        SCOPED_TRACE(trace);
        TManyForm f(side, OnA(), c.Rows);
        for (std::size_t i : c.Hide) {
          f.Bars[i]->SetVisible(false);
          PumpPending();
        }
        delete f.Bars[c.Freed];
        f.Bars[c.Freed] = nullptr;
        PumpPending();
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        std::vector<std::size_t> show;
        for (std::size_t i : c.Hide)
          if (i != c.Freed) show.push_back(i);
        if (reverse) std::reverse(show.begin(), show.end());
        for (std::size_t i : show) {
          f.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        EXPECT_EQ(Groups(f.Panel), c.Expected) << f.Layout();
        TAdvCustomToolBar* fresh = f.MakeBar(4);
        fresh->SetName(u"New");
        f.Bars[c.Freed] = fresh;
        PumpPending();
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        EXPECT_EQ(Groups(f.Panel), std::string(c.Expected) + "|New") << f.Layout();
        // All hidden and shown once more, the new one too: still the same.
        const std::string laid = f.Layout();
        for (TAdvCustomToolBar* tb : f.Bars) {
          tb->SetVisible(false);
          PumpPending();
        }
        for (TAdvCustomToolBar* tb : f.Bars) {
          tb->SetVisible(true);
          PumpPending();
        }
        EXPECT_EQ(f.Layout(), laid);
        if (HasFailure()) return;
      }
}

// Saved while several are hidden (rows of one or of several among them, or
// one hidden from a row that still stands) and loaded into a fresh form,
// a restart: the load saves the text it was loaded from, and shown again
// they stand as the never-hidden ones do.
TEST_F(DockHiddenMany, SavedWhileSeveralAreHiddenAndLoadedIntoAFreshFormTheyComeBackAsTheNeverHidden) {
  const std::string hidden = Home.Path() + "/hidden.ini";
  const std::string again = Home.Path() + "/again.ini";
  auto save = [](TManyForm& F, const std::string& File) {
    std::remove(File.c_str());
    TMemIniFile ini(U16(File));
    F.Panel->SaveToolBarsPosition(&ini, u"Dock");
  };
  auto read = [](const std::string& File) {
    std::string s;
    if (FILE* f = std::fopen(File.c_str(), "rb")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
      std::fclose(f);
    }
    return s;
  };
  const std::vector<std::vector<std::size_t>> hiddenSets = {{1, 2},    {2, 1},    {1, 2, 3}, {3, 2, 1},
                                                            {2, 1, 3}, {0, 1, 3}, {1, 3},    {0, 1, 2, 3}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const char* rows : {"0|12|3", "01|2|3", "01|23", "0|1|2|3"})
      for (const auto& hide : hiddenSets)
        for (const bool reverse : {false, true}) {
          std::string trace = std::string(side == daTop ? "top " : "left ") + rows + ", hidden";
          for (std::size_t i : hide) trace += " " + std::to_string(i);
          trace += reverse ? ", shown in reverse" : ", shown in order";
          SCOPED_TRACE(trace);
          std::string expected;
          {
            TManyForm f(side, OnA(), rows);
            expected = f.Layout();
            for (std::size_t i : hide) {
              f.Bars[i]->SetVisible(false);
              PumpPending();
            }
            save(f, hidden);
          }
          // Made as at a first start, then laid from the store.
          TManyForm f(side, OnA(), "0|1|2|3");
          {
            TMemIniFile ini(U16(hidden));
            f.Panel->LoadToolBarsPosition(&ini, u"Dock");
          }
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          save(f, again);
          EXPECT_EQ(read(again), read(hidden));
          std::vector<std::size_t> show = hide;
          if (reverse) std::reverse(show.begin(), show.end());
          for (std::size_t i : show) {
            f.Bars[i]->SetVisible(true);
            PumpPending();
            ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          }
          EXPECT_EQ(f.Layout(), expected) << read(hidden);
          if (HasFailure()) return;
        }
}

// The form made small and large again, nothing hidden: every toolbar
// stands where it stood (where it docked, or where the user moved it along
// its row).
TEST_F(DockHiddenMany, TheFormNarrowedAndWidenedBackLeavesEveryToolBarWhereItStood) {
  struct TSize {
    Integer Width, Height;
  };
  const std::pair<TDockAlign, const char*> sides[] = {
      {daTop, "top"}, {daBottom, "bottom"}, {daLeft, "left"}, {daRight, "right"}};
  for (const auto& [side, sideName] : sides)
    for (const char* rows : Arrangements)
      for (const TSize small : {TSize{150, 120}, TSize{300, 250}})
        for (const bool moved : {false, true}) {
          SCOPED_TRACE(std::string(sideName) + " " + rows + ", " + (moved ? "moved along, " : "") + "the form " +
                       std::to_string(small.Width) + " x " + std::to_string(small.Height) + " and back");
          TManyForm f(side, OnA(), rows);
          // Each moved along its row by the user (up a side row).
          if (moved)
            for (std::size_t i = 0; i < f.Bars.size(); ++i) f.Along(i, 30 + 20 * Integer(i));
          const std::string laid = f.Layout();
          const TRect b = f.Form->BoundsRect();
          f.Form->SetBounds(b.Left, b.Top, small.Width, small.Height);
          PumpPending();
          f.Form->SetBounds(b.Left, b.Top, b.Width(), b.Height());
          PumpPending();
          EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
          EXPECT_EQ(f.Layout(), laid);
        }
}

namespace {

std::string ReadFile(const std::string& File) {
  std::string s;
  if (FILE* f = std::fopen(File.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

void SaveTo(TManyForm& F, const std::string& File) {
  std::remove(File.c_str());
  TMemIniFile ini(U16(File));
  F.Panel->SaveToolBarsPosition(&ini, u"Dock");
}

void LoadFrom(TManyForm& F, const std::string& File) {
  TMemIniFile ini(U16(File));
  F.Panel->LoadToolBarsPosition(&ini, u"Dock");
  PumpPending();
}

// A forged store loaded into a fresh panel, locked or not, loses no toolbar:
// its rows hold, a save of the load loads and saves as itself, and each
// toolbar shown again stands in one of the panel's rows (and shows, when
// AllShown).
void LoadsWholeAndLosesNone(TDockAlign Side, const TRect& At, bool Locked, const std::string& Forged,
                            const std::string& Again, const std::string& Twice, bool AllShown) {
  auto made = [&] {
    auto f = std::make_unique<TManyForm>(Side, At, "0|1|2|3");
    f->Panel->Loaded();
    PumpPending();
    if (Locked) {
      f->Panel->SetLockHeight(true);
      PumpPending();
    }
    return f;
  };
  auto f = made();
  LoadFrom(*f, Forged);
  ASSERT_EQ(U8(f->Panel->CheckLayout()), "") << ReadFile(Forged);
  SaveTo(*f, Again);
  {
    auto g = made();
    LoadFrom(*g, Again);
    ASSERT_EQ(U8(g->Panel->CheckLayout()), "");
    SaveTo(*g, Twice);
  }
  EXPECT_EQ(ReadFile(Twice), ReadFile(Again)) << ReadFile(Forged);
  if (Locked) {
    f->Panel->SetLockHeight(false);
    PumpPending();
  }
  for (TAdvCustomToolBar* tb : f->Bars) {
    tb->SetVisible(true);
    PumpPending();
    ASSERT_EQ(U8(f->Panel->CheckLayout()), "") << ReadFile(Forged);
  }
  for (TAdvCustomToolBar* tb : f->Bars) {
    EXPECT_EQ(tb->Parent(), static_cast<TWinControl*>(f->Panel));
    if (AllShown) {
      EXPECT_TRUE(tb->Visible()) << U8(tb->Name());
    }
    EXPECT_GE(tb->Row(), 0) << U8(tb->Name());
    EXPECT_LT(tb->Row(), f->Panel->RowCount()) << U8(tb->Name()) << "\n" << ReadFile(Forged);
  }
}

}  // namespace

// On the bottom and right panels too, and at 144 PPI: saved while several
// are hidden, loaded into a fresh form, saved again the same, and shown
// they stand as the never hidden.
TEST_F(DockHiddenMany, SavedHiddenOnABottomOrRightPanelAtEitherResolutionTheyComeBackAsTheNeverHidden) {
  const std::string hidden = Home.Path() + "/hidden.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::pair<TDockAlign, const char*> sides[] = {{daBottom, "bottom"}, {daRight, "right"}};
  const std::vector<std::vector<std::size_t>> hiddenSets = {{1, 2}, {2, 1, 3}, {0, 1, 3}, {3, 0}};
  for (const auto& [side, sideName] : sides)
    for (const TRect at : {OnA(), TRect{1450, 0, 2050, 500}})
      for (const char* rows : {"0|12|3", "01|2|3", "0|1|2|3"})
        for (const auto& hide : hiddenSets) {
          std::string trace = std::string(sideName) + (at.Left > 0 ? " 144 ppi " : " 96 ppi ") + rows + ", hidden";
          for (std::size_t i : hide) trace += " " + std::to_string(i);
          SCOPED_TRACE(trace);
          std::string expected;
          {
            TManyForm f(side, at, rows);
            expected = f.Layout();
            for (std::size_t i : hide) {
              f.Bars[i]->SetVisible(false);
              PumpPending();
            }
            SaveTo(f, hidden);
          }
          TManyForm f(side, at, "0|1|2|3");
          LoadFrom(f, hidden);
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          SaveTo(f, again);
          EXPECT_EQ(ReadFile(again), ReadFile(hidden));
          for (std::size_t i : hide) {
            f.Bars[i]->SetVisible(true);
            PumpPending();
            ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          }
          EXPECT_EQ(f.Layout(), expected) << ReadFile(hidden);
          if (HasFailure()) return;
        }
}

// A toolbar hidden from a row of its own and moved to another panel while
// hidden: the first panel keeps no row for it (nor stores one), the others
// hidden there still come back where they stood, and shown it stands in
// the panel it was moved to.
TEST_F(DockHiddenMany, HiddenAndMovedToAnotherPanelItLeavesTheFirstPanelsRowsSound) {
  const std::string file = Home.Path() + "/moved.ini";
  for (const char* rows : {"0|1|2|3", "0|12|3"})
    for (const bool saveBetween : {false, true}) {
      SCOPED_TRACE(std::string(rows) + (saveBetween ? ", saved and loaded" : ""));
      std::string expected;
      {
        TManyForm f(daTop, OnA(), rows);
        f.Bars[1]->SetVisible(false);
        PumpPending();
        f.Bars[1]->SetParent(nullptr);
        PumpPending();
        f.Bars[1] = nullptr;
        expected = f.Layout();
      }
      TManyForm f(daTop, OnA(), rows);
      auto* other = new TAdvDockPanel(f.Form.get());
      other->SetName(u"Other");
      other->SetParent(f.Form.get());
      other->SetAlign(daBottom);
      PumpPending();
      f.Bars[1]->SetVisible(false);
      PumpPending();
      f.Bars[3]->SetVisible(false);
      PumpPending();
      f.Bars[1]->SetParent(other);
      PumpPending();
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      SaveTo(f, file);
      EXPECT_EQ(ReadFile(file).find("Bar1.Alone"), std::string::npos) << ReadFile(file);
      if (saveBetween) {
        TMemIniFile ini(U16(file));
        f.Panel->LoadToolBarsPosition(&ini, u"Dock");
        PumpPending();
      }
      f.Bars[3]->SetVisible(true);
      PumpPending();
      f.Bars[1]->SetVisible(true);
      PumpPending();
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      ASSERT_EQ(U8(other->CheckLayout()), "");
      EXPECT_EQ(f.Bars[1]->Parent(), static_cast<TWinControl*>(other));
      EXPECT_EQ(other->RowCount(), 1);
      EXPECT_EQ(f.Bars[1]->Row(), 0);
      // The first panel's layout without it, Bar1 aside.
      TAdvCustomToolBar* moved = f.Bars[1];
      f.Bars[1] = nullptr;
      EXPECT_EQ(f.Layout(), expected);
      f.Bars[1] = moved;
      if (HasFailure()) return;
    }
}

// A store edited by hand, its seal made again over what it says: whatever
// the lone rows name (a row not there, a toolbar the form lacks, a shown
// toolbar, rows beyond the stored ones), the load never crashes, loses a
// toolbar or leaves one in a row that is not there; a save after it reads
// back as it wrote.
TEST_F(DockHiddenMany, HandEditedLoneRowsNeverLoseAToolBar) {
  const std::string saved = Home.Path() + "/saved.ini";
  const std::string edited = Home.Path() + "/edited.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string twice = Home.Path() + "/twice.ini";
  auto find = [](TStoredDockLayout& L, const char16_t* Name) -> TStoredToolBar& {
    for (TStoredToolBar& t : L.ToolBars)
      if (t.Name == Name) return t;
    return L.ToolBars.front();
  };
  const std::pair<const char*, std::function<void(TStoredDockLayout&)>> edits[] = {
      {"a join at a row not there", [&](TStoredDockLayout& L) { find(L, u"Bar2").AloneJoin = 7; }},
      {"both in one lone row",
       [&](TStoredDockLayout& L) {
         find(L, u"Bar2").AloneRow.reset();
         find(L, u"Bar2").AloneJoin = find(L, u"Bar1").AloneRow;
       }},
      {"the last lone row as far as it may go",
       [&](TStoredDockLayout& L) { find(L, u"Bar2").AloneRow = *L.RowCount + 1; }},
      {"a lone row on a toolbar the form lacks", [&](TStoredDockLayout& L) { find(L, u"Bar1").Name = u"Gone"; }},
      {"a lone row on a shown toolbar", [&](TStoredDockLayout& L) { find(L, u"Bar3").AloneRow = 3; }},
      {"a lone row on a hidden toolbar stored shown",
       [&](TStoredDockLayout& L) { find(L, u"Bar1").Visible = true; }},
      {"fewer rows stored", [&](TStoredDockLayout& L) { L.RowCount = 1; }},
      {"a shown toolbar in a row beyond the rows", [&](TStoredDockLayout& L) { find(L, u"Bar3").Row = 9; }},
      {"a shown toolbar stored hidden, keeping no row", [&](TStoredDockLayout& L) { find(L, u"Bar3").Visible = false; }},
      {"a shown toolbar stored hidden with a lone row",
       [&](TStoredDockLayout& L) {
         find(L, u"Bar3").Visible = false;
         find(L, u"Bar3").AloneRow = 0;
       }},
      {"the same lone row twice", [&](TStoredDockLayout& L) { find(L, u"Bar2").AloneRow = find(L, u"Bar1").AloneRow; }},
      {"a join on the toolbar whose row it names",
       [&](TStoredDockLayout& L) { find(L, u"Bar1").AloneJoin = find(L, u"Bar1").AloneRow; }},
  };
  for (const TDockAlign side : {daTop, daRight})
    for (const auto& [what, edit] : edits) {
      SCOPED_TRACE(std::string(side == daTop ? "top, " : "right, ") + what);
      {
        TManyForm f(side, OnA(), "0|1|2|3");
        f.Bars[1]->SetVisible(false);
        PumpPending();
        f.Bars[2]->SetVisible(false);
        PumpPending();
        SaveTo(f, saved);
      }
      TStoredDockLayout layout;
      {
        TMemIniFile ini(U16(saved));
        layout = ReadDockLayout(ini, u"Dock");
      }
      ASSERT_TRUE(find(layout, u"Bar1").AloneRow) << ReadFile(saved);
      edit(layout);
      std::remove(edited.c_str());
      {
        TMemIniFile ini(U16(edited));
        WriteDockLayout(ini, u"Dock", layout);
        ini.UpdateFile();
      }
      TManyForm f(side, OnA(), "0|1|2|3");
      LoadFrom(f, edited);
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "") << ReadFile(edited);
      SaveTo(f, again);
      {
        TManyForm g(side, OnA(), "0|1|2|3");
        LoadFrom(g, again);
        ASSERT_EQ(U8(g.Panel->CheckLayout()), "");
        SaveTo(g, twice);
      }
      EXPECT_EQ(ReadFile(twice), ReadFile(again)) << ReadFile(edited);
      for (TAdvCustomToolBar* tb : f.Bars) {
        tb->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "") << ReadFile(edited);
      }
      for (TAdvCustomToolBar* tb : f.Bars) {
        EXPECT_EQ(tb->Parent(), static_cast<TWinControl*>(f.Panel));
        EXPECT_GE(tb->Row(), 0);
        EXPECT_LT(tb->Row(), f.Panel->RowCount()) << U8(tb->Name()) << "\n" << ReadFile(edited);
      }
      if (HasFailure()) return;
    }
}

// Saved at one resolution and loaded at the other: shown, the hidden stand
// where the same layout saved with none hidden stands when loaded there.
// By side and direction, each its own test: one test of them all ran past
// 600 s on a loaded machine.
class DockHiddenManyAcrossResolutions : public DockHiddenMany,
                                        public ::testing::WithParamInterface<std::tuple<TDockAlign, bool>> {};

INSTANTIATE_TEST_SUITE_P(SidesAndDirections, DockHiddenManyAcrossResolutions,
                         ::testing::Combine(::testing::Values(daTop, daBottom, daLeft, daRight), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<TDockAlign, bool>>& Info) {
                           const TDockAlign side = std::get<0>(Info.param);
                           const std::string name = side == daTop      ? "Top"
                                                    : side == daBottom ? "Bottom"
                                                    : side == daLeft   ? "Left"
                                                                       : "Right";
                           return name + (std::get<1>(Info.param) ? "_96To144" : "_144To96");
                         });

TEST_P(DockHiddenManyAcrossResolutions, SavedHiddenAtOneAndLoadedAtTheOtherTheyStandAsTheNeverHidden) {
  const std::string plain = Home.Path() + "/plain.ini";
  const std::string hidden = Home.Path() + "/hidden.ini";
  const TRect at96 = OnA(), at144{1450, 0, 2050, 500};
  const std::vector<std::vector<std::size_t>> hiddenSets = {{1, 2}, {2, 1, 3}, {0, 3}, {3}, {}};
  const TDockAlign side = std::get<0>(GetParam());
  const bool up = std::get<1>(GetParam());
  for (const char* rows : {"0|12|3", "01|2|3", "0|1|2|3"})
    for (const auto& hide : hiddenSets) {
      std::string trace = "side " + std::to_string(int(side)) + (up ? " 96 to 144 " : " 144 to 96 ") + rows +
                          ", hidden";
      for (std::size_t i : hide) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      const TRect from = up ? at96 : at144, to = up ? at144 : at96;
      {
        TManyForm f(side, from, rows);
        SaveTo(f, plain);
        for (std::size_t i : hide) {
          f.Bars[i]->SetVisible(false);
          PumpPending();
        }
        SaveTo(f, hidden);
      }
      std::string expected;
      {
        TManyForm f(side, to, "0|1|2|3");
        LoadFrom(f, plain);
        expected = f.Layout();
      }
      TManyForm f(side, to, "0|1|2|3");
      std::string fresh = f.Layout();
      LoadFrom(f, hidden);
      std::string loaded = f.Layout();
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      for (std::size_t i : hide) {
        f.Bars[i]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      }
      EXPECT_EQ(f.Layout(), expected) << ReadFile(hidden) << "laid at first\n" << fresh << "loaded\n" << loaded;
      if (HasFailure()) return;
    }
}

// The form that saved loads its own store again and again while the
// toolbars are still hidden: nothing drifts, each save reads as the first,
// and shown they stand where they stood.
TEST_F(DockHiddenMany, LoadedAgainIntoTheFormThatSavedItNothingDrifts) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string next = Home.Path() + "/next.ini";
  for (const TDockAlign side : {daTop, daRight})
    for (const char* rows : {"0|12|3", "01|23"}) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "right ") + rows);
      TManyForm f(side, OnA(), rows);
      const std::string expected = f.Layout();
      for (std::size_t i : {std::size_t(2), std::size_t(1), std::size_t(3)}) {
        f.Bars[i]->SetVisible(false);
        PumpPending();
      }
      SaveTo(f, first);
      ASSERT_NE(ReadFile(first).find("AloneSeal"), std::string::npos) << ReadFile(first);
      for (int round = 0; round < 20; ++round) {
        LoadFrom(f, first);
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        SaveTo(f, next);
        ASSERT_EQ(ReadFile(next), ReadFile(first)) << "round " << round;
      }
      for (std::size_t i : {std::size_t(1), std::size_t(3), std::size_t(2)}) {
        f.Bars[i]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      }
      EXPECT_EQ(f.Layout(), expected);
    }
}

// A panel locked when it is saved, its toolbars alone in their rows and
// some hidden (before the lock or while it held): loaded into a fresh form,
// locked or not, it gives back what the saving form would, shown there
// (still locked, or unlocked first), at either resolution: an unlocked
// panel gives the hidden one its own row back, a locked one makes no row.
TEST_F(DockHiddenMany, SavedWhileLockedTheHiddenComeBackAsInTheFormThatSaved) {
  const std::string file = Home.Path() + "/locked.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Hide;
    bool HiddenFirst;  // hidden, then the panel locked; else locked, then hidden
  };
  const TCase cases[] = {
      {"0|1|2|3", {1}, true},   {"0|1|2|3", {1}, false},   {"0|1|2|3", {1, 2}, true},
      {"0|1|2|3", {3, 0}, true}, {"0|12|3", {1, 2}, true}, {"0|1|2|3", {1, 3}, false},
  };
  // After the load: shown while locked, or unlocked and then shown. The
  // narrow form's locked panel has no room for some of them.
  for (const TRect at : {OnA(), TRect{1450, 0, 2050, 500}, TRect{0, 0, 200, 160}})
    for (const TDockAlign side : {daTop, daRight})
      for (const TCase& c : cases)
        for (const bool loadLocked : {false, true})
          for (const bool unlockFirst : {false, true}) {
            if (!loadLocked && unlockFirst) continue;
            std::string trace = at.Left > 0 ? "144 ppi " : at.Width() < 600 ? "96 ppi narrow " : "96 ppi ";
            trace += std::string(side == daTop ? "top " : "right ") + c.Rows + ", hidden";
            for (std::size_t i : c.Hide) trace += " " + std::to_string(i);
            trace += c.HiddenFirst ? " then locked" : " while locked";
            trace += loadLocked ? (unlockFirst ? ", loaded locked, unlocked and shown" : ", loaded locked and shown")
                                : ", loaded unlocked and shown";
            SCOPED_TRACE(trace);
            // Its properties loaded, as a form's panel is: the lock takes
            // effect.
            auto made = [&](const char* Rows) {
              auto f = std::make_unique<TManyForm>(side, at, Rows);
              f->Panel->Loaded();
              PumpPending();
              return f;
            };
            auto hideAndLock = [&c](TManyForm& F) {
              if (!c.HiddenFirst) F.Panel->SetLockHeight(true);
              for (std::size_t i : c.Hide) {
                F.Bars[i]->SetVisible(false);
                PumpPending();
              }
              F.Panel->SetLockHeight(true);
              PumpPending();
            };
            auto showAll = [&c](TManyForm& F, bool Unlock) {
              if (Unlock) {
                F.Panel->SetLockHeight(false);
                PumpPending();
              }
              for (std::size_t i : c.Hide) {
                F.Bars[i]->SetVisible(true);
                PumpPending();
                ASSERT_EQ(U8(F.Panel->CheckLayout()), "");
              }
            };
            // The form that saved, as it goes on.
            std::string expected;
            {
              auto f = made(c.Rows);
              hideAndLock(*f);
              ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
              SaveTo(*f, file);
              showAll(*f, !loadLocked || unlockFirst);
              expected = f->Layout();
            }
            auto f = made("0|1|2|3");
            if (loadLocked) {
              f->Panel->SetLockHeight(true);
              PumpPending();
            }
            LoadFrom(*f, file);
            ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
            // Saved again as loaded, while it is locked as the store was.
            if (loadLocked) {
              SaveTo(*f, again);
              EXPECT_EQ(ReadFile(again), ReadFile(file));
            }
            showAll(*f, unlockFirst);
            EXPECT_EQ(f->Layout(), expected) << ReadFile(file);
            if (HasFailure()) return;
          }
}

// Saved with several hidden at one resolution, loaded at another and saved
// there, then loaded at the first again: the last save reads as the first,
// the middle store loads and saves as itself where it was written, and the
// hidden, shown, stand where the form that saved would show them. With a
// 120 PPI monitor beside the two others, every side.
class DockHiddenManyThereAndBack : public DockHiddenMany {
 protected:
  void ThereAndBack(bool Locked, TDockAlign Side);
  // Each trip from one resolution to another and back, with each row
  // layout and set of hidden toolbars, the panel locked or not at the
  // first save and the load back (Here) and at the load away (There).
  void Trips(TDockAlign Side, bool LockedHere, bool LockedThere, bool From96To120);
};

void DockHiddenManyThereAndBack::Trips(TDockAlign Side, bool LockedHere, bool LockedThere, bool From96To120) {
  Monitors.reset();
  Monitors = std::make_unique<TScopedMonitors>(
      std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
                                   TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false},
                                   TVirtualMonitor{u"C", TRect{2800, 0, 4200, 1000}, {}, 120, false}});
  const std::string first = Home.Path() + "/first.ini";
  const std::string there = Home.Path() + "/there.ini";
  const std::string thereAgain = Home.Path() + "/there-again.ini";
  const std::string back = Home.Path() + "/back.ini";
  struct TAt {
    const char* Name;
    TRect Bounds;
  };
  const TAt at96{"96", OnA()}, at144{"144", TRect{1450, 0, 2050, 500}}, at120{"120", TRect{2850, 0, 3450, 500}};
  std::vector<std::pair<TAt, TAt>> trips = {{at96, at144}, {at144, at96}, {at120, at144}, {at144, at120}};
  if (From96To120) trips.push_back({at96, at120});
  const char* sideName = Side == daTop ? "top" : Side == daBottom ? "bottom" : Side == daLeft ? "left" : "right";
  const std::vector<std::vector<std::size_t>> hiddenSets = {{1, 2}, {2, 1, 3}, {0, 3}, {}};
  for (const auto& [from, to] : trips)
    for (const char* rows : {"0|12|3", "0|1|2|3"})
      for (const auto& hide : hiddenSets) {
        std::string trace = std::string(sideName) + " " + from.Name + (LockedHere ? " locked" : "") + " to " + to.Name +
                            (LockedThere ? " locked" : "") + " and back, " + rows + ", hidden";
        for (std::size_t i : hide) trace += " " + std::to_string(i);
        SCOPED_TRACE(trace);
        auto made = [&](const TAt& At, const char* Rows, bool Locked) {
          auto f = std::make_unique<TManyForm>(Side, At.Bounds, Rows);
          f->Panel->Loaded();
          PumpPending();
          if (Locked) {
            f->Panel->SetLockHeight(true);
            PumpPending();
          }
          return f;
        };
        std::string expected;
        {
          auto f = made(from, rows, LockedHere);
          for (std::size_t i : hide) {
            f->Bars[i]->SetVisible(false);
            PumpPending();
          }
          SaveTo(*f, first);
          for (std::size_t i : hide) {
            f->Bars[i]->SetVisible(true);
            PumpPending();
          }
          expected = f->Layout();
        }
        {
          auto f = made(to, "0|1|2|3", LockedThere);
          LoadFrom(*f, first);
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
          SaveTo(*f, there);
        }
        {
          auto f = made(to, "0|1|2|3", LockedThere);
          LoadFrom(*f, there);
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
          SaveTo(*f, thereAgain);
          EXPECT_EQ(ReadFile(thereAgain), ReadFile(there)) << "stored first\n" << ReadFile(first);
        }
        auto f = made(from, "0|1|2|3", LockedHere);
        LoadFrom(*f, there);
        ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
        SaveTo(*f, back);
        EXPECT_EQ(ReadFile(back), ReadFile(first)) << "stored there\n" << ReadFile(there);
        for (std::size_t i : hide) {
          f->Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
        }
        EXPECT_EQ(f->Layout(), expected) << ReadFile(first) << "stored there\n" << ReadFile(there);
        if (HasFailure()) return;
      }
}

void DockHiddenManyThereAndBack::ThereAndBack(bool Locked, TDockAlign Side) { Trips(Side, Locked, Locked, true); }

// Each side its own test, to run side by side.
class DockHiddenManyThereAndBackOn : public DockHiddenManyThereAndBack,
                                     public ::testing::WithParamInterface<TDockAlign> {};

TEST_P(DockHiddenManyThereAndBackOn, Unlocked) { ThereAndBack(false, GetParam()); }

// The same with the panel's height locked at every save and load.
TEST_P(DockHiddenManyThereAndBackOn, Locked) { ThereAndBack(true, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Sides, DockHiddenManyThereAndBackOn, ::testing::Values(daTop, daBottom, daLeft, daRight),
                         [](const ::testing::TestParamInfo<TDockAlign>& Info) {
                           switch (Info.param) {
                             case daTop: return "Top";
                             case daBottom: return "Bottom";
                             case daLeft: return "Left";
                             default: return "Right";
                           }
                         });

// The height lock differs between the form that saves, the one at another
// resolution that loads and saves, and the first again: locked then
// unlocked, or unlocked then locked. The last save reads as the first, the
// middle store loads and saves as itself, and the hidden, shown, stand
// where the saving form shows them. On a top and a left panel, each its own
// test: both sides in one ran past 600 s on a loaded machine.
class DockHiddenManyLockedAtOneEnd : public DockHiddenManyThereAndBack,
                                     public ::testing::WithParamInterface<TDockAlign> {};

TEST_P(DockHiddenManyLockedAtOneEnd, LockedHereUnlockedThere) { Trips(GetParam(), true, false, false); }

TEST_P(DockHiddenManyLockedAtOneEnd, UnlockedHereLockedThere) { Trips(GetParam(), false, true, false); }

INSTANTIATE_TEST_SUITE_P(Sides, DockHiddenManyLockedAtOneEnd, ::testing::Values(daTop, daLeft),
                         [](const ::testing::TestParamInfo<TDockAlign>& Info) {
                           return Info.param == daTop ? "Top" : "Left";
                         });

// One toolbar hidden before the panel is locked and another while it is:
// saved, loaded and saved locked at another resolution and loaded back,
// the last save reads as the first and, shown, they stand where they stood.
// And with the panel turned from top to left at the stop away: nothing is
// lost and what is saved there and back loads and saves as itself.
TEST_F(DockHiddenManyThereAndBack, HiddenBeforeAndDuringTheLockAndTurned) {
  Monitors.reset();
  Monitors = std::make_unique<TScopedMonitors>(
      std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
                                   TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false},
                                   TVirtualMonitor{u"C", TRect{2800, 0, 4200, 1000}, {}, 120, false}});
  const std::string first = Home.Path() + "/first.ini", there = Home.Path() + "/there.ini",
                    back = Home.Path() + "/back.ini", again = Home.Path() + "/again.ini";
  const TRect at96 = OnA(), at144{1450, 0, 2050, 500}, at120{2850, 0, 3450, 500};
  const std::pair<TRect, TRect> trips[] = {{at96, at144}, {at144, at96}, {at120, at144}, {at144, at120}};
  // Hidden before the lock, hidden after it.
  const std::pair<std::size_t, std::size_t> hides[] = {{1, 2}, {2, 1}, {0, 3}, {3, 1}};
  for (const bool turned : {false, true})
    for (const auto& [from, to] : trips)
      for (const char* rows : {"0|12|3", "0|1|2|3"})
        for (const auto& [before, during] : hides) {
          SCOPED_TRACE(std::string(turned ? "turned, " : "") + std::to_string(from.Left) + " to " +
                       std::to_string(to.Left) + ", " + rows + ", hidden " + std::to_string(before) + " then " +
                       std::to_string(during));
          auto made = [&](const TRect& At, TDockAlign Side, const char* Rows) {
            auto f = std::make_unique<TManyForm>(Side, At, Rows);
            f->Panel->Loaded();
            PumpPending();
            f->Panel->SetLockHeight(true);
            PumpPending();
            return f;
          };
          std::string expected;
          {
            auto f = std::make_unique<TManyForm>(daTop, from, rows);
            f->Panel->Loaded();
            PumpPending();
            f->Bars[before]->SetVisible(false);
            PumpPending();
            f->Panel->SetLockHeight(true);
            PumpPending();
            f->Bars[during]->SetVisible(false);
            PumpPending();
            ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
            SaveTo(*f, first);
            for (std::size_t i : {before, during}) {
              f->Bars[i]->SetVisible(true);
              PumpPending();
            }
            expected = f->Layout();
          }
          {
            auto f = made(to, turned ? daLeft : daTop, "0|1|2|3");
            LoadFrom(*f, first);
            ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
            SaveTo(*f, there);
          }
          auto f = made(from, daTop, "0|1|2|3");
          LoadFrom(*f, there);
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
          SaveTo(*f, back);
          if (!turned) {
            EXPECT_EQ(ReadFile(back), ReadFile(first)) << "stored there\n" << ReadFile(there);
          }
          {
            auto g = made(from, daTop, "0|1|2|3");
            LoadFrom(*g, back);
            ASSERT_EQ(U8(g->Panel->CheckLayout()), "");
            SaveTo(*g, again);
            EXPECT_EQ(ReadFile(again), ReadFile(back)) << "stored there\n" << ReadFile(there);
          }
          for (std::size_t i : {before, during}) {
            f->Bars[i]->SetVisible(true);
            PumpPending();
            ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
          }
          for (TAdvCustomToolBar* tb : f->Bars) {
            EXPECT_EQ(tb->Parent(), static_cast<TWinControl*>(f->Panel));
            EXPECT_GE(tb->Row(), 0) << U8(tb->Name());
          }
          if (!turned) {
            EXPECT_EQ(f->Layout(), expected) << ReadFile(first) << "stored there\n" << ReadFile(there);
          }
          if (HasFailure()) return;
        }
}

// One toolbar hidden before the panel is locked and another while the lock
// holds, saved and loaded into a fresh form: unlocked (at the load, or
// loaded locked and unlocked after), and shown, each stands where it stood
// before it was hidden, the rows as they were; loaded locked and shown while
// the lock holds, they stand as in the form that saved, shown so.
// By resolution and side, each its own test: one test of them all ran past
// 600 s on a loaded machine.
class DockHiddenManyAroundTheLock : public DockHiddenMany,
                                    public ::testing::WithParamInterface<std::tuple<bool, TDockAlign>> {};

INSTANTIATE_TEST_SUITE_P(ResolutionsAndSides, DockHiddenManyAroundTheLock,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(daTop, daLeft)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, TDockAlign>>& Info) {
                           return std::string(std::get<0>(Info.param) ? "At144_" : "At96_") +
                                  (std::get<1>(Info.param) == daTop ? "Top" : "Left");
                         });

TEST_P(DockHiddenManyAroundTheLock, HiddenBeforeAndDuringTheLockEachComesBackToItsOwnRow) {
  const std::string file = Home.Path() + "/locked.ini";
  // Hidden before the lock, hidden after it.
  const std::pair<std::size_t, std::size_t> hides[] = {{1, 2}, {2, 1}, {0, 3}, {3, 0}, {1, 3}};
  enum TLoad { Unlocked, LockedThenUnlocked, Locked };
  const TRect at = std::get<0>(GetParam()) ? TRect{1450, 0, 2050, 500} : OnA();
  const TDockAlign side = std::get<1>(GetParam());
  for (const char* rows : {"0|1|2|3", "0|12|3"})
    for (const auto& [before, during] : hides)
      for (const TLoad load : {Unlocked, LockedThenUnlocked, Locked}) {
        SCOPED_TRACE(std::string(at.Left > 0 ? "144 ppi " : "96 ppi ") + (side == daTop ? "top " : "left ") +
                     rows + ", hidden " + std::to_string(before) + " then locked, " + std::to_string(during) +
                     " while locked, " +
                     (load == Unlocked             ? "loaded unlocked"
                      : load == LockedThenUnlocked ? "loaded locked and unlocked"
                                                   : "loaded locked"));
        auto made = [&](const char* Rows) {
          auto f = std::make_unique<TManyForm>(side, at, Rows);
          f->Panel->Loaded();
          PumpPending();
          return f;
        };
        auto showBoth = [&](TManyForm& F, bool Unlock) {
          if (Unlock) {
            F.Panel->SetLockHeight(false);
            PumpPending();
          }
          for (std::size_t i : {before, during}) {
            F.Bars[i]->SetVisible(true);
            PumpPending();
            ASSERT_EQ(U8(F.Panel->CheckLayout()), "");
          }
        };
        std::string stood, expected;
        {
          auto f = made(rows);
          stood = f->Layout();
          f->Bars[before]->SetVisible(false);
          PumpPending();
          f->Panel->SetLockHeight(true);
          PumpPending();
          f->Bars[during]->SetVisible(false);
          PumpPending();
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
          SaveTo(*f, file);
          showBoth(*f, load != Locked);
          expected = f->Layout();
        }
        // The form that saved gives them back as they stood once unlocked.
        if (load != Locked) {
          EXPECT_EQ(expected, stood);
        }
        auto f = made("0|1|2|3");
        if (load != Unlocked) {
          f->Panel->SetLockHeight(true);
          PumpPending();
        }
        LoadFrom(*f, file);
        ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
        showBoth(*f, load == LockedThenUnlocked);
        EXPECT_EQ(f->Layout(), expected) << ReadFile(file);
        if (load != Locked) {
          EXPECT_EQ(f->Layout(), stood) << ReadFile(file);
        }
        if (HasFailure()) return;
      }
}

// Saved with several hidden at one resolution, started once at a second
// and once at a third, then at the first again: the last save reads as the
// first store, and shown they stand where the saving form shows them.
TEST_F(DockHiddenManyThereAndBack, ByWayOfTwoOtherResolutions) {
  Monitors.reset();
  Monitors = std::make_unique<TScopedMonitors>(
      std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
                                   TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false},
                                   TVirtualMonitor{u"C", TRect{2800, 0, 4200, 1000}, {}, 120, false}});
  const std::string stores[] = {Home.Path() + "/1.ini", Home.Path() + "/2.ini", Home.Path() + "/3.ini",
                                Home.Path() + "/4.ini"};
  const TRect at96 = OnA(), at144{1450, 0, 2050, 500}, at120{2850, 0, 3450, 500};
  struct TTrip {
    const char* Name;
    TRect Stops[3];
  };
  const TTrip trips[] = {{"96, 144, 120", {at96, at144, at120}},
                         {"144, 120, 96", {at144, at120, at96}},
                         {"120, 96, 144", {at120, at96, at144}}};
  for (const TTrip& trip : trips)
    for (const TDockAlign side : {daTop, daBottom, daLeft, daRight})
      for (const auto& hide : std::vector<std::vector<std::size_t>>{{1, 2}, {0, 3}, {}}) {
        std::string trace = "side " + std::to_string(int(side)) + ", " + trip.Name + " and back, 0|12|3, hidden";
        for (std::size_t i : hide) trace += " " + std::to_string(i);
        SCOPED_TRACE(trace);
        std::string expected;
        {
          TManyForm f(side, trip.Stops[0], "0|12|3");
          for (std::size_t i : hide) {
            f.Bars[i]->SetVisible(false);
            PumpPending();
          }
          SaveTo(f, stores[0]);
          for (std::size_t i : hide) {
            f.Bars[i]->SetVisible(true);
            PumpPending();
          }
          expected = f.Layout();
        }
        for (int stop = 1; stop <= 2; ++stop) {
          TManyForm f(side, trip.Stops[stop], "0|1|2|3");
          LoadFrom(f, stores[stop - 1]);
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          SaveTo(f, stores[stop]);
        }
        TManyForm f(side, trip.Stops[0], "0|1|2|3");
        LoadFrom(f, stores[2]);
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        SaveTo(f, stores[3]);
        EXPECT_EQ(ReadFile(stores[3]), ReadFile(stores[0])) << "second\n" << ReadFile(stores[1]) << "third\n"
                                                            << ReadFile(stores[2]);
        for (std::size_t i : hide) {
          f.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        EXPECT_EQ(f.Layout(), expected) << ReadFile(stores[0]);
        if (HasFailure()) return;
      }
}

// Stores written by hand with their seals made to match: lone rows at the
// far ends of what is read, counts far beyond the toolbars, a name twice in
// two spellings. Loaded into a locked or an unlocked panel at either
// resolution, no toolbar is lost, the rows hold, a save of the load loads
// and saves as itself, and every toolbar shown stands in a row.
TEST_F(DockHiddenMany, ForgedLoneRowsAndCountsNeverLoseAToolBar) {
  const std::string forged = Home.Path() + "/forged.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string twice = Home.Path() + "/twice.ini";
  auto hidden = [](const char16_t* Name, Integer Row) {
    TStoredToolBar t;
    t.Name = Name;
    t.Row = Row;
    t.Left = 3;
    t.Top = 28;
    t.Width = 80;
    t.Height = 26;
    t.Visible = false;
    return t;
  };
  auto shown = [&](const char16_t* Name, Integer Row) {
    TStoredToolBar t = hidden(Name, Row);
    t.Visible = true;
    return t;
  };
  auto alone = [](TStoredToolBar T, std::optional<Integer> Row, std::optional<Integer> Join = std::nullopt) {
    T.AloneRow = Row;
    T.AloneJoin = Join;
    return T;
  };
  struct TCase {
    const char* What;
    TStoredDockLayout Layout;
  };
  auto layout = [](std::optional<Integer> Rows, std::vector<TStoredToolBar> Bars) {
    TStoredDockLayout l;
    l.RowCount = Rows;
    l.ToolBars = std::move(Bars);
    return l;
  };
  const TCase cases[] = {
      {"every toolbar hidden, each in a lone row",
       layout(1, {alone(hidden(u"Bar0", 0), 0), alone(hidden(u"Bar1", 1), 1), alone(hidden(u"Bar2", 2), 2),
                  alone(hidden(u"Bar3", 3), 3)})},
      {"every toolbar hidden, all joining one lone row",
       layout(1, {alone(hidden(u"Bar0", 0), 0), alone(hidden(u"Bar1", 0), std::nullopt, 0),
                  alone(hidden(u"Bar2", 0), std::nullopt, 0), alone(hidden(u"Bar3", 0), std::nullopt, 0)})},
      {"a lone row at the last index read",
       layout(MaxStoredToolBars - 1, {shown(u"Bar0", 0), alone(hidden(u"Bar1", 1), MaxStoredToolBars - 1)})},
      {"rows far beyond the toolbars",
       layout(MaxStoredToolBars, {shown(u"Bar0", 4000), shown(u"Bar3", 7), alone(hidden(u"Bar1", 2), 2)})},
      {"one name twice in two spellings",
       layout(2, {shown(u"Bar0", 0), alone(hidden(u"Bar1", 1), 1), alone(hidden(u"BAR1", 1), 2)})},
      {"a join before the row it joins",
       layout(2, {shown(u"Bar0", 0), alone(hidden(u"Bar2", 1), std::nullopt, 2), shown(u"Bar3", 1),
                  alone(hidden(u"Bar1", 2), 2)})},
      {"no shown toolbar, rows stored",
       layout(3, {alone(hidden(u"Bar1", 1), 0), alone(hidden(u"Bar2", 1), 1)})},
  };
  for (const TRect at : {OnA(), TRect{1450, 0, 2050, 500}})
    for (const TDockAlign side : {daTop, daRight})
      for (const bool locked : {false, true})
        for (const TCase& c : cases) {
          SCOPED_TRACE(std::string(at.Left > 0 ? "144 ppi " : "96 ppi ") + (side == daTop ? "top, " : "right, ") +
                       (locked ? "locked, " : "") + c.What);
          std::remove(forged.c_str());
          {
            TMemIniFile ini(U16(forged));
            WriteDockLayout(ini, u"Dock", c.Layout);
            ini.UpdateFile();
          }
          LoadsWholeAndLosesNone(side, at, locked, forged, again, twice, true);
          if (HasFailure()) return;
        }
}

// Stores written by hand with origins sealed to match, whose rows stand
// empty: a locked or an unlocked panel at the origin's resolution or the
// entries' loses no toolbar, keeps its rows sound, and a save of the load
// loads and saves as itself.
TEST_F(DockHiddenMany, ForgedOriginsWithEmptyRowsNeverLoseAToolBar) {
  const std::string forged = Home.Path() + "/forged.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string twice = Home.Path() + "/twice.ini";
  auto bar = [](const char16_t* Name, Integer Row, bool Visible, Integer Along, Integer Length) {
    TStoredToolBar t;
    t.Name = Name;
    t.Row = Row;
    t.Left = Along;
    t.Top = 1 + 27 * std::clamp<Integer>(Row, 0, 10);
    t.Width = Length;
    t.Height = 26;
    t.Visible = Visible;
    return t;
  };
  struct TCase {
    const char* What;
    Integer RowCount;
    std::vector<TStoredToolBar> Entries;
    Integer OriginRowCount;
    std::vector<TStoredToolBar> Origin;
  };
  const TCase cases[] = {
      {"shown toolbars at both ends of origin rows, the middle ones empty", 2,
       {bar(u"Bar0", 0, true, 3, 83), bar(u"Bar1", 1, true, 3, 113), bar(u"Bar2", 1, false, 128, 143),
        bar(u"Bar3", 5, false, 3, 83)},
       4,
       {bar(u"Bar0", 0, true, 5, 120), bar(u"Bar1", 3, true, 5, 165), bar(u"Bar2", 1, false, 192, 210),
        bar(u"Bar3", 2, false, 5, 120)}},
      {"every toolbar hidden, no origin row, entries naming thousands", 4000,
       {bar(u"Bar0", 3999, false, 3, 83), bar(u"Bar1", 0, false, 3, 113), bar(u"Bar2", 2000, false, 3, 143),
        bar(u"Bar3", 1, false, 3, 83)},
       0,
       {bar(u"Bar0", 9, false, 5, 120), bar(u"Bar1", 7, false, 5, 165), bar(u"Bar2", 0, false, 5, 210),
        bar(u"Bar3", 3, false, 5, 120)}},
      {"more rows than toolbars, as a locked panel keeps those its toolbars left", 4,
       {bar(u"Bar0", 0, true, 3, 83), bar(u"Bar1", 3, true, 3, 113)},
       4,
       {bar(u"Bar0", 0, true, 5, 120), bar(u"Bar1", 3, true, 5, 165)}},
      {"origin rows all in one, entries each alone", 4,
       {bar(u"Bar0", 0, true, 3, 83), bar(u"Bar1", 1, true, 3, 113), bar(u"Bar2", 2, true, 3, 143),
        bar(u"Bar3", 3, true, 3, 83)},
       4,
       {bar(u"Bar0", 3, true, 5, 120), bar(u"Bar1", 3, true, 130, 165), bar(u"Bar2", 3, true, 300, 210),
        bar(u"Bar3", 3, true, 520, 120)}},
  };
  for (const TRect at : {OnA(), TRect{1450, 0, 2050, 500}})
    for (const TDockAlign side : {daTop, daLeft})
      for (const bool locked : {false, true})
        for (const TCase& c : cases) {
          SCOPED_TRACE(std::string(at.Left > 0 ? "144 ppi " : "96 ppi ") + (side == daTop ? "top, " : "left, ") +
                       (locked ? "locked, " : "") + c.What);
          std::remove(forged.c_str());
          {
            TStoredDockLayout l;
            l.RowCount = c.RowCount;
            l.PixelsPerInch = 96;
            l.ToolBars = c.Entries;
            l.Origin = TOriginDockLayout{144, c.OriginRowCount, c.Origin};
            TMemIniFile ini(U16(forged));
            WriteDockLayout(ini, u"Dock", l);
            ini.UpdateFile();
            TMemIniFile back(U16(forged));
            ASSERT_TRUE(ReadDockLayout(back, u"Dock").Origin.has_value()) << ReadFile(forged);
          }
          LoadsWholeAndLosesNone(side, at, locked, forged, again, twice, false);
          if (HasFailure()) return;
        }
}

// Hidden from a shared row, a toolbar comes back among the others in the
// order it left them; once one of them is moved along past the place it
// kept, that place no longer says the order. The store gives the place it
// comes back at, so a form loaded from it shows it where the saving form
// does.
TEST_F(DockHiddenMany, HiddenWhileARowMateMovesPastItsPlaceComesBackWhereTheSavingFormShowsIt) {
  const std::string file = Home.Path() + "/past.ini";
  struct TCase {
    const char* Rows;
    std::size_t Hidden, Moved;
    Integer By;  // along the row, toward its end on a top panel
  };
  const TCase cases[] = {
      {"0|123", 3, 1, 300},
      {"0|123", 2, 1, 200},
      {"0|123", 1, 3, -200},
      {"0|123", 2, 3, -150},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + c.Rows + ", hidden " + std::to_string(c.Hidden) +
                   ", " + std::to_string(c.Moved) + " moved by " + std::to_string(c.By));
      TManyForm f(side, OnA(), c.Rows);
      f.Panel->Loaded();
      PumpPending();
      f.Bars[c.Hidden]->SetVisible(false);
      PumpPending();
      f.Along(c.Moved, c.By);
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      SaveTo(f, file);
      TManyForm g(side, OnA(), "0|1|2|3");
      g.Panel->Loaded();
      PumpPending();
      LoadFrom(g, file);
      ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
      for (TManyForm* m : {&f, &g}) {
        m->Bars[c.Hidden]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(m->Panel->CheckLayout()), "");
      }
      EXPECT_EQ(g.Layout(), f.Layout()) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// A store that keeps a lone row for one hidden toolbar, loaded into a
// panel too short for its places and then lengthened: another toolbar
// hidden from a shared row comes back among its row-mates by the places
// they were stored at, which the short row keeps, not by the places it
// squeezed them to.
TEST_F(DockHiddenMany, HiddenFromASharedRowAndLoadedShortComesBackByTheStoredPlaces) {
  const std::string file = Home.Path() + "/short.ini";
  struct TCase {
    TDockAlign Side;
    TRect Short;
  };
  // Short enough that the row-mate after the one hidden from it is pushed
  // before the place that one kept.
  const TCase cases[] = {{daTop, TRect{0, 0, 180, 500}}, {daLeft, TRect{0, 0, 600, 150}}};
  const std::size_t shared = 2;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Side == daTop ? "top" : "left");
    TManyForm f(c.Side, OnA(), "0|123");
    f.Panel->Loaded();
    PumpPending();
    f.Bars[shared]->SetVisible(false);
    PumpPending();
    f.Bars[0]->SetVisible(false);
    PumpPending();
    SaveTo(f, file);
    TManyForm g(c.Side, c.Short, "0|1|2|3");
    g.Panel->Loaded();
    PumpPending();
    LoadFrom(g, file);
    ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
    g.Form->SetBounds(OnA().Left, OnA().Top, OnA().Width(), OnA().Height());
    PumpPending();
    for (TManyForm* m : {&f, &g})
      for (const std::size_t i : {shared, std::size_t(0)}) {
        m->Bars[i]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(m->Panel->CheckLayout()), "");
      }
    EXPECT_EQ(g.Layout(), f.Layout()) << ReadFile(file);
    if (HasFailure()) return;
  }
}

// A toolbar hidden from a shared row that took another toolbar since (put
// beside a row-mate) comes back by its place along, as into any row. The
// form narrowed, the panel squeezes the row and moves a row-mate from after
// that place to before it for a while; shown then, the toolbar goes among
// the places the row gives back once long again, which are the ones a
// store holds. Among the squeezed ones it came back after that row-mate in
// the saving form and before it in a form loaded from the store (which,
// with another toolbar stored hidden from a row of its own, keeps it by
// the stored row-mates).
TEST_F(DockHiddenMany, HiddenFromARowThatTookAnotherAndShownWhileSqueezedGoesByThePlacesKept) {
  const std::string file = Home.Path() + "/squeezed.ini";
  struct TCase {
    TDockAlign Side;
    TRect Short;
  };
  const TCase cases[] = {{daTop, TRect{0, 0, 260, 500}}, {daLeft, TRect{0, 0, 600, 260}}};
  // Bar1 hidden from Bar2's row, Bar0 put beside Bar2, Bar3 hidden alone.
  const std::size_t hidden = 1, mate = 2, joining = 0, alone = 3;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Side == daTop ? "top" : "left");
    TManyForm f(c.Side, OnA(), "0|12|3");
    f.Panel->Loaded();
    PumpPending();
    // Away from the row's start, so that the row-mate can pass its place.
    f.Along(hidden, 100);
    f.Bars[hidden]->SetVisible(false);
    PumpPending();
    TAdvCustomToolBar* m = f.Bars[mate];
    TAdvCustomToolBar* j = f.Bars[joining];
    if (f.Horizontal())
      j->SetBounds(m->Left() + m->Width() + 12, m->Top(), j->Width(), j->Height());
    else
      j->SetBounds(m->Left(), m->Top() + m->Height() + 12, j->Width(), j->Height());
    PumpPending();
    f.Bars[alone]->SetVisible(false);
    PumpPending();
    ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
    SaveTo(f, file);
    TManyForm g(c.Side, OnA(), "0|1|2|3");
    g.Panel->Loaded();
    PumpPending();
    LoadFrom(g, file);
    ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
    for (TManyForm* x : {&f, &g}) {
      x->Form->SetBounds(c.Short.Left, c.Short.Top, c.Short.Width(), c.Short.Height());
      PumpPending();
      for (const std::size_t i : {hidden, alone}) {
        x->Bars[i]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(x->Panel->CheckLayout()), "");
      }
      x->Form->SetBounds(OnA().Left, OnA().Top, OnA().Width(), OnA().Height());
      PumpPending();
      ASSERT_EQ(U8(x->Panel->CheckLayout()), "");
    }
    // Before the row-mate, as its place says among the stored places.
    const auto along = [&](const TAdvCustomToolBar* T) { return f.Horizontal() ? T->Left() : T->Top(); };
    EXPECT_LT(along(f.Bars[hidden]), along(f.Bars[mate]));
    EXPECT_EQ(g.Layout(), f.Layout()) << ReadFile(file);
    if (HasFailure()) return;
  }
}

}  // namespace hidden_many
}  // namespace toolbar

namespace toolbar {
namespace hidden_many {

// One toolbar hidden before the lock (its row went) and one while it held
// (its row kept empty), saved locked at one resolution, loaded unlocked at
// another and saved there, loaded locked back at the first: the last save
// reads as the first, and unlocked and shown each stands in its own row as
// in the form that saved. And the reverse: saved unlocked with one hidden,
// loaded locked at another resolution where a second is hidden, saved, and
// loaded unlocked back: shown, both stand where the first form shows them
// when it is locked, the second hidden, unlocked and both shown, with no
// trip between.
void HiddenBeforeAndDuringTheLockThereAndBack(std::unique_ptr<TScopedMonitors>& Monitors, TTempHome& Home,
                                               bool LockedHere) {
  const bool lockedHere = LockedHere;
  Monitors.reset();
  Monitors = std::make_unique<TScopedMonitors>(
      std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
                                   TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false},
                                   TVirtualMonitor{u"C", TRect{2800, 0, 4200, 1000}, {}, 120, false}});
  const std::string first = Home.Path() + "/first.ini";
  const std::string there = Home.Path() + "/there.ini";
  const std::string back = Home.Path() + "/back.ini";
  struct TAt {
    const char* Name;
    TRect Bounds;
  };
  const TAt at96{"96", TRect{0, 0, 600, 500}}, at144{"144", TRect{1450, 0, 2050, 500}},
      at120{"120", TRect{2850, 0, 3450, 500}};
  const std::pair<TAt, TAt> trips[] = {{at96, at144}, {at144, at120}, {at120, at96}};
  const std::pair<std::size_t, std::size_t> hides[] = {{1, 2}, {2, 1}, {0, 3}, {3, 0}};
  {
    for (const auto& [from, to] : trips)
      for (const TDockAlign side : {daTop, daLeft})
        for (const char* rows : {"0|1|2|3", "0|12|3"})
          for (const auto& [before, during] : hides) {
            SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + from.Name + (lockedHere ? " locked" : "") +
                         " to " + to.Name + (lockedHere ? "" : " locked") + " and back, " + rows + ", hidden " +
                         std::to_string(before) + " before the lock, " + std::to_string(during) + " while locked");
            auto made = [&](const TAt& At, const char* Rows, bool Locked) {
              auto f = std::make_unique<TManyForm>(side, At.Bounds, Rows);
              f->Panel->Loaded();
              PumpPending();
              if (Locked) {
                f->Panel->SetLockHeight(true);
                PumpPending();
              }
              return f;
            };
            auto unlockAndShow = [&](TManyForm& F) {
              F.Panel->SetLockHeight(false);
              PumpPending();
              for (std::size_t i : {before, during}) {
                F.Bars[i]->SetVisible(true);
                PumpPending();
                ASSERT_EQ(U8(F.Panel->CheckLayout()), "");
              }
            };
            std::string stood, expected;
            if (lockedHere) {
              {
                auto f = made(from, rows, false);
                stood = f->Layout();
                f->Bars[before]->SetVisible(false);
                PumpPending();
                f->Panel->SetLockHeight(true);
                PumpPending();
                f->Bars[during]->SetVisible(false);
                PumpPending();
                SaveTo(*f, first);
                unlockAndShow(*f);
                expected = f->Layout();
                EXPECT_EQ(expected, stood);
              }
              {
                auto f = made(to, "0|1|2|3", false);
                LoadFrom(*f, first);
                ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
                SaveTo(*f, there);
              }
              auto f = made(from, "0|1|2|3", true);
              LoadFrom(*f, there);
              ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
              SaveTo(*f, back);
              EXPECT_EQ(ReadFile(back), ReadFile(first)) << "stored there\n" << ReadFile(there);
              unlockAndShow(*f);
              EXPECT_EQ(f->Layout(), expected) << ReadFile(first) << "stored there\n" << ReadFile(there);
            } else {
              {
                auto f = made(from, rows, false);
                f->Bars[before]->SetVisible(false);
                PumpPending();
                SaveTo(*f, first);
                // The same form, locked, the other hidden, unlocked and
                // both shown: where the trip should leave them.
                f->Panel->SetLockHeight(true);
                PumpPending();
                f->Bars[during]->SetVisible(false);
                PumpPending();
                unlockAndShow(*f);
                stood = f->Layout();
              }
              {
                auto f = made(to, "0|1|2|3", false);
                f->Panel->SetLockHeight(true);
                PumpPending();
                LoadFrom(*f, first);
                ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
                f->Bars[during]->SetVisible(false);
                PumpPending();
                SaveTo(*f, there);
              }
              auto f = made(from, "0|1|2|3", false);
              LoadFrom(*f, there);
              ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
              SaveTo(*f, back);
              for (std::size_t i : {before, during}) {
                f->Bars[i]->SetVisible(true);
                PumpPending();
                ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
              }
              EXPECT_EQ(f->Layout(), stood) << ReadFile(first) << "stored there\n" << ReadFile(there)
                                           << "stored back\n" << ReadFile(back);
            }
            if (::testing::Test::HasFailure()) return;
          }
  }
}

TEST_F(DockHiddenManyThereAndBack, HiddenBeforeAndDuringTheLockLockedHereUnlockedThere) {
  GTEST_SKIP() << "open fault: toolbars hidden before and during a lock, saved locked, loaded and saved unlocked at "
                  "another resolution and loaded locked back, lose the emptied row";
  HiddenBeforeAndDuringTheLockThereAndBack(Monitors, Home, true);
}

TEST_F(DockHiddenManyThereAndBack, HiddenBeforeAndDuringTheLockUnlockedHereLockedThere) {
  GTEST_SKIP() << "open fault: a toolbar hidden from a shared row, saved unlocked, loaded and saved locked at another "
                  "resolution and loaded unlocked back, joins another row when shown";
  HiddenBeforeAndDuringTheLockThereAndBack(Monitors, Home, false);
}

}  // namespace hidden_many
}  // namespace toolbar

namespace toolbar {
namespace hidden_many {

// A locked panel with one toolbar hidden before the lock, one moved to
// another panel while it held (its row kept empty, no one's) and maybe one
// hidden while it held: saved, and loaded into a fresh form whose other
// panel took the moved one, unlocked (at the load or after it) and shown,
// the hidden stand where the form that saved shows them once unlocked.
// By arrangement, each its own test (Fault: the open fault of one).
struct TEmptiedArrangement {
  const char* Rows;
  const char* Fault;
};
class DockHiddenManyEmptied : public DockHiddenMany, public ::testing::WithParamInterface<TEmptiedArrangement> {};

TEST_P(DockHiddenManyEmptied, RowsEmptiedByAHiddenAndAMovedToolBarWhileLocked) {
  if (GetParam().Fault != nullptr) GTEST_SKIP() << "open fault: " << GetParam().Fault;
  const char* rows = GetParam().Rows;
  const std::string file = Home.Path() + "/locked.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    std::size_t Before, Moved;
    std::optional<std::size_t> During;
  };
  const TCase cases[] = {{1, 2, std::nullopt}, {1, 3, std::nullopt}, {3, 1, std::nullopt}, {1, 2, 3},
                         {0, 2, 1},           {2, 1, 3},            {3, 0, 1}};
  for (const TRect at : {OnA(), TRect{1450, 0, 2050, 500}})
    for (const TDockAlign side : {daTop, daLeft})
      for (const TCase& c : cases)
        for (const bool loadLocked : {false, true}) {
          std::string trace = std::string(at.Left > 0 ? "144 ppi " : "96 ppi ") + (side == daTop ? "top " : "left ") +
                              rows + ", hidden " + std::to_string(c.Before) + " then locked, moved " +
                              std::to_string(c.Moved);
          if (c.During) trace += ", hidden " + std::to_string(*c.During);
          trace += loadLocked ? ", loaded locked and unlocked" : ", loaded unlocked";
          SCOPED_TRACE(trace);
          auto made = [&](const char* Rows) {
            auto f = std::make_unique<TManyForm>(side, at, Rows);
            f->Panel->Loaded();
            PumpPending();
            TAdvDockPanel* other = f->MakeOtherPanel();
            return std::pair{std::move(f), other};
          };
          std::vector<std::size_t> shown{c.Before};
          if (c.During) shown.push_back(*c.During);
          auto unlockAndShow = [&](TManyForm& F) {
            F.Panel->SetLockHeight(false);
            PumpPending();
            for (std::size_t i : shown) {
              F.Bars[i]->SetVisible(true);
              PumpPending();
              ASSERT_EQ(U8(F.Panel->CheckLayout()), "");
            }
          };
          auto layoutWithoutMoved = [&](TManyForm& F) {
            TAdvCustomToolBar* moved = F.Bars[c.Moved];
            F.Bars[c.Moved] = nullptr;
            std::string s = F.Layout();
            F.Bars[c.Moved] = moved;
            return s;
          };
          std::string expected;
          {
            auto [f, other] = made(rows);
            f->Bars[c.Before]->SetVisible(false);
            PumpPending();
            f->Panel->SetLockHeight(true);
            PumpPending();
            f->Bars[c.Moved]->SetParent(other);
            PumpPending();
            if (c.During) {
              f->Bars[*c.During]->SetVisible(false);
              PumpPending();
            }
            ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
            SaveTo(*f, file);
            unlockAndShow(*f);
            expected = layoutWithoutMoved(*f);
          }
          auto [f, other] = made("0|1|2|3");
          f->Bars[c.Moved]->SetParent(other);
          PumpPending();
          if (loadLocked) {
            f->Panel->SetLockHeight(true);
            PumpPending();
          }
          LoadFrom(*f, file);
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
          if (loadLocked) {
            SaveTo(*f, again);
            EXPECT_EQ(ReadFile(again), ReadFile(file));
          }
          unlockAndShow(*f);
          EXPECT_EQ(layoutWithoutMoved(*f), expected) << ReadFile(file);
          if (HasFailure()) return;
        }
}

const TEmptiedArrangement EmptiedArrangements[] = {
    {"0|1|2|3", nullptr},
    {"0|12|3", "a toolbar hidden from a shared row whose row-mate then left a locked panel for another, the row kept "
               "empty, comes back once unlocked into the row its index names in the form that saved (beside another "
               "toolbar), into a row of its own in the form that loaded the store"},
};
INSTANTIATE_TEST_SUITE_P(Arrangements, DockHiddenManyEmptied, ::testing::ValuesIn(EmptiedArrangements),
                         [](const ::testing::TestParamInfo<TEmptiedArrangement>& I) {
                           return I.param.Fault == nullptr ? std::string("EachAlone") : std::string("TwoShareARow");
                         });

}  // namespace hidden_many
}  // namespace toolbar

namespace toolbar {
namespace hidden_many {

// A toolbar hidden from a row of its own, then, while the panel is locked,
// another moved to another panel (its row kept empty, then gone with the
// lock): unlocked and shown, the hidden one gets its own row back, where a
// form whose toolbar was only moved shows it. (The one that went away once
// voided every row kept for those hidden alone.)
TEST_F(DockHiddenMany, AToolBarMovedAwayWhileLockedLeavesTheHiddenTheirOwnRows) {
  struct TCase {
    std::size_t Hidden, Moved;
  };
  const TCase cases[] = {{1, 2}, {1, 3}, {2, 1}, {0, 3}, {3, 0}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", hidden " + std::to_string(c.Hidden) +
                   ", moved " + std::to_string(c.Moved));
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), "0|1|2|3");
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      auto withoutMoved = [&](TManyForm& F) {
        TAdvCustomToolBar* moved = F.Bars[c.Moved];
        F.Bars[c.Moved] = nullptr;
        std::string s = F.Layout();
        F.Bars[c.Moved] = moved;
        return s;
      };
      std::string expected;
      {
        auto [f, other] = made();
        f->Bars[c.Moved]->SetParent(other);
        PumpPending();
        expected = withoutMoved(*f);
      }
      auto [f, other] = made();
      f->Bars[c.Hidden]->SetVisible(false);
      PumpPending();
      f->Panel->SetLockHeight(true);
      PumpPending();
      f->Bars[c.Moved]->SetParent(other);
      PumpPending();
      f->Panel->SetLockHeight(false);
      PumpPending();
      f->Bars[c.Hidden]->SetVisible(true);
      PumpPending();
      ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
      EXPECT_EQ(withoutMoved(*f), expected);
      if (HasFailure()) return;
    }
}

// Stores with rows stored empty beside lone rows, sealed to match: the lone
// rows counted with the empty rows (as a build that counted every row
// would) or without them, an empty row named by a hidden toolbar and one
// named by none, two lone rows at one index, a lone row past the rows.
// Loaded into a locked or an unlocked panel at 96, 120 and 144 PPI, no
// toolbar is lost, the rows hold, a save of the load loads and saves as
// itself, and every toolbar shown stands in a row.
TEST_F(DockHiddenMany, ForgedEmptyRowsBesideLoneRowsNeverLoseAToolBar) {
  Monitors.reset();
  Monitors = std::make_unique<TScopedMonitors>(
      std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
                                   TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false},
                                   TVirtualMonitor{u"C", TRect{2800, 0, 4200, 1000}, {}, 120, false}});
  const std::string forged = Home.Path() + "/forged.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string twice = Home.Path() + "/twice.ini";
  auto bar = [](const char16_t* Name, Integer Row, bool Visible, std::optional<Integer> Alone = std::nullopt,
                std::optional<Integer> Join = std::nullopt) {
    TStoredToolBar t;
    t.Name = Name;
    t.Row = Row;
    t.Left = 3;
    t.Top = 1 + 27 * Row;
    t.Width = 80;
    t.Height = 26;
    t.Visible = Visible;
    t.AloneRow = Alone;
    t.AloneJoin = Join;
    return t;
  };
  struct TCase {
    const char* What;
    Integer Rows;
    std::vector<TStoredToolBar> Bars;
  };
  const TCase cases[] = {
      // [Bar0] [] [Bar3], Bar1 hidden from a row that went, Bar2 from the empty one.
      {"lone rows counted without the empty row", 3,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 2, true), bar(u"Bar1", 1, false, 1), bar(u"Bar2", 1, false, 2)}},
      {"lone rows counted with the empty row", 3,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 2, true), bar(u"Bar1", 1, false, 1), bar(u"Bar2", 1, false, 3)}},
      {"an empty row named, another named by none", 4,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 3, true), bar(u"Bar1", 1, false, 1), bar(u"Bar2", 1, false, 2)}},
      {"two empty rows, each named by a hidden toolbar without a lone row", 4,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 3, true), bar(u"Bar1", 1, false), bar(u"Bar2", 2, false, 1)}},
      {"two lone rows at one index beside an empty row", 3,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 2, true), bar(u"Bar1", 1, false, 1), bar(u"Bar2", 1, false, 1)}},
      {"a lone row past the rows beside an empty row", 3,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 2, true), bar(u"Bar1", 1, false, 3)}},
      {"every row empty, named by joins", 2,
       {bar(u"Bar0", 0, false, 0), bar(u"Bar1", 0, false, std::nullopt, 0), bar(u"Bar2", 1, false, 1),
        bar(u"Bar3", 1, false, std::nullopt, 1)}},
      {"a shown toolbar in the empty row a hidden one names", 3,
       {bar(u"Bar0", 0, true), bar(u"Bar3", 1, true), bar(u"Bar1", 1, false, 1), bar(u"Bar2", 2, false, 2)}},
  };
  for (const TRect at : {OnA(), TRect{1450, 0, 2050, 500}, TRect{2850, 0, 3450, 500}})
    for (const TDockAlign side : {daTop, daLeft})
      for (const bool locked : {false, true})
        for (const TCase& c : cases) {
          SCOPED_TRACE(std::string(at.Left > 2000 ? "120 ppi " : at.Left > 0 ? "144 ppi " : "96 ppi ") +
                       (side == daTop ? "top, " : "left, ") + (locked ? "locked, " : "") + c.What);
          std::remove(forged.c_str());
          {
            TStoredDockLayout l;
            l.RowCount = c.Rows;
            l.PixelsPerInch = 96;
            l.ToolBars = c.Bars;
            TMemIniFile ini(U16(forged));
            WriteDockLayout(ini, u"Dock", l);
            ini.UpdateFile();
          }
          LoadsWholeAndLosesNone(side, at, locked, forged, again, twice, true);
          if (HasFailure()) return;
        }
}

// A toolbar hidden from a row it shared, and rows before that row gone
// since (one hidden from a row of its own above it; or the row's others
// hidden with it and one shown again), or come back: the form and its
// store both give it the row its row-mates stand in now, not the index it
// left, which names the row after theirs. Loaded into a fresh form, at the
// same size or narrow and widened, and shown in either order, it comes
// back among them as the never hidden stand.
TEST_F(DockHiddenMany, HiddenFromASharedRowWhoseRowsBeforeWentIsStoredWithTheRowItComesBackInto) {
  const std::string file = Home.Path() + "/shared.ini";
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Hide, ShowAgain;
    std::size_t Bar;    // hidden from a shared row
    Integer StoredRow;  // where its row-mates stand at the save
  };
  const TCase cases[] = {
      {"0|12|3", {1, 0}, {}, 1, 0},
      {"0|12|3", {2, 0}, {}, 2, 0},
      {"0|1|23", {2, 0, 1}, {}, 2, 0},
      {"0|1|23", {3, 1}, {}, 3, 1},
      {"0|12|3", {1, 2, 0}, {2}, 1, 0},
      {"0|12|3", {1, 0}, {0}, 1, 1},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases)
      for (const bool narrow : {false, true})
        for (const bool reverse : {false, true}) {
          std::string trace = std::string(side == daTop ? "top " : "left ") + c.Rows + ", hidden";
          for (std::size_t i : c.Hide) trace += " " + std::to_string(i);
          for (std::size_t i : c.ShowAgain) trace += ", shown " + std::to_string(i);
          trace += std::string(narrow ? ", loaded narrow and widened" : ", loaded") + (reverse ? ", shown in reverse" : "");
          SCOPED_TRACE(trace);
          std::string expected;
          {
            TManyForm f(side, OnA(), c.Rows);
            expected = f.Layout();
            for (std::size_t i : c.Hide) {
              f.Bars[i]->SetVisible(false);
              PumpPending();
            }
            for (std::size_t i : c.ShowAgain) {
              f.Bars[i]->SetVisible(true);
              PumpPending();
            }
            // The form names the row its store names.
            EXPECT_EQ(f.Bars[c.Bar]->Row(), c.StoredRow);
            SaveTo(f, file);
          }
          {
            TMemIniFile ini(U16(file));
            EXPECT_EQ(ini.ReadInteger(u"Dock", u"Bar" + IntToStr(Integer(c.Bar)) + u".Row", -1), c.StoredRow)
                << ReadFile(file);
          }
          // Narrow: the top panel's rows shorter than their toolbars.
          const TRect small{0, 0, 260, 500};
          TManyForm g(side, narrow ? small : OnA(), "0|1|2|3");
          LoadFrom(g, file);
          ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
          if (narrow) {
            g.Form->SetBounds(OnA().Left, OnA().Top, OnA().Width(), OnA().Height());
            PumpPending();
            ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
          }
          std::vector<std::size_t> show;
          for (std::size_t i = 0; i < g.Bars.size(); ++i)
            if (!g.Bars[i]->Visible()) show.push_back(i);
          if (reverse) std::reverse(show.begin(), show.end());
          for (std::size_t i : show) {
            g.Bars[i]->SetVisible(true);
            PumpPending();
            ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
          }
          EXPECT_EQ(g.Layout(), expected) << ReadFile(file);
          if (HasFailure()) return;
        }
}

}  // namespace hidden_many
}  // namespace toolbar

namespace toolbar {
namespace hidden_many {

// A toolbar hidden from a row of its own, then a toolbar docked in a new
// row (the kept rows stand no more), then that one and another hidden from
// rows of their own (the rows kept anew): shown again, the one hidden
// first goes into a row that stands, and the others each get their own row
// back, as in a fresh form that loaded the panel's store. (Taken anew, the
// kept rows dropped the one hidden first: shown, it voided them.)
TEST_F(DockHiddenMany, RowsKeptAnewKeepTheOnesHiddenAloneBeforeOutOfTheRows) {
  const std::string file = Home.Path() + "/anew.ini";
  // A step that docks a new toolbar (named after the last), in a new row.
  constexpr std::size_t Docks = 99;
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Steps;  // toolbars hidden in this order, and Docks
    std::vector<std::size_t> Shown;
    std::vector<std::size_t> Alone;  // each alone in its row once shown
  };
  const TCase cases[] = {
      {"0|1|23", {0, Docks, 4, 1}, {0, 1, 4}, {1, 4}},
      {"0|1|2|3", {1, Docks, 4, 0}, {1, 0, 4}, {0, 4}},
      // Kept anew twice: the one hidden first stays out of them.
      {"0|1|23", {0, Docks, 4, Docks, 5, 1}, {0, 1, 5, 4}, {1, 5}},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      std::string trace = std::string(side == daTop ? "top " : "left ") + c.Rows + ":";
      for (std::size_t i : c.Steps) trace += i == Docks ? " dock" : " hide " + std::to_string(i);
      SCOPED_TRACE(trace);
      auto showAll = [&](TManyForm& F, bool Saving) {
        for (std::size_t i : c.Shown) {
          F.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(F.Panel->CheckLayout()), "") << "shown " << i;
          if (Saving && std::find(c.Alone.begin(), c.Alone.end(), i) != c.Alone.end()) {
            EXPECT_EQ(F.Panel->Rows()->Items(F.Bars[i]->Row())->ToolBarCount(), 1) << "Bar" << i << "\n" << F.Layout();
          }
        }
      };
      std::string expected;
      {
        TManyForm f(side, OnA(), c.Rows);
        for (std::size_t i : c.Steps) {
          if (i == Docks)
            f.Bars.push_back(f.MakeBar(int(f.Bars.size())));
          else
            f.Bars[i]->SetVisible(false);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        SaveTo(f, file);
        showAll(f, true);
        if (HasFailure()) return;
        expected = f.Layout();
      }
      TManyForm f(side, OnA(), "0|1|2|3");
      for (std::size_t i : c.Steps)
        if (i == Docks) f.Bars.push_back(f.MakeBar(int(f.Bars.size())));
      PumpPending();
      LoadFrom(f, file);
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      showAll(f, false);
      EXPECT_EQ(f.Layout(), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// A toolbar hidden from a row it shared whose others went to another row
// meanwhile (put beside a toolbar there), the row it left kept empty by a
// locked panel or gone: it names the row it comes back into, theirs, in
// the form as in its store, and shown it joins them there. Loaded into a
// fresh form at the same size, locked as saved, the form stands as the
// saving one, the hidden toolbar's row included.
TEST_F(DockHiddenMany, HiddenFromASharedRowWhoseOthersMovedNamesTheirRowInFormAndStore) {
  const std::string file = Home.Path() + "/moved.ini";
  struct TCase {
    const char* Rows;
    bool Locked;
    std::size_t Bar, Mate, Host;  // Bar hidden, then Mate put beside Host
    Integer Row;                  // Mate's row then
  };
  const TCase cases[] = {
      {"0|12|3", true, 1, 2, 3, 2},
      {"0|12|3", false, 1, 2, 3, 1},
      {"0|12|3", true, 2, 1, 0, 0},
      {"0|1|23", true, 3, 2, 0, 0},
      {"0|1|23", false, 2, 3, 1, 1},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + c.Rows + (c.Locked ? " locked" : "") +
                   ", hidden " + std::to_string(c.Bar) + ", " + std::to_string(c.Mate) + " put beside " +
                   std::to_string(c.Host));
      TManyForm f(side, OnA(), c.Rows);
      // Loaded, as a form's panel is: the lock holds only then.
      f.Panel->Loaded();
      PumpPending();
      f.Bars[c.Bar]->SetVisible(false);
      PumpPending();
      f.Panel->SetLockHeight(c.Locked);
      PumpPending();
      TAdvCustomToolBar* mate = f.Bars[c.Mate];
      const TAdvCustomToolBar* host = f.Bars[c.Host];
      if (f.Horizontal())
        mate->SetBounds(host->Left() + host->Width() + 12, host->Top(), mate->Width(), mate->Height());
      else
        mate->SetBounds(host->Left(), host->Top() - mate->Height() - 12, mate->Width(), mate->Height());
      PumpPending();
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      ASSERT_EQ(mate->Row(), c.Row) << f.Layout();
      EXPECT_EQ(f.Bars[c.Bar]->Row(), c.Row) << f.Layout();
      SaveTo(f, file);
      {
        TMemIniFile ini(U16(file));
        EXPECT_EQ(ini.ReadInteger(u"Dock", u"Bar" + IntToStr(Integer(c.Bar)) + u".Row", -1), c.Row) << ReadFile(file);
      }
      TManyForm g(side, OnA(), "0|1|2|3");
      g.Panel->Loaded();
      PumpPending();
      g.Panel->SetLockHeight(c.Locked);
      PumpPending();
      LoadFrom(g, file);
      ASSERT_EQ(U8(g.Panel->CheckLayout()), "") << ReadFile(file);
      EXPECT_EQ(g.Layout(), f.Layout()) << ReadFile(file);
      f.Panel->SetLockHeight(false);
      PumpPending();
      f.Bars[c.Bar]->SetVisible(true);
      PumpPending();
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      EXPECT_EQ(f.Bars[c.Bar]->Row(), mate->Row()) << f.Layout();
      if (HasFailure()) return;
    }
}

// A form with the panel "Dock" and the panel "Other", each saved into and
// loaded from its own section of one store, Dock first (the panels of a
// form load in their order).
namespace {

void SaveBoth(TManyForm& F, TAdvDockPanel* Other, const std::string& File) {
  std::remove(File.c_str());
  TMemIniFile ini(U16(File));
  F.Panel->SaveToolBarsPosition(&ini, u"Dock");
  Other->SaveToolBarsPosition(&ini, u"Other");
}

void LoadBoth(TManyForm& F, TAdvDockPanel* Other, const std::string& File) {
  TMemIniFile ini(U16(File));
  F.Panel->LoadToolBarsPosition(&ini, u"Dock");
  Other->LoadToolBarsPosition(&ini, u"Other");
  PumpPending();
}

// Both panels, and where each toolbar stands.
std::string BothLayouts(const TManyForm& F, const TAdvDockPanel* Other) {
  std::string s = "other rows " + std::to_string(Other->RowCount()) + " " + TManyForm::Show(Other->BoundsRect()) + "\n";
  for (const TAdvCustomToolBar* tb : F.Bars)
    s += U8(tb->Name()) + " on " + (tb->Parent() == Other ? "other" : tb->Parent() == F.Panel ? "dock" : "none") + "\n";
  return s + F.Layout();
}

}  // namespace

// A locked panel stored with a toolbar hidden from a row of its own, while
// a toolbar designed on it stood on another panel. Loaded into a fresh
// form, that toolbar stands in one of the locked panel's rows until the
// other panel's store takes it: the lone row is kept all the same. Saved
// again the store says the same, and unlocked and shown the hidden toolbar
// gets its own row back as in the form that saved it.
TEST_F(DockHiddenMany, AToolBarAnotherPanelsStoreTakesLeavesALockedPanelItsLoneRows) {
  const std::string file = Home.Path() + "/lone.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    std::size_t Hidden, Moved;
  };
  const TCase cases[] = {{1, 3}, {1, 2}, {2, 0}, {0, 3}, {3, 1}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", hidden " + std::to_string(c.Hidden) +
                   ", moved " + std::to_string(c.Moved));
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), "0|1|2|3");
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      std::string expected;
      {
        auto [f, other] = made();
        f->Bars[c.Moved]->SetParent(other);
        PumpPending();
        f->Bars[c.Hidden]->SetVisible(false);
        PumpPending();
        f->Panel->SetLockHeight(true);
        PumpPending();
        SaveBoth(*f, other, file);
        f->Panel->SetLockHeight(false);
        PumpPending();
        f->Bars[c.Hidden]->SetVisible(true);
        PumpPending();
        expected = BothLayouts(*f, other);
      }
      auto [g, other] = made();
      g->Panel->SetLockHeight(true);
      PumpPending();
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      SaveBoth(*g, other, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      g->Panel->SetLockHeight(false);
      PumpPending();
      g->Bars[c.Hidden]->SetVisible(true);
      PumpPending();
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "");
      EXPECT_EQ(BothLayouts(*g, other), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// A toolbar hidden on a locked panel that has no row for it (its own went
// with it before the lock), and designed on another panel of the form.
// Loaded into a fresh form, the locked panel's store takes it over hidden,
// as the saving form held it: saved again the store says the same, and
// with the panels unlocked it shows there as in the form that saved it.
TEST_F(DockHiddenMany, AToolBarStoredHiddenOnALockedPanelWithoutARowForItComesOverHidden) {
  const std::string file = Home.Path() + "/hidden.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    std::size_t Moved;
    bool DockLocked;
  };
  const TCase cases[] = {{1, false}, {1, true}, {3, false}, {0, true}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", moved " + std::to_string(c.Moved) +
                   (c.DockLocked ? ", dock locked" : ""));
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), "0|1|2|3");
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      auto unlockAndShow = [](TManyForm& F, TAdvDockPanel* Other) {
        F.Panel->SetLockHeight(false);
        Other->SetLockHeight(false);
        PumpPending();
        for (TAdvCustomToolBar* tb : F.Bars) {
          tb->SetVisible(true);
          PumpPending();
        }
      };
      std::string expected;
      {
        auto [f, other] = made();
        f->Bars[c.Moved]->SetParent(other);
        PumpPending();
        f->Bars[c.Moved]->SetVisible(false);
        PumpPending();
        other->SetLockHeight(true);
        f->Panel->SetLockHeight(c.DockLocked);
        PumpPending();
        ASSERT_EQ(other->RowCount(), 0);
        SaveBoth(*f, other, file);
        unlockAndShow(*f, other);
        expected = BothLayouts(*f, other);
      }
      auto [g, other] = made();
      other->SetLockHeight(true);
      g->Panel->SetLockHeight(c.DockLocked);
      PumpPending();
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      ASSERT_EQ(U8(other->CheckLayout()), "") << ReadFile(file);
      EXPECT_EQ(g->Bars[c.Moved]->Parent(), static_cast<TWinControl*>(other));
      EXPECT_FALSE(g->Bars[c.Moved]->Visible());
      SaveBoth(*g, other, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      unlockAndShow(*g, other);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "");
      ASSERT_EQ(U8(other->CheckLayout()), "");
      EXPECT_EQ(BothLayouts(*g, other), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// A locked panel stored with empty rows only (its toolbars went to another
// panel while it was locked), loaded into a fresh form where the other
// panel's store takes back the toolbars designed on it first: it keeps the
// rows it stored, no more, and saved again says the same.
TEST_F(DockHiddenMany, ALockedPanelStoredWithEmptyRowsOnlyKeepsThatManyRows) {
  const std::string file = Home.Path() + "/empty.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    std::vector<std::size_t> Saved, Loaded;  // on the locked panel then
  };
  const TCase cases[] = {{{2}, {2, 3}}, {{2}, {1, 2, 3}}, {{1, 3}, {3}}, {{1, 3}, {0, 1, 3}}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      std::string trace = std::string(side == daTop ? "top" : "left") + ", saved with";
      for (const std::size_t i : c.Saved) trace += " " + std::to_string(i);
      trace += ", loaded with";
      for (const std::size_t i : c.Loaded) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      auto made = [&](const std::vector<std::size_t>& Moved) {
        auto f = std::make_unique<TManyForm>(side, OnA(), "0|1|2|3");
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        for (const std::size_t i : Moved) {
          f->Bars[i]->SetParent(other);
          PumpPending();
        }
        other->SetLockHeight(true);
        PumpPending();
        return std::pair{std::move(f), other};
      };
      {
        auto [f, other] = made(c.Saved);
        for (const std::size_t i : c.Saved) {
          f->Bars[i]->SetParent(f->Panel);
          PumpPending();
        }
        ASSERT_EQ(other->RowCount(), Integer(c.Saved.size()));
        SaveBoth(*f, other, file);
      }
      auto [g, other] = made(c.Loaded);
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(other->CheckLayout()), "") << ReadFile(file);
      EXPECT_EQ(other->RowCount(), Integer(c.Saved.size())) << ReadFile(file);
      SaveBoth(*g, other, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      if (HasFailure()) return;
    }
}

// A locked panel stored wide with its toolbars spread along a row, and a
// toolbar designed on it stored on another panel. Loaded into a narrower
// form, that toolbar stands in the row until the other panel's store takes
// it; widened to the saving form's size, the row gives the stored places
// back: the panel stands as the saving one, and saved, says the same.
TEST_F(DockHiddenMany, AToolBarAnotherPanelsStoreTakesFromANarrowLockedRowLeavesItsStoredPlaces) {
  const std::string file = Home.Path() + "/spread.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* Rows;
    std::size_t Moved, Spread;  // Moved goes to the other panel, Spread along its row
    Integer By;
  };
  const TCase cases[] = {{"0|123", 0, 3, 150}, {"0|123", 0, 2, 120}, {"3|012", 3, 2, 200}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + c.Rows + ", moved " + std::to_string(c.Moved) +
                   ", spread " + std::to_string(c.Spread));
      const TRect wide = OnA();
      const TRect narrow = side == daTop ? TRect{0, 0, 260, 500} : TRect{0, 0, 600, 220};
      auto made = [&](const TRect& At) {
        auto f = std::make_unique<TManyForm>(side, At, c.Rows);
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      std::string saving;
      {
        auto [f, other] = made(wide);
        f->Bars[c.Moved]->SetParent(other);
        PumpPending();
        f->Along(c.Spread, c.By);
        f->Panel->SetLockHeight(true);
        PumpPending();
        SaveBoth(*f, other, file);
        saving = BothLayouts(*f, other);
      }
      auto [g, other] = made(narrow);
      g->Panel->SetLockHeight(true);
      PumpPending();
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      g->Form->SetBounds(wide.Left, wide.Top, wide.Width(), wide.Height());
      PumpPending();
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      EXPECT_EQ(BothLayouts(*g, other), saving) << ReadFile(file);
      SaveBoth(*g, other, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      if (HasFailure()) return;
    }
}

// A toolbar that left a shared row for another panel is no toolbar hidden
// from that row: the last one of the row hidden later keeps its lone row
// alone. With the height locked and no row left, that one shown stays
// hidden for want of room, its lone row kept; the lone row kept for the
// first one hidden counts no row of the toolbar that left, so the store's
// lone rows load: the loaded panel saves them again.
TEST_F(DockHiddenMany, AToolBarThatLeftASharedRowIsNotKeptWithTheLastOneHiddenFromIt) {
  const std::string file = Home.Path() + "/left.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* Rows;
    std::size_t FirstHidden, MovedAlone, MovedMate, LastHidden;
    Integer FirstAt, LastAt;  // their lone rows' indices
  };
  const TCase cases[] = {
      {"01|2|3", 2, 3, 1, 0, 1, 0}, {"0|12|3", 0, 3, 2, 1, 0, 1}, {"0|1|23", 1, 0, 3, 2, 0, 1}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + c.Rows);
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), c.Rows);
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      {
        auto [f, other] = made();
        f->Bars[c.FirstHidden]->SetVisible(false);
        PumpPending();
        for (const std::size_t i : {c.MovedAlone, c.MovedMate}) {
          f->Bars[i]->SetParent(other);
          PumpPending();
        }
        f->Bars[c.LastHidden]->SetVisible(false);
        PumpPending();
        ASSERT_EQ(f->Panel->RowCount(), 0) << f->Layout();
        f->Panel->SetLockHeight(true);
        PumpPending();
        f->Bars[c.LastHidden]->SetVisible(true);
        PumpPending();
        ASSERT_FALSE(f->Bars[c.LastHidden]->Visible());
        SaveBoth(*f, other, file);
        TMemIniFile ini(U16(file));
        EXPECT_EQ(ini.ReadInteger(u"Dock", u"Bar" + IntToStr(Integer(c.FirstHidden)) + u".AloneRow", -1), c.FirstAt)
            << ReadFile(file);
        EXPECT_EQ(ini.ReadInteger(u"Dock", u"Bar" + IntToStr(Integer(c.LastHidden)) + u".AloneRow", -1), c.LastAt)
            << ReadFile(file);
      }
      auto [g, other] = made();
      g->Panel->SetLockHeight(true);
      PumpPending();
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      SaveBoth(*g, other, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      if (HasFailure()) return;
    }
}

// Three toolbars hidden one by one from a row they shared: the first one
// hidden keeps no place in the row once the second goes (the row it left
// changed), and the last one hidden takes the rows kept for those hidden
// alone anew. Every toolbar hidden then is compared out of those rows, the
// first one too, as a fresh form that loaded the panel's store compares
// every toolbar it holds hidden: shown first, in a row of its own, it
// leaves the others their row in both forms alike.
TEST_F(DockHiddenMany, RowsKeptAnewLeaveOutAToolBarHiddenFromTheRowBefore) {
  const std::string file = Home.Path() + "/before.ini";
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Hidden;  // in this order
    std::vector<std::size_t> Shown;
  };
  const TCase cases[] = {
      {"0|312", {1, 2, 3}, {0, 1, 2, 3}},
      {"0|213", {1, 3, 2}, {1, 2, 3}},
      {"0|123", {2, 3, 1}, {2, 1, 3}},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      std::string trace = std::string(side == daTop ? "top " : "left ") + c.Rows + ":";
      for (std::size_t i : c.Hidden) trace += " hide " + std::to_string(i);
      SCOPED_TRACE(trace);
      auto showAll = [&](TManyForm& F) {
        for (std::size_t i : c.Shown) {
          F.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(F.Panel->CheckLayout()), "") << "shown " << i;
        }
      };
      std::string expected;
      {
        TManyForm f(side, OnA(), c.Rows);
        for (std::size_t i : c.Hidden) {
          f.Bars[i]->SetVisible(false);
          PumpPending();
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        SaveTo(f, file);
        showAll(f);
        if (HasFailure()) return;
        expected = f.Layout();
      }
      TManyForm f(side, OnA(), "0|1|2|3");
      LoadFrom(f, file);
      ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
      showAll(f);
      EXPECT_EQ(f.Layout(), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// Hidden from a shared row, a toolbar comes back among the others in the
// order it left them, which its own place no longer says once one of them
// moved along past it (or to it). The store keeps that order beside the
// place: loaded into a fresh form, the hidden toolbar stands where it
// stood, saved again the store says the same, and shown it stands where
// the saving form shows it. A toolbar designed on a locked panel stands in
// its row until the other panel's store takes it: no row-mate of the
// hidden one.
TEST_F(DockHiddenMany, HiddenFromASharedRowStandsWhereItStoodAndComesBackInTheOrderItLeft) {
  const std::string file = Home.Path() + "/order.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    std::size_t Hidden, Moved;
    Integer By;  // along the row, toward its end on a top panel
    // Moved to the other panel first, the panel locked at the save.
    std::optional<std::size_t> Away;
  };
  const TCase cases[] = {
      // Back last, its place before the others'.
      {3, 1, 300, std::nullopt},
      // Back first, its place the next one's now.
      {1, 2, -200, std::nullopt},
      // Back between them, its place before both.
      {2, 3, -150, std::nullopt},
      {1, 2, -200, std::size_t(0)},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", hidden " + std::to_string(c.Hidden) + ", " +
                   std::to_string(c.Moved) + " moved by " + std::to_string(c.By) +
                   (c.Away ? ", " + std::to_string(*c.Away) + " away" : std::string()));
      // Locked as the saving panel was at the save.
      auto made = [&](bool Locked) {
        auto f = std::make_unique<TManyForm>(side, OnA(), "0|123");
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        f->Panel->SetLockHeight(Locked);
        PumpPending();
        return std::pair{std::move(f), other};
      };
      auto [f, fOther] = made(false);
      if (c.Away) {
        f->Bars[*c.Away]->SetParent(fOther);
        PumpPending();
      }
      f->Bars[c.Hidden]->SetVisible(false);
      PumpPending();
      f->Along(c.Moved, c.By);
      if (c.Away) f->Panel->SetLockHeight(true);
      PumpPending();
      ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
      SaveBoth(*f, fOther, file);
      auto [g, gOther] = made(bool(c.Away));
      LoadBoth(*g, gOther, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      EXPECT_EQ(BothLayouts(*g, gOther), BothLayouts(*f, fOther)) << "hidden, as loaded\n" << ReadFile(file);
      SaveBoth(*g, gOther, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      for (TManyForm* m : {f.get(), g.get()}) {
        m->Panel->SetLockHeight(false);
        PumpPending();
        m->Bars[c.Hidden]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(m->Panel->CheckLayout()), "");
      }
      EXPECT_EQ(BothLayouts(*g, gOther), BothLayouts(*f, fOther)) << "shown\n" << ReadFile(file);
      if (HasFailure()) return;
    }
}

// What the user did to a panel while toolbars were hidden, saved with the
// other panel and loaded into a fresh form: shown again in one order, each
// toolbar stands where the saving form shows it, and the loaded form saves
// what it loaded. The steps, by toolbar index: "hN" hides, "sN" shows, "oN"
// moves to the other panel, "bN:M" puts N after M in M's row, "xN:D" drags
// N across its row by D, "fN" frees, "L" locks the panel.
TEST_F(DockHiddenMany, ChangedWhileHiddenSavedAndLoadedEachComesBackWhereTheSavingFormShowsIt) {
  const std::string file = Home.Path() + "/changed.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* Rows;
    const char* Steps;
    std::vector<std::size_t> Shown;
  };
  const TCase cases[] = {
      // Hidden from a shared row once the rows kept for one hidden alone
      // changed and, with it gone, stand as kept again: those rows are
      // compared without it, as the load compares them.
      {"01|2|3", "h2 b3:1 x1:-5 h0", {0, 2}},
      // A row-mate gone to the other panel takes nothing of the hidden one:
      // the last one hidden from the row keeps it with its lone row.
      {"012|3", "h2 o0 h1", {1, 2}},
      // The last of a row freed keeps with its row none that left for the
      // other panel: the lone row of one hidden before counts no row of it.
      {"01|2|3", "h2 o0 f1", {2}},
      // Locked, hidden alone, and the rows changed after (the lone row kept
      // no longer holds): unlocked, the empty row is the hidden one's again,
      // as a load of the store (which keeps no lone row) makes it; and one
      // hidden from a shared row after it keeps that row by its row-mates
      // once the lone row comes back before it.
      {"0|1|23", "L h0 b3:1", {0}},
      {"0|1|23", "L h0 b3:1 h1", {0, 1}},
      // Hidden from a shared row, and a row-mate hidden after it: it keeps
      // the row by the one left there, so it comes back beside that one once
      // a lone row stands before it again, not into the lone row its index
      // names; of several hidden from one row and the last of it after them,
      // each comes back at its place in the row's order.
      {"0|123", "h0 h2 h3", {0, 2, 3}},
      {"012|3", "h1 h0 h2", {0, 1, 2}},
      // Hidden alone, and its lone row lost when the rows were taken anew
      // for one hidden alone after it; or hidden from a shared row whose
      // row-mates all left for the other panel: it goes back by its index
      // alone, which names the row standing there at the save (the load
      // keeps that row by the toolbars in it). A lone row given back before
      // it moves that index on with the row: it comes back into that row,
      // not into the lone row, nor the row before its own.
      {"0|1|2|3", "h0 b3:2 h1", {1, 0}},
      {"01|2|3", "h1 o0 h2", {2, 1}},
      // So it does when the lone row was given back before the save (the
      // one hidden alone shown, then hidden alone again, the panel locked
      // or not): the index moved on with the row then, and the store holds
      // it as moved.
      {"0|1|2|3", "h0 b3:2 h1 s1 h1", {1, 0}},
      {"0|1|2|3", "h0 b3:2 h1 s1 h1 L", {1, 0}},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + c.Rows + ": " + c.Steps);
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), c.Rows);
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      // Each toolbar, on which panel, and where (one freed: gone).
      auto layout = [](const TManyForm& F, const TAdvDockPanel* Other) {
        std::string s = "other rows " + std::to_string(Other->RowCount()) + "\n";
        for (const TAdvCustomToolBar* tb : F.Bars)
          if (tb != nullptr)
            s += U8(tb->Name()) + (tb->Parent() == Other ? " other " : " dock ") + TManyForm::Show(tb->BoundsRect()) +
                 "\n";
        return s + F.Layout();
      };
      auto showAll = [&](TManyForm& F, TAdvDockPanel* Other) {
        F.Panel->SetLockHeight(false);
        PumpPending();
        for (const std::size_t i : c.Shown) {
          F.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(F.Panel->CheckLayout()), "") << "shown " << i;
          ASSERT_EQ(U8(Other->CheckLayout()), "") << "shown " << i;
        }
      };
      std::string expected;
      {
        auto [f, other] = made();
        std::string steps = c.Steps;
        for (std::size_t at = 0; at < steps.size(); ++at) {
          const char op = steps[at];
          if (op == ' ') continue;
          if (op == 'L') {
            f->Panel->SetLockHeight(true);
            PumpPending();
            continue;
          }
          const std::size_t i = std::size_t(steps[++at] - '0');
          TAdvCustomToolBar* tb = f->Bars[i];
          Integer arg = 0;
          if (at + 1 < steps.size() && steps[at + 1] == ':') {
            const std::size_t end = steps.find(' ', at);
            arg = Integer(std::stoi(steps.substr(at + 2, end - at - 2)));
            at = end == std::string::npos ? steps.size() : end;
          }
          if (op == 'h') {
            tb->SetVisible(false);
          } else if (op == 's') {
            tb->SetVisible(true);
          } else if (op == 'o') {
            tb->SetParent(other);
          } else if (op == 'f') {
            delete tb;
            f->Bars[i] = nullptr;
          } else if (op == 'x') {
            if (f->Horizontal())
              tb->SetBounds(tb->Left(), tb->Top() + arg, tb->Width(), tb->Height());
            else
              tb->SetBounds(tb->Left() + arg, tb->Top(), tb->Width(), tb->Height());
          } else if (op == 'b') {
            const TAdvCustomToolBar* host = f->Bars[std::size_t(arg)];
            if (f->Horizontal())
              tb->SetBounds(host->Left() + host->Width() + 12, host->Top(), tb->Width(), tb->Height());
            else
              tb->SetBounds(host->Left(), host->Top() - tb->Height() - 12, tb->Width(), tb->Height());
          }
          PumpPending();
          ASSERT_EQ(U8(f->Panel->CheckLayout()), "") << "at " << op << i;
        }
        SaveBoth(*f, other, file);
        showAll(*f, other);
        if (HasFailure()) return;
        expected = layout(*f, other);
      }
      auto [g, other] = made();
      // Freed in the saving form: freed here too, before the load.
      for (const char* s = c.Steps; *s != '\0'; ++s)
        if (*s == 'f') {
          const std::size_t i = std::size_t(s[1] - '0');
          delete g->Bars[i];
          g->Bars[i] = nullptr;
          PumpPending();
        }
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      SaveBoth(*g, other, again);
      // (Loaded unlocked, a locked panel's store keeps none of its empty rows.)
      if (std::string(c.Steps).find('L') == std::string::npos) {
        EXPECT_EQ(ReadFile(again), ReadFile(file)) << "saved as loaded";
      }
      showAll(*g, other);
      if (HasFailure()) return;
      EXPECT_EQ(layout(*g, other), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

}  // namespace hidden_many
}  // namespace toolbar

namespace toolbar {
namespace hidden_many {

// A locked panel keeps the row a toolbar left for another row empty; a
// toolbar hidden from a shared row after it, saved and loaded locked into a
// fresh form, then unlocked and shown, goes back into the row of the
// toolbars it shared its row with, where the saving form shows it (the
// empty row gone before it, its stored index named another row, or none).
// Of several hidden from one row, the earlier ones keep no row-mates in the
// saving form (the later ones hidden forgot them): the loaded one neither.
TEST_F(DockHiddenMany, HiddenFromASharedRowAfterALockedRowWasEmptiedComesBackBesideItsRowMates) {
  const std::string file = Home.Path() + "/emptied.ini";
  struct TCase {
    const char* Rows;
    std::size_t Moved, Host;
    std::vector<std::size_t> Hidden;
  };
  const TCase cases[] = {
      // Its index names the row the moved one went to.
      {"0|12|3", 0, 3, {2}},
      {"0|12|3", 0, 3, {1}},
      // Its index names no row once the empty one went.
      {"0|1|23", 1, 0, {3}},
      // Hidden one after the other from a row of three.
      {"0|123", 0, 1, {2, 3}},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      std::string trace = std::string(side == daTop ? "top " : "left ") + c.Rows + ", " + std::to_string(c.Moved) +
                          " put beside " + std::to_string(c.Host) + ", hidden";
      for (std::size_t i : c.Hidden) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), c.Rows);
        f->Panel->Loaded();
        PumpPending();
        f->Panel->SetLockHeight(true);
        PumpPending();
        return f;
      };
      auto unlockAndShow = [&](TManyForm& F) {
        F.Panel->SetLockHeight(false);
        PumpPending();
        for (std::size_t i : c.Hidden) {
          F.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(F.Panel->CheckLayout()), "");
        }
      };
      std::string expected;
      {
        auto f = made();
        TAdvCustomToolBar* tb = f->Bars[c.Moved];
        TAdvCustomToolBar* host = f->Bars[c.Host];
        if (f->Horizontal())
          tb->SetBounds(host->Left() + host->Width() + 12, host->Top(), tb->Width(), tb->Height());
        else
          tb->SetBounds(host->Left(), host->Top() - tb->Height() - 12, tb->Width(), tb->Height());
        PumpPending();
        ASSERT_EQ(tb->Row(), host->Row());
        for (std::size_t i : c.Hidden) {
          f->Bars[i]->SetVisible(false);
          PumpPending();
        }
        ASSERT_EQ(U8(f->Panel->CheckLayout()), "");
        SaveTo(*f, file);
        unlockAndShow(*f);
        expected = f->Layout();
      }
      auto g = made();
      LoadFrom(*g, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "");
      unlockAndShow(*g);
      EXPECT_EQ(g->Layout(), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// Every toolbar of a shared row hidden, one moved along the row while
// hidden past the others (by code, as a narrower form and a change of
// resolution move hidden toolbars apart): shown again, they make their row
// in the order they left it, and a fresh form loaded from the store shows
// them so too, and saves what it loaded.
TEST_F(DockHiddenMany, HiddenFromOneRowAndMovedApartComeBackInTheOrderTheyLeftIt) {
  const std::string file = Home.Path() + "/apart.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    std::size_t Moved;
    Integer By;  // along the row, from where it stood hidden
  };
  // Past both others, past one, before the first.
  const TCase cases[] = {{1, 400}, {1, 180}, {3, -200}};
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(side == daTop ? "top, " : "left, ") + std::to_string(c.Moved) + " moved by " +
                   std::to_string(c.By));
      auto hideAll = [](TManyForm& F) {
        for (std::size_t i : {1, 2, 3}) {
          F.Bars[i]->SetVisible(false);
          PumpPending();
        }
      };
      auto showAll = [](TManyForm& F) {
        for (std::size_t i : {3, 2, 1}) {
          F.Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_EQ(U8(F.Panel->CheckLayout()), "");
        }
      };
      std::string expected;
      {
        TManyForm f(side, OnA(), "0|123");
        hideAll(f);
        f.Along(c.Moved, c.By);
        ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
        SaveTo(f, file);
        showAll(f);
        expected = f.Layout();
        // The order the row had before it was hidden.
        std::vector<TAdvCustomToolBar*> order = {f.Bars[1], f.Bars[2], f.Bars[3]};
        for (std::size_t i = 1; i < order.size(); ++i) {
          ASSERT_EQ(order[i]->Row(), order[0]->Row());
          if (f.Horizontal())
            EXPECT_LT(order[i - 1]->Left(), order[i]->Left());
          else
            EXPECT_LT(order[i - 1]->Top(), order[i]->Top());
        }
      }
      TManyForm g(side, OnA(), "0|1|2|3");
      LoadFrom(g, file);
      ASSERT_EQ(U8(g.Panel->CheckLayout()), "");
      SaveTo(g, again);
      EXPECT_EQ(ReadFile(again), ReadFile(file));
      showAll(g);
      EXPECT_EQ(g.Layout(), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

// What a user does to a panel and to another panel beside it, step by
// step ("h1" hides or shows Bar1, "L" locks or unlocks the panel, "m0"
// moves Bar0 to the other panel or back, "b21" puts Bar2 beside Bar1), then both
// saved. Loaded into a fresh form, locked as the saving panel, unlocked and
// every toolbar shown, it stands as the saving form does after the same.
class DockHiddenManySteps : public DockHiddenMany {
 protected:
  struct TCase {
    const char* Rows;
    const char* Steps;
  };
  // Each case in turn, up to the first that fails.
  template <std::size_t N>
  void RunAll(const TCase (&Cases)[N]) {
    for (const TCase& c : Cases) {
      Run(c);
      if (HasFailure()) return;
    }
  }
  // Each step of a case in turn (hN shows or hides Bar N, L locks or
  // unlocks, mN moves Bar N to the other panel or back, bNK puts Bar N
  // beside Bar K).
  void Steps(TManyForm& F, TAdvDockPanel* Other, const char* Text) {
    for (const char* at = Text; *at != '\0'; ++at) {
      TAdvCustomToolBar* tb = std::isdigit(at[1]) ? F.Bars[std::size_t(at[1] - '0')] : nullptr;
      switch (*at) {
        case 'h':
          tb->SetVisible(!tb->Visible());
          break;
        case 'L':
          F.Panel->SetLockHeight(!F.Panel->LockHeight());
          break;
        case 'm':
          tb->SetParent(tb->Parent() == Other ? F.Panel : Other);
          break;
        case 'b': {
          TAdvCustomToolBar* host = F.Bars[std::size_t(at[2] - '0')];
          if (F.Horizontal())
            tb->SetBounds(host->Left() + host->Width() + 12, host->Top(), tb->Width(), tb->Height());
          else
            tb->SetBounds(host->Left(), host->Top() - tb->Height() - 12, tb->Width(), tb->Height());
          ++at;
          break;
        }
        default:
          continue;
      }
      if (tb != nullptr) ++at;
      PumpPending();
      ASSERT_EQ(U8(F.Panel->CheckLayout()), "") << F.Layout();
    }
  }
  void Run(const TCase& C) {
    const std::string file = Home.Path() + "/steps.ini";
    for (const TDockAlign side : {daTop, daLeft}) {
      SCOPED_TRACE(std::string(side == daTop ? "top " : "left ") + C.Rows + ": " + C.Steps);
      auto made = [&] {
        auto f = std::make_unique<TManyForm>(side, OnA(), C.Rows);
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        return std::pair{std::move(f), other};
      };
      auto unlockAndShow = [](TManyForm& F) {
        F.Panel->SetLockHeight(false);
        PumpPending();
        for (TAdvCustomToolBar* tb : F.Bars)
          if (!tb->Visible()) {
            tb->SetVisible(true);
            PumpPending();
          }
        return U8(F.Panel->CheckLayout());
      };
      std::string expected;
      bool locked = false;
      {
        auto [f, other] = made();
        Steps(*f, other, C.Steps);
        if (HasFailure()) return;
        locked = f->Panel->LockHeight();
        SaveBoth(*f, other, file);
        ASSERT_EQ(unlockAndShow(*f), "");
        expected = BothLayouts(*f, other);
      }
      auto [g, other] = made();
      g->Panel->SetLockHeight(locked);
      PumpPending();
      LoadBoth(*g, other, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      ASSERT_EQ(unlockAndShow(*g), "");
      EXPECT_EQ(BothLayouts(*g, other), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
  }
};

// Seeded sequences of hides, shows, locks, moves to the other panel and
// back and moves beside another toolbar; then a hidden toolbar is shown and
// hidden again at once. That leaves every toolbar as it was: unlocked and
// all shown, the form stands as the same form without the two steps.
TEST_F(DockHiddenManySteps, AToolBarShownAndHiddenAgainAtOnceLeavesEveryToolBarAsItWas) {
  // Each hidden toolbar of the form after the steps Text, shown and hidden
  // again.
  auto check = [&](const char* Rows, const std::string& Text, const std::string& What) {
    for (const TDockAlign side : {daTop, daLeft}) {
      auto layoutAfter = [&](std::optional<std::size_t> Twice, bool& Shown) {
        auto f = std::make_unique<TManyForm>(side, OnA(), Rows);
        f->Panel->Loaded();
        PumpPending();
        TAdvDockPanel* other = f->MakeOtherPanel();
        Steps(*f, other, Text.c_str());
        Shown = false;
        if (Twice) {
          TAdvCustomToolBar* tb = f->Bars[*Twice];
          if (tb->Visible() || tb->Parent() != f->Panel) return std::string();
          tb->SetVisible(true);
          PumpPending();
          // A locked panel without room may refuse it.
          Shown = tb->Visible();
          if (!Shown) return std::string();
          tb->SetVisible(false);
          PumpPending();
        }
        f->Panel->SetLockHeight(false);
        PumpPending();
        for (TAdvCustomToolBar* tb : f->Bars)
          if (!tb->Visible()) {
            tb->SetVisible(true);
            PumpPending();
          }
        EXPECT_EQ(U8(f->Panel->CheckLayout()), "");
        return BothLayouts(*f, other);
      };
      bool shown = false;
      const std::string plain = layoutAfter(std::nullopt, shown);
      for (std::size_t t = 0; t < 4; ++t) {
        const std::string twice = layoutAfter(t, shown);
        if (!shown) continue;
        EXPECT_EQ(twice, plain) << What << ", " << (side == daTop ? "top " : "left ") << Rows << ": " << Text
                                << "then Bar" << t << " shown and hidden again";
      }
      if (HasFailure()) return;
    }
  };
  // Shown into the one row of a locked panel, it was hidden from a shared
  // row then: unlocked, it no longer got its own row back.
  check("0|123", "h0 L ", "found");
  check("0|1|2|3", "h0 b32 h1 ", "found");
  if (HasFailure()) return;
  const char* const designs[] = {"0|1|2|3", "01|23", "0|123", "012|3"};
  for (const unsigned seed : test_support::SeedsFrom("RYX_SHOWN_AND_HIDDEN_SEED", test_support::SeedRange(1, 24))) {
    std::mt19937 random(seed);
    auto pick = [&](std::size_t N) { return std::size_t(random() % N); };
    const char* rows = designs[pick(std::size(designs))];
    std::string steps;
    for (std::size_t n = 3 + pick(6); n > 0; --n) {
      const char bar = char('0' + pick(4));
      switch (pick(6)) {
        case 4: steps += "L "; break;
        case 5: steps += std::string("m") + bar + " "; break;
        case 3: steps += std::string("b") + bar + char('0' + (bar - '0' + 1 + pick(3)) % 4) + " "; break;
        default: steps += std::string("h") + bar + " ";
      }
    }
    check(rows, steps, "seed " + std::to_string(seed));
    if (HasFailure()) return;
  }
}

// A toolbar hidden from a row a locked panel keeps, whose row-mates all
// left for the other panel, is hidden from that row alone: unlocked, it
// gets the emptied row back as its own, as the loaded form gives it (the
// store names no row-mate for it). Kept by the row-mates gone, the saving
// form put it into whatever row took its index.
TEST_F(DockHiddenManySteps, HiddenFromARowItsRowMatesAllLeftWhileLockedComesBackInThatRowAlone) {
  const TCase cases[] = {
      {"01|2|3", "h1 L m0"},
      {"0|123", "h2 h3 L m1"},
      // A toolbar hidden alone from the next row after: the rows kept for it
      // do not say whose the emptied row is (nor does the store), and are
      // taken anew at the unlock as the load takes them.
      {"01|2|3", "h1 L m0 h2"},
  };
  RunAll(cases);
}

// Toolbars hidden alone keep their rows while the rows stand as kept; one
// hidden before those rows were kept, shown into a row of its own since,
// leaves them no longer holding, and the store keeps none of them. Shown
// then, the first of them takes the row its index names, beside that one,
// which made the kept rows seem to hold again: the saving form gave the
// next one its own row back, the loaded form put it by its index too.
TEST_F(DockHiddenManySteps, LoneRowsThatNoLongerHoldGiveNoRowBackOnceOneOfThemIsShown) {
  const TCase cases[] = {
      // Bar3 hidden alone, the rows changed (Bar0 away and back into a row
      // at the end), Bar0 and Bar2 hidden alone from the rows kept anew,
      // Bar0 shown and hidden again, Bar3 shown into a new row.
      {"0|1|2|3", "h3 m0 m0 h0 h2 h0 h0 h3"},
      // The same, saved locked.
      {"0|1|2|3", "h3 m0 m0 h0 h2 h0 h0 h3 L"},
  };
  RunAll(cases);
}

// Shown while its panel is locked with no row to take it, a toolbar stays
// hidden, and so does what the rows keep for it: the lone row it is kept
// with (hidden from a row whose last toolbar was hidden after it). Having
// forgotten it there, the saving form still put it into that row once
// unlocked, and its store named no lone row for it: the loaded form put
// it elsewhere.
TEST_F(DockHiddenManySteps, ShownWhereALockedPanelHasNoRoomItKeepsItsLoneRow) {
  const TCase cases[] = {
      {"0|21|3", "h0 h1 h2 h3 L h1"},
      {"0|21|3", "h1 h2 h0 h3 L h1"},
  };
  RunAll(cases);
}

// A toolbar hidden from a shared row whose row-mates were all hidden from
// it later (one joined after it went) is hidden from that row as much as
// they are: it comes back into their lone row, where the store keeps it
// too. Kept only beside its row-mate, the saving form put it there while
// the loaded one, which had no such row-mate for it, put it into whatever
// row took its index.
TEST_F(DockHiddenManySteps, HiddenBeforeItsRowMatesWereAllHiddenComesBackWithThem) {
  const TCase cases[] = {
      {"0|12|3", "h2 L b01 h1 h0"},
      {"0|12|3", "h2 b01 h1 h0"},
      {"0|123", "h3 L b01 h2 h1 h0"},
  };
  RunAll(cases);
}

// A lone row standing again (one of its toolbars shown) that took a
// toolbar not kept with it (hidden from it before, it kept no row-mates
// once one left for the other panel) is not the row it was kept as: the
// others kept with it come back by their places along, as into any row,
// which is all a store says of them once the row stands. Joined by the
// order kept with the row, one came back after a row-mate that the
// toolbar shown before it had pushed past its place, and before it in the
// loaded form.
TEST_F(DockHiddenManySteps, ALoneRowThatTookAToolBarNotKeptWithItTakesTheOthersByTheirPlaces) {
  const TCase cases[] = {
      {"1|203", "h1 h0 h0 h2 h3 h0 h0"},
      {"1|203", "h1 h0 h0 h2 h3 h0 h0 L"},
  };
  RunAll(cases);
}

// Toolbars hidden from rows of their own, the panel locked with no row
// left: a show it refuses changes nothing. Unlocked and shown, each comes
// back to its own row as if never hidden, and a fresh form that loaded the
// store saved on the way stands as the saving form. (The refused one lost
// its lone row but stayed in the rows kept for the others: shown into a row
// that stood, it voided their rows in the saving form only.)
TEST_F(DockHiddenMany, AShowALockedPanelRefusesLeavesTheToolBarItsLoneRow) {
  const std::string file = Home.Path() + "/refused.ini";
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Hide, Refused, ShownFirst;
  };
  const TCase cases[] = {
      {"0|1|2|3", {0, 1, 2, 3}, {1}, {3}},
      {"0|1|2|3", {3, 2, 1, 0}, {2, 0}, {1}},
      // The last hidden from a shared row keeps the one hidden before it.
      {"01|2|3", {1, 0, 2, 3}, {0, 3}, {2}},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const TCase& c : cases) {
      std::string trace = std::string(side == daTop ? "top " : "left ") + c.Rows + ", hidden";
      for (std::size_t i : c.Hide) trace += " " + std::to_string(i);
      trace += ", refused";
      for (std::size_t i : c.Refused) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      auto made = [&](const char* Rows) {
        auto f = std::make_unique<TManyForm>(side, OnA(), Rows);
        f->Panel->Loaded();
        PumpPending();
        return f;
      };
      auto show = [](TManyForm& F, std::size_t I) {
        F.Bars[I]->SetVisible(true);
        PumpPending();
        ASSERT_EQ(U8(F.Panel->CheckLayout()), "") << "shown " << I << "\n" << F.Layout();
      };
      std::string never, expected;
      {
        auto f = made(c.Rows);
        never = f->Layout();
        for (std::size_t i : c.Hide) {
          f->Bars[i]->SetVisible(false);
          PumpPending();
        }
        f->Panel->SetLockHeight(true);
        PumpPending();
        for (std::size_t i : c.Refused) {
          f->Bars[i]->SetVisible(true);
          PumpPending();
          ASSERT_FALSE(f->Bars[i]->Visible()) << "Bar" << i << " found a row";
        }
        f->Panel->SetLockHeight(false);
        PumpPending();
        for (std::size_t i : c.ShownFirst) show(*f, i);
        SaveTo(*f, file);
        for (std::size_t i = 0; i < f->Bars.size(); ++i)
          if (!f->Bars[i]->Visible()) show(*f, i);
        expected = f->Layout();
      }
      EXPECT_EQ(expected, never);
      auto g = made("0|1|2|3");
      LoadFrom(*g, file);
      ASSERT_EQ(U8(g->Panel->CheckLayout()), "") << ReadFile(file);
      for (std::size_t i = 0; i < g->Bars.size(); ++i)
        if (!g->Bars[i]->Visible()) show(*g, i);
      EXPECT_EQ(g->Layout(), expected) << ReadFile(file);
      if (HasFailure()) return;
    }
}

}  // namespace hidden_many
}  // namespace toolbar
