/*
 * Exercises the two INI readers against files in a private temporary folder: TIniFile, whose every
 * write reaches the file at once, and TMemIniFile, which holds an image that reaches disk only
 * through UpdateFile or AutoSave on destruction. The tests cover tolerant parsing of malformed
 * input, rewrites that keep layout, comments and encoding, typed values, a size bound and look-ups
 * that ignore case. They also cover failed writes that leave the old file whole, symlinks and
 * permissions, and reads shared between threads. Each test builds its own TempDir, whose
 * destructor removes everything it made.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "tests/support/TestUtil.h"

namespace {

using test_support::MessageOf;
using test_support::Lines;
using test_support::ReadFileBytes;

namespace fs = std::filesystem;
using namespace std::string_literals;

// Makes a uniquely named folder under the system temporary directory and deletes it, with its
// contents, when the object goes out of scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "rtl_ini_XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, which is why it is given the string's
    // writable data.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Owner rights are added back first, so a folder made read-only by a test can still be
    // emptied. Errors go to ec so that the destructor does not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  // File gives a String path for the INI classes, and Path gives an fs::path for the filesystem
  // checks.
  String File(const std::string& name) const { return Utf8ToString((path_ / name).string()); }
  fs::path Path(const std::string& name = {}) const { return name.empty() ? path_ : path_ / name; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // The names are sorted so that comparisons do not depend on the order in which the folder is
    // listed.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Binary mode writes \r, \n and raw bytes exactly as given.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Each line tests one oddity: a leading BOM, a key before any section, a comment, spaces inside
// brackets and around '=', a line with no '=', non-numeric and hex numbers, duplicate keys in
// different case, a value beginning with '=', an empty key name, and LF-only and CR-only line
// ends. There is also a second part of the update section and an empty section.
const std::string kOddFile =
    "\xEF\xBB\xBF"
    "orphan=before any section\r\n"
    "; a comment = not a key\r\n"
    "\r\n"
    "[ Update ]\r\n"
    "  Descr  =  two\\nwords  with  gaps  \r\n"
    "just some text\r\n"
    "newsize=abc\r\n"
    "newchecksum=0x10\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "expr==x;y\r\n"
    "=no name\r\n"
    "\n"
    "[files]\n"
    "count=2\n"
    "[UPDATE]\r"
    "late=from the second [update]\r"
    "[empty]\r\n";

// Both kinds of INI object read odd files the same way.
void CheckOddFile(TCustomIniFile& ini) {
  // Blanks are trimmed around the key and the value but kept inside the value, and "\n" stays as
  // two characters.
  EXPECT_EQ(ini.ReadString(u"update", u"descr", u"-"), u"two\\nwords  with  gaps");
  // Names are compared without case, and the first copy in file order wins.
  EXPECT_EQ(ini.ReadString(u"UPDATE", u"DUP", u"-"), u"first");
  // Only the first '=' splits the key from the value.
  EXPECT_EQ(ini.ReadString(u"update", u"expr", u"-"), u"=x;y");
  // A key in a later "[UPDATE]" part belongs to the same section.
  EXPECT_EQ(ini.ReadString(u"update", u"late", u"-"), u"from the second [update]");
  EXPECT_EQ(ini.ReadString(u"update", u"just some text", u"-"), u"-");
  // Lines before the first header cannot be reached, even with an empty section name.
  EXPECT_EQ(ini.ReadString(u"", u"orphan", u"-"), u"-");
  EXPECT_EQ(ini.ReadString(u"update", u"; a comment", u"-"), u"-");
  EXPECT_EQ(ini.ReadString(u"missing", u"count", u"-"), u"-");
  EXPECT_EQ(ini.ReadInteger(u"Files", u"Count", 0), 2);
  // Text that does not parse as a number gives the default. "0x10" parses as hex 16.
  EXPECT_EQ(ini.ReadInteger(u"update", u"newsize", 0), 0);
  EXPECT_EQ(ini.ReadInteger(u"update", u"newchecksum", -1), 16);

  TStringList list;
  ini.ReadSections(&list);
  // Each section is listed once, under the spelling of its first header with the blanks trimmed.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Update", u"files", u"empty"}));
  ini.ReadSection(u"update", &list);
  // The keys of both parts are listed in file order, a duplicate only once, and the empty name and
  // the line without '=' are left out.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Descr", u"newsize", u"newchecksum", u"dup", u"expr", u"late"}));
  ini.ReadSectionValues(u"FILES", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"count=2"}));
  EXPECT_TRUE(ini.SectionExists(u"Empty"));
  EXPECT_FALSE(ini.SectionExists(u"nothing"));
  EXPECT_TRUE(ini.ValueExists(u"update", u"LATE"));
  EXPECT_FALSE(ini.ValueExists(u"empty", u"late"));
}

// A settings file is outside data: past 16 MiB it is refused unread, by the
// file-backed and the in-memory reader alike, and left as it was; at the
// bound it still reads (before, any size was held and decoded whole).
TEST(IniFile, AnOversizedFileIsRefusedUnread) {
  TempDir dir;
  const fs::path path = dir.Path("big.ini");
  WriteBytes(path, "[S]\nKey=Value\n");
  // 16 << 20 is 16,777,216 bytes, so this is one byte over the bound. Bytes past the written text
  // are zeros.
  fs::resize_file(path, (std::uintmax_t(16) << 20) + 1);
  const std::string expected =
      "EFOpenError: Cannot open file \"" + path.string() + "\". It is too large for a settings file";
  // MessageOf returns the exception's class name and its message.
  EXPECT_EQ(StringToUtf8(MessageOf([&] { TMemIniFile ini(dir.File("big.ini")); })), expected);
  EXPECT_EQ(StringToUtf8(MessageOf([&] { TIniFile(dir.File("big.ini")).ReadString(u"S", u"Key", u""); })), expected);
  // The refused file must not have been truncated or rewritten.
  EXPECT_EQ(fs::file_size(path), (std::uintmax_t(16) << 20) + 1);
  // At exactly 16,777,216 bytes the file is accepted, and the zero padding does not hide the key.
  fs::resize_file(path, std::uintmax_t(16) << 20);
  TMemIniFile ini(dir.File("big.ini"));
  EXPECT_EQ(ini.ReadString(u"S", u"Key", u""), u"Value");
}

TEST(IniFile, ReadsOddInputTolerantly) {
  TempDir dir;
  WriteBytes(dir.Path("odd.ini"), kOddFile);
  TMemIniFile mem(dir.File("odd.ini"));
  CheckOddFile(mem);
  TIniFile direct(dir.File("odd.ini"));
  CheckOddFile(direct);
}

TEST(IniFile, RewriteKeepsCommentsLayoutAndEncoding) {
  TempDir dir;
  WriteBytes(dir.Path("odd.ini"), kOddFile);
  {
    TMemIniFile ini(dir.File("odd.ini"));
    // Only the first copy of "dup" changes. "DUP=second" stays as it was.
    ini.WriteString(u"update", u"dup", u"changed");
    // A new key goes at the end of its existing section, right after "count=2".
    ini.WriteString(u"FILES", u"url1", u"http://x/y z");
    ini.WriteInteger(u"new section", u"n", -7);
    // The newsize line goes; every other line keeps its spelling and spacing.
    ini.DeleteKey(u"update", u"newsize");
    ini.UpdateFile();
  }
  // The BOM is kept, every line end becomes CRLF, and the new section follows a blank line added
  // after the last line.
  const std::string expected =
      "\xEF\xBB\xBF"
      "orphan=before any section\r\n"
      "; a comment = not a key\r\n"
      "\r\n"
      "[ Update ]\r\n"
      "  Descr  =  two\\nwords  with  gaps  \r\n"
      "just some text\r\n"
      "newchecksum=0x10\r\n"
      "dup=changed\r\n"
      "DUP=second\r\n"
      "expr==x;y\r\n"
      "=no name\r\n"
      "\r\n"
      "[files]\r\n"
      "count=2\r\n"
      "url1=http://x/y z\r\n"
      "[UPDATE]\r\n"
      "late=from the second [update]\r\n"
      "[empty]\r\n"
      "\r\n"
      "[new section]\r\n"
      "n=-7\r\n";
  EXPECT_EQ(ReadFileBytes(dir.Path("odd.ini")), expected);

  // DeleteKey takes every copy of a duplicated key; EraseSection every copy of a section.
  TIniFile ini(dir.File("odd.ini"));
  // On TIniFile, DeleteKey takes every copy of a duplicated key, and each call rewrites the file
  // at once.
  ini.DeleteKey(u"update", u"dup");
  EXPECT_FALSE(ini.ValueExists(u"update", u"dup"));
  ini.EraseSection(u"update");
  EXPECT_FALSE(ini.SectionExists(u"update"));
  // Every line from each update header up to the next header is gone, including the non-key lines
  // and the blank line that ended the section.
  EXPECT_EQ(ReadFileBytes(dir.Path("odd.ini")),
            "\xEF\xBB\xBF" "orphan=before any section\r\n; a comment = not a key\r\n\r\n"
            "[files]\r\ncount=2\r\nurl1=http://x/y z\r\n[empty]\r\n\r\n[new section]\r\nn=-7\r\n");
}

TEST(IniFile, KeepsAnsiAndUtf16Files) {
  TempDir dir;
  // The lone byte 0xE9 is not valid UTF-8, so the file is read as a single-byte code page.
  WriteBytes(dir.Path("ansi.ini"), "[s]\r\nname=caf\xE9\r\n");
  {
    TIniFile ini(dir.File("ansi.ini"));
    EXPECT_EQ(ini.ReadString(u"s", u"name", u""), u"caf\u00E9");
    ini.WriteString(u"s", u"other", u"\u00FC");
  }
  // A character that the code page holds is written back in that code page, and the file stays
  // unconverted.
  EXPECT_EQ(ReadFileBytes(dir.Path("ansi.ini")), "[s]\r\nname=caf\xE9\r\nother=\xFC\r\n");
  // Text the code page cannot hold makes the file UTF-8: nothing is written as '?'.
  for (const bool mem : {false, true}) {
    SCOPED_TRACE(mem ? "in memory" : "key by key");
    WriteBytes(dir.Path("ansi.ini"), "[s]\r\nname=caf\xE9\r\n");
    if (mem) {
      TMemIniFile ini(dir.File("ansi.ini"));
      ini.WriteString(u"s", u"\u0421\u043E\u0445", u"\u958B");
      ini.UpdateFile();
    } else {
      TIniFile ini(dir.File("ansi.ini"));
      ini.WriteString(u"s", u"\u0421\u043E\u0445", u"\u958B");
    }
    // The whole file switches to UTF-8, and the é written earlier now takes two bytes.
    EXPECT_EQ(ReadFileBytes(dir.Path("ansi.ini")),
              "[s]\r\nname=caf\xC3\xA9\r\n\xD0\xA1\xD0\xBE\xD1\x85=\xE9\x96\x8B\r\n");
    TMemIniFile again(dir.File("ansi.ini"));
    EXPECT_EQ(again.ReadString(u"s", u"name", u""), u"caf\u00E9");
    EXPECT_EQ(again.ReadString(u"s", u"\u0421\u043E\u0445", u""), u"\u958B");
  }

  // The s suffix makes a std::string that keeps the embedded \0 bytes; a plain literal would end
  // at the first one.
  WriteBytes(dir.Path("wide.ini"), "\xFF\xFE[\0s\0]\0\n\0k\0=\0\xAC\x20"s);
  TMemIniFile wide(dir.File("wide.ini"));
  EXPECT_EQ(wide.ReadString(u"S", u"K", u""), u"\u20AC");
  wide.UpdateFile();
  // A UTF-16 file stays UTF-16 with its BOM, and its line ends become CR LF in two-byte units.
  EXPECT_EQ(ReadFileBytes(dir.Path("wide.ini")), "\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xAC\x20\r\0\n\0"s);

  // A new file is UTF-8 without a byte-order mark.
  TIniFile fresh(dir.File("new.ini"));
  fresh.WriteString(u"\u00C4", u"k", u"\u4E2D");
  EXPECT_EQ(ReadFileBytes(dir.Path("new.ini")), "[\xC3\x84]\r\nk=\xE4\xB8\xAD\r\n");
  // "Ä" written as a section is found again as "ä".
  EXPECT_EQ(fresh.ReadString(u"\u00E4", u"K", u""), u"\u4E2D");  // non-ASCII names ignore case too
}

TEST(IniFile, TypedValues) {
  TempDir dir;
  WriteBytes(dir.Path("v.ini"),
             "[v]\nhex1=$1F\nhex2=0x1f\nneg=-12\nbig=2147483648\nallbits=$FFFFFFFF\njunk=12abc\nblank=\n"
             "zero=0\ntwo=2\nminus=-1\nword=true\n"
             "f1=1.5\nf2=-2.5E3\nf3=1,5\nf4=.\n"
             "d=12/31/1999\nt=23:59:58\ndt=01/02/2003 04:05:06\nbaddate=02/30/2001\nbadtime=24:00:00\n");
  TIniFile ini(dir.File("v.ini"));
  struct IntCase { const char16_t* key; Integer expected; };
  // A value too big for 32 bits gives the default, but "$FFFFFFFF" is read as all bits set, which
  // is -1. Junk, blank and missing values also give the default.
  for (const auto& c : {IntCase{u"hex1", 31}, {u"hex2", 31}, {u"neg", -12}, {u"big", 99}, {u"allbits", -1},
                        {u"junk", 99}, {u"blank", 99}, {u"none", 99}})
    EXPECT_EQ(ini.ReadInteger(u"v", c.key, 99), c.expected) << StringToUtf8(c.key);

  struct BoolCase { const char16_t* key; bool fallback; bool expected; };
  // Any non-zero number is true. A word such as "true" is not a number, so the fallback is
  // returned.
  for (const auto& c : {BoolCase{u"zero", true, false}, {u"two", false, true}, {u"minus", false, true},
                        {u"word", false, false}, {u"word", true, true}, {u"none", true, true}})
    EXPECT_EQ(ini.ReadBool(u"v", c.key, c.fallback), c.expected) << StringToUtf8(c.key);

  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"v", u"f1", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"v", u"f2", 0), -2500);
  // "1,5" and "." are refused because the decimal separator is '.', so the fallback 7 comes back.
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"v", u"f3", 7), 7);
  EXPECT_DOUBLE_EQ(ini.ReadFloat(u"v", u"f4", 7), 7);

  // 36525 is the day before 2000-01-01, which is 36526.
  EXPECT_DOUBLE_EQ(ini.ReadDate(u"v", u"d", 0), 36525);  // 1999-12-31
  EXPECT_NEAR(ini.ReadTime(u"v", u"t", 0), (86400 - 2) / 86400.0, 1e-9);
  // 37623 is 2003-01-02, plus 04:05:06 as a fraction of 86,400 seconds.
  EXPECT_NEAR(ini.ReadDateTime(u"v", u"dt", 0), 37623 + (4 * 3600 + 5 * 60 + 6) / 86400.0, 1e-9);
  EXPECT_DOUBLE_EQ(ini.ReadDate(u"v", u"baddate", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadTime(u"v", u"badtime", -1), -1);

  TMemIniFile mem(dir.File("w.ini"));
  mem.WriteInteger(u"w", u"i", INT32_MIN);
  mem.WriteBool(u"w", u"b", true);
  mem.WriteFloat(u"w", u"f", 0.1);
  mem.WriteFloat(u"w", u"g", 1.5e20);
  // WriteDate keeps only the day part (2 is 1900-01-01), and WriteTime keeps only 0.75, which is
  // 18:00:00.
  mem.WriteDate(u"w", u"d", 2.75);
  mem.WriteTime(u"w", u"t", 2.75);
  mem.WriteDateTime(u"w", u"dt", 45000.5);
  // A date-time with no fraction is written without a time part.
  mem.WriteDateTime(u"w", u"midnight", 45000);
  TStringList values;
  mem.ReadSectionValues(u"w", &values);
  // Booleans are written as 1, floats in their shortest round-tripping form, and large exponents
  // as an upper-case E.
  EXPECT_EQ(Lines(values), (std::vector<String>{u"i=-2147483648", u"b=1", u"f=0.1", u"g=1.5E20", u"d=01/01/1900",
                                                u"t=18:00:00", u"dt=03/15/2023 12:00:00", u"midnight=03/15/2023"}));
  EXPECT_EQ(mem.ReadInteger(u"w", u"i", 0), INT32_MIN);
  EXPECT_DOUBLE_EQ(mem.ReadFloat(u"w", u"g", 0), 1.5e20);
  EXPECT_DOUBLE_EQ(mem.ReadDateTime(u"w", u"dt", 0), 45000.5);
  // A serial beyond the calendar range cannot be written as a date, and the encode error is passed
  // through to the caller.
  EXPECT_EQ(MessageOf([&] { mem.WriteDate(u"w", u"d", 1e300); }), u"EConvertError: Invalid argument to date encode");
}

TEST(IniFile, WritesReachTheFileAtOnceAndMemImageOnlyWhenSaved) {
  TempDir dir;
  const String name = dir.File("layout.ini");
  TIniFile direct(name);
  direct.WriteString(u"CONFIG", u"LOGFILENAME", u"C:\\logs\\wupdate.log");
  // A new file gets CRLF line ends straight away, with no save step.
  EXPECT_EQ(ReadFileBytes(dir.Path("layout.ini")), "[CONFIG]\r\nLOGFILENAME=C:\\logs\\wupdate.log\r\n");

  // Empty a section key by key, then write keys in a given order.
  direct.WriteString(u"Customizer1", u"Name0", u"old");
  direct.WriteString(u"Customizer1", u"Name1", u"older");
  TStringList keys;
  direct.ReadSection(u"customizer1", &keys);
  // The key list is read first and then deleted one by one. The section's header stays behind.
  for (Integer i = 0; i < keys.Count(); ++i) direct.DeleteKey(u"Customizer1", keys.Strings(i));
  for (const char16_t* key : {u"VOVCaption", u"ToolBarItemCount", u"Name0", u"Name0.ClassName"})
    direct.WriteString(u"Customizer1", key, u"x");
  direct.ReadSection(u"Customizer1", &keys);
  // Keys written into the emptied section come back in the order they were written.
  EXPECT_EQ(Lines(keys), (std::vector<String>{u"VOVCaption", u"ToolBarItemCount", u"Name0", u"Name0.ClassName"}));

  {
    TMemIniFile mem(name);
    mem.WriteInteger(u"Dock", u"ToolBarCount", 2);
    EXPECT_TRUE(mem.Modified());
    TIniFile other(name);
    // A second reader of the same file cannot see unsaved changes in the memory image.
    EXPECT_EQ(other.ReadInteger(u"Dock", u"ToolBarCount", -1), -1);  // not yet on disk
  }
  // Destroying a modified image without AutoSave discards its changes.
  EXPECT_EQ(TIniFile(name).ReadInteger(u"Dock", u"ToolBarCount", -1), -1);  // no AutoSave: dropped
  {
    TMemIniFile mem(name);
    mem.SetAutoSave(true);
    mem.WriteInteger(u"Dock", u"Standard.Row", 1);
  }
  EXPECT_EQ(TIniFile(name).ReadInteger(u"dock", u"standard.row", -1), 1);  // saved when freed

  // Untouched AutoSave images do not rewrite the file.
  const auto before = fs::last_write_time(dir.Path("layout.ini"));
  // The timestamp is moved back an hour, so any rewrite would leave a newer time that the check
  // below would see.
  fs::last_write_time(dir.Path("layout.ini"), before - std::chrono::hours(1));
  { TMemIniFile mem(name); mem.SetAutoSave(true); mem.ReadString(u"Dock", u"x", u""); }
  EXPECT_EQ(fs::last_write_time(dir.Path("layout.ini")), before - std::chrono::hours(1));
}

TEST(IniFile, MemImageAsStringsRenameAndClear) {
  TempDir dir;
  TMemIniFile mem(dir.File("a.ini"));
  TStringList lines;
  lines.SetText(u"[A]\nk=1\n;note\n[B]\nk=2");
  // SetStrings replaces the image with these lines without touching the file.
  mem.SetStrings(&lines);
  EXPECT_EQ(mem.ReadInteger(u"b", u"k", 0), 2);
  mem.WriteString(u"a", u"j", u"3");
  TStringList out;
  mem.GetStrings(&out);
  // The new key goes after the section's last line, which here is the comment before [B].
  EXPECT_EQ(out.Text(), u"[A]\r\nk=1\r\n;note\r\nj=3\r\n[B]\r\nk=2\r\n");

  // With false, Rename changes only the target name and does not reload, so UpdateFile writes
  // b.ini and a.ini is never made.
  mem.Rename(dir.File("b.ini"), false);
  mem.UpdateFile();
  EXPECT_FALSE(fs::exists(dir.Path("a.ini")));
  EXPECT_EQ(ReadFileBytes(dir.Path("b.ini")), "[A]\r\nk=1\r\n;note\r\nj=3\r\n[B]\r\nk=2\r\n");
  mem.Clear();
  EXPECT_FALSE(mem.SectionExists(u"A"));
  // With true, the image is reloaded from the renamed file, which also resets Modified.
  mem.Rename(dir.File("b.ini"), true);
  EXPECT_EQ(mem.ReadString(u"A", u"J", u""), u"3");
  EXPECT_FALSE(mem.Modified());
}

// A memory image looked up many times answers as one looked up once: the
// first key of its name in file order over every part of a section, names
// compared without case (ASCII and beyond), after each kind of change. Each
// check runs on a fresh image (few look-ups) and on one read often before.
TEST(IniFile, ManyLookUpsFindWhatOneLookUpFinds) {
  // Each step applies one change, then checks look-ups in the form "section/key", where "-" means
  // absent.
  struct Step {
    const char* what;
    std::function<void(TMemIniFile&)> change;
    std::vector<std::pair<std::u16string, std::u16string>> expect;  // "section/key" -> value ("-" absent)
  };
  const std::vector<Step> steps{
      {"as read", [](TMemIniFile&) {},
       {{u"a/k", u"1"}, {u"A/K", u"1"}, {u"a/only2", u"y"}, {u"\u00C4/\u00F6", u"u"}, {u"\u00E4/\u00D6", u"u"},
        {u"b/k", u"3"}, {u"c/k", u"-"}}},
      {"a new key in a section of two parts", [](TMemIniFile& m) { m.WriteString(u"A", u"New", u"n"); },
       {{u"a/new", u"n"}, {u"a/k", u"1"}, {u"a/only2", u"y"}}},
      {"a key of the second part written again",
       [](TMemIniFile& m) { m.WriteString(u"a", u"ONLY2", u"z"); }, {{u"a/only2", u"z"}, {u"b/k", u"3"}}},
      {"a key written with blanks round it",
       [](TMemIniFile& m) { m.WriteString(u"a", u" only2 ", u"w"); }, {{u"a/only2", u"w"}}},
      {"the first of a key deleted", [](TMemIniFile& m) { m.DeleteKey(u"a", u"k"); },
       {{u"a/k", u"-"}, {u"a/new", u"n"}, {u"b/k", u"3"}}},
      {"a new section", [](TMemIniFile& m) { m.WriteString(u"C", u"k", u"5"); }, {{u"c/k", u"5"}, {u"b/k", u"3"}}},
      {"a section erased", [](TMemIniFile& m) { m.EraseSection(u"b"); }, {{u"b/k", u"-"}, {u"c/k", u"5"}}},
  };
  // The text is split at the first '/' into section and key, and "-" is the default.
  const auto value = [](TMemIniFile& m, const std::u16string& at) {
    const auto slash = at.find(u'/');
    return m.ReadString(at.substr(0, slash), at.substr(slash + 1), u"-");
  };
  for (const bool often : {false, true}) {
    TempDir dir;
    TMemIniFile mem(dir.File("m.ini"));
    TStringList lines;
    // Section a has two parts, and k appears three times, as k=1, K=x and a later k=2. The section
    // ä holds a non-ASCII key.
    lines.SetText(u"[a]\nk=1\nK=x\n\n[\u00E4]\n\u00F6=u\n[B]\nk=3\n[A]\nk=2\nonly2=y\n\n");
    mem.SetStrings(&lines);
    for (const Step& step : steps) {
      step.change(mem);
      if (often)
        for (int i = 0; i < 20; ++i) value(mem, u"b/k");
      for (const auto& [at, expected] : step.expect)
        EXPECT_EQ(StringToUtf8(value(mem, at)), StringToUtf8(expected))
            << step.what << ", " << StringToUtf8(at) << (often ? ", read often" : "");
    }
  }
}

// Reading is const: readers on several threads share one image, including
// the moment the first of them builds its look-up index.
TEST(IniFile, ReadersOnSeveralThreadsShareOneImage) {
  TempDir dir;
  TStringList lines;
  String text = u"[s]\n";
  constexpr int kKeys = 400;
  // Key kN holds N × 7, so each reader can check any key without a table.
  for (int i = 0; i < kKeys; ++i) text += u"k" + IntToStr(i) + u"=" + IntToStr(i * 7) + u"\n";
  lines.SetText(text);
  // A fresh image each round means the threads again race the very first look-up.
  for (int round = 0; round < 20; ++round) {
    TMemIniFile mem(dir.File("t.ini"));
    mem.SetStrings(&lines);
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
      readers.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        for (int n = 0; n < kKeys; ++n) {
          // 13 and 400 share no factor, so each thread visits all 400 keys, each from its own
          // starting point; thread 1 starts at key 101.
          const int i = (n * 13 + t * 101) % kKeys;
          if (mem.ReadString(u"s", u"k" + IntToStr(i), u"-") != IntToStr(i * 7)) ++wrong;
        }
      });
    go = true;
    for (auto& r : readers) r.join();
    ASSERT_EQ(wrong.load(), 0) << "round " << round;
  }
}

TEST(IniFile, HostileValuesCannotForgeKeysOrSections) {
  TempDir dir;
  TIniFile ini(dir.File("h.ini"));
  ini.WriteString(u"s", u"caption", u"a\r\n[evil]\r\nappupdate=1");
  EXPECT_FALSE(ini.SectionExists(u"evil"));
  // CR and LF each become a space, so the value cannot start a line of its own.
  EXPECT_EQ(ini.ReadString(u"s", u"caption", u""), u"a  [evil]  appupdate=1");

  // Arbitrary bytes and very long lines parse without harm.
  std::string junk;
  // Multiplying by 131 and taking the result mod 256 yields a run of all byte values, including
  // control bytes.
  for (int i = 0; i < 5000; ++i) junk.push_back(static_cast<char>((i * 131) % 256));
  // The file also holds a 100,000-character value and malformed lines: a lone '[', a lone ']',
  // nested brackets and a bare '='.
  junk += "\n[x]\nk=" + std::string(100000, 'v') + "\n[\n]\n[[]]\n=\n";
  WriteBytes(dir.Path("junk.ini"), junk);
  TMemIniFile mem(dir.File("junk.ini"));
  EXPECT_EQ(mem.ReadString(u"x", u"k", u"").size(), 100000u);
  // A rewrite and a second read must keep the long value whole.
  mem.UpdateFile();
  TMemIniFile again(dir.File("junk.ini"));
  EXPECT_EQ(again.ReadString(u"x", u"k", u"").size(), 100000u);
}

TEST(IniFile, FailedWriteLeavesOldFileWhole) {
  TempDir dir;
  const std::string old = "[keep]\nthis=intact\n";
  WriteBytes(dir.Path("keep.ini"), old);
  const String name = dir.File("keep.ini");

  // A write that runs out of room (as on a full disk) fails midway through
  // the temporary file. The old file stays, and no temporary file is left.
  TMemIniFile mem(name);
  // The value alone is over 4 KiB, well past the 1,024-byte file-size limit set below.
  mem.WriteString(u"keep", u"big", String(4096, u'x'));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Past RLIMIT_FSIZE the system sends SIGXFSZ, which would end the process. Ignoring it makes the
  // write fail with an error instead.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const String message = MessageOf([&] { mem.UpdateFile(); });
  // The limit and the handler are put back at once, before any check can fail.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, u"EIniFileException: Unable to write to " + name);
  EXPECT_EQ(ReadFileBytes(dir.Path("keep.ini")), old);
  // The folder holds only the original file, so no temporary file is left behind.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"keep.ini"}));
  // A failed save keeps the image marked as modified.
  EXPECT_TRUE(mem.Modified());

  // A folder that does not exist.
  const String nowhere = dir.File("no/such/folder.ini");
  EXPECT_EQ(MessageOf([&] { TIniFile(nowhere).WriteString(u"a", u"b", u"c"); }),
            u"EIniFileException: Unable to write to " + nowhere);

  // A folder that may not be written (root may write anywhere, so only as a user).
  if (geteuid() != 0) {
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(MessageOf([&] { TIniFile(name).WriteString(u"keep", u"this", u"lost"); }),
              u"EIniFileException: Unable to write to " + name);
    // Rights are restored before the file is read and before TempDir cleans up.
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(dir.Path("keep.ini")), old);
  }
}

TEST(IniFile, ReplacementKeepsPermissionsAndSymlinks) {
  TempDir dir;
  WriteBytes(dir.Path("real.ini"), "[a]\nk=1\n");
  fs::permissions(dir.Path("real.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(dir.Path("real.ini"), dir.Path("link.ini"));
  // The write goes through the symlink.
  TIniFile(dir.File("link.ini")).WriteString(u"a", u"k", u"2");
  EXPECT_TRUE(fs::is_symlink(dir.Path("link.ini")));
  EXPECT_EQ(ReadFileBytes(dir.Path("real.ini")), "[a]\r\nk=2\r\n");
  // The link stays a link, the target gets the new text, and the target's mode bits are kept.
  EXPECT_EQ(fs::status(dir.Path("real.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link.ini", "real.ini"}));

  // A folder in place of the file is not replaced.
  fs::create_directory(dir.Path("folder.ini"));
  // Opening a folder as an INI file fails with EFOpenError, and the folder is left in place.
  EXPECT_EQ(MessageOf([&] { TMemIniFile(dir.File("folder.ini")); }).substr(0, 12), u"EFOpenError:");
  EXPECT_TRUE(fs::is_directory(dir.Path("folder.ini")));
}

}  // namespace
