// A toolbar menu bar on an MDI frame: merging a child's main menu by group
// index and undoing it, the window list in the frame's Window menu while it
// is dropped from the bar, the buttons of a maximised child at the bar's far
// end and their clicks, the bar's link in the frame's window procedure, and
// the toolbar's hint texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/gdiplus/GdiplusBase.h"
#include "menus/AdvMenus.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MDI.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/WindowData.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/MenuBarTracking.h"
#include "toolbar_shared/ToolBarShared.h"

// The layer's screen resolution, which tests set.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace toolbar {
namespace menumerge_test {

using TBarList = std::vector<std::pair<String, int>>;

class ToolBarMenuMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    gdiplus::InitializeGdiplusUnit();
    Frame = std::make_unique<TForm>(nullptr);
    Frame->AfterConstruction();
    Frame->SetBounds(80, 80, 640, 420);
    Frame->SetCaption(u"Frame");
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
  TForm* Child(const char16_t* Caption, TRect Bounds = TRect{10, 10, 250, 170}) {
    auto* c = new TForm(Frame.get());
    c->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    c->SetCaption(Caption);
    c->SetBoundsRect(Bounds);
    // Closing frees the child (an MDI child only minimises by default).
    c->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
    c->Show();
    return c;
  }
  // The bar's menu buttons, left to right: caption and group of their item.
  std::vector<std::pair<String, int>> Buttons() const {
    std::vector<std::pair<String, int>> v;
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
  static std::vector<String> Captions(TMenuItem* Item) {
    std::vector<String> v;
    for (Integer i = 0; i < Item->Count(); ++i) v.push_back(Item->Items(i)->Caption());
    return v;
  }
  void Settle() {
    PumpPending();
    testinput::PaintPending();
  }
  // Runs Act from inside the dropped menu's loop once Ready holds (bounded).
  void WhenReady(std::function<bool()> Ready, std::function<void()> Act) {
    freeinside::Inside(std::move(Ready), std::move(Act), [] {
      if (ActiveMenuWindow() != nullptr) CloseMenus();
    }, 2000);
  }

  // The walk of KeysWalkAMergedBarWithTheChildMaximised, on the bar as it is docked.
  void WalkAMergedBarByKeys() {
    TForm* child = Child(u"Doc1");
    auto* childMenu = new TMainMenu(child);
    TMenuItem* doc = Add(childMenu->Items(), u"&Doc", 3, child);
    Add(doc, u"&Print", 0, child);
    TMenuItem* tools = Add(childMenu->Items(), u"&Tools", 5, child);
    std::vector<String> chosen;
    TMenuItem* run = Add(tools, u"&Run", 0, child);
    run->OnClick = [&](TObject*) { chosen.push_back(u"Run"); };
    run->SetChecked(true);
    auto* entry = new TEdit(child);
    entry->SetParent(child);
    entry->SetBounds(4, 4, 100, 24);
    Tb->SetAutoMDIButtons(true);
    Tb->MergeMenu(childMenu);
    child->SetWindowState(wsMaximized);
    Settle();
    ASSERT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 3}, {u"&Edit", 4}, {u"&Tools", 5}, {u"&Window", 6}}));
    ASSERT_TRUE(Tb->MDIButtonsVisible());
    // The child's buttons lie inside the bar, clear of its menu buttons.
    for (auto get : {&TAdvCustomToolBar::GetMDICloseButtonRect, &TAdvCustomToolBar::GetMDIMaxButtonRect,
                     &TAdvCustomToolBar::GetMDIMinButtonRect}) {
      TRect r;
      (static_cast<TAdvCustomToolBar*>(Tb)->*get)(r);
      EXPECT_EQ(r.Width(), Tb->GetMDIButtonSize());
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= Tb->ClientWidth() && r.Bottom <= Tb->ClientHeight())
          << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << " in " << Tb->ClientWidth() << "x"
          << Tb->ClientHeight();
      for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) {
        TControl* c = Tb->GetToolBarControls(i);
        const TRect b = c->BoundsRect();
        EXPECT_FALSE(c->Visible() && b.Left < r.Right && r.Left < b.Right && b.Top < r.Bottom && r.Top < b.Bottom)
            << "a child's button over the bar's control " << i;
      }
    }
    entry->SetFocus();
    Settle();

    // What the bar shows after each key: the lit button, or the open menu.
    auto state = [&]() -> String {
      // A menu counts as open once its first item is selected, as the bar opens it.
      if (ActiveMenuWindow() != nullptr && Tb->ButtonMenu() != nullptr)
        return MenuBarTracking().MenuBarLastItem != nullptr ? u"open " + Tb->ButtonMenu()->Caption() : String(u"opening");
      if (!Tb->InMenuLoop()) return u"-";
      return Tb->HotMenuButton() != nullptr ? Tb->HotMenuButton()->Caption() : String(u"none");
    };
    struct TKey {
      Word Key;
      String Then;
    };
    const std::vector<TKey> keys{{VK_RIGHT, u"&Doc"},        {VK_RIGHT, u"&Edit"},       {VK_RIGHT, u"&Tools"},
                                 {VK_LEFT, u"&Edit"},        {VK_DOWN, u"open &Edit"},   {VK_RIGHT, u"open &Tools"},
                                 {VK_LEFT, u"open &Edit"},   {VK_ESCAPE, u"&Edit"},      {VK_ESCAPE, u"-"}};
    std::vector<String> seen;
    // Each open menu's window and its button, on the screen.
    std::vector<std::pair<TRect, TRect>> opened;
    std::size_t at = 0;
    String waitFor = u"&File";
    std::function<void(int)> step = [&](int tries) {
      testinput::Queue([&, tries] {
        // A key's outcome may take a few turns (a menu closing, the next opening).
        if (state() != waitFor && tries > 0) {
          step(tries - 1);
          return;
        }
        seen.push_back(state());
        if (TWinControl* w = ActiveMenuWindow(); w != nullptr && Tb->ButtonMenu() != nullptr)
          opened.push_back({ScreenRect(w), ScreenRect(Btn(Tb->ButtonMenu()))});
        if (state() != waitFor) {
          // Stuck: no loop is left waiting.
          if (ActiveMenuWindow() != nullptr) CloseMenus();
          if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
          return;
        }
        if (at >= keys.size()) return;
        waitFor = keys[at].Then;
        const Word key = keys[at++].Key;
        // The next step waits its turn first: the key may run a nested loop.
        step(2000);
        testinput::KeyPress(key);
      });
    };
    step(2000);
    testinput::KeyPress(VK_MENU);
    PumpUntil([&] { return seen.size() == keys.size() + 1 && !Tb->InMenuLoop() && ActiveMenuWindow() == nullptr; }, 10000);
    Settle();
    std::vector<String> expected{u"&File"};
    for (const TKey& k : keys) expected.push_back(k.Then);
    EXPECT_EQ(seen, expected);
    // A menu opens below its button on a bar on the top, right of it at its
    // top on a bar on the left.
    EXPECT_EQ(opened.size(), 3u);
    for (const auto& [menu, button] : opened) {
      if (Tb->IsHorizontal()) {
        EXPECT_EQ(menu.Left, button.Left);
        EXPECT_EQ(menu.Top, button.Bottom);
      } else {
        EXPECT_EQ(menu.Left, button.Right);
        EXPECT_EQ(menu.Top, button.Top + 1);
      }
    }
    EXPECT_FALSE(Tb->InMenuLoop());
    EXPECT_EQ(Tb->HotMenuButton(), nullptr);
    EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t"}));
    EXPECT_EQ(Captions(tools), (std::vector<String>{u"&Run"}));
    testinput::KeyPress('X');
    Settle();
    EXPECT_EQ(entry->Text(), u"x") << "the keys are the child's again";

    // Alt with the letter of a merged button opens its menu; Return runs its first item.
    // Its checked item draws the check mark of the screen's resolution.
    bool checkShown = false;
    Integer checkWidth = 0;
    WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == tools && MenuBarTracking().MenuBarLastItem != nullptr; },
              [&] {
                testinput::PaintPending();
                TBitmap* check = Tb->ActiveMenu()->GetCurrentMenuStyler()->Glyphs()->Check();
                checkWidth = check != nullptr ? check->Width() : 0;
                checkShown = check != nullptr && ShowsGlyph(testinput::Grab(ActiveMenuWindow()).get(), check);
                testinput::KeyPress(VK_RETURN);
              });
    testinput::KeyPress('T', {ssAlt});
    PumpUntil([&] { return !chosen.empty() && !Tb->InMenuLoop(); }, 10000);
    Settle();
    EXPECT_EQ(chosen, (std::vector<String>{u"Run"}));
    EXPECT_FALSE(Tb->InMenuLoop());
    EXPECT_EQ(checkWidth, 16 * Screen->PixelsPerInch() / 96);
    EXPECT_TRUE(checkShown) << "the check mark";
  }
  static TRect ScreenRect(TControl* C) {
    if (C == nullptr) return TRect{};
    const TPoint p = C->ClientToScreen(TPoint{0, 0});
    return TRect{p.X, p.Y, p.X + C->Width(), p.Y + C->Height()};
  }
  // The glyph's pixels other than its paper found together somewhere in Shot.
  static bool ShowsGlyph(TBitmap* Shot, TBitmap* Glyph) {
    const TColor paper = Glyph->Canvas()->Pixels(0, 0);
    for (Integer y = 0; y + Glyph->Height() <= Shot->Height(); ++y)
      for (Integer x = 0; x + Glyph->Width() <= Shot->Width(); ++x) {
        bool all = true, ink = false;
        for (Integer gy = 0; all && gy < Glyph->Height(); ++gy)
          for (Integer gx = 0; all && gx < Glyph->Width(); ++gx) {
            const TColor g = Glyph->Canvas()->Pixels(gx, gy);
            if (g == paper) continue;
            ink = true;
            all = Shot->Canvas()->Pixels(x + gx, y + gy) == g;
          }
        if (all && ink) return true;
      }
    return false;
  }

  std::unique_ptr<TForm> Frame;
  TMainMenu* Menu = nullptr;
  TMenuItem *File = nullptr, *Edit = nullptr, *Window = nullptr;
  TAdvDockPanel* Panel = nullptr;
  TZadEdevAzi* Tb = nullptr;
};


// Bar groups 2, 4 and 6 (File, Edit, Window) against a child's menu.
TEST_F(ToolBarMenuMerge, MergingByGroupIndexAndUnmerging) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char16_t*, int>> Child;
    TBarList Merged;
  } cases[] = {
      {"equal group replaces the bar's button", {{u"&Doc", 4}}, {{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}}},
      {"lower group comes first", {{u"&Start", 1}}, {{u"&Start", 1}, {u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}},
      {"higher group comes last", {{u"&Late", 9}}, {{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}, {u"&Late", 9}}},
      {"group between two of the bar's", {{u"&Mid", 5}}, {{u"&File", 2}, {u"&Edit", 4}, {u"&Mid", 5}, {u"&Window", 6}}},
      {"group 0 is added as a new button", {{u"&Tools", 0}}, {{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}, {u"&Tools", 0}}},
      {"several at once", {{u"&Doc", 2}, {u"&Format", 5}, {u"&Zoom", 6}},
       {{u"&Doc", 2}, {u"&Edit", 4}, {u"&Format", 5}, {u"&Zoom", 6}}},
      {"a child with no menu items", {}, {{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}},
  };
  const TBarList own{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* childMenu = new TMainMenu(Frame.get());
    for (auto& [caption, group] : c.Child) Add(childMenu->Items(), caption, Byte(group));
    Tb->MergeMenu(childMenu);
    EXPECT_EQ(Tb->MergedMenu(), childMenu);
    EXPECT_EQ(Buttons(), c.Merged);
    Tb->UnmergeMenu(childMenu);
    EXPECT_EQ(Tb->MergedMenu(), nullptr);
    EXPECT_EQ(Buttons(), own);
    EXPECT_EQ(Btn(File)->MenuItem(), File);
    delete childMenu;
  }
}

TEST_F(ToolBarMenuMerge, MergingAnotherMenuUndoesTheFirstAndTheBarsOwnMenuIsNotMerged) {
  auto* a = new TMainMenu(Frame.get());
  Add(a->Items(), u"&Doc", 4);
  auto* b = new TMainMenu(Frame.get());
  Add(b->Items(), u"&Tools", 0);
  Tb->MergeMenu(a);
  Tb->MergeMenu(b);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}, {u"&Tools", 0}}));
  // Unmerging a menu that is not the merged one changes nothing.
  Tb->UnmergeMenu(a);
  EXPECT_EQ(Tb->MergedMenu(), b);
  // A child activated that has no menu: nothing to merge, the bar's own come back.
  Tb->MergeMenu(nullptr);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}));
  Tb->MergeMenu(Menu);
  EXPECT_EQ(Tb->MergedMenu(), nullptr);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}));
  // A bar without a menu of its own merges nothing.
  Tb->SetMenu(nullptr);
  Tb->MergeMenu(a);
  EXPECT_EQ(Tb->MergedMenu(), nullptr);
  EXPECT_TRUE(Buttons().empty());
  // The frame goes with a child's menu still merged.
  Tb->SetMenu(Menu);
  Tb->MergeMenu(a);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}}));
}

// The child's menu goes with the child: the bar's own buttons come back and
// nothing is left bound to the child's items.
TEST_F(ToolBarMenuMerge, ClosingTheChildWhoseMenuIsMergedUnmerges) {
  TForm* child = Child(u"Doc1");
  auto* childMenu = new TMainMenu(child);
  TMenuItem* doc = Add(childMenu->Items(), u"&Doc", 4, child);
  Add(doc, u"&Print", 0, child);
  Add(childMenu->Items(), u"&Tools", 0, child);
  Tb->MergeMenu(childMenu);
  ASSERT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}, {u"&Tools", 0}}));
  child->Close();
  PumpUntil([&] { return Frame->MDIChildCount() == 0; }, 5000);
  ASSERT_EQ(Frame->MDIChildCount(), 0);
  EXPECT_EQ(Tb->MergedMenu(), nullptr);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}));
  // The rebuilt bar drops its menus as before.
  WhenReady([&] { return ActiveMenuWindow() != nullptr; }, [] { CloseMenus(); });
  EXPECT_TRUE(Tb->DropDownMenuButton(Btn(Edit)));
  PumpPending();
  EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t"}));
}

// Keys only, with a maximised child whose menu is merged into the bar and
// whose edit box has the focus: Alt lights the bar's first button, the
// arrows walk the merged buttons, Down opens the lit one, Right on a leaf
// and Left on a top item move the open menu across a merged button, a first
// Escape closes the menu and keeps the bar, a second ends the tracking and
// the keys are the child's again; Alt with a merged button's letter opens it.
TEST_F(ToolBarMenuMerge, KeysWalkAMergedBarWithTheChildMaximised) { WalkAMergedBarByKeys(); }

// The same walk on a bar docked on the left of the frame, and on bars on
// the top and on the left of a frame on a screen of 144 pixels per inch:
// there the bar's menus open beside it at their button, the child's buttons
// (of the resolution's size) stay inside the bar, and a menu dropped from the
// bar draws the check mark of the resolution inside its item.
struct TBarPlace {
  const char* Name;
  TDockAlign Side;
  Integer PPI;
};

class ToolBarMenuMergePlaces : public ToolBarMenuMerge, public ::testing::WithParamInterface<TBarPlace> {
 protected:
  void SetUp() override {
    OldScaleSet = ToolBarScaleSet;
    OldScale = ToolBarDPIScale;
    OldPPI = ToolBarPPI;
    OldScreenPPI = ScreenPPI;
    OldCaptionHeight = ScaledCaptionHeight;
    OldSize16 = ScaledSize16;
    if (GetParam().PPI != 96) {
      gdi_internal::SetScreenPixelsPerInch(GetParam().PPI);
      monitors_internal::SetVirtualMonitors(
          {{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, GetParam().PPI, true}});
      // The family's scale as a form on that screen gives it.
      ChangeToolBarResolution(GetParam().PPI);
    }
    ToolBarMenuMerge::SetUp();
    Panel->SetAlign(GetParam().Side);
    Settle();
  }
  void TearDown() override {
    ToolBarMenuMerge::TearDown();
    // The screen first: the monitors listed again take its resolution.
    gdi_internal::SetScreenPixelsPerInch(96);
    monitors_internal::SetVirtualMonitors({});
    // Every record of the family's scale as it was.
    ToolBarScaleSet = OldScaleSet;
    ToolBarDPIScale = OldScale;
    ToolBarPPI = OldPPI;
    ScreenPPI = OldScreenPPI;
    ScaledCaptionHeight = OldCaptionHeight;
    ScaledSize16 = OldSize16;
  }
  bool OldScaleSet = false;
  Single OldScale = 1.0f;
  Integer OldPPI = 96, OldScreenPPI = 96, OldCaptionHeight = 26, OldSize16 = 16;
};

TEST_P(ToolBarMenuMergePlaces, KeysWalkAMergedBarWithTheChildMaximised) {
  ASSERT_EQ(ToolBarPPI, GetParam().PPI);
  ASSERT_EQ(Tb->IsHorizontal(), GetParam().Side == daTop);
  WalkAMergedBarByKeys();
}

INSTANTIATE_TEST_SUITE_P(Places, ToolBarMenuMergePlaces,
                         ::testing::Values(TBarPlace{"LeftAt96", daLeft, 96}, TBarPlace{"TopAt144", daTop, 144},
                                           TBarPlace{"LeftAt144", daLeft, 144}),
                         [](const ::testing::TestParamInfo<TBarPlace>& I) { return std::string(I.param.Name); });

// The same bars with the family's scale taken as a program takes it, the
// application and its fonts made first (the cases above set the resolution
// first, alone in their process). Every menu button then stands inside the
// bar or waits in its popup, and the keys reach it.
class ToolBarMenuMergeMeasuredPlaces : public ToolBarMenuMergePlaces {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    ToolBarMenuMergePlaces::SetUp();
  }
};

TEST_P(ToolBarMenuMergeMeasuredPlaces, KeysWalkAMergedBarWithTheChildMaximised) {
  ASSERT_EQ(ToolBarPPI, GetParam().PPI);
  ASSERT_FLOAT_EQ(ToolBarDPIScale, Single(GetParam().PPI / 96.0));
  WalkAMergedBarByKeys();
}

TEST_P(ToolBarMenuMergeMeasuredPlaces, EveryMenuButtonOfAMergedBarStandsInsideItWithTheChildMaximised) {
  TForm* child = Child(u"Doc1");
  auto* childMenu = new TMainMenu(child);
  Add(childMenu->Items(), u"&Doc", 3, child);
  Add(childMenu->Items(), u"&Tools", 5, child);
  Tb->SetAutoMDIButtons(true);
  Tb->MergeMenu(childMenu);
  child->SetWindowState(wsMaximized);
  Settle();
  ASSERT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 3}, {u"&Edit", 4}, {u"&Tools", 5}, {u"&Window", 6}}));
  for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) {
    TControl* c = Tb->GetToolBarControls(i);
    const TRect b = c->BoundsRect();
    EXPECT_FALSE(c->Visible() && !(b.Left >= 0 && b.Top >= 0 && b.Right <= Tb->ClientWidth() &&
                                   b.Bottom <= Tb->ClientHeight()))
        << "control " << i << " at " << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom << " outside "
        << Tb->ClientWidth() << "x" << Tb->ClientHeight();
  }
}

INSTANTIATE_TEST_SUITE_P(MeasuredPlaces, ToolBarMenuMergeMeasuredPlaces,
                         ::testing::Values(TBarPlace{"TopAt144", daTop, 144}, TBarPlace{"LeftAt144", daLeft, 144}),
                         [](const ::testing::TestParamInfo<TBarPlace>& I) { return std::string(I.param.Name); });

TEST_F(ToolBarMenuMerge, AMergedButtonsSubItemsComeBackInOrderAfterItsMenuAndAfterUnmerging) {
  auto* childMenu = new TMainMenu(Frame.get());
  TMenuItem* doc = Add(childMenu->Items(), u"&Doc", 4);
  for (const char16_t* c : {u"&Print", u"Pre&view", u"&Close"}) Add(doc, c);
  Tb->MergeMenu(childMenu);
  std::vector<String> shown;
  WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == doc; },
            [&] {
              shown = Captions(Tb->ActiveMenu()->Items());
              CloseMenus();
            });
  EXPECT_TRUE(Tb->DropDownMenuButton(Btn(doc)));
  PumpPending();
  EXPECT_EQ(shown, (std::vector<String>{u"&Print", u"Pre&view", u"&Close"}));
  EXPECT_EQ(Captions(doc), (std::vector<String>{u"&Print", u"Pre&view", u"&Close"}));
  Tb->MergeMenu(nullptr);
  EXPECT_EQ(Captions(doc), (std::vector<String>{u"&Print", u"Pre&view", u"&Close"}));
  EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t"}));
}

TEST_F(ToolBarMenuMerge, UpdateMenuRebuildsButtonsForANewTopLevelItem) {
  TMenuItem* help = Add(Menu->Items(), u"&Help", 8);
  Tb->UpdateMenu();
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}, {u"&Help", 8}}));
  help->SetCaption(u"&About");
  Tb->UpdateMenu();
  EXPECT_EQ(Btn(help)->Caption(), u"&About");
  EXPECT_EQ(Tb->GetMenuItemCount(), 8);
}

// UpdateMenu while a child's menu is merged brings the bar's own buttons in
// step and keeps the merge: the child's buttons stay, and merging another
// menu later still takes the first one's place.
TEST_F(ToolBarMenuMerge, UpdateMenuKeepsAMergedMenuMerged) {
  auto* a = new TMainMenu(Frame.get());
  TMenuItem* doc = Add(a->Items(), u"&Doc", 4);
  Add(doc, u"&Print");
  Add(a->Items(), u"&Tools", 0);
  Tb->MergeMenu(a);
  const TBarList merged{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}, {u"&Tools", 0}};
  ASSERT_EQ(Buttons(), merged);
  Tb->UpdateMenu();
  EXPECT_EQ(Tb->MergedMenu(), a);
  EXPECT_EQ(Buttons(), merged);
  ASSERT_NE(Btn(doc), nullptr);
  EXPECT_EQ(Btn(doc)->MenuItem(), doc);
  // A new item of the bar's own menu joins by its group; the merge stays.
  Add(Menu->Items(), u"&Help", 8);
  Tb->UpdateMenu();
  EXPECT_EQ(Tb->MergedMenu(), a);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}, {u"&Help", 8}, {u"&Tools", 0}}));
  // Merging the same menu again changes nothing; another one takes its place.
  Tb->MergeMenu(a);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}, {u"&Help", 8}, {u"&Tools", 0}}));
  auto* b = new TMainMenu(Frame.get());
  Add(b->Items(), u"&Zoom", 6);
  Tb->MergeMenu(b);
  EXPECT_EQ(Tb->MergedMenu(), b);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Zoom", 6}, {u"&Help", 8}}));
  Tb->MergeMenu(nullptr);
  EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}, {u"&Help", 8}}));
  // The merged menu's drop-down still opens from its button after the update.
  Tb->MergeMenu(a);
  Tb->UpdateMenu();
  std::vector<String> shown;
  WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == doc; },
            [&] {
              shown = Captions(Tb->ActiveMenu()->Items());
              CloseMenus();
            });
  EXPECT_TRUE(Tb->DropDownMenuButton(Btn(doc)));
  PumpPending();
  EXPECT_EQ(shown, (std::vector<String>{u"&Print"}));
}

// An item that brings the bar in step from its OnClick (the class library
// runs the click first so that the item can fill its sub-items) still drops
// its menu at that click, on the bar's own buttons and on the buttons a
// merge made or re-bound; the merge stays as it was.
TEST_F(ToolBarMenuMerge, AnItemThatUpdatesTheBarFromItsClickStillDropsItsMenu) {
  auto* child = new TMainMenu(Frame.get());
  TMenuItem* doc = Add(child->Items(), u"&Doc", 3);
  Add(doc, u"&Print");
  TMenuItem* tools = Add(child->Items(), u"&Tools", 4);  // takes Edit's button
  Add(tools, u"&Run");
  struct TRow {
    const char* Name;
    bool Merged;
    TMenuItem* Item;
    std::vector<String> Items;
  } rows[] = {
      {"the bar's own item, nothing merged", false, File, {u"&New", u"E&xit"}},
      {"the bar's own item beside a merge", true, File, {u"&New", u"E&xit"}},
      {"a merged item on a button of its own", true, doc, {u"&Print"}},
      {"a merged item on the bar's re-bound button", true, tools, {u"&Run"}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    Tb->MergeMenu(r.Merged ? child : nullptr);
    Settle();
    const TBarList before = Buttons();
    int clicks = 0;
    r.Item->OnClick = [&](TObject*) {
      ++clicks;
      Tb->UpdateMenu();
    };
    TAdvCustomToolBarButton* b = Btn(r.Item);
    ASSERT_NE(b, nullptr);
    std::vector<String> shown;
    WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == r.Item; },
              [&] {
                shown = Captions(Tb->ActiveMenu()->Items());
                CloseMenus();
              });
    testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 2});
    Settle();
    freeinside::DropWaits();
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    Settle();
    r.Item->OnClick = nullptr;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shown, r.Items) << "the menu dropped at the click";
    EXPECT_EQ(Tb->MergedMenu(), r.Merged ? child : nullptr);
    EXPECT_EQ(Buttons(), before);
  }
  Tb->MergeMenu(nullptr);
}

// An item of the merged menu, chosen from its drop-down, whose OnClick
// unmerges, refreshes the bar or merges another menu (its child closed, or
// another child came to the front): the drop-down's items go back to their
// item in order and the bar is what the handler made of it.
TEST_F(ToolBarMenuMerge, AChosenItemThatChangesTheMergeLeavesItsMenuWhole) {
  enum class TDo { Unmerge, Update, MergeAnother };
  struct TRow {
    const char* Name;
    TDo Do;
    TBarList After;
  } rows[] = {
      {"unmerges", TDo::Unmerge, {{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}},
      {"refreshes the bar", TDo::Update, {{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}}},
      {"merges another menu", TDo::MergeAnother, {{u"&File", 2}, {u"&Edit", 4}, {u"&Zoom", 6}}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    auto* child = new TMainMenu(Frame.get());
    TMenuItem* doc = Add(child->Items(), u"&Doc", 4);
    TMenuItem* print = Add(doc, u"&Print");
    Add(doc, u"Pre&view");
    auto* another = new TMainMenu(Frame.get());
    Add(another->Items(), u"&Zoom", 6);
    Tb->MergeMenu(child);
    Settle();
    int ran = 0;
    print->OnClick = [&](TObject*) {
      ++ran;
      if (r.Do == TDo::Unmerge) Tb->UnmergeMenu(child);
      if (r.Do == TDo::Update) Tb->UpdateMenu();
      if (r.Do == TDo::MergeAnother) Tb->MergeMenu(another);
    };
    WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == doc && MenuBarTracking().MenuBarLastItem; },
              [&] { testinput::KeyPress(VK_RETURN); });
    Tb->DropDownMenuButton(Btn(doc));
    Settle();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Captions(doc), (std::vector<String>{u"&Print", u"Pre&view"}));
    EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t"}));
    EXPECT_EQ(Buttons(), r.After);
    EXPECT_EQ(ActiveMenuWindow(), nullptr);
    Tb->MergeMenu(nullptr);
    Settle();
    EXPECT_EQ(Buttons(), (TBarList{{u"&File", 2}, {u"&Edit", 4}, {u"&Window", 6}}));
    delete child;
    delete another;
    Settle();
  }
}

// The menu a button drops carries its item's help topic.
TEST_F(ToolBarMenuMerge, TheDroppedMenuCarriesItsItemsHelpContext) {
  File->SetHelpContext(321);
  Integer help = -1;
  WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == File; },
            [&] {
              help = Tb->ActiveMenu()->HelpContext();
              CloseMenus();
            });
  EXPECT_TRUE(Tb->DropDownMenuButton(Btn(File)));
  PumpPending();
  EXPECT_EQ(help, 321);
}

// Merging, refreshing, dropping the merged and the Window menus and
// unmerging, again and again, the one way and the other (UnmergeMenu,
// MergeMenu(nil)): the bar, the menus and the toolbar's components come
// back as they were each time; nothing grows or moves.
TEST_F(ToolBarMenuMerge, MergeRefreshDropAndUnmergeTwentyTimesLeaveEverythingAsItWas) {
  TForm* one = Child(u"One");
  Tb->AddMDIChildMenu(one, u"");
  auto* a = new TMainMenu(Frame.get());
  TMenuItem* doc = Add(a->Items(), u"&Doc", 4);
  Add(doc, u"&Print");
  Add(doc, u"P&review");
  Add(a->Items(), u"&Tools", 0);
  const TBarList own = Buttons();
  const TBarList merged{{u"&File", 2}, {u"&Doc", 4}, {u"&Window", 6}, {u"&Tools", 0}};
  const Integer components = Tb->ComponentCount(), controls = Tb->ControlCount(), frameComponents = Frame->ComponentCount();
  auto drop = [&](TMenuItem* Item, std::vector<String>& Shown) {
    WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == Item; },
              [&] {
                Shown = Captions(Tb->ActiveMenu()->Items());
                CloseMenus();
              });
    EXPECT_TRUE(Tb->DropDownMenuButton(Btn(Item)));
    PumpPending();
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Tb->MergeMenu(a);
    Tb->UpdateMenu();
    ASSERT_EQ(Buttons(), merged);
    std::vector<String> docShown, windowShown;
    drop(doc, docShown);
    drop(Window, windowShown);
    EXPECT_EQ(docShown, (std::vector<String>{u"&Print", u"P&review"}));
    EXPECT_EQ(windowShown, (std::vector<String>{u"&Tile", u"One"}));
    EXPECT_EQ(Captions(doc), (std::vector<String>{u"&Print", u"P&review"}));
    EXPECT_EQ(Captions(Window), (std::vector<String>{u"&Tile"}));
    if (round % 2 == 0)
      Tb->UnmergeMenu(a);
    else
      Tb->MergeMenu(nullptr);
    Tb->UpdateMenu();
    PumpPending();
    EXPECT_EQ(Tb->MergedMenu(), nullptr);
    ASSERT_EQ(Buttons(), own);
    EXPECT_EQ(Tb->ComponentCount(), components);
    EXPECT_EQ(Tb->ControlCount(), controls);
    EXPECT_EQ(Frame->ComponentCount(), frameComponents);
    EXPECT_EQ(Captions(File), (std::vector<String>{u"&New", u"E&xit"}));
    EXPECT_EQ(Captions(Edit), (std::vector<String>{u"Cu&t"}));
    EXPECT_EQ(Tb->MDIChildMenuEntries()->Count(), 1);
  }
}

// The Window menu lists the registered children, the active one checked,
// only while it is dropped from the bar; choosing an entry activates that child.
TEST_F(ToolBarMenuMerge, WindowListShowsTheChildrenWhileDroppedAndActivatesTheChosenOne) {
  TForm* one = Child(u"One");
  TForm* two = Child(u"Two", TRect{40, 40, 280, 200});
  Tb->AddMDIChildMenu(one, u"");
  Tb->AddMDIChildMenu(two, u"Second");
  ASSERT_EQ(Frame->ActiveMDIChild(), two);
  std::vector<String> shown;
  std::vector<bool> checked;
  WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == Window && MenuBarTracking().MenuBarLastItem; },
            [&] {
              TMenuItem* root = Tb->ActiveMenu()->Items();
              shown = Captions(root);
              for (Integer i = 0; i < root->Count(); ++i) checked.push_back(root->Items(i)->Checked());
              // Choose "One" (the second item of the list).
              testinput::KeyPress(VK_DOWN);
              testinput::KeyPress(VK_RETURN);
            });
  // The first item is selected as the menu opens; Down moves to "One".
  Tb->DropDownMenuButton(Btn(Window));
  PumpPending();
  EXPECT_EQ(shown, (std::vector<String>{u"&Tile", u"One", u"Second"}));
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Frame->ActiveMDIChild(), one);
  // Gone from the Window menu once it closed.
  EXPECT_EQ(Captions(Window), (std::vector<String>{u"&Tile"}));
  // A registered child that goes leaves the list.
  two->Close();
  PumpUntil([&] { return Frame->MDIChildCount() == 1; }, 5000);
  ASSERT_EQ(Tb->MDIChildMenuEntries()->Count(), 1);
  EXPECT_EQ(Tb->MDIChildMenuEntries()->Strings(0), u"One");
  Tb->RemoveMDIChildMenu(one, u"one");
  EXPECT_EQ(Tb->MDIChildMenuEntries()->Count(), 0);
}

// A registered child that goes while the Window menu shows its list (closed
// by the application meanwhile) takes nothing else with it: the entries
// after it still activate their own child, and its own entry, still in the
// open menu, activates none.
TEST_F(ToolBarMenuMerge, AChildGoneWhileTheWindowListShowsLeavesTheOtherEntriesTheirChildren) {
  struct TRow {
    const char* Name;
    int Downs;  // from "&Tile", selected as the menu opens
    const char16_t* Active;
  } rows[] = {{"the entry after the gone one", 2, u"Two"}, {"the gone child's own entry", 1, u"Three"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TForm* one = Child(u"One");
    TForm* two = Child(u"Two", TRect{30, 30, 270, 190});
    TForm* three = Child(u"Three", TRect{50, 50, 290, 210});
    for (TForm* f : {one, two, three}) Tb->AddMDIChildMenu(f, u"");
    ASSERT_EQ(Frame->ActiveMDIChild(), three);
    std::vector<String> shown;
    WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == Window && MenuBarTracking().MenuBarLastItem; },
              [&] {
                shown = Captions(Tb->ActiveMenu()->Items());
                delete one;
                for (int i = 0; i < r.Downs; ++i) testinput::KeyPress(VK_DOWN);
                testinput::KeyPress(VK_RETURN);
              });
    Tb->DropDownMenuButton(Btn(Window));
    Settle();
    freeinside::DropWaits();
    if (ActiveMenuWindow() != nullptr) CloseMenus();
    Settle();
    EXPECT_EQ(shown, (std::vector<String>{u"&Tile", u"One", u"Two", u"Three"}));
    ASSERT_NE(Frame->ActiveMDIChild(), nullptr);
    EXPECT_EQ(Frame->ActiveMDIChild()->Caption(), r.Active);
    EXPECT_EQ(Captions(Window), (std::vector<String>{u"&Tile"}));
    ASSERT_EQ(Tb->MDIChildMenuEntries()->Count(), 2);
    delete two;
    delete three;
    Settle();
    EXPECT_EQ(Tb->MDIChildMenuEntries()->Count(), 0);
  }
}

TEST_F(ToolBarMenuMerge, TheWindowListIsAddedOnlyWhenTheWindowMenuIsDropped) {
  TForm* one = Child(u"One");
  Tb->AddMDIChildMenu(one, u"");
  std::vector<String> shown;
  WhenReady([&] { return ActiveMenuWindow() != nullptr && Tb->ButtonMenu() == Edit; },
            [&] {
              shown = Captions(Tb->ActiveMenu()->Items());
              EXPECT_EQ(Captions(Window), (std::vector<String>{u"&Tile"}));
              CloseMenus();
            });
  Tb->DropDownMenuButton(Btn(Edit));
  PumpPending();
  EXPECT_EQ(shown, (std::vector<String>{u"Cu&t"}));
  // A bar on a form without a Window menu registers nothing.
  Frame->SetWindowMenu(nullptr);
  Tb->AddMDIChildMenu(one, u"Again");
  EXPECT_EQ(Tb->MDIChildMenuEntries()->Count(), 1);
}

class ToolBarMdiButtons : public ToolBarMenuMerge {
 protected:
  void SetUp() override {
    ToolBarMenuMerge::SetUp();
    Tb->SetAutoMDIButtons(true);
    ASSERT_TRUE(Tb->AutoMDIButtons());
  }
  TRect Rect(void (TAdvCustomToolBar::*Get)(TRect&)) const {
    TRect r;
    TAdvCustomToolBar* t = Tb;
    (t->*Get)(r);
    return r;
  }
  static TPoint Mid(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
};

TEST_F(ToolBarMdiButtons, ShowWhileTheChildIsMaximisedAndGoWhenRestoredOrClosed) {
  TForm* child = Child(u"Doc");
  Settle();
  EXPECT_FALSE(Tb->MDIButtonsVisible());
  child->SetWindowState(wsMaximized);
  Settle();
  EXPECT_TRUE(Tb->MDIButtonsVisible());
  // At the bar's far end: close, then restore, then minimise leftwards.
  const TRect close = Rect(&TAdvCustomToolBar::GetMDICloseButtonRect);
  const TRect max = Rect(&TAdvCustomToolBar::GetMDIMaxButtonRect);
  const TRect min = Rect(&TAdvCustomToolBar::GetMDIMinButtonRect);
  const Integer s = Tb->GetMDIButtonSize();
  EXPECT_EQ(close, (TRect{Tb->Width() - s - 3, close.Top, Tb->Width() - 3, close.Top + s}));
  EXPECT_EQ(max.Right, close.Left - 1);
  EXPECT_EQ(min.Right, max.Left - 1);
  // The close glyph is drawn in black in the middle of its button.
  auto shot = testinput::Grab(Tb);
  bool black = false;
  for (Integer x = close.Left + 4; x < close.Right - 4; ++x)
    black = black || ColorToRGB(shot->Canvas()->Pixels(x, (close.Top + close.Bottom) / 2)) == 0;
  EXPECT_TRUE(black);
  child->SetWindowState(wsNormal);
  Settle();
  EXPECT_FALSE(Tb->MDIButtonsVisible());
  child->SetWindowState(wsMaximized);
  Settle();
  ASSERT_TRUE(Tb->MDIButtonsVisible());
  child->Close();
  PumpUntil([&] { return Frame->MDIChildCount() == 0; }, 5000);
  Settle();
  EXPECT_FALSE(Tb->MDIButtonsVisible());
}

TEST_F(ToolBarMdiButtons, ClicksMinimiseRestoreAndCloseTheChild) {
  struct Case {
    const char* Name;
    void (TAdvCustomToolBar::*Rect)(TRect&);
    TWindowState After;  // the child's state, unless it is gone
    bool Gone;
  } cases[] = {
      {"minimise", &TAdvCustomToolBar::GetMDIMinButtonRect, wsMinimized, false},
      {"restore", &TAdvCustomToolBar::GetMDIMaxButtonRect, wsNormal, false},
      {"close", &TAdvCustomToolBar::GetMDICloseButtonRect, wsNormal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* child = Child(u"Doc");
    bool gone = false;
    child->OnDestroy = [&gone](TObject*) { gone = true; };
    child->SetWindowState(wsMaximized);
    Settle();
    ASSERT_TRUE(Tb->MDIButtonsVisible());
    int clicks = 0;
    Tb->OnClick = [&clicks](TObject*) { ++clicks; };
    testinput::Click(Tb, Mid(Rect(c.Rect)));
    PumpUntil([&] { return gone || child->WindowState() != wsMaximized; }, 5000);
    // The press on an MDI button is no click of the toolbar.
    EXPECT_EQ(clicks, 0);
    if (c.Gone) {
      PumpUntil([&] { return gone; }, 5000);
      EXPECT_TRUE(gone);
      continue;
    }
    EXPECT_FALSE(gone);
    EXPECT_EQ(child->WindowState(), c.After);
    delete child;
    PumpPending();
  }
}

// After Alt the bar tracks the keyboard; the first click on the child's
// close button on the bar, or on the bar where no button stands, ends the
// tracking and does what it says: the keys are the focused control's again.
TEST_F(ToolBarMdiButtons, AClickOnTheBarWhileItTracksEndsTheTracking) {
  struct TCase {
    const char* Name;
    bool OnClose;  // else on the bar between its buttons and the child's
  } cases[] = {{"the child's close button", true}, {"an empty part of the bar", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* keep = Child(u"Keep");
    auto* entry = new TEdit(keep);
    entry->SetParent(keep);
    entry->SetBounds(4, 4, 100, 24);
    TForm* child = Child(u"Doc");
    bool gone = false;
    child->OnDestroy = [&gone](TObject*) { gone = true; };
    child->SetWindowState(wsMaximized);
    Settle();
    ASSERT_TRUE(Tb->MDIButtonsVisible());
    const TRect close = Rect(&TAdvCustomToolBar::GetMDICloseButtonRect);
    const TRect min = Rect(&TAdvCustomToolBar::GetMDIMinButtonRect);
    const TPoint at = c.OnClose ? Mid(close) : TPoint{min.Left - 8, Mid(min).Y};
    int clicked = 0;
    WhenReady([&] { return Tb->InMenuLoop() && Tb->HotMenuButton() != nullptr; },
              [&] {
                ++clicked;
                testinput::Click(Tb, at);
              });
    testinput::KeyPress(VK_MENU);
    PumpUntil([&] { return clicked == 1 && !Tb->InMenuLoop(); }, 3000);
    Settle();
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(Tb->InMenuLoop()) << "the click ended the tracking";
    EXPECT_EQ(MenuBarTracking().MenuBarKeyHook, nullptr);
    EXPECT_EQ(gone, c.OnClose);
    if (Tb->InMenuLoop()) Tb->CancelMenuLoop();
    freeinside::DropWaits();
    if (!gone) delete child;
    delete keep;
    Settle();
  }
}

TEST_F(ToolBarMdiButtons, AChildWithoutAMaximiseBoxShowsAGreyRestoreGlyphAndIgnoresItsClick) {
  TForm* child = Child(u"Doc");
  child->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
  child->SetWindowState(wsMaximized);
  Settle();
  ASSERT_TRUE(Tb->MDIButtonsVisible());
  const TRect max = Rect(&TAdvCustomToolBar::GetMDIMaxButtonRect);
  EXPECT_FALSE(Tb->PtInMDIMaxButton(Mid(max)));
  auto shot = testinput::Grab(Tb);
  bool grey = false, black = false;
  for (Integer y = max.Top; y < max.Bottom; ++y)
    for (Integer x = max.Left; x < max.Right; ++x) {
      const TColor c = ColorToRGB(shot->Canvas()->Pixels(x, y));
      grey = grey || c == 0x808080;
      black = black || c == 0;
    }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(black);
  testinput::Click(Tb, Mid(max));
  Settle();
  EXPECT_EQ(child->WindowState(), wsMaximized);
}

// The bar's link in the frame's window procedure: another link chained after
// it keeps working when the bar's comes out, and the frame's region, which
// the bar never set, stays.
TEST_F(ToolBarMdiButtons, TheLinkComesOutWithoutBreakingALaterOneOrTheFramesRegion) {
  const HWND wnd = Frame->Handle();
  EXPECT_EQ(TAdvCustomToolBar::MDIButtonsToolBar(), Tb);
  int seen = 0;
  WNDPROC later = 0, below = 0;
  later = MakeObjectInstance([&](TMessage& M) {
    if (M.Msg == WM_USER + 9) ++seen;
    M.Result = CallWindowProc(below, wnd, M.Msg, M.WParam, M.LParam);
  });
  below = SetWindowLong(wnd, GWL_WNDPROC, later);
  SetWindowRgn(wnd, CreateRectRgn(0, 0, 300, 200), FALSE);
  Tb->SetAutoMDIButtons(false);
  EXPECT_EQ(TAdvCustomToolBar::MDIButtonsToolBar(), nullptr);
  SendMessage(wnd, WM_USER + 9, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(GetWindowLong(wnd, GWL_WNDPROC), later);
  TRect box;
  EXPECT_NE(GetWindowRgnBox(wnd, &box), ERROR);
  // The bar links in again on top, and a freed bar takes its link along.
  Tb->SetAutoMDIButtons(true);
  EXPECT_EQ(TAdvCustomToolBar::MDIButtonsToolBar(), Tb);
  delete Tb;
  Tb = nullptr;
  EXPECT_EQ(TAdvCustomToolBar::MDIButtonsToolBar(), nullptr);
  EXPECT_EQ(GetWindowLong(wnd, GWL_WNDPROC), later);
  SendMessage(wnd, WM_USER + 9, 0, 0);
  EXPECT_EQ(seen, 2);
  SetWindowLong(wnd, GWL_WNDPROC, below);
  FreeObjectInstance(later);
  SetWindowRgn(wnd, nullptr, FALSE);
}

// Two MDI frames, each with a menu bar that shows a maximised child's
// buttons: a child maximised in the first frame after the second frame's bar
// came shows its buttons on the first frame's bar, clear of its menu
// buttons, and a click on its close button closes it.
TEST_F(ToolBarMdiButtons, TwoFramesEachShowTheirMaximisedChildsButtons) {
  auto second = std::make_unique<TForm>(nullptr);
  second->AfterConstruction();
  second->SetBounds(760, 80, 640, 420);
  second->SetCaption(u"Second frame");
  second->SetFormStyle(fsMDIForm);
  auto* menu2 = new TMainMenu(second.get());
  Add(menu2->Items(), u"&File", 2, second.get());
  Add(menu2->Items(), u"&View", 4, second.get());
  auto* panel2 = new TAdvDockPanel(second.get());
  panel2->SetParent(second.get());
  panel2->SetAlign(daTop);
  auto* tb2 = new TZadEdevAzi(second.get());
  tb2->SetParent(panel2);
  tb2->SetMenu(menu2);
  tb2->SetFullSize(true);
  second->Show();
  PumpPending();
  tb2->SetAutoMDIButtons(true);
  ASSERT_TRUE(tb2->AutoMDIButtons());
  Settle();
  EXPECT_TRUE(Tb->AutoMDIButtons()) << "the first frame's bar kept its setting";
  TForm* child = Child(u"Doc");
  bool gone = false;
  child->OnDestroy = [&gone](TObject*) { gone = true; };
  child->SetWindowState(wsMaximized);
  Settle();
  EXPECT_TRUE(Tb->MDIButtonsVisible()) << "the first frame's bar shows its child's buttons";
  const TRect close = Rect(&TAdvCustomToolBar::GetMDICloseButtonRect);
  ASSERT_FALSE(close.IsEmpty());
  const TRect min = Rect(&TAdvCustomToolBar::GetMDIMinButtonRect);
  for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) {
    TControl* c = Tb->GetToolBarControls(i);
    if (!c->Visible()) continue;
    EXPECT_LE(c->Left() + c->Width(), min.Left) << "a menu button under the child's buttons";
  }
  testinput::Click(Tb, Mid(close));
  PumpUntil([&] { return gone; }, 5000);
  EXPECT_TRUE(gone) << "the close button closed the child";
  tb2->SetAutoMDIButtons(false);
  second.reset();
  PumpPending();
}

// At the family's scale of 144 pixels per inch (the frame moved to such a
// monitor; the layer keeps its fonts) a bar as thick as its captions' text
// is thinner than the scaled buttons: on the top and on the left, the
// child's buttons stay inside the bar, as large as it lets them be.
TEST_F(ToolBarMdiButtons, AtAHighResolutionTheButtonsStayInsideTheBar) {
  struct TReset {
    Single Scale = ToolBarDPIScale;
    Integer PPI = ToolBarPPI, Screen = ScreenPPI, Caption = ScaledCaptionHeight, Size16 = ScaledSize16;
    bool Set = ToolBarScaleSet;
    ~TReset() {
      ToolBarDPIScale = Scale;
      ToolBarPPI = PPI;
      ScreenPPI = Screen;
      ScaledCaptionHeight = Caption;
      ScaledSize16 = Size16;
      ToolBarScaleSet = Set;
    }
  } reset;
  TForm* child = Child(u"Doc");
  child->SetWindowState(wsMaximized);
  ChangeToolBarResolution(144);
  // The frame is at that resolution too: a toolbar takes its own form's.
  Frame->SetPixelsPerInch(144);
  for (const TDockAlign side : {daTop, daLeft}) {
    SCOPED_TRACE(side == daTop ? "top" : "left");
    Panel->SetAlign(side);
    Tb->Invalidate();
    Settle();
    ASSERT_TRUE(Tb->MDIButtonsVisible());
    const Integer thickness = Tb->IsHorizontal() ? Tb->Height() : Tb->Width();
    // 18 pixels at the family's scale for 144, as large as the bar lets them be.
    const Integer scaled = Integer(std::nearbyint(18 * double(ToolBarScaleAt(144))));
    EXPECT_EQ(Tb->GetMDIButtonSize(), std::min<Integer>(scaled, thickness - 2));
    for (auto get : {&TAdvCustomToolBar::GetMDICloseButtonRect, &TAdvCustomToolBar::GetMDIMaxButtonRect,
                     &TAdvCustomToolBar::GetMDIMinButtonRect}) {
      const TRect r = Rect(get);
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= Tb->ClientWidth() && r.Bottom <= Tb->ClientHeight())
          << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << " in " << Tb->ClientWidth() << "x"
          << Tb->ClientHeight();
    }
  }
}

// A merged menu bar in a frame made narrower and narrower: at every width
// the child's buttons stand clear of the menu buttons it shows and of its
// right handle (with or without the option arrow drawn on it), and every
// menu button is shown or hidden behind that handle. A click on the
// minimise button of a narrow bar minimises the child and opens no menu.
TEST_F(ToolBarMdiButtons, TheChildsButtonsKeepClearOfTheMenuButtonsAtEveryWidth) {
  TForm* child = Child(u"Doc1");
  auto* childMenu = new TMainMenu(child);
  Add(childMenu->Items(), u"&Doc", 3, child);
  Add(childMenu->Items(), u"&Tools", 5, child);
  Tb->MergeMenu(childMenu);
  child->SetWindowState(wsMaximized);
  Settle();
  ASSERT_EQ(Tb->ToolBarControlCount(), 5);
  auto overlap = [](const TRect& A, const TRect& B) {
    return !A.IsEmpty() && !B.IsEmpty() && A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
  };
  auto show = [](const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + "-" + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom);
  };
  for (const bool arrow : {true, false})
  for (Integer width = 640; width >= 160; width -= 3) {
    SCOPED_TRACE("frame " + std::to_string(width) + " wide" + (arrow ? "" : ", no option arrow"));
    Tb->SetShowOptionIndicator(arrow);
    Frame->SetBounds(80, 80, width, 420);
    Settle();
    ASSERT_TRUE(Tb->MDIButtonsVisible());
    const TRect handle = Tb->GetRightHandleRect();
    const TRect mdi[] = {Rect(&TAdvCustomToolBar::GetMDIMinButtonRect), Rect(&TAdvCustomToolBar::GetMDIMaxButtonRect),
                         Rect(&TAdvCustomToolBar::GetMDICloseButtonRect)};
    for (const TRect& r : mdi) {
      ASSERT_FALSE(r.IsEmpty());
      EXPECT_FALSE(overlap(r, handle)) << "a child's button " << show(r) << " over the right handle " << show(handle);
    }
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) {
      TControl* c = Tb->GetToolBarControls(i);
      if (Tb->LUHidedControls()->IndexOf(c) >= 0) {
        EXPECT_FALSE(handle.IsEmpty()) << "control " << i << " hidden with no right handle to offer it";
        continue;
      }
      const TRect b = c->BoundsRect();
      EXPECT_EQ(c->Parent(), Tb) << "control " << i;
      EXPECT_TRUE(b.Left >= 0 && b.Right <= Tb->Width()) << "control " << i << " at " << show(b) << " outside the bar";
      for (const TRect& r : mdi)
        EXPECT_FALSE(overlap(b, r)) << "control " << i << " at " << show(b) << " under a child's button " << show(r);
    }
    if (HasFailure()) return;
  }

  Tb->SetShowOptionIndicator(true);
  Frame->SetBounds(80, 80, 232, 420);
  Settle();
  ASSERT_TRUE(Tb->MDIButtonsVisible());
  bool opened = false;
  WhenReady([] { return ActiveMenuWindow() != nullptr; }, [&] {
    opened = true;
    CloseMenus();
  });
  testinput::Click(Tb, Mid(Rect(&TAdvCustomToolBar::GetMDIMinButtonRect)));
  PumpUntil([&] { return opened || child->WindowState() != wsMaximized; }, 5000);
  Settle();
  EXPECT_FALSE(opened) << "the click opened a menu";
  EXPECT_EQ(child->WindowState(), wsMinimized);
}

TEST_F(ToolBarMdiButtons, OnlyAFullSizeBarWithAMenuKeepsThem) {
  Tb->SetAutoMDIButtons(false);
  Tb->SetFullSize(false);
  Tb->SetAutoMDIButtons(true);
  EXPECT_FALSE(Tb->AutoMDIButtons());
  EXPECT_EQ(TAdvCustomToolBar::MDIButtonsToolBar(), nullptr);
}

// --- hints ---

TEST_F(ToolBarMenuMerge, HintsOfTheRightHandleAndTheFloatingCaptionButtons) {
  auto* form = new TForm(Frame.get());
  form->AfterConstruction();
  form->SetBounds(100, 100, 400, 200);
  auto* panel = new TAdvDockPanel(form);
  panel->SetParent(form);
  panel->SetAlign(daTop);
  auto* tb = new TZadEdevAzi(form);
  tb->SetParent(panel);
  tb->SetHint(u"Bar");
  tb->SetHintOptionButton(u"Options here");
  tb->SetHintCloseButton(u"Close it");
  auto* b = new TZadEdevAziButton(form);
  b->SetParent(tb);
  form->Show();
  PumpPending();
  auto hintAt = [&](TPoint P) {
    THintInfo info;
    info.HintStr = tb->Hint();
    info.CursorPos = P;
    tb->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  const TRect handle = tb->GetRightHandleRect();
  ASSERT_FALSE(handle.IsEmpty());
  EXPECT_EQ(hintAt(TPoint{(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2}), u"Options here");
  EXPECT_EQ(hintAt(TPoint{2, 2}), u"Bar");
  tb->MakeFloating(300, 300, true);
  PumpPending();
  ASSERT_EQ(tb->GetToolBarState(), tsFloating);
  const TRect close = tb->GetCloseButtonRect(), option = tb->GetOptionButtonRect();
  EXPECT_EQ(hintAt(TPoint{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2}), u"Close it");
  EXPECT_EQ(hintAt(TPoint{(option.Left + option.Right) / 2, (option.Top + option.Bottom) / 2}), u"Options here");
  // Without a hint text of its own the button keeps the toolbar's.
  tb->SetHintCloseButton(u"");
  EXPECT_EQ(hintAt(TPoint{(close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2}), u"Bar");
}

TEST_F(ToolBarMenuMerge, AFloatingToolBarShownOrHiddenTakesItsWindowAlong) {
  auto* form = new TForm(Frame.get());
  form->AfterConstruction();
  form->SetBounds(100, 100, 400, 200);
  auto* panel = new TAdvDockPanel(form);
  panel->SetParent(form);
  panel->SetAlign(daTop);
  auto* tb = new TZadEdevAzi(form);
  tb->SetParent(panel);
  auto* b = new TZadEdevAziButton(form);
  b->SetParent(tb);
  form->Show();
  PumpPending();
  tb->MakeFloating(300, 300, true);
  PumpPending();
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  ASSERT_TRUE(tb->FloatingWindow()->Visible());
  tb->SetVisible(false);
  EXPECT_FALSE(tb->FloatingWindow()->Visible());
  tb->SetVisible(true);
  EXPECT_TRUE(tb->FloatingWindow()->Visible());
  // Closed by its caption's close button, then shown again by the application.
  tb->CloseFloating();
  PumpPending();
  EXPECT_FALSE(tb->Visible());
  EXPECT_FALSE(tb->FloatingWindow()->Visible());
  tb->SetVisible(true);
  EXPECT_TRUE(tb->FloatingWindow()->Visible());
}

}  // namespace menumerge_test
}  // namespace toolbar
