// The ribbon from the keyboard over real pages, toolbars and glow buttons:
// Alt key tips down to every command, arrows between the groups, the hover
// fade, button rows, and the parent form's window procedure.
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "toolbar/CompactWindow.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "tests/ribbon/PagerFixture.h"

// The layer's screen resolution, which tests set.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace ribbon {
namespace {

using toolbar::TZadEdevAzi;

struct TButtonSpec {
  const char16_t* Name;
  const char16_t* Tip;
  bool Enabled = true;
};
struct TToolBarSpec {
  const char16_t* Name;
  std::vector<TButtonSpec> Buttons;
};
struct TPageSpec {
  const char16_t* Caption;
  const char16_t* Tip;
  std::vector<TToolBarSpec> ToolBars;
};

class PagerKeys : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 170, 100, 20);
  }
  void TearDown() override {
    PagerFixture::TearDown();
    Clock.reset();
  }
  // Builds the ribbon, loads it, shows the form and focuses the edit.
  void Build(const std::vector<TPageSpec>& Pages) {
    for (const TPageSpec& ps : Pages) {
      const Integer i = Pager->AddAdvPage(String(ps.Caption));
      TAdvPage* page = Page(i);
      page->SetShortCutHint(ps.Tip);
      for (const TToolBarSpec& ts : ps.ToolBars) {
        TZadEdevAzi* tb = page->CreateZadEdevAzi();
        tb->SetName(ts.Name);
        tb->SetCaption(ts.Name);
        Integer x = 2;
        for (const TButtonSpec& bs : ts.Buttons) {
          auto* b = new TAdvGlowButton(Form.get());
          b->SetName(bs.Name);
          b->SetCaption(bs.Name);
          b->SetShortCutHint(bs.Tip);
          b->SetBounds(x, 2, 40, 22);
          b->SetEnabled(bs.Enabled);
          x += 42;
          const String name = bs.Name;
          b->OnClick = [this, name](TObject*) { ++Clicks[name]; };
          tb->AddToolBarControl(b);
          Buttons[name] = b;
        }
        tb->SetAutoSize(true);
        tb->Loaded();
        ToolBars.push_back(tb);
      }
      page->ArrangeToolBars();
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
    Edit->SetFocus();
    PumpPending();
  }
  // Alt pressed and released alone; the key-tip timer runs on.
  void TapAlt() {
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    testinput::KeyUp(VK_MENU);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  }
  void Type(const String& Tip) {
    for (Char c : Tip) {
      testinput::KeyPress(Word(c));
      PumpPending();
    }
  }
  int ClicksOf(const char16_t* Name) { return Clicks[Name]; }
  // A new form and pager, as SetUp makes them, for a table whose rows each
  // need their own.
  void Fresh() {
    PagerKeys::TearDown();
    Buttons.clear();
    Clicks.clear();
    ToolBars.clear();
    PagerKeys::SetUp();
  }
  // Frees the victim a row names, as the application's handler would, from
  // inside the event that Sender raised.
  void FreeVictim(const std::string& Victim, TObject* Sender) {
    TComponent* v = nullptr;
    if (Victim == "the sender") v = dynamic_cast<TComponent*>(Sender);
    if (Victim == "its toolbar") {
      toolbar::TAdvCustomToolBar* tb = nullptr;
      for (auto* c = dynamic_cast<TControl*>(Sender); c != nullptr && tb == nullptr; c = c->Parent())
        tb = dynamic_cast<toolbar::TAdvCustomToolBar*>(c);
      // The application's own group, not the clone it shows in.
      if (tb != nullptr && dynamic_cast<toolbar::TCompactWindow*>(tb->Parent()) != nullptr) tb = tb->SelfClone();
      v = tb;
    }
    if (Victim == "the active page") v = Pager->ActivePage();
    if (Victim == "the pager") {
      v = Pager;
      Pager = nullptr;
    }
    if (Victim == "its form") {
      Pager = nullptr;
      Edit = nullptr;
      Form.reset();
      return;
    }
    ASSERT_NE(v, nullptr) << "no victim named " << Victim;
    delete v;
  }
  // The pending messages and timers run with the victim gone.
  void Settle() {
    PumpPending();
    Clock->Advance(500);
    PumpPending();
  }

  std::unique_ptr<TVirtualClock> Clock;
  TEdit* Edit = nullptr;
  std::map<String, TAdvGlowButton*> Buttons;
  std::map<String, int> Clicks;
  std::vector<TZadEdevAzi*> ToolBars;
};

const std::vector<TPageSpec>& SampleRibbon() {
  static const std::vector<TPageSpec> pages = {
      {u"Home", u"H",
       {{u"Clipboard", {{u"Paste", u"V"}, {u"Cut", u"X"}, {u"Copy", u"C"}}},
        {u"Font", {{u"Bold", u"1"}, {u"Italic", u"2"}, {u"FontFace", u"FF"}, {u"FontSize", u"FS"}}}}},
      {u"Insert", u"N",
       {{u"Tables", {{u"Table", u"T"}, {u"Picture", u"P"}, {u"Dead", u"D", false}}},
        // Two buttons wanting one tip: both become reachable.
        {u"Links", {{u"Link", u"K"}, {u"Bookmark", u"K"}}}}},
      // A tab tip that a second tab's tip starts: both tabs stay reachable.
      {u"View", u"W", {{u"Zoom", {{u"ZoomIn", u"ZI"}, {u"ZoomOut", u"ZO"}}}}},
      {u"Review", u"WR", {{u"Proof", {{u"Spelling", u"S"}}}}},
  };
  return pages;
}

TEST_F(PagerKeys, AltShowsTabTipsAndEveryCommandIsReachable) {
  Build(SampleRibbon());
  int runs = 0;
  for (Integer p = 0; p < Pager->AdvPageCount(); ++p) {
    TAdvPage* page = Page(p);
    for (Integer t = 0; t < page->ZadEdevAziCount(); ++t) {
      TZadEdevAzi* tb = page->GetZadEdevAzis(t);
      for (Integer c = 0; c < tb->ToolBarControlCount(); ++c) {
        auto* b = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(c));
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(std::string(b->Name().begin(), b->Name().end()));
        Edit->SetFocus();
        TapAlt();
        ASSERT_TRUE(Pager->TabShortCutHintShowing());
        ASSERT_TRUE(Pager->Focused());
        // Key-tip mode watches the presses without holding the mouse.
        EXPECT_TRUE(Pager->WatchingPresses());
        EXPECT_EQ(GetCapture(), nullptr);
        const String tabTip = Pager->KeyTips().Tips()[std::size_t(p)];
        ASSERT_FALSE(tabTip.empty());
        ASSERT_NE(page->ShortCutHintWindow(), nullptr);
        EXPECT_TRUE(page->ShortCutHintWindow()->Visible());
        Type(tabTip);
        EXPECT_EQ(Pager->ActivePageIndex(), p);
        ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
        EXPECT_TRUE(page->ToolBarShortCutShowing());
        EXPECT_TRUE(Pager->WatchingPresses());
        EXPECT_EQ(GetCapture(), nullptr);
        const String tip = Pager->ShownKeyTip(b);
        if (!b->Enabled()) {
          // A disabled button has no tip to type and is never run.
          EXPECT_TRUE(tip.empty());
          Pager->HideShortCutHint();
          continue;
        }
        ASSERT_FALSE(tip.empty());
        ASSERT_NE(b->ShortCutHintWindow(), nullptr);
        EXPECT_TRUE(b->ShortCutHintWindow()->Visible());
        EXPECT_EQ(b->ShortCutHintWindow()->Caption(), tip);
        const int before = Clicks[b->Name()];
        Type(tip);
        EXPECT_EQ(Clicks[b->Name()], before + 1);
        EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
        EXPECT_FALSE(Pager->WatchingPresses());
        EXPECT_FALSE(b->ShortCutHintWindow()->Visible());
        // The focus went back where Alt found it.
        EXPECT_TRUE(Edit->Focused());
        ++runs;
      }
    }
  }
  EXPECT_EQ(runs, 14);
  for (const auto& [name, count] : Clicks) EXPECT_LE(count, 1) << std::string(name.begin(), name.end());
  EXPECT_EQ(ClicksOf(u"Dead"), 0);
}

// Rows of Picture that hold dark pixels (a badge's letter and border).
int DarkRows(TBitmap* Picture) {
  int rows = 0;
  for (Integer y = 0; y < Picture->Height(); ++y)
    for (Integer x = 0; x < Picture->Width(); ++x) {
      const TColor c = Picture->Canvas()->Pixels(x, y);
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 240) {
        ++rows;
        break;
      }
    }
  return rows;
}

// Key tips are badges a user sees: windows on the screen, each where its
// control is (under a tab's bottom centre, over a button's top centre),
// with the letter drawn in them, in the screen's resolution.
class PagerKeyTipBadges : public PagerKeys, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    gdi_internal::SetScreenPixelsPerInch(GetParam());
    PagerKeys::SetUp();
  }
  void TearDown() override {
    PagerKeys::TearDown();
    gdi_internal::SetScreenPixelsPerInch(96);
  }
  // The badge is a shown window centred on Spot (screen), its letter drawn.
  void ExpectBadge(TShortCutHintWindow* Badge, TPoint Spot) {
    ASSERT_NE(Badge, nullptr);
    ASSERT_TRUE(Badge->HandleAllocated()) << "no key-tip window exists";
    EXPECT_TRUE(IsWindowVisible(Badge->Handle()));
    TRect r;
    GetWindowRect(Badge->Handle(), &r);
    EXPECT_NEAR((r.Left + r.Right) / 2, Spot.X, 1);
    EXPECT_NEAR((r.Top + r.Bottom) / 2, Spot.Y, 1);
    testinput::PaintPending();
    auto picture = testinput::Grab(Badge);
    ASSERT_EQ(picture->Width(), r.Width());
    // An 8-point letter is about 6 pixels tall at 96 PPI, 9 at 144.
    EXPECT_GE(DarkRows(picture.get()), GetParam() / 16) << "the letter is drawn at the resolution";
  }
};

TEST_P(PagerKeyTipBadges, ShowWhereTheirControlsAre) {
  Build(SampleRibbon());
  TapAlt();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  for (Integer i = 0; i < Pager->AdvPageCount(); ++i) {
    SCOPED_TRACE(i);
    const TRect t = Pager->GetTabRect(i);
    ExpectBadge(Page(int(i))->ShortCutHintWindow(), Pager->ClientToScreen(TPoint{(t.Left + t.Right) / 2, t.Bottom}));
  }
  Type(u"N");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  // The tabs' badges went with their windows.
  EXPECT_EQ(Page(0)->ShortCutHintWindow(), nullptr);
  for (const char16_t* name : {u"Table", u"Picture", u"Link"}) {
    SCOPED_TRACE(StringToUtf8(name));
    TAdvGlowButton* b = Buttons[name];
    ExpectBadge(b->ShortCutHintWindow(), b->ClientToScreen(TPoint{b->Width() / 2, 0}));
  }
  Pager->HideShortCutHint();
  PumpPending();
  TShortCutHintWindow* gone = Buttons[u"Table"]->ShortCutHintWindow();
  EXPECT_TRUE(gone == nullptr || !gone->HandleAllocated() || !IsWindowVisible(gone->Handle()));
}

// A tab's own tip by the page's ShortCutHintPos: centred on the tab's left,
// top, right or bottom edge.
TEST_P(PagerKeyTipBadges, ATabsTipStandsOnTheEdgeItsPageNames) {
  Build(SampleRibbon());
  TAdvPage* page = Page(1);
  ASSERT_FALSE(page->ShortCutHint().empty());
  const TRect t = Pager->GetTabRect(1);
  const Integer midX = (t.Left + t.Right) / 2, midY = (t.Top + t.Bottom) / 2;
  struct Case {
    TShortCutHintPos Pos;
    const char* Name;
    TPoint Spot;  // pager client
  };
  for (const Case& c : {Case{shpLeft, "left", {t.Left, midY}}, Case{shpTop, "top", {midX, t.Top}},
                        Case{shpRight, "right", {t.Right, midY}}, Case{shpBottom, "bottom", {midX, t.Bottom}}}) {
    SCOPED_TRACE(c.Name);
    page->SetShortCutHintPos(c.Pos);
    page->ShowShortCutHint();
    ExpectBadge(page->ShortCutHintWindow(), Pager->ClientToScreen(c.Spot));
    page->HideShortCutHint();
    EXPECT_EQ(page->ShortCutHintWindow(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PagerKeyTipBadges, ::testing::Values(96, 120, 144));

// A minimised ribbon: the tab's letter floats its page, and the buttons'
// tips in the floating ribbon run them.
TEST_F(PagerKeys, TipsReachTheButtonsOfTheFloatingRibbon) {
  Build(SampleRibbon());
  Pager->Collaps();
  PumpPending();
  ASSERT_FALSE(Pager->Expanded());
  ASSERT_FALSE(Pager->IsFloatingRibbonShowing());
  for (const char16_t* name : {u"Table", u"Link"}) {
    const String n = name;
    SCOPED_TRACE(std::string(n.begin(), n.end()));
    Edit->SetFocus();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    Type(Pager->KeyTips().Tips()[1]);  // Insert
    EXPECT_EQ(Pager->ActivePageIndex(), 1);
    ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    TAdvGlowButton* b = Buttons[name];
    const String tip = Pager->ShownKeyTip(b);
    ASSERT_FALSE(tip.empty());
    ASSERT_NE(b->ShortCutHintWindow(), nullptr);
    EXPECT_TRUE(b->ShortCutHintWindow()->Visible());
    Type(tip);
    EXPECT_EQ(ClicksOf(name), 1);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    Pager->HideFloatingRibbon();
    PumpPending();
  }
  EXPECT_FALSE(Pager->Expanded());
}

// In the minimised ribbon's pop-up a group's keys stay with the pop-up: Up
// moves nowhere, Escape takes the pop-up away without entering the tabs as
// by the keyboard. A hide the application vetoes leaves the focus on the
// button, and the pop-up with it.
TEST_F(PagerKeys, KeysInTheFloatingRibbonStayWithIt) {
  Build(SampleRibbon());
  Pager->Collaps();
  PumpPending();
  struct TCase {
    const char* Name;
    Word Key;
    bool Veto;
    bool Floats;  // the pop-up still shows after the key
  } cases[] = {{"Up", VK_UP, false, true},
               {"Up, hide vetoed", VK_UP, true, true},
               {"Escape", VK_ESCAPE, false, false},
               {"Escape, hide vetoed", VK_ESCAPE, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Veto)
      Pager->OnFloatingRibbonHide = [](TObject*, bool& CanHide) { CanHide = false; };
    else
      Pager->OnFloatingRibbonHide = nullptr;
    Edit->SetFocus();
    PumpPending();
    ASSERT_TRUE(Pager->ShowFloatingRibbon());
    PumpPending();
    ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
    TAdvGlowButton* b = Buttons[u"Cut"];
    b->SetFocus();
    PumpPending();
    ASSERT_TRUE(b->Focused());
    Pager->SetChangeByKeyPress(false);
    testinput::KeyPress(c.Key);
    PumpPending();
    EXPECT_FALSE(Pager->ChangeByKeyPress());
    EXPECT_EQ(Pager->IsFloatingRibbonShowing(), c.Floats);
    if (c.Floats) {
      EXPECT_TRUE(b->Focused());
    }
    Pager->OnFloatingRibbonHide = nullptr;
    Pager->HideFloatingRibbon();
    PumpPending();
    ASSERT_FALSE(Pager->IsFloatingRibbonShowing());
  }
}

// A group of the pop-up that holds the focus itself (the pop-up gives it to
// its first group when it opens) passes every arrow on to its first button.
TEST_F(PagerKeys, AFloatingGroupWithTheFocusPassesArrowsToItsFirstButton) {
  Build(SampleRibbon());
  Pager->Collaps();
  PumpPending();
  ASSERT_TRUE(Pager->ShowFloatingRibbon());
  PumpPending();
  ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
  TZadEdevAzi* tb = ToolBars[0];
  EXPECT_TRUE(tb->Focused()) << "the pop-up's first group has not the focus";
  for (Word key : {Word(VK_LEFT), Word(VK_UP), Word(VK_RIGHT), Word(VK_DOWN)}) {
    SCOPED_TRACE(key);
    tb->SetFocus();
    PumpPending();
    ASSERT_TRUE(tb->Focused());
    testinput::KeyPress(key);
    PumpPending();
    EXPECT_TRUE(Buttons[u"Paste"]->Focused());
    EXPECT_TRUE(Pager->IsFloatingRibbonShowing());
    EXPECT_FALSE(Pager->ChangeByKeyPress());
  }
  tb->SetFocus();
  PumpPending();
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_FALSE(Pager->IsFloatingRibbonShowing());
}

// The quick-access toolbar's tips show and go with the tabs' and run their
// buttons; the focus returns where Alt found it. A two-letter tip whose
// first letter begins no tab tip is reachable.
TEST_F(PagerKeys, QuickAccessToolBarTipsJoinTheTabLevel) {
  auto* qat = new TAdvQuickAccessToolBar(Form.get());
  qat->SetParent(Pager);
  std::map<String, int> runs;
  std::map<String, TAdvGlowButton*> qb;
  for (const char16_t* tip : {u"1", u"2A", u"2B"}) {
    auto* b = new TAdvGlowButton(Form.get());
    b->SetBounds(0, 0, 22, 20);
    b->SetShortCutHint(tip);
    const String t = tip;
    b->OnClick = [&runs, t](TObject*) { ++runs[t]; };
    qat->AddToolBarControl(b);
    qb[t] = b;
  }
  Build(SampleRibbon());
  ASSERT_EQ(Pager->QuickAccessToolBar(), qat);
  struct Case {
    const char16_t* Typed;
    const char16_t* Runs;  // "" none
  };
  const Case cases[] = {{u"1", u"1"}, {u"2A", u"2A"}, {u"2B", u"2B"}, {u"Z", u""}, {u"2Z", u""}};
  for (const Case& c : cases) {
    const String typed = c.Typed;
    SCOPED_TRACE(std::string(typed.begin(), typed.end()));
    runs.clear();
    Edit->SetFocus();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    for (auto& [t, b] : qb) {
      ASSERT_NE(b->ShortCutHintWindow(), nullptr) << std::string(t.begin(), t.end());
      EXPECT_TRUE(b->ShortCutHintWindow()->Visible());
    }
    if (typed.size() == 2) {
      // The first letter: no tab tip starts it, two of the toolbar's do.
      Type(typed.substr(0, 1));
      EXPECT_TRUE(Pager->TabShortCutHintShowing());
      EXPECT_TRUE(Pager->WatchingPresses());
      EXPECT_TRUE(runs.empty());
      EXPECT_FALSE(qb[u"1"]->ShortCutHintWindow()->Visible());
      EXPECT_TRUE(qb[u"2A"]->ShortCutHintWindow()->Visible());
      EXPECT_TRUE(qb[u"2B"]->ShortCutHintWindow()->Visible());
      for (Integer i = 0; i < Pager->AdvPageCount(); ++i) EXPECT_EQ(Page(i)->ShortCutHintWindow(), nullptr) << i;
      Type(typed.substr(1));
    } else {
      Type(typed);
    }
    const String expected = c.Runs;
    EXPECT_EQ(runs.size(), expected.empty() ? 0u : 1u);
    if (!expected.empty()) {
      EXPECT_EQ(runs[expected], 1);
    }
    EXPECT_FALSE(Pager->TabShortCutHintShowing());
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    EXPECT_EQ(GetCapture(), nullptr);
    for (auto& [t, b] : qb) EXPECT_FALSE(b->ShortCutHintWindow()->Visible());
    EXPECT_EQ(Pager->ActivePageIndex(), 0) << "no tab took the key";
    if (!expected.empty()) {
      EXPECT_TRUE(Edit->Focused());
    }
  }
}

// An application's own button placed on the pager: the pager knows it only
// by its class name, publishes nothing of it, and talks to it by messages;
// the button publishes its key tip as "ShortCutHint".
class TAdvShapeButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  const String& ShortCutHint() const { return FShortCutHint; }
  void SetShortCutHint(const String& Value) { FShortCutHint = Value; }
  void Click() override {
    ++Clicks;
    TGraphicControl::Click();
  }
  struct THeard {
    UINT Msg;
    WPARAM W;
    LPARAM L;
    bool operator==(const THeard&) const = default;
  };
  std::vector<THeard> Heard;
  int Clicks = 0;

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_HINTSHOW || M.Msg == toolbar::WM_TBSHOWSHORTCUTHINT) Heard.push_back({M.Msg, M.WParam, M.LParam});
    TGraphicControl::Dispatch(M);
    // Last: the application's handler may change the pager.
    if (M.Msg == CM_HINTSHOW && M.WParam == 1 && M.LParam == 0 && OnTipHidden) {
      OnTipHidden();
      return;
    }
    if ((M.Msg == CM_HINTSHOW || (M.Msg == toolbar::WM_TBSHOWSHORTCUTHINT && M.Msg != 0)) && OnHeard)
      OnHeard(THeard{M.Msg, M.WParam, M.LParam});
  }

 public:
  // The application's own code run as the button is told its tip hides.
  std::function<void()> OnTipHidden;
  // ... and as it hears any of the pager's messages (it may free the pager
  // or the whole form there).
  std::function<void(const THeard&)> OnHeard;

 private:
  String FShortCutHint;
};

void DeclareShapeButton() {
  static const bool declared = [] {
    TClassInfo::Of<TAdvShapeButton, TGraphicControl>(u"TAdvShapeButton")
        .Property(u"ShortCutHint", &TAdvShapeButton::ShortCutHint, &TAdvShapeButton::SetShortCutHint);
    return true;
  }();
  (void)declared;
}

std::string HeardText(const std::vector<TAdvShapeButton::THeard>& H) {
  std::string out;
  for (const auto& h : H)
    out += (h.Msg == CM_HINTSHOW ? "hint(" : "tb(") + std::to_string(h.W) + "," + std::to_string(h.L) + ") ";
  return out;
}

// Scaling stands the application button as high as a tab in the looks of
// an assigned styler that put it in the tab row; the older looks and a
// custom styler leave it alone.
// A tab chosen by its tip first hides the tips, which tells the application
// button so; the application may remove a page there. The chosen tab's page
// is the one shown, wherever it now stands, and a page that went shows none.
struct TRemovedAtTipCase {
  const char* Name;
  const char16_t* Removed;  // the page the application removes
  const char16_t* Chosen;   // the tab whose tip is typed
  const char16_t* Active;   // the page shown after the keys
};

void PrintTo(const TRemovedAtTipCase& C, std::ostream* Os) { *Os << C.Name; }

class PagerTabTipAfterRemoval : public PagerKeys, public ::testing::WithParamInterface<TRemovedAtTipCase> {};

TEST_P(PagerTabTipAfterRemoval, TheChosenTabsPageShows) {
  const TRemovedAtTipCase& c = GetParam();
  DeclareShapeButton();
  auto* app = new TAdvShapeButton(Form.get());
  app->SetParent(Pager);
  app->SetBounds(2, 2, 30, 30);
  Build(SampleRibbon());
  ASSERT_EQ(Pager->ActivePageIndex(), 0);
  TAdvPage* chosen = nullptr;
  for (Integer i = 0; i < Pager->AdvPageCount(); ++i)
    if (Page(i)->Caption() == c.Chosen) chosen = Page(i);
  ASSERT_NE(chosen, nullptr);
  const String removed = c.Removed;
  app->OnTipHidden = [this, removed] {
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i)
      if (Page(i)->Caption() == removed) {
        Pager->RemoveAdvPage(Page(i));
        return;
      }
  };
  TapAlt();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  // The tip as the user reads it off the tab.
  TShortCutHintWindow* w = chosen->ShortCutHintWindow();
  ASSERT_TRUE(w != nullptr && w->Visible());
  Type(w->Caption());
  app->OnTipHidden = nullptr;
  ASSERT_EQ(Pager->AdvPageCount(), 3) << "the application removed no page";
  ASSERT_NE(Pager->ActivePage(), nullptr);
  EXPECT_EQ(Pager->ActivePage()->Caption(), String(c.Active));
  Pager->HideShortCutHint();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PagerTabTipAfterRemoval,
    ::testing::Values(TRemovedAtTipCase{"BeforeTheChosenTab", u"Home", u"Insert", u"Insert"},
                      TRemovedAtTipCase{"BeforeTheLastTab", u"Insert", u"Review", u"Review"},
                      TRemovedAtTipCase{"TheChosenTabsOwnPage", u"Insert", u"Insert", u"Home"},
                      TRemovedAtTipCase{"AfterTheChosenTab", u"Review", u"Insert", u"Insert"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PagerKeys, ScalingGivesTheApplicationButtonTheTabHeight) {
  DeclareShapeButton();
  struct Case {
    const char* Name;
    toolbar::TToolBarStyle Style;
    bool Follows;
  };
  const Case cases[] = {{"Office 2007 Luna", toolbar::bsOffice2007Luna, false},
                        {"Office 2003 Blue", toolbar::bsOffice2003Blue, false},
                        {"Office 2010 Blue", toolbar::bsOffice2010Blue, true},
                        {"Windows 10", toolbar::bsWindows10, true}};
  auto* app = new TAdvShapeButton(Form.get());
  app->SetParent(Pager);
  auto* styler = new toolbar::TZadEdevAziOfficeStyler(Form.get());
  Pager->SetToolBarStyler(styler);
  Integer ppi = 96;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    styler->SetStyle(c.Style);
    app->SetBounds(2, 2, 30, 17);
    const Integer to = ppi == 96 ? 144 : 96;
    Pager->ChangeScale(to, ppi, true);
    ppi = to;
    // The older looks leave it at its own (scaled) height.
    if (c.Follows)
      EXPECT_EQ(app->Height(), Pager->DefTabHeight());
    else
      EXPECT_NE(app->Height(), Pager->DefTabHeight());
  }
  Pager->ChangeScale(96, ppi, true);
  Pager->SetToolBarStyler(nullptr);
}

// The tabs' tip windows are made white above and in the styler's toolbar
// button colour below (not its glow buttons').
TEST_F(PagerKeys, TabTipWindowsTakeTheStylersButtonColour) {
  Build(SampleRibbon());
  toolbar::TCustomZadEdevAziStyler* s = Pager->CurrentToolBarStyler();
  ASSERT_NE(s, nullptr);
  s->ButtonAppearance()->SetColor(TColor(0x00123456));
  s->GlowButtonAppearance()->SetColor(TColor(0x00654321));
  TShortCutHintWindow* w = Pager->CreateShortCutHintWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Color(), TColor(0x00FFFFFF));
  EXPECT_EQ(w->ColorTo(), TColor(0x00123456));
  Pager->FreeShortCutHintWindow(w);
}

// Every tip shown at the tab level, the quick-access toolbar's and the
// application button's with the tabs', can be typed: each runs its own
// target, whatever the tips asked for ("1" and "12", a tip equal to a tab's).
TEST_F(PagerKeys, EveryTipOfTheTabLevelCanBeTyped) {
  DeclareShapeButton();
  auto* app = new TAdvShapeButton(Form.get());
  app->SetParent(Pager);
  app->SetBounds(2, 2, 30, 30);
  app->SetShortCutHint(u"N");  // the Insert tab's tip
  auto* qat = new TAdvQuickAccessToolBar(Form.get());
  qat->SetParent(Pager);
  std::map<String, int> runs;
  std::vector<TAdvGlowButton*> qb;
  for (const char16_t* name : {u"one", u"twelve", u"home", u"view"}) {
    const String n = name;
    auto* b = new TAdvGlowButton(Form.get());
    b->SetBounds(0, 0, 22, 20);
    b->SetShortCutHint(n == u"one" ? u"1" : n == u"twelve" ? u"12" : n == u"home" ? u"H" : u"W");
    b->OnClick = [&runs, n](TObject*) { ++runs[n]; };
    qat->AddToolBarControl(b);
    qb.push_back(b);
  }
  Build(SampleRibbon());
  ASSERT_EQ(Pager->QuickAccessToolBar(), qat);
  // The texts shown, read from the tip windows as a user reads them.
  struct TTarget {
    String Name;
    std::function<String()> Shown;
    std::function<bool()> Ran;
  };
  std::vector<TTarget> targets;
  for (Integer i = 0; i < Pager->AdvPageCount(); ++i)
    targets.push_back({Page(i)->Caption(),
                       [this, i] {
                         TShortCutHintWindow* w = Page(i)->ShortCutHintWindow();
                         return w != nullptr && w->Visible() ? w->Caption() : String();
                       },
                       [this, i] { return Pager->ActivePageIndex() == i; }});
  for (TAdvGlowButton* b : qb) {
    const String n = b == qb[0] ? u"one" : b == qb[1] ? u"twelve" : b == qb[2] ? u"home" : u"view";
    targets.push_back({n,
                       [b] {
                         TShortCutHintWindow* w = b->ShortCutHintWindow();
                         return w != nullptr && w->Visible() ? w->Caption() : String();
                       },
                       [&runs, n] { return runs[n] == 1; }});
  }
  targets.push_back({u"app", [app] { return app->ShortCutHint(); }, [app] { return app->Clicks == 1; }});
  for (const TTarget& t : targets) {
    SCOPED_TRACE(std::string(t.Name.begin(), t.Name.end()));
    Pager->HideShortCutHint();
    // Start on another page than a tab target's.
    Pager->SetActivePageIndex(t.Name == Page(0)->Caption() ? 1 : 0);
    runs.clear();
    app->Clicks = 0;
    Edit->SetFocus();
    PumpPending();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    // What shows together is unique and prefix-free.
    std::vector<String> shown;
    for (const TTarget& u : targets) shown.push_back(u.Shown());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      ASSERT_FALSE(shown[i].empty()) << "target " << i << " shows no tip";
      for (std::size_t j = 0; j < shown.size(); ++j)
        if (i != j) {
          EXPECT_FALSE(TKeyTips::StartsWith(shown[j], shown[i]))
              << std::string(shown[i].begin(), shown[i].end()) << " starts "
              << std::string(shown[j].begin(), shown[j].end());
        }
    }
    Type(t.Shown());
    EXPECT_TRUE(t.Ran());
    // Nothing else ran.
    int others = app->Clicks;
    for (auto& [n, r] : runs) others += r;
    EXPECT_EQ(others, t.Name == u"app" || runs.count(t.Name) ? 1 : 0);
  }
  Pager->HideShortCutHint();
}

// The application changes the tabs while their key tips show (a timer of
// its own shows a contextual tab, removes one, moves one): the tip typed
// then chooses the tab it was shown on, wherever that now stands, or
// nothing when that tab went.
struct TTabsChangeCase {
  const char* Name;
  std::function<void(TZadEdevAziPager*)> Change;
  const char16_t* Chosen;  // the tab whose tip is typed
  const char16_t* Active;  // the page shown after the keys
  bool Freed = false;      // the chosen tab's page is freed
};

void PrintTo(const TTabsChangeCase& C, std::ostream* Os) { *Os << C.Name; }

TAdvPage* PageCaptioned(TZadEdevAziPager* P, const char16_t* Caption) {
  for (Integer i = 0; i < P->AdvPageCount(); ++i)
    if (P->AdvPages(i)->Caption() == Caption) return P->AdvPages(i);
  return nullptr;
}

class PagerKeysEdges : public PagerKeys, public ::testing::WithParamInterface<TTabsChangeCase> {};

TEST_P(PagerKeysEdges, ATabsTipChoosesThatTabAfterTheTabsChanged) {
  const TTabsChangeCase& c = GetParam();
  Build(SampleRibbon());
  TAdvPage* chosen = PageCaptioned(Pager, c.Chosen);
  ASSERT_NE(chosen, nullptr);
  TapAlt();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  // The tip as the user read it off the tab.
  TShortCutHintWindow* w = chosen->ShortCutHintWindow();
  ASSERT_TRUE(w != nullptr && w->Visible());
  const String tip = w->Caption();
  c.Change(Pager);
  // A tab taken off the pager takes its tip with it.
  if (!c.Freed && Pager->IndexOfPage(chosen) < 0) {
    EXPECT_TRUE(chosen->ShortCutHintWindow() == nullptr || !chosen->ShortCutHintWindow()->Visible());
  }
  Type(tip);
  ASSERT_NE(Pager->ActivePage(), nullptr);
  EXPECT_EQ(Pager->ActivePage()->Caption(), String(c.Active));
  Pager->HideShortCutHint();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PagerKeysEdges,
    ::testing::Values(
        TTabsChangeCase{"AContextualTabShownBeforeIt",
                        [](TZadEdevAziPager* P) {
                          P->AddAdvPage(u"Design");
                          P->MoveAdvPage(P->AdvPageCount() - 1, 1);
                        },
                        u"Insert", u"Insert"},
        TTabsChangeCase{"ATabBeforeTheLastRemoved",
                        [](TZadEdevAziPager* P) { P->RemoveAdvPage(PageCaptioned(P, u"View")); }, u"Review",
                        u"Review"},
        TTabsChangeCase{"TheTabMoved", [](TZadEdevAziPager* P) { P->MoveAdvPage(1, 3); }, u"Insert", u"Insert"},
        TTabsChangeCase{"TheTabRemoved", [](TZadEdevAziPager* P) { P->RemoveAdvPage(PageCaptioned(P, u"Insert")); },
                        u"Insert", u"Home"},
        TTabsChangeCase{"TheTabsPageFreed", [](TZadEdevAziPager* P) { delete PageCaptioned(P, u"Insert"); },
                        u"Insert", u"Home", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PagerKeys, ApplicationButtonKeyTip) {
  toolbar::InitializeToolBarShared();  // the registered window messages
  ASSERT_NE(toolbar::WM_TBSHOWSHORTCUTHINT, 0);
  DeclareShapeButton();
  auto* app = new TAdvShapeButton(Form.get());
  app->SetParent(Pager);
  app->SetBounds(2, 2, 30, 30);
  Build(SampleRibbon());
  using H = TAdvShapeButton::THeard;
  const H shown{CM_HINTSHOW, 1, 1}, hidden{CM_HINTSHOW, 1, 0};
  struct TCase {
    const char* Name;
    const char16_t* Tip;
    bool Enabled;
    const char16_t* Typed;
    int Clicks;
    bool TabsShowing;  // the tab level still shows after the keys
    Integer Active;    // the active page after the keys
    std::vector<H> Heard;
  };
  const TCase cases[] = {
      {"one letter", u"F", true, u"F", 1, false, 0, {shown, hidden}},
      {"lower-case tip", u"f", true, u"F", 1, false, 0, {shown, hidden}},
      // The first letter of its two keeps the mode going: no tab tip starts it.
      {"prefix keeps the mode", u"FA", true, u"F", 0, true, 0, {shown}},
      {"two letters", u"FA", true, u"FA", 1, false, 0, {shown, hidden}},
      // Its tip hides, then the mode ends: no tip is left.
      {"mismatch after the prefix", u"FA", true, u"FX", 0, false, 0, {shown, hidden, hidden}},
      {"disabled", u"F", false, u"F", 0, false, 0, {shown, hidden}},
      // The button shows its own tip: a tab that wants the same gives way.
      {"a tab's tip", u"N", true, u"N", 1, false, 0, {shown, hidden}},
      {"no tip", u"", true, u"Z", 0, false, 0, {shown, hidden}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    app->SetShortCutHint(c.Tip);
    app->SetEnabled(c.Enabled);
    Pager->SetActivePageIndex(0);
    Edit->SetFocus();
    PumpPending();
    app->Heard.clear();
    app->Clicks = 0;
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    Type(c.Typed);
    EXPECT_EQ(app->Clicks, c.Clicks);
    EXPECT_EQ(Pager->TabShortCutHintShowing(), c.TabsShowing);
    EXPECT_EQ(Pager->ActivePageIndex(), c.Active);
    EXPECT_EQ(HeardText(app->Heard), HeardText(c.Heard));
    Pager->HideShortCutHint();
  }
  // How key-tip mode ends, and what the button hears of it: a hide that
  // takes the toolbars' tips too also tells it so.
  struct TEnd {
    const char* Name;
    std::function<void()> End;
    std::vector<H> Heard;
  };
  const H toolBarsToo{toolbar::WM_TBSHOWSHORTCUTHINT, 0, 0};
  const TEnd ends[] = {
      {"hidden by the application", [this] { Pager->HideShortCutHint(); }, {hidden, toolBarsToo}},
      {"escape", [] { testinput::KeyPress(VK_ESCAPE); }, {hidden}},
      {"second Alt",
       [] {
         testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
         testinput::KeyUp(VK_MENU);
       },
       {hidden}},
      {"a key that types nothing", [] { testinput::KeyPress(VK_F1 + 1); }, {hidden}},
      {"a press", [this] { testinput::Click(Edit, TPoint{3, 3}); }, {hidden, toolBarsToo}},
      {"the form moves", [this] { Form->Perform(WM_MOVING, 0, 0); }, {hidden, toolBarsToo}},
  };
  app->SetShortCutHint(u"F");
  for (const TEnd& e : ends) {
    SCOPED_TRACE(e.Name);
    Edit->SetFocus();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    app->Heard.clear();
    e.End();
    PumpPending();
    EXPECT_FALSE(Pager->TabShortCutHintShowing());
    EXPECT_EQ(HeardText(app->Heard), HeardText(e.Heard));
  }
  // Out of key-tip mode only the toolbars' word reaches it.
  app->Heard.clear();
  Pager->HideShortCutHint();
  EXPECT_EQ(HeardText(app->Heard), HeardText({toolBarsToo}));
}

// The application button hears the tab key tips show; what it does then is
// the application's, which may free the pager or its whole form, on every
// way the tips come up.
TEST_F(PagerKeys, TheApplicationButtonMayFreeTheRibbonAsTheTipsShow) {
  struct TWay {
    const char* Name;
    std::function<void()> Before;  // the keys that lead there
    std::function<void()> Show;
  };
  const TWay ways[] = {
      {"Alt", nullptr, [this] { TapAlt(); }},
      {"the application", nullptr, [this] { Pager->ShowShortCutHint(); }},
      {"Escape from a page's tips back to the tabs",
       [this] {
         TapAlt();
         Type(u"N");
       },
       [] { testinput::KeyPress(VK_ESCAPE); }},
  };
  using H = TAdvShapeButton::THeard;
  for (const TWay& way : ways)
    for (const char* victim : {"the pager", "its form"}) {
      SCOPED_TRACE(std::string(way.Name) + ", freeing " + victim);
      Fresh();
      DeclareShapeButton();
      auto* app = new TAdvShapeButton(Form.get());
      app->SetParent(Pager);
      app->SetBounds(2, 2, 30, 30);
      Build(SampleRibbon());
      if (way.Before) {
        way.Before();
        ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
      }
      bool fired = false;
      const std::string v = victim;
      app->OnHeard = [this, &fired, v](const H& Heard) {
        if (!(Heard == H{CM_HINTSHOW, 1, 1}) || fired) return;
        fired = true;
        FreeVictim(v, nullptr);
      };
      way.Show();
      Settle();
      EXPECT_TRUE(fired) << "the tips did not show";
      // What is left still takes the keys.
      if (Form != nullptr) {
        TapAlt();
        testinput::KeyPress(VK_ESCAPE);
        Settle();
      }
    }
}

// A button run by its key tip may free itself, its group, the page, the
// pager or the form from its OnClick: on a page, in a compact group's
// drop-down and in the minimised ribbon's pop-up.
TEST_F(PagerKeys, AButtonRunByItsKeyTipMayFreeTheRibbon) {
  struct TRow {
    const char* Where;
    std::function<void()> Before;  // the keys that lead to the button's level
    const char16_t* Button;
    const char16_t* Tip;
  };
  const TRow rows[] = {
      {"on a page", [this] { TapAlt(); Type(u"H"); }, u"Cut", u"X"},
      {"in a compact group's drop-down",
       [this] {
         TZadEdevAzi* font = ToolBars[1];
         font->SetCompactCaption(u"Font");
         font->SetCompactShortCutHint(u"F");
         font->SetCompact(true);
         TapAlt();
         Type(u"HF");
       },
       u"Italic", u"2"},
      {"in the minimised ribbon's pop-up",
       [this] {
         Pager->Collaps();
         PumpPending();
         TapAlt();
         Type(u"H");
       },
       u"Cut", u"X"},
  };
  for (const TRow& row : rows)
    for (const char* victim : {"the sender", "its toolbar", "the active page", "the pager", "its form"}) {
      SCOPED_TRACE(std::string(row.Where) + ", freeing " + victim);
      Fresh();
      Build(SampleRibbon());
      row.Before();
      ASSERT_EQ(Pager->KeyTips().State(), TKeyTipState::Showing);
      ASSERT_EQ(Pager->ShownKeyTip(Buttons[row.Button]), row.Tip);
      bool fired = false;
      const std::string v = victim;
      Buttons[row.Button]->OnClick = [this, &fired, v](TObject* Sender) {
        if (fired) return;
        fired = true;
        FreeVictim(v, Sender);
      };
      Type(row.Tip);
      Settle();
      EXPECT_TRUE(fired) << "the button did not run";
      if (Form != nullptr) {
        TapAlt();
        testinput::KeyPress(VK_ESCAPE);
        Settle();
      }
    }
}

// Moving the focus, as a key tip's level leads to its control, runs the
// application's OnEnter and OnExit, which may free the control, its group,
// the page, the pager or the form.
TEST_F(PagerKeys, TheFocusAKeyTipMovesMayFreeTheRibbon) {
  struct TRow {
    const char* Event;
    std::vector<const char*> Victims;
    std::function<TWinControl*()> Before;  // the keys that lead there; the control whose event runs
    std::function<void()> Keys;
    bool Exit = false;  // the control's OnExit (it has the focus), else its OnEnter
  };
  const auto compactFont = [this] {
    TZadEdevAzi* font = ToolBars[1];
    font->SetCompactCaption(u"Font");
    font->SetCompactShortCutHint(u"F");
    font->SetCompact(true);
    return font;
  };
  const TRow rows[] = {
      {"a button chosen by its tip (its OnEnter)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [this]() -> TWinControl* {
         TapAlt();
         Type(u"H");
         return Buttons[u"Cut"];
       },
       [this] { Type(u"X"); }},
      {"a group's button chosen by its tip (its OnEnter)",
       {"the sender", "its toolbar", "the pager", "its form"},
       [this, compactFont]() -> TWinControl* {
         compactFont();
         TapAlt();
         Type(u"HF");
         return Buttons[u"Italic"];
       },
       [this] { Type(u"2"); }},
      // The pager takes the focus back from its own page.
      {"Escape from a page's tips to the tabs (the OnExit of the button left)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [this]() -> TWinControl* {
         TapAlt();
         Type(u"N");
         return FindControl(GetFocus());
       },
       [] { testinput::KeyPress(VK_ESCAPE); },
       true},
      {"Escape from a group's buttons to its compact button (its OnEnter)",
       {"the sender", "its toolbar", "the active page", "the pager", "its form"},
       [this, compactFont]() -> TWinControl* {
         TZadEdevAzi* font = compactFont();
         TapAlt();
         Type(u"HF");
         return font->CompactButton();
       },
       [] { testinput::KeyPress(VK_ESCAPE); }},
  };
  for (const TRow& row : rows)
    for (const char* victim : row.Victims) {
      SCOPED_TRACE(std::string(row.Event) + ", freeing " + victim);
      Fresh();
      Build(SampleRibbon());
      TWinControl* entered = row.Before();
      ASSERT_NE(entered, nullptr);
      ASSERT_EQ(Pager->KeyTips().State(), TKeyTipState::Showing);
      ASSERT_EQ(entered->Focused(), row.Exit);
      bool fired = false;
      const std::string v = victim;
      (row.Exit ? entered->OnExit : entered->OnEnter) = [this, &fired, v](TObject* Sender) {
        if (fired) return;
        fired = true;
        FreeVictim(v, Sender);
      };
      row.Keys();
      Settle();
      EXPECT_TRUE(fired) << "the focus did not move";
      if (Form != nullptr) {
        TapAlt();
        testinput::KeyPress(VK_ESCAPE);
        Settle();
      }
    }
}

// Another page shown by the program (a contextual page, say) hides the one
// that holds the focus: the
// focused button hears OnExit, as it does when the focus moves by a click
// or a key, and no longer holds the focus. That OnExit is the
// application's and may free the button, its group, the page being left,
// the page asked for, the pager or the form, while the activation is half
// done.
TEST_F(PagerKeys, TheFocusLeavingThePageLeftMayFreeTheRibbon) {
  const std::vector<const char*> victims = {"the sender",     "its toolbar", "the active page",
                                            "the page asked for", "the pager",   "its form"};
  for (const char* victim : victims) {
    SCOPED_TRACE(victim);
    Fresh();
    Build(SampleRibbon());
    TAdvGlowButton* cut = Buttons[u"Cut"];
    cut->SetFocus();
    PumpPending();
    ASSERT_TRUE(cut->Focused());
    TAdvPage* asked = Page(1);
    bool fired = false;
    const std::string v = victim;
    cut->OnExit = [this, &fired, v, asked](TObject* Sender) {
      if (fired) return;
      fired = true;
      if (v == "the page asked for")
        delete asked;
      else
        FreeVictim(v, Sender);
    };
    Pager->SetActivePageIndex(1);
    Settle();
    EXPECT_TRUE(fired) << "the focus did not move";
    // The button stands on a page that went, except when the page asked for did.
    if (v == "the page asked for") {
      EXPECT_FALSE(cut->Focused());
    }
    if (Pager == nullptr) continue;
    // What is left is a ribbon that works: one page shows, the one active.
    TAdvPage* active = Pager->ActivePage();
    ASSERT_NE(active, nullptr);
    for (Integer i = 0; i < Pager->AdvPageCount(); ++i) EXPECT_EQ(Page(int(i))->Visible(), Page(int(i)) == active) << i;
  }
}

// The focus on a button of the page the user leaves (by a tab click, by
// code, by the keyboard's next page) or on a button hidden or disabled in
// place goes where keys still reach the ribbon: a showing control of the
// form that can take it. The form hears the next key, and Alt shows the
// tabs' key tips.
TEST_F(PagerKeys, TheFocusLeftBehindStillTakesKeys) {
  struct TRow {
    const char* How;
    std::function<void()> Step;
  };
  const std::vector<TRow> rows = {
      {"a click on another tab",
       [this] {
         const TRect t = Pager->GetTabRect(1);
         testinput::Click(Pager, TPoint{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2});
       }},
      {"another page made active in code", [this] { Pager->SetActivePageIndex(2); }},
      {"the next page selected", [this] { Pager->SelectNextPage(true); }},
      {"the button hidden", [this] { Buttons[u"Cut"]->SetVisible(false); }},
      {"the button disabled", [this] { Buttons[u"Cut"]->SetEnabled(false); }},
      {"its group hidden", [this] { ToolBars[0]->SetVisible(false); }},
      // The page goes back from the pop-up to the pager with the focus on it.
      {"the floating ribbon closed", [this] { Pager->HideFloatingRibbon(); }},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.How);
    Fresh();
    Build(SampleRibbon());
    int heard = 0;
    Form->SetKeyPreview(true);
    Form->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_F5) ++heard;
    };
    if (std::string(r.How) == "the floating ribbon closed") {
      Pager->Collaps();
      PumpPending();
      ASSERT_TRUE(Pager->ShowFloatingRibbon());
      PumpPending();
    }
    TAdvGlowButton* cut = Buttons[u"Cut"];
    cut->SetFocus();
    PumpPending();
    ASSERT_TRUE(cut->Focused());
    r.Step();
    Settle();
    EXPECT_FALSE(cut->Focused());
    TWinControl* has = FindControl(GetFocus());
    ASSERT_NE(has, nullptr) << "keys reach nothing";
    EXPECT_EQ(GetParentForm(has), Form.get());
    EXPECT_TRUE(has->Showing() && has->CanFocus()) << "keys reach a control the user cannot see";
    testinput::KeyPress(VK_F5);
    PumpPending();
    EXPECT_EQ(heard, 1);
    TapAlt();
    EXPECT_TRUE(Pager->TabShortCutHintShowing());
    testinput::KeyPress(VK_ESCAPE);
    Settle();
  }
}

// The keys of a compact group's drop-down without key tips: the clone that
// holds the focus itself passes Left, Right and Down to its first button;
// Up and Escape, on the clone or on one of its buttons, go to the tabs.
TEST_F(PagerKeys, ACompactGroupsDropDownKeysWithoutKeyTips) {
  Build(SampleRibbon());
  TZadEdevAzi* font = ToolBars[1];
  font->SetCompactCaption(u"Font");
  font->SetCompact(true);
  ASSERT_TRUE(font->IsCompact());
  struct TCase {
    Word Key;
    bool OnClone;           // the clone holds the focus itself, else its first button
    const char16_t* After;  // focused after the key; nullptr: the pager, entered by the keyboard
  } cases[] = {{VK_LEFT, true, u"Bold"}, {VK_RIGHT, true, u"Bold"}, {VK_DOWN, true, u"Bold"},
               {VK_UP, true, nullptr},   {VK_ESCAPE, true, nullptr}, {VK_UP, false, nullptr},
               {VK_ESCAPE, false, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Key) + (c.OnClone ? " on the clone" : " on its button"));
    Edit->SetFocus();
    PumpPending();
    Pager->SetChangeByKeyPress(false);
    font->CompactButton()->Click();
    PumpPending();
    ASSERT_NE(font->CompactWindow(), nullptr);
    ASSERT_TRUE(font->CompactWindow()->Visible());
    TWinControl* holder = c.OnClone ? static_cast<TWinControl*>(font->SelfClone()) : Buttons[u"Bold"];
    holder->SetFocus();
    PumpPending();
    ASSERT_TRUE(holder->Focused());
    testinput::KeyPress(c.Key);
    PumpPending();
    if (c.After == nullptr) {
      EXPECT_TRUE(Pager->Focused());
      EXPECT_TRUE(Pager->ChangeByKeyPress());
    } else {
      EXPECT_TRUE(Buttons[c.After]->Focused());
    }
    Edit->SetFocus();
    Clock->Advance(10);
    PumpPending();
  }
}

TEST_F(PagerKeys, CompactGroupOpensItsButtonsAsTheNextLevel) {
  Build(SampleRibbon());
  TZadEdevAzi* font = ToolBars[1];
  font->SetCompactCaption(u"Font");
  font->SetCompactShortCutHint(u"F");
  font->SetCompact(true);
  ASSERT_TRUE(font->IsCompact());
  ASSERT_NE(font->SelfClone(), nullptr);
  TapAlt();
  Type(u"H");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  // The compact button's tip "F" and the tips "FF" and "FS" now inside the
  // clone are on different levels: no clash.
  EXPECT_EQ(Pager->ShownKeyTip(font->CompactButton()), u"F");
  Type(u"F");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
  EXPECT_TRUE(font->SelfClone()->CompactShortCutHintShowing());
  EXPECT_EQ(Pager->ShownKeyTip(Buttons[u"Italic"]), u"2");
  // Escape goes back to the page's toolbars: the compact button takes the
  // focus, and the drop-down closes as its form is active again (the
  // moment that takes passes before the next key).
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  EXPECT_TRUE(font->CompactButton()->Focused());
  Clock->Advance(10);
  PumpPending();
  EXPECT_FALSE(font->CompactWindow()->Visible());
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  Type(u"F");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
  Type(u"FS");
  EXPECT_EQ(ClicksOf(u"FontSize"), 1);
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
}

TEST_F(PagerKeys, ClosedCompactWindowOpensTheCompactButtonUnderThePointer) {
  Build(SampleRibbon());
  TZadEdevAzi* clip = ToolBars[0];
  TZadEdevAzi* font = ToolBars[1];
  for (TZadEdevAzi* tb : {clip, font}) {
    tb->SetCompactCaption(tb->Caption());
    tb->SetCompact(true);
    ASSERT_TRUE(tb->IsCompact());
  }
  PumpPending();
  auto over = [](TAdvGlowButton* b) {
    testinput::MouseMove(b, TPoint{b->Width() / 2, b->Height() / 2});
    PumpPending();
  };
  // The pointer on the button whose window just closed: nothing opens.
  over(clip->CompactButton());
  Pager->SetLastDroppedCompactBtn(clip->CompactButton());
  Pager->DropDownCompactButtonAtCursor();
  PumpPending();
  EXPECT_TRUE(clip->CompactWindow() == nullptr || !clip->CompactWindow()->Visible());
  // On the next compact button: that one opens.
  over(font->CompactButton());
  Pager->DropDownCompactButtonAtCursor();
  PumpPending();
  ASSERT_NE(font->CompactWindow(), nullptr);
  EXPECT_TRUE(font->CompactWindow()->Visible());
}

TEST_F(PagerKeys, TwoLetterTipsAndKeysThatMatchNothing) {
  Build(SampleRibbon());
  TapAlt();
  Type(u"H");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  // The first letter of a two-letter tip: only the tips starting with it stay.
  Type(u"F");
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Showing);
  EXPECT_TRUE(Buttons[u"FontFace"]->ShortCutHintWindow()->Visible());
  EXPECT_TRUE(Buttons[u"FontSize"]->ShortCutHintWindow()->Visible());
  EXPECT_FALSE(Buttons[u"Paste"]->ShortCutHintWindow()->Visible());
  Type(u"S");
  EXPECT_EQ(ClicksOf(u"FontSize"), 1);
  EXPECT_EQ(ClicksOf(u"FontFace"), 0);

  // A letter that begins no tip ends key-tip mode: nothing half open.
  TapAlt();
  Type(u"H");
  Type(u"Q");
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  for (auto& [name, b] : Buttons)
    if (b->ShortCutHintWindow() != nullptr) {
      EXPECT_FALSE(b->ShortCutHintWindow()->Visible());
    }
  // At the tabs too.
  TapAlt();
  Type(u"Q");
  EXPECT_FALSE(Pager->TabShortCutHintShowing());
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  for (Integer i = 0; i < Pager->AdvPageCount(); ++i) EXPECT_EQ(Page(i)->ShortCutHintWindow(), nullptr);
}

TEST_F(PagerKeys, FunctionKeysAndKeypadOperatorsTypeNoLettersOnToolBars) {
  // The tips "P" and "J": F1 and the keypad's multiply key must not run them.
  Build({{u"Home", u"H", {{u"Bar", {{u"Print", u"P"}, {u"Jump", u"J"}, {u"Five", u"5"}}}}}});
  for (Word key : {Word(VK_F1), Word(VK_MULTIPLY)}) {
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    testinput::KeyPress(key);
    PumpPending();
    EXPECT_EQ(ClicksOf(u"Print"), 0);
    EXPECT_EQ(ClicksOf(u"Jump"), 0);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  }
  // Keypad digits type digits on the toolbars as on the tabs.
  TapAlt();
  Type(u"H");
  testinput::KeyPress(VK_NUMPAD0 + 5);
  PumpPending();
  EXPECT_EQ(ClicksOf(u"Five"), 1);
}

// Every letter and digit typed at the groups runs the button with that tip
// and no other; no key that types nothing (keypad operators, function keys)
// runs one, as a key code taken for a character would.
TEST_F(PagerKeys, EveryLetterAndDigitRunsOnlyItsOwnTip) {
  const String chars = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<TPageSpec> pages;
  static std::vector<String> store;  // the specs hold pointers into it
  store.clear();
  store.reserve(2 * chars.size() + 6);
  for (std::size_t p = 0; p < 6; ++p) {
    store.push_back(String(1, Char(u'1' + p)));
    TPageSpec page{u"Page", store.back().c_str(), {{u"Group", {}}}};
    for (std::size_t k = 0; k < 6; ++k) {
      store.push_back(String(1, chars[p * 6 + k]));
      const char16_t* tip = store.back().c_str();
      store.push_back(u"Key" + store.back());
      page.ToolBars[0].Buttons.push_back({store.back().c_str(), tip});
    }
    pages.push_back(page);
  }
  Build(pages);
  int total = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const String tip(1, chars[i]), c = u"Key" + tip;
    SCOPED_TRACE(std::string(1, char(chars[i])));
    TapAlt();
    Type(String(1, Char(u'1' + i / 6)));
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    ASSERT_EQ(Pager->ShownKeyTip(Buttons[c]), tip);
    Type(tip);
    ++total;
    EXPECT_EQ(Clicks[c], 1);
    int sum = 0;
    for (auto& [name, n] : Clicks) sum += n;
    EXPECT_EQ(sum, total);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  }
  for (Word k = VK_NUMPAD0 + 10; k <= VK_F1 + 23; ++k) {
    SCOPED_TRACE(k);
    TapAlt();
    Type(u"5");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    testinput::KeyPress(k);
    PumpPending();
    int sum = 0;
    for (auto& [name, n] : Clicks) sum += n;
    EXPECT_EQ(sum, total);
    EXPECT_FALSE(Pager->KeyTips().State() == TKeyTipState::Showing &&
                 Pager->KeyTips().Level() != TKeyTipLevel::Tabs);
    // F10 arms the tabs' tips as Alt does: they go again.
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
    while (Pager->TabShortCutHintShowing()) {
      testinput::KeyPress(VK_ESCAPE);
      PumpPending();
    }
  }
}

TEST_F(PagerKeys, EscapeGoesBackOneLevelAndSecondAltLeaves) {
  Build(SampleRibbon());
  TapAlt();
  Type(u"N");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_TRUE(Pager->TabShortCutHintShowing());
  EXPECT_TRUE(Pager->Focused());
  EXPECT_FALSE(Page(1)->ToolBarShortCutShowing());
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  // A second Alt while the tips show leaves key-tip mode; its release
  // brings nothing back.
  TapAlt();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  PumpPending();
  EXPECT_FALSE(Pager->TabShortCutHintShowing());
  EXPECT_EQ(GetCapture(), nullptr);
  testinput::KeyUp(VK_MENU);
  Clock->Advance(TKeyTips::TimerInterval * 2);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  // At the toolbars the tab level is off: a second Alt takes the toolbars'
  // tips away and, released, shows the tabs' again.
  TapAlt();
  Type(u"N");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  ASSERT_TRUE(Buttons[u"Table"]->ShortCutHintWindow()->Visible());
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  PumpPending();
  EXPECT_FALSE(Page(1)->ToolBarShortCutShowing());
  EXPECT_FALSE(Buttons[u"Table"]->ShortCutHintWindow()->Visible());
  EXPECT_NE(GetCapture(), Page(1)->Handle());
  testinput::KeyUp(VK_MENU);
  Clock->Advance(TKeyTips::TimerInterval);
  PumpPending();
  EXPECT_TRUE(Pager->TabShortCutHintShowing());
  EXPECT_TRUE(Pager->WatchingPresses());
  EXPECT_EQ(ClicksOf(u"Table"), 0);
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
}

// A press anywhere, with any button, ends key-tip mode and then does what
// it does there: a click on a button runs it (also on the key tip over it,
// which passes the pointer on), on a tab chooses the tab, on the caption's
// close button closes, on the edit focuses it; a right press runs nothing.
// Key tips hold no mouse capture meanwhile.
TEST_F(PagerKeys, APressEndsKeyTipModeAndDoesWhatItDoes) {
  Build(SampleRibbon());
  Pager->UpdateCaptionButtons(true);
  PumpPending();
  int closes = 0;
  Pager->OnCloseButtonClick = [&](TObject*) { ++closes; };
  enum TTarget { OnEdit, OnPaste, OnPastesTip, OnTab, OnClose };
  struct TCase {
    const char* Name;
    bool ToolBars;  // at the toolbars' tips, else the tabs'
    TMouseButton Button;
    TTarget Target;
  };
  const TCase cases[] = {
      {"tabs, left on the edit", false, mbLeft, OnEdit},
      {"tabs, right on the edit", false, mbRight, OnEdit},
      {"tabs, left on a button", false, mbLeft, OnPaste},
      {"tabs, right on a button", false, mbRight, OnPaste},
      {"tabs, left on another tab", false, mbLeft, OnTab},
      {"tabs, left on the close button", false, mbLeft, OnClose},
      {"toolbars, left on the edit", true, mbLeft, OnEdit},
      {"toolbars, right on the edit", true, mbRight, OnEdit},
      {"toolbars, left on a button", true, mbLeft, OnPaste},
      {"toolbars, left on the button's key tip", true, mbLeft, OnPastesTip},
      {"toolbars, left on another tab", true, mbLeft, OnTab},
      {"toolbars, left on the close button", true, mbLeft, OnClose},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Pager->SetActivePageIndex(0);
    Clicks.clear();
    closes = 0;
    Edit->SetFocus();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    if (c.ToolBars) {
      Type(u"H");
      ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    }
    ASSERT_TRUE(Pager->WatchingPresses());
    EXPECT_EQ(GetCapture(), nullptr) << "key tips hold no capture";
    // The pager has the focus while the tips show: the edit's focus is a sign the press reached it.
    if (c.Target == OnEdit) {
      ASSERT_FALSE(Edit->Focused());
    }
    switch (c.Target) {
      case OnEdit: testinput::Click(Edit, TPoint{5, 5}, c.Button); break;
      case OnPaste: testinput::Click(Buttons[u"Paste"], TPoint{5, 5}, c.Button); break;
      case OnPastesTip: {
        // The middle of the tip: over the button's top edge.
        TControl* tip = Buttons[u"Paste"]->ShortCutHintWindow();
        ASSERT_NE(tip, nullptr);
        ASSERT_TRUE(tip->Visible());
        const TPoint at{tip->Left() + tip->Width() / 2, tip->Top() + tip->Height() / 2};
        ASSERT_TRUE(Buttons[u"Paste"]->BoundsRect().Contains(Buttons[u"Paste"]->Parent()->ScreenToClient(at)));
        testinput::MouseMove(at);
        testinput::MouseDown(c.Button);
        testinput::MouseUp(c.Button);
        break;
      }
      case OnTab: {
        const TRect r = Pager->GetTabRect(1);
        testinput::Click(Pager, TPoint{r.Left + 4, r.Top + 4}, c.Button);
        break;
      }
      case OnClose: {
        TAdvGlowButton* b = Pager->CaptionCloseButton();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Showing());
        testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 2}, c.Button);
        break;
      }
    }
    PumpPending();
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    EXPECT_FALSE(Pager->WatchingPresses());
    EXPECT_FALSE(Page(0)->ToolBarShortCutShowing());
    EXPECT_EQ(Page(0)->ShortCutHintWindow(), nullptr);
    if (Buttons[u"Paste"]->ShortCutHintWindow() != nullptr) {
      EXPECT_FALSE(Buttons[u"Paste"]->ShortCutHintWindow()->Visible());
    }
    EXPECT_EQ(GetCapture(), nullptr);
    const bool left = c.Button == mbLeft;
    EXPECT_EQ(ClicksOf(u"Paste"), (c.Target == OnPaste || c.Target == OnPastesTip) && left ? 1 : 0)
        << "the click ran its button";
    EXPECT_EQ(Pager->ActivePageIndex(), c.Target == OnTab && left ? 1 : 0) << "the click chose its tab";
    EXPECT_EQ(closes, c.Target == OnClose && left ? 1 : 0) << "the click closed";
    if (c.Target == OnEdit && left) {
      EXPECT_TRUE(Edit->Focused()) << "the press focused the edit";
    }
  }
}

TEST_F(PagerKeys, AltCombinationAndHeldAlt) {
  Build(SampleRibbon());
  // Alt+letter (an accelerator) shows no tips.
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  testinput::KeyPress('I', TShiftState{ssAlt});
  testinput::KeyUp(VK_MENU);
  Clock->Advance(TKeyTips::TimerInterval * 2);
  PumpPending();
  EXPECT_FALSE(Pager->TabShortCutHintShowing());
  // The accelerator of a tab caption ("&") activates it.
  Page(2)->SetCaption(u"&View");
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  testinput::KeyPress('V', TShiftState{ssAlt});
  testinput::KeyUp(VK_MENU);
  PumpPending();
  EXPECT_EQ(Pager->ActivePageIndex(), 2);
  // Alt held: the tips show at the hold delay while it is still down.
  Edit->SetFocus();
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  Clock->Advance(TKeyTips::HoldDelay - TKeyTips::TimerInterval);
  EXPECT_FALSE(Pager->TabShortCutHintShowing());
  Clock->Advance(TKeyTips::TimerInterval);
  EXPECT_TRUE(Pager->TabShortCutHintShowing());
  testinput::KeyUp(VK_MENU);
}

TEST_F(PagerKeys, RememberedFocusIsCheckedBeforeItReturns) {
  Build(SampleRibbon());
  struct TCase {
    const char* Name;
    std::function<void(TEdit*)> Spoil;
  };
  const TCase cases[] = {
      {"disabled", [](TEdit* e) { e->SetEnabled(false); }},
      {"hidden", [](TEdit* e) { e->SetVisible(false); }},
      {"freed", [](TEdit* e) { delete e; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* e = new TEdit(Form.get());
    e->SetParent(Form.get());
    e->SetBounds(200, 170, 80, 20);
    e->SetFocus();
    TapAlt();
    Type(u"H");
    c.Spoil(e);
    Type(u"V");
    // The button ran; the focus stays where the run left it.
    HWND f = GetFocus();
    EXPECT_NE(f, nullptr);
    if (std::string(c.Name) != "freed") {
      EXPECT_FALSE(e->Focused());
      delete e;
    }
  }
  EXPECT_EQ(ClicksOf(u"Paste"), 3);
}

TEST_F(PagerKeys, ArrowsMoveBetweenGroupsAndBackToTabs) {
  Build({{u"Home", u"H", {{u"A", {{u"A1", u"1"}, {u"A2", u"2"}}}, {u"B", {{u"B1", u"3"}, {u"B2", u"4"}}}}}});
  struct TStep {
    Word Key;
    TShiftState Shift;
    const char16_t* Focused;  // nullptr: the pager
  };
  const TStep steps[] = {
      {VK_RIGHT, {}, u"A2"}, {VK_RIGHT, {}, u"B1"}, {VK_RIGHT, {}, u"B2"},
      // The last control of the last group wraps round to the first group.
      {VK_RIGHT, {}, u"A1"},
      // The first of the first wraps to the last focusable of the last.
      {VK_LEFT, {}, u"B2"}, {VK_LEFT, {}, u"B1"}, {VK_LEFT, {}, u"A2"},
      // With a shift key held the arrows do not move.
      {VK_LEFT, TShiftState{ssShift}, u"A2"}, {VK_RIGHT, TShiftState{ssCtrl}, u"A2"},
      {VK_UP, {}, nullptr},
  };
  Buttons[u"A1"]->SetFocus();
  ASSERT_TRUE(Buttons[u"A1"]->Focused());
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Key);
    testinput::KeyPress(s.Key, s.Shift);
    PumpPending();
    if (s.Focused == nullptr) {
      EXPECT_TRUE(Pager->Focused());
      EXPECT_TRUE(Pager->ChangeByKeyPress());
    } else {
      EXPECT_TRUE(Buttons[s.Focused]->Focused());
    }
  }
  // Down from the tabs: the first toolbar (its first button) takes the focus.
  testinput::KeyPress(VK_DOWN);
  PumpPending();
  EXPECT_TRUE(Buttons[u"A1"]->Focused());
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_TRUE(Pager->Focused());
}

// Glow buttons in a container on a page toolbar take the toolbar's arrows
// and Escape whether they were in the container before it joined the
// toolbar or were put in after; with one toolbar on the page the arrows
// wrap round inside it.
TEST_F(PagerKeys, ArrowsReachAContainersButtonsAndWrapInALoneGroup) {
  Build({{u"Home", u"H", {{u"A", {{u"A1", u"1"}}}}}, {u"Two", u"T", {{u"B", {{u"B1", u"2"}}}}}});
  struct TCase {
    const char* Name;
    Integer Page;
    const char16_t* First;  // the toolbar's own button
    bool FillFirst;         // the buttons are in the container before it joins
  } cases[] = {{"filled before joining", 0, u"A1", true}, {"filled after joining", 1, u"B1", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Pager->SetActivePageIndex(c.Page);
    PumpPending();
    TZadEdevAzi* tb = ToolBars[std::size_t(c.Page)];
    auto* container = new toolbar::TZadEdevAziContainer(Form.get());
    container->SetBounds(50, 2, 100, 40);
    const String one = String(c.First) + u"c", two = String(c.First) + u"d";
    auto fill = [&] {
      Integer x = 4;
      for (const String& name : {one, two}) {
        auto* b = new TAdvGlowButton(Form.get());
        b->SetCaption(name);
        b->SetParent(container);
        b->SetBounds(x, 4, 40, 22);
        x += 46;
        Buttons[name] = b;
      }
    };
    if (c.FillFirst) fill();
    tb->AddToolBarControl(container);
    if (!c.FillFirst) fill();
    PumpPending();
    EXPECT_EQ(container->ZadEdevAzi(), tb);
    struct TStep {
      Word Key;
      String Focused;  // empty: the pager
    };
    const TStep steps[] = {
        {VK_RIGHT, one}, {VK_RIGHT, two},
        // The lone group's last control wraps to its first, and back.
        {VK_RIGHT, c.First}, {VK_LEFT, two}, {VK_LEFT, one}, {VK_ESCAPE, String()},
    };
    Buttons[c.First]->SetFocus();
    ASSERT_TRUE(Buttons[c.First]->Focused());
    for (const TStep& s : steps) {
      SCOPED_TRACE(s.Key);
      testinput::KeyPress(s.Key);
      PumpPending();
      if (s.Focused.empty()) {
        EXPECT_TRUE(Pager->Focused());
      } else {
        EXPECT_TRUE(Buttons[s.Focused]->Focused());
      }
    }
    // Taken out of the container, a button no longer keys for the toolbar.
    TAdvGlowButton* last = Buttons[two];
    last->SetParent(Form.get());
    EXPECT_FALSE(bool(last->FOnInternalKeyDown));
  }
}

// A container's glow buttons take the toolbar's keys, and only those: a
// large button in it keeps the height it measures for itself (the toolbar
// sizes its own large buttons to its full height) and, set down in the
// container, is no button of the toolbar's rows for its key tip.
TEST_F(PagerKeys, AContainersGlowButtonsTakeOnlyTheToolBarsKeys) {
  Build({{u"Home", u"H", {{u"A", {{u"A1", u"1"}}}}}});
  TZadEdevAzi* tb = ToolBars[0];
  ASSERT_TRUE(tb->AutoPositionControls());
  auto* container = new toolbar::TZadEdevAziContainer(Form.get());
  container->SetBounds(60, 2, 120, 60);
  tb->AddToolBarControl(container);
  auto large = [&](TWinControl* Parent) {
    auto* b = new TAdvGlowButton(Form.get());
    b->SetCaption(u"Large");
    b->SetLayout(blGlyphTop);
    b->SetParent(Parent);
    b->SetBounds(4, 4, 50, 20);
    b->SetAutoSize(true);
    b->SetButtonSizeState(bsLarge);
    return b;
  };
  TAdvGlowButton* inside = large(container);
  TAdvGlowButton* alone = large(Form.get());
  alone->SetLeft(400);
  PumpPending();
  testinput::Grab(inside);
  testinput::Grab(alone);
  PumpPending();
  ASSERT_NE(alone->Height(), tb->Height() - tb->CaptionHeight() - 5);
  EXPECT_EQ(inside->Height(), alone->Height());
  EXPECT_TRUE(bool(inside->FOnInternalKeyDown));
  EXPECT_FALSE(bool(inside->FOnSetButtonSize));
  EXPECT_FALSE(bool(inside->FOnGetShortCutHintPos));
}

TEST_F(PagerKeys, HoverFadeStepsWithTheClock) {
  Build(SampleRibbon());
  TZadEdevAzi* tb = ToolBars[0];
  const Integer speed = GlowSpeed;
  ASSERT_GT(speed, 0);
  toolbar::TCustomZadEdevAziStyler* st = tb->CurrentToolBarStyler();
  ASSERT_NE(st, nullptr);
  auto fade = [&](UINT Msg) {
    tb->Perform(Msg, 0, 0);
    std::vector<Integer> steps;
    for (int i = 0; i < 10 && tb->HoverTimerRunning(); ++i) {
      Clock->Advance(Cardinal(speed));
      steps.push_back(tb->HoverStep());
    }
    return steps;
  };
  st->ColorHot()->SetColor(clYellow);
  EXPECT_EQ(fade(CM_MOUSEENTER), (std::vector<Integer>{20, 40, 60, 80, 100, 100}));
  EXPECT_FALSE(tb->HoverTimerRunning());
  EXPECT_EQ(tb->HoverGlowState(), gsHover);
  EXPECT_EQ(fade(CM_MOUSELEAVE), (std::vector<Integer>{80, 60, 40, 20, 0, 0}));
  EXPECT_EQ(tb->HoverGlowState(), gsNone);
  // Again: the stopped timer serves the next fade.
  EXPECT_EQ(fade(CM_MOUSEENTER).front(), 20);
  fade(CM_MOUSELEAVE);
  // Without a hot colour there is nothing to fade: the first tick ends it.
  st->ColorHot()->SetColor(clNone);
  EXPECT_EQ(fade(CM_MOUSEENTER), (std::vector<Integer>{20}));
  EXPECT_FALSE(tb->HoverTimerRunning());
}

TEST_F(PagerKeys, ButtonRowsPlaceSmallButtonsTips) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Tops;  // small buttons (22 high)
    std::array<Integer, 3> Rows;
    std::vector<::TShortCutHintPos> Pos;
  };
  const TCase cases[] = {
      {"two rows", {2, 2, 26, 27}, {2, 26, -100}, {::shpAboveTopLeft, ::shpAboveTopLeft, ::shpBelowBottomLeft, ::shpBelowBottomLeft}},
      {"three rows", {2, 26, 50}, {2, 26, 50}, {::shpTopLeft, ::shpLeft, ::shpBottomLeft}},
      // Rows met out of order: the first two are swapped once.
      {"second above first", {26, 2}, {2, 26, -100}, {::shpBelowBottomLeft, ::shpAboveTopLeft}},
      {"one row", {5, 8}, {5, -100, -100}, {::shpAboveTopLeft, ::shpAboveTopLeft}},
  };
  Build({{u"Home", u"H", {}}});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetAutoPositionControls(false);
    tb->SetBounds(tb->Left(), tb->Top(), 300, 90);
    std::vector<TAdvGlowButton*> bs;
    Integer x = 2;
    for (Integer top : c.Tops) {
      auto* b = new TAdvGlowButton(Form.get());
      tb->AddToolBarControl(b);
      b->SetBounds(x, top, 40, 22);
      x += 44;
      bs.push_back(b);
    }
    tb->Loaded();
    for (std::size_t i = 0; i < bs.size(); ++i) bs[i]->SetBounds(bs[i]->Left(), c.Tops[i], 40, 22);
    tb->Loaded();
    EXPECT_EQ(tb->ButtonRows(), c.Rows);
    for (std::size_t i = 0; i < bs.size(); ++i) {
      ::TShortCutHintPos pos = ::shpAuto;
      tb->GlowButtonShortCutHintPos(bs[i], pos);
      EXPECT_EQ(pos, c.Pos[i]) << i;
    }
    // A button as high as the group shows its tip below it.
    ::TShortCutHintPos pos = ::shpAuto;
    bs[0]->SetBounds(bs[0]->Left(), 2, 40, tb->Height() - 10);
    tb->GlowButtonShortCutHintPos(bs[0], pos);
    EXPECT_EQ(pos, ::shpBottom);
    delete tb;
  }
}

// The page shrinks a group of large buttons into rows of small ones long
// after it loaded: the key tips stand by the rows as the buttons stand now
// (three rows: above the top-left corner's middle, at the left, below the
// bottom-left corner's middle; two rows: above and below), at every
// resolution, the toolbars' own scale with the screen's.
class PagerKeyTipRows : public PagerKeyTipBadges {
 protected:
  void SetUp() override {
    PagerKeyTipBadges::SetUp();
    toolbar::ChangeToolBarResolution(GetParam());
    // Form and ribbon as a form made at 96 and scaled to the screen's
    // resolution: the page keeps its room for three rows.
    const Integer ppi = GetParam();
    Form->SetBounds(0, 0, Form->Width(), Form->Height() * ppi / 96);
    Pager->SetBounds(Pager->Left(), Pager->Top(), Pager->Width(), Pager->Height() * ppi / 96);
  }
};

TEST_P(PagerKeyTipRows, KeyTipsOfShrunkRowsStandByTheRowsAsTheyAreNow) {
  Build({{u"Home", u"H", {}}});
  TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
  tb->SetName(u"Rows");
  std::vector<TAdvGlowButton*> bs;
  for (int i = 0; i < 6; ++i) {
    auto* b = new TAdvGlowButton(Form.get());
    b->SetName(u"R" + IntToStr(i));
    b->SetCaption(u"Row" + IntToStr(i));
    b->SetShortCutHint(u"R" + IntToStr(i));
    // Placed by the toolbar's rows.
    b->SetShortCutHintPos(::shpAuto);
    b->SetAutoSize(true);
    b->SetBounds(1000 + i * 100, 2, 60, 60);
    tb->AddToolBarControl(b);
    bs.push_back(b);
  }
  tb->SetAutoSize(true);
  tb->Loaded();
  Page(0)->ArrangeToolBars();
  PumpPending();
  ASSERT_EQ(bs[0]->ButtonSizeState(), bsLarge);
  ASSERT_EQ(tb->ButtonRows()[1], -100) << "one row when loaded";
  bool sawThree = false;
  // Narrowed step by step: each width where the buttons stand in rows is checked.
  for (Integer width = 560 * GetParam() / 96; width >= 120 && !sawThree; width -= 20) {
    Form->SetBounds(0, 0, Form->Width() - Page(0)->Width() + width, Form->Height());
    PumpPending();
    if (tb->IsCompact() || bs[0]->ButtonSizeState() == bsLarge) continue;
    std::vector<Integer> tops;
    for (TAdvGlowButton* b : bs)
      if (std::find(tops.begin(), tops.end(), b->Top()) == tops.end()) tops.push_back(b->Top());
    std::sort(tops.begin(), tops.end());
    if (tops.size() < 2) continue;
    SCOPED_TRACE(std::to_string(tops.size()) + " rows at width " + std::to_string(width));
    sawThree = tops.size() == 3;
    Edit->SetFocus();
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    for (TAdvGlowButton* b : bs) {
      ASSERT_NE(b->ShortCutHintWindow(), nullptr);
      ASSERT_TRUE(b->ShortCutHintWindow()->Visible());
      const TControl* w = b->ShortCutHintWindow();
      const TPoint p = b->ClientToScreen(TPoint{0, 0});
      const Integer row = Integer(std::find(tops.begin(), tops.end(), b->Top()) - tops.begin());
      const Integer hh = w->Height(), H = b->Height();
      Integer y = 0;
      if (tops.size() == 3) y = row == 0 ? p.Y - hh / 2 : row == 1 ? p.Y + (H - hh) / 2 : p.Y + H - hh / 2;
      else y = row == 0 ? p.Y - hh : p.Y + H;
      EXPECT_EQ(w->Left(), p.X + 6) << "row " << row;
      EXPECT_EQ(w->Top(), y) << "row " << row;
    }
    testinput::KeyPress(VK_ESCAPE);
    testinput::KeyPress(VK_ESCAPE);
    PumpPending();
    ASSERT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  }
  EXPECT_TRUE(sawThree) << "the group never stood in three rows";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PagerKeyTipRows, ::testing::Values(96, 120, 144));

// A handler of the form's window procedure that counts what it sees.
struct TProbe {
  int* Count;
  std::function<void(TMessage&)> Previous;
  void operator()(TMessage& M) const {
    if (M.Msg == WM_USER + 77) ++*Count;
    if (Previous) Previous(M);
  }
};

TEST_F(PagerKeys, FormProcedureIsReleasedWithoutBreakingLaterHandlers) {
  int before = 0, after = 0;
  // A handler below the pager's.
  Form->WindowProc = TProbe{&before, Form->WindowProc};
  Build(SampleRibbon());
  ASSERT_TRUE(Pager->Subclassed());
  // A handler installed after the pager's, which never gives its place back.
  Form->WindowProc = TProbe{&after, Form->WindowProc};
  Form->Perform(WM_USER + 77, 0, 0);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  delete Pager;
  Pager = nullptr;
  Form->Perform(WM_USER + 77, 0, 0);
  Form->Perform(WM_SIZE, 0, 0);
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);
}

TEST_F(PagerKeys, FormProcedureGoesBackWhenThePagerIsOutermost) {
  int before = 0;
  Form->WindowProc = TProbe{&before, Form->WindowProc};
  Build(SampleRibbon());
  ASSERT_TRUE(Pager->Subclassed());
  EXPECT_EQ(Form->WindowProc.target<TProbe>(), nullptr);
  delete Pager;
  Pager = nullptr;
  EXPECT_NE(Form->WindowProc.target<TProbe>(), nullptr);
}

TEST_F(PagerKeys, FormWithTwoPagersIsNotTakenOver) {
  auto* second = new TZadEdevAziPager(Form.get());
  second->SetParent(Form.get());
  Build(SampleRibbon());
  second->Loaded();
  EXPECT_FALSE(Pager->Subclassed());
  EXPECT_FALSE(second->Subclassed());
}

TEST_F(PagerKeys, WheelOverThePagerSwitchesPagesWhenTheFocusIsOutside) {
  Build(SampleRibbon());
  const TPoint over = Pager->ClientToScreen(TabCentre(0));
  testinput::MouseMove(over);
  testinput::MouseWheel(-120);
  PumpPending();
  EXPECT_EQ(Pager->ActivePageIndex(), 1);
  testinput::MouseWheel(120);
  PumpPending();
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
  Pager->SetEnableWheel(false);
  testinput::MouseWheel(-120);
  PumpPending();
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
}

// The menu of a toolbar on a page gets keys as keys and never a typed
// character as one: raised by 64 as the page once did, the digits would be
// F1 to F10 and the capitals F18 onwards; as typed, p to z are F1 to F11.
// Typed with a button of the page focused, only the key of "1" runs its item.
TEST_F(PagerKeys, AToolBarMenuOnAPageTakesKeysAsKeysAndNoCharacterAsAKey) {
  Build(SampleRibbon());
  // Owned by the page, as a toolbar streamed onto it is.
  auto* tb = new TZadEdevAzi(Page(0));
  Page(0)->AddZadEdevAzi(tb);
  auto* menu = new TMainMenu(Form.get());
  auto* file = new TMenuItem(Form.get());
  file->SetCaption(u"File");
  menu->Items()->Add(file);
  std::map<Word, int> ran;
  auto add = [&](Word Key) {
    auto* i = new TMenuItem(Form.get());
    i->SetCaption(u"Key " + IntToStr(Key));
    i->SetShortCut(ShortCut(Key, {}));
    i->OnClick = [&ran, Key](TObject*) { ++ran[Key]; };
    file->Add(i);
  };
  add(Word('1'));
  for (Word k = VK_NUMPAD0; k <= VK_F1 + 23; ++k) add(k);  // to F24
  tb->SetMenu(menu);
  PumpPending();
  ASSERT_TRUE(tb->Showing());
  Buttons[u"Paste"]->SetFocus();
  PumpPending();
  ASSERT_TRUE(Buttons[u"Paste"]->Focused());
  for (Char c = u'0'; c <= u'9'; ++c) testinput::KeyPress(Word(c));
  for (Char c = u'A'; c <= u'Z'; ++c) {
    testinput::KeyPress(Word(c));
    testinput::KeyDownText(Word(c), String(1, c), TShiftState{ssShift});
    testinput::KeyUp(Word(c), TShiftState{ssShift});
  }
  PumpPending();
  EXPECT_EQ(ran, (std::map<Word, int>{{Word('1'), 1}}));
  // As a dialog character, "1" is a character: nothing runs.
  for (Char c : String(u"1pqz0A")) tb->Perform(CM_DIALOGCHAR, WPARAM(c), 0);
  EXPECT_EQ(ran, (std::map<Word, int>{{Word('1'), 1}}));
  // A function key is a key: its item runs.
  testinput::KeyPress(VK_F2);
  PumpPending();
  EXPECT_EQ(ran, (std::map<Word, int>{{Word('1'), 1}, {Word(VK_F2), 1}}));
  tb->SetMenu(nullptr);
}

TEST_F(PagerKeys, PageSteppingDoesNotWrap) {
  Build(SampleRibbon());
  Page(1)->SetTabEnabled(false);
  Pager->NextActivePage();
  EXPECT_EQ(Pager->ActivePageIndex(), 2);
  Pager->NextActivePage();
  Pager->NextActivePage();
  EXPECT_EQ(Pager->ActivePageIndex(), 3);
  Pager->PrevActivePage();
  Pager->PrevActivePage();
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
  Pager->PrevActivePage();
  EXPECT_EQ(Pager->ActivePageIndex(), 0);
}


// F10 serves as Alt does: pressed and released alone it shows the tabs'
// tips; a tab's tip leads to its buttons, one runs; Escape steps back and
// then leaves, the focus back in the edit it came from; a second F10 while
// the tips show leaves too.
TEST_F(PagerKeys, F10ServesAsAlt) {
  Build(SampleRibbon());
  auto tapF10 = [&] {
    testinput::KeyDown(VK_F10);
    testinput::KeyUp(VK_F10);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  };
  tapF10();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  Type(u"N");
  ASSERT_EQ(Pager->ActivePageIndex(), 1);
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  Type(u"T");
  EXPECT_EQ(ClicksOf(u"Table"), 1);
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  Edit->SetFocus();
  PumpPending();
  tapF10();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  Type(u"H");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_TRUE(Pager->TabShortCutHintShowing());
  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  EXPECT_TRUE(Edit->Focused());
  tapF10();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  testinput::KeyDown(VK_F10);
  PumpPending();
  EXPECT_FALSE(Pager->TabShortCutHintShowing());
  testinput::KeyUp(VK_F10);
  Clock->Advance(TKeyTips::TimerInterval * 2);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A toolbar made off the page and put on it at run time is a ribbon group
// like the page's own, whether added after them or inserted before them:
// its glow buttons take the arrows and Escape.
TEST_F(PagerKeys, AToolBarPutOnThePageAtRunTimeKeysAsAGroup) {
  Build({{u"Home", u"H", {{u"A", {{u"A1", u"1"}}}}}});
  TAdvPage* page = Page(0);
  auto made = [&](const char16_t* Caption) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(Form.get());
    auto* b = new TAdvGlowButton(Form.get());
    b->SetCaption(Caption);
    b->SetBounds(2, 2, 40, 22);
    tb->AddToolBarControl(b);
    Buttons[Caption] = b;
    return tb;
  };
  TZadEdevAzi* added = made(u"Added");
  TZadEdevAzi* inserted = made(u"Inserted");
  page->AddZadEdevAzi(added);
  page->InsertZadEdevAzi(0, inserted);
  PumpPending();
  ASSERT_EQ(page->IndexOfZadEdevAzi(inserted), 0);
  ASSERT_EQ(page->IndexOfZadEdevAzi(added), 2);
  for (const char16_t* name : {u"Added", u"Inserted"}) {
    SCOPED_TRACE(StringToUtf8(name));
    Buttons[name]->SetFocus();
    ASSERT_TRUE(Buttons[name]->Focused());
    testinput::KeyPress(VK_ESCAPE);
    PumpPending();
    EXPECT_TRUE(Pager->Focused());
  }
  // The inserted group comes before the page's own.
  Buttons[u"Inserted"]->SetFocus();
  testinput::KeyPress(VK_RIGHT);
  PumpPending();
  EXPECT_TRUE(Buttons[u"A1"]->Focused());
}

// A toolbar matches typed text against its own buttons' tips: a full tip
// runs its button (a disabled one is passed over), the tips it begins are
// counted and keep showing, the others hide.
TEST_F(PagerKeys, AToolBarMatchesTypedTextAgainstItsButtonsTips) {
  Build(SampleRibbon());
  struct TCase {
    Integer ToolBar;
    const char16_t* Keys;
    bool Ran;
    Integer Partial;
    const char16_t* Clicked;  // nullptr: nothing ran
    std::vector<const char16_t*> StillShowing;
  } cases[] = {
      {1, u"F", false, 2, nullptr, {u"FontFace", u"FontSize"}},
      {1, u"fs", true, 0, u"FontSize", {}},
      {1, u"FX", false, 0, nullptr, {}},
      {1, u"2", true, 0, u"Italic", {}},
      // "D" is a disabled button's tip: not run, and the walk finds no other.
      {2, u"D", false, 0, nullptr, {}},
      {2, u"t", true, 0, u"Table", {}},
  };
  for (const TCase& c : cases) {
    const String keys = c.Keys;
    SCOPED_TRACE(std::string(keys.begin(), keys.end()));
    Pager->SetActivePageIndex(c.ToolBar < 2 ? 0 : 1);
    PumpPending();
    Clicks.clear();
    TZadEdevAzi* tb = ToolBars[std::size_t(c.ToolBar)];
    tb->ShowShortCutHints();
    std::vector<TAdvGlowButton*> shown;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
      if (auto* g = dynamic_cast<TAdvGlowButton*>(tb->GetToolBarControls(i)); g != nullptr && g->Enabled()) {
        ASSERT_NE(g->ShortCutHintWindow(), nullptr);
        ASSERT_TRUE(g->ShortCutHintWindow()->Visible());
        EXPECT_EQ(g->ShortCutHintWindow()->Caption(), g->ShortCutHint());
        shown.push_back(g);
      }
    EXPECT_EQ(Buttons[u"Dead"]->ShortCutHintWindow(), nullptr) << "a disabled button shows no tip";
    Integer partial = 0;
    EXPECT_EQ(tb->HandleShortCutHintKey(c.Keys, partial), c.Ran);
    PumpPending();
    EXPECT_EQ(partial, c.Partial);
    for (const auto& [name, count] : Clicks) EXPECT_EQ(count, c.Clicked != nullptr && name == c.Clicked ? 1 : 0);
    if (c.Clicked != nullptr) {
      EXPECT_EQ(ClicksOf(c.Clicked), 1);
    } else {
      for (TAdvGlowButton* g : shown) {
        const bool keeps = std::find_if(c.StillShowing.begin(), c.StillShowing.end(), [g](const char16_t* n) {
                             return g->Name() == n;
                           }) != c.StillShowing.end();
        EXPECT_EQ(g->ShortCutHintWindow() != nullptr && g->ShortCutHintWindow()->Visible(), keeps);
      }
    }
    tb->HideShortCutHints();
    for (TAdvGlowButton* g : shown)
      if (g->ShortCutHintWindow() != nullptr) {
        EXPECT_FALSE(g->ShortCutHintWindow()->Visible());
      }
  }
}

// On the pager's toolbar level the toolbars show the level's tips, unique
// over the page (two buttons wanting "K" get two), and match what is typed
// against those: the tip a button shows is the one that runs it.
TEST_F(PagerKeys, TheToolBarLevelIsShownAndMatchedByItsToolBars) {
  Build(SampleRibbon());
  for (const char16_t* name : {u"Link", u"Bookmark"}) {
    const String n = name;
    SCOPED_TRACE(std::string(n.begin(), n.end()));
    Clicks.clear();
    Edit->SetFocus();
    TapAlt();
    Type(u"N");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    TZadEdevAzi* links = ToolBars[3];
    const String link = links->KeyTipOf(Buttons[u"Link"]), bookmark = links->KeyTipOf(Buttons[u"Bookmark"]);
    ASSERT_FALSE(link.empty());
    ASSERT_FALSE(bookmark.empty());
    EXPECT_NE(link, bookmark);
    EXPECT_EQ(Buttons[u"Link"]->ShortCutHintWindow()->Caption(), link);
    EXPECT_EQ(Buttons[u"Bookmark"]->ShortCutHintWindow()->Caption(), bookmark);
    EXPECT_EQ(Pager->ShownKeyTip(Buttons[u"Bookmark"]), bookmark);
    Integer partial = 0;
    ASSERT_TRUE(links->HandleShortCutHintKey(links->KeyTipOf(Buttons[name]), partial));
    PumpPending();
    EXPECT_EQ(ClicksOf(name), 1);
    EXPECT_EQ(ClicksOf(String(name) == u"Link" ? u"Bookmark" : u"Link"), 0);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    EXPECT_FALSE(Page(1)->ToolBarShortCutShowing());
    EXPECT_FALSE(Buttons[u"Table"]->ShortCutHintWindow() != nullptr && Buttons[u"Table"]->ShortCutHintWindow()->Visible());
    EXPECT_FALSE(Pager->WatchingPresses());
    // Off the level, a button's tip is its own again.
    EXPECT_EQ(links->KeyTipOf(Buttons[u"Bookmark"]), u"K");
  }
}

// A group that holds the focus itself (none of its buttons can take it)
// keys as its buttons do: Up and Escape go back to the tabs, Left and Right
// on to the groups beside it; with a shift key held nothing moves.
TEST_F(PagerKeys, AGroupHoldingTheFocusKeysAsItsButtons) {
  struct TCase {
    Word Key;
    TShiftState Shift;
    const char16_t* Focused;  // nullptr: the pager's tabs, entered by the keyboard; u"": the group still
  } cases[] = {{VK_UP, {}, nullptr},         {VK_ESCAPE, {}, nullptr},         {VK_RIGHT, {}, u"C1"},
               {VK_LEFT, {}, u"A2"},         {VK_UP, TShiftState{ssShift}, u""}, {VK_RIGHT, TShiftState{ssCtrl}, u""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Fresh();
    Build({{u"Home",
            u"H",
            {{u"A", {{u"A1", u"1"}, {u"A2", u"2"}}},
             {u"B", {{u"B1", u"3", false}, {u"B2", u"4", false}}},
             {u"C", {{u"C1", u"5"}}}}}});
    TZadEdevAzi* group = ToolBars[1];
    ASSERT_TRUE(group->CanFocus());
    group->SetFocus();
    PumpPending();
    ASSERT_TRUE(group->Focused());
    Pager->SetChangeByKeyPress(false);
    testinput::KeyPress(c.Key, c.Shift);
    PumpPending();
    if (c.Focused == nullptr) {
      EXPECT_TRUE(Pager->Focused());
      EXPECT_TRUE(Pager->ChangeByKeyPress());
    } else if (String(c.Focused).empty()) {
      EXPECT_TRUE(group->Focused());
    } else {
      EXPECT_TRUE(Buttons[c.Focused]->Focused());
    }
  }
}

// In the minimised ribbon Escape goes back one level as on the ribbon: from
// a compact group's buttons to the pop-up's groups, from the groups to the
// tabs (the pop-up goes with its level), from the tabs out of key-tip mode.
TEST_F(PagerKeys, EscapeInTheMinimisedRibbonGoesBackOneLevel) {
  Build(SampleRibbon());
  TZadEdevAzi* font = ToolBars[1];
  font->SetCompactCaption(u"Font");
  font->SetCompactShortCutHint(u"F");
  font->SetCompact(true);
  ASSERT_TRUE(font->IsCompact());
  Pager->Collaps();
  PumpPending();
  ASSERT_FALSE(Pager->Expanded());
  TapAlt();
  ASSERT_TRUE(Pager->TabShortCutHintShowing());
  Type(Pager->KeyTips().Tips()[0]);  // Home
  ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  const String compactTip = Pager->ShownKeyTip(font->CompactButton());
  ASSERT_FALSE(compactTip.empty());
  Type(compactTip);
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
  ASSERT_NE(font->CompactWindow(), nullptr);
  EXPECT_TRUE(font->CompactWindow()->Visible());

  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  Clock->Advance(10);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
  EXPECT_TRUE(Pager->IsFloatingRibbonShowing()) << "back at the pop-up's groups";
  EXPECT_TRUE(font->CompactButton()->Focused());
  EXPECT_FALSE(Pager->Focused());

  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  Clock->Advance(500);
  PumpPending();
  EXPECT_TRUE(Pager->TabShortCutHintShowing()) << "back at the tabs";
  EXPECT_TRUE(Pager->Focused());
  EXPECT_FALSE(Pager->IsFloatingRibbonShowing()) << "the pop-up went with its level";

  testinput::KeyPress(VK_ESCAPE);
  PumpPending();
  EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  EXPECT_FALSE(Pager->WatchingPresses());
  EXPECT_EQ(ClicksOf(u"Bold"), 0);
}

// Every job by the keyboard alone: Alt, a tab's tip, then a drop-down
// button's tip opens its menu (the key tips gone while it shows); a split
// one's tip runs its button part, as a plain button's does.
TEST_F(PagerKeys, ADropDownButtonsTipOpensItsMenu) {
  struct TCase {
    bool Split;
    int Drops, Clicks;
  } cases[] = {{false, 1, 0}, {true, 0, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Split ? "split" : "whole");
    Fresh();
    Build(SampleRibbon());
    TAdvGlowButton* paste = Buttons[u"Paste"];
    auto* menu = new TPopupMenu(Form.get());
    auto* item = new TMenuItem(Form.get());
    item->SetCaption(u"Paste Special");
    menu->Items()->Add(item);
    paste->SetDropDownButton(true);
    paste->SetDropDownSplit(c.Split);
    paste->SetDropDownMenu(menu);
    bool menuShown = false, tipsGone = false;
    int drops = 0;
    HWND helper = nullptr;
    helper = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      menuShown = ActiveMenuWindow() != nullptr;
      tipsGone = Pager->KeyTips().State() == TKeyTipState::Idle && !Page(0)->ToolBarShortCutShowing() &&
                 (paste->ShortCutHintWindow() == nullptr || !paste->ShortCutHintWindow()->Visible());
      CloseMenus();
    });
    paste->OnDropDown = [&](TObject*) {
      ++drops;
      PostMessage(helper, WM_USER, 0, 0);
    };
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    Type(Pager->ShownKeyTip(paste));
    PumpPending();
    DeallocateHWnd(helper);
    EXPECT_EQ(drops, c.Drops);
    EXPECT_EQ(menuShown, c.Drops == 1) << "the drop-down's menu opened";
    if (c.Drops == 1) {
      EXPECT_TRUE(tipsGone);
    }
    EXPECT_EQ(ClicksOf(u"Paste"), c.Clicks);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  }
}

// A compact group's drop-down opened from the minimised ribbon's pop-up:
// Up and Escape, on the clone or on one of its buttons, go back one level
// to the group's compact button in the pop-up, which stays up; the tabs are
// not entered.
TEST_F(PagerKeys, ACompactDropDownInTheMinimisedRibbonGoesBackToItsButton) {
  Build(SampleRibbon());
  TZadEdevAzi* font = ToolBars[1];
  font->SetCompactCaption(u"Font");
  font->SetCompact(true);
  ASSERT_TRUE(font->IsCompact());
  Pager->Collaps();
  PumpPending();
  struct TCase {
    Word Key;
    bool OnClone;  // the clone holds the focus itself, else its first button
  } cases[] = {{VK_UP, true}, {VK_ESCAPE, true}, {VK_UP, false}, {VK_ESCAPE, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Key) + (c.OnClone ? " on the clone" : " on its button"));
    Edit->SetFocus();
    PumpPending();
    ASSERT_TRUE(Pager->ShowFloatingRibbon());
    PumpPending();
    ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
    Pager->SetChangeByKeyPress(false);
    font->CompactButton()->SetFocus();
    font->CompactButton()->Click();
    PumpPending();
    ASSERT_NE(font->CompactWindow(), nullptr);
    ASSERT_TRUE(font->CompactWindow()->Visible());
    TWinControl* holder = c.OnClone ? static_cast<TWinControl*>(font->SelfClone()) : Buttons[u"Bold"];
    holder->SetFocus();
    PumpPending();
    ASSERT_TRUE(holder->Focused());
    testinput::KeyPress(c.Key);
    PumpPending();
    Clock->Advance(10);
    PumpPending();
    EXPECT_TRUE(Pager->IsFloatingRibbonShowing());
    EXPECT_TRUE(font->CompactButton()->Focused());
    EXPECT_FALSE(Pager->ChangeByKeyPress());
    EXPECT_FALSE(font->CompactWindow()->Visible());
    Pager->HideFloatingRibbon();
    PumpPending();
    Clock->Advance(500);
    PumpPending();
    ASSERT_FALSE(Pager->IsFloatingRibbonShowing());
  }
}


// A group whose first control types text (an edit, an editable combo box)
// takes the focus as its page's tips show; what the user types is still a
// key tip, not text in the box, and Escape still goes back to the tabs.
TEST_F(PagerKeys, AGroupsTextBoxWithTheFocusLeavesTheTipsTheirKeys) {
  struct TCase {
    const char* Name;
    std::function<TWinControl*(TComponent*)> Make;
  };
  const TCase cases[] = {
      {"an edit", [](TComponent* O) -> TWinControl* { return new TEdit(O); }},
      {"a combo box", [](TComponent* O) -> TWinControl* { return new TComboBox(O); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    Build(SampleRibbon());
    TWinControl* box = c.Make(Form.get());
    box->SetBounds(130, 2, 60, 20);
    ToolBars[0]->AddToolBarControl(box);
    box->SetTabOrder(0);
    PumpPending();
    Edit->SetFocus();
    PumpPending();
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    ASSERT_TRUE(box->Focused()) << "the group's first control has the focus";
    const String tip = Pager->ShownKeyTip(Buttons[u"Paste"]);
    ASSERT_EQ(tip, u"V");
    Type(tip);
    EXPECT_EQ(ClicksOf(u"Paste"), 1) << "the tip typed ran its button";
    EXPECT_EQ(box->Caption(), u"") << "the tip was typed into the box";
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);

    Edit->SetFocus();
    PumpPending();
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    ASSERT_TRUE(box->Focused());
    testinput::KeyPress(VK_ESCAPE);
    PumpPending();
    EXPECT_TRUE(Pager->TabShortCutHintShowing()) << "Escape went back to the tabs";
    testinput::KeyPress(VK_ESCAPE);
    PumpPending();
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  }
}

// Below the tabs too, a tip is the character the keyboard in use types,
// never the code of the key that carries it: on a French keyboard the key
// that is A on a US one types "q", and the digit row's 2 types "\u00E9".
TEST_F(PagerKeys, BelowTheTabsATipIsTheCharacterTyped) {
  struct TCase {
    const char* Level;
    Word Key;
    const char16_t* Text;
    const char16_t* Runs;  // the button whose tip is the character typed
  };
  const TCase cases[] = {
      {"groups", Word('A'), u"q", u"Paste"},     {"groups", Word('2'), u"\u00E9", u"Cut"},
      {"drop-down", Word('A'), u"q", u"Bold"},   {"drop-down", Word('2'), u"\u00E9", u"Italic"},
      {"pop-up", Word('A'), u"q", u"Paste"},     {"pop-up", Word('2'), u"\u00E9", u"Cut"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Level) + " " + std::to_string(c.Key));
    Fresh();
    // The buttons the keys' codes would name ("A", "2") beside those whose
    // tips are the characters typed; in the drop-down they are the compact
    // group's.
    const bool dropDown = c.Level == std::string("drop-down");
    const std::vector<TButtonSpec> buttons = {{u"Paste", u"Q"}, {u"Cut", u"\u00C9"}, {u"Abc", u"A"}, {u"Two", u"2"}};
    const std::vector<TButtonSpec> inside = {{u"Bold", u"Q"}, {u"Italic", u"\u00C9"}, {u"Aa", u"A"}, {u"Deux", u"2"}};
    if (dropDown)
      Build({{u"Home", u"H", {{u"Clipboard", buttons}, {u"Font", inside}}}});
    else
      Build({{u"Home", u"H", {{u"Clipboard", buttons}}}});
    if (dropDown) {
      TZadEdevAzi* font = ToolBars[1];
      font->SetCompactCaption(u"Font");
      font->SetCompactShortCutHint(u"F");
      font->SetCompact(true);
      ASSERT_TRUE(font->IsCompact());
    }
    if (c.Level == std::string("pop-up")) {
      Pager->Collaps();
      PumpPending();
    }
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    if (dropDown) {
      Type(u"F");
      ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
    }
    ASSERT_FALSE(Pager->ShownKeyTip(Buttons[c.Runs]).empty());
    testinput::KeyDownText(c.Key, c.Text);
    testinput::KeyUp(c.Key);
    PumpPending();
    for (const auto& [name, n] : Clicks)
      EXPECT_EQ(n, name == c.Runs ? 1 : 0) << std::string(name.begin(), name.end());
    EXPECT_EQ(ClicksOf(c.Runs), 1);
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
  }
}

// The buttons of a compact group's drop-down opened from the minimised
// ribbon's pop-up, run by their tips, may free the button, its group, the
// page, the pager or the form.
TEST_F(PagerKeys, AButtonOfAPopUpsDropDownRunByItsTipMayFreeTheRibbon) {
  for (const char* victim : {"the sender", "its toolbar", "the active page", "the pager", "its form"}) {
    SCOPED_TRACE(victim);
    Fresh();
    Build(SampleRibbon());
    TZadEdevAzi* font = ToolBars[1];
    font->SetCompactCaption(u"Font");
    font->SetCompactShortCutHint(u"F");
    font->SetCompact(true);
    ASSERT_TRUE(font->IsCompact());
    Pager->Collaps();
    PumpPending();
    TapAlt();
    Type(u"H");
    ASSERT_TRUE(Pager->IsFloatingRibbonShowing());
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    Type(Pager->ShownKeyTip(font->CompactButton()));
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
    ASSERT_EQ(Pager->ShownKeyTip(Buttons[u"Italic"]), u"2");
    bool fired = false;
    const std::string v = victim;
    Buttons[u"Italic"]->OnClick = [this, &fired, v](TObject* Sender) {
      if (fired) return;
      fired = true;
      FreeVictim(v, Sender);
    };
    Type(u"2");
    Settle();
    EXPECT_TRUE(fired) << "the button did not run";
    if (Form != nullptr && Pager != nullptr) {
      EXPECT_FALSE(Pager->IsFloatingRibbonShowing());
      EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
      TapAlt();
      testinput::KeyPress(VK_ESCAPE);
      Settle();
    }
  }
}

// The first click while the tips of a compact group's drop-down or of the
// minimised ribbon's pop-up show ends them and runs the button clicked.
TEST_F(PagerKeys, AClickBelowTheTabsRunsTheButtonAtTheFirstPress) {
  struct TCase {
    const char* Name;
    bool Minimised;
    bool DropDown;  // at the compact group's buttons, else the groups'
    const char16_t* Clicked;
  };
  const TCase cases[] = {
      {"drop-down on the ribbon", false, true, u"Italic"},
      {"pop-up's groups", true, false, u"Cut"},
      {"drop-down in the pop-up", true, true, u"Italic"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    Build(SampleRibbon());
    TZadEdevAzi* font = ToolBars[1];
    font->SetCompactCaption(u"Font");
    font->SetCompactShortCutHint(u"F");
    font->SetCompact(true);
    ASSERT_TRUE(font->IsCompact());
    if (c.Minimised) {
      Pager->Collaps();
      PumpPending();
    }
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    if (c.DropDown) {
      Type(Pager->ShownKeyTip(font->CompactButton()));
      ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
    }
    TAdvGlowButton* b = Buttons[c.Clicked];
    ASSERT_TRUE(b->Showing());
    ASSERT_FALSE(Pager->ShownKeyTip(b).empty());
    testinput::Click(b, TPoint{b->Width() / 2, b->Height() / 2});
    PumpPending();
    EXPECT_EQ(ClicksOf(c.Clicked), 1) << "the first click ran its button";
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    EXPECT_FALSE(Pager->WatchingPresses());
    EXPECT_FALSE(b->ShortCutHintWindow() != nullptr && b->ShortCutHintWindow()->Visible());
  }
}


// The user goes to another window while the tips of a level below the tabs
// show (the groups', a compact group's drop-down, the minimised ribbon's
// pop-up): the level ends there, and what the user types in the other
// window is text for it, not a tip of the ribbon left.
TEST_F(PagerKeys, AnotherWindowTakenWhileALevelBelowTheTabsShowsEndsIt) {
  struct TCase {
    const char* Name;
    bool Minimised;
    bool DropDown;  // at the compact group's buttons, else the groups'
  };
  const TCase cases[] = {
      {"groups on the ribbon", false, false},
      {"drop-down on the ribbon", false, true},
      {"pop-up's groups", true, false},
      {"drop-down in the pop-up", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    Build(SampleRibbon());
    TZadEdevAzi* font = ToolBars[1];
    font->SetCompactCaption(u"Font");
    font->SetCompactShortCutHint(u"F");
    font->SetCompact(true);
    ASSERT_TRUE(font->IsCompact());
    if (c.Minimised) {
      Pager->Collaps();
      PumpPending();
    }
    TapAlt();
    Type(u"H");
    ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::ToolBars);
    if (c.DropDown) {
      Type(Pager->ShownKeyTip(font->CompactButton()));
      ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
    }
    auto other = std::make_unique<TForm>(nullptr);
    other->AfterConstruction();
    other->SetBounds(650, 0, 300, 200);
    auto* edit = new TEdit(other.get());
    edit->SetParent(other.get());
    edit->SetBounds(10, 10, 100, 20);
    other->Show();
    PumpPending();
    testinput::SystemActivate(other.get());
    edit->SetFocus();
    Settle();
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle) << "the level stays with the window left";
    EXPECT_FALSE(Pager->WatchingPresses());
    for (const char16_t* name : {u"Paste", u"Cut", u"Bold", u"Italic"}) {
      TShortCutHintWindow* w = Buttons[name]->ShortCutHintWindow();
      EXPECT_FALSE(w != nullptr && w->HandleAllocated() && IsWindowVisible(w->Handle()))
          << StringToUtf8(name) << "'s tip still shows";
    }
    // "X" and "2": the tips of Cut and Italic in the window left.
    Type(u"X2");
    Settle();
    EXPECT_EQ(edit->Caption(), u"x2") << "the keys typed went elsewhere";
    EXPECT_EQ(ClicksOf(u"Cut"), 0);
    EXPECT_EQ(ClicksOf(u"Italic"), 0);
    // Back in the ribbon's window with no tips showing, the same keys run
    // nothing there either.
    other.reset();
    testinput::SystemActivate(Form.get());
    Settle();
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
    Type(u"X2");
    Settle();
    EXPECT_EQ(ClicksOf(u"Cut"), 0) << "a key without a tip in sight ran a button";
    EXPECT_EQ(ClicksOf(u"Italic"), 0) << "a key without a tip in sight ran a button";
  }
}

// Backspace, like every key that types no tip, ends the tips at any level;
// Escape is the key that goes back one level.
TEST_F(PagerKeys, BackspaceEndsTheTipsAtEveryLevel) {
  struct TCase {
    const char* Name;
    const char16_t* Typed;  // the keys that lead to the level
  };
  const TCase cases[] = {{"tabs", u""}, {"groups", u"H"}, {"drop-down", u"HG"}, {"drop-down, half a tip typed", u"HGF"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    Build(SampleRibbon());
    TZadEdevAzi* font = ToolBars[1];
    font->SetCompactCaption(u"Font");
    font->SetCompactShortCutHint(u"G");
    font->SetCompact(true);
    ASSERT_TRUE(font->IsCompact());
    TapAlt();
    Type(c.Typed);
    ASSERT_EQ(Pager->KeyTips().State(), TKeyTipState::Showing);
    testinput::KeyPress(VK_BACK);
    Settle();
    EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
    EXPECT_FALSE(Pager->TabShortCutHintShowing());
    EXPECT_FALSE(Pager->WatchingPresses());
    for (const auto& [name, n] : Clicks) EXPECT_EQ(n, 0) << StringToUtf8(name);
  }
}


// A quick-access button run by its tip at the tabs' level may free itself,
// the quick-access toolbar, the pager or the form from its OnClick.
TEST_F(PagerKeys, AQuickAccessButtonRunByItsTipMayFreeTheRibbon) {
  for (const char* victim : {"the sender", "the quick-access toolbar", "the pager", "its form"}) {
    SCOPED_TRACE(victim);
    Fresh();
    auto* qat = new TAdvQuickAccessToolBar(Form.get());
    qat->SetParent(Pager);
    auto* b = new TAdvGlowButton(Form.get());
    b->SetBounds(0, 0, 22, 20);
    b->SetShortCutHint(u"1");
    qat->AddToolBarControl(b);
    Build(SampleRibbon());
    bool fired = false;
    const std::string v = victim;
    b->OnClick = [this, &fired, v, qat](TObject* Sender) {
      if (fired) return;
      fired = true;
      if (v == "the quick-access toolbar")
        delete qat;
      else
        FreeVictim(v, Sender);
    };
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    Type(u"1");
    Settle();
    EXPECT_TRUE(fired) << "the button did not run";
    if (Form != nullptr && Pager != nullptr) {
      EXPECT_EQ(Pager->KeyTips().State(), TKeyTipState::Idle);
      EXPECT_FALSE(Pager->WatchingPresses());
      TapAlt();
      testinput::KeyPress(VK_ESCAPE);
      Settle();
    }
  }
}

// The tips of a compact group's drop-down are badges over its buttons too,
// at every resolution.
TEST_P(PagerKeyTipBadges, ADropDownsTipsShowOverItsButtons) {
  Build(SampleRibbon());
  TZadEdevAzi* font = ToolBars[1];
  font->SetCompactCaption(u"Font");
  font->SetCompactShortCutHint(u"F");
  font->SetCompact(true);
  ASSERT_TRUE(font->IsCompact());
  TapAlt();
  Type(u"HF");
  ASSERT_EQ(Pager->KeyTips().Level(), TKeyTipLevel::Buttons);
  for (const char16_t* name : {u"Bold", u"Italic", u"FontFace", u"FontSize"}) {
    SCOPED_TRACE(StringToUtf8(name));
    TAdvGlowButton* b = Buttons[name];
    ASSERT_TRUE(b->Showing());
    ExpectBadge(b->ShortCutHintWindow(), b->ClientToScreen(TPoint{b->Width() / 2, 0}));
  }
}

}  // namespace
}  // namespace ribbon
