// TAdvUtils on pictures: Base64 and hex round trips, format recognition,
// JPEG conversion, and damaged or foreign input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "foundation/utils/AdvUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GifImage.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/WicImage.h"
#include "tests/support/PictureBombs.h"
#include "tests/support/TestUtil.h"

using test_support::MessageOf;

namespace {

// Field order B, G, R, A matches a 32-bit scanline, so a row can be cast to an array of these.
struct TBGRA {
  Byte B, G, R, A;
};

// A 32-bit bitmap whose pixels come from pixel(x, y).
std::unique_ptr<TBitmap> MakeBitmap(Integer w, Integer h, const std::function<TBGRA(Integer, Integer)>& pixel,
                                    TAlphaFormat alpha = afIgnored) {
  // The pixel format is set before the size, and rows are written straight through ScanLine.
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  b->SetAlphaFormat(alpha);
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<TBGRA*>(b->ScanLine(y));
    for (Integer x = 0; x < w; ++x) row[x] = pixel(x, y);
  }
  return b;
}

// Distinct colours per pixel, so a swapped row or channel shows.
TBGRA Pattern(Integer x, Integer y) { return {Byte(40 * x), Byte(60 * y), Byte(200 - 20 * x - 10 * y), 255}; }

std::unique_ptr<TPicture> PictureOf(TGraphic* g) {
  auto p = std::make_unique<TPicture>();
  p->SetGraphic(g);
  return p;
}

TBytes Saved(TGraphic* g) {
  TBytes d;
  g->SaveToBytes(d);
  return d;
}

TBytes StreamBytes(TStream* s) {
  TBytes d;
  // Rewinds first, then reads the whole size.
  s->SetPosition(0);
  s->ReadBuffer(d, Integer(s->Size()));
  return d;
}

// The graphic drawn on a 24-bit bitmap, as 0x00BBGGRR per pixel.
TColor PixelOf(TGraphic* g, Integer x, Integer y) {
  // Drawing onto a 24-bit bitmap drops alpha, so different graphic classes compare by plain
  // colour.
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.Assign(g);
  return b.Canvas()->Pixels(x, y);
}

bool Near(TColor a, TColor b, int tolerance) {
  // Compares the three low bytes one by one, ignoring the top byte; each must lie within
  // tolerance.
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// An ICO file holding one PNG picture.
TBytes IconHolding(const TBytes& png, Byte size) {
  // Fourteen header bytes with size in two places, then length and offset appended low byte first;
  // offset 22 is 14 + 4 + 4, just past the header, where the PNG bytes start.
  TBytes ico = {0, 0, 1, 0, 1, 0, size, size, 0, 0, 1, 0, 32, 0};
  const uint32_t length = uint32_t(png.size()), offset = 22;
  for (int i = 0; i < 4; ++i) ico.push_back(Byte(length >> (8 * i)));
  for (int i = 0; i < 4; ++i) ico.push_back(Byte(offset >> (8 * i)));
  ico.insert(ico.end(), png.begin(), png.end());
  return ico;
}

// A format with no signature of its own, to stand for a class the layer does not know.
class TForeignGraphic : public TGraphic {
 public:
  // Fixed 2 x 2 size; saving with nothing loaded gives fixed bytes, otherwise the loaded ones.
  bool Empty() const override { return false; }
  Integer Width() const override { return 2; }
  Integer Height() const override { return 2; }
  void Draw(TCanvas*, const TRect&) override {}
  void LoadFromBytes(const TBytes& data) override { FData = data; }
  void SaveToBytes(TBytes& data) override { data = FData.empty() ? TBytes{'X', 'Y', 'Z', 'W', 1, 2} : FData; }
  // Copies only from another TForeignGraphic.
  void Assign(TPersistent* Source) override {
    if (auto* f = dynamic_cast<TForeignGraphic*>(Source)) FData = f->FData;
  }
  TBytes FData;
};

class AdvUtilsPictures : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  // Tests register TForeignGraphic for several extensions; unregistering here keeps later tests
  // from finding it.
  void TearDown() override {
    TPicture::UnregisterGraphicClass(u"TForeignGraphic");
  }
};

// Every format the layer writes comes back through both texts as the same class, size and pixels.
TEST_F(AdvUtilsPictures, RoundTripThroughBase64AndHex) {
  auto bitmap = MakeBitmap(5, 3, Pattern);
  TPngImage png;
  png.Assign(bitmap.get());
  // No GIF writer here: a 1 x 1 red GIF made by hand.
  TGIFImage gif;
  gif.LoadFromBytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
  TJPEGImage jpeg;
  jpeg.Assign(bitmap.get());
  TIcon icon;
  icon.LoadFromBytes(IconHolding(Saved(&png), 5));
  // No TIFF writer here either: the pattern stored uncompressed by hand.
  picture_bombs::Bytes tiffPixels;
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 5; ++x) tiffPixels.insert(tiffPixels.end(), {Pattern(x, y).R, Pattern(x, y).G, Pattern(x, y).B});
  TWICImage tiff;
  tiff.LoadFromBytes(picture_bombs::Tiff(5, 3, tiffPixels));
  // The hand-made TIFF must draw like the bitmap before its round trip means anything.
  ASSERT_EQ(PixelOf(&tiff, 4, 2), PixelOf(bitmap.get(), 4, 2));

  struct TCase {
    TGraphic* Graphic;
    const char16_t* Class;
    const char16_t* Type;
    int Tolerance;  // JPEG is lossy
  };
  // An icon's type text is ".unknown", and JPEG channels may differ by up to 40.
  for (const TCase& c : {TCase{bitmap.get(), u"TBitmap", u".bmp", 0}, TCase{&png, u"TPngImage", u".png", 0},
                         TCase{&gif, u"TGIFImage", u".gif", 0}, TCase{&jpeg, u"TJPEGImage", u".jpg", 40},
                         TCase{&icon, u"TIcon", u".unknown", 0}, TCase{&tiff, u"TWICImage", u".tiff", 0}}) {
    SCOPED_TRACE(StringToUtf8(c.Class));
    auto original = PictureOf(c.Graphic);
    EXPECT_EQ(TAdvUtils::GetImageType(original.get()), c.Type);

    const String base64 = TAdvUtils::SaveBitmapToBase64(original.get());
    const String base64Url = TAdvUtils::SaveBitmapToBase64(original.get(), true);
    const String hex = TAdvUtils::SaveBitmapToHexStr(original.get());
    // Standard Base64 decodes to exactly what the graphic saves, and the URL-safe text has no '+',
    // '/' or '='.
    EXPECT_EQ(TAdvUtils::Decode64ToBytes(base64), Saved(c.Graphic));
    EXPECT_EQ(base64Url.find_first_of(u"+/="), String::npos);

    std::vector<std::unique_ptr<TPicture>> copies;
    copies.push_back(TAdvUtils::CreateBitmapFromBase64(base64));
    copies.push_back(TAdvUtils::CreateBitmapFromBase64(base64Url, true));
    // A data URL prefix is skipped before decoding.
    copies.push_back(TAdvUtils::CreateBitmapFromBase64(u"data:image/x;base64," + base64));
    copies.push_back(TAdvUtils::CreateBitmapFromHexStr(hex));
    for (const auto& copy : copies) {
      ASSERT_NE(copy->Graphic(), nullptr);
      EXPECT_EQ(copy->Graphic()->ClassName(), c.Class);
      EXPECT_EQ(copy->Width(), c.Graphic->Width());
      EXPECT_EQ(copy->Height(), c.Graphic->Height());
      for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {2, 1}, {0, 2}, {4, 2}}) {
        // Points outside the graphic are skipped, so the 1 x 1 GIF checks only 0, 0.
        if (x >= c.Graphic->Width() || y >= c.Graphic->Height()) continue;
        EXPECT_TRUE(Near(PixelOf(copy->Graphic(), x, y), PixelOf(c.Graphic, x, y), c.Tolerance)) << x << "," << y;
      }
    }
  }
}

TEST_F(AdvUtilsPictures, EmptyPicturesGiveEmptyTextAndEmptyTextLoadsNothing) {
  TPicture none;
  TBitmap emptyBitmap;
  auto empty = PictureOf(&emptyBitmap);
  // No graphic, an empty bitmap and a null picture all give empty text and an empty type.
  for (TPicture* p : {&none, empty.get(), static_cast<TPicture*>(nullptr)}) {
    EXPECT_EQ(TAdvUtils::SaveBitmapToBase64(p), u"");
    EXPECT_EQ(TAdvUtils::SaveBitmapToHexStr(p), u"");
    EXPECT_EQ(TAdvUtils::GetImageType(p), u"");
  }
  auto bitmap = MakeBitmap(2, 2, Pattern);
  auto kept = PictureOf(bitmap.get());
  // Empty text, or a data URL with nothing after the comma, leaves the picture as it was.
  TAdvUtils::LoadBitmapFromBase64(u"", kept.get());
  TAdvUtils::LoadBitmapFromBase64(u"data:image/png;base64,", kept.get());
  TAdvUtils::LoadBitmapFromHexStr(u"", kept.get());
  EXPECT_EQ(kept->Width(), 2);
  // The Create forms return a picture without a graphic for empty text.
  EXPECT_EQ(TAdvUtils::CreateBitmapFromBase64(u"")->Graphic(), nullptr);
  EXPECT_EQ(TAdvUtils::CreateBitmapFromHexStr(u"")->Graphic(), nullptr);
}

TEST_F(AdvUtilsPictures, FindGraphicClassByFirstBytes) {
  auto emf = TBytes(44, 0);
  emf[0] = 1;
  // 44 bytes with first byte 1 and the four characters ' EMF' at offsets 40 to 43.
  emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
  struct TCase {
    TBytes Bytes;
    const char16_t* Class;  // nullptr: none
  };
  const TCase cases[] = {
      {{'B', 'M'}, u"TBitmap"},
      {{0xFF, 0xD8}, u"TJPEGImage"},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, u"TPngImage"},
      {{'G', 'I', 'F'}, u"TGIFImage"},
      {{0, 0, 1, 0}, u"TIcon"},
      {{'?', '?', 1, 0}, u"TIcon"},  // only the second word counts
      {{'I', 'I', 42, 0}, u"TWICImage"},
      {{'M', 'M', 0, 42}, u"TWICImage"},
      {{0xD7, 0xCD, 0xC6, 0x9A}, nullptr},  // metafiles: no class registered for them here
      {emf, nullptr},
      {{0x89, 'P', 'N', 'G'}, nullptr},  // a cut signature is no PNG
      {{'B'}, nullptr},
      {{'G', 'I'}, nullptr},
      {{0, 0, 1}, nullptr},
      {{1, 2, 3, 4, 5, 6}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(TAdvUtils::BytesToHexStr(c.Bytes.data(), c.Bytes.size())));
    // A non-null start value shows whether the call writes null when nothing is found.
    const TGraphicClass* cls = reinterpret_cast<const TGraphicClass*>(1);
    const bool found = TAdvUtils::FindGraphicClass(c.Bytes.data(), Int64(c.Bytes.size()), cls);
    EXPECT_EQ(found, c.Class != nullptr);
    if (c.Class) {
      ASSERT_NE(cls, nullptr);
      EXPECT_EQ(cls->ClassName, c.Class);
    } else {
      EXPECT_EQ(cls, nullptr);
    }
  }
  // The size given is what counts, not the bytes behind it.
  const TBytes bm = {'B', 'M'};
  const TGraphicClass* cls = nullptr;
  // Only the given size counts: 1, 0 or a negative size, or null data, find nothing even though
  // 'BM' is there.
  EXPECT_FALSE(TAdvUtils::FindGraphicClass(bm.data(), 1, cls));
  EXPECT_FALSE(TAdvUtils::FindGraphicClass(bm.data(), 0, cls));
  EXPECT_FALSE(TAdvUtils::FindGraphicClass(bm.data(), -5, cls));
  EXPECT_FALSE(TAdvUtils::FindGraphicClass(nullptr, 2, cls));

  // Once a class is registered for TIFF or metafiles, their signatures find it.
  TPicture::RegisterFileFormat<TForeignGraphic>(u"tif", u"TIFF");
  TPicture::RegisterFileFormat<TForeignGraphic>(u"emf", u"Metafile");
  for (const TBytes& d : {TBytes{'I', 'I', 42, 0}, TBytes{'M', 'M', 0, 42}, TBytes{0xD7, 0xCD, 0xC6, 0x9A}, emf}) {
    ASSERT_TRUE(TAdvUtils::FindGraphicClass(d.data(), Int64(d.size()), cls));
    EXPECT_EQ(cls->ClassName, u"TForeignGraphic");
  }
}

TEST_F(AdvUtilsPictures, ConvertBitmapToJPEGStream) {
  // Noise compresses very differently at low and high quality.
  auto noise = MakeBitmap(48, 48, [](Integer x, Integer y) {
    // Each pixel's three colour bytes come from one product of x and y, so neighbours differ
    // strongly.
    const unsigned v = unsigned(x * 7919 + y * 104729) * 2654435761u;
    return TBGRA{Byte(v >> 8), Byte(v >> 16), Byte(v >> 24), 255};
  });
  auto picture = PictureOf(noise.get());
  auto low = TAdvUtils::ConvertBitmapToJPEGStream(picture.get(), 0.1f, clNone);
  auto high = TAdvUtils::ConvertBitmapToJPEGStream(picture.get(), 1.0f, clNone);
  ASSERT_TRUE(low && high);
  EXPECT_EQ(low->Position(), 0);
  // The low-quality stream is less than half the high-quality one, and it comes back at position
  // 0.
  EXPECT_LT(low->Size() * 2, high->Size());
  TJPEGImage decoded;
  decoded.LoadFromBytes(StreamBytes(high.get()));
  EXPECT_EQ(decoded.Width(), 48);
  EXPECT_EQ(decoded.Height(), 48);

  // Transparent pixels take the background colour; clNone and -1 mean white.
  auto half = MakeBitmap(8, 8, [](Integer x, Integer) { return x < 4 ? TBGRA{0, 0, 0, 0} : TBGRA{0, 0, 255, 255}; },
                         afDefined);
  TPngImage png;
  png.Assign(half.get());
  auto pngPicture = PictureOf(&png);
  // Pixel 1, 4 lies in the transparent half and must show the background; pixel 6, 4 lies in the
  // opaque red half.
  for (auto [background, expected] : {std::pair{clBlue, clBlue}, {clNone, clWhite}, {TColor(-1), clWhite}, {clLime, clLime}}) {
    auto jpeg = TAdvUtils::ConvertBitmapToJPEGStream(pngPicture.get(), 0.9f, background);
    ASSERT_TRUE(jpeg);
    TJPEGImage out;
    out.LoadFromBytes(StreamBytes(jpeg.get()));
    EXPECT_TRUE(Near(PixelOf(&out, 1, 4), expected, 24)) << std::hex << PixelOf(&out, 1, 4);
    EXPECT_TRUE(Near(PixelOf(&out, 6, 4), clRed, 24)) << std::hex << PixelOf(&out, 6, 4);
  }

  // A JPEG is passed through byte for byte, whatever the quality asked.
  TJPEGImage jpeg;
  jpeg.Assign(noise.get());
  auto jpegPicture = PictureOf(&jpeg);
  // Quality 5.0 raises no range error here, so the range is checked only when encoding again.
  auto copy = TAdvUtils::ConvertBitmapToJPEGStream(jpegPicture.get(), 5.0f, clNone);
  ASSERT_TRUE(copy);
  EXPECT_EQ(StreamBytes(copy.get()), Saved(&jpeg));
}

TEST_F(AdvUtilsPictures, ConvertBitmapToJPEGStreamRefusals) {
  auto bitmap = MakeBitmap(4, 4, Pattern);
  auto picture = PictureOf(bitmap.get());
  // Quality times 100 is rounded and must lie in 1 to 100: 0.004 gives 0, 1.006 gives 101, -1
  // gives -100.
  for (Single quality : {0.0f, 0.004f, 1.006f, -1.0f})
    EXPECT_EQ(MessageOf([&] { TAdvUtils::ConvertBitmapToJPEGStream(picture.get(), quality, clNone); }),
              u"ERangeError: Range check error")
        << quality;
  EXPECT_TRUE(TAdvUtils::ConvertBitmapToJPEGStream(picture.get(), 0.006f, clNone));  // rounds to 1
  EXPECT_TRUE(TAdvUtils::ConvertBitmapToJPEGStream(picture.get(), 1.004f, clNone));  // rounds to 100

  TPicture none;
  TBitmap emptyBitmap;
  auto empty = PictureOf(&emptyBitmap);
  TPicture::RegisterFileFormat<TForeignGraphic>(u"xyz", u"Foreign");
  TForeignGraphic foreign;
  auto unknown = PictureOf(&foreign);
  // A null picture, one without a graphic, an empty bitmap and an unknown class give null rather
  // than an exception.
  for (TPicture* p : {static_cast<TPicture*>(nullptr), &none, empty.get(), unknown.get()})
    EXPECT_EQ(TAdvUtils::ConvertBitmapToJPEGStream(p, 0.8f, clNone), nullptr);
}

// Damaged and foreign text raises the picture's error and leaves the picture as it was.
TEST_F(AdvUtilsPictures, HostileTextKeepsThePicture) {
  auto bitmap = MakeBitmap(3, 3, Pattern);
  TPngImage png;
  png.Assign(bitmap.get());
  const TBytes pngBytes = Saved(&png);
  // Half the PNG bytes; the JPEG below is cut to its first 20.
  const TBytes cutPng(pngBytes.begin(), pngBytes.begin() + Integer(pngBytes.size() / 2));
  TJPEGImage jpeg;
  jpeg.Assign(MakeBitmap(16, 16, Pattern).get());
  const TBytes jpegBytes = Saved(&jpeg);
  const TBytes cutJpeg(jpegBytes.begin(), jpegBytes.begin() + 20);
  auto b64 = [](const TBytes& d) { return TAdvUtils::EncodeBytesToBase64(d.data(), d.size(), false); };
  auto hex = [](const TBytes& d) { return TAdvUtils::BytesToHexStr(d.data(), d.size()); };

  struct TCase {
    const char* Name;
    std::function<void(TPicture*)> Load;
    const char16_t* ErrorClass;  // nullptr: nothing raised
  };
  // Unknown bytes raise EInvalidGraphic through Base64 but nothing through hex, and hex-encoded
  // data URL text is not parsed as Base64.
  const TCase cases[] = {
      {"Base64 noise", [](TPicture* p) { TAdvUtils::LoadBitmapFromBase64(u"!!not*base64#at~all", p); }, u"EInvalidGraphic"},
      {"Base64 of a cut PNG", [&](TPicture* p) { TAdvUtils::LoadBitmapFromBase64(b64(cutPng), p); }, u"EInvalidGraphic"},
      {"Base64 of a cut JPEG", [&](TPicture* p) { TAdvUtils::LoadBitmapFromBase64(b64(cutJpeg), p); }, u"EInvalidGraphic"},
      {"Base64 of unknown bytes", [&](TPicture* p) { TAdvUtils::LoadBitmapFromBase64(b64({1, 2, 3, 4, 5}), p); },
       u"EInvalidGraphic"},
      {"hex with a bad digit", [](TPicture* p) { TAdvUtils::LoadBitmapFromHexStr(u"424DZZ", p); }, u"EConvertError"},
      {"hex of a cut PNG", [&](TPicture* p) { TAdvUtils::LoadBitmapFromHexStr(hex(cutPng), p); }, u"EInvalidGraphic"},
      {"hex of a cut BMP", [&](TPicture* p) { TAdvUtils::LoadBitmapFromHexStr(u"424D0000", p); }, u"EInvalidGraphic"},
      {"hex of unknown bytes", [](TPicture* p) { TAdvUtils::LoadBitmapFromHexStr(u"0102030405", p); }, nullptr},
      {"hex of a cut TIFF", [](TPicture* p) { TAdvUtils::LoadBitmapFromHexStr(u"49492A00", p); }, u"EInvalidGraphic"},
      {"hex holding Base64 text",
       [&](TPicture* p) {
         const std::string text = "data:image/png;base64," + StringToUtf8(b64(pngBytes));
         TAdvUtils::LoadBitmapFromHexStr(hex(TBytes(text.begin(), text.end())), p);
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto picture = PictureOf(bitmap.get());
    // Only the class name before the first ':' is compared; with no error the helper's text is "no
    // exception".
    const String message = MessageOf([&] { c.Load(picture.get()); });
    if (c.ErrorClass) EXPECT_EQ(message.substr(0, message.find(u':')), c.ErrorClass) << StringToUtf8(message);
    else EXPECT_EQ(message, u"no exception");
    // Every case must leave the 3 x 3 bitmap, with its pixels, in place.
    ASSERT_NE(picture->Graphic(), nullptr);
    EXPECT_EQ(picture->Graphic()->ClassName(), u"TBitmap");
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(PixelOf(picture->Graphic(), 1, 1), PixelOf(bitmap.get(), 1, 1));
  }
  // The Create forms free what they made and let the error through.
  EXPECT_EQ(MessageOf([&] { TAdvUtils::CreateBitmapFromBase64(b64(cutPng)); }).substr(0, 15), u"EInvalidGraphic");
  EXPECT_EQ(MessageOf([&] { TAdvUtils::CreateBitmapFromHexStr(hex(cutPng)); }).substr(0, 15), u"EInvalidGraphic");
  // Unknown hex bytes give a picture with no graphic rather than an error.
  EXPECT_EQ(TAdvUtils::CreateBitmapFromHexStr(u"0102")->Graphic(), nullptr);
}

}  // namespace
