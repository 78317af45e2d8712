// A toolbar scaled to another resolution: its controls and its own measure
// follow, its own caption font follows a resolution change, and it takes
// the canvas's scale only while no form has fixed the toolbar scale.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/style/VornStyle.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {
namespace scale_test {

class ToolBarScale : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    InitApplication();
    OldScale = ToolBarDPIScale;
    OldSet = ToolBarScaleSet;
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 600, 300);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
    ToolBarDPIScale = OldScale;
    ToolBarScaleSet = OldSet;
  }
  TZadEdevAzi* NewToolBar(int Buttons) {
    auto* tb = new TZadEdevAzi(Form.get());
    tb->SetParent(Form.get());
    for (int i = 0; i < Buttons; ++i) {
      auto* b = new TButton(Form.get());
      b->SetBounds(500, 3, 40, 22 + 8 * i);
      b->SetParent(tb);
    }
    return tb;
  }
  // The size the toolbar measures for itself now.
  static TPoint Remeasured(TZadEdevAzi* Tb) {
    Tb->ArrangeControls(true);
    return TPoint{Tb->Width(), Tb->Height()};
  }

  std::unique_ptr<TForm> Form;
  Single OldScale = 1.0f;
  bool OldSet = false;
};

TEST_F(ToolBarScale, ScaledToolBarMeasuresItselfAgain) {
  ToolBarScaleSet = true;
  ToolBarDPIScale = 1.0f;
  for (int buttons : {0, 2}) {
    SCOPED_TRACE(buttons);
    TZadEdevAzi* tb = NewToolBar(buttons);
    const Integer before = tb->Width();
    tb->ChangeScale(144, 96, true);
    const TPoint scaled{tb->Width(), tb->Height()};
    EXPECT_EQ(scaled, Remeasured(tb));
    if (buttons > 0) {
      // The controls grew by half, and the toolbar with them.
      auto* last = tb->GetToolBarControls(buttons - 1);
      EXPECT_EQ(last->Width(), 60);
      EXPECT_EQ(last->Height(), 45);  // 30 x 1.5
      EXPECT_EQ(tb->Height(), 45 + 4);
      EXPECT_EQ(tb->Width(), before + 2 * 20);
    }
    delete tb;
  }
}

TEST_F(ToolBarScale, OwnCaptionFontFollowsAResolutionChangeOnly) {
  ToolBarScaleSet = true;
  struct Row {
    const char* Name;
    bool DpiChange, ExternalStyler;
    Integer Want;
  };
  const Row rows[] = {
      {"resolution change", true, false, -17},  // -11 x 1.5 = -16.5, rounded away from zero
      {"plain scaling", false, false, -11},
      {"external styler", true, true, -11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TZadEdevAzi* tb = NewToolBar(1);
    TZadEdevAziOfficeStyler* styler = nullptr;
    if (r.ExternalStyler) {
      styler = new TZadEdevAziOfficeStyler(Form.get());
      tb->SetToolBarStyler(styler);
    }
    TFont* own = tb->InternalToolBarStyler()->CaptionFont();
    ASSERT_EQ(own->Height(), -11);
    const Integer external = styler != nullptr ? styler->CaptionFont()->Height() : 0;
    tb->ChangeScale(144, 96, r.DpiChange);
    EXPECT_EQ(own->Height(), r.Want);
    if (styler != nullptr) {
      EXPECT_EQ(styler->CaptionFont()->Height(), external);
    }
    delete tb;
    delete styler;
  }
}

TEST_F(ToolBarScale, TakesTheCanvasScaleOnlyWhileNoFormFixedIt) {
  TZadEdevAzi* tb = NewToolBar(1);
  const Single canvasScale = GetControlDPIScale(tb, tb->Canvas());
  ASSERT_NE(canvasScale, 2.5f);
  ToolBarScaleSet = true;
  ToolBarDPIScale = 2.5f;
  tb->ChangeScale(144, 96, true);
  EXPECT_EQ(ToolBarDPIScale, 2.5f);
  ToolBarScaleSet = false;
  tb->ChangeScale(96, 144, true);
  EXPECT_EQ(ToolBarDPIScale, canvasScale);
}

}  // namespace scale_test
}  // namespace toolbar
