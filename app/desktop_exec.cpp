// Prints a program's path as a desktop entry's Exec value: the install
// writes the program's menu entry with it, quoted as the program quotes the
// autostart entry it writes itself.
#include <cstdio>
#include <string>

#include "platform/rtl/Types.h"
#include "platform/win/DesktopEntry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ryx_desktop_exec <program path>\n", stderr);
    return 2;
  }
  const std::string value = DesktopExec(Utf8ToString(argv[1]));
  return std::fputs(value.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
