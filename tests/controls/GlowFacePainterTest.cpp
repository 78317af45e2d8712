// The glow face painter called directly on a bitmap, as the button's paint
// calls it: what each half, border, arrow and text lands on, sampled
// pixel by pixel at 96 and 144 pixels per inch.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

namespace glow_face_painter_more_test {

using glow_face_painter_test::GlowFacePainter;

// The stepped gradient fills exactly its rectangle, band by band from the
// first colour towards the second, across or down, however many steps:
// nothing beside the rectangle is painted (the key-tip window and anyone
// else may draw next to it), nothing inside it is left out.
TEST_F(GlowFacePainter, AStepGradientFillsItsRectangleAndNothingBeside) {
  struct Case {
    bool Horizontal;
    Integer Steps;
    TRect R;
  } const cases[] = {{true, 16, TRect{5, 4, 15, 20}},   {false, 16, TRect{5, 4, 25, 14}},
                     {true, 3, TRect{7, 3, 37, 9}},     {false, 3, TRect{2, 6, 12, 36}},
                     {true, 40, TRect{10, 10, 31, 20}}, {false, 0, TRect{3, 3, 13, 13}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Horizontal ? "across, " : "down, ") + std::to_string(c.Steps) + " steps");
    Start(48, 48);
    const TColor from = 0x000000, to = 0x0000FF;  // black to red: no white in between
    glowpaint::DrawGradient(Bmp->Canvas(), from, to, c.Steps, c.R, c.Horizontal);
    std::string outside, inside;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool in = x >= c.R.Left && x < c.R.Right && y >= c.R.Top && y < c.R.Bottom;
        const TColor p = At(x, y);
        std::string& wrong = in ? inside : outside;
        if (wrong.empty() && ((p == TColor(0xFFFFFF)) == in || (in && (DWORD(p) & 0xFFFF00) != 0)))
          wrong = std::to_string(x) + ", " + std::to_string(y);
      }
    EXPECT_EQ(outside, "") << "painted beside the rectangle";
    EXPECT_EQ(inside, "") << "not filled from black towards red";
    // The first band is the first colour, the last one a step short of
    // the second.
    const Integer steps = std::max<Integer>(c.Steps, 1);
    const TColor last = TColor(std::lround(double(steps - 1) * 255 / steps));
    EXPECT_EQ(At(c.R.Left, c.R.Top), from);
    EXPECT_TRUE(Near(At(c.R.Right - 1, c.R.Bottom - 1), last, 1)) << std::hex << At(c.R.Right - 1, c.R.Bottom - 1);
  }
}

// A caption with the two characters backslash and n between two words is
// measured as two lines of text when no picture size is given, and as one
// line (the words apart by a blank) with a picture size: on the GDI+ text
// path and on the GDI one (no antialiasing), with and without word wrap.
TEST_F(GlowFacePainter, ABackslashNInTheCaptionBreaksTheLineUnlessAPictureSizeIsGiven) {
  struct Case {
    const char* What;
    gdiplus::TAntiAlias AntiAlias;
    bool WordWrap;
  } const cases[] = {{"GDI+", gdiplus::aaClearType, false},
                     {"GDI+, wrapped", gdiplus::aaClearType, true},
                     {"GDI", gdiplus::aaNone, false},
                     {"GDI, wrapped", gdiplus::aaNone, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const auto measure = [&](const String& Caption, TPoint PicSize) {
      Start(200, 60);
      P.AntiAlias = c.AntiAlias;
      P.WordWrap = c.WordWrap;
      P.DefaultCaptionDrawing = true;
      P.Caption = Caption;
      P.PicSize = PicSize;
      P.MeasureOnly = true;
      P.Layout = blGlyphLeft;
      TPoint size;
      glowpaint::DrawGlowButtonFace(P, size);
      return size;
    };
    const TPoint one = measure(u"Send", TPoint{0, 0});
    const TPoint broken = measure(u"Send\\nfile", TPoint{0, 0});
    const TPoint upper = measure(u"Send\\Nfile", TPoint{0, 0});
    const TPoint joined = measure(u"Send\\nfile", TPoint{16, 16});
    const TPoint blank = measure(u"Send file", TPoint{16, 16});
    ASSERT_GT(one.Y, 4);
    const int line = one.Y;  // one line and the spacing
    EXPECT_GT(broken.Y, line + line / 2) << "one line";
    EXPECT_LT(broken.Y, 2 * line + line / 2) << "more than two lines";
    EXPECT_EQ(upper.Y, broken.Y) << "\\N not taken as a break";
    EXPECT_EQ(joined.Y, one.Y) << "a picture size still breaks the line";
    EXPECT_EQ(joined.X, blank.X) << "the words are not apart by one blank";
  }
}

// Three faces of a horizontal group side by side, left, middle and right:
// one frame whose top and bottom edges run without a gap from the first
// face's rounded corner to the last one's; the outer corners are rounded;
// between the faces a separator a little darker than the border on the
// left face's right edge and the light one on the next face's left edge.
TEST_F(GlowFacePainter, AGroupOfThreeFacesShowsOneFrameWithSeparators) {
  const int W = 60, H = 30;
  Start(3 * W, H);
  const TColor border = 0x804020;
  const TButtonPosition positions[] = {bpLeft, bpMiddle, bpRight};
  for (int i = 0; i < 3; ++i) {
    P.R = TRect{i * W, 0, (i + 1) * W, H};
    P.Color = 0xFFFFFF;
    P.ColorTo = clNone;
    P.ColorMirror = 0xFFFFFF;
    P.ColorMirrorTo = clNone;
    P.BorderColor = border;
    P.HasBorder = true;
    P.Rounded = true;
    P.Position = positions[i];
    TPoint size;
    glowpaint::DrawGlowButtonFace(P, size);
  }
  const TColor darker = glowpaint::AdjustColor(border, -5), light = 0xE6E6E6;
  // The separators run from edge to edge: where they cross the frame, the
  // frame shows their colour. Where two faces meet, the ends of their
  // antialiased edges meet in a pixel: there it is at least a good part of
  // the border's colour.
  const auto halfBorder = [&](TColor c) {
    for (int k = 0; k < 24; k += 8)
      if (int((DWORD(c) >> k) & 0xFF) > 255 - (255 - int((DWORD(border) >> k) & 0xFF)) * 2 / 5) return false;
    return true;
  };
  std::string gap;
  for (int x = 4; x < 3 * W - 4; ++x)
    for (int y : {0, H - 1})
      if (gap.empty() && !Near(At(x, y), border, 2) && !Near(At(x, y), darker, 2) &&
          !((x % W == 0 || x % W == W - 1) && halfBorder(At(x, y))))
        gap = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(At(x, y));
  EXPECT_EQ(gap, "") << "the frame's edge is broken";
  for (int y = 4; y < H - 4; ++y) {
    EXPECT_TRUE(Near(At(0, y), border, 2)) << "left edge, row " << y;
    EXPECT_TRUE(Near(At(3 * W - 1, y), border, 2)) << "right edge, row " << y;
  }
  for (TPoint corner : {TPoint{0, 0}, TPoint{3 * W - 1, 0}, TPoint{0, H - 1}, TPoint{3 * W - 1, H - 1}})
    EXPECT_FALSE(Near(At(corner.X, corner.Y), border, 40)) << "a square corner at " << corner.X << ", " << corner.Y;
  for (int x : {W, 2 * W}) {
    EXPECT_TRUE(Near(At(x - 1, H / 2), darker, 2)) << "separator at " << x - 1 << std::hex << " " << At(x - 1, H / 2);
    EXPECT_TRUE(Near(At(x, H / 2), light, 2)) << "separator at " << x << std::hex << " " << At(x, H / 2);
  }
}

// Notes of two lines under a caption show as two lines on both text
// paths: the rows that hold the notes' colour span more than one of the
// notes' lines, as the measured size reserved two.
TEST_F(GlowFacePainter, NotesOfTwoLinesShowAsTwoLines) {
  struct Case {
    const char* What;
    gdiplus::TAntiAlias AntiAlias;
    bool WordWrap;
  } const cases[] = {{"GDI+", gdiplus::aaClearType, false},
                     {"GDI", gdiplus::aaNone, false},
                     {"GDI, wrapped", gdiplus::aaNone, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Start(240, 90);
    TStringList notes;
    notes.Add(u"MMMM");
    notes.Add(u"WWWW");
    TFont notesFont;
    notesFont.SetColor(0x0000FF);
    Font->SetColor(0x000000);
    P.Color = 0xFFFFFF;
    P.ColorTo = clNone;
    P.ColorMirror = 0xFFFFFF;
    P.ColorMirrorTo = clNone;
    P.BorderColor = clNone;
    P.AntiAlias = c.AntiAlias;
    P.WordWrap = c.WordWrap;
    P.Caption = u"Send";
    P.Notes = &notes;
    P.NotesFont = &notesFont;
    P.Layout = blGlyphLeft;
    TPoint size;
    glowpaint::DrawGlowButtonFace(P, size);
    int first = -1, last = -1;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 240; ++x) {
        const TColor p = At(x, y);
        const int r = int(DWORD(p) & 0xFF), g = int((DWORD(p) >> 8) & 0xFF);
        if (r > 160 && r - g > 100) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    TBitmap m(1, 1);
    m.Canvas()->Font()->Assign(&notesFont);
    const int line = m.Canvas()->TextHeight(u"MMMM");
    ASSERT_GE(first, 0) << "no notes drawn";
    // One line of these capitals spans less than a line's height; two span
    // a line's height and the capitals of the second.
    EXPECT_GT(last - first + 1, line) << "the notes on one line: rows " << first << " to " << last;
  }
}

// A glyph left of a short caption over long notes: the glyph stands clear
// of the notes as well as of the caption, on both text paths. The notes
// are red, the glyph blue, the caption black.
TEST_F(GlowFacePainter, AGlyphLeftOfLongNotesStandsClearOfThem) {
  TImageList list(nullptr, 16, 16);
  list.SetColorDepth(cd24Bit);
  TBitmap glyph(16, 16);
  glyph.SetPixelFormat(pf24bit);
  glyph.Canvas()->Brush()->SetColor(0xFF0000);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  list.Add(&glyph, nullptr);
  const int W = 260, H = 60;
  for (const bool gdi : {false, true})
    for (const bool wrap : {false, true}) {
      SCOPED_TRACE(std::string(gdi ? "GDI" : "GDI+") + (wrap ? ", wrapped" : ""));
      Start(W, H);
      TStringList notes;
      notes.Add(u"Receive the firmware file from the server");
      TFont notesFont;
      notesFont.SetColor(0x0000FF);
      P.Color = 0xFFFFFF;
      P.ColorMirror = 0xFFFFFF;
      P.BorderColor = clNone;
      P.Images = &list;
      P.ImageIndex = 0;
      P.Caption = u"Go";
      P.Notes = &notes;
      P.NotesFont = &notesFont;
      P.Layout = blGlyphLeft;
      P.WordWrap = wrap;
      P.AntiAlias = gdi ? gdiplus::aaNone : gdiplus::aaClearType;
      TPoint size;
      glowpaint::DrawGlowButtonFace(P, size);
      TRect g{W, H, -1, -1}, n{W, H, -1, -1};
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const TColor c = At(x, y);
          const int r = int(c & 0xFF), gr = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
          TRect* box = c == 0xFF0000 ? &g : (r > 160 && r - gr > 100 && r - b > 100) ? &n : nullptr;
          if (box == nullptr) continue;
          *box = TRect{std::min(box->Left, x), std::min(box->Top, y), std::max(box->Right, x + 1),
                       std::max(box->Bottom, y + 1)};
        }
      ASSERT_EQ(g.Right - g.Left, 16) << "the glyph is not whole";
      ASSERT_GT(n.Right, n.Left) << "no notes drawn";
      const bool apart = g.Right <= n.Left || n.Right <= g.Left || g.Bottom <= n.Top || n.Bottom <= g.Top;
      EXPECT_TRUE(apart) << "glyph " << g.Left << ".." << g.Right << " x " << g.Top << ".." << g.Bottom
                         << ", notes " << n.Left << ".." << n.Right << " x " << n.Top << ".." << n.Bottom;
    }
}

}  // namespace glow_face_painter_more_test

namespace glow_face_painter_kinds_test {

using glow_face_painter_test::GlowFacePainter;

int Red(TColor c) { return int(c & 0xFF); }
int Blue(TColor c) { return int((c >> 16) & 0xFF); }
int Darkest(TColor c) { return std::min({int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}); }

// The upper half of a face 60 x 40 (rows 0 to 19) in every gradient kind,
// from red (Color) to blue (ColorTo): each runs from the first colour to the
// second its own way, and the radial one keeps the solid first colour
// outside its ellipse, the second at its centre on the top edge.
TEST_F(GlowFacePainter, EveryGradientKindRunsFromItsFirstColourToItsSecond) {
  enum TInk { InkRed, InkBlue, InkMixed };
  struct Spot {
    int X, Y;
    TInk Ink;
  };
  struct Case {
    const char* Name;
    TGDIPGradient Kind;
    std::vector<Spot> Spots;
  };
  const Case cases[] = {
      {"vertical",
       ggVertical,
       {{30, 0, InkRed}, {0, 0, InkRed}, {59, 0, InkRed}, {30, 19, InkBlue}, {0, 19, InkBlue}, {59, 19, InkBlue}}},
      {"forward diagonal", ggDiagonalForward, {{0, 0, InkRed}, {59, 19, InkBlue}, {59, 0, InkMixed}, {0, 19, InkMixed}}},
      {"backward diagonal", ggDiagonalBackward, {{59, 0, InkRed}, {0, 19, InkBlue}, {0, 0, InkMixed}, {59, 19, InkMixed}}},
      {"radial", ggRadial, {{30, 1, InkBlue}, {0, 0, InkRed}, {0, 18, InkRed}, {59, 18, InkRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(60, 40);
    P.Color = 0x0000FF;
    P.ColorTo = 0xFF0000;
    P.ColorMirror = 0x00FF00;
    P.ColorMirrorTo = 0x00FF00;
    P.Gradient = c.Kind;
    P.BorderColor = clNone;
    TPoint size;
    glowpaint::DrawGlowButtonFace(P, size);
    for (const Spot& s : c.Spots) {
      const TColor at = At(s.X, s.Y);
      const bool ok = s.Ink == InkBlue  ? Blue(at) > 190 && Red(at) < 65
                      : s.Ink == InkRed ? Red(at) > 190 && Blue(at) < 65
                                        : Red(at) > 40 && Blue(at) > 40;
      EXPECT_TRUE(ok) << s.X << ", " << s.Y << " ink " << int(s.Ink) << std::hex << " " << at;
    }
    // The lower half is the mirror colour whatever the upper half's kind.
    EXPECT_TRUE(Near(At(30, 30), 0x00FF00, 2)) << std::hex << At(30, 30);
  }
}

// A disabled face: its drop-down arrow is grey on both text paths, and on
// the GDI path (no antialiasing) the caption is grey too, though the font
// is black. Something is drawn in each place.
TEST_F(GlowFacePainter, ADisabledFaceDrawsItsArrowAndItsGdiCaptionGrey) {
  for (const bool gdi : {true, false}) {
    SCOPED_TRACE(gdi ? "GDI" : "GDI+");
    const int W = 90, H = 30;
    Start(W, H);
    Font->SetColor(clBlack);
    P.Color = 0xFFFFFF;
    P.ColorMirror = 0xFFFFFF;
    P.BorderColor = clNone;
    P.Caption = u"WWW";
    P.WordWrap = false;
    P.Enabled = false;
    P.DropDownButton = true;
    P.DropDownPosition = dpRight;
    P.AntiAlias = gdi ? gdiplus::aaNone : gdiplus::aaClearType;
    TPoint size;
    glowpaint::DrawGlowButtonFace(P, size);
    const int part = W - 14;
    int arrowInk = 255, textInk = 255;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int& ink = x >= part ? arrowInk : textInk;
        ink = std::min(ink, Darkest(At(x, y)));
      }
    EXPECT_LT(arrowInk, 0xE0) << "no arrow drawn";
    EXPECT_GE(arrowInk, 0x70) << "the arrow of a disabled face is darker than grey";
    EXPECT_LT(textInk, 0xE0) << "no caption drawn";
    if (gdi) {
      EXPECT_GE(textInk, 0x70) << "the caption of a disabled face is darker than grey";
    }
  }
}

// Faces of no size, of a pixel or two, and narrower or lower than their
// drop-down part, in every layout with a glyph, a caption or both, on both
// text paths, focused, split and lit: the painter draws what fits and
// nothing breaks.
TEST_F(GlowFacePainter, TinyFacesInEveryLayoutPaintWithoutFault) {
  TImageList list(nullptr, 16, 16);
  list.SetColorDepth(cd24Bit);
  TBitmap glyph(16, 16);
  glyph.SetPixelFormat(pf24bit);
  glyph.Canvas()->Brush()->SetColor(0xFF0000);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  list.Add(&glyph, nullptr);
  const TPoint sizes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {5, 3}, {10, 40}, {40, 10}};
  for (const TPoint s : sizes)
    for (int layout = blGlyphLeft; layout <= blGlyphBottomAdjusted; ++layout)
      for (const TDropDownPosition pos : {dpRight, dpBottom})
        for (int content = 0; content < 3; ++content)
          for (const bool gdi : {false, true}) {
            SCOPED_TRACE(std::to_string(s.X) + " x " + std::to_string(s.Y) + ", layout " + std::to_string(layout) +
                         ", content " + std::to_string(content) + (gdi ? ", GDI" : ", GDI+"));
            Start(std::max<int>(s.X, 1), std::max<int>(s.Y, 1));
            P.R = TRect{0, 0, s.X, s.Y};
            P.Color = 0x00C0C0;
            P.ColorTo = 0x008080;
            P.ColorMirror = 0x00A0A0;
            P.ColorMirrorTo = 0x006060;
            P.Gradient = ggRadial;
            P.BorderColor = 0x202020;
            P.BorderColorFocused = 0x404040;
            P.FocusFrame = true;
            P.Layout = TButtonLayout(layout);
            P.DropDownButton = true;
            P.DropDownPosition = pos;
            P.Lit = true;
            P.DropDownHot = 1;
            if (content != 1) {
              P.Images = &list;
              P.ImageIndex = 0;
            }
            if (content != 0) P.Caption = u"Wide caption\\nand more";
            P.AntiAlias = gdi ? gdiplus::aaNone : gdiplus::aaClearType;
            TPoint size;
            glowpaint::DrawGlowButtonFace(P, size);
            P.MeasureOnly = true;
            glowpaint::DrawGlowButtonFace(P, size);
            EXPECT_GE(size.X, 0);
            EXPECT_GE(size.Y, 0);
          }
}

// Measuring a face without a caption still gives a text line's height (it
// measures "!"), the height a one-letter caption gives, on both text paths;
// and a measurement paints nothing on the canvas it measures with.
TEST_F(GlowFacePainter, MeasuringAnEmptyCaptionGivesALineHeightAndPaintsNothing) {
  for (const bool gdi : {false, true}) {
    SCOPED_TRACE(gdi ? "GDI" : "GDI+");
    TPoint sized[2];
    for (const int withText : {0, 1}) {
      Start(80, 30);
      P.Color = 0x0000FF;
      P.ColorMirror = 0x0000FF;
      P.BorderColor = 0x00FF00;
      P.FocusFrame = true;
      P.BorderColorFocused = 0xFF0000;
      P.Caption = withText ? u"W" : u"";
      P.AntiAlias = gdi ? gdiplus::aaNone : gdiplus::aaClearType;
      P.MeasureOnly = true;
      glowpaint::DrawGlowButtonFace(P, sized[withText]);
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(At(x, y), TColor(0xFFFFFF)) << x << ", " << y;
    }
    EXPECT_GT(sized[0].Y, P.Spacing + 5) << "no text height measured";
    EXPECT_EQ(sized[0].Y, sized[1].Y);
  }
}

}  // namespace glow_face_painter_kinds_test
