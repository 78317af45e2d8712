/*
 * Implements the font, pen and brush of a canvas over GDI handles. Each object builds its handle
 * lazily in Handle() from its properties. A setter that changes something calls Changed, which
 * drops the handle so the next Handle() rebuilds it, then raises OnChange. A font's colour change,
 * flagged through a thread-local pointer, and a pen's mode keep the handle instead. Solid brushes
 * share one handle per colour from a process-wide, reference-counted cache that also keeps a
 * bounded number of unused handles.
 */
#include "platform/vcl/GraphicsObjects.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/GdiInternal.h"
#include "platform/vcl/Bitmap.h"

// Rounds half away from zero on a 64-bit product, so a large a*b does not overflow. Example:
// MulDiv(-11, 72, 96) has product -792, and (792+48)/96 = 8, negated to -8. MulDiv(9, 96, 72)
// gives (864+36)/72 = 12.
Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  Int64 p = Int64(a) * b;
  bool negative = (p < 0) != (c < 0);
  Int64 ap = p < 0 ? -p : p, ac = c < 0 ? -Int64(c) : Int64(c);
  Int64 q = (ap + ac / 2) / ac;
  return Integer(negative ? -q : q);
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TFont ----------------------------------------------------------------

TFont::TFont() : FPixelsPerInch(gdi_internal::ScreenPixelsPerInch()) {}

TFont::~TFont() { FreeHandle(); }

// Deletes the handle only when this font owns it, then forgets it.
void TFont::FreeHandle() {
  if (FHandle && FOwnsHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FOwnsHandle = false;
}

namespace {
// The font whose colour is changing: its Changed keeps the handle.
thread_local const TFont* ColorChangeOf = nullptr;
}  // namespace

void TFont::Changed() {
  // Only the call made for the colour keeps the handle, not changes made
  // by the handlers it reaches.
  const bool colorOnly = ColorChangeOf == this;
  // Cleared before notifying, so a handler that changes this font, or any other, again frees that
  // handle as usual.
  ColorChangeOf = nullptr;
  if (!colorOnly) FreeHandle();
  TGraphicsObject::Changed();
}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    FName = f->FName;
    FHeight = f->FHeight;
    // When the densities differ, the height is rebuilt from the source's point size. An 8-point
    // font copied into a 144-ppi font gets -MulDiv(8, 144, 72) = -16.
    if (f->FPixelsPerInch != FPixelsPerInch) FHeight = -MulDiv(f->Size(), FPixelsPerInch, 72);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FOrientation = f->FOrientation;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// Built from the current properties on first use and cached until a change frees it; the face name
// is cut to LF_FACESIZE-1 characters.
HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTW lf;
    lf.lfHeight = FHeight;
    lf.lfEscapement = lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfQuality = Byte(FQuality == fqClearTypeNatural ? 6 : int(FQuality));
    lf.lfPitchAndFamily = Byte(FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH);
    size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::copy(FName.begin(), FName.begin() + std::ptrdiff_t(n), lf.lfFaceName);
    FHandle = CreateFontIndirectW(&lf);
    FOwnsHandle = true;
  }
  return FHandle;
}

void TFont::SetHandle(HFONT value) {
  LOGFONTW lf;
  // A handle GetObjectW cannot describe is ignored and the font stays as it was.
  if (!GetObjectW(value, sizeof(lf), &lf)) return;
  FreeHandle();
  FHandle = value;
  FOwnsHandle = true;
  FHeight = lf.lfHeight;
  FOrientation = lf.lfEscapement;
  FStyle = {};
  // Weights from FW_SEMIBOLD upward count as bold.
  if (lf.lfWeight >= FW_SEMIBOLD) FStyle.Include(fsBold);
  if (lf.lfItalic) FStyle.Include(fsItalic);
  if (lf.lfUnderline) FStyle.Include(fsUnderline);
  if (lf.lfStrikeOut) FStyle.Include(fsStrikeOut);
  FCharset = lf.lfCharSet;
  FName = String(lf.lfFaceName);
  // The base Changed is called so TFont::Changed does not free the handle just taken.
  TGraphicsObject::Changed();
}

void TFont::SetName(const String& value) {
  // An empty name is ignored.
  if (value.empty() || value == FName) return;
  FName = value;
  Changed();
}

Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// Example at 96 ppi: size 10 gives -MulDiv(10, 96, 72) = -13, since (960+36)/72 rounds down to 13.
void TFont::SetSize(Integer value) { SetHeight(-MulDiv(value, FPixelsPerInch, 72)); }

void TFont::SetHeight(Integer value) {
  if (value == FHeight) return;
  FHeight = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  // The colour is not part of the GDI font: the handle stays, but a
  // subclass's own change handling still hears of it.
  struct TRestore {
    // Saves the previous flag and puts it back on every exit, even through an exception, so the
    // flag never stays set for a later, unrelated Changed of this font.
    const TFont* Saved;
    ~TRestore() { ColorChangeOf = Saved; }
  } restore{ColorChangeOf};
  ColorChangeOf = this;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (value == FCharset) return;
  FCharset = value;
  Changed();
}

void TFont::SetOrientation(Integer value) {
  if (value == FOrientation) return;
  FOrientation = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == FPitch) return;
  FPitch = value;
  Changed();
}

void TFont::SetQuality(TFontQuality value) {
  if (value == FQuality) return;
  FQuality = value;
  Changed();
}

void TFont::SetPixelsPerInch(Integer value) {
  // Non-positive values are ignored. The height stays as it is and nothing is notified, so the
  // reported Size changes with the density.
  if (value > 0) FPixelsPerInch = value;
}

// ---- TPen -----------------------------------------------------------------

int PenModeToRop2(TPenMode mode) {
  static const int table[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
  // Only the low four bits index the sixteen entries, so any mode value stays in range.
  return table[int(mode) & 15];
}

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TPen::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HPEN TPen::Handle() {
  if (!FHandle) {
    // The colour is resolved and masked to 24 bits. psAlternate needs ExtCreatePen as a one-pixel
    // cosmetic pen, and psUserStyle is drawn solid. Other styles pass their ordinal straight to
    // CreatePen.
    COLORREF c = COLORREF(ColorToRGB(FColor)) & 0xFFFFFF;
    if (FStyle == psAlternate) {
      LOGBRUSH lb{BS_SOLID, c, 0};
      FHandle = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
    } else {
      FHandle = CreatePen(FStyle == psUserStyle ? PS_SOLID : int(FStyle), FWidth, c);
    }
  }
  return FHandle;
}

void TPen::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TPen::SetWidth(Integer value) {
  if (value == FWidth || value < 0) return;
  FWidth = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (value == FMode) return;
  FMode = value;
  // The mode is not part of the pen object, so the handle survives; listeners are still told.
  TGraphicsObject::Changed();
}

// ---- TBrush ---------------------------------------------------------------

namespace {

// Solid brushes by colour, shared by the brushes of that colour: a brush
// whose colour changes (every band of a gradient, every state of a button)
// takes the handle of its new colour instead of freeing its own and making
// another. Each handle keeps its colour, as a new one would. Kept while in
// use, and up to kIdleSolidBrushes more besides.
constexpr std::size_t kIdleSolidBrushes = 256;

// Users counts the brushes holding an entry's handle, and Idle counts entries with no users; both
// change only under Lock.
struct TSolidBrushes {
  struct TEntry {
    HBRUSH Handle = nullptr;
    // The object behind the handle: an application may delete a handle its
    // brush gave it, and the handle's place may go to a new object.
    std::weak_ptr<HGDIOBJ__> Object;
    int Users = 0;
  };
  std::mutex Lock;
  std::unordered_map<COLORREF, TEntry> ByColor;
  std::size_t Idle = 0;
};

TSolidBrushes& SolidBrushes() {
  static auto* brushes = new TSolidBrushes;  // never freed: no exit order matters
  return *brushes;
}

// Returns the cached handle for the colour with one more user, or makes a new one. Before making
// one, if Idle has reached 256, every unused entry is deleted at once and Idle resets to 0;
// entries in use stay. A failed CreateSolidBrush returns null and leaves no entry.
HBRUSH AcquireSolidBrush(COLORREF Color) {
  TSolidBrushes& s = SolidBrushes();
  std::lock_guard guard(s.Lock);
  auto it = s.ByColor.find(Color);
  if (it != s.ByColor.end()) {
    TSolidBrushes::TEntry& e = it->second;
    const std::shared_ptr<HGDIOBJ__> live = e.Object.lock();
    // The entry is still valid only if the object table maps its handle to the very object
    // recorded when the entry was made.
    if (live != nullptr && gdi_internal::LookupObject(e.Handle) == live) {
      if (e.Users++ == 0) --s.Idle;
      return e.Handle;
    }
    // Deleted by someone: its holders keep what they hold; the colour gets
    // a new handle.
    if (e.Users == 0) --s.Idle;
    s.ByColor.erase(it);
  }
  if (s.Idle >= kIdleSolidBrushes) {
    for (auto e = s.ByColor.begin(); e != s.ByColor.end();) {
      if (e->second.Users == 0) {
        DeleteObject(e->second.Handle);
        e = s.ByColor.erase(e);
      } else {
        ++e;
      }
    }
    s.Idle = 0;
  }
  HBRUSH h = CreateSolidBrush(Color);
  if (h != nullptr) s.ByColor[Color] = {h, gdi_internal::LookupObject(h), 1};
  return h;
}

void ReleaseSolidBrush(COLORREF Color, HBRUSH Handle) {
  TSolidBrushes& s = SolidBrushes();
  std::lock_guard guard(s.Lock);
  auto it = s.ByColor.find(Color);
  // Only a holder of the entry's current handle counts down, so a handle from a replaced entry, or
  // a release with no users left, changes nothing. The last release makes the entry idle; it is
  // not deleted.
  if (it != s.ByColor.end() && it->second.Handle == Handle && it->second.Users > 0 && --it->second.Users == 0) ++s.Idle;
}

}  // namespace

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
  // Shared handles go back to the cache; all others are deleted.
  if (FHandle && FShared) ReleaseSolidBrush(FSharedColor, FHandle);
  else if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FShared = false;
}

void TBrush::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // A non-empty pattern bitmap takes precedence over the style. A solid handle is remembered
    // with its resolved colour, so the release finds its entry even after FColor changes. Hatch
    // styles are offset so bsHorizontal passes 0 and bsDiagCross 5.
    COLORREF c = COLORREF(ColorToRGB(FColor)) & 0xFFFFFF;
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else if (FStyle == bsSolid) {
      FHandle = AcquireSolidBrush(c);
      FShared = FHandle != nullptr;
      FSharedColor = c;
    } else if (FStyle == bsClear) {
      FHandle = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    } else {
      FHandle = CreateHatchBrush(int(FStyle) - int(bsHorizontal), c);
    }
  }
  return FHandle;
}

void TBrush::SetColor(TColor value) {
  // Even the same colour turns a clear brush solid.
  if (value == FColor && FStyle != bsClear) return;
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* value) {
  // There is no equality check: setting the same bitmap again still drops the handle, so the
  // pattern is rebuilt from the bitmap's current contents.
  FBitmap = value;
  Changed();
}
