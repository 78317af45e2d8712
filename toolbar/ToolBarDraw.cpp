#include "toolbar/ToolBarDraw.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/AdvOfficeStatusBar.h"
#include "foundation/gdiplus/LookFlags.h"
#include "foundation/gdiplus/PictureDecode.h"
#include "foundation/svg/AdvSVGBitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/vcl/ImgList.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

using namespace gdiplus;

namespace {

Integer RoundI(double v) { return Integer(Round(v)); }

struct TChannels {
  Integer R, G, B;
};

TChannels Split(TColor c) {
  const TColor v = ColorToRGB(c);
  return {Integer(v & 0xFF), Integer((v >> 8) & 0xFF), Integer((v >> 16) & 0xFF)};
}

TColor Join(Integer r, Integer g, Integer b) { return TColor(r | (g << 8) | (b << 16)); }

// One vertical gradient rectangle from TopARGB to BottomARGB.
void FillVertical(HDC DC, Single X, Single Y, Single W, Single H, ARGB Top, ARGB Bottom) {
  if (W <= 0 || H <= 0) return;
  TGPGraphics g(DC);
  const TGPRectF r = GPRectF(X, Y, W, H);
  TGPLinearGradientBrush brush(r, Top, Bottom, LinearGradientModeVertical);
  g.FillRectangle(&brush, r);
}

// The caller's graphics, or one of our own on the canvas (anti-aliased).
class TGraphicsOrOwn {
 public:
  TGraphicsOrOwn(TGPGraphics* Graphics, TCanvas* Canvas) : FG(Graphics) {
    if (FG == nullptr && Canvas != nullptr) {
      FOwn = std::make_unique<TGPGraphics>(Canvas->Handle());
      FOwn->SetSmoothingMode(SmoothingModeAntiAlias);
      FG = FOwn.get();
    }
  }
  TGPGraphics* Get() const { return FG; }

 private:
  TGPGraphics* FG;
  std::unique_ptr<TGPGraphics> FOwn;
};

// Pixels one picture drawn here may hold (the picture budget of the
// graphics layer: 32 Mi, far beyond any button image).
constexpr Int64 kMaxDrawPixels = Int64(1) << 25;

// Sizes a picture declares, checked before anything of that size is made.
void CheckPictureSize(Int64 W, Int64 H) {
  if (W > 0 && H > 0 && W * H > kMaxDrawPixels) throw Exception(u"Could not allocate memory for image");
}

// A picture that cannot be had is the picture's fault, not the painter's:
// report it the way the message loop reports exceptions and go on painting.
void ReportPictureFailure() {
  if (Application != nullptr) Application->HandleException(nullptr);
}

// The bitmap decoded from Data drawn at P at its size, the colour at Key
// (when given) left out.
void DrawDecoded(TGPGraphics* G, const TBytes& Data, TPoint P, const TPoint* Key) {
  std::unique_ptr<TGPBitmap> image = DecodePictureBitmap(Data);
  if (!image || image->GetLastStatus() != Ok) return;
  const Integer w = Integer(image->GetWidth()), h = Integer(image->GetHeight());
  if (w <= 0 || h <= 0) return;
  const TGPRectF dest = GPRectF(Single(P.X), Single(P.Y), Single(w), Single(h));
  TPixelExact exact(G);
  if (Key == nullptr) {
    G->DrawImage(image.get(), dest);
    return;
  }
  ARGB key = 0;
  if (image->GetPixel(Key->X, Key->Y, key) != Ok) return;
  key |= 0xFF000000u;  // the key is the opaque colour
  TGPImageAttributes attributes;
  attributes.SetColorKey(key, key);
  G->DrawImage(image.get(), dest, 0, 0, Single(w), Single(h), UnitPixel, &attributes);
}

bool IsPngData(const TBytes& Data) {
  static const Byte kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return Data.size() >= sizeof(kSignature) && std::equal(std::begin(kSignature), std::end(kSignature), Data.begin());
}

}  // namespace

TPixelExact::TPixelExact(TGPGraphics* Graphics) : FGraphics(Graphics) {
  if (FGraphics == nullptr) return;
  GdipGetPixelOffsetMode(FGraphics->nativeGraphics, &FOld);
  GdipSetPixelOffsetMode(FGraphics->nativeGraphics, PixelOffsetModeHalf);
}

TPixelExact::~TPixelExact() {
  if (FGraphics != nullptr) GdipSetPixelOffsetMode(FGraphics->nativeGraphics, FOld);
}

void DrawAlphaBox(HDC DC, const TRect& R, TColor Color, TColor BorderColor) {
  const Single w = Single(R.Right - R.Left), h = Single(R.Bottom - R.Top);
  if (Color != clNone)
    FillVertical(DC, Single(R.Left), Single(R.Top), w, h + 1, ColorToAlphaARGB(150, Color),
                 ColorToAlphaARGB(200, Color));
  if (BorderColor == clNone) return;
  TGPGraphics g(DC);
  TGPPen pen(ColorToAlphaARGB(255, BorderColor), 1);
  g.DrawRectangle(&pen, Single(R.Left), Single(R.Top - 1), w, h + 1);
}

void FillAlphaShade(HDC DC, const TRect& R, TColor Color) {
  if (Color == clNone) return;
  FillVertical(DC, Single(R.Left), Single(R.Top), Single(R.Right - R.Left), Single(R.Bottom - R.Top),
               ColorToAlphaARGB(5, Color), ColorToAlphaARGB(130, Color));
}

HBITMAP CreateGlassBitmap(HDC DC, Integer W, Integer H) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = W;
  info.bmiHeader.biHeight = -H;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(DC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

void FillAlphaGradient(HDC DC, const TRect& R, TColor Color, Byte AlphaTop, Byte AlphaBottom) {
  FillAlphaGradientColors(DC, R, Color, Color, AlphaTop, AlphaBottom);
}

void FillAlphaGradientColors(HDC DC, const TRect& R, TColor ColorTop, TColor ColorBottom, Byte AlphaTop,
                             Byte AlphaBottom) {
  if (ColorTop == clNone && ColorBottom == clNone) return;
  if (ColorTop == clNone) ColorTop = ColorBottom;
  if (ColorBottom == clNone) ColorBottom = ColorTop;
  FillVertical(DC, Single(R.Left), Single(R.Top), Single(R.Right - R.Left), Single(R.Bottom - R.Top + 1),
               ColorToAlphaARGB(AlphaTop, ColorTop), ColorToAlphaARGB(AlphaBottom, ColorBottom));
}

void FillAlphaGradientFade(HDC DC, const TRect& R, TColor Color, Byte AlphaTop, Byte AlphaBottom) {
  if (Color == clNone) return;
  const Single y = Single(R.Top), h = Single(R.Bottom - R.Top + 1);
  FillVertical(DC, Single(R.Left), y, Single(R.Right - R.Left - 40), h, ColorToAlphaARGB(AlphaTop, Color),
               ColorToAlphaARGB(AlphaBottom, Color));
  Integer top = AlphaTop, bottom = AlphaBottom;
  for (Integer i = 0; i < 18; ++i) {
    FillVertical(DC, Single(R.Right - 40 + 2 * i), y, 2, h, ColorToAlphaARGB(Byte(top), Color),
                 ColorToAlphaARGB(Byte(bottom), Color));
    top = top <= 9 ? 0 : top - 10;
    bottom = bottom <= 11 ? 0 : bottom - 12;
  }
}

void FillGlowHighlight(HDC DC, const TRect& R) {
  FillVertical(DC, Single(R.Left), Single(R.Top), Single(R.Right - R.Left), Single(R.Bottom - R.Top),
               ComposeARGB(8, 255, 255, 100), ComposeARGB(128, 255, 255, 100));
}

namespace {

// The bands of a gradient of Steps colours (Steps > 0) over Extent + 1
// pixels, in order: Band(n, p, e) for band n from pixel p up to e (not cut
// at the end). Drawing and the coverage test take the same bands.
template <class TBand>
void ForEachGradientBand(Integer Steps, Integer Extent, TBand&& Band) {
  // Positions are computed in full integers (the band at 40000 px stays at
  // 40000 px) and the colour runs to the last colour over the last band.
  const double d = double(Extent) / Steps;
  // The last band runs to the end: rounded half to even, a band's start and
  // width can fall a pixel short of it (10 bands over 6 pixels).
  const auto band = [&](Integer n, bool last) {
    const Integer p = RoundI(n * d), e = p + RoundI(d) + 1;
    Band(n, p, last ? std::max(e, Extent + 1) : e);
  };
  if (Steps <= Extent + 1) {
    for (Integer n = 0; n < Steps; ++n) band(n, n == Steps - 1);
    return;
  }
  // More bands than pixels: bands that start on one pixel cover the same
  // rectangle, so only the last of them shows. Taking just that one keeps
  // the picture and bounds the work by the pixels, whatever Steps says.
  if (Extent == 0) {  // one pixel: every band starts on it, the last shows
    band(Steps - 1, true);
    return;
  }
  const Integer lastStart = RoundI(double(Steps - 1) * d);
  for (Integer x = 0; x <= lastStart; ++x) {
    auto n = static_cast<Int64>((x + 0.5) / d);
    n = std::clamp<Int64>(n, 0, Steps - 1);
    while (n + 1 < Steps && RoundI(double(n + 1) * d) <= x) ++n;
    while (n > 0 && RoundI(double(n) * d) > x) --n;
    band(static_cast<Integer>(n), x == lastStart);
  }
}

// True when the bands of a gradient of Steps colours leave none of Length
// pixels unpainted (the rounding of some lengths leaves the last one).
bool GradientCovers(Integer Steps, Integer Length) {
  if (Steps <= 0) Steps = 1;
  if (Length <= 0) return true;
  Integer reach = 0;
  bool gap = false;
  ForEachGradientBand(Steps, Length - 1, [&](Integer, Integer p, Integer e) {
    if (p > reach) gap = true;
    reach = std::max(reach, e);
  });
  return !gap && reach >= Length;
}

}  // namespace

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, const TRect& R, bool Horizontal) {
  if (Canvas == nullptr || (FromColor == clNone && ToColor == clNone)) return;
  if (FromColor == clNone) FromColor = ToColor;
  if (ToColor == clNone) ToColor = FromColor;
  if (Steps <= 0) Steps = 1;
  const Integer extent = Horizontal ? R.Right - 1 - R.Left : R.Bottom - 1 - R.Top;
  if (extent < 0) return;
  const TChannels f = Split(FromColor), t = Split(ToColor);
  const Integer last = Steps > 1 ? Steps - 1 : 1;
  Canvas->Brush()->SetStyle(bsSolid);
  // The bands go to the canvas in one call; the pen and brush end in the
  // last band's colour, as band by band drawing left them.
  std::vector<TRect> rects;
  std::vector<TColor> colors;
  if (Steps <= extent + 1) {
    rects.reserve(std::size_t(Steps));
    colors.reserve(std::size_t(Steps));
  }
  ForEachGradientBand(Steps, extent, [&](Integer n, Integer p, Integer e) {
    const TColor c = Join(f.R + RoundI(double(n) * (t.R - f.R) / last), f.G + RoundI(double(n) * (t.G - f.G) / last),
                          f.B + RoundI(double(n) * (t.B - f.B) / last));
    if (Horizontal)
      rects.push_back(TRect{R.Left + p, R.Top, std::min(R.Right, R.Left + e), R.Bottom});
    else
      rects.push_back(TRect{R.Left, R.Top + p, R.Right, std::min(R.Bottom, R.Top + e)});
    colors.push_back(c);
  });
  if (colors.empty()) return;
  // Each band reaches a pixel into the next, which paints over that part:
  // a band ends where the next one starts (the picture stays the same,
  // each pixel is written once).
  for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
    TRect& a = rects[i];
    const TRect& b = rects[i + 1];
    if (Horizontal && b.Top == a.Top && b.Bottom == a.Bottom && b.Left >= a.Left && b.Right >= a.Right)
      a.Right = std::min(a.Right, b.Left);
    else if (!Horizontal && b.Left == a.Left && b.Right == a.Right && b.Top >= a.Top && b.Bottom >= a.Bottom)
      a.Bottom = std::min(a.Bottom, b.Top);
  }
  Canvas->FillRects(rects.data(), colors.data(), int(colors.size()));
  Canvas->Pen()->SetColor(colors.back());
  Canvas->Brush()->SetColor(colors.back());
}

void DrawBevelLine(TCanvas* Canvas, TPoint P1, TPoint P2, bool Vertical, bool Raised) {
  if (Canvas == nullptr) return;
  const TColor first = Raised ? TColor(0xFFFFFF) : clBtnShadow;
  const TColor second = Raised ? clBtnShadow : TColor(0xFFFFFF);
  Canvas->Pen()->SetColor(first);
  if (Vertical) {
    Canvas->MoveTo(P1.X - 1, P1.Y - 1);
    Canvas->LineTo(P2.X - 1, P2.Y);
    Canvas->LineTo(P2.X + 1, P2.Y);
    Canvas->Pen()->SetColor(second);
    Canvas->MoveTo(P2.X + 1, P2.Y);
    Canvas->LineTo(P2.X + 1, P1.Y);
    Canvas->LineTo(P2.X - 1, P1.Y);
  } else {
    Canvas->MoveTo(P1.X - 1, P1.Y + 1);
    Canvas->LineTo(P1.X - 1, P1.Y - 1);
    Canvas->LineTo(P2.X + 1, P2.Y - 1);
    Canvas->Pen()->SetColor(second);
    Canvas->MoveTo(P2.X + 1, P2.Y - 1);
    Canvas->LineTo(P2.X + 1, P2.Y + 1);
    Canvas->LineTo(P1.X, P1.Y + 1);
  }
}

void DrawPathLine(TGPGraphics* Graphics, TGPPen* Pen, Single X, Single Y, Single DX, Single DY) {
  if (Graphics == nullptr || Pen == nullptr) return;
  TGPGraphicsPath path;
  path.AddLine(X, Y, X + DX, Y + DY);
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

void DrawColorLine(HDC DC, TColor Color, Single X, Single Y, Single DX, Single DY) {
  if (Color == clNone) return;
  TGPGraphics g(DC);
  TGPPen pen(ColorToARGB(Color), 1);
  g.DrawLine(&pen, X, Y, X + DX, Y + DY);
}

void DrawArc(TGPGraphics* Graphics, TGPPen* Pen, Single X, Single Y, Single W, Single H, Single StartAngle,
             Single SweepAngle, bool Close) {
  if (Graphics == nullptr || Pen == nullptr) return;
  TGPGraphicsPath path;
  path.AddArc(X, Y, W, H, StartAngle, SweepAngle);
  if (Close) path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

void AddRoundRectPath(TGPGraphicsPath& Path, Single X, Single Y, Single W, Single H, Single Radius) {
  const Single r = Radius, d = 2 * Radius;
  Path.AddLine(X + r, Y, X + W - d, Y);
  if (r > 0) Path.AddArc(X + W - d, Y, d, d, 270, 90);
  Path.AddLine(X + W, Y + r, X + W, Y + H - d);
  if (r > 0) Path.AddArc(X + W - d, Y + H - d, d, d, 0, 90);
  Path.AddLine(X + W - d, Y + H, X + r, Y + H);
  if (r > 0) Path.AddArc(X, Y + H - d, d, d, 90, 90);
  Path.AddLine(X, Y + H - d, X, Y + r);
  if (r > 0) Path.AddArc(X, Y, d, d, 180, 90);
  Path.CloseFigure();
}

void DrawRoundRect(TGPGraphics* Graphics, TGPPen* Pen, Single X, Single Y, Single W, Single H, Single Radius) {
  if (Graphics == nullptr || Pen == nullptr) return;
  TGPGraphicsPath path;
  AddRoundRectPath(path, X, Y, W, H, Radius);
  Graphics->DrawPath(Pen, &path);
}

void DrawRectPath(TGPGraphics* Graphics, TGPPen* Pen, Single X, Single Y, Single W, Single H) {
  if (Graphics == nullptr || Pen == nullptr) return;
  TGPGraphicsPath path;
  path.AddLine(X, Y, X + W, Y);
  path.AddLine(X + W, Y, X + W, Y + H);
  path.AddLine(X + W, Y + H, X, Y + H);
  path.AddLine(X, Y + H, X, Y);
  path.CloseFigure();
  Graphics->DrawPath(Pen, &path);
}

void DrawRectOutline(TGPGraphics* Graphics, TCanvas* Canvas, TColor Color, const TRect& R) {
  if (Color == clNone) return;
  TGraphicsOrOwn g(Graphics, Canvas);
  if (g.Get() == nullptr) return;
  TGPPen pen(ColorToARGB(Color), 1);
  DrawRectPath(g.Get(), &pen, Single(R.Left), Single(R.Top), Single(R.Right - R.Left), Single(R.Bottom - R.Top));
}

void DrawDropDownArrow(TGPGraphics* Graphics, TCanvas* Canvas, TColor Color, TPoint P) {
  if (Color == clNone) return;
  TGraphicsOrOwn g(Graphics, Canvas);
  if (g.Get() == nullptr) return;
  TGPGraphicsPath path;
  const Single x = Single(P.X), y = Single(P.Y);
  path.AddLine(x, y, x + 5, y);
  path.AddLine(x + 1, y + 1, x + 4, y + 1);
  path.AddLine(x + 2, y + 2, x + 2, y + 2);
  path.CloseFigure();
  TGPPen pen(ColorToARGB(Color), 1);
  g.Get()->DrawPath(&pen, &path);
}

namespace {

void DrawVistaGradientDirect(TCanvas* Canvas, const TRect& R, Integer UpperHeight, TColor Color, TColor ColorTo,
                             TColor ColorMirror, TColor ColorMirrorTo, TColor BorderColor, Integer Radius) {
  if (Canvas == nullptr) return;
  TRect upper{R.Left, R.Top, R.Right, R.Top + UpperHeight + 1};
  const TRect lower{R.Left, R.Top + UpperHeight, R.Right, R.Bottom};
  const bool mirror = ColorMirror != clNone || ColorMirrorTo != clNone;
  if (Color != clNone && !mirror) upper = R;
  auto part = [Canvas](const TRect& r, TColor from, TColor to) {
    if (from == clNone) return;
    if (to != clNone) {
      toolbar::DrawGradient(Canvas, from, to, 40, r, false);
    } else {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(from);
      Canvas->FillRect(r);
    }
  };
  part(upper, Color, ColorTo);
  if (mirror) part(lower, ColorMirror, ColorMirrorTo);
  if (BorderColor == clNone) return;
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPen pen(ColorToARGB(BorderColor), 1);
  const Single x = Single(R.Left), y = Single(R.Top), w = Single(R.Right - R.Left - 1),
               h = Single(R.Bottom - R.Top - 1);
  if (Radius > 0)
    DrawRoundRect(&g, &pen, x, y, w, h, Single(Radius));
  else
    DrawRectPath(&g, &pen, x, y, w, h);
}

// What a canvas's drawing leaves in its pen and brush, which callers go on
// drawing with.
struct TCanvasLook {
  TColor Pen = clNone, Brush = clNone;
  TBrushStyle Style = bsSolid;
  static TCanvasLook Of(TCanvas* C) { return {C->Pen()->Color(), C->Brush()->Color(), C->Brush()->Style()}; }
  void Give(TCanvas* C) const {
    C->Pen()->SetColor(Pen);
    C->Brush()->SetColor(Brush);
    C->Brush()->SetStyle(Style);
  }
  friend bool operator==(const TCanvasLook&, const TCanvasLook&) = default;
};

// The last bordered body drawn whole, kept as a picture: a ribbon's pages
// draw the same body at every tab click, and its antialiased outline costs
// far more than copying the picture. Drawn on a bitmap of the windows'
// own pixel format, by the same steps, so a copy gives the same pixels.
struct TKeptVistaBody {
  Integer Width = 0, Height = 0, UpperHeight = 0, Radius = 0;
  TColor Colors[5] = {clNone, clNone, clNone, clNone, clNone};
  TCanvasLook Before, After;
  TBitmap Picture;
};

TKeptVistaBody& KeptVistaBody() {
  // Never freed: it must outlive every window that paints at exit.
  static auto* kept = new TKeptVistaBody;
  return *kept;
}

}  // namespace

void DrawVistaGradient(TCanvas* Canvas, const TRect& R, Integer UpperHeight, TColor Color, TColor ColorTo,
                       TColor ColorMirror, TColor ColorMirrorTo, TColor BorderColor, Integer Radius) {
  if (Canvas == nullptr) return;
  const Integer w = R.Right - R.Left, h = R.Bottom - R.Top;
  // Kept only where a copy is the whole of it: the parts cover R, the
  // outline's antialiased edge past R's left and top (which blends with
  // what lies there) is clipped away, and no pattern brush of the canvas's
  // would fill a solid part.
  TRect box{};
  const bool keep = BorderColor != clNone && w > 0 && h > 0 && w <= control_limits::kMaxBitmapSide &&
                    h <= control_limits::kMaxBitmapSide && Canvas->CopyMode() == cmSrcCopy &&
                    Canvas->Brush()->Bitmap() == nullptr &&
                    VistaGradientCovers(R, UpperHeight, Color, ColorTo, ColorMirror, ColorMirrorTo) &&
                    GetClipBox(Canvas->Handle(), &box) != ERROR && box.Left >= R.Left && box.Top >= R.Top &&
                    box.Right <= R.Right && box.Bottom <= R.Bottom;
  if (!keep) {
    DrawVistaGradientDirect(Canvas, R, UpperHeight, Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, Radius);
    return;
  }
  TKeptVistaBody& k = KeptVistaBody();
  const TColor colors[5] = {Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor};
  const TCanvasLook before = TCanvasLook::Of(Canvas);
  if (k.Width != w || k.Height != h || k.UpperHeight != UpperHeight || k.Radius != Radius ||
      !std::equal(colors, colors + 5, k.Colors) || !(k.Before == before) || k.Picture.Empty()) {
    k.Width = 0;  // not kept while it is drawn
    k.Picture.SetSize(w, h);
    TCanvas* c = k.Picture.Canvas();
    before.Give(c);
    DrawVistaGradientDirect(c, TRect{0, 0, w, h}, UpperHeight, Color, ColorTo, ColorMirror, ColorMirrorTo,
                            BorderColor, Radius);
    k.After = TCanvasLook::Of(c);
    if (k.Picture.Width() != w || k.Picture.Height() != h) {
      // No bitmap to be had: drawn step by step.
      DrawVistaGradientDirect(Canvas, R, UpperHeight, Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor,
                              Radius);
      return;
    }
    k.Width = w;
    k.Height = h;
    k.UpperHeight = UpperHeight;
    k.Radius = Radius;
    std::copy(colors, colors + 5, k.Colors);
    k.Before = before;
  }
  Canvas->CopyRect(R, k.Picture.Canvas(), TRect{0, 0, w, h});
  k.After.Give(Canvas);
}

bool VistaGradientCovers(const TRect& R, Integer UpperHeight, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return true;
  if (Color == clNone) return false;
  // The parts as DrawVistaGradient takes them: a gradient part covers its
  // rectangle unless its bands leave a row, a solid part always.
  const auto covers = [](Integer height, TColor to) { return to == clNone || GradientCovers(40, height); };
  const bool mirror = ColorMirror != clNone || ColorMirrorTo != clNone;
  if (!mirror) return covers(R.Bottom - R.Top, ColorTo);
  const Integer upper = UpperHeight + 1;
  if (!covers(upper, ColorTo)) return false;
  if (R.Top + upper >= R.Bottom) return true;
  return ColorMirror != clNone && covers(R.Bottom - (R.Top + UpperHeight), ColorMirrorTo);
}

void DrawQATFrame(HDC DC, const TRect& R, Single Scale) {
  if (DC == nullptr) return;
  TGPGraphics g(DC);
  if (GetScenicRibbonFlag()) {
    const Single x1 = Single(R.Left + RoundI(22 * Scale)), x2 = Single(R.Right - 3);
    const Single top = Single(R.Top + 7);
    TGPPen light(ColorToAlphaARGB(100, clWhite), 3);
    TGPPen dark(ColorToAlphaARGB(150, TColor(0x706A63)), 1);
    for (Single x : {x1, x2}) g.DrawLine(&light, x, top, x, Single(R.Bottom - 4));
    for (Single x : {x1, x2}) g.DrawLine(&dark, x, top, x, Single(R.Bottom - 6));
    return;
  }
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  const Integer m = R.Top + (R.Bottom - R.Top) / 2;
  TGPGraphicsPath path;
  path.AddLine(Single(R.Left), Single(R.Top), Single(R.Right - 10), Single(R.Top));
  const TGPPoint right[] = {{R.Right - 15, R.Top - 4}, {R.Right, m}, {R.Right - 15, R.Bottom + 4}};
  path.AddCurve(right, 3, 1.0f);
  path.AddLine(Single(R.Right - 10), Single(R.Bottom), Single(R.Left + 12), Single(R.Bottom));
  const TGPPoint left[] = {{R.Left + 12, R.Bottom}, {R.Left + 10, m - 2}, {R.Left + 2, R.Top}};
  path.AddCurve(left, 3, 1.0f);
  path.CloseFigure();
  TGPPen pen(ComposeARGB(200, 128, 128, 128), 1.5f);
  g.DrawPath(&pen, &path);
}

void DrawVerticalText(TCanvas* Canvas, const String& Caption, TPoint P) {
  if (Canvas == nullptr || Caption.empty()) return;
  // Strip the markers ("&&" is a literal '&') and note the hot key, the
  // character after the first lone '&' that is not the last character.
  String text;
  Integer hotKey = -1;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == u'&' && i + 1 < Caption.size()) {
      ++i;
      if (Caption[i] != u'&' && hotKey < 0) hotKey = Integer(text.size());
    }
    text += Caption[i];
  }
  Canvas->TextOut(P.X, P.Y, text);
  if (hotKey < 0) return;
  const Integer h = Canvas->TextHeight(text), a = Canvas->TextWidth(text.substr(0, size_t(hotKey))),
                b = Canvas->TextWidth(text.substr(size_t(hotKey), 1));
  Canvas->Pen()->SetColor(Canvas->Font()->Color());
  Canvas->MoveTo(P.X - h + 1, P.Y + a);
  Canvas->LineTo(P.X - h + 1, P.Y + a + b);
}

void DrawImageListImage(TGPGraphics* Graphics, TCanvas* Canvas, TPoint P, Integer ImageIndex, bool Enabled,
                        TCustomImageList* ImageList) {
  if (ImageList == nullptr || ImageIndex < 0) return;
  TGraphicsOrOwn g(Graphics, Canvas);
  if (g.Get() == nullptr) return;
  try {
    const Integer w = ImageList->Width(), h = ImageList->Height();
    CheckPictureSize(w, h);
    if (w <= 0 || h <= 0 || ImageIndex >= ImageList->Count()) return;
    // The list draws its image (enabled or greyed) on a fresh bitmap; what
    // shows at the bottom-left corner is taken as the background.
    TBitmap bitmap(w, h);
    ImageList->Draw(bitmap.Canvas(), 0, 0, ImageIndex, Enabled);
    TBytes data;
    bitmap.SaveToBytes(data);
    const TPoint key{0, h - 1};
    DrawDecoded(g.Get(), data, P, &key);
  } catch (const Exception&) {
    ReportPictureFailure();
  }
}

void DrawPicture(TGPGraphics* Graphics, TCanvas* Canvas, TPoint P, bool Transparent, TGraphic* Graphic) {
  if (Graphic == nullptr || Graphic->Empty()) return;
  TGraphicsOrOwn g(Graphics, Canvas);
  if (g.Get() == nullptr) return;
  try {
    CheckPictureSize(Graphic->Width(), Graphic->Height());
    if (auto* svg = dynamic_cast<TAdvSVGBitmap*>(Graphic); svg != nullptr && svg->HasSVG()) {
      HDC dc = g.Get()->GetHDC();
      if (dc == nullptr) return;
      TCanvas canvas;
      canvas.SetHandle(dc);
      svg->Draw(&canvas, TRect{P.X, P.Y, P.X + svg->Width(), P.Y + svg->Height()});
      canvas.SetHandle(nullptr);
      g.Get()->ReleaseHDC(dc);
      return;
    }
    TBytesStream stream;
    Graphic->SaveToStream(&stream);
    const TBytes& data = stream.Bytes();
    const TPoint key{0, 0};
    DrawDecoded(g.Get(), data, P, Transparent && !IsPngData(data) ? &key : nullptr);
  } catch (const Exception&) {
    ReportPictureFailure();
  }
}

bool IsVectorFont(TCanvas* Canvas) { return Canvas != nullptr && officestatusbar::IsVectorFontInstalled(Canvas); }

}  // namespace toolbar
