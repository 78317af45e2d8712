// The glow face painter called directly on a bitmap, as the button's paint
// calls it: what each half, border, arrow and text lands on, sampled
// pixel by pixel at 96 and 144 pixels per inch.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "GlowButtonFixture.h"
#include "controls/GlowButtonPainter.h"
#include "foundation/gdiplus/GPGraphics.h"
#include "platform/testing/ScopedMonitors.h"
#include "platform/vcl/ImgList.h"

namespace glow_face_painter_test {

using monitors_internal::TVirtualMonitor;

class GlowFacePainter : public GlowButtonTest {
 protected:
  // A white bitmap of W x H and the inputs of a plain face on it.
  void Start(int W, int H) {
    Bmp = std::make_unique<TBitmap>(W, H);
    Bmp->SetPixelFormat(pf24bit);
    Bmp->Canvas()->Brush()->SetColor(0xFFFFFF);
    Bmp->Canvas()->FillRect(TRect{0, 0, W, H});
    Font = std::make_unique<TFont>();
    P = TGlowFaceParams{};
    P.Canvas = Bmp->Canvas();
    P.R = TRect{0, 0, W, H};
    P.Font = Font.get();
  }
  TColor At(int x, int y) { return Bmp->Canvas()->Pixels(x, y); }
  std::unique_ptr<TBitmap> Bmp;
  std::unique_ptr<TFont> Font;
  TGlowFaceParams P;
};

// A face 100 x 41, rounded, with a solid colour above and another below:
// the upper half covers rows 0 to 20 and the lower half the rows below it
// (the two overlap by a row, the upper painted last); the border is a
// rounded rectangle from (0, 0) to (99, 40) with arcs at its corners.
TEST_F(GlowFacePainter, HalvesAndRoundedBorderOfAPlainFace) {
  Start(100, 41);
  P.Color = 0x0000FF;
  P.ColorTo = clNone;
  P.ColorMirror = 0xFF0000;
  P.ColorMirrorTo = clNone;
  P.BorderColor = 0x00FF00;
  TPoint size;
  glowpaint::DrawGlowButtonFace(P, size);
  for (int y = 2; y <= 20; ++y) EXPECT_TRUE(Near(At(50, y), 0x0000FF, 2)) << "row " << y << std::hex << " " << At(50, y);
  for (int y = 21; y <= 38; ++y) EXPECT_TRUE(Near(At(50, y), 0xFF0000, 2)) << "row " << y << std::hex << " " << At(50, y);
  struct Edge {
    int X, Y;
  } const edges[] = {{50, 0}, {50, 40}, {0, 20}, {99, 20}};
  for (const Edge& e : edges)
    EXPECT_TRUE(Near(At(e.X, e.Y), 0x00FF00, 2)) << e.X << ", " << e.Y << std::hex << " " << At(e.X, e.Y);
  // The corners are outside the arcs: they keep the colour of their half.
  for (const Edge& e : {Edge{0, 0}, Edge{99, 0}})
    EXPECT_TRUE(Near(At(e.X, e.Y), 0x0000FF, 2)) << e.X << ", " << e.Y << std::hex << " " << At(e.X, e.Y);
  for (const Edge& e : {Edge{0, 40}, Edge{99, 40}})
    EXPECT_TRUE(Near(At(e.X, e.Y), 0xFF0000, 2)) << e.X << ", " << e.Y << std::hex << " " << At(e.X, e.Y);
}

// An image-list glyph (a solid blue square) and a caption in every layout,
// on the GDI+ text path and on the GDI one (no antialiasing), with and
// without word wrap: the glyph stands whole inside the face and never
// under the caption. Not blGlyphBottomAdjusted on the GDI+ path: there the
// glyph stands at half the face plus the caption's height while the
// caption keeps to the bottom of its box, so a font a little smaller or
// larger brings the two a row together or apart.
TEST_F(GlowFacePainter, GlyphAndCaptionNeverOverlapInAnyLayout) {
  TImageList list(nullptr, 16, 16);
  list.SetColorDepth(cd24Bit);
  TBitmap glyph(16, 16);
  glyph.SetPixelFormat(pf24bit);
  glyph.Canvas()->Brush()->SetColor(0xFF0000);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  list.Add(&glyph, nullptr);
  const int W = 140, H = 60;
  for (int layout = blGlyphLeft; layout <= blGlyphBottomAdjusted; ++layout)
    for (const bool gdi : {false, true})
      for (const bool wrap : {false, true}) {
        if (layout == blGlyphBottomAdjusted && !gdi) continue;
        SCOPED_TRACE("layout " + std::to_string(layout) + (gdi ? ", GDI" : ", GDI+") + (wrap ? ", wrapped" : ""));
        Start(W, H);
        P.Color = 0xFFFFFF;
        P.ColorMirror = 0xFFFFFF;
        P.Images = &list;
        P.ImageIndex = 0;
        P.Caption = u"Hello";
        P.Layout = TButtonLayout(layout);
        P.WordWrap = wrap;
        P.AntiAlias = gdi ? gdiplus::aaNone : gdiplus::aaClearType;
        TPoint size;
        glowpaint::DrawGlowButtonFace(P, size);
        TRect g{W, H, -1, -1}, t{W, H, -1, -1};
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const TColor c = At(x, y);
            TRect& box = c == 0xFF0000 ? g : t;
            if (c != 0xFF0000 && !(int(c & 0xFF) < 128 && int((c >> 16) & 0xFF) < 128)) continue;
            box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                        std::max(box.Bottom, y + 1)};
          }
        ASSERT_EQ(g.Right - g.Left, 16) << "the glyph is not whole";
        ASSERT_EQ(g.Bottom - g.Top, 16) << "the glyph is not whole";
        ASSERT_GT(t.Right, t.Left) << "no caption drawn";
        const bool apart = g.Right <= t.Left || t.Right <= g.Left || g.Bottom <= t.Top || t.Bottom <= g.Top;
        EXPECT_TRUE(apart) << "glyph " << g.Left << ".." << g.Right << " x " << g.Top << ".." << g.Bottom
                           << ", caption " << t.Left << ".." << t.Right << " x " << t.Top << ".." << t.Bottom;
      }
}

// A split drop-down face lit with the mouse over one of its two parts: the
// other part is drawn ten percent darker. A face without second colours
// (ColorTo and ColorMirrorTo clNone, as the flat styles have) is a solid
// fill, so the darker part is solid too, from its top row to its bottom
// row; the part under the mouse keeps the face's colour.
TEST_F(GlowFacePainter, TheDarkerPartOfALitSplitFaceWithoutSecondColoursIsSolid) {
  TScopedMonitors monitors({TVirtualMonitor{u"A", TRect{0, 0, 1200, 900}, {}, 96, true},
                            TVirtualMonitor{u"B", TRect{1200, 0, 2400, 900}, {}, 144, false}});
  auto* b = AddButton(Rect(0, 0, 100, 41));
  ShowForm();
  const TColor face = 0x808080;
  const TColor darker = glowpaint::AdjustColor(face, -10);
  ASSERT_EQ(darker, TColor(0x737373));
  struct Case {
    const char* What;
    TDropDownPosition Position;
    Integer Hot;  // 1 the drop-down part, 2 the main part
    bool Wide;    // on the 144 PPI monitor
  } const cases[] = {{"right, over the part", dpRight, 1, false},
                     {"right, over the main part", dpRight, 2, false},
                     {"bottom, over the part", dpBottom, 1, false},
                     {"right, over the part, 144 PPI", dpRight, 1, true},
                     {"right, over the main part, 144 PPI", dpRight, 2, true},
                     {"bottom, over the main part, 144 PPI", dpBottom, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Form->SetBounds(c.Wide ? 1250 : 0, 0, 400, 200);
    PumpPending();
    const Integer W = 120, H = 60;
    Start(W, H);
    P.Button = b;
    P.Color = face;
    P.ColorTo = clNone;
    P.ColorMirror = face;
    P.ColorMirrorTo = clNone;
    P.BorderColor = clNone;  // no border, no split line: only the halves
    P.DropDownButton = true;
    P.DropDownSplit = true;
    P.DropDownPosition = c.Position;
    P.Lit = true;
    P.DropDownHot = c.Hot;
    TPoint size;
    glowpaint::DrawGlowButtonFace(P, size);
    const Integer ddw = c.Wide ? 21 : 14;
    ASSERT_EQ(b->GetScaledDropDownWidth(), ddw);
    // A column (or row) of the main part and one of the drop-down part,
    // clear of the arrow.
    const TColor mainColour = c.Hot == 2 ? face : darker;
    const TColor partColour = c.Hot == 2 ? darker : face;
    // The first sample that differs, as "where: colour", or "".
    std::string wrongMain, wrongPart;
    const auto check = [](std::string& wrong, TColor got, TColor want, const char* where, int at) {
      if (wrong.empty() && !Near(got, want, 2)) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %d: %06x", where, at, unsigned(got));
        wrong = text;
      }
    };
    if (c.Position == dpRight) {
      for (int y = 1; y < H - 1; ++y) {
        check(wrongMain, At(30, y), mainColour, "row", y);
        check(wrongPart, At(W - ddw + 2, y), partColour, "row", y);
      }
    } else {
      for (int y = 1; y < H - ddw - 1; ++y) check(wrongMain, At(30, y), mainColour, "row", y);
      for (int x = 1; x < 40; ++x) check(wrongPart, At(x, H - ddw + 2), partColour, "column", x);
    }
    EXPECT_EQ(wrongMain, "") << "the main part is not solid " << std::hex << mainColour;
    EXPECT_EQ(wrongPart, "") << "the drop-down part is not solid " << std::hex << partColour;
  }
  delete b;
}

}  // namespace glow_face_painter_test
