/*
 * Watches for device arrivals and removals through a hidden window registered for USB
 * device-interface notifications, and reads port, volume and serial-chip details through WMI
 * queries. WndProc sends WM_DEVICECHANGE to WMDeviceChange, which updates the FT232R list and the
 * list of arrived USB names and fires the application's detect events. It then posts a
 * "verb:argument" text to its own window, so the slower WMI lookups in GetNewComInfo and
 * GetNewVolInfo run later from the message loop. The enumeration methods can also be called
 * directly, and they share FdiskCounter, QvComInfo, FQvVolInfo and the FT232R list with the
 * notification path. Errors inside each step are shown with QvShowMessage rather than passed to
 * the caller.
 */
#include "programmer/QvUsbDetector.h"

#include <map>

#include "platform/devices/Wmi.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinReg.h"
#include "platform/win/WinError.h"
#include "programmer/QvMessage.h"
#include "programmer/QvWmiU.h"

// Compared, lowercased, with the instance part of a device-interface name, and uppercased with WMI
// text in CheckVORira, to choose between the two VORIRA names.
const String QvMakerWebAddress = u"www.ryx.example";

namespace {

// Device texts put into a query are cut to this length: no serial number or
// port name is longer, and a hostile one cannot grow the query without bound.
constexpr size_t kMaxQueryText = 128;

bool Contains(StringView s, StringView part) { return s.find(part) != StringView::npos; }

// The property name of an object-text line ("\tCaption = ..." gives "Caption").
String LineName(const String& line) {
  // A line without " = " has no name, and the callers skip it.
  auto eq = line.find(u" = ");
  return eq == String::npos ? String() : Trim(line.substr(0, eq));
}

// The text between the line's first pair of double quotes; an escaped quote
// inside belongs to the value. Backslashes stay doubled as the text has them.
String LineValue(const String& line) {
  // Only the first quote opens the value, so the line \tCaption = "A \"B\" C" gives A "B" C.
  auto b = line.find(u'"');
  if (b == String::npos) return {};
  String v;
  for (size_t i = b + 1; i < line.size(); ++i) {
    if (line[i] == u'\\' && i + 1 < line.size() && line[i + 1] == u'"') {
      v += u'"';
      ++i;
    } else if (line[i] == u'\\' && i + 1 < line.size() && line[i + 1] == u'\\') {
      // An escaped backslash, kept doubled; the quote after it closes the value.
      v += u"\\\\";
      ++i;
    } else if (line[i] == u'"') {
      return v;
    } else {
      v += line[i];
    }
  }
  // An unterminated value gives an empty string, not the partial text.
  return {};
}

// Every delimiter makes a cut, so "a##b" split at "#" gives a, "" and b, and a text without the
// delimiter gives one part. The delimiter must be non-empty; SplitStr handles an empty one itself.
std::vector<String> Split(const String& s, StringView delim) {
  std::vector<String> out;
  size_t start = 0;
  for (;;) {
    auto p = s.find(delim, start);
    if (p == String::npos) break;
    out.push_back(s.substr(start, p - start));
    start = p + delim.size();
  }
  out.push_back(s.substr(start));
  return out;
}

// An index past the end gives an empty string, so a short ID leaves its fields blank instead of
// failing.
String Part(const std::vector<String>& parts, size_t i) { return i < parts.size() ? parts[i] : String(); }

// Path segments of a value, whose backslashes are doubled.
std::vector<String> Segments(const String& value) { return Split(value, u"\\\\"); }

// The number after the first three characters ("COM12" gives 12); 0 when none.
Integer PortNumber(const String& port) {
  // Names of three characters or fewer, or of more than twelve, give 0, as does any non-digit
  // after the first three: "COM12" gives 12 and "COM1a" gives 0. The first three characters are
  // not checked.
  if (port.size() <= 3 || port.size() > 12) return 0;
  Int64 n = 0;
  for (size_t i = 3; i < port.size(); ++i) {
    if (port[i] < u'0' || port[i] > u'9') return 0;
    n = n * 10 + (port[i] - u'0');
  }
  return n > 0x7FFFFFFF ? 0 : Integer(n);
}

Int64 ToInt64Or(const String& s, Int64 def) {
  // At most 18 characters, so the value fits in an Int64. An empty text, a lone "-" or any
  // non-digit gives def, and DriveVolumeWalk passes -1 as def for an unreadable size.
  if (s.empty() || s.size() > 18) return def;
  Int64 n = 0;
  size_t i = s[0] == u'-' ? 1 : 0;
  if (i == s.size()) return def;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return def;
    n = n * 10 + (s[i] - u'0');
  }
  return s[0] == u'-' ? -n : n;
}

// A value back in a query's quotes: its backslashes are still doubled as the
// text showed them; only the quotes LineValue took out need their escape again.
String QuotedValue(const String& v) {
  // Example: the value A "B" becomes A \"B\" again, ready to sit between the double quotes of an
  // ASSOCIATORS OF query.
  String s;
  for (Char c : v) {
    if (c == u'"') s += u'\\';
    s += c;
  }
  return s;
}

// The text is cut before it is escaped, so the cut can never fall between an escape and the
// character it escapes.
String QueryText(const String& s) { return WqlLikeEscape(s.substr(0, std::min(s.size(), kMaxQueryText))); }

// The "Caption" of a port: "USB Serial Port (COM3)".
void ReadCaption(const String& value, TQvComInfo& rec) {
  // The port is the text between the first "(" and the next ")", and the type is everything before
  // the "(" with the spaces removed. So "USB Serial Port (COM3)" gives PortType "USBSerialPort",
  // sPort "COM3" and iPort 3. Without a "(" the port is empty and iPort is 0.
  auto open = value.find(u'(');
  auto close = value.find(u')', open == String::npos ? 0 : open);
  String before = value.substr(0, open == String::npos ? value.size() : open);
  String type;
  for (Char c : before)
    if (c != u' ') type += c;
  rec.PortType = type;
  rec.sPort = open == String::npos || close == String::npos ? String() : value.substr(open + 1, close - open - 1);
  rec.iPort = PortNumber(rec.sPort);
}

// One result object as name -> value, in text order.
struct TObjText {
  // A repeated name keeps each of its lines, and Get returns the first one.
  std::vector<std::pair<String, String>> Props;
  String Get(StringView name) const {
    for (const auto& [n, v] : Props)
      if (SameText(n, name)) return v;
    return {};
  }
};

// Each "instance of" line starts a new object. Lines before the first instance, and lines without
// a name, are dropped, so a result with no instance gives no objects.
std::vector<TObjText> Objects(TStringList& lines) {
  std::vector<TObjText> out;
  for (Integer i = 0; i < lines.Count(); ++i) {
    String line = lines.Strings(i);
    if (Trim(line).rfind(u"instance of", 0) == 0) {
      out.emplace_back();
      continue;
    }
    String name = LineName(line);
    if (name.empty() || out.empty()) continue;
    out.back().Props.emplace_back(name, LineValue(line));
  }
  return out;
}

}  // namespace

// FLastArrivalAName starts empty, and WMDeviceChange posts its deferred port and volume lookups
// only once that list has entries.
TQvUsbDetector::TQvUsbDetector(TComponent* AOwner)
    : TComponent(AOwner), FVersion(u"1.7"), FLastArrivalAName(std::make_unique<TStringList>()) {
  FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  DEV_BROADCAST_DEVICEINTERFACE filter;
  filter.dbch_size = 32;
  filter.dbch_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
  // FNotify stays null if registration fails; the destructor checks for this before unregistering.
  FNotify = RegisterDeviceNotification(FWindowHandle, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// Unregisters first, while the window that the registration points at still exists.
TQvUsbDetector::~TQvUsbDetector() {
  if (FNotify != nullptr) UnregisterDeviceNotification(FNotify);
  DeallocateHWnd(FWindowHandle);
}

// Exceptions from device-change handling stop here and are shown, so none leaves the window
// procedure. Handled messages return without calling DefWindowProc.
void TQvUsbDetector::WndProc(TMessage& Msg) {
  if (Msg.Msg == WM_DEVICECHANGE) {
    try {
      WMDeviceChange(Msg);
    } catch (const Exception& e) {
      QvShowMessage(u"#error QvUsbDetector: " + e.Message());
    } catch (const std::exception& e) {
      QvShowMessage(u"#error QvUsbDetector: " + Utf8ToString(e.what()));
    }
    return;
  }
  if (Msg.Msg == WM_QVUSB_DEFERRED) {
    // The unique_ptr takes ownership of the text that PostDeferred allocated, so the text is freed
    // even when HandleDeferred throws.
    std::unique_ptr<AnsiString> text(reinterpret_cast<AnsiString*>(Msg.WParam));
    try {
      if (text) HandleDeferred(*text);
    } catch (...) {
      QvShowMessage(u"Debug ERR #133");
    }
    return;
  }
  Msg.Result = DefWindowProc(FWindowHandle, Msg.Msg, Msg.WParam, Msg.LParam);
}

// Passes a heap copy of the text through WParam, together with a callback that deletes it by the
// same cast. WndProc frees the copy after handling it.
void TQvUsbDetector::PostDeferred(const String& Text) {
  PostMessage(FWindowHandle, WM_QVUSB_DEFERRED, WPARAM(new AnsiString(StringToAnsi(Text))), 0,
              [](WPARAM w, LPARAM) { delete reinterpret_cast<AnsiString*>(w); });
}

void TQvUsbDetector::HandleDeferred(const AnsiString& Text) {
  String text = AnsiToString(Text);
  // A text without a colon, or with an unknown verb, is dropped. For example, "DoNewComInfo:COM5"
  // calls GetNewComInfo with "COM5".
  auto colon = text.find(u':');
  if (colon == String::npos) return;
  // The rest after the first colon, so a name with a colon stays whole.
  String verb = text.substr(0, colon), arg = text.substr(colon + 1);
  if (verb == u"DoNewVolInfo") GetNewVolInfo(arg);
  else if (verb == u"DoNewComInfo") GetNewComInfo(arg);
}

void TQvUsbDetector::GetAvailableComPorts(TStrings* Ports, bool WithNames) {
  if (Ports == nullptr) return;
  HKEY key = nullptr;
  try {
    TStringList list;
    // Each value of this key maps a device name to a port name. The data is read as little-endian
    // UTF-16 and stops at the first null or at the end of the 256-byte buffer.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      for (DWORD index = 0;; ++index) {
        String name;
        DWORD type = 0;
        Byte data[256] = {};
        DWORD cb = sizeof(data);
        // Any failure, including running out of items, ends the enumeration.
        if (RegEnumValue(key, index, &name, nullptr, &type, data, &cb) != ERROR_SUCCESS) break;
        String port;
        for (DWORD i = 0; i + 1 < cb; i += 2) {
          Char c = Char(data[i] | (data[i + 1] << 8));
          if (c == 0) break;
          port += c;
        }
        Integer number = PortNumber(port);
        // A value whose data is not a port name with a positive number is skipped.
        if (number <= 0) continue;
        String entry = port;
        if (WithNames) {
          // Port names are padded to seven characters so the descriptions line up; "COM3" gets
          // three spaces.
          if (entry.size() < 7) entry.append(7 - entry.size(), u' ');
          String lower = LowerCase(name);
          // The lowercased device name picks a fixed description. Any other device shows its
          // trimmed name.
          if (Contains(lower, u"serial")) entry += u"Serial com port";
          else if (Contains(lower, u"vcp")) entry += u"Virtual com port";
          else if (Contains(lower, u"\\bth")) entry += u"Bluetooth com port";
          else entry += Trim(name);
        }
        // The object slot holds the port number cast to a pointer, not an object.
        list.AddObject(entry, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(number)));
      }
      RegCloseKey(key);
      key = nullptr;
    }
    // The sort compares text without regard to case, so "COM10" comes before "COM2".
    list.CustomSort([](TStringList* l, Integer a, Integer b) { return CompareText(l->Strings(a), l->Strings(b)); });
    // Ports is replaced only after a complete read, so an exception leaves its old contents.
    Ports->Assign(&list);
  } catch (...) {
    // The key is closed here only when the exception came before the normal close.
    if (key != nullptr) RegCloseKey(key);
    QvShowMessage(u"#err43 - GetAvailableComPorts Exception");
  }
}

// The source is cut at its first null character, and an empty delimiter gives the whole text as
// one entry.
void TQvUsbDetector::SplitStr(const String& Source, const String& Delimiter, TStringList* DelimitedList) {
  if (DelimitedList == nullptr) return;
  try {
    DelimitedList->Clear();
    String src = Source.substr(0, Source.find(Char(0)));
    if (Delimiter.empty()) {
      DelimitedList->Add(src);
      return;
    }
    for (const auto& p : Split(src, Delimiter)) DelimitedList->Add(p);
  } catch (...) {
    QvShowMessage(u"Debug ERR #144");
  }
}

void TQvUsbDetector::AddFt232(const TQvComInfo& Info) {
  // A serial already in the list is not added twice, and Ft232Rcount follows the list size after
  // each change.
  for (const auto& e : Ft232RList)
    if (e.Serial == Info.Serial) return;
  Ft232RList.push_back(Info);
  Ft232Rcount = Integer(Ft232RList.size());
}

void TQvUsbDetector::WMDeviceChange(TMessage& Msg) {
  // Only arrival and completed removal are handled; inout is 1 for an arrival and 0 for a removal.
  if (Msg.WParam != DBT_DEVICEARRIVAL && Msg.WParam != DBT_DEVICEREMOVECOMPLETE) return;
  const auto* hdr = reinterpret_cast<const DEV_BROADCAST_HDR*>(Msg.LParam);
  if (hdr == nullptr) return;
  const Integer inout = Msg.WParam == DBT_DEVICEARRIVAL ? 1 : 0;
  switch (hdr->dbch_devicetype) {
    case DBT_DEVTYP_PORT: {
      const auto* port = static_cast<const DEV_BROADCAST_PORT*>(hdr);
      ComPort = StringToAnsi(port->dbcp_name.substr(0, std::min<size_t>(port->dbcp_name.size(), 261)));
      String name = AnsiToString(ComPort);
      // On arrival as well as removal, an FT232R entry on this port leaves the list. The last
      // entry is moved into its place, so the list order is not kept.
      for (size_t i = 0; i < Ft232RList.size(); ++i)
        if (Ft232RList[i].sPort == name) {
          Ft232RList[i] = Ft232RList.back();
          Ft232RList.pop_back();
          Ft232Rcount = Integer(Ft232RList.size());
          break;
        }
      if (OnComDetect) {
        // The handler may free the detector: then nothing is looked up.
        TDestroyWatch self(this);
        OnComDetect(this, name, inout);
        if (self.Gone()) return;
      }
      // A port arrival posts its lookup only after some USB interface has arrived, because only
      // the interface case fills FLastArrivalAName.
      if (inout == 1 && FLastArrivalAName->Count() > 0) PostDeferred(u"DoNewComInfo:" + name);
      break;
    }
    case DBT_DEVTYP_VOLUME: {
      const auto* vol = static_cast<const DEV_BROADCAST_VOLUME*>(hdr);
      // The lowest set bit of the unit mask gives the letter; a mask of 0x10 stops at index 4,
      // which is letter E.
      int index = 0;
      while (index < 24 && (vol->dbcv_unitmask & (DWORD(1) << index)) == 0) ++index;
      String letter(1, Char(u'A' + index));
      if (OnVolumeDetect) {
        TDestroyWatch self(this);
        OnVolumeDetect(this, letter, inout);
        if (self.Gone()) return;
      }
      // The volume lookup uses the oldest remembered USB name, on removal as well as on arrival.
      if (FLastArrivalAName->Count() > 0) PostDeferred(u"DoNewVolInfo:" + FLastArrivalAName->Strings(0));
      break;
    }
    case DBT_DEVTYP_DEVICEINTERFACE: {
      const auto* di = static_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(hdr);
      String vid, pid, usbName;
      try {
        // The interface name is split at "#". The second part holds the vendor and product IDs
        // joined by "&", and the third part is the instance. A name with fewer than two parts ends
        // the handling.
        auto parts = Split(di->dbcc_name, u"#");
        if (parts.size() < 2) {
          QvShowMessage(u"Debug error #1");
          return;
        }
        String instance = Part(parts, 2);
        auto ids = Split(parts[1], u"&");
        vid = Part(ids, 0);
        pid = Part(ids, 1);
        usbName = instance;
        // For this vendor and product pair, the name depends on whether the instance equals the
        // lowercased maker constant.
        if (vid == u"VID_16C0" && pid == u"PID_05DC")
          usbName = instance == LowerCase(QvMakerWebAddress) ? String(u"RYX-VORIRA") : String(u"VORira clone");
      } catch (...) {
        QvShowMessage(u"Debug ERR #188");
        return;
      }
      if (inout == 1) {
        // An arrival appends the name even if it is already listed, while a removal deletes only
        // the first match, so duplicates need as many removals.
        FLastArrivalAName->Add(usbName);
      } else {
        Integer i = FLastArrivalAName->IndexOf(usbName);
        if (i >= 0) FLastArrivalAName->Delete(i);
      }
      if (OnUsbDetect) OnUsbDetect(this, usbName, vid, pid, inout);
      break;
    }
    default: break;
  }
}

// Tries each remembered USB name in turn. For each one it queries PnP entities whose caption names
// the port or whose PNP ID contains the name, and it stops at the first name that yields a matched
// record.
void TQvUsbDetector::GetNewComInfo(const String& Port) {
  try {
    for (Integer n = 0; n < FLastArrivalAName->Count(); ++n) {
      String name = FLastArrivalAName->Strings(n);
      TStringList result;
      WmiQuery(u"SELECT Caption,Description,DeviceID,Manufacturer FROM Win32_PnPEntity WHERE Caption Like \"%(" +
                   QueryText(Port) + u"%\"  or PNPDeviceID Like \"%" + QueryText(name) + u"%\"",
               &result);
      std::vector<TQvComInfo> recs;
      bool found = false;
      String upperName = UpperCase(name);
      for (Integer i = 0; i < result.Count(); ++i) {
        String line = result.Strings(i), prop = LineName(line), value = LineValue(line);
        // A caption containing "(COM" starts a new record. A caption for another port ends the
        // scan of this name's result.
        if (prop == u"Caption" && Contains(UpperCase(value), u"(COM")) {
          recs.emplace_back();
          ReadCaption(value, recs.back());
          if (recs.back().sPort != Port) break;
          recs.back().Serial = name;
          continue;
        }
        if (recs.empty()) continue;
        TQvComInfo& rec = recs.back();
        // For a Bluetooth device the serial is the third path segment of the DeviceID.
        if (prop == u"DeviceID" && Contains(value, u"BTHENUM")) {
          rec.Serial = Part(Segments(value), 2);
          rec.PortType = u"Bluetooth";
        } else if (prop == u"DeviceID" && (Contains(value, u"+") || Contains(value, u"&"))) {
          // The second path segment holds the VID, the PID and the serial. "+" is used as the
          // separator whenever the value contains one anywhere.
          StringView sep = Contains(value, u"+") ? u"+" : u"&";
          String seg = Part(Segments(value), 1);
          if (!Contains(seg, sep)) {
            rec.VID.clear();
            rec.PID.clear();
            rec.Serial = seg;
          } else if (sep == u"+") {
            auto p = Split(seg, u"+");
            rec.VID = Part(p, 0);
            rec.PID = Part(p, 1);
            String third = Part(p, 2);
            // The serial drops its last character, so "A1B2C" gives "A1B2".
            rec.Serial = third.empty() ? third : third.substr(0, third.size() - 1);
            // A serial that does not contain the remembered name ends this name's scan without a
            // match. On a match the name itself becomes the serial.
            if (!Contains(UpperCase(third), upperName)) break;
            found = true;
            rec.Serial = name;
          } else {
            auto p = Split(seg, u"&");
            rec.VID = Part(p, 0);
            rec.PID = Part(p, 1);
            rec.Serial = name;
            found = true;
          }
        } else if (prop == u"Manufacturer") {
          rec.Manufacturer = value;
          // This pair marks the record as an FT232R and adds it to that list, once per serial. The
          // check works only when Manufacturer follows DeviceID within an object, because VID and
          // PID are set on the DeviceID line.
          if (rec.VID == u"VID_0403" && rec.PID == u"PID_6001") {
            rec.Chip = u"FT232R";
            AddFt232(rec);
          }
        }
      }
      // Only the first name that yields a matched record with a serial fires OnNewComInfo, which
      // receives every record gathered for that name.
      if (found && !recs.empty() && !recs.back().Serial.empty()) {
        if (OnNewComInfo) OnNewComInfo(this, recs, Integer(recs.size()));
        return;
      }
    }
  } catch (...) {
    QvShowMessage(u"#err0041 GetNewComInfo Exception");
  }
}

// Looks for removable or external disk drives whose PNP ID contains the name; if there is none, no
// event fires.
void TQvUsbDetector::GetNewVolInfo(const String& Name) {
  try {
    TStringList drives;
    WmiQuery(u"select Caption,DeviceID  from Win32_diskdrive where (MediaType Like \"Removable Media%\" or MediaType "
             u"Like \"External hard disk%\") and PNPDeviceID Like \"%" +
                 QueryText(Name) + u"%\"",
             &drives);
    if (drives.Count() == 0) return;
    Integer count = DriveVolumeWalk(&drives, Name);
    if (OnNewVolInfo) OnNewVolInfo(this, FQvVolInfo, count);
  } catch (...) {
    QvShowMessage(u"Debug Err #166");
  }
}

Integer TQvUsbDetector::DriveVolumeWalk(TStringList* Drives, const String& Pnp) {
  // Walks from each drive to its partitions and from each partition to its logical disks, one
  // ASSOCIATORS query per step, and adds one record per logical disk. An exception keeps what was
  // gathered so far, and that count is returned.
  FQvVolInfo.clear();
  try {
    for (const auto& drive : Objects(*Drives)) {
      String id = drive.Get(u"DeviceID");
      if (id.empty()) continue;
      TStringList parts;
      WmiQuery(u"ASSOCIATORS OF {Win32_DiskDrive.DeviceID=\"" + QuotedValue(id) +
                   u"\"} WHERE AssocClass = Win32_DiskDriveToDiskPartition ",
               &parts);
      for (const auto& part : Objects(parts)) {
        String pid = part.Get(u"DeviceID");
        if (pid.empty()) continue;
        TStringList disks;
        WmiQuery(u"ASSOCIATORS OF {Win32_DiskPartition.DeviceID=\"" + QuotedValue(pid) +
                     u"\"} WHERE AssocClass = Win32_LogicalDiskToPartition ",
                 &disks);
        for (const auto& d : Objects(disks)) {
          if (d.Get(u"DeviceID").empty()) continue;
          TQvVolInfo v;
          v.DeviceID = d.Get(u"DeviceID");
          v.FileSystem = d.Get(u"FileSystem");
          v.FreeSpace = ToInt64Or(d.Get(u"FreeSpace"), -1);
          v.Size = ToInt64Or(d.Get(u"Size"), -1);
          v.VolName = d.Get(u"VolumeName");
          v.VolSerial = d.Get(u"VolumeSerialNumber");
          v.FulName = drive.Get(u"Caption");
          // When a name is given, every volume takes it as its PNP ID. Otherwise the ID is the
          // third segment of the drive's PNPDeviceID, up to the first "&".
          if (!Pnp.empty()) {
            v.PNPDeviceID = Pnp;
          } else {
            String third = Part(Segments(drive.Get(u"PNPDeviceID")), 2);
            v.PNPDeviceID = third.substr(0, third.find(u'&'));
          }
          FQvVolInfo.push_back(v);
        }
      }
    }
  } catch (...) {
    QvShowMessage(u"Debug ERR #177");
  }
  return Integer(FQvVolInfo.size());
}

// Lists the volumes of all removable and external drives and copies them into QvAllVolInfo. Any
// error returns 0.
Integer TQvUsbDetector::GetAvailableVolumens() {
  FdiskCounter = 0;
  try {
    TStringList drives;
    WmiQuery(u"select Caption,PNPDeviceID,DeviceID  from Win32_diskdrive where (MediaType Like \"Removable Media%\" "
             u"or MediaType Like \"External hard disk%\") ",
             &drives);
    QvAllVolInfo.clear();
    if (drives.Count() > 0) {
      // Each volume keeps the caption of its own drive, whatever the number of
      // volumes per drive.
      Integer n = DriveVolumeWalk(&drives, String());
      QvAllVolInfo = FQvVolInfo;
      FdiskCounter += n;
    }
  } catch (...) {
    QvShowMessage(u"Debug ERR #155");
    return 0;
  }
  return FdiskCounter;
}

// Reports a PnP entity with a VORIRA caption through OnUsbDetect as an arrival with the fixed
// VID/PID pair. Every error is ignored.
void TQvUsbDetector::CheckVORira() {
  FdiskCounter = 0;
  try {
    TStringList result;
    WmiQuery(u"SELECT *  FROM Win32_PnPEntity WHERE Caption Like \"%VORIRA%\"", &result);
    String text = UpperCase(result.Text());
    if (!Contains(text, u"VORIRA")) return;
    String name = Contains(text, UpperCase(QvMakerWebAddress)) ? String(u"RYX-VORIRA") : String(u"VORira clone");
    if (OnUsbDetect) OnUsbDetect(this, name, u"VID_16C0", u"PID_05DC", 1);
  } catch (...) {
  }
}

// Rebuilds QvComInfo from every PnP entity with "(COM" in its caption, one record per Caption
// line. The count returned is whatever was read before any exception stopped the scan.
Integer TQvUsbDetector::GetAvailableComPortsEx() {
  FdiskCounter = 0;
  QvComInfo.clear();
  try {
    TStringList result;
    WmiQuery(u"SELECT Caption,DeviceID,Manufacturer FROM Win32_PnPEntity WHERE Caption Like \"%(COM%\" ", &result);
    for (Integer i = 0; i < result.Count(); ++i) {
      String line = result.Strings(i), prop = LineName(line), value = LineValue(line);
      if (prop == u"Caption") {
        QvComInfo.emplace_back();
        ReadCaption(value, QvComInfo.back());
        continue;
      }
      if (QvComInfo.empty()) continue;
      TQvComInfo& rec = QvComInfo.back();
      if (prop == u"DeviceID" && Contains(value, u"BTHENUM")) {
        rec.Serial = Part(Segments(value), 2);
        rec.PortType = u"Bluetooth";
      } else if (prop == u"DeviceID") {
        String seg = Part(Segments(value), 1);
        if (!Contains(seg, u"+")) {
          rec.VID.clear();
          rec.PID.clear();
          rec.Serial = seg;
        } else {
          auto p = Split(seg, u"+");
          rec.VID = Part(p, 0);
          rec.PID = Part(p, 1);
          String third = Part(p, 2);
          rec.Serial = third.empty() ? third : third.substr(0, third.size() - 1);
        }
      } else if (prop == u"Manufacturer") {
        rec.Manufacturer = value;
        if (rec.VID == u"VID_0403" && rec.PID == u"PID_6001") {
          rec.Chip = u"FT232R";
          AddFt232(rec);
        }
      }
    }
  } catch (...) {
    QvShowMessage(u"#error in: GetAvailableComPortsEx()");
  }
  return Integer(QvComInfo.size());
}
