// The waits of the FTP, SFTP and HTTP transports on a server that falls silent:
// connecting, changing folder, asking a file's size, opening it, a download. Each ends
// within its time-out with a failure the run says, and a window message that
// frees the component while it waits ends the call without touching it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/testing/GuiTestApp.h"
#include "platform/testing/TempHome.h"
#include "platform/win/MessageLoop.h"
#include "webupdate/WebUpdate.h"

namespace {

// A server on 127.0.0.1 that answers the first lines of each conversation
// from a script (a greeting, then a reply per command) and says nothing more,
// ever, from the command MuteAt on (an empty MuteAt: from the accept on, no
// greeting). It tells Window (WM_USER) each time it falls silent.
class TMutingServer {
 public:
  TMutingServer(HWND Window, std::string MuteAt) : FWindow(Window), FMuteAt(std::move(MuteAt)) {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(FListener, 8) != 0 || ::getsockname(FListener, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    FPort = ntohs(a.sin_port);
    FAccepting = std::thread([this] {
      while (!FStop) {
        pollfd p{FListener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(FLock);
        FClients.push_back(client);
        FTalks.emplace_back([this, client] { Talk(client); });
      }
    });
  }
  ~TMutingServer() {
    FStop = true;
    if (FAccepting.joinable()) FAccepting.join();
    for (std::thread& t : FTalks) t.join();
    for (int c : FClients) ::close(c);
    if (FListener >= 0) ::close(FListener);
  }
  int Port() const { return FPort; }
  int Muted() const { return FMuted; }

 private:
  void Mute() {
    ++FMuted;
    PostMessage(FWindow, WM_USER, 0, 0);
  }
  static void Say(int client, const std::string& line) {
    const std::string text = line + "\r\n";
    (void)::send(client, text.data(), text.size(), MSG_NOSIGNAL);
  }
  // An FTP server's answers, enough for a login, a folder change, a size and a passive open.
  static std::string Reply(const std::string& command) {
    static const std::pair<const char*, const char*> kReplies[] = {
        {"USER", "331 Password required"}, {"PASS", "230 Logged in"},     {"PWD", "257 \"/\" is the folder"},
        {"CWD", "250 Folder changed"},     {"TYPE", "200 Type set"},      {"SIZE", "213 3"},
        {"MDTM", "213 20300101000000"},    {"REST", "350 Restarting"},    {"QUIT", "221 Bye"}};
    for (const auto& [name, reply] : kReplies)
      if (command.rfind(name, 0) == 0) return reply;
    return "502 Not implemented";
  }
  void Talk(int client) {
    if (FMuteAt.empty()) {
      Mute();
      return;
    }
    Say(client, "220 Ready");
    std::string pending;
    char block[512];
    while (!FStop) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(client, block, sizeof block, 0);
      if (n <= 0) return;
      pending.append(block, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        const std::string command = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (command.rfind(FMuteAt, 0) == 0) {
          Mute();
          return;  // silent; the connection stays open until the server ends
        }
        Say(client, Reply(command));
      }
    }
  }

  HWND FWindow;
  std::string FMuteAt;
  int FListener = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FMuted{0};
  std::mutex FLock;
  std::vector<int> FClients;
  std::vector<std::thread> FTalks;
  std::thread FAccepting;
};

struct TWaitCase {
  const char* What;
  TWebUpdateType Type;
  const char* MuteAt;    // "" : silent from the accept
  const char* Folder;    // FTPDirectory
  // What waits: connecting, a download (after a connection that worked), the post of the update's report.
  enum TCall { Connect, Download, Post } Call;
  const char* Said;      // the start of a status the timed-out call reports
};

const TWaitCase kWaitCases[] = {
    {"FTP connection", ftpUpdate, "", "", TWaitCase::Connect, "Cannot connect to FTP host : 127.0.0.1"},
    {"FTP login", ftpUpdate, "PASS", "", TWaitCase::Connect, "Cannot connect to FTP host : 127.0.0.1"},
    {"FTP folder change", ftpUpdate, "CWD", "dir", TWaitCase::Download, "Cannot change FTP directory to : dir"},
    {"FTP size query", ftpUpdate, "SIZE", "", TWaitCase::Download, "Update control file not found"},
    {"FTP file open", ftpUpdate, "EPSV", "", TWaitCase::Download, "Cannot download update file : f.bin"},
    {"SFTP connection", sftpUpdate, "", "", TWaitCase::Connect, "Cannot connect to SFTP host"},
    {"HTTP post", httpUpdate, "", "", TWaitCase::Post, "Timed out : 127.0.0.1"},
    {"HTTP download", httpUpdate, "", "", TWaitCase::Download, "System error : The operation timed out"},
};

constexpr Integer kTimeOut = 1000;  // ms, the connection's and the answer's

// Makes the call the case waits in; true when it worked.
bool CallWaiting(TWebUpdate& Web, const TWaitCase& Case, const std::string& Folder, int Port) {
  switch (Case.Call) {
    case TWaitCase::Connect: return Web.FTPConnect() == 0;
    case TWaitCase::Download:
      if (Case.Type == httpUpdate)
        return Web.URLGetFile(Web.HintConnect(), Utf8ToString("http://127.0.0.1:" + std::to_string(Port) + "/f.bin"),
                              Utf8ToString(Folder + "/"), false);
      if (Web.FTPConnect() != 0) {
        ADD_FAILURE() << "the connection before the download failed";
        return false;
      }
      return Web.URLGetFile(Web.HintConnect(), u"ftp://x/f.bin", Utf8ToString(Folder + "/"), false);
    case TWaitCase::Post: {
      TPostUpdateInfo* info = Web.PostUpdateInfo();
      info->Enabled = true;
      info->Server = Utf8ToString("127.0.0.1:" + std::to_string(Port));
      info->Action = u"/stats/update.php";
      info->Data = "product=ryx";
      Web.DoPostUpdateInfo();
      return false;  // a post that reached its end changes nothing here: the statuses say how it went
    }
  }
  return false;
}

TEST(ServerWaitTest, ASilentServerEndsEachWaitInTimeWithAFailureItSays) {
  EnsureGuiApplication();
  ProcessPendingMessages();
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  for (const TWaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.What);
    TTempHome home;
    TWebUpdate web{nullptr};
    HWND window = AllocateHWnd([](TMessage&) {});
    {
      TMutingServer server(window, c.MuteAt);
      ASSERT_NE(server.Port(), 0);
      web.UpdateType = c.Type;
      web.Host = u"127.0.0.1";
      web.Port = server.Port();
      web.FTPPassive = true;
      web.UserID = u"ryx";
      web.Password = u"s3cret";
      web.FTPDirectory = Utf8ToString(c.Folder);
      web.TimeOut = kTimeOut;
      web.ReceiveTimeOut = kTimeOut;
      web.KnownHostsFile = Utf8ToString(home.Path() + "/known_hosts");
      std::vector<std::string> statuses;
      web.OnStatus = [&](TObject*, const String& text, Integer, Integer) { statuses.push_back(StringToUtf8(text)); };
      ASSERT_EQ(web.StartConnection(), 0);
      const auto start = std::chrono::steady_clock::now();
      const bool worked = CallWaiting(web, c, home.Path(), server.Port());
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_FALSE(worked) << "a silent server is no success";
      EXPECT_GE(server.Muted(), 1) << "the server never fell silent: the case tests nothing";
      EXPECT_LT(took, std::chrono::milliseconds(kTimeOut * 12)) << "the time-out did not bound the wait";
      bool said = false;
      for (const std::string& text : statuses) said = said || text.rfind(c.Said, 0) == 0;
      EXPECT_TRUE(said) << "no status begins with \"" << c.Said << "\": " << testing::PrintToString(statuses);
      web.StopConnection();
    }
    DeallocateHWnd(window);
  }
}

TEST(ServerWaitTest, AComponentFreedByAMessageWhileItWaitsOnASilentServerIsNotTouched) {
  EnsureGuiApplication();
  ProcessPendingMessages();
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  for (const TWaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.What);
    TTempHome home;
    auto* own = new TWebUpdate(nullptr);
    bool freed = false;
    HWND window = AllocateHWnd([&](TMessage& m) {
      if (m.Msg != WM_USER || freed) return;
      freed = true;
      delete own;
    });
    {
      TMutingServer server(window, c.MuteAt);
      ASSERT_NE(server.Port(), 0);
      own->UpdateType = c.Type;
      own->Host = u"127.0.0.1";
      own->Port = server.Port();
      own->FTPPassive = true;
      own->UserID = u"ryx";
      own->Password = u"s3cret";
      own->FTPDirectory = Utf8ToString(c.Folder);
      // Long enough that only the message ends the wait in time.
      own->TimeOut = 30000;
      own->ReceiveTimeOut = 30000;
      own->KnownHostsFile = Utf8ToString(home.Path() + "/known_hosts");
      ASSERT_EQ(own->StartConnection(), 0);
      const auto start = std::chrono::steady_clock::now();
      const bool worked = CallWaiting(*own, c, home.Path(), server.Port());
      EXPECT_FALSE(worked);
      EXPECT_TRUE(freed) << "the message came while the call waited";
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the wait outlived its component";
    }
    DeallocateHWnd(window);
    if (!freed) delete own;
  }
}

}  // namespace
