#include "webupdate/FileTransaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "platform/win/Files.h"
#include "webupdate/FileJournal.h"

namespace {

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}

// The steps of the replacement under way, counted from 1.
int gStep = 0;

void Step() {
  ++gStep;
  if (StepHook()) StepHook()(gStep);
}

// The state folder's path with a trailing "/", made or not; "" without a home.
std::string StatePath() {
  const String base = GetUserStateFolder();
  return base.empty() ? std::string() : StringToUtf8(base) + "/" + StringToUtf8(kProgramFolderName) + "/";
}

std::string WithoutSlash(const std::string& dir) {
  return dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A real folder (not a link) of the user's own that nobody else may write.
bool TrustedFolder(const std::string& dir) {
  struct stat st {};
  return ::lstat(WithoutSlash(dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 022) == 0;
}

// Makes dir (mode 0700) when missing; true when it is the user's own real
// folder afterwards, which is then made private.
bool MakePrivateFolder(const std::string& dir) {
  const std::string path = WithoutSlash(dir);
  ForceDirectories(Utf8ToString(FolderOf(path)));
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return (st.st_mode & 0777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

std::string JournalPath(const std::string& state, const String& kind) {
  return state + ".wupdate-" + StringToUtf8(kind) + ".journal";
}
std::string StageFolder(const std::string& state, const String& kind) {
  return state + ".wupdate-" + StringToUtf8(kind) + ".stage";
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

bool WriteAllTo(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Written whole to a file beside it, flushed, renamed into place.
bool WriteJournal(const std::string& path, const TFileJournal& journal) {
  const std::string text = FormatFileJournal(journal), temp = path + ".tmp";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAllTo(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  SyncFolder(FolderOf(path));
  return ok;
}

// Copies source to staged (made new) and flushes it. The copy gets the mode
// it will have in target's place: target's own when there is one, else that
// of modeOf, else a data file's.
bool Stage(const std::string& source, const std::string& staged, const std::string& target, const std::string& modeOf,
           std::string& error) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat src {};
  if (in < 0 || ::fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
    error = "cannot read " + source + (in < 0 ? std::string(": ") + std::strerror(errno) : std::string());
    if (in >= 0) ::close(in);
    return false;
  }
  struct stat old {};
  bool explicitMode = true;
  mode_t mode = 0;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  else if (!modeOf.empty() && ::stat(modeOf.c_str(), &old) == 0) mode = old.st_mode & 07777;
  else explicitMode = false;  // 0666 less the umask
  ::unlink(staged.c_str());
  const int out = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, explicitMode ? 0600 : 0666);
  if (out < 0) {
    error = "cannot write " + staged + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  char block[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAllTo(out, block, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  if (ok && explicitMode && ::fchmod(out, mode) != 0) ok = false;
  if (ok && ::fsync(out) != 0) ok = false;
  if (::close(out) != 0) ok = false;
  ::close(in);
  if (!ok) {
    error = "cannot copy " + source + " to " + staged + ": " + std::strerror(errno);
    ::unlink(staged.c_str());
  }
  return ok;
}

void SyncFoldersOf(const TFileJournal& journal, bool staged) {
  std::set<std::string> folders;
  for (const TJournalEntry& e : journal.Entries) folders.insert(FolderOf(staged ? e.Staged : e.Target));
  for (const std::string& f : folders) SyncFolder(f);
}

// Puts every old file back and removes what was staged: the state before the replacement.
void RollBack(const TFileJournal& journal) {
  for (const TJournalEntry& e : journal.Entries) {
    if (journal.State == TJournalState::Swapping) {
      if (e.Existed) {
        // A hard link renamed over its twin changes nothing: the extra name goes below.
        if (Exists(e.Backup)) ::rename(e.Backup.c_str(), e.Target.c_str());
        ::unlink(e.Backup.c_str());
      } else if (!Exists(e.Staged)) {
        ::unlink(e.Target.c_str());  // it was swapped in
      }
    }
    ::unlink(e.Staged.c_str());
  }
  SyncFoldersOf(journal, false);
  SyncFoldersOf(journal, true);
  // The folders made for the targets, deepest first, when nothing else came into them.
  for (auto it = journal.Folders.rbegin(); it != journal.Folders.rend(); ++it)
    if (::rmdir(it->c_str()) == 0) SyncFolder(FolderOf(*it));
}

// The nearest folder of path that exists (path itself included).
std::string ExistingFolderOf(std::string path) {
  while (!Exists(path) && path != "/" && path != ".") path = FolderOf(path);
  return path;
}

// Appends the folders missing above target to folders, each after the one it
// lies in and none twice.
void AddMissingFolders(const std::string& target, std::vector<std::string>& folders, std::set<std::string>& known) {
  std::vector<std::string> missing;
  for (std::string d = FolderOf(target); d != "/" && d != "." && !Exists(d) && known.insert(d).second; d = FolderOf(d))
    missing.push_back(d);
  folders.insert(folders.end(), missing.rbegin(), missing.rend());
}

// After the commit: the old files and anything staged go.
void RemoveLeftovers(const TFileJournal& journal) {
  for (const TJournalEntry& e : journal.Entries) {
    ::unlink(e.Backup.c_str());
    ::unlink(e.Staged.c_str());
  }
  SyncFoldersOf(journal, true);
}

void RemoveJournal(const std::string& state, const String& kind) {
  ::unlink(JournalPath(state, kind).c_str());
  ::unlink((JournalPath(state, kind) + ".tmp").c_str());
  ::rmdir(StageFolder(state, kind).c_str());  // when empty
  SyncFolder(WithoutSlash(state));
}

// The state folder's lock, held while a replacement or a recovery works.
class TStateLock {
 public:
  // Tries for up to waitMs (0: once).
  TStateLock(const std::string& state, int waitMs) {
    FFd = ::open(WithoutSlash(state).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (FFd < 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
        FHeld = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~TStateLock() {
    if (FFd >= 0) ::close(FFd);
  }
  TStateLock(const TStateLock&) = delete;
  TStateLock& operator=(const TStateLock&) = delete;
  bool Held() const { return FHeld; }

 private:
  int FFd = -1;
  bool FHeld = false;
};

const String* const kKinds[] = {&kInstallJournal, &kPlaceJournal};

// Follows the journals of state (its lock held). False when one was found
// that could not be trusted or read: it is left as it is.
bool RecoverLocked(const std::string& state) {
  bool ok = true;
  for (const String* kind : kKinds) {
    const std::string path = JournalPath(state, *kind);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT) ok = false;
      ::unlink((path + ".tmp").c_str());  // a journal never finished: nothing was done after it
      continue;
    }
    struct stat st {};
    std::string text;
    bool trusted = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                   (st.st_mode & 022) == 0 && static_cast<std::size_t>(st.st_size) <= kMaxJournalBytes;
    if (trusted) {
      text.resize(static_cast<std::size_t>(st.st_size));
      std::size_t got = 0;
      while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      trusted = got == text.size();
    }
    ::close(fd);
    TFileJournal journal;
    if (!trusted || !ParseFileJournal(text, StageFolder(state, *kind), journal)) {
      ok = false;
      continue;
    }
    if (journal.State == TJournalState::Committed) RemoveLeftovers(journal);
    else RollBack(journal);
    RemoveJournal(state, *kind);
  }
  return ok;
}

}  // namespace

String UpdateStateFolder() {
  const std::string state = StatePath();
  if (state.empty() || !MakePrivateFolder(state)) return {};
  return Utf8ToString(state);
}

void SetReplacementStepHook(std::function<void(int)> Hook) { StepHook() = std::move(Hook); }

bool RecoverReplacements() {
  const std::string state = StatePath();
  if (state.empty() || !Exists(WithoutSlash(state))) return true;
  if (!TrustedFolder(state)) return false;
  const TStateLock lock(state, 0);
  // A replacement under way is its own process's to finish.
  if (!lock.Held()) return true;
  return RecoverLocked(state);
}

bool ReplaceFiles(const String& Kind, TStaging Staging, const std::vector<TFileReplacement>& AllFiles,
                  String& Failed, String& Error) {
  // One target named twice gets the last file named for it: two swaps of
  // one place would take the first one's old file for the second's.
  Failed.clear();
  Error.clear();
  if (AllFiles.size() > kMaxJournalEntries) {
    Error = u"too many files";
    return false;
  }
  std::vector<TFileReplacement> Files;
  {
    std::set<String> later;
    for (auto it = AllFiles.rbegin(); it != AllFiles.rend(); ++it)
      if (later.insert(it->Target).second) Files.push_back(*it);
    std::reverse(Files.begin(), Files.end());
  }
  gStep = 0;
  const std::string state = StatePath();
  // What the folder held is followed only if nobody else could have written it.
  const bool trusted = !state.empty() && TrustedFolder(state);
  if (state.empty() || !MakePrivateFolder(state)) {
    Error = u"no private state folder for the update's journal";
    return false;
  }
  const TStateLock lock(state, 10000);
  if (!lock.Held()) {
    Error = u"another update is replacing files";
    return false;
  }
  if (trusted) RecoverLocked(state);
  if (Files.empty()) return true;
  const std::string journalPath = JournalPath(state, Kind), stage = StageFolder(state, Kind);
  TFileJournal journal;
  journal.State = TJournalState::Staging;
  if (Staging == TStaging::InStateFolder && !MakePrivateFolder(stage)) {
    Error = Utf8ToString("cannot make " + stage);
    return false;
  }
  struct stat stageFs {};
  if (Staging == TStaging::InStateFolder && ::stat(stage.c_str(), &stageFs) != 0) {
    Error = Utf8ToString("cannot read " + stage + ": " + std::strerror(errno));
    return false;
  }
  std::set<std::string> knownFolders;
  for (std::size_t i = 0; i < Files.size(); ++i) {
    TJournalEntry e;
    e.Target = StringToUtf8(Files[i].Target);
    struct stat st {};
    e.Existed = ::lstat(e.Target.c_str(), &st) == 0;
    // A folder is never replaced by a file.
    if (e.Existed && S_ISDIR(st.st_mode)) {
      Failed = Files[i].Target;
      Error = u"a folder stands in the file's place";
      return false;
    }
    // Only a rename within one file system swaps a file in at once: a target
    // on another file system than the state folder is staged beside itself.
    bool beside = Staging == TStaging::BesideTargets;
    if (!beside) {
      struct stat there {};
      if (::stat(ExistingFolderOf(FolderOf(e.Target)).c_str(), &there) != 0) {
        Failed = Files[i].Target;
        Error = Utf8ToString("cannot read the folder of " + e.Target + ": " + std::strerror(errno));
        return false;
      }
      beside = there.st_dev != stageFs.st_dev;
    }
    if (beside) {
      e.Staged = e.Target + std::string(kStagedSuffix);
      e.Backup = e.Target + std::string(kBackupSuffix);
    } else {
      e.Staged = stage + "/" + std::to_string(i) + ".new";
      e.Backup = stage + "/" + std::to_string(i) + ".old";
    }
    AddMissingFolders(e.Target, journal.Folders, knownFolders);
    journal.Entries.push_back(std::move(e));
  }
  // The journal is checked as recovery will read it: a path it cannot hold is refused now.
  TFileJournal check;
  if (!ParseFileJournal(FormatFileJournal(journal), stage, check)) {
    Error = u"a file's path cannot be journalled";
    return false;
  }
  if (!WriteJournal(journalPath, journal)) {
    Error = Utf8ToString("cannot write the journal " + journalPath);
    return false;
  }
  Step();
  // i: the file at fault, or Files.size() for none.
  auto fail = [&](std::size_t i, const std::string& why) {
    if (i < Files.size()) Failed = Files[i].Target;
    Error = Utf8ToString(why);
    RollBack(journal);
    RemoveJournal(state, Kind);
    return false;
  };
  // The folders the targets need, made only now that the journal names them.
  for (const std::string& folder : journal.Folders) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
      return fail(Files.size(), "cannot make the folder " + folder + ": " + std::strerror(errno));
    SyncFolder(FolderOf(folder));
    Step();
  }
  for (std::size_t i = 0; i < Files.size(); ++i) {
    // A backup under this name now is none of this replacement's (one a
    // killed process of an older build left): undoing must not restore it.
    ::unlink(journal.Entries[i].Backup.c_str());
    std::string why;
    if (!Stage(StringToUtf8(Files[i].Source), journal.Entries[i].Staged, journal.Entries[i].Target,
               StringToUtf8(Files[i].ModeOf), why))
      return fail(i, why);
    Step();
  }
  SyncFoldersOf(journal, true);
  journal.State = TJournalState::Swapping;
  if (!WriteJournal(journalPath, journal)) {
    journal.State = TJournalState::Staging;  // what the journal on disk still says
    return fail(Files.size(), "cannot write the journal " + journalPath);
  }
  Step();
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const TJournalEntry& e = journal.Entries[i];
    if (e.Existed) {
      ::unlink(e.Backup.c_str());
      // A hard link keeps the old file where it is until the new one replaces it.
      if (::link(e.Target.c_str(), e.Backup.c_str()) != 0 && ::rename(e.Target.c_str(), e.Backup.c_str()) != 0)
        return fail(i, "cannot keep the old " + e.Target + ": " + std::strerror(errno));
      Step();
    }
    if (::rename(e.Staged.c_str(), e.Target.c_str()) != 0)
      return fail(i, "cannot replace " + e.Target + ": " + std::strerror(errno));
    Step();
  }
  SyncFoldersOf(journal, false);
  journal.State = TJournalState::Committed;
  if (!WriteJournal(journalPath, journal)) {
    journal.State = TJournalState::Swapping;
    return fail(Files.size(), "cannot write the journal " + journalPath);
  }
  Step();
  for (const TJournalEntry& e : journal.Entries) {
    ::unlink(e.Backup.c_str());
    Step();
  }
  RemoveJournal(state, Kind);
  return true;
}
