// The private folder of a process in the temporary folder, and the clean-up
// of those that ended processes left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "platform/win/Shell.h"
#include "platform/win/TempFolder.h"
#include "tests/support/TestUtil.h"

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended and been reaped.
DWORD EndedProcess() {
  TChildProcess child;
  EXPECT_TRUE(child.Start(u"/bin/true", {}));
  EXPECT_TRUE(child.WaitFor());
  return child.ProcessId();
}

TEST(TempFolderTest, APrivateFolderOfItsOwnGoesWithEverythingInIt) {
  TTempHome home;
  std::string path;
  {
    TPrivateTempFolder folder(u"ryxt-");
    path = StringToUtf8(folder.Path());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), fs::path(home.Path()) / "tmp");
    EXPECT_EQ(fs::path(path).parent_path().filename().string().rfind("ryxt-" + std::to_string(::getpid()) + "-", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "nobody else reads, replaces or plants a file there";
    test_support::WriteFileBytes(path + "deep/inside/file", "x");
    TPrivateTempFolder second(u"ryxt-");
    EXPECT_NE(second.Path(), folder.Path());
    EXPECT_TRUE(fs::exists(path + "deep/inside/file")) << "a folder of a live process stays";
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(TempFolderTest, FoldersOfEndedProcessesAreRemovedAndNoOthers) {
  TTempHome home;
  const fs::path temp = fs::path(home.Path()) / "tmp";
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  // A folder some ended process still holds through a child that inherited its lock.
  const fs::path held = temp / ("ryxt-" + dead + "-held");
  fs::create_directories(held);
  const int lock = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const fs::path outside = fs::path(home.Path()) / "outside";
  fs::create_directories(outside);
  test_support::WriteFileBytes(outside / "keep", "x");
  fs::create_symlink(outside, temp / ("ryxt-" + dead + "-link"));
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"ryxt-" + dead + "-aBcDeF", true},   // killed run: its download left behind
      {"ryxt-" + alive + "-aBcDeF", false},  // a live process's
      {"ryxt-" + dead + "-held", false},     // still locked
      {"ryxt-" + dead + "-link", false},     // a link is never followed
      {"ryxt-" + dead, false},               // not of the form
      {"ryxt-x" + dead + "-aBcDeF", false},
      {"other-" + dead + "-aBcDeF", false},
  };
  for (const Case& c : cases)
    if (c.name.find("held") == std::string::npos && c.name.find("link") == std::string::npos)
      test_support::WriteFileBytes(temp / c.name / "WUP1234.tmp", "partial");
  EXPECT_EQ(TPrivateTempFolder::RemoveStale(u"ryxt-"), 1);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(temp / c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(outside / "keep"));
  ::close(lock);
  // Making a folder cleans up first: the lock is gone now.
  TPrivateTempFolder folder(u"ryxt-");
  EXPECT_FALSE(fs::exists(held));
}

}  // namespace
