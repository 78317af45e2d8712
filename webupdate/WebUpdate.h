#pragma once
// TWebUpdate: updates the program it lives in from a server. It fetches the
// update control file (an INI text), decides whether something newer exists,
// asks what the file asks, and downloads over HTTP(S), FTP, SFTP or a plain
// file copy. Every step is reported as a numbered status (OnStatus, log).
//
// Steps answer integers (0 success) as the callers expect; a failure is a
// status report, never an exception, except "No host specified" for an FTP or
// SFTP update without a host and the events' own exceptions.
//
// A run (NewVersionAvailable, NewWhatsNew, DoUpdate, DoThreadUpdate) cannot
// be re-entered: a second call while one runs is refused with status 976
// (1, ERROR_BUSY). With DoThreadUpdate the run works on a worker thread; its
// events and questions are carried to the user-interface thread and raised
// there, while the worker waits. A handler may free the component from any
// of them: the run ends there, and the component does not wait for it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/net/WinInet.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Types.h"
#include "platform/win/Files.h"
#include "webupdate/FileList.h"

class TControlFile;
class TDestroyWatch;
class TPrivateTempFolder;
class TProgressForm;
class TSftpSession;
class TInetThread;

enum TWebUpdateType { ftpUpdate, httpUpdate, fileUpdate, sftpUpdate };
enum TWebUpdateConnect {
  wucNoConnect,
  wucConnectPrompt,
  wucConnectSilent,
  wucConnectPromptHangup,
  wucConnectSilentHangup,
  wucNone
};
enum TWebUpdateUpdate { wuuPromptOnce, wuuPromptAll, wuuSilent };
enum TWebUpdateAuthentication { waAlways, waAuto, waNever };
enum TWebUpdateVersionCheck { vcUpdateOnly, vcAlways };
enum TWebUpdateCertCheck { ccEnable, ccDisable };
enum TLastURLReg { lurLOCALUSER, lurLOCALMACHINE };

// A file version: major << 16 | minor, release << 16 | build; -1/-1 is none.
struct tfvi {
  Integer versionms = -1;
  Integer versionls = -1;
};

// Where the last control-file URL and the last update date live in the registry.
class TLastURLEntry : public TPersistent {
 public:
  bool Save = false;
  String Key;
  String Section;
  TLastURLReg RegRoot = lurLOCALUSER;
};

class TPostUpdateInfo : public TPersistent {
 public:
  String Server;
  String Action;
  AnsiString Data;
  bool Enabled = false;
  AnsiString PostResult;
};

// Settings of the patch step.
class TWebUpdateUtility : public TComponent {
 public:
  explicit TWebUpdateUtility(TComponent* AOwner) : TComponent(AOwner) {}
  bool ShowWindow = false;
  bool ShowAnimation = false;
  String StatusMessage;
  String StatusCaption;
};

// The questions a run asks a person. Tests (and callers that must not block)
// install their own answers; the defaults are message boxes.
struct TWebUpdatePrompts {
  // Asks for user name and password under Caption; false when cancelled (the
  // two texts then stay as they were). The default is the login dialog.
  std::function<bool(const String& Caption, String& UserName, String& Password)> Login;
  // Shows Text with MB_* buttons and icon; answers the button's ID (IDOK...).
  std::function<int(const String& Text, UINT Type)> Message;
};
// The process-wide prompt service.
TWebUpdatePrompts& WebUpdatePrompts();

using TFileProgressEvent = std::function<void(TObject* Sender, const String& FileName, Int64 Pos, Int64 Size)>;
using TFileDownloadedEvent = std::function<void(TObject* Sender, const String& FileName)>;
using TFileVersionCheckEvent =
    std::function<void(TObject* Sender, const String& NewVersion, const String& LocalVersion, bool& IsNew)>;
using TAllowEvent = std::function<void(TObject* Sender, bool& Allow)>;
using TProgressEvent = std::function<void(TObject* Sender, const String& Action)>;
using TStatusEvent = std::function<void(TObject* Sender, const String& StatusStr, Integer StatusCode, Integer ErrCode)>;
using TBeforeFileDownloadEvent =
    std::function<void(TObject* Sender, Integer FileIdx, const String& FileDescription, String& URL)>;
using TCustomValidateEvent =
    std::function<void(TObject* Sender, const String& Msg, const String& Param, bool& Allow)>;
using TBeforeUrlToFileEvent = std::function<void(void* hfile, const String& url, const String& tgt, bool& uncompress,
                                                 bool& handled, bool& success)>;
using TCustomProcessEvent = std::function<void(TObject* Sender, const String& Msg, const String& Param)>;
using TGetFileListEvent = std::function<void(TObject* Sender, TStringList* List)>;
using TPathEvent = std::function<void(TObject* Sender, String& Path)>;
using TDownloadedTextEvent = std::function<void(TObject* Sender, TStrings* Text, Integer& Res)>;
using TFileNameFromURLEvent = std::function<void(TObject* Sender, const String& URL, String& FName)>;

class TWebUpdate : public TComponent {
 public:
  explicit TWebUpdate(TComponent* AOwner);
  ~TWebUpdate() override;

  // --- published properties (defaults as a new instance has them) ---
  String Agent = u"TWebUpdate";
  bool ApplyPatch = false;
  TWebUpdateAuthentication Authenticate = waNever;
  bool AutoRestart = true;
  TWebUpdateCertCheck CertCheck = ccEnable;
  String DateFormat = u"dd/mm/yyyy";
  Char DateSeparator = u'/';
  bool ExtractCAB = false;
  bool ExtractZIP = false;
  bool ExistingConnection = false;
  bool ForceUpdate = false;
  String FTPDirectory;
  bool FTPPassive = false;
  String Host;
  bool HTTPKeepAliveAuthentication = false;
  bool KeepIntermediateFiles = false;
  String LanguageID;
  bool Logging = false;
  const String& LogFileName() const { return FLogFileName; }
  // Also sets the process-wide log file name.
  void SetLogFileName(const String& Value);
  TLastURLEntry* LastURLEntry() const { return FLastURLEntry.get(); }
  String Password;
  Integer Port = 21;
  TPostUpdateInfo* PostUpdateInfo() const { return FPostUpdateInfo.get(); }
  String Proxy;
  String ProxyUserID;
  String ProxyPassword;
  bool ShowDownloadProgress = false;
  String Signature = u"WebUpdate";
  bool SignatureCheck = false;
  String TempDirectory = u".";
  String TimeFormat = u"hh:nn";
  Integer TimeOut = 0;
  Integer ReceiveTimeOut = 0;
  Char TimeSeparator = u':';
  TWebUpdateType UpdateType = httpUpdate;
  TWebUpdateConnect UpdateConnect = wucNoConnect;
  TWebUpdateUpdate UpdateUpdate = wuuPromptOnce;
  String URL;
  bool HideURLInLogFile = false;
  String UserID;
  bool UseCRC32 = false;
  bool UseWinTempDir = true;
  TWebUpdateUtility* Utility() const { return FUtility; }
  void SetUtility(TWebUpdateUtility* Value);
  TWebUpdateVersionCheck VersionCheck = vcUpdateOnly;
  // Always "2.6.4.0"; writing changes nothing.
  String Version() const;
  void SetVersion(const String&) {}

  // --- published events ---
  TFileProgressEvent OnFileProgress;
  TFileDownloadedEvent OnFileDownloaded;
  TFileVersionCheckEvent OnFileVersionCheck;
  TAllowEvent OnProcessPostResult;
  TAllowEvent OnBeforePost;
  TProgressEvent OnProgress;  // declared, never raised
  TAllowEvent OnProgressCancel;
  TStatusEvent OnStatus;
  TNotifyEvent OnThreadUpdateDone;
  TAllowEvent OnAppRestart;
  TNotifyEvent OnAppDoClose;
  TBeforeFileDownloadEvent OnBeforeFileDownload;
  TCustomValidateEvent OnCustomValidate;
  TBeforeUrlToFileEvent OnBeforeUrlToFile;
  TCustomProcessEvent OnCustomProcess;
  TGetFileListEvent OnGetFileList;
  TPathEvent OnConvertPrefix;
  TPathEvent OnSetAppParams;
  TPathEvent OnSetAppParamAfter;
  TPathEvent OnSetAppParamBefore;
  TDownloadedTextEvent OnDownloadedWhatsNew;
  TDownloadedTextEvent OnDownloadedEULA;
  TFileNameFromURLEvent OnFileNameFromURL;
  TNotifyEvent OnSuccess;

  // --- public properties ---
  const String& ControlFileName() const { return FControlFileName; }
  TDateTime NewVersionDate() const { return FNewVersionDate; }
  TDateTime CurVersionDate() const { return FCurVersionDate; }
  const String& CurVersionInfo() const { return FCurVersionInfo; }
  const String& NewVersionInfo() const { return FNewVersionInfo; }
  const String& UpdateDescription() const { return FUpdateDescription; }
  TFileList* FileList() const { return FFileList.get(); }
  bool Cancelled() const { return FCancelled; }
  bool InProgress() const { return FInProgress; }
  bool AppNeedsRestart() const { return FAppUpdate && !FCancelled && FAppCompIncluded; }
  bool AppSilentRestart() const { return FAppSilentRestart; }
  void* HintConnect() const { return FHintConnect; }
  bool UACEnabled() const { return true; }
  // The code page SFTP path names go to the server in (0 and 65001: UTF-8);
  // a name it cannot hold, or a code page unknown here, fails that file.
  Word CodePage = 65001;
  Integer SocketBuffLen = 65536;
  // Our own limits and SFTP host-key policy (no counterpart in the control file):
  // the largest file a transfer accepts (bytes; a larger one fails and leaves nothing).
  Int64 MaxDownloadSize = Int64(1) << 30;
  // The SSH known-hosts file of the keys the user recorded; empty means
  // "<roaming data>/RyxUpdater/known_hosts". Only a key found there proves a server.
  String KnownHostsFile;
  // A server key in no known-hosts file is taken (true) or refused (false).
  // A key taken this way is kept apart, in the update's private state folder,
  // never in KnownHostsFile: that server still counts as unverified, on this
  // run and every later one.
  bool AcceptNewHostKey = false;
  // NewVersionAvailable as a whole gives up after this many milliseconds
  // (0: no limit); its connection and receive time-outs are kept within it.
  // A TCheckBound bounds another caller's connection and control file alike.
  Integer CheckDeadline = 0;
  // The longest what's-new or licence text accepted (bytes): a text needs no
  // more, and it is read whole into memory. A longer one stops while it
  // downloads and is refused (status 984).
  static constexpr Int64 kMaxTextSize = Int64(1) << 20;
  // True when the last GetWhatsNewStream or GetEULAStream refused its text
  // as longer than kMaxTextSize.
  bool TextTooLarge() const { return FTextTooLarge; }
  // Every transfer (control file, texts, files; any transport) keeps an
  // average of at least kMinTransferRate bytes a second over each window of
  // TransferWindow milliseconds, or fails (status 987; see TTransferPace for
  // why these bounds); a silent server is given up after one window at the
  // latest (the receive time-out never exceeds it).
  static constexpr Int64 kMinTransferRate = 1024;
  Integer TransferWindow = 30000;
  // The most one run may stage (bytes), and never more than the room of the
  // staging folder's file system less its margin (UsableDiskSpace): the
  // sizes the control file announces are checked against it before anything
  // is downloaded, and what arrives counts against it as it arrives.
  Int64 MaxRunSize = Int64(4) << 30;
  // Why the update the last control file offers was refused: not at all, it
  // came over a channel that does not prove its source (and asks to replace
  // the program or start programs), or it would place the program outside
  // the allowed places, or a program file that arrived is an older build
  // than the installed one. Only an update that is newer counts as refused;
  // the log and OnStatus have the details.
  enum TUpdateRefusal { urNone, urUnprovenSource, urOutsidePlaces, urOlderBuild };
  TUpdateRefusal UpdateRefusal() const { return FUpdateRefusal; }
  // While it lives, the connection and the control file are bounded by
  // CheckDeadline as NewVersionAvailable bounds them (nothing when it is 0,
  // or inside a bound already): the wizard's start step. The component may
  // be freed meanwhile.
  class TCheckBound {
   public:
    explicit TCheckBound(TWebUpdate* Web);
    ~TCheckBound();
    TCheckBound(const TCheckBound&) = delete;
    TCheckBound& operator=(const TCheckBound&) = delete;

   private:
    std::unique_ptr<TDestroyWatch> FWatch;
    TWebUpdate* FWeb = nullptr;
    Integer FTimeOut = 0;
    Integer FReceiveTimeOut = 0;
  };
  // True when the last control file came over a channel that proves its
  // source: HTTPS with certificate checks, SFTP with a known host key, or a
  // local file. Only such a file may start programs or replace the program.
  bool ControlFileVerified() const { return FControlVerified; }
  // True when the last GetControlFile reached its server (any HTTP answer,
  // an FTP or SFTP login, a local source): a failure then means the file is
  // missing there or refused, not that the server could not be reached.
  bool ServerAnswered() const { return FServerAnswered; }

  // --- operations ---
  // The stored LastURL; "" unless LastURLEntry Key, Section and Save are set.
  String URLGet();
  // Stores LastURL under the same condition; a refused write is reported (976).
  void URLPut(const String& AURL);
  // The last update date (registry) or the local file's age; 1980-01-01 by default.
  TDateTime UpdateDateGet();
  // Writes LastDate (and LastTime unless midnight, when an older LastTime is
  // removed) when Key, Section and Save are set; a refused write is reported (976).
  void UpdateDatePut(TDateTime DateTime);
  // The system temp folder (UseWinTempDir) or TempDirectory, with a trailing delimiter when not empty.
  String WinTempDir();
  // Replaces {NAME} placeholders with folders (OnConvertPrefix first).
  String ExpandPath(const String& Path);
  // Control-file date and time values; 1980-01-01 (plus nothing) for unreadable ones.
  TDateTime ParseDateTime(const String& ADate, const String& ATime) const;
  // The fixed version of a file's version record; -1/-1 when it has none.
  static tfvi GetFileVersion(const String& FileName);
  // Asks the running transfer and run to stop: a wait of the run's
  // connection (during which the message loop runs) ends at once, as its
  // session is closed. Any thread.
  void Cancel();
  // True: the session code may assume a connection (no dial-up here).
  bool Connected() const;
  Integer ConnectionType() const;
  void HangUp() {}

  // File name part of a URL ("" for one ending in "/", "." or ".."), then OnFileNameFromURL.
  String URLtoFile(const String& AURL);
  // Downloads url into the folder tgt over UpdateType; true when the whole file arrived.
  bool URLGetFile(void* hfile, const String& url, const String& tgt, bool uncompress);

  bool NewVersionAvailable(bool InitPath = true);
  // The what's-new lines (nullptr when there are none or they are RTF); the caller owns them.
  std::unique_ptr<TStringList> NewWhatsNew(bool showdialog);
  void DoUpdate(bool InitPath = true);
  // Starts DoUpdate on a worker thread; false when a run is already going.
  bool DoThreadUpdate(bool InitPath = true);
  void DoSuccess();
  // True while a run of this component works (on any thread).
  bool Running() const { return FRunning.load(); }

  // --- virtual operations ---
  // Shows the licence with "accept" and "not accept"; 0 only when the person
  // chose to accept and closed with OK (and OnDownloadedEULA agreed), else -1.
  virtual Integer EULADialog(TStream* Stream);
  virtual void DoStatus(Integer Ident, const String& Text, Integer StatusCode, Integer ErrCode);
  virtual bool CompareFile(String& NewVersion, String& LocalFile, Int64 Size, Integer Checksum);
  virtual void DoFileProgress(const String& FileName, Int64 Pos, Int64 Size);
  virtual void DoProgressCancel(bool& ACancel);
  virtual void DoSetAppParamBefore(String& AppParams);
  virtual void DoSetAppParamAfter(String& AppParams);
  virtual void CustomProcess(const String& FileName);
  // Shows the what's-new text (rich text, HTML or lines) with OK and Cancel;
  // 0 accepted, -1 refused (938). OnDownloadedWhatsNew replaces the dialog for texts that are not rich text.
  virtual Integer WhatsNewDialog(TMemoryStream* Stream);
  // Shows the page s (fetched over the run's transport within the text
  // bound; a local file only for a control file whose source is proven) in
  // a dialog of its own, drawn by the HTML label, with an OK button that
  // Enter and Escape press. A page that cannot be had shows nothing (the
  // transfer says why).
  void ShowHTMLDialog(const String& s);
  virtual Integer StartConnection();
  virtual Integer StopConnection();
  virtual Integer FTPConnect();
  virtual String GetControlFileURL();
  virtual Integer GetControlFile();
  virtual Integer DoVersionCheck();
  virtual Integer HandleActions();
  virtual std::unique_ptr<TStringList> GetWhatsNew();
  virtual std::unique_ptr<TMemoryStream> GetWhatsNewStream();
  virtual std::unique_ptr<TStringList> GetEULA();
  virtual std::unique_ptr<TMemoryStream> GetEULAStream();
  // Reads the [files] list into FileList; answers the count.
  virtual Integer GetFileDetails();
  // Drops the entries whose local copy is current (dates, CompareFile,
  // OnFileVersionCheck, OnGetFileList); 0 when files remain, -1 when none.
  virtual Integer ProcessFileDetails();
  // Asks, downloads, then places and unpacks the entries; 0 when every
  // accepted file arrived and was placed, -1 otherwise. A failed download
  // places none of this run's files.
  virtual Integer GetFileUpdates();
  // The after-update actions (POST, last date, next URL, runafter); -1 when
  // cancelled or the POST result was refused. A failed run records no date.
  virtual Integer UpdateActions();
  // The HTTP POST of PostUpdateInfo (Server and Action both set); the answer
  // lands in PostResult (emptied first); 951/952 when the server or resource
  // cannot be reached.
  // An answer longer than kMaxTextSize (984) or one that breaks the transfer
  // pace (987) leaves PostResult empty.
  void DoPostUpdateInfo();
  virtual String ConvertPrefix(const String& Prefix);
  // Asks (OnAppRestart or text 911), unpacks the restart helper, writes
  // WUPDATE.INI, starts the helper and closes the program. A helper that
  // cannot start is reported (950) and the program keeps running.
  virtual void DoRestart();
  // True once DoRestart has started the restart helper (which installs the
  // downloaded components); the program is then ending.
  bool RestartStarted() const { return FRestartStarted; }
  // Removes this run's downloaded components that wait for a restart that
  // will not come (the update was closed without it): nothing is left behind.
  void DiscardRestartFiles();
  // Where this run's components wait for the restart helper: a private
  // folder (mode 0700) of its own, kept past StopConnection, handed to the
  // helper by DoRestart (which removes it when done) and removed with the
  // components otherwise. "" until the run has components.
  String RestartFolder() const;
  // Unpacks the "UPD" cabinet resource into WinTempDir ("upd.exe"); false
  // when the program carries none or it cannot be unpacked.
  virtual bool ExtractUpdater();
  // Writes the patch tool to PatcherFileName(); this program carries none, so false.
  virtual bool ExtractPatcher();
  // Where the patch tool must be written: in the run's private folder.
  String PatcherFileName() { return PrivateDir().empty() ? String() : PrivateDir() + u"patcher"; }
  // The run's private folder (mode 0700 in the temporary folder, with a
  // trailing delimiter): every temporary file of the run is made in it. Made
  // on first use, removed with everything in it by StopConnection; "" when it
  // cannot be made. Folders that killed runs left behind go when the next one is made.
  String PrivateDir();
  // Start-line texts: the system's name and version from os-release and
  // uname; the browser and IDE queries answer "(not found)" and "".
  virtual String GetOSVersion();
  virtual String GetIEVersion();
  virtual String GetIDE();
  virtual String GetInstalledIDEs();
  // Runs CommandLine (split by CommandLineToArgs, never through a shell),
  // waits for it; true when it exited with 0. Not started: false. With
  // ShowAnimation (on the user-interface thread) a small centred window with
  // Caption and Message shows while it runs.
  bool RunAndWait(const String& CommandLine, bool ShowWindow, bool ShowAnimation, const String& Caption,
                  const String& Message);
  // The command line DoRestart hands to the helper (also status 958).
  String RestartCommandLine();

  // Reports the calling thread's last Internet error as status 976.
  void Error();
  // Appends a line to the log file whatever Logging says.
  void AddToLog(const String& s);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Unpacks a download its caller asked to have unpacked (URLGetFile's
  // uncompress): a cabinet or ZIP archive into TargetDir, anything else
  // LZ-expanded where it lies. ByName tests for ".CAB"/".ZIP" anywhere in
  // the name, else the extension decides. False (status 947) when
  // unpacking failed; true when done or there was nothing to unpack.
  virtual bool ExtractDownloaded(const String& FileName, const String& TargetDir, bool ByName);

 private:
  friend class TInetThread;
  // Runs an event or a question on the user-interface thread (from the
  // worker of a threaded run, while it waits). A handler that frees the
  // component inside a step (below) ends that step there: TGone is thrown
  // and nothing of the component is touched on the way out; on the worker
  // the whole run ends so. A component being destroyed raises nothing.
  void Raise(const std::function<void()>& fn);
  // Runs a wait that delivers window messages (a transfer, a pump) on the
  // user-interface thread: a message that freed the component meanwhile ends
  // the steps under way as a handler that freed it does.
  void Waited(const std::function<void()>& Wait);
  struct TGone {};
  // The steps of this component under way on the calling thread.
  class TStep {
   public:
    explicit TStep(const TWebUpdate* Web);
    ~TStep();
    TStep(const TStep&) = delete;
    TStep& operator=(const TStep&) = delete;
    // True while a step of Web is under way on this thread (Web is only compared, never used).
    static bool Under(const TWebUpdate* Web);
  };
  // Runs Body as a step of a public operation: when a handler freed the
  // component meanwhile, the outermost step answers WhenGone (what a failure
  // answers) without touching the component.
  template <class R, class F>
  R Step(R WhenGone, F&& Body) {
    const TWebUpdate* self = this;
    try {
      const TStep step(self);
      return Body();
    } catch (const TGone&) {
      if (TStep::Under(self)) throw;
      return WhenGone;
    }
  }
  template <class F>
  void StepVoid(F&& Body) {
    Step(0, [&] {
      Body();
      return 0;
    });
  }
  bool Ask(const String& Text, UINT Type, int& Answer);
  bool AskLogin(const String& Caption);
  bool EnterRun();
  void LeaveRun();
  // A public step's hold on the run (one run at a time): taken when made, let
  // go when it goes, however the step ends, unless a handler freed the
  // component meanwhile. Made on the user-interface thread, where handlers run.
  class TRunHold {
   public:
    // Takes the run; Taken() is false when another is under way (refused, status 976).
    explicit TRunHold(TWebUpdate* Web);
    // Holds the run a threaded update took, to let it go at its end.
    struct TTaken {};
    TRunHold(TWebUpdate* Web, TTaken);
    ~TRunHold();
    TRunHold(const TRunHold&) = delete;
    TRunHold& operator=(const TRunHold&) = delete;
    bool Taken() const { return FWeb != nullptr; }
    // The worker holds the run from here on and lets it go at its end.
    void HandOver() { FWeb = nullptr; }

   private:
    TWebUpdate* FWeb = nullptr;
    std::unique_ptr<TDestroyWatch> FWatch;
  };
  void RunUpdate(bool InitPath);
  // The worker's body: the run, then its end on the user-interface thread
  // (OnThreadUpdateDone, status 960, the restart the run asks for).
  void RunThreaded(bool InitPath);
  std::unique_ptr<TControlFile> OpenControlFile();
  bool TransferHttp(const String& url, const String& temp, const String& target, Int64& total, bool& cancel);
  bool TransferFtp(const String& name, const String& temp, const String& target, Int64& total, bool& cancel);
  bool TransferSftp(const String& name, const String& temp, const String& target, Int64& total, bool& cancel);
  bool CopyLocalFile(const String& Source, const String& Target);
  bool PlaceDownloaded(const String& temp, const String& target);
  String NewTempFile();
  // True once the running check's deadline has passed.
  bool DeadlinePassed() const;
  Int64 TransferCap() const { return FTransferLimit > 0 ? FTransferLimit : MaxDownloadSize; }
  // The receive time-out the connection uses: ReceiveTimeOut (the system's
  // when 0), never longer than TransferWindow.
  Integer EffectiveReceiveTimeOut() const;
  // Gives the open session the connect and receive time-outs.
  void ApplyTimeOuts();
  // A transfer failed its pace: reported (987), not a cancel.
  void ReportTooSlow(const String& What);
  // Reports a transfer larger than it may be (984) and notes it.
  void ReportTooLarge(const String& What);
  // The control file's update was refused for Why: kept unless the control
  // file offers nothing newer (then nothing was refused that was found).
  void NoteRefusal(TUpdateRefusal Why);
  // The version check and the file comparison; Quiet raises no status line
  // and no OnCustomValidate (the check of a control file already refused).
  Integer CheckVersions(bool Quiet);
  bool CompareVersions(String& NewVersion, String& LocalFile, Int64 Size, Integer Checksum, bool Quiet);
  // Downloads a what's-new or licence text into the private folder, at most
  // kMaxTextSize bytes; nullptr when there is none, it failed or was too large.
  std::unique_ptr<TMemoryStream> GetText(const String& url);
  bool StartProgram(const String& Program, const String& Params);
  String ResolvedKnownHosts() const;
  // Where keys taken under AcceptNewHostKey are kept ("" without a state folder).
  String AcceptedHostsFile() const;
  // The places files may be put in, resolved: the program's own folder
  // (only when it is its installed folder, <prefix>/lib/ryxupdater holding
  // the running program and kept by this user), its own data, configuration
  // and state folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_STATE_HOME +
  // "/RyxUpdater") and the run's private temporary folder. Nothing else ever is.
  std::vector<std::filesystem::path> AllowedPlaces();
  // True for what the update reads itself inside those places (the recorded
  // host keys, its settings store, its log).
  bool MachineryPath(const std::filesystem::path& Path);
  // Whether this run's control file may have files placed in Dir: inside an
  // allowed place (over an unverified channel only the program's folder), in
  // no folder of the update's own. A refusal is reported (status and log line).
  bool TargetDirAllowed(const String& Dir);
  // Whether this run's control file may have Target made or replaced (with
  // Source, the staged file, when given): its folder allowed, no name the
  // update machinery gives its own files, nothing it reads itself, never the
  // running program, and when the control file or the file itself
  // (SourceVerified false) came over an unverified channel never over a file
  // with an execute bit, never machine code or the toolkit's settings file.
  // A refusal is reported.
  bool PlacementAllowed(const String& Target, const String& Source = {}, bool SourceVerified = true);
  // Whether a program component of this name may be installed beside the
  // program by the restart helper (no machinery name; a folder of the
  // program's own). A refusal is reported.
  bool ComponentAllowed(const String& Name);
  // Refuses (reported) a file or folder named like one the program reads
  // beside it when it starts.
  bool StartupNameRefused(const String& What);
  // Whether the running program runs from its installed folder, which alone
  // the restart helper may install into. A refusal is reported.
  bool ProgramFolderAllowed();
  // Whether App, the program the restart helper starts, lives in the running
  // program's own folder (links resolved). A refusal is reported.
  bool ProgramFileAllowed(const String& App);
  // False (reported) when Installed carries a version record and Source, the
  // file that would replace it, carries an older one or none: whatever the
  // control file claimed, an older build never replaces a newer one.
  bool NotOlderThanInstalled(const String& Source, const String& Installed);
  // The component's file in the program's folder.
  String InstalledComponent(const String& Name);
  // Where a file entry without a target folder stays: in the run's private
  // temporary folder, which goes with the run ("" when it cannot be made).
  String DownloadPlace();
  // Whether url may be read from the local file system for this run's
  // control file: only when that file is verified (else refused, reported).
  bool LocalSourceAllowed(const String& url);
  // Whether this run's control file may have the local file Path (a
  // localversion) read and compared: any when the control file is verified,
  // else only a file of the program's own folder (refused, reported).
  bool LocalCopyAllowed(const String& Path);
  // True when url (fetched over UpdateType) comes from a source it can prove.
  bool ChannelVerified(const String& url) const;
  // Reports and logs a step that the run refuses; always false.
  bool Refuse(Integer Ident, const String& What, const String& Why);
  void DropPrivateDir();
  // appname as a full path (a relative name is in the current folder) with
  // every link resolved: the file the program really is; "" when none.
  String AppPath() const;
  // The installed file a file entry would replace (its target folder, or the
  // program's folder for a component); "" when there is none yet.
  String InstalledFileOf(const String& URL, const String& TargetDir);

  String FLogFileName = u"WUPDATE.LOG";
  std::unique_ptr<TLastURLEntry> FLastURLEntry;
  std::unique_ptr<TPostUpdateInfo> FPostUpdateInfo;
  std::unique_ptr<TFileList> FFileList;
  TWebUpdateUtility* FUtility = nullptr;

  String FControlFileName;
  TDateTime FNewVersionDate = 0;
  TDateTime FCurVersionDate = 0;
  String FCurVersionInfo;
  String FNewVersionInfo;
  String FUpdateDescription;
  std::atomic<bool> FCancelled{false};
  bool FInProgress = false;
  bool FAppSilentRestart = false;

  HINTERNET FSession = nullptr;
  std::atomic<HINTERNET> FLiveSession{nullptr};  // FSession, for Cancel from any thread
  bool FServerAnswered = false;
  void* FHintConnect = nullptr;
  std::shared_ptr<TSftpSession> FSftp;  // shared with a running transfer
  bool FSaveUpdateDate = false;
  String FAppName;
  String FAppParams;
  String FAppComps;
  bool FAppCompIncluded = false;
  bool FAppUpdate = false;
  bool FFTPDirSet = false;
  bool FThreaded = false;
  bool FDestroying = false;  // the destructor runs: no event is raised any more
  String FDateCheckFile;
  std::atomic<bool> FRunning{false};
  bool FDownloadFailed = false;
  bool FRestartStarted = false;
  bool FControlVerified = false;
  bool FTargetRefused = false;   // GetFileDetails refused an entry's folder: the run fails
  bool FPatcherWritten = false;  // ExtractPatcher wrote the patch tool into the private folder
  Int64 FTransferLimit = 0;      // the running transfer's cap in bytes; 0: MaxDownloadSize
  bool FTransferTooLarge = false;  // the last transfer stopped at its cap
  bool FTextTooLarge = false;
  TUpdateRefusal FUpdateRefusal = urNone;
  std::unique_ptr<TPrivateTempFolder> FPrivate;
  std::unique_ptr<TPrivateTempFolder> FRestartFolder;  // the components waiting for the helper
  std::chrono::steady_clock::time_point FDeadline{};  // of the running check; epoch: none
  std::vector<String> FAppCompPlaced;  // where this run's components wait for the restart helper
  std::vector<String> FAppCompFiles;  // this run's downloaded components, as named on disk  // this run's GetFileUpdates failed: no last date
  std::unique_ptr<TInetThread> FThread;  // the worker of the last threaded run
  std::unique_ptr<TProgressForm> FProgressForm;  // ShowDownloadProgress, during a run on the user-interface thread
};

// The process-wide log file name (the last one any instance was given).
String WebUpdateLogFileName();
// What one update run may stage (bytes): MaxRunSize (no bound when 0 or
// less) within UsableSpace, the room of the staging folder's file system
// (UsableDiskSpace; -1 when unknown).
Int64 RunStageBudget(Int64 MaxRunSize, Int64 UsableSpace);
// Unpacks every file of a ZIP archive into TargetDir (the current folder when
// empty; names confined to it, the whole archive or nothing); 0 or -1.
Integer ZipExtract(const String& ZipFile, const String& TargetDir);
// Expands an SZDD-compressed file next to itself under its expanded name
// and then removes the compressed file. A file that is not compressed, or a
// damaged one, is left exactly as it is (false). So is one that states or
// reaches more than MaxSize bytes (or the free space): then TooLarge, when
// given, is set, and no expanded byte stays on disk. Failed, when given, tells
// a compressed file that could not be expanded (damaged, cut short, too large,
// a write that failed) from one that is not compressed at all.
bool LZExpandFile(const String& FileName, Int64 MaxSize = INT64_MAX, bool* TooLarge = nullptr,
                  bool* Failed = nullptr);

// True when the stream begins with "{\rtf" (any case); the position goes back to 0.
bool IsRTFStream(TStream* Stream);
// True when the stream's text contains "</" (any case); the position goes back to 0.
bool IsHTMLStream(TStream* Stream);

// "a.b.c.d" / "a,b" / "a" -> version words (-1/-1 when unreadable).
tfvi StrToVersion(const String& Text);
// The four 16-bit parts joined with "."; -1/-1 gives "65535.65535.65535.65535".
String VersionToStr(const tfvi& V);
// The authority part of a URL: after "://", up to the first "/" or "\".
String URLToDomain(const String& AURL);
// True when both URLs are http or https with the same scheme, host (any
// letter case, without user part) and port (the scheme's own when none is
// given): the origin a server's credentials belong to.
bool SameOrigin(const String& A, const String& B);
// Inserts proxy credentials into an "http://" URL (kept for callers; the
// component itself hands them to the session and never to a URL).
String MakeProxyUrl(const String& AURL, const String& ProxyUser, const String& ProxyPwd);
