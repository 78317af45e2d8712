// The toolbar's pop-up lists against what an application does while they
// show: it changes a tree of its own that a list shows, it frees a child
// list from that list's own events, it frees the window from its
// OnDeActivateHide, it frees the toolbar, its form or its images as a click
// shows or hides a control. Nothing that went is read afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "menus/AdvMenuStyler.h"

namespace toolbar {

namespace {

TPoint Mid(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

class PopupListsAgainstTheApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    if (GetKeyState(VK_LBUTTON) < 0) testinput::MouseUp(mbLeft);
    Clock = std::make_unique<TVirtualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 300);
    Form->Show();
    PumpPending();
  }
  void TearDown() override {
    ReleaseCapture();
    Form.reset();
    PumpPending();
    Clock.reset();
  }
  // A pop-up made as its callers make it, not shown yet.
  static TATBPopupWindow* MakePopup() {
    auto* w = new TATBPopupWindow(nullptr);
    w->AfterConstruction();
    w->SetBorderIcons({});
    w->SetBorderStyle(bsNone);
    w->SetFormStyle(fsStayOnTop);
    return w;
  }
  // The window sized to its panel, at (300, 100), shown, its panel focused.
  void ShowAt300(TATBPopupWindow* W) {
    W->PopupPanel()->ArrangeItems();
    W->SetWindowSize();
    W->SetBounds(300, 100, W->Width(), W->Height());
    W->Show();
    PumpPending();
    if (W->PopupPanel()->CanFocus()) W->PopupPanel()->SetFocus();
    PumpPending();
  }
  // Items captioned as given, each with two children "<caption> a" and "b".
  static void AddParents(TATBMenuItem* Root, std::initializer_list<const char16_t*> Captions) {
    for (const char16_t* c : Captions) {
      TATBMenuItem* it = Root->Add();
      it->SetCaption(c);
      for (const char16_t* sub : {u"a", u"b"}) it->Add()->SetCaption(String(c) + u" " + sub);
    }
  }
  void Settle() {
    PumpPending();
    Clock->Advance(10);
    PumpPending();
  }
  std::unique_ptr<TVirtualClock> Clock;
  std::unique_ptr<TForm> Form;
};

}  // namespace

// The panel lists a tree of the application's own (given through its
// Items), whose item's children show in the child list. The application
// then takes items out of its tree: the child list shows nothing freed.
TEST_F(PopupListsAgainstTheApplication, AnApplicationsOwnTreeChangedUnderAnOpenChildList) {
  enum class TChange { RemoveTheOpenItem, ClearTheRoot, RemoveAChildOfTheOpenItem };
  const struct {
    const char* Name;
    TChange Change;
  } cases[] = {
      {"the item whose children show removed", TChange::RemoveTheOpenItem},
      {"the root cleared", TChange::ClearTheRoot},
      {"a child shown in the child list removed", TChange::RemoveAChildOfTheOpenItem},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    auto tree = std::make_unique<TATBMenuItem>();
    AddParents(tree.get(), {u"One", u"Two"});
    TATBPopupPanel* p = w->PopupPanel();
    p->SetItems(tree.get());
    ShowAt300(w.get());
    testinput::MouseMove(p, Mid(tree->GetItem(1)->BoundRect()));
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    TATBPopupPanel* cp = child->PopupPanel();
    ASSERT_EQ(cp->Items(), tree->GetItem(1));
    testinput::MouseMove(cp, Mid(tree->GetItem(1)->GetItem(1)->BoundRect()));
    PumpPending();
    ASSERT_EQ(cp->HotItem(), 1);
    switch (k.Change) {
      case TChange::RemoveTheOpenItem: tree->RemoveItem(1); break;
      case TChange::ClearTheRoot: tree->Clear(); break;
      case TChange::RemoveAChildOfTheOpenItem: tree->GetItem(1)->RemoveItem(1); break;
    }
    // Both lists draw again.
    cp->Invalidate();
    p->Invalidate();
    testinput::PaintPending();
    if (k.Change != TChange::RemoveAChildOfTheOpenItem) {
      EXPECT_FALSE(child->Visible());
    }
    EXPECT_LT(cp->HotItem(), cp->Items() != nullptr ? cp->Items()->Count() : 0);
    w->Hide();
    PumpPending();
  }
}

// A child list is a pop-up window of its own, whose events the application
// may handle: freed from its OnActivate or its panel's OnEnter as it opens
// by keyboard (Right on an item with children), the list it was opened from
// reads nothing of it, and opens a new one the next time.
TEST_F(PopupListsAgainstTheApplication, AChildListFreedFromItsOwnActivation) {
  for (bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "its panel's OnEnter" : "its OnActivate");
    testinput::MouseLeaveWindows();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    w->CreateItems();
    AddParents(w->Items(), {u"One", u"Two"});
    TATBPopupPanel* p = w->PopupPanel();
    ShowAt300(w.get());
    ASSERT_TRUE(p->Focused());
    // The first opening makes the child list; Left closes it again and the
    // keys come back to this list.
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RIGHT);
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    testinput::KeyPress(VK_LEFT);
    Settle();
    if (enter) {
      // A panel is entered when its form's focus moves to it, not each time
      // its form is active again: the application frees the child list's
      // panel, and the window's new one is entered as the keys open it.
      delete child->PopupPanel();
      ASSERT_NE(child->PopupPanel(), nullptr);
    }
    ASSERT_FALSE(child->Visible());
    ASSERT_TRUE(p->Focused());
    bool freed = false;
    const TNotifyEvent free = [&child, &freed](TObject*) {
      if (freed || child == nullptr) return;
      freed = true;
      TATBPopupWindow* victim = child;
      child = nullptr;
      delete victim;
    };
    if (enter) child->PopupPanel()->OnEnter = free;
    else child->OnActivate = free;
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RIGHT);
    Settle();
    EXPECT_TRUE(freed) << "the child list took the activation";
    // The other item's list opens afresh.
    testinput::MouseMove(p, Mid(w->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    ASSERT_NE(p->ItemPopup(), nullptr);
    EXPECT_TRUE(p->ItemPopup()->Visible());
    EXPECT_EQ(p->ItemPopup()->PopupPanel()->Items(), w->Items()->GetItem(0));
    w->Hide();
    PumpPending();
  }
}

// The pointer opens "One"'s children; then a key. The list the pointer is
// in has the keys: Up and Down light its other items (the child list
// closes), Right gives the keys to the child list, Escape closes all, Left
// (a list opened from nothing) leaves both as they are.
TEST_F(PopupListsAgainstTheApplication, AChildListOpenedByThePointerLeavesTheKeysWithItsList) {
  enum class TFocus { List, ChildList };
  const struct {
    const char* Name;
    Word Key;
    Integer Hot;        // the list's hot item after the key
    bool ChildShown;    // the child list shows after the key
    bool ListShown;     // the list shows after the key
    TFocus Focus;       // who has the keys after the key
    Integer ChildHot;   // the child list's hot item after the key
  } cases[] = {
      {"Down", VK_DOWN, 1, false, true, TFocus::List, -1},
      {"Up", VK_UP, 2, false, true, TFocus::List, -1},
      {"Right", VK_RIGHT, 0, true, true, TFocus::ChildList, 0},
      {"Left", VK_LEFT, 0, true, true, TFocus::List, -1},
      {"Escape", VK_ESCAPE, -1, false, false, TFocus::List, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    auto w = std::make_unique<TATBPopupWindow>(nullptr);
    w->AfterConstruction();
    w->SetBorderIcons({});
    w->SetBorderStyle(bsNone);
    w->SetFormStyle(fsStayOnTop);
    w->CreateItems();
    for (const char16_t* c : {u"One", u"Two", u"Three"}) {
      TATBMenuItem* it = w->Items()->Add();
      it->SetCaption(c);
      for (const char16_t* sub : {u"a", u"b"}) it->Add()->SetCaption(String(c) + u" " + sub);
    }
    TATBPopupPanel* p = w->PopupPanel();
    p->ArrangeItems();
    w->SetWindowSize();
    w->SetBounds(300, 100, w->Width(), w->Height());
    w->Show();
    PumpPending();
    p->SetFocus();
    PumpPending();
    ASSERT_TRUE(p->Focused());
    testinput::MouseMove(p, Mid(w->Items()->GetItem(0)->BoundRect()));
    Settle();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    TATBPopupPanel* cp = child->PopupPanel();
    EXPECT_TRUE(p->Focused()) << "the list keeps the keys as the pointer opens a child list";
    EXPECT_EQ(GetActiveWindow(), w->Handle());
    testinput::KeyPress(k.Key);
    Settle();
    EXPECT_EQ(w->Visible(), k.ListShown);
    EXPECT_EQ(child->Visible(), k.ChildShown);
    if (k.ListShown) {
      EXPECT_EQ(p->HotItem(), k.Hot);
      EXPECT_EQ(k.Focus == TFocus::List ? p->Focused() : cp->Focused(), true);
      EXPECT_EQ(cp->HotItem(), k.ChildHot);
    }
    w->Hide();
    PumpPending();
  }
}

// The pointer opens "One"'s children and goes on into them, onto "One a":
// the keys follow it into the child list, as in a menu. Down and Up move
// there, Enter switches the control its item stands for, Escape and Left
// close that child list alone and give the keys back to the list, its item
// still lit. The pointer going back onto another item of the list takes
// the keys back with it.
TEST_F(PopupListsAgainstTheApplication, TheKeysFollowThePointerIntoAChildList) {
  enum class TFocus { List, ChildList };
  const struct {
    const char* Name;
    bool BackOntoTwo;  // the pointer goes back onto the list's "Two" first
    Word Key;
    bool ChildShown;   // the child list shows after the key
    TFocus Focus;      // who has the keys after the key
    Integer Hot;       // the list's hot item after the key
    Integer ChildHot;  // the child list's hot item after the key (when shown)
    bool Switched;     // "One a"'s control went hidden
  } cases[] = {
      {"Down", false, VK_DOWN, true, TFocus::ChildList, 0, 1, false},
      {"Up", false, VK_UP, true, TFocus::ChildList, 0, 2, false},
      {"Enter", false, VK_RETURN, true, TFocus::ChildList, 0, 0, true},
      {"Escape", false, VK_ESCAPE, false, TFocus::List, 0, -1, false},
      {"Left", false, VK_LEFT, false, TFocus::List, 0, -1, false},
      {"Down after the pointer went back onto Two", true, VK_DOWN, false, TFocus::List, 2, -1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    w->CreateItems();
    std::vector<std::unique_ptr<TPanel>> controls;
    for (const char16_t* c : {u"One", u"Two", u"Three"}) {
      TATBMenuItem* it = w->Items()->Add();
      it->SetCaption(c);
      for (const char16_t* sub : {u"a", u"b", u"c"}) {
        controls.push_back(std::make_unique<TPanel>(nullptr));
        controls.back()->SetParent(Form.get());
        TATBMenuItem* s = it->Add();
        s->SetCaption(String(c) + u" " + sub);
        s->SetAutoCheck(true);
        s->SetChecked(true);
        s->SetObjects(controls.back().get());
      }
    }
    TATBPopupPanel* p = w->PopupPanel();
    ShowAt300(w.get());
    ASSERT_TRUE(p->Focused());
    testinput::MouseMove(p, Mid(w->Items()->GetItem(0)->BoundRect()));
    Settle();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    TATBPopupPanel* cp = child->PopupPanel();
    testinput::MouseMove(cp, Mid(cp->Items()->GetItem(0)->BoundRect()));
    Settle();
    ASSERT_EQ(cp->HotItem(), 0);
    EXPECT_TRUE(cp->Focused()) << "the keys went with the pointer into the child list";
    EXPECT_EQ(GetActiveWindow(), child->Handle());
    EXPECT_TRUE(w->Visible()) << "the list stays while its child list is active";
    if (k.BackOntoTwo) {
      testinput::MouseMove(p, Mid(w->Items()->GetItem(1)->BoundRect()));
      Settle();
      ASSERT_EQ(p->HotItem(), 1);
      EXPECT_TRUE(p->Focused()) << "the keys came back with the pointer";
    }
    testinput::KeyPress(k.Key);
    Settle();
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(child->Visible(), k.ChildShown);
    EXPECT_EQ(p->HotItem(), k.Hot);
    EXPECT_TRUE(k.Focus == TFocus::List ? p->Focused() : cp->Focused());
    if (k.ChildShown) {
      EXPECT_EQ(cp->HotItem(), k.ChildHot);
    }
    EXPECT_EQ(controls[0]->Visible(), !k.Switched);
    EXPECT_EQ(w->Items()->GetItem(0)->GetItem(0)->Checked(), !k.Switched);
    w->Hide();
    Settle();
    w.reset();
    PumpPending();
  }
}

// The keys following the pointer move the activation between the lists,
// which runs the application's events: going into "One"'s children (the
// child list's OnActivate and its panel's OnEnter, the list's OnDeactivate)
// and coming back onto "Two" (the list's OnActivate, the child list's
// OnDeactivate). The application frees the list or the child list there:
// nothing that went is read, and what is left goes on by keyboard.
TEST_F(PopupListsAgainstTheApplication, ThePointerCarryingTheKeysFreesAList) {
  enum class TEvent { ChildActivated, ChildPanelEntered, ListDeactivated, ListActivated, ChildDeactivated };
  const struct {
    const char* Name;
    TEvent Event;
    bool Back;  // raised as the pointer comes back onto "Two"
  } events[] = {
      {"the child list's OnActivate", TEvent::ChildActivated, false},
      {"the child list's panel's OnEnter", TEvent::ChildPanelEntered, false},
      {"the list's OnDeactivate", TEvent::ListDeactivated, false},
      {"the list's OnActivate", TEvent::ListActivated, true},
      {"the child list's OnDeactivate", TEvent::ChildDeactivated, true},
  };
  for (const auto& e : events)
    for (bool freeTheList : {true, false}) {
      SCOPED_TRACE(std::string(freeTheList ? "the list" : "the child list") + " freed in " + e.Name);
      testinput::MouseLeaveWindows();
      TATBPopupWindow* w = MakePopup();
      TDestroyWatch listGone(w);
      w->CreateItems();
      AddParents(w->Items(), {u"One", u"Two", u"Three"});
      ShowAt300(w);
      TATBPopupPanel* p = w->PopupPanel();
      testinput::MouseMove(p, Mid(w->Items()->GetItem(0)->BoundRect()));
      Settle();
      TATBPopupWindow* child = p->ItemPopup();
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(child->Visible());
      TDestroyWatch childGone(child);
      TATBPopupPanel* cp = child->PopupPanel();
      const TPoint intoChild = Mid(cp->Items()->GetItem(0)->BoundRect());
      const TPoint ontoTwo = Mid(w->Items()->GetItem(1)->BoundRect());
      if (e.Back) {
        testinput::MouseMove(cp, intoChild);
        Settle();
        ASSERT_TRUE(cp->Focused());
      }
      bool fired = false;
      const TNotifyEvent free = [&](TObject*) {
        if (fired) return;
        fired = true;
        if (freeTheList) delete w;
        else delete child;
      };
      switch (e.Event) {
        case TEvent::ChildActivated: child->OnActivate = free; break;
        case TEvent::ChildPanelEntered: cp->OnEnter = free; break;
        case TEvent::ListDeactivated: w->OnDeactivate = free; break;
        case TEvent::ListActivated: w->OnActivate = free; break;
        case TEvent::ChildDeactivated: child->OnDeactivate = free; break;
      }
      if (e.Back) testinput::MouseMove(p, ontoTwo);
      else testinput::MouseMove(cp, intoChild);
      Settle();
      EXPECT_TRUE(fired) << "the event ran";
      EXPECT_TRUE(freeTheList ? listGone.Gone() : childGone.Gone());
      if (!listGone.Gone()) {
        // What is left still works by keyboard.
        if (p->CanFocus()) p->SetFocus();
        for (Word key : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT, VK_ESCAPE}) testinput::KeyPress(key);
        Settle();
        p->Invalidate();
        testinput::PaintPending();
        delete w;
      }
      PumpPending();
    }
}

// Taking an item out of the application's tree closes the child list that
// has the keys, which runs the application's events (the child list's
// OnDeactivate, the form's OnActivate as the activation leaves it): there
// the application changes the tree again, or frees it. The removal it ran
// inside of frees the item it was asked to, and nothing else; the list
// lights none of what went.
TEST_F(PopupListsAgainstTheApplication, TheTreeChangedAgainFromTheEventsOfARemoval) {
  enum class TEvent { ChildListDeactivated, FormActivated };
  enum class TChange { RemoveTheFirst, Clear, RemoveTheSameAgain, FreeTheTree };
  const struct {
    const char* Name;
    TEvent Event;
    TChange Change;
    std::vector<String> Left;  // the captions left in the tree
  } cases[] = {
      {"the first item removed in the child list's OnDeactivate", TEvent::ChildListDeactivated,
       TChange::RemoveTheFirst, {u"Three"}},
      {"the tree cleared in the child list's OnDeactivate", TEvent::ChildListDeactivated, TChange::Clear, {}},
      {"the first item removed in the form's OnActivate", TEvent::FormActivated, TChange::RemoveTheFirst, {u"Three"}},
      {"the tree cleared in the form's OnActivate", TEvent::FormActivated, TChange::Clear, {}},
      {"the same item removed again in the child list's OnDeactivate", TEvent::ChildListDeactivated,
       TChange::RemoveTheSameAgain, {u"One", u"Three"}},
      {"the same item removed again in the form's OnActivate", TEvent::FormActivated, TChange::RemoveTheSameAgain,
       {u"One", u"Three"}},
      {"the tree freed in the child list's OnDeactivate", TEvent::ChildListDeactivated, TChange::FreeTheTree, {}},
      {"the tree freed in the form's OnActivate", TEvent::FormActivated, TChange::FreeTheTree, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    auto tree = std::make_unique<TATBMenuItem>();
    AddParents(tree.get(), {u"One", u"Two", u"Three"});
    TATBPopupPanel* p = w->PopupPanel();
    p->SetItems(tree.get());
    ShowAt300(w.get());
    ASSERT_TRUE(p->Focused());
    // "Two"'s children take the keys.
    for (Word key : {VK_DOWN, VK_DOWN, VK_RIGHT}) testinput::KeyPress(key);
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    ASSERT_TRUE(child->PopupPanel()->Focused());
    ASSERT_EQ(p->PopupItem(), 1);
    bool changed = false;
    const TNotifyEvent change = [&](TObject*) {
      if (changed) return;
      changed = true;
      switch (k.Change) {
        case TChange::RemoveTheFirst: tree->RemoveItem(0); break;
        case TChange::Clear: tree->Clear(); break;
        case TChange::RemoveTheSameAgain: tree->RemoveItem(1); break;
        case TChange::FreeTheTree: tree.reset(); break;
      }
    };
    if (k.Event == TEvent::ChildListDeactivated) child->OnDeactivate = change;
    else Form->OnActivate = change;
    tree->RemoveItem(1);
    Form->OnActivate = nullptr;
    EXPECT_TRUE(changed) << "the removal ran the event";
    if (k.Change == TChange::FreeTheTree) {
      EXPECT_EQ(p->Items(), nullptr) << "the list let go of the tree that went";
    } else {
      ASSERT_EQ(tree->Count(), Integer(k.Left.size()));
      for (Integer i = 0; i < tree->Count(); ++i) EXPECT_EQ(tree->GetItem(i)->Caption(), k.Left[size_t(i)]);
    }
    p->Invalidate();
    testinput::PaintPending();
    EXPECT_EQ(p->HotItem(), -1) << "the item lit went";
    EXPECT_EQ(p->PopupItem(), -1);
    w->Hide();
    PumpPending();
  }
}

// The window makes its items anew while "Two"'s children have the keys: the
// lists let go of the old tree, which closes the child list and runs the
// application's events (the child list's OnDeactivate, the form's OnActivate
// as the activation goes to it). There the application changes the old tree
// again, makes the items anew once more, frees the window's panel or the
// window. The window ends with a fresh empty tree its panel shows, or went
// untouched.
TEST_F(PopupListsAgainstTheApplication, TheTreeChangedAgainFromTheEventsOfMakingTheItemsAnew) {
  enum class TEvent { ChildListDeactivated, FormActivated };
  enum class TChange { RemoveTheFirst, Clear, CreateItemsAgain, FreeThePanel, FreeTheWindow };
  const struct {
    const char* Event;
    TEvent Id;
  } events[] = {{"the child list's OnDeactivate", TEvent::ChildListDeactivated},
                {"the form's OnActivate", TEvent::FormActivated}};
  const struct {
    const char* Change;
    TChange Id;
  } changes[] = {{"the first item removed", TChange::RemoveTheFirst},
                 {"the tree cleared", TChange::Clear},
                 {"the items made anew again", TChange::CreateItemsAgain},
                 {"the window's panel freed", TChange::FreeThePanel},
                 {"the window freed", TChange::FreeTheWindow}};
  for (const auto& e : events)
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(c.Change) + " in " + e.Event);
      testinput::MouseLeaveWindows();
      TATBPopupWindow* w = MakePopup();
      TDestroyWatch gone(w);
      w->CreateItems();
      AddParents(w->Items(), {u"One", u"Two", u"Three"});
      ShowAt300(w);
      TATBPopupPanel* p = w->PopupPanel();
      ASSERT_TRUE(p->Focused());
      for (Word key : {VK_DOWN, VK_DOWN, VK_RIGHT}) testinput::KeyPress(key);
      PumpPending();
      TATBPopupWindow* child = p->ItemPopup();
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(child->Visible());
      ASSERT_TRUE(child->PopupPanel()->Focused());
      bool changed = false;
      const TNotifyEvent change = [&](TObject*) {
        if (changed || gone.Gone()) return;
        changed = true;
        switch (c.Id) {
          case TChange::RemoveTheFirst: w->Items()->RemoveItem(0); break;
          case TChange::Clear: w->Items()->Clear(); break;
          case TChange::CreateItemsAgain:
            w->CreateItems();
            w->Items()->Add()->SetCaption(u"Inner");
            break;
          case TChange::FreeThePanel: delete w->PopupPanel(); break;
          case TChange::FreeTheWindow: delete w; break;
        }
      };
      if (e.Id == TEvent::ChildListDeactivated) child->OnDeactivate = change;
      else Form->OnActivate = change;
      w->CreateItems();
      Form->OnActivate = nullptr;
      EXPECT_TRUE(changed) << "making the items anew ran the event";
      if (c.Id == TChange::FreeTheWindow) {
        EXPECT_TRUE(gone.Gone());
        Settle();
        continue;
      }
      ASSERT_FALSE(gone.Gone());
      ASSERT_NE(w->Items(), nullptr);
      EXPECT_EQ(w->Items()->Count(), 0) << "a fresh tree";
      p = w->PopupPanel();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->Items(), w->Items()) << "the panel shows the window's tree";
      EXPECT_EQ(p->HotItem(), -1);
      EXPECT_EQ(p->PopupItem(), -1);
      if (p->ItemPopup() != nullptr) {
        EXPECT_FALSE(p->ItemPopup()->Visible());
      }
      // Filled again, the list lights and opens the new items.
      AddParents(w->Items(), {u"Four"});
      p->ArrangeItems();
      w->SetWindowSize();
      if (p->CanFocus()) p->SetFocus();
      for (Word key : {VK_DOWN, VK_RIGHT}) testinput::KeyPress(key);
      PumpPending();
      EXPECT_EQ(p->HotItem(), 0);
      ASSERT_NE(p->ItemPopup(), nullptr);
      EXPECT_EQ(p->ItemPopup()->PopupPanel()->Items(), w->Items()->GetItem(0));
      p->Invalidate();
      testinput::PaintPending();
      w->Hide();
      Settle();
      delete w;
      PumpPending();
    }
}

// The other way round: an item of the window's own tree is removed (or the
// tree cleared) while "Two"'s children have the keys, and from the events
// of the child list closing the application makes the window's items anew,
// or frees the window. The removal under way frees nothing more and reads
// nothing that went; the panel shows the tree made in the event.
TEST_F(PopupListsAgainstTheApplication, ItemsMadeAnewFromTheEventsOfARemoval) {
  enum class TRemoval { RemoveTheOpenItem, Clear };
  const struct {
    const char* Name;
    TRemoval Removal;
    bool FreeTheWindow;  // else the items are made anew
  } cases[] = {
      {"the open item removed, the items made anew", TRemoval::RemoveTheOpenItem, false},
      {"the tree cleared, the items made anew", TRemoval::Clear, false},
      {"the open item removed, the window freed", TRemoval::RemoveTheOpenItem, true},
      {"the tree cleared, the window freed", TRemoval::Clear, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    TATBPopupWindow* w = MakePopup();
    TDestroyWatch gone(w);
    w->CreateItems();
    AddParents(w->Items(), {u"One", u"Two", u"Three"});
    ShowAt300(w);
    TATBPopupPanel* p = w->PopupPanel();
    for (Word key : {VK_DOWN, VK_DOWN, VK_RIGHT}) testinput::KeyPress(key);
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->PopupPanel()->Focused());
    bool changed = false;
    child->OnDeactivate = [&](TObject*) {
      if (changed) return;
      changed = true;
      if (k.FreeTheWindow) {
        delete w;
        return;
      }
      w->CreateItems();
      w->Items()->Add()->SetCaption(u"Made in the event");
    };
    if (k.Removal == TRemoval::Clear) w->Items()->Clear();
    else w->Items()->RemoveItem(1);
    EXPECT_TRUE(changed) << "the removal ran the event";
    if (k.FreeTheWindow) {
      EXPECT_TRUE(gone.Gone());
      Settle();
      continue;
    }
    ASSERT_FALSE(gone.Gone());
    ASSERT_EQ(w->Items()->Count(), 1);
    EXPECT_EQ(w->Items()->GetItem(0)->Caption(), u"Made in the event");
    EXPECT_EQ(p->Items(), w->Items());
    EXPECT_EQ(p->HotItem(), -1);
    EXPECT_EQ(p->PopupItem(), -1);
    p->ArrangeItems();
    p->Invalidate();
    testinput::PaintPending();
    w->Hide();
    Settle();
    delete w;
    PumpPending();
  }
}

// The application frees the list a child list was opened from (the whole
// pop-up) from the child list's OnActivate, as the keys open it: nothing of
// either is read afterwards.
TEST_F(PopupListsAgainstTheApplication, TheListFreedFromItsChildListsActivation) {
  testinput::MouseLeaveWindows();
  auto* w = MakePopup();
  TDestroyWatch gone(w);
  w->CreateItems();
  AddParents(w->Items(), {u"One", u"Two"});
  TATBPopupPanel* p = w->PopupPanel();
  ShowAt300(w);
  ASSERT_TRUE(p->Focused());
  // Opened once and closed again, so that its events can be handled.
  testinput::KeyPress(VK_DOWN);
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  TATBPopupWindow* child = p->ItemPopup();
  ASSERT_NE(child, nullptr);
  testinput::KeyPress(VK_LEFT);
  Settle();
  ASSERT_FALSE(child->Visible());
  ASSERT_TRUE(p->Focused());
  bool freed = false;
  child->OnActivate = [&](TObject*) {
    if (freed) return;
    freed = true;
    delete w;
  };
  testinput::KeyPress(VK_RIGHT);
  Settle();
  EXPECT_TRUE(freed);
  EXPECT_TRUE(gone.Gone());
  for (Word key : {VK_DOWN, VK_RIGHT, VK_ESCAPE}) testinput::KeyPress(key);
  Settle();
  if (!gone.Gone()) delete w;
}

// The application frees the pop-up from its OnDeActivateHide while a child
// list is open and has the keys: the chain closes (Escape in the child list
// and again in the pop-up, one list each, or a click on the form) and
// nothing of it is read afterwards.
TEST_F(PopupListsAgainstTheApplication, APopupFreedFromItsOnDeActivateHideWithAChildListOpen) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape in the child list, then in the pop-up" : "a click on the form");
    testinput::MouseLeaveWindows();
    TATBPopupWindow* w = MakePopup();
    w->CreateItems();
    AddParents(w->Items(), {u"One", u"Two"});
    bool freed = false;
    w->OnDeActivateHide = [&w, &freed](TObject*) {
      if (freed) return;
      freed = true;
      TATBPopupWindow* victim = w;
      w = nullptr;
      delete victim;
    };
    ShowAt300(w);
    TATBPopupPanel* p = w->PopupPanel();
    for (Word key : {VK_DOWN, VK_RIGHT}) testinput::KeyPress(key);
    PumpPending();
    ASSERT_NE(p->ItemPopup(), nullptr);
    ASSERT_TRUE(p->ItemPopup()->PopupPanel()->Focused());
    if (escape) {
      TATBPopupWindow* child = p->ItemPopup();
      testinput::KeyPress(VK_ESCAPE);
      Settle();
      ASSERT_FALSE(freed) << "the child list's Escape closes it alone";
      EXPECT_FALSE(child->Visible());
      EXPECT_TRUE(w->Visible());
      EXPECT_TRUE(p->Focused());
      testinput::KeyPress(VK_ESCAPE);
    } else {
      testinput::Click(Form.get(), TPoint{500, 250});
    }
    Settle();
    EXPECT_TRUE(freed);
    delete w;  // when it was not freed
    PumpPending();
  }
}

// A click on a control's item in the toolbar's controls' list shows or
// hides the control; the application's OnControlVisibleChange frees the
// toolbar, its form or its image list there. Nothing that went is read.
TEST_F(PopupListsAgainstTheApplication, AClickThatTogglesAControlFreesWhatTheListsUse) {
  enum class TVictim { ToolBar, Form, Images };
  const struct {
    const char* Name;
    TVictim Victim;
  } cases[] = {
      {"the toolbar", TVictim::ToolBar},
      {"the form", TVictim::Form},
      {"the toolbar's images", TVictim::Images},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    if (!Form) {
      Form = std::make_unique<TForm>(nullptr);
      Form->AfterConstruction();
      Form->SetBorderStyle(bsNone);
      Form->SetBounds(0, 0, 600, 300);
    }
    testinput::MouseLeaveWindows();
    auto* panel = new TAdvDockPanel(Form.get());
    panel->SetParent(Form.get());
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetCaption(u"Standard");
    tb->SetParent(panel);
    tb->SetAutoOptionMenu(true);
    auto* images = new TImageList(Form.get(), 16, 16);
    TBitmap pic;
    pic.SetPixelFormat(pf24bit);
    pic.SetSize(16, 16);
    pic.Canvas()->Brush()->SetColor(clRed);
    pic.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&pic, nullptr);
    tb->SetImages(images);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
      b->SetCaption(u"Button " + IntToStr(i));
      b->SetImageIndex(0);
    }
    Form->Show();
    PumpPending();
    TDestroyWatch formGone(Form.get());
    bool freed = false;
    tb->OnControlVisibleChange = [&](TObject*, TControl*) {
      if (freed) return;
      freed = true;
      switch (k.Victim) {
        case TVictim::ToolBar: delete tb; break;
        case TVictim::Form: Form.reset(); break;
        case TVictim::Images: delete images; break;
      }
    };
    tb->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* sp = tb->OptionWindowPanel();
    ASSERT_NE(sp, nullptr);
    testinput::MouseMove(sp, Mid(sp->AddAndRemoveRect()));
    PumpPending();
    TATBPopupWindow* list = sp->AddAndRemovePopup();
    ASSERT_NE(list, nullptr);
    testinput::MouseMove(list->PopupPanel(), Mid(list->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->Visible());
    TATBPopupPanel* cp = controls->PopupPanel();
    TDestroyWatch cpGone(cp);
    testinput::Click(cp, Mid(cp->Items()->GetItem(1)->BoundRect()));
    PumpPending();
    EXPECT_TRUE(freed);
    if (!cpGone.Gone()) {
      // The lists still show: they draw again and move on by key.
      cp->Invalidate();
      testinput::PaintPending();
      testinput::KeyPress(VK_DOWN);
      testinput::KeyPress(VK_ESCAPE);
    }
    Settle();
    if (!formGone.Gone()) {
      Form.reset();
      PumpPending();
    }
  }
}

// Inside the application's OnControlVisibleChange, raised by a key on a
// check item of its own pop-up, the application makes the items anew,
// clears them or removes the hot one: the keys that follow move among the
// items left and nothing freed is read.
TEST_F(PopupListsAgainstTheApplication, ItemsChangedFromInsideAnItemsToggle) {
  enum class TChange { CreateItemsAnew, Clear, RemoveTheHotOne };
  const struct {
    const char* Name;
    TChange Change;
  } cases[] = {
      {"the items made anew", TChange::CreateItemsAnew},
      {"the items cleared", TChange::Clear},
      {"the hot item removed", TChange::RemoveTheHotOne},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    auto* panel = new TAdvDockPanel(Form.get());
    panel->SetParent(Form.get());
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(panel);
    std::vector<TZadEdevAziButton*> buttons;
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
      b->SetCaption(u"Button " + IntToStr(i));
      buttons.push_back(b);
    }
    PumpPending();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    w->SetZadEdevAzi(tb);
    w->CreateItems();
    for (TZadEdevAziButton* b : buttons) {
      TATBMenuItem* it = w->Items()->Add();
      it->SetCaption(b->Caption());
      it->SetAutoCheck(true);
      it->SetChecked(true);
      it->SetObjects(b);
    }
    w->WatchItemControls();
    ShowAt300(w.get());
    TATBPopupPanel* p = w->PopupPanel();
    ASSERT_TRUE(p->Focused());
    bool changed = false;
    tb->OnControlVisibleChange = [&](TObject*, TControl*) {
      if (changed) return;
      changed = true;
      switch (k.Change) {
        case TChange::CreateItemsAnew:
          w->CreateItems();
          w->Items()->Add()->SetCaption(u"Only");
          break;
        case TChange::Clear: w->Items()->Clear(); break;
        case TChange::RemoveTheHotOne: w->Items()->RemoveItem(p->HotItem()); break;
      }
    };
    for (Word key : {VK_DOWN, VK_DOWN, VK_DOWN}) testinput::KeyPress(key);
    PumpPending();
    ASSERT_EQ(p->HotItem(), 2);
    testinput::KeyPress(VK_SPACE);
    PumpPending();
    EXPECT_TRUE(changed);
    const Integer n = p->Items() != nullptr ? p->Items()->Count() : 0;
    EXPECT_LT(p->HotItem(), n);
    for (Word key : {VK_DOWN, VK_UP, VK_SPACE, VK_RETURN}) testinput::KeyPress(key);
    p->Invalidate();
    testinput::PaintPending();
    EXPECT_LT(p->HotItem(), p->Items() != nullptr ? p->Items()->Count() : 0);
    w->Hide();
    PumpPending();
    w.reset();
    delete tb;
    delete panel;
    PumpPending();
  }
}

// The menu styler the lists draw with belongs to another owner than the
// toolbar's form (a module of shared components, or none): freed while the
// lists show, they draw on without it.
TEST_F(PopupListsAgainstTheApplication, AMenuStylerOfAnotherOwnerFreedWhileTheListsShow) {
  for (bool owned : {true, false}) {
    SCOPED_TRACE(owned ? "owned by another form" : "without an owner");
    testinput::MouseLeaveWindows();
    auto module = std::make_unique<TForm>(nullptr);
    module->AfterConstruction();
    auto* panel = new TAdvDockPanel(Form.get());
    panel->SetParent(Form.get());
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetCaption(u"Standard");
    tb->SetParent(panel);
    tb->SetAutoOptionMenu(true);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
      b->SetCaption(u"Button " + IntToStr(i));
    }
    auto* styler = new TCustomZadEdevAziStyler(Form.get());
    auto* menuStyler = new TAdvMenuStyler(owned ? module.get() : nullptr);
    styler->SetAdvMenuStyler(menuStyler);
    panel->SetToolBarStyler(styler);
    PumpPending();
    tb->OptionIndicatorClick();
    PumpPending();
    TControlSelectorPanel* sp = tb->OptionWindowPanel();
    ASSERT_NE(sp, nullptr);
    testinput::MouseMove(sp, Mid(sp->AddAndRemoveRect()));
    PumpPending();
    TATBPopupWindow* list = sp->AddAndRemovePopup();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->PopupPanel()->AdvMenuStyler(), menuStyler);
    testinput::MouseMove(list->PopupPanel(), Mid(list->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->Visible());
    TATBPopupPanel* cp = controls->PopupPanel();
    testinput::MouseMove(cp, Mid(cp->Items()->GetItem(1)->BoundRect()));
    PumpPending();
    if (owned) module.reset();
    else delete menuStyler;
    ASSERT_TRUE(controls->Visible());
    list->PopupPanel()->Invalidate();
    cp->Invalidate();
    testinput::PaintPending();
    EXPECT_EQ(cp->AdvMenuStyler(), nullptr);
    testinput::KeyPress(VK_ESCAPE);
    Settle();
    panel->SetToolBarStyler(nullptr);
    delete styler;
    delete tb;
    delete panel;
    PumpPending();
  }
}

// Three levels of lists by keyboard alone: "One" > "One a" > "One a x" and
// "One a y", each check item standing for a control. Right opens a level
// with its first item lit and the keys in it, Space switches a control,
// Left goes back one level (the item it came from still lit), and Escape
// in the first list closes it and tells the application once.
TEST_F(PopupListsAgainstTheApplication, ThreeLevelsByKeyboardAlone) {
  testinput::MouseLeaveWindows();
  std::unique_ptr<TATBPopupWindow> w(MakePopup());
  w->CreateItems();
  std::vector<std::unique_ptr<TPanel>> controls;
  const auto checkItem = [&](TATBMenuItem* Parent, const char16_t* Caption) {
    controls.push_back(std::make_unique<TPanel>(nullptr));
    controls.back()->SetParent(Form.get());
    TATBMenuItem* it = Parent->Add();
    it->SetCaption(Caption);
    it->SetAutoCheck(true);
    it->SetChecked(true);
    it->SetObjects(controls.back().get());
  };
  TATBMenuItem* one = w->Items()->Add();
  one->SetCaption(u"One");
  TATBMenuItem* oneA = one->Add();
  oneA->SetCaption(u"One a");
  checkItem(oneA, u"One a x");
  checkItem(oneA, u"One a y");
  checkItem(one, u"One b");
  checkItem(w->Items(), u"Two");
  int closed = 0;
  w->OnDeActivateHide = [&closed](TObject*) { ++closed; };
  ShowAt300(w.get());
  TATBPopupPanel* p = w->PopupPanel();
  ASSERT_TRUE(p->Focused());

  testinput::KeyPress(VK_DOWN);
  testinput::KeyPress(VK_RIGHT);
  Settle();
  TATBPopupWindow* child = p->ItemPopup();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->Visible());
  TATBPopupPanel* cp = child->PopupPanel();
  EXPECT_TRUE(cp->Focused());
  EXPECT_EQ(cp->HotItem(), 0);
  testinput::KeyPress(VK_RIGHT);
  Settle();
  TATBPopupWindow* grand = cp->ItemPopup();
  ASSERT_NE(grand, nullptr);
  ASSERT_TRUE(grand->Visible());
  TATBPopupPanel* gp = grand->PopupPanel();
  EXPECT_TRUE(gp->Focused()) << "the third level takes the keys";
  EXPECT_EQ(gp->HotItem(), 0);
  EXPECT_GE(grand->Left(), child->Left() + child->Width()) << "beside its item, to the right";
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(child->Visible());

  testinput::KeyPress(VK_DOWN);
  testinput::KeyPress(VK_SPACE);
  Settle();
  EXPECT_FALSE(controls[1]->Visible()) << "One a y switched off";
  EXPECT_FALSE(oneA->GetItem(1)->Checked());
  EXPECT_TRUE(controls[0]->Visible());
  EXPECT_TRUE(grand->Visible()) << "a check item's switch leaves the lists open";

  testinput::KeyPress(VK_LEFT);
  Settle();
  EXPECT_FALSE(grand->Visible());
  EXPECT_TRUE(child->Visible());
  EXPECT_TRUE(cp->Focused());
  EXPECT_EQ(cp->HotItem(), 0) << "the item it came from stays lit";
  testinput::KeyPress(VK_DOWN);
  testinput::KeyPress(VK_RETURN);
  Settle();
  EXPECT_FALSE(controls[2]->Visible()) << "One b switched off";
  testinput::KeyPress(VK_UP);
  testinput::KeyPress(VK_RETURN);
  Settle();
  ASSERT_TRUE(grand->Visible()) << "Enter opens the third level again";
  EXPECT_TRUE(gp->Focused());
  EXPECT_EQ(gp->HotItem(), 0);
  EXPECT_EQ(closed, 0);

  for (Word key : {VK_LEFT, VK_LEFT}) testinput::KeyPress(key);
  Settle();
  EXPECT_FALSE(grand->Visible());
  EXPECT_FALSE(child->Visible());
  EXPECT_TRUE(p->Focused()) << "two levels back, the keys are in the first list";
  EXPECT_EQ(p->HotItem(), 0);
  testinput::KeyPress(VK_ESCAPE);
  Settle();
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(closed, 1) << "the application hears of the list closing once";
  EXPECT_EQ(p->HotItem(), -1);
  EXPECT_EQ(p->PopupItem(), -1);
}

// The first click after the keys moved does what it says: on an item of a
// list up the chain, while the keys are in the child list they opened, it
// switches that item's control at once and closes only the child list; on
// an item other than the one the keys lit, it switches the clicked one.
TEST_F(PopupListsAgainstTheApplication, TheFirstClickAfterTheKeysMovedDoesWhatItSays) {
  const struct {
    const char* Name;
    bool KeysIntoChild;  // Right opens "One"'s children, else Down lights "Three"
  } cases[] = {
      {"the keys in the child list", true},
      {"the keys on another item of the list", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    w->CreateItems();
    std::vector<std::unique_ptr<TPanel>> controls;
    TATBMenuItem* one = w->Items()->Add();
    one->SetCaption(u"One");
    for (const char16_t* c : {u"One a", u"One b"}) one->Add()->SetCaption(c);
    for (const char16_t* c : {u"Two", u"Three"}) {
      controls.push_back(std::make_unique<TPanel>(nullptr));
      controls.back()->SetParent(Form.get());
      TATBMenuItem* it = w->Items()->Add();
      it->SetCaption(c);
      it->SetAutoCheck(true);
      it->SetChecked(true);
      it->SetObjects(controls.back().get());
    }
    int closed = 0;
    w->OnDeActivateHide = [&closed](TObject*) { ++closed; };
    ShowAt300(w.get());
    TATBPopupPanel* p = w->PopupPanel();
    if (k.KeysIntoChild) {
      testinput::KeyPress(VK_DOWN);
      testinput::KeyPress(VK_RIGHT);
    } else {
      for (Word key : {VK_DOWN, VK_DOWN, VK_DOWN}) testinput::KeyPress(key);
    }
    Settle();
    TATBPopupWindow* child = p->ItemPopup();
    if (k.KeysIntoChild) {
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(child->Visible());
      ASSERT_TRUE(child->PopupPanel()->Focused());
    } else {
      ASSERT_EQ(p->HotItem(), 2);
    }
    testinput::Click(p, Mid(w->Items()->GetItem(1)->BoundRect()));
    Settle();
    EXPECT_FALSE(controls[0]->Visible()) << "the first click switched Two";
    EXPECT_FALSE(w->Items()->GetItem(1)->Checked());
    EXPECT_TRUE(controls[1]->Visible()) << "Three, lit by the keys, untouched";
    EXPECT_TRUE(w->Visible());
    if (child != nullptr) {
      EXPECT_FALSE(child->Visible());
    }
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(p->HotItem(), 1);
    EXPECT_TRUE(p->Focused()) << "the keys are with the clicked list";
    testinput::KeyPress(VK_DOWN);
    Settle();
    EXPECT_EQ(p->HotItem(), 2) << "the keys go on from the clicked item";
    w->Hide();
    Settle();
    w.reset();
    PumpPending();
  }
}

// An application's own list bound to its toolbar (not owned by it): the
// application frees the toolbar while the list and its child list live, as
// a control is switched from the list or between two showings. The lists
// let go of the toolbar and go on without it: shown again, arranged,
// painted, clicked, they read nothing of it.
TEST_F(PopupListsAgainstTheApplication, TheToolBarFreedWhileItsListsLive) {
  const struct {
    const char* Name;
    bool AsAControlIsSwitched;
  } cases[] = {
      {"freed as a control is switched", true},
      {"freed between two showings", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    auto* panel = new TAdvDockPanel(Form.get());
    panel->SetParent(Form.get());
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(panel);
    std::vector<TZadEdevAziButton*> buttons;
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
      b->SetCaption(u"Button " + IntToStr(i));
      buttons.push_back(b);
    }
    PumpPending();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    w->SetZadEdevAzi(tb);
    w->CreateItems();
    const auto checkItem = [](TATBMenuItem* Parent, TZadEdevAziButton* B) {
      TATBMenuItem* it = Parent->Add();
      it->SetCaption(B->Caption());
      it->SetAutoCheck(true);
      it->SetChecked(true);
      it->SetObjects(B);
    };
    for (TZadEdevAziButton* b : buttons) checkItem(w->Items(), b);
    TATBMenuItem* more = w->Items()->Add();
    more->SetCaption(u"More");
    for (int i = 0; i < 2; ++i) checkItem(more, buttons[std::size_t(i)]);
    w->WatchItemControls();
    ShowAt300(w.get());
    TATBPopupPanel* p = w->PopupPanel();
    testinput::MouseMove(p, Mid(more->BoundRect()));
    Settle();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    ASSERT_EQ(child->ZadEdevAzi(), tb) << "the child list opened for the same toolbar";
    TDestroyWatch tbGone(tb);
    if (k.AsAControlIsSwitched) {
      tb->OnControlVisibleChange = [&](TObject*, TControl*) {
        if (!tbGone.Gone()) delete tb;
      };
      p->ClickItem(0);
    } else {
      w->Hide();
      Settle();
      delete tb;
    }
    PumpPending();
    ASSERT_TRUE(tbGone.Gone());
    EXPECT_EQ(w->ZadEdevAzi(), nullptr) << "the list let go of the toolbar";
    EXPECT_EQ(child->ZadEdevAzi(), nullptr) << "so did its child list";
    // The list goes on without it.
    for (Integer i = 0; i < 3; ++i) p->ClickItem(i);
    if (w->Visible()) w->Hide();
    Settle();
    ShowAt300(w.get());
    testinput::MouseMove(p, Mid(w->Items()->GetItem(3)->BoundRect()));
    Settle();
    ASSERT_EQ(p->ItemPopup(), child);
    ASSERT_TRUE(child->Visible());
    child->PopupPanel()->ClickItem(0);
    p->Invalidate();
    child->PopupPanel()->Invalidate();
    testinput::PaintPending();
    w->Hide();
    Settle();
    w.reset();
    delete panel;
    PumpPending();
  }
}


// The lists are windows and panels whose OnResize is the application's, and
// a list sized anew as it opens runs it at once (the toolbar grew a button
// and a longer caption since the list last showed). The application frees
// the list there, its toolbar or the form: nothing that went is read
// afterwards, and what is left closes by keys.
TEST_F(PopupListsAgainstTheApplication, AListFreedFromItsOwnOnResizeAsItOpens) {
  enum class TWhere { ListWindow, ListPanel, ControlsWindow, ControlsPanel };
  enum class TVictim { Sender, ToolBar, Form };
  const struct {
    const char* Name;
    TWhere Where;
  } places[] = {
      {"the toolbar list's window", TWhere::ListWindow},
      {"the toolbar list's panel", TWhere::ListPanel},
      {"the controls' list's window", TWhere::ControlsWindow},
      {"the controls' list's panel", TWhere::ControlsPanel},
  };
  const struct {
    const char* Name;
    TVictim Victim;
  } victims[] = {{"frees the sender", TVictim::Sender},
                 {"frees the toolbar", TVictim::ToolBar},
                 {"frees the form", TVictim::Form}};
  for (const auto& at : places)
    for (const auto& v : victims) {
      SCOPED_TRACE(std::string(at.Name) + " " + v.Name);
      if (!Form) {
        Form = std::make_unique<TForm>(nullptr);
        Form->AfterConstruction();
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 600, 300);
      }
      testinput::MouseLeaveWindows();
      auto* panel = new TAdvDockPanel(Form.get());
      panel->SetParent(Form.get());
      auto* tb = new TZadEdevAzi(Form.get());
      tb->SetCaption(u"Std");
      tb->SetParent(panel);
      tb->SetAutoOptionMenu(true);
      const auto addButton = [&](int I) {
        auto* b = new TZadEdevAziButton(Form.get());
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
        b->SetCaption(u"Button " + IntToStr(I));
      };
      for (int i = 0; i < 3; ++i) addButton(i);
      Form->Show();
      PumpPending();
      // Both lists opened once and closed: their windows are made.
      const auto open = [&](bool Controls) {
        tb->OptionIndicatorClick();
        PumpPending();
        TControlSelectorPanel* sp = tb->OptionWindowPanel();
        if (sp == nullptr) return;
        TDestroyWatch spAlive(sp);
        testinput::MouseMove(sp, Mid(sp->AddAndRemoveRect()));
        PumpPending();
        if (spAlive.Gone() || !Controls) return;
        TATBPopupWindow* list = sp->AddAndRemovePopup();
        if (list == nullptr || !list->Visible()) return;
        testinput::MouseMove(list->PopupPanel(), Mid(list->Items()->GetItem(0)->BoundRect()));
        PumpPending();
      };
      open(true);
      TATBPopupWindow* list = tb->OptionWindowPanel()->AddAndRemovePopup();
      ASSERT_NE(list, nullptr);
      TATBPopupWindow* controls = list->PopupPanel()->ItemPopup();
      ASSERT_NE(controls, nullptr);
      ASSERT_TRUE(controls->Visible());
      testinput::Click(Form.get(), TPoint{590, 290});
      Settle();
      ASSERT_FALSE(tb->OptionWindow()->Visible());

      TDestroyWatch formGone(Form.get()), tbGone(tb);
      TControl* sender = nullptr;
      switch (at.Where) {
        case TWhere::ListWindow: sender = list; break;
        case TWhere::ListPanel: sender = list->PopupPanel(); break;
        case TWhere::ControlsWindow: sender = controls; break;
        case TWhere::ControlsPanel: sender = controls->PopupPanel(); break;
      }
      bool fired = false;
      sender->OnResize = [&](TObject* Sender) {
        if (fired) return;
        fired = true;
        switch (v.Victim) {
          case TVictim::Sender: delete static_cast<TControl*>(Sender); break;
          case TVictim::ToolBar: delete tb; break;
          case TVictim::Form: Form.reset(); break;
        }
      };
      // Wider and taller lists: a longer caption and one more control.
      tb->SetCaption(u"Standard toolbar of the application");
      addButton(3);
      PumpPending();
      open(at.Where == TWhere::ControlsWindow || at.Where == TWhere::ControlsPanel);
      EXPECT_TRUE(fired);
      if (!formGone.Gone() && !tbGone.Gone()) {
        // What is left still works and closes by keys.
        testinput::KeyPress(VK_DOWN);
        for (int i = 0; i < 4; ++i) {
          testinput::KeyPress(VK_ESCAPE);
          Settle();
        }
      }
      Settle();
      if (!formGone.Gone()) {
        Form.reset();
        PumpPending();
      }
    }
}

// A child list opening for another item is sized anew, which runs the
// OnResize of its panel and of its window at once. The application changes
// its tree there (the item the list opens for removed, the tree cleared) or
// frees the list it opens from: the opening reads nothing that went, and no
// list shows an item that went.
TEST_F(PopupListsAgainstTheApplication, TheTreeChangedFromTheOnResizeOfAChildListOpening) {
  enum class TWhere { ChildPanel, ChildWindow };
  enum class TChange { RemoveTheItem, ClearTheTree, FreeTheList };
  const struct {
    const char* Name;
    TWhere Where;
  } places[] = {{"the child list's panel", TWhere::ChildPanel}, {"the child list's window", TWhere::ChildWindow}};
  const struct {
    const char* Name;
    TChange Change;
  } changes[] = {{"removes the item it opens for", TChange::RemoveTheItem},
                 {"clears the tree", TChange::ClearTheTree},
                 {"frees the list it opens from", TChange::FreeTheList}};
  for (const auto& at : places)
    for (const auto& k : changes) {
      SCOPED_TRACE(std::string(at.Name) + " " + k.Name);
      testinput::MouseLeaveWindows();
      TATBPopupWindow* w = MakePopup();
      TDestroyWatch wGone(w);
      auto tree = std::make_unique<TATBMenuItem>();
      AddParents(tree.get(), {u"One", u"Two"});
      // Two's children: more and longer, so its child list is larger.
      for (const char16_t* c : {u"Two c with a long caption", u"Two d", u"Two e"}) tree->GetItem(1)->Add()->SetCaption(c);
      TATBPopupPanel* p = w->PopupPanel();
      p->SetItems(tree.get());
      ShowAt300(w);
      testinput::MouseMove(p, Mid(tree->GetItem(0)->BoundRect()));
      PumpPending();
      TATBPopupWindow* child = p->ItemPopup();
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(child->Visible());
      TATBMenuItem* two = tree->GetItem(1);
      const TPoint onTwo = Mid(two->BoundRect());
      bool fired = false;
      TControl* sender = at.Where == TWhere::ChildPanel ? static_cast<TControl*>(child->PopupPanel()) : child;
      sender->OnResize = [&](TObject*) {
        if (fired) return;
        fired = true;
        switch (k.Change) {
          case TChange::RemoveTheItem: tree->RemoveItem(1); break;
          case TChange::ClearTheTree: tree->Clear(); break;
          case TChange::FreeTheList: delete w; break;
        }
      };
      testinput::MouseMove(p, onTwo);
      PumpPending();
      EXPECT_TRUE(fired);
      if (!wGone.Gone()) {
        // No list shows an item that went: the child list is closed or
        // lists an item still in the tree.
        TATBPopupWindow* c = p->ItemPopup();
        if (c != nullptr && c->Visible()) {
          TATBMenuItem* shown = c->PopupPanel()->Items();
          bool inTree = false;
          for (Integer i = 0; i < tree->Count(); ++i) inTree = inTree || tree->GetItem(i) == shown;
          EXPECT_TRUE(inTree) << "the child list shows an item that left the tree";
        }
        EXPECT_LT(p->HotItem(), tree->Count());
        EXPECT_LT(p->PopupItem(), tree->Count());
        p->Invalidate();
        testinput::PaintPending();
        testinput::KeyPress(VK_DOWN);
        testinput::KeyPress(VK_ESCAPE);
        Settle();
        delete w;
      }
      PumpPending();
    }
}

// A list closed otherwise than by its own Hide (the application's
// SetVisible(false) or Close, or the form's Hide reached through the base
// class) closes its child lists with it: none stays on screen alone, and
// shown again the list has no item lit or open.
TEST_F(PopupListsAgainstTheApplication, AListClosedAnyWayClosesItsChildLists) {
  const struct {
    const char* Name;
    std::function<void(TATBPopupWindow*)> Close;
  } cases[] = {
      {"SetVisible(false)", [](TATBPopupWindow* W) { W->SetVisible(false); }},
      {"Close", [](TATBPopupWindow* W) { W->Close(); }},
      {"the form's Hide", [](TATBPopupWindow* W) { static_cast<TCustomForm*>(W)->Hide(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    testinput::MouseLeaveWindows();
    std::unique_ptr<TATBPopupWindow> w(MakePopup());
    w->CreateItems();
    AddParents(w->Items(), {u"One", u"Two"});
    // One a has children of its own: a child's child.
    for (const char16_t* c : {u"One a x", u"One a y"}) w->Items()->GetItem(0)->GetItem(0)->Add()->SetCaption(c);
    ShowAt300(w.get());
    TATBPopupPanel* p = w->PopupPanel();
    testinput::MouseMove(p, Mid(w->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    TATBPopupWindow* child = p->ItemPopup();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->Visible());
    TATBPopupPanel* cp = child->PopupPanel();
    testinput::MouseMove(cp, Mid(w->Items()->GetItem(0)->GetItem(0)->BoundRect()));
    PumpPending();
    TATBPopupWindow* grandchild = cp->ItemPopup();
    ASSERT_NE(grandchild, nullptr);
    ASSERT_TRUE(grandchild->Visible());
    k.Close(w.get());
    Settle();
    EXPECT_FALSE(w->Visible());
    EXPECT_FALSE(child->Visible()) << "the child list stayed on screen";
    EXPECT_FALSE(grandchild->Visible()) << "the child's child list stayed on screen";
    ShowAt300(w.get());
    EXPECT_EQ(p->HotItem(), -1);
    EXPECT_EQ(p->PopupItem(), -1);
    EXPECT_FALSE(child->Visible());
    // It works as before: the pointer opens One's children again.
    testinput::MouseMove(p, Mid(w->Items()->GetItem(0)->BoundRect()));
    PumpPending();
    EXPECT_TRUE(child->Visible());
    w->Hide();
    Settle();
    EXPECT_FALSE(child->Visible());
  }
}

}  // namespace toolbar
