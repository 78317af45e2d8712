// SVG rendering: the view transform, the paint set-up of each element, the
// document's colour overrides, GenerateBitmap, and our drawings compared with
// the reference renderer's.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/graphics/AdvGraphics.h"
#include "foundation/graphics/AdvNamedColors.h"
#include "foundation/svg/AdvGraphicsSVGImport.h"
#include "foundation/gdiplus_runtime/GdiplusApi.h"
#include "foundation/gdiplus_runtime/GdiplusClasses.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/testing/GuiTestApp.h"
#include "foundation/utils/AdvUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Files.h"
#include "tests/support/TestUtil.h"

// The screen resolution the drawing layer reports; tests change it to see scaling.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {

using Doc = TAdvGraphicsSVGImport;

// A pixel composited over white: red, green, blue.
using SVGRgb = std::array<int, 3>;

class SVGRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureGuiApplication();
    InitializeNamedColors();
    // The vector canvas draws through the run-time GDI+ set.
    RegisterGdiplusModule();
    gdiplus_runtime::InitializeGdiplusApi();
    gdiplus_runtime::InitializeGdiplusClasses();
  }

  // Renders SVG text at w x h; the picture's pixels over white.
  std::vector<SVGRgb> Render(const std::string& svg, int w, int h, Doc* use = nullptr) {
    Doc local;
    Doc& d = use ? *use : local;
    if (!use) d.LoadFromText(Utf8ToString(svg));
    TAdvBitmap* picture = d.GenerateBitmap(Single(w), Single(h));
    EXPECT_NE(picture, nullptr);
    return picture ? Pixels(picture->Graphic(), w, h) : std::vector<SVGRgb>();
  }

  static std::vector<SVGRgb> Pixels(TGraphic* g, int w, int h) {
    std::vector<SVGRgb> out;
    if (!g || g->Width() != w || g->Height() != h) {
      ADD_FAILURE() << "picture size";
      return out;
    }
    TBitmap bmp;
    bmp.Assign(g);
    bmp.SetPixelFormat(pf32bit);
    const bool premultiplied = bmp.AlphaFormat() != afIgnored;
    for (int y = 0; y < h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(bmp.ScanLine(y));
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = row + 4 * x;
        const int a = premultiplied ? p[3] : 255;
        out.push_back({p[2] + 255 - a, p[1] + 255 - a, p[0] + 255 - a});
      }
    }
    return out;
  }

};

SVGRgb At(const std::vector<SVGRgb>& px, int w, int x, int y) { return px.at(std::size_t(y * w + x)); }

void ExpectNear(SVGRgb actual, SVGRgb expected, int tolerance, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i;
}

const SVGRgb kWhite{255, 255, 255}, kRedPx{255, 0, 0}, kBluePx{0, 0, 255}, kBlackPx{0, 0, 0};

TEST_F(SVGRender, MapsTheViewBoxByPreserveAspectRatio) {
  // 100 x 50 drawn into 200 x 200 with "none": sx 2, sy 4 (stretched).
  auto px = Render(R"(<svg viewBox="0 0 100 50" preserveAspectRatio="none">
                      <rect x="50" y="25" width="50" height="25" fill="red"/></svg>)",
                   200, 200);
  ExpectNear(At(px, 200, 150, 150), kRedPx, 8, "stretched corner");
  ExpectNear(At(px, 200, 90, 90), kWhite, 8, "outside");
  ExpectNear(At(px, 200, 105, 105), kRedPx, 8, "starts at 100,100");
  // By default one scale of 2, centred: the drawing spans y 50 to 150.
  px = Render(R"(<svg viewBox="0 0 100 50"><rect width="100" height="50" fill="red"/></svg>)", 200, 200);
  ExpectNear(At(px, 200, 100, 45), kWhite, 8, "letter box above");
  ExpectNear(At(px, 200, 100, 55), kRedPx, 8, "drawing");
  ExpectNear(At(px, 200, 100, 155), kWhite, 8, "letter box below");
  // slice covers the target: one scale of 4, centred, cut at the sides.
  px = Render(R"(<svg viewBox="0 0 100 50" preserveAspectRatio="xMinYMin slice">
                 <rect width="50" height="50" fill="red"/></svg>)", 200, 200);
  ExpectNear(At(px, 200, 190, 190), kRedPx, 8, "left half covers the target");
}

TEST_F(SVGRender, ASlicedViewBoxIsCutToItsTargetOnACanvas) {
  // 20 x 10 sliced into a 20 x 20 target at x 20: scaled by 2, 40 wide,
  // centred, so 10 pixels reach beyond each side of the target.
  Doc d;
  d.LoadFromText(u"<svg viewBox='0 0 20 10' preserveAspectRatio='xMidYMid slice'>"
                 u"<rect width='20' height='10' fill='red'/></svg>");
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "GDI+ context" : "GDI context");
    TBitmap target(60, 20);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect({0, 0, 60, 20});
    d.Draw(target.Canvas(), RectF(20, 0, 40, 20), native);
    EXPECT_EQ(target.Canvas()->Pixels(15, 10), clWhite) << "left of the target";
    EXPECT_EQ(target.Canvas()->Pixels(21, 10), clRed) << "inside";
    EXPECT_EQ(target.Canvas()->Pixels(38, 10), clRed) << "inside";
    EXPECT_EQ(target.Canvas()->Pixels(45, 10), clWhite) << "right of the target";
  }
}

TEST_F(SVGRender, RotationTurnsAboutTheViewCentre) {
  Doc d;
  d.LoadFromText(u"<svg viewBox='0 0 100 100'><rect x='0' y='0' width='50' height='50' fill='red'/></svg>");
  d.RotationAngle = 90;
  const auto px = Render("", 100, 100, &d);
  // The top-left quarter turns clockwise into the top-right quarter.
  ExpectNear(At(px, 100, 75, 25), kRedPx, 8, "turned");
  ExpectNear(At(px, 100, 25, 25), kWhite, 8, "left empty");
}

TEST_F(SVGRender, ElementsAndInheritance) {
  const std::string svg = R"~(<svg viewBox="0 0 40 10">
    <defs><linearGradient id="g"><stop offset="0" stop-color="blue"/><stop offset="1" stop-color="blue"/></linearGradient></defs>
    <g fill="red"><rect x="0" y="0" width="10" height="10"/></g>
    <rect x="10" y="0" width="10" height="10" display="none" fill="red"/>
    <g fill="url(#g)"><rect x="20" y="0" width="10" height="10"/></g>
    <rect x="30" y="0" width="10" height="10"/></svg>)~";
  const auto px = Render(svg, 40, 10);
  ExpectNear(At(px, 40, 5, 5), kRedPx, 8, "fill from the group");
  ExpectNear(At(px, 40, 15, 5), kWhite, 8, "display none");
  ExpectNear(At(px, 40, 25, 5), kBluePx, 20, "url fill inherited");
  ExpectNear(At(px, 40, 35, 5), kBlackPx, 8, "no fill anywhere: black");
}

TEST_F(SVGRender, OpacityMultipliesAndFillOpacityApplies) {
  const std::string svg = R"~(<svg viewBox="0 0 40 10">
    <g opacity="0.5"><rect x="0" y="0" width="10" height="10" fill="black" opacity="0.5"/></g>
    <rect x="10" y="0" width="10" height="10" fill="black" fill-opacity="0.5"/>
    <rect x="20" y="0" width="10" height="10" fill="rgba(0,0,0,0.5)"/>
    <rect x="30" y="0" width="10" height="10" fill="black" stroke="black" stroke-width="0" opacity="1"/></svg>)~";
  const auto px = Render(svg, 40, 10);
  ExpectNear(At(px, 40, 5, 5), {191, 191, 191}, 10, "0.5 x 0.5");
  ExpectNear(At(px, 40, 15, 5), {128, 128, 128}, 10, "fill-opacity");
  ExpectNear(At(px, 40, 25, 5), {128, 128, 128}, 10, "rgba alpha");
  ExpectNear(At(px, 40, 35, 5), kBlackPx, 8, "opaque");
}

TEST_F(SVGRender, AGroupsOpacityAppliesToTheGroupAsAWhole) {
  // Red and blue overlap inside a half-transparent group: where they overlap
  // only blue shows, at half strength, as it does where blue is alone.
  const std::string svg = R"~(<svg viewBox="0 0 40 20">
    <g opacity="0.5"><rect x="0" y="0" width="20" height="10" fill="red"/>
      <rect x="10" y="0" width="20" height="10" fill="blue"/></g>
    <g opacity="0.5"><g opacity="0.5"><rect x="0" y="10" width="20" height="10" fill="black"/>
      <rect x="10" y="10" width="20" height="10" fill="black"/></g></g></svg>)~";
  const auto px = Render(svg, 40, 20);
  ExpectNear(At(px, 40, 5, 5), {255, 128, 128}, 8, "red alone");
  ExpectNear(At(px, 40, 15, 5), {128, 128, 255}, 8, "overlap: blue over red inside the group");
  ExpectNear(At(px, 40, 25, 5), {128, 128, 255}, 8, "blue alone");
  ExpectNear(At(px, 40, 35, 5), kWhite, 8, "outside");
  // Nested groups multiply; the overlap is not darker than either shape.
  ExpectNear(At(px, 40, 5, 15), {191, 191, 191}, 8, "a quarter");
  ExpectNear(At(px, 40, 15, 15), {191, 191, 191}, 8, "overlap, a quarter");

  // More groups than the drawing's layers can hold: the later ones hand their
  // opacity to their elements and still draw.
  // Each group spans the whole 4000 x 500 drawing (2 M pixels a layer), so
  // the layers run out after eight of the ten.
  std::string many = R"(<svg viewBox="0 0 10 1" preserveAspectRatio="none">)";
  for (int i = 0; i < 10; ++i)
    many += "<g opacity='0.5'><rect width='10' height='1' fill='none'/><rect x='" + std::to_string(i) +
            "' width='1' height='1' fill='black'/></g>";
  const auto manyPx = Render(many + "</svg>", 4000, 500);
  ExpectNear(At(manyPx, 4000, 200, 250), {128, 128, 128}, 8, "the first group, through a layer");
  ExpectNear(At(manyPx, 4000, 3800, 250), {128, 128, 128}, 8, "the last group, beyond the layers");

  // Drawn on a canvas at an offset: the layer lands where the group is.
  Doc d;
  d.LoadFromText(u"<svg viewBox='0 0 20 10'><g opacity='0.5'><rect width='20' height='10' fill='blue'/>"
                 u"<rect width='10' height='10' fill='blue'/></g></svg>");
  TBitmap target(60, 20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect({0, 0, 60, 20});
  d.Draw(target.Canvas(), RectF(20, 0, 60, 20), true);
  const TColor half = TColor(128 | 128 << 8 | 255 << 16);
  for (const auto& [x, expected] : {std::pair{10, clWhite}, std::pair{25, half}, std::pair{55, half}}) {
    const TColor c = target.Canvas()->Pixels(x, 10);
    EXPECT_NEAR(TAdvGraphics::GetColorRed(c), TAdvGraphics::GetColorRed(expected), 3) << x;
    EXPECT_NEAR(TAdvGraphics::GetColorGreen(c), TAdvGraphics::GetColorGreen(expected), 3) << x;
    EXPECT_NEAR(TAdvGraphics::GetColorBlue(c), TAdvGraphics::GetColorBlue(expected), 3) << x;
  }
}

// A group whose layer cannot be had (no memory for its bitmap) hands its
// opacity to its elements and the drawing goes on; the layer it did not get
// leaves the budget to the groups after it.
TEST_F(SVGRender, AGroupWhoseLayerFindsNoMemoryStillDraws) {
  // The first group spans the whole 4096 x 4096 drawing: its layer takes the
  // drawing's whole layer budget (16 M pixels, 64 MiB), more than the memory
  // left. The second needs a small layer.
  auto drawWithLittleMemory = [] {
    Doc d;
    d.LoadFromText(u"<svg viewBox='0 0 4096 4096'>"
                   u"<g opacity='0.5'><rect width='4096' height='4096' fill='none'/>"
                   u"<rect width='20' height='10' fill='red'/><rect x='10' width='20' height='10' fill='blue'/></g>"
                   u"<g opacity='0.5'><rect y='20' width='20' height='10' fill='red'/>"
                   u"<rect x='10' y='20' width='20' height='10' fill='blue'/></g></svg>");
    TBitmap target(4096, 4096);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect({0, 0, 4096, 4096});
    {
      test_support::TMemoryLimit limit(32 << 20);
      if (!limit.Active()) {
        std::fprintf(stderr, "the address space could not be limited\n");
        std::_Exit(2);
      }
      d.Draw(target.Canvas(), RectF(0, 0, 4096, 4096), true);
    }
    struct TCase {
      int X, Y;
      SVGRgb Expected;
      const char* What;
    } cases[] = {{5, 5, {255, 128, 128}, "first group: red at half"},
                 {15, 5, {128, 64, 191}, "first group: each element at half, blue over red"},
                 {25, 5, {128, 128, 255}, "first group: blue at half"},
                 {15, 25, {128, 128, 255}, "second group, through its layer: blue covers red"},
                 {50, 50, kWhite, "outside"}};
    int wrong = 0;
    for (const TCase& c : cases) {
      const TColor px = target.Canvas()->Pixels(c.X, c.Y);
      const SVGRgb got{TAdvGraphics::GetColorRed(px), TAdvGraphics::GetColorGreen(px), TAdvGraphics::GetColorBlue(px)};
      for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - c.Expected[i]) > 8) {
          std::fprintf(stderr, "%s: %d %d %d\n", c.What, got[0], got[1], got[2]);
          ++wrong;
          break;
        }
    }
    std::_Exit(wrong == 0 ? 0 : 1);  // no leak check: the drawing's objects are still held
  };
  // The sanitizer ends the run when an allocation cannot be had, unless told
  // to answer nullptr as the system's allocator does. Only this drawing's own
  // process is told so (started afresh with the option added): everywhere else
  // a failed or absurd allocation still stops the suite.
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string saved = options ? options : "";
  ::setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "allocator_may_return_null=1").c_str(), 1);
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(drawWithLittleMemory(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
  if (options) ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else ::unsetenv("ASAN_OPTIONS");
}

TEST_F(SVGRender, ColourOverrides) {
  EXPECT_EQ(Doc::GrayColor(0x0000FF), TColor(0x4C4C4C));  // 76
  EXPECT_EQ(Doc::TintedColor(TColor(200 | 100 << 8 | 50 << 16), TColor(128 | 255 << 8)),
            TColor(100 | 100 << 8));
  const std::string svg = R"~(<svg viewBox="0 0 30 10">
    <rect x="0" y="0" width="10" height="10" fill="red"/><rect x="10" y="0" width="10" height="10"/>
    <rect x="20" y="0" width="10" height="10" fill="none"/></svg>)~";
  Doc d;
  d.LoadFromText(Utf8ToString(svg));
  d.GrayScale = true;
  auto px = Render("", 30, 10, &d);
  ExpectNear(At(px, 30, 5, 5), {76, 76, 76}, 3, "grey red");
  ExpectNear(At(px, 30, 15, 5), {128, 128, 128}, 3, "grey default");
  d.GrayScale = false;
  d.CustomFillColor = 0xFF0000;
  px = Render("", 30, 10, &d);
  ExpectNear(At(px, 30, 5, 5), kBluePx, 3, "custom explicit");
  ExpectNear(At(px, 30, 15, 5), kBluePx, 3, "custom default");
  ExpectNear(At(px, 30, 25, 5), kWhite, 3, "none stays empty");
  d.CustomFillColor = -1;
  d.CustomOpacity = 0.5f;
  px = Render("", 30, 10, &d);
  ExpectNear(At(px, 30, 5, 5), {255, 128, 128}, 10, "custom opacity");
}

TEST_F(SVGRender, StrokeWidthScales) {
  // A stroke width of 2 at sx = 3 gives a pen 6 wide.
  const auto px = Render(R"(<svg viewBox="0 0 20 20"><line x1="0" y1="10" x2="20" y2="10" stroke="black" stroke-width="2"/></svg>)",
                         60, 60);
  ExpectNear(At(px, 60, 30, 28), kBlackPx, 30, "inside the pen");
  ExpectNear(At(px, 60, 30, 35), kWhite, 30, "outside the pen");
}

TEST_F(SVGRender, RadialCentreInBoundingBoxFractions) {
  const std::string svg = R"~(<svg viewBox="0 0 100 100"><defs>
    <radialGradient id="r" cx="0.25" cy="0.25"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="black"/></radialGradient></defs>
    <rect width="100" height="100" fill="url(#r)"/></svg>)~";
  const auto px = Render(svg, 100, 100);
  EXPECT_GT(At(px, 100, 25, 25)[0], At(px, 100, 75, 75)[0] + 60) << "brightest near the centre at a quarter";
}

TEST_F(SVGRender, RadialGradientsPadRepeatAndReflectBeyondTheirCircle) {
  // A circle of radius 10 at the left edge, red inside half its radius and
  // blue outside; the rows pad, repeat and reflect it.
  std::string svg = R"~(<svg viewBox="0 0 40 30"><defs>)~";
  const char* spreads[] = {"pad", "repeat", "reflect"};
  for (int i = 0; i < 3; ++i)
    svg += "<radialGradient id='s" + std::to_string(i) + "' gradientUnits='userSpaceOnUse' cx='0' cy='" +
           std::to_string(5 + 10 * i) + "' r='10' spreadMethod='" + spreads[i] +
           "'><stop offset='0.5' stop-color='red'/><stop offset='0.5' stop-color='blue'/></radialGradient>";
  svg += "</defs>";
  for (int i = 0; i < 3; ++i)
    svg += "<rect y='" + std::to_string(10 * i) + "' width='40' height='10' fill='url(#s" + std::to_string(i) + ")'/>";
  const auto px = Render(svg + "</svg>", 40, 30);
  // t = x / 10 along the middle of each row.
  const struct {
    int x;
    SVGRgb pad, repeat, reflect;
  } samples[] = {{2, kRedPx, kRedPx, kRedPx},   {8, kBluePx, kBluePx, kBluePx}, {12, kBluePx, kRedPx, kBluePx},
                 {18, kBluePx, kBluePx, kRedPx}, {22, kBluePx, kRedPx, kRedPx},  {28, kBluePx, kBluePx, kBluePx}};
  for (const auto& s : samples) {
    ExpectNear(At(px, 40, s.x, 5), s.pad, 40, "pad at " + std::to_string(s.x));
    ExpectNear(At(px, 40, s.x, 15), s.repeat, 40, "repeat at " + std::to_string(s.x));
    ExpectNear(At(px, 40, s.x, 25), s.reflect, 40, "reflect at " + std::to_string(s.x));
  }
}

TEST_F(SVGRender, GenerateBitmapSizesAndLifetime) {
  Doc d;
  EXPECT_EQ(d.GenerateBitmap(10, 10), nullptr);
  d.LoadFromText(u"<svg viewBox='10 10 20 20'><rect x='10' y='10' width='20' height='20' fill='red'/></svg>");
  TAdvBitmap* natural = d.GenerateBitmap(-1, -1);
  ASSERT_NE(natural, nullptr);
  EXPECT_EQ(natural->Graphic()->Width(), 30);
  const auto px = Pixels(natural->Graphic(), 30, 30);
  ExpectNear(At(px, 30, 5, 5), kWhite, 3, "margin");
  ExpectNear(At(px, 30, 20, 20), kRedPx, 3, "drawing");
  // An earlier bitmap stays valid while other sizes are made.
  TAdvBitmap* small = d.GenerateBitmap(8, 8);
  EXPECT_NE(small, natural);
  EXPECT_EQ(natural->Graphic()->Width(), 30);
  EXPECT_EQ(d.GenerateBitmap(8, 8), small);
  // Sizes beyond the budget give an empty picture.
  d.LoadFromText(u"<svg viewBox='0 0 1e9 1e9'><rect width='5' height='5'/></svg>");
  TAdvBitmap* huge = d.GenerateBitmap(-1, -1);
  ASSERT_NE(huge, nullptr);
  EXPECT_TRUE(IsBitmapEmpty(huge));
}

TEST_F(SVGRender, PicturesDrawThroughTheRegisteredDocument) {
  InitializeAdvGraphicsSVGEngineUnit();
  {
    TAdvSVGBitmap graphic;
    const std::string svg = "<svg viewBox='0 0 10 10'><rect width='5' height='10' fill='blue'/></svg>";
    graphic.LoadFromBytes(TBytes(svg.begin(), svg.end()));
    ASSERT_TRUE(graphic.HasSVG());
    EXPECT_EQ(graphic.Width(), 10);
    TBitmap target(40, 20);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect({0, 0, 40, 20});
    // Drawn stretched into the rectangle (20, 0, 40, 20) of the canvas.
    graphic.Draw(target.Canvas(), {20, 0, 40, 20});
    EXPECT_EQ(target.Canvas()->Pixels(25, 10), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(35, 10), clWhite);
    EXPECT_EQ(target.Canvas()->Pixels(10, 10), clWhite);
  }
  FinalizeAdvGraphicsSVGEngineUnit();
}

TEST_F(SVGRender, HostileNumbersAndDegenerateTextTransformsDrawSafely) {
  // Both once crashed: text under an x scale of 0 in the glyph loader, an arc
  // flag beyond any integer in its conversion.
  for (const char* svg : {R"~(<svg><circle/><text transform="scale(0,5)">x</text></svg>)~",
                          R"~(<svg viewBox="0 0 10 10"><text transform="matrix(1 2 2 4 0 0)">x</text>
                             <text transform="scale(1e30)">x</text><rect width="2" height="2"/></svg>)~",
                          R"~(<svg viewBox="0 0 10 10"><path d="M0 0 A5 5 0 4e37 1 9 9 a5 5 0 1 -4e37 -9 -9z"/></svg>)~"}) {
    SCOPED_TRACE(svg);
    Doc d;
    d.LoadFromText(Utf8ToString(svg));
    d.GenerateBitmap(16, 16);
    d.GenerateBitmap(-1, -1);
  }
  // The arc still draws: a flag of 4e37 is not 1.
  const auto px = Render(R"~(<svg viewBox="0 0 10 10"><path d="M0 5 A5 5 0 4e37 1 10 5z" fill="red"/></svg>)~", 20, 20);
  ExpectNear(At(px, 20, 10, 5), kRedPx, 8, "upper half disc");
  ExpectNear(At(px, 20, 10, 15), kWhite, 8, "lower half empty");
}

// A font size beyond any surface once raised a conversion error in every
// drawing form; it is clamped to the largest surface side when read, and a
// negative size takes the default.
TEST_F(SVGRender, FontSizesAreBoundedWhereTheyAreRead) {
  struct Case {
    const char* Size;
    Single Read;
  };
  for (const Case& c : {Case{"1e30", 16384}, Case{"1e30px", 16384}, Case{"1e36in", 16384}, Case{"16384", 16384},
                        Case{"20", 20}, Case{"-1e30", 0}, Case{"-5", 0}, Case{"nan", 0}, Case{"1e39", 0}}) {
    SCOPED_TRACE(c.Size);
    const std::string text = std::string("<text x=\"1\" y=\"9\" font-size=\"") + c.Size + "\">Hx</text>";
    for (const std::string& svg : {"<svg viewBox=\"0 0 10 10\">" + text + "</svg>",
                                   "<svg viewBox=\"0 0 10 10\"><g opacity=\"0.5\">" + text + "</g></svg>"}) {
      Doc d;
      d.LoadFromText(Utf8ToString(svg));
      TAdvGraphicsSVGElement* t = d.Elements().at(0).get();
      if (t->Type() != etText) t = t->Elements().at(0).get();
      EXPECT_FLOAT_EQ(t->FontSize(), c.Read);
      EXPECT_NO_THROW(d.GenerateBitmap(16, 16));
      EXPECT_NO_THROW(d.GenerateBitmap(-1, -1));
      for (const bool native : {true, false}) {
        TBitmap target(20, 20);
        EXPECT_NO_THROW(d.Draw(target.Canvas(), RectF(0, 0, 20, 20), native));
        std::unique_ptr<TAdvGraphics> g = TAdvGraphics::CreateBitmapCanvas(20, 20, native);
        EXPECT_NO_THROW(d.Draw(g.get(), RectF(0, 0, 20, 20), native, false));
      }
    }
  }
}

TEST_F(SVGRender, GradientChainsInheritToAnyDepthAndStopAtCycles) {
  // 200 gradients, each naming the next; only the last has stops and only
  // the first its vector (top to bottom).
  std::string svg = R"~(<svg viewBox="0 0 10 20"><defs>)~";
  for (int i = 0; i < 200; ++i) {
    svg += "<linearGradient id=\"g" + std::to_string(i) + "\" href=\"#g" + std::to_string(i + 1) + "\"";
    svg += i == 0 ? R"~( x2="0" y2="1"/>)~" : "/>";
  }
  svg += R"~(<linearGradient id="g200"><stop offset="0.5" stop-color="red"/><stop offset="0.5" stop-color="blue"/></linearGradient>)~";
  svg += R"~(<linearGradient id="a" href="#b"><stop offset="0" stop-color="lime"/><stop offset="1" stop-color="lime"/></linearGradient>)~";
  svg += R"~(<linearGradient id="b" href="#a"/></defs>)~";
  svg += R"~(<rect width="5" height="20" fill="url(#g0)"/><rect x="5" width="5" height="20" fill="url(#b)"/></svg>)~";
  const auto px = Render(svg, 10, 20);
  ExpectNear(At(px, 10, 2, 4), kRedPx, 8, "top half of the chained gradient");
  ExpectNear(At(px, 10, 2, 16), kBluePx, 8, "bottom half");
  ExpectNear(At(px, 10, 7, 10), {0, 255, 0}, 8, "stops found across the cycle");
}

TEST_F(SVGRender, GradientStrokesPaintWithTheGradient) {
  // An outline stroked red on its left half and blue on its right half; a
  // radial stroke keeps its last colour beyond the circle.
  const std::string svg = R"~(<svg viewBox="0 0 40 40"><defs>
    <linearGradient id="h"><stop offset="0.5" stop-color="red"/><stop offset="0.5" stop-color="blue"/></linearGradient>
    <radialGradient id="r" r="0.25"><stop offset="0" stop-color="lime"/><stop offset="1" stop-color="blue"/></radialGradient></defs>
    <rect x="4" y="4" width="32" height="12" fill="none" stroke="url(#h)" stroke-width="4"/>
    <rect x="4" y="24" width="32" height="12" fill="white" stroke="url(#r)" stroke-width="4"/></svg>)~";
  const auto px = Render(svg, 40, 40);
  ExpectNear(At(px, 40, 4, 10), kRedPx, 8, "left side");
  ExpectNear(At(px, 40, 36, 10), kBluePx, 8, "right side");
  ExpectNear(At(px, 40, 10, 4), kRedPx, 8, "top, left half");
  ExpectNear(At(px, 40, 30, 16), kBluePx, 8, "bottom, right half");
  ExpectNear(At(px, 40, 20, 10), kWhite, 8, "not filled");
  ExpectNear(At(px, 40, 4, 30), kBluePx, 8, "radial: beyond its circle");
}

// The box of the dark pixels of a drawing: left, top, right, bottom (inclusive).
std::array<int, 4> InkBox(const std::vector<SVGRgb>& px, int w) {
  std::array<int, 4> box{w, int(px.size()) / w, -1, -1};
  for (std::size_t i = 0; i < px.size(); ++i) {
    if (std::min({px[i][0], px[i][1], px[i][2]}) > 128) continue;
    const int x = int(i) % w, y = int(i) / w;
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  }
  return box;
}

TEST_F(SVGRender, TextKeepsItsSizeOnAScreenOfAnyResolution) {
  // font-size is in user units: a 40-unit capital is as tall at 144 pixels per inch as at 96.
  const std::string svg = R"(<svg viewBox="0 0 100 60"><text x="10" y="50" font-size="40">H</text></svg>)";
  int capital[2] = {};
  for (int i : {0, 1}) {
    gdi_internal::SetScreenPixelsPerInch(i == 0 ? 96 : 144);
    const auto box = InkBox(Render(svg, 100, 60), 100);
    capital[i] = box[3] - box[1] + 1;
  }
  gdi_internal::SetScreenPixelsPerInch(96);
  EXPECT_NEAR(capital[0], 0.72 * 40, 3) << "a capital is about 0.72 em";
  EXPECT_NEAR(capital[1], capital[0], 1);
}

TEST_F(SVGRender, TextSitsOnItsBaselineFollowsItsAnchorAndRunsOnThroughSpans) {
  // Capitals without descenders end on the baseline.
  auto box = InkBox(Render(R"(<svg viewBox="0 0 100 40"><text x="10" y="30" font-size="20">HHH</text></svg>)", 100, 40), 100);
  EXPECT_NEAR(box[3], 29, 1) << "bottom of the H";
  EXPECT_NEAR(box[0], 11, 2) << "starts at x";
  // Anchored in the middle and at the end of the same x.
  box = InkBox(Render(R"(<svg viewBox="0 0 100 40"><text x="50" y="30" font-size="20" text-anchor="middle">HHH</text></svg>)",
                      100, 40), 100);
  EXPECT_NEAR((box[0] + box[2]) / 2.0, 50, 2) << "centred on x";
  box = InkBox(Render(R"(<svg viewBox="0 0 100 40"><g text-anchor="end"><text x="90" y="30" font-size="20">HHH</text></g></svg>)",
                      100, 40), 100);
  EXPECT_NEAR(box[2], 89, 2) << "ends at x";
  // Text and spans run on from one another: as wide as the text in one piece,
  // and a span with its own x starts a new, separately anchored run.
  const auto whole = InkBox(Render(R"(<svg viewBox="0 0 100 40"><text x="5" y="30" font-size="20">HHHH</text></svg>)", 100, 40), 100);
  const auto spans = InkBox(Render(R"(<svg viewBox="0 0 100 40"><text x="5" y="30" font-size="20">
      HH<tspan>H</tspan><tspan>H</tspan></text></svg>)", 100, 40), 100);
  EXPECT_EQ(spans, whole);
  const auto moved = InkBox(Render(R"(<svg viewBox="0 0 100 40"><text x="5" y="30" font-size="20" text-anchor="middle">
      <tspan x="50">HH</tspan><tspan x="95" text-anchor="end">H</tspan></text></svg>)", 100, 40), 100);
  EXPECT_NEAR(moved[2], 94, 2) << "the last span ends at its x";
  EXPECT_NEAR(moved[0], 50 - (whole[2] - whole[0]) / 4, 3) << "the first span is centred on its x";
}

TEST_F(SVGRender, GenerateBitmapKeepsABoundedNumberOfSizes) {
  Doc d;
  d.LoadFromText(u"<svg viewBox='0 0 10 10'><rect width='10' height='10' fill='red'/></svg>");
  TAdvBitmap* recent = nullptr;
  for (int side = 1; side <= 40; ++side) {
    recent = d.GenerateBitmap(Single(side), Single(side));
    EXPECT_LE(d.CachedBitmapCount(), Doc::kCachedBitmapSizes);
  }
  // The most recent sizes are still the ones kept.
  EXPECT_EQ(d.GenerateBitmap(40, 40), recent);
  EXPECT_EQ(recent->Graphic()->Width(), 40);
  EXPECT_EQ(d.CachedBitmapCount(), Doc::kCachedBitmapSizes);
}

TEST_F(SVGRender, AFailedPictureHasNoSizeAtAnyScale) {
  InitializeAdvGraphicsSVGEngineUnit();
  if (!Application) InitApplication();
  gdi_internal::SetScreenPixelsPerInch(144);
  TForm* main = dynamic_cast<TForm*>(Application->MainForm());
  // A main form made here goes with the test: the next test starts without.
  std::unique_ptr<TForm> made;
  if (!main) {
    Application->CreateForm(&main);
    made.reset(main);
  }
  const bool scaled = main->Scaled();
  main->SetScaled(true);
  {
    ASSERT_GT(TAdvUtils::GetDPIScale(nullptr, -1), 1.0f);
    TAdvSVGBitmap graphic;
    const std::string good = "<svg viewBox='0 0 10 20'><rect width='5' height='10'/></svg>";
    graphic.LoadFromBytes(TBytes(good.begin(), good.end()));
    EXPECT_EQ(graphic.Width(), 15);
    EXPECT_EQ(graphic.Height(), 30);
    const std::string broken = "<svg viewBox='0 0 10 20'><rect";
    graphic.LoadFromBytes(TBytes(broken.begin(), broken.end()));
    EXPECT_FALSE(graphic.HasSVG());
    EXPECT_EQ(graphic.Width(), 0);
    EXPECT_EQ(graphic.Height(), 0);
  }
  main->SetScaled(scaled);
  gdi_internal::SetScreenPixelsPerInch(96);
  FinalizeAdvGraphicsSVGEngineUnit();
}

// --- reference drawings ---------------------------------------------------------------

struct SVGReferenceCase {
  const char* file;
  int w, h;
  // Mean difference per channel allowed, and the share of pixels allowed to
  // differ by more than 96 in a channel (edges, anti-aliasing).
  double meanTolerance, outlierShare;
  const char* why;
};

// Drawings of our own, one per rule, against the reference renderer. The
// tolerances leave room for anti-aliasing at edges only, except for text,
// whose glyphs another rasteriser draws.
const SVGReferenceCase kSVGReferenceCases[] = {
    {"shapes.svg", 64, 64, 1, 0.01, "edges only"},
    {"paths.svg", 64, 64, 1, 0.01, "edges; arcs as curves"},
    {"transforms.svg", 64, 64, 1, 0.01, "edges only"},
    {"gradients.svg", 64, 64, 1.5, 0.01, "sampled gradient ramps"},
    {"opacity.svg", 64, 64, 1, 0.01, "edges only"},
    {"viewbox.svg", 128, 64, 1, 0.01, "edges only"},
    {"text.svg", 128, 32, 25, 0.25, "glyph rasterising"},
    {"stroke-width.svg", 32, 32, 1, 0.01, "default and scaled stroke widths"},
    {"quadratic.svg", 64, 64, 1, 0.01, "quadratic and smooth segments"},
    {"fill-rule.svg", 64, 64, 1, 0.01, "fill-rule and clip-rule"},
    {"gradient-linear.svg", 64, 64, 1.5, 0.01, "gradient vector, units, transform, spread, href chains"},
    {"gradient-radial.svg", 64, 64, 1.5, 0.01, "radial circles and focus"},
    {"colours-shapes.svg", 64, 64, 1, 0.01, "rgb() forms, corner radii"},
    {"aspect-meet.svg", 40, 40, 1, 0.01, "view box met and centred"},
    {"aspect-slice.svg", 40, 40, 1.5, 0.01, "view box sliced"},
    {"aspect-none.svg", 40, 40, 1, 0.01, "view box stretched"},
    {"classes.svg", 64, 32, 1, 0.01, "class rules with blanks, url fill from a group"},
    {"miter.svg", 64, 64, 1, 0.01, "miter limit bevels"},
    {"units.svg", 96, 96, 1, 0.01, "absolute units"},
    {"image-svg.svg", 64, 64, 1.5, 0.01, "SVG picture under rotation and skew"},
    {"spread-layers-strokes.svg", 64, 64, 1.5, 0.01, "radial repeat and reflect, a translucent group, a gradient stroke"},
};

TEST_F(SVGRender, MatchesTheReferenceRendererWithinTolerance) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
  // Image elements holding SVG pictures draw through the registered document.
  InitializeAdvGraphicsSVGEngineUnit();
  InitializeAdvTypesUnit();
  struct Unregister {
    ~Unregister() {
      FinalizeAdvTypesUnit();
      FinalizeAdvGraphicsSVGEngineUnit();
    }
  } unregister;
  const std::string dir = std::string(RYX_SOURCE_DIR) + "/tests/foundation/svg/fixtures/";
  const std::string tmp = StringToUtf8(GetTempPath()) + "svgref-" + std::to_string(::getpid());
  for (const SVGReferenceCase& c : kSVGReferenceCases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(dir + c.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto ours = Render(text.str(), c.w, c.h);
    const std::string png = tmp + "-" + c.file + ".png";
    const std::string cmd = "rsvg-convert -b white -w " + std::to_string(c.w) + " -h " + std::to_string(c.h) +
                            " -o '" + png + "' '" + dir + c.file + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    TPicture picture;
    picture.LoadFromFile(Utf8ToString(png));
    DeleteFile(Utf8ToString(png));
    const auto ref = Pixels(picture.Graphic(), c.w, c.h);
    // RYX_SVG_DUMP=<folder> keeps both drawings side by side for a look.
    if (const char* dump = std::getenv("RYX_SVG_DUMP")) {
      std::ofstream out(std::string(dump) + "/" + c.file + ".ppm", std::ios::binary);
      out << "P6 " << 2 * c.w << " " << c.h << " 255\n";
      for (int y = 0; y < c.h; ++y)
        for (const auto* side : {&ours, &ref})
          for (int x = 0; x < c.w; ++x)
            for (int k = 0; k < 3; ++k) out.put(char(std::clamp((*side)[std::size_t(y * c.w + x)][k], 0, 255)));
    }
    ASSERT_EQ(ours.size(), ref.size());
    double sum = 0;
    std::size_t outliers = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      int worst = 0;
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs(ours[i][k] - ref[i][k]);
        sum += d;
        worst = std::max(worst, d);
      }
      if (worst > 96) ++outliers;
    }
    const double mean = sum / (3.0 * double(ours.size()));
    const double share = double(outliers) / double(ours.size());
    RecordProperty(std::string(c.file), std::to_string(mean) + " " + std::to_string(share));
    EXPECT_LE(mean, c.meanTolerance) << c.why;
    EXPECT_LE(share, c.outlierShare) << c.why;
    // Each drawing puts ink on the picture.
    std::size_t ink = 0;
    for (const SVGRgb& p : ours) ink += p != kWhite;
    EXPECT_GT(ink, ours.size() / 50);
  }
}

// Computed with the engine as it drew before.
constexpr std::uint64_t kBenchIconSetSum = 0x8e0b2ba0667c0045ull;

// The icon set of bench/svg_bench (shapes, curves, arcs, rotation, a
// gradient, a group's opacity), drawn at 256 x 256: every byte of every
// picture is what the engine drew before its drawing was made faster (a
// change of the drawing shows as another sum).
std::vector<std::string> BenchIconSet() {
  std::vector<std::string> set;
  std::size_t total = 0;
  for (int i = 0; total < 50 * 1024; ++i) {
    const int a = 2 + i % 7, b = 3 + (i * 5) % 11, c = (i * 37) % 360;
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">";
    s += "<defs><linearGradient id=\"g" + std::to_string(i) +
         "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#1e88e5\"/>"
         "<stop offset=\"1\" stop-color=\"#0d47a1\"/></linearGradient></defs>";
    s += "<rect x=\"1\" y=\"1\" width=\"22\" height=\"22\" rx=\"4\" fill=\"url(#g" + std::to_string(i) + ")\"/>";
    s += "<g transform=\"rotate(" + std::to_string(c) + " 12 12)\" opacity=\"0.9\">";
    s += "<path d=\"M" + std::to_string(a) + " 12 C" + std::to_string(a) + " " + std::to_string(b) + " 20 " +
         std::to_string(b) + " 20 12 S" + std::to_string(a + 4) + " 22 " + std::to_string(a) +
         " 12z\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>";
    s += "<path d=\"M6 18 a6 6 0 0 1 12 0 l-2 0 a4 4 0 0 0 -8 0z\" fill=\"#ffc107\"/>";
    s += "<circle cx=\"" + std::to_string(6 + i % 12) +
         "\" cy=\"7\" r=\"2.5\" fill=\"#e53935\" stroke=\"#ffffff\" stroke-width=\"1\"/>";
    s += "<polyline points=\"4,20 8,16 12,19 16,14 20,18\" fill=\"none\" stroke=\"#212121\" stroke-width=\"1.5\"/>";
    s += "</g></svg>";
    total += s.size();
    set.push_back(std::move(s));
  }
  return set;
}

TEST_F(SVGRender, TheBenchIconSetDrawsTheSameBytes) {
  constexpr int kSide = 256;
  std::uint64_t sum = 14695981039346656037ull;  // FNV-1a over every icon's rows
  const auto icons = BenchIconSet();
  ASSERT_EQ(icons.size(), 74u);
  for (const std::string& icon : icons) {
    Doc d;
    d.LoadFromText(Utf8ToString(icon));
    TAdvBitmap* picture = d.GenerateBitmap(kSide, kSide);
    ASSERT_NE(picture, nullptr);
    auto* bmp = dynamic_cast<TBitmap*>(picture->Graphic());
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->Width(), kSide);
    ASSERT_EQ(bmp->Height(), kSide);
    for (int y = 0; y < kSide; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(bmp->ScanLine(y));
      for (int i = 0; i < 4 * kSide; ++i) sum = (sum ^ row[i]) * 1099511628211ull;
    }
  }
  EXPECT_EQ(sum, kBenchIconSetSum) << std::hex << sum;
}

}  // namespace
