// The running program's own file name stays its own while an update replaces
// the file under it: the kernel's link then reads "<path> (deleted)", which
// would name the program's settings and window places after a file that
// does not exist.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TestUtil.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The probe started from Program with its input and output on pipes.
class TProbe {
 public:
  TProbe(const fs::path& Program, bool Late) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = Program.string(), late = "--late";
    char* argv[] = {path.data(), Late ? late.data() : nullptr, nullptr};
    if (::posix_spawn(&FPid, argv[0], &actions, nullptr, argv, environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    FIn = in[1];
    FOut = ::fdopen(out[0], "r");
  }
  ~TProbe() {
    if (FIn >= 0) ::close(FIn);
    if (FOut != nullptr) std::fclose(FOut);
    if (FPid > 0) ::waitpid(FPid, nullptr, 0);
  }
  bool Started() const { return FPid > 0 && FOut != nullptr; }
  // The next name it tells (the line's end taken off).
  std::string Name() {
    char line[8192];
    if (FOut == nullptr || std::fgets(line, sizeof line, FOut) == nullptr) return "<nothing>";
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Lets it tell its name once more.
  void Ask() { [[maybe_unused]] const ssize_t n = ::write(FIn, "\n", 1); }

 private:
  pid_t FPid = -1;
  int FIn = -1;
  FILE* FOut = nullptr;
};

// A copy of the probe in Folder under Name.
fs::path CopyProbe(const fs::path& Folder, const std::string& Name) {
  const fs::path to = Folder / Name;
  fs::copy_file(RYX_MODULE_NAME_PROBE, to, fs::copy_options::overwrite_existing);
  return to;
}

// As an update places a new program: a new file renamed over the old name.
void ReplaceProgram(const fs::path& Program) {
  const fs::path next = CopyProbe(Program.parent_path(), "next");
  fs::rename(next, Program);
}

TEST(ModuleFileName, StaysTheProgramsNameWhenItsFileIsReplaced) {
  test_support::TTempDir folder("ryx_module");
  struct TCase {
    const char* What;
    bool Late;  // the name is first asked for after the replacement
    bool Remove;  // the file is removed instead of replaced
  };
  for (const TCase& c : {TCase{"taken at start, then replaced", false, false},
                         TCase{"first asked after the replacement", true, false},
                         TCase{"first asked after the removal", true, true}}) {
    SCOPED_TRACE(c.What);
    const fs::path program = CopyProbe(folder.Path(), "ryxprobe");
    TProbe probe(program, c.Late);
    ASSERT_TRUE(probe.Started());
    // Its first line (its name, or "ready") says it runs: the file goes now.
    EXPECT_EQ(probe.Name(), c.Late ? "ready" : program.string());
    if (c.Remove)
      fs::remove(program);
    else
      ReplaceProgram(program);
    probe.Ask();
    EXPECT_EQ(probe.Name(), program.string());
  }
}

// A program whose file is truly named "... (deleted)" keeps that name.
TEST(ModuleFileName, ANameThatEndsInDeletedIsKeptWhenItIsTheFile) {
  test_support::TTempDir folder("ryx_module");
  const fs::path program = CopyProbe(folder.Path(), "ryxprobe (deleted)");
  TProbe probe(program, true);
  ASSERT_TRUE(probe.Started());
  EXPECT_EQ(probe.Name(), "ready");
  probe.Ask();
  EXPECT_EQ(probe.Name(), program.string());
}

}  // namespace
