// The right end of the tab row as a user meets it: the tabs stop before the
// help and expand/collapse buttons whatever the resolution and whether a
// maximised MDI child's buttons show; a tab the row cut short shows its
// whole caption as a hint; Update puts the buttons back in their places.
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "controls/AdvGlowButton.h"
#include "platform/testing/VirtualClock.h"
#include "platform/win/Window.h"
#include "ribbon/AdvPageScrollButton.h"

// A namespace of its own: the suite is built in unity batches, where every
// file's anonymous namespace is one.
namespace ribbon {
namespace tab_row_end_test {

bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// An MDI frame with a ribbon whose tabs more than fill the row.
class PagerTabRowEnd : public PagerFixture, public ::testing::WithParamInterface<Integer> {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Form->SetFormStyle(fsMDIForm);
    Form->SetBounds(0, 0, 600 * GetParam() / 96, 400);
    MakePages(12);
    if (GetParam() != 96) Pager->ChangeScale(GetParam(), 96, true);
    Pager->SetShowExpandCollapsButton(true);
    Pager->SetAutoMDIButtons(true);
    Form->Show();
    PumpPending();
    Child = new TForm(Form.get());
    Child->AfterConstruction();
    Child->SetFormStyle(fsMDIChild);
    Child->SetBounds(10, 10, 200, 100);
    Child->Show();
    PumpPending();
  }
  void Repaint() {
    Pager->Invalidate();
    testinput::PaintPending();
    PumpPending();
  }
  TForm* Child = nullptr;
};

// The last tab that shows ends before the expand/collapse button (and the
// help button), so no part of a tab lies under them, and a click on the
// visible end of the last tab chooses that tab instead of folding the ribbon.
TEST_P(PagerTabRowEnd, TheTabsStopBeforeTheExpandCollapseButton) {
  for (bool help : {true, false}) {
    for (bool maximized : {false, true}) {
      SCOPED_TRACE(std::string(help ? "help shown" : "no help") + (maximized ? ", child maximised" : ""));
      Pager->SetShowHelpButton(help);
      Child->SetWindowState(maximized ? wsMaximized : wsNormal);
      Repaint();
      ASSERT_EQ(Pager->MDIButtonsVisible(), maximized);
      TAdvGlowButton* e = Pager->ExpandCollapsButton();
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(e->Visible());
      EXPECT_LE(Pager->GetTabsRect().Right, e->Left() - 2);
      std::vector<TControl*> ends = {e};
      if (help) ends.push_back(Pager->HelpButton());
      if (TAdvPageScrollButton* s = Pager->RightScrollButton(); s != nullptr && s->Visible()) {
        for (TControl* c : ends) EXPECT_FALSE(Overlap(s->BoundsRect(), c->BoundsRect())) << "the scroll button";
      }
      Integer last = -1;
      for (Integer i = 0; i < Pager->AdvPageCount(); ++i) {
        const TRect v = Pager->GetVisibleTabRect(i);
        if (v.Left < 0 && v.Right < 0) continue;
        last = i;
        for (TControl* c : ends) EXPECT_FALSE(Overlap(v, c->BoundsRect())) << "tab " << i;
      }
      ASSERT_GE(last, 1);
      // The user clicks the very end of the last tab that shows.
      const TRect v = Pager->GetVisibleTabRect(last);
      testinput::Click(Pager, TPoint{v.Right - 1, (v.Top + v.Bottom) / 2});
      PumpPending();
      EXPECT_TRUE(Pager->Expanded()) << "the click folded the ribbon";
      EXPECT_EQ(Pager->ActivePageIndex(), last);
      Pager->SetActivePageIndex(0);
    }
  }
}

// Update makes the help and expand/collapse buttons again where they belong.
TEST_P(PagerTabRowEnd, UpdateRefreshesTheHelpAndExpandCollapseButtons) {
  TAdvGlowButton* help = Pager->HelpButton();
  TAdvGlowButton* e = Pager->ExpandCollapsButton();
  ASSERT_NE(help, nullptr);
  ASSERT_NE(e, nullptr);
  help->SetBounds(0, 0, 5, 5);
  e->SetBounds(0, 0, 5, 5);
  e->Picture()->Assign(nullptr);
  Pager->Update();
  EXPECT_EQ(help->BoundsRect(), Pager->GetHelpButtonRect());
  EXPECT_EQ(e->BoundsRect(), Pager->GetExpandCollapseButtonRect());
  EXPECT_FALSE(e->Picture()->Empty()) << "its picture is loaded again";
  EXPECT_LE(Pager->GetTabsRect().Right, e->Left() - 2);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PagerTabRowEnd, ::testing::Values(96, 120, 144));

// A tab cut short ("L...") shows its whole caption as a hint after the
// application's hint pause, also when the pager has no hint of its own and
// ShowTabHint is off; a tab that shows its caption whole shows none.
class PagerCutTabHint : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
    for (const char16_t* c : {u"A", u"Layout and design", u"References and citations", u"Mailings and letters",
                              u"Review and comments", u"Developer tools", u"View"})
      Pager->AddAdvPage(String(c));
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->SetBounds(0, 0, 420, 200);
    Form->Show();
    PumpPending();
    SavedShowHint = Application->OnShowHint;
    Application->OnShowHint = [this](String& Hint, bool& CanShow, THintInfo&) {
      if (CanShow) Shown.push_back(Hint);
    };
  }
  void TearDown() override {
    Application->OnShowHint = SavedShowHint;
    Application->CancelHint();
    PagerFixture::TearDown();
    Clock.reset();
  }
  Integer CutTab() {
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i)
      if (Page(i)->TabClientWidth() < Page(i)->TabRealClientWidth() && Pager->GetVisibleTabRect(i).Left >= 0) return i;
    return -1;
  }
  // The pointer rests on tab I for the hint pause.
  void RestOn(Integer I) {
    Shown.clear();
    testinput::MouseMove(Pager, TPoint{Pager->GetVisibleTabRect(I).Left + 3, TabCentre(I).Y});
    PumpPending();
    Clock->Advance(Cardinal(Application->HintPause() + 50));
    PumpPending();
  }
  std::unique_ptr<TVirtualClock> Clock;
  TShowHintEvent SavedShowHint;
  std::vector<String> Shown;
};

TEST_F(PagerCutTabHint, ACutTabShowsItsWholeCaption) {
  const Integer cut = CutTab();
  ASSERT_GE(cut, 1) << "the row cut no caption short";
  struct Case {
    const char* Name;
    bool PagerHint, ShowTabHint;
  };
  for (const Case& c : {Case{"no hint of the pager's own", false, false}, Case{"the pager's own hint", true, false},
                        Case{"ShowTabHint on", false, true}}) {
    SCOPED_TRACE(c.Name);
    Pager->SetHint(c.PagerHint ? u"Ribbon" : u"");
    Pager->SetShowHint(c.PagerHint);
    Pager->SetShowTabHint(c.ShowTabHint);
    RestOn(0);  // from another tab, as a user comes
    RestOn(cut);
    EXPECT_EQ(Shown, std::vector<String>{Page(cut)->Caption()});
    // The first tab shows "A" whole: no caption hint for it.
    RestOn(0);
    for (const String& s : Shown) EXPECT_NE(s, Page(0)->Caption());
  }
}

// The pager's own buttons at the tab row's end freed by the application
// (they are public): the pager forgets them, lays its row out without
// them, and makes them again on the next Update.
using PagerOwnButtonsFreed = PagerFixture;

TEST_F(PagerOwnButtonsFreed, TheHelpOrExpandCollapseButtonFreedIsForgotten) {
  MakePages(3);
  Pager->SetShowExpandCollapsButton(true);
  Form->Show();
  PumpPending();
  struct Case {
    const char* Name;
    TAdvGlowButton* (TZadEdevAziPager::*Button)() const;
  };
  for (const Case& c : {Case{"help button", &TZadEdevAziPager::HelpButton},
                        Case{"expand/collapse button", &TZadEdevAziPager::ExpandCollapsButton}}) {
    SCOPED_TRACE(c.Name);
    TAdvGlowButton* b = (Pager->*c.Button)();
    ASSERT_NE(b, nullptr);
    delete b;
    ASSERT_EQ((Pager->*c.Button)(), nullptr) << "the pager still holds the freed button";
    // A full layout (the form sized) and a paint touch nothing freed.
    Form->SetBounds(0, 0, Form->Width() + 10, Form->Height());
    Pager->Invalidate();
    testinput::PaintPending();
    PumpPending();
    Pager->Update();
    ASSERT_NE((Pager->*c.Button)(), nullptr) << "Update makes it again";
    EXPECT_EQ((Pager->*c.Button)()->BoundsRect(),
              c.Button == &TZadEdevAziPager::HelpButton ? Pager->GetHelpButtonRect() : Pager->GetExpandCollapseButtonRect());
  }
}


}  // namespace tab_row_end_test
}  // namespace ribbon
