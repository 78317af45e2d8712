// Device contexts: creation, selected objects, saved states, origins,
// colours and modes, clipping.
#include <mutex>
#include <unordered_set>

#include "platform/gdi/GdiInternal.h"

namespace gdi_internal {
namespace {

// Guards the DC table below. Every lookup, insertion, erasure and scan of the table in this file
// takes it, so a handle cannot be added or removed while another thread checks or walks the set.
std::mutex& DCLock() {
  static std::mutex m;
  return m;
}
// Set of live DC handles: an HDC counts as valid only while it is in here. The set is allocated
// once and never destroyed, so lookups made while the program shuts down still find a live object.
std::unordered_set<HDC>& DCs() {
  static auto* s = new std::unordered_set<HDC>();
  return *s;
}

// Reported for LOGPIXELSX and LOGPIXELSY. It starts at 96, and SetScreenPixelsPerInch falls back
// to 96 for zero or negative values.
int gScreenPPI = 96;

// The 1x1 bitmap a fresh memory DC holds; shared, never freed.
std::shared_ptr<TGdiBitmap> DefaultBitmap() {
  // Built by the lambda on first use (static initialisation runs it once) and deliberately leaked,
  // so the shared bitmap stays valid at exit. The single pixel is filled opaque black.
  static std::shared_ptr<TGdiBitmap>* b = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(0xFF000000u);
    return new std::shared_ptr<TGdiBitmap>(NewBitmap(std::move(img), 1, false));
  }();
  return *b;
}

// Starts with the stock black pen, white brush and system font selected, and with an empty surface
// until the caller attaches one. The unique_ptr owns the allocation until release; from then on
// the table owns it, and DeleteDC frees it.
HDC__* NewDC() {
  auto dc = std::make_unique<HDC__>();
  dc->State.Pen = Lookup<TGdiPen>(GetStockObject(BLACK_PEN));
  dc->State.Brush = Lookup<TGdiBrush>(GetStockObject(WHITE_BRUSH));
  dc->State.Font = Lookup<TGdiFont>(GetStockObject(SYSTEM_FONT));
  HDC h = dc.release();
  std::lock_guard lock(DCLock());
  DCs().insert(h);
  return h;
}

// Maps a region to GDI's result codes. An empty region gives NULLREGION, a single rectangle gives
// SIMPLEREGION, and anything else (for example an L shape made of two rects) gives COMPLEXREGION.
int ClipKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The clip a DC has in device coordinates: its own clip, or everything the
// surface shows.
QRegion DeviceClip(HDC__* dc) {
  // The DC's own clip is stored in device coordinates. When it has none, the image rect, cut by
  // BaseClip, is shifted by minus Origin into that space. Example: a 100x100 image with origin
  // (10,20) and no base clip gives the rect (-10,-20,100,100).
  if (dc->State.Clip) return *dc->State.Clip;
  QRegion all = dc->Surface.Image ? QRegion(dc->Surface.Image->rect()) : QRegion();
  if (dc->Surface.BaseClip) all = all.intersected(*dc->Surface.BaseClip);
  return all.translated(-dc->Surface.Origin);
}

}  // namespace

// Returns nullptr for null, deleted or unknown handles instead of a dangling pointer. The state
// and drawing calls below start here.
HDC__* LookupDC(HDC dc) {
  if (!dc) return nullptr;
  std::lock_guard lock(DCLock());
  return DCs().count(dc) ? dc : nullptr;
}

int ScreenPixelsPerInch() { return gScreenPPI; }
void SetScreenPixelsPerInch(int ppi) { gScreenPPI = ppi > 0 ? ppi : 96; }

// The DC keeps only the image pointer, so the caller's image must outlive the DC. origin is where
// device (0,0) falls in the image. baseClip is in image coordinates and bounds everything the DC
// can draw.
HDC CreateDCOverImage(QImage* image, QPoint origin, std::optional<QRegion> baseClip) {
  if (!image) return nullptr;
  HDC__* dc = NewDC();
  dc->Surface = {image, origin, std::move(baseClip)};
  return dc;
}

// Returns the clip in image coordinates, the space used by the painter and the pixel writer: the
// image rect, cut by BaseClip, then cut by the DC clip shifted by plus Origin. The result is empty
// when no image is attached.
QRegion EffectiveClip(HDC__* dc) {
  if (!dc->Surface.Image) return {};
  QRegion r(dc->Surface.Image->rect());
  if (dc->Surface.BaseClip) r = r.intersected(*dc->Surface.BaseClip);
  if (dc->State.Clip) r = r.intersected(dc->State.Clip->translated(dc->Surface.Origin));
  return r;
}

// Ending the painter frees the image for another painter. ClipDirty makes the next BeginPainting
// apply the clip and origin to the new painter.
void EndPainting(HDC__* dc) {
  if (dc->Painter) {
    dc->Painter->end();
    dc->Painter.reset();
  }
  dc->ClipDirty = true;
}

// Returns the DC's painter, starting one lazily. The clip and translation are reapplied only when
// dirty, while the blend state is reset on every call. Returns nullptr when there is no drawable
// image or when begin fails.
QPainter* BeginPainting(HDC__* dc) {
  QImage* img = dc->Surface.Image;
  if (!img || img->isNull()) return nullptr;
  if (!dc->Painter) {
    // Two DCs over one image (a window DC taken while that window paints)
    // take turns: Qt lets one painter at a time work on an image.
    if (img->paintingActive()) {
      // The table is walked under the lock so no DC is added or erased during the scan.
      std::lock_guard lock(DCLock());
      for (HDC other : DCs())
        if (other != dc && other->Surface.Image == img && other->Painter) EndPainting(other);
    }
    dc->Painter = std::make_unique<QPainter>();
    if (!dc->Painter->begin(img)) {
      dc->Painter.reset();
      return nullptr;
    }
    dc->ClipDirty = true;
  }
  QPainter* p = dc->Painter.get();
  if (dc->ClipDirty) {
    // The transform is reset first so the clip is given in image coordinates. The translation by
    // Origin that follows makes later drawing use device coordinates.
    p->resetTransform();
    QRegion clip = EffectiveClip(dc);
    // Qt keeps a stale complex clip after setClipping(false); replacing the
    // clip every time avoids that.
    if (clip.rectCount() == 1) p->setClipRect(clip.boundingRect());
    else p->setClipRegion(clip);
    p->translate(dc->Surface.Origin);
    dc->ClipDirty = false;
  }
  // Each setter makes the painter work out its state again: only what a
  // caller changed is put back.
  constexpr QPainter::RenderHints smooth =
      QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
  if (p->renderHints() & smooth) p->setRenderHints(smooth, false);
  if (p->compositionMode() != QPainter::CompositionMode_SourceOver)
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (p->opacity() != 1.0) p->setOpacity(1.0);
  // An opaque hatch leaves the painter opaque; text and styled pens would
  // then paint a background GDI never draws.
  if (p->backgroundMode() != Qt::TransparentMode) p->setBackgroundMode(Qt::TransparentMode);
  return p;
}

QPainter* DCPainter(HDC dc) {
  HDC__* d = LookupDC(dc);
  return d ? BeginPainting(d) : nullptr;
}

QImage* DCImage(HDC dc) {
  HDC__* d = LookupDC(dc);
  return d ? d->Surface.Image : nullptr;
}

QPoint DCOrigin(HDC dc) {
  HDC__* d = LookupDC(dc);
  return d ? d->Surface.Origin : QPoint();
}

}  // namespace gdi_internal

using namespace gdi_internal;

HDC__::~HDC__() = default;

// The argument is ignored. Each memory DC starts with the shared 1x1 default bitmap as its
// surface, and a later SelectObject of a bitmap replaces it.
HDC CreateCompatibleDC(HDC) {
  HDC__* dc = NewDC();
  dc->Bitmap = DefaultBitmap();
  dc->Surface.Image = &dc->Bitmap->Image;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  {
    // The handle is erased under the lock before anything else, so later lookups fail. A second
    // DeleteDC on the same handle returns FALSE instead of freeing the DC again.
    std::lock_guard lock(DCLock());
    if (!dc || !DCs().erase(dc)) return FALSE;
  }
  EndPainting(dc);
  // Clears the bitmap's owner mark so the bitmap can be selected into another DC.
  if (dc->Bitmap && dc->Bitmap->SelectedIn == dc) dc->Bitmap->SelectedIn = nullptr;
  delete dc;  // the DC table owns its entries
  return TRUE;
}

// Returns the previously selected object of the same kind. It returns nullptr when the DC or
// object is unknown, or when the object cannot be selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  HDC__* d = LookupDC(dc);
  auto obj = LookupObject(object);
  if (!d || !obj) return nullptr;
  if (auto pen = std::dynamic_pointer_cast<TGdiPen>(obj)) {
    HGDIOBJ old = d->State.Pen.get();
    d->State.Pen = pen;
    return old;
  }
  if (auto brush = std::dynamic_pointer_cast<TGdiBrush>(obj)) {
    HGDIOBJ old = d->State.Brush.get();
    d->State.Brush = brush;
    return old;
  }
  if (auto font = std::dynamic_pointer_cast<TGdiFont>(obj)) {
    HGDIOBJ old = d->State.Font.get();
    d->State.Font = font;
    return old;
  }
  if (auto bmp = std::dynamic_pointer_cast<TGdiBitmap>(obj)) {
    if (!d->Bitmap) return nullptr;  // not a memory DC
    // Selecting the bitmap that is already selected returns it and changes nothing.
    if (bmp == d->Bitmap) return bmp.get();
    // A bitmap may be selected into one DC at a time, tracked by SelectedIn. The shared default
    // bitmap is exempt and is never marked. The painter ends before the image changes, and the
    // clip is dropped because it described the old surface.
    bool isDefault = bmp == DefaultBitmap();
    if (!isDefault && bmp->SelectedIn && bmp->SelectedIn != dc) return nullptr;
    EndPainting(d);
    HGDIOBJ old = d->Bitmap.get();
    if (d->Bitmap->SelectedIn == dc) d->Bitmap->SelectedIn = nullptr;
    d->Bitmap = bmp;
    if (!isDefault) bmp->SelectedIn = dc;
    d->Surface.Image = &bmp->Image;
    d->State.Clip.reset();
    return old;
  }
  if (auto rgn = std::dynamic_pointer_cast<TGdiRegion>(obj)) {
    // Regions are not kept as a selected object. The region becomes the clip, and the clip kind
    // (NULLREGION, SIMPLEREGION or COMPLEXREGION) is returned cast to a handle.
    return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
  }
  return nullptr;
}

int SaveDC(HDC dc) {
  HDC__* d = LookupDC(dc);
  if (!d) return 0;
  // Each save stores a full copy of the state: objects, colours, modes, origins and clip. The
  // return value is the new depth, 1 for the first save, or 0 on failure.
  if (d->Saved.size() >= 10000) return 0;  // runaway save loops stop here
  d->Saved.push_back(d->State);
  return int(d->Saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  HDC__* d = LookupDC(dc);
  if (!d || level == 0) return FALSE;
  int count = int(d->Saved.size());
  // A positive level is an absolute depth; a negative one counts back from the top. With 3 saves,
  // -1 maps to 3, -3 maps to 1, and -4 maps to 0, which fails. Restoring depth n drops that save
  // and every save above it, leaving n-1.
  int target = level > 0 ? level : count + level + 1;
  if (target < 1 || target > count) return FALSE;
  d->State = d->Saved[size_t(target - 1)];
  d->Saved.resize(size_t(target - 1));
  // The restored state may carry a different clip, so the painter must reapply it.
  d->ClipDirty = true;
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  HDC__* d = LookupDC(dc);
  if (!d) return 0;
  // Reports a 32-bit, single-plane surface whose resolution is the image size. Any index not
  // listed here returns 0.
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenPixelsPerInch();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES: return d->Surface.Image ? d->Surface.Image->width() : 0;
    case VERTRES: return d->Surface.Image ? d->Surface.Image->height() : 0;
    default: return 0;
  }
}

namespace {
// The member pointer selects which origin in TDCState to change; with offset, x and y are added to
// the current point. ClipDirty is not set, because the painter's translation uses only
// Surface.Origin.
BOOL SetPoint(HDC dc, QPoint TDCState::*field, int x, int y, POINT* old, bool offset = false) {
  HDC__* d = LookupDC(dc);
  if (!d) return FALSE;
  QPoint& p = d->State.*field;
  if (old) *old = {p.x(), p.y()};
  p = offset ? p + QPoint(x, y) : QPoint(x, y);
  return TRUE;
}
BOOL GetPoint(HDC dc, QPoint TDCState::*field, POINT* out) {
  HDC__* d = LookupDC(dc);
  if (!d || !out) return FALSE;
  *out = {(d->State.*field).x(), (d->State.*field).y()};
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) { return SetPoint(dc, &TDCState::WindowOrg, x, y, old); }
BOOL GetWindowOrgEx(HDC dc, POINT* org) { return GetPoint(dc, &TDCState::WindowOrg, org); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) { return SetPoint(dc, &TDCState::ViewportOrg, x, y, old); }
BOOL GetViewportOrgEx(HDC dc, POINT* org) { return GetPoint(dc, &TDCState::ViewportOrg, org); }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  HDC__* d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  // The top byte of the COLORREF is masked off before the colour is stored, and the old value is
  // returned.
  return std::exchange(d->State.BkColor, color & 0xFFFFFF);
}
int SetBkMode(HDC dc, int mode) {
  HDC__* d = LookupDC(dc);
  // Modes other than TRANSPARENT and OPAQUE return 0 and leave the current mode unchanged.
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(d->State.BkMode, mode);
}
COLORREF SetTextColor(HDC dc, COLORREF color) {
  HDC__* d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->State.TextColor, color & 0xFFFFFF);
}
int SetROP2(HDC dc, int rop) {
  HDC__* d = LookupDC(dc);
  // R2 codes run from 1 to 16. The drawing code decodes rop minus 1 as a four-bit truth table.
  if (!d || rop < 1 || rop > 16) return 0;
  return std::exchange(d->State.Rop2, rop);
}

// ---- Clipping -----------------------------------------------------------

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

// Regions are combined in device coordinates, relative to Surface.Origin. A null region resets the
// clip to the whole surface, and this is allowed only with RGN_COPY. With no clip set, the
// combining modes start from the full surface, so RGN_OR with no clip yields the full surface.
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  HDC__* d = LookupDC(dc);
  if (!d) return ERROR;
  d->ClipDirty = true;
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    d->State.Clip.reset();
    return ClipKind(DeviceClip(d));
  }
  auto r = Lookup<TGdiRegion>(rgn);
  if (!r) return ERROR;
  QRegion cur = DeviceClip(d);
  switch (mode) {
    case RGN_COPY: d->State.Clip = r->Region; break;
    case RGN_AND: d->State.Clip = cur.intersected(r->Region); break;
    case RGN_OR: d->State.Clip = cur.united(r->Region); break;
    case RGN_XOR: d->State.Clip = cur.xored(r->Region); break;
    case RGN_DIFF: d->State.Clip = cur.subtracted(r->Region); break;
    default: return ERROR;
  }
  return ClipKind(*d->State.Clip);
}

namespace {
// Normalises the corners, maps the top-left corner through ToDevice and keeps the logical size.
// Example: (30,40,10,20) becomes a 20x20 rect at ToDevice(10,20).
QRect DeviceRect(HDC__* d, int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  QPoint a = ToDevice(d, l, t);
  return QRect(a.x(), a.y(), r - l, b - t);
}
}  // namespace

int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  HDC__* d = LookupDC(dc);
  if (!d) return ERROR;
  // Starts from the current clip (or the whole surface when there is none) and keeps only the part
  // inside the rect. The result is stored as an explicit clip.
  d->State.Clip = DeviceClip(d).intersected(DeviceRect(d, l, t, r, b));
  d->ClipDirty = true;
  return ClipKind(*d->State.Clip);
}

int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  HDC__* d = LookupDC(dc);
  if (!d) return ERROR;
  // Removes the rect from the current clip, or from the whole surface when there is no clip. The
  // result is stored as an explicit clip.
  d->State.Clip = DeviceClip(d).subtracted(DeviceRect(d, l, t, r, b));
  d->ClipDirty = true;
  return ClipKind(*d->State.Clip);
}

int GetClipBox(HDC dc, RECT* r) {
  HDC__* d = LookupDC(dc);
  if (!d || !r) return ERROR;
  // The effective clip, which includes the image bounds and BaseClip, is moved back to device
  // space and then shifted by WindowOrg minus ViewportOrg into logical space. Example: a box
  // (0,0,50,50) with viewport origin (10,10) reports (-10,-10,40,40). An empty clip gives an
  // all-zero rect and NULLREGION.
  QRegion visible = EffectiveClip(d).translated(-d->Surface.Origin);
  QRect b = visible.boundingRect();
  QPoint shift = d->State.WindowOrg - d->State.ViewportOrg;
  *r = visible.isEmpty() ? RECT{}
                         : RECT{b.left() + shift.x(), b.top() + shift.y(), b.left() + b.width() + shift.x(),
                                b.top() + b.height() + shift.y()};
  return ClipKind(visible);
}

