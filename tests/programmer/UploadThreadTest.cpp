// Checks and uploads over a pseudo-terminal against the bootloader simulator:
// the image the target received, the events in order, and every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/programmer/BootloadSupport.h"
#include "platform/win/Clock.h"
#include "transport/BlockSerial.h"

using namespace bootload_test;
using test_support::TBootloaderOptions;

namespace {

// Page size 64 with a 7000-byte image: 109 full pages hold 6976 bytes and the last 24 start a
// 110th page, so the target gets 110 * 64 = 7040 bytes and the recorder one progress per page.
TEST(BootloadUpload, RawImageArrivesPaddedWithEventsInOrder) {
  TBootloaderOptions options;
  options.PageSize = 64;
  TRig rig(options);
  const std::string image = Pattern(7000);
  rig.Boot.SetWsadBIN(image);
  rig.Boot.UploadBIN();
  // Checked right after the call returns: while the operation runs the component refuses to close.
  EXPECT_FALSE(rig.Boot.QvBootCanClose());
  ASSERT_TRUE(rig.WaitEnds());

  EXPECT_EQ(rig.Sim.Image(), Padded(image, 64));
  EXPECT_EQ(rig.Sim.Image().size(), 7040u);
  EXPECT_EQ(rig.Sim.UploadsCompleted(), 1);
  EXPECT_EQ(rig.Sim.FramingErrors(), 0);
  // rfind at position 0 is a prefix test, so the received bytes must begin with the reset command.
  EXPECT_EQ(rig.Sim.Received().rfind("AT+RST?\r", 0), 0u);
  // Milestones leave out the progress events; the events with them run info, start, progress...,
  // ok, end.
  EXPECT_EQ(rig.Rec.Milestones(),
            (std::vector<std::string>{"info 2 64 atmega88 12000000 1E00 2.1", "start 7040", "ok", "end 2 0"}));
  // One progress per page, rising to 100, all between the start and the end.
  ASSERT_EQ(rig.Rec.Progress.size(), 110u);
  EXPECT_TRUE(std::is_sorted(rig.Rec.Progress.begin(), rig.Rec.Progress.end()));
  EXPECT_EQ(rig.Rec.Progress.back(), 100);
  EXPECT_EQ(rig.Rec.Events[1], "start 7040");
  EXPECT_EQ(rig.Rec.Events[2], "progress 0");
  // Counting back from the end: "end 2 0" is last, "ok" before it, then the last progress.
  EXPECT_EQ(rig.Rec.Events[rig.Rec.Events.size() - 3], "progress 100");
  EXPECT_FALSE(rig.Rec.OffUIThread);
  EXPECT_TRUE(rig.Boot.QvBootCanClose());
}

// Builds an Intel HEX file by hand, writes it to a temporary file and loads it through the
// component before uploading.
TEST(BootloadUpload, HexImageArrivesAtItsAddresses) {
  TRig rig;
  // Two blocks with a hole between them, the second above 64 KiB.
  const std::string low = Pattern(300, 1), high = Pattern(200, 2);
  // One Intel HEX record: length, low 16 address bits, type, data, then a checksum that is the
  // two's complement of the byte sum; the end record ":00000001FF" shows it, as its sum 1 gives
  // 0x100 - 1 = 0xFF.
  auto record = [](int type, unsigned address, const std::string& data) {
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + static_cast<unsigned>(type);
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
    std::string line = head;
    for (unsigned char c : data) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", c);
      line += pair;
      sum += c;
    }
    char cs[3];
    // The outer & 0xFF turns a byte sum of zero into "00" rather than "100".
    std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + cs + "\r\n";
  };
  std::string hex;
  // The 300 low bytes go out in 16-byte records from 0x20: 18 full records and a last one of 12.
  for (std::size_t at = 0; at < low.size(); at += 16) hex += record(0, 0x20 + at, low.substr(at, 16));
  // A type 4 record with upper address 0x0001 places the following records at 0x10000 plus their
  // offset, so the high block lands at 0x10010.
  hex += record(4, 0, std::string("\x00\x01", 2));
  for (std::size_t at = 0; at < high.size(); at += 32) hex += record(0, 0x0010 + at, high.substr(at, 32));
  hex += ":00000001FF\r\n";
  // The process id in the name keeps test runs that overlap from sharing one file.
  const auto path = std::filesystem::temp_directory_path() / ("bootload-" + std::to_string(::getpid()) + ".hex");
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before it is read back.
  std::ofstream(path, std::ios::binary) << hex;
  ASSERT_TRUE(rig.Boot.ReadHexFromFile(Utf8ToString(path.string())));
  std::filesystem::remove(path);

  // The hole between the blocks and below 0x20 keeps the 0xFF fill; the image ends with the high
  // block.
  std::string expected(0x10010 + high.size(), '\xFF');
  expected.replace(0x20, low.size(), low);
  expected.replace(0x10010, high.size(), high);
  rig.Boot.UploadHEX();
  ASSERT_TRUE(rig.WaitEnds());
  EXPECT_EQ(rig.Rec.Events.back(), "end 2 0");
  // 128 is the page size of the simulator's default description, as the info events elsewhere
  // report.
  EXPECT_EQ(rig.Sim.Image(), Padded(expected, 128));
}

// A check (action 1) only reads the description: the leading "(" before the marker does not stop
// it being read.
TEST(BootloadUpload, CheckReportsTheDescriptionAndSendsNoPage) {
  TBootloaderOptions options;
  options.Description = "(&128,1E00,atmega88,12000000,2.1)";
  TRig rig(options);
  rig.Boot.CheckBLS();
  ASSERT_TRUE(rig.WaitEnds());
  EXPECT_EQ(rig.Rec.Events, (std::vector<std::string>{"info 1 128 atmega88 12000000 1E00 2.1", "end 1 0"}));
  // No 'w' byte in the traffic, the same sign the other tests use for no page having been sent.
  EXPECT_EQ(rig.Sim.Received().find('w'), std::string::npos);
  EXPECT_EQ(rig.Sim.PagesReceived(), 0);
}

// The command is set with spaces and a tab around it; the simulator only answers the exact trimmed
// text, with or without the CR.
TEST(BootloadUpload, SoftResetCommandIsTrimmedAndEndsWithCROnlyWhenAsked) {
  struct Case {
    const char* name;
    bool cr;
    std::string expectedStart;
  } cases[] = {
      {"with CR", true, "AT+BOOT\rui"},
      {"without CR", false, "AT+BOOTui"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBootloaderOptions options;
    options.ResetCommand = c.cr ? "AT+BOOT\r" : "AT+BOOT";
    TRig rig(options);
    rig.Boot.SetSoftRSTCommand(u" \tAT+BOOT  ");
    rig.Boot.SetUseCRafterSoftRST(c.cr);
    rig.Boot.CheckBLS();
    ASSERT_TRUE(rig.WaitEnds());
    EXPECT_EQ(rig.Rec.Events.back(), "end 1 0");
    // The whole traffic: the trimmed command, a CR only when asked, then the two bytes the check
    // itself sends.
    EXPECT_EQ(rig.Sim.Received(), c.expectedStart);
  }
}

TEST(BootloadUpload, OwnerHeaderGivesTheReplyMarkersPageSizeAndAddress) {
  // A target with its own start and end characters and a marker of its own;
  // the owner knows its page size (64) better than its description (128).
  TBootloaderOptions options;
  options.Description = "QV1#128,1E00,atmega88,12000000,2.1";
  options.EndMarker = '$';
  options.PageSize = 64;
  {
    TRig rig(options);
    rig.Boot.SetOwnerHeader(u"i,#,$,64,1C00,QV1");
    // The header reads back as it was set.
    EXPECT_EQ(rig.Boot.GetOwnerHeader(), u"i,#,$,64,1C00,QV1");
    const std::string image = Pattern(1050);
    rig.Boot.SetWsadBIN(image);
    rig.Boot.UploadBIN();
    ASSERT_TRUE(rig.WaitEnds());
    // The event reports the description as sent; the pages follow the owner's size.
    EXPECT_EQ(rig.Rec.Milestones(),
              (std::vector<std::string>{"info 2 128 atmega88 12000000 1E00 2.1", "start 1088", "ok", "end 2 0"}));
    // 1050 bytes in 64-byte pages: 16 full pages and 26 bytes make 17 pages, the 1088 of the start
    // event.
    EXPECT_EQ(rig.Sim.Image(), Padded(image, 64));
    EXPECT_EQ(rig.Sim.FramingErrors(), 0);
  }
  {
    // A reply without the owner's marker is some other target's: nothing is sent to it.
    TRig rig(options);
    rig.Boot.SetOwnerHeader(u"i,#,$,64,1C00,XYZ");
    rig.Boot.SetWsadBIN(Pattern(100));
    rig.Boot.UploadBIN();
    ASSERT_TRUE(rig.WaitEnds());
    EXPECT_EQ(rig.Rec.Milestones(),
              (std::vector<std::string>{"status -101 ERROR - Bad PageSize from BLS []", "end 2 -1"}));
    EXPECT_EQ(rig.Sim.Received().find('w'), std::string::npos);
  }
  {
    // An empty header puts the default characters back.
    TRig rig;
    rig.Boot.SetOwnerHeader(u"i,#,$,64,1C00,QV1");
    rig.Boot.SetOwnerHeader(u"");
    rig.Boot.CheckBLS();
    ASSERT_TRUE(rig.WaitEnds());
    // With the defaults back the default description is read, page size 128.
    EXPECT_EQ(rig.Rec.Events, (std::vector<std::string>{"info 1 128 atmega88 12000000 1E00 2.1", "end 1 0"}));
  }
}

TEST(BootloadUpload, LateRequestsWithinTheRunsBudgetStillUpload) {
  TBootloaderOptions options;
  options.LatePageRequestMs = 260;  // every request misses one 200 ms read: 12 misses in the run
  TRig rig(options);
  // 11 * 128 + 5 = 1413 bytes need 12 pages, one request each.
  const std::string image = Pattern(11 * 128 + 5);
  rig.Boot.SetWsadBIN(image);
  rig.Boot.UploadBIN();
  ASSERT_TRUE(rig.WaitEnds());
  EXPECT_EQ(rig.Rec.Events.back(), "end 2 0");
  EXPECT_EQ(rig.Sim.Image(), Padded(image, 128));
}

TEST(BootloadUpload, UserStopsABadTargetBeforeAnyPage) {
  TRig rig;
  // The recorder answers the info event by asking to stop, so the run ends with -112 before any
  // page.
  rig.Rec.StopTarget = true;
  rig.Boot.SetWsadBIN(Pattern(500));
  rig.Boot.UploadBIN();
  ASSERT_TRUE(rig.WaitEnds());
  EXPECT_EQ(rig.Rec.Milestones(), (std::vector<std::string>{"info 2 128 atmega88 12000000 1E00 2.1",
                                                            "status -112 \"Stop Bad Target - atmega88\"", "end 2 -1"}));
  EXPECT_EQ(rig.Sim.Received().find('w'), std::string::npos);
}

TEST(BootloadUpload, BusyUserInterfaceDoesNotRefuseAGoodTarget) {
  // The main window lays itself out while it handles the description: the
  // thread waits for its answer as long as the line waits for a reply.
  TRig rig;
  // This handler replaces the recorder's own, which is why the milestone reads just "info"; it
  // sleeps three times the 200 ms read.
  rig.Boot.OnInfoBLS = [&](TObject*, const TBLSINFO&, TMBaction, bool& stop) {
    Sleep(600);
    rig.Rec.Note("info");
    stop = false;
  };
  const std::string image = Pattern(700);
  rig.Boot.SetWsadBIN(image);
  rig.Boot.UploadBIN();
  ASSERT_TRUE(rig.WaitEnds());
  // 700 bytes in 128-byte pages: 5 full pages and 60 bytes make 6 pages, 768 bytes.
  EXPECT_EQ(rig.Rec.Milestones(), (std::vector<std::string>{"info", "start 768", "ok", "end 2 0"}));
  EXPECT_EQ(rig.Sim.Image(), Padded(image, 128));
}

TEST(BootloadUpload, NumbersOfTheTextsAreDecimal) {
  struct Case { const char16_t* text; Integer value; };
  // Only plain decimal within the 32-bit range parses, with surrounding spaces and a sign allowed;
  // anything else, and any overflow, gives the default -1.
  const Case cases[] = {{u"115200", 115200}, {u" 64 ", 64}, {u"-64", -64}, {u"+7", 7},
                        {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1},
                        {u"0x40", -1}, {u"$40", -1}, {u"64k", -1}, {u"", -1}, {u"-", -1}, {u"2147483648", -1},
                        {u"99999999999999999999", -1}};
  for (const auto& c : cases) EXPECT_EQ(DecimalToIntDef(c.text, -1), c.value) << Utf8(c.text);
  // The component's own parse of the description says the same.
  EXPECT_EQ(TQvBootload::ParseInfoBLS(u"&0x40,1E00,m88,1,2", u"&").PageSize, 128);
  EXPECT_EQ(TQvBootload::ParseInfoBLS(u"&64,1E00,m88,1,2", u"&").PageSize, 64);
}

TEST(BootloadUpload, SecondOperationIsRefusedAndOneMayStartFromTheEndEvent) {
  TRig rig;
  rig.Boot.SetWsadBIN(Pattern(300));
  rig.Boot.UploadBIN();
  rig.Boot.CheckBLS();
  rig.Boot.UploadBIN();
  // Both refusals are reported during the calls themselves, before any event of the running upload
  // reaches the recorder.
  EXPECT_EQ(rig.Rec.Events, (std::vector<std::string>{"status -250 Thread is Active, try again",
                                                      "status -250 Thread is Active, try again"}));
  bool again = true;
  // Starting a check from the end event must be accepted; the flag makes it happen only once, so
  // WaitEnds(2) sees exactly two ends.
  rig.Rec.OnEnd = [&] {
    if (again) rig.Boot.CheckBLS();
    again = false;
  };
  ASSERT_TRUE(rig.WaitEnds(2));
  EXPECT_EQ(rig.Rec.Milestones().back(), "end 1 0");
  EXPECT_EQ(std::count(rig.Rec.Events.begin(), rig.Rec.Events.end(), "end 2 0"), 1);
  EXPECT_EQ(rig.Sim.UploadsCompleted(), 1);
}

TEST(BootloadUpload, EmptyImagesAreRefusedWithoutAnOperation) {
  TRig rig;
  rig.Boot.UploadBIN();
  rig.Boot.UploadHEX();
  // Nothing was started, so the component may close at once.
  EXPECT_TRUE(rig.Boot.QvBootCanClose());
  // The predicate never holds: this only pumps for 200 to let any late event arrive.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(rig.Rec.Events, (std::vector<std::string>{"status -200 No firmware image to upload",
                                                      "status -200 No firmware image to upload"}));
  EXPECT_EQ(rig.Sim.Received(), "");
}

TEST(BootloadUpload, BrokenImageTextEndsTheActionAndFreesTheOwner) {
  TRig rig;
  // "0G" cannot be read as a hex byte; the parse error ends the action and nothing reaches the
  // simulator.
  rig.Boot.SetWsadHEX("01020G");
  rig.Boot.UploadHEX();
  ASSERT_TRUE(rig.WaitEnds());
  EXPECT_EQ(rig.Rec.Events, (std::vector<std::string>{
                                "status -200 UART_Bootloader Thread exception error: '0G' is not a valid hexadecimal byte",
                                "end 2 -1"}));
  EXPECT_TRUE(rig.Boot.QvBootCanClose());
  EXPECT_EQ(rig.Sim.Received(), "");
}

TEST(BootloadUpload, PortThatCannotBeOpened) {
  struct Case {
    const char* name;
    bool holdPort;
    const char16_t* port;
    Integer code;
    // The case's status code, and, unless nullptr, the exact text.
    const char* says;  // the whole text after "error # "; nullptr: any
  } cases[] = {
      // A missing port is told as this system says it, with what is missing.
      {"no such port", false, u"COM99", 2,
       "No such file or directory. There is no port COM99 on this computer: is the device plugged in? Then choose "
       "its port from the list."},
      {"a device file that is not there", false, u"/dev/ttyUSB-ryx-absent", 2,
       "No such file or directory. The device /dev/ttyUSB-ryx-absent does not exist: is it plugged in? Then choose "
       "its port from the list."},
      {"busy", true, u"COM42", 170, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRig rig;
    TBlockSerial holder;
    // Holding COM42 open from here makes the component's own open of it fail as busy.
    if (c.holdPort) holder.Connect(u"COM42");
    rig.Boot.SetComPort(c.port);
    rig.Boot.SetWsadBIN("x");
    rig.Boot.UploadBIN();
    ASSERT_TRUE(rig.WaitEnds());
    ASSERT_EQ(rig.Rec.Events.size(), 2u);
    const std::string prefix = "status " + std::to_string(c.code) + " Port " + Utf8(c.port) + " error # ";
    EXPECT_EQ(rig.Rec.Events[0].rfind(prefix, 0), 0u) << rig.Rec.Events[0];
    // Some text must follow "error # ".
    EXPECT_GT(rig.Rec.Events[0].size(), prefix.size());
    if (c.says != nullptr) {
      EXPECT_EQ(rig.Rec.Events[0], prefix + c.says);
    }
    EXPECT_EQ(rig.Rec.Events[1], "end 2 -1");
  }
}

// A port that another program holds open (a terminal left running, say) is
// told as busy, in the words of this system, with what to do: not as a
// refusal of rights in another system's words ("Access is denied"), which
// sends the user looking for a permission that is there.
TEST(BootloadUpload, APortHeldByAnotherProgramIsToldAsBusy) {
  TRig rig;
  TBlockSerial holder;
  holder.Connect(u"COM42");
  // The holder must own the port, or the test would show nothing about a busy port.
  ASSERT_EQ(holder.LastError(), 0);
  rig.Boot.SetComPort(u"COM42");
  rig.Boot.SetWsadBIN("x");
  rig.Boot.UploadBIN();
  ASSERT_TRUE(rig.WaitEnds());
  ASSERT_EQ(rig.Rec.Events.size(), 2u);
  const std::string said = rig.Rec.Events[0];
  EXPECT_EQ(said.find("Access is denied"), std::string::npos) << said;
  // Either wording counts as saying the port is busy.
  EXPECT_TRUE(said.find("busy") != std::string::npos || said.find("in use") != std::string::npos) << said;
}

// Each failure of the road: what the target does, what the user is told.
struct TFailure {
  const char* name;
  std::function<void(TBootloaderOptions&)> target;
  bool check;
  // The action number in the end event: 1 for a check, 2 for an upload, as the tests above show.
  std::string status;  // "code text"; "code text..." for a prefix; "~text" for a part
  int endAction;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TFailure& f, std::ostream* os) { *os << f.name; }

class BootloadFailure : public ::testing::TestWithParam<TFailure> {};

// Runs one failing target and checks that the last two milestones are its status and a failed end,
// with no "ok" and no finished upload.
TEST_P(BootloadFailure, EndsWithItsStatusAndNoSuccess) {
  const TFailure& f = GetParam();
  TBootloaderOptions options;
  f.target(options);
  TRig rig(options);
  rig.Boot.SetWsadBIN(Pattern(1000));
  if (f.check) {
    rig.Boot.CheckBLS();
  } else {
    rig.Boot.UploadBIN();
  }
  // A long wait for the one end: some of these cases only end after the line's timeouts.
  ASSERT_TRUE(rig.WaitEnds(1, 60000));
  const std::vector<std::string> m = rig.Rec.Milestones();
  ASSERT_GE(m.size(), 2u);
  // The status is the milestone right before the end.
  const std::string& status = m[m.size() - 2];
  const std::string expected = "status " + f.status;
  if (f.status[0] == '~') {
    EXPECT_NE(status.find(f.status.substr(1)), std::string::npos) << status;
  } else if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
    EXPECT_EQ(status.rfind(expected.substr(0, expected.size() - 3), 0), 0u) << status;
  } else {
    EXPECT_EQ(status, expected);
  }
  EXPECT_EQ(m.back(), "end " + std::to_string(f.endAction) + " -1");
  EXPECT_EQ(std::count(m.begin(), m.end(), "ok"), 0);
  EXPECT_EQ(rig.Sim.UploadsCompleted(), 0);
  EXPECT_TRUE(rig.Boot.QvBootCanClose());
  EXPECT_FALSE(rig.Rec.OffUIThread);
}

// PageSizeZero and PageSizeHuge match by prefix because their brackets are not empty; the other
// page-size cases expect "[]".
const TFailure kFailures[] = {
    {"SilentLine", [](TBootloaderOptions& o) { o.Silent = true; }, false, "-100 COM42 - no response from BLS", 2},
    {"GarbageInsteadOfPrompts", [](TBootloaderOptions& o) { o.GarbagePrompts = true; }, true,
     "-100 COM42 - no response from BLS", 1},
    {"NoEndOfDescription", [](TBootloaderOptions& o) { o.NoEndMarker = true; }, false,
     "-101 ERROR - Bad PageSize from BLS []", 2},
    {"PageSizeZero", [](TBootloaderOptions& o) { o.Description = "&0,1E00,atmega88,12000000,2.1"; }, false,
     "-101 ERROR - Bad PageSize from BLS [...", 2},
    {"PageSizeNegative", [](TBootloaderOptions& o) { o.Description = "&-64,1E00,atmega88,12000000,2.1"; }, false,
     "-101 ERROR - Bad PageSize from BLS []", 2},
    {"PageSizeNotANumber", [](TBootloaderOptions& o) { o.Description = "&abc,1E00,atmega88,12000000,2.1"; }, true,
     "-101 ERROR - Bad PageSize from BLS []", 1},
    {"PageSizeInHexadecimal", [](TBootloaderOptions& o) { o.Description = "&0x40,1E00,atmega88,12000000,2.1"; },
     false, "-101 ERROR - Bad PageSize from BLS []", 2},
    {"PageSizeHuge", [](TBootloaderOptions& o) { o.Description = "&2000000000,1E00,atmega88,12000000,2.1"; }, false,
     "-101 ERROR - Bad PageSize from BLS [...", 2},
    {"DescriptionFarTooLong", [](TBootloaderOptions& o) { o.Description = "&128," + std::string(5000, 'x'); }, false,
     "-101 ERROR - Bad PageSize from BLS []", 2},
    {"PageRequestsStop", [](TBootloaderOptions& o) { o.MissingPageRequest = 3; }, false, "-200 Timeout", 2},
    {"LineDropsDuringPages", [](TBootloaderOptions& o) { o.DropAfterPages = 2; }, false, "~ Port COM42 error # ",
     2},
};

// Names each instance after its case, such as Road/BootloadFailure.SilentLine/...
INSTANTIATE_TEST_SUITE_P(Road, BootloadFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
