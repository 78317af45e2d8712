// Keys and a toolbar menu bar. A typed character is never taken for a key
// code: as codes the letters p to z are F1 to F11 and a to o the numeric
// keypad's keys, so a character tested as a shortcut runs those items. And
// the shortcuts of a frame's menus work while its MDI child or a second
// form holds the focus, on the frame's own menu bar and on a toolbar menu
// bar, as the class library asks the main form after the focused one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/OwnApplication.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/OptionSelector.h"

namespace toolbar {
namespace menukeys_test {

// Every key code that a typed character could be mistaken for: the numeric
// keypad (a to o), F1 to F24 (p to z, and on a ribbon page the digits and
// capitals raised by 64).
constexpr Word FirstCode = VK_NUMPAD0, LastCode = VK_F1 + 23;  // F24

class ToolBarMenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    ResetKeyboardState();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 500, 240);
    Menu = new TMainMenu(Form.get());
    // Captions without accelerators: while the bar tracks, no letter opens a menu.
    TMenuItem* keys = Add(Menu->Items(), u"Keys");
    for (Word code = FirstCode; code <= LastCode; ++code) {
      TMenuItem* i = Add(keys, u"Key " + IntToStr(code));
      i->SetShortCut(::ShortCut(code, {}));
      i->OnClick = [this, code](TObject*) { ++Ran[code]; };
    }
    Add(Menu->Items(), u"More");
    Tb = new TZadEdevAzi(Form.get());
    Tb->SetParent(Form.get());
    Tb->SetMenu(Menu);
    Button = new TButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetBounds(10, 100, 90, 26);
    Button->SetCaption(u"Push");
    Entry = new TEdit(Form.get());
    Entry->SetParent(Form.get());
    Entry->SetBounds(120, 100, 200, 24);
    // A glow button on a toolbar of its own (without a menu).
    Tools = new TZadEdevAzi(Form.get());
    Tools->SetParent(Form.get());
    Tools->SetTop(160);
    Glow = new TAdvGlowButton(Form.get());
    Glow->SetCaption(u"Glow");
    Glow->SetParent(Tools);
    Glow->OnClick = [this](TObject*) { ++GlowClicks; };
    Form->Show();
    PumpPending();
  }
  void TearDown() override {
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
  // The items that ran, as "code x times".
  std::vector<String> RanItems() const {
    std::vector<String> v;
    for (const auto& [code, n] : Ran) v.push_back(IntToStr(code) + u" x" + IntToStr(n));
    return v;
  }

  enum class TFocus { Button, Edit, TrackingBar, IdleBar, GlowButton };
  static const char* Name(TFocus F) {
    switch (F) {
      case TFocus::Button: return "a push button";
      case TFocus::Edit: return "an edit";
      case TFocus::TrackingBar: return "the bar tracking after Alt";
      case TFocus::IdleBar: return "the idle bar";
      case TFocus::GlowButton: return "a glow button on a toolbar";
    }
    return "";
  }
  void Focus(TFocus F) {
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    switch (F) {
      case TFocus::Button: Button->SetFocus(); break;
      case TFocus::Edit: Entry->SetFocus(); break;
      case TFocus::TrackingBar:
        Button->SetFocus();
        // Tracking as Alt starts it, without the loop that waits for its end.
        Tb->StartMenuLoop(nullptr);
        break;
      case TFocus::IdleBar: Tb->SetFocus(); break;
      case TFocus::GlowButton: Glow->SetFocus(); break;
    }
    PumpPending();
  }

  std::unique_ptr<TForm> Form;
  TMainMenu* Menu = nullptr;
  TZadEdevAzi* Tb = nullptr;
  TButton* Button = nullptr;
  TEdit* Entry = nullptr;
  TZadEdevAzi* Tools = nullptr;
  TAdvGlowButton* Glow = nullptr;
  int GlowClicks = 0;
  std::map<Word, int> Ran;
};

// Every letter (small and capital) and digit, typed with each kind of
// focus, runs no item; each function key runs its own item once.
TEST_F(ToolBarMenuKeys, ALetterIsALetterAndAFunctionKeyAKey) {
  for (TFocus f : {TFocus::Button, TFocus::Edit, TFocus::TrackingBar, TFocus::IdleBar, TFocus::GlowButton}) {
    SCOPED_TRACE(Name(f));
    Ran.clear();
    Entry->SetText(u"");
    Focus(f);
    ASSERT_EQ(Tb->InMenuLoop(), f == TFocus::TrackingBar);
    if (f == TFocus::GlowButton) {
      ASSERT_TRUE(Glow->Focused());
    }
    String typed;
    for (Char c = u'a'; c <= u'z'; ++c) {
      testinput::KeyPress(Word(c - u'a' + u'A'));
      typed += c;
    }
    for (Char c = u'0'; c <= u'9'; ++c) {
      testinput::KeyPress(Word(c));
      typed += c;
    }
    for (Char c = u'A'; c <= u'Z'; ++c) {
      testinput::KeyDownText(Word(c), String(1, c), TShiftState{ssShift});
      testinput::KeyUp(Word(c), TShiftState{ssShift});
      typed += c;
    }
    PumpPending();
    EXPECT_EQ(RanItems(), std::vector<String>{}) << "typed characters ran items";
    EXPECT_EQ(GlowClicks, 0) << "a typed character clicked the glow button";
    if (f == TFocus::Edit) {
      EXPECT_EQ(Entry->Text(), typed) << "the keys arrived";
    }
    EXPECT_EQ(Tb->InMenuLoop(), f == TFocus::TrackingBar) << "no letter ended or started the tracking";
    // F10 is the menu key; the others are shortcuts wherever the focus is.
    std::map<Word, int> expected;
    for (Word k = VK_F1; k <= VK_F12; ++k) {
      if (k == VK_F10) continue;
      testinput::KeyPress(k);
      PumpPending();
      expected[k] = 1;
    }
    EXPECT_EQ(Ran, expected);
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
  }
}

// The toolbar's option popup and its lists take the keys as a menu does:
// with any of them holding the keys, a typed letter, digit or capital (and
// the characters whose codes are the arrows) runs no item of the form's
// menu, switches no control and moves or closes nothing.
TEST_F(ToolBarMenuKeys, ACharacterTypedInAToolBarPopupRunsNothing) {
  Tools->SetAutoOptionMenu(true);
  PumpPending();
  Tools->OptionIndicatorClick();
  PumpPending();
  TControlSelectorPanel* options = Tools->OptionWindowPanel();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->Focused());
  testinput::KeyPress(VK_DOWN);
  PumpPending();
  ASSERT_TRUE(options->AddAndRemoveHot());
  const auto typeAll = [] {
    for (Char c = u'a'; c <= u'z'; ++c) testinput::KeyPress(Word(c - u'a' + u'A'));
    for (Char c = u'0'; c <= u'9'; ++c) testinput::KeyPress(Word(c));
    for (Char c = u'A'; c <= u'Z'; ++c) {
      testinput::KeyDownText(Word(c), String(1, c), TShiftState{ssShift});
      testinput::KeyUp(Word(c), TShiftState{ssShift});
    }
    // '%', '&', '(' and the apostrophe: as codes Left, Up, Down and Right.
    for (const auto& [key, text] : {std::pair<Word, const char16_t*>{Word('5'), u"%"},
                                    {Word('7'), u"&"},
                                    {Word('9'), u"("}}) {
      testinput::KeyDownText(key, text, TShiftState{ssShift});
      testinput::KeyUp(key, TShiftState{ssShift});
    }
    testinput::KeyDownText(VK_OEM_7, u"'");
    testinput::KeyUp(VK_OEM_7);
    PumpPending();
  };
  // The option window with its entry lit, then the toolbar's list, then the
  // controls' list, each holding the keys.
  typeAll();
  EXPECT_EQ(RanItems(), std::vector<String>{}) << "in the option window";
  EXPECT_TRUE(Tools->OptionWindow()->Visible());
  EXPECT_TRUE(options->AddAndRemoveHot());
  testinput::KeyPress(VK_RETURN);
  PumpPending();
  TATBPopupWindow* list = options->AddAndRemovePopup();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->PopupPanel()->Focused());
  typeAll();
  EXPECT_EQ(RanItems(), std::vector<String>{}) << "in the toolbar's list";
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->PopupPanel()->HotItem(), 0);
  EXPECT_TRUE(list->PopupPanel()->ItemPopup() == nullptr || !list->PopupPanel()->ItemPopup()->Visible());
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->PopupPanel()->Focused());
  typeAll();
  EXPECT_EQ(RanItems(), std::vector<String>{}) << "in the controls' list";
  EXPECT_TRUE(controls->Visible());
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(controls->PopupPanel()->HotItem(), 0);
  EXPECT_TRUE(Glow->Visible()) << "a character switched the control";
  EXPECT_EQ(GlowClicks, 0);
  // The keys of the list still work: Space switches the control.
  testinput::KeyPress(VK_SPACE);
  PumpPending();
  EXPECT_FALSE(Glow->Visible());
  testinput::KeyPress(VK_ESCAPE);
  testinput::KeyPress(VK_ESCAPE);
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
}

// A character that reaches the bar as a dialog character, as from a push
// button, is matched as a character only: its menu never sees it as a key.
TEST_F(ToolBarMenuKeys, ADialogCharacterIsNoShortCut) {
  for (Char c : String(u"pqrstuvwxyz0123456789abcdefghijklmnoABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    Tb->Perform(CM_DIALOGCHAR, WPARAM(c), 0);
    Tb->Perform(CM_DIALOGCHAR, WPARAM(c), LPARAM(1) << 29);  // with Alt
  }
  EXPECT_EQ(RanItems(), std::vector<String>{});
}

// The frame's shortcuts while another form holds the focus.
class FrameShortCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    ResetKeyboardState();
  }
  void TearDown() override { PumpPending(); }
};

TEST_F(FrameShortCuts, WorkWhileAnMdiChildOrASecondFormHasTheFocus) {
  enum class TBar { FormMenu, ToolBar };
  enum class TOther { MdiChild, SecondForm };
  struct TCase {
    const char* Name;
    TBar Bar;
    TOther Other;
    bool OtherHasTheKey;  // the focused form's own menu has Ctrl+N too: it wins
    bool FrameDisabled;   // a modal dialog over the frame keeps its keys
    int FrameRuns, OtherRuns;
    bool FrameIsMain = true;  // else the application's main form is another one
  } cases[] = {
      {"form menu, MDI child", TBar::FormMenu, TOther::MdiChild, false, false, 1, 0},
      {"toolbar menu bar, MDI child", TBar::ToolBar, TOther::MdiChild, false, false, 1, 0},
      {"form menu, second form", TBar::FormMenu, TOther::SecondForm, false, false, 1, 0},
      {"toolbar menu bar, second form", TBar::ToolBar, TOther::SecondForm, false, false, 1, 0},
      {"the child's own shortcut first", TBar::ToolBar, TOther::MdiChild, true, false, 0, 1},
      {"the second form's own shortcut first", TBar::FormMenu, TOther::SecondForm, true, false, 0, 1},
      {"a disabled main form keeps its keys", TBar::ToolBar, TOther::SecondForm, false, true, 0, 0},
      {"form menu, MDI child of a frame that is not the main form", TBar::FormMenu, TOther::MdiChild, false, false, 1, 0,
       false},
      {"toolbar menu bar, MDI child of a frame that is not the main form", TBar::ToolBar, TOther::MdiChild, false, false,
       1, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto frame = std::make_unique<TForm>(nullptr);
    frame->AfterConstruction();
    frame->SetBounds(60, 60, 640, 420);
    frame->SetCaption(u"Frame");
    if (c.Other == TOther::MdiChild) frame->SetFormStyle(fsMDIForm);
    auto launcher = std::make_unique<TForm>(nullptr);
    launcher->AfterConstruction();
    launcher->SetBounds(700, 60, 200, 120);
    TOwnApplication app(c.FrameIsMain ? frame.get() : launcher.get());
    if (!c.FrameIsMain) launcher->Show();
    int frameRuns = 0, otherRuns = 0;
    auto* menu = new TMainMenu(frame.get());
    auto* file = new TMenuItem(frame.get());
    file->SetCaption(u"&File");
    menu->Items()->Add(file);
    auto* item = new TMenuItem(frame.get());
    item->SetCaption(u"&New");
    item->SetShortCut(::ShortCut(Word('N'), TShiftState{ssCtrl}));
    item->OnClick = [&](TObject*) { ++frameRuns; };
    file->Add(item);
    if (c.Bar == TBar::FormMenu) {
      frame->SetMenu(menu);
    } else {
      auto* panel = new TAdvDockPanel(frame.get());
      panel->SetParent(frame.get());
      panel->SetAlign(daTop);
      auto* tb = new TZadEdevAzi(frame.get());
      tb->SetParent(panel);
      tb->SetMenu(menu);
    }
    frame->Show();
    PumpPending();
    TForm* other = nullptr;
    std::unique_ptr<TForm> second;
    if (c.Other == TOther::MdiChild) {
      other = new TForm(frame.get());
      other->AfterConstruction();
      other->SetFormStyle(fsMDIChild);
      other->SetBoundsRect(TRect{10, 10, 260, 170});
    } else {
      second = std::make_unique<TForm>(nullptr);
      second->AfterConstruction();
      second->SetBounds(400, 300, 260, 160);
      other = second.get();
    }
    other->SetCaption(u"Other");
    if (c.OtherHasTheKey) {
      auto* own = new TMainMenu(other);
      auto* top = new TMenuItem(other);
      top->SetCaption(u"&Doc");
      own->Items()->Add(top);
      auto* mine = new TMenuItem(other);
      mine->SetCaption(u"Ne&w");
      mine->SetShortCut(::ShortCut(Word('N'), TShiftState{ssCtrl}));
      mine->OnClick = [&](TObject*) { ++otherRuns; };
      top->Add(mine);
      // Its own menu bar shows it: a main menu on no bar runs nothing.
      other->SetMenu(own);
    }
    auto* entry = new TEdit(other);
    entry->SetParent(other);
    entry->SetBounds(4, 4, 120, 24);
    other->Show();
    PumpPending();
    entry->SetFocus();
    PumpPending();
    ASSERT_EQ(Screen->ActiveControl(), entry);
    if (c.FrameDisabled) EnableWindow(frame->Handle(), FALSE);
    testinput::KeyPress('N', TShiftState{ssCtrl});
    PumpPending();
    EXPECT_EQ(frameRuns, c.FrameRuns);
    EXPECT_EQ(otherRuns, c.OtherRuns);
    // A plain letter is typed, not run.
    testinput::KeyPress('N');
    PumpPending();
    EXPECT_EQ(entry->Text(), u"n");
    EXPECT_EQ(frameRuns, c.FrameRuns);
    if (c.FrameDisabled) EnableWindow(frame->Handle(), TRUE);
    second.reset();
    frame.reset();
    launcher.reset();
    PumpPending();
  }
}

// A shortcut runs only from a menu the user can reach: the menu of the
// form's own bar, or of a toolbar menu bar that shows and is enabled (a
// bar switched off takes its commands along); a main menu that no bar shows
// runs nothing.
TEST_F(FrameShortCuts, OnlyAMenuOnAShowingEnabledBarRunsItsShortCuts) {
  enum class TBar { FormMenu, ToolBar, None };
  struct TCase {
    const char* Name;
    TBar Bar;
    bool BarVisible, BarEnabled;
    int Runs;
  } cases[] = {
      {"the form's own menu bar", TBar::FormMenu, true, true, 1},
      {"a toolbar menu bar", TBar::ToolBar, true, true, 1},
      {"a disabled toolbar menu bar", TBar::ToolBar, true, false, 0},
      {"a hidden toolbar menu bar", TBar::ToolBar, false, true, 0},
      {"a main menu on no bar", TBar::None, true, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBounds(60, 60, 480, 300);
    TOwnApplication app(form.get());
    int runs = 0;
    auto* menu = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption(u"&File");
    menu->Items()->Add(file);
    auto* item = new TMenuItem(form.get());
    item->SetCaption(u"&New");
    item->SetShortCut(::ShortCut(Word('N'), TShiftState{ssCtrl}));
    item->OnClick = [&](TObject*) { ++runs; };
    file->Add(item);
    if (c.Bar == TBar::FormMenu) form->SetMenu(menu);
    if (c.Bar == TBar::ToolBar) {
      auto* panel = new TAdvDockPanel(form.get());
      panel->SetParent(form.get());
      panel->SetAlign(daTop);
      auto* tb = new TZadEdevAzi(form.get());
      tb->SetParent(panel);
      tb->SetMenu(menu);
      tb->SetEnabled(c.BarEnabled);
      tb->SetVisible(c.BarVisible);
    }
    auto* entry = new TEdit(form.get());
    entry->SetParent(form.get());
    entry->SetBounds(10, 120, 160, 24);
    form->Show();
    PumpPending();
    entry->SetFocus();
    PumpPending();
    ASSERT_EQ(Screen->ActiveControl(), entry);
    testinput::KeyPress('N', TShiftState{ssCtrl});
    PumpPending();
    EXPECT_EQ(runs, c.Runs);
    form.reset();
    PumpPending();
  }
}

// A bar switched from one menu to another (a mode of the application) runs
// the shortcut of the menu it shows, not the one it showed before: both
// give Ctrl+N to an item.
TEST_F(FrameShortCuts, TheMenuTheBarShowsNowTakesTheShortCut) {
  for (bool toolBar : {false, true}) {
    SCOPED_TRACE(toolBar ? "a toolbar menu bar" : "the form's own menu bar");
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBounds(60, 60, 480, 300);
    TOwnApplication app(form.get());
    std::vector<String> ran;
    auto make = [&](const String& Name) {
      auto* menu = new TMainMenu(form.get());
      auto* file = new TMenuItem(form.get());
      file->SetCaption(u"&" + Name);
      menu->Items()->Add(file);
      auto* item = new TMenuItem(form.get());
      item->SetCaption(u"&New");
      item->SetShortCut(::ShortCut(Word('N'), TShiftState{ssCtrl}));
      item->OnClick = [&ran, Name](TObject*) { ran.push_back(Name); };
      file->Add(item);
      return menu;
    };
    TMainMenu* before = make(u"Before");
    TMainMenu* now = make(u"Now");
    TZadEdevAzi* tb = nullptr;
    if (toolBar) {
      auto* panel = new TAdvDockPanel(form.get());
      panel->SetParent(form.get());
      panel->SetAlign(daTop);
      tb = new TZadEdevAzi(form.get());
      tb->SetParent(panel);
      tb->SetMenu(before);
      tb->SetMenu(now);
    } else {
      form->SetMenu(before);
      form->SetMenu(now);
    }
    auto* entry = new TEdit(form.get());
    entry->SetParent(form.get());
    entry->SetBounds(10, 120, 160, 24);
    form->Show();
    PumpPending();
    entry->SetFocus();
    PumpPending();
    testinput::KeyPress('N', TShiftState{ssCtrl});
    PumpPending();
    EXPECT_EQ(ran, std::vector<String>{u"Now"});
    form.reset();
    PumpPending();
  }
}

// A toolbar menu bar's shortcuts go with the bar, whoever owns its menu: a
// menu made in code without a form as owner, and a bar the code moved onto
// another form (as a drag there would), run their items from the form the
// bar stands on.
TEST_F(FrameShortCuts, ABarsShortCutsWorkOnTheFormItStandsOn) {
  enum class TOwner { None, App, OtherForm };
  struct TCase {
    const char* Name;
    TOwner Owner;
  } cases[] = {
      {"a menu made without an owner", TOwner::None},
      {"a menu owned by the application", TOwner::App},
      {"a bar moved onto another form", TOwner::OtherForm},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBounds(60, 60, 480, 300);
    TOwnApplication app(form.get());
    auto other = std::make_unique<TForm>(nullptr);
    other->AfterConstruction();
    other->SetBounds(600, 60, 400, 240);
    int runs = 0;
    TComponent* owner = c.Owner == TOwner::None ? nullptr
                        : c.Owner == TOwner::App ? static_cast<TComponent*>(Application)
                                                 : static_cast<TComponent*>(other.get());
    std::unique_ptr<TMainMenu> unowned;
    auto* menu = new TMainMenu(owner);
    if (owner == nullptr) unowned.reset(menu);
    auto* file = new TMenuItem(menu);
    file->SetCaption(u"&File");
    menu->Items()->Add(file);
    auto* item = new TMenuItem(menu);
    item->SetCaption(u"&New");
    item->SetShortCut(::ShortCut(Word('N'), TShiftState{ssCtrl}));
    item->OnClick = [&](TObject*) { ++runs; };
    file->Add(item);
    auto* panel = new TAdvDockPanel(form.get());
    panel->SetParent(form.get());
    panel->SetAlign(daTop);
    TZadEdevAzi* tb = nullptr;
    if (c.Owner == TOwner::OtherForm) {
      auto* otherPanel = new TAdvDockPanel(other.get());
      otherPanel->SetParent(other.get());
      otherPanel->SetAlign(daTop);
      tb = new TZadEdevAzi(other.get());
      tb->SetParent(otherPanel);
      tb->SetMenu(menu);
      other->Show();
      PumpPending();
      tb->SetParent(panel);
    } else {
      tb = new TZadEdevAzi(form.get());
      tb->SetParent(panel);
      tb->SetMenu(menu);
    }
    auto* entry = new TEdit(form.get());
    entry->SetParent(form.get());
    entry->SetBounds(10, 120, 160, 24);
    form->Show();
    PumpPending();
    entry->SetFocus();
    PumpPending();
    ASSERT_EQ(Screen->ActiveControl(), entry);
    ASSERT_EQ(GetParentForm(tb), form.get());
    testinput::KeyPress('N', TShiftState{ssCtrl});
    PumpPending();
    EXPECT_EQ(runs, 1);
    tb->SetMenu(nullptr);
    form.reset();
    other.reset();
    unowned.reset();
    PumpPending();
  }
}

// The drop-downs of a toolbar menu bar underline their accelerators as the
// drop-downs of a form's own menu bar do, once the keyboard opened them
// (Alt released again); a menu opened by the mouse in a window where the
// keyboard was never used shows none.
class MenuUnderlines : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    ResetKeyboardState();
    testinput::MouseLeaveWindows();
  }
  void TearDown() override {
    freeinside::DropWaits();
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    ResetKeyboardState();
    PumpPending();
  }
};

// How the row of Item differs from the row of Twin (the same caption without
// its "&") in the open menu window: the count of differing pixels and their
// box. An underline is a short horizontal line.
struct TRowDifference {
  Integer Pixels = 0;
  TRect Box{0, 0, 0, 0};
  bool IsALine() const { return Pixels >= 3 && Box.Height() <= 2 && Box.Width() >= 3; }
};
TRowDifference RowDifference(TWinControl* W, TMenuItem* Item, TMenuItem* Twin) {
  TRowDifference d;
  W->Invalidate();
  testinput::PaintPending();
  const std::unique_ptr<TBitmap> shot = testinput::Grab(W);
  const TRect a = MenuItemRect(W, Item), b = MenuItemRect(W, Twin);
  if (a.IsEmpty() || b.IsEmpty() || a.Height() != b.Height()) return d;
  TRect box{a.Right, a.Height(), a.Left, 0};
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = a.Left; x < a.Right; ++x)
      if (shot->Canvas()->Pixels(x, a.Top + y) != shot->Canvas()->Pixels(x, b.Top + y)) {
        ++d.Pixels;
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x + 1);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  if (d.Pixels > 0) d.Box = box;
  return d;
}

TEST_F(MenuUnderlines, ToolBarDropDownsUnderlineAsTheFormsMenuBarDoes) {
  enum class TBar { FormMenu, ToolBar };
  struct TCase {
    const char* Name;
    TBar Bar;
    bool ByKeyboard;  // Alt+F, else a click on the bar's button
    bool Underlined;
  } cases[] = {
      {"form's menu bar, Alt+F", TBar::FormMenu, true, true},
      {"toolbar menu bar, Alt+F", TBar::ToolBar, true, true},
      {"toolbar menu bar, clicked in a window the keyboard never used", TBar::ToolBar, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto form = std::make_unique<TForm>(nullptr);
    form->AfterConstruction();
    form->SetBounds(100, 100, 420, 260);
    form->SetCaption(u"Underlines");
    auto* menu = new TAdvMainMenu(form.get());
    auto add = [&](TMenuItem* Parent, const String& Caption) {
      auto* i = new TMenuItem(form.get());
      i->SetCaption(Caption);
      Parent->Add(i);
      return i;
    };
    TMenuItem* file = add(menu->Items(), u"&File");
    TMenuItem* first = add(file, u"&Open");  // selected as the menu opens
    TMenuItem* accel = add(file, u"&New");
    TMenuItem* twin = add(file, u"New");
    // Not the last: the window's frame runs along the last item's foot.
    add(file, u"E&xit");
    TZadEdevAzi* tb = nullptr;
    if (c.Bar == TBar::FormMenu) {
      form->SetMenu(menu);
    } else {
      tb = new TZadEdevAzi(form.get());
      tb->SetParent(form.get());
      tb->SetMenu(menu);
    }
    form->Show();
    PumpPending();
    TRowDifference diff;
    bool seen = false;
    freeinside::Inside(
        [&] {
          TWinControl* w = ActiveMenuWindow();
          // A toolbar's drop-down is looked at once the key its bar posts
          // to select the first item has done so: that key is not the
          // user's and turns no underlines on.
          return w != nullptr && w->Showing() && !MenuItemRect(w, accel).IsEmpty() &&
                 (tb == nullptr || toolbar::MenuBarTracking().MenuBarLastItem == first);
        },
        [&] {
          // Alt is up again before the menu is looked at.
          if (GetKeyState(VK_MENU) < 0) testinput::KeyUp(VK_MENU);
          testinput::MouseLeaveWindows();
          diff = RowDifference(ActiveMenuWindow(), accel, twin);
          seen = true;
          CloseMenus();
        },
        [] { CloseMenus(); }, 2000);
    if (c.ByKeyboard) {
      testinput::KeyPress('F', TShiftState{ssAlt});
    } else {
      TControl* button = nullptr;
      for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
        if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(tb->GetToolBarControls(i)); b && b->MenuItem() == file)
          button = b;
      ASSERT_NE(button, nullptr);
      testinput::Click(button, TPoint{button->Width() / 2, button->Height() / 2});
    }
    PumpUntil([&] { return seen && ActiveMenuWindow() == nullptr; }, 10000);
    if (tb != nullptr && tb->InMenuLoop()) tb->CancelMenuLoop();
    ResetKeyboardState();
    PumpPending();
    EXPECT_TRUE(seen);
    if (c.Underlined) {
      EXPECT_TRUE(diff.IsALine()) << diff.Pixels << " pixels differ in " << diff.Box.Left << "," << diff.Box.Top
                                  << "," << diff.Box.Right << "," << diff.Box.Bottom;
    } else {
      EXPECT_EQ(diff.Pixels, 0) << diff.Box.Left << "," << diff.Box.Top << "," << diff.Box.Right << ","
                                << diff.Box.Bottom;
    }
    form.reset();
    PumpPending();
  }
}

}  // namespace menukeys_test
}  // namespace toolbar
