// The controls of a toolbar through what a user or an application does and
// undoes, on every kind of toolbar (docked along the top, upright on a side,
// floating, on a plain form), at 96 and 144 pixels per inch: images off and
// on, a tall control added and removed, twenty rounds, leave the toolbar and
// its controls as they were; a separator given to another toolbar takes that
// toolbar's side and thickness, draws its line there, and comes back as it
// was; a control taken off its toolbar and put back is the toolbar's again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace controlundo {

using monitors_internal::TVirtualMonitor;

std::string U8(const String& S) { return std::string(S.begin(), S.end()); }
std::string Show(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
         std::to_string(R.Height());
}

// Where the toolbar under test stands.
enum TKind { DockedTop, DockedSide, Floating, FloatingInRows, OnAForm };

class ToolBarControlUndo : public ::testing::TestWithParam<Integer> {
 protected:
  Integer Px(Integer V) const { return MulDiv(V, GetParam(), 96); }
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Monitors = std::make_unique<TScopedMonitors>(
        std::vector<TVirtualMonitor>{TVirtualMonitor{u"A", TRect{0, 0, 1600, 1000}, {}, GetParam(), true}});
    Images = std::make_unique<TImageList>(nullptr);
    for (TColor c : {TColor(0x0000FF), TColor(0x00FF00)}) {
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
    Form->SetBounds(100, 100, 700, 500);
    Form->Show();
    Top = new TAdvDockPanel(Form.get());
    Top->SetName(u"Top");
    Top->SetParent(Form.get());
    Side = new TAdvDockPanel(Form.get());
    Side->SetName(u"Side");
    Side->SetParent(Form.get());
    Side->SetAlign(daLeft);
    PumpPending();
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    Images.reset();
    Monitors.reset();
  }
  // A toolbar of captioned image buttons with a separator among them.
  TZadEdevAzi* MakeBar(const String& Name, bool Caption) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(Name);
    tb->SetShowCaption(Caption);
    tb->SetImages(Images.get());
    tb->SetParent(Top);
    for (int i = 0; i < 4; ++i) {
      if (i == 2) {
        auto* s = new TZadEdevAziSeparator(Form.get());
        s->SetName(Name + u"Sep");
        s->SetZadEdevAzi(tb);
      }
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(Name + u"B" + IntToStr(i));
      b->SetCaption(u"B" + IntToStr(i));
      b->SetShowCaption(true);
      b->SetImageIndex(i % 2);
      b->SetZadEdevAzi(tb);
    }
    PumpPending();
    return tb;
  }
  void Place(TZadEdevAzi* tb, TKind Kind) {
    switch (Kind) {
      case DockedTop:
        break;
      case DockedSide:
        tb->Dock(Side);
        break;
      case Floating:
        tb->MakeFloating(Px(300), Px(300), true);
        break;
      case FloatingInRows:
        tb->MakeFloating(Px(300), Px(300), true);
        tb->SetFloatingRows(2);
        break;
      case OnAForm:
        tb->SetParent(Form.get());
        tb->SetBounds(Px(200), Px(200), tb->Width(), tb->Height());
        break;
    }
    PumpPending();
  }
  // The toolbar and every control it holds, where they stand.
  static std::string State(TAdvCustomToolBar* tb) {
    std::string s = U8(tb->Name()) + " " + Show(tb->BoundsRect()) + " state " +
                    std::to_string(int(tb->GetToolBarState())) + " side " + std::to_string(int(tb->Position())) +
                    "\n";
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      TControl* c = tb->GetToolBarControls(i);
      s += "  " + U8(c->Name()) + " " + Show(c->BoundsRect()) + (c->Visible() ? "" : " invisible") +
           (c->Parent() == tb ? "" : " elsewhere") + "\n";
    }
    return s;
  }
  // Each control the toolbar shows lies inside it (a control it hid for
  // lack of room is out of sight or in its popup); the empty string when so.
  static std::string Outside(TAdvCustomToolBar* tb) {
    for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
      TControl* c = tb->GetToolBarControls(i);
      if (!c->Visible() || c->Parent() != tb || tb->LUHidedControls()->IndexOf(c) >= 0) continue;
      const TRect r = c->BoundsRect();
      if (r.Left < 0 || r.Top < 0 || r.Right > tb->Width() || r.Bottom > tb->Height())
        return U8(c->Name()) + " at " + Show(r) + " outside " + Show(tb->BoundsRect());
    }
    return "";
  }
  std::unique_ptr<TScopedMonitors> Monitors;
  std::unique_ptr<TImageList> Images;
  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Top = nullptr;
  TAdvDockPanel* Side = nullptr;
};

// Images off and on, and a control thicker than the toolbar added and
// removed, twenty rounds on each kind of toolbar (a floating one in one row
// and in two): nothing grows or drifts, and every control it shows stands
// inside it.
TEST_P(ToolBarControlUndo, ImagesAndATallControlUndoneOnEveryKindOfToolBar) {
  struct TCase {
    const char* Where;
    TKind Kind;
  };
  for (const TCase& k : {TCase{"docked along the top", DockedTop}, TCase{"upright on a side", DockedSide},
                         TCase{"floating", Floating}, TCase{"floating in two rows", FloatingInRows},
                         TCase{"on a plain form", OnAForm}}) {
    for (bool caption : {false, true}) {
      SCOPED_TRACE(std::string(k.Where) + (caption ? ", with its caption" : ""));
      TZadEdevAzi* tb = MakeBar(u"Bar", caption);
      Place(tb, k.Kind);
      TControl* tall = nullptr;
      struct TPair {
        const char* Name;
        std::function<void()> Do, Undo;
      };
      const std::vector<TPair> pairs = {
          {"images off and on", [&] { tb->SetImages(nullptr); }, [&] { tb->SetImages(Images.get()); }},
          {"a tall control added and removed",
           [&] {
             auto* p = new TPanel(Form.get());
             // Across the toolbar: tall on a level one, wide on an upright one.
             if (tb->IsHorizontal() || tb->GetToolBarState() == tsFloating)
               p->SetBounds(0, 0, Px(24), Px(44));
             else
               p->SetBounds(0, 0, Px(44), Px(24));
             tb->AddToolBarControl(p);
             tall = p;
           },
           [&] {
             delete tall;
             tall = nullptr;
           }},
      };
      const std::string start = State(tb);
      for (int round = 0; round < 20 && !HasFailure(); ++round)
        for (const TPair& p : pairs) {
          SCOPED_TRACE(std::string(p.Name) + ", round " + std::to_string(round));
          const std::string before = State(tb);
          p.Do();
          PumpPending();
          EXPECT_EQ(Outside(tb), "") << "after doing";
          p.Undo();
          PumpPending();
          EXPECT_EQ(Outside(tb), "") << "after undoing";
          EXPECT_EQ(State(tb), before);
        }
      EXPECT_EQ(State(tb), start);
      delete tb;
      PumpPending();
    }
  }
}

// A separator given to an upright toolbar on the side panel takes its side
// and thickness (10 along it, its width less 4 across), draws its etched
// line there, and leaves nothing of it in the toolbar it left; given back
// and moved to its old place, both toolbars are as they were, twenty rounds
// over.
TEST_P(ToolBarControlUndo, ASeparatorGivenToAnotherToolBarAndBack) {
  TZadEdevAzi* a = MakeBar(u"A", false);
  TZadEdevAzi* b = MakeBar(u"B", false);
  b->Dock(Side);
  PumpPending();
  ASSERT_FALSE(b->IsHorizontal());
  auto* sep = static_cast<TZadEdevAziSeparator*>(Form->FindComponent(u"ASep"));
  ASSERT_NE(sep, nullptr);
  ASSERT_EQ(sep->Width(), 10);
  ASSERT_EQ(sep->Height(), a->Height() - 4);
  const std::string startA = State(a), startB = State(b);
  const Integer at = a->IndexOfToolBarControl(sep);
  for (int round = 0; round < 20 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    sep->SetZadEdevAzi(b);
    PumpPending();
    EXPECT_EQ(sep->Parent(), b);
    EXPECT_EQ(sep->ZadEdevAzi(), b);
    EXPECT_EQ(sep->Position(), b->Position());
    EXPECT_LT(a->IndexOfToolBarControl(sep), 0);
    EXPECT_LT(a->RUControls()->IndexOf(sep), 0);
    EXPECT_GE(b->IndexOfToolBarControl(sep), 0);
    EXPECT_EQ(sep->Height(), 10);
    EXPECT_EQ(sep->Width(), b->Width() - 4);
    if (round == 0) {
      // The line runs across the upright toolbar, white one pixel below.
      std::unique_ptr<TBitmap> shot = testinput::Grab(b);
      ASSERT_NE(shot, nullptr);
      const Integer x = sep->Left() + sep->Width() / 2, y = sep->Top() + sep->Height() / 2;
      EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixels(x, y)), ColorToRGB(sep->LineColor()));
      EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixels(x + 1, y + 1)), TColor(0xFFFFFF));
    }
    sep->SetZadEdevAzi(a);
    PumpPending();
    EXPECT_EQ(sep->Height(), a->Height() - 4);
    // It comes in where it stands (at B's place); the user puts it back.
    a->MoveToolBarControl(a->IndexOfToolBarControl(sep), at);
    PumpPending();
    EXPECT_EQ(State(a), startA);
    EXPECT_EQ(State(b), startB);
  }
}

// Taken off with nil, a control leaves its toolbar and stays without a
// parent; given to the same toolbar again it is the toolbar's again (a
// separator as much as a button); set to the toolbar it has, nothing moves.
TEST_P(ToolBarControlUndo, AControlTakenOffAndPutBackIsTheToolBarsAgain) {
  TZadEdevAzi* tb = MakeBar(u"Bar", false);
  for (const char16_t* name : {u"BarSep", u"BarB3"}) {
    SCOPED_TRACE(U8(name));
    auto* c = static_cast<TAdvCustomToolBarControl*>(Form->FindComponent(name));
    ASSERT_NE(c, nullptr);
    const std::string start = State(tb);
    const Integer at = tb->IndexOfToolBarControl(c);
    c->SetZadEdevAzi(tb);
    EXPECT_EQ(State(tb), start) << "set to the toolbar it has";
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
      c->SetZadEdevAzi(nullptr);
      PumpPending();
      EXPECT_EQ(c->Parent(), nullptr);
      EXPECT_EQ(c->ZadEdevAzi(), nullptr);
      EXPECT_LT(tb->IndexOfToolBarControl(c), 0);
      EXPECT_LT(tb->RUControls()->IndexOf(c), 0);
      c->SetZadEdevAzi(tb);
      PumpPending();
      ASSERT_EQ(c->Parent(), tb);
      EXPECT_EQ(c->ZadEdevAzi(), tb);
      tb->MoveToolBarControl(tb->IndexOfToolBarControl(c), at);
      PumpPending();
      EXPECT_EQ(State(tb), start) << "round " << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ToolBarControlUndo, ::testing::Values(96, 144),
                         [](const auto& I) { return "At" + std::to_string(I.param); });

}  // namespace controlundo
}  // namespace toolbar
