// Scaling for DPI: ChangeScale of a form with children at 120 and 144 pixels
// per inch and back without drift, the DPI change of a form moved to a
// monitor of other pixels per inch, a form designed at one resolution
// made on a monitor of another, and the desktop's fonts whatever the
// resolution when the screen was made.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/VclFixture.h"

// The layer's screen resolution, which tests set.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {

class Dpi : public VclTest {
 protected:
  void TearDown() override {
    gdi_internal::SetScreenPixelsPerInch(96);
    monitors_internal::SetVirtualMonitors({});
    VclTest::TearDown();
  }
  struct TShape {
    TRect Panel, Label;
    Integer Font, MinWidth, Ppi;
    friend bool operator==(const TShape&, const TShape&) = default;
  };
  TShape ShapeOf() const {
    return {Panel->BoundsRect(), Label->BoundsRect(), Panel->Font()->Height(), Panel->Constraints()->MinWidth(),
            Form->PixelsPerInch()};
  }
  void Build() {
    Form = NewForm(400, 300);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(10, 20, 100, 50);
    Panel->SetParentFont(false);
    Panel->Font()->SetHeight(-11);
    Panel->Constraints()->SetMinWidth(37);
    Label = new TPanel(Form);
    Label->SetParent(Panel);
    Label->SetBounds(5, 5, 33, 17);
  }
  TForm* Form = nullptr;
  TPanel* Panel = nullptr;
  TPanel* Label = nullptr;  // a child of the panel
};

TEST_F(Dpi, ChangeScaleThereAndBackComesBackExactly) {
  Build();
  ASSERT_FALSE(Panel->ParentFont());
  const TShape at96 = ShapeOf();
  Form->ChangeScale(120, 96, true);
  EXPECT_EQ(ShapeOf(), (TShape{Bounds(13, 25, 125, 63), Bounds(6, 6, 42, 22), -14, 46, 120}));
  Form->ChangeScale(144, 120, true);
  EXPECT_EQ(ShapeOf(), (TShape{Bounds(15, 30, 150, 75), Bounds(8, 8, 49, 25), -17, 56, 144}));
  Form->ChangeScale(96, 144, true);
  EXPECT_EQ(ShapeOf(), at96);  // step by step from the last values, Left would come back as 11
  EXPECT_EQ(Form->Left(), 100);  // a form keeps its place

  // ScaleBy is the same without touching PixelsPerInch; a value set in between starts afresh.
  Form->ScaleBy(3, 2);
  Panel->SetLeft(40);
  Form->ScaleBy(2, 3);
  EXPECT_EQ(Panel->Left(), 27);
  EXPECT_EQ(Panel->Width(), 100);
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  Form->ChangeScale(0, 96);  // nothing
  EXPECT_EQ(Panel->Width(), 100);
}

// Margins scale with their control, rounded as its bounds are, and come
// back exactly from a trip through other resolutions; the parent's
// alignment keeps the scaled ones.
TEST_F(Dpi, MarginsScaleWithTheirControlThereAndBack) {
  Build();
  auto* bar = new TPanel(Form);
  bar->SetParent(Form);
  bar->SetHeight(20);
  bar->Margins()->SetBounds(3, 7, 5, 0);
  bar->SetAlignWithMargins(true);
  bar->SetAlign(alTop);
  auto margins = [bar] {
    const TMargins* m = bar->Margins();
    return TRect{m->Left(), m->Top(), m->Right(), m->Bottom()};
  };
  struct TStep {
    Integer M, D;
    TRect Margins;
  };
  const TStep steps[] = {{120, 96, TRect{4, 9, 6, 0}}, {144, 120, TRect{5, 11, 8, 0}}, {96, 144, TRect{3, 7, 5, 0}}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.M);
    Form->ChangeScale(s.M, s.D, true);
    EXPECT_EQ(margins(), s.Margins);
    EXPECT_EQ(bar->Left(), s.Margins.Left);
    EXPECT_EQ(bar->Top(), s.Margins.Top);
    EXPECT_EQ(bar->Left() + bar->Width(), Form->ClientWidth() - s.Margins.Right);
  }
}

// Between two scalings the panel sizes itself where it was put (as a
// toolbar measures itself at a new resolution) and takes another font. Its
// place still comes from where scaling started, so 96 -> 120 -> 144 puts it
// where 96 -> 144 does (not a pixel off from rounding at 120); its size and
// font scale from their new values; its limits, untouched, from theirs.
TEST_F(Dpi, WhatMovedStartsAgainWhatDidNotKeepsItsStart) {
  Build();
  Form->ChangeScale(120, 96, true);
  ASSERT_EQ(ShapeOf(), (TShape{Bounds(13, 25, 125, 63), Bounds(6, 6, 42, 22), -14, 46, 120}));
  Panel->SetBounds(13, 25, 130, 60);
  Panel->Font()->SetHeight(-15);
  Form->ChangeScale(144, 120, true);
  EXPECT_EQ(ShapeOf(), (TShape{Bounds(15, 30, 156, 72), Bounds(8, 8, 49, 25), -18, 56, 144}));
  Form->ChangeScale(96, 144, true);
  EXPECT_EQ(ShapeOf(), (TShape{Bounds(10, 20, 104, 48), Bounds(5, 5, 33, 17), -12, 37, 96}));
}

TEST_F(Dpi, MovingAFormOntoAMonitorOfOtherDpiScalesItOnce) {
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 800), {}, 96, true},
                                         {u"B", Bounds(1000, 0, 1000, 800), {}, 144, false}});
  Build();
  Form->Show();
  Form->SetBounds(1200, 100, 400, 300);  // onto B
  EXPECT_EQ(Form->PixelsPerInch(), 144);
  EXPECT_EQ(Panel->BoundsRect(), Bounds(15, 30, 150, 75));
  EXPECT_EQ(Form->Left(), 1200);
  Form->SetBounds(100, 100, Form->Width(), Form->Height());  // back onto A
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  EXPECT_EQ(Panel->BoundsRect(), Bounds(10, 20, 100, 50));

  // B's pixels per inch change under the form: scaled again; an unscaled form never is.
  Form->SetBounds(1200, 100, Form->Width(), Form->Height());
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 800), {}, 96, true},
                                         {u"B", Bounds(1000, 0, 1000, 800), {}, 120, false}});
  EXPECT_EQ(Form->PixelsPerInch(), 120);
  Form->SetScaled(false);
  Form->SetBounds(100, 100, Form->Width(), Form->Height());
  EXPECT_EQ(Form->PixelsPerInch(), 120);
  EXPECT_EQ(Panel->BoundsRect(), Bounds(13, 25, 125, 63));
}

// The desktop's fonts are nine points at the screen's resolution of the
// moment, whatever it was when the screen object was made (the first test of
// a process may make it at 144 pixels per inch, or a run at 96 before it):
// their height, a font they are assigned to and the text they draw are the
// same for screens made at 96 and at 144, there and back.
TEST_F(Dpi, TheDesktopsFontsAreTheSameWhenTheScreenWasMadeAtAnyResolution) {
  struct TReset {
    ~TReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  std::vector<std::unique_ptr<TScreen>> made;
  for (const int ppi : {96, 144}) {
    gdi_internal::SetScreenPixelsPerInch(ppi);
    made.push_back(std::make_unique<TScreen>(nullptr));
  }
  std::map<int, Integer> textHeight;
  for (const int now : {96, 144, 96, 144}) {
    gdi_internal::SetScreenPixelsPerInch(now);
    for (std::size_t i = 0; i < made.size(); ++i) {
      TScreen* s = made[i].get();
      SCOPED_TRACE("made at " + std::to_string(i == 0 ? 96 : 144) + ", now at " + std::to_string(now));
      for (TFont* f : {s->MenuFont(), s->HintFont(), s->IconFont()}) {
        EXPECT_EQ(f->Height(), -MulDiv(9, now, 72));
        TFont taken;  // made now, as a control's or a canvas's font is
        taken.Assign(f);
        EXPECT_EQ(taken.Height(), -MulDiv(9, now, 72));
      }
      auto sheet = std::make_unique<TBitmap>(1, 1);
      sheet->Canvas()->SetFont(s->MenuFont());
      const Integer h = sheet->Canvas()->TextHeight(u"Fg");
      EXPECT_EQ(textHeight.try_emplace(now, h).first->second, h);
    }
  }
  EXPECT_GT(textHeight[144], textHeight[96]);
}

// A form placed on a monitor of other pixels per inch before it had a
// window (as a dialog is placed under its toolbar) scales as it shows.
TEST_F(Dpi, AFormPlacedOnAMonitorOfOtherDpiScalesAsItShows) {
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 800), {}, 96, true},
                                         {u"B", Bounds(1000, 0, 1000, 800), {}, 144, false}});
  Build();
  Form->SetBounds(1200, 100, 400, 300);
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  Form->Show();
  EXPECT_EQ(Form->PixelsPerInch(), 144);
  EXPECT_EQ(Panel->BoundsRect(), Bounds(15, 30, 150, 75));
  EXPECT_EQ(Form->Left(), 1200);
  // Shown on the monitor it was made for, it stays as it is.
  Form->Hide();
  Form->SetBounds(100, 100, Form->Width(), Form->Height());
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  Form->Show();
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  EXPECT_EQ(Panel->BoundsRect(), Bounds(10, 20, 100, 50));
}

// A form made in code on a screen of 144 pixels per inch, its maker sizing
// what it holds for that screen (as the web update sizes its dialogs): moved
// and sized there it stays as made, whatever the moves; a monitor of another
// resolution scales it, once each way.
TEST_F(Dpi, AFormMadeInCodeForItsScreenOnlyScalesOnAMonitorOfOtherDpi) {
  gdi_internal::SetScreenPixelsPerInch(144);
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 800), {}, 144, true},
                                         {u"B", Bounds(1000, 0, 1000, 800), {}, 96, false}});
  Form = NewForm(600, 450, bsSizeable);
  Panel = new TPanel(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(15, 30, 150, 75);  // 10, 20, 100, 50 at 96
  Panel->SetParentFont(false);
  Panel->Font()->SetHeight(-17);
  Form->Show();
  const auto madeAsMade = [&](const char* Step) {
    SCOPED_TRACE(Step);
    EXPECT_EQ(Panel->BoundsRect(), Bounds(15, 30, 150, 75));
    EXPECT_EQ(Panel->Font()->Height(), -17);
    // Code that sizes from PixelsPerInch still reads the 96 it sized from.
    EXPECT_EQ(Form->PixelsPerInch(), 96);
  };
  madeAsMade("shown");
  Form->SetBounds(200, 150, Form->Width(), Form->Height());
  madeAsMade("moved");
  Form->SetBounds(220, 160, Form->Width() + 40, Form->Height() + 30);
  madeAsMade("sized");
  Form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
  madeAsMade("maximised and restored");

  Form->SetBounds(1200, 100, Form->Width(), Form->Height());  // onto B
  EXPECT_EQ(Panel->BoundsRect(), Bounds(10, 20, 100, 50));
  EXPECT_EQ(Panel->Font()->Height(), -11);
  Form->SetBounds(1250, 120, Form->Width(), Form->Height());
  EXPECT_EQ(Panel->BoundsRect(), Bounds(10, 20, 100, 50));
  Form->SetBounds(200, 150, Form->Width(), Form->Height());  // back onto A
  madeAsMade("back on its screen");
}

// A form whose maker says what resolution it was designed at (as a stored
// form does) and that is scaled.
class TDesignedForm : public TForm {
 public:
  TDesignedForm(bool AScaled, std::function<void()>* ALoaded) : TForm(nullptr) {
    SetScaled(AScaled);
    SetPixelsPerInch(96);
    SetBorderStyle(bsSingle);
    SetClientWidth(400);
    SetClientHeight(300);
    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetBounds(10, 20, 100, 50);
    Panel->SetParentFont(false);
    Panel->Font()->SetHeight(-11);
    LoadedHook = ALoaded;
  }
  void Loaded() override {
    if (LoadedHook != nullptr && *LoadedHook) (*LoadedHook)();
    TForm::Loaded();
  }
  TPanel* Panel;
  std::function<void()>* LoadedHook;
};

TEST_F(Dpi, AFormDesignedAtOneResolutionIsMadeAtItsMonitors) {
  monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1600, 1000), {}, 144, true}});
  auto u = std::make_unique<TDesignedForm>(false, nullptr);
  u->AfterConstruction();
  // Scaled: grown by 144/96 before its components finish loading.
  TRect seenWhileLoading;
  std::function<void()> loaded;
  TDesignedForm* designed = nullptr;
  loaded = [&] { seenWhileLoading = designed->Panel->BoundsRect(); };
  auto f = std::make_unique<TDesignedForm>(true, &loaded);
  designed = f.get();
  f->AfterConstruction();
  EXPECT_EQ(f->PixelsPerInch(), 144);
  EXPECT_EQ(f->Panel->BoundsRect(), Bounds(15, 30, 150, 75));
  EXPECT_EQ(f->Panel->Font()->Height(), -17);
  // The client area grows; the window manager's frame keeps its size.
  EXPECT_EQ(f->ClientWidth(), 600);
  EXPECT_EQ(f->ClientHeight(), 450);
  EXPECT_EQ(f->Width() - f->ClientWidth(), u->Width() - u->ClientWidth());
  EXPECT_EQ(seenWhileLoading, Bounds(15, 30, 150, 75));
  // Shown and moved on the same monitor, it stays as made.
  f->Show();
  f->SetBounds(50, 40, f->Width(), f->Height());
  EXPECT_EQ(f->Panel->BoundsRect(), Bounds(15, 30, 150, 75));

  // Not scaled: kept as designed.
  EXPECT_EQ(u->PixelsPerInch(), 96);
  EXPECT_EQ(u->Panel->BoundsRect(), Bounds(10, 20, 100, 50));

  // Made in code without a resolution: its sizes are its maker's.
  Build();
  EXPECT_EQ(Form->PixelsPerInch(), 96);
  EXPECT_EQ(Panel->BoundsRect(), Bounds(10, 20, 100, 50));
}

}  // namespace

namespace {
// A control's OnResize raised as its form scales for a monitor of other
// pixels per inch may free the control, a sibling not scaled yet or the
// form: the scaling goes on with what is left, and a handler freeing the
// form leaves nothing of it touched.
TEST_F(Dpi, OnResizeRaisedWhileAFormScalesMayFreeWhatItLikes) {
  enum TVictim { vSender, vSibling, vForm };
  for (TVictim victim : {vSender, vSibling, vForm}) {
    SCOPED_TRACE(int(victim));
    monitors_internal::SetVirtualMonitors({{u"A", Bounds(0, 0, 1000, 800), {}, 96, true},
                                           {u"B", Bounds(1000, 0, 1000, 800), {}, 144, false}});
    Build();
    auto* sibling = new TPanel(Form);
    sibling->SetParent(Form);
    sibling->SetBounds(200, 20, 100, 50);
    Form->Show();
    PumpPending();
    bool fired = false;
    Panel->OnResize = [&](TObject*) {
      if (fired) return;
      fired = true;
      // The handler goes with the panel: nothing of it is read afterwards.
      TControl* gone = victim == vSender ? static_cast<TControl*>(Panel) : sibling;
      if (victim == vForm) {
        std::vector<std::unique_ptr<TForm>> forms = std::move(Forms);
        forms.clear();
      } else {
        delete gone;
      }
    };
    Form->SetBounds(1200, 100, 400, 300);  // onto B
    PumpPending();
    EXPECT_TRUE(fired);
    if (victim != vForm) {
      EXPECT_EQ(Form->PixelsPerInch(), 144);
      if (victim != vSibling) {
        EXPECT_EQ(sibling->Width(), 150);
      }
    }
    Forms.clear();
    PumpPending();
  }
}
}  // namespace
