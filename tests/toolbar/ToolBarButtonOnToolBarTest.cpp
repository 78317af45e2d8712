// Toolbar buttons on a toolbar: the hot look and the un-hot poll on the
// virtual clock, one hot button per toolbar, the control-list index, sizing
// to the toolbar's thickness and the hot face.
#include "tests/toolbar/ToolBarButtonFixture.h"

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ActnList.h"
#include "platform/win/MessageLoop.h"
#include "toolbar/AdvToolBar.h"

namespace buttontest {

namespace {

class ButtonOnToolBarTest : public ToolBarButtonTest {
 protected:
  void SetUp() override {
    ToolBarButtonTest::SetUp();
    ToolBar = new toolbar::TZadEdevAzi(Form.get());
    ToolBar->SetParent(Form.get());
    ToolBar->SetBounds(0, 0, 300, 30);
  }
  TZadEdevAziButton* AddToolBarButton() {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetZadEdevAzi(ToolBar);
    return b;
  }
  toolbar::TZadEdevAzi* ToolBar = nullptr;
};

}  // namespace

TEST_F(ButtonOnToolBarTest, HotWhileThePointerRestsAndUnHotByThePollWhenNoLeaveCame) {
  auto* b = AddToolBarButton();
  ShowForm();
  ASSERT_EQ(b->ZadEdevAzi(), ToolBar);
  testinput::MouseMove(b, TPoint{3, 3});
  EXPECT_TRUE(b->Hot());
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_TRUE(b->UnHotTimerRunning());
  // The poll is a fallback: it does not wake the thread every millisecond.
  EXPECT_EQ(b->UnHotTimerInterval(), toolbar::UnHotPollInterval);
  EXPECT_GE(b->UnHotTimerInterval(), 50u);
  // Resting on the button keeps it hot.
  Clock->Advance(2000);
  PumpPending();
  EXPECT_TRUE(b->Hot());
  // The pointer leaves without a leave message (below the button, still
  // within its width): the next poll takes the hot look away.
  const TPoint below = b->ClientToScreen(TPoint{3, b->Height() + 1});
  Mouse->SetCursorPos(below);
  Clock->Advance(toolbar::UnHotPollInterval - 1);
  PumpPending();
  EXPECT_TRUE(b->Hot());
  Clock->Advance(1);
  PumpPending();
  EXPECT_FALSE(b->Hot());
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_FALSE(b->UnHotTimerRunning());
  // Right of the button, level with it: outside as well.
  testinput::MouseMove(b, TPoint{3, 3});
  ASSERT_TRUE(b->Hot());
  Mouse->SetCursorPos(b->ClientToScreen(TPoint{b->Width(), 3}));
  Clock->Advance(toolbar::UnHotPollInterval);
  PumpPending();
  EXPECT_FALSE(b->Hot());
}

TEST_F(ButtonOnToolBarTest, LeavingEndsTheHotLookAndThePoll) {
  auto* b = AddToolBarButton();
  int enters = 0, leaves = 0;
  b->OnMouseEnter = [&](TObject*) { ++enters; };
  b->OnMouseLeave = [&](TObject*) { ++leaves; };
  ShowForm();
  testinput::MouseMove(b, TPoint{3, 3});
  EXPECT_TRUE(b->Hot());
  testinput::MouseMove(TPoint{390, 190});
  EXPECT_FALSE(b->Hot());
  EXPECT_FALSE(b->UnHotTimerRunning());
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);
}

TEST_F(ButtonOnToolBarTest, OnlyOneButtonIsHotAndOnlyAtRest) {
  auto* a = AddToolBarButton();
  auto* b = AddToolBarButton();
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(b->Index(), 1);
  a->SetHot(true);
  EXPECT_TRUE(a->Hot());
  b->SetHot(true);
  EXPECT_TRUE(b->Hot());
  EXPECT_FALSE(a->Hot());
  b->SetState(absDown);
  b->SetHot(true);
  EXPECT_FALSE(b->Hot());  // the hot look belongs to the state at rest
  // Without a toolbar there is no hot look at all.
  TZadEdevAziButton loose(nullptr);
  loose.SetHot(true);
  EXPECT_FALSE(loose.Hot());
}

TEST_F(ButtonOnToolBarTest, HotFaceUsesTheHotColoursAndTheShade) {
  auto* b = AddToolBarButton();
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 40, 26);
  b->SetParentStyler(false);
  b->Appearance()->SetColorHot(0x445566);
  b->Appearance()->SetColorHotTo(clNone);
  b->Appearance()->SetBorderHotColor(0x505050);
  auto g = Filled(10, 10, 0xFF00FF);
  g->Canvas()->Brush()->SetColor(0x0000FF);
  g->Canvas()->FillRect(TRect{0, 0, 10, 9});
  b->SetGlyph(g.get());
  ShowForm();
  testinput::MouseMove(b, TPoint{1, 1});
  ASSERT_TRUE(b->Hot());
  auto sheet = Filled(40, 26, 0x00FF00);
  b->DrawButton(sheet->Canvas());
  EXPECT_EQ(sheet->Canvas()->Pixels(0, 0), TColor(0x505050));
  EXPECT_EQ(sheet->Canvas()->Pixels(2, 2), TColor(0x445566));
  // Image at ((40 - 10) / 2, (26 - 10) / 2) = (15, 8); its shade two pixels right and below.
  EXPECT_EQ(sheet->Canvas()->Pixels(15, 8), TColor(0x0000FF));
  EXPECT_EQ(sheet->Canvas()->Pixels(15 + 10 + 1, 8 + 2), TColor(0x808080));
  EXPECT_EQ(sheet->Canvas()->Pixels(15 + 10 + 2, 8 + 2), TColor(0x445566));
}

// An image whose bottom-left pixel is black: the shade is still the grey
// silhouette of its other pixels, not lost with the black.
TEST_F(ButtonOnToolBarTest, AnImageOnBlackStillCastsItsShade) {
  auto* b = AddToolBarButton();
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 40, 26);
  b->SetParentStyler(false);
  b->Appearance()->SetColorHot(0x445566);
  b->Appearance()->SetColorHotTo(clNone);
  b->Appearance()->SetBorderHotColor(0x505050);
  auto g = Filled(10, 10, clBlack);
  g->Canvas()->Brush()->SetColor(0x0000FF);
  g->Canvas()->FillRect(TRect{0, 0, 10, 9});
  b->SetGlyph(g.get());
  ShowForm();
  testinput::MouseMove(b, TPoint{1, 1});
  ASSERT_TRUE(b->Hot());
  auto sheet = Filled(40, 26, 0x00FF00);
  b->DrawButton(sheet->Canvas());
  // Image at (15, 8); the shade of its red rows two pixels right and below,
  // nothing where its black row would cast one.
  EXPECT_EQ(sheet->Canvas()->Pixels(15, 8), TColor(0x0000FF));
  EXPECT_EQ(sheet->Canvas()->Pixels(15 + 10 + 1, 8 + 2), TColor(0x808080));
  EXPECT_EQ(sheet->Canvas()->Pixels(15 + 10 + 1, 8 + 9 + 2), TColor(0x445566));
}

// A menu button that does not follow the styler keeps the colours the
// application gave it: painting does not copy the styler's over them.
TEST_F(ButtonOnToolBarTest, AMenuButtonOffTheStylerKeepsItsOwnColours) {
  auto* b = new TZadEdevAziMenuButton(Form.get());
  b->SetZadEdevAzi(ToolBar);
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 40, 26);
  b->SetParentStyler(false);
  b->SetTransparent(false);
  b->Appearance()->SetColor(0x112233);
  b->Appearance()->SetColorTo(clNone);
  b->Appearance()->SetBorderColor(0x202020);
  ASSERT_NE(ToolBar->CurrentToolBarStyler(), nullptr);
  ASSERT_NE(ToolBar->CurrentToolBarStyler()->ButtonAppearance()->Color(), TColor(0x112233));
  ShowForm();
  for (int paint = 0; paint < 2; ++paint) {
    auto sheet = Filled(40, 26, 0x00FF00);
    b->DrawButton(sheet->Canvas());
    EXPECT_EQ(sheet->Canvas()->Pixels(0, 0), TColor(0x202020)) << "paint " << paint;
    EXPECT_EQ(sheet->Canvas()->Pixels(3, 3), TColor(0x112233)) << "paint " << paint;
  }
  EXPECT_EQ(b->Appearance()->Color(), TColor(0x112233));
}

TEST_F(ButtonOnToolBarTest, AutoSizeTakesTheToolBarsThickness) {
  auto* b = AddToolBarButton();
  ToolBar->SetAutoSize(false);
  ToolBar->SetBounds(0, 0, 300, 40);
  b->AdjustSize();
  EXPECT_EQ(b->Height(), 40 - 4);
  EXPECT_EQ(b->Width(), 15);
  // A toolbar that leaves its controls where they are keeps their heights.
  ToolBar->SetAutoPositionControls(false);
  b->SetBounds(b->Left(), b->Top(), b->Width(), 11);
  b->AdjustSize();
  EXPECT_EQ(b->Height(), 11);
  EXPECT_EQ(b->Width(), 15);
}

}  // namespace buttontest

namespace buttontest {

// The drop-down section shows DropDownMenu below the button's left edge, with
// the menu styler of the toolbar's styler, and an item may free the button.
TEST_F(ButtonOnToolBarTest, DropDownSectionShowsItsMenuBelowTheButton) {
  auto* b = AddToolBarButton();
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 40, 24);
  b->SetDropDownButton(true);
  auto* menu = new TAdvPopupMenu(Form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"Erase");
  menu->Items()->Add(item);
  b->SetDropDownMenu(menu);
  ShowForm();
  TRect shown;
  HWND helper = nullptr;
  helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) {
      PostMessage(helper, WM_USER + 1, 0, 0);
    } else if (m.Msg == WM_USER + 1) {
      if (TWinControl* w = ActiveMenuWindow()) shown = w->BoundsRect();
      CloseMenus();
    }
  });
  int drops = 0, clicks = 0;
  b->OnDropDown = [&](TObject*) { ++drops; };
  b->OnClick = [&](TObject*) { ++clicks; };
  PostMessage(helper, WM_USER, 0, 0);
  testinput::MouseMove(b, TPoint{35, 5});
  testinput::MouseDown();
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 0);
  ASSERT_FALSE(shown.IsEmpty());
  const TPoint below = b->Parent()->ClientToScreen(TPoint{b->Left(), b->Top() + b->Height()});
  EXPECT_EQ(shown.Left, below.X);
  EXPECT_EQ(shown.Top, below.Y);
  EXPECT_EQ(menu->MenuStyler(), ToolBar->CurrentToolBarStyler()->CurrentAdvMenuStyler());
  EXPECT_EQ(b->State(), absUp);

  // An item that frees the button: nothing of it is touched afterwards.
  HWND chooser = AllocateHWnd([](TMessage& m) {
    if (m.Msg != WM_USER) return;
    testinput::KeyPress(VK_DOWN);
    testinput::KeyPress(VK_RETURN);
  });
  bool freed = false;
  item->OnClick = [&](TObject*) {
    delete b;
    freed = true;
  };
  PostMessage(chooser, WM_USER, 0, 0);
  testinput::MouseMove(b, TPoint{35, 5});
  testinput::MouseDown();
  testinput::MouseUp();
  PumpPending();
  EXPECT_TRUE(freed);
  EXPECT_EQ(ActiveMenuWindow(), nullptr);
  DeallocateHWnd(chooser);
  DeallocateHWnd(helper);
}

// A vertical caption runs down the button.
TEST_F(ButtonOnToolBarTest, VerticalCaptionRunsDown) {
  auto b = std::make_unique<TZadEdevAziButton>(nullptr);
  b->SetAutoSize(false);
  b->SetBounds(0, 0, 24, 90);
  b->SetParentStyler(false);
  b->SetCaption(u"Program");
  b->SetShowCaption(true);
  b->SetPosition(toolbar::daLeft);
  b->Appearance()->SetCaptionTextColor(0x0000FF);
  auto sheet = Filled(24, 90, 0xFFFFFF);
  b->DrawButton(sheet->Canvas());
  int left = 99, top = 99, right = -1, bottom = -1;
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 90; ++y)
      if (Near(sheet->Canvas()->Pixels(x, y), 0x0000FF, 100)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  EXPECT_GT(bottom - top, 2 * (right - left));
  EXPECT_LE(right - left + 1, 16);
}

}  // namespace buttontest

namespace buttontest {

namespace {
void AddSquare(TImageList& list, TColor c) {
  auto b = Filled(16, 16, 0xFF00FF);
  b->Canvas()->Brush()->SetColor(c);
  b->Canvas()->FillRect(TRect{2, 2, 14, 14});
  list.AddMasked(b.get(), 0xFF00FF);
}
}  // namespace

// Which image list a button draws from: the toolbar's, its disabled list
// while disabled, an action's list, and the toolbar's again when forced.
TEST_F(ButtonOnToolBarTest, ImageListSources) {
  TImageList images(nullptr), disabled(nullptr), actionImages(nullptr);
  AddSquare(images, 0x0000FF);
  AddSquare(disabled, 0x808080);
  AddSquare(actionImages, 0xFF0000);
  ToolBar->SetImages(&images);
  ToolBar->SetDisabledImages(&disabled);
  auto* b = AddToolBarButton();
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 30, 30);
  b->SetImageIndex(0);
  auto paint = [&] {
    auto sheet = Filled(30, 30, 0x00FF00);
    b->DrawButton(sheet->Canvas());
    return sheet->Canvas()->Pixels(15, 15);
  };
  EXPECT_EQ(paint(), TColor(0x0000FF));
  b->SetEnabled(false);
  EXPECT_EQ(paint(), TColor(0x808080));
  b->SetEnabled(true);
  TActionList list(nullptr);
  list.SetImages(&actionImages);
  TAction action(nullptr);
  action.SetActionList(&list);
  action.SetImageIndex(0);
  b->SetAction(&action);
  EXPECT_EQ(paint(), TColor(0xFF0000));
  b->SetForceImageIndex(true);
  EXPECT_EQ(paint(), TColor(0x0000FF));
  b->SetAction(nullptr);
  ToolBar->SetDisabledImages(nullptr);
  ToolBar->SetImages(nullptr);
}

}  // namespace buttontest

namespace buttontest {

// The menu bar's buttons show their items' captions and paint with the menu
// styler's root-item colours.
TEST_F(ButtonOnToolBarTest, MenuBarButtonsUseTheMenuStylersColours) {
  auto* menu = new TMainMenu(Form.get());
  for (const char16_t* caption : {u"File", u"Edit", u"View", u"Help"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  ToolBar->SetMenu(menu);
  ASSERT_EQ(ToolBar->ToolBarControlCount(), 4);
  auto* file = dynamic_cast<TZadEdevAziMenuButton*>(ToolBar->GetToolBarControls(0));
  auto* help = dynamic_cast<TZadEdevAziMenuButton*>(ToolBar->GetToolBarControls(3));
  ASSERT_NE(file, nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(file->ShowCaption());
  EXPECT_EQ(file->Caption(), u"File");
  EXPECT_GT(file->Width(), 15);  // sized from its caption
  TRootItem* root = ToolBar->CurrentToolBarStyler()->CurrentAdvMenuStyler()->RootItem();
  root->SetHoverColor(0x3366CC);
  root->SetHoverColorTo(clNone);
  root->SetSelectedColor(0x2288AA);
  root->SetSelectedColorTo(clNone);
  auto paint = [&](TZadEdevAziMenuButton* b) {
    auto sheet = Filled(b->Width(), b->Height(), 0x00FF00);
    b->DrawButton(sheet->Canvas());
    return sheet->Canvas()->Pixels(2, b->Height() / 2);
  };
  EXPECT_EQ(paint(file), TColor(0x00FF00));  // transparent at rest
  file->SetHot(true);
  EXPECT_EQ(paint(file), TColor(0x3366CC));
  file->SetHot(false);
  file->SetState(absDropDown);
  EXPECT_EQ(paint(file), TColor(0x2288AA));
  ToolBar->SetMenu(nullptr);
}

}  // namespace buttontest

namespace buttontest {

// The caption is measured in the styler's caption font, which differs from
// the button's own font (the one the height is measured in).
TEST_F(ButtonOnToolBarTest, AutoSizeMeasuresInTheCaptionFont) {
  TFont big;
  big.SetName(u"Tahoma");
  big.SetHeight(-24);
  big.SetStyle(TFontStyles{fsBold});
  ToolBar->CurrentToolBarStyler()->ButtonAppearance()->SetCaptionFont(&big);
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(&big);
  const int T = probe.Canvas()->TextWidth(u"Program");
  auto* b = AddToolBarButton();
  b->SetCaption(u"Program");
  b->SetShowCaption(true);
  b->AdjustSize();
  EXPECT_EQ(b->Width(), T + 8);
}

}  // namespace buttontest

namespace buttontest {

// A menu button whose menu does not drop does not stay pressed.
TEST_F(ButtonOnToolBarTest, MenuButtonThatDropsNothingReturnsToRest) {
  auto* menu = new TMainMenu(Form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"File");
  menu->Items()->Add(item);
  ToolBar->SetMenu(menu);
  auto* file = dynamic_cast<TZadEdevAziMenuButton*>(ToolBar->GetToolBarControls(0));
  ASSERT_NE(file, nullptr);
  ShowForm();
  testinput::MouseMove(file, TPoint{3, 3});
  testinput::MouseDown();
  EXPECT_EQ(file->State(), absUp);
  testinput::MouseUp();
  EXPECT_EQ(file->State(), absUp);
  ToolBar->SetMenu(nullptr);
}

}  // namespace buttontest

namespace buttontest {

// With ParentStyler the pressed, latched and hot looks come from the
// styler's button appearance; the normal and disabled backgrounds always
// from the button's own.
TEST_F(ButtonOnToolBarTest, StylerOrOwnAppearancePerState) {
  toolbar::TButtonAppearance* sa = ToolBar->CurrentToolBarStyler()->ButtonAppearance();
  sa->SetColorHot(0x102030);
  sa->SetColorHotTo(clNone);
  sa->SetColorDown(0x405060);
  sa->SetColorDownTo(clNone);
  sa->SetColorChecked(0x708090);
  sa->SetColorCheckedTo(clNone);
  sa->SetColor(0x0A0B0C);
  auto* b = AddToolBarButton();
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 40, 24);
  b->SetTransparent(false);
  toolbar::TButtonAppearance* oa = b->Appearance();
  oa->SetColor(0x111111);
  oa->SetColorTo(clNone);
  oa->SetColorHot(0x222222);
  oa->SetColorHotTo(clNone);
  oa->SetColorDown(0x333333);
  oa->SetColorDownTo(clNone);
  oa->SetColorChecked(0x444444);
  oa->SetColorCheckedTo(clNone);
  auto paint = [&] {
    auto sheet = Filled(40, 24, 0x00FF00);
    b->DrawButton(sheet->Canvas());
    return sheet->Canvas()->Pixels(20, 12);
  };
  struct Case {
    bool ParentStyler;
    TColor Rest, Hot, Down, Latched;
  };
  for (Case c : {Case{true, 0x111111, 0x102030, 0x405060, 0x708090},
                 Case{false, 0x111111, 0x222222, 0x333333, 0x444444}}) {
    SCOPED_TRACE(c.ParentStyler);
    b->SetParentStyler(c.ParentStyler);
    b->SetGroupIndex(0);
    b->SetState(absUp);
    EXPECT_EQ(paint(), c.Rest);
    b->SetHot(true);
    EXPECT_EQ(paint(), c.Hot);
    b->SetHot(false);
    b->SetState(absDown);
    EXPECT_EQ(paint(), c.Down);
    b->SetState(absUp);
    b->SetGroupIndex(9);
    b->SetDown(true);
    EXPECT_EQ(paint(), c.Latched);
    b->SetAllowAllUp(true);
    b->SetDown(false);
  }
}

}  // namespace buttontest

namespace buttontest {

// A click runs the button's action, whose OnExecute frees the action
// itself, the button, the other button sharing the action in its group, the
// toolbar or the form: the click ends there and touches nothing freed; what
// stays forgets what went.
TEST_F(ButtonOnToolBarTest, AnActionFreedFromItsOwnExecuteOrFreeingItsButton) {
  struct TCase {
    const char* Victim;  // "action", "button", "other", "toolbar", "form"
    bool AutoCheck;
    Integer Group;
  };
  const TCase cases[] = {
      {"action", false, 0}, {"action", true, 1}, {"button", true, 1},
      {"other", true, 1},   {"toolbar", true, 1}, {"form", true, 1},
  };
  // The form goes last: nothing is left to click after it.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Victim) + (c.AutoCheck ? ", checks itself" : "") + ", group " +
                 std::to_string(c.Group));
    if (ToolBar == nullptr) {
      ToolBar = new toolbar::TZadEdevAzi(Form.get());
      ToolBar->SetParent(Form.get());
      ToolBar->SetBounds(0, 0, 300, 30);
    }
    auto* b = AddToolBarButton();
    auto* other = AddToolBarButton();
    b->SetCaption(u"One");
    other->SetCaption(u"Two");
    auto* action = new TAction(nullptr);
    action->SetAutoCheck(c.AutoCheck);
    action->SetGroupIndex(c.Group);
    b->SetAction(action);
    // The other button of the group has its own action, checked and down.
    auto* otherAction = new TAction(Form.get());
    otherAction->SetGroupIndex(c.Group);
    other->SetAction(otherAction);
    otherAction->SetChecked(true);
    ShowForm();
    ASSERT_EQ(b->GroupIndex(), c.Group);
    ASSERT_EQ(other->Down(), c.Group != 0);
    const std::string victim = c.Victim;
    TDestroyWatch bWatch(b), otherWatch(other), actionWatch(action), toolBarWatch(ToolBar),
        otherActionWatch(otherAction);
    int runs = 0;
    // The handler touches nothing of itself after the delete (it may have gone with the action).
    action->OnExecute = [&](TObject* Sender) {
      ++runs;
      if (victim == "action")
        delete Sender;
      else if (victim == "button")
        delete b;
      else if (victim == "other")
        delete other;
      else if (victim == "toolbar")
        delete ToolBar;
      else if (victim == "form")
        delete Form.release();
    };
    testinput::Click(b, TPoint{4, 4});
    PumpPending();
    EXPECT_EQ(runs, 1);
    if (toolBarWatch.Gone()) ToolBar = nullptr;
    if (actionWatch.Gone()) {
      if (!bWatch.Gone()) {
        EXPECT_EQ(b->Action(), nullptr);
      }
    } else {
      // The action checked itself, and its clicked button is down with it.
      if (c.AutoCheck && !bWatch.Gone()) {
        EXPECT_TRUE(action->Checked());
        EXPECT_TRUE(b->Down());
      }
      delete action;
    }
    // The group's other button was let go, and its action with it.
    if (c.Group != 0 && !otherWatch.Gone() && !bWatch.Gone()) {
      EXPECT_FALSE(other->Down());
      EXPECT_FALSE(otherAction->Checked());
    }
    if (Form == nullptr) {
      EXPECT_TRUE(bWatch.Gone() && otherWatch.Gone() && toolBarWatch.Gone());
      break;
    }
    if (!bWatch.Gone()) delete b;
    if (!otherWatch.Gone()) delete other;
    if (!otherActionWatch.Gone()) delete otherAction;
    testinput::PaintPending();
  }
}

}  // namespace buttontest

namespace buttontest {

// The menu button's background per state, from the three places its colours
// come from: its own appearance (off the styler), the menu styler's root
// item (a toolbar with a main menu), and the styler's button appearance
// (any other toolbar). A latched button takes the checked colours, and a
// disabled one the normal colours, of its own appearance in every case.
TEST_F(ButtonOnToolBarTest, MenuButtonColoursPerStateAndSource) {
  toolbar::TCustomZadEdevAziStyler* styler = ToolBar->CurrentToolBarStyler();
  ASSERT_NE(styler, nullptr);
  ASSERT_NE(styler->CurrentAdvMenuStyler(), nullptr);
  toolbar::TButtonAppearance* sa = styler->ButtonAppearance();
  sa->SetColor(0x0A0B0C);
  sa->SetColorTo(clNone);
  sa->SetColorHot(0x102030);
  sa->SetColorHotTo(clNone);
  sa->SetColorDown(0x405060);
  sa->SetColorDownTo(clNone);
  sa->SetColorChecked(0x708090);
  sa->SetColorCheckedTo(clNone);
  TRootItem* ms = styler->CurrentAdvMenuStyler()->RootItem();
  ms->SetColor(0x131415);
  ms->SetColorTo(clNone);
  ms->SetHoverColor(0x161718);
  ms->SetHoverColorTo(clNone);
  ms->SetSelectedColor(0x191A1B);
  ms->SetSelectedColorTo(clNone);
  auto* b = new TZadEdevAziMenuButton(Form.get());
  b->SetZadEdevAzi(ToolBar);
  b->SetAutoSize(false);
  b->SetBounds(b->Left(), b->Top(), 40, 24);
  b->SetTransparent(false);
  auto* menu = new TMainMenu(Form.get());
  ShowForm();
  const auto own = [&] {
    toolbar::TButtonAppearance* oa = b->Appearance();
    oa->SetColor(0x111111);
    oa->SetColorTo(clNone);
    oa->SetColorHot(0x222222);
    oa->SetColorHotTo(clNone);
    oa->SetColorDown(0x333333);
    oa->SetColorDownTo(clNone);
    oa->SetColorChecked(0x444444);
    oa->SetColorCheckedTo(clNone);
  };
  const auto paint = [&] {
    auto sheet = Filled(40, 24, 0x00FF00);
    b->DrawButton(sheet->Canvas());
    return sheet->Canvas()->Pixels(20, 12);
  };
  struct TCase {
    const char* Source;
    bool ParentStyler, WithMenu;
    TColor Rest, Hot, Down, DropDown, Latched, Disabled;
  };
  const TCase cases[] = {
      {"own", false, false, 0x111111, 0x222222, 0x333333, 0x333333, 0x444444, 0x111111},
      {"own, toolbar with a menu", false, true, 0x111111, 0x222222, 0x333333, 0x333333, 0x444444, 0x111111},
      {"menu styler", true, true, 0x131415, 0x161718, 0x191A1B, 0x191A1B, 0x708090, 0x0A0B0C},
      {"button styler", true, false, 0x0A0B0C, 0x102030, 0x405060, 0x405060, 0x708090, 0x0A0B0C},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Source);
    ToolBar->SetMenu(c.WithMenu ? menu : nullptr);
    b->SetParentStyler(c.ParentStyler);
    own();
    b->SetEnabled(true);
    b->SetGroupIndex(0);
    b->SetState(absUp);
    EXPECT_EQ(paint(), c.Rest) << "at rest";
    b->SetHot(true);
    ASSERT_TRUE(b->Hot());
    EXPECT_EQ(paint(), c.Hot) << "hot";
    b->SetHot(false);
    b->SetState(absDown);
    EXPECT_EQ(paint(), c.Down) << "down";
    b->SetState(absDropDown);
    EXPECT_EQ(paint(), c.DropDown) << "menu dropped";
    b->SetState(absUp);
    b->SetGroupIndex(9);
    b->SetDown(true);
    ASSERT_EQ(b->State(), absExclusive);
    EXPECT_EQ(paint(), c.Latched) << "latched";
    b->SetAllowAllUp(true);
    b->SetDown(false);
    b->SetAllowAllUp(false);
    b->SetEnabled(false);
    EXPECT_EQ(paint(), c.Disabled) << "disabled";
  }
  ToolBar->SetMenu(nullptr);
}

}  // namespace buttontest

namespace buttontest {

// The menu button's colours per state, as its toolbar gives them: its own
// colours off the styler; the menu styler's root-item colours on a toolbar
// with a main menu (checked keeps the button colours); the styler's button
// colours on a toolbar without one. Sampled face and frame, at 96 and 144.
TEST_F(ButtonOnToolBarTest, MenuButtonColoursPerStateAndStyler) {
  enum TSetup { OwnColours, MenuStyler, ButtonStyler };
  enum TShow { Rest, Hot, Down, DroppedDown, Checked, Disabled };
  struct TFace {
    TColor Face, Frame;
  };
  // Own colours, styler button colours and root-item colours, all distinct.
  const TFace own[] = {{0x112201, 0x202001}, {0x112202, 0x202002}, {0x112203, 0x202003},
                       {0x112203, 0x202003}, {0x112204, 0x202004}, {0x112201, 0x202001}};
  const TFace styler[] = {{0x334401, 0x404001}, {0x334402, 0x404002}, {0x334403, 0x404003},
                          {0x334403, 0x404003}, {0x334404, 0x404004}, {0x334401, 0x404001}};
  const TColor rootColor = 0x556601, rootHover = 0x556602, rootSelected = 0x556603;
  const TColor rootHoverBorder = 0x606002, rootSelectedBorder = 0x606003;
  auto fill = [](toolbar::TButtonAppearance* a, const TFace* c) {
    a->SetColor(c[Rest].Face);
    a->SetBorderColor(c[Rest].Frame);
    a->SetColorHot(c[Hot].Face);
    a->SetBorderHotColor(c[Hot].Frame);
    a->SetColorDown(c[Down].Face);
    a->SetBorderDownColor(c[Down].Frame);
    a->SetColorChecked(c[Checked].Face);
    a->SetBorderCheckedColor(c[Checked].Frame);
    for (auto set : {&toolbar::TButtonAppearance::SetColorTo, &toolbar::TButtonAppearance::SetColorHotTo,
                     &toolbar::TButtonAppearance::SetColorDownTo, &toolbar::TButtonAppearance::SetColorCheckedTo})
      (a->*set)(clNone);
  };
  toolbar::TCustomZadEdevAziStyler* s = ToolBar->CurrentToolBarStyler();
  ASSERT_NE(s, nullptr);
  fill(s->ButtonAppearance(), styler);
  TRootItem* root = s->CurrentAdvMenuStyler()->RootItem();
  root->SetColor(rootColor);
  root->SetColorTo(clNone);
  root->SetHoverColor(rootHover);
  root->SetHoverColorTo(clNone);
  root->SetHoverBorderColor(rootHoverBorder);
  root->SetSelectedColor(rootSelected);
  root->SetSelectedColorTo(clNone);
  root->SetSelectedBorderColor(rootSelectedBorder);
  const struct {
    TSetup Setup;
    TShow Show;
    TFace Want;
  } cases[] = {
      {OwnColours, Rest, own[Rest]},
      {OwnColours, Hot, own[Hot]},
      {OwnColours, Down, own[Down]},
      {OwnColours, DroppedDown, own[Down]},
      {OwnColours, Checked, own[Checked]},
      {OwnColours, Disabled, own[Rest]},
      // The frame at rest is the button's own, which painting copied from the styler.
      {MenuStyler, Rest, {rootColor, styler[Rest].Frame}},
      {MenuStyler, Hot, {rootHover, rootHoverBorder}},
      {MenuStyler, Down, {rootSelected, rootSelectedBorder}},
      {MenuStyler, DroppedDown, {rootSelected, rootSelectedBorder}},
      {MenuStyler, Checked, styler[Checked]},
      {MenuStyler, Disabled, styler[Rest]},
      {ButtonStyler, Rest, styler[Rest]},
      {ButtonStyler, Hot, styler[Hot]},
      {ButtonStyler, Down, styler[Down]},
      {ButtonStyler, DroppedDown, styler[Down]},
      {ButtonStyler, Checked, styler[Checked]},
      {ButtonStyler, Disabled, styler[Rest]},
  };
  auto* menu = new TMainMenu(Form.get());
  ShowForm();
  for (float scale : {1.0f, 1.5f}) {
    toolbar::ToolBarDPIScale = scale;
    for (const auto& c : cases) {
      SCOPED_TRACE("setup " + std::to_string(c.Setup) + ", state " + std::to_string(c.Show) + ", scale " +
                   std::to_string(scale));
      TZadEdevAziMenuButton* b = nullptr;
      if (c.Setup == MenuStyler) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(u"File");
        menu->Items()->Add(item);
        ToolBar->SetMenu(menu);
        ASSERT_EQ(ToolBar->ToolBarControlCount(), 1);
        b = dynamic_cast<TZadEdevAziMenuButton*>(ToolBar->GetToolBarControls(0));
        ASSERT_NE(b, nullptr);
      } else {
        b = new TZadEdevAziMenuButton(Form.get());
        b->SetZadEdevAzi(ToolBar);
        b->SetParentStyler(c.Setup != OwnColours);
        fill(b->Appearance(), own);
      }
      b->SetAutoSize(false);
      b->SetBounds(b->Left(), b->Top(), 40, 24);
      b->SetTransparent(false);
      switch (c.Show) {
        case Rest: break;
        case Hot: b->SetHot(true); break;
        case Down: b->SetState(absDown); break;
        case DroppedDown: b->SetState(absDropDown); break;
        case Checked: b->SetState(absExclusive); break;
        case Disabled: b->SetEnabled(false); break;
      }
      auto sheet = Filled(40, 24, 0x00FF00);
      b->DrawButton(sheet->Canvas());
      EXPECT_EQ(sheet->Canvas()->Pixels(2, 2), c.Want.Face);  // clear of the caption
      EXPECT_EQ(sheet->Canvas()->Pixels(0, 12), c.Want.Frame);
      if (c.Setup == MenuStyler) {
        ToolBar->SetMenu(nullptr);
        menu->Items()->Clear();
      } else {
        delete b;
      }
      ASSERT_EQ(ToolBar->ToolBarControlCount(), 0);
    }
  }
}

}  // namespace buttontest
