#include "webupdate/SftpSession.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/net/Winsock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SharedLibrary.h"

namespace ws = winsock;

namespace {

// libssh2 (and the crypto library under it), opened by the first SFTP
// connection rather than at start-up.
struct TSshApi {
  decltype(&::libssh2_init) init = nullptr;
  decltype(&::libssh2_session_last_error) session_last_error = nullptr;
  decltype(&::libssh2_session_last_errno) session_last_errno = nullptr;
  decltype(&::libssh2_session_block_directions) session_block_directions = nullptr;
  decltype(&::libssh2_knownhost_addc) knownhost_addc = nullptr;
  decltype(&::libssh2_knownhost_checkp) knownhost_checkp = nullptr;
  decltype(&::libssh2_knownhost_free) knownhost_free = nullptr;
  decltype(&::libssh2_knownhost_init) knownhost_init = nullptr;
  decltype(&::libssh2_knownhost_get) knownhost_get = nullptr;
  decltype(&::libssh2_knownhost_readline) knownhost_readline = nullptr;
  decltype(&::libssh2_knownhost_writeline) knownhost_writeline = nullptr;
  decltype(&::libssh2_session_disconnect_ex) session_disconnect_ex = nullptr;
  decltype(&::libssh2_session_free) session_free = nullptr;
  decltype(&::libssh2_session_handshake) session_handshake = nullptr;
  decltype(&::libssh2_session_hostkey) session_hostkey = nullptr;
  decltype(&::libssh2_session_init_ex) session_init_ex = nullptr;
  decltype(&::libssh2_session_set_blocking) session_set_blocking = nullptr;
  decltype(&::libssh2_session_set_timeout) session_set_timeout = nullptr;
  decltype(&::libssh2_sftp_close_handle) sftp_close_handle = nullptr;
  decltype(&::libssh2_sftp_init) sftp_init = nullptr;
  decltype(&::libssh2_sftp_open_ex) sftp_open_ex = nullptr;
  decltype(&::libssh2_sftp_read) sftp_read = nullptr;
  decltype(&::libssh2_sftp_shutdown) sftp_shutdown = nullptr;
  decltype(&::libssh2_sftp_stat_ex) sftp_stat_ex = nullptr;
  decltype(&::libssh2_userauth_authenticated) userauth_authenticated = nullptr;
  decltype(&::libssh2_userauth_list) userauth_list = nullptr;
  decltype(&::libssh2_userauth_password_ex) userauth_password_ex = nullptr;
};
TSshApi gSshApi;
const TSshApi& Ssh() { return gSshApi; }

TSharedLibrary& SshLibrary() {
  static TSharedLibrary library("the SSH library libssh2", {RYX_LIBSSH2_SONAME, "libssh2.so.1"});
  return library;
}

}  // namespace

struct TSftpSession::Impl {
  // Every block the library takes for this session. Once the connection is
  // lost it cannot finish some calls (a handle's close that could not be
  // sent keeps its handle), and it keeps their blocks past the session's
  // end; they go with the session.
  std::unordered_set<void*> Blocks;
  static Impl& Of(void** abstract) { return *static_cast<Impl*>(*abstract); }
  static void* Alloc(size_t count, void** abstract) {
    void* p = std::malloc(count);
    if (p != nullptr) Of(abstract).Blocks.insert(p);
    return p;
  }
  static void Free(void* p, void** abstract) {
    if (p == nullptr) return;
    Of(abstract).Blocks.erase(p);
    std::free(p);
  }
  static void* Realloc(void* p, size_t count, void** abstract) {
    Impl& impl = Of(abstract);
    // Forgotten before the call: once it succeeds the old address is not
    // to be read, even to hash it.
    if (p != nullptr) impl.Blocks.erase(p);
    void* q = std::realloc(p, count);
    if (q != nullptr) impl.Blocks.insert(q);
    else if (p != nullptr) impl.Blocks.insert(p);
    return q;
  }
  void FreeLeftBlocks() {
    for (void* p : Blocks) std::free(p);
    Blocks.clear();
  }

  ws::SOCKET Socket = ws::INVALID_SOCKET;
  bool WsaStarted = false;
  LIBSSH2_SESSION* Session = nullptr;
  LIBSSH2_SFTP* Sftp = nullptr;
  LIBSSH2_SFTP_HANDLE* File = nullptr;

  using TClock = std::chrono::steady_clock;
  // The time the running step of Connect, Login or StartSftp may take.
  TClock::time_point Deadline;

  // Waits for the socket to be ready for what is asked (read, write), in
  // short slices; on the user-interface thread the thread's messages are
  // delivered between them, so the window keeps answering. False, with the
  // reason in error, when ShouldStop answers true or the step's time is up.
  bool WaitSocket(bool read, bool write, const std::function<bool()>& ShouldStop, String& error) {
    for (;;) {
      if (ShouldStop && ShouldStop()) {
        error = u"Cancelled";
        return false;
      }
      // Rounded up: a wait that ends before its full time-out would end early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - TClock::now()).count();
      if (left <= 0) {
        error = u"Timed out";
        return false;
      }
      const bool ui = IsUIThread();
      const long sliceMs = std::min<long>(static_cast<long>(left), ui ? 10 : 100);
      ws::fd_set readable{}, writable{};
      if (read) readable.fd_array[readable.fd_count++] = Socket;
      if (write) writable.fd_array[writable.fd_count++] = Socket;
      const ws::timeval slice{0, static_cast<std::int32_t>(sliceMs * 1000)};
      const int ready = ws::select(0, read ? &readable : nullptr, write ? &writable : nullptr, nullptr, &slice);
      if (ready < 0) {
        error = u"Cannot wait for the server";
        return false;
      }
      if (ready > 0) return true;
      if (ui && !TakingApart) ProcessPendingMessages();
    }
  }
  // Set for the goodbye: a message handled there could free the component
  // that is ending this session, so none is delivered (the goodbye is
  // bounded by one time-out).
  bool TakingApart = false;

  // Repeats a step of the session (non-blocking) until it is done: Step
  // answers false while it must wait for the socket. False, with the reason
  // in error, when the wait was stopped or timed out.
  template <class TStep>
  bool Drive(TStep Step, const std::function<bool()>& ShouldStop, String& error) {
    while (!Step()) {
      const int directions = Ssh().session_block_directions(Session);
      if (!WaitSocket((directions & LIBSSH2_SESSION_BLOCK_INBOUND) != 0 || directions == 0,
                      (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0, ShouldStop, error)) {
        Unanswered = true;
        return false;
      }
    }
    return true;
  }
  bool WouldBlock() const { return Ssh().session_last_errno(Session) == LIBSSH2_ERROR_EAGAIN; }
  // One call of a transfer, driven as above within its own time-out.
  template <class TStep>
  bool Call(TStep Step, Integer TimeoutMs, const std::function<bool()>& ShouldStop, String& error) {
    Deadline = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    return Drive(Step, ShouldStop, error);
  }
  // A close the server does not answer in time (or a stop) is finished when
  // the session is taken apart.
  void CloseHandle(LIBSSH2_SFTP_HANDLE* Handle, Integer TimeoutMs, const std::function<bool()>& ShouldStop) {
    String error;
    if (!Call([&] { return Ssh().sftp_close_handle(Handle) != LIBSSH2_ERROR_EAGAIN; }, TimeoutMs, ShouldStop, error))
      Unclosed.push_back(Handle);
  }
  std::vector<LIBSSH2_SFTP_HANDLE*> Unclosed;
  // A wait for the server ended without its answer (timed out or stopped):
  // the server may never answer again, so the goodbye does not wait for it.
  bool Unanswered = false;

  // Lets go of the connection without waiting for the server: once the
  // socket is shut, the library ends every pending call at once (the
  // connection is lost) and frees what waited for an answer.
  void GiveUpServer() {
    if (Socket != ws::INVALID_SOCKET) ws::shutdown(Socket, ws::SD_BOTH);
    // Blocking from here on: a wait on the shut socket ends at once, so each
    // call runs to its end (nothing is left half freed).
    if (Session != nullptr) Ssh().session_set_blocking(Session, 1);
    Unanswered = true;
  }

  // One step of the goodbye: within what is left of its time-out while the
  // server answers, else once more after giving up on the server.
  template <class TStep>
  void Finish(TStep Step) {
    String error;
    if (Drive(Step, nullptr, error)) return;
    GiveUpServer();
    Step();
  }

  // Closes the open handles, ends the SFTP channel, says goodbye and frees
  // the session, all within one time-out; a server that left a call
  // unanswered, or leaves one now, is given no more time.
  void Goodbye(Integer TimeoutMs) {
    TakingApart = true;
    if (Session != nullptr) {
      Ssh().session_set_blocking(Session, 0);
      Deadline = TClock::now() + std::chrono::milliseconds(Unanswered ? 0 : TimeoutMs);
      if (File != nullptr) Unclosed.push_back(std::exchange(File, nullptr));
      for (LIBSSH2_SFTP_HANDLE* h : Unclosed)
        Finish([&] { return Ssh().sftp_close_handle(h) != LIBSSH2_ERROR_EAGAIN; });
      Unclosed.clear();
      if (Sftp != nullptr)
        Finish([&] { return Ssh().sftp_shutdown(Sftp) != LIBSSH2_ERROR_EAGAIN; });
      Finish([&] {
        return Ssh().session_disconnect_ex(Session, SSH_DISCONNECT_BY_APPLICATION, "Going to shutdown. Bye.", "") !=
               LIBSSH2_ERROR_EAGAIN;
      });
      int freed = LIBSSH2_ERROR_EAGAIN;
      Finish([&] { return (freed = Ssh().session_free(Session)) != LIBSSH2_ERROR_EAGAIN; });
      if (freed == 0) FreeLeftBlocks();
    }
    if (Socket != ws::INVALID_SOCKET) ws::closesocket(Socket);
    if (WsaStarted) ws::WSACleanup();
  }

  String LastError() const {
    char* text = nullptr;
    int length = 0;
    if (Session == nullptr || Ssh().session_last_error(Session, &text, &length, 0) == 0 || text == nullptr)
      return u"No error.";
    return Utf8ToString(std::string(text, static_cast<std::size_t>(length)));
  }
};

namespace {

// True once libssh2 is loaded and initialised.
bool EnsureLibssh2() {
  return SshLibrary().Load([](TSharedLibrary& l) {
    l.Bind(gSshApi.init, "libssh2_init");
    l.Bind(gSshApi.session_last_error, "libssh2_session_last_error");
    l.Bind(gSshApi.session_last_errno, "libssh2_session_last_errno");
    l.Bind(gSshApi.session_block_directions, "libssh2_session_block_directions");
    l.Bind(gSshApi.knownhost_addc, "libssh2_knownhost_addc");
    l.Bind(gSshApi.knownhost_checkp, "libssh2_knownhost_checkp");
    l.Bind(gSshApi.knownhost_free, "libssh2_knownhost_free");
    l.Bind(gSshApi.knownhost_init, "libssh2_knownhost_init");
    l.Bind(gSshApi.knownhost_get, "libssh2_knownhost_get");
    l.Bind(gSshApi.knownhost_readline, "libssh2_knownhost_readline");
    l.Bind(gSshApi.knownhost_writeline, "libssh2_knownhost_writeline");
    l.Bind(gSshApi.session_disconnect_ex, "libssh2_session_disconnect_ex");
    l.Bind(gSshApi.session_free, "libssh2_session_free");
    l.Bind(gSshApi.session_handshake, "libssh2_session_handshake");
    l.Bind(gSshApi.session_hostkey, "libssh2_session_hostkey");
    l.Bind(gSshApi.session_init_ex, "libssh2_session_init_ex");
    l.Bind(gSshApi.session_set_blocking, "libssh2_session_set_blocking");
    l.Bind(gSshApi.session_set_timeout, "libssh2_session_set_timeout");
    l.Bind(gSshApi.sftp_close_handle, "libssh2_sftp_close_handle");
    l.Bind(gSshApi.sftp_init, "libssh2_sftp_init");
    l.Bind(gSshApi.sftp_open_ex, "libssh2_sftp_open_ex");
    l.Bind(gSshApi.sftp_read, "libssh2_sftp_read");
    l.Bind(gSshApi.sftp_shutdown, "libssh2_sftp_shutdown");
    l.Bind(gSshApi.sftp_stat_ex, "libssh2_sftp_stat_ex");
    l.Bind(gSshApi.userauth_authenticated, "libssh2_userauth_authenticated");
    l.Bind(gSshApi.userauth_list, "libssh2_userauth_list");
    l.Bind(gSshApi.userauth_password_ex, "libssh2_userauth_password_ex");
    if (l.Error().empty()) gSshApi.init(0);
  });
}

// Reads one known-hosts file into hosts, at most kMaxKnownHostsSize bytes:
// a missing file holds no keys; a larger or unreadable one is refused
// (false, error says why). Lines that name no key are passed over.
bool ReadKnownHosts(LIBSSH2_KNOWNHOSTS* hosts, const std::string& path, String& error) {
  if (path.empty()) return true;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  const String name = Utf8ToString(path);
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > static_cast<std::uintmax_t>(TSftpSession::kMaxKnownHostsSize)) {
    error = u"The host keys file " + name + u" is larger than 1 MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(TSftpSession::kMaxKnownHostsSize) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (ec || in.bad()) {
    error = u"Cannot read the host keys file " + name;
    return false;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > static_cast<std::size_t>(TSftpSession::kMaxKnownHostsSize)) {  // it grew meanwhile
    error = u"The host keys file " + name + u" is larger than 1 MiB";
    return false;
  }
  // Each line is handed over with its line end, as the library's own file
  // reader does (its parser ends the key there).
  if (!text.empty() && text.back() != '\n') text += '\n';
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start) + 1;
    const std::string_view line(text.data() + start, end - start);
    if (line.size() > 1 && line.front() != '#')
      Ssh().knownhost_readline(hosts, line.data(), line.size(), LIBSSH2_KNOWNHOST_FILE_OPENSSH);
    start = end;
  }
  return true;
}

// Writes every key of hosts to path whole, through the layer's atomic
// writer: a failed write leaves the file as it was (false).
bool WriteKnownHosts(LIBSSH2_KNOWNHOSTS* hosts, const std::string& path) {
  std::string text;
  std::vector<char> line(16384);  // a key line of the largest keys fits
  libssh2_knownhost* previous = nullptr;
  libssh2_knownhost* entry = nullptr;
  while (Ssh().knownhost_get(hosts, &entry, previous) == 0) {
    std::size_t length = 0;
    if (Ssh().knownhost_writeline(hosts, entry, line.data(), line.size(), &length, LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0)
      return false;
    text.append(line.data(), length);
    previous = entry;
  }
  try {
    TMemoryStream stream;
    stream.Write(text.data(), static_cast<Integer>(text.size()));
    stream.SaveToFile(Utf8ToString(path));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// The server's key looked up in hosts: a LIBSSH2_KNOWNHOST_CHECK_* answer.
int LookUpHostKey(LIBSSH2_KNOWNHOSTS* hosts, const std::string& host, int port, const char* key, std::size_t keyLength,
                  int typeMask) {
  libssh2_knownhost* found = nullptr;
  return Ssh().knownhost_checkp(hosts, host.c_str(), port, key, keyLength, typeMask, &found);
}

// The host key checked against the keys the user recorded (file), then
// against those taken on first sight (acceptedFile), where a new one is added
// under acceptNew. Only a key the user recorded proves the server (known).
bool CheckHostKey(LIBSSH2_SESSION* session, const std::string& host, int port, const String& file,
                  const String& acceptedFile, bool acceptNew, String& error, bool& known) {
  known = false;
  std::size_t keyLength = 0;
  int keyType = 0;
  const char* key = Ssh().session_hostkey(session, &keyLength, &keyType);
  if (key == nullptr) {
    error = u"The server sent no host key";
    return false;
  }
  int typeMask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW;
  switch (keyType) {
    case LIBSSH2_HOSTKEY_TYPE_RSA: typeMask |= LIBSSH2_KNOWNHOST_KEY_SSHRSA; break;
    case LIBSSH2_HOSTKEY_TYPE_DSS: typeMask |= LIBSSH2_KNOWNHOST_KEY_SSHDSS; break;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256: typeMask |= LIBSSH2_KNOWNHOST_KEY_ECDSA_256; break;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384: typeMask |= LIBSSH2_KNOWNHOST_KEY_ECDSA_384; break;
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521: typeMask |= LIBSSH2_KNOWNHOST_KEY_ECDSA_521; break;
    case LIBSSH2_HOSTKEY_TYPE_ED25519: typeMask |= LIBSSH2_KNOWNHOST_KEY_ED25519; break;
    default: typeMask |= LIBSSH2_KNOWNHOST_KEY_UNKNOWN; break;
  }
  struct THosts {
    LIBSSH2_KNOWNHOSTS* H;
    ~THosts() {
      if (H != nullptr) Ssh().knownhost_free(H);
    }
  } recorded{Ssh().knownhost_init(session)}, accepted{Ssh().knownhost_init(session)};
  if (recorded.H == nullptr || accepted.H == nullptr) {
    error = u"Cannot check the host key";
    return false;
  }
  if (!ReadKnownHosts(recorded.H, StringToUtf8(file), error)) return false;
  int check = LookUpHostKey(recorded.H, host, port, key, keyLength, typeMask);
  if (check == LIBSSH2_KNOWNHOST_CHECK_MATCH) {
    known = true;
    return true;
  }
  if (check == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) {
    error = u"The server's host key differs from the known one";
    return false;
  }
  // Taken on first sight, by this run or an earlier one: it lets the
  // transfer go on, but proves nothing, and never becomes a recorded key.
  const std::string acceptedPath = StringToUtf8(acceptedFile);
  if (!ReadKnownHosts(accepted.H, acceptedPath, error)) return false;
  check = LookUpHostKey(accepted.H, host, port, key, keyLength, typeMask);
  if (check == LIBSSH2_KNOWNHOST_CHECK_MATCH) return true;
  if (check == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) {
    error = u"The server's host key differs from the one accepted before";
    return false;
  }
  if (!acceptNew) {
    error = u"The server's host key is not known";
    return false;
  }
  if (acceptedPath.empty()) return true;  // nowhere to keep it: taken for this connection only
  const std::string name = port == 22 ? host : "[" + host + "]:" + std::to_string(port);
  if (Ssh().knownhost_addc(accepted.H, name.c_str(), nullptr, key, keyLength, nullptr, 0, typeMask, nullptr) != 0) {
    error = u"Cannot record the host key";
    return false;
  }
  if (!WriteKnownHosts(accepted.H, acceptedPath)) {
    error = u"Cannot write the accepted host keys";
    return false;
  }
  return true;
}

}  // namespace

TSftpSession::TSftpSession() : FImpl(std::make_unique<Impl>()) {}

TSftpSession::~TSftpSession() {
  // No message is delivered while the session is being taken apart.
  ShouldStop = nullptr;
  FImpl->Goodbye(FTimeoutMs);
}

bool TSftpSession::Connect(const String& host, Integer port, Integer bufferSize, const String& knownHostsFile,
                           const String& acceptedHostsFile, bool acceptNewKey, Integer timeoutMs) {
  if (!EnsureLibssh2()) {
    FError = Utf8ToString(SshLibrary().Error());
    return false;
  }
  ws::WSAData data{};
  if (ws::WSAStartup(0x0202, &data) != 0) {
    FError = u"Invalid winsock version";
    return false;
  }
  FImpl->WsaStarted = true;
  FTimeoutMs = std::max<Integer>(timeoutMs, 1);
  const std::string hostName = StringToUtf8(host);
  const std::string service = std::to_string(port);
  ws::addrinfo hints{};
  hints.ai_family = ws::AF_INET;
  hints.ai_socktype = ws::SOCK_STREAM;
  hints.ai_protocol = ws::IPPROTO_TCP;
  ws::addrinfo* list = nullptr;
  if (ws::getaddrinfo(hostName.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
    FError = u"Cannot resolve " + host;
    return false;
  }
  // Connecting does not block: the wait for the server is bounded by the
  // time-out and delivers messages (see WaitSocket).
  FImpl->Deadline = Impl::TClock::now() + std::chrono::milliseconds(FTimeoutMs);
  String waitError;
  for (ws::addrinfo* a = list; a != nullptr && waitError.empty(); a = a->ai_next) {
    ws::SOCKET s = ws::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == ws::INVALID_SOCKET) continue;
    int size = bufferSize;
    int on = 1;
    ws::setsockopt(s, ws::SOL_SOCKET, ws::SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
    ws::setsockopt(s, ws::SOL_SOCKET, ws::SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
    ws::setsockopt(s, ws::SOL_SOCKET, ws::SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    ws::u_long nonBlocking = 1;
    ws::ioctlsocket(s, ws::FIONBIO, &nonBlocking);
    bool connected = ws::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
    if (!connected && (ws::WSAGetLastError() == ws::WSAEWOULDBLOCK || ws::WSAGetLastError() == ws::WSAEINPROGRESS)) {
      FImpl->Socket = s;
      if (FImpl->WaitSocket(false, true, ShouldStop, waitError)) {
        int failure = 0;
        int length = sizeof failure;
        connected = ws::getsockopt(s, ws::SOL_SOCKET, ws::SO_ERROR, reinterpret_cast<char*>(&failure), &length) == 0 &&
                    failure == 0;
      }
      FImpl->Socket = ws::INVALID_SOCKET;
    }
    if (connected) {
      FImpl->Socket = s;
      break;
    }
    ws::closesocket(s);
  }
  ws::freeaddrinfo(list);
  if (!waitError.empty()) {
    FError = waitError;
    return false;
  }
  if (FImpl->Socket == ws::INVALID_SOCKET) {
    FError = u"Cannot open socket";
    return false;
  }
  FImpl->Session = Ssh().session_init_ex(&Impl::Alloc, &Impl::Free, &Impl::Realloc, FImpl.get());
  if (FImpl->Session == nullptr) {
    FError = u"Cannot start SSH session";
    return false;
  }
  // Non-blocking: Login, StartSftp and every call of a transfer wait the
  // same way, each bounded by the time-out.
  Ssh().session_set_blocking(FImpl->Session, 0);
  Ssh().session_set_timeout(FImpl->Session, FTimeoutMs);
  int handshake = 0;
  if (!FImpl->Drive(
          [&] {
            handshake = Ssh().session_handshake(FImpl->Session, static_cast<libssh2_socket_t>(FImpl->Socket));
            return handshake != LIBSSH2_ERROR_EAGAIN;
          },
          ShouldStop, FError))
    return false;
  if (handshake != 0) {
    FError = u"Cannot start SSH session";
    return false;
  }
  return CheckHostKey(FImpl->Session, hostName, port, knownHostsFile, acceptedHostsFile, acceptNewKey, FError,
                      FHostKeyKnown);
}

bool TSftpSession::Login(const String& user, const String& password) {
  if (FImpl->Session == nullptr) return false;
  const std::string name = StringToUtf8(user);
  const std::string secret = StringToUtf8(password);
  FImpl->Deadline = Impl::TClock::now() + std::chrono::milliseconds(FTimeoutMs);
  char* methods = nullptr;
  if (!FImpl->Drive(
          [&] {
            methods = Ssh().userauth_list(FImpl->Session, name.c_str(), static_cast<unsigned>(name.size()));
            return methods != nullptr || !FImpl->WouldBlock();
          },
          ShouldStop, FError))
    return false;
  if (Ssh().userauth_authenticated(FImpl->Session) > 0) return true;
  if (methods == nullptr) {
    FError = u"Could not get auth list";
    return false;
  }
  // One attempt: repeating the same credentials only runs into the server's limit.
  int answer = 0;
  if (!FImpl->Drive(
          [&] {
            answer = Ssh().userauth_password_ex(FImpl->Session, name.c_str(), static_cast<unsigned>(name.size()),
                                                secret.c_str(), static_cast<unsigned>(secret.size()), nullptr);
            return answer != LIBSSH2_ERROR_EAGAIN;
          },
          ShouldStop, FError))
    return false;
  if (answer == 0 && Ssh().userauth_authenticated(FImpl->Session) > 0) return true;
  FError = FImpl->LastError();
  return false;
}

bool TSftpSession::StartSftp() {
  if (FImpl->Session == nullptr) return false;
  FImpl->Deadline = Impl::TClock::now() + std::chrono::milliseconds(FTimeoutMs);
  if (!FImpl->Drive(
          [&] {
            FImpl->Sftp = Ssh().sftp_init(FImpl->Session);
            return FImpl->Sftp != nullptr || !FImpl->WouldBlock();
          },
          ShouldStop, FError))
    return false;
  if (FImpl->Sftp == nullptr) {
    FError = u"Could not initialize SFTP session";
    return false;
  }
  return true;
}

bool TSftpSession::ServerPath(const String& path, std::string& bytes) {
  if (StringToCodePage(path, PathCodePage, bytes)) return true;
  FError = u"Path name " + path + u" cannot be sent in code page " + IntToStr(PathCodePage);
  return false;
}

bool TSftpSession::OpenDirectory(const String& path) {
  if (FImpl->Sftp == nullptr) return false;
  std::string p;
  if (!ServerPath(path, p)) return false;
  LIBSSH2_SFTP_HANDLE* h = nullptr;
  if (!FImpl->Call(
          [&] {
            h = Ssh().sftp_open_ex(FImpl->Sftp, p.c_str(), static_cast<unsigned>(p.size()), 0, 0,
                                   LIBSSH2_SFTP_OPENDIR);
            return h != nullptr || !FImpl->WouldBlock();
          },
          FTimeoutMs, ShouldStop, FError))
    return false;
  if (h == nullptr) return false;
  FImpl->CloseHandle(h, FTimeoutMs, ShouldStop);
  return true;
}

bool TSftpSession::Stat(const String& path, Int64& size) {
  if (FImpl->Sftp == nullptr) return false;
  std::string p;
  if (!ServerPath(path, p)) return false;
  LIBSSH2_SFTP_ATTRIBUTES attrs{};
  int answer = 0;
  if (!FImpl->Call(
          [&] {
            answer = Ssh().sftp_stat_ex(FImpl->Sftp, p.c_str(), static_cast<unsigned>(p.size()), LIBSSH2_SFTP_STAT,
                                        &attrs);
            return answer != LIBSSH2_ERROR_EAGAIN;
          },
          FTimeoutMs, ShouldStop, FError))
    return false;
  if (answer != 0) return false;
  // A size past what Int64 holds is still a size: the largest, too large for any transfer.
  const std::uint64_t told = std::min<std::uint64_t>(attrs.filesize, std::numeric_limits<Int64>::max());
  size = (attrs.flags & LIBSSH2_SFTP_ATTR_SIZE) != 0 ? static_cast<Int64>(told) : -1;
  return true;
}

bool TSftpSession::OpenFile(const String& path) {
  if (FImpl->Sftp == nullptr) return false;
  CloseFile();
  std::string p;
  if (!ServerPath(path, p)) return false;
  if (!FImpl->Call(
          [&] {
            FImpl->File = Ssh().sftp_open_ex(FImpl->Sftp, p.c_str(), static_cast<unsigned>(p.size()),
                                             LIBSSH2_FXF_READ, 0, LIBSSH2_SFTP_OPENFILE);
            return FImpl->File != nullptr || !FImpl->WouldBlock();
          },
          FTimeoutMs, ShouldStop, FError))
    return false;
  if (FImpl->File == nullptr) FError = FImpl->LastError();
  return FImpl->File != nullptr;
}

long TSftpSession::Read(char* buffer, std::size_t count) {
  if (FImpl->File == nullptr) return -1;
  ssize_t n = 0;
  if (!FImpl->Call(
          [&] {
            n = Ssh().sftp_read(FImpl->File, buffer, count);
            return n != LIBSSH2_ERROR_EAGAIN;
          },
          FTimeoutMs, ShouldStop, FError))
    return -1;
  return static_cast<long>(n);
}

void TSftpSession::CloseFile() {
  if (FImpl->File != nullptr) FImpl->CloseHandle(std::exchange(FImpl->File, nullptr), FTimeoutMs, ShouldStop);
}
