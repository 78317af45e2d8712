// Fonts and text (families, MeasureString against DrawString), images
// (decode, formats, pixels, lock bits, rotate, save) and image attributes.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <tuple>

#include "platform/gdi/Gdi.h"
#include "tests/platform/gdiplus/GdipFixture.h"
#include "tests/support/PictureBombs.h"

// The screen resolution the drawing layer reports; tests change it to see scaling.
namespace gdi_internal {
void SetScreenPixelsPerInch(int ppi);
}

namespace {
// Bounding box of pixels that are not white.
GpRect Ink(const GpCanvas& c, int w, int h) {
  int l = w, t = h, r = -1, b = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.Px(x, y) != 0xffffffffu) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  return r < 0 ? GpRect{} : GpRect{l, t, r - l + 1, b - t + 1};
}
}  // namespace

class GpTextTest : public GdiplusTest {
 protected:
  void SetUp() override {
    GdiplusTest::SetUp();
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &Family), Ok);
    ASSERT_EQ(GdipCreateFont(Family, 20, FontStyleRegular, UnitPixel, &Font), Ok);
  }
  void TearDown() override {
    GdipDeleteFont(Font);
    GdipDeleteFontFamily(Family);
    GdiplusTest::TearDown();
  }
  GpFontFamily* Family = nullptr;
  GpFont* Font = nullptr;
};

TEST_F(GpTextTest, FamiliesByNameAndTheirNames) {
  GpFontFamily* f = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Face 123", nullptr, &f), FontFamilyNotFound);
  EXPECT_EQ(GdipCreateFontFamilyFromName(nullptr, nullptr, &f), InvalidParameter);
  WCHAR name[LF_FACESIZE];
  GdipGetFamilyName(Family, name, 0);
  EXPECT_EQ(String(name), u"Arial");
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&f), Ok);
  GdipGetFamilyName(f, name, 0);
  EXPECT_FALSE(String(name).empty());
  Word em = 0, asc = 0, desc = 0;
  GdipGetEmHeight(f, 0, &em);
  GdipGetCellAscent(f, 0, &asc);
  GdipGetCellDescent(f, 0, &desc);
  EXPECT_GT(em, 0);
  EXPECT_GT(asc + desc, em) << "a cell is taller than the em";
  GdipDeleteFontFamily(f);
  GpFont* bad = nullptr;
  EXPECT_EQ(GdipCreateFont(Family, 0, 0, UnitPixel, &bad), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(Family, 10, 0, UnitDisplay, &bad), InvalidParameter);
  REAL size = 0;
  GdipGetFontSize(Font, &size);
  EXPECT_EQ(size, 20);
}

// A face's vertical metrics are its OS/2 table's Windows ascent and descent
// and the line gap the hhea table adds beyond them, as GDI+ reports them per
// em; GDI scales them to the character height asked for, whatever size the
// face is first asked for at (the first font of a face measures it).
TEST_F(GdiplusTest, GdiTakesEachFacesVerticalMetricsFromItsTablesAtEveryHeight) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  const char16_t* faces[] = {u"Verdana", u"Tahoma", u"Arial", u"Segoe UI", u"Times New Roman", u"Courier New"};
  for (const char16_t* face : faces) {
    SCOPED_TRACE(std::string(face, face + std::char_traits<char16_t>::length(face)));
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(face, nullptr, &family), Ok);
    Word em = 0, ascent = 0, descent = 0, spacing = 0;
    GdipGetEmHeight(family, FontStyleRegular, &em);
    GdipGetCellAscent(family, FontStyleRegular, &ascent);
    GdipGetCellDescent(family, FontStyleRegular, &descent);
    GdipGetLineSpacing(family, FontStyleRegular, &spacing);
    GdipDeleteFontFamily(family);
    ASSERT_GT(em, 0);
    for (int height : {11, 13, 17, 24}) {
      SCOPED_TRACE(height);
      LOGFONTW lf{};
      lf.lfHeight = -height;
      lf.lfWeight = FW_NORMAL;
      std::copy(face, face + std::char_traits<char16_t>::length(face), lf.lfFaceName);
      HFONT font = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICW tm{};
      EXPECT_TRUE(GetTextMetricsW(dc, &tm));
      SelectObject(dc, old);
      DeleteObject(font);
      EXPECT_EQ(tm.tmAscent, std::lround(double(ascent) / em * height));
      EXPECT_EQ(tm.tmDescent, std::lround(double(descent) / em * height));
      EXPECT_EQ(tm.tmExternalLeading, std::lround(double(spacing - ascent - descent) / em * height));
    }
  }
  DeleteDC(dc);
}

TEST_F(GpTextTest, TextUnderAFlatteningTransformIsRefused) {
  // Text under an x or y scale of 0, or a transform that is not finite, is
  // refused with a status instead of reaching the toolkit's glyph loader.
  GpCanvas c(60, 40);
  GpSolidFill* black = nullptr;
  GdipCreateSolidFill(0xff000000, &black);
  GpRectF layout{5, 5, 0, 0};
  const REAL bad[][6] = {{0, 0, 0, 5, 0, 0}, {1, 2, 2, 4, 0, 0}, {1, 0, 0, 0, 0, 0},
                         {1, 0, 0, std::numeric_limits<REAL>::infinity(), 0, 0}};
  for (const auto& m : bad) {
    GpMatrix* matrix = nullptr;
    ASSERT_EQ(GdipCreateMatrix2(m[0], m[1], m[2], m[3], m[4], m[5], &matrix), Ok);
    GdipSetWorldTransform(c.G, matrix);
    EXPECT_EQ(GdipDrawString(c.G, u"x", -1, Font, &layout, nullptr, black), InvalidParameter);
    GdipResetWorldTransform(c.G);
    const UINT16 glyphs[] = {u'x'};
    const GpPointF at{5, 20};
    EXPECT_EQ(GdipDrawDriverString(c.G, glyphs, 1, Font, black, &at, DriverStringOptionsCmapLookup, matrix),
              InvalidParameter);
    GdipDeleteMatrix(matrix);
  }
  EXPECT_EQ(Ink(c, 60, 40).Width, 0);
  // A mirrored transform still draws.
  GdipScaleWorldTransform(c.G, -1, 1, MatrixOrderPrepend);
  GpRectF mirrored{-40, 5, 0, 0};
  EXPECT_EQ(GdipDrawString(c.G, u"x", -1, Font, &mirrored, nullptr, black), Ok);
  EXPECT_GT(Ink(c, 60, 40).Width, 0);
  GdipDeleteBrush(black);
}

TEST_F(GpTextTest, MeasureStringMatchesWhatDrawStringInks) {
  GpCanvas c(300, 80);
  GpSolidFill* black = nullptr;
  GdipCreateSolidFill(0xff000000, &black);
  GpStringFormat* typo = nullptr;
  GdipStringFormatGetGenericTypographic(&typo);
  GpRectF layout{10, 10, 0, 0};
  GpRectF box;
  INT fitted = 0, lines = 0;
  ASSERT_EQ(GdipMeasureString(c.G, u"Hello", -1, Font, &layout, typo, &box, &fitted, &lines), Ok);
  EXPECT_EQ(fitted, 5);
  EXPECT_EQ(lines, 1);
  ASSERT_EQ(GdipDrawString(c.G, u"Hello", -1, Font, &layout, typo, black), Ok);
  GpRect ink = Ink(c, 300, 80);
  ASSERT_GT(ink.Width, 0);
  EXPECT_GE(ink.X, 10 - 1);
  EXPECT_LE(ink.X + ink.Width, int(box.X + box.Width) + 2);
  EXPECT_GE(ink.Y, int(box.Y));
  EXPECT_LE(ink.Y + ink.Height, int(box.Y + box.Height) + 1);
  EXPECT_GT(ink.Width, box.Width * 0.7);
  // The default format pads an em/6 on each side; the typographic one does not.
  GpRectF padded;
  GdipMeasureString(c.G, u"Hello", -1, Font, &layout, nullptr, &padded, nullptr, nullptr);
  EXPECT_NEAR(padded.Width - box.Width, 20.0 / 3, 0.5);
  // Wrapping in a narrow rectangle gives more lines; a short one cuts them.
  GpRectF narrow{0, 0, 60, 0};
  GdipMeasureString(c.G, u"one two three four", -1, Font, &narrow, nullptr, &box, &fitted, &lines);
  EXPECT_GE(lines, 3);
  EXPECT_LE(box.Width, 60);
  GpRectF low{0, 0, 60, 25};
  GpStringFormat* fmt = nullptr;
  GdipCreateStringFormat(StringFormatFlagsLineLimit, 0, &fmt);
  GdipMeasureString(c.G, u"one two three four", -1, Font, &low, fmt, &box, &fitted, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_LT(fitted, 18);
  EXPECT_LE(box.Height, 25);
  // Centre alignment on a point: the box straddles it.
  GdipSetStringFormatAlign(fmt, StringAlignmentCenter);
  GpRectF at{100, 0, 0, 0};
  GdipMeasureString(c.G, u"Hello", -1, Font, &at, fmt, &box, nullptr, nullptr);
  EXPECT_NEAR(box.X + box.Width / 2, 100, 0.5);
  EXPECT_EQ(GdipSetStringFormatAlign(fmt, GpStringAlignment(3)), InvalidParameter);
  EXPECT_EQ(GdipMeasureString(c.G, u"x", -1, nullptr, &at, fmt, &box, nullptr, nullptr), InvalidParameter);
  GdipDeleteStringFormat(fmt);
  GdipDeleteStringFormat(typo);  // a shared format: deleting it does nothing
  GpStringFormat* again = nullptr;
  GdipStringFormatGetGenericTypographic(&again);
  EXPECT_EQ(again, typo);
  GdipDeleteBrush(black);
}

// Text in points on a DC takes the DC's resolution (the screen's), as a
// GDI+ graphics over a device context does: a capital is half as tall again
// at 144 pixels per inch, while a font in pixels keeps its size, and a font
// handed out as a LOGFONT and made again draws the same.
TEST_F(GpTextTest, PointsOnADcFollowItsResolution) {
  struct TScreenReset {
    ~TScreenReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  GpSolidFill* black = nullptr;
  GdipCreateSolidFill(0xff000000, &black);
  GpStringFormat* typo = nullptr;
  GdipStringFormatGetGenericTypographic(&typo);
  GpFont* points = nullptr;
  ASSERT_EQ(GdipCreateFont(Family, 18, FontStyleRegular, UnitPoint, &points), Ok);
  // The height of "H" drawn with the font on a white DC, and the graphics' own answers.
  struct TDrawn {
    int Capital = 0;
    REAL DpiX = 0, DpiY = 0, LineHeight = 0;
    LONG LogHeight = 0;
    int CapitalAgain = 0;  // through GdipGetLogFontW and back
  };
  auto capitalOf = [&](HDC dc, GpGraphics* g, GpFont* font) {
    RECT all{0, 0, 200, 120};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GpRectF at{10, 10, 0, 0};
    EXPECT_EQ(GdipDrawString(g, u"H", -1, font, &at, typo, black), Ok);
    GdipFlush(g, FlushIntentionSync);
    int top = -1, bottom = -1;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x)
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return top < 0 ? 0 : bottom - top + 1;
  };
  auto draw = [&](int ppi, GpFont* font) {
    gdi_internal::SetScreenPixelsPerInch(ppi);
    TDrawn d;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 200, 120);
    HGDIOBJ old = SelectObject(dc, bmp);
    GpGraphics* g = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    GdipGetDpiX(g, &d.DpiX);
    GdipGetDpiY(g, &d.DpiY);
    GdipGetFontHeight(font, g, &d.LineHeight);
    d.Capital = capitalOf(dc, g, font);
    LOGFONTW lf{};
    EXPECT_EQ(GdipGetLogFontW(font, g, &lf), Ok);
    d.LogHeight = lf.lfHeight;
    GpFont* again = nullptr;
    EXPECT_EQ(GdipCreateFontFromLogfontW(dc, &lf, &again), Ok);
    d.CapitalAgain = capitalOf(dc, g, again);
    GdipDeleteFont(again);
    GdipDeleteGraphics(g);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return d;
  };
  const TDrawn at96 = draw(96, points), at144 = draw(144, points);
  EXPECT_EQ(at96.DpiX, 96);
  EXPECT_EQ(at144.DpiX, 144);
  EXPECT_EQ(at144.DpiY, 144);
  EXPECT_EQ(at96.LogHeight, -24) << "18 points at 96";
  EXPECT_EQ(at144.LogHeight, -36) << "18 points at 144";
  EXPECT_NEAR(at144.LineHeight, at96.LineHeight * 1.5, 0.01);
  ASSERT_GT(at96.Capital, 12);
  EXPECT_NEAR(at144.Capital, at96.Capital * 1.5, 1.0);
  EXPECT_EQ(at96.CapitalAgain, at96.Capital);
  EXPECT_EQ(at144.CapitalAgain, at144.Capital);
  // Pixels are pixels at any resolution.
  EXPECT_EQ(draw(144, Font).Capital, draw(96, Font).Capital);
  GdipDeleteFont(points);
  GdipDeleteStringFormat(typo);
  GdipDeleteBrush(black);
}

// Text is smoothed as the graphics' rendering hint asks; GDI's own text never is.
TEST_F(GpTextTest, TextIsSmoothedAsTheRenderingHintAsks) {
  GpSolidFill* black = nullptr;
  GdipCreateSolidFill(0xff000000, &black);
  // The pixels neither white nor black that the text leaves.
  auto partial = [](auto pixel) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) {
        const unsigned v = pixel(x, y) & 0xFFFFFF;
        if (v != 0xFFFFFF && v != 0) ++n;
      }
    return n;
  };
  struct Case {
    GpTextRenderingHint hint;
    bool smoothed;
  } cases[] = {{TextRenderingHintAntiAlias, true},
               {TextRenderingHintAntiAliasGridFit, true},
               {TextRenderingHintClearTypeGridFit, true},
               {TextRenderingHintSingleBitPerPixel, false},
               {TextRenderingHintSingleBitPerPixelGridFit, false}};
  for (const Case& c : cases) {
    GpCanvas canvas(120, 40);
    GdipSetTextRenderingHint(canvas.G, c.hint);
    GpRectF at{4, 4, 112, 32};
    ASSERT_EQ(GdipDrawString(canvas.G, u"Wavy", -1, Font, &at, nullptr, black), Ok);
    const int n = partial([&](int x, int y) { return canvas.Px(x, y); });
    if (c.smoothed) {
      EXPECT_GT(n, 10) << c.hint;
    } else {
      EXPECT_EQ(n, 0) << c.hint;
    }
  }
  // GDI on a device context: no smoothing whatever the face.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 120, 40);
  HGDIOBJ oldBitmap = SelectObject(dc, bmp);
  RECT all{0, 0, 120, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  LOGFONTW lf{};
  lf.lfHeight = -20;
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"Arial", 6);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 4, 4, u"Wavy", 4);
  EXPECT_EQ(partial([&](int x, int y) { return unsigned(GetPixel(dc, x, y)); }), 0);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bmp);
  DeleteDC(dc);
  GdipDeleteBrush(black);
}

TEST_F(GpTextTest, CharacterRangesHotkeysAndTextPaths) {
  GpCanvas c(200, 60);
  GpStringFormat* fmt = nullptr;
  GdipCreateStringFormat(0, 0, &fmt);
  GpCharacterRange ranges[2] = {{0, 1}, {1, 3}};
  ASSERT_EQ(GdipSetStringFormatMeasurableCharacterRanges(fmt, 2, ranges), Ok);
  GpRegion* regions[2];
  GdipCreateRegion(&regions[0]);
  GdipCreateRegion(&regions[1]);
  GpRectF layout{0, 0, 200, 60};
  ASSERT_EQ(GdipMeasureCharacterRanges(c.G, u"Wide", -1, Font, &layout, fmt, 2, regions), Ok);
  GpRectF r0, r1;
  GdipGetRegionBounds(regions[0], c.G, &r0);
  GdipGetRegionBounds(regions[1], c.G, &r1);
  EXPECT_GT(r0.Width, 0);
  EXPECT_NEAR(r1.X, r0.X + r0.Width, 0.5) << "the second range starts where the first ends";
  EXPECT_EQ(GdipMeasureCharacterRanges(c.G, u"Wide", -1, Font, &layout, fmt, 1, regions), InvalidParameter);
  GdipDeleteRegion(regions[0]);
  GdipDeleteRegion(regions[1]);
  // "&File" with the prefix hidden measures as "File".
  GdipSetStringFormatHotkeyPrefix(fmt, HotkeyPrefixHide);
  GpRectF a, b;
  GdipMeasureString(c.G, u"&File", -1, Font, &layout, fmt, &a, nullptr, nullptr);
  GdipSetStringFormatHotkeyPrefix(fmt, HotkeyPrefixNone);
  GdipMeasureString(c.G, u"File", -1, Font, &layout, fmt, &b, nullptr, nullptr);
  EXPECT_FLOAT_EQ(a.Width, b.Width);
  GdipDeleteStringFormat(fmt);
  // Text as a path: outlines inside the em box.
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  GpRectF origin{0, 0, 0, 0};
  ASSERT_EQ(GdipAddPathString(p, u"A", -1, Family, 0, 40, &origin, nullptr), Ok);
  INT n = 0;
  GdipGetPointCount(p, &n);
  EXPECT_GT(n, 3);
  GpRectF bounds;
  GdipGetPathWorldBounds(p, &bounds, nullptr, nullptr);
  EXPECT_GT(bounds.Height, 20);
  EXPECT_LT(bounds.Height, 45);
  GdipDeletePath(p);
}

class GpImageTest : public GdiplusTest {};

TEST_F(GpImageTest, PngRoundTripThroughAStreamKeepsPixelsAndFormat) {
  GpBitmap* b = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 3, 0, PixelFormat32bppARGB, nullptr, &b), Ok);
  GdipBitmapSetPixel(b, 1, 2, 0x80102030);
  IStream* s = SHCreateMemStream(nullptr, 0);
  ASSERT_EQ(GdipSaveImageToStream(b, s, &EncoderClsidPNG, nullptr), Ok);
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  GpImage* img = nullptr;
  ASSERT_EQ(GdipLoadImageFromStream(s, &img), Ok);
  GUID raw;
  GdipGetImageRawFormat(img, &raw);
  EXPECT_TRUE(raw == ImageFormatPNG);
  UINT w = 0, h = 0;
  GdipGetImageWidth(img, &w);
  GdipGetImageHeight(img, &h);
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 3u);
  PixelFormat pf;
  GdipGetImagePixelFormat(img, &pf);
  EXPECT_EQ(pf, PixelFormat32bppARGB);
  ARGB c = 0;
  GdipBitmapGetPixel(img, 1, 2, &c);
  EXPECT_EQ(c, 0x80102030u);
  EXPECT_EQ(GdipBitmapGetPixel(img, 4, 0, &c), InvalidParameter);
  GdipDisposeImage(img);
  s->Release();
  // Undecodable bytes.
  const Byte junk[] = {1, 2, 3, 4, 5};
  IStream* j = SHCreateMemStream(junk, sizeof junk);
  EXPECT_EQ(GdipLoadImageFromStream(j, &img), OutOfMemory);
  j->Release();
  EXPECT_EQ(GdipLoadImageFromFile(u"/nonexistent/x.png", &img), OutOfMemory);
  EXPECT_EQ(GdipCreateBitmapFromScan0(0, 3, 0, PixelFormat32bppARGB, nullptr, &img), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromScan0(3, 3, 0, 0x12345, nullptr, &img), InvalidParameter);
  GdipDisposeImage(b);
}

// Files that declare more than they hold or more pixels than the budget get
// GDI+'s answer for undecodable data before any decoder allocates for them.
TEST_F(GpImageTest, DeclaredSizesBeyondTheDataOrTheBudgetAreRefused) {
  for (const auto& [name, data] : picture_bombs::All()) {
    IStream* s = SHCreateMemStream(data.data(), UINT(data.size()));
    GpImage* img = nullptr;
    EXPECT_EQ(GdipLoadImageFromStream(s, &img), OutOfMemory) << name;
    if (img) GdipDisposeImage(img);
    s->Release();
  }
  // An animation keeps every frame at the screen's size: together they stay
  // within the budget (32 Mi pixels). 1000 x 1000 pixels 34 times is beyond it.
  const picture_bombs::Bytes one = picture_bombs::Gif(1000, 1000);
  const auto frame = one.begin() + 19, trailer = one.end() - 1;  // after header, screen and colours
  picture_bombs::Bytes many(one.begin(), trailer);
  for (int i = 1; i < 34; ++i) many.insert(many.end(), frame, trailer);
  many.push_back(0x3B);
  IStream* s = SHCreateMemStream(many.data(), UINT(many.size()));
  GpImage* img = nullptr;
  EXPECT_EQ(GdipLoadImageFromStream(s, &img), OutOfMemory);
  s->Release();
}

// TIFF files as ImageMagick writes them: the first page, its pixel format
// as stored, its resolution, and its pixels.
TEST_F(GpImageTest, TiffFirstPageKeepsItsPixelsFormatAndResolution) {
  char folder[] = "/tmp/ryx-gdip-tiff-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // Two blocks of colour: left #204060, right #C08010 (in grey, 64 and 200).
  const std::string scene = "-size 8x4 xc:'#204060' -fill '#C08010' -draw 'rectangle 4,0 7,3' -alpha off -depth 8";
  const std::string greys = "-size 8x4 xc:'gray(64)' -fill 'gray(200)' -draw 'rectangle 4,0 7,3' -alpha off";
  struct TCase {
    const char* Name;
    std::string Make;  // convert arguments before the output file
    PixelFormat Format;
    ARGB Left, Right;  // the pixels at (1, 1) and (6, 2)
    REAL Dpi;  // 96 where the file gives none
  };
  const TCase cases[] = {
      {"rgb", scene + " -compress LZW", PixelFormat24bppRGB, 0xFF204060, 0xFFC08010, 96},
      {"palette", scene + " -type Palette", PixelFormat1bppIndexed, 0xFF204060, 0xFFC08010, 96},
      {"grey", greys + " -colorspace Gray -depth 8", PixelFormat8bppIndexed, 0xFF404040, 0xFFC8C8C8, 96},
      {"alpha", scene + " -alpha set -channel A -evaluate set 50% +channel", PixelFormat32bppARGB, 0x80204060,
       0x80C08010, 96},
      {"two pages", scene + " -units PixelsPerInch -density 150 \\( -size 8x4 xc:lime \\)", PixelFormat24bppRGB,
       0xFF204060, 0xFFC08010, 150},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = dir + "/picture.tif";
    ASSERT_EQ(std::system(("convert " + c.Make + " TIFF:'" + file + "' 2>/dev/null").c_str()), 0);
    GpImage* img = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(Utf8ToString(file).c_str(), &img), Ok);
    GUID raw;
    GdipGetImageRawFormat(img, &raw);
    EXPECT_TRUE(raw == ImageFormatTIFF);
    UINT w = 0, h = 0, pages = 0;
    GdipGetImageWidth(img, &w);
    GdipGetImageHeight(img, &h);
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 4u);
    GdipImageGetFrameCount(img, &FrameDimensionPage, &pages);
    EXPECT_EQ(pages, 1u) << "only the first page is read";
    PixelFormat pf = 0;
    GdipGetImagePixelFormat(img, &pf);
    EXPECT_EQ(pf, c.Format);
    REAL dpi = 0;
    GdipGetImageHorizontalResolution(img, &dpi);
    EXPECT_EQ(dpi, c.Dpi);
    for (const auto& [x, y, expected] : {std::tuple{1, 1, c.Left}, std::tuple{6, 2, c.Right}}) {
      ARGB px = 0;
      ASSERT_EQ(GdipBitmapGetPixel(img, x, y, &px), Ok);
      // Kept premultiplied where there is alpha: a step of rounding.
      for (int shift : {0, 8, 16, 24})
        EXPECT_NEAR(int(px >> shift & 0xFF), int(expected >> shift & 0xFF), 2) << x << "," << y << " " << std::hex << px;
    }
    GdipDisposeImage(img);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(GpImageTest, LockBitsRotateAndScan0Sharing) {
  // Caller rows shared with the bitmap.
  std::vector<uint32_t> rows(3 * 2, 0);
  GpBitmap* b = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppARGB, reinterpret_cast<Byte*>(rows.data()), &b), Ok);
  GdipBitmapSetPixel(b, 2, 1, 0xff112233);
  EXPECT_EQ(rows[5], 0xff112233u);
  GpRect r{1, 0, 2, 2};
  BitmapData d;
  ASSERT_EQ(GdipBitmapLockBits(b, &r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &d), Ok);
  EXPECT_EQ(d.Width, 2u);
  EXPECT_EQ(GdipBitmapLockBits(b, &r, ImageLockModeRead, PixelFormat32bppARGB, &d), WrongState);
  auto* px = static_cast<uint32_t*>(d.Scan0);
  EXPECT_EQ(px[d.Stride / 4 + 1], 0xff112233u);
  px[0] = 0xffabcdef;
  ASSERT_EQ(GdipBitmapUnlockBits(b, &d), Ok);
  ARGB c;
  GdipBitmapGetPixel(b, 1, 0, &c);
  EXPECT_EQ(c, 0xffabcdefu);
  GpRect outside{2, 0, 5, 1};
  EXPECT_EQ(GdipBitmapLockBits(b, &outside, ImageLockModeRead, PixelFormat32bppARGB, &d), InvalidParameter);
  // Rotating a quarter turn swaps the sides and moves the pixels.
  ASSERT_EQ(GdipImageRotateFlip(b, Rotate90FlipNone), Ok);
  UINT w;
  GdipGetImageWidth(b, &w);
  EXPECT_EQ(w, 2u);
  GdipBitmapGetPixel(b, 0, 2, &c);
  EXPECT_EQ(c, 0xff112233u);
  GdipDisposeImage(b);
}

TEST_F(GpImageTest, ColourMatrixColourKeyAndRemapOnKnownPixels) {
  GpBitmap* src = nullptr;
  GdipCreateBitmapFromScan0(3, 1, 0, PixelFormat32bppARGB, nullptr, &src);
  GdipBitmapSetPixel(src, 0, 0, 0xff804020);
  GdipBitmapSetPixel(src, 1, 0, 0xff00ff00);
  GdipBitmapSetPixel(src, 2, 0, 0xff0000ff);
  GpImageAttributes* ia = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&ia), Ok);
  // Swap red and blue, halve alpha.
  ColorMatrix m{};
  m.m[0][2] = 1;
  m.m[1][1] = 1;
  m.m[2][0] = 1;
  m.m[3][3] = 0.5f;
  m.m[4][4] = 1;
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(ia, ColorAdjustTypeDefault, TRUE, &m, nullptr, ColorMatrixFlagsDefault), Ok);
  // Green keyed out.
  GdipSetImageAttributesColorKeys(ia, ColorAdjustTypeDefault, TRUE, 0xff00f000, 0xff00ffff);
  GpCanvas c(3, 1);
  GdipGraphicsClear(c.G, 0);
  GdipSetCompositingMode(c.G, CompositingModeSourceCopy);
  ASSERT_EQ(GdipDrawImageRectRectI(c.G, src, 0, 0, 3, 1, 0, 0, 3, 1, UnitPixel, ia, nullptr, nullptr), Ok);
  ARGB p0 = c.Px(0, 0);
  EXPECT_NEAR(Channel(p0, 16), 0x20, 1);
  EXPECT_NEAR(Channel(p0, 0), 0x80, 1);
  EXPECT_NEAR(Channel(p0, 24), 0x80, 1);
  EXPECT_EQ(Channel(c.Px(1, 0), 24), 0) << "the key colour is transparent";
  // Remap blue to red on the bitmap type only.
  ColorMap map{0xff0000ff, 0xffff0000};
  GdipSetImageAttributesRemapTable(ia, ColorAdjustTypeBitmap, TRUE, 1, &map);
  GdipDrawImageRectRectI(c.G, src, 0, 0, 3, 1, 0, 0, 3, 1, UnitPixel, ia, nullptr, nullptr);
  EXPECT_EQ(c.Px(2, 0), 0xffff0000u) << "the bitmap type's own settings replace the default ones";
  EXPECT_EQ(GdipSetImageAttributesGamma(ia, ColorAdjustTypeDefault, TRUE, 0), InvalidParameter);
  EXPECT_EQ(GdipSetImageAttributesColorMatrix(ia, GpColorAdjustType(9), TRUE, &m, nullptr, ColorMatrixFlagsDefault),
            InvalidParameter);
  GdipDisposeImageAttributes(ia);
  GdipDisposeImage(src);
}

TEST_F(GpImageTest, DrawImagePointsWantsThreePoints) {
  GpCanvas c(20, 20);
  GpBitmap* b = nullptr;
  GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &b);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) GdipBitmapSetPixel(b, x, y, 0xff000000);
  GpPointF two[2] = {{0, 0}, {10, 0}};
  EXPECT_EQ(GdipDrawImagePoints(c.G, b, two, 2), InvalidParameter);
  GpPointF three[3] = {{4, 4}, {14, 4}, {4, 14}};
  GdipSetInterpolationMode(c.G, InterpolationModeNearestNeighbor);
  ASSERT_EQ(GdipDrawImagePoints(c.G, b, three, 3), Ok);
  EXPECT_EQ(c.Px(9, 9), 0xff000000u);
  EXPECT_EQ(c.Px(2, 2), 0xffffffffu);
  GdipDisposeImage(b);
}

// A bitmap made in memory has the screen's resolution, and a picture drawn
// at a point (without a size) keeps its size in inches: its pixels at its own
// resolution, laid out at the graphics' resolution.
TEST_F(GpImageTest, APictureDrawnAtAPointKeepsItsSizeInInches) {
  struct TScreenReset {
    ~TScreenReset() { gdi_internal::SetScreenPixelsPerInch(96); }
  } reset;
  struct Case {
    int screen;     // pixels per inch
    REAL picture;   // the picture's resolution; 0: as made
    int drawn;      // the side it covers on a DC
  } cases[] = {{96, 0, 10}, {144, 0, 10}, {96, 48, 20}, {144, 48, 30}, {144, 288, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen) + " " + std::to_string(c.picture));
    gdi_internal::SetScreenPixelsPerInch(c.screen);
    GpBitmap* b = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(10, 10, 0, PixelFormat32bppARGB, nullptr, &b), Ok);
    REAL dpi = 0;
    GdipGetImageHorizontalResolution(b, &dpi);
    EXPECT_EQ(dpi, REAL(c.screen));
    GdipGetImageVerticalResolution(b, &dpi);
    EXPECT_EQ(dpi, REAL(c.screen));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) GdipBitmapSetPixel(b, x, y, 0xff000000);
    if (c.picture > 0) {
      ASSERT_EQ(GdipBitmapSetResolution(b, c.picture, c.picture), Ok);
    }

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 64, 64};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
    GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    ASSERT_EQ(GdipDrawImage(g, b, 2, 2), Ok);
    GdipFlush(g, FlushIntentionSync);
    int right = -1, bottom = -1;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (GetPixel(dc, x, y) == RGB(0, 0, 0)) right = std::max(right, x), bottom = std::max(bottom, y);
    EXPECT_EQ(right - 2 + 1, c.drawn);
    EXPECT_EQ(bottom - 2 + 1, c.drawn);
    GdipDeleteGraphics(g);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);

    // On a bitmap made in memory (the screen's resolution) the same.
    GpCanvas canvas(64, 64);
    GdipGetDpiX(canvas.G, &dpi);
    EXPECT_EQ(dpi, REAL(c.screen));
    GdipSetInterpolationMode(canvas.G, InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(canvas.G, PixelOffsetModeHalf);
    ASSERT_EQ(GdipDrawImage(canvas.G, b, 2, 2), Ok);
    right = -1;
    for (int x = 0; x < 64; ++x)
      if (canvas.Px(x, 2 + c.drawn / 2) == 0xff000000u) right = std::max(right, x);
    EXPECT_EQ(right - 2 + 1, c.drawn);
    GdipDisposeImage(b);
  }
}
