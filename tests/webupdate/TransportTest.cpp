// The transports against real servers on 127.0.0.1: Python's http.server
// (plain and TLS with a self-signed certificate) and pyftpdlib.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/testing/TempHome.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Files.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestUtil.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::TServerProcess;

const std::string kTransportPayload = [] {
  std::string s;
  for (int i = 0; i < 20000; ++i) s.push_back(static_cast<char>((i * 31) & 0xFF));
  return s;
}();

// Servers shared by the suite: started once, stopped at its end.
struct TServers {
  test_support::TTempDir root{"ryx_wu_srv"};
  std::unique_ptr<TServerProcess> http, https, ftp, ftpNoSize, ftpLongSize;
  TServers() {
    test_support::WriteFileBytes(root.Path("f.bin"), kTransportPayload);
    test_support::WriteFileBytes(root.Path("small.txt"), "hello");
    fs::create_directories(root.Path("sub"));
    test_support::WriteFileBytes(root.Path("sub") / "g.bin", kTransportPayload);
    const std::string script = RYX_WEBUPDATE_SERVERS;
    http = std::make_unique<TServerProcess>(std::vector<std::string>{
        "/usr/bin/python3", script, "http", root.Path().string(), "--user", "us\xC4\x95r", "--password", "p\xC4\x81ss"});
    const std::string cert = root.Path("cert.pem").string(), key = root.Path("key.pem").string();
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " + key +
                      " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0)
      https = std::make_unique<TServerProcess>(
          std::vector<std::string>{"/usr/bin/python3", script, "http", root.Path().string(), "--tls", cert, key});
    ftp = std::make_unique<TServerProcess>(
        std::vector<std::string>{"/usr/bin/python3", script, "ftp", root.Path().string(), "--user", "ftpu", "--password", "pw"});
    ftpNoSize = std::make_unique<TServerProcess>(std::vector<std::string>{
        "/usr/bin/python3", script, "ftp", root.Path().string(), "--user", "ftpu", "--password", "pw", "--nosize", "1"});
    ftpLongSize = std::make_unique<TServerProcess>(std::vector<std::string>{
        "/usr/bin/python3", script, "ftp", root.Path().string(), "--user", "ftpu", "--password", "pw", "--sizeplus", "1"});
  }
};
TServers* gServers = nullptr;

class TransportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    gServers = new TServers();
  }
  static void TearDownTestSuite() {
    delete gServers;
    gServers = nullptr;
  }
  void SetUp() override {
    web.OnStatus = [this](TObject*, const String& text, Integer code, Integer err) {
      statuses.push_back(StringToUtf8(text) + " (" + std::to_string(code) + "," + std::to_string(err) + ")");
    };
    target = Utf8ToString(home.Path() + "/dl/");
    fs::create_directories(home.Path() + "/dl");
    saved = WebUpdatePrompts();
  }
  void TearDown() override {
    if (web.InProgress()) web.StopConnection();
    WebUpdatePrompts() = saved;
  }
  static std::string Http(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  std::string HttpUrl(const std::string& path) const { return Http(gServers->http->Port(), path); }
  int Requests(const std::string& path) {
    web.UpdateType = httpUpdate;
    bool opened = !web.InProgress();
    if (opened) web.StartConnection();
    web.URLGetFile(web.HintConnect(), Utf8ToString(HttpUrl("/count" + path)), target, false);
    if (opened) web.StopConnection();
    std::ifstream in(home.Path() + "/dl/" + path.substr(path.rfind('/') + 1));
    int n = -1;
    in >> n;
    return n;
  }
  bool Get(const std::string& url) {
    if (!web.InProgress()) {
      EXPECT_EQ(web.StartConnection(), 0);
    }
    return web.URLGetFile(web.HintConnect(), Utf8ToString(url), target, false);
  }
  std::string Downloaded(const std::string& name) {
    return test_support::ReadFileBytes(home.Path() + "/dl/" + name);
  }
  bool TempFilesLeft() {
    // Downloads land in the run's private folder below the temporary one.
    for (const auto& e : fs::recursive_directory_iterator(home.Path() + "/tmp"))
      if (e.path().filename().string().rfind("WUP", 0) == 0) return true;
    return false;
  }
  bool Saw(const std::string& text) {
    for (const std::string& s : statuses)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }

  TTempHome home;
  TWebUpdate web{nullptr};
  String target;
  std::vector<std::string> statuses;
  TWebUpdatePrompts saved;
};

TEST_F(TransportTest, HttpDownloadsWholeFilesAndReportsFailures) {
  ASSERT_NE(gServers->http->Port(), 0) << "python3 http.server did not start";
  int progress = 0;
  web.OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64 size) {
    ++progress;
    EXPECT_EQ(size, static_cast<Int64>(kTransportPayload.size()));
    EXPECT_LE(pos, size);
  };
  EXPECT_TRUE(Get(HttpUrl("/files/f.bin")));
  EXPECT_EQ(Downloaded("f.bin"), kTransportPayload);
  EXPECT_GE(progress, 5);  // one per block
  web.OnFileProgress = nullptr;

  EXPECT_TRUE(Get(HttpUrl("/redirect/small.txt")));
  EXPECT_EQ(Downloaded("small.txt"), "hello");

  test_support::WriteFileBytes(home.Path() + "/dl/keep.bin", "old");
  struct Case {
    std::string path;
    std::string status;
  } failures[] = {
      {"/files/missing.bin", "Http status : 404 (6,404)"},
      {"/short/f.bin", "(20,10)"},  // shorter than announced
      {"/files/", "File not found"},  // no file name: never the folder
  };
  for (const Case& c : failures) {
    statuses.clear();
    EXPECT_FALSE(Get(HttpUrl(c.path))) << c.path;
    EXPECT_TRUE(Saw(c.status)) << c.path;
  }
  EXPECT_EQ(Downloaded("f.bin"), kTransportPayload);  // the good copy was not touched by the short one
  // Bytes past the announced length are not part of the file.
  EXPECT_TRUE(Get(HttpUrl("/long/f.bin")));
  EXPECT_EQ(Downloaded("f.bin"), kTransportPayload);
  EXPECT_FALSE(TempFilesLeft());
}

// The disk fills while a file arrives: the download fails, the file it was
// to replace stays as it was, and no part of it is left behind.
TEST_F(TransportTest, AFullDiskDuringADownloadFailsItAndLeavesTheOldFile) {
  ASSERT_NE(gServers->http->Port(), 0);
  ASSERT_NE(gServers->ftp->Port(), 0);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
  for (const bool ftp : {false, true}) {
    SCOPED_TRACE(ftp ? "FTP" : "HTTP");
    test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
    web.UpdateType = ftp ? ftpUpdate : httpUpdate;
    web.Host = u"127.0.0.1";
    web.Port = gServers->ftp->Port();
    web.UserID = ftp ? u"ftpu" : u"";
    web.Password = ftp ? u"pw" : u"";
    ASSERT_EQ(web.StartConnection(), 0);
    if (ftp) {
      ASSERT_EQ(web.FTPConnect(), 0);
    }
    statuses.clear();
    struct rlimit full = saved;
    full.rlim_cur = 4096;  // the file is 20000 bytes
    ::setrlimit(RLIMIT_FSIZE, &full);
    const bool got = web.URLGetFile(web.HintConnect(), ftp ? u"ftp://x/f.bin" : Utf8ToString(HttpUrl("/files/f.bin")),
                                    target, false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(got);
    EXPECT_FALSE(statuses.empty()) << "the failure is said";
    EXPECT_EQ(Downloaded("f.bin"), "old");
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
  ::signal(SIGXFSZ, savedSignal);
}

TEST_F(TransportTest, BasicAuthenticationIsAskedAgainAFewTimesAtMost) {
  ASSERT_NE(gServers->http->Port(), 0);
  web.Authenticate = waAuto;
  // The credentials are the update server's: this one's.
  web.URL = Utf8ToString(HttpUrl("/upd.inf"));
  int asked = 0;
  WebUpdatePrompts().Login = [&](const String& caption, String& user, String& password) {
    EXPECT_EQ(caption, Utf8ToString("Connect to 127.0.0.1:" + std::to_string(gServers->http->Port())));
    ++asked;
    if (asked == 3) return false;
    user = u"wrong";
    password = u"x";
    return true;
  };
  const int before = Requests("/auth/small.txt");
  EXPECT_FALSE(Get(HttpUrl("/auth/small.txt")));
  EXPECT_TRUE(Saw("Authentication cancelled"));
  EXPECT_EQ(Requests("/auth/small.txt") - before, 3);  // two wrong answers, then cancel

  // Credentials outside Latin-1 (U+0115, U+0101) travel as UTF-8.
  WebUpdatePrompts().Login = [&](const String&, String& user, String& password) {
    user = u"us\u0115r";
    password = u"p\u0101ss";
    return true;
  };
  web.UserID.clear();
  web.Password.clear();
  EXPECT_TRUE(Get(HttpUrl("/auth/small.txt")));

  // A server that never accepts cannot keep the user in the loop.
  web.UserID = u"a";
  web.Password = u"b";
  asked = 0;
  WebUpdatePrompts().Login = [&](const String&, String& user, String& password) {
    ++asked;
    user = u"a";
    password = u"b";
    return true;
  };
  EXPECT_FALSE(Get(HttpUrl("/auth/small.txt")));
  EXPECT_LE(asked, 5);
}

TEST_F(TransportTest, CancelMidTransferLeavesNothing) {
  ASSERT_NE(gServers->http->Port(), 0);
  test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
  web.OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64) {
    if (pos >= 20) web.Cancel();
  };
  EXPECT_FALSE(Get(HttpUrl("/trickle/f.bin")));
  EXPECT_TRUE(web.Cancelled());
  EXPECT_EQ(Downloaded("f.bin"), "old");
  EXPECT_FALSE(TempFilesLeft());
}

TEST_F(TransportTest, HostileServersEndInFailuresWithinTheTimeouts) {
  ASSERT_NE(gServers->http->Port(), 0);
  web.ReceiveTimeOut = 2000;
  web.TimeOut = 2000;
  EXPECT_FALSE(Get(HttpUrl("/endless-headers")));
  EXPECT_FALSE(Get(HttpUrl("/slow-headers")));
  web.StopConnection();
  web.MaxDownloadSize = 1000;  // a body past the budget
  EXPECT_FALSE(Get(HttpUrl("/files/f.bin")));
  EXPECT_FALSE(TempFilesLeft());
}

TEST_F(TransportTest, HostileBodiesFailAndLeaveNothing) {
  ASSERT_NE(gServers->http->Port(), 0);
  test_support::WriteFileBytes(home.Path() + "/dl/endless-body", "old");
  test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
  web.ReceiveTimeOut = 2000;
  web.MaxDownloadSize = 1 << 20;
  struct Case {
    std::string path, file;
  } cases[] = {
      {"/endless-body", "endless-body"},  // no length, no end: stopped by the size budget
      {"/slow-body/f.bin", "f.bin"},      // one byte each 3 s: stopped by the receive time-out
  };
  for (const Case& c : cases) {
    statuses.clear();
    EXPECT_FALSE(Get(HttpUrl(c.path))) << c.path;
    EXPECT_TRUE(Saw("(20,10)")) << c.path;
    EXPECT_EQ(Downloaded(c.file), "old") << c.path;
    EXPECT_FALSE(TempFilesLeft()) << c.path;
    web.StopConnection();
  }
}

TEST_F(TransportTest, HttpsChecksCertificatesUnlessTold) {
  if (!gServers->https || gServers->https->Port() == 0) GTEST_SKIP() << "openssl or the TLS server cannot start here";
  const std::string url = "https://127.0.0.1:" + std::to_string(gServers->https->Port()) + "/files/small.txt";
  EXPECT_FALSE(Get(url));  // self-signed: refused
  web.StopConnection();
  web.CertCheck = ccDisable;
  EXPECT_TRUE(Get(url));
  EXPECT_EQ(Downloaded("small.txt"), "hello");
  // Never from https down to http.
  const std::string down = "https://127.0.0.1:" + std::to_string(gServers->https->Port()) + "/redirect-abs/" +
                           HttpUrl("/files/f.bin");
  EXPECT_FALSE(Get(down));
}

// Open file descriptors of this process.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A session opened, one file fetched (or refused) and the session closed,
// twenty times over each transport: nothing grows. No descriptor, socket or
// temporary folder is left by one round for the next.
TEST_F(TransportTest, TwentySessionsLeaveNothingBehind) {
  ASSERT_NE(gServers->http->Port(), 0);
  ASSERT_NE(gServers->ftp->Port(), 0);
  struct TCase {
    const char* Name;
    TWebUpdateType Type;
    bool Passive;
    std::string Url;
    bool Delivered;
  };
  std::vector<TCase> cases = {
      {"http", httpUpdate, false, HttpUrl("/files/f.bin"), true},
      {"http missing", httpUpdate, false, HttpUrl("/files/missing.bin"), false},
      {"ftp passive", ftpUpdate, true, "ftp://x/f.bin", true},
      {"ftp active", ftpUpdate, false, "ftp://x/f.bin", true},
      {"ftp missing", ftpUpdate, true, "ftp://x/missing.bin", false},
  };
  if (gServers->https && gServers->https->Port() != 0)
    cases.push_back({"https", httpUpdate, false,
                     "https://127.0.0.1:" + std::to_string(gServers->https->Port()) + "/files/small.txt", true});
  web.UpdateUpdate = wuuSilent;
  web.Host = u"127.0.0.1";
  web.Port = gServers->ftp->Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  web.CertCheck = ccDisable;  // the test server's certificate is self-signed
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    web.UpdateType = c.Type;
    web.FTPPassive = c.Passive;
    int warm = -1;
    for (int round = 1; round <= 20; ++round) {
      ASSERT_EQ(web.StartConnection(), 0);
      if (c.Type == ftpUpdate) {
        ASSERT_EQ(web.FTPConnect(), 0);
      }
      EXPECT_EQ(web.URLGetFile(web.HintConnect(), Utf8ToString(c.Url), target, false), c.Delivered) << round;
      web.StopConnection();
      if (round == 1) warm = OpenDescriptors();
    }
    EXPECT_EQ(OpenDescriptors(), warm) << "descriptors grew over twenty sessions";
    EXPECT_FALSE(TempFilesLeft());
    int folders = 0;
    for (const auto& e : fs::directory_iterator(home.Path() + "/tmp")) folders += e.is_directory();
    EXPECT_EQ(folders, 0) << "a session's private folder stayed";
  }
}

TEST_F(TransportTest, FtpActiveAndPassive) {
  ASSERT_NE(gServers->ftp->Port(), 0) << "pyftpdlib did not start";
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = gServers->ftp->Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  for (bool passive : {true, false}) {
    web.FTPPassive = passive;
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"ftp://x/f.bin", target, false)) << passive;
    EXPECT_EQ(Downloaded("f.bin"), kTransportPayload);
    statuses.clear();
    EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"ftp://x/none.bin", target, false));
    EXPECT_TRUE(Saw("550")) << "the server's reply is in the error text";
    web.StopConnection();
  }
  web.FTPDirectory = u"sub";
  web.StartConnection();
  ASSERT_EQ(web.FTPConnect(), 0);
  EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"ftp://x/g.bin", target, false));
  web.StopConnection();
  web.FTPDirectory = u"nowhere";
  web.StartConnection();
  ASSERT_EQ(web.FTPConnect(), 0);
  statuses.clear();
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"ftp://x/g.bin", target, false));
  EXPECT_TRUE(Saw("Cannot change FTP directory to : nowhere"));
  web.StopConnection();
  web.Password = u"wrong";
  web.StartConnection();
  EXPECT_EQ(web.FTPConnect(), -1);
}

// A server that knows no SIZE still sends the file: its size is taken as
// unknown (0), and what arrives is the download, as over HTTP without a length.
TEST_F(TransportTest, FtpServerWithoutSizeStillDeliversTheFile) {
  ASSERT_NE(gServers->ftpNoSize->Port(), 0) << "pyftpdlib did not start";
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = gServers->ftpNoSize->Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  for (bool passive : {true, false}) {
    web.FTPPassive = passive;
    statuses.clear();
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"ftp://x/f.bin", target, false)) << passive;
    EXPECT_TRUE(Downloaded("f.bin") == kTransportPayload) << passive;
    EXPECT_FALSE(Saw("(20,10)")) << "no length was announced, so none can mismatch";
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

// The update server's credentials go out one byte per character: a name or
// password in Latin-1 reaches the server in the bytes it has always been
// given, not re-encoded.
TEST_F(TransportTest, BasicCredentialsInLatin1GoOutOneBytePerCharacter) {
  test_support::TLoopbackHttpServer server;
  server.Route("/f.bin", {200, "OK", "", "data"});
  web.UpdateType = httpUpdate;
  web.URL = Utf8ToString(server.Url("/upd.inf"));
  struct Case {
    String user, password;
    std::string sent;  // after "Authorization: Basic "
  } cases[] = {
      {u"abc", u"", "YWJjOg=="},
      {u"us\u00EBr", u"p\u00E4ss", "dXPrcjpw5HNz"},  // "us\xEBr:p\xE4ss"
      {u"\u00FF", u"x", "/zp4"},                       // "\xFF:x", the last one-byte character
      {u"\u0100", u"", "xIA6"},                        // beyond a byte: UTF-8 "\xC4\x80:"
      {u"\u00E9", u"\u0101", "w6k6xIE="},              // one such character makes all UTF-8
  };
  for (const Case& c : cases) {
    web.UserID = c.user;
    web.Password = c.password;
    EXPECT_TRUE(Get(server.Url("/f.bin"))) << c.sent;
    EXPECT_NE(server.LastRequest().find("Authorization: Basic " + c.sent + "\r\n"), std::string::npos)
        << server.LastRequest();
    web.StopConnection();
  }
}

// A size the server told must arrive whole: one byte short of it is a
// failed download that leaves nothing, whichever way the data connection is
// opened (the transfer itself may notice first, or the length check after it).
TEST_F(TransportTest, FtpFileShorterThanItsSizeFails) {
  ASSERT_NE(gServers->ftpLongSize->Port(), 0) << "pyftpdlib did not start";
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = gServers->ftpLongSize->Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  for (bool passive : {true, false}) {
    web.FTPPassive = passive;
    statuses.clear();
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"ftp://x/f.bin", target, false)) << passive;
    EXPECT_FALSE(fs::exists(home.Path() + "/dl/f.bin")) << passive;
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

// A body cut short where the server said how it would end: a chunked body
// whose connection closes inside a chunk, or before the last (empty) chunk,
// is a failed download; the file in place stays and no temporary is left.
TEST_F(TransportTest, AChunkedBodyCutShortFailsAndLeavesTheOldFile) {
  test_support::TLoopbackHttpServer server;
  // "X-No-Content-Length:" keeps the server from adding a length of its own.
  const std::string chunked = "Transfer-Encoding: chunked\r\nX-No-Content-Length: 1\r\n";
  server.Route("/inside.bin", {200, "OK", chunked, "10\r\n0123456789abcdef\r\n100\r\nshort"});
  server.Route("/nolast.bin", {200, "OK", chunked, "10\r\n0123456789abcdef\r\n"});
  server.Route("/whole.bin", {200, "OK", chunked, "10\r\n0123456789abcdef\r\n0\r\n\r\n"});
  web.UpdateType = httpUpdate;
  for (const char* name : {"inside.bin", "nolast.bin"}) {
    test_support::WriteFileBytes(home.Path() + "/dl/" + name, "old");
    EXPECT_FALSE(Get(server.Url(std::string("/") + name))) << name;
    EXPECT_EQ(Downloaded(name), "old") << name;
    EXPECT_FALSE(TempFilesLeft()) << name;
    web.StopConnection();
  }
  // The same server ending its body as it said delivers it.
  EXPECT_TRUE(Get(server.Url("/whole.bin")));
  EXPECT_EQ(Downloaded("whole.bin"), "0123456789abcdef");
}

// A component freed from inside the progress or cancel event of a transfer
// under way, over HTTP and over FTP (passive and active): the transfer ends
// there, touches nothing of it, and leaves no temporary file.
TEST_F(TransportTest, FreedFromInsideATransfersEventsTheTransferEnds) {
  ASSERT_NE(gServers->http->Port(), 0);
  ASSERT_NE(gServers->ftp->Port(), 0);
  enum class TWay { Http, FtpPassive, FtpActive };
  enum class TEvent { Progress, Cancel };
  for (TWay way : {TWay::Http, TWay::FtpPassive, TWay::FtpActive}) {
    for (TEvent event : {TEvent::Progress, TEvent::Cancel}) {
      SCOPED_TRACE(std::to_string(int(way)) + "/" + std::to_string(int(event)));
      auto* own = new TWebUpdate(nullptr);
      own->UpdateUpdate = wuuSilent;
      bool freed = false;
      const auto free = [&] {
        if (freed) return;
        freed = true;
        delete own;
      };
      if (event == TEvent::Progress)
        own->OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64) {
          if (pos >= 8192) free();
        };
      else
        own->OnProgressCancel = [&](TObject*, bool&) { free(); };
      String url;
      if (way == TWay::Http) {
        own->UpdateType = httpUpdate;
        url = Utf8ToString(HttpUrl("/files/f.bin"));
      } else {
        own->UpdateType = ftpUpdate;
        own->Host = u"127.0.0.1";
        own->Port = gServers->ftp->Port();
        own->UserID = u"ftpu";
        own->Password = u"pw";
        own->FTPPassive = way == TWay::FtpPassive;
        url = u"ftp://x/f.bin";
      }
      ASSERT_EQ(own->StartConnection(), 0);
      if (way != TWay::Http) {
        ASSERT_EQ(own->FTPConnect(), 0);
      }
      EXPECT_FALSE(own->URLGetFile(own->HintConnect(), url, target, false));
      EXPECT_TRUE(freed);
      if (!freed) delete own;
      EXPECT_FALSE(fs::exists(home.Path() + "/dl/f.bin"));
      EXPECT_FALSE(TempFilesLeft());
    }
  }
}

// A server that told no size and sent no byte delivered nothing: as over
// HTTP without a length, that is a failed download, and the file already
// in place stays as it was (it is not replaced by an empty one).
TEST_F(TransportTest, FtpServerWithoutSizeThatSendsNothingLeavesTheOldFile) {
  ASSERT_NE(gServers->ftpNoSize->Port(), 0) << "pyftpdlib did not start";
  test_support::WriteFileBytes(gServers->root.Path("nothing.bin"), "");
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = gServers->ftpNoSize->Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  for (bool passive : {true, false}) {
    web.FTPPassive = passive;
    test_support::WriteFileBytes(home.Path() + "/dl/nothing.bin", "old");
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"ftp://x/nothing.bin", target, false)) << passive;
    EXPECT_EQ(Downloaded("nothing.bin"), "old") << passive;
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

}  // namespace

namespace {

// A server that aborts the transfer midway (it closes the data connection
// after 5000 of 20000 bytes and answers 426): the download fails and the
// file in place stays, whether or not the server told the size. Without a
// size the length proves nothing, so the server's answer must.
TEST_F(TransportTest, FtpTransferTheServerAbortsFailsWithOrWithoutSize) {
  for (const bool told : {true, false}) {
    SCOPED_TRACE(told ? "size told" : "no size");
    std::vector<std::string> argv{"/usr/bin/python3", RYX_WEBUPDATE_SERVERS, "ftp", gServers->root.Path().string(),
                                  "--user", "ftpu", "--password", "pw", "--cut", "5000"};
    if (!told) argv.insert(argv.end(), {"--nosize", "1"});
    TServerProcess server(argv);
    ASSERT_NE(server.Port(), 0) << "pyftpdlib did not start";
    web.UpdateType = ftpUpdate;
    web.Host = u"127.0.0.1";
    web.Port = server.Port();
    web.UserID = u"ftpu";
    web.Password = u"pw";
    for (bool passive : {true, false}) {
      SCOPED_TRACE(passive ? "passive" : "active");
      web.FTPPassive = passive;
      test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
      ASSERT_EQ(web.StartConnection(), 0);
      ASSERT_EQ(web.FTPConnect(), 0);
      EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"ftp://x/f.bin", target, false));
      EXPECT_EQ(Downloaded("f.bin"), "old");
      EXPECT_FALSE(TempFilesLeft());
      web.StopConnection();
    }
  }
}

}  // namespace

namespace {

// A server whose SIZE is smaller than the file it sends (1000 bytes told of
// 20000, as when the file is replaced on the server between the two
// commands): the download fails and the file in place stays. It must not
// place the first 1000 bytes as if they were the file; reading one block
// past the told size is enough to see that more came.
TEST_F(TransportTest, FtpServerSendingMoreThanItsSizeFailsTheDownload) {
  TServerProcess server(std::vector<std::string>{"/usr/bin/python3", RYX_WEBUPDATE_SERVERS, "ftp",
                                                 gServers->root.Path().string(), "--user", "ftpu", "--password", "pw",
                                                 "--sizeplus", std::to_string(1000 - Int64(kTransportPayload.size()))});
  ASSERT_NE(server.Port(), 0) << "pyftpdlib did not start";
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = server.Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    web.FTPPassive = passive;
    statuses.clear();
    test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
    Int64 most = 0;
    web.OnFileProgress = [&](TObject*, const String&, Int64 pos, Int64) { most = std::max(most, pos); };
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_FALSE(web.URLGetFile(web.HintConnect(), u"ftp://x/f.bin", target, false));
    EXPECT_TRUE(Downloaded("f.bin") == "old") << Downloaded("f.bin").size() << " bytes placed";
    EXPECT_LE(most, 1000 + 4096) << "read on past the size the server told";
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

}  // namespace

namespace {

// A server that tells the size in the reply that starts the transfer
// ("(N bytes)"), beside SIZE or instead of it. A told size is the length
// that must arrive, whichever of the two told it: less is a cut file, more
// is not the file announced, and either leaves the file in place and the
// connection ready for the next file.
struct TToldSizeCase {
  const char* Name;
  bool NoSize;      // SIZE is not known to the server
  Int64 SizePlus;   // what SIZE and the transfer's reply tell beyond the file
  bool Delivered;
};

class FtpToldSizeTest : public TransportTest, public testing::WithParamInterface<TToldSizeCase> {};

TEST_P(FtpToldSizeTest, TheToldSizeIsTheLengthThatMustArrive) {
  const TToldSizeCase& c = GetParam();
  std::vector<std::string> args{"/usr/bin/python3", RYX_WEBUPDATE_SERVERS, "ftp", gServers->root.Path().string(),
                                "--user", "ftpu", "--password", "pw", "--tell150", "1"};
  if (c.NoSize) args.insert(args.end(), {"--nosize", "1"});
  if (c.SizePlus != 0) args.insert(args.end(), {"--sizeplus", std::to_string(c.SizePlus)});
  TServerProcess server(args);
  ASSERT_NE(server.Port(), 0) << "pyftpdlib did not start";
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = server.Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    web.FTPPassive = passive;
    statuses.clear();
    test_support::WriteFileBytes(home.Path() + "/dl/f.bin", "old");
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_EQ(web.URLGetFile(web.HintConnect(), u"ftp://x/f.bin", target, false), c.Delivered)
        << testing::PrintToString(statuses);
    const std::string placed = Downloaded("f.bin");
    EXPECT_TRUE(placed == (c.Delivered ? kTransportPayload : std::string("old"))) << placed.size() << " bytes placed";
    // The connection still serves the next file of the run.
    EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"ftp://x/small.txt", target, false))
        << testing::PrintToString(statuses);
    EXPECT_EQ(Downloaded("small.txt"), "hello");
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

const Int64 kFile = static_cast<Int64>(kTransportPayload.size());

INSTANTIATE_TEST_SUITE_P(
    Told, FtpToldSizeTest,
    testing::Values(TToldSizeCase{"Honest", false, 0, true}, TToldSizeCase{"HonestWithoutSize", true, 0, true},
                    TToldSizeCase{"LessThanSent", false, 1000 - kFile, false},
                    TToldSizeCase{"MoreThanSent", false, 1000, false}),
    [](const testing::TestParamInfo<TToldSizeCase>& i) { return std::string(i.param.Name); });

}  // namespace

namespace {

// Told only in the reply that starts the transfer (the server knows no
// SIZE): that size still binds what arrives.
INSTANTIATE_TEST_SUITE_P(
    ToldOnlyInTheReply, FtpToldSizeTest,
    testing::Values(TToldSizeCase{"MoreThanSent", true, 1000, false},
                    TToldSizeCase{"LessThanSent", true, 1000 - kFile, false}),
    [](const testing::TestParamInfo<TToldSizeCase>& i) { return std::string(i.param.Name); });

}  // namespace

namespace {

// What a server without SIZE tells in the reply starting the transfer, as
// a hostile one would: a number past any file, past any integer, negative,
// or zero for a whole file; and zero for a file that is empty. Whatever it
// told, the file in place stays unless the announced bytes came whole, and
// the connection still serves the next file.
struct TToldReplyCase {
  const char* Name;
  const char* File;
  const char* SizePlus;  // what the reply tells beyond the file's size (f.bin only)
  bool Delivered;
  const char* Placed;  // nullptr: the file's own bytes
  const char* Status;  // a status the download must report, "" for none
};

class FtpToldReplyTest : public TransportTest, public testing::WithParamInterface<TToldReplyCase> {};

TEST_P(FtpToldReplyTest, AToldSizeNeverPlacesAnythingButTheWholeFile) {
  const TToldReplyCase& c = GetParam();
  test_support::TTempDir root{"ryx_wu_told"};
  test_support::WriteFileBytes(root.Path("f.bin"), kTransportPayload);
  test_support::WriteFileBytes(root.Path("empty.bin"), "");
  test_support::WriteFileBytes(root.Path("small.txt"), "hello");
  TServerProcess server(std::vector<std::string>{"/usr/bin/python3", RYX_WEBUPDATE_SERVERS, "ftp",
                                                 root.Path().string(), "--user", "ftpu", "--password", "pw", "--nosize",
                                                 "1", "--tell150", "1", "--sizeplus", c.SizePlus});
  ASSERT_NE(server.Port(), 0) << "pyftpdlib did not start";
  web.UpdateType = ftpUpdate;
  web.Host = u"127.0.0.1";
  web.Port = server.Port();
  web.UserID = u"ftpu";
  web.Password = u"pw";
  const std::string file = c.File;
  const std::string whole = test_support::ReadFileBytes(root.Path(file).string());
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    web.FTPPassive = passive;
    statuses.clear();
    test_support::WriteFileBytes(home.Path() + "/dl/" + file, "old");
    ASSERT_EQ(web.StartConnection(), 0);
    ASSERT_EQ(web.FTPConnect(), 0);
    EXPECT_EQ(web.URLGetFile(web.HintConnect(), Utf8ToString("ftp://x/" + file), target, false), c.Delivered)
        << testing::PrintToString(statuses);
    const std::string placed = Downloaded(file);
    const std::string expected = c.Delivered ? (c.Placed != nullptr ? std::string(c.Placed) : whole) : "old";
    EXPECT_TRUE(placed == expected) << placed.size() << " bytes placed";
    if (*c.Status != 0) {
      EXPECT_TRUE(Saw(c.Status)) << testing::PrintToString(statuses);
    }
    EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"ftp://x/small.txt", target, false))
        << testing::PrintToString(statuses);
    EXPECT_EQ(Downloaded("small.txt"), "hello");
    EXPECT_FALSE(TempFilesLeft());
    web.StopConnection();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, FtpToldReplyTest,
    testing::Values(
        TToldReplyCase{"PastAnyFile", "f.bin", "1000000000000000", false, nullptr, "File larger than allowed : f.bin"},
        TToldReplyCase{"PastAnyInteger", "f.bin", "1000000000000000000000000000000", false, nullptr,
                       "File larger than allowed : f.bin"},
        TToldReplyCase{"Negative", "f.bin", "-1000000000", true, nullptr, ""},
        TToldReplyCase{"ZeroForAWholeFile", "f.bin", "-20000", false, nullptr, "(20,10)"},
        TToldReplyCase{"ZeroForAnEmptyFile", "empty.bin", "0", true, "", ""}),
    [](const testing::TestParamInfo<TToldReplyCase>& i) { return std::string(i.param.Name); });

}  // namespace
