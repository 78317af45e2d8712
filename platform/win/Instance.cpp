// The per-user instance claim: a lock file held by flock and a listening
// local socket whose accepted connections are knocks.
#include "platform/win/Instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/win/LoopInternal.h"

namespace {

// How long a later start keeps trying to reach an instance that holds the
// claim but has not opened its socket yet (it does so right after the lock).
constexpr int kKnockTries = 40;
constexpr auto kKnockRetry = std::chrono::milliseconds(50);

bool NameIsPlain(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
      return false;
  return true;
}

// $XDG_RUNTIME_DIR when it is an absolute folder of this user that nobody
// else may enter; empty otherwise.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || dir[0] != '/') return {};
  struct stat st {};
  if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) return {};
  return dir;
}

bool SocketAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

class TInstanceClaim {
 public:
  TInstanceClaim(int LockFd, int ListenFd, std::string SocketPath, std::function<void()> OnKnock)
      : FLock(LockFd), FListen(ListenFd), FSocketPath(std::move(SocketPath)), FOnKnock(std::move(OnKnock)) {
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FListen >= 0 && FWake >= 0) FThread = std::thread([this] { HearKnocks(); });
  }
  ~TInstanceClaim() {
    if (FThread.joinable()) {
      const std::uint64_t one = 1;
      while (::write(FWake, &one, sizeof one) < 0 && errno == EINTR) {
      }
      FThread.join();
    }
    RemoveQueuedCalls(this);
    if (FListen >= 0) {
      ::unlink(FSocketPath.c_str());
      ::close(FListen);
    }
    if (FWake >= 0) ::close(FWake);
    ::close(FLock);  // gives the lock up
  }
  TInstanceClaim(const TInstanceClaim&) = delete;
  TInstanceClaim& operator=(const TInstanceClaim&) = delete;

 private:
  // Worker thread: accepts knocks and only queues the call for the
  // user-interface thread; a knock while one is still queued adds nothing.
  void HearKnocks() {
    for (;;) {
      pollfd fds[2] = {{FListen, POLLIN, 0}, {FWake, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) return;
      if (!(fds[0].revents & POLLIN)) continue;
      const int peer = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      ::close(peer);  // what it may have sent is never read
      if (FPending.exchange(true)) continue;
      QueueCall(
          this,
          [this] {
            FPending = false;
            if (FOnKnock) FOnKnock();
          },
          nullptr);
    }
  }

  int FLock;
  int FListen;
  int FWake = -1;
  std::string FSocketPath;
  std::function<void()> FOnKnock;
  std::atomic<bool> FPending{false};
  std::thread FThread;
};

std::unique_ptr<TInstanceClaim>& Claim() {
  static std::unique_ptr<TInstanceClaim> claim;
  return claim;
}

// Knocks at the instance that holds the claim; false when none answered in time.
bool Knock(const std::string& socketPath) {
  sockaddr_un addr{};
  if (!SocketAddress(socketPath, addr)) return false;
  for (int i = 0; i < kKnockTries; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (reached) return true;
    std::this_thread::sleep_for(kKnockRetry);
  }
  return false;
}

}  // namespace

bool ClaimSingleInstance(StringView Name, std::function<void()> OnKnock) {
  if (Claim()) return true;
  const std::string name = StringToUtf8(Name);
  const std::string folder = RuntimeFolder();
  if (!NameIsPlain(name) || folder.empty()) return true;
  const std::string base = folder + "/" + name;
  const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return true;
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(lock);
    if (!held) return true;
    Knock(base + ".sock");
    return false;
  }
  sockaddr_un addr{};
  const int listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::unlink((base + ".sock").c_str());  // a socket left by an instance that ended; the lock says it is gone
  if (listen < 0 || !SocketAddress(base + ".sock", addr) ||
      ::bind(listen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen, 4) != 0) {
    if (listen >= 0) ::close(listen);
    // Held, but deaf: later starts end without being heard rather than run twice.
    Claim() = std::make_unique<TInstanceClaim>(lock, -1, std::string(), nullptr);
    return true;
  }
  Claim() = std::make_unique<TInstanceClaim>(lock, listen, base + ".sock", std::move(OnKnock));
  return true;
}

void ReleaseSingleInstance() { Claim().reset(); }
