// A toolbar working as a menu bar, through the layer's real menu loop with
// injected keys: dropping a button's menu and giving its items back,
// tracking across the buttons while a menu is open (arrow keys, right to
// left, Escape, the close notice) and from the keyboard alone, Alt, F10 and
// Alt+letter, and the filters' own rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "menus/AdvMenus.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziStyler.h"

namespace toolbar {
namespace menubar_test {

class ToolBarMenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 500, 200);
    Menu = new TMainMenu(Form.get());
    File = Add(Menu->Items(), u"&File");
    for (const char16_t* c : {u"&New", u"&Open", u"E&xit"}) Add(File, c);
    File->Items(0)->OnClick = [this](TObject*) { Chosen.push_back(u"New"); };
    File->Items(1)->OnClick = [this](TObject*) { Chosen.push_back(u"Open"); };
    Edit = Add(Menu->Items(), u"&Edit");
    for (const char16_t* c : {u"Cu&t", u"&Copy"}) Add(Edit, c);
    Help = Add(Menu->Items(), u"&Help");  // a command of its own, no items
    Help->OnClick = [this](TObject*) { Chosen.push_back(u"Help"); };
    Entry = new TEdit(Form.get());
    Entry->SetParent(Form.get());
    Entry->SetBounds(10, 100, 100, 24);
    Tb = new TZadEdevAzi(Form.get());
    Tb->SetParent(Form.get());
    Tb->SetMenu(Menu);
    Form->Show();
    Entry->SetFocus();
    PumpPending();
  }
  void TearDown() override {
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    if (Tb != nullptr && Tb->InMenuLoop()) Tb->CancelMenuLoop();
    Form.reset();
    PumpPending();
  }
  TMenuItem* Add(TMenuItem* Parent, const String& Caption) {
    auto* i = new TMenuItem(Form.get());
    i->SetCaption(Caption);
    Parent->Add(i);
    return i;
  }
  TAdvCustomToolBarButton* Btn(TMenuItem* Item) {
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(Tb->GetToolBarControls(i)); b && b->MenuItem() == Item)
        return b;
    return nullptr;
  }
  static std::vector<String> Captions(TMenuItem* Item) {
    std::vector<String> v;
    for (Integer i = 0; i < Item->Count(); ++i) v.push_back(Item->Items(i)->Caption());
    return v;
  }
  // The items of Item show in the open menu now.
  // (with its first item selected, as the bar opens it).
  bool Showing(TMenuItem* Item) {
    return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == Item && MenuBarTracking().MenuBarLastItem != nullptr;
  }
  bool NoMenu() { return ActiveMenuWindow() == nullptr; }

  // Steps run in turn from inside whatever loop pumps: each waits (by
  // queueing itself again, a bounded number of times) until its condition
  // holds. A step that never gets its condition closes the menus so that no
  // loop is left waiting, and the test sees the step undone.
  struct Step {
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  void Script(std::vector<Step> Steps) {
    ScriptSteps = std::move(Steps);
    testinput::Queue([this] { RunStep(0, 2000); });
  }
  void RunStep(std::size_t k, int tries) {
    if (k >= ScriptSteps.size()) return;
    if (ScriptSteps[k].Ready()) {
      ++StepsDone;
      // The next step waits its turn first: the action may run a nested loop.
      testinput::Queue([this, k] { RunStep(k + 1, 2000); });
      ScriptSteps[k].Act();
    } else if (tries > 0) {
      testinput::Queue([this, k, tries] { RunStep(k, tries - 1); });
    } else {
      if (ActiveMenuWindow() != nullptr) CloseMenus();
      if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    }
  }
  std::vector<Step> ScriptSteps;

  std::unique_ptr<TForm> Form;
  TMainMenu* Menu = nullptr;
  TMenuItem *File = nullptr, *Edit = nullptr, *Help = nullptr;
  TEdit* Entry = nullptr;
  TZadEdevAzi* Tb = nullptr;
  std::vector<String> Chosen;
  int StepsDone = 0;
};

// Each menu button leaves its margins round its caption: it is the
// caption's width (in the menu's bar font, without the accelerator's "&")
// plus four pixels a side, and what it draws keeps inside them. The bar is
// made by its form's constructor, as a form's streamed bar is.
TEST_F(ToolBarMenuBar, MenuButtonsLeaveMarginsRoundTheirCaptions) {
  struct TBarForm : TForm {
    TZadEdevAzi* Bar = nullptr;
    TMainMenu* BarMenu = nullptr;
    explicit TBarForm(TComponent* AOwner) : TForm(AOwner) {
      SetBorderStyle(bsNone);
      SetBounds(100, 100, 500, 200);
      BarMenu = new TMainMenu(this);
      for (const char16_t* c : {u"&File", u"&Edit", u"&Window"}) {
        auto* i = new TMenuItem(this);
        i->SetCaption(c);
        BarMenu->Items()->Add(i);
      }
      auto* panel = new TAdvDockPanel(this);
      panel->SetParent(this);
      panel->SetAlign(daTop);
      Bar = new TZadEdevAzi(this);
      Bar->SetParent(panel);
      Bar->SetMenu(BarMenu);
    }
  };
  std::unique_ptr<TBarForm> form(new TBarForm(nullptr));
  form->AfterConstruction();
  form->Show();
  PumpPending();
  TZadEdevAzi* bar = form->Bar;
  for (Integer i = 0; i < form->BarMenu->Items()->Count(); ++i) {
    TMenuItem* item = form->BarMenu->Items()->Items(i);
    SCOPED_TRACE(StringToUtf8(item->Caption()));
    TAdvCustomToolBarButton* b = nullptr;
    for (Integer k = 0; k < bar->ToolBarControlCount(); ++k)
      if (auto* m = dynamic_cast<TAdvCustomToolBarButton*>(bar->GetToolBarControls(k)); m && m->MenuItem() == item) b = m;
    ASSERT_NE(b, nullptr);
    TBitmap probe(1, 1);
    TCustomZadEdevAziStyler* styler = bar->CurrentToolBarStyler();
    probe.Canvas()->Font()->Assign(styler != nullptr && styler->CurrentAdvMenuStyler() != nullptr
                                       ? styler->CurrentAdvMenuStyler()->RootItem()->Font()
                                       : b->Font());
    String plain;
    for (Char c : item->Caption())
      if (c != u'&') plain += c;
    EXPECT_EQ(b->Width(), probe.Canvas()->TextWidth(plain) + 8);
    // The caption's ink keeps off the button's two ends.
    std::unique_ptr<TBitmap> shot = testinput::Grab(b);
    ASSERT_FALSE(shot->Empty());
    Integer first = -1, last = -1;
    for (Integer x = 0; x < shot->Width(); ++x)
      for (Integer y = 0; y < shot->Height(); ++y) {
        const TColor p = shot->Canvas()->Pixels(x, y);
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 300) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    ASSERT_GE(first, 0) << "no caption drawn";
    EXPECT_GE(first, 3);
    EXPECT_LE(last, b->Width() - 4);
  }
}

TEST_F(ToolBarMenuBar, ADroppedMenuShowsTheItemsAndGivesThemBackInOrder) {
  std::vector<String> shown;
  Script({{[&] { return Showing(File); },
           [&] {
             shown = Captions(Tb->ActiveMenu()->Items());
             EXPECT_EQ(File->Count(), 0);
             testinput::KeyPress(VK_ESCAPE);
           }}});
  EXPECT_TRUE(Tb->DropDownMenuButton(Btn(File)));
  PumpPending();
  EXPECT_EQ(StepsDone, 1);
  EXPECT_EQ(shown, (std::vector<String>{u"&New", u"&Open", u"E&xit"}));
  EXPECT_EQ(Captions(File), (std::vector<String>{u"&New", u"&Open", u"E&xit"}));
  EXPECT_EQ(Tb->ActiveMenu(), nullptr);
  EXPECT_FALSE(Tb->MenuDropped());
  // The filter is gone with the menu.
  EXPECT_EQ(MenuBarTracking().MenuBarHook, nullptr);
}

TEST_F(ToolBarMenuBar, AButtonsOwnDropDownMenuIsOnlyBorrowed) {
  auto* own = new TAdvPopupMenu(Form.get());
  Add(own->Items(), u"Own");
  Btn(Help)->SetDropDownMenu(own);
  TAdvPopupMenu* shown = nullptr;
  Script({{[&] { return ActiveMenuWindow() != nullptr; },
           [&] {
             shown = Tb->ActiveMenu();
             testinput::KeyPress(VK_ESCAPE);
           }}});
  EXPECT_TRUE(Tb->DropDownMenuButton(Btn(Help)));
  PumpPending();
  EXPECT_EQ(shown, own);
  EXPECT_EQ(Tb->ActiveMenu(), nullptr);
  EXPECT_EQ(Captions(own->Items()), (std::vector<String>{u"Own"}));
}

// A button's own drop-down menu that the application fills as it is about
// to show (its OnPopup) opens with those items, once per drop; the menu
// about to show is told once.
TEST_F(ToolBarMenuBar, ADropDownMenuFilledAsItOpensShowsItsItems) {
  auto* own = new TAdvPopupMenu(Form.get());
  int notices = 0;
  own->OnPopup = [&](TObject*) {
    ++notices;
    if (own->Items()->Count() == 0) Add(own->Items(), u"Recent");
  };
  Btn(Help)->SetDropDownMenu(own);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<String> shown;
    StepsDone = 0;
    Script({{[&] { return ActiveMenuWindow() != nullptr; },
             [&] {
               shown = Captions(Tb->ActiveMenu()->Items());
               testinput::KeyPress(VK_ESCAPE);
             }}});
    Tb->DropDownMenuButton(Btn(Help));
    PumpPending();
    EXPECT_EQ(StepsDone, 1);
    EXPECT_EQ(shown, (std::vector<String>{u"Recent"}));
    EXPECT_EQ(notices, round);
    EXPECT_TRUE(NoMenu());
  }
}

TEST_F(ToolBarMenuBar, PressingTheOpenMenusButtonClosesItForGood) {
  int drops = 0;
  File->OnClick = [&](TObject*) { ++drops; };
  // The press closes the menu inside its own loop; no made-up release
  // follows, and the button does not drop the menu again.
  Script({{[&] { return Showing(File); }, [&] { testinput::Click(Btn(File), TPoint{5, 5}); }}});
  testinput::Click(Btn(File), TPoint{5, 5});
  PumpPending();
  EXPECT_EQ(StepsDone, 1);
  EXPECT_EQ(drops, 1);
  EXPECT_TRUE(NoMenu());
  EXPECT_FALSE(Tb->MenuDropped());
  EXPECT_EQ(Captions(File), (std::vector<String>{u"&New", u"&Open", u"E&xit"}));
}

TEST_F(ToolBarMenuBar, MovingTheMouseOntoAnotherMenuButtonSwitchesMenus) {
  Script({// Onto the same button nothing changes; onto Edit its menu opens.
          {[&] { return Showing(File); }, [&] { testinput::MouseMove(Btn(File), TPoint{8, 6}); }},
          {[&] { return Showing(File); }, [&] { testinput::MouseMove(Btn(Edit), TPoint{5, 5}); }},
          {[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_ESCAPE); }}});
  testinput::Click(Btn(File), TPoint{5, 5});
  PumpUntil([&] { return StepsDone == 3 && NoMenu(); }, 10000);
  PumpPending();
  EXPECT_EQ(StepsDone, 3);
  EXPECT_EQ(Captions(File), (std::vector<String>{u"&New", u"&Open", u"E&xit"}));
  EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t", u"&Copy"}));
}

TEST_F(ToolBarMenuBar, ItemsFilledByTheClickShow) {
  TMenuItem* lazy = Add(Menu->Items(), u"&Lazy");
  Tb->SetMenu(nullptr);
  Tb->SetMenu(Menu);
  lazy->OnClick = [&](TObject*) {
    if (lazy->Count() == 0) Add(lazy, u"Filled");
  };
  std::vector<String> shown;
  Script({{[&] { return Showing(lazy); },
           [&] {
             shown = Captions(Tb->ActiveMenu()->Items());
             testinput::KeyPress(VK_ESCAPE);
           }}});
  Tb->DropDownMenuButton(Btn(lazy));
  PumpPending();
  EXPECT_EQ(shown, (std::vector<String>{u"Filled"}));
  EXPECT_EQ(Captions(lazy), (std::vector<String>{u"Filled"}));
}

TEST_F(ToolBarMenuBar, RightOnALeafOpensTheNextButtonsMenuAndLeftComesBack) {
  Script({{[&] { return Showing(File); }, [&] { testinput::KeyPress(VK_RIGHT); }},
          {[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_LEFT); }},
          {[&] { return Showing(File); }, [&] { testinput::KeyPress(VK_ESCAPE); }}});
  testinput::Click(Btn(File), TPoint{5, 5});
  PumpUntil([&] { return StepsDone == 3 && NoMenu(); }, 10000);
  PumpPending();
  EXPECT_EQ(StepsDone, 3);
  EXPECT_EQ(Captions(File), (std::vector<String>{u"&New", u"&Open", u"E&xit"}));
  EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t", u"&Copy"}));
  EXPECT_EQ(Tb->ActiveMenu(), nullptr);
}

TEST_F(ToolBarMenuBar, RightOntoAButtonWithoutItemsKeepsKeyboardTrackingThere) {
  Script({{[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_RIGHT); }},
          {[&] { return NoMenu() && Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(Help); },
           [&] { testinput::KeyPress(VK_RIGHT); }},
          // From the last button Right wraps to the first.
          {[&] { return Tb->HotMenuButton() == Btn(File); }, [&] { testinput::KeyPress(VK_ESCAPE); }}});
  testinput::Click(Btn(Edit), TPoint{5, 5});
  PumpUntil([&] { return StepsDone == 3 && !Tb->InMenuLoop(); }, 10000);
  EXPECT_EQ(StepsDone, 3);
  EXPECT_FALSE(Tb->InMenuLoop());
  EXPECT_EQ(Tb->HotMenuButton(), nullptr);
  EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
  EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t", u"&Copy"}));
}

TEST_F(ToolBarMenuBar, RightToLeftMenuTurnsTheArrowsRound) {
  Menu->SetBiDiMode(bdRightToLeft);
  Script({{[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_LEFT); }},
          {[&] { return Showing(Help) || (NoMenu() && Tb->HotMenuButton() == Btn(Help)); },
           [&] { Tb->CancelMenuLoop(); }}});
  testinput::Click(Btn(Edit), TPoint{5, 5});
  PumpUntil([&] { return StepsDone == 2; }, 10000);
  EXPECT_EQ(StepsDone, 2);
}

TEST_F(ToolBarMenuBar, EscapeKeepsTrackingAndAChosenItemEndsIt) {
  bool result = false;
  Script({{[&] { return Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
           [&] { testinput::KeyPress(VK_DOWN); }},
          {[&] { return Showing(File); }, [&] { testinput::KeyPress(VK_ESCAPE); }},
          // Escape closed the menu only: the bar still tracks, File hot again.
          {[&] { return NoMenu() && Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
           [&] { testinput::KeyPress(VK_RETURN); }},
          // Enter on the first item: the close notice ends the tracking.
          {[&] { return Showing(File); }, [&] { testinput::KeyPress(VK_RETURN); }}});
  result = Tb->RunMenuLoop(nullptr);
  PumpPending();
  EXPECT_EQ(StepsDone, 4);
  EXPECT_TRUE(result);
  EXPECT_EQ(Chosen, (std::vector<String>{u"New"}));
  EXPECT_FALSE(Tb->InMenuLoop());
  EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
  EXPECT_EQ(MenuBarTracking().MenuBarHook, nullptr);
}

TEST_F(ToolBarMenuBar, AMenuClosedWithoutEscapeEndsTracking) {
  Script({{[&] { return Showing(File); }, [&] { CloseMenus(); }}});
  const bool result = Tb->RunMenuLoop(Btn(File));
  EXPECT_EQ(StepsDone, 1);
  EXPECT_FALSE(result);
  EXPECT_FALSE(Tb->InMenuLoop());
}

TEST_F(ToolBarMenuBar, AltAloneHighlightsTheFirstButton) {
  Script({{[&] { return Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
           [&] { testinput::KeyPress(VK_ESCAPE); }}});
  testinput::KeyPress(VK_MENU);
  PumpPending();
  EXPECT_EQ(StepsDone, 1);
  EXPECT_FALSE(Tb->InMenuLoop());
}

TEST_F(ToolBarMenuBar, AltWithALetterOpensItsButtonsMenu) {
  Script({{[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_ESCAPE); }}});
  testinput::KeyPress('E', TShiftState{ssAlt});
  PumpPending();
  EXPECT_EQ(StepsDone, 1);
  EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t", u"&Copy"}));
}

// Two forms, each with a bar whose menu has "&File": Alt with F opens the
// File menu of the active form's bar, and Alt alone lights the first button
// of that bar only; the other form's bar stays idle.
TEST_F(ToolBarMenuBar, MenuKeysGoToTheBarOfTheActiveForm) {
  auto second = std::make_unique<TForm>(nullptr);
  second->AfterConstruction();
  second->SetBorderStyle(bsNone);
  second->SetBounds(650, 100, 400, 200);
  auto* menu2 = new TMainMenu(second.get());
  auto* file2 = new TMenuItem(second.get());
  file2->SetCaption(u"&File");
  menu2->Items()->Add(file2);
  auto* close2 = new TMenuItem(second.get());
  close2->SetCaption(u"&Close");
  file2->Add(close2);
  auto* entry2 = new TEdit(second.get());
  entry2->SetParent(second.get());
  entry2->SetBounds(10, 100, 100, 24);
  auto* tb2 = new TZadEdevAzi(second.get());
  tb2->SetParent(second.get());
  tb2->SetMenu(menu2);
  second->Show();
  PumpPending();
  struct TCase {
    const char* Name;
    TEdit* Focus;
    TZadEdevAzi* Bar;
    TMenuItem* Item;
  } cases[] = {{"the second form active", entry2, tb2, file2},
               {"the first form active", Entry, Tb, File},
               {"the second form again", entry2, tb2, file2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZadEdevAzi* other = c.Bar == Tb ? tb2 : Tb;
    c.Focus->SetFocus();
    PumpPending();
    ASSERT_TRUE(c.Focus->Focused());
    // Alt with F: the File menu of the active form's bar.
    StepsDone = 0;
    bool otherIdle = false;
    Script({{[&] { return ActiveMenuWindow() != nullptr && c.Bar->ButtonMenu() == c.Item; },
             [&] {
               otherIdle = !other->InMenuLoop() && other->ButtonMenu() == nullptr;
               testinput::KeyPress(VK_ESCAPE);
             }}});
    testinput::KeyPress('F', TShiftState{ssAlt});
    PumpPending();
    EXPECT_EQ(StepsDone, 1) << "the active form's File menu opened";
    EXPECT_TRUE(otherIdle);
    if (c.Bar->InMenuLoop()) c.Bar->CancelMenuLoop();
    // Alt alone: the active bar tracks, lighting its first button.
    StepsDone = 0;
    bool lit = false;
    Script({{[&] { return c.Bar->InMenuLoop(); },
             [&] {
               lit = c.Bar->HotMenuButton() != nullptr && c.Bar->HotMenuButton()->MenuItem() == c.Item &&
                     !other->InMenuLoop() && other->HotMenuButton() == nullptr;
               testinput::KeyPress(VK_ESCAPE);
             }}});
    testinput::KeyPress(VK_MENU);
    PumpPending();
    EXPECT_EQ(StepsDone, 1) << "the active form's bar tracked";
    EXPECT_TRUE(lit);
    EXPECT_FALSE(Tb->InMenuLoop());
    EXPECT_FALSE(tb2->InMenuLoop());
  }
  second.reset();
  PumpPending();
}

// A top-level item without sub-items is a command of the bar: run from the
// keyboard (Alt with its letter, a letter while the bar tracks, Enter or
// Down on it lit), it runs once and the bar leaves its keyboard mode, as
// choosing an item of a menu ends it: the next key is the focused edit's.
TEST_F(ToolBarMenuBar, ACommandOfTheBarRunByKeyEndsTheTracking) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<Word, TShiftState>> Keys;  // after Alt, with the first button lit
    bool AltFirst;
  } cases[] = {
      {"Alt with its letter", {{'H', TShiftState{ssAlt}}}, false},
      {"its letter while the bar tracks", {{'H', {}}}, true},
      {"Enter on it lit", {{VK_LEFT, {}}, {VK_RETURN, {}}}, true},
      {"Down on it lit", {{VK_LEFT, {}}, {VK_DOWN, {}}}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Chosen.clear();
    Entry->SetText(u"");
    Entry->SetFocus();
    PumpPending();
    int sent = 0;
    bool stuck = false;
    std::function<void(int)> next = [&](int tries) {
      testinput::Queue([&, tries] {
        const bool ready = sent == 0 ? (!c.AltFirst || (Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File)))
                                     : (c.Keys[std::size_t(sent - 1)].first != VK_LEFT || Tb->HotMenuButton() == Btn(Help));
        if (!ready) {
          if (tries > 0) next(tries - 1);
          else if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
          return;
        }
        if (std::size_t(sent) >= c.Keys.size()) {
          // The keys are sent: the tracking must end by itself; a bar that
          // still holds it is let go here, or no loop would return.
          if (!Chosen.empty() && !Tb->InMenuLoop()) return;
          if (tries > 0) {
            next(tries - 1);
            return;
          }
          stuck = Tb->InMenuLoop();
          if (stuck) Tb->CancelMenuLoop();
          return;
        }
        const auto [key, shift] = c.Keys[std::size_t(sent++)];
        next(2000);
        testinput::KeyPress(key, shift);
      });
    };
    next(2000);
    if (c.AltFirst) testinput::KeyPress(VK_MENU);
    PumpUntil([&] { return std::size_t(sent) == c.Keys.size() && !Chosen.empty() && !Tb->InMenuLoop(); }, 3000);
    PumpPending();
    const bool tracking = stuck || Tb->InMenuLoop();
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    PumpPending();
    EXPECT_EQ(Chosen, std::vector<String>{u"Help"});
    EXPECT_FALSE(tracking) << "the bar still took the keys after its command ran";
    EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
    EXPECT_TRUE(NoMenu());
  }
}

// A bar the code moves onto another shown form (as a drag there would)
// answers the menu keys of the form it stands on now, and no longer those
// of the form it left.
TEST_F(ToolBarMenuBar, ABarMovedOntoAnotherShownFormAnswersThatFormsMenuKeys) {
  auto second = std::make_unique<TForm>(nullptr);
  second->AfterConstruction();
  second->SetBorderStyle(bsNone);
  second->SetBounds(650, 100, 500, 200);
  auto* entry2 = new TEdit(second.get());
  entry2->SetParent(second.get());
  entry2->SetBounds(10, 100, 100, 24);
  second->Show();
  PumpPending();
  Tb->SetParent(second.get());
  PumpPending();
  ASSERT_EQ(GetParentForm(Tb), second.get());
  struct TCase {
    const char* Name;
    TEdit* Focus;
    bool Tracks;
  } cases[] = {{"Alt on the form it stands on now", entry2, true}, {"Alt on the form it left", Entry, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Focus->SetFocus();
    PumpPending();
    ASSERT_TRUE(c.Focus->Focused());
    StepsDone = 0;
    bool lit = false;
    Script({{[&] { return Tb->InMenuLoop(); },
             [&] {
               lit = Tb->HotMenuButton() == Btn(File);
               testinput::KeyPress(VK_ESCAPE);
             }}});
    testinput::KeyPress(VK_MENU);
    PumpPending();
    EXPECT_EQ(StepsDone, c.Tracks ? 1 : 0);
    EXPECT_EQ(lit, c.Tracks);
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    ScriptSteps.clear();
    PumpPending();
  }
  Tb->SetParent(Form.get());
  second.reset();
  PumpPending();
}

// Keys typed while the bar tracks the keyboard (the focus elsewhere) reach
// the bar's handlers as keys typed on it would: a letter, or Alt with a
// letter, opens its button's menu; a second Alt, or F10, ends the tracking,
// gives up the keys, and a Down after it opens nothing.
TEST_F(ToolBarMenuBar, KeysTypedWhileTrackingReachTheBarsOwnHandlers) {
  struct TCase {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool OpensEdit;  // else the tracking ends
  } cases[] = {
      {"a letter", 'E', {}, true},
      {"Alt with a letter", 'E', {ssAlt}, true},
      {"a second Alt", VK_MENU, {}, false},
      {"F10", VK_F10, {}, false},
  };
  int entryDowns = 0;
  Entry->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    if (Key == VK_DOWN) ++entryDowns;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StepsDone = 0;
    entryDowns = 0;
    bool pointerFree = false;
    std::vector<Step> steps{{[&] { return Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
                             [&] {
                               pointerFree = GetCapture() == nullptr;
                               testinput::KeyPress(c.Key, c.Shift);
                             }}};
    if (c.OpensEdit) {
      steps.push_back({[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_ESCAPE); }});
      steps.push_back({[&] { return NoMenu() && Tb->InMenuLoop(); }, [&] { testinput::KeyPress(VK_ESCAPE); }});
    } else {
      steps.push_back({[&] { return !Tb->InMenuLoop(); }, [&] { testinput::KeyPress(VK_DOWN); }});
    }
    const int expected = int(steps.size());
    Script(std::move(steps));
    testinput::KeyPress(VK_MENU);
    PumpUntil([&] { return StepsDone == expected && !Tb->InMenuLoop() && NoMenu(); }, 10000);
    PumpPending();
    EXPECT_EQ(StepsDone, expected);
    EXPECT_TRUE(pointerFree) << "tracking leaves the pointer free: a press goes where it is aimed";
    EXPECT_FALSE(Tb->InMenuLoop());
    EXPECT_TRUE(NoMenu());
    EXPECT_NE(GetCapture(), Tb->Handle());
    EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
    EXPECT_EQ(Tb->HotMenuButton(), nullptr);
    // Once the tracking ended the keys are the focused control's again.
    if (!c.OpensEdit) {
      EXPECT_EQ(entryDowns, 1);
    }
    EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t", u"&Copy"}));
  }
}

// A press off the bar while it tracks the keyboard (after Alt) ends the
// tracking and does its work at once: the first click on a button runs it,
// on an edit focuses it. Held by the bar, it would only end the tracking.
TEST_F(ToolBarMenuBar, APressOffTheTrackingBarEndsTheTrackingAndDoesItsWork) {
  auto* push = new TAdvGlowButton(Form.get());
  push->SetParent(Form.get());
  push->SetBounds(200, 100, 80, 24);
  push->SetCaption(u"Push");
  int pushed = 0;
  push->OnClick = [&](TObject*) { ++pushed; };
  PumpPending();
  struct TCase {
    const char* Name;
    bool OnButton;  // else on the edit
  } cases[] = {{"a click on a button", true}, {"a click on an edit", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StepsDone = 0;
    pushed = 0;
    if (c.OnButton) Entry->SetFocus();
    else push->SetFocus();
    PumpPending();
    TControl* target = c.OnButton ? static_cast<TControl*>(push) : Entry;
    Script({{[&] { return Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
             [&] { testinput::Click(target, TPoint{5, 5}); }}});
    testinput::KeyPress(VK_MENU);
    PumpUntil([&] { return StepsDone == 1 && !Tb->InMenuLoop(); }, 10000);
    PumpPending();
    EXPECT_EQ(StepsDone, 1);
    EXPECT_FALSE(Tb->InMenuLoop()) << "the press ended the tracking";
    EXPECT_EQ(Tb->HotMenuButton(), nullptr);
    EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
    EXPECT_EQ(pushed, c.OnButton ? 1 : 0) << "the first click ran the button";
    if (!c.OnButton) {
      EXPECT_TRUE(Entry->Focused()) << "the first press focused the edit";
    }
    EXPECT_TRUE(NoMenu());
  }
}

// Alt or F10 pressed while a menu of the bar is open closes the menu and
// ends the tracking, as they end it without a menu: the menu does not stay
// open, their release starts no tracking again, and the next key is the
// focused control's.
TEST_F(ToolBarMenuBar, AltOrF10InsideAnOpenMenuClosesItAndEndsTheTracking) {
  struct TCase {
    const char* Name;
    Word Key;
  } cases[] = {{"Alt", VK_MENU}, {"F10", VK_F10}};
  int entryDowns = 0;
  Entry->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    if (Key == VK_DOWN) ++entryDowns;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StepsDone = 0;
    entryDowns = 0;
    Script({{[&] { return Showing(File); }, [&] { testinput::KeyPress(c.Key); }},
            {[&] { return NoMenu() && !Tb->InMenuLoop(); }, [&] { testinput::KeyPress(VK_DOWN); }}});
    testinput::KeyPress('F', TShiftState{ssAlt});
    PumpUntil([&] { return StepsDone == 2 && NoMenu() && !Tb->InMenuLoop(); }, 10000);
    PumpPending();
    EXPECT_EQ(StepsDone, 2) << "the menu stayed open";
    EXPECT_TRUE(NoMenu());
    EXPECT_FALSE(Tb->InMenuLoop());
    EXPECT_EQ(Tb->HotMenuButton(), nullptr);
    EXPECT_NE(GetCapture(), Tb->Handle());
    EXPECT_EQ(entryDowns, 1) << "the key after is the focused control's";
    EXPECT_EQ(Captions(File), (std::vector<String>{u"&New", u"&Open", u"E&xit"}));
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
  }
}

// A bar floated off its form still answers that form's menu keys, where
// the keyboard stays: Alt lights its first button, Alt with a letter opens
// that button's menu; docked again it answers them once, as before. A
// floating bar that outlives the form it floats for lets it go untouched.
TEST_F(ToolBarMenuBar, AFloatingBarAnswersTheMenuKeysOfItsForm) {
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetAlign(daTop);
  Tb->SetParent(panel);
  PumpPending();
  std::vector<std::string> seen;
  auto altThenAltE = [&] {
    StepsDone = 0;
    Script({{[&] { return Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
             [&] {
               seen.push_back("File lit");
               testinput::KeyPress(VK_ESCAPE);
             }}});
    testinput::KeyPress(VK_MENU);
    PumpUntil([&] { return StepsDone == 1 && !Tb->InMenuLoop(); }, 3000);
    StepsDone = 0;
    // Escape closes the menu; a second one ends the tracking where the
    // letter started one (it reached the bar as its form's menu key).
    Script({{[&] { return Showing(Edit); },
             [&] {
               seen.push_back("Edit open");
               testinput::KeyPress(VK_ESCAPE);
             }},
            {[&] { return NoMenu(); },
             [&] {
               if (Tb->InMenuLoop()) testinput::KeyPress(VK_ESCAPE);
             }}});
    testinput::KeyPress('E', TShiftState{ssAlt});
    PumpUntil([&] { return StepsDone == 2 && NoMenu() && !Tb->InMenuLoop(); }, 3000);
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    if (!NoMenu()) CloseMenus();
    PumpPending();
  };
  for (const bool floating : {true, false}) {
    SCOPED_TRACE(floating ? "floating" : "docked again");
    if (floating) {
      Tb->MakeFloating(300, 300, true);
      ASSERT_EQ(Tb->GetToolBarState(), tsFloating);
    } else {
      Tb->Dock(panel);
      ASSERT_EQ(Tb->GetToolBarState(), tsDocked);
    }
    PumpPending();
    // The user goes back to the form.
    testinput::Click(Form.get(), TPoint{400, 150});
    Entry->SetFocus();
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
    seen.clear();
    altThenAltE();
    EXPECT_EQ(seen, (std::vector<std::string>{"File lit", "Edit open"}));
  }

  // Owned elsewhere, floating, its form freed first.
  auto keeper = std::make_unique<TForm>(nullptr);
  keeper->AfterConstruction();
  auto* bar = new TZadEdevAzi(keeper.get());
  bar->SetParent(panel);
  bar->SetMenu(Menu);
  PumpPending();
  bar->MakeFloating(300, 400, true);
  PumpPending();
  Tb = nullptr;
  Form.reset();
  PumpPending();
  EXPECT_EQ(bar->GetToolBarState(), tsFloating);
  keeper.reset();
  PumpPending();
}

// F10 alone starts the tracking as Alt alone does.
TEST_F(ToolBarMenuBar, F10AloneHighlightsTheFirstButton) {
  Script({{[&] { return Tb->InMenuLoop() && Tb->HotMenuButton() == Btn(File); },
           [&] { testinput::KeyPress(VK_ESCAPE); }}});
  testinput::KeyPress(VK_F10);
  PumpPending();
  EXPECT_EQ(StepsDone, 1);
  EXPECT_FALSE(Tb->InMenuLoop());
}

TEST_F(ToolBarMenuBar, MenuKeyMessagesTheBarTakesAndLeaves) {
  struct Case {
    LPARAM key;
    LRESULT result;
  } cases[] = {{u' ', 0}, {u'-', 0}, {u'q', 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(Tb->Perform(WM_SYSCOMMAND, SC_KEYMENU, k.key), k.result) << char(k.key);
    EXPECT_FALSE(Tb->InMenuLoop());
  }
  // Alt alone through the system command: tracking starts (and the test ends it).
  Script({{[&] { return Tb->InMenuLoop(); }, [&] { Tb->CancelMenuLoop(); }}});
  EXPECT_EQ(Tb->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0), 1);
  EXPECT_EQ(StepsDone, 1);
}

TEST_F(ToolBarMenuBar, DialogCodeWantsArrowsOnlyWhileTracking) {
  EXPECT_EQ(Tb->Perform(WM_GETDLGCODE, 0, 0), 0);
  Tb->StartMenuLoop(nullptr);
  EXPECT_EQ(Tb->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  Tb->CancelMenuLoop();
  EXPECT_EQ(Tb->Perform(WM_GETDLGCODE, 0, 0), 0);
}

TEST_F(ToolBarMenuBar, KeysGoToTheBarOnlyWhileItTracks) {
  int entryKeys = 0;
  Entry->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++entryKeys; };
  Tb->StartMenuLoop(nullptr);
  EXPECT_EQ(Tb->HotMenuButton(), Btn(File));
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  EXPECT_EQ(Tb->HotMenuButton(), Btn(Edit));
  EXPECT_EQ(entryKeys, 0);
  Tb->CancelMenuLoop();
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  EXPECT_EQ(entryKeys, 1);
  EXPECT_EQ(Tb->HotMenuButton(), nullptr);
  // A key filter left naming a bar that does not track takes no keys.
  MenuBarTracking().MenuBarKeyToolBar = Tb;
  InstallMenuBarKeyHook();
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  RemoveMenuBarKeyHook();
  EXPECT_EQ(entryKeys, 2);
}

// A docked bar too short for its buttons hides the least used ones: the
// tracking lights and walks only the buttons it shows.
TEST_F(ToolBarMenuBar, TrackingPassesOverTheButtonsADockedBarHides) {
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetAlign(daTop);
  Tb->SetParent(panel);
  PumpPending();
  Integer width = Form->Width();
  while (Tb->LUHidedControls()->Count() < 1 && width > 20) {
    width -= 5;
    Form->SetWidth(width);
    PumpPending();
  }
  ASSERT_EQ(Tb->LUHidedControls()->Count(), 1);
  auto* hidden = static_cast<TControl*>(Tb->LUHidedControls()->Items(0));
  std::vector<TAdvCustomToolBarButton*> shown;
  for (TMenuItem* i : {File, Edit, Help})
    if (static_cast<TControl*>(Btn(i)) != hidden) shown.push_back(Btn(i));
  ASSERT_EQ(shown.size(), 2u);
  Tb->StartMenuLoop(nullptr);
  EXPECT_EQ(Tb->HotMenuButton(), shown[0]);
  std::vector<TAdvCustomToolBarButton*> seen;
  for (Word key : {VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT}) {
    testinput::KeyPress(key);
    PumpPending();
    seen.push_back(Tb->HotMenuButton());
  }
  Tb->CancelMenuLoop();
  EXPECT_EQ(seen, (std::vector<TAdvCustomToolBarButton*>{shown[1], shown[0], shown[1], shown[0]}));
}

// A full-size bar in a form narrower than its buttons: the ones that do
// not fit are offered behind its right handle, and their letters still drop
// their menus from the keyboard; with room again all show and the handle
// goes.
TEST_F(ToolBarMenuBar, AFullSizeBarTooLongForItsFormOffersItsMenusAndOpensThemByKey) {
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  panel->SetAlign(daTop);
  Tb->SetParent(panel);
  Tb->SetFullSize(true);
  PumpPending();
  ASSERT_TRUE(Tb->FullSize());
  ASSERT_TRUE(Tb->GetRightHandleRect().IsEmpty()) << "it fits: no handle";
  const Integer wide = Form->Width();
  Integer width = wide;
  while (Tb->LUHidedControls()->IndexOf(Btn(Edit)) < 0 && width > 20) {
    width -= 5;
    Form->SetWidth(width);
    PumpPending();
  }
  ASSERT_GE(Tb->LUHidedControls()->IndexOf(Btn(Edit)), 0);
  const TRect handle = Tb->GetRightHandleRect();
  ASSERT_FALSE(handle.IsEmpty());
  for (TMenuItem* i : {File, Edit, Help})
    if (Tb->LUHidedControls()->IndexOf(Btn(i)) < 0) {
      EXPECT_EQ(Btn(i)->Parent(), static_cast<TWinControl*>(Tb));
      EXPECT_LE(Btn(i)->Left() + Btn(i)->Width(), handle.Left) << "shown before the handle";
    }
  // By mouse: the handle opens the popup that holds the hidden buttons.
  testinput::Click(Tb, TPoint{(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2});
  PumpPending();
  ASSERT_NE(Tb->OptionWindow(), nullptr);
  EXPECT_TRUE(Tb->OptionWindow()->Visible());
  EXPECT_EQ(Btn(Edit)->Parent(), static_cast<TWinControl*>(Tb->OptionWindowPanel()));
  Tb->HideOptionWindow();
  PumpPending();
  // By keyboard: Alt+E drops the hidden button's menu.
  Script({{[&] { return Showing(Edit); }, [&] { testinput::KeyPress(VK_ESCAPE); }},
          {[&] { return NoMenu(); }, [&] { Tb->CancelMenuLoop(); }}});
  EXPECT_EQ(Tb->Perform(WM_SYSCOMMAND, SC_KEYMENU, u'e'), 1);
  PumpUntil([&] { return StepsDone == 2; }, 10000);
  EXPECT_EQ(StepsDone, 2);
  EXPECT_FALSE(Tb->InMenuLoop());
  Form->SetWidth(wide);
  PumpPending();
  EXPECT_EQ(Tb->LUHidedControls()->Count(), 0);
  EXPECT_TRUE(Tb->GetRightHandleRect().IsEmpty());
  for (TMenuItem* i : {File, Edit, Help}) EXPECT_EQ(Btn(i)->Parent(), static_cast<TWinControl*>(Tb));
}

TEST_F(ToolBarMenuBar, TheOpenMenusButtonIsFoundByIdentityAfterTheListChanged) {
  TMenuBarTracking& t = MenuBarTracking();
  t.MenuBarToolBar = Tb;
  t.MenuBarButton = Btn(Edit);
  EXPECT_EQ(FindNextMenuBarButton(true), Btn(Help));
  EXPECT_EQ(FindNextMenuBarButton(false), Btn(File));
  // A button put in front shifts every index; the neighbours stay.
  auto* extra = new TZadEdevAziButton(Form.get());
  extra->SetParent(Tb);
  Tb->MoveToolBarControl(Tb->IndexOfToolBarControl(extra), 0);
  ASSERT_EQ(Tb->IndexOfToolBarControl(extra), 0);
  EXPECT_EQ(FindNextMenuBarButton(true), Btn(Help));
  EXPECT_EQ(FindNextMenuBarButton(false), Btn(File));
  // Forward from the last wraps round to the first control.
  t.MenuBarButton = Btn(Help);
  EXPECT_EQ(FindNextMenuBarButton(true), extra);
  t.MenuBarToolBar = nullptr;
  t.MenuBarButton = nullptr;
}

TEST_F(ToolBarMenuBar, DeactivatingTheFormEndsKeyboardTracking) {
  Tb->StartMenuLoop(nullptr);
  ASSERT_TRUE(Tb->InMenuLoop());
  testinput::ApplicationDeactivate();
  PumpPending();
  EXPECT_FALSE(Tb->InMenuLoop());
  EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
}

// The toolbar's link in its form's window procedure: a link added after it
// keeps working when the toolbar goes, and the form's own handling is
// restored when the toolbar's link was the outermost.
TEST_F(ToolBarMenuBar, TheFormsMenuKeyLinkComesOutWithoutBreakingOthers) {
  int seen = 0;
  std::function<void(TMessage&)> inner = Form->WindowProc;
  Form->WindowProc = [&seen, inner](TMessage& M) {
    if (M.Msg == WM_USER + 7) ++seen;
    inner(M);
  };
  delete Tb;
  Tb = nullptr;
  // Alt alone reaches the form, which has no bar to track now.
  Form->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0);
  Form->Perform(WM_USER + 7, 0, 0);
  EXPECT_EQ(seen, 1);
  // A second bar whose link is the outermost gives the previous procedure back.
  auto* tb2 = new TZadEdevAzi(Form.get());
  tb2->SetParent(Form.get());
  tb2->SetMenu(Menu);
  PumpPending();
  delete tb2;
  Form->Perform(WM_USER + 7, 0, 0);
  EXPECT_EQ(seen, 2);
}

TEST_F(ToolBarMenuBar, AMenuDroppedNearTheScreenBottomOpensUpward) {
  const TRect mon = Screen->MonitorFromPoint(TPoint{0, 0})->BoundsRect();
  Form->SetBounds(100, mon.Bottom - 40, 500, 40);
  PumpPending();
  TRect menuRect, buttonRect;
  Script({{[&] { return Showing(File); },
           [&] {
             TWinControl* w = ActiveMenuWindow();
             menuRect = TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
             TPoint tl = Btn(File)->ClientToScreen(TPoint{0, 0});
             buttonRect = TRect{tl.X, tl.Y, tl.X + Btn(File)->Width(), tl.Y + Btn(File)->Height()};
             testinput::KeyPress(VK_ESCAPE);
           }}});
  Tb->DropDownMenuButton(Btn(File));
  PumpPending();
  ASSERT_EQ(StepsDone, 1);
  // Above the button, not laid over it by the screen's edge.
  EXPECT_LE(menuRect.Bottom, buttonRect.Top) << menuRect.Top << " " << buttonRect.Top;
  // Away from the bottom it opens below the button.
  Form->SetBounds(100, mon.Top + 100, 500, 40);
  PumpPending();
  Script({{[&] { return Showing(File); },
           [&] {
             TWinControl* w = ActiveMenuWindow();
             menuRect.Top = w->Top();
             buttonRect.Bottom = Btn(File)->ClientToScreen(TPoint{0, Btn(File)->Height()}).Y;
             testinput::KeyPress(VK_ESCAPE);
           }}});
  StepsDone = 0;
  Tb->DropDownMenuButton(Btn(File));
  PumpPending();
  ASSERT_EQ(StepsDone, 1);
  EXPECT_GE(menuRect.Top, buttonRect.Bottom);
}

// With a second monitor below or left of the primary, a menu dropped from a
// bar on that monitor opens on it: below its button with room, above it near
// that monitor's bottom, never over the button nor on the primary.
TEST_F(ToolBarMenuBar, AMenuOpensOnTheMonitorOfItsBar) {
  using monitors_internal::TVirtualMonitor;
  struct TCase {
    const char* Name;
    TRect Second;
    bool NearBottom;
  } cases[] = {
      {"below, with room", TRect{0, 800, 1000, 1600}, false},
      {"below, near its bottom", TRect{0, 800, 1000, 1600}, true},
      {"left, with room", TRect{-1000, 0, 0, 800}, false},
      {"left, near its bottom", TRect{-1000, 0, 0, 800}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true},
                                    TVirtualMonitor{u"B", c.Second, c.Second, 96, false}});
    const Integer y = c.NearBottom ? c.Second.Bottom - 40 : c.Second.Top + 20;
    Form->SetBounds(c.Second.Left + 100, y, 500, 40);
    PumpPending();
    TRect menuRect, buttonRect;
    StepsDone = 0;
    Script({{[&] { return Showing(File); },
             [&] {
               TWinControl* w = ActiveMenuWindow();
               menuRect = TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
               TPoint tl = Btn(File)->ClientToScreen(TPoint{0, 0});
               buttonRect = TRect{tl.X, tl.Y, tl.X + Btn(File)->Width(), tl.Y + Btn(File)->Height()};
               testinput::KeyPress(VK_ESCAPE);
             }}});
    Tb->DropDownMenuButton(Btn(File));
    PumpPending();
    ASSERT_EQ(StepsDone, 1);
    EXPECT_TRUE(menuRect.Left >= c.Second.Left && menuRect.Right <= c.Second.Right && menuRect.Top >= c.Second.Top &&
                menuRect.Bottom <= c.Second.Bottom)
        << "on the bar's monitor: " << menuRect.Left << "," << menuRect.Top << "," << menuRect.Right << ","
        << menuRect.Bottom;
    if (c.NearBottom)
      EXPECT_LE(menuRect.Bottom, buttonRect.Top);
    else
      EXPECT_GE(menuRect.Top, buttonRect.Bottom);
  }
}

// A menu taller than the room below its bar opens above it only when it
// fits there on the bar's monitor; otherwise it stays on that monitor (over
// the button if need be) rather than going up onto the monitor above.
TEST_F(ToolBarMenuBar, AMenuTallerThanTheRoomBelowStaysOnItsBarsMonitor) {
  using monitors_internal::TVirtualMonitor;
  for (int i = 0; i < 13; ++i) Add(File, u"Item " + IntToStr(i));
  const TRect second{0, 800, 1000, 1300};
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true},
                                  TVirtualMonitor{u"B", second, second, 96, false}});
  struct TCase {
    const char* Name;
    Integer Top;  // of the form, on the second monitor
    bool Above;   // room above the bar for the whole menu
  } cases[] = {{"halfway down, no room above nor below", second.Top + 230, false},
               {"near its bottom, room above", second.Bottom - 60, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBounds(100, c.Top, 500, 40);
    PumpPending();
    TRect menuRect, buttonRect;
    StepsDone = 0;
    Script({{[&] { return Showing(File); },
             [&] {
               TWinControl* w = ActiveMenuWindow();
               menuRect = TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
               TPoint tl = Btn(File)->ClientToScreen(TPoint{0, 0});
               buttonRect = TRect{tl.X, tl.Y, tl.X + Btn(File)->Width(), tl.Y + Btn(File)->Height()};
               testinput::KeyPress(VK_ESCAPE);
             }}});
    Tb->DropDownMenuButton(Btn(File));
    PumpPending();
    ASSERT_EQ(StepsDone, 1);
    ASSERT_GT(menuRect.Height(), second.Bottom - buttonRect.Bottom) << "the case needs a menu taller than the room below";
    ASSERT_LE(menuRect.Height(), second.Height());
    if (c.Above) {
      ASSERT_LE(menuRect.Height(), buttonRect.Top - second.Top) << "the case needs room above";
      EXPECT_LE(menuRect.Bottom, buttonRect.Top) << "opens above its button";
    } else {
      ASSERT_GT(menuRect.Height(), buttonRect.Top - second.Top) << "the case needs too little room above";
    }
    EXPECT_TRUE(menuRect.Top >= second.Top && menuRect.Bottom <= second.Bottom)
        << "on the bar's monitor: " << menuRect.Top << ".." << menuRect.Bottom;
  }
}

// A bar docked on the left or right side of the form: its buttons stand
// one below the other, a menu opens beside the bar (right of a bar on the
// left, left of a bar on the right) at its button's top, Right on a leaf
// item goes on to the next button below, and a menu button's drop-down arrow
// points left.
TEST_F(ToolBarMenuBar, ABarDockedOnASideOpensItsMenusBesideIt) {
  struct TCase {
    const char* Name;
    TDockAlign Side;
  } cases[] = {{"left", daLeft}, {"right", daRight}};
  Form->SetBounds(100, 100, 500, 300);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* panel = new TAdvDockPanel(Form.get());
    panel->SetParent(Form.get());
    panel->SetAlign(c.Side);
    Tb->SetParent(panel);
    PumpPending();
    ASSERT_FALSE(Tb->IsHorizontal());
    ASSERT_GT(Btn(Edit)->Top(), Btn(File)->Top());
    auto screenRect = [](TControl* C) {
      const TPoint tl = C->ClientToScreen(TPoint{0, 0});
      return TRect{tl.X, tl.Y, tl.X + C->Width(), tl.Y + C->Height()};
    };
    TRect fileMenu, editMenu;
    auto menuRect = [] {
      TWinControl* w = ActiveMenuWindow();
      return TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    };
    StepsDone = 0;
    Script({{[&] { return Showing(File); },
             [&] {
               fileMenu = menuRect();
               testinput::KeyPress(VK_RIGHT);
             }},
            {[&] { return Showing(Edit); },
             [&] {
               editMenu = menuRect();
               testinput::KeyPress(VK_ESCAPE);
             }}});
    testinput::Click(Btn(File), TPoint{3, 3});
    PumpUntil([&] { return StepsDone == 2 && NoMenu(); }, 10000);
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    PumpPending();
    ASSERT_EQ(StepsDone, 2);
    const TRect file = screenRect(Btn(File)), edit = screenRect(Btn(Edit));
    if (c.Side == daLeft) {
      EXPECT_EQ(fileMenu.Left, file.Right);
      EXPECT_EQ(editMenu.Left, edit.Right);
    } else {
      // Placed by its items' measured width: the menu window's own frame
      // (two pixels a side) may lie over the bar's edge, no more.
      EXPECT_GE(fileMenu.Right, file.Left);
      EXPECT_LE(fileMenu.Right, file.Left + 4);
      EXPECT_GE(editMenu.Right, edit.Left);
      EXPECT_LE(editMenu.Right, edit.Left + 4);
    }
    EXPECT_EQ(fileMenu.Top, file.Top + 1);
    EXPECT_EQ(editMenu.Top, edit.Top + 1);

    // The drop-down arrow turns with the bar: its widest column first.
    Btn(Help)->SetDropDownButton(true);
    PumpPending();
    std::unique_ptr<TBitmap> shot = testinput::Grab(Btn(Help));
    ASSERT_FALSE(shot->Empty());
    // Dark pixels in the drop-down section (the button's bottom 12 rows).
    auto dark = [&](Integer x, Integer y) {
      const TColor p = shot->Canvas()->Pixels(x, y);
      return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 200;
    };
    Integer firstInk = -1, lastInk = -1, firstRows = 0, lastRows = 0;
    for (Integer x = 0; x < shot->Width(); ++x) {
      Integer rows = 0;
      for (Integer y = shot->Height() - Btn(Help)->DropDownSectWidth(); y < shot->Height(); ++y)
        if (dark(x, y)) ++rows;
      if (rows == 0) continue;
      if (firstInk < 0) {
        firstInk = x;
        firstRows = rows;
      }
      lastInk = x;
      lastRows = rows;
    }
    ASSERT_GE(firstInk, 0) << "no arrow drawn";
    EXPECT_EQ(lastInk - firstInk, 2);
    EXPECT_EQ(firstRows, 1) << "the apex on the left";
    EXPECT_EQ(lastRows, 5);
    Btn(Help)->SetDropDownButton(false);
    Tb->SetParent(Form.get());
    delete panel;
    PumpPending();
  }
}

// Keys of the buttons' actions: the menu's own shortcuts come first, then
// the toolbar's buttons and, through any windowed control, the buttons
// inside it; a disabled action does not run.
TEST_F(ToolBarMenuBar, AShortCutRunsTheActionOfAButtonOnTheBar) {
  std::vector<String> ran;
  auto Action = [&](const String& Name, TShortCut Key, bool WithHandler) {
    auto* a = new TAction(Form.get());
    a->SetName(Name);
    a->SetShortCut(Key);
    if (WithHandler)
      a->OnExecute = [&ran, a](TObject* Sender) {
        EXPECT_EQ(Sender, a);
        ran.push_back(a->Name());
      };
    return a;
  };
  auto* kb = new TZadEdevAziButton(Form.get());
  kb->SetParent(Tb);
  kb->SetAction(Action(u"K", ShortCut('K', TShiftState{ssCtrl}), true));
  // A menu item and a button share Ctrl+N: the menu's item wins.
  File->Items(0)->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
  auto* nb = new TZadEdevAziButton(Form.get());
  nb->SetParent(Tb);
  nb->SetAction(Action(u"N", ShortCut('N', TShiftState{ssCtrl}), true));
  // A glow button inside a panel on the bar, its action without handler:
  // the button's click runs.
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Tb);
  auto* jg = new TAdvGlowButton(Form.get());
  jg->SetParent(panel);
  jg->SetAction(Action(u"J", ShortCut('J', TShiftState{ssCtrl}), false));
  jg->OnClick = [&](TObject*) { ran.push_back(u"J click"); };
  // A disabled action with Ctrl+D, and an enabled one after it.
  auto* db = new TZadEdevAziButton(Form.get());
  db->SetParent(Tb);
  TAction* off = Action(u"DOff", ShortCut('D', TShiftState{ssCtrl}), true);
  off->SetEnabled(false);
  db->SetAction(off);
  auto* db2 = new TZadEdevAziButton(Form.get());
  db2->SetParent(Tb);
  db2->SetAction(Action(u"DOn", ShortCut('D', TShiftState{ssCtrl}), true));

  struct TCase {
    Word Key;
    bool Ctrl, ConsiderButtons, Answer;
    std::vector<String> Ran;
  } cases[] = {
      {'K', true, true, true, {u"K"}},
      {'K', true, false, false, {}},
      {'K', false, true, false, {}},
      {'N', true, true, true, {u"New"}},
      {'J', true, true, true, {u"J click"}},
      {'D', true, true, true, {u"DOn"}},
      {'Q', true, true, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.Key)) + (c.Ctrl ? " ctrl" : "") + (c.ConsiderButtons ? " buttons" : ""));
    ran.clear();
    Chosen.clear();
    if (c.Ctrl) testinput::KeyDown(VK_CONTROL, TShiftState{ssCtrl});
    // The key message as the form sees it going down.
    TMessage m{CN_KEYDOWN, c.Key, 0, 0};
    const bool answer = Tb->IsShortCut(m, c.ConsiderButtons);
    if (c.Ctrl) testinput::KeyUp(VK_CONTROL);
    PumpPending();
    EXPECT_EQ(answer, c.Answer);
    std::vector<String> seen = ran;
    seen.insert(seen.end(), Chosen.begin(), Chosen.end());
    EXPECT_EQ(seen, c.Ran);
  }
}

}  // namespace menubar_test
}  // namespace toolbar

