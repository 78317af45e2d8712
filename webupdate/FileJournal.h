#pragma once
// The journal of a replacement of several files (webupdate/FileTransaction.h):
// what it records and its text form. Only its owner can write the journal,
// but recovery acts on every path in it, so the reader is as strict as with
// outside data: bounded, and every path checked before anything trusts it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How far a replacement had come when the journal was last written.
enum class TJournalState { Staging, Swapping, Committed };

struct TJournalEntry {
  bool Existed = false;  // Target was there before the replacement began
  std::string Target;    // the file being replaced (absolute, UTF-8)
  std::string Staged;    // the new file until it takes Target's place
  std::string Backup;    // Target's old file while the replacement can be undone
};

struct TFileJournal {
  TJournalState State = TJournalState::Staging;
  // The folders the replacement makes for its targets, each after the one it
  // lies in (absolute, UTF-8): undoing it takes them away again, deepest
  // first, when they are empty.
  std::vector<std::string> Folders;
  std::vector<TJournalEntry> Entries;
};

// Bounds of a journal: a run places at most a few thousand files.
constexpr std::size_t kMaxJournalBytes = std::size_t(16) << 20;
constexpr std::size_t kMaxJournalEntries = 100000;
constexpr std::size_t kMaxJournalPath = 4096;

// The suffixes of the staged and backup files beside their targets.
inline constexpr std::string_view kStagedSuffix = ".wupd-new";
inline constexpr std::string_view kBackupSuffix = ".wupd-old";

// The journal as text: a header line, the state, one line per folder made
// ("d <path>"), then one line per entry (blanks, line breaks, tabs and "%" in
// paths written as %XX). A journal without folder lines is one of a build
// that made none in it.
std::string FormatFileJournal(const TFileJournal& journal);

// Reads what FormatFileJournal wrote. False (journal left empty) for anything
// else: more than kMaxJournalBytes or kMaxJournalEntries, a path that is not
// absolute, is longer than kMaxJournalPath, holds a "." or ".." part or a NUL,
// a staged or backup file that is neither its target with kStagedSuffix /
// kBackupSuffix nor "<stageFolder>/<number>.new" / ".old", or a folder line
// after an entry or naming a folder that holds none of the targets.
bool ParseFileJournal(std::string_view text, const std::string& stageFolder, TFileJournal& journal);
