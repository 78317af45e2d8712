// Round trips of the ribbon and its quick-access toolbar that compare the
// whole state afterwards, not only what is on view: every page's bounds,
// the toolbar's and its buttons' bounds, the pager's height. A hidden page
// that keeps another height shows it the moment the ribbon comes back.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "platform/vcl/ImgList.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/AdvVistaButton.h"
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

// Split by the kind of form and the resolution, to run side by side.
class QuickAccessThereAndBack : public PagerFixture, public ::testing::WithParamInterface<std::tuple<bool, Integer>> {};

// Another resolution and back, at 120 and 144 PPI, on a narrow form and a
// wide one, minimised or expanded, the toolbar above or below: everything,
// hidden pages included, is where it was, twenty times over.
TEST_P(QuickAccessThereAndBack, AnotherResolutionAndBackLeavesEverythingWhereItWas) {
  const auto [ribbonForm, ppi] = GetParam();
  struct Case {
    bool Narrow, Minimised, Below;
  };
  std::vector<Case> cases;
  for (bool narrow : {false, true})
    for (bool minimised : {false, true})
      for (bool below : {false, true}) cases.push_back({narrow, minimised, below});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Narrow ? "narrow" : "wide") << (c.Minimised ? ", minimised" : "")
                                    << (c.Below ? ", below" : ""));
    TRibbon r(ribbonForm);
    if (c.Below) r.Pager->SetShowQATBelow(true);
    if (c.Minimised) r.Pager->Collaps();
    if (c.Narrow) r.Width(250);
    PumpPending();
    const std::string before = r.State();
    for (int i = 0; i < 20; ++i) {
      r.Pager->ChangeScale(ppi, 96, true);
      PumpPending();
      r.Pager->ChangeScale(96, ppi, true);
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

INSTANTIATE_TEST_SUITE_P(Forms, QuickAccessThereAndBack,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Integer(120), Integer(144))),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Integer>>& Info) {
                           return std::string(std::get<0>(Info.param) ? "RibbonForm" : "PlainForm") + "At" +
                                  std::to_string(std::get<1>(Info.param));
                         });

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

// Everything of the toolbar a user could see move: its bounds, both rooms
// the pager keeps for it, its small buttons and every control, shown or
// moved out, in its list.
std::string ToolBarState(const TRibbon& r) {
  std::ostringstream s;
  auto rect = [&](const TRect& x) { s << "(" << x.Left << "," << x.Top << "," << x.Right << "," << x.Bottom << ")"; };
  s << r.State() << ", caption room ";
  rect(QuickAccessReservedRect(r.Pager, false));
  s << ", strip ";
  rect(QuickAccessReservedRect(r.Pager, true));
  // A small button made once and hidden again shows nothing.
  for (TAdvVistaButton* b : {r.Qat->CustomizeButton(), r.Qat->ScrollButton()}) {
    s << ", small button ";
    if (b == nullptr || !b->Visible()) {
      s << "hidden";
      continue;
    }
    rect(b->BoundsRect());
  }
  for (TControl* c : r.Qat->ShownControls()) {
    s << ", shown ";
    rect(c->BoundsRect());
  }
  for (TControl* c : r.Qat->HiddenControls()) {
    s << ", hidden ";
    rect(c->BoundsRect());
  }
  return s.str();
}

// Where the toolbar's switches start from.
struct TSwitchStart {
  const char* Name;
  bool Images, Below, Dense, Taller, Narrow;
};
const TSwitchStart SwitchStarts[] = {
    {"Plain", false, false, false, false, false},         {"Images", true, false, false, false, false},
    {"Below", false, true, false, false, false},          {"ImagesBelow", true, true, false, false, false},
    {"At144", false, false, true, false, false},          {"ImagesBelowAt144", true, true, true, false, false},
    {"CaptionHigher", true, false, false, true, false},   {"Narrow", true, false, false, false, true},
    {"NarrowBelow", false, true, false, false, true},
};

// Split by the kind of form and where the switches start, to run side by side.
class QuickAccessEverySwitch : public PagerFixture, public ::testing::WithParamInterface<std::tuple<bool, std::size_t>> {};

// Each switch of the toolbar's look followed by its undo, twenty times, in
// every state the others leave (images or none, above or below, 96 or 144
// PPI, the caption row's height, wide or narrow): the toolbar, both of its
// rooms, its small buttons and its controls come back to the pixel.
TEST_P(QuickAccessEverySwitch, AndItsUndoTwentyTimes) {
  const bool ribbonForm = std::get<0>(GetParam());
  const TSwitchStart& st = SwitchStarts[std::get<1>(GetParam())];
  struct Op {
    const char* Name;
    std::function<void(TRibbon&)> Do, Undo;
  };
  // The list the toolbar had before a switch of images, given back by its undo.
  TCustomImageList* had = nullptr;
  const std::vector<Op> ops = {
      {"images off or on",
       [&had](TRibbon& r) {
         had = r.Qat->Images();
         r.Qat->SetImages(had != nullptr ? nullptr : r.L16);
       },
       [&had](TRibbon& r) { r.Qat->SetImages(had); }},
      {"taller images",
       [&had](TRibbon& r) {
         had = r.Qat->Images();
         r.Qat->SetImages(r.L32);
       },
       [&had](TRibbon& r) { r.Qat->SetImages(had); }},
      {"other placement", [](TRibbon& r) { r.Pager->SetShowQATBelow(!r.Pager->ShowQATBelow()); },
       [](TRibbon& r) { r.Pager->SetShowQATBelow(!r.Pager->ShowQATBelow()); }},
      {"caption higher", [](TRibbon& r) { r.Pager->Caption()->SetHeight(r.Pager->Caption()->Height() + 15); },
       [](TRibbon& r) { r.Pager->Caption()->SetHeight(r.Pager->Caption()->Height() - 15); }},
      {"120 PPI", [](TRibbon& r) { r.Pager->ChangeScale(120, 96, true); },
       [](TRibbon& r) { r.Pager->ChangeScale(96, 120, true); }},
      {"144 PPI", [](TRibbon& r) { r.Pager->ChangeScale(144, 96, true); },
       [](TRibbon& r) { r.Pager->ChangeScale(96, 144, true); }},
  };
  TRibbon r(ribbonForm);
  // More buttons than a narrow form shows, and the customize button.
  for (int i = 2; i < 6; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(r.Form.get());
    b->SetImageIndex(0);
    b->SetLeft(i * 30);
    r.Qat->AddToolBarControl(b);
  }
  r.Qat->SetShowCustomizeOption(true);
  if (st.Images) r.Qat->SetImages(r.L16);
  if (st.Below) r.Pager->SetShowQATBelow(true);
  if (st.Dense) r.Pager->ChangeScale(144, 96, true);
  if (st.Taller) r.Pager->Caption()->SetHeight(r.Pager->Caption()->Height() + 6);
  if (st.Narrow) r.Width(250);
  PumpPending();
  for (const Op& op : ops) {
    if (st.Dense && std::string(op.Name).find("PPI") != std::string::npos) continue;
    SCOPED_TRACE(testing::Message() << (ribbonForm ? "ribbon form, " : "plain form, ") << st.Name << ": "
                                    << op.Name << " and back");
    const std::string before = ToolBarState(r);
    const size_t hidden = r.Qat->HiddenControls().size();
    for (int i = 0; i < 20; ++i) {
      op.Do(r);
      PumpPending();
      // A wide form has room for every button, whatever the switch.
      if (!st.Narrow) {
        ASSERT_EQ(r.Qat->HiddenControls().size(), hidden) << "round " << i;
      }
      op.Undo(r);
      PumpPending();
      ASSERT_EQ(ToolBarState(r), before) << "round " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, QuickAccessEverySwitch,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(std::size_t{0}, std::size(SwitchStarts))),
                         [](const ::testing::TestParamInfo<std::tuple<bool, std::size_t>>& Info) {
                           return std::string(std::get<0>(Info.param) ? "RibbonForm" : "PlainForm") +
                                  SwitchStarts[std::get<1>(Info.param)].Name;
                         });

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

// At another resolution the small buttons have the scaled column's width
// and lie on the toolbar, clear of every shown control: with room, and on
// a narrow form where the scroll button stands for those that wait.
TEST_F(QuickAccessRoundTrip, SmallButtonsTakeTheScaledColumnAtEveryResolution) {
  for (Integer ppi : {96, 120, 144})
    for (bool below : {false, true})
      for (bool narrow : {false, true}) {
        SCOPED_TRACE(testing::Message() << ppi << " PPI" << (below ? ", below" : "") << (narrow ? ", narrow" : ""));
        TRibbon r(true);
        for (int i = 2; i < 16; ++i) {
          auto* b = new toolbar::TZadEdevAziButton(r.Form.get());
          b->SetImageIndex(0);
          b->SetLeft(i * 30);
          r.Qat->AddToolBarControl(b);
        }
        r.Qat->SetShowCustomizeOption(true);
        if (below) r.Pager->SetShowQATBelow(true);
        if (ppi != 96) r.Pager->ChangeScale(ppi, 96, true);
        r.Width(narrow ? 260 : 800);
        PumpPending();
        const Integer bw = QATScaledButtonWidth(r.Qat->QATScale());
        EXPECT_EQ(bw, QATScaledButtonWidth(Single(ppi) / 96));
        TAdvVistaButton* small = r.Qat->HiddenControls().empty() ? r.Qat->CustomizeButton() : r.Qat->ScrollButton();
        ASSERT_NE(small, nullptr);
        ASSERT_TRUE(small->Visible());
        EXPECT_EQ(small->Width(), bw);
        EXPECT_GE(small->Left(), 0);
        EXPECT_LE(small->Left() + small->Width(), r.Qat->Width());
        for (TControl* c : r.Qat->ShownControls())
          EXPECT_TRUE(c->Left() + c->Width() <= small->Left() || small->Left() + small->Width() <= c->Left())
              << "a shown control at " << c->Left() << " under the small button at " << small->Left();
        if (narrow) {
          EXPECT_FALSE(r.Qat->HiddenControls().empty());
        }
      }
}

}  // namespace qat_round_trip_test
}  // namespace ribbon
