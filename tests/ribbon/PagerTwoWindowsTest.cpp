// Two ribbon windows, a tab group given its own colour, and the key-tip
// windows of many Alt presses: the keys go to the ribbon of the active
// window, a coloured group starts from the styler's group look, and the
// pager's list of key-tip windows holds only the windows that exist.
#include <memory>
#include <vector>

#include "PagerFixture.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar/ZadEdevAziStyler.h"

// A namespace of its own: the suite is built in unity batches, where every
// file's anonymous namespace is one.
namespace ribbon {
namespace two_windows_test {

struct TRibbonWindow {
  std::unique_ptr<TForm> Form;
  TZadEdevAziPager* Pager = nullptr;
  explicit TRibbonWindow(Integer Left) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(Left, 0, 500, 300);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    Pager->AddAdvPage(u"One");
    Pager->AddAdvPage(u"Two");
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    Form->Show();
    PumpPending();
  }
  void Activate() {
    Form->SetFocus();
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), Form->Handle());
  }
};

void CtrlF1() {
  testinput::KeyDown(VK_F1, TShiftState{ssCtrl});
  testinput::KeyUp(VK_F1, TShiftState{ssCtrl});
  // The keyboard state is the process's: a Ctrl left held would turn a
  // later test's keys into Ctrl combinations.
  testinput::KeyUp(VK_CONTROL);
  PumpPending();
}

using PagerTwoWindows = PagerFixture;

// Ctrl+F1 folds the ribbon of the window the user works in, whichever was
// loaded first; with a window without a ribbon active it folds none.
TEST_F(PagerTwoWindows, CtrlF1GoesToTheRibbonOfTheActiveWindow) {
  TRibbonWindow first(0), second(600);
  second.Activate();
  CtrlF1();
  EXPECT_TRUE(first.Pager->Expanded());
  EXPECT_FALSE(second.Pager->Expanded());
  first.Activate();
  CtrlF1();
  EXPECT_FALSE(first.Pager->Expanded());
  EXPECT_FALSE(second.Pager->Expanded());
  CtrlF1();
  EXPECT_TRUE(first.Pager->Expanded());
  // A window of the program without a ribbon.
  auto dialog = std::make_unique<TForm>(nullptr);
  dialog->AfterConstruction();
  dialog->SetBounds(300, 300, 200, 100);
  dialog->Show();
  dialog->SetFocus();
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), dialog->Handle());
  CtrlF1();
  EXPECT_TRUE(first.Pager->Expanded());
  EXPECT_FALSE(second.Pager->Expanded());
  dialog.reset();
  PumpPending();
  // The floating ribbon of a folded window counts as that window.
  second.Activate();
  second.Pager->ShowFloatingRibbon();
  PumpPending();
  TMinimizedRibbonWindow* popup = second.Pager->MinimizedRibbonWindow();
  ASSERT_NE(popup, nullptr);
  popup->SetFocus();
  PumpPending();
  ASSERT_EQ(GetActiveWindow(), popup->Handle());
  CtrlF1();
  EXPECT_TRUE(second.Pager->Expanded());
  EXPECT_TRUE(first.Pager->Expanded());
}

// A group given one colour keeps the rest of the styler's group look (its
// text colour, font and caption colours), not the built-in defaults.
TEST_F(PagerTwoWindows, ACustomColouredGroupStartsFromTheStylersGroupLook) {
  MakePages(3);
  TGroupAppearance* look = Pager->CurrentToolBarStyler()->GroupAppearance();
  look->SetTextColor(TColor(0x00AA00));
  look->SetColor(TColor(0x123456));
  look->CaptionAppearance()->SetCaptionColor(TColor(0x654321));
  look->Font()->SetName(u"Times New Roman");
  TTabGroupItem* g = Pager->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  g->SetCustomColor(TColor(0x0000DD));
  TGroupAppearance* own = g->GroupAppearance();
  EXPECT_FALSE(g->DefaultAppearance());
  EXPECT_EQ(own->TextColor(), TColor(0x00AA00));
  EXPECT_EQ(own->Color(), TColor(0x123456)) << "not scenic: the face stays the styler's";
  EXPECT_EQ(own->CaptionAppearance()->CaptionColor(), TColor(0x654321));
  EXPECT_EQ(own->Font()->Name(), u"Times New Roman");
  EXPECT_EQ(own->BorderColor(), TColor(0x0000DD));
  EXPECT_EQ(own->ColorMirrorTo(), TColor(0x0000DD));
}

// Every Alt shows the tabs' tips in new windows: the list holds those that
// show and no empty slot of those that went.
TEST_F(PagerTwoWindows, TheKeyTipWindowListHoldsOnlyLiveWindows) {
  MakePages(3);
  for (int i = 0; i < 3; ++i) Page(i)->SetShortCutHint(String(1, Char(u'A' + i)));
  Form->Show();
  PumpPending();
  for (int round = 0; round < 20; ++round) {
    Pager->ShowShortCutHint();
    EXPECT_EQ(Pager->ShortCutHintWindowCount(), 3);
    Pager->HideShortCutHint();
    EXPECT_EQ(Pager->ShortCutHintWindowCount(), 0);
  }
}

}  // namespace two_windows_test
}  // namespace ribbon

namespace ribbon {
namespace two_windows_test {

// Ribbons on two MDI children of one frame: Ctrl+F1 folds the ribbon of the
// child the user works in.
TEST_F(PagerTwoWindows, CtrlF1GoesToTheRibbonOfTheActiveMDIChild) {
  auto frame = std::make_unique<TForm>(nullptr);
  frame->AfterConstruction();
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(0, 0, 900, 600);
  frame->Show();
  PumpPending();
  std::vector<TForm*> children;
  std::vector<TZadEdevAziPager*> pagers;
  for (int i = 0; i < 2; ++i) {
    auto* c = new TForm(frame.get());
    c->AfterConstruction();
    c->SetFormStyle(fsMDIChild);
    c->SetBounds(10 + 420 * i, 10, 400, 300);
    auto* p = new TZadEdevAziPager(c);
    p->SetParent(c);
    p->AddAdvPage(u"One");
    p->Loaded();
    p->SetActivePageIndex(0);
    c->Show();
    PumpPending();
    children.push_back(c);
    pagers.push_back(p);
  }
  for (int i : {1, 0}) {
    SCOPED_TRACE(i);
    children[size_t(i)]->SetFocus();
    PumpPending();
    ASSERT_EQ(frame->ActiveMDIChild(), children[size_t(i)]);
    CtrlF1();
    EXPECT_FALSE(pagers[size_t(i)]->Expanded());
    EXPECT_TRUE(pagers[size_t(1 - i)]->Expanded());
    CtrlF1();
    EXPECT_TRUE(pagers[size_t(i)]->Expanded());
  }
}

}  // namespace two_windows_test
}  // namespace ribbon

#include "platform/testing/VirtualClock.h"
#include "ribbon/KeyTips.h"

namespace ribbon {
namespace two_windows_test {

// Alt pressed and released alone, and the key-tip pause gone by.
void AltTap(TVirtualClock& Clock) {
  testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
  testinput::KeyUp(VK_MENU);
  Clock.Advance(TKeyTips::TimerInterval);
  PumpPending();
}

// Key tips on two ribbon windows: a letter typed while the tips of the
// active window show goes to that window's ribbon, also when the other
// window's ribbon was waiting for the character of a key that typed none
// (a dead key) when the user left it, and when the program shows the other
// window's tips meanwhile.
TEST_F(PagerTwoWindows, ATypedKeyTipGoesToTheRibbonOfTheActiveWindow) {
  TVirtualClock clock;
  TRibbonWindow a(0), b(600);
  for (TRibbonWindow* w : {&a, &b}) {
    w->Pager->AdvPages(0)->SetShortCutHint(u"O");
    w->Pager->AdvPages(1)->SetShortCutHint(u"T");
  }
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant == 0   ? "the other window's tips ended"
                 : variant == 1 ? "the program showed the tips of the window the user goes to"
                                : "tips shown on the other window by the program");
    a.Pager->SetActivePageIndex(0);
    b.Pager->SetActivePageIndex(0);
    a.Activate();
    AltTap(clock);
    ASSERT_TRUE(a.Pager->TabShortCutHintShowing());
    // A key that types nothing by itself (a dead key of the layout).
    testinput::KeyDownText(VK_OEM_1, u"");
    testinput::KeyUp(VK_OEM_1);
    PumpPending();
    ASSERT_TRUE(a.Pager->KeyTips().CharAwaited());
    if (variant == 1) b.Pager->ShowShortCutHint();
    b.Activate();
    EXPECT_FALSE(a.Pager->KeyTips().CharAwaited()) << "the window left still waits for a character";
    if (variant == 2) a.Pager->ShowShortCutHint();
    AltTap(clock);
    if (!b.Pager->TabShortCutHintShowing()) b.Pager->ShowShortCutHint();
    b.Pager->SetFocus();
    PumpPending();
    testinput::KeyPress(Word('T'));
    PumpPending();
    EXPECT_EQ(b.Pager->ActivePageIndex(), 1) << "the active window's ribbon did not get the letter";
    EXPECT_EQ(a.Pager->ActivePageIndex(), 0) << "the other window's ribbon took the letter";
    a.Pager->HideShortCutHint();
    b.Pager->HideShortCutHint();
  }
}

// With the scenic look a group given one colour takes it for its face and
// its tabs' borders too, starting from the group look of its own pager's
// styler (another window's styler has another).
TEST_F(PagerTwoWindows, ACustomColouredGroupInTheScenicLookTakesTheColourForItsFace) {
  gdiplus::SetScenicRibbonFlag(true);
  TRibbonWindow a(0), b(600);
  b.Pager->CurrentToolBarStyler()->GroupAppearance()->SetTextColor(TColor(0x00AA00));
  a.Pager->CurrentToolBarStyler()->GroupAppearance()->SetTextColor(TColor(0x0000AA));
  TTabGroupItem* g = b.Pager->TabGroups()->Add();
  g->SetTabIndexStart(0);
  g->SetTabIndexEnd(1);
  g->SetCustomColor(TColor(0x0000DD));
  TGroupAppearance* own = g->GroupAppearance();
  EXPECT_EQ(own->TextColor(), TColor(0x00AA00));
  for (TColor c : {own->Color(), own->ColorTo(), own->ColorMirror(), own->ColorMirrorTo(), own->BorderColor(),
                   own->TabAppearance()->BorderColorSelectedHot(), own->TabAppearance()->BorderColorDown(),
                   own->TabAppearance()->BorderColorSelected(), own->TabAppearance()->BorderColorHot()})
    EXPECT_EQ(c, TColor(0x0000DD));
  gdiplus::SetScenicRibbonFlag(false);
}

// One office styler shared by the ribbons of two windows: its flat preset
// reaches a ribbon, the window of that ribbon closes and the next preset
// reaches the one left, which keeps working when the styler itself goes.
TEST_F(PagerTwoWindows, AStylerSharedByTwoRibbonsOutlivesEitherAndGoesBeforeTheLast) {
  auto first = std::make_unique<TRibbonWindow>(0);
  TRibbonWindow second(600);
  auto styler = std::make_unique<toolbar::TZadEdevAziOfficeStyler>(nullptr);
  first->Pager->SetToolBarStyler(styler.get());
  second.Pager->SetToolBarStyler(styler.get());
  styler->SetStyle(toolbar::bsOffice2013White);
  PumpPending();
  EXPECT_TRUE(first->Pager->UsesTones() || second.Pager->UsesTones()) << "the flat preset reached no ribbon";
  first.reset();
  PumpPending();
  styler->SetStyle(toolbar::bsOffice2019White);
  PumpPending();
  EXPECT_TRUE(second.Pager->UsesTones());
  EXPECT_EQ(second.Pager->GroupStyle(), gsOffice2019);
  second.Pager->Invalidate();
  testinput::PaintPending();
  const toolbar::TCustomZadEdevAziStyler* gone = styler.get();
  styler.reset();
  EXPECT_EQ(second.Pager->ToolBarStyler(), nullptr);
  EXPECT_NE(second.Pager->CurrentToolBarStyler(), gone);
  PumpPending();
  second.Pager->Invalidate();
  testinput::PaintPending();
  const TRect tab = second.Pager->GetTabRect(1);
  testinput::Click(second.Pager, TPoint{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
  EXPECT_EQ(second.Pager->ActivePageIndex(), 1);
  second.Pager->Invalidate();
  testinput::PaintPending();
}

}  // namespace two_windows_test
}  // namespace ribbon
