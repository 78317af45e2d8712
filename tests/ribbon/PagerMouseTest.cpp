// The pager under the mouse: tab clicks and hover, click counting on the
// active tab with the 600 ms timer, disabled tabs, tab-group clicks, and the
// caption bar that drags the form and opens its system menu.
#include <utility>
#include <vector>

#include "PagerFixture.h"
#include "ribbon/PagerChildControl.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Monitors.h"
#include "ribbon_appearance/AppColor.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

class PagerMouse : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    MakePages(3);
    Form->Show();
    PumpPending();
    // The form's commands are noted here and go no further.
    Inner = Form->WindowProc;
    Form->WindowProc = [this](TMessage& M) {
      if (M.Msg == WM_SYSCOMMAND) {
        Commands.push_back(M.WParam);
        return;
      }
      Inner(M);
    };
  }
  void TearDown() override {
    Form->WindowProc = Inner;
    if (Helper != nullptr) DeallocateHWnd(Helper);
    PagerFixture::TearDown();
  }
  // Runs Action from inside the next message loop (the system menu's own).
  void WhileMenuOpen(std::function<void()> Action) {
    if (Helper != nullptr) DeallocateHWnd(Helper);
    Helper = AllocateHWnd([Action](TMessage& m) {
      if (m.Msg == WM_USER) Action();
    });
    PostMessage(Helper, WM_USER, 0, 0);
  }
  std::function<void(TMessage&)> Inner;
  std::vector<WPARAM> Commands;
  HWND Helper = nullptr;
};

TEST_F(PagerMouse, ClickSelectsATabAndTellsOfIt) {
  std::vector<Integer> clicked;
  int changed = 0;
  Pager->OnTabClick = [&](TObject*, Integer Page) { clicked.push_back(Page); };
  Pager->OnTabChanged = [&](TObject*) { ++changed; };
  testinput::Click(Pager, TabCentre(2));
  EXPECT_EQ(Pager->ActivePageIndex(), 2);
  EXPECT_EQ(clicked, (std::vector<Integer>{2}));
  EXPECT_EQ(changed, 1);
  // The active tab again: told of the click, no change.
  testinput::Click(Pager, TabCentre(2));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(PagerMouse, DisabledTabIsPressedButNotActivated) {
  Page(1)->SetTabEnabled(false);
  std::vector<Integer> clicked;
  Pager->OnTabClick = [&](TObject*, Integer Page) { clicked.push_back(Page); };
  testinput::MouseMove(Pager, TabCentre(1));
  testinput::MouseDown();
  EXPECT_EQ(Pager->DownPageIndex(), 1);
  EXPECT_EQ(Pager->HotPageIndex(), -1);  // a disabled tab does not light up
  testinput::MouseUp();
  EXPECT_EQ(Pager->DownPageIndex(), -1);
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
  EXPECT_EQ(clicked, (std::vector<Integer>{1}));
}

TEST_F(PagerMouse, HoverTracksTheTabUnderThePointer) {
  testinput::MouseMove(Pager, TabCentre(1));
  EXPECT_EQ(Pager->HotPageIndex(), 1);
  testinput::MouseMove(Pager, TabCentre(2));
  EXPECT_EQ(Pager->HotPageIndex(), 2);
  // Below the tabs (on the page) nothing is hot.
  testinput::MouseMove(Form.get(), TPoint{300, 150});
  EXPECT_EQ(Pager->HotPageIndex(), -1);
}

TEST_F(PagerMouse, LeavingNearTheBottomOfTheTabRowKeepsTheHotTab) {
  const TRect row = Pager->GetTabsRect();
  const TRect tab = Pager->GetTabRect(1);
  testinput::MouseMove(Pager, TPoint{(tab.Left + tab.Right) / 2, row.Bottom - 6});
  ASSERT_EQ(Pager->HotPageIndex(), 1);
  TMessage leave{CM_MOUSELEAVE, 0, 0, 0};
  Pager->Perform(leave.Msg, 0, 0);
  EXPECT_EQ(Pager->HotPageIndex(), 1);
  testinput::MouseMove(Form.get(), TPoint{300, 190});
  EXPECT_EQ(Pager->HotPageIndex(), -1);
}

// The pointer comes over a tab and leaves the pager: the application hears
// of both once, and the tab it left fades out.
TEST_F(PagerMouse, HoverInAndOutTellsTheApplicationAndFadesTheTabLeft) {
  int entered = 0, left = 0;
  Pager->OnMouseEnter = [&](TObject*) { ++entered; };
  Pager->OnMouseLeave = [&](TObject*) { ++left; };
  testinput::MouseMove(Pager, TabCentre(1));
  testinput::MouseMove(Pager, TabCentre(2));
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 0);
  ASSERT_EQ(Pager->HotPageIndex(), 2);
  testinput::MouseMove(Form.get(), TPoint{300, 190});
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(Pager->HotPageIndex(), -1);
  EXPECT_EQ(Page(2)->TimeInc(), -20);
  EXPECT_EQ(Page(2)->GlowState(), gsHover);
}

// A press dragged off the tab it was made on ends in no click: released on
// another tab or off the pager, it neither activates a tab nor counts
// towards the double click that folds the pages, and no tab stays pressed.
TEST_F(PagerMouse, APressDraggedOffItsTabIsNoClick) {
  int clicks = 0;
  Pager->OnTabClick = [&](TObject*, Integer) { ++clicks; };
  for (int i = 0; i < 2; ++i) {
    testinput::MouseMove(Pager, TabCentre(0));
    testinput::MouseDown();
    EXPECT_EQ(Pager->DownPageIndex(), 0);
    testinput::MouseMove(Pager, TabCentre(1), TShiftState{ssLeft});
    EXPECT_EQ(Pager->DownPageIndex(), -1) << "pressed tab left";
    testinput::MouseUp();
    testinput::MouseMove(Pager, TabCentre(0));
    testinput::MouseDown();
    testinput::MouseMove(Form.get(), TPoint{300, 190}, TShiftState{ssLeft});
    testinput::MouseUp();
    EXPECT_EQ(Pager->DownPageIndex(), -1);
  }
  EXPECT_EQ(clicks, 4) << "each press on a tab is the tab's click";
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
  EXPECT_EQ(Pager->ClickCount(), 0);
  EXPECT_TRUE(Pager->Expanded());
}

TEST_F(PagerMouse, TwoClicksOnTheActiveTabWithinTheTimeCollapseThePages) {
  TVirtualClock clock;
  struct {
    Cardinal Gap;
    bool Collapses;
  } const cases[] = {{100, true}, {599, true}, {650, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Pager->Expanded());
    testinput::Click(Pager, TabCentre(0));
    clock.Advance(c.Gap);
    testinput::Click(Pager, TabCentre(0));
    EXPECT_EQ(!Pager->Expanded(), c.Collapses) << c.Gap;
    if (!Pager->Expanded()) {
      // Two more clicks bring the pages back.
      clock.Advance(1000);
      testinput::Click(Pager, TabCentre(0));
      testinput::Click(Pager, TabCentre(0));
      EXPECT_TRUE(Pager->Expanded());
    }
    clock.Advance(1000);
  }
}

TEST_F(PagerMouse, ClicksThatChangeTheTabOrWithoutHidingNeverCollapse) {
  TVirtualClock clock;
  testinput::Click(Pager, TabCentre(1));
  testinput::Click(Pager, TabCentre(2));
  EXPECT_TRUE(Pager->Expanded());
  clock.Advance(1000);
  Pager->SetHidePagesOnDblClick(false);
  for (int i = 0; i < 3; ++i) testinput::Click(Pager, TabCentre(2));
  EXPECT_TRUE(Pager->Expanded());
}

// A double click is press, release, double-click press, release. On a
// minimised ribbon it brings the pages back from any tab, also one that its
// first press made active; its last release counts towards no collapse.
TEST_F(PagerMouse, DoubleClickOnAnyTabOfAMinimisedRibbonExpandsIt) {
  TVirtualClock clock;
  struct {
    const char* Which;
    int Tab;
  } const cases[] = {{"another tab", 2}, {"the active tab", 2}, {"a third tab", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Which);
    Pager->Collaps();
    ASSERT_FALSE(Pager->Expanded());
    testinput::Click(Pager, TabCentre(c.Tab));
    testinput::MouseDoubleClick();
    testinput::MouseUp();
    PumpPending();
    EXPECT_TRUE(Pager->Expanded());
    EXPECT_FALSE(Pager->IsFloatingRibbonShowing());
    EXPECT_EQ(Pager->ActivePageIndex(), c.Tab);
    // One more click at once is a click, not the second of a double click.
    clock.Advance(100);
    testinput::Click(Pager, TabCentre(c.Tab));
    EXPECT_TRUE(Pager->Expanded());
    clock.Advance(1000);
  }
}

TEST_F(PagerMouse, TabGroupClickSelectsItsFirstUsablePage) {
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  g->SetCaption(u"Tools");
  Page(1)->SetTabEnabled(false);
  std::vector<Integer> groups;
  Pager->OnTabGroupClick = [&](TObject*, Integer G) { groups.push_back(G); };
  bool shown = false, whole = false;
  const TRect r = Pager->GetTabGroupRect(0, shown, whole);
  ASSERT_TRUE(shown);
  // Above the tabs, in the caption band of the group.
  testinput::Click(Pager, TPoint{(r.Left + r.Right) / 2, r.Top + 5});
  EXPECT_EQ(Pager->ActivePageIndex(), 2);
  EXPECT_EQ(groups, (std::vector<Integer>{0}));
  EXPECT_TRUE(Commands.empty());  // a group is no place to drag the form from
  testinput::Click(Pager, TPoint{(r.Left + r.Right) / 2, r.Top + 5});
  EXPECT_EQ(groups.size(), 2u);  // also when its page is active already
}

TEST_F(PagerMouse, CaptionPressAsksTheFormToMoveWithTheMouse) {
  // A click alone moves nothing (it may be half of a double click).
  testinput::Click(Pager, TPoint{400, 10});
  EXPECT_TRUE(Commands.empty());
  auto drag = [this](TPoint From) {
    testinput::MouseMove(Pager, From);
    testinput::MouseDown();
    EXPECT_TRUE(Commands.empty());
    testinput::MouseMove(Pager, TPoint{From.X + 3, From.Y + 1}, TShiftState{ssLeft});
    testinput::MouseUp();
  };
  drag(TPoint{400, 10});
  EXPECT_EQ(Commands, (std::vector<WPARAM>{SC_DRAGMOVE}));
  Commands.clear();
  Pager->SetCanMove(false);
  drag(TPoint{400, 10});
  EXPECT_TRUE(Commands.empty());
  // A press on a tab never drags.
  Pager->SetCanMove(true);
  drag(TabCentre(1));
  EXPECT_TRUE(Commands.empty());
}

TEST_F(PagerMouse, DoubleClickOnTheCaptionMaximizesAndRestoresTheForm) {
  std::vector<Integer> tabs;
  Pager->OnTabDblClick = [&](TObject*, Integer Page) { tabs.push_back(Page); };
  testinput::MouseMove(Pager, TPoint{400, 10});
  testinput::MouseDoubleClick();
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  testinput::MouseMove(Pager, TPoint{400, 10});
  testinput::MouseDoubleClick();
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_TRUE(tabs.empty());
  // On a tab: the tab hears of it and the form stays.
  testinput::MouseMove(Pager, TabCentre(1));
  testinput::MouseDoubleClick();
  PumpPending();
  EXPECT_EQ(tabs, (std::vector<Integer>{1}));
  EXPECT_EQ(Form->WindowState(), wsNormal);
  // Without the maximize button the caption leaves the form alone.
  Pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMinimize});
  testinput::MouseMove(Pager, TPoint{400, 10});
  testinput::MouseDoubleClick();
  PumpPending();
  EXPECT_EQ(Form->WindowState(), wsNormal);
}

// Dragging the caption of a maximized form in an office look restores the
// form and places it by the pointer taken as a point of the form's client
// area: a pager lower on its form moves the form no lower.
TEST_F(PagerMouse, DraggingAMaximizedOfficeFormPlacesItByTheFormsClientArea) {
  const TScopedMonitors monitors({{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, 96, true}});
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  Pager->SetOfficeTones(tones, gsOffice2013);
  for (Integer top : {0, 40}) {
    SCOPED_TRACE(top);
    Form->SetWindowState(wsNormal);
    Form->SetBounds(100, 100, 600, 300);
    Pager->SetAlign(alNone);
    Pager->SetBounds(0, top, 600, Pager->Height());
    Form->SetWindowState(wsMaximized);
    PumpPending();
    ASSERT_EQ(Form->WindowState(), wsMaximized);
    ASSERT_EQ(Pager->Top(), top);
    Commands.clear();
    const TPoint grab{300, 10};
    testinput::MouseMove(Pager, grab);
    testinput::MouseDown();
    testinput::MouseMove(Pager, TPoint{301, 10}, TShiftState{ssLeft});  // marks the restore
    EXPECT_TRUE(Commands.empty());
    testinput::MouseMove(Pager, TPoint{306, 10}, TShiftState{ssLeft});
    testinput::MouseUp();
    PumpPending();
    EXPECT_EQ(Form->WindowState(), wsNormal);
    // Restored at (100, 100), the point (306, 10) of its client area lies at
    // (406, 110): the form's top goes 10 above it, its left half the
    // pager's width before it; then the form drag starts.
    EXPECT_EQ(Form->Top(), 100);
    EXPECT_EQ(Form->Left(), 106);
    EXPECT_EQ(Commands, (std::vector<WPARAM>{SC_DRAGMOVE}));
  }
}

TEST_F(PagerMouse, RightClickOnTheCaptionOpensTheSystemMenu) {
  // The form's own system menu opens (a form with one: a borderless form
  // has none); N chooses Minimize in it.
  Form->SetBorderStyle(bsSizeable);
  PumpPending();
  WhileMenuOpen([] { testinput::KeyPress('N'); });
  testinput::Click(Pager, TPoint{400, 10}, mbRight);
  EXPECT_EQ(Commands, (std::vector<WPARAM>{SC_MINIMIZE}));
  // On a tab no menu opens: the key pressed later chooses nothing.
  WhileMenuOpen([] { testinput::KeyPress('N'); });
  testinput::Click(Pager, TabCentre(1), mbRight);
  PumpPending();
  EXPECT_EQ(Commands, (std::vector<WPARAM>{SC_MINIMIZE}));
}

TEST_F(PagerMouse, HoverGlowFadesInAndOutOnTheVirtualClock) {
  TVirtualClock clock;
  testinput::MouseMove(Pager, TabCentre(1));
  ASSERT_TRUE(Page(1)->GlowRunning());
  EXPECT_EQ(Page(1)->GlowState(), gsHover);
  // Five steps of 20 at the glow interval reach full strength.
  clock.Advance(5 * Cardinal(TZadEdevAziPager::GlowSpeed()));
  EXPECT_EQ(Page(1)->StepHover(), 100);
  clock.Advance(Cardinal(TZadEdevAziPager::GlowSpeed()));
  EXPECT_EQ(Page(1)->StepHover(), 120);
  // Off the tabs the glow fades back and its timer stops.
  testinput::MouseMove(Form.get(), TPoint{300, 150});
  EXPECT_EQ(Page(1)->TimeInc(), -20);
  clock.Advance(20 * Cardinal(TZadEdevAziPager::GlowSpeed()));
  EXPECT_FALSE(Page(1)->GlowRunning());
  EXPECT_EQ(Page(1)->GlowState(), gsNone);
}

TEST_F(PagerMouse, PressingAnotherTabStartsThePressGlow) {
  TVirtualClock clock;
  testinput::Click(Pager, TabCentre(2));
  EXPECT_EQ(Page(2)->GlowState(), gsPush);
  clock.Advance(10 * Cardinal(TZadEdevAziPager::GlowSpeed()));
  EXPECT_EQ(Page(2)->GlowState(), gsNone);
  EXPECT_FALSE(Page(2)->GlowRunning());
}


// An application's control on the pager that implements the pager child
// interface hears of every press on a tab; presses elsewhere and plain
// children hear nothing.
class TClickListener : public TCustomControl, public IPagerChildControl {
 public:
  using TCustomControl::TCustomControl;
  void ScenicRibbonChanged(bool, Integer) override {}
  void ParentFormMoved() override {}
  void KeyTipMatched() override {}
  void PagerClicked() override { ++Clicks; }
  int Clicks = 0;
};

TEST_F(PagerMouse, ChildControlsHearOfPressesOnTabs) {
  auto* listener = new TClickListener(Form.get());
  listener->SetParent(Pager);
  listener->SetBounds(500, 2, 20, 16);
  for (int tab : {0, 1, 1}) testinput::Click(Pager, TabCentre(tab));
  EXPECT_EQ(listener->Clicks, 3);
  // The caption is not a tab.
  testinput::Click(Pager, TPoint{400, 10});
  EXPECT_EQ(listener->Clicks, 3);
}


// The application's OnChanging and OnChange may remove pages (a contextual
// tab that goes with the selection): the click goes on with the page that
// was clicked, found again by what it is, not by its old index.
struct TRemovalCase {
  const char* Name;
  bool InChanging;  // removed from OnChanging (else from OnChange)
  int Clicked;      // of four pages; page 1 is removed
};

class PagerClickRemoval : public PagerMouse, public ::testing::WithParamInterface<TRemovalCase> {};

TEST_P(PagerClickRemoval, TheClickedPageIsActiveAndGlows) {
  const TRemovalCase& c = GetParam();
  Pager->AddAdvPage(u"Page4");
  PumpPending();
  TAdvPage* clicked = Page(c.Clicked);
  TAdvPage* contextual = Page(1);
  const TPoint at = TabCentre(c.Clicked);
  auto remove = [&contextual] {
    if (contextual != nullptr) delete std::exchange(contextual, nullptr);
  };
  if (c.InChanging) Pager->OnChanging = [&](TObject*, Integer, Integer, bool&) { remove(); };
  else Pager->OnChange = [&](TObject*) { remove(); };
  std::vector<Integer> changed;
  Pager->OnTabChanged = [&](TObject*) { changed.push_back(Pager->ActivePageIndex()); };
  testinput::Click(Pager, at);
  ASSERT_EQ(contextual, nullptr) << "the handler did not run";
  ASSERT_EQ(Pager->AdvPageCount(), 3);
  EXPECT_EQ(Pager->ActivePage(), clicked);
  EXPECT_TRUE(clicked->Visible());
  EXPECT_EQ(clicked->GlowState(), gsPush);
  for (int i = 0; i < Pager->AdvPageCount(); ++i)
    if (Page(i) != clicked) {
      EXPECT_NE(Page(i)->GlowState(), gsPush) << "page " << i << " glows";
    }
  EXPECT_EQ(changed, (std::vector<Integer>{Pager->IndexOfPage(clicked)}));
  Pager->Invalidate();
  testinput::PaintPending();
}

INSTANTIATE_TEST_SUITE_P(
    Removals, PagerClickRemoval,
    ::testing::Values(TRemovalCase{"LastTabOnChange", false, 3}, TRemovalCase{"MiddleTabOnChange", false, 2},
                      TRemovalCase{"LastTabOnChanging", true, 3}, TRemovalCase{"MiddleTabOnChanging", true, 2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Minimised, a tab the press did not activate (its OnChanging refused) is
// activated by the release, after OnTabClick: a page that handler removed
// before it does not make the release activate another page.
TEST_F(PagerMouse, AReleaseOnAMinimisedRibbonActivatesThePageReleasedOn) {
  Pager->AddAdvPage(u"Page4");
  Pager->Collaps();
  PumpPending();
  TAdvPage* released = Page(3);
  TAdvPage* contextual = Page(1);
  const TPoint at = TabCentre(3);
  int changing = 0, clicks = 0;
  Pager->OnChanging = [&](TObject*, Integer, Integer, bool& Allow) { Allow = ++changing > 1; };
  Pager->OnTabClick = [&](TObject*, Integer) {
    if (++clicks == 2) delete std::exchange(contextual, nullptr);
  };
  testinput::Click(Pager, at);
  ASSERT_EQ(contextual, nullptr) << "the release's OnTabClick did not run";
  EXPECT_EQ(Pager->ActivePage(), released);
  Pager->OnChanging = nullptr;
  Pager->OnTabClick = nullptr;
  if (Pager->IsFloatingRibbonShowing()) Pager->HideFloatingRibbon();
  PumpPending();
}

}  // namespace
}  // namespace ribbon
