// Which folder an update takes for the program's own: only its installed
// folder, <prefix>/lib/ryxupdater holding the running program and kept by
// its user. This suite's program is started (a hard link to it, as an install
// puts the program) from folders of every kind, and each start runs a real
// update that places a file in its program folder ({APP}) and one that
// replaces the program there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/FileNames.h"
#include "platform/win/Module.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestUtil.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

// Set for a started copy: the file it writes what it saw into. The control
// files lie beside it.
constexpr const char* kChildVariable = "RYX_PROGRAM_FOLDER_CHILD";

// The started copy's part: both updates, from wherever it runs.
void RunAsChild(const fs::path& result) {
  const fs::path srv = result.parent_path();
  std::string seen;
  TWebUpdate web{nullptr};
  web.UpdateUpdate = wuuSilent;
  web.UpdateType = fileUpdate;
  web.SetLogFileName(Utf8ToString((srv / (result.stem().string() + ".log")).string()));
  web.OnStatus = [&](TObject*, const String& text, Integer, Integer) { seen += "status " + StringToUtf8(text) + "\n"; };
  bool placed = false;
  web.OnSuccess = [&](TObject*) { placed = true; };
  web.URL = Utf8ToString((srv / "data.inf").string());
  web.DoUpdate(false);
  seen += placed ? "data placed\n" : "data not placed\n";
  web.URL = Utf8ToString((srv / "app.inf").string());
  ASSERT_EQ(web.StartConnection(), 0);
  seen += "app update " + std::to_string(web.GetControlFile()) + "\n";
  web.StopConnection();
  WriteFileBytes(result, seen);
}

// Every data.bin below root but the served one (links not followed).
std::set<fs::path> Placed(const fs::path& root) {
  std::set<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "data.bin" && e.path().parent_path().filename() != "srv") found.insert(e.path());
  return found;
}

// Folder made with its parents, each with mode 0755 whatever the umask.
void MakeFolder(const fs::path& folder) {
  fs::create_directories(folder);
  for (fs::path f = folder; f.has_relative_path() && f.filename() != "root"; f = f.parent_path())
    fs::permissions(f, fs::perms(0755));
}

TEST(ProgramFolderTest, OnlyTheInstalledFolderTakesFiles) {
  if (const char* result = std::getenv(kChildVariable); result != nullptr && *result != '\0') {
    RunAsChild(result);
    return;
  }
  const fs::path self = StringToUtf8(GetModuleFileName());
  // Beside this program's own folder, so that a hard link reaches it.
  test_support::TTempDir scratch("ryx_program_folders", self.parent_path().parent_path().parent_path().string());
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path root = scratch.Path() / "root", home = root / "home", srv = root / "srv";
  MakeFolder(home / "tmp");
  MakeFolder(srv);
  WriteFileBytes(srv / "data.bin", "new data");
  WriteFileBytes(srv / "data.inf", "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                       (srv / "data.bin").string() + "\ntargetdir={APP}\n");
  WriteFileBytes(srv / "app.inf",
                 "[update]\nsignature=WebUpdate\n[application]\nappupdate=1\nappname={APP}/" + self.filename().string() +
                     "\n");
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  const bool root_user = ::geteuid() == 0;

  struct Case {
    std::string what;
    fs::path folder;    // where the program's file really lies
    fs::path startIn;   // the folder it is started from (a link to folder, or folder)
    bool admitted;
  };
  const std::vector<Case> cases = {
      {"the installed layout", root / "prefix/lib/ryxupdater", {}, true},
      {"a folder of no name of ours (as /tmp/x)", root / "x", {}, false},
      {"a sub-folder of the home folder", home / "Downloads", {}, false},
      {"an installed layout on the PATH", root / "onpath/lib/ryxupdater", {}, false},
      {"a group-writable lib/ryxupdater", root / "group/lib/ryxupdater", {}, false},
      {"a lib/ryxupdater in a lib others may write", root / "openlib/lib/ryxupdater", {}, false},
      {"a lib/ryxupdater owned by another user", root / "other/lib/ryxupdater", {}, false},
      {"a link named lib/ryxupdater to a folder of no name of ours", root / "y", root / "linked/lib/ryxupdater", false},
      {"a link to the installed folder", root / "real/lib/ryxupdater", root / "shortcut", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFolder(c.folder);
    if (c.what.find("group-writable") != std::string::npos) fs::permissions(c.folder, fs::perms(0775));
    if (c.what.find("lib others may write") != std::string::npos)
      fs::permissions(c.folder.parent_path(), fs::perms(01777));
    if (c.what.find("another user") != std::string::npos) {
      // Only root can give a folder away: as any other user such a folder
      // cannot be made, and no other user's folder holds this program.
      if (!root_user) continue;
      ASSERT_EQ(::chown(c.folder.c_str(), 65534, 65534), 0);
    }
    const fs::path program = c.folder / self.filename();
    std::error_code ec;
    fs::create_hard_link(self, program, ec);
    if (ec) fs::copy_file(self, program);
    fs::path started = program;
    if (!c.startIn.empty()) {
      MakeFolder(c.startIn.parent_path());
      fs::create_directory_symlink(c.folder, c.startIn);
      started = c.startIn / self.filename();
    }
    const fs::path result = srv / ("result-" + std::to_string(n) + ".txt"), out = srv / ("out-" + std::to_string(n));
    const fs::path log = srv / ("result-" + std::to_string(n) + ".log");
    ++n;
    std::map<std::string, std::string> env = {
        {kChildVariable, result.string()},
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_STATE_HOME", (home / ".local/state").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"TMPDIR", (home / "tmp").string()},
        {"QT_QPA_PLATFORM", "offscreen"},
        {"PATH", c.what.find("PATH") != std::string::npos ? c.folder.string() + ":" + path : path},
    };
    std::set<fs::path> placedBefore = Placed(root);
    const int status = test_support::RunAndWait(
        {started.string(), "--gtest_filter=ProgramFolderTest.OnlyTheInstalledFolderTakesFiles"}, {}, env, out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileBytes(out);
    const std::set<fs::path> placedAfter = Placed(root);
    const std::string seen = ReadFileBytes(result);
    EXPECT_EQ(fs::exists(c.folder / "data.bin"), c.admitted) << seen;
    if (c.admitted) {
      placedBefore.insert(c.folder / "data.bin");
      EXPECT_EQ(placedAfter, placedBefore) << "placed in the program's real folder, nowhere else";
      EXPECT_NE(seen.find("data placed\n"), std::string::npos) << seen;
      EXPECT_NE(seen.find("app update 0\n"), std::string::npos) << seen;
      continue;
    }
    // Refused with a numbered status and a reason in the log, never placed elsewhere.
    EXPECT_NE(seen.find("data not placed\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("app update 5\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("status Folder outside the allowed places : "), std::string::npos) << seen;
    EXPECT_EQ(placedAfter, placedBefore) << "nothing is placed anywhere else";
    EXPECT_NE(ReadFileBytes(log).find("the program does not run from its installed folder"), std::string::npos)
        << ReadFileBytes(log);
  }
}

}  // namespace
