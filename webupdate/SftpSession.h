#pragma once
// One SSH connection with an SFTP channel over a socket of the layer
// (platform/net/Winsock.h), password authentication, and the server's host
// key checked against a known-hosts file.
#include <functional>
#include <memory>

#include "platform/rtl/Types.h"

class TSftpSession {
 public:
  // The largest known-hosts file read (bytes): a line per server key, a few
  // hundred bytes each, so thousands of servers; a larger file is refused
  // before it is read, and the connection with it.
  static constexpr Int64 kMaxKnownHostsSize = Int64(1) << 20;

  TSftpSession();
  // Ends the SFTP channel, says goodbye to the server and closes the socket,
  // all within one time-out; a server that left a call unanswered is not
  // waited for again (the socket is shut and every handle freed at once).
  ~TSftpSession();
  TSftpSession(const TSftpSession&) = delete;
  TSftpSession& operator=(const TSftpSession&) = delete;

  // Asked while a call waits for the server (Connect, Login, StartSftp and
  // every call of a transfer): they do not block, and on the user-interface
  // thread they deliver the thread's messages meanwhile, so the window keeps
  // answering. True ends the call as failed ("Cancelled").
  std::function<bool()> ShouldStop;
  // The code page path names go to the server in (0 and 65001: UTF-8). A
  // path with a character the code page cannot hold, or a code page unknown
  // here, fails its call with Error() and reaches no server.
  Word PathCodePage = 65001;

  // Connects to host:port (IPv4), sets the socket buffers to bufferSize and
  // keep-alive, shakes hands and checks the host key: first against the
  // keys the user recorded (knownHostsFile), then against those taken on
  // first sight (acceptedHostsFile). A key that differs from either is
  // always refused; a host in neither is taken, and added to
  // acceptedHostsFile (never to knownHostsFile; the file is replaced whole),
  // only with acceptNewKey. Either file larger than kMaxKnownHostsSize is refused.
  // timeoutMs bounds connecting with the handshake, the login, starting
  // SFTP, and every call of a transfer. False with a text in Error(); no
  // password is ever in it.
  bool Connect(const String& host, Integer port, Integer bufferSize, const String& knownHostsFile,
               const String& acceptedHostsFile, bool acceptNewKey, Integer timeoutMs);
  // True when the server's key is one the user recorded in knownHostsFile
  // (a key taken on first sight, now or on an earlier run, is not): only
  // then does the channel prove its source.
  bool HostKeyKnown() const { return FHostKeyKnown; }
  // Password authentication (user name and password sent as UTF-8).
  bool Login(const String& user, const String& password);
  // Starts the SFTP channel; false with Error().
  bool StartSftp();
  // True when path names a folder the server lets us open.
  bool OpenDirectory(const String& path);
  // The file's 64-bit size, -1 when the server does not tell it (the
  // protocol lets a stat answer leave it out); false when the server cannot
  // stat the file.
  bool Stat(const String& path, Int64& size);
  // Opens one file for reading; false when refused.
  bool OpenFile(const String& path);
  // Reads up to count bytes of the open file: > 0 bytes, 0 at its end, < 0 on error.
  long Read(char* buffer, std::size_t count);
  void CloseFile();
  // The last failure's text.
  const String& Error() const { return FError; }

 private:
  struct Impl;
  // path in PathCodePage; false with Error() when it cannot be.
  bool ServerPath(const String& path, std::string& bytes);
  std::unique_ptr<Impl> FImpl;
  String FError;
  bool FHostKeyKnown = false;
  Integer FTimeoutMs = 60000;
};
