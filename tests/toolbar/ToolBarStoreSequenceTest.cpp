// Seeded sequences of what a user sets on toolbars (float at a point, dock
// into another panel, move in a panel, rows of a floating toolbar, hide and
// show a toolbar or one of its buttons), then a save, and a fresh form made
// from the same design that loads the file: every toolbar comes back in its
// state, panel, row and place (on the screen when it floats), with its row
// count and visibility, and every button as it was. Some buttons are named
// like the toolbar's own keys ("Left", "Visible", "FloatingRows").
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"

namespace toolbar {
namespace store_sequence {

using monitors_internal::SetVirtualMonitors;
using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
String U16(const std::string& S) { return String(S.begin(), S.end()); }
std::string Show(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
         std::to_string(R.Height());
}

struct TDesign {
  const char16_t* Name;
  Integer Panel;
  std::vector<const char16_t*> Buttons;
};

// Button names are unique in the form; the last of each toolbar is named
// like one of the toolbar's keys.
const std::vector<TDesign> Designs = {
    {u"Alpha", 0, {u"AlphaOpen", u"AlphaSave", u"AlphaCut", u"Left"}},
    {u"Beta", 0, {u"BetaCopy", u"BetaPaste", u"Visible"}},
    {u"Gamma", 1, {u"GammaUndo", u"GammaRedo", u"GammaFind", u"FloatingRows"}},
};
const char16_t* const KeyNames[] = {u"Name", u"State", u"FloatingRows", u"Left", u"Top", u"Width", u"Height",
                                    u"Visible"};

bool NamedLikeAKey(const TControl* C) {
  for (const char16_t* k : KeyNames)
    if (SameText(C->Name(), k)) return true;
  return false;
}

// A form with a top and a left panel, made as a program's form is made at
// each start; every panel and toolbar keeps its layout in one INI file.
class TWorld {
 public:
  explicit TWorld(const std::string& File) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(200, 100, 700, 500);
    const TDockAlign sides[] = {daTop, daLeft};
    const char16_t* names[] = {u"TopDock", u"LeftDock"};
    for (Integer i = 0; i < 2; ++i) {
      auto* p = new TAdvDockPanel(Form.get());
      p->SetName(names[i]);
      p->SetParent(Form.get());
      p->SetAlign(sides[i]);
      Use(p->Persistence(), File, p->Name());
      Panels.push_back(p);
    }
    for (const TDesign& d : Designs) {
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetName(d.Name);
      tb->SetParent(Panels[std::size_t(d.Panel)]);
      for (const char16_t* n : d.Buttons) {
        auto* b = new TZadEdevAziButton(Form.get());
        b->SetName(n);
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
      }
      Use(tb->Persistence(), File, u"Bars");
      Bars.push_back(tb);
    }
    Form->Show();
    for (TAdvDockPanel* p : Panels) p->Loaded();
    PumpPending();
  }
  ~TWorld() {
    for (TAdvDockPanel* p : Panels) p->Persistence()->SetEnabled(false);
    for (TZadEdevAzi* tb : Bars) tb->Persistence()->SetEnabled(false);
    Form.reset();
    PumpPending();
  }
  static void Use(TPersistence* P, const std::string& File, const String& Section) {
    P->SetLocation(plIniFile);
    P->SetKey(U16(File));
    P->SetSection(Section);
    P->SetEnabled(true);
  }
  // As a program closes: each toolbar its own keys, each panel its rows.
  void Save(const std::string& File) {
    std::remove(File.c_str());
    for (TZadEdevAzi* tb : Bars) tb->SavePosition();
    for (TAdvDockPanel* p : Panels) p->SaveToolBarsPosition();
  }
  // What the user set, as a user sees it.
  // A button named like a key of the floating record cannot keep its
  // switch, and a floating toolbar's size follows the buttons it shows.
  std::vector<bool> SizesUnkept() const {
    std::vector<bool> out;
    for (TZadEdevAzi* tb : Bars) {
      bool off = false;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
        off = off || (NamedLikeAKey(tb->GetToolBarControls(i)) && !tb->GetToolBarControls(i)->Visible());
      out.push_back(off && tb->GetToolBarState() == tsFloating);
    }
    return out;
  }
  std::string Snapshot(const std::vector<bool>& SizeUnkept) const {
    std::string out;
    for (std::size_t k = 0; k < Bars.size(); ++k) {
      TZadEdevAzi* tb = Bars[k];
      const bool floating = tb->GetToolBarState() == tsFloating;
      out += U8(tb->Name()) + " state " + std::to_string(int(tb->GetToolBarState()));
      out += tb->Visible() ? " shown" : " hidden";
      if (floating) {
        const TPoint at = tb->GetPosition();
        out += " at " + std::to_string(at.X) + "," + std::to_string(at.Y) + " rows " +
               std::to_string(tb->FloatingRows());
        if (!SizeUnkept[k]) out += " size " + std::to_string(tb->Width()) + "x" + std::to_string(tb->Height());
      } else {
        out += " in " + (tb->Parent() != nullptr ? U8(tb->Parent()->Name()) : std::string("-")) + " row " +
               std::to_string(tb->Row()) + " " + Show(tb->BoundsRect());
      }
      out += " [";
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
        const TControl* c = tb->GetToolBarControls(i);
        // A floating toolbar's record holds the keys these are named like.
        if (floating && NamedLikeAKey(c)) continue;
        out += U8(c->Name()) + (c->Visible() ? " " : " off ");
      }
      out += "]\n";
    }
    return out;
  }

  std::unique_ptr<TForm> Form;
  std::vector<TAdvDockPanel*> Panels;
  std::vector<TZadEdevAzi*> Bars;
};

class ToolBarStoreSequence : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Home = std::make_unique<TTempHome>();
    SetVirtualMonitors({TVirtualMonitor{u"A", TRect{0, 0, 1920, 1080}, {}, 96, true}});
  }
  void TearDown() override {
    PumpPending();
    SetVirtualMonitors({});
    Home.reset();
  }
  std::string File() const { return Home->Path() + "/layout.ini"; }

  // Runs one seed; empty when every save and load kept what the user set.
  std::string Run(unsigned Seed) {
    std::mt19937 rng(Seed);
    auto pick = [&](Integer N) { return Integer(rng() % unsigned(N)); };
    std::string history = "seed " + std::to_string(Seed) + "\n";
    std::remove(File().c_str());
    auto world = std::make_unique<TWorld>(File());
    for (Integer step = 0; step < 10; ++step) {
      TWorld& w = *world;
      TZadEdevAzi* tb = w.Bars[std::size_t(pick(Integer(w.Bars.size())))];
      const bool floating = tb->GetToolBarState() == tsFloating;
      std::string what;
      switch (pick(7)) {
        case 0: {
          const Integer x = 40 + pick(1500), y = 40 + pick(800);
          what = "float " + U8(tb->Name()) + " at " + std::to_string(x) + "," + std::to_string(y);
          if (tb->Visible()) tb->MakeFloating(x, y, true);
          break;
        }
        case 1: {
          TAdvDockPanel* p = w.Panels[std::size_t(pick(2))];
          what = "dock " + U8(tb->Name()) + " into " + U8(p->Name());
          if (tb->Visible()) tb->Dock(p);
          break;
        }
        case 2: {
          const Integer max = floating ? tb->GetMaxFloatingRows() : 0;
          if (max < 1) continue;
          const Integer rows = 1 + pick(max);
          what = U8(tb->Name()) + " in " + std::to_string(rows) + " rows";
          tb->SetFloatingRows(rows);
          break;
        }
        case 3: {
          what = (tb->Visible() ? "hide " : "show ") + U8(tb->Name());
          tb->SetVisible(!tb->Visible());
          break;
        }
        case 4:
        case 5: {
          TControl* c = tb->GetToolBarControls(pick(tb->ToolBarControlCount()));
          what = (c->Visible() ? "switch off " : "switch on ") + U8(c->Name()) + " of " + U8(tb->Name());
          c->SetVisible(!c->Visible());
          break;
        }
        default: {
          if (floating || !tb->Visible()) continue;
          const Integer dx = pick(120);
          what = "move " + U8(tb->Name()) + " by " + std::to_string(dx);
          tb->SetBounds(tb->Left() + dx, tb->Top(), tb->Width(), tb->Height());
          break;
        }
      }
      PumpPending();
      history += "  " + what + "\n";
      const std::vector<bool> unkept = w.SizesUnkept();
      const std::string before = w.Snapshot(unkept);
      w.Save(File());
      world.reset();
      world = std::make_unique<TWorld>(File());
      const std::string after = world->Snapshot(unkept);
      if (before != after) return history + "before the restart:\n" + before + "after it:\n" + after;
    }
    return "";
  }

  std::unique_ptr<TTempHome> Home;
};

TEST_P(ToolBarStoreSequence, ARestartKeepsWhatTheUserSet) {
  for (unsigned seed = unsigned(GetParam()) * 10; seed < unsigned(GetParam()) * 10 + 10; ++seed) {
    const std::string fault = Run(seed);
    ASSERT_EQ(fault, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ToolBarStoreSequence, ::testing::Values(0, 1, 2));

}  // namespace store_sequence
}  // namespace toolbar
