// Operations of the pager's own settings followed by their undo leave the
// pager as it was, however often they run: scaling there and back, the
// caption buttons off and on, the help button off and on, the MDI buttons
// off and on, a styler assigned and taken away again.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PagerFixture.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/AdvVistaButton.h"
#include "ribbon/QuickAccessLayout.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Window.h"
#include "platform/vcl/ImgList.h"
#include "ribbon/ZadEdevAziForm.h"
#include "toolbar/ToolBarPersistence.h"
#include "toolbar/AdvDockPanel.h"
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

// A tab height the application sets at 96 PPI, odd or even, comes back from
// a denser monitor as it went: the tabs and pages stand where they stood.
TEST_F(PagerUndo, ATabHeightSetAt96PPIComesBackFromADenserMonitor) {
  for (const Integer height : {27, 25, 30}) {
    for (const Integer ppi : {120, 144}) {
      SCOPED_TRACE("height " + std::to_string(height) + ", " + std::to_string(ppi) + " PPI");
      Pager->TabSettings()->SetHeight(height);
      PumpPending();
      const TSnapshot before = Snap();
      const Integer shown = Pager->TabSettings()->Height();
      for (int i = 0; i < 2; ++i) {
        Pager->ChangeScale(ppi, 96, true);
        Pager->ChangeScale(96, ppi, true);
        PumpPending();
        EXPECT_EQ(Pager->TabSettings()->Height(), shown) << "round " << i;
        EXPECT_TRUE(Snap() == before) << "round " << i;
      }
    }
  }
}

// A tab height the application sets at one resolution comes back there
// however the pager went away and back: through one denser monitor or two
// in a row, twenty times over.
TEST_F(PagerUndo, ATabHeightComesBackAtItsResolutionThroughOtherResolutions) {
  struct Case {
    Integer SetAt, Height;
    std::vector<Integer> Trip;  // the resolutions visited before coming back
  };
  const std::vector<Case> cases = {
      {96, 27, {120, 144}},  {96, 27, {144, 120}},  {96, 30, {120, 144}},
      {144, 41, {96}},       {144, 41, {120, 96}},  {144, 40, {96, 120}},
      {120, 33, {96, 144}},  {120, 31, {144}},
  };
  for (const Case& c : cases) {
    std::string trip;
    for (Integer ppi : c.Trip) trip += " " + std::to_string(ppi);
    SCOPED_TRACE("height " + std::to_string(c.Height) + " set at " + std::to_string(c.SetAt) + ", by" + trip);
    Integer now = Pager->InitPPI();
    if (now != c.SetAt) {
      Pager->ChangeScale(c.SetAt, now, true);
      now = c.SetAt;
    }
    Pager->TabSettings()->SetHeight(c.Height);
    PumpPending();
    ASSERT_EQ(Pager->TabSettings()->Height(), c.Height);
    const TSnapshot before = Snap();
    for (int round = 0; round < 20; ++round) {
      for (Integer ppi : c.Trip) {
        Pager->ChangeScale(ppi, now, true);
        now = ppi;
      }
      Pager->ChangeScale(c.SetAt, now, true);
      now = c.SetAt;
      PumpPending();
      ASSERT_EQ(Pager->TabSettings()->Height(), c.Height) << "round " << round;
      ASSERT_TRUE(Snap() == before) << "round " << round;
    }
    Pager->ChangeScale(96, now, true);
    Pager->TabSettings()->SetHeight(26);
    PumpPending();
  }
}

// A form too narrow for its tabs, made wider and narrow again, shows every
// tab as it did: how far each caption is cut does not depend on the way
// the form came to its width.
TEST_F(PagerUndo, TabsOfANarrowFormMadeWiderAndBackStandAsTheyStood) {
  for (const char16_t* c : {u"Page Layout", u"References", u"Mailings", u"Review", u"Developer", u"Add-Ins"})
    Pager->AddAdvPage(String(c));
  PumpPending();
  auto tabs = [this] {
    std::vector<TRect> r;
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) r.push_back(Pager->GetTabRect(i));
    return r;
  };
  std::string differ;
  for (Integer width = 360; width <= 720; width += 30) {
    Form->SetBounds(0, 0, width, Form->Height());
    PumpPending();
    const std::vector<TRect> before = tabs();
    Form->SetBounds(0, 0, width + 70, Form->Height());
    PumpPending();
    Form->SetBounds(0, 0, width, Form->Height());
    PumpPending();
    if (tabs() != before) differ += " " + std::to_string(width);
  }
  EXPECT_EQ(differ, "") << "form widths whose tabs moved after 70 px wider and back";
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

// The quick-access toolbar in the caption row at 120 and 144 PPI, narrowed
// below 300 pixels and widened again ten times: every control is shown
// or hidden once, the shown ones lie inside the room and clear of the small
// button, and wide again all show in their order with the customize button.
TEST_F(PagerUndo, QuickAccessToolBarNarrowAndWideAtOtherResolutions) {
  for (const Integer ppi : {120, 144}) {
    SCOPED_TRACE(ppi);
    Pager->ChangeScale(ppi, 96, true);
    auto* qat = new TAdvQuickAccessToolBar(Form.get());
    qat->SetParent(Pager);
    std::vector<TAdvGlowButton*> buttons;
    for (int i = 0; i < 8; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetBounds(i * 28, 0, 28, 26);
      qat->AddToolBarControl(b);
      b->SetBounds(b->Left(), b->Top(), 28, 26);
      buttons.push_back(b);
    }
    qat->SetShowCustomizeOption(true);
    auto width = [&](Integer W) {
      Form->SetBounds(0, 0, W, 300);
      Pager->SetBounds(0, 0, W, Pager->Height());
    };
    auto sound = [&](Integer W) {
      SCOPED_TRACE(W);
      std::vector<TControl*> all = qat->ShownControls();
      all.insert(all.end(), qat->HiddenControls().begin(), qat->HiddenControls().end());
      ASSERT_EQ(all.size(), buttons.size());
      for (TControl* b : buttons) EXPECT_EQ(std::count(all.begin(), all.end(), b), 1);
      TQATLayout probe;
      probe.Look = qat->Look();
      probe.Width = qat->Width();
      probe.Height = qat->Height();
      const Integer right = QATOverflowRight(probe);
      for (TControl* c : qat->ShownControls()) EXPECT_LE(c->Left() + c->Width(), right);
      const bool scroll = qat->ScrollButton() != nullptr && qat->ScrollButton()->Visible();
      EXPECT_EQ(scroll, !qat->HiddenControls().empty());
      for (TAdvVistaButton* b : {qat->ScrollButton(), qat->CustomizeButton()}) {
        if (b == nullptr || !b->Visible() || b->Parent() != qat) continue;
        for (TControl* c : qat->ShownControls())
          EXPECT_TRUE(c->Left() + c->Width() <= b->Left() || b->Left() + b->Width() <= c->Left());
      }
    };
    width(1400);
    sound(1400);
    const TRect wide = qat->BoundsRect();
    ASSERT_TRUE(qat->HiddenControls().empty());
    for (int i = 0; i < 10; ++i) {
      width(280);
      sound(280);
      EXPECT_FALSE(qat->HiddenControls().empty());
      width(1400);
      sound(1400);
    }
    EXPECT_TRUE(qat->HiddenControls().empty());
    EXPECT_EQ(qat->BoundsRect(), wide);
    for (size_t k = 0; k < buttons.size(); ++k) EXPECT_EQ(qat->ShownControls()[k], buttons[k]);
    EXPECT_TRUE(qat->CustomizeButton()->Visible());
    for (TAdvGlowButton* b : buttons) delete b;
    delete qat;
    Pager->ChangeScale(96, ppi, true);
  }
}

// A quick-access toolbar shown below the ribbon, then freed by the
// application or taken off the pager: the strip it stood in goes with it,
// expanded or minimised, and the ribbon is as before the toolbar came.
TEST_F(PagerUndo, AToolbarBelowTheRibbonTakenAwayTakesItsStripWithIt) {
  struct Case {
    const char* Name;
    bool Minimised;  // minimised while the toolbar was below, expanded after it went
    bool Freed;      // else taken off the pager
  };
  const std::vector<Case> cases = {{"freed", false, true},
                                   {"taken off the pager", false, false},
                                   {"freed while minimised", true, true},
                                   {"taken off while minimised", true, false}};
  const Integer expanded = Pager->Height();
  Pager->Collaps();
  const Integer minimised = Pager->Height();
  Pager->Expand();
  ASSERT_EQ(Pager->Height(), expanded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect page = Pager->ActivePage()->BoundsRect();
    auto* qat = new TAdvQuickAccessToolBar(Form.get());
    qat->SetParent(Pager);
    PumpPending();
    Pager->SetShowQATBelow(true);
    ASSERT_GT(Pager->Height(), expanded);
    if (c.Minimised) Pager->Collaps();
    if (c.Freed) {
      delete qat;
    } else {
      qat->SetParent(nullptr);
      PumpPending();
      EXPECT_EQ(Pager->Height(), c.Minimised ? minimised : expanded) << "the empty strip stays";
      delete qat;
    }
    PumpPending();
    EXPECT_EQ(Pager->Height(), c.Minimised ? minimised : expanded) << "the empty strip stays";
    if (c.Minimised) Pager->Expand();
    PumpPending();
    EXPECT_EQ(Pager->Height(), expanded);
    EXPECT_EQ(Pager->ActivePage()->BoundsRect(), page);
  }
}

// A quick-access toolbar shown below the ribbon, taken off (hidden, or its
// parent changed) and put back, twenty times: it stands in its strip below
// the ribbon again, the pager as high as with it before and the page where
// it was, expanded or minimised.
TEST_F(PagerUndo, AToolbarBelowTheRibbonTakenOffAndPutBackStandsInAStripAgain) {
  struct Case {
    const char* Name;
    bool Minimised;
    std::function<void(TAdvQuickAccessToolBar*)> Off, On;
  };
  TZadEdevAziPager* pager = Pager;
  const std::vector<Case> cases = {
      {"hidden and shown", false, [](TAdvQuickAccessToolBar* q) { q->SetVisible(false); },
       [](TAdvQuickAccessToolBar* q) { q->SetVisible(true); }},
      {"off the pager and back", false, [](TAdvQuickAccessToolBar* q) { q->SetParent(nullptr); },
       [pager](TAdvQuickAccessToolBar* q) { q->SetParent(pager); }},
      {"hidden and shown, minimised", true, [](TAdvQuickAccessToolBar* q) { q->SetVisible(false); },
       [](TAdvQuickAccessToolBar* q) { q->SetVisible(true); }},
      {"off the pager and back, minimised", true, [](TAdvQuickAccessToolBar* q) { q->SetParent(nullptr); },
       [pager](TAdvQuickAccessToolBar* q) { q->SetParent(pager); }},
      {"hidden, off, back and shown", false,
       [](TAdvQuickAccessToolBar* q) {
         q->SetVisible(false);
         q->SetParent(nullptr);
       },
       [pager](TAdvQuickAccessToolBar* q) {
         q->SetParent(pager);
         q->SetVisible(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* qat = new TAdvQuickAccessToolBar(Form.get());
    qat->SetParent(Pager);
    auto* b = new TAdvGlowButton(Form.get());
    b->SetBounds(0, 0, 22, 20);
    qat->AddToolBarControl(b);
    PumpPending();
    const Integer above = Pager->Height();
    Pager->SetShowQATBelow(true);
    if (c.Minimised) Pager->Collaps();
    PumpPending();
    const Integer below = Pager->Height();
    ASSERT_EQ(below, (c.Minimised ? Pager->GetPageRect().Top : above) + qat->Height());
    const TRect strip = qat->BoundsRect();
    ASSERT_EQ(strip, QuickAccessReservedRect(Pager, true));
    const TRect page = Pager->ActivePage()->BoundsRect();
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      c.Off(qat);
      PumpPending();
      c.On(qat);
      PumpPending();
      ASSERT_EQ(Pager->Height(), below) << "no strip, or a strip too many";
      ASSERT_TRUE(Pager->ShowQATBelow());
      ASSERT_EQ(qat->BoundsRect(), strip);
      ASSERT_EQ(Pager->ActivePage()->BoundsRect(), page);
    }
    if (c.Minimised) Pager->Expand();
    Pager->SetShowQATBelow(false);
    EXPECT_EQ(Pager->Height(), above);
    delete qat;
    PumpPending();
  }
}

// A form (a ribbon form, or a plain one) with a pager of two pages and a
// quick-access toolbar of two buttons, and what the user may change of it
// with a switch for each: the toolbar below, images on the toolbar, the
// ribbon minimised, the form narrow, the pager at 144 PPI.
struct TQatRibbon {
  enum Op { Below, Images, Minimised, Narrow, Dense, OpCount };
  static const char* Name(int O) {
    static const char* const names[] = {"below", "images", "minimised", "narrow", "144 PPI"};
    return names[O];
  }
  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  TAdvQuickAccessToolBar* Qat = nullptr;
  TImageList* List = nullptr;
  bool On[OpCount] = {};
  Integer Ppi = 144;  // the resolution the "dense" switch goes to

  TQatRibbon(bool RibbonForm, const String& StateKey, Integer DensePpi = 144) : Ppi(DensePpi) {
    if (RibbonForm)
      Form = std::make_unique<TZadEdevAziForm>(nullptr, 0);
    else
      Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 800, 320);
    List = new TImageList(Form.get());
    List->SetSize(24, 24);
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
    toolbar::TPersistence* ps = Pager->Persistence();
    ps->SetLocation(toolbar::plIniFile);
    ps->SetKey(StateKey);
    ps->SetSection(u"Ribbon");
    ps->SetEnabled(true);
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
    On[Below] = Pager->ShowQATBelow();
    On[Minimised] = !Pager->Expanded();
  }
  // Switches O over.
  void Flip(int O) {
    const bool v = !On[O];
    switch (O) {
      case Below: Pager->SetShowQATBelow(v); break;
      case Images: Qat->SetImages(v ? List : nullptr); break;
      case Minimised: v ? Pager->Collaps() : Pager->Expand(); break;
      case Narrow: Form->SetBounds(Form->Left(), Form->Top(), v ? 250 : 800, Form->Height()); break;
      case Dense: v ? Pager->ChangeScale(Ppi, 96, true) : Pager->ChangeScale(96, Ppi, true); break;
    }
    On[O] = v;
    PumpPending();
  }
  // What a user sees of the ribbon and its toolbar.
  std::string Look() const {
    std::ostringstream s;
    const TRect q = Qat->BoundsRect();
    s << "expanded " << Pager->Expanded() << ", below " << Pager->ShowQATBelow() << ", pager height "
      << Pager->Height() << ", toolbar shown " << Qat->Visible() << " at (" << q.Left << "," << q.Top << ","
      << q.Right << "," << q.Bottom << ")";
    // The part of the active page the pager's height leaves on view.
    if (TAdvPage* a = Pager->ActivePage()) {
      const TRect r = a->BoundsRect();
      const Integer onView = std::max<Integer>(std::min(r.Bottom, Pager->Height()) - r.Top, 0);
      s << ", page at (" << r.Left << "," << r.Top << "," << r.Right << "), " << onView << " on view";
    }
    for (TControl* c : Qat->ShownControls()) s << ", button " << c->Width() << "x" << c->Height();
    return s.str();
  }
};

class QuickAccessUndo : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    char dir[] = "/tmp/ryx-qat-undo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir = dir;
  }
  void TearDown() override {
    std::remove(Path().c_str());
    rmdir(Dir.c_str());
    PagerFixture::TearDown();
  }
  std::string Path() const { return Dir + "/state.ini"; }
  // Seeded switch sequences, the "dense" switch going to Ppi.
  void Property(Integer Ppi);
  String Key() const {
    const std::string p = Path();
    return String(p.begin(), p.end());
  }
  std::string Dir;
};

// Seeded sequences of the switches, in any order, on a ribbon form and on a
// plain one: each switch followed by its undo leaves the ribbon as it was;
// the sequence ends as the same switches set on a fresh form in a fixed
// order; and what it saves (minimised, below) loads back, the application
// setting its images, resolution and width again.
TEST_F(QuickAccessUndo, EverySwitchAndItsUndoLeaveTheRibbonAsItWasAndTheStateLoadsBack) { Property(144); }

// The same at 120 PPI, whose scale rounds otherwise.
TEST_F(QuickAccessUndo, EverySwitchAndItsUndoAt120PPI) { Property(120); }

void QuickAccessUndo::Property(Integer Ppi) {
  for (bool ribbonForm : {true, false}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      std::mt19937 rng(seed);
      std::vector<int> ops;
      for (int i = 0; i < 8; ++i) ops.push_back(int(rng() % TQatRibbon::OpCount));
      std::string trace = std::string(ribbonForm ? "ribbon form" : "plain form") + ", seed " + std::to_string(seed) + ":";
      for (int o : ops) trace += std::string(" ") + TQatRibbon::Name(o);
      SCOPED_TRACE(trace);
      std::remove(Path().c_str());
      std::string end;
      bool on[TQatRibbon::OpCount] = {};
      {
        TQatRibbon r(ribbonForm, Key(), Ppi);
        for (size_t k = 0; k < ops.size(); ++k) {
          const std::string before = r.Look();
          r.Flip(ops[k]);
          r.Flip(ops[k]);
          ASSERT_EQ(r.Look(), before) << "step " << k << " (" << TQatRibbon::Name(ops[k]) << ") and its undo";
          r.Flip(ops[k]);
        }
        end = r.Look();
        std::copy(std::begin(r.On), std::end(r.On), std::begin(on));
        r.Pager->SaveState();
        r.Pager->Persistence()->SetEnabled(false);
        // The same switches on a fresh form, one after the other.
        TQatRibbon fresh(ribbonForm, u"", Ppi);
        fresh.Pager->Persistence()->SetEnabled(false);
        for (int o = 0; o < TQatRibbon::OpCount; ++o)
          if (on[o]) fresh.Flip(o);
        EXPECT_EQ(fresh.Look(), end) << "the switches in a fixed order";
      }
      TQatRibbon loaded(ribbonForm, Key(), Ppi);
      loaded.Pager->Persistence()->SetEnabled(false);
      ASSERT_EQ(loaded.On[TQatRibbon::Below], on[TQatRibbon::Below]);
      ASSERT_EQ(loaded.On[TQatRibbon::Minimised], on[TQatRibbon::Minimised]);
      for (int o : {TQatRibbon::Images, TQatRibbon::Dense, TQatRibbon::Narrow})
        if (on[o]) loaded.Flip(o);
      EXPECT_EQ(loaded.Look(), end) << "after loading the saved state";
    }
  }
}

// An application's own dock panel class is a dock panel all the same.
class TAppDockPanel : public toolbar::TAdvDockPanel {
 public:
  using toolbar::TAdvDockPanel::TAdvDockPanel;
};

TEST_F(PagerUndo, NoDockPanelOfAnyClassTakesThePager) {
  auto* plain = new toolbar::TAdvDockPanel(Form.get());
  plain->SetParent(Form.get());
  auto* own = new TAppDockPanel(Form.get());
  own->SetParent(Form.get());
  for (TWinControl* panel : {static_cast<TWinControl*>(plain), static_cast<TWinControl*>(own)}) {
    try {
      Pager->SetParent(panel);
      ADD_FAILURE() << "a dock panel took the pager";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid Parent");
    }
    EXPECT_EQ(Pager->Parent(), Form.get());
  }
}

// Nor a page: a page put on a dock panel of any class is refused, and it
// stays a page of its pager, its tab where it was.
TEST_F(PagerUndo, NoDockPanelOfAnyClassTakesAPage) {
  auto* plain = new toolbar::TAdvDockPanel(Form.get());
  plain->SetParent(Form.get());
  auto* own = new TAppDockPanel(Form.get());
  own->SetParent(Form.get());
  TAdvPage* page = Pager->AdvPages(1);
  for (TWinControl* panel : {static_cast<TWinControl*>(plain), static_cast<TWinControl*>(own)}) {
    try {
      page->SetParent(panel);
      ADD_FAILURE() << "a dock panel took the page";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid Parent");
    }
    EXPECT_EQ(page->Parent(), Pager);
    EXPECT_EQ(Pager->IndexOfPage(page), 1);
  }
}

// A flat look and the gradient look it came from, taken in turns through the
// styler's presets (and the window's tones, which a styler change reverts):
// the pager comes back to the same switches, geometry and pixels each time.
struct TFlatLook {
  const char* Name;
  toolbar::TToolBarStyle Flat;  // bsCustom: the window's colour tones
};

class PagerFlatUndo : public PagerUndo, public ::testing::WithParamInterface<TFlatLook> {
 protected:
  void SetUp() override {
    PagerUndo::SetUp();
    TTabGroupItem* group = Pager->TabGroups()->Add();
    group->SetTabIndexStart(1);
    group->SetTabIndexEnd(2);
    group->SetCaption(u"Group");
    Styler = std::make_unique<toolbar::TZadEdevAziOfficeStyler>(Form.get());
    Styler->SetStyle(toolbar::bsOffice2007Luna);
    Pager->SetToolBarStyler(Styler.get());
    PumpPending();
  }
  void TearDown() override {
    Pager->SetToolBarStyler(nullptr);
    Styler.reset();
    PagerUndo::TearDown();
  }
  void Flat() {
    if (GetParam().Flat == toolbar::bsCustom) {
      TColorTones tones = SystemColorTones();
      tones.Background.BrushColor = 0x30A0F0;
      Pager->SetColorTones(tones);
    } else {
      Styler->SetStyle(GetParam().Flat);
    }
    PumpPending();
  }
  void Back() {
    Styler->SetStyle(toolbar::bsOffice2007Luna);
    PumpPending();
  }
  std::unique_ptr<toolbar::TZadEdevAziOfficeStyler> Styler;
};

TEST_P(PagerFlatUndo, TheFlatLookAndBackLeaveThePagerAsItWas) {
  struct TState {
    TSnapshot Parts;
    bool Tones = false, Metro = false, Office = false, Buffered = false, Shadow = false, ThreeD = false;
    TGroupStyle Group = gsClassic;
    bool operator==(const TState&) const = default;
  };
  // The underline's timer is made on first use: the count is compared from
  // the first round on.
  auto state = [&] {
    TState s;
    s.Parts = Snap();
    s.Parts.Components = 0;
    s.Tones = Pager->UsesTones();
    s.Metro = Pager->Metro();
    s.Office = Pager->Office2013();
    s.Buffered = Pager->DoubleBuffered();
    s.Shadow = Pager->ShowShadow();
    s.ThreeD = Pager->Show3D();
    s.Group = Pager->GroupStyle();
    return s;
  };
  auto shot = [&] {
    Pager->Invalidate();
    PumpPending();
    testinput::PaintPending();
    return testinput::Grab(Pager);
  };
  const TState before = state();
  const std::unique_ptr<TBitmap> first = shot();
  Integer components = -1;
  for (int round = 0; round < 20; ++round) {
    Flat();
    ASSERT_TRUE(Pager->UsesTones()) << "round " << round;
    Back();
    ASSERT_EQ(state(), before) << "round " << round;
    if (round == 0) components = Pager->ComponentCount();
    ASSERT_EQ(Pager->ComponentCount(), components) << "round " << round;
    // The pixels after the first round and after the last: a drift shows.
    if (round != 0 && round != 19) continue;
    const std::unique_ptr<TBitmap> now = shot();
    ASSERT_EQ(now->Width(), first->Width());
    ASSERT_EQ(now->Height(), first->Height());
    int differ = 0;
    TRect box{1 << 20, 1 << 20, -1, -1};
    for (Integer y = 0; y < first->Height(); ++y)
      for (Integer x = 0; x < first->Width(); ++x)
        if (ColorToRGB(now->Canvas()->Pixels(x, y)) != ColorToRGB(first->Canvas()->Pixels(x, y))) {
          ++differ;
          box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
        }
    ASSERT_EQ(differ, 0) << "round " << round << ": within (" << box.Left << ", " << box.Top << ")-(" << box.Right
                         << ", " << box.Bottom << "), first " << std::hex
                         << ColorToRGB(first->Canvas()->Pixels(box.Left, box.Top)) << " now "
                         << ColorToRGB(now->Canvas()->Pixels(box.Left, box.Top)) << std::dec;
  }
}

// The keyboard stays with the ribbon the user works in while its look
// changes (its window is made again on the way): keys and key tips still
// reach it.
TEST_P(PagerFlatUndo, TheFocusedPagerKeepsTheFocusThroughTheFlatLookAndBack) {
  Pager->SetFocus();
  PumpPending();
  ASSERT_TRUE(Pager->Focused());
  Flat();
  EXPECT_TRUE(Pager->Focused()) << "in the flat look";
  Back();
  EXPECT_TRUE(Pager->Focused()) << "back in the gradient look";
  EXPECT_EQ(GetFocus(), Pager->Handle());
}

INSTANTIATE_TEST_SUITE_P(Looks, PagerFlatUndo,
                         ::testing::Values(TFlatLook{"Office2013", toolbar::bsOffice2013White},
                                           TFlatLook{"Windows8", toolbar::bsWindows8},
                                           TFlatLook{"Office2016", toolbar::bsOffice2016Gray},
                                           TFlatLook{"Office2019", toolbar::bsOffice2019White},
                                           TFlatLook{"WindowTones", toolbar::bsCustom}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace pager_undo_test
}  // namespace ribbon
