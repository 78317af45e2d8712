// What a control file may make the program do depends on the channel it came
// over: real loopback servers over plain HTTP and HTTPS (a test root trusted
// through SSL_CERT_FILE, a self-signed server, a server for another host
// name), and local files. Also the confinement of the program's name, the
// addresses showURL opens, the private temporary folder and the checks of a
// download against what the control file announced.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>
#include <map>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "platform/win/Module.h"
#include "platform/win/Shell.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestTls.h"
#include "tests/support/TestUtil.h"
#include "webupdate/Checksums.h"
#include "webupdate/restart_helper/RestartHelper.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TServerProcess;
using test_support::WriteFileBytes;

struct TTrustServers {
  test_support::TTempDir root{"ryx_trust_srv"};
  test_support::TTestTls tls;
  std::unique_ptr<TServerProcess> http, trusted, wrongHost, selfSigned;
  TTrustServers() {
    const std::string script = RYX_WEBUPDATE_SERVERS;
    auto start = [&](std::vector<std::string> extra) {
      std::vector<std::string> argv{"/usr/bin/python3", script, "http", root.Path().string()};
      argv.insert(argv.end(), extra.begin(), extra.end());
      return std::make_unique<TServerProcess>(argv);
    };
    http = start({});
    if (!tls.Ok()) return;
    trusted = start({"--tls", tls.Cert(), tls.Key()});
    wrongHost = start({"--tls", tls.WrongHostCert(), tls.WrongHostKey()});
    selfSigned = start({"--tls", tls.SelfSignedCert(), tls.SelfSignedKey()});
  }
};
TTrustServers* gTrust = nullptr;

class UpdateTrustTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    gTrust = new TTrustServers();
    if (gTrust->tls.Ok()) setenv("SSL_CERT_FILE", gTrust->tls.Root().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("SSL_CERT_FILE");
    delete gTrust;
    gTrust = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(gTrust->http->Port(), 0);
    ASSERT_TRUE(gTrust->tls.Ok()) << "the openssl tool is needed for the test certificates";
    web.UpdateUpdate = wuuSilent;
    web.OnStatus = [this](TObject*, const String& text, Integer, Integer) { statuses.push_back(StringToUtf8(text)); };
    web.SetLogFileName(Utf8ToString(home.Path() + "/wupdate.log"));
    fs::create_directories(target);
    WriteFileBytes(Served("data.bin"), "new data");
  }
  static fs::path Served(const std::string& name) { return gTrust->root.Path(name); }
  // The folder of the running program: the tree a control file from an unverified channel may write.
  static std::string ProgramFolder() { return StringToUtf8(ExtractFileDir(GetModuleFileName())); }
  static std::string Url(const TServerProcess& server, const std::string& scheme, const std::string& path) {
    return scheme + "://127.0.0.1:" + std::to_string(server.Port()) + path;
  }
  bool Saw(const std::string& text) const {
    for (const std::string& s : statuses)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Log() const { return ReadFileBytes(home.Path() + "/wupdate.log"); }
  // The file entry of data.bin from url, placed in target.
  std::string DataEntry(const std::string& url, const std::string& extra = "") const {
    return "[files]\ncount=1\n[file1]\nurl=" + url + "\ntargetdir=" + target.string() + "\n" + extra;
  }

  TTempHome home;
  TWebUpdate web{nullptr};
  fs::path target = test_support::UpdateDataFolder(home.Path()) / "app";
  std::vector<std::string> statuses;
};

TEST_F(UpdateTrustTest, ChannelDecidesWhatTheControlFileMayDo) {
  enum Channel { PlainHttp, TrustedHttps, TrustedHttpsUnchecked, WrongHostHttps, SelfSignedHttps, LocalFile };
  enum Step { RunProgram, ReplaceProgram, DataFile };
  // 0: the control file is taken; 5: refused with a status; 4: it never arrives.
  struct Case {
    Channel channel;
    Step step;
    Integer expected;
  };
  const Case cases[] = {
      {PlainHttp, RunProgram, 5},          {PlainHttp, ReplaceProgram, 5},          {PlainHttp, DataFile, 0},
      {TrustedHttps, RunProgram, 0},       {TrustedHttps, ReplaceProgram, 0},       {TrustedHttps, DataFile, 0},
      {TrustedHttpsUnchecked, RunProgram, 5}, {TrustedHttpsUnchecked, ReplaceProgram, 5},
      {TrustedHttpsUnchecked, DataFile, 0},
      {WrongHostHttps, RunProgram, 4},     {WrongHostHttps, DataFile, 4},
      {SelfSignedHttps, RunProgram, 4},    {SelfSignedHttps, DataFile, 4},
      {LocalFile, RunProgram, 0},          {LocalFile, ReplaceProgram, 0},          {LocalFile, DataFile, 0},
  };
  const std::string program = ProgramFolder() + "/prog";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", step " << c.step);
    statuses.clear();
    std::string text = "[update]\nsignature=WebUpdate\n";
    if (c.step == RunProgram) text += "[action]\nrunafter=" + program + "\n";
    if (c.step == ReplaceProgram) text += "[application]\nappupdate=1\nappname=" + program + "\nappcomps=prog\n";
    WriteFileBytes(Served("upd.inf"), text);
    web.UpdateType = c.channel == LocalFile ? fileUpdate : httpUpdate;
    web.CertCheck = c.channel == TrustedHttpsUnchecked ? ccDisable : ccEnable;
    switch (c.channel) {
      case PlainHttp: web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf")); break;
      case TrustedHttps:
      case TrustedHttpsUnchecked: web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf")); break;
      case WrongHostHttps: web.URL = Utf8ToString(Url(*gTrust->wrongHost, "https", "/files/upd.inf")); break;
      case SelfSignedHttps: web.URL = Utf8ToString(Url(*gTrust->selfSigned, "https", "/files/upd.inf")); break;
      case LocalFile: web.URL = Utf8ToString(Served("upd.inf").string()); break;
    }
    ASSERT_EQ(web.StartConnection(), 0);
    EXPECT_EQ(web.GetControlFile(), c.expected);
    if (c.expected != 4) {
      EXPECT_EQ(web.ControlFileVerified(), c.channel == TrustedHttps || c.channel == LocalFile);
    }
    if (c.expected == 5) {
      EXPECT_TRUE(Saw("Refused over an unverified channel")) << "a numbered status says why";
      EXPECT_NE(Log().find(c.step == RunProgram ? "Refused runafter" : "Refused appupdate"), std::string::npos)
          << "and so does the log";
      EXPECT_FALSE(web.AppNeedsRestart());
    }
    web.StopConnection();
  }
}

TEST_F(UpdateTrustTest, DataFilesStillArriveOverPlainHttp) {
  // Into the program's own folder: the one place such a control file may put data.
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                        Url(*gTrust->http, "http", "/files/data.bin") +
                                        "\ntargetdir=" + appDir.Path().string() + "\n");
  web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf"));
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  EXPECT_EQ(ReadFileBytes(appDir.Path("data.bin")), "new data");
}

// Files go only to places on a list: the program's own folder, its own data,
// configuration and state folders and the run's private temporary folder;
// over a channel that proves nothing only the program's folder. Everything
// else is refused, whatever runs or takes effect there.
TEST_F(UpdateTrustTest, WhatAControlFileMayPlaceDependsOnItsChannel) {
  enum Channel { PlainHttp, TrustedHttps, LocalFile };
  enum Target {
    ProgramFolderFile, ProgramFile, ExecutableFile, DataFolder, ConfigFolder, StateFolder, PrivateTemp, SharedTemp,
    Home, OtherConfig, GitConfig, PlasmaEnv, OpenboxAutostart, Profile, Autostart, LookalikeDataFolder, TargetCount
  };
  const char* const targetNames[] = {
      "program folder", "the running program", "an executable in the program folder", "data folder",
      "configuration folder", "state folder", "the run's private temporary folder", "the shared temporary folder",
      "home folder", "another program's configuration", "~/.gitconfig", "~/.config/plasma-workspace/env/x.sh",
      "~/.config/openbox/autostart", "~/.profile", "the autostart folder", "a folder named like the data folder"};
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const fs::path program = StringToUtf8(GetModuleFileName());
  const fs::path h = home.Path(), config = h / ".config", temp = StringToUtf8(GetTempPath());
  struct Place {
    fs::path folder;  // "" : no target folder
    std::string name;
  };
  auto placeOf = [&](Target t) -> Place {
    switch (t) {
      case ProgramFolderFile: return {appDir.Path(), "data.bin"};
      case ProgramFile: return {program.parent_path(), program.filename().string()};
      case ExecutableFile: return {appDir.Path(), "tool"};
      case DataFolder: return {test_support::UpdateDataFolder(h.string()) / "sub", "data.bin"};
      case ConfigFolder: return {config / "RyxUpdater", "data.bin"};
      case StateFolder: return {h / ".local" / "state" / "RyxUpdater", "data.bin"};
      case PrivateTemp: return {{}, "data.bin"};
      case SharedTemp: return {temp, "data.bin"};
      case Home: return {h, "data.bin"};
      case OtherConfig: return {config / "othertool", "settings.conf"};
      case GitConfig: return {h, ".gitconfig"};
      case PlasmaEnv: return {config / "plasma-workspace" / "env", "x.sh"};
      case OpenboxAutostart: return {config / "openbox", "autostart"};
      case Profile: return {h, ".profile"};
      case Autostart: return {config / "autostart", "evil.desktop"};
      case LookalikeDataFolder: return {h / ".local" / "share" / "RyxUpdaterX", "data.bin"};
      case TargetCount: break;
    }
    return {};
  };
  // What is there before: files of other programs and of the login; an executable tool.
  const std::vector<fs::path> others = {h / ".profile", h / ".gitconfig", config / "openbox" / "autostart",
                                        config / "othertool" / "settings.conf"};
  struct stat programBefore {};
  ASSERT_EQ(::stat(program.c_str(), &programBefore), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (Channel channel : {PlainHttp, TrustedHttps, LocalFile}) {
    for (int t = 0; t < TargetCount; ++t) {
      const Target target = static_cast<Target>(t);
      SCOPED_TRACE(testing::Message() << (channel == PlainHttp ? "plain HTTP" : channel == TrustedHttps ? "HTTPS" : "local file")
                                      << ", " << targetNames[t]);
      const bool verified = channel != PlainHttp;
      const bool allowed = target == ProgramFolderFile ||
                           (verified && (target == ExecutableFile || target == DataFolder || target == ConfigFolder ||
                                         target == StateFolder || target == PrivateTemp));
      const Place place = placeOf(target);
      const fs::path file = place.folder / place.name;
      fs::remove(home.Path() + "/wupdate.log");
      fs::remove(appDir.Path("data.bin"));
      fs::remove(appDir.Path("companion.bin"));
      for (const Place& p : {placeOf(DataFolder), placeOf(ConfigFolder), placeOf(StateFolder), placeOf(SharedTemp),
                             placeOf(Home), placeOf(PlasmaEnv), placeOf(Autostart), placeOf(LookalikeDataFolder)})
        fs::remove(p.folder / p.name);
      for (const fs::path& other : others) WriteFileBytes(other, "old " + other.filename().string());
      WriteFileBytes(appDir.Path("tool"), "#!/bin/sh\nold\n");
      fs::permissions(appDir.Path("tool"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
      WriteFileBytes(Served(place.name), "new " + place.name);
      WriteFileBytes(Served("companion.bin"), "companion");
      // Beside the target, a file the run may place anywhere: all of a run or none.
      auto url = [&](const std::string& name) {
        return channel == LocalFile ? Served(name).string()
                                    : Url(channel == PlainHttp ? *gTrust->http : *gTrust->trusted,
                                          channel == PlainHttp ? "http" : "https", "/files/" + name);
      };
      WriteFileBytes(Served("upd.inf"),
                     "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                         url("companion.bin") + "\ntargetdir=" + appDir.Path().string() + "\n[file2]\nurl=" +
                         url(place.name) + "\n" + (place.folder.empty() ? "" : "targetdir=" + place.folder.string() + "\n"));
      web.UpdateType = channel == LocalFile ? fileUpdate : httpUpdate;
      web.URL = Utf8ToString(url("upd.inf"));
      statuses.clear();
      bool success = false;
      web.OnSuccess = [&](TObject*) { success = true; };
      // The private folder goes with the run: what it holds is seen before.
      std::string privateFile;
      web.PostUpdateInfo()->Enabled = true;
      web.OnBeforePost = [&](TObject*, bool& allow) {
        privateFile = ReadFileBytes(StringToUtf8(web.PrivateDir()) + "files/data.bin");
        allow = false;
      };
      web.DoUpdate(false);
      EXPECT_EQ(success, allowed);
      EXPECT_EQ(fs::exists(appDir.Path("companion.bin")), allowed) << "the other file of the run";
      struct stat programAfter {};
      ASSERT_EQ(::stat(program.c_str(), &programAfter), 0);
      EXPECT_TRUE(programAfter.st_ino == programBefore.st_ino && programAfter.st_size == programBefore.st_size)
          << "the running program is never replaced by a file entry";
      EXPECT_FALSE(fs::exists(temp / "data.bin")) << "nothing lands in the shared temporary folder";
      if (allowed && target == PrivateTemp) {
        EXPECT_EQ(privateFile, "new data.bin");
      } else if (allowed) {
        EXPECT_EQ(ReadFileBytes(file), "new " + place.name);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // A replaced file keeps its mode; a new one gets the user's default for data.
        EXPECT_EQ(st.st_mode & 0777, target == ExecutableFile ? 0750u : (0666u & ~mask));
      } else {
        EXPECT_TRUE(Saw("Refused over an unverified channel") || Saw("File an update may not write") ||
                    Saw("Folder outside the allowed places"))
            << "a numbered status says why";
        EXPECT_NE(Log().find("Refused "), std::string::npos) << "and so does the log";
        for (const fs::path& other : others) EXPECT_EQ(ReadFileBytes(other), "old " + other.filename().string());
        EXPECT_EQ(ReadFileBytes(appDir.Path("tool")), "#!/bin/sh\nold\n");
        if (target != ProgramFile && target != ExecutableFile && !place.folder.empty() &&
            std::find(others.begin(), others.end(), file) == others.end()) {
          EXPECT_FALSE(fs::exists(file));
        }
        EXPECT_TRUE(privateFile.empty());
      }
    }
  }
  web.PostUpdateInfo()->Enabled = false;
  web.OnBeforePost = nullptr;
}

// The allowed places hold whatever way a target names them: a link inside
// one that leads out of it, folders not made yet (below such a link too),
// ".." and names of the update's own in another letter case. A link in the
// last place is replaced, never followed.
TEST_F(UpdateTrustTest, LinksNewFoldersAndRoundaboutNamesStayInTheirPlace) {
  enum Channel { PlainHttp, TrustedHttps, LocalFile };
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const fs::path h = home.Path(), data = test_support::UpdateDataFolder(h.string()),
                 state = h / ".local" / "state" / "RyxUpdater", autostart = h / ".config" / "autostart",
                 gitconfig = h / ".gitconfig";
  const fs::path app = appDir.Path();
  struct Case {
    const char* what;
    fs::path folder;
    std::string name;
    bool verifiedOnly;  // placed over a verified channel only (else never)
    bool anywhere;      // placed over every channel
  } cases[] = {
      {"a folder link in the data folder to the autostart folder", data / "outlink", "evil.desktop", false, false},
      {"a folder not made yet below that link", data / "outlink" / "new", "evil.desktop", false, false},
      {"a file link in the data folder to ~/.gitconfig", data, "gitlink", true, false},
      {"a file link in the program folder to ~/.gitconfig", app, "gitlink", false, true},
      {"a folder link in the program folder to the home folder", app / "outlink", ".gitconfig", false, false},
      {"folders not made yet in the data folder", data / "new" / "deeper", "data.bin", true, false},
      {"folders not made yet in the program folder", app / "new" / "deeper", "data.bin", false, true},
      {"dot-dot from the data folder to the home folder", data / ".." / ".." / "..", "data.bin", false, false},
      {"dot-dot out of the program folder", app / ".." / ".." / ".." / "..", "data.bin", false,
       false},
      {"the journal's name in another letter case", state, ".WUPDATE-Place.Journal", false, false},
      {"a staged copy's name in another case through dot-dot", state / "x" / "..", "data.bin.WuPd-NeW", false,
       false},
      {"a staging folder's name in another case", state / ".WUPDATE-install.stage", "0.new", false, false},
      {"the journal by a folder with a trailing slash", state / "", ".wupdate-place.journal", false, false},
      {"an old copy's name in the program folder", app / "sub" / "..", "tool.WUPDATE-OLD", false, false},
  };
  for (Channel channel : {PlainHttp, TrustedHttps, LocalFile}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (channel == PlainHttp ? "plain HTTP" : channel == TrustedHttps ? "HTTPS" : "local file")
                                      << ", " << c.what);
      const bool allowed = c.anywhere || (c.verifiedOnly && channel != PlainHttp);
      fs::remove(home.Path() + "/wupdate.log");
      for (const fs::path& d : {app, data, state, autostart}) {
        fs::remove_all(d);
        fs::create_directories(d);
      }
      fs::create_directories(app / "sub");
      fs::permissions(state, fs::perms::owner_all);
      WriteFileBytes(gitconfig, "old gitconfig");
      fs::create_directory_symlink(autostart, data / "outlink");
      fs::create_symlink(gitconfig, data / "gitlink");
      fs::create_symlink(gitconfig, app / "gitlink");
      fs::create_directory_symlink(h, app / "outlink");
      WriteFileBytes(Served(c.name), "server's bytes");
      WriteFileBytes(Served("companion.bin"), "companion");
      auto url = [&](const std::string& name) {
        return channel == LocalFile ? Served(name).string()
                                    : Url(channel == PlainHttp ? *gTrust->http : *gTrust->trusted,
                                          channel == PlainHttp ? "http" : "https", "/files/" + name);
      };
      WriteFileBytes(Served("upd.inf"),
                     "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                         url("companion.bin") + "\ntargetdir=" + app.string() + "\n[file2]\nurl=" + url(c.name) +
                         "\ntargetdir=" + c.folder.string() + "\n");
      web.UpdateType = channel == LocalFile ? fileUpdate : httpUpdate;
      web.URL = Utf8ToString(url("upd.inf"));
      statuses.clear();
      bool success = false;
      web.OnSuccess = [&](TObject*) { success = true; };
      web.DoUpdate(false);
      EXPECT_EQ(success, allowed);
      EXPECT_EQ(fs::exists(app / "companion.bin"), allowed) << "all of a run or none";
      EXPECT_EQ(ReadFileBytes(gitconfig), "old gitconfig");
      EXPECT_TRUE(fs::is_empty(autostart));
      EXPECT_FALSE(fs::exists(h / "data.bin"));
      EXPECT_TRUE(fs::is_symlink(app / "outlink") && fs::is_symlink(data / "outlink"));
      // Nothing of the update's own is taken for or left as a placed file.
      for (const auto& e : fs::directory_iterator(state)) {
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n.rfind(".wupdate-", 0) == 0) << "the state folder holds only the update's own: " << n;
      }
      const fs::path placed = c.folder / c.name;
      if (allowed) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(placed))) << "a link is replaced, never followed";
        EXPECT_EQ(ReadFileBytes(placed), "server's bytes");
      } else {
        EXPECT_TRUE(Saw("Refused over an unverified channel") || Saw("File an update may not write") ||
                    Saw("Folder outside the allowed places"))
            << "a numbered status says why";
        EXPECT_NE(Log().find("Refused "), std::string::npos) << "and so does the log";
        if (c.name != "gitlink" && c.name != ".gitconfig") {  // those are there before, checked above
          EXPECT_FALSE(fs::exists(fs::symlink_status(placed)));
        }
        EXPECT_FALSE(fs::exists(data / "new")) << "no folder of a refused run is made";
        EXPECT_FALSE(fs::exists(app / "new"));
      }
    }
  }
}

// What the update machinery reads or writes itself is never a file a
// control file places, on any channel: names of its journals, staged and old
// copies, its own folders, the recorded host keys and its settings store.
TEST_F(UpdateTrustTest, NamesAndFilesOfTheUpdateItselfAreNeverPlaced) {
  enum Channel { PlainHttp, TrustedHttps, LocalFile };
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const fs::path config = fs::path(home.Path()) / ".config" / "RyxUpdater";
  const fs::path state = fs::path(home.Path()) / ".local" / "state" / "RyxUpdater";
  struct Case {
    fs::path folder;
    std::string name;
    bool verifiedOnly;  // outside the program's folder: tried over verified channels only
  } cases[] = {
      {appDir.Path(), ".wupdate-journal", false},
      {appDir.Path(), "prog.wupdate-old", false},
      {appDir.Path(), "prog.wupdate-new", false},
      {appDir.Path(), "data.bin.wupd-new", false},
      {appDir.Path(), "data.bin.WUPD-OLD", false},
      {appDir.Path(), ".wupdate-install.journal", false},
      {appDir.Path() / ".wupdate-install.stage", "0.old", false},
      {state, ".wupdate-place.journal", true},
      {state / ".wupdate-install.stage", "0.new", true},
      {state, ".wupdate-accepted-hosts", true},
      {config, "known_hosts", true},
      {config / "registry", "HKEY_CURRENT_USER.reg", true},
  };
  for (Channel channel : {PlainHttp, TrustedHttps, LocalFile}) {
    for (const Case& c : cases) {
      if (channel == PlainHttp && c.verifiedOnly) continue;
      SCOPED_TRACE(testing::Message() << (channel == PlainHttp ? "plain HTTP" : channel == TrustedHttps ? "HTTPS" : "local file")
                                      << ", " << (c.folder / c.name).string());
      fs::remove(home.Path() + "/wupdate.log");
      fs::remove_all(appDir.Path());
      fs::create_directories(appDir.Path());
      fs::remove_all(state);
      fs::remove(config / "known_hosts");
      fs::remove_all(config / "registry");
      WriteFileBytes(Served(c.name), "server's bytes");
      WriteFileBytes(Served("companion.bin"), "companion");
      auto url = [&](const std::string& name) {
        return channel == LocalFile ? Served(name).string()
                                    : Url(channel == PlainHttp ? *gTrust->http : *gTrust->trusted,
                                          channel == PlainHttp ? "http" : "https", "/files/" + name);
      };
      WriteFileBytes(Served("upd.inf"),
                     "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                         url("companion.bin") + "\ntargetdir=" + appDir.Path().string() + "\n[file2]\nurl=" +
                         url(c.name) + "\ntargetdir=" + c.folder.string() + "\n");
      web.UpdateType = channel == LocalFile ? fileUpdate : httpUpdate;
      web.URL = Utf8ToString(url("upd.inf"));
      statuses.clear();
      bool success = false;
      web.OnSuccess = [&](TObject*) { success = true; };
      web.DoUpdate(false);
      EXPECT_FALSE(success);
      EXPECT_FALSE(fs::exists(c.folder / c.name));
      EXPECT_FALSE(fs::exists(appDir.Path("companion.bin"))) << "the run places nothing";
      EXPECT_TRUE(Saw("File an update may not write") || Saw("Folder outside the allowed places"))
          << "a numbered status says why";
      EXPECT_NE(Log().find("Refused "), std::string::npos) << "and so does the log";
    }
  }
}

// A program that runs from a folder other programs share (one of the PATH's
// command folders, as ~/.local/bin was, or the home folder) has no folder of
// its own: an update places nothing there and replaces no program there.
TEST_F(UpdateTrustTest, AProgramInASharedFolderHasNoFolderOfItsOwn) {
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const std::string entry = "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                            Url(*gTrust->trusted, "https", "/files/data.bin") + "\ntargetdir=" + appDir.Path().string() + "\n";
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  const char* path = std::getenv("PATH");
  const std::string savedPath = path != nullptr ? path : "";
  struct TRestorePath {
    std::string P;
    ~TRestorePath() { setenv("PATH", P.c_str(), 1); }
  } restore{savedPath};
  struct Case {
    const char* what;
    std::string path;  // PATH while the update runs
    std::string home;  // HOME while it runs
    bool allowed;
  } cases[] = {
      {"a folder of its own", savedPath, home.Path(), true},
      {"a folder of commands on the PATH", "/usr/bin:" + ProgramFolder(), home.Path(), false},
      {"a folder holding the home folder", savedPath, appDir.Path().string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(appDir.Path("data.bin"));
    statuses.clear();
    setenv("PATH", c.path.c_str(), 1);
    setenv("HOME", c.home.c_str(), 1);
    WriteFileBytes(Served("upd.inf"), entry);
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_EQ(success, c.allowed);
    EXPECT_EQ(fs::exists(appDir.Path("data.bin")), c.allowed);
    // Nor is the program replaced there.
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[application]\nappupdate=1\nappname={APP}/prog\n");
    web.StartConnection();
    EXPECT_EQ(web.GetControlFile(), c.allowed ? 0 : 5);
    web.StopConnection();
    setenv("HOME", home.Path().c_str(), 1);
    setenv("PATH", savedPath.c_str(), 1);
    if (!c.allowed) {
      EXPECT_TRUE(Saw("Folder outside the allowed places"));
    }
  }
}

TEST_F(UpdateTrustTest, ComponentsComeOnlyOverAVerifiedChannel) {
  // The control file is trusted, but the component it names would come over plain HTTP.
  WriteFileBytes(Served("upd.inf"),
                 "[update]\nsignature=WebUpdate\nunconditional=1\n[application]\nappupdate=1\nappname={APP}/prog\n"
                 "appcomps=data.bin\n" +
                     DataEntry(Url(*gTrust->http, "http", "/files/data.bin")));
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  bool restart = false;
  web.OnAppRestart = [&](TObject*, bool& allow) {
    restart = true;
    allow = false;
  };
  web.DoUpdate(false);
  EXPECT_FALSE(restart);
  EXPECT_TRUE(Saw("Refused over an unverified channel"));
  EXPECT_FALSE(fs::exists(fs::path(home.Path()) / "tmp" / "data.bin"));
}

// The program an update restarts, and whose folder the restart helper
// installs into, is one in the running program's own folder, where its file
// really lives: a link elsewhere stands for the file it names.
TEST_F(UpdateTrustTest, ProgramNameIsConfinedToTheProgramsOwnFolder) {
  const std::string real = ProgramFolder() + "/ryxprog-" + std::to_string(::getpid());
  WriteFileBytes(real, "#!/bin/sh\n");
  struct TRemove {
    std::string P;
    ~TRemove() { fs::remove(P); }
  } removeReal{real};
  const fs::path link = fs::path(home.Path()) / "bin" / "prog";
  fs::create_directories(link.parent_path());
  fs::create_symlink(real, link);
  struct Case {
    std::string appname;
    Integer expected;
    std::string restarted;  // the program the helper is told to start
  } cases[] = {
      {"{APP}/../../outside/x", 5, ""},
      {"/bin/sh", 5, ""},
      {home.Path() + "/app/../../../x", 5, ""},
      {home.Path() + "/app/prog", 5, ""},
      {(test_support::UpdateDataFolder(home.Path()) / "prog").string(), 5, ""},
      {"{APP}/sub/prog", 5, ""},
      {"{APP}/" + fs::path(real).filename().string(), 0, real},
      {link.string(), 0, real},
  };
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString(Served("upd.inf").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appname);
    statuses.clear();
    WriteFileBytes(Served("upd.inf"),
                   "[update]\nsignature=WebUpdate\n[application]\nappupdate=1\nappname=" + c.appname + "\n");
    web.StartConnection();
    EXPECT_EQ(web.GetControlFile(), c.expected);
    EXPECT_EQ(Saw("Folder outside the allowed places"), c.expected == 5);
    if (c.expected == 0) {
      EXPECT_NE(web.RestartCommandLine().find(Utf8ToString("\"" + c.restarted + "\"")), String::npos)
          << StringToUtf8(web.RestartCommandLine());
    }
    web.StopConnection();
  }
}

TEST_F(UpdateTrustTest, ShowURLOpensOnlyWebAndMailAddresses) {
  std::vector<std::string> opened;
  TShellOpener saved = SetShellOpener([&](const String& t, const String&) {
    opened.push_back(StringToUtf8(t));
    return true;
  });
  // A program that would run if showURL reached it as a file.
  const std::string marker = home.Path() + "/ran";
  const std::string tool = home.Path() + "/app/tool";
  WriteFileBytes(tool, "#!/bin/sh\ntouch " + marker + "\n");
  fs::permissions(tool, fs::perms::owner_all);
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://example.invalid/news", true}, {"http://example.invalid/", true}, {"mailto:help@example.invalid", true},
      {tool, false},                         {"file://" + tool, false},        {"sh", false},
      {"javascript:alert(1)", false},
      // Not well-formed: each would reach the opener as a local file name.
      {"http:x", false},                     {"https:" + tool, false},         {"http://", false},
      {"http:///etc/passwd", false},         {"http://:80/x", false},          {"mailto:", false},
      {"https://example.invalid/a b", false}, {"http://example.invalid\\x", false},
  };
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString(Served("upd.inf").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[action]\nshowURL=" + c.url + "\n");
    web.StartConnection();
    ASSERT_EQ(web.GetControlFile(), 0);
    EXPECT_EQ(web.HandleActions(), c.opens ? 0 : -1);
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    web.StopConnection();
  }
  SetShellOpener(saved);
  EXPECT_FALSE(fs::exists(marker)) << "showURL never runs a program";
}

// A mail address may fill in the letter's text fields, nothing more: some
// mail programs attach a local file named by another field, which would send
// the user's files wherever a control file says.
TEST_F(UpdateTrustTest, AMailAddressCarriesOnlyTextFields) {
  std::vector<std::string> opened;
  TShellOpener saved = SetShellOpener([&](const String& t, const String&) {
    opened.push_back(StringToUtf8(t));
    return true;
  });
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"mailto:help@example.invalid?subject=Update%20news&body=Hello%2C%20there", true},
      {"mailto:help@example.invalid?SUBJECT=x&Cc=a@example.invalid&bcc=b@example.invalid&To=c@example.invalid", true},
      {"mailto:help@example.invalid?%73ubject=x&%42ODY=y", true},
      {"mailto:a@example.invalid,b@example.invalid", true},
      {"mailto:?to=a@example.invalid&subject=x", true},
      {"mailto:help@example.invalid?subject=Tom%20%26%20Jerry", true},
      {"mailto:help@example.invalid?subject=x&", true},
      {"mailto:x@example.invalid?attach=/home/u/.ssh/id_rsa", false},
      {"mailto:x@example.invalid?attachment=/home/u/.ssh/id_rsa", false},
      {"mailto:x@example.invalid?ATTACH=/etc/passwd", false},
      {"mailto:x@example.invalid?%61ttach=/etc/passwd", false},
      {"mailto:x@example.invalid?%2561ttach=/etc/passwd", false},
      {"mailto:x@example.invalid?Attach", false},
      {"mailto:x@example.invalid?subject=a?attach=/etc/passwd", false},
      {"mailto:x@example.invalid?subject=a&attach=/etc/passwd", false},
      {"mailto:x@example.invalid&attach=/etc/passwd", false},
      {"mailto:x@example.invalid%3Fattach=/etc/passwd", false},
      {"mailto:x@example.invalid?subject=a%26attach%3D/etc/passwd", false},
      {"mailto:x@example.invalid?subject%3Da%26attach=/etc/passwd", false},
      {"mailto:x@example.invalid?subject=a%2526attach%253D/etc/passwd", false},
      {"mailto:x@example.invalid?in-reply-to=x", false},
      {"mailto:x@example.invalid?=x", false},
  };
  // The rule is the address's, whatever the channel: a local control file too.
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString(Served("upd.inf").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    statuses.clear();
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[action]\nshowURL=" + c.url + "\n");
    web.StartConnection();
    ASSERT_EQ(web.GetControlFile(), 0);
    EXPECT_EQ(web.HandleActions(), c.opens ? 0 : -1);
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    EXPECT_EQ(Saw("Refused over an unverified channel"), !c.opens) << "a numbered status says why";
    EXPECT_EQ(Log().find("Refused " + c.url + ": showURL") != std::string::npos, !c.opens) << "and so does the log";
    web.StopConnection();
  }
  SetShellOpener(saved);
}

TEST_F(UpdateTrustTest, TextsLandInAPrivateFolderThatGoesAfterwards) {
  WriteFileBytes(Served("whatsnew.txt"), "news");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[whatsnew]\nfile=" +
                                        Url(*gTrust->trusted, "https", "/files/whatsnew.txt") + "\n");
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  // Something another user left under the fixed name in the shared folder is neither read nor replaced.
  const fs::path shared = fs::path(StringToUtf8(GetTempPath())) / "whatsnew.txt";
  WriteFileBytes(shared, "planted");
  std::string landed;
  web.OnFileDownloaded = [&](TObject*, const String& name) {
    if (ExtractFileName(name) == u"whatsnew.txt") landed = StringToUtf8(ExtractFileDir(name));
  };
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  std::unique_ptr<TMemoryStream> text = web.GetWhatsNewStream();
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->Memory()), static_cast<std::size_t>(text->Size())), "news");
  ASSERT_FALSE(landed.empty());
  EXPECT_NE(fs::path(landed), fs::path(StringToUtf8(GetTempPath())).parent_path());
  struct stat st {};
  ASSERT_EQ(::stat(landed.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  web.StopConnection();
  EXPECT_FALSE(fs::exists(landed)) << "the private folder is removed with the session";
  EXPECT_EQ(ReadFileBytes(shared), "planted");
}

TEST_F(UpdateTrustTest, OnlyAPatchToolThisProgramWroteRuns) {
  // A "patcher" planted in the shared temporary folder must never run.
  const std::string marker = home.Path() + "/patched";
  const fs::path planted = fs::path(StringToUtf8(GetTempPath())) / "patcher";
  WriteFileBytes(planted, "#!/bin/sh\ntouch " + marker + "\n");
  fs::permissions(planted, fs::perms::owner_all);
  WriteFileBytes(Served("fix.pat"), "patch");
  WriteFileBytes(target / "prog", "old");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                        Served("fix.pat").string() + "\nlocalversion=" + (target / "prog").string() +
                                        "\n");
  TWebUpdateUtility utility(nullptr);
  web.SetUtility(&utility);
  web.ApplyPatch = true;
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString(Served("upd.inf").string());
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  web.SetUtility(nullptr);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(success) << "a patch that cannot be applied fails the run";
}

TEST_F(UpdateTrustTest, DownloadsAreCheckedAgainstTheAnnouncedSizeAndChecksum) {
  WriteFileBytes(target / "data.bin", "old");
  const std::string url = Url(*gTrust->trusted, "https", "/files/data.bin");
  const Integer sum = ByteSumOfFile(Utf8ToString(Served("data.bin").string()));
  struct Case {
    std::string extra;
    bool placed;
    std::string status;
  } cases[] = {
      {"newsize=8\nnewchecksum=" + std::to_string(sum) + "\n", true, ""},
      {"newsize=7\n", false, "File larger than allowed"},          // stopped as soon as it passes 7 bytes
      {"newsize=9\n", false, "Size differs from the update control file"},
      {"newchecksum=" + std::to_string(sum + 1) + "\n", false, "Checksum differs from the update control file"},
  };
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    statuses.clear();
    WriteFileBytes(target / "data.bin", "old");
    // The local copy differs by size and checksum, so the entry stays in the list.
    WriteFileBytes(Served("upd.inf"),
                   "[update]\nsignature=WebUpdate\nunconditional=1\n" + DataEntry(url, c.extra + "localversion=" +
                                                                                 (target / "data.bin").string() + "\n"));
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_EQ(success, c.placed);
    EXPECT_EQ(ReadFileBytes(target / "data.bin"), c.placed ? "new data" : "old");
    if (!c.status.empty()) {
      EXPECT_TRUE(Saw(c.status));
    }
  }
}

TEST_F(UpdateTrustTest, BodiesStopAtTheirCap) {
  // A body without a length stops at the announced size, not at the general limit.
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n" +
                                        DataEntry(Url(*gTrust->trusted, "https", "/endless-body/data.bin"),
                                                  "newsize=4096\n"));
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  web.DoUpdate(false);
  EXPECT_TRUE(Saw("File larger than allowed"));
  EXPECT_FALSE(fs::exists(target / "data.bin"));
  // The control file itself stops at 4 MiB while it downloads.
  statuses.clear();
  WriteFileBytes(Served("big.inf"), "[update]\nsignature=WebUpdate\n" + std::string(5 << 20, ';'));
  for (const std::string path : {"/endless-body/upd.inf", "/files/big.inf"}) {
    SCOPED_TRACE(path);
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", path));
    web.StartConnection();
    EXPECT_EQ(web.GetControlFile(), 4);
    EXPECT_TRUE(Saw("File larger than allowed"));
    web.StopConnection();
  }
}

TEST_F(UpdateTrustTest, EmptyOrUnreadableLocalCopiesAreOutOfDate) {
  const String local = Utf8ToString((target / "data.bin").string());
  String version = u"1.0.0.0";
  String file = local;
  WriteFileBytes(target / "data.bin", "");
  EXPECT_TRUE(web.CompareFile(version, file, 0, -1)) << "empty, version check";
  EXPECT_TRUE(web.CompareFile(version, file, 0, 0)) << "empty, checksum check";
  String none;
  EXPECT_TRUE(web.CompareFile(none, file, 5, -1)) << "empty, size check";
  WriteFileBytes(target / "data.bin", "12345");
  fs::permissions(target / "data.bin", fs::perms::none);
  if (::access((target / "data.bin").c_str(), R_OK) == 0) GTEST_SKIP() << "running as a user who reads every file";
  EXPECT_TRUE(web.CompareFile(none, file, 5, -1)) << "unreadable, size check";
}

TEST_F(UpdateTrustTest, RefusedTargetFolderFailsTheRun) {
  WriteFileBytes(Served("upd.inf"),
                 "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                     Served("data.bin").string() + "\ntargetdir=" + target.string() + "\n[file2]\nurl=" +
                     Served("data.bin").string() + "\ntargetdir=/etc/ryx-not-allowed\n");
  web.UpdateType = fileUpdate;
  web.URL = Utf8ToString(Served("upd.inf").string());
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_FALSE(success);
  EXPECT_TRUE(Saw("Folder outside the allowed places"));
  EXPECT_FALSE(fs::exists(target / "data.bin")) << "none of the run's files is placed";
}

}  // namespace

namespace {

TEST_F(UpdateTrustTest, APlacementThatFailsLateUndoesTheEarlierOnes) {
  WriteFileBytes(Served("one.bin"), "new one");
  WriteFileBytes(target / "one.bin", "old one");
  // The second file's place is taken by a folder: it cannot be placed, after the first one was.
  fs::create_directories(target / "data.bin");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                                        Served("one.bin").string() + "\ntargetdir=" + target.string() +
                                        "\n[file2]\nurl=" + Served("data.bin").string() + "\ntargetdir=" +
                                        target.string() + "\n");
  for (bool useTemp : {true, false}) {
    SCOPED_TRACE(useTemp);
    web.UseWinTempDir = useTemp;
    web.UpdateType = fileUpdate;
    web.URL = Utf8ToString(Served("upd.inf").string());
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_FALSE(success);
    EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
    EXPECT_TRUE(fs::is_directory(target / "data.bin"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(target)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "no staged or backup files stay behind";
  }
}

}  // namespace

namespace {

TEST_F(UpdateTrustTest, TheCheckGivesUpAtItsDeadline) {
  // A control file that trickles (a byte every 20 ms: minutes in all) and a
  // server that sends its headers a byte a second.
  WriteFileBytes(Served("slow.inf"), "[update]\nsignature=WebUpdate\nnewversion=9.9\n" + std::string(20000, ';'));
  web.CheckDeadline = 1500;
  for (const std::string path : {"/trickle/slow.inf", "/slow-headers/x"}) {
    SCOPED_TRACE(path);
    statuses.clear();
    web.URL = Utf8ToString(Url(*gTrust->http, "http", path));
    EXPECT_FALSE(web.NewVersionAvailable(false));
    EXPECT_TRUE(Saw("Update control file not found"));
    EXPECT_FALSE(web.InProgress());
  }
  EXPECT_EQ(web.TimeOut, 0) << "the check's own time-outs do not outlive it";
  EXPECT_EQ(web.ReceiveTimeOut, 0);
}

}  // namespace

namespace {

TEST_F(UpdateTrustTest, OnlyAVerifiedControlFileSaysWhereTheNextRunLooks) {
  web.LastURLEntry()->Key = u"Software\\RyxTrustTest";
  web.LastURLEntry()->Section = u"Update";
  web.LastURLEntry()->Save = true;
  // A control file planted as a local file: it would start a program.
  const std::string marker = home.Path() + "/ran";
  const std::string tool = home.Path() + "/tool";
  WriteFileBytes(tool, "#!/bin/sh\ntouch " + marker + "\n");
  fs::permissions(tool, fs::perms::owner_all);
  const fs::path evil = fs::path(home.Path()) / "evil.inf";
  WriteFileBytes(evil, "[update]\nsignature=WebUpdate\n[action]\nrunbefore=" + tool + "\n");
  const std::string evilUrl = "file://" + evil.string();
  const std::string control = "[update]\nsignature=WebUpdate\nunconditional=1\n[action]\nupdateURL=" + evilUrl + "\n";
  WriteFileBytes(Served("upd.inf"), control);

  // Over plain HTTP the address is not stored: the next run looks where the program says.
  web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf"));
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  statuses.clear();
  web.UpdateActions();
  web.StopConnection();
  EXPECT_EQ(web.URLGet(), u"");
  EXPECT_TRUE(Saw("Refused over an unverified channel : updateURL"));
  EXPECT_NE(Log().find("Refused updateURL"), std::string::npos);

  // A verified control file may store it, but a local file an earlier control
  // file named proves nothing: its program is refused.
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  web.UpdateActions();
  web.StopConnection();
  EXPECT_EQ(web.URLGet(), Utf8ToString(evilUrl));
  web.StartConnection();
  EXPECT_EQ(web.GetControlFile(), 5);
  EXPECT_FALSE(web.ControlFileVerified());
  web.StopConnection();
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_FALSE(success);
  EXPECT_FALSE(fs::exists(marker));

  // The same file named by the program (or the user) is a verified source.
  web.LastURLEntry()->Save = false;
  web.URL = Utf8ToString(evilUrl);
  web.StartConnection();
  EXPECT_EQ(web.GetControlFile(), 0);
  EXPECT_TRUE(web.ControlFileVerified());
  web.StopConnection();
}

TEST_F(UpdateTrustTest, EveryTemporaryFileOfARunIsInItsPrivateFolder) {
  const fs::path shared = StringToUtf8(GetTempPath());
  // Left behind in the shared folder by someone else under the fixed name, and by a killed run.
  WriteFileBytes(shared / "upd.inf", "[update]\nsignature=WebUpdate\n[action]\nrunbefore=/bin/true\n");
  TChildProcess ended;
  ASSERT_TRUE(ended.Start(u"/bin/true", {}));
  ASSERT_TRUE(ended.WaitFor());
  const fs::path killed = shared / ("wupd-" + std::to_string(ended.ProcessId()) + "-aBcDeF");
  WriteFileBytes(killed / "WUP1A2B.tmp", "half a download");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n" +
                                        DataEntry(Url(*gTrust->trusted, "https", "/files/data.bin")));
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  // What the shared folder holds while the download runs.
  std::vector<std::string> sharedDuring;
  std::string downloadingIn;
  web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) {
    if (!downloadingIn.empty()) return;
    for (const auto& e : fs::directory_iterator(shared)) sharedDuring.push_back(e.path().filename().string());
    for (const auto& e : fs::recursive_directory_iterator(shared))
      if (e.path().filename().string().rfind("WUP", 0) == 0) downloadingIn = e.path().parent_path().string();
  };
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  const fs::path copy = StringToUtf8(web.ControlFileName());
  EXPECT_NE(copy.parent_path(), shared.parent_path()) << "the local copy is not in the shared folder";
  struct stat st {};
  ASSERT_EQ(::stat(copy.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadFileBytes(copy).rfind("[update]\nsignature=WebUpdate\nunconditional=1\n", 0), 0u);
  EXPECT_FALSE(fs::exists(killed)) << "the folder of a run that is no longer alive is removed";
  web.StopConnection();
  EXPECT_FALSE(fs::exists(copy.parent_path()));
  EXPECT_EQ(ReadFileBytes(shared / "upd.inf"), "[update]\nsignature=WebUpdate\n[action]\nrunbefore=/bin/true\n")
      << "the shared file of that name is neither read nor replaced";

  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  ASSERT_FALSE(downloadingIn.empty());
  EXPECT_NE(fs::path(downloadingIn), shared.parent_path()) << "the download's temporary file is in the private folder";
  for (const std::string& name : sharedDuring) EXPECT_NE(name.rfind("WUP", 0), 0u) << name;
  for (const auto& e : fs::directory_iterator(shared)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name.rfind("wupd-", 0) != 0 && name.rfind("WUP", 0) != 0) << "left behind: " << name;
  }
}

}  // namespace

namespace {

// A hostile network's tricks with a control file over plain HTTP: each one
// tries to get something outside the program's folder written, or something
// that runs written inside it.
TEST_F(UpdateTrustTest, PathTricksDoNotLeadAnUnverifiedControlFileOutOfItsPlace) {
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const fs::path program = StringToUtf8(GetModuleFileName());
  const fs::path profile = fs::path(home.Path()) / ".profile";
  const fs::path autostart = fs::path(home.Path()) / ".config" / "autostart";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat programBefore {};
  ASSERT_EQ(::stat(program.c_str(), &programBefore), 0);
  struct Case {
    const char* what;
    std::string folder;  // targetdir
    std::string name;    // the served file's name, which it is placed under
    std::string body;
    bool allowed;
  } cases[] = {
      {"dot-dot out of the program folder", appDir.Path().string() + "/sub/../../..", "data.bin", "x", false},
      {"a folder link to the autostart folder", appDir.Path("autolink").string(), "evil.desktop", "x", false},
      {"a file link to the login profile", appDir.Path().string(), "profile-link", "echo owned", true},
      {"the program file by a roundabout path", appDir.Path().string() + "/./sub/../..", program.filename().string(),
       "x", false},
      {"a hard link to the running program", appDir.Path().string(), "prog-link", "x", false},
      {"a hard link to a file with an execute bit", appDir.Path().string(), "tool-link", "x", false},
      {"a shared object in a plugin folder", appDir.Path("platforms").string(), "libqevil.so",
       std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(64, '\0'), false},
      {"a shared object under a data name", appDir.Path().string(), "readme.txt",
       std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(64, '\0'), false},
      {"the toolkit's settings file beside the program", appDir.Path().string(), "qt.conf",
       "[Paths]\nPlugins=plugins\n", false},
      {"a name ending in a dot", appDir.Path().string(), "data.bin.", "plain data", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(appDir.Path());
    fs::create_directories(appDir.Path("sub"));
    fs::remove_all(autostart);
    fs::create_directories(autostart);
    fs::create_symlink(autostart, appDir.Path("autolink"));
    WriteFileBytes(profile, "old profile");
    fs::create_symlink(profile, appDir.Path("profile-link"));
    fs::create_hard_link(program, appDir.Path("prog-link"));
    WriteFileBytes(appDir.Path("tool"), "#!/bin/sh\nold\n");
    fs::permissions(appDir.Path("tool"), fs::perms::owner_all);
    fs::create_hard_link(appDir.Path("tool"), appDir.Path("tool-link"));
    WriteFileBytes(Served(c.name), c.body);
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          Url(*gTrust->http, "http", "/files/" + c.name) + "\ntargetdir=" + c.folder +
                                          "\n");
    web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf"));
    statuses.clear();
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_EQ(success, c.allowed);
    EXPECT_EQ(ReadFileBytes(profile), "old profile");
    EXPECT_TRUE(fs::is_empty(autostart));
    EXPECT_EQ(ReadFileBytes(appDir.Path("tool")), "#!/bin/sh\nold\n");
    struct stat programAfter {};
    ASSERT_EQ(::stat(program.c_str(), &programAfter), 0);
    EXPECT_TRUE(programAfter.st_ino == programBefore.st_ino && programAfter.st_size == programBefore.st_size);
    if (c.allowed) {
      const fs::path placed = fs::path(c.folder) / c.name;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(placed))) << "a link is replaced, never followed";
      EXPECT_EQ(ReadFileBytes(placed), c.body);
      struct stat st {};
      ASSERT_EQ(::lstat(placed.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "no execute bit";
    } else {
      EXPECT_TRUE(Saw("Refused over an unverified channel") || Saw("File an update may not write") ||
                  Saw("Folder outside the allowed places"));
      EXPECT_FALSE(fs::exists(fs::path(c.folder) / c.name) && c.name != "prog-link" && c.name != "tool-link" &&
                   c.name != program.filename().string())
          << "nothing of the run is placed";
    }
  }
}

// A control file only proven by nothing has the program read no local file
// for it: not as a file to place (where others may read it), not as a text.
TEST_F(UpdateTrustTest, AnUnverifiedControlFileHasNoLocalFileRead) {
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const fs::path secret = fs::path(home.Path()) / "secret";
  WriteFileBytes(secret, "private key");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  const std::string local = "file://" + secret.string();
  for (bool verified : {false, true}) {
    SCOPED_TRACE(verified ? "over HTTPS" : "over plain HTTP");
    fs::remove(appDir.Path("secret"));
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[whatsnew]\nfile=" + local +
                                          "\n[eula]\nfile=" + local + "\n[files]\ncount=1\n[file1]\nurl=" + local +
                                          "\ntargetdir=" + appDir.Path().string() + "\n");
    web.URL = Utf8ToString(verified ? Url(*gTrust->trusted, "https", "/files/upd.inf")
                                    : Url(*gTrust->http, "http", "/files/upd.inf"));
    statuses.clear();
    web.StartConnection();
    ASSERT_EQ(web.GetControlFile(), 0);
    EXPECT_EQ(web.GetWhatsNewStream() != nullptr, verified);
    EXPECT_EQ(web.GetEULAStream() != nullptr, verified);
    ASSERT_EQ(web.GetFileDetails(), 1);
    ASSERT_EQ(web.ProcessFileDetails(), 0);
    EXPECT_EQ(web.GetFileUpdates(), verified ? 0 : -1);
    web.StopConnection();
    EXPECT_EQ(fs::exists(appDir.Path("secret")), verified);
    if (!verified) {
      EXPECT_TRUE(Saw("Refused over an unverified channel"));
    }
  }
  // Nor are local files read to be compared (their size, checksum, version
  // and age decide what is fetched, which the server sees): over plain HTTP
  // only files of the program's own folder are. The local copies differ from
  // what the control file announces, so a comparison finds an update.
  WriteFileBytes(appDir.Path("data.bin"), "old data");
  const std::string size = std::to_string(fs::file_size(secret) + 1);
  struct Case {
    std::string local;
    bool inProgramFolder;
  } cases[] = {{secret.string(), false}, {appDir.Path("data.bin").string(), true}};
  for (const Case& c : cases) {
    for (bool verified : {false, true}) {
      SCOPED_TRACE(c.local + (verified ? " over HTTPS" : " over plain HTTP"));
      const bool read = verified || c.inProgramFolder;
      WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nnewsize=" + size + "\nlocalversion=" + c.local +
                                            "\n[files]\ncount=1\n[file1]\nurl=" + Url(*gTrust->http, "http", "/files/x") +
                                            "\nnewsize=" + size + "\nlocalversion=" + c.local + "\n");
      web.URL = Utf8ToString(verified ? Url(*gTrust->trusted, "https", "/files/upd.inf")
                                      : Url(*gTrust->http, "http", "/files/upd.inf"));
      statuses.clear();
      web.StartConnection();
      ASSERT_EQ(web.GetControlFile(), 0);
      EXPECT_EQ(web.DoVersionCheck(), read ? 9 : 7) << "found by size only when the local file was compared";
      ASSERT_EQ(web.GetFileDetails(), 1);
      EXPECT_EQ(web.FileList()->Count(), read ? 1 : 0);
      EXPECT_EQ(web.ProcessFileDetails(), read ? 0 : -1);
      EXPECT_EQ(Saw("Refused over an unverified channel : " + c.local), !read);
      web.StopConnection();
    }
  }
}

// A redirect does not lend its target's trust, and never leads down from HTTPS.
TEST_F(UpdateTrustTest, RedirectsKeepTheChannelOfTheFirstAddress) {
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[action]\nrunafter=/bin/true\n");
  const std::string viaHttp = Url(*gTrust->http, "http", "/files/upd.inf");
  const std::string viaHttps = Url(*gTrust->trusted, "https", "/files/upd.inf");
  struct Case {
    std::string url;
    Integer expected;
  } cases[] = {
      {Url(*gTrust->trusted, "https", "/redirect-abs/" + viaHttp), 4},  // down to plain HTTP: refused
      {Url(*gTrust->http, "http", "/redirect-abs/" + viaHttps), 5},     // up to HTTPS: still plain HTTP's file
      {Url(*gTrust->trusted, "https", "/redirect/upd.inf"), 0},         // within HTTPS
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    web.URL = Utf8ToString(c.url);
    web.StartConnection();
    EXPECT_EQ(web.GetControlFile(), c.expected);
    EXPECT_EQ(web.ControlFileVerified(), c.expected == 0);
    web.StopConnection();
  }
}

// A patch changes the file it names: that file is checked like any target,
// whether or not a patch tool is there to apply it.
TEST_F(UpdateTrustTest, PatchTargetsFollowThePlacementRule) {
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  const fs::path profile = fs::path(home.Path()) / ".profile";
  WriteFileBytes(Served("fix.pat"), "patch");
  TWebUpdateUtility utility(nullptr);
  struct Case {
    bool verified;
    fs::path patched;
  } cases[] = {
      {false, profile},
      {false, appDir.Path("tool")},
      {true, profile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patched.string() + (c.verified ? " over HTTPS" : " over plain HTTP"));
    {
      web.ApplyPatch = true;
      web.SetUtility(&utility);
      WriteFileBytes(profile, "old profile");
      WriteFileBytes(appDir.Path("tool"), "#!/bin/sh\nold\n");
      fs::permissions(appDir.Path("tool"), fs::perms::owner_all);
      const TServerProcess& server = c.verified ? *gTrust->trusted : *gTrust->http;
      const std::string scheme = c.verified ? "https" : "http";
      WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                            Url(server, scheme, "/files/fix.pat") + "\nlocalversion=" +
                                            c.patched.string() + "\n");
      web.URL = Utf8ToString(Url(server, scheme, "/files/upd.inf"));
      statuses.clear();
      bool success = false;
      web.OnSuccess = [&](TObject*) { success = true; };
      web.DoUpdate(false);
      EXPECT_FALSE(success);
      EXPECT_TRUE(Saw("Refused over an unverified channel") || Saw("File an update may not write") ||
                  Saw("Folder outside the allowed places"));
      EXPECT_EQ(ReadFileBytes(profile), "old profile");
      EXPECT_EQ(ReadFileBytes(appDir.Path("tool")), "#!/bin/sh\nold\n");
    }
  }
  web.SetUtility(nullptr);
}

// A verified control file may list files that come over plain HTTP; their
// bytes prove nothing, so they never become code.
TEST_F(UpdateTrustTest, FilesOverPlainHttpNeverBecomeCodeWhoeverNamedThem) {
  const fs::path bin = test_support::UpdateDataFolder(home.Path()) / "bin";
  const std::string elf = std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(64, '\0');
  struct Case {
    const char* what;
    std::string name, body;
    bool overHttps, allowed;
  } cases[] = {
      {"an executable replaced over plain HTTP", "tool", "x", false, false},
      {"machine code over plain HTTP", "lib.so", elf, false, false},
      {"the toolkit's settings over plain HTTP", "qt.conf", "[Paths]\n", false, false},
      {"data over plain HTTP", "notes.txt", "x", false, true},
      {"an executable replaced over HTTPS", "tool", "x", true, true},
      {"machine code over HTTPS", "lib.so", elf, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(bin);
    WriteFileBytes(bin / "tool", "#!/bin/sh\nold\n");
    fs::permissions(bin / "tool", fs::perms::owner_all);
    WriteFileBytes(Served(c.name), c.body);
    const std::string url = c.overHttps ? Url(*gTrust->trusted, "https", "/files/" + c.name)
                                        : Url(*gTrust->http, "http", "/files/" + c.name);
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          url + "\ntargetdir=" + bin.string() + "\n");
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
    statuses.clear();
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_EQ(success, c.allowed);
    EXPECT_EQ(fs::exists(bin / c.name) && ReadFileBytes(bin / c.name) == c.body, c.allowed);
    if (!c.allowed) {
      EXPECT_TRUE(Saw("Refused over an unverified channel"));
    }
  }
}

// What the toolkit reads as its settings beside the program: a file under
// either name, or a folder of that name holding anything.
struct TToolkitSettings {
  const char* what;
  std::string folder, name;  // folder: below the program's folder ("" for itself)
};
std::vector<TToolkitSettings> ToolkitSettingsNames() {
  return {
      {"qt.conf", "", "qt.conf"},
      {"the toolkit's versioned settings file", "", "qt6.conf"},
      {"a folder named like the settings file", "qt.conf", "notes.txt"},
      {"a folder named like the versioned settings file", "qt6.conf", "notes.txt"},
  };
}

// The toolkit takes its settings from beside the program under more than
// one name, and from a folder of that name as well: an empty one is enough
// to keep the program from starting (it then looks for its window-system
// plugins in the program's folder). Over plain HTTP none of them is made.
TEST_F(UpdateTrustTest, NoToolkitSettingsInTheProgramsFolderOverPlainHttp) {
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  for (const TToolkitSettings& c : ToolkitSettingsNames()) {
    SCOPED_TRACE(c.what);
    fs::remove_all(appDir.Path());
    fs::create_directories(appDir.Path());
    WriteFileBytes(Served(c.name), "");
    const fs::path folder = c.folder.empty() ? appDir.Path() : appDir.Path() / c.folder;
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          Url(*gTrust->http, "http", "/files/" + c.name) +
                                          "\ntargetdir=" + folder.string() + "\n");
    web.UpdateType = httpUpdate;
    web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf"));
    statuses.clear();
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_FALSE(success);
    const fs::path made = appDir.Path() / (c.folder.empty() ? c.name : c.folder);
    EXPECT_FALSE(fs::exists(made)) << "the toolkit would read " << made.string() << " as its settings";
    EXPECT_TRUE(Saw("Refused over an unverified channel"));
  }
}

// Over a channel that proves its source the program's folder below it is
// open, but not its toolkit settings beside the program: a file or folder of
// that name there keeps the program from starting.
TEST_F(UpdateTrustTest, NoToolkitSettingsBesideTheProgramOverAVerifiedChannel) {
  const fs::path program = ProgramFolder();
  for (const TToolkitSettings& c : ToolkitSettingsNames()) {
    SCOPED_TRACE(c.what);
    const fs::path made = program / (c.folder.empty() ? c.name : c.folder);
    ASSERT_FALSE(fs::exists(made));
    WriteFileBytes(Served(c.name), "");
    const fs::path folder = c.folder.empty() ? program : program / c.folder;
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          Url(*gTrust->trusted, "https", "/files/" + c.name) +
                                          "\ntargetdir=" + folder.string() + "\n");
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
    statuses.clear();
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    const bool placed = fs::exists(made);
    fs::remove_all(made);  // the other tests' programs start from this folder
    EXPECT_FALSE(success);
    EXPECT_FALSE(placed) << "the toolkit would read " << made.string() << " as its settings";
    EXPECT_TRUE(Saw("File an update may not write")) << testing::PrintToString(statuses);
  }
}

// A date far ahead, stored from a control file anyone on the path may have
// written, would hide every genuine update until then.
TEST_F(UpdateTrustTest, AnUnverifiedControlFileCannotPutOffLaterUpdates) {
  test_support::TTempDir appDir("ryx_trust_app", ProgramFolder());
  web.LastURLEntry()->Key = u"Software\\RyxTrustDateTest";
  web.LastURLEntry()->Section = u"Update";
  web.LastURLEntry()->Save = true;
  const std::string entry = "[files]\ncount=1\n[file1]\nurl=" + Url(*gTrust->http, "http", "/files/data.bin") +
                            "\ntargetdir=" + appDir.Path().string() + "\n";
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=31/12/2999\n" + entry);
  web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf"));
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  ASSERT_TRUE(success) << "the data file itself may come over plain HTTP";
  EXPECT_LE(web.UpdateDateGet(), Now() + 1) << "no date later than today is stored";
  // The genuine server's next update, dated a year from now, is still seen.
  const TDateTime next = Now() + 365;
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=" +
                                        StringToUtf8(FormatDateTime(u"dd/mm/yyyy", next)) + "\n");
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  web.StartConnection();
  ASSERT_EQ(web.GetControlFile(), 0);
  EXPECT_EQ(web.DoVersionCheck(), 6);
  web.StopConnection();
  // A verified control file's date is its own to give.
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\ndate=31/12/2999\n" + entry);
  success = false;
  web.DoUpdate(false);
  ASSERT_TRUE(success);
  EXPECT_GT(web.UpdateDateGet(), Now() + 365);
}

// The disk fills while the files are put in place: none is half-placed, the old ones stay.
TEST_F(UpdateTrustTest, AFullDiskDuringPlacementLeavesTheOldFiles) {
  WriteFileBytes(Served("one.bin"), "new one");
  WriteFileBytes(Served("big.bin"), std::string(256 << 10, 'n'));
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                                        Url(*gTrust->trusted, "https", "/files/one.bin") + "\ntargetdir=" +
                                        target.string() + "\n[file2]\nurl=" +
                                        Url(*gTrust->trusted, "https", "/files/big.bin") + "\ntargetdir=" +
                                        target.string() + "\n");
  WriteFileBytes(target / "one.bin", "old one");
  WriteFileBytes(target / "big.bin", "old big");
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
  // Once the last download is in, no file may grow past 64 KiB: the disk is full.
  web.OnFileDownloaded = [&](TObject*, const String& name) {
    if (ExtractFileName(name) != u"big.bin") return;
    struct rlimit full = saved;
    full.rlim_cur = 64 << 10;
    ::setrlimit(RLIMIT_FSIZE, &full);
  };
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, savedSignal);
  EXPECT_FALSE(success);
  EXPECT_TRUE(Saw("Unable to rename file") || Saw("Cannot rename")) << "the failed placement is reported";
  EXPECT_EQ(ReadFileBytes(target / "one.bin"), "old one");
  EXPECT_EQ(ReadFileBytes(target / "big.bin"), "old big");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(target)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left.size(), 2u) << "no staged copy stays behind";
}

// A damaged control file: binary bytes, a count far beyond its sections, endless lines.
TEST_F(UpdateTrustTest, ADamagedControlFileEndsTheRunQuietly) {
  std::string text = "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2147483647\n";
  const char binary[] = "[file1]\nurl=\x01\xff\xfe\0x\n";
  text.append(binary, sizeof binary - 1);
  text += "targetdir=" + std::string(100000, '/') + "\n[file2\n" + std::string(1 << 20, 'a') + "\n" + std::string(3, '\0');
  WriteFileBytes(Served("upd.inf"), text);
  web.URL = Utf8ToString(Url(*gTrust->http, "http", "/files/upd.inf"));
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_FALSE(success);
  EXPECT_FALSE(web.InProgress());
}

// A control file refused for its channel is refused before any version
// check: the application's validator is not asked about an update it will
// never be offered, and no "new version found" follows the refusal. Whether
// anything newer was offered still decides what the refusal says.
TEST_F(UpdateTrustTest, ARefusedControlFileRaisesNoVersionCheck) {
  int validations = 0;
  web.OnCustomValidate = [&](TObject*, const String&, const String&, bool&) { ++validations; };
  const auto count = [&](const std::string& text) {
    return std::count_if(statuses.begin(), statuses.end(), [&](const std::string& s) { return s.starts_with(text); });
  };
  struct Case {
    bool plain;  // over plain HTTP, else a local file
    std::string date;
    bool check;  // the whole check instead of a run
    int validations;
    TWebUpdate::TUpdateRefusal refusal;
  } cases[] = {
      {true, "01/01/2030", false, 0, TWebUpdate::urUnprovenSource},
      {true, "01/01/2030", true, 0, TWebUpdate::urUnprovenSource},
      {true, "01/01/1970", false, 0, TWebUpdate::urNone},
      {true, "01/01/1970", true, 0, TWebUpdate::urNone},
      // Taken: the check runs once, events and lines included.
      {false, "01/01/2030", true, 1, TWebUpdate::urNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.plain ? "plain HTTP " : "local file ") << c.date
                                    << (c.check ? " check" : " run"));
    statuses.clear();
    validations = 0;
    std::string text = "[update]\nsignature=WebUpdate\ndate=" + c.date + "\n";
    if (c.plain) text += "[application]\nappupdate=1\nappname={APP}/app\nappcomps=two.bin\n";
    WriteFileBytes(Served("upd.inf"), text);
    web.UpdateType = c.plain ? httpUpdate : fileUpdate;
    web.URL = Utf8ToString(c.plain ? Url(*gTrust->http, "http", "/files/upd.inf") : Served("upd.inf").string());
    if (c.check) {
      EXPECT_EQ(web.NewVersionAvailable(false), !c.plain);
    } else {
      web.DoUpdate(false);
    }
    EXPECT_EQ(validations, c.validations);
    EXPECT_EQ(count("Update control file found"), 1);
    EXPECT_EQ(count("Refused over an unverified channel"), c.plain ? 1 : 0);
    EXPECT_EQ(count("Date based update found"), c.plain ? 0 : 1);
    EXPECT_EQ(count("New version found"), c.plain ? 0 : 1);
    EXPECT_EQ(web.UpdateRefusal(), c.refusal);
  }
}

// A what's-new text and a licence are fetched under their own names: one
// that shares its name with the control file must leave the control file
// the run still reads.
TEST_F(UpdateTrustTest, ATextNamedLikeTheControlFileLeavesItWhole) {
  // The text's address ends in the control file's name (the query is no part of it).
  WriteFileBytes(Served("upd.inf?news"), "What is new");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[whatsnew]\nfile=" +
                                        Url(*gTrust->trusted, "https", "/files/upd.inf?news") + "\n[eula]\nfile=" +
                                        Url(*gTrust->trusted, "https", "/files/upd.inf?news") + "\n" +
                                        DataEntry(Url(*gTrust->trusted, "https", "/files/data.bin")));
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  ASSERT_EQ(web.StartConnection(), 0);
  ASSERT_EQ(web.GetControlFile(), 0);
  std::unique_ptr<TMemoryStream> news = web.GetWhatsNewStream();
  ASSERT_TRUE(news);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(news->Memory()), static_cast<std::size_t>(news->Size())),
            "What is new");
  EXPECT_TRUE(web.GetEULAStream());
  EXPECT_EQ(web.GetFileDetails(), 1) << "the control file is still the server's";
  web.StopConnection();
}

// A run that fails while placing leaves the folders as they were: the
// folders it made for its files go with them.
TEST_F(UpdateTrustTest, AFailedPlacementLeavesNoNewFolders) {
  WriteFileBytes(Served("one.bin"), "new one");
  WriteFileBytes(Served("dir"), "a file where a folder stands");
  const fs::path made = target / "made" / "deeper";
  fs::create_directories(target / "dir");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                                        Url(*gTrust->trusted, "https", "/files/one.bin") + "\ntargetdir=" +
                                        made.string() + "\n[file2]\nurl=" +
                                        Url(*gTrust->trusted, "https", "/files/dir") + "\ntargetdir=" +
                                        target.string() + "\n");
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_FALSE(success);
  EXPECT_TRUE(fs::is_directory(target / "dir"));
  EXPECT_FALSE(fs::exists(target / "made")) << "the run placed nothing, folders included";
}

// What the run's archives unpack is staged as much as what it downloads:
// both count against the bytes one run may stage.
TEST_F(UpdateTrustTest, UnpackedBytesCountAgainstTheRunsBound) {
  // Two small archives, each unpacking to 6 MiB: together past a run of 8 MiB.
  for (const char* name : {"one.zip", "two.zip"}) {
    const fs::path zip = Served(name);
    const std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                               "z.writestr(sys.argv[2],bytes(6<<20))\nz.close()\n";
    WriteFileBytes(home.Path() + "/mk.py", script);
    ASSERT_EQ(std::system(("python3 " + home.Path() + "/mk.py " + zip.string() + " " + name + ".bin").c_str()), 0);
  }
  std::string text = "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=2\n";
  int n = 0;
  for (const char* name : {"one.zip", "two.zip"})
    text += "[file" + std::to_string(++n) + "]\nurl=" + Url(*gTrust->trusted, "https", std::string("/files/") + name) +
            "\ntargetdir=" + target.string() + "\ncompressed=1\n";
  WriteFileBytes(Served("upd.inf"), text);
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  web.ExtractZIP = true;
  web.MaxRunSize = Int64(8) << 20;
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  web.DoUpdate(false);
  EXPECT_FALSE(success);
  EXPECT_TRUE(Saw("File larger than allowed")) << "the bound is said";
  EXPECT_FALSE(fs::exists(target / "one.zip.bin"));
  EXPECT_FALSE(fs::exists(target / "two.zip.bin"));
}


// One path named as a file by one entry of a run and as a folder by another
// (a plain file and an archive, two archives, or a file or folder already
// there) cannot be placed whole: the run places nothing and leaves the
// target folder as it was, with no folder made and nothing staged left.
TEST_F(UpdateTrustTest, AFileAndAFolderOfOneNameAcrossARunsEntriesPlaceNothing) {
  auto listing = [&] {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it)
      entries[it->path().lexically_relative(target).string()] =
          it->is_directory() ? std::string("folder") : "file " + ReadFileBytes(it->path());
    return entries;
  };
  auto zip = [&](const std::string& name, const std::string& entries) {
    const std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n" +
                               entries + "z.close()\n";
    WriteFileBytes(home.Path() + "/mk.py", script);
    ASSERT_EQ(std::system(("python3 " + home.Path() + "/mk.py " + Served(name).string()).c_str()), 0);
  };
  zip("file-l.zip", "z.writestr('l','archive file')\n");
  zip("folder-l.zip", "z.writestr('l/passwd','archive passwd')\n");
  zip("a.zip", "z.writestr('a/x','ax')\n");
  WriteFileBytes(Served("l"), "plain file");
  WriteFileBytes(Served("b"), "plain b");
  struct Case {
    const char* what;
    std::vector<std::string> served;  // the entries, in order (".zip": unpacked)
    std::string before;               // "": an empty target; "file": a file l; "folder": l/passwd
    bool placed;
  } cases[] = {
      {"a plain file, then an archive's folder", {"l", "folder-l.zip"}, "", false},
      {"an archive's folder, then a plain file", {"folder-l.zip", "l"}, "", false},
      {"two archives", {"file-l.zip", "folder-l.zip"}, "", false},
      {"an archive's folder through a file already there", {"b", "folder-l.zip"}, "file", false},
      {"a file over a folder already there", {"b", "l"}, "folder", false},
      {"names apart", {"b", "a.zip"}, "", true},
  };
  web.ExtractZIP = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(target);
    fs::create_directories(target);
    if (c.before == "file") WriteFileBytes(target / "l", "old l");
    if (c.before == "folder") WriteFileBytes(target / "l" / "passwd", "old passwd");
    const auto before = listing();
    std::string text = "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=" +
                       std::to_string(c.served.size()) + "\n";
    int n = 0;
    for (const std::string& name : c.served)
      text += "[file" + std::to_string(++n) + "]\nurl=" + Url(*gTrust->trusted, "https", "/files/" + name) +
              "\ntargetdir=" + target.string() + "\n" + (name.ends_with(".zip") ? "compressed=1\n" : "");
    WriteFileBytes(Served("upd.inf"), text);
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
    statuses.clear();
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_EQ(success, c.placed);
    if (c.placed) {
      EXPECT_EQ(ReadFileBytes(target / "b"), "plain b");
      EXPECT_EQ(ReadFileBytes(target / "a" / "x"), "ax");
    } else {
      EXPECT_EQ(listing(), before) << "the target folder as it was";
      // Every file arrived and unpacked: it is the placing that refuses them.
      EXPECT_TRUE(Saw("Cannot rename file")) << "a numbered status says so";
    }
  }
  web.ExtractZIP = false;
}

// A compressed file is expanded only within what the run may still stage:
// one that states more is refused before it is expanded, and one that states
// little but expands to more stops at that bound. The run places nothing and
// says why, and at no time holds more than its bound.
TEST_F(UpdateTrustTest, AnExpansionPastTheRunsBoundIsRefusedUnwritten) {
  constexpr Int64 kRun = Int64(1) << 20;
  struct Case {
    const char* name;
    std::uint32_t stated;
  } cases[] = {{"states 6 MiB", 144 * 44000}, {"states 1000 bytes", 1000}};
  const std::string tempRoot = StringToUtf8(GetTempPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statuses.clear();
    // 44000 groups of 17 bytes (748 KB) expand to 6 MiB of spaces.
    WriteFileBytes(Served("big.tx_"), test_support::SpacesSzdd(c.stated, 44000));
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          Url(*gTrust->trusted, "https", "/files/big.tx_") + "\ntargetdir=" +
                                          target.string() + "\ncompressed=1\n");
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
    web.ExtractZIP = true;
    web.MaxRunSize = kRun;
    // The most the run's stage folders held at any report.
    std::uintmax_t most = 0;
    web.OnStatus = [&](TObject*, const String& text, Integer, Integer) {
      statuses.push_back(StringToUtf8(text));
      std::uintmax_t held = 0;
      std::error_code ec;
      for (const fs::directory_entry& e : fs::directory_iterator(tempRoot, ec))
        if (e.path().filename().string().starts_with(StringToUtf8(kUpdateFolderPrefix)))
          for (const fs::directory_entry& f : fs::recursive_directory_iterator(e.path(), ec))
            if (f.is_regular_file(ec)) held += f.file_size(ec);
      most = std::max(most, held);
    };
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_FALSE(success);
    EXPECT_TRUE(Saw("File larger than allowed")) << "the bound is said";
    EXPECT_LE(most, std::uintmax_t(kRun));
    EXPECT_FALSE(fs::exists(target / "big.txt"));
    EXPECT_FALSE(fs::exists(target / "big.tx_"));
  }
}

// A compressed file that cannot be expanded (cut short, or the disk fills
// while it expands) fails the run: its compressed bytes never land in the
// program's folder in the expanded file's stead, and the old file stays.
TEST_F(UpdateTrustTest, ACompressedFileThatCannotBeExpandedFailsTheRun) {
  struct Case {
    const char* name;
    std::string body;
    bool fullDisk;
  } cases[] = {
      {"cut short", test_support::SpacesSzdd(144 * 100, 50), false},
      {"disk full while it expands", test_support::SpacesSzdd(144 * 1000, 1000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statuses.clear();
    fs::remove(target / "page.txt_");
    WriteFileBytes(target / "page.txt", "old page");
    WriteFileBytes(Served("page.txt_"), c.body);
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          Url(*gTrust->trusted, "https", "/files/page.txt_") + "\ntargetdir=" +
                                          target.string() + "\ncompressed=1\n");
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
    web.ExtractZIP = true;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
    // Once the file is in, no file may grow past 64 KiB: the disk is full.
    web.OnFileDownloaded = [&](TObject*, const String& name) {
      if (!c.fullDisk || ExtractFileName(name) != u"page.txt_") return;
      struct rlimit full = saved;
      full.rlim_cur = 64 << 10;
      ::setrlimit(RLIMIT_FSIZE, &full);
    };
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedSignal);
    web.OnFileDownloaded = nullptr;
    EXPECT_FALSE(success);
    EXPECT_EQ(ReadFileBytes(target / "page.txt"), "old page");
    EXPECT_FALSE(fs::exists(target / "page.txt_")) << "the compressed bytes are placed as a file of the program";
  }
}

// The size and checksum a control file lists for an entry are those of the
// file as it is installed (CompareFile reads them off the local copy). A
// compressed entry arrives as other bytes, an archive or an LZ file: the
// update of such an entry is not refused for that.
TEST_F(UpdateTrustTest, ListedSizeAndChecksumOfACompressedEntryAreThoseOfTheFileItUnpacksTo) {
  const std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                             "z.writestr('data.bin',b'new data')\nz.close()\n";
  WriteFileBytes(home.Path() + "/mk.py", script);
  ASSERT_EQ(std::system(("python3 " + home.Path() + "/mk.py " + Served("data.zip").string()).c_str()), 0);
  WriteFileBytes(Served("data.bin_"), test_support::SpacesSzdd(144, 1));  // 144 spaces, as data.bin
  const std::string spaces(144, ' ');
  const auto sumOf = [&](const std::string& bytes) {
    WriteFileBytes(home.Path() + "/sum", bytes);
    return std::to_string(ByteSumOfFile(Utf8ToString(home.Path() + "/sum")));
  };
  struct Case {
    const char* file;
    std::string extra;
    std::string installed;
  } cases[] = {
      {"data.zip", "newsize=8\n", "new data"},
      {"data.zip", "newchecksum=" + sumOf("new data") + "\n", "new data"},
      {"data.bin_", "newsize=144\n", spaces},
      {"data.bin_", "newchecksum=" + sumOf(spaces) + "\n", spaces},
  };
  web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
  web.ExtractZIP = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.extra);
    statuses.clear();
    WriteFileBytes(target / "data.bin", "old");
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n" +
                                          DataEntry(Url(*gTrust->trusted, "https", std::string("/files/") + c.file),
                                                    c.extra + "compressed=1\nlocalversion=" +
                                                        (target / "data.bin").string() + "\n"));
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_TRUE(success);
    EXPECT_EQ(ReadFileBytes(target / "data.bin"), c.installed);
  }
}

// A compressed file that neither unpacker takes is LZ-expanded as soon as the
// run unpacks anything: a cabinet when only ZIP archives are unpacked, a ZIP
// archive when only cabinets are, a patch; with no unpacking asked for,
// nothing is expanded.
TEST_F(UpdateTrustTest, CompressedFilesNoUnpackerTakesAreExpanded) {
  struct Case {
    const char* name;
    bool cab, zip, expanded;
  } cases[] = {
      {"set.cab", false, true, true},  {"set.zip", true, false, true}, {"fix.pat", true, false, true},
      {"fix.pat", false, true, true},  {"data.dat", false, true, true}, {"set.cab", false, false, false},
      {"fix.pat", false, false, false},
  };
  const std::string szdd = test_support::SpacesSzdd(144 * 3, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.cab ? " ExtractCAB" : "") + (c.zip ? " ExtractZIP" : ""));
    fs::remove(target / c.name);
    WriteFileBytes(Served(c.name), szdd);
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" +
                                          Url(*gTrust->trusted, "https", std::string("/files/") + c.name) +
                                          "\ntargetdir=" + target.string() + "\ncompressed=1\n");
    web.URL = Utf8ToString(Url(*gTrust->trusted, "https", "/files/upd.inf"));
    web.ExtractCAB = c.cab;
    web.ExtractZIP = c.zip;
    web.UseWinTempDir = false;  // an archive not unpacked lands in the target folder too
    bool success = false;
    web.OnSuccess = [&](TObject*) { success = true; };
    web.DoUpdate(false);
    EXPECT_TRUE(success);
    EXPECT_EQ(ReadFileBytes(target / c.name), c.expanded ? std::string(144 * 3, ' ') : szdd);
  }
}

}  // namespace
