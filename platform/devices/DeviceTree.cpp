/*
 * Reads the Linux device tree (sysfs, the udev links under the device folder, and the mount table)
 * and presents USB devices, serial ports and USB or removable disks as Windows management objects.
 * WmiDeviceObjects runs three scans in a fixed order. Each scan lists one sysfs folder, sorts the
 * entries so that output is repeatable, and appends objects to one vector. The three roots, the
 * port namer and the drive-letter table are shared state guarded by gTreeLock. Accessors copy them
 * under the lock, so the scans run without holding it. A letter that DriveLetterFor hands out
 * stays with its block device across scans until ReleaseDriveLetter frees it.
 */
#include "platform/devices/DeviceTree.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/comm/SerialPorts.h"
#include "platform/devices/Wmi.h"
#include "platform/rtl/StrUtils.h"

namespace fs = std::filesystem;

namespace {

std::mutex gTreeLock;
std::string gSys = "/sys";
std::string gMounts = "/proc/self/mounts";
std::string gDev = "/dev";
TPortNamer gNamer;
// Index 0 stands for 'A'. The functions here only use indexes 3 to 25, so A to C are never handed
// out.
std::array<std::string, 26> gLetters;  // block device name per letter, "" when free

// Answers only the first line, with trailing newlines, carriage returns and spaces removed. A
// missing file and an empty one both give "".
std::string ReadAttr(const fs::path& dir, const char* name) {
  std::ifstream f(dir / name);
  std::string s;
  if (!f || !std::getline(f, s)) return {};
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

bool ParseHex16(const std::string& s, Word& out) {
  const Int64 v = HexNumberValue(std::string_view(s), 4);
  // A negative answer from HexNumberValue is taken as failure, such as an empty or non-hex
  // attribute.
  if (v < 0) return false;
  out = Word(v);
  return true;
}

// Four upper-case digits, most significant first: for 0x16C0 the shifts 12, 8, 4 and 0 pick 1, 6,
// C and 0, giving "16C0".
String Hex4(Word v) {
  static const char* digits = "0123456789ABCDEF";
  String s;
  for (int shift = 12; shift >= 0; shift -= 4) s += Char(digits[(v >> shift) & 0xF]);
  return s;
}

String Ascii(const std::string& s) { return SanitizeDeviceText(s, 126); }

struct TMount {
  std::string Dir, Type;
};

// Takes the first mount-table line whose source is exactly "/dev/<devName>". A device not mounted
// under that literal path is not found, and an empty Dir tells the caller that there is no mount.
TMount MountOf(const std::string& devName) {
  std::ifstream f(MountsFile());
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string dev, dir, type;
    if (!(in >> dev >> dir >> type)) continue;
    if (dev == "/dev/" + devName) return {dir, type};
  }
  return {};
}

// The name of the link in <dev>/disk/<Folder> that points at the block
// device, as udev wrote it; empty when there is none. The folder is the
// system's, but its size is bounded all the same.
std::string DiskLinkTo(const char* Folder, const std::string& BlockName) {
  constexpr int kMaxLinks = 4096;
  std::error_code ec;
  fs::directory_iterator it(fs::path(DevRoot()) / "disk" / Folder, ec);
  int seen = 0;
  // Any iteration error ends the scan. Every entry counts toward kMaxLinks, not only symlinks.
  for (; !ec && it != fs::directory_iterator() && seen < kMaxLinks; it.increment(ec), ++seen) {
    if (!it->is_symlink(ec)) continue;
    const fs::path target = fs::read_symlink(it->path(), ec);
    // Only the last component of the target is compared, so a relative target such as "../../sdb1"
    // matches BlockName "sdb1".
    if (!ec && target.filename() == BlockName) return it->path().filename().string();
  }
  return {};
}

// udev writes bytes unsafe in a file name as "\xHH".
std::string UnescapeUdevName(const std::string& Name) {
  std::string out;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    // The check i + 3 < size makes sure both hex digits exist. If they are not hex, the backslash
    // is copied as it stands. The i += 3, plus the loop's step, consumes four characters, so
    // "My\x20Disk" becomes "My Disk".
    if (Name[i] == '\\' && i + 3 < Name.size() && Name[i + 1] == 'x') {
      const Int64 v = HexNumberValue(std::string_view(Name).substr(i + 2, 2), 2);
      if (v >= 0) {
        out += char(v);
        i += 3;
        continue;
      }
    }
    out += Name[i];
  }
  return out;
}

bool IsHexText(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

TVolumeIds VolumeIdsOf(const std::string& BlockName) {
  TVolumeIds ids;
  // A label is at most 32 characters on the drives' own system.
  const String label = Utf8ToString(UnescapeUdevName(DiskLinkTo("by-label", BlockName)));
  for (std::size_t i = 0; i < label.size(); ++i) {
    const Char c = label[i];
    // A character beyond the basic plane is two units and goes whole or not at all.
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < label.size() && label[i + 1] >= 0xDC00 && label[i + 1] < 0xE000;
    // The limit counts UTF-16 units. A pair that would make 33 units ends the label at 31.
    if (ids.Name.size() + (pair ? 2 : 1) > 32) break;
    if (pair) {
      ids.Name += label.substr(i, 2);
      ++i;
      continue;
    }
    const bool lone = c >= 0xD800 && c < 0xE000;
    ids.Name += c < 0x20 || c == 0x7F || c == u'"' || lone ? u'_' : c;
  }
  const std::string uuid = DiskLinkTo("by-uuid", BlockName);
  std::string digits;
  for (char c : uuid)
    if (c != '-') digits += char(std::toupper(static_cast<unsigned char>(c)));
  // "1a2b-3c4d" gives "1A2B3C4D". Sixteen digits "0123456789ABCDEF" keep the last eight,
  // "89ABCDEF". Anything else, such as a 36-character UUID or an empty link name, goes through
  // SanitizeDeviceText as it stands, so "" gives "".
  if (IsHexText(digits) && digits.size() == 8) ids.Serial = Utf8ToString(digits);
  else if (IsHexText(digits) && digits.size() == 16) ids.Serial = Utf8ToString(digits.substr(8));
  else ids.Serial = SanitizeDeviceText(uuid, 64);
  return ids;
}

namespace {

void AddProp(TWmiObject& o, const String& name, const String& value) { o.Properties.push_back({name, value}); }

// One Win32_PnPEntity for each entry that ReadUsbDevice accepts. Entries it rejects are skipped
// silently.
void AddUsbEntities(std::vector<TWmiObject>& out) {
  std::error_code ec;
  fs::path dir = fs::path(SysRoot()) / "bus/usb/devices";
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  for (const auto& p : entries) {
    TUsbDeviceInfo info;
    if (!ReadUsbDevice(p.string(), info)) continue;
    TWmiObject o;
    o.Class = u"Win32_PnPEntity";
    // The instance part is the serial, or the bus path when there is none. Vendor 0403, product
    // 6001 and serial "A1" give "USB\VID_0403&PID_6001\A1".
    String id = u"USB\\VID_" + Hex4(info.Vendor) + u"&PID_" + Hex4(info.Product) + u"\\" +
                (info.Serial.empty() ? Ascii(info.BusPath) : Ascii(info.Serial));
    String caption = info.ProductName.empty() ? String(u"USB Composite Device") : Ascii(info.ProductName);
    AddProp(o, u"Caption", caption);
    AddProp(o, u"Description", caption);
    AddProp(o, u"DeviceID", id);
    if (!info.Manufacturer.empty()) AddProp(o, u"Manufacturer", Ascii(info.Manufacturer));
    AddProp(o, u"Name", caption);
    AddProp(o, u"PNPDeviceID", id);
    AddProp(o, u"Status", u"OK");
    out.push_back(std::move(o));
  }
}

// Every tty entry is offered to the port namer. Only entries that get a port name become objects,
// so with no namer set this scan adds nothing.
void AddSerialPorts(std::vector<TWmiObject>& out) {
  std::error_code ec;
  fs::path dir = fs::path(SysRoot()) / "class/tty";
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  const TSerialPortSnapshot ports;  // one scan for all the entries
  for (const auto& p : entries) {
    std::string name = p.filename().string();
    String port = PortNameFor("/dev/" + name);
    if (port.empty()) continue;
    TUsbDeviceInfo usb;
    bool isUsb = UsbAncestor((p / "device").string(), usb);
    TWmiObject o;
    o.Class = u"Win32_PnPEntity";
    String caption, id;
    String serial = usb.Serial.empty() ? Ascii(usb.BusPath) : Ascii(usb.Serial);
    if (!isUsb) {
      caption = u"Communications Port (" + port + u")";
      id = u"ACPI\\PNP0501\\" + Ascii(name);
    } else if (usb.Driver == "ftdi_sio") {
      // The vendor driver's naming: "+"-separated, the serial with the port's letter appended.
      caption = u"USB Serial Port (" + port + u")";
      // A serial "A1" gives "FTDIBUS\VID_0403+PID_6001+A1A\0000".
      id = u"FTDIBUS\\VID_" + Hex4(usb.Vendor) + u"+PID_" + Hex4(usb.Product) + u"+" + serial + u"A\\0000";
    } else {
      caption = u"USB Serial Device (" + port + u")";
      id = u"USB\\VID_" + Hex4(usb.Vendor) + u"&PID_" + Hex4(usb.Product) + u"\\" + serial;
    }
    AddProp(o, u"Caption", caption);
    AddProp(o, u"Description", caption);
    AddProp(o, u"DeviceID", id);
    AddProp(o, u"Manufacturer", isUsb && !usb.Manufacturer.empty() ? Ascii(usb.Manufacturer) : String(u"(Standard port types)"));
    AddProp(o, u"Name", caption);
    AddProp(o, u"PNPDeviceID", id);
    AddProp(o, u"Status", u"OK");
    out.push_back(std::move(o));
  }
}

void AddDisks(std::vector<TWmiObject>& out) {
  std::error_code ec;
  fs::path dir = fs::path(SysRoot()) / "block";
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  // The index counts every sd* and mmcblk* entry in sorted order, including fixed disks that are
  // skipped below. With sda fixed and sdb on USB, sdb is PHYSICALDRIVE1.
  int index = -1;
  for (const auto& p : entries) {
    std::string name = p.filename().string();
    if (name.rfind("sd", 0) != 0 && name.rfind("mmcblk", 0) != 0) continue;
    ++index;
    TUsbDeviceInfo usb;
    bool isUsb = UsbAncestor((p / "device").string(), usb);
    bool removable = ReadAttr(p, "removable") == "1";
    if (!isUsb && !removable) continue;
    std::string vendor = ReadAttr(p / "device", "vendor"), model = ReadAttr(p / "device", "model"),
                rev = ReadAttr(p / "device", "rev");
    String drivePath = u"\\\\.\\PHYSICALDRIVE" + IntToStr(index);
    TWmiObject d;
    d.Class = u"Win32_DiskDrive";
    String caption = Trim(Ascii(vendor + " " + model));
    if (isUsb) caption += u" USB Device";
    std::string serial = usb.Serial.empty() ? usb.BusPath : usb.Serial;
    String pnp = String(isUsb ? u"USBSTOR" : u"SCSI") + u"\\DISK&VEN_" + Ascii(vendor) + u"&PROD_" + Ascii(model) +
                 u"&REV_" + Ascii(rev) + u"\\" + Ascii(serial) + u"&0";
    // sysfs gives the size in 512-byte units. A missing or non-numeric attribute gives 0.
    unsigned long long sectors = std::strtoull(ReadAttr(p, "size").c_str(), nullptr, 10);
    AddProp(d, u"Caption", caption);
    AddProp(d, u"DeviceID", drivePath);
    AddProp(d, u"Index", IntToStr(index));
    AddProp(d, u"InterfaceType", isUsb ? u"USB" : u"SCSI");
    AddProp(d, u"MediaType", removable ? u"Removable Media" : u"External hard disk media");
    AddProp(d, u"Model", caption);
    AddProp(d, u"PNPDeviceID", pnp);
    AddProp(d, u"SerialNumber", Ascii(serial));
    AddProp(d, u"Size", IntToStr(Int64(sectors * 512)));

    std::vector<fs::path> parts;
    // Partitions are child folders that carry a "partition" attribute. "Partition #" numbers them
    // from 0 in sorted name order, not by the kernel's partition number.
    for (const auto& e : fs::directory_iterator(p, ec))
      if (fs::exists(e.path() / "partition")) parts.push_back(e.path());
    std::sort(parts.begin(), parts.end());
    int pi = 0;
    for (const auto& part : parts) {
      std::string pname = part.filename().string();
      String partId = u"Disk #" + IntToStr(index) + u", Partition #" + IntToStr(pi++);
      d.Links.push_back({u"Win32_DiskDriveToDiskPartition", u"Win32_DiskPartition", partId});
      TWmiObject po;
      po.Class = u"Win32_DiskPartition";
      unsigned long long psec = std::strtoull(ReadAttr(part, "size").c_str(), nullptr, 10);
      AddProp(po, u"Caption", partId);
      AddProp(po, u"DeviceID", partId);
      AddProp(po, u"DiskIndex", IntToStr(index));
      AddProp(po, u"Index", IntToStr(pi - 1));
      AddProp(po, u"Size", IntToStr(Int64(psec * 512)));
      // This call assigns a letter the first time a partition is seen, so a scan takes letters. A
      // result of 0 (D to Z all held) means no logical disk is made.
      Char letter = DriveLetterFor(pname);
      if (letter != 0) {
        String drive = String(1, letter) + u":";
        po.Links.push_back({u"Win32_LogicalDiskToPartition", u"Win32_LogicalDisk", drive});
        TWmiObject ld;
        ld.Class = u"Win32_LogicalDisk";
        TMount m = MountOf(pname);
        AddProp(ld, u"Caption", drive);
        AddProp(ld, u"DeviceID", drive);
        AddProp(ld, u"DriveType", u"2");
        Int64 size = Int64(psec * 512);
        // Without a mount, FileSystem and FreeSpace are left out, and Size stays the partition's
        // size.
        if (!m.Dir.empty()) {
          AddProp(ld, u"FileSystem", UpperCase(Ascii(m.Type)));
          struct statvfs st {};
          if (statvfs(m.Dir.c_str(), &st) == 0) {
            // f_bavail counts only the blocks an unprivileged user may take. The file system's own
            // total then replaces the partition size.
            AddProp(ld, u"FreeSpace", IntToStr(Int64(st.f_bavail) * Int64(st.f_frsize)));
            size = Int64(st.f_blocks) * Int64(st.f_frsize);
          }
        }
        AddProp(ld, u"Size", IntToStr(size));
        const TVolumeIds ids = VolumeIdsOf(pname);
        AddProp(ld, u"VolumeName", ids.Name);
        AddProp(ld, u"VolumeSerialNumber", ids.Serial);
        // Logical disks are pushed before their partition, and partitions before their disk, so
        // every object appears after the objects it links to.
        out.push_back(std::move(ld));
      }
      out.push_back(std::move(po));
    }
    out.push_back(std::move(d));
  }
}

}  // namespace

// Works byte by byte, so a two-byte UTF-8 character becomes "__". The cut comes before the trim,
// so "AB#1 " gives "AB_1".
String SanitizeDeviceText(const std::string& Raw, size_t MaxLen) {
  String s;
  for (unsigned char c : Raw) {
    if (s.size() >= MaxLen) break;
    bool ok = c >= 0x20 && c < 0x7F && c != '#' && c != '&' && c != '\\' && c != ',';
    s += ok ? Char(c) : u'_';
  }
  return Trim(s);
}

String UsbInterfaceName(Word Vendor, Word Product, const std::string& Serial, const std::string& BusPath) {
  String inst = SanitizeDeviceText(Serial);
  // The bus path is used whenever the sanitised serial is empty, which includes a serial of only
  // spaces or nothing.
  if (inst.empty()) inst = SanitizeDeviceText(BusPath);
  return u"\\\\?\\USB#VID_" + Hex4(Vendor) + u"&PID_" + Hex4(Product) + u"#" + inst +
         u"#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
}

// Info is written only on success and is left untouched on false. Both idVendor and idProduct must
// parse.
bool ReadUsbDevice(const std::string& SysPath, TUsbDeviceInfo& Info) {
  fs::path p(SysPath);
  TUsbDeviceInfo i;
  if (!ParseHex16(ReadAttr(p, "idVendor"), i.Vendor) || !ParseHex16(ReadAttr(p, "idProduct"), i.Product))
    return false;
  i.SysPath = SysPath;
  i.BusPath = p.filename().string();
  i.Serial = ReadAttr(p, "serial");
  i.Manufacturer = ReadAttr(p, "manufacturer");
  i.ProductName = ReadAttr(p, "product");
  // The serial driver sits on an interface below the device.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(p, ec)) {
    fs::path drv = e.path() / "driver";
    // Only interface folders (names with ':') that have a driver link are looked at. The first
    // match in unsorted listing order wins.
    if (e.path().filename().string().find(':') != std::string::npos && fs::exists(drv, ec)) {
      std::string name = fs::read_symlink(drv, ec).filename().string();
      if (!name.empty() && name != "usb" && name != "hub") {
        i.Driver = name;
        break;
      }
    }
  }
  Info = std::move(i);
  return true;
}

bool UsbAncestor(const std::string& SysPath, TUsbDeviceInfo& Info) {
  std::error_code ec;
  // Resolving symlinks turns a class link such as class/tty/ttyUSB0/device into its place in the
  // physical device hierarchy, so each parent_path step moves to the parent device.
  fs::path p = fs::weakly_canonical(SysPath, ec);
  if (ec) return false;
  fs::path root = fs::weakly_canonical(SysRoot(), ec);
  // The walk stops at a USB device, at the sysfs root, at the filesystem root, or after 64 levels,
  // whichever comes first.
  for (int depth = 0; depth < 64 && !p.empty() && p != p.root_path(); ++depth) {
    if (ReadUsbDevice(p.string(), Info)) return true;
    if (p == root) break;
    p = p.parent_path();
  }
  return false;
}

// The first pass returns a letter already held, so repeated calls agree. The second pass takes the
// lowest free letter: with D held by sdb1, asking for sdc1 gives E.
Char DriveLetterFor(const std::string& BlockName) {
  std::lock_guard<std::mutex> lock(gTreeLock);
  for (int i = 3; i < 26; ++i)
    if (gLetters[i] == BlockName) return Char(u'A' + i);
  for (int i = 3; i < 26; ++i)
    if (gLetters[i].empty()) {
      gLetters[i] = BlockName;
      return Char(u'A' + i);
    }
  return 0;
}

Char HeldDriveLetter(const std::string& BlockName) {
  std::lock_guard<std::mutex> lock(gTreeLock);
  for (int i = 3; i < 26; ++i)
    if (gLetters[i] == BlockName) return Char(u'A' + i);
  return 0;
}

void ReleaseDriveLetter(const std::string& BlockName) {
  std::lock_guard<std::mutex> lock(gTreeLock);
  // Clears every slot that holds the name. An unknown name changes nothing.
  for (auto& l : gLetters)
    if (l == BlockName) l.clear();
}

void SetPortNamer(TPortNamer Namer) {
  std::lock_guard<std::mutex> lock(gTreeLock);
  gNamer = std::move(Namer);
}

String PortNameFor(const std::string& DevFile) {
  TPortNamer namer;
  {
    std::lock_guard<std::mutex> lock(gTreeLock);
    // The namer is copied so that it runs outside the lock. It may then call functions that take
    // gTreeLock, and SetPortNamer may replace it meanwhile. An empty namer gives an empty port
    // name.
    namer = gNamer;
  }
  return namer ? namer(DevFile) : String();
}

void SetDeviceTreeRoots(const std::string& Sys, const std::string& Mounts, const std::string& Dev) {
  std::lock_guard<std::mutex> lock(gTreeLock);
  // Changing the roots leaves the drive-letter table as it is.
  gSys = Sys;
  gMounts = Mounts;
  gDev = Dev;
}

std::string DevRoot() {
  std::lock_guard<std::mutex> lock(gTreeLock);
  return gDev;
}

std::string SysRoot() {
  std::lock_guard<std::mutex> lock(gTreeLock);
  return gSys;
}
std::string MountsFile() {
  std::lock_guard<std::mutex> lock(gTreeLock);
  return gMounts;
}

std::vector<TWmiObject> WmiDeviceObjects() {
  std::vector<TWmiObject> out;
  // The call order fixes the output order: USB entities, then serial ports, then disks with their
  // partitions and logical disks.
  AddUsbEntities(out);
  AddSerialPorts(out);
  AddDisks(out);
  return out;
}
