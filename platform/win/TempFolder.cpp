/*
 * Gives each process a private folder in the temporary folder, named with the prefix, the process
 * id and a random part, and holds an flock lock on it while the folder is in use. The pid in the
 * name and the lock work together. RemoveStale deletes a folder only when OwnerOf finds a pid in
 * its name, that process is gone, and a non-blocking lock succeeds. Release drops the lock so that
 * another process can take the folder with Adopt, which then holds the lock until it removes the
 * folder.
 */
#include "platform/win/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win/Files.h"
#include "platform/win/WinError.h"

namespace {

// The process id in "<prefix><pid>-XXXXXX", or 0 when name is not of that form.
pid_t OwnerOf(const std::string& name, const std::string& prefix) {
  // Example: with prefix "app", the name "app4321-Qx7aB2" gives 4321, while "app-x", "app12" and
  // "app0-x" each give 0.
  if (name.rfind(prefix, 0) != 0) return 0;
  long long pid = 0;
  std::size_t i = prefix.size();
  // A pid has at most ten digits; a longer run of digits is some other name.
  for (; i < name.size() && i - prefix.size() <= 10 && name[i] >= '0' && name[i] <= '9'; ++i)
    pid = pid * 10 + (name[i] - '0');
  // At most eleven digits are read, so the long long cannot overflow. Eleven digits always exceed
  // 0x7FFFFFFF, and a longer run stops on a digit instead of '-', so both cases answer 0 here.
  if (i == prefix.size() || i >= name.size() || name[i] != '-' || pid <= 0 || pid > 0x7FFFFFFF) return 0;
  return static_cast<pid_t>(pid);
}

// EPERM (a live process of another user) counts as still running, so that folder is kept.
bool ProcessEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Opens a folder (never through a link) and takes its lock without waiting; -1 when held or not a folder.
int LockFolder(const std::string& path, bool wait) {
  // O_NOFOLLOW and O_DIRECTORY make a final link or a non-folder fail here, so nothing is locked
  // through a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  int r;
  // A call interrupted by a signal is retried. With wait, flock blocks until the holder closes its
  // descriptor.
  while ((r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Integer TPrivateTempFolder::RemoveStale(const String& prefix) {
  const std::string temp = StringToUtf8(GetTempPath());
  const std::string pre = StringToUtf8(prefix);
  Integer removed = 0;
  DIR* dir = ::opendir(temp.c_str());
  if (dir == nullptr) return 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const pid_t pid = OwnerOf(name, pre);
    // The ended process is checked before the lock, because a folder that was handed on and
    // adopted keeps a live lock after its creator is gone.
    if (pid == 0 || !ProcessEnded(pid)) continue;
    const std::string path = temp + name;
    const int fd = LockFolder(path, false);
    if (fd < 0) continue;
    // Only the user's own folders (the temporary folder's sticky bit keeps others' anyway).
    struct stat st {};
    // The checks use the opened descriptor, not the name, so what is examined is what was locked.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
      if (!ec) ++removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

TPrivateTempFolder::TPrivateTempFolder(const String& prefix) {
  RemoveStale(prefix);
  // mkdtemp replaces XXXXXX and makes the folder with mode 0700, the mode Adopt requires.
  std::string path = StringToUtf8(GetTempPath() + prefix) + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) {
    SetLastErrorFromErrno(errno);
    return;
  }
  FLock = LockFolder(path, true);
  FPath = Utf8ToString(path + "/");
}

TPrivateTempFolder::~TPrivateTempFolder() {
  if (!FPath.empty()) {
    std::error_code ec;
    // The folder is removed while the lock is still held, so a RemoveStale running in another
    // process cannot lock it and race this removal.
    std::filesystem::remove_all(StringToUtf8(FPath), ec);
  }
  if (FLock >= 0) ::close(FLock);
}

void TPrivateTempFolder::Release() {
  // An empty path stops the destructor from removing anything. Closing the lock is what lets Adopt
  // in the receiving process obtain it.
  FPath.clear();
  if (FLock >= 0) ::close(FLock);
  FLock = -1;
}

std::unique_ptr<TPrivateTempFolder> TPrivateTempFolder::Adopt(const String& prefix, const String& path,
                                                              int timeoutMs) {
  std::unique_ptr<TPrivateTempFolder> taken(new TPrivateTempFolder());
  std::string folder = StringToUtf8(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  // Only the last name is checked against the prefix. Every failure answers an object with an
  // empty Path, never a null pointer.
  if (slash == std::string::npos || OwnerOf(folder.substr(slash + 1), StringToUtf8(prefix)) == 0) return taken;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = -1;
  // Only a held lock (EWOULDBLOCK) is retried, every 20 ms until the deadline. A missing folder or
  // a link fails at once, and timeoutMs 0 tries once.
  while ((fd = LockFolder(folder, false)) < 0 && errno == EWOULDBLOCK && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (fd < 0) return taken;
  struct stat st {};
  // The mode must be exactly 0700, as mkdtemp makes it, and the owner must be the calling user.
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) {
    ::close(fd);
    return taken;
  }
  taken->FLock = fd;
  taken->FPath = Utf8ToString(folder + "/");
  return taken;
}
