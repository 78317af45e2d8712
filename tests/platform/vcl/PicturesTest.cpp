// Picture formats: decodes compared with ImageMagick's decode of the same
// file, round trips, the format registry, and hostile files.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GifImage.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"
#include "platform/vcl/WicImage.h"
#include "tests/support/PageFaultCount.h"
#include "tests/support/PictureBombs.h"

// After the layer's headers: the library's own TRUE/FALSE must not clash.
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    char tmpl[] = "/tmp/ryx-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Path(const std::string& name) const { return (Dir / name).string(); }
  void Run(const std::string& command) const {
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
  }
  // ImageMagick's decode of the first picture (or of frame), flattened on white.
  std::vector<uint8_t> Reference(const std::string& file, int frame, int* w, int* h) const {
    std::string in = Path(file) + "[" + std::to_string(frame) + "]";
    std::string size = Path("size.txt"), raw = Path("ref.rgb");
    Run("identify -format '%w %h' '" + in + "' > '" + size + "'");
    std::ifstream s(size);
    s >> *w >> *h;
    Run("convert '" + in + "' -background white -alpha remove -alpha off -depth 8 'rgb:" + raw + "'");
    std::ifstream r(raw, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(r), {});
  }
  TBytes Read(const std::string& file) const {
    std::ifstream r(Path(file), std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(r), {});
  }
  void Write(const std::string& file, const TBytes& data) const {
    std::ofstream w(Path(file), std::ios::binary);
    w.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
  // Our decode drawn on white, as RGB bytes.
  static std::vector<uint8_t> Flattened(TGraphic* g) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(g->Width(), g->Height());
    b.Canvas()->Draw(0, 0, g);
    std::vector<uint8_t> out;
    for (int y = 0; y < b.Height(); ++y) {
      auto* row = static_cast<uint8_t*>(b.ScanLine(y));
      for (int x = 0; x < b.Width(); ++x) {
        out.push_back(row[3 * x + 2]);
        out.push_back(row[3 * x + 1]);
        out.push_back(row[3 * x]);
      }
    }
    return out;
  }
  static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 1000;
    int m = 0;
    for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
    return m;
  }
  fs::path Dir;
};

struct DecodeCase {
  const char* File;
  const char* Make;  // convert arguments before the output file
  int Frame;         // ImageMagick's index of the picture we show
  const char* Class;
  int Tolerance;
};

TEST_F(Pictures, DecodesMatchImageMagick) {
  const std::string scene = "-size 37x23 gradient:red-blue -fill white -draw 'circle 10,10 14,14' -fill black -draw 'line 0,22 36,0'";
  const DecodeCase cases[] = {
      {"photo.bmp", "BMP3:", 0, "TBitmap", 0},
      {"palette.bmp", "-type Palette -colors 16 BMP3:", 0, "TBitmap", 0},
      {"alpha.bmp", "-alpha set -channel A -fx 'i/w' +channel -define bmp:format=bmp4 BMP:", 0, "TBitmap", 2},
      {"photo.png", "PNG24:", 0, "TPngImage", 0},
      {"alpha.png", "-alpha set -channel A -fx 'i/w' +channel PNG32:", 0, "TPngImage", 2},
      // The PNG reader's conversions: palette with transparency, grey with
      // and without alpha, one bit per pixel, 16 bits per channel, interlaced.
      {"palette-alpha.png", "-alpha set -channel A -fx 'i>18?1:0' +channel -colors 16 PNG8:", 0, "TPngImage", 2},
      {"gray.png", "-colorspace Gray -define png:color-type=0 -define png:bit-depth=8 PNG:", 0, "TPngImage", 0},
      {"gray-alpha.png", "-colorspace Gray -alpha set -channel A -fx 'i/w' +channel -define png:color-type=4 PNG:", 0,
       "TPngImage", 2},
      {"bilevel.png", "-monochrome -define png:color-type=0 -define png:bit-depth=1 PNG:", 0, "TPngImage", 0},
      {"deep.png", "-alpha set -channel A -fx 'i/w' +channel PNG64:", 0, "TPngImage", 2},
      {"interlaced.png", "-interlace PNG PNG24:", 0, "TPngImage", 0},
      {"photo.jpg", "-quality 85 JPG:", 0, "TJPEGImage", 4},
      {"gray.jpg", "-colorspace Gray -quality 90 JPG:", 0, "TJPEGImage", 4},
      {"photo.gif", "GIF:", 0, "TGIFImage", 0},
      {"icon.ico", "-resize 32x32! -define icon:auto-resize=16,32,48 ICO:", 1, "TIcon", 2},
      // TIFF: the common ways of storing pixels and of compressing them.
      {"photo.tif", "-alpha off -depth 8 -compress LZW TIFF:", 0, "TWICImage", 0},
      // The palette holds 16-bit colours: a step of rounding to eight bits.
      {"palette.tif", "-alpha off -type Palette -colors 16 -compress RLE TIFF:", 0, "TWICImage", 1},
      {"gray.tif", "-alpha off -colorspace Gray -depth 8 -compress Zip TIFF:", 0, "TWICImage", 0},
      {"alpha.tif", "-alpha set -channel A -fx 'i/w' +channel -depth 8 -compress LZW TIFF:", 0, "TWICImage", 2},
      {"bilevel.tif", "-alpha off -monochrome -compress Group4 TIFF:", 0, "TWICImage", 0},
      {"fax.tif", "-alpha off -monochrome -compress Fax TIFF:", 0, "TWICImage", 0},
      {"deep.tif", "-alpha off -depth 16 -compress Zip TIFF:", 0, "TWICImage", 1},
      {"deep-alpha.tif", "-alpha set -channel A -fx 'j/h' +channel -depth 16 TIFF:", 0, "TWICImage", 2},
      {"jpeg.tif", "-alpha off -depth 8 -compress JPEG -quality 90 TIFF:", 0, "TWICImage", 4},
      {"cmyk.tif", "-alpha off -colorspace CMYK -depth 8 -compress LZW TIFF:", 0, "TWICImage", 2},
      {"tiled.tif", "-alpha off -depth 8 -define tiff:tile-geometry=16x16 TIFF:", 0, "TWICImage", 0},
      {"motorola.tif", "-alpha off -depth 8 -endian MSB TIFF:", 0, "TWICImage", 0},
      // Two pages: the first is shown.
      {"pages.tif", "-alpha off -depth 8 \\( -size 37x23 xc:lime \\) TIFF:", 0, "TWICImage", 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.File);
    Run("convert " + scene + " " + c.Make + "'" + Path(c.File) + "'");
    TPicture pic;
    pic.LoadFromFile(Utf8ToString(Path(c.File)));
    ASSERT_NE(pic.Graphic(), nullptr);
    // A 32-bit BMP keeps straight alpha, drawn as such once asked to.
    if (auto* b = dynamic_cast<TBitmap*>(pic.Graphic()); b && b->PixelFormat() == pf32bit) b->SetAlphaFormat(afDefined);
    EXPECT_EQ(pic.Graphic()->ClassName(), Utf8ToString(c.Class));
    int w = 0, h = 0;
    auto ref = Reference(c.File, c.Frame, &w, &h);
    EXPECT_EQ(pic.Width(), w);
    EXPECT_EQ(pic.Height(), h);
    EXPECT_LE(MaxDifference(Flattened(pic.Graphic()), ref), c.Tolerance);
  }
}

// The library's own RGB rows of a JPEG file, as a decoder without the
// picture classes gets them (no error handling: the test's files are sound).
std::vector<uint8_t> LibraryRgb(const TBytes& data, int* w, int* h) {
  jpeg_decompress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&c, TRUE);
  c.out_color_space = JCS_RGB;
  jpeg_start_decompress(&c);
  *w = int(c.output_width);
  *h = int(c.output_height);
  std::vector<uint8_t> out(size_t(*w) * size_t(*h) * 3);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = out.data() + size_t(c.output_scanline) * size_t(*w) * 3;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return out;
}

// Colour pictures are decoded into the image's pixels in one step: each
// pixel is exactly the colour the library converts it to, in every row (more
// rows than one batch of the decoder, and not a multiple of it), with the
// colour planes sampled in full and halved.
TEST_F(Pictures, ColourJpegsShowTheLibrarysOwnColoursExactly) {
  const std::string scene = "-size 41x37 gradient:red-blue -fill lime -draw 'circle 12,12 18,18' "
                            "-fill yellow -draw 'rectangle 25,3 38,30'";
  for (const char* sampling : {"4:2:0", "4:4:4", "4:2:2"}) {
    SCOPED_TRACE(sampling);
    Run("convert " + scene + " -quality 80 -sampling-factor " + sampling + " JPG:'" + Path("c.jpg") + "'");
    TJPEGImage jpg;
    jpg.LoadFromFile(Utf8ToString(Path("c.jpg")));
    int w = 0, h = 0;
    const std::vector<uint8_t> library = LibraryRgb(Read("c.jpg"), &w, &h);
    ASSERT_EQ(jpg.Width(), w);
    ASSERT_EQ(jpg.Height(), h);
    EXPECT_EQ(MaxDifference(Flattened(&jpg), library), 0);
  }
}

TEST_F(Pictures, GifShowsTheFirstFrameAndCountsFrames) {
  Run("convert -size 6x5 xc:red xc:blue xc:lime -loop 0 '" + Path("anim.gif") + "'");
  TGIFImage gif;
  gif.LoadFromFile(Utf8ToString(Path("anim.gif")));
  EXPECT_EQ(gif.FrameCount(), 3);
  int w, h;
  EXPECT_EQ(MaxDifference(Flattened(&gif), Reference("anim.gif", 0, &w, &h)), 0);
  TBytes saved;
  gif.SaveToBytes(saved);
  EXPECT_EQ(saved, Read("anim.gif"));
}

// A decoded picture's pixels are mapped in one call before the decoder
// writes them, not a page at a time: decoding a large PNG takes far fewer
// page faults than its pixels have pages, a JPEG (whose picture then keeps
// them as a 24-bit bitmap, a copy made page by page) far fewer than twice.
TEST_F(Pictures, DecodedPixelsAreMappedInOneCallBeforeTheDecoderWritesThem) {
  TPageFaultCount count;
  if (!count.Usable()) GTEST_SKIP() << "this system does not let a program count its page faults or map pages ahead";
  constexpr int kWidth = 1200, kHeight = 900;
  const long long pages = TPageFaultCount::PicturePages(kWidth, kHeight);
  TBitmap source;
  source.SetPixelFormat(pf24bit);
  source.SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; y += 30)
    for (int x = 0; x < kWidth; x += 40) {
      source.Canvas()->Brush()->SetColor(TColor((x * 7 + y * 3) & 0xFFFFFF));
      source.Canvas()->FillRect(Rect(x, y, x + 40, y + 30));
    }
  TPngImage png;
  png.Assign(&source);
  TJPEGImage jpg;
  jpg.Assign(&source);
  struct Case {
    const char* what;
    TGraphic* encoder;
    std::function<std::unique_ptr<TGraphic>()> make;
    long long most;  // page faults allowed
  };
  const Case cases[] = {
      {"PNG", &png, [] { return std::make_unique<TPngImage>(); }, pages / 2},
      {"JPEG", &jpg, [] { return std::make_unique<TJPEGImage>(); }, pages + pages / 2},
  };
  for (const Case& c : cases) {
    TBytes bytes;
    c.encoder->SaveToBytes(bytes);
    auto decoded = c.make();
    decoded->LoadFromBytes(bytes);  // the decoder's own first-use set-up
    decoded = c.make();
    const long long faults = count.During([&] { decoded->LoadFromBytes(bytes); });
    EXPECT_EQ(decoded->Width(), kWidth) << c.what;
    EXPECT_LT(faults, c.most) << c.what << ": of " << pages << " pages";
  }
}

TEST_F(Pictures, RoundTrips) {
  Run("convert -size 19x7 gradient:yellow-navy -alpha set -channel A -fx 'j/h' +channel PNG32:'" + Path("src.png") + "'");
  TPngImage png;
  png.LoadFromFile(Utf8ToString(Path("src.png")));
  auto original = Flattened(&png);

  // BMP, 24 and 32 bits: exact pixels back; PNG: alpha kept; JPEG: close.
  for (TPixelFormat pf : {pf24bit, pf32bit}) {
    TBitmap b;
    b.SetPixelFormat(pf);
    b.SetSize(png.Width(), png.Height());
    b.Canvas()->Draw(0, 0, &png);
    auto drawn = Flattened(&b);
    b.SaveToFile(Utf8ToString(Path("out.bmp")));
    TBitmap back;
    back.LoadFromFile(Utf8ToString(Path("out.bmp")));
    EXPECT_EQ(back.PixelFormat(), pf);
    EXPECT_EQ(MaxDifference(Flattened(&back), drawn), 0) << pf;
    if (pf == pf24bit) {
      int w, h;
      EXPECT_EQ(MaxDifference(Reference("out.bmp", 0, &w, &h), drawn), 0);
    }
  }
  png.SaveToFile(Utf8ToString(Path("out.png")));
  TPngImage png2;
  png2.LoadFromFile(Utf8ToString(Path("out.png")));
  EXPECT_LE(MaxDifference(Flattened(&png2), original), 1);
  int w, h;
  EXPECT_LE(MaxDifference(Reference("out.png", 0, &w, &h), original), 2);

  TJPEGImage jpg;
  jpg.Assign(&png);
  jpg.SetCompressionQuality(95);
  jpg.SaveToFile(Utf8ToString(Path("out.jpg")));
  TJPEGImage jpg2;
  jpg2.LoadFromFile(Utf8ToString(Path("out.jpg")));
  EXPECT_EQ(jpg2.Width(), 19);
  EXPECT_LE(MaxDifference(Flattened(&jpg2), Flattened(&jpg)), 24);
  EXPECT_LE(MaxDifference(Reference("out.jpg", 0, &w, &h), Flattened(&jpg2)), 4);

  // Streams: read from the position on, by content.
  TMemoryStream stream;
  stream.WriteBuffer("junk", 4);
  png.SaveToStream(&stream);
  stream.SetPosition(4);
  TPicture fromStream;
  fromStream.LoadFromStream(&stream);
  EXPECT_EQ(fromStream.Graphic()->ClassName(), u"TPngImage");
  EXPECT_EQ(MaxDifference(Flattened(fromStream.Graphic()), Flattened(&png)), 0);

  // An icon made from pixels saves and reads back.
  Run("convert -size 16x16 xc:orange -define icon:auto-resize=16 ICO:'" + Path("i.ico") + "'");
  TIcon icon;
  icon.LoadFromFile(Utf8ToString(Path("i.ico")));
  EXPECT_EQ(icon.Width(), 16);
  TIcon fromHandle;
  fromHandle.SetHandle(CopyIcon(icon.Handle()));
  fromHandle.SaveToFile(Utf8ToString(Path("o.ico")));
  TIcon back;
  back.LoadFromFile(Utf8ToString(Path("o.ico")));
  EXPECT_EQ(MaxDifference(Flattened(&back), Flattened(&icon)), 0);
}

TEST_F(Pictures, RegistryPicksByContentThenExtension) {
  Run("convert -size 5x4 xc:green PNG24:'" + Path("really-png.bmp") + "'");
  TPicture pic;
  pic.LoadFromFile(Utf8ToString(Path("really-png.bmp")));
  EXPECT_EQ(pic.Graphic()->ClassName(), u"TPngImage");
  Write("notes.xyz", {'h', 'e', 'l', 'l', 'o'});
  try {
    pic.LoadFromFile(Utf8ToString(Path("notes.xyz")));
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Unknown picture file extension (.xyz)");
  }
  EXPECT_THROW(pic.LoadFromFile(Utf8ToString(Path("missing.png"))), EFOpenError);
  // Picture.Bitmap turns another graphic into an empty bitmap; Assign copies.
  TPicture other;
  other.Assign(&pic);
  EXPECT_EQ(other.Graphic()->ClassName(), u"TPngImage");
  EXPECT_EQ(other.Width(), 5);
  EXPECT_NE(other.Graphic(), pic.Graphic());
  TBitmap* b = other.Bitmap();
  EXPECT_TRUE(b->Empty());
  // A registered class of our own is found by its signature.
  struct TDummy : TBitmap {};
  TPicture::RegisterFileFormat<TDummy>(u"dmy", u"Dummy", [](const TBytes& d) { return d.size() > 3 && d[0] == 'D' && d[1] == 'M'; });
  EXPECT_NE(TPicture::FindExtension(u"DMY"), nullptr);
  EXPECT_NE(TPicture::FindByContent({'D', 'M', 'Y', '!'}), nullptr);
  TPicture::UnregisterGraphicClass(ClassNameOf(typeid(TDummy)));
  EXPECT_EQ(TPicture::FindExtension(u"dmy"), nullptr);
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void Put32BE(TBytes& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

TEST_F(Pictures, HostileFilesLoadEmptyOrRaise) {
  Run("convert -size 40x30 gradient:red-blue BMP3:'" + Path("h.bmp") + "'");
  Run("convert -size 40x30 gradient:red-blue PNG24:'" + Path("h.png") + "'");
  Run("convert -size 40x30 gradient:red-blue -quality 80 JPG:'" + Path("h.jpg") + "'");
  Run("convert -size 40x30 gradient:red-blue GIF:'" + Path("h.gif") + "'");
  Run("convert -size 32x32 gradient:red-blue -define icon:auto-resize=16,32 ICO:'" + Path("h.ico") + "'");

  std::vector<std::pair<std::string, TBytes>> hostile;
  for (std::string f : {"h.bmp", "h.png", "h.jpg", "h.gif", "h.ico"}) {
    TBytes d = Read(f);
    hostile.push_back({f + " truncated", TBytes(d.begin(), d.begin() + std::ptrdiff_t(d.size() / 2))});
    hostile.push_back({f + " header only", TBytes(d.begin(), d.begin() + 8)});
  }
  TBytes bmp = Read("h.bmp");
  bmp[18] = 0xA0;  // width 0x000186A0 = 100000
  bmp[19] = 0x86;
  bmp[20] = 0x01;
  hostile.push_back({"bmp huge width", bmp});
  TBytes png = Read("h.png");
  Put32BE(png, 16, 70000);  // IHDR width and height, CRC kept valid
  Put32BE(png, 20, 70000);
  Put32BE(png, 29, Crc32(png.data() + 12, 17));
  hostile.push_back({"png huge", png});
  TBytes gif = Read("h.gif");
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // logical screen 65535 x 65535
  hostile.push_back({"gif huge screen", gif});
  TBytes jpg = Read("h.jpg");
  for (size_t i = 2; i + 8 < jpg.size(); ++i)
    if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
      jpg[i + 5] = jpg[i + 6] = jpg[i + 7] = jpg[i + 8] = 0xFF;  // 65535 x 65535
      break;
    }
  hostile.push_back({"jpg huge frame", jpg});
  TBytes ico = Read("h.ico");
  TBytes manyIcons = ico;
  manyIcons[4] = 0xFF;  // 255 entries announced, two present
  hostile.push_back({"ico many entries", manyIcons});
  TBytes badOffset = ico;
  badOffset[6 + 12] = badOffset[6 + 13] = badOffset[6 + 14] = 0xFF;  // first entry far outside
  badOffset[6 + 16 + 12] = badOffset[6 + 16 + 13] = badOffset[6 + 16 + 14] = 0xFF;
  hostile.push_back({"ico bad offsets", badOffset});
  hostile.push_back({"png magic only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}});
  hostile.push_back({"ico magic only", {0, 0, 1, 0}});
  hostile.push_back({"cursor magic only", {0, 0, 2, 0}});
  hostile.push_back({"jpeg magic and junk", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x13, 0x37}});

  for (auto& [name, data] : hostile) {
    SCOPED_TRACE(name);
    TPicture pic;
    bool raised = false;
    try {
      pic.LoadFromBytes(data);
    } catch (const EInvalidGraphic&) {
      raised = true;
    }
    // A class's reader may be handed another format's bytes.
    try {
      TPngImage().LoadFromBytes(data);
    } catch (const EInvalidGraphic&) {
    }
    EXPECT_TRUE(raised || !pic.Graphic() || pic.Graphic()->Empty() || pic.Width() <= 16384);
    EXPECT_LE(pic.Width(), 16384);
    EXPECT_LE(pic.Height(), 16384);
  }
  // Sizes under the dimension cap but beyond the decode budget are refused
  // too: a cut-off JPEG would otherwise fill a gigabyte of grey.
  TBytes bigJpg = Read("h.jpg");
  for (size_t i = 2; i + 8 < bigJpg.size(); ++i)
    if (bigJpg[i] == 0xFF && (bigJpg[i + 1] == 0xC0 || bigJpg[i + 1] == 0xC2)) {
      bigJpg[i + 5] = bigJpg[i + 7] = 0x3E;  // 16000 x 16000
      bigJpg[i + 6] = bigJpg[i + 8] = 0x80;
      break;
    }
  for (size_t i = 2; i + 4 < bigJpg.size(); ++i)
    if (bigJpg[i] == 0xFF && bigJpg[i + 1] == 0xDA) {
      bigJpg.resize(i + 2 + size_t((bigJpg[i + 2] << 8) | bigJpg[i + 3]) + 16);  // headers and a little scan data
      break;
    }
  TJPEGImage bigJpeg;
  EXPECT_THROW(bigJpeg.LoadFromBytes(bigJpg), EInvalidGraphic);
  EXPECT_TRUE(bigJpeg.Empty());
  // A failed load leaves the graphic empty, not half-filled.
  TPngImage png2;
  png2.LoadFromFile(Utf8ToString(Path("h.png")));
  EXPECT_FALSE(png2.Empty());
  EXPECT_THROW(png2.LoadFromBytes(png), EInvalidGraphic);
  EXPECT_TRUE(png2.Empty());
}

// Files that declare more than they hold, or more pixels than the budget,
// are refused before any decoder allocates for them, whatever the class or
// the file name that reaches them.
// A picture class decodes its own format only: no other decoder of the toolkit
// is asked (asking them would load every image plugin and the libraries
// behind them), so another format's bytes are refused.
TEST_F(Pictures, EachClassDecodesOnlyItsOwnFormat) {
  Run("convert -size 12x7 gradient:red-blue PNG24:'" + Path("o.png") + "'");
  Run("convert -size 12x7 gradient:red-blue GIF:'" + Path("o.gif") + "'");
  Run("convert -size 12x7 gradient:red-blue BMP3:'" + Path("o.bmp") + "'");
  const bool svgBefore = ::dlopen("libQt6Svg.so.6", RTLD_NOW | RTLD_NOLOAD) != nullptr;
  TPngImage png;
  png.LoadFromBytes(Read("o.png"));
  EXPECT_EQ(png.Width(), 12);
  TBitmap bmp;
  bmp.LoadFromBytes(Read("o.bmp"));
  EXPECT_EQ(bmp.Width(), 12);
  if (!svgBefore) {
    EXPECT_EQ(::dlopen("libQt6Svg.so.6", RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
  EXPECT_THROW(png.LoadFromBytes(Read("o.gif")), EInvalidGraphic);
  EXPECT_THROW(png.LoadFromBytes(Read("o.bmp")), EInvalidGraphic);
  TGIFImage gif;
  EXPECT_THROW(gif.LoadFromBytes(Read("o.png")), EInvalidGraphic);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                           void (*)(const volatile void*));
#endif

// The largest single allocation while recording is on (hooks cannot be
// taken out again; they are installed once and only record while asked to).
std::atomic<bool> recordAllocations = false;
std::atomic<size_t> largestAllocation = 0;

// The largest single allocation made while step runs.
[[maybe_unused]] size_t LargestAllocationIn(const std::function<void()>& step) {
#if defined(__SANITIZE_ADDRESS__)
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(
                                    [](const volatile void*, size_t n) {
                                      if (!recordAllocations) return;
                                      size_t seen = largestAllocation;
                                      while (n > seen && !largestAllocation.compare_exchange_weak(seen, n)) {
                                      }
                                    },
                                    [](const volatile void*) {}) != 0;
  EXPECT_TRUE(installed);
#endif
  largestAllocation = 0;
  recordAllocations = true;
  step();
  recordAllocations = false;
  return largestAllocation;
}

// A valid 1 x 1 PNG carrying a text chunk of textBytes bytes (stored, not
// compressed, pixels). Only the tests that watch allocations use it, and
// they run under the address sanitizer alone.
[[maybe_unused]] picture_bombs::Bytes PngWithText(size_t textBytes) {
  using namespace picture_bombs;
  Bytes d = PngStart(1, 1);
  Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize(textBytes, 'x');
  PngChunk(d, "tEXt", text, uint32_t(text.size()));
  const Bytes row{0, 0x10, 0x20, 0x30, 0xFF};  // filter byte, then one RGBA pixel
  Bytes idat{0x78, 0x01, 0x01, uint8_t(row.size()), 0, uint8_t(~row.size()), 0xFF};
  idat.insert(idat.end(), row.begin(), row.end());
  uint32_t a = 1, b = 0;
  for (uint8_t c : row) b = (b + (a = (a + c) % 65521)) % 65521;
  Be32(idat, (b << 16) | a);
  PngChunk(d, "IDAT", idat, uint32_t(idat.size()));
  PngChunk(d, "IEND", {}, 0);
  return d;
}

// Text and other metadata chunks are skipped as they are read: the decoder
// never holds one whole, so a chunk's length costs no memory.
TEST_F(Pictures, MetadataChunksCostNoMemory) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the allocation hook comes with the address sanitizer";
#else
  const picture_bombs::Bytes data = PngWithText(8 << 20);
  TPngImage png;
  const size_t largest = LargestAllocationIn([&] { png.LoadFromBytes(data); });
  EXPECT_EQ(png.Width(), 1);
  EXPECT_EQ(png.Height(), 1);
  EXPECT_LT(largest, size_t(1) << 20) << "the 8 MiB text chunk was held whole";
#endif
}

// The PNG decoder's own limits come from the bytes present: a chunk that
// announces more than the file holds gets no block of that size. (The walk
// over the chunks refuses such a file before the decoder sees it; the
// decoder's limits hold without it.)
TEST_F(Pictures, APngChunkAnnouncingMoreThanTheFileHoldsCostsNoMemory) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the allocation hook comes with the address sanitizer";
#else
  // 76 bytes: a 1 x 1 picture whose text chunk announces 800 MB.
  picture_bombs::Bytes data = picture_bombs::PngStart(1, 1);
  picture_bombs::Bytes text{'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize(31, 'x');
  picture_bombs::PngChunk(data, "tEXt", text, 800000000);
  ASSERT_EQ(data.size(), 76u);
  TPngImage png;
  const size_t largest = LargestAllocationIn([&] { EXPECT_THROW(png.LoadFromBytes(data), EInvalidGraphic); });
  EXPECT_TRUE(png.Empty());
  EXPECT_LE(largest, size_t(1) << 20) << "the announced length was allocated";
#endif
}

// What f writes to stderr.
std::string StderrOf(const std::function<void()>& f) {
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  if (capture == nullptr) {
    ADD_FAILURE() << "no temporary file";
    return {};
  }
  const int saved = ::dup(2);
  ::dup2(::fileno(capture), 2);
  f();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(char(c));
  std::fclose(capture);
  return text;
}

// A damaged TIFF, or one stored in a way not read, is refused as the other
// formats are: EInvalidGraphic, an empty picture, and not a line on stderr.
TEST_F(Pictures, DamagedTiffFilesAreRefusedQuietly) {
  Run("convert -size 40x30 gradient:red-blue -compress LZW TIFF:'" + Path("d.tif") + "'");
  const TBytes whole = Read("d.tif");
  TWICImage good;
  good.LoadFromBytes(whole);
  ASSERT_EQ(good.Width(), 40);

  std::vector<std::pair<std::string, TBytes>> damaged;
  damaged.push_back({"cut in half", TBytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2))});
  damaged.push_back({"header only", TBytes(whole.begin(), whole.begin() + 8)});
  TBytes farDirectory = whole;
  farDirectory[4] = farDirectory[5] = farDirectory[6] = 0xF0;
  farDirectory[7] = 0x7F;
  damaged.push_back({"directory beyond the end", farDirectory});
  // A strip that declares 3600 bytes and holds 100.
  damaged.push_back({"strip cut short", picture_bombs::Tiff(40, 30, picture_bombs::Bytes(100, 0x80))});
  // The same file compressed in a way not read (tag 259 of the hand-made file).
  TBytes unknown = picture_bombs::Tiff(4, 3, picture_bombs::Bytes(36, 0x80));
  ASSERT_EQ(unknown[10 + 3 * 12], 3);
  unknown[10 + 3 * 12 + 8] = 0x98;  // 34712, JPEG 2000
  unknown[10 + 3 * 12 + 9] = 0x87;
  damaged.push_back({"compression not read", unknown});

  for (const auto& [name, data] : damaged) {
    SCOPED_TRACE(name);
    const std::string said = StderrOf([&] {
      TWICImage wic;
      wic.LoadFromBytes(whole);
      EXPECT_THROW(wic.LoadFromBytes(data), EInvalidGraphic);
      EXPECT_TRUE(wic.Empty());
      TPicture pic;
      EXPECT_THROW(pic.LoadFromBytes(data), EInvalidGraphic);
    });
    EXPECT_EQ(said, "");
  }
  // The hand-made file whole reads, so each refusal above is its damage.
  TWICImage made;
  made.LoadFromBytes(picture_bombs::Tiff(40, 30, picture_bombs::Bytes(3600, 0x80)));
  EXPECT_EQ(made.Width(), 40);
}

// A little-endian TIFF of one strip with that strip's bytes replaced: the
// new ones are appended and the strip's offset and byte count point at them.
TBytes WithStrip(TBytes tiff, const TBytes& strip) {
  auto le16 = [&](size_t at) { return uint32_t(tiff[at] | tiff[at + 1] << 8); };
  auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
  auto set = [&](size_t entry, uint32_t v) {
    for (size_t i = 0; i < (le16(entry + 2) == 3 ? 2u : 4u); ++i) tiff[entry + 8 + i] = uint8_t(v >> (8 * i));
  };
  const size_t directory = le32(4);
  const uint32_t at = uint32_t(tiff.size());
  tiff.insert(tiff.end(), strip.begin(), strip.end());
  for (uint32_t i = 0; i < le16(directory); ++i) {
    const size_t entry = directory + 2 + 12 * i;
    if (le16(entry) != 273 && le16(entry) != 279) continue;
    EXPECT_EQ(le32(entry + 4), 1u) << "one strip";
    set(entry, le16(entry) == 273 ? at : uint32_t(strip.size()));
  }
  return tiff;
}

// Each strip of a JPEG-compressed TIFF is a JPEG stream of its own, as
// hostile as a JPEG file: one that is damaged, larger than its
// strip, beyond the budget, or that makes the decoder pass over the strip
// hundreds of times is refused, quietly and before the pixels are decoded.
TEST_F(Pictures, BadJpegStripsOfATiffAreRefusedQuietly) {
  Run("convert -size 40x30 gradient:red-blue -alpha off -depth 8 -compress JPEG -quality 80 "
      "-define tiff:rows-per-strip=30 TIFF:'" + Path("j.tif") + "'");
  const TBytes tiff = Read("j.tif");
  ASSERT_EQ(tiff[0], 'I');
  // The file's own strip read back from its new place still reads.
  {
    size_t directory = size_t(tiff[4] | tiff[5] << 8 | tiff[6] << 16 | tiff[7] << 24), offset = 0, bytes = 0;
    for (size_t i = 0, n = size_t(tiff[directory] | tiff[directory + 1] << 8); i < n; ++i) {
      const uint8_t* e = &tiff[directory + 2 + 12 * i];
      const size_t value = size_t(e[8] | e[9] << 8 | e[10] << 16 | e[11] << 24);
      if ((e[0] | e[1] << 8) == 273) offset = value;
      if ((e[0] | e[1] << 8) == 279) bytes = value;
    }
    ASSERT_GT(bytes, 0u);
    TWICImage moved;
    moved.LoadFromBytes(WithStrip(tiff, TBytes(tiff.begin() + std::ptrdiff_t(offset),
                                               tiff.begin() + std::ptrdiff_t(offset + bytes))));
    ASSERT_EQ(moved.Width(), 40);
  }
  // Whole JPEG streams of the strip's layout (three samples, none subsampled).
  Run("convert -size 40x30 gradient:red-blue -quality 80 -sampling-factor 1x1 -interlace Plane JPG:'" +
      Path("p.jpg") + "'");
  Run("convert -size 80x60 gradient:red-blue -quality 80 -sampling-factor 1x1 JPG:'" + Path("large.jpg") + "'");
  const TBytes progressive = Read("p.jpg");
  {
    TWICImage whole;
    whole.LoadFromBytes(WithStrip(tiff, progressive));
    ASSERT_EQ(whole.Width(), 40) << "a progressive strip of the right size reads";
  }
  // The last scan said 300 times more: each is a pass over the strip.
  TBytes manyScans = progressive;
  {
    size_t last = 0;
    for (size_t i = 0; i + 1 < progressive.size(); ++i)
      if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) last = i;
    ASSERT_GT(last, 0u);
    const TBytes scan(progressive.begin() + std::ptrdiff_t(last), progressive.end() - 2);
    manyScans.resize(manyScans.size() - 2);
    for (int i = 0; i < 300; ++i) manyScans.insert(manyScans.end(), scan.begin(), scan.end());
    manyScans.insert(manyScans.end(), {0xFF, 0xD9});
  }
  const TBytes headersCut(progressive.begin(), progressive.begin() + 40);
  const std::pair<const char*, TBytes> cases[] = {
      {"frame beyond the budget", TBytes(picture_bombs::JpegBeyondBudget())},
      {"not JPEG at all", TBytes(64, 0x55)},
      {"a JPEG larger than its strip", Read("large.jpg")},
      {"headers cut short", headersCut},
      {"three hundred scans more", manyScans},
  };
  for (const auto& [name, strip] : cases) {
    SCOPED_TRACE(name);
    const TBytes data = WithStrip(tiff, strip);
    const std::string said = StderrOf([&] {
      TWICImage wic;
      EXPECT_THROW(wic.LoadFromBytes(data), EInvalidGraphic);
      EXPECT_TRUE(wic.Empty());
      TPicture pic;
      EXPECT_THROW(pic.LoadFromBytes(data), EInvalidGraphic);
    });
    EXPECT_EQ(said, "");
  }
}

// A little-endian TIFF with one value of one tag changed (a SHORT or LONG
// entry of one value).
TBytes WithTag(TBytes tiff, uint16_t tag, uint32_t value) {
  auto le16 = [&](size_t at) { return uint32_t(tiff[at] | tiff[at + 1] << 8); };
  const size_t directory = le16(4) | le16(6) << 16;
  for (uint32_t i = 0; i < le16(directory); ++i) {
    const size_t entry = directory + 2 + 12 * i;
    if (le16(entry) != tag) continue;
    for (size_t b = 0; b < (le16(entry + 2) == 3 ? 2u : 4u); ++b) tiff[entry + 8 + b] = uint8_t(value >> (8 * b));
    return tiff;
  }
  ADD_FAILURE() << "no tag " << tag;
  return tiff;
}

// A little-endian TIFF of one page and one strip, its entries one LONG
// value each in tag order (the strip's offset, tag 273, is filled in).
TBytes HandMadeTiff(const std::vector<std::pair<uint16_t, uint32_t>>& entries, const TBytes& strip) {
  TBytes d{'I', 'I', 42, 0, 8, 0, 0, 0};
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d.push_back(uint8_t(v >> (8 * i)));
  };
  le(uint32_t(entries.size()), 2);
  const uint32_t at = uint32_t(8 + 2 + 12 * entries.size() + 4);
  for (const auto& [tag, value] : entries) {
    le(tag, 2);
    le(4, 2);
    le(1, 4);
    le(tag == 273 ? at : value, 4);
  }
  le(0, 4);
  d.insert(d.end(), strip.begin(), strip.end());
  return d;
}

// The classic compressions are read, including the two no writer here makes
// (Deflate under its older number, CCITT modified Huffman); others the TIFF
// library could decode are refused as a damaged file is: each codec read is
// code a hostile file can reach.
TEST_F(Pictures, TiffReadsTheClassicCompressionsOnly) {
  Run("convert -size 9x7 gradient:red-blue -alpha off -depth 8 -compress Zip TIFF:'" + Path("zip.tif") + "'");
  const TBytes zip = Read("zip.tif");
  TWICImage adobe, older;
  adobe.LoadFromBytes(zip);
  older.LoadFromBytes(WithTag(zip, 259, 32946));
  EXPECT_EQ(older.Width(), 9);
  EXPECT_EQ(MaxDifference(Flattened(&older), Flattened(&adobe)), 0) << "Deflate under its older number";

  // 8 x 2, white is zero: a row of four white and four black pixels, then a
  // white row; each row's runs in whole bytes (white 4: 1011, black 4: 011,
  // white 8: 10011).
  TWICImage huffman;
  huffman.LoadFromBytes(HandMadeTiff(
      {{256, 8}, {257, 2}, {258, 1}, {259, 2}, {262, 0}, {273, 0}, {277, 1}, {278, 2}, {279, 2}}, {0xB6, 0x98}));
  ASSERT_EQ(huffman.Width(), 8);
  const std::vector<uint8_t> pixels = Flattened(&huffman);
  for (const auto& [x, y, level] : {std::tuple{0, 0, 255}, std::tuple{3, 0, 255}, std::tuple{4, 0, 0},
                                    std::tuple{7, 0, 0}, std::tuple{0, 1, 255}, std::tuple{7, 1, 255}})
    EXPECT_EQ(pixels.at(size_t(3 * (y * 8 + x))), level) << x << "," << y;

  for (const char* other : {"LZMA", "ZSTD"}) {
    SCOPED_TRACE(other);
    const std::string file = std::string(other) + ".tif";
    Run("convert -size 9x7 gradient:red-blue -alpha off -depth 8 -compress " + std::string(other) + " TIFF:'" +
        Path(file) + "'");
    TWICImage wic;
    EXPECT_THROW(wic.LoadFromBytes(Read(file)), EInvalidGraphic);
    TPicture pic;
    EXPECT_THROW(pic.LoadFromFile(Utf8ToString(Path(file))), EInvalidGraphic);
  }
}

// Checking each JPEG strip reads it whole: strips that name overlapping
// bytes would have the file read over and over (a few kilobytes naming the
// same stretch thousands of times). Strips that together span more than the
// file are refused; the same strip named twice is read once.
TEST_F(Pictures, TiffJpegStripsSpanningMoreThanTheFileAreRefused) {
  Run("convert -size 40x30 gradient:red-blue -alpha off -depth 8 -compress JPEG -quality 80 "
      "-define tiff:rows-per-strip=8 TIFF:'" + Path("rows.tif") + "'");
  const TBytes tiff = Read("rows.tif");
  ASSERT_EQ(tiff[0], 'I');
  auto le16 = [&](size_t at) { return uint32_t(tiff[at] | tiff[at + 1] << 8); };
  auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
  size_t offsets = 0, counts = 0, strips = 0, offsetSize = 4, countSize = 4;
  const size_t directory = le32(4);
  for (uint32_t i = 0; i < le16(directory); ++i) {
    const size_t entry = directory + 2 + 12 * i;
    if (le16(entry) == 273 || le16(entry) == 279) {
      const size_t size = le16(entry + 2) == 3 ? 2 : 4;  // SHORT or LONG
      (le16(entry) == 273 ? offsetSize : countSize) = size;
      strips = le32(entry + 4);
      ASSERT_GE(strips, 2u) << "a strip per eight rows";
      // Arrays of more than four bytes lie elsewhere; two SHORTs lie in place.
      (le16(entry) == 273 ? offsets : counts) = strips * size > 4 ? le32(entry + 8) : entry + 8;
    }
  }
  ASSERT_GT(offsets * counts, 0u);
  auto put = [](TBytes& d, size_t at, size_t size, uint32_t v) {
    for (size_t b = 0; b < size; ++b) d[at + b] = uint8_t(v >> (8 * b));
  };
  auto get = [&](size_t at, size_t size) { return size == 2 ? le16(at) : le32(at); };
  // Every strip is the first strip's stream, which ends with its own end
  // marker, so each strip reads it alone.
  const uint32_t first = get(offsets, offsetSize), firstBytes = get(counts, countSize);
  TBytes same = tiff, spanning = tiff;
  for (size_t strip = 0; strip < strips; ++strip) {
    put(same, offsets + offsetSize * strip, offsetSize, first);
    put(same, counts + countSize * strip, countSize, firstBytes);
    put(spanning, offsets + offsetSize * strip, offsetSize, first);
    // Each to near the file's end.
    put(spanning, counts + countSize * strip, countSize, uint32_t(tiff.size() - first - strip));
  }
  TWICImage once;
  once.LoadFromBytes(same);
  EXPECT_EQ(once.Width(), 40) << "the same strip named for every strip";
  TWICImage over;
  EXPECT_THROW(over.LoadFromBytes(spanning), EInvalidGraphic);
  EXPECT_TRUE(over.Empty());
}

// A page beyond the pixel budget, or wider than any picture may be, is
// refused from its directory: no pixel memory is taken for it.
TEST_F(Pictures, ATiffPageBeyondTheBudgetIsRefusedBeforeAnyAllocation) {
  // 20000 pixels in one row, every byte present: wider than any picture may be.
  TWICImage wic;
  EXPECT_THROW(wic.LoadFromBytes(picture_bombs::Tiff(20000, 1, picture_bombs::Bytes(60000, 0x80))), EInvalidGraphic);
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the allocation hook comes with the address sanitizer";
#else
  const size_t largest =
      LargestAllocationIn([&] { EXPECT_THROW(wic.LoadFromBytes(picture_bombs::TiffBeyondBudget()), EInvalidGraphic); });
  EXPECT_TRUE(wic.Empty());
  EXPECT_LT(largest, size_t(1) << 20) << "memory was taken for the page's pixels";
#endif
}

TEST_F(Pictures, DeclaredSizesBeyondTheDataOrTheBudgetAreRefused) {
  for (const auto& [name, data] : picture_bombs::All()) {
    SCOPED_TRACE(name);
    TPicture pic;
    EXPECT_THROW(pic.LoadFromBytes(data), EInvalidGraphic);
    for (const char* ext : {".png", ".bmp", ".jpg", ".gif", ".tif"}) {
      Write(std::string("bomb") + ext, data);
      EXPECT_THROW(pic.LoadFromFile(Utf8ToString(Path(std::string("bomb") + ext))), EInvalidGraphic) << ext;
    }
  }
  TPngImage png;
  EXPECT_THROW(png.LoadFromBytes(picture_bombs::PngHugeTextChunk()), EInvalidGraphic);
  TGIFImage gif;
  EXPECT_THROW(gif.LoadFromBytes(picture_bombs::GifHugeScreen()), EInvalidGraphic);
  EXPECT_TRUE(gif.Empty());
  // The same shapes within the budget still load.
  gif.LoadFromBytes(picture_bombs::Gif(3, 2));
  EXPECT_EQ(gif.Width(), 3);
  EXPECT_EQ(gif.Height(), 2);
}

}  // namespace
