// What a glow button's face shows at its edges: the focus frame (a solid
// frame one pixel inside the face and a dotted grey one two pixels inside,
// the same distance from every edge; a focus colour of clNone draws no solid
// frame), and an image-list glyph drawn through GDI+ for glass, which keeps
// every colour of the glyph: only what the list leaves out is see-through.
#include <algorithm>

#include "GlowButtonFixture.h"
#include "controls/GlowButtonPainter.h"
#include "foundation/gdiplus/GPGraphics.h"
#include "platform/vcl/ImgList.h"

namespace glow_face_edges_test {

using GlowFaceEdges = GlowButtonTest;

struct TFrameSpan {
  int First = -1, Last = -1;
};

// The first and last positions along a row (or a column) of the grab whose
// colour is near C.
TFrameSpan Span(TBitmap* Bmp, bool Row, int At, TColor C, int Tol) {
  TFrameSpan s;
  const int n = Row ? Bmp->Width() : Bmp->Height();
  for (int i = 0; i < n; ++i) {
    const TColor p = Row ? Bmp->Canvas()->Pixels(i, At) : Bmp->Canvas()->Pixels(At, i);
    bool near = true;
    for (int k = 0; k < 24; k += 8) {
      const int d = int((DWORD(p) >> k) & 0xFF) - int((DWORD(C) >> k) & 0xFF);
      if (d > Tol || d < -Tol) near = false;
    }
    if (!near) continue;
    if (s.First < 0) s.First = i;
    s.Last = i;
  }
  return s;
}

TEST_F(GlowFaceEdges, BothFocusFramesKeepTheSameDistanceFromEveryEdge) {
  struct Case {
    int W, H;
  } const cases[] = {{100, 41}, {60, 24}, {150, 62}};
  for (const Case& c : cases) {
    auto* b = AddButton(Rect(10, 10, 10 + c.W, 10 + c.H));
    b->SetComponentStyle(tsOffice2019White);  // a flat white face
    b->Appearance()->SetBorderColorFocused(0xFF0000);
    GlowSpeed = 0;
    ShowForm();
    testinput::MouseMove(Form.get(), {390, 190});
    b->SetFocus();
    PumpPending();
    testinput::PaintPending();
    auto bmp = testinput::Grab(b);
    ASSERT_EQ(bmp->Width(), c.W);
    // The solid frame: one pixel inside the face on the left and the top.
    const TFrameSpan row = Span(bmp.get(), true, c.H / 2, 0xFF0000, 90);
    const TFrameSpan col = Span(bmp.get(), false, c.W / 2, 0xFF0000, 90);
    EXPECT_EQ(row.First, 1) << c.W << " x " << c.H;
    EXPECT_EQ(col.First, 1) << c.W << " x " << c.H;
    EXPECT_EQ(c.W - 1 - row.Last, row.First) << c.W << " x " << c.H << ": the right side stands elsewhere";
    EXPECT_EQ(c.H - 1 - col.Last, col.First) << c.W << " x " << c.H << ": the bottom side stands elsewhere";
    // The dotted frame, two pixels inside: over a few rows and columns, as
    // a dot may miss any one of them.
    TFrameSpan dots{1 << 20, -1}, vdots{1 << 20, -1};
    for (int d = -3; d <= 3; ++d) {
      const TFrameSpan r = Span(bmp.get(), true, c.H / 2 + d, 0x808080, 40);
      const TFrameSpan v = Span(bmp.get(), false, c.W / 2 + d, 0x808080, 40);
      if (r.First >= 0) dots = {std::min(dots.First, r.First), std::max(dots.Last, r.Last)};
      if (v.First >= 0) vdots = {std::min(vdots.First, v.First), std::max(vdots.Last, v.Last)};
    }
    ASSERT_GE(dots.Last, 0);
    ASSERT_GE(vdots.Last, 0);
    EXPECT_EQ(dots.First, 2);
    EXPECT_EQ(c.W - 1 - dots.Last, dots.First) << c.W << " x " << c.H << ": the dotted right side";
    EXPECT_EQ(c.H - 1 - vdots.Last, vdots.First) << c.W << " x " << c.H << ": the dotted bottom side";
    delete b;
  }
}

TEST_F(GlowFaceEdges, NoFocusColourDrawsNoSolidFocusFrame) {
  auto* b = AddButton(Rect(10, 10, 110, 51));
  b->SetComponentStyle(tsOffice2019White);
  b->Appearance()->SetColor(0x0000FF);  // a red face
  b->Appearance()->SetColorTo(clNone);
  b->Appearance()->SetColorMirror(0x0000FF);
  b->Appearance()->SetColorMirrorTo(clNone);
  b->Appearance()->SetBorderColorFocused(clNone);
  GlowSpeed = 0;
  ShowForm();
  testinput::MouseMove(Form.get(), {390, 190});
  b->SetFocus();
  PumpPending();
  testinput::PaintPending();
  auto bmp = testinput::Grab(b);
  const TColor face = bmp->Canvas()->Pixels(50, 20);
  ASSERT_TRUE(Near(face, 0x0000FF, 60)) << std::hex << face;
  // Inside the border the face is red up to the dotted frame.
  const TColor p = bmp->Canvas()->Pixels(1, 20);
  EXPECT_TRUE(Near(p, 0x0000FF, 60)) << std::hex << p;
  const TColor q = bmp->Canvas()->Pixels(50, 1);
  EXPECT_TRUE(Near(q, 0x0000FF, 60)) << std::hex << q;
}

// A masked list (its key colour made see-through as the glyph is added): a
// glyph with a black, a white and a red part on the key colour. On glass the
// glyph goes through GDI+; every pixel the list shows keeps its colour, and
// only the key colour lets the green under it through.
TEST_F(GlowFaceEdges, OnGlassAMaskedGlyphKeepsEveryColourItShows) {
  struct Case {
    const char* What;
    TColorDepth Depth;
    bool Enabled;
  } const cases[] = {{"24-bit, enabled", cd24Bit, true},
                     {"24-bit, disabled", cd24Bit, false},
                     {"32-bit, enabled", cd32Bit, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TImageList list(nullptr, 16, 16);
    list.SetColorDepth(c.Depth);
    TBitmap glyph(16, 16);
    glyph.SetPixelFormat(pf24bit);
    TCanvas* gc = glyph.Canvas();
    gc->Brush()->SetColor(0xFF00FF);
    gc->FillRect(TRect{0, 0, 16, 16});
    gc->Brush()->SetColor(0x000000);
    gc->FillRect(TRect{2, 2, 7, 7});
    gc->Brush()->SetColor(0xFFFFFF);
    gc->FillRect(TRect{2, 9, 7, 14});
    gc->Brush()->SetColor(0x0000FF);
    gc->FillRect(TRect{9, 2, 14, 14});
    ASSERT_EQ(list.AddMasked(&glyph, 0xFF00FF), 0);
    TBitmap target(40, 40);
    target.SetPixelFormat(pf24bit);
    target.Canvas()->Brush()->SetColor(0x00FF00);
    target.Canvas()->FillRect(TRect{0, 0, 40, 40});
    {
      gdiplus::TGPGraphics g(target.Canvas()->Handle());
      glowpaint::DrawImageListImage(&g, TPoint{10, 10}, &list, c.Enabled, 0);
    }
    const TColor black = target.Canvas()->Pixels(10 + 4, 10 + 4);
    const TColor white = target.Canvas()->Pixels(10 + 4, 10 + 11);
    const TColor red = target.Canvas()->Pixels(10 + 11, 10 + 8);
    const TColor outside = target.Canvas()->Pixels(10 + 0, 10 + 15);
    EXPECT_TRUE(Near(black, 0x000000, 30)) << std::hex << black << ": the glyph's black part is see-through";
    EXPECT_TRUE(Near(white, 0xFFFFFF, 30)) << std::hex << white << ": the glyph's white part is see-through";
    if (c.Enabled) {
      EXPECT_TRUE(Near(red, 0x0000FF, 30)) << std::hex << red;
    }
    EXPECT_TRUE(Near(outside, 0x00FF00, 10)) << std::hex << outside << ": the key colour shows";
  }
}

}  // namespace glow_face_edges_test
