// The face of the two pop-up panels (the option selector's and the toolbar
// pop-up's): the same gradient and one-pixel frame, pixel for pixel.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "DrawFixture.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvToolBarPopup.h"
#include "toolbar/OptionSelector.h"

namespace toolbar {
namespace {

constexpr TColor Fill = 0x20A040, FillTo = 0xD06010, Border = 0x1030C0;
constexpr int W = 80, H = 50;

struct TFaceCase {
  const char* Name;
  TColor ColorTo;
  TGradientDirection Direction;
  TColor BorderColor = Border;
};
void PrintTo(const TFaceCase& C, std::ostream* Out) { *Out << C.Name; }

class PopupPanelFace : public drawtest::DrawTest, public ::testing::WithParamInterface<TFaceCase> {
 protected:
  void SetUp() override {
    drawtest::DrawTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->AfterConstruction();
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 2 * W + 20, H + 20);
  }
  void TearDown() override {
    Form.reset();
    PumpPending();
  }
  // Both panels' common properties, as the case gives them.
  template <class TPanel>
  TPanel* Place(TPanel* P, Integer Left) {
    P->SetParent(Form.get());
    P->SetBounds(Left, 0, W, H);
    P->SetColor(Fill);
    P->SetColorTo(GetParam().ColorTo);
    P->SetGradientDirection(GetParam().Direction);
    P->SetWindowBorderColor(GetParam().BorderColor);
    return P;
  }
  std::unique_ptr<TForm> Form;
};

TEST_P(PopupPanelFace, BothPanelsPaintTheSameFrameAndGradient) {
  auto* selector = Place(new TOptionSelectorPanel(Form.get()), 0);
  auto* popup = Place(new TATBCustomPopupPanel(Form.get()), W + 10);
  Form->Show();
  PumpPending();
  testinput::PaintPending();
  auto a = testinput::Grab(selector);
  auto b = testinput::Grab(popup);
  ASSERT_EQ(a->Width(), W);
  ASSERT_EQ(a->Height(), H);
  ASSERT_EQ(b->Width(), W);
  ASSERT_EQ(b->Height(), H);
  EXPECT_EQ(drawtest::DifferingPixels(a.get(), b.get(), 0), 0);

  // The frame runs round all four edges, corners included; a frame colour
  // of none leaves the fill there.
  const TColor edge = GetParam().BorderColor == clNone ? Fill : Border;
  for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, 0}, {W / 2, H - 1},
                      {0, H / 2}, {W - 1, H / 2}})
    EXPECT_EQ(drawtest::Px(a.get(), x, y), edge) << x << "," << y;
  // Inside it: the fill alone, or a gradient from the fill to ColorTo along
  // the direction and even across it.
  const TColor tl = drawtest::Px(a.get(), 1, 1), tr = drawtest::Px(a.get(), W - 2, 1), bl = drawtest::Px(a.get(), 1, H - 2);
  const TColor br = drawtest::Px(a.get(), W - 2, H - 2);
  EXPECT_TRUE(drawtest::Near(tl, Fill, 8));
  if (GetParam().ColorTo == clNone) {
    for (TColor c : {tr, bl, br}) EXPECT_TRUE(drawtest::Near(c, Fill, 0)) << std::hex << c;
  } else if (GetParam().Direction == gdHorizontal) {
    EXPECT_TRUE(drawtest::Near(tr, FillTo, 8)) << std::hex << tr;
    EXPECT_EQ(tl, bl);
    EXPECT_EQ(tr, br);
  } else {
    EXPECT_TRUE(drawtest::Near(bl, FillTo, 8)) << std::hex << bl;
    EXPECT_EQ(tl, tr);
    EXPECT_EQ(bl, br);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, PopupPanelFace,
                         ::testing::Values(TFaceCase{"FillOnly", clNone, gdHorizontal},
                                           TFaceCase{"Horizontal", FillTo, gdHorizontal},
                                           TFaceCase{"Vertical", FillTo, gdVertical},
                                           TFaceCase{"NoFrame", clNone, gdHorizontal, clNone}),
                         [](const ::testing::TestParamInfo<TFaceCase>& I) { return std::string(I.param.Name); });

}  // namespace
}  // namespace toolbar
