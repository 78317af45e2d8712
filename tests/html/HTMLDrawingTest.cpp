// Right-to-left reading under a right-to-left locale, and file icons from the
// desktop's icon theme.
#include <unistd.h>

#include <filesystem>

#include "html/HTMLDrawing.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/testing/GuiTestApp.h"
#include "tests/html/HTMLRenderFixture.h"

namespace html_test {
namespace {

// The locale flags for the length of a test.
class LocaleAs {
 public:
  // Only the MiddleEast flag is changed; every other field of the saved locale stays as it was
  // until the destructor puts the whole copy back.
  explicit LocaleAs(bool MiddleEast) : saved_(SysLocale) { SysLocale.MiddleEast = MiddleEast; }
  // Restoring on destruction keeps the locale right for later tests even when an assertion leaves
  // the scope early.
  ~LocaleAs() { SysLocale = saved_; }

 private:
  TSysLocale saved_;
};

TEST(SysLocaleTest, LanguagesWrittenRightToLeftAreMiddleEast) {
  struct Case {
    const char* Name;
    bool MiddleEast, FarEast;
  };
  // "arn_CL" begins with "ar" yet is expected not to count, so a language code must match as a
  // whole, not as a prefix; codesets and "@" modifiers must not spoil the match, and "C" and ""
  // set neither flag.
  for (const Case& c : {Case{"ar_EG.UTF-8", true, false}, Case{"he_IL", true, false}, Case{"fa", true, false},
                        Case{"ur_PK.UTF-8@saaki", true, false}, Case{"en_US.UTF-8", false, false},
                        Case{"arn_CL", false, false}, Case{"ja_JP.eucJP", false, true}, Case{"C", false, false},
                        Case{"", false, false}}) {
    const TSysLocale l = SysLocaleOf(c.Name);
    EXPECT_EQ(l.MiddleEast, c.MiddleEast) << c.Name;
    EXPECT_EQ(l.FarEast, c.FarEast) << c.Name;
  }
}

TEST(HTMLBiDiFlagsTest, TurnsTheTextRoundOnlyUnderARightToLeftLocale) {
  struct Case {
    UINT In;
    TBiDiMode Mode;
    UINT Out;
  };
  const UINT base = DT_BOTTOM | DT_SINGLELINE;
  {
    LocaleAs ltr(false);
    // Under a left-to-right locale every mode must return the flags untouched, whatever the
    // alignment.
    for (TBiDiMode m : {bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly})
      for (UINT in : {base, base | DT_RIGHT, base | DT_CENTER}) EXPECT_EQ(HTMLBiDiFlags(in, m), in) << m;
  }
  LocaleAs rtl(true);
  // bdRightToLeft flips DT_RIGHT (base gains it, base|DT_RIGHT loses it) and leaves DT_CENTER
  // alone; bdRightToLeftNoAlign and bdRightToLeftReadingOnly keep the alignment and only add
  // DT_RTLREADING.
  for (const Case& c : {Case{base, bdLeftToRight, base}, Case{base | DT_RIGHT, bdLeftToRight, base | DT_RIGHT},
                        Case{base, bdRightToLeft, base | DT_RIGHT | DT_RTLREADING},
                        Case{base | DT_RIGHT, bdRightToLeft, base | DT_RTLREADING},
                        Case{base | DT_CENTER, bdRightToLeft, base | DT_CENTER | DT_RTLREADING},
                        Case{base, bdRightToLeftNoAlign, base | DT_RTLREADING},
                        Case{base | DT_RIGHT, bdRightToLeftReadingOnly, base | DT_RIGHT | DT_RTLREADING}})
    EXPECT_EQ(HTMLBiDiFlags(c.In, c.Mode), c.Out) << c.In << " " << c.Mode;
}

// Under a right-to-left locale a right-to-left text runs from the right edge;
// under any other locale the mode changes nothing.
TEST_F(HTMLRenderTest, RightToLeftTextStartsAtTheRightEdgeUnderARightToLeftLocale) {
  RenderArgs a;
  a.BiDiMode = bdRightToLeft;
  {
    LocaleAs ltr(false);
    Render(u"Update", a);
    const TRect ink = AnyInk();
    // A negative Right means no ink was found, as the checks on the unknown icon below rely on.
    ASSERT_GE(ink.Right, 0);
    EXPECT_LT(ink.Left, 10);
  }
  // Clears the first drawing so the ink found next comes from the right-to-left render alone.
  Clear();
  LocaleAs rtl(true);
  Render(u"Update", a);
  const TRect ink = AnyInk();
  ASSERT_GE(ink.Right, 0);
  EXPECT_GT(ink.Left, 200);
  EXPECT_GT(ink.Right, 290);
}

// A small icon theme of our own: a green text icon and a blue folder, each in
// 16 and 32 pixels; the unknown type has no icon in it.
class SysIconTest : public HTMLRenderTest {
 protected:
  void SetUp() override {
    HTMLRenderTest::SetUp();
    root_ = std::filesystem::temp_directory_path() / ("ryx-icons-" + std::to_string(getpid()));
    // The theme takes colours as 0xRRGGBB while TColor keeps red in its low byte, so 0x20A040 is
    // looked for below as TColor(0x40A020).
    UseSolidIconTheme(root_.string(), "ryxtest", {{"text-plain", 0x20A040}, {"folder", 0x2040C0}});
    // The folder must really exist on disk to be drawn with the folder icon; notes.txt needs no
    // file, as its type comes from its name.
    std::filesystem::create_directories(root_ / "a folder");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  String Path(const char* name) {
    const std::string p = (root_ / name).string();
    return String(p.begin(), p.end());
  }
  std::filesystem::path root_;
};

TEST_F(SysIconTest, FileTypesAndFoldersTakeTheThemesIcons) {
  struct Case {
    String Markup;
    TColor Colour;  // of the whole icon
    int Side;
  };
  const TColor text = TColor(0x40A020), folder = TColor(0xC04020);
  // SSYS draws from the 16-pixel list and LSYS from the 32-pixel one.
  for (const Case& c : {Case{u"<img src=\"SSYS:notes.txt\">", text, 16}, Case{u"<img src=\"LSYS:notes.txt\">", text, 32},
                        Case{u"<img src=\"SSYS:" + Path("a folder") + u"\">", folder, 16},
                        Case{u"<img src=\"LSYS:" + Path("a folder") + u"\">", folder, 32}}) {
    Clear();
    const RenderResult r = Render(c.Markup);
    const TRect ink = Ink(c.Colour);
    // Ink bounds are inclusive, so a 16-pixel icon spans Right - Left + 1 = 16.
    EXPECT_EQ(ink.Right - ink.Left + 1, c.Side);
    EXPECT_EQ(ink.Bottom - ink.Top + 1, c.Side);
    EXPECT_GE(r.ExtentY, c.Side);
  }
  // A type the theme has no icon for draws the unknown document: white with a grey outline.
  Clear();
  Render(u"<img src=\"SSYS:archive.zzqq\">");
  EXPECT_LT(Ink(text).Right, 0);
  EXPECT_LT(Ink(folder).Right, 0);
  EXPECT_GE(Ink(TColor(0x505050)).Right, 0);
}

TEST_F(SysIconTest, TheSameTypeHasOneIndexInBothListsAndANumberBeyondThemDrawsNothing) {
  SHFILEINFOW a, b, c;
  const auto small = SHGetFileInfoW(u"one.txt", 0, &a, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  const auto large = SHGetFileInfoW(u"two.txt", 0, &b, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
  SHGetFileInfoW(u"x", FILE_ATTRIBUTE_DIRECTORY, &c, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
  // The small and large lists are different handles, yet one file type has the same index in both,
  // and a folder has another.
  EXPECT_NE(small, large);
  EXPECT_EQ(a.iIcon, b.iIcon);
  EXPECT_NE(a.iIcon, c.iIcon);
  EXPECT_EQ(c.dwAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
  // With no flags asked for, the call returns 0.
  EXPECT_EQ(SHGetFileInfoW(u"one.txt", 0, &a, 0), 0u);
  const RenderResult r = Render(u"<img src=\"SSYS:100000\">x");
  // An index past both lists still takes the icon's 16-pixel width plus the two 2-pixel terms, but
  // nothing is drawn there.
  EXPECT_EQ(r.ExtentX, 16 + 2 + Tw(u"x") + 2);
  EXPECT_LT(AnyInk({0, 0, 16, 40}).Right, 0);
}

}  // namespace
}  // namespace html_test
