// TWebUpdate: connection, control file, version check and the update run.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Files.h"
#include "platform/win/Module.h"
#include "platform/win/Shell.h"
#include "platform/win/TempFolder.h"
#include "platform/win/WinError.h"
#include "webupdate/Checksums.h"
#include "webupdate/ControlFile.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/InetThread.h"
#include "webupdate/ProgressForm.h"
#include "platform/vcl/Application.h"
#include "webupdate/SftpSession.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/WebUpdate.h"
#include "webupdate/restart_helper/RestartHelper.h"

namespace {

bool TryWord(const String& text, Integer& value) { return TryStrToInt(Trim(text), value); }

void ChangeToProgramFolder() {
  std::error_code ec;
  std::filesystem::current_path(StringToUtf8(ExtractFileDir(GetModuleFileName())), ec);
}

// The scheme of a URL in lower case ("" when it has none).
String SchemeOf(const String& url) {
  const std::size_t colon = url.find(u':');
  if (colon == String::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const Char c = url[i];
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
          c == u'-' || c == u'.'))
      return {};
  }
  return LowerCase(url.substr(0, colon));
}

// "%xx" sequences decoded once; a "%" not followed by two hex digits stays.
String PercentDecoded(const String& text) {
  const auto hex = [](Char c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  // Decoded bytes are UTF-8; runs of them are converted as a whole.
  String out;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
      continue;
    }
    if (!bytes.empty()) out += Utf8ToString(bytes);
    bytes.clear();
    out += text[i];
  }
  if (!bytes.empty()) out += Utf8ToString(bytes);
  return out;
}

// The fields a mail address may fill in: text only. Others (attach=,
// attachment=, ...) make some mail programs attach the local file they name.
bool IsTextMailField(const String& name) {
  const String n = LowerCase(name);
  return n == u"to" || n == u"cc" || n == u"bcc" || n == u"subject" || n == u"body";
}

// The part of a mailto address after "mailto:". Mail programs differ in how
// they split and decode it (a second "?", "&" before any "?", decoding before
// splitting), so every field any of those readings finds must be a text
// field: the raw fields by their decoded names, and each decoded form of the
// whole by the fields that carry a value there.
bool MailFieldsAreText(const String& rest) {
  const auto fields = [](const String& text, const std::function<bool(const String&)>& ok) {
    std::size_t start = text.find_first_of(u"?&");
    while (start != String::npos) {
      const std::size_t end = text.find_first_of(u"?&", start + 1);
      const String field = text.substr(start + 1, end == String::npos ? String::npos : end - start - 1);
      if (!field.empty() && !ok(field)) return false;
      start = end;
    }
    return true;
  };
  if (!fields(rest, [](const String& f) { return IsTextMailField(PercentDecoded(f.substr(0, f.find(u'=')))); }))
    return false;
  String text = rest;
  for (;;) {
    const String decoded = PercentDecoded(text);
    if (decoded == text) return true;
    text = decoded;
    const auto valued = [](const String& f) {
      const std::size_t eq = f.find(u'=');
      return eq == String::npos || IsTextMailField(f.substr(0, eq));
    };
    if (!fields(text, valued)) return false;
  }
}

// A web address with a server ("http://host..." or "https://host...") or a
// mail address ("mailto:...") that fills in only text fields, without blanks
// or control characters. Anything else would reach the desktop's opener as a
// local file name.
bool IsWebOrMailAddress(const String& url) {
  for (Char c : url)
    if (c <= u' ' || c == 0x7F || c == u'\\') return false;
  const String scheme = SchemeOf(url);
  const String rest = url.substr(std::min(url.size(), scheme.size() + 1));
  if (scheme == u"mailto") return rest.size() > 0 && MailFieldsAreText(rest);
  if (scheme != u"http" && scheme != u"https") return false;
  if (!rest.starts_with(u"//")) return false;
  const std::size_t end = rest.find_first_of(u"/?#", 2);
  const String authority = rest.substr(2, end == String::npos ? String::npos : end - 2);
  const std::size_t at = authority.rfind(u'@');
  const String host = at == String::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host[0] != u':';
}

}  // namespace

tfvi StrToVersion(const String& Text) {
  tfvi v;
  Char sep = Text.find(u',') != String::npos ? u',' : (Text.find(u'.') != String::npos ? u'.' : 0);
  Integer a = 0, b = 0, c = 0, d = 0;
  if (sep == 0) {
    if (TryWord(Text, a)) {
      v.versionms = static_cast<Integer>(static_cast<std::uint32_t>(a & 0xFFFF) << 16);
      v.versionls = 0;
    }
    return v;
  }
  std::size_t p1 = Text.find(sep);
  String rest = Text.substr(p1 + 1);
  bool aOk = TryWord(Text.substr(0, p1), a);
  std::size_t p2 = rest.find(sep);
  if (p2 == String::npos || !aOk) {
    Integer r = 0;
    TryWord(rest, r);
    v.versionms = static_cast<Integer>((static_cast<std::uint32_t>(a & 0xFFFF) << 16) | (r & 0xFFFF));
    v.versionls = 0;
    return v;
  }
  bool bOk = TryWord(rest.substr(0, p2), b);
  v.versionms = static_cast<Integer>((static_cast<std::uint32_t>(a & 0xFFFF) << 16) | (b & 0xFFFF));
  rest = rest.substr(p2 + 1);
  std::size_t p3 = rest.find(sep);
  if (p3 == String::npos || !bOk) {
    Integer r = 0;
    TryWord(rest, r);
    v.versionls = static_cast<Integer>(static_cast<std::uint32_t>(r & 0xFFFF) << 16);
    return v;
  }
  TryWord(rest.substr(0, p3), c);
  if (TryWord(rest.substr(p3 + 1), d))
    v.versionls = static_cast<Integer>((static_cast<std::uint32_t>(c & 0xFFFF) << 16) | (d & 0xFFFF));
  return v;
}

String VersionToStr(const tfvi& V) {
  auto ms = static_cast<std::uint32_t>(V.versionms);
  auto ls = static_cast<std::uint32_t>(V.versionls);
  return IntToStr(ms >> 16) + u"." + IntToStr(ms & 0xFFFF) + u"." + IntToStr(ls >> 16) + u"." + IntToStr(ls & 0xFFFF);
}

bool TWebUpdate::EnterRun() {
  bool expected = false;
  if (FRunning.compare_exchange_strong(expected, true)) return true;
  DoStatus(wsSystemError, u"Update already running", 1, static_cast<Integer>(ERROR_BUSY));
  return false;
}

void TWebUpdate::LeaveRun() { FRunning = false; }

TWebUpdate::TRunHold::TRunHold(TWebUpdate* Web) : FWatch(std::make_unique<TDestroyWatch>(Web)) {
  if (Web->EnterRun()) FWeb = Web;
}

TWebUpdate::TRunHold::TRunHold(TWebUpdate* Web, TTaken) : FWeb(Web), FWatch(std::make_unique<TDestroyWatch>(Web)) {}

TWebUpdate::TRunHold::~TRunHold() {
  if (FWeb != nullptr && !FWatch->Gone()) FWeb->LeaveRun();
}

Integer TWebUpdate::StartConnection() {
  return Step<Integer>(2, [&]() -> Integer {
    // A new connection begins a new run (the wizard's included): an earlier
    // run's cancel or failure does not carry over.
    FCancelled = false;
    FDownloadFailed = false;
    FTargetRefused = false;
    FPatcherWritten = false;
    FControlVerified = false;
    FSession = nullptr;
    FHintConnect = nullptr;
    // A run killed while it put files in place is finished or undone first.
    RecoverReplacements();
    if (UpdateType == fileUpdate) return 0;
    DoStatus(wsCheckingConnection, {}, 3, 0);
    if (UpdateConnect == wucNone) return 0;
    // No dial-up here: a connection is always taken as present.
    DoStatus(wsFoundConnection, {}, 3, 0);
    FSession = InternetOpen(Agent, Proxy.empty() ? INTERNET_OPEN_TYPE_PRECONFIG : INTERNET_OPEN_TYPE_PROXY, Proxy, u"", 0);
    if (FSession == nullptr) {
      Error();
      DoStatus(wsCannotOpenConnection, {}, 1, 0);
      return 2;
    }
    auto setDword = [&](DWORD option, DWORD value) { InternetSetOption(FSession, option, &value, sizeof value); };
    ApplyTimeOuts();
    if (CertCheck == ccDisable)
      setDword(INTERNET_OPTION_SECURITY_FLAGS, SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                                                   SECURITY_FLAG_IGNORE_CERT_DATE_INVALID);
    // Proxy credentials go to the session, never into a URL.
    if (!ProxyUserID.empty()) {
      InternetSetOption(FSession, INTERNET_OPTION_PROXY_USERNAME, ProxyUserID.data(),
                        static_cast<DWORD>(ProxyUserID.size()));
      InternetSetOption(FSession, INTERNET_OPTION_PROXY_PASSWORD, ProxyPassword.data(),
                        static_cast<DWORD>(ProxyPassword.size()));
    }
    std::uint64_t limit = static_cast<std::uint64_t>(std::max<Int64>(MaxDownloadSize, 0));
    InternetSetOption(FSession, INTERNET_OPTION_MAX_BODY_SIZE, &limit, sizeof limit);
    if (UpdateType == httpUpdate) FHintConnect = FSession;
    FLiveSession = FSession;
    FInProgress = true;
    return 0;
  });
}

void TWebUpdate::ApplyTimeOuts() {
  if (FSession == nullptr) return;
  auto setDword = [&](DWORD option, DWORD value) { InternetSetOption(FSession, option, &value, sizeof value); };
  setDword(INTERNET_OPTION_CONNECT_TIMEOUT, TimeOut > 0 ? static_cast<DWORD>(TimeOut) : kInternetConnectTimeout);
  // A silent server is given up within one transfer window.
  setDword(INTERNET_OPTION_RECEIVE_TIMEOUT, static_cast<DWORD>(EffectiveReceiveTimeOut()));
}

Integer TWebUpdate::StopConnection() {
  return Step<Integer>(0, [&]() -> Integer {
    FLiveSession = nullptr;
    if (UpdateType != fileUpdate) {
      if (FSftp) FSftp.reset();
      if (UpdateType == ftpUpdate && FHintConnect != nullptr) {
        InternetCloseHandle(FHintConnect);
        DoStatus(wsClosedFtp, {}, 3, 0);
      }
      FHintConnect = nullptr;
      if (FSession != nullptr) {
        InternetCloseHandle(FSession);
        DoStatus(wsClosedConnection, {}, 3, 0);
        FSession = nullptr;
      }
      DoStatus(wsClosedConnection, {}, 3, 0);
    }
    if (!FControlFileName.empty()) DeleteFile(FControlFileName);
    DropPrivateDir();
    FInProgress = false;
    return 0;
  });
}

void TWebUpdate::Cancel() {
  FCancelled = true;
  // Closing the session ends the wait of its running call; StopConnection
  // later finds the handle closed already.
  if (HINTERNET session = FLiveSession.exchange(nullptr)) InternetCloseHandle(session);
}

TWebUpdate::TCheckBound::TCheckBound(TWebUpdate* Web) {
  // Inside a bound already: that one holds.
  if (Web == nullptr || Web->CheckDeadline <= 0 || Web->FDeadline != std::chrono::steady_clock::time_point{}) return;
  FWeb = Web;
  FWatch = std::make_unique<TDestroyWatch>(Web);
  FTimeOut = Web->TimeOut;
  FReceiveTimeOut = Web->ReceiveTimeOut;
  // The whole step is bounded: the time-outs of its connection and of the
  // wait for an answer fit in the deadline, and transfers stop at it.
  Web->FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Web->CheckDeadline);
  const Integer share = std::max<Integer>(1, Web->CheckDeadline / 3);
  if (Web->TimeOut <= 0 || Web->TimeOut > share) Web->TimeOut = share;
  if (Web->ReceiveTimeOut <= 0 || Web->ReceiveTimeOut > share) Web->ReceiveTimeOut = share;
  Web->ApplyTimeOuts();  // a connection opened before the bound
}

TWebUpdate::TCheckBound::~TCheckBound() {
  if (FWeb == nullptr || FWatch->Gone()) return;
  FWeb->FDeadline = {};
  FWeb->TimeOut = FTimeOut;
  FWeb->ReceiveTimeOut = FReceiveTimeOut;
  // The steps after the bound (texts, downloads) wait as long as they may.
  FWeb->ApplyTimeOuts();
}

bool TWebUpdate::DeadlinePassed() const {
  return FDeadline != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= FDeadline;
}

bool TWebUpdate::ChannelVerified(const String& url) const {
  switch (UpdateType) {
    case fileUpdate: return true;
    case sftpUpdate: return FSftp && FSftp->HostKeyKnown();
    case ftpUpdate: return false;
    case httpUpdate: {
      const String scheme = SchemeOf(url);
      // Redirects never lead from https down to http, so the first scheme is the channel's.
      return scheme == u"file" || (scheme == u"https" && CertCheck == ccEnable);
    }
  }
  return false;
}

bool TWebUpdate::LocalSourceAllowed(const String& url) {
  if (FControlVerified || (UpdateType != fileUpdate && SchemeOf(url) != u"file")) return true;
  return Refuse(wsUnverifiedRefused, url,
                u"a control file from a channel that does not prove its source has no local file read");
}

bool TWebUpdate::Refuse(Integer Ident, const String& What, const String& Why) {
  DoStatus(Ident, What, 11, 4);
  AddToLog(u"Refused " + What + u": " + Why);
  return false;
}

String TWebUpdate::PrivateDir() {
  if (!FPrivate || FPrivate->Path().empty()) FPrivate = std::make_unique<TPrivateTempFolder>(kUpdateFolderPrefix);
  return FPrivate->Path();
}

void TWebUpdate::DropPrivateDir() { FPrivate.reset(); }

String TWebUpdate::GetControlFileURL() {
  String url = URLGet();
  if (url.empty()) url = URL;
  return ExpandPath(url);
}

std::unique_ptr<TControlFile> TWebUpdate::OpenControlFile() { return std::make_unique<TControlFile>(FControlFileName); }

Integer TWebUpdate::GetControlFile() {
  return Step<Integer>(4, [&]() -> Integer {
    FCancelled = false;
    FControlVerified = false;
    FUpdateRefusal = urNone;
    // Only this control file's date check records a date: one read from an
    // earlier control file would take the record back to that file's date.
    FSaveUpdateDate = false;
    // An address an earlier control file stored (updateURL) rather than the
    // program or the user: a local file there proves nothing of its source.
    const bool storedByControlFile = !URLGet().empty();
    String url = GetControlFileURL();
    // The local copy lives in the run's private folder: no other user or
    // instance can read, replace or plant it.
    const String dir = PrivateDir();
    FTransferLimit = kMaxControlFileSize;
    // An HTTP transfer notes an answer itself; the other roads logged in already.
    FServerAnswered = UpdateType == fileUpdate || (UpdateType == ftpUpdate && FHintConnect != nullptr) ||
                      (UpdateType == sftpUpdate && FSftp != nullptr);
    const bool got = !url.empty() && !dir.empty() && URLGetFile(FHintConnect, url, dir, false);
    FTransferLimit = 0;
    if (!got) {
      DoStatus(wsControlFileNotFound, {}, 2, 0);
      return 4;
    }
    const bool local = UpdateType == fileUpdate || (UpdateType == httpUpdate && SchemeOf(url) == u"file");
    FControlVerified = ChannelVerified(url) && !(local && storedByControlFile);
    DoStatus(wsControlFileFound, {}, 3, 0);
    FControlFileName = dir + URLtoFile(url);
    std::unique_ptr<TControlFile> ini = OpenControlFile();
    // A control file can start programs and place files: unless both the
    // signature check and certificate checks are off, a wrong signature stops
    // it before anything of it is used.
    if ((SignatureCheck || CertCheck == ccEnable) && ini->ReadString(u"update", u"signature") != Signature) {
      DoStatus(wsInvalidSignature, {}, 11, 4);
      FAppUpdate = false;
      // No control file of this program arrived (a page in its place, another
      // program's): the run ends as if none had, so no caller reads it for
      // versions and calls the program current.
      ini.reset();
      DeleteFile(FControlFileName);
      FControlFileName.clear();
      return 5;
    }
    FAppUpdate = ini->ReadInteger(u"application", u"appupdate", 0) == 1;
    FAppName = ExpandPath(ini->ReadString(u"application", u"appname"));
    FAppParams = ini->ReadString(u"application", u"appparam");
    if (FAppName.empty()) FAppUpdate = false;
    if (OnSetAppParams) Raise([&] { OnSetAppParams(this, FAppParams); });
    if (FAppParams.empty()) FAppParams = u" ";
    FAppComps = ExpandPath(ini->ReadString(u"application", u"appcomps"));
    FAppSilentRestart = ini->ReadInteger(u"application", u"silentrestart", 0) == 1;
    // Starting programs and replacing the program are for a control file whose
    // source is proven; from any other the whole run stops here.
    if (!FControlVerified) {
      static constexpr std::pair<const Char*, const Char*> kSteps[] = {
          {u"application", u"appupdate"}, {u"application", u"appcomps"}, {u"action", u"runbefore"}, {u"action", u"runafter"}};
      for (const auto& [section, key] : kSteps) {
        const String value = ini->ReadString(section, key);
        if (value.empty() || (String(key) == u"appupdate" && !FAppUpdate)) continue;
        FAppUpdate = false;
        FAppComps.clear();
        Refuse(wsUnverifiedRefused, key, u"the update control file came over a channel that does not prove its source");
        NoteRefusal(urUnprovenSource);
        return 5;
      }
    }
    // The program the helper starts, and whose folder it installs into, is
    // one in the running program's own folder.
    if (FAppUpdate && !ProgramFileAllowed(AppPath())) {
      FAppUpdate = false;
      FAppComps.clear();
      NoteRefusal(urOutsidePlaces);
      return 5;
    }
    return 0;
  });
}

void TWebUpdate::NoteRefusal(TUpdateRefusal Why) {
  // Refused is what was found: a control file that offers nothing newer
  // refused nothing the person would miss (the log keeps the refusal). The
  // run ends before its version check, so this one is silent: no status
  // lines and no validator asked about an update that is never offered.
  FUpdateRefusal = CheckVersions(true) == 7 ? urNone : Why;
}

Integer TWebUpdate::DoVersionCheck() {
  return Step<Integer>(7, [&]() -> Integer { return CheckVersions(false); });
}

Integer TWebUpdate::CheckVersions(bool Quiet) {
  const auto status = [&](Integer Ident, const String& Text, Integer StatusCode) {
    if (!Quiet) DoStatus(Ident, Text, StatusCode, 0);
  };
  Integer result = 7;
  std::unique_ptr<TControlFile> ini = OpenControlFile();
  FUpdateDescription = ini->ReadLines(u"update", u"descr");
  String date = ini->ReadString(u"update", u"date");
  if (!date.empty()) {
    status(wsDateUpdateFound, {}, 3);
    FNewVersionDate = ParseDateTime(date, ini->ReadString(u"update", u"time"));
    FDateCheckFile = ExpandPath(ini->ReadString(u"update", u"localversion"));
    if (!LocalCopyAllowed(FDateCheckFile)) FDateCheckFile.clear();
    FCurVersionDate = UpdateDateGet();
    if (!(FNewVersionDate <= FCurVersionDate)) {  // also when either is not a number
      status(wsNewVersionFound, DateToStr(FNewVersionDate), 5);
      result = 6;
    } else {
      status(wsNoNewVersion, {}, 4);
    }
  }
  if (!ini->ReadString(u"update", u"unconditional").empty() && result == 7) result = 8;
  if (result == 7) {
    String newVer = ini->ReadString(u"update", u"newversion");
    Int64 size = ini->ReadInt64(u"update", u"newsize", 0);
    String local = ExpandPath(ini->ReadString(u"update", u"localversion"));
    if (!LocalCopyAllowed(local)) local.clear();
    Integer checksum = ini->ReadInteger(u"update", u"newchecksum", -1);
    if ((!newVer.empty() || size > 0 || checksum != -1) && !local.empty()) {
      if (checksum != -1) {
        result = 10;
        status(wsChecksumUpdateFound, {}, 3);
      } else if (size > 0) {
        result = 9;
        status(wsSizeUpdateFound, {}, 3);
      } else {
        result = 11;
        status(wsVersionUpdateFound, {}, 3);
      }
      if (CompareVersions(newVer, local, size, checksum, Quiet)) {
        status(wsNewVersionFound, newVer, 5);
      } else {
        status(wsNoNewVersion, {}, 4);
        result = 7;
      }
    }
    FNewVersionInfo = newVer;
    FCurVersionInfo = local;
  }
  if (OnCustomValidate && !Quiet) {
    bool allow = result != 7;
    String msg = ini->ReadString(u"custom", u"validatemsg");
    String param = ini->ReadString(u"custom", u"validateparam");
    Raise([&] { OnCustomValidate(this, msg, param, allow); });
    result = allow ? 12 : 7;
  }
  return result;
}

bool TWebUpdate::CompareFile(String& NewVersion, String& LocalFile, Int64 Size, Integer Checksum) {
  return Step<bool>(false, [&]() -> bool { return CompareVersions(NewVersion, LocalFile, Size, Checksum, false); });
}

bool TWebUpdate::CompareVersions(String& NewVersion, String& LocalFile, Int64 Size, Integer Checksum, bool Quiet) {
  const auto status = [&](Integer Ident, const String& Text) {
    if (!Quiet) DoStatus(Ident, Text, 3, 0);
  };
  status(wsCheckVersions, u"Version compare:" + NewVersion + u" to local:" + LocalFile);
  if (NewVersion.empty() && Size == 0 && Checksum == -1) return true;
  if (LocalFile.empty() && VersionCheck == vcUpdateOnly) return true;
  if (!FileExists(LocalFile)) return VersionCheck == vcAlways;
  // A local copy that is empty or cannot be read is broken: it is replaced.
  if (FileSizeOf(LocalFile) <= 0 || ::access(StringToUtf8(LocalFile).c_str(), R_OK) != 0) return true;
  if (Checksum != -1) {
    Integer c = UseCRC32 ? CRC32OfFile(LocalFile) : ByteSumOfFile(LocalFile);
    status(wsVersionCheck, u"Checksum compare of " + LocalFile + u":" + IntToStr(c) + u":" + IntToStr(Checksum));
    // A checksum that could not be taken is no proof of equality.
    return c != Checksum;
  }
  if (Size > 0) {
    return FileSizeOf(LocalFile) != Size;
  }
  tfvi l = GetFileVersion(LocalFile);
  tfvi n = StrToVersion(NewVersion);
  status(wsVersionCheck, u"Version compare of " + LocalFile + u":" + VersionToStr(l) + u" with " + NewVersion +
                             u":" + VersionToStr(n));
  if (n.versionms == -1 || n.versionls == -1) return false;
  const bool localUnversioned = l.versionms == -1 || l.versionls == -1;
  if (localUnversioned && VersionCheck == vcUpdateOnly) return false;
  LocalFile = VersionToStr(l);
  NewVersion = VersionToStr(n);
  // A file without a version record is older than any version; the parts
  // are 16-bit numbers up to 65535, so the words compare unsigned (signed,
  // a major or release part from 32768 on would read as older).
  if (localUnversioned) return true;
  const auto word = [](Integer w) { return static_cast<std::uint32_t>(w); };
  return word(n.versionms) > word(l.versionms) ||
         (n.versionms == l.versionms && word(n.versionls) > word(l.versionls));
}

bool TWebUpdate::NewVersionAvailable(bool InitPath) {
  return Step<bool>(false, [&]() -> bool {
    const TRunHold run(this);
    if (!run.Taken()) return false;
    if (InitPath) ChangeToProgramFolder();
    FCancelled = false;
    const TCheckBound bound(this);
    // Named again only when this check fetches it: callers tell "nothing newer" from "not reached".
    FControlFileName.clear();
    if (StartConnection() != 0) return false;
    if (UpdateType == ftpUpdate || UpdateType == sftpUpdate) {
      if (Host.empty()) throw Exception(u"No host specified");
      if (FTPConnect() == -1) Error();
    }
    bool answer = false;
    // A cancel that came while connecting (the window closing) ends the check here.
    if (!FCancelled && (FHintConnect != nullptr || FSftp || UpdateType == fileUpdate) && GetControlFile() == 0) {
      Integer v = DoVersionCheck();
      answer = v != 7;
      if (v == 8) answer = GetFileDetails() > 0 && ProcessFileDetails() == 0 && FFileList->Count() > 0;
      if (answer && OnDownloadedWhatsNew) {
        std::unique_ptr<TStringList> list = GetWhatsNew();
        if (list) {
          Integer res = 1;
          Raise([&] { OnDownloadedWhatsNew(this, list.get(), res); });
        }
      }
    }
    StopConnection();
    return answer;
  });
}

std::unique_ptr<TStringList> TWebUpdate::NewWhatsNew(bool showdialog) {
  return Step<std::unique_ptr<TStringList>>(nullptr, [&]() -> std::unique_ptr<TStringList> {
    const TRunHold run(this);
    if (!run.Taken()) return nullptr;
    if (StartConnection() != 0) return nullptr;
    if (UpdateType == ftpUpdate && FTPConnect() == -1) Error();
    std::unique_ptr<TStringList> list;
    if ((FHintConnect != nullptr || UpdateType == fileUpdate) && GetControlFile() == 0 && DoVersionCheck() != 7) {
      std::unique_ptr<TMemoryStream> stream = GetWhatsNewStream();
      if (stream && stream->Size() > 0) {
        char head[5] = {};
        stream->SetPosition(0);
        Integer n = stream->Read(head, 5);
        stream->SetPosition(0);
        bool rtf = n == 5 && UpperCase(Utf8ToString(std::string(head, 5))).starts_with(u"{\\RTF");
        if (!rtf) {
          list = std::make_unique<TStringList>();
          list->LoadFromStream(stream.get());
          if (OnDownloadedWhatsNew && !showdialog) {
            Integer res = 1;
            Raise([&] { OnDownloadedWhatsNew(this, list.get(), res); });
          }
          stream->Clear();
          list->SaveToStream(stream.get());
          stream->SetPosition(0);
        }
        if (showdialog) WhatsNewDialog(stream.get());
      }
    }
    StopConnection();
    return list;
  });
}

void TWebUpdate::DoUpdate(bool InitPath) {
  StepVoid([&] {
    const TRunHold run(this);
    if (!run.Taken()) return;
    RunUpdate(InitPath);
  });
}

void TWebUpdate::RunUpdate(bool InitPath) {
  FCancelled = false;
  // The progress window is a window: only a run on the user-interface thread
  // shows one, and only there is the component watched (the worker never
  // touches its bookkeeping, which the user-interface thread uses meanwhile).
  struct TDropProgress {
    TWebUpdate* W;
    std::optional<TDestroyWatch> Watch;
    ~TDropProgress() {
      if (Watch && !Watch->Gone()) W->FProgressForm.reset();
    }
  } dropProgress{this, std::nullopt};
  if (ShowDownloadProgress && !FThreaded && IsUIThread() && Application != nullptr) {
    dropProgress.Watch.emplace(this);
    FProgressForm = std::make_unique<TProgressForm>(Application);
  }
  if (InitPath) ChangeToProgramFolder();
  DoStatus(wsStartUpdate, FThreaded ? u"Threaded update" : u"Non threaded update", 0, 0);
  DoStatus(wsOSVersion, GetOSVersion(), 0, 0);
  DoStatus(wsIEVersion, GetIEVersion(), 0, 0);
  DoStatus(wsCompiler, GetIDE(), 0, 0);
  DoStatus(wsInstalledIDEs, GetInstalledIDEs(), 0, 0);
  FAppCompIncluded = false;
  FDownloadFailed = false;
  FFTPDirSet = false;
  FControlFileName.clear();
  DoStatus(wsStartProcess, Version(), 0, 0);
  if (StartConnection() != 0) return;
  if (UpdateType == ftpUpdate || UpdateType == sftpUpdate) {
    if (Host.empty()) throw Exception(u"No host specified");
    if (FTPConnect() == -1) Error();
  }
  auto stop = [&] { StopConnection(); };
  if (FHintConnect == nullptr && !FSftp && UpdateType != fileUpdate) return stop();
  if (GetControlFile() != 0) return stop();
  if (!(ForceUpdate || DoVersionCheck() != 7)) {
    FAppUpdate = false;
    return stop();
  }
  if (HandleActions() != 0) return stop();
  Integer answer = 0;
  if (std::unique_ptr<TMemoryStream> s = GetWhatsNewStream()) answer = WhatsNewDialog(s.get());
  if (std::unique_ptr<TMemoryStream> s = GetEULAStream()) {
    if (answer == 0) answer = EULADialog(s.get());
  } else if (TextTooLarge()) {
    answer = -1;  // a licence that cannot be shown cannot be accepted
  }
  if (answer != 0 || GetFileDetails() <= 0) {
    FAppUpdate = false;
    return stop();
  }
  answer = ProcessFileDetails();
  if (answer == 0) {
    answer = GetFileUpdates();
    UpdateActions();
  }
  StopConnection();
  if (answer == 0 && !FCancelled) DoSuccess();
  if (AppNeedsRestart() && !FThreaded) DoRestart();
}

bool TWebUpdate::DoThreadUpdate(bool InitPath) {
  TRunHold run(this);
  if (!run.Taken()) return false;
  // The last run's worker has let its run go: it is ending, if not gone.
  FThread.reset();
  FThread = std::make_unique<TInetThread>(this, InitPath);
  FThreaded = true;
  try {
    FThread->Start();
  } catch (...) {
    FThreaded = false;
    throw;
  }
  run.HandOver();
  return true;
}

void TWebUpdate::RunThreaded(bool InitPath) {
  // The whole run is one step: a handler that frees the component ends it,
  // and the worker touches nothing of it afterwards.
  StepVoid([&] {
    try {
      RunUpdate(InitPath);
    } catch (const std::exception& e) {
      DoStatus(wsSystemError, Utf8ToString(e.what()), 1, 0);
    }
    Raise([&] {
      // The end, on the user-interface thread; the run is let go last, so a
      // new run cannot meet this one's state.
      StepVoid([&] {
        const TRunHold run(this, TRunHold::TTaken{});
        FThreaded = false;
        if (OnThreadUpdateDone) Raise([&] { OnThreadUpdateDone(this); });
        DoStatus(wsThreadDone, {}, 0, 0);
        if (AppNeedsRestart()) {
          DoStatus(wsRestartAfterThread, {}, 0, 0);
          DoRestart();
        }
      });
    });
  });
}

bool TWebUpdate::StartProgram(const String& Program, const String& Params) {
  // Only absolute paths: a name from a downloaded file is never looked up in
  // the current folder (or PATH).
  if (Program.empty() || Program[0] != u'/') {
    DoStatus(wsCannotSpawn, Program, 0, 0);
    return false;
  }
  return ShellExecute(nullptr, u"open", Program, Params, u"", SW_SHOWNORMAL) > 32;
}

Integer TWebUpdate::HandleActions() {
  return Step<Integer>(-1, [&]() -> Integer {
    Integer result = 0;
    std::unique_ptr<TControlFile> ini = OpenControlFile();
    String msg = ini->ReadLines(u"action", u"msg");
    if (!msg.empty()) {
      DoStatus(wsMessageFound, {}, 3, 0);
      int answer = 0;
      Ask(msg, MB_OK | MB_ICONINFORMATION, answer);
    }
    String html = ExpandPath(ini->ReadString(u"action", u"htmldlg"));
    if (!html.empty()) {
      DoStatus(wsHtmlDialogFound, {}, 7, 0);
      ShowHTMLDialog(html);
    }
    String before = ExpandPath(ini->ReadString(u"action", u"runbefore"));
    String beforeParams = ini->ReadString(u"action", u"runbeforeparam");
    DoSetAppParamBefore(beforeParams);
    if (!before.empty()) StartProgram(before, beforeParams);
    if (OnCustomProcess) {
      String pm = ini->ReadString(u"custom", u"processmsg");
      String pp = ini->ReadString(u"custom", u"processparam");
      Raise([&] { OnCustomProcess(this, pm, pp); });
    }
    String show = ExpandPath(ini->ReadString(u"action", u"showURL"));
    if (!show.empty()) {
      DoStatus(wsShowURLFound, {}, 3, 0);
      // Only web and mail addresses go to the desktop's opener: a path or a
      // bare name would be run or opened as a local file.
      if (IsWebOrMailAddress(show)) {
        ShellExecute(nullptr, u"open", show, u"", u"", SW_SHOWDEFAULT);
      } else {
        Refuse(wsUnverifiedRefused, show, u"showURL opens only http, https and mailto addresses");
        FAppUpdate = false;
        return -1;
      }
    }
    String query = ini->ReadLines(u"action", u"query");
    if (!query.empty()) {
      DoStatus(wsQueryFound, {}, 3, 0);
      int answer = IDNO;
      Ask(query, MB_YESNO | MB_ICONQUESTION, answer);
      if (answer != IDYES) {
        FAppUpdate = false;
        result = -1;
      }
    }
    if (FCancelled) result = -1;
    return result;
  });
}

std::unique_ptr<TMemoryStream> TWebUpdate::GetText(const String& url) {
  FTextTooLarge = false;
  // A folder of the text's own inside the run's private one (it goes with
  // the session): a text named like the control file (or any other file of
  // the run) must not replace it.
  const String priv = PrivateDir();
  if (priv.empty()) return nullptr;
  std::string made = StringToUtf8(priv) + "text-XXXXXX";
  if (::mkdtemp(made.data()) == nullptr) return nullptr;
  const String dir = Utf8ToString(made) + u"/";
  FTransferLimit = kMaxTextSize;
  const bool got = URLGetFile(FHintConnect, url, dir, false);
  FTransferLimit = 0;
  const String file = dir + URLtoFile(url);
  // A handler of OnBeforeUrlToFile may have fetched it itself: the bound holds all the same.
  if (got && FileSizeOf(file) > kMaxTextSize) ReportTooLarge(url);
  FTextTooLarge = FTransferTooLarge;
  std::unique_ptr<TMemoryStream> stream;
  if (got && !FTextTooLarge) {
    stream = std::make_unique<TMemoryStream>();
    try {
      stream->LoadFromFile(file);
    } catch (const Exception&) {
      stream.reset();
    }
  }
  if (!URLtoFile(url).empty()) DeleteFile(file);
  return stream;
}

std::unique_ptr<TMemoryStream> TWebUpdate::GetWhatsNewStream() {
  return Step<std::unique_ptr<TMemoryStream>>(nullptr, [&]() -> std::unique_ptr<TMemoryStream> {
    FTextTooLarge = false;
    String url = OpenControlFile()->ReadString(u"whatsnew" + LanguageID, u"file");
    if (url.empty()) return nullptr;
    if (OnBeforeFileDownload) Raise([&] { OnBeforeFileDownload(this, 0, url, url); });
    DoStatus(wsWhatsNewFound, {}, 12, 0);
    if (!LocalSourceAllowed(url)) return nullptr;
    return GetText(url);
  });
}

std::unique_ptr<TMemoryStream> TWebUpdate::GetEULAStream() {
  return Step<std::unique_ptr<TMemoryStream>>(nullptr, [&]() -> std::unique_ptr<TMemoryStream> {
    FTextTooLarge = false;
    String url = OpenControlFile()->ReadString(u"eula" + LanguageID, u"file");
    if (url.empty()) return nullptr;
    DoStatus(wsLicenseFound, {}, 13, 0);
    if (!LocalSourceAllowed(url)) return nullptr;
    return GetText(url);
  });
}

std::unique_ptr<TStringList> TWebUpdate::GetWhatsNew() {
  return Step<std::unique_ptr<TStringList>>(nullptr, [&]() -> std::unique_ptr<TStringList> {
    std::unique_ptr<TMemoryStream> stream = GetWhatsNewStream();
    if (!stream) return nullptr;
    auto list = std::make_unique<TStringList>();
    list->LoadFromStream(stream.get());
    return list;
  });
}

std::unique_ptr<TStringList> TWebUpdate::GetEULA() {
  return Step<std::unique_ptr<TStringList>>(nullptr, [&]() -> std::unique_ptr<TStringList> {
    std::unique_ptr<TMemoryStream> stream = GetEULAStream();
    if (!stream) return nullptr;
    auto list = std::make_unique<TStringList>();
    list->LoadFromStream(stream.get());
    return list;
  });
}

Integer TWebUpdate::GetFileDetails() {
  return Step<Integer>(0, [&]() -> Integer {
    FFileList->Clear();
    FTargetRefused = false;
    std::unique_ptr<TControlFile> ini = OpenControlFile();
    Integer count = ini->ReadInteger(u"files", u"count", 0);
    // A count far beyond the sections a control file of this size can hold is hostile.
    count = std::clamp<Integer>(count, 0, 10000);
    if (count > 0) DoStatus(wsFileUpdateFound, {}, 3, 0);
    for (Integer n = 1; n <= count; ++n) {
      String section = u"file" + IntToStr(n);
      String target = ExpandPath(ini->ReadString(section, u"targetdir"));
      if (!target.empty()) target = IncludeTrailingPathDelimiter(target);
      // The run cannot place what it was told to: it fails rather than
      // install a part and record the update as done.
      if (!target.empty() && !TargetDirAllowed(target)) {
        FTargetRefused = true;
        FUpdateRefusal = urOutsidePlaces;  // the person is told why the file is not offered
        continue;
      }
      const String url = ExpandPath(ini->ReadString(section, u"url"));
      // Neither can it compare a file it may not read.
      const String local = ExpandPath(ini->ReadString(section, u"localversion"));
      if (!LocalCopyAllowed(local)) {
        FTargetRefused = true;
        FUpdateRefusal = urOutsidePlaces;  // the person is told why the file is not offered
        continue;
      }
      TFileDescription* f = FFileList->Add();
      f->URL = url;
      f->LocalVersion = local;
      f->TargetDir = target;
      f->NewVersion = ini->ReadString(section, u"newversion");
      f->NewSize = ini->ReadInteger(section, u"newsize", 0);
      f->NewCheckSum = ini->ReadInteger(section, u"newchecksum", -1);
      f->NewCustomVer = ini->ReadString(section, u"customversion");
      f->NewDate = ini->ReadString(section, u"date");
      f->NewTime = ini->ReadString(section, u"time");
      f->Description = ini->ReadString(section, u"descr");
      f->Compressed = ini->ReadInteger(section, u"compressed", 0) != 0;
      f->FileSize = std::max<Int64>(0, ini->ReadInt64(section, u"filesize", 0));
      f->Mandatory = ini->ReadInteger(section, u"mandatory", 0) == 1;
      f->Preselect = ini->ReadInteger(section, u"preselect", 1) == 1;
      f->Hidden = ini->ReadInteger(section, u"hidden", 0) == 1;
    }
    return count;
  });
}
