// Alt over a tab row too short for its tabs: a key tip shows by a tab the
// user can see, within the tab row; a tab out of the row shows no tip
// floating past the row's end (over the pager's corner, or outside the
// window, over whatever lies there).
#include <memory>

#include "controls/ShortCutHintWindow.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Keyboard.h"
#include "ribbon/AdvPage.h"
#include "ribbon/KeyTips.h"
#include "tests/ribbon/PagerFixture.h"

namespace ribbon {
namespace tab_tips_out_of_row_test {

class PagerTabTipsOutOfTheRow : public PagerFixture {
 protected:
  void SetUp() override {
    PagerFixture::SetUp();
    Clock = std::make_unique<TVirtualClock>();
  }
  void TearDown() override {
    PagerFixture::TearDown();
    Clock.reset();
  }
  void TapAlt() {
    testinput::KeyDown(VK_MENU, TShiftState{ssAlt});
    testinput::KeyUp(VK_MENU);
    Clock->Advance(TKeyTips::TimerInterval);
    PumpPending();
  }
  // Twelve pages whose tips are A to L, too many for a narrow row, and an
  // edit that holds the focus.
  static constexpr int N = 12;
  TEdit* AddTwelvePagesAndAnEdit() {
    auto* edit = new TEdit(Form.get());
    edit->SetParent(Form.get());
    edit->SetBounds(10, 170, 100, 20);
    for (int i = 0; i < N; ++i) {
      TAdvPage* p = Pager->AdvPages(Pager->AddAdvPage(u"Page" + IntToStr(i + 1)));
      p->SetShortCutHint(String(1, Char(u'A' + i)));
    }
    Pager->Loaded();
    Pager->SetActivePageIndex(0);
    return edit;
  }
  std::unique_ptr<TVirtualClock> Clock;
};

TEST_F(PagerTabTipsOutOfTheRow, EveryTipShowsWithinTheTabRow) {
  Form->SetBounds(0, 0, 360, 200);
  TEdit* edit = AddTwelvePagesAndAnEdit();
  Form->Show();
  PumpPending();
  // The row is too short for twelve tabs: some lie out of it.
  int outOfRow = 0;
  for (int i = 0; i < N; ++i) {
    const TRect v = Pager->GetVisibleTabRect(i);
    if (v.Right <= v.Left) ++outOfRow;
  }
  ASSERT_GT(outOfRow, 0) << "the tabs all fit: nothing is tested";
  // Alt with the first page chosen, then with the last.
  for (const int active : {0, N - 1}) {
    SCOPED_TRACE(active);
    Pager->SetActivePageIndex(active);
    PumpPending();
    edit->SetFocus();
    PumpPending();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    const TRect row = Pager->GetTabsRect();
    const TPoint rowLeft = Pager->ClientToScreen(TPoint{row.Left, row.Top});
    const TPoint rowRight = Pager->ClientToScreen(TPoint{row.Right, row.Top});
    int shown = 0;
    for (int i = 0; i < N; ++i) {
      TShortCutHintWindow* w = Pager->AdvPages(i)->ShortCutHintWindow();
      if (w == nullptr || !w->Visible()) continue;
      ++shown;
      const Integer centre = w->Left() + w->Width() / 2;
      EXPECT_GE(centre, rowLeft.X) << "tab " << i << "'s tip lies left of the tab row";
      EXPECT_LE(centre, rowRight.X) << "tab " << i << "'s tip lies right of the tab row";
    }
    EXPECT_GT(shown, 0);
    Pager->HideShortCutHint();
    PumpPending();
  }
}

// A tab the row's end cuts: its tip stands over the part of the tab the row
// shows, not over the middle of the whole tab past the row's end.
TEST_F(PagerTabTipsOutOfTheRow, ACutTabsTipStandsOverItsShownPart) {
  TEdit* edit = AddTwelvePagesAndAnEdit();
  Form->SetBounds(0, 0, 360, 200);
  Form->Show();
  PumpPending();
  int cutWithTip = 0;
  // Widths a few pixels apart: some cut a tab near its end, some near its start.
  for (int width = 330; width <= 420 && cutWithTip < 3; width += 5) {
    SCOPED_TRACE(width);
    Form->SetBounds(0, 0, width, 200);
    PumpPending();
    edit->SetFocus();
    PumpPending();
    TapAlt();
    ASSERT_TRUE(Pager->TabShortCutHintShowing());
    for (int i = 0; i < N; ++i) {
      TShortCutHintWindow* w = Pager->AdvPages(i)->ShortCutHintWindow();
      if (w == nullptr || !w->Visible()) continue;
      const TRect seen = Pager->GetVisibleTabRect(i), whole = Pager->GetTabRect(i);
      ASSERT_GT(seen.Right, seen.Left) << "tab " << i << " shows a tip out of the row";
      if (seen.Width() < whole.Width() && seen.Width() < w->Width() * 3) ++cutWithTip;
      const Integer centre = w->Left() + w->Width() / 2;
      EXPECT_GE(centre, Pager->ClientToScreen(TPoint{seen.Left, seen.Top}).X) << "tab " << i;
      EXPECT_LE(centre, Pager->ClientToScreen(TPoint{seen.Right, seen.Top}).X) << "tab " << i;
    }
    Pager->HideShortCutHint();
    PumpPending();
  }
  EXPECT_GT(cutWithTip, 0) << "no tab was cut by the row's end: nothing is tested";
}

}  // namespace tab_tips_out_of_row_test
}  // namespace ribbon
