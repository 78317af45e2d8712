// Pixel rules of GDI drawing: edges, end pixels, clipping, origins, saved
// states, raster operations and blits.
#include <climits>
#include <string>
#include <vector>

#include "tests/platform/gdi/GdiFixture.h"

namespace {

TEST(GdiDraw, FillRectCoversHalfOpenRectangle) {
  GdiSurface s(20, 20);
  HBRUSH b = CreateSolidBrush(kRed);
  RECT r{2, 3, 7, 9};
  ASSERT_TRUE(FillRect(s.DC, &r, b));
  EXPECT_EQ(s.Ink(), (RECT{2, 3, 7, 9}));
  EXPECT_EQ(s.Count(kRed), 5 * 6);
  // A system colour index plus one is a brush too.
  RECT r2{10, 10, 12, 12};
  EXPECT_TRUE(FillRect(s.DC, &r2, reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_HIGHLIGHT + 1))));
  EXPECT_EQ(s.Px(10, 10), GetSysColor(COLOR_HIGHLIGHT));
  DeleteObject(b);
}

TEST(GdiDraw, RectangleKeepsPenInsideAndShrinksWithoutPen) {
  struct Case { int penStyle, width; RECT ink; int penPixels; };
  // Pen width 1: outline on the outer pixels; width 3: bands inside; null pen:
  // the brush alone, one pixel short on the right and bottom.
  for (Case c : {Case{PS_SOLID, 1, {2, 2, 12, 10}, 10 * 2 + 6 * 2}, Case{PS_SOLID, 3, {2, 2, 12, 10}, 10 * 8 - 4 * 2},
                 Case{PS_NULL, 1, {2, 2, 11, 9}, 0}}) {
    GdiSurface s(20, 20);
    HPEN pen = CreatePen(c.penStyle, c.width, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(s.DC, pen);
    SelectObject(s.DC, brush);
    Rectangle(s.DC, 2, 2, 12, 10);
    EXPECT_EQ(s.Ink(), c.ink) << c.penStyle << "/" << c.width;
    EXPECT_EQ(s.Count(kRed), c.penPixels) << c.penStyle << "/" << c.width;
    if (c.penStyle != PS_NULL) {
      EXPECT_EQ(s.Px(2 + c.width, 2 + c.width), kBlue);
    }
    SelectObject(s.DC, GetStockObject(BLACK_PEN));
    SelectObject(s.DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

TEST(GdiDraw, LineToOmitsItsLastPixel) {
  struct Case { int x0, y0, x1, y1, count; };
  for (Case c : {Case{1, 5, 9, 5, 8}, Case{5, 1, 5, 9, 8}, Case{9, 5, 1, 5, 8}, Case{5, 9, 5, 1, 8}, Case{1, 1, 9, 9, 8},
                 Case{9, 9, 1, 1, 8}, Case{3, 3, 3, 3, 0}, Case{0, 0, 10, 3, 10}}) {
    GdiSurface s(12, 12);
    MoveToEx(s.DC, c.x0, c.y0, nullptr);
    LineTo(s.DC, c.x1, c.y1);
    EXPECT_EQ(s.Count(kBlack), c.count) << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
    if (c.count) {
      EXPECT_EQ(s.Px(c.x0, c.y0), kBlack);
      EXPECT_EQ(s.Px(c.x1, c.y1), kWhite);
    }
    POINT p;
    GetCurrentPositionEx(s.DC, &p);
    EXPECT_EQ(p, (POINT{c.x1, c.y1}));
  }
}

TEST(GdiDraw, AxisLinesKeepToAClipOfSeveralRectangles) {
  GdiSurface s(20, 20);
  HRGN a = CreateRectRgn(2, 0, 6, 20), b = CreateRectRgn(10, 0, 14, 20);
  CombineRgn(a, a, b, RGN_OR);
  SelectClipRgn(s.DC, a);
  MoveToEx(s.DC, 19, 5, nullptr);
  LineTo(s.DC, 0, 5);
  MoveToEx(s.DC, 3, 19, nullptr);
  LineTo(s.DC, 3, 0);
  EXPECT_EQ(s.Count(kBlack, 0, 5, 20, 6), 8);
  EXPECT_EQ(s.Px(2, 5), kBlack);
  EXPECT_EQ(s.Px(6, 5), kWhite);
  EXPECT_EQ(s.Px(13, 5), kBlack);
  EXPECT_EQ(s.Count(kBlack, 3, 0, 4, 20), 19);  // row 0, its end, is left out
  EXPECT_EQ(s.Px(3, 0), kWhite);
  SelectClipRgn(s.DC, nullptr);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiDraw, SolidAxisLinesGiveThePixelsOfTheStepByStepLine) {
  // A solid line along an axis, copied, is written as one run; the same line
  // masked onto white goes through the step-by-step path and must give the
  // same pixels: ends (the last left out), directions, surface edges, clips
  // of one or several rectangles, origins, pens and kinds of surface.
  constexpr int kMaskPen = 9;  // pen AND surface: on white, the pen's colour
  constexpr int W = 16, H = 12;
  struct Line { int x0, y0, x1, y1; };
  const Line lines[] = {{1, 3, 12, 3},  {12, 4, 1, 4},  {2, 1, 2, 10},   {5, 10, 5, 0},  {3, 6, 4, 6},  {4, 7, 3, 7},
                        {7, 2, 7, 3},   {7, 9, 7, 8},   {-5, 5, 30, 5},  {30, 8, -5, 8}, {9, -4, 9, 20}, {10, 20, 10, -4},
                        {0, 0, 16, 0},  {15, 11, 15, 0}, {-3, -1, 20, -1}, {2, 2, 2, 2}};
  enum TClip { None, OneRect, TwoRects, Rounded };
  struct Pen { UINT style; int width; COLORREF color; bool extended; };
  const Pen pens[] = {{PS_SOLID, 0, kBlack, false},
                      {PS_SOLID, 1, RGB(200, 30, 90), false},
                      {PS_INSIDEFRAME, 1, RGB(10, 120, 250), false},
                      {PS_COSMETIC | PS_SOLID, 1, RGB(0, 160, 0), true}};
  const auto surface = [](int bits, HBITMAP& Bmp, HGDIOBJ& Old) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (bits == 0) {
      Bmp = CreateCompatibleBitmap(dc, W, H);
    } else {
      BITMAPINFO bi{};
      bi.bmiHeader.biWidth = W;
      bi.bmiHeader.biHeight = -H;
      bi.bmiHeader.biBitCount = Word(bits);
      void* data = nullptr;
      Bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &data, nullptr, 0);
    }
    Old = SelectObject(dc, Bmp);
    const RECT all{0, 0, W, H};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return dc;
  };
  for (int bits : {0, 32, 24})
    for (TClip clip : {None, OneRect, TwoRects, Rounded})
      for (const Pen& pen : pens)
        for (bool shifted : {false, true}) {
          HBITMAP runBmp = nullptr, stepBmp = nullptr;
          HGDIOBJ runOld = nullptr, stepOld = nullptr;
          HDC run = surface(bits, runBmp, runOld), step = surface(bits, stepBmp, stepOld);
          ASSERT_NE(runBmp, nullptr);
          ASSERT_NE(stepBmp, nullptr);
          HPEN p = nullptr;
          if (pen.extended) {
            LOGBRUSH lb{BS_SOLID, pen.color, 0};
            p = ExtCreatePen(pen.style, pen.width, &lb, 0, nullptr);
          } else {
            p = CreatePen(int(pen.style), pen.width, pen.color);
          }
          ASSERT_NE(p, nullptr);
          HRGN rgn = nullptr;
          if (clip == OneRect) {
            rgn = CreateRectRgn(3, 2, 11, 9);
          } else if (clip == TwoRects) {
            rgn = CreateRectRgn(0, 0, 4, 12);
            HRGN more = CreateRectRgn(6, 3, 13, 7);
            CombineRgn(rgn, rgn, more, RGN_OR);
            DeleteObject(more);
          } else if (clip == Rounded) {
            rgn = CreateRoundRectRgn(1, 1, 15, 11, 8, 8);
          }
          for (HDC dc : {run, step}) {
            SelectObject(dc, p);
            if (rgn) SelectClipRgn(dc, rgn);
            if (shifted) {
              SetViewportOrgEx(dc, 2, -1, nullptr);
              SetWindowOrgEx(dc, -1, 0, nullptr);
            }
            SetROP2(dc, dc == run ? R2_COPYPEN : kMaskPen);
          }
          for (const Line& l : lines) {
            for (HDC dc : {run, step}) {
              MoveToEx(dc, l.x0, l.y0, nullptr);
              LineTo(dc, l.x1, l.y1);
            }
          }
          // The same lines again as one outline, and a hollow rectangle.
          const POINT outline[] = {{1, 1}, {13, 1}, {13, 9}, {4, 9}, {4, 5}};
          for (HDC dc : {run, step}) {
            Polyline(dc, outline, 5);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, 6, 4, 11, 8);
          }
          const std::string what = std::to_string(bits) + " bits, clip " + std::to_string(int(clip)) + ", pen " +
                                   std::to_string(&pen - pens) + (shifted ? ", shifted" : "");
          for (HDC dc : {run, step}) {
            SelectClipRgn(dc, nullptr);
            SetViewportOrgEx(dc, 0, 0, nullptr);
            SetWindowOrgEx(dc, 0, 0, nullptr);
          }
          int inked = 0, differing = 0;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
              const COLORREF a = GetPixel(run, x, y), b = GetPixel(step, x, y);
              inked += a != kWhite;
              if (a != b && differing++ < 3) ADD_FAILURE() << what << ": pixel " << x << "," << y;
            }
          EXPECT_EQ(differing, 0) << what;
          EXPECT_GT(inked, 20) << what;
          for (HDC dc : {run, step}) {
            SelectObject(dc, GetStockObject(BLACK_PEN));
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
            SelectObject(dc, dc == run ? runOld : stepOld);
            DeleteDC(dc);
          }
          for (HGDIOBJ o : {HGDIOBJ(p), HGDIOBJ(rgn), HGDIOBJ(runBmp), HGDIOBJ(stepBmp)})
            if (o) DeleteObject(o);
        }
}

TEST(GdiDraw, StyledAndAlternatePens) {
  GdiSurface s(40, 4);
  SetBkMode(s.DC, TRANSPARENT);
  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  HPEN alt = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  ASSERT_NE(alt, nullptr);
  SelectObject(s.DC, alt);
  MoveToEx(s.DC, 0, 1, nullptr);
  LineTo(s.DC, 20, 1);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(s.Px(x, 1), x % 2 ? kWhite : kBlack) << x;
  HPEN dot = CreatePen(PS_DOT, 1, kRed);
  SelectObject(s.DC, dot);
  MoveToEx(s.DC, 0, 2, nullptr);
  LineTo(s.DC, 12, 2);
  EXPECT_EQ(s.Count(kRed, 0, 2, 12, 3), 6);
  // Opaque background fills the gaps with the background colour.
  SetBkMode(s.DC, OPAQUE);
  SetBkColor(s.DC, kBlue);
  MoveToEx(s.DC, 0, 3, nullptr);
  LineTo(s.DC, 12, 3);
  EXPECT_EQ(s.Count(kBlue, 0, 3, 12, 4), 6);
  // A cosmetic pen wider than one pixel is refused.
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC, 2, &lb, 0, nullptr), nullptr);
  SelectObject(s.DC, GetStockObject(BLACK_PEN));
  DeleteObject(alt);
  DeleteObject(dot);
}

TEST(GdiDraw, FilledShapesExcludeRightAndBottomEdge) {
  GdiSurface s(30, 30);
  SelectObject(s.DC, GetStockObject(NULL_PEN));
  SelectObject(s.DC, GetStockObject(BLACK_BRUSH));
  POINT tri[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  Polygon(s.DC, tri, 4);
  EXPECT_EQ(s.Ink(), (RECT{2, 2, 12, 12}));
  s.Clear(kWhite);
  SelectObject(s.DC, GetStockObject(BLACK_PEN));
  Ellipse(s.DC, 5, 5, 25, 15);
  EXPECT_EQ(s.Ink(), (RECT{5, 5, 25, 15}));
  s.Clear(kWhite);
  RoundRect(s.DC, 3, 4, 23, 20, 6, 6);
  EXPECT_EQ(s.Ink(), (RECT{3, 4, 23, 20}));
  EXPECT_EQ(s.Px(3, 4), kWhite);  // the corner is rounded off
  EXPECT_EQ(s.Px(13, 4), kBlack);
}

TEST(GdiDraw, ClippingRegionsAndSavedStates) {
  GdiSurface s(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 40};
  int level = SaveDC(s.DC);
  EXPECT_EQ(IntersectClipRect(s.DC, 5, 5, 20, 20), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(s.DC, 10, 10, 15, 15), COMPLEXREGION);
  FillRect(s.DC, &all, red);
  EXPECT_EQ(s.Count(kRed), 15 * 15 - 5 * 5);
  EXPECT_EQ(s.Px(12, 12), kWhite);
  RECT box;
  EXPECT_EQ(GetClipBox(s.DC, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{5, 5, 20, 20}));
  ASSERT_TRUE(RestoreDC(s.DC, level));
  EXPECT_FALSE(RestoreDC(s.DC, level));  // already popped
  s.Clear(kWhite);
  // Round-rectangle region: corners stay out, the middle is in.
  HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
  EXPECT_TRUE(PtInRegion(rr, 10, 0));
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_FALSE(PtInRegion(rr, 20, 10));
  HRGN rect = CreateRectRgn(10, 10, 30, 30);
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, rr, rect, RGN_OR), COMPLEXREGION);
  SelectClipRgn(s.DC, both);
  FillRect(s.DC, &all, red);
  EXPECT_EQ(s.Px(0, 0), kWhite);
  EXPECT_EQ(s.Px(10, 1), kRed);
  EXPECT_EQ(s.Px(29, 29), kRed);
  EXPECT_EQ(s.Px(30, 30), kWhite);
  // Drawing outside the clip reads back as invalid pixels only for the DC.
  SelectClipRgn(s.DC, nullptr);
  EXPECT_EQ(s.Px(30, 30), kWhite);
  for (HGDIOBJ o : {HGDIOBJ(rr), HGDIOBJ(rect), HGDIOBJ(both), HGDIOBJ(red)}) DeleteObject(o);
}

TEST(GdiDraw, SolidFillsOnEveryKindOfSurface) {
  // Solid fills (brushes, bands in one call) inside a clip
  // of two rectangles, on 32-bit, premultiplied 32-bit and 24-bit surfaces;
  // a raster operation other than a copy still combines with what is there.
  for (int bits : {0, 32, 24}) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = nullptr;
    if (bits == 0) {
      bmp = CreateCompatibleBitmap(dc, 20, 10);
    } else {
      BITMAPINFO bi{};
      bi.bmiHeader.biWidth = 20;
      bi.bmiHeader.biHeight = -10;
      bi.bmiHeader.biBitCount = Word(bits);
      void* data = nullptr;
      bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &data, nullptr, 0);
    }
    ASSERT_NE(bmp, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    const RECT all{0, 0, 20, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRGN clip = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(15, 0, 20, 10);
    CombineRgn(clip, clip, right, RGN_OR);
    SelectClipRgn(dc, clip);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT top{0, 0, 20, 3};
    FillRect(dc, &top, red);
    HBRUSH blue = CreateSolidBrush(kBlue);
    const RECT middle{0, 3, 20, 5};
    FillRect(dc, &middle, blue);
    const RECT bands[] = {{0, 5, 20, 6}, {0, 6, 20, 7}};
    const COLORREF colors[] = {RGB(1, 2, 3), RGB(250, 251, 252)};
    ASSERT_TRUE(FillSolidRects(dc, bands, colors, 2));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, red);
    SetROP2(dc, R2_XORPEN);
    Rectangle(dc, 0, 7, 21, 11);  // white xor red
    SelectClipRgn(dc, nullptr);
    struct Probe { int x, y; COLORREF c; };
    for (Probe p : {Probe{0, 0, kRed}, Probe{4, 2, kRed}, Probe{5, 1, kWhite}, Probe{14, 2, kWhite}, Probe{15, 0, kRed},
                    Probe{19, 4, kBlue}, Probe{10, 4, kWhite}, Probe{2, 5, RGB(1, 2, 3)}, Probe{17, 6, RGB(250, 251, 252)},
                    Probe{9, 6, kWhite}, Probe{3, 8, RGB(0, 255, 255)}, Probe{16, 9, RGB(0, 255, 255)}, Probe{7, 8, kWhite}})
      EXPECT_EQ(GetPixel(dc, p.x, p.y), p.c) << bits << ": " << p.x << "," << p.y;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, old);
    for (HGDIOBJ o : {HGDIOBJ(clip), HGDIOBJ(right), HGDIOBJ(red), HGDIOBJ(blue), HGDIOBJ(bmp)}) DeleteObject(o);
    DeleteDC(dc);
  }
}

TEST(GdiDraw, SideBySideBandsInOneCallFillAsOneByOne) {
  // Bands in one call against the same bands one call each, under a clip of
  // two parts and a shifted origin: overlapping bands (the later shows),
  // bands past the edges, bands with a gap between them, bands of two heights.
  struct Case { std::vector<RECT> bands; };
  const Case cases[] = {
      {{{0, 2, 7, 12}, {6, 2, 13, 12}, {12, 2, 30, 12}}},
      {{{-5, -3, 4, 20}, {4, -3, 9, 20}, {2, -3, 6, 20}, {9, -3, 40, 20}}},
      {{{0, 1, 5, 9}, {7, 1, 12, 9}, {12, 1, 20, 9}}},
      {{{0, 1, 5, 9}, {5, 0, 12, 9}}},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const std::vector<RECT>& bands = cases[k].bands;
    std::vector<COLORREF> colors;
    for (int i = 0; i < int(bands.size()); ++i) colors.push_back(RGB(30 * i + 10, 200 - 20 * i, 7 * i));
    GdiSurface together(24, 16), apart(24, 16);
    for (GdiSurface* s : {&together, &apart}) {
      s->Clear(kWhite);
      SetViewportOrgEx(s->DC, 2, 1, nullptr);
      HRGN clip = CreateRectRgn(0, 0, 9, 16), right = CreateRectRgn(11, 3, 24, 10);
      CombineRgn(clip, clip, right, RGN_OR);
      SelectClipRgn(s->DC, clip);
      DeleteObject(clip);
      DeleteObject(right);
    }
    ASSERT_TRUE(FillSolidRects(together.DC, bands.data(), colors.data(), int(bands.size())));
    for (std::size_t i = 0; i < bands.size(); ++i) ASSERT_TRUE(FillSolidRects(apart.DC, &bands[i], &colors[i], 1));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) EXPECT_EQ(together.Px(x, y), apart.Px(x, y)) << k << ": " << x << "," << y;
    EXPECT_NE(together.Px(4, 5), kWhite) << k;
    EXPECT_EQ(together.Px(12, 1), kWhite) << k;  // outside the clip
  }
}

TEST(GdiDraw, SolidFillsOfRectanglesFarPastTheSurfaceFillWhatTheyCover) {
  // Rectangles reaching far past every edge (an application's "everything"),
  // under shifted origins: the part on the surface is filled, nothing
  // overflows, and the bands in one call do alike.
  struct Case { RECT r; POINT viewport; };
  const Case cases[] = {
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {3, 4}},
      {{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30}, {-7, 5}},
      {{INT_MAX - 5, 0, INT_MAX, 10}, {-INT_MAX + 2, 0}},
  };
  for (const Case& c : cases) {
    for (const bool bands : {false, true}) {
      GdiSurface s(12, 12);
      SetViewportOrgEx(s.DC, c.viewport.X, c.viewport.Y, nullptr);
      HBRUSH red = CreateSolidBrush(kRed);
      if (bands) {
        const COLORREF color = kRed;
        ASSERT_TRUE(FillSolidRects(s.DC, &c.r, &color, 1));
      } else {
        FillRect(s.DC, &c.r, red);
      }
      DeleteObject(red);
      EXPECT_GT(s.Count(kRed), 0) << c.r.Left << " " << c.viewport.X << " " << bands;
    }
  }
}

TEST(GdiDraw, WindowAndViewportOriginsShiftDrawingAndClips) {
  GdiSurface s(40, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  SetViewportOrgEx(s.DC, 10, 10, nullptr);
  SetWindowOrgEx(s.DC, 2, 0, nullptr);
  RECT r{2, 0, 7, 5};  // logical; device (10,10)-(15,15)
  FillRect(s.DC, &r, red);
  EXPECT_EQ(s.Count(kRed), 25);
  IntersectClipRect(s.DC, 2, 0, 4, 2);  // logical too
  SetViewportOrgEx(s.DC, 0, 0, nullptr);
  SetWindowOrgEx(s.DC, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(s.DC, 10, 10), kRed);
  EXPECT_EQ(GetPixel(s.DC, 0, 0), CLR_INVALID);  // outside the clip
  DeleteObject(red);
}

TEST(GdiDraw, FocusRectIsDottedXor) {
  GdiSurface s(20, 20);
  RECT r{2, 2, 12, 8};
  DrawFocusRect(s.DC, &r);
  int black = s.Count(kBlack);
  EXPECT_GT(black, 10);
  EXPECT_EQ(s.Ink(), (RECT{2, 2, 12, 8}));
  EXPECT_NE(s.Px(2, 2), s.Px(3, 2));  // every other pixel
  EXPECT_EQ(s.Count(kBlack, 3, 3, 11, 7), 0);
  DrawFocusRect(s.DC, &r);
  EXPECT_EQ(s.Count(kBlack), 0);
}

TEST(GdiDraw, PathsArcsAndEdges) {
  GdiSurface s(30, 30);
  // A path is built silently, then stroked with the alternate pen.
  LOGBRUSH lb{BS_SOLID, kBlack, 0};
  HPEN alt = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  HGDIOBJ old = SelectObject(s.DC, alt);
  ASSERT_TRUE(BeginPath(s.DC));
  MoveToEx(s.DC, 2, 2, nullptr);
  LineTo(s.DC, 12, 2);
  LineTo(s.DC, 12, 12);
  CloseFigure(s.DC);
  EndPath(s.DC);
  EXPECT_EQ(s.Count(kBlack), 0);
  ASSERT_TRUE(StrokePath(s.DC));
  EXPECT_GT(s.Count(kBlack), 8);
  EXPECT_EQ(s.Px(2, 2), kBlack);
  EXPECT_EQ(s.Px(3, 2), kWhite);
  EXPECT_FALSE(StrokePath(s.DC));  // the path is used up
  SelectObject(s.DC, old);
  DeleteObject(alt);
  // FillPath fills the closed figure with the brush.
  s.Clear(kWhite);
  SelectObject(s.DC, GetStockObject(BLACK_BRUSH));
  BeginPath(s.DC);
  Rectangle(s.DC, 5, 5, 15, 15);
  EndPath(s.DC);
  FillPath(s.DC);
  EXPECT_EQ(s.Ink(), (RECT{5, 5, 15, 15}));
  SelectObject(s.DC, GetStockObject(WHITE_BRUSH));
  // Arcs run counter-clockwise from the first ray to the second: from the
  // right to the top is the upper-right quarter only.
  s.Clear(kWhite);
  Arc(s.DC, 0, 0, 21, 21, 30, 10, 10, -10);
  RECT ink = s.Ink();
  EXPECT_GE(ink.Left, 9);
  EXPECT_LE(ink.Bottom, 12);
  // Swapped rays: the other three quarters.
  s.Clear(kWhite);
  Arc(s.DC, 0, 0, 21, 21, 10, -10, 30, 10);
  EXPECT_EQ(s.Ink().Left, 0);
  EXPECT_GE(s.Ink().Bottom, 19);
  // Raised edge: light top-left, dark bottom-right, rectangle adjusted.
  s.Clear(kWhite);
  RECT e{2, 2, 12, 12};
  DrawEdge(s.DC, &e, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(e, (RECT{4, 4, 10, 10}));
  EXPECT_EQ(s.Px(2, 5), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.Px(11, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.Px(3, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(s.Px(10, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetDeviceCaps(s.DC, LOGPIXELSX), 96);
}

struct RopCase { DWORD rop; COLORREF expect; };

TEST(GdiBlit, RasterOperationsCombineSourceAndDestination) {
  const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0x3C, 0x3C, 0xAA);
  for (RopCase c : {RopCase{SRCCOPY, src}, RopCase{SRCPAINT, RGB(0xFC, 0x3F, 0xFF)}, RopCase{SRCAND, RGB(0x30, 0x0C, 0x00)},
                    RopCase{SRCINVERT, RGB(0xCC, 0x33, 0xFF)}, RopCase{NOTSRCCOPY, RGB(0x0F, 0xF0, 0xAA)},
                    RopCase{DSTINVERT, RGB(0xC3, 0xC3, 0x55)}, RopCase{BLACKNESS, kBlack}, RopCase{WHITENESS, kWhite}}) {
    GdiSurface a(8, 8), b(8, 8);
    a.Clear(src);
    b.Clear(dst);
    ASSERT_TRUE(BitBlt(b.DC, 2, 2, 4, 4, a.DC, 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(b.Px(2, 2), c.expect) << std::hex << c.rop;
    EXPECT_EQ(b.Px(5, 5), c.expect) << std::hex << c.rop;
    EXPECT_EQ(b.Px(1, 1), dst);
    EXPECT_EQ(b.Px(6, 6), dst);
  }
}

TEST(GdiBlit, PatCopyStretchAndClip) {
  GdiSurface a(4, 4), b(16, 16);
  a.Clear(kRed);
  SetPixel(a.DC, 0, 0, kBlue);
  // 2x nearest-pixel stretch: the blue source pixel becomes a 2x2 block.
  ASSERT_TRUE(StretchBlt(b.DC, 0, 0, 8, 8, a.DC, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(b.Count(kBlue), 4);
  EXPECT_EQ(b.Count(kRed), 60);
  // Mirrored: the blue block lands on the right.
  b.Clear(kWhite);
  StretchBlt(b.DC, 8, 0, -8, 8, a.DC, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(b.Px(7, 0), kBlue);
  EXPECT_EQ(b.Px(0, 0), kRed);
  // PATCOPY paints the brush, clipped.
  b.Clear(kWhite);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(b.DC, green);
  IntersectClipRect(b.DC, 0, 0, 3, 3);
  PatBlt(b.DC, 0, 0, 16, 16, PATCOPY);
  EXPECT_EQ(b.Count(RGB(0, 255, 0)), 9);
  BitBlt(b.DC, 0, 0, 16, 16, a.DC, 0, 0, SRCCOPY);
  EXPECT_EQ(b.Count(kWhite), 256 - 9);
  SelectObject(b.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(green);
}

TEST(GdiBlit, ACopyReadsItsSourceInPlaceAsACopyOutWould) {
  // A plain copy from another surface reads the source where it lies; one
  // whose source reaches past its surface takes the pixels out first (black
  // beyond). Both give the same pixels, whatever the source's kind and origin.
  struct Kind { int bits; bool dib; };
  for (Kind k : {Kind{32, false}, Kind{32, true}, Kind{24, true}}) {
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP bmp = nullptr;
    if (k.dib) {
      BITMAPINFO bi{};
      bi.bmiHeader.biWidth = 6;
      bi.bmiHeader.biHeight = -5;
      bi.bmiHeader.biBitCount = Word(k.bits);
      void* bits = nullptr;
      bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    } else {
      bmp = CreateCompatibleBitmap(src, 6, 5);
    }
    ASSERT_NE(bmp, nullptr);
    HGDIOBJ old = SelectObject(src, bmp);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) SetPixel(src, x, y, RGB(40 * x, 50 * y, 255 - 30 * x));
    SetViewportOrgEx(src, 1, 1, nullptr);  // source (0, 0) is device (1, 1)
    GdiSurface inPlace(10, 10), copiedOut(10, 10);
    SetWindowOrgEx(inPlace.DC, -2, 0, nullptr);
    SetWindowOrgEx(copiedOut.DC, -2, 0, nullptr);
    ASSERT_TRUE(BitBlt(inPlace.DC, 1, 2, 5, 3, src, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(copiedOut.DC, 1, 2, 6, 3, src, 0, 0, SRCCOPY));  // one column past the source's edge
    EXPECT_EQ(inPlace.Px(3, 2), RGB(40, 50, 225)) << k.bits;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(inPlace.Px(x, y), copiedOut.Px(x, y)) << k.bits << " " << x << "," << y;
    EXPECT_EQ(copiedOut.Px(8, 3), kBlack) << k.bits;
    // Read in place under a clip: only the clip's pixels change.
    GdiSurface clipped(10, 10);
    clipped.Clear(kWhite);
    SetWindowOrgEx(clipped.DC, -2, 0, nullptr);
    IntersectClipRect(clipped.DC, 2, 2, 4, 4);  // device columns 4 and 5, rows 2 and 3
    ASSERT_TRUE(BitBlt(clipped.DC, 1, 2, 5, 3, src, 0, 0, SRCCOPY));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= 4 && x < 6 && y >= 2 && y < 4;
        EXPECT_EQ(clipped.Px(x, y), inside ? inPlace.Px(x, y) : kWhite) << k.bits << " " << x << "," << y;
      }
    SelectObject(src, old);
    DeleteObject(bmp);
    DeleteDC(src);
  }
  // A copy onto its own surface that overlaps its source.
  GdiSurface s(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(s.DC, x, 0, RGB(x, 0, 0));
  ASSERT_TRUE(BitBlt(s.DC, 1, 0, 5, 1, s.DC, 0, 0, SRCCOPY));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(s.Px(x, 0), RGB(x - 1, 0, 0)) << x;
}

// A stretch to the source's own size is a plain copy, mirrored or not as
// its signs say, onto another surface or its own.
TEST(GdiBlit, StretchAtOwnSizeCopiesAsBitBlt) {
  GdiSurface a(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(a.DC, x, y, RGB(40 * x, 50 * y, 255 - 30 * x));
  GdiSurface stretched(10, 10), copied(10, 10);
  SetWindowOrgEx(stretched.DC, -2, 0, nullptr);
  SetWindowOrgEx(copied.DC, -2, 0, nullptr);
  ASSERT_TRUE(StretchBlt(stretched.DC, 1, 2, 5, 3, a.DC, 1, 1, 5, 3, SRCCOPY));
  ASSERT_TRUE(BitBlt(copied.DC, 1, 2, 5, 3, a.DC, 1, 1, SRCCOPY));
  EXPECT_EQ(stretched.Px(3, 2), RGB(40, 50, 225));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(stretched.Px(x, y), copied.Px(x, y)) << x << "," << y;
  // Both sizes negative: the same pixels, mirrored both ways.
  GdiSurface mirrored(6, 5);
  ASSERT_TRUE(StretchBlt(mirrored.DC, 6, 5, -6, -5, a.DC, 0, 0, 6, 5, SRCCOPY));
  EXPECT_EQ(mirrored.Px(0, 0), a.Px(5, 4));
  EXPECT_EQ(mirrored.Px(5, 4), a.Px(0, 0));
  // Onto its own surface, overlapping its source.
  GdiSurface s(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(s.DC, x, 0, RGB(x, 0, 0));
  ASSERT_TRUE(StretchBlt(s.DC, 1, 0, 5, 1, s.DC, 0, 0, 5, 1, SRCCOPY));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(s.Px(x, 0), RGB(x - 1, 0, 0)) << x;
}

TEST(GdiBlit, TransparentAndAlphaBlend) {
  GdiSurface a(4, 4), b(8, 8);
  a.Clear(RGB(255, 0, 255));
  SetPixel(a.DC, 1, 1, kBlue);
  b.Clear(kWhite);
  ASSERT_TRUE(TransparentBlt(b.DC, 0, 0, 4, 4, a.DC, 0, 0, 4, 4, RGB(255, 0, 255)));
  EXPECT_EQ(b.Count(kWhite), 64 - 1);
  EXPECT_EQ(b.Px(1, 1), kBlue);
  // Source rectangle outside its surface is refused.
  EXPECT_FALSE(TransparentBlt(b.DC, 0, 0, 4, 4, a.DC, 2, 2, 4, 4, 0));

  // Constant alpha over an opaque source: an even mix.
  a.Clear(kBlack);
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(b.DC, 0, 0, 4, 4, a.DC, 0, 0, 4, 4, half));
  COLORREF mixed = b.Px(0, 0);
  EXPECT_NEAR(GetRValue(mixed), 127, 2);

  // Per-pixel premultiplied alpha from a 32-bit DIB section.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0x00000000;  // fully transparent
  px[1] = 0xFF0000FF;  // opaque blue
  HDC src = CreateCompatibleDC(nullptr);
  SelectObject(src, dib);
  b.Clear(kWhite);
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(b.DC, 0, 0, 2, 1, src, 0, 0, 2, 1, perPixel));
  EXPECT_EQ(b.Px(0, 0), kWhite);
  EXPECT_EQ(b.Px(1, 0), kBlue);
  DeleteDC(src);
  DeleteObject(dib);
}

TEST(GdiBlit, DibRowsRoundTripBottomUp) {
  GdiSurface s(3, 2);
  SetPixel(s.DC, 0, 0, kRed);  // top-left
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 3;
  bi.bmiHeader.biHeight = 2;  // bottom-up
  bi.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> rows(2 * 12);
  ASSERT_EQ(GetDIBits(s.DC, s.Bmp, 0, 2, rows.data(), &bi, DIB_RGB_COLORS), 2);
  // Bottom-up: the top row is the second row of the buffer, blue-green-red.
  EXPECT_EQ(rows[12 + 2], 255);
  EXPECT_EQ(rows[12 + 0], 0);
  EXPECT_EQ(rows[2], 255);  // white bottom row
  GdiSurface t(6, 4);
  ASSERT_EQ(StretchDIBits(t.DC, 0, 0, 6, 4, 0, 0, 3, 2, rows.data(), &bi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(t.Count(kRed), 4);
  EXPECT_EQ(t.Px(1, 1), kRed);
  // A hostile source size is refused rather than allocated.
  EXPECT_EQ(StretchDIBits(t.DC, 0, 0, 6, 4, 0, 0, 30000, 30000, rows.data(), &bi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(t.DC, 0, 0, 6, 4, 0, 0, 3, 2, rows.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GdiObjects, StaleAndForeignHandlesAreRefused) {
  GdiSurface s(4, 4);
  HBRUSH b = CreateSolidBrush(kRed);
  SelectObject(s.DC, b);
  EXPECT_TRUE(DeleteObject(b));
  // Still selected: the DC keeps drawing with it safely.
  PatBlt(s.DC, 0, 0, 4, 4, PATCOPY);
  EXPECT_EQ(s.Px(0, 0), kRed);
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_EQ(SelectObject(s.DC, b), nullptr);
  int local = 0;
  EXPECT_EQ(SelectObject(s.DC, reinterpret_cast<HGDIOBJ>(&local)), nullptr);
  EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(&local), 0, 0), CLR_INVALID);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  // Stock objects survive DeleteObject; hostile sizes are refused.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_NE(SelectObject(s.DC, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(s.DC, 100000, 100000), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(s.DC, 0, 10), nullptr);
  // A bitmap cannot be selected into two DCs at once.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, s.Bmp), nullptr);
  DeleteDC(other);
}

}  // namespace
