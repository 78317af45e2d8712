// A toolbar's own settings changed while it stands in a dock panel's row
// or on a form: the right handle, the caption, its height and side, the
// grip and the image list each change the toolbar's measure, and the rows
// and the toolbar's controls follow at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/TestUtil.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace settings_in_rows {

// Goes through test_support::U8, so CheckLayout reports can be compared with "" and written into
// failure messages.
std::string Utf8(const String& S) { return test_support::U8(S); }

// The side and scale test writes the three global scale values; SetUp saves them and TearDown puts
// them back, so later tests do not run at 144 pixels per inch.
class ToolBarSettingsInRows : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    OldPPI = ToolBarPPI;
  }
  void TearDown() override {
    // Pending work is handled first, so nothing queued under the test's scale runs after it is
    // restored.
    PumpPending();
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
    ToolBarPPI = OldPPI;
  }
  Single OldScale = 1.0f;
  bool OldSet = false;
  Integer OldPPI = 96;
};

// Gives each case its own borderless form of the given width and 400 high, so no case inherits
// another's toolbars; the form owns every toolbar and button made through Bar.
struct TRowsForm {
  explicit TRowsForm(Integer Width) {
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, Width, 400);
  }
  // Frees the form, then calls PumpPending, in the same order as the fixture's TearDown.
  ~TRowsForm() {
    Form.reset();
    PumpPending();
  }
  // Names are Name + "B" + index (for example "AB0"), so two toolbars on one form never clash.
  // Each button starts at 10000,10000: only the toolbar's own layout brings it inside, and one
  // left there would show up in ControlsOutside.
  TZadEdevAzi* Bar(TWinControl* Parent, const String& Name, Integer Buttons) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetName(Name);
    tb->SetParent(Parent);
    for (Integer i = 0; i < Buttons; ++i) {
      auto* b = new TZadEdevAziButton(Form.get());
      b->SetName(Name + u"B" + IntToStr(i));
      b->SetCaption(u"B");
      // AutoSize off keeps every button 30x22, which the fixed test's expected 26 (22 + 4) depends
      // on.
      b->SetAutoSize(false);
      b->SetBounds(10000, 10000, 30, 22);
      b->SetZadEdevAzi(tb);
    }
    return tb;
  }
  std::unique_ptr<TForm> Form;
};

// Every visible control of the toolbar lies inside it, off its caption.
std::string ControlsOutside(TAdvCustomToolBar* T) {
  std::string out;
  // An empty caption rect means no caption; then only the bounds checks apply.
  const TRect caption = T->GetCaptionRect();
  for (Integer i = 0; i < T->ToolBarControlCount(); ++i) {
    TControl* c = T->GetToolBarControls(i);
    // Hidden controls and controls whose parent is not this toolbar (such as a button moved to the
    // form) are left out.
    if (!c->Visible() || c->Parent() != T) continue;
    const TRect r = c->BoundsRect();
    // The overlap test is strict, so a control whose Top equals the caption's Bottom (say both 26)
    // only touches it and passes.
    const bool onCaption = !caption.IsEmpty() && r.Left < caption.Right && caption.Left < r.Right &&
                           r.Top < caption.Bottom && caption.Top < r.Bottom;
    // The result is empty when every control passes, which is why callers compare it with "".
    if (onCaption || r.Left < 0 || r.Top < 0 || r.Right > T->Width() || r.Bottom > T->Height())
      out += Utf8(c->Name()) + " at " + std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " +
             std::to_string(c->Width()) + "x" + std::to_string(c->Height()) + " in " + std::to_string(T->Width()) +
             "x" + std::to_string(T->Height()) + "; ";
  }
  return out;
}

// Three tests share this list of changes; What labels the failure and Change is applied to a
// toolbar.
struct SettingCase {
  const char* What;
  std::function<void(TZadEdevAzi*)> Change;
};

std::vector<SettingCase> Settings() {
  return {
      {"right handle off", [](TZadEdevAzi* t) { t->SetShowRightHandle(false); }},
      {"right handle off and on", [](TZadEdevAzi* t) {
         // Turning the handle back on must reflow as well, not only turning it off.
         t->SetShowRightHandle(false);
         t->SetShowRightHandle(true);
       }},
      {"caption shown", [](TZadEdevAzi* t) { t->SetShowCaption(true); }},
      {"caption shown, then higher", [](TZadEdevAzi* t) {
         t->SetShowCaption(true);
         // The height is changed after the caption is already shown, so a change to a visible
         // caption must reflow the toolbar.
         t->SetCaptionHeight(30);
       }},
      {"caption shown at the bottom, then higher", [](TZadEdevAzi* t) {
         t->SetShowCaption(true);
         t->SetCaptionPosition(cpBottom);
         t->SetCaptionHeight(30);
       }},
      {"caption shown, then lower", [](TZadEdevAzi* t) {
         t->SetShowCaption(true);
         t->SetCaptionHeight(8);
       }},
      {"no grip", [](TZadEdevAzi* t) { t->SetDragGripStyle(dsNone); }},
  };
}

// Two toolbars share one row of a 400 pixel panel.
TEST_F(ToolBarSettingsInRows, ADockedToolBarsSettingsKeepTheRowsSound) {
  // Each case builds a fresh form, and the TRowsForm destructor frees it at the end of the
  // iteration.
  for (const SettingCase& c : Settings()) {
    TRowsForm f(400);
    auto* p = new TAdvDockPanel(f.Form.get());
    p->SetName(u"Dock");
    p->SetParent(f.Form.get());
    p->SetAlign(daTop);
    TZadEdevAzi* a = f.Bar(p, u"A", 4);
    TZadEdevAzi* b = f.Bar(p, u"B", 4);
    f.Form->Show();
    // Puts b into row 0 beside a. RowCount 1 is asserted, so the case really tests two toolbars
    // sharing one row.
    p->Rows()->MoveToolBarToRow(p->DockBarOf(b), 0);
    ASSERT_EQ(p->RowCount(), 1) << c.What;
    // The layout is checked as sound before the change, so a later report can only come from the
    // change.
    ASSERT_EQ(Utf8(p->CheckLayout()), "") << c.What;
    c.Change(a);
    PumpPending();
    EXPECT_EQ(Utf8(p->CheckLayout()), "") << c.What;
    EXPECT_EQ(ControlsOutside(a), "") << c.What;
    // After a's change, a must still end before b begins in the row.
    EXPECT_LE(a->Left() + a->Width(), b->Left()) << c.What;
    EXPECT_LE(a->Top() + a->Height(), p->Height()) << c.What << ": the panel holds the toolbar";
  }
}

// The same on a side panel and at 144 pixels per inch: the toolbar stays
// inside its row and its panel, before the next toolbar, its controls
// inside it and off its caption.
TEST_F(ToolBarSettingsInRows, SettingsKeepTheRowsSoundOnEverySideAndScale) {
  // 2 scales x 4 sides x 7 settings give 56 cases, each on its own form.
  for (const Integer ppi : {96, 144})
    for (const TDockAlign align : {daTop, daLeft, daBottom, daRight})
      for (const SettingCase& c : Settings()) {
        const std::string what =
            std::string(c.What) + ", " + std::to_string(ppi) + " ppi, side " + std::to_string(Integer(align));
        // The globals are set before the form and toolbars exist, so they are built at this scale;
        // 144 gives 1.5. TearDown restores the old values.
        ToolBarScaleSet = true;
        ToolBarPPI = ppi;
        ToolBarDPIScale = Single(ppi / 96.0);
        TRowsForm f(500);
        f.Form->SetPixelsPerInch(ppi);
        auto* p = new TAdvDockPanel(f.Form.get());
        p->SetName(u"Dock");
        p->SetParent(f.Form.get());
        p->SetAlign(align);
        TZadEdevAzi* a = f.Bar(p, u"A", 3);
        TZadEdevAzi* b = f.Bar(p, u"B", 3);
        f.Form->Show();
        p->Rows()->MoveToolBarToRow(p->DockBarOf(b), 0);
        ASSERT_EQ(p->RowCount(), 1) << what;
        c.Change(a);
        // Both toolbars get the change, so each one's new measure must fit beside the other.
        c.Change(b);
        PumpPending();
        EXPECT_EQ(Utf8(p->CheckLayout()), "") << what;
        EXPECT_EQ(ControlsOutside(a), "") << what;
        EXPECT_EQ(ControlsOutside(b), "") << what;
        // On top and bottom panels the row runs across, so order is checked by Left; on side
        // panels it is checked by Top.
        const bool horizontal = align == daTop || align == daBottom;
        if (horizontal)
          EXPECT_LE(a->Left() + a->Width(), b->Left()) << what;
        else
          EXPECT_LE(a->Top() + a->Height(), b->Top()) << what;
        // The panel bounds hold on every side.
        EXPECT_LE(a->Left() + a->Width(), p->Width()) << what;
        EXPECT_LE(a->Top() + a->Height(), p->Height()) << what;
        EXPECT_LE(b->Left() + b->Width(), p->Width()) << what;
        EXPECT_LE(b->Top() + b->Height(), p->Height()) << what;
      }
}

// Image lists of other sizes given one after the other (and taken away)
// to a toolbar of auto-sized buttons, docked, floating and on a form: the
// toolbar is as thick as its buttons need, its controls inside it.
TEST_F(ToolBarSettingsInRows, ImageListsOfOtherSizesResizeTheToolBar) {
  enum TPlace { Docked, Floating, Fixed };
  for (const TPlace place : {Docked, Floating, Fixed}) {
    const std::string what = place == Docked ? "docked" : place == Floating ? "floating" : "fixed";
    TRowsForm f(500);
    auto* p = new TAdvDockPanel(f.Form.get());
    p->SetName(u"Dock");
    p->SetParent(f.Form.get());
    p->SetAlign(daTop);
    // Makes a list of one blank image of the given square size, owned by the form.
    auto list = [&](Integer Size) {
      auto* l = new TImageList(f.Form.get());
      l->SetWidth(Size);
      l->SetHeight(Size);
      TBitmap bmp(Size, Size);
      l->Add(&bmp, nullptr);
      return l;
    };
    TImageList* small = list(16);
    TImageList* large = list(32);
    auto* a = new TZadEdevAzi(f.Form.get());
    a->SetName(u"A");
    // Only the docked case starts in the panel. The floating and fixed cases start on the form,
    // and the floating one is floated after the form shows.
    a->SetParent(place == Docked ? static_cast<TWinControl*>(p) : f.Form.get());
    for (Integer i = 0; i < 3; ++i) {
      auto* b = new TZadEdevAziButton(f.Form.get());
      b->SetName(u"AB" + IntToStr(i));
      b->SetImageIndex(0);
      b->SetZadEdevAzi(a);
    }
    f.Form->Show();
    if (place == Floating) a->SetToolBarFloating(TPoint{100, 100});
    auto tallest = [a] {
      Integer h = 0;
      for (Integer i = 0; i < a->ToolBarControlCount(); ++i) h = std::max(h, a->GetToolBarControls(i)->Height());
      return h;
    };
    // The expected height adds the caption only for the floating toolbar, measured once before any
    // image list is set.
    const Integer caption = place == Floating ? a->GetCaptionRect().Height() : 0;
    // The order small, large, small, none, large makes the toolbar grow, shrink, lose its images
    // and grow again.
    for (TImageList* l : {small, large, small, static_cast<TImageList*>(nullptr), large}) {
      a->SetImages(l);
      PumpPending();
      const std::string step = what + ", images " + std::to_string(l != nullptr ? l->Height() : 0);
      EXPECT_EQ(ControlsOutside(a), "") << step;
      if (l != nullptr) {
        // Buttons must be strictly taller than their images.
        EXPECT_GT(tallest(), l->Height()) << step << ": the buttons hold their images";
      }
      // The expected thickness is max(26, tallest + 4) plus the caption: 22-high buttons give 26,
      // and 40-high buttons give 44.
      EXPECT_EQ(a->Height(), std::max(26, tallest() + 4) + caption) << step;
      if (place == Docked) {
        EXPECT_EQ(Utf8(p->CheckLayout()), "") << step;
      }
    }
    // large is the list in use after the loop; deleting it must leave the toolbar with no list and
    // resized to match.
    delete large;
    PumpPending();
    EXPECT_EQ(a->Images(), nullptr) << what;
    EXPECT_EQ(ControlsOutside(a), "") << what;
    EXPECT_EQ(a->Height(), std::max(26, tallest() + 4) + caption) << what << ", its list freed";
  }
}

// The toolbar stands straight on the form, with no dock panel and so no rows.
TEST_F(ToolBarSettingsInRows, AFixedToolBarsSettingsKeepItsControlsInside) {
  for (const SettingCase& c : Settings()) {
    TRowsForm f(400);
    TZadEdevAzi* a = f.Bar(f.Form.get(), u"A", 4);
    f.Form->Show();
    c.Change(a);
    PumpPending();
    EXPECT_EQ(ControlsOutside(a), "") << c.What;
    // Buttons 22 high: the toolbar is 26 thick and its caption more.
    EXPECT_EQ(a->Height(), 26 + (a->ShowCaption() ? a->CaptionHeight() : 0)) << c.What;
  }
}

// Writing the dock panel docks a floating toolbar there and frees its
// floating window; nil and the panel it stands in change nothing.
TEST_F(ToolBarSettingsInRows, WritingTheDockPanelDocksTheToolBarThere) {
  // The toolbar is created in the top panel and then floated, so writing each panel, or nil,
  // starts from a floating state.
  TRowsForm f(400);
  auto* top = new TAdvDockPanel(f.Form.get());
  top->SetName(u"Top");
  top->SetParent(f.Form.get());
  top->SetAlign(daTop);
  auto* bottom = new TAdvDockPanel(f.Form.get());
  bottom->SetName(u"Bottom");
  bottom->SetParent(f.Form.get());
  bottom->SetAlign(daBottom);
  TZadEdevAzi* a = f.Bar(top, u"A", 3);
  f.Form->Show();
  a->SetToolBarFloating(TPoint{100, 100});
  ASSERT_EQ(a->GetToolBarState(), tsFloating);
  ASSERT_NE(a->FloatingWindow(), nullptr);
  // nil leaves it floating.
  a->SetAdvDockPanel(nullptr);
  EXPECT_EQ(a->GetToolBarState(), tsFloating);
  a->SetAdvDockPanel(bottom);
  EXPECT_EQ(a->GetToolBarState(), tsDocked);
  EXPECT_EQ(a->AdvDockPanel(), bottom);
  EXPECT_EQ(a->Parent(), bottom);
  EXPECT_EQ(a->FloatingWindow(), nullptr);
  const TRect where = a->BoundsRect();
  // Writing the panel it already stands in must not move it.
  a->SetAdvDockPanel(bottom);
  EXPECT_EQ(a->BoundsRect(), where);
  EXPECT_EQ(Utf8(bottom->CheckLayout()), "");
  // Moving from the bottom panel to the top one must leave both panels' layouts sound.
  a->SetAdvDockPanel(top);
  EXPECT_EQ(a->AdvDockPanel(), top);
  EXPECT_EQ(Utf8(top->CheckLayout()), "");
  EXPECT_EQ(Utf8(bottom->CheckLayout()), "");
}

// Two toolbars of eight buttons squeezed into one row: the first shows
// whole, the second hides what does not fit. A change that shortens the
// first and its undo (the styler's grip gone and back, its last button
// taken off and put back) leave the row split as it was, whatever the
// row's length and side.
TEST_F(ToolBarSettingsInRows, AChangeAndItsUndoLeaveTheRowSplitAsItWas) {
  // Three top-panel lengths and one left-panel length. Length is the form's width for the top
  // panel, or its height (with width 600) for the left one.
  struct TCase {
    const char* What;
    TDockAlign Align;
    Integer Length;
  } cases[] = {{"top, 400", daTop, 400}, {"top, 450", daTop, 450}, {"top, 520", daTop, 520},
               {"left, 400", daLeft, 400}};
  for (const TCase& c : cases)
    for (bool grip : {true, false}) {
      const std::string what = std::string(c.What) + (grip ? ": grip gone and back" : ": button off and on");
      TRowsForm f(c.Align == daTop ? c.Length : 600);
      f.Form->SetHeight(c.Align == daTop ? 400 : c.Length);
      auto* styler = new TCustomZadEdevAziStyler(f.Form.get());
      auto* p = new TAdvDockPanel(f.Form.get());
      p->SetName(u"Dock");
      p->SetParent(f.Form.get());
      p->SetAlign(c.Align);
      p->SetToolBarStyler(styler);
      TZadEdevAzi* a = f.Bar(p, u"A", 8);
      TZadEdevAzi* b = f.Bar(p, u"B", 8);
      f.Form->Show();
      p->Rows()->MoveToolBarToRow(p->DockBarOf(b), 0);
      PumpPending();
      ASSERT_EQ(p->RowCount(), 1) << what;
      // Records each toolbar's place, size and hidden-control count, so any difference in how the
      // row is split shows in the string.
      auto split = [&] {
        std::string out;
        for (TZadEdevAzi* t : {a, b})
          out += Utf8(t->Name()) + " " + std::to_string(t->Left()) + "," + std::to_string(t->Top()) + " " +
                 std::to_string(t->Width()) + "x" + std::to_string(t->Height()) + " hides " +
                 std::to_string(t->LUHidedControls()->Count()) + "; ";
        return out;
      };
      const std::string before = split();
      // Preconditions: a shows whole and b hides something. Without them, restoring the split
      // would prove little.
      ASSERT_EQ(a->LUHidedControls()->Count(), 0) << what << ": " << before;
      ASSERT_GT(b->LUHidedControls()->Count(), 0) << what << ": " << before;
      // The styler's grip style is saved so the undo restores exactly that value.
      const TDragGripStyle g = styler->DragGripStyle();
      TControl* last = a->GetToolBarControls(a->ToolBarControlCount() - 1);
      if (grip) {
        styler->SetDragGripStyle(dsNone);
      } else {
        // Reparenting the last button to the form is the "button off" change; making a its parent
        // again is the undo.
        last->SetParent(f.Form.get());
      }
      PumpPending();
      const std::string changed = split();
      // The change must alter the split, or the undo check below would pass trivially.
      ASSERT_NE(changed, before) << what << ": the change shortens the first";
      if (grip) {
        styler->SetDragGripStyle(g);
      } else {
        last->SetParent(a);
      }
      PumpPending();
      // After the undo, places, sizes and b's hidden count must all match the first split exactly.
      EXPECT_EQ(split(), before) << what << "; changed: " << changed;
      EXPECT_EQ(Utf8(p->CheckLayout()), "") << what;
    }
}

}  // namespace settings_in_rows
}  // namespace toolbar
