// Graphics: the drawing surface (a DC's surface or an image), its modes,
// transforms, clip and the drawing calls.
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdiplus/GdiPlusInternal.h"

using namespace gdiplus_internal;

namespace gdiplus_internal {

// Pixels per unit at the given dpi. For example, UnitPoint at 96 dpi gives 96 / 72 = 1.333,
// UnitMillimeter at 96 dpi gives 3.78, and UnitDocument counts 300 units to the inch. The page and
// container transforms and DrawImageParallelogram's source conversion multiply by this factor.
REAL UnitToPixels(GpUnit unit, REAL dpi) {
  switch (unit) {
    case UnitPoint: return dpi / 72.0f;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300.0f;
    case UnitMillimeter: return dpi / 25.4f;
    default: return 1;  // world, display and pixel
  }
}

// Horizontal resolution of the surface. A DC-backed graphics asks the DC for LOGPIXELSX and uses
// 96 if the answer is not positive. An image-backed graphics uses the image's own DpiX. A null
// graphics, or one with neither, also gets 96.
REAL GraphicsDpiX(const GpGraphics* g) {
  if (g && g->Dc) {
    const int dpi = GetDeviceCaps(g->Dc, LOGPIXELSX);
    return dpi > 0 ? REAL(dpi) : 96.0f;
  }
  return g && g->Image ? g->Image->DpiX : 96.0f;
}

// Vertical counterpart of GraphicsDpiX, with the same fallbacks: the DC's LOGPIXELSY, then the
// image's DpiY, then 96.
REAL GraphicsDpiY(const GpGraphics* g) {
  if (g && g->Dc) {
    const int dpi = GetDeviceCaps(g->Dc, LOGPIXELSY);
    return dpi > 0 ? REAL(dpi) : 96.0f;
  }
  return g && g->Image ? g->Image->DpiY : 96.0f;
}

// Ends and drops the private painter of every graphics registered on the image, so no QPainter
// stays active on its QImage. The next BasePainter call on any of those graphics begins a fresh
// painter.
void QuiesceImage(GpImage* image) {
  for (GpGraphics* g : image->Users)
    if (g->OwnPainter) {
      g->OwnPainter->end();
      g->OwnPainter.reset();
    }
}

}  // namespace gdiplus_internal

// Ends the painter, then unregisters from the image so QuiesceImage never reaches a destroyed
// graphics. A DC handed out by GdipGetDC and not released is deleted here. A DC the graphics was
// created on (Dc) is not deleted, because the graphics does not own it.
GpGraphics::~GpGraphics() {
  if (OwnPainter) OwnPainter->end();
  if (Image) std::erase(Image->Users, this);
  if (OutDc) DeleteDC(OutDc);
}

// Page scale times pixels per page unit, per axis. For example, UnitInch with scale 2 at 96 dpi
// gives 192 device pixels per page unit. With a unit that maps to 1 pixel (display, pixel) and
// scale 1, the identity is returned.
QTransform GpGraphics::PageTransform() const {
  const REAL sx = State.PageScale * UnitToPixels(State.PageUnit, GraphicsDpiX(this));
  const REAL sy = State.PageScale * UnitToPixels(State.PageUnit, GraphicsDpiY(this));
  return sx == 1 && sy == 1 ? QTransform() : QTransform::fromScale(sx, sy);
}

// Null while a DC is handed out, so nothing draws on the surface while the caller holds GDI access
// to it. A DC-backed graphics borrows the DC's painter. An image-backed graphics lazily begins its
// own painter on the image and keeps it across calls. It gets no painter for a null or locked
// image, and a failed begin is undone so the next call tries again.
QPainter* GpGraphics::BasePainter() {
  if (OutDc) return nullptr;
  if (Dc) return gdi_internal::DCPainter(Dc);
  if (!Image || Image->Image.isNull() || Image->Locked) return nullptr;
  if (!OwnPainter) {
    OwnPainter = std::make_unique<QPainter>();
    if (!OwnPainter->begin(&Image->Image)) {
      OwnPainter.reset();
      return nullptr;
    }
  }
  return OwnPainter.get();
}

// Maps this graphics' device space onto the painter's coordinates. For a DC this is its device
// origin plus viewport origin minus window origin. For example, origin (10, 20), viewport (5, 0)
// and window (2, 3) give a translation of (13, 17). An image is drawn directly, so the identity is
// returned.
QTransform GpGraphics::BaseTransform() {
  if (Dc) {
    // The DC's device origin and its logical origins, as GDI maps (0, 0).
    QPoint o = gdi_internal::DCOrigin(Dc);
    if (HDC__* d = gdi_internal::LookupDC(Dc)) o += d->State.ViewportOrg - d->State.WindowOrg;
    return QTransform::fromTranslate(o.x(), o.y());
  }
  return {};
}

// The drawable area in device coordinates. For a DC this is the DC image's rectangle shifted by
// minus the DC origin, and it is empty when the DC has no image. For an image it is the image
// rectangle.
QRectF GpGraphics::Bounds() const {
  if (Dc) {
    QImage* img = gdi_internal::DCImage(Dc);
    if (!img) return {};
    QPoint o = gdi_internal::DCOrigin(Dc);
    return QRectF(img->rect()).translated(-o);
  }
  return Image ? QRectF(Image->Image.rect()) : QRectF();
}

// Scoped painter setup for one drawing call. save() here and restore() in the destructor undo
// every setting made here or by the caller. The clip is stored in device space, so it is set under
// the base transform alone, before the device transform is installed; setClipPath maps through the
// transform current at that moment. When no painter is available, P stays null and callers report
// failure.
GpGraphics::TPaint::TPaint(GpGraphics* g) : G(g) {
  P = g->BasePainter();
  if (!P) return;
  P->save();
  QTransform base = g->BaseTransform();
  if (g->State.Clip) {
    P->setTransform(base);
    P->setClipPath(*g->State.Clip, Qt::IntersectClip);
  }
  bool aa = g->State.Smoothing == SmoothingModeAntiAlias || g->State.Smoothing == SmoothingModeHighQuality ||
            g->State.Smoothing == SmoothingModeAntiAlias8x8;
  QTransform dev = g->DeviceTransform();
  // GDI+ puts pixel centres on integer coordinates unless told to offset
  // them by half a pixel; Qt's centres sit at +0.5. Only visible with antialiasing.
  bool half = g->State.PixelOffset == PixelOffsetModeHalf || g->State.PixelOffset == PixelOffsetModeHighQuality;
  // Example: with antialiasing and no half offset, the world point (3, 3) lands on (3.5, 3.5), the
  // centre of Qt's pixel 3, matching GDI+'s integer pixel centres.
  if (aa && !half) dev *= QTransform::fromTranslate(0.5, 0.5);
  P->setTransform(dev * base);
  P->setRenderHint(QPainter::Antialiasing, aa);
  // Only nearest neighbour turns smooth scaling off. Every other stored interpolation mode draws
  // smoothed.
  P->setRenderHint(QPainter::SmoothPixmapTransform, g->State.Interpolation != InterpolationModeNearestNeighbor);
  // SourceCopy replaces destination pixels including alpha; every other compositing mode blends
  // over them.
  P->setCompositionMode(g->State.Compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                          : QPainter::CompositionMode_SourceOver);
}

// Restores the painter state and pushes the image's pixels out through SyncToUser after every
// drawing call. This happens even when no painter was obtained.
GpGraphics::TPaint::~TPaint() {
  if (P) P->restore();
  if (G->Image) G->Image->SyncToUser();
}

namespace {

// Looks the handle up as a graphics; callers treat a null result as an invalid parameter.
GpGraphics* G(const GpGraphics* g) {
  GpGraphics* x = Get(g, TKind::Graphics);
  return x;
}

// The graphics, refusing a busy one (its DC handed out).
GpStatus Check(GpGraphics*& g, const GpGraphics* handle) {
  // Every mode, transform, clip and drawing call goes through here (directly or via Mode), so all
  // of them answer ObjectBusy between GdipGetDC and GdipReleaseDC on an image-backed graphics.
  g = G(handle);
  if (!g) return InvalidParameter;
  if (g->OutDc) return ObjectBusy;
  return Ok;
}

// Copies n point structs (float or integer) into QPointF values. n must not be negative, since
// reserve takes it as size_t; the public calls check counts through Ok2 first.
template <class T>
std::vector<QPointF> Pts(const T* p, INT n) {
  std::vector<QPointF> v;
  v.reserve(std::size_t(n));
  for (INT i = 0; i < n; ++i) v.emplace_back(p[i].X, p[i].Y);
  return v;
}

// Straight segments through the points in order. An empty list gives an empty path, and one point
// gives a lone moveTo with nothing to draw. closed adds the closing side back to the first point.
QPainterPath PolyPath(const std::vector<QPointF>& pts, bool closed) {
  QPainterPath p;
  if (pts.empty()) return p;
  p.moveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) p.lineTo(pts[i]);
  if (closed) p.closeSubpath();
  return p;
}

// Cubic segments taking three points each after the first. Leftover points that do not make a full
// segment are ignored: 7 points give two cubics, 6 points give one cubic and drop the last two.
QPainterPath BezierPath(const std::vector<QPointF>& pts, bool closed) {
  QPainterPath p;
  if (pts.empty()) return p;
  p.moveTo(pts[0]);
  for (std::size_t i = 1; i + 2 < pts.size(); i += 3) p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
  if (closed) p.closeSubpath();
  return p;
}

// Only square and round have Qt equivalents. Every other cap, triangle and anchors included,
// strokes flat; Outline adds the anchor and custom shapes as separate pieces.
Qt::PenCapStyle QtCap(GpLineCap c) {
  switch (c) {
    case LineCapSquare: return Qt::SquareCap;
    case LineCapRound: return Qt::RoundCap;
    default: return Qt::FlatCap;
  }
}

// Flat miter is the default, so any join not listed below is treated as a plain miter.
Qt::PenJoinStyle QtJoin(GpLineJoin j) {
  switch (j) {
    case LineJoinBevel: return Qt::BevelJoin;
    case LineJoinRound: return Qt::RoundJoin;
    // Beyond the miter limit a clipped-miter join bevels (the SVG rule) and a
    // plain miter join is cut off at the limit.
    case LineJoinMiterClipped: return Qt::SvgMiterJoin;
    default: return Qt::MiterJoin;
  }
}

// Caps drawn as extra shapes instead of Qt cap styles. That is triangle, plus every cap whose enum
// value is LineCapNoAnchor or above, custom caps included. The test relies on that enum ordering.
bool Anchor(GpLineCap c) { return c >= LineCapNoAnchor || c == LineCapTriangle; }

// The shape of an anchor or custom cap at point p heading along dir (unit).
QPainterPath CapShape(const GpPen* pen, GpLineCap cap, const GpCustomLineCap* custom, QPointF p, QPointF dir,
                      double width) {
  // Shapes are sized by w, the pen width with a floor of one unit so hairline pens still get
  // visible anchors. n is dir turned a quarter turn, across the line.
  QPainterPath s;
  double w = std::max(width, 1.0);
  QPointF n(-dir.y(), dir.x());
  switch (cap) {
    // Base of width w across the line end, apex w / 2 ahead of it.
    case LineCapTriangle:
      s.moveTo(p + n * w / 2);
      s.lineTo(p + dir * w / 2);
      s.lineTo(p - n * w / 2);
      s.closeSubpath();
      break;
    // Square centred on the end point with corners at (±n ± dir)·w, so each side measures 2w.
    case LineCapSquareAnchor:
      s.addPolygon(QPolygonF({p + (n + dir) * w, p + (n - dir) * w, p - (n + dir) * w, p - (n - dir) * w}));
      s.closeSubpath();
      break;
    // Circle of radius w centred on the end point.
    case LineCapRoundAnchor: s.addEllipse(p, w, w); break;
    // Diamond with its four points w ahead, behind and to each side of the end point.
    case LineCapDiamondAnchor:
      s.addPolygon(QPolygonF({p + dir * w, p + n * w, p - dir * w, p - n * w}));
      s.closeSubpath();
      break;
    // Arrowhead with its tip w ahead, its base w behind, and half-width w.
    case LineCapArrowAnchor:
      s.addPolygon(QPolygonF({p + dir * w, p - dir * w + n * w, p - dir * w - n * w}));
      s.closeSubpath();
      break;
    case LineCapCustom:
      if (custom) {
        // Cap coordinates: y along the line (outwards), x across it, in pen widths.
        double k = w * custom->WidthScale;
        // Maps cap x onto n and cap y onto dir, both scaled by k, with the cap origin at p.
        // Example: width 4 and WidthScale 1 put the cap point (0, 1) at p + 4·dir.
        QTransform t(n.x() * k, n.y() * k, dir.x() * k, dir.y() * k, p.x(), p.y());
        if (custom->FillPath) s.addPath(t.map(*custom->FillPath));
        if (custom->StrokePath) {
          QPainterPathStroker st;
          st.setWidth(std::max(1.0, width));
          // The stroke part of a custom cap becomes an outline at the pen width (at least 1), so
          // the whole cap can be filled with the pen's brush.
          s.addPath(st.createStroke(t.map(*custom->StrokePath)));
        }
      }
      break;
    default: break;
  }
  (void)pen;
  return s;
}

}  // namespace

namespace gdiplus_internal {

// Turns a stroke into a fillable outline, for pens that the painter's own stroker cannot reproduce
// (see StrokeQtPath). For a non-world unit the width is converted at a fixed 96 dpi, not the
// surface dpi. It is then scaled by the square root of the pen transform's area factor. For
// example, a transform scaling by 2 and 8 has determinant 16 and multiplies the width by 4.
QPainterPath Outline(const GpPen* pen, const QPainterPath& path) {
  double w = pen->Width * UnitToPixels(pen->Unit, 96);
  if (pen->Unit == UnitWorld) w = pen->Width;
  w *= std::sqrt(std::fabs(pen->Transform.determinant()));
  // The floor keeps the stroker from getting a zero width.
  double width = std::max(w, 1e-3);
  // sw is the stroker width, which differs from the pen width for compound bands and inset pens.
  // The stroker measures dashes in multiples of its own width. Multiplying the pattern by width /
  // sw keeps dash lengths tied to the pen width. For example, with pen width 2, band stroke 4 and
  // dash 3, the dash becomes 1.5 × 4 = 6 = 3 × 2.
  auto stroke = [&](double sw) {
    QPainterPathStroker st;
    st.setWidth(sw);
    auto pat = pen->Pattern();
    // Without dashes the start cap is used only when both ends match, otherwise flat. With dashes,
    // every dash end gets the dash cap.
    st.setCapStyle(pat.empty() ? QtCap(pen->StartCap == pen->EndCap ? pen->StartCap : LineCapFlat)
                               : (pen->DashCap == DashCapRound ? Qt::RoundCap : Qt::FlatCap));
    st.setJoinStyle(QtJoin(pen->Join));
    st.setMiterLimit(pen->MiterLimit);
    if (!pat.empty()) {
      QList<qreal> d;
      for (REAL v : pat) d.append(v * width / sw);
      st.setDashPattern(d);
      st.setDashOffset(pen->DashOffset * width / sw);
    }
    return st.createStroke(path);
  };
  QPainterPath out;
  // Compound pens list pairs of fractions across the pen, from 0 at one edge to 1 at the other.
  // Subtracting 0.5 and multiplying by the width gives offsets from the centre line. An odd final
  // entry is ignored.
  if (pen->Compound.size() >= 2) {
    for (std::size_t i = 0; i + 1 < pen->Compound.size(); i += 2) {
      double a = (pen->Compound[i] - 0.5) * width, b = (pen->Compound[i + 1] - 0.5) * width;
      // The pair crosses the centre line, so one stroke reaching the farther offset covers it.
      // Example: width 10 with 0.4, 0.6 gives a = −1, b = 1 and a stroke 2 wide.
      if (a < 0 && b > 0) {
        out = out.united(stroke(2 * std::max(-a, b)));
      } else {
        // The pair lies on one side, so the band is the stroke to the farther offset minus the
        // stroke to the nearer one, and it appears on both sides. Example: width 10 with 0.0, 0.2
        // gives a = −5, b = −3, and keeps the ring between 3 and 5 from the centre.
        double lo = std::min(std::fabs(a), std::fabs(b)), hi = std::max(std::fabs(a), std::fabs(b));
        QPainterPath band = stroke(2 * hi);
        if (lo > 0) band = band.subtracted(stroke(2 * lo));
        out = out.united(band);
      }
    }
  } else if (pen->Alignment == PenAlignmentInset) {
    QPainterPath fill = path;
    // An inset pen: a stroke twice as wide, cut down to the path's interior, leaves a band of the
    // full width inside the shape. An open path's interior is taken as if it were closed.
    out = stroke(2 * width).intersected(fill);
  } else {
    out = stroke(width);
  }
  // Winding fill keeps the overlaps of united bands and added cap shapes filled instead of
  // cancelling them.
  out.setFillRule(Qt::WindingFill);
  // Anchors and custom caps at the ends of each open figure.
  if (Anchor(pen->StartCap) || Anchor(pen->EndCap)) {
    // Only open figures with at least two points get anchors. The start direction points from the
    // second point back to the first, and the end direction from the second-to-last point on to
    // the last, so both face outwards. A zero-length end segment falls back to pointing along +x.
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
      if (poly.size() < 2 || poly.isClosed()) continue;
      auto dirOf = [](QPointF a, QPointF b) {
        QPointF d = b - a;
        double l = std::hypot(d.x(), d.y());
        return l > 0 ? d / l : QPointF(1, 0);
      };
      if (Anchor(pen->StartCap))
        out.addPath(CapShape(pen, pen->StartCap, pen->CustomStart.get(), poly.first(), dirOf(poly[1], poly[0]), width));
      if (Anchor(pen->EndCap))
        out.addPath(CapShape(pen, pen->EndCap, pen->CustomEnd.get(), poly.last(), dirOf(poly[poly.size() - 2], poly.last()),
                             width));
    }
  }
  return out;
}

namespace {
// Whether the path is one axis-aligned rectangle (as GdipFillRectangle makes).
bool LoneRect(const QPainterPath& path, QRectF& rect) {
  // addRect produces exactly five elements: a moveTo, three lineTo calls, and a lineTo back to the
  // start. Anything else is not a lone rectangle.
  if (path.elementCount() != 5) return false;
  rect = path.boundingRect();
  for (int i = 0; i < 5; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    // Only the first element may be a moveTo, and every vertex must lie on a corner of the
    // bounding rectangle.
    if ((i == 0) != e.isMoveTo() || (e.x != rect.left() && e.x != rect.right()) || (e.y != rect.top() && e.y != rect.bottom()))
      return false;
    if (i > 0) {
      const QPainterPath::Element prev = path.elementAt(i - 1);
      if ((e.x != prev.x) == (e.y != prev.y)) return false;  // one coordinate changes along each side
    }
  }
  return true;
}
}  // namespace

// Fills a path, already in world coordinates, with a brush inside a TPaint scope. The failure
// status tells a handed-out DC (ObjectBusy) apart from any other missing painter. Path gradients
// are rasterised here in software, clamped textures are drawn once, and every other brush goes
// through a QBrush.
GpStatus FillQtPath(GpGraphics* g, const GpBrush* brush, const QPainterPath& path) {
  GpGraphics::TPaint p(g);
  if (!p) return g->OutDc ? ObjectBusy : GenericError;
  QPainter* q = p.get();
  if (brush->Type == BrushTypePathGradient) {
    // Path gradients are computed per device pixel. full maps brush coordinates to device space,
    // and the tile covers the path's device bounds clipped to the painter's device.
    QTransform full = brush->Transform * q->transform();
    QRectF devBounds = q->transform().map(path).boundingRect().intersected(
        QRectF(0, 0, q->device()->width(), q->device()->height()));
    QRect area = devBounds.toAlignedRect();
    // Nothing visible, or a boundary with fewer than two points, draws nothing and still reports
    // Ok.
    if (area.isEmpty() || brush->Boundary.size() < 2) return Ok;
    QImage tile(area.size(), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const std::size_t n = brush->Boundary.size();
    const std::size_t orig = std::max<std::size_t>(1, brush->SourcePath.Points.size());
    // Maps boundary point k to a surround colour. A single colour serves every point. Otherwise k
    // is scaled from the n boundary points to the source path's points and then clamped to the
    // colour list. Example: n = 8 and 4 source points send k = 3 to lround(1.5) = 2.
    auto surround = [&](std::size_t k) {
      if (brush->Surround.size() == 1) return brush->Surround[0];
      std::size_t idx = std::min(orig - 1, std::size_t(std::lround(double(k) * orig / n)) % orig);
      return brush->Surround[std::min(idx, brush->Surround.size() - 1)];
    };
    QPointF c = full.map(brush->Center);
    // One focus scale for both axes, the mean of FocusX and FocusY. The cap below 1 keeps the
    // division by 1 − focus finite.
    double focus = std::clamp((brush->FocusX + brush->FocusY) / 2.0, 0.0, 0.999);
    // Each boundary edge and the centre form a triangle. The edge's two end colours are
    // interpolated along it and then blended towards the centre colour.
    for (std::size_t i = 0; i < n; ++i) {
      QPointF a = full.map(brush->Boundary[i]), b = full.map(brush->Boundary[(i + 1) % n]);
      ARGB ca = surround(i), cb = surround((i + 1) % n);
      double det = (a.y() - b.y()) * (c.x() - b.x()) + (b.x() - a.x()) * (c.y() - b.y());
      // A triangle with (near) zero area has no inside, and its weights would divide by zero.
      if (std::fabs(det) < 1e-12) continue;
      QRectF tri = QPolygonF({a, b, c}).boundingRect().intersected(QRectF(area));
      int x0 = int(std::floor(tri.left())), x1 = int(std::ceil(tri.right()));
      int y0 = int(std::floor(tri.top())), y1 = int(std::ceil(tri.bottom()));
      for (int y = y0; y < y1; ++y) {
        // Rows and columns are rechecked against the tile because the floor/ceil rounding can step
        // one pixel past it.
        if (y < area.top() || y > area.bottom()) continue;
        QRgb* row = reinterpret_cast<QRgb*>(tile.scanLine(y - area.top()));
        for (int x = x0; x < x1; ++x) {
          if (x < area.left() || x > area.right()) continue;
          double px = x + 0.5, py = y + 0.5;
          // Barycentric weights of a, b and the centre.
          double wa = ((b.y() - c.y()) * (px - c.x()) + (c.x() - b.x()) * (py - c.y())) / ((b.y() - c.y()) * (a.x() - c.x()) + (c.x() - b.x()) * (a.y() - c.y()));
          double wb = ((c.y() - a.y()) * (px - c.x()) + (a.x() - c.x()) * (py - c.y())) / ((b.y() - c.y()) * (a.x() - c.x()) + (c.x() - b.x()) * (a.y() - c.y()));
          double wc = 1 - wa - wb;
          // A small negative tolerance keeps pixel centres lying exactly on an edge shared by two
          // triangles from falling into neither.
          const double eps = -1e-6;
          if (wa < eps || wb < eps || wc < eps) continue;
          double t = 1 - wc;  // 0 at the centre, 1 on the boundary
          // s runs from 0 at a to 1 at b along the edge. A pixel at the centre itself (wa + wb =
          // 0) takes a's end.
          double s = wa + wb > 0 ? wb / (wa + wb) : 0;
          ARGB edge = brush->Ramp(REAL(s), ca, cb);
          // Blend positions run from the boundary (0) to the centre (1).
          double tt = focus > 0 ? std::max(0.0, (t - focus) / (1 - focus)) : t;
          ARGB col = brush->Ramp(REAL(1 - tt), edge, brush->CenterColor);
          row[x - area.left()] = qPremultiply(QRgb(col));
        }
      }
    }
    // The clip is set while the device transform is still active, so the path is clipped in place.
    // Resetting the world transform then lets the tile, whose coordinates are already device
    // pixels, land without being transformed again.
    q->setClipPath(path, Qt::IntersectClip);
    q->setWorldTransform(QTransform());
    q->drawImage(area.topLeft(), tile);
    return Ok;
  }
  // A clamped texture is drawn once at the brush transform's origin instead of tiling, and the
  // clip trims it to the path.
  if (brush->Type == BrushTypeTextureFill && brush->Wrap == WrapModeClamp) {
    q->setClipPath(path, Qt::IntersectClip);
    q->setWorldTransform(brush->Transform, true);
    q->drawImage(QPointF(0, 0), brush->Texture);
    return Ok;
  }
  QBrush qb;
  if (brush->Type == BrushTypeHatchFill) {
    // Hatches are anchored to the device grid at the rendering origin.
    qb = QBrush(HatchImage(brush->Hatch, brush->Fore, brush->Back));
    QTransform base = g->BaseTransform();
    // Composes an inverse of the painter's transform, so the hatch pattern stays fixed to device
    // pixels at the rendering origin whatever the world or page transform is.
    qb.setTransform(QTransform::fromTranslate(g->State.Origin.x(), g->State.Origin.y()) * base * q->transform().inverted());
  } else {
    qb = ToQBrush(brush, g->State.Origin);
  }
  // A lone rectangle takes the painter's rectangle fill: the same pixels,
  // without the path rasteriser (which costs most with gradient brushes).
  if (QRectF rect; LoneRect(path, rect)) q->fillRect(rect, qb);
  else q->fillPath(path, qb);
  return Ok;
}

// Draws a pen along a path. Pens with compound bands, inset alignment, anchor caps, differing end
// caps, a path-gradient brush, a transform or a non-world unit are turned into an outline by
// Outline and filled with the pen's brush. The rest go straight through a QPen.
GpStatus StrokeQtPath(GpGraphics* g, const GpPen* pen, const QPainterPath& path) {
  bool simple = pen->Compound.empty() && pen->Alignment == PenAlignmentCenter && !Anchor(pen->StartCap) &&
                !Anchor(pen->EndCap) && pen->StartCap == pen->EndCap && pen->Brush->Type != BrushTypePathGradient &&
                pen->Transform.isIdentity() && pen->Unit == UnitWorld;
  if (!simple) return FillQtPath(g, pen->Brush.get(), Outline(pen, path));
  GpGraphics::TPaint p(g);
  if (!p) return g->OutDc ? ObjectBusy : GenericError;
  QPainter* q = p.get();
  QPen qp;
  if (pen->Brush->Type == BrushTypeSolidColor) qp.setColor(ToQColor(pen->Brush->Color));
  else qp.setBrush(ToQBrush(pen->Brush.get(), g->State.Origin));
  // GDI+ never draws a line thinner than one device pixel.
  QTransform t = q->transform();
  double scale = std::sqrt(std::fabs(t.determinant()));
  // Cosmetic width 0 draws exactly one device pixel. Example: width 1 under a world scale of 0.5
  // comes to 0.5 pixels and is drawn as a hairline instead.
  if (pen->Width == 0 || pen->Width * scale < 1.0) {
    qp.setWidthF(0);
    qp.setCosmetic(true);
  } else {
    qp.setWidthF(pen->Width);
  }
  auto pat = pen->Pattern();
  // Without dashes the start cap (equal to the end cap here) is used; with dashes, the dash cap.
  qp.setCapStyle(pat.empty() ? QtCap(pen->StartCap) : (pen->DashCap == DashCapRound ? Qt::RoundCap : Qt::FlatCap));
  qp.setJoinStyle(QtJoin(pen->Join));
  qp.setMiterLimit(pen->MiterLimit);
  if (!pat.empty()) {
    // QPen also measures the dash pattern and offset in multiples of the pen width, so the pattern
    // values go in unscaled.
    QList<qreal> d(pat.begin(), pat.end());
    qp.setDashPattern(d);
    qp.setDashOffset(pen->DashOffset);
  }
  q->strokePath(path, qp);
  return Ok;
}

GpStatus DrawImageMapped(GpGraphics* g, const QImage& src, const QRectF& srcRect, const QPointF dst[3],
                         const GpImageAttributes* attrs) {
  // A zero-width or zero-height source draws nothing and returns Ok before a painter is taken.
  if (srcRect.width() == 0 || srcRect.height() == 0) return Ok;
  GpGraphics::TPaint p(g);
  if (!p) return g->OutDc ? ObjectBusy : GenericError;
  // The source rectangle is widened to whole pixels and cut to the picture; a source lying wholly
  // outside draws nothing.
  QRect sr = srcRect.toAlignedRect().intersected(src.rect());
  if (sr.isEmpty()) return Ok;
  // The whole picture is drawn as it is (a copy of it is only made when it is cut).
  QImage part = sr == src.rect() ? src : src.copy(sr);
  // Image attributes are applied to the cut part only, after cutting.
  if (attrs) part = attrs->Apply(part, ColorAdjustTypeBitmap);
  // Source rectangle -> unit square -> destination parallelogram.
  QTransform toUnit = QTransform::fromTranslate(-srcRect.x(), -srcRect.y()) *
                      QTransform::fromScale(1.0 / srcRect.width(), 1.0 / srcRect.height());
  // Maps the unit square onto the parallelogram whose corners are dst[0] (top-left), dst[1]
  // (top-right) and dst[2] (bottom-left). Drawing sr through srcRect-to-unit-to-parallelogram
  // keeps a cut part in its proper place. Example: source 100×50 at the origin into (10,10),
  // (210,10), (10,110) sends pixel (50, 25) to (110, 60).
  QTransform plg(dst[1].x() - dst[0].x(), dst[1].y() - dst[0].y(), dst[2].x() - dst[0].x(), dst[2].y() - dst[0].y(),
                 dst[0].x(), dst[0].y());
  // The mapping is combined with the transform TPaint set, so the world, page and base transforms
  // still apply afterwards.
  p->setWorldTransform(toUnit * plg, true);
  p->drawImage(QRectF(sr), part);
  return Ok;
}

// Merges path b into region r by the combine mode; SetClipPath uses it to update the clip.
void CombineInto(GpRegion& r, const QPainterPath& b, GpCombineMode mode);

}  // namespace gdiplus_internal

// ---- Creation -------------------------------------------------------------

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  // Creation needs a running library and a DC known to the GDI layer that has an image to draw on;
  // a DC without one also gets OutOfMemory. The graphics only borrows the DC and never deletes it.
  if (!graphics || !hdc) return OutOfMemory;  // GDI+'s answer for a null DC
  if (!Running()) return GdiplusNotInitialized;
  if (!gdi_internal::LookupDC(hdc) || !gdi_internal::DCImage(hdc)) return OutOfMemory;
  auto g = std::make_unique<GpGraphics>();
  g->Dc = hdc;
  return Hand(std::move(g), graphics);
}

// The device handle is ignored; only the DC is used.
GpStatus GdipCreateFromHDC2(HDC hdc, HANDLE, GpGraphics** graphics) { return GdipCreateFromHDC(hdc, graphics); }

GpStatus GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics) {
  // Every valid window handle gets Win32Error; only the null checks pass through to a different
  // answer.
  if (!graphics || !hwnd) return InvalidParameter;
  // A window's surface is reached through its DC (GetDC) at this layer.
  return Win32Error;
}

// ICM handling is not done; this behaves exactly as GdipCreateFromHWND.
GpStatus GdipCreateFromHWNDICM(HWND hwnd, GpGraphics** graphics) { return GdipCreateFromHWND(hwnd, graphics); }

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  GpImage* img = Get(image, TKind::Image);
  if (!img || !graphics) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  // Indexed formats are refused before the lock check, so a locked indexed bitmap reports
  // OutOfMemory, not ObjectBusy.
  if (img->Format & PixelFormatIndexed) return OutOfMemory;  // GDI+ cannot draw on indexed bitmaps
  if (img->Locked) return ObjectBusy;
  auto g = std::make_unique<GpGraphics>();
  g->Image = img;
  // Registration lets QuiesceImage reach this graphics; the destructor removes it again.
  img->Users.push_back(g.get());
  return Hand(std::move(g), graphics);
}

// Delete checks the handle kind before destroying the graphics.
GpStatus GdipDeleteGraphics(GpGraphics* graphics) { return Delete(graphics, TKind::Graphics); }

// Flushing only pushes the image's pixels out; the intention is ignored and DC-backed graphics do
// nothing. This works even while a DC is handed out, since it skips the busy check.
GpStatus GdipFlush(GpGraphics* graphics, GpFlushIntention) {
  GpGraphics* g = G(graphics);
  if (!g) return InvalidParameter;
  if (g->Image) g->Image->SyncToUser();
  return Ok;
}

GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  if (!hdc) return InvalidParameter;
  // A DC-backed graphics hands back the DC it was created on and is not marked busy, so drawing
  // through the graphics stays allowed.
  if (g->Dc) {
    g->OutDc = nullptr;
    *hdc = g->Dc;
    return Ok;
  }
  // The graphics' own painter must be ended before a GDI DC draws on the same QImage. The next
  // BasePainter call after release begins a new one.
  if (g->OwnPainter) {
    g->OwnPainter->end();
    g->OwnPainter.reset();
  }
  // A non-null OutDc marks the graphics busy: Check then refuses it, and BasePainter returns null
  // until the DC is released.
  g->OutDc = gdi_internal::CreateDCOverImage(&g->Image->Image);
  if (!g->OutDc) return OutOfMemory;
  *hdc = g->OutDc;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
  GpGraphics* g = G(graphics);
  if (!g || !hdc) return InvalidParameter;
  // For a DC-backed graphics, releasing only checks the DC matches; nothing is freed or synced.
  if (g->Dc) return hdc == g->Dc ? Ok : InvalidParameter;
  if (hdc != g->OutDc) return InvalidParameter;
  // Deleting the DC and clearing OutDc ends the busy state, then the image's pixels are synced so
  // GDI drawing shows up.
  DeleteDC(g->OutDc);
  g->OutDc = nullptr;
  if (g->Image) g->Image->SyncToUser();
  return Ok;
}

// ---- Modes ----------------------------------------------------------------

namespace {
// Shared wrapper for the state getters and setters. It resolves the handle, refuses a busy
// graphics, then runs f on the live graphics and returns f's status.
template <class F>
GpStatus Mode(GpGraphics* graphics, F f) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  return f(g);
}
}  // namespace

GpStatus GdipSetCompositingMode(GpGraphics* graphics, GpCompositingMode m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (m != CompositingModeSourceOver && m != CompositingModeSourceCopy) return InvalidParameter;
    g->State.Compositing = m;
    return Ok;
  });
}
GpStatus GdipGetCompositingMode(GpGraphics* graphics, GpCompositingMode* m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!m) return InvalidParameter;
    *m = g->State.Compositing;
    return Ok;
  });
}
GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, INT x, INT y) {
  return Mode(graphics, [&](GpGraphics* g) {
    g->State.Origin = QPoint(x, y);
    return Ok;
  });
}
GpStatus GdipGetRenderingOrigin(GpGraphics* graphics, INT* x, INT* y) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!x || !y) return InvalidParameter;
    *x = g->State.Origin.x();
    *y = g->State.Origin.y();
    return Ok;
  });
}
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, GpCompositingQuality q) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (q < CompositingQualityDefault || q > CompositingQualityAssumeLinear) return InvalidParameter;
    g->State.CompositingQuality = q;
    return Ok;
  });
}
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, GpCompositingQuality* q) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!q) return InvalidParameter;
    *q = g->State.CompositingQuality;
    return Ok;
  });
}
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (m < SmoothingModeDefault || m > SmoothingModeAntiAlias8x8) return InvalidParameter;
    // The requested mode is kept separately so the getter can report it. The mode actually used
    // for drawing is what TPaint reads.
    g->State.SmoothingAsSet = m;
    // Default and high speed draw aliased; high quality antialiases.
    g->State.Smoothing = (m == SmoothingModeDefault || m == SmoothingModeHighSpeed) ? SmoothingModeNone : m;
    return Ok;
  });
}
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!m) return InvalidParameter;
    *m = g->State.SmoothingAsSet == SmoothingModeDefault ? SmoothingModeNone : g->State.SmoothingAsSet;
    return Ok;
  });
}
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, GpPixelOffsetMode m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (m < PixelOffsetModeDefault || m > PixelOffsetModeHalf) return InvalidParameter;
    g->State.PixelOffset = m;
    return Ok;
  });
}
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, GpPixelOffsetMode* m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!m) return InvalidParameter;
    *m = g->State.PixelOffset;
    return Ok;
  });
}
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (m < TextRenderingHintSystemDefault || m > TextRenderingHintClearTypeGridFit) return InvalidParameter;
    g->State.TextHint = m;
    return Ok;
  });
}
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint* m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!m) return InvalidParameter;
    *m = g->State.TextHint;
    return Ok;
  });
}
GpStatus GdipSetTextContrast(GpGraphics* graphics, UINT contrast) {
  return Mode(graphics, [&](GpGraphics* g) {
    // Contrast is accepted from 0 to 12.
    if (contrast > 12) return InvalidParameter;
    g->State.TextContrast = contrast;
    return Ok;
  });
}
GpStatus GdipGetTextContrast(GpGraphics* graphics, UINT* contrast) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!contrast) return InvalidParameter;
    *contrast = g->State.TextContrast;
    return Ok;
  });
}
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, GpInterpolationMode m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (m < InterpolationModeDefault || m > InterpolationModeHighQualityBicubic) return InvalidParameter;
    // Default and low quality are stored as bilinear, and high quality as high-quality bicubic, so
    // the getter reports the stored mode (Default reads back as bilinear). For drawing, only
    // nearest neighbour changes anything (see TPaint).
    g->State.Interpolation = m == InterpolationModeDefault || m == InterpolationModeLowQuality
                                 ? InterpolationModeBilinear
                                 : m == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic : m;
    return Ok;
  });
}
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, GpInterpolationMode* m) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!m) return InvalidParameter;
    *m = g->State.Interpolation;
    return Ok;
  });
}

// ---- Transforms -----------------------------------------------------------

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  // The matrix handle must be live; its value replaces the world transform.
  return Mode(graphics, [&](GpGraphics* g) {
    if (!Alive(matrix, TKind::Matrix)) return InvalidParameter;
    g->State.World = matrix->M;
    return Ok;
  });
}
GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  return Mode(graphics, [&](GpGraphics* g) {
    g->State.World.reset();
    return Ok;
  });
}
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!Alive(matrix, TKind::Matrix) || !ValidMatrixOrder(order)) return InvalidParameter;
    // The order argument picks whether the matrix is applied before or after the current world
    // transform.
    Combine(g->State.World, matrix->M, order);
    return Ok;
  });
}
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!ValidMatrixOrder(order)) return InvalidParameter;
    Combine(g->State.World, QTransform::fromTranslate(dx, dy), order);
    return Ok;
  });
}
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!ValidMatrixOrder(order)) return InvalidParameter;
    Combine(g->State.World, QTransform::fromScale(sx, sy), order);
    return Ok;
  });
}
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!ValidMatrixOrder(order)) return InvalidParameter;
    Combine(g->State.World, RotationTransform(angle), order);
    return Ok;
  });
}
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!Alive(matrix, TKind::Matrix)) return InvalidParameter;
    matrix->M = g->State.World;
    return Ok;
  });
}
GpStatus GdipResetPageTransform(GpGraphics* graphics) {
  return Mode(graphics, [&](GpGraphics* g) {
    // Display unit at scale 1 gives the identity page transform.
    g->State.PageUnit = UnitDisplay;
    g->State.PageScale = 1;
    return Ok;
  });
}
GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!unit) return InvalidParameter;
    *unit = g->State.PageUnit;
    return Ok;
  });
}
GpStatus GdipGetPageScale(GpGraphics* graphics, REAL* scale) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!scale) return InvalidParameter;
    *scale = g->State.PageScale;
    return Ok;
  });
}
GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
  return Mode(graphics, [&](GpGraphics* g) {
    // World and anything outside the enum range are refused as page units; display, pixel, point,
    // inch, document and millimeter are accepted.
    if (unit <= UnitWorld || unit > UnitMillimeter) return InvalidParameter;
    g->State.PageUnit = unit;
    return Ok;
  });
}
GpStatus GdipSetPageScale(GpGraphics* graphics, REAL scale) {
  return Mode(graphics, [&](GpGraphics* g) {
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!(scale > 0) || scale > 1e9f) return InvalidParameter;
    g->State.PageScale = scale;
    return Ok;
  });
}
GpStatus GdipGetDpiX(GpGraphics* graphics, REAL* dpi) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!dpi) return InvalidParameter;
    *dpi = GraphicsDpiX(g);
    return Ok;
  });
}
GpStatus GdipGetDpiY(GpGraphics* graphics, REAL* dpi) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!dpi) return InvalidParameter;
    *dpi = GraphicsDpiY(g);
    return Ok;
  });
}

// Each space's mapping to device: world through the full DeviceTransform, page through
// PageTransform alone, device as the identity. from-to-to is from-to-device followed by the
// inverse of to-to-device. For example, device to world is the inverse of DeviceTransform. ok
// turns false when the target mapping cannot be inverted.
static QTransform SpaceTransform(GpGraphics* g, GpCoordinateSpace from, GpCoordinateSpace to, bool* ok) {
  // World -> page -> device.
  auto toDevice = [&](GpCoordinateSpace s) {
    if (s == CoordinateSpaceWorld) return g->DeviceTransform();
    if (s == CoordinateSpacePage) return g->PageTransform();
    return QTransform();
  };
  QTransform inv = toDevice(to).inverted(ok);
  return toDevice(from) * inv;
}

GpStatus GdipTransformPoints(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                             GpPointF* points, INT count) {
  return Mode(graphics, [&](GpGraphics* g) {
    // Space values 0 to 2 are taken as world, page and device in enum order.
    if (!points || count <= 0 || destSpace < 0 || destSpace > 2 || srcSpace < 0 || srcSpace > 2) return InvalidParameter;
    bool ok = true;
    QTransform t = SpaceTransform(g, srcSpace, destSpace, &ok);
    if (!ok) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
      QPointF q = t.map(QPointF(points[i].X, points[i].Y));
      points[i] = {REAL(q.x()), REAL(q.y())};
    }
    return Ok;
  });
}
GpStatus GdipTransformPointsI(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                              GpPoint* points, INT count) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!points || count <= 0 || destSpace < 0 || destSpace > 2 || srcSpace < 0 || srcSpace > 2) return InvalidParameter;
    bool ok = true;
    QTransform t = SpaceTransform(g, srcSpace, destSpace, &ok);
    if (!ok) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
      QPointF q = t.map(QPointF(points[i].X, points[i].Y));
      // Results are rounded to the nearest integer, halves away from zero.
      points[i] = {INT(std::lround(q.x())), INT(std::lround(q.y()))};
    }
    return Ok;
  });
}
GpStatus GdipGetNearestColor(GpGraphics* graphics, ARGB* argb) {
  // The colour is returned unchanged; only the pointer is checked.
  return Mode(graphics, [&](GpGraphics*) { return argb ? Ok : InvalidParameter; });
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  // The DC-busy case was already refused by Check, so a missing painter here is reported as a
  // generic error.
  GpGraphics::TPaint p(g);
  if (!p) return GenericError;
  // Clear replaces the pixels inside the clip, transform aside.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  // Only the base transform applies, so Bounds fills the whole surface regardless of world and
  // page transforms. The clip TPaint installed still limits which pixels are replaced.
  p->setWorldTransform(g->BaseTransform());
  p->fillRect(g->Bounds(), ToQColor(color));
  return Ok;
}

// ---- Drawing --------------------------------------------------------------

namespace {

// Validates the graphics (live, not busy) before the pen, then strokes a path in world
// coordinates.
GpStatus Stroke(GpGraphics* graphics, GpPen* pen, const QPainterPath& path) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  GpPen* p = Get(pen, TKind::Pen);
  if (!p) return InvalidParameter;
  return StrokeQtPath(g, p, path);
}

// Validates the graphics before the brush, then fills a path in world coordinates.
GpStatus Fill(GpGraphics* graphics, GpBrush* brush, const QPainterPath& path) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  GpBrush* b = Get(brush, TKind::Brush);
  if (!b) return InvalidParameter;
  return FillQtPath(g, b, path);
}

// ArcPoints yields Bezier control points for the arc; BezierPath joins them into an open path.
QPainterPath ArcPath(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  return BezierPath(ArcPoints(x, y, w, h, start, sweep), false);
}

// The wedge runs from the ellipse centre to the arc start, along the arc, and closes back to the
// centre. Public callers refuse non-positive sizes before building it.
QPainterPath PiePath(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  auto arc = ArcPoints(x, y, w, h, start, sweep);
  QPainterPath p;
  p.moveTo(x + w / 2.0, y + h / 2.0);
  p.lineTo(arc[0]);
  for (std::size_t i = 1; i + 2 < arc.size(); i += 3) p.cubicTo(arc[i], arc[i + 1], arc[i + 2]);
  p.closeSubpath();
  return p;
}

// A full 360-degree sweep, closed, gives the ellipse outline.
QPainterPath EllipsePath(REAL x, REAL y, REAL w, REAL h) { return BezierPath(ArcPoints(x, y, w, h, 0, 360), true); }

// A point or rectangle array must be non-null and hold from min up to 2^24 (16,777,216) entries.
// The cap also keeps Pts' reserve small.
bool Ok2(const void* pts, INT count, INT min) { return pts && count >= min && count <= (1 << 24); }

template <class T>
GpStatus DrawCurveT(GpGraphics* g, GpPen* pen, const T* points, INT count, INT offset, INT segments, REAL tension) {
  // CurvePoints gives three control points per segment plus the start, so segment i spans all[3i]
  // to all[3i + 3]. Example: 5 points, offset 1 and 2 segments take all[3] to all[9], seven points
  // making two cubics. The range test keeps offset + segments within the count − 1 segments that
  // exist.
  if (!Ok2(points, count, 2) || offset < 0 || segments < 1 || offset + segments > count - 1) return InvalidParameter;
  auto all = CurvePoints(Pts(points, count), tension, false);
  std::vector<QPointF> part(all.begin() + offset * 3, all.begin() + (offset + segments) * 3 + 1);
  return Stroke(g, pen, BezierPath(part, false));
}

template <class T>
GpStatus DrawClosedCurveT(GpGraphics* g, GpPen* pen, const T* points, INT count, REAL tension) {
  // A closed curve needs at least three points.
  if (!Ok2(points, count, 3)) return InvalidParameter;
  return Stroke(g, pen, BezierPath(CurvePoints(Pts(points, count), tension, true), true));
}

template <class T>
GpStatus FillClosedCurveT(GpGraphics* g, GpBrush* brush, const T* points, INT count, REAL tension, GpFillMode mode) {
  // Only alternate (odd-even) and winding fill modes are accepted.
  if (!Ok2(points, count, 3) || (mode != FillModeAlternate && mode != FillModeWinding)) return InvalidParameter;
  QPainterPath p = BezierPath(CurvePoints(Pts(points, count), tension, true), true);
  p.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return Fill(g, brush, p);
}

template <class T>
GpStatus FillPolygonT(GpGraphics* g, GpBrush* brush, const T* points, INT count, GpFillMode mode) {
  // A single point is accepted and gives a path with nothing to fill.
  if (!Ok2(points, count, 1) || (mode != FillModeAlternate && mode != FillModeWinding)) return InvalidParameter;
  QPainterPath p = PolyPath(Pts(points, count), true);
  p.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return Fill(g, brush, p);
}

template <class R>
QPainterPath RectsPath(const R* rects, INT count) {
  QPainterPath p;
  for (INT i = 0; i < count; ++i) p.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
  return p;
}

}  // namespace

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  QPainterPath p;
  p.moveTo(x1, y1);
  p.lineTo(x2, y2);
  return Stroke(graphics, pen, p);
}
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  // A polyline needs at least two points.
  if (!Ok2(points, count, 2)) return InvalidParameter;
  return Stroke(graphics, pen, PolyPath(Pts(points, count), false));
}
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!Ok2(points, count, 2)) return InvalidParameter;
  return Stroke(graphics, pen, PolyPath(Pts(points, count), false));
}
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  // Arcs need a positive width and height; other shapes do not check this.
  if (width <= 0 || height <= 0) return InvalidParameter;
  return Stroke(graphics, pen, ArcPath(x, y, width, height, startAngle, sweepAngle));
}
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle) {
  return GdipDrawArc(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}
GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                        REAL x4, REAL y4) {
  return Stroke(graphics, pen, BezierPath({{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}, false));
}
GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4,
                         INT y4) {
  return GdipDrawBezier(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4), REAL(y4));
}
GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  // A Bezier chain has 3k + 1 points: 7 is accepted, 6 is refused.
  if (!Ok2(points, count, 4) || (count - 1) % 3) return InvalidParameter;
  return Stroke(graphics, pen, BezierPath(Pts(points, count), false));
}
GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!Ok2(points, count, 4) || (count - 1) % 3) return InvalidParameter;
  return Stroke(graphics, pen, BezierPath(Pts(points, count), false));
}
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  QPainterPath p;
  p.addRect(QRectF(x, y, width, height));
  return Stroke(graphics, pen, p);
}
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const GpRectF* rects, INT count) {
  if (!Ok2(rects, count, 1)) return InvalidParameter;
  return Stroke(graphics, pen, RectsPath(rects, count));
}
GpStatus GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const GpRect* rects, INT count) {
  if (!Ok2(rects, count, 1)) return InvalidParameter;
  return Stroke(graphics, pen, RectsPath(rects, count));
}
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return Stroke(graphics, pen, EllipsePath(x, y, width, height));
}
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawEllipse(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  if (width <= 0 || height <= 0) return InvalidParameter;
  return Stroke(graphics, pen, PiePath(x, y, width, height, startAngle, sweepAngle));
}
GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle) {
  return GdipDrawPie(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}
// A polygon outline is accepted from two points.
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!Ok2(points, count, 2)) return InvalidParameter;
  return Stroke(graphics, pen, PolyPath(Pts(points, count), true));
}
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!Ok2(points, count, 2)) return InvalidParameter;
  return Stroke(graphics, pen, PolyPath(Pts(points, count), true));
}
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  GpPath* p = Get(path, TKind::Path);
  if (!p) return InvalidParameter;
  return Stroke(graphics, pen, p->ToQt());
}
// Tension 0.5 over all count − 1 segments; DrawCurveT refuses fewer than two points.
GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  return DrawCurveT(graphics, pen, points, count, 0, count - 1, 0.5f);
}
GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  return DrawCurveT(graphics, pen, points, count, 0, count - 1, 0.5f);
}
GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension) {
  return DrawCurveT(graphics, pen, points, count, 0, count - 1, tension);
}
GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension) {
  return DrawCurveT(graphics, pen, points, count, 0, count - 1, tension);
}
GpStatus GdipDrawCurve3(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, INT offset,
                        INT numberOfSegments, REAL tension) {
  return DrawCurveT(graphics, pen, points, count, offset, numberOfSegments, tension);
}
GpStatus GdipDrawCurve3I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, INT offset,
                         INT numberOfSegments, REAL tension) {
  return DrawCurveT(graphics, pen, points, count, offset, numberOfSegments, tension);
}
GpStatus GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  return DrawClosedCurveT(graphics, pen, points, count, 0.5f);
}
GpStatus GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  return DrawClosedCurveT(graphics, pen, points, count, 0.5f);
}
GpStatus GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count, REAL tension) {
  return DrawClosedCurveT(graphics, pen, points, count, tension);
}
GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension) {
  return DrawClosedCurveT(graphics, pen, points, count, tension);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  QPainterPath p;
  // A non-positive size leaves the path empty, so the call still validates its handles and returns
  // without drawing. A positive rectangle takes FillQtPath's lone-rectangle shortcut.
  if (width > 0 && height > 0) p.addRect(QRectF(x, y, width, height));
  return Fill(graphics, brush, p);
}
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, INT count) {
  if (!Ok2(rects, count, 1)) return InvalidParameter;
  QPainterPath p = RectsPath(rects, count);
  // Winding fill keeps overlapping rectangles filled instead of cancelling where two overlap.
  p.setFillRule(Qt::WindingFill);
  return Fill(graphics, brush, p);
}
GpStatus GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const GpRect* rects, INT count) {
  if (!Ok2(rects, count, 1)) return InvalidParameter;
  QPainterPath p = RectsPath(rects, count);
  p.setFillRule(Qt::WindingFill);
  return Fill(graphics, brush, p);
}
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, GpFillMode fillMode) {
  return FillPolygonT(graphics, brush, points, count, fillMode);
}
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode fillMode) {
  return FillPolygonT(graphics, brush, points, count, fillMode);
}
GpStatus GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count) {
  return FillPolygonT(graphics, brush, points, count, FillModeAlternate);
}
GpStatus GdipFillPolygon2I(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count) {
  return FillPolygonT(graphics, brush, points, count, FillModeAlternate);
}
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  return Fill(graphics, brush, EllipsePath(x, y, width, height));
}
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillEllipse(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  if (width <= 0 || height <= 0) return InvalidParameter;
  return Fill(graphics, brush, PiePath(x, y, width, height, startAngle, sweepAngle));
}
GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle) {
  return GdipFillPie(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  GpPath* p = Get(path, TKind::Path);
  if (!p) return InvalidParameter;
  return Fill(graphics, brush, p->ToQt());
}
GpStatus GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count) {
  return FillClosedCurveT(graphics, brush, points, count, 0.5f, FillModeAlternate);
}
GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count) {
  return FillClosedCurveT(graphics, brush, points, count, 0.5f, FillModeAlternate);
}
GpStatus GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, REAL tension,
                              GpFillMode fillMode) {
  return FillClosedCurveT(graphics, brush, points, count, tension, fillMode);
}
GpStatus GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, REAL tension,
                               GpFillMode fillMode) {
  return FillClosedCurveT(graphics, brush, points, count, tension, fillMode);
}
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
  GpRegion* r = Get(region, TKind::Region);
  if (!r) return InvalidParameter;
  // An empty region draws nothing; only the graphics' liveness is checked, not whether it is busy
  // or the brush is valid.
  if (r->State == GpRegion::Empty) return Alive(graphics, TKind::Graphics) ? Ok : InvalidParameter;
  return Fill(graphics, brush, r->AsPath());
}

// ---- Images ---------------------------------------------------------------

namespace {

// Shared core of the image drawing calls, mapping a source rectangle onto a parallelogram given by
// three points. Pixel and world source units are taken as pixels. Other units convert with the
// image's horizontal resolution on both axes; for example, inches on a 300 dpi picture multiply
// the source by 300.
GpStatus DrawImageParallelogram(GpGraphics* graphics, GpImage* image, const QPointF dst[3], QRectF src, GpUnit srcUnit,
                                const GpImageAttributes* attrs) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  GpImage* img = Get(image, TKind::Image);
  if (!img || (attrs && !Alive(attrs, TKind::ImageAttributes))) return InvalidParameter;
  if (srcUnit != UnitPixel && srcUnit != UnitWorld) {
    if (srcUnit < UnitWorld || srcUnit > UnitMillimeter) return InvalidParameter;
    REAL k = UnitToPixels(srcUnit, img->DpiX);
    src = QRectF(src.x() * k, src.y() * k, src.width() * k, src.height() * k);
  }
  // A locked image reports WrongState, unlike GdipGetImageGraphicsContext which reports
  // ObjectBusy.
  if (img->Locked) return WrongState;
  return DrawImageMapped(g, img->Image, src, dst, attrs);
}

GpStatus DrawImageRectImpl(GpGraphics* graphics, GpImage* image, QRectF dst, QRectF src, GpUnit unit,
                           const GpImageAttributes* attrs) {
  // Top-left, top-right and bottom-left corners: the order DrawImageMapped expects.
  QPointF d[3] = {dst.topLeft(), dst.topRight(), dst.bottomLeft()};
  return DrawImageParallelogram(graphics, image, d, src, unit, attrs);
}

// A picture drawn without a size keeps its size in inches: its pixels at its
// own resolution, on the graphics at the graphics' resolution.
QSizeF NaturalSize(const GpGraphics* g, const GpImage* img) {
  // Example: a 200-pixel-wide picture at 300 dpi on a 96 dpi graphics comes out 64 units wide.
  return QSizeF(img->Image.width() * double(GraphicsDpiX(g)) / img->DpiX,
                img->Image.height() * double(GraphicsDpiY(g)) / img->DpiY);
}

template <class P>
GpStatus DrawPointsT(GpGraphics* graphics, GpImage* image, const P* points, INT count, QRectF src, GpUnit unit,
                     const GpImageAttributes* attrs) {
  // Destination points are top-left, top-right and bottom-left; a fourth point is checked for here
  // and then refused.
  if (!points || (count != 3 && count != 4)) return InvalidParameter;
  GpImage* img = Get(image, TKind::Image);
  if (!img) return InvalidParameter;
  // A null source rectangle means the whole picture.
  if (src.isNull()) src = QRectF(img->Image.rect());
  QPointF d[3] = {{REAL(points[0].X), REAL(points[0].Y)}, {REAL(points[1].X), REAL(points[1].Y)},
                  {REAL(points[2].X), REAL(points[2].Y)}};
  if (count == 4) return NotImplemented;  // GDI+ refuses the fourth point as well
  return DrawImageParallelogram(graphics, image, d, src, unit, attrs);
}

}  // namespace

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  GpGraphics* g;
  if (GpStatus st = Check(g, graphics); st != Ok) return st;
  GpImage* img = Get(image, TKind::Image);
  if (!img) return InvalidParameter;
  // The busy check happens here first because NaturalSize needs the graphics' resolution.
  QSizeF s = NaturalSize(g, img);
  return DrawImageRectImpl(graphics, image, QRectF(QPointF(x, y), s), QRectF(img->Image.rect()), UnitPixel, nullptr);
}
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  return GdipDrawImage(graphics, image, REAL(x), REAL(y));
}
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  GpImage* img = Get(image, TKind::Image);
  if (!img) return InvalidParameter;
  return DrawImageRectImpl(graphics, image, QRectF(x, y, width, height), QRectF(img->Image.rect()), UnitPixel, nullptr);
}
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* dstpoints, INT count) {
  return DrawPointsT(graphics, image, dstpoints, count, QRectF(), UnitPixel, nullptr);
}
GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* dstpoints, INT count) {
  return DrawPointsT(graphics, image, dstpoints, count, QRectF(), UnitPixel, nullptr);
}
GpStatus GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                                REAL srcwidth, REAL srcheight, GpUnit srcUnit) {
  // The destination takes the source's width and height numbers as world units, whatever the
  // source unit is.
  return DrawImageRectImpl(graphics, image, QRectF(x, y, srcwidth, srcheight), QRectF(srcx, srcy, srcwidth, srcheight),
                           srcUnit, nullptr);
}
GpStatus GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth,
                                 INT srcheight, GpUnit srcUnit) {
  return GdipDrawImagePointRect(graphics, image, REAL(x), REAL(y), REAL(srcx), REAL(srcy), REAL(srcwidth),
                                REAL(srcheight), srcUnit);
}
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                               REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                               const GpImageAttributes* imageAttributes, DrawImageAbort callback, void* callbackData) {
  // The abort callback is asked once, before drawing; a true answer returns Aborted with nothing
  // drawn.
  if (callback && callback(callbackData)) return Aborted;
  return DrawImageRectImpl(graphics, image, QRectF(dstx, dsty, dstwidth, dstheight),
                           QRectF(srcx, srcy, srcwidth, srcheight), srcUnit, imageAttributes);
}
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth, INT dstheight,
                                INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                                const GpImageAttributes* imageAttributes, DrawImageAbort callback, void* callbackData) {
  return GdipDrawImageRectRect(graphics, image, REAL(dstx), REAL(dsty), REAL(dstwidth), REAL(dstheight), REAL(srcx),
                               REAL(srcy), REAL(srcwidth), REAL(srcheight), srcUnit, imageAttributes, callback,
                               callbackData);
}
GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count, REAL srcx,
                                 REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                 const GpImageAttributes* imageAttributes, DrawImageAbort callback, void* callbackData) {
  if (callback && callback(callbackData)) return Aborted;
  return DrawPointsT(graphics, image, points, count, QRectF(srcx, srcy, srcwidth, srcheight), srcUnit, imageAttributes);
}
GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points, INT count, INT srcx,
                                  INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                                  const GpImageAttributes* imageAttributes, DrawImageAbort callback,
                                  void* callbackData) {
  if (callback && callback(callbackData)) return Aborted;
  return DrawPointsT(graphics, image, points, count, QRectF(srcx, srcy, srcwidth, srcheight), srcUnit, imageAttributes);
}

GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, INT x, INT y) {
  GpGraphics* g;
  if (GpStatus s = Check(g, graphics); s != Ok) return s;
  GpCachedBitmap* c = Get(cachedBitmap, TKind::CachedBitmap);
  if (!c) return InvalidParameter;
  GpGraphics::TPaint p(g);
  if (!p) return GenericError;
  // Cached bitmaps ignore the world transform, only translating.
  QTransform dev = g->DeviceTransform();
  // Only pure translations are allowed: unit scale and no shear or rotation. Any page scale or
  // world scaling therefore gives WrongState.
  if (!dev.isAffine() || dev.m11() != 1 || dev.m22() != 1 || dev.m12() != 0 || dev.m21() != 0) return WrongState;
  p->setWorldTransform(g->BaseTransform());
  // Drawn under the base transform only, at the point moved by the device translation, so the
  // bitmap's pixels land unscaled.
  p->drawImage(QPointF(x + dev.dx(), y + dev.dy()), c->Image);
  return Ok;
}

// ---- Clipping and state ---------------------------------------------------

namespace {

// The clip is kept as a path in device coordinates, so later world transform changes do not move
// it. The new shape is mapped to device space and merged into the current clip. An infinite result
// drops the clip, and an empty result stores an empty path, which clips everything away.
GpStatus SetClipPath(GpGraphics* g, const QPainterPath& world, GpCombineMode mode) {
  if (mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  QPainterPath dev = g->DeviceTransform().map(world);
  GpRegion r;
  if (g->State.Clip) r.Set(*g->State.Clip);
  CombineInto(r, dev, mode);
  if (r.State == GpRegion::Infinite) g->State.Clip.reset();
  else g->State.Clip = r.State == GpRegion::Empty ? QPainterPath() : r.Path;
  return Ok;
}

// The clip in world coordinates, as seen through the current transform. With no clip it is the
// infinite region's path. With visible it is cut to the surface bounds. A transform that cannot be
// inverted gives an empty path.
QPainterPath ClipWorld(GpGraphics* g, bool visible) {
  QPainterPath dev;
  if (g->State.Clip) dev = *g->State.Clip;
  else {
    GpRegion inf;
    dev = inf.AsPath();
  }
  if (visible) {
    QPainterPath b;
    b.addRect(g->Bounds());
    dev = dev.intersected(b);
  }
  bool ok = true;
  QTransform inv = g->DeviceTransform().inverted(&ok);
  return ok ? inv.map(dev) : QPainterPath();
}

}  // namespace

GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* srcgraphics, GpCombineMode combineMode) {
  return Mode(graphics, [&](GpGraphics* g) {
    GpGraphics* src = G(srcgraphics);
    if (!src) return InvalidParameter;
    // Replacing with a source that has no clip just removes the clip.
    if (!src->State.Clip && combineMode == CombineModeReplace) {
      g->State.Clip.reset();
      return Ok;
    }
    GpRegion inf;
    QPainterPath dev = src->State.Clip ? *src->State.Clip : inf.AsPath();
    bool ok = true;
    // The source's clip is already in device coordinates, so it is mapped into this graphics'
    // world space; SetClipPath then maps it back.
    return SetClipPath(g, g->DeviceTransform().inverted(&ok).map(dev), combineMode);
  });
}
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, GpCombineMode combineMode) {
  return Mode(graphics, [&](GpGraphics* g) {
    QPainterPath p;
    // Normalising flips negative sizes: x = 10 with width −4 covers 6 to 10.
    p.addRect(QRectF(x, y, width, height).normalized());
    return SetClipPath(g, p, combineMode);
  });
}
GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, GpCombineMode combineMode) {
  return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), combineMode);
}
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, GpCombineMode combineMode) {
  return Mode(graphics, [&](GpGraphics* g) {
    GpPath* p = Get(path, TKind::Path);
    if (!p) return InvalidParameter;
    return SetClipPath(g, p->ToQt(), combineMode);
  });
}
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, GpCombineMode combineMode) {
  return Mode(graphics, [&](GpGraphics* g) {
    GpRegion* r = Get(region, TKind::Region);
    if (!r) return InvalidParameter;
    // Replacing with an infinite region removes the clip instead of storing a huge path.
    if (r->State == GpRegion::Infinite && combineMode == CombineModeReplace) {
      g->State.Clip.reset();
      return Ok;
    }
    return SetClipPath(g, r->State == GpRegion::Empty ? QPainterPath() : r->AsPath(), combineMode);
  });
}
GpStatus GdipSetClipHrgn(GpGraphics* graphics, HRGN hRgn, GpCombineMode combineMode) {
  return Mode(graphics, [&](GpGraphics* g) {
    auto rgn = gdi_internal::Lookup<gdi_internal::TGdiRegion>(hRgn);
    if (!rgn) return InvalidParameter;
    QPainterPath dev;
    dev.addRegion(rgn->Region);
    bool ok = true;
    // A GDI region is in device coordinates, so it goes through the inverse transform before
    // SetClipPath maps it back.
    return SetClipPath(g, g->DeviceTransform().inverted(&ok).map(dev), combineMode);
  });
}
GpStatus GdipResetClip(GpGraphics* graphics) {
  return Mode(graphics, [&](GpGraphics* g) {
    g->State.Clip.reset();
    return Ok;
  });
}
GpStatus GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (g->State.Clip) {
      // The offset is given in world units. The difference of two mapped points keeps only the
      // linear part of the transform. Example: a world scale of 2 turns (3, 0) into a device shift
      // of (6, 0).
      QPointF d = g->DeviceTransform().map(QPointF(dx, dy)) - g->DeviceTransform().map(QPointF(0, 0));
      g->State.Clip->translate(d);
    }
    return Ok;
  });
}
GpStatus GdipTranslateClipI(GpGraphics* graphics, INT dx, INT dy) { return GdipTranslateClip(graphics, REAL(dx), REAL(dy)); }
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region) {
  return Mode(graphics, [&](GpGraphics* g) {
    GpRegion* r = Get(region, TKind::Region);
    if (!r) return InvalidParameter;
    // No clip reads back as an infinite region.
    if (!g->State.Clip) r->State = GpRegion::Infinite, r->Path = QPainterPath();
    else r->Set(ClipWorld(g, false));
    return Ok;
  });
}
GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!rect) return InvalidParameter;
    // With no clip this is the bounding box of the infinite region's path in world coordinates.
    QRectF b = ClipWorld(g, false).boundingRect();
    *rect = {REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height())};
    return Ok;
  });
}
GpStatus GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect) {
  if (!rect) return InvalidParameter;
  GpRectF r;
  GpStatus s = GdipGetClipBounds(graphics, &r);
  // Each field is rounded on its own, halves away from zero.
  if (s == Ok) *rect = {INT(std::lround(r.X)), INT(std::lround(r.Y)), INT(std::lround(r.Width)), INT(std::lround(r.Height))};
  return s;
}
GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!result) return InvalidParameter;
    *result = g->State.Clip && g->State.Clip->boundingRect().isEmpty() ? TRUE : FALSE;
    return Ok;
  });
}
GpStatus GdipGetVisibleClipBounds(GpGraphics* graphics, GpRectF* rect) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!rect) return InvalidParameter;
    QRectF b = ClipWorld(g, true).boundingRect();
    *rect = {REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height())};
    return Ok;
  });
}
GpStatus GdipGetVisibleClipBoundsI(GpGraphics* graphics, GpRect* rect) {
  if (!rect) return InvalidParameter;
  GpRectF r;
  GpStatus s = GdipGetVisibleClipBounds(graphics, &r);
  if (s == Ok) *rect = {INT(std::lround(r.X)), INT(std::lround(r.Y)), INT(std::lround(r.Width)), INT(std::lround(r.Height))};
  return s;
}
GpStatus GdipIsVisibleClipEmpty(GpGraphics* graphics, BOOL* result) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!result) return InvalidParameter;
    *result = ClipWorld(g, true).boundingRect().isEmpty() ? TRUE : FALSE;
    return Ok;
  });
}
GpStatus GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!result) return InvalidParameter;
    QPointF d = g->DeviceTransform().map(QPointF(x, y));
    // The point must be inside both the surface bounds and the clip, tested in device coordinates.
    bool in = g->Bounds().contains(d) && (!g->State.Clip || g->State.Clip->contains(d));
    *result = in ? TRUE : FALSE;
    return Ok;
  });
}
GpStatus GdipIsVisiblePointI(GpGraphics* graphics, INT x, INT y, BOOL* result) {
  return GdipIsVisiblePoint(graphics, REAL(x), REAL(y), result);
}
GpStatus GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!result) return InvalidParameter;
    QPainterPath r;
    r.addRect(QRectF(x, y, width, height));
    QPainterPath d = g->DeviceTransform().map(r);
    QPainterPath b;
    b.addRect(g->Bounds());
    d = d.intersected(b);
    if (g->State.Clip) d = d.intersected(*g->State.Clip);
    *result = d.boundingRect().isEmpty() ? FALSE : TRUE;
    return Ok;
  });
}
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, BOOL* result) {
  return GdipIsVisibleRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), result);
}

GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!state) return InvalidParameter;
    *state = g->NextToken++;
    // The entry keeps a full copy of the current state, clip and transforms included.
    g->Stack.push_back({*state, false, g->State});
    return Ok;
  });
}
GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
  return Mode(graphics, [&](GpGraphics* g) {
    // Searches from the top of the stack for a matching save entry. Restoring it also discards
    // every entry pushed after it, containers opened later included. Container tokens are skipped,
    // so a container token restores nothing.
    for (std::size_t i = g->Stack.size(); i-- > 0;)
      if (g->Stack[i].Token == state && !g->Stack[i].Container) {
        g->State = g->Stack[i].State;
        g->Stack.resize(i);
        break;
      }
    return Ok;  // an unknown state is ignored
  });
}

static GpStatus BeginContainerImpl(GpGraphics* graphics, const QRectF* dst, const QRectF* src, GpUnit unit,
                                   GraphicsContainer* state) {
  return Mode(graphics, [&](GpGraphics* g) {
    if (!state) return InvalidParameter;
    // With a destination, the unit must be valid and the source size non-zero, since the source
    // size is divided into the destination size.
    if (dst && (unit < UnitWorld || unit > UnitMillimeter || src->width() == 0 || src->height() == 0)) return InvalidParameter;
    *state = g->NextToken++;
    g->Stack.push_back({*state, true, g->State});
    QTransform inner;
    if (dst) {
      const REAL kx = UnitToPixels(unit, GraphicsDpiX(g)), ky = UnitToPixels(unit, GraphicsDpiY(g));
      QRectF s(src->x() * kx, src->y() * ky, src->width() * kx, src->height() * ky);
      // Maps the source rectangle, converted to pixels at the graphics' resolution, onto the
      // destination. Example: a 100-pixel square source at the origin onto (10, 10, 50, 50) sends
      // (100, 100) to (60, 60).
      inner = QTransform::fromTranslate(-s.x(), -s.y()) * QTransform::fromScale(dst->width() / s.width(), dst->height() / s.height()) *
              QTransform::fromTranslate(dst->x(), dst->y());
    }
    // The current world transform is folded into Base and World is reset, so drawing inside the
    // container starts from an identity world transform relative to its outer state.
    g->State.Base = inner * g->State.World * g->State.Base;
    g->State.World.reset();
    return Ok;
  });
}

GpStatus GdipBeginContainer(GpGraphics* graphics, const GpRectF* dstrect, const GpRectF* srcrect, GpUnit unit,
                            GraphicsContainer* state) {
  if (!dstrect || !srcrect) return InvalidParameter;
  QRectF d(dstrect->X, dstrect->Y, dstrect->Width, dstrect->Height), s(srcrect->X, srcrect->Y, srcrect->Width, srcrect->Height);
  return BeginContainerImpl(graphics, &d, &s, unit, state);
}
GpStatus GdipBeginContainerI(GpGraphics* graphics, const GpRect* dstrect, const GpRect* srcrect, GpUnit unit,
                             GraphicsContainer* state) {
  if (!dstrect || !srcrect) return InvalidParameter;
  QRectF d(dstrect->X, dstrect->Y, dstrect->Width, dstrect->Height), s(srcrect->X, srcrect->Y, srcrect->Width, srcrect->Height);
  return BeginContainerImpl(graphics, &d, &s, unit, state);
}
GpStatus GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state) {
  // Without rectangles the container only folds the world transform into Base.
  return BeginContainerImpl(graphics, nullptr, nullptr, UnitPixel, state);
}
GpStatus GdipEndContainer(GpGraphics* graphics, GraphicsContainer state) {
  return Mode(graphics, [&](GpGraphics* g) {
    // Same search as GdipRestoreGraphics, but only container entries match; ending one discards
    // every entry above it and ignores an unknown token.
    for (std::size_t i = g->Stack.size(); i-- > 0;)
      if (g->Stack[i].Token == state && g->Stack[i].Container) {
        g->State = g->Stack[i].State;
        g->Stack.resize(i);
        break;
      }
    return Ok;
  });
}
GpStatus GdipComment(GpGraphics* graphics, UINT sizeData, const Byte* data) {
  // Comments are accepted and discarded; a null buffer is accepted only when its size is zero.
  return Mode(graphics, [&](GpGraphics*) { return data || sizeData == 0 ? Ok : InvalidParameter; });
}
