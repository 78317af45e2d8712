/*
 * Decodes JPEG bytes with libjpeg into a 32-bit QImage, which is held by TJPEGImage's bitmap, and
 * encodes that bitmap back to JPEG on demand. A decode runs ReadHeader, a pixel-count check,
 * StartDecompress and ReadRows on one decompress struct, in that order. Each of these steps has
 * its own setjmp, so a libjpeg error makes that step return false, and DecodeJpeg destroys the
 * struct on either path. TJPEGImage keeps FImage (the pixels) and FData (the encoded bytes) side
 * by side. Any change that makes the bytes stale clears FData, and JPEGNeeded re-encodes from
 * FImage with the current quality, grayscale and progressive settings.
 */
#include "platform/vcl/JpegImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/PictureLimits.h"
#include "platform/vcl/ImageCodec.h"

// After the layer's headers: the library's own TRUE/FALSE must not clash.
#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through longjmp. Each function that calls
// setjmp keeps only trivially destructible locals, so the jump skips no
// destructor; C++ objects live in the callers.
struct TJpegError {
  jpeg_error_mgr Pub;
  jmp_buf Jump;
};

// Replaces libjpeg's default error exit, which would end the process. It jumps back to the setjmp
// of whichever step is running, and that step then returns false.
void ErrorExit(j_common_ptr c) { longjmp(reinterpret_cast<TJpegError*>(c->err)->Jump, 1); }
// Warnings and trace messages are dropped, so only fatal errors reach ErrorExit.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

void InitError(TJpegError* err) {
  jpeg_std_error(&err->Pub);
  err->Pub.error_exit = ErrorExit;
  err->Pub.emit_message = EmitMessage;
  err->Pub.output_message = OutputMessage;
}

bool ReadHeader(jpeg_decompress_struct* c, TJpegError* err, const uint8_t* data, size_t size) {
  if (setjmp(err->Jump)) return false;
  // The const cast only fits jpeg_mem_src's signature, and the size is narrowed to unsigned long.
  jpeg_mem_src(c, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(c, TRUE);
  return true;
}

bool StartDecompress(jpeg_decompress_struct* c, TJpegError* err) {
  if (setjmp(err->Jump)) return false;
  // CMYK and YCCK both come out as CMYK, so ReadRows sees four components. Grayscale comes out as
  // one component, and any other colour space falls through to three-component RGB.
  if (c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK) c->out_color_space = JCS_CMYK;
  else if (c->jpeg_color_space == JCS_GRAYSCALE) c->out_color_space = JCS_GRAYSCALE;
#ifdef JCS_ALPHA_EXTENSIONS
  // Colour pictures are decoded straight into the image's 32-bit pixels
  // (blue, green, red, opaque alpha in memory): the same colour conversion,
  // without a row to copy over pixel by pixel.
  else if (c->jpeg_color_space == JCS_YCbCr || c->jpeg_color_space == JCS_RGB) c->out_color_space = JCS_EXT_BGRA;
#endif
  else c->out_color_space = JCS_RGB;
  jpeg_start_decompress(c);
  return true;
}

// Rows into dst (32-bit pixels, bytesPerLine apart).
bool ReadRows(jpeg_decompress_struct* c, TJpegError* err, uint8_t* dst, long bytesPerLine) {
  if (setjmp(err->Jump)) return false;
#ifdef JCS_ALPHA_EXTENSIONS
  // Rows are read in batches of up to 16, with the pointers aimed straight into the image: a
  // picture 40 rows tall reads 16, 16, then 8.
  if (c->out_color_space == JCS_EXT_BGRA) {
    constexpr unsigned kRows = 16;
    while (c->output_scanline < c->output_height) {
      const unsigned y = c->output_scanline;
      const unsigned n = std::min(kRows, c->output_height - y);
      JSAMPROW rows[kRows];
      for (unsigned i = 0; i < n; ++i) rows[i] = dst + long(y + i) * bytesPerLine;
      // A call that reads no rows would leave output_scanline unchanged and loop forever, so it
      // ends the decode as a failure.
      if (jpeg_read_scanlines(c, rows, n) == 0) return false;
    }
    jpeg_finish_decompress(c);
    return true;
  }
#endif
  const unsigned w = c->output_width;
  const int comps = c->output_components;
  // A single row of w times comps samples from the image pool; libjpeg frees it along with the
  // struct.
  JSAMPARRAY buffer = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, w * unsigned(comps), 1);
  // An Adobe marker decides below whether the four samples are taken as stored or inverted.
  const bool adobe = c->saw_Adobe_marker;
  while (c->output_scanline < c->output_height) {
    unsigned y = c->output_scanline;
    if (jpeg_read_scanlines(c, buffer, 1) != 1) return false;
    auto* out = reinterpret_cast<uint32_t*>(dst + long(y) * bytesPerLine);
    const JSAMPLE* in = buffer[0];
    for (unsigned x = 0; x < w; ++x) {
      unsigned r, g, b;
      if (comps == 1) {
        r = g = b = in[x];
      } else if (comps == 3) {
        r = in[3 * x];
        g = in[3 * x + 1];
        b = in[3 * x + 2];
      } else {
        unsigned cc = in[4 * x], m = in[4 * x + 1], yy = in[4 * x + 2], k = in[4 * x + 3];
        // Adobe writes CMYK inverted.
        if (!adobe) { cc = 255 - cc; m = 255 - m; yy = 255 - yy; k = 255 - k; }
        // Red is the inverted cyan scaled by the inverted black. A non-Adobe sample C=0, M=255,
        // Y=255, K=0 inverts to 255, 0, 0, 255, which gives r=255, g=0, b=0: pure red.
        r = cc * k / 255;
        g = m * k / 255;
        b = yy * k / 255;
      }
      // Packs opaque alpha, red, green and blue as 0xAARRGGBB, the word layout that Format_RGB32
      // keeps.
      out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(c);
  return true;
}

// A few hundred bytes of header must not buy a gigabyte of pixels (a cut-off
// file still decodes to its full size) nor of progressive coefficient buffers.
constexpr Int64 kMaxDecodeBytes = picture_limits::kMaxPixels * 4;

QImage DecodeJpeg(const TBytes& data) {
  // Fewer than 4 bytes cannot hold a start and an end marker, and DeclaredSizesFit is consulted on
  // the raw bytes before any libjpeg object exists.
  if (data.size() < 4 || !picture_limits::DeclaredSizesFit(data.data(), data.size())) return {};
  jpeg_decompress_struct c{};
  TJpegError err{};
  InitError(&err);
  c.err = &err.Pub;
  jpeg_create_decompress(&c);
  // Caps libjpeg's working memory at 4 bytes per allowed pixel. It is set after create and before
  // the header is read.
  c.mem->max_memory_to_use = long(kMaxDecodeBytes);
  QImage image;
  // The && chain stops at the first failure, so the header's declared size is checked before any
  // decompression buffers are set up.
  bool ok = ReadHeader(&c, &err, data.data(), data.size()) &&
            picture_limits::PixelsFit(c.image_width, c.image_height) && StartDecompress(&c, &err);
  if (ok) {
    // output_width and output_height are the sizes that read_scanlines writes. A failed allocation
    // gives a null image, and the decode then fails.
    image = QImage(int(c.output_width), int(c.output_height), QImage::Format_RGB32);
    if (!image.isNull()) picture_limits::MapPagesAhead(image);
    ok = !image.isNull() && ReadRows(&c, &err, image.bits(), long(image.bytesPerLine()));
  }
  // Runs on every path, including after a longjmp, so libjpeg's pools are released; a partly
  // filled image is discarded.
  jpeg_destroy_decompress(&c);
  return ok ? image : QImage();
}

bool Compress(jpeg_compress_struct* c, TJpegError* err, const QImage* rgb, int quality, bool gray, bool progressive,
              unsigned char** out, unsigned long* size) {
  // The QImage comes in by pointer and the locals are plain values, so the jump target's frame
  // holds no C++ objects.
  if (setjmp(err->Jump)) return false;
  jpeg_mem_dest(c, out, size);
  c->image_width = JDIMENSION(rgb->width());
  c->image_height = JDIMENSION(rgb->height());
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  jpeg_set_defaults(c);
  // The input is always three RGB samples per pixel; for grayscale output, libjpeg converts from
  // RGB after the defaults are set.
  if (gray) jpeg_set_colorspace(c, JCS_GRAYSCALE);
  // force_baseline TRUE keeps the quantisation values within 8 bits.
  jpeg_set_quality(c, quality, TRUE);
  if (progressive) jpeg_simple_progression(c);
  jpeg_start_compress(c, TRUE);
  JSAMPARRAY row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, c->image_width * 3, 1);
  while (c->next_scanline < c->image_height) {
    // Shifting the 0xAARRGGBB word picks red, green and blue; the JSAMPLE cast keeps the low byte
    // and drops alpha.
    const auto* px = reinterpret_cast<const uint32_t*>(rgb->constScanLine(int(c->next_scanline)));
    for (JDIMENSION x = 0; x < c->image_width; ++x) {
      row[0][3 * x] = JSAMPLE(px[x] >> 16);
      row[0][3 * x + 1] = JSAMPLE(px[x] >> 8);
      row[0][3 * x + 2] = JSAMPLE(px[x]);
    }
    jpeg_write_scanlines(c, row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

bool EncodeJpeg(const QImage& image, int quality, bool gray, bool progressive, TBytes& out) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  jpeg_compress_struct c{};
  TJpegError err{};
  InitError(&err);
  c.err = &err.Pub;
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  bool ok = Compress(&c, &err, &rgb, quality, gray, progressive, &buffer, &size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest allocates and grows the buffer with malloc, so it is freed here whether or not
  // compression succeeded.
  if (ok && buffer) out.assign(buffer, buffer + size);
  std::free(buffer);
  return ok;
}

std::unique_ptr<TBitmap> NewBitmap() {
  auto b = std::make_unique<TBitmap>();
  // A fresh bitmap starts out 24-bit.
  b->SetPixelFormat(pf24bit);
  return b;
}

}  // namespace

TJPEGImage::TJPEGImage() : FImage(NewBitmap()) {}
TJPEGImage::~TJPEGImage() = default;

// nullptr empties the image. Another TJPEGImage copies its pixels, bytes and settings. Any other
// graphic is drawn into a new bitmap at its own size and keeps no bytes, so it is encoded when
// saved.
void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    FImage = NewBitmap();
    FData.clear();
    Changed();
  } else if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    // Self-assignment does nothing and fires no Changed.
    if (j != this) {
      FImage->Assign(j->FImage.get());
      FData = j->FData;
      FQuality = j->FQuality;
      FGrayscale = j->FGrayscale;
      FProgressive = j->FProgressive;
      FPerformance = j->FPerformance;
      Changed();
    }
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    auto b = NewBitmap();
    if (!g->Empty()) {
      b->SetSize(g->Width(), g->Height());
      // Drawing at the graphic's own size copies it pixel for pixel.
      b->Canvas()->StretchDraw(Rect(0, 0, g->Width(), g->Height()), g);
    }
    FImage = std::move(b);
    FData.clear();
    Changed();
  } else {
    TGraphic::Assign(Source);
  }
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  // A TBitmap receives the decoded pixels; any other target goes to TGraphic's handling.
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->Assign(FImage.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& r) { FImage->Draw(canvas, r); }

void TJPEGImage::LoadFromBytes(const TBytes& data) {
  QImage img = DecodeJpeg(data);
  // The old picture and bytes are dropped before the result is checked. A failed load therefore
  // leaves the image empty, and Changed fires before the exception.
  FImage = NewBitmap();
  FData.clear();
  if (img.isNull()) {
    Changed();
    throw EInvalidGraphic(u"JPEG error #53");
  }
  // The grayscale setting applies at load time: the picture is reduced to one channel and widened
  // back to 32-bit.
  if (FGrayscale) img = img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
  image_codec::SetBitmapImage(FImage.get(), std::move(img), false);
  // Keeps the loaded bytes, so saving without changes writes them back as they were instead of
  // recompressing.
  FData = data;
  Changed();
}

void TJPEGImage::JPEGNeeded() {
  // Nothing to do while bytes are cached or when there are no pixels.
  if (!FData.empty() || FImage->Empty()) return;
  QImage* img = image_codec::BitmapImage(FImage.get());
  // On failure FData is left empty, so the next save tries the encode again.
  if (!img || !EncodeJpeg(*img, FQuality, FGrayscale, FProgressive, FData)) {
    FData.clear();
    throw EInvalidGraphicOperation(u"Cannot compress the JPEG image");
  }
}

void TJPEGImage::SaveToBytes(TBytes& data) {
  if (FImage->Empty()) throw EInvalidGraphicOperation(u"Cannot save an empty JPEG image");
  JPEGNeeded();
  data = FData;
}

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange value) {
  // Out-of-range values are clamped, so 0 becomes 1 and 150 becomes 100. Only the cached bytes are
  // dropped; the pixels stay and Changed does not fire.
  value = std::clamp(value, 1, 100);
  if (value == FQuality) return;
  FQuality = value;
  FData.clear();  // written again at the new quality
}

void TJPEGImage::SetGrayscale(bool value) {
  // Clears the bytes so the next save encodes at the new setting. The pixels already held are left
  // as they are; only later loads are converted.
  if (value == FGrayscale) return;
  FGrayscale = value;
  FData.clear();
  Changed();
}
