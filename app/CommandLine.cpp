#include "app/CommandLine.h"

#include <cstring>

#include "app/MsgRoutines.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr const char* kUsage =
    "Usage: ryxupdater [--help | --version] [-platform NAME] [-display NAME]\n"
    "Brings the firmware of the RYX USB AVR programmer up to date and keeps\n"
    "itself up to date. Started without arguments it opens its window (a\n"
    "second start brings the running window to the front).\n"
    "  --help          show this text and exit\n"
    "  --version       show the program's version and exit\n"
    "  -platform NAME  the toolkit's window-system plugin (xcb, wayland, offscreen)\n"
    "  -display NAME   the X display to open (else $DISPLAY)\n"
    "Environment: RYX_UPDATE_URL replaces the address of the update control file.\n";

bool IsToolkitOption(const char* Arg) { return std::strcmp(Arg, "-platform") == 0 || std::strcmp(Arg, "-display") == 0; }

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, char** argv, std::ostream& Out, std::ostream& Err) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Out << kUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      try {
        Out << "ryxupdater " << StringToUtf8(GetAppVersion()) << "\n";
        return 0;
      } catch (const Exception& e) {
        Out << "ryxupdater: no version record (" << StringToUtf8(e.Message()) << ")\n";
        return 1;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (IsToolkitOption(argv[i]) && i + 1 < argc) {
      ++i;  // its value
      continue;
    }
    Err << "ryxupdater: " << (IsToolkitOption(argv[i]) ? "option needs a value" : "unknown argument") << " '"
        << argv[i] << "'\n"
        << kUsage;
    return 2;
  }
  return std::nullopt;
}
