/*
 * Decides from the arguments whether the program answers and exits or goes on to open its window.
 * AnswerInfoOptions makes two passes over argv. The first looks only for help or version requests,
 * so one of them anywhere wins over a bad argument placed before it. The second checks each
 * argument with ToolkitOption and steps over the value word of options that take one. The option
 * tables are the only shared state, and they are read-only.
 */
#include "app/CommandLine.h"

#include <cstring>
#include <string_view>

#include "app/MsgRoutines.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Printed on Out for help, and after the error line on Err when an argument is refused.
constexpr const char* kUsage =
    "Usage: ryxupdater [--help | --version] [toolkit options]\n"
    "Brings the firmware of the RYX USB AVR programmer up to date and keeps\n"
    "itself up to date. Started without arguments it opens its window (a\n"
    "second start brings the running window to the front).\n"
    "  --help          show this text and exit\n"
    "  --version       show the program's version and exit\n"
    "  -platform NAME  the toolkit's window-system plugin (xcb, wayland, offscreen)\n"
    "  -display NAME   the X display to open (else $DISPLAY)\n"
    "  -geometry WxH+X+Y, -style NAME, -reverse, ...\n"
    "                  the other standard options of the window toolkit\n"
    "Environment: RYX_UPDATE_URL replaces the address of the update control file.\n";

// The window toolkit's own options, which it takes from the command line when
// it starts (one or two leading dashes alike); those with a value take it as
// the next argument or after "=".
constexpr std::string_view kToolkitValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "title", "icon", "name",
    "visual", "qmljsdebugger"};
// These take no value, so a flag written with "=" is classed None and refused.
constexpr std::string_view kToolkitFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync",
                                                    "testability"};

// ValueHere means the value follows "=" in the same argument, and ValueNext means it is the next
// argument.
enum class TToolkitOption { None, Flag, ValueHere, ValueNext };

// "--style=fusion" gives ValueHere, "-display" gives ValueNext, "-sync=1" gives None, and "-" or
// any word without a leading dash gives None.
TToolkitOption ToolkitOption(std::string_view Arg) {
  if (Arg.size() < 2 || Arg[0] != '-') return TToolkitOption::None;
  // "---x" loses two dashes and leaves "-x", which matches no name.
  Arg.remove_prefix(Arg[1] == '-' ? 2 : 1);
  const std::size_t equals = Arg.find('=');
  const std::string_view name = Arg.substr(0, equals);
  for (std::string_view o : kToolkitValueOptions)
    if (name == o) return equals != std::string_view::npos ? TToolkitOption::ValueHere : TToolkitOption::ValueNext;
  if (equals != std::string_view::npos) return TToolkitOption::None;
  for (std::string_view o : kToolkitFlagOptions)
    if (name == o) return TToolkitOption::Flag;
  return TToolkitOption::None;
}

}  // namespace

std::optional<int> AnswerInfoOptions(int argc, char** argv, std::ostream& Out, std::ostream& Err,
                                     bool RestartedByUpdate) {
  // The arguments the update passes are neither checked nor refused.
  if (RestartedByUpdate) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    // Help and version are tested in the same loop, so the earlier one wins: "--version --help"
    // prints the version.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Out << kUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      // GetAppVersion may throw, and then the reason goes to Out with exit code 1.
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
    const TToolkitOption option = ToolkitOption(argv[i]);
    if (option == TToolkitOption::Flag || option == TToolkitOption::ValueHere) continue;
    // A ValueNext option given as the last argument fails this test and is reported as needing a
    // value.
    if (option == TToolkitOption::ValueNext && i + 1 < argc) {
      ++i;  // its value
      continue;
    }
    Err << "ryxupdater: " << (option == TToolkitOption::ValueNext ? "option needs a value" : "unknown argument")
        << " '" << argv[i] << "'\n"
        << kUsage;
    // Only the first bad argument is reported.
    return 2;
  }
  return std::nullopt;
}
