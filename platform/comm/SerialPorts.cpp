/*
 * Builds the table from COMn numbers to device files by merging the aliases stored in a per-user
 * text file with a scan of the tty class directory, and answers lookups, alias edits and
 * user-facing advice from it. BuildTable keeps stored numbers first, gives ttyS<k> the number k+1
 * when that number and device are free, and numbers other serial devices into the first free
 * slots, writing only those new numbers back to the file so they persist. The functions that build
 * the table or rewrite the file hold gLock, so a scan and a rewrite never interleave across
 * threads. SerialPortAliases can answer from a TSerialPortSnapshot on the calling thread instead
 * of scanning again.
 */
#include "platform/comm/SerialPorts.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/WinReg.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// ParseNumber rejects anything above this bound, and BuildTable stops numbering new devices once
// no slot up to it is free.
constexpr Integer kMaxPortNumber = 9999;

// Guards the two roots below and each load-modify-save of the alias file; BuildTable may write
// that file, so it also runs under this lock.
std::mutex gLock;
std::string gSysClassTty = "/sys/class/tty";
std::string gDevDir = "/dev";

// XDG_CONFIG_HOME counts only when it is absolute: with XDG_CONFIG_HOME="cfg" and HOME="/home/u"
// the file lives under "/home/u/.config". With no usable HOME either, the folder is under /tmp.
std::string ConfigFile() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = "/tmp";
  }
  return base + "/RyxUpdater/serial-ports";
}

// Takes 1 to 4 plain decimal digits, with no sign or spaces. It answers 0 for anything else and
// also for "0", so callers read 0 as "no number": "0012" gives 12, "12a" gives 0, and "10000"
// fails the length test.
Integer ParseNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return 0;
  Integer n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxPortNumber ? n : 0;
}

std::string ComName(Integer n) { return "COM" + std::to_string(n); }

// number -> device, as stored in the file
using AliasMap = std::map<Integer, std::string>;

// A missing file reads as an empty map. Skipped lines are those without '=', with a name under 4
// characters, or with a device that does not start with '/'. The name is case-insensitive:
// "com3=/dev/ttyUSB0" gives 3. A later line for the same number replaces an earlier one.
AliasMap LoadAliases() {
  AliasMap map;
  std::ifstream in(ConfigFile());
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    std::string device = line.substr(eq + 1);
    // Drops a trailing carriage return so a file saved with CRLF line ends still yields a usable
    // path.
    if (!device.empty() && device.back() == '\r') device.pop_back();
    if (name.size() < 4 || device.empty() || device[0] != '/') continue;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name.compare(0, 3, "COM") != 0) continue;
    const Integer n = ParseNumber(std::string_view(name).substr(3));
    if (n > 0) map[n] = device;
  }
  return map;
}

// Whole or not at all, so a reader never sees half a table.
bool SaveAliases(const AliasMap& map) {
  const std::string file = ConfigFile();
  if (atomic_file::MakeFolders(atomic_file::FolderOf(file)) != 0) return false;
  std::string text;
  // std::map iterates by key, so the file lists entries in ascending COM number.
  for (const auto& [n, device] : map) text += ComName(n) + '=' + device + '\n';
  return atomic_file::ReplaceFile(file, text) == 0;
}

bool DeviceExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a tty counts; a regular file or a directory does
  // not.
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "ttyS3" -> 3, else -1
int TtySIndex(std::string_view name) {
  // Examples: "ttyS0" gives 0 and "ttyS12" gives 12. "ttyS" gives -1, and so does "ttyS0x",
  // because ParseNumber answers 0 there but the suffix is not exactly "0".
  if (!StartsWith(name, "ttyS") || name.size() == 4) return -1;
  const Integer n = ParseNumber(name.substr(4));
  return (n > 0 || name.substr(4) == "0") ? n : -1;
}

// A ttyS entry is a real UART unless the kernel reports its type as 0 (no chip behind it).
bool UartPresent(const fs::path& entry) {
  std::ifstream type(entry / "type");
  int t = -1;
  // A missing or unreadable type file counts as present; only an explicit 0 excludes the entry.
  if (type >> t) return t != 0;
  return true;
}

struct Scan {
  std::map<Integer, std::string> ttyS;   // COM number -> device
  std::vector<std::string> others;       // USB and other serial devices, sorted
};

Scan ScanDevices() {
  Scan scan;
  std::error_code ec;
  std::vector<std::string> names;
  // The error_code form turns a missing directory into an empty scan instead of an exception. The
  // sort is by name, so new devices are numbered in that order: ttyACM0 before ttyUSB0, and
  // ttyUSB10 before ttyUSB2.
  for (const auto& entry : fs::directory_iterator(gSysClassTty, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path entry = fs::path(gSysClassTty) / name;
    const std::string device = gDevDir + "/" + name;
    if (const int index = TtySIndex(name); index >= 0) {
      // ttyS<k> maps to COM k+1, so ttyS0 is COM1. Other entries count only with a "device" link
      // under their sysfs folder.
      if (index + 1 <= kMaxPortNumber && UartPresent(entry) && DeviceExists(device)) scan.ttyS[index + 1] = device;
    } else if (fs::exists(entry / "device", ec) && DeviceExists(device)) {
      scan.others.push_back(device);
    }
  }
  return scan;
}

// Examples: ttyS2 gives \Device\Serial2, ttyUSB0 gives \Device\VCP0, and ttyACM2 is padded to
// \Device\USBSER002. Any other path loses a leading "/dev/" and has its slashes turned into
// underscores, so /dev/serial/x gives \Device\serial_x. A ttyS name without a valid index falls
// through to that last form.
String ValueNameFor(const std::string& device) {
  const std::string base = fs::path(device).filename();
  auto suffix = [&](std::size_t prefixLen) { return base.substr(prefixLen); };
  std::string value;
  if (StartsWith(base, "ttyS") && TtySIndex(base) >= 0) {
    value = "\\Device\\Serial" + suffix(4);
  } else if (StartsWith(base, "ttyUSB")) {
    value = "\\Device\\VCP" + suffix(6);
  } else if (StartsWith(base, "ttyACM")) {
    std::string n = suffix(6);
    while (n.size() < 3) n.insert(n.begin(), '0');
    value = "\\Device\\USBSER" + n;
  } else {
    std::string rest = device;
    if (StartsWith(rest, "/dev/")) rest = rest.substr(5);
    std::replace(rest.begin(), rest.end(), '/', '_');
    value = "\\Device\\" + rest;
  }
  return AnsiToString(value);
}

// The whole table: stored aliases first, then fixed ttyS numbers, then new
// devices numbered into the first free slots (and stored).
std::map<Integer, std::string> BuildTable() {
  AliasMap stored = LoadAliases();
  const Scan scan = ScanDevices();
  std::set<std::string> aliased;
  for (const auto& [n, device] : stored) aliased.insert(device);

  // Stored aliases win. With COM1=/dev/ttyUSB0 stored, ttyS0 finds COM1 taken and gets no number.
  // A ttyS device already aliased under another number is not listed twice.
  std::map<Integer, std::string> table = stored;
  for (const auto& [n, device] : scan.ttyS) {
    if (!table.count(n) && !aliased.count(device)) table[n] = device;
  }
  bool changed = false;
  // next only grows, because slots filled inside the loop are never freed. With COM1 and COM2
  // taken and others [ttyACM0, ttyUSB0], the devices get COM3 and COM4.
  Integer next = 1;
  for (const std::string& device : scan.others) {
    if (aliased.count(device)) continue;
    while (next <= kMaxPortNumber && table.count(next)) ++next;
    if (next > kMaxPortNumber) break;
    table[next] = device;
    // Only these new numbers join `stored`; ttyS numbers are never written to the file.
    stored[next] = device;
    aliased.insert(device);
    changed = true;
  }
  // The table is returned whether or not the save succeeds.
  if (changed) SaveAliases(stored);
  return table;
}

}  // namespace

Integer SerialPortNumber(StringView name) {
  std::string s = StringToAnsi(name);
  // Only the first three letters are upper-cased. "\\.\com7" gives 7, "COM07" gives 7, and "COM"
  // gives 0.
  if (StartsWith(s, "\\\\.\\")) s = s.substr(4);
  if (s.size() < 4) return 0;
  for (int i = 0; i < 3; ++i) s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  if (s.compare(0, 3, "COM") != 0) return 0;
  return ParseNumber(std::string_view(s).substr(3));
}

namespace {
// Innermost live snapshot on this thread. The constructor pushes it and the destructor restores
// FOuter, so nested snapshots form a stack.
thread_local TSerialPortSnapshot* gSerialPortSnapshot = nullptr;
}  // namespace

TSerialPortSnapshot::TSerialPortSnapshot() : FOuter(gSerialPortSnapshot) { gSerialPortSnapshot = this; }
TSerialPortSnapshot::~TSerialPortSnapshot() { gSerialPortSnapshot = FOuter; }

std::vector<TSerialPortAlias> SerialPortAliases() {
  TSerialPortSnapshot* snapshot = gSerialPortSnapshot;
  // Only the innermost snapshot is consulted, and without locking: a fresh inner snapshot scans
  // again even when an outer one holds a list.
  if (snapshot != nullptr && snapshot->FTaken) return snapshot->FList;
  std::lock_guard<std::mutex> guard(gLock);
  std::vector<TSerialPortAlias> list;
  for (const auto& [n, device] : BuildTable()) {
    // Stored aliases whose device is gone stay in the table but are left out of this list.
    if (!DeviceExists(device)) continue;
    list.push_back({AnsiToString(ComName(n)), device, ValueNameFor(device)});
  }
  if (snapshot != nullptr) {
    snapshot->FList = list;
    snapshot->FTaken = true;
  }
  return list;
}

// Uses neither a snapshot nor DeviceExists: a stored alias of an absent device still answers its
// path. Each call builds the table and may write the file.
std::string SerialPortDevice(StringView name) {
  const Integer n = SerialPortNumber(name);
  if (n <= 0) return {};
  std::lock_guard<std::mutex> guard(gLock);
  const auto table = BuildTable();
  const auto it = table.find(n);
  return it == table.end() ? std::string() : it->second;
}

bool AddSerialPortAlias(StringView name, const std::string& device) {
  const Integer n = SerialPortNumber(name);
  // The "\\.\" form is refused here, though SerialPortNumber accepts it. A CR or LF in the path
  // would split the one-line-per-entry file.
  if (n <= 0 || StartsWith(StringToAnsi(name), "\\\\.\\") || device.empty() || device[0] != '/' ||
      device.find_first_of("\r\n") != std::string::npos) {
    return false;
  }
  std::lock_guard<std::mutex> guard(gLock);
  AliasMap stored = LoadAliases();
  // Any other number that aliases this device is dropped first, and then n is overwritten. With
  // COM3=/dev/ttyUSB0 stored, adding COM5 for it leaves only COM5=/dev/ttyUSB0.
  std::erase_if(stored, [&](const auto& item) { return item.second == device; });
  stored[n] = device;
  return SaveAliases(stored);
}

bool RemoveSerialPortAlias(StringView name) {
  const Integer n = SerialPortNumber(name);
  if (n <= 0) return false;
  std::lock_guard<std::mutex> guard(gLock);
  AliasMap stored = LoadAliases();
  // Answers false both when there was no alias and when the save fails. A device still present is
  // numbered again by the next BuildTable and stored once more.
  if (stored.erase(n) == 0) return false;
  return SaveAliases(stored);
}

void SetSerialPortRoots(const std::string& sysClassTty, const std::string& devDir) {
  // The lock keeps a scan on another thread from reading a root while it is being replaced.
  std::lock_guard<std::mutex> guard(gLock);
  gSysClassTty = sysClassTty;
  gDevDir = devDir;
}

namespace {
const String kSerialCommKey = u"HARDWARE\\DEVICEMAP\\SERIALCOMM";
}  // namespace

void RegisterSerialCommKey() {
  RegisterSynthesizedKey(HKEY_LOCAL_MACHINE, kSerialCommKey, [] {
    std::vector<TRegValue> values;
    // Each query of the key runs SerialPortAliases, so it scans again (unless a snapshot lives on
    // the querying thread) and may store numbers for new devices.
    for (const TSerialPortAlias& port : SerialPortAliases()) values.push_back(RegStringValue(port.ValueName, port.Name));
    return values;
  });
}

void UnregisterSerialCommKey() { UnregisterSynthesizedKey(HKEY_LOCAL_MACHINE, kSerialCommKey); }

String SerialPortAccessAdvice(StringView port) {
  // A leading '/' marks a device path, which is used as given; anything else goes through the
  // alias table.
  const std::string device = !port.empty() && port[0] == u'/' ? StringToUtf8(port) : SerialPortDevice(port);
  struct stat st {};
  if (device.empty() || ::stat(device.c_str(), &st) != 0) return {};
  // access checks the real user and group IDs; read-write access means the refusal was not about
  // permissions.
  if (::access(device.c_str(), R_OK | W_OK) == 0) return {};
  std::string owner = std::to_string(st.st_gid);
  std::vector<char> buffer(16384);
  struct group g {};
  struct group* found = nullptr;
  // If the group lookup fails or does not fit the buffer, the sentence names the numeric group ID
  // instead.
  if (::getgrgid_r(st.st_gid, &g, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->gr_name != nullptr)
    owner = found->gr_name;
  return Utf8ToString("On Linux the port " + device + " belongs to the group \"" + owner +
                      "\": add your user to it with \"sudo usermod -aG " + owner +
                      " $USER\", then log out and in again.");
}

String SerialPortBusyAdvice(StringView port) {
  const std::string device = !port.empty() && port[0] == u'/' ? StringToUtf8(port) : SerialPortDevice(port);
  // When no device is known, the sentence repeats the name exactly as the caller gave it.
  const String name = device.empty() ? String(port) : Utf8ToString(device);
  return u"The port " + name + u" is in use by another program (a terminal, say): close that program and try again.";
}

String SerialPortMissingAdvice(StringView port) {
  const bool path = !port.empty() && port[0] == u'/';
  const std::string device = path ? StringToUtf8(port) : SerialPortDevice(port);
  // The checks run in order: no mapping gives "no such port", a failed stat gives "does not
  // exist", a non-character file gives "no serial port", and a character device gives an empty
  // string.
  if (device.empty())
    return u"There is no port " + String(port) + u" on this computer: is the device plugged in? Then choose its "
           u"port from the list.";
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0)
    return Utf8ToString("The device " + device + " does not exist: is it plugged in? Then choose its port from the list.");
  if (!S_ISCHR(st.st_mode)) return Utf8ToString(device + " is no serial port.");
  return {};
}
