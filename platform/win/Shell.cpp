/*
 * Starts programs and opens files and URLs as the Windows shell calls would. ShellExecute resolves
 * the file: URLs and existing files that are not executable go to the opener, and executable files
 * are started through TChildProcess with posix_spawn. The opener is the function given to
 * SetShellOpener, or else DefaultOpener. DefaultOpener runs xdg-open or, when a MIME type is
 * given, the command chosen from the freedesktop MIME-apps lists and desktop entries. The
 * installed opener is shared under a mutex and copied out before it is called, so it runs without
 * the lock held.
 */
#include "platform/win/Shell.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/WinError.h"

extern char** environ;

namespace {

// Guards gOpener. Readers copy it under the lock and call the copy afterwards.
std::mutex gOpenerMutex;
TShellOpener gOpener;

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Returns the first executable file named name in a PATH folder, or an empty string. Empty entries
// mean the current folder, and the loop runs while start <= size so that a trailing ':' yields
// one: "/bin:" tries "/bin" and then ".".
std::string SearchPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

bool IsUrl(const String& text) {
  const auto colon = text.find(u"://");
  if (colon != String::npos && colon > 0) {
    for (size_t i = 0; i < colon; ++i) {
      const Char c = text[i];
      const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
                      c == u'-' || c == u'.';
      if (!ok) return false;
    }
    return true;
  }
  return LowerCase(text.substr(0, 7)) == u"mailto:";
}

// Waits for the child in a detached thread, so one that outlives its TChildProcess does not stay a
// zombie. The wait is retried on EINTR.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// ---- The desktop's application for a MIME type (freedesktop MIME-apps lists) ----

// Configuration and data files of the desktop are read only up to this size.
constexpr std::uintmax_t kMaxDesktopFile = 1 << 20;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// The absolute folders of a colon-separated list, or those of fallback when it names none.
std::vector<std::string> FolderList(const std::string& list, const std::string& fallback) {
  std::vector<std::string> out;
  for (const std::string* text : {&list, &fallback}) {
    std::size_t start = 0;
    while (start <= text->size()) {
      std::size_t end = text->find(':', start);
      if (end == std::string::npos) end = text->size();
      const std::string dir = text->substr(start, end - start);
      if (!dir.empty() && dir.front() == '/') out.push_back(dir);
      start = end + 1;
    }
    if (!out.empty()) break;
  }
  return out;
}

// An unset or relative variable falls back to HOME/leaf, and to an empty string when HOME is unset
// as well.
std::string UserFolder(const char* env, const char* leaf) {
  const std::string v = Env(env);
  if (!v.empty() && v.front() == '/') return v;
  const std::string home = Env("HOME");
  return home.empty() ? std::string() : home + "/" + leaf;
}

// The data folders, the user's first.
std::vector<std::string> DataFolders() {
  std::vector<std::string> dirs;
  if (const std::string home = UserFolder("XDG_DATA_HOME", ".local/share"); !home.empty()) dirs.push_back(home);
  for (const std::string& d : FolderList(Env("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) dirs.push_back(d);
  return dirs;
}

// An INI-like file of the desktop; nullptr when missing, unreadable or too large.
std::unique_ptr<TMemIniFile> ReadDesktopFile(const std::string& path) {
  struct stat st {};
  // The size is checked before parsing, which bounds the memory a desktop file can take. Parse
  // errors surface as Exception and become nullptr below.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > kMaxDesktopFile)
    return nullptr;
  try {
    return std::make_unique<TMemIniFile>(Utf8ToString(path));
  } catch (const Exception&) {
    return nullptr;
  }
}

// The ids of a "a.desktop;b.desktop;" value.
std::vector<String> DesktopIds(const String& value) {
  std::vector<String> ids;
  String id;
  // The appended ';' flushes the last id. For example "a.desktop; b.desktop;;" gives "a.desktop"
  // and "b.desktop".
  for (Char c : value + u";") {
    if (c != u';') {
      id += c;
      continue;
    }
    id = Trim(id);
    // An id names a file in an applications folder, never a path.
    if (!id.empty() && id.find(u'/') == String::npos && id != u"." && id != u"..") ids.push_back(id);
    id.clear();
  }
  return ids;
}

// A desktop entry's value with the general escapes undone (\s \n \t \r \\).
String Unescape(const String& value) {
  String out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A trailing backslash is kept as it is. Any other escaped character stands for itself, so
    // "\x" becomes "x".
    if (value[i] != u'\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const Char c = value[++i];
    out += c == u's' ? u' ' : c == u'n' ? u'\n' : c == u't' ? u'\t' : c == u'r' ? u'\r' : c;
  }
  return out;
}

// The arguments of an Exec line with its field codes filled in for one file;
// empty when the line is malformed or takes no file.
std::vector<String> ExecArguments(const String& exec, const String& file, const String& name, const String& entry) {
  std::vector<String> words;
  String word;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const Char c = exec[i];
    if (quoted) {
      if (c == u'"') {
        quoted = false;
      } else if (c == u'\\' && i + 1 < exec.size()) {
        word += exec[++i];
      } else {
        word += c;
      }
    } else if (c == u' ' || c == u'\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == u'"') {
      quoted = inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return {};
  if (inWord) words.push_back(word);
  std::vector<String> args;
  bool tookFile = false;
  for (const String& w : words) {
    if (w == u"%i") continue;  // no icon is handed on
    String arg;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (w[i] != u'%') {
        arg += w[i];
        continue;
      }
      if (i + 1 == w.size()) return {};
      switch (w[++i]) {
        case u'%': arg += u'%'; break;
        case u'f': case u'F': case u'u': case u'U':
          arg += file;
          tookFile = true;
          break;
        case u'c': arg += name; break;
        case u'k': arg += entry; break;
        case u'd': case u'D': case u'n': case u'N': case u'v': case u'm': break;  // deprecated: dropped
        default: return {};
      }
    }
    args.push_back(arg);
  }
  if (!tookFile || args.empty()) return {};
  return args;
}

// The command that opens file with the application of desktop id; empty when
// the id names no usable application.
std::vector<String> CommandOf(const String& id, const String& file) {
  for (const std::string& dir : DataFolders()) {
    const std::string path = dir + "/applications/" + StringToUtf8(id);
    std::unique_ptr<TMemIniFile> entry = ReadDesktopFile(path);
    if (!entry) continue;
    const String section = u"Desktop Entry";
    const String type = entry->ReadString(section, u"Type", u"Application");
    if (type != u"Application" || entry->ReadString(section, u"Hidden", u"false") == u"true") return {};
    return ExecArguments(Unescape(entry->ReadString(section, u"Exec", u"")), file,
                         entry->ReadString(section, u"Name", u""), Utf8ToString(path));
  }
  return {};
}

// The command of the desktop's application for mimeType, as the MIME-apps
// lists choose it; empty when none is set up.
std::vector<String> DesktopCommandFor(const String& mimeType, const String& file) {
  const std::string configHome = UserFolder("XDG_CONFIG_HOME", ".config");
  std::vector<std::string> listDirs;
  if (!configHome.empty()) listDirs.push_back(configHome);
  for (const std::string& d : FolderList(Env("XDG_CONFIG_DIRS"), "/etc/xdg")) listDirs.push_back(d);
  for (const std::string& d : DataFolders()) listDirs.push_back(d + "/applications");
  // Desktop-specific lists first ("gnome-mimeapps.list" for XDG_CURRENT_DESKTOP=GNOME).
  std::vector<std::string> desktops;
  std::string current = Env("XDG_CURRENT_DESKTOP");
  for (char& c : current) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t start = 0;
  while (start < current.size()) {
    std::size_t end = current.find(':', start);
    if (end == std::string::npos) end = current.size();
    // A desktop name containing '/' is skipped, so the list file name cannot leave its folder.
    if (end > start && current.find('/', start) >= end) desktops.push_back(current.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::unique_ptr<TMemIniFile>> lists;
  for (const std::string& dir : listDirs) {
    for (const std::string& desktop : desktops)
      if (auto list = ReadDesktopFile(dir + "/" + desktop + "-mimeapps.list")) lists.push_back(std::move(list));
    if (auto list = ReadDesktopFile(dir + "/mimeapps.list")) lists.push_back(std::move(list));
  }
  for (const Char* section : {u"Default Applications", u"Added Associations"})
    for (const auto& list : lists)
      for (const String& id : DesktopIds(list->ReadString(section, mimeType, u"")))
        if (std::vector<String> command = CommandOf(id, file); !command.empty()) return command;
  for (const std::string& dir : DataFolders())
    if (auto cache = ReadDesktopFile(dir + "/applications/mimeinfo.cache"))
      for (const String& id : DesktopIds(cache->ReadString(u"MIME Cache", mimeType, u"")))
        if (std::vector<String> command = CommandOf(id, file); !command.empty()) return command;
  return {};
}

// The child is not waited for: p goes out of scope at once, and its destructor hands the reaping
// to a background thread.
bool DefaultOpener(const String& target, const String& mimeType) {
  TChildProcess p;
  if (mimeType.empty()) return p.Start(u"xdg-open", {target});
  const std::vector<String> command = DesktopCommandFor(mimeType, target);
  if (command.empty()) return false;
  return p.Start(command.front(), std::vector<String>(command.begin() + 1, command.end()));
}

}  // namespace

// Double quotes group words and "" inside quotes is a literal quote; backslashes are ordinary. For
// example, a "b c" "x""y" gives a, b c and x"y, and an empty "" gives an empty argument.
std::vector<String> CommandLineToArgs(const String& commandLine) {
  std::vector<String> args;
  String current;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const Char c = commandLine[i];
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < commandLine.size() && commandLine[i + 1] == u'"') {
          current.push_back(u'"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        current.push_back(c);
      }
    } else if (c == u' ' || c == u'\t') {
      if (inArg) args.push_back(std::move(current));
      current.clear();
      inArg = false;
    } else if (c == u'"') {
      quoted = true;
      inArg = true;
    } else {
      current.push_back(c);
      inArg = true;
    }
  }
  if (inArg) args.push_back(std::move(current));
  return args;
}

// Reaped is set once waitpid has collected the child. Status is the raw wait status then, and the
// pid must not be waited on again.
struct TChildProcess::Impl {
  pid_t Pid = 0;
  bool Reaped = false;
  int Status = 0;
};

TChildProcess::TChildProcess() : FImpl(std::make_unique<Impl>()) {}

TChildProcess::~TChildProcess() {
  if (FImpl->Pid > 0 && !FImpl->Reaped) {
    int status = 0;
    // WNOHANG returns the pid when the child has already exited, which reaps it here. It returns 0
    // while the child runs, and only then is a background reaper needed.
    if (waitpid(FImpl->Pid, &status, WNOHANG) == 0) ReapInBackground(FImpl->Pid);
  }
}

bool TChildProcess::Start(const String& program, const std::vector<String>& arguments, const String& directory) {
  // One process per object: once a pid is set, every later Start refuses, even after the child has
  // exited.
  if (FImpl->Pid > 0) {
    SetLastError(ERROR_BUSY);
    return false;
  }
  const std::string prog = StringToUtf8(program);
  if (prog.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::string dir = StringToUtf8(directory);
  if (!dir.empty()) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return false;
    }
  }
  std::vector<std::string> argv8{prog};
  for (const auto& a : arguments) argv8.push_back(StringToUtf8(a));
  std::vector<char*> argv;
  // argv points into the strings of argv8, which must stay unchanged until the spawn call returns.
  for (auto& a : argv8) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // glibc's non-portable file action that changes the child's working folder before exec. With no
  // directory the child inherits the parent's.
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling and an empty mask.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // A name without '/' is looked up on PATH by posix_spawnp; any other name is used as the path.
  const bool search = prog.find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, prog.c_str(), &actions, &attr, argv.data(), environ)
                        : posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so rc is passed on.
  if (rc != 0) {
    SetLastErrorFromErrno(rc);
    return false;
  }
  FImpl->Pid = pid;
  FImpl->Reaped = false;
  SetLastError(ERROR_SUCCESS);
  return true;
}

DWORD TChildProcess::ProcessId() const { return FImpl->Pid > 0 ? static_cast<DWORD>(FImpl->Pid) : 0; }

// Infinite uses a blocking waitpid that retries on EINTR. Any other timeout polls every 2 ms until
// the deadline, so 0 makes a single check. Once the child is reaped, every later call returns true
// at once.
bool TChildProcess::WaitFor(DWORD timeoutMs) {
  if (FImpl->Pid <= 0) return false;
  if (FImpl->Reaped) return true;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(FImpl->Pid, &status, timeoutMs == Infinite ? 0 : WNOHANG);
    if (r == FImpl->Pid) {
      FImpl->Reaped = true;
      FImpl->Status = status;
      return true;
    }
    if (r < 0 && errno != EINTR) return false;
    if (timeoutMs == Infinite) continue;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool TChildProcess::GetExitCode(DWORD& exitCode) {
  if (FImpl->Pid <= 0) return false;
  if (!FImpl->Reaped) WaitFor(0);
  if (!FImpl->Reaped) {
    exitCode = StillActive;
    return true;
  }
  const int s = FImpl->Status;
  // A normal exit gives its status. A child killed by a signal gives 128 plus the signal number,
  // as SIGTERM (15) gives 143. Anything else gives 1.
  exitCode = WIFEXITED(s) ? static_cast<DWORD>(WEXITSTATUS(s)) : WIFSIGNALED(s) ? 128u + static_cast<DWORD>(WTERMSIG(s)) : 1u;
  return true;
}

// Returns the previous opener so that a caller can restore it. An empty opener brings back
// DefaultOpener.
TShellOpener SetShellOpener(TShellOpener opener) {
  std::lock_guard lock(gOpenerMutex);
  TShellOpener previous = std::move(gOpener);
  gOpener = std::move(opener);
  return previous;
}

NativeInt ShellExecute(const void*, const String& operation, const String& file, const String& parameters,
                       const String& directory, int) {
  // Only an empty operation or "open" (in any case) is handled. Success returns 42, since
  // ShellExecute results above 32 mean success.
  if (!operation.empty() && LowerCase(operation) != u"open") return SE_ERR_NOASSOC;
  auto open = [&](const String& target) -> NativeInt {
    TShellOpener opener;
    {
      std::lock_guard lock(gOpenerMutex);
      opener = gOpener;
    }
    // The opener gets an empty MIME type, so DefaultOpener hands the target to xdg-open.
    const bool ok = opener ? opener(target, String()) : DefaultOpener(target, String());
    return ok ? 42 : SE_ERR_NOASSOC;
  };
  if (file.empty()) return SE_ERR_FNF;
  if (IsUrl(file)) return open(file);
  std::string path = StringToUtf8(file);
  // A bare name is tried in directory (or the current folder when directory is empty) and then on
  // PATH.
  if (path.find('/') == std::string::npos) {
    const std::string inDir = directory.empty() ? path : StringToUtf8(directory) + "/" + path;
    struct stat st {};
    if (stat(inDir.c_str(), &st) == 0) {
      path = inDir;
    } else {
      const std::string found = SearchPath(path);
      if (found.empty()) return SE_ERR_FNF;
      path = found;
    }
  }
  struct stat st {};
  // ENOTDIR means a path component is not a folder, so a path error is reported instead of a file
  // error.
  if (stat(path.c_str(), &st) != 0) return errno == ENOTDIR ? SE_ERR_PNF : SE_ERR_FNF;
  // Existing files that are not executable, folders included, are opened by the desktop instead of
  // being run.
  if (!IsExecutableFile(path)) return open(Utf8ToString(path));
  TChildProcess child;
  if (!child.Start(Utf8ToString(path), CommandLineToArgs(parameters), directory)) {
    return GetLastError() == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
  }
  return 42;
}

bool ShellOpenAs(const String& file, const String& mimeType) {
  struct stat st {};
  // Only an existing regular file with a MIME type can be opened this way.
  if (mimeType.empty() || stat(StringToUtf8(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  TShellOpener opener;
  {
    std::lock_guard lock(gOpenerMutex);
    opener = gOpener;
  }
  return opener ? opener(file, mimeType) : DefaultOpener(file, mimeType);
}

// Returns 33 on success, a value above 31 as WinExec reports success, and the last error code on
// failure. The first argument names the program.
UINT WinExec(const AnsiString& cmdLine, UINT) {
  const auto args = CommandLineToArgs(AnsiToString(cmdLine));
  if (args.empty()) return 0;
  TChildProcess child;
  if (!child.Start(args[0], std::vector<String>(args.begin() + 1, args.end()))) return GetLastError();
  return 33;
}
