// --help and --version answer and end; the toolkit's window-system options
// start the window; anything else is refused with the usage and code 2.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

std::optional<int> Ask(std::vector<std::string> args, std::string& out, std::string& err, bool restarted = false) {
  args.insert(args.begin(), "ryxupdater");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream text, errors;
  const std::optional<int> code = AnswerInfoOptions(int(args.size()), argv.data(), text, errors, restarted);
  out = text.str();
  err = errors.str();
  return code;
}

TEST(CommandLine, HelpAndVersionAnswerAndEndEverythingElseStarts) {
  struct TCase {
    std::vector<std::string> Args;
    std::optional<int> Code;
    std::string Printed;  // the start of what is printed
  };
  const TCase cases[] = {
      {{}, std::nullopt, ""},
      {{"--help"}, 0, "Usage: ryxupdater"},
      {{"-h"}, 0, "Usage: ryxupdater"},
      {{"--version"}, 0, "ryxupdater 1.0.0.7\n"},
      {{"-platform", "offscreen", "--version"}, 0, "ryxupdater 1.0.0.7\n"},
      {{"-platform", "offscreen"}, std::nullopt, ""},
      // The window toolkit's standard options are its own, with one or two
      // dashes, their value next or after "=".
      {{"-display", ":1", "-geometry", "522x196+10+20"}, std::nullopt, ""},
      {{"--platform", "offscreen", "-reverse", "-style=fusion", "--style", "fusion"}, std::nullopt, ""},
      {{"-qwindowtitle", "RYX", "-qwindowgeometry", "600x200", "-stylesheet=a.qss", "-session", "x1"},
       std::nullopt, ""},
      {{"-name", "ryx", "-title", "RYX", "-platformtheme", "gtk3", "-widgetcount", "-nograb", "-sync"},
       std::nullopt, ""},
  };
  for (const TCase& c : cases) {
    std::string out, err;
    EXPECT_EQ(Ask(c.Args, out, err), c.Code) << testing::PrintToString(c.Args);
    EXPECT_EQ(out.substr(0, c.Printed.size()), c.Printed);
    if (c.Printed.empty()) {
      EXPECT_EQ(out, "");
    }
    EXPECT_EQ(err, "");
  }
}

// A mistyped option is not silently ignored: the user hears what was not
// understood and how the program is called, and the exit code says "usage".
TEST(CommandLine, UnknownArgumentsPrintTheUsageAndGiveTwo) {
  struct TCase {
    std::vector<std::string> Args;
    std::string FirstLine;
  };
  const TCase cases[] = {
      {{"--verbose"}, "ryxupdater: unknown argument '--verbose'"},
      {{"COM3"}, "ryxupdater: unknown argument 'COM3'"},
      {{"-display", ":0", "-x"}, "ryxupdater: unknown argument '-x'"},
      {{"-platform"}, "ryxupdater: option needs a value '-platform'"},
      {{"-geometry"}, "ryxupdater: option needs a value '-geometry'"},
      {{"-reverse=1"}, "ryxupdater: unknown argument '-reverse=1'"},
      {{"-"}, "ryxupdater: unknown argument '-'"},
      {{"/s", "/q"}, "ryxupdater: unknown argument '/s'"},
      {{""}, "ryxupdater: unknown argument ''"},
  };
  for (const TCase& c : cases) {
    std::string out, err;
    EXPECT_EQ(Ask(c.Args, out, err), 2) << testing::PrintToString(c.Args);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.substr(0, err.find('\n')), c.FirstLine);
    EXPECT_NE(err.find("\nUsage: ryxupdater"), std::string::npos) << err;
  }
}

// Started again by the restart helper after an update, the program gets the
// arguments the update names ([application] appparam): it reads none of
// them, answers nothing and opens its window.
TEST(CommandLine, ArgumentsOfTheUpdatesRestartAreTakenWithoutReading) {
  const std::vector<std::string> cases[] = {{"/s", "/q"}, {"--verbose"}, {"--help"}, {"--version"}, {""}, {}};
  for (const std::vector<std::string>& args : cases) {
    std::string out, err;
    EXPECT_EQ(Ask(args, out, err, true), std::nullopt) << testing::PrintToString(args);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
  }
}

}  // namespace
