// Fuzz target: the cabinet, ZIP and SZDD readers (through libmspack and
// libzip) and the restart helper's command-line reader must survive any
// bytes: no crash, bounded memory, nothing written outside a fresh
// temporary target folder (checked: the folder beside it stays empty), and
// an archive that fails leaves the target exactly as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/archive/Archive.h"
#include "platform/win/Shell.h"
#include "webupdate/restart_helper/RestartHelper.h"

namespace fs = std::filesystem;

namespace {

// Every entry below dir: its kind, mode and size.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::file_status st = it->symlink_status(ec);
    std::string line = std::to_string(static_cast<int>(st.type())) + " " +
                       std::to_string(static_cast<int>(st.permissions()));
    if (fs::is_regular_file(st)) line += " " + std::to_string(it->file_size(ec));
    entries[it->path().string()] = line;
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "ryx_fuzz_archive_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  const fs::path input = root / "input", target = root / "target", beside = root / "beside";
  fs::remove_all(target);
  fs::create_directories(target);
  fs::create_directories(beside);
  fs::remove(target / "link");
  fs::create_directory_symlink(beside, target / "link");  // a way out that must never be taken
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const String in = Utf8ToString(input.string()), out = Utf8ToString(target.string());
  String error;
  auto before = Listing(target);
  if (!ArchiveExtractCabinet(in, out, error) && Listing(target) != before) std::abort();
  before = Listing(target);
  if (!ArchiveExtractZip(in, out, error) && Listing(target) != before) std::abort();
  char stored = 0;
  ArchiveExpandSzdd(in, Utf8ToString((target / "expanded").string()), stored);
  if (!fs::is_empty(beside)) std::abort();

  TRestartRequest request;
  if (ParseRestartArguments(CommandLineToArgs(Utf8ToString(std::string(reinterpret_cast<const char*>(data), size))),
                            request, error)) {
    for (const String& c : request.Components)
      if (c.find(u'/') != String::npos || c == u"..") std::abort();
  }
  return 0;
}
