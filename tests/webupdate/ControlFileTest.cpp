// The control-file value rules and placeholder expansion.
#include "webupdate/ControlFile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/TempHome.h"
#include "webupdate/WebUpdate.h"

namespace {

std::unique_ptr<TControlFile> Parse(const std::string& text) {
  return TControlFile::FromBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(ControlFileTest, IntegerValuesFollowTheTable) {
  auto ini = Parse(
      "[Update]\nnewchecksum=0x10\nnewsize=abc\nhex=$1F\nneg=-5\nbig=99999999999\nall=$FFFFFFFF\nsp= 42 \n"
      "mixed=12abc\nempty=\nleast=-$8000000000000000\n");
  struct Case {
    const Char* key;
    Integer expected;
  } cases[] = {
      {u"newchecksum", 16}, {u"newsize", 7}, {u"hex", 31},   {u"neg", -5},   {u"big", 7},
      {u"all", -1},         {u"sp", 42},     {u"mixed", 7}, {u"empty", 7}, {u"absent", 7},
      {u"least", 7},  // the lowest 64-bit number, out of range
  };
  for (const Case& c : cases) EXPECT_EQ(ini->ReadInteger(u"update", c.key, 7), c.expected) << StringToUtf8(c.key);
  EXPECT_EQ(ini->ReadInt64(u"UPDATE", u"big", 0), 99999999999LL);  // sizes are 64-bit
}

TEST(ControlFileTest, TextsLineBreaksAndEncodings) {
  auto ini = Parse("\xEF\xBB\xBF[update]\ndescr=one\\ntwo\\n\nname=Zo\xC5\xBC\n");
  EXPECT_EQ(ini->ReadLines(u"update", u"descr"), u"one\rtwo\r");
  EXPECT_EQ(ini->ReadString(u"UPDATE", u"NAME"), u"Zo\u017C");
  auto latin = Parse("[update]\nname=Caf\xE9\n");  // no UTF-8: the default code page
  EXPECT_EQ(latin->ReadString(u"update", u"name"), u"Caf\u00E9");
  std::string huge(static_cast<std::size_t>(kMaxControlFileSize) + 1, 'x');
  EXPECT_EQ(Parse("[update]\nname=a\n" + huge)->ReadString(u"update", u"name"), u"");
}

// The shapes a control file takes on the way: every line ending (CR LF, LF,
// a lone CR), blanks around names and values, names in any letter case, a
// key or a section written twice (the first occurrence counts, also for a
// key of a section written again further down), comment lines and lines
// without "=". A value keeps every "=" after the first.
TEST(ControlFileTest, LineEndingsDuplicatesAndLetterCase) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const char* line :
         {"[Files]", "Count = 2", "count=7", "; count=9", "no equals sign", "[FILE1]", "URL=http://h/a.bin?x=1&y=2",
          "  descr  =  two words  ", "[files]", "count=5", "extra=1", "[file1]", "url=http://h/other.bin"})
      text += std::string(line) + eol;
    auto ini = Parse(text);
    SCOPED_TRACE(eol[0] == '\r' ? (eol[1] == '\n' ? "CR LF" : "CR") : "LF");
    EXPECT_EQ(ini->ReadInteger(u"files", u"count", 0), 2);
    EXPECT_EQ(ini->ReadInteger(u"FILES", u"EXTRA", 0), 1) << "a key of the section written again";
    EXPECT_EQ(ini->ReadString(u"file1", u"url"), u"http://h/a.bin?x=1&y=2");
    EXPECT_EQ(ini->ReadString(u"file1", u"descr"), u"two words");
    EXPECT_EQ(ini->ReadString(u"file1", u"; count"), u"");
    EXPECT_EQ(ini->ReadString(u"file2", u"url", u"none"), u"none") << "a section that is missing reads as absent";
  }
}

TEST(ControlFileTest, PlaceholdersExpandAndStayBounded) {
  auto convert = [](const String& name) -> String {
    if (name == u"APP") return u"/opt/app/.";
    if (name == u"LOOP") return u"{LOOP}x";
    if (name == u"NEST") return u"{APP}";
    return {};
  };
  struct Case {
    const Char* in;
    const Char* out;
  } cases[] = {
      {u"{app}/x.exe", u"/opt/app/./x.exe"}, {u"{APP}/x", u"/opt/app/./x"}, {u"{NEST}/y", u"/opt/app/./y"},
      {u"{unknown}f", u"{unknown}f"},        {u"{APP", u"{APP"},             {u"a{{APP}b", u"a{{APP}b"},
      {u"{}", u"{}"},                        {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPlaceholders(c.in, convert), c.out) << StringToUtf8(c.in);
  String looped = ExpandPlaceholders(u"{LOOP}", convert);  // would never end unbounded
  EXPECT_LE(looped.size(), 32768u + 8);
}

TEST(ControlFileTest, ComponentFoldersAreNormalised) {
  TTempHome home;
  TWebUpdate w(nullptr);
  EXPECT_EQ(w.ExpandPath(u"{XYZ}file"), u".file");
  const String docs = Utf8ToString(home.Path() + "/Documents/.");
  EXPECT_EQ(w.ExpandPath(u"{doc}/a.txt"), docs + u"/a.txt");
  w.OnConvertPrefix = [](TObject*, String& path) { path = u"{TMP}" + path; };
  w.UseWinTempDir = false;
  w.TempDirectory = u"/var/x";
  EXPECT_EQ(w.ExpandPath(u"y"), u"/var/x/.y");
  EXPECT_EQ(w.Version(), u"2.6.4.0");
  w.SetVersion(u"9.9");
  EXPECT_EQ(w.Version(), u"2.6.4.0");
}

// A new component has the documented defaults, and a patch utility that
// goes is forgotten (the component does not keep a freed one).
TEST(ControlFileTest, ANewComponentHasItsDefaults) {
  TTempHome home;
  TWebUpdate w(nullptr);
  EXPECT_EQ(w.Agent, u"TWebUpdate");
  EXPECT_FALSE(w.ApplyPatch);
  EXPECT_EQ(w.Authenticate, waNever);
  EXPECT_TRUE(w.AutoRestart);
  EXPECT_EQ(w.CertCheck, ccEnable);
  EXPECT_EQ(w.DateFormat, u"dd/mm/yyyy");
  EXPECT_EQ(w.DateSeparator, u'/');
  EXPECT_FALSE(w.ExtractCAB);
  EXPECT_FALSE(w.ExtractZIP);
  EXPECT_FALSE(w.ExistingConnection);
  EXPECT_FALSE(w.ForceUpdate);
  EXPECT_EQ(w.FTPDirectory, u"");
  EXPECT_FALSE(w.FTPPassive);
  EXPECT_EQ(w.Host, u"");
  EXPECT_FALSE(w.HTTPKeepAliveAuthentication);
  EXPECT_FALSE(w.KeepIntermediateFiles);
  EXPECT_EQ(w.LanguageID, u"");
  EXPECT_FALSE(w.Logging);
  EXPECT_EQ(w.LogFileName(), u"WUPDATE.LOG");
  EXPECT_EQ(w.Password, u"");
  EXPECT_EQ(w.Port, 21);
  EXPECT_EQ(w.Proxy, u"");
  EXPECT_EQ(w.ProxyUserID, u"");
  EXPECT_EQ(w.ProxyPassword, u"");
  EXPECT_FALSE(w.ShowDownloadProgress);
  EXPECT_EQ(w.Signature, u"WebUpdate");
  EXPECT_FALSE(w.SignatureCheck);
  EXPECT_EQ(w.TempDirectory, u".");
  EXPECT_EQ(w.TimeFormat, u"hh:nn");
  EXPECT_EQ(w.TimeOut, 0);
  EXPECT_EQ(w.ReceiveTimeOut, 0);
  EXPECT_EQ(w.TimeSeparator, u':');
  EXPECT_EQ(w.UpdateType, httpUpdate);
  EXPECT_EQ(w.UpdateConnect, wucNoConnect);
  EXPECT_EQ(w.UpdateUpdate, wuuPromptOnce);
  EXPECT_EQ(w.URL, u"");
  EXPECT_FALSE(w.HideURLInLogFile);
  EXPECT_EQ(w.UserID, u"");
  EXPECT_FALSE(w.UseCRC32);
  EXPECT_TRUE(w.UseWinTempDir);
  EXPECT_EQ(w.Utility(), nullptr);
  EXPECT_EQ(w.VersionCheck, vcUpdateOnly);
  EXPECT_EQ(w.Version(), u"2.6.4.0");
  // The records it owns.
  ASSERT_NE(w.LastURLEntry(), nullptr);
  EXPECT_FALSE(w.LastURLEntry()->Save);
  EXPECT_EQ(w.LastURLEntry()->Key, u"");
  EXPECT_EQ(w.LastURLEntry()->Section, u"");
  EXPECT_EQ(w.LastURLEntry()->RegRoot, lurLOCALUSER);
  ASSERT_NE(w.PostUpdateInfo(), nullptr);
  EXPECT_EQ(w.PostUpdateInfo()->Server, u"");
  EXPECT_EQ(w.PostUpdateInfo()->Action, u"");
  EXPECT_EQ(w.PostUpdateInfo()->Data, "");
  EXPECT_FALSE(w.PostUpdateInfo()->Enabled);
  EXPECT_EQ(w.PostUpdateInfo()->PostResult, "");
  ASSERT_NE(w.FileList(), nullptr);
  EXPECT_EQ(w.FileList()->Count(), 0);
  EXPECT_EQ(w.FileList()->TotalSize(), 0);
  // Public state before anything ran.
  EXPECT_EQ(w.ControlFileName(), u"");
  EXPECT_EQ(w.UpdateDescription(), u"");
  EXPECT_FALSE(w.Cancelled());
  EXPECT_FALSE(w.InProgress());
  EXPECT_FALSE(w.AppNeedsRestart());
  EXPECT_FALSE(w.AppSilentRestart());
  EXPECT_EQ(w.HintConnect(), nullptr);
  EXPECT_TRUE(w.UACEnabled());
  EXPECT_EQ(w.CodePage, 65001);
  EXPECT_EQ(w.SocketBuffLen, 65536);
  // A new file entry preselected, nothing else set.
  TFileDescription* f = w.FileList()->Add();
  EXPECT_EQ(f->NewSize, 0);
  EXPECT_EQ(f->NewCheckSum, -1);
  EXPECT_TRUE(f->Preselect);
  EXPECT_FALSE(f->Mandatory || f->Hidden || f->Selected || f->Compressed);
  // Cancel marks the run cancelled.
  w.Cancel();
  EXPECT_TRUE(w.Cancelled());
  // The utility it names goes: the component forgets it.
  auto* utility = new TWebUpdateUtility(nullptr);
  w.SetUtility(utility);
  EXPECT_EQ(w.Utility(), utility);
  delete utility;
  EXPECT_EQ(w.Utility(), nullptr);
}

// Dates and times as the control file's patterns and separators read them:
// the day and month in the pattern's order, only its separator, one-digit
// parts, blanks around the value; a date that does not exist or another
// separator reads as 1980-01-01, a time that cannot be read adds nothing.
TEST(ControlFileTest, DatesAndTimesFollowThePatternAndSeparator) {
  struct Case {
    const Char* format;
    Char dateSeparator;
    const Char* timeFormat;
    Char timeSeparator;
    const Char* date;
    const Char* time;
    TDateTime expected;
  } cases[] = {
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"1/1/2030", u"", 47484.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u" 24/12/2022 ", u"", 44919.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"31/02/2022", u"10:30", 29221.0 + 10.5 / 24},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"2022/12/24", u"", 29221.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"24-12-2022", u"", 29221.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"24/12/2022", u"10:30:15", 44919.0 + (10 * 3600 + 30 * 60 + 15) / 86400.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"24/12/2022", u"9:5", 44919.0 + (9 * 60 + 5) / 1440.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"24/12/2022", u"25:00", 44919.0},
      {u"dd/mm/yyyy", u'/', u"hh:nn", u':', u"24/12/2022", u"10.30", 44919.0},
      {u"dd/mm/yyyy", u'.', u"hh:nn", u':', u"24.12.2022", u"", 44919.0},
      {u"dd/mm/yyyy", u'.', u"hh:nn", u':', u"24/12/2022", u"", 29221.0},
      {u"mm/dd/yyyy", u'/', u"hh:nn", u':', u"12/24/2022", u"", 44919.0},
      {u"mm/dd/yyyy", u'/', u"hh:nn", u':', u"24/12/2022", u"", 29221.0},
      {u"dd/mm/yyyy", u'/', u"hh.nn", u'.', u"24/12/2022", u"10.30", 44919.0 + 10.5 / 24},
      {u"dd/mm/yyyy", u'/', u"hh.nn", u'.', u"24/12/2022", u"10:30", 44919.0},
  };
  TWebUpdate w(nullptr);
  for (const Case& c : cases) {
    w.DateFormat = c.format;
    w.DateSeparator = c.dateSeparator;
    w.TimeFormat = c.timeFormat;
    w.TimeSeparator = c.timeSeparator;
    EXPECT_NEAR(w.ParseDateTime(c.date, c.time), c.expected, 1e-6)
        << StringToUtf8(c.format) << " '" << char(c.dateSeparator) << "' " << StringToUtf8(c.date) << " "
        << StringToUtf8(c.time);
  }
}

TEST(ControlFileTest, DatesIgnoreTheProcessSettings) {
  TWebUpdate w(nullptr);
  TDateTime d = w.ParseDateTime(u"24/12/2022", u"10:30");
  EXPECT_NEAR(d, 44919.0 + 10.5 / 24, 1e-6);
  EXPECT_EQ(w.ParseDateTime(u"not a date", u"bad"), 29221.0);  // 1980-01-01
  w.DateFormat = u"yyyy-mm-dd";
  w.DateSeparator = u'-';
  EXPECT_EQ(w.ParseDateTime(u"2022-12-24", u""), 44919.0);
}

}  // namespace
