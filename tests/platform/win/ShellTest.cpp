/*
 * Tests the process and shell helpers. These split a command line into arguments, start a child
 * through TChildProcess and wait for its exit code, and run ShellExecute and WinExec. They also
 * cover ShellOpenAs, which picks an application from the desktop's MIME lists. ShellTest installs
 * a recording opener through SetShellOpener in SetUp and removes it in TearDown, so URLs and
 * documents are recorded, not opened. ShellOpenAsTest points the XDG directory variables at a
 * temporary home and writes desktop entries and a viewer script there; because started programs
 * run on their own, results are polled with bounded waits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "platform/win/Shell.h"
#include "platform/win/WinError.h"
#include "tests/support/TestUtil.h"

namespace {

using test_support::ReadFileBytes;

// Waits (real time, bounded) for a file a started program writes.
bool WaitForFile(const std::string& path) {
  // 500 tries of 10 ms give about five seconds; a file that exists but is still empty counts as
  // not yet written.
  for (int i = 0; i < 500; ++i) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(CommandLine, SplitsLikeTheCallersBuildIt) {
  struct Case {
    String Line;
    std::vector<String> Args;
  };
  // Whitespace separates and collapses, and quotes group text even inside a word. A backslash
  // before a closing quote stays literal, and doubled quotes inside quotes give one quote. An
  // unclosed quote runs to the end, and shell characters pass through unchanged.
  const Case cases[] = {
      {u"", {}},
      {u"  a\tb  ", {u"a", u"b"}},
      {u"4711 L \"/opt/My App/app\" \" \" \"/tmp/\" app.exe",
       {u"4711", u"L", u"/opt/My App/app", u" ", u"/tmp/", u"app.exe"}},
      {u"\"C:\\Temp\\\" next", {u"C:\\Temp\\", u"next"}},  // a trailing backslash keeps its quote
      {u"\"\" x", {u"", u"x"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"ab\"c d\"e", {u"abc de"}},
      {u"\"unterminated arg", {u"unterminated arg"}},
      {u"$HOME `id` ;rm", {u"$HOME", u"`id`", u";rm"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLineToArgs(c.Line), c.Args) << StringToUtf8(c.Line);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The opener records each target and answers OpenerAnswer, so a test switches between success
    // and refusal by setting that field.
    SetShellOpener([this](const String& target, const String&) {
      Opened.push_back(target);
      return OpenerAnswer;
    });
  }
  // Clearing the opener means no later test calls a lambda that captured this destroyed fixture.
  void TearDown() override { SetShellOpener(nullptr); }
  TTempHome Home;
  std::vector<String> Opened;
  bool OpenerAnswer = true;
};

TEST_F(ShellTest, StartsWithArgumentsVerbatimAndReportsTheExitCode) {
  const std::string out = Home.Path() + "/args.txt";
  TChildProcess p;
  // $0 is the output path and the remaining arguments are "$@". The script writes each argument
  // followed by '|', then the working directory, and exits with 7. This shows arguments arrive
  // unsplit and unexpanded, including an empty one and a non-ASCII one.
  ASSERT_TRUE(p.Start(u"/bin/sh",
                      {u"-c", u"printf '%s|' \"$@\" > \"$0\"; pwd >> \"$0\"; exit 7", Utf8ToString(out), u"a b",
                       u"\"q\"", u"", u"$HOME;`id`", u"\u00FCml"},
                      Utf8ToString(Home.Path())));
  EXPECT_NE(p.ProcessId(), 0u);
  ASSERT_TRUE(p.WaitFor());
  DWORD code = 0;
  ASSERT_TRUE(p.GetExitCode(code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(ReadFileBytes(out), "a b|\"q\"||$HOME;`id`|\xC3\xBCml|" + Home.Path() + "\n");
  // A TChildProcess that has already been started refuses a second Start with ERROR_BUSY, even
  // after its child has ended.
  EXPECT_FALSE(p.Start(u"/bin/true", {}));
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
}

TEST_F(ShellTest, WaitingWithATimeoutAndFailuresToStart) {
  TChildProcess slow;
  // A 10 ms wait on a 0.3 s sleep times out, and the exit code reads as TChildProcess::StillActive
  // until the child really ends.
  ASSERT_TRUE(slow.Start(u"sleep", {u"0.3"}));  // found in PATH
  EXPECT_FALSE(slow.WaitFor(10));
  DWORD code = 0;
  ASSERT_TRUE(slow.GetExitCode(code));
  EXPECT_EQ(code, TChildProcess::StillActive);
  EXPECT_TRUE(slow.WaitFor(10000));
  ASSERT_TRUE(slow.GetExitCode(code));
  EXPECT_EQ(code, 0u);

  TChildProcess killed;
  ASSERT_TRUE(killed.Start(u"/bin/sh", {u"-c", u"kill -9 $$"}));
  ASSERT_TRUE(killed.WaitFor());
  ASSERT_TRUE(killed.GetExitCode(code));
  // A child ended by signal 9 reports 128 plus the signal number.
  EXPECT_EQ(code, 128u + 9u);

  struct Case {
    String Program;
    String Directory;
    DWORD Error;
  };
  // Missing absolute and PATH programs, an empty name and a missing working directory all fail to
  // start; afterwards WaitFor(0) fails and ProcessId stays 0.
  const Case failures[] = {
      {u"/nonexistent/program", u"", ERROR_FILE_NOT_FOUND},
      {u"no-such-program-ryx", u"", ERROR_FILE_NOT_FOUND},
      {u"/bin/true", u"/nonexistent-dir", ERROR_DIRECTORY},
      {u"", u"", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& f : failures) {
    TChildProcess p;
    EXPECT_FALSE(p.Start(f.Program, {}, f.Directory)) << StringToUtf8(f.Program);
    EXPECT_EQ(GetLastError(), f.Error) << StringToUtf8(f.Program);
    EXPECT_FALSE(p.WaitFor(0));
    EXPECT_EQ(p.ProcessId(), 0u);
  }
}

TEST_F(ShellTest, ShellExecuteOpensDocumentsThroughTheOpenerAndRunsPrograms) {
  // A result above 32 means success; both a URL and a document go to the recording opener, and an
  // empty verb acts as open.
  EXPECT_GT(ShellExecute(nullptr, u"open", u"https://example.invalid/page?x=1", u"", u"", SW_SHOWNORMAL), 32);
  const std::string doc = Home.Path() + "/readme.txt";
  std::ofstream(doc) << "text";
  EXPECT_GT(ShellExecute(nullptr, u"", Utf8ToString(doc), u"", u"", SW_SHOWNORMAL), 32);
  EXPECT_EQ(Opened, (std::vector<String>{u"https://example.invalid/page?x=1", Utf8ToString(doc)}));

  // A program missing by name gives "file not found", so a caller can fall back.
  EXPECT_EQ(ShellExecute(nullptr, u"open", u"iexplore.exe", u"-new https://x", u"", SW_SHOWDEFAULT), SE_ERR_FNF);
  // The "print" verb gives SE_ERR_NOASSOC without calling the opener, as the count of 3 below
  // shows.
  EXPECT_EQ(ShellExecute(nullptr, u"print", Utf8ToString(doc), u"", u"", SW_SHOWNORMAL), SE_ERR_NOASSOC);
  OpenerAnswer = false;
  // When the opener refuses, the result is SE_ERR_NOASSOC, yet the target still reached it, making
  // three recorded targets.
  EXPECT_EQ(ShellExecute(nullptr, u"open", u"mailto:a@b", u"", u"", SW_SHOWNORMAL), SE_ERR_NOASSOC);
  EXPECT_EQ(Opened.size(), 3u);

  // An executable file is started with its parameters, in the given folder.
  const std::string script = Home.Path() + "/tool.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > out.txt\n";
  chmod(script.c_str(), 0755);
  // The relative "tool.sh" is taken from the given folder, which also becomes the working
  // directory where out.txt is written. Its parameter string splits as in CommandLineToArgs, and
  // the opener count stays 3 because an executable is started, not opened.
  EXPECT_GT(ShellExecute(nullptr, u"open", u"tool.sh", u"\"two words\" \" \" x", Utf8ToString(Home.Path()), SW_SHOWNORMAL), 32);
  ASSERT_TRUE(WaitForFile(Home.Path() + "/out.txt"));
  EXPECT_EQ(ReadFileBytes(Home.Path() + "/out.txt"), "two words| |x|");
  EXPECT_EQ(Opened.size(), 3u);

  // WinExec returns 0 for an empty command, ERROR_FILE_NOT_FOUND for a missing program, and 33
  // once the program has started.
  EXPECT_EQ(WinExec("", SW_SHOWNORMAL), 0u);
  EXPECT_EQ(WinExec("/nonexistent/x.exe arg", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WinExec("/bin/true \"a b\"", SW_SHOWNORMAL), 33u);
}

}  // namespace

namespace {

// Waits (real time, bounded) until path holds exactly text; answers what it holds last.
std::string WaitForText(const std::string& path, const std::string& text) {
  // Up to 3000 tries of 10 ms, about thirty seconds; returning the last content read lets a
  // failing EXPECT show what was there.
  std::string now;
  for (int i = 0; i < 3000 && (now = ReadFileBytes(path)) != text; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return now;
}

// ShellOpenAs with the desktop's own choice: MIME-apps lists and desktop
// entries in a throw-away home, a viewer that writes down its arguments.
class ShellOpenAsTest : public ::testing::Test {
 protected:
  // Records each variable, including whether it was unset, so TearDown can restore the environment
  // exactly.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) {
      const char* v = getenv(name);
      Saved.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
    }
    // The machine's own lists stay out of it.
    setenv("XDG_CONFIG_DIRS", (Home.Path() + "/etc-xdg").c_str(), 1);
    setenv("XDG_DATA_DIRS", (Home.Path() + "/usr-share").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    // With no opener installed, ShellOpenAs has to choose the application from the lists itself.
    SetShellOpener(nullptr);
    // The viewer writes each argument followed by '|' into Out.
    test_support::WriteFileBytes(Viewer, "#!/bin/sh\nprintf '%s|' \"$@\" > " + Out + "\n");
    std::filesystem::permissions(Viewer, std::filesystem::perms::owner_all);
    // A text that would run if it were started as a program.
    test_support::WriteFileBytes(Doc, "#!/bin/sh\ntouch " + Ran + "\n");
    std::filesystem::permissions(Doc, std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    for (const auto& [name, value] : Saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  // Writes a desktop entry under Apps with the given Exec line; its Name, Viewer, is what %c
  // expands to below.
  void Entry(const std::string& id, const std::string& exec) {
    test_support::WriteFileBytes(Apps + "/" + id, "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + exec + "\n");
  }

  TTempHome Home;
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
  const std::string Apps = Home.Path() + "/.local/share/applications";
  const std::string Viewer = Home.Path() + "/viewer.sh";
  const std::string Out = Home.Path() + "/out.txt";
  const std::string Doc = Home.Path() + "/news.txt";
  const std::string Ran = Home.Path() + "/ran";
};

TEST_F(ShellOpenAsTest, TheDefaultApplicationForTheTypeGetsTheFile) {
  // The defaults list a missing entry before viewer.desktop, and other.desktop is only an added
  // association, which gets the file when no default can open it.
  test_support::WriteFileBytes(Home.Path() + "/.config/mimeapps.list",
                               "[Added Associations]\ntext/plain=other.desktop;\n"
                               "[Default Applications]\ntext/plain=missing.desktop;viewer.desktop;\n");
  Entry("other.desktop", Viewer + " --other %f");
  // A default whose entry cannot open the file gives way to the next application on the lists.
  const std::string next = "--other|" + Doc + "|";
  // Exec codes checked: %f and %U give the file, %F a one-file list, %% a literal percent and %i
  // nothing. %c gives the Name and %k the entry's own path, while quoted arguments keep their
  // escaped quotes. An Exec with no file code, an unknown code or an unclosed quote makes the
  // entry unusable.
  struct Case {
    std::string exec;
    std::string args;  // what the started application was given
  } cases[] = {
      {"\"" + Viewer + "\" --view %f", "--view|" + Doc + "|"},
      {Viewer + " %U 100%% %i", Doc + "|100%|"},
      {Viewer + " --name=%c %k \"a \\\\\"b\\\\\"\" %F", "--name=Viewer|" + Apps + "/viewer.desktop|a \"b\"|" + Doc + "|"},
      {Viewer + " --takes-no-file", next},
      {Viewer + " %z %f", next},
      {"\"" + Viewer + " %f", next},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    // Removing Out first means WaitForText sees only this case's arguments.
    std::filesystem::remove(Out);
    Entry("viewer.desktop", c.exec);
    EXPECT_TRUE(ShellOpenAs(Utf8ToString(Doc), u"text/plain"));
    EXPECT_EQ(WaitForText(Out, c.args), c.args);
  }
  // With other.desktop gone, only the missing entry and the last, unusable viewer.desktop remain
  // for text/plain.
  std::filesystem::remove(Apps + "/other.desktop");
  EXPECT_FALSE(ShellOpenAs(Utf8ToString(Doc), u"text/plain")) << "no application on the lists can open it";
  EXPECT_FALSE(ShellOpenAs(Utf8ToString(Doc), u"image/x-nothing-opens-this")) << "no application for the type";
  EXPECT_FALSE(ShellOpenAs(Utf8ToString(Home.Path()), u"text/plain")) << "a folder is no document";
  EXPECT_FALSE(std::filesystem::exists(Ran)) << "the document never runs";
}

TEST_F(ShellOpenAsTest, WithoutAChosenDefaultTheDesktopsCacheDecides) {
  // No mimeapps.list exists here, so the choice comes from mimeinfo.cache in the applications
  // folder.
  Entry("viewer.desktop", Viewer + " %f");
  test_support::WriteFileBytes(Apps + "/mimeinfo.cache", "[MIME Cache]\ntext/plain=viewer.desktop;\n");
  ASSERT_TRUE(ShellOpenAs(Utf8ToString(Doc), u"text/plain"));
  EXPECT_EQ(WaitForText(Out, Doc + "|"), Doc + "|");
  // An entry that hides itself is not used.
  test_support::WriteFileBytes(Apps + "/viewer.desktop", "[Desktop Entry]\nType=Application\nHidden=true\nExec=" +
                                                             Viewer + " %f\n");
  EXPECT_FALSE(ShellOpenAs(Utf8ToString(Doc), u"text/plain"));
}

}  // namespace
