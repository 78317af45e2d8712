// TWebUpdate: the transports. Every download lands in a temporary file and
// replaces its target by a rename only when its whole length arrived.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Files.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinError.h"
#include "webupdate/Checksums.h"
#include "webupdate/FileTransaction.h"
#include "webupdate/SftpSession.h"
#include "webupdate/StatusTexts.h"
#include "webupdate/TransferPace.h"
#include "webupdate/WebUpdate.h"

namespace {

constexpr std::size_t kBlock = 4096;
constexpr std::size_t kCopyBlock = 32768;
// A server that keeps answering 401 cannot keep the user in a login loop.
constexpr int kMaxLoginRetries = 5;

struct TInternetCloser {
  void operator()(void* h) const {
    if (h != nullptr) InternetCloseHandle(h);
  }
};
using TInternetHandle = std::unique_ptr<void, TInternetCloser>;

String QueryText(HINTERNET request, DWORD level) {
  Char buffer[64] = {};
  DWORD length = sizeof buffer;
  if (!HttpQueryInfo(request, level, buffer, &length, nullptr)) return {};
  return String(buffer, length / sizeof(Char));
}

// The update servers take a login one byte per character; one with a
// character beyond a byte would lose it that way, so it goes as UTF-8.
std::string LoginBytes(const String& login) {
  const bool oneByte = std::all_of(login.begin(), login.end(), [](Char c) { return c <= 0xFF; });
  return oneByte ? StringToAnsi(login) : StringToUtf8(login);
}

void PumpMessages() { ProcessPendingMessages(); }

}  // namespace

String URLToDomain(const String& AURL) {
  String s = AURL;
  if (std::size_t p = s.find(u"://"); p != String::npos) s = s.substr(p + 3);
  if (std::size_t p = s.find(u'/'); p != String::npos) s = s.substr(0, p);
  if (std::size_t p = s.find(u'\\'); p != String::npos) s = s.substr(0, p);
  return s;
}

namespace {

// "scheme://host:port" of an http or https URL in lower case; "" for any
// other, and for any that names its host in a form this reading and the
// transport's might not agree on.
String OriginOf(const String& url) {
  const std::size_t sep = url.find(u"://");
  if (sep == String::npos) return {};
  const String scheme = LowerCase(url.substr(0, sep));
  if (scheme != u"http" && scheme != u"https") return {};
  // The authority ends where the transport ends it: a backslash does not, so
  // in "http://own\@other/" the host is "other".
  const std::size_t end = url.find_first_of(u"/?#", sep + 3);
  String authority = url.substr(sep + 3, end == String::npos ? String::npos : end - (sep + 3));
  const std::size_t at = authority.find(u'@');
  if (at != String::npos) {
    if (authority.find(u'@', at + 1) != String::npos) return {};
    authority.erase(0, at + 1);
  }
  authority = LowerCase(authority);
  String host = authority, port;
  if (authority.starts_with(u'[')) {
    // An IPv6 address: hex digits, colons and dots in brackets, then the port.
    const std::size_t close = authority.find(u']');
    if (close == String::npos) return {};
    host = authority.substr(0, close + 1);
    const String after = authority.substr(close + 1);
    if (!after.empty() && after[0] != u':') return {};
    if (!after.empty()) port = after.substr(1);
    for (std::size_t i = 1; i < close; ++i) {
      const Char c = host[i];
      if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u':' || c == u'.')) return {};
    }
  } else {
    if (const std::size_t colon = authority.find(u':'); colon != String::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    // Letters (any script), digits, "-", "_" and inner dots; a trailing dot,
    // an escape or a blank is another spelling the transport may read otherwise.
    for (const Char c : host)
      if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.' || c >= 0x80))
        return {};
    if (host.empty() || host.front() == u'.' || host.back() == u'.') return {};
  }
  if (host.empty() || port.size() > 5) return {};
  for (const Char c : port)
    if (c < u'0' || c > u'9') return {};
  const Integer number = port.empty() ? (scheme == u"https" ? 443 : 80) : StrToIntDef(port, 0);
  if (number <= 0 || number > 65535) return {};
  return scheme + u"://" + host + u":" + IntToStr(number);
}

}  // namespace

bool SameOrigin(const String& A, const String& B) {
  const String origin = OriginOf(A);
  return !origin.empty() && origin == OriginOf(B);
}

String MakeProxyUrl(const String& AURL, const String& ProxyUser, const String& ProxyPwd) {
  if (!UpperCase(AURL).starts_with(u"HTTP://") || ProxyUser.empty()) return AURL;
  return u"http://" + ProxyUser + u":" + ProxyPwd + u"@" + AURL.substr(7);
}

String TWebUpdate::URLtoFile(const String& AURL) {
  String name = AURL;
  if (std::size_t q = name.find(u'?'); q != String::npos) name.resize(q);
  if (std::size_t p = name.find_last_of(u"/\\"); p != String::npos) name = name.substr(p + 1);
  // A folder is never a file name: "x/", "x/." and "x/.." name none.
  if (name == u"." || name == u"..") name.clear();
  if (OnFileNameFromURL) Raise([&] { OnFileNameFromURL(this, AURL, name); });
  if (name == u"." || name == u".." || name.find_first_of(u"/\\") != String::npos) name.clear();
  return name;
}

void TWebUpdate::Error() {
  StepVoid([&] {
    DWORD code = GetLastError();
    if (code == 0) return;
    String text = SysErrorMessage(code);
    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
      DWORD dummy = 0;
      InternetGetLastResponseInfo(&dummy, text);
      if (text.empty()) return;
    }
    DoStatus(wsSystemError, text, 1, static_cast<Integer>(code));
    if (!OnStatus && UpdateUpdate != wuuSilent) {
      int answer = 0;
      Ask(text, MB_OK | MB_ICONERROR, answer);
    }
  });
}

String TWebUpdate::NewTempFile() {
  // In the run's private folder: a run that is killed leaves nothing in the shared folders.
  const String dir = PrivateDir();
  String name;
  if (dir.empty() || GetTempFileName(dir, u"WUPD", 0, name) == 0) return {};
  return name;
}

String TWebUpdate::ResolvedKnownHosts() const {
  if (!KnownHostsFile.empty()) return KnownHostsFile;
  return IncludeTrailingPathDelimiter(GetShellFolderPath(CSIDL_APPDATA)) + kProgramFolderName + u"/known_hosts";
}

String TWebUpdate::AcceptedHostsFile() const {
  const String state = UpdateStateFolder();
  return state.empty() ? String() : state + u".wupdate-accepted-hosts";
}

bool TWebUpdate::PlaceDownloaded(const String& temp, const String& target) {
  // Never delete first: the old file stays until the new one is whole.
  if (MoveFileEx(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    return true;
  DWORD code = GetLastError();
  DoStatus(wsCannotRename, temp + u" to " + target, 19, 7);
  AddToLog(u"Unable to rename file " + temp + u" to " + target + u" (" + SysErrorMessage(code) + u")");
  if (!DeleteFile(temp)) AddToLog(u"Unable to delete file " + temp);
  return false;
}

Integer TWebUpdate::EffectiveReceiveTimeOut() const {
  const Integer window = std::max<Integer>(TransferWindow, 1);
  const Integer asked = ReceiveTimeOut > 0 ? ReceiveTimeOut : static_cast<Integer>(kInternetReceiveTimeout);
  return std::min(asked, window);
}

void TWebUpdate::ReportTooSlow(const String& What) {
  DoStatus(wsTimedOut, What, 20, 10);
  AddToLog(u"Transfer of " + What + u" too slow: less than " + IntToStr(kMinTransferRate) + u" bytes a second over " +
           IntToStr(TransferWindow) + u" ms");
}

void TWebUpdate::ReportTooLarge(const String& What) {
  FTransferTooLarge = true;
  DoStatus(wsTooLarge, What, 20, 10);
}

bool TWebUpdate::URLGetFile(void* hfile, const String& url, const String& tgt, bool uncompress) {
  return Step<bool>(false, [&]() -> bool {
    (void)hfile;  // the component's own handles are used; hfile names the same
    FTransferTooLarge = false;
    const String name = URLtoFile(url);
    DoStatus(wsDownload, HideURLInLogFile ? name : url, 3, 0);

    if (OnBeforeUrlToFile) {
      bool handled = false, success = false;
      Raise([&] { OnBeforeUrlToFile(FHintConnect, url, tgt, uncompress, handled, success); });
      if (handled && !name.empty() && FileExists(tgt + name)) {
        CustomProcess(tgt + name);
        // The handler may have changed uncompress; the archive's status comes from the unpacking.
        return (!uncompress || ExtractDownloaded(tgt + name, tgt, true)) && success;
      }
    }

    if (UpdateType == fileUpdate) {
      String target = ExtractFileName(tgt).empty() ? tgt + name : tgt;
      if (ExtractFileName(target).empty()) {
        DoStatus(wsCopySourceNotFound, url, 2, 1);
        return false;
      }
      if (!CopyLocalFile(url, target)) return false;
      CustomProcess(target);
      return !uncompress || ExtractDownloaded(target, ExtractFilePath(target), true);
    }

    if (name.empty()) {
      DoStatus(wsSourceNotFound, url, 2, 1);
      return false;
    }
    const String target = tgt + name;
    const String temp = NewTempFile();
    if (temp.empty()) {
      DoStatus(wsSystemError, SysErrorMessage(GetLastError()), 1, static_cast<Integer>(GetLastError()));
      return false;
    }
    Int64 total = 0;
    bool cancel = false;
    bool ok = false;
    if (UpdateType == sftpUpdate) ok = TransferSftp(name, temp, target, total, cancel);
    else if (UpdateType == ftpUpdate) ok = TransferFtp(name, temp, target, total, cancel);
    else ok = TransferHttp(url, temp, target, total, cancel);
    if (cancel && DeadlinePassed()) DoStatus(wsTimedOut, HideURLInLogFile ? name : url, 20, 10);
    if (cancel) FCancelled = true;
    if (!ok || cancel) {
      if (!DeleteFile(temp)) AddToLog(u"Unable to delete file " + temp);
      return false;
    }
    if (!PlaceDownloaded(temp, target)) return false;
    CustomProcess(target);
    return !uncompress || ExtractDownloaded(target, tgt, false);
  });
}

namespace {

// Copies a request's body into the open file; false on a read or write error,
// a cancel, or a body that grows past limit (tooLarge). total counts the bytes written.
// Each read runs through wait, which stops the run when the component went meanwhile.
template <class TWait, class TProgress>
bool ReadBody(HINTERNET request, std::ofstream& out, Int64& total, Int64 limit, bool& tooLarge, bool& cancel,
              TWait wait, TProgress progress) {
  char block[kBlock];
  for (;;) {
    DWORD read = 0;
    bool readOk = false;
    wait([&] {
      PumpMessages();
      readOk = InternetReadFile(request, block, sizeof block, &read);
    });
    if (!readOk) return false;
    if (read == 0) return true;
    if (total + read > limit) {
      tooLarge = true;
      return false;
    }
    out.write(block, read);
    if (!out) return false;
    total += read;
    progress();
    if (cancel) return false;
  }
}

}  // namespace

bool TWebUpdate::TransferHttp(const String& url, const String& temp, const String& target, Int64& total,
                              bool& cancel) {
  if (FHintConnect == nullptr) {
    DoStatus(wsSourceNotFound, url, 2, 1);
    return false;
  }
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
  if (HTTPKeepAliveAuthentication) flags |= INTERNET_FLAG_KEEP_CONNECTION;
  if (ExistingConnection) flags |= INTERNET_FLAG_EXISTING_CONNECT;
  if (CertCheck == ccDisable)
    flags |= INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID |
             INTERNET_FLAG_CACHE_IF_NET_FAIL;
  const String caption = u"Connect to " + URLToDomain(url);
  // The user name and password are the update server's: a URL that a control
  // file names on another host, port or scheme (plain http beside https) gets
  // none, and no login is asked for it.
  const bool ownServer = SameOrigin(url, ExpandPath(URL));
  if (ownServer && Authenticate == waAlways && (UserID.empty() || Password.empty()) && !AskLogin(caption)) {
    DoStatus(wsAuthCancelled, u"Authentication cancelled", 0, 0);
    return false;
  }
  TInternetHandle request;
  for (int retries = 0;; ++retries) {
    String header;
    if (ownServer && (!UserID.empty() || !Password.empty()))
      header = u"Authorization: Basic " + Base64Encode(LoginBytes(UserID + u":" + Password)) + u"\r\n\r\n";
    Waited([&] {
      request.reset(InternetOpenUrl(FHintConnect, url, header, static_cast<DWORD>(header.size()), flags, 0));
    });
    if (!request) break;
    FServerAnswered = true;
    Integer status = StrToIntDef(QueryText(request.get(), HTTP_QUERY_STATUS_CODE), 0);
    if (ownServer && status == 401 && Authenticate == waAuto && retries < kMaxLoginRetries) {
      request.reset();
      if (!AskLogin(caption)) {
        DoStatus(wsAuthCancelled, u"Authentication cancelled", 0, 0);
        return false;
      }
      continue;
    }
    if (status >= 300) {
      DoStatus(wsHttpStatus, IntToStr(status), 6, status);
      return false;
    }
    break;
  }
  if (!request) {
    Error();
    DoStatus(wsSourceNotFound, url, 2, 1);
    return false;
  }
  Int64 size = 0;
  String length = QueryText(request.get(), HTTP_QUERY_CONTENT_LENGTH);
  const bool hasLength = TryStrToInt64(length, size) && size >= 0;
  const Int64 limit = TransferCap();
  if (hasLength && size > limit) {
    ReportTooLarge(url);
    return false;
  }
  std::ofstream out(StringToUtf8(temp), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  bool tooLarge = false;
  TTransferPace pace(std::chrono::milliseconds(TransferWindow), kMinTransferRate);
  const auto wait = [this](const std::function<void()>& w) { Waited(w); };
  bool ok = ReadBody(request.get(), out, total, limit, tooLarge, cancel, wait, [&] {
    DoFileProgress(target, total, hasLength ? size : 0);
    cancel = FCancelled || DeadlinePassed() || !pace.Keep(total);
    if (!cancel) DoProgressCancel(cancel);
  });
  out.close();
  if (tooLarge) {
    ReportTooLarge(url);
    return false;
  }
  // A server silent for the receive time-out (within the window) fails the pace too.
  if (pace.TooSlow() || (!ok && !cancel && GetLastError() == ERROR_INTERNET_TIMEOUT)) {
    cancel = false;  // a failed transfer, not the person's stop
    ReportTooSlow(url);
    return false;
  }
  if (!ok && !cancel) {
    Error();
    DoStatus(wsLengthMismatch, url, 20, 10);
    return false;
  }
  if (ok && !out) ok = false;
  if (ok && hasLength && total != size) {
    DoStatus(wsLengthMismatch, url, 20, 10);
    return false;
  }
  return ok && (total > 0 || (hasLength && size == 0));
}

bool TWebUpdate::TransferFtp(const String& name, const String& temp, const String& target, Int64& total,
                             bool& cancel) {
  if (FHintConnect == nullptr) {
    DoStatus(wsSourceNotFound, name, 2, 1);
    return false;
  }
  if (!FTPDirectory.empty() && !FFTPDirSet) {
    String dir = ExpandPath(FTPDirectory);
    DoStatus(wsChangeFtpDir, dir, 3, 0);
    bool changed = false;
    Waited([&] { changed = FtpSetCurrentDirectory(FHintConnect, dir); });
    if (!changed) {
      String reply;
      DWORD dummy = 0;
      InternetGetLastResponseInfo(&dummy, reply);
      DoStatus(wsCannotChangeFtpDir, reply.empty() ? dir : dir + u" (" + reply + u")", 3, 8);
      return false;
    }
    FFTPDirSet = true;
  }
  WIN32_FIND_DATA data;
  // 0 when the server would not tell the size (an older server answers no
  // SIZE, yet sends the file): what arrives is then the whole of it.
  Int64 size = 0;
  bool sizeKnown = false;
  TInternetHandle find;
  Waited([&] { find.reset(FtpFindFirstFile(FHintConnect, name, &data, 0x84000000u, 0)); });
  if (find) {
    size = (static_cast<Int64>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    sizeKnown = true;
    find.reset();
  } else {
    DWORD code = GetLastError();
    String reply;
    DWORD dummy = 0;
    InternetGetLastResponseInfo(&dummy, reply);
    DoStatus(wsControlFileNotFound, reply.empty() ? name : name + u" (" + reply + u")", 11, static_cast<Integer>(code));
  }
  TInternetHandle request;
  Waited([&] {
    request.reset(FtpOpenFile(FHintConnect, name, INET_GENERIC_READ, 0x84000000u | FTP_TRANSFER_TYPE_BINARY, 0));
  });
  if (!request) {
    DWORD code = GetLastError();
    String reply;
    DWORD dummy = 0;
    InternetGetLastResponseInfo(&dummy, reply);
    DoStatus(wsCannotDownload, reply.empty() ? name : name + u" (" + reply + u")", 13, static_cast<Integer>(code));
    Error();
    DoStatus(wsSourceNotFound, name, 2, 1);
    return false;
  }
  // A server without SIZE may still tell the size as the transfer starts:
  // that size binds what arrives as SIZE would.
  if (!sizeKnown) {
    DWORD high = 0;
    const DWORD low = FtpGetFileSize(request.get(), &high);
    if (low != INVALID_FILE_SIZE || GetLastError() == ERROR_SUCCESS) {
      size = static_cast<Int64>((static_cast<std::uint64_t>(high) << 32) | low);
      sizeKnown = true;
    }
  }
  const Int64 limit = TransferCap();
  if (size > limit) {
    ReportTooLarge(name);
    return false;
  }
  std::ofstream out(StringToUtf8(temp), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  bool tooLarge = false;
  bool overrun = false;
  TTransferPace pace(std::chrono::milliseconds(TransferWindow), kMinTransferRate);
  const auto wait = [this](const std::function<void()>& w) { Waited(w); };
  bool ok = ReadBody(request.get(), out, total, limit, tooLarge, cancel, wait, [&] {
    // More than the told size is not the file the server announced: stop
    // at once rather than read on.
    if (sizeKnown && total > size) {
      overrun = cancel = true;
      return;
    }
    DoFileProgress(target, total, size);
    cancel = FCancelled || DeadlinePassed() || !pace.Keep(total);
    if (!cancel) DoProgressCancel(cancel);
  });
  out.close();
  if (tooLarge) {
    ReportTooLarge(name);
    return false;
  }
  if (overrun) {
    cancel = false;
    DoStatus(wsLengthMismatch, name, 20, 10);
    return false;
  }
  if (pace.TooSlow() || (!ok && !cancel && GetLastError() == ERROR_INTERNET_TIMEOUT)) {
    cancel = false;
    ReportTooSlow(name);
    return false;
  }
  if (!ok) {
    if (!cancel) Error();
    return false;
  }
  // A size the server told is the length that must have arrived.
  if (!out || (sizeKnown && total != size)) {
    DoStatus(wsLengthMismatch, name, 20, 10);
    return false;
  }
  // Without a size, no byte is no file (as over HTTP without a length): the
  // file in place stays.
  return sizeKnown || total > 0;
}

bool TWebUpdate::TransferSftp(const String& name, const String& temp, const String& target, Int64& total,
                              bool& cancel) {
  String dir = u"/";
  if (!FTPDirectory.empty()) {
    dir = ExpandPath(FTPDirectory);
    DoStatus(wsChangeFtpDir, dir, 3, 0);
  }
  if (!FSftp) {
    DoStatus(wsSourceNotFound, name, 2, 1);
    return false;
  }
  // Messages and events run while each call waits for the server and
  // between blocks: a window closed there may stop the connection. The
  // transfer keeps its own hold on the session and ends as cancelled when
  // the session is no longer the component's, or on a cancel. Each wait
  // asks the pace too, so a silent or dripping server fails in time.
  const std::shared_ptr<TSftpSession> session = FSftp;
  session->PathCodePage = CodePage;
  // A path name the server's code page cannot hold fails this file here,
  // before anything reaches the server (and never as another name).
  const String path = dir.ends_with(u'/') ? dir + name : dir + u"/" + name;
  if (std::string bytes; !StringToCodePage(path, CodePage, bytes)) {
    AddToLog(u"Path name " + path + u" cannot be sent in code page " + IntToStr(CodePage));
    if (!FTPDirectory.empty() && !StringToCodePage(dir, CodePage, bytes)) {
      DoStatus(wsCannotChangeFtpDir, dir, 3, 8);
    } else {
      DoStatus(wsCannotDownload, name, 13, 0);
      DoStatus(wsSourceNotFound, name, 2, 1);
    }
    return false;
  }
  TTransferPace pace(std::chrono::milliseconds(TransferWindow), kMinTransferRate);
  bool paced = true;  // not while closing a file that kept the pace: what arrived is whole
  // A message delivered during a wait may free the component: the wait then
  // stops without touching it, and Waited ends the transfer.
  const TDestroyWatch watch(this);
  const auto stopped = [this, &watch, &session, &pace, &paced, &total] {
    if (watch.Gone()) return true;
    return FCancelled || DeadlinePassed() || FSftp != session || (paced && !pace.Keep(total));
  };
  session->ShouldStop = [this, stopped] {
    bool stop = stopped();
    if (!stop) DoProgressCancel(stop);
    return stop;
  };
  struct TAskNoMore {
    TSftpSession* Session;
    ~TAskNoMore() { Session->ShouldStop = nullptr; }
  } askNoMore{session.get()};
  // Too slow is a failed transfer, not a stop the person asked for.
  const auto tooSlow = [&] {
    if (!pace.TooSlow()) return false;
    cancel = false;
    ReportTooSlow(name);
    return true;
  };
  const auto waited = [this](const std::function<bool()>& Call) {
    bool done = false;
    Waited([&] { done = Call(); });
    return done;
  };
  if (!FTPDirectory.empty() && !waited([&] { return session->OpenDirectory(dir); })) {
    cancel = stopped();
    if (tooSlow()) return false;
    if (!cancel) DoStatus(wsCannotChangeFtpDir, dir, 3, 8);
    return false;
  }
  Int64 size = -1;
  if (!waited([&] { return session->Stat(path, size) && session->OpenFile(path); })) {
    cancel = stopped();
    if (tooSlow() || cancel) return false;
    DoStatus(wsCannotDownload, name, 13, 0);
    DoStatus(wsSourceNotFound, name, 2, 1);
    return false;
  }
  // A server may leave the size out of its answer (as an FTP server without
  // SIZE does): what arrives is then the whole file, within the cap.
  const bool sizeKnown = size >= 0;
  const Int64 limit = TransferCap();
  if (size > limit) {
    Waited([&] { session->CloseFile(); });
    ReportTooLarge(name);
    return false;
  }
  bool tooLarge = false;
  std::ofstream out(StringToUtf8(temp), std::ios::binary | std::ios::trunc);
  bool ok = static_cast<bool>(out);
  char block[kBlock];
  while (ok) {
    Waited(PumpMessages);
    if (FSftp != session) {
      cancel = true;
      break;
    }
    long n = 0;
    Waited([&] { n = session->Read(block, sizeof block); });
    if (n < 0) {
      ok = false;
      cancel = stopped();
    }
    if (n <= 0) break;
    if (!sizeKnown && total + n > limit) {
      tooLarge = true;
      break;
    }
    out.write(block, n);
    if (!out) ok = false;
    total += n;
    DoFileProgress(target, total, sizeKnown ? size : 0);
    cancel = FCancelled || DeadlinePassed() || !pace.Keep(total);
    if (!cancel) DoProgressCancel(cancel);
    // A cancel stops the read at once; so does a server that sends more than it announced.
    if (FSftp != session) cancel = true;
    if (cancel || (sizeKnown && total > size)) break;
  }
  paced = pace.TooSlow();  // a server too slow gets no more time for the goodbye of the file
  Waited([&] { session->CloseFile(); });
  out.close();
  if (tooSlow() || cancel) return false;
  if (tooLarge) {
    ReportTooLarge(name);
    return false;
  }
  // A size the server told is the length that must have arrived.
  if (!ok || !out || (sizeKnown && total != size)) {
    DoStatus(wsLengthMismatch, name, 20, 10);
    return false;
  }
  // Without a size, no byte is no file: the file in place stays.
  return sizeKnown || total > 0;
}

bool TWebUpdate::CopyLocalFile(const String& Source, const String& Target) {
  if (Source == Target) {
    DoStatus(wsEqualSourceTarget, Source, 10, 3);
    return false;
  }
  // Only a regular file: opening a named pipe waits for a writer that may
  // never come, and a device never ends.
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(StringToUtf8(Source), ec);
  std::ifstream in;
  if (regular) in.open(StringToUtf8(Source), std::ios::binary);
  if (!regular || !in) {
    DoStatus(wsCopySourceNotFound, Source, 2, 1);
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) {
    DoStatus(wsZeroLengthSource, Source, 10, 2);
    return false;
  }
  if (size > TransferCap()) {
    ReportTooLarge(Source);
    return false;
  }
  const String temp = NewTempFile();
  if (temp.empty()) return false;
  bool cancel = false;
  bool error = false;
  Int64 total = 0;
  {
    std::ofstream out(StringToUtf8(temp), std::ios::binary | std::ios::trunc);
    error = !out;
    std::vector<char> block(kCopyBlock);
    while (!error && !cancel) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      std::streamsize n = in.gcount();
      if (n <= 0) {
        error = in.bad();
        break;
      }
      out.write(block.data(), n);
      if (!out) error = true;
      total += n;
      if (total > size) break;  // the source grows under the copy (or never ends)
      DoFileProgress(Source, total, size);
      DoProgressCancel(cancel);
      Waited(PumpMessages);
    }
    out.close();
    if (!out) error = true;
  }
  if (!error && !cancel && total != size) error = true;  // the source changed under the copy
  if (cancel) FCancelled = true;
  if (cancel || error) {
    if (!DeleteFile(temp)) DoStatus(wsCannotDelete, u"Delete error " + IntToStr(GetLastError()) + u" for " + temp, 19, 6);
    return false;
  }
  // Never delete first: the old file stays until the copy is whole.
  if (MoveFileEx(temp, Target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD code = GetLastError();
  DoStatus(wsCannotRename, u"Rename file error " + IntToStr(static_cast<Integer>(code)) + u" for " + temp, 19, 7);
  AddToLog(u"Unable to rename file " + temp + u" to " + Target + u" (" + SysErrorMessage(code) + u")");
  if (!DeleteFile(temp)) AddToLog(u"Unable to delete file " + temp);
  return false;
}

Integer TWebUpdate::FTPConnect() {
  return Step<Integer>(-1, [&]() -> Integer {
    FFTPDirSet = false;
    DoStatus(wsConnectToHost, Host, 3, 0);
    if (UpdateType == sftpUpdate) {
      auto session = std::make_unique<TSftpSession>();
      // Each wait of the session (connecting, each call of a transfer) within one transfer window.
      const Integer timeout = EffectiveReceiveTimeOut();
      // The waits of connecting and logging in keep the window answering; a
      // cancel (Cancel, or the progress handler's answer) or the run's
      // deadline ends them.
      // A message delivered meanwhile may free the component: the wait then
      // stops without touching it, and Waited ends the step.
      const auto watch = std::make_shared<TDestroyWatch>(this);
      session->ShouldStop = [this, watch] {
        if (watch->Gone()) return true;
        bool stop = FCancelled || DeadlinePassed();
        if (!stop) DoProgressCancel(stop);
        return stop;
      };
      Waited(PumpMessages);
      bool connected = false;
      Waited([&] {
        connected = session->Connect(Host, Port, SocketBuffLen, ResolvedKnownHosts(), AcceptedHostsFile(),
                                     AcceptNewHostKey, timeout);
      });
      if (!connected) {
        DoStatus(wsCannotConnectSftp, session->Error(), 3, 5);
        return -1;
      }
      if (Authenticate == waAlways || (Authenticate == waAuto && (UserID.empty() || Password.empty())))
        if (!AskLogin(u"Connect to " + URLToDomain(URL))) {
          DoStatus(wsAuthCancelled, u"Authentication cancelled", 0, 0);
          return -1;
        }
      bool loggedIn = false;
      if (!UserID.empty() && !Password.empty()) Waited([&] { loggedIn = session->Login(UserID, Password); });
      if (!loggedIn) {
        // The server's reason (a wrong password, no password login) first.
        if (!session->Error().empty()) DoStatus(wsCannotConnectSftp, session->Error(), 3, 5);
        DoStatus(wsCannotConnectSftp, u"Cannot start SSH session", 3, 5);
        return -1;
      }
      Waited(PumpMessages);
      bool started = false;
      Waited([&] { started = session->StartSftp(); });
      if (!started) {
        DoStatus(wsCannotConnectSftp, session->Error(), 3, 5);
        return -1;
      }
      session->ShouldStop = nullptr;  // asked only while connecting
      FSftp = std::move(session);
      DoStatus(wsSftpSessionStarted, u"Succesfull SFTP session", 3, 0);
      return 0;
    }
    if (Authenticate == waAlways || (Authenticate == waAuto && (UserID.empty() || Password.empty())))
      if (!AskLogin(u"Connect to " + URLToDomain(URL))) {
        DoStatus(wsAuthCancelled, u"Authentication cancelled", 0, 0);
        return -1;
      }
    const bool both = !UserID.empty() && !Password.empty();
    // The greeting and the login are waits on the server like any other.
    HINTERNET connection = nullptr;
    Waited([&] {
      connection = InternetConnect(FSession, Host, static_cast<Word>(Port), both ? UserID : String(),
                                   both ? Password : String(), INTERNET_SERVICE_FTP,
                                   FTPPassive ? INTERNET_FLAG_PASSIVE : 0, 0);
    });
    FHintConnect = connection;
    if (FHintConnect != nullptr) return 0;
    // A server that refused, or was silent past the time-out, is said.
    const DWORD code = GetLastError();
    String reply;
    DWORD dummy = 0;
    InternetGetLastResponseInfo(&dummy, reply);
    DoStatus(wsCannotConnectFtp, Host + u" (" + (reply.empty() ? SysErrorMessage(code) : reply) + u")", 3, 5);
    return -1;
  });
}
