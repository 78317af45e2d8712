/*
 * Watches kernel device events through libudev on a monitor thread and turns arrivals and removals
 * of USB devices, ttys and removable partitions into WM_DEVICECHANGE messages for the windows
 * registered through RegisterDeviceNotification. InitDevices installs the port namer, builds the
 * monitor and a hidden relay window, and starts MonitorLoop. That loop first records the devices
 * already present, then translates each event under gLock and posts every TDeviceChange to the
 * relay window, where Relay builds the matching DEV_BROADCAST record through BroadcastChange and
 * sends it. gArrived keeps each arrival's name by sysfs path so its removal carries the same name,
 * and gRecordPending with gRecorded holds removals back until the start-up record is in. gStarted
 * is read and written without a lock, so InitDevices and DoneDevices are called in pairs from one
 * thread.
 */
#include "platform/devices/DeviceNotify.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/comm/SerialPorts.h"
#include "platform/devices/DeviceTree.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SharedLibrary.h"
#include "platform/win/WinReg.h"

namespace fs = std::filesystem;

namespace {

// libudev is opened when the monitor starts (after the main window's first
// frame), not at the program's start.
struct TUdevApi {
  // Each field has the exact type of the libudev function it names; all stay null until EnsureUdev
  // binds them, and the monitor path runs only after that succeeded.
  decltype(&::udev_new) new_ = nullptr;
  decltype(&::udev_unref) unref = nullptr;
  decltype(&::udev_monitor_new_from_netlink) monitor_new_from_netlink = nullptr;
  decltype(&::udev_monitor_filter_add_match_subsystem_devtype) monitor_filter_add_match_subsystem_devtype = nullptr;
  decltype(&::udev_monitor_enable_receiving) monitor_enable_receiving = nullptr;
  decltype(&::udev_monitor_get_fd) monitor_get_fd = nullptr;
  decltype(&::udev_monitor_receive_device) monitor_receive_device = nullptr;
  decltype(&::udev_monitor_unref) monitor_unref = nullptr;
  decltype(&::udev_device_get_action) device_get_action = nullptr;
  decltype(&::udev_device_get_subsystem) device_get_subsystem = nullptr;
  decltype(&::udev_device_get_devtype) device_get_devtype = nullptr;
  decltype(&::udev_device_get_sysname) device_get_sysname = nullptr;
  decltype(&::udev_device_get_syspath) device_get_syspath = nullptr;
  decltype(&::udev_device_get_property_value) device_get_property_value = nullptr;
  decltype(&::udev_device_unref) device_unref = nullptr;
};
TUdevApi gUdev;

// True once libudev is loaded; its absence is written to the standard error
// once, and the devices present are then recorded without a monitor.
bool EnsureUdev() {
  // Never unloaded: the monitor thread may still be inside it at exit. The
  // library has kept this one name since its ABI was frozen.
  static auto* library = new TSharedLibrary("the device library libudev", {"libudev.so.1"});
  const bool ok = library->Load([](TSharedLibrary& l) {
    l.Bind(gUdev.new_, "udev_new");
    l.Bind(gUdev.unref, "udev_unref");
    l.Bind(gUdev.monitor_new_from_netlink, "udev_monitor_new_from_netlink");
    l.Bind(gUdev.monitor_filter_add_match_subsystem_devtype, "udev_monitor_filter_add_match_subsystem_devtype");
    l.Bind(gUdev.monitor_enable_receiving, "udev_monitor_enable_receiving");
    l.Bind(gUdev.monitor_get_fd, "udev_monitor_get_fd");
    l.Bind(gUdev.monitor_receive_device, "udev_monitor_receive_device");
    l.Bind(gUdev.monitor_unref, "udev_monitor_unref");
    l.Bind(gUdev.device_get_action, "udev_device_get_action");
    l.Bind(gUdev.device_get_subsystem, "udev_device_get_subsystem");
    l.Bind(gUdev.device_get_devtype, "udev_device_get_devtype");
    l.Bind(gUdev.device_get_sysname, "udev_device_get_sysname");
    l.Bind(gUdev.device_get_syspath, "udev_device_get_syspath");
    l.Bind(gUdev.device_get_property_value, "udev_device_get_property_value");
    l.Bind(gUdev.device_unref, "udev_device_unref");
  });
  // The once_flag prints the load error a single time per process, even when InitDevices runs
  // again after DoneDevices.
  if (!ok) {
    static std::once_flag told;
    std::call_once(told, [] { std::fprintf(stderr, "%s\n", library->Error().c_str()); });
  }
  return ok;
}

// One entry per handle; the same window may hold several entries for different class GUIDs.
struct TRegistration {
  HWND Window = nullptr;
  GUID ClassGuid;
};

// Guards gRegistrations, gNextHandle, gArrived and gRecordPending; gRecorded waits on it.
std::mutex gLock;
std::map<HDEVNOTIFY, TRegistration> gRegistrations;
// Handles are this counter cast to a pointer, starting at 1, so none is null, the value
// RegisterDeviceNotification answers on failure.
std::uintptr_t gNextHandle = 1;

// Names seen on arrival, by sysfs path, for the removal that follows.
std::map<std::string, TDeviceChange> gArrived;
// While the monitor thread records the devices present at start, a removal
// waits for that record (it may name the device).
bool gRecordPending = false;
std::condition_variable gRecorded;

// Read by the monitor thread on every pass without the lock.
std::atomic<bool> gStop{false};
int gStopEvent = -1;  // eventfd that wakes the monitor for a stop request
std::thread gMonitor;
HWND gRelay = nullptr;  // hidden window that turns monitor events into broadcasts
bool gStarted = false;
// Private message in the WM_USER range that only Relay handles; its WParam owns a heap
// TDeviceChange.
constexpr UINT WM_DEVICE_RELAY = WM_USER + 0x219;

bool IsRemovablePartition(const std::string& sysPath) {
  // A partition's parent sysfs folder is its disk. A disk flagged removable counts, and so does
  // any disk with a USB ancestor, even when its flag is 0.
  fs::path disk = fs::path(sysPath).parent_path();
  std::ifstream f(disk / "removable");
  std::string v;
  if (f && std::getline(f, v) && v == "1") return true;
  TUsbDeviceInfo usb;
  return UsbAncestor(sysPath, usb);
}

std::vector<TDeviceChange> Translate(const TUevent& e) {
  const bool add = e.Action == "add";
  const bool remove = e.Action == "remove";
  // Only "add" and "remove" are reported; every other action gives an empty list.
  if (!add && !remove) return {};
  const WPARAM event = add ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
  std::unique_lock<std::mutex> lock(gLock);
  if (remove) {
    // Releases gLock while waiting, so the start-up record can finish and fill gArrived before
    // this removal looks up its name.
    gRecorded.wait(lock, [] { return !gRecordPending; });
    auto it = gArrived.find(e.SysPath);
    if (it == gArrived.end()) {
      // A device that arrived before we watched: name it from what the event carries.
      if (e.Subsystem == "block" && e.DevType == "partition") {
        // A volume that a query lettered: it leaves with its letter.
        Char letter = HeldDriveLetter(e.SysName);
        // A volume that never got a letter produces no message.
        if (letter == 0) return {};
        ReleaseDriveLetter(e.SysName);
        // Bit (letter - 'A') of the unit mask: drive E gives 1 << 4 = 0x10.
        return {{event, DBT_DEVTYP_VOLUME, {}, DWORD(1) << (letter - u'A')}};
      }
      if (e.Subsystem == "usb" && e.DevType == "usb_device") {
        const std::string_view product = e.Product;
        const auto s1 = product.find('/');
        // PRODUCT holds hex vendor, product and release separated by '/'. For "46d/c52b/1201" the
        // first two fields give vendor 0x46d and product 0xc52b. A search that starts from npos
        // stays npos, so a missing first slash fails the test below.
        const auto s2 = product.find('/', s1 == std::string::npos ? s1 : s1 + 1);
        if (s1 == std::string::npos || s2 == std::string::npos) return {};
        const Int64 v = HexNumberValue(product.substr(0, s1), 4), p = HexNumberValue(product.substr(s1 + 1, s2 - s1 - 1), 4);
        // A negative value from HexNumberValue means the field did not parse.
        if (v < 0 || p < 0) return {};
        // The event carries no serial number, so the name is built with an empty one.
        return {{event, DBT_DEVTYP_DEVICEINTERFACE, UsbInterfaceName(Word(v), Word(p), "", e.SysName), 0}};
      }
      return {};
    }
    TDeviceChange c = it->second;
    gArrived.erase(it);
    // Only the event code changes, so the removal carries the same name or unit mask as its
    // arrival.
    c.Event = event;
    if (c.DeviceType == DBT_DEVTYP_VOLUME) ReleaseDriveLetter(e.SysName);
    return {c};
  }
  TDeviceChange c;
  c.Event = event;
  if (e.Subsystem == "usb" && e.DevType == "usb_device") {
    TUsbDeviceInfo info;
    if (!ReadUsbDevice(e.SysPath, info)) return {};
    c.DeviceType = DBT_DEVTYP_DEVICEINTERFACE;
    c.Name = UsbInterfaceName(info.Vendor, info.Product, info.Serial, e.SysName);
  } else if (e.Subsystem == "tty") {
    // PortNameFor goes through the port namer installed by InitDevices; a tty without a COM alias
    // gets no name and is not reported.
    c.Name = PortNameFor("/dev/" + e.SysName);
    if (c.Name.empty()) return {};
    c.DeviceType = DBT_DEVTYP_PORT;
  } else if (e.Subsystem == "block" && e.DevType == "partition") {
    if (!IsRemovablePartition(e.SysPath)) return {};
    Char letter = DriveLetterFor(e.SysName);
    if (letter == 0) return {};
    c.DeviceType = DBT_DEVTYP_VOLUME;
    c.UnitMask = DWORD(1) << (letter - u'A');
  } else {
    return {};
  }
  // A second arrival for the same sysfs path replaces the earlier record.
  gArrived[e.SysPath] = c;
  return {c};
}

std::vector<HWND> Recipients(const DEV_BROADCAST_HDR& record) {
  std::vector<HWND> out;
  std::lock_guard<std::mutex> lock(gLock);
  for (const auto& [h, r] : gRegistrations) {
    // Only device-interface records are filtered by class GUID; port and volume records go to
    // every registered window.
    if (record.dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
        !(static_cast<const DEV_BROADCAST_DEVICEINTERFACE&>(record).dbcc_classguid == r.ClassGuid))
      continue;
    bool seen = false;
    // A window registered several times appears once, so it gets one message per change.
    for (HWND w : out) seen = seen || w == r.Window;
    if (!seen) out.push_back(r.Window);
  }
  // The list is copied out so the messages go out after the lock is released; a handler that calls
  // Register or UnregisterDeviceNotification does not deadlock.
  return out;
}

void Relay(TMessage& m) {
  if (m.Msg != WM_DEVICE_RELAY) return;
  // Takes ownership of the payload from ReadEvent; the unique_ptr frees it after the broadcast,
  // even when the broadcast throws.
  std::unique_ptr<TDeviceChange> c(reinterpret_cast<TDeviceChange*>(m.WParam));
  BroadcastChange(*c);
}

void ReadEvent(udev_device* dev) {
  // libudev answers null for an absent field; null becomes an empty string here.
  auto str = [](const char* s) { return std::string(s ? s : ""); };
  TUevent e;
  e.Action = str(gUdev.device_get_action(dev));
  e.Subsystem = str(gUdev.device_get_subsystem(dev));
  e.DevType = str(gUdev.device_get_devtype(dev));
  e.SysName = str(gUdev.device_get_sysname(dev));
  e.SysPath = str(gUdev.device_get_syspath(dev));
  e.Product = str(gUdev.device_get_property_value(dev, "PRODUCT"));
  for (auto& c : TranslateUevent(e)) {
    auto* payload = new TDeviceChange(std::move(c));
    // Runs on the monitor thread. The relay window carries the change over to its own thread, and
    // PostMessage also gets a deleter for the payload.
    PostMessage(gRelay, WM_DEVICE_RELAY, WPARAM(payload), 0,
                [](WPARAM w, LPARAM) { delete reinterpret_cast<TDeviceChange*>(w); });
  }
}

void MonitorLoop(udev* u, udev_monitor* mon) {
  // The devices already present are read here, off the start-up of the
  // program's window. The monitor already receives: an event that comes
  // meanwhile waits in its queue and is read after this record.
  RecordPresentDevices();
  {
    std::lock_guard<std::mutex> lock(gLock);
    gRecordPending = false;
  }
  gRecorded.notify_all();
  int fd = gUdev.monitor_get_fd(mon);
  while (!gStop.load()) {
    pollfd p[2] = {{fd, POLLIN, 0}, {gStopEvent, POLLIN, 0}};
    // The stop event ends the wait at once (the program's exit waits for it);
    // without one, a bounded wait sees the stop request.
    const bool wakeable = gStopEvent >= 0;
    // Poll errors, the 200 ms time-outs of the fallback and a wake by the stop event alone all
    // loop back to recheck gStop. The eventfd is never read, but the loop ends once gStop is set.
    if (poll(p, wakeable ? 2 : 1, wakeable ? -1 : 200) <= 0 || !(p[0].revents & POLLIN)) continue;
    if (udev_device* dev = gUdev.monitor_receive_device(mon)) {
      ReadEvent(dev);
      gUdev.device_unref(dev);
    }
  }
  // The monitor thread owns u and mon and releases them only after the loop ends.
  gUdev.monitor_unref(mon);
  gUdev.unref(u);
}

// Calls Take with the canonical folder of each entry of a sysfs directory (the
// entries are links) that Wanted accepts. Wanted sees the link itself, so the
// dozens of virtual terminals are turned away before their links are walked.
template <typename TWanted, typename TTake>
void ForEachEntry(const fs::path& dir, TWanted Wanted, TTake Take) {
  std::error_code ec;
  // A missing directory yields no entries, and an entry whose canonical path fails is skipped.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!Wanted(e.path())) continue;
    std::error_code cec;
    fs::path real = fs::canonical(e.path(), cec);
    if (!cec) Take(real);
  }
}

}  // namespace

void RecordPresentDevices() {
  // Built in a local map without the lock, so the sysfs walk does not block Translate.
  std::map<std::string, TDeviceChange> present;
  const fs::path sys = SysRoot();
  TUsbDeviceInfo info;
  // Take uses the `info` that Wanted has just filled for the same entry; ForEachEntry calls Take
  // right after a successful Wanted.
  ForEachEntry(
      sys / "bus/usb/devices", [&](const fs::path& link) { return ReadUsbDevice(link.string(), info); },
      [&](const fs::path& p) {
        present[p.string()] = {0, DBT_DEVTYP_DEVICEINTERFACE,
                               UsbInterfaceName(info.Vendor, info.Product, info.Serial, p.filename().string()), 0};
      });
  // The port namer calls SerialPortAliases on this thread, so the thread-local snapshot applies to
  // every PortNameFor call in the walk below.
  const TSerialPortSnapshot ports;  // one scan for all the entries
  String port;
  ForEachEntry(
      sys / "class/tty",
      [&](const fs::path& link) {
        port = PortNameFor("/dev/" + link.filename().string());
        return !port.empty();
      },
      [&](const fs::path& p) { present[p.string()] = {0, DBT_DEVTYP_PORT, port, 0}; });
  std::lock_guard<std::mutex> lock(gLock);
  // emplace keeps an entry that an arrival event already stored.
  for (auto& [path, change] : present) gArrived.emplace(path, std::move(change));
}

HDEVNOTIFY RegisterDeviceNotification(HWND Recipient, const DEV_BROADCAST_HDR* Filter, DWORD Flags) {
  // Only window recipients with a device-interface filter are accepted; any other request answers
  // null.
  if (Recipient == nullptr || Filter == nullptr || Flags != DEVICE_NOTIFY_WINDOW_HANDLE ||
      Filter->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
    return nullptr;
  std::lock_guard<std::mutex> lock(gLock);
  auto h = reinterpret_cast<HDEVNOTIFY>(gNextHandle++);
  gRegistrations[h] = {Recipient, static_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(Filter)->dbcc_classguid};
  return h;
}

bool UnregisterDeviceNotification(HDEVNOTIFY Handle) {
  std::lock_guard<std::mutex> lock(gLock);
  // False for a handle that is unknown or already released.
  return gRegistrations.erase(Handle) > 0;
}

void BroadcastDeviceChange(WPARAM Event, const DEV_BROADCAST_HDR& Record) {
  for (HWND w : Recipients(Record))
    if (IsWindow(w)) SendMessage(w, WM_DEVICECHANGE, Event, reinterpret_cast<LPARAM>(&Record));
}

std::vector<TDeviceChange> TranslateUevent(const TUevent& Event) { return Translate(Event); }

void BroadcastChange(const TDeviceChange& Change) {
  switch (Change.DeviceType) {
    case DBT_DEVTYP_PORT: {
      DEV_BROADCAST_PORT r;
      r.dbch_size = sizeof(DEV_BROADCAST_PORT);
      r.dbch_devicetype = DBT_DEVTYP_PORT;
      r.dbcp_name = Change.Name;
      BroadcastDeviceChange(Change.Event, r);
      break;
    }
    case DBT_DEVTYP_VOLUME: {
      DEV_BROADCAST_VOLUME r;
      r.dbch_size = sizeof(DEV_BROADCAST_VOLUME);
      r.dbch_devicetype = DBT_DEVTYP_VOLUME;
      r.dbcv_unitmask = Change.UnitMask;
      BroadcastDeviceChange(Change.Event, r);
      break;
    }
    case DBT_DEVTYP_DEVICEINTERFACE: {
      DEV_BROADCAST_DEVICEINTERFACE r;
      r.dbch_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE);
      r.dbch_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
      // Interface records always carry the USB device class GUID, so only registrations for that
      // GUID receive them.
      r.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
      r.dbcc_name = Change.Name;
      BroadcastDeviceChange(Change.Event, r);
      break;
    }
    default: break;
  }
}

bool InitDevices() {
  // A repeated call changes nothing and reports whether the monitor thread runs.
  if (gStarted) return gMonitor.joinable();
  gStarted = true;
  RegisterSerialCommKey();
  // Installed before any device is recorded, because the start-up tty walk and Translate's tty
  // case name ports through it.
  SetPortNamer([](const std::string& dev) {
    for (const auto& a : SerialPortAliases())
      if (a.Device == dev) return a.Name;
    return String();
  });
  udev* u = EnsureUdev() ? gUdev.new_() : nullptr;
  udev_monitor* mon = u != nullptr ? gUdev.monitor_new_from_netlink(u, "kernel") : nullptr;
  // These filters match the three kinds Translate reports: USB devices, ttys and partitions.
  if (mon == nullptr || gUdev.monitor_filter_add_match_subsystem_devtype(mon, "usb", "usb_device") < 0 ||
      gUdev.monitor_filter_add_match_subsystem_devtype(mon, "tty", nullptr) < 0 ||
      gUdev.monitor_filter_add_match_subsystem_devtype(mon, "block", "partition") < 0 ||
      gUdev.monitor_enable_receiving(mon) < 0) {
    if (mon) gUdev.monitor_unref(mon);
    if (u) gUdev.unref(u);
    // gStarted stays true on this path, so DoneDevices still withdraws the key and the namer.
    RecordPresentDevices();  // no monitor thread to do it
    return false;
  }
  gRelay = AllocateHWnd(Relay);
  gStop = false;
  // If eventfd fails, gStopEvent stays -1 and MonitorLoop falls back to polling with a time-out.
  gStopEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  {
    std::lock_guard<std::mutex> lock(gLock);
    // Set before the thread starts, so no removal can be translated before MonitorLoop has
    // recorded the present devices.
    gRecordPending = true;
  }
  gMonitor = std::thread(MonitorLoop, u, mon);
  return true;
}

void DoneDevices() {
  if (!gStarted) return;
  gStop = true;
  if (gStopEvent >= 0) {
    // Writing to the eventfd wakes the monitor's poll at once.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(gStopEvent, &one, sizeof one);
  }
  // The join comes before close, so the thread never polls a closed descriptor, and before the
  // relay window is freed.
  if (gMonitor.joinable()) gMonitor.join();
  if (gStopEvent >= 0) close(gStopEvent);
  gStopEvent = -1;
  if (gRelay != nullptr) DeallocateHWnd(gRelay);
  gRelay = nullptr;
  UnregisterSerialCommKey();
  SetPortNamer(nullptr);
  std::lock_guard<std::mutex> lock(gLock);
  // Cleared so a later InitDevices starts from a fresh record.
  gArrived.clear();
  gStarted = false;
}
