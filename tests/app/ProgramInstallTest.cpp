// `cmake --install` as a user runs it, into a prefix of the test's own: the
// program and its restart helper in a folder of their own, a link to start
// it by name, a desktop entry that starts it in its folder; and the link
// still works after the restart helper has replaced the program there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestUtil.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(ProgramInstallTest, TheProgramHasAFolderOfItsOwnAndItsLinkOutlivesAnUpdate) {
  TTempHome home;
  const fs::path prefix = fs::path(home.Path()) / "prefix", out = fs::path(home.Path()) / "out.txt";
  // The build's files are linked, not copied (a sanitizer build's program is
  // hundreds of megabytes): the layout is what is checked here.
  const int installed = test_support::RunAndWait({RYX_CMAKE_COMMAND, "--install", RYX_BUILD_DIR, "--prefix", prefix.string()},
                            home.Path(), {{"CMAKE_INSTALL_MODE", "ABS_SYMLINK"}}, out);
  ASSERT_TRUE(WIFEXITED(installed) && WEXITSTATUS(installed) == 0) << test_support::ReadFileBytes(out);
  const fs::path folder = prefix / "lib" / "ryxupdater", link = prefix / "bin" / "ryxupdater";
  EXPECT_EQ(Names(folder), (std::set<std::string>{"ryxupdater", "upd"})) << "the program and its restart helper";
  EXPECT_EQ(Names(prefix / "bin"), std::set<std::string>{"ryxupdater"});
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/ryxupdater/ryxupdater")) << "relative: the prefix may move";
  const std::string entry = test_support::ReadFileBytes(prefix / "share" / "applications" / "ryxupdater.desktop");
  EXPECT_NE(entry.find("\nExec=\"" + (folder / "ryxupdater").string() + "\"\n"), std::string::npos) << entry;
  EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "ryxupdater.svg"));

  // The installed program, a file of its own in its folder (here a hard link
  // to the build's, or a copy), started by its link.
  fs::remove(folder / "ryxupdater");
  std::error_code ec;
  fs::create_hard_link(RYX_APP_PROGRAM, folder / "ryxupdater", ec);
  if (ec) fs::copy_file(RYX_APP_PROGRAM, folder / "ryxupdater");
  const std::map<std::string, std::string> env{{"ASAN_OPTIONS", "detect_leaks=0"}};
  int status = test_support::RunAndWait({link.string(), "--version"}, home.Path(), env, out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::ReadFileBytes(out);
  EXPECT_EQ(test_support::ReadFileBytes(out), "ryxupdater 1.0.0.7\n");

  // The self-update: the restart helper, started in the program's folder as
  // the program starts it, replaces the program there with a newer build.
  const fs::path downloaded = fs::path(home.Path()) / "tmp" / "dl";
  fs::create_directories(downloaded);
  fs::copy_file(RYX_NEXT_PROGRAM, downloaded / "ryxupdater");
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  status = test_support::RunAndWait({(folder / "upd").string(), std::to_string(ended), "X", "null", " ", downloaded.string() + "/",
                "ryxupdater"},
               folder, env, out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::ReadFileBytes(out);
  EXPECT_EQ(test_support::ReadFileBytes(folder / "ryxupdater"), test_support::ReadFileBytes(RYX_NEXT_PROGRAM));
  struct stat st {};
  ASSERT_EQ(::stat((folder / "ryxupdater").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "the program keeps its mode";
  ASSERT_TRUE(fs::is_symlink(link)) << "the link is left as it is";
  EXPECT_EQ(Names(prefix / "bin"), std::set<std::string>{"ryxupdater"});
  EXPECT_EQ(Names(folder), (std::set<std::string>{"ryxupdater", "upd"})) << "nothing of the update is left there";
  status = test_support::RunAndWait({link.string(), "--version"}, home.Path(), env, out);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test_support::ReadFileBytes(out);
  EXPECT_EQ(test_support::ReadFileBytes(out), "ryxupdater 1.0.0.8\n");
}


// The words of a desktop entry's Exec value as a launcher takes them apart:
// blanks separate them, a word in double quotes keeps its blanks, and inside
// quotes a backslash takes the next character as it is.
std::vector<std::string> ExecWords(const std::string& value) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted) {
      if (c == '\\' && i + 1 < value.size()) word += value[++i];
      else if (c == '"') quoted = false;
      else word += c;
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// A prefix whose path holds a blank (a home folder named "Ann Lee", a folder
// "My Programs"): the desktop entry still starts the installed program.
TEST(ProgramInstallTest, TheDesktopEntryStartsTheProgramFromAPrefixWithABlank) {
  TTempHome home;
  const fs::path prefix = fs::path(home.Path()) / "My Programs", out = fs::path(home.Path()) / "out.txt";
  const int installed = test_support::RunAndWait({RYX_CMAKE_COMMAND, "--install", RYX_BUILD_DIR, "--prefix", prefix.string()},
                            home.Path(), {{"CMAKE_INSTALL_MODE", "ABS_SYMLINK"}}, out);
  ASSERT_TRUE(WIFEXITED(installed) && WEXITSTATUS(installed) == 0) << test_support::ReadFileBytes(out);
  const std::string entry = test_support::ReadFileBytes(prefix / "share" / "applications" / "ryxupdater.desktop");
  const std::size_t exec = entry.find("\nExec=");
  ASSERT_NE(exec, std::string::npos) << entry;
  const std::size_t from = exec + 6, end = entry.find('\n', from);
  const std::string value = entry.substr(from, end == std::string::npos ? std::string::npos : end - from);
  EXPECT_EQ(ExecWords(value), std::vector<std::string>{(prefix / "lib" / "ryxupdater" / "ryxupdater").string()})
      << "Exec=" << value;
}

}  // namespace
