// The floating window: its margin around the toolbar at 96 and 144 pixels
// per inch, and the edge drags that flow the toolbar's controls into more or
// fewer rows while the opposite edge stays; closing it hides the toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/ToolkitMessages.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/OptionSelector.h"

namespace toolbar {

namespace {

using monitors_internal::SetVirtualMonitors;
using monitors_internal::TVirtualMonitor;

class FloatingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    SetVirtualMonitors({TVirtualMonitor{u"A", TRect{0, 0, 1920, 1080}, {}, 96, true},
                        TVirtualMonitor{u"B", TRect{1920, 0, 3840, 1080}, {}, 144, false}});
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 400);
    Form->Show();
  }
  void TearDown() override {
    ReleaseCapture();
    Form.reset();
    PumpPending();
    SetVirtualMonitors({});
  }
  // A floating toolbar of Count controls 22 pixels square at (X, Y).
  TZadEdevAzi* Floating(Integer Count, Integer X, Integer Y) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(u"Floater");
    for (Integer i = 0; i < Count; ++i) {
      auto* c = new TPanel(Form.get());
      c->SetBounds(0, 0, 22, 22);
      c->SetParent(tb);
    }
    tb->MakeFloating(X, Y, true);
    return tb;
  }
  // Presses at the window's client point, moves by (DX, DY) and releases.
  static void EdgeDrag(TFloatingWindow* W, TPoint At, Integer DX, Integer DY) {
    const TPoint s = W->ClientToScreen(At);
    testinput::MouseMove(s);
    testinput::MouseDown();
    testinput::MouseMove(TPoint{s.X + DX, s.Y + DY}, TShiftState{ssLeft});
    testinput::MouseUp();
  }
  std::unique_ptr<TForm> Form;
};

}  // namespace

TEST_F(FloatingWindowTest, MarginScalesWithTheMonitorsPixelsPerInch) {
  TZadEdevAzi* tb = Floating(3, 100, 100);
  TFloatingWindow* w = tb->FloatingWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BorderWidth(), 2);
  EXPECT_EQ(w->BorderColor(), TColor(0x006D6D6D));
  EXPECT_EQ(w->Margin(), 3);
  EXPECT_EQ(w->Width(), tb->Width() + 6);
  EXPECT_EQ(w->Height(), tb->Height() + 6);
  EXPECT_EQ(tb->Left(), 3);
  EXPECT_EQ(tb->Top(), 3);
  // On the 144 pixels-per-inch monitor: Round(3 x 1.5) = 4 (halves to even).
  tb->SetToolBarFloating(TPoint{2200, 100});
  EXPECT_EQ(w->Left(), 2200);
  w->SetWindowSize();
  EXPECT_EQ(w->Margin(), 4);
  EXPECT_EQ(w->Width(), tb->Width() + 8);
  EXPECT_EQ(tb->Left(), 4);
  // A wider border widens the margin by its own scale.
  w->SetBorderWidth(5);
  EXPECT_EQ(w->Margin(), 9);
  EXPECT_EQ(w->Width(), tb->Width() + 18);
}

TEST_F(FloatingWindowTest, EdgeDragsChangeTheRowsAndKeepTheOppositeEdge) {
  TZadEdevAzi* tb = Floating(6, 300, 300);
  TFloatingWindow* w = tb->FloatingWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_GE(tb->GetMaxFloatingRows(), 3);
  EXPECT_EQ(tb->FloatingRows(), 1);

  // The top edge up: one row more, the bottom edge stays.
  Integer bottom = w->Top() + w->Height();
  EdgeDrag(w, TPoint{w->Width() / 2, 1}, 0, -8);
  EXPECT_EQ(tb->FloatingRows(), 2);
  EXPECT_EQ(w->Top() + w->Height(), bottom);
  EXPECT_FALSE(w->Resizing());

  // The right edge right: one row fewer again.
  EdgeDrag(w, TPoint{w->Width() - 2, w->Height() / 2}, 8, 0);
  EXPECT_EQ(tb->FloatingRows(), 1);

  // The left edge right: narrower, one row more, the right edge stays.
  Integer right = w->Left() + w->Width();
  EdgeDrag(w, TPoint{1, w->Height() / 2}, 8, 0);
  EXPECT_EQ(tb->FloatingRows(), 2);
  EXPECT_EQ(w->Left() + w->Width(), right);

  // The bottom edge up: one row fewer.
  bottom = w->Top() + w->Height();
  EdgeDrag(w, TPoint{w->Width() / 2, w->Height() - 2}, 0, -8);
  EXPECT_EQ(tb->FloatingRows(), 1);

  // A small move starts nothing (the edge itself is the reference: 2 + 2).
  EdgeDrag(w, TPoint{w->Width() - 2, w->Height() / 2}, -2, 0);
  EXPECT_EQ(tb->FloatingRows(), 1);
  // The window fits its toolbar after every step.
  EXPECT_EQ(w->Width(), tb->Width() + 2 * w->Margin());
  EXPECT_EQ(w->Height(), tb->Height() + 2 * w->Margin());
}

TEST_F(FloatingWindowTest, RowCountsOutOfRangeAreIgnored) {
  TZadEdevAzi* tb = Floating(4, 100, 100);
  const Integer most = tb->GetMaxFloatingRows();
  for (const Integer rows : {0, -3, most + 1, 2147483647}) {
    tb->SetFloatingRows(rows);
    EXPECT_EQ(tb->FloatingRows(), 1) << rows;
  }
  Integer h = 0, l = 0;
  EXPECT_FALSE(tb->CalcSizeForRows(0, h, l));
  EXPECT_FALSE(tb->CalcSizeForRows(most + 1, h, l));
  ASSERT_TRUE(tb->CalcSizeForRows(2, h, l));
  tb->SetFloatingRows(2);
  EXPECT_EQ(tb->FloatingRows(), 2);
  EXPECT_EQ(tb->Height(), h);
  EXPECT_EQ(tb->Width(), l);
}

TEST_F(FloatingWindowTest, ClosingTheWindowHidesTheToolBar) {
  TZadEdevAzi* tb = Floating(2, 100, 100);
  TFloatingWindow* w = tb->FloatingWindow();
  ASSERT_NE(w, nullptr);
  SendMessage(w->Handle(), WM_CLOSE, 0, 0);
  PumpPending();
  EXPECT_FALSE(tb->Visible());
  EXPECT_FALSE(w->Visible());
}

// A shown floating toolbar measures itself again when its controls change:
// a control added, widened or shown again stands inside it and its window
// (a floating toolbar hides nothing in its option popup).
TEST_F(FloatingWindowTest, AShownFloatingToolBarFitsItsControlsWhenTheyChange) {
  TZadEdevAzi* tb = Floating(3, 100, 100);
  TFloatingWindow* w = tb->FloatingWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Visible());
  ASSERT_TRUE(w->SizeInit());
  auto* added = new TPanel(Form.get());
  added->SetBounds(0, 0, 80, 22);
  auto* last = tb->GetToolBarControls(2);
  const std::function<void()> changes[] = {
      [&] { tb->AddToolBarControl(added); },
      [&] { last->SetWidth(70); },
      [&] { added->SetVisible(false); },
      [&] { added->SetVisible(true); },
  };
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    changes[k]();
    PumpPending();
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      TControl* c = tb->GetToolBarControls(i);
      if (!c->Visible()) continue;
      EXPECT_LE(c->Left() + c->Width(), tb->Width()) << "change " << k << ", control " << i;
      EXPECT_LE(c->Top() + c->Height(), tb->Height()) << "change " << k << ", control " << i;
    }
    EXPECT_LE(tb->Left() + tb->Width(), w->ClientWidth()) << "change " << k << ": inside its window";
  }
}

}  // namespace toolbar

namespace toolbar {

// The form frees the floating window before the toolbar, whose destructor
// saves its layout: the floating place stored while the window lived stays,
// not the toolbar's place inside the window it lost.
TEST_F(FloatingWindowTest, SaveAfterTheWindowWentKeepsTheStoredPlace) {
  TTempHome home;
  const String ini = String(home.Path().begin(), home.Path().end()) + u"/layout.ini";
  TZadEdevAzi* tb = Floating(3, 300, 200);
  tb->Persistence()->SetLocation(plIniFile);
  tb->Persistence()->SetKey(ini);
  tb->Persistence()->SetSection(u"Bars");
  tb->Persistence()->SetEnabled(true);
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  const TPoint at{tb->FloatingWindow()->Left(), tb->FloatingWindow()->Top()};
  tb->SavePosition();
  // The form goes with everything on it; the toolbar saves once more.
  Form.reset();
  PumpPending();
  TMemIniFile stored(ini);
  EXPECT_EQ(stored.ReadInteger(u"Bars", u"Floater.Left", -1), at.X);
  EXPECT_EQ(stored.ReadInteger(u"Bars", u"Floater.Top", -1), at.Y);
  EXPECT_EQ(stored.ReadInteger(u"Bars", u"Floater.State", -1), Integer(tsFloating));
}

namespace {

// The floating windows the form owns (the toolbars' own floating windows).
Integer FloatingWindowsOf(TComponent* Owner) {
  Integer n = 0;
  for (Integer i = 0; i < Owner->ComponentCount(); ++i)
    if (dynamic_cast<TFloatingWindow*>(Owner->Components(i)) != nullptr) ++n;
  return n;
}

}  // namespace

// Docking back on close where the last dock panel is locked and has no row
// for the toolbar: the close button still closes it (hidden, OnClose).
TEST_F(FloatingWindowTest, TheCloseButtonClosesWhereDockingBackIsRefused) {
  auto* panel = new TAdvDockPanel(Form.get());
  panel->SetParent(Form.get());
  auto* a = new TZadEdevAzi(Form.get());
  a->SetParent(panel);
  auto* b = new TZadEdevAzi(Form.get());
  auto* c = new TPanel(Form.get());
  c->SetBounds(0, 0, 22, 22);
  c->SetParent(b);
  b->SetParent(panel);
  ASSERT_EQ(b->AdvDockPanel(), panel);
  panel->Loaded();
  b->MakeFloating(300, 200, true);
  ASSERT_EQ(b->GetToolBarState(), tsFloating);
  ASSERT_EQ(b->LastDock(), panel);
  panel->SetLockHeight(true);
  a->SetFullSize(true);
  ASSERT_LT(panel->FindRowForToolBar(b), 0) << "no row allows it";
  b->SetAutoDockOnClose(true);
  int closes = 0;
  b->OnClose = [&](TObject*) { ++closes; };
  PumpPending();
  const TRect r = b->GetCloseButtonRect();
  testinput::MouseMove(b->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  testinput::MouseDown();
  testinput::MouseUp();
  PumpPending();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(b->Visible());
  ASSERT_NE(b->FloatingWindow(), nullptr);
  EXPECT_FALSE(b->FloatingWindow()->Visible());
}

// A floating toolbar that code moves out of its window (onto a plain
// panel, to no parent, into a dock panel): the window goes with its timer,
// and the toolbar floats again when asked.
TEST_F(FloatingWindowTest, AToolBarTakenOutOfItsWindowLeavesNoWindowAndFloatsAgain) {
  auto* plain = new TPanel(Form.get());
  plain->SetParent(Form.get());
  auto* dock = new TAdvDockPanel(Form.get());
  dock->SetParent(Form.get());
  const std::pair<const char*, TWinControl*> places[] = {{"a plain panel", plain}, {"no parent", nullptr},
                                                         {"a dock panel", dock}};
  for (const auto& [what, place] : places) {
    SCOPED_TRACE(what);
    TZadEdevAzi* tb = Floating(3, 200, 200);
    ASSERT_NE(tb->FloatingWindow(), nullptr);
    ASSERT_EQ(FloatingWindowsOf(Form.get()), 1);
    tb->SetParent(place);
    PumpPending();
    EXPECT_EQ(tb->Parent(), place);
    EXPECT_EQ(tb->FloatingWindow(), nullptr);
    EXPECT_EQ(FloatingWindowsOf(Form.get()), 0) << "no empty window left on screen";
    EXPECT_NE(tb->GetToolBarState(), tsFloating);
    tb->SetToolBarFloating(TPoint{400, 300});
    ASSERT_NE(tb->FloatingWindow(), nullptr) << "it floats again";
    EXPECT_EQ(tb->GetToolBarState(), tsFloating);
    EXPECT_EQ(tb->Parent(), static_cast<TWinControl*>(tb->FloatingWindow()));
    EXPECT_EQ(tb->FloatingWindow()->Left(), 400);
    EXPECT_TRUE(tb->FloatingWindow()->Visible());
    delete tb;
    PumpPending();
    EXPECT_EQ(FloatingWindowsOf(Form.get()), 0);
  }
}

// A toolbar the application has hidden, made to float (by code, or as a
// stored layout puts it), shows no empty window: its window shows with it.
TEST_F(FloatingWindowTest, AHiddenToolBarMadeToFloatShowsNoEmptyWindow) {
  auto* dock = new TAdvDockPanel(Form.get());
  dock->SetParent(Form.get());
  auto* tb = new TZadEdevAzi(Form.get());
  tb->SetName(u"Hidden");
  tb->SetParent(dock);
  for (Integer i = 0; i < 3; ++i) {
    auto* c = new TPanel(Form.get());
    c->SetBounds(0, 0, 22, 22);
    c->SetParent(tb);
  }
  tb->SetVisible(false);
  tb->SetToolBarFloating(TPoint{400, 300});
  ASSERT_NE(tb->FloatingWindow(), nullptr);
  EXPECT_EQ(tb->GetToolBarState(), tsFloating);
  EXPECT_FALSE(tb->FloatingWindow()->Visible()) << "an empty window on screen, with no close button";
  tb->SetVisible(true);
  EXPECT_TRUE(tb->FloatingWindow()->Visible()) << "shown with its toolbar";
  EXPECT_EQ(tb->FloatingWindow()->Left(), 400);
}

// The option popup of a floating toolbar opens at its caption's lower edge
// (as the option button's menu does), at 96 and at 144 pixels per inch: on
// a 144 monitor the caption is taller, and the popup must not cover it.
TEST_F(FloatingWindowTest, TheOptionPopupOfAFloatingToolBarOpensAtItsCaptionsEdge) {
  for (const Integer x : {100, 2100}) {
    SCOPED_TRACE(x < 1920 ? "96 pixels per inch" : "144 pixels per inch");
    TZadEdevAzi* tb = Floating(3, x, 100);
    tb->SetAutoOptionMenu(true);
    tb->ShowOptionWindow(0, 0, false);
    ASSERT_TRUE(tb->OptionWindow() != nullptr && tb->OptionWindow()->Visible());
    const TRect caption = tb->GetCaptionRect();
    const Integer edge = tb->ClientToScreen(TPoint{0, caption.Bottom}).Y;
    EXPECT_GE(tb->OptionWindow()->Top(), edge - 2) << "over the caption, " << caption.Height() << " high";
    EXPECT_LE(tb->OptionWindow()->Top(), edge + tb->Top()) << "away from the caption";
    tb->HideOptionWindow();
    delete tb;
    PumpPending();
  }
}


// A floating window takes no focus. Shown, clicked, dragged by its caption,
// hidden and shown again, or focused by the application, it is never put to
// the window system to activate (which refuses, with a warning on stderr).
TEST_F(FloatingWindowTest, AWindowThatTakesNoFocusIsNeverAskedToActivate) {
  const TToolkitMessages toolkit;
  TZadEdevAzi* tb = Floating(3, 300, 300);
  TFloatingWindow* w = tb->FloatingWindow();
  ASSERT_NE(w, nullptr);
  PumpPending();
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  const TRect caption = tb->GetCaptionRect();
  const TPoint grip = tb->ClientToScreen(TPoint{caption.Left + caption.Width() / 2, caption.Top + caption.Height() / 2});
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"its caption clicked", [&] {
         testinput::MouseMove(grip);
         testinput::MouseDown();
         testinput::MouseUp();
       }},
      {"a control on it clicked", [&] {
         TControl* c = tb->Controls(0);
         testinput::MouseMove(c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2}));
         testinput::MouseDown();
         testinput::MouseUp();
       }},
      {"moved by its caption", [&] {
         const TPoint at = tb->ClientToScreen(TPoint{caption.Left + caption.Width() / 2, caption.Top + caption.Height() / 2});
         testinput::MouseMove(at);
         testinput::MouseDown();
         testinput::MouseMove(TPoint{at.X + 20, at.Y + 10}, TShiftState{ssLeft});
         testinput::MouseMove(TPoint{at.X + 60, at.Y + 40}, TShiftState{ssLeft});
         testinput::MouseUp();
       }},
      {"hidden and shown again", [&] {
         w->Hide();
         w->Show();
       }},
      {"focused by the application", [&] { w->SetFocus(); }},
      {"brought to the front", [&] { w->BringToFront(); }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    ASSERT_EQ(tb->FloatingWindow(), w);
    step();
    PumpPending();
    const std::vector<std::string> asked = toolkit.Containing("requestActivate");
    EXPECT_TRUE(asked.empty()) << asked.front();
  }
}

}  // namespace toolbar

namespace toolbar {

namespace {

// The floating length for Rows rows, worked out by hand from the flow rule:
// from the largest control + 4 (at least the least length) in steps of 10
// until the controls flow into Rows rows; with more than one row the
// smallest room left at a row's end comes off again.
Integer FlowLengthByHand(const std::vector<Integer>& Measures, Integer MinLength, Integer Rows) {
  Integer largest = 0;
  for (Integer m : Measures) largest = std::max(largest, m);
  Integer L = std::max(largest + 4, MinLength), slack = L;
  for (;;) {
    Integer pos = 2, rows = 1;
    for (Integer m : Measures) {
      if (m > L - pos - 2) {
        slack = std::min(slack, L - pos - 2);
        ++rows;
        pos = 2;
      }
      pos += m;
      if (rows > Rows) break;
    }
    if (rows > Rows) {
      L += 10;
      continue;
    }
    if (rows > 1) L -= std::min(slack, L - pos - 2);
    return L;
  }
}

}  // namespace

// A floating toolbar is as long as the flow rule says for its row count,
// one row included (a toolbar that floats in one row by default).
TEST_F(FloatingWindowTest, TheFloatingLengthFollowsTheFlowRule) {
  for (Integer count = 1; count <= 8; ++count) {
    TZadEdevAzi* tb = Floating(count, 100, 100);
    std::vector<Integer> measures;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) measures.push_back(tb->GetToolBarControls(i)->Width());
    for (Integer rows = 1; rows <= std::min<Integer>(3, tb->GetMaxFloatingRows()); ++rows) {
      SCOPED_TRACE(std::to_string(count) + " controls, " + std::to_string(rows) + " rows");
      Integer h = 0, l = 0;
      ASSERT_TRUE(tb->CalcSizeForRows(rows, h, l));
      EXPECT_EQ(l, FlowLengthByHand(measures, 60, rows));
    }
    delete tb;
  }
}

}  // namespace toolbar
