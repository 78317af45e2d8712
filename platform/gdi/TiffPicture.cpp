#include "platform/gdi/TiffPicture.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/PictureLimits.h"
#include "platform/win/SharedLibrary.h"

namespace tiff_picture {
namespace {

// The TIFF library, opened by the first TIFF picture rather than linked: it
// and the libraries it brings (WebP, LERC, JBIG, ...) cost every start its
// loading and memory, and few runs read a TIFF.
struct TTiffApi {
  decltype(&::TIFFSetErrorHandler) TIFFSetErrorHandler = nullptr;
  decltype(&::TIFFSetWarningHandler) TIFFSetWarningHandler = nullptr;
  decltype(&::TIFFIsTiled) TIFFIsTiled = nullptr;
  decltype(&::TIFFNumberOfTiles) TIFFNumberOfTiles = nullptr;
  decltype(&::TIFFNumberOfStrips) TIFFNumberOfStrips = nullptr;
  decltype(&::TIFFGetStrileOffsetWithErr) TIFFGetStrileOffsetWithErr = nullptr;
  decltype(&::TIFFGetStrileByteCountWithErr) TIFFGetStrileByteCountWithErr = nullptr;
  decltype(&::TIFFGetFieldDefaulted) TIFFGetFieldDefaulted = nullptr;
  decltype(&::TIFFGetField) TIFFGetField = nullptr;
  decltype(&::TIFFOpenOptionsAlloc) TIFFOpenOptionsAlloc = nullptr;
  decltype(&::TIFFOpenOptionsFree) TIFFOpenOptionsFree = nullptr;
  decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) TIFFOpenOptionsSetMaxSingleMemAlloc = nullptr;
  decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) TIFFOpenOptionsSetErrorHandlerExtR = nullptr;
  decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) TIFFOpenOptionsSetWarningHandlerExtR = nullptr;
  decltype(&::TIFFClientOpenExt) TIFFClientOpenExt = nullptr;
  decltype(&::TIFFClose) TIFFClose = nullptr;
  decltype(&::TIFFRGBAImageOK) TIFFRGBAImageOK = nullptr;
  decltype(&::TIFFReadRGBAImageOriented) TIFFReadRGBAImageOriented = nullptr;
};

TTiffApi gTiff;

// True once the library and every function are there; a missing library is
// written to the standard error once, and TIFF pictures then read as damaged.
bool EnsureTiff() {
  // Never unloaded: a picture may be decoded on any thread until the end.
  static auto* library =
      new TSharedLibrary("the TIFF library libtiff", {RYX_LIBTIFF_SONAME, "libtiff.so.6", "libtiff.so.5"});
  const bool ok = library->Load([](TSharedLibrary& l) {
    l.Bind(gTiff.TIFFSetErrorHandler, "TIFFSetErrorHandler");
    l.Bind(gTiff.TIFFSetWarningHandler, "TIFFSetWarningHandler");
    l.Bind(gTiff.TIFFIsTiled, "TIFFIsTiled");
    l.Bind(gTiff.TIFFNumberOfTiles, "TIFFNumberOfTiles");
    l.Bind(gTiff.TIFFNumberOfStrips, "TIFFNumberOfStrips");
    l.Bind(gTiff.TIFFGetStrileOffsetWithErr, "TIFFGetStrileOffsetWithErr");
    l.Bind(gTiff.TIFFGetStrileByteCountWithErr, "TIFFGetStrileByteCountWithErr");
    l.Bind(gTiff.TIFFGetFieldDefaulted, "TIFFGetFieldDefaulted");
    l.Bind(gTiff.TIFFGetField, "TIFFGetField");
    l.Bind(gTiff.TIFFOpenOptionsAlloc, "TIFFOpenOptionsAlloc");
    l.Bind(gTiff.TIFFOpenOptionsFree, "TIFFOpenOptionsFree");
    l.Bind(gTiff.TIFFOpenOptionsSetMaxSingleMemAlloc, "TIFFOpenOptionsSetMaxSingleMemAlloc");
    l.Bind(gTiff.TIFFOpenOptionsSetErrorHandlerExtR, "TIFFOpenOptionsSetErrorHandlerExtR");
    l.Bind(gTiff.TIFFOpenOptionsSetWarningHandlerExtR, "TIFFOpenOptionsSetWarningHandlerExtR");
    l.Bind(gTiff.TIFFClientOpenExt, "TIFFClientOpenExt");
    l.Bind(gTiff.TIFFClose, "TIFFClose");
    l.Bind(gTiff.TIFFRGBAImageOK, "TIFFRGBAImageOK");
    l.Bind(gTiff.TIFFReadRGBAImageOriented, "TIFFReadRGBAImageOriented");
  });
  if (!ok) {
    static std::once_flag told;
    std::call_once(told, [] { std::fprintf(stderr, "%s\n", library->Error().c_str()); });
  }
  return ok;
}

// The largest single block the library may ask for: what a picture of the
// budget holds at four bytes a pixel. A strip or tile bigger than that (or a
// tag array a few bytes claim to be that big) is refused, not allocated.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t(picture_limits::kMaxPixels * 4);

// The bytes of the file, read from memory: no temporary file.
struct TSource {
  const uint8_t* Data;
  toff_t Size;
  toff_t Pos;
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t count) {
  auto* s = static_cast<TSource*>(handle);
  if (count <= 0 || s->Pos >= s->Size) return 0;
  const toff_t n = std::min<toff_t>(toff_t(count), s->Size - s->Pos);
  std::memcpy(out, s->Data + s->Pos, size_t(n));
  s->Pos += n;
  return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }  // read only

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* s = static_cast<TSource*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = s->Pos;
  else if (whence == SEEK_END) base = s->Size;
  else if (whence != SEEK_SET) return toff_t(-1);
  // Offsets come from the file: a place outside it is an error, not a wrap.
  if (offset > s->Size || base > s->Size - offset) return toff_t(-1);
  s->Pos = base + offset;
  return s->Pos;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<TSource*>(handle)->Size; }

// The file is already in memory: the library reads strips and tags in place,
// each checked against the size given here. It only reads what it is given
// this way (data it must change, such as bit-reversed strips, is copied first).
int MapProc(thandle_t handle, void** base, toff_t* size) {
  auto* s = static_cast<TSource*>(handle);
  *base = const_cast<uint8_t*>(s->Data);
  *size = s->Size;
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// A damaged file is an empty picture for the caller, not lines on stderr:
// the library's messages are noted, never printed.
int NoteError(TIFF*, void* failed, const char*, const char*, va_list) {
  *static_cast<bool*>(failed) = true;
  return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The process-wide handlers print to stderr; only this reader uses the
// library here, and it gives every file handlers of its own.
void SilenceLibrary() {
  static const bool once = [] {
    gTiff.TIFFSetErrorHandler(nullptr);
    gTiff.TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)once;
}

// The classic compressions, those TIFF writers have long used; every other
// codec the library carries is code a hostile file could reach, for files
// hardly anyone writes.
bool CompressionRead(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
      return true;
    default:
      return false;
  }
}

// Each strip or tile of a JPEG-compressed file is a JPEG stream of its own:
// it passes the same checks (frame size, number of scans) as a JPEG file, so
// a few bytes cannot buy thousands of passes over a large strip. Strips that
// name the same bytes are checked once; distinct ones that together span
// more than the file overlap, which no writer does, and checking each would
// read the file over and over: such a file is refused.
bool JpegStripsFit(TIFF* tif, const TSource& source) {
  const uint32_t count = gTiff.TIFFIsTiled(tif) ? gTiff.TIFFNumberOfTiles(tif) : gTiff.TIFFNumberOfStrips(tif);
  std::vector<std::pair<uint64_t, uint64_t>> strips;
  strips.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    int failed = 0;
    const uint64_t offset = gTiff.TIFFGetStrileOffsetWithErr(tif, i, &failed);
    const uint64_t bytes = gTiff.TIFFGetStrileByteCountWithErr(tif, i, &failed);
    if (failed) return false;
    if (offset >= source.Size) continue;  // nothing there: the read fails on it
    strips.emplace_back(offset, std::min<uint64_t>(bytes, source.Size - offset));
  }
  std::sort(strips.begin(), strips.end());
  strips.erase(std::unique(strips.begin(), strips.end()), strips.end());
  uint64_t spanned = 0;
  for (const auto& [offset, bytes] : strips) {
    spanned += bytes;
    if (spanned > source.Size) return false;
    if (!picture_limits::DeclaredSizesFit(source.Data + offset, size_t(bytes))) return false;
  }
  return true;
}

// The file's resolution; 96 pixels per inch where it gives none.
void TakeResolution(TIFF* tif, QImage& image) {
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  gTiff.TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  const double perMetre = unit == RESUNIT_CENTIMETER ? 100.0 : unit == RESUNIT_INCH ? 100.0 / 2.54 : 0.0;
  if (perMetre == 0) return;
  // Only plausible values: a stored number is not trusted to fit an int.
  auto plausible = [](double v) { return v >= 1 && v <= 1e6; };
  if (gTiff.TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) == 1 && plausible(x * perMetre))
    image.setDotsPerMeterX(int(x * perMetre + 0.5));
  if (gTiff.TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) == 1 && plausible(y * perMetre))
    image.setDotsPerMeterY(int(y * perMetre + 0.5));
}

}  // namespace

bool IsTiff(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 &&
         (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0);
}

TTiffPicture Decode(const uint8_t* data, size_t size) {
  if (!IsTiff(data, size) || !EnsureTiff()) return {};
  SilenceLibrary();
  bool failed = false;
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(gTiff.TIFFOpenOptionsAlloc(), gTiff.TIFFOpenOptionsFree);
  if (!options) return {};
  gTiff.TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
  gTiff.TIFFOpenOptionsSetErrorHandlerExtR(options.get(), NoteError, &failed);
  gTiff.TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
  TSource source{data, toff_t(size), 0};
  std::unique_ptr<TIFF, void (*)(TIFF*)> tif(gTiff.TIFFClientOpenExt("picture", "r", &source, ReadProc, WriteProc, SeekProc,
                                                               CloseProc, SizeProc, MapProc, UnmapProc, options.get()),
                                             gTiff.TIFFClose);
  if (!tif || failed) return {};
  uint32_t width = 0, height = 0;
  uint16_t compression = COMPRESSION_NONE, photometric = 0, bits = 1, samples = 1;
  if (gTiff.TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 || gTiff.TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) != 1)
    return {};
  if (!picture_limits::PixelsFit(width, height)) return {};
  gTiff.TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
  gTiff.TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  gTiff.TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  if (!CompressionRead(compression)) return {};
  char message[1024];
  if (!gTiff.TIFFRGBAImageOK(tif.get(), message)) return {};
  if (compression == COMPRESSION_JPEG && !JpegStripsFit(tif.get(), source)) return {};
  TTiffPicture out;
  if (gTiff.TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric) == 1)
    out.Indexed = photometric == PHOTOMETRIC_PALETTE ||
                  ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && samples == 1 &&
                   bits <= 8);
  uint16_t extraCount = 0;
  const uint16_t* extra = nullptr;
  if (gTiff.TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extra != nullptr)
    for (uint16_t i = 0; i < extraCount; ++i)
      out.Alpha = out.Alpha || extra[i] == EXTRASAMPLE_ASSOCALPHA || extra[i] == EXTRASAMPLE_UNASSALPHA;
  out.BitsPerPixel = Integer(bits) * Integer(samples);

  // The library writes packed ABGR words, premultiplied, rows from the top.
  QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4) return {};
  auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
  if (!gTiff.TIFFReadRGBAImageOriented(tif.get(), width, height, pixels, ORIENTATION_TOPLEFT, 1) || failed) return {};
  bool opaque = true;
  const size_t count = size_t(width) * height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t abgr = pixels[i];
    const uint32_t a = TIFFGetA(abgr);
    opaque = opaque && a == 255;
    pixels[i] = a << 24 | TIFFGetR(abgr) << 16 | TIFFGetG(abgr) << 8 | TIFFGetB(abgr);
  }
  if (opaque) image.reinterpretAsFormat(QImage::Format_RGB32);
  TakeResolution(tif.get(), image);
  out.Image = std::move(image);
  return out;
}

}  // namespace tiff_picture
