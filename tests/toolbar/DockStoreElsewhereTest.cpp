// A dock panel's stored layout met by forms other than the one that saved
// it: a form whose toolbars stand on another panel, one that lacks toolbars
// the store names or has some it does not, one already laid out otherwise
// (and a second load over the first), one narrower than the stored rows,
// and the live form moved to a monitor of other pixels per inch. Whatever
// the form, no toolbar is lost, the rows hold, and where the form can stand
// as the store says it does, a save gives the store back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace store_elsewhere {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
String U16(const std::string& S) { return String(S.begin(), S.end()); }

// The same toolbars each alone in its row: "01|2" gives "0|1|2".
std::string Alone(const std::string& Rows) {
  std::string s;
  for (const char c : Rows)
    if (c != '|') s += (s.empty() ? "" : "|") + std::string(1, c);
  return s;
}

std::string ReadFile(const std::string& File) {
  std::string s;
  if (FILE* f = std::fopen(File.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// A borderless form with a top panel "Top" and a left panel "Left" and five
// toolbars Bar0 … Bar4 of 30 pixel buttons. TopRows and LeftRows say which
// toolbars dock on each panel and which share a row ("0|12" puts Bar0 alone
// and Bar2 after Bar1 in Bar1's row); a toolbar on neither is not made.
struct TTwoPanelForm {
  TTwoPanelForm(const TRect& Bounds, const std::string& TopRows, const std::string& LeftRows, bool Locked = false) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    for (const auto& [name, side] : {std::pair{u"Top", daTop}, std::pair{u"Left", daLeft}}) {
      auto* p = new TAdvDockPanel(Form.get());
      p->SetName(name);
      p->SetParent(Form.get());
      p->SetAlign(side);
      Panels.push_back(p);
    }
    Bars.assign(5, nullptr);
    // Made before the form shows, as a form streams its toolbars: shown on
    // a monitor of other pixels per inch, it scales them with itself.
    Make(0, TopRows);
    Make(1, LeftRows);
    Form->Show();
    // Then at the size it had there.
    if (Form->BoundsRect() != Bounds) Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    PumpPending();
    Join(0, TopRows);
    Join(1, LeftRows);
    for (TAdvDockPanel* p : Panels) {
      p->Loaded();
      if (Locked) p->SetLockHeight(true);
    }
    PumpPending();
  }
  ~TTwoPanelForm() {
    Form.reset();
    PumpPending();
  }
  void Make(std::size_t PanelIndex, const std::string& Rows) {
    for (const char c : Rows) {
      if (c == '|') continue;
      const std::size_t i = std::size_t(c - '0');
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetName(u"Bar" + IntToStr(Integer(i)));
      tb->SetParent(Panels[PanelIndex]);
      for (std::size_t k = 0; k < 2 + i % 3; ++k) {
        auto* b = new TZadEdevAziButton(Form.get());
        b->SetName(tb->Name() + u"Button" + IntToStr(Integer(k)));
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
      }
      Bars[i] = tb;
    }
  }
  // The first of each group keeps its row; the others join it after it.
  void Join(std::size_t PanelIndex, const std::string& Rows) {
    TAdvCustomToolBar* host = nullptr;
    for (const char c : Rows) {
      if (c == '|') {
        host = nullptr;
        continue;
      }
      TAdvCustomToolBar* tb = Bars[std::size_t(c - '0')];
      if (host != nullptr) {
        if (Panels[PanelIndex]->Align() == daTop)
          tb->SetBounds(host->Left() + host->Width() + 12, host->Top(), tb->Width(), tb->Height());
        else
          tb->SetBounds(host->Left(), host->Top() + host->Height() + 12, tb->Width(), tb->Height());
        PumpPending();
      }
      host = tb;
    }
  }
  void Hide(const std::vector<std::size_t>& Which) {
    for (std::size_t i : Which) {
      Bars[i]->SetVisible(false);
      PumpPending();
    }
  }
  void Show(const std::vector<std::size_t>& Which) {
    for (std::size_t i : Which) {
      Bars[i]->SetVisible(true);
      PumpPending();
    }
  }
  void Save(const std::string& File) {
    std::remove(File.c_str());
    TMemIniFile ini(U16(File));
    for (TAdvDockPanel* p : Panels) p->SaveToolBarsPosition(&ini, p->Name());
  }
  void Load(const std::string& File) {
    TMemIniFile ini(U16(File));
    for (TAdvDockPanel* p : Panels) p->LoadToolBarsPosition(&ini, p->Name());
    PumpPending();
  }
  // Every panel's rows hold, and every toolbar made is on a panel: shown in
  // one of its rows, or hidden and listed so.
  std::string Check() const {
    for (TAdvDockPanel* p : Panels)
      if (const String s = p->CheckLayout(); !s.empty()) return U8(p->Name()) + ": " + U8(s);
    for (TAdvCustomToolBar* tb : Bars) {
      if (tb == nullptr) continue;
      TAdvDockPanel* p = tb->AdvDockPanel();
      if (p == nullptr || tb->Parent() != p) return U8(tb->Name()) + " is on no panel";
      if (tb->Visible() && (tb->Row() < 0 || tb->Row() >= p->RowCount()))
        return U8(tb->Name()) + " is shown in no row";
    }
    return "";
  }
  std::string Layout() const {
    std::string s;
    for (TAdvDockPanel* p : Panels) s += U8(p->Name()) + " rows " + std::to_string(p->RowCount()) + " " + Show(p->BoundsRect()) + "\n";
    for (TAdvCustomToolBar* tb : Bars)
      if (tb != nullptr)
        s += U8(tb->Name()) + " on " + (tb->AdvDockPanel() ? U8(tb->AdvDockPanel()->Name()) : std::string("none")) +
             (tb->Visible() ? "" : " hidden") + " row " + std::to_string(tb->Row()) + " " + Show(tb->BoundsRect()) + "\n";
    return s;
  }
  static std::string Show(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
  }

  std::unique_ptr<TForm> Form;
  std::vector<TAdvDockPanel*> Panels;
  std::vector<TAdvCustomToolBar*> Bars;
};

class DockPanelStoreElsewhere : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
    Monitors = std::make_unique<TScopedMonitors>(std::vector<TVirtualMonitor>{
        TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
        TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 120, false},
        TVirtualMonitor{u"C", TRect{2800, 0, 4200, 1000}, {}, 168, false}});
  }
  void TearDown() override {
    PumpPending();
    Monitors.reset();
    ChangeToolBarResolution(OldPPI);
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
  }
  static TRect OnA(Integer Width = 600) { return TRect{0, 0, Width, 500}; }
  // Loaded from Stored, the form stands as Expected and saves what it
  // loaded (written to Again).
  static void ExpectLoadedAsSaved(TTwoPanelForm& F, const std::string& Stored, const std::string& Again,
                                  const std::string& Expected) {
    F.Load(Stored);
    ASSERT_EQ(F.Check(), "") << ReadFile(Stored);
    EXPECT_EQ(F.Layout(), Expected) << ReadFile(Stored);
    F.Save(Again);
    EXPECT_EQ(ReadFile(Again), ReadFile(Stored));
  }

  TTempHome Home;
  std::unique_ptr<TScopedMonitors> Monitors;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
};

// Saved by a form with its toolbars spread over both panels (some hidden),
// and loaded after a restart into a form whose toolbars stand elsewhere:
// each panel takes the toolbars its store names from the other, every
// toolbar stands where it stood in the saving form, and a save gives the
// store back.
TEST_F(DockPanelStoreElsewhere, LoadedWhereTheToolBarsStandOnTheOtherPanelEachComesBackAsSaved) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* SavedTop;
    const char* SavedLeft;
    std::vector<std::size_t> Hidden;
    const char* LoadedTop;
    const char* LoadedLeft;
    // Hidden in the loading form before the load.
    std::vector<std::size_t> LoadedHidden = {};
  };
  const TCase cases[] = {
      {"0|12", "34", {}, "", "0|1|2|3|4"},
      {"0|12", "34", {}, "0|1|2|3|4", ""},
      {"0|12", "34", {2}, "34", "0|12"},
      {"01|2", "3|4", {1, 4}, "4|3", "2|1|0"},
      {"", "01|234", {0, 3}, "01234", ""},
      {"0|1|2|3|4", "", {4, 0}, "", "0|1|2|3|4"},
      {"0|12", "34", {}, "34", "0|12", {1, 2}},
      {"0|12", "34", {2}, "", "0|1|2|3|4", {2, 3}},
      {"01|2", "3|4", {1}, "4|3", "2|1|0", {4, 0}},
  };
  for (const TCase& c : cases) {
    std::string trace = std::string("saved top '") + c.SavedTop + "' left '" + c.SavedLeft + "', loaded top '" +
                        c.LoadedTop + "' left '" + c.LoadedLeft + "', hidden";
    for (std::size_t i : c.Hidden) trace += " " + std::to_string(i);
    trace += ", hidden before the load";
    for (std::size_t i : c.LoadedHidden) trace += " " + std::to_string(i);
    SCOPED_TRACE(trace);
    std::string expected;
    {
      TTwoPanelForm f(OnA(), c.SavedTop, c.SavedLeft);
      f.Hide(c.Hidden);
      ASSERT_EQ(f.Check(), "");
      expected = f.Layout();
      f.Save(first);
    }
    TTwoPanelForm f(OnA(), c.LoadedTop, c.LoadedLeft);
    f.Hide(c.LoadedHidden);
    ExpectLoadedAsSaved(f, first, again, expected);
    if (HasFailure()) return;
  }
}

// Both panels locked in a narrow form, the top one's row holding a toolbar
// the user moved along it; loaded into a form where the toolbars the left
// panel's store names stand in the top panel's rows: the locked top panel
// puts them into its one stored row until the left panel's store takes
// them, and its own toolbar stands where it was saved, not where they had
// squeezed it.
TEST_F(DockPanelStoreElsewhere, LoadedLockedAmongToolBarsAnotherStoreTakesItsOwnKeepTheirPlaces) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* LoadedTop;  // Bar0 first: it keeps its stored row
    Integer Along;          // how far the user moved Bar0 along its row
  };
  const TCase cases[] = {{"0|12", 95}, {"0|1|2", 40}, {"012", 120}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("loaded top '") + c.LoadedTop + "', moved along by " + std::to_string(c.Along));
    std::string expected;
    {
      TTwoPanelForm f(OnA(260), "0", "1|2");
      TAdvCustomToolBar* tb = f.Bars[0];
      tb->SetBounds(tb->Left() + c.Along, tb->Top(), tb->Width(), tb->Height());
      PumpPending();
      for (TAdvDockPanel* p : f.Panels) p->SetLockHeight(true);
      PumpPending();
      ASSERT_EQ(f.Check(), "");
      ASSERT_EQ(tb->Left(), 3 + c.Along) << f.Layout();
      expected = f.Layout();
      f.Save(first);
    }
    TTwoPanelForm f(OnA(260), c.LoadedTop, "", true);
    ExpectLoadedAsSaved(f, first, again, expected);
    if (HasFailure()) return;
  }
}

// The same across resolutions and with both panels locked: saved on one
// monitor and loaded on another into a form whose toolbars stand on the
// other panel, every toolbar stands where the saving form moved there
// stands, and a save loaded into a fresh form there saves the same.
TEST_F(DockPanelStoreElsewhere, LoadedAtAnotherResolutionWhereTheToolBarsStandOnTheOtherPanelItStandsAsTheSavingFormMoved) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string there = Home.Path() + "/there.ini";
  const std::string thereAgain = Home.Path() + "/there-again.ini";
  struct TAt {
    const char* Name;
    Integer Left;
  };
  const TAt at96{"96", 0}, at120{"120", 1450}, at168{"168", 2850};
  const std::pair<TAt, TAt> trips[] = {{at96, at96}, {at96, at120}, {at120, at96}, {at96, at168}, {at168, at96}};
  struct TCase {
    const char* SavedTop;
    const char* SavedLeft;
    std::vector<std::size_t> Hidden;
    const char* LoadedTop;
    const char* LoadedLeft;
  };
  const TCase cases[] = {
      {"0|12", "34", {}, "", "0|1|2|3|4"},
      {"0|12", "34", {2}, "34", "0|12"},
      {"01|2", "3|4", {1, 4}, "4|3", "2|1|0"},
      {"", "34", {3}, "", "3|4"},
  };
  auto at = [](const TAt& A) { return TRect{A.Left, 0, A.Left + 600, 500}; };
  for (const bool locked : {false, true})
    for (const auto& [from, to] : trips)
      for (const TCase& c : cases) {
        std::string trace = std::string(locked ? "locked, " : "") + from.Name + " to " + to.Name + ", saved top '" +
                            c.SavedTop + "' left '" + c.SavedLeft + "', loaded top '" + c.LoadedTop + "' left '" +
                            c.LoadedLeft + "', hidden";
        for (std::size_t i : c.Hidden) trace += " " + std::to_string(i);
        SCOPED_TRACE(trace);
        std::string expected;
        TRect movedBounds;
        {
          TTwoPanelForm f(at(from), c.SavedTop, c.SavedLeft, locked);
          f.Hide(c.Hidden);
          f.Save(first);
          // Moved there: the form scales with the move.
          f.Form->SetBounds(to.Left, 0, 600, 500);
          PumpPending();
          movedBounds = f.Form->BoundsRect();
          // Compared as the user sees them: shown.
          f.Show(c.Hidden);
          expected = f.Layout();
        }
        {
          TTwoPanelForm f(movedBounds, c.LoadedTop, c.LoadedLeft, locked);
          f.Load(first);
          ASSERT_EQ(f.Check(), "") << ReadFile(first);
          f.Save(there);
          f.Show(c.Hidden);
          ASSERT_EQ(f.Check(), "");
          EXPECT_EQ(f.Layout(), expected) << ReadFile(first);
        }
        TTwoPanelForm f(movedBounds, c.LoadedTop, c.LoadedLeft, locked);
        f.Load(there);
        ASSERT_EQ(f.Check(), "") << ReadFile(there);
        f.Save(thereAgain);
        EXPECT_EQ(ReadFile(thereAgain), ReadFile(there));
        f.Show(c.Hidden);
        EXPECT_EQ(f.Layout(), expected) << ReadFile(there);
        if (HasFailure()) return;
      }
}

// A hand-edited store names one toolbar under both panels: each panel
// loaded in turn takes it, the last one keeps it, and neither panel is
// left with a row that no toolbar of its own holds (unless it is locked,
// which keeps its stored rows); shown again, every toolbar has a row.
TEST_F(DockPanelStoreElsewhere, AToolBarBothStoresNameEndsOnThePanelLoadedLastAndNoRowIsLeftBehind) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string third = Home.Path() + "/third.ini";
  struct TCase {
    const char* Top;
    const char* Left;
    std::vector<std::size_t> Hidden;
    std::size_t Twice;
  };
  const TCase cases[] = {
      {"0|1|2", "34", {}, 1}, {"0|12", "3|4", {}, 2}, {"0|12", "3|4", {2}, 2},
      {"0|1|2", "3|4", {1}, 1}, {"01|2", "34", {0, 3}, 0},
  };
  for (const bool locked : {false, true})
    for (const TCase& c : cases) {
      std::string trace = std::string(locked ? "locked, " : "") + "top '" + c.Top + "' left '" + c.Left +
                          "', Bar" + std::to_string(c.Twice) + " under both, hidden";
      for (std::size_t i : c.Hidden) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      {
        TTwoPanelForm f(OnA(), c.Top, c.Left, locked);
        f.Hide(c.Hidden);
        f.Save(first);
      }
      // The Left section names it too, first, at the Top section's values.
      {
        TMemIniFile ini(U16(first));
        const String n = u"Bar" + IntToStr(Integer(c.Twice));
        const Integer count = ini.ReadInteger(u"Left", u"ToolBarCount", 0);
        ini.WriteInteger(u"Left", u"ToolBarCount", count + 1);
        for (Integer i = count; i >= 1; --i)
          ini.WriteString(u"Left", u"Name" + IntToStr(i + 1), ini.ReadString(u"Left", u"Name" + IntToStr(i), u""));
        ini.WriteString(u"Left", u"Name1", n);
        for (const char16_t* k : {u".Row", u".Left", u".Top", u".Width", u".Height", u".Visible"})
          ini.WriteString(u"Left", n + k, ini.ReadString(u"Top", n + k, u""));
        ini.UpdateFile();
      }
      TTwoPanelForm f(OnA(), c.Top, c.Left, locked);
      f.Load(first);
      ASSERT_EQ(f.Check(), "") << ReadFile(first);
      EXPECT_EQ(f.Bars[c.Twice]->AdvDockPanel(), f.Panels[1]);
      if (!locked) {
        for (TAdvDockPanel* p : f.Panels)
          for (Integer r = 0; r < p->RowCount(); ++r)
            EXPECT_GT(p->Rows()->Items(r)->ToolBarCount(), 0) << U8(p->Name()) << " row " << r << "\n" << f.Layout();
      }
      f.Save(again);
      f.Load(again);
      ASSERT_EQ(f.Check(), "");
      f.Save(third);
      EXPECT_EQ(ReadFile(third), ReadFile(again));
      for (TAdvCustomToolBar* tb : f.Bars)
        if (tb != nullptr && !tb->Visible()) {
          tb->SetVisible(true);
          PumpPending();
          ASSERT_EQ(f.Check(), "") << U8(tb->Name());
        }
      if (HasFailure()) return;
    }
}

// Toolbars floating when the layout is saved (shown or hidden) are not the
// panel's: the store leaves them out, a load into a form where they are
// docked leaves them in rows of their own, and a load into a form where
// they float leaves them floating. Docked again, each gets a row, and the
// panel saves and loads as itself.
TEST_F(DockPanelStoreElsewhere, ToolBarsFloatingAtTheSaveOrTheLoadAreLeftToThemselves) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string third = Home.Path() + "/third.ini";
  auto panelsHold = [](const TTwoPanelForm& F) {
    for (TAdvDockPanel* p : F.Panels)
      if (const String s = p->CheckLayout(); !s.empty()) return U8(p->Name()) + ": " + U8(s);
    return std::string();
  };
  auto floatBars = [](TTwoPanelForm& F, const std::vector<std::size_t>& Which, bool Hidden) {
    for (std::size_t i : Which) {
      F.Bars[i]->MakeFloating(900 + Integer(i) * 40, 600, true);
      PumpPending();
      if (Hidden) {
        F.Bars[i]->SetVisible(false);
        PumpPending();
      }
    }
  };
  struct TCase {
    const char* Rows;
    std::vector<std::size_t> Floating;
    bool HiddenFloating;
    std::vector<std::size_t> DockedHidden;
    bool FloatingWhenLoaded;
  };
  const TCase cases[] = {
      {"0|12|3", {2}, true, {}, false},  {"0|12|3", {2}, false, {3}, false}, {"01|23", {1, 3}, true, {0}, false},
      {"0|12|3", {2}, true, {}, true},   {"01|23", {0}, true, {2}, true},    {"0|1|2|3", {1, 2}, false, {3}, true},
  };
  for (const TCase& c : cases) {
    std::string trace = std::string(c.Rows) + ", floating";
    for (std::size_t i : c.Floating) trace += " " + std::to_string(i);
    trace += c.HiddenFloating ? " hidden" : " shown";
    trace += c.FloatingWhenLoaded ? ", floating at the load too" : ", docked at the load";
    SCOPED_TRACE(trace);
    {
      TTwoPanelForm f(OnA(), c.Rows, "");
      floatBars(f, c.Floating, c.HiddenFloating);
      f.Hide(c.DockedHidden);
      ASSERT_EQ(panelsHold(f), "");
      f.Save(first);
    }
    for (std::size_t i : c.Floating)
      EXPECT_EQ(ReadFile(first).find("Bar" + std::to_string(i) + "."), std::string::npos) << ReadFile(first);
    TTwoPanelForm f(OnA(), Alone(c.Rows), "");
    if (c.FloatingWhenLoaded) floatBars(f, c.Floating, c.HiddenFloating);
    f.Load(first);
    ASSERT_EQ(panelsHold(f), "") << ReadFile(first);
    for (std::size_t i : c.Floating) {
      TAdvCustomToolBar* tb = f.Bars[i];
      if (c.FloatingWhenLoaded) {
        EXPECT_EQ(tb->AdvDockPanel(), nullptr) << i;
        EXPECT_EQ(tb->Visible(), !c.HiddenFloating) << i;
      } else {
        EXPECT_TRUE(tb->Visible() && tb->Row() >= 0) << i << "\n" << f.Layout();
      }
    }
    f.Save(again);
    f.Load(again);
    ASSERT_EQ(panelsHold(f), "");
    f.Save(third);
    EXPECT_EQ(ReadFile(third), ReadFile(again));
    // Every toolbar shown and docked: each in a row.
    for (TAdvCustomToolBar* tb : f.Bars) {
      if (tb == nullptr) continue;
      if (!tb->Visible()) {
        tb->SetVisible(true);
        PumpPending();
      }
      if (tb->AdvDockPanel() == nullptr) {
        tb->SetParent(f.Panels[0]);
        PumpPending();
      }
      ASSERT_EQ(panelsHold(f), "") << U8(tb->Name()) << "\n" << f.Layout();
    }
    ASSERT_EQ(f.Check(), "") << f.Layout();
    f.Save(again);
    f.Load(again);
    ASSERT_EQ(f.Check(), "");
    f.Save(third);
    EXPECT_EQ(ReadFile(third), ReadFile(again));
    if (HasFailure()) return;
  }
}

// The store names a toolbar the form no longer has, and the form has one
// the store does not name (shown or hidden): the named ones stand as
// stored, the unnamed shown one gets a row of its own, the unnamed hidden
// one stays hidden and gets a row when shown; a save loaded again changes
// nothing.
TEST_F(DockPanelStoreElsewhere, ToolBarsTheStoreLacksOrNamesInVainLoseNothing) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  const std::string third = Home.Path() + "/third.ini";
  struct TCase {
    const char* Saved;
    std::vector<std::size_t> SavedHidden;
    const char* Loaded;
    std::vector<std::size_t> LoadedHidden;
  };
  const TCase cases[] = {
      {"0|12|3", {}, "0|1|2|4", {4}},     {"0|12|3", {2}, "0|1|2|4", {4}}, {"0|12|3", {3}, "0|2|3|4", {}},
      {"01|23", {1, 3}, "0|2|3|4", {4}},  {"01|23", {0}, "1|2|3|4", {2, 4}}, {"0|1|2|3", {1, 2}, "4|3|0", {4}},
  };
  for (const TCase& c : cases) {
    std::string trace = std::string("saved '") + c.Saved + "' hidden";
    for (std::size_t i : c.SavedHidden) trace += " " + std::to_string(i);
    trace += std::string(", loaded into '") + c.Loaded + "' hidden";
    for (std::size_t i : c.LoadedHidden) trace += " " + std::to_string(i);
    SCOPED_TRACE(trace);
    {
      TTwoPanelForm f(OnA(), c.Saved, "");
      f.Hide(c.SavedHidden);
      f.Save(first);
    }
    TTwoPanelForm f(OnA(), c.Loaded, "");
    f.Hide(c.LoadedHidden);
    f.Load(first);
    ASSERT_EQ(f.Check(), "") << ReadFile(first);
    for (TAdvCustomToolBar* tb : f.Bars) {
      if (tb == nullptr) continue;
      const std::string name = U8(tb->Name());
      if (ReadFile(first).find(name + ".Row") != std::string::npos) continue;
      // Not named by the store: as it was.
      const bool wasHidden =
          std::find(c.LoadedHidden.begin(), c.LoadedHidden.end(), std::size_t(name.back() - '0')) != c.LoadedHidden.end();
      EXPECT_EQ(tb->Visible(), !wasHidden) << name;
    }
    f.Save(again);
    f.Load(again);
    ASSERT_EQ(f.Check(), "");
    f.Save(third);
    EXPECT_EQ(ReadFile(third), ReadFile(again)) << "stored first\n" << ReadFile(first);
    // Everything shown: each in a row of its own panel.
    for (TAdvCustomToolBar* tb : f.Bars)
      if (tb != nullptr && !tb->Visible()) {
        tb->SetVisible(true);
        PumpPending();
        ASSERT_EQ(f.Check(), "") << U8(tb->Name());
      }
    if (HasFailure()) return;
  }
}

// A load into a form that is not fresh (toolbars moved along, joined into
// other rows, hidden) gives what a load into a fresh form gives, and so
// does a second load over the first.
TEST_F(DockPanelStoreElsewhere, LoadedOverAnotherLayoutAndAgainItStandsAsLoadedIntoAFreshForm) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* Saved;
    std::vector<std::size_t> SavedHidden;
    const char* Before;
    std::vector<std::size_t> BeforeHidden;
  };
  const TCase cases[] = {
      {"0|12|3", {}, "01|23", {}},      {"0|12|3", {3}, "01|23", {1}},   {"0|1|2|3", {1, 2}, "0123", {0}},
      {"012|3", {}, "0|1|2|3", {2, 3}}, {"01|23", {0, 3}, "3|2|1|0", {}}, {"0|12|3", {1, 2}, "0|12|3", {3}},
  };
  for (const bool locked : {false, true})
    for (const TCase& c : cases) {
      std::string trace = std::string(locked ? "locked, " : "") + "saved '" + c.Saved + "' hidden";
      for (std::size_t i : c.SavedHidden) trace += " " + std::to_string(i);
      trace += std::string(", loaded over '") + c.Before + "' hidden";
      for (std::size_t i : c.BeforeHidden) trace += " " + std::to_string(i);
      SCOPED_TRACE(trace);
      {
        TTwoPanelForm f(OnA(), c.Saved, "", locked);
        f.Hide(c.SavedHidden);
        f.Save(first);
      }
      std::string fresh;
      {
        TTwoPanelForm f(OnA(), Alone(c.Saved), "", locked);
        f.Load(first);
        ASSERT_EQ(f.Check(), "");
        fresh = f.Layout();
      }
      TTwoPanelForm f(OnA(), c.Before, "", locked);
      f.Hide(c.BeforeHidden);
      f.Bars[0]->SetBounds(f.Bars[0]->Left() + 40, f.Bars[0]->Top(), f.Bars[0]->Width(), f.Bars[0]->Height());
      PumpPending();
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first load" : "second load");
        f.Load(first);
        ASSERT_EQ(f.Check(), "");
        EXPECT_EQ(f.Layout(), fresh) << ReadFile(first);
        f.Save(again);
        EXPECT_EQ(ReadFile(again), ReadFile(first));
      }
      if (HasFailure()) return;
    }
}

// Loaded into a form narrower than the stored rows (locked or not): the
// rows hold and no toolbar is lost; widened back to the saving width, the
// form stands as the saving form stood.
TEST_F(DockPanelStoreElsewhere, LoadedIntoANarrowFormAndWidenedItStandsAsSaved) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  for (const bool locked : {false, true})
    for (const char* rows : {"012|3", "0123", "01|234"})
      for (const std::vector<std::size_t>& hidden : {std::vector<std::size_t>{}, {1}, {3}})
        for (const Integer narrow : {260, 150}) {
          std::string trace =
              std::string(locked ? "locked, " : "") + rows + " at " + std::to_string(narrow) + " px, hidden";
          for (std::size_t i : hidden) trace += " " + std::to_string(i);
          SCOPED_TRACE(trace);
          std::string expected;
          {
            TTwoPanelForm f(OnA(), rows, "", locked);
            f.Hide(hidden);
            expected = f.Layout();
            f.Save(first);
            // The live form narrowed and widened back stands as it stood.
            f.Form->SetBounds(0, 0, narrow, 500);
            PumpPending();
            ASSERT_EQ(f.Check(), "");
            f.Form->SetBounds(0, 0, 600, 500);
            PumpPending();
            ASSERT_EQ(f.Layout(), expected) << "narrowed and widened live";
          }
          TTwoPanelForm f(OnA(narrow), Alone(rows), "", locked);
          f.Load(first);
          ASSERT_EQ(f.Check(), "") << ReadFile(first);
          f.Form->SetBounds(0, 0, 600, 500);
          PumpPending();
          ASSERT_EQ(f.Check(), "");
          EXPECT_EQ(f.Layout(), expected) << ReadFile(first);
          f.Save(again);
          EXPECT_EQ(ReadFile(again), ReadFile(first));
          if (HasFailure()) return;
        }
}

// A row too short even for its toolbars' smallest sizes puts the last ones
// in rows of their own at the load: they are still that row, and a toolbar
// hidden from a row of its own keeps it. Widened, the form saves its lone
// row, and the toolbar shown goes back to it, not into another row.
TEST_F(DockPanelStoreElsewhere, LoadedIntoAFormTooNarrowForTheSmallestSizesTheHiddenKeepTheirRows) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  std::string shown;
  {
    TTwoPanelForm f(OnA(), "012|3", "");
    shown = f.Layout();
    f.Hide({3});
    f.Save(first);
  }
  ASSERT_NE(ReadFile(first).find("Bar3.AloneRow=1"), std::string::npos) << ReadFile(first);
  TTwoPanelForm f(OnA(150), "0|1|2|3", "");
  f.Load(first);
  ASSERT_EQ(f.Check(), "");
  // The one row of shown toolbars does not hold them all at 150 pixels.
  ASSERT_GT(f.Panels[0]->RowCount(), 1) << f.Layout();
  f.Form->SetBounds(0, 0, 600, 500);
  PumpPending();
  ASSERT_EQ(f.Check(), "");
  f.Save(again);
  EXPECT_EQ(ReadFile(again), ReadFile(first));
  f.Show(std::vector<std::size_t>{3});
  ASSERT_EQ(f.Check(), "");
  EXPECT_EQ(f.Layout(), shown);
}

// The same on a side panel (a form too low for its rows) and at 144 pixels
// per inch: loaded into a form too narrow or too low, the rows hold, and
// made as large as the saving form again it stands and saves as that one
// did. Loaded into a form as large as the saving one, nothing moves.
TEST_F(DockPanelStoreElsewhere, LoadedIntoAShortFormOnEitherPanelAtEitherResolutionItStandsAsSavedOnceLongEnough) {
  Monitors.reset();
  Monitors = std::make_unique<TScopedMonitors>(std::vector<TVirtualMonitor>{
      TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
      TVirtualMonitor{u"B", TRect{1400, 0, 2800, 1000}, {}, 144, false}});
  const std::string first = Home.Path() + "/first.ini";
  const std::string again = Home.Path() + "/again.ini";
  struct TCase {
    const char* Top;
    const char* Left;
    std::vector<std::size_t> Hidden;
  };
  const TCase cases[] = {
      {"01|2", "34", {}}, {"", "012|3", {1}}, {"0|12", "3|4", {2}}, {"01", "234", {3}}, {"012", "3", {3}},
  };
  for (const Integer ppi : {96, 144})
    for (const bool locked : {false, true})
      for (const TCase& c : cases)
        for (const TPoint size : {TPoint{800, 700}, TPoint{200, 700}, TPoint{800, 330}}) {
          const Integer left = ppi == 96 ? 0 : 1450;
          std::string trace = std::to_string(ppi) + " ppi" + (locked ? ", locked" : "") + ", top '" + c.Top +
                              "' left '" + c.Left + "', loaded at " + std::to_string(size.X) + "x" +
                              std::to_string(size.Y) + ", hidden";
          for (std::size_t i : c.Hidden) trace += " " + std::to_string(i);
          SCOPED_TRACE(trace);
          std::string expected;
          {
            TTwoPanelForm f(TRect{left, 0, left + 800, 700}, c.Top, c.Left, locked);
            f.Hide(c.Hidden);
            ASSERT_EQ(f.Check(), "");
            expected = f.Layout();
            f.Save(first);
          }
          TTwoPanelForm f(TRect{left, 0, left + size.X, size.Y}, Alone(c.Top), Alone(c.Left), locked);
          f.Load(first);
          ASSERT_EQ(f.Check(), "") << ReadFile(first);
          f.Form->SetBounds(left, 0, 800, 700);
          PumpPending();
          ASSERT_EQ(f.Check(), "");
          EXPECT_EQ(f.Layout(), expected) << ReadFile(first);
          f.Save(again);
          EXPECT_EQ(ReadFile(again), ReadFile(first));
          if (HasFailure()) return;
        }
}

// Saved at 96 pixels per inch, the live form moved to a monitor of 120 or
// 168 and saved there: that store loaded into the same form changes
// nothing, and moved back the form saves what it saved first.
TEST_F(DockPanelStoreElsewhere, SavedMovedToAnotherResolutionSavedAndLoadedThereNothingDrifts) {
  const std::string first = Home.Path() + "/first.ini";
  const std::string there = Home.Path() + "/there.ini";
  const std::string thereAgain = Home.Path() + "/there-again.ini";
  const std::string back = Home.Path() + "/back.ini";
  for (const Integer monitorLeft : {1450, 2850})
    for (const char* rows : {"0|12|3", "01|23", "0|1|2|3"})
      for (const std::vector<std::size_t>& hidden : {std::vector<std::size_t>{}, {2}, {1, 3}})
        for (const bool locked : {false, true}) {
          std::string trace = std::string(monitorLeft == 1450 ? "120" : "168") + " ppi, " + rows +
                              (locked ? ", locked" : "") + ", hidden";
          for (std::size_t i : hidden) trace += " " + std::to_string(i);
          SCOPED_TRACE(trace);
          TTwoPanelForm f(OnA(), rows, "", locked);
          f.Hide(hidden);
          const std::string laid = f.Layout();
          f.Save(first);
          f.Form->SetBounds(monitorLeft, 0, 600, 500);
          f.Form->SetBounds(monitorLeft, 0, 600, 500);
          PumpPending();
          ASSERT_EQ(f.Check(), "");
          const std::string moved = f.Layout();
          f.Save(there);
          f.Load(there);
          ASSERT_EQ(f.Check(), "");
          EXPECT_EQ(f.Layout(), moved);
          f.Save(thereAgain);
          EXPECT_EQ(ReadFile(thereAgain), ReadFile(there));
          // Back home, at the size it had there (the move scaled it).
          f.Form->SetBounds(0, 0, 600, 500);
          f.Form->SetBounds(0, 0, 600, 500);
          PumpPending();
          ASSERT_EQ(f.Check(), "");
          EXPECT_EQ(f.Layout(), laid);
          f.Save(back);
          EXPECT_EQ(ReadFile(back), ReadFile(first)) << "saved there\n" << ReadFile(there);
          if (HasFailure()) return;
        }
}

// A toolbar hidden from a row too short for it and its row-mate (the
// row-mate, squeezed, moves toward the row's start to get its length
// back), the form widened, saved and moved to another resolution: shown
// there, it stands with its row-mate as it does in a fresh form that
// loads the store there. (Its length there need not be its length here
// scaled: the row-mate keeps its place where the shown toolbar fits
// before it, and the saving form gave it back the place it had beside it,
// scaled, a few pixels off.)
TEST_F(DockPanelStoreElsewhere, HiddenFromASqueezedRowSavedMovedAndShownItStandsAsLoadedThere) {
  const std::string first = Home.Path() + "/first.ini";
  struct TAt {
    const char* Name;
    Integer Left;
  };
  const TAt at96{"96", 0}, at120{"120", 1450}, at168{"168", 2850};
  const std::pair<TAt, TAt> trips[] = {{at120, at168}, {at96, at168}, {at96, at120}, {at120, at96}, {at168, at120}};
  for (const bool locked : {false, true})
    for (const auto& [from, to] : trips) {
      SCOPED_TRACE(std::string(locked ? "locked, " : "") + from.Name + " to " + to.Name);
      std::string expected;
      TRect movedBounds;
      {
        TTwoPanelForm f(TRect{from.Left, 0, from.Left + 600, 500}, "12", "", locked);
        // The row three pixels too short for both (its ends and the gap
        // between them take eight).
        const Integer narrow = f.Bars[1]->Width() + f.Bars[2]->Width() + 8 - 3;
        f.Form->SetBounds(from.Left, 0, narrow, 500);
        PumpPending();
        f.Hide({1});
        f.Form->SetBounds(from.Left, 0, 600, 500);
        PumpPending();
        ASSERT_EQ(f.Check(), "");
        f.Save(first);
        f.Form->SetBounds(to.Left, 0, 600, 500);
        PumpPending();
        movedBounds = f.Form->BoundsRect();
        f.Show(std::vector<std::size_t>{1});
        ASSERT_EQ(f.Check(), "");
        expected = f.Layout();
      }
      TTwoPanelForm f(movedBounds, "12", "", locked);
      f.Load(first);
      ASSERT_EQ(f.Check(), "") << ReadFile(first);
      f.Show(std::vector<std::size_t>{1});
      ASSERT_EQ(f.Check(), "");
      EXPECT_EQ(f.Layout(), expected) << ReadFile(first);
    }
}

// A side row pushed against the panel's far end, taken to another
// resolution and back (the row gives its places there back exactly), a
// toolbar hidden from it, the panel lengthened, and the form taken to
// that resolution again: the row lays itself anew there, at a length it
// never had, and the toolbar shown into it stands with its row-mates as
// in the same form with it never hidden. (Given back the places the row
// had at that resolution's old length, the row stood a few pixels apart,
// and back at this resolution it took its places here exactly, where a
// store saved there and loaded here scales the places it holds.)
TEST_F(DockPanelStoreElsewhere, HiddenAndShownAtAResolutionWhoseLengthChangedTheRowStandsAsNeverHidden) {
  struct TAt {
    const char* Name;
    Integer Left;
  };
  const TAt at96{"96", 0}, at120{"120", 1400};
  const std::pair<TAt, TAt> trips[] = {{at120, at96}, {at96, at120}};
  for (const bool locked : {false, true})
    for (const auto& [from, to] : trips)
      for (const std::size_t hidden : {1, 2, 3}) {
        SCOPED_TRACE(std::string(locked ? "locked, " : "") + from.Name + " and " + to.Name + ", Bar" +
                     std::to_string(hidden) + " hidden");
        auto laid = [&](bool Hide) {
          TTwoPanelForm f(TRect{from.Left, 0, from.Left + 600, 500}, "0", "123", locked);
          auto moveTo = [&](const TAt& At, Integer Taller) {
            f.Form->SetBounds(At.Left, 0, f.Form->Width(), f.Form->Height() + Taller);
            PumpPending();
          };
          // Asked far past the panel's end, the row's first toolbar pushes
          // the others against it.
          TAdvCustomToolBar* first = f.Bars[1];
          first->SetBounds(first->Left(), 10000, first->Width(), first->Height());
          PumpPending();
          moveTo(to, 0);
          moveTo(from, 0);
          if (Hide) f.Hide({hidden});
          moveTo(from, 40);
          moveTo(to, 0);
          if (Hide) f.Show(std::vector<std::size_t>{hidden});
          EXPECT_EQ(f.Check(), "");
          return f.Layout();
        };
        const std::string never = laid(false);
        EXPECT_EQ(laid(true), never);
        if (HasFailure()) return;
      }
}

}  // namespace store_elsewhere
}  // namespace toolbar
