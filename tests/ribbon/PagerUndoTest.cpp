// Operations of the pager's own settings followed by their undo leave the
// pager as it was, however often they run: scaling there and back, the
// caption buttons off and on, the help button off and on, the MDI buttons
// off and on, a styler assigned and taken away again.
#include <limits>
#include <vector>

#include "PagerFixture.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace pager_undo_test {

class PagerUndo : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    MakePages(3);
    Form->Show();
    PumpPending();
  }
  // What a user sees of the pager's own parts.
  struct TSnapshot {
    Integer Components = 0, Controls = 0, RightIndent = 0, CaptionHeight = 0, Height = 0;
    std::vector<TRect> Rects;
    bool operator==(const TSnapshot&) const = default;
  };
  TSnapshot Snap() {
    TSnapshot s;
    s.Components = Pager->ComponentCount();
    s.Controls = Pager->ControlCount();
    s.RightIndent = Pager->Caption()->RightIndent();
    s.CaptionHeight = Pager->Caption()->Height();
    s.Height = Pager->Height();
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) s.Rects.push_back(Pager->GetTabRect(i));
    s.Rects.push_back(Pager->GetCaptionButtonsRect());
    s.Rects.push_back(Pager->GetHelpButtonRect());
    s.Rects.push_back(Pager->GetTabsArea());
    for (TControl* c : {static_cast<TControl*>(Pager->CaptionCloseButton()),
                        static_cast<TControl*>(Pager->CaptionMinButton()),
                        static_cast<TControl*>(Pager->CaptionMaxButton()),
                        static_cast<TControl*>(Pager->HelpButton())})
      s.Rects.push_back(c != nullptr ? c->BoundsRect() : TRect{-1, -1, -1, -1});
    if (TAdvPage* a = Pager->ActivePage()) s.Rects.push_back(a->BoundsRect());
    return s;
  }
};

TEST_F(PagerUndo, ScalingThereAndBackLeavesThePagerAsItWas) {
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(ppi);
    const TSnapshot before = Snap();
    for (int i = 0; i < 3; ++i) {
      Pager->ChangeScale(ppi, 96, true);
      Pager->ChangeScale(96, ppi, true);
      EXPECT_EQ(Snap().RightIndent, before.RightIndent) << "round " << i;
      EXPECT_TRUE(Snap() == before) << "round " << i;
    }
  }
}

// The caption's right indent is the buttons' room, or the application's
// own indent when that is larger, at every resolution: a form moved to a
// denser monitor and back does not keep the wider room of the larger
// buttons, which would cut its caption text short.
TEST_F(PagerUndo, TheCaptionsRightIndentFollowsTheButtonsAndKeepsTheApplications) {
  auto room = [&] { return Pager->Width() - Pager->CaptionMinButton()->Left(); };
  ASSERT_NE(Pager->CaptionMinButton(), nullptr);
  EXPECT_EQ(Pager->Caption()->RightIndent(), room());
  Pager->ChangeScale(144, 96, true);
  EXPECT_EQ(Pager->Caption()->RightIndent(), room());
  Pager->ChangeScale(96, 144, true);
  EXPECT_EQ(Pager->Caption()->RightIndent(), room()) << "the 144-PPI room stayed";
  // An indent the application gives is kept while it is larger.
  Pager->Caption()->SetRightIndent(200);
  Pager->ChangeScale(144, 96, true);
  Pager->ChangeScale(96, 144, true);
  EXPECT_EQ(Pager->Caption()->RightIndent(), 200);
  Pager->Caption()->SetRightIndent(10);
  Pager->UpdateCaptionButtons(false);
  EXPECT_EQ(Pager->Caption()->RightIndent(), room());
  // Without the buttons the caption has the application's indent back.
  Pager->SetCaptionButtons({});
  EXPECT_EQ(Pager->Caption()->RightIndent(), 10);
}

TEST_F(PagerUndo, OwnButtonsOffAndOnLeaveThePagerAsItWas) {
  struct Case {
    const char* Name;
    std::function<void(TZadEdevAziPager*)> Do, Undo;
  };
  const std::vector<Case> cases = {
      {"caption buttons", [](TZadEdevAziPager* p) { p->SetCaptionButtons({}); },
       [](TZadEdevAziPager* p) { p->SetCaptionButtons({cbClose, cbMinimize, cbMaximize}); }},
      {"help button", [](TZadEdevAziPager* p) { p->SetShowHelpButton(false); },
       [](TZadEdevAziPager* p) { p->SetShowHelpButton(true); }},
      {"MDI buttons", [](TZadEdevAziPager* p) { p->SetAutoMDIButtons(true); },
       [](TZadEdevAziPager* p) { p->SetAutoMDIButtons(false); }},
      {"expand button", [](TZadEdevAziPager* p) { p->SetShowExpandCollapsButton(true); },
       [](TZadEdevAziPager* p) { p->SetShowExpandCollapsButton(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSnapshot before = Snap();
    for (int i = 0; i < 20; ++i) {
      c.Do(Pager);
      c.Undo(Pager);
    }
    PumpPending();
    const TSnapshot after = Snap();
    EXPECT_EQ(after.Components, before.Components);
    EXPECT_EQ(after.RightIndent, before.RightIndent);
    EXPECT_TRUE(after == before);
  }
}

TEST_F(PagerUndo, AStylerAssignedAndTakenAwayKeepsNoHoldOnThePager) {
  auto a = std::make_unique<toolbar::TZadEdevAziOfficeStyler>(Form.get());
  auto b = std::make_unique<toolbar::TZadEdevAziOfficeStyler>(Form.get());
  const Integer na = a->ControlCount(), nb = b->ControlCount();
  for (int i = 0; i < 20; ++i) {
    Pager->SetToolBarStyler(a.get());
    Pager->SetToolBarStyler(b.get());
    Pager->SetToolBarStyler(nullptr);
  }
  EXPECT_EQ(a->ControlCount(), na);
  EXPECT_EQ(b->ControlCount(), nb);
  Pager->SetToolBarStyler(a.get());
  a.reset();
  EXPECT_EQ(Pager->ToolBarStyler(), nullptr);
  Pager->Invalidate();
  PumpPending();
}


// Tab groups whose ranges an application set from its own data: reversed,
// outside the pages, or as wide as an Integer goes. The pager lays out,
// paints and answers its queries without reading outside its pages.
TEST_F(PagerUndo, TabGroupsOfAnyRangeAreLaidOutAndPainted) {
  const Integer big = std::numeric_limits<Integer>::max(), small = std::numeric_limits<Integer>::min();
  const std::vector<std::pair<Integer, Integer>> ranges = {
      {2, 0}, {-5, 1}, {1, 99}, {small, big}, {big, small}, {big, big}, {small, small}, {-1, -1}, {0, 2}};
  for (const auto& [from, to] : ranges) {
    SCOPED_TRACE(testing::Message() << from << ".." << to);
    TTabGroupItem* g = Pager->TabGroups()->Add();
    g->SetCaption(u"Group");
    g->SetTabIndexStart(from);
    g->SetTabIndexEnd(to);
    g->SetCustomColor(0x0000FF);
    Pager->Invalidate();
    testinput::PaintPending();
    PumpPending();
    const Integer gi = Pager->TabGroups()->Count() - 1;
    EXPECT_GE(Pager->TabGroupTabCount(gi), 0);
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) (void)Pager->PageTabGroupIndex(Pager->AdvPages(i));
    testinput::MouseMove(Pager, TabCentre(1));
    PumpPending();
  }
}

// A contextual tab group whose pages are all hidden is not there for the
// user: no extra margin for its tabs, and the caption text is laid out as
// on a pager without it.
TEST_F(PagerUndo, AGroupWhoseTabsAreAllHiddenLeavesNoMark) {
  Pager->Caption()->SetCaption(u"Document1 - Editor");
  TAlignment alignBefore = taRightJustify;
  const TRect textBefore = Pager->GetCaptionTextRect(alignBefore, TZadEdevAziPager::TCaptionTextUse::Styler);
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetCaption(u"Picture Tools");
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  Pager->AdvPages(1)->SetTabVisible(false);
  Pager->AdvPages(2)->SetTabVisible(false);
  Pager->Update();
  EXPECT_EQ(g->TabExtraXMargin, 0);
  EXPECT_EQ(g->TabCurrentExtraXMargin, 0);
  TAlignment align = taRightJustify;
  EXPECT_EQ(Pager->GetCaptionTextRect(align, TZadEdevAziPager::TCaptionTextUse::Styler), textBefore);
  EXPECT_EQ(align, alignBefore);
  // Shown again, the group takes its room as before.
  Pager->AdvPages(1)->SetTabVisible(true);
  Pager->Update();
  bool shown = false, whole = false;
  EXPECT_NE(Pager->GetTabGroupRect(0, shown, whole).Right, -1);
  EXPECT_TRUE(shown);
}

}  // namespace pager_undo_test
}  // namespace ribbon
