/*
 * Paints the toolbar's button faces and its caption-button glyphs. DrawVistaButtonFace and
 * DrawGlowButtonFace first lay down a background of two halves, each solid or gradient, then a
 * border and an optional focus frame. They then pack caption, picture or image-list image and
 * drop-down settings into a TFaceContent for DrawFaceContent, which splits the face into content
 * and drop-down areas and places each piece. The close, maximize, restore, minimize and menu-arrow
 * glyphs draw with the canvas pen set by PreparePen and sized from the rectangle and Scale by
 * GlyphSize. gsOffice2019 has its own thin-line shapes. Pens, borders and solid fills given clNone
 * are skipped rather than painted.
 */
#include "toolbar/ToolBarFaces.h"

#include <algorithm>
#include <memory>

#include "foundation/pictures/GDIPPicture.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/ImgList.h"
#include "toolbar/ToolBarText.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

using namespace gdiplus;

namespace {

// Turns a scaled pixel measure into a whole pixel count, e.g. 14 * 1.5 = 21.
Integer GlyphRound(double v) { return Integer(Round(v)); }

// A 1-px line in the opaque colour C; the pen is freed when the function returns.
void FaceLine(TGPGraphics* G, TColor C, Single X1, Single Y1, Single X2, Single Y2) {
  TGPPen pen(ColorToARGB(C), 1);
  G->DrawLine(&pen, X1, Y1, X2, Y2);
}

// The left separator of inner and last buttons.
void LeftSeparator(TGPGraphics* G, TColor C, Integer X, Integer Y, Integer H, bool Hot) {
  // Hot: the full height in C adjusted by -5. Otherwise: clWhite adjusted by -10, 2 px shorter at
  // each end, so a cold button shows a lighter, inset divider.
  if (Hot)
    FaceLine(G, AdjustColor(C, -5), Single(X), Single(Y), Single(X), Single(Y + H));
  else
    FaceLine(G, AdjustColor(clWhite, -10), Single(X), Single(Y + 2), Single(X), Single(Y + H - 2));
}

// GDI's LineTo leaves out its end point, so a line to x + 5 lights x through x + 4; the glyph
// coordinates below count on this.
void GlyphLine(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

// Glyph size: the smaller side less 6 px, capped at 18 px unless Uncapped.
Integer GlyphSize(const TRect& R, bool Uncapped, Single s) {
  // Example: a 24 x 20 rectangle at Scale 1 gives 20 - 6 = 14, under the cap of 18. At Scale 2, a
  // 48 x 40 rectangle gives 28 against a cap of 36. A rectangle smaller than 6 * Scale gives a
  // negative size.
  const Integer e = std::min(R.Right - R.Left, R.Bottom - R.Top) - GlyphRound(6 * s);
  return Uncapped ? e : std::min(e, GlyphRound(18 * s));
}

// Returns false on a nil canvas or clNone, so glyph routines draw nothing. Otherwise the colour
// and width stay on the canvas pen after the call.
bool PreparePen(TCanvas* Canvas, TColor Color, Integer Width) {
  if (Canvas == nullptr || Color == clNone) return false;
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetWidth(Width);
  return true;
}

}  // namespace

// Uses Graphics when given. Otherwise it makes an anti-aliased graphics on Canvas's handle, which
// the unique_ptr frees on return. With both nil it paints nothing.
void FillButtonHalf(TCanvas* Canvas, TGPGraphics* Graphics, const TRect& R, TColor C1, TColor C2,
                    TGDIPGradient Kind, bool Upper) {
  std::unique_ptr<TGPGraphics> own;
  if (Graphics == nullptr) {
    if (Canvas == nullptr) return;
    own = std::make_unique<TGPGraphics>(Canvas->Handle());
    own->SetSmoothingMode(SmoothingModeAntiAlias);
    Graphics = own.get();
  }
  // The glow button's half fills exactly R by its width and height.
  glowpaint::FillButtonHalf(Graphics, R, C1, C2, Kind, Upper);
}

// Fills R as an upper button half with a ggVertical gradient from ColorFrom to ColorTo.
void FillVerticalGradient(TGPGraphics* Graphics, TCanvas* Canvas, TColor ColorFrom, TColor ColorTo, const TRect& R,
                          bool /*Horizontal*/) {
  FillButtonHalf(Canvas, Graphics, R, ColorFrom, ColorTo, ggVertical, true);
}

// A closed outline through DrawRoundRect with an opaque 1-px pen; Radius 0 gives square corners.
void DrawButtonBorder(TGPGraphics* Graphics, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                      Integer Radius) {
  if (Graphics == nullptr || Color == clNone) return;
  TGPPen pen(ColorToARGB(Color), 1);
  DrawRoundRect(Graphics, &pen, Single(X), Single(Y), Single(W), Single(H), Single(Radius));
}

// Same outline as DrawButtonBorder, but with a dotted pen.
void DrawFocusBorder(TGPGraphics* Graphics, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                     Integer Radius) {
  if (Graphics == nullptr || Color == clNone) return;
  TGPPen pen(ColorToARGB(Color), 1);
  pen.SetDashStyle(DashStyleDot);
  DrawRoundRect(Graphics, &pen, Single(X), Single(Y), Single(W), Single(H), Single(Radius));
}

// An open path from the bottom-right corner, leftward around the two left corners, to the
// top-right corner. The arcs are skipped when Radius is 0, leaving square corners. The right edge
// is drawn apart in Color adjusted by -5 as the divider to the next button. Example: X = Y = 0, W
// = 40, H = 20, Radius 3: the bottom line runs from 40,20 to 3,20, then an arc fills the 6 x 6
// square at 0,14.
void DrawLeftButtonBorder(TGPGraphics* Graphics, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                          Integer Radius) {
  if (Graphics == nullptr || Color == clNone) return;
  const Single x = Single(X), y = Single(Y), w = Single(W), h = Single(H), r = Single(Radius), d = 2 * r;
  TGPGraphicsPath path;
  path.AddLine(x + w, y + h, x + r, y + h);
  if (r > 0) path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddLine(x, y + h - d, x, y + r);
  if (r > 0) path.AddArc(x, y, d, d, 180, 90);
  path.AddLine(x + r, y, x + w, y);
  TGPPen pen(ColorToARGB(Color), 1);
  Graphics->DrawPath(&pen, &path);
  FaceLine(Graphics, AdjustColor(Color, -5), x + w, y, x + w, y + h);
}

// No corners: the top and bottom lines start at X - 1 to join the previous button's edge. The
// right divider is in the adjusted colour and the left edge is LeftSeparator's line.
void DrawMiddleButtonBorder(TGPGraphics* Graphics, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                            Integer /*Radius*/, bool Hot) {
  if (Graphics == nullptr || Color == clNone) return;
  FaceLine(Graphics, Color, Single(X - 1), Single(Y + H), Single(X + W), Single(Y + H));
  FaceLine(Graphics, Color, Single(X - 1), Single(Y), Single(X + W), Single(Y));
  FaceLine(Graphics, AdjustColor(Color, -5), Single(X + W), Single(Y), Single(X + W), Single(Y + H));
  LeftSeparator(Graphics, Color, X, Y, H, Hot);
}

// The mirror of the left border, with rounded top-right and bottom-right corners. The bottom and
// top lines stop at X with no left edge; LeftSeparator draws the left side instead.
void DrawRightButtonBorder(TGPGraphics* Graphics, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                           Integer Radius, bool Hot) {
  if (Graphics == nullptr || Color == clNone) return;
  const Single x = Single(X), y = Single(Y), w = Single(W), h = Single(H), r = Single(Radius), d = 2 * r;
  TGPGraphicsPath path;
  path.AddLine(x, y, x + w - d, y);
  if (r > 0) path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddLine(x + w, y + r, x + w, y + h - d);
  if (r > 0) path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddLine(x + w, y + h, x, y + h);
  TGPPen pen(ColorToARGB(Color), 1);
  Graphics->DrawPath(&pen, &path);
  LeftSeparator(Graphics, Color, X, Y, H, Hot);
}

// Background only. Rounded gives corners of radius 3, and Transparent skips fills and border but
// not the focus frame.
void DrawVistaButtonFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                         TButtonPosition Position, bool Hot, bool Transparent, bool /*Enabled*/, bool Rounded,
                         bool DrawBorder, bool Focused) {
  if (Canvas == nullptr) return;
  const Integer half = (R.Bottom - R.Top) / 2, r = Rounded ? 3 : 0;
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  if (!Transparent) {
    // The lower half is painted first, from one row above the middle, with the mirror colours
    // swapped. The upper half then overlaps it. Example: height 21, half 10: lower from Top + 9,
    // upper from Top to Top + 11, so no unpainted row shows between them.
    FillButtonHalf(Canvas, &g, TRect{R.Left, R.Top + half - 1, R.Right, R.Bottom}, ColorMirrorTo, ColorMirror,
                   GradientMirror, false);
    FillButtonHalf(Canvas, &g, TRect{R.Left, R.Top, R.Right, R.Bottom - half}, Color, ColorTo, Gradient, true);
    if (DrawBorder) {
      const Integer X = R.Left, Y = R.Top, W = R.Right - 1, H = R.Bottom - 1;
      // Position decides which corners are rounded and which side gets a separator instead of a
      // border.
      switch (Position) {
        case bpStandalone: DrawButtonBorder(&g, BorderColor, X, Y, W, H, r); break;
        case bpLeft: DrawLeftButtonBorder(&g, BorderColor, X, Y, W, H, r); break;
        case bpMiddle: DrawMiddleButtonBorder(&g, BorderColor, X, Y, W, H, r, Hot); break;
        case bpRight: DrawRightButtonBorder(&g, BorderColor, X, Y, W, H, r, Hot); break;
      }
    }
  }
  // Two nested frames in fixed colours: a solid one inset 1 px, then a dotted one inset 2 px.
  if (Focused) {
    DrawButtonBorder(&g, TColor(0xE4AD89), R.Left + 1, R.Top + 1, R.Right - 3, R.Bottom - 3, r);
    DrawFocusBorder(&g, TColor(0x808080), R.Left + 2, R.Top + 2, R.Right - 5, R.Bottom - 5, r);
  }
}

// Down gives a 5-px row, a 3-px row and a tip pixel, a triangle pointing down. Otherwise the same
// shape stands in columns, pointing right.
void DrawMenuArrow(TCanvas* Canvas, TPoint P, TColor Color, bool Down, TColor SmoothColor) {
  if (!PreparePen(Canvas, Color, 1)) return;
  const Integer x = P.X, y = P.Y;
  if (Down) {
    GlyphLine(Canvas, x, y, x + 5, y);
    GlyphLine(Canvas, x + 1, y + 1, x + 4, y + 1);
  } else {
    GlyphLine(Canvas, x, y, x, y + 5);
    GlyphLine(Canvas, x + 1, y + 1, x + 1, y + 4);
  }
  Canvas->SetPixels(x + 2, y + 2, Color);
  if (SmoothColor == clNone) return;
  // Row 1 holds the Down arrow's smoothing pixels and row 0 the right arrow's: the pixels flanking
  // each slanted side and the tip, painted in SmoothColor to soften the steps.
  const TPoint smooth[2][5] = {{{x + 1, y}, {x + 1, y + 4}, {x + 2, y + 1}, {x + 3, y + 2}, {x + 2, y + 3}},
                               {{x, y + 1}, {x + 4, y + 1}, {x + 1, y + 2}, {x + 3, y + 2}, {x + 2, y + 3}}};
  for (const TPoint& p : smooth[Down ? 1 : 0]) Canvas->SetPixels(p.X, p.Y, SmoothColor);
}

// gsOffice2019 draws a thin X of side f, which is half the glyph size rounded up to an even
// number. Example: e = 14 gives 7, then 8. Both strokes reach one pixel past the square, because
// LineTo drops its last pixel. Other styles draw an X of side e with PenWidth, offset by a third
// of the spare width and height. Example: 24 x 20 with e = 14 gives a = 3, b = 2. The pen is reset
// to width 1 afterwards.
void DrawCloseGlyph(TCanvas* Canvas, const TRect& R, TColor Color, Integer PenWidth, ribbon::TGroupStyle GroupStyle,
                    Single Scale) {
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top, e = GlyphSize(R, false, Scale);
  if (GroupStyle == ribbon::gsOffice2019) {
    if (!PreparePen(Canvas, Color, 1)) return;
    Integer f = e / 2;
    if (f % 2 != 0) ++f;
    const Integer x0 = R.Left + (W - f) / 2, y0 = R.Top + (H - f) / 2;
    GlyphLine(Canvas, x0, y0, x0 + f + 1, y0 + f + 1);
    GlyphLine(Canvas, x0 + f, y0, x0 - 1, y0 + f + 1);
    return;
  }
  if (!PreparePen(Canvas, Color, PenWidth)) return;
  const Integer a = (W - e) / 3, b = (H - e) / 3;
  GlyphLine(Canvas, R.Left + a, R.Top + b + e, R.Left + a + e, R.Top + b);
  GlyphLine(Canvas, R.Left + a, R.Top + b, R.Left + a + e, R.Top + b + e);
  Canvas->Pen()->SetWidth(1);
}

namespace {

// The fixed 5 x 7 window at the top right of R.
void SmallWindow(TCanvas* Canvas, const TRect& R) {
  GlyphLine(Canvas, R.Right - 8, R.Top, R.Right - 8, R.Top + 7);
  GlyphLine(Canvas, R.Right - 9, R.Top, R.Right - 9, R.Top + 7);
  Canvas->MoveTo(R.Right - 9, R.Top);
  Canvas->LineTo(R.Right - 13, R.Top);
  Canvas->LineTo(R.Right - 13, R.Top + 6);
  Canvas->LineTo(R.Right - 9, R.Top + 6);
}

}  // namespace

// gsOffice2019 draws a square outline of side e / 2, centred; e = 14 gives 7. Unscaled, it draws
// the fixed small window. Scaled, it draws an e-sized window with a three-row title bar from y0 to
// y0 + 2.
void DrawMaximizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Scaled, ribbon::TGroupStyle GroupStyle,
                       Single Scale) {
  if (!PreparePen(Canvas, Color, 1)) return;
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top, e = GlyphSize(R, false, Scale);
  if (GroupStyle == ribbon::gsOffice2019) {
    const Integer l = e / 2, x0 = R.Left + (W - l) / 2, y0 = R.Top + (H - l) / 2;
    Canvas->MoveTo(x0, y0);
    Canvas->LineTo(x0 + l, y0);
    Canvas->LineTo(x0 + l, y0 + l);
    Canvas->LineTo(x0, y0 + l);
    Canvas->LineTo(x0, y0);
    return;
  }
  if (!Scaled) {
    SmallWindow(Canvas, R);
    return;
  }
  const Integer x0 = R.Left + (W - e) / 2, y0 = R.Top + (H - e) / 2;
  for (Integer y = y0; y <= y0 + 2; ++y) GlyphLine(Canvas, x0, y, x0 + e, y);
  Canvas->MoveTo(x0, y0 + 2);
  Canvas->LineTo(x0, y0 + e - 1);
  Canvas->LineTo(x0 + e - 1, y0 + e - 1);
  Canvas->LineTo(x0 + e - 1, y0 + 2);
}

// Uses the uncapped size, so a large rectangle gets a larger glyph. gsOffice2019 draws a front
// square shifted left and down by d = 2 * Scale, then only the top and right edges of the back
// square. Example: Scale 1, e = 14 gives l = 7 and d = 2.
void DrawRestoreGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Scaled, ribbon::TGroupStyle GroupStyle,
                      Single Scale) {
  if (!PreparePen(Canvas, Color, 1)) return;
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top, e = GlyphSize(R, true, Scale);
  if (GroupStyle == ribbon::gsOffice2019) {
    const Integer l = GlyphRound(e / 2.0), d = GlyphRound(2 * Scale);
    const Integer x0 = R.Left + (W - l) / 2, y0 = R.Top + (H - l) / 2;
    Canvas->MoveTo(x0 - d, y0 + d);
    Canvas->LineTo(x0 + l - d, y0 + d);
    Canvas->LineTo(x0 + l - d, y0 + l + d);
    Canvas->LineTo(x0 - d, y0 + l + d);
    Canvas->LineTo(x0 - d, y0 + d);
    Canvas->MoveTo(x0, y0 + d);
    Canvas->LineTo(x0, y0);
    Canvas->LineTo(x0 + l, y0);
    Canvas->LineTo(x0 + l, y0 + l);
    Canvas->LineTo(x0 + l - d, y0 + l);
    return;
  }
  // Unscaled: the back window's extra right and bottom lines, then the fixed small window in
  // front.
  if (!Scaled) {
    GlyphLine(Canvas, R.Right - 5, R.Top + 2, R.Right - 5, R.Top + 8);
    GlyphLine(Canvas, R.Right - 6, R.Top + 2, R.Right - 6, R.Top + 8);
    GlyphLine(Canvas, R.Right - 5, R.Top + 8, R.Right - 11, R.Top + 8);
    SmallWindow(Canvas, R);
    return;
  }
  // Scaled: the back window's two-row top and right edge, then the front window, whose two-row top
  // starts three rows down.
  const Integer x0 = R.Left + (W - e) / 2, y0 = R.Top + (H - e) / 2, x1 = x0 + e, y2 = y0 + e;
  GlyphLine(Canvas, x0 + 2, y0, x1, y0);
  GlyphLine(Canvas, x0 + 2, y0 + 1, x1, y0 + 1);
  GlyphLine(Canvas, x1, y0, x1, y2 - 2);
  GlyphLine(Canvas, x0, y0 + 3, x1 - 1, y0 + 3);
  GlyphLine(Canvas, x0, y0 + 4, x1 - 1, y0 + 4);
  Canvas->MoveTo(x0, y0 + 4);
  Canvas->LineTo(x0, y2);
  Canvas->LineTo(x1 - 2, y2);
  Canvas->LineTo(x1 - 2, y0 + 4);
}

// gsOffice2019 draws one line half the glyph size wide at mid-height. Unscaled, it draws a
// two-pixel-wide mark at R's top-left. Scaled, it draws two rows at the foot of the glyph square.
// Example: H = 20, e = 14 gives rows Top + 14 and Top + 15.
void DrawMinimizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Scaled, ribbon::TGroupStyle GroupStyle,
                       Single Scale) {
  if (!PreparePen(Canvas, Color, 1)) return;
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top, e = GlyphSize(R, false, Scale);
  if (GroupStyle == ribbon::gsOffice2019) {
    const Integer l = GlyphRound(e / 2.0), x0 = R.Left + (W - l) / 2, y = R.Top + H / 2;
    GlyphLine(Canvas, x0, y, x0 + l, y);
    return;
  }
  if (!Scaled) {
    GlyphLine(Canvas, R.Left, R.Top, R.Left, R.Top + 6);
    GlyphLine(Canvas, R.Left + 1, R.Top, R.Left + 1, R.Top + 6);
    return;
  }
  const Integer y = R.Top + (H - e) / 2 + e - 2, x0 = R.Left + (W - e) / 2;
  GlyphLine(Canvas, x0, y - 1, x0 + e, y - 1);
  GlyphLine(Canvas, x0, y, x0 + e, y);
}


namespace {

// What a face shows besides its background: caption, picture or image, and
// the drop-down part.
struct TFaceContent {
  TFont* Font;
  const String& Caption;
  TAntiAlias TextRendering;
  bool Enabled;
  TGDIPPicture* Picture;
  TCustomImageList* ImageList;
  Integer ImageIndex;
  bool ImageEnabled;
  // 1 puts the picture at the top, 2 at the right and 3 at the bottom; any other value puts it at
  // the left.
  Integer Layout;
  bool DropDownButton, DropDownSplit, DropDownBelow;
  // Only used for the line that splits off the drop-down part.
  TColor BorderColor;
};

// A non-empty picture wins over the image list. The list counts only for an index inside its
// range. {0, 0} tells callers there is no picture.
TPoint FacePictureSize(const TFaceContent& C) {
  if (C.Picture != nullptr && !C.Picture->Empty()) return TPoint{C.Picture->Width(), C.Picture->Height()};
  if (C.ImageList != nullptr && C.ImageIndex >= 0 && C.ImageIndex < C.ImageList->Count())
    return TPoint{C.ImageList->Width(), C.ImageList->Height()};
  return TPoint{0, 0};
}

// The caption's size as the face measures it (GDI+ unless TextRendering is
// aaNone); nothing is painted.
TPoint FaceCaptionSize(TCanvas* Canvas, const TFaceContent& C) {
  if (C.Caption.empty() || C.Font == nullptr) return TPoint{0, 0};
  TRect r{};
  DrawGlowTextOnDC(Canvas->Handle(), C.Caption, String(), C.Font, GPRectF(0, 0, 1000, 100), taLeftJustify,
                   C.TextRendering, true, false, clNone, false, r, 1.0f);  // off the glass: no scale applies
  return TPoint{r.Right - r.Left, r.Bottom - r.Top};
}

// aaNone: GDI TextRect, single line, centred both ways. The canvas font is overwritten and turned
// grey when disabled, and the brush is clear so the face shows through. Other modes use GDI+
// DrawString, centred, with the '&' hot key underlined. The text rendering hint stays set on G
// after the call.
void FaceCaption(TCanvas* Canvas, TGPGraphics* G, const TFaceContent& C, const TRect& R) {
  if (C.Caption.empty() || C.Font == nullptr || R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (C.TextRendering == aaNone) {
    Canvas->Font()->Assign(C.Font);
    if (!C.Enabled) Canvas->Font()->SetColor(TColor(0x808080));
    Canvas->Brush()->SetStyle(bsClear);
    TRect r = R;
    String text = C.Caption;
    Canvas->TextRect(r, text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }
  std::unique_ptr<TGPFont> font(G->MakeFont(C.Font));
  TGPStringFormat format(0);
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  G->SetTextRenderingHint(C.TextRendering == aaClearType ? TextRenderingHintClearTypeGridFit
                                                         : TextRenderingHintAntiAlias);
  TGPSolidBrush brush(ColorToARGB(C.Enabled ? C.Font->Color() : TColor(0x808080)));
  G->DrawString(C.Caption, -1, font.get(),
                GPRectF(Single(R.Left), Single(R.Top), Single(R.Right - R.Left), Single(R.Bottom - R.Top)), &format,
                &brush);
}

// The picture is drawn opaque. Otherwise the image-list call itself skips a nil list or an
// out-of-range index.
void FacePicture(TCanvas* Canvas, TGPGraphics* G, const TFaceContent& C, TPoint P) {
  if (C.Picture != nullptr && !C.Picture->Empty())
    DrawPicture(G, Canvas, P, false, C.Picture);
  else
    DrawImageListImage(G, Canvas, P, C.ImageIndex, C.ImageEnabled, C.ImageList);
}

// Caption, picture and drop-down part over R; MenuArrow draws the Vista
// face's smoothed arrow instead of the plain three-line one.
void DrawFaceContent(TCanvas* Canvas, TGPGraphics* G, const TRect& R, const TFaceContent& C, bool MenuArrow) {
  const Integer dd = C.DropDownButton ? GlyphRound(14 * ToolBarDPIScale) : 0;
  const Integer trim = C.DropDownButton ? GlyphRound(8 * ToolBarDPIScale) : 0;
  TRect area = R, drop = R, picArea = R;
  if (C.DropDownButton) {
    if (C.DropDownBelow) {
      area.Bottom = drop.Top = R.Bottom - dd;
      picArea.Bottom -= trim;
    } else {
      area.Right = drop.Left = R.Right - dd;
      picArea.Right -= trim;
    }
  }
  const TPoint pic = FacePictureSize(C);
  const bool hasPicture = pic.X > 0 && pic.Y > 0;
  // Without a caption, the picture is centred in picArea. The max with 0 pins a picture larger
  // than the area to its top-left instead of starting before it.
  if (C.Caption.empty() || C.Font == nullptr) {
    if (hasPicture)
      FacePicture(Canvas, G, C,
                  TPoint{picArea.Left + std::max<Integer>((picArea.Right - picArea.Left - pic.X) / 2, 0),
                         picArea.Top + std::max<Integer>((picArea.Bottom - picArea.Top - pic.Y) / 2, 0)});
  } else {
    TRect text = area;
    if (hasPicture) {
      const Integer cx = area.Left + std::max<Integer>((area.Right - area.Left - pic.X) / 2, 0);
      const Integer cy = area.Top + std::max<Integer>((area.Bottom - area.Top - pic.Y) / 2, 0);
      constexpr Integer m = 2;
      TPoint at{cx, cy};
      // The picture sits 2 px in from its side, and the text rectangle ends 2 px beyond it.
      // Example: Layout 0, a 16-px picture: picture at Left + 2, text from Left + 20. Other
      // layouts keep the picture centred across.
      switch (C.Layout) {
        case 1: at.Y = area.Top + m; text.Top = at.Y + pic.Y + m; break;
        case 2: at.X = area.Right - m - pic.X; text.Right = at.X - m; break;
        case 3: at.Y = area.Bottom - m - pic.Y; text.Bottom = at.Y - m; break;
        default: at.X = area.Left + m; text.Left = at.X + pic.X + m; break;
      }
      FacePicture(Canvas, G, C, at);
    }
    FaceCaption(Canvas, G, C, text);
  }
  if (!C.DropDownButton) return;
  // The split line runs along the drop part's inner edge and ends one pixel short of its far side.
  if (C.DropDownSplit && C.BorderColor != clNone) {
    if (C.DropDownBelow)
      FaceLine(G, C.BorderColor, Single(drop.Left), Single(drop.Top), Single(drop.Right - 1), Single(drop.Top));
    else
      FaceLine(G, C.BorderColor, Single(drop.Left), Single(drop.Top), Single(drop.Left), Single(drop.Bottom - 1));
  }
  const TColor arrow = C.Enabled ? clBlack : TColor(0x808080);
  // Centres a 5 x 3 arrow, one row low. Example: a drop part 21 wide and 30 high puts it at Left +
  // 8, Top + 14.
  const Integer x = drop.Left + (drop.Right - drop.Left - 5) / 2, y = drop.Top + (drop.Bottom - drop.Top - 3) / 2 + 1;
  if (MenuArrow) {
    DrawMenuArrow(Canvas, TPoint{x, y}, arrow, true, clWhite);
    return;
  }
  Canvas->Pen()->SetColor(arrow);
  Canvas->Pen()->SetWidth(1);
  GlyphLine(Canvas, x, y, x + 5, y);
  GlyphLine(Canvas, x + 1, y + 1, x + 4, y + 1);
  Canvas->SetPixels(x + 2, y + 2, arrow);
}

// The content's size as the Vista face reports it.
TPoint FaceContentSize(TCanvas* Canvas, const TFaceContent& C, Integer Spacing) {
  TPoint size = FacePictureSize(C);
  if (size.X != 0) size.X += Spacing;
  if (C.Caption.empty() || C.Font == nullptr) return size;
  const TPoint text = FaceCaptionSize(Canvas, C);
  return TPoint{text.X + size.X + Spacing, std::max(text.Y + Spacing, size.Y + Spacing)};
}

// Only the two diagonal kinds differ; every other kind, radial included, maps to vertical.
GpLinearGradientMode FaceGradientMode(TGDIPGradient Kind) {
  return Kind == ggDiagonalForward    ? LinearGradientModeForwardDiagonal
         : Kind == ggDiagonalBackward ? LinearGradientModeBackwardDiagonal
                                      : LinearGradientModeVertical;
}

// A GDI+ fill of (X, Y, W, H) cut to Clip, so a face never paints below or
// beside its rectangle.
void FaceFill(TGPGraphics* G, TGPBrush* Brush, Single X, Single Y, Single W, Single H, const TRect& Clip) {
  const Single right = std::min(X + W, Single(Clip.Right)), bottom = std::min(Y + H, Single(Clip.Bottom));
  if (right <= X || bottom <= Y) return;
  TPixelExact exact(G);
  G->FillRectangle(Brush, X, Y, right - X, bottom - Y);
}

// A gradient end in clNone takes the other end's colour.
TColor FaceEnd(TColor Color, TColor Other) { return Color == clNone ? Other : Color; }

// A plain GDI base fill. It leaves the canvas brush solid and set to Color.
void FaceSolid(TCanvas* Canvas, const TRect& R, TColor Color) {
  if (Color == clNone || R.Right <= R.Left || R.Bottom <= R.Top) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

}  // namespace

// ContentSize is zeroed first, so a nil canvas still reports 0 x 0. The size is measured before
// the content is drawn, with a fresh graphics, since the background overload frees its own.
void DrawVistaButtonFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                         TButtonPosition Position, bool Hot, bool Transparent, bool Enabled, bool Rounded,
                         bool DrawBorder, bool Focused, TFont* Font, const String& Caption, Integer Spacing,
                         TAntiAlias TextRendering, TGDIPPicture* Picture, TCustomImageList* ImageList,
                         Integer ImageIndex, bool ImageEnabled, Integer Layout, bool DropDownButton,
                         bool DropDownSplit, bool DropDownBelow, TPoint& ContentSize) {
  ContentSize = TPoint{0, 0};
  if (Canvas == nullptr) return;
  DrawVistaButtonFace(Canvas, R, Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, Gradient, GradientMirror,
                      Position, Hot, Transparent, Enabled, Rounded, DrawBorder, Focused);
  const TFaceContent content{Font,       Caption,      TextRendering, Enabled,        Picture,
                             ImageList,  ImageIndex,   ImageEnabled,  Layout,         DropDownButton,
                             DropDownSplit, DropDownBelow, BorderColor};
  ContentSize = FaceContentSize(Canvas, content, Spacing);
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  DrawFaceContent(Canvas, &g, R, content, true);
}

// hh starts as the lower half's top offset, h / 2. With no ColorTo and no ColorMirror, the face is
// flat. It then returns before the focus frame and content, so a flat face shows neither.
void DrawGlowButtonFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                        TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                        bool Rounded, bool Focused, bool Enabled, TAntiAlias TextRendering, TFont* Font,
                        const String& Caption, TGDIPPicture* Picture, TCustomImageList* ImageList, Integer ImageIndex,
                        bool ImageEnabled, Integer Layout, bool DropDownButton, bool DropDownSplit,
                        bool DropDownBelow) {
  if (Canvas == nullptr) return;
  const Integer w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (w <= 0 || h <= 0) return;
  Integer hh = h / 2;
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const Single x = Single(R.Left), y = Single(R.Top);

  if (ColorTo == clNone && ColorMirror == clNone) {
    // Flat: shifted one pixel left, so a square face shows no left edge.
    if (Color != clNone) {
      TGPSolidBrush solid(ColorToARGB(Color));
      TPixelExact exact(&g);
      g.FillRectangle(&solid, x - 1, y, Single(w), Single(h));
    }
    if (BorderColor == clNone) return;
    TGPPen pen(ColorToARGB(BorderColor), 1);
    if (Rounded)
      DrawRoundRect(&g, &pen, x, y, Single(w - 1), Single(h - 1), 3);
    else
      DrawRectPath(&g, &pen, x - 2, y, Single(w + 1), Single(h - 1));
    return;
  }

  // Lower half: solid, then its gradient.
  FaceSolid(Canvas, TRect{R.Left, R.Top + hh, R.Right, R.Bottom}, ColorMirror);
  if (ColorMirror != clNone || ColorMirrorTo != clNone) {
    const TColor from = FaceEnd(ColorMirror, ColorMirrorTo), to = FaceEnd(ColorMirrorTo, ColorMirror);
    if (GradientMirror == ggRadial) {
      TGPGraphicsPath path;
      // An ellipse of the face's width and full height, starting at mid-face and centred on the
      // bottom edge. The colour runs from 'to' at that centre out to 'from' at the rim.
      path.AddEllipse(x, y + Single(hh), Single(w), Single(h));
      TGPPathGradientBrush brush(&path);
      brush.SetCenterPoint(TGPPoint{R.Left + w / 2, R.Bottom});
      brush.SetCenterColor(ColorToARGB(to));
      ARGB surround = ColorToARGB(from);
      Integer count = 1;
      brush.SetSurroundColors(&surround, count);
      FaceFill(&g, &brush, x + 1, y + Single(hh), Single(w - 1), Single(hh + 1), R);
    } else {
      // max(hh, 1) keeps the brush rectangle non-empty when h is 1.
      TGPLinearGradientBrush brush(GPRectF(x, y + Single(hh), Single(w), Single(std::max(hh, 1))),
                                   ColorToARGB(from), ColorToARGB(to),
                                   FaceGradientMode(GradientMirror));
      FaceFill(&g, &brush, x + 1, y + Single(hh + 1), Single(w - 1), Single(hh + 1), R);
    }
  }

  // Upper half: solid, then its gradient.
  FaceSolid(Canvas, TRect{R.Left, R.Top, R.Right, R.Top + hh}, Color);
  // Odd heights move hh up, so the upper gradient spans h - hh - 1 rows from y + 1. Example: h =
  // 21 gives hh = 11 and 9 rows. The rows between the gradients keep FaceSolid's colours.
  if (h % 2 != 0) ++hh;
  if (Color != clNone || ColorTo != clNone) {
    const TColor from = FaceEnd(Color, ColorTo), to = FaceEnd(ColorTo, Color);
    if (Gradient == ggRadial) {
      TGPGraphicsPath path;
      path.AddEllipse(x, y - Single(hh), Single(w), Single(h));
      TGPPathGradientBrush brush(&path);
      brush.SetCenterPoint(TGPPoint{R.Left + w / 2, R.Top});
      brush.SetCenterColor(ColorToARGB(to));
      ARGB surround = ColorToARGB(from);
      Integer count = 1;
      brush.SetSurroundColors(&surround, count);
      FaceFill(&g, &brush, x + 1, y + 1, Single(w - 1), Single(h - hh - 1), R);
    } else {
      // A vertical gradient spans the upper half's height. Other kinds spread over the whole w x h
      // face.
      const TGPRectF over = Gradient == ggVertical ? GPRectF(x, y, Single(w), Single(std::max(hh, 1)))
                                                   : GPRectF(x, y, Single(w), Single(h));
      TGPLinearGradientBrush brush(over, ColorToARGB(from), ColorToARGB(to), FaceGradientMode(Gradient));
      FaceFill(&g, &brush, x + 1, y + 1, Single(w - 1), Single(h - hh - 1), R);
    }
  }

  // Drawn after both halves, so it covers their outer pixels.
  if (BorderColor != clNone) {
    TGPPen pen(ColorToARGB(BorderColor), 1);
    if (Rounded)
      DrawRoundRect(&g, &pen, x, y, Single(w - 1), Single(h - 1), 3);
    else
      DrawRectPath(&g, &pen, x, y, Single(w - 1), Single(h - 1));
  }
  if (Focused) {
    // The face's own size, so a face anywhere on the canvas gets its frame.
    DrawButtonBorder(&g, TColor(0xE4AD89), R.Left + 1, R.Top + 1, w - 3, h - 3, 3);
    DrawFocusBorder(&g, TColor(0x808080), R.Left + 2, R.Top + 2, w - 5, h - 5, 3);
  }
  // Content goes last, over background, border and focus frame.
  const TFaceContent content{Font,          Caption,       TextRendering, Enabled,        Picture,
                             ImageList,     ImageIndex,    ImageEnabled,  Layout,         DropDownButton,
                             DropDownSplit, DropDownBelow, BorderColor};
  DrawFaceContent(Canvas, &g, R, content, false);
}

// Caption only: no picture, image index -1, Layout 0 and no drop-down part.
void DrawGlowFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                  TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                  bool Rounded, bool Focused, bool Enabled, TAntiAlias TextRendering, TFont* Font,
                  const String& Caption) {
  DrawGlowButtonFace(Canvas, R, Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, Gradient, GradientMirror,
                     Rounded, Focused, Enabled, TextRendering, Font, Caption, nullptr, nullptr, -1, true, 0, false,
                     false, false);
}

}  // namespace toolbar
