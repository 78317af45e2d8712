#pragma once
// A bound for a step that must refuse a named pipe (or a device) at once
// rather than wait on it for ever.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace test_support {

// Once Limit has passed while it watches, the watch records that the step
// hung and, when Pipe names a named pipe, opens its writing end: a reader
// blocked on it then goes on (to an empty file), so the test reports the
// fault instead of hanging the suite.
class TPipeWatch {
 public:
  explicit TPipeWatch(std::filesystem::path Pipe, std::chrono::seconds Limit = std::chrono::seconds(20))
      : FPipe(std::move(Pipe)) {
    FWatch = std::thread([this, Limit] {
      std::unique_lock<std::mutex> held(FLock);
      if (FChanged.wait_for(held, Limit, [this] { return FReturned; })) return;
      FHung = true;
      held.unlock();
      if (FPipe.empty()) return;
      const int fd = ::open(FPipe.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    });
  }
  ~TPipeWatch() { Stop(); }
  TPipeWatch(const TPipeWatch&) = delete;
  TPipeWatch& operator=(const TPipeWatch&) = delete;

  // Ends the watch (call it once the step returned); true when the step
  // outlasted the limit.
  bool Stop() {
    {
      std::lock_guard<std::mutex> held(FLock);
      FReturned = true;
    }
    FChanged.notify_all();
    if (FWatch.joinable()) FWatch.join();
    return FHung;
  }

 private:
  std::filesystem::path FPipe;
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FReturned = false;
  bool FHung = false;
  std::thread FWatch;
};

}  // namespace test_support
