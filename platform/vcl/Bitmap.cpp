/*
 * Keeps a bitmap's pixels in an HBITMAP made by the GDI layer and backed by a QImage, with the
 * size, pixel format, alpha format and transparency settings kept beside it. NewImage is the one
 * path that remakes pixels for size and format changes: it makes a fresh handle, fills it with the
 * canvas brush, copies the overlap of the old pixels and then swaps the handles. The canvas is
 * made on first use, and its memory DC only when something draws. FreeContext must drop that DC
 * before the bitmap selected into it is freed or replaced. Loading checks a BMP header, lets the
 * codec decode, and takes the pixels in through TBitmapAccess; saving writes a BMP with a 40-byte
 * header and bottom-up rows.
 */
#include "platform/vcl/Bitmap.h"

#include <cstring>

#include "platform/gdi/GdiInternal.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/vcl/ImageCodec.h"

// The build fails if the largest control side and the largest bitmap side the layer can make ever
// differ.
static_assert(control_limits::kMaxBitmapSide == gdi_internal::kMaxDimension,
              "controls paint through bitmaps the layer can make");

namespace {

// The canvas of a bitmap: a memory DC with the bitmap selected, made when
// first drawn on.
class TBitmapCanvas : public TCanvas {
 public:
  // Set by TBitmap::Canvas to hand out the bitmap's own memory DC, which is made on the first
  // call.
  std::function<HDC()> MakeDC;

 protected:
  // Without MakeDC the canvas keeps no handle.
  void CreateHandle() override {
    if (MakeDC) SetHandle(MakeDC());
  }
};

// Both 15-bit and 16-bit formats give 16; pfDevice, pf32bit and any other value give 32.
int BitsOf(TPixelFormat f) {
  switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Little-endian, as BMP headers store numbers: Put32 of 0x12345678 writes the bytes 78 56 34 12.
void Put16(TBytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(TBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Reads back what Put32 writes, low byte first.
uint32_t Get32(const TBytes& b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t Get16(const TBytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

}  // namespace

// Uses TBitmap's private members so the codec glue can hand decoded pixels to a bitmap.
struct TBitmapAccess {
  // Null when the bitmap has no handle.
  static QImage* Image(TBitmap* b) { return b->Handle() ? gdi_internal::BitmapImage(b->FHandle) : nullptr; }
  // Makes decoded pixels the bitmap's own, already in the format a bitmap of
  // that kind keeps: no blank image first, no second copy.
  static void Adopt(TBitmap* b, QImage pixels, TPixelFormat format, int bitCount, bool dib) {
    // The DC goes first, because it may still have the old bitmap selected into it.
    b->FreeContext();
    b->FreeBitmap();
    const int w = pixels.width(), h = pixels.height();
    // Shared with another image (an already matching source): a bitmap's
    // rows may be written through a raw pointer, so it gets its own.
    if (!pixels.isNull() && !pixels.isDetached()) pixels = pixels.copy();
    if (!pixels.isNull()) b->FHandle = gdi_internal::NewBitmap(std::move(pixels), bitCount, dib).get();
    // Null pixels, or no handle made, leave the size at 0 x 0, but the format is still recorded.
    b->FWidth = b->FHandle ? w : 0;
    b->FHeight = b->FHandle ? h : 0;
    b->FPixelFormat = format;
  }
  static void Changed(TBitmap* b) { b->Changed(); }
};

namespace image_codec {
// A null bitmap gives null.
QImage* BitmapImage(TBitmap* bitmap) { return bitmap ? TBitmapAccess::Image(bitmap) : nullptr; }

// With alpha the pixels become premultiplied 32-bit (pf32bit); without alpha they become BGR
// 24-bit (pf24bit). Both are kept as a DIB.
void SetBitmapImage(TBitmap* bitmap, QImage image, bool withAlpha) {
  // Converted in place where the depth allows (the decoders' 32-bit output).
  QImage pixels = std::move(image).convertToFormat(withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_BGR888);
  TBitmapAccess::Adopt(bitmap, std::move(pixels), withAlpha ? pf32bit : pf24bit, withAlpha ? 32 : 24, true);
  // Needed because Adopt sets the pixel format but not the alpha format.
  if (withAlpha) bitmap->SetAlphaFormat(afPremultiplied);
  TBitmapAccess::Changed(bitmap);
}
}  // namespace image_codec

TBitmap::TBitmap() = default;

// Uses the default pixel format.
TBitmap::TBitmap(Integer width, Integer height) { SetSize(width, height); }

// The DC is freed before the bitmap that may be selected into it.
TBitmap::~TBitmap() {
  FreeContext();
  FreeBitmap();
}

// The canvas's handle is cleared first so it cannot keep a deleted DC; its next drawing makes a
// new DC through MakeDC.
void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) DeleteDC(FDC);
  FDC = nullptr;
}

void TBitmap::FreeBitmap() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// A 10 x 0 bitmap is empty, but it still keeps its width of 10.
bool TBitmap::Empty() const { return FWidth == 0 || FHeight == 0; }

// Both throws come before the old handle is touched, so a failure leaves the old pixels and size
// in place.
void TBitmap::NewImage(Integer w, Integer h, TPixelFormat format) {
  HBITMAP fresh = nullptr;
  // New pixels take the canvas brush, as the class library fills them.
  const auto brushColor = [this] {
    // The mask keeps only the colour's low three bytes.
    return COLORREF(ColorToRGB(FCanvas ? FCanvas->Brush()->Color() : clWhite)) & 0xFFFFFF;
  };
  if (w > 0 && h > 0) {
    if (!gdi_internal::SizeAllowed(w, h)) throw EInvalidGraphic(u"Bitmap image is not valid");
    int bits = BitsOf(format);
    // A negative height gives top-down rows, so row 0 is the top row. pfDevice is also 32 bits,
    // but it takes the filled path below.
    if (bits == 24 || (bits == 32 && format == pf32bit)) {
      BITMAPINFO bi{};
      bi.bmiHeader.biWidth = w;
      bi.bmiHeader.biHeight = -h;
      bi.bmiHeader.biBitCount = Word(bits);
      void* p = nullptr;
      fresh = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    } else if (format == pfDevice) {
      fresh = gdi_internal::CreateFilledBitmap(w, h, brushColor());
    } else {
      fresh = CreateBitmap(w, h, 1, UINT(bits), nullptr);
    }
    if (!fresh) throw EInvalidGraphic(u"Out of system resources");
    // A pf32bit DIB is left as CreateDIBSection made it, with no fill.
    if (format != pf32bit && format != pfDevice) {  // the device format was made filled
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, fresh);
      RECT all{0, 0, w, h};
      HBRUSH brush = CreateSolidBrush(brushColor());
      ::FillRect(dc, &all, brush);
      DeleteObject(brush);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    // The old pixels go to the top-left of the new ones: resizing 100 x 50 to 80 x 60 copies 80 x
    // 50, and the rest keeps the brush colour.
    if (FHandle) {
      HDC dst = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
      HGDIOBJ oldDst = SelectObject(dst, fresh);
      // The old bitmap may be selected into FDC, so that DC is freed before the bitmap is selected
      // into src.
      FreeContext();
      HGDIOBJ oldSrc = SelectObject(src, FHandle);
      BitBlt(dst, 0, 0, std::min(w, FWidth), std::min(h, FHeight), src, 0, 0, SRCCOPY);
      SelectObject(src, oldSrc);
      SelectObject(dst, oldDst);
      DeleteDC(src);
      DeleteDC(dst);
    }
  }
  FreeContext();
  FreeBitmap();
  FHandle = fresh;
  // A side of 0 leaves no pixels but keeps the other side, so a width set
  // before the height is not lost.
  FWidth = w;
  FHeight = h;
  FPixelFormat = format;
}

// Negative sides are clamped to 0, and an unchanged size raises no change.
void TBitmap::SetSize(Integer w, Integer h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == FWidth && h == FHeight) return;
  NewImage(w, h, FPixelFormat);
  Changed();
}

// The same size is remade in the new format, and the old pixels are copied across by BitBlt.
void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == FPixelFormat) return;
  NewImage(FWidth, FHeight, value);
  Changed();
}

void TBitmap::SetAlphaFormat(TAlphaFormat value) {
  if (value == FAlphaFormat) return;
  FAlphaFormat = value;
  Changed();
}

// Turning it off goes to pfDevice, not to the format the bitmap had before.
void TBitmap::SetMonochrome(bool value) { SetPixelFormat(value ? pf1bit : pfDevice); }

// The canvas's changes are reported as the bitmap's own changes.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    auto c = std::make_unique<TBitmapCanvas>();
    c->MakeDC = [this]() -> HDC {
      if (!FDC) {
        FDC = CreateCompatibleDC(nullptr);
        // With no handle yet, the DC has no bitmap selected.
        if (Handle()) SelectObject(FDC, FHandle);
      }
      return FDC;
    };
    c->OnChange = [this](TObject*) { Changed(); };
    FCanvas = std::move(c);
  }
  return FCanvas.get();
}

HBITMAP TBitmap::Handle() { return FHandle; }

// A non-null handle GetObjectW cannot read is ignored and nothing changes. Otherwise the bitmap
// takes the handle and frees it later; null clears the size but keeps the format.
void TBitmap::SetHandle(HBITMAP value) {
  BITMAP info;
  if (value && !GetObjectW(value, sizeof(info), &info)) return;
  FreeContext();
  FreeBitmap();
  FHandle = value;
  FWidth = value ? info.bmWidth : 0;
  FHeight = value ? info.bmHeight : 0;
  // 24 bits give pf24bit; any other depth with pixel memory gives pf32bit; anything else gives
  // pfDevice.
  if (value) FPixelFormat = info.bmBitsPixel == 24 ? pf24bit : (info.bmBits ? pf32bit : pfDevice);
  Changed();
}

// The caller gets the handle, and the bitmap will not free it. The size becomes 0 x 0, the format
// stays, and no change is raised.
HBITMAP TBitmap::ReleaseHandle() {
  FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return h;
}

// The pointer points into the bitmap's own image, and it lasts only until the pixels are remade or
// freed.
void* TBitmap::ScanLine(Integer row) {
  QImage* img = TBitmapAccess::Image(this);
  if (!img || row < 0 || row >= img->height()) throw EInvalidGraphicOperation(u"Scan line index out of range");
  return img->scanLine(row);
}

// Order of choice: a fixed colour, then clDefault for an empty bitmap, then white when Monochrome,
// otherwise the bottom-left pixel with 0x02000000 set.
TColor TBitmap::TransparentColor() {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  if (Monochrome()) return clWhite;
  return TColor(Canvas()->Pixels(0, FHeight - 1) | 0x02000000);
}

void TBitmap::SetTransparentColor(TColor value) {
  if (value == FTransparentColor && FTransparentMode == tmFixed) return;
  FTransparentColor = value;
  // Setting clDefault switches back to automatic mode; any other colour fixes it.
  FTransparentMode = value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  // Switching to fixed keeps the colour that is derived now, for example the bottom-left pixel.
  if (value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

// Null clears the pixels but keeps the format. Another TBitmap has its settings and rows copied.
// Any other graphic is drawn onto a premultiplied 32-bit image. Everything else goes to
// TGraphic::Assign.
void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    NewImage(0, 0, FPixelFormat);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    FreeContext();
    FreeBitmap();
    // The size is zeroed so NewImage has no old pixels to copy or keep.
    FWidth = FHeight = 0;
    FPixelFormat = b->FPixelFormat;
    FAlphaFormat = b->FAlphaFormat;
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    if (!b->Empty()) {
      NewImage(b->FWidth, b->FHeight, b->FPixelFormat);
      QImage* dst = TBitmapAccess::Image(this);
      QImage* src = TBitmapAccess::Image(b);
      // Rows are copied by the source's stride; both images were made in the same format and size.
      if (dst && src)
        for (int y = 0; y < src->height(); ++y) std::memcpy(dst->scanLine(y), src->constScanLine(y), size_t(src->bytesPerLine()));
    }
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    FreeContext();
    FreeBitmap();
    FWidth = FHeight = 0;
    FPixelFormat = pf32bit;
    FAlphaFormat = afPremultiplied;
    if (!g->Empty()) {
      NewImage(g->Width(), g->Height(), pf32bit);
      Canvas()->StretchDraw(Rect(0, 0, FWidth, FHeight), g);
    }
    FTransparent = g->Transparent();
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r) {
  if (Empty() || !canvas) return;
  HDC dst = canvas->Handle();
  // Makes sure FCanvas exists, so that its Handle call can make the memory DC.
  Canvas();
  HDC src = FCanvas->Handle();
  // Three ways to draw: a colour-keyed blit when Transparent is set, a QPainter draw for 32-bit
  // pixels with alpha, and otherwise a stretch blit using the canvas's CopyMode.
  if (FTransparent) {
    COLORREF key = COLORREF(ColorToRGB(TransparentColor())) & 0xFFFFFF;
    TransparentBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, FWidth, FHeight, key);
  } else if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored) {
    QImage* img = TBitmapAccess::Image(this);
    QPainter* p = gdi_internal::DCPainter(dst);
    if (!img || !p) return;
    QImage pixels = *img;
    // With afPremultiplied the pixels are drawn as stored; straight alpha is converted to
    // premultiplied first.
    if (FAlphaFormat == afDefined) {
      // Straight alpha in the scan lines: read them as such.
      pixels = QImage(img->constBits(), img->width(), img->height(), img->bytesPerLine(), QImage::Format_ARGB32)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    HDC__* d = gdi_internal::LookupDC(dst);
    // The rectangle's corner is turned into the DC's device coordinates before the painter draws
    // there.
    QPoint at = gdi_internal::ToDevice(d, r.Left, r.Top);
    p->drawImage(QRect(at.x(), at.y(), r.Width(), r.Height()), pixels);
  } else {
    StretchBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, FWidth, FHeight, DWORD(canvas->CopyMode()));
  }
}

void TBitmap::LoadFromBytes(const TBytes& data) {
  // The header is checked here; Qt decodes the pixels.
  auto fail = [this]() {
    NewImage(0, 0, FPixelFormat);
    Changed();
    throw EInvalidGraphic(u"Bitmap image is not valid");
  };
  // 26 bytes reach the end of the smallest (12-byte) info header.
  if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') fail();
  uint32_t headerSize = Get32(data, 14);
  Int64 w, h;
  int bits;
  // A 12-byte header stores 16-bit width and height. A header of 40 bytes or more stores signed
  // 32-bit values. Any other size is refused.
  if (headerSize == 12) {
    w = Get16(data, 18);
    h = Get16(data, 20);
    bits = Get16(data, 24);
  } else if (headerSize >= 40 && data.size() >= 14 + 40) {
    w = int32_t(Get32(data, 18));
    h = int32_t(Get32(data, 22));
    bits = Get16(data, 28);
  } else {
    fail();
    return;
  }
  // A negative height marks top-down rows; only its size is compared with the decoded image.
  if (h < 0) h = -h;
  if (!gdi_internal::SizeAllowed(w, h) || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    fail();
  QImage img = image_codec::Decode(data, "bmp");
  // The decoded size must match the header, so a header and its pixels cannot disagree.
  if (img.isNull() || img.width() != w || img.height() != h) fail();
  TPixelFormat format = bits == 32 ? pf32bit : bits == 24 ? pf24bit : bits == 16 ? pf16bit : bits == 8 ? pf8bit
                      : bits == 4 ? pf4bit : pf1bit;
  // 32 bits: the file's bytes as they are (straight alpha), as the class
  // library keeps them; AlphaFormat says how to draw them.
  QImage pixels = std::move(img).convertToFormat(bits == 32   ? QImage::Format_ARGB32
                                                 : bits == 24 ? QImage::Format_BGR888
                                                              : QImage::Format_RGB32);
  // Only the label changes: the straight-alpha bytes from the file stay as they are.
  if (bits == 32) pixels.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  // Only 24-bit and 32-bit pixels are kept as a DIB.
  TBitmapAccess::Adopt(this, std::move(pixels), format, bits, bits == 24 || bits == 32);
  Changed();
}

void TBitmap::SaveToBytes(TBytes& data) {
  data.clear();
  QImage* img = TBitmapAccess::Image(this);
  // pf32bit and pfDevice are saved with 32 bits; every other format is saved with 24.
  const int bits = (FPixelFormat == pf32bit || FPixelFormat == pfDevice) ? 32 : 24;
  const int w = img ? img->width() : 0, h = img ? img->height() : 0;
  // Rows are padded to 4 bytes: a width of 3 at 24 bits gives (72 + 31) / 32 = 3 words, so 12
  // bytes.
  const size_t stride = size_t(((w * bits + 31) / 32) * 4);
  const size_t offset = 14 + 40;
  data.assign(offset + stride * size_t(h), 0);
  data[0] = 'B';
  data[1] = 'M';
  Put32(data, 2, uint32_t(data.size()));
  Put32(data, 10, uint32_t(offset));
  Put32(data, 14, 40);
  Put32(data, 18, uint32_t(w));
  Put32(data, 22, uint32_t(h));
  Put16(data, 26, 1);
  Put16(data, 28, uint16_t(bits));
  Put32(data, 34, uint32_t(stride * size_t(h)));
  Put32(data, 38, 3780);  // 96 pixels per inch
  Put32(data, 42, 3780);
  // With no pixels the file is just a valid 0 x 0 header.
  if (!img) return;
  // 32 bits: the scan-line bytes unchanged.
  QImage src = bits == 32 ? QImage(img->constBits(), w, h, img->bytesPerLine(),
                                   img->format() == QImage::Format_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32)
                          : img->convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    // A positive height in the header means bottom-up rows, so image row 0 goes to the last row of
    // the file.
    uint8_t* row = data.data() + offset + stride * size_t(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      if (bits == 32) {
        // Little-endian, so an ARGB32 pixel 0xAARRGGBB is written as the bytes BB GG RR AA.
        Put32(data, size_t(row - data.data()) + size_t(4 * x), px[x]);
      } else {
        row[3 * x] = uint8_t(px[x]);
        row[3 * x + 1] = uint8_t(px[x] >> 8);
        row[3 * x + 2] = uint8_t(px[x] >> 16);
      }
    }
  }
}

namespace {
// Asks GetDIBits with no pixel buffer, so only the header is filled; false when the bitmap cannot
// be read.
bool DIBHeader(HBITMAP bitmap, BITMAPINFOHEADER& header) {
  header = {};
  header.biBitCount = 0;  // asks GetDIBits for the bitmap's own depth
  return GetDIBits(nullptr, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) > 0;
}
}  // namespace

// Both sizes are 0 when the bitmap cannot be read.
void GetDIBSizes(HBITMAP bitmap, DWORD& infoHeaderSize, DWORD& imageSize) {
  BITMAPINFOHEADER header;
  bool ok = DIBHeader(bitmap, header);
  infoHeaderSize = ok ? DWORD(sizeof(BITMAPINFOHEADER)) : 0;
  imageSize = ok ? header.biSizeImage : 0;
}

// The palette is ignored. bitmapInfo needs room for a BITMAPINFOHEADER and bits needs the image
// size from GetDIBSizes. It returns true only when every row was copied.
bool GetDIB(HBITMAP bitmap, HPALETTE, void* bitmapInfo, void* bits) {
  if (!bitmapInfo || !bits) return false;
  auto* header = static_cast<BITMAPINFOHEADER*>(bitmapInfo);
  if (!DIBHeader(bitmap, *header)) return false;
  return GetDIBits(nullptr, bitmap, 0, UINT(header->biHeight), bits, static_cast<BITMAPINFO*>(bitmapInfo),
                   DIB_RGB_COLORS) == header->biHeight;
}
