#include "app/Form1.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/AppResources.h"
#include "app/DialogParts.h"
#include "app/FrmBLSinfo.h"
#include "app/FrmPinout.h"
#include "app/FrmUsbInfo.h"
#include "app/MsgRoutines.h"
#include "app/UnscrambleImage.h"
#include "html/HTMLTextUtils.h"
#include "platform/comm/SerialPorts.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Files.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Module.h"
#include "platform/win/Window.h"
#include "transport/TransportUtils.h"

TForm1* Form1 = nullptr;

namespace {

constexpr const char16_t* kErrorCaption = u" BŁĄD !";
constexpr const char16_t* kInfoCaption = u" INFORMACJA";
constexpr const char16_t* kWarningCaption = u" OSTRZEŻENIE";

// The maker's update server and the control file's fixed path on it. Over
// HTTPS: only a control file whose source is proven may replace the program.
constexpr const char16_t* kMakerUpdateURL =
    u"https://updates.ryx-korvi.example/download/korvi_updates/vorira_upd/RYX-VORIRA_UPD.INF";

constexpr const char16_t* kCurrentVersionText = u"It's current ver. of RYX-VORira UPDATER";

constexpr const char16_t* kNoSerialPortText =
    u"No serial port was found. Connect the programmer to a USB port of this computer, wait a few seconds and "
    u"choose its port (such as COM3) from the \"Port:\" list; a device path such as /dev/ttyUSB0 may be typed "
    u"instead.";

// The firmware image (item 0) exactly as stored, one character per byte;
// empty when the store has no items.
std::string Form1FirmwareBytes(TmxStorage* Storage) {
  TmxStoredItem* item = Storage->ItemByIndex(0);
  if (item == nullptr) return {};
  TStream* bytes = item->AsStream();
  if (bytes == nullptr) return {};  // a handler of the item freed it
  TMemoryStream copy;
  copy.CopyFrom(bytes, 0);
  return TQvBootload::StreamToString(&copy);
}

// The text between Marker and the next NUL, trimmed; empty without Marker.
// Searched in the image's bytes (each byte is one character of the text), so
// only the found text is converted, not the whole image.
String Form1MarkedText(std::string_view Image, std::string_view Marker) {
  const auto at = Image.find(Marker);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = Image.substr(at + Marker.size());
  return TrimSpaces(AnsiToString(rest.substr(0, rest.find('\0'))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts

String FirmwareVersionText(TmxStorage* Storage) {
  String version;
  String build;
  if (Storage->ItemByIndex(0) != nullptr) {
    const std::string image = UnscrambleImage(Form1FirmwareBytes(Storage));
    version = Form1MarkedText(image, "ver:");
    build = Form1MarkedText(image, "bld:");
  }
  return u"RYX-VORira firmware: " + version + u"." + build;
}

String UpdateControlFileURL() {
  const char* url = std::getenv(kUpdateUrlVariable);
  if (url != nullptr && *url != '\0') return Utf8ToString(url);
  return kMakerUpdateURL;
}

String UpdateLogFileName() {
  const String state = GetUserStateFolder();
  return (state.empty() ? String(u"/tmp") : state) + u"/RyxUpdater/WUPDATE.LOG";
}

void MakeMainWindowDialogs() {
  if (Application == nullptr) return;
  if (frmBLSinfo == nullptr) Application->CreateForm(&frmBLSinfo);
  if (frmUsbInfo == nullptr) Application->CreateForm(&frmUsbInfo);
  if (frmPinout == nullptr) Application->CreateForm(&frmPinout);
}

// ---------------------------------------------------------------------------
// Construction

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"Form1");
  SetCaption(kMainCaption);
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetColor(clWhite);
  AssignFont(Font(), u"Tahoma", -11, clWindowText, DEFAULT_CHARSET);
  SetScaled(false);
  SetClientWidth(522);
  SetClientHeight(167);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  // Set before the components that chain to it are loaded.
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  BuildControls();
  BuildComponents();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildControls() {
  Panel1 = new TPanel(this);  // every control is owned and destroyed by the form
  Panel1->SetName(u"Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(65);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetColor(clWhite);
  Panel1->SetCaption(u"");
  Image2 = MakeImage(Panel1, u"Image2", 0, 0, 524, 65, RES_HEADER, false);

  Panel2 = new TPanel(this);
  Panel2->SetName(u"Panel2");
  Panel2->SetParent(this);
  Panel2->SetAlign(alTop);
  Panel2->SetTop(65);
  Panel2->SetHeight(1);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetBorderStyle(bsSingle);
  Panel2->SetCaption(u"");

  GroupBox2 = new TGroupBox(this);
  GroupBox2->SetName(u"GroupBox2");
  GroupBox2->SetParent(this);
  GroupBox2->SetBounds(85, 75, 194, 57);
  GroupBox2->SetCaption(u" Serial Port ");
  // "&P" (Alt+P) takes the keyboard to the port box.
  Label1 = MakeLabel(GroupBox2, u"Label1", 9, 26, 0, 0, u"&Port:", taLeftJustify);
  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName(u"ComboBox1");
  ComboBox1->SetParent(GroupBox2);
  ComboBox1->SetBounds(46, 23, 75, 21);
  ComboBox1->SetText(u"COM1");
  ComboBox1->OnDropDown = [this](TObject* Sender) { ComboBox1DropDown(Sender); };
  ComboBox1->OnChange = [this](TObject*) { FitPortBox(); };
  Image1 = MakeImage(GroupBox2, u"Image1", 136, 6, 49, 50, RES_PORT, false);
  Label1->SetFocusControl(ComboBox1);

  struct TButtonSpec {
    TAdvGlowButton** Field;
    const char16_t* Name;
    Integer Left, Width;
    const char16_t* Caption;
    TColor Color, ColorMirror;
    bool Verdana;
    void (TForm1::*Click)(TObject*);
  };
  // Each caption answers Alt with its underlined letter (the buttons are no
  // tab stops, so the keyboard reaches them that way).
  const TButtonSpec buttons[] = {
      {&btnUSB, u"btnUSB", 8, 68, u"Check &USB connection and version", 15794175, 8716287, true,
       &TForm1::btnUSBClick},
      {&AdvGlowButton2, u"AdvGlowButton2", 287, 77, u"RIRAV connections &guide", clWhite, 16767152, true,
       &TForm1::AdvGlowButton2Click},
      {&AdvGlowButton9, u"AdvGlowButton9", 373, 68, u"Check &RS232 connection", 16773375, 16744703, true,
       &TForm1::AdvGlowButton9Click},
      {&AdvGlowButton1, u"AdvGlowButton1", 449, 65, u"UPDATE &NOW", 14286828, 65408, false,
       &TForm1::AdvGlowButton1Click},
  };
  for (const TButtonSpec& b : buttons) {
    auto* button = new TAdvGlowButton(this);
    *b.Field = button;
    button->SetName(b.Name);
    button->SetParent(this);
    button->SetBounds(b.Left, 80, b.Width, 52);
    button->SetCaption(b.Caption);
    StyleGlowButton(button, b.Color, clWhite, b.ColorMirror, clWhite);
    if (b.Verdana) {
      AssignFont(button->Font(), u"Verdana", -11, clWindowText, DEFAULT_CHARSET);
      // A note from the design; hints are off, so it never shows.
      button->SetHint(u"not completed yet");
      button->SetShowHint(false);
    }
    button->OnClick = [this, click = b.Click](TObject* Sender) { (this->*click)(Sender); };
  }
  // The window's default action, as a dialog's default button: Enter in the
  // port box runs "UPDATE NOW".
  AdvGlowButton1->SetDefault(true);

  prg = new TAdvSmoothProgressBar(this);
  prg->SetName(u"prg");
  prg->SetParent(this);
  prg->SetBounds(8, 146, 504, 15);
  prg->SetMaximum(100);
  prg->SetStep(10);
  gdiplus::TGDIPProgress* look = prg->Appearance();
  look->SetValueFormat(u"%.0f%%");
  gdiplus::TGDIPFill* back = look->BackGroundFill();
  back->SetColor(16765615);
  back->SetColorTo(16765615);
  back->SetGradientType(gdiplus::gtVertical);
  back->SetColorMirror(clNone);
  back->SetColorMirrorTo(clNone);
  back->SetBorderColor(clSilver);
  back->SetRounding(0);
  back->SetShadowOffset(0);
  back->SetGlow(gdiplus::gmNone);
  gdiplus::TGDIPFill* fill = look->ProgressFill();
  fill->SetColor(11599832);
  fill->SetColorTo(65408);
  fill->SetColorMirror(65408);
  fill->SetColorMirrorTo(65408);
  fill->SetGradientType(gdiplus::gtVertical);
  fill->SetGradientMirrorType(gdiplus::gtVertical);
  fill->SetBorderColor(65408);
  fill->SetRounding(0);
  fill->SetShadowOffset(0);
  fill->SetGlow(gdiplus::gmNone);
  AssignFont(look->Font(), u"Tahoma", -11, clWindowText, DEFAULT_CHARSET);
  AssignFont(look->ProgressFont(), u"Tahoma", -11, clWindowText, DEFAULT_CHARSET);
  prg->SetVisible(false);

  OffStyler = new TAdvOfficeStatusBarOfficeStyler(this);
  OffStyler->SetName(u"OffStyler");
  OffStyler->SetStyle(psOffice2007Luna);

  StatusBar1 = new TAdvOfficeStatusBar(this);
  StatusBar1->SetName(u"StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(alBottom);
  StatusBar1->SetHeight(21);
  StatusBar1->SetStyler(OffStyler);
  StatusBar1->SetShowSplitter(true);
  StatusBar1->SetUseSystemFont(false);
  StatusBar1->SetAnchorHint(false);
  for (Integer i = 0; i < 2; ++i) {
    TAdvOfficeStatusPanel* panel = StatusBar1->Panels()->Add();
    panel->SetStyle(psHTML);
    panel->SetAlignment(taCenter);
    panel->SetAppearanceStyle(psLight);
    panel->SetDateFormat(u"yyyy/MM/dd");
    panel->SetTimeFormat(u"hh:mm:ss");
  }
  TAdvOfficeStatusPanel* panel0 = StatusBar1->Panels()->Items(0);
  panel0->SetWidth(200);
  panel0->SetText(u"FW ver");
  panel0->OfficeHint()->Notes()->SetText(u"STOP receiving file");
  TAdvOfficeStatusPanel* panel1 = StatusBar1->Panels()->Items(1);
  panel1->SetWidth(50);
  panel1->SetButton(true);
  // Its texts are the program's own and name no key: its hint does.
  panel1->OfficeHint()->SetTitle(kUpdateWizardKeyHint);
  StatusBar1->SetShowHint(true);
  StatusBar1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
    StatusBar1MouseMove(Sender, Shift, X, Y);
  };
  StatusBar1->OnPanelClick = [this](TObject* Sender, Integer Index) { StatusBar1PanelClick(Sender, Index); };
}

void TForm1::BuildComponents() {
  QvBootload1 = new TQvBootload(this);  // components are owned and destroyed by the form
  QvBootload1->SetName(u"QvBootload1");
  QvBootload1->SetSoftRSTCommand(u"AT+RST?");
  QvBootload1->OnUploadProgress = [this](TObject* S, const String& T, Integer P) { QvBootload1UploadProgress(S, T, P); };
  QvBootload1->OnUploadStart = [this](TObject* S, Integer Size) { QvBootload1UploadStart(S, Size); };
  QvBootload1->OnInfoBLS = [this](TObject* S, const TBLSINFO& I, TMBaction A, bool& Stop) {
    QvBootload1InfoBLS(S, I, A, Stop);
  };
  QvBootload1->OnStatus = [this](TObject* S, const String& D, Integer E) { QvBootload1Status(S, D, E); };
  QvBootload1->OnActionEnd = [this](TObject* S, TMBaction A, Integer St) { QvBootload1ActionEnd(S, A, St); };

  QvUsbDetector1 = new TQvUsbDetector(this);
  QvUsbDetector1->SetName(u"QvUsbDetector1");

  QvLibUSB1 = new TQvLibUSB(this);
  QvLibUSB1->SetName(u"QvLibUSB1");
  QvLibUSB1->SetVID(u"$16C0");
  QvLibUSB1->SetPID(u"$05DC");
  QvLibUSB1->OnConnected = [this](TObject* S) { QvLibUSB1Connected(S); };
  QvLibUSB1->OnDisconnected = [this](TObject* S) { QvLibUSB1Disconnected(S); };
  // The search for the programmer (and, with it attached, the reading of its
  // strings, slow on a low-speed device) shows nothing in the first frame:
  // it runs once that frame is on screen, after the device monitor has
  // started, so a programmer attached meanwhile is found by the search and
  // one attached later by the monitor.
  if (Application != nullptr)
    Application->AfterFirstPaint(this, [this] { ConnectUsbOnce(); });
  else
    ConnectUsbOnce();

  QvFormSR1 = new TQvFormSR(this);
  QvFormSR1->SetName(u"QvFormSR1");
  QvFormSR1->SetRestoreOnlyPosition(true);
  QvFormSR1->SetIniFileName(u"[ApplicationExeName.ini]");
  QvFormSR1->SetTypeIniName(asAppIniName);

  mxStorage1 = new TmxStorage(this);
  mxStorage1->SetName(u"mxStorage1");
  try {
    mxStorage1->LoadFromResource(HInstance(), RES_FIRMWARE_STORE);
  } catch (const Exception&) {
    // A program built without its store has nothing to upload; panel 0 says so.
  }

  WebUpdate1 = new TWebUpdate(this);
  WebUpdate1->SetName(u"WebUpdate1");
  WebUpdate1->Agent = u"TWebUpdate";
  WebUpdate1->Signature = u"WebUpdate";
  WebUpdate1->TempDirectory = u".";
  WebUpdate1->DateFormat = u"dd/mm/yyyy";
  WebUpdate1->DateSeparator = u'/';
  WebUpdate1->TimeFormat = u"hh:nn";
  WebUpdate1->TimeSeparator = u':';
  WebUpdate1->ApplyPatch = true;
  WebUpdate1->PostUpdateInfo()->Enabled = false;
  WebUpdate1->OnAppRestart = [this](TObject* S, bool& Allow) { WebUpdate1AppRestart(S, Allow); };
  WebUpdate1->OnSuccess = [this](TObject* S) { WebUpdate1Success(S); };
  // As designed; the check sets both again. The wizard opened from panel 1
  // before the check has run needs them too.
  WebUpdate1->SetLogFileName(UpdateLogFileName());
  WebUpdate1->URL = UpdateControlFileURL();
  // The start-up check and the wizard's connection wait alike.
  WebUpdate1->CheckDeadline = kUpdateCheckDeadlineMs;

  WebUpdateWizardEnglish1 = new TWebUpdateWizardEnglish(this);
  WebUpdateWizardEnglish1->SetName(u"WebUpdateWizardEnglish1");
  WebUpdateWizardPolish1 = new TWebUpdateWizardPolish(this);
  // The window's stored texts of both tables (the Polish one keeps two of its own).
  LoadMainWindowLanguageTexts(WebUpdateWizardEnglish1, WebUpdateWizardPolish1);
  WebUpdateWizard1 = new TWebUpdateWizard(this);
  WebUpdateWizard1->SetName(u"WebUpdateWizard1");
  WebUpdateWizard1->Caption = u"RYX-VORira Updater";
  WebUpdateWizard1->AutoStart = true;
  WebUpdateWizard1->SetWebUpdate(WebUpdate1);
  WebUpdateWizard1->SetLanguage(WebUpdateWizardEnglish1);
  AssignFont(WebUpdateWizard1->Font(), u"Tahoma", -11, clWindowText, EASTEUROPE_CHARSET);
  // Decoded when the wizard first needs it, not on the way to the first paint.
  WebUpdateWizard1->SetBillBoardSource([](TBitmap* Picture) {
    try {
      TPicture billboard;
      LoadResourcePicture(&billboard, RES_BILLBOARD);
      TBitmap bitmap;
      bitmap.Assign(billboard.Graphic());
      Picture->Assign(&bitmap);
    } catch (const Exception&) {
      // The wizard shows without its side picture.
    }
  });

  Timer1 = new TTimer(this);
  Timer1->SetName(u"Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
}

// ---------------------------------------------------------------------------
// The window's life

void TForm1::FormCreate(TObject*) {
  try {
    SetCaption(String(kMainCaption) + u"   ver: " + GetAppVersion());
  } catch (const Exception&) {
    // Without a version record the caption keeps its plain text; the rest
    // of the window is set up all the same.
  }
  ComboBox1->SetText(QvFormSR1->ReadRegINI(u"comPort", u"COM1"));
  FitPortBox();
  SetHeight(kRestHeight);
  StatusBar1->Panels()->Items(0)->SetText(FirmwareVersionText(mxStorage1));
}

void TForm1::FormShow(TObject*) {
  if (!FUpdateCheckStarted) Timer1->SetEnabled(true);
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
  // The check holds the web-update component: closing now would destroy it
  // under the check. It is cancelled instead, and the window closes as soon
  // as the check has returned.
  if (FUpdateCheckRunning) {
    FCloseAfterCheck = true;
    WebUpdate1->Cancel();
    CanClose = false;
  }
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  // The port in the box, as the user left it; but not one that failed to
  // open (a device that was not there would come back at the next start and
  // fail again): then the last port the bootloader answered on, if any.
  // A port already stored is not written again: each write replaces the
  // settings file, and the window's place is written on the way out too.
  String port = Trim(ComboBox1->Text());
  if (port.empty() || port == FFailedPort) port = FWorkedPort;
  if (!port.empty() && QvFormSR1->ReadRegINI(u"comPort", String()) != port) QvFormSR1->SaveRegINI(u"comPort", port);
}

void TForm1::FitPortBox() {
  // The designed width, or as much as the text needs beside the list's
  // button, up to the group box's right edge (over its picture).
  constexpr Integer kDesignedWidth = 75, kButtonAndMargins = 34, kGroupMargin = 6;
  TBitmap measure;
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(ComboBox1->Font());
  const Integer most = GroupBox2->ClientWidth() - ComboBox1->Left() - kGroupMargin;
  const Integer wanted = c->TextWidth(ComboBox1->Text()) + kButtonAndMargins;
  const Integer width = std::clamp(wanted, kDesignedWidth, std::max(kDesignedWidth, most));
  if (width != ComboBox1->Width()) ComboBox1->SetWidth(width);
  // A longer name (a stable /dev/serial/by-id/... one) cannot show whole
  // without covering the buttons beside the group: the box's hint holds it.
  const bool cut = wanted > width;
  ComboBox1->SetHint(cut ? ComboBox1->Text() : String());
  if (cut != ComboBox1->ShowHint()) ComboBox1->SetShowHint(cut);
}

void TForm1::WebUpdate1Success(TObject*) {
  // The run placed what the control file offered (data files only, or the
  // program, which then restarts): nothing is left to get.
  FNewVersionFound = false;
  TAdvOfficeStatusPanel* panel = StatusBar1->Panels()->Items(1);
  panel->SetAppearanceStyle(psLight);
  panel->SetText(kCurrentVersionText);
}

void TForm1::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  PostMessage(Handle(), WM_CHECK_UPDATE, 0, 0);
}

void TForm1::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CHECK_UPDATE) {
    WMCheckUpdate(Message);
    return;
  }
  TForm::Dispatch(Message);
}

void TForm1::WMCheckUpdate(TMessage&) {
  if (FUpdateCheckStarted) return;
  // Panel 1 clicked before the check was due: the wizard drives the same
  // web-update component (its connection, control file and downloads), so
  // the check waits until the wizard has closed and comes a second later.
  if (WebUpdateWizard1->Wizard() != nullptr) {
    Timer1->SetEnabled(true);
    return;
  }
  FUpdateCheckStarted = true;
  CheckForUpdate();
}

void TForm1::CheckForUpdate() {
  if (FUpdateCheckDone) return;
  FUpdateCheckDone = true;
  const String log = UpdateLogFileName();
  ForceDirectories(ExtractFileDir(log));
  WebUpdate1->SetLogFileName(log);
  WebUpdate1->URL = UpdateControlFileURL();
  // The check runs unasked: it shows no box of its own. Only panel 1 speaks,
  // and the log file keeps the reason of a failure (the first failing step).
  String reason;
  struct TSilentCheck {
    TWebUpdate* Web;
    TWebUpdateUpdate Prompts;
    TStatusEvent Status;
    bool& Running;
    ~TSilentCheck() {
      Web->UpdateUpdate = Prompts;
      Web->OnStatus = Status;
      Running = false;
    }
  } silent{WebUpdate1, WebUpdate1->UpdateUpdate, WebUpdate1->OnStatus, FUpdateCheckRunning};
  WebUpdate1->UpdateUpdate = wuuSilent;
  WebUpdate1->OnStatus = [&reason, previous = silent.Status](TObject* Sender, const String& Text, Integer Status,
                                                             Integer Error) {
    if (reason.empty() && Error != 0) reason = Text;
    if (previous) previous(Sender, Text, Status, Error);
  };
  // The panel says what goes on while the server is asked.
  StatusBar1->Panels()->Items(1)->SetText(kUpdateCheckRunningText);
  FUpdateCheckRunning = true;
  const bool found = WebUpdate1->NewVersionAvailable(false);
  FUpdateCheckRunning = false;
  if (WebUpdate1->ControlFileName().empty())
    WebUpdate1->AddToLog(FormatDateTime(u"dd/mm/yyyy hh:nn:ss", Now()) + u" : Update check at start-up failed: " +
                         (reason.empty() ? String(u"no answer") : reason));
  if (FCloseAfterCheck) {
    Close();
    return;
  }
  FNewVersionFound = found;
  FNewVersionInfo = WebUpdate1->NewVersionInfo();
  TAdvOfficeStatusPanel* panel = StatusBar1->Panels()->Items(1);
  if (found) {
    panel->SetStyle(psHTML);
    // The version text comes from the server: shown as text, never as markup.
    panel->SetText(u"<FONT color=\"#2244ff\"><B><blink>Click && get update: ver." + html::HTMLEscapeText(FNewVersionInfo) +
                   u"</blink></B></font>");
    panel->SetAppearanceStyle(psDark);
    panel->SetButton(true);
  } else if (WebUpdate1->UpdateRefusal() != TWebUpdate::urNone) {
    // A newer version was there and refused: neither current nor unreachable.
    panel->SetText(WebUpdate1->UpdateRefusal() == TWebUpdate::urUnprovenSource ? kUpdateRefusedUnprovenText
                                                                                 : kUpdateRefusedPlacesText);
  } else if (WebUpdate1->ControlFileName().empty()) {
    // No control file arrived, or what came in its place was refused: nothing
    // is known about a newer version, so the panel does not claim the
    // program is current.
    panel->SetText(kUpdateServerUnreachableText);
  } else {
    panel->SetText(kCurrentVersionText);
  }
}

void TForm1::StatusBar1PanelClick(TObject*, Integer PanelIndex) {
  // A click that reaches the window while the check runs must not start a
  // second run of the same component.
  if (PanelIndex == 1 && !FUpdateCheckRunning) WebUpdateWizard1->Execute(true);
}

void TForm1::CMDialogChar(TMessage& Message) {
  TForm::CMDialogChar(Message);  // the controls' own letters first
  if (Message.Result != 0) return;
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  if (!shift.Contains(ssAlt) || shift.Contains(ssCtrl) || (Message.WParam != u'w' && Message.WParam != u'W')) return;
  Message.Result = 1;
  // The wizard runs modally in here: nothing of the window is touched after it.
  StatusBar1PanelClick(StatusBar1, 1);
}

void TForm1::StatusBar1MouseMove(TObject*, TShiftState, Integer X, Integer) {
  // The bar's own hint is what the application's hints go by: without it no
  // panel's hint would show, and with one fixed text every panel would show it.
  const Integer index = StatusBar1->GetPanel(X);
  StatusBar1->SetHint(index >= 0 ? StatusBar1->Panels()->Items(index)->OfficeHint()->Title() : String());
}

void TForm1::WebUpdate1AppRestart(TObject*, bool& Allow) {
  // Ending the program ends a running upload half way, which leaves the
  // programmer with part of its firmware: no restart until it is over.
  Allow = QvBootload1->QvBootCanClose();
  if (!Allow)
    ShowInfoMsg(u"The firmware upload is still running, so the program cannot restart now to install its update. "
                u"When the upload has ended, run the update again.",
                kInfoCaption, MB_ICONINFORMATION);
}

void TForm1::ComboBox1DropDown(TObject*) { QvUsbDetector1->GetAvailableComPorts(ComboBox1->Items(), false); }

void TForm1::QvLibUSB1Connected(TObject*) {}
void TForm1::QvLibUSB1Disconnected(TObject*) {}

// ---------------------------------------------------------------------------
// The serial road

bool TForm1::SetSerialOptions() {
  // Blanks around a typed or pasted name are no part of it.
  const String port = Trim(ComboBox1->Text());
  if (port != ComboBox1->Text()) {
    ComboBox1->SetText(port);
    FitPortBox();
  }
  // A COMn name of the port table, or a device file as Linux names it
  // ("/dev/ttyUSB0"; the port layer opens nothing but serial lines).
  const bool comName = SerialPortNumber(port) != 0;
  if (!comName && !port.starts_with(u"/dev/")) {
    TStringList ports;
    QvUsbDetector1->GetAvailableComPorts(&ports, false);
    if (ports.Count() == 0)
      ShowErrorMsg(kNoSerialPortText, kErrorCaption, MB_ICONERROR);
    else
      ShowErrorMsg(u"\"" + port + u"\" is not a serial port name; choose one such as " + ports.Strings(0) +
                       u" from the list.",
                   kErrorCaption, MB_ICONERROR);
    return false;
  }
  // A well-formed name of no present port (one remembered from an earlier
  // run, say, a COMn name or a device path) on a machine without any serial
  // port: what helps is how to connect the programmer, not the port's
  // failure to open.
  if (comName ? SerialPortDevice(port).empty() : !FileExists(port)) {
    TStringList ports;
    QvUsbDetector1->GetAvailableComPorts(&ports, false);
    if (ports.Count() == 0) {
      ShowErrorMsg(kNoSerialPortText, kErrorCaption, MB_ICONERROR);
      return false;
    }
  }
  QvBootload1->SetUseKORVI_WIFI(false);
  QvBootload1->SetUseSoftRST(true);
  QvBootload1->SetComPort(port);
  QvBootload1->SetBaudrate(u"115200");
  QvBootload1->SetUseSoftRST(true);
  QvBootload1->SetSoftRSTCommand(u"AT+RST?");
  QvBootload1->SetUseCRafterSoftRST(true);
  QvBootload1->SetHwRstDTR(false);
  QvBootload1->SetHwRstRTS(false);
  return true;
}

void TForm1::AdvGlowButton1Click(TObject*) {
  if (!SetSerialOptions()) return;
  // Read before anything shows that an upload runs: a damaged item throws,
  // and the window must stay as it was.
  const std::string firmware = Form1FirmwareBytes(mxStorage1);
  Screen->SetCursor(crHourGlass);
  prg->SetPosition(0);
  QvBootload1->SetWsadBIN(firmware);
  QvBootload1->SetWsadHEX(std::string());
  const String before = StatusBar1->Panels()->Items(1)->Text();
  StatusBar1->Panels()->Items(1)->SetText(u" Firmware updating...");
  QvBootload1->UploadBIN();
  // Refused at once (its status said why): nothing runs, the panel says
  // again what it said.
  if (QvBootload1->QvBootCanClose()) {
    StatusBar1->Panels()->Items(1)->SetText(before);
    Screen->SetCursor(crDefault);
  }
  ShowSerialOperationRunning();
}

void TForm1::AdvGlowButton9Click(TObject*) {
  if (!SetSerialOptions()) return;
  QvBootload1->CheckBLS();
  Screen->SetCursor(crHourGlass);
  ShowSerialOperationRunning();
}

void TForm1::ShowSerialOperationRunning() {
  // The client refuses a second operation while one runs ("Thread is Active,
  // try again"); the two buttons that would start one say so by being
  // disabled until the operation ends.
  const bool running = !QvBootload1->QvBootCanClose();
  AdvGlowButton1->SetEnabled(!running);
  AdvGlowButton9->SetEnabled(!running);
}

void TForm1::CenterOnMe(TCustomForm* Dialog) const {
  Dialog->SetTop(Top() + Height() / 2 - Dialog->Height() / 2);
  Dialog->SetLeft(Left() + Width() / 2 - Dialog->Width() / 2);
}

void TForm1::QvBootload1InfoBLS(TObject*, const TBLSINFO& InfoBLS, TMBaction mbAction, bool&) {
  // The port opened and the bootloader answered on it.
  FWorkedPort = QvBootload1->ComPort();
  if (FFailedPort == FWorkedPort) FFailedPort.clear();
  if (mbAction == TMBaction::_check_bls) {
    Screen->SetCursor(crDefault);
    MakeMainWindowDialogs();
    frmBLSinfo->lbUC->SetCaption(ShownMicrocontrollerName(InfoBLS.Microcontroller));
    String clock;
    if (!TryFormatClockMHz(InfoBLS.F_CPU, clock)) clock = u"unknown";
    frmBLSinfo->lbFCPU->SetCaption(clock);
    CenterOnMe(frmBLSinfo);
    frmBLSinfo->ShowModal();
  } else if (mbAction == TMBaction::_upload) {
    SetHeight(kUploadHeight);
  }
}

void TForm1::QvBootload1Status(TObject*, const String& Description, Integer Error) {
  // Code 0 tells of a success ("WiFi Connected Success"); every other code is a failure.
  if (Error == 0) return;
  // A system error code (positive; the protocol's are negative) before the
  // bootloader answered there: the port did not open.
  if (Error > 0 && QvBootload1->ComPort() != FWorkedPort) FFailedPort = QvBootload1->ComPort();
  Screen->SetCursor(crDefault);
  ShowErrorMsg(ClientStatusText(Description, Error, QvBootload1->WaitOnClose()), kErrorCaption, MB_ICONERROR);
}

void TForm1::QvBootload1UploadStart(TObject*, Integer) { prg->SetVisible(true); }

void TForm1::QvBootload1UploadProgress(TObject*, const String&, Integer Progress) { prg->SetPosition(Progress); }

void TForm1::QvBootload1ActionEnd(TObject*, TMBaction action, Integer status) {
  AdvGlowButton1->SetEnabled(true);
  AdvGlowButton9->SetEnabled(true);
  if (action != TMBaction::_upload) return;
  prg->SetVisible(false);
  SetHeight(kRestHeight);
  prg->SetPosition(0);
  Screen->SetCursor(crDefault);
  StatusBar1->Panels()->Items(1)->SetText(status == 0 ? u" Firmware updated succesful" : u" Firmware update failed");
}

// ---------------------------------------------------------------------------
// USB and the connector guide

void TForm1::ConnectUsbOnce() {
  if (FUsbSearched) return;
  FUsbSearched = true;
  QvLibUSB1->SetConnected(true);
}

void TForm1::btnUSBClick(TObject*) {
  ConnectUsbOnce();  // a click that came before the search was due
  if (!QvLibUSB1->Connected()) {
    ShowInfoMsg(u"Connect programmer into USB port first", kInfoCaption, MB_ICONINFORMATION);
    return;
  }
  TUsbCtrlSet set;
  set.bRequest = 0x63;
  set.wLength = 200;
  if (QvLibUSB1->DevRead3(set) <= 0) {
    ShowWarningMsg(u"VORira clone - bad version", kWarningCaption, MB_ICONWARNING);
    return;
  }
  const AnsiString raw = QvLibUSB1->GetStrFromBuffer();
  const TUsbVersionText text = ParseUsbVersionText(AnsiToString(raw));
  MakeMainWindowDialogs();
  frmUsbInfo->lbVer->SetCaption(text.Version);
  frmUsbInfo->lbDate->SetCaption(text.Date);
  frmUsbInfo->lbTime->SetCaption(text.Time);
  CenterOnMe(frmUsbInfo);
  frmUsbInfo->ShowModal();
}

void TForm1::AdvGlowButton2Click(TObject*) {
  MakeMainWindowDialogs();
  frmPinout->Show();
}
