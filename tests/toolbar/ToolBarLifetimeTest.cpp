// Things freed under the toolbar framework's own feet, the way applications
// free them: an MDI child closed from its own merged menu item, a menu bar
// rebuilt from a command of its own menu, a toolbar freed while its menu is
// open, a dock panel freed during a drag, a floating toolbar that outlives
// the form of its dock panel, a floating window deleted directly, an image
// list with another owner, a glow button that moved to another parent, and a
// control freed by its own OnResize as it finishes loading.
// Under the sanitizers a read of freed memory fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "foundation/gdiplus/GdiplusBase.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/FreeInside.h"
#include "tests/support/FreedWhileLoading.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar/ZadEdevAziContainer.h"

namespace toolbar {
namespace lifetime_test {

using TCaptions = std::vector<String>;
using TBarList = std::vector<std::pair<String, int>>;

// An MDI frame whose menu bar is a full-size toolbar on a top dock panel.
class MenuBarLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Frame = std::make_unique<TForm>(nullptr);
    Frame->AfterConstruction();
    Frame->SetBounds(80, 80, 640, 420);
    Frame->SetFormStyle(fsMDIForm);
    Menu = new TMainMenu(Frame.get());
    File = Add(Menu->Items(), u"&File", 2);
    Add(File, u"&New");
    Add(File, u"E&xit");
    Edit = Add(Menu->Items(), u"&Edit", 4);
    Add(Edit, u"Cu&t");
    Window = Add(Menu->Items(), u"&Window", 6);
    Add(Window, u"&Tile");
    Frame->SetWindowMenu(Window);
    Panel = new TAdvDockPanel(Frame.get());
    Panel->SetParent(Frame.get());
    Panel->SetAlign(daTop);
    Tb = new TZadEdevAzi(Frame.get());
    Tb->SetParent(Panel);
    Tb->SetMenu(Menu);
    Tb->SetFullSize(true);
    Frame->Show();
    PumpPending();
  }
  void TearDown() override {
    // A wait that never saw its menu names this test's things.
    freeinside::DropWaits();
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    Frame.reset();
    PumpPending();
  }
  TMenuItem* Add(TMenuItem* Parent, const String& Caption, Byte Group = 0, TComponent* Owner = nullptr) {
    auto* i = new TMenuItem(Owner != nullptr ? Owner : Frame.get());
    i->SetCaption(Caption);
    i->SetGroupIndex(Group);
    Parent->Add(i);
    return i;
  }
  // A child that is freed when closed, with a main menu: Doc (group 4) with
  // Close, Print.
  TForm* Child(const char16_t* Caption) {
    auto* c = new TForm(Frame.get());
    c->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(Caption);
    c->SetBounds(10, 10, 240, 160);
    c->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
    c->Show();
    auto* menu = new TMainMenu(c);
    TMenuItem* doc = Add(menu->Items(), u"&Doc", 4, c);
    Add(doc, u"&Close", 0, c);
    Add(doc, u"&Print", 0, c);
    return c;
  }
  static TMainMenu* MenuOf(TForm* Child) {
    for (Integer i = 0; i < Child->ComponentCount(); ++i)
      if (auto* m = dynamic_cast<TMainMenu*>(Child->Components(i))) return m;
    return nullptr;
  }
  TBarList Buttons() const {
    TBarList v;
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(Tb->GetToolBarControls(i)); b && b->IsMenuButton())
        v.emplace_back(b->Caption(), b->MenuItem() != nullptr ? int(b->MenuItem()->GroupIndex()) : -1);
    return v;
  }
  TAdvCustomToolBarButton* Btn(TMenuItem* Item) const {
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(Tb->GetToolBarControls(i)); b && b->MenuItem() == Item)
        return b;
    return nullptr;
  }
  static TCaptions Captions(TMenuItem* Item) {
    TCaptions v;
    for (Integer i = 0; i < Item->Count(); ++i) v.push_back(Item->Items(i)->Caption());
    return v;
  }
  // Runs Act from inside the dropped menu's loop once Ready holds (bounded).
  void WhenReady(std::function<bool()> Ready, std::function<void()> Act) {
    freeinside::Inside(std::move(Ready), std::move(Act), [] {
      if (ActiveMenuWindow() != nullptr) CloseMenus();
    }, 2000);
  }
  // The menu of Item's button shows with its first item selected.
  bool Shows(TMenuItem* Item) const {
    return ActiveMenuWindow() != nullptr && Tb != nullptr && Tb->ButtonMenu() == Item &&
           MenuBarTracking().MenuBarLastItem != nullptr;
  }
  // The bar drops its own menus as before.
  void ExpectBarWorks() {
    WhenReady([&] { return ActiveMenuWindow() != nullptr; }, [] { CloseMenus(); });
    EXPECT_TRUE(Tb->DropDownMenuButton(Btn(Edit)));
    PumpPending();
    EXPECT_EQ(Captions(Edit), TCaptions{u"Cu&t"});
    EXPECT_EQ(Tb->ActiveMenu(), nullptr);
  }

  const TBarList Own{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}};
  std::unique_ptr<TForm> Frame;
  TMainMenu* Menu = nullptr;
  TMenuItem *File = nullptr, *Edit = nullptr, *Window = nullptr;
  TAdvDockPanel* Panel = nullptr;
  TZadEdevAzi* Tb = nullptr;
};

// The ordinary way to close a document from its own menu: the child's
// handler closes it with caFree. The child, its menu, the merged button and
// its item go before the bar's menu-closed message runs.
TEST_F(MenuBarLifetime, AMergedChildClosedFromItsOwnMenuItem) {
  TForm* child = Child(u"Doc1");
  TMainMenu* childMenu = MenuOf(child);
  TMenuItem* doc = childMenu->Items()->Items(0);
  doc->Items(0)->OnClick = [child](TObject*) { child->Close(); };
  Tb->MergeMenu(childMenu);
  ASSERT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}}));
  WhenReady([&] { return Shows(doc); }, [] { testinput::KeyPress(VK_RETURN); });
  Tb->DropDownMenuButton(Btn(doc));
  PumpUntil([&] { return Frame->MDIChildCount() == 0; }, 5000);
  PumpPending();
  ASSERT_EQ(Frame->MDIChildCount(), 0);
  EXPECT_EQ(Tb->MergedMenu(), nullptr);
  EXPECT_EQ(Tb->ActiveMenu(), nullptr);
  EXPECT_EQ(Tb->ButtonMenu(), nullptr);
  EXPECT_EQ(Buttons(), Own);
  ExpectBarWorks();
}

// A command of the bar's own menu rebuilds the bar's buttons (a new item
// and UpdateMenu, or the menu set again): the button whose menu is showing
// goes while its item's click runs inside the popup.
TEST_F(MenuBarLifetime, ACommandOfTheBarsOwnMenuRebuildsTheBar) {
  struct Case {
    const char* Name;
    std::function<void()> Rebuild;
  } cases[] = {
      {"a new item, then UpdateMenu",
       [this] {
         Add(Menu->Items(), u"&Help", 8);
         Tb->UpdateMenu();
       }},
      {"the menu set again",
       [this] {
         Tb->SetMenu(nullptr);
         Tb->SetMenu(Menu);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    File->Items(0)->OnClick = [&c](TObject*) { c.Rebuild(); };
    bool ran = false;
    WhenReady([&] { return Shows(File); },
              [&] {
                ran = true;
                testinput::KeyPress(VK_RETURN);
              });
    Tb->DropDownMenuButton(Btn(File));
    PumpPending();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Captions(File), (TCaptions{u"&New", u"E&xit"}));
    EXPECT_EQ(Tb->ActiveMenu(), nullptr);
    EXPECT_EQ(Tb->ButtonMenu(), nullptr);
    ASSERT_NE(Btn(File), nullptr);
    // File drops its items again.
    TCaptions shown;
    WhenReady([&] { return Shows(File); },
              [&] {
                shown = Captions(Tb->ActiveMenu()->Items());
                CloseMenus();
              });
    EXPECT_TRUE(Tb->DropDownMenuButton(Btn(File)));
    PumpPending();
    EXPECT_EQ(shown, (TCaptions{u"&New", u"E&xit"}));
    File->Items(0)->OnClick = nullptr;
  }
  // The form goes with everything it owns; no menu of the bar outlives its styler.
  Frame.reset();
  PumpPending();
}

// The MDI pattern: a handler of a merged item activates another document
// (merging its menu) or frees its own child at once, or the child goes
// while its merged menu shows. The first child keeps its items, and the bar
// names nothing that went.
TEST_F(MenuBarLifetime, AMergedMenuChangedOrFreedFromItsOwnItemOrWhileItShows) {
  enum TWhen { FromItem, WhileShowing };
  struct Case {
    const char* Name;
    TWhen When;
    bool FreeChild;  // else: merge the second child's menu
  } cases[] = {
      {"another child's menu merged from the item", FromItem, false},
      {"the child freed at once from the item", FromItem, true},
      {"the child freed while its merged menu shows", WhileShowing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* one = Child(u"One");
    TForm* two = Child(u"Two");
    TMainMenu* oneMenu = MenuOf(one);
    TMenuItem* doc = oneMenu->Items()->Items(0);
    TDestroyWatch oneWatch(one);
    auto act = [&] {
      if (c.FreeChild)
        delete one;
      else
        Tb->MergeMenu(MenuOf(two));
    };
    Tb->MergeMenu(oneMenu);
    if (c.When == FromItem) {
      doc->Items(0)->OnClick = [&](TObject*) { act(); };
      WhenReady([&] { return Shows(doc); }, [] { testinput::KeyPress(VK_RETURN); });
    } else {
      WhenReady([&] { return Shows(doc); }, act);
    }
    Tb->DropDownMenuButton(Btn(doc));
    PumpPending();
    EXPECT_EQ(ActiveMenuWindow(), nullptr);
    EXPECT_EQ(Tb->ActiveMenu(), nullptr);
    EXPECT_EQ(Tb->ButtonMenu(), nullptr);
    if (c.FreeChild) {
      EXPECT_TRUE(oneWatch.Gone());
      EXPECT_EQ(Tb->MergedMenu(), nullptr);
      EXPECT_EQ(Buttons(), Own);
    } else {
      EXPECT_EQ(Captions(doc), (TCaptions{u"&Close", u"&Print"}));
      EXPECT_EQ(Tb->MergedMenu(), MenuOf(two));
      Tb->MergeMenu(nullptr);
      delete one;
    }
    delete two;
    PumpPending();
    EXPECT_EQ(Buttons(), Own);
    ExpectBarWorks();
  }
}

// The toolbar freed from inside its open menu's loop (a timer or a posted
// message of the application): its menu closes with it, the sub-items go
// home, and the popup's return touches nothing of the freed menu.
TEST_F(MenuBarLifetime, AToolBarFreedWhileItsMenuIsOpen) {
  TDestroyWatch tbWatch(Tb);
  bool closedAtOnce = false;
  WhenReady([&] { return Shows(File); },
            [&] {
              delete Tb;
              Tb = nullptr;
              // The menu's loop ends by itself: what comes next runs outside it.
              testinput::Queue([&] {
                closedAtOnce = ActiveMenuWindow() == nullptr;
                if (!closedAtOnce) CloseMenus();
              });
            });
  TZadEdevAzi* tb = Tb;
  EXPECT_FALSE(tb->DropDownMenuButton(Btn(File)));
  PumpPending();
  EXPECT_TRUE(tbWatch.Gone());
  EXPECT_TRUE(closedAtOnce);
  EXPECT_EQ(Captions(File), (TCaptions{u"&New", u"E&xit"}));
}

// A dropped-down menu of a toolbar button (its own DropDownMenu) closes when
// the toolbar goes from inside it; the menu, another owner's, stays whole.
TEST_F(MenuBarLifetime, AToolBarFreedWhileAButtonsOwnMenuIsOpen) {
  auto* form = new TForm(Frame.get());
  form->AfterConstruction();
  form->SetBounds(100, 100, 400, 200);
  auto* panel = new TAdvDockPanel(form);
  panel->SetParent(form);
  panel->SetAlign(daTop);
  auto* tb = new TZadEdevAzi(form);
  tb->SetParent(panel);
  auto* menu = new TAdvPopupMenu(form);
  Add(menu->Items(), u"&One", 0, form);
  auto* b = new TZadEdevAziMenuButton(form);
  b->SetParent(tb);
  b->SetCaption(u"&Drop");
  b->SetDropDownMenu(menu);
  form->Show();
  PumpPending();
  TDestroyWatch tbWatch(tb);
  bool closedAtOnce = false;
  WhenReady([&] { return ActiveMenuWindow() != nullptr; },
            [&] {
              delete tb;
              // The menu's loop ends by itself: what comes next runs outside it.
              testinput::Queue([&] {
                closedAtOnce = ActiveMenuWindow() == nullptr;
                if (!closedAtOnce) CloseMenus();
              });
            });
  testinput::Click(b, TPoint{4, 4});
  PumpUntil([&] { return tbWatch.Gone(); }, 5000);
  PumpPending();
  EXPECT_TRUE(tbWatch.Gone());
  EXPECT_TRUE(closedAtOnce);
  EXPECT_EQ(Captions(menu->Items()), TCaptions{u"&One"});
}

// A bar button's menu closed: its sub-items, lent to the toolbar's own
// menu, go back one by one, and each move raises a menu's OnChange (the
// toolbar's menu as an item leaves it, the main menu as it comes home). The
// application may free the toolbar there: the items still come home, in
// order. It may free their item: sub-items no one else owns go with it,
// none is left over or used after it went.
TEST_F(MenuBarLifetime, WhatAMenusOnChangeFreesAsLentItemsGoBack) {
  struct TCase {
    const char* Name;
    bool ToolBarsMenu;  // the toolbar's own menu's OnChange, else the main menu's
    bool FreeToolBar;   // else the item whose sub-items were lent
  };
  const TCase cases[] = {
      {"toolbar freed as an item comes home", false, true},
      {"item freed as an item comes home", false, false},
      {"toolbar freed as an item leaves the toolbar's menu", true, true},
      {"item freed as an item leaves the toolbar's menu", true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    // Sub-items owned by nobody: they live only as long as their item.
    TMenuItem* tools = Add(Menu->Items(), u"&Tools", 5);
    auto* one = new TMenuItem(nullptr);
    one->SetCaption(u"&One");
    tools->Add(one);
    auto* two = new TMenuItem(nullptr);
    two->SetCaption(u"T&wo");
    tools->Add(two);
    Tb->UpdateMenu();
    PumpPending();
    ASSERT_NE(Btn(tools), nullptr);
    TDestroyWatch tbWatch(Tb), toolsWatch(tools), oneWatch(one), twoWatch(two);
    // Armed once the menu shows: from then on the menu is closing. The
    // handler reads what it needs before it frees: the menu whose slot
    // holds it may go with the victim.
    struct TState {
      bool Armed = false;
      bool Fired = false;
      TComponent* Victim = nullptr;
    } state;
    state.Victim = c.FreeToolBar ? static_cast<TComponent*>(Tb) : tools;
    const TMenuChangeEvent handler = [&state](TObject*, TMenuItem*, bool) {
      if (!state.Armed || state.Fired) return;
      state.Fired = true;
      delete state.Victim;
    };
    if (!c.ToolBarsMenu) Menu->OnChange = handler;
    WhenReady([&] { return Shows(tools); },
              [&] {
                if (c.ToolBarsMenu) Tb->ActiveMenu()->OnChange = handler;
                state.Armed = true;
                CloseMenus();
              });
    Tb->DropDownMenuButton(Btn(tools));
    PumpUntil([&] { return state.Fired; }, 5000);
    PumpPending();
    Menu->OnChange = nullptr;
    EXPECT_TRUE(state.Fired);
    if (c.FreeToolBar) {
      EXPECT_TRUE(tbWatch.Gone());
      ASSERT_FALSE(toolsWatch.Gone());
      EXPECT_EQ(Captions(tools), (TCaptions{u"&One", u"T&wo"}));
      Tb = nullptr;
    } else {
      EXPECT_TRUE(toolsWatch.Gone());
      EXPECT_TRUE(oneWatch.Gone());
      EXPECT_TRUE(twoWatch.Gone());
      ASSERT_FALSE(tbWatch.Gone());
      ExpectBarWorks();
    }
    TearDown();
  }
}

// A toolbar takes the main menu's image list; a list with another owner that
// is freed is forgotten before the next paint.
TEST_F(MenuBarLifetime, TheMainMenusImageListFreedByItsOwnOwner) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* images = new TImageList(owner.get());
  images->SetWidth(24);
  images->SetHeight(24);
  Menu->SetImages(images);
  Tb->SetMenu(nullptr);
  Tb->SetMenu(Menu);
  ASSERT_EQ(Tb->Images(), images);
  owner.reset();
  EXPECT_EQ(Tb->Images(), nullptr);
  Tb->Invalidate();
  testinput::Grab(Tb);
  Tb->UpdateSize();
  Tb->SetImages(nullptr);
}

// Dock panels and floating windows.
class ToolBarPlaceLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 400);
  }
  void TearDown() override {
    ReleaseCapture();
    Form.reset();
    PumpPending();
    if (Screen != nullptr) Screen->SetCursor(crDefault);
  }
  TAdvDockPanel* NewPanel(TDockAlign Align) {
    auto* p = new TAdvDockPanel(Form.get());
    p->SetParent(Form.get());
    p->SetAlign(Align);
    return p;
  }
  TZadEdevAzi* NewToolBar(TComponent* Owner, TWinControl* Parent) {
    auto* tb = new TZadEdevAzi(Owner);
    tb->SetParent(Parent);
    auto* b = new TZadEdevAziButton(Owner);
    b->SetParent(tb);
    return tb;
  }
  using TSteps = std::vector<std::function<void()>>;
  // Presses at Start and runs each step once the drag loop has taken what
  // the step before did; steps left when the drag ended early run after it.
  static void Drag(TPoint Start, TSteps Steps) {
    testinput::MouseMove(Start);
    QueueStep(std::make_shared<TSteps>(std::move(Steps)), 0);
    testinput::MouseDown();
  }
  static void QueueStep(std::shared_ptr<TSteps> Steps, std::size_t I) {
    if (I >= Steps->size()) return;
    testinput::Queue([Steps, I] {
      (*Steps)[I]();
      QueueStep(Steps, I + 1);
    });
  }
  static TPoint Grip(TAdvCustomToolBar* T) { return T->ClientToScreen(TPoint{3, T->Height() / 2}); }

  std::unique_ptr<TForm> Form;
};

// Another panel, a dock target of the running drag, is freed from inside
// the drag loop; the toolbar then tears off and measures its targets again.
TEST_F(ToolBarPlaceLifetime, ADockPanelFreedDuringADrag) {
  TAdvDockPanel* top = NewPanel(daTop);
  TAdvDockPanel* bottom = NewPanel(daBottom);
  TZadEdevAzi* tb = NewToolBar(Form.get(), top);
  Form->Show();
  PumpPending();
  TDestroyWatch bottomWatch(bottom);
  bool tornOff = false;
  Drag(Grip(tb), {[&] { delete bottom; },
                  [&] { testinput::MouseMove(top->ClientToScreen(TPoint{40, top->Height() + 120})); },
                  [&] {
                    tornOff = tb->GetToolBarState() == tsFloating;
                    testinput::MouseMove(top->ClientToScreen(TPoint{60, top->Height() + 150}));
                  },
                  [&] { testinput::MouseUp(); }});
  EXPECT_TRUE(bottomWatch.Gone());
  EXPECT_TRUE(tornOff);
  EXPECT_FALSE(tb->Dragging());
  EXPECT_EQ(tb->GetToolBarState(), tsFloating);
}

// The toolbar belongs to another form than the one its dock panel stood on;
// that form goes while the toolbar floats, and the floating window's
// visibility timer keeps ticking.
TEST_F(ToolBarPlaceLifetime, AFloatingToolBarOutlivesTheFormOfItsLastDockPanel) {
  TVirtualClock clock;
  auto keeper = std::make_unique<TForm>(nullptr);
  keeper->AfterConstruction();
  TAdvDockPanel* panel = NewPanel(daTop);
  TZadEdevAzi* tb = NewToolBar(keeper.get(), panel);
  Form->Show();
  PumpPending();
  tb->MakeFloating(300, 300, true);
  PumpPending();
  ASSERT_EQ(tb->GetToolBarState(), tsFloating);
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  Form.reset();
  clock.Advance(200);
  PumpPending();
  EXPECT_EQ(tb->LastDock(), nullptr);
  EXPECT_NE(tb->FloatingWindow(), nullptr);
  keeper.reset();
  clock.Advance(200);
  PumpPending();
}

// The application deletes the floating window itself, idle or while the
// toolbar is being dragged by its caption: the toolbar, its child, goes with
// it and hears of it in time.
TEST_F(ToolBarPlaceLifetime, TheFloatingWindowDeletedDirectly) {
  for (const bool midDrag : {false, true}) {
    SCOPED_TRACE(midDrag ? "mid-drag" : "idle");
    TearDown();
    SetUp();
    TAdvDockPanel* panel = NewPanel(daTop);
    TZadEdevAzi* tb = NewToolBar(Form.get(), panel);
    Form->Show();
    PumpPending();
    tb->MakeFloating(300, 300, true);
    PumpPending();
    ASSERT_NE(tb->FloatingWindow(), nullptr);
    TDestroyWatch tbWatch(tb);
    TDestroyWatch windowWatch(tb->FloatingWindow());
    if (midDrag) {
      const TPoint caption = tb->ClientToScreen(TPoint{tb->GetCaptionRect().Left + 4, tb->GetCaptionRect().Top + 3});
      Drag(caption, {[&] { testinput::MouseMove(TPoint{caption.X + 20, caption.Y + 20}); },
                     [&] { delete tb->FloatingWindow(); },
                     [&] { testinput::MouseUp(); }});
    } else {
      delete tb->FloatingWindow();
    }
    PumpPending();
    EXPECT_TRUE(windowWatch.Gone());
    EXPECT_TRUE(tbWatch.Gone());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(panel->ZadEdevAziCount(), 0);
  }
}

// A glow button moved off a docked toolbar keeps nothing of it: clicked
// after the toolbar went, it reaches no handler of the freed toolbar.
TEST_F(ToolBarPlaceLifetime, AGlowButtonMovedOffADockedToolBar) {
  TAdvDockPanel* panel = NewPanel(daTop);
  TZadEdevAzi* first = NewToolBar(Form.get(), panel);
  auto* glow = new TAdvGlowButton(Form.get());
  glow->SetParent(first);
  int clicks = 0;
  glow->OnClick = [&clicks](TObject*) { ++clicks; };
  Form->Show();
  PumpPending();
  glow->SetParent(Form.get());
  delete first;
  glow->Click();
  EXPECT_EQ(clicks, 1);
  // Moved onto another docked toolbar, it serves that one.
  TZadEdevAzi* second = NewToolBar(Form.get(), panel);
  glow->SetParent(second);
  glow->Click();
  EXPECT_EQ(clicks, 2);
}

// A control finishing loading with its form sizes itself to its content; its
// OnResize is the application's and may free the control or the form. The
// control's own loading steps stop there, or hold the event until they are
// done.
class FreedWhileLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    testinput::MouseLeaveWindows();
  }
  void TearDown() override { PumpPending(); }
};

// Auto-sized to a child larger than itself: it grows as it finishes loading.
void SizedByAChild(TWinControl* Control, TComponent* Owner) {
  auto* child = new TPanel(Owner);
  child->SetParent(Control);
  child->SetBounds(0, 0, 150, 60);
  Control->TControl::SetAutoSize(true);
}

TEST_F(FreedWhileLoading, AControlFinishingLoadingMayBeFreedByTheResizeItRaises) {
  TVirtualClock clock;
  struct TRow {
    const char* Event;
    std::vector<std::string> Victims;
    // Puts the control on Form (a form of the control's own when it is one); answers the control.
    std::function<TControl*(TCustomForm* Form)> Make;
    // The control is a form: it is made in place of the plain one.
    bool IsForm = false;
  };
  const TRow rows[] = {
      {"container",
       {"the control", "the form"},
       [](TCustomForm* F) -> TControl* {
         auto* c = new TZadEdevAziContainer(F);
         c->SetParent(F);
         c->SetBounds(4, 4, 20, 20);
         SizedByAChild(c, F);
         return c;
       }},
      {"floating window",
       {"the form"},
       [](TCustomForm* F) -> TControl* {
         F->SetBounds(0, 0, 20, 20);
         SizedByAChild(F, F);
         return F;
       },
       true},
      {"dock panel",
       {"the control", "the form"},
       [](TCustomForm* F) -> TControl* {
         auto* d = new TAdvDockPanel(F);
         d->SetParent(F);
         d->SetBounds(4, 4, 20, 20);
         SizedByAChild(d, F);
         return d;
       }},
      {"toolbar",
       {"the control", "the form"},
       [](TCustomForm* F) -> TControl* {
         auto* t = new TZadEdevAzi(F);
         t->SetParent(F);
         t->SetBounds(4, 4, 20, 20);
         SizedByAChild(t, F);
         return t;
       }},
      {"toolbar button",
       {"the control", "the form"},
       [](TCustomForm* F) -> TControl* {
         auto* panel = new TPanel(F);
         panel->SetParent(F);
         panel->SetBounds(0, 0, 300, 100);
         auto* b = new TZadEdevAziButton(F);
         b->SetParent(panel);
         b->SetBounds(4, 4, 2, 2);
         b->SetCaption(u"A longer caption");
         b->SetShowCaption(true);
         b->SetAutoSize(true);
         return b;
       }},
  };
  for (const freeinside::TRowCase& rc : freeinside::AllCases(rows)) {
    SCOPED_TRACE(rc.Event + " frees " + rc.Victim);
    const TRow& row = rows[rc.Row];
    // Still loading until AfterConstruction, as a form made in code is.
    std::unique_ptr<TCustomForm> form;
    if (row.IsForm) form = std::make_unique<TFloatingWindow>(nullptr);
    else form = std::make_unique<TForm>(nullptr);
    TCustomForm* f = form.get();
    if (!row.IsForm) {
      f->SetBorderStyle(bsNone);
      f->SetBounds(0, 0, 400, 300);
    }
    TControl* control = row.Make(f);
    test_support::FinishLoadingFreeing(std::move(form), control, rc.Victim == "the control" ? static_cast<TComponent*>(control) : f, clock);
  }
}

// A container finishing loading gives its children the toolbar's look and
// style; a style gives a glow button that has not loaded its standard font
// height, and a label on the button sized to its font resizes. The label's
// OnResize is the application's and may free the label, the button, another
// child, the container, the toolbar or the form: the container goes on with
// the children left, skipping none, or stops.
TEST_F(FreedWhileLoading, AContainerStylingItsChildrenMayBeFreedByAResizeItRaises) {
  TVirtualClock clock;
  const std::vector<std::string> victims = {"the label", "the button",   "the next button",
                                            "the container", "the toolbar", "the form"};
  for (const std::string& victim : victims) {
    SCOPED_TRACE(victim);
    // Still loading until AfterConstruction, as a form made in code is.
    auto form = std::make_unique<TForm>(nullptr);
    TForm* f = form.get();
    f->SetBorderStyle(bsNone);
    f->SetBounds(0, 0, 400, 300);
    auto* tb = new TZadEdevAzi(f);
    tb->SetParent(f);
    tb->SetBounds(0, 0, 380, 120);
    tb->SetComponentStyle(tsOffice2019White);
    ASSERT_EQ(tb->CurrentToolBarStyler()->VornStyle(), tsOffice2019White);
    auto* container = new TZadEdevAziContainer(f);
    container->SetParent(tb);
    container->SetZadEdevAzi(tb);
    container->SetBounds(4, 4, 300, 100);
    // Made in code after the form: they are not loading, and have not loaded.
    TAdvGlowButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
      buttons[i] = new TAdvGlowButton(nullptr);
      buttons[i]->SetParent(container);
      buttons[i]->SetBounds(4 + 140 * i, 4, 130, 80);
      buttons[i]->Font()->SetSize(30);  // unlike the font the style gives
    }
    auto* label = new TLabel(nullptr);
    label->SetParent(buttons[0]);
    label->SetAutoSize(true);
    label->SetCaption(u"Ready");
    TComponent* v = victim == "the label"         ? static_cast<TComponent*>(label)
                    : victim == "the button"      ? static_cast<TComponent*>(buttons[0])
                    : victim == "the next button" ? static_cast<TComponent*>(buttons[1])
                    : victim == "the container"   ? static_cast<TComponent*>(container)
                    : victim == "the toolbar"     ? static_cast<TComponent*>(tb)
                                                  : f;
    const auto next = std::make_shared<TDestroyWatch>(buttons[1]);
    TAdvGlowButton* nextButton = buttons[1];
    test_support::FinishLoadingFreeing(std::move(form), label, v, clock, [next, nextButton] {
      if (!next->Gone()) {
        EXPECT_EQ(nextButton->UIStyle(), tsOffice2019White);
      }
    });
  }
}

}  // namespace lifetime_test
}  // namespace toolbar
