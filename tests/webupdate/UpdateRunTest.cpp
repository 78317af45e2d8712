// Whole update runs over the file transport: the file list, prompts and
// placement, the last date of failed and good runs, the threaded run, the
// actions and the what's-new and licence texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/TempHome.h"
#include "platform/vcl/Dialogs.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Module.h"
#include "platform/win/Shell.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PipeWatch.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestTls.h"
#include "tests/support/TestUtil.h"
#include "webupdate/Checksums.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/InetThread.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;

// Every event a run may raise calls Hit with its name (Hit outlives web).
void OnEveryEvent(TWebUpdate& web, const std::function<void(const char*)>& Hit) {
  web.OnFileProgress = [&Hit](TObject*, const String&, Int64, Int64) { Hit("OnFileProgress"); };
  web.OnFileDownloaded = [&Hit](TObject*, const String&) { Hit("OnFileDownloaded"); };
  web.OnFileVersionCheck = [&Hit](TObject*, const String&, const String&, bool&) { Hit("OnFileVersionCheck"); };
  web.OnProcessPostResult = [&Hit](TObject*, bool&) { Hit("OnProcessPostResult"); };
  web.OnBeforePost = [&Hit](TObject*, bool&) { Hit("OnBeforePost"); };
  web.OnProgress = [&Hit](TObject*, const String&) { Hit("OnProgress"); };
  web.OnProgressCancel = [&Hit](TObject*, bool&) { Hit("OnProgressCancel"); };
  web.OnStatus = [&Hit](TObject*, const String&, Integer, Integer) { Hit("OnStatus"); };
  web.OnThreadUpdateDone = [&Hit](TObject*) { Hit("OnThreadUpdateDone"); };
  web.OnAppRestart = [&Hit](TObject*, bool&) { Hit("OnAppRestart"); };
  web.OnAppDoClose = [&Hit](TObject*) { Hit("OnAppDoClose"); };
  web.OnBeforeFileDownload = [&Hit](TObject*, Integer, const String&, String&) { Hit("OnBeforeFileDownload"); };
  web.OnCustomValidate = [&Hit](TObject*, const String&, const String&, bool&) { Hit("OnCustomValidate"); };
  web.OnBeforeUrlToFile = [&Hit](void*, const String&, const String&, bool&, bool&, bool&) { Hit("OnBeforeUrlToFile"); };
  web.OnCustomProcess = [&Hit](TObject*, const String&, const String&) { Hit("OnCustomProcess"); };
  web.OnGetFileList = [&Hit](TObject*, TStringList*) { Hit("OnGetFileList"); };
  web.OnConvertPrefix = [&Hit](TObject*, String&) { Hit("OnConvertPrefix"); };
  web.OnSetAppParams = [&Hit](TObject*, String&) { Hit("OnSetAppParams"); };
  web.OnSetAppParamAfter = [&Hit](TObject*, String&) { Hit("OnSetAppParamAfter"); };
  web.OnSetAppParamBefore = [&Hit](TObject*, String&) { Hit("OnSetAppParamBefore"); };
  web.OnDownloadedWhatsNew = [&Hit](TObject*, TStrings*, Integer&) { Hit("OnDownloadedWhatsNew"); };
  web.OnDownloadedEULA = [&Hit](TObject*, TStrings*, Integer&) { Hit("OnDownloadedEULA"); };
  web.OnFileNameFromURL = [&Hit](TObject*, const String&, String&) { Hit("OnFileNameFromURL"); };
  web.OnSuccess = [&Hit](TObject*) { Hit("OnSuccess"); };
}

// Runs the message loop until Done answers true; false when a minute passed first.
bool PumpUntil(const std::function<bool()>& Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitMessage(2);
    ProcessPendingMessages();
  }
  return true;
}

class UpdateRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = WebUpdatePrompts();
    web.UpdateType = fileUpdate;
    web.UpdateUpdate = wuuSilent;
    web.URL = Utf8ToString((server / "upd.inf").string());
    web.LastURLEntry()->Key = u"Software\\RyxTest";
    web.LastURLEntry()->Section = u"Update";
    web.LastURLEntry()->Save = true;
    web.OnStatus = [this](TObject*, const String& text, Integer, Integer) {
      statuses.push_back(StringToUtf8(text));
      if (!IsUIThread()) offThread = true;
    };
    test_support::WriteFileBytes(server / "one.bin", "one");
    test_support::WriteFileBytes(server / "two.bin", "two");
  }
  void TearDown() override { WebUpdatePrompts() = saved; }
  void Control(const std::string& extra) {
    test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n"
                              "[file1]\nurl=" + (server / "one.bin").string() + "\ntargetdir=" + target.string() +
                                  "\n[file2]\nurl=" + (server / "two.bin").string() + "\ntargetdir=" +
                                  target.string() + "\n" + extra);
  }
  bool DateRecorded() { return web.UpdateDateGet() > EncodeDate(2029, 1, 1); }

  TTempHome home;
  TWebUpdate web{nullptr};
  fs::path server = fs::path(home.Path()) / "server";
  fs::path target = test_support::UpdateDataFolder(home.Path()) / "app";
  std::vector<std::string> statuses;
  bool offThread = false;
  TWebUpdatePrompts saved;
};

TEST_F(UpdateRunTest, FailedRunPlacesNothingAndRecordsNoDate) {
  Control("");
  fs::remove(server / "two.bin");
  web.DoUpdate(false);
  EXPECT_FALSE(fs::exists(target / "one.bin")) << "all of a run's files or none";
  EXPECT_FALSE(DateRecorded());

  test_support::WriteFileBytes(server / "two.bin", "two");
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two");
  EXPECT_TRUE(DateRecorded());
}

// The date a run records is its own control file's: a run whose control
// file has no date records none, even after an earlier check of the same
// component read a dated one (which found nothing newer). Else the record
// went back to that older date, and a later update dated between the two
// was offered again.
TEST_F(UpdateRunTest, ARunRecordsOnlyItsOwnControlFilesDate) {
  const TDateTime recorded = EncodeDate(2025, 6, 1);
  web.UpdateDatePut(recorded);
  const std::string files = "[files]\ncount=1\n[file1]\nurl=" + (server / "one.bin").string() +
                            "\ntargetdir=" + target.string() + "\n";
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2020\n" + files);
  EXPECT_FALSE(web.NewVersionAvailable(false)) << "2020 is older than the recorded date";
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\nunconditional=1\n" + files);
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  ASSERT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
  EXPECT_NEAR(web.UpdateDateGet(), recorded, 1e-6) << "the record keeps its date";
  // And a check of an update dated between the two finds nothing newer.
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2024\n" + files);
  EXPECT_FALSE(web.NewVersionAvailable(false));
}

// A local source that is no file (a named pipe nobody writes to, a device)
// is refused at once: the run does not wait on it for ever. Should the
// copy wait all the same, the test writes to the pipe after a deadline and
// reports that.
TEST_F(UpdateRunTest, ALocalSourceThatIsNoFileIsRefusedWithoutWaiting) {
  const fs::path pipe = server / "upd.inf";
  fs::create_directories(server);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& source : {pipe.string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(source);
    web.URL = Utf8ToString(source);
    test_support::TPipeWatch watch(source == pipe.string() ? pipe : fs::path());
    ASSERT_EQ(web.StartConnection(), 0);
    const Integer got = web.GetControlFile();
    web.StopConnection();
    const bool hung = watch.Stop();
    EXPECT_FALSE(hung) << "the copy waited on the source";
    EXPECT_EQ(got, 4);
  }
}

// The same through a "file://" address over the web transport, which a
// control file from a proven source may name for itself, for its texts and
// for its files: a named pipe nobody writes to is no file, and the step
// fails at once instead of waiting for a writer.
TEST_F(UpdateRunTest, AFileAddressThatNamesAPipeIsRefusedWithoutWaiting) {
  const fs::path pipe = server / "silent";
  fs::create_directories(server);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string pipeUrl = "file://" + pipe.string();
  const std::string controlUrl = "file://" + (server / "upd.inf").string();
  web.UpdateType = httpUpdate;
  web.LastURLEntry()->Save = false;
  enum What { ControlFile, WhatsNew, FileEntry };
  const struct {
    What what;
    const char* name;
  } cases[] = {{ControlFile, "the control file"}, {WhatsNew, "the what's-new text"}, {FileEntry, "a listed file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    web.URL = Utf8ToString(c.what == ControlFile ? pipeUrl : controlUrl);
    test_support::WriteFileBytes(server / "upd.inf",
                                 "[update]\nsignature=WebUpdate\nunconditional=1\n[whatsnew]\nfile=" +
                                     (c.what == WhatsNew ? pipeUrl : std::string()) + "\n[files]\ncount=1\n[file1]\nurl=" +
                                     (c.what == FileEntry ? pipeUrl : "file://" + (server / "one.bin").string()) +
                                     "\ntargetdir=" + target.string() + "\n");
    test_support::TPipeWatch watch(pipe);
    ASSERT_EQ(web.StartConnection(), 0);
    bool got = false;
    if (c.what == ControlFile) {
      got = web.GetControlFile() == 0;
    } else if (web.GetControlFile() == 0) {
      if (c.what == WhatsNew) {
        got = web.GetWhatsNewStream() != nullptr;
      } else {
        web.GetFileDetails();
        got = web.GetFileUpdates() == 0;
      }
    }
    web.StopConnection();
    const bool hung = watch.Stop();
    EXPECT_FALSE(hung) << "the transfer waited on the pipe";
    EXPECT_FALSE(got);
  }
}

TEST_F(UpdateRunTest, PromptsDecideWhatIsDownloaded) {
  web.LastURLEntry()->Save = false;  // each run finds the update again
  Control("");
  std::vector<std::string> asked;
  WebUpdatePrompts().Message = [&](const String& text, UINT) {
    asked.push_back(StringToUtf8(text));
    return asked.size() == 1 ? IDNO : IDYES;
  };
  web.UpdateUpdate = wuuPromptAll;
  web.DoUpdate(false);
  EXPECT_EQ(asked, (std::vector<std::string>{"Download update file : one.bin", "Download update file : two.bin"}));
  EXPECT_FALSE(fs::exists(target / "one.bin"));
  EXPECT_TRUE(fs::exists(target / "two.bin"));

  fs::remove(target / "two.bin");
  asked.clear();
  WebUpdatePrompts().Message = [&](const String& text, UINT) {
    asked.push_back(StringToUtf8(text));
    return IDNO;
  };
  web.UpdateUpdate = wuuPromptOnce;
  web.DoUpdate(false);
  EXPECT_EQ(asked, (std::vector<std::string>{"Download update files ?"}));
  EXPECT_FALSE(fs::exists(target / "two.bin"));
}

TEST_F(UpdateRunTest, ComponentsAreWholeNamesAndStayForTheHelper) {
  Control("[application]\nappupdate=1\nappname={APP}/app\nappcomps=TWO.BIN xone.bin\n");
  web.OnAppRestart = [](TObject*, bool& allow) { allow = false; };
  web.DoUpdate(false);
  EXPECT_TRUE(fs::exists(target / "one.bin")) << "\"xone.bin\" does not name one.bin";
  EXPECT_FALSE(fs::exists(target / "two.bin"));
  EXPECT_FALSE(fs::exists(fs::path(home.Path()) / "tmp" / "two.bin")) << "not under its name in the shared folder";
  // It waits in a private folder of its own, past the end of the run, which
  // the helper is told of.
  const String folder = web.RestartFolder();
  ASSERT_FALSE(folder.empty());
  const fs::path waiting = fs::path(StringToUtf8(folder)).parent_path();  // without the trailing "/"
  EXPECT_EQ(waiting.parent_path(), fs::path(home.Path()) / "tmp");
  struct stat st {};
  ASSERT_EQ(::stat(waiting.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(waiting / "two.bin"));
  EXPECT_TRUE(web.AppNeedsRestart());
  const std::string line = StringToUtf8(web.RestartCommandLine());
  EXPECT_NE(line.find(" \"two.bin\""), std::string::npos);
  EXPECT_NE(line.find(" \"" + waiting.string() + "/\" "), std::string::npos);
  // No restart: the folder goes with the components.
  web.DiscardRestartFiles();
  EXPECT_FALSE(fs::exists(waiting));
}

TEST_F(UpdateRunTest, AnOlderBuildNeverReplacesANewerOne) {
  // The same program as two builds, with versions 1.0.0.0 and 2.0.0.0.
  web.LastURLEntry()->Save = false;  // each run decides afresh
  const std::string older = ReadFileBytes(RYX_VERSIONED_1), newer = ReadFileBytes(RYX_VERSIONED_2);
  ASSERT_FALSE(older.empty());
  // A program component is compared with its file in the program's folder.
  const std::string componentName = "ryxprog-" + std::to_string(::getpid());
  const fs::path component = fs::path(StringToUtf8(ExtractFileDir(GetModuleFileName()))) / componentName;
  struct TRemove {
    fs::path P;
    ~TRemove() { fs::remove(P); }
  } removeComponent{component};
  const std::string appComponent =
      "unconditional=1\n[application]\nappupdate=1\nappname={APP}/" + componentName + "\nappcomps=" + componentName + "\n";
  struct Case {
    const char* what;
    std::string update;  // the [update] section's keys
    std::string entry;   // the [file1] section's keys beside url and targetdir ("$L": localversion=<installed>)
    bool upgrade;        // the newer build is served over the older one (else the older over the newer)
    bool isComponent;
    bool replaced;
    bool unversioned = false;  // what is served carries no version record at all
  } cases[] = {
      {"the check says no new version", "newversion=1.0.0.0\n$L", "newversion=1.0.0.0\n$L", false, false, false},
      {"unconditional, the entry compared", "unconditional=1\n", "newversion=1.0.0.0\n$L", false, false, false},
      {"the entry's version against the file it replaces", "unconditional=1\n", "newversion=1.0.0.0\n", false, false,
       false},
      {"a program component", appComponent, "newversion=1.0.0.0\n", false, true, false},
      // The control file's word against the file's own version record: the record holds.
      {"the control file claims a newer version", "unconditional=1\n", "newversion=3.0.0.0\n$L", false, false, false},
      {"the control file compares with an empty file", "newversion=3.0.0.0\nlocalversion=/dev/null\n",
       "newversion=3.0.0.0\nlocalversion=/dev/null\n", false, false, false},
      {"no version information in the control file", "unconditional=1\n", "", false, false, false},
      {"a program component claimed newer", appComponent, "newversion=3.0.0.0\n", false, true, false},
      {"a newer build does replace it", "unconditional=1\n", "newversion=2.0.0.0\n$L", true, false, true},
      {"a newer build on the control file's word", "unconditional=1\n", "", true, false, true},
      // A file without a record is no newer build of a program that has one.
      {"a file without a version record", "unconditional=1\n", "newversion=3.0.0.0\n$L", false, false, false, true},
      {"a component without a version record", appComponent, "newversion=3.0.0.0\n", false, true, false, true},
  };
  bool restart = false;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    restart = true;
    allow = false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.isComponent ? componentName : "prog";
    const fs::path installed = c.isComponent ? component : target / "prog";
    auto withLocal = [&](std::string text) {
      if (const std::size_t at = text.find("$L"); at != std::string::npos)
        text.replace(at, 2, "localversion=" + installed.string() + "\n");
      return text;
    };
    test_support::WriteFileBytes(installed, c.upgrade ? older : newer);
    test_support::WriteFileBytes(server / name, c.unversioned ? std::string("#!/bin/sh\necho unversioned\n")
                                                             : c.upgrade ? newer : older);
    test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\n" + withLocal(c.update) +
                                                         "[files]\ncount=1\n[file1]\nurl=" + (server / name).string() +
                                                         "\ntargetdir=" + target.string() + "\n" + withLocal(c.entry));
    restart = false;
    web.DoUpdate(false);
    EXPECT_EQ(ReadFileBytes(installed) == (c.upgrade ? newer : older), c.replaced);
    EXPECT_EQ(ReadFileBytes(installed) == (c.upgrade ? older : newer), !c.replaced) << "the installed file is whole";
    EXPECT_FALSE(restart) << "no restart to install an older build";
    if (c.unversioned) {
      EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const std::string& s) {
        return s.find("Older than the installed file") != std::string::npos;
      })) << "refused for its missing record";
    }
    statuses.clear();
    web.DiscardRestartFiles();
  }
}

// A run killed anywhere while it puts its files in place leaves nothing half
// done: the next run finishes or undoes it first, so the folder holds the old
// or the new files and no staged or old copy stays behind.
TEST_F(UpdateRunTest, ARunKilledWhilePlacingIsFinishedOrUndoneByTheNext) {
  Control("");
  const fs::path state = fs::path(home.Path()) / ".local" / "state" / "RyxUpdater";
  const std::map<std::string, std::string> oldSet{{"one.bin", "old one"}};
  const std::map<std::string, std::string> newSet{{"one.bin", "one"}, {"two.bin", "two"}};
  auto files = [&] {
    std::map<std::string, std::string> now;
    for (const auto& e : fs::directory_iterator(target)) now[e.path().filename().string()] = ReadFileBytes(e.path());
    return now;
  };
  int killed = 0;
  bool finished = false;
  for (int k = 1; k <= 50 && !finished; ++k) {
    SCOPED_TRACE(k);
    fs::remove_all(target);
    test_support::WriteFileBytes(target / "one.bin", "old one");
    // The run in a process of its own, ended at step k of its placement.
    const pid_t child = ::fork();
    if (child == 0) {
      SetReplacementStepHook([k](int step) {
        if (step == k) ::raise(SIGKILL);
      });
      web.DoUpdate(false);
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!WIFSIGNALED(status)) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      finished = true;
      EXPECT_EQ(files(), newSet);
      continue;
    }
    ++killed;
    // The next run begins by putting the folder right.
    web.StartConnection();
    web.StopConnection();
    const auto now = files();
    EXPECT_TRUE(now == oldSet || now == newSet) << "a mix of old and new files, or a copy left behind";
    EXPECT_FALSE(fs::exists(state / ".wupdate-place.journal"));
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(killed, 5);
}

// A run killed while it places a file in folders it had to make, and undone
// by the next run, leaves the folder as it was before: no empty folder of
// the killed run stays behind.
TEST_F(UpdateRunTest, ARunKilledWhilePlacingInNewFoldersLeavesNoneWhenUndone) {
  const fs::path made = target / "new", deep = made / "deep";
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n"
                                                   "[file1]\nurl=" + (server / "one.bin").string() + "\ntargetdir=" +
                                                       target.string() + "\n[file2]\nurl=" + (server / "two.bin").string() +
                                                       "\ntargetdir=" + deep.string() + "\n");
  int undone = 0;
  bool finished = false;
  for (int k = 1; k <= 50 && !finished; ++k) {
    SCOPED_TRACE(k);
    fs::remove_all(target);
    test_support::WriteFileBytes(target / "one.bin", "old one");
    const pid_t child = ::fork();
    if (child == 0) {
      SetReplacementStepHook([k](int step) {
        if (step == k) ::raise(SIGKILL);
      });
      web.DoUpdate(false);
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!WIFSIGNALED(status)) {
      finished = true;
      continue;
    }
    web.StartConnection();
    web.StopConnection();
    if (ReadFileBytes(target / "one.bin") != "old one") continue;  // finished by the next run
    ++undone;
    EXPECT_FALSE(fs::exists(deep / "two.bin"));
    EXPECT_FALSE(fs::exists(made)) << "the killed run's folder stays after its run was undone";
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(undone, 1);
}

// Two entries for one place: the later one's file is placed, and a run that
// fails after that puts the old file back (it was kept once, not taken for
// the first entry's new file).
TEST_F(UpdateRunTest, OnePlaceNamedTwiceKeepsItsOldFileWhenTheRunFails) {
  test_support::WriteFileBytes(server / "a" / "one.bin", "first one");
  test_support::WriteFileBytes(server / "b" / "one.bin", "second one");
  test_support::WriteFileBytes(target / "one.bin", "old one");
  test_support::WriteFileBytes(server / "upd.inf",
                               "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=3\n"
                               "[file1]\nurl=" + (server / "a" / "one.bin").string() + "\ntargetdir=" + target.string() +
                                   "\n[file2]\nurl=" + (server / "b" / "one.bin").string() + "\ntargetdir=" +
                                   target.string() + "\n[file3]\nurl=" + (server / "two.bin").string() +
                                   "\ntargetdir=" + target.string() + "\n");
  // Once one.bin has been swapped in, a folder takes two.bin's place: its swap fails.
  SetReplacementStepHook([&](int) {
    if (ReadFileBytes(target / "one.bin") != "old one" && !fs::exists(target / "two.bin"))
      fs::create_directory(target / "two.bin");
  });
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  SetReplacementStepHook(nullptr);
  EXPECT_FALSE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
  fs::remove(target / "two.bin");
  // Without the failure the later entry's file is the one placed.
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "second one");
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two");
}

// A copy under the name a run gives the old files (one an older build's
// killed run left) is never taken for the old file when a run is undone.
TEST_F(UpdateRunTest, AStaleOldCopyIsNeverTakenForTheOldFile) {
  Control("");
  test_support::WriteFileBytes(target / "one.bin", "old one");
  test_support::WriteFileBytes(target / "two.bin", "old two");
  test_support::WriteFileBytes(target / "two.bin.wupd-old", "stale two");
  // one.bin's swap fails once its old file is kept: the run is undone.
  SetReplacementStepHook([&](int) {
    if (fs::exists(target / "one.bin.wupd-old")) fs::remove(target / "one.bin.wupd-new");
  });
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  SetReplacementStepHook(nullptr);
  EXPECT_FALSE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "old two");
}

// Every event of a threaded run comes on the user-interface thread, and the
// worker leaves the component's own bookkeeping to that thread: application
// code that watches the component there all through the run (as callers do
// around their calls out) meets nothing the worker changes meanwhile.
TEST_F(UpdateRunTest, ThreadedRunRaisesEventsOnTheUserInterfaceThread) {
  // Described entries: a file list handler keeps what has a line.
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n"
                                                   "[file1]\ndescr=one\nurl=" + (server / "one.bin").string() +
                                                       "\ntargetdir=" + target.string() + "\n[file2]\ndescr=two\nurl=" +
                                                       (server / "two.bin").string() + "\ntargetdir=" + target.string() + "\n");
  std::set<std::string> offThreadEvents;
  int statusCount = 0;
  bool done = false;
  const std::function<void(const char*)> hit = [&](const char* event) {
    if (!IsUIThread()) offThreadEvents.insert(event);
    statusCount += std::string(event) == "OnStatus";
    done |= std::string(event) == "OnThreadUpdateDone";
  };
  OnEveryEvent(web, hit);
  // Later runs find the update installed: they start and end all the same.
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    done = false;
    ASSERT_TRUE(web.DoThreadUpdate(false));
    if (run == 0) {
      EXPECT_FALSE(web.DoThreadUpdate(false)) << "one run at a time";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      for (int i = 0; i < 200; ++i) const TDestroyWatch watch(&web);
      ProcessPendingMessages();
    }
    ASSERT_TRUE(done);
  }
  EXPECT_TRUE(offThreadEvents.empty()) << *offThreadEvents.begin();
  EXPECT_GT(statusCount, 0);
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two");
}

// A handler may free the component from any event of a threaded run (a
// handler that closes the window owning it): that neither hangs (the
// component does not wait for a worker that waits for the event) nor lets
// the worker touch the freed component (the sanitizers watch); the worker
// ends alone. Every event is tried in turn, over a local file and over HTTP.
class ThreadedRunFreedTest : public UpdateRunTest, public ::testing::WithParamInterface<TWebUpdateType> {};

TEST_P(ThreadedRunFreedTest, FromInsideAnyOfItsEventsNeitherHangsNorTouchesIt) {
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  test_support::TLoopbackHttpServer http;
  const std::string control = "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n";
  const std::string news = "line 1\n";
  // Described entries: a file list handler keeps what has a line. Over
  // plain HTTP the files stay in the run's own folder.
  if (GetParam() == httpUpdate) {
    http.Route("/news.txt", {200, "OK", "", news});
    http.Route("/one.bin", {200, "OK", "", "one"});
    http.Route("/two.bin", {200, "OK", "", "two"});
    http.Route("/upd.inf", {200, "OK", "",
                            control + "[file1]\ndescr=one\nurl=" + http.Url("/one.bin") + "\n[file2]\ndescr=two\nurl=" +
                                http.Url("/two.bin") + "\n[whatsnew]\nfile=" + http.Url("/news.txt") + "\n"});
    web.URL = Utf8ToString(http.Url("/upd.inf"));
  } else {
    test_support::WriteFileBytes(server / "news.txt", news);
    test_support::WriteFileBytes(
        server / "upd.inf", control + "[file1]\ndescr=one\nurl=" + (server / "one.bin").string() + "\ntargetdir=" +
                                target.string() + "\n[file2]\ndescr=two\nurl=" + (server / "two.bin").string() +
                                "\ntargetdir=" + target.string() + "\n[whatsnew]\nfile=" + (server / "news.txt").string() +
                                "\n");
  }
  bool freedOnce = true;
  for (int victim = 1; freedOnce && victim < 400; ++victim) {
    const std::string trace = "freed from event " + std::to_string(victim) + " of a threaded run";
    SCOPED_TRACE(trace);
    auto* own = new TWebUpdate(nullptr);
    own->UpdateType = GetParam();
    own->UpdateUpdate = wuuSilent;
    own->URL = web.URL;
    int seen = 0;
    bool freed = false, done = false;
    // Each event counts; the victim-th frees the component.
    const std::function<void(const char*)> hit = [&](const char* event) {
      done |= std::string(event) == "OnThreadUpdateDone";
      if (freed || ++seen != victim) return;
      freed = true;
      delete own;
    };
    OnEveryEvent(*own, hit);
    ASSERT_TRUE(own->DoThreadUpdate(false));
    {
      const test_support::THangGuard guard(std::chrono::seconds(90), trace);
      // Freed: its worker ends alone; else the run ends with its last event.
      ASSERT_TRUE(PumpUntil([&] { return freed ? TInetThread::Running() == 0 : done; }));
      freedOnce = freed;
      if (!freed) delete own;
    }
    EXPECT_EQ(TInetThread::Running(), 0);
  }
  EXPECT_FALSE(freedOnce) << "a run raises fewer events than tried";
  // The last run, whose events all came and went, placed its files.
  if (GetParam() == fileUpdate) {
    EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two");
  }
}

// Freed while its worker runs, outside any of its events (a window closed
// meanwhile): the run is cancelled and ends before the component is gone,
// and no handler hears of a component that is going.
TEST_F(UpdateRunTest, FreedWhileAThreadedRunWorksEndsItUnheard) {
  Control("");
  auto* own = new TWebUpdate(nullptr);
  own->UpdateType = fileUpdate;
  own->UpdateUpdate = wuuSilent;
  own->URL = web.URL;
  bool going = false, heardGoing = false;
  const std::function<void(const char*)> hit = [&](const char*) { heardGoing |= going; };
  OnEveryEvent(*own, hit);
  ASSERT_TRUE(own->DoThreadUpdate(false));
  {
    const test_support::THangGuard guard(std::chrono::seconds(90), "freed while a threaded run works");
    going = true;
    delete own;
  }
  EXPECT_EQ(TInetThread::Running(), 0) << "the worker ended first";
  EXPECT_FALSE(heardGoing);
}

INSTANTIATE_TEST_SUITE_P(Roads, ThreadedRunFreedTest, ::testing::Values(fileUpdate, httpUpdate),
                         [](const ::testing::TestParamInfo<TWebUpdateType>& info) {
                           return std::string(info.param == fileUpdate ? "File" : "Http");
                         });

TEST_F(UpdateRunTest, ActionsAndTexts) {
  test_support::WriteFileBytes(server / "news.txt", "line 1\nline 2\n");
  test_support::WriteFileBytes(server / "eula.txt", "terms\n");
  Control("[whatsnew]\nfile=" + (server / "news.txt").string() + "\n[eula]\nfile=" + (server / "eula.txt").string() +
          "\n[action]\nrunbefore=relative/tool\nquery=Go on?\n");
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  std::unique_ptr<TStringList> news = web.GetWhatsNew();
  ASSERT_TRUE(news);
  EXPECT_EQ(test_support::Lines(*news), (std::vector<String>{u"line 1", u"line 2"}));
  std::unique_ptr<TStringList> eula = web.GetEULA();
  ASSERT_TRUE(eula);
  EXPECT_EQ(eula->Strings(0), u"terms");

  WebUpdatePrompts().Message = [](const String& text, UINT) { return text == u"Go on?" ? IDNO : IDOK; };
  statuses.clear();
  EXPECT_EQ(web.HandleActions(), -1) << "the query answered No";
  bool refused = false;
  for (const std::string& s : statuses) refused |= s.find("relative/tool") != std::string::npos;
  EXPECT_TRUE(refused) << "a relative program is never started";
  WebUpdatePrompts().Message = [](const String&, UINT) { return IDYES; };
  EXPECT_EQ(web.HandleActions(), 0);
  web.StopConnection();

  std::unique_ptr<TStringList> lines = web.NewWhatsNew(false);
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->Count(), 2);
  test_support::WriteFileBytes(server / "news.txt", "{\\rtf1 x}");
  EXPECT_FALSE(web.NewWhatsNew(false)) << "RTF gives no lines";
}

TEST_F(UpdateRunTest, UpdateInfoIsPostedAfterAGoodRun) {
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  test_support::TLoopbackHttpServer report;
  report.Route("/stats/update.php", {200, "OK", "Content-Type: text/plain\r\n", "recorded 42"});
  Control("");
  TPostUpdateInfo* info = web.PostUpdateInfo();
  info->Enabled = true;
  info->Server = Utf8ToString("127.0.0.1:" + std::to_string(report.Port()));
  info->Action = u"/stats/update.php";
  info->Data = "product=ryx&version=1.0.0.8";
  std::string seen = "<not asked>";
  web.OnProcessPostResult = [&](TObject*, bool& allow) {
    seen = info->PostResult;
    allow = true;
  };
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  EXPECT_EQ(seen, "recorded 42");
  EXPECT_EQ(report.LastRequest().rfind("POST /stats/update.php HTTP/1.1\r\n", 0), 0u) << report.LastRequest();
  EXPECT_NE(report.LastRequest().find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_EQ(report.LastBody(), "product=ryx&version=1.0.0.8");

  // A refused post result ends the actions; OnBeforePost can skip the post.
  web.LastURLEntry()->Save = false;
  report.Route("/stats/update.php", {200, "OK", "", "second"});
  web.OnBeforePost = [](TObject*, bool& allow) { allow = false; };
  info->PostResult = "unchanged";
  web.DoUpdate(false);
  EXPECT_EQ(info->PostResult, "unchanged");
}

// A post that reaches no server leaves no answer: the application is not
// shown the answer of an earlier post as this one's (a server it cannot
// connect to, 951, or a resource it cannot ask for, 952).
TEST_F(UpdateRunTest, APostThatFailsLeavesNoEarlierAnswer) {
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  web.LastURLEntry()->Save = false;  // each run finds the update again
  test_support::TLoopbackHttpServer report;
  report.Route("/stats/update.php", {200, "OK", "Content-Type: text/plain\r\n", "recorded 42"});
  Control("");
  TPostUpdateInfo* info = web.PostUpdateInfo();
  info->Enabled = true;
  const String server = Utf8ToString("127.0.0.1:" + std::to_string(report.Port()));
  std::string seen = "<not asked>";
  web.OnProcessPostResult = [&](TObject*, bool& allow) {
    seen = info->PostResult;
    allow = true;
  };
  const struct {
    const char* what;
    String server, action;
    const char* status;
  } cases[] = {
      {"a server it cannot connect to", u"no such host", u"/stats/update.php", "Cannot connect"},
      {"a resource it cannot ask for", server, u"/stats/up date.php", "Cannot access"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    info->Server = server;
    info->Action = u"/stats/update.php";
    web.DoUpdate(false);
    ASSERT_EQ(seen, "recorded 42");
    info->Server = c.server;
    info->Action = c.action;
    statuses.clear();
    web.DoUpdate(false);
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                            [&](const std::string& s) { return s.find(c.status) != std::string::npos; }))
        << "the failed post is reported";
    EXPECT_EQ(seen, "") << "no answer came";
    EXPECT_EQ(info->PostResult, "");
  }
}

// A report server written as an IPv6 address, with or without brackets and
// port, is asked at that address and port (80 when none is written).
TEST_F(UpdateRunTest, UpdateInfoGoesToAnIPv6Server) {
  using TFamily = test_support::TLoopbackHttpServer::TFamily;
  setenv("no_proxy", "127.0.0.1,::1,[::1]", 1);
  setenv("NO_PROXY", "127.0.0.1,::1,[::1]", 1);
  std::unique_ptr<test_support::TLoopbackHttpServer> free, standard;
  try {
    free = std::make_unique<test_support::TLoopbackHttpServer>(TFamily::V6);
  } catch (const std::exception&) {
    GTEST_SKIP() << "no IPv6 loopback on this machine";
  }
  // The rows without a port need the standard port of ::1: another program
  // may hold it for a while.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10); !standard;) {
    try {
      standard = std::make_unique<test_support::TLoopbackHttpServer>(TFamily::V6, INTERNET_DEFAULT_HTTP_PORT);
    } catch (const std::exception&) {
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  const std::string port = std::to_string(free->Port());
  const struct {
    std::string server;
    test_support::TLoopbackHttpServer* answers;
  } cases[] = {
      {"[::1]:" + port, free.get()},
      {"[::1]", standard.get()},
      {"::1", standard.get()},
  };
  TPostUpdateInfo* info = web.PostUpdateInfo();
  info->Action = u"/stats/update.php";
  info->Data = "product=ryx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    if (c.answers == nullptr) {
      std::cout << "not checked: " << c.server << " (port 80 of ::1 is held by another program)\n";
      continue;
    }
    c.answers->Route("/stats/update.php", {200, "OK", "Content-Type: text/plain\r\n", "recorded " + c.server});
    info->Server = Utf8ToString(c.server);
    info->PostResult = "stale";
    web.DoPostUpdateInfo();
    EXPECT_EQ(info->PostResult, "recorded " + c.server);
    EXPECT_EQ(c.answers->LastBody(), "product=ryx");
  }
}

// The user name and password are the update server's: a control file (outside
// data) that lists a file, a what's-new or a licence text on another host does
// not send them there, where anyone may read them from the Basic header.
TEST_F(UpdateRunTest, TheServersPasswordGoesToNoOtherHostTheControlFileNames) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  test_support::TLoopbackHttpServer update, other;
  // A control file over https on the same host as the plain "other" server.
  test_support::TTestTls tls;
  ASSERT_TRUE(tls.Ok()) << "the openssl tool is needed for HTTPS";
  const fs::path tlsRoot = fs::path(home.Path()) / "tls-served";
  fs::create_directories(tlsRoot);
  test_support::TServerProcess secure({"/usr/bin/python3", RYX_WEBUPDATE_SERVERS, "http", tlsRoot.string(), "--tls", tls.Cert(),
                         tls.Key()});
  ASSERT_NE(secure.Port(), 0);
  setenv("SSL_CERT_FILE", tls.Root().c_str(), 1);
  struct TUnsetCert {
    ~TUnsetCert() { unsetenv("SSL_CERT_FILE"); }
  } unsetCert;
  // The same loopback server under another host name, and under its own.
  const std::string otherHost = "http://localhost:" + std::to_string(other.Port());
  const std::string plainSameHost = "http://127.0.0.1:" + std::to_string(other.Port());
  // Read up to the backslash it names the update server; the transport
  // takes all before the "@" for a user name and connects to the other host.
  const std::string behindUserName = "http://127.0.0.1:" + std::to_string(update.Port()) + "\\@127.0.0.1:" +
                                     std::to_string(other.Port());
  const struct {
    const char* what;
    std::string section, path;
    bool overHttps;
    bool namesItsOwnUser;  // the address carries a user name, which the transport sends
  } cases[] = {
      // Not there (404): the run asks for it and places nothing.
      {"a listed file", "[files]\ncount=1\n[file1]\nurl=" + otherHost + "/f.bin\n", "/f.bin", false, false},
      {"the what's-new text", "[whatsnew]\nfile=" + otherHost + "/news.txt\n", "/news.txt", false, false},
      {"the licence text", "[eula]\nfile=" + otherHost + "/eula.txt\n", "/eula.txt", false, false},
      {"plain http on the host of an https control file",
       "[files]\ncount=1\n[file1]\nurl=" + plainSameHost + "/g.bin\n", "/g.bin", true, false},
      {"another host behind the update server's address and a backslash",
       "[files]\ncount=1\n[file1]\nurl=" + behindUserName + "/h.bin\n", "/h.bin", false, true},
      // Listed on the update server, which sends the request on.
      {"a redirect from the update server to another host",
       "[files]\ncount=1\n[file1]\nurl=" + update.Url("/to-other-host.bin") + "\n", "/r.bin", false, false},
      {"a redirect from the update server to another port of its host",
       "[files]\ncount=1\n[file1]\nurl=" + update.Url("/to-other-port.bin") + "\n", "/s.bin", false, false},
  };
  update.Route("/to-other-host.bin", {302, "Found", "Location: " + otherHost + "/r.bin\r\n", ""});
  update.Route("/to-other-port.bin", {302, "Found", "Location: " + plainSameHost + "/s.bin\r\n", ""});
  const std::string credentials = StringToUtf8(Base64Encode("ryxuser:secret"));
  web.UpdateType = httpUpdate;
  web.UserID = u"ryxuser";
  web.Password = u"secret";
  web.LastURLEntry()->Save = false;
  // The texts are taken without a dialog.
  web.OnDownloadedWhatsNew = [](TObject*, TStrings*, Integer& res) { res = 1; };
  web.OnDownloadedEULA = [](TObject*, TStrings*, Integer& res) { res = 1; };
  other.Route("/news.txt", {200, "OK", "Content-Type: text/plain\r\n", "news"});
  // A licence in RTF is answered by the handler alone (no dialog).
  other.Route("/eula.txt", {200, "OK", "Content-Type: text/plain\r\n", "{\\rtf1 terms}"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string control = "[update]\nsignature=WebUpdate\ndate=01/01/2030\n" + c.section;
    if (c.overHttps) {
      test_support::WriteFileBytes(tlsRoot / "upd.inf", control);
      web.URL = Utf8ToString("https://127.0.0.1:" + std::to_string(secure.Port()) + "/files/upd.inf");
    } else {
      update.Route("/upd.inf", {200, "OK", "Content-Type: text/plain\r\n", control});
      web.URL = Utf8ToString(update.Url("/upd.inf"));
    }
    const int before = other.RequestCount(c.path);
    statuses.clear();
    web.DoUpdate(false);
    ASSERT_GT(other.RequestCount(c.path), before) << "the other host was not asked: " << testing::PrintToString(statuses);
    if (!c.overHttps) {
      EXPECT_NE(update.LastRequest().find("Authorization: Basic"), std::string::npos)
          << "the update server itself is asked with the credentials";
    }
    EXPECT_EQ(other.LastRequest().find(credentials), std::string::npos) << other.LastRequest();
    if (!c.namesItsOwnUser) {
      EXPECT_EQ(other.LastRequest().find("Authorization"), std::string::npos) << other.LastRequest();
    }
  }
}

// A run that is not threaded keeps the application's windows alive while it
// waits for a server (a download, the answer to the post). A window message
// that frees the component meanwhile (its form closed by the user, the
// program quitting) ends the run there without touching the component (the
// sanitizers watch). The message is posted from the event just before the wait.
TEST_F(UpdateRunTest, FreedByAWindowMessageWhileItWaitsForAServerTheRunStops) {
  EnsureGuiApplication();
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  test_support::TTempDir app{"ryx_wu_app", StringToUtf8(ExtractFileDir(GetModuleFileName()))};
  test_support::TLoopbackHttpServer http;
  http.Route("/one.bin", {200, "OK", "", std::string(20000, '1')});
  http.Route("/stats/update.php", {200, "OK", "Content-Type: text/plain\r\n", std::string(20000, 'r')});
  http.Route("/upd.inf", {200, "OK", "",
                          "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=1\n[file1]\nurl=" +
                              http.Url("/one.bin") + "\ntargetdir=" + app.Path().string() + "\n"});
  enum class TWait { Download, Post };
  for (TWait wait : {TWait::Download, TWait::Post}) {
    SCOPED_TRACE(wait == TWait::Download ? "download" : "post");
    auto* own = new TWebUpdate(nullptr);
    own->UpdateType = httpUpdate;
    own->UpdateUpdate = wuuSilent;
    own->URL = Utf8ToString(http.Url("/upd.inf"));
    TPostUpdateInfo* info = own->PostUpdateInfo();
    info->Enabled = true;
    info->Server = Utf8ToString("127.0.0.1:" + std::to_string(http.Port()));
    info->Action = u"/stats/update.php";
    info->Data = "product=ryx";
    bool freed = false;
    HWND closer = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER || freed) return;
      freed = true;
      delete own;
    });
    if (wait == TWait::Download)
      own->OnBeforeFileDownload = [&](TObject*, Integer, const String&, String&) { PostMessage(closer, WM_USER, 0, 0); };
    else
      own->OnBeforePost = [&](TObject*, bool&) { PostMessage(closer, WM_USER, 0, 0); };
    own->DoUpdate(false);
    DeallocateHWnd(closer);
    EXPECT_TRUE(freed) << "the message came while the run waited";
    if (!freed) delete own;
  }
}

// An application's handler may change the file list while a step walks it
// (drop an entry it does not want, read the list afresh). The step reads
// nothing of an entry that went (the sanitizers watch) and keeps to the
// entries it holds: a download places the files the run began with.
TEST_F(UpdateRunTest, HandlersThatChangeTheFileListMidStepReadNothingFreed) {
  Control("");
  struct Case {
    const char* name;
    std::function<void(TWebUpdate&, Integer index)> change;  // in OnBeforeFileDownload
  } cases[] = {
      {"an earlier entry removed", [](TWebUpdate& w, Integer index) { if (index == 2) w.FileList()->Delete(0); }},
      {"the list cleared", [](TWebUpdate& w, Integer index) { if (index == 1) w.FileList()->Clear(); }},
      {"the list read afresh", [](TWebUpdate& w, Integer index) { if (index == 1) w.GetFileDetails(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(target);
    web.LastURLEntry()->Save = false;
    web.OnBeforeFileDownload = [&](TObject*, Integer index, const String&, String&) { c.change(web, index); };
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_TRUE(success);
    EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one");
    EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two");
  }
  web.OnBeforeFileDownload = nullptr;

  // While the entries are compared: a status handler empties the list at the
  // first entry; the walk ends on the list as the handler left it.
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  ASSERT_EQ(web.GetFileDetails(), 2);
  bool cleared = false;
  web.OnStatus = [&](TObject*, const String& text, Integer, Integer) {
    if (!cleared && StringToUtf8(text).find("one.bin[") != std::string::npos) {
      cleared = true;
      web.FileList()->Clear();
    }
  };
  EXPECT_EQ(web.ProcessFileDetails(), -1);
  EXPECT_TRUE(cleared);
  // A file-version handler that, at the second entry, drops the first and
  // refuses its own: the entry refused is the one removed, wherever it went.
  ASSERT_EQ(web.GetFileDetails(), 2);
  for (Integer i = 0; i < 2; ++i) web.FileList()->Items(i)->NewCustomVer = u"x";
  web.OnStatus = nullptr;
  int asked = 0;
  web.OnFileVersionCheck = [&](TObject*, const String&, const String&, bool& isNew) {
    if (++asked == 2) {
      web.FileList()->Delete(0);
      isNew = false;
    }
  };
  EXPECT_EQ(web.ProcessFileDetails(), -1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(web.FileList()->Count(), 0);
  web.StopConnection();
}

// A handler that reads the list afresh at every entry it is told of (each
// read frees the entries and adds new ones): the comparison walks the
// entries it began with, each once at most, and ends.
TEST_F(UpdateRunTest, HandlersThatReadTheFileListAfreshAtEveryEntryEndTheWalk) {
  std::string control = "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n";
  for (const char* name : {"one.bin", "two.bin"})
    control += std::string("[file") + (name[0] == 'o' ? "1" : "2") + "]\nurl=" + (server / name).string() +
               "\ntargetdir=" + target.string() + "\ncustomversion=2\n";
  test_support::WriteFileBytes(server / "upd.inf", control);
  enum class TWhere { Status, VersionCheck };
  for (TWhere where : {TWhere::Status, TWhere::VersionCheck}) {
    SCOPED_TRACE(where == TWhere::Status ? "OnStatus" : "OnFileVersionCheck");
    web.StartConnection();
    ASSERT_EQ(web.GetControlFile(), 0);
    ASSERT_EQ(web.GetFileDetails(), 2);
    int reads = 0;
    auto readAfresh = [&] {
      // Bounds the test: a walk that restarts with each read never ends.
      if (reads > 1000) return;
      if (++reads > 1000) {
        ADD_FAILURE() << "the walk restarts with every read";
        return;
      }
      web.GetFileDetails();
    };
    web.OnStatus = [&](TObject*, const String& text, Integer, Integer) {
      if (where == TWhere::Status && StringToUtf8(text).find(".bin[") != std::string::npos) readAfresh();
    };
    web.OnFileVersionCheck = [&](TObject*, const String&, const String&, bool&) {
      if (where == TWhere::VersionCheck) readAfresh();
    };
    EXPECT_EQ(web.ProcessFileDetails(), 0);
    // The first read freed the second entry the walk began with.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(web.FileList()->Count(), 2) << "the list as the handler's read left it";
    web.OnStatus = nullptr;
    web.OnFileVersionCheck = nullptr;
    web.StopConnection();
  }
}

// The sizes a control file lists are its own word, up to the largest 64-bit
// number: the progress totals of the list saturate instead of wrapping.
TEST_F(UpdateRunTest, ListedSizesOfAnyMagnitudeAddUpWithoutWrapping) {
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=3\n"
                                                   "[file1]\nfilesize=9223372036854775807\n"
                                                   "[file2]\nfilesize=$7FFFFFFFFFFFFFFF\n[file3]\nfilesize=5\n");
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  ASSERT_EQ(web.GetFileDetails(), 3);
  TFileList* files = web.FileList();
  EXPECT_EQ(files->TotalSize(), INT64_MAX);
  files->ActiveItem = 1;
  EXPECT_EQ(files->CompletedSize(), INT64_MAX);
  files->ActiveItem = 3;
  EXPECT_EQ(files->CompletedSize(), INT64_MAX);
  web.StopConnection();
}

TEST_F(UpdateRunTest, HttpRunPlacesFilesFromATemporaryFolderOnAnotherFileSystem) {
  // Over plain HTTP files go only into the program's folder.
  test_support::TTempDir app{"ryx_wu_app", StringToUtf8(ExtractFileDir(GetModuleFileName()))};
  const fs::path target = app.Path();
  struct statfs shm {}, disk {};
  if (statfs("/dev/shm", &shm) != 0 || statfs(target.c_str(), &disk) != 0 || shm.f_type == disk.f_type)
    GTEST_SKIP() << "no tmpfs at /dev/shm apart from the program's folder";
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  test_support::TTempDir temp{"ryx_wu_shm", "/dev/shm"};
  // The run's temporary files go there (the home's own setting comes back with it).
  setenv("TMPDIR", temp.Path().c_str(), 1);
  test_support::TLoopbackHttpServer http;
  http.Route("/one.bin", {200, "OK", "", "one over http"});
  http.Route("/two.bin", {200, "OK", "", "two over http"});
  http.Route("/upd.inf", {200, "OK", "",
                          "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n[file1]\nurl=" +
                              http.Url("/one.bin") + "\ntargetdir=" + target.string() + "\n[file2]\nurl=" +
                              http.Url("/two.bin") + "\ntargetdir=" + target.string() + "\n"});
  test_support::WriteFileBytes(target / "one.bin", "old one");
  web.UpdateType = httpUpdate;
  web.URL = Utf8ToString(http.Url("/upd.inf"));
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "one over http") << "the old file replaced across file systems";
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two over http");
  for (const auto& e : fs::recursive_directory_iterator(temp.Path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name.rfind("wupd-", 0) != 0 && name.rfind("WUP", 0) != 0) << "left behind: " << e.path();
  }
}

}  // namespace

// An application may free the component from inside any of its events (a
// handler that closes the window owning it). The run then stops there and
// touches nothing of the freed component (the sanitizers watch); the files of
// a run stopped before they were placed stay as they were. Every event the
// run raises is tried in turn, in the check and in the whole update.
TEST_F(UpdateRunTest, FreedFromInsideAnyOfItsEventsTheRunStops) {
  test_support::WriteFileBytes(server / "news.txt", "line 1\n");
  // Described entries: a file list handler keeps what has a line.
  test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=2\n"
                                                   "[file1]\ndescr=one\nurl=" + (server / "one.bin").string() +
                                                       "\ntargetdir=" + target.string() + "\n[file2]\ndescr=two\nurl=" +
                                                       (server / "two.bin").string() + "\ntargetdir=" + target.string() +
                                                       "\n[whatsnew]\nfile=" + (server / "news.txt").string() + "\n");
  enum class TRun { Check, Update };
  for (TRun run : {TRun::Check, TRun::Update}) {
    bool freedOnce = true;
    for (int victim = 1; freedOnce && victim < 400; ++victim) {
      SCOPED_TRACE((run == TRun::Check ? "check, event " : "update, event ") + std::to_string(victim));
      auto* own = new TWebUpdate(nullptr);
      own->UpdateType = fileUpdate;
      own->UpdateUpdate = wuuSilent;
      own->URL = web.URL;
      int seen = 0;
      bool freed = false;
      // Each event counts; the victim-th frees the component.
      const std::function<void(const char*)> hit = [&](const char*) {
        if (freed || ++seen != victim) return;
        freed = true;
        delete own;
      };
      OnEveryEvent(*own, hit);
      if (run == TRun::Check) own->NewVersionAvailable(false);
      else own->DoUpdate(false);
      freedOnce = freed;
      if (!freed) delete own;
      ProcessPendingMessages();
    }
    EXPECT_FALSE(freedOnce) << "a run raises fewer events than tried";
  }
  // The last update, whose events all came and went, placed its files.
  EXPECT_EQ(ReadFileBytes(target / "two.bin"), "two");
}

namespace {

// The list after ProcessFileDetails: a line the application empties drops
// its entry unless the entry is mandatory, and the next line still belongs
// to the next entry; an entry dated no later than its local copy is dropped
// without a version comparison, a later one stays.
TEST_F(UpdateRunTest, FileListHandlerAndDatesDecideWhatStays) {
  const fs::path local = target / "local.bin";
  fs::create_directories(target);
  test_support::WriteFileBytes(local, "local");
  const std::string localLine = "localversion=" + local.string() + "\nnewversion=9.9.9.9\n";
  test_support::WriteFileBytes(
      server / "upd.inf",
      "[update]\nsignature=WebUpdate\ndate=01/01/2030\n[files]\ncount=5\n"
      "[file1]\nurl=" + (server / "a.bin").string() + "\ndescr=A\nmandatory=1\n"
      "[file2]\nurl=" + (server / "b.bin").string() + "\ndescr=B\n"
      "[file3]\nurl=" + (server / "c.bin").string() + "\ndescr=C\n"
      "[file4]\nurl=" + (server / "d.bin").string() + "\ndescr=Old\ndate=01/01/2000\n" + localLine +
      "[file5]\nurl=" + (server / "e.bin").string() + "\ndescr=New\ndate=01/01/2099\n" + localLine);
  web.OnGetFileList = [](TObject*, TStringList* list) {
    ASSERT_EQ(list->Count(), 4);
    list->SetStrings(0, u"");  // mandatory: stays
    list->SetStrings(1, u"");  // B goes
  };
  ASSERT_EQ(web.StartConnection(), 0);
  ASSERT_EQ(web.GetControlFile(), 0);
  ASSERT_EQ(web.GetFileDetails(), 5);
  EXPECT_EQ(web.ProcessFileDetails(), 0);
  std::vector<std::string> left;
  for (Integer i = 0; i < web.FileList()->Count(); ++i) left.push_back(StringToUtf8(web.FileList()->Items(i)->Description));
  EXPECT_EQ(left, (std::vector<std::string>{"A", "C", "New"}));
  web.StopConnection();
}

}  // namespace

namespace {

// The file-list handler is raised even when no entry is left (none listed, or
// every one current): it is told of an empty list, and the run still ends
// with nothing to update.
TEST_F(UpdateRunTest, FileListHandlerIsToldOfAnEmptyList) {
  const fs::path local = target / "local.bin";
  fs::create_directories(target);
  test_support::WriteFileBytes(local, "local");
  const std::string old = "[file1]\nurl=" + (server / "a.bin").string() + "\ndescr=Old\ndate=01/01/2000\nlocalversion=" +
                          local.string() + "\n";
  const std::string controls[] = {"[files]\ncount=0\n", "[files]\ncount=1\n" + old};
  for (const std::string& files : controls) {
    SCOPED_TRACE(files);
    test_support::WriteFileBytes(server / "upd.inf", "[update]\nsignature=WebUpdate\ndate=01/01/2030\n" + files);
    int calls = 0, lines = -1;
    web.OnGetFileList = [&](TObject*, TStringList* list) {
      ++calls;
      lines = list->Count();
    };
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.GetControlFile(), 0);
    web.GetFileDetails();
    EXPECT_EQ(web.ProcessFileDetails(), -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lines, 0);
    web.StopConnection();
  }
}

}  // namespace

// The restart helper's command line as the control file and the component
// give it, read back as the helper reads it; an application that answers
// no to the restart has nothing unpacked and no settings file written.
TEST_F(UpdateRunTest, TheRestartLineNamesTheProgramAndItsParameters) {
  struct Case {
    const char* what;
    const char* param;
    bool autoRestart;
    const char* app;  // "" for the program named by appname
    const char* params;
  } cases[] = {
      {"no parameters", "", true, "", " "},
      {"parameters with a blank", "appparam=/s /q\n", true, "", "/s /q"},
      {"no restart of the application", "appparam=/s /q\n", false, "null", "/s /q"},
  };
  bool asked = false;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    asked = true;
    allow = false;
  };
  const fs::path documents = fs::path(home.Path()) / "Documents";
  web.LastURLEntry()->Save = false;  // each run decides afresh
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(target / "one.bin");
    Control(std::string("[application]\nappupdate=1\nappname={APP}/app\nappcomps=TWO.BIN\n") + c.param);
    web.AutoRestart = c.autoRestart;
    asked = false;
    web.DoUpdate(false);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(web.AppNeedsRestart());
    const std::vector<String> args = CommandLineToArgs(web.RestartCommandLine());
    ASSERT_GE(args.size(), 6u);
    EXPECT_EQ(args[0], IntToStr(static_cast<Integer>(::getpid())));
    EXPECT_EQ(args[1], u"X");
    const String app = *c.app != '\0' ? Utf8ToString(c.app) : ExtractFilePath(GetModuleFileName()) + u"app";
    EXPECT_EQ(StringToUtf8(args[2]), StringToUtf8(app));
    EXPECT_EQ(StringToUtf8(args[3]), c.params);
    EXPECT_EQ(args.back(), u"two.bin");
    // Refused: no helper unpacked anywhere, no settings file for it.
    EXPECT_FALSE(fs::exists(documents / "WUPDATE.INI"));
    for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
      EXPECT_NE(entry.path().filename(), "upd.exe") << entry.path();
    web.DiscardRestartFiles();
  }
}
