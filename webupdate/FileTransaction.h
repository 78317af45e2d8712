#pragma once
// Replacing several files as one step: all of them or none, even when the
// process is killed on the way. A journal in the update's private state
// folder lists every file before anything is written; each new file is
// written whole and flushed as a staged copy, then the targets are swapped in
// by rename with each old file kept (a hard link) until all are in, and the
// journal then says so. RecoverReplacements finishes what a killed process
// left: before that point every old file comes back, after it the leftovers
// go. The journal and anything staged there live only in the state folder,
// which no placed file can reach, and recovery follows nothing else.
#include <functional>
#include <vector>

#include "platform/rtl/Types.h"

// The folder name of the program's own data, configuration and state.
inline const String kProgramFolderName = u"RyxUpdater";

// The update's private state folder, "$XDG_STATE_HOME/RyxUpdater/" (by
// default ~/.local/state/RyxUpdater/) with a trailing delimiter, made with
// mode 0700 when missing and set to 0700 when the user's own. "" without a
// home folder, or when it is no folder of the user's own (a link included).
String UpdateStateFolder();

// The kinds of replacement, each with a journal of its own.
inline const String kInstallJournal = u"install";  // the restart helper's install
inline const String kPlaceJournal = u"place";      // an update run's placement

struct TFileReplacement {
  String Source;  // the new content (read, never moved)
  String Target;  // the absolute path of the file it becomes
  // Whose mode a new Target takes ("": a data file's, 0666 less the umask);
  // an existing Target keeps its own.
  String ModeOf;
};

enum class TStaging {
  // "<target>.wupd-new" and ".wupd-old" beside each target: targets may lie
  // on several file systems.
  BesideTargets,
  // In the state folder; a target on another file system than the state
  // folder is staged beside itself as with BesideTargets.
  InStateFolder,
};

// Replaces every Target with its Source, or none (after finishing or undoing
// what an earlier, killed replacement left). Missing folders above a Target
// are made, journalled, and taken away again when the replacement is undone. False with Error saying why and
// Failed naming the target at fault ("" when none is); every target then
// holds its old file again and nothing staged is left.
bool ReplaceFiles(const String& Kind, TStaging Staging, const std::vector<TFileReplacement>& Files, String& Failed,
                  String& Error);

// Finishes or undoes every replacement a killed process left, as its journal
// says. A journal is followed only when it and the state folder belong to
// the user and nobody else may write them; one that is being carried out
// (its process holds the folder's lock) is left alone. True when nothing was
// left or everything was put right.
bool RecoverReplacements();

// Test hook: called at every step of a replacement with its number, counted
// from 1 in each replacement (a test ends the process there); nullptr for none.
void SetReplacementStepHook(std::function<void(int)> Hook);
