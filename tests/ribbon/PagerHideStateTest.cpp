// A ribbon form narrower than 300 pixels shows only its pager's caption row
// (the hide state). What the user does meanwhile - minimise, expand, move
// the quick-access toolbar above or below - counts once the form is wide
// again, exactly as on a form that stayed wide; the saved state tells the
// same; and the keyboard reaches nothing the user cannot see.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "PagerFixture.h"
#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/IniFiles.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziForm.h"
#include "tests/support/Seeds.h"
#include "toolbar/ToolBarPersistence.h"

// A namespace of its own: the suite is built in unity batches, where every
// file's anonymous namespace is one.
namespace ribbon {
namespace hide_state_test {

using toolbar::TZadEdevAzi;

constexpr Integer Wide = 800, Narrow = 250;

// A ribbon form with two pages, each with a toolbar of one button, and a
// quick-access toolbar of two buttons.
struct TRibbonForm {
  std::unique_ptr<TZadEdevAziForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TAdvQuickAccessToolBar* Qat = nullptr;
  std::vector<TAdvGlowButton*> PageButtons;

  // Left places the form on a monitor of its own resolution, which it takes
  // as it shows (after the pager loaded its saved state).
  explicit TRibbonForm(const String& StatePath = String(), Integer Left = 0) {
    Form = std::make_unique<TZadEdevAziForm>(nullptr, 0);
    Form->AfterConstruction();
    Form->SetBounds(Left, 0, Wide, 300);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    for (const char16_t* caption : {u"One", u"Two"}) {
      TAdvPage* page = Pager->AdvPages(Pager->AddAdvPage(String(caption)));
      page->SetShortCutHint(String(caption).substr(0, 1));
      TZadEdevAzi* tb = page->CreateZadEdevAzi();
      auto* b = new TAdvGlowButton(Form.get());
      b->SetCaption(u"Go");
      b->SetShortCutHint(u"G");
      b->SetBounds(2, 2, 40, 40);
      tb->AddToolBarControl(b);
      tb->Loaded();
      page->ArrangeToolBars();
      PageButtons.push_back(b);
    }
    Qat = new TAdvQuickAccessToolBar(Form.get());
    Qat->SetParent(Pager);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetBounds(i * 22, 0, 22, 20);
      Qat->AddToolBarControl(b);
    }
    if (!StatePath.empty()) {
      toolbar::TPersistence* ps = Pager->Persistence();
      ps->SetLocation(toolbar::plIniFile);
      ps->SetKey(StatePath);
      ps->SetSection(u"Ribbon");
      ps->SetEnabled(true);
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
    Qat->UpdateSize();
  }
  void SetWidth(Integer W) {
    Form->SetBounds(Form->Left(), Form->Top(), W, Form->Height());
    PumpPending();
  }
};

// What a user sees of the ribbon, and what it would save.
std::string Look(TRibbonForm& R) {
  TZadEdevAziPager* p = R.Pager;
  std::ostringstream s;
  const TRect q = R.Qat->BoundsRect();
  s << "expanded " << p->Expanded() << ", below " << p->ShowQATBelow() << ", height " << p->Height()
    << ", toolbar shown " << R.Qat->Visible() << " at (" << q.Left << "," << q.Top << "," << q.Right << ","
    << q.Bottom << ")";
  TAdvPage* a = p->ActivePage();
  // The part of the active page the pager's height leaves on view.
  const Integer pageShown = a != nullptr && a->Visible() ? std::min(a->BoundsRect().Bottom, p->Height()) - a->Top() : 0;
  s << ", page on view " << std::max<Integer>(pageShown, 0);
  return s.str();
}

class PagerHideState : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    char dir[] = "/tmp/ryx-hide-state-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
  }
  void TearDown() override {
    std::remove(StatePath().c_str());
    rmdir(Dir.c_str());
    PagerFixture::TearDown();
  }
  std::string StatePath() const { return Dir + "/state.ini"; }
  String StateKey() const {
    const std::string p = StatePath();
    return String(p.begin(), p.end());
  }
  std::string Dir;
};

// The steps of a user: each done on the pager and the form themselves.
// QatHide and QatShow are the application's own commands on its toolbar.
enum class Step { Minimise, Expand, QatBelow, QatAbove, Narrow, Wide, QatHide, QatShow };
const char* Name(Step S) {
  switch (S) {
    case Step::Minimise: return "minimise";
    case Step::Expand: return "expand";
    case Step::QatBelow: return "toolbar below";
    case Step::QatAbove: return "toolbar above";
    case Step::Narrow: return "narrow";
    case Step::Wide: return "wide";
    case Step::QatHide: return "toolbar hidden";
    case Step::QatShow: return "toolbar shown";
  }
  return "?";
}
void Do(TRibbonForm& R, Step S) {
  switch (S) {
    case Step::Minimise: R.Pager->Collaps(); break;
    case Step::Expand: R.Pager->Expand(); break;
    case Step::QatBelow: R.Pager->SetShowQATBelow(true); break;
    case Step::QatAbove: R.Pager->SetShowQATBelow(false); break;
    case Step::Narrow: R.SetWidth(Narrow); break;
    case Step::Wide: R.SetWidth(Wide); break;
    case Step::QatHide: R.Qat->SetVisible(false); break;
    case Step::QatShow: R.Qat->SetVisible(true); break;
  }
  PumpPending();
}

// The faults a user met, each a short sequence: on the form that goes narrow
// and back it ends as on a form that stays wide.
TEST_F(PagerHideState, StepsWhileNarrowEndAsOnAWideForm) {
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
  };
  const std::vector<Case> cases = {
      {"minimised while narrow, then Ctrl+F1 again when wide", {Step::Narrow, Step::Minimise, Step::Wide, Step::Expand}},
      {"minimised while narrow", {Step::Narrow, Step::Minimise, Step::Wide}},
      {"expanded while narrow", {Step::Minimise, Step::Narrow, Step::Expand, Step::Wide}},
      {"toolbar moved below while narrow", {Step::Narrow, Step::QatBelow, Step::Wide}},
      {"toolbar moved above while narrow", {Step::QatBelow, Step::Narrow, Step::QatAbove, Step::Wide}},
      {"minimised with the toolbar below, expanded while narrow",
       {Step::QatBelow, Step::Minimise, Step::Narrow, Step::Expand, Step::Wide}},
      {"narrow and wide alone", {Step::QatBelow, Step::Minimise, Step::Narrow, Step::Wide}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRibbonForm changing, wide;
    for (Step s : c.Steps) {
      Do(changing, s);
      if (s != Step::Narrow && s != Step::Wide) Do(wide, s);
    }
    EXPECT_FALSE(changing.Pager->HideState());
    EXPECT_EQ(Look(changing), Look(wide));
  }
}

// Seeded sequences of the steps given: each ends, once the form is wide, as
// the same steps without narrow and wide; what is saved then (while narrow
// or not) loads back as that state. The toolbar's visibility is the
// application's and not saved: it sets it again on the loaded form.
// RYX_HIDE_STATE_SEED=<n> or <first>-<last> runs other seeds, here and in
// the sequences through resolutions.
// Seeds First to Last of the suite's own (1 to 30: a few dozen short
// sequences, each a handful of forms).
void SequencesEndAsOnAWideFormAndLoadBack(const std::vector<Step>& All, const std::string& Path, const String& Key,
                                          unsigned First, unsigned Last) {
  for (const unsigned seed : test_support::BatchSeedsFrom("RYX_HIDE_STATE_SEED", First, Last)) {
    std::mt19937 rng(seed);
    std::vector<Step> steps;
    const int n = 4 + int(rng() % 7);
    for (int i = 0; i < n; ++i) steps.push_back(All[rng() % All.size()]);
    std::string trace = "seed " + std::to_string(seed) + ":";
    for (Step s : steps) trace += std::string(" ") + Name(s);
    SCOPED_TRACE(trace);
    std::remove(Path.c_str());
    std::string expected;
    bool toolbarShown = true;
    {
      TRibbonForm changing(Key), wide;
      for (Step s : steps) {
        Do(changing, s);
        if (s != Step::Narrow && s != Step::Wide) Do(wide, s);
      }
      // Saved as the user leaves it, narrow or not.
      changing.Pager->SaveState();
      changing.Pager->Persistence()->SetEnabled(false);
      Do(changing, Step::Wide);
      expected = Look(wide);
      toolbarShown = wide.Qat->Visible();
      ASSERT_EQ(Look(changing), expected);
    }
    TRibbonForm loaded(Key);
    loaded.Pager->Persistence()->SetEnabled(false);
    Do(loaded, toolbarShown ? Step::QatShow : Step::QatHide);
    EXPECT_EQ(Look(loaded), expected) << "after loading the saved state";
  }
}

// In batches of ten seeds, each its own test: all thirty in one ran past
// 600 s on a loaded machine.
class PagerHideStateInTens : public PagerHideState, public ::testing::WithParamInterface<unsigned> {
 protected:
  unsigned First() const { return GetParam(); }
  unsigned Last() const { return GetParam() + 9; }
};

INSTANTIATE_TEST_SUITE_P(Batches, PagerHideStateInTens, ::testing::Values(1u, 11u, 21u),
                         [](const ::testing::TestParamInfo<unsigned>& Info) {
                           return "Seeds" + std::to_string(Info.param) + "To" + std::to_string(Info.param + 9);
                         });

// Any order of the six steps of the user.
TEST_P(PagerHideStateInTens, AnySequenceEndsAsOnAWideFormAndLoadsBack) {
  SequencesEndAsOnAWideFormAndLoadBack(
      {Step::Minimise, Step::Expand, Step::QatBelow, Step::QatAbove, Step::Narrow, Step::Wide}, StatePath(), StateKey(),
      First(), Last());
}

// The same with the application hiding and showing its toolbar among them.
TEST_P(PagerHideStateInTens, AnySequenceWithTheApplicationHidingTheToolbarEndsAsOnAWideForm) {
  SequencesEndAsOnAWideFormAndLoadBack({Step::Minimise, Step::Expand, Step::QatBelow, Step::QatAbove, Step::Narrow,
                                        Step::Wide, Step::QatHide, Step::QatShow},
                                       StatePath(), StateKey(), First(), Last());
}

// Closing the form while it is narrow saves where the toolbar will show.
TEST_F(PagerHideState, ClosingWhileNarrowSavesTheToolbarMovedMeanwhile) {
  for (bool below : {true, false}) {
    SCOPED_TRACE(below);
    std::remove(StatePath().c_str());
    {
      TRibbonForm r(StateKey());
      r.Pager->SetShowQATBelow(!below);
      Do(r, Step::Narrow);
      r.Pager->SetShowQATBelow(below);
    }  // closed: the pager saves
    TMemIniFile ini(StateKey());
    EXPECT_EQ(ini.ReadString(u"Ribbon", u"ShowQATBelow", u""), below ? u"1" : u"0");
  }
}

// Keyboard only on a narrow form: Alt shows no key tips over tabs that are
// not there, typing a tab's letter moves the focus nowhere, and Down does
// not take it into a page out of sight.
TEST_F(PagerHideState, TheKeyboardReachesNothingOutOfSight) {
  TVirtualClock clock;
  TRibbonForm r;
  auto* edit = new TEdit(r.Form.get());
  edit->SetParent(r.Form.get());
  edit->SetBounds(10, 200, 100, 20);
  Do(r, Step::Narrow);
  ASSERT_TRUE(r.Pager->HideState());
  edit->SetFocus();
  PumpPending();
  const auto anyTipShows = [&] {
    for (Integer i = 0; i < r.Pager->AdvPageCount(); ++i)
      if (TShortCutHintWindow* w = r.Pager->AdvPages(i)->ShortCutHintWindow(); w != nullptr && w->Visible()) return true;
    return false;
  };
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  testinput::KeyUp(VK_MENU);
  clock.Advance(TKeyTips::TimerInterval);
  PumpPending();
  EXPECT_FALSE(r.Pager->TabShortCutHintShowing());
  EXPECT_FALSE(anyTipShows());
  testinput::KeyPress(Word('T'));
  PumpPending();
  testinput::KeyPress(Word('G'));
  PumpPending();
  EXPECT_EQ(GetFocus(), edit->Handle()) << "the focus went where the user cannot see";
  EXPECT_EQ(r.Pager->ActivePageIndex(), 0);
  // The key tips asked for by the program show nothing either.
  r.Pager->ShowShortCutHint();
  EXPECT_FALSE(anyTipShows());
  // Down on the focused pager stays there.
  r.Pager->SetFocus();
  PumpPending();
  testinput::KeyPress(VK_DOWN);
  PumpPending();
  EXPECT_EQ(GetFocus(), r.Pager->Handle());
  // Wide again, the same keys work.
  Do(r, Step::Wide);
  edit->SetFocus();
  PumpPending();
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  testinput::KeyUp(VK_MENU);
  clock.Advance(TKeyTips::TimerInterval);
  PumpPending();
  EXPECT_TRUE(r.Pager->TabShortCutHintShowing());
  r.Pager->HideShortCutHint();
}

// An Alt accelerator of a tab on a narrow form: the tab is out of sight,
// so the page it names stays where it is; wide again, it chooses the page.
TEST_F(PagerHideState, ATabAcceleratorOutOfSightChoosesNoPage) {
  TRibbonForm r;
  r.Pager->AdvPages(1)->SetCaption(u"&Two");
  auto* edit = new TEdit(r.Form.get());
  edit->SetParent(r.Form.get());
  edit->SetBounds(10, 200, 100, 20);
  Do(r, Step::Narrow);
  ASSERT_TRUE(r.Pager->HideState());
  edit->SetFocus();
  PumpPending();
  testinput::KeyPress(Word('T'), TShiftState{ssAlt});
  PumpPending();
  EXPECT_EQ(r.Pager->ActivePageIndex(), 0) << "a page was chosen by a tab the user cannot see";
  EXPECT_EQ(GetFocus(), edit->Handle());
  Do(r, Step::Wide);
  edit->SetFocus();
  PumpPending();
  testinput::KeyPress(Word('T'), TShiftState{ssAlt});
  PumpPending();
  EXPECT_EQ(r.Pager->ActivePageIndex(), 1) << "wide, the accelerator chooses its page";
}

// Tips showing when the form narrows go with the tab row.
TEST_F(PagerHideState, NarrowingEndsKeyTipMode) {
  TRibbonForm r;
  r.Pager->ShowShortCutHint();
  ASSERT_TRUE(r.Pager->TabShortCutHintShowing());
  r.Pager->SetHideState(true);
  EXPECT_FALSE(r.Pager->TabShortCutHintShowing());
  for (Integer i = 0; i < r.Pager->AdvPageCount(); ++i) {
    TShortCutHintWindow* w = r.Pager->AdvPages(i)->ShortCutHintWindow();
    EXPECT_TRUE(w == nullptr || !w->Visible()) << "page " << i;
  }
  r.Pager->SetHideState(false);
}

// A narrow form moved to a monitor of another resolution and widened there
// shows the ribbon a form that stayed wide shows after the same move: the
// heights kept for leaving the hide state follow the new resolution.
TEST_F(PagerHideState, MovedToAnotherResolutionWhileNarrowEndsAsWide) {
  TScopedMonitors monitors({{u"A", TRect{0, 0, 1200, 900}, {}, 96, true}, {u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  const auto moveTo = [](TRibbonForm& R, Integer Left) {
    R.Form->SetBounds(Left, R.Form->Top(), R.Form->Width(), R.Form->Height());
    PumpPending();
  };
  for (const bool minimised : {false, true})
    for (const bool below : {false, true}) {
      SCOPED_TRACE(std::string(minimised ? "minimised" : "expanded") + (below ? ", toolbar below" : ""));
      toolbar::ToolBarScaleSet = false;
      std::string atWide144, atWide96;
      Integer width144 = 0;
      {
        TRibbonForm wide;
        if (minimised) Do(wide, Step::Minimise);
        if (below) Do(wide, Step::QatBelow);
        atWide96 = Look(wide);
        moveTo(wide, 1250);
        ASSERT_EQ(wide.Form->PixelsPerInch(), 144);
        atWide144 = Look(wide);
        width144 = wide.Form->Width();
        moveTo(wide, 0);
        ASSERT_EQ(Look(wide), atWide96) << "a wide form there and back";
      }
      toolbar::ToolBarScaleSet = false;
      TRibbonForm changing;
      if (minimised) Do(changing, Step::Minimise);
      if (below) Do(changing, Step::QatBelow);
      Do(changing, Step::Narrow);
      ASSERT_TRUE(changing.Pager->HideState());
      moveTo(changing, 1250);
      ASSERT_EQ(changing.Form->PixelsPerInch(), 144);
      changing.SetWidth(width144);  // as wide as the wide form there
      EXPECT_EQ(Look(changing), atWide144) << "narrow at 96, widened at 144";
      Do(changing, Step::Narrow);
      moveTo(changing, 0);
      Do(changing, Step::Wide);
      EXPECT_EQ(Look(changing), atWide96) << "narrow at 144, widened at 96";
    }
}

// The application replaces its quick-access toolbar while the form is
// narrow and puts the new one below the ribbon: only the caption row shows
// meanwhile, and once wide the ribbon is as on a form that stayed wide.
TEST_F(PagerHideState, AToolbarMadeWhileNarrowAndMovedBelowWaitsForTheWideForm) {
  TRibbonForm changing, wide;
  auto replace = [](TRibbonForm& R) {
    delete R.Qat;
    R.Qat = new TAdvQuickAccessToolBar(R.Form.get());
    R.Qat->SetParent(R.Pager);
    auto* b = new TAdvGlowButton(R.Form.get());
    b->SetBounds(0, 0, 22, 20);
    R.Qat->AddToolBarControl(b);
    PumpPending();
  };
  Do(changing, Step::Narrow);
  ASSERT_TRUE(changing.Pager->HideState());
  const Integer captionRow = changing.Pager->Height();
  replace(changing);
  Do(changing, Step::QatBelow);
  EXPECT_EQ(changing.Pager->Height(), captionRow) << "narrow: " << Look(changing);
  EXPECT_FALSE(changing.Qat->Visible() && changing.Qat->Top() >= captionRow) << "narrow: " << Look(changing);
  replace(wide);
  Do(wide, Step::QatBelow);
  Do(changing, Step::Wide);
  EXPECT_EQ(Look(changing), Look(wide));
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// Narrow enough to stay narrow at 144 pixels per inch too: the user's steps
// taken there, while narrow, count as a wide form's there; moving there and
// back many times while narrow changes nothing.
TEST_F(PagerHideState, StepsWhileNarrowAtAnotherResolutionAndManyMoves) {
  TScopedMonitors monitors({{u"A", TRect{0, 0, 1200, 900}, {}, 96, true}, {u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  const auto moveTo = [](TRibbonForm& R, Integer Left) {
    R.Form->SetBounds(Left, R.Form->Top(), R.Form->Width(), R.Form->Height());
    PumpPending();
  };
  const std::vector<std::vector<Step>> cases = {
      {Step::Minimise}, {Step::QatBelow}, {Step::Minimise, Step::QatBelow}, {Step::QatBelow, Step::Minimise, Step::Expand}};
  for (const auto& steps : cases) {
    std::string trace;
    for (Step s : steps) trace += std::string(" ") + Name(s);
    SCOPED_TRACE(trace);
    toolbar::ToolBarScaleSet = false;
    std::string atWide144, atWide96;
    Integer width144 = 0;
    {
      TRibbonForm wide;
      moveTo(wide, 1250);
      for (Step s : steps) Do(wide, s);
      atWide144 = Look(wide);
      width144 = wide.Form->Width();
      moveTo(wide, 0);
      atWide96 = Look(wide);
    }
    toolbar::ToolBarScaleSet = false;
    TRibbonForm changing;
    changing.SetWidth(180);
    ASSERT_TRUE(changing.Pager->HideState());
    moveTo(changing, 1250);
    ASSERT_EQ(changing.Form->PixelsPerInch(), 144);
    ASSERT_TRUE(changing.Pager->HideState()) << changing.Form->Width();
    for (Step s : steps) Do(changing, s);
    for (int i = 0; i < 10; ++i) {
      moveTo(changing, 0);
      moveTo(changing, 1250);
    }
    ASSERT_TRUE(changing.Pager->HideState()) << changing.Form->Width();
    changing.SetWidth(width144);
    EXPECT_EQ(Look(changing), atWide144) << "steps while narrow at 144, widened there";
    moveTo(changing, 0);
    EXPECT_EQ(Look(changing), atWide96) << "and moved back";
  }
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// The application shows or hides the quick-access toolbar while the form is
// narrow (a command of its own, as a user may give it from a menu): while
// narrow only the caption row shows, and once wide the ribbon is as on a
// form that stayed wide through the same command.
TEST_F(PagerHideState, TheToolbarShownOrHiddenByTheApplicationWhileNarrowCountsWhenWide) {
  struct Case {
    const char* Name;
    bool Below;
    bool Show;  // the command: show the toolbar (it was hidden), or hide it
  };
  const std::vector<Case> cases = {{"hidden while narrow", false, false},
                                   {"shown while narrow", false, true},
                                   {"hidden while narrow, toolbar below", true, false},
                                   {"shown while narrow, toolbar below", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRibbonForm changing, wide;
    for (TRibbonForm* r : {&changing, &wide}) {
      if (c.Below) Do(*r, Step::QatBelow);
      if (c.Show) {
        r->Qat->SetVisible(false);
        PumpPending();
      }
    }
    Do(changing, Step::Narrow);
    ASSERT_TRUE(changing.Pager->HideState());
    const Integer captionRow = changing.Pager->Height();
    changing.Qat->SetVisible(c.Show);
    PumpPending();
    EXPECT_EQ(changing.Pager->Height(), captionRow) << "narrow, the pager grew past its caption row";
    wide.Qat->SetVisible(c.Show);
    PumpPending();
    Do(changing, Step::Wide);
    EXPECT_EQ(Look(changing), Look(wide));
  }
}

// A ribbon form already narrow when its ribbon is made and loaded (its size
// restored by the application before the ribbon is built) shows the caption
// row only, as one narrowed later does, and widened it shows the ribbon.
TEST_F(PagerHideState, AFormNarrowBeforeItsRibbonIsMadeShowsTheCaptionRowOnly) {
  TRibbonForm wide;
  auto form = std::make_unique<TZadEdevAziForm>(nullptr, 0);
  form->AfterConstruction();
  form->SetBounds(0, 0, Narrow, 300);
  form->Show();
  PumpPending();
  auto* pager = new TZadEdevAziPager(form.get());
  pager->SetParent(form.get());
  pager->AddAdvPage(u"One");
  pager->AddAdvPage(u"Two");
  pager->Loaded();
  pager->SetActivePageIndex(0);
  PumpPending();
  EXPECT_TRUE(pager->HideState());
  EXPECT_EQ(pager->Height(), pager->Caption()->Height()) << "the whole ribbon shows on a narrow form";
  form->SetBounds(0, 0, Wide, 300);
  PumpPending();
  EXPECT_FALSE(pager->HideState());
  EXPECT_EQ(pager->Height(), wide.Pager->Height());
}

// A ribbon taken off its form and brought back while the form is narrow (as
// switching between the ribbon and a dock panel does) shows the caption row
// only; brought back to a wide form after that, the whole ribbon again.
TEST_F(PagerHideState, ARibbonBroughtToANarrowFormShowsTheCaptionRowOnly) {
  TRibbonForm wide, r;
  r.Pager->SetParent(nullptr);
  r.SetWidth(Narrow);
  r.Pager->SetParent(r.Form.get());
  PumpPending();
  EXPECT_TRUE(r.Pager->HideState());
  EXPECT_EQ(r.Pager->Height(), r.Pager->Caption()->Height()) << "the whole ribbon shows on a narrow form";
  r.Pager->SetParent(nullptr);
  r.SetWidth(Wide);
  r.Pager->SetParent(r.Form.get());
  PumpPending();
  EXPECT_FALSE(r.Pager->HideState());
  EXPECT_EQ(Look(r), Look(wide));
}

// The quick-access toolbar moved above or below while the application keeps
// it hidden: shown again, it is where it was last put, as a toolbar moved
// while it showed.
TEST_F(PagerHideState, AHiddenToolbarMovedAboveOrBelowShowsWhereItWasPut) {
  for (const bool below : {false, true}) {
    SCOPED_TRACE(below ? "moved below while hidden" : "moved above while hidden");
    TRibbonForm hidden, shown;
    for (TRibbonForm* r : {&hidden, &shown}) r->Pager->SetShowQATBelow(!below);
    hidden.Qat->SetVisible(false);
    PumpPending();
    hidden.Pager->SetShowQATBelow(below);
    shown.Pager->SetShowQATBelow(below);
    hidden.Qat->SetVisible(true);
    PumpPending();
    EXPECT_EQ(hidden.Qat->FullSize(), below);
    EXPECT_EQ(Look(hidden), Look(shown));
  }
}

// A ribbon taken from its narrow ribbon form to another form (a plain form,
// which has no hide state, or a panel of a wide ribbon form) shows the whole
// ribbon there: the same as one taken there from a wide form after the same
// steps.
TEST_F(PagerHideState, ARibbonTakenFromANarrowFormShowsWholeOnItsNewParent) {
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    bool OnAPanel;
  };
  const std::vector<Case> cases = {
      {"to a plain form", {}, false},
      {"minimised, to a plain form", {Step::Minimise}, false},
      {"toolbar below, to a plain form", {Step::QatBelow}, false},
      {"to a panel of a wide ribbon form", {}, true},
      {"toolbar below, to a panel of a wide ribbon form", {Step::QatBelow}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::unique_ptr<TForm>> hosts;
    TRibbonForm changing, wide;
    for (TRibbonForm* r : {&changing, &wide})
      for (Step s : c.Steps) Do(*r, s);
    Do(changing, Step::Narrow);
    ASSERT_TRUE(changing.Pager->HideState());
    for (TRibbonForm* r : {&changing, &wide}) {
      std::unique_ptr<TForm> host;
      if (c.OnAPanel) host = std::make_unique<TZadEdevAziForm>(nullptr, 0);
      else host = std::make_unique<TForm>(nullptr);
      host->AfterConstruction();
      host->SetBounds(0, 0, Wide, 300);
      TWinControl* parent = host.get();
      if (c.OnAPanel) {
        auto* panel = new TPanel(host.get());
        panel->SetParent(host.get());
        panel->SetBounds(0, 0, Wide, 280);
        parent = panel;
      }
      host->Show();
      PumpPending();
      r->Pager->SetParent(parent);
      PumpPending();
      hosts.push_back(std::move(host));
    }
    EXPECT_FALSE(changing.Pager->HideState());
    EXPECT_EQ(Look(changing), Look(wide));
    // Home again before the hosts go.
    for (TRibbonForm* r : {&changing, &wide}) r->Pager->SetParent(r->Form.get());
    PumpPending();
  }
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// Ctrl+F1 as a user presses it: Ctrl held, F1 down and up, Ctrl released.
void CtrlF1Keys() {
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_CONTROL);
  PumpPending();
}

// Two ribbon forms: Ctrl+F1 on the narrow one minimises or expands its own
// ribbon only, and once wide it shows what a form that stayed wide shows
// after the same keys; the other form's ribbon stays as it was.
TEST_F(PagerHideState, CtrlF1OnANarrowFormOfTwoCountsForItsOwnRibbonOnly) {
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(std::string(variant & 1 ? "toolbar below" : "toolbar above") + (variant & 2 ? ", minimised" : ""));
    TRibbonForm a, b, wide;
    b.Form->SetBounds(900, 0, Wide, 300);
    PumpPending();
    for (TRibbonForm* r : {&a, &wide}) {
      if (variant & 1) Do(*r, Step::QatBelow);
      if (variant & 2) Do(*r, Step::Minimise);
    }
    const std::string bBefore = Look(b);
    Do(a, Step::Narrow);
    a.Form->SetFocus();
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), a.Form->Handle());
    CtrlF1Keys();
    EXPECT_EQ(a.Pager->Expanded(), (variant & 2) != 0) << "Ctrl+F1 on the narrow form did nothing";
    wide.Form->SetFocus();
    PumpPending();
    CtrlF1Keys();
    EXPECT_EQ(Look(b), bBefore) << "the other form's ribbon changed";
    Do(a, Step::Wide);
    EXPECT_EQ(Look(a), Look(wide));
    a.Form->SetFocus();
    PumpPending();
    CtrlF1Keys();
    wide.Form->SetFocus();
    PumpPending();
    CtrlF1Keys();
    EXPECT_EQ(Look(a), Look(wide)) << "Ctrl+F1 again, wide";
    EXPECT_EQ(Look(b), bBefore) << "the other form's ribbon changed";
  }
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// A page floating under the tab row of a minimised ribbon goes when the form
// narrows (the row it hangs from goes), whatever the application's veto;
// wide again the ribbon is as on a form that stayed wide, and floats again.
TEST_F(PagerHideState, AFloatingPageGoesWhenTheFormNarrows) {
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant ? "toolbar below" : "toolbar above");
    TRibbonForm r, wide;
    for (TRibbonForm* f : {&r, &wide}) {
      if (variant) Do(*f, Step::QatBelow);
      Do(*f, Step::Minimise);
    }
    bool vetoed = false;
    r.Pager->OnFloatingRibbonHide = [&](TObject*, bool& CanHide) { CanHide = !vetoed; };
    ASSERT_TRUE(r.Pager->ShowFloatingRibbon());
    PumpPending();
    ASSERT_TRUE(r.Pager->IsFloatingRibbonShowing());
    vetoed = true;
    Do(r, Step::Narrow);
    EXPECT_EQ(r.Pager->MinimizedRibbonWindow(), nullptr);
    Do(r, Step::Wide);
    EXPECT_EQ(Look(r), Look(wide));
    EXPECT_FALSE(r.Pager->IsFloatingRibbonShowing());
    vetoed = false;
    r.Pager->SetActivePageIndex(1);
    PumpPending();
    EXPECT_TRUE(r.Pager->ShowFloatingRibbon());
    PumpPending();
    EXPECT_TRUE(r.Pager->IsFloatingRibbonShowing());
    r.Pager->Expand();
    wide.Pager->SetActivePageIndex(1);
    wide.Pager->Expand();
    PumpPending();
    EXPECT_EQ(Look(r), Look(wide));
  }
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// On a monitor of 144 or 120 pixels per inch the state the user leaves is
// saved and loads back as he left it: a ribbon loaded with its quick-access
// toolbar below (the place read before the form takes the monitor's
// resolution) shows the same pager, strip and page as the one the user moved
// it on.
TEST_F(PagerHideState, AtAnotherResolutionTheSavedStateLoadsBackAsTheUserLeftIt) {
  for (const Integer ppi : {144, 120}) {
    SCOPED_TRACE(std::to_string(ppi) + " PPI");
    TScopedMonitors monitors({{u"A", TRect{0, 0, 1600, 1200}, {}, ppi, true}});
    struct Case {
      const char* Name;
      std::vector<Step> Steps;
    };
    const std::vector<Case> cases = {
        {"toolbar below", {Step::QatBelow}},
        {"toolbar below while minimised, then expanded", {Step::Minimise, Step::QatBelow, Step::Expand}},
        {"toolbar below while narrow", {Step::Narrow, Step::QatBelow, Step::Wide}},
        {"toolbar below, minimised", {Step::QatBelow, Step::Minimise}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      std::remove(StatePath().c_str());
      toolbar::ToolBarScaleSet = false;
      std::string left;
      {
        TRibbonForm user(StateKey());
        ASSERT_EQ(user.Form->PixelsPerInch(), ppi);
        user.SetWidth(Wide);
        for (Step s : c.Steps) Do(user, s);
        left = Look(user);
      }  // closed: the pager saves
      toolbar::ToolBarScaleSet = false;
      TRibbonForm loaded(StateKey());
      loaded.Pager->Persistence()->SetEnabled(false);
      loaded.SetWidth(Wide);
      EXPECT_EQ(Look(loaded), left) << "after loading the saved state";
      // Expanded, the page shows as high as the user's did.
      loaded.Pager->Expand();
      PumpPending();
      TRibbonForm fresh;
      fresh.SetWidth(Wide);
      for (Step s : c.Steps) Do(fresh, s);
      Do(fresh, Step::Expand);
      EXPECT_EQ(Look(loaded), Look(fresh)) << "loaded and expanded";
    }
  }
}

// Monitors side by side, one for each resolution a user may take the form to.
const std::vector<Integer> Resolutions = {96, 120, 144, 168};
constexpr Integer MonitorWidth = 2000;
Integer MonitorLeft(Integer Ppi) {
  for (size_t i = 0; i < Resolutions.size(); ++i)
    if (Resolutions[i] == Ppi) return Integer(i) * MonitorWidth;
  return 0;
}

// A user's steps with the form taken to other resolutions and back, and the
// state saved and loaded into a new form on the same monitor among them.
enum class Act { Minimise, Expand, QatBelow, QatAbove, Narrow, Wide, To96, To120, To144, To168, SaveAndLoad };
const char* Name(Act A) {
  switch (A) {
    case Act::Minimise: return "minimise";
    case Act::Expand: return "expand";
    case Act::QatBelow: return "toolbar below";
    case Act::QatAbove: return "toolbar above";
    case Act::Narrow: return "narrow";
    case Act::Wide: return "wide";
    case Act::To96: return "to 96";
    case Act::To120: return "to 120";
    case Act::To144: return "to 144";
    case Act::To168: return "to 168";
    case Act::SaveAndLoad: return "saved and loaded";
  }
  return "?";
}
Integer PpiOf(Act A) {
  switch (A) {
    case Act::To96: return 96;
    case Act::To120: return 120;
    case Act::To144: return 144;
    case Act::To168: return 168;
    default: return 0;
  }
}
// The steps that are the ribbon's state, as a form that stays wide takes them.
bool IsStateStep(Act A) { return A == Act::Minimise || A == Act::Expand || A == Act::QatBelow || A == Act::QatAbove; }
Step AsStep(Act A) {
  switch (A) {
    case Act::Minimise: return Step::Minimise;
    case Act::Expand: return Step::Expand;
    case Act::QatBelow: return Step::QatBelow;
    default: return Step::QatAbove;
  }
}

// What Look shows, with the heights the pages keep while out of sight.
std::string Heights(TRibbonForm& R) {
  std::ostringstream s;
  s << Look(R);
  for (Integer i = 0; i < R.Pager->AdvPageCount(); ++i) s << ", page " << i << " height " << R.Pager->AdvPages(i)->Height();
  return s.str();
}

void MoveTo(TRibbonForm& R, Integer Ppi) {
  R.Form->SetBounds(MonitorLeft(Ppi) + 50, R.Form->Top(), R.Form->Width(), R.Form->Height());
  PumpPending();
}

std::string Whole(TZadEdevAziPager* P);

// A ribbon as an application dresses it: the help and expand/collapse
// buttons, and a tab group over the second tab.
void Dress(TRibbonForm& R) {
  R.Pager->SetShowHelpButton(true);
  R.Pager->SetShowExpandCollapsButton(true);
  TTabGroupItem* g = R.Pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(1);
  g->SetCaption(u"Tools");
  PumpPending();
}

// Everything placed (Whole) with the tab groups, after what Heights shows.
std::string Placed(TRibbonForm& R) {
  std::ostringstream s;
  s << Heights(R) << "; " << Whole(R.Pager);
  for (Integer i = 0; i < R.Pager->TabGroups()->Count(); ++i) {
    bool shown = true, whole = true;
    const TRect g = R.Pager->GetTabGroupRect(i, shown, whole);
    s << ", group (" << g.Left << "," << g.Top << "," << g.Right << "," << g.Bottom << ") shown " << shown << " whole "
      << whole;
  }
  return s.str();
}

// Any sequence of the user's steps, resolutions and saved states: it ends in
// the state and heights the same steps give on a wide form at 96 PPI taken
// once to the last resolution, with every page toolbar, tab, tab group and
// button where that form has them, and what it saves loads back as that.
// Split in batches of seeds that run side by side (a batch of 50 ran past
// 600 s on a loaded machine).
constexpr unsigned kSeedsPerBatch = 25;

class PagerHideStateSeeds : public PagerHideState, public ::testing::WithParamInterface<unsigned> {};

TEST_P(PagerHideStateSeeds, AnySequenceThroughResolutionsEndsAsAWideFormScaledOnceAndLoadsBack) {
  std::vector<monitors_internal::TVirtualMonitor> list;
  for (size_t i = 0; i < Resolutions.size(); ++i)
    list.push_back({String(1, char16_t(u'A' + i)), TRect{Integer(i) * MonitorWidth, 0, Integer(i + 1) * MonitorWidth, 1200},
                    {}, Resolutions[i], i == 0});
  TScopedMonitors monitors(list);
  const std::vector<Act> all = {Act::Minimise, Act::Expand, Act::QatBelow, Act::QatAbove, Act::Narrow, Act::Wide,
                                Act::To96, Act::To120, Act::To144, Act::To168, Act::SaveAndLoad};
  // Bounded: a couple of hundred short sequences, each a handful of forms.
  for (const unsigned seed : test_support::BatchSeedsFrom("RYX_HIDE_STATE_SEED", GetParam(), GetParam() + kSeedsPerBatch - 1)) {
    std::mt19937 rng(seed);
    std::vector<Act> acts;
    const int n = 4 + int(rng() % 8);
    for (int i = 0; i < n; ++i) acts.push_back(all[rng() % all.size()]);
    std::string trace = "seed " + std::to_string(seed) + ":";
    for (Act a : acts) trace += std::string(" ") + Name(a);
    SCOPED_TRACE(trace);
    std::remove(StatePath().c_str());
    toolbar::ToolBarScaleSet = false;
    auto changing = std::make_unique<TRibbonForm>(StateKey());
    Dress(*changing);
    Integer ppi = 96;
    for (Act a : acts) {
      if (IsStateStep(a)) {
        Do(*changing, AsStep(a));
      } else if (a == Act::Narrow) {
        changing->SetWidth(150);  // narrow at every resolution
      } else if (a == Act::Wide) {
        changing->SetWidth(MulDiv(Wide, ppi, 96));
      } else if (a == Act::SaveAndLoad) {
        changing->Pager->SaveState();
        changing.reset();  // closed: saves again, the same
        PumpPending();
        toolbar::ToolBarScaleSet = false;
        changing = std::make_unique<TRibbonForm>(StateKey(), MonitorLeft(ppi) + 50);
        ASSERT_EQ(changing->Form->PixelsPerInch(), ppi);
        Dress(*changing);
      } else {
        ppi = PpiOf(a);
        MoveTo(*changing, ppi);
        ASSERT_EQ(changing->Form->PixelsPerInch(), ppi);
      }
    }
    toolbar::ToolBarScaleSet = false;
    TRibbonForm wide;
    Dress(wide);
    for (Act a : acts)
      if (IsStateStep(a)) Do(wide, AsStep(a));
    if (ppi != 96) MoveTo(wide, ppi);
    ASSERT_EQ(wide.Form->PixelsPerInch(), ppi);
    const std::string expected = Placed(wide);
    changing->SetWidth(wide.Form->Width());
    EXPECT_EQ(Placed(*changing), expected);
    changing->Pager->SaveState();
    changing->Pager->Persistence()->SetEnabled(false);
    toolbar::ToolBarScaleSet = false;
    TRibbonForm loaded(StateKey(), MonitorLeft(ppi) + 50);
    loaded.Pager->Persistence()->SetEnabled(false);
    ASSERT_EQ(loaded.Form->PixelsPerInch(), ppi);
    Dress(loaded);
    loaded.SetWidth(wide.Form->Width());
    EXPECT_EQ(Placed(loaded), expected) << "after loading the saved state";
  }
}

INSTANTIATE_TEST_SUITE_P(Batches, PagerHideStateSeeds, ::testing::Range(1u, 201u, kSeedsPerBatch),
                         [](const ::testing::TestParamInfo<unsigned>& Info) {
                           return "Seeds" + std::to_string(Info.param) + "To" +
                                  std::to_string(Info.param + kSeedsPerBatch - 1);
                         });

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// Everything of the ribbon a user sees placed: the state, the heights, the
// tab row and every tab, the pages, the buttons at the row's end (help,
// expand/collapse, a maximised child's) and the quick-access toolbar.
std::string Whole(TZadEdevAziPager* P) {
  std::ostringstream s;
  const auto rect = [&s](const char* N, const TRect& R) {
    s << ", " << N << " (" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ")";
  };
  s << "expanded " << P->Expanded() << ", below " << P->ShowQATBelow() << ", hidden " << P->HideState() << ", height "
    << P->Height() << ", caption " << P->Caption()->Height() << ", tab height " << P->TabSettings()->Height();
  rect("tab row", P->GetTabsRect());
  for (Integer i = 0; i < P->AdvPageCount(); ++i) {
    rect("tab", P->GetTabRect(i));
    TAdvPage* page = P->AdvPages(i);
    rect("page", page->BoundsRect());
    for (Integer t = 0; t < page->ZadEdevAziCount(); ++t)
      if (TZadEdevAzi* tb = page->GetZadEdevAzis(t)) {
        rect("page toolbar", tb->BoundsRect());
        for (Integer c = 0; c < tb->ControlCount(); ++c) rect("its control", tb->Controls(c)->BoundsRect());
      }
  }
  for (auto [n, b] : {std::pair{"help", P->HelpButton()}, std::pair{"expand", P->ExpandCollapsButton()},
                      std::pair{"child close", P->MDICloseButton()}})
    if (b != nullptr && b->Visible()) rect(n, b->BoundsRect());
  if (TAdvQuickAccessToolBar* q = P->QuickAccessToolBar(); q != nullptr && q->Visible()) {
    rect("toolbar", q->BoundsRect());
    for (Integer c = 0; c < q->ControlCount(); ++c)
      if (q->Controls(c)->Visible()) rect("its control", q->Controls(c)->BoundsRect());
  }
  return s.str();
}

TScopedMonitors SideBySide() {
  std::vector<monitors_internal::TVirtualMonitor> list;
  for (size_t i = 0; i < Resolutions.size(); ++i)
    list.push_back({String(1, char16_t(u'A' + i)), TRect{Integer(i) * MonitorWidth, 0, Integer(i + 1) * MonitorWidth, 1200},
                    {}, Resolutions[i], i == 0});
  return TScopedMonitors(list);
}

// Each of a user's steps followed by its undo, twenty times over, on a ribbon
// with the help and expand/collapse buttons: the ribbon ends each time as it
// was, nothing grows or drifts. The application's own tab height, set at 144
// PPI, comes back as set after the form went to 96 and back.
// From each of the states a user leaves the ribbon in, and for each step, a
// test of its own: one test per state ran past 600 s on a loaded machine.
struct TStepAndUndo {
  const char* Name;  // the test's name
  std::function<void(TRibbonForm&)> Do, Undo;
};

const std::vector<TStepAndUndo>& StepsAndUndos() {
  const auto to = [](Integer Ppi) { return [Ppi](TRibbonForm& R) { MoveTo(R, Ppi); }; };
  // Minimising and moving the toolbar turn the state over and back, from
  // whichever it is in.
  const auto fold = [](TRibbonForm& R) { Do(R, R.Pager->Expanded() ? Step::Minimise : Step::Expand); };
  const auto move = [](TRibbonForm& R) { Do(R, R.Pager->ShowQATBelow() ? Step::QatAbove : Step::QatBelow); };
  static const std::vector<TStepAndUndo> pairs = {
      {"MinimiseOrExpandAndBack", fold, fold},
      {"ToolBarBelowOrAboveAndBack", move, move},
      {"NarrowWide", [](TRibbonForm& R) { R.SetWidth(Narrow); }, [](TRibbonForm& R) { R.SetWidth(Wide); }},
      {"To120Back", to(120), to(96)},
      {"To144Back", to(144), to(96)},
      {"To168Back", to(168), to(96)},
      {"NarrowTo144BackWide",
       [](TRibbonForm& R) {
         R.SetWidth(150);
         MoveTo(R, 144);
       },
       [](TRibbonForm& R) {
         MoveTo(R, 96);
         R.SetWidth(Wide);
       }},
      // Not a pair: the application's own tab height across resolutions.
      {"OwnTabHeight", nullptr, nullptr},
  };
  return pairs;
}

class PagerHideStateFrom : public PagerHideState,
                           public ::testing::WithParamInterface<std::tuple<std::vector<Step>, std::size_t>> {};

TEST_P(PagerHideStateFrom, EveryStepAndItsUndoTwentyTimesLeavesTheRibbonAsItWas) {
  TScopedMonitors monitors = SideBySide();
  const std::vector<Step>& start = std::get<0>(GetParam());
  const TStepAndUndo& p = StepsAndUndos()[std::get<1>(GetParam())];
  toolbar::ToolBarScaleSet = false;
  TRibbonForm r;
  r.Pager->SetShowHelpButton(true);
  r.Pager->SetShowExpandCollapsButton(true);
  PumpPending();
  for (Step s : start) Do(r, s);
  const std::string was = Whole(r.Pager);
  if (p.Do) {
    for (int i = 0; i < 20; ++i) {
      p.Do(r);
      p.Undo(r);
      ASSERT_EQ(Whole(r.Pager), was) << "round " << i + 1;
    }
    return;
  }
  // The application sets a tab height of its own at 144 PPI.
  MoveTo(r, 144);
  r.Pager->TabSettings()->SetHeight(34);
  PumpPending();
  const std::string set144 = Whole(r.Pager);
  ASSERT_EQ(r.Pager->TabSettings()->Height(), 34);
  MoveTo(r, 96);
  const std::string set96 = Whole(r.Pager);
  for (int i = 0; i < 20; ++i) {
    for (Integer ppi : {144, 120, 168, 144}) MoveTo(r, ppi);
    ASSERT_EQ(Whole(r.Pager), set144) << "round " << i + 1;
    MoveTo(r, 96);
    ASSERT_EQ(Whole(r.Pager), set96) << "round " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, PagerHideStateFrom,
                         ::testing::Combine(::testing::Values(std::vector<Step>{},
                                                              std::vector<Step>{Step::QatBelow, Step::Minimise}),
                                            ::testing::Range(std::size_t(0), StepsAndUndos().size())),
                         [](const ::testing::TestParamInfo<std::tuple<std::vector<Step>, std::size_t>>& Info) {
                           return std::string(std::get<0>(Info.param).empty() ? "Expanded_" : "BelowAndMinimised_") +
                                  StepsAndUndos()[std::get<1>(Info.param)].Name;
                         });

// The buttons at the row's end stand in the tab area the tab height gives,
// centred in it, after the application sets a new tab height, after a
// resolution change, and with a maximised MDI child's buttons beside them.
void ExpectButtonsInTheTabArea(TZadEdevAziPager* P) {
  const TRect a = P->GetTabsArea();
  TAdvGlowButton* e = P->ExpandCollapsButton();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->BoundsRect(), P->GetExpandCollapseButtonRect());
  const Integer side = Round(20 * P->PagerScale());
  EXPECT_EQ(e->Height(), side);
  EXPECT_EQ(e->Top(), a.Top + (a.Height() - side) / 2 + 1) << "centred in a tab area " << a.Top << ".." << a.Bottom;
  if (TAdvGlowButton* h = P->HelpButton(); h != nullptr && P->ShowHelpButton()) {
    EXPECT_EQ(h->BoundsRect(), P->GetHelpButtonRect());
    EXPECT_LE(e->BoundsRect().Right, h->Left());
    EXPECT_EQ(h->Top(), e->Top());
  }
  if (TAdvGlowButton* c = P->MDICloseButton(); c != nullptr && c->Visible()) {
    EXPECT_LE(e->BoundsRect().Right, c->Left());
    if (TAdvGlowButton* h = P->HelpButton(); h != nullptr && P->ShowHelpButton()) {
      EXPECT_LE(h->BoundsRect().Right, P->MDIMinButton()->Left());
    }
    EXPECT_GE(c->Top(), a.Top);
    EXPECT_LE(c->BoundsRect().Bottom, a.Bottom + 4 + 1);
  }
  EXPECT_LE(P->GetTabsRect().Right, e->Left() - 2);
}

// An MDI frame with a ribbon: a maximised child's buttons stand in the tab
// row. Through new tab heights, other resolutions and back, minimising and
// expanding, twenty times, the buttons stand where they belong and nothing drifts.
TEST_F(PagerHideState, AMaximisedChildsButtonsAndTheRowEndThroughTabHeightsAndResolutions) {
  TScopedMonitors monitors = SideBySide();
  toolbar::ToolBarScaleSet = false;
  Form->SetFormStyle(fsMDIForm);
  Form->SetBorderStyle(bsSizeable);
  Form->SetBounds(50, 0, 700, 400);
  MakePages(4);
  Pager->SetShowExpandCollapsButton(true);
  Pager->SetShowHelpButton(true);
  Pager->SetAutoMDIButtons(true);
  Pager->SetAlign(alTop);
  Form->Show();
  PumpPending();
  auto* child = new TForm(Form.get());
  child->AfterConstruction();
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(10, 10, 200, 100);
  child->Show();
  child->SetWindowState(wsMaximized);
  PumpPending();
  const auto repaint = [this] {
    Pager->Invalidate();
    testinput::PaintPending();
    PumpPending();
  };
  repaint();
  ASSERT_TRUE(Pager->MDIButtonsVisible());
  const auto moveTo = [this, &repaint](Integer Ppi) {
    Form->SetBounds(MonitorLeft(Ppi) + 50, Form->Top(), Form->Width(), Form->Height());
    PumpPending();
    repaint();
  };
  ExpectButtonsInTheTabArea(Pager);
  const std::string was = Whole(Pager);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("round " + std::to_string(i + 1));
    for (Integer ppi : {120, 144, 168}) {
      moveTo(ppi);
      ASSERT_EQ(Form->PixelsPerInch(), ppi);
      ExpectButtonsInTheTabArea(Pager);
      Pager->Collaps();
      ExpectButtonsInTheTabArea(Pager);
      Pager->Expand();
    }
    moveTo(96);
    ASSERT_EQ(Whole(Pager), was);
  }
  // A tab height of the application's, set at 144 PPI: the buttons follow it there, at 96 and back.
  moveTo(144);
  const std::string at144 = Whole(Pager);
  for (Integer h : {44, 30, 26}) {
    SCOPED_TRACE("tab height " + std::to_string(h));
    Pager->TabSettings()->SetHeight(h);
    repaint();
    ExpectButtonsInTheTabArea(Pager);
    const std::string set = Whole(Pager);
    moveTo(96);
    ExpectButtonsInTheTabArea(Pager);
    moveTo(144);
    EXPECT_EQ(Whole(Pager), set);
  }
  (void)at144;
  // A caption height of the application's, expanded and minimised, at 144 and 96: the buttons follow it.
  for (Integer ppi : {144, 96}) {
    moveTo(ppi);
    for (Integer h : {40, 30}) {
      SCOPED_TRACE(std::to_string(ppi) + " PPI, caption height " + std::to_string(h));
      Pager->Caption()->SetHeight(h);
      repaint();
      ExpectButtonsInTheTabArea(Pager);
      Pager->Collaps();
      Pager->Caption()->SetHeight(h + 6);
      repaint();
      ExpectButtonsInTheTabArea(Pager);
      Pager->Expand();
      repaint();
      ExpectButtonsInTheTabArea(Pager);
    }
  }
}

// Two ribbon forms on monitors of different resolutions: what one of them
// goes through (other resolutions, a tab height of its own, narrow and
// wide) leaves the other as it was, also once laid out again; back at the
// other's resolution it looks as the other does.
TEST_F(PagerHideState, TwoRibbonFormsAtDifferentResolutionsKeepTheirOwnSizes) {
  TScopedMonitors monitors = SideBySide();
  toolbar::ToolBarScaleSet = false;
  TRibbonForm first;
  first.Pager->SetShowExpandCollapsButton(true);
  PumpPending();
  toolbar::ToolBarScaleSet = false;
  TRibbonForm second(String(), MonitorLeft(144) + 50);
  second.Pager->SetShowExpandCollapsButton(true);
  PumpPending();
  ASSERT_EQ(second.Form->PixelsPerInch(), 144);
  const std::string was = Whole(first.Pager);
  const auto relaid = [&first] {
    first.SetWidth(Wide - 1);
    first.SetWidth(Wide);
    first.Pager->Update();
    PumpPending();
    return Whole(first.Pager);
  };
  ASSERT_EQ(relaid(), was);
  for (int i = 0; i < 5; ++i) {
    for (Integer ppi : {168, 120, 144}) {
      MoveTo(second, ppi);
      ASSERT_EQ(Whole(first.Pager), was) << "the other at " << ppi;
      ASSERT_EQ(relaid(), was) << "the other at " << ppi << ", laid out again";
    }
    second.Pager->TabSettings()->SetHeight(36);
    second.SetWidth(Narrow);
    second.SetWidth(Wide * 3 / 2);
    ASSERT_EQ(relaid(), was);
    Do(second, Step::Minimise);
    Do(second, Step::Expand);
    ASSERT_EQ(relaid(), was);
  }
  // The second, set to 36 at 144 (24 at 96), comes to 96 as wide as the first.
  second.Pager->TabSettings()->SetHeight(39);
  MoveTo(second, 96);
  second.SetWidth(Wide);
  first.Pager->TabSettings()->SetHeight(26);
  PumpPending();
  EXPECT_EQ(Whole(second.Pager), Whole(first.Pager));
}

// The application gives the pager a height of its own in its OnResize while
// a resolution change scales it: that height is the one the ribbon keeps at
// the new resolution, and it comes back from another resolution.
TEST_F(PagerHideState, AHeightTheApplicationSetsInItsOnResizeDuringAScalingStands) {
  TScopedMonitors monitors = SideBySide();
  for (const Integer ppi : {144, 120, 168}) {
    SCOPED_TRACE(std::to_string(ppi) + " PPI");
    toolbar::ToolBarScaleSet = false;
    TRibbonForm r;
    bool armed = false;
    r.Pager->OnResize = [&](TObject*) {
      if (!armed) return;
      armed = false;
      r.Pager->SetHeight(200);
    };
    armed = true;
    MoveTo(r, ppi);
    ASSERT_EQ(r.Form->PixelsPerInch(), ppi);
    ASSERT_FALSE(armed) << "its OnResize ran";
    EXPECT_EQ(r.Pager->Height(), 200) << "the application's height";
    r.Pager->OnResize = nullptr;
    const std::string set = Whole(r.Pager);
    MoveTo(r, 96);
    MoveTo(r, ppi);
    EXPECT_EQ(Whole(r.Pager), set) << "back at " << ppi;
  }
}

// The application sets a new tab height or caption height while the ribbon
// is minimised (or the form narrow): the ribbon shows its whole tab row as
// one minimised after the change does, and expands to the same ribbon; at
// 96 and at 144 PPI.
TEST_F(PagerHideState, ANewTabOrCaptionHeightWhileMinimisedShowsAsMinimisedAfterIt) {
  TScopedMonitors monitors = SideBySide();
  struct Change {
    const char* Name;
    std::function<void(TZadEdevAziPager*)> Make;
  };
  const std::vector<Change> changes = {
      {"tab height 34", [](TZadEdevAziPager* P) { P->TabSettings()->SetHeight(34); }},
      {"tab height 20", [](TZadEdevAziPager* P) { P->TabSettings()->SetHeight(20); }},
      {"caption height 40", [](TZadEdevAziPager* P) { P->Caption()->SetHeight(40); }},
  };
  const std::vector<std::vector<Step>> states = {
      {}, {Step::Minimise}, {Step::QatBelow, Step::Minimise}, {Step::Narrow}, {Step::Minimise, Step::Narrow}};
  // The buttons at the tab row's end stand in the tab area of the heights in force.
  const auto buttonsInPlace = [](TZadEdevAziPager* P) {
    EXPECT_EQ(P->HelpButton()->BoundsRect(), P->GetHelpButtonRect()) << "the help button";
    EXPECT_EQ(P->ExpandCollapsButton()->BoundsRect(), P->GetExpandCollapseButtonRect()) << "the expand button";
  };
  for (const Integer ppi : {96, 144}) {
    for (const Change& c : changes)
      for (const auto& state : states) {
        std::string trace = std::to_string(ppi) + " PPI, " + c.Name + std::string(" while");
        for (Step s : state) trace += std::string(" ") + Name(s);
        SCOPED_TRACE(trace);
        TRibbonForm before, after;
        for (TRibbonForm* r : {&before, &after}) {
          r->Pager->SetShowHelpButton(true);
          r->Pager->SetShowExpandCollapsButton(true);
          if (ppi != 96) MoveTo(*r, ppi);
          ASSERT_EQ(r->Form->PixelsPerInch(), ppi);
        }
        PumpPending();
        c.Make(before.Pager);
        PumpPending();
        for (Step s : state) Do(before, s);
        for (Step s : state) Do(after, s);
        c.Make(after.Pager);
        PumpPending();
        buttonsInPlace(after.Pager);
        EXPECT_EQ(Whole(after.Pager), Whole(before.Pager));
        for (TRibbonForm* r : {&before, &after}) {
          r->SetWidth(MulDiv(Wide, ppi, 96));
          Do(*r, Step::Expand);
        }
        buttonsInPlace(after.Pager);
        EXPECT_EQ(Whole(after.Pager), Whole(before.Pager)) << "wide and expanded";
      }
  }
}

// The quick-access toolbar moved into the caption row covers a tab group
// over the first tabs, moved below it uncovers it: the tabs take the
// group's extra margins of the new place at once, as the next layout (a
// width change) gives them; at 96 and 144 PPI.
TEST_F(PagerHideState, MovingTheToolbarAboveOrBelowLaysTheGroupedTabsOutForItsNewPlace) {
  TScopedMonitors monitors = SideBySide();
  const std::vector<std::vector<Step>> moves = {
      {Step::QatBelow}, {Step::QatBelow, Step::QatAbove}, {Step::Minimise, Step::QatBelow}};
  for (const Integer ppi : {96, 144})
    for (const auto& steps : moves) {
      std::string trace = std::to_string(ppi) + " PPI:";
      for (Step s : steps) trace += std::string(" ") + Name(s);
      SCOPED_TRACE(trace);
      TRibbonForm r;
      if (ppi != 96) MoveTo(r, ppi);
      ASSERT_EQ(r.Form->PixelsPerInch(), ppi);
      Dress(r);
      for (Step s : steps) Do(r, s);
      const std::string moved = Placed(r);
      const Integer w = r.Form->Width();
      r.SetWidth(w - 1);
      r.SetWidth(w);
      EXPECT_EQ(moved, Placed(r));
    }
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// A narrow form with the quick-access toolbar below its ribbon, moved to a
// monitor of another resolution: its compacted page toolbars leave compact
// mode whole at the new scale, and the wide form shows them as wide as a
// form that stayed wide there, not as narrow as their compact buttons.
TEST_F(PagerHideState, ToolBarsCompactedOnANarrowFormComeBackWholeAtANewResolution) {
  TScopedMonitors monitors = SideBySide();
  const std::vector<std::pair<Integer, Integer>> moves = {{120, 144}, {120, 96}, {144, 120}, {168, 96}};
  for (const auto& [from, to] : moves) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    toolbar::ToolBarScaleSet = false;
    TRibbonForm r(String(), MonitorLeft(from) + 50);
    ASSERT_EQ(r.Form->PixelsPerInch(), from);
    Do(r, Step::QatBelow);
    r.SetWidth(150);
    TZadEdevAzi* tb = r.Pager->AdvPages(0)->GetZadEdevAzis(0);
    ASSERT_TRUE(tb->IsCompact()) << "the narrow page compacts it";
    MoveTo(r, to);
    ASSERT_EQ(r.Form->PixelsPerInch(), to);
    r.SetWidth(MulDiv(Wide, to, 96));
    toolbar::ToolBarScaleSet = false;
    TRibbonForm wide(String(), MonitorLeft(to) + 50);
    Do(wide, Step::QatBelow);
    wide.SetWidth(r.Form->Width());
    for (Integer i = 0; i < r.Pager->AdvPageCount(); ++i) {
      TZadEdevAzi* got = r.Pager->AdvPages(i)->GetZadEdevAzis(0);
      TZadEdevAzi* want = wide.Pager->AdvPages(i)->GetZadEdevAzis(0);
      EXPECT_FALSE(got->IsCompact()) << "page " << i;
      EXPECT_EQ(got->Width(), want->Width()) << "page " << i;
      EXPECT_EQ(got->ControlCount(), want->ControlCount()) << "page " << i << ": its button is back in it";
      EXPECT_EQ(r.Pager->AdvPages(i)->ToolBarLayoutViolation(), "") << "page " << i;
    }
  }
}

}  // namespace hide_state_test
}  // namespace ribbon

namespace ribbon {
namespace hide_state_test {

// A quick-access toolbar the application makes, gives or takes while the
// form is narrow: meanwhile only the caption row shows and the toolbar waits
// hidden; once wide it shows where its placement says, shown or hidden as
// the application left it, as on a form that stayed wide through the same
// steps; at 96 and 144 PPI.
TEST_F(PagerHideState, AToolbarMadeGivenOrTakenWhileNarrowShowsAsTheApplicationLeftIt) {
  TScopedMonitors monitors = SideBySide();
  enum class Q { Narrow, Wide, Made, MadeHidden, Below, Above, Hide, Show, TakenOff, GivenBack };
  struct Case {
    const char* Name;
    std::vector<Q> Steps;
  };
  const std::vector<Case> cases = {
      {"made while narrow", {Q::Narrow, Q::Made, Q::Wide}},
      {"made while narrow, moved below", {Q::Narrow, Q::Made, Q::Below, Q::Wide}},
      {"made while narrow with the old one below, moved below", {Q::Below, Q::Narrow, Q::Made, Q::Below, Q::Wide}},
      {"made while narrow, moved below and above", {Q::Narrow, Q::Made, Q::Below, Q::Above, Q::Wide}},
      {"made while narrow, moved above from below", {Q::Narrow, Q::Made, Q::Below, Q::Wide, Q::Narrow, Q::Above, Q::Wide}},
      {"made while narrow, hidden by the application, moved below",
       {Q::Narrow, Q::Made, Q::Hide, Q::Below, Q::Wide}},
      {"made hidden, given while narrow, moved below", {Q::Narrow, Q::MadeHidden, Q::Below, Q::Wide}},
      {"made hidden, given while narrow, moved below, shown", {Q::Narrow, Q::MadeHidden, Q::Below, Q::Show, Q::Wide}},
      {"taken off while narrow, given back wide", {Q::Below, Q::Narrow, Q::TakenOff, Q::Wide, Q::GivenBack}},
      {"taken off and given back while narrow", {Q::Narrow, Q::TakenOff, Q::Below, Q::GivenBack, Q::Below, Q::Wide}},
      {"hidden by the application, taken off while narrow, given back wide",
       {Q::Narrow, Q::Hide, Q::TakenOff, Q::Wide, Q::GivenBack}},
      {"hidden by the application, taken off while narrow, given back wide, shown",
       {Q::Narrow, Q::Hide, Q::TakenOff, Q::Wide, Q::GivenBack, Q::Show}},
      {"hidden by the application while narrow, shown when wide", {Q::Narrow, Q::Hide, Q::Wide, Q::Show}},
  };
  const auto make = [](TRibbonForm& R, bool Shown) {
    delete R.Qat;
    R.Qat = new TAdvQuickAccessToolBar(R.Form.get());
    if (!Shown) R.Qat->SetVisible(false);
    R.Qat->SetParent(R.Pager);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TAdvGlowButton(R.Form.get());
      b->SetBounds(i * 22, 0, 22, 20);
      R.Qat->AddToolBarControl(b);
    }
  };
  for (const Integer ppi : {96, 144})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(ppi) + " PPI, " + c.Name);
      toolbar::ToolBarScaleSet = false;
      TRibbonForm changing, wide;
      for (TRibbonForm* r : {&changing, &wide}) {
        if (ppi != 96) MoveTo(*r, ppi);
        ASSERT_EQ(r->Form->PixelsPerInch(), ppi);
      }
      const Integer wideWidth = wide.Form->Width();
      for (const Q s : c.Steps) {
        for (TRibbonForm* r : {&changing, &wide}) {
          if (r == &wide && (s == Q::Narrow || s == Q::Wide)) continue;
          switch (s) {
            case Q::Narrow: r->SetWidth(Narrow); break;
            case Q::Wide: r->SetWidth(wideWidth); break;
            case Q::Made: make(*r, true); break;
            case Q::MadeHidden: make(*r, false); break;
            case Q::Below: r->Pager->SetShowQATBelow(true); break;
            case Q::Above: r->Pager->SetShowQATBelow(false); break;
            case Q::Hide: r->Qat->SetVisible(false); break;
            case Q::Show: r->Qat->SetVisible(true); break;
            case Q::TakenOff: r->Qat->SetParent(nullptr); break;
            case Q::GivenBack: r->Qat->SetParent(r->Pager); break;
          }
          PumpPending();
        }
        if (changing.Pager->HideState()) {
          EXPECT_EQ(changing.Pager->Height(), changing.Pager->Caption()->Height()) << "narrow: " << Look(changing);
          if (changing.Qat->Parent() == changing.Pager) {
            EXPECT_FALSE(changing.Qat->Visible()) << "narrow";
          }
        }
      }
      ASSERT_FALSE(changing.Pager->HideState());
      EXPECT_EQ(changing.Qat->Visible(), wide.Qat->Visible());
      EXPECT_EQ(changing.Qat->FullSize(), wide.Qat->FullSize());
      EXPECT_EQ(Whole(changing.Pager), Whole(wide.Pager));
      // A hidden toolbar's own bounds are laid out when it shows.
      if (wide.Qat->Visible()) {
        EXPECT_EQ(Look(changing), Look(wide));
      }
    }
}

// An application replacing its quick-access toolbar gives the new one
// before it frees the old. While the form is narrow the new one waits
// hidden like the old, and comes back as on a form that stayed wide.
TEST_F(PagerHideState, AToolbarGivenBeforeTheOldOneGoesWhileNarrowWaitsHidden) {
  struct Case {
    const char* Name;
    bool OldShown, NewShown;
  };
  const Case cases[] = {
      {"both shown", true, true},
      {"the old one hidden by the application", false, true},
      {"the new one made hidden", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRibbonForm changing, wide;
    for (TRibbonForm* r : {&changing, &wide}) {
      r->Qat->SetVisible(c.OldShown);
      PumpPending();
    }
    changing.SetWidth(Narrow);
    for (TRibbonForm* r : {&changing, &wide}) {
      auto* q = new TAdvQuickAccessToolBar(r->Form.get());
      if (!c.NewShown) q->SetVisible(false);
      q->SetParent(r->Pager);
      for (int i = 0; i < 2; ++i) {
        auto* b = new TAdvGlowButton(r->Form.get());
        b->SetBounds(i * 22, 0, 22, 20);
        q->AddToolBarControl(b);
      }
      PumpPending();
      if (r == &changing) {
        EXPECT_FALSE(q->Visible()) << "narrow, beside the old one";
      }
      delete r->Qat;
      r->Qat = q;
      PumpPending();
      if (r == &changing) {
        EXPECT_FALSE(q->Visible()) << "narrow, the old one gone";
        EXPECT_EQ(r->Pager->Height(), r->Pager->Caption()->Height());
      }
    }
    changing.SetWidth(Wide);
    EXPECT_EQ(changing.Qat->Visible(), c.NewShown);
    EXPECT_EQ(changing.Qat->Visible(), wide.Qat->Visible());
    EXPECT_EQ(Whole(changing.Pager), Whole(wide.Pager));
  }
}

// The pager's and the form's OnResize are the application's: one that frees
// the quick-access toolbar or the pager itself as the form narrows or widens
// leaves a form that goes on working, with saved state written at the end.
TEST_F(PagerHideState, AResizeHandlerFreeingTheToolbarOrThePagerAsTheFormNarrowsOrWidens) {
  enum class Target { Toolbar, Pager };
  enum class Handler { PagersOnResize, FormsOnResize };
  struct Case {
    const char* Name;
    Target What;
    Handler Where;
    bool Narrowing, Below;
  };
  const Case cases[] = {
      {"the pager's OnResize frees the toolbar as the form narrows", Target::Toolbar, Handler::PagersOnResize, true, false},
      {"the pager's OnResize frees the toolbar below as the form widens", Target::Toolbar, Handler::PagersOnResize, false, true},
      {"the form's OnResize frees the toolbar below as the form narrows", Target::Toolbar, Handler::FormsOnResize, true, true},
      {"the form's OnResize frees the toolbar as the form widens", Target::Toolbar, Handler::FormsOnResize, false, false},
      {"the pager's OnResize frees the pager as the form narrows", Target::Pager, Handler::PagersOnResize, true, true},
      {"the pager's OnResize frees the pager as the form widens", Target::Pager, Handler::PagersOnResize, false, false},
      {"the form's OnResize frees the pager as the form narrows", Target::Pager, Handler::FormsOnResize, true, false},
      {"the form's OnResize frees the pager as the form widens", Target::Pager, Handler::FormsOnResize, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::remove(StatePath().c_str());
    TRibbonForm r(StateKey());
    if (c.Below) r.Pager->SetShowQATBelow(true);
    PumpPending();
    TDestroyWatch pager(r.Pager), qat(r.Qat);
    bool armed = false, ran = false;
    const TNotifyEvent free = [&](TObject*) {
      if (!armed) return;
      armed = false;
      ran = true;
      if (c.What == Target::Toolbar) {
        if (!qat.Gone()) delete r.Qat;
      } else if (!pager.Gone()) {
        delete r.Pager;
      }
    };
    if (c.Where == Handler::PagersOnResize)
      r.Pager->OnResize = free;
    else
      r.Form->OnResize = free;
    armed = c.Narrowing;
    r.SetWidth(Narrow);
    armed = !c.Narrowing;
    r.SetWidth(Wide);
    armed = false;
    r.Form->OnResize = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_TRUE(c.What == Target::Toolbar ? qat.Gone() : pager.Gone());
    if (!pager.Gone()) {
      r.Pager->OnResize = nullptr;
      EXPECT_FALSE(r.Pager->HideState());
      EXPECT_GT(r.Pager->Height(), r.Pager->Caption()->Height());
      // Without its toolbar the pager keeps no strip for it.
      if (qat.Gone()) {
        EXPECT_EQ(r.Pager->QuickAccessToolBar(), nullptr);
        TRibbonForm wide;
        if (c.Below) wide.Pager->SetShowQATBelow(true);
        PumpPending();
        delete wide.Qat;
        wide.Qat = nullptr;
        PumpPending();
        EXPECT_EQ(r.Pager->Height(), wide.Pager->Height());
      }
      r.SetWidth(Narrow);
      EXPECT_EQ(r.Pager->Height(), r.Pager->Caption()->Height());
      r.SetWidth(Wide);
    }
    if (qat.Gone()) r.Qat = nullptr;
  }
}

}  // namespace hide_state_test
}  // namespace ribbon
