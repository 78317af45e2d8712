#pragma once
// A small HTTP/1.1 server on 127.0.0.1 or ::1 (a free port) for tests: it answers
// each path with a fixed response, one connection at a time, and closes the
// connection after each answer. Unknown paths get 404. A held path is a
// silent server: its request is read and then left without a word until the
// test releases it (or the client gives up), so a test can look at the
// client while it waits, for as long as it needs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace test_support {

struct THttpResponse {
  int Status = 200;
  std::string Reason = "OK";
  std::string Headers;  // extra lines, each ending in CR LF
  std::string Body;
};

class TLoopbackHttpServer {
 public:
  // The address family of the loopback address it listens on.
  enum class TFamily { V4, V6 };

  // Port 0: a free one.
  explicit TLoopbackHttpServer(TFamily Family = TFamily::V4, int Port = 0) {
    FListen = ::socket(Family == TFamily::V6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (FListen < 0) throw std::runtime_error("socket");
    // A fixed port is taken again at once after an earlier test's connections to it.
    const int reuse = 1;
    if (Port != 0) ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (Family == TFamily::V6) {
      auto* a6 = reinterpret_cast<sockaddr_in6*>(&addr);
      a6->sin6_family = AF_INET6;
      a6->sin6_addr = in6addr_loopback;
      a6->sin6_port = htons(static_cast<std::uint16_t>(Port));
      len = sizeof(sockaddr_in6);
    } else {
      auto* a4 = reinterpret_cast<sockaddr_in*>(&addr);
      a4->sin_family = AF_INET;
      a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a4->sin_port = htons(static_cast<std::uint16_t>(Port));
      len = sizeof(sockaddr_in);
    }
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(FListen);
      throw std::runtime_error(Family == TFamily::V6 ? "bind/listen on ::1" : "bind/listen on 127.0.0.1");
    }
    FPort = ntohs(Family == TFamily::V6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    FV6 = Family == TFamily::V6;
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackHttpServer() {
    FStop = true;
    FThread.join();
    ::close(FListen);
  }
  TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
  TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

  void Route(const std::string& path, THttpResponse response) {
    std::lock_guard lock(FLock);
    FRoutes[path] = std::move(response);
  }
  int Port() const { return FPort; }
  // "http://127.0.0.1:PORT" (or "http://[::1]:PORT") + path.
  std::string Url(const std::string& path) const {
    return (FV6 ? "http://[::1]:" : "http://127.0.0.1:") + std::to_string(FPort) + path;
  }
  // The head of the last request received (request line and header lines).
  std::string LastRequest() {
    std::lock_guard lock(FLock);
    return FLastRequest;
  }
  // The body of the last request (as its Content-Length announced, at most 1 MiB).
  std::string LastBody() {
    std::lock_guard lock(FLock);
    return FLastBody;
  }

  // Requests for path are held without an answer from now on, until Release;
  // AfterHead: the status and headers go out at once, the body is held.
  void Hold(const std::string& path, bool AfterHead = false) {
    std::lock_guard lock(FLock);
    FHeld = path;
    FHoldAfterHead = AfterHead;
    FReleased = false;
  }
  // True while a request is being held (the client waits for its answer).
  bool Holding() {
    std::lock_guard lock(FLock);
    return FHolding;
  }
  // The held request gets its route's answer; later ones are answered at once.
  void Release() {
    {
      std::lock_guard lock(FLock);
      FReleased = true;
    }
    FHoldChanged.notify_all();
  }
  // How many held requests the client gave up (closed) before their answer.
  int GivenUp() {
    std::lock_guard lock(FLock);
    return FGivenUp;
  }

  // How many requests arrived for path.
  int RequestCount(const std::string& path) {
    std::lock_guard lock(FLock);
    auto it = FCounts.find(path);
    return it == FCounts.end() ? 0 : it->second;
  }

  // A loopback port nobody listens on (bound once, then released).
  static int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  void Serve() {
    while (!FStop) {
      pollfd p{FListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int client = ::accept(FListen, nullptr, nullptr);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }

  void Answer(int client) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t end = head.find("\r\n\r\n");
    if (end == std::string::npos) return;  // a head beyond 64 KiB gets no answer
    std::string body = head.substr(end + 4);
    head.resize(end);
    std::size_t announced = 0;
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
      announced = std::min<std::size_t>(std::strtoul(lower.c_str() + at + 17, nullptr, 10), 1u << 20);
    while (body.size() < announced) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return;
      body.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t sp1 = head.find(' ');
    std::size_t sp2 = head.find(' ', sp1 + 1);
    std::string path = sp1 == std::string::npos ? std::string() : head.substr(sp1 + 1, sp2 - sp1 - 1);
    THttpResponse response{404, "Not Found", "Content-Type: text/plain\r\n", "not found"};
    {
      std::lock_guard lock(FLock);
      FLastRequest = head;
      FLastBody = body.substr(0, announced);
      ++FCounts[path];
    }
    bool afterHead = false;
    {
      std::lock_guard lock(FLock);
      afterHead = FHoldAfterHead && FHeld == path && !FReleased;
    }
    if (!afterHead && !HoldSilently(client, path)) return;
    {
      std::lock_guard lock(FLock);
      if (auto it = FRoutes.find(path); it != FRoutes.end()) response = it->second;
    }
    std::string out = "HTTP/1.1 " + std::to_string(response.Status) + " " + response.Reason + "\r\n" +
                      response.Headers + "Connection: close\r\n";
    if (response.Headers.find("Content-Length:") == std::string::npos)
      out += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    out += "\r\n";
    if (afterHead) {
      if (!SendAll(client, out) || !HoldSilently(client, path)) return;
      out.clear();
    }
    out += response.Body;
    SendAll(client, out);
  }

  static bool SendAll(int client, const std::string& out) {
    std::size_t sent = 0;
    while (sent < out.size()) {
      ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Waits without a word while path is held; false when the client gave up
  // (closed its end) or the server stops meanwhile.
  bool HoldSilently(int client, const std::string& path) {
    std::unique_lock lock(FLock);
    if (FHeld != path || FReleased) return true;
    FHolding = true;
    bool answered = true;
    while (!FReleased && !FStop) {
      FHoldChanged.wait_for(lock, std::chrono::milliseconds(20));
      pollfd p{client, POLLIN, 0};
      char byte;
      if (::poll(&p, 1, 0) > 0 && ::recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
        ++FGivenUp;
        answered = false;
        break;
      }
    }
    FHolding = false;
    return answered && !FStop;
  }

  bool FV6 = false;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::mutex FLock;
  std::map<std::string, THttpResponse> FRoutes;
  std::map<std::string, int> FCounts;
  std::string FLastRequest;
  std::string FLastBody;
  std::string FHeld;
  bool FHoldAfterHead = false;
  bool FReleased = false;
  bool FHolding = false;
  int FGivenUp = 0;
  std::condition_variable FHoldChanged;
  std::thread FThread;
};

}  // namespace test_support
