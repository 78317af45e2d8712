// The program as a terminal starts it: a mistyped argument is answered with
// the usage and exit code 2, and without a display it says in one line that
// it needs a graphical session and ends with exit code 1 (not an abort).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/testing/TempHome.h"

extern char** environ;

namespace {

struct TRun {
  int Exit = -1;  // -1: did not end normally
  std::string Out, Err;
};

// Runs the program with Args; the environment is this process's without the
// names in Drop, plus Extra.
TRun RunTheProgram(const std::vector<std::string>& Args, const std::vector<std::string>& Drop,
                const std::vector<std::string>& Extra) {
  std::vector<std::string> all{RYX_APP_PROGRAM};
  all.insert(all.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const std::string& name : Drop) dropped = dropped || entry.rfind(name + "=", 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), Extra.begin(), Extra.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2], err[2];
  TRun run;
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (rc == 0) {
    // Both pipes are read to their end (the program's exit closes them).
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.Out, &run.Err};
    for (int open = 2; open > 0;) {
      if (::poll(fds, 2, -1) < 0) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          into[i]->append(buffer, std::size_t(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Exit = WEXITSTATUS(status);
  }
  ::close(out[0]);
  ::close(err[0]);
  return run;
}

TEST(ProgramStart, AnUnknownArgumentGetsTheUsageAndCodeTwo) {
  TTempHome home;
  const TRun run = RunTheProgram({"--bogus"}, {}, {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "ryxupdater: unknown argument '--bogus'");
  EXPECT_NE(run.Err.find("\nUsage: ryxupdater"), std::string::npos) << run.Err;
}

TEST(ProgramStart, WithoutADisplayOneLineAndCodeOne) {
  TTempHome home;
  const TRun run = RunTheProgram({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                              {"QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(run.Exit, 1) << run.Err;
  EXPECT_EQ(run.Out, "");
  ASSERT_FALSE(run.Err.empty());
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
  EXPECT_EQ(run.Err.rfind("ryxupdater: no graphical session", 0), 0u) << run.Err;
  EXPECT_EQ(run.Err.find("Reinstalling"), std::string::npos);
}

// Only a missing display is reported as one: a window-system plugin that
// is not there is named with the toolkit's own words, also with code 1,
// whether a display is there or not.
TEST(ProgramStart, AnotherWindowSystemFailureIsToldAsItIs) {
  TTempHome home;
  for (const bool withDisplay : {true, false}) {
    SCOPED_TRACE(withDisplay ? "a display named" : "no display named");
    std::vector<std::string> extra{"QT_QPA_PLATFORM=nosuchplatform", "ASAN_OPTIONS=detect_leaks=0"};
    if (withDisplay) extra.push_back("DISPLAY=:0");
    const TRun run = RunTheProgram({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, extra);
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.find("no graphical session"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.rfind("ryxupdater: the window system could not be started:\n", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find("\"nosuchplatform\""), std::string::npos) << "the toolkit's words name the plugin: " << run.Err;
  }
}

// The USB search and the device monitor start once the first frame is on
// screen, and they open their libraries then: the loader's own trace shows
// libusb and libudev opened by the program after it told its first paint,
// never loaded with it at its start (which would cost every start their
// loading), and still opened (the work still calls them).
TEST(ProgramStart, TheUsbAndDeviceLibrariesAreOpenedAfterTheFirstPaint) {
  TTempHome home;
  const TRun run = RunTheProgram({}, {"QT_QPA_PLATFORM", "LD_DEBUG", "LD_DEBUG_OUTPUT", "RYX_UPDATE_URL"},
                                 {"QT_QPA_PLATFORM=offscreen", "RYX_EXIT_AFTER_FIRST_PAINT=1",
                                  "RYX_FIRST_PAINT_FD=2", "RYX_UPDATE_URL=http://127.0.0.1:9/none.inf",
                                  "LD_DEBUG=files"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::size_t paint = run.Err.find("first paint\n");
  ASSERT_NE(paint, std::string::npos) << run.Err;
  for (const std::string library : {"libusb-0.1.so.4", "libudev.so.1"}) {
    SCOPED_TRACE(library);
    EXPECT_EQ(run.Err.find("file=" + library + " [0];  needed by "), std::string::npos);
    const std::size_t opened = run.Err.find("file=" + library + " [0];  dynamically loaded by ");
    ASSERT_NE(opened, std::string::npos);
    EXPECT_GT(opened, paint);
  }
}

// A system without those libraries still starts the program: the work
// after the first frame names the one it could not open, once, and the
// program goes on (finding no programmer, seeing no device come or go).
TEST(ProgramStart, WithoutTheUsbAndDeviceLibrariesTheWorkNamesThemAndTheProgramRuns) {
  TTempHome home;
  // Files of those names that are no libraries, found first by the loader.
  const std::string libs = home.Path() + "/libs";
  ASSERT_EQ(::mkdir(libs.c_str(), 0700), 0);
  for (const char* name : {"libusb-0.1.so.4", "libudev.so.1"}) {
    const int fd = ::open((libs + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const TRun run = RunTheProgram({}, {"QT_QPA_PLATFORM", "LD_LIBRARY_PATH", "RYX_UPDATE_URL"},
                                 {"QT_QPA_PLATFORM=offscreen", "RYX_EXIT_AFTER_FIRST_PAINT=1",
                                  "RYX_UPDATE_URL=http://127.0.0.1:9/none.inf", "LD_LIBRARY_PATH=" + libs});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  for (const std::string& said : {"Cannot load the USB library libusb-0.1 (tried libusb-0.1.so.4): " + libs +
                                     "/libusb-0.1.so.4: ",
                                 "Cannot load the device library libudev (tried libudev.so.1): " + libs +
                                     "/libudev.so.1: "}) {
    const std::size_t at = run.Err.find(said);
    EXPECT_NE(at, std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find(said, at + 1), std::string::npos) << "once: " << run.Err;
  }
}

}  // namespace
