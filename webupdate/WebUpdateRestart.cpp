// TWebUpdate: unpacking, running tools, the environment lines and the
// hand-over to the restart helper.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/archive/Archive.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Files.h"
#include "platform/win/Resources.h"
#include "platform/win/Shell.h"
#include "platform/win/TempFolder.h"
#include "platform/win/WinError.h"
#include "webupdate/CabFDI.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/WebUpdate.h"
#include "webupdate/restart_helper/RestartHelper.h"

namespace {

String CurrentFolder() {
  std::error_code ec;
  return Utf8ToString(std::filesystem::current_path(ec).string());
}

// "KEY=value" or KEY="value" from an os-release file.
String OsReleaseValue(const std::string& text, const std::string& key) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return Utf8ToString(value);
  }
  return {};
}

}  // namespace

Integer ZipExtract(const String& ZipFile, const String& TargetDir) {
  return ExtractArchiveInto(ZipFile, TargetDir, &ArchiveExtractZip);
}

bool LZExpandFile(const String& FileName, Int64 MaxSize, bool* TooLarge, bool* Failed) {
  if (TooLarge != nullptr) *TooLarge = false;
  if (Failed != nullptr) *Failed = false;
  char stored = 0;
  const TSzddResult probe = ArchiveProbeSzdd(FileName, stored);
  if (probe != TSzddResult::Expanded) {
    if (Failed != nullptr) *Failed = probe != TSzddResult::NotCompressed;
    return false;
  }
  // The expanded name: the stored last character replaces the "_" of the
  // extension; without one the "_" is dropped ("a.txt_" -> "a.txt").
  String expanded = FileName;
  if (!expanded.empty() && expanded.back() == u'_') {
    if (stored != 0) expanded.back() = static_cast<Char>(static_cast<unsigned char>(stored));
    else expanded.pop_back();
  }
  const TSzddResult result =
      ArchiveExpandSzdd(FileName, expanded, stored, static_cast<std::uint64_t>(std::max<Int64>(MaxSize, 0)));
  if (result == TSzddResult::TooLarge && TooLarge != nullptr) *TooLarge = true;
  if (result != TSzddResult::Expanded) {
    if (Failed != nullptr) *Failed = result != TSzddResult::NotCompressed;
    return false;
  }
  if (expanded != FileName) DeleteFile(FileName);
  return true;
}

bool TWebUpdate::ExtractDownloaded(const String& FileName, const String& TargetDir, bool ByName) {
  // The caller asked for the download unpacked: a cabinet or ZIP archive into
  // TargetDir (the archive goes unless it is to be kept), anything else is
  // LZ-expanded where it lies, a file that is not compressed staying as it is.
  const String upper = UpperCase(ByName ? ExtractFileName(FileName) : ExtractFileExt(FileName));
  const bool cab = ByName ? upper.find(u".CAB") != String::npos : upper == u".CAB";
  const bool zip = ByName ? upper.find(u".ZIP") != String::npos : upper == u".ZIP";
  if (cab || zip) {
    DoStatus(wsExtractArchive, FileName, 3, 0);
    if ((cab ? CabExtract(FileName, TargetDir) : ZipExtract(FileName, TargetDir)) != 0) {
      DoStatus(wsCannotExtract, FileName, cab ? 8 : 21, 0);
      return false;
    }
    if (!KeepIntermediateFiles && !DeleteFile(FileName)) AddToLog(u"Unable to delete file " + FileName);
    return true;
  }
  // A download is bounded as it arrives; its expansion is bounded alike.
  bool tooLarge = false, failed = false;
  LZExpandFile(FileName, MaxDownloadSize, &tooLarge, &failed);
  if (tooLarge) {
    ReportTooLarge(ExtractFileName(FileName) + u" expanded (room for " + IntToStr(MaxDownloadSize) + u" bytes)");
    return false;
  }
  // A compressed file that would not expand is no usable download.
  if (failed) {
    DoStatus(wsCannotExtract, FileName, 21, 0);
    AddToLog(u"Unable to expand " + FileName + u": it is damaged, cut short, or could not be written");
    return false;
  }
  return true;
}

namespace {

// The small window that says a tool is at work: centred, 320 x 170, a
// dialog border without icons, Message where the system's copy animation
// would be followed by its text (no such animation exists here).
std::unique_ptr<TForm> AnimationWindow(const String& Caption, const String& Message) {
  auto form = std::make_unique<TForm>(Application);
  form->AfterConstruction();
  form->SetName(u"AnimationWindow");
  form->SetPosition(poScreenCenter);
  form->SetBorderStyle(bsDialog);
  form->SetBorderIcons({});
  form->SetWidth(320);
  form->SetHeight(170);
  form->SetCaption(Caption);
  auto* text = new TLabel(form.get());  // owned and freed by the window
  text->SetName(u"MessageLabel");
  text->SetParent(form.get());
  text->SetBounds(10, 10, form->ClientWidth() - 20, form->ClientHeight() - 20);
  text->SetWordWrap(true);
  text->SetCaption(Message);
  form->Show();
  form->Update();
  return form;
}

}  // namespace

bool TWebUpdate::RunAndWait(const String& CommandLine, bool ShowWindow, bool ShowAnimation, const String& Caption,
                            const String& Message) {
  return Step<bool>(false, [&]() -> bool {
    (void)ShowWindow;  // programs start without a console window either way
    DoStatus(wsExec, u"Exec: " + CommandLine, 18, 0);
    std::vector<String> args = CommandLineToArgs(CommandLine);
    if (args.empty()) return false;
    const String program = args.front();
    args.erase(args.begin());
    TChildProcess child;
    if (!child.Start(program, args)) return false;
    // The window is made and shown where windows live, and kept painted
    // while the tool runs; a worker thread just waits.
    if (ShowAnimation && IsUIThread()) {
      std::unique_ptr<TForm> window = AnimationWindow(Caption, Message);
      // The messages delivered meanwhile may free this component.
      Raise([&] {
        while (!child.WaitFor(0)) {
          WaitMessage(50);
          ProcessPendingMessages();
        }
      });
    }
    child.WaitFor();
    DWORD code = 0;
    child.GetExitCode(code);
    if (code != 0) SetLastError(code + 8192);
    return code == 0;
  });
}

bool TWebUpdate::ExtractPatcher() { return false; }

bool TWebUpdate::ExtractUpdater() {
  HRSRC resource = FindResource(nullptr, u"UPD", RT_RCDATA);
  if (resource == nullptr) return false;
  const void* data = LockResource(LoadResource(nullptr, resource));
  const DWORD size = SizeofResource(nullptr, resource);
  // A private folder: nobody else can put a helper of their own in its place.
  const String dir = PrivateDir();
  if (dir.empty()) return false;
  const String cab = dir + u"wusetup.cab";
  {
    std::ofstream out(StringToUtf8(cab), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), size);
    if (!out) {
      DeleteFile(cab);
      return false;
    }
  }
  const bool ok = CabExtract(cab, dir) == 0;
  DeleteFile(cab);
  if (!ok) return false;
  // Cabinets keep no modes: the helper must be runnable.
  std::error_code ec;
  std::filesystem::permissions(StringToUtf8(dir + u"upd.exe"),
                               std::filesystem::perms::owner_exec | std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add, ec);
  return !ec && FileExists(dir + u"upd.exe");
}

String TWebUpdate::GetOSVersion() {
  std::string text;
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    if (!in) continue;
    char buffer[16384];
    in.read(buffer, sizeof buffer);  // os-release files are small; more is not read
    text.assign(buffer, static_cast<std::size_t>(in.gcount()));
    break;
  }
  String name = OsReleaseValue(text, "PRETTY_NAME");
  if (name.empty()) name = OsReleaseValue(text, "NAME");
  struct utsname uts;
  if (::uname(&uts) == 0) {
    String kernel = Utf8ToString(uts.sysname) + u" " + Utf8ToString(uts.release) + u" " + Utf8ToString(uts.machine);
    return name.empty() ? kernel : name + u" (" + kernel + u")";
  }
  return name.empty() ? String(u"Unknown") : name;
}

// No browser registry exists here.
String TWebUpdate::GetIEVersion() { return u"(not found)"; }
String TWebUpdate::GetIDE() { return {}; }
// No development environments are registered here.
String TWebUpdate::GetInstalledIDEs() { return {}; }

String TWebUpdate::AppPath() const {
  if (FAppName.empty()) return {};
  const String path = FAppName[0] == u'/' ? FAppName : IncludeTrailingPathDelimiter(CurrentFolder()) + FAppName;
  // A link (such as <prefix>/bin/ryxupdater) stands for the file it names:
  // the program's folder is that file's.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(StringToUtf8(path), ec);
  return ec ? path : Utf8ToString(real.string());
}

String TWebUpdate::RestartCommandLine() {
  TRestartRequest request;
  request.Pid = static_cast<Integer>(::getpid());
  request.Logging = Logging;
  if (!AutoRestart) {
    request.App = u"null";
  } else {
    request.App = AppPath();
  }
  request.Params = FAppParams.empty() ? String(u" ") : FAppParams;
  // The components wait in their own private folder, which the helper takes over.
  request.TempDir = FRestartFolder ? FRestartFolder->Path() : (UseWinTempDir ? WinTempDir() : TempDirectory);
  // The files as they were downloaded (the list matches them without regard to case).
  request.Components = FAppCompFiles;
  if (request.Components.empty()) {
    String comps = FAppComps;
    for (Char& c : comps)
      if (c == u',' || c == u';') c = u' ';
    for (const String& c : CommandLineToArgs(comps)) request.Components.push_back(ExtractFileName(c));
  }
  return BuildRestartCommandLine(request);
}

void TWebUpdate::DiscardRestartFiles() {
  for (const String& path : FAppCompPlaced) DeleteFile(path);
  FRestartFolder.reset();
  FAppCompFiles.clear();
  FAppCompPlaced.clear();
  FAppCompIncluded = false;
}

String TWebUpdate::RestartFolder() const { return FRestartFolder ? FRestartFolder->Path() : String(); }

void TWebUpdate::DoRestart() {
  StepVoid([&] {
    FRestartStarted = false;
    DoStatus(wsRestartIn, CurrentFolder(), 0, 0);
    bool cancel = false;
    DoProgressCancel(cancel);
    if (cancel) return;
    bool allow = true;
    if (OnAppRestart) {
      Raise([&] { OnAppRestart(this, allow); });
    } else if (!FAppSilentRestart) {
      int answer = IDNO;
      Ask(WebUpdateStatusText(wsAskShutdown), MB_YESNO | MB_ICONQUESTION, answer);
      allow = answer == IDYES;
    }
    if (!allow) return;
    // The helper runs from the private folder, which goes when the helper has started (or failed to).
    struct TDrop {
      TWebUpdate* W;
      const TDestroyWatch Watch{W};
      ~TDrop() {
        if (!Watch.Gone()) W->DropPrivateDir();
      }
    } drop{this};
    const String request = RestartCommandLine();
    // The helper installs into the folder of the program it restarts, or of
    // the running program (it starts there) when it restarts none: either is
    // the running program's own folder.
    const String programDir = ExtractFileDir(GetModuleFileName());
    if (AutoRestart ? !ProgramFileAllowed(AppPath()) : !ProgramFolderAllowed()) return;
    const String helper = PrivateDir() + u"upd.exe";
    if (!ExtractUpdater()) {
      DoStatus(wsCannotSpawn, helper, 0, 0);
      return;
    }
    try {
      TIniFile ini(IncludeTrailingPathDelimiter(GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE)) +
                   u"WUPDATE.INI");
      ini.WriteString(u"CONFIG", u"LOGFILENAME", WebUpdateLogFileName());
      ini.UpdateFile();
    } catch (const Exception& e) {
      DoStatus(wsSystemError, e.Message(), 1, 0);
    }
    const String& line = request;
    DoStatus(wsSpawn, line, 0, 0);
    // A helper that cannot start would leave the update half done: the program keeps running.
    TChildProcess child;
    if (!child.Start(helper, CommandLineToArgs(line), programDir)) {
      DoStatus(wsCannotSpawn, helper, 0, 0);
      return;
    }
    FRestartStarted = true;
    // The helper takes the components' folder over and removes it when it is done.
    if (FRestartFolder) FRestartFolder->Release();
    FRestartFolder.reset();
    if (OnAppDoClose) Raise([&] { OnAppDoClose(this); });
    else if (Application != nullptr) Raise([&] { Application->Terminate(); });
  });
}
