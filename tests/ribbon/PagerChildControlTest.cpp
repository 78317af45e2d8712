// An application's own control on the pager that follows it through
// IPagerChildControl: it hears of the scenic look with the style in force,
// of its form moving or sizing, and of key tips that matched.
#include <memory>
#include <vector>

#include "platform/testing/VirtualClock.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"
#include "ribbon/KeyTips.h"
#include "ribbon/PagerChildControl.h"
#include "tests/ribbon/PagerFixture.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace ribbon {
namespace {

// What an application places on the pager: a plain control that records
// what the pager tells it.
class TAppRibbonStrip : public TCustomControl, public IPagerChildControl {
 public:
  using TCustomControl::TCustomControl;
  void ScenicRibbonChanged(bool Scenic, Integer Style) override {
    Scenics.push_back({Scenic, Style});
    if (OnScenic) OnScenic();
  }
  void ParentFormMoved() override { ++Moves; }
  void KeyTipMatched() override { ++Matches; }
  void PagerClicked() override {}

  struct TScenic {
    bool Scenic;
    Integer Style;
    bool operator==(const TScenic&) const = default;
  };
  std::vector<TScenic> Scenics;
  int Moves = 0;
  int Matches = 0;
  std::function<void()> OnScenic;
};

class PagerChildControl : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 170, 100, 20);
    Strip = new TAppRibbonStrip(Form.get());
    Strip->SetParent(Pager);
    Strip->SetBounds(400, 2, 40, 16);
    // An ordinary child beside it, which hears nothing.
    auto* plain = new TPanel(Form.get());
    plain->SetParent(Pager);
    plain->SetBounds(450, 2, 20, 16);
  }
  void TearDown() override {
    PagerFixture::TearDown();
    Clock.reset();
  }
  // Pages "Home" (tip H), "View" (W) and "Review" (WR), loaded and shown.
  void Build() {
    for (const auto& [caption, tip] : {std::pair{u"Home", u"H"}, std::pair{u"View", u"W"}, std::pair{u"Review", u"WR"}})
      Page(Pager->AddAdvPage(caption))->SetShortCutHint(tip);
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
    Edit->SetFocus();
    PumpPending();
  }
  void TapAlt() {
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    testinput::KeyUp(VK_MENU);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  }
  void Type(Char C) {
    testinput::KeyPress(Word(C));
    PumpPending();
  }

  std::unique_ptr<TVirtualClock> Clock;
  TEdit* Edit = nullptr;
  TAppRibbonStrip* Strip = nullptr;
};

TEST_F(PagerChildControl, TheScenicSwitchTellsTheLookAndTheStyleInForce) {
  Build();
  toolbar::TZadEdevAziOfficeStyler styler(nullptr);
  struct Case {
    const char* Name;
    toolbar::TCustomZadEdevAziStyler* Assigned;
    TVornStyle UIStyle;  // when no styler is assigned
    bool Scenic;
    Integer Style;
  };
  const std::vector<Case> cases = {
      {"own style", nullptr, tsOffice2007Luna, true, Integer(tsOffice2007Luna)},
      {"custom: none", nullptr, tsCustom, false, -1},
      {"assigned styler's style", &styler, tsCustom, true, Integer(styler.VornStyle())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Pager->SetToolBarStyler(nullptr);
    Pager->SetComponentStyle(c.UIStyle);
    Pager->SetToolBarStyler(c.Assigned);
    Strip->Scenics.clear();
    Pager->SetWin7ScenicRibbon(c.Scenic);
    EXPECT_EQ(Strip->Scenics, (std::vector<TAppRibbonStrip::TScenic>{{c.Scenic, c.Style}}));
  }
  Pager->SetToolBarStyler(nullptr);
  Pager->SetWin7ScenicRibbon(false);
}

// Office tones of the scenic group styles switch the scenic look on as the
// scenic switch does: the application's controls on the pager hear it.
TEST_F(PagerChildControl, ScenicOfficeTonesTellTheScenicLook) {
  Build();
  toolbar::TZadEdevAziOfficeStyler o(nullptr);
  TOfficeTones tones;
  tones.App = o.AppColor();
  for (TGroupStyle g : {gsWindows8, gsOffice2016}) {
    SCOPED_TRACE(int(g));
    Pager->SetWin7ScenicRibbon(false);
    Strip->Scenics.clear();
    Pager->SetOfficeTones(tones, g);
    EXPECT_TRUE(gdiplus::GetScenicRibbonFlag());
    ASSERT_EQ(Strip->Scenics.size(), 1u);
    EXPECT_TRUE(Strip->Scenics[0].Scenic);
    Pager->ClearOfficeTones();
  }
  Pager->SetWin7ScenicRibbon(false);
}

TEST_F(PagerChildControl, TheFormMovingOrSizingIsTold) {
  Build();
  ASSERT_TRUE(Pager->Subclassed());
  struct Case {
    const char* Name;
    TRect Bounds;
  };
  const std::vector<Case> cases = {
      {"moved", TRect{30, 40, 630, 240}},
      {"sized", TRect{30, 40, 700, 260}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Strip->Moves = 0;
    Form->SetBounds(c.Bounds.Left, c.Bounds.Top, c.Bounds.Width(), c.Bounds.Height());
    PumpPending();
    EXPECT_GT(Strip->Moves, 0);
  }
  // Other messages of the form tell nothing.
  Strip->Moves = 0;
  Form->Perform(WM_USER + 5, 0, 0);
  EXPECT_EQ(Strip->Moves, 0);
}

TEST_F(PagerChildControl, EveryKeyTipMatchIsToldAndAMissIsNot) {
  Build();
  struct Case {
    const char* Name;
    std::vector<Char> Keys;
    int Matches;
  };
  const std::vector<Case> cases = {
      {"a tab's whole tip", {u'H'}, 1},
      {"a tip's start, then the whole of it", {u'W', u'R'}, 2},
      {"no tip", {u'Q'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetFocus();
    PumpPending();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    Strip->Matches = 0;
    for (Char k : c.Keys) Type(k);
    EXPECT_EQ(Strip->Matches, c.Matches);
    Pager->HideShortCutHint();
    PumpPending();
  }
}

// A child that frees another listening child while it is told: the freed
// one is skipped, the others still hear.
TEST_F(PagerChildControl, AChildFreedWhileTheOthersAreToldIsSkipped) {
  Build();
  auto* second = new TAppRibbonStrip(Form.get());
  second->SetParent(Pager);
  auto* third = new TAppRibbonStrip(Form.get());
  third->SetParent(Pager);
  Strip->OnScenic = [&second] {
    delete second;
    second = nullptr;
  };
  Pager->SetWin7ScenicRibbon(true);
  EXPECT_EQ(Strip->Scenics.size(), 1u);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third->Scenics.size(), 1u);
  Strip->OnScenic = nullptr;
  Pager->SetWin7ScenicRibbon(false);
}

}  // namespace
}  // namespace ribbon
