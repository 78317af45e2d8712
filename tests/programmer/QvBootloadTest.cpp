// The component around the road: its messages, its refusals, the WiFi
// switches that exist before the WiFi road, the owner-form guard, and its
// destruction while a run goes on.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/testing/FreeInside.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/testing/VirtualClock.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "tests/programmer/BootloadSupport.h"

using namespace bootload_test;
using test_support::TBootloaderOptions;

namespace {

// Hands a heap copy of the text to the message as its WPARAM, since the message is handled after
// the caller returns; the lambda posted with it deletes that copy, so the copy's ownership travels
// with the message.
void PostText(HWND wnd, UINT msg, const String& text, LPARAM l) {
  PostMessage(wnd, msg, reinterpret_cast<WPARAM>(new String(text)), l,
              [](WPARAM w, LPARAM) { delete reinterpret_cast<String*>(w); });
}

// The second reply carries noise before the marker, spaces inside fields and a closing
// parenthesis, yet parses like the first; "?\?(" is escaped so it is not read as a trigraph. A
// reply without usable fields gives page size 128 and empty strings.
TEST(BootloadComponent, InformationParseAsTheEventReportsIt) {
  struct Case {
    const char16_t* reply;
    Integer page;
    const char16_t* mcu;
    const char16_t* version;
  } cases[] = {
      {u"&128,1E00,atmega88,12000000,2.1", 128, u"atmega88", u"2.1"},
      {u"?\?(&64, 3C00 , atmega168 ,16000000, 3.0 )", 64, u"atmega168", u"3.0"},
      {u"&x,1E00,atmega8,8000000,1", 128, u"atmega8", u"1"},  // not a number: 128
      {u"garbage", 128, u"", u""},
  };
  for (const Case& c : cases) {
    // The reply is searched for the "&" marker, so text before it is skipped.
    const TBLSINFO info = TQvBootload::ParseInfoBLS(c.reply, u"&");
    // Streaming the reply into each expectation names the failing case in the output.
    EXPECT_EQ(info.PageSize, c.page) << Utf8(c.reply);
    EXPECT_EQ(info.Microcontroller, c.mcu) << Utf8(c.reply);
    EXPECT_EQ(info.BLSVer, c.version) << Utf8(c.reply);
  }
}

// Posts each worker message straight to the component's window, then pumps once, so the events are
// raised in posting order from the message loop.
TEST(BootloadComponent, WorkerMessagesBecomeEvents) {
  TQvBootload boot(nullptr);
  TRecorder rec;
  rec.Attach(boot);
  std::vector<TWIFIitem> list;
  Integer listCount = -1;
  boot.OnGetWiFiList = [&](TObject*, const std::vector<TWIFIitem>& l, Integer n) {
    list = l;
    listCount = n;
  };
  const HWND h = boot.Handle();
  // A progress value of 150 reaches the event as 100, as the first recorded event shows.
  PostText(h, WM_QVBL_PROGRESS, u"00 m 01 s 000 ms", 150);
  PostMessage(h, WM_QVBL_UPLOAD_START, 0, 7040);
  // The LPARAM becomes the status code, so -7 is reported beside the text.
  PostText(h, WM_QVBL_STATUS, u"hello", -7);
  // LPARAM 1 is what sets the module flag that IsESP8266 reports.
  PostMessage(h, WM_QVBL_IS_ESP, 0, 1);
  // Four modules announced, the second line short: parsing stops there,
  // keeping the fields that line had (its name, field 6, is taken before the
  // marker, field 5).
  PostText(h, WM_QVBL_WIFI_LIST,
           u"10.0.0.2,8899,UDP,Server,115200,:E1S2P3:,alpha\r\n10.0.0.3,8899,TCP,Client,9600,:E1S2P3:\r\n"
           u"10.0.0.4,1,UDP,Server,9600,:K1O2R3:,c\r\n",
           4);
  // Only the three recorded events below prove this message raised nothing.
  PostMessage(h, WM_USER + 300, 0, 0);  // not ours: ignored
  PumpPending();
  EXPECT_EQ(rec.Events, (std::vector<std::string>{"progress 100", "start 7040", "status -7 hello"}));
  EXPECT_TRUE(boot.IsESP8266());
  // The announced count is passed on as given, and the list is sized to it even though fewer
  // entries were parsed.
  ASSERT_EQ(listCount, 4);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].IP, u"10.0.0.2");
  EXPECT_EQ(list[0].Baudrate, u"115200");
  EXPECT_EQ(list[0].Name, u"alpha");
  EXPECT_TRUE(list[0].isESP);
  EXPECT_EQ(list[1].IP, u"10.0.0.3");
  EXPECT_EQ(list[1].cln_srv, u"Client");
  EXPECT_EQ(list[1].Baudrate, u"9600");
  EXPECT_TRUE(list[1].Name.empty());
  EXPECT_FALSE(list[1].isESP);
  // The third line was well formed but comes after the short line, so it and the fourth, absent
  // entry stay empty.
  EXPECT_TRUE(list[2].IP.empty());
  EXPECT_TRUE(list[3].IP.empty());
}

// Checks the refusals UploadBIN raises as statuses and the connect flag, which the worker's answer
// or a switch-off sets.
TEST(BootloadComponent, WiFiSwitchesAndRefusals) {
  TQvBootload boot(nullptr);
  TRecorder rec;
  rec.Attach(boot);
  std::vector<bool> connects;
  boot.OnWiFiConnect = [&](TObject*, bool ok) { connects.push_back(ok); };
  boot.SetUseKORVI_WIFI(true);
  boot.SetWsadBIN("x");
  boot.UploadBIN();
  EXPECT_EQ(rec.Events.back(), "status -200 WiFi not connected");

  // Switching on without a module address: the probe finds nothing; the keyword gets its factory value.
  boot.SetWiFiActive(true);
  // PumpUntil returns false on timeout, so a probe that never reports fails here instead of
  // hanging.
  ASSERT_TRUE(PumpUntil([&] { return !connects.empty(); }));
  EXPECT_FALSE(boot.WiFiActive());
  EXPECT_EQ(boot.WifiPassword(), u"QX-B27PLANKORDEFT");
  EXPECT_EQ(connects, std::vector<bool>{false});
  EXPECT_EQ(rec.Events.back(), "status -215 WiFi Disconnected");

  // A module that answered: the address is then fixed until switched off.
  boot.SetRemoteIP(u"127.0.0.1");
  // Stands in for the worker's probe result; LPARAM 1 means the module answered.
  PostMessage(boot.Handle(), WM_QVBL_WIFI_CONNECT, 0, 1);
  PumpPending();
  EXPECT_TRUE(boot.WiFiActive());
  EXPECT_EQ(rec.Events.back(), "status 0 WiFi Connected Success");
  boot.SetRemoteIP(u"127.0.0.2");
  // The change made while connected is not applied; the first address stays.
  EXPECT_EQ(boot.RemoteIP(), u"127.0.0.1");
  boot.UploadBIN();
  // The refused change is reported when the next run is asked for, and that run does not start.
  EXPECT_EQ(rec.Events.back(), "status -200 Can't change IP address or port while WiFi is connected!");
  // Setting the connected address again clears the pending refusal.
  boot.SetRemoteIP(u"127.0.0.1");
  // Refusal cleared: the run starts on the WiFi road and ends there for want of a data port.
  boot.UploadBIN();
  ASSERT_TRUE(PumpUntil([&] { return rec.Ends == 1; }));
  // The run ends with action 2 and code -1, right after the port status.
  EXPECT_EQ(rec.Milestones().back(), "end 2 -1");
  EXPECT_EQ(rec.Milestones()[rec.Milestones().size() - 2], "status -200 Missing or bad Port");

  // Switching off also raises OnWiFiConnect with false.
  boot.SetWiFiActive(false);
  EXPECT_FALSE(boot.WiFiActive());
  EXPECT_EQ(connects.back(), false);
}

// A form as the component sees it.
class TFakeForm : public TComponent, public IBootloadOwnerForm {
 public:
  // Has no owner, so the test frees it itself.
  TFakeForm() : TComponent(nullptr) {}
  TCloseQueryEvent& CloseQueryHandler() override { return OnCloseQuery; }
  void SetFormEnabled(bool Value) override { Enabled = Value; }
  // Reads 255 whenever blending is off, so 230 can only come from the component dimming the form.
  void SetFormAlphaBlend(bool Value, Byte AlphaValue) override { Alpha = Value ? AlphaValue : 255; }
  void CloseForm() override { ++Closes; }
  void ShowModalMessage(const String& Text) override { Messages.push_back(Text); }
  // Mimics a form's close query: closing is allowed unless the installed handler clears the flag.
  bool AskClose() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
  }

  // The component puts its own handler here and, when destroyed, puts the form's back.
  TCloseQueryEvent OnCloseQuery;
  bool Enabled = true;
  int Alpha = 255;
  int Closes = 0;
  std::vector<String> Messages;
};

TEST(BootloadComponent, OwnerFormCannotCloseWhileARunGoesOn) {
  TComponent plain(nullptr);
  // An owner that is not an IBootloadOwnerForm is refused during construction, and the next check
  // shows nothing was left inserted in it.
  EXPECT_THROW(TQvBootload refused(&plain), EInvalidCast);
  EXPECT_EQ(plain.ComponentCount(), 0);

  TBootloaderOptions options;
  options.Silent = true;  // a run that lasts a few seconds
  test_support::TBootloaderSimulator sim(options);
  test_support::TScopedSerialAlias alias(u"COM42", sim.SlavePath());
  TFakeForm form;
  int ownChecks = 0;
  // Counts calls of the form's own handler, to show the component's hook still calls it.
  form.OnCloseQuery = [&](TObject*, bool&) { ++ownChecks; };
  auto* boot = new TQvBootload(&form);  // owned by the form
  TRecorder rec;
  rec.Attach(*boot);
  boot->SetComPort(u"COM42");
  EXPECT_TRUE(form.AskClose());
  boot->CheckBLS();
  // While CheckBLS runs, closing is refused, yet ownChecks reaching 2 shows the form's own handler
  // ran both times.
  EXPECT_FALSE(form.AskClose());
  EXPECT_EQ(ownChecks, 2);
  // A single refused close disables the form, dims it to 230, shows one message and raises one
  // "wait" event.
  EXPECT_FALSE(form.Enabled);
  EXPECT_EQ(form.Alpha, 230);
  EXPECT_EQ(form.Messages, std::vector<String>{u"Wait for RuVuzeroziru Thread end"});
  EXPECT_EQ(rec.Events, std::vector<std::string>{"wait"});
  ASSERT_TRUE(PumpUntil([&] { return rec.Ends == 1; }));
  EXPECT_TRUE(form.Enabled);
  // The close the user asked for happens once the run is over.
  EXPECT_TRUE(PumpUntil([&] { return form.Closes == 1; }));
  EXPECT_TRUE(form.AskClose());

  delete boot;  // leaves the form its own handler back
  ASSERT_TRUE(form.OnCloseQuery);
  EXPECT_TRUE(form.AskClose());
  // Two calls before the delete and two after it, each reaching the form's handler once.
  EXPECT_EQ(ownChecks, 4);
}

// The 64 KiB image is 512 pages of 128 bytes at 9600 baud, so the upload is still far from done
// when the component leaves scope after two pages.
TEST(BootloadComponent, DestroyedDuringAnUploadStopsItsThreadFirst) {
  TBootloaderOptions options;
  options.BaudRate = 9600;
  options.PageSize = 128;
  test_support::TBootloaderSimulator sim(options);
  test_support::TScopedSerialAlias alias(u"COM42", sim.SlavePath());
  int events = 0;
  {
    TQvBootload boot(nullptr);
    boot.OnUploadProgress = [&](TObject*, const String&, Integer) { ++events; };
    boot.OnActionEnd = [&](TObject*, TMBaction, Integer) { ++events; };
    boot.SetComPort(u"COM42");
    boot.SetWsadBIN(Pattern(64 * 1024));
    boot.UploadBIN();
    ASSERT_TRUE(PumpUntil([&] { return sim.PagesReceived() >= 2; }, 20000));
  }
  // Any event raised after destruction would show as a difference here.
  const int seen = events;
  // The predicate is never true, so this only runs the message loop for 300 ms to flush anything
  // left queued.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(events, seen);
  EXPECT_EQ(sim.UploadsCompleted(), 0);
  EXPECT_LT(sim.PagesReceived(), 64 * 1024 / 128);
}

// An application may free the client from inside any of its events; the
// client touches nothing of itself after that, and no event follows.
TEST(BootloadComponent, FreedFromInsideEachOfItsEvents) {
  // Each row names the event whose handler frees the client; a run of 1000 bytes reaches every
  // event except status when the target answers.
  const struct {
    const char* Event;
    bool Silent;  // the target never answers: the run ends with a status
  } rows[] = {{"info", false}, {"start", false}, {"progress", false}, {"status", true}, {"end", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Event);
    TBootloaderOptions options;
    options.Silent = row.Silent;
    test_support::TBootloaderSimulator sim(options);
    test_support::TScopedSerialAlias alias(u"COM42", sim.SlavePath());
    auto* boot = new TQvBootload(nullptr);
    int afterFree = 0;
    bool freed = false;
    // Frees the client on the row's event and counts every event that arrives afterwards, so any
    // callback after the delete fails the row.
    auto hit = [&](const char* event) {
      if (freed) {
        ++afterFree;
        return;
      }
      if (std::string(event) != row.Event) return;
      freed = true;
      delete boot;
    };
    boot->OnInfoBLS = [&](TObject*, const TBLSINFO&, TMBaction, bool&) { hit("info"); };
    boot->OnUploadStart = [&](TObject*, Integer) { hit("start"); };
    boot->OnUploadProgress = [&](TObject*, const String&, Integer) { hit("progress"); };
    boot->OnStatus = [&](TObject*, const String&, Integer) { hit("status"); };
    boot->OnActionEnd = [&](TObject*, TMBaction, Integer) { hit("end"); };
    boot->SetComPort(u"COM42");
    boot->SetBaudrate(u"115200");
    boot->SetWsadBIN(Pattern(1000));
    boot->UploadBIN();
    // Up to 60 s for the run to reach the event that frees the client.
    ASSERT_TRUE(PumpUntil([&] { return freed; }, 60000));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(afterFree, 0);
  }
}

// The application frees the client, or the form that owns it, from inside
// an event that the client raises itself or from a worker's message: the
// WiFi switched off or answering, a refusal, the progress and list reports.
// Nothing of the client is touched afterwards.
TEST(BootloadComponent, FreedFromInsideTheEventOfAWiFiSwitchOff) {
  EnsureGuiApplication();
  InitApplication();
  using freeinside::THandler;
  struct TRow {
    const char* Event;
    bool WiFiOn;  // the module answered before the event
    std::function<void(TQvBootload* B, const THandler& H)> Arm;
    std::function<void(TQvBootload* B)> Provoke;
  };
  // Each Arm puts the case's handler H behind one event; Provoke makes the client raise it, either
  // through a setter or a posted worker message.
  const auto onConnect = [](TQvBootload* B, const THandler& H) {
    B->OnWiFiConnect = [H](TObject* S, bool) { H(S); };
  };
  const auto onStatus = [](TQvBootload* B, const THandler& H) {
    B->OnStatus = [H](TObject* S, const String&, Integer) { H(S); };
  };
  // The WiFi statuses come with the application's connect handler only.
  const auto onWiFiStatus = [onStatus](TQvBootload* B, const THandler& H) {
    B->OnWiFiConnect = [](TObject*, bool) {};
    onStatus(B, H);
  };
  // LPARAM 1 of the connect message is the module's answer and 0 its silence.
  const auto switchOff = [](TQvBootload* B) { B->SetWiFiActive(false); };
  const auto answered = [](TQvBootload* B) { PostMessage(B->Handle(), WM_QVBL_WIFI_CONNECT, 0, 1); };
  const auto silent = [](TQvBootload* B) { PostMessage(B->Handle(), WM_QVBL_WIFI_CONNECT, 0, 0); };
  const TRow rows[] = {
      {"WiFi switched off (OnWiFiConnect)", true, onConnect, switchOff},
      {"WiFi switched off (OnStatus)", true, onWiFiStatus, switchOff},
      {"module answered (OnWiFiConnect)", false, onConnect, answered},
      {"module answered (OnStatus)", false, onWiFiStatus, answered},
      {"module silent (OnStatus)", false, onWiFiStatus, silent},
      {"module silent (OnWiFiConnect)", false, onConnect, silent},
      {"an empty image refused (OnStatus)", false, onStatus, [](TQvBootload* B) { B->UploadBIN(); }},
      {"progress (OnUploadProgress)", false,
       [](TQvBootload* B, const THandler& H) { B->OnUploadProgress = [H](TObject* S, const String&, Integer) { H(S); }; },
       [](TQvBootload* B) { PostText(B->Handle(), WM_QVBL_PROGRESS, u"00 m 01 s 000 ms", 50); }},
      {"upload start (OnUploadStart)", false,
       [](TQvBootload* B, const THandler& H) { B->OnUploadStart = [H](TObject* S, Integer) { H(S); }; },
       [](TQvBootload* B) { PostMessage(B->Handle(), WM_QVBL_UPLOAD_START, 0, 7040); }},
      {"upload done (OnUploadOK)", false,
       [](TQvBootload* B, const THandler& H) { B->OnUploadOK = [H](TObject* S) { H(S); }; },
       [](TQvBootload* B) { PostMessage(B->Handle(), WM_QVBL_UPLOAD_OK, 0, 0); }},
      {"self-description (OnInfoBLS)", false,
       [](TQvBootload* B, const THandler& H) {
         // Stop is written before H runs, because H may free the client.
         B->OnInfoBLS = [H](TObject* S, const TBLSINFO&, TMBaction, bool& Stop) {
           Stop = true;
           H(S);
         };
       },
       [](TQvBootload* B) { PostText(B->Handle(), WM_QVBL_BLSINFO, u"&128,1E00,atmega88,12000000,2.1", 1); }},
      {"module list (OnGetWiFiList)", false,
       [](TQvBootload* B, const THandler& H) {
         B->OnGetWiFiList = [H](TObject* S, const std::vector<TWIFIitem>&, Integer) { H(S); };
       },
       [](TQvBootload* B) { PostText(B->Handle(), WM_QVBL_WIFI_LIST, u"10.0.0.2,8899,UDP,Server,115200,:E1S2P3:,a", 1); }},
  };
  // Every row runs twice: once freeing the client and once freeing the form that owns it, and so
  // the client with it.
  for (const TRow& row : rows)
    for (const bool form : {false, true}) {
      SCOPED_TRACE(std::string(row.Event) + (form ? " frees the form" : " frees the client"));
      // AfterConstruction completes the form the way the application builds its windows.
      auto owner = std::make_unique<TForm>(nullptr);
      owner->AfterConstruction();
      TForm* f = owner.get();
      auto* boot = new TQvBootload(f);
      // These rows connect first, with the same answered message the other rows provoke.
      if (row.WiFiOn) {
        boot->SetRemoteIP(u"127.0.0.1");
        PostMessage(boot->Handle(), WM_QVBL_WIFI_CONNECT, 0, 1);
        PumpPending();
        ASSERT_TRUE(boot->WiFiActive());
      }
      freeinside::TCase c;
      // The case takes the form over; the client is owned by the form, so it needs no root of its
      // own.
      c.Roots.push_back(std::move(owner));
      c.Arm = [&row, boot](const THandler& H) { row.Arm(boot, H); };
      c.Provoke = [&row, boot] { row.Provoke(boot); };
      // Picks which component H frees: the owning form or the client itself.
      c.Victim = [boot, f, form](TObject*) -> TComponent* { return form ? static_cast<TComponent*>(f) : boot; };
      TVirtualClock clock;
      // The virtual clock drives the run's timing; the outcome must show that the event fired and
      // the victim was freed.
      const freeinside::TOutcome out = freeinside::Run(std::move(c), clock);
      EXPECT_TRUE(out.Fired);
      EXPECT_TRUE(out.Freed);
    }
}

TEST(BootloadComponent, PublishedPropertiesByName) {
  // The class must be registered before FindClass can create it by name.
  RegisterBootloadClasses();
  const TClassInfo* cls = FindClass(u"TQvBootload");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<TComponent> made(cls->CreateComponent(nullptr));
  auto* boot = dynamic_cast<TQvBootload*>(made.get());
  ASSERT_NE(boot, nullptr);
  // These are the defaults of a component created through the class registry rather than the
  // constructor.
  EXPECT_EQ(GetStrProp(boot, u"SoftRSTCommand"), u"AT+RST?");
  EXPECT_EQ(GetStrProp(boot, u"Version"), u"1.1");
  // The boolean property reads as ordinal 1, that is, true.
  EXPECT_EQ(GetOrdProp(boot, u"UseSoftRST"), 1);
  // Writing by name goes through the same setter the ComPort getter reflects.
  SetStrProp(boot, u"ComPort", u"COM7");
  EXPECT_EQ(boot->ComPort(), u"COM7");
  EXPECT_NE(GetPropInfo(boot, u"OnActionEnd"), nullptr);
}

}  // namespace
