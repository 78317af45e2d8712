// Controls that align with margins on a docked toolbar: the arrangement
// keeps their margins round them, the toolbar measures them into its length
// and thickness, the hiding of what does not fit counts them, a margin
// changed re-arranges, and all of it holds at 144 pixels per inch.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DrawFixture.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

class ToolBarMargins : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 400);
  }
  // Scaling a toolbar sets the family's scale while no form fixed it: the
  // tests after these start from where they found it.
  void TearDown() override {
    Form.reset();
    PumpPending();
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
    ToolBarPPI = OldPPI;
  }
  // A toolbar docked at the top with Count buttons of 30 x 22, each with
  // margins (2, 4, 6, 1) that it aligns with or not.
  TZadEdevAzi* Bar(int Count, bool WithMargins) {
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetParent(Form.get());
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(Panel);
    for (int i = 0; i < Count; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->Margins()->SetBounds(2, 4, 6, 1);
      b->SetAlignWithMargins(WithMargins);
      b->SetName(u"B" + IntToStr(i));
      b->SetZadEdevAzi(tb);
    }
    return tb;
  }
  // Why a control the toolbar shows does not stand, with the margins kept
  // round it, inside the toolbar and before the room of its right handle
  // (whose frame is drawn a pixel into the controls' room); or why a
  // control is neither shown nor offered. Empty when all is well.
  static std::string NotHeld(TZadEdevAzi* Tb) {
    const bool handle = !Tb->GetRightHandleRect().IsEmpty();
    const Integer end =
        Tb->Width() - (handle ? ScaleToolBarSize(Tb->PopupIndicatorWidth(), Tb->ToolBarScale()) : 0);
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) {
      TControl* c = Tb->GetToolBarControls(i);
      const std::string name = StringToUtf8(c->Name());
      if (Tb->LUHidedControls()->IndexOf(c) >= 0) continue;
      if (c->Parent() != Tb) return name + " is neither on the toolbar nor hidden";
      // Only the margins this placement keeps (a floating toolbar keeps none).
      const TRect m = Tb->KeptMarginsOf(c);
      const Integer right = c->Left() + c->Width() + m.Right;
      const Integer bottom = c->Top() + c->Height() + m.Bottom;
      if (right > end) return name + " ends at " + std::to_string(right) + ", past " + std::to_string(end);
      if (bottom > Tb->Height())
        return name + " ends at " + std::to_string(bottom) + " across, past " + std::to_string(Tb->Height());
    }
    return "";
  }
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
};

}  // namespace

// The same toolbar with and without margins, at 96 and at 144 pixels per
// inch: with them each button moves along by the margins before it and
// down by its top margin, and the toolbar is longer and thicker by exactly
// what the margins take; nothing is hidden in a wide form.
TEST_F(ToolBarMargins, DockedButtonsStandApartByTheirMarginsAndTheToolBarHoldsThem) {
  struct TShape {
    std::vector<TRect> Buttons;
    Integer Width = 0, Height = 0, Hidden = 0;
  };
  auto shape = [this](Integer Ppi, bool WithMargins) {
    TearDown();
    SetUp();
    TZadEdevAzi* tb = Bar(3, WithMargins);
    Form->Show();
    if (Ppi != 96) Panel->ChangeScale(Ppi, 96, true);
    TShape s;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) s.Buttons.push_back(tb->GetToolBarControls(i)->BoundsRect());
    s.Width = tb->Width();
    s.Height = tb->Height();
    s.Hidden = tb->LUHidedControls()->Count();
    EXPECT_EQ(NotHeld(tb), "") << Ppi << (WithMargins ? " with margins" : " without");
    return s;
  };
  struct TCase {
    Integer Ppi;
    TRect Margins;  // as scaled: Left, Top, Right, Bottom
    Integer Along, Across;  // a button's scaled size
  };
  const TCase cases[] = {{96, TRect{2, 4, 6, 1}, 30, 22}, {144, TRect{3, 6, 9, 2}, 45, 33}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Ppi);
    const TShape off = shape(k.Ppi, false);
    const TShape on = shape(k.Ppi, true);
    ASSERT_EQ(off.Buttons.size(), 3u);
    ASSERT_EQ(on.Buttons.size(), 3u);
    const TRect& m = k.Margins;
    const Integer slot = m.Left + k.Along + m.Right;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(off.Buttons[i].Width(), k.Along);
      EXPECT_EQ(off.Buttons[i].Height(), k.Across);
      EXPECT_EQ(off.Buttons[i].Left, off.Buttons[0].Left + i * k.Along);
      EXPECT_EQ(on.Buttons[i].Left, off.Buttons[0].Left + i * slot + m.Left);
      EXPECT_EQ(on.Buttons[i].Top, off.Buttons[i].Top + m.Top);
    }
    EXPECT_EQ(on.Width, off.Width + 3 * (m.Left + m.Right));
    EXPECT_EQ(off.Height, std::max(26, k.Across + 4));
    EXPECT_EQ(on.Height, std::max(26, m.Top + k.Across + m.Bottom + 4));
    EXPECT_EQ(off.Hidden, 0);
    EXPECT_EQ(on.Hidden, 0);
    if (HasFailure()) return;
  }
}

// A form narrowed and widened: the toolbar hides what does not fit with
// its margins, shows each control it keeps with its margins before the
// right handle, and brings back only what fits again.
TEST_F(ToolBarMargins, HidingCountsTheMargins) {
  TZadEdevAzi* tb = Bar(5, true);
  Form->Show();
  // Grip 9 and handle 14 leave the form's width less 23 for slots of 38.
  struct TStep {
    Integer FormWidth, Shown;
  };
  const TStep steps[] = {{600, 5}, {130, 2}, {170, 3}, {250, 5}, {130, 2}, {600, 5}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.FormWidth);
    Form->SetWidth(s.FormWidth);
    PumpPending();
    EXPECT_EQ(tb->ToolBarControlCount() - tb->LUHidedControls()->Count(), s.Shown);
    EXPECT_EQ(NotHeld(tb), "");
  }
  EXPECT_EQ(tb->Width(), 9 + 5 * 38 + 14);
}

// A margin changed on a control of the toolbar, or its AlignWithMargins
// turned, re-arranges and re-measures the toolbar at once; a margin
// changed while it is not used moves nothing.
TEST_F(ToolBarMargins, AMarginChangeReArranges) {
  TZadEdevAzi* tb = Bar(3, true);
  Form->Show();
  TControl* first = tb->GetToolBarControls(0);
  TControl* last = tb->GetToolBarControls(2);
  const Integer width = tb->Width(), lastLeft = last->Left();
  first->Margins()->SetLeft(9);
  EXPECT_EQ(last->Left(), lastLeft + 7);
  EXPECT_EQ(tb->Width(), width + 7);
  first->Margins()->SetBottom(8);
  EXPECT_EQ(tb->Height(), 4 + 22 + 8 + 4);
  EXPECT_EQ(NotHeld(tb), "");
  for (Integer i = 0; i < 3; ++i) tb->GetToolBarControls(i)->SetAlignWithMargins(false);
  EXPECT_EQ(tb->Width(), 9 + 3 * 30 + 14);
  EXPECT_EQ(tb->Height(), 26);
  EXPECT_EQ(last->Left(), 9 + 60);
  first->Margins()->SetLeft(20);
  EXPECT_EQ(last->Left(), 9 + 60);
  EXPECT_EQ(tb->Width(), 9 + 3 * 30 + 14);
}

// A margin changed on a control the toolbar hid for lack of room counts
// when the form widens again: it comes back only with room for its new
// margin, and the toolbar's full length holds it.
TEST_F(ToolBarMargins, AMarginChangedWhileItsControlIsHiddenCountsWhenItComesBack) {
  TZadEdevAzi* tb = Bar(5, true);
  Form->Show();
  Form->SetWidth(130);
  PumpPending();
  ASSERT_EQ(tb->LUHidedControls()->Count(), 3);
  TControl* hidden = tb->GetToolBarControls(3);
  ASSERT_GE(tb->LUHidedControls()->IndexOf(hidden), 0);
  hidden->Margins()->SetLeft(40);
  PumpPending();
  EXPECT_EQ(NotHeld(tb), "");
  // 213 wide before, 38 more with the margin: 250 is one pixel short.
  Form->SetWidth(250);
  PumpPending();
  EXPECT_EQ(tb->ToolBarControlCount() - tb->LUHidedControls()->Count(), 4);
  EXPECT_EQ(NotHeld(tb), "");
  Form->SetWidth(600);
  PumpPending();
  EXPECT_EQ(tb->LUHidedControls()->Count(), 0);
  EXPECT_EQ(tb->Width(), 9 + 5 * 38 + 38 + 14);
  EXPECT_EQ(hidden->Left(), tb->GetToolBarControls(2)->Left() + 30 + 6 + 40);
  EXPECT_EQ(NotHeld(tb), "");
}

// Each operation and its undo, twenty times over, on a toolbar whose
// buttons keep margins, some of them only: the toolbar and its buttons
// stand exactly as they stood, at 96 and after 144 and back.
TEST_F(ToolBarMargins, EveryOperationAndItsUndoLeavesTheToolBarAsItWas) {
  struct TShot {
    TRect Bar;
    std::vector<TRect> Buttons;
    std::vector<TRect> Margins;
    Integer Hidden = 0;
    bool operator==(const TShot&) const = default;
  };
  auto shot = [](TZadEdevAzi* Tb) {
    TShot s;
    s.Bar = Tb->BoundsRect();
    for (Integer i = 0; i < Tb->ToolBarControlCount(); ++i) {
      TControl* c = Tb->GetToolBarControls(i);
      s.Buttons.push_back(c->BoundsRect());
      const TMargins* m = c->Margins();
      s.Margins.push_back(TRect{m->Left(), m->Top(), m->Right(), m->Bottom()});
    }
    s.Hidden = Tb->LUHidedControls()->Count();
    return s;
  };
  auto describe = [](const TShot& S) {
    std::string out = "bar " + std::to_string(S.Bar.Left) + "," + std::to_string(S.Bar.Top) + " " +
                      std::to_string(S.Bar.Width()) + "x" + std::to_string(S.Bar.Height()) + ", hidden " +
                      std::to_string(S.Hidden) + ";";
    for (std::size_t i = 0; i < S.Buttons.size(); ++i) {
      const TRect& b = S.Buttons[i];
      const TRect& m = S.Margins[i];
      out += " [" + std::to_string(b.Left) + "," + std::to_string(b.Top) + " " + std::to_string(b.Width()) + "x" +
             std::to_string(b.Height()) + " m" + std::to_string(m.Left) + "/" + std::to_string(m.Top) + "/" +
             std::to_string(m.Right) + "/" + std::to_string(m.Bottom) + "]";
    }
    return out;
  };
  struct TOp {
    const char* Name;
    std::function<void(TZadEdevAzi*)> Do, Undo;
  };
  TAdvDockPanel* side = nullptr;
  const std::vector<TOp> ops{
      {"144 and back", [this](TZadEdevAzi*) { Panel->ChangeScale(144, 96, true); },
       [this](TZadEdevAzi*) { Panel->ChangeScale(96, 144, true); }},
      {"120 and back", [this](TZadEdevAzi*) { Panel->ChangeScale(120, 96, true); },
       [this](TZadEdevAzi*) { Panel->ChangeScale(96, 120, true); }},
      {"floated and docked", [](TZadEdevAzi* Tb) { Tb->MakeFloating(700, 300, true); },
       [this](TZadEdevAzi* Tb) { Tb->Dock(Panel); }},
      {"to the side and back", [&side](TZadEdevAzi* Tb) { Tb->Dock(side); }, [this](TZadEdevAzi* Tb) { Tb->Dock(Panel); }},
      {"a button hidden and shown", [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(1)->SetVisible(false); },
       [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(1)->SetVisible(true); }},
      {"margins off and on", [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(0)->SetAlignWithMargins(false); },
       [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(0)->SetAlignWithMargins(true); }},
      {"narrow and wide", [this](TZadEdevAzi*) { Form->SetWidth(120); }, [this](TZadEdevAzi*) { Form->SetWidth(600); }},
      {"narrow, 144, back and wide",
       [this](TZadEdevAzi*) {
         Form->SetWidth(120);
         PumpPending();
         Panel->ChangeScale(144, 96, true);
       },
       [this](TZadEdevAzi*) {
         Panel->ChangeScale(96, 144, true);
         PumpPending();
         Form->SetWidth(600);
       }},
      {"narrow, hidden controls shown in the option popup, wide",
       [this](TZadEdevAzi* Tb) {
         Form->SetWidth(120);
         PumpPending();
         Tb->ShowOptionWindow(0, 0, false);
         PumpPending();
         Tb->HideOptionWindow();
       },
       [this](TZadEdevAzi*) { Form->SetWidth(600); }},
      {"a margin changed while its control shows in the option popup, and back",
       [this](TZadEdevAzi* Tb) {
         Form->SetWidth(120);
         PumpPending();
         Tb->ShowOptionWindow(0, 0, false);
         PumpPending();
         // The control is one of those the popup offers.
         EXPECT_NE(Tb->OptionWindowPanel(), nullptr);
         EXPECT_GE(Tb->LUHidedControls()->IndexOf(Tb->GetToolBarControls(3)), 0);
         Tb->GetToolBarControls(3)->Margins()->SetLeft(20);
         PumpPending();
         Tb->HideOptionWindow();
       },
       [this](TZadEdevAzi* Tb) {
         Tb->GetToolBarControls(3)->Margins()->SetLeft(2);
         PumpPending();
         Form->SetWidth(600);
       }},
      {"to the side at 144 and back at 96",
       [this, &side](TZadEdevAzi* Tb) {
         Panel->ChangeScale(144, 96, true);
         side->ChangeScale(144, 96, true);
         PumpPending();
         Tb->Dock(side);
       },
       [this, &side](TZadEdevAzi* Tb) {
         Tb->Dock(Panel);
         PumpPending();
         Panel->ChangeScale(96, 144, true);
         side->ChangeScale(96, 144, true);
       }},
  };
  for (const TOp& op : ops) {
    SCOPED_TRACE(op.Name);
    TearDown();
    SetUp();
    TZadEdevAzi* tb = Bar(4, true);
    // Margins on some controls only, one of them wide.
    tb->GetToolBarControls(1)->SetAlignWithMargins(false);
    tb->GetToolBarControls(2)->Margins()->SetBounds(11, 0, 0, 7);
    side = new TAdvDockPanel(Form.get());
    side->SetParent(Form.get());
    side->SetAlign(daLeft);
    Form->Show();
    PumpPending();
    ASSERT_EQ(NotHeld(tb), "");
    const TShot before = shot(tb);
    for (int round = 0; round < 20; ++round) {
      op.Do(tb);
      PumpPending();
      // The operation did something to undo.
      if (round == 0) {
        EXPECT_FALSE(shot(tb) == before) << describe(before);
      }
      op.Undo(tb);
      PumpPending();
      const TShot after = shot(tb);
      if (!(after == before)) {
        ADD_FAILURE() << "round " << round << ":\nbefore " << describe(before) << "\nafter  " << describe(after);
        break;
      }
      if (const std::string held = NotHeld(tb); !held.empty()) {
        ADD_FAILURE() << "round " << round << ": " << held;
        break;
      }
    }
  }
}

// Margins far beyond any screen, on every control or on one: the toolbar
// arranges, measures and hides without overflowing its sums, and every
// control is on it or offered; back to small margins it stands as before.
TEST_F(ToolBarMargins, HugeMarginsOverflowNothing) {
  for (const Integer huge : {100000, 1000000000, 2147483647}) {
    for (const bool all : {false, true}) {
      SCOPED_TRACE(std::to_string(huge) + (all ? " on every control" : " on one"));
      TearDown();
      SetUp();
      TZadEdevAzi* tb = Bar(3, true);
      Form->Show();
      PumpPending();
      const TRect was = tb->BoundsRect();
      for (Integer i = 0; i < (all ? 3 : 1); ++i) tb->GetToolBarControls(i)->Margins()->SetBounds(huge, huge, huge, huge);
      PumpPending();
      EXPECT_EQ(NotHeld(tb), "");
      for (Integer i = 0; i < (all ? 3 : 1); ++i) tb->GetToolBarControls(i)->Margins()->SetBounds(2, 4, 6, 1);
      PumpPending();
      EXPECT_EQ(NotHeld(tb), "");
      EXPECT_EQ(tb->BoundsRect(), was);
    }
  }
}

// Sizes and places far beyond any screen, asked by the application, by a
// stored layout or by margins, docked and floating, at 96 and at 144 pixels
// per inch and scaled between them while huge: nothing overflows or aborts
// (the sanitizers stop the test), the toolbar paints, the toolbar holds
// every control that fits its thickness or offers it, and with sensible
// sizes again at 96 it stands and looks as before.
struct THugeCase {
  const char* What;
  bool DockedOnly;  // the dock panel's stored layout
  bool Fits;        // what is huge fits a toolbar's largest thickness
  bool Paints;      // no control grows beyond the largest bitmap
  bool Returns;     // the sensible size again gives the toolbar as it was
  std::function<void(TZadEdevAzi*)> Huge, Back;
  // A floating toolbar hides nothing: a control as wide as the largest
  // side cannot stand on it beside the others.
  bool FitsFloating = true;
};

class ToolBarHugeSizes : public ToolBarMargins {
 protected:
  // Runs the case at Ppi, docked or floating; Paint: whether paint failures
  // are looked at.
  void RunOne(const THugeCase& c, Integer Ppi, bool Docked, bool Paint) {
    TearDown();
    SetUp();
    TZadEdevAzi* tb = Bar(3, true);
    tb->SetName(u"Bar");
    Panel->SetName(u"Dock");
    Form->Show();
    if (!Docked) tb->MakeFloating(700, 300, true);
    PumpPending();
    Kept = tb->BoundsRect();
    const TRect was = tb->BoundsRect();
    const std::unique_ptr<TBitmap> looked = testinput::Grab(tb);
    ASSERT_FALSE(looked->Empty());
    std::vector<String> failures;
    Application->OnException = [&failures](TObject*, Exception* e) { failures.push_back(e->Message()); };
    // Scales the form and the floating window.
    auto scale = [&](Integer M, Integer D) {
      Form->ChangeScale(M, D, true);
      if (TFloatingWindow* w = tb->FloatingWindow()) w->ChangeScale(M, D, true);
      PumpPending();
    };
    auto sound = [&](const char* When, bool Held) {
      SCOPED_TRACE(When);
      if (Held) {
        EXPECT_EQ(NotHeld(tb), "");
      }
      EXPECT_FALSE(testinput::Grab(tb)->Empty());
      if (Paint) {
        for (const String& f : failures) ADD_FAILURE() << "paint failed: " << StringToUtf8(f);
      }
      failures.clear();
    };
    if (Ppi != 96) scale(Ppi, 96);
    const bool fits = c.Fits && (Docked || c.FitsFloating);
    c.Huge(tb);
    PumpPending();
    sound("huge", fits);
    // Scaled while huge (by half again, or back to 96), and back.
    scale(Ppi == 96 ? 144 : 96, Ppi);
    sound("huge, scaled", fits);
    scale(Ppi, Ppi == 96 ? 144 : 96);
    sound("huge, scaled back", fits);
    if (Ppi != 96) scale(96, Ppi);
    c.Back(tb);
    PumpPending();
    sound("back", true);
    Application->OnException = nullptr;
    if (Ppi != 96 || !c.Returns || !Paint) return;
    EXPECT_EQ(tb->BoundsRect(), was);
    const std::unique_ptr<TBitmap> looks = testinput::Grab(tb);
    ASSERT_EQ(looks->Width(), looked->Width());
    ASSERT_EQ(looks->Height(), looked->Height());
    EXPECT_EQ(drawtest::DifferingPixels(looks.get(), looked.get(), 0), 0);
  }
  std::vector<THugeCase> Cases() {
    auto load = [this](Integer Left, Integer Top, Integer Width, Integer Height) {
      TMemIniFile ini(Utf8ToString(Home.Path() + "/huge.ini"));
      Panel->SaveToolBarsPosition(&ini, u"Dock");
      ini.WriteString(u"Dock", u"Bar.Left", IntToStr(Left));
      ini.WriteString(u"Dock", u"Bar.Top", IntToStr(Top));
      ini.WriteString(u"Dock", u"Bar.Width", IntToStr(Width));
      ini.WriteString(u"Dock", u"Bar.Height", IntToStr(Height));
      Panel->LoadToolBarsPosition(&ini, u"Dock");
    };
    auto margins = [](TZadEdevAzi* Tb, Integer Count, const TRect& M) {
      for (Integer i = 0; i < Count; ++i) Tb->GetToolBarControls(i)->Margins()->SetBounds(M.Left, M.Top, M.Right, M.Bottom);
    };
    const TRect huge{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, usual{2, 4, 6, 1};
    return {
        {"a margin", false, true, true, true, [=](TZadEdevAzi* Tb) { margins(Tb, 1, huge); },
         [=](TZadEdevAzi* Tb) { margins(Tb, 1, usual); }},
        {"every margin", false, true, true, true, [=](TZadEdevAzi* Tb) { margins(Tb, 3, huge); },
         [=](TZadEdevAzi* Tb) { margins(Tb, 3, usual); }},
        {"a control's width", false, true, true, true,
         [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(1)->SetWidth(INT_MAX); },
         [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(1)->SetWidth(30); }, false},
        {"a stored layout", true, true, true, true, [=](TZadEdevAzi*) { load(INT_MAX, INT_MAX, INT_MAX, INT_MAX); },
         [=, this](TZadEdevAzi*) { load(Kept.Left, Kept.Top, Kept.Width(), Kept.Height()); }},
        {"the form's place", false, true, true, false, [this](TZadEdevAzi*) { Form->SetBounds(INT_MIN, INT_MAX, 600, 400); },
         [this](TZadEdevAzi*) { Form->SetBounds(0, 0, 600, 400); }},
        // Beyond the largest bitmap: a toolbar or a dock panel that tall or
        // wide cannot make the bitmap it paints in.
        {"a control's height", false, false, false, false,
         [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(1)->SetHeight(INT_MAX); },
         [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(1)->SetHeight(22); }},
        {"a control's bounds", false, false, false, true,
         [](TZadEdevAzi* Tb) { Tb->GetToolBarControls(2)->SetBounds(INT_MIN, INT_MAX, INT_MAX, INT_MAX); },
         [this](TZadEdevAzi* Tb) { Tb->GetToolBarControls(2)->SetBounds(Kept.Left, Kept.Top, 30, 22); }},
        {"the toolbar's bounds", false, true, false, true,
         [](TZadEdevAzi* Tb) { Tb->SetBounds(INT_MAX, INT_MIN, INT_MAX, INT_MAX); },
         [this](TZadEdevAzi* Tb) { Tb->SetBounds(Kept.Left, Kept.Top, Kept.Width(), Kept.Height()); }},
        {"the form's size", false, true, false, true, [this](TZadEdevAzi*) { Form->SetBounds(0, 0, INT_MAX, INT_MAX); },
         [this](TZadEdevAzi*) { Form->SetBounds(0, 0, 600, 400); }},
    };
  }
  TTempHome Home;
  TRect Kept{};
};

// Each size at each resolution, docked and floating, its own test (windows
// this large take a while to make under the sanitizers), to run side by side.
using THugeParam = std::tuple<const char*, Integer, bool>;  // the case, the resolution, docked

class ToolBarHugeSize : public ToolBarHugeSizes, public ::testing::WithParamInterface<THugeParam> {
 protected:
  // The case the test is named after.
  THugeCase Case() {
    std::vector<THugeCase> cases = Cases();
    const std::string what = std::get<0>(GetParam());
    std::erase_if(cases, [&what](const THugeCase& c) { return c.What != what; });
    EXPECT_EQ(cases.size(), 1u);
    return cases.at(0);
  }
  void RunParam(bool Paint) {
    const THugeCase c = Case();
    const auto [what, ppi, docked] = GetParam();
    ASSERT_TRUE(docked || !c.DockedOnly);
    SCOPED_TRACE(std::string(what) + ", " + std::to_string(ppi) + (docked ? ", docked" : ", floating"));
    RunOne(c, ppi, docked, Paint);
  }
};

// ("a control's height", 96, true) -> "AControlsHeightAt96Docked"
std::string HugeCaseName(const ::testing::TestParamInfo<THugeParam>& Info) {
  std::string name;
  bool up = true;
  for (const char* c = std::get<0>(Info.param); *c != '\0'; ++c) {
    if (*c == ' ') {
      up = true;
    } else if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += up ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
      up = false;
    }
  }
  return name + "At" + std::to_string(std::get<1>(Info.param)) + (std::get<2>(Info.param) ? "Docked" : "Floating");
}

// The named cases at each of Ppis, docked and floating (a stored layout is
// the dock panel's: docked only).
std::vector<THugeParam> HugeParams(std::initializer_list<const char*> Cases, std::initializer_list<Integer> Ppis) {
  std::vector<THugeParam> params;
  for (const char* c : Cases)
    for (const Integer ppi : Ppis)
      for (const bool docked : {true, false})
        if (docked || std::string(c) != "a stored layout") params.emplace_back(c, ppi, docked);
  return params;
}

TEST_P(ToolBarHugeSize, NothingOverflowsAndTheToolBarStillLaysOutAndPaints) {
  ASSERT_TRUE(Case().Paints);
  RunParam(true);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolBarHugeSize,
                         ::testing::ValuesIn(HugeParams({"a margin", "every margin", "a control's width",
                                                         "a stored layout", "the form's place"},
                                                        {96, 144})),
                         HugeCaseName);

// The same sizes beyond the largest bitmap (16384 a side): a dock panel that
// large paints what can be seen of it, in a bitmap no larger.
constexpr std::initializer_list<const char*> BeyondBitmapCases = {"a control's height", "a control's bounds",
                                                                  "the toolbar's bounds", "the form's size"};

class ToolBarBeyondBitmap : public ToolBarHugeSize {};

TEST_P(ToolBarBeyondBitmap, StillPaints) {
  ASSERT_FALSE(Case().Paints);
  RunParam(true);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolBarBeyondBitmap,
                         ::testing::ValuesIn(HugeParams(BeyondBitmapCases, {96, 144})),
                         HugeCaseName);

// Without looking at paints: nothing overflows or aborts, and what fits is
// held. Made at 144 and scaled to 96 and back while huge: both resolutions.
class ToolBarBeyondBitmapUnpainted : public ToolBarHugeSize {};

TEST_P(ToolBarBeyondBitmapUnpainted, OverflowsNothing) {
  ASSERT_FALSE(Case().Paints);
  RunParam(false);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToolBarBeyondBitmapUnpainted,
                         ::testing::ValuesIn(HugeParams(BeyondBitmapCases, {144})),
                         HugeCaseName);

// A form moved to a monitor of 144 pixels per inch and back, twenty times:
// its docked toolbar comes back where it stood and as large, with and
// without margins, and nothing drifts.
TEST_F(ToolBarMargins, AFormMovedTo144AndBackLeavesItsToolBarWhereItStood) {
  TScopedMonitors monitors({monitors_internal::TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                            monitors_internal::TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  for (const bool margins : {false, true}) {
    SCOPED_TRACE(margins ? "with margins" : "without");
    TearDown();
    SetUp();
    TZadEdevAzi* tb = Bar(3, margins);
    Form->Show();
    PumpPending();
    const TRect was = tb->BoundsRect();
    TRect moved{};
    for (int round = 0; round < 20; ++round) {
      Form->SetBounds(1250, 0, Form->Width(), Form->Height());
      PumpPending();
      if (round == 0) moved = tb->BoundsRect();
      Form->SetBounds(0, 0, Form->Width(), Form->Height());
      PumpPending();
      if (tb->BoundsRect() != was) {
        ADD_FAILURE() << "round " << round << ": at " << tb->Left() << "," << tb->Top() << " " << tb->Width() << " x "
                      << tb->Height() << ", was at " << was.Left << "," << was.Top << " " << was.Width() << " x "
                      << was.Height();
        break;
      }
    }
    // Moved there, it stands as on a form made there.
    TearDown();
    SetUp();
    Form->SetBounds(1250, 0, Form->Width(), Form->Height());
    PumpPending();
    tb = Bar(3, margins);
    Form->Show();
    PumpPending();
    EXPECT_EQ(tb->BoundsRect(), moved);
  }
}

}  // namespace toolbar
