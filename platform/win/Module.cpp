#include "platform/win/Module.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

char gModuleTag;  // its address is the program's module handle

std::vector<std::string> CommandLineArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string current;
  for (char c : all) {
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

// The running program's file as the kernel names it. Once the file was
// replaced or removed (a self-update does that) the link reads "<path>
// (deleted)": the suffix goes, unless the file of that very name is the
// running one.
std::string ReadProgramPath() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  std::string path(buffer.data(), static_cast<size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
    struct stat running {};
    struct stat named {};
    const bool same = ::stat("/proc/self/exe", &running) == 0 && ::stat(path.c_str(), &named) == 0 &&
                      running.st_dev == named.st_dev && running.st_ino == named.st_ino;
    if (!same) path.resize(path.size() - kDeleted.size());
  }
  return path;
}

}  // namespace

HINSTANCE HInstance() { return &gModuleTag; }

String GetModuleFileName(HMODULE module) {
  if (module != nullptr && module != HInstance()) return {};
  // Taken once (the application object asks at start-up): the name stays the
  // program's own while an update replaces the file under it.
  static const String path = Utf8ToString(ReadProgramPath());
  return path;
}

Integer ParamCount() {
  const auto args = CommandLineArgs();
  return args.empty() ? 0 : static_cast<Integer>(args.size() - 1);
}

String ParamStr(Integer index) {
  if (index == 0) return GetModuleFileName();
  const auto args = CommandLineArgs();
  if (index < 0 || static_cast<size_t>(index) >= args.size()) return {};
  return Utf8ToString(args[static_cast<size_t>(index)]);
}
