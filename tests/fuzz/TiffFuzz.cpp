// TIFF pictures over hostile bytes: the picture chosen by content, the TIFF
// picture class itself, a bitmap made from it, and the GDI+ decoder. A
// crash, a sanitizer report, a hang or an allocation beyond the fuzzer's
// memory limit is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/WicImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    EnsureGuiApplication();
    GdiplusStartupInput input{};
    std::uintptr_t token = 0;
    return GdiplusStartup(&token, &input, nullptr) == Ok;
  }();
  const TBytes bytes(data, data + size);
  try {
    TPicture picture;
    picture.LoadFromBytes(bytes);
  } catch (const Exception&) {
  }
  try {
    TWICImage tiff;
    tiff.LoadFromBytes(bytes);
    TBitmap bitmap;
    bitmap.Assign(&tiff);
    TBytes saved;
    tiff.SaveToBytes(saved);
    if (saved != bytes) std::abort();  // a TIFF is saved as the bytes it was read from
  } catch (const Exception&) {
  }
  if (ready) {
    IStream* stream = SHCreateMemStream(data, ULONG(size));
    GpImage* image = nullptr;
    if (stream && GdipLoadImageFromStream(stream, &image) == Ok) {
      UINT w = 0, h = 0;
      GdipGetImageWidth(image, &w);
      GdipGetImageHeight(image, &h);
      GdipDisposeImage(image);
    }
    if (stream) stream->Release();
  }
  return 0;
}
