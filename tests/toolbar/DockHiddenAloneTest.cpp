// A toolbar that stands alone in its dock row, hidden and shown again with
// nothing else changed, comes back into a row at the same index (its own
// went with it) at the same place along it: on every side of the form, at
// 96 and 144 pixels per inch, placed where it docked or moved along its row
// by the user, in a form whose layout was stored at its own resolution or
// at another one (where a layout saved afterwards still gives the stored
// one back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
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
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/DockLayout.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace hidden_alone {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
String U16(const std::string& S) { return String(S.begin(), S.end()); }

std::string ReadAll(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A form 500 x 400 pixels at 96 pixels per inch with one dock panel on
// Side and three toolbars of 30 pixel buttons, each in a row of its own,
// keeping their layout in File. Made at 96 and moved to Bounds, as a
// program restores its window on its monitor; then it loads the layout.
struct TAloneForm {
  TAloneForm(TDockAlign Side, const TRect& Bounds, const std::string& File) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, Bounds.Top, Bounds.Width(), Bounds.Height());
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Dock");
    Panel->SetParent(Form.get());
    Panel->SetAlign(Side);
    for (int i = 0; i < 3; ++i) {
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetName(u"Bar" + IntToStr(i));
      tb->SetParent(Panel);
      for (int k = 0; k < 2 + i; ++k) {
        auto* b = new TZadEdevAziButton(Form.get());
        b->SetName(tb->Name() + u"Button" + IntToStr(k));
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
      }
      Bars.push_back(tb);
    }
    TPersistence* s = Panel->Persistence();
    s->SetLocation(plIniFile);
    s->SetKey(U16(File));
    s->SetSection(u"Dock");
    s->SetEnabled(true);
    Form->Show();
    Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    if (Form->BoundsRect() != Bounds) Form->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    Panel->Loaded();
    PumpPending();
  }
  ~TAloneForm() {
    // A form handed away (its panel forgotten here) is not this one's to end.
    if (Panel == nullptr) return;
    Panel->Persistence()->SetEnabled(false);
    Form.reset();
    PumpPending();
  }
  bool Horizontal() const { return Panel->Align() == daTop || Panel->Align() == daBottom; }
  // The user drags each toolbar along its row, by a different amount
  // (a side row fills from its far end: up the row).
  void MoveAlong() {
    for (std::size_t i = 0; i < Bars.size(); ++i) {
      TAdvCustomToolBar* tb = Bars[i];
      const Integer by = 30 + 20 * Integer(i);
      if (Horizontal())
        tb->SetBounds(tb->Left() + by, tb->Top(), tb->Width(), tb->Height());
      else
        tb->SetBounds(tb->Left(), tb->Top() - by, tb->Width(), tb->Height());
      PumpPending();
    }
  }
  void Save(const std::string& File) {
    std::remove(File.c_str());
    TMemIniFile ini(U16(File));
    Panel->SaveToolBarsPosition(&ini, u"Dock");
  }
  std::string Layout() const {
    const TRect p = Panel->BoundsRect();
    std::string s = "panel rows " + std::to_string(Panel->RowCount()) + " " + Show(p) + "\n";
    for (TAdvCustomToolBar* tb : Bars)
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

class DockHiddenAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
  }
  void TearDown() override {
    PumpPending();
    Monitors.reset();
    ChangeToolBarResolution(OldPPI);
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
  }
  // Monitor A, where the form starts, and B right of it.
  void SetMonitors(Integer PpiA, Integer PpiB) {
    Monitors.reset();
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, PpiA, true},
                                     TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, PpiB, false}});
  }
  static TRect On(bool B, Integer Ppi) {
    const Integer left = B ? 1250 : 0;
    return TRect{left, 0, left + MulDiv(500, Ppi, 96), MulDiv(400, Ppi, 96)};
  }

  TTempHome Home;
  std::unique_ptr<TScopedMonitors> Monitors;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
};

TEST_F(DockHiddenAlone, ShownAgainItStandsInTheSameRowAtTheSamePlace) {
  const std::string stored = Home.Path() + "/stored.ini";
  const std::string none = Home.Path() + "/none.ini";
  const std::pair<TDockAlign, const char*> sides[] = {
      {daTop, "top"}, {daBottom, "bottom"}, {daLeft, "left"}, {daRight, "right"}};
  for (const auto& [side, sideName] : sides)
    for (const Integer ppi : {96, 144})
      for (const bool moved : {false, true})
        for (const bool away : {false, true}) {
          const Integer storedAt = away ? (ppi == 96 ? 144 : 96) : ppi;
          SCOPED_TRACE(std::string(sideName) + " panel at " + std::to_string(ppi) + " ppi, " +
                       (moved ? "moved along" : "where it docked") + ", stored at " + std::to_string(storedAt));
          // Stored on monitor A, shown on monitor B.
          SetMonitors(storedAt, ppi);
          {
            TAloneForm f(side, On(false, storedAt), none);
            if (moved) f.MoveAlong();
            ASSERT_EQ(U8(f.Panel->CheckLayout()), "");
            ASSERT_EQ(f.Panel->RowCount(), 3) << f.Layout();
            f.Save(stored);
          }
          TAloneForm f(side, On(true, ppi), stored);
          ASSERT_EQ(f.Form->PixelsPerInch(), ppi);
          ASSERT_EQ(f.Panel->RowCount(), 3) << f.Layout();
          const std::string laid = f.Layout();
          f.Save(Home.Path() + "/before.ini");
          // The first, a middle and the last row.
          for (TAdvCustomToolBar* tb : f.Bars) {
            SCOPED_TRACE(U8(tb->Name()) + " hidden and shown");
            tb->SetVisible(false);
            PumpPending();
            EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
            EXPECT_EQ(f.Panel->RowCount(), 2);
            tb->SetVisible(true);
            PumpPending();
            EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
            EXPECT_EQ(f.Layout(), laid);
          }
          // Saved as it was loaded (away: with the layout it was laid from).
          f.Save(Home.Path() + "/after.ini");
          EXPECT_EQ(ReadAll(Home.Path() + "/after.ini"), ReadAll(Home.Path() + "/before.ini"));
          if (HasFailure()) return;
        }
}


// Hidden alone, saved, and loaded into a fresh form (a restart), then
// shown: it comes back to its own row at its place, as it does without
// the restart; loaded at another resolution, where the form laid from the
// layout saved before the hiding stands; saved there still hidden and
// loaded back at home, where it stood at first. Every save of a load gives
// the text it was loaded from.
TEST_F(DockHiddenAlone, HiddenSavedAndLoadedIntoAFreshFormItComesBackToItsOwnRow) {
  const std::string none = Home.Path() + "/none.ini";
  const std::string before = Home.Path() + "/before.ini";
  const std::string hidden = Home.Path() + "/hidden.ini";
  const std::string away = Home.Path() + "/away.ini";
  const std::string again = Home.Path() + "/again.ini";
  SetMonitors(96, 144);
  auto where = [this](Integer Ppi) { return On(Ppi == 144, Ppi); };
  // A form made at Ppi that loads File and keeps what it has to itself.
  auto made = [&](TDockAlign Side, Integer Ppi, const std::string& File) {
    auto f = std::make_unique<TAloneForm>(Side, where(Ppi), File);
    f->Panel->Persistence()->SetEnabled(false);
    return f;
  };
  auto show = [](TAloneForm& F, const std::vector<std::size_t>& Bars) {
    for (const std::size_t i : Bars) {
      F.Bars[i]->SetVisible(true);
      PumpPending();
      EXPECT_EQ(U8(F.Panel->CheckLayout()), "");
    }
  };
  const std::pair<TDockAlign, const char*> sides[] = {
      {daTop, "top"}, {daBottom, "bottom"}, {daLeft, "left"}, {daRight, "right"}};
  for (const auto& [side, sideName] : sides)
    for (const Integer home : {96, 144})
      for (std::size_t first = 0; first < 3; ++first)
        for (const int count : {1, 2})
          for (const bool sameOrder : count == 2 ? std::vector{true, false} : std::vector{true}) {
            const Integer other = home == 96 ? 144 : 96;
            std::vector<std::size_t> hide{first};
            if (count == 2) hide.push_back((first + 1) % 3);
            std::vector<std::size_t> shown = hide;
            if (!sameOrder) std::reverse(shown.begin(), shown.end());
            std::string what = std::string(sideName) + " panel at " + std::to_string(home) + " ppi, hidden:";
            for (const std::size_t i : hide) what += " Bar" + std::to_string(i);
            SCOPED_TRACE(what + (sameOrder ? ", shown in that order" : ", shown the other way round"));
            std::string laid;
            {
              std::remove(none.c_str());
              TAloneForm f(side, where(home), none);
              f.Panel->Persistence()->SetEnabled(false);
              f.MoveAlong();
              ASSERT_EQ(f.Panel->RowCount(), 3) << f.Layout();
              laid = f.Layout();
              f.Save(before);
              for (const std::size_t i : hide) {
                f.Bars[i]->SetVisible(false);
                PumpPending();
              }
              f.Save(hidden);
            }
            ASSERT_NE(ReadAll(hidden).find(".AloneRow="), std::string::npos) << ReadAll(hidden);
            const Integer rowsHidden = 3 - count;
            {
              // Restarted at the same resolution.
              auto f = made(side, home, hidden);
              EXPECT_EQ(f->Panel->RowCount(), rowsHidden) << f->Layout();
              f->Save(again);
              EXPECT_EQ(ReadAll(again), ReadAll(hidden));
              show(*f, shown);
              EXPECT_EQ(f->Layout(), laid);
            }
            std::string laidAway;
            {
              auto f = made(side, other, before);
              laidAway = f->Layout();
            }
            {
              // At the other resolution: saved still hidden, then shown.
              auto f = made(side, other, hidden);
              EXPECT_EQ(f->Panel->RowCount(), rowsHidden) << f->Layout();
              f->Save(away);
              ASSERT_NE(ReadAll(away).find(".AloneRow="), std::string::npos) << ReadAll(away);
              {
                auto g = made(side, other, away);
                g->Save(again);
                EXPECT_EQ(ReadAll(again), ReadAll(away));
              }
              show(*f, shown);
              EXPECT_EQ(f->Layout(), laidAway);
            }
            {
              // And back home from there.
              auto f = made(side, home, away);
              EXPECT_EQ(f->Panel->RowCount(), rowsHidden) << f->Layout();
              show(*f, shown);
              EXPECT_EQ(f->Layout(), laid);
            }
            if (HasFailure()) return;
          }
}


// A stored row for a hidden toolbar is believed only while it fits the
// rows the load laid: a store changed and sealed again by someone else
// (a row more, a shown toolbar or a hidden one the form does not have)
// shows the toolbar in a row as any toolbar shown is, with the panel's
// rows sound.
TEST_F(DockHiddenAlone, AStoredRowThatDoesNotFitTheRowsLoadedIsIgnored) {
  const std::string none = Home.Path() + "/none.ini";
  const std::string stored = Home.Path() + "/stored.ini";
  SetMonitors(96, 144);
  const struct {
    const char* What;
    std::function<void(TStoredDockLayout&)> Change;
    bool Believed;
  } cases[] = {
      {"as saved", [](TStoredDockLayout&) {}, true},
      {"a row more", [](TStoredDockLayout& L) { L.RowCount = *L.RowCount + 1; }, false},
      {"a shown toolbar the form does not have",
       [](TStoredDockLayout& L) {
         for (TStoredToolBar& t : L.ToolBars)
           if (t.Visible == std::optional<bool>(true)) {
             t.Name = u"Gone";
             break;
           }
       },
       false},
      {"a hidden one the form does not have",
       [](TStoredDockLayout& L) {
         TStoredToolBar t = L.ToolBars.back();
         t.Name = u"Gone";
         t.AloneRow = *L.RowCount + 1;
         L.ToolBars.push_back(t);
       },
       false},
  };
  for (const TDockAlign side : {daTop, daLeft})
    for (const auto& c : cases)
      for (std::size_t hidden = 0; hidden < 3; ++hidden) {
        SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", Bar" + std::to_string(hidden) + " hidden, " +
                     c.What);
        {
          std::remove(none.c_str());
          TAloneForm f(side, On(false, 96), none);
          f.Panel->Persistence()->SetEnabled(false);
          f.MoveAlong();
          ASSERT_EQ(f.Panel->RowCount(), 3) << f.Layout();
          f.Bars[hidden]->SetVisible(false);
          PumpPending();
          f.Save(stored);
        }
        {
          TMemIniFile ini(U16(stored));
          TStoredDockLayout l = ReadDockLayout(ini, u"Dock");
          ASSERT_EQ(std::count_if(l.ToolBars.begin(), l.ToolBars.end(), [](const auto& t) { return bool(t.AloneRow); }),
                    1);
          c.Change(l);
          std::remove(stored.c_str());
          TMemIniFile out(U16(stored));
          WriteDockLayout(out, u"Dock", l);
          out.UpdateFile();
        }
        TAloneForm f(side, On(false, 96), stored);
        f.Panel->Persistence()->SetEnabled(false);
        const Integer rows = f.Panel->RowCount();
        TAdvCustomToolBar* tb = f.Bars[hidden];
        ASSERT_FALSE(tb->Visible()) << f.Layout();
        tb->SetVisible(true);
        PumpPending();
        EXPECT_EQ(U8(f.Panel->CheckLayout()), "") << f.Layout();
        ASSERT_TRUE(tb->Visible());
        EXPECT_TRUE(tb->Row() >= 0 && tb->Row() < f.Panel->RowCount()) << f.Layout();
        const TRect p = f.Panel->ClientRect();
        const TRect b = tb->BoundsRect();
        EXPECT_TRUE(b.Left >= p.Left && b.Top >= p.Top && b.Right <= p.Right && b.Bottom <= p.Bottom) << f.Layout();
        // Its own row back; or, before the last row, a row of those
        // standing (after the last, a row is made for it all the same).
        if (c.Believed) {
          EXPECT_EQ(f.Panel->RowCount(), rows + 1) << f.Layout();
          EXPECT_EQ(tb->Row(), Integer(hidden)) << f.Layout();
        } else if (tb->Row() < rows) {
          EXPECT_EQ(f.Panel->RowCount(), rows) << f.Layout();
        }
      }
}

// What may change while a toolbar alone in its row is hidden: shown again,
// it stands in a row of the panel, within it, and the panel's rows hold.
// Where the rows still hold the same toolbars (another moved along its own
// row, the form resized and back, taken to another resolution and back,
// the layout saved and loaded), it stands where it stood.
TEST_F(DockHiddenAlone, ChangesWhileHiddenLeaveItARowWhenShown) {
  const std::string none = Home.Path() + "/none.ini";
  const std::string kept = Home.Path() + "/kept.ini";
  struct TChange {
    const char* What;
    bool SamePlace;  // it comes back where it stood
    std::function<void(TAloneForm&, std::size_t Hidden, std::size_t Other)> Do;
  };
  const TChange changes[] = {
      {"another moved along its row", true,
       [](TAloneForm& f, std::size_t, std::size_t o) {
         TAdvCustomToolBar* tb = f.Bars[o];
         if (f.Horizontal())
           tb->SetBounds(tb->Left() + 15, tb->Top(), tb->Width(), tb->Height());
         else
           tb->SetBounds(tb->Left(), tb->Top() - 15, tb->Width(), tb->Height());
       }},
      {"the form narrowed and widened back", true,
       [](TAloneForm& f, std::size_t, std::size_t) {
         const TRect b = f.Form->BoundsRect();
         f.Form->SetBounds(b.Left, b.Top, b.Width() / 3, b.Height() / 3);
         PumpPending();
         f.Form->SetBounds(b.Left, b.Top, b.Width(), b.Height());
       }},
      {"the form to 144 ppi and back", true,
       [](TAloneForm& f, std::size_t, std::size_t) {
         const TRect b = f.Form->BoundsRect();
         f.Form->SetBounds(1250, b.Top, b.Width(), b.Height());
         PumpPending();
         const TRect a = f.Form->BoundsRect();
         f.Form->SetBounds(b.Left, a.Top, a.Width(), a.Height());
         PumpPending();
         f.Form->SetBounds(b.Left, b.Top, b.Width(), b.Height());
       }},
      {"the layout saved and loaded", true,
       [&kept](TAloneForm& f, std::size_t, std::size_t) {
         f.Save(kept);
         TMemIniFile ini(U16(kept));
         f.Panel->LoadToolBarsPosition(&ini, u"Dock");
       }},
      {"the form narrowed", false,
       [](TAloneForm& f, std::size_t, std::size_t) {
         const TRect b = f.Form->BoundsRect();
         f.Form->SetBounds(b.Left, b.Top, b.Width() / 3, b.Height() / 3);
       }},
      {"another moved into the row after it", false,
       [](TAloneForm& f, std::size_t, std::size_t o) {
         TAdvCustomToolBar* tb = f.Bars[o];
         const TRect p = f.Panel->ClientRect();
         if (f.Horizontal())
           tb->SetBounds(tb->Left(), p.Bottom - tb->Height(), tb->Width(), tb->Height());
         else
           tb->SetBounds(p.Right - tb->Width(), tb->Top(), tb->Width(), tb->Height());
       }},
      {"another floated", false,
       [](TAloneForm& f, std::size_t, std::size_t o) { f.Bars[o]->SetToolBarFloating(Point(700, 500)); }},
      {"another freed", false,
       [](TAloneForm& f, std::size_t, std::size_t o) {
         delete f.Bars[o];
         f.Bars.erase(f.Bars.begin() + std::ptrdiff_t(o));
       }},
      {"the panel locked", false, [](TAloneForm& f, std::size_t, std::size_t) { f.Panel->SetLockHeight(true); }},
      {"the panel locked and unlocked", true,
       [](TAloneForm& f, std::size_t, std::size_t) {
         f.Panel->SetLockHeight(true);
         PumpPending();
         f.Panel->SetLockHeight(false);
       }},
  };
  SetMonitors(96, 144);
  const std::pair<TDockAlign, const char*> sides[] = {{daTop, "top"}, {daLeft, "left"}};
  for (const auto& [side, sideName] : sides)
    for (const TChange& change : changes)
      for (std::size_t hidden = 0; hidden < 3; ++hidden) {
        const std::size_t other = (hidden + 1) % 3;
        SCOPED_TRACE(std::string(sideName) + ": Bar" + std::to_string(hidden) + " hidden, " + change.What +
                     " (Bar" + std::to_string(other) + ")");
        // A toolbar floated keeps its own place there when its form goes.
        std::remove(none.c_str());
        TAloneForm f(side, On(false, 96), none);
        f.MoveAlong();
        ASSERT_EQ(f.Panel->RowCount(), 3) << f.Layout();
        TAdvCustomToolBar* tb = f.Bars[hidden];
        const Integer row = tb->Row();
        const TRect was = tb->BoundsRect();
        tb->SetVisible(false);
        PumpPending();
        change.Do(f, hidden, other);
        PumpPending();
        const std::string before = f.Layout();
        tb->SetVisible(true);
        PumpPending();
        EXPECT_EQ(U8(f.Panel->CheckLayout()), "") << before << f.Layout();
        if (!tb->Visible()) {
          // A locked panel with no row for it keeps it hidden.
          EXPECT_TRUE(f.Panel->LockHeight()) << f.Layout();
          continue;
        }
        EXPECT_GE(tb->Row(), 0) << f.Layout();
        const TRect p = f.Panel->ClientRect();
        const TRect b = tb->BoundsRect();
        EXPECT_TRUE(b.Left >= p.Left && b.Top >= p.Top && b.Right <= p.Right && b.Bottom <= p.Bottom)
            << "before showing:\n" << before << "after:\n" << f.Layout();
        if (change.SamePlace) {
          EXPECT_EQ(tb->Row(), row) << before << f.Layout();
          EXPECT_EQ(TAloneForm::Show(b), TAloneForm::Show(was)) << before << f.Layout();
        }
      }
}


// Shown again into the row it left, the toolbar makes the panel grow: an
// application's OnResize there (the panel's, the toolbar's own or a
// row-mate's) may free the sender, the toolbar shown, the panel or the form.
TEST_F(DockHiddenAlone, FreedFromAResizeItsShowCausesNothingIsTouchedAfter) {
  const std::string none = Home.Path() + "/none.ini";
  SetMonitors(96, 96);
  const char* events[] = {"the panel's OnResize", "the toolbar's OnResize", "another toolbar's OnResize"};
  const char* victims[] = {"the sender", "the toolbar shown", "the panel", "the form"};
  for (const TDockAlign side : {daTop, daLeft})
    for (const char* event : events)
      for (const char* victim : victims) {
        SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ": " + event + " frees " + victim);
        std::remove(none.c_str());
        auto f = std::make_unique<TAloneForm>(side, On(false, 96), none);
        f->MoveAlong();
        ASSERT_EQ(f->Panel->RowCount(), 3);
        f->Panel->Persistence()->SetEnabled(false);
        TAdvCustomToolBar* tb = f->Bars[1];
        tb->SetVisible(false);
        PumpPending();
        TVirtualClock clock;
        freeinside::TCase c;
        TAdvDockPanel* panel = f->Panel;
        TAdvCustomToolBar* other = f->Bars[2];
        const std::string ev = event;
        c.Arm = [ev, panel, tb, other](const freeinside::THandler& H) {
          TControl* sender = ev == "the panel's OnResize" ? static_cast<TControl*>(panel)
                             : ev == "the toolbar's OnResize" ? static_cast<TControl*>(tb)
                                                              : static_cast<TControl*>(other);
          sender->OnResize = [H](TObject* S) { H(S); };
        };
        // Shown where it stood; then the form as wide as its toolbars, so
        // that every toolbar is sized.
        TForm* form = f->Form.get();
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
        f->Panel = nullptr;
        const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
        EXPECT_TRUE(out.Fired) << "the event did not fire";
        EXPECT_TRUE(out.Freed) << "the victim was not freed";
      }
}


// Two toolbars, each alone in its row, hidden one after the other: shown
// again in either order, both come back to the rows and places they had.
TEST_F(DockHiddenAlone, TwoHiddenAndShownInEitherOrderComeBackWhereTheyStood) {
  const std::string none = Home.Path() + "/none.ini";
  SetMonitors(96, 96);
  const std::pair<TDockAlign, const char*> sides[] = {{daTop, "top"}, {daLeft, "left"}};
  const std::pair<std::size_t, std::size_t> pairs[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
  for (const auto& [side, sideName] : sides)
    for (const auto& [first, second] : pairs)
      for (const bool lastHiddenFirst : {true, false}) {
        SCOPED_TRACE(std::string(sideName) + ": Bar" + std::to_string(first) + " hidden, then Bar" +
                     std::to_string(second) + "; shown " + (lastHiddenFirst ? "last first" : "first first"));
        TAloneForm f(side, On(false, 96), none);
        f.MoveAlong();
        ASSERT_EQ(f.Panel->RowCount(), 3) << f.Layout();
        const std::string laid = f.Layout();
        f.Bars[first]->SetVisible(false);
        PumpPending();
        f.Bars[second]->SetVisible(false);
        PumpPending();
        EXPECT_EQ(f.Panel->RowCount(), 1);
        for (const std::size_t i : lastHiddenFirst ? std::vector{second, first} : std::vector{first, second}) {
          f.Bars[i]->SetVisible(true);
          PumpPending();
          EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
        }
        EXPECT_EQ(f.Layout(), laid);
      }
}

// A toolbar alone in its row and one that shares the next row (or the one
// before), both hidden: shown again in any order, each comes back to its
// row and place.
TEST_F(DockHiddenAlone, BesideOneHiddenFromASharedRowBothComeBack) {
  const std::string none = Home.Path() + "/none.ini";
  SetMonitors(96, 96);
  for (const TDockAlign side : {daTop, daLeft})
    for (const bool aloneFirst : {true, false})      // the lone row before the shared one
      for (const bool hideAloneFirst : {true, false})
        for (const bool showAloneFirst : {true, false}) {
          SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", lone row " +
                       (aloneFirst ? "first" : "last") + ", hidden " + (hideAloneFirst ? "lone first" : "shared first") +
                       ", shown " + (showAloneFirst ? "lone first" : "shared first"));
          std::remove(none.c_str());
          TAloneForm f(side, On(false, 96), none);
          // The two other toolbars share a row: the last one joins the
          // middle one's row after its end.
          TAdvCustomToolBar* alone = aloneFirst ? f.Bars[0] : f.Bars[2];
          TAdvCustomToolBar* host = f.Bars[1];
          TAdvCustomToolBar* mate = aloneFirst ? f.Bars[2] : f.Bars[0];
          if (f.Horizontal())
            mate->SetBounds(host->Left() + host->Width() + 20, host->Top(), mate->Width(), mate->Height());
          else
            mate->SetBounds(host->Left(), host->Top() - mate->Height() - 20, mate->Width(), mate->Height());
          PumpPending();
          ASSERT_EQ(f.Panel->RowCount(), 2) << f.Layout();
          ASSERT_EQ(host->Row(), mate->Row()) << f.Layout();
          const std::string laid = f.Layout();
          TAdvCustomToolBar* hide[] = {hideAloneFirst ? alone : mate, hideAloneFirst ? mate : alone};
          for (TAdvCustomToolBar* tb : hide) {
            tb->SetVisible(false);
            PumpPending();
          }
          TAdvCustomToolBar* show[] = {showAloneFirst ? alone : mate, showAloneFirst ? mate : alone};
          for (TAdvCustomToolBar* tb : show) {
            tb->SetVisible(true);
            PumpPending();
            EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
          }
          EXPECT_EQ(f.Layout(), laid);
        }
}


// A panel locked and unlocked around hiding and showing a toolbar alone in
// its row: shown again, it stands in its own row where it stood. (Shown
// while locked after its row went, it may only join a row that has room.)
TEST_F(DockHiddenAlone, LockedAroundTheHidingItComesBackToItsOwnRow) {
  const std::string none = Home.Path() + "/none.ini";
  SetMonitors(96, 96);
  // The steps, in order: l = lock, u = unlock, h = hide, s = show.
  const char* sequences[] = {"lhsu", "lhus", "hlus", "luhs"};
  for (const TDockAlign side : {daTop, daLeft})
    for (const char* seq : sequences)
      for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(std::string(side == daTop ? "top" : "left") + ", Bar" + std::to_string(i) + ", " + seq);
        std::remove(none.c_str());
        TAloneForm f(side, On(false, 96), none);
        f.MoveAlong();
        ASSERT_EQ(f.Panel->RowCount(), 3);
        const std::string laid = f.Layout();
        for (const char* c = seq; *c; ++c) {
          if (*c == 'l') f.Panel->SetLockHeight(true);
          if (*c == 'u') f.Panel->SetLockHeight(false);
          if (*c == 'h') f.Bars[i]->SetVisible(false);
          if (*c == 's') f.Bars[i]->SetVisible(true);
          PumpPending();
          EXPECT_EQ(U8(f.Panel->CheckLayout()), "") << *c;
        }
        EXPECT_EQ(f.Layout(), laid);
      }
}


// Hidden alone while its panel turns to another side of the form, then
// shown: the same layout as the panel turned with the toolbar never hidden
// (in a form laid from a layout stored at its own resolution or another).
TEST_F(DockHiddenAlone, ShownAfterThePanelTurnedItStandsAsIfNeverHidden) {
  const std::string stored = Home.Path() + "/stored.ini";
  const std::string none = Home.Path() + "/none.ini";
  const std::pair<TDockAlign, TDockAlign> turns[] = {
      {daTop, daLeft}, {daLeft, daBottom}, {daBottom, daRight}, {daTop, daBottom}, {daLeft, daRight}};
  for (const auto& [from, to] : turns)
    for (const bool away : {false, true})
      for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("side " + std::to_string(int(from)) + " to " + std::to_string(int(to)) + ", Bar" +
                     std::to_string(i) + (away ? ", stored at 144" : ", stored at 96"));
        SetMonitors(away ? 144 : 96, 96);
        {
          std::remove(none.c_str());
          TAloneForm f(from, On(false, away ? 144 : 96), none);
          f.MoveAlong();
          f.Save(stored);
        }
        std::string expected;
        {
          TAloneForm f(from, On(true, 96), stored);
          f.Panel->Persistence()->SetEnabled(false);
          f.Panel->SetAlign(to);
          PumpPending();
          expected = f.Layout();
        }
        TAloneForm f(from, On(true, 96), stored);
        f.Panel->Persistence()->SetEnabled(false);
        f.Bars[i]->SetVisible(false);
        PumpPending();
        f.Panel->SetAlign(to);
        PumpPending();
        f.Bars[i]->SetVisible(true);
        PumpPending();
        EXPECT_EQ(U8(f.Panel->CheckLayout()), "");
        EXPECT_EQ(f.Layout(), expected);
      }
}


// The same for a toolbar hidden from a row it shares: shown after the panel
// turned, it stands as if it had never been hidden.
TEST_F(DockHiddenAlone, HiddenFromASharedRowAndShownAfterThePanelTurnedItStandsAsIfNeverHidden) {
  const std::string none = Home.Path() + "/none.ini";
  SetMonitors(96, 96);
  const std::pair<TDockAlign, TDockAlign> turns[] = {{daTop, daLeft}, {daLeft, daBottom}, {daTop, daBottom}};
  for (const auto& [from, to] : turns)
    for (const std::size_t i : {std::size_t(1), std::size_t(2)}) {
      SCOPED_TRACE("side " + std::to_string(int(from)) + " to " + std::to_string(int(to)) + ", Bar" +
                   std::to_string(i) + " hidden");
      auto make = [&] {
        std::remove(none.c_str());
        auto f = std::make_unique<TAloneForm>(from, On(false, 96), none);
        f->Panel->Persistence()->SetEnabled(false);
        TAdvCustomToolBar* host = f->Bars[1];
        TAdvCustomToolBar* mate = f->Bars[2];
        if (f->Horizontal())
          mate->SetBounds(host->Left() + host->Width() + 20, host->Top(), mate->Width(), mate->Height());
        else
          mate->SetBounds(host->Left(), host->Top() - mate->Height() - 20, mate->Width(), mate->Height());
        PumpPending();
        return f;
      };
      std::string expected;
      {
        auto f = make();
        ASSERT_EQ(f->Panel->RowCount(), 2) << f->Layout();
        f->Panel->SetAlign(to);
        PumpPending();
        expected = f->Layout();
      }
      auto f = make();
      f->Bars[i]->SetVisible(false);
      PumpPending();
      f->Panel->SetAlign(to);
      PumpPending();
      f->Bars[i]->SetVisible(true);
      PumpPending();
      EXPECT_EQ(U8(f->Panel->CheckLayout()), "");
      EXPECT_EQ(f->Layout(), expected);
    }
}

}  // namespace hidden_alone
}  // namespace toolbar
