// Round trips of the ribbon and its quick-access toolbar that compare the
// whole state afterwards, not only what is on view: every page's bounds,
// the toolbar's and its buttons' bounds, the pager's height. A hidden page
// that keeps another height shows it the moment the ribbon comes back.
#include <sstream>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/vcl/ImgList.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziForm.h"
#include "toolbar/AdvToolBarButton.h"

namespace ribbon {
namespace qat_round_trip_test {

// A form (ribbon form or plain) with a pager of two pages and a
// quick-access toolbar of two toolbar buttons.
struct TRibbon {
  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TAdvQuickAccessToolBar* Qat = nullptr;
  TImageList* L16 = nullptr;
  TImageList* L32 = nullptr;

  explicit TRibbon(bool RibbonForm, Integer Left = 0) {
    if (RibbonForm)
      Form = std::make_unique<TZadEdevAziForm>(nullptr, 0);
    else
      Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(Left, 0, 800, 320);
    L16 = new TImageList(Form.get());
    L16->SetSize(16, 16);
    L32 = new TImageList(Form.get());
    L32->SetSize(32, 32);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    for (const char16_t* caption : {u"One", u"Two"}) Pager->AddAdvPage(String(caption));
    Qat = new TAdvQuickAccessToolBar(Form.get());
    Qat->SetParent(Pager);
    for (int i = 0; i < 2; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetImageIndex(0);
      b->SetLeft(i * 30);
      Qat->AddToolBarControl(b);
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
  }
  void Width(Integer W) {
    Form->SetBounds(Form->Left(), Form->Top(), W, Form->Height());
    PumpPending();
  }
  // The whole state, the hidden parts included.
  std::string State() const {
    std::ostringstream s;
    auto rect = [&](const TRect& r) { s << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")"; };
    s << "expanded " << Pager->Expanded() << ", below " << Pager->ShowQATBelow() << ", pager height "
      << Pager->Height() << ", toolbar ";
    rect(Qat->BoundsRect());
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) {
      s << ", page " << i << " ";
      rect(Pager->AdvPages(i)->BoundsRect());
    }
    for (TControl* c : Qat->ShownControls()) {
      s << ", button ";
      rect(c->BoundsRect());
    }
    return s.str();
  }
};

class QuickAccessRoundTrip : public PagerFixture {};

// Another resolution and back, at 120 and 144 PPI, on a narrow form and a
// wide one, minimised or expanded, the toolbar above or below: everything,
// hidden pages included, is where it was, twenty times over.
TEST_F(QuickAccessRoundTrip, AnotherResolutionAndBackLeavesEverythingWhereItWas) {
  struct Case {
    Integer Ppi;
    bool Narrow, Minimised, Below;
  };
  std::vector<Case> cases;
  for (Integer ppi : {120, 144})
    for (bool narrow : {false, true})
      for (bool minimised : {false, true})
        for (bool below : {false, true}) cases.push_back({ppi, narrow, minimised, below});
  for (bool ribbonForm : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (ribbonForm ? "ribbon form" : "plain form") << ", " << c.Ppi << " PPI"
                                      << (c.Narrow ? ", narrow" : "") << (c.Minimised ? ", minimised" : "")
                                      << (c.Below ? ", below" : ""));
      TRibbon r(ribbonForm);
      if (c.Below) r.Pager->SetShowQATBelow(true);
      if (c.Minimised) r.Pager->Collaps();
      if (c.Narrow) r.Width(250);
      PumpPending();
      const std::string before = r.State();
      for (int i = 0; i < 20; ++i) {
        r.Pager->ChangeScale(c.Ppi, 96, true);
        PumpPending();
        r.Pager->ChangeScale(96, c.Ppi, true);
        PumpPending();
        ASSERT_EQ(r.State(), before) << "round " << i;
      }
      // Widened and expanded, it is as a form that never went there.
      TRibbon fresh(ribbonForm);
      if (c.Below) fresh.Pager->SetShowQATBelow(true);
      if (c.Minimised) fresh.Pager->Collaps();
      if (c.Narrow) fresh.Width(250);
      for (TRibbon* x : {&r, &fresh}) {
        x->Width(800);
        if (c.Minimised) x->Pager->Expand();
        PumpPending();
      }
      EXPECT_EQ(r.State(), fresh.State()) << "wide and expanded again";
    }
}

// Minimised while narrow and widened: the pages are as on a form minimised
// while wide (the floating ribbon shows them at that height).
TEST_F(QuickAccessRoundTrip, MinimisedWhileNarrowAndWidenedIsAsMinimisedWhileWide) {
  for (bool ribbonForm : {false, true})
    for (bool below : {false, true}) {
      SCOPED_TRACE(testing::Message() << (ribbonForm ? "ribbon form" : "plain form") << (below ? ", below" : ""));
      TRibbon r(ribbonForm), wide(ribbonForm);
      r.Width(250);
      for (TRibbon* x : {&r, &wide}) {
        if (below) x->Pager->SetShowQATBelow(true);
        x->Pager->Collaps();
        PumpPending();
      }
      r.Width(800);
      EXPECT_EQ(r.State(), wide.State());
    }
}

// The ribbon minimised while the form is narrow, then another resolution
// and back: the pages, shown or not, are where they were.
TEST_F(QuickAccessRoundTrip, MinimisedWhileNarrowThenAnotherResolutionAndBack) {
  for (bool ribbonForm : {false, true})
    for (Integer ppi : {120, 144})
      for (bool below : {false, true}) {
        SCOPED_TRACE(testing::Message() << (ribbonForm ? "ribbon form" : "plain form") << ", " << ppi << " PPI"
                                        << (below ? ", below" : ""));
        TRibbon r(ribbonForm);
        r.Width(250);
        if (below) r.Pager->SetShowQATBelow(true);
        r.Pager->Collaps();
        PumpPending();
        const std::string before = r.State();
        for (int i = 0; i < 20; ++i) {
          r.Pager->ChangeScale(ppi, 96, true);
          PumpPending();
          r.Pager->ChangeScale(96, ppi, true);
          PumpPending();
          ASSERT_EQ(r.State(), before) << "round " << i;
        }
      }
}

// A taller list given at 96 PPI, the form taken to 144 PPI, the list taken
// away there and the form brought back: the toolbar has its first height.
TEST_F(QuickAccessRoundTrip, ImagesTakenAwayAtAnotherResolutionLeaveTheFirstHeight) {
  struct Case {
    const char* Name;
    Integer Ppi;
    bool Below;
  };
  const std::vector<Case> cases = {
      {"120 PPI", 120, false}, {"144 PPI", 144, false}, {"120 PPI, below", 120, true}, {"144 PPI, below", 144, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRibbon r(false);
    if (c.Below) r.Pager->SetShowQATBelow(true);
    const std::string before = r.State();
    r.Qat->SetImages(r.L16);
    r.Qat->SetImages(r.L32);
    r.Pager->ChangeScale(c.Ppi, 96, true);
    PumpPending();
    r.Qat->SetImages(nullptr);
    PumpPending();
    r.Pager->ChangeScale(96, c.Ppi, true);
    PumpPending();
    EXPECT_EQ(r.State(), before);
  }
}

// Two ribbon forms: what is done to one leaves the other as it was.
TEST_F(QuickAccessRoundTrip, TwoRibbonFormsKeepTheirOwnState) {
  TRibbon a(true, 0), b(true, 820);
  const std::string bBefore = b.State();
  a.Pager->SetShowQATBelow(true);
  a.Qat->SetImages(a.L16);
  a.Qat->SetImages(a.L32);
  a.Pager->ChangeScale(144, 96, true);
  a.Pager->Collaps();
  a.Width(250);
  PumpPending();
  EXPECT_EQ(b.State(), bBefore);
  a.Width(800);
  a.Pager->Expand();
  a.Pager->ChangeScale(96, 144, true);
  a.Qat->SetImages(nullptr);
  a.Pager->SetShowQATBelow(false);
  PumpPending();
  EXPECT_EQ(b.State(), bBefore);
  EXPECT_EQ(a.State(), bBefore) << "the two forms were made alike";
}

}  // namespace qat_round_trip_test
}  // namespace ribbon
