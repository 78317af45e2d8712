/*
 * Draws onto a Windows device context through GDI+ wrappers for the AdvGraphics layer, turning its
 * fills, strokes, fonts, paths and pictures into GDI+ brushes, pens, fonts, paths and images. The
 * context keeps its own fill, stroke and font objects. Their change callbacks mark the cached GDI+
 * brush, pen and font stale, and const getters rebuild them on next use. SetSize must come first:
 * it binds a GDI+ graphics to the canvas handle and saves a base state. Every setter and draw call
 * does nothing until then, and ResetTransform and ReleaseGraphics return to that base state. Paths
 * are drawn either as converted native paths or as polygons flattened by ContextWinFlatten.
 */
#include "foundation/graphics/AdvGraphicsContextWin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/gdiplus_runtime/GPBrush.h"
#include "foundation/gdiplus_runtime/GdiplusApi.h"
#include "foundation/gdiplus_runtime/GPFont.h"
#include "foundation/gdiplus_runtime/GPGraphics.h"
#include "foundation/gdiplus_runtime/GPGraphicsPath.h"
#include "foundation/gdiplus_runtime/GPImage.h"
#include "foundation/gdiplus_runtime/GPMatrix.h"
#include "foundation/gdiplus_runtime/GPPen.h"
#include "foundation/gdiplus_runtime/GPStringFormat.h"
#include "foundation/graphics/AdvGraphics.h"
#include "foundation/svg/AdvSVGBitmap.h"
#include "foundation/utils/AdvUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/ComStream.h"

using namespace gdiplus_runtime;

namespace {

// Carries an owned GDI+ path behind the generic native-path handle; NativeOf recovers it with a
// dynamic_cast.
class TGPNativePath : public TAdvGraphicsNativePath {
 public:
  explicit TGPNativePath(std::unique_ptr<TGPGraphicsPath> APath) : Path(std::move(APath)) {}
  std::unique_ptr<TGPGraphicsPath> Path;
};

// Turns edge coordinates into origin plus size, e.g. {10, 20, 50, 80} becomes x 10, y 20, width
// 40, height 60.
TGPRectF GPRect(const TRectF& r) { return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top}; }

// Elements go in GDI+'s 3x2 order, with m31 and m32 as the translation; GetMatrix reads them back
// in the same order.
std::unique_ptr<TGPMatrix> GPMatrixOf(const TAdvGraphicsMatrix& m) {
  return std::unique_ptr<TGPMatrix>(new TGPMatrix(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32));
}

// Every path made here uses the alternate (even-odd) fill mode, so an inner figure that overlaps
// an outer one leaves a hole.
std::unique_ptr<TGPGraphicsPath> NewPath() { return std::unique_ptr<TGPGraphicsPath>(new TGPGraphicsPath(FillModeAlternate)); }

// Appends P unless it repeats the polygon's last point within 0.001.
void ContextWinAppend(TAdvGraphicsPathPolygon& APolygon, const TPointF& P) {
  // Each axis is compared on its own, so (0, 0) followed by (0.0005, 0.0009) keeps only the first
  // point and no zero-length edge is added.
  if (!APolygon.empty() && std::fabs(APolygon.back().X - P.X) < 0.001f && std::fabs(APolygon.back().Y - P.Y) < 0.001f)
    return;
  APolygon.push_back(P);
}

// The path's polygon at flatness 0.25 as the path itself flattens it, less
// the curve samples an anti-aliased edge cannot show. A curve is sampled
// every quarter pixel of its length, and the rasteriser pays for every
// vertex and join. Of those samples this keeps every k-th, k chosen so that
// the curve (and so every sample left out) stays within a twentieth of a
// pixel of the chord: a cubic strays from a chord spanning h of its
// parameter by at most h^2/8 times its largest second derivative. The kept
// points are the path's own samples, so the shape drawn is the same.
void ContextWinFlatten(const TAdvGraphicsPath& APath, TAdvGraphicsPathPolygon& APolygon) {
  constexpr double kTolerance = 0.05;
  APolygon.clear();
  const TAdvGraphicsPathPoints& points = APath.PathData();
  // Twice the command count is only a first guess; curves can add more samples and the vector
  // grows as needed.
  APolygon.reserve(points.size() * 2);
  // current is the pen position, which is the start of the next curve; start is the figure's first
  // point and is appended again on close.
  TPointF current, start;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TAdvGraphicsPathPoint& p = points[i];
    switch (p.Kind) {
      // A move-to appends into the same point list, so several figures come out as one connected
      // polygon.
      case gppMoveTo:
        ContextWinAppend(APolygon, p.Point);
        current = start = p.Point;
        break;
      case gppLineTo:
        ContextWinAppend(APolygon, p.Point);
        current = p.Point;
        break;
      case gppCurveTo: {
        // A curve consumes three entries (two controls and an end). With fewer left, e.g. size 5
        // and i 3, only the last point is appended, and setting i to the size ends the loop.
        if (i + 2 >= points.size()) {
          ContextWinAppend(APolygon, points.back().Point);
          i = points.size();
          break;
        }
        // Start, first control, second control and end, in the order that PointOnBezier's
        // coefficients expect.
        const TAdvGraphicsPathCubicBezier b{current, p.Point, points[i + 1].Point, points[i + 2].Point};
        // n counts both end samples, so the step in t below is 1/(n-1).
        const Integer n = TAdvGraphicsPath::CurvePointCount(b, 0.25f);
        if (n > 1) {
          // The coefficients and the stepping of the path's own sampling.
          const double cx = 3.0 * (double(b[1].X) - b[0].X), bx = 3.0 * (double(b[2].X) - b[1].X) - cx,
                       ax = double(b[3].X) - b[0].X - cx - bx;
          const double cy = 3.0 * (double(b[1].Y) - b[0].Y), by = 3.0 * (double(b[2].Y) - b[1].Y) - cy,
                       ay = double(b[3].Y) - b[0].Y - cy - by;
          // B''(t) = 6at + 2b is largest at an end of [0, 1].
          const double m = std::max(std::hypot(2 * bx, 2 * by), std::hypot(6 * ax + 2 * bx, 6 * ay + 2 * by));
          // Solving h^2/8 * m <= tolerance for h and scaling by n-1 turns the parameter span into
          // a sample count. For example, m 400 gives sqrt(0.001) ≈ 0.0316, and with n 101 the span
          // is 3.16, so the stride is 3. A straight curve (m 0) gets span n, so only its two ends
          // are kept.
          const double span = m > 0 ? std::sqrt(8 * kTolerance / m) * (n - 1) : double(n);
          // Truncating to Integer rounds the stride down, which keeps each chord within tolerance.
          // The clamp keeps it within 1..n. A non-finite span, from overflow or NaN coordinates,
          // falls back to keeping every sample.
          const Integer stride = std::isfinite(span) ? Integer(std::clamp(span, 1.0, double(n))) : 1;
          // n > 1 here, so the division cannot be by zero.
          const double dt = 1.0 / (n - 1);
          double t = 0;
          for (Integer k = 0; k < n; ++k) {
            // The last sample is kept even when it is not on the stride, so the curve still
            // reaches its end: n 10 with stride 4 keeps k = 0, 4, 8 and 9.
            if (k % stride == 0 || k == n - 1)
              ContextWinAppend(APolygon, TAdvGraphicsPath::PointOnBezier(b[0], ax, bx, cx, ay, by, cy, t));
            t += dt;
          }
        } else {
          // With n 0 or 1 the curve becomes its chord; the duplicate check drops current when it
          // is already the last point.
          ContextWinAppend(APolygon, current);
          ContextWinAppend(APolygon, b[3]);
        }
        // i += 2 together with the loop's ++i steps past the three entries this curve used.
        current = b[3];
        i += 2;
        break;
      }
      case gppClose:
        // Closing appends the figure's first point again, unless the polygon already ends there.
        ContextWinAppend(APolygon, start);
        break;
    }
  }
}

// Copies each point in order into GDI+'s point type for the polygon and line calls.
std::vector<TGPPointF> GPPoints(const TAdvGraphicsPathPolygon& APolygon) {
  std::vector<TGPPointF> points;
  points.reserve(APolygon.size());
  for (const TPointF& p : APolygon) points.push_back({p.X, p.Y});
  return points;
}

}  // namespace

// --- routines -------------------------------------------------------------------------

ARGB ColorToGPColor(TColor AColor, Single AOpacity) {
  // Opacity 1 gives 255, and 0.5 gives 127.5, which Round then turns into a byte.
  const double a = double(AOpacity) * 255;
  // Out-of-range and NaN opacities must not spill into the colour bytes.
  const ARGB alpha = a >= 0 ? ARGB(std::min<Int64>(255, Round(std::min(a, 255.0)))) : 0;
  // Alpha goes in the top byte, then red, green and blue. Opacity 1.2 gives 306, capped to 255;
  // opacity -0.3 gives alpha 0.
  return (alpha << 24) | (ARGB(TAdvGraphics::GetColorRed(AColor)) << 16) |
         (ARGB(TAdvGraphics::GetColorGreen(AColor)) << 8) | ARGB(TAdvGraphics::GetColorBlue(AColor));
}

// A null font, an empty name or "DEFAULT" in any case becomes Arial, and a size of 0 becomes 8.
// The four style flags map one to one onto GDI+ style bits.
std::unique_ptr<TGPFont> CreateGPFont(TAdvGraphicsFont* AFont) {
  String name = AFont ? AFont->Name() : String();
  if (name.empty() || SameText(name, u"DEFAULT")) name = u"Arial";
  Single size = AFont ? Single(AFont->Size()) : 0;
  if (size == 0) size = 8;
  Integer style = FontStyleRegular;
  if (AFont) {
    const TFontStyles s = AFont->Style();
    if (s.Contains(fsBold)) style |= FontStyleBold;
    if (s.Contains(fsItalic)) style |= FontStyleItalic;
    if (s.Contains(fsUnderline)) style |= FontStyleUnderline;
    if (s.Contains(fsStrikeOut)) style |= FontStyleStrikeout;
  }
  // Sizes are in points (UnitPoint), not pixels; the nullptr selects no private font collection.
  return std::unique_ptr<TGPFont>(new TGPFont(name, size, style, UnitPoint, nullptr));
}

std::unique_ptr<TGPPen> CreateGPPen(TAdvGraphicsStroke* AStroke) {
  // The stroke is dereferenced without a check, so callers must pass one.
  std::unique_ptr<TGPPen> pen(new TGPPen(ColorToGPColor(AStroke->Color(), AStroke->Opacity()), AStroke->Width()));
  if (!pen) return pen;
  switch (AStroke->Kind()) {
    case gskSolid: pen->SetDashStyle(DashStyleSolid); break;
    case gskDash: pen->SetDashStyle(DashStyleDash); break;
    case gskDot: pen->SetDashStyle(DashStyleDot); break;
    case gskDashDot: pen->SetDashStyle(DashStyleDashDot); break;
    case gskDashDotDot: pen->SetDashStyle(DashStyleDashDotDot); break;
    // gskNone leaves the dash style the pen was created with.
    case gskNone: break;
  }
  // Flat caps end lines and dashes exactly at their points. Joins are mitred but clipped once the
  // miter exceeds 4 times the pen width.
  pen->SetLineCap(LineCapFlat, LineCapFlat, DashCapFlat);
  pen->SetLineJoin(LineJoinMiterClipped);
  pen->SetMiterLimit(4.0f);
  return pen;
}

std::unique_ptr<TGPBrush> CreateFontBrush(TAdvGraphicsFont* AFont) {
  // Text is always opaque (opacity 1), and black when there is no font.
  return std::unique_ptr<TGPBrush>(new TGPSolidBrush(ColorToGPColor(AFont ? AFont->Color() : clBlack, 1)));
}

std::unique_ptr<TGPStringFormat> CreateGPStringFormat(TAdvGraphicsTextAlign AHorizontal,
                                                      TAdvGraphicsTextAlign AVertical, bool AWordWrap,
                                                      bool AShowAccelerator, TAdvGraphicsTextTrimming ATrimming) {
  std::unique_ptr<TGPStringFormat> format(new TGPStringFormat(0, 0));
  if (!format) return format;
  // Any value other than the three handled falls back to near alignment.
  auto align = [](TAdvGraphicsTextAlign a) {
    switch (a) {
      case gtaCenter: return StringAlignmentCenter;
      case gtaLeading: return StringAlignmentNear;
      case gtaTrailing: return StringAlignmentFar;
    }
    return StringAlignmentNear;
  };
  format->SetAlignment(align(AHorizontal));
  format->SetLineAlignment(align(AVertical));
  // NoClip is always set, so glyphs may paint past the layout rectangle; NoWrap is added only when
  // word wrapping is off.
  format->SetFormatFlags(StringFormatFlagsNoClip | (AWordWrap ? 0 : StringFormatFlagsNoWrap));
  // Any other trimming leaves the format's default trimming in place.
  if (ATrimming == gttCharacter) format->SetTrimming(StringTrimmingCharacter);
  if (ATrimming == gttWord) format->SetTrimming(StringTrimmingWord);
  // Show underlines the character after '&'; None draws '&' as a literal character.
  format->SetHotkeyPrefix(AShowAccelerator ? HotkeyPrefixShow : HotkeyPrefixNone);
  return format;
}

// A missing fill or any kind other than solid or gradient yields a fully transparent brush.
// Gradient stops come either from the fill's two colours (four with mirror colours) or from its
// gradient items. The path's bounds size a linear gradient, and the path itself shapes a path
// gradient.
std::unique_ptr<TGPBrush> CreateGPBrush(TAdvGraphicsFill* AFill, TGPGraphicsPath* APath) {
  // With no path the bounds stay zero, so a linear gradient then spans {-1, -1, 2, 2}.
  TGPRectF bounds{};
  if (APath) APath->GetBounds(bounds);
  // A null fill reads as gfkNone, and the condition below then returns before AFill is used.
  const TAdvGraphicsFillKind kind = AFill ? AFill->Kind() : gfkNone;
  if (kind == gfkSolid) return std::unique_ptr<TGPBrush>(new TGPSolidBrush(ColorToGPColor(AFill->Color(), AFill->Opacity())));
  // A radial gradient needs the path it fills.
  if (kind != gfkGradient || (AFill->GradientType() == gfgtRadial && !APath))
    return std::unique_ptr<TGPBrush>(new TGPSolidBrush(ColorToGPColor(gcNull, 0)));

  std::vector<ARGB> colors;
  std::vector<Single> positions;
  if (AFill->GradientMode() == gfgmDefault) {
    const Single o = AFill->Opacity();
    colors = {ColorToGPColor(AFill->Color(), o), ColorToGPColor(AFill->ColorTo(), o)};
    positions = {0, 1};
    // With both mirror colours the stops are Color at 0, ColorTo and ColorMirror both at 0.5, and
    // ColorMirrorTo at 1, giving a hard step in the middle.
    if (AFill->ColorMirror() != gcNull && AFill->ColorMirrorTo() != gcNull) {
      colors.insert(colors.end(), {ColorToGPColor(AFill->ColorMirror(), o), ColorToGPColor(AFill->ColorMirrorTo(), o)});
      positions = {0, 0.5f, 0.5f, 1};
    }
  } else {
    bool at0 = false, at1 = false;
    // Each item uses its own opacity; the fill's opacity is not applied here. The end checks
    // compare exactly against 0 and 1.
    for (TAdvGraphicsFillGradientItem* item : *AFill->GradientItems()) {
      colors.push_back(ColorToGPColor(item->Color(), item->Opacity()));
      positions.push_back(item->Position());
      at0 = at0 || item->Position() == 0;
      at1 = at1 || item->Position() == 1;
    }
    if (!colors.empty()) {
      // Items at 0.2 red and 0.7 blue become stops at 0 red, 0.2 red, 0.7 blue and 1 blue, so the
      // ends repeat the nearest colour.
      if (!at0) {
        colors.insert(colors.begin(), colors.front());
        positions.insert(positions.begin(), 0);
      }
      if (!at1) {
        colors.push_back(colors.back());
        positions.push_back(1);
      }
    }
  }
  // The count is taken before any reversal. With no stops, the brushes keep the two ARGB 0 colours
  // passed to their constructors.
  const Integer count = Integer(colors.size());
  std::unique_ptr<TGPMatrix> matrix = GPMatrixOf(AFill->GradientMatrix);

  if (AFill->GradientType() == gfgtLinear) {
    // Grown by one on every side, e.g. bounds {10, 10, 100, 50} become {9, 9, 102, 52}, so the
    // gradient's ends fall just outside the shape.
    const TGPRectF r{bounds.X - 1, bounds.Y - 1, bounds.Width + 2, bounds.Height + 2};
    std::unique_ptr<TGPLinearGradientBrush> brush;
    switch (AFill->Orientation()) {
      case gfoHorizontal: brush.reset(new TGPLinearGradientBrush(r, 0, 0, LinearGradientModeHorizontal)); break;
      case gfoVertical: brush.reset(new TGPLinearGradientBrush(r, 0, 0, LinearGradientModeVertical)); break;
      // Custom orientation uses the fill's angle in degrees; false means the angle is not scaled
      // with the brush transform.
      case gfoCustom: brush.reset(new TGPLinearGradientBrush(r, 0, 0, AFill->GradientAngle(), false)); break;
    }
    if (brush) {
      if (count > 0) brush->SetInterpolationColors(colors.data(), positions.data(), count);
      // Prepending applies the fill's gradient matrix to coordinates before the brush's own
      // rectangle mapping.
      brush->MultiplyTransform(matrix.get(), MatrixOrderPrepend);
    }
    return brush;
  }
  // For a radial fill, APath is non-null here because of the check above.
  std::unique_ptr<TGPPathGradientBrush> brush(new TGPPathGradientBrush(APath));
  if (!brush) return brush;
  if (AFill->GradientCenterColor() != gcNull)
    brush->SetCenterColor(ColorToGPColor(AFill->GradientCenterColor(), AFill->Opacity()));
  // The centre point is used as given, in the same coordinates as the path.
  const TPointF center = AFill->GradientCenterPoint();
  brush->SetCenterPoint(TGPPointF{center.X, center.Y});
  // A path gradient runs from the boundary to the centre: stops reversed.
  std::reverse(colors.begin(), colors.end());
  std::reverse(positions.begin(), positions.end());
  for (Single& p : positions) p = 1 - p;
  if (count > 0) brush->SetInterpolationColors(colors.data(), positions.data(), count);
  // Unlike the linear case, this replaces the brush transform rather than multiplying onto it.
  brush->SetTransform(matrix.get());
  return brush;
}

// Saves the graphic to bytes, decodes them from a memory stream, and returns bitmaps as 32-bit
// ARGB copies. A null or empty graphic gives nullptr.
std::unique_ptr<TGPImage> CreateGPImage(TGraphic* ABitmap) {
  if (!ABitmap || ABitmap->Empty()) return nullptr;
  TBytes data;
  ABitmap->SaveToBytes(data);
  // Data past kMaxPictureData is refused with an exception before any stream is made.
  if (Int64(data.size()) > kMaxPictureData) throw Exception(u"Could not allocate memory for image");
  // SHCreateMemStream copies the buffer, so the stream does not depend on data outliving it.
  IStream* stream = SHCreateMemStream(data.data(), ULONG(data.size()));
  std::unique_ptr<TGPImage> image(new TGPImage(stream, false));
  stream->Release();
  // A failed decode (null) or a non-bitmap image such as a metafile is returned without being
  // copied.
  if (!image || image->GetType() != ImageTypeBitmap) return image;
  // A 32-bit ARGB raster copy that no longer depends on the decoder's stream.
  // Copying the pixels across gives what drawing the image into a fresh
  // bitmap gives, without a painter on that bitmap for every picture.
  const Integer w = Integer(image->GetWidth()), h = Integer(image->GetHeight());
  GpBitmap* clone = nullptr;
  // The first attempt clones the whole area into 32bpp ARGB in one call and wraps the clone.
  if (Api().GdipCloneBitmapAreaI(0, 0, w, h, PixelFormat32bppARGB, NativeOf(image.get()), &clone) == Ok && clone) {
    std::unique_ptr<TGPBitmap> copy(new TGPBitmap(clone));
    // A fresh bitmap's resolution, not the picture's.
    copy->SetResolution(96, 96);
    return copy;
  }
  // Fallback: a blank bitmap of the same size with the image drawn into it. If that allocation
  // fails, the decoded image is returned as it is.
  std::unique_ptr<TGPImage> copy(new TGPBitmap(w, h, PixelFormat32bppARGB));
  if (!copy) return image;
  {
    // The scope ends the painter before the copy is returned.
    TGPGraphics g(copy.get());
    g.DrawImage(image.get(), 0, 0, w, h);
  }
  return copy;
}

TAdvGraphicsContextClass NativeContextClass() {
  // The factory builds a Windows context for each AdvGraphics it is handed.
  return [](TAdvGraphics* AGraphics) -> std::unique_ptr<TAdvGraphicsContext> {
    return std::make_unique<TAdvGraphicsContextWin>(AGraphics);
  };
}

// --- lifecycle ----------------------------------------------------------------------------

TAdvGraphicsContextWin::TAdvGraphicsContextWin(TAdvGraphics* AGraphics)
    : TAdvGraphicsContext(AGraphics),
      FScale(TAdvUtils::GetDPIScale(nullptr, -1)),
      FFont(std::make_unique<TAdvGraphicsFont>()),
      FFill(std::make_unique<TAdvGraphicsFill>(gfkSolid, clWhite, clGray)),
      FStroke(std::make_unique<TAdvGraphicsStroke>(gskSolid, clSilver)) {
  // Each callback captures this; the destructor clears them before the members are released.
  FFont->OnChanged = [this](TObject*) { FontChanged(); };
  FFill->OnChanged = [this](TObject*) { FillChanged(); };
  FStroke->OnChanged = [this](TObject*) { StrokeChanged(); };
}

TAdvGraphicsContextWin::~TAdvGraphicsContextWin() {
  // Render releases the graphics only when rendering is pending, and ReleaseGraphics below covers
  // the other case. The cached GDI+ objects are freed before the graphics.
  Render();
  FFont->OnChanged = nullptr;
  FFill->OnChanged = nullptr;
  FStroke->OnChanged = nullptr;
  FTextMatrix.reset();
  FGPPen.reset();
  FGPBrush.reset();
  FGPFont.reset();
  ReleaseGraphics();
}

// Null before SetSize and after release; the context keeps ownership.
void* TAdvGraphicsContextWin::NativeCanvas() { return FGPGraphics.get(); }

TColor TAdvGraphicsContextWin::GetFillColor() {
  // Reads the owning AdvGraphics' fill, not this context's own FFill.
  return Graphics() && Graphics()->Fill() ? Graphics()->Fill()->Color() : gcNull;
}

// The stored size is the rectangle that GPBrush fits its default brush to. Each call rebinds a
// fresh GDI+ graphics to the canvas handle and saves its untouched state as the base.
void TAdvGraphicsContextWin::SetSize(Single AWidth, Single AHeight) {
  FContextSize = {AWidth, AHeight};
  ReleaseGraphics();
  TCanvas* c = Canvas();
  if (!c) return;
  FGPGraphics = TGPGraphics::FromHDC(c->Handle());
  if (!FGPGraphics) return;
  FSaveGP = FGPGraphics->Save();
  // Pen and font belong to no surface; made on use.
  if (!FGPPen) FGPPenStale = true;
  if (!FGPFont) FGPFontStale = true;
}

void TAdvGraphicsContextWin::ReleaseGraphics() {
  if (!FGPGraphics) return;
  // Restoring the base first drops every transform, clip and mode set since SetSize.
  FGPGraphics->Restore(FSaveGP);
  FGPGraphics.reset();
}

void TAdvGraphicsContextWin::Render() {
  // Renders once for each time rendering is flagged; later calls return at once.
  if (!FNeedsRendering) return;
  FNeedsRendering = false;
  ReleaseGraphics();
}

void TAdvGraphicsContextWin::EndScene() {
  if (FGPGraphics) Render();
}

// --- state setters ---------------------------------------------------------------------

void TAdvGraphicsContextWin::FontChanged() {
  // The font is freed at once and rebuilt by GPFont, while pen and brush are only flagged and
  // replaced on next use.
  FGPFont.reset();
  FGPFontStale = true;
}

// A const getter over mutable caches that builds the GDI+ font on first use after a change.
gdiplus_runtime::TGPFont* TAdvGraphicsContextWin::GPFont() const {
  if (FGPFontStale) {
    FGPFont = CreateGPFont(FFont.get());
    FGPFontStale = false;
  }
  return FGPFont.get();
}

void TAdvGraphicsContextWin::StrokeChanged() { FGPPenStale = true; }

// The returned pen stays owned by the context and is valid until the next stroke change rebuilds
// it.
TGPPen* TAdvGraphicsContextWin::GPPen() const {
  if (FGPPenStale) {
    FGPPen.reset();
    FGPPen = CreateGPPen(FStroke.get());
    FGPPenStale = false;
  }
  return FGPPen.get();
}

void TAdvGraphicsContextWin::FillChanged() { FGPBrushStale = true; }

TGPBrush* TAdvGraphicsContextWin::GPBrush() const {
  if (FGPBrushStale) {
    // The default brush fits the whole context rectangle; a 200×100 context gives a linear
    // gradient over {-1, -1, 202, 102}.
    std::unique_ptr<TGPGraphicsPath> path = NewPath();
    if (path) path->AddRectangle(TGPRectF{0, 0, FContextSize.cx, FContextSize.cy});
    FGPBrush.reset();
    FGPBrush = CreateGPBrush(FFill.get(), path.get());
    FGPBrushStale = false;
  }
  return FGPBrush.get();
}

// Builds a brush fitted to the given path and clears the stale flag, so GPBrush returns this brush
// until the fill changes.
void TAdvGraphicsContextWin::UpdateBrush(TAdvGraphicsFill* AFill, TGPGraphicsPath* APath) {
  FGPBrush.reset();
  FGPBrush = CreateGPBrush(AFill, APath);
  FGPBrushStale = false;
}

void TAdvGraphicsContextWin::SetFill(TAdvGraphicsFill* AFill) {
  // Like every setter below, nothing is recorded while no graphics is bound, so state must be set
  // after SetSize.
  if (FGPGraphics && AFill) FFill->Assign(AFill);
}
void TAdvGraphicsContextWin::SetFillKind(TAdvGraphicsFillKind AKind) {
  if (FGPGraphics) FFill->SetKind(AKind);
}
void TAdvGraphicsContextWin::SetFillColor(TColor AColor) {
  if (FGPGraphics) FFill->SetColor(AColor);
}
void TAdvGraphicsContextWin::SetStroke(TAdvGraphicsStroke* AStroke) {
  if (FGPGraphics && AStroke) FStroke->Assign(AStroke);
}
void TAdvGraphicsContextWin::SetStrokeKind(TAdvGraphicsStrokeKind AKind) {
  if (FGPGraphics) FStroke->SetKind(AKind);
}
void TAdvGraphicsContextWin::SetStrokeColor(TColor AColor) {
  if (FGPGraphics) FStroke->SetColor(AColor);
}
void TAdvGraphicsContextWin::SetStrokeWidth(Single AWidth) {
  if (FGPGraphics) FStroke->SetWidth(AWidth);
}
void TAdvGraphicsContextWin::SetFont(TAdvGraphicsFont* AFont) {
  if (FGPGraphics && AFont) FFont->Assign(AFont);
}
void TAdvGraphicsContextWin::SetFontColor(TColor AColor) {
  if (FGPGraphics) FFont->SetColor(AColor);
}
void TAdvGraphicsContextWin::SetFontName(const String& AName) {
  if (FGPGraphics) FFont->SetName(AName);
}
void TAdvGraphicsContextWin::SetFontSize(Integer ASize) {
  if (FGPGraphics) FFont->SetSize(ASize);
}
void TAdvGraphicsContextWin::SetFontStyles(TFontStyles AStyle) {
  if (FGPGraphics) FFont->SetStyle(AStyle);
}
void TAdvGraphicsContextWin::SetShowAcceleratorChar(bool AShowAcceleratorChar) {
  if (FGPGraphics) FShowAcceleratorChar = AShowAcceleratorChar;
}

void TAdvGraphicsContextWin::SetAntiAliasing(bool AAntiAliasing) {
  if (!FGPGraphics) return;
  // Restoring the base first discards transforms and clips made since; saving again makes the new
  // mode part of the base, so ResetTransform and release keep it.
  FGPGraphics->Restore(FSaveGP);
  FGPGraphics->SetSmoothingMode(AAntiAliasing ? SmoothingModeAntiAlias : SmoothingModeDefault);
  FSaveGP = FGPGraphics->Save();
}

void TAdvGraphicsContextWin::SetTextQuality(TAdvGraphicsTextQuality ATextQuality) {
  if (!FGPGraphics) return;
  // Same as anti-aliasing: the hint becomes part of the base state. An unlisted quality leaves the
  // hint unchanged.
  FGPGraphics->Restore(FSaveGP);
  switch (ATextQuality) {
    case gtqDefault: FGPGraphics->SetTextRenderingHint(TextRenderingHintSystemDefault); break;
    case gtqAntiAliasing: FGPGraphics->SetTextRenderingHint(TextRenderingHintAntiAlias); break;
    case gtqClearType: FGPGraphics->SetTextRenderingHint(TextRenderingHintClearTypeGridFit); break;
  }
  FSaveGP = FGPGraphics->Save();
}

// --- transforms, clipping, state ------------------------------------------------------------

void TAdvGraphicsContextWin::ResetTransform() {
  if (!FGPGraphics) return;
  // Restoring the base also undoes clips and restored states made since. GDI+ takes the restored
  // state off its stack, so the base is saved again for the next reset.
  FGPGraphics->Restore(FSaveGP);
  FSaveGP = FGPGraphics->Save();
}

void TAdvGraphicsContextWin::ScaleTransform(Single AX, Single AY) {
  // Prepending applies the new step before the existing transform: after TranslateTransform(10, 0)
  // then ScaleTransform(2, 2), point (1, 0) scales to (2, 0) and lands at (12, 0).
  if (FGPGraphics) FGPGraphics->ScaleTransform(AX, AY, MatrixOrderPrepend);
}
void TAdvGraphicsContextWin::RotateTransform(Single AAngle) {
  if (FGPGraphics) FGPGraphics->RotateTransform(AAngle, MatrixOrderPrepend);
}
void TAdvGraphicsContextWin::TranslateTransform(Single AX, Single AY) {
  if (FGPGraphics) FGPGraphics->TranslateTransform(AX, AY, MatrixOrderPrepend);
}

TAdvGraphicsMatrix TAdvGraphicsContextWin::GetMatrix() {
  TAdvGraphicsMatrix result = TAdvGraphicsMatrix::Identity();
  // Identity is returned with no graphics bound or when reading the transform fails.
  if (!FGPGraphics) return result;
  TGPMatrix m;
  TMatrixArray e{};
  if (FGPGraphics->GetTransform(&m) != Ok || m.GetElements(e) != Ok) return result;
  result.m11 = e[0];
  result.m12 = e[1];
  result.m21 = e[2];
  result.m22 = e[3];
  result.m31 = e[4];
  result.m32 = e[5];
  return result;
}

void TAdvGraphicsContextWin::SetMatrix(const TAdvGraphicsMatrix& AMatrix) {
  if (!FGPGraphics) return;
  std::unique_ptr<TGPMatrix> m = GPMatrixOf(AMatrix);
  // This replaces the whole transform; the base state still holds the old one, so ResetTransform
  // goes back to it.
  FGPGraphics->SetTransform(m.get());
}

void TAdvGraphicsContextWin::ClipRect(const TRectF& ARect) {
  // Replace mode sets the clip outright instead of intersecting it with the current clip.
  if (FGPGraphics) FGPGraphics->SetClip(GPRect(ARect), CombineModeReplace);
}

void TAdvGraphicsContextWin::ClipPath(TAdvGraphicsPath* APath) {
  if (!FGPGraphics) return;
  // Converted at flatness 0.25; the native path lives until this method returns.
  std::unique_ptr<TAdvGraphicsNativePath> native = ConvertToPath(APath, 0.25f);
  FGPGraphics->SetClip(NativeOf(native.get()), CombineModeReplace);
}

void TAdvGraphicsContextWin::ResetClip() {
  if (FGPGraphics) FGPGraphics->ResetClip();
}

void TAdvGraphicsContextWin::SaveState(TAdvGraphicsSaveState* AState) {
  // The GDI+ state token travels in AState; RestoreState hands it back, which also drops any
  // states saved after it.
  if (FGPGraphics && AState) AState->SetCustomSaveDC(FGPGraphics->Save());
}

void TAdvGraphicsContextWin::RestoreState(TAdvGraphicsSaveState* AState) {
  if (FGPGraphics && AState) FGPGraphics->Restore(GraphicsState(AState->CustomSaveDC()));
}

// --- path commands ---------------------------------------------------------------------------

TGPGraphicsPath* TAdvGraphicsContextWin::NativeOf(TAdvGraphicsNativePath* APath) {
  // Null for a null path or for a native path of another kind.
  auto* native = dynamic_cast<TGPNativePath*>(APath);
  return native ? native->Path.get() : nullptr;
}

std::unique_ptr<TAdvGraphicsNativePath> TAdvGraphicsContextWin::CreatePath() {
  std::unique_ptr<TGPGraphicsPath> path = NewPath();
  if (!path) return nullptr;
  return std::make_unique<TGPNativePath>(std::move(path));
}

void TAdvGraphicsContextWin::PathOpen(TAdvGraphicsNativePath* APath) {
  // Starts a new figure without closing the current one.
  if (TGPGraphicsPath* p = NativeOf(APath)) p->StartFigure();
}

// Only records the point; the next PathLineTo draws from it. Without a move, the last line's end
// is used.
void TAdvGraphicsContextWin::PathMoveTo(TAdvGraphicsNativePath*, const TPointF& APoint) { FMovePoint = APoint; }

void TAdvGraphicsContextWin::PathLineTo(TAdvGraphicsNativePath* APath, const TPointF& APoint) {
  // Each call adds one segment from the last point; GDI+ joins consecutive segments of a figure.
  if (TGPGraphicsPath* p = NativeOf(APath)) p->AddLine(FMovePoint.X, FMovePoint.Y, APoint.X, APoint.Y);
  FMovePoint = APoint;
}

void TAdvGraphicsContextWin::PathClose(TAdvGraphicsNativePath* APath) {
  if (TGPGraphicsPath* p = NativeOf(APath)) p->CloseFigure();
}

// --- outlines ----------------------------------------------------------------------------------

bool TAdvGraphicsContextWin::SuspendSmoothing() {
  // Dashes are drawn without anti-aliasing, so they stay crisp.
  if (!GPPen() || FGPPen->GetDashStyle() == DashStyleSolid) return false;
  // FGPGraphics must be bound; every caller checks this first. A second suspend before a resume
  // would overwrite the saved mode.
  FSmoothingMode = FGPGraphics->GetSmoothingMode();
  FGPGraphics->SetSmoothingMode(SmoothingModeDefault);
  return true;
}

void TAdvGraphicsContextWin::ResumeSmoothing(bool ASuspended) {
  if (ASuspended) FGPGraphics->SetSmoothingMode(GpSmoothingMode(FSmoothingMode));
}

void TAdvGraphicsContextWin::DrawLine(TAdvGraphicsStroke*, const TPointF& AFromPoint, const TPointF& AToPoint,
                                      TAdvGraphicsModifyPointMode, TAdvGraphicsModifyPointMode) {
  // The stroke argument and point modes are ignored; the cached pen built from FStroke draws every
  // outline here.
  if (!FGPGraphics) return;
  const bool suspended = SuspendSmoothing();
  FGPGraphics->DrawLine(GPPen(), AFromPoint.X, AFromPoint.Y, AToPoint.X, AToPoint.Y);
  ResumeSmoothing(suspended);
}

void TAdvGraphicsContextWin::DrawPolygon(TAdvGraphicsStroke*, const TAdvGraphicsPathPolygon& APolygon) {
  if (!FGPGraphics || APolygon.empty()) return;
  const std::vector<TGPPointF> points = GPPoints(APolygon);
  const bool suspended = SuspendSmoothing();
  // GDI+ closes the outline back to the first point; DrawPolyline's DrawLines leaves it open.
  FGPGraphics->DrawPolygon(GPPen(), points.data(), Integer(points.size()));
  ResumeSmoothing(suspended);
}

void TAdvGraphicsContextWin::DrawPolyline(TAdvGraphicsStroke*, const TAdvGraphicsPathPolygon& APolyline) {
  if (!FGPGraphics || APolyline.empty()) return;
  const std::vector<TGPPointF> points = GPPoints(APolyline);
  const bool suspended = SuspendSmoothing();
  FGPGraphics->DrawLines(GPPen(), points.data(), Integer(points.size()));
  ResumeSmoothing(suspended);
}

void TAdvGraphicsContextWin::DrawArc(TAdvGraphicsStroke*, const TPointF& ACenter, const TPointF& ARadius,
                                     Single AStartAngle, Single ASweepAngle) {
  if (!FGPGraphics) return;
  const bool suspended = SuspendSmoothing();
  // The bounding box comes from centre and radii: centre (50, 50) with radius (20, 10) gives box x
  // 30, y 40, width 40, height 20. Angles are in degrees.
  FGPGraphics->DrawArc(GPPen(), ACenter.X - ARadius.X, ACenter.Y - ARadius.Y, 2 * ARadius.X, 2 * ARadius.Y,
                       AStartAngle, ASweepAngle);
  ResumeSmoothing(suspended);
}

void TAdvGraphicsContextWin::DrawEllipse(TAdvGraphicsStroke*, const TRectF& ARect, TAdvGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  const bool suspended = SuspendSmoothing();
  // The box is one smaller, so {0, 0, 10, 10} draws in a 9×9 box.
  FGPGraphics->DrawEllipse(GPPen(), ARect.Left, ARect.Top, ARect.Right - 1 - ARect.Left,
                           ARect.Bottom - 1 - ARect.Top);
  ResumeSmoothing(suspended);
}

void TAdvGraphicsContextWin::DrawRect(TAdvGraphicsStroke* AStroke, const TRectF& ARect, TAdvGraphicsSides ASides,
                                      TAdvGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  // Right and bottom sides are drawn at Right - 1 and Bottom - 1. Each side is a separate line, so
  // a dash pattern restarts on every side.
  const Single L = ARect.Left, T = ARect.Top, R1 = ARect.Right - 1, B1 = ARect.Bottom - 1;
  if (ASides.Contains(gsTop)) DrawLine(AStroke, {L, T}, {R1, T});
  if (ASides.Contains(gsLeft)) DrawLine(AStroke, {L, T}, {L, B1});
  if (ASides.Contains(gsBottom)) DrawLine(AStroke, {L, B1}, {R1, B1});
  if (ASides.Contains(gsRight)) DrawLine(AStroke, {R1, T}, {R1, B1});
}

void TAdvGraphicsContextWin::DrawRoundRect(TAdvGraphicsStroke*, const TRectF& ARect, Single ARounding,
                                           TAdvGraphicsCorners ACorners, TAdvGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  TAdvGraphicsPath path;
  // Inset by one on the right and bottom like DrawRect, and stroked with FStroke rather than
  // AStroke.
  path.AddRoundRectangle({ARect.Left, ARect.Top, ARect.Right - 1, ARect.Bottom - 1}, ARounding, ARounding, ACorners);
  DrawPath(FStroke.get(), &path, pdmPolygon);
}

void TAdvGraphicsContextWin::DrawPath(TAdvGraphicsStroke* AStroke, TAdvGraphicsPath* APath,
                                      TAdvGraphicsPathDrawMode APathMode) {
  if (!FGPGraphics || !APath) return;
  // Path mode draws the converted GDI+ path at flatness 0.25; the other modes flatten with
  // ContextWinFlatten, closing for polygon mode and leaving the shape open otherwise.
  if (APathMode == pdmPath) {
    std::unique_ptr<TAdvGraphicsNativePath> native = ConvertToPath(APath, 0.25f);
    const bool suspended = SuspendSmoothing();
    FGPGraphics->DrawPath(GPPen(), NativeOf(native.get()));
    ResumeSmoothing(suspended);
    return;
  }
  TAdvGraphicsPathPolygon polygon;
  ContextWinFlatten(*APath, polygon);
  if (APathMode == pdmPolygon)
    DrawPolygon(AStroke, polygon);
  else
    DrawPolyline(AStroke, polygon);
}

void TAdvGraphicsContextWin::DrawFocusPath(TAdvGraphicsStroke* AStroke, TAdvGraphicsPath* APath, TColor AColor) {
  // GPPen runs first, so any pending rebuild happens now rather than inside DrawPath, where it
  // would discard the temporary dotted pen.
  if (!FGPGraphics || !GPPen()) return;
  const GpSmoothingMode smoothing = FGPGraphics->GetSmoothingMode();
  const GpDashStyle dash = FGPPen->GetDashStyle();
  const Single width = FGPPen->GetWidth();
  ARGB color = 0;
  FGPPen->GetColor(color);
  FGPGraphics->SetSmoothingMode(SmoothingModeDefault);
  // Switches to a 1-pixel dotted pen in AColor, without anti-aliasing. Width, dash, colour and
  // smoothing are put back afterwards.
  FGPPen->SetDashStyle(DashStyleDot);
  FGPPen->SetWidth(1);
  FGPPen->SetColor(ColorToGPColor(AColor, 1));
  DrawPath(AStroke, APath, pdmPolygon);
  FGPPen->SetWidth(width);
  FGPPen->SetDashStyle(dash);
  FGPPen->SetColor(color);
  FGPGraphics->SetSmoothingMode(smoothing);
}

void TAdvGraphicsContextWin::DrawFocusRectangle(TAdvGraphicsStroke* AStroke, const TRectF& ARect, TColor AColor,
                                                TAdvGraphicsModifyRectMode AModifyRectMode) {
  // Same temporary dotted pen as DrawFocusPath, applied to all four sides through DrawRect.
  if (!FGPGraphics || !GPPen()) return;
  const GpSmoothingMode smoothing = FGPGraphics->GetSmoothingMode();
  const GpDashStyle dash = FGPPen->GetDashStyle();
  const Single width = FGPPen->GetWidth();
  ARGB color = 0;
  FGPPen->GetColor(color);
  FGPGraphics->SetSmoothingMode(SmoothingModeDefault);
  FGPPen->SetDashStyle(DashStyleDot);
  FGPPen->SetWidth(1);
  FGPPen->SetColor(ColorToGPColor(AColor, 1));
  DrawRect(AStroke, ARect, AllGraphicsSides, AModifyRectMode);
  FGPPen->SetWidth(width);
  FGPPen->SetDashStyle(dash);
  FGPPen->SetColor(color);
  FGPGraphics->SetSmoothingMode(smoothing);
}

// --- fills ----------------------------------------------------------------------------------------

void TAdvGraphicsContextWin::FillNativePath(TGPGraphicsPath* APath) {
  // A null path is ignored. The brush is rebuilt for this path's bounds on every fill, so
  // gradients fit the shape. FGPGraphics must already be bound.
  if (!APath) return;
  UpdateBrush(FFill.get(), APath);
  FGPGraphics->FillPath(FGPBrush.get(), APath);
}

void TAdvGraphicsContextWin::FillRect(TAdvGraphicsFill*, const TRectF& ARect, TAdvGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  std::unique_ptr<TGPGraphicsPath> path = NewPath();
  // A failed path allocation passes null, which FillNativePath ignores.
  if (path) path->AddRectangle(GPRect(ARect));
  FillNativePath(path.get());
}

void TAdvGraphicsContextWin::FillEllipse(TAdvGraphicsFill*, const TRectF& ARect, TAdvGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  std::unique_ptr<TGPGraphicsPath> path = NewPath();
  // Fills the full rectangle, unlike DrawEllipse's box one pixel smaller.
  if (path) path->AddEllipse(GPRect(ARect));
  FillNativePath(path.get());
}

void TAdvGraphicsContextWin::FillArc(TAdvGraphicsFill*, const TPointF& ACenter, const TPointF& ARadius,
                                     Single AStartAngle, Single ASweepAngle) {
  if (!FGPGraphics) return;
  std::unique_ptr<TGPGraphicsPath> path = NewPath();
  // A filled arc uses the same box as DrawArc, and its ends are joined by a straight edge when
  // filled.
  if (path)
    path->AddArc(ACenter.X - ARadius.X, ACenter.Y - ARadius.Y, 2 * ARadius.X, 2 * ARadius.Y, AStartAngle,
                 ASweepAngle);
  FillNativePath(path.get());
}

void TAdvGraphicsContextWin::FillPolygon(TAdvGraphicsFill*, const TAdvGraphicsPathPolygon& APolygon) {
  if (!FGPGraphics || APolygon.empty()) return;
  const std::vector<TGPPointF> points = GPPoints(APolygon);
  std::unique_ptr<TGPGraphicsPath> path = NewPath();
  if (path) path->AddPolygon(points.data(), Integer(points.size()));
  FillNativePath(path.get());
}

void TAdvGraphicsContextWin::FillPolyline(TAdvGraphicsFill* AFill, const TAdvGraphicsPathPolygon& APolyline) {
  // Filling closes the figure, so a polyline fills the same as a polygon.
  FillPolygon(AFill, APolyline);
}

void TAdvGraphicsContextWin::FillRoundRect(TAdvGraphicsFill*, const TRectF& ARect, Single ARounding,
                                           TAdvGraphicsCorners ACorners, TAdvGraphicsModifyRectMode) {
  if (!FGPGraphics) return;
  TAdvGraphicsPath path;
  // No one-pixel inset here, unlike DrawRoundRect.
  path.AddRoundRectangle(ARect, ARounding, ARounding, ACorners);
  FillPath(FFill.get(), &path, pdmPolygon);
}

void TAdvGraphicsContextWin::FillPath(TAdvGraphicsFill* AFill, TAdvGraphicsPath* APath,
                                      TAdvGraphicsPathDrawMode APathMode) {
  if (!FGPGraphics || !APath) return;
  if (APathMode == pdmPath) {
    // Path mode fills the converted GDI+ path; other modes fill the flattened polygon.
    std::unique_ptr<TAdvGraphicsNativePath> native = ConvertToPath(APath, 0.25f);
    FillNativePath(NativeOf(native.get()));
    return;
  }
  TAdvGraphicsPathPolygon polygon;
  ContextWinFlatten(*APath, polygon);
  if (APathMode == pdmPolygon)
    FillPolygon(AFill, polygon);
  else
    FillPolyline(AFill, polygon);
}

// --- pictures and text ---------------------------------------------------------------------------

void TAdvGraphicsContextWin::DrawBitmap(TGraphic* ABitmap, const TRectF&, const TRectF& ADstRect, Single) {
  // Source rectangle and opacity are ignored; the whole picture is stretched into ADstRect and
  // decoded again on every call.
  if (!FGPGraphics || !ABitmap) return;
  std::unique_ptr<TGPImage> image = CreateGPImage(ABitmap);
  if (!image) return;
  FGPGraphics->DrawImage(image.get(), ADstRect.Left, ADstRect.Top, ADstRect.Right - ADstRect.Left,
                         ADstRect.Bottom - ADstRect.Top);
}

TRectF TAdvGraphicsContextWin::CalculateText(const String& AText, const TRectF& ARect, bool AWordWrapping) {
  if (!FGPGraphics) return {};
  std::unique_ptr<TGPStringFormat> format =
      CreateGPStringFormat(gtaLeading, gtaLeading, AWordWrapping, FShowAcceleratorChar, gttNone);
  TGPRectF box{};
  // A length of -1 measures up to the string's terminator. The box's origin and size are returned
  // as edges.
  FGPGraphics->MeasureString(AText, -1, GPFont(), GPRect(ARect), format.get(), box);
  return {box.X, box.Y, box.X + box.Width, box.Y + box.Height};
}

void TAdvGraphicsContextWin::DrawText(const String& AText, const TRectF& ARect, bool AWordWrapping,
                                      TAdvGraphicsTextAlign AHorizontalAlign, TAdvGraphicsTextAlign AVerticalAlign,
                                      TAdvGraphicsTextTrimming ATrimming, Single) {
  if (!FGPGraphics) return;
  // A new opaque brush in the font colour is made for each call; the trailing Single is ignored.
  std::unique_ptr<TGPBrush> brush = CreateFontBrush(FFont.get());
  std::unique_ptr<TGPStringFormat> format =
      CreateGPStringFormat(AHorizontalAlign, AVerticalAlign, AWordWrapping, FShowAcceleratorChar, ATrimming);
  FGPGraphics->DrawString(AText, -1, GPFont(), GPRect(ARect), format.get(), brush.get());
}

TRectF TAdvGraphicsContextWin::SetTextAngle(const TRectF& ARect, Single AAngle) {
  // Saves the current transform and rotates about the rectangle's centre. Rect {10, 20, 110, 60}
  // (100×40) moves the origin to (60, 40) and returns {-50, -20, 50, 20}. A taller rect has its
  // sides swapped, so the longer side always lies along x. Each nonzero angle needs a matching
  // ResetTextAngle.
  if (!FGPGraphics || AAngle == 0) return ARect;
  FTextMatrix.reset(new TGPMatrix());
  if (FTextMatrix) FGPGraphics->GetTransform(FTextMatrix.get());
  const Single w = ARect.Right - ARect.Left, h = ARect.Bottom - ARect.Top;
  TGPMatrix m;
  m.Translate(ARect.Left + w / 2, ARect.Top + h / 2, MatrixOrderPrepend);
  // Prepending the rotation onto the translation rotates about the origin first and then moves to
  // the centre.
  m.Rotate(AAngle, MatrixOrderPrepend);
  FGPGraphics->MultiplyTransform(&m, MatrixOrderPrepend);
  if (h <= w) return {-w / 2, -h / 2, w / 2, h / 2};
  return {-h / 2, -w / 2, h / 2, w / 2};
}

void TAdvGraphicsContextWin::ResetTextAngle(Single AAngle) {
  // Angle 0 does nothing, mirroring SetTextAngle, which saves no transform for it.
  if (!FGPGraphics || AAngle == 0 || !FTextMatrix) return;
  FGPGraphics->SetTransform(FTextMatrix.get());
  FTextMatrix.reset();
}
