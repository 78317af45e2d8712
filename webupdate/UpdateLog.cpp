#include "webupdate/UpdateLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/Files.h"

String ResolveLogFileName(const String& logFileName, const String& appFolder) {
  // {APP} first: a name built on it already has its folder.
  String name =
      StringReplace(logFileName, u"{APP}", IncludeTrailingPathDelimiter(appFolder), rfReplaceAll | rfIgnoreCase);
  if (name.find_first_of(u"\\/:") == String::npos)
    name = IncludeTrailingPathDelimiter(GetShellFolderPath(CSIDL_PERSONAL)) + name;
  name = StringReplace(name, u"\\", u"/", rfReplaceAll);
  while (name.find(u"//") != String::npos) name = StringReplace(name, u"//", u"/", rfReplaceAll);
  return name;
}

String OlderLogFileName(const String& resolvedName) { return resolvedName + u".old"; }

namespace {

// Opens the log for one line, locked: a regular file of this user with one
// name (a link planted at the name is not followed, a hard link to another
// file, a pipe or a device is not written), the one now at the name. A log
// past kMaxLogFileSize becomes the older copy first. -1 when there is none
// to write.
int OpenLogLocked(const std::string& name) {
  // A few rounds at most: another writer may move the file away meanwhile.
  for (int round = 0; round < 4; ++round) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1 ||
        held.st_uid != ::geteuid()) {
      ::close(fd);
      return -1;
    }
    // Moved to the older copy by another writer while we waited for the lock: take the new one.
    if (::lstat(name.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
      ::close(fd);
      continue;
    }
    if (held.st_size < kMaxLogFileSize) return fd;
    // Full: it becomes the one older copy (the copy before it goes), and
    // the line starts a new log. Under the lock, so no other writer's line
    // is lost or split; one rename, whatever the size.
    const std::string older = StringToUtf8(OlderLogFileName(Utf8ToString(name)));
    const bool moved = ::rename(name.c_str(), older.c_str()) == 0;
    ::close(fd);
    if (!moved) return -1;
  }
  return -1;
}

}  // namespace

void WriteLogLine(const String& logFileName, const String& appFolder, const String& line) {
  static std::mutex lock;
  try {
    const String name = ResolveLogFileName(logFileName, appFolder);
    const String dir = ExtractFileDir(name);
    if (!dir.empty() && !DirectoryExists(dir) && !ForceDirectories(dir)) return;
    const std::string bytes = StringToUtf8(line) + "\r\n";
    std::lock_guard guard(lock);
    const int fd = OpenLogLocked(StringToUtf8(name));
    if (fd < 0) return;
    // One write per line under the lock: lines of two writers never mix.
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    (void)written;  // nothing is reported when writing fails
    ::close(fd);  // lets go of the lock
  } catch (...) {
    // Logging never fails a run.
  }
}
