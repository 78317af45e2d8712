#pragma once
// Small helpers shared by the test suites (header only).
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

namespace test_support {

// "EClass: message" of the exception fn raises, or "no exception".
template <class Fn>
String MessageOf(Fn fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.ClassName() + u": " + e.Message();
  }
  return u"no exception";
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's own data folder ($XDG_DATA_HOME/RyxUpdater) in a test home
// (platform/testing/TempHome.h): one of the places an update may put files.
inline std::filesystem::path UpdateDataFolder(const std::string& home) {
  return std::filesystem::path(home) / ".local" / "share" / "RyxUpdater";
}

// Writes bytes to path, making the folders on the way first.
inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An SZDD ("compress.exe") file that states Stated bytes and expands to
// Groups x 144 spaces: each group is a flag byte of eight back-references,
// each 18 bytes of the window's starting spaces. 17 bytes give 144.
inline std::string SpacesSzdd(std::uint32_t Stated, std::size_t Groups) {
  std::string s("SZDD\x88\xf0\x27\x33\x41\x00", 10);  // mode 'A', no stored character
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((Stated >> (8 * i)) & 0xff));
  for (std::size_t g = 0; g < Groups; ++g) {
    s.push_back('\0');
    for (int m = 0; m < 8; ++m) s.append("\x00\x0f", 2);
  }
  return s;
}

// Text as UTF-8, for comparing the layer's strings in test expectations.
inline std::string U8(const String& s) { return StringToUtf8(s); }

// Writes text and a line break to path (as the kernel shows an attribute),
// making the folders on the way first.
inline void WriteLineFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text << "\n";
}

// The lines of any string list (TStrings or a subclass).
template <class List>
std::vector<String> Lines(const List& list) {
  std::vector<String> out;
  for (Integer i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// A fresh folder under the temporary folder, removed with everything in it.
class TTempDir {
 public:
  // A new folder in parent (the system's temporary folder when empty).
  explicit TTempDir(const std::string& prefix = "ryx_test", const std::string& parent = {}) {
    std::string pattern =
        ((parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent)) / (prefix + "_XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) != nullptr) FPath = pattern;
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path Path(const std::string& name) const { return FPath / name; }
  // The path of a file inside, as the layer's String.
  String File(const std::string& name) const { return Utf8ToString((FPath / name).string()); }

 private:
  std::filesystem::path FPath;
};

// While it lives, no file of the process may grow past Bytes: a write beyond
// fails with EFBIG, as a full disk fails a write midway (SIGXFSZ is ignored
// meanwhile, so the write answers instead of ending the process).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FSaved);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = FSaved;
    small.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FSaved{};
  void (*FOldHandler)(int) = nullptr;
};

// While it lives, the process may map at most Room bytes more than it has
// mapped now: a larger allocation fails (malloc answers nullptr), as when
// memory runs out. Smaller ones, threads' included, still succeed. Under the
// address sanitizer the failure is answered with nullptr only in a process
// started with allocator_may_return_null=1; otherwise the sanitizer ends it.
class TMemoryLimit {
 public:
  explicit TMemoryLimit(rlim_t Room) {
    ::getrlimit(RLIMIT_AS, &FSaved);
    std::ifstream status("/proc/self/status");
    rlim_t mapped = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) mapped = rlim_t(std::stoull(line.substr(7))) * 1024;
    rlimit low = FSaved;
    low.rlim_cur = std::min<rlim_t>(mapped + Room, FSaved.rlim_max);
    FActive = mapped > 0 && ::setrlimit(RLIMIT_AS, &low) == 0;
  }
  ~TMemoryLimit() { ::setrlimit(RLIMIT_AS, &FSaved); }
  TMemoryLimit(const TMemoryLimit&) = delete;
  TMemoryLimit& operator=(const TMemoryLimit&) = delete;

  // Whether the limit is in force.
  bool Active() const { return FActive; }

 private:
  rlimit FSaved{};
  bool FActive = false;
};

// While it lives, the test process ends with What on stderr once Limit has
// passed: a step that hangs where the test cannot leave it (a call that
// waits for itself) fails within a bound, and says which, rather than at the
// suite's time-out.
class THangGuard {
 public:
  THangGuard(std::chrono::seconds Limit, std::string What) : FWhat(std::move(What)) {
    FWatch = std::thread([this, Limit] {
      std::unique_lock<std::mutex> lock(FLock);
      if (FChanged.wait_for(lock, Limit, [this] { return FDone; })) return;
      std::fprintf(stderr, "hung: %s\n", FWhat.c_str());
      std::fflush(stderr);
      std::_Exit(3);
    });
  }
  ~THangGuard() {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FDone = true;
    }
    FChanged.notify_all();
    FWatch.join();
  }
  THangGuard(const THangGuard&) = delete;
  THangGuard& operator=(const THangGuard&) = delete;

 private:
  std::string FWhat;
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FDone = false;
  std::thread FWatch;
};

}  // namespace test_support
