// Versions, the version-check table and the registry records, with control
// files fetched by the file transport.
#include <gtest/gtest.h>

#include "tests/support/TestUtil.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/WinError.h"
#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "webupdate/Checksums.h"
#include "webupdate/WebUpdate.h"

namespace {

TEST(VersionTest, TextsToVersionsAndBack) {
  struct Case {
    const Char* text;
    const Char* expected;
  } cases[] = {
      {u"1.2.3.4", u"1.2.3.4"}, {u"1,3", u"1.3.0.0"},     {u"7", u"7.0.0.0"},   {u"1.2.3", u"1.2.3.0"},
      {u"x", u"65535.65535.65535.65535"}, {u"1.2.3.x", u"1.2.65535.65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionToStr(StrToVersion(c.text)), c.expected) << StringToUtf8(c.text);
}

TEST(VersionTest, ChecksumsAndEncoder) {
  TTempHome home;
  test_support::WriteFileBytes(home.Path() + "/abc", "abc");
  test_support::WriteFileBytes(home.Path() + "/empty", "");
  EXPECT_EQ(CRC32OfFile(Utf8ToString(home.Path() + "/abc")), 1821220161);
  EXPECT_EQ(ByteSumOfFile(Utf8ToString(home.Path() + "/abc")), 293);
  EXPECT_EQ(ByteSumOfFile(Utf8ToString(home.Path() + "/empty")), -1);
  EXPECT_EQ(ByteSumOfFile(u"/nonexistent/x"), -1);
  EXPECT_EQ(CRC32OfFile(u"/nonexistent/x"), 0);
  EXPECT_EQ(Base64Encode("abc"), u"YWJj");
  EXPECT_EQ(Base64Encode("ab"), u"YWI=");
  EXPECT_EQ(Base64Encode(""), u"");
}

class VersionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web.UpdateType = fileUpdate;
    web.URL = Utf8ToString(home.Path() + "/server/upd.inf");
    std::filesystem::create_directories(home.Path() + "/server");
    test_support::WriteFileBytes(home.Path() + "/local.bin", "abc");
  }
  Integer Check(const std::string& update, bool* fetched = nullptr) {
    test_support::WriteFileBytes(home.Path() + "/server/upd.inf", "[update]\nsignature=WebUpdate\nlocalversion=" + home.Path() +
                                              "/local.bin\n" + update);
    web.StartConnection();
    Integer got = web.GetControlFile();
    if (fetched != nullptr) *fetched = got == 0;
    Integer result = got == 0 ? web.DoVersionCheck() : -got;
    web.StopConnection();
    return result;
  }

  TTempHome home;
  TWebUpdate web{nullptr};
};

TEST_F(VersionCheckTest, ResultTable) {
  struct Case {
    std::string update;
    Integer expected;
  } cases[] = {
      {"newchecksum=293\n", 7},            // equal byte sum
      {"newchecksum=294\n", 10},
      {"newchecksum=0\n", 10},             // 0 is no proof of equality
      {"newsize=3\n", 7},
      {"newsize=4\n", 9},
      {"newsize=0x100000000\n", 9},        // sizes are 64-bit
      {"newversion=1.0\n", 7},             // the local file has no version record: vcUpdateOnly
      {"unconditional=1\n", 8},
      {"date=01/01/2999\n", 6},
      {"date=01/01/2999\nnewchecksum=293\n", 6},  // a newer date wins; the version keys are not read
      {"", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.update), c.expected) << c.update;
}

// Every part of a version is a number up to 65535, and a larger number is a
// later build, whichever part it sits in: a major version or a release from
// 32768 on is newer than 1.0.0.0, never older. A local file without a version
// record still counts as older under vcAlways.
TEST_F(VersionCheckTest, VersionPartsFrom32768OnAreNewerNotOlder) {
  const std::string first = test_support::ReadFileBytes(RYX_VERSIONED_1);  // version 1.0.0.0
  ASSERT_FALSE(first.empty());
  struct Case {
    const char* newversion;
    bool versioned;  // the local file is the 1.0.0.0 build, else a file without a record
    TWebUpdateVersionCheck check;
    Integer expected;
  } cases[] = {
      {"40000.0.0.0", true, vcUpdateOnly, 11},  {"1.0.40000.0", true, vcUpdateOnly, 11},
      {"1.0.32768.0", true, vcUpdateOnly, 11},  {"1.40000.0.0", true, vcUpdateOnly, 11},
      {"1.0.0.40000", true, vcUpdateOnly, 11},  {"1.0.0.0", true, vcUpdateOnly, 7},
      {"0.65535.65535.1", true, vcUpdateOnly, 7}, {"0.9.40000.0", true, vcUpdateOnly, 7},
      {"40000.0.0.0", false, vcAlways, 11},     {"1.0.40000.0", false, vcAlways, 11},
      {"2.0.0.0", false, vcAlways, 11},         {"40000.0.0.0", false, vcUpdateOnly, 7},
  };
  for (const Case& c : cases) {
    test_support::WriteFileBytes(home.Path() + "/local.bin", c.versioned ? first : std::string("abc"));
    web.VersionCheck = c.check;
    EXPECT_EQ(Check(std::string("newversion=") + c.newversion + "\n"), c.expected)
        << c.newversion << (c.versioned ? " over 1.0.0.0" : " over a file without a version record");
  }
}

TEST_F(VersionCheckTest, MissingLocalFileAndCustomValidation) {
  std::filesystem::remove(home.Path() + "/local.bin");
  EXPECT_EQ(Check("newchecksum=294\n"), 7);
  web.VersionCheck = vcAlways;
  EXPECT_EQ(Check("newchecksum=294\n"), 10);
  web.OnCustomValidate = [](TObject*, const String& msg, const String&, bool& allow) { allow = msg == u"yes"; };
  EXPECT_EQ(Check("[custom]\nvalidatemsg=yes\n"), 12);
}

TEST_F(VersionCheckTest, SignatureIsCheckedBeforeAnythingIsUsed) {
  test_support::WriteFileBytes(home.Path() + "/server/upd.inf", "[update]\nsignature=Other\n[application]\nappupdate=1\nappname=/bin/x\n");
  web.StartConnection();
  EXPECT_EQ(web.GetControlFile(), 5);
  EXPECT_FALSE(web.AppNeedsRestart());
  web.StopConnection();
  web.CertCheck = ccDisable;  // both checks off: the original behaviour
  test_support::WriteFileBytes(home.Path() + "/server/upd.inf",
                               "[update]\nsignature=Other\n[application]\nappupdate=1\nappname={APP}/x\n");
  web.StartConnection();
  EXPECT_EQ(web.GetControlFile(), 0);
  web.StopConnection();
  EXPECT_FALSE(FileExists(web.ControlFileName()));  // the control file does not outlive the session
}

TEST_F(VersionCheckTest, NewVersionAvailableAndTheRegistryRecords) {
  test_support::WriteFileBytes(home.Path() + "/server/upd.inf", "[update]\nsignature=WebUpdate\ndate=02/03/2020\ntime=10:15\n");
  web.LastURLEntry()->Key = u"Software\\RyxTest";
  web.LastURLEntry()->Section = u"Update";
  EXPECT_TRUE(web.NewVersionAvailable(false));  // no date recorded yet
  web.LastURLEntry()->Save = true;
  web.UpdateDatePut(web.NewVersionDate());
  EXPECT_FALSE(web.NewVersionAvailable(false));
  EXPECT_DOUBLE_EQ(web.CurVersionDate(), web.NewVersionDate());

  EXPECT_EQ(web.URLGet(), u"");
  web.URLPut(u"file:///next.inf");
  EXPECT_EQ(web.URLGet(), u"file:///next.inf");
  web.LastURLEntry()->Save = false;
  EXPECT_EQ(web.URLGet(), u"");  // Save off: nothing read
  TWebUpdate other(nullptr);
  other.LastURLEntry()->Key = u"Software\\RyxTest";
  EXPECT_EQ(other.URLGet(), u"");  // no section: nothing
}

// Without a section for the records (a key alone names none), the date check
// goes by the age of the local file the control file names: a date after
// that file's last write is newer, one before it is not, and without such a
// file every date is newer than 1980-01-01.
TEST_F(VersionCheckTest, WithoutARecordSectionTheLocalFilesAgeDecides) {
  web.LastURLEntry()->Key = u"Software\\RyxTest";
  web.LastURLEntry()->Save = true;
  namespace fs = std::filesystem;
  const fs::path local = fs::path(home.Path()) / "local.bin";
  fs::last_write_time(local, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  TDateTime age = 0;
  ASSERT_TRUE(FileAge(Utf8ToString(local.string()), age));
  TFormatSettings slashes = FormatSettings;
  slashes.DateSeparator = u'/';
  const String lastYear = FormatDateTime(u"dd/mm/yyyy", age - 30, slashes);
  const String nextYear = FormatDateTime(u"dd/mm/yyyy", age + 30, slashes);
  EXPECT_EQ(Check("date=" + StringToUtf8(lastYear) + "\n"), 7);
  EXPECT_NEAR(web.CurVersionDate(), age, 1.0 / 86400);
  EXPECT_EQ(Check("date=" + StringToUtf8(nextYear) + "\n"), 6);
  fs::remove(local);
  EXPECT_EQ(Check("date=02/01/1980\n"), 6);
  EXPECT_EQ(web.CurVersionDate(), EncodeDate(1980, 1, 1));
  EXPECT_EQ(web.URLGet(), u"");
}

// A record that cannot be written (the machine-wide root takes no writes
// here) is reported, as a write that fails is: the next address and the
// last update date are not silently lost.
TEST_F(VersionCheckTest, ARecordThatCannotBeWrittenIsReported) {
  web.LastURLEntry()->Key = u"Software\\RyxTest";
  web.LastURLEntry()->Section = u"Update";
  web.LastURLEntry()->Save = true;
  web.LastURLEntry()->RegRoot = lurLOCALMACHINE;
  std::vector<std::string> statuses;
  web.OnStatus = [&](TObject*, const String& text, Integer, Integer) { statuses.push_back(StringToUtf8(text)); };
  const struct {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"the next address", [&] { web.URLPut(u"https://example.invalid/next.inf"); }},
      {"the last update date", [&] { web.UpdateDatePut(EncodeDate(2024, 6, 1) + EncodeTime(10, 15, 0, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    statuses.clear();
    c.write();
    EXPECT_EQ(statuses, (std::vector<std::string>{"System error : Failed to create key Software\\RyxTest\\Update"}));
  }
  EXPECT_EQ(web.URLGet(), u"") << "nothing was stored";
}

// The recorded date of the last update reads back as it was written: a
// date written at midnight after one written with a time of day keeps no
// time from the earlier one. Else a second update on the day the first was
// recorded for, dated before its hour, would read as nothing new.
TEST_F(VersionCheckTest, TheRecordedUpdateDateReadsBackAsWritten) {
  web.LastURLEntry()->Key = u"Software\\RyxTest";
  web.LastURLEntry()->Section = u"Update";
  web.LastURLEntry()->Save = true;
  const TDateTime cases[] = {
      EncodeDate(2020, 3, 2) + EncodeTime(10, 15, 0, 0),
      EncodeDate(2021, 5, 1),
      EncodeDate(2022, 7, 9) + EncodeTime(23, 59, 30, 0),
      EncodeDate(2023, 1, 1),
  };
  for (const TDateTime written : cases) {
    web.UpdateDatePut(written);
    EXPECT_NEAR(web.UpdateDateGet(), written, 1e-6) << "written " << written;
  }
  // What that means to a run: an update dated 09:00 on a day recorded at
  // midnight is newer.
  web.UpdateDatePut(EncodeDate(2024, 6, 1) + EncodeTime(10, 15, 0, 0));
  web.UpdateDatePut(EncodeDate(2024, 6, 2));
  EXPECT_EQ(Check("date=02/06/2024\ntime=09:00\n"), 6) << "09:00 on a day recorded at midnight is newer";
}

TEST_F(VersionCheckTest, FileCopyRefusesItselfAndKeepsTargetsWhole) {
  test_support::WriteFileBytes(home.Path() + "/server/f.bin", "new contents");
  test_support::WriteFileBytes(home.Path() + "/target.bin", "old");
  web.OnStatus = [&](TObject*, const String&, Integer, Integer) {};
  web.OnProgressCancel = [](TObject*, bool& cancel) { cancel = true; };
  EXPECT_FALSE(web.URLGetFile(nullptr, Utf8ToString(home.Path() + "/server/f.bin"),
                              Utf8ToString(home.Path() + "/target.bin"), false));
  EXPECT_TRUE(web.Cancelled());
  std::ifstream in(home.Path() + "/target.bin");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "old");
  web.OnProgressCancel = nullptr;
  EXPECT_FALSE(web.URLGetFile(nullptr, Utf8ToString(home.Path() + "/server/f.bin"),
                              Utf8ToString(home.Path() + "/server/f.bin"), false));  // source = target
  EXPECT_TRUE(web.URLGetFile(nullptr, Utf8ToString(home.Path() + "/server/f.bin"),
                             Utf8ToString(home.Path() + "/target.bin"), false));
  std::ifstream again(home.Path() + "/target.bin");
  std::string now((std::istreambuf_iterator<char>(again)), {});
  EXPECT_EQ(now, "new contents");
  // No temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(home.Path() + "/tmp"))
    EXPECT_EQ(e.path().filename().string().rfind("WUP", 0), std::string::npos) << e.path();
}

// A copy that cannot take its target's place (a folder stands there) is
// said as a file copy says it: the rename error's number and the temporary
// file; that file goes, and the folder stays as it was.
TEST_F(VersionCheckTest, FileCopyThatCannotTakeItsPlaceSaysSoAndLeavesNothing) {
  test_support::WriteFileBytes(home.Path() + "/server/f.bin", "new contents");
  std::filesystem::create_directories(home.Path() + "/target/f.bin");
  test_support::WriteFileBytes(home.Path() + "/target/f.bin/inside", "kept");
  std::vector<String> statuses;
  web.OnStatus = [&](TObject*, const String& text, Integer, Integer) { statuses.push_back(text); };
  EXPECT_FALSE(web.URLGetFile(nullptr, Utf8ToString(home.Path() + "/server/f.bin"),
                              Utf8ToString(home.Path() + "/target/"), false));
  const String said = u"Cannot rename file : Rename file error " + IntToStr(ERROR_ALREADY_EXISTS) + u" for ";
  ASSERT_FALSE(statuses.empty());
  EXPECT_TRUE(statuses.back().starts_with(said)) << StringToUtf8(statuses.back());
  const String temp = statuses.back().substr(std::min(said.size(), statuses.back().size()));
  EXPECT_TRUE(ExtractFileName(temp).starts_with(u"WUP")) << StringToUtf8(temp);
  EXPECT_FALSE(FileExists(temp)) << "the temporary copy goes";
  std::ifstream in(home.Path() + "/target/f.bin/inside");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "kept");
}

TEST(UrlTest, NamesAndDomains) {
  TWebUpdate w(nullptr);
  EXPECT_EQ(w.URLtoFile(u"http://a/b/c.exe?x=1"), u"c.exe");
  EXPECT_EQ(w.URLtoFile(u"http://a/b/"), u"");
  EXPECT_EQ(w.URLtoFile(u"http://a/b/.."), u"");
  EXPECT_EQ(w.URLtoFile(u"C:\\x\\y.txt"), u"y.txt");
  EXPECT_EQ(URLToDomain(u"https://server:8080/path\\x"), u"server:8080");
  EXPECT_EQ(URLToDomain(u"ftp://server\\share/x"), u"server");
  EXPECT_EQ(MakeProxyUrl(u"https://h/x", u"u", u"p"), u"https://h/x");
  EXPECT_EQ(MakeProxyUrl(u"HTTP://h/x", u"u", u"p"), u"http://u:p@h/x");
}

// Whether the update server's password may go with a request: only to the
// host and port the transport itself will connect to. A form the transport
// reads as another host (a backslash before "@", a second "@") or that the
// check cannot read for sure is another origin.
TEST(UrlTest, SameOriginIsTheHostAndPortTheTransportConnectsTo) {
  const String own = u"http://127.0.0.1:8080/upd.inf";
  const struct {
    const char16_t* url;
    bool same;
  } cases[] = {
      {u"http://127.0.0.1:8080/f.bin", true},
      {u"HTTP://127.0.0.1:8080/F.BIN", true},
      {u"http://user@127.0.0.1:8080/f.bin", true},
      {u"http://127.0.0.1:8080?x=1", true},
      {u"http://127.0.0.1:8080#@other/", true},
      {u"https://127.0.0.1:8080/f.bin", false},
      {u"http://127.0.0.1:8081/f.bin", false},
      {u"http://127.0.0.1/f.bin", false},
      {u"http://127.0.0.1:8080@other:8080/f.bin", false},
      {u"http://127.0.0.1:8080\\@other:8080/f.bin", false},
      {u"http://127.0.0.1:8080\\@127.0.0.1:9/f.bin", false},
      {u"http://127.0.0.1:8080\\f.bin", false},
      {u"http://a@127.0.0.1:8080@other/f.bin", false},
      {u"http://127.0.0.1.:8080/f.bin", false},
      {u"http://127.0.0.1:+8080/f.bin", false},
      {u"http://127.0.0.1:0x1F90/f.bin", false},
      {u"http://127.0.0.1%3a8080/f.bin", false},
      {u"http://127.0.0.1 :8080/f.bin", false},
      {u"ftp://127.0.0.1:8080/f.bin", false},
      {u"file:///127.0.0.1:8080/f.bin", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameOrigin(c.url, own), c.same) << StringToUtf8(c.url);
  const struct {
    const char16_t *a, *b;
    bool same;
  } pairs[] = {
      {u"http://Host/x", u"http://host:80/y", true},
      {u"https://host/x", u"https://HOST:443", true},
      {u"https://host:80/x", u"http://host:80/x", false},
      {u"http://[::1]:8080/x", u"http://[::1]:8080/y", true},
      {u"http://[::1]/x", u"http://[::1]:80/y", true},
      {u"http://[::1]:8080/x", u"http://[::2]:8080/y", false},
      {u"http://[::1]x:8080/x", u"http://[::1]x:8080/x", false},
      {u"http:///x", u"http:///x", false},
  };
  for (const auto& p : pairs) EXPECT_EQ(SameOrigin(p.a, p.b), p.same) << StringToUtf8(p.a) << " " << StringToUtf8(p.b);
}

}  // namespace
