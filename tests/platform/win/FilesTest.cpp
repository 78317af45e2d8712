/*
 * Tests the POSIX implementation of a Windows-style file layer. It covers folder lookup from the
 * environment and the user-dirs file, module and temporary names, folder and file operations with
 * their Win32 error codes, times and attributes, moves between file systems, mode-keeping copies
 * and the free-space margin. Each fixture test gets a fresh TTempHome, and every expected path is
 * built from its Path(). Files are set up with WriteText and checked with ReadFileBytes.
 * GetLastError is read right after the failing call it belongs to, because a later call may
 * overwrite it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/testing/TempHome.h"
#include "platform/win/Files.h"
#include "platform/win/Module.h"
#include "platform/win/WinError.h"
#include "tests/support/TestUtil.h"

namespace {

// Binary mode avoids newline translation, and trunc replaces any old content. The temporary stream
// flushes and closes at the end of the statement, so the file is complete before the next line
// runs.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

using test_support::ReadFileBytes;

// Test paths are built as UTF-8 and converted to the String type the API takes.
String S(const std::string& s) { return Utf8ToString(s); }

// Each test gets its own Home, so files and folders made by one test never reach another.
class FilesTest : public ::testing::Test {
 protected:
  TTempHome Home;
  std::string H() const { return Home.Path(); }
};

TEST_F(FilesTest, FoldersComeFromTheEnvironment) {
  EXPECT_EQ(GetTempPath(), S(H() + "/tmp/"));
  struct Case {
    int Csidl;
    std::string Expected;
  };
  const Case cases[] = {
      {CSIDL_PERSONAL, H() + "/Documents"},       {CSIDL_DESKTOPDIRECTORY, H() + "/Desktop"},
      {CSIDL_APPDATA, H() + "/.config"},          {CSIDL_LOCAL_APPDATA, H() + "/.local/share"},
      {CSIDL_COMMON_APPDATA, H() + "/share"},     {CSIDL_PROGRAM_FILES, "/opt"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetShellFolderPath(c.Csidl), S(c.Expected)) << c.Csidl;
  // 0x7F matches no known folder, so the call answers an empty string and sets
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetShellFolderPath(0x7F), u"");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // Without the XDG variable the user-dirs file decides, then ~/Documents.
  unsetenv("XDG_DOCUMENTS_DIR");
  // The comment line is skipped, and $HOME is expanded to the temporary home.
  WriteText(H() + "/.config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(GetShellFolderPath(CSIDL_PERSONAL), S(H() + "/Papers"));
  // Looking up the folder does not create it; only CSIDL_FLAG_CREATE on the next call does.
  EXPECT_FALSE(DirectoryExists(S(H() + "/Papers")));
  EXPECT_EQ(GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE), S(H() + "/Papers"));
  EXPECT_TRUE(DirectoryExists(S(H() + "/Papers")));
}

TEST_F(FilesTest, ProgramFileAndTemporaryNames) {
  const String exe = GetModuleFileName();
  EXPECT_TRUE(FileExists(exe));
  EXPECT_EQ(ParamStr(0), exe);
  // A handle that names no loaded module answers an empty name rather than failing loudly.
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(0x1234)), u"");
  EXPECT_EQ(ParamStr(ParamCount() + 1), u"");

  std::set<String> names;
  for (int i = 0; i < 20; ++i) {
    String name;
    // Only the first three characters of the prefix are used, so "WUPDATE" yields names starting
    // "WUP". With unique number 0, each call makes a fresh file.
    ASSERT_NE(GetTempFileName(GetTempPath(), u"WUPDATE", 0, name), 0u);
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(name.rfind(GetTempPath() + u"WUP", 0), 0u) << StringToUtf8(name);
    EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
    names.insert(name);
  }
  // Twenty distinct entries in the set prove no name was handed out twice.
  EXPECT_EQ(names.size(), 20u);
  String name;
  EXPECT_EQ(GetTempFileName(S(H() + "/missing"), u"x", 0, name), 0u);
  // A nonzero unique number is returned as given and written in hex: 0x1F gives "ab1F.tmp".
  EXPECT_EQ(GetTempFileName(GetTempPath(), u"ab", 0x1F, name), 0x1Fu);
  EXPECT_EQ(name, GetTempPath() + u"ab1F.tmp");
  EXPECT_FALSE(FileExists(name));  // a given number only names the file
}

TEST_F(FilesTest, FoldersFilesAndTheirErrors) {
  const String deep = S(H() + "/a/b/c/");
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(S(H() + "/a/b/c")));
  // Forcing an existing path again still succeeds; only the empty path fails.
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_FALSE(ForceDirectories(u""));
  EXPECT_FALSE(CreateDir(S(H() + "/a")));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDir(S(H() + "/x/y")));
  // A missing parent is reported as ERROR_FILE_NOT_FOUND, the same code as a missing file.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  const std::string f = H() + "/a/file.txt";
  WriteText(f, "data");
  EXPECT_TRUE(FileExists(S(f)));
  EXPECT_FALSE(FileExists(S(H() + "/a")));
  EXPECT_FALSE(DirectoryExists(S(f)));
  EXPECT_FALSE(RemoveDir(S(H() + "/a")));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // DeleteFile refuses a directory even when that directory is empty.
  EXPECT_FALSE(DeleteFile(S(H() + "/a/b")));

  WriteText(H() + "/a/other.txt", "other");
  // Rename never overwrites, and the existing target keeps its content.
  EXPECT_FALSE(RenameFile(S(f), S(H() + "/a/other.txt")));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadFileBytes(H() + "/a/other.txt"), "other");
  EXPECT_TRUE(RenameFile(S(f), S(H() + "/a/renamed.txt")));
  EXPECT_FALSE(FileExists(S(f)));

  // Passing true means fail if the target exists. That failure is ERROR_FILE_EXISTS, unlike
  // rename's ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CopyFile(S(H() + "/a/renamed.txt"), S(H() + "/a/other.txt"), true));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadFileBytes(H() + "/a/other.txt"), "other");
  EXPECT_TRUE(CopyFile(S(H() + "/a/renamed.txt"), S(H() + "/a/other.txt"), false));
  EXPECT_EQ(ReadFileBytes(H() + "/a/other.txt"), "data");
  EXPECT_FALSE(CopyFile(S(H() + "/a/none"), S(H() + "/a/n2"), false));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(DeleteFile(S(H() + "/a/other.txt")));
  EXPECT_FALSE(DeleteFile(S(H() + "/a/other.txt")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SysErrorMessage(ERROR_FILE_NOT_FOUND), u"No such file or directory");
}

TEST_F(FilesTest, TimesAndAttributes) {
  const std::string f = H() + "/t.txt";
  WriteText(f, "x");
  const TDateTime when = 44905.795173611;  // 2022-12-08 19:05:03 local
  ASSERT_TRUE(FileSetDate(S(f), when));
  TDateTime age = 0;
  ASSERT_TRUE(FileAge(S(f), age));
  // 1e-8 of a day is about 0.86 ms, so the stored time must keep sub-second precision.
  EXPECT_NEAR(age, when, 1e-8);
  EXPECT_FALSE(FileAge(S(H() + "/none"), age));
  EXPECT_NEAR(UnixTimeToLocalDateTime(LocalDateTimeToUnixTime(when)), when, 1e-9);

  EXPECT_EQ(GetFileAttributes(S(f)) & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(SetFileAttributes(S(f), FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(FileGetAttr(S(f)) & faReadOnly, 0);
  // FileSetAttr answers 0 on success, and clearing every attribute removes read-only.
  EXPECT_EQ(FileSetAttr(S(f), 0), 0);
  EXPECT_EQ(FileGetAttr(S(f)) & faReadOnly, 0);
  EXPECT_NE(GetFileAttributes(S(H())) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  WriteText(H() + "/.hidden", "");
  // A leading dot in the name is what reports the file as hidden.
  EXPECT_NE(GetFileAttributes(S(H() + "/.hidden")) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(GetFileAttributes(S(H() + "/none")), INVALID_FILE_ATTRIBUTES);
  // A missing file gives INVALID_FILE_ATTRIBUTES from the Win32 call and -1 from FileGetAttr.
  EXPECT_EQ(FileGetAttr(S(H() + "/none")), -1);
}

TEST_F(FilesTest, MoveAcrossFileSystems) {
  struct stat shm {}, home {};
  // The test only means something when /dev/shm is on a different device from the home.
  if (stat("/dev/shm", &shm) != 0 || stat(H().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
    GTEST_SKIP() << "no second file system beside the temporary home";
  const std::string src = std::string("/dev/shm/ryx-move-") + std::to_string(getpid());
  const std::string dst = H() + "/moved.bin";
  std::string payload(300000, '\0');
  // Multiplying by 31 gives a varied byte pattern, so a truncated or shifted copy fails the
  // comparison at 166.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31);
  WriteText(src, payload);
  chmod(src.c_str(), 0640);
  // A distinct date and mode are set so the cross-device copy can be checked for carrying both
  // over.
  ASSERT_TRUE(FileSetDate(S(src), 44000.5));

  // Without permission to copy the move is refused and nothing changes.
  EXPECT_FALSE(MoveFileEx(S(src), S(dst), 0));
  // With flags 0 a copy is not allowed, so a move across devices is refused with
  // ERROR_NOT_SAME_DEVICE.
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(FileExists(S(src)));
  EXPECT_FALSE(FileExists(S(dst)));

  // MoveFile succeeds here across devices, and the result keeps content, mode 0640 and date.
  ASSERT_TRUE(MoveFile(S(src), S(dst)));
  EXPECT_FALSE(FileExists(S(src)));
  EXPECT_EQ(ReadFileBytes(dst), payload);
  struct stat st {};
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  TDateTime age = 0;
  ASSERT_TRUE(FileAge(S(dst), age));
  EXPECT_NEAR(age, 44000.5, 1e-8);

  // An existing target stays unless replacing was asked for.
  WriteText(src, "second");
  // Without MOVEFILE_REPLACE_EXISTING the existing target is kept and the source stays.
  EXPECT_FALSE(MoveFile(S(src), S(dst)));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadFileBytes(dst), payload);
  EXPECT_TRUE(FileExists(S(src)));
  ASSERT_TRUE(MoveFileEx(S(src), S(dst), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(ReadFileBytes(dst), "second");
  EXPECT_FALSE(FileExists(S(src)));

  // Folders never cross; within one file system they move.
  const std::string dir = std::string("/dev/shm/ryx-dir-") + std::to_string(getpid());
  ASSERT_TRUE(ForceDirectories(S(dir)));
  // Directories are refused across devices even when MOVEFILE_COPY_ALLOWED is set.
  EXPECT_FALSE(MoveFileEx(S(dir), S(H() + "/dir"), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(MoveFile(S(dir), S(dir + "-renamed")));
  EXPECT_TRUE(RemoveDir(S(dir + "-renamed")));
  EXPECT_FALSE(MoveFile(S(H() + "/none"), S(H() + "/n2")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace

namespace {

// The mode a new file of the user gets: 0666 less the umask.
mode_t NewDataFileMode() {
  // The umask can only be read by setting it, so it is restored at once. With umask 022 this gives
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  // Masking with 07777 keeps the setuid, setgid and sticky bits. 0 stands for a failed stat.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(FilesTest, CopyFileDataTakesTheModeOfWhatItReplacesNeverTheSources) {
  // A download: private and executable, as a hostile source might make it.
  const std::string source = H() + "/download";
  WriteText(source, "new");
  ::chmod(source.c_str(), 0700);
  // The symlink case checks that the mode comes from the file the link names, here 0640.
  WriteText(H() + "/kept-0640", "x");
  ::chmod((H() + "/kept-0640").c_str(), 0640);
  ::symlink((H() + "/kept-0640").c_str(), (H() + "/link-to-0640").c_str());
  struct Case {
    const char* what;
    std::string target;
    mode_t before;  // 0: the target does not exist
    std::string modeOf;
    mode_t after;
  } cases[] = {
      {"a new file gets a data file's mode", H() + "/new.bin", 0, H() + "/new.bin", NewDataFileMode()},
      {"a replaced program stays runnable", H() + "/tool", 0755, H() + "/tool", 0755},
      {"a replaced private file stays private", H() + "/secret", 0600, H() + "/secret", 0600},
      {"beside the file it will replace, with that file's mode", H() + "/x.wupd-new", 0, H() + "/kept-0640", 0640},
      {"the mode of what a link names", H() + "/y.wupd-new", 0, H() + "/link-to-0640", 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before != 0) {
      WriteText(c.target, "old");
      ::chmod(c.target.c_str(), c.before);
    }
    // The third path names the file whose mode the target takes. The source's 0700 is never
    // copied.
    ASSERT_TRUE(CopyFileData(S(source), S(c.target), S(c.modeOf)));
    EXPECT_EQ(ReadFileBytes(c.target), "new");
    EXPECT_EQ(ModeOf(c.target), c.after);
  }
  EXPECT_EQ(ModeOf(source), 0700u) << "the source is untouched";
  // A source that cannot be read leaves the target as it was.
  EXPECT_FALSE(CopyFileData(S(H() + "/missing"), S(H() + "/tool"), S(H() + "/tool")));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadFileBytes(H() + "/tool"), "new");
  EXPECT_EQ(ModeOf(H() + "/tool"), 0755u);
}

// What may still be written keeps a margin of the file system free.
TEST(DiskSpace, MarginOfTheFileSystem) {
  // The margin is 1/20 of the size, at least 64 MiB and at most 1 GiB. For 200 MiB, 1/20 is 10
  // MiB, raised to 64, so 100 - 64 = 36 MiB. For 1000 GiB, 50 GiB is capped at 1, so 100 - 1 = 99
  // GiB.
  constexpr UInt64 MiB = UInt64(1) << 20, GiB = UInt64(1) << 30;
  struct Case {
    UInt64 free, size;
    Int64 usable;
  } cases[] = {
      {100 * MiB, 200 * MiB, Int64(36 * MiB)},       // small: 64 MiB kept
      {5 * GiB, 10 * GiB, Int64(5 * GiB - 512 * MiB)},  // 1/20 of the size kept
      {100 * GiB, 1000 * GiB, Int64(99 * GiB)},      // at most 1 GiB kept
      {50 * MiB, 200 * MiB, 0},                      // less than the margin free
      {UINT64_MAX, UINT64_MAX, Int64(INT64_MAX)},    // no overflow
  };
  // Less free space than the margin clamps to 0. Values beyond Int64 clamp to INT64_MAX rather
  // than wrapping.
  for (const Case& c : cases) EXPECT_EQ(DiskSpaceAfterMargin(c.free, c.size), c.usable) << c.free << " " << c.size;
  TTempHome home;
  const Int64 here = UsableDiskSpace(S(home.Path()));
  EXPECT_GE(here, 0);
  // A path that does not exist answers -1 and sets ERROR_FILE_NOT_FOUND, which keeps failure apart
  // from a full disk's 0.
  EXPECT_EQ(UsableDiskSpace(S(home.Path() + "/missing/folder")), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
