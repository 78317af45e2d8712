// The option popup's own windows driven by the pointer and the keyboard:
// hovering "Add or Remove Buttons" opens the toolbar's check list in a
// pop-up window, the toolbar's entry opens the list of its controls, a click
// on one shows or hides that control and the toolbar arranges again; a click
// outside closes the whole chain, Escape one list at a time; the "Options"
// entry of a toolbar with a customizer leads to the customizer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/VirtualClock.h"
#include "controls/AdvGlowButton.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/CustomizerForm.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "menus/AdvMenuStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

class AddRemoveButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    // The pointer's buttons are the process's: one an earlier test left held
    // would make every hover below a drag, and no list opens on a drag.
    if (GetKeyState(VK_LBUTTON) < 0) testinput::MouseUp(mbLeft);
    Clock = std::make_unique<TVirtualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 300);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetParent(Form.get());
    ToolBar = new TZadEdevAzi(Form.get());
    ToolBar->SetCaption(u"Standard");
    ToolBar->SetParent(Panel);
    ToolBar->SetAutoOptionMenu(true);
    ToolBar->OnControlVisibleChange = [this](TObject*, TControl* C) { VisibleChanges.push_back(C); };
    AddButtons(0, 5);
    for (int i = 0; i < 5; ++i) Buttons[std::size_t(i)]->SetName(u"B" + IntToStr(i));
    Form->Show();
    PumpPending();
  }
  // Buttons First to Last - 1 on the toolbar, 30 x 22 each, captioned
  // "Button <n>".
  void AddButtons(int First, int Last) {
    for (int i = First; i < Last; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(ToolBar);
      b->SetCaption(u"Button " + IntToStr(i));
      Buttons.push_back(b);
    }
  }
  void TearDown() override {
    ReleaseCapture();
    Form.reset();
    PumpPending();
    Clock.reset();
  }
  // The right handle's action, then the pointer onto "Add or Remove Buttons".
  TATBPopupWindow* OpenList() {
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    if (p == nullptr || !ToolBar->OptionWindow()->Visible()) return nullptr;
    testinput::MouseMove(p, Middle(p->AddAndRemoveRect()));
    PumpPending();
    return p->AddAndRemovePopup();
  }
  // The pointer onto the toolbar's entry of the list: the controls' list.
  TATBPopupWindow* OpenControls(TATBPopupWindow* List) {
    TATBPopupPanel* lp = List->PopupPanel();
    testinput::MouseMove(lp, Middle(lp->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    return lp->ItemPopup();
  }
  void ClickItem(TATBPopupWindow* W, Integer Index) {
    testinput::Click(W->PopupPanel(), Middle(W->PopupPanel()->Items()->GetItem(Index)->BoundRect()));
    PumpPending();
  }
  // Lets the hide timers of the pop-ups run.
  void Settle() {
    PumpPending();
    Clock->Advance(10);
    PumpPending();
  }
  // Escape closes the innermost list alone: pressed once for each of the
  // Lists open from the option window down to the one with the keys, and
  // once more for the option window, it closes the chain.
  void EscapeOut(int Lists) {
    for (int i = 0; i <= Lists; ++i) {
      testinput::KeyPress(VK_ESCAPE);
      Settle();
    }
  }
  std::unique_ptr<TVirtualClock> Clock;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TZadEdevAzi* ToolBar = nullptr;
  std::vector<TZadEdevAziButton*> Buttons;
  std::vector<TControl*> VisibleChanges;
};

}  // namespace

TEST_F(AddRemoveButtonsTest, HoverOpensTheListAndAClickTogglesAControl) {
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Visible());
  EXPECT_TRUE(ToolBar->OptionWindow()->Visible()) << "the list opens beside the option window";
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  EXPECT_TRUE(p->AddAndRemoveHot());
  // Beside the entry's right end.
  EXPECT_EQ(list->Left(), p->ClientToScreen(TPoint{p->AddAndRemoveRect().Right, 0}).X);
  TATBMenuItem* root = list->Items();
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(root->GetItem(0)->Caption(), u"Standard");

  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->Visible());
  EXPECT_GE(controls->Left(), list->Left() + list->Width() - 2) << "opens to the right of the entry";
  TATBMenuItem* entry = controls->PopupPanel()->Items();
  ASSERT_EQ(entry->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(entry->GetItem(i)->Caption(), u"Button " + IntToStr(i));
    EXPECT_TRUE(entry->GetItem(i)->Checked());
    EXPECT_EQ(entry->GetItem(i)->Objects(), Buttons[size_t(i)]);
  }

  const Integer left2 = Buttons[2]->Left();
  ClickItem(controls, 1);
  EXPECT_FALSE(Buttons[1]->Visible());
  EXPECT_FALSE(entry->GetItem(1)->Checked());
  EXPECT_EQ(VisibleChanges, std::vector<TControl*>{Buttons[1]});
  EXPECT_EQ(Buttons[2]->Left(), left2 - 30) << "the toolbar closes the gap";
  EXPECT_TRUE(controls->Visible()) << "the list stays for more choices";

  ClickItem(controls, 1);
  EXPECT_TRUE(Buttons[1]->Visible());
  EXPECT_TRUE(entry->GetItem(1)->Checked());
  EXPECT_EQ(VisibleChanges.size(), 2u);
  EXPECT_EQ(Buttons[2]->Left(), left2);

  // A click outside closes the chain: the controls' list, the toolbar list
  // and the option window.
  testinput::Click(Form.get(), TPoint{500, 250});
  Settle();
  EXPECT_FALSE(controls->Visible());
  EXPECT_FALSE(list->Visible());
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
}

// Moving off a child list without entering it and pressing outside closes
// everything too: the active list gives way to a window outside the chain.
TEST_F(AddRemoveButtonsTest, ClickOutsideWithTheChildListOpenClosesAll) {
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->Visible());
  testinput::Click(Form.get(), TPoint{500, 250});
  Settle();
  EXPECT_FALSE(controls->Visible());
  EXPECT_FALSE(list->Visible());
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  EXPECT_TRUE(VisibleChanges.empty());
}

// A click back into a window of the chain closes only what was opened from
// that window: the chain stays up to it, and a later click outside still
// closes the rest.
TEST_F(AddRemoveButtonsTest, ClickingBackIntoTheChainClosesOnlyWhatWasOpenedFromThere) {
  enum TBack { IntoTheList, IntoTheOptionWindow };
  for (TBack back : {IntoTheList, IntoTheOptionWindow}) {
    SCOPED_TRACE(back == IntoTheList ? "into the list" : "into the option window");
    testinput::MouseLeaveWindows();
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    TATBPopupWindow* controls = OpenControls(list);
    ASSERT_NE(controls, nullptr);
    // Into the controls' list (on its margin: no item runs); it takes the activation.
    testinput::Click(controls->PopupPanel(), TPoint{1, 1});
    Settle();
    ASSERT_EQ(GetActiveWindow(), controls->Handle());
    ASSERT_TRUE(list->Visible());
    // Back into a window it was opened from, on a margin again.
    TWinControl* into = back == IntoTheList ? static_cast<TWinControl*>(list->PopupPanel())
                                            : static_cast<TWinControl*>(ToolBar->OptionWindowPanel());
    testinput::Click(into, TPoint{1, 1});
    Settle();
    EXPECT_FALSE(controls->Visible());
    EXPECT_EQ(list->Visible(), back == IntoTheList);
    EXPECT_TRUE(ToolBar->OptionWindow()->Visible());
    EXPECT_TRUE(VisibleChanges.empty());
    // The rest still goes with a click outside.
    testinput::Click(Form.get(), TPoint{500, 250});
    Settle();
    EXPECT_FALSE(list->Visible());
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

// A list whose child list is still open when it loses the activation to a
// window outside the chain closes with everything opened from it, whichever
// of the two goes first: here the click back into the list has not yet
// closed its child list when a click on the form follows.
TEST_F(AddRemoveButtonsTest, LeavingTheChainWhileAChildListIsClosingClosesAll) {
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  testinput::Click(controls->PopupPanel(), TPoint{1, 1});
  Settle();
  ASSERT_EQ(GetActiveWindow(), controls->Handle());
  // Back into the list, on its margin: the child list closes on its timer, which has not run yet.
  testinput::Click(list->PopupPanel(), TPoint{1, 1});
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), list->Handle());
  ASSERT_TRUE(controls->Visible());
  testinput::Click(Form.get(), TPoint{500, 250});
  Settle();
  EXPECT_FALSE(controls->Visible());
  EXPECT_FALSE(list->Visible());
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  EXPECT_TRUE(VisibleChanges.empty());
}

// Escape closes the list that has the keys, with the list open from it, as
// a menu's sub-menu closes: the option window stays and takes the keys back,
// "Add or Remove Buttons" still lit. Escape there closes it.
TEST_F(AddRemoveButtonsTest, EscapeClosesOneListAtATime) {
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(controls->Visible());
  EXPECT_FALSE(list->Visible());
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  EXPECT_TRUE(ToolBar->OptionWindow()->Visible());
  EXPECT_TRUE(p->Focused());
  EXPECT_TRUE(p->AddAndRemoveHot());
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  for (TZadEdevAziButton* b : Buttons) EXPECT_TRUE(b->Visible());
}

// A keyboard user reaches the lists as a menu's: Down lights the entry,
// Enter opens the toolbar's list with its first item lit, Right opens the
// controls' list, Up and Down move (round at the ends), Space and Enter
// switch a control off and on, Left and Escape go back one list each, and
// from there the lists open and work again; Escape in the option window
// closes it.
TEST_F(AddRemoveButtonsTest, TheListsOpenAndWorkByKeyboard) {
  ToolBar->OptionIndicatorClick();
  PumpPending();
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
  ASSERT_TRUE(p->Focused()) << "the option window takes the keys";
  testinput::KeyPress(VK_DOWN);
  PumpPending();
  EXPECT_TRUE(p->AddAndRemoveHot());
  testinput::KeyPress(VK_RETURN);
  PumpPending();
  TATBPopupWindow* list = p->AddAndRemovePopup();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(list->PopupPanel()->HotItem(), 0);
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->Visible());
  TATBPopupPanel* cp = controls->PopupPanel();
  EXPECT_TRUE(cp->Focused()) << "the controls' list takes the keys";
  EXPECT_EQ(cp->HotItem(), 0);
  for (Word k : {VK_DOWN, VK_DOWN, VK_UP}) testinput::KeyPress(k);
  PumpPending();
  EXPECT_EQ(cp->HotItem(), 1);
  testinput::KeyPress(VK_SPACE);
  PumpPending();
  EXPECT_FALSE(Buttons[1]->Visible());
  EXPECT_EQ(VisibleChanges, std::vector<TControl*>{Buttons[1]});
  testinput::KeyPress(VK_RETURN);
  PumpPending();
  EXPECT_TRUE(Buttons[1]->Visible());
  for (Word k : {VK_UP, VK_UP}) testinput::KeyPress(k);
  PumpPending();
  EXPECT_EQ(cp->HotItem(), 4) << "up from the first goes round to the last";
  testinput::KeyPress(VK_LEFT);
  Settle();
  EXPECT_FALSE(controls->Visible());
  EXPECT_TRUE(list->Visible());
  EXPECT_TRUE(list->PopupPanel()->Focused());
  EXPECT_TRUE(ToolBar->OptionWindow()->Visible());
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(list->Visible());
  EXPECT_TRUE(ToolBar->OptionWindow()->Visible());
  EXPECT_TRUE(p->Focused()) << "the option window has the keys back";
  EXPECT_TRUE(p->AddAndRemoveHot());
  // Everything again from there, by keys alone.
  testinput::KeyPress(VK_RETURN);
  PumpPending();
  ASSERT_TRUE(list->Visible());
  EXPECT_TRUE(list->PopupPanel()->Focused());
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  ASSERT_TRUE(controls->Visible());
  EXPECT_TRUE(cp->Focused());
  EXPECT_EQ(cp->HotItem(), 0);
  testinput::KeyPress(VK_DOWN);
  testinput::KeyPress(VK_SPACE);
  PumpPending();
  EXPECT_FALSE(Buttons[1]->Visible());
  testinput::KeyPress(VK_SPACE);
  PumpPending();
  EXPECT_TRUE(Buttons[1]->Visible());
  EXPECT_EQ(VisibleChanges.size(), 4u);
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(controls->Visible());
  EXPECT_TRUE(list->PopupPanel()->Focused());
  EXPECT_EQ(list->PopupPanel()->HotItem(), 0) << "on the entry that opened it";
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(list->Visible());
  EXPECT_TRUE(p->Focused());
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  for (TZadEdevAziButton* b : Buttons) EXPECT_TRUE(b->Visible());
}

// Escape and Left close the innermost list alone, as a menu's sub-menus
// do, however it was opened (the pointer going on into it, Right or Enter
// on its item, the option window's "Add or Remove Buttons" by the pointer
// or a key): the list it was opened from takes the keys back, the item
// that opened it still lit, and works on by keyboard. Key after key, one
// list closes at a time; in the outermost, Escape closes it and Left
// leaves it.
TEST_F(AddRemoveButtonsTest, EscapeAndLeftCloseTheInnermostListAlone) {
  enum class TOpen { Pointer, Right, Enter };
  enum class TFrom { ALoneList, TheOptionWindow };
  struct TLevel {
    TWinControl* Panel;  // the list's panel, which has the keys while it is the innermost
    TCustomForm* Window;
    Integer Opener;  // the index of the item that opens the next list
  };
  const auto openName = [](TOpen O) {
    return O == TOpen::Pointer ? "the pointer" : O == TOpen::Right ? "Right" : "Enter";
  };
  // Three items at each level, each with children down to Depth.
  const std::function<void(TATBMenuItem*, int)> grow = [&grow](TATBMenuItem* Item, int Levels) {
    for (const char16_t* c : {u"One", u"Two", u"Three"}) {
      TATBMenuItem* it = Item->Add();
      it->SetCaption(c);
      if (Levels > 1) grow(it, Levels - 1);
    }
  };
  // Opens the list that level L's opening item leads to; none when it did not open.
  const auto openNext = [this](const TLevel& L, TOpen How) -> std::optional<TLevel> {
    if (auto* s = dynamic_cast<TControlSelectorPanel*>(L.Panel)) {
      if (How == TOpen::Pointer) {
        testinput::MouseMove(s, Middle(s->AddAndRemoveRect()));
      } else {
        for (int i = 0; i < 3 && !s->AddAndRemoveHot(); ++i) testinput::KeyPress(VK_DOWN);
        testinput::KeyPress(How == TOpen::Right ? VK_RIGHT : VK_RETURN);
      }
      Settle();
      TATBPopupWindow* list = s->AddAndRemovePopup();
      if (list == nullptr || !list->Visible()) return std::nullopt;
      return TLevel{list->PopupPanel(), list, 0};
    }
    auto* p = dynamic_cast<TATBPopupPanel*>(L.Panel);
    if (How == TOpen::Pointer) {
      testinput::MouseMove(p, Middle(p->Items()->GetItem(L.Opener)->BoundRect()));
      Settle();
      if (p->ItemPopup() == nullptr || !p->ItemPopup()->Visible()) return std::nullopt;
      // On into the child list, onto an item: the keys follow the pointer.
      TATBPopupPanel* cp = p->ItemPopup()->PopupPanel();
      testinput::MouseMove(cp, Middle(cp->Items()->GetItem(cp->Items()->Count() - 1)->BoundRect()));
    } else {
      for (int i = 0; i < 4 && p->HotItem() != L.Opener; ++i) testinput::KeyPress(VK_DOWN);
      testinput::KeyPress(How == TOpen::Right ? VK_RIGHT : VK_RETURN);
    }
    Settle();
    TATBPopupWindow* child = p->ItemPopup();
    if (child == nullptr || !child->Visible()) return std::nullopt;
    return TLevel{child->PopupPanel(), child, 1};
  };
  // The list opened from L is shut and L has the keys, its opening item lit.
  const auto backIn = [](const TLevel& L) {
    EXPECT_TRUE(L.Window->Visible());
    EXPECT_TRUE(L.Panel->Focused()) << "the keys went back";
    if (auto* s = dynamic_cast<TControlSelectorPanel*>(L.Panel)) {
      EXPECT_TRUE(s->AddAndRemoveHot()) << "its entry lit";
      EXPECT_FALSE(s->AddAndRemovePopup()->Visible());
      return;
    }
    auto* p = dynamic_cast<TATBPopupPanel*>(L.Panel);
    EXPECT_EQ(p->HotItem(), L.Opener) << "its item lit";
    EXPECT_EQ(p->PopupItem(), -1);
    EXPECT_TRUE(p->ItemPopup() == nullptr || !p->ItemPopup()->Visible());
  };
  for (TFrom from : {TFrom::ALoneList, TFrom::TheOptionWindow})
    for (TOpen how : {TOpen::Pointer, TOpen::Right, TOpen::Enter})
      for (int depth = 1; depth <= (from == TFrom::ALoneList ? 3 : 2); ++depth)
        for (Word key : {VK_ESCAPE, VK_LEFT}) {
          SCOPED_TRACE(std::string(from == TFrom::ALoneList ? "a list of its own" : "the option window") +
                       ", opened by " + openName(how) + ", depth " + std::to_string(depth) + ", " +
                       (key == VK_ESCAPE ? "Escape" : "Left"));
          testinput::MouseLeaveWindows();
          std::unique_ptr<TATBPopupWindow> own;
          std::vector<TLevel> levels;
          if (from == TFrom::ALoneList) {
            own.reset(new TATBPopupWindow(nullptr));
            own->AfterConstruction();
            own->SetBorderIcons({});
            own->SetBorderStyle(bsNone);
            own->SetFormStyle(fsStayOnTop);
            own->CreateItems();
            grow(own->Items(), depth + 1);
            own->PopupPanel()->ArrangeItems();
            own->SetWindowSize();
            own->SetBounds(100, 100, own->Width(), own->Height());
            own->Show();
            PumpPending();
            own->PopupPanel()->SetFocus();
            PumpPending();
            levels.push_back(TLevel{own->PopupPanel(), own.get(), 1});
          } else {
            ToolBar->OptionIndicatorClick();
            PumpPending();
            ASSERT_NE(ToolBar->OptionWindowPanel(), nullptr);
            levels.push_back(TLevel{ToolBar->OptionWindowPanel(), ToolBar->OptionWindow(), 0});
          }
          ASSERT_TRUE(levels[0].Panel->Focused());
          while (int(levels.size()) <= depth) {
            const std::optional<TLevel> next = openNext(levels.back(), how);
            ASSERT_TRUE(next.has_value()) << "level " << levels.size() << " did not open";
            levels.push_back(*next);
            ASSERT_TRUE(next->Panel->Focused()) << "level " << levels.size() - 1 << " took the keys";
          }
          // One list closes per key, the innermost; the keys work on in
          // the one they went back to: Right opens its item again.
          for (int d = depth; d >= 1; --d) {
            SCOPED_TRACE("from depth " + std::to_string(d));
            testinput::KeyPress(key);
            Settle();
            EXPECT_FALSE(levels[size_t(d)].Window->Visible()) << "the innermost list closes";
            for (int up = 0; up < d; ++up) EXPECT_TRUE(levels[size_t(up)].Window->Visible()) << "level " << up;
            backIn(levels[size_t(d - 1)]);
            if (d == depth) {
              testinput::KeyPress(VK_RIGHT);
              Settle();
              EXPECT_TRUE(levels[size_t(d)].Window->Visible()) << "Right opens it again";
              EXPECT_TRUE(levels[size_t(d)].Panel->Focused());
              testinput::KeyPress(key);
              Settle();
              EXPECT_FALSE(levels[size_t(d)].Window->Visible());
              backIn(levels[size_t(d - 1)]);
            }
          }
          testinput::KeyPress(key);
          Settle();
          EXPECT_EQ(levels[0].Window->Visible(), key == VK_LEFT) << "Escape closes the outermost, Left leaves it";
          if (levels[0].Window->Visible()) levels[0].Window->Hide();
          Settle();
          for (TZadEdevAziButton* b : Buttons) EXPECT_TRUE(b->Visible());
          EXPECT_TRUE(VisibleChanges.empty());
        }
}

// Opened again and again, the same windows serve: nothing piles up.
TEST_F(AddRemoveButtonsTest, ReopeningReusesItsWindows) {
  TATBPopupWindow* first = OpenList();
  ASSERT_NE(first, nullptr);
  TATBPopupWindow* firstControls = OpenControls(first);
  EscapeOut(1);
  const Integer forms = Screen->FormCount();
  for (int round = 0; round < 3; ++round) {
    testinput::MouseLeaveWindows();
    TATBPopupWindow* list = OpenList();
    ASSERT_EQ(list, first);
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(OpenControls(list), firstControls);
    EXPECT_EQ(list->Items()->Count(), 1) << "filled afresh, not appended to";
    EscapeOut(1);
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
  EXPECT_EQ(Screen->FormCount(), forms);
}

// The controls' list holds no item for a control that left the toolbar
// while the list was closed, and a stale list never touches one.
TEST_F(AddRemoveButtonsTest, AControlThatLeftIsNotListed) {
  delete Buttons[4];
  Buttons.pop_back();
  PumpPending();
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->PopupPanel()->Items()->Count(), 4);
}

TEST_F(AddRemoveButtonsTest, OptionsEntryLeadsToTheCustomizer) {
  auto* customizer = new TZadEdevAziCustomizer(Form.get());
  customizer->SetZadEdevAzi(ToolBar);
  int asked = 0;
  // The dialog itself stays shut: only its way in is checked here.
  customizer->OnCanShow = [&](TObject*, Integer&, Integer&, bool& CanShow) {
    ++asked;
    CanShow = false;
  };
  ToolBar->OptionIndicatorClick();
  PumpPending();
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
  EXPECT_EQ(p->TextOptionMenu(), u"Options");
  ASSERT_FALSE(p->OptionsRect().IsEmpty());
  ASSERT_EQ(p->CustomizeOptionWindow(), nullptr);
  // Dragged in with the button held: no opening.
  testinput::MouseMove(p, TPoint{1, 1});
  testinput::MouseDown();
  testinput::MouseMove(p, Middle(p->OptionsRect()), TShiftState{ssLeft});
  PumpPending();
  EXPECT_EQ(p->CustomizeOptionWindow(), nullptr);
  testinput::MouseUp();
  testinput::MouseMove(p, TPoint{1, 1});
  PumpPending();
  testinput::MouseMove(p, Middle(p->OptionsRect()));
  PumpPending();
  TOptionSelectorWindow* cw = p->CustomizeOptionWindow();
  ASSERT_NE(cw, nullptr);
  ASSERT_TRUE(cw->Visible());
  auto* entry = dynamic_cast<TCustomizeOption*>(cw->OptionsPanel());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->CustomizeText(), u"Customize Standard");
  EXPECT_EQ(cw->Left(), p->ClientToScreen(TPoint{p->OptionsRect().Right + 3, 0}).X);
  testinput::Click(entry, Middle(entry->GetCustomizeRect()));
  Settle();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(cw->Visible());
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
}

// The user clicked the form first, so the form holds the focus and the
// popup remembers it to give it back. The window the popup opens (the
// customize window behind "Options", the list behind "Add or Remove
// Buttons") takes the activation and keeps it: it stays up once the hide
// timers have run, and its entry can be clicked. The focus goes back to the
// form only when the chain is left.
TEST_F(AddRemoveButtonsTest, AWindowOpenedFromThePopupKeepsTheActivation) {
  auto* customizer = new TZadEdevAziCustomizer(Form.get());
  customizer->SetZadEdevAzi(ToolBar);
  int asked = 0;
  customizer->OnCanShow = [&](TObject*, Integer&, Integer&, bool& CanShow) {
    ++asked;
    CanShow = false;
  };
  enum TEntry { Options, AddAndRemove };
  for (TEntry entry : {Options, AddAndRemove}) {
    SCOPED_TRACE(entry == Options ? "Options" : "Add or Remove Buttons");
    testinput::Click(Form.get(), TPoint{300, 250});
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
    ASSERT_NE(Screen->ActiveControl(), nullptr) << "the form holds the focus";
    // A press on the right handle opens the popup.
    const Integer n = ScaleToolBarSize(ToolBar->PopupIndicatorWidth(), ToolBarDPIScale);
    testinput::Click(ToolBar, TPoint{ToolBar->Width() - n / 2 - 1, ToolBar->Height() / 2});
    Settle();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
    ASSERT_EQ(GetActiveWindow(), ToolBar->OptionWindow()->Handle());
    testinput::MouseMove(p, Middle(entry == Options ? p->OptionsRect() : p->AddAndRemoveRect()));
    PumpPending();
    TCustomForm* opened = entry == Options ? static_cast<TCustomForm*>(p->CustomizeOptionWindow())
                                           : static_cast<TCustomForm*>(p->AddAndRemovePopup());
    ASSERT_NE(opened, nullptr);
    Settle();
    EXPECT_TRUE(opened->Visible()) << "the opened window stays up";
    EXPECT_TRUE(ToolBar->OptionWindow()->Visible()) << "so does the popup";
    EXPECT_EQ(GetActiveWindow(), opened->Handle()) << "the opened window keeps the activation";
    if (entry == Options) {
      auto* e = dynamic_cast<TCustomizeOption*>(p->CustomizeOptionWindow()->OptionsPanel());
      ASSERT_NE(e, nullptr);
      testinput::Click(e, Middle(e->GetCustomizeRect()));
      Settle();
      EXPECT_EQ(asked, 1) << "the entry's click ran";
    } else {
      // A click on the form leaves the chain.
      testinput::Click(Form.get(), TPoint{300, 250});
      Settle();
    }
    EXPECT_FALSE(opened->Visible());
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

namespace {
// A list of N x N images of one colour each.
std::unique_ptr<TImageList> SolidList(Integer N, std::initializer_list<TColor> Colours) {
  auto list = std::make_unique<TImageList>(nullptr, N, N);
  for (TColor c : Colours) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(N, N);
    bmp.Canvas()->Brush()->SetColor(c);
    bmp.Canvas()->FillRect(TRect{0, 0, N, N});
    list->Add(&bmp, nullptr);
  }
  return list;
}

// Pixels of exactly Colour in R of the picture.
Integer CountIn(TBitmap* B, const TRect& R, TColor Colour) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (B->Canvas()->Pixels(x, y) == Colour) ++n;
  return n;
}
}  // namespace

// The controls' list draws, per control: the check glyph of a shown one in
// the icon column (none for a hidden one), and its image in the image
// column: a toolbar button's and a glow button's index into the toolbar's
// images, a glow button's picture, and the image of a glow button's listed
// action from the action list's images, shrunk into the column when larger.
TEST_F(AddRemoveButtonsTest, TheControlsListDrawsChecksAndImages) {
  const TColor red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00, yellow = 0x00FFFF;
  std::unique_ptr<TImageList> images = SolidList(16, {red, blue});
  std::unique_ptr<TImageList> large = SolidList(32, {yellow});
  ToolBar->SetImages(images.get());
  Buttons[0]->SetImageIndex(0);
  Buttons[1]->SetVisible(false);
  auto glow = [&](const char16_t* Caption) {
    auto* g = new TAdvGlowButton(Form.get());
    g->SetCaption(Caption);
    g->SetBounds(10000, 10000, 30, 22);
    g->SetParent(ToolBar);
    return g;
  };
  TAdvGlowButton* indexed = glow(u"Indexed");
  indexed->SetImageIndex(1);
  TAdvGlowButton* pictured = glow(u"Pictured");
  {
    // Green inside a white border: the border's colour shows through.
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
    bmp.Canvas()->Brush()->SetColor(green);
    bmp.Canvas()->FillRect(TRect{2, 2, 14, 14});
    TMemoryStream stream;
    bmp.SaveToStream(&stream);
    stream.SetPosition(0);
    pictured->Picture()->LoadFromStream(&stream);
  }
  auto* actions = new TActionList(Form.get());
  actions->SetImages(large.get());
  auto* action = new TAction(Form.get());
  action->SetActionList(actions);
  action->SetImageIndex(0);
  TAdvGlowButton* acting = glow(u"Acting");
  acting->SetAction(action);
  PumpPending();

  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  // The pointer away from the list: no item is hot.
  testinput::MouseMove(Form.get(), TPoint{500, 250});
  PumpPending();
  TATBPopupPanel* panel = controls->PopupPanel();
  ASSERT_NE(panel->AdvMenuStyler(), nullptr);
  ASSERT_EQ(panel->Items()->Count(), 8);
  auto itemOf = [panel](TControl* C) {
    for (Integer i = 0; i < panel->Items()->Count(); ++i)
      if (panel->Items()->GetItem(i)->Objects() == C) return panel->Items()->GetItem(i);
    return static_cast<TATBMenuItem*>(nullptr);
  };
  ASSERT_TRUE(panel->ShowImageBar());
  std::unique_ptr<TBitmap> shot = testinput::Grab(panel);
  const Integer iconBar = panel->AdvMenuStyler()->IconBar()->Size();
  TBitmap* check = panel->AdvMenuStyler()->Glyphs()->Check();
  ASSERT_TRUE(check != nullptr && !check->Empty());
  const TColor checkGround = check->Canvas()->Pixels(0, check->Height() - 1);

  struct TRow {
    const char* Name;
    TControl* Control;
    TColor Image;  // clNone: no image
  } rows[] = {
      {"toolbar button with an index", Buttons[0], red},     {"hidden toolbar button", Buttons[1], clNone},
      {"toolbar button without image", Buttons[2], clNone},  {"glow button with an index", indexed, blue},
      {"glow button with a picture", pictured, green},       {"glow button with a listed action", acting, yellow},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TATBMenuItem* it = itemOf(r.Control);
    ASSERT_NE(it, nullptr);
    ASSERT_EQ(it->Checked(), r.Control->Visible());
    const TRect item = it->BoundRect();
    const TRect cr{item.Left + 1, item.Top + 1, item.Left + iconBar - 2, item.Bottom - 1};
    // The glyph, centred in the check box, pixel for pixel.
    const Integer gx = cr.Left + (cr.Width() - check->Width()) / 2, gy = cr.Top + (cr.Height() - check->Height()) / 2;
    Integer ink = 0, matched = 0;
    for (Integer y = 0; y < check->Height(); ++y)
      for (Integer x = 0; x < check->Width(); ++x) {
        const TColor p = check->Canvas()->Pixels(x, y);
        if (p == checkGround) continue;
        ++ink;
        if (shot->Canvas()->Pixels(gx + x, gy + y) == p) ++matched;
      }
    ASSERT_GT(ink, 0);
    if (r.Control->Visible()) {
      EXPECT_EQ(matched, ink) << "the check glyph";
    } else {
      EXPECT_LT(matched, ink / 2) << "no check glyph";
    }
    // The image column beside the icon column.
    const TRect column{item.Left + iconBar, item.Top, item.Left + iconBar + 20, item.Bottom};
    for (TColor c : {red, blue, green, yellow}) {
      const Integer inColumn = CountIn(shot.get(), column, c);
      if (c == r.Image) {
        EXPECT_GE(inColumn, 100) << std::hex << c;
      } else {
        EXPECT_EQ(inColumn, 0) << std::hex << c;
      }
    }
    // Nothing of the image beyond the column.
    if (r.Image != clNone) {
      EXPECT_EQ(CountIn(shot.get(), TRect{column.Right, item.Top, item.Right, item.Bottom}, r.Image), 0);
    }
  }
  EscapeOut(1);
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  ToolBar->SetImages(nullptr);
}

// A child list opens beside its entry, to the left when its right would
// pass the work area's right edge, and moved up when its bottom would pass
// the work area's bottom.
TEST_F(AddRemoveButtonsTest, TheChildListKeepsInsideTheWorkArea) {
  const TRect work = Screen->WorkAreaRect();
  struct TCase {
    const char* Name;
    bool AtRight, AtBottom;
  } cases[] = {{"room everywhere", false, false}, {"at the right edge", true, false}, {"at the bottom", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Where the lists open with room everywhere; then the form moves so
    // that the list still fits but its child list, half of it, would not.
    Form->SetBounds(work.Left, work.Top, Form->Width(), Form->Height());
    PumpPending();
    {
      TATBPopupWindow* list = OpenList();
      ASSERT_NE(list, nullptr);
      TATBPopupWindow* controls = OpenControls(list);
      ASSERT_NE(controls, nullptr);
      const Integer dx = work.Right - (list->Left() + list->Width()) - controls->Width() / 2;
      const Integer dy = work.Bottom - list->Top() - controls->Height() / 2;
      EscapeOut(1);
      Form->SetBounds(work.Left + (c.AtRight ? dx : 0), work.Top + (c.AtBottom ? dy : 0), Form->Width(),
                      Form->Height());
      PumpPending();
    }
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    TATBPopupWindow* controls = OpenControls(list);
    ASSERT_NE(controls, nullptr);
    TATBPopupPanel* lp = list->PopupPanel();
    const TRect entry = lp->Items()->GetItem(0)->BoundRect();
    const TPoint right = lp->ClientToScreen(TPoint{entry.Right + 2, entry.Top});
    const TPoint left = lp->ClientToScreen(TPoint{entry.Left, entry.Top});
    if (right.X + controls->Width() > work.Right) {
      EXPECT_EQ(controls->Left(), left.X - controls->Width()) << "opens to the left of the entry";
    } else {
      EXPECT_EQ(controls->Left(), right.X);
    }
    if (c.AtRight) {
      EXPECT_GT(right.X + controls->Width(), work.Right) << "the case needs the turn";
      EXPECT_LE(controls->Left() + controls->Width(), left.X);
    }
    if (c.AtBottom) {
      EXPECT_GT(right.Y + controls->Height() + 2, work.Bottom) << "the case needs the move";
    }
    if (right.Y + controls->Height() + 2 > work.Bottom) {
      EXPECT_EQ(controls->Top(), work.Bottom - controls->Height() - 2);
    } else {
      EXPECT_EQ(controls->Top(), right.Y);
    }
    EXPECT_LE(controls->Top() + controls->Height(), work.Bottom);
    EscapeOut(1);
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

// The pointer leaving a list keeps its hot item while that item's child
// list is open (the pointer is on its way into it), and clears it otherwise.
TEST_F(AddRemoveButtonsTest, LeavingAListKeepsItsHotItemOnlyWhileItsChildIsOpen) {
  TATBPopupWindow* list = OpenList();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = OpenControls(list);
  ASSERT_NE(controls, nullptr);
  TATBPopupPanel* lp = list->PopupPanel();
  TATBPopupPanel* cp = controls->PopupPanel();
  ASSERT_EQ(lp->HotItem(), 0);
  ASSERT_EQ(lp->PopupItem(), 0);
  // Into the child list: the entry stays hot.
  testinput::MouseMove(cp, Middle(cp->Items()->GetItem(2)->BoundRect()));
  PumpPending();
  EXPECT_EQ(lp->HotItem(), 0);
  EXPECT_EQ(cp->HotItem(), 2);
  // Out of the child list, which opened nothing: its hot item goes.
  testinput::MouseMove(Form.get(), TPoint{500, 250});
  PumpPending();
  EXPECT_EQ(cp->HotItem(), -1);
  EXPECT_EQ(lp->HotItem(), 0);
  EXPECT_TRUE(controls->Visible());
  // The keys went into the child list with the pointer.
  EscapeOut(2);
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
}

// A click on an entry or an item that leads somewhere opens it, as in every
// menu: reached with the button held (which opens nothing on the way) and
// released there, or clicked while what it opens shows already (which then
// stays, though the press took the activation back).
TEST_F(AddRemoveButtonsTest, AClickOpensWhatAnEntryOrAnItemLeadsTo) {
  ToolBar->OptionIndicatorClick();
  PumpPending();
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
  // Dragged onto "Add or Remove Buttons" and released there.
  testinput::MouseMove(p, TPoint{1, 1});
  testinput::MouseDown();
  testinput::MouseMove(p, Middle(p->AddAndRemoveRect()), TShiftState{ssLeft});
  PumpPending();
  ASSERT_TRUE(p->AddAndRemovePopup() == nullptr || !p->AddAndRemovePopup()->Visible()) << "no opening on a drag";
  testinput::MouseUp();
  Settle();
  TATBPopupWindow* list = p->AddAndRemovePopup();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Visible()) << "the release opened the list";
  // Clicked while the list shows (it had the activation): it stays.
  testinput::Click(p, Middle(p->AddAndRemoveRect()));
  Settle();
  EXPECT_TRUE(list->Visible());
  EXPECT_TRUE(ToolBar->OptionWindow()->Visible());
  // In the list, the toolbar's entry (an item with children), the same way.
  TATBPopupPanel* lp = list->PopupPanel();
  const TPoint entry = Middle(lp->Items()->GetItem(0)->BoundRect());
  // From the list's right margin (its left one lies under the option window's edge).
  testinput::MouseMove(lp, TPoint{lp->Width() - 1, 1});
  testinput::MouseDown();
  testinput::MouseMove(lp, entry, TShiftState{ssLeft});
  PumpPending();
  ASSERT_TRUE(lp->ItemPopup() == nullptr || !lp->ItemPopup()->Visible()) << "no opening on a drag";
  testinput::MouseUp();
  Settle();
  TATBPopupWindow* controls = lp->ItemPopup();
  ASSERT_NE(controls, nullptr);
  EXPECT_TRUE(controls->Visible()) << "the release opened the child list";
  // The child list takes the activation (a click on its margin), then the
  // entry is clicked again: the child list stays, nothing is toggled.
  testinput::Click(controls->PopupPanel(), TPoint{1, 1});
  Settle();
  ASSERT_EQ(GetActiveWindow(), controls->Handle());
  testinput::Click(lp, entry);
  Settle();
  EXPECT_TRUE(controls->Visible());
  EXPECT_TRUE(list->Visible());
  EXPECT_TRUE(VisibleChanges.empty());
  EscapeOut(1);
  EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
}

// "Options" of a toolbar with a customizer: clicked, it opens (or keeps) its
// "Customize" entry; the popup does not close.
TEST_F(AddRemoveButtonsTest, AClickOnOptionsOpensItsCustomizeEntry) {
  auto* customizer = new TZadEdevAziCustomizer(Form.get());
  customizer->SetZadEdevAzi(ToolBar);
  customizer->OnCanShow = [](TObject*, Integer&, Integer&, bool& CanShow) { CanShow = false; };
  for (bool hoveredFirst : {true, false}) {
    SCOPED_TRACE(hoveredFirst ? "hovered, then clicked" : "reached with the button held, then released");
    testinput::MouseLeaveWindows();
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
    testinput::MouseMove(p, TPoint{1, 1});
    if (hoveredFirst) {
      testinput::MouseMove(p, Middle(p->OptionsRect()));
      Settle();
      ASSERT_NE(p->CustomizeOptionWindow(), nullptr);
      ASSERT_TRUE(p->CustomizeOptionWindow()->Visible());
      testinput::Click(p, Middle(p->OptionsRect()));
    } else {
      testinput::MouseDown();
      testinput::MouseMove(p, Middle(p->OptionsRect()), TShiftState{ssLeft});
      PumpPending();
      testinput::MouseUp();
    }
    Settle();
    ASSERT_NE(p->CustomizeOptionWindow(), nullptr);
    EXPECT_TRUE(p->CustomizeOptionWindow()->Visible()) << "the customize entry shows";
    EXPECT_TRUE(ToolBar->OptionWindow()->Visible()) << "the popup stays";
    // Its entry still leads on, and a click outside closes everything.
    testinput::Click(Form.get(), TPoint{500, 250});
    Settle();
    EXPECT_FALSE(p->CustomizeOptionWindow()->Visible());
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

// The popup's entries by Up and Down, as a menu's items: with none lit Down
// lights the first shown ("Options" stands above "Add or Remove Buttons"),
// Up the last, and the steps go round at the ends.
TEST_F(AddRemoveButtonsTest, UpAndDownLightTheEntriesAsAMenusItems) {
  enum TLit { None, Options, AddRemove };
  struct TCase {
    bool Options, AddRemove;
    std::vector<Word> Keys;
    TLit Lit;
  } cases[] = {
      {true, true, {}, None},
      {true, true, {VK_DOWN}, Options},
      {true, true, {VK_UP}, AddRemove},
      {true, true, {VK_DOWN, VK_DOWN}, AddRemove},
      {true, true, {VK_DOWN, VK_DOWN, VK_DOWN}, Options},
      {true, true, {VK_DOWN, VK_UP}, AddRemove},
      {true, true, {VK_UP, VK_UP}, Options},
      {true, true, {VK_UP, VK_DOWN}, Options},
      {true, false, {VK_DOWN}, Options},
      {true, false, {VK_UP}, Options},
      {true, false, {VK_DOWN, VK_DOWN}, Options},
      {true, false, {VK_UP, VK_UP}, Options},
      {false, true, {VK_DOWN}, AddRemove},
      {false, true, {VK_UP}, AddRemove},
      {false, true, {VK_DOWN, VK_UP}, AddRemove},
  };
  for (const TCase& c : cases) {
    std::string keys;
    for (Word k : c.Keys) keys += k == VK_DOWN ? " Down" : " Up";
    SCOPED_TRACE(std::string(c.Options ? "Options" : "") + (c.AddRemove ? " Add-or-Remove" : "") + ":" + keys);
    testinput::MouseLeaveWindows();
    ToolBar->SetAutoOptionMenu(c.AddRemove);
    TZadEdevAziCustomizer* customizer = nullptr;
    if (c.Options) {
      customizer = new TZadEdevAziCustomizer(Form.get());
      customizer->SetZadEdevAzi(ToolBar);
      customizer->OnCanShow = [](TObject*, Integer&, Integer&, bool& CanShow) { CanShow = false; };
    }
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
    ASSERT_TRUE(p->Focused());
    ASSERT_EQ(p->ShowOptionsBtn(), c.Options);
    ASSERT_EQ(p->ShowAddAndRemoveBtn(), c.AddRemove);
    for (Word k : c.Keys) testinput::KeyPress(k);
    PumpPending();
    EXPECT_EQ(p->OptionsHot(), c.Lit == Options);
    EXPECT_EQ(p->AddAndRemoveHot(), c.Lit == AddRemove);
    testinput::KeyPress(VK_ESCAPE);
    Settle();
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
    delete customizer;
    PumpPending();
  }
}

// A keyboard user goes from the toolbar's right handle to the customizer:
// Down lights "Options", Enter or Right opens its "Customize" entry, lit and
// with the keys; Left or Escape there goes back to "Options" (the popup
// stays); Enter or Space on the entry closes the popup and shows the
// customizer.
TEST_F(AddRemoveButtonsTest, TheCustomizerIsReachedByKeyboardFromTheRightHandle) {
  auto* customizer = new TZadEdevAziCustomizer(Form.get());
  customizer->SetZadEdevAzi(ToolBar);
  for (Word choose : {VK_RETURN, VK_SPACE}) {
    SCOPED_TRACE(choose == VK_RETURN ? "chosen by Enter" : "chosen by Space");
    testinput::MouseLeaveWindows();
    // The right handle opens the popup; from here on only keys.
    const Integer n = ScaleToolBarSize(ToolBar->PopupIndicatorWidth(), ToolBarDPIScale);
    testinput::Click(ToolBar, TPoint{ToolBar->Width() - n / 2 - 1, ToolBar->Height() / 2});
    Settle();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ToolBar->OptionWindow()->Visible());
    ASSERT_TRUE(p->Focused()) << "the popup takes the keys";
    testinput::KeyPress(VK_DOWN);
    PumpPending();
    ASSERT_TRUE(p->OptionsHot());
    TCustomizeOption* entry = nullptr;
    // Into the entry and back, each way.
    for (auto [in, back] : {std::pair<Word, Word>{VK_RETURN, VK_LEFT}, {VK_RIGHT, VK_ESCAPE}}) {
      testinput::KeyPress(in);
      Settle();
      TOptionSelectorWindow* cw = p->CustomizeOptionWindow();
      ASSERT_NE(cw, nullptr);
      ASSERT_TRUE(cw->Visible());
      entry = dynamic_cast<TCustomizeOption*>(cw->OptionsPanel());
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->CustomizeHot()) << "lit on opening";
      EXPECT_TRUE(entry->Focused()) << "the entry takes the keys";
      testinput::KeyPress(back);
      Settle();
      EXPECT_FALSE(cw->Visible()) << "back closes the entry";
      EXPECT_TRUE(ToolBar->OptionWindow()->Visible()) << "and only the entry";
      EXPECT_TRUE(p->Focused()) << "the keys are back in the popup";
      EXPECT_TRUE(p->OptionsHot()) << "on the entry that opened it";
      EXPECT_FALSE(entry->CustomizeHot());
    }
    testinput::KeyPress(VK_RETURN);
    Settle();
    ASSERT_TRUE(p->CustomizeOptionWindow()->Visible());
    ASSERT_TRUE(entry->Focused());
    // The customizer's dialog runs its own loop: it is looked at and closed from inside.
    bool shown = false;
    freeinside::Inside([] { return ActiveCustomizerForm() != nullptr; },
                       [&] {
                         shown = ActiveCustomizerForm()->Showing();
                         testinput::KeyPress(VK_ESCAPE);
                       },
                       {});
    testinput::KeyPress(choose);
    freeinside::DropWaits();
    Settle();
    EXPECT_TRUE(shown) << "the customizer showed";
    EXPECT_EQ(ActiveCustomizerForm(), nullptr);
    EXPECT_FALSE(p->CustomizeOptionWindow()->Visible());
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

// With a second monitor below the primary one, a list shown on the second
// keeps its child list on that monitor: beside its entry, moved up only to
// that monitor's work area, never into the primary's.
TEST_F(AddRemoveButtonsTest, TheChildListStaysOnItsEntrysMonitor) {
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true},
                                  TVirtualMonitor{u"B", TRect{0, 800, 1000, 1600}, TRect{0, 800, 1000, 1560}, 96, false}});
  const TRect work{0, 800, 1000, 1560};
  for (bool atBottom : {false, true}) {
    SCOPED_TRACE(atBottom ? "near the second monitor's bottom" : "with room");
    testinput::MouseLeaveWindows();
    Form->SetBounds(100, 820, Form->Width(), Form->Height());
    PumpPending();
    if (atBottom) {
      TATBPopupWindow* list = OpenList();
      ASSERT_NE(list, nullptr);
      TATBPopupWindow* controls = OpenControls(list);
      ASSERT_NE(controls, nullptr);
      const Integer dy = work.Bottom - list->Top() - controls->Height() / 2;
      EscapeOut(1);
      Form->SetBounds(100, 820 + dy, Form->Width(), Form->Height());
      PumpPending();
      testinput::MouseLeaveWindows();
    }
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    TATBPopupWindow* controls = OpenControls(list);
    ASSERT_NE(controls, nullptr);
    TATBPopupPanel* lp = list->PopupPanel();
    const TPoint right = lp->ClientToScreen(TPoint{lp->Items()->GetItem(0)->BoundRect().Right + 2,
                                                   lp->Items()->GetItem(0)->BoundRect().Top});
    EXPECT_GE(list->Top(), work.Top);
    EXPECT_LE(list->Top() + list->Height(), work.Bottom);
    EXPECT_GE(controls->Top(), work.Top) << "on the list's monitor";
    EXPECT_LE(controls->Top() + controls->Height(), work.Bottom);
    if (atBottom) {
      EXPECT_EQ(controls->Top(), work.Bottom - controls->Height() - 2);
    } else {
      EXPECT_EQ(controls->Top(), right.Y);
    }
    EscapeOut(1);
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

// The controls' list of an entry near its monitor's right edge opens to the
// left of the entry, on that monitor, whichever side of the primary the
// monitor lies and whether or not another monitor lies right of it.
TEST_F(AddRemoveButtonsTest, AChildListAtItsMonitorsRightEdgeOpensLeftOnThatMonitor) {
  using monitors_internal::TVirtualMonitor;
  const TVirtualMonitor primary{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true};
  struct TCase {
    const char* Name;
    TVirtualMonitor Second;
    bool OnSecond;  // the form on the second monitor, else on the primary
  } cases[] = {
      {"a monitor left of the primary", TVirtualMonitor{u"B", TRect{-1000, 0, 0, 800}, TRect{-1000, 0, 0, 760}, 96, false}, true},
      {"a monitor left of and above the primary", TVirtualMonitor{u"B", TRect{-800, -600, 0, 0}, TRect{-800, -600, 0, -40}, 96, false}, true},
      {"the primary, a monitor right of it", TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, TRect{1000, 0, 2000, 760}, 96, false}, false},
      {"a monitor right of the primary", TVirtualMonitor{u"B", TRect{1000, 0, 2000, 800}, TRect{1000, 0, 2000, 760}, 96, false}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScopedMonitors monitors({primary, c.Second});
    const TRect work = c.OnSecond ? c.Second.WorkArea : primary.WorkArea;
    testinput::MouseLeaveWindows();
    Form->SetBounds(work.Left + 20, work.Top + 10, Form->Width(), Form->Height());
    PumpPending();
    // Where the list opens with room, to move the form so that the list's
    // right edge comes 10 pixels short of the work area's.
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(OpenControls(list), nullptr);
    const Integer dx = work.Right - 10 - (list->Left() + list->Width());
    EscapeOut(1);
    ASSERT_GT(dx, 0) << "the case needs room to move the form";
    Form->SetBounds(Form->Left() + dx, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
    testinput::MouseLeaveWindows();
    list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Left() + list->Width(), work.Right - 10);
    TATBPopupWindow* controls = OpenControls(list);
    ASSERT_NE(controls, nullptr);
    TATBPopupPanel* lp = list->PopupPanel();
    const TRect entry = lp->Items()->GetItem(0)->BoundRect();
    EXPECT_EQ(controls->Left(), lp->ClientToScreen(TPoint{entry.Left, entry.Top}).X - controls->Width())
        << "to the left of the entry";
    EXPECT_EQ(controls->Top(), lp->ClientToScreen(TPoint{entry.Left, entry.Top}).Y);
    EXPECT_GE(controls->Left(), work.Left) << "on the entry's monitor";
    EXPECT_LE(controls->Left() + controls->Width(), work.Right);
    EscapeOut(1);
    EXPECT_FALSE(list->Visible());
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

namespace {

// A list of the application's own, borderless and on top, with its items
// made and none added yet.
std::unique_ptr<TATBPopupWindow> MakeList() {
  auto w = std::make_unique<TATBPopupWindow>(nullptr);
  w->AfterConstruction();
  w->SetBorderIcons({});
  w->SetBorderStyle(bsNone);
  w->SetFormStyle(fsStayOnTop);
  w->CreateItems();
  return w;
}

// Shows the list at (100, 100) sized to its items, the pointer outside every
// window.
TATBPopupPanel* ShowList(TATBPopupWindow& w) {
  TATBPopupPanel* p = w.PopupPanel();
  w.SetBounds(100, 100, 10, 10);
  p->ArrangeItems();
  w.SetWindowSize();
  testinput::MouseLeaveWindows();
  w.Show();
  PumpPending();
  return p;
}

}  // namespace

// A list near the left edge of a monitor too narrow to hold its child list
// on either side of it: the child list stays on the item's monitor, inside
// its work area at both edges, rather than open to the left onto the next
// monitor or past the desktop's edge. At 96 and 144 PPI, on a monitor left
// of the primary (at negative x), on the primary with a monitor left of it,
// and on a monitor right of the primary.
TEST_F(AddRemoveButtonsTest, AChildListWithNoRoomBesideItsListStaysOnTheItemsMonitor) {
  using monitors_internal::TVirtualMonitor;
  auto w = MakeList();
  TATBMenuItem* parent = w->Items()->Add();
  parent->SetCaption(u"Documents and settings of this toolbar");
  parent->Add()->SetCaption(u"A rather long caption of a child item, longer still");
  w->Items()->Add()->SetCaption(u"One");
  TATBPopupPanel* p = w->PopupPanel();
  p->ArrangeItems();
  w->SetWindowSize();
  const TVirtualMonitor wide{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true};
  // The monitors of a case for a given width of the list's monitor, and
  // which of them holds the list.
  struct TCase {
    const char* Name;
    std::function<std::vector<TVirtualMonitor>(Integer Width, Integer PPI)> Monitors;
    std::size_t On;
  } cases[] = {
      {"a monitor left of the primary",
       [&](Integer W, Integer PPI) {
         return std::vector<TVirtualMonitor>{wide, {u"B", TRect{-W, 0, 0, 800}, TRect{-W, 0, 0, 760}, PPI, false}};
       },
       1},
      {"the primary, a monitor left of it",
       [&](Integer W, Integer PPI) {
         return std::vector<TVirtualMonitor>{{u"A", TRect{0, 0, W, 800}, TRect{0, 0, W, 760}, PPI, true},
                                             {u"B", TRect{-1000, 0, 0, 800}, TRect{-1000, 0, 0, 760}, 96, false}};
       },
       0},
      {"a monitor right of the primary",
       [&](Integer W, Integer PPI) {
         return std::vector<TVirtualMonitor>{wide,
                                             {u"B", TRect{1000, 0, 1000 + W, 800}, TRect{1000, 0, 1000 + W, 760}, PPI, false}};
       },
       1},
  };
  // Shows the list 10 pixels inside the work area's left edge and points
  // at the item with children: its child list.
  auto open = [&](const TRect& Work) -> TATBPopupWindow* {
    w->Hide();
    PumpPending();
    testinput::MouseLeaveWindows();
    w->SetBounds(Work.Left + 10, Work.Top + 20, w->Width(), w->Height());
    w->Show();
    PumpPending();
    testinput::MouseMove(p, Middle(parent->BoundRect()));
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    return child != nullptr && child->Visible() ? child : nullptr;
  };
  for (const Integer ppi : {96, 144})
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << " at " << ppi << " PPI");
      // The lists' widths where they open, on a monitor wide enough (opened
      // twice: the first opening on a monitor of another resolution
      // measures the child list before it takes that monitor's scale).
      const TScopedMonitors monitors(c.Monitors(1000, ppi));
      TATBPopupWindow* child = nullptr;
      for (int k = 0; k < 2; ++k) child = open(c.Monitors(1000, ppi)[c.On].WorkArea);
      ASSERT_NE(child, nullptr);
      const Integer listW = w->Width(), childW = child->Width();
      ASSERT_GT(listW, 20);
      // Too narrow for the child list beside the list on either side, wide
      // enough for it alone.
      const std::vector<TVirtualMonitor> narrow = c.Monitors(listW + childW - 20, ppi);
      monitors_internal::SetVirtualMonitors(narrow);
      const TRect work = narrow[c.On].WorkArea;
      child = open(work);
      ASSERT_NE(child, nullptr);
      ASSERT_EQ(w->Left(), work.Left + 10);
      ASSERT_EQ(child->Width(), childW);
      EXPECT_GE(child->Left(), work.Left) << "off the item's monitor at its left edge";
      EXPECT_LE(child->Left() + child->Width(), work.Right) << "off the item's monitor at its right edge";
      EXPECT_EQ(child->Top(), p->ClientToScreen(TPoint{0, parent->BoundRect().Top}).Y) << "level with its item";
      w->Hide();
      PumpPending();
    }
}

// A controls' list taller than its monitor's work area starts at the top of
// that work area (its first items visible) rather than above it, on a monitor
// below the primary one and on one left of it; so does the first list where
// the work area is shorter than it.
TEST_F(AddRemoveButtonsTest, AListTallerThanTheWorkAreaStartsOnIt) {
  using monitors_internal::TVirtualMonitor;
  AddButtons(5, 24);
  const TVirtualMonitor primary{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true};
  struct TCase {
    const char* Name;
    TVirtualMonitor Second;
  } cases[] = {
      {"below the primary", TVirtualMonitor{u"B", TRect{0, 800, 1000, 1200}, TRect{0, 800, 1000, 1160}, 96, false}},
      {"left of the primary", TVirtualMonitor{u"B", TRect{-1000, 0, 0, 400}, TRect{-1000, 40, 0, 400}, 96, false}},
      // Panels docked along the monitor leave a strip shorter than even the
      // first list, of one item.
      {"a strip of a work area", TVirtualMonitor{u"B", TRect{0, 800, 1000, 1600}, TRect{0, 800, 1000, 820}, 96, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScopedMonitors monitors({primary, c.Second});
    const TRect work = c.Second.WorkArea;
    testinput::MouseLeaveWindows();
    Form->SetBounds(work.Left + 20, work.Top + 10, Form->Width(), Form->Height());
    PumpPending();
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    TATBPopupWindow* controls = OpenControls(list);
    ASSERT_NE(controls, nullptr);
    ASSERT_GT(controls->Height(), work.Height()) << "the case needs a list taller than the work area";
    EXPECT_GE(list->Top(), work.Top) << "the first list starts on the work area";
    EXPECT_EQ(controls->Top(), work.Top) << "its first items on the work area";
    EXPECT_GE(controls->Left(), work.Left);
    EXPECT_LE(controls->Left() + controls->Width(), work.Right) << "on the entry's monitor";
    EscapeOut(1);
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
  }
}

// The option window of a docked toolbar whose hidden controls make it taller
// than the room its monitor has below the toolbar and above it: it starts on
// that monitor, not up on the monitor above, where the pointer leaving the
// toolbar for it crosses other windows.
TEST_F(AddRemoveButtonsTest, TheOptionWindowStaysOnItsToolBarsMonitor) {
  using monitors_internal::TVirtualMonitor;
  AddButtons(5, 60);
  const TVirtualMonitor primary{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true};
  struct TCase {
    const char* Name;
    TVirtualMonitor Second;
  } cases[] = {
      {"a short monitor below the primary", TVirtualMonitor{u"B", TRect{0, 800, 1000, 960}, TRect{0, 800, 1000, 960}, 96, false}},
      {"a short monitor left of the primary", TVirtualMonitor{u"B", TRect{-1000, 0, 0, 160}, TRect{-1000, 0, 0, 160}, 96, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScopedMonitors monitors({primary, c.Second});
    const TRect mon = c.Second.Bounds;
    testinput::MouseLeaveWindows();
    Form->SetBounds(mon.Left + 20, mon.Top + 10, 400, Form->Height());
    PumpPending();
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TOptionSelectorWindow* w = ToolBar->OptionWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Visible());
    ASSERT_GT(ToolBar->OptionWindowPanel()->ControlListCount(), 0) << "the case needs hidden controls";
    ASSERT_GT(w->Height(), mon.Height()) << "the case needs a window taller than the monitor";
    EXPECT_GE(w->Top(), mon.Top) << "the option window starts on its toolbar's monitor";
    EXPECT_GE(w->Left(), mon.Left);
    testinput::KeyPress(VK_ESCAPE);
    Settle();
    w->Hide();
    PumpPending();
  }
}

// A pop-up of the application's own whose OnHide frees it (the harshest
// thing an application does there): closed by Escape or by the activation
// going to another window, the pop-up reads nothing of itself after the
// hide.
TEST_F(AddRemoveButtonsTest, APopupFreedByItsOwnOnHideIsNotTouchedAfterwards) {
  enum class THow { Escape, Deactivated };
  for (THow how : {THow::Deactivated, THow::Escape}) {
    SCOPED_TRACE(how == THow::Escape ? "Escape" : "the activation going elsewhere");
    auto* w = new TATBPopupWindow(nullptr);
    w->AfterConstruction();
    w->SetBorderIcons({});
    w->SetBorderStyle(bsNone);
    w->SetFormStyle(fsStayOnTop);
    w->CreateItems();
    for (const char16_t* c : {u"One", u"Two"}) w->Items()->Add()->SetCaption(c);
    w->PopupPanel()->ArrangeItems();
    w->SetWindowSize();
    w->SetBounds(700, 100, w->Width(), w->Height());
    bool freed = false;
    int deactivatedHides = 0;
    // The handler is part of what it frees: all it needs is read first.
    w->OnHide = [pw = &w, pf = &freed](TObject*) {
      if (*pf) return;
      *pf = true;
      TATBPopupWindow* victim = *pw;
      *pw = nullptr;
      delete victim;
    };
    w->OnDeActivateHide = [&deactivatedHides](TObject*) { ++deactivatedHides; };
    w->Show();
    PumpPending();
    ASSERT_TRUE(w->PopupPanel()->CanFocus());
    w->PopupPanel()->SetFocus();
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), w->Handle());
    if (how == THow::Escape) {
      testinput::KeyPress(VK_ESCAPE);
    } else {
      testinput::Click(Form.get(), TPoint{500, 250});
    }
    Settle();
    EXPECT_TRUE(freed) << "the pop-up hid";
    EXPECT_LE(deactivatedHides, 1);
    delete w;  // when it did not hide
  }
}

// An item taken out of a shown pop-up's tree while its child list is open:
// the child list shows nothing of it afterwards (it drew the freed item's
// children) and the pop-up goes on working.
TEST_F(AddRemoveButtonsTest, RemovingAnItemWhoseChildListIsOpenLeavesNothingStale) {
  auto w = MakeList();
  w->Items()->Add()->SetCaption(u"One");
  TATBMenuItem* two = w->Items()->Add();
  two->SetCaption(u"Two");
  for (const char16_t* c : {u"Two a", u"Two b"}) two->Add()->SetCaption(c);
  TATBPopupPanel* p = w->PopupPanel();
  p->ArrangeItems();
  w->SetWindowSize();
  w->SetBounds(300, 100, w->Width(), w->Height());
  w->Show();
  PumpPending();
  testinput::MouseMove(p, Middle(w->Items()->GetItem(1)->BoundRect()));
  PumpPending();
  TATBPopupWindow* child = p->ItemPopup();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->Visible());
  ASSERT_EQ(child->PopupPanel()->Items(), two);
  w->Items()->RemoveItem(1);
  child->PopupPanel()->Invalidate();
  p->Invalidate();
  testinput::PaintPending();
  testinput::MouseMove(p, Middle(w->Items()->GetItem(0)->BoundRect()));
  PumpPending();
  EXPECT_EQ(p->HotItem(), 0);
  w->Hide();
  PumpPending();
}

// Two lists open down a pop-up's tree, then the tree changes above them
// (an item two levels up removed, the root cleared, the items made anew):
// neither list draws a freed item, and an item added afterwards opens its
// children as before.
TEST_F(AddRemoveButtonsTest, ChangingTheTreeAboveTwoOpenListsLeavesNothingStale) {
  enum class TChange { RemoveTwoLevelsUp, ClearRoot, CreateItemsAnew };
  const struct {
    const char* Name;
    TChange Change;
  } cases[] = {
      {"an item two levels up removed", TChange::RemoveTwoLevelsUp},
      {"the root cleared", TChange::ClearRoot},
      {"the items made anew", TChange::CreateItemsAnew},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto w = MakeList();
    w->Items()->Add()->SetCaption(u"One");
    TATBMenuItem* two = w->Items()->Add();
    two->SetCaption(u"Two");
    two->Add()->SetCaption(u"Two a");
    TATBMenuItem* twoB = two->Add();
    twoB->SetCaption(u"Two b");
    for (const char16_t* t : {u"Two b x", u"Two b y"}) twoB->Add()->SetCaption(t);
    TATBPopupPanel* p = w->PopupPanel();
    p->ArrangeItems();
    w->SetWindowSize();
    w->SetBounds(300, 100, w->Width(), w->Height());
    w->Show();
    PumpPending();
    testinput::MouseMove(p, Middle(w->Items()->GetItem(1)->BoundRect()));
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    TATBPopupPanel* cp = child->PopupPanel();
    testinput::MouseMove(cp, Middle(two->GetItem(1)->BoundRect()));
    PumpPending();
    TATBPopupWindow* grandchild = cp->ItemPopup();
    ASSERT_NE(grandchild, nullptr);
    ASSERT_TRUE(grandchild->Visible());
    ASSERT_EQ(grandchild->PopupPanel()->Items(), twoB);
    switch (c.Change) {
      case TChange::RemoveTwoLevelsUp: w->Items()->RemoveItem(1); break;
      case TChange::ClearRoot: w->Items()->Clear(); break;
      case TChange::CreateItemsAnew: w->CreateItems(); break;
    }
    grandchild->PopupPanel()->Invalidate();
    cp->Invalidate();
    p->Invalidate();
    testinput::PaintPending();
    EXPECT_FALSE(grandchild->Visible());
    EXPECT_FALSE(child->Visible());
    EXPECT_EQ(p->PopupItem(), -1);
    TATBMenuItem* three = w->Items()->Add();
    three->SetCaption(u"Three");
    three->Add()->SetCaption(u"Three a");
    p->ArrangeItems();
    w->SetWindowSize();
    p->Invalidate();
    testinput::PaintPending();
    testinput::MouseMove(p, Middle(three->BoundRect()));
    PumpPending();
    ASSERT_NE(p->ItemPopup(), nullptr);
    EXPECT_TRUE(p->ItemPopup()->Visible());
    EXPECT_EQ(p->ItemPopup()->PopupPanel()->Items(), three);
    w->Hide();
    PumpPending();
  }
}

// The panel is as wide as its widest item, an item with children having
// room for its arrow (30 pixels, its own: not added again for every such
// item), and at least 70, plus the margins.
struct PopupWidthCase {
  std::vector<const char16_t*> Captions;
  std::vector<int> Children;  // per item: how many children it has
};

TEST(AdvToolBarPopupLayout, Widths) {
  EnsureGuiApplication();
  const std::vector<PopupWidthCase> cases = {
      {{u"a", u"bb"}, {0, 0}},
      {{u"Some caption", u"x"}, {2, 1}},
      {{u"A rather longer caption than the others", u"x"}, {0, 3}},
      {{u"p", u"q", u"r"}, {1, 1, 1}},
      {{u"One", u"Two", u"Three", u"Four"}, {1, 1, 1, 1}},
  };
  for (const PopupWidthCase& k : cases) {
    auto w = std::make_unique<TATBPopupWindow>(nullptr);
    w->AfterConstruction();
    w->CreateItems();
    Integer widest = 0;
    TATBPopupPanel* p = w->PopupPanel();
    p->Canvas()->Font()->Assign(p->Font());
    for (size_t i = 0; i < k.Captions.size(); ++i) {
      TATBMenuItem* it = w->Items()->Add();
      it->SetCaption(k.Captions[i]);
      for (int c = 0; c < k.Children[i]; ++c) it->Add();
      widest = std::max(widest, p->Canvas()->TextWidth(it->Caption()) + 7 + (k.Children[i] > 0 ? 30 : 0));
    }
    p->ArrangeItems();
    EXPECT_EQ(p->Width(), std::max(widest, 70) + 4) << StringToUtf8(k.Captions[0]);
    EXPECT_EQ(p->Height(), Integer(k.Captions.size()) * (p->ItemHeight() + 2) + 2);
    w->SetWindowSize();
    EXPECT_EQ(w->Width(), p->Width());
  }
}

TEST(AdvToolBarPopupItems, RemoveItemFreesTheChildAtItsIndex) {
  TATBMenuItem root;
  for (const char16_t* c : {u"a", u"b", u"c"}) root.Add()->SetCaption(c);
  root.GetItem(1)->Add()->SetCaption(u"b1");
  auto captions = [&root] {
    std::vector<String> v;
    for (Integer i = 0; i < root.Count(); ++i) v.push_back(root.GetItem(i)->Caption());
    return v;
  };
  root.RemoveItem(1);
  EXPECT_EQ(captions(), (std::vector<String>{u"a", u"c"}));
  // Bad indexes change nothing.
  root.RemoveItem(-1);
  root.RemoveItem(2);
  EXPECT_EQ(captions(), (std::vector<String>{u"a", u"c"}));
  root.RemoveItem(0);
  root.RemoveItem(0);
  EXPECT_EQ(root.Count(), 0);
  EXPECT_FALSE(root.HasChildren());
}

}  // namespace toolbar

namespace toolbar {

namespace {
// Pixels of the glyph other than its transparent paper found in the
// picture at (X, Y), and how many there are.
std::pair<Integer, Integer> GlyphMatch(TBitmap* Shot, TBitmap* Glyph, Integer X, Integer Y) {
  const TColor paper = Glyph->TransparentColor();
  Integer ink = 0, matched = 0;
  for (Integer y = 0; y < Glyph->Height(); ++y)
    for (Integer x = 0; x < Glyph->Width(); ++x) {
      const TColor p = Glyph->Canvas()->Pixels(x, y);
      if (p == paper) continue;
      ++ink;
      if (Shot->Canvas()->Pixels(X + x, Y + y) == p) ++matched;
    }
  return {matched, ink};
}
}  // namespace

// At 96 and at 144 pixels per inch the pop-up's columns hold what the menu
// glyphs and images of that resolution need: the check glyph of the
// resolution whole inside the icon column, a 24-pixel picture unstretched in
// the image column at 144 (shrunk into it at 96), and the sub-menu arrow of
// the resolution at the item's right end.
TEST(AdvToolBarPopupScale, ColumnsAndGlyphsFollowTheResolution) {
  EnsureGuiApplication();
  testinput::MouseLeaveWindows();
  const Single oldScale = ToolBarDPIScale;
  const bool oldSet = ToolBarScaleSet;
  const TColor green = 0x00FF00;
  struct TCase {
    Integer PPI;
    Integer Check, ArrowWidth;  // the glyphs' sizes at that resolution
    bool PictureFits;
  } cases[] = {{96, 16, 4, false}, {144, 24, 6, true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.PPI);
    ToolBarScaleSet = true;
    ToolBarDPIScale = Single(k.PPI / 96.0);
    auto owner = std::make_unique<TForm>(nullptr);
    owner->AfterConstruction();
    auto* styler = new TCustomAdvMenuStyler(owner.get());
    auto* glow = new TAdvGlowButton(owner.get());
    {
      TBitmap bmp;
      bmp.SetPixelFormat(pf24bit);
      bmp.SetSize(24, 24);
      // Green inside a white border: the border's colour shows through.
      bmp.Canvas()->Brush()->SetColor(clWhite);
      bmp.Canvas()->FillRect(TRect{0, 0, 24, 24});
      bmp.Canvas()->Brush()->SetColor(green);
      bmp.Canvas()->FillRect(TRect{1, 1, 23, 23});
      TMemoryStream stream;
      bmp.SaveToStream(&stream);
      stream.SetPosition(0);
      glow->Picture()->LoadFromStream(&stream);
    }
    auto w = std::make_unique<TATBPopupWindow>(nullptr);
    w->AfterConstruction();
    w->SetBorderStyle(bsNone);
    w->CreateItems();
    TATBPopupPanel* p = w->PopupPanel();
    p->SetAdvMenuStyler(styler);
    p->SetShowIconBar(true);
    TATBMenuItem* shown = w->Items()->Add();
    shown->SetCaption(u"Shown");
    shown->SetAutoCheck(true);
    shown->SetChecked(true);
    shown->SetObjects(glow);
    TATBMenuItem* more = w->Items()->Add();
    more->SetCaption(u"More");
    more->Add()->SetCaption(u"Inside");
    p->ArrangeItems();
    ASSERT_TRUE(p->ShowImageBar());
    w->SetWindowSize();
    w->SetBounds(40, 40, w->Width(), w->Height());
    w->SetVisible(true);
    PumpPending();
    std::unique_ptr<TBitmap> shot = testinput::Grab(p);
    EXPECT_EQ(p->ItemHeight(), 24 * k.PPI / 96);

    // The check glyph of the resolution, whole, centred in the icon column's check box.
    TBitmap* check = styler->Glyphs()->Check();
    ASSERT_TRUE(check != nullptr && !check->Empty());
    EXPECT_EQ(check->Width(), k.Check);
    const TRect item = shown->BoundRect();
    const Integer iconRight = item.Left + styler->IconBar()->Size() * k.PPI / 96;
    const TRect cr{item.Left + 1, item.Top + 1, iconRight - 2, item.Bottom - 1};
    const Integer gx = cr.Left + (cr.Width() - check->Width()) / 2, gy = cr.Top + (cr.Height() - check->Height()) / 2;
    EXPECT_GE(gx, item.Left);
    EXPECT_LE(gx + check->Width(), iconRight) << "inside the icon column";
    const auto [matched, ink] = GlyphMatch(shot.get(), check, gx, gy);
    ASSERT_GT(ink, 0);
    EXPECT_EQ(matched, ink) << "the check glyph";

    // The picture in the image column right of the icon column, and nowhere else.
    const TRect column{iconRight, item.Top, iconRight + 20 * k.PPI / 96, item.Bottom};
    const Integer inColumn = CountIn(shot.get(), column, green);
    if (k.PictureFits) {
      EXPECT_EQ(inColumn, 22 * 22) << "drawn as it is";
    } else {
      EXPECT_GT(inColumn, 0) << "shrunk into the column";
      EXPECT_LT(inColumn, 22 * 22) << "shrunk into the column";
    }
    EXPECT_EQ(CountIn(shot.get(), TRect{0, 0, shot->Width(), shot->Height()}, green), inColumn);

    // The sub-menu arrow of the resolution at the right end of its item.
    TBitmap* arrow = styler->Glyphs()->SubMenu();
    ASSERT_TRUE(arrow != nullptr && !arrow->Empty());
    EXPECT_EQ(arrow->Width(), k.ArrowWidth);
    const TRect br = more->BoundRect();
    const Integer m = (br.Top + br.Bottom - 5) / 2;
    TRect box{br.Right - 8, m, br.Right - 5, m + 6};
    CenterRect(box, arrow->Width(), arrow->Height());
    const auto [arrowMatched, arrowInk] = GlyphMatch(shot.get(), arrow, box.Left, box.Top);
    ASSERT_GT(arrowInk, 0);
    EXPECT_EQ(arrowMatched, arrowInk) << "the arrow glyph";
    w->SetVisible(false);
  }
  ToolBarDPIScale = oldScale;
  ToolBarScaleSet = oldSet;
}

// A checked item's check box is filled in the check colour of the icon bar
// and framed in its check border; the hot item's takes the selected item's
// check colour and is framed in the selected item's border colour, the
// glyph still drawn whole inside the frame. The colours follow the hot item.
TEST(AdvToolBarPopupCheck, TheHotItemsCheckBoxIsFramedInTheSelectedItemsBorder) {
  EnsureGuiApplication();
  testinput::MouseLeaveWindows();
  const TColor red = 0x0000FF, blue = 0xFF0000, yellow = 0x00FFFF, cyan = 0xFFFF00, silver = 0xC0C0C0,
               grey = 0xE0E0E0;
  auto owner = std::make_unique<TForm>(nullptr);
  owner->AfterConstruction();
  auto* styler = new TCustomAdvMenuStyler(owner.get());
  TSelectedItem* si = styler->SelectedItem();
  si->SetColor(silver);
  si->SetColorTo(clNone);
  si->SetBorderColor(red);
  si->SetCheckColor(yellow);
  si->SetCheckColorTo(clNone);
  TIconBar* ib = styler->IconBar();
  ib->SetColor(grey);
  ib->SetColorTo(clNone);
  ib->SetCheckColor(cyan);
  ib->SetCheckColorTo(clNone);
  ib->SetCheckBorder(blue);
  auto w = std::make_unique<TATBPopupWindow>(nullptr);
  w->AfterConstruction();
  w->SetBorderStyle(bsNone);
  w->CreateItems();
  TATBPopupPanel* p = w->PopupPanel();
  p->SetAdvMenuStyler(styler);
  p->SetShowIconBar(true);
  for (const char16_t* caption : {u"First", u"Second"}) {
    TATBMenuItem* it = w->Items()->Add();
    it->SetCaption(caption);
    it->SetAutoCheck(true);
    it->SetChecked(true);
  }
  p->ArrangeItems();
  ASSERT_FALSE(p->ShowImageBar());
  w->SetWindowSize();
  w->SetBounds(40, 40, w->Width(), w->Height());
  w->SetVisible(true);
  PumpPending();
  TBitmap* check = styler->Glyphs()->Check();
  const Integer iconRight = ScaleToolBarSize(ib->Size(), ToolBarDPIScale);
  for (Integer hot : {0, 1}) {
    p->SetHotItem(hot);
    PumpPending();
    ASSERT_EQ(p->HotItem(), hot);
    std::unique_ptr<TBitmap> shot = testinput::Grab(p);
    ASSERT_TRUE(check != nullptr && !check->Empty());
    for (Integer i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << "hot " << hot << ", item " << i);
      const bool isHot = i == hot;
      const TRect item = w->Items()->GetItem(i)->BoundRect();
      const TRect cr{item.Left + 1, item.Top + 1, item.Left + iconRight - 2, item.Bottom - 1};
      const TColor frame = isHot ? red : blue, fill = isHot ? yellow : cyan, ground = isHot ? silver : grey;
      // Every pixel of the box's four edges.
      Integer off = 0;
      for (Integer x = cr.Left; x < cr.Right; ++x)
        for (Integer y : {cr.Top, cr.Bottom - 1}) off += shot->Canvas()->Pixels(x, y) != frame;
      for (Integer y = cr.Top; y < cr.Bottom; ++y)
        for (Integer x : {cr.Left, cr.Right - 1}) off += shot->Canvas()->Pixels(x, y) != frame;
      EXPECT_EQ(off, 0) << "edge pixels not in " << std::hex << frame;
      EXPECT_EQ(shot->Canvas()->Pixels(cr.Left + 1, cr.Top + 1), fill);
      EXPECT_EQ(shot->Canvas()->Pixels(cr.Right - 2, cr.Bottom - 2), fill);
      EXPECT_EQ(shot->Canvas()->Pixels(cr.Right, (cr.Top + cr.Bottom) / 2), ground) << "beside the box";
      const Integer gx = cr.Left + (cr.Width() - check->Width()) / 2, gy = cr.Top + (cr.Height() - check->Height()) / 2;
      const auto [matched, ink] = GlyphMatch(shot.get(), check, gx, gy);
      ASSERT_GT(ink, 0);
      EXPECT_EQ(matched, ink) << "the check glyph";
    }
  }
  w->SetVisible(false);
}


// A pop-up whose own OnHide frees it, closed while its child list is open
// and holds the keys or the activation: Escape in the child list, the
// activation going from the child list to the form, and from the pop-up
// itself to the form. The chain closes as one; nothing of it is read after
// the pop-up went (the child list goes with it, from inside its own key or
// timer handler).
TEST_F(AddRemoveButtonsTest, APopupFreedByItsOwnOnHideWhileItsChildListIsOpen) {
  enum class THow { EscapeInTheChild, ChildLosesTheActivation, PopupLosesTheActivation };
  const struct {
    const char* Name;
    THow How;
  } cases[] = {
      {"Escape in the child list, then in the pop-up", THow::EscapeInTheChild},
      {"the child list losing the activation", THow::ChildLosesTheActivation},
      {"the pop-up losing the activation", THow::PopupLosesTheActivation},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    auto* w = new TATBPopupWindow(nullptr);
    w->AfterConstruction();
    w->SetBorderIcons({});
    w->SetBorderStyle(bsNone);
    w->SetFormStyle(fsStayOnTop);
    w->CreateItems();
    w->Items()->Add()->SetCaption(u"One");
    TATBMenuItem* two = w->Items()->Add();
    two->SetCaption(u"Two");
    for (const char16_t* c : {u"Two a", u"Two b"}) two->Add()->SetCaption(c);
    w->PopupPanel()->ArrangeItems();
    w->SetWindowSize();
    w->SetBounds(700, 100, w->Width(), w->Height());
    bool freed = false;
    w->OnHide = [pw = &w, pf = &freed](TObject*) {
      if (*pf) return;
      *pf = true;
      TATBPopupWindow* victim = *pw;
      *pw = nullptr;
      delete victim;
    };
    w->Show();
    PumpPending();
    TATBPopupPanel* p = w->PopupPanel();
    ASSERT_TRUE(p->CanFocus());
    p->SetFocus();
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), w->Handle());
    TATBPopupWindow* child = nullptr;
    if (k.How == THow::PopupLosesTheActivation) {
      testinput::MouseMove(p, Middle(two->BoundRect()));
      PumpPending();
      child = p->ItemPopup();
    } else {
      for (Word key : {VK_DOWN, VK_DOWN, VK_RIGHT}) testinput::KeyPress(key);
      PumpPending();
      child = p->ItemPopup();
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(child->PopupPanel()->Focused()) << "the child list takes the keys";
    }
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    if (k.How == THow::EscapeInTheChild) {
      // One list per Escape: the child list, then the pop-up.
      testinput::KeyPress(VK_ESCAPE);
      Settle();
      ASSERT_FALSE(freed);
      EXPECT_FALSE(child->Visible());
      EXPECT_TRUE(p->Focused());
      testinput::KeyPress(VK_ESCAPE);
    } else {
      testinput::Click(Form.get(), TPoint{500, 250});
    }
    Settle();
    EXPECT_TRUE(freed) << "the chain closed";
    delete w;  // when it did not hide
    PumpPending();
  }
}

// The controls' list shows an image column while a control in it has an
// image; once none has one (the image taken away), the list opened again
// is as it was before there was any: no empty column, no wider list.
TEST_F(AddRemoveButtonsTest, TheImageColumnGoesWithTheLastImage) {
  std::unique_ptr<TImageList> images = SolidList(16, {clRed});
  ToolBar->SetImages(images.get());
  PumpPending();
  // The controls' list opened and closed again: its panel's image column and width.
  auto open = [this](bool& ImageBar, Integer& Width) {
    testinput::MouseLeaveWindows();
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    TATBPopupWindow* controls = OpenControls(list);
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->Visible());
    ImageBar = controls->PopupPanel()->ShowImageBar();
    Width = controls->Width();
    EscapeOut(1);
  };
  bool bar0 = true;
  Integer width0 = 0;
  open(bar0, width0);
  EXPECT_FALSE(bar0) << "no control has an image";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    Buttons[0]->SetImageIndex(0);
    PumpPending();
    bool bar = false;
    Integer width = 0;
    open(bar, width);
    EXPECT_TRUE(bar) << "a control has an image";
    Buttons[0]->SetImageIndex(-1);
    PumpPending();
    open(bar, width);
    EXPECT_FALSE(bar) << "the image went";
    EXPECT_EQ(width, width0);
  }
}

// An application that frees the toolbar's form as a control is shown or
// hidden from the keyboard (Space or Enter on its item of the controls'
// list): nothing of the lists, the option window or the toolbar is read
// afterwards.
TEST_F(AddRemoveButtonsTest, TheFormFreedAsAKeyTogglesAControl) {
  for (Word key : {VK_SPACE, VK_RETURN}) {
    SCOPED_TRACE(key == VK_SPACE ? "Space" : "Enter");
    if (!Form) {
      Clock.reset();
      SetUp();
    }
    bool freed = false;
    ToolBar->OnControlVisibleChange = [this, &freed](TObject*, TControl*) {
      if (freed) return;
      freed = true;
      Form.reset();
    };
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RETURN);
    PumpPending();
    ASSERT_NE(p->AddAndRemovePopup(), nullptr);
    ASSERT_TRUE(p->AddAndRemovePopup()->Visible());
    testinput::KeyPress(VK_RIGHT);
    PumpPending();
    TATBPopupWindow* controls = p->AddAndRemovePopup()->PopupPanel()->ItemPopup();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->PopupPanel()->Focused());
    testinput::KeyPress(key);
    Settle();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(Form);
    Buttons.clear();
  }
}


// The application frees a pop-up (or its panel) from the events its
// activation raises: the window's OnActivate and the panel's OnEnter as it
// shows and takes the activation, the window's OnDeactivate as a click goes
// to the form. Nothing of what went is read after.
namespace {
enum class TActivationEvent { Activate, Enter, Deactivate };
struct TActivationCase {
  const char* Name;
  TActivationEvent Event;
  bool Panel;  // the victim is the panel, not the window
};
const TActivationCase ActivationCases[] = {
    {"OnActivateFreesTheWindow", TActivationEvent::Activate, false},
    {"OnEnterFreesTheWindow", TActivationEvent::Enter, false},
    {"OnEnterFreesThePanel", TActivationEvent::Enter, true},
    {"OnDeactivateFreesTheWindow", TActivationEvent::Deactivate, false},
};

class APopupFreedFromItsActivationEvents : public AddRemoveButtonsTest,
                                           public ::testing::WithParamInterface<TActivationCase> {};
}  // namespace

TEST_P(APopupFreedFromItsActivationEvents, IsNotTouchedAfterwards) {
  const TActivationCase& k = GetParam();
  testinput::MouseLeaveWindows();
  auto* w = new TATBPopupWindow(nullptr);
  w->AfterConstruction();
  w->SetBorderIcons({});
  w->SetBorderStyle(bsNone);
  w->SetFormStyle(fsStayOnTop);
  w->CreateItems();
  for (const char16_t* c : {u"One", u"Two"}) w->Items()->Add()->SetCaption(c);
  w->PopupPanel()->ArrangeItems();
  w->SetWindowSize();
  w->SetBounds(700, 100, w->Width(), w->Height());
  bool freed = false;
  const TNotifyEvent free = [&w, &freed, panel = k.Panel](TObject*) {
    if (freed) return;
    freed = true;
    if (panel) {
      delete w->PopupPanel();
      return;
    }
    TATBPopupWindow* victim = w;
    w = nullptr;
    delete victim;
  };
  const bool onShow = k.Event == TActivationEvent::Activate || k.Event == TActivationEvent::Enter;
  auto arm = [&] {
    if (k.Event == TActivationEvent::Activate) w->OnActivate = free;
    if (k.Event == TActivationEvent::Deactivate) w->OnDeactivate = free;
    if (k.Event == TActivationEvent::Enter) w->PopupPanel()->OnEnter = free;
  };
  if (onShow) arm();
  w->Show();
  PumpPending();
  if (w != nullptr && w->PopupPanel() != nullptr && w->PopupPanel()->CanFocus()) {
    w->PopupPanel()->SetFocus();
    PumpPending();
  }
  if (!onShow) {
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(GetActiveWindow(), w->Handle());
    arm();
    testinput::Click(Form.get(), TPoint{500, 250});
  }
  Settle();
  EXPECT_TRUE(freed) << "the event ran";
  if (w != nullptr) {
    EXPECT_NE(w->PopupPanel(), nullptr) << "a window whose panel went takes an empty one";
  }
  delete w;
  PumpPending();
}

INSTANTIATE_TEST_SUITE_P(Popup, APopupFreedFromItsActivationEvents, ::testing::ValuesIn(ActivationCases),
                         [](const ::testing::TestParamInfo<TActivationCase>& I) { return std::string(I.param.Name); });

// The lists draw in the colours of the toolbar's menu styler, a component
// of the application's: freed while the lists show (as a control's item is
// toggled by key, or from elsewhere), the lists draw on without it.
TEST_F(AddRemoveButtonsTest, TheMenuStylerFreedWhileTheListsShow) {
  for (bool fromTheEvent : {false, true}) {
    SCOPED_TRACE(fromTheEvent ? "from OnControlVisibleChange" : "while they show");
    testinput::MouseLeaveWindows();
    auto* styler = new TCustomZadEdevAziStyler(Form.get());
    auto* menuStyler = new TAdvMenuStyler(Form.get());
    styler->SetAdvMenuStyler(menuStyler);
    Panel->SetToolBarStyler(styler);
    PumpPending();
    ASSERT_EQ(ToolBar->CurrentToolBarStyler(), styler);
    bool freed = false;
    const auto freeStyler = [&] {
      if (freed) return;
      freed = true;
      delete menuStyler;
    };
    ToolBar->OnControlVisibleChange = [&](TObject*, TControl*) {
      if (fromTheEvent) freeStyler();
    };
    ToolBar->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
    ASSERT_NE(p, nullptr);
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RETURN);
    PumpPending();
    TATBPopupWindow* list = p->AddAndRemovePopup();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->PopupPanel()->AdvMenuStyler(), menuStyler);
    testinput::KeyPress(VK_RIGHT);
    PumpPending();
    TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->Visible());
    if (fromTheEvent) testinput::KeyPress(VK_SPACE);
    else freeStyler();
    EXPECT_TRUE(freed);
    // The lists draw again, a hot item moved by key and both repainted.
    testinput::KeyPress(VK_DOWN);
    list->PopupPanel()->Invalidate();
    controls->PopupPanel()->Invalidate();
    testinput::PaintPending();
    EscapeOut(2);
    EXPECT_FALSE(ToolBar->OptionWindow()->Visible());
    Panel->SetToolBarStyler(nullptr);
    delete styler;
    PumpPending();
  }
}


// A panel given other items (the application's own tree, not the window's)
// while a child list shows children of the old ones: the child list closes
// and the panel's hot and open items start afresh; the old tree, freed by
// the application, is not drawn again.
TEST_F(AddRemoveButtonsTest, ItemsSwitchedWhileAChildListShowsTheOldOnes) {
  auto w = std::make_unique<TATBPopupWindow>(nullptr);
  w->AfterConstruction();
  w->SetBorderIcons({});
  w->SetBorderStyle(bsNone);
  w->SetFormStyle(fsStayOnTop);
  auto make = [](std::initializer_list<const char16_t*> Captions) {
    auto root = std::make_unique<TATBMenuItem>();
    for (const char16_t* c : Captions) {
      TATBMenuItem* it = root->Add();
      it->SetCaption(c);
      for (const char16_t* sub : {u"a", u"b"}) it->Add()->SetCaption(sub);
    }
    return root;
  };
  auto first = make({u"One", u"Two", u"Three"});
  auto second = make({u"Four"});
  TATBPopupPanel* p = w->PopupPanel();
  p->SetItems(first.get());
  w->SetWindowSize();
  w->SetBounds(300, 100, w->Width(), w->Height());
  w->Show();
  PumpPending();
  testinput::MouseMove(p, Middle(first->GetItem(2)->BoundRect()));
  PumpPending();
  TATBPopupWindow* child = p->ItemPopup();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->Visible());
  ASSERT_EQ(child->PopupPanel()->Items(), first->GetItem(2));
  p->SetItems(second.get());
  first.reset();
  w->SetWindowSize();
  EXPECT_FALSE(child->Visible()) << "the child list showed the old items";
  EXPECT_EQ(p->PopupItem(), -1);
  EXPECT_LT(p->HotItem(), second->Count());
  child->PopupPanel()->Invalidate();
  p->Invalidate();
  testinput::PaintPending();
  // The new item opens its own children.
  testinput::MouseMove(p, Middle(second->GetItem(0)->BoundRect()));
  PumpPending();
  ASSERT_NE(p->ItemPopup(), nullptr);
  EXPECT_TRUE(p->ItemPopup()->Visible());
  EXPECT_EQ(p->ItemPopup()->PopupPanel()->Items(), second->GetItem(0));
  w->Hide();
  PumpPending();
}

// A list of the application's own (no toolbar) shown on a monitor of
// another resolution than the primary's: its child list, opened there for
// the first time, is measured at that monitor's resolution, as it is every
// later time: items of that monitor's height, the same size each time, and
// kept on the work area by that size.
TEST_F(AddRemoveButtonsTest, AChildListOpenedFirstOnAnotherResolutionIsMeasuredThere) {
  using monitors_internal::TVirtualMonitor;
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(testing::Message() << ppi << " PPI");
    const TScopedMonitors monitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true},
                                    {u"B", TRect{1000, 0, 2000, 800}, TRect{1000, 0, 2000, 760}, ppi, false}});
    auto w = MakeList();
    TATBMenuItem* parent = w->Items()->Add();
    parent->SetCaption(u"Documents");
    for (const char16_t* c : {u"First", u"Second", u"Third"}) parent->Add()->SetCaption(c);
    w->Items()->Add()->SetCaption(u"One");
    TATBPopupPanel* p = w->PopupPanel();
    // Low on the monitor: the child list is moved up to stay on its work
    // area, by its size where it opens.
    w->SetBounds(1100, 680, 10, 10);
    PumpPending();
    p->ArrangeItems();
    w->SetWindowSize();
    std::vector<std::pair<Integer, Integer>> sizes;  // the child list's item height and window height
    for (int k = 0; k < 2; ++k) {
      testinput::MouseLeaveWindows();
      w->Show();
      PumpPending();
      testinput::MouseMove(p, Middle(parent->BoundRect()));
      PumpPending();
      TATBPopupWindow* child = p->ItemPopup();
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(child->Visible());
      EXPECT_GE(child->Left(), 1000) << "on the list's monitor";
      EXPECT_EQ(child->Top() + child->Height() + 2, 760) << "moved up just onto the work area, opening " << k;
      sizes.emplace_back(child->PopupPanel()->ItemHeight(), child->Height());
      const Integer rows = child->PopupPanel()->ItemHeight() * 3 + 2 * 4;
      EXPECT_EQ(child->PopupPanel()->Height(), rows) << "opening " << k;
      EXPECT_EQ(child->Height(), child->PopupPanel()->Height()) << "opening " << k;
      w->Hide();
      PumpPending();
    }
    EXPECT_EQ(p->ItemHeight(), ScaleToolBarSize(24, Single(ppi / 96.0)));
    EXPECT_EQ(sizes[0].first, ScaleToolBarSize(24, Single(ppi / 96.0))) << "the first opening";
    EXPECT_EQ(sizes[0], sizes[1]) << "the first opening and the second";
  }
}

// The monitor the lists show on changes its resolution while a list and
// its child list show: both are measured again there, and the child list
// still stands beside the item it was opened from (it does not cover the
// list, whose rows grew), or it closed.
TEST_F(AddRemoveButtonsTest, AResolutionChangeWhileAListAndItsChildListShow) {
  using monitors_internal::TVirtualMonitor;
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(testing::Message() << ppi << " PPI");
    const TScopedMonitors monitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true}});
    auto w = MakeList();
    w->Items()->Add()->SetCaption(u"One");
    TATBMenuItem* parent = w->Items()->Add();
    parent->SetCaption(u"Documents");
    for (const char16_t* c : {u"First", u"Second", u"Third"}) parent->Add()->SetCaption(c);
    TATBPopupPanel* p = ShowList(*w);
    testinput::MouseMove(p, Middle(parent->BoundRect()));
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    monitors_internal::SetVirtualMonitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, ppi, true}});
    PumpPending();
    const Integer rows = ScaleToolBarSize(24, Single(ppi / 96.0));
    EXPECT_EQ(p->ItemHeight(), rows);
    EXPECT_EQ(w->Height(), p->Height());
    if (p->ItemPopup() == nullptr || !p->ItemPopup()->Visible()) continue;
    ASSERT_EQ(p->ItemPopup(), child);
    EXPECT_EQ(child->PopupPanel()->ItemHeight(), rows);
    EXPECT_EQ(child->Height(), child->PopupPanel()->Height());
    const TRect r = parent->BoundRect();
    const TPoint beside = p->ClientToScreen(TPoint{r.Right + 2, r.Top});
    EXPECT_EQ(child->Left(), beside.X) << "beside its item, the list " << w->Left() << ".." << w->Left() + w->Width();
    EXPECT_EQ(child->Top(), beside.Y) << "at its item's top";
    w->Hide();
    PumpPending();
  }
}

// Letters, digits and function keys typed while the keys are in a child
// list choose nothing: no control is shown or hidden, the same row stays
// lit and both lists stay open.
TEST_F(AddRemoveButtonsTest, LettersDigitsAndFunctionKeysInAChildListDoNothing) {
  ToolBar->OptionIndicatorClick();
  PumpPending();
  TControlSelectorPanel* p = ToolBar->OptionWindowPanel();
  ASSERT_NE(p, nullptr);
  for (Word k : {VK_DOWN, VK_RETURN, VK_RIGHT}) {
    testinput::KeyPress(k);
    PumpPending();
  }
  TATBPopupWindow* list = p->AddAndRemovePopup();
  ASSERT_NE(list, nullptr);
  TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->Visible());
  testinput::KeyPress(VK_DOWN);
  PumpPending();
  ASSERT_EQ(controls->PopupPanel()->HotItem(), 1);
  std::vector<Word> keys;
  for (Word k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (Word k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (Word k = VK_F1; k <= VK_F12; ++k) keys.push_back(k);
  for (Word k : keys) {
    SCOPED_TRACE(testing::Message() << "key " << k);
    testinput::KeyPress(k);
    Settle();
    ASSERT_TRUE(controls->Visible());
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(controls->PopupPanel()->HotItem(), 1);
  }
  EXPECT_TRUE(VisibleChanges.empty());
  for (TZadEdevAziButton* b : Buttons) EXPECT_TRUE(b->Visible());
}

// The toolbar stands low on a monitor of 120 or 144 PPI beside a 96
// primary, and "Add or Remove Buttons" opens its list for the first time:
// the list is measured there, and it is kept on that monitor's work area by
// the size it has there, not the one it had before it moved.
TEST_F(AddRemoveButtonsTest, TheListOpenedFirstOnAnotherResolutionKeepsInsideTheWorkArea) {
  using monitors_internal::TVirtualMonitor;
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(testing::Message() << ppi << " PPI");
    const TScopedMonitors monitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true},
                                    {u"B", TRect{1000, 0, 2000, 800}, TRect{1000, 0, 2000, 760}, ppi, false}});
    testinput::MouseLeaveWindows();
    Form->SetBounds(1100, 730, 600, 300);
    PumpPending();
    TATBPopupWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(list->PopupPanel()->ItemHeight(), ScaleToolBarSize(24, Single(ppi / 96.0)));
    EXPECT_EQ(list->Height(), list->PopupPanel()->Height());
    EXPECT_GE(list->Left(), 1000) << "on the toolbar's monitor";
    EXPECT_LE(list->Top() + list->Height(), 760) << "inside the work area: top " << list->Top() << ", height "
                                                 << list->Height();
    EscapeOut(1);
    // The next round makes the list anew, on the primary first.
    delete list;
    PumpPending();
    ASSERT_EQ(ToolBar->OptionWindowPanel()->AddAndRemovePopup(), nullptr);
  }
}

// The resolution changes under a list and its open child list, and the
// application frees the list (and the child list with it) from the OnResize
// that measuring them again runs, of either window or either panel:
// nothing that went is read afterwards.
TEST_F(AddRemoveButtonsTest, AListFreedFromAnOnResizeOfAResolutionChange) {
  using monitors_internal::TVirtualMonitor;
  enum class TWhere { List, ListPanel, Child, ChildPanel };
  const struct {
    const char* Name;
    TWhere Where;
  } cases[] = {{"the list's OnResize", TWhere::List},
               {"the list's panel's OnResize", TWhere::ListPanel},
               {"the child list's OnResize", TWhere::Child},
               {"the child list's panel's OnResize", TWhere::ChildPanel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScopedMonitors monitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true}});
    auto w = MakeList();
    TATBMenuItem* parent = w->Items()->Add();
    parent->SetCaption(u"Documents");
    for (const char16_t* t : {u"First", u"Second"}) parent->Add()->SetCaption(t);
    TATBPopupPanel* p = ShowList(*w);
    testinput::MouseMove(p, Middle(parent->BoundRect()));
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    TDestroyWatch gone(w.get());
    const auto free = [&w](TObject*) { w.reset(); };
    switch (c.Where) {
      case TWhere::List: w->OnResize = free; break;
      case TWhere::ListPanel: p->OnResize = free; break;
      case TWhere::Child: child->OnResize = free; break;
      case TWhere::ChildPanel: child->PopupPanel()->OnResize = free; break;
    }
    monitors_internal::SetVirtualMonitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 144, true}});
    PumpPending();
    EXPECT_TRUE(gone.Gone()) << "the handler ran";
    w.reset();
    PumpPending();
  }
}

// Three levels open by keyboard ("Documents" > "Recent" > its files) when
// the monitor changes its resolution: each child list stands beside the
// item it was opened from, measured at the new resolution, and the keys
// go on working in the innermost one.
TEST_F(AddRemoveButtonsTest, AResolutionChangeWithAChildsChildOpen) {
  using monitors_internal::TVirtualMonitor;
  const TScopedMonitors monitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 96, true}});
  auto w = MakeList();
  TATBMenuItem* docs = w->Items()->Add();
  docs->SetCaption(u"Documents");
  TATBMenuItem* recent = docs->Add();
  recent->SetCaption(u"Recent");
  docs->Add()->SetCaption(u"Shared");
  for (const char16_t* t : {u"One.txt", u"Two.txt", u"Three.txt"}) recent->Add()->SetCaption(t);
  TATBPopupPanel* p = ShowList(*w);
  if (p->CanFocus()) p->SetFocus();
  for (Word k : {VK_DOWN, VK_RIGHT, VK_RIGHT}) {
    testinput::KeyPress(k);
    PumpPending();
  }
  TATBPopupWindow* child = p->ItemPopup();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->Visible());
  TATBPopupWindow* grandchild = child->PopupPanel()->ItemPopup();
  ASSERT_NE(grandchild, nullptr);
  ASSERT_TRUE(grandchild->Visible());
  ASSERT_TRUE(grandchild->PopupPanel()->Focused());
  monitors_internal::SetVirtualMonitors({{u"A", TRect{0, 0, 1000, 800}, TRect{0, 0, 1000, 760}, 144, true}});
  PumpPending();
  const Integer rows = ScaleToolBarSize(24, 1.5f);
  const struct {
    const char* Name;
    TATBPopupPanel* From;
    TATBMenuItem* Item;
    TATBPopupWindow* List;
  } levels[] = {{"the child list", p, docs, child}, {"the child's child", child->PopupPanel(), recent, grandchild}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.Name);
    ASSERT_TRUE(l.List->Visible());
    EXPECT_EQ(l.List->PopupPanel()->ItemHeight(), rows);
    EXPECT_EQ(l.List->Height(), l.List->PopupPanel()->Height());
    const TRect r = l.Item->BoundRect();
    const TPoint beside = l.From->ClientToScreen(TPoint{r.Right + 2, r.Top});
    EXPECT_EQ(l.List->Left(), beside.X);
    EXPECT_EQ(l.List->Top(), beside.Y);
  }
  testinput::KeyPress(VK_DOWN);
  PumpPending();
  EXPECT_EQ(grandchild->PopupPanel()->HotItem(), 1);
  testinput::KeyPress(VK_LEFT);
  PumpPending();
  EXPECT_FALSE(grandchild->Visible());
  EXPECT_TRUE(child->Visible());
  EXPECT_EQ(child->PopupPanel()->HotItem(), 0);
  w->Hide();
  PumpPending();
}

}  // namespace toolbar
