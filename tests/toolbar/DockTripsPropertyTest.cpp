// Seeded sequences of what a user and an application do to a form with a
// top and a left dock panel and six toolbars (hide and show, lock and
// unlock a panel, move a toolbar to the other panel, to a row of its own
// or beside another, narrow and widen the form, move it to a monitor of
// other pixels per inch and back), with saves at random steps. Each save
// is loaded into a fresh form of the same toolbars: at the saving form's
// size and resolution, on another monitor, or narrower and then widened,
// locked as the saving panels or not. Once every toolbar is shown and each
// panel unlocked, the loaded form stands as the saving form does after the
// same; and what the loaded form saves loads and saves as itself.
//
// RYX_DOCK_TRIPS_SEED=<n> or <first>-<last> runs other seeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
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
#include "tests/support/Seeds.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace dock_trips {

using monitors_internal::TVirtualMonitor;

// Each UTF-16 code unit becomes one char, with no encoding. The names this file builds and
// compares (Top, Left, BarN, BarNButtonK) are plain ASCII.
std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
String U16(const std::string& S) { return String(S.begin(), S.end()); }

// Reads the whole file in binary, 4096 bytes at a time. It returns an empty string when the file
// cannot be opened, so a missing store compares as an empty one.
std::string ReadFile(const std::string& File) {
  std::string s;
  if (FILE* f = std::fopen(File.c_str(), "rb")) {
    char buf[4096];
    // fread returns 0 at the end of the file or on an error, and either one ends the loop.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// A store as what it says: each section's keys and values, the order in
// which it names its toolbars left out (a panel lists them as its children
// stand, which a load may change and nothing reads), and the seal over its
// lone rows, which is taken over that order.
std::map<std::string, std::string> Said(const std::string& Store) {
  // Keys are "<section> <key>" and sorted by the map. So two stores that differ only in the order
  // of their lines give the same map.
  std::map<std::string, std::string> said;
  std::string section, line;
  // Runs one place past the end, so a last line with no trailing newline is still taken as a line.
  for (std::size_t at = 0; at <= Store.size(); ++at) {
    if (at < Store.size() && Store[at] != '\n') {
      // Carriage returns are dropped, so a store written with CRLF line ends reads the same as one
      // with LF.
      if (Store[at] != '\r') line += Store[at];
      continue;
    }
    // A bracketed line becomes the section for the keys after it. Keys before any section get an
    // empty section prefix.
    if (!line.empty() && line.front() == '[') {
      section = line;
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
      // A key that starts with "Name" and has no dot is kept by its value only. For example,
      // "Name2=Bar1" under section [S] becomes the entry "[S] names Bar1" with an empty value,
      // whatever the index. The same name given twice collapses into one entry.
      if (key.rfind("Name", 0) == 0 && key.find('.') == std::string::npos)
        said[section + " names " + value] = "";
      else if (key != "AloneSeal")
        said[section + " " + key] = value;
    }
    // Also runs after a section line or a line with no '=', which is how such lines are dropped.
    line.clear();
  }
  return said;
}

// Prints one "key=value" line per entry in key order, so two maps that differ print texts that
// differ, and gtest can show the difference.
std::string Show(const std::map<std::string, std::string>& Said) {
  std::string s;
  for (const auto& [k, v] : Said) s += k + "=" + v + "\n";
  return s;
}

// Two layouts alike: the same lines, words and rows, and each place and
// length (the last two words of a line, "left,top" and "width x height")
// within Slack pixels. Scaled from one resolution to another, a form moved
// there and a store loaded there each round on their own way; a pixel
// either way is no loss.
bool Alike(const std::string& A, const std::string& B, Integer Slack) {
  // Keeps empty parts, so "a\n" splits into {"a", ""}. A trailing newline therefore counts as one
  // more, empty, line on both sides.
  auto split = [](const std::string& S, const std::string& By) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : S) {
      if (By.find(c) != std::string::npos) {
        parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    parts.push_back(part);
    return parts;
  };
  // Layout ends each line with a newline, so a difference in line count means the two layouts have
  // a different number of panels or toolbars.
  const std::vector<std::string> a = split(A, "\n"), b = split(B, "\n");
  if (a.size() != b.size()) return false;
  for (std::size_t l = 0; l < a.size(); ++l) {
    // Every word except the last two must match exactly. Layout's words include "locked",
    // "hidden", the row index and the panel name, so those are compared exactly.
    const std::vector<std::string> wa = split(a[l], " "), wb = split(b[l], " ");
    if (wa.size() != wb.size()) return false;
    for (std::size_t w = 0; w < wa.size(); ++w) {
      // Only the last two words are read as numbers. Before them, even the word count must match,
      // so a "hidden" or "locked" in one line and not in the other fails.
      if (w + 2 < wa.size()) {
        if (wa[w] != wb[w]) return false;
        continue;
      }
      // Splitting on ',' and 'x' turns "12,30" into {12, 30} and "120x26" into {120, 26}. With
      // Slack 2, "12,30" and "14,31" are alike; with Slack 0 they are not.
      const std::vector<std::string> na = split(wa[w], ",x"), nb = split(wb[w], ",x");
      if (na.size() != nb.size()) return false;
      for (std::size_t n = 0; n < na.size(); ++n)
        if (std::abs(std::atoi(na[n].c_str()) - std::atoi(nb[n].c_str())) > Slack) return false;
    }
  }
  return true;
}

// Each TDesign names the digits 0 to 5 once across its two strings, so Make sets every entry of
// Bars. Check and Layout dereference each entry without testing for null.
constexpr std::size_t BarCount = 6;
// The monitors, left to right: where each starts and its pixels per inch.
struct TMonitorAt {
  Integer Left;
  Integer PPI;
};
// These match the lefts and pixels per inch of the three virtual monitors that SetUp installs,
// with a 50 pixel gap between them.
const TMonitorAt MonitorsAt[] = {{0, 96}, {1450, 120}, {2900, 144}};
// These widths and the height are in pixels at 96 per inch; TWorld::BoundsAt scales them for the
// monitor the form stands on.
constexpr Integer WideWidth = 600, NarrowWidth = 260, FormHeight = 500;

// The design a fresh form is made with: which toolbars dock on the top and
// on the left panel and which share a row ("01|2" puts Bar1 after Bar0 in
// Bar0's row and Bar2 alone).
struct TDesign {
  const char* Top;
  const char* Left;
};
// Every design puts the top toolbars first in its Top string and the rest in Left, and every one
// of the six digits appears exactly once.
const TDesign Designs[] = {{"01|2|3", "4|5"}, {"0|12|3", "45"}, {"012|3", "4|5"}, {"0|1", "23|4|5"}};

// A borderless form with a top panel "Top" and a left panel "Left" and six
// toolbars Bar0 … Bar5 of 30 pixel buttons, laid out as Design says.
struct TTripForm {
  // The order matters: make the toolbars, show the form, put the toolbars beside one another, tell
  // the panels they are loaded, and only then lock. The locks are set on a finished layout.
  TTripForm(const TRect& Bounds, const TDesign& Design, bool LockTop, bool LockLeft) {
    // The form owns both panels and every toolbar and button made below, so resetting Form frees
    // them all, and Panels and Bars hold raw pointers only.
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
    Bars.assign(BarCount, nullptr);
    // Made before the form shows, as a form streams its toolbars: shown on
    // a monitor of other pixels per inch, it scales them with itself.
    Make(0, Design.Top);
    Make(1, Design.Left);
    Form->Show();
    // Whatever Show did to the bounds, the form ends at exactly the bounds it was asked for.
    if (Form->BoundsRect() != Bounds) Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    PumpPending();
    // The toolbars are put beside one another after the form is shown and pumped, so the host's
    // Left, Top, Width and Height read by Beside are the ones the panel laid out.
    Join(0, Design.Top);
    Join(1, Design.Left);
    // Each panel is told it is loaded only after its toolbars stand in their rows, as a form would
    // do after streaming its components.
    for (TAdvDockPanel* p : Panels) p->Loaded();
    PumpPending();
    if (LockTop) Panels[0]->SetLockHeight(true);
    if (LockLeft) Panels[1]->SetLockHeight(true);
    PumpPending();
  }
  // Pumping after the form is gone handles its pending messages before the next form is made.
  ~TTripForm() {
    Form.reset();
    PumpPending();
  }
  // Makes each toolbar named in Rows on the panel with index PanelIndex; a '|' only separates rows
  // here. Toolbar i gets 2 + i % 3 buttons: Bar0 gets 2, Bar1 3, Bar2 4, Bar3 2, Bar4 3 and Bar5
  // 4. This gives the toolbars different lengths.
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
        // AutoSize is off, so each button keeps the 30 by 22 size set below whatever it shows.
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
      }
      Bars[i] = tb;
    }
  }
  // Walks Rows: each toolbar after the first in a row goes beside the one before it, and '|'
  // starts a new row with no move. For "01|2", Bar1 goes beside Bar0 and Bar2 stays where it was
  // made.
  void Join(std::size_t PanelIndex, const std::string& Rows) {
    TAdvCustomToolBar* host = nullptr;
    for (const char c : Rows) {
      if (c == '|') {
        host = nullptr;
        continue;
      }
      TAdvCustomToolBar* tb = Bars[std::size_t(c - '0')];
      if (host != nullptr) Beside(tb, host, PanelIndex == 0);
      host = tb;
    }
  }
  // Places Tb 12 pixels past Host along the row: to its right on the top panel, or below it on the
  // side panel, at the host's same top or left.
  static void Beside(TAdvCustomToolBar* Tb, TAdvCustomToolBar* Host, bool Horizontal) {
    if (Horizontal)
      Tb->SetBounds(Host->Left() + Host->Width() + 12, Host->Top(), Tb->Width(), Tb->Height());
    else
      Tb->SetBounds(Host->Left(), Host->Top() + Host->Height() + 12, Tb->Width(), Tb->Height());
    PumpPending();
  }
  bool Locked(std::size_t P) const { return Panels[P]->LockHeight(); }
  // The old file is removed first so the store starts empty, and no key from an earlier save
  // survives. Each panel writes under its own name, Top before Left.
  void Save(const std::string& File) {
    std::remove(File.c_str());
    TMemIniFile ini(U16(File));
    for (TAdvDockPanel* p : Panels) p->SaveToolBarsPosition(&ini, p->Name());
  }
  // Panels read in the same order they were saved in, Top before Left. A toolbar stored on the
  // other panel is therefore moved there only when that panel's section is read.
  void Load(const std::string& File) {
    TMemIniFile ini(U16(File));
    for (TAdvDockPanel* p : Panels) p->LoadToolBarsPosition(&ini, p->Name());
    PumpPending();
  }
  // As the user sees the layout once done with it: unlocked, all shown.
  std::string UnlockAndShowAll() {
    // All panels are unlocked before any toolbar is shown, with a pump after each unlock.
    for (TAdvDockPanel* p : Panels) {
      p->SetLockHeight(false);
      PumpPending();
    }
    for (TAdvCustomToolBar* tb : Bars)
      if (!tb->Visible()) {
        tb->SetVisible(true);
        PumpPending();
        // Stops at the first show that breaks the layout and names that toolbar, so a failure
        // points at the show that caused it.
        if (std::string s = Check(); !s.empty()) return "shown " + U8(tb->Name()) + ": " + s;
      }
    return Check();
  }
  // Every panel's rows hold, and every toolbar is on a panel: shown in one
  // of its rows, or hidden.
  std::string Check() const {
    // Returns an empty string when everything holds, or the first failure found: panel checks come
    // before toolbar checks.
    for (TAdvDockPanel* p : Panels)
      if (const String s = p->CheckLayout(); !s.empty()) return U8(p->Name()) + ": " + U8(s);
    for (TAdvCustomToolBar* tb : Bars) {
      TAdvDockPanel* p = tb->AdvDockPanel();
      // The toolbar's dock panel must also be its window parent.
      if (p == nullptr || tb->Parent() != p) return U8(tb->Name()) + " is on no panel";
      // Only shown toolbars need a row index in [0, RowCount). Hidden ones are not held to any
      // row.
      if (tb->Visible() && (tb->Row() < 0 || tb->Row() >= p->RowCount())) return U8(tb->Name()) + " is shown in no row";
    }
    return "";
  }
  std::string Layout() const {
    // One line per panel, "<name>[ locked] rows <count> <left>,<top> <width>x<height>", then one
    // per toolbar, "<name> on <panel|none>[ hidden] row <index> <left>,<top> <width>x<height>".
    // Alike relies on the place and size being the last two words.
    std::string s;
    for (TAdvDockPanel* p : Panels)
      s += U8(p->Name()) + (p->LockHeight() ? " locked" : "") + " rows " + std::to_string(p->RowCount()) + " " +
           Show(p->BoundsRect()) + "\n";
    for (TAdvCustomToolBar* tb : Bars)
      s += U8(tb->Name()) + " on " + (tb->AdvDockPanel() ? U8(tb->AdvDockPanel()->Name()) : std::string("none")) +
           (tb->Visible() ? "" : " hidden") + " row " + std::to_string(tb->Row()) + " " + Show(tb->BoundsRect()) + "\n";
    return s;
  }
  static std::string Show(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
  }

  // Declared first of the three fields, so it is destroyed last. The raw pointers in Panels and
  // Bars are never used after it goes.
  std::unique_ptr<TForm> Form;
  // Index 0 is the top panel and 1 the side panel; Take and the lock flags rely on this order.
  std::vector<TAdvDockPanel*> Panels;
  // Indexed by the toolbar's digit, not by its panel or row.
  std::vector<TAdvCustomToolBar*> Bars;
};

// One step of a sequence. Its numbers are drawn when the sequence is made;
// what they mean may depend on where the form stands when it is taken (a
// hidden toolbar is not dragged), the same at every replay.
enum class TKind { HideOrShow, Lock, OtherPanel, OwnRow, Beside, NarrowOrWide, Monitor, Save };
// Same loads at the saving form's bounds. OtherMonitor moves those bounds to another monitor.
// NarrowThenWide loads at the narrow width and then widens to the saving bounds.
enum class TLoadAt { Same, OtherMonitor, NarrowThenWide };
struct TStep {
  TKind Kind;
  // Other names a toolbar for Beside and a panel, by Other % 2, for Lock.
  std::size_t Bar = 0, Other = 0;  // toolbars, or a panel
  // Drawn as -5 or +5 pixels.
  Integer By = 0;                  // across the row, for OwnRow
  // Read only by the Monitor and Save steps.
  std::size_t Monitor = 0;
  TLoadAt LoadAt = TLoadAt::Same;
  bool LoadLocked = false;  // loaded locked as the saving panels, or unlocked
};

// Every field is drawn for every step, whatever its kind. Each step then uses the same number of
// draws, and a given seed always yields the same sequence.
std::vector<TStep> MakeSteps(std::mt19937& Rng, std::size_t Count) {
  auto pick = [&](std::size_t N) { return std::size_t(Rng() % N); };
  std::vector<TStep> steps;
  for (std::size_t i = 0; i < Count; ++i) {
    TStep s;
    // Hides, shows and locks most often: the faults met so far lie there.
    const std::size_t k = i + 1 == Count ? 99 : pick(16);
    // Out of 16 draws: 5 hide or show, 3 lock, 1 move to the other panel, 1 drag across the row, 2
    // put beside, 1 narrow or widen, 1 move monitor, and 2 (14 and 15) save. The last step's 99
    // always makes it a save.
    s.Kind = k < 5    ? TKind::HideOrShow
             : k < 8  ? TKind::Lock
             : k < 9  ? TKind::OtherPanel
             : k < 10 ? TKind::OwnRow
             : k < 12 ? TKind::Beside
             : k < 13 ? TKind::NarrowOrWide
             : k < 14 ? TKind::Monitor
                      : TKind::Save;
    s.Bar = pick(BarCount);
    s.Other = pick(BarCount);
    s.By = pick(2) == 0 ? -5 : 5;
    s.Monitor = pick(3);
    // Casts 0, 1 or 2 to the three TLoadAt values in their declared order.
    s.LoadAt = TLoadAt(pick(3));
    s.LoadLocked = pick(2) == 0;
    steps.push_back(s);
  }
  return steps;
}

// What is kept of the world beside the form: where it stands.
struct TWorld {
  // Every world starts wide, 600 by 500, at 0,0 on the 96 ppi monitor, with both panels unlocked.
  TWorld(const TDesign& D) : Design(D), Form(std::make_unique<TTripForm>(TRect{0, 0, WideWidth, FormHeight}, D, false, false)) {}
  TDesign Design;
  std::unique_ptr<TTripForm> Form;
  // Indexes MonitorsAt, and changes only in Take's Monitor step.
  std::size_t Monitor = 0;
  bool Narrow = false;
  // Been on a monitor of other pixels per inch.
  bool Travelled = false;
  // The form's bounds at a width in pixels at 96 per inch, where it stands.
  TRect BoundsAt(std::size_t M, Integer Width96) const {
    const TMonitorAt& m = MonitorsAt[M];
    return TRect{m.Left, 0, m.Left + MulDiv(Width96, m.PPI, 96), MulDiv(FormHeight, m.PPI, 96)};
  }
};

// Takes one step other than a save; says what it did.
std::string Take(TWorld& W, const TStep& S) {
  TTripForm& f = *W.Form;
  TAdvCustomToolBar* tb = f.Bars[S.Bar];
  // Any toolbar not docked on the top panel counts as on the side panel.
  auto panelOf = [&](TAdvCustomToolBar* T) { return T->AdvDockPanel() == f.Panels[0] ? std::size_t(0) : std::size_t(1); };
  const std::string name = U8(tb->Name());
  switch (S.Kind) {
    case TKind::HideOrShow: {
      // Flips visibility. If after the pump the toolbar does not stand as asked, the step is
      // logged as refused and the run goes on.
      const bool show = !tb->Visible();
      tb->SetVisible(show);
      PumpPending();
      return (show ? "show " : "hide ") + name + (tb->Visible() == show ? "" : " (refused)");
    }
    case TKind::Lock: {
      // Flips the lock of the panel chosen by Other % 2.
      TAdvDockPanel* p = f.Panels[S.Other % 2];
      p->SetLockHeight(!p->LockHeight());
      PumpPending();
      return (p->LockHeight() ? "lock " : "unlock ") + U8(p->Name());
    }
    case TKind::OtherPanel: {
      // A hidden toolbar is left where it is; the step still counts and is logged in parentheses.
      if (!tb->Visible()) return "(" + name + " hidden: not moved to the other panel)";
      TAdvDockPanel* to = f.Panels[1 - panelOf(tb)];
      tb->SetParent(to);
      PumpPending();
      return "move " + name + " to " + U8(to->Name());
    }
    case TKind::OwnRow: {
      if (!tb->Visible()) return "(" + name + " hidden: not dragged)";
      // Moves the toolbar 5 pixels across its row's direction: up or down on the top panel, left
      // or right on the side panel.
      if (panelOf(tb) == 0)
        tb->SetBounds(tb->Left(), tb->Top() + S.By, tb->Width(), tb->Height());
      else
        tb->SetBounds(tb->Left() + S.By, tb->Top(), tb->Width(), tb->Height());
      PumpPending();
      return "drag " + name + " across its row by " + std::to_string(S.By);
    }
    case TKind::Beside: {
      TAdvCustomToolBar* host = f.Bars[S.Other];
      // Skipped when the drawn toolbars are the same one or either is hidden.
      if (host == tb || !tb->Visible() || !host->Visible())
        return "(" + name + " not put beside " + U8(host->Name()) + ": hidden or itself)";
      const std::size_t p = panelOf(host);
      // A toolbar on the other panel is first moved to the host's panel and pumped, so Beside
      // reads positions on the host's panel.
      if (panelOf(tb) != p) {
        tb->SetParent(f.Panels[p]);
        PumpPending();
      }
      TTripForm::Beside(tb, host, p == 0);
      return "put " + name + " beside " + U8(host->Name()) + " on " + U8(f.Panels[p]->Name());
    }
    case TKind::NarrowOrWide: {
      W.Narrow = !W.Narrow;
      // The width is scaled for the monitor the form stands on; the height is the form's own. For
      // example, narrowing on the 144 ppi monitor gives width MulDiv(260, 144, 96) = 390 from left
      // 2900.
      const TRect r = W.BoundsAt(W.Monitor, W.Narrow ? NarrowWidth : WideWidth);
      f.Form->SetBounds(r.Left, r.Top, r.Width(), f.Form->Height());
      PumpPending();
      return W.Narrow ? "narrow the form" : "widen the form";
    }
    case TKind::Monitor: {
      // To another monitor: the one drawn, or the first if drawn where it is.
      const std::size_t to = S.Monitor == W.Monitor ? (W.Monitor == 0 ? 1 : 0) : S.Monitor;
      W.Monitor = to;
      // Set even when the form comes back to a monitor it stood on before, so the slack of two
      // pixels applies for the rest of the run.
      W.Travelled = true;
      // The form scales itself with the move.
      f.Form->SetBounds(MonitorsAt[to].Left, 0, f.Form->Width(), f.Form->Height());
      PumpPending();
      return "move the form to " + std::to_string(MonitorsAt[to].PPI) + " ppi";
    }
    // Saves are taken by RunSeed, not here; Take only names them.
    case TKind::Save:
      break;
  }
  return "save";
}

// The world after the first Upto steps (saves taken as nothing).
std::unique_ptr<TWorld> Replay(const TDesign& D, const std::vector<TStep>& Steps, std::size_t Upto) {
  auto w = std::make_unique<TWorld>(D);
  for (std::size_t i = 0; i < Upto; ++i)
    if (Steps[i].Kind != TKind::Save) Take(*w, Steps[i]);
  return w;
}

class DockTrips : public ::testing::Test {
 protected:
  // The toolbar's scale globals are kept so that TearDown can put them back after forms have moved
  // between resolutions. Each test then starts from the same values.
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
    // The three monitors stand where MonitorsAt says, at 96, 120 and 144 pixels per inch. The
    // fixture owns them and removes them in TearDown.
    Monitors = std::make_unique<TScopedMonitors>(std::vector<TVirtualMonitor>{
        TVirtualMonitor{u"A", TRect{0, 0, 1400, 1000}, {}, 96},
        TVirtualMonitor{u"B", TRect{1450, 0, 2850, 1000}, {}, 120, false},
        TVirtualMonitor{u"C", TRect{2900, 0, 4300, 1000}, {}, 144, false}});
  }
  void TearDown() override {
    // Pending messages are handled while the monitors still exist. Only then is the resolution set
    // back through ChangeToolBarResolution, before the raw fields are restored.
    PumpPending();
    Monitors.reset();
    ChangeToolBarResolution(OldPPI);
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
  }

  // Runs one seed's sequence; on the first loss, fails with the steps that
  // led there and returns.
  void RunSeed(unsigned Seed) {
    // The design is drawn first, then the step count (20 to 60), then the steps, so the seed alone
    // fixes the whole run.
    std::mt19937 rng(Seed);
    const TDesign& design = Designs[rng() % std::size(Designs)];
    const std::vector<TStep> steps = MakeSteps(rng, 20 + rng() % 41);
    // Stays "failed" unless the loop reaches its end. Every early return, whether an ASSERT or the
    // part count check, leaves it so.
    Ran = "failed";
    // A seed stops at its own first failure, not at an earlier seed's.
    auto parts = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    const int partsBefore = parts();
    // The three store files are overwritten at each save of the run.
    const std::string first = Home.Path() + "/first.ini";
    const std::string again = Home.Path() + "/again.ini";
    const std::string third = Home.Path() + "/third.ini";
    std::string trace = "seed " + std::to_string(Seed) + ", " + std::to_string(steps.size()) + " steps, design top '" +
                        design.Top + "' left '" + design.Left + "'\n";
    TWorld w(design);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const TStep& s = steps[i];
      if (s.Kind != TKind::Save) {
        trace += std::to_string(i) + ": " + Take(w, s) + "\n";
        // The layout must hold after every step, not only at saves; a failure prints every step so
        // far and the layout.
        ASSERT_EQ(w.Form->Check(), "") << trace << w.Form->Layout();
        continue;
      }
      TTripForm& a = *w.Form;
      // Each panel of the loading form is locked only when the draw asks for it and the same panel
      // of the saving form is locked.
      const bool lockTop = s.LoadLocked && a.Locked(0), lockLeft = s.LoadLocked && a.Locked(1);
      // A form narrow at the save writes the narrow places, squeezed: the
      // places and lengths the live form gets back when it widens, or when
      // a toolbar shown makes room, it remembers, and no store holds them.
      // So a narrow save is loaded where it was made and compared as it
      // stood at the save, hidden and locked as it was.
      const bool narrowSave = w.Narrow;
      const TLoadAt at = narrowSave ? TLoadAt::Same : s.LoadAt;
      // For OtherMonitor this is the drawn monitor, or the next one round if the drawn one is
      // where the form stands. For example, on monitor 2 drawing 2 gives 0; every other case gives
      // the current monitor.
      const std::size_t there =
          at == TLoadAt::OtherMonitor ? (s.Monitor == w.Monitor ? (w.Monitor + 1) % 3 : s.Monitor) : w.Monitor;
      trace += std::to_string(i) + ": save, load " +
               (at == TLoadAt::Same           ? std::string("here")
                : at == TLoadAt::OtherMonitor ? "at " + std::to_string(MonitorsAt[there].PPI) + " ppi"
                                              : std::string("narrow, then widen")) +
               (lockTop || lockLeft ? ", locked as saved" : ", unlocked") + "\n";
      // Everything the saves below report carries the steps that led to them.
      SCOPED_TRACE(trace);
      a.Save(first);
      const std::string saving = a.Layout();
      // Taken after the save, which must not move the live form; the twin is asserted equal to it.
      const TRect savingBounds = a.Form->BoundsRect();

      // The saving form again, by the same steps, moved where the load is
      // made, unlocked and shown.
      std::string expected;
      TRect loadBounds = savingBounds;
      {
        // A replay of the steps before this save stands as the live form does. The twin then takes
        // the moves that belong only to the load, leaving the live world to go on with later steps
        // unchanged.
        std::unique_ptr<TWorld> twin = Replay(design, steps, i);
        ASSERT_EQ(twin->Form->Layout(), saving) << "the same steps laid out another form otherwise";
        if (at == TLoadAt::OtherMonitor) {
          // Keeps the saving form's pixel width and height. The bounds it ends with after the move
          // become the bounds the loaded form is made at, so both stand alike.
          twin->Form->Form->SetBounds(MonitorsAt[there].Left, 0, savingBounds.Width(), savingBounds.Height());
          PumpPending();
          loadBounds = twin->Form->Form->BoundsRect();
        }
        ASSERT_EQ(twin->Form->UnlockAndShowAll(), "");
        expected = twin->Form->Layout();
      }
      // Only a wide save gets here, so the loaded form starts narrower than the saving one and is
      // widened back at 495.
      if (at == TLoadAt::NarrowThenWide) loadBounds = w.BoundsAt(w.Monitor, NarrowWidth);
      {
        // Made at the loading bounds with the design's layout and chosen locks, then overwritten
        // by the store.
        TTripForm b(loadBounds, design, lockTop, lockLeft);
        b.Load(first);
        ASSERT_EQ(b.Check(), "") << ReadFile(first);
        if (at == TLoadAt::NarrowThenWide) {
          b.Form->SetBounds(savingBounds.Left, savingBounds.Top, savingBounds.Width(), savingBounds.Height());
          PumpPending();
          ASSERT_EQ(b.Check(), "") << ReadFile(first);
        }
        b.Save(again);
        // Where it stands as the saving form did, it saves the same.
        if (at != TLoadAt::OtherMonitor && lockTop == a.Locked(0) && lockLeft == a.Locked(1)) {
          EXPECT_EQ(Show(Said(ReadFile(again))), Show(Said(ReadFile(first)))) << "saved again as loaded here";
        }
        {
          // A third form at b's bounds and locks must save byte for byte what b saved, so a store
          // that has been loaded once loads and saves as itself.
          TTripForm c(b.Form->BoundsRect(), design, lockTop, lockLeft);
          c.Load(again);
          ASSERT_EQ(c.Check(), "") << ReadFile(again);
          c.Save(third);
          EXPECT_EQ(ReadFile(third), ReadFile(again)) << "a save of the loaded form, loaded, saves otherwise";
        }
        // A narrow save is held to the saving layout before unlocking, and only when the locks
        // match. After unlocking it must only hold, with no comparison to the twin.
        if (narrowSave) {
          if (lockTop == a.Locked(0) && lockLeft == a.Locked(1)) {
            EXPECT_EQ(b.Layout(), saving) << "loaded narrow as saved, stored:\n" << ReadFile(first);
          }
          ASSERT_EQ(b.UnlockAndShowAll(), "") << ReadFile(first);
        } else {
          ASSERT_EQ(b.UnlockAndShowAll(), "") << ReadFile(first);
          // Exact when the form never left 96 ppi and the load is made where the save was.
          // Otherwise each place and size may be up to two pixels off.
          const Integer slack = w.Travelled || at == TLoadAt::OtherMonitor ? 2 : 0;
          // EXPECT_EQ runs only when the layouts are not alike, and serves to print both in full.
          if (!Alike(b.Layout(), expected, slack)) {
            EXPECT_EQ(b.Layout(), expected) << "stored:\n" << ReadFile(first);
          }
        }
      }
      // A new failure in this save ends the seed here, so its trace is the last one printed.
      if (parts() != partsBefore) return;
    }
    Ran = std::to_string(steps.size()) + " steps clean";
  }

  // A temporary home holding the three store files.
  TTempHome Home;
  std::unique_ptr<TScopedMonitors> Monitors;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
  // What the last seed run came to, for a search's log.
  std::string Ran;
};

TEST_F(DockTrips, SavedAndLoadedAnywhereEachFormStandsAsTheSavingOne) {
  // Runs the seeds named by RYX_DOCK_TRIPS_SEED, or 1, 2 and 3 when it is not set.
  for (const unsigned seed : test_support::SeedsFrom("RYX_DOCK_TRIPS_SEED", {1, 2, 3})) {
    const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    RunSeed(seed);
    // With the variable set, each seed prints what it came to, whether it failed or not.
    if (std::getenv("RYX_DOCK_TRIPS_SEED") != nullptr)
      std::printf("seed %u: %s\n", seed, Ran.c_str());
    // A seed counts as failing when it added test parts; a test part is a gtest result, and a
    // passing assert adds none.
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before)
      std::printf("seed %u fails\n", seed);
  }
}

// Seeds the property found failing, each with the fault it meets; run
// again as each is mended.
struct TFoundSeed {
  // The seed replayed and the text reported with it.
  unsigned Seed;
  const char* Fault;
};
const TFoundSeed FoundSeeds[] = {
    {150, "a locked side panel's row of three toolbars pushed against its far end at 120 ppi (one shown into it "
          "there), moved to 96 ppi, one of them hidden, saved and loaded locked at 120: shown again, the saving form "
          "gives the row the exact places it had at 120 (the hidden one's split kept them, as the row would with it "
          "never hidden), the loaded form scales the stored 96 ppi ones, 3 pixels apart (step 21); with the hide left "
          "out it ends the same (the row itself gives them back): the store keeps the places of another resolution "
          "only for a layout laid from a store made there, not for a resolution the live form left. Giving the split "
          "back scaled instead (its 120 ppi places not kept at the hide) passes this seed but is no mend: a toolbar "
          "hidden while its row stood as laid from another resolution and shown back there no longer stands where "
          "it stood (the dock row undo property, hidden there and shown here, every side and count); the store has "
          "to carry those places"},
    // Found by a sweep of seeds 241-400, not traced yet: the step where the
    // two forms part.
    {263, "not traced yet: the forms part at step 20 (save, load narrow, then widen, locked as saved)"},
    {284, "not traced yet: the forms part at step 49 (save, load at 144 ppi, unlocked)"},
    {294, "not traced yet: the forms part at step 45 (save, load narrow, then widen, locked as saved)"},
    {307, "not traced yet: the forms part at step 46 (save, load narrow, then widen, unlocked)"},
    {348, "not traced yet: the forms part at step 29 (save, load narrow, then widen, unlocked)"},
    {355, "not traced yet: the forms part at step 58 (save, load at 144 ppi, unlocked)"},
    {398, "not traced yet: the forms part at step 38 (save, load at 120 ppi, unlocked)"},
};

class DockTripsFound : public DockTrips, public ::testing::WithParamInterface<TFoundSeed> {};

TEST_P(DockTripsFound, SavedAndLoadedAnywhereEachFormStandsAsTheSavingOne) {
  // Reports the test as skipped, with the Fault text as its reason.
  GTEST_SKIP() << "open fault: " << GetParam().Fault;
  RunSeed(GetParam().Seed);
}

// Each test is named by its seed, as "Seed150". gtest needs the names to differ, so a seed may
// appear only once in a list.
INSTANTIATE_TEST_SUITE_P(Seeds, DockTripsFound, ::testing::ValuesIn(FoundSeeds),
                         [](const ::testing::TestParamInfo<TFoundSeed>& I) { return "Seed" + std::to_string(I.param.Seed); });

// Seeds found failing whose faults are mended, each with the fault it met:
// run every time.
const TFoundSeed MendedSeeds[] = {
    {18, "a side panel whose toolbar was moved to the other panel, with two toolbars hidden, saved at 96 ppi and "
         "loaded at 144, shows those two a row further out than the saving form (step 11)"},
    {227, "a locked panel saved while narrow with a toolbar hidden from a lone row, loaded there and saved, forgets "
          "that lone row (step 14)"},
    {257, "a locked panel with a row emptied by a toolbar moved to the other panel, saved at 96 ppi and loaded locked "
          "at 120, saves a store whose load there drops the panel's 96 ppi places (step 2): the read refused an origin with more "
          "rows than toolbars, which a locked panel keeps"},
    {32, "a toolbar hidden from a row its last toolbar was hidden from after it, that row shown again, saved at 144 "
         "ppi and loaded narrow, widened and unlocked, came back after that toolbar in the saving form and before it "
         "in the loaded one (step 47): a toolbar that had lost its own lone row was shown into the row first and "
         "pushed the others past its place; the saving form still joined it to the row by the order kept with it, "
         "the loaded form (which knows only its place) by that place"},
    {64, "a toolbar hidden alone whose lone row was lost when the rows kept for those hidden alone were taken anew "
         "(another hidden alone after the rows changed) keeps only its index in the saving form, where the loaded form "
         "keeps the row by the toolbars in it: shown after a lone row given back before it, it joined that lone row in "
         "the saving form and the row its row-mates stand in in the loaded one (step 24)"},
    {193, "as seed 64, a toolbar hidden from a shared row whose row-mates then left for the other panel (step 26)"},
    {39, "as seed 64, with the lone row given back before the save: a toolbar hidden alone whose lone row was lost "
         "kept only its index once the rows were taken anew for another hidden alone; that one shown again, its lone "
         "row given back before the index, the index stayed and named the lone row; hidden alone again and saved "
         "locked, the store named the row after the lone row by that index (the load keeps it by the toolbars "
         "there): loaded narrow, widened and unlocked, the saving form showed it in the lone row and the loaded one "
         "in the row after it (step 51)"},
    {218, "two toolbars hidden alone from rows of their own while a third, hidden alone before those rows were kept, "
          "stood again, saved locked at 96 ppi and loaded at 144: the lone rows no longer hold, so the store keeps "
          "none, and the saving form gave one of the two its own row back where the loaded form put both into the "
          "third's row (step 32): the first of them shown went into the third's row by its index, which made the "
          "kept rows seem to hold again for the second"},
    {116, "a toolbar hidden from a shared row whose row-mates were all hidden from it later, one of them having "
          "joined after it went, was kept beside its row-mate in the saving form and by its index in the loaded one, "
          "which put it into another lone row (step 36)"},
    {101, "toolbars hidden from rows of their own on a side panel locked with no row left, three shown there and "
          "refused, one shown once unlocked, saved at 96 ppi and loaded narrow and widened: a refused show took the "
          "toolbar's lone row but left it in the rows kept for the others, so shown into a row that stood it voided "
          "their rows in the saving form only, which showed a toolbar hidden alone in a shared row where the loaded "
          "form gave it its own (step 31)"},
    {151, "a toolbar hidden from a shared row whose last toolbar was hidden after it, shown while its side panel was "
          "locked with no rows (refused), lost the lone row it was kept with: the saving form still put it into "
          "that row once unlocked beside that toolbar, the store named no lone row for it and the loaded form showed "
          "it in another row (step 37)"},
    {178, "as seed 207: the rest of a top row hidden one by one, moved apart by a narrower form and another "
          "resolution, came back into a loaded form's row by their places, not in the order they left it (step 47)"},
    {207, "a top panel's toolbars all hidden from one row, moved apart there by a narrower form and another "
          "resolution, came back into a loaded form's row in the order of their places, not the order they left it "
          "(step 53)"},
    {174, "a locked panel with a toolbar hidden before the lock and another moved into it, saved at 144 ppi, loaded "
          "narrow, widened and unlocked, showed its row's toolbars in another order (step 7)"},
    {226, "a toolbar left hidden in a row another toolbar was moved out of, saved at 120 ppi and loaded at 144, came "
          "back at the other side of its new row-mate (step 5): the saving form put it after the row-mate it left, "
          "the loaded one by its place; and a locked panel loaded narrow showed a toolbar a pixel from its stored "
          "place (step 16), as in seed 342"},
    {135, "toolbars hidden from shared rows of locked panels, saved at 120 ppi and loaded locked at 144, came back at "
          "other places along their rows (step 8): shown into a new row of its own, a toolbar stood at the row's "
          "far end in one form and at its kept place in the other"},
    {342, "a locked panel saved while narrow with one toolbar left shown in a row the others were moved out of, "
          "loaded there at the same size, showed it at another place along its row and saved that place (step 8): "
          "toolbars its store does not name, put into that row until the other panel's store took them, had "
          "squeezed it to the row's start"},
    {323, "a side panel whose toolbars were all hidden, saved at 96 ppi and loaded at 120, showed them in two rows "
          "where the saving form showed them in one (step 5): the saving form, keeping anew the rows of the toolbars "
          "hidden alone, dropped one hidden alone before from them, which, shown into a row that stood, voided the "
          "others' rows; the loaded form left it out of the rows as it should"},
    {33, "a locked panel saved with a toolbar hidden from a lone row and another hidden from a shared row, loaded "
         "narrow, widened and unlocked, showed the one hidden from the shared row after a row-mate the saving form "
         "shows it before (step 15): the loaded form ordered it among the places the narrow row squeezed its "
         "row-mates to, not the stored ones it gives back; so did seed 123 (step 28)"},
    {24, "a toolbar hidden from a shared row, loaded narrow and widened, came back at another place in its row "
         "(step 12): the saving form put it back in the order it left, the loaded one by its stored place, which "
         "said another order; so did seed 10 (step 28)"},
    {123, "a locked panel saved with a toolbar hidden from a shared row, loaded narrow and widened, showed it after "
          "a row-mate the saving form shows it before, and lost the stored places of the row (step 28)"},
    {51, "a narrow form's store, loaded where it was made, showed a toolbar hidden from a shared row at another place "
         "than the saving form held it (step 36): the store gave the place it comes back at for its own, where it "
         "now keeps its own place and, beside it, the order it comes back in; as in seed 97"},
    {97, "as seed 51, the place given lying before the row's start (step 17); the order stored, a toolbar designed on "
         "the locked panel that the other panel's store takes stood in the row meanwhile and took the order with it"},
    {267, "a toolbar hidden from a shared row, and then one hidden from a lone row above it, loaded narrow and "
          "widened (or at another resolution, seed 21), came back in the row below its own, beside another "
          "toolbar (step 4): the saving form kept the index it left, which named the row after its row-mates' "
          "once the lone row went, and stored that"},
    {37, "a locked panel saved with a toolbar hidden from a row of its own and loaded locked, with a toolbar designed "
         "on it that the other panel's store holds standing in its rows for a while, saved no lone row for the hidden "
         "one (step 16); as in seeds 106, 124, 137, 139 and 158"},
    {106, "as seed 37 (step 30)"},
    {124, "as seed 37 (step 13)"},
    {137, "as seed 37 (step 35)"},
    {139, "as seed 37, with two lone rows (step 31)"},
    {158, "as seed 37, the lone row kept empty by the locked panel (step 10)"},
    {30, "a toolbar stored hidden on a locked side panel with no row for it stayed shown on the top panel it was "
         "designed on, and the loaded form stored it there (step 27); as in seeds 81, 98, 121 and 154"},
    {81, "as seed 30, on a locked top panel (step 52)"},
    {98, "as seed 30: shown after the load, the toolbar stood on the top panel (step 33)"},
    {121, "as seed 30, and as seed 37 on the top panel (step 31)"},
    {154, "as seed 30, and as seed 37 on the top panel (step 30)"},
    {96, "as seed 30, loaded narrow and widened: once the other panel's store took its toolbar out of the locked top "
         "panel's row, the row lost the stored places it had squeezed (step 33)"},
    {111, "a locked side panel whose store names no toolbar, loaded after the top panel's store took back the toolbars "
          "designed on it, kept the rows they left and saved two rows where one was stored (step 40); as in seeds 11 "
          "and 142"},
    {11, "as seed 111, loaded at another resolution (step 33)"},
    {142, "as seed 111 (step 28)"},
    {48, "a toolbar moved from a shared row to the other panel was kept as hidden from that row when the last of the "
         "row was hidden, so the top panel stored a lone row counting a row of a toolbar it no longer had, which the "
         "load could not place (step 36)"},
    {131, "three toolbars hidden one by one from a shared row of a locked side panel, saved at 120 ppi, loaded narrow, "
          "widened and unlocked (step 43), once seed 48 was mended: the saving form compared the rows kept for those "
          "hidden alone with the first one hidden (it kept no place in the row) among them, the loaded form without "
          "it, so shown first it voided the others' lone row in the saving form only and the last of them came back "
          "at another place"},
    {13, "a toolbar moved to the other panel took with it the place another toolbar, hidden from its row, kept "
         "there, so the last one hidden from that row kept no row-mate: the loaded form showed the hidden one beside "
         "another toolbar where the saving form showed it in the restored row (step 11)"},
    {17, "a toolbar hidden from a shared row once the rows kept for one hidden alone had changed, and stood as kept "
         "again only with it hidden, stayed in those rows: shown into its new row it voided the other's lone row in "
         "the saving form only, which showed two rows where the loaded form showed three (step 16)"},
    {196, "as seed 17, loaded locked, narrow and widened: a hidden toolbar came back a row further out than in the "
          "saving form (step 30)"},
    {126, "a locked side panel that kept a row empty (its toolbar put beside another), saved with a toolbar hidden "
          "from a shared row after it and loaded locked, narrow, then widened, showed the hidden one in a row of its "
          "own once unlocked (step 10): it kept only its stored row's index, which named no row once the empty one "
          "went, where the saving form finds its row by the toolbars it shared it with; as in seeds 73 and 171"},
    {73, "as seed 126 on a locked top panel, the index naming another toolbar's row once the empty one went (step "
         "12); with two hidden from one row (step 17), the first one hidden keeps no row-mates in the saving form, "
         "which forgets them when the second one is hidden, and none in the loaded one"},
    {171, "as seed 126, the top panel's empty row left by a toolbar moved to the other panel, two toolbars hidden "
          "from two shared rows after it coming back a row further out (step 10)"},
    {10, "a locked top panel with a toolbar hidden alone, whose kept rows no longer held once a toolbar from the "
         "other panel joined the other row, stored no lone row: unlocked, the saving form showed the hidden one in "
         "the row its index named once the empty row went, the loaded form in a row of its own (step 47); given its "
         "row back in both, a toolbar hidden from a shared row after it came back into that lone row in the loaded "
         "form (its index moved down at the load)"},
    {34, "a toolbar hidden from a shared row and a row-mate hidden after it, with a toolbar hidden alone before, "
         "came back in the saving form into the lone row its index named once that row stood again, in the loaded "
         "form beside the row-mate left in its row (step 12): hiding the row-mate forgot its row-mates; as in seeds "
         "63 and 117"},
    {63, "as seed 34 (step 32); with that mended, three toolbars hidden one by one from a row, the last of it after "
         "the others, were kept in its lone row in the order they were hidden, not the row's, and the load saved "
         "another lone row for them (step 26)"},
    {117, "as seed 34 (step 52)"},
    {133, "a toolbar hidden from a shared row of a locked side panel whose row-mate then left for the other panel, "
          "saved at 96 ppi and loaded locked at 120, came back in the saving form into the row that took the emptied "
          "row's index and in the loaded form into the emptied row as its own (step 8): the saving form kept it by the "
          "row-mate gone; with that mended, it and a toolbar hidden alone after it from the next row came back in one "
          "row in the saving form, each in its own in the loaded one (step 20)"},
    {206, "a toolbar hidden from a shared row of a locked top panel while the form was narrow, saved at 120 ppi once "
          "widened and loaded at 144, unlocked: shown again, its row-mate stood 3 pixels before the saving form's "
          "place (step 32): the saving form gave the row-mate back its place beside it scaled (146 at 120 ppi), "
          "which the store does not keep (the row-mate had moved to 143 once alone), and at 144 ppi the shown one "
          "measures shorter than its length scaled: the loaded form left the row-mate at 172, where it fits"},
    {358, "a side panel's row of three toolbars pushed against its far end at 120 ppi, taken to 96 ppi and back, "
          "one of them hidden, the panel locked and lengthened (the top panel unlocked), moved to 96 ppi and the "
          "toolbar shown there, saved and loaded at 120: the saving form stood 3 to 4 pixels past the loaded one (step 19): "
          "shown at 96, the toolbar got back the exact places the row had at 96 in the shorter panel, which the "
          "row itself gives back only at the length it had there (never hidden, it stands scaled from 120), and "
          "back at 120 the row took its exact places there, where the store holds the 96 ones scaled"},
    {387, "a toolbar hidden from a shared row of a side panel that took another toolbar since (put beside a "
          "row-mate), another hidden from a row of its own, saved at 120 ppi and loaded there, unlocked: shown "
          "once the top panel grew and squeezed the row, it came back after a row-mate in the saving form and "
          "before it in the loaded one (step 38): the saving form took it by its place among the squeezed places, "
          "the loaded form (which keeps it by the stored row-mates) among the places the row gives back, the ones "
          "stored"},
};

// The same fixture, run once for each entry of MendedSeeds.
class DockTripsMended : public DockTrips, public ::testing::WithParamInterface<TFoundSeed> {};

TEST_P(DockTripsMended, SavedAndLoadedAnywhereEachFormStandsAsTheSavingOne) {
  // Every failure of the replay is reported together with the Fault text of its seed.
  SCOPED_TRACE(GetParam().Fault);
  RunSeed(GetParam().Seed);
}

// Named by seed, as the found seeds are.
INSTANTIATE_TEST_SUITE_P(Seeds, DockTripsMended, ::testing::ValuesIn(MendedSeeds),
                         [](const ::testing::TestParamInfo<TFoundSeed>& I) { return "Seed" + std::to_string(I.param.Seed); });

}  // namespace dock_trips
}  // namespace toolbar
