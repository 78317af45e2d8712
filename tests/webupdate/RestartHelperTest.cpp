// The restart helper program: its command line, the install transaction
// killed at every step, and a dummy program replaced and started again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "platform/win/Shell.h"
#include "platform/win/TempFolder.h"
#include "tests/support/TestUtil.h"
#include "webupdate/WebUpdate.h"
#include "webupdate/restart_helper/RestartHelper.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;

void WriteHelperFile(const fs::path& path, const std::string& bytes, fs::perms perms = fs::perms::owner_read |
                                                                             fs::perms::owner_write) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, perms);
}

std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadFileBytes(e.path());
  return files;
}

// Runs the helper with args and the extra environment; answers its wait status.
int RunHelper(const std::vector<std::string>& args, const std::string& env = {}) {
  std::vector<std::string> all{RYX_UPD_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) envs.emplace_back(*e);
  if (!env.empty()) envs.push_back(env);
  std::vector<char*> envp;
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A process id that has ended (and was reaped).
std::string EndedPid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return std::to_string(pid);
}

TEST(RestartCommandLineTest, QuotedArgumentsReadBackTheSame) {
  TRestartRequest r;
  r.Pid = 4711;
  r.Logging = true;
  r.App = u"/opt/My App/app";
  r.Params = u"/s \"q\"";
  r.TempDir = u"/tmp/x y/";
  r.Components = {u"app", u"lib one.so"};
  String line = BuildRestartCommandLine(r);
  EXPECT_EQ(line, u"4711 L \"/opt/My App/app\" \"/s \"\"q\"\"\" \"/tmp/x y/\" \"app\" \"lib one.so\"");
  TRestartRequest back;
  String error;
  ASSERT_TRUE(ParseRestartArguments(CommandLineToArgs(line), back, error)) << StringToUtf8(error);
  EXPECT_EQ(back.App, r.App);
  EXPECT_EQ(back.Params, r.Params);
  EXPECT_EQ(back.TempDir, r.TempDir);
  EXPECT_EQ(back.Components, r.Components);
  EXPECT_TRUE(back.Logging);

  for (const Char* bad : {u"", u"x L a b c", u"0 L a b c", u"1 Q a b c", u"1 L a b", u"1 L a b c ../x",
                          u"1 L a b c sub/x", u"1 L a b c .."})
    EXPECT_FALSE(ParseRestartArguments(CommandLineToArgs(bad), back, error)) << StringToUtf8(bad);
}

class InstallTest : public ::testing::Test {
 protected:
  // The tests move into the program's folder: the suite's folder comes back afterwards.
  void TearDown() override { fs::current_path(startFolder); }
  fs::path startFolder = fs::current_path();
  void SetUp() override {
    fs::create_directories(program);
    fs::create_directories(temp);
    for (const auto& [name, bytes] : oldSet) WriteHelperFile(program / name, bytes);
    for (const auto& [name, bytes] : newFiles) WriteHelperFile(temp / name, bytes);
    newSet = oldSet;
    for (const auto& [name, bytes] : newFiles) newSet[name] = bytes;
  }
  std::vector<std::string> InstallArgs() {
    std::vector<std::string> args{EndedPid(), "X", "null", " ", temp.string() + "/"};
    for (const auto& entry : newFiles) args.push_back(entry.first);
    return args;
  }

  TTempHome home;
  fs::path program = fs::path(home.Path()) / "program";
  // The update's private state folder, where the install keeps its journal and staged files.
  fs::path state = fs::path(home.Path()) / ".local" / "state" / "RyxUpdater";
  fs::path temp = fs::path(home.Path()) / "tmp" / "dl";
  std::map<std::string, std::string> oldSet{{"app", "old app"}, {"lib1", "old lib1"}, {"lib2", "old lib2"},
                                            {"data", "kept"}};
  std::map<std::string, std::string> newFiles{{"app", "new app"}, {"lib1", "new lib1"}, {"lib2", "new lib2"},
                                              {"added", "new file"}, {"lib3", "new lib3"}};
  std::map<std::string, std::string> newSet;
};

TEST_F(InstallTest, KilledAnywhereLeavesTheOldOrTheNewSet) {
  int points = 0;
  bool finished = false;
  for (int k = 1; k <= 100 && !finished; ++k) {
    // Fresh old set each round.
    for (const auto& e : fs::directory_iterator(program)) fs::remove(e.path());
    for (const auto& [name, bytes] : oldSet) WriteHelperFile(program / name, bytes);
    // The helper runs in the program's folder ("null": nothing restarted).
    fs::current_path(program);
    int status = RunHelper(InstallArgs(), "RYX_UPD_KILL_AT=" + std::to_string(k));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      ++points;
      // Nothing of the install's own (journal, staged or old copies) is ever in the program's folder.
      for (const auto& [name, bytes] : Files(program))
        EXPECT_TRUE(oldSet.count(name) + newFiles.count(name) > 0) << "killed at step " << k << ": " << name;
      // The next helper (or its recovery) finishes the folder one way or the other.
      ASSERT_EQ(RunHelper({"--recover"}), 0);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      finished = true;
    }
    auto now = Files(program);
    EXPECT_TRUE(now == oldSet || now == newSet) << "killed at step " << k << ": a mix of old and new files";
    EXPECT_TRUE(fs::is_empty(state)) << "killed at step " << k << ": the journal or a staged file is left";
    if (finished) {
      EXPECT_EQ(now, newSet);
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(points, 20);
  fs::current_path(home.Path());
}

// Recovery follows only a journal in the update's private state folder that
// belongs to the user and that nobody else may write: not one a server got
// placed in the program's folder, nor one another user could have written.
TEST_F(InstallTest, RecoveryFollowsOnlyAPrivateJournal) {
  const std::string app = (program / "app").string();
  // As the install writes it: the old file waits beside the program while the new one is swapped in.
  const std::string journal = "RYX-FILE-JOURNAL 1\nswapping\n1 " + app + " " + app + ".wupd-new " + app + ".wupd-old\n";
  struct Case {
    const char* what;
    fs::path journal;   // where the journal lies
    fs::perms mode;     // the journal's mode
    fs::perms folder;   // the state folder's mode
    bool followed;
    int exitCode;       // 1: a journal was found and not followed
  } cases[] = {
      {"the old journal in the program's folder", program / ".wupdate-journal", fs::perms::owner_read | fs::perms::owner_write,
       fs::perms::owner_all, false, 0},
      {"a journal of today's form in the program's folder", program / ".wupdate-install.journal",
       fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_all, false, 0},
      {"a journal others may write", state / ".wupdate-install.journal",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
       fs::perms::owner_all, false, 1},
      {"a journal in a state folder others may write", state / ".wupdate-install.journal",
       fs::perms::owner_read | fs::perms::owner_write, fs::perms::all, false, 1},
      {"the user's own private journal", state / ".wupdate-install.journal",
       fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_all, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(state);
    fs::create_directories(state);
    fs::permissions(state, c.folder);
    WriteHelperFile(program / "app", "old app");
    WriteHelperFile(program / "app.wupd-old", "server's bytes");
    // The journal the old helper kept in the program's folder, in its own form.
    WriteHelperFile(program / ".wupdate-journal", "swapping\n1 app\n");
    WriteHelperFile(program / "app.wupdate-old", "server's bytes");
    WriteHelperFile(c.journal, c.journal.filename() == ".wupdate-journal" ? "swapping\n1 app\n" : journal, c.mode);
    const int status = RunHelper({"--recover"});
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << "a journal found and not followed is reported";
    EXPECT_EQ(ReadFileBytes(program / "app"), c.followed ? "server's bytes" : "old app");
    fs::permissions(state, fs::perms::owner_all);
    fs::remove(program / "app.wupd-old");
    fs::remove(program / "app.wupdate-old");
    fs::remove(program / ".wupdate-journal");
    fs::remove(program / ".wupdate-install.journal");
  }
}

// A link is followed nowhere: not a journal that is a link to a private file
// of the user's elsewhere, nor a state folder that is a link to a private
// folder holding a journal. Either could point where a placed file lies.
TEST_F(InstallTest, RecoveryFollowsNoLinkToAJournal) {
  const std::string app = (program / "app").string();
  const std::string journal = "RYX-FILE-JOURNAL 1\nswapping\n1 " + app + " " + app + ".wupd-new " + app + ".wupd-old\n";
  const fs::path elsewhere = fs::path(home.Path()) / "elsewhere";
  for (const bool folderIsLink : {false, true}) {
    SCOPED_TRACE(folderIsLink ? "the state folder is a link" : "the journal is a link");
    fs::remove_all(state);
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    WriteHelperFile(elsewhere / ".wupdate-install.journal", journal);
    if (folderIsLink) {
      fs::create_directories(state.parent_path());
      fs::create_directory_symlink(elsewhere, state);
    } else {
      fs::create_directories(state);
      fs::permissions(state, fs::perms::owner_all);
      fs::create_symlink(elsewhere / ".wupdate-install.journal", state / ".wupdate-install.journal");
    }
    WriteHelperFile(program / "app", "old app");
    WriteHelperFile(program / "app.wupd-old", "server's bytes");
    const int status = RunHelper({"--recover"});
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a journal found and not followed is reported";
    EXPECT_EQ(ReadFileBytes(program / "app"), "old app");
    EXPECT_EQ(ReadFileBytes(elsewhere / ".wupdate-install.journal"), journal);
    fs::remove(program / "app.wupd-old");
    fs::remove_all(state);  // a link goes, not what it points to
  }
}

TEST_F(InstallTest, MissingComponentInstallsNothing) {
  fs::remove(temp / "lib2");
  String error;
  std::vector<String> names;
  for (const auto& entry : newFiles) names.push_back(Utf8ToString(entry.first));
  EXPECT_FALSE(InstallComponents(Utf8ToString(program.string()), Utf8ToString(temp.string()), names, error));
  EXPECT_EQ(Files(program), oldSet);
}

// The program installed on another file system than the user's state
// folder (a prefix on a disk of its own, a home folder on another
// partition): the restart helper still installs the new files.
TEST_F(InstallTest, AProgramOnAnotherFileSystemThanTheStateFolderIsUpdated) {
  struct stat shm {}, here {};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(program.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second file system to hold the state folder";
  test_support::TTempDir stateHome("ryx_state_elsewhere", "/dev/shm");
  setenv("XDG_STATE_HOME", stateHome.Path().c_str(), 1);  // TTempHome puts the old value back
  String error;
  std::vector<String> names;
  for (const auto& entry : newFiles) names.push_back(Utf8ToString(entry.first));
  EXPECT_TRUE(InstallComponents(Utf8ToString(program.string()), Utf8ToString(temp.string()), names, error))
      << StringToUtf8(error);
  EXPECT_EQ(Files(program), newSet);
}

// There the files are staged beside their targets: a helper killed on the
// way still leaves the old or the new set once the next one has recovered,
// and nothing staged behind.
TEST_F(InstallTest, KilledAnywhereOnAnotherFileSystemLeavesTheOldOrTheNewSet) {
  struct stat shm {}, here {};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(program.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second file system to hold the state folder";
  test_support::TTempDir stateHome("ryx_state_elsewhere", "/dev/shm");
  setenv("XDG_STATE_HOME", stateHome.Path().c_str(), 1);  // TTempHome puts the old value back
  int points = 0;
  bool finished = false;
  for (int k = 1; k <= 100 && !finished; ++k) {
    for (const auto& e : fs::directory_iterator(program)) fs::remove(e.path());
    for (const auto& [name, bytes] : oldSet) WriteHelperFile(program / name, bytes);
    fs::current_path(program);
    const int status = RunHelper(InstallArgs(), "RYX_UPD_KILL_AT=" + std::to_string(k));
    if (WIFSIGNALED(status)) {
      ++points;
      ASSERT_EQ(RunHelper({"--recover"}), 0);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      finished = true;
    }
    const auto now = Files(program);
    EXPECT_TRUE(now == oldSet || now == newSet) << "killed at step " << k << ": a mix, or a staged file is left";
    EXPECT_TRUE(fs::is_empty(stateHome.Path("RyxUpdater"))) << "killed at step " << k;
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(points, 20);
  fs::current_path(home.Path());
}

TEST_F(InstallTest, ProgramIsReplacedAndStartedAgain) {
  // The program: a script that leaves its arguments in a marker file, and
  // the mark that tells it the arguments are the update's.
  const std::string script =
      "#!/bin/sh\necho \"$0 $1|$2|$RYX_RESTARTED_BY_UPDATE\" > \"" + home.Path() + "/marker\"\n";
  const fs::perms installed = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  WriteHelperFile(program / "app", "#!/bin/sh\nexit 1\n", installed);
  // Downloaded files are private and not executable; the installed program keeps its own mode.
  WriteHelperFile(temp / "app", script);
  WriteHelperFile(temp / "notes", "new notes");
  // A running "program" the helper must wait for.
  pid_t running = ::fork();
  if (running == 0) {
    ::usleep(300000);
    ::_exit(0);
  }
  std::thread reaper([&] { ::waitpid(running, nullptr, 0); });
  int status = RunHelper({std::to_string(running), "L", (program / "app").string(), "-a \"b c\"",
                          temp.string() + "/", "app", "notes"});
  reaper.join();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const fs::path marker = fs::path(home.Path()) / "marker";
  for (int i = 0; i < 100 && ReadFileBytes(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFileBytes(marker), (program / "app").string() + " -a|b c|1\n");
  EXPECT_EQ(ReadFileBytes(program / "app"), script);
  EXPECT_EQ(fs::status(program / "app").permissions(), installed);
  // A file new to the folder keeps the mode it was downloaded with.
  EXPECT_EQ(fs::status(program / "notes").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(temp / "app"));
  // Logged into the default log in Documents.
  EXPECT_NE(ReadFileBytes(fs::path(home.Path()) / "Documents" / "WUPDATE.LOG").find("Installed 2 file(s)"),
            std::string::npos);
}

TEST_F(InstallTest, TheHelperHoldsTheComponentsFolderAndRemovesIt) {
  // The components wait in a private folder of a program that has ended: a
  // clean-up would take it for a killed run's, unless the helper holds it.
  const fs::path waiting = fs::path(StringToUtf8(GetTempPath())) / ("wupd-" + EndedPid() + "-aBcDeF");
  fs::create_directories(waiting);
  fs::permissions(waiting, fs::perms::owner_all);
  std::vector<std::string> args = InstallArgs();
  for (const auto& entry : newFiles) WriteHelperFile(waiting / entry.first, entry.second);
  // The program the helper waits for runs until the test lets it end.
  int release[2];
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  pid_t running = ::fork();
  if (running == 0) {
    char c;
    ::close(release[1]);
    while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(release[0]);
  args[0] = std::to_string(running);
  args[4] = waiting.string() + "/";
  fs::current_path(program);
  int status = -1;
  std::thread helper([&] { status = RunHelper(args); });
  // Once the helper holds the folder's lock, a clean-up leaves it alone.
  bool held = false;
  for (int i = 0; i < 1000 && !held; ++i) {
    const int fd = ::open(waiting.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) ::close(fd);
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(held) << "the helper takes the folder over";
  EXPECT_EQ(TPrivateTempFolder::RemoveStale(u"wupd-"), 0);
  EXPECT_TRUE(fs::exists(waiting));
  ::close(release[1]);
  ::waitpid(running, nullptr, 0);
  helper.join();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Files(program), newSet);
  EXPECT_FALSE(fs::exists(waiting)) << "the helper removes the folder when it is done";
}

TEST_F(InstallTest, EndedProgramNotYetReapedCountsAsEnded) {
  // The program has ended, but its parent has not collected it: a zombie.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  for (int i = 0; i < 200; ++i) {
    std::ifstream in("/proc/" + std::to_string(ended) + "/stat");
    std::string stat;
    std::getline(in, stat);
    if (stat.find(") Z") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> args = InstallArgs();
  args[0] = std::to_string(ended);
  fs::current_path(program);
  const int status = RunHelper(args);
  ::waitpid(ended, nullptr, 0);
  fs::current_path(home.Path());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the helper waited for the zombie and installed nothing";
  EXPECT_EQ(Files(program), newSet);
}

}  // namespace
