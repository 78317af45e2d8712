/*
 * Holds a picture as a 32-bit premultiplied bitmap plus the bytes it was read from: loading
 * decodes them as TIFF, saving hands back those bytes, and Assign copies pixels, taking the bytes
 * along only from another TWICImage.
 */
#include "platform/vcl/WicImage.h"

#include "platform/vcl/ImageCodec.h"

namespace {
std::unique_ptr<TBitmap> NewAlphaBitmap() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetAlphaFormat(afPremultiplied);
  return b;
}
}  // namespace

TWICImage::TWICImage() : FImage(NewAlphaBitmap()) {}
TWICImage::~TWICImage() = default;

void TWICImage::Assign(TPersistent* Source) {
  if (!Source) {
    FImage = NewAlphaBitmap();
    FData.clear();
    Changed();
  } else if (auto* w = dynamic_cast<TWICImage*>(Source)) {
    if (w != this) {
      FImage->Assign(w->FImage.get());
      FData = w->FData;
      Changed();
    }
  } else if (auto* other = dynamic_cast<TGraphic*>(Source)) {
    FImage->Assign(other);
    // Pixels from another graphic come without bytes, so a later SaveToBytes throws.
    FData.clear();
    Changed();
  } else {
    TGraphic::Assign(Source);
  }
}

void TWICImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->Assign(FImage.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TWICImage::Draw(TCanvas* canvas, const TRect& r) { FImage->Draw(canvas, r); }

void TWICImage::LoadFromBytes(const TBytes& data) {
  QImage img = image_codec::Decode(data, "tiff");
  // Reset before the check, so failed data leaves an empty picture and still reports the change
  // before throwing.
  FImage = NewAlphaBitmap();
  FData.clear();
  if (img.isNull()) {
    Changed();
    throw EInvalidGraphic(u"The image is not valid");
  }
  image_codec::SetBitmapImage(FImage.get(), std::move(img), true);
  FData = data;
  Changed();
}

void TWICImage::SaveToBytes(TBytes& data) {
  if (FData.empty()) throw EInvalidGraphicOperation(u"Cannot save the image");
  data = FData;
}
