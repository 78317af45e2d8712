// A docked toolbar too short for its controls: the least recently used ones
// hide (with the separator of a group that empties), room returning brings
// the most recently hidden back, use moves a control up, and the paint's
// room check runs after the paint.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/OptionSelector.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

class ToolBarHiddenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Clock = std::make_unique<TVirtualClock>();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 400);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    Clock.reset();
    ToolBarDPIScale = 1.0f;
  }
  TZadEdevAzi* DockedToolBar(TDockAlign Align = daTop) {
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetAlign(Align);
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(Panel);
    return tb;
  }
  // "b" a button of 30 along the toolbar, "|" a separator; named B<i>/S<i>.
  std::vector<TControl*> Fill(TZadEdevAzi* tb, const std::string& Layout) {
    std::vector<TControl*> out;
    for (char k : Layout) {
      TControl* c;
      if (k == '|') {
        auto* s = new TZadEdevAziSeparator(Form.get());
        s->SetParent(tb);
        c = s;
      } else {
        auto* b = new TZadEdevAziButton(Form.get());
        b->SetAutoSize(false);
        b->SetBounds(10000, 10000, 30, 22);
        b->SetZadEdevAzi(tb);
        b->SetCaption(u"B" + IntToStr(Integer(out.size())));
        c = b;
      }
      c->SetName((k == '|' ? u"S" : u"B") + IntToStr(Integer(out.size())));
      out.push_back(c);
    }
    return out;
  }
  static std::string Names(const TDbgList* L) {
    std::string s;
    for (Integer i = 0; i < L->Count(); ++i) {
      if (!s.empty()) s += ' ';
      const String n = static_cast<TControl*>(L->Items(i))->Name();
      s += std::string(n.begin(), n.end());
    }
    return s;
  }
  std::unique_ptr<TVirtualClock> Clock;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
};

// Why a full-size toolbar does not show or offer each of its controls: a
// control it shows stands wholly inside it and before its right handle
// (when it shows one); a control it hides is offered behind the handle,
// which shows. The empty string when all is well.
std::string NotReachable(TAdvCustomToolBar* tb) {
  const TRect handle = tb->GetRightHandleRect();
  const bool hides = tb->LUHidedControls()->Count() > 0;
  if (hides && handle.IsEmpty()) return "hides controls but shows no right handle";
  const Integer end = handle.IsEmpty() ? tb->Width() : handle.Left;
  for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
    TControl* c = tb->GetToolBarControls(i);
    const String n = c->Name();
    const std::string name(n.begin(), n.end());
    if (!c->Visible()) continue;
    if (tb->LUHidedControls()->IndexOf(c) >= 0) continue;
    if (c->Parent() != tb) return name + " is shown but not on the toolbar";
    if (c->Left() < 0 || c->Left() + c->Width() > end || c->Top() < 0 || c->Top() + c->Height() > tb->Height())
      return name + " stands past the toolbar's visible end " + std::to_string(end) + " at " +
             std::to_string(c->Left()) + "+" + std::to_string(c->Width());
  }
  return "";
}

}  // namespace

// Each step sets the panel's length (the form's width, or height for a left
// panel); the hidden list follows, oldest hidden first.
struct THidingCase {
  const char* Name;
  TDockAlign Align;
  const char* Layout;
  std::vector<std::pair<int, std::string>> Steps;
};

class HidingTable : public ToolBarHiddenTest, public ::testing::WithParamInterface<THidingCase> {};

TEST_P(HidingTable, ShrinkHidesLeastRecentlyUsedGrowRestores) {
  const THidingCase& k = GetParam();
  TZadEdevAzi* tb = DockedToolBar(k.Align);
  auto controls = Fill(tb, k.Layout);
  for (const auto& [length, hidden] : k.Steps) {
    if (k.Align == daTop)
      Form->SetWidth(length);
    else
      Form->SetHeight(length);
    EXPECT_EQ(Names(tb->LUHidedControls()), hidden) << k.Name << " at " << length << " length " << (tb->IsHorizontal() ? tb->Width() : tb->Height());
    // Hidden controls stand outside the client area; shown ones inside.
    for (TControl* c : controls) {
      const bool isHidden = tb->LUHidedControls()->IndexOf(c) >= 0;
      const Integer farEdge = tb->IsHorizontal() ? c->Left() + c->Width() : c->Top() + c->Height();
      const Integer across = tb->IsHorizontal() ? c->Top() : c->Left();
      if (isHidden)
        EXPECT_GE(across, tb->IsHorizontal() ? tb->Height() : tb->Width()) << k.Name;
      else
        EXPECT_LE(farEdge, (tb->IsHorizontal() ? tb->Width() : tb->Height()) - 14) << k.Name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidingTable,
    ::testing::Values(
        // The last group empties: its separator goes with it (the left one).
        THidingCase{"group", daTop, "bbb|bb", {{600, ""}, {130, "B5 B4 S3"}, {100, "B5 B4 S3 B2"}, {130, "B5 B4 S3"},
                                                {600, ""}}},
        // A group that keeps a member keeps its separator.
        THidingCase{"member left", daTop, "bb|bbb", {{150, "B5 B4"}, {600, ""}}},
        // Vertical: lengths are heights (the buttons are 22 high).
        THidingCase{"vertical", daLeft, "bbb|bb", {{600, ""}, {130, "B5"}, {100, "B5 B4 S3"}, {130, "B5"}, {600, ""}}}),
    [](const auto& I) {
      std::string n = I.param.Name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(ToolBarHiddenTest, UsedControlMovesUpAndComesBack) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbbb");
  Form->SetWidth(130);
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
  // B4 used: first in the recently-used list, back on the toolbar; the least
  // recently used shown control (B2) makes room.
  tb->MoveUpInRUList(c[4]);
  EXPECT_EQ(Names(tb->RUControls()), "B4 B0 B1 B2 B3");
  EXPECT_EQ(tb->LUHidedControls()->IndexOf(c[4]), -1);
  EXPECT_EQ(c[4]->Parent(), tb);
  EXPECT_EQ(Names(tb->LUHidedControls()), "B3 B2");
  // A click on a shown button marks it used as well.
  int clicks = 0;
  c[0]->OnClick = [&](TObject*) { ++clicks; };
  static_cast<TZadEdevAziButton*>(c[0])->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Names(tb->RUControls()), "B0 B4 B1 B2 B3");
  // With AutoArrangeButtons off the order of use is not recorded.
  tb->SetAutoArrangeButtons(false);
  tb->MoveUpInRUList(c[1]);
  EXPECT_EQ(Names(tb->RUControls()), "B0 B1 B2 B3 B4");
}

TEST_F(ToolBarHiddenTest, InvisibleControlsAreNeverListed) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbbb");
  c[4]->SetVisible(false);
  c[2]->SetVisible(false);
  for (int w : {600, 100, 70, 130, 600}) {
    Form->SetWidth(w);
    EXPECT_EQ(tb->LUHidedControls()->IndexOf(c[4]), -1) << w;
    EXPECT_EQ(tb->LUHidedControls()->IndexOf(c[2]), -1) << w;
  }
  Form->SetWidth(70);
  EXPECT_EQ(Names(tb->LUHidedControls()), "B3 B1");
}

// Update nesting freezes the hiding until the last EndUpdate; a full-size
// toolbar keeps no control hidden, also when its row shrinks, and hides
// again once it is no longer full size.
TEST_F(ToolBarHiddenTest, FullSizeAndUpdateNesting) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbbb");
  tb->BeginUpdate();
  tb->BeginUpdate();
  Form->SetWidth(100);
  EXPECT_EQ(Names(tb->LUHidedControls()), "") << "frozen until EndUpdate";
  tb->EndUpdate();
  EXPECT_EQ(Names(tb->LUHidedControls()), "") << "frozen until the last EndUpdate";
  tb->EndUpdate();
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3 B2");

  tb->SetFullSize(true);
  ASSERT_TRUE(tb->FullSize());
  EXPECT_EQ(NotReachable(tb), "") << "its row is too short as well: it offers what does not fit";
  Form->SetWidth(600);
  EXPECT_EQ(Names(tb->LUHidedControls()), "") << "full size with room: every control comes back";
  for (TControl* x : c) {
    EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(tb));
    EXPECT_LT(x->Top(), tb->Height()) << "on the toolbar, not out of sight";
  }
  // A row too short for it: what does not fit is hidden and offered behind
  // a right handle; with room again everything shows and the handle goes.
  Form->SetWidth(70);
  EXPECT_NE(Names(tb->LUHidedControls()), "") << "a full-size toolbar longer than its row";
  EXPECT_EQ(NotReachable(tb), "");
  Form->SetWidth(600);
  EXPECT_EQ(Names(tb->LUHidedControls()), "") << "a full-size toolbar that fits its row hides nothing";
  EXPECT_TRUE(tb->GetRightHandleRect().IsEmpty());
  Form->SetWidth(70);

  tb->SetFullSize(false);
  tb->UpdateHiddenControls();
  EXPECT_NE(Names(tb->LUHidedControls()), "") << "too short again once not full size";
}

// A hidden docked toolbar made full size has the length of the row it will
// fill, and keeps it as it gains and loses buttons while hidden: that
// length is what a saved layout holds, and what a reload gives it.
TEST_F(ToolBarHiddenTest, AHiddenFullSizeToolBarKeepsTheLengthOfItsRow) {
  TZadEdevAzi* tb = DockedToolBar();
  Fill(tb, "bb");
  tb->SetFullSize(true);
  const Integer rowLength = tb->Width();
  ASSERT_GT(rowLength, 2 * 30 + 20) << "longer than its buttons";
  tb->SetFullSize(false);
  ASSERT_LT(tb->Width(), rowLength);
  tb->SetVisible(false);

  tb->SetFullSize(true);
  EXPECT_EQ(tb->Width(), rowLength) << "made full size while hidden";
  auto* b = new TZadEdevAziButton(Form.get());
  b->SetAutoSize(false);
  b->SetBounds(10000, 10000, 30, 22);
  b->SetZadEdevAzi(tb);
  EXPECT_EQ(tb->Width(), rowLength) << "a button added while hidden";
  delete b;
  EXPECT_EQ(tb->Width(), rowLength) << "a button removed while hidden";
  tb->SetVisible(true);
  EXPECT_EQ(tb->Width(), rowLength) << "shown again";
}

namespace {

// A toolbar whose hiding can be held back (so that room appears without a
// restore) and that notes any control joining or leaving while it paints.
class TObservedToolBar : public TZadEdevAzi {
 public:
  using TZadEdevAzi::TZadEdevAzi;
  bool Frozen = false;
  bool Painting = false;
  int ChangesWhilePainting = 0;
  int Paints = 0;
  void UpdateHiddenControls() override {
    if (!Frozen) TZadEdevAzi::UpdateHiddenControls();
  }

 protected:
  void Paint() override {
    Painting = true;
    ++Paints;
    TZadEdevAzi::Paint();
    Painting = false;
  }
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_CONTROLCHANGE && Painting) ++ChangesWhilePainting;
    TZadEdevAzi::Dispatch(M);
  }
};

}  // namespace

TEST_F(ToolBarHiddenTest, RoomCheckOfAPaintRunsAfterThePaint) {
  Panel = new TAdvDockPanel(Form.get());
  Panel->SetParent(Form.get());
  auto* tb = new TObservedToolBar(Form.get());
  tb->SetParent(Panel);
  auto c = Fill(tb, "bbbbb");
  Form->SetWidth(100);
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3 B2");
  // The hidden controls wait in the option popup, then room appears while
  // hiding is held back.
  tb->ShowOptionWindow(0, 0, false);
  tb->HideOptionWindow();
  ASSERT_NE(c[4]->Parent(), static_cast<TWinControl*>(tb));
  tb->Frozen = true;
  Form->SetWidth(600);
  tb->Frozen = false;
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3 B2");
  Form->Show();
  testinput::PaintPending();
  EXPECT_GE(tb->Paints, 1);
  EXPECT_EQ(tb->ChangesWhilePainting, 0);
  PumpPending();
  EXPECT_EQ(Names(tb->LUHidedControls()), "");
  for (TControl* x : c) EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(tb));
  EXPECT_EQ(tb->ChangesWhilePainting, 0);
}

TEST_F(ToolBarHiddenTest, RoomCheckOfAVerticalToolBarMeasuresHeights) {
  Panel = new TAdvDockPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetAlign(daLeft);
  auto* tb = new TObservedToolBar(Form.get());
  tb->SetParent(Panel);
  Fill(tb, "bbbbb");
  Form->SetHeight(100);
  ASSERT_NE(Names(tb->LUHidedControls()), "");
  tb->Frozen = true;
  Form->SetHeight(600);
  tb->Frozen = false;
  ASSERT_LT(tb->Width(), 40);
  tb->RestoreHiddenIfRoom();
  EXPECT_EQ(Names(tb->LUHidedControls()), "");
}

// A glow button waiting in the option popup is used from there: the popup
// closes (it is not refilled and left open).
TEST_F(ToolBarHiddenTest, AHiddenGlowButtonClickedInTheOptionPopupClosesIt) {
  TZadEdevAzi* tb = DockedToolBar();
  Fill(tb, "bbbb");
  auto* g = new TAdvGlowButton(Form.get());
  g->SetName(u"G");
  g->SetAutoSize(false);
  g->SetBounds(10000, 10000, 30, 22);
  g->SetParent(tb);
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  Form->SetWidth(130);
  ASSERT_NE(tb->LUHidedControls()->IndexOf(g), -1);
  Form->Show();
  tb->ShowOptionWindow(0, 0, false);
  ASSERT_NE(tb->OptionWindow(), nullptr);
  ASSERT_TRUE(tb->OptionWindow()->Visible());
  ASSERT_NE(g->Parent(), static_cast<TWinControl*>(tb)) << "the button sits in the popup";
  g->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(tb->OptionWindow()->Visible());
}

namespace {

// Every visible control the toolbar holds is either on it (inside its
// length before the right handle) or hidden and then in its option popup
// (or still waiting on the toolbar, out of sight); the empty string when
// so.
std::string NotHeld(TAdvCustomToolBar* tb) {
  TWinControl* popup = tb->OptionWindow() != nullptr ? tb->OptionWindowPanel() : nullptr;
  for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
    TControl* c = tb->GetToolBarControls(i);
    const String n = c->Name();
    const std::string name(n.begin(), n.end());
    if (!c->Visible()) continue;
    if (tb->LUHidedControls()->IndexOf(c) >= 0) {
      if (c->Parent() == tb ? c->Top() < tb->Height() : (popup == nullptr || c->Parent() != popup))
        return name + " is hidden but neither in the popup nor out of sight";
      continue;
    }
    if (c->Parent() != tb) return name + " is shown but not on the toolbar";
    if (c->Left() + c->Width() > tb->Width() - 14 || c->Top() + c->Height() > tb->Height())
      return name + " stands past the toolbar's end";
  }
  return "";
}


}  // namespace

// A control hidden for lack of room and seen in the option popup (it lives
// there now), then moved: it comes back onto the toolbar and is hidden
// again only in its turn; with room it is on the toolbar.
TEST_F(ToolBarHiddenTest, AHiddenControlSeenInThePopupAndMovedIsNotLost) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbbb");
  Form->SetWidth(130);
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
  Form->Show();
  tb->ShowOptionWindow(0, 0, false);
  tb->HideOptionWindow();
  ASSERT_NE(c[4]->Parent(), static_cast<TWinControl*>(tb)) << "it waits in the popup";
  tb->MoveToolBarControl(4, 0);
  EXPECT_EQ(NotHeld(tb), "");
  Form->SetWidth(600);
  EXPECT_EQ(Names(tb->LUHidedControls()), "");
  EXPECT_EQ(c[4]->Parent(), static_cast<TWinControl*>(tb)) << "on the toolbar with plenty of room";
  EXPECT_EQ(tb->IndexOfToolBarControl(c[4]), 0);
  EXPECT_EQ(NotHeld(tb), "");
}

// Controls moved (as a customizer reorders them) keep their place in the
// recently-used list: as the row shrinks they are hidden in their turn, not
// left standing past the right handle and missing from the popup.
TEST_F(ToolBarHiddenTest, MovedControlsAreHiddenInTheirTurn) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbbb");
  for (Integer to = 0; to < 4; ++to) tb->MoveToolBarControl(4, to);
  ASSERT_EQ(tb->GetToolBarControls(0), c[4]);
  EXPECT_EQ(Names(tb->RUControls()), "B0 B1 B2 B3 B4") << "a move is no use";
  for (const Integer w : {130, 100, 70, 600}) {
    Form->SetWidth(w);
    EXPECT_EQ(NotHeld(tb), "") << w;
  }
  Form->SetWidth(100);
  EXPECT_EQ(Names(tb->LUHidedControls()), "B4 B3 B2") << "the least recently used first";
}

// A hidden control waiting in the popup that the application gives away
// (to another parent, or to none as a customizer deletes it) leaves the
// toolbar: with room it is not pulled back.
TEST_F(ToolBarHiddenTest, AHiddenControlGivenAwayFromThePopupStaysAway) {
  for (const bool toNone : {false, true}) {
    SCOPED_TRACE(toNone ? "to no parent" : "to another parent");
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bbbbb");
    auto* other = new TPanel(Form.get());
    other->SetParent(Form.get());
    Form->SetWidth(130);
    ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
    Form->Show();
    tb->ShowOptionWindow(0, 0, false);
    ASSERT_NE(c[4]->Parent(), static_cast<TWinControl*>(tb));
    c[4]->SetParent(toNone ? nullptr : other);
    tb->HideOptionWindow();
    EXPECT_EQ(tb->IndexOfToolBarControl(c[4]), -1);
    EXPECT_EQ(tb->RUControls()->IndexOf(c[4]), -1);
    EXPECT_EQ(Names(tb->LUHidedControls()), "B3");
    Form->SetWidth(600);
    EXPECT_EQ(c[4]->Parent(), toNone ? nullptr : static_cast<TWinControl*>(other)) << "where it was given";
    EXPECT_EQ(Names(tb->LUHidedControls()), "");
    EXPECT_EQ(NotHeld(tb), "");
  }
}

// The application frees the option popup (its window, or only the panel in
// it), shown or closed: the hidden controls waiting in it are the
// toolbar's. They come back to it, still hidden and out of sight, and show
// again when room returns; the popup opens anew with them.
TEST_F(ToolBarHiddenTest, HiddenControlsOutliveTheOptionPopupTheApplicationFrees) {
  struct TCase {
    const char* Name;
    bool Panel;  // only the panel freed, the window kept
    bool Shown;
  };
  const TCase cases[] = {
      {"the window freed while shown", false, true},
      {"the window freed once closed", false, false},
      {"the panel freed while shown", true, true},
      {"the panel freed once closed", true, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bb|bb");
    Form->SetWidth(100);
    ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3 S2");
    Form->Show();
    tb->ShowOptionWindow(0, 0, false);
    if (!k.Shown) tb->HideOptionWindow();
    ASSERT_EQ(c[4]->Parent(), static_cast<TWinControl*>(tb->OptionWindowPanel())) << "it waits in the popup";
    TDestroyWatch b3(c[3]), b4(c[4]), s2(c[2]);
    if (k.Panel)
      delete tb->OptionWindowPanel();
    else
      delete tb->OptionWindow();
    ASSERT_FALSE(b3.Gone() || b4.Gone() || s2.Gone()) << "a hidden control died with the popup";
    EXPECT_EQ(tb->OptionWindowPanel(), nullptr);
    if (!k.Panel) {
      EXPECT_EQ(tb->OptionWindow(), nullptr);
    }
    for (int i : {2, 3, 4}) {
      EXPECT_EQ(c[i]->Parent(), static_cast<TWinControl*>(tb)) << i;
      EXPECT_GE(tb->IndexOfToolBarControl(c[i]), 0) << i;
    }
    EXPECT_EQ(Names(tb->LUHidedControls()), "B4 B3 S2");
    PumpPending();
    EXPECT_EQ(NotHeld(tb), "");
    tb->ShowOptionWindow(0, 0, false);
    ASSERT_NE(tb->OptionWindowPanel(), nullptr);
    EXPECT_EQ(c[4]->Parent(), static_cast<TWinControl*>(tb->OptionWindowPanel())) << "offered again";
    tb->HideOptionWindow();
    Form->SetWidth(600);
    EXPECT_EQ(Names(tb->LUHidedControls()), "");
    EXPECT_EQ(NotHeld(tb), "");
  }
}

// With AutoOptionMenu the shown popup is refilled at every reposition of a
// control: the separator copy it shows is one, however often.
TEST_F(ToolBarHiddenTest, ARefilledPopupKeepsOneCopyOfASeparator) {
  TZadEdevAzi* tb = DockedToolBar();
  tb->SetAutoOptionMenu(true);
  auto c = Fill(tb, "bb|bbb");
  for (const Integer used : {5, 3, 0}) tb->MoveUpInRUList(c[std::size_t(used)]);
  Form->SetWidth(140);
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B1");
  Form->Show();
  tb->ShowOptionWindow(0, 0, false);
  ASSERT_TRUE(tb->OptionWindow() != nullptr && tb->OptionWindow()->Visible());
  TControlSelectorPanel* p = tb->OptionWindowPanel();
  const Integer children = p->ControlCount();
  ASSERT_EQ(p->ControlListCount(), 3) << "B1, a copy of S2, B4";
  for (int i = 0; i < 20; ++i) c[0]->SetTop(c[0]->Top() + 1);
  EXPECT_EQ(p->ControlListCount(), 3);
  EXPECT_EQ(p->ControlCount(), children) << "no copy piles up";
}

}  // namespace toolbar

namespace toolbar {

// Moved by code (docked elsewhere, made to float, put on a plain panel)
// the toolbar closes its option popup, which belongs to the place it had;
// and out of a dock panel it shows every control it had hidden: a fixed
// toolbar has no popup to offer them in.
TEST_F(ToolBarHiddenTest, MovedByCodeTheToolBarClosesItsPopupAndLosesNoHiddenControl) {
  enum TMove { ToOtherPanel, ToSide, ToFloating, ToPlainPanel };
  struct TCase {
    TMove Move;
    bool Popup;
  };
  std::vector<TCase> cases;
  for (const TMove move : {ToOtherPanel, ToSide, ToFloating, ToPlainPanel})
    for (const bool popup : {true, false}) cases.push_back(TCase{move, popup});
  for (const auto [move, popup] : cases) {
    SCOPED_TRACE(std::to_string(int(move)) + (popup ? " with the popup shown" : " with the popup never shown"));
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto* other = new TAdvDockPanel(Form.get());
    other->SetParent(Form.get());
    other->SetAlign(move == ToSide ? daLeft : daBottom);
    auto* plain = new TPanel(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(0, 100, 90, 40);
    auto c = Fill(tb, "bbbbb");
    Form->SetWidth(130);
    ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
    Form->Show();
    if (popup) {
      tb->ShowOptionWindow(0, 0, false);
      ASSERT_TRUE(tb->OptionWindow() != nullptr && tb->OptionWindow()->Visible());
    }
    switch (move) {
      case ToOtherPanel:
      case ToSide: tb->Dock(other); break;
      case ToFloating: tb->SetToolBarFloating(TPoint{200, 200}); break;
      case ToPlainPanel: tb->SetParent(plain); break;
    }
    if (popup) {
      EXPECT_FALSE(tb->OptionWindow()->Visible()) << "left open where the toolbar was";
    }
    // Out of a dock panel nothing hides: floating or fixed, the toolbar
    // shows every control (a fixed one has no popup to offer them in).
    const bool docked = move == ToOtherPanel || move == ToSide;
    if (!docked) {
      EXPECT_EQ(Names(tb->LUHidedControls()), "");
    }
    for (TControl* x : c) {
      const String name = x->Name();
      const std::string n(name.begin(), name.end());
      if (tb->LUHidedControls()->IndexOf(x) >= 0) continue;
      EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(tb)) << n;
      if (!docked) {
        EXPECT_LT(x->Top(), tb->Height()) << n << " out of sight";
      }
    }
  }
}

}  // namespace toolbar

namespace toolbar {

// The right handle switched off and on again, with a paint's room check
// between (the narrow handle leaves room for one more control): the
// toolbar hides what no longer fits before the wide handle, as it was.
TEST_F(ToolBarHiddenTest, TheRightHandleOffAndOnLeavesTheToolBarAsItWas) {
  TZadEdevAzi* tb = DockedToolBar();
  Fill(tb, "bbbbbb");
  Form->Show();
  for (Integer w = 90; w <= 220; ++w) {
    SCOPED_TRACE(w);
    Form->SetWidth(w);
    const std::string hidden = Names(tb->LUHidedControls());
    ASSERT_EQ(NotHeld(tb), "");
    for (int round = 0; round < 3; ++round) {
      tb->SetShowRightHandle(false);
      tb->RestoreHiddenIfRoom();
      tb->SetShowRightHandle(true);
      EXPECT_EQ(NotHeld(tb), "");
      EXPECT_EQ(Names(tb->LUHidedControls()), hidden);
    }
  }
}

}  // namespace toolbar

namespace toolbar {

// A docked toolbar whose right handle is switched off (or its popup
// indicator) has nowhere to offer a control: it hides none, whatever its
// length, and brings back what it hid; with the handle back it hides what
// does not fit and offers it there again.
TEST_F(ToolBarHiddenTest, AToolBarWithoutARightHandleHidesNothing) {
  struct Case {
    const char* Name;
    void (TAdvCustomToolBar::*Set)(bool);
    bool FullSize;
  } cases[] = {
      {"right handle", &TAdvCustomToolBar::SetShowRightHandle, false},
      {"popup indicator", &TAdvCustomToolBar::SetShowPopupIndicator, false},
      {"right handle, full size", &TAdvCustomToolBar::SetShowRightHandle, true},
      {"popup indicator, full size", &TAdvCustomToolBar::SetShowPopupIndicator, true},
  };
  auto onTheToolBar = [](TZadEdevAzi* tb) {
    std::string out;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i)
      if (tb->GetToolBarControls(i)->Parent() != tb) out += " control " + std::to_string(i) + " elsewhere";
    return out;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    Fill(tb, "bb|bbbb");
    tb->SetFullSize(k.FullSize);
    Form->Show();
    bool hidSome = false;
    for (Integer w = 260; w >= 80; w -= 6) {
      SCOPED_TRACE(w);
      Form->SetWidth(w);
      hidSome = hidSome || tb->LUHidedControls()->Count() > 0;
      (tb->*k.Set)(false);
      EXPECT_EQ(Names(tb->LUHidedControls()), "");
      EXPECT_EQ(onTheToolBar(tb), "");
      (tb->*k.Set)(true);
      EXPECT_EQ(k.FullSize ? NotReachable(tb) : NotHeld(tb), "");
    }
    EXPECT_TRUE(hidSome) << "the toolbar never lacked room";
    // Off while the form narrows: nothing goes.
    (tb->*k.Set)(false);
    for (Integer w = 260; w >= 80; w -= 6) {
      SCOPED_TRACE(w);
      Form->SetWidth(w);
      tb->RestoreHiddenIfRoom();
      EXPECT_EQ(Names(tb->LUHidedControls()), "");
      EXPECT_EQ(onTheToolBar(tb), "");
    }
    if (HasFailure()) return;
  }
}

// Full size switched on and off again leaves a docked toolbar as it was:
// its bounds, what it hides and where every control stands, twenty rounds.
TEST_F(ToolBarHiddenTest, FullSizeOnAndOffLeavesTheToolBarAsItWas) {
  for (const Integer w : {100, 130, 160, 600}) {
    SCOPED_TRACE(w);
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bb|bbb");
    Form->Show();
    Form->SetWidth(w);
    auto state = [&] {
      std::string s = Names(tb->LUHidedControls()) + " / " + std::to_string(tb->Left()) + "," +
                      std::to_string(tb->Top()) + " " + std::to_string(tb->Width()) + "x" +
                      std::to_string(tb->Height());
      for (TControl* x : c)
        s += " " + std::to_string(x->Left()) + "," + std::to_string(x->Top()) + (x->Parent() == tb ? "" : "*");
      return s;
    };
    const std::string before = state();
    ASSERT_EQ(NotHeld(tb), "");
    for (int round = 0; round < 20; ++round) {
      tb->SetFullSize(true);
      // Its row is longer than the toolbar was, not always than its
      // controls: what does not fit is offered.
      ASSERT_EQ(NotReachable(tb), "");
      if (w == 600) {
        ASSERT_EQ(Names(tb->LUHidedControls()), "");
      }
      tb->SetFullSize(false);
      ASSERT_EQ(state(), before) << "round " << round;
      ASSERT_EQ(NotHeld(tb), "") << "round " << round;
    }
  }
}

}  // namespace toolbar

namespace toolbar {


// A full-size toolbar in a form narrower than its buttons: what does not
// fit is hidden and offered behind a right handle, which a click opens;
// a hidden button clicked there does its work and comes back.
TEST_F(ToolBarHiddenTest, AFullSizeToolBarInANarrowFormOffersWhatDoesNotFit) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbb|bbbbbbbb");
  Form->SetWidth(300);
  tb->SetFullSize(true);
  Form->Show();
  PumpPending();
  ASSERT_TRUE(tb->FullSize());
  ASSERT_LE(tb->Width(), 300);
  EXPECT_EQ(NotReachable(tb), "");
  ASSERT_GT(tb->LUHidedControls()->Count(), 0) << "twelve buttons of 30 do not fit in 300";
  // Open the handle's popup with the mouse: every hidden button is in it.
  const TRect handle = tb->GetRightHandleRect();
  ASSERT_FALSE(handle.IsEmpty());
  testinput::Click(tb, TPoint{(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2});
  PumpPending();
  ASSERT_NE(tb->OptionWindow(), nullptr);
  ASSERT_TRUE(tb->OptionWindow()->Visible());
  TControl* last = c.back();
  ASSERT_GE(tb->LUHidedControls()->IndexOf(last), 0) << "the rightmost is the least recently used";
  for (Integer i = 0; i < tb->LUHidedControls()->Count(); ++i) {
    auto* h = static_cast<TControl*>(tb->LUHidedControls()->Items(i));
    EXPECT_EQ(h->Parent(), static_cast<TWinControl*>(tb->OptionWindowPanel())) << "in the popup's list";
  }
  // Clicked where the popup shows it, the last button does its work: the
  // popup closes and the button comes back onto the toolbar.
  TControlSelectorPanel* p = tb->OptionWindowPanel();
  Integer listed = -1;
  for (Integer i = 0; i < p->ControlListCount(); ++i)
    if (p->ListedControl(i) == last) listed = i;
  ASSERT_GE(listed, 0) << "the popup lists it";
  const TRect at = last->BoundsRect();
  ASSERT_TRUE(at.Left >= 0 && at.Top >= 0 && at.Right <= p->ClientWidth() && at.Bottom <= p->ClientHeight())
      << "it stands where the popup shows it";
  int clicks = 0;
  static_cast<TZadEdevAziButton*>(last)->OnClick = [&](TObject*) { ++clicks; };
  testinput::Click(p, TPoint{(at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2});
  PumpPending();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(tb->OptionWindow()->Visible()) << "a button used from the popup closes it";
  EXPECT_LT(tb->LUHidedControls()->IndexOf(last), 0);
  EXPECT_EQ(last->Parent(), static_cast<TWinControl*>(tb));
  EXPECT_EQ(NotReachable(tb), "");
}

// A full-size toolbar narrowed below its buttons and widened again is as a
// toolbar that always was wide: the same bounds, the same places of its
// controls, nothing hidden and no handle; narrowed again it hides the same
// ones in the same places, twenty rounds, and nothing piles up in its
// popup.
TEST_F(ToolBarHiddenTest, AFullSizeToolBarNarrowedAndWidenedIsAsOneThatWasAlwaysWide) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbbb|bbbbbbbb");
  tb->SetFullSize(true);
  Form->Show();
  PumpPending();
  auto state = [&] {
    std::string s = Names(tb->LUHidedControls()) + " / " + std::to_string(tb->Left()) + "," +
                     std::to_string(tb->Top()) + " " + std::to_string(tb->Width()) + "x" +
                     std::to_string(tb->Height());
    const TRect h = tb->GetRightHandleRect();
    s += " handle " + std::to_string(h.Left) + "-" + std::to_string(h.Right);
    // A hidden control waits out of sight or in the popup, where it was
    // last offered: either is hidden.
    for (TControl* x : c)
      s += tb->LUHidedControls()->IndexOf(x) >= 0
               ? std::string(" hidden")
               : " " + std::to_string(x->Left()) + "," + std::to_string(x->Top()) + (x->Parent() == tb ? "" : "*");
    return s;
  };
  const std::string wide = state();
  ASSERT_EQ(Names(tb->LUHidedControls()), "");
  ASSERT_TRUE(tb->GetRightHandleRect().IsEmpty()) << "a full-size toolbar that fits shows no handle";
  ASSERT_EQ(NotReachable(tb), "");
  std::string narrow;
  Integer panelChildren = -1;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Form->SetWidth(300);
    PumpPending();
    ASSERT_EQ(NotReachable(tb), "");
    ASSERT_NE(Names(tb->LUHidedControls()), "");
    if (round == 0) narrow = state();
    ASSERT_EQ(state(), narrow);
    // The user looks into the popup and closes it.
    tb->ShowOptionWindow(0, 0, false);
    ASSERT_TRUE(tb->OptionWindow()->Visible());
    if (panelChildren < 0) panelChildren = tb->OptionWindowPanel()->ControlCount();
    ASSERT_EQ(tb->OptionWindowPanel()->ControlCount(), panelChildren) << "nothing piles up in the popup";
    tb->HideOptionWindow();
    PumpPending();
    ASSERT_EQ(state(), narrow);
    Form->SetWidth(600);
    PumpPending();
    ASSERT_EQ(state(), wide);
    ASSERT_EQ(tb->ToolBarControlCount(), Integer(c.size()));
    // Its buttons and the popup window it keeps.
    ASSERT_EQ(tb->ControlCount(), Integer(c.size()) + 1);
  }
}

}  // namespace toolbar

namespace toolbar {

namespace {

// What the popup shows, in its order ("-" for a separator copy).
std::string Listed(TControlSelectorPanel* P) {
  std::string s;
  for (Integer i = 0; i < P->ControlListCount(); ++i) {
    TControl* c = P->ListedControl(i);
    if (!s.empty()) s += ' ';
    const String n = c->Name();
    s += n.empty() ? std::string("-") : std::string(n.begin(), n.end());
  }
  return s;
}

// The toolbar's controls in their order.
std::string Order(TAdvCustomToolBar* tb) {
  std::string s;
  for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
    if (!s.empty()) s += ' ';
    const String n = tb->GetToolBarControls(i)->Name();
    s += std::string(n.begin(), n.end());
  }
  return s;
}

}  // namespace

// A hidden control waiting in the option popup that the application hands
// on in any way (to another toolbar by each of its operations, to a plain
// parent, or freed), with the popup shown or closed: the toolbar it left
// keeps it in none of its lists, never pulls it back, and shows or offers
// every control it still holds; the taker holds it on its face.
TEST_F(ToolBarHiddenTest, AHiddenControlHandedOnFromThePopupBelongsToItsTaker) {
  enum TWay { AddedElsewhere, InsertedElsewhere, SetToolBar, Freed };
  const char* names[] = {"AddToolBarControl", "InsertToolBarControl", "SetZadEdevAzi", "freed"};
  for (const TWay way : {AddedElsewhere, InsertedElsewhere, SetToolBar, Freed})
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(std::string(names[way]) + (shown ? ", popup shown" : ", popup closed"));
      TearDown();
      SetUp();
      TZadEdevAzi* tb = DockedToolBar();
      auto* other = new TZadEdevAzi(Form.get());
      other->SetParent(Panel);
      auto c = Fill(tb, "bb|bbb");
      auto* own = new TZadEdevAziButton(Form.get());
      own->SetAutoSize(false);
      own->SetBounds(10000, 10000, 30, 22);
      own->SetName(u"Own");
      own->SetZadEdevAzi(other);
      Form->SetWidth(140);
      ASSERT_NE(Names(tb->LUHidedControls()), "");
      TControl* x = c[5];
      ASSERT_GE(tb->LUHidedControls()->IndexOf(x), 0);
      Form->Show();
      tb->ShowOptionWindow(0, 0, false);
      ASSERT_EQ(x->Parent(), static_cast<TWinControl*>(tb->OptionWindowPanel()));
      if (!shown) tb->HideOptionWindow();
      switch (way) {
        case AddedElsewhere: {
          const Integer at = other->AddToolBarControl(x);
          EXPECT_EQ(at, other->ToolBarControlCount() - 1);
          break;
        }
        case InsertedElsewhere: other->InsertToolBarControl(0, x); break;
        case SetToolBar: static_cast<TZadEdevAziButton*>(x)->SetZadEdevAzi(other); break;
        case Freed: delete x; break;
      }
      if (way != Freed) {
        EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(other));
        EXPECT_GE(other->IndexOfToolBarControl(x), 0);
        EXPECT_EQ(static_cast<TZadEdevAziButton*>(x)->ZadEdevAzi(), other);
        EXPECT_EQ(NotHeld(other), "");
      }
      EXPECT_EQ(tb->IndexOfToolBarControl(x), -1);
      EXPECT_EQ(tb->RUControls()->IndexOf(x), -1);
      EXPECT_EQ(tb->LUHidedControls()->IndexOf(x), -1);
      EXPECT_EQ(tb->OptionWindowPanel()->ControlListCount() > 0 && Listed(tb->OptionWindowPanel()).find("B5") !=
                                                                     std::string::npos,
                false)
          << Listed(tb->OptionWindowPanel());
      EXPECT_EQ(NotHeld(tb), "");
      tb->HideOptionWindow();
      Form->SetWidth(600);
      EXPECT_EQ(Names(tb->LUHidedControls()), "");
      EXPECT_EQ(NotHeld(tb), "");
      if (way != Freed) {
        EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(other)) << "not pulled back";
      }
      if (HasFailure()) return;
    }
}

// Narrowed with the popup opened and closed, then widened, twenty rounds:
// every list and every place comes back as in the first round, and the
// popup's children do not grow.
TEST_F(ToolBarHiddenTest, NarrowWithThePopupAndWideAgainTwentyTimesLeavesNoDrift) {
  for (const bool autoMenu : {false, true}) {
    SCOPED_TRACE(autoMenu ? "AutoOptionMenu" : "plain");
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    tb->SetAutoOptionMenu(autoMenu);
    auto c = Fill(tb, "bb|bb|bb");
    tb->MoveUpInRUList(c[3]);
    Form->Show();
    std::string first;
    Integer children = -1;
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(round);
      Form->SetWidth(130);
      tb->ShowOptionWindow(0, 0, false);
      const std::string narrow = Names(tb->LUHidedControls()) + " / " + Listed(tb->OptionWindowPanel());
      EXPECT_EQ(NotHeld(tb), "");
      tb->HideOptionWindow();
      Form->SetWidth(600);
      std::string state = narrow + " / " + Order(tb) + " / " + Names(tb->RUControls()) + " /";
      for (TControl* x : c) state += " " + std::to_string(x->Left());
      if (round == 0) {
        first = state;
        children = tb->OptionWindowPanel()->ControlCount();
      }
      EXPECT_EQ(state, first);
      EXPECT_EQ(tb->OptionWindowPanel()->ControlCount(), children);
      EXPECT_EQ(Names(tb->LUHidedControls()), "");
      if (HasFailure()) return;
    }
  }
}

// Controls inserted at the front of a short toolbar whose popup shows are
// the least recently used: they are hidden first, offered, and with room
// they stand where they were inserted.
TEST_F(ToolBarHiddenTest, ControlsInsertedIntoAShortToolBarAreHiddenFirstAndComeBackInPlace) {
  TZadEdevAzi* tb = DockedToolBar();
  auto c = Fill(tb, "bbb");
  Form->SetWidth(140);
  Form->Show();
  ASSERT_EQ(Names(tb->LUHidedControls()), "");
  std::vector<TZadEdevAziButton*> added;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetAutoSize(false);
    b->SetBounds(0, 0, 30, 22);
    b->SetName(u"N" + IntToStr(i));
    tb->InsertToolBarControl(0, b);
    added.push_back(b);
    tb->ShowOptionWindow(0, 0, false);
    EXPECT_EQ(NotHeld(tb), "") << i;
    tb->HideOptionWindow();
  }
  EXPECT_EQ(Order(tb), "N2 N1 N0 B0 B1 B2");
  EXPECT_EQ(Names(tb->LUHidedControls()), "N2 N1 N0") << "the inserted ones (the last inserted is the least used), not the toolbar's own";
  Form->SetWidth(600);
  EXPECT_EQ(Names(tb->LUHidedControls()), "");
  for (Integer i = 0; i + 1 < tb->ToolBarControlCount(); ++i)
    EXPECT_LT(tb->GetToolBarControls(i)->Left(), tb->GetToolBarControls(i + 1)->Left()) << i;
  EXPECT_EQ(NotHeld(tb), "");
}

// A hidden control made invisible in the popup and visible again (as the
// add-or-remove list does), then room: it comes back on the toolbar.
TEST_F(ToolBarHiddenTest, AHiddenControlSwitchedOffAndOnInThePopupComesBack) {
  TZadEdevAzi* tb = DockedToolBar();
  tb->SetAutoOptionMenu(true);
  auto c = Fill(tb, "bbbbb");
  Form->SetWidth(130);
  Form->Show();
  ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
  tb->ShowOptionWindow(0, 0, false);
  c[4]->SetVisible(false);
  EXPECT_EQ(NotHeld(tb), "");
  c[4]->SetVisible(true);
  EXPECT_EQ(NotHeld(tb), "");
  tb->HideOptionWindow();
  c[1]->SetVisible(false);
  c[2]->SetVisible(false);
  EXPECT_EQ(NotHeld(tb), "");
  Form->SetWidth(600);
  EXPECT_EQ(Names(tb->LUHidedControls()), "");
  for (TControl* x : c) EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(tb));
  EXPECT_EQ(NotHeld(tb), "");
}

}  // namespace toolbar

namespace toolbar {

// The right handle (or its popup indicator) switched while the toolbar is
// not shown: once shown again it hides exactly what a toolbar switched
// while shown hides (nothing without a handle, what does not fit with
// one), and every control is on it or offered.
TEST_F(ToolBarHiddenTest, TheRightHandleSwitchedWhileTheToolBarIsNotShown) {
  struct Case {
    const char* Name;
    void (TAdvCustomToolBar::*Set)(bool);
    bool To;
    const char* Hidden;
  } cases[] = {
      {"right handle off", &TAdvCustomToolBar::SetShowRightHandle, false, ""},
      {"popup indicator off", &TAdvCustomToolBar::SetShowPopupIndicator, false, ""},
      {"right handle on", &TAdvCustomToolBar::SetShowRightHandle, true, "B4 B3"},
      {"popup indicator on", &TAdvCustomToolBar::SetShowPopupIndicator, true, "B4 B3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bbbbb");
    Form->Show();
    if (k.To) (tb->*k.Set)(false);
    Form->SetWidth(130);
    ASSERT_EQ(Names(tb->LUHidedControls()), k.To ? "" : "B4 B3");
    tb->SetVisible(false);
    (tb->*k.Set)(k.To);
    tb->SetVisible(true);
    testinput::PaintPending();
    PumpPending();
    EXPECT_EQ(Names(tb->LUHidedControls()), k.Hidden);
    if (k.To) {
      EXPECT_EQ(NotHeld(tb), "");
    } else {
      for (TControl* x : c) {
        EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(tb));
        EXPECT_LT(x->Top(), tb->Height()) << "on the toolbar, not out of sight";
      }
    }
  }
}

}  // namespace toolbar

namespace toolbar {

// The form moved to another resolution and back while controls are hidden
// (waiting in the popup, or out of sight on the toolbar): the hidden ones
// scale as the shown ones do, and with room they all stand on the
// toolbar, equally wide, as before.
TEST_F(ToolBarHiddenTest, HiddenControlsScaleWithTheShownOnes) {
  for (const bool popup : {false, true}) {
    SCOPED_TRACE(popup ? "waiting in the popup" : "popup never shown");
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bbbbb");
    Form->SetWidth(130);
    Form->Show();
    ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
    if (popup) {
      tb->ShowOptionWindow(0, 0, false);
      tb->HideOptionWindow();
      ASSERT_NE(c[4]->Parent(), static_cast<TWinControl*>(tb));
    }
    Panel->ChangeScale(144, 96, true);
    Form->SetWidth(900);
    EXPECT_EQ(Names(tb->LUHidedControls()), "");
    for (TControl* x : c) EXPECT_EQ(x->Width(), 45) << "scaled once";
    EXPECT_EQ(NotHeld(tb), "");
    Panel->ChangeScale(96, 144, true);
    for (TControl* x : c) EXPECT_EQ(x->Width(), 30) << "and back";
    if (HasFailure()) return;
  }
}

}  // namespace toolbar

namespace toolbar {

// The option popup shows, and every control it offers goes back onto the
// toolbar (room returns, full size is switched on, the right handle goes):
// it does not stay on screen as an empty box.
TEST_F(ToolBarHiddenTest, APopupWhoseControlsAllWentBackDoesNotStayEmpty) {
  enum TWay { Room, FullSize, NoHandle };
  const char* names[] = {"room", "full size", "no right handle"};
  for (const TWay way : {Room, FullSize, NoHandle}) {
    SCOPED_TRACE(names[way]);
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bbbbb");
    Form->SetWidth(130);
    Form->Show();
    ASSERT_EQ(Names(tb->LUHidedControls()), "B4 B3");
    tb->ShowOptionWindow(0, 0, false);
    ASSERT_TRUE(tb->OptionWindow()->Visible());
    switch (way) {
      case Room: Form->SetWidth(600); break;
      case FullSize:
        Form->SetWidth(600);
        tb->SetFullSize(true);
        break;
      case NoHandle: tb->SetShowRightHandle(false); break;
    }
    PumpPending();
    ASSERT_EQ(Names(tb->LUHidedControls()), "");
    EXPECT_FALSE(tb->OptionWindow()->Visible() && tb->OptionWindowPanel()->IsEmpty())
        << "an empty popup shows " << tb->OptionWindow()->Width() << " x " << tb->OptionWindow()->Height();
    for (TControl* x : c) EXPECT_EQ(x->Parent(), static_cast<TWinControl*>(tb));
    // Without a handle what does not fit is cut off at the toolbar's edge.
    if (way != NoHandle) {
      EXPECT_EQ(NotHeld(tb), "");
    }
  }
}

}  // namespace toolbar

namespace toolbar {

// The toolbar freed while its popup holds hidden controls (shown or
// closed): the hidden ones go with it as the shown ones do (they are its
// children, not the popup's), once each: the form that owns them frees
// nothing twice afterwards.
TEST_F(ToolBarHiddenTest, AToolBarFreedWhileItsPopupHoldsControlsFreesEachOnce) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "popup shown" : "popup closed");
    TearDown();
    SetUp();
    TZadEdevAzi* tb = DockedToolBar();
    auto c = Fill(tb, "bbbbb");
    Form->SetWidth(130);
    Form->Show();
    tb->ShowOptionWindow(0, 0, false);
    if (!shown) tb->HideOptionWindow();
    ASSERT_NE(c[4]->Parent(), static_cast<TWinControl*>(tb));
    std::vector<std::unique_ptr<TDestroyWatch>> watches;
    for (TControl* x : c) watches.push_back(std::make_unique<TDestroyWatch>(x));
    delete tb;
    PumpPending();
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_TRUE(watches[i]->Gone()) << i;
    Form.reset();
  }
}

}  // namespace toolbar
