/*
 * Gives file, folder, time and disk-space calls that carry Win32 API names, flags and error codes
 * an implementation on POSIX system calls and the XDG folder rules. Most calls report through the
 * last error: Fail turns an errno into it and returns false, and Succeed clears it, so callers
 * read GetLastError after a false or zero result. Paths reach the system as UTF-8 through Native.
 * Copies are written through atomic_file::ReplaceFile. MoveFileEx falls back to such a copy when
 * rename cannot cross file systems. Times convert between Unix seconds and local TDateTime days.
 */
#include "platform/win/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/win/AtomicFile.h"
#include "platform/win/WinError.h"

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as a TDateTime

std::string Native(const String& path) { return StringToUtf8(path); }

// Returns false so that a failing branch can set the error and return in one expression, as in
// return Fail(errno).
bool Fail(int errnoValue) {
  SetLastErrorFromErrno(errnoValue);
  return false;
}

bool Succeed() {
  SetLastError(ERROR_SUCCESS);
  return true;
}

// An empty variable counts as unset, so HOME= also yields the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? std::string(v) : fallback;
}

std::string Home() { return EnvOr("HOME", ""); }

// Keeps a lone "/" intact, so "/a//" becomes "/a" and "/" stays "/".
std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Reads XDG_<NAME>_DIR from the user-dirs file ("$HOME/..." or an absolute path).
std::string UserDir(const char* name, const char* fallbackLeaf) {
  // The environment variable wins when it holds an absolute path; for DOCUMENTS that is
  // XDG_DOCUMENTS_DIR.
  const std::string env = std::string("XDG_") + name + "_DIR";
  if (const char* v = std::getenv(env.c_str()); v != nullptr && *v == '/') return v;
  const std::string home = Home();
  // Without HOME there is nothing to resolve $HOME or the fallback against, and GetShellFolderPath
  // reports the empty result as not found.
  if (home.empty()) return {};
  const std::string config = EnvOr("XDG_CONFIG_HOME", home + "/.config");
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = env + "=";
  while (std::getline(in, line)) {
    // Only lines starting with the key count. With HOME=/home/u, the line
    // XDG_DOCUMENTS_DIR="$HOME/Docs" loses its quotes and yields /home/u/Docs.
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    // A value that is still relative at this point is skipped, and later lines are tried.
    if (!v.empty() && v.front() == '/') return v;
  }
  // If no line gives a usable value, or the file is missing, the folder under home is used, for
  // example /home/u/Documents.
  return home + "/" + fallbackLeaf;
}

bool IsDir(const std::string& p) { return atomic_file::IsFolder(p); }

bool ForceDirs(const std::string& p) {
  const int e = atomic_file::MakeFolders(p);
  // MakeFolders returns an errno value, 0 on success; any other value becomes the last error.
  return e == 0 || Fail(e);
}

bool SameFileSystem(const std::string& a, const std::string& targetDir) {
  struct stat sa {}, sb {};
  // When either path cannot be read the answer is yes, so rename is tried and its own errno, EXDEV
  // among them, decides.
  if (stat(a.c_str(), &sa) != 0 || stat(targetDir.c_str(), &sb) != 0) return true;
  return sa.st_dev == sb.st_dev;
}

std::string DirOf(const std::string& p) { return atomic_file::FolderOf(p); }

// Copies src whole or not at all to dst. Without modeOf dst gets the source's
// mode and times; with it, the mode of the file *modeOf names, else the mode
// of the file dst replaces, else a new data file's (0666 less the umask).
// Without `replace` an existing dst is refused (ERROR_ALREADY_EXISTS). A link
// at dst is replaced like a file, as a rename would.
bool CopyInto(const std::string& src, const std::string& dst, bool replace, const std::string* modeOf = nullptr) {
  const int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(errno);
  struct stat st {};
  // st starts zeroed, so if fstat itself fails, S_ISDIR is false and fstat's errno is reported; a
  // folder as the source gives EISDIR.
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(in);
    return Fail(e);
  }
  // Returns 0, or the errno of the first read or write that failed.
  const auto copy = [&](int out) {
    std::string buffer(1 << 16, '\0');
    for (;;) {
      const ssize_t n = read(in, buffer.data(), buffer.size());
      // A read broken by a signal is retried; each round moves up to 64 KiB.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      if (const int e = atomic_file::WriteAll(out, buffer.data(), static_cast<size_t>(n)); e != 0) return e;
    }
    if (modeOf != nullptr) {
      struct stat old {};
      // Takes only the 0777 permission bits, and only from a regular file, so set-id and sticky
      // bits are not carried over.
      if (stat(modeOf->c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(out, old.st_mode & 0777);
      return 0;
    }
    // A plain copy also keeps the set-id and sticky bits (07777), plus the source's access and
    // modification times.
    fchmod(out, st.st_mode & 07777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
    return 0;
  };
  atomic_file::ReplaceOptions options;
  // A data file is made as any new file of the user; a copy stays private until the source's mode is set.
  options.NewFileMode = modeOf != nullptr ? 0666 : 0600;
  options.Replace = replace;
  options.FollowLinks = false;
  const int e = atomic_file::ReplaceFile(dst, copy, options);
  close(in);
  if (e == EEXIST && !replace) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  return e == 0 ? Succeed() : Fail(e);
}

// Uses lstat, so a dangling link still counts as an existing name.
bool Exists(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0;
}

}  // namespace

// TMPDIR is used only when it names an existing folder; the result always ends in a slash, as in
// /tmp/.
String GetTempPath() {
  std::string dir = EnvOr("TMPDIR", "");
  if (dir.empty() || !IsDir(dir)) dir = "/tmp";
  if (dir.back() != '/') dir.push_back('/');
  return Utf8ToString(dir);
}

// The name is the folder, then at most three prefix characters, then the number in unpadded
// upper-case hex, then ".tmp"; prefix "abc" with 0x2F gives abc2F.tmp.
UINT GetTempFileName(const String& pathName, const String& prefix, UINT unique, String& tempFileName) {
  std::string dir = Native(pathName);
  if (dir.empty()) dir = ".";
  if (dir.back() != '/') dir.push_back('/');
  const std::string pre = Native(prefix.substr(0, 3));
  auto nameFor = [&](UINT n) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
    return dir + pre + hex + ".tmp";
  };
  // A nonzero unique only builds the name and creates or checks nothing; 0x12345 is cut to 0x2345,
  // which is also the return value.
  if (unique != 0) {
    tempFileName = Utf8ToString(nameFor(unique));
    SetLastError(ERROR_SUCCESS);
    return unique & 0xFFFFu;
  }
  if (!IsDir(dir)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Start from a time-derived number as Windows does, then walk the space.
  UINT start = static_cast<UINT>(std::time(nullptr) ^ static_cast<UINT>(getpid()));
  // Tries each of the 65536 numbers once from start and skips 0, the failure value; O_EXCL creates
  // the file, so the name is reserved.
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT n = (start + i) & 0xFFFFu;
    if (n == 0) continue;
    const std::string name = nameFor(n);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      tempFileName = Utf8ToString(name);
      SetLastError(ERROR_SUCCESS);
      return n;
    }
    // Any error other than a name already taken, such as a denied permission, ends the search at
    // once.
    if (errno != EEXIST) {
      SetLastErrorFromErrno(errno);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

String GetShellFolderPath(int csidl) {
  const std::string home = Home();
  std::string path;
  // The low byte selects the folder; the higher bits hold flags such as CSIDL_FLAG_CREATE.
  switch (csidl & 0xFF) {
    case CSIDL_PERSONAL: path = UserDir("DOCUMENTS", "Documents"); break;
    case CSIDL_DESKTOPDIRECTORY: path = UserDir("DESKTOP", "Desktop"); break;
    case CSIDL_APPDATA: path = EnvOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config"); break;
    case CSIDL_LOCAL_APPDATA: path = EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share"); break;
    case CSIDL_COMMON_APPDATA: {
      const std::string dirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share");
      // Only the first entry of the colon-separated list is used, so /usr/share:/usr/local/share
      // gives /usr/share.
      path = dirs.substr(0, dirs.find(':'));
      break;
    }
    case CSIDL_PROGRAM_FILES: path = "/opt"; break;
    case CSIDL_WINDOWS: path = "/usr"; break;
    case CSIDL_SYSTEM: path = "/usr/lib"; break;
    default: break;
  }
  // An empty or relative result, including one from an unknown csidl, is reported as not found.
  if (path.empty() || path.front() != '/') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  path = StripTrailingSlashes(path);
  if ((csidl & CSIDL_FLAG_CREATE) != 0) ForceDirs(path);
  SetLastError(ERROR_SUCCESS);
  return Utf8ToString(path);
}

String GetUserStateFolder() {
  // A relative value is ignored, as the XDG rules say.
  std::string path = EnvOr("XDG_STATE_HOME", "");
  if (path.empty() || path.front() != '/') path = Home().empty() ? "" : Home() + "/.local/state";
  if (path.empty() || path.front() != '/') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  SetLastError(ERROR_SUCCESS);
  return Utf8ToString(StripTrailingSlashes(path));
}

// Returns false both for a folder and for a name stat cannot reach, and in the latter case also
// sets the last error; stat follows links, so a dangling link counts as not found.
bool FileExists(const String& fileName) {
  struct stat st {};
  if (stat(Native(fileName).c_str(), &st) != 0) return Fail(errno);
  return !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& directory) {
  struct stat st {};
  if (stat(Native(directory).c_str(), &st) != 0) return Fail(errno);
  return S_ISDIR(st.st_mode);
}

bool CreateDir(const String& directory) {
  if (mkdir(Native(directory).c_str(), 0777) != 0) return Fail(errno);
  return Succeed();
}

// Trailing slashes are removed first, so "/a/b/" makes /a/b, while a name made only of slashes
// becomes "/".
bool ForceDirectories(const String& directory) {
  std::string p = StripTrailingSlashes(Native(directory));
  if (p.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  if (!ForceDirs(p)) return false;
  return Succeed();
}

bool RemoveDir(const String& directory) {
  if (rmdir(Native(directory).c_str()) != 0) return Fail(errno);
  return Succeed();
}

bool DeleteFile(const String& fileName) {
  const std::string p = Native(fileName);
  // A folder is refused with EISDIR before unlink is tried.
  if (IsDir(p)) return Fail(EISDIR);
  if (unlink(p.c_str()) != 0) return Fail(errno);
  return Succeed();
}

bool RenameFile(const String& oldName, const String& newName) {
  const std::string from = Native(oldName), to = Native(newName);
  // Both checks use lstat, so a link is judged by itself; any existing target, even a dangling
  // link, is refused rather than replaced.
  if (!Exists(from)) return Fail(ENOENT);
  if (Exists(to)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  if (rename(from.c_str(), to.c_str()) != 0) return Fail(errno);
  return Succeed();
}

bool CopyFile(const String& existingFileName, const String& newFileName, bool failIfExists) {
  const std::string from = Native(existingFileName), to = Native(newFileName);
  // The existence check runs before the source is opened; ERROR_ALREADY_EXISTS from CopyInto is
  // turned into the same ERROR_FILE_EXISTS below.
  if (failIfExists && Exists(to)) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  if (!CopyInto(from, to, !failIfExists)) {
    if (GetLastError() == ERROR_ALREADY_EXISTS) SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  return true;
}

// Always replaces the target; the new file's mode comes from the file modeOf names.
bool CopyFileData(const String& existingFileName, const String& newFileName, const String& modeOf) {
  const std::string mode = Native(modeOf);
  return CopyInto(Native(existingFileName), Native(newFileName), true, &mode);
}

// Tries, in this order: the same-file shortcut, a hard link followed by unlink, rename, and, when
// MOVEFILE_COPY_ALLOWED is set, a copy followed by removing the source.
bool MoveFileEx(const String& existingFileName, const String& newFileName, DWORD flags) {
  const std::string from = Native(existingFileName), to = Native(newFileName);
  struct stat src {};
  if (lstat(from.c_str(), &src) != 0) return Fail(errno);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat dst {};
  const bool targetExists = lstat(to.c_str(), &dst) == 0;
  if (targetExists) {
    // A folder as the target is never replaced, even with MOVEFILE_REPLACE_EXISTING.
    if (!replace || S_ISDIR(dst.st_mode)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return false;
    }
    // Both names already lead to the same inode, as with two hard links, so nothing is moved and
    // the source name remains.
    if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) return Succeed();
  }
  const std::string targetDir = DirOf(to);
  // A missing target folder gives ENOENT before any move is tried.
  if (!IsDir(targetDir)) return Fail(ENOENT);
  if (SameFileSystem(from, targetDir)) {
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && S_ISREG(src.st_mode)) {
      // The data reaches the disk before the name does.
      int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        fsync(fd);
        close(fd);
      }
    }
    if (!targetExists && !S_ISDIR(src.st_mode)) {
      // link+unlink refuses to replace a target that appeared meanwhile
      if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return Succeed();
      }
      // Any other link error falls through to rename.
      if (errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
      }
    }
    if (rename(from.c_str(), to.c_str()) == 0) {
      if ((flags & MOVEFILE_WRITE_THROUGH) != 0) atomic_file::SyncFolder(targetDir);
      return Succeed();
    }
    // EXDEV means the names lie on different file systems; only then is a copy tried.
    if (errno != EXDEV) return Fail(errno);
  }
  // Folders are never copied across file systems.
  if ((flags & MOVEFILE_COPY_ALLOWED) == 0 || S_ISDIR(src.st_mode)) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return false;
  }
  if (!CopyInto(from, to, replace)) return false;
  // The copy is durable in its place; only now may the source go.
  if (unlink(from.c_str()) != 0) return Fail(errno);
  atomic_file::SyncFolder(DirOf(from));
  return Succeed();
}

bool MoveFile(const String& existingFileName, const String& newFileName) {
  return MoveFileEx(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

// Adds the zone offset in force at that instant, then counts days from the epoch. In a zone one
// hour ahead, 0 becomes 25569 + 3600/86400, about 25569.0417. The fraction of a second passes
// through floor unchanged.
TDateTime UnixTimeToLocalDateTime(double unixSeconds) {
  const double whole = std::floor(unixSeconds);
  const time_t t = static_cast<time_t>(whole);
  struct tm local {};
  localtime_r(&t, &local);
  const double shifted = whole + static_cast<double>(local.tm_gmtoff) + (unixSeconds - whole);
  return kUnixEpochDays + shifted / 86400.0;
}

// Breaks the seconds into fields as if they were UTC, then has mktime read those fields as local
// time, with tm_isdst -1 letting it choose daylight saving. For example, 25569 + 1/24 days gives
// 3600 naive seconds, read as 01:00 local, which is 0 in that zone.
double LocalDateTimeToUnixTime(TDateTime localDateTime) {
  const double naive = (localDateTime - kUnixEpochDays) * 86400.0;  // seconds, as if UTC
  const double whole = std::floor(naive);
  const time_t t = static_cast<time_t>(whole);
  struct tm fields {};
  gmtime_r(&t, &fields);
  fields.tm_isdst = -1;
  const time_t utc = mktime(&fields);
  return static_cast<double>(utc) + (naive - whole);
}

bool FileAge(const String& fileName, TDateTime& fileDateTime) {
  struct stat st {};
  if (stat(Native(fileName).c_str(), &st) != 0) return Fail(errno);
  fileDateTime = UnixTimeToLocalDateTime(static_cast<double>(st.st_mtim.tv_sec) +
                                         static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
  return Succeed();
}

bool FileSetDate(const String& fileName, TDateTime localDateTime) {
  if (!std::isfinite(localDateTime)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const double unix = LocalDateTimeToUnixTime(localDateTime);
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(std::floor(unix));
  // Rounding can reach a full second, for example 0.9999999996 s gives 1e9 ns, which carries into
  // tv_sec below.
  ts.tv_nsec = static_cast<long>(std::lround((unix - std::floor(unix)) * 1e9));
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  const struct timespec times[2] = {ts, ts};
  // Access and modification times both get the same instant, and a link is followed.
  if (utimensat(AT_FDCWD, Native(fileName).c_str(), times, 0) != 0) return Fail(errno);
  return Succeed();
}

DWORD GetFileAttributes(const String& fileName) {
  const std::string p = Native(fileName);
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = 0;
  // Read-only means only that the owner's write bit is missing.
  if ((st.st_mode & S_IWUSR) == 0) a |= FILE_ATTRIBUTE_READONLY;
  const auto slash = p.find_last_of('/');
  const std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
  // A dot file such as .profile counts as hidden; ".", of length 1, and ".." do not.
  if (leaf.size() > 1 && leaf[0] == '.' && leaf != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  a |= S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  SetLastError(ERROR_SUCCESS);
  return a;
}

bool SetFileAttributes(const String& fileName, DWORD attributes) {
  const std::string p = Native(fileName);
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return Fail(errno);
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears all three write bits, but clearing it adds back only the owner's
  // write bit.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (chmod(p.c_str(), mode) != 0) return Fail(errno);
  return Succeed();
}

Integer FileGetAttr(const String& fileName) {
  const DWORD a = GetFileAttributes(fileName);
  // Returns -1 on failure, with the last error set by GetFileAttributes.
  return a == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<Integer>(a);
}

Integer FileSetAttr(const String& fileName, Integer attributes) {
  // Returns 0 on success, otherwise the last error code.
  return SetFileAttributes(fileName, static_cast<DWORD>(attributes)) ? 0 : static_cast<Integer>(GetLastError());
}

// Holds back 5% of the size, kept between 64 MiB and 1 GiB. On a 500 MiB system with 100 MiB free
// the margin is 64 MiB, so 36 MiB remain; at 100 GiB the margin is 1 GiB.
Int64 DiskSpaceAfterMargin(UInt64 freeBytes, UInt64 sizeBytes) {
  constexpr UInt64 kLeast = UInt64(64) << 20, kMost = UInt64(1) << 30;
  const UInt64 margin = std::clamp<UInt64>(sizeBytes / 20, kLeast, kMost);
  if (freeBytes <= margin) return 0;
  return static_cast<Int64>(std::min<UInt64>(freeBytes - margin, UInt64(INT64_MAX)));
}

namespace {

Int64 SpaceOf(const struct statvfs& fs) {
  // f_frsize is the unit of the block counts; f_bsize is used when it is 0.
  const UInt64 unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  // Saturating products: a huge file system is only "very large".
  auto bytes = [unit](UInt64 blocks) {
    return unit != 0 && blocks > UINT64_MAX / unit ? UINT64_MAX : blocks * unit;
  };
  return DiskSpaceAfterMargin(bytes(fs.f_bavail), bytes(fs.f_blocks));
}

}  // namespace

// Returns -1 with the last error set when the folder cannot be queried.
Int64 UsableDiskSpace(const String& folder) {
  struct statvfs fs;
  if (::statvfs(StringToUtf8(folder).c_str(), &fs) != 0) {
    Fail(errno);
    return -1;
  }
  return SpaceOf(fs);
}

Int64 UsableDiskSpace(int fd) {
  struct statvfs fs;
  if (::fstatvfs(fd, &fs) != 0) {
    Fail(errno);
    return -1;
  }
  return SpaceOf(fs);
}
