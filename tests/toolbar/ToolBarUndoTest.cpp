// What a user does to a toolbar and undoes leaves it as it was, at 96, 120,
// 144, 168 and 192 pixels per inch: images off and on, its panel to a side
// and back, a tall control added and removed, hidden and shown, floated and
// docked back to its place, an item moved in the customizer and moved back,
// a control given away and taken back. Each pair leaves the toolbar, its
// controls, the lists of its option popup and its panel's rows as they
// were, twenty rounds over; and after every step every control the toolbar
// holds is on it or in its option popup. Beside the property, one test per
// size that used to drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "tests/support/Seeds.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/CustomizerForm.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace undo {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
std::string Show(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
         std::to_string(R.Height());
}

// Every visible control the toolbar holds is on it (inside its length
// before the right handle, inside its thickness) or hidden and then in its
// option popup or out of sight on it; the empty string when so. A docked
// toolbar without a right handle has nowhere to offer a control: it hides
// none, and what does not fit its length stands cut off at its end.
std::string NotHeld(TAdvCustomToolBar* tb) {
  const bool floating = tb->GetToolBarState() == tsFloating;
  const bool offers = floating || !tb->GetRightHandleRect().IsEmpty();
  const bool horizontal = tb->IsHorizontal() || floating;
  const Integer handle =
      !floating && tb->ShowPopupIndicator() ? ScaleToolBarSize(tb->PopupIndicatorWidth(), tb->ToolBarScale()) : 0;
  const Integer length = horizontal ? tb->Width() : tb->Height();
  TWinControl* popup = tb->OptionWindowPanel();
  for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
    TControl* c = tb->GetToolBarControls(i);
    if (!c->Visible()) continue;
    const std::string n = U8(c->Name()) + " at " + Show(c->BoundsRect()) + " of " + Show(tb->BoundsRect());
    if (tb->LUHidedControls()->IndexOf(c) >= 0) {
      if (!offers) return n + ": hidden, with no right handle to offer it";
      const bool outOfSight = horizontal ? c->Top() >= tb->Height() : c->Left() >= tb->Width();
      if (c->Parent() == tb ? !outOfSight : (popup == nullptr || c->Parent() != popup))
        return n + ": hidden, but neither in the popup nor out of sight";
      continue;
    }
    if (c->Parent() != tb) return n + ": shown, but not on the toolbar";
    const Integer farEdge = horizontal ? c->Left() + c->Width() : c->Top() + c->Height();
    const Integer across = horizontal ? c->Top() + c->Height() : c->Left() + c->Width();
    if (c->Left() < 0 || c->Top() < 0 || (offers && farEdge > length - handle) ||
        across > (horizontal ? tb->Height() : tb->Width()))
      return n + ": shown, but past the toolbar's edge";
  }
  return "";
}

// Where the toolbar under test stands in its row: after a row-mate (at the
// row's end), before one (first), or between two.
enum TRowPlace { AtEnd, First, Middle };

class ToolBarUndo : public ::testing::TestWithParam<std::tuple<Integer, TRowPlace>> {
 protected:
  static Integer Ppi() { return std::get<0>(GetParam()); }
  static TRowPlace Place() { return std::get<1>(GetParam()); }
  TZadEdevAzi* MateBar(const String& Name, const String& Caption) {
    auto* t = new TZadEdevAzi(Form.get());
    t->SetName(Name);
    t->SetParent(Panel);
    auto* o = new TZadEdevAziButton(Form.get());
    o->SetName(Name + u"0");
    o->SetCaption(Caption);
    o->SetShowCaption(true);
    o->SetZadEdevAzi(t);
    return t;
  }
  // Puts Bar into After's row, just past it.
  static void PutAfter(TAdvCustomToolBar* Bar, TAdvCustomToolBar* After) {
    Bar->SetBounds(After->Left() + After->Width() + 10, After->Top(), Bar->Width(), Bar->Height());
  }
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, Ppi(), true}});
    Home = std::make_unique<TTempHome>();
    Images = std::make_unique<TImageList>(nullptr);
    for (TColor c : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)}) {
      auto b = std::make_unique<TBitmap>();
      b->SetSize(16, 16);
      b->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
      b->Canvas()->FillRect(TRect{0, 0, 16, 16});
      b->Canvas()->Brush()->SetColor(c);
      b->Canvas()->FillRect(TRect{2, 2, 14, 14});
      Images->AddMasked(b.get(), TColor(0xFF00FF));
    }
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 600, 400);
    Form->Show();
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Top");
    Panel->SetParent(Form.get());
    Side = new TAdvDockPanel(Form.get());
    Side->SetName(u"Side");
    Side->SetParent(Form.get());
    Side->SetAlign(daLeft);
    Elsewhere = new TPanel(Form.get());
    Elsewhere->SetName(u"Elsewhere");
    Elsewhere->SetParent(Form.get());
    Elsewhere->SetBounds(300, 300, 200, 60);
    // A row-mate first in the row (at the end too for Middle), the toolbar
    // under test, with a caption, beside it.
    Other = MateBar(u"Other", u"Other");
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"Bar");
    TB->SetShowCaption(true);
    TB->SetImages(Images.get());
    TB->SetParent(Panel);
    for (int i = 0; i < 6; ++i) {
      if (i == 3) {
        auto* s = new TZadEdevAziSeparator(Form.get());
        s->SetName(u"Sep");
        s->SetZadEdevAzi(TB);
      }
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(u"B" + IntToStr(i));
      b->SetCaption(u"B" + IntToStr(i));
      b->SetShowCaption(true);
      b->SetImageIndex(i % 3);
      b->SetZadEdevAzi(TB);
    }
    Customizer = new TZadEdevAziCustomizer(Form.get());
    Customizer->SetName(u"Customizer");
    Customizer->SetZadEdevAzi(TB);
    const std::string file = Home->Path() + "/customizer.ini";
    Customizer->SetFileName(String(file.begin(), file.end()));
    // All in one row, the row too short for all of the toolbar's buttons.
    Integer mates = Other->Width();
    if (Place() == First) {
      PutAfter(Other, TB);
    } else {
      PutAfter(TB, Other);
    }
    if (Place() == Middle) {
      Third = MateBar(u"Third", u"Third");
      PutAfter(Third, TB);
      mates += Third->Width();
    }
    Form->SetWidth(TB->Width() + mates - 40);
    PumpPending();
    // The row-mates give their room first, down to their least length: at
    // 192 pixels per inch that is more than those 40 pixels, and the form
    // narrows on until the toolbar hides a button.
    while (TB->LUHidedControls()->Count() == 0 && Form->Width() > TB->Width()) {
      Form->SetWidth(Form->Width() - 8);
      PumpPending();
    }
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    Images.reset();
    Home.reset();
    Monitors.reset();
  }

  // The customizer dialog: Steps run in turn inside its modal loop.
  void RunDialog(std::vector<std::function<void(TCustomizerForm&)>> Steps) {
    for (auto& s : Steps)
      testinput::Queue([s] {
        TCustomizerForm* f = ActiveCustomizerForm();
        ASSERT_NE(f, nullptr) << "the dialog is not showing";
        s(*f);
      });
    TB->ShowCustomizer();
    ASSERT_EQ(ActiveCustomizerForm(), nullptr);
  }
  static TPoint Centre(TControl* C) { return TPoint{C->Width() / 2, C->Height() / 2}; }
  // Selects the entry at Row of the toolbar items, clicks the side button
  // Button picks, then OK.
  void MoveInCustomizer(Integer Row, std::function<TControl*(TCustomizerForm&)> Button) {
    RunDialog({[Row](TCustomizerForm& f) {
                 const TRect r = f.LstBxToolBarItems->ItemRect(Row);
                 testinput::Click(f.LstBxToolBarItems, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
               },
               [Button](TCustomizerForm& f) { testinput::Click(Button(f), Centre(Button(f))); },
               [](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); }});
  }

  // Everything the property compares: the toolbar, its controls, the lists
  // of its option popup (filled as a user opening it sees them), the rows
  // of its panel.
  std::string State() {
    if (TB->GetToolBarState() == tsDocked && TB->Visible()) {
      TB->ShowOptionWindow(0, 0, false);
      TB->HideOptionWindow();
    }
    std::string s = "bar " + Show(TB->BoundsRect()) + " state " + std::to_string(int(TB->GetToolBarState())) +
                    " side " + std::to_string(int(TB->Position())) + (TB->Visible() ? " shown" : " hidden") +
                    " row " + std::to_string(TB->Row()) + " min " + std::to_string(TB->Constraints()->MinWidth()) +
                    "/" + std::to_string(TB->Constraints()->MinHeight()) + " max " +
                    std::to_string(TB->Constraints()->MaxWidth()) + "/" +
                    std::to_string(TB->Constraints()->MaxHeight()) + "\n";
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) {
      TControl* c = TB->GetToolBarControls(i);
      const TWinControl* p = c->Parent();
      s += "  " + U8(c->Name()) + " " + Show(c->BoundsRect()) + (c->Visible() ? "" : " invisible") + " in " +
           (p == TB ? "bar" : p == TB->OptionWindowPanel() ? "popup" : p != nullptr ? U8(p->Name()) : "-") + "\n";
    }
    auto names = [](const TDbgList* L) {
      std::string n;
      for (Integer i = 0; i < L->Count(); ++i) n += " " + U8(static_cast<TControl*>(L->Items(i))->Name());
      return n;
    };
    s += "  used" + names(TB->RUControls()) + "\n  hidden" + names(TB->LUHidedControls()) + "\n";
    if (TControlSelectorPanel* p = TB->OptionWindowPanel()) {
      s += "  popup";
      for (Integer i = 0; i < p->ControlListCount(); ++i) {
        TControl* c = p->ListedControl(i);
        s += " " + (c->Name().empty() ? std::string("copy") : U8(c->Name()));
      }
      s += " (" + std::to_string(p->ControlCount()) + " children)\n";
    }
    for (TAdvDockPanel* d : {Panel, Side}) {
      s += "  panel " + U8(d->Name()) + " " + Show(d->BoundsRect()) + " rows " + std::to_string(d->RowCount());
      for (Integer i = 0; i < d->ZadEdevAziCount(); ++i) {
        TAdvCustomToolBar* t = d->ZadEdevAzis(i);
        s += " [" + U8(t->Name()) + " row " + std::to_string(t->Row()) + " " + Show(t->BoundsRect()) + "]";
      }
      s += "\n";
    }
    return s;
  }

  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TTempHome> Home;
  std::unique_ptr<TImageList> Images;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TAdvDockPanel* Side = nullptr;
  TPanel* Elsewhere = nullptr;
  TZadEdevAzi* TB = nullptr;
  TZadEdevAzi* Other = nullptr;
  TZadEdevAzi* Third = nullptr;
  TZadEdevAziCustomizer* Customizer = nullptr;
};

struct TUndoPair {
  const char* Name;
  std::function<void()> Do, Undo;
};

// The pairs run in the order listed, round after round. RYX_UNDO_SEED=<n>
// or <first>-<last> runs the rounds once for each seed instead, the pairs
// in an order the seed and the round shuffle (seed 0 keeps the listed one),
// so that a search tries each pair after every other.
std::vector<unsigned> OrderSeeds() { return test_support::SeedsFrom("RYX_UNDO_SEED", {0}); }
std::vector<TUndoPair> InOrder(const std::vector<TUndoPair>& Pairs, unsigned Seed, int Round) {
  std::vector<TUndoPair> order = Pairs;
  if (Seed != 0) {
    std::mt19937 rng(Seed * 1000u + unsigned(Round));
    std::shuffle(order.begin(), order.end(), rng);
  }
  return order;
}
std::string OfSeed(unsigned Seed) { return Seed == 0 ? "" : ", seed " + std::to_string(Seed); }

TEST_P(ToolBarUndo, EveryOperationFollowedByItsUndoLeavesTheToolBarAsItWas) {
  ASSERT_GT(TB->LUHidedControls()->Count(), 0) << "the row is too short for all of its buttons";
  ASSERT_EQ(Panel->RowCount(), 1) << "the toolbar and its row-mates share one row";
  TRect docked{};
  TControl* tall = nullptr;
  TControl* given = nullptr;
  Integer givenAt = -1;
  const std::vector<TUndoPair> pairs = {
      {"images off and on", [&] { TB->SetImages(nullptr); }, [&] { TB->SetImages(Images.get()); }},
      {"its panel to a side and back", [&] { Panel->SetAlign(daLeft); }, [&] { Panel->SetAlign(daTop); }},
      {"a tall control added and removed",
       [&] {
         auto* p = new TPanel(Form.get());
         p->SetBounds(0, 0, MulDiv(24, Ppi(), 96), MulDiv(44, Ppi(), 96));
         TB->AddToolBarControl(p);
         tall = p;
       },
       [&] {
         delete tall;
         tall = nullptr;
       }},
      {"hidden and shown", [&] { TB->SetVisible(false); }, [&] { TB->SetVisible(true); }},
      {"full size on and off", [&] { TB->SetFullSize(true); }, [&] { TB->SetFullSize(false); }},
      {"locked and unlocked", [&] { TB->SetLocked(true); }, [&] { TB->SetLocked(false); }},
      {"floated and docked back to its place",
       [&] {
         docked = TB->BoundsRect();
         TB->MakeFloating(700, 500, true);
       },
       [&] {
         TB->Dock(Panel);
         TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
       }},
      {"the last item moved to the top in the customizer and back",
       [&] {
         MoveInCustomizer(TB->ToolBarControlCount() - 1, [](TCustomizerForm& f) { return f.TopButton; });
       },
       [&] { MoveInCustomizer(0, [](TCustomizerForm& f) { return f.BottomButton; }); }},
      {"the least recently used control given away and taken back",
       [&] {
         given = static_cast<TControl*>(TB->RUControls()->Last());
         givenAt = TB->IndexOfToolBarControl(given);
         given->SetParent(Elsewhere);
       },
       [&] { TB->InsertToolBarControl(givenAt, given); }},
  };
  const std::string start = State();
  ASSERT_EQ(NotHeld(TB), "");
  for (const unsigned seed : OrderSeeds())
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    for (const TUndoPair& p : InOrder(pairs, seed, round)) {
      SCOPED_TRACE(std::string(p.Name) + ", round " + std::to_string(round) + OfSeed(seed));
      const std::string before = State();
      p.Do();
      PumpPending();
      EXPECT_EQ(NotHeld(TB), "") << "after doing";
      if (TB->GetToolBarState() == tsDocked) {
        EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after doing";
      }
      p.Undo();
      PumpPending();
      EXPECT_EQ(NotHeld(TB), "") << "after undoing";
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after undoing";
      EXPECT_EQ(State(), before);
    }
    EXPECT_EQ(State(), start) << "nothing drifts, round " << round << OfSeed(seed);
  }
}

// More pairs of what a user or an application does and undoes: the
// toolbar's own settings, its form's width, its side panel; then the
// settings again with the toolbar upright on the side panel.
TEST_P(ToolBarUndo, SettingsChangedAndChangedBackLeaveTheToolBarAsItWas) {
  ASSERT_GT(TB->LUHidedControls()->Count(), 0) << "the row is too short for all of its buttons";
  const Integer wide = Form->Width();
  TRect docked{};
  const std::vector<TUndoPair> settings = {
      {"caption hidden and shown", [&] { TB->SetShowCaption(false); }, [&] { TB->SetShowCaption(true); }},
      {"caption at the bottom and back", [&] { TB->SetCaptionPosition(cpBottom); },
       [&] { TB->SetCaptionPosition(cpTop); }},
      {"right handle off and on", [&] { TB->SetShowRightHandle(false); }, [&] { TB->SetShowRightHandle(true); }},
      {"disabled images given and taken", [&] { TB->SetDisabledImages(Images.get()); },
       [&] { TB->SetDisabledImages(nullptr); }},
      {"images off and on", [&] { TB->SetImages(nullptr); }, [&] { TB->SetImages(Images.get()); }},
  };
  std::vector<TUndoPair> top = settings;
  top.push_back({"form narrow and wide", [&] { Form->SetWidth(220); }, [&] { Form->SetWidth(wide); }});
  top.push_back({"docked on the side panel and back",
                 [&] {
                   docked = TB->BoundsRect();
                   TB->Dock(Side);
                 },
                 [&] {
                   TB->Dock(Panel);
                   TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
                 }});
  auto run = [&](const std::vector<TUndoPair>& Pairs, const char* Where) {
    const std::string start = State();
    for (const unsigned seed : OrderSeeds())
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
      for (const TUndoPair& p : InOrder(Pairs, seed, round)) {
          SCOPED_TRACE(std::string(p.Name) + " " + Where + ", round " + std::to_string(round) + OfSeed(seed));
        const std::string before = State();
        p.Do();
        PumpPending();
        EXPECT_EQ(NotHeld(TB), "") << "after doing";
        EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after doing";
        EXPECT_EQ(U8(Side->CheckLayout()), "") << "after doing";
        p.Undo();
        PumpPending();
        EXPECT_EQ(NotHeld(TB), "") << "after undoing";
        EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after undoing";
        EXPECT_EQ(U8(Side->CheckLayout()), "") << "after undoing";
        EXPECT_EQ(State(), before);
      }
      EXPECT_EQ(State(), start) << "nothing drifts " << Where << ", round " << round << OfSeed(seed);
    }
  };
  run(top, "on the top panel");
  TB->Dock(Side);
  PumpPending();
  ASSERT_FALSE(TB->IsHorizontal());
  run(settings, "upright on the side panel");
}

// The option arrow off and on, a control moved by code to the front and
// back, an update bracket around nothing, and the popup opened and closed
// with its add-or-remove entry on: each leaves the toolbar, its lists, its
// popup and its row as they were.
TEST_P(ToolBarUndo, OptionArrowAndMovesByCodeUndone) {
  ASSERT_GT(TB->LUHidedControls()->Count(), 0) << "the row is too short for all of its buttons";
  const std::vector<TUndoPair> pairs = {
      {"option arrow off and on", [&] { TB->SetShowPopupIndicator(false); },
       [&] { TB->SetShowPopupIndicator(true); }},
      {"the last control moved to the front by code and back",
       [&] { TB->MoveToolBarControl(TB->ToolBarControlCount() - 1, 0); },
       [&] { TB->MoveToolBarControl(0, TB->ToolBarControlCount() - 1); }},
      {"an update bracket", [&] { TB->BeginUpdate(); }, [&] { TB->EndUpdate(); }},
      {"the popup opened with its add-or-remove entry and closed",
       [&] {
         TB->SetAutoOptionMenu(true);
         TB->ShowOptionWindow(0, 0, false);
       },
       [&] {
         TB->HideOptionWindow();
         TB->SetAutoOptionMenu(false);
       }},
  };
  const std::string start = State();
  for (const unsigned seed : OrderSeeds())
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    for (const TUndoPair& p : InOrder(pairs, seed, round)) {
      SCOPED_TRACE(std::string(p.Name) + ", round " + std::to_string(round) + OfSeed(seed));
      const std::string before = State();
      p.Do();
      PumpPending();
      EXPECT_EQ(NotHeld(TB), "") << "after doing";
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after doing";
      p.Undo();
      PumpPending();
      EXPECT_EQ(NotHeld(TB), "") << "after undoing";
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after undoing";
      EXPECT_EQ(State(), before);
    }
    EXPECT_EQ(State(), start) << "nothing drifts, round " << round << OfSeed(seed);
  }
}

// A control the row had no room for, seen by the user in the option popup,
// then handled in the customizer: deleted, it never comes back when the row
// gets room (nor sits in the popup's lists); moved to the top, it is on the
// toolbar or in its popup, and first on the toolbar once there is room;
// deleted and then reset, it is back and held.
TEST_P(ToolBarUndo, AControlHiddenInThePopupAndHandledInTheCustomizer) {
  struct TCase {
    const char* Name;
    std::vector<std::function<TControl*(TCustomizerForm&)>> Buttons;
    bool Reset;
    bool Kept;
  };
  const std::vector<TCase> cases = {
      {"deleted", {[](TCustomizerForm& f) { return f.DeleteButton; }}, false, false},
      {"moved to the top", {[](TCustomizerForm& f) { return f.TopButton; }}, false, true},
      {"deleted and reset", {[](TCustomizerForm& f) { return f.DeleteButton; }}, true, true},
  };
  const Integer narrow = Form->Width();
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Form->SetWidth(narrow);
    PumpPending();
    ASSERT_GT(TB->LUHidedControls()->Count(), 0) << "the row is too short for all of its buttons";
    // The user opens the popup and sees the hidden controls there.
    TB->ShowOptionWindow(0, 0, false);
    PumpPending();
    TB->HideOptionWindow();
    PumpPending();
    auto* hidden = static_cast<TControl*>(TB->LUHidedControls()->Items(0));
    const Integer row = TB->IndexOfToolBarControl(hidden);
    ASSERT_GE(row, 0);
    std::vector<std::function<void(TCustomizerForm&)>> steps;
    steps.push_back([row](TCustomizerForm& f) {
      const TRect r = f.LstBxToolBarItems->ItemRect(row);
      testinput::Click(f.LstBxToolBarItems, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    });
    for (const auto& b : k.Buttons)
      steps.push_back([b](TCustomizerForm& f) { testinput::Click(b(f), Centre(b(f))); });
    steps.push_back([](TCustomizerForm& f) { testinput::Click(f.BtnOk, Centre(f.BtnOk)); });
    RunDialog(steps);
    PumpPending();
    if (k.Reset) RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
    PumpPending();
    EXPECT_EQ(NotHeld(TB), "") << "after the dialog";
    TB->ShowOptionWindow(0, 0, false);
    PumpPending();
    TB->HideOptionWindow();
    PumpPending();
    EXPECT_EQ(NotHeld(TB), "") << "after the popup opened again";
    Form->SetWidth(1500);
    PumpPending();
    EXPECT_EQ(NotHeld(TB), "") << "with room";
    if (k.Kept) {
      EXPECT_EQ(hidden->Parent(), TB) << "with room it stands on the toolbar";
      EXPECT_GE(TB->IndexOfToolBarControl(hidden), 0);
      if (!k.Reset) {
        EXPECT_EQ(TB->IndexOfToolBarControl(hidden), 0);
      }
    } else {
      EXPECT_NE(hidden->Parent(), TB) << "the deleted control came back";
      EXPECT_LT(TB->IndexOfToolBarControl(hidden), 0);
      EXPECT_LT(TB->RUControls()->IndexOf(hidden), 0);
      EXPECT_LT(TB->LUHidedControls()->IndexOf(hidden), 0);
      TWinControl* popup = TB->OptionWindowPanel();
      EXPECT_TRUE(popup == nullptr || hidden->Parent() != popup);
    }
    // Back to the initial layout for the next case.
    RunDialog({[](TCustomizerForm& f) { testinput::Click(f.BtnReset, Centre(f.BtnReset)); }});
    PumpPending();
  }
}

// The toolbar's own settings and stylers, changed and changed back by the
// application: its grip style, a styler of its own given and taken, its
// panel's styler left and taken again, a higher caption, its own sizing,
// its option button, its caption's text and font, disabled and enabled.
// Each leaves the toolbar, its lists, its popup and its panel's rows as
// they were, twenty rounds over.
TEST_P(ToolBarUndo, OwnSettingsAndStylersChangedAndChangedBack) {
  ASSERT_GT(TB->LUHidedControls()->Count(), 0) << "the row is too short for all of its buttons";
  auto* gripless = new TCustomZadEdevAziStyler(Form.get());
  gripless->SetDragGripStyle(dsNone);
  auto* panelStyler = new TCustomZadEdevAziStyler(Form.get());
  panelStyler->SetDragGripStyle(dsDoubleLine);
  const TDragGripStyle grip = TB->DragGripStyle();
  const Integer caption = TB->CaptionHeight();
  const String text = TB->Caption();
  auto font = std::make_unique<TFont>();
  font->Assign(TB->CaptionFont());
  auto bigFont = std::make_unique<TFont>();
  bigFont->Assign(TB->CaptionFont());
  bigFont->SetHeight(-20);
  const std::vector<TUndoPair> pairs = {
      {"grip style none and back", [&] { TB->SetDragGripStyle(dsNone); }, [&] { TB->SetDragGripStyle(grip); }},
      {"a gripless styler of its own given and taken",
       [&] {
         TB->SetParentStyler(false);
         TB->SetToolBarStyler(gripless);
       },
       [&] {
         TB->SetToolBarStyler(nullptr);
         TB->SetParentStyler(true);
       }},
      {"its panel's styler left and taken again",
       [&] {
         Panel->SetToolBarStyler(panelStyler);
         TB->SetParentStyler(false);
       },
       [&] {
         TB->SetParentStyler(true);
         Panel->SetToolBarStyler(nullptr);
       }},
      {"a higher caption and back", [&] { TB->SetCaptionHeight(caption + 10); },
       [&] { TB->SetCaptionHeight(caption); }},
      {"its own sizing off and on", [&] { TB->SetAutoSize(false); }, [&] { TB->SetAutoSize(true); }},
      {"option button off and on", [&] { TB->SetShowOptionIndicator(false); },
       [&] { TB->SetShowOptionIndicator(true); }},
      {"caption text and font changed and back",
       [&] {
         TB->SetCaption(u"A much longer caption than before");
         TB->SetCaptionFont(bigFont.get());
       },
       [&] {
         TB->SetCaption(text);
         TB->SetCaptionFont(font.get());
       }},
      {"disabled and enabled", [&] { TB->SetEnabled(false); }, [&] { TB->SetEnabled(true); }},
  };
  const std::string start = State();
  for (const unsigned seed : OrderSeeds())
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    for (const TUndoPair& p : InOrder(pairs, seed, round)) {
      SCOPED_TRACE(std::string(p.Name) + ", round " + std::to_string(round) + OfSeed(seed));
      const std::string before = State();
      p.Do();
      PumpPending();
      EXPECT_EQ(NotHeld(TB), "") << "after doing";
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after doing";
      p.Undo();
      PumpPending();
      EXPECT_EQ(NotHeld(TB), "") << "after undoing";
      EXPECT_EQ(U8(Panel->CheckLayout()), "") << "after undoing";
      EXPECT_EQ(State(), before);
    }
    EXPECT_EQ(State(), start) << "nothing drifts, round " << round << OfSeed(seed);
  }
}

std::string CaseName(Integer Ppi, TRowPlace Place) {
  return "At" + std::to_string(Ppi) + (Place == AtEnd ? "AtTheRowsEnd" : Place == First ? "First" : "InTheMiddle");
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndPlaces, ToolBarUndo,
                         ::testing::Combine(::testing::Values(96, 120, 144, 168, 192),
                                            ::testing::Values(AtEnd, First, Middle)),
                         [](const auto& I) { return CaseName(std::get<0>(I.param), std::get<1>(I.param)); });

// --- sizes that come back ---

class ToolBarSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    Images = std::make_unique<TImageList>(nullptr);
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 400);
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetParent(Form.get());
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    Images.reset();
  }
  // A docked toolbar of auto-sized buttons with captions.
  TZadEdevAzi* Docked(bool Caption) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetShowCaption(Caption);
    tb->SetParent(Panel);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetCaption(u"B" + IntToStr(i));
      b->SetShowCaption(true);
      b->SetZadEdevAzi(tb);
    }
    return tb;
  }
  static std::vector<Integer> Heights(TZadEdevAzi* tb) {
    std::vector<Integer> h;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) h.push_back(tb->GetToolBarControls(i)->Height());
    return h;
  }
  std::unique_ptr<TImageList> Images;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
};

// Images taken away and given back leave a toolbar that does not size
// itself as it was, round after round.
TEST_F(ToolBarSizes, ImagesOffAndOnKeepAToolBarThatDoesNotSizeItself) {
  auto* tb = new TZadEdevAzi(Form.get());
  tb->SetParent(Form.get());
  tb->SetImages(Images.get());
  tb->SetAutoSize(false);
  tb->SetBounds(0, 0, 200, 40);
  for (int round = 0; round < 3; ++round) {
    tb->SetImages(nullptr);
    tb->SetImages(Images.get());
    EXPECT_EQ(tb->Width(), 200) << "round " << round;
    EXPECT_EQ(tb->Height(), 40) << "round " << round;
  }
}

// A tall control that goes gives its thickness back, and the buttons that
// stretched to it come back to the toolbar's own.
TEST_F(ToolBarSizes, ATallControlThatGoesGivesItsThicknessBack) {
  TZadEdevAzi* tb = Docked(false);
  const Integer thickness = tb->Height();
  const std::vector<Integer> buttons = Heights(tb);
  ASSERT_EQ(thickness, 26);
  auto* tall = new TPanel(Form.get());
  tall->SetBounds(0, 0, 24, 40);
  tb->AddToolBarControl(tall);
  EXPECT_EQ(tb->Height(), 44);
  // The buttons measure again (their images changed) and take the thickness.
  tb->SetImages(Images.get());
  tb->SetImages(nullptr);
  delete tall;
  EXPECT_EQ(tb->Height(), thickness);
  EXPECT_EQ(Heights(tb), buttons);
}

// A captioned docked toolbar turned to a side and back has its buttons as
// they were, not a pixel shorter.
TEST_F(ToolBarSizes, ACaptionedToolBarTurnedToASideAndBackKeepsItsButtons) {
  TZadEdevAzi* tb = Docked(true);
  const TRect bounds = tb->BoundsRect();
  const std::vector<Integer> buttons = Heights(tb);
  Panel->SetAlign(daLeft);
  Panel->SetAlign(daTop);
  EXPECT_EQ(Heights(tb), buttons);
  EXPECT_EQ(tb->BoundsRect(), bounds);
}

// A control thicker than a floating toolbar's rows stands inside the
// toolbar and its window, in one row or in several; once it goes, the rows
// are as thin as the toolbar's own controls again, whether it came in while
// floating or floated in with the toolbar.
TEST_F(ToolBarSizes, AFloatingToolBarHoldsATallControlAndGivesItsThicknessBack) {
  Form->Show();
  auto shape = [](TZadEdevAzi* tb) {
    std::string s = Show(tb->BoundsRect()) + " in " + std::to_string(tb->FloatingWindow()->ClientWidth()) + "x" +
                    std::to_string(tb->FloatingWindow()->ClientHeight()) + ":";
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) s += " " + Show(tb->GetToolBarControls(i)->BoundsRect());
    return s;
  };
  struct TCase {
    const char* Name;
    Integer Rows;
    bool FloatedWithIt;
  };
  for (const TCase& k : {TCase{"added while floating, one row", 1, false},
                         TCase{"added while floating, two rows", 2, false},
                         TCase{"floated in with the toolbar, one row", 1, true}}) {
    SCOPED_TRACE(k.Name);
    TZadEdevAzi* tb = Docked(false);
    for (int i = 0; i < 5; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetCaption(u"More" + IntToStr(i));
      b->SetShowCaption(true);
      b->SetZadEdevAzi(tb);
    }
    tb->MakeFloating(300, 300, true);
    tb->SetFloatingRows(k.Rows);
    PumpPending();
    ASSERT_EQ(tb->GetToolBarState(), tsFloating);
    const std::string start = shape(tb);
    auto* tall = new TPanel(Form.get());
    tall->SetBounds(0, 0, 24, 44);
    if (k.FloatedWithIt) {
      tb->Dock(Panel);
      tb->AddToolBarControl(tall);
      tb->MakeFloating(300, 300, true);
      tb->SetFloatingRows(k.Rows);
    } else {
      tb->AddToolBarControl(tall);
    }
    PumpPending();
    ASSERT_EQ(tb->GetToolBarState(), tsFloating);
    EXPECT_LE(tall->Top() + tall->Height(), tb->Height()) << shape(tb);
    EXPECT_LE(tb->Top() + tb->Height(), tb->FloatingWindow()->ClientHeight()) << shape(tb);
    delete tall;
    PumpPending();
    EXPECT_EQ(shape(tb), start);
    delete tb;
    PumpPending();
  }
}

// A floating toolbar always shows its caption: a new caption height moves
// its controls below the caption and sizes the toolbar and its window to
// hold them, and the old height gives the old shape back.
TEST_F(ToolBarSizes, AFloatingToolBarsControlsStandBelowACaptionOfAnyHeight) {
  Form->Show();
  TZadEdevAzi* tb = Docked(false);
  tb->MakeFloating(300, 300, true);
  PumpPending();
  ASSERT_EQ(tb->GetToolBarState(), tsFloating);
  auto shape = [tb] {
    std::string s = Show(tb->BoundsRect()) + " in " + std::to_string(tb->FloatingWindow()->ClientHeight()) + ":";
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) s += " " + Show(tb->GetToolBarControls(i)->BoundsRect());
    return s;
  };
  const std::string start = shape();
  const Integer old = tb->CaptionHeight();
  for (Integer height : {30, 10}) {
    SCOPED_TRACE("caption " + std::to_string(height) + " high");
    tb->SetCaptionHeight(height);
    PumpPending();
    const Integer below = tb->GetCaptionRect().Bottom + 2;
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      TControl* c = tb->GetToolBarControls(i);
      EXPECT_EQ(c->Top(), below) << shape();
      EXPECT_LE(c->Top() + c->Height(), tb->Height()) << shape();
    }
    EXPECT_LE(tb->Top() + tb->Height(), tb->FloatingWindow()->ClientHeight()) << shape();
    tb->SetCaptionHeight(old);
    PumpPending();
    EXPECT_EQ(shape(), start);
  }
}

}  // namespace undo
}  // namespace toolbar
