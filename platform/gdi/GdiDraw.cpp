// Lines, shapes, fills, paths, pixels, focus rectangles and edges.
// Cosmetic lines and pixel operations are rasterised here, pixel by pixel,
// so that GDI's end-pixel and raster-operation rules hold exactly; fills and
// curves go through the DC's painter without antialiasing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace gdi_internal {
namespace {

// Binary raster operation (R2_*) of pen P on destination D, per bit.
inline uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
  // rop minus 1 is a truth table over (pen, destination) bit pairs. Example: R2_COPYPEN (13) gives
  // v = 12, bits 4 and 8, so the result is p&~d | p&d = p. R2_XORPEN (7) gives v = 6, so the
  // result is ~p&d | p&~d. The upper byte can come out set, so callers mask it.
  unsigned v = unsigned(rop - 1) & 15;
  uint32_t r = 0;
  if (v & 1) r |= ~p & ~d;
  if (v & 2) r |= ~p & d;
  if (v & 4) r |= p & ~d;
  if (v & 8) r |= p & d;
  return r;
}

// Sets n 32-bit pixels from p on to v, sixteen at a time where it can.
void FillPixels32(uchar* p, std::size_t n, uint32_t v) {
  // A four-pixel vector is copied with memcpy, so no alignment is needed. Each pass writes 64
  // bytes, then 4-pixel and single-pixel tails finish the run. Example: n = 21 takes one 16-pixel
  // pass, one 4-pixel pass and one single pixel.
  typedef uint32_t TFour __attribute__((vector_size(16)));
  const TFour four = {v, v, v, v};
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    std::memcpy(p + i * 4, &four, 16);
    std::memcpy(p + i * 4 + 16, &four, 16);
    std::memcpy(p + i * 4 + 32, &four, 16);
    std::memcpy(p + i * 4 + 48, &four, 16);
  }
  for (; i + 4 <= n; i += 4) std::memcpy(p + i * 4, &four, 16);
  for (; i < n; ++i) std::memcpy(p + i * 4, &v, 4);
}

// Sets n 24-bit pixels (blue, green, red) from p on to v: the first one,
// then copies of what is set, doubling.
void FillPixels24(uchar* p, std::size_t n, uint32_t v) {
  if (n == 0) return;
  p[0] = uchar(v);
  p[1] = uchar(v >> 8);
  p[2] = uchar(v >> 16);
  const std::size_t bytes = n * 3;
  // k never exceeds done, so the source and destination never overlap. Example: n = 5 (15 bytes)
  // copies 3 bytes to reach 6, 6 bytes to reach 12, then 3 bytes to reach 15.
  for (std::size_t done = 3; done < bytes;) {
    const std::size_t k = std::min(done, bytes - done);
    std::memcpy(p + done, p, k);
    done += k;
  }
}

// Writes colour c with the raster operation into the image pixels given in
// image coordinates, inside the DC's effective clip.
class TPixelWriter {
 public:
  // The clip and bytes per pixel are captured once. A writer made before a clip change keeps the
  // old clip, so each operation builds its own writer.
  explicit TPixelWriter(HDC__* dc) : FDC(dc), FImage(dc->Surface.Image) {
    if (!FImage) return;
    FClip = EffectiveClip(dc);
    // With at most one rect, Visible can test the bounding box alone.
    FSimple = FClip.rectCount() <= 1;
    FBox = FClip.boundingRect();
    FBpp = FImage->depth() / 8;
  }
  bool Valid() const { return Writable() && !FClip.isEmpty(); }
  // The image is one the writer can write (32 or 24 bits a pixel).
  bool Writable() const { return FImage && (FBpp == 3 || FBpp == 4); }
  bool Visible(int x, int y) const {
    if (!FBox.contains(x, y)) return false;
    return FSimple || FClip.contains(QPoint(x, y));
  }
  // x and y are image coordinates, and pixels outside the clip are skipped silently. 32-bit pixels
  // are written opaque, and 24-bit pixels are stored blue, green, red.
  void Put(int x, int y, COLORREF c, int rop) {
    if (!Visible(x, y)) return;
    uchar* px = FImage->scanLine(y) + x * FBpp;
    uint32_t src = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    if (FBpp == 4) {
      uint32_t& v = *reinterpret_cast<uint32_t*>(px);
      v = 0xFF000000u | (Rop2(rop, src, v & 0xFFFFFF) & 0xFFFFFF);
    } else {
      uint32_t d = (uint32_t(px[2]) << 16) | (uint32_t(px[1]) << 8) | px[0];
      uint32_t r = Rop2(rop, src, d);
      px[0] = uchar(r);
      px[1] = uchar(r >> 8);
      px[2] = uchar(r >> 16);
    }
  }
  // Copies c into every visible pixel of r (image pixels): what Put with
  // R2_COPYPEN does pixel by pixel, a row at a time.
  void Fill(const QRect& r, COLORREF c) {
    // r may reach outside the image. It is cut to the box, or to each clip rect, before any row is
    // touched.
    const uint32_t v = 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    uchar* bits = nullptr;
    const qsizetype stride = FImage->bytesPerLine();
    const auto fill = [&](const QRect& part) {
      if (part.isEmpty()) return;
      if (bits == nullptr) bits = FImage->bits();  // detaches once, not per row
      uchar* row = bits + part.top() * stride + qsizetype(part.left()) * FBpp;
      for (int y = 0; y < part.height(); ++y, row += stride) {
        if (FBpp == 4) FillPixels32(row, std::size_t(part.width()), v);
        else FillPixels24(row, std::size_t(part.width()), v);
      }
    };
    if (FSimple) {
      fill(r & FBox);
    } else {
      for (const QRect& part : FClip) fill(r & part);
    }
  }
  // Fills rects (image pixels) with their colours, a later one over an
  // earlier, when they all span the same rows and together cover one run of
  // columns (the bands of a horizontal gradient): one row is composed and
  // copied down the rows, instead of every narrow band filled row by row.
  // False, having written nothing, for any other set.
  bool FillSideBySide(const std::vector<QRect>& Rects, const COLORREF* Colors) {
    // Only 32-bit images with at least two rects qualify. Any other case returns false, so the
    // caller fills each rect itself.
    if (Rects.size() < 2 || FBpp != 4) return false;
    const int top = Rects.front().top(), bottom = Rects.front().bottom();
    std::vector<std::pair<int, int>> runs;
    runs.reserve(Rects.size());
    for (const QRect& r : Rects) {
      if (r.top() != top || r.bottom() != bottom) return false;
      runs.emplace_back(r.left(), r.right() + 1);
    }
    // Runs are sorted by left edge, and reach carries the furthest right edge so overlaps merge.
    // Example: [0,5), [5,9), [3,12) sorts to [0,5), [3,12), [5,9), and reach ends at 12 with no
    // gap.
    std::sort(runs.begin(), runs.end());
    int reach = runs.front().second;
    for (const auto& [left, right] : runs) {
      if (left > reach) return false;  // a gap keeps its pixels
      reach = std::max(reach, right);
    }
    const int lo = std::max(runs.front().first, FBox.left()), hi = std::min(reach, FBox.right() + 1);
    const int firstRow = std::max(top, FBox.top()), endRow = std::min(bottom + 1, FBox.bottom() + 1);
    // A set that is entirely clipped out still counts as done.
    if (lo >= hi || firstRow >= endRow) return true;
    std::vector<uint32_t> row(std::size_t(hi - lo));
    // Rects are painted in the caller's order, so where two overlap the later one wins, just as
    // separate fills would.
    for (std::size_t i = 0; i < Rects.size(); ++i) {
      const int a = std::max(Rects[i].left(), lo), b = std::min(Rects[i].right() + 1, hi);
      if (a >= b) continue;
      const COLORREF c = Colors[i];
      const uint32_t v =
          0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
      std::fill(row.begin() + (a - lo), row.begin() + (b - lo), v);
    }
    uchar* bits = FImage->bits();
    const qsizetype stride = FImage->bytesPerLine();
    const auto copy = [&](const QRect& part) {
      const int a = std::max(lo, part.left()), b = std::min(hi, part.right() + 1);
      const int y0 = std::max(firstRow, part.top()), y1 = std::min(endRow, part.bottom() + 1);
      if (a >= b || y0 >= y1) return;
      const uint32_t* from = row.data() + (a - lo);
      const std::size_t bytes = std::size_t(b - a) * 4;
      for (int y = y0; y < y1; ++y) std::memcpy(bits + y * stride + qsizetype(a) * 4, from, bytes);
    };
    if (FSimple) {
      copy(FBox);
    } else {
      for (const QRect& part : FClip) copy(part);
    }
    return true;
  }
  // No clip check is made here; callers test Visible first. Premultiplied pixels are
  // unpremultiplied so the colour comes back as stored.
  COLORREF Get(int x, int y) const {
    const uchar* px = FImage->constScanLine(y) + x * FBpp;
    if (FBpp == 4) {
      QRgb v = *reinterpret_cast<const QRgb*>(px);
      if (FImage->format() == QImage::Format_ARGB32_Premultiplied) v = qUnpremultiply(v);
      return FromQRgb(v);
    }
    return RGB(px[2], px[1], px[0]);
  }
  QPoint Origin() const { return FDC->Surface.Origin; }

 private:
  HDC__* FDC;
  QImage* FImage;
  QRegion FClip;
  QRect FBox;
  bool FSimple = true;
  int FBpp = 4;
};

// A DC pen takes its colour from the DC state, not from the pen object.
COLORREF PenColor(HDC__* d) { return d->State.Pen->DCPen ? d->State.DCPenColor : d->State.Pen->Color; }
bool PenVisible(HDC__* d) { return d->State.Pen && d->State.Pen->Kind() != PS_NULL; }
bool BrushVisible(HDC__* d) { return d->State.Brush && d->State.Brush->Style != BS_NULL; }

// On/off runs of the cosmetic styles, in pixels.
const std::vector<int>& StylePattern(UINT kind) {
  // Even entries are on, odd entries are off, and their sum is the period, which is zero for solid
  // and unlisted kinds. Example: dashDot has a period of 24, with pixels 0 to 8 on, 9 to 14 off,
  // 15 to 17 on and 18 to 23 off.
  static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      alternate{1, 1};
  switch (kind) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return none;
  }
}

// Bresenham from a to b in device coordinates; the end pixel is left out.
// Style pattern and background follow the DC's pen and background mode.
void CosmeticLine(HDC__* d, TPixelWriter& w, QPoint a, QPoint b, int& phase) {
  // phase is passed by reference so the pattern carries on across the segments of one polyline.
  const auto& pattern = StylePattern(d->State.Pen->Kind());
  int period = 0;
  for (int v : pattern) period += v;
  COLORREF color = PenColor(d);
  int rop = d->State.Rop2;
  // Gaps are painted in the background colour with the same rop when the background mode is
  // opaque, except for PS_ALTERNATE.
  bool opaqueGaps = d->State.BkMode == OPAQUE && d->State.Pen->Kind() != PS_ALTERNATE;
  QPoint o = w.Origin();
  // Only non-degenerate axis lines that are solid and use plain copy take the run. Styled lines,
  // other rops and diagonals go pixel by pixel. Example: a = (5,2) and b = (1,2) give last =
  // (2,2), so the run covers x = 2 to 5.
  if (period == 0 && rop == R2_COPYPEN && a != b && (a.x() == b.x() || a.y() == b.y())) {
    // A solid line along an axis: the same pixels as the steps below (a up
    // to b, b left out), filled as one run.
    const QPoint last = b - QPoint(b.x() > a.x() ? 1 : b.x() < a.x() ? -1 : 0, b.y() > a.y() ? 1 : b.y() < a.y() ? -1 : 0);
    // (The toolkit's normalized() would move a reversed rectangle by a pixel.)
    const QRect run(QPoint(std::min(a.x(), last.x()), std::min(a.y(), last.y())),
                    QPoint(std::max(a.x(), last.x()), std::max(a.y(), last.y())));
    w.Fill(run.translated(o), color);
    return;
  }
  int x = a.x(), y = a.y();
  int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  // Bresenham for all octants, with dy negative. Example: (0,0) to (3,1) starts with err = 2 and
  // visits (0,0), (1,0) and (2,1), stopping at (3,1) without drawing it.
  int err = dx + dy;
  // Bounded by the line's length: at most max(|dx|, |dy|) steps.
  while (x != b.x() || y != b.y()) {
    bool on = true;
    if (period) {
      // Finds the run that contains phase modulo period: an even index means on, an odd index
      // means off.
      int pos = phase % period, acc = 0;
      for (size_t i = 0; i < pattern.size(); ++i) {
        acc += pattern[i];
        if (pos < acc) {
          on = (i % 2) == 0;
          break;
        }
      }
      ++phase;
    }
    if (on) w.Put(x + o.x(), y + o.y(), color, rop);
    else if (opaqueGaps) w.Put(x + o.x(), y + o.y(), d->State.BkColor, rop);
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

// Only these five codes map to painter raster ops. Any other code, R2_COPYPEN included, paints
// with SourceOver.
QPainter::CompositionMode ModeForRop2(int rop) {
  switch (rop) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case 9 /* R2_MASKPEN */: return QPainter::RasterOp_SourceAndDestination;
    case 15 /* R2_MERGEPEN */: return QPainter::RasterOp_SourceOrDestination;
    case 4 /* R2_NOTCOPYPEN */: return QPainter::RasterOp_NotSource;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

Qt::BrushStyle HatchStyle(int hatch) {
  switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    // HS_DIAGCROSS and any unrecognised hatch value both map to the diagonal cross pattern.
    default: return Qt::DiagCrossPattern;
  }
}

// Sets up the painter to fill with the DC's brush; false when nothing shows.
QPainter* BrushPainter(HDC__* d, const TGdiBrush* brush = nullptr) {
  // A brush passed in overrides the DC's brush for one call. The pen, brush and origin set here
  // stay on the painter. BeginPainting restores the blend and background defaults on each call.
  if (!brush) brush = d->State.Brush.get();
  if (!brush || brush->Style == BS_NULL) return nullptr;
  QPainter* p = BeginPainting(d);
  if (!p) return nullptr;
  p->setPen(Qt::NoPen);
  p->setCompositionMode(ModeForRop2(d->State.Rop2));
  p->setBrushOrigin(d->State.BrushOrg);
  p->setBackgroundMode(Qt::TransparentMode);
  COLORREF c = brush->DCBrush ? d->State.DCBrushColor : brush->Color;
  switch (brush->Style) {
    case BS_HATCHED:
      p->setBrush(QBrush(ToQColor(c), HatchStyle(brush->Hatch)));
      if (d->State.BkMode == OPAQUE) {
        p->setBackgroundMode(Qt::OpaqueMode);
        p->setBackground(ToQColor(d->State.BkColor));
      }
      break;
    // Pattern brushes ignore the colour and paint the brush's own image.
    case BS_PATTERN: p->setBrush(QBrush(brush->Pattern)); break;
    default: p->setBrush(ToQColor(c)); break;
  }
  return p;
}

// Used for wide pens. Width, end caps and joins come from the style bits, with round as the
// default for both caps and joins; kinds other than the four dash styles are drawn solid.
QPainter* GeometricPenPainter(HDC__* d) {
  QPainter* p = BeginPainting(d);
  if (!p) return nullptr;
  const TGdiPen& pen = *d->State.Pen;
  QPen qp(ToQColor(PenColor(d)), pen.Width);
  switch (pen.Style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: qp.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: qp.setCapStyle(Qt::FlatCap); break;
    default: qp.setCapStyle(Qt::RoundCap); break;
  }
  switch (pen.Style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: qp.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: qp.setJoinStyle(Qt::MiterJoin); break;
    default: qp.setJoinStyle(Qt::RoundJoin); break;
  }
  switch (pen.Kind()) {
    case PS_DASH: qp.setStyle(Qt::DashLine); break;
    case PS_DOT: qp.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: qp.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: qp.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  p->setPen(qp);
  p->setBrush(Qt::NoBrush);
  p->setCompositionMode(ModeForRop2(d->State.Rop2));
  return p;
}

// Strokes a polyline (device coordinates) with the DC's pen.
void StrokePolyline(HDC__* d, const QPolygon& pts, bool closed) {
  // Cosmetic pens share one writer and one style phase across all segments. Each segment omits its
  // end pixel, so shared corners are written once and the final point is left out. A closed
  // outline adds the segment back to the first point unless the ends already coincide.
  if (!PenVisible(d) || pts.size() < 2) return;
  if (d->State.Pen->Cosmetic()) {
    TPixelWriter w(d);
    if (!w.Valid()) return;
    int phase = 0;
    for (int i = 0; i + 1 < pts.size(); ++i) CosmeticLine(d, w, pts[i], pts[i + 1], phase);
    if (closed && pts.first() != pts.last()) CosmeticLine(d, w, pts.last(), pts.first(), phase);
    return;
  }
  if (QPainter* p = GeometricPenPainter(d)) {
    if (closed) p->drawPolygon(pts);
    else p->drawPolyline(pts);
  }
}

// Strokes a curved outline (device coordinates) with a cosmetic or wide pen.
void StrokeCurve(HDC__* d, const QPainterPath& path) {
  if (!PenVisible(d)) return;
  if (d->State.Pen->Cosmetic()) {
    // Flattened and drawn pixel by pixel, so cosmetic styles apply.
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
      QPolygon ip;
      // Coordinates are rounded half up to whole pixels.
      for (const QPointF& pt : poly) ip << QPoint(int(std::floor(pt.x() + 0.5)), int(std::floor(pt.y() + 0.5)));
      // A one-point subpath becomes a one-pixel segment, so the point still shows even though end
      // pixels are left out.
      if (ip.size() == 1) ip << ip.first() + QPoint(1, 0);
      StrokePolyline(d, ip, false);
    }
    return;
  }
  if (QPainter* p = GeometricPenPainter(d)) p->drawPath(path);
}

void FillDevicePath(HDC__* d, const QPainterPath& path) {
  if (QPainter* p = BrushPainter(d)) p->drawPath(path);
}

// r is in device coordinates and its right and bottom edges are exclusive. Only a solid brush with
// R2_COPYPEN on a 24- or 32-bit image takes the writer. Everything else goes through the painter.
void FillDeviceRect(HDC__* d, const QRect& r, const TGdiBrush* brush = nullptr) {
  if (r.isEmpty()) return;
  const TGdiBrush* b = brush ? brush : d->State.Brush.get();
  if (b && b->Style == BS_SOLID && d->State.Rop2 == R2_COPYPEN) {
    // An opaque colour copied: the painter's pixels, written a row at a time
    // (the painter takes a slow path per span whenever the clip is not one
    // rectangle, as beside a window's opaque children).
    TPixelWriter w(d);
    if (w.Writable()) {
      w.Fill(r.translated(w.Origin()), b->DCBrush ? d->State.DCBrushColor : b->Color);
      return;
    }
  }
  if (QPainter* p = BrushPainter(d, brush)) p->drawRect(r);
}

// Maps the corners by ViewportOrg minus WindowOrg. Right and bottom stay exclusive, so the width
// is r minus l. Example: (0,0,10,5) with viewport origin (3,4) gives QRect(3,4,10,5).
QRect NormalDeviceRect(HDC__* d, int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // In 64 bits and kept within a bound far outside any surface: a caller's
  // "everything" (the int range) under shifted origins must not overflow.
  const auto bound = [](Int64 v) { return int(std::clamp<Int64>(v, -(Int64(1) << 29), Int64(1) << 29)); };
  const Int64 dx = Int64(d->State.ViewportOrg.x()) - d->State.WindowOrg.x();
  const Int64 dy = Int64(d->State.ViewportOrg.y()) - d->State.WindowOrg.y();
  const int left = bound(l + dx), top = bound(t + dy);
  return QRect(left, top, bound(r + dx) - left, bound(b + dy) - top);
}

std::shared_ptr<TGdiBrush> BrushArg(HBRUSH brush) {
  if (auto b = Lookup<TGdiBrush>(brush)) return b;
  // Windows also takes a system colour index plus one as a brush.
  auto v = reinterpret_cast<std::uintptr_t>(brush);
  // Example: the value COLOR_WINDOW plus 1, passed as a brush, resolves to
  // GetSysColorBrush(COLOR_WINDOW).
  if (v >= 1 && v <= 31) return Lookup<TGdiBrush>(GetSysColorBrush(int(v - 1)));
  return nullptr;
}

// The point of the ellipse in box on the ray from its centre to p.
double RayAngle(const QRectF& box, QPoint p) {
  QPointF c = box.center();
  // Degrees counter-clockwise from the positive x axis. y is negated because device y grows
  // downward, so a point straight above the centre gives 90.
  return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / std::numbers::pi;
}

// Counter-clockwise arc of the ellipse in (l,t,r,b) from ray 1 to ray 2, in
// device coordinates, as a path starting at the arc's first point.
QPainterPath ArcPath(HDC__* d, int l, int t, int r, int b, int x1, int y1, int x2, int y2, double* start,
                     double* sweep) {
  QRect box = NormalDeviceRect(d, l, t, r, b);
  // The outline is one pixel smaller on the right and bottom, so the curve runs through the last
  // pixel inside the box.
  QRectF outline(box.x(), box.y(), box.width() - 1, box.height() - 1);
  double a1 = RayAngle(outline, ToDevice(d, x1, y1));
  double a2 = RayAngle(outline, ToDevice(d, x2, y2));
  // The sweep always runs counter-clockwise and lies in (0, 360]. Example: a1 = 350 and a2 = 10
  // give fmod(380, 360) = 20. Equal angles give 0, which becomes a full turn.
  double s = std::fmod(a2 - a1 + 720.0, 360.0);
  if (s <= 0) s = 360.0;
  QPainterPath path;
  path.arcMoveTo(outline, a1);
  path.arcTo(outline, a1, s);
  *start = a1;
  *sweep = s;
  return path;
}

void PathAddPolyline(HDC__* d, const QPolygon& pts, bool closed) {
  if (pts.isEmpty()) return;
  // Each call starts a new subpath at its first point.
  d->Path.moveTo(pts.first());
  for (int i = 1; i < pts.size(); ++i) d->Path.lineTo(pts[i]);
  if (closed) d->Path.closeSubpath();
}

QPolygon DevicePoints(HDC__* d, const POINT* points, int count) {
  QPolygon poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << ToDevice(d, points[i].X, points[i].Y);
  return poly;
}

}  // namespace
}  // namespace gdi_internal

using namespace gdi_internal;

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
  HDC__* d = LookupDC(dc);
  auto b = BrushArg(brush);
  if (!d || !r || !b) return FALSE;
  QRect dr = NormalDeviceRect(d, r->Left, r->Top, r->Right, r->Bottom);
  // Empty or inverted rects succeed without drawing. The DC's ROP2 is swapped to R2_COPYPEN for
  // the fill and restored afterwards.
  if (r->Right <= r->Left || r->Bottom <= r->Top) return TRUE;
  int rop = std::exchange(d->State.Rop2, R2_COPYPEN);
  FillDeviceRect(d, dr, b.get());
  d->State.Rop2 = rop;
  return TRUE;
}

BOOL FillSolidRects(HDC dc, const RECT* rects, const COLORREF* colors, int count) {
  HDC__* d = LookupDC(dc);
  // Each rect takes the colour at its own index. Empty or inverted rects are skipped together with
  // their colour, so the two lists stay paired. 24- and 32-bit images use the writer (side-by-side
  // shortcut first, then rect by rect); other formats go through the painter. A DC that is fully
  // clipped out counts as success.
  if (!d || count < 0 || (count > 0 && (!rects || !colors))) return FALSE;
  if (count == 0) return TRUE;
  TPixelWriter w(d);
  if (w.Writable()) {
    if (!w.Valid()) return TRUE;
    std::vector<QRect> device;
    std::vector<COLORREF> shown;
    device.reserve(std::size_t(count));
    shown.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
      const RECT& r = rects[i];
      if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
      device.push_back(NormalDeviceRect(d, r.Left, r.Top, r.Right, r.Bottom).translated(w.Origin()));
      shown.push_back(colors[i]);
    }
    if (w.FillSideBySide(device, shown.data())) return TRUE;
    for (std::size_t i = 0; i < device.size(); ++i) w.Fill(device[i], shown[i]);
    return TRUE;
  }
  QPainter* p = BeginPainting(d);
  if (!p) return FALSE;
  p->setPen(Qt::NoPen);
  p->setCompositionMode(ModeForRop2(R2_COPYPEN));
  for (int i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    p->fillRect(NormalDeviceRect(d, r.Left, r.Top, r.Right, r.Bottom), ToQColor(colors[i]));
  }
  return TRUE;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
  HDC__* d = LookupDC(dc);
  auto b = BrushArg(brush);
  if (!d || !r || !b) return FALSE;
  if (r->Right <= r->Left || r->Bottom <= r->Top) return TRUE;
  QRect dr = NormalDeviceRect(d, r->Left, r->Top, r->Right, r->Bottom);
  // The border is four one-pixel bands of the brush. Corner pixels are covered by two bands, which
  // makes no difference when copying.
  int rop = std::exchange(d->State.Rop2, R2_COPYPEN);
  FillDeviceRect(d, QRect(dr.left(), dr.top(), dr.width(), 1), b.get());
  FillDeviceRect(d, QRect(dr.left(), dr.bottom(), dr.width(), 1), b.get());
  FillDeviceRect(d, QRect(dr.left(), dr.top(), 1, dr.height()), b.get());
  FillDeviceRect(d, QRect(dr.right(), dr.top(), 1, dr.height()), b.get());
  d->State.Rop2 = rop;
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  // Negative widths or heights are normalised. Only five raster codes are handled; any other code
  // returns FALSE without drawing.
  QRect dr = NormalDeviceRect(d, x, y, x + w, y + h);
  if (dr.isEmpty()) return TRUE;
  QPainter* p = BeginPainting(d);
  if (!p) return FALSE;
  switch (rop) {
    // Source mode writes the colour exactly, replacing what is there instead of blending over it.
    case BLACKNESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(dr, Qt::black); return TRUE;
    case WHITENESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(dr, Qt::white); return TRUE;
    case DSTINVERT:
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      // Under NotDestination the fill colour has no effect; each covered pixel is inverted.
      p->fillRect(dr, Qt::black);
      return TRUE;
    case PATCOPY:
    case PATINVERT: {
      // PATCOPY and PATINVERT use the DC's brush with a temporary ROP2, which is restored
      // afterwards.
      int old = std::exchange(d->State.Rop2, rop == PATCOPY ? R2_COPYPEN : R2_XORPEN);
      FillDeviceRect(d, dr);
      d->State.Rop2 = old;
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  if (old) *old = {d->State.Position.x(), d->State.Position.y()};
  d->State.Position = QPoint(x, y);
  // While a path is being recorded, moving starts a new subpath at the device point.
  if (d->InPath) d->Path.moveTo(ToDevice(d, x, y));
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* p) {
  HDC__* d = LookupDC(dc);
  if (!d || !p) return FALSE;
  *p = {d->State.Position.x(), d->State.Position.y()};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  // The current position is kept in logical coordinates, while drawing uses device coordinates. In
  // path mode, an empty path first gets an implicit move to the current position.
  QPoint a = ToDevice(d, d->State.Position.x(), d->State.Position.y());
  QPoint b = ToDevice(d, x, y);
  d->State.Position = QPoint(x, y);
  if (d->InPath) {
    if (d->Path.elementCount() == 0) d->Path.moveTo(a);
    d->Path.lineTo(b);
    return TRUE;
  }
  StrokePolyline(d, QPolygon({a, b}), false);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  HDC__* d = LookupDC(dc);
  if (!d || !points || count < 2) return FALSE;
  QPolygon poly = DevicePoints(d, points, count);
  if (d->InPath) PathAddPolyline(d, poly, false);
  else StrokePolyline(d, poly, false);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  HDC__* d = LookupDC(dc);
  if (!d || !points || count < 2) return FALSE;
  QPolygon poly = DevicePoints(d, points, count);
  // Fill first, using the DC's polygon fill mode, then the closed outline on top.
  if (d->InPath) {
    PathAddPolyline(d, poly, true);
    return TRUE;
  }
  if (BrushVisible(d)) {
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    path.setFillRule(d->State.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    FillDevicePath(d, path);
  }
  StrokePolyline(d, poly, true);
  return TRUE;
}

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) {
  HDC__* d = LookupDC(dc);
  // The count must be 1 + 3n. Example: 7 points make two curves, each using two control points and
  // an end point, with each end point starting the next curve.
  if (!d || !points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  QPolygon poly = DevicePoints(d, points, int(count));
  QPainterPath path(poly[0]);
  for (int i = 1; i + 2 < poly.size(); i += 3) path.cubicTo(poly[i], poly[i + 1], poly[i + 2]);
  if (d->InPath) d->Path.addPath(path);
  else StrokeCurve(d, path);
  return TRUE;
}

BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  QRect box = NormalDeviceRect(d, l, t, r, b);
  if (d->InPath) {
    d->Path.addRect(box);
    return TRUE;
  }
  // In path mode the box is added even when empty. When drawing, an empty box draws nothing and
  // still succeeds.
  if (box.isEmpty()) return TRUE;
  if (!PenVisible(d)) {
    // With no pen GDI fills one pixel less to the right and bottom.
    FillDeviceRect(d, box.adjusted(0, 0, -1, -1));
    return TRUE;
  }
  const TGdiPen& pen = *d->State.Pen;
  // The band width is capped at half the box. Example: a pen of width 5 on a 6x20 box gives min(5,
  // 3, 10) = 3. The brush fills only inside the bands.
  int w = pen.Cosmetic() ? 1 : std::min({pen.Width, (box.width() + 1) / 2, (box.height() + 1) / 2});
  if (BrushVisible(d)) FillDeviceRect(d, box.adjusted(w, w, -w, -w));
  if (pen.Cosmetic() && pen.Kind() != PS_SOLID && pen.Kind() != PS_INSIDEFRAME) {
    QPolygon outline({box.topLeft(), QPoint(box.right(), box.top()), box.bottomRight(), QPoint(box.left(), box.bottom())});
    StrokePolyline(d, outline, true);
    return TRUE;
  }
  // A solid pen is bands inside the bounds.
  TGdiBrush penBrush;
  penBrush.Color = PenColor(d);
  FillDeviceRect(d, QRect(box.left(), box.top(), box.width(), w), &penBrush);
  FillDeviceRect(d, QRect(box.left(), box.bottom() - w + 1, box.width(), w), &penBrush);
  FillDeviceRect(d, QRect(box.left(), box.top() + w, w, box.height() - 2 * w), &penBrush);
  FillDeviceRect(d, QRect(box.right() - w + 1, box.top() + w, w, box.height() - 2 * w), &penBrush);
  return TRUE;
}

BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  QRect box = NormalDeviceRect(d, l, t, r, b);
  // The corner diameters are halved into radii, each capped by the box size. Example: w = 20 on a
  // box 10 wide gives rx = 5.
  double rx = std::min(std::abs(w), box.width()) / 2.0, ry = std::min(std::abs(h), box.height()) / 2.0;
  if (d->InPath) {
    d->Path.addRoundedRect(box, rx, ry);
    return TRUE;
  }
  if (box.isEmpty()) return TRUE;
  if (BrushVisible(d)) {
    QPainterPath fill;
    // Without a pen, the fill shrinks by one pixel on the right and bottom, as Rectangle does.
    fill.addRoundedRect(QRectF(box.x(), box.y(), box.width() - (PenVisible(d) ? 0 : 1), box.height() - (PenVisible(d) ? 0 : 1)), rx, ry);
    FillDevicePath(d, fill);
  }
  QPainterPath outline;
  outline.addRoundedRect(QRectF(box.x(), box.y(), box.width() - 1, box.height() - 1), rx, ry);
  StrokeCurve(d, outline);
  return TRUE;
}

BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  QRect box = NormalDeviceRect(d, l, t, r, b);
  if (d->InPath) {
    d->Path.addEllipse(box);
    return TRUE;
  }
  if (box.isEmpty()) return TRUE;
  if (BrushVisible(d)) {
    QPainterPath fill;
    // The fill covers the full box, while the outline uses the box less one pixel on the right and
    // bottom.
    fill.addEllipse(QRectF(box));
    FillDevicePath(d, fill);
  }
  QPainterPath outline;
  outline.addEllipse(QRectF(box.x(), box.y(), box.width() - 1, box.height() - 1));
  StrokeCurve(d, outline);
  return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  double start, sweep;
  QPainterPath path = ArcPath(d, l, t, r, b, x1, y1, x2, y2, &start, &sweep);
  if (d->InPath) d->Path.addPath(path);
  else StrokeCurve(d, path);
  return TRUE;
}

namespace {
BOOL ClosedArc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, bool pie) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  double start, sweep;
  QPainterPath path = ArcPath(d, l, t, r, b, x1, y1, x2, y2, &start, &sweep);
  // A pie adds a line to the centre of the outline box. closeSubpath then returns to the arc's
  // start, so a chord is the arc plus a straight closing line.
  if (pie) {
    QRect box = NormalDeviceRect(d, l, t, r, b);
    path.lineTo(QRectF(box.x(), box.y(), box.width() - 1, box.height() - 1).center());
  }
  path.closeSubpath();
  if (d->InPath) {
    d->Path.addPath(path);
    return TRUE;
  }
  if (BrushVisible(d)) FillDevicePath(d, path);
  StrokeCurve(d, path);
  return TRUE;
}
}  // namespace

BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ClosedArc(dc, l, t, r, b, x1, y1, x2, y2, true);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ClosedArc(dc, l, t, r, b, x1, y1, x2, y2, false);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  HDC__* d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  TPixelWriter w(d);
  // Writes with plain copy whatever the DC's ROP2. Returns the stored colour with its top byte
  // dropped, or CLR_INVALID when the point is clipped, off the image, or the format is not 24- or
  // 32-bit.
  QPoint p = ToDevice(d, x, y) + d->Surface.Origin;
  if (!w.Valid() || !w.Visible(p.x(), p.y())) return CLR_INVALID;
  w.Put(p.x(), p.y(), color & 0xFFFFFF, R2_COPYPEN);
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  HDC__* d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  TPixelWriter w(d);
  // Returns CLR_INVALID under the same conditions as SetPixel, including points outside the clip.
  QPoint p = ToDevice(d, x, y) + d->Surface.Origin;
  if (!w.Valid() || !w.Visible(p.x(), p.y())) return CLR_INVALID;
  return w.Get(p.x(), p.y());
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
  HDC__* d = LookupDC(dc);
  // Drawing uses XOR with white, so a second call with the same rect restores the pixels. The
  // rect's right and bottom edges are exclusive, so the frame runs through right() and bottom().
  if (!d || !r) return FALSE;
  TPixelWriter w(d);
  if (!w.Valid()) return TRUE;
  QRect box = NormalDeviceRect(d, r->Left, r->Top, r->Right, r->Bottom);
  if (box.isEmpty()) return TRUE;
  QPoint o = d->Surface.Origin;
  // Every other pixel of the frame, on a checkerboard fixed to the device,
  // inverted; each pixel once even where the sides meet.
  auto invert = [&](int x, int y) {
    if (((x + y) & 1) == 0) w.Put(x + o.x(), y + o.y(), RGB(255, 255, 255), R2_XORPEN);
  };
  for (int x = box.left(); x <= box.right(); ++x) {
    invert(x, box.top());
    if (box.bottom() != box.top()) invert(x, box.bottom());
  }
  for (int y = box.top() + 1; y < box.bottom(); ++y) {
    invert(box.left(), y);
    if (box.right() != box.left()) invert(box.right(), y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags) {
  HDC__* d = LookupDC(dc);
  if (!d || !r) return FALSE;
  // Outer and inner one-pixel rings are drawn in turn, each shrinking rc on the flagged sides, and
  // BF_MIDDLE fills what remains. Top and left sides take the first colour, bottom and right the
  // second. With BF_ADJUST, the caller's rect receives the shrunken interior.
  TRect rc = *r;
  auto side = [&](const TRect& box, COLORREF tl, COLORREF br) {
    TGdiBrush a, b;
    a.Color = tl;
    b.Color = br;
    QRect q = NormalDeviceRect(d, box.Left, box.Top, box.Right, box.Bottom);
    if (q.isEmpty()) return;
    if (flags & BF_TOP) FillDeviceRect(d, QRect(q.left(), q.top(), q.width(), 1), &a);
    if (flags & BF_LEFT) FillDeviceRect(d, QRect(q.left(), q.top(), 1, q.height()), &a);
    if (flags & BF_BOTTOM) FillDeviceRect(d, QRect(q.left(), q.bottom(), q.width(), 1), &b);
    if (flags & BF_RIGHT) FillDeviceRect(d, QRect(q.right(), q.top(), 1, q.height()), &b);
  };
  // The rings and face are copied whatever the DC's ROP2, which is restored afterwards.
  int rop = std::exchange(d->State.Rop2, R2_COPYPEN);
  UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  auto shrink = [&](TRect& box) {
    if (flags & BF_LEFT) ++box.Left;
    if (flags & BF_TOP) ++box.Top;
    if (flags & BF_RIGHT) --box.Right;
    if (flags & BF_BOTTOM) --box.Bottom;
  };
  if (outer) {
    if (flags & BF_MONO) side(rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    else if (flags & BF_FLAT) side(rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else if (outer & BDR_RAISEDOUTER) side(rc, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else side(rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    shrink(rc);
  }
  if (inner) {
    if (flags & BF_MONO) side(rc, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
    else if (flags & BF_FLAT) side(rc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    else if (inner & BDR_RAISEDINNER) side(rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    else side(rc, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    shrink(rc);
  }
  if (flags & BF_MIDDLE) {
    TGdiBrush face;
    face.Color = GetSysColor(flags & BF_MONO ? COLOR_WINDOW : COLOR_BTNFACE);
    FillDeviceRect(d, NormalDeviceRect(d, rc.Left, rc.Top, rc.Right, rc.Bottom), &face);
  }
  d->State.Rop2 = rop;
  if (flags & BF_ADJUST) *r = rc;
  return TRUE;
}

// ---- Paths --------------------------------------------------------------

BOOL BeginPath(HDC dc) {
  // Discards any earlier path, including one that was ended but never used.
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  d->InPath = true;
  d->PathReady = false;
  d->Path = QPainterPath();
  return TRUE;
}

BOOL EndPath(HDC dc) {
  HDC__* d = LookupDC(dc);
  // The recorded path, in device coordinates, can now be used once by StrokePath or FillPath.
  if (!d || !d->InPath) return FALSE;
  d->InPath = false;
  d->PathReady = true;
  return TRUE;
}

BOOL AbortPath(HDC dc) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  d->InPath = false;
  d->PathReady = false;
  d->Path = QPainterPath();
  return TRUE;
}

BOOL CloseFigure(HDC dc) {
  HDC__* d = LookupDC(dc);
  // Valid only while a path is being recorded.
  if (!d || !d->InPath) return FALSE;
  d->Path.closeSubpath();
  return TRUE;
}

namespace {
BOOL UsePath(HDC dc, bool stroke, bool fill) {
  HDC__* d = LookupDC(dc);
  // The path is used up: a second StrokePath or FillPath fails until a new path is recorded. The
  // fill rule comes from PolyFillMode at the time of use, not at recording. The fill is drawn
  // before the stroke so the outline sits on top.
  if (!d || !d->PathReady) return FALSE;
  QPainterPath path = std::move(d->Path);
  d->Path = QPainterPath();
  d->PathReady = false;
  path.setFillRule(d->State.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  if (fill) FillDevicePath(d, path);
  if (stroke) StrokeCurve(d, path);
  return TRUE;
}
}  // namespace

BOOL StrokePath(HDC dc) { return UsePath(dc, true, false); }
BOOL FillPath(HDC dc) { return UsePath(dc, false, true); }

