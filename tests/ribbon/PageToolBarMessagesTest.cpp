// Window messages of toolbars on a ribbon page: the arrangement of the first
// showing, the hover fade ending with the window, the hints of disabled
// buttons as the pager allows them, and the form with a main menu laying
// itself out again when a compact window hides.
#include <memory>

#include "controls/AdvGlowButton.h"
#include "controls/GlowButtonPainter.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "tests/ribbon/PagerFixture.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/CompactWindow.h"

namespace ribbon {
namespace {

using toolbar::TZadEdevAzi;

class PageToolBarMessages : public PagerFixture {
 protected:
  void SetUp() override {
    toolbar::InitializeToolBarShared();  // the registered window messages
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
  }
  void TearDown() override {
    PagerFixture::TearDown();
    Clock.reset();
  }
  // A loaded toolbar of N glow buttons on page 0 (pages made first).
  TZadEdevAzi* AddToolBar(int N) {
    TZadEdevAzi* tb = Page(0)->CreateZadEdevAzi();
    tb->SetName(u"Tools");
    tb->SetCaption(u"Tools");
    tb->SetCompactCaption(u"Tools");
    for (int i = 0; i < N; ++i) {
      auto* b = new TAdvGlowButton(Form.get());
      b->SetName(u"B" + IntToStr(i + 1));
      b->SetCaption(u"B" + IntToStr(i + 1));
      b->SetBounds(2 + 42 * i, 2, 40, 22);
      tb->AddToolBarControl(b);
      Buttons.push_back(b);
    }
    tb->SetAutoSize(true);
    tb->Loaded();
    Page(0)->ArrangeToolBars();
    return tb;
  }
  // Moves a button without the toolbar being told (its alignment held off).
  static void Misplace(TZadEdevAzi* Tb, TControl* C, Integer Left) {
    Tb->DisableAlign();
    C->SetLeft(Left);
    Tb->EnableAlign();
  }

  std::unique_ptr<TVirtualClock> Clock;
  std::vector<TAdvGlowButton*> Buttons;
};

TEST_F(PageToolBarMessages, FirstShowingOnAPageArrangesOnceOnly) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(2);
  TAdvGlowButton* b = Buttons[1];
  const Integer placed = b->Left();
  Misplace(tb, b, placed + 150);
  ASSERT_EQ(b->Left(), placed + 150);  // nothing arranged it back yet
  ASSERT_FALSE(tb->Showing());

  Form->Show();
  PumpPending();
  ASSERT_TRUE(tb->Showing());
  EXPECT_EQ(b->Left(), placed);

  // Later showings leave the arrangement alone: hidden, then shown again.
  Misplace(tb, b, placed + 150);
  tb->SetVisible(false);
  PumpPending();
  ASSERT_FALSE(tb->Showing());
  tb->SetVisible(true);
  PumpPending();
  ASSERT_TRUE(tb->Showing());
  EXPECT_EQ(b->Left(), placed + 150);
}

TEST_F(PageToolBarMessages, HoverFadeEndsWithTheWindow) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(2);
  Form->Show();
  PumpPending();
  tb->CurrentToolBarStyler()->ColorHot()->SetColor(clYellow);
  const Cardinal speed = Cardinal(GlowSpeed);
  ASSERT_GT(speed, 0u);
  tb->Perform(CM_MOUSEENTER, 0, 0);
  Clock->Advance(speed);
  ASSERT_TRUE(tb->HoverTimerRunning());
  ASSERT_EQ(tb->HoverStep(), 20);

  // Off the page: the window goes, and the fade with it.
  tb->SetParent(nullptr);
  ASSERT_FALSE(tb->HandleAllocated());
  EXPECT_FALSE(tb->HoverTimerRunning());
  const Integer step = tb->HoverStep();
  Clock->Advance(speed * 20);
  PumpPending();
  EXPECT_EQ(tb->HoverStep(), step);
  EXPECT_FALSE(tb->HoverTimerRunning());
  delete tb;
  Clock->Advance(speed * 5);
  PumpPending();
}

TEST_F(PageToolBarMessages, DisabledButtonShowsItsHintWhenThePagerAllows) {
  struct Row {
    bool PagerSetting, Enabled;
    String Want;
  };
  const Row rows[] = {
      {true, false, u"Paste the text"},
      {false, false, u""},
      {true, true, u""},  // an enabled button shows its own hint itself
  };
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(2);
  TAdvGlowButton* b = Buttons[1];
  b->SetHint(u"Paste the text");
  b->SetShowHint(true);
  Form->Show();
  PumpPending();
  const TPoint on{b->Left() + 5, b->Top() + 5};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.PagerSetting);
    SCOPED_TRACE(r.Enabled);
    Pager->SetShowDisabledControlsHint(r.PagerSetting);
    b->SetEnabled(r.Enabled);
    EXPECT_EQ(Page(0)->PagerShowsDisabledControlsHint(), r.PagerSetting);
    // Away from the button, then over it.
    tb->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint{1, 1}));
    tb->Perform(WM_MOUSEMOVE, 0, PointToLParam(on));
    THintInfo info;
    info.CursorPos = on;
    tb->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, r.Want);
    if (!r.Want.empty()) {
      EXPECT_EQ(info.HintControl, b);
    }
  }
}

TEST_F(PageToolBarMessages, CompactWindowAsksThePageOfItsToolBarForDisabledHints) {
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(3);
  TAdvGlowButton* b = Buttons[1];
  b->SetHint(u"Paste the text");
  b->SetShowHint(true);
  b->SetEnabled(false);
  Form->Show();
  PumpPending();
  tb->SetCompact(true);
  tb->CompactButtonClick(nullptr);
  PumpPending();
  toolbar::TAdvCustomToolBar* clone = tb->SelfClone();
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(b->Parent(), clone);
  const TPoint on{b->Left() + 5, b->Top() + 5};
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    Pager->SetShowDisabledControlsHint(allowed);
    clone->Perform(WM_MOUSEMOVE, 0, PointToLParam(TPoint{0, 0}));
    clone->Perform(WM_MOUSEMOVE, 0, PointToLParam(on));
    THintInfo info;
    info.CursorPos = on;
    clone->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintStr, allowed ? String(u"Paste the text") : String());
  }
  tb->HideCompactWindow();
  PumpPending();
}

TEST_F(PageToolBarMessages, HiddenCompactWindowLaysOutTheFormsMenuBar) {
  Integer barItemWidth = 40;
  auto* menu = new TMainMenu(Form.get());
  menu->SetOwnerDraw(true);
  auto* file = new TMenuItem(Form.get());
  file->SetCaption(u"File");
  file->OnMeasureItem = [&barItemWidth](TObject*, TCanvas*, Integer& W, Integer& H) {
    W = barItemWidth;
    H = 20;
  };
  menu->Items()->Add(file);
  Form->SetMenu(menu);
  MakePages(1);
  TZadEdevAzi* tb = AddToolBar(3);
  Form->Show();
  PumpPending();
  const Integer before = MenuBarItemRect(Form.get(), file).Width();
  ASSERT_GT(before, 0);

  // The item would measure wider now; the bar does not know yet.
  barItemWidth = 90;
  tb->SetCompact(true);
  ASSERT_TRUE(tb->IsCompact());
  tb->CompactButtonClick(nullptr);
  PumpPending();
  ASSERT_NE(tb->CompactWindow(), nullptr);
  ASSERT_TRUE(tb->CompactWindow()->Visible());
  ASSERT_EQ(MenuBarItemRect(Form.get(), file).Width(), before);

  tb->HideCompactWindow();
  PumpPending();
  EXPECT_EQ(MenuBarItemRect(Form.get(), file).Width(), before + 50);
  Form->SetMenu(nullptr);
}

}  // namespace
}  // namespace ribbon
