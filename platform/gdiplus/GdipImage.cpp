// Images and bitmaps (decoding, pixels, locking, saving), image attributes
// and cached bitmaps.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/PictureLimits.h"
#include "platform/gdi/TiffPicture.h"
#include "platform/gdiplus/GdiPlusInternal.h"
#include "platform/win/Resources.h"

using namespace gdiplus_internal;

namespace {

// Encoded input is capped at 1 << 30 bytes, which is 1 GiB. ReadFile checks this before reading,
// and ReadStream checks it after each appended chunk.
constexpr qint64 kMaxEncoded = qint64(1) << 30;  // a larger picture file is refused

// Resolves a caller's image handle through Get with the Image kind, so each entry point below
// checks for a null result before using the object.
GpImage* I(const GpImage* i) { return Get(i, TKind::Image); }

// Picks the container format from the leading signature bytes only. Anything not matched,
// including input shorter than a signature, gives ImageFormatUndefined. That value becomes
// RawFormat, which later steers FormatOf and the GIF-only frame loop in Decode.
GUID SniffFormat(const QByteArray& b) {
  // The size test runs before memcmp, so a buffer shorter than n bytes never compares past its
  // end.
  auto starts = [&](const char* m, int n) { return b.size() >= n && std::memcmp(b.constData(), m, std::size_t(n)) == 0; };
  if (starts("\x89PNG", 4)) return ImageFormatPNG;
  if (starts("\xFF\xD8", 2)) return ImageFormatJPEG;
  if (starts("BM", 2)) return ImageFormatBMP;
  if (starts("GIF8", 4)) return ImageFormatGIF;
  if (starts("\0\0\1\0", 4)) return ImageFormatIcon;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return ImageFormatTIFF;
  return ImageFormatUndefined;
}

PixelFormat FormatOf(const QImage& img, const GUID& raw) {
  switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat1bppIndexed;
    // An 8-bit palette image reports 4bpp only when it came from a BMP and uses at most 16
    // colours. For example, a 16-colour BMP gives PixelFormat4bppIndexed, while a 16-colour GIF
    // gives PixelFormat8bppIndexed.
    case QImage::Format_Indexed8: return img.colorCount() <= 16 && raw == ImageFormatBMP ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
    case QImage::Format_Grayscale8: return PixelFormat8bppIndexed;
    case QImage::Format_RGB16: return PixelFormat16bppRGB565;
    case QImage::Format_RGB555: return PixelFormat16bppRGB555;
    case QImage::Format_ARGB32_Premultiplied: return PixelFormat32bppPARGB;
    // Opaque 32-bit pixels are reported as 32bppRGB only for BMP sources. Every other container
    // reports 24bppRGB, even though the pixels are held in 32 bits.
    case QImage::Format_RGB32: return raw == ImageFormatBMP ? PixelFormat32bppRGB : PixelFormat24bppRGB;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return PixelFormat24bppRGB;
    // Formats not listed fall back on whether the decoded frame has alpha.
    default: return img.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  }
}

// Internal storage: ARGB32 with alpha, RGB32 without.
QImage Storage(const QImage& img) {
  // The three 32-bit formats are kept as they are, including premultiplied ones. This is why
  // PixelOf and GdipBitmapSetPixel must check for Format_ARGB32_Premultiplied.
  if (img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_RGB32 ||
      img.format() == QImage::Format_ARGB32_Premultiplied)
    return img;
  // Any other decoded format is widened to ARGB32 when it has alpha and to RGB32 otherwise. Later
  // code that indexes rows as QRgb can therefore rely on 32-bit pixels.
  return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The pixel format a TIFF reports: as stored, where GDI+ has one like it.
PixelFormat TiffFormat(const tiff_picture::TTiffPicture& p) {
  // Palette TIFFs map to the smallest indexed format that holds their depth. For example, 1 bit
  // gives 1bpp, 2 to 4 bits give 4bpp, and anything larger gives 8bpp.
  if (p.Indexed) return p.BitsPerPixel <= 1 ? PixelFormat1bppIndexed
                        : p.BitsPerPixel <= 4 ? PixelFormat4bppIndexed
                                              : PixelFormat8bppIndexed;
  if (p.Alpha) return PixelFormat32bppARGB;
  return PixelFormat24bppRGB;
}

// The first page of a TIFF (the toolkit has no reader for the format).
GpStatus DecodeTiff(const QByteArray& bytes, GpImage** out) {
  // Only the first page is decoded, so TIFF images never fill Frames and always report a single
  // frame.
  tiff_picture::TTiffPicture page =
      tiff_picture::Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  // A null image covers every decode failure here, including truncated or unsupported TIFF data.
  if (page.Image.isNull()) return OutOfMemory;  // GDI+'s answer for data it cannot decode
  auto img = std::make_unique<GpImage>();
  img->RawFormat = ImageFormatTIFF;
  img->Format = TiffFormat(page);
  // Dots per metre times 0.0254 gives dots per inch, rounded to a whole number. For example, 3780
  // dpm gives 96.012, which rounds to 96. A zero or missing value falls through to the 96 default
  // below.
  if (page.Image.dotsPerMeterX() > 0) img->DpiX = REAL(std::round(page.Image.dotsPerMeterX() * 0.0254));
  if (page.Image.dotsPerMeterY() > 0) img->DpiY = REAL(std::round(page.Image.dotsPerMeterY() * 0.0254));
  if (img->DpiX <= 0) img->DpiX = 96;
  if (img->DpiY <= 0) img->DpiY = 96;
  img->Image = std::move(page.Image);
  return Hand(std::move(img), out);
}

// Shared by file, stream and resource loading. Sizes declared in the header are checked before any
// decoder runs, so an oversized picture is refused without allocating its pixels. TIFF goes to its
// own decoder; every other format goes through QImageReader.
GpStatus Decode(const QByteArray& bytes, GpImage** out) {
  if (!out) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  // A header that declares dimensions above the limits counts as undecodable, and the call returns
  // OutOfMemory just as GDI+ does.
  if (!picture_limits::DeclaredSizesFit(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
    return OutOfMemory;
  if (tiff_picture::IsTiff(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
    return DecodeTiff(bytes, out);
  // Called only on the QImageReader path, after the TIFF branch has already returned.
  picture_limits::LimitDecoders();
  QBuffer buf;
  buf.setData(bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf);
  auto img = std::make_unique<GpImage>();
  img->RawFormat = SniffFormat(bytes);
  // Every frame of an animation is kept at full size: they share the budget.
  Int64 pixels = 0;
  while (reader.canRead() && img->Frames.size() < 4096) {
    QImage frame = reader.read();
    if (frame.isNull()) break;
    // The pixel count accumulates over every frame kept, so a long animation of small frames can
    // still exceed kMaxPixels and fail the whole load.
    pixels += Int64(frame.width()) * frame.height();
    if (!picture_limits::PixelsFit(frame.width(), frame.height()) || pixels > picture_limits::kMaxPixels) return OutOfMemory;
    // Pixel format and resolution come from the first frame only.
    if (img->Frames.empty()) {
      img->Format = FormatOf(frame, img->RawFormat);
      if (frame.dotsPerMeterX() > 0) img->DpiX = REAL(frame.dotsPerMeterX() * 0.0254);
      if (frame.dotsPerMeterY() > 0) img->DpiY = REAL(frame.dotsPerMeterY() * 0.0254);
      img->DpiX = std::round(img->DpiX);
      img->DpiY = std::round(img->DpiY);
      if (img->DpiX <= 0) img->DpiX = 96;
      if (img->DpiY <= 0) img->DpiY = 96;
    }
    img->Frames.push_back(Storage(frame));
    // Every container other than GIF stops after its first frame, even when the reader could
    // produce more.
    if (img->RawFormat != ImageFormatGIF) break;
  }
  // Nothing readable at all, for example an empty buffer, is reported as OutOfMemory.
  if (img->Frames.empty()) return OutOfMemory;  // GDI+'s answer for data it cannot decode
  img->Image = img->Frames[0];
  // Frames is cleared when there is only one frame. A non-empty Frames therefore always means a
  // multi-frame GIF, and the frame count and frame selection code depends on this.
  if (img->Frames.size() == 1) img->Frames.clear();
  return Hand(std::move(img), out);
}

// Reads the whole file into bytes. The filename is converted to UTF-8 before it is opened.
GpStatus ReadFile(const WCHAR* filename, QByteArray& bytes) {
  if (!filename) return InvalidParameter;
  std::string path = StringToUtf8(String(filename));
  std::ifstream in(path, std::ios::binary);
  if (!in) return OutOfMemory;  // GDI+ answers a missing file so
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // A negative tellg (seek failure) or a file larger than kMaxEncoded is refused before the buffer
  // is resized.
  if (size < 0 || size > kMaxEncoded) return OutOfMemory;
  in.seekg(0);
  bytes.resize(qsizetype(size));
  in.read(bytes.data(), size);
  // A short read leaves the stream in a failed state, so a truncated read reports OutOfMemory
  // rather than returning partial bytes.
  return in ? Ok : OutOfMemory;
}

GpStatus ReadStream(IStream* stream, QByteArray& bytes) {
  if (!stream) return InvalidParameter;
  char chunk[65536];
  for (;;) {
    ULONG got = 0;
    // Reads in 64 KiB chunks until a read returns fewer bytes than asked. A negative HRESULT means
    // failure, and nothing read so far is used.
    HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
    if (hr < 0) return OutOfMemory;
    bytes.append(chunk, qsizetype(got));
    // The cap is tested after each append, so at most one chunk beyond kMaxEncoded is ever held.
    if (bytes.size() > kMaxEncoded) return OutOfMemory;
    if (got < sizeof chunk) break;
  }
  return Ok;
}

// Maps only the formats whose memory layout QImage can hold directly. Indexed, grayscale, ARGB1555
// and the 48- and 64-bit formats give Format_Invalid, and callers treat that as having no direct
// layout.
QImage::Format QtFormat(PixelFormat f) {
  switch (f) {
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    // GDI+ 24bpp pixels are stored as B, G, R in memory, which is the byte order of Format_BGR888.
    case PixelFormat24bppRGB: return QImage::Format_BGR888;
    case PixelFormat16bppRGB565: return QImage::Format_RGB16;
    case PixelFormat16bppRGB555: return QImage::Format_RGB555;
    default: return QImage::Format_Invalid;
  }
}

// Accepts only the 14 pixel format constants in kAll. Any other value, including zero, is
// rejected.
bool KnownFormat(PixelFormat f) {
  static constexpr PixelFormat kAll[] = {
      PixelFormat1bppIndexed, PixelFormat4bppIndexed, PixelFormat8bppIndexed, PixelFormat16bppGrayScale,
      PixelFormat16bppRGB555, PixelFormat16bppRGB565, PixelFormat16bppARGB1555, PixelFormat24bppRGB,
      PixelFormat32bppRGB, PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat48bppRGB,
      PixelFormat64bppARGB, PixelFormat64bppPARGB};
  for (PixelFormat k : kAll)
    if (k == f) return true;
  return false;
}

// Wraps an already-built QImage as a new bitmap handle. RawFormat is set to MemoryBMP, which
// GdipGetImageFlags later uses to leave out the real-DPI and read-only flags.
GpStatus NewBitmap(QImage image, PixelFormat format, GpImage** out) {
  if (!out) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  auto b = std::make_unique<GpImage>();
  b->Image = std::move(image);
  b->Format = format;
  b->RawFormat = ImageFormatMemoryBMP;
  // A bitmap made in memory has the screen's resolution.
  b->DpiX = b->DpiY = REAL(gdi_internal::ScreenPixelsPerInch());
  return Hand(std::move(b), out);
}

// Returns a straight (non-premultiplied) ARGB value. Images without alpha report a fully opaque
// alpha byte regardless of what the stored top byte holds.
ARGB PixelOf(const QImage& img, int x, int y) {
  QRgb c = img.pixel(x, y);
  if (img.format() == QImage::Format_ARGB32_Premultiplied) c = qUnpremultiply(c);
  if (!img.hasAlphaChannel()) c |= 0xff000000u;
  return ARGB(c);
}

// Only PNG, JPEG and BMP encoders exist. An unknown CLSID returns FileNotFound before the output
// buffer is opened.
GpStatus Encode(GpImage* img, const CLSID* clsid, const EncoderParameters* params, QByteArray& out) {
  const char* fmt = nullptr;
  if (*clsid == EncoderClsidPNG) fmt = "png";
  else if (*clsid == EncoderClsidJPEG) fmt = "jpeg";
  else if (*clsid == EncoderClsidBMP) fmt = "bmp";
  else return FileNotFound;  // GDI+'s answer for an unknown encoder
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, fmt);
  // Encoder parameters are read only for JPEG, and at most the first 16 entries are scanned. Each
  // EncoderQuality entry with a value sets the quality, clamped to 0–100, and a later entry
  // overrides an earlier one.
  if (params && fmt == std::string_view("jpeg"))
    for (UINT i = 0; i < params->Count && i < 16; ++i)
      if (params->Parameter[i].Guid == EncoderQuality && params->Parameter[i].NumberOfValues >= 1 && params->Parameter[i].Value)
        w.setQuality(int(std::clamp<ULONG>(*static_cast<const ULONG*>(params->Parameter[i].Value), 0, 100)));
  QImage src = img->Image;
  // JPEG and BMP output is flattened to RGB32, so alpha is dropped. Only PNG keeps the stored
  // format.
  if (fmt != std::string_view("png")) src = src.convertToFormat(QImage::Format_RGB32);
  return w.write(src) ? Ok : Win32Error;
}

}  // namespace

void GpImage::SyncToUser() {}

// ---- Loading and creation -------------------------------------------------

GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
  // The output pointer is checked before the file is read, so a null image pointer never costs a
  // file read.
  if (!image) return InvalidParameter;
  QByteArray bytes;
  if (GpStatus s = ReadFile(filename, bytes); s != Ok) return s;
  return Decode(bytes, image);
}
// The ICM variants load exactly as the plain ones do; no colour profile is applied.
GpStatus GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image) { return GdipLoadImageFromFile(filename, image); }
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  if (!image) return InvalidParameter;
  QByteArray bytes;
  if (GpStatus s = ReadStream(stream, bytes); s != Ok) return s;
  return Decode(bytes, image);
}
GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) { return GdipLoadImageFromStream(stream, image); }
GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) { return GdipLoadImageFromFile(filename, bitmap); }
GpStatus GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap) { return GdipLoadImageFromFile(filename, bitmap); }
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) { return GdipLoadImageFromStream(stream, bitmap); }
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) { return GdipLoadImageFromStream(stream, bitmap); }

// Any positive size within SizeAllowed and any known format is accepted. A caller buffer is used
// only for formats that QtFormat maps. Without scan0, the pixels are zero-filled and stored as
// ARGB32 when the format has no direct layout, while Format still reports the requested format.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, Byte* scan0, GpBitmap** bitmap) {
  if (!bitmap || width <= 0 || height <= 0 || !gdi_internal::SizeAllowed(width, height) || !KnownFormat(format))
    return InvalidParameter;
  QImage::Format qf = QtFormat(format);
  if (scan0) {
    if (qf == QImage::Format_Invalid) return NotImplemented;  // caller rows are shared only in the direct formats
    INT minStride = INT(GetPixelFormatSize(format)) * width / 8;
    if (stride < minStride || stride % 4) return InvalidParameter;
    // This QImage constructor uses the caller's memory without copying it, so the buffer must
    // outlive the bitmap, and later writes through the bitmap land in that buffer.
    return NewBitmap(QImage(scan0, width, height, stride, qf), format, bitmap);
  }
  if (stride != 0 && stride < INT(GetPixelFormatSize(format)) * width / 8) return InvalidParameter;
  QImage img(width, height, qf == QImage::Format_Invalid ? QImage::Format_ARGB32 : qf);
  if (img.isNull()) return OutOfMemory;
  // Zero is transparent black in ARGB formats and black in the others.
  img.fill(0);
  return NewBitmap(std::move(img), format, bitmap);
}

GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap) {
  GpGraphics* g = Get(target, TKind::Graphics);
  if (!g) return InvalidParameter;
  // The bitmap is always 32bppPARGB. Only the resolution is taken from the graphics, overwriting
  // the screen DPI that NewBitmap set.
  GpStatus s = GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
  if (s == Ok) (*bitmap)->DpiX = GraphicsDpiX(g), (*bitmap)->DpiY = GraphicsDpiY(g);
  return s;
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, void*, GpBitmap** bitmap) {
  QImage* src = gdi_internal::BitmapImage(hbm);
  if (!src || !bitmap) return InvalidParameter;
  // The GDI bitmap is copied into RGB32, so any alpha it carried is discarded.
  return NewBitmap(src->convertToFormat(QImage::Format_RGB32), PixelFormat32bppRGB, bitmap);
}

GpStatus GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap) {
  const QImage* src = gdi_internal::IconImage(hicon);
  if (!src || !bitmap) return InvalidParameter;
  return NewBitmap(src->convertToFormat(QImage::Format_ARGB32), PixelFormat32bppARGB, bitmap);
}

// Accepts only uncompressed 24- or 32-bit DIBs. A positive biHeight means rows are stored
// bottom-up, and a negative one means top-down.
GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap) {
  if (!info || !bits || !bitmap) return InvalidParameter;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int w = h.biWidth, hh = std::abs(h.biHeight);
  if (w <= 0 || hh <= 0 || !gdi_internal::SizeAllowed(w, hh) || (h.biBitCount != 24 && h.biBitCount != 32) ||
      h.biCompression != BI_RGB)
    return InvalidParameter;
  // DIB rows are padded to 4 bytes. For example, 24 bits at width 10 is 240 bits, which rounds up
  // to 256 bits, giving a stride of 32 bytes.
  int stride = ((w * h.biBitCount + 31) / 32) * 4;
  QImage img(w, hh, QImage::Format_RGB32);
  const Byte* base = static_cast<const Byte*>(bits);
  for (int y = 0; y < hh; ++y) {
    // For bottom-up DIBs, output row y reads source row hh − 1 − y. With hh = 3, output row 0
    // comes from the last stored row, 2.
    const Byte* row = base + std::size_t(h.biHeight > 0 ? hh - 1 - y : y) * std::size_t(stride);
    for (int x = 0; x < w; ++x) {
      const Byte* px = row + x * (h.biBitCount / 8);
      // DIB pixels are stored as B, G, R, so the bytes are read in reverse order. For 32-bit DIBs
      // the fourth byte is ignored.
      img.setPixel(x, y, qRgb(px[2], px[1], px[0]));
    }
  }
  return NewBitmap(std::move(img), h.biBitCount == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB, bitmap);
}

// The named resource is looked up as RT_RCDATA and decoded like a file. A missing or empty
// resource gives InvalidParameter instead of a decode status.
GpStatus GdipCreateBitmapFromResource(HINSTANCE hInstance, const WCHAR* lpBitmapName, GpBitmap** bitmap) {
  if (!lpBitmapName || !bitmap) return InvalidParameter;
  HRSRC res = FindResource(hInstance, String(lpBitmapName), RT_RCDATA);
  if (!res) return InvalidParameter;
  const void* data = LockResource(LoadResource(hInstance, res));
  DWORD size = SizeofResource(hInstance, res);
  if (!data || !size) return InvalidParameter;
  return Decode(QByteArray(static_cast<const char*>(data), qsizetype(size)), bitmap);
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background) {
  GpImage* b = I(bitmap);
  if (!b || !hbmReturn) return InvalidParameter;
  // The bitmap is drawn over a canvas filled with background, so transparent pixels take on that
  // colour.
  QImage out(b->Image.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(ToQColor(background));
  QPainter p(&out);
  p.drawImage(0, 0, b->Image);
  p.end();
  auto bmp = gdi_internal::NewBitmap(std::move(out), 32, true);
  *hbmReturn = bmp.get();
  return Ok;
}

GpStatus GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hbmReturn) {
  GpImage* b = I(bitmap);
  if (!b || !hbmReturn) return InvalidParameter;
  *hbmReturn = gdi_internal::NewIcon(b->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return *hbmReturn ? Ok : OutOfMemory;
}

GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage) {
  GpImage* i = I(image);
  if (!i || !cloneImage) return InvalidParameter;
  auto c = std::make_unique<GpImage>();
  // copy() gives the clone its own pixel storage, so drawing on one image never changes the other.
  c->Image = i->Image.copy();
  c->Format = i->Format;
  c->RawFormat = i->RawFormat;
  c->DpiX = i->DpiX;
  c->DpiY = i->DpiY;
  c->Frames = i->Frames;
  c->ActiveFrame = i->ActiveFrame;
  c->Properties = i->Properties;
  c->PropertyValues = i->PropertyValues;
  // Copied PropertyItems still point at the source image's PropertyValues, so each value pointer
  // is redirected to the clone's own copy.
  for (std::size_t k = 0; k < c->Properties.size(); ++k) c->Properties[k].value = c->PropertyValues[k].data();
  return Hand(std::move(c), cloneImage);
}

GpStatus GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format, GpBitmap* srcBitmap,
                             GpBitmap** dstBitmap) {
  GpImage* s = I(srcBitmap);
  if (!s || !dstBitmap || !KnownFormat(format)) return InvalidParameter;
  // toRect rounds the real rectangle to integers. The rectangle must then be non-empty and lie
  // entirely inside the source, otherwise the call returns InvalidParameter.
  QRect r = QRectF(x, y, width, height).toRect();
  if (r.width() <= 0 || r.height() <= 0 || !s->Image.rect().contains(r)) return InvalidParameter;
  QImage part = s->Image.copy(r);
  QImage::Format qf = QtFormat(format);
  // Formats without a direct layout keep the source's storage format, while Format still reports
  // the requested one.
  if (qf != QImage::Format_Invalid) part = part.convertToFormat(qf);
  GpStatus st = NewBitmap(std::move(part), format, dstBitmap);
  // The copy keeps the source's resolution rather than the screen DPI that NewBitmap sets.
  if (st == Ok) (*dstBitmap)->DpiX = s->DpiX, (*dstBitmap)->DpiY = s->DpiY;
  return st;
}

GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* srcBitmap,
                              GpBitmap** dstBitmap) {
  return GdipCloneBitmapArea(REAL(x), REAL(y), REAL(width), REAL(height), format, srcBitmap, dstBitmap);
}

GpStatus GdipDisposeImage(GpImage* image) {
  GpImage* i = I(image);
  if (!i) return InvalidParameter;
  // An image still registered with users, or locked by LockBits, cannot be deleted and reports
  // ObjectBusy.
  if (!i->Users.empty() || i->Locked) return ObjectBusy;
  return Delete(image, TKind::Image);
}

// ---- Saving ---------------------------------------------------------------

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams) {
  GpImage* i = I(image);
  if (!i || !filename || !clsidEncoder) return InvalidParameter;
  // Called before Encode reads Image, in the same order as the save-to-stream path below.
  QuiesceImage(i);
  QByteArray bytes;
  if (GpStatus s = Encode(i, clsidEncoder, encoderParams, bytes); s != Ok) return s;
  // The file is created or truncated only after encoding succeeds, so a failed encode leaves an
  // existing file untouched.
  std::ofstream out(StringToUtf8(String(filename)), std::ios::binary | std::ios::trunc);
  if (!out) return Win32Error;
  out.write(bytes.constData(), bytes.size());
  return out ? Ok : Win32Error;
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                               const EncoderParameters* encoderParams) {
  GpImage* i = I(image);
  if (!i || !stream || !clsidEncoder) return InvalidParameter;
  QuiesceImage(i);
  QByteArray bytes;
  if (GpStatus s = Encode(i, clsidEncoder, encoderParams, bytes); s != Ok) return s;
  ULONG written = 0;
  // A short write counts as failure just like a negative HRESULT.
  if (stream->Write(bytes.constData(), ULONG(bytes.size()), &written) < 0 || written != ULONG(bytes.size())) return Win32Error;
  return Ok;
}

// Multi-frame saving is not supported. Valid images get NotImplemented, and invalid handles get
// InvalidParameter.
GpStatus GdipSaveAdd(GpImage* image, const EncoderParameters*) { return I(image) ? NotImplemented : InvalidParameter; }
GpStatus GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters*) {
  return I(image) && I(newImage) ? NotImplemented : InvalidParameter;
}

GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* clsidEncoder, UINT* size) {
  if (!I(image) || !clsidEncoder || !size) return InvalidParameter;
  if (*clsidEncoder == EncoderClsidJPEG) *size = UINT(sizeof(EncoderParameters) + 2 * sizeof(ULONG));
  else if (*clsidEncoder == EncoderClsidPNG || *clsidEncoder == EncoderClsidBMP) return NotImplemented;
  else return FileNotFound;
  return Ok;
}

GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* clsidEncoder, UINT size, EncoderParameters* buffer) {
  UINT need = 0;
  // Reuses the size query, so an unknown or unsupported encoder returns the same status here.
  if (GpStatus s = GdipGetEncoderParameterListSize(image, clsidEncoder, &need); s != Ok) return s;
  if (!buffer) return InvalidParameter;
  if (size < need) return InsufficientBuffer;
  // The quality range, 0 to 100, is stored in the caller's buffer immediately after the header,
  // and Value points at it. The result therefore stays valid only as long as that buffer does.
  auto* range = reinterpret_cast<ULONG*>(reinterpret_cast<Byte*>(buffer) + sizeof(EncoderParameters));
  range[0] = 0;
  range[1] = 100;
  buffer->Count = 1;
  buffer->Parameter[0].Guid = EncoderQuality;
  buffer->Parameter[0].NumberOfValues = 1;
  buffer->Parameter[0].Type = 6;  // a range of longs
  buffer->Parameter[0].Value = range;
  return Ok;
}

// ---- Queries --------------------------------------------------------------

GpStatus GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit) {
  GpImage* i = I(image);
  if (!i || !srcRect || !srcUnit) return InvalidParameter;
  *srcRect = {0, 0, REAL(i->Image.width()), REAL(i->Image.height())};
  *srcUnit = UnitPixel;
  return Ok;
}
GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  GpImage* i = I(image);
  if (!i || !width || !height) return InvalidParameter;
  *width = REAL(i->Image.width());
  *height = REAL(i->Image.height());
  return Ok;
}
GpStatus GdipGetImageType(GpImage* image, GpImageType* type) {
  if (!I(image) || !type) return InvalidParameter;
  *type = ImageTypeBitmap;
  return Ok;
}
GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  GpImage* i = I(image);
  if (!i || !width) return InvalidParameter;
  *width = UINT(i->Image.width());
  return Ok;
}
GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  GpImage* i = I(image);
  if (!i || !height) return InvalidParameter;
  *height = UINT(i->Image.height());
  return Ok;
}
GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
  GpImage* i = I(image);
  if (!i || !resolution) return InvalidParameter;
  *resolution = i->DpiX;
  return Ok;
}
GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
  GpImage* i = I(image);
  if (!i || !resolution) return InvalidParameter;
  *resolution = i->DpiY;
  return Ok;
}
GpStatus GdipGetImageFlags(GpImage* image, UINT* flags) {
  GpImage* i = I(image);
  if (!i || !flags) return InvalidParameter;
  UINT f = ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize;
  if (i->Format & PixelFormatAlpha) f |= ImageFlagsHasAlpha;
  // Decoded images report real DPI and read-only. Bitmaps created in memory (RawFormat MemoryBMP)
  // report neither.
  if (i->RawFormat != ImageFormatMemoryBMP) f |= ImageFlagsHasRealDPI | ImageFlagsReadOnly;
  *flags = f;
  return Ok;
}
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  GpImage* i = I(image);
  if (!i || !format) return InvalidParameter;
  *format = i->RawFormat;
  return Ok;
}
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  GpImage* i = I(image);
  if (!i || !format) return InvalidParameter;
  *format = i->Format;
  return Ok;
}
GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage,
                               GetThumbnailImageAbort callback, void* callbackData) {
  GpImage* i = I(image);
  if (!i || !thumbImage) return InvalidParameter;
  // The abort callback is called once, before any work, and is not polled during scaling.
  if (callback && callback(callbackData)) return Aborted;
  // Both sizes zero means the default 120 × 120. A single zero, or either side above 16384, is
  // rejected.
  if (thumbWidth == 0 && thumbHeight == 0) thumbWidth = thumbHeight = 120;
  if (thumbWidth == 0 || thumbHeight == 0 || thumbWidth > 16384 || thumbHeight > 16384) return InvalidParameter;
  // Scaling is done in premultiplied form so that smooth filtering does not mix the colour of
  // transparent pixels into their neighbours. The result is always ARGB32, and the aspect ratio is
  // ignored.
  QImage t = i->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 .scaled(int(thumbWidth), int(thumbHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .convertToFormat(QImage::Format_ARGB32);
  return NewBitmap(std::move(t), PixelFormat32bppARGB, thumbImage);
}

GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
  if (!I(image) || !count) return InvalidParameter;
  *count = 1;
  return Ok;
}
GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
  GpImage* i = I(image);
  if (!i || !dimensionIDs || count < 1) return InvalidParameter;
  dimensionIDs[0] = i->RawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
  return Ok;
}
GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
  GpImage* i = I(image);
  if (!i || !dimensionID || !count) return InvalidParameter;
  GUID own = i->RawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
  if (!(*dimensionID == own)) return InvalidParameter;
  *count = UINT(std::max<std::size_t>(1, i->Frames.size()));
  return Ok;
}
GpStatus GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex) {
  GpImage* i = I(image);
  UINT n = 0;
  // The frame count call also validates the handle and dimension, so i is known to be non-null
  // after it succeeds.
  if (GpStatus s = GdipImageGetFrameCount(image, dimensionID, &n); s != Ok) return s;
  if (frameIndex >= n) return InvalidParameter;
  // Single-frame images have no Frames to switch between; only index 0 passes and is recorded.
  if (!i->Frames.empty()) {
    QuiesceImage(i);
    // Image is switched to the stored frame, so pixel edits to the previous active frame are lost
    // only if they were made to Image itself.
    i->Image = i->Frames[frameIndex];
  }
  i->ActiveFrame = frameIndex;
  return Ok;
}
GpStatus GdipImageRotateFlip(GpImage* image, GpRotateFlipType rfType) {
  GpImage* i = I(image);
  // Accepts the eight GDI+ rotate/flip values, 0 through 7.
  if (!i || rfType < RotateNoneFlipNone || rfType > Rotate270FlipX) return InvalidParameter;
  if (i->Locked) return WrongState;
  QuiesceImage(i);
  // The low two bits give the number of quarter turns and bit 4 requests a horizontal mirror. For
  // example, Rotate90FlipX (5) rotates 90 degrees and then mirrors.
  int quarter = rfType & 3;
  QImage img = i->Image;
  if (quarter) img = img.transformed(QTransform().rotate(90.0 * quarter));
  if (rfType & 4) img = img.mirrored(true, false);
  i->Image = Storage(img.format() == i->Image.format() ? img : img);
  // The rotated image has new storage, so any caller buffer recorded in UserScan0 no longer backs
  // the pixels.
  i->UserScan0 = nullptr;
  return Ok;
}

// Palettes: indexed images keep their source colours; others have none.
GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size) {
  GpImage* i = I(image);
  if (!i || !size) return InvalidParameter;
  // Indexed formats have 2 to the power of bits-per-pixel entries, for example 256 for 8bpp.
  // ColorPalette already contains one entry, so one ARGB is subtracted before adding n.
  std::size_t n = i->Format & PixelFormatIndexed ? std::size_t(1) << GetPixelFormatSize(i->Format) : 0;
  *size = INT(sizeof(ColorPalette) - sizeof(ARGB) + n * sizeof(ARGB));
  // Non-indexed images report a palette of just the bare structure.
  if (n == 0) *size = INT(sizeof(ColorPalette));
  return Ok;
}
GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
  GpImage* i = I(image);
  INT need = 0;
  if (!i || !palette || GdipGetImagePaletteSize(image, &need) != Ok) return InvalidParameter;
  if (size < need) return InvalidParameter;
  palette->Flags = 0;
  palette->Count = 0;
  if (i->Format & PixelFormatIndexed) {
    UINT n = 1u << GetPixelFormatSize(i->Format);
    palette->Count = n;
    // Two-entry palettes are black then white. Larger ones give entry k all three channels equal
    // to k with full alpha.
    for (UINT k = 0; k < n; ++k) palette->Entries[k] = n == 2 ? (k ? 0xffffffff : 0xff000000) : 0xff000000 | (k * 0x010101u);
  }
  return Ok;
}
GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
  GpImage* i = I(image);
  // Counts above 256 are rejected; otherwise the call returns Ok without storing the palette.
  if (!i || !palette || palette->Count > 256) return InvalidParameter;
  return Ok;
}

// ---- Properties -----------------------------------------------------------

GpStatus GdipGetPropertyCount(GpImage* image, UINT* numOfProperty) {
  GpImage* i = I(image);
  if (!i || !numOfProperty) return InvalidParameter;
  *numOfProperty = UINT(i->Properties.size());
  return Ok;
}
GpStatus GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list) {
  GpImage* i = I(image);
  // numOfProperty must equal the exact current count, so the caller has to size list from
  // GdipGetPropertyCount.
  if (!i || !list || numOfProperty != i->Properties.size()) return InvalidParameter;
  for (std::size_t k = 0; k < i->Properties.size(); ++k) list[k] = i->Properties[k].id;
  return Ok;
}
GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
  GpImage* i = I(image);
  if (!i || !size) return InvalidParameter;
  for (const PropertyItem& p : i->Properties)
    if (p.id == propId) {
      *size = UINT(sizeof(PropertyItem) + p.length);
      return Ok;
    }
  return PropertyNotFound;
}
GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer) {
  GpImage* i = I(image);
  if (!i || !buffer) return InvalidParameter;
  for (const PropertyItem& p : i->Properties)
    if (p.id == propId) {
      // The buffer size must match exactly, not merely be large enough.
      if (propSize != sizeof(PropertyItem) + p.length) return InvalidParameter;
      *buffer = p;
      // The value is copied directly after the header in the caller's buffer, so the returned
      // pointer stays valid only while that buffer does.
      buffer->value = reinterpret_cast<Byte*>(buffer) + sizeof(PropertyItem);
      if (p.length) std::memcpy(buffer->value, p.value, p.length);
      return Ok;
    }
  return PropertyNotFound;
}
GpStatus GdipGetPropertySize(GpImage* image, UINT* totalBufferSize, UINT* numProperties) {
  GpImage* i = I(image);
  if (!i || !totalBufferSize || !numProperties) return InvalidParameter;
  UINT total = 0;
  // Each item adds its header and value length; GdipGetAllPropertyItems uses the same total.
  for (const PropertyItem& p : i->Properties) total += UINT(sizeof(PropertyItem) + p.length);
  *totalBufferSize = total;
  *numProperties = UINT(i->Properties.size());
  return Ok;
}
GpStatus GdipGetAllPropertyItems(GpImage* image, UINT totalBufferSize, UINT numProperties, PropertyItem* allItems) {
  GpImage* i = I(image);
  UINT total = 0, n = 0;
  if (!i || !allItems || GdipGetPropertySize(image, &total, &n) != Ok) return InvalidParameter;
  if (totalBufferSize != total || numProperties != n) return InvalidParameter;
  // The layout is all n headers first, then every value packed in the same order. Each header's
  // value pointer refers into this tail.
  Byte* data = reinterpret_cast<Byte*>(allItems + n);
  for (UINT k = 0; k < n; ++k) {
    allItems[k] = i->Properties[k];
    allItems[k].value = data;
    if (i->Properties[k].length) std::memcpy(data, i->Properties[k].value, i->Properties[k].length);
    data += i->Properties[k].length;
  }
  return Ok;
}
GpStatus GdipRemovePropertyItem(GpImage* image, PROPID propId) {
  GpImage* i = I(image);
  if (!i) return InvalidParameter;
  for (std::size_t k = 0; k < i->Properties.size(); ++k)
    if (i->Properties[k].id == propId) {
      // Properties and PropertyValues are parallel vectors, so both are erased at the same index
      // to keep entry k matched to its bytes.
      i->Properties.erase(i->Properties.begin() + std::ptrdiff_t(k));
      i->PropertyValues.erase(i->PropertyValues.begin() + std::ptrdiff_t(k));
      return Ok;
    }
  return PropertyNotFound;
}
GpStatus GdipSetPropertyItem(GpImage* image, const PropertyItem* item) {
  GpImage* i = I(image);
  // A non-zero length needs a value pointer. Values longer than 1 << 24 bytes, which is 16 MiB,
  // are refused.
  if (!i || !item || (item->length && !item->value) || item->length > (1u << 24)) return InvalidParameter;
  // Setting an existing id replaces it. The old entry is removed and the new one is appended at
  // the end, so the id list order changes.
  GdipRemovePropertyItem(image, item->id);
  const Byte* v = static_cast<const Byte*>(item->value);
  i->PropertyValues.emplace_back(v, v + item->length);
  PropertyItem p = *item;
  i->Properties.push_back(p);
  // Every value pointer is re-pointed to its matching PropertyValues buffer after the append.
  for (std::size_t k = 0; k < i->Properties.size(); ++k) i->Properties[k].value = i->PropertyValues[k].data();
  return Ok;
}

// ---- Pixels and locking ---------------------------------------------------

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  GpImage* b = I(bitmap);
  if (!b || !color) return InvalidParameter;
  // Coordinates are checked before the lock state, so an out-of-range point reports
  // InvalidParameter even on a locked bitmap.
  if (x < 0 || y < 0 || x >= b->Image.width() || y >= b->Image.height()) return InvalidParameter;
  if (b->Locked) return WrongState;
  *color = PixelOf(b->Image, x, y);
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
  GpImage* b = I(bitmap);
  if (!b || x < 0 || y < 0 || x >= b->Image.width() || y >= b->Image.height()) return InvalidParameter;
  // Indexed bitmaps cannot be written pixel by pixel.
  if (b->Format & PixelFormatIndexed) return InvalidParameter;
  if (b->Locked) return WrongState;
  QRgb c = QRgb(color);
  // color is straight ARGB; premultiplied storage needs it premultiplied before it is stored.
  if (b->Image.format() == QImage::Format_ARGB32_Premultiplied) c = qPremultiply(c);
  b->Image.setPixel(x, y, c);
  return Ok;
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
  GpImage* b = I(bitmap);
  // The !(x > 0) form also rejects NaN. Resolutions above one million are refused.
  if (!b || !(xdpi > 0) || !(ydpi > 0) || xdpi > 1e6f || ydpi > 1e6f) return InvalidParameter;
  b->DpiX = xdpi;
  b->DpiY = ydpi;
  return Ok;
}

// Only one lock may be held at a time. While Locked is set, GetPixel, SetPixel, RotateFlip,
// Dispose and another LockBits are refused. GdipBitmapUnlockBits must be called with the same
// BitmapData to write changes back.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  GpImage* b = I(bitmap);
  if (!b || !data || !(flags & (ImageLockModeRead | ImageLockModeWrite))) return InvalidParameter;
  if (b->Locked) return WrongState;
  QRect r = rect ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : b->Image.rect();
  if (r.width() <= 0 || r.height() <= 0 || !b->Image.rect().contains(r)) return InvalidParameter;
  QImage::Format qf = QtFormat(format);
  // Lock formats must map to a QImage layout and have at least 24 bits, so indexed and 16-bit
  // requests give NotImplemented.
  if (qf == QImage::Format_Invalid || GetPixelFormatSize(format) < 24) return NotImplemented;
  QuiesceImage(b);
  // Rows are padded to 4 bytes. For example, width 10 at 24bpp gives ((240 + 31) / 32) × 4 = 32
  // bytes.
  INT stride = INT(((r.width() * INT(GetPixelFormatSize(format)) + 31) / 32) * 4);
  Byte* target;
  // With ImageLockModeUserInputBuf, the caller's Scan0 and Stride are used as given, provided the
  // stride is at least the padded width.
  if (flags & ImageLockModeUserInputBuf) {
    if (!data->Scan0 || data->Stride < stride) return InvalidParameter;
    target = static_cast<Byte*>(data->Scan0);
    stride = data->Stride;
  } else {
    // The internal buffer is zeroed, so a write-only lock hands out zeros rather than the current
    // pixels.
    b->LockBuffer.assign(std::size_t(stride) * std::size_t(r.height()), 0);
    target = b->LockBuffer.data();
  }
  if (flags & ImageLockModeRead) {
    QImage part = b->Image.copy(r).convertToFormat(qf);
    for (int y = 0; y < r.height(); ++y)
      std::memcpy(target + std::size_t(y) * std::size_t(stride), part.constScanLine(y), std::size_t(part.bytesPerLine()));
  }
  b->Locked = true;
  b->LockRect = r;
  b->LockFlags = flags;
  b->LockFormat = format;
  data->Width = UINT(r.width());
  data->Height = UINT(r.height());
  data->Stride = stride;
  data->PixelFormat_ = format;
  data->Scan0 = target;
  return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  GpImage* b = I(bitmap);
  if (!b || !data) return InvalidParameter;
  if (!b->Locked) return WrongState;
  if (b->LockFlags & ImageLockModeWrite) {
    // Scan0 and Stride are taken from the data passed in, not from the image, so the caller must
    // pass back the BitmapData filled by LockBits.
    QImage part(static_cast<const uchar*>(data->Scan0), b->LockRect.width(), b->LockRect.height(), data->Stride,
                QtFormat(b->LockFormat));
    QImage conv = part.convertToFormat(b->Image.format());
    for (int y = 0; y < conv.height(); ++y)
      std::memcpy(b->Image.scanLine(b->LockRect.y() + y) + std::size_t(b->LockRect.x()) * std::size_t(b->Image.depth() / 8),
                  conv.constScanLine(y), std::size_t(conv.width()) * std::size_t(conv.depth() / 8));
  }
  b->Locked = false;
  // The internal buffer is released on every unlock, including read-only ones.
  b->LockBuffer.clear();
  b->LockBuffer.shrink_to_fit();
  return Ok;
}

// ---- Cached bitmaps -------------------------------------------------------

GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics, GpCachedBitmap** cachedBitmap) {
  GpImage* b = I(bitmap);
  if (!b || !Alive(graphics, TKind::Graphics) || !cachedBitmap) return InvalidParameter;
  auto c = std::make_unique<GpCachedBitmap>();
  // The cached bitmap keeps its own premultiplied image taken now. Later changes to the source
  // bitmap are not reflected in it.
  c->Image = b->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return Hand(std::move(c), cachedBitmap);
}

GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap) { return Delete(cachedBitmap, TKind::CachedBitmap); }

// ---- Image attributes -----------------------------------------------------

const GpImageAttributes::TAdjust& GpImageAttributes::For(GpColorAdjustType type) const {
  // A type-specific entry is used only once something has set it. Otherwise the Default entry
  // applies, and out-of-range types also fall back to Default.
  if (type > ColorAdjustTypeDefault && type < ColorAdjustTypeCount && Adjust[type].Set) return Adjust[type];
  return Adjust[ColorAdjustTypeDefault];
}

// Adjustments run in a fixed order: remap, colour key, colour matrix, gamma, threshold, output
// channel. Each stage sees the result of the one before. NoOp on the chosen entry returns the
// colour untouched.
ARGB GpImageAttributes::Apply(ARGB c, GpColorAdjustType type) const {
  const TAdjust& a = For(type);
  if (a.NoOp) return c;
  if (a.HasRemap)
    for (const ColorMap& m : a.Remap)
      if (m.oldColor == c) {
        c = m.newColor;
        break;
      }
  auto ch = [](ARGB v, int s) { return int((v >> s) & 0xff); };
  if (a.HasKey) {
    bool in = true;
    // The key test compares red, green and blue only, with alpha ignored. A colour inside the
    // range on all three becomes 0, which is transparent black, and skips the later stages.
    for (int s : {16, 8, 0}) in = in && ch(c, s) >= ch(a.KeyLow, s) && ch(c, s) <= ch(a.KeyHigh, s);
    if (in) return 0;
  }
  // v holds red, green, blue and alpha in the range 0 to 1, which is the row-vector order the
  // matrix expects.
  double v[4] = {ch(c, 16) / 255.0, ch(c, 8) / 255.0, ch(c, 0) / 255.0, ch(c, 24) / 255.0};
  if (a.HasMatrix) {
    bool gray = v[0] == v[1] && v[1] == v[2];
    // A gray pixel (equal red, green and blue) skips the matrix under SkipGrays, and uses the gray
    // matrix under AltGray.
    if (!(gray && a.MatrixFlags == ColorMatrixFlagsSkipGrays)) {
      const ColorMatrix& m = gray && a.MatrixFlags == ColorMatrixFlagsAltGray ? a.Gray : a.Matrix;
      double out[4];
      for (int j = 0; j < 4; ++j) {
        // Row 4 of the 5 × 5 matrix supplies the constant offset, added to the sum of v[i] ×
        // m[i][j]. For example, an identity matrix with m[4][3] = −0.5 halves an opaque alpha to
        // 0.5.
        out[j] = m.m[4][j];
        for (int i = 0; i < 4; ++i) out[j] += v[i] * m.m[i][j];
      }
      for (int j = 0; j < 4; ++j) v[j] = std::clamp(out[j], 0.0, 1.0);
    }
  }
  if (a.HasGamma && a.Gamma > 0)
    for (int j = 0; j < 3; ++j) v[j] = std::pow(v[j], double(a.Gamma));
  if (a.HasThreshold)
    for (int j = 0; j < 3; ++j) v[j] = v[j] > a.Threshold ? 1.0 : 0.0;
  if (a.HasChannel) {
    // Converts to CMYK and outputs one channel as gray, inverted. For example, (255, 128, 0) gives
    // K = 0, C = 0, M ≈ 0.498, Y = 1, so the M channel yields 1 − 0.498 ≈ 0.502, which is gray
    // 128.
    double k = 1 - std::max({v[0], v[1], v[2]});
    double cmyk[4] = {0, 0, 0, k};
    // Pure black has K = 1, and C, M and Y stay 0, which avoids dividing by 1 − K = 0.
    if (k < 1)
      for (int j = 0; j < 3; ++j) cmyk[j] = (1 - v[j] - k) / (1 - k);
    double g = 1 - cmyk[std::clamp(int(a.Channel), 0, 3)];
    v[0] = v[1] = v[2] = g;
  }
  auto b = [](double x) { return ARGB(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  return (b(v[3]) << 24) | (b(v[0]) << 16) | (b(v[1]) << 8) | b(v[2]);
}

QImage GpImageAttributes::Apply(const QImage& img, GpColorAdjustType type) const {
  const TAdjust& a = For(type);
  // When the entry has NoOp set or enables nothing, the input image is returned as it is, without
  // conversion.
  if (a.NoOp || (!a.HasRemap && !a.HasKey && !a.HasMatrix && !a.HasGamma && !a.HasThreshold && !a.HasChannel)) return img;
  // Each pixel is processed as straight ARGB32, so premultiplied input is unpremultiplied by the
  // conversion before the per-colour Apply runs.
  QImage out = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) row[x] = QRgb(Apply(ARGB(row[x]), type));
  }
  return out;
}

namespace {
GpImageAttributes* IA(const GpImageAttributes* a) { return Get(a, TKind::ImageAttributes); }
// Accepts Default through the last type below ColorAdjustTypeCount.
bool ValidType(GpColorAdjustType t) { return t >= ColorAdjustTypeDefault && t < ColorAdjustTypeCount; }
template <class F>
GpStatus Adjust(GpImageAttributes* imageattr, GpColorAdjustType type, F f) {
  GpImageAttributes* a = IA(imageattr);
  if (!a || !ValidType(type)) return InvalidParameter;
  auto& adj = a->Adjust[type];
  // The first setting for a specific type starts from a fresh TAdjust, and Set makes it override
  // the Default entry in For. From then on that type uses none of the Default settings.
  if (!adj.Set && type != ColorAdjustTypeDefault) {
    adj = GpImageAttributes::TAdjust();
    adj.Set = true;
  }
  adj.Set = true;
  return f(adj);
}
}  // namespace

GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr) {
  if (!imageattr) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  return Hand(std::make_unique<GpImageAttributes>(), imageattr);
}
GpStatus GdipCloneImageAttributes(const GpImageAttributes* imageattr, GpImageAttributes** cloneImageattr) {
  GpImageAttributes* a = IA(imageattr);
  if (!a || !cloneImageattr) return InvalidParameter;
  auto c = std::make_unique<GpImageAttributes>();
  c->Adjust = a->Adjust;
  c->Wrap = a->Wrap;
  c->WrapColor = a->WrapColor;
  return Hand(std::move(c), cloneImageattr);
}
GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr) { return Delete(imageattr, TKind::ImageAttributes); }
GpStatus GdipSetImageAttributesToIdentity(GpImageAttributes* imageattr, GpColorAdjustType type) {
  // Identity only turns the colour matrix off. Gamma, keys and the other settings stay.
  return Adjust(imageattr, type, [](auto& a) {
    a.HasMatrix = false;
    return Ok;
  });
}
GpStatus GdipResetImageAttributes(GpImageAttributes* imageattr, GpColorAdjustType type) {
  GpImageAttributes* a = IA(imageattr);
  if (!a || !ValidType(type)) return InvalidParameter;
  // The whole entry for the type is replaced with a default-constructed TAdjust.
  a->Adjust[type] = GpImageAttributes::TAdjust();
  return Ok;
}
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag,
                                           const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                           GpColorMatrixFlags flags) {
  if (enableFlag && !colorMatrix) return InvalidParameter;
  // AltGray needs a gray matrix when enabling. Out-of-range flag values are rejected even when
  // disabling.
  if (flags < ColorMatrixFlagsDefault || flags > ColorMatrixFlagsAltGray || (flags == ColorMatrixFlagsAltGray && enableFlag && !grayMatrix))
    return InvalidParameter;
  return Adjust(imageattr, type, [&](auto& a) {
    // Disabling keeps the last matrices and only clears HasMatrix.
    a.HasMatrix = enableFlag != 0;
    if (enableFlag) {
      a.Matrix = *colorMatrix;
      if (grayMatrix) a.Gray = *grayMatrix;
      a.MatrixFlags = flags;
    }
    return Ok;
  });
}
GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag, REAL threshold) {
  return Adjust(imageattr, type, [&](auto& a) {
    a.HasThreshold = enableFlag != 0;
    // The threshold value is stored even when disabling; only HasThreshold decides whether it
    // applies.
    a.Threshold = threshold;
    return Ok;
  });
}
GpStatus GdipSetImageAttributesGamma(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag, REAL gamma) {
  // The !(gamma > 0) form also rejects NaN and zero when enabling. Disabling accepts any value.
  if (enableFlag && !(gamma > 0)) return InvalidParameter;
  return Adjust(imageattr, type, [&](auto& a) {
    a.HasGamma = enableFlag != 0;
    a.Gamma = gamma;
    return Ok;
  });
}
GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag) {
  return Adjust(imageattr, type, [&](auto& a) {
    a.NoOp = enableFlag != 0;
    return Ok;
  });
}
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag,
                                         ARGB colorLow, ARGB colorHigh) {
  return Adjust(imageattr, type, [&](auto& a) {
    a.HasKey = enableFlag != 0;
    a.KeyLow = colorLow;
    a.KeyHigh = colorHigh;
    return Ok;
  });
}
GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag,
                                             GpColorChannelFlags channelFlags) {
  // Only C, M, Y and K are valid channels, and they index the cmyk array in Apply.
  if (enableFlag && (channelFlags < ColorChannelFlagsC || channelFlags > ColorChannelFlagsK)) return InvalidParameter;
  return Adjust(imageattr, type, [&](auto& a) {
    a.HasChannel = enableFlag != 0;
    a.Channel = channelFlags;
    return Ok;
  });
}
GpStatus GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* imageattr, GpColorAdjustType type,
                                                         BOOL enableFlag, const WCHAR* colorProfileFilename) {
  GpImageAttributes* a = IA(imageattr);
  if (!a || !ValidType(type) || (enableFlag && !colorProfileFilename)) return InvalidParameter;
  // Colour profiles are not supported. Enabling one returns ProfileNotFound, while disabling
  // succeeds and changes nothing.
  return enableFlag ? ProfileNotFound : Ok;
}
GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, GpColorAdjustType type, BOOL enableFlag,
                                          UINT mapSize, const ColorMap* map) {
  // An enabled table needs 1 to 1 << 20 entries. Disabling also clears the stored table.
  if (enableFlag && (!map || mapSize == 0 || mapSize > (1u << 20))) return InvalidParameter;
  return Adjust(imageattr, type, [&](auto& a) {
    a.HasRemap = enableFlag != 0;
    if (enableFlag) a.Remap.assign(map, map + mapSize);
    else a.Remap.clear();
    return Ok;
  });
}
// The trailing BOOL is ignored. The wrap mode and colour are stored for the whole object, not per
// adjust type.
GpStatus GdipSetImageAttributesWrapMode(GpImageAttributes* imageAttr, GpWrapMode wrap, ARGB argb, BOOL) {
  GpImageAttributes* a = IA(imageAttr);
  if (!a || !ValidWrapMode(wrap)) return InvalidParameter;
  a->Wrap = wrap;
  a->WrapColor = argb;
  return Ok;
}
GpStatus GdipGetImageAttributesAdjustedPalette(GpImageAttributes* imageAttr, ColorPalette* colorPalette,
                                               GpColorAdjustType colorAdjustType) {
  GpImageAttributes* a = IA(imageAttr);
  // Default is below ColorAdjustTypeBitmap, so it is rejected here even though other calls accept
  // it.
  if (!a || !colorPalette || colorPalette->Count == 0 || colorAdjustType < ColorAdjustTypeBitmap ||
      colorAdjustType >= ColorAdjustTypeCount)
    return InvalidParameter;
  // Entries are adjusted in place, at most 256 of them even if Count is larger.
  for (UINT i = 0; i < colorPalette->Count && i < 256; ++i)
    colorPalette->Entries[i] = a->Apply(colorPalette->Entries[i], colorAdjustType);
  return Ok;
}
