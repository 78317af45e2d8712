// TWebUpdate: the file list, the downloads and how they are placed and
// unpacked, and the after-update actions.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/net/WinInet.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Files.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Module.h"
#include "platform/win/Shell.h"
#include "platform/win/TempFolder.h"
#include "platform/win/WinError.h"
#include "webupdate/CabFDI.h"
#include "webupdate/Checksums.h"
#include "webupdate/ProgressForm.h"
#include "webupdate/ControlFile.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/TransferPace.h"
#include "webupdate/UpdateLog.h"
#include "webupdate/WebUpdate.h"
#include "webupdate/restart_helper/RestartHelper.h"

namespace {

// The names of a component list: separated by blanks, commas or semicolons
// (quotes group a name with blanks).
std::vector<String> ComponentNames(const String& list) {
  String text = list;
  for (Char& c : text)
    if (c == u',' || c == u';') c = u' ';
  return CommandLineToArgs(text);
}

// A whole-name match without regard to case: "app" is no component of "myapp.exe".
bool IsComponent(const String& name, const String& list) {
  for (const String& c : ComponentNames(list))
    if (SameText(ExtractFileName(c), name)) return true;
  return false;
}

// The name of the folder the install gives the program and its restart
// helper (<prefix>/lib/ryxupdater).
constexpr const char* kInstalledFolderName = "ryxupdater";

// What a step reads of a file entry, copied before it calls out: an
// application's handler may change the file list meanwhile (an entry it
// drops is freed).
struct TEntry {
  explicit TEntry(const TFileDescription& F)
      : URL(F.URL), NewVersion(F.NewVersion), NewCustomVer(F.NewCustomVer), NewDate(F.NewDate), NewTime(F.NewTime),
        LocalVersion(F.LocalVersion), Description(F.Description), TargetDir(F.TargetDir), NewSize(F.NewSize),
        NewCheckSum(F.NewCheckSum), FileSize(F.FileSize), Compressed(F.Compressed) {}
  String URL, NewVersion, NewCustomVer, NewDate, NewTime, LocalVersion, Description, TargetDir;
  Integer NewSize, NewCheckSum;
  Int64 FileSize;
  bool Compressed;
};

// A downloaded entry waiting to be placed.
struct TDownloaded {
  const TEntry* File;
  String Name;
  String Path;   // where the download landed (in the entry's stage folder)
  String Stage;  // the entry's stage folder; its "out/" holds what is placed
  bool Verified;  // it came over a channel that proves its source
  Int64 Size;     // the bytes that arrived (counted against the run's bound then)
};

// One file to put in place: Source (staged) becomes Target.
struct TPlacement {
  TPlacement(const String& ASource, const String& ATarget) : Source(ASource), Target(ATarget) {}
  String Source;
  String Target;
  bool Component = false;  // waits in the helper's folder; the helper installs it
  bool Verified = true;    // its bytes came over a channel that proves its source
};

String FileNameOf(const std::filesystem::path& p) { return Utf8ToString(p.string()); }

// Every regular file below dir, with its path relative to dir.
std::vector<std::filesystem::path> FilesBelow(const String& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  const std::filesystem::path root(StringToUtf8(dir));
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(std::filesystem::relative(it->path(), root, ec));
  return files;
}

String ResolvedFile(const String& file);

// Puts every file in place or none, journalled so that a run killed on the
// way is finished or undone by the next one (webupdate/FileTransaction.h).
// False with Failed naming the file that could not be placed ("" when none
// is at fault) and Error saying why.
bool PlaceAll(const std::vector<TPlacement>& moves, String& Failed, String& Error) {
  // The folders the files need are made by the replacement once its journal
  // names them: a run that places nothing, or is killed and undone, leaves
  // none of them behind.
  std::vector<TFileReplacement> files;
  for (const TPlacement& m : moves) {
    // The journal names every file by its absolute path.
    const String target = ResolvedFile(m.Target);
    if (target.empty()) {
      Failed = m.Target;
      Error = u"the folder cannot be resolved";
      return false;
    }
    files.push_back({m.Source, target, {}});
  }
  return ReplaceFiles(kPlaceJournal, TStaging::BesideTargets, files, Failed, Error);
}

namespace fs = std::filesystem;

// True when dir is root or lies below it (both resolved).
bool IsInside(const fs::path& dir, const fs::path& root) {
  if (root.empty()) return false;
  auto d = dir.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++d) {
    if (r->empty()) continue;  // a trailing separator
    if (d == dir.end() || *d != *r) return false;
  }
  return true;
}

// A folder as it really is: absolute, links and "." / ".." resolved ("" when it cannot be told).
fs::path RealFolder(const String& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(StringToUtf8(folder), ec), ec);
  if (ec) return {};
  // No trailing separator: "a/b/" and "a/b" are one folder.
  if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
  return p;
}

// A file's path with its folder resolved (the file itself, a link or not, stays as named).
String ResolvedFile(const String& file) {
  const String folder = ExtractFilePath(file);
  const fs::path dir = RealFolder(folder.empty() ? String(u".") : folder);
  return dir.empty() ? String() : Utf8ToString((dir / StringToUtf8(ExtractFileName(file))).string());
}

// The running program's folder: where its file really lives (the system
// names it with every link resolved), never the folder of a link to it.
fs::path RealProgramFolder() { return RealFolder(ExtractFileDir(GetModuleFileName())); }

// A folder other programs share: the home folder (or one that holds it), or
// a folder of commands on the PATH. A guard on top of the installed-layout
// rule below: such a folder is never the program's own, whatever its name.
bool SharedFolder(const fs::path& dir) {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    const fs::path h = RealFolder(Utf8ToString(home));
    if (!h.empty() && IsInside(h, dir)) return true;
  }
  if (const char* path = std::getenv("PATH"); path != nullptr) {
    const std::string list = path;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      const std::string entry = list.substr(start, end - start);
      if (!entry.empty() && entry.front() == '/' && RealFolder(Utf8ToString(entry)) == dir) return true;
      start = end + 1;
    }
  }
  return false;
}

// A folder only this user (or root) can change: owned by one of them, not
// writable by group or others.
bool KeptByUser(const fs::path& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether dir (resolved) is the program's installed folder, the one the
// install makes for it: <prefix>/lib/ryxupdater, holding the running program
// itself, it and its "lib" kept by this user or root, and not a folder others
// share. A control file places files only in folders already admitted, so it
// cannot make a folder of its choice look like this; a program copied or
// unpacked anywhere else (a download folder, /tmp, /opt) has no folder an
// update may write.
bool InstalledProgramFolder(const fs::path& dir) {
  if (dir.empty() || dir.filename() != kInstalledFolderName || dir.parent_path().filename() != "lib") return false;
  if (!KeptByUser(dir) || !KeptByUser(dir.parent_path()) || SharedFolder(dir)) return false;
  // The running program's own file lies in it (not a copy, not another build).
  struct stat running {}, held {};
  const fs::path self = dir / StringToUtf8(ExtractFileName(GetModuleFileName()));
  return ::stat("/proc/self/exe", &running) == 0 && ::lstat(self.c_str(), &held) == 0 && S_ISREG(held.st_mode) &&
         running.st_dev == held.st_dev && running.st_ino == held.st_ino;
}

// The program's own data, configuration or state folder ("" without a home).
fs::path OwnFolder(const String& base) {
  return base.empty() ? fs::path() : RealFolder(IncludeTrailingPathDelimiter(base) + kProgramFolderName);
}

// Names the update machinery gives its own files and folders (journals,
// staged and old copies): no placed file carries one, on any channel.
bool IsMachineryName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.starts_with(".wupdate-") || lower.ends_with(".wupdate-old") || lower.ends_with(".wupdate-new") ||
         lower.find(".wupd-") != std::string::npos;
}

// Names the program's start-up reads beside the program, as a file or a
// folder (the toolkit's settings, versioned or not): even an empty one keeps
// the program from starting, so no update makes one there, on any channel.
bool IsStartupName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "qt.conf" || lower == "qt6.conf";
}

// True when the file holds machine code (an ELF program or shared object):
// the toolkit loads plugins from folders below the program's, so such a
// file runs once it is there, execute bit or not.
bool IsMachineCode(const String& file) {
  char head[4] = {};
  std::ifstream in(StringToUtf8(file), std::ios::binary);
  return in.read(head, sizeof head) && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// A version record as one number that orders builds (-1 for none).
Int64 VersionOrder(const tfvi& v) {
  if (v.versionms == -1 && v.versionls == -1) return -1;
  return static_cast<Int64>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.versionms)) << 32) |
                            static_cast<std::uint32_t>(v.versionls));
}

}  // namespace

Int64 RunStageBudget(Int64 MaxRunSize, Int64 UsableSpace) {
  const Int64 most = MaxRunSize > 0 ? MaxRunSize : INT64_MAX;
  return UsableSpace >= 0 ? std::min(most, UsableSpace) : most;
}

std::vector<std::filesystem::path> TWebUpdate::AllowedPlaces() {
  std::vector<fs::path> places;
  if (const fs::path program = RealProgramFolder(); InstalledProgramFolder(program)) places.push_back(program);
  for (const String& base : {GetShellFolderPath(CSIDL_LOCAL_APPDATA), GetShellFolderPath(CSIDL_APPDATA),
                             GetUserStateFolder()})
    if (const fs::path own = OwnFolder(base); !own.empty()) places.push_back(own);
  if (const String dir = PrivateDir(); !dir.empty()) places.push_back(RealFolder(dir));
  return places;
}

bool TWebUpdate::MachineryPath(const std::filesystem::path& Path) {
  // What the update reads itself: the recorded host keys, its settings store
  // (the next control file's address, the last update date) and its log
  // with its older copy.
  const fs::path registry = OwnFolder(GetShellFolderPath(CSIDL_APPDATA)) / "registry";
  if (IsInside(Path, registry)) return true;
  const String log = ResolveLogFileName(WebUpdateLogFileName(), ExtractFilePath(GetModuleFileName()));
  for (const String& file : {ResolvedKnownHosts(), log, OlderLogFileName(log)}) {
    const String resolved = file.empty() ? String() : ResolvedFile(file);
    if (!resolved.empty() && fs::path(StringToUtf8(resolved)) == Path) return true;
  }
  return false;
}

bool TWebUpdate::TargetDirAllowed(const String& Dir) {
  const fs::path dir = RealFolder(Dir.empty() ? String(u".") : Dir);
  if (dir.empty()) return Refuse(wsTargetRefused, Dir, u"the folder cannot be resolved");
  const fs::path program = RealProgramFolder();
  for (const fs::path& place : AllowedPlaces()) {
    if (!IsInside(dir, place)) continue;
    // Over a channel that proves nothing, only the program's own folder.
    if (!FControlVerified && place != program)
      return Refuse(wsUnverifiedRefused, Dir,
                    u"a control file from a channel that does not prove its source places files only in the "
                    u"program's folder");
    const fs::path below = fs::relative(dir, place);
    for (const fs::path& part : below)
      if (IsMachineryName(part.string())) return Refuse(wsTargetRefused, Dir, u"a folder of the update's own");
    if (MachineryPath(dir)) return Refuse(wsTargetRefused, Dir, u"a folder the update reads itself");
    // A folder named like the toolkit's settings: never beside the program,
    // and from a channel that proves nothing nowhere (as the file itself).
    for (const fs::path& part : below)
      if (IsStartupName(part.string()) && (!FControlVerified || (place == program && part == *below.begin())))
        return StartupNameRefused(Dir);
    return true;
  }
  // The folder the program runs from, not admitted: say why.
  if (!program.empty() && IsInside(dir, program)) return ProgramFolderAllowed();
  if (!FControlVerified)
    return Refuse(wsUnverifiedRefused, Dir,
                  u"a control file from a channel that does not prove its source places files only in the "
                  u"program's folder");
  return Refuse(wsTargetRefused, Dir,
                u"files are placed only in the program's own folder, its data, configuration and state folders "
                u"and the run's private temporary folder");
}

bool TWebUpdate::LocalCopyAllowed(const String& Path) {
  if (Path.empty() || FControlVerified) return true;
  // Its size, checksum, version and age decide which files are fetched: a
  // server that proves nothing learns nothing of the user's other files.
  const String folder = ExtractFilePath(Path);
  const fs::path dir = RealFolder(folder.empty() ? String(u".") : folder);
  const fs::path program = RealProgramFolder();
  if (!dir.empty() && IsInside(dir, program) && InstalledProgramFolder(program)) return true;
  return Refuse(wsUnverifiedRefused, Path,
                u"a control file from a channel that does not prove its source compares only files of the "
                u"program's folder");
}

bool TWebUpdate::ProgramFileAllowed(const String& App) {
  std::error_code ec;
  const fs::path app = fs::weakly_canonical(fs::absolute(StringToUtf8(App), ec), ec);
  if (ec || app.parent_path() != RealProgramFolder())
    return Refuse(wsTargetRefused, App, u"the program an update restarts lives in the running program's own folder");
  return ProgramFolderAllowed();
}

bool TWebUpdate::PlacementAllowed(const String& Target, const String& Source, bool SourceVerified) {
  const String name = ExtractFileName(Target);
  if (name.empty()) return Refuse(wsFileRefused, Target, u"no file name");
  if (!TargetDirAllowed(ExtractFilePath(Target))) return false;
  // The last part is not resolved: a link there is replaced, not followed.
  const fs::path file = StringToUtf8(ResolvedFile(Target));
  if (IsMachineryName(StringToUtf8(name)) || MachineryPath(file))
    return Refuse(wsFileRefused, Target, u"a file the update machinery reads or writes itself");
  struct stat target {}, program {};
  const bool exists = ::stat(StringToUtf8(Target).c_str(), &target) == 0;
  if (exists && ::stat(StringToUtf8(GetModuleFileName()).c_str(), &program) == 0 && target.st_dev == program.st_dev &&
      target.st_ino == program.st_ino)
    return Refuse(wsFileRefused, Target, u"the running program is replaced only by the restart helper");
  if (file.parent_path() == RealProgramFolder() && IsStartupName(StringToUtf8(name))) return StartupNameRefused(Target);
  // Bytes anyone on the path may have written (the control file's or the
  // download's own channel proves nothing) never become code.
  if (FControlVerified && SourceVerified) return true;
  // What is refused from here on is refused for its channel: the person is
  // told so, not that a download failed.
  if (exists && (target.st_mode & 0111) != 0) {
    FUpdateRefusal = urUnprovenSource;
    return Refuse(wsUnverifiedRefused, Target,
                  u"what comes over a channel that does not prove its source never replaces a file with an execute "
                  u"bit");
  }
  // What the toolkit loads from the program's folder tree: its settings file and plugins.
  if (IsStartupName(StringToUtf8(name)) || (!Source.empty() && IsMachineCode(Source))) {
    FUpdateRefusal = urUnprovenSource;
    return Refuse(wsUnverifiedRefused, Target,
                  u"what comes over a channel that does not prove its source is never machine code or the toolkit's "
                  u"settings");
  }
  return true;
}

bool TWebUpdate::NotOlderThanInstalled(const String& Source, const String& Installed) {
  if (Installed.empty() || !FileExists(Installed)) return true;
  const Int64 installed = VersionOrder(GetFileVersion(Installed));
  if (installed < 0) return true;  // no build of a program: the control file's word stands
  const Int64 arriving = VersionOrder(GetFileVersion(Source));
  if (arriving >= installed) return true;
  FUpdateRefusal = urOlderBuild;  // the person is told why nothing was installed
  return Refuse(wsOlderBuildRefused, Installed,
                arriving < 0 ? String(u"the file that arrived carries no version record")
                             : u"the file that arrived is version " + VersionToStr(GetFileVersion(Source)) +
                                   u", older than the installed " + VersionToStr(GetFileVersion(Installed)));
}

bool TWebUpdate::ComponentAllowed(const String& Name) {
  if (IsMachineryName(StringToUtf8(Name)))
    return Refuse(wsFileRefused, Name, u"a file the update machinery reads or writes itself");
  if (IsStartupName(StringToUtf8(ExtractFileName(Name)))) return StartupNameRefused(Name);
  return ProgramFolderAllowed();
}

bool TWebUpdate::StartupNameRefused(const String& What) {
  if (!FControlVerified)
    return Refuse(wsUnverifiedRefused, What,
                  u"what comes over a channel that does not prove its source is never the toolkit's settings");
  return Refuse(wsFileRefused, What, u"the program reads a file or folder of this name beside it when it starts");
}

bool TWebUpdate::ProgramFolderAllowed() {
  const fs::path program = RealProgramFolder();
  if (InstalledProgramFolder(program)) return true;
  return Refuse(wsTargetRefused, Utf8ToString(program.string()),
                u"the program does not run from its installed folder (lib/ryxupdater of the place it was installed "
                u"to, kept by this user), so an update places nothing beside it");
}

String TWebUpdate::InstalledComponent(const String& Name) {
  return Utf8ToString(RealProgramFolder().string()) + u"/" + Name;
}

String TWebUpdate::DownloadPlace() {
  const String dir = PrivateDir();
  return dir.empty() ? String() : dir + u"files/";
}

String TWebUpdate::InstalledFileOf(const String& URL, const String& TargetDir) {
  const String name = URLtoFile(URL);
  if (name.empty()) return {};
  String folder = TargetDir;
  // A program component is installed beside the program by the restart helper.
  if (IsComponent(name, FAppComps)) folder = ExtractFilePath(FAppName.empty() ? GetModuleFileName() : AppPath());
  if (folder.empty() || !FileExists(folder + name)) return {};
  return folder + name;
}

Integer TWebUpdate::ProcessFileDetails() {
  return Step<Integer>(-1, [&]() -> Integer {
    // The entries the walk begins with, each taken once: a handler that
    // reads the list afresh (new entries, new IDs) neither restarts the walk
    // nor keeps it going.
    std::vector<Integer> ids;
    ids.reserve(std::size_t(FFileList->Count()));
    for (Integer i = 0; i < FFileList->Count(); ++i) ids.push_back(FFileList->Items(i)->ID());
    // Where the entry is, -1 when it went; Hint is where it is expected
    // (where the walk left off), so an unchanged list is walked in one pass.
    auto indexOf = [this](Integer Id, Integer Hint) -> Integer {
      if (Hint >= 0 && Hint < FFileList->Count() && FFileList->Items(Hint)->ID() == Id) return Hint;
      const TCollectionItem* item = FFileList->FindItemID(Id);
      return item == nullptr ? -1 : item->Index();
    };
    Integer next = 0;
    for (const Integer id : ids) {
      Integer i = indexOf(id, next);
      if (i < 0) continue;  // a handler dropped it before its turn
      const TEntry entry(*FFileList->Items(i));
      const TEntry* f = &entry;
      String nv = f->NewVersion;
      String lv = f->LocalVersion;
      DoStatus(wsProcessingFile,
               (HideURLInLogFile ? URLtoFile(f->URL) : f->URL) + u"[" + lv + u",nv=" + f->NewVersion + u",nd=" +
                   f->NewDate + u",ns=" + IntToStr(f->NewSize) + u",nc=" + IntToStr(f->NewCheckSum) + u"]",
               0, 0);
      bool keep = true;
      // An entry that states a version, size or checksum but names no local
      // file is compared with the installed file it would replace: an older
      // build never replaces a newer one.
      if (lv.empty() && (!nv.empty() || f->NewSize > 0 || f->NewCheckSum != -1))
        lv = InstalledFileOf(f->URL, f->TargetDir);
      if (!f->LocalVersion.empty() && !f->NewDate.empty()) {
        TDateTime date = ParseDateTime(f->NewDate, f->NewTime);
        TDateTime age = 0;
        keep = !FileExists(lv) || !FileAge(lv, age) || date > age;
      } else if (!CompareFile(nv, lv, f->NewSize, f->NewCheckSum)) {
        DoStatus(wsNoNewVersion, nv + u" removed from update list", 0, 0);
        keep = false;
      } else if (OnFileVersionCheck && !f->NewCustomVer.empty()) {
        bool allow = true;
        String custom = f->NewCustomVer;
        Raise([&] { OnFileVersionCheck(this, custom, lv, allow); });
        keep = allow;
      }
      // The handlers may have moved or dropped the entry: it is found again.
      i = indexOf(id, i);
      if (i < 0) continue;
      if (keep) {
        next = i + 1;
      } else {
        FFileList->Delete(i);
        next = i;
      }
    }
    if (OnGetFileList) {
      TStringList list;
      for (Integer i = 0; i < FFileList->Count(); ++i) list.Add(FFileList->Items(i)->Description);
      Raise([&] { OnGetFileList(this, &list); });
      for (Integer i = 0; i < FFileList->Count() && i < list.Count();) {
        if (list.Strings(i).empty() && !FFileList->Items(i)->Mandatory) {
          FFileList->Delete(i);
          list.Delete(i);
        } else {
          ++i;
        }
      }
    }
    return FFileList->Count() == 0 ? -1 : 0;
  });
}

Integer TWebUpdate::GetFileUpdates() {
  return Step<Integer>(-1, [&]() -> Integer {
    Integer result = 0;
    TWebUpdateUpdate mode = UpdateUpdate;
    const Integer count = FFileList->Count();
    std::vector<TDownloaded> downloaded;
    // The entries as the run begins, which it downloads and places whatever
    // the handlers it calls do to the list.
    std::vector<TEntry> entries;
    entries.reserve(std::size_t(std::max(count, 0)));
    for (Integer i = 0; i < count; ++i) entries.emplace_back(*FFileList->Items(i));
    FAppCompFiles.clear();
    FAppCompPlaced.clear();
    FAppCompIncluded = false;  // this run's components only
    FRestartFolder.reset();
    if (FTargetRefused) {
      FDownloadFailed = true;
      return -1;
    }
    const String stageRoot = PrivateDir();
    if (stageRoot.empty()) {
      DoStatus(wsSystemError, SysErrorMessage(GetLastError()), 1, static_cast<Integer>(GetLastError()));
      FDownloadFailed = true;
      return -1;
    }
    // A run stages every entry until it ends: what it may stage is bounded
    // before anything is downloaded, by the sizes the control file announces,
    // and what arrives counts against the same bound.
    const Int64 budget = RunStageBudget(MaxRunSize, UsableDiskSpace(stageRoot));
    Int64 announced = 0;
    for (Integer i = 0; i < count; ++i) {
      const TEntry* f = &entries[std::size_t(i)];
      announced = SaturatedSum(announced, std::max<Int64>({f->NewSize, f->FileSize, 0}));
    }
    if (announced > budget) {
      ReportTooLarge(u"the update's files (" + IntToStr(announced) + u" bytes, room for " + IntToStr(budget) + u")");
      AddToLog(u"Refused the update: its files need " + IntToStr(announced) + u" bytes, the run may stage " +
               IntToStr(budget));
      FDownloadFailed = true;
      return -1;
    }
    // The size and checksum a control file lists describe the file as it is
    // installed: that is the file an entry the run unpacks or expands yields,
    // not the bytes that arrive for it.
    const auto transformed = [this](const TEntry* f, const String& name) {
      return f->Compressed && (ExtractCAB || ExtractZIP) && !IsComponent(name, FAppComps);
    };
    const auto listedAgree = [this](const TEntry* f, const String& path, const String& shown) {
      if (f->NewSize > 0 && FileSizeOf(path) != f->NewSize) {
        DoStatus(wsSizeMismatch, shown, 20, 11);
        return false;
      }
      if (f->NewCheckSum != -1 && (UseCRC32 ? CRC32OfFile(path) : ByteSumOfFile(path)) != f->NewCheckSum) {
        DoStatus(wsChecksumMismatch, shown, 20, 12);
        return false;
      }
      return true;
    };
    Int64 staged = 0;
    for (Integer i = 1; i <= count && !FCancelled; ++i) {
      const TEntry* f = &entries[std::size_t(i - 1)];
      int answer = IDYES;
      if (mode == wuuPromptAll)
        Ask(WebUpdateStatusText(wsAskDownloadFile) + URLtoFile(f->URL), MB_YESNO | MB_ICONQUESTION, answer);
      else if (mode == wuuPromptOnce)
        Ask(WebUpdateStatusText(wsAskDownloadFiles), MB_YESNO | MB_ICONQUESTION, answer);
      if (answer != IDYES) {
        if (mode == wuuPromptOnce) break;
        continue;
      }
      if (mode == wuuPromptOnce) mode = wuuSilent;
      String url = f->URL;
      FFileList->ActiveItem = i - 1;
      if (OnBeforeFileDownload) Raise([&] { OnBeforeFileDownload(this, i, f->Description, url); });
      if (!LocalSourceAllowed(url)) {
        result = -1;
        FAppUpdate = false;
        continue;
      }
      // The file is placed under the name it was downloaded as.
      const String name = URLtoFile(url);
      const String ext = UpperCase(ExtractFileExt(name));
      const bool archive = ext == u".CAB" || ext == u".ZIP" || ext == u".PAT";
      const bool component = !name.empty() && IsComponent(name, FAppComps);
      // A part of the program comes only from a source that can prove itself.
      if (component && !ChannelVerified(url)) {
        Refuse(wsUnverifiedRefused, url, u"a program component must come over a channel that proves its source");
        FUpdateRefusal = urUnprovenSource;
        result = -1;
        FAppUpdate = false;
        continue;
      }
      // Each entry lands in a stage folder of its own; what it places is in "out/".
      const String stage = stageRoot + IntToStr(i) + u"/";
      const String into = archive || component ? stage : stage + u"out/";
      ForceDirectories(into);
      if (FProgressForm) FProgressForm->Show();
      // A body longer than the control file announced stops as soon as it
      // passes that size, and none passes what the run may still stage.
      const Int64 left = budget - staged;
      const bool unpacked = transformed(f, name);
      FTransferLimit = std::min<Int64>(f->NewSize > 0 && !unpacked ? f->NewSize : MaxDownloadSize, MaxDownloadSize);
      FTransferLimit = std::max<Int64>(std::min(FTransferLimit, left), 1);
      bool ok = !name.empty() && left > 0 && URLGetFile(FHintConnect, url, into, false);
      if (left <= 0) ReportTooLarge(HideURLInLogFile ? name : url);
      FTransferLimit = 0;
      if (FProgressForm) FProgressForm->Hide();
      if (!ok) {
        result = -1;
        DoStatus(wsCannotDownload, url, 2, 9);
        FAppUpdate = false;
        continue;
      }
      const String path = into + name;
      staged = SaturatedSum(staged, std::max<Int64>(FileSizeOf(path), 0));
      // What arrived must be what the control file announced (for an entry
      // that is unpacked, what it unpacks to, checked below).
      if (!unpacked && !listedAgree(f, path, HideURLInLogFile ? name : url)) {
        result = -1;
        FAppUpdate = false;
        continue;
      }
      downloaded.push_back({f, name, path, stage, ChannelVerified(url), std::max<Int64>(FileSizeOf(path), 0)});
    }
    if (FCancelled) result = -1;
    // A run whose downloads did not all arrive places none of them: the
    // program's files stay one consistent set.
    if (result != 0) {
      FDownloadFailed = true;
      return result;
    }
    // Unpack in the stage folders; nothing of the program's changes yet.
    std::vector<TPlacement> moves;
    std::vector<const TDownloaded*> patches;
    for (const TDownloaded& d : downloaded) {
      const TEntry* f = d.File;
      const String ext = UpperCase(ExtractFileExt(d.Name));
      const bool archive = ext == u".CAB" || ext == u".ZIP" || ext == u".PAT";
      // Where the entry's files go: its target folder, else the download folder
      // (the run's private one: the shared temporary folder is no place of ours).
      const String dir = !f->TargetDir.empty() ? f->TargetDir : (UseWinTempDir ? DownloadPlace() : String());
      const String out = d.Stage + u"out/";
      if (IsComponent(d.Name, FAppComps)) {
        // The restart helper installs it from a private folder of its own.
        if (!FRestartFolder) FRestartFolder = std::make_unique<TPrivateTempFolder>(kUpdateFolderPrefix);
        const String helperDir = FRestartFolder->Path();
        if (helperDir.empty()) {
          DoStatus(wsSystemError, SysErrorMessage(GetLastError()), 1, static_cast<Integer>(GetLastError()));
          result = -1;
          continue;
        }
        moves.emplace_back(d.Path, helperDir + d.Name);
        moves.back().Component = true;
        FAppCompPlaced.push_back(helperDir + d.Name);
        FAppCompIncluded = true;
        FAppCompFiles.push_back(d.Name);
        DoStatus(wsAppComponentFound, d.Name, 0, 0);
        continue;
      }
      bool keepArchive = false;
      const bool unpackCab = ext == u".CAB" && ExtractCAB && f->Compressed;
      const bool unpackZip = ext == u".ZIP" && ExtractZIP && f->Compressed;
      // Any compressed file that neither unpacker takes is expanded first: a
      // patch is applied expanded, and a cabinet the run does not unpack is
      // placed expanded as a ZIP the run does not unpack is.
      if (f->Compressed && (ExtractCAB || ExtractZIP) && !unpackCab && !unpackZip) {
        // The expansion replaces the download, which was counted as it
        // arrived: it may take that and what the run may still stage.
        const Int64 room = std::max<Int64>(budget - staged, 0) + d.Size;
        bool tooLarge = false, failed = false;
        LZExpandFile(d.Path, room, &tooLarge, &failed);  // a file that is not compressed stays as it is
        if (tooLarge) {
          ReportTooLarge(d.Name + u" expanded (room for " + IntToStr(room) + u" bytes)");
          AddToLog(u"Refused the update: " + d.Name + u" expands to more than the " + IntToStr(room) +
                   u" bytes the run may still stage");
          result = -1;
          break;
        }
        // Its compressed bytes are no stand-in for the file: the run places nothing.
        if (failed) {
          DoStatus(wsCannotExtract, d.Name, 21, 0);
          AddToLog(u"Refused the update: " + d.Name + u" could not be expanded (damaged, cut short, or not written)");
          result = -1;
          break;
        }
        // The file it expanded to (the download itself when it was not
        // compressed) is what gets installed; a patch is checked by its result.
        const std::vector<std::filesystem::path> expanded = archive ? std::vector<std::filesystem::path>{}
                                                                    : FilesBelow(out);
        const String yielded = archive ? d.Path : expanded.size() == 1 ? out + FileNameOf(expanded.front()) : String();
        const bool applied = ext == u".PAT" && ApplyPatch && !f->LocalVersion.empty();
        if (!applied && !yielded.empty() && !listedAgree(f, yielded, d.Name)) {
          result = -1;
          break;
        }
        // An archive's file lies beside "out/", whose sum below leaves it out.
        if (archive) staged = SaturatedSum(staged, std::max<Int64>(FileSizeOf(d.Path) - d.Size, 0));
      }
      if (unpackCab) {
        DoStatus(wsExtractArchive, d.Path, 3, 0);
        if (CabExtract(d.Path, out) != 0) {
          DoStatus(wsCannotExtract, d.Path, 8, 0);
          result = -1;
        }
        keepArchive = KeepIntermediateFiles;
      } else if (unpackZip) {
        DoStatus(wsExtractArchive, d.Path, 3, 0);
        if (ZipExtract(d.Path, out) != 0) {
          DoStatus(wsCannotExtract, d.Path, 21, 0);
          result = -1;
        }
        keepArchive = KeepIntermediateFiles;
      } else if (ext == u".PAT" && ApplyPatch && !f->LocalVersion.empty()) {
        patches.push_back(&d);
        continue;
      } else if (archive) {
        keepArchive = true;  // an archive that is not unpacked is the file itself
      }
      if (keepArchive) {
        moves.emplace_back(d.Path, (UseWinTempDir ? DownloadPlace() : dir) + d.Name);
        moves.back().Verified = d.Verified;
      }
      const std::vector<std::filesystem::path> unpacked = FilesBelow(out);
      if (result == 0 && (unpackCab || unpackZip)) {
        // An archive is checked by the entry's own file, when it holds one.
        const String wanted = ExtractFileName(f->LocalVersion.empty() ? d.Name : f->LocalVersion);
        for (const std::filesystem::path& rel : unpacked)
          if (FileNameOf(rel) == wanted && !listedAgree(f, out + wanted, d.Name)) result = -1;
        if (result != 0) break;
      }
      // What unpacking added is staged as much as what arrived: one bound for both.
      Int64 below = 0;
      for (const std::filesystem::path& rel : unpacked)
        below = SaturatedSum(below, std::max<Int64>(FileSizeOf(out + FileNameOf(rel)), 0));
      if (!archive) below = std::max<Int64>(below - d.Size, 0);  // the download itself was counted as it arrived
      staged = SaturatedSum(staged, below);
      if (staged > budget) {
        ReportTooLarge(u"the update's unpacked files (" + IntToStr(staged) + u" bytes, room for " + IntToStr(budget) +
                       u")");
        AddToLog(u"Refused the update: its unpacked files need " + IntToStr(staged) + u" bytes, the run may stage " +
                 IntToStr(budget));
        result = -1;
        break;
      }
      for (const std::filesystem::path& rel : unpacked) {
        moves.emplace_back(out + FileNameOf(rel), dir + FileNameOf(rel));
        moves.back().Verified = d.Verified;
      }
    }
    // Each file is checked where it would land (an archive's too) before any
    // is placed; a component where the restart helper will install it.
    for (const TPlacement& m : moves) {
      if (result != 0) break;
      const String name = ExtractFileName(m.Target);
      if (m.Component ? !ComponentAllowed(name) : !PlacementAllowed(m.Target, m.Source, m.Verified)) result = -1;
      // A build of a program never gives way to an older one, whatever the control file says.
      else if (!NotOlderThanInstalled(m.Source, m.Component ? InstalledComponent(name) : m.Target)) result = -1;
    }
    // A patch changes the installed file it names, tool or no tool.
    for (const TDownloaded* d : patches)
      if (result == 0 && !PlacementAllowed(d->File->LocalVersion, {}, d->Verified)) result = -1;
    if (result == 0) {
      String failed, error;
      if (!PlaceAll(moves, failed, error)) {
        DoStatus(wsCannotRename, (failed.empty() ? String() : failed + u": ") + error, 19, 7);
        result = -1;
      }
    }
    // A run that placed nothing has no components for the restart helper either.
    if (result != 0) {
      FAppCompIncluded = false;
      FAppCompFiles.clear();
      FAppCompPlaced.clear();
      FRestartFolder.reset();
    }
    // The patch tool changes installed files itself: it runs once the rest is in place.
    for (const TDownloaded* d : patches) {
      if (result != 0) break;
      const TEntry* f = d->File;
      bool showWindow = true, showAnimation = false;
      String caption, message;
      if (FUtility != nullptr) {
        FPatcherWritten = FPatcherWritten || ExtractPatcher();
        showWindow = FUtility->ShowWindow;
        showAnimation = FUtility->ShowAnimation;
        caption = FUtility->StatusCaption;
        message = FUtility->StatusMessage;
      }
      // Only the patch tool this program wrote into its private folder runs,
      // by its full path; it failing fails the run.
      const String patcher = PatcherFileName();
      String line = AnsiQuotedStr(patcher, u'"') + (Logging ? u" -v " : u" ") + AnsiQuotedStr(d->Path, u'"') + u" " +
                    AnsiQuotedStr(f->LocalVersion, u'"');
      if (!FPatcherWritten || !FileExists(patcher) || !RunAndWait(line, showWindow, showAnimation, caption, message)) {
        DoStatus(wsCannotDownload, d->Path, 2, 9);
        result = -1;
      }
    }
    if (result != 0) FDownloadFailed = true;
    return result;
  });
}

Integer TWebUpdate::UpdateActions() {
  return Step<Integer>(-1, [&]() -> Integer {
    if (FCancelled) return -1;
    if (FPostUpdateInfo->Enabled) {
      bool allowPost = true;
      if (OnBeforePost) Raise([&] { OnBeforePost(this, allowPost); });
      if (allowPost) {
        DoPostUpdateInfo();
        bool allowResult = true;
        if (OnProcessPostResult) Raise([&] { OnProcessPostResult(this, allowResult); });
        if (!allowResult) return -1;
      }
    }
    // Only a run whose files all arrived is recorded as done.
    // A date ahead of today from a file anyone on the path may have written
    // would hide every genuine update dated before it.
    if (FSaveUpdateDate && !FDownloadFailed)
      UpdateDatePut(FControlVerified ? FNewVersionDate : std::min<TDateTime>(FNewVersionDate, Now()));
    std::unique_ptr<TControlFile> ini = OpenControlFile();
    String next = ini->ReadString(u"action", u"updateURL");
    if (!next.empty()) {
      DoStatus(wsRedirectionFound, {}, 3, 0);
      // Where the next run looks is for a control file whose source is proven.
      if (FControlVerified)
        URLPut(next);
      else
        Refuse(wsUnverifiedRefused, u"updateURL", u"the update control file came over a channel that does not prove its source");
    }
    if (FUtility != nullptr && ApplyPatch) FPatcherWritten = ExtractPatcher() || FPatcherWritten;
    String program = ExpandPath(ini->ReadString(u"action", u"runafter"));
    String params = ini->ReadString(u"action", u"runafterparam");
    DoSetAppParamAfter(params);
    if (!program.empty()) StartProgram(program, params);
    DoStatus(wsFinished, {}, 3, 0);
    return 0;
  });
}

namespace {

struct TPostHandleCloser {
  void operator()(void* h) const {
    if (h != nullptr) InternetCloseHandle(h);
  }
};
using TPostHandle = std::unique_ptr<void, TPostHandleCloser>;

// "host" or "host:port" (a mirror or a test server on another port); port 80
// unless a port is written. An IPv6 address carries a port only in brackets
// ("[::1]:8080"): a bare one ("::1") is all host.
std::pair<String, Word> PostServer(const String& server) {
  const std::size_t colon = server.rfind(u':');
  const bool bracketed = !server.empty() && server.front() == u'[';
  const bool bareIPv6 = !bracketed && colon != String::npos && server.find(u':') != colon;
  if (colon == String::npos || bareIPv6 || server.find(u']', colon) != String::npos || colon + 1 == server.size() ||
      (bracketed && server[colon - 1] != u']'))
    return {server, INTERNET_DEFAULT_HTTP_PORT};
  unsigned long port = 0;
  for (std::size_t i = colon + 1; i < server.size(); ++i) {
    if (server[i] < u'0' || server[i] > u'9' || port > 65535) return {server, INTERNET_DEFAULT_HTTP_PORT};
    port = port * 10 + (server[i] - u'0');
  }
  if (port == 0 || port > 65535) return {server, INTERNET_DEFAULT_HTTP_PORT};
  return {server.substr(0, colon), static_cast<Word>(port)};
}

}  // namespace

void TWebUpdate::DoPostUpdateInfo() {
  StepVoid([&] {
    TPostUpdateInfo* info = FPostUpdateInfo.get();
    if (info->Server.empty() || info->Action.empty()) return;
    // An earlier post's answer is never this one's, whether or not this one
    // reaches its server.
    info->PostResult.clear();
    TPostHandle session(InternetOpen(Agent, INTERNET_OPEN_TYPE_PRECONFIG, u"", u"", 0));
    if (session) {
      // A silent server is given up within one transfer window, as in every transfer.
      DWORD receive = static_cast<DWORD>(EffectiveReceiveTimeOut());
      InternetSetOption(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
      // The answer is a short text for the application: an endless or
      // bomb-sized one is refused as it is announced or as it passes the bound.
      std::uint64_t most = static_cast<std::uint64_t>(kMaxTextSize);
      InternetSetOption(session.get(), INTERNET_OPTION_MAX_BODY_SIZE, &most, sizeof most);
    }
    auto [host, port] = PostServer(info->Server);
    TPostHandle connection(session ? InternetConnect(session.get(), host, port, u"", u"", INTERNET_SERVICE_HTTP, 0, 1)
                                   : nullptr);
    if (!connection) {
      DoStatus(wsCannotConnectPost, {}, 16, 5);
      return;
    }
    const DWORD flags = INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID |
                        INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    TPostHandle request(HttpOpenRequest(connection.get(), u"POST", info->Action, u"", u"", nullptr, flags, 1));
    if (!request) {
      DoStatus(wsCannotAccessPost, {}, 17, 5);
      return;
    }
    // While the post waits, Cancel and the component's going close its
    // session (as they close a run's): the wait ends at once.
    struct TPostLive {
      TWebUpdate* Web;
      HINTERNET Post;
      HINTERNET Run;
      const TDestroyWatch Watch{Web};
      ~TPostLive() {
        if (Watch.Gone()) return;
        HINTERNET expected = Post;
        Web->FLiveSession.compare_exchange_strong(expected, Run);
      }
    } live{this, session.get(), FLiveSession.exchange(session.get())};
    const String header = u"Content-Type: application/x-www-form-urlencoded";
    // An answer past the bounds is said; what such a server sent is no answer.
    const auto failed = [&] {
      const DWORD error = GetLastError();
      if (error != ERROR_NOT_ENOUGH_MEMORY && error != ERROR_INTERNET_TIMEOUT) return;
      info->PostResult.clear();
      if (error == ERROR_NOT_ENOUGH_MEMORY) ReportTooLarge(info->Server);
      else ReportTooSlow(info->Server);
    };
    bool sent = false;
    Waited([&] {
      sent = HttpSendRequest(request.get(), header, static_cast<DWORD>(header.size()), info->Data.data(),
                             static_cast<DWORD>(info->Data.size()));
    });
    if (!sent) {
      failed();
      return;
    }
    char block[4096];
    TTransferPace pace(std::chrono::milliseconds(TransferWindow), kMinTransferRate);
    for (;;) {
      DWORD read = 0;
      bool readOk = false;
      Waited([&] {
        ProcessPendingMessages();
        readOk = InternetReadFile(request.get(), block, sizeof block, &read);
      });
      if (!readOk) return failed();
      if (read == 0) break;
      info->PostResult.append(block, read);
      // A server that drips its answer does not hold the end of the update.
      if (!pace.Keep(static_cast<Int64>(info->PostResult.size()))) {
        info->PostResult.clear();  // and what it sent is no answer
        ReportTooSlow(info->Server);
        return;
      }
    }
  });
}
