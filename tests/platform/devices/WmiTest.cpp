/*
 * Checks a WMI query emulation. WmiExecQuery parses SELECT and ASSOCIATORS OF queries, evaluates
 * them against the objects a source function returns, and appends each match's text to the output
 * list. WmiTest installs a canned list with SetWmiObjectSource and clears it afterward; its tests
 * cover text formatting, WHERE logic, LIKE patterns, malformed queries, association walks and
 * escape helpers. The DeviceTree tests build a fake sysfs tree, mounts file and udev link tree in
 * the temp directory, redirect the roots and port namer to them, and check the objects built,
 * volume ids, interface names, sanitizing and drive letters. Each one restores the real roots at
 * its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/devices/DeviceTree.h"
#include "platform/devices/Wmi.h"
#include "tests/support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// Builds one object from a class name, (name, value) properties and links. Each link is an
// association class, a target class and the target's DeviceID.
TWmiObject Obj(const String& cls, std::vector<TWmiProperty> props, std::vector<TWmiLink> links = {}) {
  return TWmiObject{cls, std::move(props), std::move(links)};
}

// Two PnP entities, only one with a Manufacturer, and a drive, partition and logical disk chained
// by DeviceID through their links.
std::vector<TWmiObject> Canned() {
  return {
      Obj(u"Win32_PnPEntity", {{u"Caption", u"USB Serial Port (COM3)"},
                               {u"DeviceID", u"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"},
                               {u"Manufacturer", u"FTDI"},
                               {u"PNPDeviceID", u"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"}}),
      Obj(u"Win32_PnPEntity", {{u"Caption", u"VORira USB \"ISP\""}, {u"DeviceID", u"USB\\VID_16C0&PID_05DC\\x"}}),
      Obj(u"Win32_DiskDrive",
          {{u"Caption", u"Stick USB Device"},
           {u"DeviceID", u"\\\\.\\PHYSICALDRIVE1"},
           {u"MediaType", u"Removable Media"},
           {u"PNPDeviceID", u"USBSTOR\\DISK&VEN_X\\SER123&0"}},
          {{u"Win32_DiskDriveToDiskPartition", u"Win32_DiskPartition", u"Disk #1, Partition #0"}}),
      Obj(u"Win32_DiskPartition", {{u"DeviceID", u"Disk #1, Partition #0"}},
          {{u"Win32_LogicalDiskToPartition", u"Win32_LogicalDisk", u"E:"}}),
      Obj(u"Win32_LogicalDisk", {{u"DeviceID", u"E:"}, {u"FileSystem", u"VFAT"}, {u"FreeSpace", u"1000"}}),
  };
}

class WmiTest : public ::testing::Test {
 protected:
  void SetUp() override { SetWmiObjectSource(Canned); }
  void TearDown() override { SetWmiObjectSource(nullptr); }
  // Checks that the query's result equals expectOk and returns only the entries it appended.
  std::vector<String> Run(StringView q, bool expectOk = true) {
    std::vector<String> out;
    EXPECT_EQ(WmiExecQuery(q, out), expectOk) << StringToUtf8(String(q));
    return out;
  }
};

// Only the selected properties appear, in the order selected. Backslashes are doubled and quotes
// escaped. Keywords ignore letter case and extra spaces, and LIKE matching also ignores letter
// case, as "%VORIRA%" shows.
TEST_F(WmiTest, ObjectTextEscapesAndShowsSelectedPropertiesOnly) {
  auto r = Run(u"SELECT Caption,DeviceID  from Win32_PnPEntity WHERE Caption Like \"%(COM%\" ");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0],
            u"\ninstance of Win32_PnPEntity\n{\n\tCaption = \"USB Serial Port (COM3)\";\n"
            u"\tDeviceID = \"FTDIBUS\\\\VID_0403+PID_6001+A50285BIA\\\\0000\";\n};\n");
  auto all = Run(u"SELECT *  FROM Win32_PnPEntity WHERE Caption Like \"%VORIRA%\"");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].find(u"Caption = \"VORira USB \\\"ISP\\\"\";"), String::npos);
}

// % matches any run and _ matches one character, so the space in "USB Serial" matches. [set] and
// [^set] match one character, and [%] matches a literal %, which no caption has. "%" alone counts
// 2 because both entities have a Caption.
TEST_F(WmiTest, WhereConditionsAndLikePatterns) {
  struct Case {
    const char16_t* Where;
    size_t Count;
  } cases[] = {
      {u"Caption Like \"%(COM3%\"  or PNPDeviceID Like \"%nothing%\"", 1},
      {u"Caption Like \"%(com3%\"", 1},  // letter case ignored
      {u"Caption Like \"USB_Serial%\"", 1},
      {u"Caption Like \"%([C]OM[0-9])\"", 1},
      {u"Caption Like \"%([^C]OM%\"", 0},
      {u"PNPDeviceID Like \"%A50285BIA%\" and NOT Caption = \"x\"", 1},
      {u"(Caption = \"x\" or Caption <> \"x\") and Manufacturer = \"FTDI\"", 1},
      {u"Manufacturer != \"FTDI\"", 0},  // a missing value matches nothing
      {u"Caption Like \"%\"", 2},
      {u"Caption Like \"%[%]%\"", 0},
  };
  for (const auto& c : cases) {
    auto r = Run(String(u"SELECT Caption FROM Win32_PnPEntity WHERE ") + c.Where);
    EXPECT_EQ(r.size(), c.Count) << StringToUtf8(c.Where);
  }
}

// The malformed inputs are an empty query, a misspelt keyword, an unknown class or property, an
// unterminated string, an unbalanced parenthesis, an unclosed bracket and a missing closing brace.
// The output is pre-filled with one entry, so any failure that appends something is caught.
TEST_F(WmiTest, BadQueriesLeaveTheListUnchanged) {
  const char16_t* bad[] = {
      u"",
      u"SELEC Caption FROM Win32_PnPEntity",
      u"SELECT Caption FROM Win32_Nothing",
      u"SELECT Colour FROM Win32_PnPEntity",
      u"SELECT Caption FROM Win32_PnPEntity WHERE Caption Like \"%unterminated",
      u"SELECT Caption FROM Win32_PnPEntity WHERE (Caption = \"a\"",
      u"SELECT Caption FROM Win32_PnPEntity WHERE Caption Like \"[abc\"",
      u"ASSOCIATORS OF {Win32_DiskDrive.DeviceID=\"x\" WHERE AssocClass = Win32_DiskDriveToDiskPartition",
  };
  for (auto q : bad) {
    std::vector<String> out{u"kept"};
    EXPECT_FALSE(WmiExecQuery(q, out)) << StringToUtf8(q);
    EXPECT_EQ(out.size(), 1u);
  }
  // Hostile nesting is refused, not recursed without end.
  String deep = u"SELECT Caption FROM Win32_PnPEntity WHERE " + String(5000, u'(') + u"Caption = \"a\"" +
                String(5000, u')');
  std::vector<String> out;
  EXPECT_FALSE(WmiExecQuery(deep, out));
  // Nothing matching is a success with nothing added.
  EXPECT_TRUE(Run(u"SELECT Caption FROM Win32_PnPEntity WHERE Caption = \"none\"").empty());
}

// The parser undoubles the backslashes in the literal, giving the drive's DeviceID. The walk
// follows only links of the named association class, so asking a partition for
// DiskDriveToDiskPartition yields nothing.
TEST_F(WmiTest, AssociatorsWalkFromDriveToVolume) {
  // The drive's id as the object text shows it (doubled backslashes) is a valid literal.
  auto parts = Run(
      u"ASSOCIATORS OF {Win32_DiskDrive.DeviceID=\"\\\\\\\\.\\\\PHYSICALDRIVE1\"} WHERE AssocClass = "
      u"Win32_DiskDriveToDiskPartition ");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NE(parts[0].find(u"DeviceID = \"Disk #1, Partition #0\";"), String::npos);
  auto vols = Run(
      u"ASSOCIATORS OF {Win32_DiskPartition.DeviceID=\"Disk #1, Partition #0\"} WHERE AssocClass = "
      u"Win32_LogicalDiskToPartition ");
  ASSERT_EQ(vols.size(), 1u);
  EXPECT_NE(vols[0].find(u"DeviceID = \"E:\";"), String::npos);
  EXPECT_TRUE(Run(u"ASSOCIATORS OF {Win32_DiskPartition.DeviceID=\"Disk #1, Partition #0\"} WHERE AssocClass = "
                  u"Win32_DiskDriveToDiskPartition")
                  .empty());
}

// The second object would match if the escaped characters in the pattern kept their wildcard
// meaning. The escapes make only the first one match.
TEST_F(WmiTest, EscapedDeviceTextsStayLiterals) {
  // A device text with quotes, backslashes and wildcards matches only itself.
  String hostile = u"a\"%_[x\\";
  SetWmiObjectSource([&] { return std::vector<TWmiObject>{Obj(u"Win32_PnPEntity", {{u"PNPDeviceID", hostile}}),
                                                          Obj(u"Win32_PnPEntity", {{u"PNPDeviceID", u"a\"zzzx\\"}})}; });
  auto r = Run(u"SELECT PNPDeviceID FROM Win32_PnPEntity WHERE PNPDeviceID Like \"%" + WqlLikeEscape(hostile) + u"%\"");
  EXPECT_EQ(r.size(), 1u);
  r = Run(u"SELECT PNPDeviceID FROM Win32_PnPEntity WHERE PNPDeviceID = \"" + WqlEscape(hostile) + u"\"");
  EXPECT_EQ(r.size(), 1u);
}

using test_support::WriteLineFile;

// Builds a USB serial adapter at 1-1 with ids, strings, a tty child and a driver link, and a USB
// stick at 1-2 with a SCSI node, a removable disk sdb and partition sdb1. Both are linked from
// bus/usb/devices, and the adapter's tty is also linked from class/tty.
TEST(DeviceTreeTest, SysfsTreeGivesPortsDevicesAndVolumes) {
  fs::path root = fs::temp_directory_path() / ("ryx-sysfs-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::path usb = root / "devices/pci0000:00/usb1/1-1";
  WriteLineFile(usb / "idVendor", "0403");
  WriteLineFile(usb / "idProduct", "6001");
  WriteLineFile(usb / "serial", "A502#85&B\x01I");
  WriteLineFile(usb / "manufacturer", "FTDI");
  WriteLineFile(usb / "product", "FT232R USB UART");
  fs::create_directories(usb / "1-1:1.0/ttyUSB0/tty/ttyUSB0");
  fs::create_directories(root / "bus/usb/drivers/ftdi_sio");
  fs::create_directory_symlink(root / "bus/usb/drivers/ftdi_sio", usb / "1-1:1.0/driver");
  fs::create_directories(root / "bus/usb/devices");
  fs::create_directory_symlink(usb, root / "bus/usb/devices/1-1");
  fs::create_directories(root / "class/tty");
  fs::create_directory_symlink(usb / "1-1:1.0/ttyUSB0/tty/ttyUSB0", root / "class/tty/ttyUSB0");
  // The tty's device link points back at its ttyUSB0 directory under the interface, so the tree
  // can be walked from class/tty up to the USB device.
  fs::create_directory_symlink(usb / "1-1:1.0/ttyUSB0", usb / "1-1:1.0/ttyUSB0/tty/ttyUSB0/device");
  // A USB stick with one mounted partition.
  fs::path stick = root / "devices/pci0000:00/usb1/1-2";
  WriteLineFile(stick / "idVendor", "abcd");
  WriteLineFile(stick / "idProduct", "1234");
  WriteLineFile(stick / "serial", "SER123");
  fs::path scsi = stick / "1-2:1.0/host0/target0:0:0/0:0:0:0";
  WriteLineFile(scsi / "vendor", "Acme");
  WriteLineFile(scsi / "model", "Stick");
  WriteLineFile(scsi / "rev", "1.0");
  fs::path disk = scsi / "block/sdb";
  WriteLineFile(disk / "removable", "1");
  WriteLineFile(disk / "size", "2048");
  // The disk's device link leads to the SCSI node. Its vendor, model and rev form the caption and
  // the USBSTOR id checked below.
  fs::create_directory_symlink(scsi, disk / "device");
  WriteLineFile(disk / "sdb1/partition", "1");
  WriteLineFile(disk / "sdb1/size", "1024");
  fs::create_directories(root / "block");
  fs::create_directory_symlink(disk, root / "block/sdb");
  fs::create_directory_symlink(stick, root / "bus/usb/devices/1-2");
  // A mounts-format line: device, mount point, type, options. The vfat type is shown as FileSystem
  // VFAT.
  WriteLineFile(root / "mounts", "/dev/sdb1 " + root.string() + " vfat rw 0 0");
  // udev's links to the partition by its label and its file system's identifier.
  fs::create_directories(root / "dev/disk/by-label");
  fs::create_directories(root / "dev/disk/by-uuid");
  // The udev escape \x20 becomes a space in VolumeName. The dash is dropped from the uuid link
  // name and the digits are upper-cased, giving the serial 1A2B3C4D.
  fs::create_symlink("../../sdb1", root / "dev/disk/by-label/MY\\x20STICK");
  fs::create_symlink("../../sdb1", root / "dev/disk/by-uuid/1a2b-3c4d");

  // The third root is the /dev where the udev links are looked up.
  SetDeviceTreeRoots(root.string(), (root / "mounts").string(), (root / "dev").string());
  // Only /dev/ttyUSB0 gets a name, and that name appears in the entity's caption.
  SetPortNamer([](const std::string& dev) { return dev == "/dev/ttyUSB0" ? String(u"COM7") : String(); });
  std::vector<String> out;
  EXPECT_TRUE(WmiExecQuery(u"SELECT Caption,DeviceID,Manufacturer FROM Win32_PnPEntity WHERE Caption Like \"%(COM%\" ", out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find(u"Caption = \"USB Serial Port (COM7)\";"), String::npos);
  // Separators and control bytes of the serial never reach the identifier.
  EXPECT_NE(out[0].find(u"DeviceID = \"FTDIBUS\\\\VID_0403+PID_6001+A502_85_B_IA\\\\0000\";"), String::npos);
  EXPECT_NE(out[0].find(u"Manufacturer = \"FTDI\";"), String::npos);

  out.clear();
  EXPECT_TRUE(WmiExecQuery(u"select Caption,PNPDeviceID,DeviceID  from Win32_diskdrive where (MediaType Like "
                           u"\"Removable Media%\" or MediaType Like \"External hard disk%\") ",
                           out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find(u"Caption = \"Acme Stick USB Device\";"), String::npos);
  EXPECT_NE(out[0].find(u"PNPDeviceID = \"USBSTOR\\\\DISK&VEN_Acme&PROD_Stick&REV_1.0\\\\SER123&0\";"), String::npos);
  out.clear();
  // The only disk in this tree is numbered Disk #0. Its letter comes from DriveLetterFor, which
  // returns the same letter for the same block, so the test can compute it.
  EXPECT_TRUE(WmiExecQuery(u"ASSOCIATORS OF {Win32_DiskPartition.DeviceID=\"Disk #0, Partition #0\"} WHERE "
                           u"AssocClass = Win32_LogicalDiskToPartition ",
                           out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find(u"DeviceID = \"" + String(1, DriveLetterFor("sdb1")) + u":\";"), String::npos);
  EXPECT_NE(out[0].find(u"FileSystem = \"VFAT\";"), String::npos);
  EXPECT_NE(out[0].find(u"FreeSpace = \""), String::npos);
  EXPECT_NE(out[0].find(u"VolumeName = \"MY STICK\";"), String::npos);
  EXPECT_NE(out[0].find(u"VolumeSerialNumber = \"1A2B3C4D\";"), String::npos);

  // Releasing the letter and restoring the roots keep later tests from seeing this test's state.
  SetPortNamer(nullptr);
  SetDeviceTreeRoots("/sys", "/proc/self/mounts");
  ReleaseDriveLetter("sdb1");
  fs::remove_all(root);
}

// Labels and identifiers as udev names its links, and what the volume
// queries show of them.
TEST(DeviceTreeTest, VolumeNamesAndSerialsComeFromUdevsLinks) {
  // Only the /dev root is redirected; sysfs and mounts stay the real ones.
  fs::path dev = fs::temp_directory_path() / ("ryx-dev-" + std::to_string(::getpid()));
  fs::remove_all(dev);
  fs::create_directories(dev / "disk/by-label");
  fs::create_directories(dev / "disk/by-uuid");
  SetDeviceTreeRoots("/sys", "/proc/self/mounts", dev.string());
  struct Case {
    const char* block;
    std::string label, uuid;  // link names; empty: no link
    String name, serial;
  };
  // Worked cutting examples: 31 L plus a two-unit character is 33 units, over 32, so the character
  // is dropped. 30 L plus it is exactly 32 units, so it is kept. \x5c decodes to a backslash, and
  // the "x20" after it stays literal. The one-digit \x4 is kept as it is.
  const Case cases[] = {
      {"sdb1", "BACKUP", "1a2b-3c4d", u"BACKUP", u"1A2B3C4D"},                     // FAT
      {"sdc1", "Daten\\x20und\\x20Fotos", "0123456789ABCDEF", u"Daten und Fotos", u"89ABCDEF"},  // NTFS: low 32 bits
      {"sdd1", "caf\xC3\xA9", "5d7e2a10-77c4-4b5e-9a2f-0c1d2e3f4a5b", u"caf\u00E9",
       u"5d7e2a10-77c4-4b5e-9a2f-0c1d2e3f4a5b"},                                    // another file system
      {"sde1", "a\\x22b\\x01c", "", u"a_b_c", u""},                              // quote and control byte
      {"sdf1", std::string(40, 'L'), "", String(32, u'L'), u""},                  // cut to 32
      {"sdg1", "", "", u"", u""},                                                 // no links at all
      // A character beyond the basic plane (two units) is cut whole or kept whole.
      {"sdh1", std::string(31, 'L') + "\xF0\x9F\x93\x80", "", String(31, u'L'), u""},
      {"sdi1", std::string(30, 'L') + "\xF0\x9F\x93\x80", "", String(30, u'L') + u"\U0001F4C0", u""},
      // udev escapes a backslash too; an escape cut short is no escape.
      {"sdj1", "a\\x5cx20b\\x4", "", u"a\\x20b\\x4", u""},
  };
  for (const Case& c : cases) {
    // The links are relative, like udev's. VolumeIdsOf matches them by the block name they point
    // to.
    if (!c.label.empty()) fs::create_symlink(std::string("../../") + c.block, dev / "disk/by-label" / c.label);
    if (!c.uuid.empty()) fs::create_symlink(std::string("../../") + c.block, dev / "disk/by-uuid" / c.uuid);
  }
  // A link to another device does not count.
  fs::create_symlink("../../sdz9", dev / "disk/by-label/OTHER");
  // A block with no links gets an empty name and an empty serial.
  for (const Case& c : cases) {
    const TVolumeIds ids = VolumeIdsOf(c.block);
    EXPECT_EQ(ids.Name, c.name) << c.block;
    EXPECT_EQ(ids.Serial, c.serial) << c.block;
  }
  SetDeviceTreeRoots("/sys", "/proc/self/mounts");
  fs::remove_all(dev);
}

// The serial is used as the instance part of the name, and the bus path replaces it when the
// serial is empty. Ids are written as four upper-case hex digits.
TEST(DeviceTreeTest, InterfaceNamesAndDriveLetters) {
  EXPECT_EQ(UsbInterfaceName(0x16C0, 0x05DC, "www.example.org", "1-1"),
            u"\\\\?\\USB#VID_16C0&PID_05DC#www.example.org#{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
  EXPECT_EQ(UsbInterfaceName(0x0403, 0x6001, "", "1-1.2"),
            u"\\\\?\\USB#VID_0403&PID_6001#1-1.2#{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
  // Text is cut to 126 units. #, &, \, comma and each non-ASCII byte become underscores, so the
  // two-byte é gives two.
  EXPECT_EQ(SanitizeDeviceText(std::string(300, 'x')).size(), 126u);
  EXPECT_EQ(SanitizeDeviceText("a#b&c\\d,e\xC3\xA9"), u"a_b_c_d_e__");

  // Letters differ per block and are stable across calls, and a freed letter is handed out first.
  // All three are released at the end so later tests start with them free.
  Char d = DriveLetterFor("sdx1");
  Char e = DriveLetterFor("sdy1");
  EXPECT_NE(d, e);
  EXPECT_EQ(DriveLetterFor("sdx1"), d);
  ReleaseDriveLetter("sdx1");
  EXPECT_EQ(DriveLetterFor("sdz1"), d);  // the freed letter is reused first
  ReleaseDriveLetter("sdy1");
  ReleaseDriveLetter("sdz1");
}

}  // namespace
