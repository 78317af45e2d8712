// Keyboard cues: a window hides accelerator underlines and focus rectangles
// until the keyboard is used in it (the desktop's default), its children
// answer with its state and redraw when it changes, and the layer's own menus
// draw what the state says.
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

class KeyboardCues : public VclTest {};

// A child that counts the state changes it hears of.
class TCountingPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Updates = 0;
  std::function<void()> OnUpdate;

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_UPDATEUISTATE) {
      ++Updates;
      if (OnUpdate) OnUpdate();
    }
    TCustomControl::WndProc(M);
  }
};

LRESULT StateOf(TWinControl* c) { return SendMessage(c->Handle(), WM_QUERYUISTATE, 0, 0); }

TEST_F(KeyboardCues, TheSettingIsOffAndANewWindowHidesBothCues) {
  BOOL cues = TRUE;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &cues, 0));
  EXPECT_FALSE(cues);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, nullptr, 0));
  TForm* form = NewForm();
  form->Show();
  EXPECT_EQ(StateOf(form), UISF_HIDEACCEL | UISF_HIDEFOCUS);
}

TEST_F(KeyboardCues, KeysShowTheCuesOfTheirWindowOnlyAndChildrenFollow) {
  TForm* form = NewForm();
  auto* panel = new TCountingPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 50, 50);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  edit->SetBounds(0, 0, 40, 20);
  TForm* other = NewForm();
  other->Show();
  form->Show();
  edit->SetFocus();
  Settle();
  struct Step {
    const char* what;
    std::function<void()> act;
    LRESULT state;
    int updates;  // the panel heard of a change (total)
  };
  const Step steps[] = {
      {"a letter shows nothing", [] { testinput::KeyPress('A'); }, UISF_HIDEACCEL | UISF_HIDEFOCUS, 0},
      {"Tab shows the focus", [] { testinput::KeyPress(VK_TAB); }, UISF_HIDEACCEL, 1},
      {"Tab again changes nothing", [] { testinput::KeyPress(VK_TAB); }, UISF_HIDEACCEL, 1},
      {"Alt shows the underlines",
       [] {
         testinput::KeyDown(VK_MENU, {ssAlt});
         testinput::KeyUp(VK_MENU);
       },
       0, 2},
      {"the cues stay", [] { testinput::KeyPress('B'); }, 0, 2},
  };
  for (const Step& s : steps) {
    s.act();
    Settle();
    EXPECT_EQ(StateOf(form), s.state) << s.what;
    EXPECT_EQ(StateOf(edit), s.state) << s.what;  // a child answers with its window's state
    EXPECT_EQ(panel->Updates, s.updates) << s.what;
  }
  EXPECT_EQ(StateOf(other), UISF_HIDEACCEL | UISF_HIDEFOCUS);
  // A program may hide them again, from any window of the form.
  SendMessage(edit->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
  EXPECT_EQ(StateOf(form), UISF_HIDEACCEL);
  EXPECT_EQ(panel->Updates, 3);
  SendMessage(form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
  EXPECT_EQ(StateOf(form), UISF_HIDEACCEL | UISF_HIDEFOCUS);
}

TEST_F(KeyboardCues, AChildFreedWhileTheChangeGoesDownIsSkipped) {
  TForm* form = NewForm();
  auto* first = new TCountingPanel(form);
  first->SetParent(form);
  auto* second = new TCountingPanel(form);
  second->SetParent(form);
  auto* victim = new TCountingPanel(form);
  victim->SetParent(form);
  form->Show();
  // The first child's handler frees a later sibling.
  first->OnUpdate = [victim] { delete victim; };
  SendMessage(form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
  EXPECT_EQ(second->Updates, 1);
  EXPECT_EQ(StateOf(form), UISF_HIDEFOCUS);
}

// The rows of the bar's first item that differ between two shots.
std::vector<int> DifferingRows(TBitmap* a, TBitmap* b, const TRect& r) {
  std::vector<int> rows;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

TEST_F(KeyboardCues, TheMenuBarUnderlinesOnlyOnceAltWasPressed) {
  TForm* form = NewForm(300, 200, bsSingle);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption(u"File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  form->Show();
  Settle();
  // The item's cell in a shot of the form, whose top row is the bar's.
  TRect cell = MenuItemRect(form, file);
  cell.Top += form->MenuBar()->Height();
  cell.Bottom += form->MenuBar()->Height();
  auto plain = testinput::Grab(form);
  file->SetCaption(u"&File");
  Settle();
  auto hidden = testinput::Grab(form);
  EXPECT_TRUE(DifferingRows(plain.get(), hidden.get(), cell).empty());
  // Alt with a letter no item has: the underlines show, the bar stays out of its keyboard mode.
  testinput::KeyDown(VK_MENU, {ssAlt});
  testinput::KeyPress('Q', {ssAlt});
  testinput::KeyUp(VK_MENU);
  Settle();
  EXPECT_FALSE(form->MenuBar()->InMenuMode());
  auto shown = testinput::Grab(form);
  const std::vector<int> rows = DifferingRows(plain.get(), shown.get(), cell);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.size(), 2u);                     // one underline
  EXPECT_GT(rows.front(), (cell.Top + cell.Bottom) / 2);  // below the middle of the caption
}

}  // namespace
