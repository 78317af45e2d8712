// The bounds of an update against real loopback servers (Python's
// http.server, plain and TLS, and pyftpdlib, one of them dripping): the pace
// of every transfer, the length of the what's-new and licence texts, and the
// bytes one run may stage, each met by a dripping, an endless and a
// bomb-shaped input. The SFTP transfer's pace is in SftpTest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestTls.h"
#include "tests/support/TestUtil.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/TransferPace.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::TServerProcess;
using test_support::WriteFileBytes;
using TPaceClock = TTransferPace::TClock;

// The window the drip tests use: the program's 30 s would make each of them
// last half a minute; the rule with the program's numbers is checked on a
// clock of its own below.
constexpr Integer kTestWindowMs = 1000;

TEST(TransferPaceRule, TheProgramsRateAndWindow) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  const TWebUpdate web(nullptr);
  ASSERT_EQ(web.TransferWindow, 30000);
  ASSERT_EQ(TWebUpdate::kMinTransferRate, 1024);
  const milliseconds window(web.TransferWindow);
  const TPaceClock::time_point t0{};
  const auto make = [&] { return TTransferPace(window, TWebUpdate::kMinTransferRate, t0); };
  EXPECT_EQ(make().WindowBytes(), 30 * 1024);

  // One byte each 0.3 s (a 1 MiB control file would take three days): it
  // fails when its first window ends.
  {
    TTransferPace pace = make();
    Int64 total = 0;
    TPaceClock::time_point t = t0;
    while (pace.Keep(total, t) && t < t0 + seconds(600)) {
      t += milliseconds(300);
      ++total;
    }
    EXPECT_TRUE(pace.TooSlow());
    EXPECT_GE(t - t0, window);
    EXPECT_LT(t - t0, window + milliseconds(301));
    EXPECT_FALSE(pace.Keep(total + 1000000, t + seconds(1))) << "once too slow, for good";
  }
  // A slow honest link (5 KiB/s) with a stall of 20 s passes, ten minutes long.
  {
    TTransferPace pace = make();
    Int64 total = 0;
    bool kept = true;
    for (int s = 1; s <= 600 && kept; ++s) {
      if (s < 100 || s > 120) total += 5 * 1024;
      kept = pace.Keep(total, t0 + seconds(s));
    }
    EXPECT_TRUE(kept);
  }
  // A whole window at exactly the rate passes; one byte less fails.
  {
    TTransferPace pace = make();
    EXPECT_TRUE(pace.Keep(0, t0 + seconds(29)));
    EXPECT_TRUE(pace.Keep(30720, t0 + seconds(30)));
    EXPECT_FALSE(pace.Keep(30720 + 30719, t0 + seconds(60)));
  }
  // So the slowest transfer that passes a window takes at most a window plus
  // its length at the rate: 1 MiB ends within 30 s + 1024 s, however it is sent.
  {
    TTransferPace pace = make();
    Int64 total = 0;
    TPaceClock::time_point t = t0;
    while (total < (Int64(1) << 20) && pace.Keep(total, t)) {
      t += seconds(30);
      total += 30720;
    }
    EXPECT_FALSE(pace.TooSlow());
    EXPECT_LE(t - t0, window + seconds((Int64(1) << 20) / 1024));
  }
}

TEST(RunStageBudgetRule, TheRunsBoundWithinTheRoom) {
  constexpr Int64 GiB = Int64(1) << 30;
  struct Case {
    Int64 most, room, budget;
  } cases[] = {
      {4 * GiB, 100 * GiB, 4 * GiB},   // the run's own bound
      {4 * GiB, 1 * GiB, 1 * GiB},     // the file system's room (after its margin)
      {4 * GiB, 0, 0},                 // no room at all
      {4 * GiB, -1, 4 * GiB},          // room unknown
      {0, 3 * GiB, 3 * GiB},           // no bound of its own
      {0, -1, INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(RunStageBudget(c.most, c.room), c.budget) << c.most << " " << c.room;
  EXPECT_EQ(TWebUpdate(nullptr).MaxRunSize, 4 * GiB);
}

struct TBoundsServers {
  test_support::TTempDir root{"ryx_bounds_srv"};
  test_support::TTestTls tls;
  std::unique_ptr<TServerProcess> http, https, ftp, ftpDrip;
  TBoundsServers() {
    const std::string script = RYX_WEBUPDATE_SERVERS;
    const std::string folder = root.Path().string();
    http = std::make_unique<TServerProcess>(std::vector<std::string>{"/usr/bin/python3", script, "http", folder});
    ftp = std::make_unique<TServerProcess>(
        std::vector<std::string>{"/usr/bin/python3", script, "ftp", folder, "--user", "u", "--password", "p"});
    ftpDrip = std::make_unique<TServerProcess>(std::vector<std::string>{
        "/usr/bin/python3", script, "ftp", folder, "--user", "u", "--password", "p", "--drip", "1"});
    if (tls.Ok())
      https = std::make_unique<TServerProcess>(
          std::vector<std::string>{"/usr/bin/python3", script, "http", folder, "--tls", tls.Cert(), tls.Key()});
  }
};
TBoundsServers* gBounds = nullptr;

class UpdateBoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    gBounds = new TBoundsServers();
    if (gBounds->tls.Ok()) setenv("SSL_CERT_FILE", gBounds->tls.Root().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("SSL_CERT_FILE");
    delete gBounds;
    gBounds = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(gBounds->http->Port(), 0);
    ASSERT_NE(gBounds->ftp->Port(), 0) << "pyftpdlib did not start";
    ASSERT_NE(gBounds->ftpDrip->Port(), 0);
    ASSERT_TRUE(gBounds->tls.Ok() && gBounds->https->Port() != 0) << "the openssl tool is needed for HTTPS";
    web.UpdateUpdate = wuuSilent;
    web.OnStatus = [this](TObject*, const String& text, Integer, Integer) { statuses.push_back(StringToUtf8(text)); };
    web.SetLogFileName(Utf8ToString(home.Path() + "/wupdate.log"));
    fs::create_directories(target);
    fs::create_directories(download);
  }
  void TearDown() override {
    if (web.InProgress()) web.StopConnection();
  }
  static std::string Http(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(gBounds->http->Port()) + path;
  }
  static std::string Https(const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(gBounds->https->Port()) + path;
  }
  static fs::path Served(const std::string& name) { return gBounds->root.Path(name); }
  bool Saw(const std::string& text) const {
    for (const std::string& s : statuses)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& s : statuses) n += s.find(text) != std::string::npos;
    return n;
  }
  static std::string Status(Integer Ident, const std::string& Text) {
    return StringToUtf8(WebUpdateStatusMessage(Ident, Utf8ToString(Text)));
  }
  // Connects over the transport of url ("ftp" and "ftp-drip" name the FTP servers).
  void Connect(const std::string& transport) {
    web.StopConnection();
    web.UpdateType = transport.starts_with("ftp") ? ftpUpdate : httpUpdate;
    if (web.UpdateType == ftpUpdate) {
      web.Host = u"127.0.0.1";
      web.Port = (transport == "ftp-drip" ? gBounds->ftpDrip : gBounds->ftp)->Port();
      web.UserID = u"u";
      web.Password = u"p";
      web.FTPPassive = true;
    }
    ASSERT_EQ(web.StartConnection(), 0);
    if (web.UpdateType == ftpUpdate) {
      ASSERT_EQ(web.FTPConnect(), 0);
    }
  }
  // A file of a transfer left in the temporary folder (the control file's copy lives there while connected).
  bool TempFilesLeft() const {
    const fs::path control = StringToUtf8(web.ControlFileName());
    for (const auto& e : fs::recursive_directory_iterator(home.Path() + "/tmp"))
      if (e.is_regular_file() && e.path() != control) return true;
    return false;
  }

  TTempHome home;
  TWebUpdate web{nullptr};
  // Inside the program's own data folder: a place updates may write to.
  fs::path target = fs::path(home.Path()) / ".local/share/RyxUpdater/app";
  fs::path download = fs::path(home.Path()) / "dl";
  std::vector<std::string> statuses;
};

// A dripping server fails every kind of transfer over every transport at
// the end of its first window: the control file, a text, a file. Nothing of
// it stays, and the run is not taken as cancelled.
TEST_F(UpdateBoundsTest, DrippingServersFailEveryTransferInTime) {
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n" + std::string(1 << 20, ';'));
  WriteFileBytes(Served("news.txt"), std::string(10000, 'n'));
  WriteFileBytes(Served("data.bin"), std::string(10000, 'd'));
  web.TransferWindow = kTestWindowMs;
  web.CertCheck = ccEnable;
  struct Case {
    std::string transport, what, url;
  } cases[] = {
      {"http", "control file", Http("/drip/upd.inf")},
      {"https", "control file", Https("/drip/upd.inf")},
      {"ftp-drip", "control file", "ftp://x/upd.inf"},
      {"http", "text", Http("/drip/news.txt")},
      {"http", "file", Http("/drip/data.bin")},
      {"https", "file", Https("/drip/data.bin")},
      {"ftp-drip", "file", "ftp://x/data.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transport + " " + c.what);
    statuses.clear();
    ASSERT_NO_FATAL_FAILURE(Connect(c.transport));
    const auto start = std::chrono::steady_clock::now();
    bool got = true;
    if (c.what == "control file") {
      web.URL = Utf8ToString(c.url);
      got = web.GetControlFile() == 0;
    } else if (c.what == "file") {
      got = web.URLGetFile(web.HintConnect(), Utf8ToString(c.url), Utf8ToString(download.string() + "/"), false);
    } else {
      // The text as GetWhatsNewStream fetches it, from a control file that names it.
      WriteFileBytes(Served("text.inf"), "[update]\nsignature=WebUpdate\n[whatsnew]\nfile=" + c.url + "\n");
      web.URL = Utf8ToString(Http("/files/text.inf"));
      web.TransferWindow = TWebUpdate(nullptr).TransferWindow;  // the honest control file at the program's pace
      ASSERT_EQ(web.GetControlFile(), 0);
      web.TransferWindow = kTestWindowMs;
      got = web.GetWhatsNewStream() != nullptr;
      EXPECT_TRUE(Saw(Status(wsDownload, c.url)));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(got);
    // Far under the drip's hour, with room for a machine loaded by other tests.
    EXPECT_LT(took, std::chrono::seconds(60)) << "the drip would take an hour";
    EXPECT_TRUE(Saw(StringToUtf8(WebUpdateStatusText(wsTimedOut)).substr(0, 9))) << testing::PrintToString(statuses);
    EXPECT_FALSE(web.Cancelled());
    EXPECT_FALSE(fs::exists(download / "data.bin"));
    EXPECT_FALSE(TempFilesLeft());
  }
  // The same servers without the drip: every transfer goes through (at the
  // program's pace, which a loaded machine keeps whatever happens).
  web.TransferWindow = TWebUpdate(nullptr).TransferWindow;
  Connect("ftp");
  EXPECT_TRUE(web.URLGetFile(web.HintConnect(), u"ftp://x/data.bin", Utf8ToString(download.string() + "/"), false));
  Connect("http");
  EXPECT_TRUE(web.URLGetFile(web.HintConnect(), Utf8ToString(Http("/files/data.bin")),
                             Utf8ToString(download.string() + "/"), false));
  EXPECT_EQ(ReadFileBytes(download / "data.bin"), std::string(10000, 'd'));
}

// A server that answers every request slowly with a redirect to itself
// holds no transfer longer than one answer may take: the hops of a chain
// share one wait. Each hop here keeps within the time-outs (its headers
// take 1.5 s of the 2 s receive time-out, 3 s with the connection's); ten of
// them would hold the transfer 15 s (five minutes at the program's
// time-outs) and then deliver.
TEST_F(UpdateBoundsTest, SlowRedirectsHoldNoTransferPastOneWait) {
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n");
  WriteFileBytes(Served("news.txt"), std::string(100, 'n'));
  WriteFileBytes(Served("data.bin"), std::string(100, 'd'));
  const auto tight = [this] {
    web.TransferWindow = 2000;  // the receive time-out
    web.TimeOut = 1000;         // the connect time-out
  };
  tight();
  const std::string chain = "/slow-redirect/29/";  // thirty slow answers, then the file
  for (const std::string what : {"control file", "text", "file"}) {
    SCOPED_TRACE(what);
    statuses.clear();
    ASSERT_NO_FATAL_FAILURE(Connect("http"));
    const auto start = std::chrono::steady_clock::now();
    bool got = true;
    if (what == "control file") {
      web.URL = Utf8ToString(Http(chain + "upd.inf"));
      got = web.GetControlFile() == 0;
    } else if (what == "file") {
      got = web.URLGetFile(web.HintConnect(), Utf8ToString(Http(chain + "data.bin")),
                           Utf8ToString(download.string() + "/"), false);
    } else {
      WriteFileBytes(Served("text.inf"),
                     "[update]\nsignature=WebUpdate\n[whatsnew]\nfile=" + Http(chain + "news.txt") + "\n");
      web.URL = Utf8ToString(Http("/files/text.inf"));
      // The honest control file at the program's pace, which a loaded
      // machine keeps (at load 21 the tight one failed it).
      const TWebUpdate program(nullptr);
      web.TransferWindow = program.TransferWindow;
      web.TimeOut = program.TimeOut;
      ASSERT_EQ(web.GetControlFile(), 0);
      tight();
      got = web.GetWhatsNewStream() != nullptr;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(got);
    // One wait is 3 s; the chain takes 45 s, so a heavily loaded machine
    // still tells them apart.
    EXPECT_LT(took, std::chrono::seconds(20)) << "the chain's hops each had a wait of their own";
    EXPECT_FALSE(web.Cancelled());
    EXPECT_FALSE(fs::exists(download / "data.bin"));
    EXPECT_FALSE(TempFilesLeft());
  }
  // A chain of quick redirects still arrives.
  Connect("http");
  EXPECT_TRUE(web.URLGetFile(web.HintConnect(), Utf8ToString(Http("/redirect/data.bin")),
                             Utf8ToString(download.string() + "/"), false));
  EXPECT_EQ(ReadFileBytes(download / "data.bin"), std::string(100, 'd'));
}

// The answer to the post after an update is a transfer too, and a text for
// the application: a server that drips it does not hold the end of the
// update, and an endless or bomb-sized answer is not kept in memory. What
// such a server sent is no answer.
TEST_F(UpdateBoundsTest, AnswerToThePostIsBoundedInTimeAndSize) {
  WriteFileBytes(Served("answer.txt"), std::string(10000, 'a'));
  const std::string server = "127.0.0.1:" + std::to_string(gBounds->http->Port());
  TPostUpdateInfo* post = web.PostUpdateInfo();
  post->Server = Utf8ToString(server);
  post->Data = "done=1";
  const struct {
    const char* action;
    Integer window;
    TWebUpdateStatus status;
    const char* why;
  } cases[] = {
      {"/drip/answer.txt", kTestWindowMs, wsTimedOut, "the drip would take 50 minutes"},
      {"/endless-body", TWebUpdate(nullptr).TransferWindow, wsTooLarge, "an answer without end"},
      {"/zeros/1073741824", TWebUpdate(nullptr).TransferWindow, wsTooLarge, "1 GiB announced and sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    web.TransferWindow = c.window;
    post->Action = Utf8ToString(c.action);
    post->PostResult = "stale";
    statuses.clear();
    const auto start = std::chrono::steady_clock::now();
    web.DoPostUpdateInfo();
    // Far from each case's unbounded time, and from a slow machine's.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(300)) << c.why;
    EXPECT_TRUE(post->PostResult.empty()) << post->PostResult.size() << " bytes kept";
    EXPECT_TRUE(Saw(Status(c.status, server))) << testing::PrintToString(statuses);
  }
  // Answered at once, the whole answer arrives; a text's full size is an answer.
  web.TransferWindow = TWebUpdate(nullptr).TransferWindow;
  post->Action = u"/files/answer.txt";
  web.DoPostUpdateInfo();
  EXPECT_EQ(post->PostResult, std::string(10000, 'a'));
  post->Action = Utf8ToString("/zeros/" + std::to_string(TWebUpdate::kMaxTextSize));
  web.DoPostUpdateInfo();
  EXPECT_EQ(post->PostResult, std::string(TWebUpdate::kMaxTextSize, '\0'));
}

// The what's-new and licence texts: at most 1 MiB, whether the server
// announces a bomb, sends without end, or sends one byte more.
TEST_F(UpdateBoundsTest, TextsAreBoundedToWhatATextNeeds) {
  ASSERT_EQ(TWebUpdate::kMaxTextSize, 1 << 20);
  WriteFileBytes(Served("mib.txt"), std::string(1 << 20, 'm'));
  WriteFileBytes(Served("mib1.txt"), std::string((1 << 20) + 1, 'm'));
  struct Case {
    std::string path;
    bool accepted;
  } cases[] = {
      {"/zeros/67108864", false},  // 64 MiB announced
      {"/endless-body", false},    // no length, no end
      {"/files/mib1.txt", false},  // one byte too many
      {"/files/mib.txt", true},
  };
  for (const bool licence : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((licence ? "licence " : "what's new ") + c.path);
      statuses.clear();
      WriteFileBytes(Served("text.inf"), std::string("[update]\nsignature=WebUpdate\n[") +
                                             (licence ? "eula" : "whatsnew") + "]\nfile=" + Http(c.path) + "\n");
      Connect("http");
      web.URL = Utf8ToString(Http("/files/text.inf"));
      ASSERT_EQ(web.GetControlFile(), 0);
      const auto start = std::chrono::steady_clock::now();
      std::unique_ptr<TMemoryStream> text = licence ? web.GetEULAStream() : web.GetWhatsNewStream();
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
      EXPECT_EQ(text != nullptr, c.accepted);
      EXPECT_EQ(web.TextTooLarge(), !c.accepted);
      if (c.accepted) {
        EXPECT_EQ(text->Size(), 1 << 20);
      } else {
        EXPECT_TRUE(Saw(StringToUtf8(WebUpdateStatusText(wsTooLarge)).substr(0, 20)));
      }
      EXPECT_FALSE(TempFilesLeft());
    }
  }
}

// A licence too long to show stops an update run: it is not offered (the
// application's handler, which would accept it, is not asked), and nothing
// is downloaded or placed.
TEST_F(UpdateBoundsTest, LicenceTooLargeStopsTheRun) {
  WriteFileBytes(Served("data.bin"), "new data");
  WriteFileBytes(Served("terms.rtf"), "{\\rtf1 " + std::string(2 << 20, 't') + "}");
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\nunconditional=1\n[eula]\nfile=" +
                                        Https("/files/terms.rtf") + "\n[files]\ncount=1\n[file1]\nurl=" +
                                        Https("/files/data.bin") + "\ntargetdir=" + target.string() + "\n");
  web.URL = Utf8ToString(Https("/files/upd.inf"));
  bool asked = false;
  web.OnDownloadedEULA = [&](TObject*, TStrings*, Integer&) { asked = true; };
  web.DoUpdate(false);
  EXPECT_TRUE(web.TextTooLarge());
  EXPECT_FALSE(asked);
  EXPECT_FALSE(fs::exists(target / "data.bin"));
  EXPECT_FALSE(Saw(Status(wsDownload, Https("/files/data.bin"))));
}

// What one run stages is bounded before anything is downloaded (the sizes
// announced) and while it downloads (what arrives), over a verified channel
// whose files may go anywhere allowed.
TEST_F(UpdateBoundsTest, ARunStagesNoMoreThanItMay) {
  WriteFileBytes(Served("data.bin"), std::string(600 * 1024, 'd'));
  WriteFileBytes(Served("more.bin"), std::string(600 * 1024, 'e'));
  const auto entry = [&](int n, const std::string& url, const std::string& extra) {
    return "[file" + std::to_string(n) + "]\nurl=" + url + "\ntargetdir=" + target.string() + "\n" + extra;
  };
  struct Case {
    const char* name;
    std::string files;  // [files] and its entries
    Int64 maxRun;
    std::string refusedBefore;  // a download that is never asked for ("" when some are)
  } cases[] = {
      // Bomb-shaped: three entries that announce 2 GB each.
      {"announced past the run's bound",
       "[files]\ncount=3\n" + entry(1, Https("/files/data.bin"), "newsize=2000000000\n") +
           entry(2, Https("/files/data.bin"), "newsize=2000000000\n") +
           entry(3, Https("/files/data.bin"), "newsize=2000000000\n"),
       TWebUpdate(nullptr).MaxRunSize, Https("/files/data.bin")},
      // An entry that announces a petabyte: more than the room of any disk.
      {"announced past the room of the file system",
       "[files]\ncount=1\n" + entry(1, Https("/files/data.bin"), "filesize=1125899906842624\n"), INT64_MAX,
       Https("/files/data.bin")},
      // Endless: no size announced, no end.
      {"endless", "[files]\ncount=1\n" + entry(1, Https("/endless-body"), ""), 1 << 20, ""},
      // Two honest files without sizes that together pass the bound.
      {"what arrives counts",
       "[files]\ncount=2\n" + entry(1, Https("/files/data.bin"), "") + entry(2, Https("/files/more.bin"), ""),
       1 << 20, ""},
      // Dripping.
      {"dripping", "[files]\ncount=1\n" + entry(1, Https("/drip/data.bin"), ""), 1 << 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statuses.clear();
    WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n" + c.files);
    web.MaxRunSize = c.maxRun;
    // The control file at the program's pace: a loaded machine may take
    // longer than the short window for a first TLS handshake.
    web.TransferWindow = TWebUpdate(nullptr).TransferWindow;
    Connect("https");
    web.URL = Utf8ToString(Https("/files/upd.inf"));
    ASSERT_EQ(web.GetControlFile(), 0) << testing::PrintToString(statuses);
    ASSERT_GT(web.GetFileDetails(), 0);
    ASSERT_EQ(web.ProcessFileDetails(), 0);
    web.TransferWindow = kTestWindowMs;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(web.GetFileUpdates(), -1);
    // A run that misses its bound goes on for good (the endless body, the
    // drip): this only tells that apart from a slow machine, where the
    // honest case once took 99 s at a load of 25 on 8 cores.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(400));
    if (!c.refusedBefore.empty()) {
      EXPECT_FALSE(Saw(Status(wsDownload, c.refusedBefore))) << "refused before downloading";
      EXPECT_TRUE(Saw("the update's files")) << testing::PrintToString(statuses);
    }
    EXPECT_TRUE(fs::is_empty(target)) << "a run places all of its files or none";
    web.StopConnection();
    EXPECT_FALSE(TempFilesLeft());
  }
  // Within the bound the same run places its files.
  statuses.clear();
  web.TransferWindow = TWebUpdate(nullptr).TransferWindow;
  WriteFileBytes(Served("upd.inf"), "[update]\nsignature=WebUpdate\n[files]\ncount=2\n" +
                                        entry(1, Https("/files/data.bin"), "newsize=614400\n") +
                                        entry(2, Https("/files/more.bin"), ""));
  web.MaxRunSize = 2 << 20;
  Connect("https");
  ASSERT_EQ(web.GetControlFile(), 0);
  ASSERT_EQ(web.GetFileDetails(), 2);
  ASSERT_EQ(web.ProcessFileDetails(), 0);
  EXPECT_EQ(web.GetFileUpdates(), 0) << testing::PrintToString(statuses);
  EXPECT_EQ(fs::file_size(target / "more.bin"), 600u * 1024u);
}


// A transfer asked to uncompress LZ-expands what is neither a cabinet nor a
// ZIP archive, within the bound of a download: an expansion past it is
// refused and said.
TEST_F(UpdateBoundsTest, AnUncompressedTransferExpandsWithinTheDownloadBound) {
  WriteFileBytes(Served("notes.tx_"), test_support::SpacesSzdd(144 * 100, 100));
  Connect("http");
  const String into = Utf8ToString(download.string() + "/");
  EXPECT_TRUE(web.URLGetFile(web.HintConnect(), Utf8ToString(Http("/files/notes.tx_")), into, true));
  EXPECT_EQ(ReadFileBytes(download / "notes.tx"), std::string(144 * 100, ' '));
  EXPECT_FALSE(fs::exists(download / "notes.tx_"));

  fs::remove(download / "notes.tx");
  web.MaxDownloadSize = 144 * 50;
  EXPECT_FALSE(web.URLGetFile(web.HintConnect(), Utf8ToString(Http("/files/notes.tx_")), into, true));
  EXPECT_TRUE(Saw(StringToUtf8(WebUpdateStatusText(wsTooLarge)).substr(0, 9))) << testing::PrintToString(statuses);
  EXPECT_FALSE(fs::exists(download / "notes.tx"));
}

}  // namespace
