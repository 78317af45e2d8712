/*
 * Runs bootloader jobs (a bootloader check, a BIN or HEX image upload, a WiFi module list) on a
 * TUploadThread, and WiFi checks on TCheckWiFi probes. Workers report back only through the hidden
 * window from AllocateHWnd: they post WM_QVBL_* messages, and WndProc turns them into the On*
 * events. FUploadThread holds the one running job; when it ends, ThreadEnded moves it to
 * FEndedThreads, which is pruned before the next job starts. The owner form's close query is
 * hooked so that a close asked for during a job waits for WM_QVBL_CLOSE_OWNER. Any event handler
 * may free the component, so TDestroyWatch guards the code that runs after each one.
 */
#include "programmer/QvBootload.h"

#include <algorithm>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Files.h"
#include "platform/win/MessageLoop.h"
#include "programmer/FirmwareImage.h"
#include "programmer/QvFormAdapters.h"
#include "programmer/UploadThread.h"
#include "programmer/WifiProbe.h"
#include "programmer/WifiScan.h"
#include "transport/TransportUtils.h"

namespace {

// A scan never reports more modules than fit on a network segment; a count
// beyond it is not believed.
constexpr Integer kMaxWiFiModules = 4096;

// Every delimiter splits, and empty fields are kept: "a,,b" gives {"a","","b"}, a trailing
// delimiter adds an empty last part, and empty text gives one empty string.
std::vector<String> SplitText(const String& text, Char delimiter) {
  std::vector<String> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(delimiter, start);
    parts.push_back(text.substr(start, at == String::npos ? String::npos : at - start));
    if (at == String::npos) break;
    start = at + 1;
  }
  return parts;
}

// A line ends at CR, LF or CRLF. Empty text gives no lines, and a final break adds no empty line,
// but blank lines inside are kept: "a\r\rb" gives {"a","","b"}.
std::vector<String> SplitLines(const String& text) {
  std::vector<String> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == String::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CRLF is stepped over as one break (2 characters); a lone CR or LF is 1.
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace

// The window callback and the close-query handler both capture this, so the destructor must undo
// both. FOrgOnCloseQuery keeps the form's previous handler so that FormCloseQuery can call it
// first and the destructor can put it back.
TQvBootload::TQvBootload(TComponent* AOwner) : TComponent(AOwner) {
  FMasterForm = BootloadOwnerForm(AOwner, FFormAdapter);
  FQvBootLoadHWND = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  if (FMasterForm != nullptr) {
    FOrgOnCloseQuery = FMasterForm->CloseQueryHandler();
    FMasterForm->CloseQueryHandler() = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  }
}

namespace {
// Threads of clients freed from inside a run's end event: each is still in
// its end step then and cannot be waited for; it goes once it has finished.
std::vector<std::unique_ptr<TUploadThread>>& ReleasedThreads() {
  // This is a function-local static, so it outlives every component. Threads parked here are only
  // pruned when a later component ends a job or is destroyed.
  static std::vector<std::unique_ptr<TUploadThread>> threads;
  return threads;
}

// Only finished threads are dropped; unfinished ones wait for a later call.
void DropFinishedReleasedThreads() {
  std::erase_if(ReleasedThreads(), [](const std::unique_ptr<TUploadThread>& t) { return t->Finished(); });
}
}  // namespace

// FDestroying is set first so that ThreadEnded, fired through OnTerminate while the threads are
// torn down, does nothing. When this runs inside OnActionEnd, the thread whose end event is
// running cannot be joined, so it is parked in ReleasedThreads instead.
TQvBootload::~TQvBootload() {
  FDestroying = true;
  DropFinishedReleasedThreads();
  for (auto& thread : FEndedThreads)
    if (thread.get() == FEndingThread) ReleasedThreads().push_back(std::move(thread));
  // This removes the empty slot left by the move above.
  std::erase(FEndedThreads, nullptr);
  // The window goes first: what the thread still posts is dropped and freed,
  // and no event reaches a half-destroyed component.
  DeallocateHWnd(FQvBootLoadHWND);
  FQvBootLoadHWND = nullptr;
  FUploadThread.reset();
  FEndedThreads.clear();
  FProbes.clear();
  // A form that is itself being destroyed no longer has a handler slot to give back.
  if (FMasterForm != nullptr && Owner() != nullptr && !Owner()->ComponentState().Contains(csDestroying)) {
    FMasterForm->CloseQueryHandler() = FOrgOnCloseQuery;
  }
}

void TQvBootload::Loaded() { TComponent::Loaded(); }

void TQvBootload::DoStatus(const String& Text, Integer Code) {
  if (OnStatus) OnStatus(this, Text, Code);
}

void TQvBootload::SetWsadBIN(const std::string& Value) { FWsadBIN = Value; }
void TQvBootload::SetWsadHEX(const std::string& Value) { FWsadHEX = Value; }

void TQvBootload::SetRemoteIP(const String& Value) {
  if (FWiFiActive && Value != FRemoteIP) {
    FChangeIpProblem = true;
    return;
  }
  FRemoteIP = Value;
  FChangeIpProblem = false;
}

void TQvBootload::SetRemotePort(const String& Value) {
  if (FWiFiActive && Value != FRemotePort) {
    FChangePortProblem = true;
    return;
  }
  FRemotePort = Value;
  FChangePortProblem = false;
}

// Turning on only starts a probe on port 48899 that reports through the window; FWiFiActive
// becomes true later, in HandleWiFiConnect. A second call before that answer starts another probe.
// Turning off takes effect at once.
void TQvBootload::SetWiFiActive(bool Value) {
  if (Value == FWiFiActive) return;
  if (Value) {
    // A blank or all-space password is replaced before the probe gets it.
    if (Trim(FWifiPassword).empty()) FWifiPassword = kFactoryWifiKeyword;
    // WiFiActive changes only when the probe reports.
    std::erase_if(FProbes, [](const std::unique_ptr<TCheckWiFi>& p) { return p->Finished(); });
    FProbes.push_back(
        std::make_unique<TCheckWiFi>(nullptr, -1, FQvBootLoadHWND, FRemoteIP, u"48899", FWifiPassword));
    FProbes.back()->Start();
    return;
  }
  FWiFiActive = false;
  if (OnWiFiConnect) {
    // The handler may free this component: then no status follows.
    TDestroyWatch self(this);
    OnWiFiConnect(this, false);
    if (self.Gone()) return;
    DoStatus(u"WiFi Disconnected", QVBL_ERR_WIFI_OFF);
  }
}

// FHeader.hstart is what ParseInfoBLS looks for in a bootloader reply.
void TQvBootload::SetOwnerHeader(const String& hd) {
  OwnerHeader = hd;
  FHeader = SplitOwnerHeader(hd);
}

// The component counts as busy while FUploadThread is held; ThreadEnded releases it before
// OnActionEnd.
bool TQvBootload::RefuseRunning() {
  if (!FUploadThread) return false;
  DoStatus(u"Thread is Active, try again", QVBL_ERR_BUSY);
  return true;
}

void TQvBootload::ReapEndedThreads() {
  std::erase_if(FEndedThreads, [](const std::unique_ptr<TUploadThread>& t) { return t->Finished(); });
}

void TQvBootload::CheckBLS() { StartOperation(TMBaction::_check_bls, true, false); }
void TQvBootload::UploadBIN() { StartOperation(TMBaction::_upload, false, false); }
void TQvBootload::UploadHEX() { StartOperation(TMBaction::_upload, false, true); }

// The checks run in this order: busy, WiFi wanted but not connected, IP or port refused by a
// setter, and no image for an upload. Each one reports a status and starts nothing.
void TQvBootload::StartOperation(TMBaction Action, bool CheckOnly, bool Hex) {
  if (RefuseRunning()) return;
  if (FUseKORVI_WIFI && !FWiFiActive) {
    DoStatus(u"WiFi not connected", QVBL_ERR_FAILED);
    return;
  }
  if (FChangeIpProblem || FChangePortProblem) {
    DoStatus(u"Can't change IP address or port while WiFi is connected!", QVBL_ERR_FAILED);
    return;
  }
  // An upload of nothing would end as a "successful" firmware update.
  if (!CheckOnly && (Hex ? FWsadHEX.empty() : FWsadBIN.empty())) {
    DoStatus(u"No firmware image to upload", QVBL_ERR_FAILED);
    return;
  }
  // Finished threads of earlier jobs are freed here, before the next one is made.
  ReapEndedThreads();
  FAction = Action;
  auto thread = std::make_unique<TUploadThread>(FQvBootLoadHWND, FQvBootCanClose, OwnerHeader);
  thread->CheckBLS = CheckOnly;
  thread->UseSoftReset = FUseSoftRST;
  thread->ResetDTR = FHwRstDTR;
  thread->ResetRTS = FHwRstRTS;
  thread->SoftResetCmd = FSoftRSTCommand;
  thread->UseCRinRSTcommand = FUseCRafterSoftRST;
  // Only the image of the chosen format goes to the thread; a check carries none.
  if (!CheckOnly) {
    if (Hex) {
      thread->WsadHex = FWsadHEX;
    } else {
      thread->WsadBin = FWsadBIN;
    }
  }
  thread->UseKORVI_WIFI = FUseKORVI_WIFI;
  if (FUseKORVI_WIFI) {
    thread->RemoteIP = FRemoteIP;
    thread->RemotePort = FRemotePort;
    thread->LocalIP = FLocalIP;
  } else {
    thread->ComPort = FComPort;
    thread->BaudRate = FBaudrate;
    thread->UseBluetooth = FUseBluetooth;
  }
  thread->OnTerminate = [this](TObject* Sender) { ThreadEnded(Sender); };
  // The thread is stored before Start, so ThreadEnded can find it in FUploadThread.
  FUploadThread = std::move(thread);
  FUploadThread->Start();
}

// Unlike StartOperation, only a running job stops this. The list is asked for over WiFi whatever
// WiFiActive or the pending IP and port flags say.
void TQvBootload::GetWiFiModulesList() {
  if (RefuseRunning()) return;
  ReapEndedThreads();
  FAction = TMBaction::_wifi_list;
  auto thread = std::make_unique<TUploadThread>(FQvBootLoadHWND, FQvBootCanClose, OwnerHeader);
  thread->UseKORVI_WIFI = true;
  thread->GetWiFiList = true;
  thread->LocalIP = FLocalIP;
  thread->WifiPassword = FWifiPassword;
  thread->OnTerminate = [this](TObject* Sender) { ThreadEnded(Sender); };
  FUploadThread = std::move(thread);
  FUploadThread->Start();
}

// OnTerminate lands here. FEndingThread names the thread being ended while OnActionEnd runs, so
// that a destructor called from the handler parks that thread instead of freeing it. The form,
// disabled by FormCloseQuery, is enabled again after the event.
void TQvBootload::ThreadEnded(TObject*) {
  if (FDestroying) return;
  // Forgotten before the event, so its handler may start the next operation;
  // the object itself is joined later, once its run has fully returned.
  DropFinishedReleasedThreads();
  FEndedThreads.push_back(std::move(FUploadThread));
  // The owner was asked to close during the run: it closes once the run's
  // own messages (its last status) are through. Posted before the event,
  // whose handler may free this component (its window and the message go too).
  if (FWaitOnClose) PostMessage(FQvBootLoadHWND, WM_QVBL_CLOSE_OWNER, 0, 0);
  if (OnActionEnd) {
    TDestroyWatch self(this);
    FEndingThread = FEndedThreads.back().get();
    OnActionEnd(this, FAction, FActionStatus);
    if (self.Gone()) return;
    FEndingThread = nullptr;
  }
  if (FMasterForm != nullptr) FMasterForm->SetFormEnabled(true);
}

// The text up to hstart is taken off first. Then come five comma fields: page size (128 when not a
// decimal), bootloader address, microcontroller, F_CPU and version.
TBLSINFO TQvBootload::ParseInfoBLS(const String& Reply, const String& hstart) {
  // Parentheses are ignored here as the thread ignores them, so a reply
  // "(&128,...,2.1)" does not report a version "2.1)".
  String work;
  for (Char c : Reply) {
    if (c != u'(' && c != u')') work += c;
  }
  TBLSINFO info;
  Fetch(work, hstart);
  info.PageSize = DecimalToIntDef(Fetch(work, u","), 128);
  info.BLSAddress = Trim(Fetch(work, u","));
  info.Microcontroller = Trim(Fetch(work, u","));
  info.F_CPU = Trim(Fetch(work, u","));
  info.BLSVer = Trim(Fetch(work, u","));
  return info;
}

// The list always has Count items, clamped to 0..4096, whatever the number of lines. Lines beyond
// Count are ignored, and items without a line keep their defaults. Field 5 is only compared with
// the marker, and a line needs 7 fields to be complete. Example: a 6-field line fills IP to
// Baudrate, stops at Name (index 6), leaves isESP unset and ends the loop. The handler gets the
// clamped Count.
void TQvBootload::HandleWiFiList(const String& Text, Integer Count) {
  Count = std::clamp<Integer>(Count, 0, kMaxWiFiModules);
  FWiFiList.assign(static_cast<std::size_t>(Count), TWIFIitem{});
  const std::vector<String> lines = SplitLines(Text);
  for (std::size_t i = 0; i < lines.size() && i < FWiFiList.size(); ++i) {
    const std::vector<String> f = SplitText(lines[i], u',');
    TWIFIitem& item = FWiFiList[i];
    // Taken in this order; a short line keeps the fields it has and ends the list there.
    String* const targets[] = {&item.IP, &item.Port, &item.UDP_TCP, &item.cln_srv, &item.Baudrate, &item.Name};
    const std::size_t fieldOf[] = {0, 1, 2, 3, 4, 6};
    bool complete = true;
    for (std::size_t k = 0; k < std::size(fieldOf) && complete; ++k) {
      complete = fieldOf[k] < f.size();
      if (complete) *targets[k] = f[fieldOf[k]];
    }
    if (!complete) break;
    item.isESP = f[5] == u":E1S2P3:";
  }
  if (OnGetWiFiList) OnGetWiFiList(this, FWiFiList, Count);
}

// FWiFiActive follows the answer before any handler runs. The failure status is sent even without
// OnWiFiConnect; the status after the connect event is sent only when a handler is set.
void TQvBootload::HandleWiFiConnect(bool Answered) {
  FWiFiActive = Answered;
  // Every handler may free this component: nothing of it is touched after one that did.
  TDestroyWatch self(this);
  if (!Answered) DoStatus(u"WIFI Connection problem", QVBL_ERR_FAILED);
  if (self.Gone()) return;
  if (OnWiFiConnect) {
    OnWiFiConnect(this, Answered);
    if (self.Gone()) return;
    if (Answered) {
      DoStatus(u"WiFi Connected Success", 0);
    } else {
      DoStatus(u"WiFi Disconnected", QVBL_ERR_WIFI_OFF);
    }
  }
}

// Only the WM_QVBL_* range is handled here; every other message goes to DefWindowProc. The taken
// WParam String is freed when this returns, on every path.
void TQvBootload::WndProc(TMessage& Message) {
  if (Message.Msg < WM_QVBL_PROGRESS || Message.Msg > WM_QVBL_IS_ESP) {
    Message.Result = DefWindowProc(FQvBootLoadHWND, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Every text a worker posts is a heap copy that is ours now.
  std::unique_ptr<String> owned(reinterpret_cast<String*>(Message.WParam));
  const String text = owned ? *owned : String();
  const LPARAM l = Message.LParam;
  switch (Message.Msg) {
    case WM_QVBL_PROGRESS:
      // Progress is capped at 100; values below 0 pass through unchanged.
      if (OnUploadProgress) OnUploadProgress(this, text, static_cast<Integer>(std::min<LPARAM>(l, 100)));
      break;
    case WM_QVBL_BLSINFO: {
      const TBLSINFO info = ParseInfoBLS(text, FHeader.hstart);
      const TMBaction action = l == 1 ? TMBaction::_check_bls : TMBaction::_upload;
      // The handler may free this component (its answer then lands in a local).
      bool stop = false;
      if (OnInfoBLS) {
        TDestroyWatch self(this);
        OnInfoBLS(this, info, action, stop);
        if (self.Gone()) return;
      }
      FStopBadTarget = stop;
      // The handler's answer reaches a job that is still running; with no thread it is only
      // stored.
      if (FUploadThread) FUploadThread->SetStopBadTarget(FStopBadTarget ? 1 : 0);
      break;
    }
    case WM_QVBL_STATUS:
      DoStatus(text, static_cast<Integer>(l));
      break;
    case WM_QVBL_UPLOAD_OK:
      if (OnUploadOK) OnUploadOK(this);
      break;
    case WM_QVBL_UPLOAD_START:
      if (OnUploadStart) OnUploadStart(this, static_cast<Integer>(l));
      break;
    case WM_QVBL_CLOSE_OWNER:
      // A close posted earlier is dropped if no longer waiting or when there is no form.
      if (FWaitOnClose && FMasterForm != nullptr) FMasterForm->CloseForm();
      break;
    case WM_QVBL_WIFI_LIST:
      HandleWiFiList(text, static_cast<Integer>(l));
      break;
    case WM_QVBL_WIFI_CONNECT:
      HandleWiFiConnect(l == 1);
      break;
    case WM_QVBL_ACTION_STATUS:
      FActionStatus = static_cast<Integer>(l);
      break;
    case WM_QVBL_ACTION:
      // Out-of-range action numbers are ignored, so FAction always holds a known TMBaction.
      if (l >= 0 && l <= static_cast<LPARAM>(TMBaction::_wifi_list)) FAction = static_cast<TMBaction>(l);
      break;
    case WM_QVBL_IS_ESP:
      FIsESP8266 = l == 1;
      break;
    default:
      break;
  }
}

// The form's own handler decides first. When it refuses, the component is gone, or FQvBootCanClose
// is set, the close goes ahead unchanged. Otherwise the close is refused and held: the form is
// disabled, made translucent (alpha 230) and shows a message, and ThreadEnded later posts
// WM_QVBL_CLOSE_OWNER, which closes it.
void TQvBootload::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TDestroyWatch self(this);
  if (FOrgOnCloseQuery) FOrgOnCloseQuery(Sender, CanClose);
  if (self.Gone() || !CanClose || FQvBootCanClose) return;
  FWaitOnClose = true;
  if (OnWaitThreadEnd) OnWaitThreadEnd(this);
  if (self.Gone()) return;
  FMasterForm->SetFormEnabled(false);
  FMasterForm->SetFormAlphaBlend(true, 230);
  FMasterForm->ShowModalMessage(u"Wait for RuVuzeroziru Thread end");
  CanClose = false;
}

// The stream is rewound first, so the whole of it is read whatever its position was. It is read in
// 64 KiB stack chunks until Read answers 0 or less; a null stream gives an empty string.
std::string TQvBootload::StreamToString(TStream* aStream) {
  std::string bytes;
  if (aStream == nullptr) return bytes;
  aStream->Seek(0, soBeginning);
  char chunk[65536];
  for (;;) {
    const Integer n = aStream->Read(chunk, static_cast<Integer>(sizeof chunk));
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

void TQvBootload::LoadBINfromStream(TStream* astream) {
  if (astream == nullptr) return;
  // Only one image is kept: loading BIN drops the HEX image, and the reverse.
  FWsadBIN = StreamToString(astream);
  FWsadHEX.clear();
}

void TQvBootload::LoadHEXfromStream(TStream* astream) {
  if (astream == nullptr) return;
  // The text is decoded and checked before it is stored. On failure the HEX image ends up empty as
  // well and the error goes out as a status.
  const THexImage image = HexToImage(DecodeTextBytes(StreamToString(astream)));
  FWsadHEX = image.Ok ? image.Hex : std::string();
  FWsadBIN.clear();
  if (!image.Ok) DoStatus(image.Error, QVBL_ERR_FAILED);
}

bool TQvBootload::ReadBinFromFile(const String& fname) {
  // false means only that the file is missing; errors when opening it come from TFileStream and
  // are not caught here.
  if (!FileExists(fname)) return false;
  TFileStream stream(fname, fmOpenRead | fmShareDenyWrite);
  LoadBINfromStream(&stream);
  return true;
}

bool TQvBootload::ReadHexFromFile(const String& fname) {
  if (!FileExists(fname)) return false;
  TFileStream stream(fname, fmOpenRead | fmShareDenyWrite);
  LoadHEXfromStream(&stream);
  return true;
}

// Properties and events are registered by name with the component class system. IsESP8266 and
// Version have no setter, so they are read-only.
void RegisterBootloadClasses() {
  TClassInfo::Of<TQvBootload, TComponent>(u"TQvBootload")
      .Property(u"WsadBIN", &TQvBootload::WsadBIN, &TQvBootload::SetWsadBIN)
      .Property(u"WsadHEX", &TQvBootload::WsadHEX, &TQvBootload::SetWsadHEX)
      .Property(u"UseKORVI_WIFI", &TQvBootload::UseKORVI_WIFI, &TQvBootload::SetUseKORVI_WIFI).Default(false)
      .Property(u"WifiPassword", &TQvBootload::WifiPassword, &TQvBootload::SetWifiPassword)
      .Property(u"RemoteIP", &TQvBootload::RemoteIP, &TQvBootload::SetRemoteIP)
      .Property(u"RemotePort", &TQvBootload::RemotePort, &TQvBootload::SetRemotePort)
      .Property(u"LocalIP", &TQvBootload::LocalIP, &TQvBootload::SetLocalIP)
      .Property(u"ComPort", &TQvBootload::ComPort, &TQvBootload::SetComPort)
      .Property(u"Baudrate", &TQvBootload::Baudrate, &TQvBootload::SetBaudrate)
      .Property(u"UseBluetooth", &TQvBootload::UseBluetooth, &TQvBootload::SetUseBluetooth).Default(false)
      .Property(u"UseSoftRST", &TQvBootload::UseSoftRST, &TQvBootload::SetUseSoftRST).Default(true)
      .Property(u"UseCRafterSoftRST", &TQvBootload::UseCRafterSoftRST, &TQvBootload::SetUseCRafterSoftRST).Default(true)
      .Property(u"SoftRSTCommand", &TQvBootload::SoftRSTCommand, &TQvBootload::SetSoftRSTCommand)
      .Property(u"HwRstDTR", &TQvBootload::HwRstDTR, &TQvBootload::SetHwRstDTR).Default(false)
      .Property(u"HwRstRTS", &TQvBootload::HwRstRTS, &TQvBootload::SetHwRstRTS).Default(false)
      .Property(u"WiFiActive", &TQvBootload::WiFiActive, &TQvBootload::SetWiFiActive).Default(false)
      .Property(u"IsESP8266", &TQvBootload::IsESP8266)
      .Property(u"Version", &TQvBootload::Version)
      .Event(u"OnUploadProgress", &TQvBootload::OnUploadProgress)
      .Event(u"OnUploadStart", &TQvBootload::OnUploadStart)
      .Event(u"OnUploadOK", &TQvBootload::OnUploadOK)
      .Event(u"OnInfoBLS", &TQvBootload::OnInfoBLS)
      .Event(u"OnStatus", &TQvBootload::OnStatus)
      .Event(u"OnWaitThreadEnd", &TQvBootload::OnWaitThreadEnd)
      .Event(u"OnGetWiFiList", &TQvBootload::OnGetWiFiList)
      .Event(u"OnWiFiConnect", &TQvBootload::OnWiFiConnect)
      .Event(u"OnActionEnd", &TQvBootload::OnActionEnd);
  RegisterClass(ClassInfoOf<TQvBootload>());
}
