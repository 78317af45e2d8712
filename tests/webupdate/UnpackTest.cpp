// Cabinets made by gcab, ZIPs made by zip and by Python (hostile ones), SZDD
// files made by mscompress: unpacked, confined, and left alone when damaged.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <fstream>

#include "platform/archive/Archive.h"
#include "platform/win/Files.h"
#include "tests/support/TestUtil.h"
#include "webupdate/CabFDI.h"
#include "webupdate/WebUpdate.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Every file below dir, relative, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFileBytes(e.path());
  return files;
}

class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::WriteFileBytes(src.Path("a.txt"), "alpha");
    test_support::WriteFileBytes(src.Path("sub/b.txt"), std::string(30000, 'b'));
    fs::create_directories(out.Path());
  }
  String S(const fs::path& p) const { return Utf8ToString(p.string()); }
  // A ZIP written by Python's zipfile: entries (name, data), symlink entries flagged.
  void PyZip(const fs::path& zip, const std::string& entries) {
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n" + entries + "z.close()\n";
    test_support::WriteFileBytes(src.Path("mk.py"), script);
    ASSERT_EQ(Shell("python3 " + src.Path("mk.py").string() + " " + zip.string()), 0);
  }

  test_support::TTempDir src{"ryx_unpack_src"};
  test_support::TTempDir out{"ryx_unpack_out"};
};

TEST_F(UnpackTest, CabinetsStoredAndCompressedWithSubFolders) {
  for (std::string flags : {"", "--zip"}) {
    const fs::path cab = src.Path("t" + flags + ".cab");
    ASSERT_EQ(Shell("cd " + src.Path().string() + " && gcab --create " + flags + " " + cab.string() +
                    " a.txt sub/b.txt"),
              0)
        << "gcab";
    // gcab's cabinet is a real one: cabextract lists the same files.
    ASSERT_EQ(Shell("cabextract -l " + cab.string() + " | grep -q 'sub/b.txt'"), 0);
    fs::remove_all(out.Path());
    fs::create_directories(out.Path());
    ASSERT_EQ(CabExtract(S(cab), S(out.Path()) + u"/"), 0) << flags;
    EXPECT_EQ(Tree(out.Path()).size(), 2u);
    EXPECT_EQ(ReadFileBytes(out.Path("a.txt")), "alpha");
    EXPECT_EQ(ReadFileBytes(out.Path("sub/b.txt")), std::string(30000, 'b'));
    // The stored time (the source's, to the two seconds a cabinet keeps).
    auto stored = fs::last_write_time(src.Path("a.txt"));
    auto got = fs::last_write_time(out.Path("a.txt"));
    EXPECT_LE(std::chrono::abs(stored - got), std::chrono::seconds(3));
  }
  // Not a cabinet, or a cabinet cut short: -1, nothing written.
  test_support::WriteFileBytes(src.Path("plain.cab"), "MSCF? not really");
  std::string whole = ReadFileBytes(src.Path("t--zip.cab"));
  test_support::WriteFileBytes(src.Path("cut.cab"), whole.substr(0, whole.size() / 2));
  for (const char* bad : {"plain.cab", "cut.cab", "missing.cab"}) {
    fs::remove_all(out.Path());
    fs::create_directories(out.Path());
    EXPECT_EQ(CabExtract(S(src.Path(bad)), S(out.Path())), -1) << bad;
    EXPECT_TRUE(Tree(out.Path()).empty()) << bad;
  }
}

// A file unpacked from a cabinet carries the time stored for it, not the
// time it was written out: a source dated years back shows that date.
TEST_F(UnpackTest, CabinetFilesKeepTheirStoredTime) {
  struct Case {
    const char* stamp;  // the source file's time, in local time as a cabinet keeps it
    int year, month, day, hour, minute, second;
  } cases[] = {{"200102030405.06", 2001, 2, 3, 4, 5, 6}, {"199912312359.58", 1999, 12, 31, 23, 59, 58}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    // The tool stores times in UTC: made in UTC, the cabinet holds the
    // stamp's fields, which are read back as local time wherever this runs.
    ASSERT_EQ(Shell("TZ=UTC touch -t " + std::string(c.stamp) + " " + src.Path("a.txt").string()), 0);
    const fs::path cab = src.Path("dated.cab");
    fs::remove(cab);
    ASSERT_EQ(Shell("cd " + src.Path().string() + " && TZ=UTC gcab --create " + cab.string() + " a.txt"), 0) << "gcab";
    fs::remove_all(out.Path());
    fs::create_directories(out.Path());
    ASSERT_EQ(CabExtract(S(cab), S(out.Path()) + u"/"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(out.Path("a.txt").c_str(), &st), 0);
    std::tm local{};
    const std::time_t t = st.st_mtime;
    ::localtime_r(&t, &local);
    EXPECT_EQ(local.tm_year + 1900, c.year);
    EXPECT_EQ(local.tm_mon + 1, c.month);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, c.minute);
    EXPECT_EQ(local.tm_sec, c.second);  // even seconds: a cabinet keeps two-second steps
  }
}

TEST_F(UnpackTest, ZipArchivesAndHostileNames) {
  const fs::path zip = src.Path("t.zip");
  ASSERT_EQ(Shell("cd " + src.Path().string() + " && zip -q -r " + zip.string() + " a.txt sub"), 0);
  ASSERT_EQ(ZipExtract(S(zip), S(out.Path())), 0);
  EXPECT_EQ(ReadFileBytes(out.Path("a.txt")), "alpha");
  EXPECT_EQ(ReadFileBytes(out.Path("sub/b.txt")), std::string(30000, 'b'));

  // A folder outside the target, and a link inside it that points there.
  test_support::TTempDir outside{"ryx_unpack_outside"};
  fs::create_directory_symlink(outside.Path(), out.Path("link"));
  struct Case {
    const char* name;
    std::string entries;
  } cases[] = {
      {"traversal", "z.writestr('ok.txt','x')\nz.writestr('../evil.txt','x')\n"},
      {"deep traversal", "z.writestr('a/../../evil.txt','x')\n"},
      {"absolute", "z.writestr('/tmp/ryx_evil_abs.txt','x')\n"},
      {"drive", "z.writestr('C:\\\\evil.txt','x')\n"},
      {"backslash traversal", "z.writestr('..\\\\evil.txt','x')\n"},
      {"through a link", "z.writestr('link/evil.txt','x')\n"},
      {"symbolic link entry",
       "i=zipfile.ZipInfo('s')\ni.create_system=3\ni.external_attr=(0o120777<<16)\nz.writestr(i,'/etc')\n"},
  };
  for (const Case& c : cases) {
    const fs::path bad = src.Path(std::string("bad.zip"));
    fs::remove(bad);
    PyZip(bad, c.entries);
    auto before = Tree(out.Path());
    EXPECT_EQ(ZipExtract(S(bad), S(out.Path())), -1) << c.name;
    EXPECT_EQ(Tree(out.Path()), before) << c.name << ": nothing is written";
    EXPECT_TRUE(fs::is_empty(outside.Path())) << c.name;
    EXPECT_FALSE(fs::exists(src.Path("evil.txt"))) << c.name;
    EXPECT_FALSE(fs::exists("/tmp/ryx_evil_abs.txt")) << c.name;
  }
  test_support::WriteFileBytes(src.Path("plain.zip"), "PK not a zip");
  EXPECT_EQ(ZipExtract(S(src.Path("plain.zip")), S(out.Path())), -1);
}

// Without a target folder an archive unpacks into the current folder, as
// its names read from there, and stays confined to it.
TEST_F(UnpackTest, WithoutATargetFolderArchivesUnpackIntoTheCurrentFolder) {
  const fs::path cab = src.Path("t.cab"), zip = src.Path("t.zip"), bad = src.Path("bad.zip");
  ASSERT_EQ(Shell("cd " + src.Path().string() + " && gcab --create --zip " + cab.string() + " a.txt sub/b.txt"), 0);
  ASSERT_EQ(Shell("cd " + src.Path().string() + " && zip -q -r " + zip.string() + " a.txt sub"), 0);
  PyZip(bad, "z.writestr('../evil.txt','x')\n");
  const fs::path here = out.Path("here");
  const fs::path was = fs::current_path();
  struct Case {
    fs::path archive;
    Integer result;
  } cases[] = {{cab, 0}, {zip, 0}, {bad, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive.filename().string());
    fs::remove_all(out.Path());
    fs::create_directories(here);
    const auto source = Tree(src.Path());
    fs::current_path(here);
    const Integer r = c.archive.extension() == ".cab" ? CabExtract(S(c.archive), u"") : ZipExtract(S(c.archive), u"");
    fs::current_path(was);
    EXPECT_EQ(r, c.result);
    if (c.result == 0) {
      EXPECT_EQ(ReadFileBytes(here / "a.txt"), "alpha");
      EXPECT_TRUE(ReadFileBytes(here / "sub" / "b.txt") == std::string(30000, 'b'));
    } else {
      EXPECT_TRUE(Tree(out.Path()).empty()) << "nothing is written, inside or beside";
    }
    EXPECT_TRUE(Tree(src.Path()) == source) << "the archive's own folder is not the target";
  }
}

TEST_F(UnpackTest, SzddFilesExpandAndOtherFilesStayUntouched) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "alpha beta gamma " + std::to_string(i) + "\n";
  test_support::WriteFileBytes(src.Path("a.txt"), text);
  ASSERT_EQ(Shell("cd " + src.Path().string() + " && mscompress a.txt"), 0) << "mscompress";
  ASSERT_TRUE(fs::exists(src.Path("a.txt_")));
  fs::remove(src.Path("a.txt"));
  EXPECT_TRUE(LZExpandFile(S(src.Path("a.txt_"))));
  EXPECT_EQ(ReadFileBytes(src.Path("a.txt")), text);
  EXPECT_FALSE(fs::exists(src.Path("a.txt_")));

  // A plain file is neither truncated nor deleted; a damaged one neither.
  test_support::WriteFileBytes(src.Path("plain.tx_"), "just text");
  EXPECT_FALSE(LZExpandFile(S(src.Path("plain.tx_"))));
  EXPECT_EQ(ReadFileBytes(src.Path("plain.tx_")), "just text");
  test_support::WriteFileBytes(src.Path("bad.tx_"), std::string("SZDD\x88\xf0\x27\x33\x41\x00\xff\xff\xff\x7f", 14));
  EXPECT_FALSE(LZExpandFile(S(src.Path("bad.tx_"))));
  EXPECT_TRUE(fs::exists(src.Path("bad.tx_")));
  EXPECT_FALSE(fs::exists(src.Path("bad.tx")));
}

}  // namespace

namespace {

TEST_F(UnpackTest, ZipPlacesAllEntriesOrNone) {
  // The second entry's name is too long for the file system: it fails at the
  // very end, after the first one could have replaced its file.
  test_support::WriteFileBytes(out.Path("a.txt"), "old");
  const fs::path zip = src.Path("long.zip");
  PyZip(zip, "z.writestr('a.txt','new')\nz.writestr('" + std::string(300, 'n') + "','x')\n");
  EXPECT_EQ(ZipExtract(S(zip), S(out.Path())), -1);
  EXPECT_EQ(Tree(out.Path()), (std::map<std::string, std::string>{{"a.txt", "old"}}));
}

TEST_F(UnpackTest, ZipOverlapBombIsRefusedBeforeAnythingIsWritten) {
  // Entries whose data contains the following entries' headers and data: a
  // small archive that declares many times its size.
  const std::string script = R"(import struct,sys,zlib
n=200
kernel=b'A'*100000
tail=kernel
parts=[]
for i in reversed(range(n)):
    name=('f%d'%i).encode()
    crc=zlib.crc32(tail)&0xffffffff
    lh=struct.pack('<IHHHHHIIIHH',0x04034b50,20,0,0,0,0,crc,len(tail),len(tail),len(name),0)+name
    parts.insert(0,(name,crc,len(tail)))
    tail=lh+tail
body=tail
cd=b''
off=0
for name,crc,size in parts:
    cd+=struct.pack('<IHHHHHHIIIHHHHHII',0x02014b50,20,20,0,0,0,0,crc,size,size,len(name),0,0,0,0,0,off)+name
    off+=30+len(name)
eocd=struct.pack('<IHHHHIIH',0x06054b50,0,0,n,n,len(cd),len(body),0)
open(sys.argv[1],'wb').write(body+cd+eocd)
)";
  test_support::WriteFileBytes(src.Path("bomb.py"), script);
  const fs::path zip = src.Path("bomb.zip");
  ASSERT_EQ(Shell("python3 " + src.Path("bomb.py").string() + " " + zip.string()), 0);
  ASSERT_LT(fs::file_size(zip), 200000u);
  String error;
  EXPECT_FALSE(ArchiveExtractZip(S(zip), S(out.Path()), error));
  EXPECT_NE(StringToUtf8(error).find("overlap"), std::string::npos) << StringToUtf8(error);
  EXPECT_TRUE(fs::is_empty(out.Path())) << "nothing of the bomb is written";
}

TEST_F(UnpackTest, ManyZipEntriesNeedNoDescriptorEach) {
  const fs::path zip = src.Path("many.zip");
  PyZip(zip, "for i in range(1500):\n    z.writestr('e/%d.txt'%i, 'x')\n");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const Integer result = ZipExtract(S(zip), S(out.Path()));
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Tree(out.Path()).size(), 1500u);
}

}  // namespace

namespace {

// Every entry below dir with what a failed unpacking must not change: the
// kind, the mode, a file's bytes and a link's target.
std::map<std::string, std::string> UnpackListing(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status st = it->symlink_status();
    std::string line = std::to_string(static_cast<int>(st.permissions()) & 07777);
    if (fs::is_symlink(st)) line = "link -> " + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(st)) line = "folder " + line;
    else line = "file " + line + " " + ReadFileBytes(it->path());
    entries[it->path().lexically_relative(dir).string()] = line;
  }
  return entries;
}

// A cabinet written byte by byte, for names and damage gcab cannot make:
// each folder is stored (0) or MSZIP (1) and holds files (name, data, where
// a number stands for that many zero bytes); a folder with a bad checksum
// carries a wrong one on its data blocks.
const char* const kCabinetWriter = R"(import struct,sys,zlib
def cab(path, folders):
    files=[]; blocks=[]; packs={}
    for ftype, entries, badsum in folders:
        zeros=all(isinstance(d,int) for _,d in entries)
        size=lambda d: d if isinstance(d,int) else len(d)
        data=None if zeros else b''.join(d for _,d in entries)
        length=sum(size(d) for _,d in entries)
        off=0
        for name,d in entries:
            files.append((name,size(d),off,len(blocks)))
            off+=size(d)
        fb=[]
        for i in range(0,max(length,1),32768):
            chunk=bytes(min(32768,length-i)) if zeros else data[i:i+32768]
            if ftype==0: packed=chunk
            else:
                if chunk not in packs: packs[chunk]=b'CK'+zlib.compress(chunk,9)[2:-4]
                packed=packs[chunk]
            fb.append((packed,len(chunk),badsum))
        blocks.append(fb)
    head=36; fol=8*len(folders)
    names=sum(16+len(n.encode())+1 for n,_,_,_ in files)
    at=head+fol+names
    out=[]; starts=[]
    for fb in blocks:
        starts.append(at)
        for packed,n,bad in fb: at+=8+len(packed)
    total=at
    out.append(b'MSCF'+struct.pack('<IIIIIBBHHHHH',0,total,0,head+fol,0,3,1,len(folders),len(files),0,1234,0))
    for (ftype,_,_),fb,s in zip(folders,blocks,starts):
        out.append(struct.pack('<IHH',s,len(fb),ftype))
    for name,size,off,folder in files:
        out.append(struct.pack('<IIHHHH',size,off,folder,0x5021,0x6000,0x20)+name.encode()+b'\0')
    for fb in blocks:
        for packed,n,bad in fb:
            out.append(struct.pack('<IHH',0x12345678 if bad else 0,len(packed),n)+packed)
    open(path,'wb').write(b''.join(out))
)";

// Every failing unpacking, through the web update's entry points, leaves the
// target as it was: its files with their bytes and modes, its folders, its
// links; no folder it made and no temporary file stays.
TEST_F(UnpackTest, EveryFailingArchiveLeavesTheTargetAsItWas) {
  test_support::TTempDir outside{"ryx_unpack_outside"};
  test_support::WriteFileBytes(out.Path("a.txt"), "old");
  fs::permissions(out.Path("a.txt"), fs::perms(0640));
  test_support::WriteFileBytes(out.Path("keep/x"), "kept");
  fs::permissions(out.Path("keep/x"), fs::perms(0600));
  fs::permissions(out.Path("keep"), fs::perms(0700));
  fs::create_directory_symlink(outside.Path(), out.Path("link"));
  const auto before = UnpackListing(out.Path());

  struct Case {
    const char* name;
    bool cabinet;
    std::string script;  // writes the archive to sys.argv[1]
  };
  const std::string zipHead = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
  const std::string zipTail = "z.close()\n";
  const std::string cabHead = std::string(kCabinetWriter) + "cab(sys.argv[1],[";
  const Case cases[] = {
      // One path as a file and as a folder, in either order, in any letter case.
      {"file then folder", false, zipHead + "z.writestr('l','x')\nz.writestr('l/passwd','x')\n" + zipTail},
      {"folder then file", false, zipHead + "z.writestr('l/passwd','x')\nz.writestr('l','x')\n" + zipTail},
      {"folder entry and file", false, zipHead + "z.writestr('l/','')\nz.writestr('l','x')\n" + zipTail},
      {"other letter case", false, zipHead + "z.writestr('new/L','x')\nz.writestr('new/l/passwd','x')\n" + zipTail},
      {"other letter case beyond ASCII", false,
       zipHead + "z.writestr('\\u00c4','x')\nz.writestr('\\u00e4/x','x')\n" + zipTail},
      // A name that leaves the target, after entries that made folders.
      {"traversal after good entries", false,
       zipHead + "z.writestr('deep/er/ok.txt','x')\nz.writestr('../evil.txt','x')\n" + zipTail},
      // A damaged entry after a good one was staged in a new folder.
      {"damaged entry", false,
       zipHead + "z.writestr('deep/er/ok.txt','x'*1000)\nz.writestr('b.txt','y'*1000)\n" + zipTail +
           "d=bytearray(open(sys.argv[1],'rb').read())\ni=d.rfind(b'b.txt',0,d.find(b'PK\\x01\\x02'))+5\n"
           "d[i+2]^=0xff\nopen(sys.argv[1],'wb').write(d)\n"},
      // The last entry cannot be placed at all (its name is too long).
      {"unplaceable last entry", false,
       zipHead + "z.writestr('deep/a.txt','x')\nz.writestr('a.txt','new')\nz.writestr('" + std::string(300, 'n') +
           "','x')\n" + zipTail},
      // Existing folders and files in the way.
      {"file over a folder", false, zipHead + "z.writestr('a.txt','new')\nz.writestr('keep','x')\n" + zipTail},
      {"folder through a file", false, zipHead + "z.writestr('a.txt/x','x')\n" + zipTail},
      {"through a link", false, zipHead + "z.writestr('new/x','x')\nz.writestr('link/evil.txt','x')\n" + zipTail},
      // Sixteen honest entries of 16 MiB each in a few hundred KiB.
      {"ratio bomb", false, zipHead + "for i in range(16):\n    z.writestr('big%d'%i, bytes(16<<20))\n" + zipTail},
      // Cabinets.
      {"cabinet file and folder", true, cabHead + "(0,[('l',b'x'),('l\\\\passwd',b'x')],False)])\n"},
      {"cabinet folder and file", true, cabHead + "(0,[('l\\\\passwd',b'x'),('L',b'x')],False)])\n"},
      {"cabinet damaged entry", true,
       cabHead + "(0,[('deep\\\\er\\\\ok.txt',b'x'*100)],False),(0,[('b.txt',b'y'*100)],True)])\n"},
      {"cabinet traversal", true, cabHead + "(0,[('deep\\\\ok.txt',b'x'),('..\\\\evil.txt',b'x')],False)])\n"},
      {"cabinet ratio bomb", true,
       cabHead + "(1,[('big%d'%i,16<<20) for i in range(16)],False)])\n"},
  };
  // One Python run writes every archive (mk<n>.py writes archive n).
  const auto archiveOf = [&](std::size_t n) {
    return src.Path("bad" + std::to_string(n) + (cases[n].cabinet ? ".cab" : ".zip"));
  };
  std::string all = "import sys\n";
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    test_support::WriteFileBytes(src.Path("mk" + std::to_string(n) + ".py"), cases[n].script);
    all += "sys.argv = ['mk', '" + archiveOf(n).string() + "']\nexec(open('" +
           src.Path("mk" + std::to_string(n) + ".py").string() + "').read(), {'__name__': 'mk'})\n";
  }
  test_support::WriteFileBytes(src.Path("all.py"), all);
  ASSERT_EQ(Shell("/usr/bin/python3 " + src.Path("all.py").string()), 0);
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    const fs::path archive = archiveOf(n);
    if (std::string(c.name).find("bomb") != std::string::npos) {
      EXPECT_LT(fs::file_size(archive), 600000u);
    }
    EXPECT_EQ(c.cabinet ? CabExtract(S(archive), S(out.Path())) : ZipExtract(S(archive), S(out.Path())), -1);
    EXPECT_EQ(UnpackListing(out.Path()), before);
    EXPECT_TRUE(fs::is_empty(outside.Path()));
    EXPECT_FALSE(fs::exists(src.Path("evil.txt")));
  }

  // A target folder the unpacking had to make goes again with the failure.
  const fs::path fresh = out.Path("fresh/er");
  EXPECT_EQ(ZipExtract(S(archiveOf(0)), S(fresh)), -1);
  EXPECT_EQ(CabExtract(S(archiveOf(std::size(cases) - 1)), S(fresh)), -1);
  EXPECT_EQ(UnpackListing(out.Path()), before);
}

// Folders cost the file system a block each whatever they hold, and a name
// nested one level deeper costs the archive only two bytes: a small archive
// of deep names makes thousands of folders, and every folder made is
// remembered with its whole path until the unpacking ends. Such archives are
// refused before anything is written, as a bomb of bytes is; an honest tree
// still unpacks.
TEST_F(UnpackTest, FolderBombsAreRefusedBeforeAnythingIsWritten) {
  const std::string zipHead = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
  const std::string zipTail = "z.close()\n";
  const std::string cabHead = std::string(kCabinetWriter) + "cab(sys.argv[1],[";
  struct Case {
    const char* name;
    bool cabinet;
    std::string script;  // writes the archive to sys.argv[1]
    bool unpacks;
  } cases[] = {
      {"one name 1500 folders deep", false, zipHead + "z.writestr('a/'*1500+'x','x')\n" + zipTail, false},
      {"20000 nested folders in a small ZIP", false,
       zipHead + "for i in range(200):\n    z.writestr('e%d/'%i+'a/'*100+'x','x')\n" + zipTail, false},
      {"20000 nested folders in a small cabinet", true,
       cabHead + "(0,[('e%d\\\\'%i+'a\\\\'*100+'x',b'x') for i in range(200)],False)])\n", false},
      {"an honest tree of 300 folders", false,
       zipHead + "for i in range(300):\n    z.writestr('src/m%d/lib/f.txt'%(i//3) if i%3==0 else 'doc/p%d/x'%i,'text '*40)\n" +
           zipTail,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out.Path());
    fs::create_directories(out.Path());
    const fs::path archive = src.Path(c.cabinet ? "bomb.cab" : "bomb.zip");
    test_support::WriteFileBytes(src.Path("mk.py"), c.script);
    ASSERT_EQ(Shell("/usr/bin/python3 " + src.Path("mk.py").string() + " " + archive.string()), 0);
    ASSERT_LT(fs::file_size(archive), 200000u);
    const Integer result = c.cabinet ? CabExtract(S(archive), S(out.Path())) : ZipExtract(S(archive), S(out.Path()));
    EXPECT_EQ(result, c.unpacks ? 0 : -1);
    if (!c.unpacks) {
      EXPECT_TRUE(fs::is_empty(out.Path())) << "no folder of the archive is made";
    } else {
      std::string text;
      for (int i = 0; i < 40; ++i) text += "text ";
      EXPECT_EQ(ReadFileBytes(out.Path("src/m99/lib/f.txt")), text);
      EXPECT_EQ(ReadFileBytes(out.Path("doc/p299/x")), text);
    }
  }
}

// The same names in a cabinet gcab made from real files: "l" and "L/passwd"
// are two paths here, one on a file system that folds case.
TEST_F(UnpackTest, CabinetOfRealFilesWhoseNamesDifferOnlyInCaseIsRefused) {
  test_support::WriteFileBytes(src.Path("l"), "file");
  test_support::WriteFileBytes(src.Path("L/passwd"), "folder");
  const fs::path cab = src.Path("case.cab");
  ASSERT_EQ(Shell("cd " + src.Path().string() + " && gcab --create " + cab.string() + " l L/passwd"), 0) << "gcab";
  EXPECT_EQ(CabExtract(S(cab), S(out.Path())), -1);
  EXPECT_TRUE(fs::is_empty(out.Path()));
  // Apart, each unpacks.
  const fs::path one = src.Path("one.cab");
  ASSERT_EQ(Shell("cd " + src.Path().string() + " && gcab --create " + one.string() + " L/passwd"), 0);
  EXPECT_EQ(CabExtract(S(one), S(out.Path())), 0);
  EXPECT_EQ(ReadFileBytes(out.Path("L/passwd")), "folder");
}

TEST(ArchiveBudget, RatioFloorTotalAndRoom) {
  constexpr std::uint64_t MiB = std::uint64_t(1) << 20;
  struct Case {
    std::uint64_t size;
    std::int64_t room;
    std::uint64_t budget;
  } cases[] = {
      {262 * 1024, -1, 262 * 1024 * kArchiveMaxRatio},  // the ratio
      {1000, -1, kArchiveRatioFloor},                    // a small archive: the floor
      {std::uint64_t(1) << 40, -1, kArchiveMaxTotal},    // never past the whole limit
      {UINT64_MAX, -1, kArchiveMaxTotal},                // no overflow
      {10 * MiB, std::int64_t(5 * MiB), 5 * MiB},        // the room of the file system
      {10 * MiB, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveUnpackBudget(c.size, c.room), c.budget) << c.size << " " << c.room;
  EXPECT_EQ(kArchiveMaxRatio, 100u);
  EXPECT_EQ(kArchiveRatioFloor, 16 * MiB);
}


// An expansion is bounded before a byte is written: by the length the file
// states, and, for a file whose data runs past what it states, where the
// writing reaches that length. Either way nothing of it stays on disk.
TEST_F(UnpackTest, SzddExpansionStopsAtItsBound) {
  constexpr std::uint64_t kBound = 64 << 10;
  struct Case {
    const char* name;
    std::uint32_t stated;
    std::size_t groups;  // 144 bytes each
    std::uint64_t bound;
    TSzddResult result;
  } cases[] = {
      {"honest, within", 144 * 100, 100, kBound, TSzddResult::Expanded},
      {"honest, stated past the bound", 144 * 8000, 8000, kBound, TSzddResult::TooLarge},
      {"states little, expands past the bound", 1000, 8000, kBound, TSzddResult::TooLarge},
      {"states little, expands past what it states", 1000, 100, kBound, TSzddResult::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = src.Path("big.tx_"), target = out.Path() / "big.txt";
    test_support::WriteFileBytes(in, test_support::SpacesSzdd(c.stated, c.groups));
    char stored = 'x';
    EXPECT_EQ(ArchiveExpandSzdd(S(in), S(target), stored, c.bound), c.result);
    if (c.result == TSzddResult::Expanded) {
      EXPECT_EQ(ReadFileBytes(target), std::string(c.stated, ' '));
      fs::remove(target);
    }
    EXPECT_TRUE(fs::is_empty(out.Path())) << "no expanded or partial file stays";
  }
}

}  // namespace
