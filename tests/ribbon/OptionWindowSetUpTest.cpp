// The quick-access toolbar's overflow window is set up as a toolbar's option
// window: a hidden, borderless, stay-on-top child of its owner with a control
// selector panel inside, whose entries take the styler's button colours.
#include <vector>

#include "PagerFixture.h"
#include "controls/AdvGlowButton.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Monitors.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ZadEdevAziStyler.h"

namespace ribbon {
namespace {

// The fixture's form, pager, page maker and message pump serve both tests; the second one replaces
// the form and pager on each pass.
class OptionWindowSetUp : public PagerFixture {
 protected:
  // Button colours unlike the panel's own defaults, so that taking them shows.
  static void Distinct(toolbar::TCustomZadEdevAziStyler* S, TColor Base) {
    // Each colour is Base plus its own offset from 1 to 7, so each panel colour compared later can
    // only match one styler field; with 0x102030 the hot colour is 0x102031 and the pressed text
    // colour 0x102037.
    toolbar::TButtonAppearance* a = S->ButtonAppearance();
    a->SetColorHot(Base + 1);
    a->SetColorHotTo(Base + 2);
    a->SetColorDown(Base + 3);
    a->SetColorDownTo(Base + 4);
    a->SetCaptionTextColor(Base + 5);
    a->SetCaptionTextColorHot(Base + 6);
    a->SetCaptionTextColorDown(Base + 7);
  }
  // Owner both owns and parents the window, and the window both owns and parents P. ZadEdevAzi is
  // the toolbar the window should name, null for the quick-access toolbar. The seven item colours
  // are compared against the button appearance of S.
  static void ExpectSetUp(TWinControl* Owner, toolbar::TOptionSelectorWindow* W, toolbar::TControlSelectorPanel* P,
                          toolbar::TAdvCustomToolBar* ZadEdevAzi, toolbar::TCustomZadEdevAziStyler* S) {
    ASSERT_NE(W, nullptr);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(W->Owner(), Owner);
    EXPECT_EQ(W->Parent(), Owner);
    EXPECT_EQ(W->BorderStyle(), bsNone);
    EXPECT_EQ(W->BorderIcons(), TBorderIcons{});
    EXPECT_EQ(W->FormStyle(), fsStayOnTop);
    EXPECT_FALSE(W->Visible());
    EXPECT_TRUE(bool(W->OnHide));
    EXPECT_EQ(W->ZadEdevAzi(), ZadEdevAzi);
    EXPECT_EQ(W->OptionsPanel(), P);
    EXPECT_EQ(P->Owner(), W);
    EXPECT_EQ(P->Parent(), W);
    toolbar::TButtonAppearance* a = S->ButtonAppearance();
    EXPECT_EQ(P->ItemColorHot(), a->ColorHot());
    EXPECT_EQ(P->ItemColorHotTo(), a->ColorHotTo());
    EXPECT_EQ(P->ItemColorDown(), a->ColorDown());
    EXPECT_EQ(P->ItemColorDownTo(), a->ColorDownTo());
    EXPECT_EQ(P->ItemTextColor(), a->CaptionTextColor());
    EXPECT_EQ(P->ItemTextColorHot(), a->CaptionTextColorHot());
    EXPECT_EQ(P->ItemTextColorDown(), a->CaptionTextColorDown());
  }
};

TEST_F(OptionWindowSetUp, OverflowWindowIsMadeAsTheToolBarsOptionWindow) {
  MakePages(2);
  auto* qat = new TAdvQuickAccessToolBar(Form.get());
  qat->SetParent(Pager);
  ASSERT_NE(qat->GetToolBarStyler(), nullptr);
  Distinct(qat->GetToolBarStyler(), 0x102030);
  // Twelve 22-pixel buttons are meant to leave some hidden once the toolbar is sized; the check
  // after the size update makes sure that the overflow window has controls to show.
  for (int i = 0; i < 12; ++i) {
    auto* b = new TAdvGlowButton(Form.get());
    b->SetBounds(i * 22, 0, 22, 20);
    qat->AddToolBarControl(b);
    // Width and height are set again after the toolbar has taken the button, keeping whatever
    // place it gave it.
    b->SetBounds(b->Left(), b->Top(), 22, 20);
  }
  Form->SetBounds(0, 0, 400, 200);
  Pager->SetBounds(0, 0, 400, Pager->Height());
  qat->UpdateSize();
  qat->UpdateHiddenControls();
  ASSERT_FALSE(qat->HiddenControls().empty());
  // Showing the overflow window is what creates it; it is hidden again so that the set-up is
  // checked with the window not visible.
  qat->ShowOverflowWindow(0, 0, false);
  qat->HideOverflowWindow();
  ExpectSetUp(qat, qat->OverflowWindow(), qat->OverflowWindowPanel(), nullptr, qat->GetToolBarStyler());
  EXPECT_EQ(qat->OverflowWindowPanel()->ZadEdevAzi(), nullptr);

  // A plain toolbar's option window, unlike the overflow window, names its toolbar, and its panel
  // also takes the caption font's size.
  auto* tb = new toolbar::TZadEdevAzi(Form.get());
  tb->SetParent(Form.get());
  ASSERT_NE(tb->CurrentToolBarStyler(), nullptr);
  Distinct(tb->CurrentToolBarStyler(), 0x405060);
  tb->UpdateOptionWindow();
  ExpectSetUp(tb, tb->OptionWindow(), tb->OptionWindowPanel(), tb, tb->CurrentToolBarStyler());
  EXPECT_EQ(tb->OptionWindowPanel()->ZadEdevAzi(), tb);
  EXPECT_EQ(tb->OptionWindowPanel()->ItemTextFontSize(),
            tb->CurrentToolBarStyler()->ButtonAppearance()->CaptionFont()->Size());
}

// Shown at 96 and at 144 pixels per inch, an option window holds its panel
// whole: the panel's one-pixel frame shows on every side of the window.
TEST_F(OptionWindowSetUp, AtEveryResolutionTheWindowShowsThePanelsWholeFrame) {
  // ToolBarScaleSet is global, so it is saved before the loop and restored after it.
  const bool oldSet = toolbar::ToolBarScaleSet;
  for (Integer ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    const TScopedMonitors monitors({{u"main", TRect{0, 0, 1600, 1000}, TRect{0, 0, 1600, 960}, ppi, true}});
    // Cleared on each pass so that the pager's first sizing takes the resolution of the monitor
    // just installed; the assertion on ToolBarPPI confirms it did.
    toolbar::ToolBarScaleSet = false;
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 600, 200);
    Pager = new TZadEdevAziPager(Form.get());
    Pager->SetParent(Form.get());
    MakePages(1);
    Form->Show();
    PumpPending();
    // The pager's first bounds with a window take the monitor's resolution.
    Pager->SetBounds(0, 0, 590, Pager->Height());
    ASSERT_EQ(toolbar::ToolBarPPI, ppi);
    auto* tb = new toolbar::TZadEdevAzi(Form.get());
    tb->SetParent(Form.get());
    tb->SetBounds(10, 150, 200, 26);
    tb->SetAutoOptionMenu(true);
    tb->ShowOptionWindow(0, 0, false);
    PumpPending();
    toolbar::TOptionSelectorWindow* w = tb->OptionWindow();
    toolbar::TControlSelectorPanel* p = tb->OptionWindowPanel();
    ASSERT_TRUE(w != nullptr && p != nullptr && w->Visible());
    // With the panel at the client origin and exactly the client size, the panel's edges are the
    // window's client edges, which is what the pixel check relies on.
    EXPECT_EQ(p->Left(), 0);
    EXPECT_EQ(p->Top(), 0);
    EXPECT_EQ(w->ClientWidth(), p->Width());
    EXPECT_EQ(w->ClientHeight(), p->Height());
    testinput::PaintPending();
    std::unique_ptr<TBitmap> shot = testinput::Grab(w);
    const TColor frame = ColorToRGB(p->WindowBorderColor());
    const Integer cw = w->ClientWidth(), ch = w->ClientHeight();
    // Samples the middle of each edge: top row, bottom row, left column and right column; a 200 by
    // 100 client checks (100,0), (100,99), (0,50) and (199,50).
    for (const TPoint at : {TPoint{cw / 2, 0}, TPoint{cw / 2, ch - 1}, TPoint{0, ch / 2}, TPoint{cw - 1, ch / 2}})
      EXPECT_EQ(shot->Canvas()->Pixels(at.X, at.Y), frame) << at.X << "," << at.Y;
    tb->HideOptionWindow();
    // The form owns the toolbar and its option window, so freeing it and pumping clears them
    // before the next resolution; Pager is cleared because the form owned it.
    Form.reset();
    PumpPending();
    Pager = nullptr;
  }
  toolbar::ToolBarScaleSet = oldSet;
  // Resolution globals go back to 96 pixels per inch and a scale of 1.0 for the tests that follow.
  toolbar::ToolBarPPI = toolbar::ScreenPPI = 96;
  toolbar::ToolBarDPIScale = 1.0f;
}

}  // namespace
}  // namespace ribbon
