#include "webupdate/restart_helper/RestartHelper.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/Files.h"
#include "platform/win/Shell.h"
#include "platform/win/TempFolder.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/UpdateLog.h"

namespace {

bool PlainName(const String& name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == String::npos &&
         name.find(u'\0') == String::npos;
}

// True while the process runs. A process that has ended but that its parent
// has not reaped yet (a zombie) still answers kill(); it holds no files, so it
// counts as ended, or the helper would wait for a parent that never looks.
bool ProcessRunning(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');  // the name in parentheses may hold anything
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// The folder a program file really lives in: links resolved, so the files
// of a link's folder (such as <prefix>/bin) are never taken for the program's.
String RealFolderOf(const String& file) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(StringToUtf8(file), ec);
  return ec ? ExtractFileDir(file) : Utf8ToString(real.parent_path().string());
}

}  // namespace

bool ParseRestartArguments(const std::vector<String>& args, TRestartRequest& request, String& error) {
  request = TRestartRequest();
  if (args.size() < 5) {
    error = u"too few arguments";
    return false;
  }
  if (!TryStrToInt(args[0], request.Pid) || request.Pid <= 0) {
    error = u"bad process id: " + args[0];
    return false;
  }
  if (args[1] != u"L" && args[1] != u"X") {
    error = u"bad mode: " + args[1];
    return false;
  }
  request.Logging = args[1] == u"L";
  request.App = args[2];
  request.Params = args[3];
  request.TempDir = args[4];
  if (request.App.empty() || request.TempDir.empty()) {
    error = u"no program or temporary folder";
    return false;
  }
  for (std::size_t i = 5; i < args.size(); ++i) {
    if (!PlainName(args[i])) {
      error = u"component is not a plain file name: " + args[i];
      return false;
    }
    request.Components.push_back(args[i]);
  }
  return true;
}

String BuildRestartCommandLine(const TRestartRequest& request) {
  String line = IntToStr(request.Pid) + (request.Logging ? u" L " : u" X ") + AnsiQuotedStr(request.App, u'"') +
                u" " + AnsiQuotedStr(request.Params, u'"') + u" " + AnsiQuotedStr(request.TempDir, u'"');
  for (const String& c : request.Components) line += u" " + AnsiQuotedStr(c, u'"');
  return line;
}

bool InstallComponents(const String& programDir, const String& tempDir, const std::vector<String>& names,
                       String& error) {
  if (programDir.empty()) {
    error = u"no program folder";
    return false;
  }
  std::vector<TFileReplacement> files;
  for (const String& n : names) {
    if (!PlainName(n)) {
      error = u"component is not a plain file name: " + n;
      return false;
    }
    const String source = IncludeTrailingPathDelimiter(tempDir) + n;
    if (!FileExists(source)) {
      error = u"missing downloaded component " + n;
      return false;
    }
    // A file new to the folder keeps the mode it was downloaded with.
    files.push_back({source, IncludeTrailingPathDelimiter(programDir) + n, source});
  }
  String failed;
  if (ReplaceFiles(kInstallJournal, TStaging::InStateFolder, files, failed, error)) return true;
  if (!failed.empty()) error += u" (" + failed + u")";
  return false;
}

int RunRestartHelper(const std::vector<String>& args) {
  if (args.size() == 1 && args[0] == u"--recover") return RecoverReplacements() ? 0 : 1;
  TRestartRequest request;
  String error;
  if (!ParseRestartArguments(args, request, error)) return 2;
  // The program's folder: the one its file really lives in, or ours (the
  // program starts us there) when it is not restarted.
  std::error_code ec;
  const String programDir = request.App == u"null"
                                ? Utf8ToString(std::filesystem::canonical(std::filesystem::current_path(ec), ec).string())
                                : RealFolderOf(request.App);
  String logName = u"WUPDATE.LOG";
  try {
    TIniFile ini(IncludeTrailingPathDelimiter(GetShellFolderPath(CSIDL_PERSONAL)) + u"WUPDATE.INI");
    logName = ini.ReadString(u"CONFIG", u"LOGFILENAME", logName);
  } catch (...) {
    // No settings: the default name.
  }
  auto log = [&](const String& line) {
    if (request.Logging)
      WriteLogLine(logName, programDir,
                   FormatDateTime(u"dd/mm/yyyy hh:nn:ss", Now()) + u" : [upd] " + line);
  };
  log(u"Restart helper: " + BuildRestartCommandLine(request));
  // The components' private folder is ours from now on (the program lets go
  // of it once we run): no clean-up takes it while we live, and it goes when we end.
  const std::unique_ptr<TPrivateTempFolder> folder = TPrivateTempFolder::Adopt(kUpdateFolderPrefix, request.TempDir, 60000);
  // Wait for the program to end (it is closing when it starts us).
  for (int i = 0; i < 6000 && ProcessRunning(request.Pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (ProcessRunning(request.Pid)) {
    log(u"The program did not end: nothing installed");
    return 3;
  }
  if (!request.Components.empty()) {
    if (!InstallComponents(programDir, request.TempDir, request.Components, error)) {
      log(u"Install failed: " + error);
    } else {
      log(u"Installed " + IntToStr(static_cast<Integer>(request.Components.size())) + u" file(s) in " + programDir);
      for (const String& c : request.Components)
        DeleteFile(IncludeTrailingPathDelimiter(request.TempDir) + c);
    }
  }
  if (request.App == u"null") return error.empty() ? 0 : 4;
  TChildProcess child;
  String params = Trim(request.Params);
  ::setenv(kRestartedByUpdateVariable, "1", 1);
  if (!child.Start(request.App, params.empty() ? std::vector<String>{} : CommandLineToArgs(params), programDir)) {
    log(u"Cannot start " + request.App);
    return 5;
  }
  log(u"Started " + request.App);
  return error.empty() ? 0 : 4;
}
