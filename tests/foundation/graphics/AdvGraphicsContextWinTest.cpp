// The GDI+ drawing context on a bitmap's device context: geometry of its
// shapes, gradient stops, dashed outlines, text set-up and the surface's
// lifetime.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/gdiplus_runtime/GPBrush.h"
#include "foundation/gdiplus_runtime/GPFont.h"
#include "foundation/gdiplus_runtime/GPFontFamily.h"
#include "foundation/gdiplus_runtime/GPGraphics.h"
#include "foundation/gdiplus_runtime/GPGraphicsPath.h"
#include "foundation/gdiplus_runtime/GPPen.h"
#include "foundation/graphics/AdvGraphics.h"
#include "foundation/graphics/AdvGraphicsContextWin.h"
#include "platform/vcl/Bitmap.h"
#include "tests/foundation/gdiplus_runtime/GdiplusRuntimeFixture.h"

using namespace gdiplus_runtime;

namespace {

// The paper colour, which none of the drawing colours here equals, so ink and background are never
// confused.
constexpr TColor kWinPaper = 0x00FE01;

class AdvGraphicsContextWinTest : public gdiplus_runtime_test::RuntimeTest {
 protected:
  // Paints the bitmap with paper, then builds the graphics over its canvas, sized to match. The
  // polygon test calls this again after resetting both, so it must rebuild everything from
  // scratch.
  void SetUp() override {
    RuntimeTest::SetUp();
    Bitmap = std::make_unique<TBitmap>(80, 60);
    TCanvas* c = Bitmap->Canvas();
    c->Brush()->SetColor(kWinPaper);
    c->FillRect({0, 0, 80, 60});
    Graphics = std::make_unique<TAdvGraphics>(Bitmap->Canvas(), true);
    // The cast assumes the context on this platform is the Win one.
    Context = static_cast<TAdvGraphicsContextWin*>(Graphics->Context());
    Context->SetSize(80, 60);
  }
  // Reads the bitmap itself, so it only sees drawings after Render.
  TColor Px(int x, int y) { return Bitmap->Canvas()->Pixels(x, y); }
  // The columns and rows holding ink of a colour.
  TRect InkBounds(TColor color) {
    // Starts inverted, so the first match sets all four sides. With no ink, Right stays below
    // Left. Right and Bottom are the last inked column and row, not one past them.
    TRect r{1000, 1000, -1, -1};
    for (int y = 0; y < Bitmap->Height(); ++y)
      for (int x = 0; x < Bitmap->Width(); ++x)
        if (Px(x, y) == color) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x), std::max(r.Bottom, y)};
    return r;
  }

  std::unique_ptr<TBitmap> Bitmap;
  std::unique_ptr<TAdvGraphics> Graphics;
  TAdvGraphicsContextWin* Context = nullptr;
};

TEST_F(AdvGraphicsContextWinTest, EllipseOutlineIsOnePixelNarrowerThanItsFill) {
  TAdvGraphicsFill fill(gfkSolid, clRed);
  Context->SetFill(&fill);
  Context->FillEllipse(&fill, {10, 10, 30, 30});
  TAdvGraphicsStroke stroke(gskSolid, clBlue);
  Context->SetStroke(&stroke);
  Context->DrawEllipse(&stroke, {40, 10, 60, 30});
  // Drawing is only flushed to the bitmap by Render, which InkBounds needs.
  Context->Render();
  const TRect filled = InkBounds(clRed), stroked = InkBounds(clBlue);
  // Both shapes start the same distance from their rectangles' left edges, and the fill spans
  // exactly one pixel more in each direction.
  EXPECT_EQ(filled.Left - 10, stroked.Left - 40);
  EXPECT_EQ(filled.Right - filled.Left, stroked.Right - stroked.Left + 1);
  EXPECT_EQ(filled.Bottom - filled.Top, stroked.Bottom - stroked.Top + 1);
}

// The fully opaque ARGB value that the brushes store for a colour.
ARGB Argb(TColor c) { return ColorToGPColor(c, 1); }

TEST_F(AdvGraphicsContextWinTest, GradientStopsAreCompletedAndReversedForRadial) {
  TAdvGraphicsFill fill(gfkGradient, clRed, clBlue);
  fill.SetGradientMode(gfgmCollection);
  // The stops at 0.25 and 0.75 are completed with ends at 0 and 1, giving 4 colours at 0, 0.25,
  // 0.75 and 1, with red first and blue last.
  fill.AddGradientItem(clRed, 0.25f, 1);
  fill.AddGradientItem(clBlue, 0.75f, 1);
  TGPGraphicsPath path;
  path.AddRectangle(TGPRectF{0, 0, 10, 10});
  std::unique_ptr<TGPBrush> brush = CreateGPBrush(&fill, &path);
  auto* linear = dynamic_cast<TGPLinearGradientBrush*>(brush.get());
  ASSERT_NE(linear, nullptr);
  ASSERT_EQ(linear->GetInterpolationColorCount(), 4);
  ARGB colors[4];
  Single positions[4];
  ASSERT_EQ(linear->GetInterpolationColors(colors, positions, 4), Ok);
  EXPECT_EQ(std::vector<Single>(positions, positions + 4), (std::vector<Single>{0, 0.25f, 0.75f, 1}));
  EXPECT_EQ(colors[0], Argb(clRed));
  EXPECT_EQ(colors[3], Argb(clBlue));

  TAdvGraphicsFill radial(gfkGradient, clRed, clBlue);
  // For the radial type a path-gradient brush is made, and its stop colours come back reversed:
  // blue at 0 and red at 1, while the positions stay 0 and 1.
  radial.SetGradientType(gfgtRadial);
  radial.SetGradientMode(gfgmCollection);
  radial.AddGradientItem(clRed, 0, 1);
  radial.AddGradientItem(clBlue, 1, 1);
  brush = CreateGPBrush(&radial, &path);
  auto* pathBrush = dynamic_cast<TGPPathGradientBrush*>(brush.get());
  ASSERT_NE(pathBrush, nullptr);
  ARGB two[2];
  Single at[2];
  ASSERT_EQ(pathBrush->GetInterpolationColors(two, at, 2), Ok);
  EXPECT_EQ(two[0], Argb(clBlue));
  EXPECT_EQ(two[1], Argb(clRed));
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], 1);

  // Two colours with mirror colours meet in the middle.
  TAdvGraphicsFill mirror(gfkGradient, clRed, clLime, clBlue, clYellow);
  brush = CreateGPBrush(&mirror, &path);
  linear = dynamic_cast<TGPLinearGradientBrush*>(brush.get());
  ASSERT_NE(linear, nullptr);
  ASSERT_EQ(linear->GetInterpolationColors(colors, positions, 4), Ok);
  EXPECT_EQ(std::vector<Single>(positions, positions + 4), (std::vector<Single>{0, 0.5f, 0.5f, 1}));
  EXPECT_EQ(colors[2], Argb(clBlue));
}

// Pen and brush are made when used: each drawing takes the stroke and fill
// as last set before it, however many changes came between, and a change
// after a drawing reaches the next one.
TEST_F(AdvGraphicsContextWinTest, DrawingsTakeTheStrokeAndFillLastSetBeforeThem) {
  TAdvGraphicsStroke stroke(gskSolid, clRed);
  Context->SetStroke(&stroke);
  stroke.SetColor(clLime);
  Context->SetStroke(&stroke);
  stroke.SetColor(clBlue);
  Context->SetStroke(&stroke);
  // Of three stroke changes before the line, only the last (blue) is drawn. The red set afterwards
  // reaches only the second line.
  Context->DrawLine(&stroke, {0, 5}, {79, 5});
  stroke.SetColor(clRed);
  Context->SetStroke(&stroke);
  Context->DrawLine(&stroke, {0, 15}, {79, 15});

  TAdvGraphicsFill fill(gfkSolid, clLime);
  Context->SetFill(&fill);
  fill.SetColor(clYellow);
  Context->SetFill(&fill);
  Context->FillRect(&fill, {10, 30, 30, 50});
  fill.SetColor(clFuchsia);
  Context->SetFill(&fill);
  // The brush asked for stands for the fill as it is now.
  ARGB brushColor = 0;
  // The brush asked for now is built from the fill as last set, which is fuchsia.
  auto* solid = dynamic_cast<TGPSolidBrush*>(Context->GPBrush());
  ASSERT_NE(solid, nullptr);
  ASSERT_EQ(solid->GetColor(brushColor), Ok);
  EXPECT_EQ(brushColor, Argb(clFuchsia));
  Context->FillRect(&fill, {50, 30, 70, 50});
  Context->Render();

  struct Spot { int X, Y; TColor Color; };
  // Each spot lies inside one drawing: the middle of each line and of each rectangle.
  for (const Spot& spot : {Spot{40, 5, clBlue}, Spot{40, 15, clRed}, Spot{20, 40, clYellow}, Spot{60, 40, clFuchsia}})
    EXPECT_EQ(Px(spot.X, spot.Y), spot.Color) << spot.X << "," << spot.Y;
}

TEST_F(AdvGraphicsContextWinTest, DashedOutlinesDrawWithoutSmoothing) {
  Context->SetAntiAliasing(true);
  TAdvGraphicsStroke stroke(gskDash, clBlue);
  Context->SetStroke(&stroke);
  EXPECT_EQ(Context->GPPen()->GetDashStyle(), DashStyleDash);
  // The line sits at a fractional y, so any smoothing would leave partial colours in rows 18 to
  // 22.
  Context->DrawLine(&stroke, {0.5f, 20.3f}, {79.5f, 20.3f});
  // The graphics still reports anti-aliasing, so the dashed stroke is drawn without smoothing
  // while the setting stays on.
  EXPECT_EQ(Context->GPGraphics()->GetSmoothingMode(), SmoothingModeAntiAlias);
  Context->Render();
  // Only full-colour ink and paper: no anti-aliased edge, and gaps between dashes.
  int ink = 0;
  for (int x = 0; x < 80; ++x) {
    for (int y = 18; y < 23; ++y) {
      const TColor c = Px(x, y);
      EXPECT_TRUE(c == clBlue || c == kWinPaper) << x << "," << y;
    }
    ink += Px(x, 20) == clBlue;
  }
  // Between 20 and 70 inked columns out of 80 shows both dashes and gaps.
  EXPECT_GT(ink, 20);
  EXPECT_LT(ink, 70);
}

TEST_F(AdvGraphicsContextWinTest, FontsPenAndText) {
  TAdvGraphicsFont font;
  font.SetName(u"default");
  // A name of "default" with size 0 comes out as Arial at 8.
  font.SetSize(0);
  std::unique_ptr<TGPFont> gp = CreateGPFont(&font);
  TGPFontFamily family;
  ASSERT_EQ(gp->GetFamily(&family), Ok);
  String name;
  family.GetFamilyName(name);
  EXPECT_EQ(name, u"Arial");
  EXPECT_EQ(gp->GetSize(), 8);
  // A null colour gives opaque black. Opacity 0.5 gives alpha 0x80, and opacity 7 is clamped to
  // 0xFF.
  EXPECT_EQ(ColorToGPColor(gcNull, 1), 0xFF000000u);
  EXPECT_EQ(ColorToGPColor(clRed, 0.5f), 0x80FF0000u);
  EXPECT_EQ(ColorToGPColor(clRed, 7), 0xFFFF0000u);  // alpha never spills

  // A 90-degree turn of a 20×100 rectangle returns it centred on the origin with its sides
  // swapped: x runs −50 to 50, y runs −10 to 10.
  EXPECT_EQ(Context->SetTextAngle({0, 0, 20, 100}, 90), (TRectF{-50, -10, 50, 10}));
  Context->ResetTextAngle(90);
  EXPECT_EQ(Context->GetMatrix(), TAdvGraphicsMatrix::Identity());
  const TRectF box = Context->CalculateText(u"Hello", {5, 5, 500, 100}, false);
  EXPECT_GT(box.Right - box.Left, 10);
  EXPECT_GE(box.Left, 5);
}

TEST_F(AdvGraphicsContextWinTest, TransformsAndTheSurfaceLifetime) {
  // The scale applied after the translation leaves the offsets at 5 and 7 instead of doubling
  // them, while m11 becomes 2.
  Context->TranslateTransform(5, 7);
  Context->ScaleTransform(2, 2);
  const TAdvGraphicsMatrix m = Context->GetMatrix();
  EXPECT_EQ(m.m11, 2);
  EXPECT_EQ(m.m31, 5);
  EXPECT_EQ(m.m32, 7);
  Context->ResetTransform();
  EXPECT_EQ(Context->GetMatrix(), TAdvGraphicsMatrix::Identity());
  Context->SetMatrix(TAdvGraphicsMatrix::CreateTranslation(3, 4));
  EXPECT_EQ(Context->GetMatrix().m32, 4);

  // Once the scene ends the surface is gone, so the calls below must do nothing: the matrix reads
  // identity, the fill leaves paper, and measuring returns an empty rectangle.
  Context->EndScene();
  EXPECT_EQ(Context->NativeCanvas(), nullptr);
  // Without a surface nothing happens, and nothing crashes.
  Context->SetMatrix(TAdvGraphicsMatrix::CreateScaling(2, 2));
  EXPECT_EQ(Context->GetMatrix(), TAdvGraphicsMatrix::Identity());
  TAdvGraphicsFill fill(gfkSolid, clRed);
  Context->FillRect(&fill, {0, 0, 80, 60});
  EXPECT_EQ(Px(40, 30), kWinPaper);
  EXPECT_EQ(Context->CalculateText(u"x", {0, 0, 10, 10}, false), (TRectF{}));
}

TEST_F(AdvGraphicsContextWinTest, ClipPathAndRoundedFill) {
  TAdvGraphicsFill fill(gfkSolid, clRed);
  Context->SetFill(&fill);
  TAdvGraphicsPath empty;
  // An empty clip path clips everything, so this full-size fill leaves no ink.
  Context->ClipPath(&empty);
  Context->FillRect(&fill, {0, 0, 80, 60});
  Context->ResetClip();
  // With radius 10, the pixel at (11, 11) lies outside the rounded corner, while (30, 11) on the
  // top edge is filled.
  Context->FillRoundRect(&fill, {10, 10, 50, 50}, 10, AllGraphicsCorners);
  Context->Render();
  EXPECT_EQ(Px(5, 5), kWinPaper);
  EXPECT_EQ(Px(30, 30), clRed);
  EXPECT_EQ(Px(11, 11), kWinPaper);  // rounded away
  EXPECT_EQ(Px(30, 11), clRed);
}

// Curved outlines and fills reach the surface with fewer vertices than the
// path's quarter-pixel flattening; the pixels must be those of the full polygon.
TEST_F(AdvGraphicsContextWinTest, CurvedShapesDrawAsTheirFullPolygon) {
  TAdvGraphicsFill fill(gfkSolid, clRed);
  TAdvGraphicsStroke stroke(gskSolid, clBlue);
  stroke.SetWidth(2);
  struct TCase {
    const char* Name;
    std::function<void(TAdvGraphicsPath&)> Make;
  };
  const TCase cases[] = {
      {"rounded rectangle", [](TAdvGraphicsPath& p) { p.AddRoundRectangle({4.5f, 6, 70, 52}, 9, 9, AllGraphicsCorners); }},
      {"ellipse", [](TAdvGraphicsPath& p) { p.AddEllipse({8, 5, 73, 55}); }},
      {"open arc", [](TAdvGraphicsPath& p) { p.AddArc({40, 30}, {30, 22}, 200, 250); }},
      {"tiny circle", [](TAdvGraphicsPath& p) { p.AddEllipse({38, 28, 41, 31}); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAdvGraphicsPath path;
    c.Make(path);
    TAdvGraphicsPathPolygon full;
    path.FlattenToPolygon(full, 0.25f);
    auto paint = [&](bool throughPath) {
      // A fresh surface each time, the canvas going before its bitmap.
      Graphics.reset();
      Bitmap.reset();
      // Rebuilds the bitmap, graphics and context, so the path and polygon paintings start from
      // identical paper.
      SetUp();
      Context->SetFill(&fill);
      Context->SetStroke(&stroke);
      Context->SetAntiAliasing(true);
      if (throughPath) {
        Context->FillPath(&fill, &path, pdmPolygon);
        Context->DrawPath(&stroke, &path, pdmPolygon);
      } else {
        Context->FillPolygon(&fill, full);
        Context->DrawPolygon(&stroke, full);
      }
      Context->Render();
      std::vector<TColor> pixels;
      for (int y = 0; y < Bitmap->Height(); ++y)
        for (int x = 0; x < Bitmap->Width(); ++x) pixels.push_back(Px(x, y));
      return pixels;
    };
    // Compares each pixel channel by channel across the three 8-bit channels of TColor, keeping
    // the largest difference.
    const std::vector<TColor> thinned = paint(true), reference = paint(false);
    int worst = 0;
    for (std::size_t i = 0; i < thinned.size(); ++i)
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((thinned[i] >> shift) & 0xFF) - int((reference[i] >> shift) & 0xFF)));
    // Edge coverage may move by a few levels (a twentieth of a pixel at
    // most); a vertex too many left out moves an edge by whole levels.
    EXPECT_LE(worst, 24);
  }
}

TEST_F(AdvGraphicsContextWinTest, PictureCopyIsAnArgbRasterOfThePicture) {
  TBitmap picture(5, 3);
  picture.Canvas()->Brush()->SetColor(0x123456);
  picture.Canvas()->FillRect({0, 0, 5, 3});
  // A differing bottom-right pixel checks that rows are not flipped in the copy.
  picture.Canvas()->SetPixels(4, 2, 0xABCDEF);
  std::unique_ptr<TGPImage> image = CreateGPImage(&picture);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetType(), ImageTypeBitmap);
  EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppARGB);
  EXPECT_EQ(image->GetWidth(), 5u);
  EXPECT_EQ(image->GetHeight(), 3u);
  // The copied raster reports 96 dpi horizontally.
  EXPECT_EQ(image->GetHorizontalResolution(), 96);
  auto* bitmap = static_cast<TGPBitmap*>(image.get());
  ARGB c = 0;
  ASSERT_EQ(bitmap->GetPixel(0, 0, c), Ok);
  EXPECT_EQ(c, ColorToGPColor(0x123456, 1));
  ASSERT_EQ(bitmap->GetPixel(4, 2, c), Ok);
  EXPECT_EQ(c, ColorToGPColor(0xABCDEF, 1));
  // A null picture yields no image.
  EXPECT_EQ(CreateGPImage(nullptr), nullptr);
}

TEST_F(AdvGraphicsContextWinTest, BitmapDrawnWholeIntoTheDestination) {
  TBitmap picture(4, 4);
  picture.Canvas()->Brush()->SetColor(clBlue);
  picture.Canvas()->FillRect({0, 0, 4, 4});
  // The source rectangle covers only one pixel, yet the whole blue bitmap fills 20 to 40, while
  // (45, 45) keeps paper.
  Context->DrawBitmap(&picture, {0, 0, 1, 1}, {20, 20, 40, 40}, 0.1f);
  Context->Render();
  EXPECT_EQ(Px(21, 21), clBlue);
  EXPECT_EQ(Px(38, 38), clBlue);
  EXPECT_EQ(Px(45, 45), kWinPaper);
  // A null bitmap must be ignored without crashing.
  Context->DrawBitmap(nullptr, {}, {0, 0, 10, 10}, 1);
}

}  // namespace
