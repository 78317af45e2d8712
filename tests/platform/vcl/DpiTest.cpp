// Scaling for DPI: ChangeScale of a form with children at 120 and 144 pixels
// per inch and back without drift, the DPI change of a form moved to a
// monitor of other pixels per inch, and a form designed at one resolution
// made on a monitor of another.
#include <functional>
#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/VclFixture.h"

namespace {

class Dpi : public VclTest {
 protected:
  void TearDown() override {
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
