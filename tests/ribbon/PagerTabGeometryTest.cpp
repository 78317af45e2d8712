// The tab row's geometry across resolutions and where a tab answers the
// pointer.
#include <functional>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "ribbon/AdvPageScrollButton.h"

// A namespace of its own: the suite is built in unity batches.
namespace ribbon {
namespace tab_geometry_test {

// Every rectangle of a ribbon with a tab group, long, empty and wide-only
// captions and a hidden tab, on a narrow and a wide form, comes back to the
// pixel after the resolution goes to 120 and 144 and back, twenty times.
class PagerScaleRoundTrip : public PagerFixture, public ::testing::WithParamInterface<Integer> {};

std::vector<TRect> Rects(TZadEdevAziPager* P) {
  std::vector<TRect> r = {P->GetCaptionRect(), P->GetTabsArea(), P->GetTabsRect(), P->GetPageRect()};
  for (Integer i = 0; i < P->AdvPageCount(); ++i) {
    r.push_back(P->GetTabRect(i));
    r.push_back(P->GetVisibleTabRect(i));
    r.push_back(P->AdvPages(i)->BoundsRect());
    r.push_back(TRect{P->AdvPages(i)->TabClientWidth(), P->AdvPages(i)->TabRealClientWidth(), 0, 0});
  }
  for (Integer g = 0; g < P->TabGroups()->Count(); ++g) {
    bool shown = true, whole = true;
    r.push_back(P->GetTabGroupRect(g, shown, whole));
    r.push_back(TRect{P->TabGroups()->Items(g)->TabExtraXMargin, P->TabGroups()->Items(g)->TabCurrentExtraXMargin,
                      shown, whole});
  }
  return r;
}

TEST_P(PagerScaleRoundTrip, EveryRectangleComesBackExactly) {
  Form->SetBounds(0, 0, GetParam(), 220);
  for (const char16_t* c : {u"Home", u"A caption far too long for any narrow row", u"", u"", u"View", u"Review"})
    Pager->AddAdvPage(String(c));
  Page(3)->SetWideCaption(u"Wide only");
  Pager->Loaded();
  Pager->SetActivePageIndex(1);
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  g->SetCaption(String(30, u'W'));
  Page(4)->SetTabVisible(false);
  Form->Show();
  PumpPending();
  const std::vector<TRect> at96 = Rects(Pager);
  for (int round = 0; round < 20; ++round) {
    Integer current = 96;
    for (Integer ppi : {120, 144, 96}) {
      Pager->ChangeScale(ppi, current, true);
      current = ppi;
      PumpPending();
      ASSERT_EQ(CheckTabRow(Pager->BuildTabRow()), "") << "round " << round << " at " << ppi;
    }
    const std::vector<TRect> now = Rects(Pager);
    ASSERT_EQ(now.size(), at96.size());
    for (size_t i = 0; i < now.size(); ++i)
      ASSERT_EQ(now[i], at96[i]) << "rectangle " << i << " after round " << round;
  }
}

// A page's tab changed and changed back (moved and moved back, hidden and
// shown, a long caption and back, a wide caption alone and back, disabled
// and enabled) leaves every rectangle as it was, twenty times over, on a
// narrow and a wide form with a tab group.
TEST_P(PagerScaleRoundTrip, EveryTabChangeAndItsUndoLeaveTheRectanglesAsTheyWere) {
  Form->SetBounds(0, 0, GetParam(), 220);
  for (const char16_t* c : {u"Home", u"Insert", u"Layout", u"References", u"View", u"Review"})
    Pager->AddAdvPage(String(c));
  Pager->Loaded();
  Pager->SetActivePageIndex(2);
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(3);
  g->SetTabIndexEnd(4);
  g->SetCaption(String(24, u'W'));
  Form->Show();
  PumpPending();
  struct Op {
    const char* Name;
    std::function<void(TZadEdevAziPager*)> Do, Undo;
  };
  const std::vector<Op> ops = {
      {"moved", [](TZadEdevAziPager* P) { P->AdvPages(1)->SetPageIndex(5); },
       [](TZadEdevAziPager* P) { P->AdvPages(5)->SetPageIndex(1); }},
      {"hidden", [](TZadEdevAziPager* P) { P->AdvPages(3)->SetTabVisible(false); },
       [](TZadEdevAziPager* P) { P->AdvPages(3)->SetTabVisible(true); }},
      {"long caption", [](TZadEdevAziPager* P) { P->AdvPages(0)->SetCaption(u"A caption far longer than the row"); },
       [](TZadEdevAziPager* P) { P->AdvPages(0)->SetCaption(u"Home"); }},
      {"wide caption alone",
       [](TZadEdevAziPager* P) {
         P->AdvPages(4)->SetCaption(u"");
         P->AdvPages(4)->SetWideCaption(u"Wide");
       },
       [](TZadEdevAziPager* P) {
         P->AdvPages(4)->SetWideCaption(u"");
         P->AdvPages(4)->SetCaption(u"View");
       }},
      {"disabled", [](TZadEdevAziPager* P) { P->AdvPages(1)->SetTabEnabled(false); },
       [](TZadEdevAziPager* P) { P->AdvPages(1)->SetTabEnabled(true); }},
  };
  const std::vector<TRect> before = Rects(Pager);
  for (const Op& op : ops) {
    SCOPED_TRACE(op.Name);
    for (int round = 0; round < 20; ++round) {
      op.Do(Pager);
      PumpPending();
      ASSERT_EQ(CheckTabRow(Pager->BuildTabRow()), "");
      op.Undo(Pager);
      PumpPending();
      const std::vector<TRect> now = Rects(Pager);
      ASSERT_EQ(now.size(), before.size());
      for (size_t i = 0; i < now.size(); ++i) ASSERT_EQ(now[i], before[i]) << "rectangle " << i << " after round " << round;
    }
  }
  EXPECT_EQ(Pager->ActivePageIndex(), 2);
}

INSTANTIATE_TEST_SUITE_P(FormWidths, PagerScaleRoundTrip, ::testing::Values(280, 800));

// Where a tab answers the pointer: only where it shows. A tab scrolled out
// of the row, or cut by the row's end, still has its rectangle outside the
// row; a press there lands on the empty start margin or the row's end, and
// must choose no page the user cannot see.
class PagerTabHit : public PagerFixture, public ::testing::WithParamInterface<Integer> {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Form->SetBounds(0, 0, 260 * GetParam() / 96, 200);
    MakePages(12);
    if (GetParam() != 96) Pager->ChangeScale(GetParam(), 96, true);
    Form->Show();
    PumpPending();
  }
  // A point of the pager over none of its shown children.
  bool Free(TPoint P) {
    if (!Pager->ClientRect().Contains(P)) return false;
    for (Integer i = 0; i < Pager->ControlCount(); ++i) {
      TControl* c = Pager->Controls(i);
      if (c->Visible() && c->BoundsRect().Contains(P)) return false;
    }
    return true;
  }
  // Points of tabs' rectangles outside the tab row, over nothing else:
  // (tab index, point).
  std::vector<std::pair<Integer, TPoint>> HiddenTabPoints() {
    std::vector<std::pair<Integer, TPoint>> out;
    const TRect row = Pager->GetTabsRect();
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) {
      const TRect r = Pager->GetTabRect(i);
      if (r.Left < 0 && r.Right < 0) continue;
      const Integer y = (r.Top + r.Bottom) / 2;
      for (Integer x : {r.Left, r.Right - 1, row.Left - 1, row.Right}) {
        const TPoint p{x, y};
        if (r.Contains(p) && (x < row.Left || x >= row.Right) && Free(p)) {
          out.push_back({i, p});
          break;
        }
      }
    }
    return out;
  }
};

// Scrolled forward and back, the tabs out of sight are neither found at a
// point nor chosen by a press there.
TEST_P(PagerTabHit, ATabOutsideTheRowIsNotFoundOrChosenThere) {
  TAdvPageScrollButton* right = Pager->RightScrollButton();
  ASSERT_NE(right, nullptr) << "the tabs overflow the row";
  ASSERT_TRUE(right->Visible());
  bool tried = false;
  for (Integer step : {0, 1, 1, -1}) {
    SCOPED_TRACE("scrolled by " + std::to_string(step));
    if (step != 0) Pager->ScrollTabs(step);
    PumpPending();
    for (const auto& [tab, p] : HiddenTabPoints()) {
      tried = true;
      SCOPED_TRACE("tab " + std::to_string(tab) + " at " + std::to_string(p.X) + "," + std::to_string(p.Y));
      EXPECT_EQ(Pager->PageAtPos(p.X, p.Y), -1);
      const Integer active = Pager->ActivePageIndex();
      testinput::Click(Pager, p);
      PumpPending();
      EXPECT_EQ(Pager->ActivePageIndex(), active) << "a press outside the row chose a tab out of sight";
    }
  }
  EXPECT_TRUE(tried) << "no tab lay outside the row";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PagerTabHit, ::testing::Values(96, 144));

}  // namespace tab_geometry_test
}  // namespace ribbon
