/*
 * Checks how COMn names are mapped to Unix tty devices, and checks the Win32-style comm API built
 * on that mapping. The FakeDevices fixture builds a fake tty class directory and /dev under a
 * temporary home. It points the port scanner at them with SetSerialPortRoots and restores the real
 * roots in TearDown. Its tests cover number assignment, the persisted table file, the read-only
 * registry view, alias validation and damaged files. The CommLayer tests open a pseudo-terminal
 * through CreateFile and exercise handles, timeouts, overlapped reads and modem calls. The last
 * test forks a child that drops privileges, to check the access advice text.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/comm/Comm.h"
#include "platform/comm/SerialPorts.h"
#include "platform/testing/TempHome.h"
#include "platform/win/WinReg.h"
#include "tests/support/PseudoTerminal.h"

namespace fs = std::filesystem;

namespace {

// A fake /sys/class/tty and /dev: device files are links to /dev/null (a
// character device), USB entries carry a "device" link, ttyS entries a type.
class FakeDevices : public ::testing::Test {
 protected:
  // Both roots sit under the temporary home, so the fake devices and the table file written under
  // .config go away with it. The roots must be redirected before any call to SerialPortAliases.
  void SetUp() override {
    root = fs::path(home.Path()) / "fake";
    fs::create_directories(root / "sys");
    fs::create_directories(root / "dev");
    SetSerialPortRoots((root / "sys").string(), (root / "dev").string());
  }
  // Restores the real roots so that later tests in the same process scan the real system again.
  void TearDown() override { SetSerialPortRoots("/sys/class/tty", "/dev"); }

  // The type is written as a decimal line. The /dev entry is a symlink to /dev/null, so it
  // resolves to a character device as a real port would.
  void AddUart(const std::string& name, int type) {
    fs::create_directories(root / "sys" / name);
    std::ofstream(root / "sys" / name / "type") << type << "\n";
    fs::create_symlink("/dev/null", root / "dev" / name);
  }
  // A USB entry is marked only by its "device" subdirectory and has no type file.
  void AddUsb(const std::string& name) {
    fs::create_directories(root / "sys" / name / "device");
    fs::create_symlink("/dev/null", root / "dev" / name);
  }
  // Removes both entries. The persisted table still keeps the device's number, as the first test
  // checks.
  void Unplug(const std::string& name) {
    fs::remove_all(root / "sys" / name);
    fs::remove(root / "dev" / name);
  }
  // Builds the device path the way the scanner reports it, under the fake /dev.
  std::string Dev(const std::string& name) const { return (root / "dev" / name).string(); }
  // Snapshots the aliases as (UTF-8 name, device) pairs in the order SerialPortAliases returns
  // them, so a whole table can be compared at once.
  std::vector<std::pair<std::string, std::string>> Table() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& a : SerialPortAliases()) out.emplace_back(StringToUtf8(a.Name), a.Device);
    return out;
  }

  TTempHome home;
  fs::path root;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// ttyS0 and ttyS2 take COM1 and COM3 from their own numbers. ttyS1 has type 0 and is skipped. The
// USB devices then fill the free numbers: ttyACM0 takes COM2 and ttyUSB0 takes COM4.
TEST_F(FakeDevices, UartsKeepTheirNumbersAndUsbDevicesTakeTheNextFreeOnes) {
  AddUart("ttyS0", 4);
  AddUart("ttyS1", 0);  // no chip behind it: not a port
  AddUart("ttyS2", 4);
  AddUsb("ttyUSB0");
  AddUsb("ttyACM0");
  EXPECT_EQ(Table(), (Pairs{{"COM1", Dev("ttyS0")}, {"COM2", Dev("ttyACM0")}, {"COM3", Dev("ttyS2")},
                            {"COM4", Dev("ttyUSB0")}}));

  // Unplugged devices keep their numbers; a new one does not take them.
  Unplug("ttyACM0");
  // COM2 stays reserved for the unplugged ttyACM0, so ttyUSB1 gets COM5. The table lists only the
  // devices that are present.
  AddUsb("ttyUSB1");
  EXPECT_EQ(Table(), (Pairs{{"COM1", Dev("ttyS0")}, {"COM3", Dev("ttyS2")}, {"COM4", Dev("ttyUSB0")},
                            {"COM5", Dev("ttyUSB1")}}));
  // Plugging ttyACM0 in again gives it back its reserved COM2.
  AddUsb("ttyACM0");
  EXPECT_EQ(SerialPortDevice(u"COM2"), Dev("ttyACM0"));
  EXPECT_EQ(SerialPortDevice(u"\\\\.\\com5"), Dev("ttyUSB1"));
  EXPECT_EQ(SerialPortDevice(u"COM9"), "");

  // The assignment survives in the file: another process sees the same table.
  std::ifstream file(fs::path(home.Path()) / ".config" / "RyxUpdater" / "serial-ports");
  // Reads the whole file. The table is stored as NAME=device lines.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("COM2=" + Dev("ttyACM0")), std::string::npos);
}

// Each kind of device gets its own value name. ttyS0 maps to Serial0, ttyACM1 to USBSER001 (a
// three-digit number), ttyUSB3 to VCP3, and a pty to pts_ followed by its file name.
TEST_F(FakeDevices, ValueNamesOfTheSerialMap) {
  AddUart("ttyS0", 4);
  AddUsb("ttyUSB3");
  AddUsb("ttyACM1");
  test_support::TPseudoTerminal pty;
  test_support::TScopedSerialAlias alias(u"COM20", pty.SlavePath());
  std::vector<std::pair<std::string, String>> names;
  for (const auto& a : SerialPortAliases()) names.emplace_back(StringToUtf8(a.Name), a.ValueName);
  const std::string ptsName = "\\Device\\pts_" + fs::path(pty.SlavePath()).filename().string();
  EXPECT_EQ(names, (std::vector<std::pair<std::string, String>>{{"COM1", u"\\Device\\Serial0"},
                                                                 {"COM2", u"\\Device\\USBSER001"},
                                                                 {"COM3", u"\\Device\\VCP3"},
                                                                 {"COM20", Utf8ToString(ptsName)}}));
}

// The values of the registered key are computed when they are read, so devices added after
// RegisterSerialCommKey still appear.
TEST_F(FakeDevices, SerialMapKeyListsThePortsLive) {
  AddUart("ttyS0", 4);
  RegisterSerialCommKey();
  auto readMap = [] {
    std::vector<std::pair<String, String>> entries;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (DWORD i = 0;; ++i) {
      String name;
      DWORD type = 0;
      // The data is UTF-16, so size / 2 gives the character count. Trailing NULs are trimmed
      // because the REG_SZ data includes its terminator.
      Byte data[64] = {};
      DWORD size = sizeof data;
      // Enumeration ends at the first index that does not return success.
      if (RegEnumValue(key, i, &name, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      EXPECT_EQ(type, REG_SZ);
      String text(reinterpret_cast<const Char*>(data), size / 2);
      while (!text.empty() && text.back() == 0) text.pop_back();
      entries.emplace_back(name, text);
    }
    RegCloseKey(key);
    return entries;
  };
  EXPECT_EQ(readMap(), (std::vector<std::pair<String, String>>{{u"\\Device\\Serial0", u"COM1"}}));
  AddUsb("ttyUSB0");  // a device plugged in later shows up without re-registering
  EXPECT_EQ(readMap(), (std::vector<std::pair<String, String>>{{u"\\Device\\Serial0", u"COM1"},
                                                               {u"\\Device\\VCP0", u"COM2"}}));
  HKEY key = nullptr;
  EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, String(), 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);  // the map is read-only
}

// A user alias can take a number that a device already holds. Aliasing the same device again moves
// it, and ttyS0 then gets COM1 back. Removing an alias a second time returns false.
TEST_F(FakeDevices, UserAliasesOverrideAndBadInputIsRefused) {
  AddUart("ttyS0", 4);
  test_support::TPseudoTerminal pty;
  EXPECT_TRUE(AddSerialPortAlias(u"com1", pty.SlavePath()));  // takes COM1 from ttyS0
  EXPECT_EQ(SerialPortDevice(u"COM1"), pty.SlavePath());
  EXPECT_TRUE(AddSerialPortAlias(u"COM7", pty.SlavePath()));  // the device moves to COM7
  EXPECT_EQ(SerialPortDevice(u"COM7"), pty.SlavePath());
  EXPECT_EQ(SerialPortDevice(u"COM1"), Dev("ttyS0"));
  EXPECT_TRUE(RemoveSerialPortAlias(u"COM7"));
  EXPECT_FALSE(RemoveSerialPortAlias(u"COM7"));

  const std::pair<String, std::string> bad[] = {
      {u"COM0", "/dev/null"},   {u"COMX", "/dev/null"},    {u"LPT1", "/dev/null"},
      {u"COM1", "relative"},    {u"COM1", ""},             {u"COM1", "/dev/x\nCOM2=/dev/y"},
      {u"COM99999", "/dev/null"}, {u"\\\\.\\COM3", "/dev/null"},
  };
  for (const auto& [name, device] : bad) EXPECT_FALSE(AddSerialPortAlias(name, device)) << StringToUtf8(name);
}

// The file is written before ttyUSB0 appears, so ttyUSB0 takes COM4 from the file rather than the
// next free number. Every other line is skipped, the CRLF ending is accepted, and the
// 10000-character line does not stop reading.
TEST_F(FakeDevices, DamagedTableFileIsReadAroundItsBadLines) {
  fs::create_directories(fs::path(home.Path()) / ".config" / "RyxUpdater");
  std::ofstream(fs::path(home.Path()) / ".config" / "RyxUpdater" / "serial-ports")
      << "garbage\n=\nCOM=/dev/null\nCOMa=/dev/null\nCOM3=relative\nCOM4=" << Dev("ttyUSB0") << "\r\n"
      << std::string(10000, 'x') << "\n";
  AddUsb("ttyUSB0");
  EXPECT_EQ(Table(), (Pairs{{"COM4", Dev("ttyUSB0")}}));
}

TEST(SerialPortNames, NumbersOfNames) {
  const std::pair<String, Integer> cases[] = {
      {u"COM1", 1}, {u"com12", 12}, {u"\\\\.\\COM3", 3}, {u"COM0", 0}, {u"COM", 0},
      {u"COM1x", 0}, {u"COM-1", 0}, {u"COM10000", 0}, {u"/dev/ttyS0", 0}, {u"", 0},
  };
  for (const auto& [name, n] : cases) EXPECT_EQ(SerialPortNumber(name), n) << StringToUtf8(name);
}

// The share mode must be 0, since 1 gives ERROR_INVALID_PARAMETER. While one handle is open, a
// second open fails as busy, whether it uses the alias or the device path.
TEST(CommLayer, OpensAliasAndPathButNeverAPlainFile) {
  test_support::TPseudoTerminal pty;
  test_support::TScopedSerialAlias alias(u"COM33", pty.SlavePath());
  HANDLE h = CreateFile(u"\\\\.\\COM33", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Busy: by alias, by path, as the same process or another would.
  EXPECT_EQ(CreateFile(u"COM33", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  EXPECT_EQ(CreateFile(Utf8ToString(pty.SlavePath()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  EXPECT_TRUE(CloseHandle(h));
  // A second close fails, so closed handles are tracked rather than ignored.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DCB dcb;
  EXPECT_FALSE(GetCommState(h, &dcb));  // a closed handle is refused, never reused
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // A regular file is refused as not found, even when it is given as a path.
  EXPECT_EQ(CreateFile(u"/etc/hostname", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateFile(u"COM33", GENERIC_READ, 1, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// With an interval of MAXDWORD and zero totals, a read returns at once with whatever is buffered.
// Nothing is buffered here, so n is 0.
TEST(CommLayer, ReadTimeoutsFollowTheirRules) {
  test_support::TPseudoTerminal pty;
  HANDLE h = CreateFile(Utf8ToString(pty.SlavePath()), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                        nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  DWORD n = 99;
  COMMTIMEOUTS immediate{MAXDWORD, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(h, &immediate));
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(n, 0u);

  // A constant total of 100 ms makes the read return when time runs out, with the 3 bytes that
  // came, although 16 were asked for.
  COMMTIMEOUTS total{0, 0, 100, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(h, &total));
  ASSERT_TRUE(pty.Write("abc"));
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));  // time-out: what came so far
  EXPECT_EQ(std::string(buffer, n), "abc");

  OVERLAPPED ov;
  // An overlapped read reports ERROR_IO_PENDING. A non-waiting query then reports
  // ERROR_IO_INCOMPLETE until 4 bytes arrive, which the 2000 ms wait collects.
  EXPECT_FALSE(ReadFile(h, buffer, 4, &n, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  ASSERT_TRUE(pty.Write("wxyz"));
  EXPECT_TRUE(GetOverlappedResultEx(h, &ov, &n, 2000, FALSE));
  EXPECT_EQ(std::string(buffer, n), "wxyz");
  n = 0;
  EXPECT_TRUE(GetOverlappedResult(h, &ov, &n, FALSE));  // collected: the OVERLAPPED keeps the outcome
  EXPECT_EQ(n, 4u);

  // All-zero timeouts make the read wait without end, so the 50 ms wait times out. PURGE_RXABORT
  // cancels the read, and the waiting query then reports it as aborted.
  COMMTIMEOUTS none{};
  ASSERT_TRUE(SetCommTimeouts(h, &none));
  EXPECT_FALSE(ReadFile(h, buffer, 4, &n, &ov));
  EXPECT_FALSE(GetOverlappedResultEx(h, &ov, &n, 50, FALSE));
  EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);
  EXPECT_TRUE(PurgeComm(h, PURGE_RXABORT));
  EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

  // Starting at 1 shows that the call overwrites the status with 0. The unknown escape code 77 and
  // purge flag 0x10 are refused.
  DWORD modem = 1;
  EXPECT_TRUE(GetCommModemStatus(h, &modem));
  EXPECT_EQ(modem, 0u);
  EXPECT_TRUE(EscapeCommFunction(h, SETDTR));
  EXPECT_TRUE(EscapeCommFunction(h, CLRRTS));
  EXPECT_FALSE(EscapeCommFunction(h, 77));
  EXPECT_FALSE(PurgeComm(h, 0x10));
  EXPECT_FALSE(WaitCommEvent(h, &modem, nullptr));  // no mask set
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(CloseHandle(h));
}

}  // namespace


namespace {

// What a user outside the port's group is told: asked in a child process that
// runs as such a user (this test runs as root, who may open everything).
std::string AdviceAsUnprivilegedUser(const std::string& device) {
  // The child sets group and user id 65534. setgid must come first, because after setuid the
  // process may no longer change its group. The child writes its result into the pipe and leaves
  // with _exit, so test-framework cleanup does not run in the child.
  int fds[2];
  // A marker string is returned on failure, which makes the later substring checks fail.
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string out = "could not drop privileges";
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) out = StringToUtf8(SerialPortAccessAdvice(Utf8ToString(device)));
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent closed its write end, so read reaches end-of-file once the child exits. The child
  // is then reaped with waitpid.
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got;
}

// Mode 0660 limits access to the owner and the owning group, whose name is read with getgrgid. A
// user who can open the port gets empty advice, and so does a port that does not exist.
TEST(SerialPortAccess, DeniedUserIsToldTheGroupThatOwnsThePort) {
  test_support::TPseudoTerminal pty;
  struct stat st {};
  ASSERT_EQ(::stat(pty.SlavePath().c_str(), &st), 0);
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);
  const group* g = ::getgrgid(st.st_gid);
  ASSERT_NE(g, nullptr);
  const std::string name = g->gr_name;
  // The user may open it: nothing to advise (a refusal then means busy).
  EXPECT_EQ(SerialPortAccessAdvice(Utf8ToString(pty.SlavePath())), u"");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to ask as another user";
  const std::string advice = AdviceAsUnprivilegedUser(pty.SlavePath());
  EXPECT_NE(advice.find("belongs to the group \"" + name + "\""), std::string::npos) << advice;
  EXPECT_NE(advice.find("sudo usermod -aG " + name + " $USER"), std::string::npos) << advice;
  EXPECT_EQ(SerialPortAccessAdvice(u"/dev/no-such-port"), u"");
}

}  // namespace
