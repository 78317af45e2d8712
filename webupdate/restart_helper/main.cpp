// The restart helper program: see RestartHelper.h.
#include <signal.h>

#include <cstdlib>
#include <vector>

#include "platform/rtl/Types.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/restart_helper/RestartHelper.h"

int main(int argc, char** argv) {
  // Test hook: RYX_UPD_KILL_AT=<n> kills the helper at the n-th step of its
  // install, so tests can interrupt it anywhere.
  if (const char* at = std::getenv("RYX_UPD_KILL_AT"); at != nullptr) {
    const long killAt = std::strtol(at, nullptr, 10);
    if (killAt > 0)
      SetReplacementStepHook([killAt](int step) {
        if (step == killAt) ::raise(SIGKILL);
      });
  }
  std::vector<String> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToString(argv[i]));
  return RunRestartHelper(args);
}
