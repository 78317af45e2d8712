// The update log: written only to a regular file of its own at its name,
// bounded, and whole lines from two processes writing at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/testing/TempHome.h"
#include "tests/support/TestUtil.h"
#include "webupdate/UpdateLog.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

String Name(const fs::path& p) { return Utf8ToString(p.string()); }

// Whatever already lies at the log's name (a link to a file of the user, a
// second name of such a file, a pipe), the line goes nowhere else and the
// thing there is left as it was.
TEST(UpdateLogTest, WritesOnlyToAFileOfItsOwnAtItsName) {
  test_support::TTempDir dir("ryx_log");
  const fs::path log = dir.Path("WUPDATE.LOG"), victim = dir.Path("victim.sh");
  const std::string before = "#!/bin/sh\necho mine\n";
  struct Case {
    const char* what;
    void (*plant)(const fs::path& log, const fs::path& victim);
    fs::file_type planted;
  } cases[] = {
      {"a link to a file", [](const fs::path& l, const fs::path& v) { fs::create_symlink(v, l); },
       fs::file_type::symlink},
      {"a link to a file not there yet",
       [](const fs::path& l, const fs::path& v) {
         fs::remove(v);
         fs::create_symlink(v, l);
       },
       fs::file_type::symlink},
      {"a second name of a file", [](const fs::path& l, const fs::path& v) { fs::create_hard_link(v, l); },
       fs::file_type::regular},
      {"a pipe", [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); },
       fs::file_type::fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    WriteFileBytes(victim, before);
    c.plant(log, victim);
    const bool victimThere = fs::exists(victim);
    WriteLogLine(Name(log), {}, u"a line");
    if (victimThere) {
      EXPECT_EQ(ReadFileBytes(victim), before);
    } else {
      EXPECT_FALSE(fs::exists(victim)) << "nothing made where the link points";
    }
    EXPECT_EQ(fs::symlink_status(log).type(), c.planted) << "left as it was";
  }
  // A file of its own is written as always.
  fs::remove(log);
  WriteLogLine(Name(log), {}, u"a line");
  WriteLogLine(Name(log), {}, u"another");
  EXPECT_EQ(ReadFileBytes(log), "a line\r\nanother\r\n");
}

// Where a log name puts the log: a bare name in the Documents folder, a name
// that begins with the program's folder there, its missing folders made.
TEST(UpdateLogTest, ANameFindsItsFolder) {
  const TTempHome home;
  test_support::TTempDir app("ryx_log_app");
  const fs::path documents = fs::path(home.Path()) / "Documents";
  struct Case {
    const char* name;
    fs::path file;
  } cases[] = {
      {"update.log", documents / "update.log"},
      {"{APP}logs\\u.log", app.Path("logs") / "u.log"},
      {"{app}u.log", app.Path("u.log")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLogLine(Utf8ToString(c.name), Name(app.Path()), u"a line");
    EXPECT_EQ(ReadFileBytes(c.file), "a line\r\n");
    EXPECT_EQ(ResolveLogFileName(Utf8ToString(c.name), Name(app.Path())), Name(c.file));
  }
}

// Many lines leave the log and its one older copy each near the bound, the
// newest lines in the log; each line costs the same, however full the log.
TEST(UpdateLogTest, StaysBoundedWithOneOlderCopy) {
  test_support::TTempDir dir("ryx_log");
  const fs::path log = dir.Path("WUPDATE.LOG"), older = dir.Path("WUPDATE.LOG.old");
  const std::string filler(4000, 'x');
  const int lines = static_cast<int>(3 * kMaxLogFileSize / 4000);  // three times the bound
  for (int i = 0; i < lines; ++i) WriteLogLine(Name(log), {}, Utf8ToString(std::to_string(i) + " " + filler));
  ASSERT_TRUE(fs::exists(older));
  const auto bound = static_cast<std::uintmax_t>(kMaxLogFileSize) + 4100;
  EXPECT_LE(fs::file_size(log), bound);
  EXPECT_LE(fs::file_size(older), bound);
  EXPECT_GE(fs::file_size(older), static_cast<std::uintmax_t>(kMaxLogFileSize)) << "the older copy was a full log";
  const std::string last = std::to_string(lines - 1) + " " + filler + "\r\n";
  const std::string now = ReadFileBytes(log);
  ASSERT_GE(now.size(), last.size());
  EXPECT_EQ(now.substr(now.size() - last.size()), last) << "the newest line is last in the log";
  // The older copy ends where the log begins.
  const std::string old = ReadFileBytes(older);
  const int lastOld = std::stoi(old.substr(old.rfind("\r\n", old.size() - 3) + 2));
  EXPECT_EQ(std::stoi(now), lastOld + 1);
}

// The program and the restart helper write at once: every line arrives
// whole, once, in the log or its older copy, across the move to the copy.
TEST(UpdateLogTest, TwoProcessesWritingAtOnceLoseAndMixNoLine) {
  test_support::TTempDir dir("ryx_log");
  const fs::path log = dir.Path("WUPDATE.LOG"), older = dir.Path("WUPDATE.LOG.old");
  const std::string filler(2000, 'y');
  // Together past the bound once, short of twice: no line may be gone.
  const int each = static_cast<int>(kMaxLogFileSize * 3 / 4 / 2000);
  pid_t writers[2] = {};
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      for (int i = 0; i < each; ++i)
        WriteLogLine(Name(log), {}, Utf8ToString(std::to_string(w) + ":" + std::to_string(i) + " " + filler));
      ::_exit(0);
    }
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_TRUE(fs::exists(older)) << "the log passed its bound";
  std::set<std::string> seen;
  std::istringstream in(ReadFileBytes(older) + ReadFileBytes(log));
  for (std::string line; std::getline(in, line);) {
    ASSERT_TRUE(line.ends_with(" " + filler + "\r")) << "a whole line: " << line.substr(0, 40);
    const std::string key = line.substr(0, line.find(' '));
    EXPECT_TRUE(seen.insert(key).second) << "once: " << key;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(2 * each)) << "every line of both";
}

}  // namespace

// Each status is one dated line: the id, the text with its argument (none
// for a text without "%s", an empty text for an id without one) and both
// codes; with Logging off no status line is written, but what is added to
// the log directly still is.
TEST(UpdateLogTest, AStatusIsOneDatedLineWithItsIdTextAndCodes) {
  const TTempHome home;
  test_support::TTempDir dir("ryx_status_log");
  const fs::path log = dir.Path("status.log");
  TWebUpdate web(nullptr);
  web.SetLogFileName(Name(log));
  std::vector<std::string> fired;
  web.OnStatus = [&](TObject*, const String& text, Integer, Integer) { fired.push_back(StringToUtf8(text)); };
  struct Case {
    Integer id;
    const char* arg;
    Integer status, error;
    const char* text;
  } cases[] = {
      {926, "", 3, 0, "Update control file found"},
      {926, "ignored", 3, 0, "Update control file found"},
      {929, "2.0.0.0", 5, 0, "New version found : 2.0.0.0"},
      {946, "a.bin", 2, 9, "Cannot download update file : a.bin"},
      {18, "prog", 18, 0, ""},
      {908, "x", 20, 10, ""},
      {986, "", 3, 0, ""},
  };
  const std::string dateSep = StringToUtf8(String(1, FormatSettings.DateSeparator));
  const std::string timeSep = StringToUtf8(String(1, FormatSettings.TimeSeparator));
  const std::string d = "[0-9][0-9]";
  const std::regex date(d + dateSep + d + dateSep + d + d + " " + d + timeSep + d + timeSep + d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fs::remove(log);
    fired.clear();
    web.Logging = true;
    web.DoStatus(c.id, Utf8ToString(c.arg), c.status, c.error);
    const std::string expected = " : [" + std::to_string(c.id) + "] " + c.text + " (Status:" +
                                 std::to_string(c.status) + ") (Error:" + std::to_string(c.error) + ")\r\n";
    const std::string line = ReadFileBytes(log);
    ASSERT_GT(line.size(), 19u);
    EXPECT_TRUE(std::regex_match(line.substr(0, 19), date)) << line;
    EXPECT_EQ(line.substr(19), expected);
    EXPECT_EQ(fired, std::vector<std::string>{c.text});
    // Logging off: the event only.
    fs::remove(log);
    web.Logging = false;
    web.DoStatus(c.id, Utf8ToString(c.arg), c.status, c.error);
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(fired.size(), 2u);
  }
  web.AddToLog(u"Unable to delete file x");
  EXPECT_EQ(ReadFileBytes(log), "Unable to delete file x\r\n");
}
