/*
 * Tests the resource and version-record reader against the running test program and against sample
 * files whose paths come from RYX_RESOURCE_SAMPLE and RYX_RESOURCE_NOVERSION. Small helpers read
 * and write raw files, pull a resource out as bytes through the FindResource, LoadResource,
 * LockResource and SizeofResource chain, and format a file's fixed version as four dotted numbers.
 * The tests cover lookups by name and number, string tables, sizing and querying version info, and
 * how the running program's own record follows whatever file sits at its path. They also cover the
 * errors for files with no record, and check that truncated or patched copies of a sample never
 * crash the reader.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"
#include "platform/win/Module.h"
#include "platform/win/Resources.h"
#include "platform/win/WinError.h"

namespace {

// Reads a whole file as bytes; for a file that cannot be opened the iterator range is empty, so
// the result is "".
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncates first, so a shorter variant written to the same path never keeps trailing bytes of a
  // longer one written before it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ResourceText(const String& name, const String& type) {
  // A null module means the running program. A failed lookup returns "<missing>", so the mismatch
  // shows in the assertion text and no null handle is locked.
  const HRSRC r = FindResource(nullptr, name, type);
  if (r == nullptr) return "<missing>";
  const void* p = LockResource(LoadResource(nullptr, r));
  // The length comes from SizeofResource, not from a terminator, so embedded NUL bytes stay in the
  // result.
  return std::string(static_cast<const char*>(p), SizeofResource(nullptr, r));
}

// The version record of a file, as GetAppVersion formats it; "" on failure.
std::string VersionOf(const String& file) {
  // Starts at 1 so the check below shows the size call really wrote zero into it, rather than
  // leaving it untouched.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSize(file, &handle);
  if (size == 0) return "";
  EXPECT_EQ(handle, 0u);
  std::vector<Byte> buffer(size);
  if (!GetFileVersionInfo(file, handle, size, buffer.data())) return "";
  const void* p = nullptr;
  UINT len = 0;
  // The path "\\" asks for the fixed block; its length and signature are checked before its fields
  // are formatted.
  if (!VerQueryValue(buffer.data(), u"\\", &p, &len)) return "";
  EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(p);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  return std::to_string(fixed->dwFileVersionMS >> 16) + "." + std::to_string(fixed->dwFileVersionMS & 0xFFFF) + "." +
         std::to_string(fixed->dwFileVersionLS >> 16) + "." + std::to_string(fixed->dwFileVersionLS & 0xFFFF);
}

TEST(Resources, TheRunningProgramFindsItsItemsAndStrings) {
  // The explicit length of 27 keeps the embedded NUL and the text after it, which a plain literal
  // would cut off.
  EXPECT_EQ(ResourceText(u"hello", RT_RCDATA), std::string("Hello resources\n\0with a NUL", 27));
  EXPECT_EQ(ResourceText(MAKEINTRESOURCE(7), RT_RCDATA), "\x01\x02\x03\x07");
  // "#007" and "#10" are the string forms of the numeric id 7 and the numeric RT_RCDATA type;
  // leading zeros are accepted, so this finds the same item as the line above.
  EXPECT_EQ(ResourceText(u"#007", u"#10"), "\x01\x02\x03\x07");
  // A name this long must still match in full and give the same bytes as item 7.
  EXPECT_EQ(ResourceText(u"a_name_longer_than_the_bytes_read_with_an_entry_header_by_the_file_reader", RT_RCDATA),
            "\x01\x02\x03\x07");
  // Names compare without regard to case, and the handle from HInstance() finds the same entry as
  // a null module.
  EXPECT_EQ(FindResource(HInstance(), u"HELLO", RT_RCDATA), FindResource(nullptr, u"Hello", RT_RCDATA));

  // Each row pairs a failing lookup with the error GetLastError must report afterwards: an unknown
  // name, an unknown type, and a handle that is no loaded module.
  struct Miss {
    HMODULE Module;
    String Name, Type;
    DWORD Error;
  };
  const Miss misses[] = {
      {nullptr, u"UPD", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, u"HELLO", u"#2", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {reinterpret_cast<HMODULE>(0x10), u"HELLO", RT_RCDATA, ERROR_INVALID_HANDLE},
  };
  for (const auto& m : misses) {
    EXPECT_EQ(FindResource(m.Module, m.Name, m.Type), nullptr);
    EXPECT_EQ(GetLastError(), m.Error) << StringToUtf8(m.Name);
  }
  // Null resource handles give size 0 and a null data handle instead of failing harder.
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);

  EXPECT_EQ(LoadStr(909), u"Download update file : ");  // trailing blank kept
  EXPECT_EQ(LoadStr(912), u"Equal source and target files : %s");
  // Escapes in the string table are read as a real newline and a single backslash.
  EXPECT_EQ(LoadStr(42), u"two\nlines and a back\\slash");
  // An id with no string, and a negative id such as -1, both give "".
  EXPECT_EQ(LoadStr(18), u"");
  EXPECT_EQ(LoadStr(908), u"");
  EXPECT_EQ(LoadStr(-1), u"");
  // Only the first element is 'x' and the rest start zeroed, so the checks see exactly what
  // LoadString wrote.
  Char buffer[6] = {u'x'};
  // With room for 6 characters, LoadString copies 5 plus a terminator and returns 5, the count
  // without the terminator.
  EXPECT_EQ(LoadString(nullptr, 909, buffer, 6), 5);
  EXPECT_EQ(String(buffer), u"Downl");
  // An unknown id returns 0 and still writes an empty string over the "Downl" left in the buffer.
  EXPECT_EQ(LoadString(nullptr, 4242, buffer, 6), 0);
  EXPECT_EQ(buffer[0], 0);
  // A null buffer returns 0.
  EXPECT_EQ(LoadString(nullptr, 909, nullptr, 6), 0);
}

TEST(Resources, VersionRecordsOfProgramFiles) {
  EXPECT_EQ(VersionOf(Utf8ToString(RYX_RESOURCE_SAMPLE)), "1.0.0.7");
  EXPECT_EQ(VersionOf(GetModuleFileName()), "2.3.4.5");

  const String sample = Utf8ToString(RYX_RESOURCE_SAMPLE);
  // A null handle pointer is accepted. The returned size is exact, so one byte less is the largest
  // buffer that must fail.
  std::vector<Byte> buffer(GetFileVersionInfoSize(sample, nullptr));
  ASSERT_FALSE(buffer.empty());
  // One byte short fails with ERROR_INSUFFICIENT_BUFFER instead of writing a partial record.
  EXPECT_FALSE(GetFileVersionInfo(sample, 0, static_cast<DWORD>(buffer.size() - 1), buffer.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(GetFileVersionInfo(sample, 0, static_cast<DWORD>(buffer.size()), buffer.data()));
  const void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValue(buffer.data(), u"\\", &p, &len));
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(p)->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(p)->dwProductVersionLS, 0u);
  // The translation is two 16-bit words; memcpy copies them out without assuming the pointer is
  // aligned for Word. The pair matches the block name "040904E4" used in the paths below.
  ASSERT_TRUE(VerQueryValue(buffer.data(), u"\\VarFileInfo\\Translation", &p, &len));
  ASSERT_EQ(len, 4u);
  Word translation[2];
  std::memcpy(translation, p, 4);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04E4);

  struct Str {
    String Path;
    String Value;  // "" = absent
  };
  // The block and value parts of a path match without case. An absent value, a block for another
  // translation, a block path with no value name, and an unknown root must all report not found.
  const Str strings[] = {
      {u"\\StringFileInfo\\040904E4\\FileVersion", u"1.0.0.7"},
      {u"\\StringFileInfo\\040904e4\\productversion", u"1.0.0.0"},
      {u"\\StringFileInfo\\040904E4\\CompanyName", u"Ryx test"},
      {u"\\StringFileInfo\\040904E4\\FileDescription", u"Resource sample"},
      {u"\\StringFileInfo\\040904E4\\LegalCopyright", u""},
      {u"\\StringFileInfo\\04150000\\FileVersion", u""},
      {u"\\StringFileInfo\\040904E4", u""},
      {u"\\Nothing", u""},
  };
  for (const auto& s : strings) {
    const bool found = VerQueryValue(buffer.data(), s.Path, &p, &len);
    EXPECT_EQ(found, !s.Value.empty()) << StringToUtf8(s.Path);
    if (found && !s.Value.empty()) {
      EXPECT_EQ(String(static_cast<const Char*>(p)), s.Value);
      EXPECT_EQ(len, s.Value.size() + 1);
    }
  }
  // Eighty zero bytes are no record, so even the root query fails.
  const Byte junk[80] = {};
  EXPECT_FALSE(VerQueryValue(junk, u"\\", &p, &len));
}

// The running program's record is served from memory when the file named is
// the program's own; a file put at that name later (as an update does) is
// read, not taken for the program.
TEST(Resources, TheRunningProgramsRecordFollowsTheFileAtItsName) {
  TTempHome home;
  const std::string name = home.Path() + "/program";
  // The link makes the temporary name lead to the running program, so its record is the program's
  // own, 2.3.4.5.
  ASSERT_EQ(symlink(StringToUtf8(GetModuleFileName()).c_str(), name.c_str()), 0);
  EXPECT_EQ(VersionOf(Utf8ToString(name)), "2.3.4.5");
  const std::string other = home.Path() + "/other";
  WriteBytes(other, ReadBytes(RYX_RESOURCE_SAMPLE));
  // rename puts a real copy of the sample over the link, so the reader must now read that file and
  // report 1.0.0.7.
  ASSERT_EQ(rename(other.c_str(), name.c_str()), 0);
  EXPECT_EQ(VersionOf(Utf8ToString(name)), "1.0.0.7");
  ASSERT_EQ(unlink(name.c_str()), 0);
  // With nothing at the name, the lookup fails with ERROR_FILE_NOT_FOUND, while the program's own
  // path still gives 2.3.4.5.
  EXPECT_EQ(VersionOf(Utf8ToString(name)), "");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(VersionOf(GetModuleFileName()), "2.3.4.5");
}

TEST(Resources, FilesWithoutARecordGiveTheSystemError) {
  TTempHome home;
  const std::string text = home.Path() + "/plain.txt";
  // The text is longer than 64 bytes, so any header read finds full-length bytes that still form
  // no program.
  WriteBytes(text, "just text, long enough to look at its first sixty-four bytes......");
  struct Case {
    String File;
    DWORD Error;
  };
  // A program file without a version resource reports the type as missing. A system program, plain
  // text and a folder report no record data, and a missing path reports the file as missing. For
  // every case GetFileVersionInfo must also fail.
  const Case cases[] = {
      {Utf8ToString(RYX_RESOURCE_NOVERSION), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"/bin/sh", ERROR_RESOURCE_DATA_NOT_FOUND},
      {Utf8ToString(text), ERROR_RESOURCE_DATA_NOT_FOUND},
      {Utf8ToString(home.Path()), ERROR_RESOURCE_DATA_NOT_FOUND},
      {Utf8ToString(home.Path() + "/missing.exe"), ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSize(c.File, &handle), 0u) << StringToUtf8(c.File);
    EXPECT_EQ(GetLastError(), c.Error) << StringToUtf8(c.File);
    Byte buffer[256];
    EXPECT_FALSE(GetFileVersionInfo(c.File, 0, sizeof buffer, buffer));
  }
}

void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
void PutU64(std::string& s, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(Resources, DamagedProgramFilesDoNotCrashTheReader) {
  TTempHome home;
  const std::string original = ReadBytes(RYX_RESOURCE_SAMPLE);
  // Finds the resource marker and, after it, the version block's leading bytes; the cuts and
  // patches below are placed at offsets from these two positions.
  const size_t blob = original.find(std::string("RYXRES\0\1", 8));
  ASSERT_NE(blob, std::string::npos);
  const size_t version = original.find(std::string("\xBD\x04\xEF\xFE", 4), blob);
  ASSERT_NE(version, std::string::npos);

  std::vector<std::string> variants;
  // Truncated copies are cut at small fixed sizes, inside the marker's header, inside the version
  // block, and one byte before the end; std::min turns a cut past the end into the whole file.
  for (size_t cut : {size_t{10}, size_t{64}, size_t{100}, blob + 4, blob + 20, version + 30, original.size() - 1})
    variants.push_back(original.substr(0, std::min(cut, original.size())));
  // Each patched variant starts from an unmodified copy, so exactly one field is damaged at a
  // time.
  auto patched = [&](auto change) {
    std::string s = original;
    change(s);
    variants.push_back(s);
  };
  patched([&](std::string& s) { PutU32(s, blob + 8, 0xFFFFFFFF); });       // entry count
  patched([&](std::string& s) { PutU32(s, blob + 16, 0xFFFFFFF0); });      // first type length
  patched([&](std::string& s) { PutU32(s, blob + 24, 0x7FFFFFFF); });      // first data length
  patched([&](std::string& s) { PutU32(s, version + 56, 0xFFFFFFFF); });   // string count
  patched([&](std::string& s) { PutU32(s, version + 60, 0xFFFFFFFE); });   // first key length
  patched([&](std::string& s) { PutU64(s, 0x28, 0xFFFFFFFFFFFFFF00ull); });  // section table offset
  patched([&](std::string& s) { s[0x3C] = '\xFF'; s[0x3D] = '\xFF'; });    // section count
  patched([&](std::string& s) { s[0x3E] = '\xFE'; s[0x3F] = '\xFF'; });    // names section index
  patched([&](std::string& s) { s[0x3A] = 1; s[0x3B] = 0; });              // section entry size
  patched([&](std::string& s) {  // every section says it spans the whole address space
    // Reads only the low three bytes of the table offset, little-endian, so it assumes an offset
    // below 2^24. It then writes all ones into the 64-bit field at 0x20 of each 64-byte entry that
    // fits in the file.
    const uint64_t shoff = static_cast<unsigned char>(s[0x28]) | (uint64_t(static_cast<unsigned char>(s[0x29])) << 8) |
                           (uint64_t(static_cast<unsigned char>(s[0x2A])) << 16);
    for (size_t at = shoff; at + 64 <= s.size(); at += 64) PutU64(s, at + 0x20, ~0ull);
  });

  const std::string path = home.Path() + "/damaged";
  for (size_t i = 0; i < variants.size(); ++i) {
    WriteBytes(path, variants[i]);
    const String file = Utf8ToString(path);
    // A damaged file may fail or may still read; failure must leave a last error other than
    // ERROR_SUCCESS.
    const DWORD size = GetFileVersionInfoSize(file, nullptr);
    if (size == 0) {
      EXPECT_NE(GetLastError(), ERROR_SUCCESS) << "variant " << i;
      continue;
    }
    // Whatever still reads must be a consistent record.
    std::vector<Byte> buffer(size);
    ASSERT_TRUE(GetFileVersionInfo(file, 0, size, buffer.data())) << "variant " << i;
    const void* p = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValue(buffer.data(), u"\\", &p, &len)) << "variant " << i;
    // The result is ignored: this query only has to return without crashing.
    VerQueryValue(buffer.data(), u"\\StringFileInfo\\040904E4\\FileVersion", &p, &len);
  }
}

}  // namespace
