#pragma once
// The restart helper ("upd"): started by TWebUpdate::DoRestart with the
// command line "<pid> L|X <app> <params> <temp folder> <component>...", it
// waits for the program's process to end, installs the components from the
// temporary folder into the program's folder (the folder the program's file
// really lives in, links resolved; for "null" the folder the helper is
// started in), logs what it does and starts the program again (unless the
// program is "null").
//
// The install is one replacement of several files (webupdate/FileTransaction.h):
// its journal and staged copies live in the update's private state folder,
// never in the program's folder, and RecoverReplacements finishes or undoes
// what a killed helper left, so the folder holds exactly the old or exactly
// the new set of files.
#include <vector>

#include "platform/rtl/Types.h"

// The name prefix of the update's private temporary folders: the run's own
// and the one its components wait in for the helper.
inline const String kUpdateFolderPrefix = u"wupd-";

// Set in the environment of the program the helper starts again: its
// arguments are then the update's ([application] appparam), which the
// program takes without reading them.
inline constexpr const char* kRestartedByUpdateVariable = "RYX_RESTARTED_BY_UPDATE";

struct TRestartRequest {
  Integer Pid = 0;
  bool Logging = false;
  String App;  // "null": do not start anything
  String Params;
  String TempDir;
  std::vector<String> Components;
};

// Reads the helper's arguments (already split by CommandLineToArgs: the
// quoting rules DoRestart writes with). False with a text in error for a
// missing part, a bad process id, or a component that is not a plain file
// name ("", ".", "..", or with a folder delimiter).
bool ParseRestartArguments(const std::vector<String>& args, TRestartRequest& request, String& error);
// The command line DoRestart writes for these parts: every argument quoted
// except the process id and the mode letter.
String BuildRestartCommandLine(const TRestartRequest& request);

// Installs tempDir/name for every name over programDir/name as one
// replacement (see above). False with a text when a file is missing or a
// step fails; the folder then holds the old files again.
bool InstallComponents(const String& programDir, const String& tempDir, const std::vector<String>& names,
                       String& error);

// The whole helper run with its arguments (argv without the program name);
// answers the process's exit code. "--recover" only runs RecoverReplacements.
int RunRestartHelper(const std::vector<String>& args);
