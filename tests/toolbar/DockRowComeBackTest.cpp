// A toolbar that leaves a shared dock row and comes back to where it last
// stood finds its row as it left it, however often it left rows before; a
// row narrowed so far that a toolbar moves to a row of its own and widened
// again is as it was; and a layout saved after such operations loads into
// a fresh form as the user saw it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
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
namespace comeback {

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }

// A form with a top panel holding two rows: T0 T1 T2 squeezed in the
// first, T3 T4 in the second.
struct TRowsForm {
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  std::vector<TAdvCustomToolBar*> Bars;
  Integer Wide = 0;

  TRowsForm() {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 900, 400);
    Form->Show();
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Top");
    Panel->SetParent(Form.get());
    Integer total = 0;
    for (Integer i = 0; i < 5; ++i) {
      auto* t = new TZadEdevAzi(Form.get());
      t->SetName(u"T" + IntToStr(i));
      t->SetParent(Panel);
      for (Integer b = 0; b < (i == 1 ? 6 : 4); ++b) {
        auto* o = new TZadEdevAziButton(Form.get());
        o->SetName(t->Name() + u"B" + IntToStr(b));
        o->SetCaption(u"Button " + IntToStr(b));
        o->SetShowCaption(true);
        o->SetZadEdevAzi(t);
      }
      if (i > 0 && i != 3) {
        TAdvCustomToolBar* prev = Bars.back();
        t->SetBounds(prev->Left() + prev->Width() + 10, prev->Top(), t->Width(), t->Height());
      } else if (i == 3) {
        t->SetBounds(3, Bars[0]->Top() + Bars[0]->Height() + 4, t->Width(), t->Height());
      }
      if (i < 3) total += t->Width();
      Bars.push_back(t);
    }
    Bars[4]->SetBounds(Bars[3]->Left() + Bars[3]->Width() + 10, Bars[3]->Top(), Bars[4]->Width(), Bars[4]->Height());
    Wide = total - 60;
    Form->SetWidth(Wide);
    PumpPending();
  }
  ~TRowsForm() {
    Form.reset();
    PumpPending();
  }

  std::string Split() const {
    std::string s = "rows " + std::to_string(Panel->RowCount()) + ":";
    for (Integer i = 0; i < Panel->ZadEdevAziCount(); ++i) {
      TAdvCustomToolBar* t = Panel->ZadEdevAzis(i);
      const TRect r = t->BoundsRect();
      s += " " + U8(t->Name()) + "@" + std::to_string(t->Row()) + " " + std::to_string(r.Left) + "," +
           std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
    }
    return s;
  }
};

// Floated from its first row, docked into the second row's end; floated
// again from there and docked back to that very place: the second row is
// as the toolbar left it, every round. What the panel remembered of the
// first row must not stand in for what it remembered of the second.
TEST(DockRowComeBack, AToolBarDockedBackWhereItLastStoodFindsThatRowAsItLeftIt) {
  struct Case {
    const char* What;
    // Where in the second row it docks, from T4's place and length.
    std::function<Integer(const TAdvCustomToolBar*)> Left;
  };
  const Case cases[] = {
      {"after the row's last", [](const TAdvCustomToolBar* t4) { return t4->Left() + t4->Width() / 2; }},
      {"between the row's two", [](const TAdvCustomToolBar* t4) { return t4->Left() + 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TRowsForm f;
    ASSERT_EQ(f.Panel->RowCount(), 2);
    TAdvCustomToolBar* tb = f.Bars[1];
    TAdvCustomToolBar* t4 = f.Bars[4];
    tb->MakeFloating(700, 500, true);
    PumpPending();
    tb->Dock(f.Panel);
    tb->SetBounds(c.Left(t4), t4->Top(), tb->Width(), tb->Height());
    PumpPending();
    ASSERT_EQ(tb->Row(), t4->Row()) << f.Split();
    ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const std::string before = f.Split();
      const TRect docked = tb->BoundsRect();
      tb->MakeFloating(700, 500, true);
      PumpPending();
      tb->Dock(f.Panel);
      tb->SetBounds(docked.Left, docked.Top, tb->Width(), tb->Height());
      PumpPending();
      EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
      EXPECT_EQ(f.Split(), before);
      if (f.Split() != before) break;
    }
  }
}

// Hidden and shown again, a toolbar goes back to its place in its row, in
// front of the neighbours that moved up into it, and the row takes back the
// split it had; twenty rounds leave it as it was.
TEST(DockRowComeBack, AToolBarHiddenAndShownComesBackInFrontOfTheNeighboursThatMovedUp) {
  struct Case {
    Integer Bar;
    Integer Width;  // 0: the form's squeezed width
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 280}, {1, 280}};
  for (const Case& c : cases) {
    SCOPED_TRACE("T" + std::to_string(c.Bar) + " in a form " + std::to_string(c.Width) + " wide");
    TRowsForm f;
    if (c.Width > 0) {
      f.Form->SetWidth(c.Width);
      PumpPending();
    }
    TAdvCustomToolBar* tb = f.Bars[c.Bar];
    const std::string start = f.Split();
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      tb->SetVisible(false);
      PumpPending();
      tb->SetVisible(true);
      PumpPending();
      EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
      EXPECT_EQ(f.Split(), start);
      if (f.Split() != start) break;
    }
  }
}

// The form made so narrow that a row's last toolbar goes to a row of its
// own (on a locked panel: loses its row), and wide again: the toolbars
// share their rows as before, each at the place and length it had.
TEST(DockRowComeBack, NarrowUntilARowOverflowsAndWideAgainGivesTheRowsBack) {
  struct Case {
    const char* What;
    // Room for this many of the first row's toolbars at their smallest.
    Integer Fit;
    bool Locked;
  };
  const Case cases[] = {{"the last of the first row overflows", 2, false},
                        {"one toolbar a row", 1, false},
                        {"the last of the first row overflows a locked panel", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TRowsForm f;
    if (c.Locked) {
      f.Panel->Loaded();
      f.Panel->SetLockHeight(true);
      PumpPending();
    }
    Integer narrow = 2;
    for (Integer i = 0; i < c.Fit; ++i) narrow += f.Bars[i]->Constraints()->MinWidth() + 2;
    narrow += 10;
    const std::string start = f.Split();
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      f.Form->SetWidth(narrow);
      PumpPending();
      EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
      f.Form->SetWidth(f.Wide);
      PumpPending();
      EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
      const std::string now = f.Split();
      EXPECT_EQ(now, start);
      if (now != start) break;
    }
  }
}

// Narrowed until its last toolbar went to a row of its own, the first row
// must not keep that toolbar among the lengths it takes back when wide
// again: the toolbar floated, docked elsewhere or freed meanwhile is no
// longer the row's (freed, its place in the panel is gone with it).
TEST(DockRowComeBack, AToolBarThatLeftANarrowedRowIsNotSizedByItWhenTheFormWidens) {
  struct Case {
    const char* What;
    std::function<void(TRowsForm&, TAdvCustomToolBar*)> Away;
    bool Freed, Floating;
  };
  const Case cases[] = {
      {"floated", [](TRowsForm&, TAdvCustomToolBar* t) { t->MakeFloating(700, 500, true); }, false, true},
      {"freed",
       [](TRowsForm& f, TAdvCustomToolBar* t) {
         std::erase(f.Bars, t);
         delete t;
       },
       true, false},
      {"docked on the second row",
       [](TRowsForm& f, TAdvCustomToolBar* t) {
         t->SetBounds(f.Bars[4]->Left() + f.Bars[4]->Width() / 2, f.Bars[4]->Top(), t->Width(), t->Height());
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TRowsForm f;
    TAdvCustomToolBar* last = f.Bars[2];
    const Integer narrow = 2 + f.Bars[0]->Constraints()->MinWidth() + 2 + f.Bars[1]->Constraints()->MinWidth() + 2 + 10;
    f.Form->SetWidth(narrow);
    PumpPending();
    ASSERT_NE(last->Row(), f.Bars[0]->Row()) << "the row's last toolbar did not go to a row of its own";
    c.Away(f, last);
    PumpPending();
    const TRect away = c.Freed ? TRect{} : last->BoundsRect();
    f.Form->SetWidth(f.Wide);
    PumpPending();
    EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
    if (c.Floating) {
      EXPECT_EQ(last->BoundsRect(), away) << "the floating toolbar was moved";
    }
  }
}

// Operations and their undo, then the layout saved and loaded into a fresh
// form: the fresh form shows the rows the user saw, and saving it again
// writes the same.
TEST(DockRowComeBack, ALayoutSavedAfterOperationsLoadsAsTheUserSawIt) {
  struct Op {
    const char* What;
    std::function<void(TRowsForm&)> Do;
  };
  const Op ops[] = {
      {"floated and docked back",
       [](TRowsForm& f) {
         TAdvCustomToolBar* tb = f.Bars[1];
         const TRect docked = tb->BoundsRect();
         tb->MakeFloating(700, 500, true);
         PumpPending();
         tb->Dock(f.Panel);
         tb->SetBounds(docked.Left, docked.Top, tb->Width(), tb->Height());
       }},
      {"narrow and wide", [](TRowsForm& f) {
         f.Form->SetWidth(240);
         PumpPending();
         f.Form->SetWidth(f.Wide);
       }},
      {"narrow", [](TRowsForm& f) { f.Form->SetWidth(240); }},
  };
  TTempHome home;
  const std::string file = home.Path() + "/rows.ini";
  const String path(file.begin(), file.end());
  // Each save into an empty store: nothing of an earlier one stays.
  auto save = [&path, &file](TRowsForm& f) {
    std::filesystem::remove(file);
    TMemIniFile ini(path);
    f.Panel->SaveToolBarsPosition(&ini, u"Dock");
    auto names = std::make_unique<TStringList>();
    ini.ReadSection(u"Dock", names.get());
    std::string s;
    for (Integer i = 0; i < names->Count(); ++i)
      s += U8(names->Strings(i)) + "=" + U8(ini.ReadString(u"Dock", names->Strings(i), u"")) + "\n";
    return s;
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.What);
    TRowsForm f;
    op.Do(f);
    PumpPending();
    ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
    const std::string seen = f.Split();
    std::filesystem::remove(file);
    TMemIniFile ini(path);
    f.Panel->SaveToolBarsPosition(&ini, u"Dock");
    const std::string saved = save(f);
    TRowsForm g;
    g.Form->SetWidth(f.Form->Width());
    PumpPending();
    g.Panel->LoadToolBarsPosition(&ini, u"Dock");
    PumpPending();
    EXPECT_EQ(U8(g.Panel->CheckLayout()), "");
    EXPECT_EQ(g.Split(), seen);
    EXPECT_EQ(save(g), saved);
  }
}


// Three toolbars sharing one row of a panel on Side at Ppi pixels per inch,
// the form's length along the row Length (0: a little short of their full
// lengths, so the row squeezes them).
struct TSideRowForm {
  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  std::vector<TAdvCustomToolBar*> Bars;
  Single OldScale = ToolBarDPIScale;
  Integer OldPPI = ToolBarPPI;
  bool OldSet = ToolBarScaleSet;
  Integer OldSize16 = ScaledSize16;
  Integer OldCaption = ScaledCaptionHeight;

  TSideRowForm(TDockAlign Side, Integer Ppi, Integer Length) {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    // As a program started at this resolution: its first dock panel fixes
    // the family's scale.
    ToolBarScaleSet = false;
    Monitors = std::make_unique<TScopedMonitors>(std::vector<monitors_internal::TVirtualMonitor>{
        monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, Ppi, true}});
    const bool h = Side == daTop || Side == daBottom;
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 900, 900);
    Form->Show();
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Dock");
    Panel->SetParent(Form.get());
    Panel->SetAlign(Side);
    Integer total = 0;
    for (Integer i = 0; i < 3; ++i) {
      auto* t = new TZadEdevAzi(Form.get());
      t->SetName(u"T" + IntToStr(i));
      t->SetParent(Panel);
      for (Integer b = 0; b < (i == 1 ? 5 : 3); ++b) {
        auto* o = new TZadEdevAziButton(Form.get());
        o->SetName(t->Name() + u"B" + IntToStr(b));
        o->SetCaption(u"Button " + IntToStr(b));
        o->SetShowCaption(true);
        o->SetZadEdevAzi(t);
      }
      // Into the first row by its place across alone: after the toolbars
      // there, as it was made.
      if (i > 0 && h) t->SetTop(Bars[0]->Top());
      if (i > 0 && !h) t->SetLeft(Bars[0]->Left());
      total += h ? t->Width() : t->Height();
      Bars.push_back(t);
    }
    const Integer along = Length > 0 ? Length : total - 60;
    if (h)
      Form->SetWidth(along);
    else
      Form->SetHeight(along);
    PumpPending();
  }
  ~TSideRowForm() {
    Form.reset();
    PumpPending();
    Monitors.reset();
    ToolBarDPIScale = OldScale;
    ToolBarPPI = OldPPI;
    ToolBarScaleSet = OldSet;
    ScaledSize16 = OldSize16;
    ScaledCaptionHeight = OldCaption;
  }

  std::string Split() const {
    std::string s = "rows " + std::to_string(Panel->RowCount()) + ":";
    for (TAdvCustomToolBar* t : Bars) {
      const TRect r = t->BoundsRect();
      s += " " + U8(t->Name()) + "@" + std::to_string(t->Row()) + " " + std::to_string(r.Left) + "," +
           std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
    }
    return s;
  }
};

// Hidden and shown twenty times, each toolbar of a squeezed row comes back
// to its place and the row to its split: on every side, at 96 and 144
// pixels per inch, in a form a little short of the row and in one under
// 300 pixels.
TEST(DockRowComeBack, HiddenAndShownOnEverySideAtEveryResolutionTheRowComesBack) {
  for (const TDockAlign side : {daTop, daBottom, daLeft, daRight})
    for (const Integer ppi : {96, 144})
      for (const Integer length : {0, 280})
        for (Integer bar = 0; bar < 3; ++bar) {
          SCOPED_TRACE("side " + std::to_string(int(side)) + " at " + std::to_string(ppi) + ", the form " +
                       (length > 0 ? std::to_string(length) : std::string("short")) + " along, T" +
                       std::to_string(bar));
          TSideRowForm f(side, ppi, length);
          ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
          if (length == 0) {
            ASSERT_EQ(f.Panel->RowCount(), 1) << f.Split();
          }
          TAdvCustomToolBar* tb = f.Bars[size_t(bar)];
          const std::string start = f.Split();
          for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            tb->SetVisible(false);
            PumpPending();
            EXPECT_EQ(U8(f.Panel->CheckLayout()), "") << "hidden";
            tb->SetVisible(true);
            PumpPending();
            EXPECT_EQ(U8(f.Panel->CheckLayout()), "") << "shown";
            EXPECT_EQ(f.Split(), start);
            if (f.Split() != start) break;
          }
        }
}

}  // namespace comeback
}  // namespace toolbar
