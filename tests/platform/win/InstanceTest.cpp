// One running instance per user: a later start (a process of its own) finds
// the claim held, knocks, and the running instance hears it on its
// user-interface thread; a claim that cannot be made holds nothing.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/testing/Pump.h"
#include "platform/testing/TempHome.h"
#include "platform/win/Instance.h"

extern char** environ;

namespace {

// Runs the later start for Name and answers its exit code (-1 when it did not run or end normally).
int LaterStart(const std::string& Name) {
  std::string program = RYX_INSTANCE_START, name = Name;
  char* argv[] = {program.data(), name.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Instance, ALaterStartKnocksAtTheRunningOneAndEnds) {
  TTempHome home;
  EXPECT_EQ(LaterStart("ryxtest"), 0) << "nobody holds the name yet";
  int knocks = 0;
  ASSERT_TRUE(ClaimSingleInstance(u"ryxtest", [&] { ++knocks; }));
  for (int start = 1; start <= 2; ++start) {
    EXPECT_EQ(LaterStart("ryxtest"), 3);
    EXPECT_TRUE(PumpUntil([&] { return knocks == start; })) << "knock " << start;
  }
  EXPECT_EQ(LaterStart("ryxtest-other"), 0) << "another name is another program";
  ReleaseSingleInstance();
  EXPECT_EQ(LaterStart("ryxtest"), 0) << "given up at the end";
  EXPECT_EQ(knocks, 2);
}

// Where no claim can be made, every start runs (none is refused for a lock
// that nobody can see).
TEST(Instance, ClaimsThatCannotBeMadeHoldNothing) {
  TTempHome home;
  const std::string run = home.Path() + "/run";
  struct TCase {
    const char* What;
    std::string Name;
    std::optional<std::string> RuntimeDir;  // nullopt: unset
    mode_t Mode;
  };
  const TCase cases[] = {
      {"a name with a slash", "ryx/test", run, 0700},
      {"a name that starts with a dot", ".ryxtest", run, 0700},
      {"no runtime folder", "ryxtest", std::nullopt, 0700},
      {"a relative runtime folder", "ryxtest", "run", 0700},
      {"a runtime folder others may enter", "ryxtest", run, 0755},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ::chmod(run.c_str(), c.Mode);
    if (c.RuntimeDir) ::setenv("XDG_RUNTIME_DIR", c.RuntimeDir->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(ClaimSingleInstance(Utf8ToString(c.Name), nullptr));
    EXPECT_EQ(LaterStart(c.Name), 0);
    ReleaseSingleInstance();
  }
}

}  // namespace
