// A separator that a toolbar hid itself (no control stood before it while it
// floated or stood on a plain panel) is the toolbar's to give back: docked
// again, or taken in by another toolbar, it shows as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/FloatingWindow.h"

namespace toolbar {
namespace separatorkept {

class ToolBarSeparatorKept : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    testinput::MouseLeaveWindows();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 600, 400);
    Form->Show();
    Panel = new TAdvDockPanel(Form.get());
    Panel->SetName(u"Top");
    Panel->SetParent(Form.get());
    TB = new TZadEdevAzi(Form.get());
    TB->SetName(u"Bar");
    TB->SetParent(Panel);
    // B0 | Sep | B1 B2
    First = AddButton(u"B0");
    Sep = new TZadEdevAziSeparator(Form.get());
    Sep->SetName(u"Sep");
    Sep->SetZadEdevAzi(TB);
    AddButton(u"B1");
    AddButton(u"B2");
    PumpPending();
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
  }
  TZadEdevAziButton* AddButton(const String& Name) {
    auto* b = new TZadEdevAziButton(Form.get());
    b->SetName(Name);
    b->SetCaption(Name);
    b->SetShowCaption(true);
    b->SetZadEdevAzi(TB);
    return b;
  }

  // The separator's line is drawn on screen between its neighbours.
  void ExpectEtchedLine() {
    ASSERT_EQ(Sep->Parent(), TB);
    std::unique_ptr<TBitmap> shot = testinput::Grab(TB);
    ASSERT_NE(shot, nullptr);
    const Integer x = Sep->Left() + Sep->Width() / 2, y = Sep->Top() + Sep->Height() / 2;
    EXPECT_GT(Sep->Left(), First->Left() + First->Width() - 1) << "B0 and the separator overlap";
    EXPECT_EQ(ColorToRGB(shot->Canvas()->Pixels(x, y)), ColorToRGB(Sep->LineColor()))
        << "no separator line at " << x << "," << y;
  }

  std::unique_ptr<TForm> Form;
  TAdvDockPanel* Panel = nullptr;
  TZadEdevAzi* TB = nullptr;
  TZadEdevAziButton* First = nullptr;
  TZadEdevAziSeparator* Sep = nullptr;
};

// The user hides the first button (the separator then leads), floats the
// toolbar, docks it back and shows the button again: the toolbar is as it
// was, separator included. Also with the toolbar put on a plain panel
// instead of floated.
TEST_F(ToolBarSeparatorKept, ASeparatorHiddenWhileTheToolBarWasAwayShowsAgainDocked) {
  struct TCase {
    const char* Name;
    bool Float;
  };
  for (const TCase& k : {TCase{"floated", true}, TCase{"on a plain panel", false}}) {
    SCOPED_TRACE(k.Name);
    ASSERT_TRUE(Sep->Visible());
    ExpectEtchedLine();  // the oracle sees the line where it is
    const TRect docked = TB->BoundsRect();
    auto* elsewhere = new TPanel(Form.get());
    elsewhere->SetParent(Form.get());
    elsewhere->SetBounds(10, 200, 400, 60);
    First->SetVisible(false);
    if (k.Float)
      TB->MakeFloating(700, 500, true);
    else
      TB->SetParent(elsewhere);
    PumpPending();
    EXPECT_FALSE(Sep->Visible()) << "a leading separator is hidden off a dock panel";
    TB->Dock(Panel);
    TB->SetBounds(docked.Left, docked.Top, TB->Width(), TB->Height());
    First->SetVisible(true);
    PumpPending();
    EXPECT_TRUE(Sep->Visible()) << "the separator between B0 and B1 is lost on the docked toolbar";
    ExpectEtchedLine();
    EXPECT_EQ(TB->GetToolBarState(), tsDocked);
    delete elsewhere;
    Sep->SetVisible(true);  // the next case starts whole
    PumpPending();
  }
}

// A separator the toolbar hid itself, given to another toolbar, shows
// there between its controls.
TEST_F(ToolBarSeparatorKept, ASeparatorHiddenByItsToolBarShowsOnTheToolBarThatTakesIt) {
  auto* elsewhere = new TPanel(Form.get());
  elsewhere->SetParent(Form.get());
  elsewhere->SetBounds(10, 200, 400, 60);
  TB->SetParent(elsewhere);
  First->SetVisible(false);
  PumpPending();
  ASSERT_FALSE(Sep->Visible());
  auto* other = new TZadEdevAzi(Form.get());
  other->SetName(u"Other");
  other->SetParent(Panel);
  for (const char16_t* n : {u"O0", u"O1"}) {
    auto* o = new TZadEdevAziButton(Form.get());
    o->SetName(n);
    o->SetCaption(n);
    o->SetShowCaption(true);
    o->SetZadEdevAzi(other);
  }
  other->InsertToolBarControl(1, Sep);
  PumpPending();
  EXPECT_EQ(other->IndexOfToolBarControl(Sep), 1);
  EXPECT_TRUE(Sep->Visible()) << "the separator between O0 and O1 stays hidden";
}

// A floating toolbar of two groups flowed into two or three rows: each
// separator stands in the row of the buttons around it, never over a
// button of another row, and none is hidden while a button stands before
// it; the buttons after it leave it its room.
TEST_F(ToolBarSeparatorKept, ASeparatorInALaterRowOfAFloatingToolBarStaysInItsRow) {
  // B0 | Sep | B1 B2 B3 B4 | Sep2 | B5 B6 B7
  for (const char16_t* n : {u"B3", u"B4"}) AddButton(n);
  auto* sep2 = new TZadEdevAziSeparator(Form.get());
  sep2->SetName(u"Sep2");
  sep2->SetZadEdevAzi(TB);
  for (const char16_t* n : {u"B5", u"B6", u"B7"}) AddButton(n);
  TB->MakeFloating(300, 300, true);
  PumpPending();
  auto layout = [this] {
    std::string s;
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i) {
      TControl* c = TB->GetToolBarControls(i);
      const TRect r = c->BoundsRect();
      const String n = c->Name();
      s += " " + std::string(n.begin(), n.end()) + "@" + std::to_string(r.Left) + "," + std::to_string(r.Top) +
           (c->Visible() ? "" : "(hidden)");
    }
    return s;
  };
  for (Integer rows : {2, 3}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    TB->SetFloatingRows(rows);
    PumpPending();
    // The window's own move realigns the toolbar, as a user's drag does.
    TFloatingWindow* w = TB->FloatingWindow();
    w->SetBounds(w->Left() + 5, w->Top(), w->Width(), w->Height());
    PumpPending();
    ASSERT_GT(sep2->Top(), Sep->Top() - 1) << layout();
    for (TZadEdevAziSeparator* s : {Sep, sep2}) {
      SCOPED_TRACE(std::string(s == Sep ? "Sep" : "Sep2") + layout());
      EXPECT_TRUE(s->Visible());
      const Integer before = TB->IndexOfToolBarControl(s) - 1;
      TControl* b = TB->GetToolBarControls(before);
      EXPECT_EQ(s->Top(), b->Top()) << "not in the row of the button before it";
      EXPECT_EQ(s->Left(), b->Left() + b->Width()) << "not just after the button before it";
    }
    // No two controls that show overlap.
    for (Integer i = 0; i < TB->ToolBarControlCount(); ++i)
      for (Integer j = i + 1; j < TB->ToolBarControlCount(); ++j) {
        TControl* a = TB->GetToolBarControls(i);
        TControl* b = TB->GetToolBarControls(j);
        if (!a->Visible() || !b->Visible()) continue;
        const TRect x = a->BoundsRect(), y = b->BoundsRect();
        EXPECT_FALSE(x.Left < y.Right && y.Left < x.Right && x.Top < y.Bottom && y.Top < x.Bottom)
            << "controls " << i << " and " << j << " overlap:" << layout();
      }
  }
}

}  // namespace separatorkept
}  // namespace toolbar
