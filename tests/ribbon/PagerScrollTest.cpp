// The pager's tab row scrolled by its page scroll buttons: screens of a row
// of ten tabs, a shrunk row that fits exactly, reset on a caption change,
// hidden tabs; the scroll button's click and repeat rules on the virtual
// clock; tab groups' rectangles and hit tests; moving a page.
#include <vector>

#include "PagerFixture.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/StdCtrls.h"
#include "ribbon/AdvPageScrollButton.h"

namespace ribbon {
namespace {

class PagerScroll : public PagerFixture {
 protected:
  // Ten pages whose tabs shrink to the minimum, in a row where four fit.
  void MakeTenTabsFourPerScreen() {
    for (int i = 0; i < 10; ++i) Pager->AddAdvPage(u"Long page caption " + IntToStr(i + 1));
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
    // Four tabs of 24 with spacing 3 take 105 pixels, five 132.
    SetRowWidth(120);
  }
  // Sets the tab row, not the form, to W pixels: the difference between the pager's width and its
  // row's is kept and added to W, and the assert fails if the pager does not follow the form's
  // width one to one.
  void SetRowWidth(Integer W) {
    const Integer extra = Pager->Width() - Pager->GetTabsRect().Width();
    Form->SetBounds(0, 0, W + extra, Form->Height());
    PumpPending();
    ASSERT_EQ(Pager->GetTabsRect().Width(), W);
  }
  // A null button counts as not shown, so either button can be asked about whether or not it
  // exists.
  bool Shows(TAdvPageScrollButton* B) { return B != nullptr && B->Visible(); }
  // CheckTabScroll gives empty text when the row and the scroll state agree, and any other text
  // shows up as the failure message.
  void CheckScroll() { ASSERT_EQ(CheckTabScroll(Pager->BuildTabRow(), Pager->TabScrollState()), ""); }
  void ClickButton(TAdvPageScrollButton* B) {
    ASSERT_TRUE(Shows(B));
    testinput::Click(B, TPoint{B->Width() / 2, B->Height() / 2});
  }
};

TEST_F(PagerScroll, TenTabsFourPerScreenStepWithTheButtons) {
  MakeTenTabsFourPerScreen();
  // With four tabs a screen, ten tabs give screens starting at 0, 4 and 8, so the scroller's Max
  // is the three screens less one.
  ASSERT_EQ(TabScreenStarts(Pager->BuildTabRow()), (std::vector<Integer>{0, 4, 8}));
  EXPECT_EQ(Pager->TabScroller()->Max(), 2);
  EXPECT_FALSE(Shows(Pager->LeftScrollButton()));
  EXPECT_TRUE(Shows(Pager->RightScrollButton()));
  CheckScroll();
  struct Step {
    const char* Name;
    bool Right;
    Integer Position, Start;
    bool LeftShown, RightShown;
  };
  // The last screen starts at 6, not 8, so that tabs 6 to 9 fill the row; the first step left then
  // goes back four from 6 to 2 rather than to 4, because it counts back from the current start.
  const std::vector<Step> steps = {
      {"right", true, 1, 4, true, true},
      {"right to the end", true, 2, 6, true, false},
      {"left", false, 1, 2, true, true},
      {"left to the start", false, 0, 0, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    ClickButton(s.Right ? Pager->RightScrollButton() : Pager->LeftScrollButton());
    EXPECT_EQ(Pager->TabScroller()->Position(), s.Position);
    EXPECT_EQ(Pager->StartTabIndex(), s.Start);
    EXPECT_EQ(Shows(Pager->LeftScrollButton()), s.LeftShown);
    EXPECT_EQ(Shows(Pager->RightScrollButton()), s.RightShown);
    CheckScroll();
  }
  // Beyond the ends nothing moves and nothing is reported.
  EXPECT_EQ(Pager->ScrollTabs(-1), 0);
  EXPECT_EQ(Pager->ScrollTabs(5), 2);
  EXPECT_EQ(Pager->ScrollTabs(1), 0);
  const TRect row = Pager->GetTabsRect();
  EXPECT_EQ(Pager->GetTabRect(9).Right, row.Right) << "the last screen fills the row's end";
}

TEST_F(PagerScroll, ButtonsSitAtTheRowEndsAndTakeTheStylersLook) {
  MakeTenTabsFourPerScreen();
  Pager->ScrollTabs(1);
  // After one screen right both buttons show, and their rectangles must match the ones derived
  // from the row and the toolbar DPI scale.
  const TScrollButtonRects want = ScrollButtonRects(Pager->GetTabsRect(), toolbar::ToolBarDPIScale);
  for (auto [b, r] : {std::pair{Pager->LeftScrollButton(), want.Left}, std::pair{Pager->RightScrollButton(), want.Right}}) {
    ASSERT_TRUE(Shows(b));
    EXPECT_EQ(b->BoundsRect(), r);
    EXPECT_EQ(b->Appearance()->Color(), Pager->CurrentToolBarStyler()->GlowButtonAppearance()->Color());
  }
  EXPECT_EQ(Pager->LeftScrollButton()->ScrollArrow(), saLeft);
  EXPECT_EQ(Pager->RightScrollButton()->ScrollArrow(), saRight);
  // Only the left button's position is checked here.
  EXPECT_EQ(Pager->LeftScrollButton()->ButtonPosition(), bpLeft);
}

TEST_F(PagerScroll, AShrunkRowThatFitsExactlyHasNoScrollButtons) {
  MakeTenTabsFourPerScreen();
  // Wide enough for every tab once shrunk, too narrow for them unshrunk:
  // shrinking stops where the row is exactly full.
  SetRowWidth(400);
  const TTabRow row = Pager->BuildTabRow();
  ASSERT_EQ(TotalTabsWidth(row), 400) << "the layout fills the row exactly";
  EXPECT_EQ(Pager->TabScroller()->Max(), 0);
  EXPECT_FALSE(Shows(Pager->RightScrollButton()));
  EXPECT_FALSE(Shows(Pager->LeftScrollButton()));
  CheckScroll();
}

TEST_F(PagerScroll, ACaptionChangeBringsTheFirstTabBack) {
  MakeTenTabsFourPerScreen();
  // Two screens forward is the last screen, which starts at tab 6.
  Pager->ScrollTabs(2);
  ASSERT_EQ(Pager->StartTabIndex(), 6);
  // Renaming any page, even one on an earlier screen, puts the row back at its first tab and
  // position 0.
  Page(3)->SetCaption(u"Renamed long page caption");
  EXPECT_EQ(Pager->StartTabIndex(), 0);
  EXPECT_EQ(Pager->TabScroller()->Position(), 0);
  EXPECT_EQ(Pager->GetTabRect(0).Left, Pager->GetTabsRect().Left);
  EXPECT_FALSE(Shows(Pager->LeftScrollButton()));
  EXPECT_TRUE(Shows(Pager->RightScrollButton()));
  CheckScroll();
}

// An Alt accelerator chooses its page only while the tab shows in the row:
// scrolled out of it, the key is left for the form's other controls.
TEST_F(PagerScroll, ATabAcceleratorChoosesItsPageOnlyWhileTheTabShows) {
  MakeTenTabsFourPerScreen();
  // The edit holds the focus, so the Alt key reaches the pager through the form and not as the
  // pager's own key.
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetBounds(10, 150, 100, 20);
  // The new caption gives page 9 the Z accelerator, and the caption change puts the row back on
  // the first screen, where tab 9 is out of view.
  Page(9)->SetCaption(u"&Zoom long page caption");  // back to the first screen
  struct Case {
    const char* Name;
    Integer Scroll;  // screens forward before the key
    Integer Active;
  };
  const std::vector<Case> cases = {
      {"out of the row", 0, 0},
      {"in the row", 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases run in order: the first leaves the row where it is, the second moves two screens
    // to the last one, which holds tab 9.
    Pager->ScrollTabs(c.Scroll);
    PumpPending();
    // A tab out of the row has a visible rectangle of no width, so a positive width means tab 9
    // shows exactly when the case expects page 9 to be chosen.
    ASSERT_EQ(Pager->GetVisibleTabRect(9).Right > Pager->GetVisibleTabRect(9).Left, c.Active == 9);
    edit->SetFocus();
    PumpPending();
    testinput::KeyPress(Word('Z'), TShiftState{ssAlt});
    PumpPending();
    EXPECT_EQ(Pager->ActivePageIndex(), c.Active);
  }
}

TEST_F(PagerScroll, HiddenTabsAreSkippedByTheCounting) {
  MakeTenTabsFourPerScreen();
  Page(1)->SetTabVisible(false);
  Page(2)->SetTabVisible(false);
  EXPECT_EQ(Pager->VisibleTabCount(), 8);
  // The expected counts fit an inclusive range of indexes: 0..3 holds visible tabs 0 and 3, 3..2
  // is empty, and a range reaching index 10, past the last page, gives 0 rather than a partial
  // count.
  EXPECT_EQ(Pager->CountVisibleTabs(0, 3), 2);
  EXPECT_EQ(Pager->CountVisibleTabs(3, 2), 0);
  EXPECT_EQ(Pager->CountVisibleTabs(0, 10), 0) << "past the last page";
  // With tabs 1 and 2 hidden, the first screen holds tabs 0, 3, 4 and 5, so the second screen
  // starts at 6.
  EXPECT_EQ(TabScreenStarts(Pager->BuildTabRow()), (std::vector<Integer>{0, 6}));
  Page(9)->SetTabVisible(false);
  EXPECT_EQ(Pager->LastVisibleTabIndex(), 8);
  EXPECT_EQ(Pager->TabScroller()->Max(), 1);
  EXPECT_EQ(Pager->ScrollTabs(1), 1);
  CheckScroll();
  Integer last = -1;
  // Counting from tab 0 forward, four visible tabs fit (0, 3, 4 and 5), and last reports the index
  // of the final one, 5.
  EXPECT_EQ(Pager->CountTabsFitting(0, true, last), 4);
  EXPECT_EQ(last, 5);
}

// --- the scroll button alone ---

class ScrollButton : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Button = new TAdvPageScrollButton(Form.get());
    Button->SetParent(Form.get());
    // A 12 by 21 button, so Middle's client point (6, 10) is its centre.
    Button->SetBounds(300, 160, 12, 21);
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Form->Show();
    PumpPending();
  }
  TPoint Middle() const { return TPoint{6, 10}; }
  TAdvPageScrollButton* Button = nullptr;
  int Clicks = 0;
};

TEST_F(ScrollButton, ClicksOnlyForTheLeftButtonReleasedOverIt) {
  struct Case {
    const char* Name;
    TMouseButton Button;
    TPoint ReleaseAt;  // client point of the release
    int Clicks;
  };
  const std::vector<Case> cases = {
      {"left, released over it", mbLeft, {6, 10}, 1},
      {"left, released beside it", mbLeft, {40, 10}, 0},
      {"right button", mbRight, {6, 10}, 0},
      {"middle button", mbMiddle, {6, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clicks = 0;
    testinput::MouseMove(Button, Middle());
    testinput::MouseDown(c.Button);
    // The move between press and release carries ssLeft only when the left button is held, as a
    // real drag would.
    testinput::MouseMove(Button, c.ReleaseAt, c.Button == mbLeft ? TShiftState{ssLeft} : TShiftState{});
    testinput::MouseUp(c.Button);
    EXPECT_EQ(Clicks, c.Clicks);
    // After every case the button must have dropped its pressed state, or the next case would
    // start pressed.
    EXPECT_FALSE(Button->MousePressed());
  }
  Button->SetEnabled(false);
  Clicks = 0;
  testinput::Click(Button, Middle());
  EXPECT_EQ(Clicks, 0) << "disabled";
}

TEST_F(ScrollButton, HoldingRepeatsAfter400ThenEvery100AndTheReleaseAddsNone) {
  TVirtualClock clock;
  struct Case {
    const char* Name;
    Cardinal Held;
    int Clicks;
  };
  // The first repeat comes at 400 and then one comes every 100, so 800 ms held gives repeats at
  // 400, 500, 600, 700 and 800, which is five. Once a repeat has clicked, the release adds
  // nothing; before 400 the release gives the only click.
  const std::vector<Case> cases = {
      {"quick press", 10, 1},          // the release clicks
      {"just before the repeat", 399, 1},
      {"first repeat", 400, 1},        // the repeat clicked; the release adds none
      {"two repeats", 500, 2},
      {"five repeats", 800, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Clicks = 0;
    testinput::MouseMove(Button, Middle());
    testinput::MouseDown();
    clock.Advance(c.Held);
    testinput::MouseUp();
    EXPECT_EQ(Clicks, c.Clicks);
    // Nothing more comes after the release.
    clock.Advance(1000);
    EXPECT_EQ(Clicks, c.Clicks);
    EXPECT_FALSE(Button->RepeatTimer()->Enabled());
  }
}

TEST_F(ScrollButton, WithoutRepeatOnlyTheReleaseClicks) {
  TVirtualClock clock;
  Button->SetRepeatClick(false);
  testinput::MouseMove(Button, Middle());
  testinput::MouseDown();
  clock.Advance(1000);
  EXPECT_EQ(Clicks, 0);
  testinput::MouseUp();
  EXPECT_EQ(Clicks, 1);
  // With repeat off the button has no repeat timer at all.
  EXPECT_EQ(Button->RepeatTimer(), nullptr);
}

TEST_F(ScrollButton, PaintsItsArrowInTheBlendOfBlackAndItsBorder) {
  // Border grey and every fill white, so the arrow colour differs from the background the test
  // samples beside it.
  Button->Appearance()->SetBorderColor(0x808080);
  Button->Appearance()->SetColor(0xFFFFFF);
  Button->Appearance()->SetColorTo(0xFFFFFF);
  Button->Appearance()->SetColorMirror(0xFFFFFF);
  Button->Appearance()->SetColorMirrorTo(0xFFFFFF);
  for (TScrollArrow a : {saLeft, saRight}) {
    Button->SetScrollArrow(a);
    auto bmp = testinput::Grab(Button);
    ASSERT_FALSE(bmp->Empty());
    const TColor arrow = toolbar::BlendColor(clBlack, 0x808080, 50);
    // The arrow's tip: left of the middle for saLeft, right of it for saRight.
    const Integer x0 = 6, y = 10 - 3 + 1 + 2;  // c = 3, the middle line of the triangle
    // With x0 the middle column, the tip lies one pixel left of it (5) for saLeft and one right
    // (7) for saRight; the pixel three away on the far side must not be arrow colour, which tells
    // the two directions apart.
    const Integer tip = a == saLeft ? x0 + 1 - 2 : x0 + 2 - 1;
    EXPECT_EQ(bmp->Canvas()->Pixels(tip, y), arrow) << a;
    EXPECT_NE(bmp->Canvas()->Pixels(a == saLeft ? x0 + 3 : x0 - 3, y), arrow) << a;
  }
}

// --- through the pager ---

TEST_F(PagerScroll, HoldingTheRightButtonScrollsOnTheRepeat) {
  MakeTenTabsFourPerScreen();
  TVirtualClock clock;
  TAdvPageScrollButton* b = Pager->RightScrollButton();
  testinput::MouseMove(b, TPoint{b->Width() / 2, b->Height() / 2});
  testinput::MouseDown();
  // The first repeat at 400 scrolls one screen and the next at 500 reaches the last screen; the
  // release then neither clicks nor moves the row.
  clock.Advance(400);
  EXPECT_EQ(Pager->TabScroller()->Position(), 1);
  clock.Advance(100);
  EXPECT_EQ(Pager->TabScroller()->Position(), 2);
  testinput::MouseUp();
  EXPECT_EQ(Pager->TabScroller()->Position(), 2);
  CheckScroll();
}

// --- tab groups ---

TEST_F(PagerScroll, TabGroupsRectanglesHitTestsAndCounts) {
  MakePages(5);
  Form->Show();
  PumpPending();
  struct Group {
    Integer From, To;
  };
  // Two valid groups, then one that ends before it starts, one starting below 0 and one ending
  // past the last of the five pages (index 4).
  const std::vector<Group> groups = {{1, 2}, {3, 3}, {2, 1}, {-1, 0}, {4, 5}};
  for (const Group& g : groups) {
    TTabGroupItem* item = Pager->TabGroups()->Add();
    item->SetTabIndexStart(g.From);
    item->SetTabIndexEnd(g.To);
  }
  const Integer half = Pager->TabSettings()->Spacing() / 2;
  const Integer top = Pager->GetCaptionRect().Top;
  struct Case {
    Integer Group;
    bool Shown;
    TRect Expected;
  };
  const TRect t1 = Pager->GetTabRect(1), t2 = Pager->GetTabRect(2), t3 = Pager->GetTabRect(3);
  const std::vector<Case> cases = {
      {0, true, {t1.Left - half, top, t2.Right + half, t1.Bottom}},
      {1, true, {t3.Left - half, top, t3.Right + half, t3.Bottom}},
      {2, false, {-1, -1, -1, -1}},  // ends before it starts
      {3, false, {-1, -1, -1, -1}},  // starts below 0
      {4, false, {-1, -1, -1, -1}},  // ends past the last page
      {5, false, {-1, -1, -1, -1}},  // no such group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Group);
    // The flags are reset before each call, so a false here means the call left them false.
    bool shown = false, whole = false;
    EXPECT_EQ(Pager->GetTabGroupRect(c.Group, shown, whole), c.Expected);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(whole, c.Shown);
  }
  struct Hit {
    TPoint P;
    Integer Group;
  };
  // A point over tab 0 hits no group: the only group holding tab 0 is the one starting at -1,
  // which has no rectangle.
  const std::vector<Hit> hits = {
      {{(t1.Left + t2.Right) / 2, top + 3}, 0},   // the group's caption band
      {{t1.Left + 2, t1.Bottom - 2}, 0},          // on one of its tabs
      {{t3.Left + 2, top + 3}, 1},
      {{Pager->GetTabRect(0).Left + 2, top + 3}, -1},
      {{t1.Left + 2, t1.Bottom + 5}, -1},         // below the tabs
  };
  for (const Hit& h : hits) EXPECT_EQ(Pager->TabGroupAtPos(h.P.X, h.P.Y), h.Group) << h.P.X << "," << h.P.Y;
  // The first group whose range holds the tab, whether or not it has a rectangle.
  const std::vector<std::pair<Integer, Integer>> ofTab = {{0, 3}, {1, 0}, {2, 0}, {3, 1}, {4, 4}, {5, -1}, {-1, -1}};
  for (auto [tab, group] : ofTab) EXPECT_EQ(Pager->TabGroupOfTab(tab), group) << tab;
  // The reversed group 2 still counts two tabs, and group indexes that do not exist count none.
  const std::vector<std::pair<Integer, Integer>> counts = {{0, 2}, {1, 1}, {2, 2}, {5, 0}, {-1, 0}};
  for (auto [group, n] : counts) EXPECT_EQ(Pager->TabGroupTabCount(group), n) << group;
}

TEST_F(PagerScroll, AGroupReachingUnderTheCaptionButtonsIsCutBeforeThem) {
  MakePages(5);
  Form->Show();
  PumpPending();
  Pager->UpdateCaptionButtons(true);
  const TRect b = Pager->GetCaptionButtonsRect();
  ASSERT_GT(b.Left, 0);
  TTabGroupItem* item = Pager->TabGroups()->Add();
  item->SetTabIndexStart(0);
  item->SetTabIndexEnd(4);
  // Narrow the pager until the last tabs lie under the caption buttons.
  Integer width = Form->Width();
  bool shown = false, whole = false;
  TRect r;
  // Each turn reads the group rectangle for the current layout before testing tab 4, so on the
  // break r belongs to the layout in which tab 4 first reaches under the caption buttons; the
  // width shrinks 10 pixels a turn, for at most 100 turns.
  for (int k = 0; k < 100; ++k) {
    shown = whole = false;
    r = Pager->GetTabGroupRect(0, shown, whole);
    const TRect cb = Pager->GetCaptionButtonsRect();
    if (Pager->GetTabRect(4).Right > cb.Left) break;
    width -= 10;
    Form->SetBounds(0, 0, width, Form->Height());
    PumpPending();
  }
  const TRect cb = Pager->GetCaptionButtonsRect();
  ASSERT_GT(Pager->GetTabRect(4).Right, cb.Left);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(whole) << "cut: no right border";
  // The cut group ends one pixel before the caption buttons, and whole is false because it has no
  // right border.
  EXPECT_EQ(r.Right, cb.Left - 1);
}

// --- moving a page ---

TEST_F(PagerScroll, MovingAPageKeepsTheSamePageActive) {
  MakePages(4);
  Pager->SetActivePageIndex(1);
  TAdvPage* active = Page(1);
  // The active page moves with its page object, so the active index follows it from 1 to 3.
  Pager->MoveAdvPage(1, 3);
  EXPECT_EQ(Pager->ActivePage(), active);
  EXPECT_EQ(Pager->ActivePageIndex(), 3);
  EXPECT_EQ(Page(3), active);
  // A target equal to the page count, like a source of -1, moves nothing and leaves the active
  // page where it is.
  Pager->MoveAdvPage(0, 4);  // the page count: nothing
  EXPECT_EQ(Page(3), active);
  Pager->MoveAdvPage(-1, 0);
  EXPECT_EQ(Pager->ActivePageIndex(), 3);
  CheckScroll();
}

}  // namespace
}  // namespace ribbon

namespace ribbon {
namespace {

TEST_F(PagerScroll, TabHintIsTheTabHintOrTheCaptionOfANarrowTab) {
  MakeTenTabsFourPerScreen();
  Page(1)->SetTabHint(u"Second page");
  // Each call sets ShowTabHint, moves the mouse over the tab's centre and asks the pager for a
  // hint. HintStr starts as "ordinary", so an unchanged string means the pager left the ordinary
  // hint in place.
  auto hint = [this](Integer Tab, bool Show) {
    Pager->SetShowTabHint(Show);
    testinput::MouseMove(Pager, TabCentre(Tab));
    THintInfo info;
    info.HintStr = u"ordinary";
    Pager->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  EXPECT_EQ(hint(0, false), u"Long page caption 1") << "tab hints off: a caption cut short still shows whole";
  EXPECT_EQ(hint(1, true), u"Second page");
  EXPECT_EQ(hint(0, true), u"Long page caption 1") << "the tab is shrunk below its caption";
  // At 2000 pixels every caption fits whole, so only the tab hint setting decides what is shown.
  SetRowWidth(2000);
  EXPECT_EQ(hint(0, true), u"ordinary") << "the caption shows whole: the ordinary hint";
  EXPECT_EQ(hint(0, false), u"") << "tab hints off and the caption whole: no hint";
}

}  // namespace
}  // namespace ribbon
