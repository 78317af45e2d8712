// A saved dock layout comes back as it was, on real panels and toolbars of
// buttons that get shorter when they share a row: shrunk toolbars keep
// their lengths and places, stored sizes are believed only as far as the
// toolbar's own measure, a locked panel never leaves a toolbar that says
// it shows without a row, a refused dock leaves the toolbar where it was,
// a full-size toolbar fills its row after a load, a toolbar taken over
// from another panel reads its own stored settings, a side row thins when
// its thickest toolbar leaves, and the option popup is refilled only while
// it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestUtil.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/OptionSelector.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace dock_restore {

using test_support::ReadFileBytes;
std::string Utf8(const String& S) { return test_support::U8(S); }

// A form with a top panel (and others on demand) 300 pixels wide.
struct TDockForm {
  explicit TDockForm(Integer Width = 300) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, Width, 400);
  }
  ~TDockForm() {
    for (TAdvDockPanel* p : Panels) p->Persistence()->SetEnabled(false);
    for (TZadEdevAzi* tb : Bars) tb->Persistence()->SetEnabled(false);
    Form.reset();
    PumpPending();
  }
  TAdvDockPanel* Panel(TDockAlign Align, const String& Name) {
    auto* p = new TAdvDockPanel(Form.get());
    p->SetName(Name);
    p->SetParent(Form.get());
    p->SetAlign(Align);
    Panels.push_back(p);
    return p;
  }
  // A toolbar of Buttons buttons 30 pixels wide, its full length
  // 9 + 30 x Buttons + 14.
  TZadEdevAzi* Bar(TWinControl* Parent, const String& Name, Integer Buttons) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(Name);
    tb->SetParent(Parent);
    for (Integer i = 0; i < Buttons; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(Name + u"B" + IntToStr(i));
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
    }
    Bars.push_back(tb);
    return tb;
  }
  void Store(TAdvDockPanel* P, const std::string& Path, const String& Section) {
    TPersistence* s = P->Persistence();
    s->SetLocation(plIniFile);
    s->SetKey(String(Path.begin(), Path.end()));
    s->SetSection(Section);
    s->SetEnabled(true);
  }
  std::unique_ptr<TForm> Form;
  std::vector<TAdvDockPanel*> Panels;
  std::vector<TZadEdevAzi*> Bars;
};

class DockLayoutRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Home = std::make_unique<TTempHome>();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
  }
  void TearDown() override {
    PumpPending();
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
    Home.reset();
  }
  std::string Path(const std::string& Name) const { return Home->Path() + "/" + Name; }
  static void ExpectSound(const TAdvDockPanel* P, const std::string& What = "") {
    EXPECT_EQ(Utf8(P->CheckLayout()), "") << What;
  }
  std::unique_ptr<TTempHome> Home;
  Single OldScale = 1.0f;
  bool OldSet = false;
};

// Two toolbars of 9 buttons (full length 293) share one row of a 300 pixel
// panel: both are shorter than their full length. Saved, and loaded into a
// fresh form (a restart), they come back at the same lengths and places,
// the second one's right handle inside the panel, and save again to the
// same bytes.
TEST_F(DockLayoutRestore, ShrunkToolBarsComeBackAsTheyWere) {
  const std::string file = Path("shrunk.ini");
  std::vector<TRect> before;
  {
    TDockForm f;
    TAdvDockPanel* p = f.Panel(daTop, u"Dock");
    f.Store(p, file, u"Dock");
    TZadEdevAzi* a = f.Bar(p, u"A", 9);
    TZadEdevAzi* b = f.Bar(p, u"B", 9);
    f.Form->Show();
    p->Rows()->MoveToolBarToRow(p->DockBarOf(b), 0);
    ASSERT_EQ(p->RowCount(), 1);
    ASSERT_LT(a->Width(), a->MaxLength());
    ASSERT_LT(b->Width(), b->MaxLength());
    ExpectSound(p, "before saving");
    for (TZadEdevAzi* tb : f.Bars) before.push_back(tb->BoundsRect());
    p->SaveToolBarsPosition();
  }
  const std::string saved = ReadFileBytes(file);
  TDockForm f;
  TAdvDockPanel* p = f.Panel(daTop, u"Dock");
  f.Store(p, file, u"Dock");
  f.Bar(p, u"A", 9);
  f.Bar(p, u"B", 9);
  f.Form->Show();
  p->LoadToolBarsPosition();
  ExpectSound(p, "after loading");
  for (std::size_t i = 0; i < f.Bars.size(); ++i) EXPECT_EQ(f.Bars[i]->BoundsRect(), before[i]) << i;
  EXPECT_LE(f.Bars[1]->Left() + f.Bars[1]->Width(), p->Width() - 2) << "the right handle is on the panel";
  p->SaveToolBarsPosition();
  EXPECT_EQ(ReadFileBytes(file), saved);
}

// A stored length is believed between the toolbar's smallest and full
// lengths; a stored thickness is never believed (the row takes the
// toolbar's own). The row is stored full, so that no free length lets the
// toolbar grow back.
TEST_F(DockLayoutRestore, StoredSizesAreBelievedOnlyAsFarAsTheToolBarsMeasure) {
  struct Case {
    const char* What;
    Integer Width, Height;
    Integer WantWidth;  // what the toolbar of 5 buttons (60 ... 173) believes
  };
  const Case cases[] = {
      {"as stored", 100, 26, 100},
      {"a tall stored height", 100, 202, 100},
      {"a huge stored height", 100, 20000, 100},
      {"longer than its full length", 5000, 26, 173},
      {"shorter than its smallest length", 10, 26, 60},
  };
  for (const Case& c : cases) {
    TDockForm f(600);
    TAdvDockPanel* p = f.Panel(daTop, u"Dock");
    TZadEdevAzi* tb = f.Bar(p, u"A", 5);
    TZadEdevAzi* other = f.Bar(p, u"B", 20);
    f.Form->Show();
    ASSERT_EQ(tb->Constraints()->MinWidth(), 60);
    ASSERT_EQ(tb->MaxLength(), 173);
    // B takes the rest of the row: from after A to the row's end (599)
    // less the spacing.
    const Integer otherLeft = 3 + c.WantWidth + 2, otherWidth = 597 - otherLeft;
    TMemIniFile ini(String(u"/nonexistent-folder/sizes.ini"));
    ini.WriteString(u"Dock", u"ToolBarCount", u"2");
    ini.WriteString(u"Dock", u"RowCount", u"1");
    ini.WriteString(u"Dock", u"Name1", u"A");
    ini.WriteString(u"Dock", u"A.Row", u"0");
    ini.WriteString(u"Dock", u"A.Left", u"3");
    ini.WriteString(u"Dock", u"A.Top", u"1");
    ini.WriteString(u"Dock", u"A.Width", IntToStr(c.Width));
    ini.WriteString(u"Dock", u"A.Height", IntToStr(c.Height));
    ini.WriteString(u"Dock", u"A.Visible", u"1");
    ini.WriteString(u"Dock", u"Name2", u"B");
    ini.WriteString(u"Dock", u"B.Row", u"0");
    ini.WriteString(u"Dock", u"B.Left", IntToStr(otherLeft));
    ini.WriteString(u"Dock", u"B.Top", u"1");
    ini.WriteString(u"Dock", u"B.Width", IntToStr(otherWidth));
    ini.WriteString(u"Dock", u"B.Height", u"26");
    ini.WriteString(u"Dock", u"B.Visible", u"1");
    p->LoadToolBarsPosition(&ini, u"Dock");
    ExpectSound(p, c.What);
    EXPECT_EQ(p->RowCount(), 1) << c.What;
    EXPECT_EQ(tb->Height(), 26) << c.What;
    EXPECT_EQ(p->Height(), 28) << c.What << ": the row is as thick as its toolbars";
    EXPECT_EQ(tb->Width(), c.WantWidth) << c.What;
    EXPECT_EQ(other->BoundsRect(), (TRect{otherLeft, 1, otherLeft + otherWidth, 27})) << c.What;
  }
}

// A locked panel has no room for a toolbar no row allows: such a toolbar
// is hidden or refused, never shown without a row.
TEST_F(DockLayoutRestore, ALockedPanelHidesOrRefusesWhatItHasNoRoomFor) {
  struct Case {
    const char* What;
    // 0 show a hidden one, 1 dock a floating one, 2 full size one beside another, 3 load a layout naming none,
    // 4 dock a hidden floating one
    int Op;
  };
  const Case cases[] = {{"showing a toolbar", 0},
                        {"docking a floating toolbar", 1},
                        {"making one full size", 2},
                        {"loading a layout that leaves one out", 3},
                        {"docking a hidden floating toolbar", 4}};
  for (const Case& c : cases) {
    TDockForm f(600);
    TAdvDockPanel* p = f.Panel(daTop, u"Dock");
    TZadEdevAzi* full = f.Bar(p, u"Full", 3);
    TZadEdevAzi* a = f.Bar(p, u"A", 3);
    TZadEdevAzi* b = f.Bar(p, u"B", 3);
    f.Form->Show();
    // One row held by a full-size toolbar, one by A and B.
    p->Rows()->MoveToolBarToRow(p->DockBarOf(b), 1);
    full->SetFullSize(true);
    ASSERT_EQ(p->RowCount(), 2);
    // Hidden, B leaves A alone in its row.
    if (c.Op <= 1 || c.Op == 4) b->SetVisible(false);
    p->Loaded();
    ASSERT_EQ(p->RowCount(), 2) << c.What << ": A and B were designed in one row";
    p->SetLockHeight(true);
    if (c.Op <= 1 || c.Op == 4) {
      // Alone in its row, A may become full size: then no row allows
      // anything more.
      a->SetFullSize(true);
      ASSERT_TRUE(a->FullSize()) << c.What;
    }
    switch (c.Op) {
      case 0:
        b->SetVisible(true);
        EXPECT_FALSE(b->Visible()) << c.What << ": kept hidden";
        break;
      case 1:
      case 4: {
        TZadEdevAzi* floating = f.Bar(f.Form.get(), u"Floater", 2);
        floating->MakeFloating(400, 300, true);
        ASSERT_EQ(floating->GetToolBarState(), tsFloating);
        if (c.Op == 4) {
          floating->SetVisible(false);
          ASSERT_EQ(floating->GetToolBarState(), tsFloating);
          ASSERT_FALSE(floating->Visible());
        }
        floating->Dock(p);
        EXPECT_EQ(floating->GetToolBarState(), tsFloating) << c.What << ": it stays where it was";
        EXPECT_EQ(floating->Parent(), floating->FloatingWindow()) << c.What;
        break;
      }
      case 2:
        a->SetFullSize(true);
        EXPECT_FALSE(a->FullSize()) << c.What << ": refused beside another toolbar";
        break;
      case 3: {
        TMemIniFile ini(String(u"/nonexistent-folder/locked.ini"));
        ini.WriteString(u"Dock", u"ToolBarCount", u"1");
        ini.WriteString(u"Dock", u"RowCount", u"1");
        ini.WriteString(u"Dock", u"Name1", u"Full");
        ini.WriteString(u"Dock", u"Full.Row", u"0");
        p->LoadToolBarsPosition(&ini, u"Dock");
        EXPECT_FALSE(a->Visible()) << c.What << ": the full-size row allows nothing more";
        EXPECT_FALSE(b->Visible()) << c.What;
        break;
      }
    }
    ExpectSound(p, c.What);
    for (TZadEdevAzi* tb : f.Bars)
      if (tb->AdvDockPanel() == p && tb->Visible()) {
        EXPECT_GE(p->Rows()->IsToolBarAlreadyAdded(p->DockBarOf(tb)), 0) << c.What << " " << Utf8(tb->Name());
        EXPECT_GT(tb->Width(), 0) << c.What << " " << Utf8(tb->Name());
        EXPECT_LE(tb->Top() + tb->Height(), p->Height()) << c.What << " " << Utf8(tb->Name());
      }
  }
}

// A full-size toolbar fills its row after a run-time load, also of the
// layout its form has just saved.
TEST_F(DockLayoutRestore, AFullSizeToolBarFillsItsRowAfterALoad) {
  TDockForm f(500);
  TAdvDockPanel* p = f.Panel(daTop, u"Dock");
  TZadEdevAzi* menu = f.Bar(p, u"Menu", 3);
  f.Bar(p, u"A", 4);
  f.Form->Show();
  menu->SetFullSize(true);
  const std::string file = Path("full.ini");
  TMemIniFile ini(String(file.begin(), file.end()));
  p->SaveToolBarsPosition(&ini, u"Dock");
  p->LoadToolBarsPosition(&ini, u"Dock");
  ExpectSound(p);
  EXPECT_EQ(menu->Width(), p->Width() - 2 - 4);
  EXPECT_EQ(menu->Left(), 3);
}

// A toolbar that one panel's load takes over from another panel reads its
// own stored settings: a button the user switched off stays off. After a
// restart the form's design has it in the bottom panel, and the top panel
// loads first.
TEST_F(DockLayoutRestore, AToolBarTakenOverReadsItsOwnStoredSettings) {
  const std::string file = Path("taken.ini");
  {
    TDockForm f;
    TAdvDockPanel* top = f.Panel(daTop, u"Top");
    f.Store(top, file, u"Top");
    f.Bar(top, u"A", 2);
    TZadEdevAzi* b = f.Bar(top, u"B", 3);
    f.Form->Show();
    b->GetToolBarControls(1)->SetVisible(false);
    b->SavePosition();
    top->SaveToolBarsPosition();
  }
  TDockForm f;
  TAdvDockPanel* top = f.Panel(daTop, u"Top");
  TAdvDockPanel* bottom = f.Panel(daBottom, u"Bottom");
  f.Store(top, file, u"Top");
  f.Store(bottom, file, u"Bottom");
  f.Bar(top, u"A", 2);
  TZadEdevAzi* b = f.Bar(bottom, u"B", 3);
  f.Form->Show();
  TControl* off = b->GetToolBarControls(1);
  ASSERT_TRUE(off->Visible());
  top->LoadToolBarsPosition();
  EXPECT_EQ(b->AdvDockPanel(), top);
  EXPECT_FALSE(off->Visible()) << "the button the user switched off";
  ExpectSound(top);
  ExpectSound(bottom);
}

// When the thickest toolbar leaves a left row, the row and the panel thin
// to the toolbars that stay.
TEST_F(DockLayoutRestore, ASideRowThinsWhenItsThickestToolBarLeaves) {
  TDockForm f;
  TAdvDockPanel* p = f.Panel(daLeft, u"Left");
  TZadEdevAzi* thin = f.Bar(p, u"Thin", 2);
  TZadEdevAzi* thick = f.Bar(p, u"Thick", 1);
  auto* wide = new TZadEdevAziButton(f.Form.get());
  wide->SetAutoSize(false);
  wide->SetBounds(10000, 10000, 60, 22);
  wide->SetZadEdevAzi(thick);
  f.Form->Show();
  p->Rows()->MoveToolBarToRow(p->DockBarOf(thick), 0);
  ASSERT_EQ(p->RowCount(), 1);
  ASSERT_GT(thick->Width(), thin->Width());
  const Integer wideWidth = p->Width();
  thick->MakeFloating(500, 300, true);
  ExpectSound(p);
  EXPECT_LT(p->Width(), wideWidth);
  EXPECT_EQ(p->Width(), std::max(thin->Width(), 26) + 2 + 1);
}

// With AutoOptionMenu on, the option popup is filled when it shows, not on
// every change of a button while it is hidden.
TEST_F(DockLayoutRestore, TheOptionPopupIsRefilledOnlyWhileItShows) {
  TDockForm f(600);
  TAdvDockPanel* p = f.Panel(daTop, u"Dock");
  TZadEdevAzi* tb = f.Bar(p, u"A", 3);
  tb->SetAutoOptionMenu(true);
  f.Form->Show();
  tb->ShowOptionWindow(0, 0, false);
  tb->HideOptionWindow();
  ASSERT_NE(tb->OptionWindowPanel(), nullptr);
  const Integer children = tb->OptionWindowPanel()->ControlCount();
  auto* b = static_cast<TZadEdevAziButton*>(tb->GetToolBarControls(0));
  for (Integer i = 0; i < 200; ++i) b->SetWidth(30 + i % 2);
  EXPECT_EQ(tb->OptionWindowPanel()->ControlCount(), children);
}


// A panel turned to another side and back, twenty times over: every
// toolbar stands where it stood, on its own row, as long as it was (a side
// panel docks its toolbars at the far end of their rows; a user moves them
// along). A hidden and a full-size toolbar come along.
TEST_F(DockLayoutRestore, ASideAndBackLeavesEveryToolBarWhereItStood) {
  for (const TDockAlign home : {daTop, daLeft, daRight, daBottom}) {
    for (const TDockAlign side : {daTop, daLeft, daRight, daBottom}) {
      if (side == home) continue;
      SCOPED_TRACE("side " + std::to_string(int(home)) + " turned to " + std::to_string(int(side)) + " and back");
      TDockForm f(500);
      TAdvDockPanel* p = f.Panel(home, u"Dock");
      TZadEdevAzi* a = f.Bar(p, u"A", 4);
      TZadEdevAzi* b = f.Bar(p, u"B", 3);
      f.Bar(p, u"C", 5);
      TZadEdevAzi* d = f.Bar(p, u"D", 2);
      TZadEdevAzi* e = f.Bar(p, u"E", 2);
      f.Form->Show();
      p->Rows()->MoveToolBarToRow(p->DockBarOf(b), a->Row());
      // Moved along its row by the user: the second one further on, or (on
      // a side, where they stand at the far end) the first one back.
      if (a->IsHorizontal())
        b->SetLeft(b->Left() + 40);
      else
        a->SetTop(a->Top() - 40);
      d->SetVisible(false);
      e->SetFullSize(true);
      ExpectSound(p);
      std::vector<TRect> before;
      for (TZadEdevAzi* tb : f.Bars) before.push_back(tb->BoundsRect());
      for (int round = 0; round < 20; ++round) {
        p->SetAlign(side);
        ExpectSound(p, "turned");
        p->SetAlign(home);
        ExpectSound(p, "back");
      }
      const auto show = [](const TRect& R) {
        return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
               std::to_string(R.Height());
      };
      for (std::size_t i = 0; i < f.Bars.size(); ++i)
        EXPECT_EQ(show(f.Bars[i]->BoundsRect()), show(before[i])) << Utf8(f.Bars[i]->Name());
    }
  }
}

// An application that names its panel's store once its toolbars are made
// (one of them hidden already, closed by the user): every docked toolbar
// takes the store, the hidden one too, so the button the user switched off
// on it is saved and stays off after a restart.
TEST_F(DockLayoutRestore, AHiddenToolBarTakesTheStoreItsPanelIsGivenLater) {
  const std::string file = Path("later.ini");
  {
    TDockForm f;
    TAdvDockPanel* p = f.Panel(daTop, u"Dock");
    f.Bar(p, u"A", 2);
    TZadEdevAzi* b = f.Bar(p, u"B", 3);
    f.Form->Show();
    b->GetToolBarControls(1)->SetVisible(false);
    b->SetVisible(false);
    f.Store(p, file, u"Dock");
    EXPECT_EQ(Utf8(b->Persistence()->Key()), Utf8(p->Persistence()->Key()));
    EXPECT_TRUE(b->Persistence()->Enabled());
    // As the application closes.
    for (TZadEdevAzi* tb : f.Bars) tb->SavePosition();
    p->SaveToolBarsPosition();
  }
  TDockForm f;
  TAdvDockPanel* p = f.Panel(daTop, u"Dock");
  f.Store(p, file, u"Dock");
  f.Bar(p, u"A", 2);
  TZadEdevAzi* b = f.Bar(p, u"B", 3);
  f.Form->Show();
  p->LoadToolBarsPosition();
  EXPECT_FALSE(b->Visible());
  b->SetVisible(true);
  EXPECT_FALSE(b->GetToolBarControls(1)->Visible()) << "the button the user switched off";
  ExpectSound(p);
}

}  // namespace dock_restore
}  // namespace toolbar
