#pragma once
// TWICImage: the class library's picture for the formats its own graphics do
// not cover; here it reads TIFF (first page), which is what it is chosen for.
#include <memory>

#include "platform/vcl/Bitmap.h"

class TWICImage : public TGraphic {
 public:
  TWICImage();
  ~TWICImage() override;
  // Another TWICImage: a copy; another graphic: its pixels; nullptr: empty.
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FImage->Empty(); }
  Integer Width() const override { return FImage->Width(); }
  Integer Height() const override { return FImage->Height(); }
  void Draw(TCanvas* canvas, const TRect& r) override;
  // Damaged, truncated or oversized data, or another format:
  // EInvalidGraphic, picture empty.
  void LoadFromBytes(const TBytes& data) override;
  // The bytes read; EInvalidGraphicOperation for a picture made from pixels
  // (nothing here writes TIFF).
  void SaveToBytes(TBytes& data) override;

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  std::unique_ptr<TBitmap> FImage;
  TBytes FData;
};
