#pragma once
// Inside the layer only (the picture classes and the GDI+ image calls): TIFF
// pictures, read from memory with the TIFF library under the picture budget.
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "platform/rtl/Types.h"

namespace tiff_picture {

// The first page of a TIFF file, and how its pixels are stored there.
struct TTiffPicture {
  // Premultiplied ARGB32 when a pixel is not opaque, else RGB32; null when
  // the file is damaged, beyond the budget or of a kind not read.
  QImage Image;
  Integer BitsPerPixel = 0;  // samples x bits per sample, as stored
  bool Indexed = false;      // a palette, or grey of at most 8 bits
  bool Alpha = false;        // an alpha sample is stored
};

// "II" 42 or "MM" 42.
bool IsTiff(const uint8_t* data, size_t size);

// Reads the first page. Its size is checked against the picture budget
// before anything is decoded, no single allocation of the library exceeds
// what a picture of the budget holds, and nothing is written to stderr.
// Compressions: none, CCITT (RLE, G3, G4), LZW, JPEG, Deflate and PackBits;
// any other is refused.
TTiffPicture Decode(const uint8_t* data, size_t size);

}  // namespace tiff_picture
