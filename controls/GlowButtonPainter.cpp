// The glow button's face: two gradient halves, a border shaped by the
// button's place in a group, glyph, caption, notes and drop-down part.
#include "controls/GlowButtonPainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/gdiplus/PictureDecode.h"
#include "foundation/pictures/GDIPPicture.h"
#include "foundation/style/VornStyle.h"
#include "platform/gdi/FontSetup.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/ImgList.h"
#include "toolbar_shared/ToolBarShared.h"

using namespace gdiplus;

Integer GlowSpeed = 20;
// When true, a split drop-down part gets its dividing line even on a button that is not lit.
bool GlobalDrawSplitLineAlways = false;

namespace glowpaint {

namespace {

Integer GlowRound(double v) { return Integer(Round(v)); }

struct TGlowChannels {
  Integer R, G, B;
};

// ColorToRGB resolves system colours first; TColor keeps red in the low byte, so 0x0000FF splits
// into R 255, G 0, B 0.
TGlowChannels GlowSplit(TColor c) {
  DWORD v = DWORD(ColorToRGB(c));
  return {Integer(v & 0xFF), Integer((v >> 8) & 0xFF), Integer((v >> 16) & 0xFF)};
}

// Packs the channels back without clamping: a value above 255 would spill into the next channel.
TColor GlowJoin(Integer r, Integer g, Integer b) { return TColor(r | (g << 8) | (b << 16)); }

ARGB GlowARGB(TColor c) { return toolbar::ColorToARGB(c); }

TGPRectF GlowRectF(const TRect& r) {
  return GPRectF(Single(r.Left), Single(r.Top), Single(r.Right - r.Left), Single(r.Bottom - r.Top));
}

// A closed outline with arcs of diameter 2r at the corners (r 0: a rectangle).
void GlowRoundedPath(TGPGraphicsPath& path, Single x, Single y, Single w, Single h, Single r) {
  // A zero or negative radius gives four straight sides.
  if (r <= 0) {
    path.AddLine(x, y, x + w, y);
    path.AddLine(x + w, y, x + w, y + h);
    path.AddLine(x + w, y + h, x, y + h);
    path.CloseFigure();
    return;
  }
  // GDI+ measures arc angles clockwise from the positive x axis, so the quarter arcs go top-right
  // from 270, bottom-right from 0, bottom-left from 90 and top-left from 180, joined by the
  // straight edges.
  const Single d = 2 * r;
  path.AddLine(x + r, y, x + w - r, y);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddLine(x + w, y + r, x + w, y + h - r);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddLine(x + w - r, y + h, x + r, y + h);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddLine(x, y + h - r, x, y + r);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
}

void GlowLine(TGPGraphics* g, TColor c, Single x1, Single y1, Single x2, Single y2) {
  TGPPen pen(GlowARGB(c), 1);
  g->DrawLine(&pen, x1, y1, x2, y2);
}

// The left separator of middle and right buttons.
void GlowLeftSeparator(TGPGraphics* g, TColor c, Integer x, Integer y, Integer h, bool hotOrDown) {
  // A hot or pressed button gets a full-height line slightly darker than the border; otherwise a
  // near-white line inset 2 pixels at each end.
  if (hotOrDown)
    GlowLine(g, AdjustColor(c, -5), Single(x), Single(y), Single(x), Single(y + h));
  else
    GlowLine(g, AdjustColor(clWhite, -10), Single(x), Single(y + 2), Single(x), Single(y + h - 2));
}

void GlowRightSeparator(TGPGraphics* g, TColor c, Integer x, Integer y, Integer h) {
  // Under the scenic ribbon flag the separator is inset 2 pixels at top and bottom; otherwise it
  // spans the full height.
  const bool scenic = GetScenicRibbonFlag();
  GlowLine(g, AdjustColor(c, -5), Single(x), Single(scenic ? y + 2 : y), Single(x), Single(scenic ? y + h - 2 : y + h));
}

float GlowScale(TControl* c) {
  // The DPI scale of the control's parent form; 1 when there is no control or no form.
  TCustomForm* f = c != nullptr ? GetParentForm(c) : nullptr;
  TCanvas* canvas = nullptr;
  return f != nullptr ? GetControlDPIScale(f, canvas) : 1.0f;
}

// Whether the canvas, given the font's face, draws in a TrueType font listed
// among the screen fonts: a face that is not installed falls back to another
// and is not listed, a bitmap face is not TrueType. A Windows face the font
// set maps (the default Segoe UI) counts as listed: on Windows it would be.
bool GlowTrueTypeScreenFont(TCanvas* Canvas, TFont* Font) {
  if (Canvas == nullptr || Font == nullptr || Screen == nullptr) return false;
  // Setting the face on the canvas makes its DC select that font for GetTextMetricsW; the canvas
  // keeps the name afterwards.
  Canvas->Font()->SetName(Font->Name());
  TEXTMETRICW tm{};
  // The TrueType bit is read from the font the DC actually selected.
  if (!GetTextMetricsW(Canvas->Handle(), &tm) || !(tm.tmPitchAndFamily & TMPF_TRUETYPE)) return false;
  // The mapped faces first: they are a short list, where the screen's font
  // list is made (every installed family, sorted) on its first use.
  return FindMappedFaceName(Font->Name()) != nullptr || Screen->Fonts()->IndexOf(Font->Name()) >= 0;
}

// Replaces every "\n" pair (any letter case) by a line break, or by a blank
// when a picture size is given. DrawText reads a line feed before a carriage
// return as two breaks: for it the break is written the other way round.
String GlowLineBreaks(const String& s, bool picSize, bool gdi) {
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The backslash and the letter are both consumed: "A\nB" becomes "A\r\nB" for GDI, "A\n\rB"
    // for GDI+, and "A B" when a picture size is given.
    if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'n' || s[i + 1] == u'N')) {
      out += picSize ? String(u" ") : gdi ? String(u"\r\n") : String(u"\n\r");
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A picture at (X, Y) in a W x H box. A BMP has the colour of its
// bottom-left pixel as transparent key; other pictures draw as they are.
void DrawGlowPicture(TGPGraphics& G, TGDIPPicture* Pic, Integer X, Integer Y, Integer W, Integer H) {
  // SVG content, and any format other than BMP, goes straight to the picture's own drawing.
  if (Pic->HasSVG() || Pic->PictureFormat() != pfBMP) {
    Pic->DrawImageRect(&G, X, Y, W, H);
    return;
  }
  std::unique_ptr<TGPBitmap> image = DecodePictureBitmap(Pic->Data());
  if (!image || image->GetLastStatus() != Ok) return;
  const Integer iw = Integer(image->GetWidth()), ih = Integer(image->GetHeight());
  if (iw <= 0 || ih <= 0) return;
  ARGB key = 0;
  // The key is read at (0, ih - 1), the bottom-left pixel; SetColorKey with equal low and high
  // bounds then clears exactly that colour.
  image->GetPixel(0, ih - 1, key);
  TGPImageAttributes attributes;
  attributes.SetColorKey(key, key);
  G.DrawImage(image.get(), GPRectF(Single(X), Single(Y), Single(W), Single(H)), 0, 0, Single(iw), Single(ih),
              UnitPixel, &attributes);
}

// DrawText's measurement of Text in Canvas's font within a box Width wide.
TRect GlowCalcText(TCanvas* Canvas, const String& Text, Integer Width, UINT Flags) {
  // The width is at least 1 so DT_CALCRECT has a box to wrap in; it grows Bottom to the text
  // height and, for single lines, sets Right to the text width.
  TRect r{0, 0, std::max<Integer>(Width, 1), 0};
  String t = Text;
  Canvas->TextRect(r, t, Flags | DT_CALCRECT);
  return r;
}

}  // namespace


TColor AdjustColorRGB(TColor Color, Integer PR, Integer PG, Integer PB) {
  // No colour stays no colour: a gradient that ends in none is a solid fill,
  // made darker or not.
  if (Color == clNone) return clNone;
  TGlowChannels c = GlowSplit(Color);
  // Each channel is scaled by (100 + p) percent with the factor capped at 100, so a positive p
  // never brightens a lit channel, while a zero channel becomes p. AdjustColor(0x808080, -10)
  // gives 128 * 0.9 = 115.2, rounded to 115, so 0x737373; AdjustColorRGB(0, 20, 20, 20) gives
  // 0x141414.
  auto adj = [](Integer v, Integer p) {
    if (v == 0) return p > 0 ? p : 0;
    return std::min(255, GlowRound(v * std::min(100.0 + p, 100.0) / 100.0));
  };
  return GlowJoin(adj(c.R, PR), adj(c.G, PG), adj(c.B, PB));
}

TColor AdjustColor(TColor Color, Integer Percent) { return AdjustColorRGB(Color, Percent, Percent, Percent); }

// Percent is Col1's weight: at 25, a red channel of 200 against 0 mixes to 0.25 * 200 = 50. A
// clNone colour yields the other one.
TColor BlendColor(TColor Col1, TColor Col2, Integer Percent) {
  if (Percent >= 100) return Col1;
  if (Percent <= 0 || Col1 == clNone) return Col2;
  if (Col2 == clNone) return Col1;
  const double x = Percent / 100.0;
  TGlowChannels a = GlowSplit(Col1), b = GlowSplit(Col2);
  auto mix = [x](Integer c1, Integer c2) { return std::min(255, GlowRound(x * c1 + (1 - x) * c2)); };
  return GlowJoin(mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B));
}

// A when it is positive and below B, otherwise B: (0, 16) gives 16, (10, 16) gives 10, (20, 16)
// gives 16.
Integer MinPositive(Integer A, Integer B) { return A > 0 && A < B ? A : B; }

void FillButtonHalf(TGPGraphics* G, const TRect& R, TColor C1, TColor C2, TGDIPGradient Kind, bool Upper) {
  // One clNone end makes the half a solid fill of the other colour; with both clNone nothing is
  // drawn.
  if (C2 == clNone)
    C2 = C1;
  else if (C1 == clNone)
    C1 = C2;
  if (C1 == clNone) return;
  const Integer W = R.Right - R.Left, H = R.Bottom - R.Top;
  if (W <= 0 || H <= 0) return;
  const TGPRectF rf = GlowRectF(R);
  // A solid underlay in the outer colour, C1 for the upper half and C2 for the lower, covers what
  // the gradient brush leaves unfilled.
  TGPSolidBrush solid(GlowARGB(Upper ? C1 : C2));
  G->FillRectangle(&solid, rf);
  // The radial fill uses an ellipse as large as the half; the upper one is raised by H / 2 - 2 and
  // centred at the top middle, the lower one centred at the bottom middle. The centre colour is C2
  // above and C1 below.
  if (Kind == ggRadial) {
    TGPGraphicsPath path;
    if (Upper)
      path.AddEllipse(Single(R.Left), Single(R.Top - H / 2 + 2), Single(W), Single(H));
    else
      path.AddEllipse(Single(R.Left), Single(R.Top), Single(W), Single(H));
    TGPPathGradientBrush brush(&path);
    brush.SetCenterPoint(TGPPoint{R.Left + W / 2, Upper ? R.Top : R.Bottom});
    brush.SetCenterColor(GlowARGB(Upper ? C2 : C1));
    ARGB surround = GlowARGB(Upper ? C1 : C2);
    Integer count = 1;
    brush.SetSurroundColors(&surround, count);
    G->FillRectangle(&brush, rf);
    return;
  }
  // Any kind other than radial, vertical or forward diagonal falls to the backward diagonal mode.
  const GpLinearGradientMode mode = Kind == ggVertical            ? LinearGradientModeVertical
                                    : Kind == ggDiagonalForward   ? LinearGradientModeForwardDiagonal
                                                                  : LinearGradientModeBackwardDiagonal;
  TGPLinearGradientBrush brush(rf, GlowARGB(C1), GlowARGB(C2), mode);
  G->FillRectangle(&brush, rf);
}

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, const TRect& R, bool Horizontal) {
  if (Canvas == nullptr) return;
  // Steps below 1 become 1, so at least one band is drawn.
  if (Steps <= 0) Steps = 1;
  TGlowChannels f = GlowSplit(FromColor), t = GlowSplit(ToColor);
  const double span = Horizontal ? R.Right - R.Left : R.Bottom - R.Top;
  const double w = span / Steps;
  // Each band overlaps the next by a pixel; the last one stops at R's edge.
  // The bands go to the canvas in one call; the pen and brush end in the
  // last band's colour, as band by band drawing left them.
  // At most this many bands are held at a time, whatever Steps says.
  constexpr std::size_t kHeld = 4096;
  std::vector<TRect> rects;
  std::vector<TColor> colors;
  rects.reserve(std::min<std::size_t>(std::size_t(Steps), kHeld));
  colors.reserve(rects.capacity());
  Canvas->Brush()->SetStyle(bsSolid);
  for (Integer i = 0; i < Steps; ++i) {
    // The flush runs only at the start of an iteration that then adds a band, so colors is never
    // empty after the loop.
    if (colors.size() == kHeld) {
      Canvas->FillRects(rects.data(), colors.data(), int(colors.size()));
      rects.clear();
      colors.clear();
    }
    // Band i takes From plus i / Steps of the difference, so the last band stops one step short of
    // ToColor. Over a span of 100 with 4 steps, w is 25: band 1 covers 25 to 51, band 3 covers 75
    // to 101, cut at 100.
    const TColor c = GlowJoin(f.R + GlowRound(double(i) * (t.R - f.R) / Steps),
                              f.G + GlowRound(double(i) * (t.G - f.G) / Steps),
                              f.B + GlowRound(double(i) * (t.B - f.B) / Steps));
    const Integer a = GlowRound(i * w), b = a + GlowRound(w) + 1;
    if (Horizontal)
      rects.push_back(TRect{R.Left + a, R.Top, std::min(R.Right, R.Left + b), R.Bottom});
    else
      rects.push_back(TRect{R.Left, R.Top + a, R.Right, std::min(R.Bottom, R.Top + b)});
    colors.push_back(c);
  }
  Canvas->FillRects(rects.data(), colors.data(), int(colors.size()));
  Canvas->Pen()->SetColor(colors.back());
  Canvas->Brush()->SetColor(colors.back());
}

void DrawButtonBorder(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H, Integer Radius) {
  if (G == nullptr || Color == clNone) return;
  TGPGraphicsPath path;
  // Negative radii count as 0.
  GlowRoundedPath(path, Single(X), Single(Y), Single(W), Single(H), Single(std::max(Radius, 0)));
  TGPPen pen(GlowARGB(Color), 1);
  G->DrawPath(&pen, &path);
}

void DrawFocusBorder(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H, Integer Radius) {
  if (G == nullptr || Color == clNone) return;
  TGPGraphicsPath path;
  GlowRoundedPath(path, Single(X), Single(Y), Single(W), Single(H), Single(std::max(Radius, 0)));
  TGPPen pen(GlowARGB(Color), 1);
  pen.SetDashStyle(DashStyleDot);
  G->DrawPath(&pen, &path);
}

// The group outlines below take W, H as offsets from X, Y: (X + W, Y + H)
// is the outline's bottom-right corner wherever the face stands.
void DrawLeftButtonBorder(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H, Integer Radius) {
  // The outline starts at the bottom-right and runs round the left side to the top-right, leaving
  // the right side open for the separator drawn after it.
  if (G == nullptr || Color == clNone) return;
  TGPGraphicsPath path;
  const Single x = Single(X), y = Single(Y), right = Single(X + W), bottom = Single(Y + H);
  const Single r = Single(std::max(Radius, 0)), d = 2 * r;
  path.AddLine(right, bottom, x + r, bottom);
  if (r > 0) path.AddArc(x, bottom - d, d, d, 90, 90);
  path.AddLine(x, bottom - r, x, y + r);
  if (r > 0) path.AddArc(x, y, d, d, 180, 90);
  path.AddLine(x + r, y, right, y);
  TGPPen pen(GlowARGB(Color), 1);
  G->DrawPath(&pen, &path);
  GlowRightSeparator(G, Color, X + W, Y, H);
}

void DrawLeftButtonBorderRotated(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                                 Integer Radius) {
  if (G == nullptr || Color == clNone) return;
  TGPGraphicsPath path;
  const Single x = Single(X), y = Single(Y), right = Single(X + W), bottom = Single(Y + H);
  const Single r = Single(std::max(Radius, 0)), d = 2 * r;
  // Rounded at the top corners only; the bottom is a straight edge, and a slightly darker line
  // across it, raised 2 pixels under the scenic flag, separates it from the button below.
  path.AddLine(right, bottom, x, bottom);
  path.AddLine(x, bottom, x, y + r);
  if (r > 0) path.AddArc(x, y, d, d, 180, 90);
  path.AddLine(x + r, y, right - r, y);
  if (r > 0) path.AddArc(right - d, y, d, d, 270, 90);
  path.AddLine(right, y + r, right, bottom);
  TGPPen pen(GlowARGB(Color), 1);
  G->DrawPath(&pen, &path);
  const Single yy = GetScenicRibbonFlag() ? bottom - 2 : bottom;
  GlowLine(G, AdjustColor(Color, -5), x, yy, right, yy);
}

void DrawMiddleButtonBorder(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H, bool HotOrDown) {
  if (G == nullptr || Color == clNone) return;
  // The top and bottom lines start one pixel left of X so they meet the outline of the button
  // before.
  GlowLine(G, Color, Single(X - 1), Single(Y + H), Single(X + W), Single(Y + H));
  GlowLine(G, Color, Single(X - 1), Single(Y), Single(X + W), Single(Y));
  GlowRightSeparator(G, Color, X + W, Y, H);
  GlowLeftSeparator(G, Color, X, Y, H, HotOrDown);
}

void DrawRightButtonBorder(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H, Integer Radius,
                           bool HotOrDown) {
  if (G == nullptr || Color == clNone) return;
  TGPGraphicsPath path;
  const Single x = Single(X), y = Single(Y), right = Single(X + W), bottom = Single(Y + H);
  const Single r = Single(std::max(Radius, 0)), d = 2 * r;
  // Open on the left: the path runs from the top-left round the right side to the bottom-left, and
  // the left separator closes it.
  path.AddLine(x, y, right - r, y);
  if (r > 0) path.AddArc(right - d, y, d, d, 270, 90);
  path.AddLine(right, y + r, right, bottom - r);
  if (r > 0) path.AddArc(right - d, bottom - d, d, d, 0, 90);
  path.AddLine(right - r, bottom, x, bottom);
  TGPPen pen(GlowARGB(Color), 1);
  G->DrawPath(&pen, &path);
  GlowLeftSeparator(G, Color, X, Y, H, HotOrDown);
}

void DrawRightButtonBorderRotated(TGPGraphics* G, TColor Color, Integer X, Integer Y, Integer W, Integer H,
                                  Integer Radius, bool HotOrDown) {
  if (G == nullptr || Color == clNone) return;
  TGPGraphicsPath path;
  const Single x = Single(X), y = Single(Y), right = Single(X + W), bottom = Single(Y + H);
  const Single r = Single(std::max(Radius, 0)), d = 2 * r;
  // Rounded at the bottom corners only; the top edge is straight and a separator line over it
  // follows.
  path.AddLine(x, y, right, y);
  path.AddLine(right, y, right, bottom - r);
  if (r > 0) path.AddArc(right - d, bottom - d, d, d, 0, 90);
  path.AddLine(right - r, bottom, x + r, bottom);
  if (r > 0) path.AddArc(x, bottom - d, d, d, 90, 90);
  path.AddLine(x, bottom - r, x, y);
  TGPPen pen(GlowARGB(Color), 1);
  G->DrawPath(&pen, &path);
  if (HotOrDown)
    GlowLine(G, AdjustColor(Color, -5), x, y, right, y);
  else
    GlowLine(G, AdjustColor(clWhite, -10), x + 2, y, right - 2, y);
}

void DrawChevronArrow(TControl* Button, TCanvas* Canvas, TPoint P, TColor Color, TDropDownDirection Direction) {
  const float s = Button != nullptr ? GetControlDPIScale(Button, Canvas) : 1.0f;
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPen pen(ColorToAlphaARGB(255, Color), 1.4f * s);
  // e is half of 2s rounded, in integers: 1 at scales 1 and 1.5, 2 at scale 2. At scale 1, x is
  // P.X + 1 and y is P.Y.
  const Integer e = GlowRound(2 * s) / 2;
  const Single x = Single(P.X + GlowRound(s) - e + 1), y = Single(P.Y - e + 1);
  switch (Direction) {
    case ddDown:
      // At scale 1 the V runs from (x - 3, y - 2) down to (x, y + 1) and back up to (x + 3, y -
      // 2).
      g.DrawLine(&pen, x - 3 * s, y - 2 * s, x, y + s);
      g.DrawLine(&pen, x, y + s, x + 3 * s, y - 2 * s);
      break;
    case ddRight:
      g.DrawLine(&pen, x - 2 * s, y - 3 * s, x + s, y);
      g.DrawLine(&pen, x + s, y, x - 2 * s, y + 3 * s);
      break;
    case ddUp:
      g.DrawLine(&pen, x - 3 * s, y + s, x, y - 2 * s);
      g.DrawLine(&pen, x, y - 2 * s, x + 3 * s, y + s);
      break;
  }
}

void DrawDropDownArrow(TControl* Button, TCanvas* Canvas, TPoint P, TColor Color) {
  const float s = Button != nullptr ? GetControlDPIScale(Button, Canvas) : 1.0f;
  // n rows of horizontal lines, each one pixel shorter at both ends; at scale 1, n is 3 and the
  // rows span x0..x0+5, x0+1..x0+4 and x0+2..x0+3, a solid downward triangle.
  const Integer n = GlowRound(3 * s);
  const Integer x0 = P.X - n + 3, y0 = P.Y - n + 3;
  TGPGraphics g(Canvas->Handle());
  TGPPen pen(ColorToAlphaARGB(200, Color), 1);
  for (Integer i = 0; i < n; ++i)
    g.DrawLine(&pen, Single(x0 + i), Single(y0 + i), Single(x0 + 2 * n - i - 1), Single(y0 + i));
}

UINT GetHidePrefixFlag(TControl* Control) {
  TCustomForm* f = Control != nullptr ? GetParentForm(Control) : nullptr;
  // Without a parent form or its handle the prefixes stay shown.
  if (f == nullptr || !f->HandleAllocated()) return 0;
  LRESULT state = f->Perform(WM_QUERYUISTATE, 0, 0);
  // When the form's UI state hides keyboard cues, DT_HIDEPREFIX hides the underline of the &
  // accelerator.
  return (state & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0;
}

void DrawSaturatedImage(HDC DC, TCustomImageList* ImageList, Integer Index, Integer X, Integer Y) {
  if (DC == nullptr || ImageList == nullptr || Index < 0 || Index >= ImageList->Count()) return;
  IMAGELISTDRAWPARAMS p;
  p.himl = ImageList->Handle();
  p.i = Index;
  p.hdcDst = DC;
  p.x = X;
  p.y = Y;
  p.fStyle = ILD_NORMAL;
  // ILS_SATURATE draws the image greyed.
  p.fState = ILS_SATURATE;
  ImageList_DrawIndirect(&p);
}

void DrawImageListImage(TGPGraphics* G, TPoint P, TCustomImageList* ImageList, bool Enabled, Integer Index) {
  if (G == nullptr || ImageList == nullptr || Index < 0 || Index >= ImageList->Count()) return;
  const Integer w = ImageList->Width(), h = ImageList->Height();
  // A glyph, not a picture: a list of absurd sizes draws nothing.
  constexpr Integer MaxSide = 1024;
  // Zero, negative or over-1024 sides draw nothing.
  if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide) return;
  // Drawn onto a see-through 32-bit bitmap so that the list's own mask (or
  // alpha) survives: a masked glyph keeps every colour it shows.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(w, h);
  IMAGELISTDRAWPARAMS p;
  p.himl = ImageList->Handle();
  p.i = Index;
  p.hdcDst = bitmap.Canvas()->Handle();
  p.fStyle = ILD_TRANSPARENT;
  p.fState = Enabled ? ILS_NORMAL : ILS_SATURATE;
  // A failed draw leaves the glyph undrawn.
  if (!ImageList_DrawIndirect(&p)) return;
  TGPBitmap image(w, h, PixelFormat32bppARGB);
  if (image.GetLastStatus() != Ok) return;
  // A list without alpha and without a mask shows its key colour as an opaque
  // box: then the colour found at the bottom-left corner is keyed out.
  bool keyByColour = ImageList->ColorDepth() != cd32Bit;
  for (Integer y = 0; y < h && keyByColour; ++y) {
    const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
    for (Integer x = 0; x < w; ++x)
      if (row[x * 4 + 3] == 0) {
        keyByColour = false;
        break;
      }
  }
  const auto* corner = static_cast<const Byte*>(bitmap.ScanLine(h - 1));
  // The bitmap stores bytes as blue, green, red, alpha; the key is built as 0xRRGGBB to compare
  // with rgb below.
  const DWORD key = DWORD(corner[2]) << 16 | DWORD(corner[1]) << 8 | DWORD(corner[0]);
  for (Integer y = 0; y < h; ++y) {
    const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
    for (Integer x = 0; x < w; ++x) {
      const Byte* px = row + x * 4;
      Byte a = px[3];
      Integer b = px[0], gr = px[1], r = px[2];
      // Partly transparent pixels are divided back by alpha: a blue of 64 at alpha 128 becomes 64
      // * 255 / 128 = 127.
      if (a > 0 && a < 255) {
        // The bitmap holds premultiplied pixels; GDI+ takes straight ones.
        b = std::min(255, b * 255 / a);
        gr = std::min(255, gr * 255 / a);
        r = std::min(255, r * 255 / a);
      }
      const DWORD rgb = DWORD(r) << 16 | DWORD(gr) << 8 | DWORD(b);
      if (keyByColour && rgb == key) a = 0;
      // Fully transparent pixels are written as 0, so no colour survives at alpha 0.
      image.SetPixel(x, y, a == 0 ? 0 : (ARGB(a) << 24 | rgb));
    }
  }
  G->DrawImage(&image, GPRectF(Single(P.X), Single(P.Y), Single(w), Single(h)), 0, 0, Single(w), Single(h),
               UnitPixel, nullptr);
}

// Paints the face in steps: background halves, border, focus frame, text, glyph and drop-down
// part. SizeOut first receives the glyph box and, when text is measured, the size the content
// needs; with MeasureOnly nothing is drawn and the function returns after measuring.
void DrawGlowButtonFace(const TGlowFaceParams& P, TPoint& SizeOut) {
  TRect R = P.R;
  TCanvas* canvas = P.Canvas;
  const float scale = GlowScale(P.Button);
  // The drop-down width is scaled by the form's DPI factor.
  const Integer DDW = GlowRound(P.DropDownWidth * scale);
  // The upper half ends at Bottom - half and the lower starts at Top + half - 1, so they overlap:
  // a height of 20 gives Top..Top+10 and Top+9..Top+20.
  const Integer half = (R.Bottom - R.Top) / 2;
  const Integer radius = P.Rounded ? 3 : 0;

  // 1. The drop-down part and the rest.
  TRect part, R2 = R;
  // R2 is the room for the content: a part at the bottom is cut from it only when split, a part at
  // the right whenever there is a drop-down button.
  if (P.DropDownPosition == dpBottom) {
    part = TRect{R.Left, R.Bottom - DDW, R.Right, R.Bottom};
    if (P.DropDownButton && P.DropDownSplit) R2.Bottom = part.Top;
  } else {
    part = TRect{R.Right - DDW, R.Top, R.Right, R.Bottom};
    if (P.DropDownButton) R2.Right = part.Left;
  }

  // 2. Colours.
  TColor color = P.Color, colorTo = P.ColorTo, mirror = P.ColorMirror, mirrorTo = P.ColorMirrorTo;
  // Missing mirror colours fall back to Color: both missing give a lower half in Color alone, a
  // missing mirror alone takes Color at that end.
  if (mirrorTo == clNone && mirror == clNone) mirrorTo = color;
  if (mirror == clNone) mirror = color;
  TGPGraphics g(canvas->Handle());

  // 3. Background (a measurement draws nothing).
  if (!P.MeasureOnly && (!P.NoBackground || P.DroppedDown || P.DownChecked)) {
    // On a lit split button one part is 10 percent darker; with DropDownHot 2 the main part keeps
    // its colours and the drop-down part is darkened and filled with P.Gradient, otherwise the
    // main part is darkened and the part is radial.
    if (P.DropDownButton && P.Lit && P.DropDownSplit) {
      const bool mainHot = P.DropDownHot == 2;
      const TColor mc = mainHot ? color : AdjustColor(color, -10), mct = mainHot ? colorTo : AdjustColor(colorTo, -10);
      const TColor mm = mainHot ? mirror : AdjustColor(mirror, -10),
                   mmt = mainHot ? mirrorTo : AdjustColor(mirrorTo, -10);
      const TColor dc = mainHot ? AdjustColor(color, -10) : color, dct = mainHot ? AdjustColor(colorTo, -10) : colorTo;
      const TColor dm = mainHot ? AdjustColor(mirror, -10) : mirror,
                   dmt = mainHot ? AdjustColor(mirrorTo, -10) : mirrorTo;
      const TGDIPGradient partKind = mainHot ? P.Gradient : ggRadial;
      if (P.DropDownPosition == dpRight) {
        // Each area is filled lower half first, then the upper half over the overlap.
        FillButtonHalf(&g, TRect{R.Left, R.Top + half - 1, R.Right - DDW, R.Bottom}, mmt, mm, P.GradientMirror, false);
        FillButtonHalf(&g, TRect{R.Left, R.Top, R.Right - DDW, R.Bottom - half}, mc, mct, P.Gradient, true);
        FillButtonHalf(&g, TRect{R.Right - DDW, R.Top + half - 1, R.Right, R.Bottom}, dmt, dm, P.GradientMirror, false);
        FillButtonHalf(&g, TRect{R.Right - DDW, R.Top, R.Right, R.Bottom - half}, dc, dct, partKind, true);
      } else {
        // With the part below, the halves share the height above it.
        const Integer h2 = (R.Bottom - R.Top - DDW) / 2;
        FillButtonHalf(&g, TRect{R.Left, R.Top + h2 - 1, R.Right, R.Bottom - DDW}, mmt, mm, P.GradientMirror, false);
        FillButtonHalf(&g, TRect{R.Left, R.Top, R.Right, R.Bottom - DDW - h2}, mc, mct, P.Gradient, true);
        FillButtonHalf(&g, part, dc, dct, partKind, true);
      }
    } else {
      FillButtonHalf(&g, TRect{R.Left, R.Top + half - 1, R.Right, R.Bottom}, mirrorTo, mirror, P.GradientMirror, false);
      FillButtonHalf(&g, TRect{R.Left, R.Top, R.Right, R.Bottom - half}, color, colorTo, P.Gradient, true);
    }
  }

  // 4. Border.
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // A border needs the flag, a colour and a drawn background; NoBorderDefault shows it only on
  // hover or while dropped down.
  if (!P.MeasureOnly && P.HasBorder && (!P.NoBorderDefault || P.MouseEnter || P.DroppedDown) &&
      (!P.NoBackground || P.DroppedDown || P.DownChecked) && P.BorderColor != clNone) {
    // W, H: offsets of the outline's right and bottom from X, Y.
    const Integer X = R.Left, Y = R.Top, W = R.Right - R.Left - 1, H = R.Bottom - R.Top - 1;
    const bool hotOrDown = P.MouseEnter || P.DownChecked;
    switch (P.Position) {
      case bpStandalone: DrawButtonBorder(&g, P.BorderColor, X, Y, W, H, radius); break;
      case bpLeft:
        if (P.IsRotated)
          DrawLeftButtonBorderRotated(&g, P.BorderColor, X, Y, W, H, radius);
        else
          DrawLeftButtonBorder(&g, P.BorderColor, X, Y, W, H, radius);
        break;
      case bpMiddle: DrawMiddleButtonBorder(&g, P.BorderColor, X, Y, W, H, hotOrDown); break;
      case bpRight:
        if (P.IsRotated)
          DrawRightButtonBorderRotated(&g, P.BorderColor, X, Y, W, H, radius, hotOrDown);
        else
          DrawRightButtonBorder(&g, P.BorderColor, X, Y, W, H, radius, hotOrDown);
        break;
    }
  }

  // 5. Focus frame.
  // One and two pixels inside the border on every side; no focus colour, no
  // solid frame.
  if (P.FocusFrame && !P.MeasureOnly) {
    const Integer fw = R.Right - R.Left, fh = R.Bottom - R.Top;
    // The solid frame sits one pixel inside R and the dotted grey one two pixels inside.
    if (P.BorderColorFocused != clNone)
      DrawButtonBorder(&g, P.BorderColorFocused, R.Left + 1, R.Top + 1, fw - 3, fh - 3, radius);
    DrawFocusBorder(&g, 0x808080, R.Left + 2, R.Top + 2, fw - 5, fh - 5, radius);
  }
  g.SetSmoothingMode(SmoothingModeNone);

  // 6. Margins of the adjusted layouts.
  if (!P.MeasureOnly) {
    // The adjusted layouts keep MarginHorz or MarginVert free on the glyph side; R2, which gives
    // the content size, loses it only on the right or bottom.
    switch (P.Layout) {
      case blGlyphLeftAdjusted: R.Left += P.MarginHorz; break;
      case blGlyphRightAdjusted: R.Right -= P.MarginHorz; R2.Right -= P.MarginHorz; break;
      case blGlyphTopAdjusted: R.Top += P.MarginVert; break;
      case blGlyphBottomAdjusted: R.Bottom -= P.MarginVert; R2.Bottom -= P.MarginVert; break;
      default: break;
    }
  }
  const Integer Cw0 = R2.Right - R2.Left, Ch0 = R2.Bottom - R2.Top;
  const Integer S = P.Spacing;

  // 8. Glyph box.
  const bool picSize = P.PicSize.X > 0 && P.PicSize.Y > 0;
  Integer GW = 0, GH = 0;
  // A glyph bitmap counts only from 2 x 2 pixels up; it wins over a picture, which wins over an
  // image list entry.
  const bool hasGlyphBitmap = P.GlyphBitmap != nullptr && !P.GlyphBitmap->Empty() && P.GlyphBitmap->Width() > 1 &&
                              P.GlyphBitmap->Height() >= 2;
  const bool hasPicture = !hasGlyphBitmap && P.Picture != nullptr && !P.Picture->Empty();
  const bool hasImage = !hasGlyphBitmap && !hasPicture && P.ImageIndex >= 0 && P.Images != nullptr;
  if (hasGlyphBitmap) {
    GW = picSize ? P.PicSize.X : P.GlyphBitmap->Width();
    GH = picSize ? P.PicSize.Y : P.GlyphBitmap->Height();
  } else if (hasPicture) {
    if (!picSize) {
      P.Picture->GetImageSizes();
      GW = P.Picture->Width();
      GH = P.Picture->Height();
    } else {
      // A requested picture size is scaled by DPI; a glyph bitmap's requested size is used
      // unscaled.
      GW = GlowRound(P.PicSize.X * scale);
      GH = GlowRound(P.PicSize.Y * scale);
    }
  } else if (hasImage) {
    GW = P.Images->Width();
    GH = P.Images->Height();
  }

  // Caption wins; WideCaption is used only when Caption is empty.
  String text = P.Caption.empty() ? P.WideCaption : P.Caption;
  const bool hasText = !text.empty();
  // 9. Spacing belongs to the glyph box when there is text beside it.
  if (P.DefaultCaptionDrawing && hasText) {
    // The spacing is added on the side facing the text: to GW for left and right layouts, to GH
    // for top layouts only.
    if ((P.Layout == blGlyphLeft || P.Layout == blGlyphRight || P.Layout == blGlyphLeftAdjusted ||
         P.Layout == blGlyphRightAdjusted) && GW > 0)
      GW += S;
    if ((P.Layout == blGlyphTop || P.Layout == blGlyphTopAdjusted) && GH > 0) GH += S;
  }
  SizeOut = TPoint{GW, GH};

  const bool vertical = P.Layout == blGlyphTop || P.Layout == blGlyphBottom || P.Layout == blGlyphTopAdjusted ||
                        P.Layout == blGlyphBottomAdjusted;
  const bool horizontalText = P.Layout == blGlyphLeft || P.Layout == blGlyphRight || P.Layout == blGlyphLeftAdjusted ||
                              P.Layout == blGlyphRightAdjusted;
  String notes = P.Notes != nullptr ? Trim(P.Notes->Text()) : String();

  // 10-12. Text measuring. Without antialiasing, or in a face that is no
  // TrueType screen font, the text goes the GDI way (DrawText), for measuring
  // and drawing alike.
  const bool gdiText = P.AntiAlias == aaNone || !GlowTrueTypeScreenFont(canvas, P.Font);
  UINT gdiFlags = P.WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (!P.AlwaysShowAccel) gdiFlags |= GetHidePrefixFlag(P.Button);
  double TW = 0, TH = 0, NW = 0, NH = 0, TX = R.Left, NX = R.Left;
  std::unique_ptr<TGPFont> font, notesFont;
  std::unique_ptr<TGPStringFormat> format;
  if (hasText || P.MeasureOnly) {
    if (text.find(u'\\') != String::npos) text = GlowLineBreaks(text, picSize, gdiText);
    // Measuring an empty caption measures "!" so a one-line height comes back.
    if (P.MeasureOnly && text.empty()) text = u"!";
    // A single-line DrawText would run broken lines together.
    if (text.find(u'\n') != String::npos) gdiFlags &= ~UINT(DT_SINGLELINE);
    font.reset(g.MakeFont(P.Font));
    if (P.NotesFont != nullptr) notesFont.reset(g.MakeFont(P.NotesFont));
    format = std::make_unique<TGPStringFormat>(P.WordWrap ? 0 : StringFormatFlagsNoWrap);
    format->SetAlignment(P.Layout == blGlyphLeftAdjusted    ? StringAlignmentNear
                         : P.Layout == blGlyphRightAdjusted ? StringAlignmentFar
                                                            : StringAlignmentCenter);
    format->SetLineAlignment(P.Layout == blGlyphTopAdjusted      ? StringAlignmentNear
                             : P.Layout == blGlyphBottomAdjusted ? StringAlignmentFar
                                                                 : StringAlignmentCenter);
    const bool hidden = GetHidePrefixFlag(P.Button) != 0 && !P.AlwaysShowAccel;
    format->SetHotkeyPrefix(hidden ? HotkeyPrefixHide : HotkeyPrefixShow);
    format->SetTrimming(P.Trimming);
    // ClearType turns into plain antialiasing on a glass quick access toolbar.
    if (P.AntiAlias == aaClearType)
      g.SetTextRenderingHint(P.OnGlassQAT ? TextRenderingHintAntiAlias : TextRenderingHintClearTypeGridFit);
    else if (P.AntiAlias == aaAntiAlias)
      g.SetTextRenderingHint(TextRenderingHintAntiAlias);

    // Measuring allows MaxWidth by MaxHeight, 4096 each when not given; drawing uses the content
    // room Cw0 by Ch0.
    TGPRectF layout = P.MeasureOnly ? GPRectF(Single(R.Left), Single(R.Top),
                                              Single(P.MaxWidth > 0 ? P.MaxWidth : 4096),
                                              Single(P.MaxHeight > 0 ? P.MaxHeight : 4096))
                                    : GPRectF(Single(R.Left), Single(R.Top), Single(Cw0), Single(Ch0));
    if (horizontalText) layout.Width -= Single(S);
    if (gdiText) {
      // The GDI path measures as it draws: DrawText in the canvas's font.
      canvas->Font()->Assign(P.Font);
      const TRect t = GlowCalcText(canvas, text, GlowRound(layout.Width), gdiFlags);
      TW = t.Right - t.Left;
      TH = t.Bottom - t.Top;
      if (!notes.empty() && P.NotesFont != nullptr) {
        canvas->Font()->Assign(P.NotesFont);
        // The notes get the caption's width minus the glyph box and the horizontal margin.
        const TRect n = GlowCalcText(canvas, notes, GlowRound(layout.Width) - GW - P.MarginHorz,
                                     P.WordWrap ? UINT(DT_WORDBREAK) : 0u);
        NW = n.Right - n.Left;
        NH = n.Bottom - n.Top;
      }
      const Integer tw = std::max(GlowRound(TW), GlowRound(NW)), th = GlowRound(TH), nh = GlowRound(NH);
      switch (P.Layout) {
        case blGlyphTop: case blGlyphBottom: case blGlyphTopAdjusted: case blGlyphBottomAdjusted:
          SizeOut = TPoint{std::max(GlowRound(TW) + S, GW + S), th + GH + S};
          break;
        case blGlyphRight: case blGlyphRightAdjusted:
          SizeOut = TPoint{GlowRound(TW) + GW + S, std::max(th + S, GH + S)};
          break;
        // Glyph-left layouts: with TW 60, NW 80, GW 20 (16 plus S 4), S 4, TH 15, NH 13 and GH 16,
        // SizeOut is 80 + 20 + 4 = 104 wide and max(15 + 4 + 13, 16 + 4) = 32 high.
        default: SizeOut = TPoint{tw + GW + S, std::max(th + S + nh, GH + S)}; break;
      }
    } else {
      TGPRectF box{};
      g.MeasureString(text, -1, font.get(), layout, format.get(), box);
      TW = box.Width;
      TH = box.Height;
      // The measured left of the text is kept; the glyph-left layouts place the glyph from it.
      TX = box.X;
      // The notes are measured in what is left beside the glyph.
      if (GW > 0) layout.Width -= Single(GW + S);
      if (!notes.empty() && notesFont) {
        TGPRectF nbox{};
        g.MeasureString(notes, -1, notesFont.get(), layout, format.get(), nbox);
        NW = nbox.Width;
        NH = nbox.Height;
        NX = nbox.X;
      }
      if (vertical)
        SizeOut = TPoint{std::max(GlowRound(TW) + S, GW + S), GlowRound(TH) + GH};
      else
        SizeOut = TPoint{std::max(GlowRound(TW), GlowRound(NW)) + GW + S,
                         std::max(GlowRound(TH) + S + GlowRound(NH), GH + S)};
    }
  }
  // 14. Measuring ends here.
  if (P.MeasureOnly) return;

  // 15. Layout.
  Integer Cw = Cw0, Ch = Ch0;
  double X0 = R.Left, Y0 = R.Top, W0 = Cw, H0 = Ch;
  // Both centre the glyph in the content room, never above or left of R's corner.
  auto centreX = [&] { return R.Left + std::max((Cw - GW) / 2, 0); };
  auto centreY = [&] { return R.Top + std::max((Ch - GH) / 2, 0); };
  Integer IX = centreX(), IY = centreY();
  switch (P.Layout) {
    case blGlyphLeft:
      // The text starts 2 pixels after the glyph box.
      X0 = R.Left + GW + 2;
      W0 = Cw - GW - 2;
      if (gdiText)
        // The notes are centred as the caption is: the wider of the two
        // decides where the glyph must stop.
        IX = std::max(GlowRound(R.Right - (P.DropDownButton ? DDW : 0) - std::max(TW, NW) - GW) / 2 - 2, 2);
      else
        IX = std::max(GlowRound(std::min(TX, notes.empty() ? TX : NX) - GW / 2), 2);
      break;
    case blGlyphTop:
      Y0 = R.Top + GH;
      H0 = Ch - GH - 2;
      IY = std::max(R.Top + std::max(GlowRound(H0 - TH) / 2 / 2, 0) - (gdiText ? 4 : 0), 2);
      break;
    case blGlyphRight: {
      X0 = 2;
      W0 = Cw - GW - 4;
      const double A = notes.empty() ? TW : std::max(TW, NW);
      // Cw 100, GW 20 and TW 40 give W0 76 and IX (76 - 40) / 2 + 40 + 4 = 62; an IX past Cw - GW
      // is pulled back to Cw - GW - 2, and the spacing comes on top.
      IX = std::max(GlowRound(W0 - A) / 2, 0) + GlowRound(A) + 4;
      if (Cw - GW < IX) IX = Cw - GW - 2;
      IX += S;
      break;
    }
    case blGlyphBottom:
      Y0 = 2;
      H0 = Ch - GH - 2;
      // The glyph goes below the centred text plus a gap of 5 (GDI) or 2 (GDI+) pixels and the
      // spacing, but no lower than Ch - GH - 2.
      IY = std::max(GlowRound(H0 - TH) / 2, 0) + GlowRound(TH + (gdiText ? 5 : 2)) + S;
      if (Ch - GH < IY) IY = Ch - GH - 2;
      break;
    case blGlyphLeftAdjusted:
      X0 = R.Left + GW + 2;
      W0 = Cw - GW - P.MarginHorz - 2;
      IX = std::max(GlowRound(TX - GW / 2), 2);
      break;
    case blGlyphRightAdjusted:
      X0 = 2;
      W0 = Cw - GW - 4;
      IX = Cw - GW - 2 + S;
      break;
    case blGlyphTopAdjusted:
      Y0 = R.Top + GH;
      H0 = Ch - GH - 2;
      IY = std::max(R.Top, 2);
      break;
    case blGlyphBottomAdjusted:
      Y0 = 2;
      H0 = Ch - S - GH - (gdiText ? 2 : 0);
      IY = gdiText ? Ch - GH - 2 : std::max(Ch / 2, 0) + GlowRound(TH + 2);
      if (Ch - GH < IY) IY = Ch - GH - 2;
      break;
  }
  // Without text the glyph is centred whatever the layout.
  if (!hasText && (hasGlyphBitmap || hasPicture || hasImage)) {
    IX = centreX();
    IY = centreY();
  }
  // Overlapped text uses the whole face, not the room beside the glyph.
  if (P.OverlappedText) {
    X0 = R.Left;
    Y0 = R.Top;
    W0 = R.Right - R.Left;
    H0 = R.Bottom - R.Top;
  }

  // 16. A glyph bitmap under overlapped text.
  if (hasGlyphBitmap && P.DefaultPicDrawing && P.OverlappedText) canvas->Draw(IX, IY, P.GlyphBitmap);

  // 17. Text.
  if (P.DefaultCaptionDrawing && hasText && (font || gdiText)) {
    TColor textColor = P.Font->Color();
    if (gdiText) {
      const bool hasNotes = !notes.empty() && P.NotesFont != nullptr;
      canvas->Brush()->SetStyle(bsClear);
      TRect tr{GlowRound(X0), GlowRound(Y0), GlowRound(X0) + GlowRound(W0), GlowRound(Y0) + GlowRound(H0)};
      const bool lines = text.find(u'\n') != String::npos;
      // Text with line breaks is never single-line, and word wrap replaces the single-line flag.
      UINT flags = P.WordWrap ? DT_WORDBREAK : lines ? 0u : UINT(DT_SINGLELINE);
      switch (P.Layout) {
        case blGlyphLeft: flags |= DT_CENTER | (hasNotes ? 0u : UINT(DT_VCENTER)); break;
        case blGlyphTop: case blGlyphTopAdjusted: flags |= DT_CENTER; break;
        case blGlyphRight: case blGlyphBottom: flags |= DT_CENTER | DT_VCENTER; break;
        case blGlyphLeftAdjusted:
          tr.Left += 2;
          if (hasNotes)
            tr.Top = (tr.Bottom - tr.Top - GlowRound(TH) - GlowRound(NH)) / 2;
          else
            flags |= DT_VCENTER;
          break;
        case blGlyphRightAdjusted: flags |= DT_RIGHT | DT_VCENTER; break;
        case blGlyphBottomAdjusted: flags |= DT_CENTER | DT_BOTTOM; break;
      }
      if (P.WordWrap || lines) {
        // DT_VCENTER centres single lines only: wrapped or broken text is
        // placed by its measured height.
        canvas->Font()->Assign(P.Font);
        // The height is measured in the final box's width and flags; notes count only for the
        // glyph-left layouts, where they stack under the caption.
        Integer height = GlowCalcText(canvas, text, tr.Right - tr.Left, flags).Bottom;
        if (hasNotes && (P.Layout == blGlyphLeft || P.Layout == blGlyphLeftAdjusted)) {
          canvas->Font()->Assign(P.NotesFont);
          height += GlowCalcText(canvas, notes, tr.Right - tr.Left, flags).Bottom;
        }
        switch (P.Layout) {
          case blGlyphLeft: case blGlyphLeftAdjusted: tr.Top = (tr.Bottom - (tr.Top + height)) / 2; break;
          case blGlyphTop: tr.Top = IY + GH; break;
          case blGlyphTopAdjusted: break;
          case blGlyphBottomAdjusted: tr.Top = tr.Bottom - height; break;
          default: tr.Top = (tr.Bottom - tr.Top - height) / 2; break;
        }
      }
      if (!P.AlwaysShowAccel) flags |= GetHidePrefixFlag(P.Button);
      canvas->Font()->Assign(P.Font);
      // Disabled text is drawn grey whatever the font colour.
      if (!P.Enabled) canvas->Font()->SetColor(0x808080);
      TRect cr = tr;
      canvas->TextRect(cr, text, flags);
      if (hasNotes) {
        canvas->Font()->Assign(P.NotesFont);
        // The notes box starts right under the caption's measured height.
        TRect nr{tr.Left, tr.Top + GlowRound(TH), tr.Right, tr.Top + GlowRound(TH) + GlowRound(NH)};
        String n = notes;
        // Notes are lines of their own, measured as such: never one line.
        canvas->TextRect(nr, n, flags & ~UINT(DT_VCENTER | DT_BOTTOM | DT_SINGLELINE));
      }
    } else {
      TGPSolidBrush brush(GlowARGB(textColor));
      if (!notes.empty() && notesFont) {
        // With notes the caption and notes block is centred by hand from their heights; top,
        // bottom and top-adjusted layouts then move it down by GH.
        format->SetLineAlignment(StringAlignmentNear);
        Y0 = Y0 + (H0 - GlowRound(TH) - GlowRound(NH)) / 2;
        if (P.Layout == blGlyphTop || P.Layout == blGlyphBottom || P.Layout == blGlyphTopAdjusted) Y0 += GH;
      }
      TGPRectF tr = GPRectF(Single(X0 - 1), Single(Y0), Single(W0), Single(H0));
      g.DrawString(text, -1, font.get(), tr, format.get(), &brush);
      if (!notes.empty() && notesFont) {
        TGPSolidBrush nbrush(GlowARGB(P.NotesFont->Color()));
        TGPRectF nr = GPRectF(Single(X0 - 1), Single(Y0 + GlowRound(TH)), Single(W0), Single(H0));
        g.DrawString(notes, -1, notesFont.get(), nr, format.get(), &nbrush);
      }
    }
  }
  // The glyph of a left-adjusted layout moves in by the margin after the text has been placed.
  if (P.Layout == blGlyphLeftAdjusted) IX += P.MarginHorz;

  // 19. Glyph. Without a caption it is centred in the room the drop-down
  // part leaves. Cw and Ch leave out a part at the right, or a split part
  // below, already: only an unsplit part below still takes its arrow's room.
  if (P.DropDownButton && P.DropDownPosition == dpBottom && !P.DropDownSplit) Ch -= 8;
  if (hasGlyphBitmap) {
    if (P.DefaultPicDrawing && !P.OverlappedText) {
      // With text the layout position is used; alone, the glyph is centred in the room.
      const Integer px = hasText ? IX : R.Left + std::max((Cw - GW) / 2, 0);
      const Integer py = hasText ? IY : R.Top + std::max((Ch - GH) / 2, 0);
      // The copy with transparency on is stretched into the asked size, leaving the source bitmap
      // untouched.
      if (picSize) {
        // Stretched into the asked size, its bottom-left colour transparent.
        TBitmap stretched;
        stretched.Assign(P.GlyphBitmap);
        stretched.SetTransparent(true);
        canvas->StretchDraw(TRect{px, py, px + GW, py + GH}, &stretched);
      } else {
        canvas->Draw(px, py, P.GlyphBitmap);
      }
    }
  } else if (hasPicture) {
    const Integer px = hasText ? IX : R.Left + std::max((Cw - GW) / 2, 0);
    const Integer py = hasText ? IY : R.Top + std::max((Ch - GH) / 2, 0);
    if (picSize)
      DrawGlowPicture(g, P.Picture, px, py, GW, GH);
    else if (!hasText && P.Icon != nullptr && !P.Icon->Empty())
      DrawIconEx(canvas->Handle(), px, py, P.Icon->Handle(), GW, GH, 0, nullptr, DI_NORMAL);
    else
      DrawGlowPicture(g, P.Picture, px, py, MinPositive(Cw, GW), MinPositive(hasText ? Ch : Cw, GH));
  } else if (hasImage) {
    const Integer px = hasText ? IX : R.Left + std::max((Cw - GW) / 2, 0);
    const Integer py = hasText ? IY : R.Top + std::max((Ch - GH) / 2, 0);
    TWinControl* parent = P.Button != nullptr ? P.Button->Parent() : nullptr;
    // A glass quick access toolbar is recognised by its parent's class name together with the
    // glass state.
    const bool glassQAT = parent != nullptr && parent->ClassName() == u"TAdvQuickAccessToolBar" &&
                          (P.OnGlassQAT || (GetGlassFlag() && GetScenicRibbonFlag()));
    if (glassQAT)
      // Through GDI+, so that glass keeps the alpha around the glyph.
      DrawImageListImage(&g, TPoint{px, py}, P.Images, P.ImgEnabled, P.ImageIndex);
    else if (!P.ImgEnabled && P.DisabledImages == nullptr && HasGetLocaleInfoEx())
      DrawSaturatedImage(canvas->Handle(), P.Images, P.ImageIndex, px, py);
    else if (!P.ImgEnabled && P.DisabledImages != nullptr)
      P.DisabledImages->Draw(canvas, px, py, P.ImageIndex, true);
    else
      P.Images->Draw(canvas, px, py, P.ImageIndex, P.ImgEnabled);
  }

  // 20. Drop-down part.
  if (P.DropDownButton) {
    canvas->Brush()->SetStyle(bsClear);
    // The split line follows the part's inner edge: vertical for a part at the right, horizontal
    // for one below.
    if ((P.Lit || GlobalDrawSplitLineAlways) && P.DropDownSplit && P.BorderColor != clNone) {
      canvas->Pen()->SetColor(P.BorderColor);
      if (P.DropDownPosition == dpRight) {
        canvas->MoveTo(part.Left, part.Top);
        canvas->LineTo(part.Left, part.Bottom);
      } else {
        canvas->MoveTo(part.Left, part.Top);
        canvas->LineTo(part.Right, part.Top);
      }
    }
    // The arrow is 3 pixels wide (scaled) for a downward chevron and 5 otherwise; ap centres that
    // width in the part, so a 15-pixel part and width 3 give part.Left + 6.
    const Integer w3 = GlowRound(scale * (P.DropDownDirection == ddDown ? 3 : 5));
    TPoint ap{part.Left + (part.Right - part.Left - w3) / 2, part.Top + (part.Bottom - part.Top - 3) / 2 + 1};
    const TColor ac = P.Enabled ? P.Font->Color() : TColor(0x808080);
    // On glass the filled triangle is drawn, elsewhere the chevron; both use the caption colour,
    // grey when disabled.
    if (P.OnGlassQAT || (GetGlassFlag() && GetScenicRibbonFlag()))
      DrawDropDownArrow(P.Button, canvas, ap, ac);
    else
      DrawChevronArrow(P.Button, canvas, ap, ac, P.DropDownDirection);
  }
}

}  // namespace glowpaint
