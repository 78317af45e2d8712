// The SFTP transport against a real OpenSSH server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/GuiTestApp.h"
#include "platform/testing/Pump.h"
#include "platform/rtl/FileNames.h"
#include "platform/testing/TempHome.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Module.h"
#include "tests/support/SshServer.h"
#include "tests/support/TestUtil.h"
#include "webupdate/SftpSession.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;

const std::string kSftpPayload = [] {
  std::string s;
  for (int i = 0; i < 50000; ++i) s.push_back(static_cast<char>((i * 7) & 0xFF));
  return s;
}();

struct TSftpFixture {
  test_support::TTempDir files{"ryx_sftp_files"};
  std::unique_ptr<test_support::TSshServer> server;
  TSftpFixture() {
    test_support::WriteFileBytes(files.Path("f.bin"), kSftpPayload);
    server = std::make_unique<test_support::TSshServer>("ryxsftp", "s3cret");
  }
};
TSftpFixture* gSftp = nullptr;

class SftpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gSftp = new TSftpFixture(); }
  static void TearDownTestSuite() {
    delete gSftp;
    gSftp = nullptr;
  }
  void SetUp() override {
    if (gSftp->server->Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << gSftp->server->Failure();
    web.UpdateType = sftpUpdate;
    web.Host = u"127.0.0.1";
    web.Port = gSftp->server->Port();
    web.UserID = u"ryxsftp";
    web.Password = u"s3cret";
    web.FTPDirectory = Utf8ToString(gSftp->files.Path().string());
    web.KnownHostsFile = Utf8ToString(home.Path() + "/known_hosts");
    test_support::WriteFileBytes(home.Path() + "/known_hosts", gSftp->server->KnownHostsLine() + "\n");
    web.OnStatus = [this](TObject*, const String& text, Integer code, Integer err) {
      statuses.push_back(StringToUtf8(text) + " (" + std::to_string(code) + "," + std::to_string(err) + ")");
    };
    fs::create_directories(home.Path() + "/dl");
    target = Utf8ToString(home.Path() + "/dl/");
  }
  void TearDown() override { web.StopConnection(); }
  Integer Connect() {
    web.StartConnection();
    return web.FTPConnect();
  }
  bool Saw(const std::string& text) const {
    for (const std::string& s : statuses)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  bool TempFilesLeft() const {
    // Downloads land in the run's private folder below the temporary one.
    for (const auto& e : fs::recursive_directory_iterator(home.Path() + "/tmp"))
      if (e.path().filename().string().rfind("WUP", 0) == 0) return true;
    return false;
  }
  std::string Downloaded(const std::string& name) const {
    return test_support::ReadFileBytes(home.Path() + "/dl/" + name);
  }

  TTempHome home;
  TWebUpdate web{nullptr};
  String target;
  std::vector<std::string> statuses;
};

TEST_F(SftpTest, DownloadsWholeFileAndReportsAMissingOne) {
  ASSERT_EQ(Connect(), 0);
  EXPECT_TRUE(Saw("(3,0)"));
  Int64 last = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64 size) {
    EXPECT_EQ(size, static_cast<Int64>(kSftpPayload.size()));
    last = pos;
  };
  EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/f.bin", target, false));
  EXPECT_EQ(Downloaded("f.bin"), kSftpPayload);
  EXPECT_EQ(last, static_cast<Int64>(kSftpPayload.size()));

  statuses.clear();
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/none.bin", target, false));
  EXPECT_TRUE(Saw("File not found : none.bin (2,1)"));
  EXPECT_FALSE(fs::exists(home.Path() + "/dl/none.bin"));
  EXPECT_FALSE(TempFilesLeft());
}

// Path names go to the server in the component's code page: the same
// name is a different file under its CP1250 bytes and under its UTF-8
// bytes. A name the code page cannot hold (the server has a file named as
// a silent "?" replacement would name it) or a code page unknown here
// fails that file and fetches nothing.
TEST_F(SftpTest, PathNamesGoToTheServerInTheCodePage) {
  const std::string utf8Name = "\xC5\xBElu\xC5\xA5.bin";  // "zlut" with caron letters
  test_support::WriteFileBytes(gSftp->files.Path("\x9Elu\x9D.bin"), "in CP1250");
  test_support::WriteFileBytes(gSftp->files.Path(utf8Name), "in UTF-8");
  test_support::WriteFileBytes(gSftp->files.Path("?.bin"), "replaced");
  struct TCase {
    Word CodePage;
    std::string Name;      // as the program has it (UTF-8)
    const char* Expected;  // nullptr: refused
    const char* Refusal;   // the status that says so
  } cases[] = {
      {1250, utf8Name, "in CP1250", nullptr},
      {65001, utf8Name, "in UTF-8", nullptr},
      {0, utf8Name, "in UTF-8", nullptr},
      // A CJK letter has no place in CP1250: the file is not found.
      {1250, "\xE6\x97\xA5.bin", nullptr, "File not found : \xE6\x97\xA5.bin (2,1)"},
      // No such code page: not even the folder's name can be sent.
      {4242, utf8Name, nullptr, "Cannot change FTP directory to : "},
  };
  ASSERT_EQ(Connect(), 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.CodePage) + " " + c.Name);
    std::error_code ec;
    fs::remove(home.Path() + "/dl/" + c.Name, ec);
    statuses.clear();
    web.CodePage = c.CodePage;
    const bool ok = web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/" + Utf8ToString(c.Name), target, false);
    EXPECT_EQ(ok, c.Expected != nullptr);
    if (c.Expected) {
      EXPECT_EQ(Downloaded(c.Name), c.Expected);
    } else {
      EXPECT_FALSE(fs::exists(home.Path() + "/dl/" + c.Name));
      EXPECT_FALSE(fs::exists(home.Path() + "/dl/?.bin"));
      EXPECT_TRUE(Saw(c.Refusal)) << testing::PrintToString(statuses);
    }
  }
  EXPECT_FALSE(TempFilesLeft());
}

// Code pages the C library's converters know under names of their own
// (ISO, KOI8, EUC, GB18030, ISO-2022) are code pages all the same: a name
// goes to the server in their bytes, and an ASCII name (the folder's too)
// goes as it is. A letter one of them cannot hold still fails its file.
TEST_F(SftpTest, PathNamesGoToTheServerInCodePagesOfEveryFamily) {
  struct TCase {
    Word CodePage;
    std::string Name;        // as the program has it (UTF-8)
    std::string ServerName;  // the bytes the server keeps; empty: refused
  } cases[] = {
      {20127, "plain.bin", "plain.bin"},
      {28591, "caf\xC3\xA9.bin", "caf\xE9.bin"},
      {28592, "\xC5\xBElu\xC5\xA5.bin", "\xBElu\xBB.bin"},
      {20866, "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.bin", "\xC6\xC1\xCA\xCC.bin"},
      {932, "\xE6\x97\xA5.bin", "\x93\xFA.bin"},
      {54936, "\xE6\x97\xA5" "a.bin", "\xC8\xD5" "a.bin"},
      {50220, "\xE6\x97\xA5" "b.bin", "\x1B$BF|\x1B(Bb.bin"},
      // A CJK letter has no place in ISO 8859-2.
      {28592, "\xE6\x97\xA5" "c.bin", ""},
  };
  for (const TCase& c : cases)
    if (!c.ServerName.empty()) test_support::WriteFileBytes(gSftp->files.Path(c.ServerName), "kept as " + c.ServerName);
  ASSERT_EQ(Connect(), 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.CodePage) + " " + c.Name);
    statuses.clear();
    web.CodePage = c.CodePage;
    const bool ok = web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/" + Utf8ToString(c.Name), target, false);
    EXPECT_EQ(ok, !c.ServerName.empty()) << testing::PrintToString(statuses);
    if (!c.ServerName.empty()) {
      EXPECT_EQ(Downloaded(c.Name), "kept as " + c.ServerName);
    } else {
      EXPECT_FALSE(fs::exists(home.Path() + "/dl/" + c.Name));
      EXPECT_TRUE(Saw("File not found : ")) << testing::PrintToString(statuses);
    }
  }
  EXPECT_FALSE(TempFilesLeft());
}

// Twenty sessions, each connecting, fetching a file (or missing one, or
// refused its login) and closing: no descriptor, socket or private folder
// of one round is left for the next.
TEST_F(SftpTest, TwentySessionsLeaveNothingBehind) {
  const auto descriptors = [] {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  };
  struct TCase {
    const char* Name;
    const char16_t* Password;
    const char16_t* Url;
    bool Delivered;
  } cases[] = {
      {"found", u"s3cret", u"sftp://127.0.0.1/f.bin", true},
      {"missing", u"s3cret", u"sftp://127.0.0.1/none.bin", false},
      {"refused login", u"wrong", u"sftp://127.0.0.1/f.bin", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    web.Password = c.Password;
    const bool login = String(c.Password) == u"s3cret";
    int warm = -1;
    for (int round = 1; round <= 20; ++round) {
      ASSERT_EQ(Connect(), login ? 0 : -1) << round;
      if (login) {
        EXPECT_EQ(web.URLGetFile(web.HintConnect(), c.Url, target, false), c.Delivered) << round;
      }
      web.StopConnection();
      if (round == 1) warm = descriptors();
    }
    EXPECT_EQ(descriptors(), warm) << "descriptors grew over twenty sessions";
    EXPECT_FALSE(TempFilesLeft());
    int folders = 0;
    for (const auto& e : fs::directory_iterator(home.Path() + "/tmp")) folders += e.is_directory();
    EXPECT_EQ(folders, 0) << "a session's private folder stayed";
  }
}

TEST_F(SftpTest, WrongPasswordIsAFailedConnection) {
  web.Password = u"wrong";
  EXPECT_EQ(Connect(), -1);
  EXPECT_TRUE(Saw("Cannot connect to SFTP host"));
  for (const std::string& s : statuses) EXPECT_EQ(s.find("wrong"), std::string::npos) << "no password in a status";
}

// A refused login says why, in the server's words, before the connection
// is reported as failed: a wrong password reads otherwise than a server
// that offers no password login at all.
TEST_F(SftpTest, ARefusedLoginReportsTheServersReason) {
  web.Password = u"wrong";
  EXPECT_EQ(Connect(), -1);
  std::vector<std::string> reasons;
  for (const std::string& s : statuses)
    if (s.find("(3,5)") != std::string::npos && s.find("Cannot start SSH session") == std::string::npos)
      reasons.push_back(s);
  ASSERT_FALSE(reasons.empty()) << "only \"Cannot start SSH session\" was reported";
  // The session's own words for the refusal, not some other failure.
  EXPECT_NE(reasons.front().find("uthentication"), std::string::npos) << reasons.front();
  const auto reason = std::find(statuses.begin(), statuses.end(), reasons.front());
  const auto failed = std::find_if(statuses.begin(), statuses.end(), [](const std::string& s) {
    return s.find("Cannot start SSH session (3,5)") != std::string::npos;
  });
  ASSERT_NE(failed, statuses.end());
  EXPECT_LT(reason, failed) << "the reason comes before the failure";
}

TEST_F(SftpTest, UnknownHostKeyIsRefusedUnlessAccepted) {
  test_support::WriteFileBytes(home.Path() + "/known_hosts", "");
  EXPECT_EQ(Connect(), -1);
  EXPECT_TRUE(Saw("Cannot connect to SFTP host"));
  web.StopConnection();

  web.AcceptNewHostKey = true;
  ASSERT_EQ(Connect(), 0);
  web.StopConnection();
  // Now known: accepted without being told.
  web.AcceptNewHostKey = false;
  EXPECT_EQ(Connect(), 0);
  web.StopConnection();

  // A different key for the same host is refused whatever the setting.
  test_support::WriteFileBytes(home.Path() + "/known_hosts",
        "[127.0.0.1]:" + std::to_string(gSftp->server->Port()) +
            " ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIIvJ1kV9Hs5Vb2m0cC2vVPz8u8ZrPpDqGg9G7m2P3a0c\n");
  web.AcceptNewHostKey = true;
  EXPECT_EQ(Connect(), -1);
}

TEST_F(SftpTest, CancelMidReadStopsAndLeavesNothing) {
  test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
  ASSERT_EQ(Connect(), 0);
  int blocks = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) {
    if (++blocks == 2) web.Cancel();
  };
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/f.bin", target, false));
  EXPECT_EQ(blocks, 2) << "no block is read after the cancel";
  EXPECT_TRUE(web.Cancelled());
  EXPECT_EQ(Downloaded("f.bin"), "old");
  EXPECT_FALSE(TempFilesLeft());
}

// A server whose answers wait while a hold file exists (its SFTP server's
// output goes through a relay): each call of a transfer then waits for the
// server. The wait keeps the window answering (the message that removes the
// hold is delivered during the wait itself, or the call times out), and a
// stop asked for during a read ends it at once.
TEST_F(SftpTest, TransferCallsKeepTheWindowAnsweringWhileTheServerWaits) {
  EnsureGuiApplication();
  test_support::TTempDir dir{"ryx_sftp_hold"};
  const std::string hold = dir.Path("hold").string();
  const std::string relay = dir.Path("relay.py").string();
  test_support::WriteFileBytes(relay,
                               "import os, sys, time\n"
                               "while True:\n"
                               "    data = os.read(0, 65536)\n"
                               "    if not data: break\n"
                               "    while os.path.exists(sys.argv[1]): time.sleep(0.002)\n"
                               "    os.write(1, data)\n");
  test_support::TSshServer server("ryxsftp", "s3cret",
                                  "/usr/lib/openssh/sftp-server | python3 " + relay + " " + hold);
  if (server.Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << server.Failure();
  test_support::WriteFileBytes(home.Path() + "/known_hosts", server.KnownHostsLine() + "\n");
  constexpr Integer kTimeOut = 5000;
  TSftpSession session;
  ASSERT_TRUE(session.Connect(u"127.0.0.1", server.Port(), 65536, Utf8ToString(home.Path() + "/known_hosts"), {},
                              false, kTimeOut))
      << StringToUtf8(session.Error());
  ASSERT_TRUE(session.Login(u"ryxsftp", u"s3cret"));
  ASSERT_TRUE(session.StartSftp());
  bool stop = false;
  HWND window = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) fs::remove(hold);
    if (m.Msg == WM_USER + 1) stop = true;
  });
  struct TRelease {
    HWND Window;
    std::string Hold;
    ~TRelease() {
      DeallocateHWnd(Window);
      fs::remove(Hold);
    }
  } release{window, hold};
  const auto held = [&](UINT Msg, const std::function<void()>& Call) {
    test_support::WriteFileBytes(hold, "");
    PostMessage(window, Msg, 0, 0);
    Call();
  };
  const String path = Utf8ToString(gSftp->files.Path("f.bin").string());

  Int64 size = 0;
  held(WM_USER, [&] { EXPECT_TRUE(session.Stat(path, size)) << StringToUtf8(session.Error()); });
  EXPECT_EQ(size, static_cast<Int64>(kSftpPayload.size()));
  char buffer[16] = {};
  for (const bool stopRead : {true, false}) {
    SCOPED_TRACE(stopRead ? "stopped read" : "read");
    bool opened = false;
    held(WM_USER, [&] { opened = session.OpenFile(path); });
    ASSERT_TRUE(opened) << StringToUtf8(session.Error());
    if (stopRead) {
      // The hold stays; the message asks the read to stop.
      session.ShouldStop = [&] { return stop; };
      const auto start = std::chrono::steady_clock::now();
      held(WM_USER + 1, [&] { EXPECT_LT(session.Read(buffer, sizeof buffer), 0); });
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kTimeOut / 2));
      EXPECT_EQ(StringToUtf8(session.Error()), "Cancelled");
      session.ShouldStop = nullptr;
      fs::remove(hold);
    } else {
      long n = 0;
      held(WM_USER, [&] { n = session.Read(buffer, sizeof buffer); });
      ASSERT_GT(n, 0) << StringToUtf8(session.Error());
      EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), kSftpPayload.substr(0, static_cast<std::size_t>(n)));
    }
    session.CloseFile();
  }
}

}  // namespace

namespace {

// Only a server whose key was already known proves where a control file came from.
TEST_F(SftpTest, OnlyAKnownHostKeyMakesTheChannelVerified) {
  test_support::WriteFileBytes(gSftp->files.Path("upd.inf"),
                               "[update]\nsignature=WebUpdate\n[action]\nrunafter=" + home.Path() + "/prog\n");
  web.URL = u"sftp://127.0.0.1/upd.inf";
  ASSERT_EQ(Connect(), 0);
  EXPECT_EQ(web.GetControlFile(), 0);
  EXPECT_TRUE(web.ControlFileVerified());
  web.StopConnection();
  // A key taken on first sight proves nothing.
  fs::remove(home.Path() + "/known_hosts");
  web.AcceptNewHostKey = true;
  ASSERT_EQ(Connect(), 0);
  EXPECT_EQ(web.GetControlFile(), 5);
  EXPECT_FALSE(web.ControlFileVerified());
  EXPECT_TRUE(Saw("Refused over an unverified channel : runafter"));
  web.StopConnection();
  fs::remove(gSftp->files.Path("upd.inf"));
}

// Over SFTP from a server the user recorded (a verified channel) as over any
// other: no placed file takes a name of the update's own journal or copies.
TEST_F(SftpTest, NamesOfTheUpdateItselfAreNeverPlaced) {
  test_support::TTempDir appDir("ryx_sftp_app", StringToUtf8(ExtractFileDir(GetModuleFileName())));
  web.URL = u"sftp://127.0.0.1/upd.inf";
  web.UpdateUpdate = wuuSilent;
  bool success = false;
  web.OnSuccess = [&](TObject*) { success = true; };
  for (const std::string name : {".wupdate-journal", "prog.wupdate-old", "data.bin.wupd-new"}) {
    SCOPED_TRACE(name);
    statuses.clear();
    success = false;
    test_support::WriteFileBytes(gSftp->files.Path(name), "server's bytes");
    test_support::WriteFileBytes(gSftp->files.Path("upd.inf"),
                                 "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=sftp://"
                                 "127.0.0.1/" + name + "\ntargetdir=" + appDir.Path().string() + "\n");
    web.DoUpdate(false);
    EXPECT_FALSE(success);
    EXPECT_TRUE(Saw("File an update may not write"));
    EXPECT_FALSE(fs::exists(appDir.Path(name)));
    fs::remove(gSftp->files.Path(name));
  }
  // The same run with a name of its own places its file: the channel is verified.
  test_support::WriteFileBytes(gSftp->files.Path("upd.inf"),
                               "[update]\nsignature=WebUpdate\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=sftp://"
                               "127.0.0.1/f.bin\ntargetdir=" + appDir.Path().string() + "\n");
  web.DoUpdate(false);
  EXPECT_TRUE(success);
  EXPECT_EQ(test_support::ReadFileBytes(appDir.Path("f.bin")), kSftpPayload);
  fs::remove(gSftp->files.Path("upd.inf"));
}

// A known-hosts file is read with a bound: one past it is refused with a
// clear error, whichever of the two files it is, though its first line
// holds the server's key.
TEST_F(SftpTest, HostKeyFilesLargerThanTheBoundAreRefused) {
  const fs::path accepted = fs::path(home.Path()) / ".local" / "state" / "RyxUpdater" / ".wupdate-accepted-hosts";
  std::string big = gSftp->server->KnownHostsLine() + "\n";
  while (big.size() <= static_cast<std::size_t>(TSftpSession::kMaxKnownHostsSize))
    big += "# " + std::string(77, 'x') + "\n";
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded ? "the user's recorded keys" : "the keys taken on first sight");
    statuses.clear();
    const fs::path file = recorded ? fs::path(home.Path()) / "known_hosts" : accepted;
    fs::remove(home.Path() + "/known_hosts");
    test_support::WriteFileBytes(file, big);
    EXPECT_EQ(Connect(), -1);
    EXPECT_TRUE(Saw("Cannot connect to SFTP host : The host keys file " + file.string() + " is larger than 1 MiB"));
    web.StopConnection();
    fs::remove(file);
  }
}

// The keys taken on first sight are written whole or not at all: a write
// that fails midway (the disk fills) leaves the file as it was, and the
// connection that could not keep its key is refused; a write that works
// keeps the earlier keys and adds the new one.
TEST_F(SftpTest, AcceptedHostKeysAreWrittenWholeOrNotAtAll) {
  const fs::path accepted = fs::path(home.Path()) / ".local" / "state" / "RyxUpdater" / ".wupdate-accepted-hosts";
  const std::string earlier =
      "[192.0.2.7]:2222 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIIvJ1kV9Hs5Vb2m0cC2vVPz8u8ZrPpDqGg9G7m2P3a0c\n";
  test_support::WriteFileBytes(accepted, earlier);
  fs::remove(home.Path() + "/known_hosts");
  web.AcceptNewHostKey = true;
  {
    const test_support::TFileSizeLimit limit(earlier.size() + 16);
    EXPECT_EQ(Connect(), -1);
  }
  EXPECT_TRUE(Saw("Cannot write the accepted host keys"));
  EXPECT_EQ(test_support::ReadFileBytes(accepted), earlier);
  web.StopConnection();

  ASSERT_EQ(Connect(), 0);
  web.StopConnection();
  const std::string now = test_support::ReadFileBytes(accepted);
  const std::string line = gSftp->server->KnownHostsLine();
  EXPECT_EQ(now.rfind(earlier, 0), 0u) << now;
  EXPECT_NE(now.find(line.substr(line.rfind(' ') + 1) + "\n", earlier.size()), std::string::npos) << now;
  // What was written is read back: the key is found without taking it again.
  web.AcceptNewHostKey = false;
  EXPECT_EQ(Connect(), 0);
}

// A key taken on first sight is kept apart from the keys the user recorded:
// on a later run it is still no proof, whether or not new keys are taken.
TEST_F(SftpTest, AKeyTakenOnFirstSightIsNoProofOnLaterRunsEither) {
  test_support::WriteFileBytes(gSftp->files.Path("upd.inf"),
                               "[update]\nsignature=WebUpdate\n[action]\nrunafter=" + home.Path() + "/prog\n");
  web.URL = u"sftp://127.0.0.1/upd.inf";
  fs::remove(home.Path() + "/known_hosts");
  for (bool accept : {true, true, false}) {
    SCOPED_TRACE(accept ? "new keys taken" : "new keys refused");
    statuses.clear();
    web.AcceptNewHostKey = accept;
    ASSERT_EQ(Connect(), 0) << "the key taken before still opens the connection";
    EXPECT_EQ(web.GetControlFile(), 5);
    EXPECT_FALSE(web.ControlFileVerified());
    EXPECT_TRUE(Saw("Refused over an unverified channel : runafter"));
    web.StopConnection();
    EXPECT_TRUE(!fs::exists(home.Path() + "/known_hosts") || fs::is_empty(home.Path() + "/known_hosts"))
        << "the user's recorded keys stay the user's";
  }
  // The server's key changes: refused, though it was only ever taken on first sight.
  const fs::path accepted = fs::path(home.Path()) / ".local" / "state" / "RyxUpdater" / ".wupdate-accepted-hosts";
  ASSERT_TRUE(fs::exists(accepted));
  test_support::WriteFileBytes(accepted, "[127.0.0.1]:" + std::to_string(gSftp->server->Port()) +
                                             " ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIIvJ1kV9Hs5Vb2m0cC2vVPz8u8ZrPpDqGg9G7m2P3a0c\n");
  web.AcceptNewHostKey = true;
  EXPECT_EQ(Connect(), -1);
  web.StopConnection();
  fs::remove(gSftp->files.Path("upd.inf"));
}

}  // namespace

namespace {

// Closing the wizard runs in the middle of a transfer (its events and the
// message pump run between blocks) and stops the connection: the transfer
// must end as cancelled without reading through the freed session.
TEST_F(SftpTest, StoppingTheConnectionDuringADownloadEndsItCleanly) {
  ASSERT_EQ(Connect(), 0);
  test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
  int blocks = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64, Int64) {
    if (++blocks == 2) web.StopConnection();
  };
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"sftp://x/f.bin", target, false));
  EXPECT_EQ(blocks, 2);
  EXPECT_EQ(Downloaded("f.bin"), "old");
  EXPECT_FALSE(TempFilesLeft());
}

}  // namespace

namespace {

// A server on 127.0.0.1 that accepts connections and says nothing, ever (an
// SSH client then waits for the server's greeting); it tells Window (WM_USER)
// of each connection it accepts.
class TSilentTcpServer {
 public:
  explicit TSilentTcpServer(HWND Window) : FWindow(Window) {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(FListener, 4) != 0 || ::getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] {
      while (!FStop) {
        pollfd p{FListener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        FClients.push_back(client);
        ++FAccepted;
        PostMessage(FWindow, WM_USER, 0, 0);
      }
    });
  }
  ~TSilentTcpServer() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    for (int c : FClients) ::close(c);
    if (FListener >= 0) ::close(FListener);
  }
  int Port() const { return FPort; }
  int Accepted() const { return FAccepted; }

 private:
  HWND FWindow;
  int FListener = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FAccepted{0};
  std::vector<int> FClients;  // the accepting thread's alone until it ends
  std::thread FThread;
};

// Connecting to an SFTP server that accepts and then stays silent: the wait
// for its greeting keeps the window answering (a message sent when the
// server accepted is delivered during the wait), a cancel from that
// message's handler ends the wait at once, and without one the time-out
// ends it. Either way the connection fails as "Cannot connect to SFTP host".
TEST(SftpWaitTest, WaitingForASilentServerKeepsTheWindowAnsweringAndEnds) {
  EnsureGuiApplication();
  ProcessPendingMessages();  // the loop exists
  struct TCase {
    const char* What;
    bool Cancel;      // the handler cancels; else the time-out ends the wait
    Integer TimeOut;  // ms
  };
  const TCase cases[] = {{"cancelled by a handler", true, 60000}, {"timed out", false, 1500}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTempHome home;
    TWebUpdate web{nullptr};
    int delivered = 0;
    HWND window = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER) return;
      ++delivered;
      if (c.Cancel) web.Cancel();
    });
    {
      TSilentTcpServer silent(window);
      ASSERT_NE(silent.Port(), 0);
      web.UpdateType = sftpUpdate;
      web.Host = u"127.0.0.1";
      web.Port = silent.Port();
      web.UserID = u"ryxsftp";
      web.Password = u"s3cret";
      web.ReceiveTimeOut = c.TimeOut;
      web.KnownHostsFile = Utf8ToString(home.Path() + "/known_hosts");
      std::vector<std::string> statuses;
      web.OnStatus = [&](TObject*, const String& text, Integer, Integer) { statuses.push_back(StringToUtf8(text)); };
      web.StartConnection();
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(web.FTPConnect(), -1);
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(silent.Accepted(), 1);
      EXPECT_EQ(delivered, 1) << "the window did not answer while the connection waited";
      if (c.Cancel) {
        EXPECT_LT(took, std::chrono::milliseconds(c.TimeOut / 2)) << "the cancel did not end the wait";
      } else {
        EXPECT_GE(took, std::chrono::milliseconds(c.TimeOut));
        EXPECT_LT(took, std::chrono::milliseconds(c.TimeOut * 10)) << "the time-out did not bound the wait";
      }
      bool said = false;
      for (const std::string& text : statuses) said = said || text.rfind("Cannot connect to SFTP host", 0) == 0;
      EXPECT_TRUE(said);
      web.StopConnection();
    }
    DeallocateHWnd(window);
  }
}

}  // namespace

namespace {

// A server that answers the first calls at once and then drips its bytes
// (one each 0.3 s, through a relay after its SFTP server, while a drip file
// exists): the transfer fails at the end of its first window, as a failure,
// not a cancel.
TEST_F(SftpTest, DrippingServerFailsTheTransferInTime) {
  test_support::TTempDir dir{"ryx_sftp_drip"};
  const std::string relay = dir.Path("drip.py").string(), drip = dir.Path("drip").string();
  test_support::WriteFileBytes(relay,
                               "import os, sys, time\n"
                               "passed = 0\n"
                               "while True:\n"
                               "    data = os.read(0, 65536)\n"
                               "    if not data: break\n"
                               "    for i in range(len(data)):\n"
                               "        if passed > 2000 and os.path.exists(sys.argv[1]): time.sleep(0.3)\n"
                               "        os.write(1, data[i:i + 1])\n"
                               "        passed += 1\n");
  test_support::WriteFileBytes(drip, "");
  struct TStopDrip {
    std::string Drip;
    ~TStopDrip() { fs::remove(Drip); }  // the goodbye then gets its answers
  } stopDrip{drip};
  test_support::TSshServer server("ryxsftp", "s3cret", "/usr/lib/openssh/sftp-server | python3 " + relay + " " + drip);
  if (server.Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << server.Failure();
  test_support::WriteFileBytes(home.Path() + "/known_hosts", server.KnownHostsLine() + "\n");
  web.Port = server.Port();
  ASSERT_EQ(Connect(), 0);
  // The program's window is 30 s: the test's is short, set once connected.
  web.TransferWindow = 1000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/f.bin", target, false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the drip would take hours";
  EXPECT_TRUE(Saw("Timed out : f.bin (20,10)")) << testing::PrintToString(statuses);
  EXPECT_FALSE(web.Cancelled());
  EXPECT_FALSE(fs::exists(home.Path() + "/dl/f.bin"));
  EXPECT_FALSE(TempFilesLeft());
  fs::remove(drip);
  web.StopConnection();
}

}  // namespace

namespace {

// A server whose stat answers carry no size (the protocol lets the size
// flag be unset; its SFTP server's answers go through a relay that drops
// it): the file still arrives whole, as from an FTP server without SIZE.
// Without a size, a file that sends no byte is no file (the one in place
// stays), and the run's byte limit still ends a file that goes on too long.
TEST_F(SftpTest, ServerThatTellsNoSizeStillDeliversTheFile) {
  test_support::TTempDir dir{"ryx_sftp_nosize"};
  const std::string relay = dir.Path("nosize.py").string();
  test_support::WriteFileBytes(relay,
                               "import struct, sys\n"
                               "i, o = sys.stdin.buffer, sys.stdout.buffer\n"
                               "while True:\n"
                               "    head = i.read(4)\n"
                               "    if len(head) < 4: break\n"
                               "    body = i.read(struct.unpack('>I', head)[0])\n"
                               "    if body[:1] == b'\\x69':\n"  // an attributes answer
                               "        flags = struct.unpack('>I', body[5:9])[0]\n"
                               "        if flags & 1: body = body[:5] + struct.pack('>I', flags & ~1) + body[17:]\n"
                               "    o.write(struct.pack('>I', len(body)) + body)\n"
                               "    o.flush()\n");
  test_support::TTempDir files{"ryx_sftp_nosize_files"};
  test_support::WriteFileBytes(files.Path("f.bin"), kSftpPayload);
  test_support::WriteFileBytes(files.Path("empty.bin"), "");
  test_support::TSshServer server("ryxsftp", "s3cret", "/usr/lib/openssh/sftp-server | python3 " + relay);
  if (server.Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << server.Failure();
  test_support::WriteFileBytes(home.Path() + "/known_hosts", server.KnownHostsLine() + "\n");
  {
    // The relay does drop the size: the file is found, its size is unknown.
    TSftpSession session;
    ASSERT_TRUE(session.Connect(u"127.0.0.1", server.Port(), 65536, Utf8ToString(home.Path() + "/known_hosts"), {},
                                false, 5000))
        << StringToUtf8(session.Error());
    ASSERT_TRUE(session.Login(u"ryxsftp", u"s3cret"));
    ASSERT_TRUE(session.StartSftp());
    Int64 size = 0;
    EXPECT_TRUE(session.Stat(files.File("f.bin"), size)) << StringToUtf8(session.Error());
    EXPECT_EQ(size, -1);
    EXPECT_FALSE(session.Stat(files.File("none.bin"), size)) << "a missing file is still not found";
  }
  web.Port = server.Port();
  web.FTPDirectory = Utf8ToString(files.Path().string());
  struct TCase {
    const char* File;
    Int64 MaxDownloadSize;
    bool Delivered;
    const char* Status;  // a status the download must report, "" for none
  };
  const TCase cases[] = {
      {"f.bin", Int64(1) << 30, true, ""},
      {"empty.bin", Int64(1) << 30, false, ""},
      {"f.bin", 1000, false, "File larger than allowed : f.bin (20,10)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " up to " + std::to_string(c.MaxDownloadSize) + " bytes");
    statuses.clear();
    web.MaxDownloadSize = c.MaxDownloadSize;
    test_support::WriteFileBytes(home.Path() + "/dl/" + c.File, "old");
    ASSERT_EQ(Connect(), 0);
    Int64 last = 0;
    web.OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64) { last = pos; };
    EXPECT_EQ(web.URLGetFile(web.HintConnect(), Utf8ToString(std::string("sftp://127.0.0.1/") + c.File), target, false),
              c.Delivered)
        << testing::PrintToString(statuses);
    if (c.Delivered) {
      EXPECT_TRUE(Downloaded(c.File) == kSftpPayload) << Downloaded(c.File).size() << " bytes arrived";
      EXPECT_EQ(last, static_cast<Int64>(kSftpPayload.size()));
      EXPECT_FALSE(Saw("(20,10)")) << "no length was told, so none can mismatch";
    } else {
      EXPECT_EQ(Downloaded(c.File), "old");
      EXPECT_LE(last, c.MaxDownloadSize) << "read on past the limit";
    }
    if (*c.Status != 0) {
      EXPECT_TRUE(Saw(c.Status)) << testing::PrintToString(statuses);
    }
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

}  // namespace

namespace {

// Hostile answers to a download: a size that lies either way, a file that
// never ends (with or without a size), a server that stops in the middle.
// None places a byte, each ends within the transfer window: the file in
// place stays and nothing is left behind.
struct THostileCase {
  const char* Name;
  const char* Relay;  // how the answers are changed (see the relay below)
  bool Zeros;         // the file is /dev/zero, which never ends
  const char* Status;
};

class SftpHostileTest : public SftpTest, public testing::WithParamInterface<THostileCase> {};

TEST_P(SftpHostileTest, AnswerLeavesTheFileInPlace) {
  const THostileCase& c = GetParam();
  test_support::TTempDir dir{"ryx_sftp_hostile"};
  const std::string relay = dir.Path("hostile.py").string();
  // Passes the server's answers on, changed as its arguments say: "drop"
  // takes the size out of a stat answer, "plus N" adds N to it, "cut N"
  // ends the session once more than N bytes of file data went by.
  test_support::WriteFileBytes(relay,
                               "import os, struct, sys\n"
                               "args = sys.argv[1:]\n"
                               "drop = 'drop' in args\n"
                               "plus = int(args[args.index('plus') + 1]) if 'plus' in args else 0\n"
                               "cut = int(args[args.index('cut') + 1]) if 'cut' in args else 0\n"
                               "i, o = sys.stdin.buffer, sys.stdout.buffer\n"
                               "data = 0\n"
                               "while True:\n"
                               "    head = i.read(4)\n"
                               "    if len(head) < 4: break\n"
                               "    body = i.read(struct.unpack('>I', head)[0])\n"
                               "    if body[:1] == b'\\x69':\n"
                               "        flags = struct.unpack('>I', body[5:9])[0]\n"
                               "        if flags & 1 and drop:\n"
                               "            body = body[:5] + struct.pack('>I', flags & ~1) + body[17:]\n"
                               "        elif flags & 1 and plus:\n"
                               "            size = struct.unpack('>Q', body[9:17])[0] + plus\n"
                               "            body = body[:9] + struct.pack('>Q', max(size, 0)) + body[17:]\n"
                               "    if body[:1] == b'\\x67':\n"
                               "        data += len(body) - 9\n"
                               "        if cut and data > cut: os._exit(0)\n"
                               "    o.write(struct.pack('>I', len(body)) + body)\n"
                               "    o.flush()\n");
  test_support::TTempDir files{"ryx_sftp_hostile_files"};
  test_support::WriteFileBytes(files.Path("f.bin"), kSftpPayload);
  const Int64 payload = static_cast<Int64>(kSftpPayload.size());
  std::string how = c.Relay;
  if (how == "less") how = "plus " + std::to_string(1000 - payload);
  test_support::TSshServer server("ryxsftp", "s3cret", "/usr/lib/openssh/sftp-server | python3 " + relay + " " + how);
  if (server.Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << server.Failure();
  test_support::WriteFileBytes(home.Path() + "/known_hosts", server.KnownHostsLine() + "\n");
  const std::string file = c.Zeros ? "zero" : "f.bin";
  web.Port = server.Port();
  web.FTPDirectory = Utf8ToString(c.Zeros ? std::string("/dev") : files.Path().string());
  const Int64 cap = 100000;
  web.MaxDownloadSize = cap;
  test_support::WriteFileBytes(home.Path() + "/dl/" + file, "old");
  ASSERT_EQ(Connect(), 0) << testing::PrintToString(statuses);
  // The program's window is 30 s: the test's is short, set once connected.
  web.TransferWindow = 3000;
  Int64 most = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64) { most = std::max(most, pos); };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), Utf8ToString("sftp://127.0.0.1/" + file), target, false))
      << testing::PrintToString(statuses);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << testing::PrintToString(statuses);
  EXPECT_EQ(Downloaded(file), "old") << Downloaded(file).size() << " bytes placed";
  EXPECT_LE(most, cap) << "read on past the limit";
  if (!c.Zeros) {
    EXPECT_LE(most, payload + 4096) << "read on past the file";
  }
  if (*c.Status != 0) {
    EXPECT_TRUE(Saw(c.Status)) << testing::PrintToString(statuses);
  }
  EXPECT_FALSE(TempFilesLeft());
  // Ending the connection after such a server does not hold the program.
  const auto stop = std::chrono::steady_clock::now();
  web.StopConnection();
  EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::seconds(5)) << "StopConnection waited";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SftpHostileTest,
    testing::Values(THostileCase{"SizeMoreThanSent", "plus 1000", false, "(20,10)"},
                    THostileCase{"SizeLessThanSent", "less", false, "(20,10)"},
                    THostileCase{"EndlessWithSizeZero", "none", true, "(20,10)"},
                    THostileCase{"EndlessWithoutSize", "drop", true, "File larger than allowed : zero (20,10)"}),
    [](const testing::TestParamInfo<THostileCase>& i) { return std::string(i.param.Name); });

// A server whose file service stops in the middle of a transfer (the
// connection stays).
INSTANTIATE_TEST_SUITE_P(
    Stopping, SftpHostileTest,
    testing::Values(THostileCase{"StopsMidTransfer", "cut 10000", false, ""},
                    THostileCase{"StopsMidTransferWithoutSize", "drop cut 10000", false, ""}),
    [](const testing::TestParamInfo<THostileCase>& i) { return std::string(i.param.Name); });

}  // namespace

namespace {

// Passes the server's answers on unchanged, after writing the process id of
// the SSH server that carries them to the file named by its first argument
// (the test can then silence that server); with "lie N" it adds N to the
// size of the first stat answer that tells one, and only that one.
const char* const kSftpRelay =
    "import os, struct, sys\n"
    "args = sys.argv[1:]\n"
    "pid = os.getpid()\n"
    "while True:\n"
    "    stat = open('/proc/%d/stat' % pid).read()\n"
    "    name = stat[stat.index('(') + 1:stat.rindex(')')]\n"
    "    if name.startswith('sshd') or pid <= 1: break\n"
    "    pid = int(stat[stat.rindex(')') + 2:].split()[1])\n"
    "with open(args[0] + '.part', 'w') as f: f.write(str(pid))\n"
    "os.rename(args[0] + '.part', args[0])\n"
    "lie = int(args[args.index('lie') + 1]) if 'lie' in args else 0\n"
    "i, o = sys.stdin.buffer, sys.stdout.buffer\n"
    "while True:\n"
    "    head = i.read(4)\n"
    "    if len(head) < 4: break\n"
    "    body = i.read(struct.unpack('>I', head)[0])\n"
    "    if lie and body[:1] == b'\\x69' and struct.unpack('>I', body[5:9])[0] & 1:\n"
    "        size = struct.unpack('>Q', body[9:17])[0] + lie\n"
    "        body = body[:9] + struct.pack('>Q', max(size, 0)) + body[17:]\n"
    "        lie = 0\n"
    "    o.write(struct.pack('>I', len(body)) + body)\n"
    "    o.flush()\n";

class SftpRelayTest : public SftpTest {
 protected:
  void StartRelay(const std::string& how) {
    const std::string relay = dir.Path("relay.py").string();
    test_support::WriteFileBytes(relay, kSftpRelay);
    test_support::WriteFileBytes(files.Path("f.bin"), kSftpPayload);
    relayServer = std::make_unique<test_support::TSshServer>(
        "ryxsftp", "s3cret", "/usr/lib/openssh/sftp-server | python3 " + relay + " " + PidFile() + " " + how);
    web.Port = relayServer->Port();
    web.FTPDirectory = Utf8ToString(files.Path().string());
    test_support::WriteFileBytes(home.Path() + "/known_hosts", relayServer->KnownHostsLine() + "\n");
  }
  std::string PidFile() const { return dir.Path("server.pid").string(); }
  void TearDown() override {
    if (stopped > 0) ::kill(stopped, SIGCONT);
    SftpTest::TearDown();
  }

  test_support::TTempDir dir{"ryx_sftp_relay"};
  test_support::TTempDir files{"ryx_sftp_relay_files"};
  std::unique_ptr<test_support::TSshServer> relayServer;
  pid_t stopped = -1;
};

// A server that stops answering once the file is in, while the connection
// says goodbye: ending the connection takes no more than one time-out.
TEST_F(SftpRelayTest, ServerSilentDuringTheGoodbyeHoldsForOneTimeOutAtMost) {
  StartRelay("");
  if (relayServer->Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << relayServer->Failure();
  constexpr Integer kTimeOut = 3000;
  web.ReceiveTimeOut = kTimeOut;
  ASSERT_EQ(Connect(), 0) << testing::PrintToString(statuses);
  ASSERT_TRUE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/f.bin", target, false))
      << testing::PrintToString(statuses);
  EXPECT_TRUE(Downloaded("f.bin") == kSftpPayload);
  ASSERT_TRUE(fs::exists(PidFile())) << "the relay never ran";
  const pid_t server = std::stoi(test_support::ReadFileBytes(PidFile()));
  ASSERT_GT(server, 1);
  ASSERT_EQ(::kill(server, SIGSTOP), 0);
  stopped = server;
  const auto start = std::chrono::steady_clock::now();
  web.StopConnection();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(kTimeOut + 2000)) << "the goodbye waited past its time-out";
  EXPECT_FALSE(web.InProgress());
}

// The window that holds the component closes while the connection says
// goodbye to a server that stopped answering (the component is freed by a
// message): ending the connection touches nothing of the freed component.
TEST_F(SftpRelayTest, ComponentFreedByAMessageDuringTheGoodbye) {
  EnsureGuiApplication();
  StartRelay("");
  if (relayServer->Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << relayServer->Failure();
  auto* owned = new TWebUpdate(nullptr);
  owned->UpdateType = sftpUpdate;
  owned->Host = u"127.0.0.1";
  owned->Port = relayServer->Port();
  owned->UserID = u"ryxsftp";
  owned->Password = u"s3cret";
  owned->FTPDirectory = Utf8ToString(files.Path().string());
  owned->KnownHostsFile = Utf8ToString(home.Path() + "/known_hosts");
  owned->ReceiveTimeOut = 2000;
  owned->StartConnection();
  ASSERT_EQ(owned->FTPConnect(), 0);
  ASSERT_TRUE(owned->URLGetFile(owned->HintConnect(), u"sftp://127.0.0.1/f.bin", target, false));
  ASSERT_TRUE(fs::exists(PidFile())) << "the relay never ran";
  const pid_t server = std::stoi(test_support::ReadFileBytes(PidFile()));
  ASSERT_GT(server, 1);
  TWebUpdate* alive = owned;
  HWND window = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER || alive == nullptr) return;
    delete std::exchange(alive, nullptr);
  });
  struct TRelease {
    HWND Window;
    ~TRelease() { DeallocateHWnd(Window); }
  } release{window};
  ASSERT_EQ(::kill(server, SIGSTOP), 0);
  stopped = server;
  PostMessage(window, WM_USER, 0, 0);
  owned->StopConnection();
  // The message is delivered by now or at the next turn of the loop.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (alive != nullptr && std::chrono::steady_clock::now() < until) ProcessPendingMessages();
  EXPECT_EQ(alive, nullptr) << "the message that frees the component never came";
  delete alive;
}

// A component freed from inside an event of an SFTP transfer under way (the
// status that starts it, the folder's status, a block's progress, the cancel
// question asked after a block, the file in place), or by a message handled
// while a read waits for a server that fell silent: the transfer ends there,
// touches nothing of the component, places nothing it had not placed whole
// and leaves no temporary file; a silent server holds it no longer than the
// goodbye's time-out.
TEST_F(SftpRelayTest, FreedFromInsideATransferTheTransferEnds) {
  EnsureGuiApplication();
  struct TCase {
    const char* Event;  // "status", "progress", "cancel", "downloaded", or "message"
    int Nth;            // the event's call that frees the component
    bool Placed;        // the whole file is in place once it is freed
  };
  const TCase cases[] = {
      {"status", 1, false},   {"status", 2, false},     {"progress", 1, false}, {"progress", 5, false},
      {"cancel", 1, false},   {"cancel", 10, false},    {"downloaded", 1, true}, {"message", 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Event) + " " + std::to_string(c.Nth));
    fs::remove(PidFile());
    StartRelay("");
    if (relayServer->Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << relayServer->Failure();
    test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
    auto* own = new TWebUpdate(nullptr);
    own->UpdateType = sftpUpdate;
    own->UpdateUpdate = wuuSilent;
    own->Host = u"127.0.0.1";
    own->Port = relayServer->Port();
    own->UserID = u"ryxsftp";
    own->Password = u"s3cret";
    own->FTPDirectory = Utf8ToString(files.Path().string());
    own->KnownHostsFile = Utf8ToString(home.Path() + "/known_hosts");
    own->ReceiveTimeOut = 2000;
    own->StartConnection();
    ASSERT_EQ(own->FTPConnect(), 0);
    bool freed = false;
    const auto free = [&] {
      if (freed) return;
      freed = true;
      delete own;
    };
    HWND window = AllocateHWnd([&](TMessage& m) {
      if (m.Msg == WM_USER) free();
    });
    struct TRelease {
      HWND Window;
      ~TRelease() { DeallocateHWnd(Window); }
    } release{window};
    int seen = 0;
    // A handler that frees the component touches nothing of itself afterwards.
    const std::string event = c.Event;
    const auto hit = [&seen, &free, &freed, event, nth = c.Nth](const char* e) {
      if (freed || event != e || ++seen != nth) return;
      free();
    };
    const auto silence = [this, &window, event] {
      if (event != "message" || stopped > 0 || !fs::exists(PidFile())) return;
      // The server falls silent; the message comes while the next read waits.
      stopped = std::stoi(test_support::ReadFileBytes(PidFile()));
      ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
      PostMessage(window, WM_USER, 0, 0);
    };
    own->OnStatus = [hit](TObject*, const String&, Integer, Integer) { hit("status"); };
    own->OnFileProgress = [silence, hit](TObject*, const String&, Int64, Int64) {
      silence();
      hit("progress");
    };
    own->OnProgressCancel = [hit](TObject*, bool&) { hit("cancel"); };
    own->OnFileDownloaded = [hit](TObject*, const String&) { hit("downloaded"); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(own->URLGetFile(own->HintConnect(), u"sftp://127.0.0.1/f.bin", target, false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_TRUE(freed) << "the event never came";
    if (!freed) delete own;
    EXPECT_TRUE(Downloaded("f.bin") == (c.Placed ? kSftpPayload : std::string("old")))
        << Downloaded("f.bin").size() << " bytes placed";
    EXPECT_FALSE(TempFilesLeft());
    if (stopped > 0) ::kill(std::exchange(stopped, -1), SIGCONT);
    relayServer.reset();
  }
}

// One connection, a download that fails on a size that lies, then the same
// file honestly told: the second download is whole and placed.
TEST_F(SftpRelayTest, TheConnectionServesTheNextFileAfterAFailedOne) {
  const Int64 payload = static_cast<Int64>(kSftpPayload.size());
  for (const Int64 lie : {Int64(1000), Int64(1000) - payload}) {
    SCOPED_TRACE("first size told " + std::to_string(lie) + " bytes off");
    statuses.clear();
    fs::remove(PidFile());
    StartRelay("lie " + std::to_string(lie));
    if (relayServer->Port() == 0) GTEST_SKIP() << "the SSH server cannot start here: " << relayServer->Failure();
    test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
    ASSERT_EQ(Connect(), 0) << testing::PrintToString(statuses);
    EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/f.bin", target, false))
        << testing::PrintToString(statuses);
    EXPECT_EQ(Downloaded("f.bin"), "old");
    EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"sftp://127.0.0.1/f.bin", target, false))
        << testing::PrintToString(statuses);
    EXPECT_TRUE(Downloaded("f.bin") == kSftpPayload) << Downloaded("f.bin").size() << " bytes placed";
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
    relayServer.reset();
  }
}

}  // namespace
