/*
 * Tests for the stream classes: in-memory streams (TMemoryStream, TBytesStream, TStringStream) and
 * file-backed TFileStream. Each test builds a stream, drives reads, writes, seeks and copies, and
 * checks sizes, positions and contents. Failures are checked as text: MessageOf runs a lambda and
 * returns the raised exception's class name and message. File tests work inside a TTempDir and
 * read results back with ReadFileBytes, so they check what reached the disk rather than what the
 * stream reports.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "tests/support/TestUtil.h"

namespace {

using test_support::MessageOf;
using test_support::ReadFileBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

namespace fs = std::filesystem;

// Copies all the backing bytes whatever the stream's position, so comparisons see everything that
// was written.
std::string Content(const TBytesStream& s) { return std::string(s.Bytes().begin(), s.Bytes().end()); }
// Turns text into raw bytes to seed a TBytesStream; embedded NULs are kept because the string's
// length is used.
TBytes BytesOf(const std::string& s) { return TBytes(s.begin(), s.end()); }

TEST(MemoryStream, ShortTransfersRaiseAndSeekPastEndReadsNothing) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Size(), 6);
  EXPECT_EQ(s.Position(), 6);

  char buf[8] = {};
  s.SetPosition(2);
  // Read may return short without raising: from position 2 of 6 bytes only 4 remain, so asking for
  // 8 yields 4.
  EXPECT_EQ(s.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "cdef");
  s.SetPosition(4);
  // ReadBuffer, unlike Read, demands the full count: at position 4 only 2 of 3 bytes remain, so it
  // raises EReadError.
  EXPECT_EQ(MessageOf([&] { s.ReadBuffer(buf, 3); }), u"EReadError: Stream read error");

  // Seeking beyond Size is accepted and reports the new position; a read from there returns 0
  // bytes.
  EXPECT_EQ(s.Seek(10, soBeginning), 10);
  EXPECT_EQ(s.Read(buf, 4), 0);
  // soEnd counts from Size: 6 - 3 = 3.
  EXPECT_EQ(s.Seek(-3, soEnd), 3);
  EXPECT_EQ(s.Seek(-4, soCurrent), -1);  // before the start: refused, position kept
  EXPECT_EQ(s.Position(), 3);
  // A negative SetPosition is ignored in the same way as a refused Seek.
  s.SetPosition(-1);
  EXPECT_EQ(s.Position(), 3);

  // Writing past the end fills the gap with zeros.
  s.Seek(8, soBeginning);
  // From position 8 with Size 6, bytes 6 and 7 become zero and Size grows to 9.
  s.WriteBuffer("Z", 1);
  EXPECT_EQ(s.Size(), 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.Memory()), 9), std::string("abcdef\0\0Z", 9));

  // Shrinking below the position pulls the position back to the new size.
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  // Clear releases the buffer instead of keeping it, so Memory is null.
  EXPECT_EQ(s.Memory(), nullptr);
  EXPECT_EQ(s.Read(buf, 1), 0);
  // Even on an empty stream the largest position is accepted.
  EXPECT_EQ(s.Seek(INT64_MAX, soBeginning), INT64_MAX);
  EXPECT_EQ(s.Write("x", 1), 0);  // no room up there, and no overflow
  // One more byte past INT64_MAX would overflow, so the seek is refused with -1.
  EXPECT_EQ(s.Seek(1, soCurrent), -1);
}

TEST(MemoryStream, CopyFromWholeAndPartial) {
  TBytesStream source(BytesOf("0123456789"));
  source.SetPosition(7);
  TBytesStream whole;
  EXPECT_EQ(whole.CopyFrom(&source, 0), 10);  // 0: the whole source from its start
  EXPECT_EQ(Content(whole), "0123456789");
  // CopyFrom with 0 leaves the source at its end.
  EXPECT_EQ(source.Position(), 10);

  source.SetPosition(3);
  TBytesStream part;
  // A positive count copies from the source's current position: bytes 3 to 6, leaving the source
  // at 7.
  EXPECT_EQ(part.CopyFrom(&source, 4), 4);
  EXPECT_EQ(Content(part), "3456");
  // Only bytes 7 to 9 are left, so a count of 4 raises as ReadBuffer would.
  EXPECT_EQ(MessageOf([&] { part.CopyFrom(&source, 4); }), u"EReadError: Stream read error");
  // A negative count and a null source both copy nothing and return 0 without raising.
  EXPECT_EQ(part.CopyFrom(&source, -1), 0);
  EXPECT_EQ(part.CopyFrom(nullptr, 0), 0);

  // Larger than one copy chunk.
  std::string big(200000, '\0');
  // Multiplying by 7 and truncating to char gives a varied pattern, so misordered or repeated
  // chunks would show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  TBytesStream bigSource(BytesOf(big));
  TMemoryStream copy;
  // LoadFromStream leaves the loaded stream at position 0, so the CopyFrom below has the whole
  // content to copy.
  copy.LoadFromStream(&bigSource);
  EXPECT_EQ(copy.Position(), 0);
  TBytesStream back;
  back.CopyFrom(&copy, 0);
  EXPECT_EQ(Content(back), big);
}

TEST(MemoryStream, TypedHelpersAndByteOverloads) {
  TMemoryStream s;
  // WriteData writes the value's raw bytes, four here.
  s.WriteData<std::uint32_t>(0x11223344);
  s.WriteBuffer(TBytes{1, 2, 3});
  s.SetPosition(0);
  std::uint32_t v = 0;
  s.ReadData(v);
  EXPECT_EQ(v, 0x11223344u);
  EXPECT_EQ(s.Memory()[0], 0x44);  // little endian
  TBytes buf(4);
  // The offset overload fills buf from index 1; index 0 keeps its 0.
  EXPECT_EQ(s.Read(buf, 1, 3), 3);
  EXPECT_EQ(buf, (TBytes{0, 1, 2, 3}));
  // Offset 2 plus count 3 reaches past the 4-byte buffer, so nothing is read.
  EXPECT_EQ(s.Read(buf, 2, 3), 0);  // range outside the buffer
  EXPECT_EQ(s.Read(buf, -1, 1), 0);
}

TEST(StringStream, EncodesUtf8ByDefault) {
  TStringStream s(u"h\u00E9llo");
  // The accented letter takes two UTF-8 bytes, so five characters make six bytes.
  EXPECT_EQ(s.Size(), 6);
  // ReadString counts bytes, not characters: 3 bytes are the first letter and the two-byte
  // accented one.
  EXPECT_EQ(s.ReadString(3), u"h\u00E9");
  s.Seek(0, soEnd);
  s.WriteString(u" \u20AC");
  EXPECT_EQ(s.DataString(), u"h\u00E9llo \u20AC");
  s.SetPosition(1);
  EXPECT_EQ(s.ReadString(1), u"\uFFFD");  // half a character
  // Reading resumes at byte 2, a lone continuation byte, which gives another replacement; a count
  // past the end reads to the end.
  EXPECT_EQ(s.ReadString(100), u"\uFFFDllo \u20AC");
  EXPECT_EQ(s.ReadString(1), u"");

  TStringStream ansi(u"\u00E9\u20AC\u4E2D", TEncoding::ANSI());
  // Characters with no single-byte form in this encoding become '?', and DataString can only
  // decode what survived.
  EXPECT_EQ(Content(ansi), "\xE9\x80?");
  EXPECT_EQ(ansi.DataString(), u"\u00E9\u20AC?");
}

TEST(FileStream, ModesAndReopen) {
  TTempDir dir;
  const String name = dir.File("data.bin");
  {
    // fmCreate creates the file for writing; each block closes its stream when f leaves scope.
    TFileStream f(name, fmCreate);
    f.WriteBuffer("hello world", 11);
    EXPECT_EQ(f.Size(), 11);
    EXPECT_EQ(f.FileName(), name);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    char buf[5];
    f.Seek(6, soBeginning);
    f.ReadBuffer(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(f.Seek(100, soBeginning), 100);
    EXPECT_EQ(f.Read(buf, 5), 0);
    // A read-only stream raises EWriteError on writing.
    EXPECT_EQ(MessageOf([&] { f.WriteBuffer("x", 1); }), u"EWriteError: Stream write error");
  }
  {
    TFileStream f(name, fmOpenReadWrite | fmShareExclusive);
    f.Seek(0, soEnd);
    f.WriteBuffer("!", 1);
    // Truncating "hello world!" to 5 bytes leaves "hello" and pulls the position back from 12 to
    // 5.
    f.SetSize(5);
    EXPECT_EQ(f.Position(), 5);
  }
  {
    TFileStream f(name, fmOpenWrite | fmShareDenyNone);
    // fmOpenWrite keeps the content and starts at 0, so writing one byte turns "hello" into
    // "Jello".
    f.WriteBuffer("J", 1);
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0);  // write-only
  }
  EXPECT_EQ(ReadFileBytes(dir.Path("data.bin")), "Jello");
  {
    // fmCreate empties an existing file even when combined with a share flag.
    TFileStream f(name, fmCreate | fmShareExclusive);  // truncates
  }
  EXPECT_EQ(ReadFileBytes(dir.Path("data.bin")), "");
}

TEST(FileStream, FailuresCarryNameAndSystemMessage) {
  TTempDir dir;
  const String missing = dir.File("missing.bin");
  const String noFolder = dir.File("no/such/file.bin");
  // An empty name gives the temporary directory's own path.
  const String folder = dir.File("");
  EXPECT_EQ(MessageOf([&] { TFileStream f(missing, fmOpenRead); }),
            u"EFOpenError: Cannot open file \"" + missing + u"\". No such file or directory");
  EXPECT_EQ(MessageOf([&] { TFileStream f(noFolder, fmCreate); }),
            u"EFCreateError: Cannot create file \"" + noFolder + u"\". No such file or directory");
  EXPECT_EQ(MessageOf([&] { TFileStream f(folder, fmOpenRead); }),
            u"EFOpenError: Cannot open file \"" + folder + u"\". Is a directory");
  EXPECT_FALSE(fs::exists(dir.Path("missing.bin")));  // opening never creates
  // Checks the exact class raised for a read-write open of a missing file, and fails if nothing is
  // raised.
  try {
    TFileStream f(missing, fmOpenReadWrite);
    FAIL();
  } catch (const EFOpenError&) {
  } catch (...) {
    FAIL() << "wrong class";
  }
}

// A named pipe in a file's place (a hostile or mistaken path) is refused at
// once in every mode: before, opening one to read waited for a writer forever.
TEST(FileStream, NamedPipesAreRefusedWithoutWaiting) {
  TTempDir dir;
  const String pipe = dir.File("pipe.ini");
  // mkfifo puts a named pipe at the path; ASSERT stops the test if it cannot be made.
  ASSERT_EQ(mkfifo(dir.Path("pipe.ini").c_str(), 0600), 0);
  for (const Word mode : {Word(fmOpenRead), Word(fmOpenWrite), Word(fmOpenReadWrite), Word(fmOpenRead | fmShareDenyWrite)}) {
    SCOPED_TRACE(mode);
    EXPECT_THROW(TFileStream(pipe, mode), EFOpenError);
  }
  EXPECT_EQ(MessageOf([&] { TFileStream f(pipe, fmOpenRead); }),
            u"EFOpenError: Cannot open file \"" + pipe + u"\". Invalid argument");
  // A device that is no named pipe still opens and reads as before.
  TFileStream null(u"/dev/null", fmOpenRead);
  char c = 0;
  // /dev/null reports end of data at once.
  EXPECT_EQ(null.Read(&c, 1), 0);
}

TEST(FileStream, MemoryStreamFileRoundTrip) {
  TTempDir dir;
  TBytesStream data(BytesOf(std::string("\0\x01\xFFtail", 7)));
  data.SetPosition(5);  // SaveToFile writes everything, whatever the position
  data.SaveToFile(dir.File("m.bin"));
  TMemoryStream loaded;
  loaded.WriteBuffer("previous content", 16);
  // LoadFromFile replaces the 16 earlier bytes completely rather than appending.
  loaded.LoadFromFile(dir.File("m.bin"));
  EXPECT_EQ(loaded.Size(), 7);
  EXPECT_EQ(loaded.Position(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.Memory()), 7), std::string("\0\x01\xFFtail", 7));
  // Only the class prefix is compared; the system message that follows is not.
  EXPECT_EQ(MessageOf([&] { loaded.LoadFromFile(dir.File("none")); }).substr(0, 13), u"EFOpenError: ");
}

// Saving replaces the file whole or not at all: a save that fails midway (a
// full disk) leaves the old file as it was and raises EFCreateError; so does
// the string list's save, which goes the same way.
TEST(FileStream, SaveToFileIsAllOrNothing) {
  TTempDir dir;
  const std::string old(3000, 'o');
  WriteFileBytes(dir.Path("keep.txt"), old);
  TBytesStream big(BytesOf(std::string(8000, 'n')));
  TStringList lines;
  for (int i = 0; i < 1000; ++i) lines.Add(u"line of text");
  {
    // While full is in scope the file size is limited to 4096 bytes; both saves below exceed it
    // (8000 bytes, and 1000 lines of 12 characters plus line breaks).
    test_support::TFileSizeLimit full(4096);
    EXPECT_EQ(MessageOf([&] { big.SaveToFile(dir.File("keep.txt")); }).substr(0, 15), u"EFCreateError: ");
    EXPECT_EQ(MessageOf([&] { lines.SaveToFile(dir.File("keep.txt")); }).substr(0, 15), u"EFCreateError: ");
  }
  EXPECT_EQ(ReadFileBytes(dir.Path("keep.txt")), old);
  // The directory holds only keep.txt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file is left";
  EXPECT_EQ(MessageOf([&] { big.SaveToFile(dir.File("no/folder/x")); }).substr(0, 15), u"EFCreateError: ");
  lines.SaveToFile(dir.File("keep.txt"));
  // With the limit gone the save succeeds, and the file holds Text encoded as UTF-8.
  EXPECT_EQ(ReadFileBytes(dir.Path("keep.txt")), StringToUtf8(lines.Text()));
}

}  // namespace
