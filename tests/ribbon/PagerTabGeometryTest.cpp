// The tab row's geometry across resolutions and where a tab answers the
// pointer.
#include <string>
#include <vector>

#include "PagerFixture.h"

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

INSTANTIATE_TEST_SUITE_P(FormWidths, PagerScaleRoundTrip, ::testing::Values(280, 800));

}  // namespace tab_geometry_test
}  // namespace ribbon
