/*
 * Implements the stream classes declared in Streams.h. TStream builds its checked and looping
 * transfers (ReadBuffer, WriteBuffer, CopyFrom, Size) from three virtuals: Read, Write and Seek.
 * THandleStream maps those onto read, write and lseek on a descriptor, and TFileStream opens that
 * descriptor from a name and a mode. TCustomMemoryStream reads from a pointer and size pair.
 * TMemoryStream keeps that pair aimed at its TBytes through Sync after every resize. TStringStream
 * encodes and decodes text over those bytes.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/win/AtomicFile.h"

namespace {

String SystemMessage(int error) {
  // Zeroed so that the buffer is a terminated string even when the call leaves it untouched.
  char buffer[256] = {};
  // GNU strerror_r may answer a static text instead of filling the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return Utf8ToString(text != nullptr ? text : buffer);
}

std::string PathOf(const String& fileName) { return StringToUtf8(fileName); }

// Bytes moved per step of CopyFrom.
constexpr Integer kCopyChunk = 64 * 1024;

}  // namespace

// ---- TStream ----

Integer TStream::Read(TBytes& Buffer, Integer Offset, Integer Count) {
  // Count is compared with the room left instead of adding Offset and Count, so the test cannot
  // overflow; Offset is checked first so the subtraction cannot wrap. With a 10-byte buffer and
  // Offset 4, Count 6 is read and Count 7 answers 0.
  if (Offset < 0 || Count <= 0 || static_cast<std::size_t>(Offset) > Buffer.size() ||
      static_cast<std::size_t>(Count) > Buffer.size() - static_cast<std::size_t>(Offset))
    return 0;
  return Read(Buffer.data() + Offset, Count);
}

Integer TStream::Write(const TBytes& Buffer, Integer Offset, Integer Count) {
  // The same range test as Read, so an out-of-range slice writes nothing.
  if (Offset < 0 || Count <= 0 || static_cast<std::size_t>(Offset) > Buffer.size() ||
      static_cast<std::size_t>(Count) > Buffer.size() - static_cast<std::size_t>(Offset))
    return 0;
  return Write(Buffer.data() + Offset, Count);
}

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  // A zero or negative Count moves nothing and never raises.
  if (Count <= 0) return;
  auto* p = static_cast<std::uint8_t*>(Buffer);
  Integer done = 0;
  // A stream may hand out fewer bytes than asked without being at its end.
  while (done < Count) {
    const Integer n = Read(p + done, Count - done);
    // A zero answer means the end or a system error, since THandleStream turns errors into 0, so
    // the loop cannot spin forever.
    if (n <= 0) throw EReadError(u"Stream read error");
    done += n;
  }
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count <= 0) return;
  const auto* p = static_cast<const std::uint8_t*>(Buffer);
  Integer done = 0;
  while (done < Count) {
    const Integer n = Write(p + done, Count - done);
    if (n <= 0) throw EWriteError(u"Stream write error");
    done += n;
  }
}

void TStream::ReadBuffer(TBytes& Buffer, Integer Count) {
  // A negative Count gives an empty buffer, and the inner call then returns at once.
  Buffer.resize(static_cast<std::size_t>(std::max<Integer>(Count, 0)));
  ReadBuffer(Buffer.data(), Count);
}

void TStream::WriteBuffer(const TBytes& Buffer) {
  // A buffer larger than one Integer transfer is refused here rather than passed on with a
  // truncated count.
  if (Buffer.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
    throw EWriteError(u"Stream write error");
  WriteBuffer(Buffer.data(), static_cast<Integer>(Buffer.size()));
}

Int64 TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(Int64 Pos) {
  if (Pos >= 0) Seek(Pos, soBeginning);
}

Int64 TStream::Size() {
  // The position is saved and restored, so asking for the size leaves the stream where it was.
  const Int64 pos = Seek(0, soCurrent);
  const Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) {}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (Source == nullptr || Count < 0) return 0;
  // Count 0 rewinds the source first: a 100-byte source at position 40 copies all 100 bytes from
  // 0.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
    if (Count <= 0) return 0;  // empty, or a source that cannot tell its size
  }
  const Int64 total = Count;
  // The buffer is at most one chunk, so a Count of 150000 moves 65536, 65536 and then 18928 bytes,
  // and a small copy allocates only its own size.
  TBytes buffer(static_cast<std::size_t>(std::min<Int64>(Count, kCopyChunk)));
  while (Count > 0) {
    const auto n = static_cast<Integer>(std::min<Int64>(Count, kCopyChunk));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    Count -= n;
  }
  return total;
}

// ---- THandleStream ----

Integer THandleStream::Read(void* Buffer, Integer Count) {
  // Interrupted calls are retried; other errors answer 0, which ReadBuffer then raises as
  // EReadError.
  if (Count <= 0) return 0;
  ssize_t n;
  do n = ::read(FHandle, Buffer, static_cast<std::size_t>(Count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<Integer>(n);
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  ssize_t n;
  do n = ::write(FHandle, Buffer, static_cast<std::size_t>(Count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<Integer>(n);
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int whence;
  switch (Origin) {
    case soBeginning: whence = SEEK_SET; break;
    case soCurrent: whence = SEEK_CUR; break;
    case soEnd: whence = SEEK_END; break;
    default: return -1;
  }
  const off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  return r < 0 ? -1 : static_cast<Int64>(r);
}

void THandleStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) {
    // A negative size is reported as EINVAL without calling ftruncate.
    const int error = NewSize < 0 ? EINVAL : errno;
    throw EStreamError(SystemMessage(error));
  }
  Seek(NewSize, soBeginning);
}

// ---- TFileStream ----

namespace {

// fmCreate is recognised by the whole high byte, so share flags in the low byte do not disturb it.
// Without it, the low two bits choose the access, and the unused value 3 falls back to read-only.
int OpenFile(const String& fileName, Word mode) {
  int flags = O_CLOEXEC;
  if ((mode & 0xFF00) == fmCreate) {
    flags |= O_CREAT | O_TRUNC | O_RDWR;
  } else {
    switch (mode & 0x0003) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  // Opening a named pipe waits for its other end, which may never come: it
  // is opened without waiting and then refused, as a stream over it could
  // neither seek nor know its size.
  int fd;
  do fd = ::open(PathOf(fileName).c_str(), flags | O_NONBLOCK, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    // open() succeeds on a directory for reading; a stream over one is useless.
    struct stat st {};
    // Chooses the first reason to refuse: fstat failing, a directory, or a pipe or socket.
    const int error = ::fstat(fd, &st) != 0          ? errno
                      : S_ISDIR(st.st_mode)           ? EISDIR
                      : S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? EINVAL
                                                      : 0;
    // Clears O_NONBLOCK again, so later reads and writes on a regular file block as usual; a
    // failing fcntl leaves its errno as the reason.
    if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
    const int reason = error != 0 ? error : errno;
    ::close(fd);
    // close may overwrite errno, so the cause is saved first and restored here; the constructor
    // reads it through SystemMessage(errno).
    errno = reason;
    return -1;
  }
  return fd;
}

}  // namespace

TFileStream::TFileStream(const String& AFileName, Word Mode)
    : THandleStream(OpenFile(AFileName, Mode)), FFileName(AFileName) {
  // errno still holds the failure from OpenFile at this point, and the mode picks between the
  // create and open messages.
  if (FHandle < 0) {
    const String reason = SystemMessage(errno);
    if ((Mode & 0xFF00) == fmCreate)
      throw EFCreateError(u"Cannot create file \"" + AFileName + u"\". " + reason);
    throw EFOpenError(u"Cannot open file \"" + AFileName + u"\". " + reason);
  }
}

TFileStream::~TFileStream() {
  // The descriptor is closed here because THandleStream never closes it.
  if (FHandle >= 0) ::close(FHandle);
}

// ---- TCustomMemoryStream ----

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  // At most the bytes left after the position: with a size of 10 at position 8, a Count of 5 reads
  // 2.
  const auto n = static_cast<Integer>(std::min<Int64>(Count, FSize - FPosition));
  std::memcpy(Buffer, FMemory + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 base;
  switch (Origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = FPosition; break;
    case soEnd: base = FSize; break;
    default: return -1;
  }
  // Refuse targets before the start and sums that would overflow.
  if ((Offset > 0 && base > std::numeric_limits<Int64>::max() - Offset) || base + Offset < 0) return -1;
  FPosition = base + Offset;
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (Stream == nullptr) return;
  Int64 done = 0;
  while (done < FSize) {
    // Each step is capped at the Integer maximum, because WriteBuffer takes an Integer count while
    // FSize is Int64.
    const auto n = static_cast<Integer>(std::min<Int64>(FSize - done, std::numeric_limits<Integer>::max()));
    Stream->WriteBuffer(FMemory + done, n);
    done += n;
  }
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  // Whole or not at all: a full disk must not leave the old file half overwritten.
  const std::string_view content(reinterpret_cast<const char*>(FMemory), static_cast<std::size_t>(FSize));
  // An empty name is reported as ENOENT without calling the atomic writer.
  const int error = FileName.empty() ? ENOENT : atomic_file::ReplaceFile(PathOf(FileName), content);
  if (error != 0) throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + SystemMessage(error));
}

void TCustomMemoryStream::SetPointer(std::uint8_t* Ptr, Int64 Size) {
  FMemory = Ptr;
  FSize = Size;
}

// ---- TMemoryStream ----

TMemoryStream::TMemoryStream(TBytes Initial) : FData(std::move(Initial)) { Sync(); }

void TMemoryStream::Sync() {
  // A resize may move the vector's storage, so the base pointer is set again from FData; an empty
  // vector gives null.
  SetPointer(FData.empty() ? nullptr : FData.data(), static_cast<Int64>(FData.size()));
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  // Refuses a write whose end would exceed what the vector can hold, answering 0 so WriteBuffer
  // raises.
  if (FPosition > static_cast<Int64>(FData.max_size()) - Count) return 0;
  const Int64 end = FPosition + Count;
  if (end > static_cast<Int64>(FData.size())) {
    FData.resize(static_cast<std::size_t>(end));  // a gap after a seek past the end is zero-filled
    Sync();
  }
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) NewSize = 0;
  // An oversized request raises EOutOfMemory here instead of letting resize throw its own
  // exception.
  if (static_cast<std::uint64_t>(NewSize) > FData.max_size()) throw EOutOfMemory(u"Out of memory");
  FData.resize(static_cast<std::size_t>(NewSize));
  Sync();
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // Frees the storage as well as the contents, so a cleared stream holds no memory.
  FData.shrink_to_fit();
  Sync();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  if (Stream == nullptr) return;
  // The source is rewound, and its size fixes FData before the bytes are read straight into it in
  // Integer-sized steps.
  Stream->SetPosition(0);
  const Int64 size = Stream->Size();
  SetSize(size);
  Int64 done = 0;
  while (done < size) {
    const auto n = static_cast<Integer>(std::min<Int64>(size - done, std::numeric_limits<Integer>::max()));
    Stream->ReadBuffer(FData.data() + done, n);
    done += n;
  }
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// ---- TStringStream ----

namespace {
// A null encoding means UTF-8 without a byte-order mark; the constructor calls this twice because
// the base class is built before FEncoding.
TEncoding* EncodingOr(TEncoding* encoding) { return encoding != nullptr ? encoding : TEncoding::UTF8NoBOM(); }
}  // namespace

TStringStream::TStringStream(StringView AString, TEncoding* AEncoding)
    : TBytesStream(EncodingOr(AEncoding)->GetBytes(AString)), FEncoding(EncodingOr(AEncoding)) {}

// Decodes all of FData, whatever the position.
String TStringStream::DataString() const { return FEncoding->GetString(FData); }

String TStringStream::ReadString(Integer Count) {
  const Int64 size = static_cast<Int64>(FData.size());
  // Count is a number of bytes, not characters: 10 bytes at position 8 with Count 5 decodes 2
  // bytes.
  if (Count <= 0 || FPosition >= size) return {};
  const auto n = static_cast<std::size_t>(std::min<Int64>(Count, size - FPosition));
  String result = FEncoding->GetString(FData.data() + FPosition, n);
  FPosition += static_cast<Int64>(n);
  return result;
}

// Goes through WriteBuffer, so the text lands at the position and grows the stream as needed.
void TStringStream::WriteString(StringView AString) { WriteBuffer(FEncoding->GetBytes(AString)); }
