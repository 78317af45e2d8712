// Toolbar style files: the line format, round trips of every preset, hand
// edits, and hostile files that must leave the styler as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "StylerFixture.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/TestUtil.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

using namespace stylertest;
using namespace toolbar;

namespace {

// Splits on CRLF only, so a lone LF stays inside a line. A trailing CRLF ends the last line
// without adding an empty one, and a last fragment with no CRLF is still kept: "a\r\nb\r\n" and
// "a\r\nb" both give {"a","b"}. An empty input gives no lines.
std::vector<std::string> SplitLines(const std::string& Bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < Bytes.size()) {
    size_t end = Bytes.find("\r\n", pos);
    if (end == std::string::npos) end = Bytes.size();
    lines.push_back(Bytes.substr(pos, end - pos));
    // When no CRLF remains, end is the size, so pos moves two past the end and the loop stops.
    pos = end + 2;
  }
  return lines;
}

// Ends every line, the last one included, with CRLF, so JoinLines(SplitLines(x)) == x for any x
// made only of CRLF-ended lines; a file cut mid-line gains a closing CRLF.
std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string out;
  for (const std::string& l : Lines) out += l + "\r\n";
  return out;
}

// The saved file of a styler with Style, with line N (1-based) replaced.
std::string Edited(TToolBarStyle Style, size_t N, const std::string& Line) {
  // A fresh styler each call, so the file holds the preset's values and nothing left over from an
  // earlier test.
  TZadEdevAziOfficeStyler s(nullptr);
  s.SetStyle(Style);
  std::vector<std::string> lines = SplitLines(s.SaveToBytes());
  // at() throws std::out_of_range when N is 0 (N - 1 wraps) or past the last line, so a wrong line
  // number fails loudly instead of editing nothing.
  lines.at(N - 1) = Line;
  return JoinLines(lines);
}

// Returns the 1-based number of the first line starting with Prefix, bare or behind an opening
// quote (a font name with a blank is written as a quoted line), or 0 when none does; rfind(x, 0)
// == 0 is a starts-with test.
size_t LineOf(const std::string& Bytes, const std::string& Prefix) {
  const std::vector<std::string> lines = SplitLines(Bytes);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(Prefix, 0) == 0 || lines[i].rfind("\"" + Prefix, 0) == 0) return i + 1;
  return 0;
}

// Gives the message of an Exception thrown by F, or the marker "(no exception)" when F returns;
// exceptions of any other type reach the test unchanged.
String MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(no exception)";
}

class StyleFileTest : public StylerTest {
 protected:
  void SetUp() override {
    StylerTest::SetUp();
    Dir = Tmp.Path();
  }
  // Builds the String from the narrow path one char at a time, for the styler's String-taking file
  // calls.
  String PathOf(const std::string& Name) {
    const std::string p = (Dir / Name).string();
    return String(p.begin(), p.end());
  }
  // Declared before Dir so the temporary directory exists by the time SetUp reads its path.
  test_support::TTempDir Tmp{"ryx-style"};
  std::filesystem::path Dir;
};

}  // namespace

TEST_F(StyleFileTest, LineFormat) {
  TZadEdevAziOfficeStyler s(nullptr);
  s.SetStyle(bsOffice2003Blue);
  s.Font()->SetName(u"Segoe UI");
  s.Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  s.ButtonAppearance()->CaptionFont()->SetName(u"Tahoma");
  const std::string bytes = s.SaveToBytes();
  const std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 304u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(lines[0], "bsOffice2003Blue");
  EXPECT_EQ(lines[1], "AutoThemeAdapt=False");
  EXPECT_EQ(lines[2], "ButtonAppearance.Color=$00FDEADA");
  EXPECT_EQ(lines[14], "ButtonAppearance.GradientDirection=gdVertical");
  EXPECT_EQ(lines[19], "ButtonAppearance.BorderDownColor=clNavy") << "a colour with a name is written by name";
  EXPECT_EQ(lines[25], "ButtonAppearance.CaptionFont.Name=Tahoma");
  EXPECT_EQ(lines[39], "Font.Style=fsBold,fsItalic");
  // A value with a blank in it makes the whole line quoted, key included.
  EXPECT_EQ(lines[41], "\"Font.Name=Segoe UI\"");
  EXPECT_EQ(lines[42], "DragGripStyle=dsDots");
  EXPECT_EQ(lines[51], "CaptionAppearance.CaptionColor=clHighlight");
  EXPECT_EQ(lines[73], "ContainerAppearance.Line3D=True");
  EXPECT_EQ(lines[99], "GlowButtonAppearance.Gradient=ggVertical");
  EXPECT_EQ(lines[296], "QATAppearance.BorderColor=$00913500");
  EXPECT_EQ(lines[302], "QATAppearance.Steps=64");
  EXPECT_EQ(lines[303], "FormBorderColor=clGray");
}

TEST_F(StyleFileTest, EveryPresetRoundTripsByteForByte) {
  // Walks every enumerator from the first preset to the last.
  for (int v = bsOffice2003Blue; v <= bsOffice2019Black; ++v) {
    TZadEdevAziOfficeStyler a(nullptr);
    a.SetStyle(TToolBarStyle(v));
    a.Color()->SetColor(0x00ABCDEF);  // an edit the preset does not make
    a.SetFormBorderColor(clBtnShadow);
    const String file = PathOf("look" + std::to_string(v) + ".txt");
    a.SaveToFile(file);
    TZadEdevAziOfficeStyler b(nullptr);
    b.LoadFromFile(file);
    // The first line must name the preset itself, and re-saving b must give a's bytes, so every
    // saved field survived the load.
    EXPECT_EQ(b.Style(), TToolBarStyle(v)) << "every style is written as its own name";
    EXPECT_EQ(b.SaveToBytes(), a.SaveToBytes()) << "style " << v;
  }
}

TEST_F(StyleFileTest, HandEditedLines) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::function<void(TZadEdevAziOfficeStyler&)> Check;
  };
  const size_t fontName = LineOf(Edited(bsOffice2003Blue, 1, "bsOffice2003Blue"), "Font.Name=");
  const size_t fontStyle = 40, colorDirection = 29, glowGradient = 100;
  const Case cases[] = {
      {"style name in any case", Edited(bsOffice2003Blue, 1, "BSOFFICE2019WHITE"),
       [](auto& s) { EXPECT_EQ(s.Style(), bsOffice2019White); }},
      {"the old name of a style applies no preset", Edited(bsOffice2010Black, 1, "bsWhidbeyStyle"),
       [](auto& s) {
         // An unrecognised style name leaves the fresh styler's style unchanged, while the later
         // lines of the bsOffice2010Black file still set its colours.
         EXPECT_EQ(s.Style(), bsOffice2003Blue);
         EXPECT_EQ(s.Color()->Color(), 0xBFBFBF) << "the file's colours still apply";
       }},
      {"an unquoted font name with a blank", Edited(bsOffice2003Blue, fontName, "Font.Name=Segoe UI"),
       [](auto& s) { EXPECT_EQ(s.Font()->Name(), u"Segoe"); }},
      {"font styles in any order", Edited(bsOffice2003Blue, fontStyle, "Font.Style=fsItalic,fsBold"),
       [](auto& s) { EXPECT_EQ(s.Font()->Style(), (TFontStyles{fsBold, fsItalic})); }},
      {"an empty style list", Edited(bsOffice2003Blue, fontStyle, "Font.Style="),
       [](auto& s) { EXPECT_TRUE(s.Font()->Style().Empty()); }},
      {"direction in any case", Edited(bsOffice2003Blue, colorDirection, "Color.Direction=GDHORIZONTAL"),
       [](auto& s) { EXPECT_EQ(s.Color()->Direction(), toolbar::gdHorizontal); }},
      {"an unknown direction", Edited(bsOffice2003Blue, colorDirection, "Color.Direction=sideways"),
       [](auto& s) { EXPECT_EQ(s.Color()->Direction(), toolbar::gdVertical); }},
      {"an unknown gradient", Edited(bsOffice2003Blue, glowGradient, "GlowButtonAppearance.Gradient=ggSpiral"),
       [](auto& s) { EXPECT_EQ(s.GlowButtonAppearance()->Gradient(), ggVertical); }},
      {"a decimal colour", Edited(bsOffice2003Blue, 27, "Color.Color=255"),
       [](auto& s) { EXPECT_EQ(s.Color()->Color(), 255); }},
      {"a missing last line keeps the border colour",
       [] {
         // The last saved line is FormBorderColor, so popping it leaves a file one line short that
         // must still load.
         std::vector<std::string> l = SplitLines(Edited(bsOffice2003Blue, 1, "bsOffice2003Blue"));
         l.pop_back();
         return JoinLines(l);
       }(),
       [](auto& s) { EXPECT_EQ(s.FormBorderColor(), 0x808080); }},
  };
  // A fresh styler per case; ASSERT_NO_THROW ends the whole test at the first case that throws, so
  // later cases then do not run.
  for (const Case& c : cases) {
    TZadEdevAziOfficeStyler s(nullptr);
    SCOPED_TRACE(c.What);
    ASSERT_NO_THROW(s.LoadFromBytes(c.Bytes));
    c.Check(s);
  }
}

TEST_F(StyleFileTest, HostileFilesLeaveTheStylerAsItWas) {
  // The unedited bsOffice2010Blue file; every hostile case below is built from it or from a styler
  // of the same preset.
  const std::string good = Edited(bsOffice2010Blue, 1, "bsOffice2010Blue");
  std::vector<std::string> lines = SplitLines(good);
  // Keeps the first Keep lines, each still CRLF-ended; Keep must not exceed lines.size().
  auto truncated = [&](size_t Keep) {
    return JoinLines(std::vector<std::string>(lines.begin(), lines.begin() + Keep));
  };
  struct Case {
    const char* What;
    std::string Bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"only the style line", "bsOffice2019Black\r\n"},
      {"cut after 100 lines", truncated(100)},
      {"cut in the middle of a line", good.substr(0, good.size() / 2)},
      {"bad colour", Edited(bsOffice2010Blue, 27, "Color.Color=$XYZ")},
      {"empty colour", Edited(bsOffice2010Blue, 28, "Color.ColorTo=")},
      {"colour under another name", Edited(bsOffice2010Blue, 28, "Color.Colour=clRed")},
      {"bad number", Edited(bsOffice2010Blue, 30, "Color.Steps=sixty")},
      {"number out of range", Edited(bsOffice2010Blue, 30, "Color.Steps=99999999999")},
      {"bad last line", Edited(bsOffice2010Blue, 304, "FormBorderColor=grey")},
      {"very long line", Edited(bsOffice2010Blue, 27, "Color.Color=" + std::string(100000, '9'))},
      {"10 MB file", good + std::string(10 * 1024 * 1024, 'x')},
      {"binary", std::string("\x00\xFF\xFE\r\n\x01\x02", 7)},
  };
  // Each case starts from a styler with a recording panel attached and a group colour no preset
  // sets, so a partial load would show up both in the bytes and as a broadcast.
  for (const Case& c : cases) {
    TZadEdevAziOfficeStyler s(nullptr);
    TRecordingControl panel(&Log, "Panel", TStyledControlKind::DockPanel);
    panel.SetToolBarStyler(&s);
    s.SetStyle(bsOffice2003Olive);
    s.GroupAppearance()->SetColor(0x00C0FFEE);
    const std::string before = s.SaveToBytes();
    // Cleared after setup so only broadcasts made during the load are recorded.
    Log.clear();
    // The load must fail with exactly this message and change nothing: bytes, style and listeners
    // all stay as before.
    EXPECT_EQ(MessageOf([&] { s.LoadFromBytes(c.Bytes); }), u"Corrupt file") << c.What;
    EXPECT_EQ(s.SaveToBytes(), before) << c.What;
    EXPECT_EQ(s.Style(), bsOffice2003Olive) << c.What;
    EXPECT_TRUE(Log.empty()) << c.What << ": no control heard of a change";
  }
  // The same through a file.
  const String big = PathOf("big.txt");
  {
    std::ofstream f(std::filesystem::path(std::string(big.begin(), big.end())), std::ios::binary);
    f << good << std::string(10 * 1024 * 1024, 'x');
  }
  // Through LoadFromFile the oversized file is refused and the styler stays unchanged.
  TZadEdevAziOfficeStyler s(nullptr);
  const std::string before = s.SaveToBytes();
  EXPECT_EQ(MessageOf([&] { s.LoadFromFile(big); }), u"Corrupt file");
  EXPECT_EQ(s.SaveToBytes(), before);
}

// Every number a file sets is bounded by what it means; a file with one out
// of bounds is refused whole and changes nothing. (A dock colour of two
// billion steps made every paint of the panel loop for an hour.)
TEST_F(StyleFileTest, HostileNumbersAreRefusedAndTheirBoundsLoad) {
  struct Case {
    const char* Line;
    bool Loads;
  };
  // Each line is paired with whether it must load; pairs sit on each side of a bound, e.g. Steps
  // 32768 loads and 32769 is refused, Font.Size 1000 and -12 load and 1001 and -1001 are refused,
  // FloatingWindowBorderWidth loads from 0 to 100.
  const Case cases[] = {
      {"DockColor.Steps=2000000000", false},    {"DockColor.Steps=32769", false},
      {"DockColor.Steps=32768", true},          {"DockColor.Steps=0", true},
      {"Color.Steps=-1", false},                {"ColorHot.Steps=$7FFFFFFF", false},
      {"TabAppearance.BackGround.Steps=99999", false},
      {"PagerCaption.Steps=40000", false},      {"PageAppearance.Steps=-64", false},
      {"GroupAppearance.PageAppearance.Steps=1000000", false},
      {"GroupAppearance.ToolBarAppearance.ColorHot.Steps=70000", false},
      {"QATAppearance.Steps=2147483647", false}, {"QATAppearance.Steps=1", true},
      {"Font.Size=2000000000", false},          {"Font.Size=1001", false},
      {"Font.Size=-1001", false},               {"Font.Size=1000", true},
      {"Font.Size=-12", true},                  {"CaptionFont.Size=-2147483648", false},
      {"TabAppearance.Font.Size=5000", false},  {"ButtonAppearance.CaptionFont.Size=8", true},
      {"FloatingWindowBorderWidth=-1", false},  {"FloatingWindowBorderWidth=101", false},
      {"FloatingWindowBorderWidth=100", true},  {"FloatingWindowBorderWidth=0", true},
      {"Color.Color=$12345678", false},         {"Color.Color=-1", false},
      {"Color.Color=$FF00001F", false},         {"Color.Color=$80000005", false},
      {"Color.Color=$01FFFFFF", false},         {"Color.Color=$FF00001E", true},
      {"Color.Color=$20000000", true},          {"Color.Color=$00FFFFFF", true},
      {"FormBorderColor=$7FFFFFFF", false},     {"FormBorderColor=$1FFFFFFF", true},
  };
  const std::string good = Edited(bsOffice2010Blue, 1, "bsOffice2010Blue");
  for (const Case& c : cases) {
    const std::string line = c.Line;
    // The key keeps its '=', so "Color.Color=" cannot match the "Color.ColorTo=" line and
    // "Color.Steps=" cannot match "DockColor.Steps=", because LineOf tests only prefixes.
    const std::string key = line.substr(0, line.find('=') + 1);
    const size_t n = LineOf(good, key);
    // A key missing from the saved file would give 0 and make Edited throw, so the case stops here
    // with the key named.
    ASSERT_NE(n, 0u) << key;
    TZadEdevAziOfficeStyler s(nullptr);
    // The styler starts from another preset, so a refused file must leave those bsOffice2003Olive
    // bytes, not the edited file's.
    s.SetStyle(bsOffice2003Olive);
    const std::string before = s.SaveToBytes();
    const String message = MessageOf([&] { s.LoadFromBytes(Edited(bsOffice2010Blue, n, line)); });
    if (!c.Loads) {
      EXPECT_EQ(message, u"Corrupt file") << c.Line;
      EXPECT_EQ(s.SaveToBytes(), before) << c.Line;
      continue;
    }
    EXPECT_EQ(message, u"(no exception)") << c.Line;
    // What loaded is what the file said: saved again, the line reads the same
    // number (a colour may come back by its name).
    TZadEdevAziOfficeStyler again(nullptr);
    // Reloading what was saved must save the same bytes again: the loaded value is stable.
    again.LoadFromBytes(s.SaveToBytes());
    EXPECT_EQ(again.SaveToBytes(), s.SaveToBytes()) << c.Line;
    const std::string saved = SplitLines(s.SaveToBytes()).at(n - 1);
    // Only lines without "Color", or with "Steps", must read back verbatim, e.g. "Font.Size=-12"
    // or "DockColor.Steps=0"; other colour lines may come back under a colour name.
    if (line.find("Color") == std::string::npos || line.find("Steps") != std::string::npos) {
      EXPECT_EQ(saved, line) << c.Line;
    }
  }
}

// A save that fails halfway (the disk fills) leaves the old file as it was,
// and no half-written file beside it; the next save that fits replaces it.
TEST_F(StyleFileTest, AFullDiskSaveLeavesTheOldFileWhole) {
  // The old file must be larger than 8192 bytes, so a 4096-byte limit breaks the new save partway.
  const String file = PathOf("look.txt");
  TZadEdevAziOfficeStyler old(nullptr);
  old.SetStyle(bsOffice2010Silver);
  old.SaveToFile(file);
  const std::string before = test_support::ReadFileBytes(Dir / "look.txt");
  ASSERT_GT(before.size(), 8192u);

  TZadEdevAziOfficeStyler s(nullptr);
  s.SetStyle(bsOffice2019Black);
  String message;
  {
    // The size limit holds only inside this block; it is lifted before the old file is checked and
    // the save repeated.
    test_support::TFileSizeLimit full(4096);
    message = MessageOf([&] { s.SaveToFile(file); });
  }
  // A failed save raises "Cannot Create " followed by the path.
  EXPECT_EQ(message, u"Cannot Create " + file);
  EXPECT_EQ(test_support::ReadFileBytes(Dir / "look.txt"), before);
  // Only look.txt is left in the directory, so the save leaves no partly written file of its own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no temporary file is left";
  TZadEdevAziOfficeStyler reread(nullptr);
  reread.LoadFromFile(file);
  EXPECT_EQ(reread.Style(), bsOffice2010Silver);

  // With the limit gone, the same styler's save replaces the old file with its own bytes.
  s.SaveToFile(file);
  EXPECT_EQ(test_support::ReadFileBytes(Dir / "look.txt"), s.SaveToBytes());
}

// Font names in any script come back as they were. A file the code page can
// hold stays 8-bit text, byte for byte as before; one it cannot is UTF-8
// behind a byte-order mark. 8-bit files written so far still read.
TEST_F(StyleFileTest, FontNamesInAnyScriptRoundTrip) {
  struct Case {
    const char* What;
    String Name;
    // Whether the saved file must begin with the UTF-8 byte-order mark.
    bool Marked;
  };
  const Case cases[] = {
      {"Latin-1", u"Öffnen Grotesk", false},
      {"Greek", u"Ελληνικά Sans", true},
      {"Japanese", u"游ゴシック", true},
      {"outside the basic plane", u"Font \U0001F600", true},
      {"Cyrillic in one font, Latin in another", u"Шрифт", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TZadEdevAziOfficeStyler a(nullptr);
    a.Font()->SetName(c.Name);
    // A plain ASCII name kept beside the others, checked to come back unchanged whichever encoding
    // the file uses.
    a.TabAppearance()->Font()->SetName(u"Tahoma");
    a.PagerCaption()->Font()->SetName(c.Name + u"2");
    const String file = PathOf("names.txt");
    a.SaveToFile(file);
    const std::string bytes = test_support::ReadFileBytes(Dir / "names.txt");
    // rfind(x, 0) == 0 tests that the file starts with the mark.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0) == 0, c.Marked);
    // No '?' anywhere, so no character was replaced when the names were encoded.
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    TZadEdevAziOfficeStyler b(nullptr);
    b.LoadFromFile(file);
    EXPECT_EQ(b.Font()->Name(), c.Name);
    EXPECT_EQ(b.PagerCaption()->Font()->Name(), c.Name + u"2");
    EXPECT_EQ(b.TabAppearance()->Font()->Name(), u"Tahoma");
    // Re-saving the loaded styler gives the same bytes, so it picks the same encoding.
    EXPECT_EQ(b.SaveToBytes(), bytes);
  }
  // An 8-bit file as written so far: 0xC9 is É in the code page.
  const size_t n = LineOf(Edited(bsOffice2003Blue, 1, "bsOffice2003Blue"), "Font.Name=");
  TZadEdevAziOfficeStyler s(nullptr);
  // One raw byte, not UTF-8, in an unmarked file, which is read as 8-bit text.
  s.LoadFromBytes(Edited(bsOffice2003Blue, n, "\"Font.Name=\xC9tude Sans\""));
  EXPECT_EQ(s.Font()->Name(), u"\u00C9tude Sans");
}

TEST_F(StyleFileTest, FilesThatCannotBeOpenedOrCreated) {
  TZadEdevAziOfficeStyler s(nullptr);
  const std::string before = s.SaveToBytes();
  const String missing = PathOf("missing.txt");
  // A missing file raises "Cannot open file " followed by the path.
  EXPECT_EQ(MessageOf([&] { s.LoadFromFile(missing); }), u"Cannot open file " + missing);
  const String nowhere = PathOf("no/such/folder/look.txt");
  // Saving into a folder that does not exist fails with the same message as a full disk.
  EXPECT_EQ(MessageOf([&] { s.SaveToFile(nowhere); }), u"Cannot Create " + nowhere);
  // Neither failed call changed the styler.
  EXPECT_EQ(s.SaveToBytes(), before);
}

TEST_F(StyleFileTest, SilverSavedAndLoadedKeepsItsColours) {
  TZadEdevAziOfficeStyler a(nullptr);
  a.SetStyle(bsOffice2007Silver);
  const String file = PathOf("silver.txt");
  a.SaveToFile(file);
  TZadEdevAziOfficeStyler b(nullptr);
  b.LoadFromFile(file);
  EXPECT_EQ(b.Style(), bsOffice2007Silver);
  EXPECT_EQ(b.Color()->Color(), a.Color()->Color());
  EXPECT_EQ(b.SysButtonColor(), a.SysButtonColor()) << "the preset supplies what the file does not carry";
}

// The fuzz target's property on a fixed sequence of random edits of real
// files: each edited file either loads, and then saves to bytes that load to
// the same bytes again, or is refused with "Corrupt file" and changes nothing.
TEST_F(StyleFileTest, SeededRandomEditsLoadOrChangeNothing) {
  // A fixed seed gives the same edits in the same order on every run.
  std::mt19937 rng(20261211);
  // Pieces that can break the format: separators, quotes, line ends, keywords, out-of-range
  // numbers, a high byte and a NUL.
  const std::string pieces[] = {"=", ",", "\"", "\r\n", "$", "clNone", "True", "gdHorizontal", "ggRadial",
                                "fsBold", "-1", "99999999999", " ", "\x80", std::string(1, '\0')};
  for (int round = 0; round < 100; ++round) {
    TZadEdevAziOfficeStyler source(nullptr);
    // Picks any enumerator value from 0 up to bsOffice2019Black as the source preset.
    source.SetStyle(TToolBarStyle(rng() % (bsOffice2019Black + 1)));
    std::string bytes = source.SaveToBytes();
    // One to four edits per file.
    for (int edits = 1 + rng() % 4; edits > 0; --edits) {
      // at may equal the size, so an insert can append and a resize can leave the file whole.
      const size_t at = rng() % (bytes.size() + 1);
      switch (rng() % 3) {
        case 0: bytes.insert(at, pieces[rng() % std::size(pieces)]); break;
        // Erases up to 39 bytes; std::string::erase stops at the end when fewer remain.
        case 1: bytes.erase(at, rng() % 40); break;
        default: bytes.resize(at); break;
      }
    }
    TZadEdevAziOfficeStyler s(nullptr);
    const std::string before = s.SaveToBytes();
    const String message = MessageOf([&] { s.LoadFromBytes(bytes); });
    // Any other exception message fails the case here.
    if (message != u"(no exception)") {
      EXPECT_EQ(message, u"Corrupt file") << round;
      EXPECT_EQ(s.SaveToBytes(), before) << round;
      continue;
    }
    const std::string saved = s.SaveToBytes();
    TZadEdevAziOfficeStyler again(nullptr);
    // A file that loaded must reach a fixed point: the bytes it saves reload and save to the same
    // bytes.
    again.LoadFromBytes(saved);
    EXPECT_EQ(again.SaveToBytes(), saved) << round;
  }
}
