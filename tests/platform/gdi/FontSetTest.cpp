// The project's font set travels with the program: a program linked with the
// layer draws with the set's faces, without a word from fontconfig, whether
// the user points FONTCONFIG_FILE elsewhere or the tree the program was built
// in is out of reach (installed, moved, or built on another machine).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"
#include "tests/support/ChildProcess.h"

namespace {

struct TProbeRun {
  int Status = -1;
  std::string Output;  // standard output and error together
};

TProbeRun RunProbe(const std::vector<std::string>& Args, const std::map<std::string, std::string>& Env,
                   const std::string& Home) {
  const std::filesystem::path out = std::filesystem::path(Home) / "probe.txt";
  TProbeRun run;
  run.Status = test_support::RunAndWait(Args, {}, Env, out);
  std::ifstream in(out, std::ios::binary);
  run.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// A private mount namespace lets an unprivileged user hide a folder.
bool CanHideFolders() {
  TTempHome home;
  const TProbeRun run = RunProbe({"/usr/bin/unshare", "-rm", "/bin/sh", "-c", "mount -t tmpfs none \"$1\"", "sh",
                                  home.Path()},
                                 {}, home.Path());
  return WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0;
}

TEST(FontSet, TheProgramDrawsWithTheSetWithoutTheTreeItWasBuiltIn) {
  // Faces only the set gives these names: Tahoma is a file of one of its
  // folders that the system's own configuration does not scan; the others
  // are its aliases.
  const std::vector<std::string> faces{"Tahoma", "Segoe UI", "Segoe UI Emoji", "MS Sans Serif", "Courier New"};
  const std::string expected =
      "Tahoma=Tahoma\nSegoe UI=DejaVu Sans\nSegoe UI Emoji=Noto Color Emoji\nMS Sans Serif=DejaVu Sans\n"
      "Courier New=Liberation Mono\n";
  const std::string sourceFontFolder = RYX_SOURCE_DIR "/platform/gdi";
  std::vector<std::string> plain{RYX_FONT_SET_PROBE};
  plain.insert(plain.end(), faces.begin(), faces.end());
  // The source tree's font folder under a fresh empty one, then the probe.
  std::vector<std::string> hidden{"/usr/bin/unshare", "-rm", "/bin/sh", "-c",
                                  "mount -t tmpfs none \"$1\" && shift && exec \"$@\"", "sh", sourceFontFolder};
  hidden.insert(hidden.end(), plain.begin(), plain.end());
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {"as built", plain, {}},
      {"the user's FONTCONFIG_FILE names no file", plain, {{"FONTCONFIG_FILE", "/nonexistent/fonts.conf"}}},
      {"the source tree's font file out of reach", hidden, {}},
  };
  const bool canHide = CanHideFolders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c == &cases[2] && !canHide) GTEST_SKIP() << "no private mount namespace here (unshare -rm failed)";
    TTempHome home;
    std::map<std::string, std::string> env = c.env;
    env["QT_QPA_PLATFORM"] = "offscreen";
    const TProbeRun run = RunProbe(c.args, env, home.Path());
    ASSERT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
    EXPECT_EQ(run.Output.find("Fontconfig"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output, expected);
  }
}

}  // namespace
