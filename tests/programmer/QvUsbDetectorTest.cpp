/*
 * Tests the USB detector against the detector's own window, a synthesized serial-port map in the
 * registry and a replaceable WMI object source. The tests cover the port list it reads from that
 * map, its string splitting, and the WM_DEVICECHANGE records sent to its window, which raise
 * events with names. They also cover the port and volume details it looks up later, after a USB
 * device was recorded, and freeing it from inside its events. The fixture routes the detector's
 * messages into Shown, and TearDown removes the sink, the WMI source and the map, so no test sees
 * another's state.
 */
#include <gtest/gtest.h>

#include "platform/devices/DeviceNotify.h"
#include "platform/devices/Wmi.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WinReg.h"
#include "programmer/QvMessage.h"
#include "programmer/QvUsbDetector.h"

namespace {

// Seed registers its values under this path of HKEY_LOCAL_MACHINE, so the port list is read from
// values the test chose.
const String kMap = u"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Shown holds each text the detector sends to the message sink; a test that expects no error
// checks that it stays empty.
class DetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetQvMessageSink([this](const String& t) { Shown.push_back(t); });
  }
  void TearDown() override {
    SetQvMessageSink(nullptr);
    SetWmiObjectSource(nullptr);
    UnregisterSynthesizedKey(HKEY_LOCAL_MACHINE, kMap);
  }
  // The values are captured by copy, because the callback is kept after Seed returns; each pair
  // becomes a string value, named by its first member and holding its second.
  void Seed(std::vector<std::pair<String, String>> values) {
    RegisterSynthesizedKey(HKEY_LOCAL_MACHINE, kMap, [values] {
      std::vector<TRegValue> out;
      for (const auto& [n, d] : values) out.push_back(RegStringValue(n, d));
      return out;
    });
  }
  // SendMessage runs the handler before returning, so a record on the caller's stack stays valid
  // for the whole notification.
  void Send(WPARAM event, const DEV_BROADCAST_HDR& rec) {
    SendMessage(Det.FWindowHandle, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&rec));
  }
  // Only the header type, the USB device interface class and the name are set; the detector reads
  // the device's identity from the name.
  static DEV_BROADCAST_DEVICEINTERFACE Iface(const String& name) {
    DEV_BROADCAST_DEVICEINTERFACE r;
    r.dbch_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    r.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    r.dbcc_name = name;
    return r;
  }
  // No owner, so the fixture alone frees the detector.
  TQvUsbDetector Det{nullptr};
  std::vector<String> Shown;
};

// Of eight map entries, six are kept: "CNCA0" is not a COM name and COM0 is dropped. The stale
// entry must be gone, so the list is cleared before it is filled.
TEST_F(DetectorTest, PortListOrderPaddingAndSkippedNames) {
  Seed({{u"\\Device\\Serial0", u"COM1"},
        {u"\\Device\\VCP0", u"COM12"},
        {u"\\Device\\com0com10", u"CNCA0"},
        {u"\\Device\\Foo", u"COM0"},
        {u"\\Device\\BthModem0", u"COM2"},
        {u"  \\Device\\Weird  ", u"COM123"},
        {u"\\Device\\VCP1", u"COM1234"},
        {u"\\Device\\Serial1", u"COM10"}});
  TStringList ports;
  ports.Add(u"stale");
  Det.GetAvailableComPorts(&ports, false);
  ASSERT_EQ(ports.Count(), 6);
  // The order is by text, not by number, so COM10 to COM1234 come before COM2; each entry's object
  // holds the port number as a pointer-sized integer.
  const char16_t* plain[] = {u"COM1", u"COM10", u"COM12", u"COM123", u"COM1234", u"COM2"};
  const std::intptr_t numbers[] = {1, 10, 12, 123, 1234, 2};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ports.Strings(i), plain[i]);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(ports.Objects(i)), numbers[i]);
  }
  // With names, each port is padded to seven characters and followed by a description of its
  // device name. COM1 gets three spaces, COM123 one, and COM1234 none, so its text runs straight
  // on. The Serial, VCP and BthModem devices get the fixed texts shown, and an unknown device
  // shows its name with the outer spaces trimmed.
  Det.GetAvailableComPorts(&ports, true);
  const char16_t* named[] = {u"COM1   Serial com port", u"COM10  Serial com port", u"COM12  Virtual com port",
                             u"COM123 \\Device\\Weird", u"COM1234Virtual com port", u"COM2   Bluetooth com port"};
  ASSERT_EQ(ports.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ports.Strings(i), named[i]);

  // No serial map at all: an empty list, no message.
  UnregisterSynthesizedKey(HKEY_LOCAL_MACHINE, kMap);
  // Without the map the list is still emptied, and no message is shown.
  Det.GetAvailableComPorts(&ports, false);
  EXPECT_EQ(ports.Count(), 0);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(DetectorTest, SplitStrPieces) {
  TStringList l;
  // A trailing separator leaves an empty last piece, so "a:b:" gives three pieces.
  Det.SplitStr(u"a:b:", u":", &l);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Strings(2), u"");
  // The list is cleared on each call: only "plain" remains.
  Det.SplitStr(u"plain", u":", &l);
  EXPECT_EQ(l.CommaText(), u"plain");
  // The string is seven characters long with a NUL in it; splitting stops at the NUL, so "z" is
  // lost.
  Det.SplitStr(String(u"x:y\0:z", 7), u":", &l);
  EXPECT_EQ(l.CommaText(), u"x,y");
}

// The interface name is split on '#': the second piece gives the VID and PID, and the third the
// device's name. The last argument is 1 for an arrival and 0 for a removal.
TEST_F(DetectorTest, InterfaceNotificationsNameTheDevice) {
  std::vector<std::tuple<String, String, String, Integer>> seen;
  Det.OnUsbDetect = [&](TObject*, const String& n, const String& v, const String& p, Integer io) {
    seen.emplace_back(n, v, p, io);
  };
  const String guid = u"#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
  Send(DBT_DEVICEARRIVAL, Iface(u"\\\\?\\USB#VID_16C0&PID_05DC#" + QvMakerWebAddress + guid));
  Send(DBT_DEVICEARRIVAL, Iface(u"\\\\?\\USB#VID_16C0&PID_05DC#someone.else" + guid));
  Send(DBT_DEVICEARRIVAL, Iface(u"\\\\?\\USB#VID_0403&PID_6001#A50285BI" + guid));
  Send(DBT_DEVICEREMOVECOMPLETE, Iface(u"\\\\?\\USB#VID_16C0&PID_05DC#someone.else" + guid));
  ASSERT_EQ(seen.size(), 4u);
  // A device whose name is QvMakerWebAddress is reported as "RYX-VORIRA". Another name with the
  // same VID and PID is reported as "VORira clone", and any other device keeps its own name.
  EXPECT_EQ(seen[0], std::make_tuple(String(u"RYX-VORIRA"), String(u"VID_16C0"), String(u"PID_05DC"), 1));
  EXPECT_EQ(std::get<0>(seen[1]), u"VORira clone");
  EXPECT_EQ(seen[2], std::make_tuple(String(u"A50285BI"), String(u"VID_0403"), String(u"PID_6001"), 1));
  EXPECT_EQ(seen[3], std::make_tuple(String(u"VORira clone"), String(u"VID_16C0"), String(u"PID_05DC"), 0));
  // Only these two arrivals are recorded; the clone's arrival is not among them.
  EXPECT_EQ(Det.FLastArrivalAName->CommaText(), u"RYX-VORIRA,A50285BI");

  // A name with no separators raises no event; the detector shows this message instead.
  Send(DBT_DEVICEARRIVAL, Iface(u"no separators here"));
  EXPECT_EQ(Shown, std::vector<String>{u"Debug error #1"});
  EXPECT_EQ(seen.size(), 4u);
}

// A port or volume record raises OnComDetect or OnVolumeDetect at once. The WMI details come
// later, through OnNewComInfo or OnNewVolInfo, and only after PumpPending runs the queued work.
TEST_F(DetectorTest, PortAndVolumeNotificationsAndDeferredLookUps) {
  std::vector<std::pair<String, Integer>> ports, vols;
  Det.OnComDetect = [&](TObject*, const String& p, Integer io) { ports.emplace_back(p, io); };
  Det.OnVolumeDetect = [&](TObject*, const String& v, Integer io) { vols.emplace_back(v, io); };
  std::vector<TQvComInfo> comInfo;
  Det.OnNewComInfo = [&](TObject*, const std::vector<TQvComInfo>& r, Integer n) {
    comInfo = r;
    EXPECT_EQ(n, Integer(r.size()));
  };
  std::vector<TQvVolInfo> volInfo;
  Det.OnNewVolInfo = [&](TObject*, const std::vector<TQvVolInfo>& r, Integer) { volInfo = r; };
  SetWmiObjectSource([] {
    return std::vector<TWmiObject>{
        {u"Win32_PnPEntity",
         {{u"Caption", u"USB Serial Port (COM3)"},
          {u"DeviceID", u"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"},
          {u"Manufacturer", u"FTDI"},
          {u"PNPDeviceID", u"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"}},
         {}},
        {u"Win32_DiskDrive",
         {{u"Caption", u"Stick USB Device"},
          {u"DeviceID", u"\\\\.\\PHYSICALDRIVE1"},
          {u"MediaType", u"Removable Media"},
          {u"PNPDeviceID", u"USBSTOR\\DISK&VEN_X\\A50285BI&0"}},
         {{u"Win32_DiskDriveToDiskPartition", u"Win32_DiskPartition", u"Disk #1, Partition #0"}}},
        {u"Win32_DiskPartition", {{u"DeviceID", u"Disk #1, Partition #0"}},
         {{u"Win32_LogicalDiskToPartition", u"Win32_LogicalDisk", u"E:"}}},
        {u"Win32_LogicalDisk",
         {{u"DeviceID", u"E:"}, {u"FileSystem", u"FAT32"}, {u"FreeSpace", u"1000"}, {u"Size", u"n/a"}},
         {}},
    };
  });

  DEV_BROADCAST_PORT port;
  port.dbch_devicetype = DBT_DEVTYP_PORT;
  port.dbcp_name = u"COM3";
  Send(DBT_DEVICEARRIVAL, port);  // no USB name recorded yet: nothing deferred
  PumpPending();
  EXPECT_TRUE(comInfo.empty());

  Send(DBT_DEVICEARRIVAL, Iface(u"\\\\?\\USB#VID_0403&PID_6001#A50285BI#{x}"));
  Send(DBT_DEVICEARRIVAL, port);
  PumpPending();
  // iPort 3 is taken from "COM3". The serial number comes out as A50285BI although the WMI
  // DeviceID holds "A50285BIA".
  ASSERT_EQ(comInfo.size(), 1u);
  EXPECT_EQ(comInfo[0].sPort, u"COM3");
  EXPECT_EQ(comInfo[0].iPort, 3);
  EXPECT_EQ(comInfo[0].PortType, u"USBSerialPort");
  EXPECT_EQ(comInfo[0].VID, u"VID_0403");
  EXPECT_EQ(comInfo[0].Serial, u"A50285BI");
  EXPECT_EQ(comInfo[0].Chip, u"FT232R");
  EXPECT_EQ(Det.Ft232Rcount, 1);
  // A port of that name leaving drops the adapter from the list.
  Send(DBT_DEVICEREMOVECOMPLETE, port);
  EXPECT_EQ(Det.Ft232Rcount, 0);
  // ComPort keeps the last port name as narrow text.
  EXPECT_EQ(Det.ComPort, "COM3");
  DEV_BROADCAST_PORT longName;
  longName.dbch_devicetype = DBT_DEVTYP_PORT;
  longName.dbcp_name = String(300, u'P');
  Send(DBT_DEVICEREMOVECOMPLETE, longName);  // the record's name holds at most 261 characters
  EXPECT_EQ(Det.ComPort, std::string(261, 'P'));
  // The long-name removal is dropped from the record, so the check below covers only the three
  // COM3 events.
  ports.pop_back();

  DEV_BROADCAST_VOLUME vol;
  vol.dbch_devicetype = DBT_DEVTYP_VOLUME;
  vol.dbcv_unitmask = 0x10 | 0x40;  // E and G: the lowest counts
  Send(DBT_DEVICEREMOVECOMPLETE, vol);  // a removal still asks for the details
  PumpPending();
  // The details follow drive, then partition, then logical disk through the associations. A Size
  // that is not a number ("n/a") becomes -1, and the PNP id keeps only the piece before "&0".
  ASSERT_EQ(volInfo.size(), 1u);
  EXPECT_EQ(volInfo[0].DeviceID, u"E:");
  EXPECT_EQ(volInfo[0].FreeSpace, 1000);
  EXPECT_EQ(volInfo[0].Size, -1);
  EXPECT_EQ(volInfo[0].FulName, u"Stick USB Device");
  EXPECT_EQ(volInfo[0].PNPDeviceID, u"A50285BI");
  vol.dbcv_unitmask = 0;
  Send(DBT_DEVICEARRIVAL, vol);
  EXPECT_EQ(ports, (std::vector<std::pair<String, Integer>>{{u"COM3", 1}, {u"COM3", 1}, {u"COM3", 0}}));
  EXPECT_EQ(vols, (std::vector<std::pair<String, Integer>>{{u"E", 0}, {u"Y", 1}}));

  // The same walk run directly gives one volume, with the same PNP id.
  EXPECT_EQ(Det.GetAvailableVolumens(), 1);
  EXPECT_EQ(Det.QvAllVolInfo[0].PNPDeviceID, u"A50285BI");
  EXPECT_TRUE(Shown.empty());
}

// The application frees the detector, or the component that owns it, from
// inside any of its events: a port or a volume coming or going (with a USB
// device recorded, so that details are to be looked up after), a USB device,
// and the details that arrive later.
TEST_F(DetectorTest, FreedFromInsideItsPortAndVolumeEvents) {
  using freeinside::THandler;
  SetWmiObjectSource([] {
    return std::vector<TWmiObject>{
        {u"Win32_PnPEntity",
         {{u"Caption", u"USB Serial Port (COM3)"},
          {u"DeviceID", u"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"},
          {u"Manufacturer", u"FTDI"}},
         {}},
        {u"Win32_DiskDrive",
         {{u"Caption", u"Stick USB Device"},
          {u"DeviceID", u"\\\\.\\PHYSICALDRIVE1"},
          {u"MediaType", u"Removable Media"},
          {u"PNPDeviceID", u"USBSTOR\\DISK&VEN_X\\A50285BI&0"}},
         {{u"Win32_DiskDriveToDiskPartition", u"Win32_DiskPartition", u"Disk #1, Partition #0"}}},
        {u"Win32_DiskPartition", {{u"DeviceID", u"Disk #1, Partition #0"}},
         {{u"Win32_LogicalDiskToPartition", u"Win32_LogicalDisk", u"E:"}}},
        {u"Win32_LogicalDisk", {{u"DeviceID", u"E:"}, {u"FileSystem", u"FAT32"}}, {}},
    };
  });
  // The records live in one object for the whole run, so every notification points at valid
  // memory. Mask 0x10 sets bit 4, drive E, counting from A at bit 0.
  struct TRecords {
    DEV_BROADCAST_PORT Port;
    DEV_BROADCAST_VOLUME Volume;
    DEV_BROADCAST_DEVICEINTERFACE Usb = Iface(u"\\\\?\\USB#VID_0403&PID_6001#A50285BI#{x}");
    TRecords() {
      Port.dbch_devicetype = DBT_DEVTYP_PORT;
      Port.dbcp_name = u"COM3";
      Volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
      Volume.dbcv_unitmask = 0x10;
    }
  };
  const auto send = [](TQvUsbDetector* D, WPARAM Event, const DEV_BROADCAST_HDR& Rec) {
    SendMessage(D->FWindowHandle, WM_DEVICECHANGE, Event, reinterpret_cast<LPARAM>(&Rec));
  };
  struct TRow {
    const char* Event;
    std::function<void(TQvUsbDetector* D, const THandler& H)> Arm;
    std::function<void(TQvUsbDetector* D, const TRecords& R)> Provoke;
  };
  const auto onCom = [](TQvUsbDetector* D, const THandler& H) {
    D->OnComDetect = [H](TObject* S, const String&, Integer) { H(S); };
  };
  const auto onVolume = [](TQvUsbDetector* D, const THandler& H) {
    D->OnVolumeDetect = [H](TObject* S, const String&, Integer) { H(S); };
  };
  // Each row pairs the event it sets with a notification that raises it. The two detail rows rely
  // on the USB record sent first, which makes the port or volume arrival queue a later lookup.
  const TRow rows[] = {
      {"port came (OnComDetect)", onCom,
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEARRIVAL, R.Port); }},
      {"port left (OnComDetect)", onCom,
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEREMOVECOMPLETE, R.Port); }},
      {"volume came (OnVolumeDetect)", onVolume,
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEARRIVAL, R.Volume); }},
      {"volume left (OnVolumeDetect)", onVolume,
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEREMOVECOMPLETE, R.Volume); }},
      {"USB device came (OnUsbDetect)",
       [](TQvUsbDetector* D, const THandler& H) {
         D->OnUsbDetect = [H](TObject* S, const String&, const String&, const String&, Integer) { H(S); };
       },
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEARRIVAL, R.Usb); }},
      {"port details (OnNewComInfo)",
       [](TQvUsbDetector* D, const THandler& H) {
         D->OnNewComInfo = [H](TObject* S, const std::vector<TQvComInfo>&, Integer) { H(S); };
       },
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEARRIVAL, R.Port); }},
      {"volume details (OnNewVolInfo)",
       [](TQvUsbDetector* D, const THandler& H) {
         D->OnNewVolInfo = [H](TObject* S, const std::vector<TQvVolInfo>&, Integer) { H(S); };
       },
       [&send](TQvUsbDetector* D, const TRecords& R) { send(D, DBT_DEVICEARRIVAL, R.Volume); }},
  };
  // Each row runs twice: the handler frees either the detector itself or the root component that
  // owns it. The root is moved into the case, so Run holds it whichever is freed.
  for (const TRow& row : rows)
    for (const bool owner : {false, true}) {
      SCOPED_TRACE(std::string(row.Event) + (owner ? " frees the owner" : " frees the detector"));
      TRecords records;
      auto root = std::make_unique<TComponent>(nullptr);
      TComponent* r = root.get();
      auto* det = new TQvUsbDetector(r);
      // A USB device recorded: what comes next is looked up later.
      send(det, DBT_DEVICEARRIVAL, records.Usb);
      freeinside::TCase c;
      c.Roots.push_back(std::move(root));
      c.Arm = [&row, det](const THandler& H) { row.Arm(det, H); };
      c.Provoke = [&row, det, &records] { row.Provoke(det, records); };
      c.Victim = [det, r, owner](TObject*) -> TComponent* { return owner ? r : det; };
      TVirtualClock clock;
      const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
      // Fired means the handler ran; Freed means the chosen component was freed from inside it.
      EXPECT_TRUE(out.Fired);
      EXPECT_TRUE(out.Freed);
    }
  // None of these runs may send a message to the sink.
  EXPECT_TRUE(Shown.empty());
}

TEST_F(DetectorTest, VolumeWalkTakesIdsAndValuesAsTheTextShowsThem) {
  // Ids with a backslash and a quote go back into the association queries
  // intact; a value ending in a backslash still ends at its closing quote.
  SetWmiObjectSource([] {
    return std::vector<TWmiObject>{
        {u"Win32_DiskDrive",
         {{u"Caption", u"Stick\\"},
          {u"DeviceID", u"\\\\.\\PHYSICAL\"DRIVE1"},
          {u"MediaType", u"Removable Media"},
          {u"PNPDeviceID", u"USBSTOR\\DISK&VEN_X\\SER1&0"}},
         {{u"Win32_DiskDriveToDiskPartition", u"Win32_DiskPartition", u"Disk\\1, Partition #0"}}},
        {u"Win32_DiskPartition", {{u"DeviceID", u"Disk\\1, Partition #0"}},
         {{u"Win32_LogicalDiskToPartition", u"Win32_LogicalDisk", u"F:"}}},
        {u"Win32_LogicalDisk", {{u"DeviceID", u"F:"}, {u"Size", u"4096"}}, {}},
    };
  });
  ASSERT_EQ(Det.GetAvailableVolumens(), 1);
  EXPECT_EQ(Det.QvAllVolInfo[0].DeviceID, u"F:");
  EXPECT_EQ(Det.QvAllVolInfo[0].Size, 4096);
  // The caption's one backslash comes back as two.
  EXPECT_EQ(Det.QvAllVolInfo[0].FulName, u"Stick\\\\");  // backslashes stay doubled
  EXPECT_EQ(Det.QvAllVolInfo[0].PNPDeviceID, u"SER1");
  EXPECT_TRUE(Shown.empty());
}

// Three WMI PnP entities in different identifier forms: FTDI, Bluetooth and ACPI. Each gives its
// serial as shown, and only the FTDI entry gives a chip and counts toward Ft232Rcount.
TEST_F(DetectorTest, ComPortsExParsesEveryKindOfIdentifier) {
  SetWmiObjectSource([] {
    return std::vector<TWmiObject>{
        {u"Win32_PnPEntity",
         {{u"Caption", u"USB Serial Port (COM3)"},
          {u"DeviceID", u"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"},
          {u"Manufacturer", u"FTDI"}},
         {}},
        {u"Win32_PnPEntity",
         {{u"Caption", u"Standard Serial over Bluetooth link (COM9)"},
          {u"DeviceID", u"BTHENUM\\{0000}_LOCALMFG&0000\\7&1&0&001122_C00000000"},
          {u"Manufacturer", u"Microsoft"}},
         {}},
        {u"Win32_PnPEntity",
         {{u"Caption", u"Communications Port (COM1)"}, {u"DeviceID", u"ACPI\\PNP0501\\1"}},
         {}},
    };
  });
  ASSERT_EQ(Det.GetAvailableComPortsEx(), 3);
  EXPECT_EQ(Det.QvComInfo[0].Serial, u"A50285BI");
  EXPECT_EQ(Det.QvComInfo[0].Chip, u"FT232R");
  EXPECT_EQ(Det.QvComInfo[1].PortType, u"Bluetooth");
  EXPECT_EQ(Det.QvComInfo[1].Serial, u"7&1&0&001122_C00000000");
  EXPECT_EQ(Det.QvComInfo[2].Serial, u"PNP0501");
  // The ACPI identifier has no VID part, so VID stays empty.
  EXPECT_EQ(Det.QvComInfo[2].VID, u"");
  EXPECT_EQ(Det.Ft232Rcount, 1);
  // A second scan gives the same three ports and must not count the FTDI adapter again.
  EXPECT_EQ(Det.GetAvailableComPortsEx(), 3);
  EXPECT_EQ(Det.Ft232Rcount, 1);  // one entry per serial number

  std::vector<String> names;
  Det.OnUsbDetect = [&](TObject*, const String& n, const String&, const String&, Integer) { names.push_back(n); };
  // With no matching PnP entity, CheckVORira raises no event. With an entity whose DeviceID holds
  // VID_16C0&PID_05DC and the maker address, it reports the same name as an interface arrival
  // does.
  Det.CheckVORira();
  EXPECT_TRUE(names.empty());
  SetWmiObjectSource([] {
    return std::vector<TWmiObject>{
        {u"Win32_PnPEntity", {{u"Caption", u"VORira"}, {u"DeviceID", u"USB\\VID_16C0&PID_05DC\\" + QvMakerWebAddress}}, {}}};
  });
  Det.CheckVORira();
  EXPECT_EQ(names, std::vector<String>{u"RYX-VORIRA"});
}

}  // namespace
