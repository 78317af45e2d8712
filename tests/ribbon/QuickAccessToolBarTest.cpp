// The quick-access toolbar on a pager: its parent rule, the overflow of real
// controls as the form narrows and widens, the overflow window with the
// hidden controls and the customize button last, and the small arrow
// button's click rule.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PagerFixture.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/testing/Input.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ControlLimits.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/ToolBarText.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/ZadEdevAziForm.h"
#include "platform/theme/UxTheme.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {
namespace {

class QuickAccess : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    MakePages(2);
    Qat = new TAdvQuickAccessToolBar(Form.get());
    Qat->SetParent(Pager);
  }
  // Owned by the form, or with Owned false by no component (their parent
  // frees them).
  void AddButtons(int N, Integer W = 22, bool Owned = true) {
    for (int i = 0; i < N; ++i) {
      auto* b = new TAdvGlowButton(Owned ? Form.get() : nullptr);
      b->SetBounds(i * W, 0, W, 20);
      Qat->AddToolBarControl(b);
      b->SetBounds(b->Left(), b->Top(), W, 20);
      Buttons.push_back(b);
    }
  }
  // Every content control shown or hidden once; the shown ones inside the room.
  void ExpectSound() {
    std::vector<TControl*> all = Qat->ShownControls();
    all.insert(all.end(), Qat->HiddenControls().begin(), Qat->HiddenControls().end());
    ASSERT_EQ(all.size(), Buttons.size());
    for (TControl* b : Buttons) EXPECT_EQ(std::count(all.begin(), all.end(), b), 1);
    TQATLayout probe;
    probe.Look = Qat->Look();
    probe.Width = Qat->Width();
    probe.Height = Qat->Height();
    const Integer right = QATOverflowRight(probe);
    Integer x = -1;
    for (TControl* c : Qat->ShownControls()) {
      EXPECT_LE(c->Left() + c->Width(), right);
      EXPECT_GE(c->Left(), x);
      EXPECT_GE(c->Top(), 0);
      x = c->Left() + c->Width();
    }
    for (TControl* c : Qat->HiddenControls()) {
      if (c->Parent() == Qat) {
        EXPECT_LT(c->Top() + c->Height(), 1);
      }
    }
    const bool scroll = Qat->ScrollButton() != nullptr && Qat->ScrollButton()->Visible();
    EXPECT_EQ(scroll, !Qat->HiddenControls().empty());
    // A small button shows on the toolbar and clear of every shown control.
    for (TAdvVistaButton* b : {Qat->ScrollButton(), Qat->CustomizeButton()}) {
      if (b == nullptr || !b->Visible() || b->Parent() != Qat) continue;
      EXPECT_GE(b->Left(), 0);
      EXPECT_LE(b->Left() + b->Width(), Qat->Width());
      for (TControl* c : Qat->ShownControls())
        EXPECT_TRUE(c->Left() + c->Width() <= b->Left() || b->Left() + b->Width() <= c->Left())
            << "a shown control under the small button at " << b->Left();
    }
    if (scroll && Qat->CustomizeButton() != nullptr && Qat->CustomizeButton()->Parent() == Qat) {
      EXPECT_FALSE(Qat->CustomizeButton()->Visible());
    }
  }
  void SetFormWidth(Integer W) {
    Form->SetBounds(0, 0, W, 200);
    Pager->SetBounds(0, 0, W, Pager->Height());
    Qat->UpdateSize();
    Qat->UpdateHiddenControls();
  }
  // The widest form where the images Big leave some controls waiting and
  // no images leave none (0 if there is none); the toolbar ends with no
  // images.
  Integer WidthWhereOnlyImagesOverflow(TCustomImageList* Big) {
    for (Integer w = 1400; w > 100; w -= 10) {
      SetFormWidth(w);
      Qat->SetImages(Big);
      const bool waits = !Qat->HiddenControls().empty();
      Qat->SetImages(nullptr);
      if (waits && Qat->HiddenControls().empty()) return w;
    }
    return 0;
  }
  // A fresh toolbar of 18 buttons with the customize option on a 400 px
  // form: some wait, and the overflow window is open through a press of
  // the scroll button (which stays pressed while the window shows).
  void OpenOverflowWithCustomizeOption() {
    TearDown();
    SetUp();
    Buttons.clear();
    AddButtons(18, 22, false);
    Qat->SetShowCustomizeOption(true);
    Form->Show();
    PumpPending();
    SetFormWidth(400);
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    TAdvVistaButton* scroll = Qat->ScrollButton();
    ASSERT_TRUE(scroll != nullptr && scroll->Visible());
    testinput::Click(scroll, TPoint{scroll->Width() / 2, scroll->Height() / 2});
    ASSERT_TRUE(Qat->OverflowWindow()->Visible());
    ASSERT_TRUE(scroll->Down());
    ASSERT_EQ(Qat->CustomizeButton()->Parent(), Qat->OverflowWindowPanel());
  }
  TAdvQuickAccessToolBar* Qat = nullptr;
  std::vector<TAdvGlowButton*> Buttons;
};

TEST_F(QuickAccess, OnlyAPagerIsAParent) {
  auto* q = new TAdvQuickAccessToolBar(Form.get());
  try {
    q->SetParent(Form.get());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid Parent");
  }
  q->SetParent(nullptr);
  // Not on a ribbon form: no glass drawing.
  EXPECT_FALSE(Qat->IsAeroVista());
}

TEST_F(QuickAccess, NarrowingHidesTheRightmostAndWideningBringsThemBackInOrder) {
  AddButtons(12);
  Qat->SetShowCustomizeOption(true);
  SetFormWidth(1400);
  ExpectSound();
  EXPECT_TRUE(Qat->HiddenControls().empty());
  EXPECT_TRUE(Qat->CustomizeButton()->Visible());

  SetFormWidth(400);
  ExpectSound();
  ASSERT_FALSE(Qat->HiddenControls().empty());
  // The hidden ones are the rightmost, in their order.
  const size_t shown = Qat->ShownControls().size();
  for (size_t k = 0; k < Qat->HiddenControls().size(); ++k)
    EXPECT_EQ(Qat->HiddenControls()[k], Buttons[shown + k]);
  EXPECT_FALSE(Qat->CustomizeButton()->Visible());

  for (Integer w = 400; w <= 1400; w += 7) {
    const size_t before = Qat->ShownControls().size();
    SetFormWidth(w);
    ExpectSound();
    ASSERT_GE(Qat->ShownControls().size(), before) << w;
    for (size_t k = 0; k < Qat->ShownControls().size(); ++k) EXPECT_EQ(Qat->ShownControls()[k], Buttons[k]);
  }
  EXPECT_TRUE(Qat->HiddenControls().empty());
  EXPECT_FALSE(Qat->ScrollButton()->Visible());
  EXPECT_TRUE(Qat->CustomizeButton()->Visible());
  EXPECT_EQ(Qat->CustomizeButton()->Parent(), Qat);
}

// Every preset of the office styler (which picks the classic, scenic or
// flat Office look, with or without the glass flag) in the caption row:
// with room to spare every control shows, none under the customize button,
// and narrowing and widening keep the toolbar sound.
TEST_F(QuickAccess, EveryPresetShowsEveryControlWithRoomAndKeepsThemClearOfTheSmallButtons) {
  AddButtons(6);
  Qat->SetShowCustomizeOption(true);
  auto* styler = new toolbar::TZadEdevAziOfficeStyler(Form.get());
  Pager->SetToolBarStyler(styler);
  for (int preset = toolbar::bsOffice2003Blue; preset <= toolbar::bsOffice2019Black; ++preset) {
    for (bool glassFlag : {false, true}) {
      SCOPED_TRACE(testing::Message() << "preset " << preset << (glassFlag ? ", glass flag" : ""));
      gdiplus::SetGlassFlag(glassFlag);
      styler->SetStyle(toolbar::TToolBarStyle(preset));
      SetFormWidth(1400);
      ExpectSound();
      EXPECT_TRUE(Qat->HiddenControls().empty()) << "width " << Qat->Width();
      EXPECT_TRUE(Qat->CustomizeButton()->Visible());
      for (Integer w = 1400; w >= 300; w -= 37) {
        SetFormWidth(w);
        ExpectSound();
      }
      for (Integer w = 300; w <= 1400; w += 29) {
        SetFormWidth(w);
        ExpectSound();
      }
      EXPECT_TRUE(Qat->HiddenControls().empty());
    }
  }
  gdiplus::SetGlassFlag(false);
  Pager->SetToolBarStyler(nullptr);
}

TEST_F(QuickAccess, OverflowWindowListsTheHiddenControlsThenTheCustomizeButton) {
  AddButtons(12);
  Qat->SetShowCustomizeOption(true);
  SetFormWidth(400);
  ASSERT_FALSE(Qat->HiddenControls().empty());
  const std::vector<TControl*> hidden = Qat->HiddenControls();
  Qat->ShowOverflowWindow(0, 0, false);
  toolbar::TControlSelectorPanel* panel = Qat->OverflowWindowPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->ControlListCount(), Integer(hidden.size() + 1));
  for (size_t k = 0; k < hidden.size(); ++k) EXPECT_EQ(panel->ListedControl(Integer(k)), hidden[k]);
  EXPECT_EQ(panel->ListedControl(Integer(hidden.size())), Qat->CustomizeButton());
  EXPECT_TRUE(Qat->OverflowWindow()->Visible());
  Qat->HideOverflowWindow();
  EXPECT_FALSE(Qat->OverflowWindow()->Visible());

  // Widening brings the controls home from the panel.
  SetFormWidth(1400);
  ExpectSound();
  for (TAdvGlowButton* b : Buttons) EXPECT_EQ(b->Parent(), Qat);
  EXPECT_EQ(Qat->CustomizeButton()->Parent(), Qat);
  EXPECT_TRUE(Qat->CustomizeButton()->Visible());
}

// Clear frees the content, shown and hidden, and answers the controls it
// left alive: a hidden control the application took out of the overflow
// panel meanwhile (to another parent or to none) is not the toolbar's to
// free. A hidden control freed by the
// application meanwhile is not freed twice.
TEST_F(QuickAccess, ClearFreesTheContentAndAnswersWhatItLeftAlive) {
  // No owner: the toolbar hears of a freed control only by free notification.
  // More than fit at 400 pixels beside a caption without text.
  AddButtons(18, 22, false);
  Qat->SetShowCustomizeOption(true);
  SetFormWidth(400);
  ASSERT_GE(Qat->HiddenControls().size(), 4u);
  // The overflow window takes the hidden controls into its panel.
  Qat->ShowOverflowWindow(0, 0, false);
  const std::vector<TControl*> hidden = Qat->HiddenControls();
  ASSERT_EQ(hidden[0]->Parent(), Qat->OverflowWindowPanel());
  Qat->HideOverflowWindow();
  TControl* moved = hidden[0];
  moved->SetParent(Form.get());
  delete hidden[1];
  TControl* detached = hidden[3];
  detached->SetParent(nullptr);
  TDestroyWatch shown(Qat->ShownControls().front());
  TDestroyWatch hiddenInPanel(hidden[2]);

  std::vector<TControl*> left = Qat->Clear();
  std::sort(left.begin(), left.end());
  std::vector<TControl*> expected{moved, detached};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(moved->Parent(), Form.get()) << "the moved control lives on where it went";
  EXPECT_TRUE(Qat->ShownControls().empty());
  EXPECT_TRUE(Qat->HiddenControls().empty());
  EXPECT_TRUE(shown.Gone());
  EXPECT_TRUE(hiddenInPanel.Gone());
  for (Integer i = 0; i < Qat->ControlCount(); ++i) {
    TControl* c = Qat->Controls(i);
    EXPECT_TRUE(c == Qat->CustomizeButton() || c == Qat->ScrollButton() || c == Qat->OverflowWindow())
        << "only the toolbar's own parts stay: " << StringToUtf8(c->ClassName());
  }
  EXPECT_TRUE(Qat->CustomizeButton()->Visible()) << "the customize button comes back";
  EXPECT_TRUE(Qat->ScrollButton() == nullptr || !Qat->ScrollButton()->Visible());
  // Nothing left to free: the answer is empty.
  EXPECT_TRUE(Qat->Clear().empty());
  delete moved;
  delete detached;
}

// A glow button the toolbar took keeps nothing of it once it left: moved off
// the toolbar, taken out of it, or moved out of the overflow window, and
// the toolbar freed, its click reaches only its own handler.
TEST_F(QuickAccess, AGlowButtonThatLeftKeepsNothingOfAFreedToolBar) {
  for (const char* how : {"moved off", "removed", "moved out of the overflow window"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    Buttons.clear();
    AddButtons(18);
    Qat->SetShowCustomizeOption(true);
    SetFormWidth(400);
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    auto* glow = static_cast<TAdvGlowButton*>(Buttons.front());
    if (std::string(how) == "moved off") {
      glow->SetParent(Form.get());
    } else if (std::string(how) == "removed") {
      Qat->RemoveControl(glow);
      glow->SetParent(Form.get());
    } else {
      Qat->ShowOverflowWindow(0, 0, false);
      glow = static_cast<TAdvGlowButton*>(Qat->HiddenControls().front());
      ASSERT_EQ(glow->Parent(), Qat->OverflowWindowPanel());
      Qat->HideOverflowWindow();
      glow->SetParent(Form.get());
    }
    int clicks = 0;
    glow->OnClick = [&clicks](TObject*) { ++clicks; };
    delete Qat;
    Qat = nullptr;
    glow->Click();
    EXPECT_EQ(clicks, 1);
  }
}

// A hidden control with no owner is watched for two reasons: the hidden
// list, and the hint of the disabled control under the pointer. The
// pointer moving on leaves the first watch in place: freed while it waits in
// the overflow panel, the control leaves the hidden list. One given back by
// Clear is not the hint's control any more.
TEST_F(QuickAccess, AHiddenControlStaysWatchedWhenTheHintMovesOn) {
  for (const char* how : {"freed while hidden", "given back by Clear, then freed"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    Buttons.clear();
    AddButtons(12, 22, false);
    Pager->SetShowDisabledControlsHint(true);
    SetFormWidth(1400);
    ASSERT_TRUE(Qat->HiddenControls().empty());
    TControl* last = Buttons.back();
    last->SetEnabled(false);
    Qat->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(last->Left() + 2, last->Top() + 2));
    ASSERT_EQ(Qat->HintCtrl(), last);
    SetFormWidth(400);
    ASSERT_NE(std::find(Qat->HiddenControls().begin(), Qat->HiddenControls().end(), last),
              Qat->HiddenControls().end());
    // It waits in the overflow panel, where the toolbar does not see it leave.
    Qat->ShowOverflowWindow(0, 0, false);
    ASSERT_EQ(last->Parent(), Qat->OverflowWindowPanel());
    Qat->HideOverflowWindow();
    if (std::string(how) == "freed while hidden") {
      // The pointer moves on to the first control.
      Qat->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(Buttons.front()->Left() + 2, Buttons.front()->Top() + 2));
      ASSERT_NE(Qat->HintCtrl(), last);
      delete last;
      // Compared by address only: it went.
      const std::vector<TControl*> hidden = Qat->HiddenControls();
      EXPECT_EQ(std::find(hidden.begin(), hidden.end(), last), hidden.end());
    } else {
      // Still the hint's control, the application takes it out of the panel.
      ASSERT_EQ(Qat->HintCtrl(), last);
      last->SetParent(Form.get());
      const std::vector<TControl*> left = Qat->Clear();
      EXPECT_NE(std::find(left.begin(), left.end(), last), left.end());
      delete last;
      EXPECT_NE(Qat->HintCtrl(), last);
    }
  }
}

// The update count follows BeginUpdate and EndUpdate whatever the
// toolbar's visibility: a toolbar hidden or shown in between still lays
// itself out at the last EndUpdate, and never before.
TEST_F(QuickAccess, UpdateNestingCountsWhateverTheVisibility) {
  struct TCase {
    const char* Name;
    bool VisibleAtBegin, VisibleAtEnd;
  };
  const TCase cases[] = {
      {"visible throughout", true, true},
      {"hidden in between", true, false},
      {"shown in between", false, true},
      {"hidden throughout", false, false},
  };
  AddButtons(12);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetFormWidth(1400);
    ASSERT_TRUE(Qat->HiddenControls().empty());
    Qat->SetVisible(c.VisibleAtBegin);
    Qat->BeginUpdate();
    Qat->BeginUpdate();
    Qat->SetVisible(c.VisibleAtEnd);
    SetFormWidth(400);
    EXPECT_TRUE(Qat->HiddenControls().empty()) << "no layout while updating";
    Qat->EndUpdate();
    EXPECT_TRUE(Qat->HiddenControls().empty()) << "one EndUpdate still to come";
    Qat->EndUpdate();
    EXPECT_FALSE(Qat->HiddenControls().empty()) << "the last EndUpdate lays the toolbar out";
    ExpectSound();
    // An EndUpdate too many changes nothing.
    Qat->EndUpdate();
    SetFormWidth(1400);
    EXPECT_TRUE(Qat->HiddenControls().empty());
    Qat->SetVisible(true);
  }
}

TEST_F(QuickAccess, EmptyOverflowShowsNothing) {
  AddButtons(2);
  SetFormWidth(1400);
  Qat->ShowOverflowWindow(0, 0, false);
  ASSERT_NE(Qat->OverflowWindow(), nullptr);
  EXPECT_FALSE(Qat->OverflowWindow()->Visible());
}

// A new caption height or tab row moves the toolbar to its new place in
// the caption row at once.
TEST_F(QuickAccess, CaptionAndTabRowChangesLayTheToolBarOutAgain) {
  AddButtons(3);
  SetFormWidth(900);
  auto expectAtItsPlace = [&] {
    const TRect r = QuickAccessReservedRect(Pager, false);
    EXPECT_EQ(Qat->Top(), r.Top);
    EXPECT_EQ(Qat->Height(), r.Height());
  };
  expectAtItsPlace();
  const Integer before = Qat->Top();
  Pager->Caption()->SetHeight(40);
  ASSERT_NE(QuickAccessReservedRect(Pager, false).Top, before);
  expectAtItsPlace();
  Pager->TabSettings()->SetStartMargin(90);
  expectAtItsPlace();
  EXPECT_EQ(Qat->Left(), QuickAccessReservedRect(Pager, false).Left);
}

// New images size the toolbar's buttons twice (before and after the
// toolbar's own height follows the images) and redraw their hot shades.
TEST_F(QuickAccess, NewImagesSizeTheButtonsAgainAndRedrawTheirShades) {
  auto* images = new TImageList(Form.get());
  images->SetSize(24, 24);
  TBitmap pic;
  pic.SetSize(24, 24);
  pic.Canvas()->Brush()->SetColor(0x0000FF);
  pic.Canvas()->FillRect(TRect{4, 4, 20, 20});
  images->Add(&pic, nullptr);
  auto* b = new toolbar::TZadEdevAziButton(Form.get());
  b->SetImageIndex(0);
  Qat->AddToolBarControl(b);
  SetFormWidth(900);
  ASSERT_TRUE(b->GlyphShade()->Empty());
  Qat->SetImages(images);
  EXPECT_FALSE(b->GlyphShade()->Empty());
  // The button takes the size it measures now, in the toolbar's new height.
  const Integer w = b->Width(), h = b->Height();
  b->AdjustSize();
  EXPECT_EQ(b->Width(), w);
  EXPECT_EQ(b->Height(), h);
}

// A toolbar button on the quick-access toolbar keeps a 1-pixel margin
// around its picture (4 elsewhere). There the margin counts twice on each
// side: a 16-pixel picture makes it 20 wide at 96 PPI (32 with 4).
TEST_F(QuickAccess, AToolBarButtonJoiningKeepsANarrowMargin) {
  auto* b = new toolbar::TZadEdevAziButton(Form.get());
  b->Glyph()->SetSize(16, 16);
  b->Glyph()->Canvas()->Brush()->SetColor(0x0000FF);
  b->Glyph()->Canvas()->FillRect(TRect{0, 0, 16, 16});
  ASSERT_EQ(b->OffSet(), 4);
  Qat->AddToolBarControl(b);
  EXPECT_EQ(b->OffSet(), 1);
  EXPECT_EQ(b->Width(), 16 + 4 * 1);
}

// A control that leaves the toolbar leaves no gap: the ones after it move up.
TEST_F(QuickAccess, AControlLeavingClosesTheRow) {
  AddButtons(3);
  SetFormWidth(900);
  const Integer second = Buttons[1]->Left();
  Buttons[1]->SetParent(nullptr);
  EXPECT_EQ(Buttons[2]->Left(), second);
  EXPECT_EQ(Qat->ShownControls().size(), 2u);
  delete Buttons[1];
}

// A shown control leaving while others wait in the overflow: the room it
// leaves takes them back, leftmost first, and the toolbar stays sound.
TEST_F(QuickAccess, AControlLeavingMakesRoomForTheHiddenOnes) {
  AddButtons(12);
  Qat->SetShowCustomizeOption(true);
  Form->Show();
  PumpPending();
  SetFormWidth(330);
  ASSERT_GE(Qat->HiddenControls().size(), 2u);
  ASSERT_GE(Qat->ShownControls().size(), 2u);
  struct Case {
    const char* Name;
    bool Free;  // else taken off the toolbar
  };
  for (const Case& c : {Case{"taken off", false}, Case{"freed", true}}) {
    SCOPED_TRACE(c.Name);
    TControl* first = Qat->HiddenControls().front();
    const size_t shown = Qat->ShownControls().size();
    auto* gone = static_cast<TAdvGlowButton*>(Qat->ShownControls().front());
    Buttons.erase(std::find(Buttons.begin(), Buttons.end(), gone));
    if (c.Free) {
      delete gone;
    } else {
      gone->SetParent(nullptr);
      delete gone;
    }
    PumpPending();
    ExpectSound();
    EXPECT_EQ(Qat->ShownControls().size(), shown) << "the room it left stays empty";
    EXPECT_NE(std::find(Qat->ShownControls().begin(), Qat->ShownControls().end(), first),
              Qat->ShownControls().end());
  }
}

// Images given or taken away while controls wait in the overflow window:
// wide again, every toolbar button has the size it measures on the toolbar,
// as the ones that were shown.
TEST_F(QuickAccess, ImagesChangedWhileControlsWaitInTheOverflowWindow) {
  auto* images = new TImageList(Form.get());
  images->SetSize(32, 32);
  std::vector<toolbar::TZadEdevAziButton*> tb;
  for (int i = 0; i < 12; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(Form.get());
    b->SetImageIndex(0);
    b->SetLeft(i * 30);
    Qat->AddToolBarControl(b);
    tb.push_back(b);
  }
  Form->Show();
  PumpPending();
  for (bool give : {true, false}) {
    SCOPED_TRACE(give ? "given" : "taken away");
    SetFormWidth(330);
    ASSERT_FALSE(Qat->HiddenControls().empty());
    Qat->ShowOverflowWindow(0, 0, false);
    PumpPending();
    Qat->HideOverflowWindow();
    PumpPending();
    ASSERT_NE(Qat->HiddenControls().front()->Parent(), Qat) << "waits in the overflow window";
    Qat->SetImages(give ? images : nullptr);
    PumpPending();
    SetFormWidth(1400);
    PumpPending();
    ASSERT_TRUE(Qat->HiddenControls().empty());
    for (size_t i = 0; i < tb.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(tb[i]->Parent(), Qat);
      EXPECT_EQ(tb[i]->Width(), tb[0]->Width());
      EXPECT_EQ(tb[i]->Height(), tb[0]->Height());
    }
  }
}

// A control the application took out of the overflow window is its own:
// new images neither size it nor take it back, whatever room they make,
// whether it went to the form or to another form's quick-access toolbar.
TEST_F(QuickAccess, ImagesChangedLeaveAControlTakenOutOfTheOverflowWindowAlone) {
  for (bool toOtherToolBar : {false, true}) {
    SCOPED_TRACE(toOtherToolBar ? "to another form's toolbar" : "to the form");
    TearDown();
    SetUp();
    auto* big = new TImageList(Form.get());
    big->SetSize(32, 32);
    for (int i = 0; i < 12; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetImageIndex(0);
      b->SetLeft(i * 30);
      Qat->AddToolBarControl(b);
    }
    Qat->SetImages(big);
    Form->Show();
    PumpPending();
    // A second form with a ribbon and a quick-access toolbar of its own.
    auto other = std::make_unique<TForm>(nullptr);
    other->AfterConstruction();
    other->SetBounds(0, 300, 1200, 200);
    auto* otherPager = new TZadEdevAziPager(other.get());
    otherPager->SetParent(other.get());
    otherPager->AddAdvPage(u"Other");
    otherPager->Loaded();
    auto* otherQat = new TAdvQuickAccessToolBar(other.get());
    otherQat->SetParent(otherPager);
    other->Show();
    PumpPending();
    SetFormWidth(400);
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    Qat->ShowOverflowWindow(0, 0, false);
    Qat->HideOverflowWindow();
    PumpPending();
    TControl* moved = Qat->HiddenControls().front();
    ASSERT_EQ(moved->Parent(), Qat->OverflowWindowPanel());
    TWinControl* to = toOtherToolBar ? static_cast<TWinControl*>(otherQat) : Form.get();
    if (toOtherToolBar) {
      otherQat->AddToolBarControl(moved);
    } else {
      moved->SetParent(Form.get());
      moved->SetBounds(5, 150, 40, 30);
    }
    const TRect was = moved->BoundsRect();
    // Smaller pictures make room on the toolbar.
    Qat->SetImages(nullptr);
    PumpPending();
    EXPECT_EQ(moved->Parent(), to) << "taken back by the toolbar";
    if (!toOtherToolBar) {
      EXPECT_EQ(moved->BoundsRect(), was) << "sized by the toolbar it left";
    }
    for (const std::vector<TControl*>* list : {&Qat->ShownControls(), &Qat->HiddenControls()})
      EXPECT_EQ(std::find(list->begin(), list->end(), moved), list->end()) << "still listed";
    if (toOtherToolBar) {
      EXPECT_NE(std::find(otherQat->ShownControls().begin(), otherQat->ShownControls().end(), moved),
                otherQat->ShownControls().end());
    }
    other.reset();
    PumpPending();
  }
}

// Controls waiting in the overflow window take their measure with the shown
// ones whatever changes the toolbar's room meanwhile: back on a wide form
// every toolbar button has the size of the first, which was never hidden.
TEST_F(QuickAccess, ChangesWhileControlsWaitInTheOverflowWindow) {
  auto* l16 = new TImageList(Form.get());
  l16->SetSize(16, 16);
  auto* l32 = new TImageList(Form.get());
  l32->SetSize(32, 32);
  std::vector<toolbar::TZadEdevAziButton*> tb;
  for (int i = 0; i < 24; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(Form.get());
    b->SetImageIndex(0);
    b->SetLeft(i * 30);
    Qat->AddToolBarControl(b);
    tb.push_back(b);
  }
  Qat->SetImages(l16);
  Form->Show();
  PumpPending();
  struct Case {
    const char* Name;
    std::function<void()> Do, Undo;
  };
  const std::vector<Case> cases = {
      {"larger images", [&] { Qat->SetImages(l32); }, [&] { Qat->SetImages(l16); }},
      {"120 PPI", [&] { Pager->ChangeScale(120, 96, true); }, [&] { Pager->ChangeScale(96, 120, true); }},
      {"144 PPI", [&] { Pager->ChangeScale(144, 96, true); }, [&] { Pager->ChangeScale(96, 144, true); }},
      {"caption higher", [&] { Pager->Caption()->SetHeight(Pager->Caption()->Height() + 12); },
       [&] { Pager->Caption()->SetHeight(Pager->Caption()->Height() - 12); }},
      {"below the ribbon", [&] { Pager->SetShowQATBelow(true); }, [&] { Pager->SetShowQATBelow(false); }},
  };
  auto alike = [&](const char* when) {
    SetFormWidth(1400);
    PumpPending();
    ASSERT_TRUE(Qat->HiddenControls().empty()) << when;
    for (size_t i = 0; i < tb.size(); ++i) {
      ASSERT_EQ(tb[i]->Parent(), Qat) << when;
      EXPECT_EQ(tb[i]->Width(), tb[0]->Width()) << when << ", button " << i;
      EXPECT_EQ(tb[i]->Height(), tb[0]->Height()) << when << ", button " << i;
    }
  };
  auto waitInTheWindow = [&] {
    SetFormWidth(300);
    PumpPending();
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    Qat->ShowOverflowWindow(0, 0, false);
    Qat->HideOverflowWindow();
    PumpPending();
    ASSERT_NE(Qat->HiddenControls().back()->Parent(), Qat);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    waitInTheWindow();
    c.Do();
    PumpPending();
    alike("done");
    waitInTheWindow();
    c.Undo();
    PumpPending();
    alike("undone");
  }
}

// Images given, changed or taken away while the overflow window shows: the
// window shows its controls at their new size side by side, inside it, as
// it does when opened afresh.
TEST_F(QuickAccess, ImagesChangedWhileTheOverflowWindowShows) {
  auto* big = new TImageList(Form.get());
  big->SetSize(32, 32);
  auto* small = new TImageList(Form.get());
  small->SetSize(16, 16);
  for (int i = 0; i < 20; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(Form.get());
    b->SetImageIndex(0);
    b->SetLeft(i * 30);
    Qat->AddToolBarControl(b);
  }
  Form->Show();
  PumpPending();
  struct Case {
    const char* Name;
    TCustomImageList *From, *To;
  };
  for (const Case& c : {Case{"given", nullptr, big}, Case{"larger", small, big}, Case{"smaller", big, small},
                        Case{"taken away", big, nullptr}}) {
    SCOPED_TRACE(c.Name);
    SetFormWidth(1400);
    Qat->SetImages(c.From);
    PumpPending();
    SetFormWidth(330);
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    Qat->ShowOverflowWindow(0, 0, false);
    ASSERT_TRUE(Qat->OverflowWindow()->Visible());
    Qat->SetImages(c.To);
    toolbar::TControlSelectorPanel* panel = Qat->OverflowWindowPanel();
    TCustomForm* window = Qat->OverflowWindow();
    // Closing the window would do as well: then there is nothing to see.
    const Integer entries = window->Visible() ? panel->ControlListCount() : 0;
    if (window->Visible()) {
      EXPECT_LE(panel->Left() + panel->Width(), window->ClientWidth()) << "the panel runs out of its window";
      EXPECT_LE(panel->Top() + panel->Height(), window->ClientHeight()) << "the panel runs out of its window";
      EXPECT_EQ(window->Width(), panel->Width()) << "the window is not the panel's size";
      EXPECT_GT(panel->ControlListCount(), 0) << "an empty window stays open";
    }
    for (Integer i = 0; i < entries; ++i) {
      TControl* a = panel->ListedControl(i);
      SCOPED_TRACE(testing::Message() << "entry " << i);
      ASSERT_EQ(a->Parent(), panel);
      EXPECT_TRUE(a->Left() >= 0 && a->Top() >= 0 && a->Left() + a->Width() <= panel->ClientWidth() &&
                  a->Top() + a->Height() <= panel->ClientHeight())
          << "runs out of the window: (" << a->Left() << "," << a->Top() << "," << a->Width() << "x" << a->Height()
          << ") in " << panel->ClientWidth() << "x" << panel->ClientHeight();
      for (Integer j = 0; j < i; ++j) {
        TControl* b = panel->ListedControl(j);
        const bool apart = a->Left() >= b->Left() + b->Width() || b->Left() >= a->Left() + a->Width() ||
                           a->Top() >= b->Top() + b->Height() || b->Top() >= a->Top() + a->Height();
        if (!apart) {
          ADD_FAILURE() << "lies over entry " << j;
          break;
        }
      }
    }
    Qat->HideOverflowWindow();
    PumpPending();
  }
  SetFormWidth(1400);
  EXPECT_TRUE(Qat->HiddenControls().empty());
}

// The application frees something from the OnResize of a button that new
// images size while it waits in the overflow window: the sender, another
// waiting button, the toolbar, the pager or the form. Nothing touches it
// afterwards, and what is left still lays itself out.
TEST_F(QuickAccess, FreedFromTheOnResizeOfAWaitingButtonTheNewImagesSize) {
  for (const char* victim : {"the sender", "another waiting button", "the toolbar", "the pager", "the form"}) {
    SCOPED_TRACE(victim);
    TearDown();
    SetUp();
    auto* big = new TImageList(Form.get());
    big->SetSize(32, 32);
    for (int i = 0; i < 20; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetImageIndex(0);
      b->SetLeft(i * 30);
      Qat->AddToolBarControl(b);
    }
    Form->Show();
    PumpPending();
    SetFormWidth(330);
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    Qat->ShowOverflowWindow(0, 0, false);
    Qat->HideOverflowWindow();
    PumpPending();
    TControl* sender = Qat->HiddenControls()[0];
    TControl* other = Qat->HiddenControls()[1];
    ASSERT_EQ(sender->Parent(), Qat->OverflowWindowPanel());
    int fired = 0;
    sender->OnResize = [&, victim](TObject* S) {
      if (fired++ > 0) return;
      const std::string v = victim;
      if (v == "the sender") delete static_cast<TControl*>(S);
      if (v == "another waiting button") delete other;
      if (v == "the toolbar") delete Qat;
      if (v == "the pager") delete Pager;
      if (v == "the form") Form.reset();
    };
    TDestroyWatch qat(Qat);
    Qat->SetImages(big);
    PumpPending();
    EXPECT_EQ(fired, 1) << "the event did not run";
    if (Form == nullptr || qat.Gone()) continue;
    Qat->SetImages(nullptr);
    SetFormWidth(1400);
    PumpPending();
    EXPECT_TRUE(Qat->HiddenControls().empty());
  }
}

// The toolbar freed with toolbar buttons its form owns, all shown or some
// waiting in the overflow window: the buttons it frees tell the form's other
// components they went, and the buttons still to go must not ask the
// toolbar on its way out for its images.
// The overflow window freed in code, and its OnDestroy frees the toolbar:
// the toolbar lets the window finish its own destruction.
TEST_F(QuickAccess, FreedFromTheOnDestroyOfItsOverflowWindow) {
  AddButtons(20);
  Form->Show();
  PumpPending();
  SetFormWidth(330);
  ASSERT_GE(Qat->HiddenControls().size(), 2u);
  Qat->ShowOverflowWindow(0, 0, false);
  Qat->HideOverflowWindow();
  PumpPending();
  TCustomForm* window = Qat->OverflowWindow();
  ASSERT_NE(window, nullptr);
  window->OnDestroy = [this](TObject*) {
    delete Qat;
    Qat = nullptr;
  };
  delete window;
  EXPECT_EQ(Qat, nullptr) << "the event did not run";
  PumpPending();
}

TEST_F(QuickAccess, FreedWithToolBarButtonsTheFormOwns) {
  for (bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "some waiting in the overflow window" : "all shown");
    TearDown();
    SetUp();
    auto* images = new TImageList(Form.get());
    images->SetSize(16, 16);
    Qat->SetImages(images);
    for (int i = 0; i < 20; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetImageIndex(0);
      b->SetLeft(i * 30);
      Qat->AddToolBarControl(b);
    }
    Form->Show();
    PumpPending();
    SetFormWidth(waiting ? 330 : 1400);
    if (waiting) {
      ASSERT_GE(Qat->HiddenControls().size(), 2u);
      Qat->ShowOverflowWindow(0, 0, false);
      Qat->HideOverflowWindow();
      PumpPending();
    } else {
      ASSERT_TRUE(Qat->HiddenControls().empty());
    }
    delete Qat;
    Qat = nullptr;
    PumpPending();
  }
}

// Shown again, the toolbar's glow buttons paint at once, before anything
// else is handled.
TEST_F(QuickAccess, ShownAgainItsGlowButtonsPaintAtOnce) {
  AddButtons(2);
  SetFormWidth(900);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  Qat->SetVisible(false);
  PumpPending();
  testinput::PaintPending();
  std::vector<int> paints(Buttons.size(), 0);
  std::vector<std::function<void(TMessage&)>> inner;
  for (size_t i = 0; i < Buttons.size(); ++i) {
    ASSERT_TRUE(Buttons[i]->Visible());
    inner.push_back(Buttons[i]->WindowProc);
    Buttons[i]->WindowProc = [&paints, &inner, i](TMessage& M) {
      if (M.Msg == WM_PAINT) ++paints[i];
      inner[i](M);
    };
  }
  Qat->SetVisible(true);
  const std::vector<int> atOnce = paints;
  for (size_t i = 0; i < Buttons.size(); ++i) {
    Buttons[i]->WindowProc = inner[i];
    EXPECT_GE(atOnce[i], 1) << "button " << i << " not painted at once";
  }
}

// The images freed while in use (by their owner): the toolbar and its
// buttons end as with a list set to nil, the height taken off from what the
// toolbar knew of the list (half gone when the toolbar hears of it).
TEST_F(QuickAccess, FreeingTheImagesInUseTakesTheirHeightOff) {
  auto* images = new TImageList(Form.get());
  images->SetSize(24, 24);
  auto* b = new toolbar::TZadEdevAziButton(Form.get());
  b->SetImageIndex(0);
  Qat->AddToolBarControl(b);
  SetFormWidth(900);
  Qat->SetImages(images);
  const Integer with = Qat->Height(), buttonWith = b->Width();
  Qat->SetImages(nullptr);
  const Integer without = Qat->Height(), buttonWithout = b->Width();
  Qat->SetImages(images);
  ASSERT_EQ(Qat->Height(), with);
  ASSERT_NE(buttonWith, buttonWithout);
  delete images;
  EXPECT_EQ(Qat->Images(), nullptr);
  EXPECT_EQ(Qat->Height(), without);
  EXPECT_EQ(b->Width(), buttonWithout);
}

// Image lists given and taken away again, in any order of sizes and in
// both placements, twenty times over: the toolbar has its first height
// back once it has no list. Between two lists it changes by the difference
// of their heights.
TEST_F(QuickAccess, ImagesGivenAndTakenAwayLeaveTheToolbarItsHeight) {
  auto* b = new toolbar::TZadEdevAziButton(Form.get());
  b->SetImageIndex(0);
  Qat->AddToolBarControl(b);
  SetFormWidth(900);
  auto list = [&](Integer H) {
    auto* l = new TImageList(Form.get());
    l->SetSize(H, H);
    return l;
  };
  TImageList* l16 = list(16);
  TImageList* l24 = list(24);
  TImageList* l32 = list(32);
  struct Case {
    const char* Name;
    std::vector<TImageList*> Lists;  // given in this order, then nil
  };
  const std::vector<Case> cases = {{"a taller list", {l24}},
                                   {"a shorter list", {l16}},
                                   {"a list, then a taller one", {l16, l24}},
                                   {"a list, then a much taller one", {l16, l32}},
                                   {"a list, then a shorter one", {l32, l16}},
                                   {"three lists", {l24, l16, l32}}};
  for (bool below : {false, true}) {
    Pager->SetShowQATBelow(below);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << (below ? ", below the ribbon" : ", in the caption"));
      const Integer first = Qat->Height(), pager = Pager->Height();
      for (int i = 0; i < 20; ++i) {
        for (size_t k = 0; k < c.Lists.size(); ++k) {
          const Integer before = Qat->Height();
          Qat->SetImages(c.Lists[k]);
          if (k > 0) {
            ASSERT_EQ(Qat->Height(), before + c.Lists[k]->Height() - c.Lists[k - 1]->Height());
          }
        }
        Qat->SetImages(nullptr);
        ASSERT_EQ(Qat->Height(), first) << "round " << i;
        ASSERT_EQ(Pager->Height(), pager) << "round " << i;
      }
    }
  }
  // A list freed in use counts as one taken away.
  const Integer first = Qat->Height();
  Qat->SetImages(l16);
  Qat->SetImages(l32);
  delete l32;
  EXPECT_EQ(Qat->Height(), first);
}

// Below the ribbon the pager leaves the toolbar a strip exactly as high as
// the toolbar, whose height follows its images and the resolution, up and
// down: the page keeps its height and the toolbar stands under it, inside
// the pager.
TEST_F(QuickAccess, BelowTheRibbonTheStripFollowsTheToolbarsHeight) {
  auto* b = new toolbar::TZadEdevAziButton(Form.get());
  b->SetImageIndex(0);
  Qat->AddToolBarControl(b);
  SetFormWidth(900);
  Form->Show();
  PumpPending();
  auto list = [&](Integer H) {
    auto* l = new TImageList(Form.get());
    l->SetSize(H, H);
    return l;
  };
  TImageList* l16 = list(16);
  TImageList* l24 = list(24);
  TImageList* l32 = list(32);
  Pager->SetShowQATBelow(true);
  // At the scale it stands: the pager is as high as with the toolbar
  // above plus the toolbar, and the page has the height it has then.
  auto expectInItsStrip = [&](const char* Step) {
    SCOPED_TRACE(Step);
    ASSERT_TRUE(Pager->ShowQATBelow());
    const Integer withStrip = Pager->Height(), q = Qat->Height();
    const TRect page = Pager->ActivePage()->BoundsRect();
    EXPECT_EQ(Qat->BoundsRect(), QuickAccessReservedRect(Pager, true));
    EXPECT_EQ(Qat->Top() + q, Pager->ClientHeight());
    EXPECT_LE(page.Bottom, Qat->Top()) << "the toolbar lies over the page";
    Pager->SetShowQATBelow(false);
    const Integer without = Pager->Height();
    const TRect pageAbove = Pager->ActivePage()->BoundsRect();
    Pager->SetShowQATBelow(true);
    EXPECT_EQ(withStrip, without + q) << "the strip is not the toolbar's height";
    EXPECT_EQ(page.Height(), pageAbove.Height()) << "the page lost height to the strip";
    EXPECT_EQ(Pager->Height(), withStrip);
  };
  expectInItsStrip("no images");
  const Integer first = Qat->Height(), pager = Pager->Height();
  Qat->SetImages(l16);
  expectInItsStrip("16-pixel images");
  Qat->SetImages(l32);
  ASSERT_EQ(Qat->Height(), first + 16);
  expectInItsStrip("32-pixel images");
  Qat->SetImages(l24);
  expectInItsStrip("24-pixel images");
  Qat->SetImages(nullptr);
  expectInItsStrip("images taken away");
  EXPECT_EQ(Pager->Height(), pager);
  Pager->ChangeScale(144, 96, true);
  expectInItsStrip("144 PPI");
  Pager->ChangeScale(96, 144, true);
  expectInItsStrip("96 PPI again");
  EXPECT_EQ(Qat->Height(), first);
  EXPECT_EQ(Pager->Height(), pager);
}

// The disabled images going away repaint the toolbar.
TEST_F(QuickAccess, FreeingTheDisabledImagesRepaintsTheToolBar) {
  Form->Show();
  auto* images = new TImageList(Form.get());
  Qat->SetDisabledImages(images);
  testinput::PaintPending();
  PumpPending();
  int paints = 0;
  auto inner = Qat->WindowProc;
  Qat->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_PAINT) ++paints;
    inner(M);
  };
  delete images;
  EXPECT_EQ(Qat->DisabledImages(), nullptr);
  testinput::PaintPending();
  PumpPending();
  Qat->WindowProc = inner;
  EXPECT_GE(paints, 1);
}

// Loading shows the application icon only with the caption: the icon is
// made before the layout that decides its visibility.
TEST_F(QuickAccess, LoadedHidesTheApplicationIconOfAHiddenCaption) {
  Pager->SetWin7ScenicRibbon(true);
  Pager->Caption()->SetVisible(false);
  AddButtons(1);
  Qat->Loaded();
  ASSERT_NE(Qat->AppIconButton(), nullptr);
  EXPECT_FALSE(Qat->AppIconButton()->Visible());
  Pager->Caption()->SetVisible(true);
  Qat->Update();
  EXPECT_TRUE(Qat->AppIconButton()->Visible());
}

// The customize button's menu holds the mouse while it shows, so the
// button hears of no leave: once the menu closes the button is not hot.
TEST_F(QuickAccess, TheCustomizeButtonIsNotHotOnceItsMenuCloses) {
  Form->Show();
  PumpPending();
  AddButtons(1);
  Qat->SetShowCustomizeOption(true);
  SetFormWidth(900);
  auto* menu = new TPopupMenu(Form.get());
  auto* item = new TMenuItem(Form.get());
  item->SetCaption(u"Item");
  menu->Items()->Add(item);
  Qat->SetDropDownPopupMenu(menu);
  TAdvVistaButton* c = Qat->CustomizeButton();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->Visible());
  int customize = 0;
  Qat->OnCustomizeClick = [&](TObject*) { ++customize; };
  // Closes the menu from inside its own loop.
  HWND helper = AllocateHWnd([](TMessage& m) {
    if (m.Msg == WM_USER) testinput::KeyPress(VK_ESCAPE);
  });
  PostMessage(helper, WM_USER, 0, 0);
  testinput::MouseMove(c, TPoint{c->Width() / 2, c->Height() / 2});
  ASSERT_TRUE(c->MouseInside());
  testinput::MouseDown();
  testinput::MouseUp();
  DeallocateHWnd(helper);
  EXPECT_EQ(customize, 1);
  EXPECT_FALSE(c->Down());
  EXPECT_FALSE(c->MouseInside());
}

TEST_F(QuickAccess, CaptionPlacementWidthStaysBetweenMinimumAndReservedRoom) {
  AddButtons(1, 5);
  SetFormWidth(1400);
  EXPECT_EQ(Qat->Width(), QATMinWidth(1.0f));
  Buttons[0]->SetBounds(0, 0, 2000, 20);
  SetFormWidth(600);
  EXPECT_EQ(Qat->Width(), QuickAccessReservedRect(Pager, false).Width());
}

TEST_F(QuickAccess, FullSizeStripWithoutGradientIsOnePlainRectangle) {
  const TColor red = TColor(0x000000E0), blue = TColor(0x00E00000), grey = TColor(0x00808080);
  TQATAppearance* q = Pager->CurrentToolBarStyler()->QATAppearance();
  q->SetFullSizeColor(red);
  q->SetFullSizeColorTo(clNone);
  q->SetBorderColor(blue);
  q->SetFullSizeBorderColor(grey);
  Qat->SetFullSize(true);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  auto shot = testinput::Grab(Qat);
  const Integer w = Qat->Width(), h = Qat->Height();
  ASSERT_GT(w, 20);
  ASSERT_GT(h, 4);
  EXPECT_EQ(shot->Canvas()->Pixels(w / 2, h / 2), red);
  EXPECT_EQ(shot->Canvas()->Pixels(w - 5, h / 2), red);
  EXPECT_EQ(shot->Canvas()->Pixels(0, h / 2), blue);      // the outline
  EXPECT_EQ(shot->Canvas()->Pixels(w / 2, 0), blue);
  EXPECT_EQ(shot->Canvas()->Pixels(1, h / 2), red);       // no inner frame
}

// Controls waiting in the overflow window that the application frees take
// the scroll button with them once none is left: the customize button comes
// back, and no press of a button with nothing behind it stays pressed.
TEST_F(QuickAccess, FreeingTheLastOverflowedControlsTakesTheScrollButtonAway) {
  AddButtons(12);
  Qat->SetShowCustomizeOption(true);
  Form->Show();
  PumpPending();
  SetFormWidth(330);
  ASSERT_FALSE(Qat->HiddenControls().empty());
  Qat->ShowOverflowWindow(0, 0, false);
  PumpPending();
  Qat->HideOverflowWindow();
  PumpPending();
  const std::vector<TControl*> hidden = Qat->HiddenControls();
  for (TControl* c : hidden) {
    ASSERT_NE(c->Parent(), Qat) << "waits in the overflow window";
    EXPECT_TRUE(Qat->ScrollButton()->Visible());
    Buttons.erase(std::find(Buttons.begin(), Buttons.end(), c));
    delete c;
  }
  PumpPending();
  EXPECT_TRUE(Qat->HiddenControls().empty());
  EXPECT_FALSE(Qat->ScrollButton()->Visible());
  ASSERT_NE(Qat->CustomizeButton(), nullptr);
  EXPECT_EQ(Qat->CustomizeButton()->Parent(), Qat);
  EXPECT_TRUE(Qat->CustomizeButton()->Visible());
  ExpectSound();
}

// The full-size strip's frame: a border line and a light line inside it on
// the left; on the right the classic look closes with a border line in the
// last column, the scenic look runs on to the edge in the strip's colour.
TEST_F(QuickAccess, FullSizeStripFramesItsEndsByTheLook) {
  const TColor fill = TColor(0x000000E0), border = TColor(0x00E00000);
  TQATAppearance* q = Pager->CurrentToolBarStyler()->QATAppearance();
  q->SetFullSizeColor(fill);
  q->SetFullSizeColorTo(fill);
  q->SetFullSizeBorderColor(border);
  const TColor light = toolbar::BlendColor(TColor(0x00FFFFFF), fill, 50);
  Qat->SetFullSize(true);
  Form->Show();
  PumpPending();
  struct Case {
    bool Scenic;
    TColor Left0, Left1, Right1, Right0;  // columns 0, 1, width - 2, width - 1
  };
  for (const Case& c : {Case{false, border, light, fill, border}, Case{true, light, fill, fill, fill}}) {
    SCOPED_TRACE(c.Scenic);
    Pager->SetWin7ScenicRibbon(c.Scenic);
    Qat->Invalidate();
    testinput::PaintPending();
    auto shot = testinput::Grab(Qat);
    const Integer w = Qat->Width(), y = Qat->Height() / 2;
    ASSERT_GT(w, 20);
    auto near = [](TColor a, TColor b) {
      return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 2 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 2 &&
             std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 2;
    };
    EXPECT_TRUE(near(shot->Canvas()->Pixels(0, y), c.Left0)) << std::hex << shot->Canvas()->Pixels(0, y);
    EXPECT_TRUE(near(shot->Canvas()->Pixels(1, y), c.Left1)) << std::hex << shot->Canvas()->Pixels(1, y);
    EXPECT_TRUE(near(shot->Canvas()->Pixels(w - 2, y), c.Right1)) << std::hex << shot->Canvas()->Pixels(w - 2, y);
    EXPECT_TRUE(near(shot->Canvas()->Pixels(w - 1, y), c.Right0)) << std::hex << shot->Canvas()->Pixels(w - 1, y);
  }
}

// The scenic frame (its separators) stands around button children only: a
// toolbar holding some other control has none, one with a button has it,
// shown or not.
TEST_F(QuickAccess, TheScenicFrameStandsAroundButtonChildrenOnly) {
  Pager->SetWin7ScenicRibbon(true);
  Form->Show();
  PumpPending();
  ASSERT_FALSE(Qat->IsAeroVista());
  auto separator = [&] {
    Qat->UpdateSize();
    Qat->Invalidate();
    testinput::PaintPending();
    auto shot = testinput::Grab(Qat);
    // The right separator, 3 pixels in from the frame's right edge.
    const Integer right = Qat->GetBaseRect().Right - (QATScaledButtonWidth(1.0f, 14) + 2);
    return shot->Canvas()->Pixels(right - 3, Qat->Height() / 2);
  };
  const TColor bare = separator();
  auto* other = new TCustomControl(Form.get());
  other->SetBounds(0, 0, 5, 16);
  Qat->AddToolBarControl(other);
  ASSERT_EQ(Qat->Width(), QATMinWidth(1.0f));
  EXPECT_EQ(separator(), bare) << "a frame around no button";
  delete other;
  auto* button = new TAdvGlowButton(Form.get());
  button->SetVisible(false);
  button->SetBounds(0, 0, 5, 16);
  Qat->AddToolBarControl(button);
  ASSERT_EQ(Qat->Width(), QATMinWidth(1.0f));
  EXPECT_NE(separator(), bare) << "no frame around a button";
}

// The classic pill lies on the caption behind the toolbar: the caption shows
// above it, in the hollow that hugs the application button and past its
// round right end; inside, the pill's gradient.
TEST_F(QuickAccess, ClassicPillShowsTheCaptionAroundItsEnds) {
  constexpr TColor Green = 0x00AA00, Yellow = 0x00CCEE, Blue = 0xCC0000;
  toolbar::TCustomZadEdevAziStyler* s = Pager->CurrentToolBarStyler();
  TVistaTextBackground* pc = s->PagerCaption();
  pc->SetColor(Green);
  pc->SetColorTo(clNone);
  pc->SetColorMirror(clNone);
  pc->SetColorMirrorTo(clNone);
  pc->SetBorderColor(clNone);
  TQATAppearance* q = s->QATAppearance();
  q->SetColor(Yellow);
  q->SetColorTo(Yellow);
  q->SetBorderColor(Blue);
  Form->Show();
  PumpPending();
  Qat->UpdateSize();
  ASSERT_FALSE(Qat->IsAeroVista());
  ASSERT_FALSE(Qat->FullSize());
  testinput::PaintPending();
  auto shot = testinput::Grab(Form.get());
  const Integer L = Qat->Left(), T = Qat->Top(), W = Qat->Width(), H = Qat->Height();
  ASSERT_GT(W, 2 * H);
  auto px = [&](Integer x, Integer y) { return ColorToRGB(shot->Canvas()->Pixels(L + x, T + y)); };
  EXPECT_EQ(px(W / 2, H / 2), Yellow);
  EXPECT_EQ(px(W / 2, 0), Green) << "above the pill";
  EXPECT_EQ(px(3, H / 2), Green) << "in the hollow left end";
  EXPECT_EQ(px(H / 2 + 6, H / 2), Yellow) << "right of the hollow";
  EXPECT_EQ(px(W - 1, H - 1), Green) << "past the round right end";
}

// A toolbar wider than the largest bitmap (buttons far wider than usual on
// a form stretched across screens) paints its pill, and the caption behind
// it, a bitmap's side at a time: a bitmap of its whole size (or of the
// pager's caption row behind it) could not be made, and the paint failed.
// The pill shows past that side as at its start, and the caption above it
// and past its round right end.
TEST_F(QuickAccess, APillWiderThanTheLargestBitmapShowsAllAlong) {
  constexpr TColor Green = 0x00AA00, Yellow = 0x00CCEE, Blue = 0xCC0000;
  toolbar::TCustomZadEdevAziStyler* s = Pager->CurrentToolBarStyler();
  TVistaTextBackground* pc = s->PagerCaption();
  pc->SetColor(Green);
  pc->SetColorTo(clNone);
  pc->SetColorMirror(clNone);
  pc->SetColorMirrorTo(clNone);
  pc->SetBorderColor(clNone);
  TQATAppearance* q = s->QATAppearance();
  q->SetColor(Yellow);
  q->SetColorTo(Yellow);
  q->SetBorderColor(Blue);
  using control_limits::kMaxBitmapSide;
  Form->SetBounds(0, 0, kMaxBitmapSide + 6000, 200);
  AddButtons(40, 450);
  Form->Show();
  PumpPending();
  Qat->UpdateSize();
  ASSERT_FALSE(Qat->IsAeroVista());
  ASSERT_FALSE(Qat->FullSize());
  testinput::PaintPending();
  auto shot = testinput::Grab(Form.get());
  const Integer L = Qat->Left(), T = Qat->Top(), W = Qat->Width(), H = Qat->Height();
  ASSERT_GT(L + W, kMaxBitmapSide + 2 * H) << "the pill reaches past the largest bitmap's side";
  ASSERT_GE(shot->Width(), L + W);
  auto px = [&](Integer x, Integer y) { return ColorToRGB(shot->Canvas()->Pixels(L + x, T + y)); };
  // The buttons cover the pill's face but for its top line above them, and
  // its face after the last of them.
  const Integer lineY = Buttons.front()->Top() - 1;
  ASSERT_GT(lineY, 0);
  const TColor line = px(200, lineY);
  EXPECT_NE(line, Green);
  for (const Integer x : {kMaxBitmapSide - L - 1, kMaxBitmapSide - L, kMaxBitmapSide - L + 1, W - 3 * H}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(px(x, lineY), line) << "the pill's top line";
    EXPECT_EQ(px(x, 0), Green) << "above the pill";
  }
  EXPECT_EQ(px(Buttons.back()->Left() + Buttons.back()->Width() + 1, H / 2), Yellow) << "after the last button";
  EXPECT_EQ(px(3, H / 2), Green) << "in the hollow left end";
  EXPECT_EQ(px(W - 1, H - 1), Green) << "past the round right end";
}

class VistaButtonMouse : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    MakePages(1);
    Form->Show();
    PumpPending();
    Button = new TAdvVistaButton(Form.get());
    Button->SetParent(Pager);
    Button->SetBounds(300, 2, 20, 20);
    Button->OnClick = [this](TObject*) { ++Clicks; };
  }
  // The button takes its scale from the pager's resolution.
  void ScaleTo(Integer PPI) {
    const Integer now = toolbar::ToolBarResolutionOf(Pager);
    if (now != PPI) Pager->ChangeScale(PPI, now, true);
    ASSERT_EQ(toolbar::ToolBarResolutionOf(Button), PPI);
  }
  TAdvVistaButton* Button = nullptr;
  int Clicks = 0;
};

TEST_F(VistaButtonMouse, ClicksOnlyForTheLeftButtonReleasedInside) {
  struct Case {
    const char* name;
    TMouseButton button;
    TPoint releaseAt;
    int clicks;
  };
  const Case cases[] = {
      {"left inside", mbLeft, {10, 10}, 1},
      {"right inside", mbRight, {10, 10}, 0},
      {"left released outside", mbLeft, {60, 10}, 0},
  };
  for (const Case& c : cases) {
    Clicks = 0;
    testinput::MouseMove(Button, TPoint{10, 10});
    testinput::MouseDown(c.button);
    testinput::MouseMove(Button, c.releaseAt);
    testinput::MouseUp(c.button);
    PumpPending();
    EXPECT_EQ(Clicks, c.clicks) << c.name;
    EXPECT_FALSE(Button->MousePressed()) << c.name;
  }
  Button->SetEnabled(false);
  Clicks = 0;
  testinput::Click(Button, TPoint{10, 10});
  EXPECT_EQ(Clicks, 0);
}

// One colour for every part of a state's face.
void PaintStates(TGlowButtonAppearance* a, TColor Normal, TColor Hot, TColor Disabled) {
  a->SetColor(Normal), a->SetColorTo(Normal), a->SetColorMirror(Normal), a->SetColorMirrorTo(Normal);
  a->SetBorderColor(Normal);
  a->SetColorHot(Hot), a->SetColorHotTo(Hot), a->SetColorMirrorHot(Hot), a->SetColorMirrorHotTo(Hot);
  a->SetBorderColorHot(Hot);
  a->SetColorDisabled(Disabled), a->SetColorDisabledTo(Disabled), a->SetColorMirrorDisabled(Disabled);
  a->SetColorMirrorDisabledTo(Disabled), a->SetBorderColorDisabled(Disabled);
}

TColor PixelAt(TControl* Form, TControl* C, TPoint P) {
  testinput::PaintPending();
  auto shot = testinput::Grab(Form);
  const TPoint s = Form->ScreenToClient(C->ClientToScreen(P));
  return shot->Canvas()->Pixels(s.X, s.Y);
}

TColor HiddenPixelAt(TControl* Form, TControl* C, TPoint P) {
  C->SetVisible(false);
  const TColor behind = PixelAt(Form, C, P);
  C->SetVisible(true);
  return behind;
}

// In the normal state the button is its glyph over what lies behind it; the
// face shows on the first paint at a new scale only. Other states always
// draw their face, the disabled one winning over hover.
TEST_F(VistaButtonMouse, NormalFaceIsPaintedOnlyOnTheFirstPaintAtANewScale) {
  const TColor red = TColor(0x000000E0), blue = TColor(0x00E00000), green = TColor(0x0000C000);
  PaintStates(Button->Appearance(), red, green, blue);
  Button->SetScrollArrow(saNone);
  const TPoint at{6, 10};
  // 96 PPI: the scale the button starts with.
  ScaleTo(96);
  const TColor behind = HiddenPixelAt(Form.get(), Button, at);
  ASSERT_NE(behind, red);
  EXPECT_EQ(PixelAt(Form.get(), Button, at), behind);
  Pager->Invalidate();
  EXPECT_EQ(PixelAt(Form.get(), Button, at), behind);
  // 144 PPI: the face once, then what lies behind again.
  ScaleTo(144);
  const TColor behind144 = HiddenPixelAt(Form.get(), Button, at);
  EXPECT_EQ(PixelAt(Form.get(), Button, at), red);
  Pager->Invalidate();
  EXPECT_EQ(PixelAt(Form.get(), Button, at), behind144);
  // Hot, then disabled under the pointer.
  testinput::MouseMove(Button, TPoint{10, 10});
  EXPECT_EQ(PixelAt(Form.get(), Button, at), green);
  Button->SetEnabled(false);
  Button->Invalidate();
  EXPECT_EQ(PixelAt(Form.get(), Button, at), blue);
}

// A transparent button leaves its face out whenever it is neither hot nor
// pressed, disabled too; hot or pressed it shows its face.
TEST_F(VistaButtonMouse, TransparentFaceShowsOnlyHotOrPressed) {
  const TColor red = TColor(0x000000E0), blue = TColor(0x00E00000), green = TColor(0x0000C000);
  PaintStates(Button->Appearance(), red, green, blue);
  Button->Appearance()->SetColorDown(green), Button->Appearance()->SetColorDownTo(green);
  Button->Appearance()->SetColorMirrorDown(green), Button->Appearance()->SetColorMirrorDownTo(green);
  Button->SetScrollArrow(saNone);
  Button->SetTransparent(true);
  const TPoint at{6, 10};
  ScaleTo(96);
  const TColor behind = HiddenPixelAt(Form.get(), Button, at);
  ASSERT_NE(behind, blue);
  // A disabled button draws its face on every paint.
  Button->SetEnabled(false);
  Button->Invalidate();
  EXPECT_EQ(PixelAt(Form.get(), Button, at), behind) << "disabled";
  Button->SetEnabled(true);
  Button->SetDown(true);
  EXPECT_EQ(PixelAt(Form.get(), Button, at), green) << "pressed";
}

// The customize glyph at 96 PPI: a bar and a triangle with a light edge
// below them, white at alpha 200 over the face; at 144 PPI the scaled bar
// and triangle without that edge.
TEST_F(VistaButtonMouse, CustomizeGlyphHasAWhiteEdgeOverTheFaceAt96Only) {
  const TColor green = TColor(0x0000C000);
  PaintStates(Button->Appearance(), green, green, green);
  Button->Appearance()->SetTextColor(clBlack);
  Button->SetScrollArrow(saBottom);
  Button->SetArrowStyle(asWithLine);
  ScaleTo(96);
  Button->SetBounds(300, 2, 20, 20);
  testinput::MouseMove(Button, TPoint{2, 2});  // hot: the face is drawn
  // 20 x 20: the glyph's rectangle ends at y 16; the bar is at y 7, its edge at y 8.
  EXPECT_EQ(PixelAt(Form.get(), Button, TPoint{12, 7}), clBlack);
  const TColor edge = PixelAt(Form.get(), Button, TPoint{12, 8});
  auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  EXPECT_TRUE(near(GetRValue(edge), 200) && near(GetGValue(edge), 241) && near(GetBValue(edge), 200))
      << std::hex << edge;
  ScaleTo(144);
  Button->SetBounds(300, 2, 30, 30);
  testinput::MouseMove(Button, TPoint{2, 3});
  // 30 x 30: mid 13; the bar from x 4 to 13.
  EXPECT_EQ(PixelAt(Form.get(), Button, TPoint{8, 13}), clBlack);
  EXPECT_EQ(PixelAt(Form.get(), Button, TPoint{8, 14}), green) << "no light edge at 144 PPI";
}

// The scroll button's double arrow on glass: two filled triangles without
// an outline, apart by a clear column at the first one's tip, each 2e rows
// high at its left edge (e = 3 at 96 PPI, 4 at 144).
TEST(QuickAccessGlass, DoubleArrowIsTwoFilledTrianglesApart) {
  EnsureGuiApplication();
  gdiplus::InitializeGdiplusUnit();
  for (Integer ppi : {96, 144}) {
    TBitmap b;
    b.SetSize(20, 20);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect{0, 0, 20, 20});
    DrawDoubleRightArrow(b.Canvas(), TRect{0, 0, 20, 20}, true, ppi);
    const Integer e = ppi == 96 ? 3 : 4, x0 = 10;
    auto blackIn = [&b](Integer X) {
      int n = 0;
      for (Integer y = 0; y < 20; ++y) n += b.Canvas()->Pixels(X, y) == clBlack;
      return n;
    };
    EXPECT_EQ(blackIn(x0), 0) << ppi << ": the first tip stays clear of the second triangle";
    EXPECT_EQ(blackIn(x0 - e), 2 * e) << ppi;
    EXPECT_EQ(blackIn(x0 + 1), 2 * e) << ppi;
    EXPECT_EQ(blackIn(x0 + e + 1), 0) << ppi << ": nothing past the second tip";
  }
}

// On glass every second paint of the toolbar refreshes its reference glow
// button (the windowed children draw their glass from what lies behind
// them), and the painting settles: no paint is left pending and nothing
// more is painted until something changes.
// On glass too the frame stands around button children only, shown or not:
// a bare toolbar and one holding some other control look alike.
TEST(QuickAccessGlass, TheFrameStandsAroundButtonChildrenOnly) {
  EnsureGuiApplication();
  InitApplication();
  gdiplus::InitializeGdiplusUnit();
  RegisterThemeModules();
  advtbxpvs::InitializeAdvTBXPVS();
  SetDesktopCompositionForTest(true);
  {
    TZadEdevAziForm form(nullptr);
    form.AfterConstruction();
    form.SetBounds(0, 0, 800, 300);
    auto* pager = new TZadEdevAziPager(&form);
    pager->SetParent(&form);
    pager->AddAdvPage(u"One");
    pager->Loaded();
    auto* qat = new TAdvQuickAccessToolBar(&form);
    qat->SetParent(pager);
    ASSERT_TRUE(qat->IsAeroVista());
    form.Show();
    PumpPending();
    auto pixels = [qat] {
      qat->Invalidate();
      testinput::PaintPending();
      PumpPending();
      auto shot = testinput::Grab(qat);
      // Right of where the controls line up.
      std::vector<TColor> all;
      for (Integer y = 0; y < qat->Height(); ++y)
        for (Integer x = 30; x < qat->Width(); ++x) all.push_back(shot->Canvas()->Pixels(x, y));
      return all;
    };
    const std::vector<TColor> bare = pixels();
    auto* other = new TCustomControl(&form);
    other->SetBounds(0, 0, 5, 4);
    qat->AddToolBarControl(other);
    ASSERT_LT(other->Left() + other->Width(), 30);
    EXPECT_TRUE(pixels() == bare) << "a frame around no button";
    delete other;
    auto* button = new TAdvGlowButton(&form);
    button->SetVisible(false);
    qat->AddToolBarControl(button);
    EXPECT_FALSE(pixels() == bare) << "no frame around a button";
    // The frame keeps clear of the small buttons' column at the right.
    auto column = [qat] {
      qat->Invalidate();
      testinput::PaintPending();
      PumpPending();
      auto shot = testinput::Grab(qat);
      std::vector<TColor> all;
      for (Integer y = 0; y < qat->Height(); ++y)
        for (Integer x = qat->Width() - QATScaledButtonWidth(1.0f, 14); x < qat->Width(); ++x)
          all.push_back(shot->Canvas()->Pixels(x, y));
      return all;
    };
    const std::vector<TColor> framed = column();
    button->SetParent(nullptr);
    EXPECT_TRUE(column() == framed) << "the frame reaches into the small buttons' column";
    delete button;
  }
  PumpPending();
  SetDesktopCompositionForTest(false);
  advtbxpvs::FinalizeAdvTBXPVS();
}

TEST(QuickAccessGlass, EverySecondPaintRefreshesTheReferenceButtonAndPaintingSettles) {
  EnsureGuiApplication();
  InitApplication();
  gdiplus::InitializeGdiplusUnit();
  RegisterThemeModules();
  SetDesktopCompositionForTest(true);
  {
    TZadEdevAziForm form(nullptr);
    form.AfterConstruction();
    form.SetBounds(0, 0, 800, 300);
    auto* pager = new TZadEdevAziPager(&form);
    pager->SetParent(&form);
    pager->AddAdvPage(u"One");
    pager->Loaded();
    auto* qat = new TAdvQuickAccessToolBar(&form);
    qat->SetParent(pager);
    auto* b = new TAdvGlowButton(&form);
    qat->AddToolBarControl(b);
    ASSERT_TRUE(qat->IsAeroVista());
    ASSERT_NE(qat->RefGlowButton(), nullptr);
    form.Show();
    PumpPending();
    testinput::PaintPending();
    PumpPending();
    int childPaints = 0, paints = 0;
    auto inner = qat->RefGlowButton()->WindowProc;
    qat->RefGlowButton()->WindowProc = [&](TMessage& M) {
      if (M.Msg == WM_PAINT) ++childPaints;
      inner(M);
    };
    auto innerQat = qat->WindowProc;
    qat->WindowProc = [&](TMessage& M) {
      if (M.Msg == WM_PAINT) ++paints;
      innerQat(M);
    };
    for (int i = 0; i < 4; ++i) {
      qat->Invalidate();
      testinput::PaintPending();
      PumpPending();
    }
    const int settledPaints = paints, settledChildPaints = childPaints;
    testinput::PaintPending();
    PumpPending();
    testinput::PaintPending();
    PumpPending();
    qat->RefGlowButton()->WindowProc = inner;
    qat->WindowProc = innerQat;
    EXPECT_EQ(paints, settledPaints);
    EXPECT_EQ(childPaints, settledChildPaints);
    EXPECT_GE(childPaints, 2);
    EXPECT_LE(paints, 8);
  }
  PumpPending();
  SetDesktopCompositionForTest(false);
}

// Image lists of no owner or of another form, freed while the toolbar uses
// them: the toolbar hears of their end as of its own form's lists, forgets
// them and takes their height off; its buttons paint without them.
TEST_F(QuickAccess, ImageListsOfAnotherOwnerFreedInUseAreForgotten) {
  auto other = std::make_unique<TForm>(nullptr);
  other->AfterConstruction();
  auto* b = new toolbar::TZadEdevAziButton(Form.get());
  b->SetImageIndex(0);
  Qat->AddToolBarControl(b);
  SetFormWidth(900);
  Form->Show();
  PumpPending();
  struct Case {
    const char* Name;
    bool Disabled, OtherForm;
  };
  for (const Case& c : {Case{"images of no owner", false, false}, Case{"images of another form", false, true},
                        Case{"disabled images of no owner", true, false},
                        Case{"disabled images of another form", true, true}}) {
    SCOPED_TRACE(c.Name);
    const Integer without = Qat->Height();
    auto* images = new TImageList(c.OtherForm ? other.get() : nullptr);
    images->SetSize(24, 24);
    if (c.Disabled)
      Qat->SetDisabledImages(images);
    else
      Qat->SetImages(images);
    delete images;
    // Kept, the pointer would be read by the next paint or setter.
    ASSERT_EQ(c.Disabled ? Qat->DisabledImages() : Qat->Images(), nullptr);
    EXPECT_EQ(Qat->Height(), without);
    Qat->Invalidate();
    testinput::PaintPending();
    PumpPending();
  }
}

// A toolbar button the application moves out of the toolbar (off its row,
// out of the overflow window, or after taking it off) to the form, and then
// the toolbar freed: the button keeps nothing of it. Hearing of the toolbar's
// end, of an image list's, or painting, it asks no freed toolbar for images.
TEST_F(QuickAccess, AToolBarButtonThatLeftKeepsNothingOfAFreedToolBar) {
  for (const char* how : {"moved off", "removed", "moved out of the overflow window"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    auto* images = new TImageList(Form.get());
    images->SetSize(16, 16);
    Qat->SetImages(images);
    std::vector<toolbar::TZadEdevAziButton*> buttons;
    for (int i = 0; i < 20; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetImageIndex(0);
      b->SetLeft(i * 30);
      Qat->AddToolBarControl(b);
      buttons.push_back(b);
    }
    Form->Show();
    PumpPending();
    SetFormWidth(330);
    ASSERT_GE(Qat->HiddenControls().size(), 2u);
    toolbar::TZadEdevAziButton* moved = buttons.front();
    const std::string h = how;
    if (h == "removed") Qat->RemoveControl(moved);
    if (h == "moved out of the overflow window") {
      Qat->ShowOverflowWindow(0, 0, false);
      moved = static_cast<toolbar::TZadEdevAziButton*>(Qat->HiddenControls().front());
      ASSERT_EQ(moved->Parent(), Qat->OverflowWindowPanel());
      Qat->HideOverflowWindow();
    }
    moved->SetParent(Form.get());
    moved->SetBounds(0, 150, 30, 30);
    delete Qat;
    Qat = nullptr;
    PumpPending();
    moved->Invalidate();
    testinput::PaintPending();
    delete images;
    moved->Repaint();
    PumpPending();
    EXPECT_EQ(moved->Parent(), Form.get());
  }
}

// The application frees the toolbar from the overflow window's OnHide, and
// the window hides because new images leave nothing waiting (given in code or
// the list in use freed): nothing touches the toolbar afterwards.
TEST_F(QuickAccess, FreedFromTheOnHideOfItsOverflowWindowAsNewImagesLeaveNothingWaiting) {
  for (const char* how : {"smaller images given", "images in use freed"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    auto* big = new TImageList(Form.get());
    big->SetSize(32, 32);
    for (int i = 0; i < 8; ++i) {
      auto* b = new toolbar::TZadEdevAziButton(Form.get());
      b->SetImageIndex(0);
      b->SetLeft(i * 40);
      Qat->AddToolBarControl(b);
    }
    Form->Show();
    PumpPending();
    const Integer width = WidthWhereOnlyImagesOverflow(big);
    ASSERT_GT(width, 0) << "no width where only the large images overflow";
    SetFormWidth(width);
    Qat->SetImages(big);
    ASSERT_FALSE(Qat->HiddenControls().empty());
    Qat->ShowOverflowWindow(0, 0, false);
    ASSERT_TRUE(Qat->OverflowWindow()->Visible());
    int fired = 0;
    // The toolbar's own handler runs first. This one goes with the window it
    // frees: nothing of it is read after.
    Qat->OverflowWindow()->OnHide = [&fired, &qat = Qat, own = Qat->OverflowWindow()->OnHide](TObject* S) {
      if (own) own(S);
      if (fired++ > 0) return;
      delete std::exchange(qat, nullptr);
    };
    if (std::string(how) == "smaller images given")
      Qat->SetImages(nullptr);
    else
      delete big;
    EXPECT_EQ(fired, 1) << "the window did not close";
    EXPECT_EQ(Qat, nullptr);
    PumpPending();
  }
}

// A button waiting in the overflow window is clicked: the window closes
// first, and the application frees the toolbar from its OnHide, the button
// going with the window. Nothing of the button is touched afterwards.
TEST_F(QuickAccess, FreedFromTheOnHideOfItsOverflowWindowAsAButtonInItIsClicked) {
  for (int i = 0; i < 20; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(Form.get());
    b->SetLeft(i * 30);
    Qat->AddToolBarControl(b);
  }
  Form->Show();
  PumpPending();
  SetFormWidth(330);
  ASSERT_FALSE(Qat->HiddenControls().empty());
  Qat->ShowOverflowWindow(0, 0, false);
  ASSERT_TRUE(Qat->OverflowWindow()->Visible());
  auto* waiting = dynamic_cast<toolbar::TZadEdevAziButton*>(Qat->HiddenControls().front());
  ASSERT_NE(waiting, nullptr);
  ASSERT_EQ(waiting->Parent(), Qat->OverflowWindowPanel());
  Qat->OverflowWindow()->OnHide = [&qat = Qat, own = Qat->OverflowWindow()->OnHide](TObject* S) {
    if (own) own(S);
    delete std::exchange(qat, nullptr);
  };
  waiting->Click();
  EXPECT_EQ(Qat, nullptr);
  PumpPending();
}


// Clear walks the toolbar's children from the last: a content control that
// owns another one (a component made in code with a sibling as its owner)
// takes that one with it, and the walk goes on from the children that are
// left rather than from an index past their end.
TEST_F(QuickAccess, ClearSurvivesAControlThatFreesAnotherControlOfTheToolBar) {
  for (const char* how : {"owner after the owned one", "owner before the owned one"}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    Buttons.clear();
    // The customize button first: a special child after the pair would hide
    // the walk's stale index.
    Qat->SetShowCustomizeOption(true);
    AddButtons(2, 22, false);
    auto* owner = new TAdvGlowButton(nullptr);
    owner->SetBounds(100, 0, 22, 20);
    auto* owned = new TAdvGlowButton(owner);
    owned->SetBounds(130, 0, 22, 20);
    if (std::string(how) == "owner after the owned one") {
      Qat->AddToolBarControl(owned);
      Qat->AddToolBarControl(owner);
    } else {
      Qat->AddToolBarControl(owner);
      Qat->AddToolBarControl(owned);
    }
    SetFormWidth(1400);
    TDestroyWatch ownerGone(owner), ownedGone(owned), first(Buttons[0]), second(Buttons[1]);
    std::vector<TControl*> left;
    EXPECT_NO_THROW(left = Qat->Clear());
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(ownerGone.Gone());
    EXPECT_TRUE(ownedGone.Gone());
    EXPECT_TRUE(first.Gone()) << "a control before the pair was left on the toolbar";
    EXPECT_TRUE(second.Gone()) << "a control before the pair was left on the toolbar";
    EXPECT_TRUE(Qat->ShownControls().empty());
    EXPECT_TRUE(Qat->CustomizeButton()->Visible());
    Buttons.clear();
  }
}

// An open overflow window whose last waiting control went shows nothing:
// it closes (and the scroll button is released) rather than stay on screen
// as an empty frame, whichever way the controls went. The close waits until
// the change is done: the window's OnHide is the application's, and one
// that frees the form finds no toolbar mid-change.
TEST_F(QuickAccess, AnOverflowWindowLeftWithNothingCloses) {
  for (const bool freeForm : {false, true})
    for (const char* how : {"cleared", "widened", "hidden ones freed", "hidden ones removed"}) {
      SCOPED_TRACE(testing::Message() << how << (freeForm ? ", the form freed from the hide" : ""));
      ASSERT_NO_FATAL_FAILURE(OpenOverflowWithCustomizeOption());
      int hides = 0;
      if (freeForm) {
        // The toolbar's own handler runs first; this one goes with the form
        // it frees: nothing of it is read after.
        Qat->OverflowWindow()->OnHide = [&hides, this, own = Qat->OverflowWindow()->OnHide](TObject* S) {
          if (own) own(S);
          if (hides++ > 0) return;
          Qat = nullptr;
          Buttons.clear();
          Form.reset();
        };
      }
      if (std::string(how) == "cleared") {
        Qat->Clear();
        Buttons.clear();
      } else if (std::string(how) == "widened") {
        SetFormWidth(1400);
      } else {
        const std::vector<TControl*> hidden = Qat->HiddenControls();
        for (TControl* c : hidden) {
          Buttons.erase(std::find(Buttons.begin(), Buttons.end(), c));
          if (std::string(how) == "hidden ones removed") Qat->RemoveControl(c);
          delete c;
        }
      }
      ASSERT_TRUE(Qat->HiddenControls().empty());
      PumpPending();
      if (freeForm) {
        EXPECT_EQ(hides, 1) << "the window did not close";
        EXPECT_EQ(Form, nullptr);
        continue;
      }
      EXPECT_FALSE(Qat->OverflowWindow()->Visible()) << "an empty overflow window stays on screen";
      EXPECT_FALSE(Qat->ScrollButton()->Down()) << "the scroll button stays pressed";
      EXPECT_TRUE(Qat->CustomizeButton()->Visible());
      EXPECT_EQ(Qat->CustomizeButton()->Parent(), Qat);
      ExpectSound();
    }
}

// Between the change that emptied an open overflow window and its close,
// the application frees the toolbar, the window or the form, or gives the
// window something to show again. Nothing freed is touched, and a window
// with controls waiting again stays open and lists them, the customize
// button last.
TEST_F(QuickAccess, AnEmptiedOverflowWindowClosesOnlyAsItIsWhenTheCloseComes) {
  for (const char* how : {"toolbar freed", "window freed", "form freed", "controls waiting again"}) {
    SCOPED_TRACE(how);
    ASSERT_NO_FATAL_FAILURE(OpenOverflowWithCustomizeOption());
    Qat->Clear();
    Buttons.clear();
    const std::string h = how;
    if (h == "toolbar freed") {
      delete std::exchange(Qat, nullptr);
    } else if (h == "window freed") {
      delete Qat->OverflowWindow();
      EXPECT_EQ(Qat->OverflowWindow(), nullptr);
    } else if (h == "form freed") {
      Form.reset();
      Qat = nullptr;
    } else {
      AddButtons(18, 22, false);
      SetFormWidth(400);
      ASSERT_GE(Qat->HiddenControls().size(), 2u);
    }
    PumpPending();
    if (h == "window freed") {
      EXPECT_FALSE(Qat->ScrollButton()->Visible());
      EXPECT_FALSE(Qat->ScrollButton()->Down()) << "pressed with no window to show";
      EXPECT_TRUE(Qat->CustomizeButton()->Visible());
      EXPECT_EQ(Qat->CustomizeButton()->Parent(), Qat);
    }
    if (h == "controls waiting again") {
      ASSERT_TRUE(Qat->OverflowWindow()->Visible()) << "a window with controls waiting again closed";
      toolbar::TControlSelectorPanel* panel = Qat->OverflowWindowPanel();
      const std::vector<TControl*>& hidden = Qat->HiddenControls();
      ASSERT_EQ(panel->ControlListCount(), Integer(hidden.size() + 1));
      for (size_t k = 0; k < hidden.size(); ++k) EXPECT_EQ(panel->ListedControl(Integer(k)), hidden[k]);
      EXPECT_EQ(panel->ListedControl(Integer(hidden.size())), Qat->CustomizeButton());
      EXPECT_TRUE(Qat->ScrollButton()->Down());
    }
  }
}

// New images leave nothing waiting while the overflow window shows, with
// the customize button in it: the window closes, and the customize button
// stays on the toolbar rather than go alone into a window that shows
// nothing else.
TEST_F(QuickAccess, ImagesThatLeaveNothingWaitingKeepTheCustomizeButtonOnTheToolBar) {
  auto* big = new TImageList(Form.get());
  big->SetSize(32, 32);
  for (int i = 0; i < 8; ++i) {
    auto* b = new toolbar::TZadEdevAziButton(Form.get());
    b->SetImageIndex(0);
    b->SetLeft(i * 40);
    Qat->AddToolBarControl(b);
  }
  Qat->SetShowCustomizeOption(true);
  Form->Show();
  PumpPending();
  const Integer width = WidthWhereOnlyImagesOverflow(big);
  ASSERT_GT(width, 0) << "no width where only the large images overflow";
  SetFormWidth(width);
  Qat->SetImages(big);
  ASSERT_FALSE(Qat->HiddenControls().empty());
  TAdvVistaButton* scroll = Qat->ScrollButton();
  testinput::Click(scroll, TPoint{scroll->Width() / 2, scroll->Height() / 2});
  ASSERT_TRUE(Qat->OverflowWindow()->Visible());
  ASSERT_EQ(Qat->CustomizeButton()->Parent(), Qat->OverflowWindowPanel());
  Qat->SetImages(nullptr);
  PumpPending();
  ASSERT_TRUE(Qat->HiddenControls().empty());
  EXPECT_FALSE(Qat->OverflowWindow()->Visible()) << "the window stays open with the customize button alone";
  EXPECT_EQ(Qat->CustomizeButton()->Parent(), Qat);
  EXPECT_TRUE(Qat->CustomizeButton()->Visible());
  EXPECT_FALSE(scroll->Down());
}

}  // namespace
}  // namespace ribbon

namespace ribbon {
namespace {

// A toolbar button that comes onto the quick-access toolbar measures itself
// there (wider margins, the height of the toolbar's controls row), whatever
// margin it brought: one that had the row's margin already (moved from
// another quick-access toolbar, or given it by the application) kept the
// size it had off the toolbar.
TEST_F(QuickAccess, AButtonMeasuresItselfOnComingOntoTheToolBar) {
  SetFormWidth(900);
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(16, 16);
  glyph->Canvas()->Brush()->SetColor(0x0000FF);
  glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
  const TRect row = Qat->GetControlsRect();
  for (Integer offset : {4, 1}) {
    SCOPED_TRACE("offset brought: " + std::to_string(offset));
    auto* b = new toolbar::TZadEdevAziButton(Form.get());
    b->SetOffSet(offset);
    b->SetGlyph(glyph.get());
    Qat->AddToolBarControl(b);
    ASSERT_EQ(b->Parent(), Qat);
    EXPECT_EQ(b->OffSet(), 1);
    EXPECT_EQ(b->Width(), 16 + 2 + 2);  // margins twice over on this toolbar
    EXPECT_EQ(b->Height(), std::max(16 + 2, row.Bottom - row.Top - 1));
    delete b;
  }
}

}  // namespace
}  // namespace ribbon

namespace ribbon {
namespace {

// A menu button on the glass quick-access toolbar: its caption is measured
// as the glass caption routine draws it, its hot face takes the toolbar's
// styler colours, and the arrow of its unscaled drop-down section stands
// at the section's arrow point, drawn by the glass routine.
TEST(QuickAccessGlass, AMenuButtonMeasuresAndPaintsOnGlass) {
  EnsureGuiApplication();
  InitApplication();
  gdiplus::InitializeGdiplusUnit();
  RegisterThemeModules();
  advtbxpvs::InitializeAdvTBXPVS();
  SetDesktopCompositionForTest(true);
  {
    TZadEdevAziForm form(nullptr);
    form.AfterConstruction();
    form.SetBounds(0, 0, 800, 300);
    auto* pager = new TZadEdevAziPager(&form);
    pager->SetParent(&form);
    pager->AddAdvPage(u"One");
    pager->Loaded();
    auto* qat = new TAdvQuickAccessToolBar(&form);
    qat->SetParent(pager);
    ASSERT_TRUE(qat->IsAeroVista());
    ASSERT_FALSE(qat->FullSize());
    toolbar::TCustomZadEdevAziStyler* styler = qat->GetToolBarStyler();
    ASSERT_NE(styler, nullptr);
    styler->ButtonAppearance()->SetColorHot(0x3366CC);
    styler->ButtonAppearance()->SetColorHotTo(clNone);
    form.Show();
    PumpPending();
    auto* m = new toolbar::TZadEdevAziMenuButton(&form);
    m->SetCaption(u"Verify all");
    m->SetShowCaption(true);
    m->SetDropDownButton(true);
    qat->AddToolBarControl(m);
    // The caption in the styler's caption font, measured by the glass routine.
    TBitmap probe(1, 1);
    probe.Canvas()->Font()->Assign(styler->ButtonAppearance()->CaptionFont());
    TRect r{};
    toolbar::DrawCaptionText(probe.Canvas(), u"Verify all", u"", probe.Canvas()->Font(), TRect{0, 0, 1000, 100},
                             taLeftJustify, DT_SINGLELINE, gdiplus::aaClearType, true, false, false, false, r);
    ASSERT_GT(r.Right - r.Left, 0);
    EXPECT_EQ(m->Width(), (r.Right - r.Left) + 2 + 2 + m->DropDownSectWidth());
    m->SetAutoSize(false);
    m->SetBounds(m->Left(), m->Top(), 80, 24);
    m->SetHot(true);
    auto sheet = std::make_unique<TBitmap>();
    sheet->SetSize(80, 24);
    sheet->Canvas()->Brush()->SetColor(0x00FF00);
    sheet->Canvas()->FillRect(TRect{0, 0, 80, 24});
    m->DrawButton(sheet->Canvas());
    auto near = [](TColor a, TColor b, int tol) {
      for (int s = 0; s < 24; s += 8) {
        const int d = int((DWORD(a) >> s) & 0xFF) - int((DWORD(b) >> s) & 0xFF);
        if (d > tol || d < -tol) return false;
      }
      return true;
    };
    EXPECT_TRUE(near(sheet->Canvas()->Pixels(3, 3), 0x3366CC, 2)) << "the styler's hot face";
    const TRect D{80 - 12, 0, 80, 24};
    const TPoint P{D.Left + (D.Width() - 5) / 2, D.Top + (D.Height() - 3) / 2 + 1};
    EXPECT_TRUE(near(sheet->Canvas()->Pixels(P.X + 2, P.Y), 0x000000, 90)) << "the arrow at its point";
    EXPECT_TRUE(near(sheet->Canvas()->Pixels(P.X + 2, P.Y + 5), 0x3366CC, 2)) << "nothing below the arrow";
    EXPECT_TRUE(near(sheet->Canvas()->Pixels(D.Left - 8, 1), 0x3366CC, 2));
  }
  PumpPending();
  SetDesktopCompositionForTest(false);
  advtbxpvs::FinalizeAdvTBXPVS();
}

}  // namespace
}  // namespace ribbon
