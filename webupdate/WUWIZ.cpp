#include "webupdate/WUWIZ.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Clock.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Shell.h"
#include "webupdate/FileList.h"
#include "webupdate/WebUpdate.h"

namespace {

constexpr UINT kWizardAutoStart = WM_USER + 1;
constexpr Cardinal kWizardAutoRunPauseMs = 350;

template <class T>
T* WizardPut(TWUWIZ* Form, TWinControl* Parent, const String& Name, Integer Left, Integer Top, Integer Width,
             Integer Height) {
  auto* c = new T(Form);  // owned and destroyed by the window
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

TLabel* WizardLabel(TWUWIZ* Form, TWinControl* Parent, const String& Name, Integer Left, Integer Top,
                    const String& Caption) {
  auto* l = new TLabel(Form);
  l->SetName(Name);
  l->SetParent(Parent);
  l->SetLeft(Left);
  l->SetTop(Top);
  l->SetCaption(Caption);
  return l;
}

TButton* WizardButton(TWUWIZ* Form, TWinControl* Parent, const String& Name, const String& Caption,
                      TNotifyEvent OnClick) {
  auto* b = WizardPut<TButton>(Form, Parent, Name, 224, 224, 91, 25);
  b->SetCaption(Caption);
  b->OnClick = std::move(OnClick);
  // Enter presses the page's button (one page shows at a time).
  b->SetDefault(true);
  return b;
}

// Focuses a control when it can take the focus now (a page that is not
// showing yet, or a hidden window, cannot).
void WizardFocus(TWinControl* Control) {
  if (!Control->CanFocus()) return;
  try {
    Control->SetFocus();
  } catch (const EInvalidOperation&) {
    // not focusable at this moment: the page's button is still enabled
  }
}

// RTF by its first five bytes ("{\rtf" in any case); the position goes back to 0.
bool WizardIsRtf(TStream* Stream) {
  char head[5] = {};
  Stream->SetPosition(0);
  const Integer n = Stream->Read(head, 5);
  Stream->SetPosition(0);
  return n == 5 && UpperCase(Utf8ToString(std::string(head, 5))) == u"{\\RTF";
}

bool WizardHasText(TStream* Stream) { return Stream != nullptr && Stream->Size() > 0; }

// A progress value as the progress bar's 32-bit range takes it.
Integer WizardBarValue(Int64 Value, Int64 Max) {
  if (Max <= INT_MAX) return Integer(std::clamp<Int64>(Value, 0, Max));
  return Integer(std::clamp<Int64>(Value, 0, Max) / (Max / INT_MAX + 1));
}

}  // namespace

TWUWIZ::TWUWIZ(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"WUWIZ");
  SetBorderStyle(bsDialog);
  SetColor(clBtnFace);
  Font()->SetName(u"Verdana");
  Font()->SetHeight(-12);
  // Designed at 96 pixels per inch and scaled with the screen.
  SetPixelsPerInch(96);
  SetClientWidth(474);
  SetClientHeight(284);

  Shape1 = WizardPut<TShape>(this, this, u"Shape1", 2, 1, 471, 281);
  Shape1->Brush()->SetColor(clBtnFace);
  Shape1->Pen()->SetColor(clBtnFace);
  Billboard = WizardPut<TImage>(this, this, u"Billboard", 9, 27, 116, 201);
  Billboard->SetStretch(true);
  {
    // The design picture: a quiet two-tone band of the billboard's size.
    TBitmap design(116, 201);
    design.Canvas()->Brush()->SetColor(TColor(0x00C08040));
    design.Canvas()->FillRect({0, 0, 116, 201});
    design.Canvas()->Brush()->SetColor(TColor(0x00E0C0A0));
    design.Canvas()->FillRect({0, 150, 116, 201});
    Billboard->Picture()->SetBitmap(&design);
  }
  PageControl1 = WizardPut<TPageControl>(this, this, u"PageControl1", 136, 8, 329, 265);
  // Its tabs are hidden: holding the focus it would show nothing, and Tab
  // would seem lost for a press.
  PageControl1->SetTabStop(false);
  auto page = [this](const String& name) {
    auto* t = new TTabSheet(this);
    t->SetName(name);
    t->SetPageControl(PageControl1);
    t->SetTabVisible(false);
    return t;
  };
  TabSheet1 = page(u"TabSheet1");
  TabSheet2 = page(u"TabSheet2");
  TabSheet3 = page(u"TabSheet3");
  TabSheet6 = page(u"TabSheet6");
  TabSheet4 = page(u"TabSheet4");
  TabSheet5 = page(u"TabSheet5");
  TabSheet7 = page(u"TabSheet7");

  WelcomeLabel = WizardPut<TLabel>(this, TabSheet1, u"WelcomeLabel", 0, 24, 263, 28);
  WelcomeLabel->SetAutoSize(false);
  WelcomeLabel->SetWordWrap(true);
  WelcomeLabel->SetCaption(u"Press start to start checking for available application updates ...");
  StartButton = WizardButton(this, TabSheet1, u"StartButton", u"Start", [this](TObject* s) { StartButtonClick(s); });
  StartButton->SetDefault(true);

  VersionInfoLabel = WizardPut<TLabel>(this, TabSheet2, u"VersionInfoLabel", 0, 16, 305, 202);
  VersionInfoLabel->SetAutoSize(false);
  VersionInfoLabel->SetWordWrap(true);
  VersionInfoLabel->SetAnchors({akLeft, akTop, akRight, akBottom});
  ControlButton =
      WizardButton(this, TabSheet2, u"ControlButton", u"Get update", [this](TObject* s) { ControlButtonClick(s); });
  ControlButton->SetEnabled(false);

  Label1 = WizardLabel(this, TabSheet3, u"Label1", 0, 8, u"What's new :");
  WhatsNewMemo = WizardPut<TMemo>(this, TabSheet3, u"WhatsNewMemo", 0, 24, 313, 193);
  WhatsNewMemo->SetReadOnly(true);
  WhatsNewMemo->SetScrollBars(ssBoth);
  // Read only: Enter and Escape are the dialog's keys, not the text's.
  WhatsNewMemo->SetWantReturns(false);
  WhatsNewRichEdit = WizardPut<TRichEdit>(this, TabSheet3, u"WhatsNewRichEdit", 0, 24, 313, 193);
  WhatsNewRichEdit->SetReadOnly(true);
  WhatsNewRichEdit->SetVisible(false);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(u"PopupMenu1");
  ViewinNotepad1 = new TMenuItem(this);
  ViewinNotepad1->SetName(u"ViewinNotepad1");
  ViewinNotepad1->SetCaption(u"View in Notepad");
  ViewinNotepad1->OnClick = [this](TObject* s) { ViewinNotepad1Click(s); };
  PopupMenu1->Items()->Add(ViewinNotepad1);
  WhatsNewMemo->SetPopupMenu(PopupMenu1);
  NewButton = WizardButton(this, TabSheet3, u"NewButton", u"Next", [this](TObject* s) { NewButtonClick(s); });

  Label4 = WizardLabel(this, TabSheet6, u"Label4", 0, 8, u"Downloading files :");
  Label5 = WizardLabel(this, TabSheet6, u"Label5", 0, 56, u"Current file progress :");
  FileLabel = WizardLabel(this, TabSheet6, u"FileLabel", 152, 56, u"");
  FileProgress = WizardPut<TProgressBar>(this, TabSheet6, u"FileProgress", 0, 80, 313, 17);
  Label6 = WizardLabel(this, TabSheet6, u"Label6", 0, 136, u"Total progress :");
  TotalProgress = WizardPut<TProgressBar>(this, TabSheet6, u"TotalProgress", 0, 160, 313, 17);
  CancelButton = WizardButton(this, TabSheet6, u"CancelButton", u"Cancel", [this](TObject* s) { CancelButtonClick(s); });
  // Enter does not stop a download by accident; Escape does stop it.
  CancelButton->SetDefault(false);
  CancelButton->SetCancel(true);

  Label2 = WizardLabel(this, TabSheet4, u"Label2", 0, 8, u"License agreement :");
  EULAMemo = WizardPut<TMemo>(this, TabSheet4, u"EULAMemo", 0, 24, 313, 193);
  EULAMemo->SetReadOnly(true);
  EULAMemo->SetScrollBars(ssBoth);
  EULAMemo->SetWantReturns(false);
  EULARichEdit = WizardPut<TRichEdit>(this, TabSheet4, u"EULARichEdit", 0, 24, 313, 193);
  EULARichEdit->SetReadOnly(true);
  EULARichEdit->SetVisible(false);
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName(u"PopupMenu2");
  ViewinNotepad2 = new TMenuItem(this);
  ViewinNotepad2->SetName(u"ViewinNotepad2");
  ViewinNotepad2->SetCaption(u"View in Notepad");
  ViewinNotepad2->OnClick = [this](TObject* s) { ViewinNotepad2Click(s); };
  PopupMenu2->Items()->Add(ViewinNotepad2);
  EULAMemo->SetPopupMenu(PopupMenu2);
  RAccept = WizardPut<TRadioButton>(this, TabSheet4, u"RAccept", 1, 220, 200, 17);
  RAccept->SetCaption(u"I Accept");
  RAccept->OnClick = [this](TObject* s) { RAcceptClick(s); };
  RNoAccept = WizardPut<TRadioButton>(this, TabSheet4, u"RNoAccept", 1, 238, 200, 17);
  RNoAccept->SetCaption(u"I do not accept");
  RNoAccept->OnClick = [this](TObject* s) { RAcceptClick(s); };
  EULAButton = WizardButton(this, TabSheet4, u"EULAButton", u"Next", [this](TObject* s) { EULAButtonClick(s); });
  EULAButton->SetEnabled(false);

  Label3 = WizardLabel(this, TabSheet5, u"Label3", 0, 8, u"Available application components :");
  CheckListBox1 = WizardPut<TCheckListBox>(this, TabSheet5, u"CheckListBox1", 0, 24, 313, 193);
  FilesButton = WizardButton(this, TabSheet5, u"FilesButton", u"Next", [this](TObject* s) { FilesButtonClick(s); });

  Label7 = WizardLabel(this, TabSheet7, u"Label7", 0, 8, u"Update completed ...");
  Label8 = WizardLabel(this, TabSheet7, u"Label8", 0, 96, u"Press restart to start the updated application.");
  RestartButton =
      WizardButton(this, TabSheet7, u"RestartButton", u"Restart", [this](TObject* s) { RestartButtonClick(s); });

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  FStartWindow = AllocateHWnd([this](TMessage& m) {
    if (m.Msg == kWizardAutoStart) AutoStartRun();
  });
  AfterConstruction();
}

TWUWIZ::~TWUWIZ() {
  DeallocateHWnd(FStartWindow);
  // Freed while a step waits for the server: the wait ends now rather than
  // when the server answers, and a download runs no further (nobody is left
  // to show it).
  if ((FConnecting || FWaits > 0) && FWebUpdate != nullptr) FWebUpdate->Cancel();
  SetWebUpdate(nullptr);
}

void TWUWIZ::SetWebUpdate(TWebUpdate* Value) {
  if (FWebUpdate != nullptr && FWebUpdate != Value) {
    FWebUpdate->OnFileProgress = nullptr;
    FWebUpdate->OnProgressCancel = nullptr;
    FWebUpdate->RemoveFreeNotification(this);
  }
  FWebUpdate = Value;
  Cancelled = false;
  if (FWebUpdate == nullptr) return;
  FWebUpdate->FreeNotification(this);
  FWebUpdate->OnFileProgress = [this](TObject* s, const String& f, Int64 p, Int64 z) {
    WebUpdateFileProgress(s, f, p, z);
  };
  FWebUpdate->OnProgressCancel = [this](TObject* s, bool& c) { WebUpdateCancel(s, c); };
}

void TWUWIZ::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FWebUpdate) FWebUpdate = nullptr;
}

bool TWUWIZ::Driving() {
  if (FWebUpdate != nullptr) return true;
  UpdateDone();
  return false;
}

bool TWUWIZ::Lost(TWUWIZ* Self, const TDestroyWatch& Watch) {
  // Static: no member of a freed window is called (not even to ask).
  if (Watch.Gone()) return true;
  if (Self->FWebUpdate != nullptr) return false;
  Self->FConnecting = false;
  Self->UpdateDone();
  return true;
}

bool TWUWIZ::Await(const TDestroyWatch& Watch, const std::function<void()>& Wait) {
  struct TCount {
    TWUWIZ* Self;
    const TDestroyWatch& Watch;
    ~TCount() {
      if (!Watch.Gone()) --Self->FWaits;
    }
  } count{this, Watch};
  ++FWaits;
  Wait();
  return !Lost(this, Watch) && !Closing();
}

Integer TWUWIZ::ItemFile(Integer Item) const {
  if (Item < 0 || Item >= Integer(FItemFiles.size())) return -1;
  return FItemFiles[std::size_t(Item)];
}

void TWUWIZ::FormCreate(TObject*) {
  FileLabel->SetEllipsisPosition(epPathEllipsis);
  FileLabel->SetAutoSize(false);
  FileLabel->SetWidth(166);
  PageControl1->SetActivePage(TabSheet1);
  FWebUpdate = nullptr;
  Cancelled = false;
}

void TWUWIZ::FormActivate(TObject*) {
  WizardFocus(StartButton);
  // The wizard's own message boxes activate the window again when they
  // close: the automatic start belongs to the first activation only. It runs
  // from the modal loop, not inside the activation.
  if (AutoStart && !FAutoStarted) {
    FAutoStarted = true;
    PostMessage(FStartWindow, kWizardAutoStart, 0, 0);
  }
}

void TWUWIZ::AutoStartRun() {
  if (Closing()) return;
  PageControl1->SetActivePage(TabSheet2);
  if (!AutoRunPause()) return;
  StartButtonClick(this);
}

void TWUWIZ::FormCloseQuery(TObject*, bool& CanClose) {
  UpdateDone();
  CanClose = true;
}

bool TWUWIZ::Closing() const { return FDone || ModalResult() != mrNone; }

bool TWUWIZ::AutoRunPause() {
  // The messages delivered meanwhile may free the window.
  const TDestroyWatch watch(this);
  const UInt64 start = GetTickCount64();
  while (GetTickCount64() - start < kWizardAutoRunPauseMs) {
    if (Application != nullptr) Application->ProcessMessages();
    if (Lost(this, watch) || Closing()) return false;
    Sleep(10);
  }
  if (Application != nullptr) Application->ProcessMessages();
  return !Lost(this, watch) && !Closing();
}

bool TWUWIZ::AutoPress(TButton* Button, TTabSheet* Page) {
  if (!AutoRun || !AutoRunPause()) return false;
  // The button works during the pause: pressed by the person then, it has
  // run its step already (its page is gone or the button disabled).
  return PageControl1->ActivePage() == Page && Button->Enabled();
}

void TWUWIZ::FitButtonWidth(TButton* Button) {
  Canvas()->Font()->Assign(Button->Font());
  const Integer text = Canvas()->TextWidth(Button->Caption()) + 16;
  const Integer width = std::max(Button->Width(), text);
  Button->SetBounds(Button->Left() + Button->Width() - width, Button->Top(), width, Button->Height());
}

void TWUWIZ::StartButtonClick(TObject*) {
  StartButton->SetEnabled(false);
  ControlButton->SetEnabled(false);
  ViewinNotepad1->SetCaption(StrWhatsNewPopup);
  ViewinNotepad2->SetCaption(StrLicensePopup);
  if (FWebUpdate == nullptr) return;
  struct TCursorBack {
    ~TCursorBack() {
      if (Screen != nullptr) Screen->SetCursor(crDefault);
    }
  } cursorBack;
  // The window answers while it connects (the waits run the message loop):
  // the report page says so, and its button cancels. The pointer shows work
  // going on without refusing clicks.
  if (Screen != nullptr) Screen->SetCursor(crAppStart);
  PageControl1->SetActivePage(TabSheet2);
  VersionInfoLabel->SetCaption(StrConnecting);
  // While it waits the page's button cancels (a click, Space, Escape), but it
  // is not the default one: Enter pressed again after "Start" does nothing.
  ControlButton->SetCaption(StrCancel);
  FitButtonWidth(ControlButton);
  ControlButton->SetDefault(false);
  ControlButton->SetEnabled(true);
  WizardFocus(ControlButton);
  FConnecting = true;
  // Each wait delivers messages: the window (or the wizard that owns it) may
  // be freed meanwhile, and then nothing of it is touched again.
  const TDestroyWatch watch(this);
  TWebUpdate* const web = FWebUpdate;
  // Connecting and the control file wait no longer than the start-up check
  // does (the component's CheckDeadline).
  std::optional<TWebUpdate::TCheckBound> bound(std::in_place, web);
  const Integer started = web->StartConnection();
  if (Lost(this, watch)) return;
  if (started != 0) {
    FConnecting = false;
    ControlButton->SetDefault(true);
    UpdateDone();
    StartButton->SetEnabled(true);
    return;
  }
  SetCursor(crDefault);
  if (web->UpdateType == ftpUpdate || web->UpdateType == sftpUpdate) {
    web->FTPConnect();
    if (Lost(this, watch)) return;
  }
  web->UpdateUpdate = wuuSilent;
  Integer r = -1;
  if (!Cancelled && !Closing()) {
    r = web->GetControlFile();
    if (Lost(this, watch)) return;
  }
  bound.reset();
  FConnecting = false;
  ControlButton->SetDefault(true);
  if (Screen != nullptr) Screen->SetCursor(crDefault);
  // Cancelled while connecting, or closed: nothing more to report.
  if (Cancelled || Closing()) {
    UpdateDone();
    return;
  }
  ControlButton->SetEnabled(false);
  if (r != 0) {
    PageControl1->SetActivePage(TabSheet2);
    // The server was not reached, or it had no usable control file, or the
    // update it offers was refused (and why, as the log says in detail).
    const String refusal = RefusalText();
    VersionInfoLabel->SetCaption(!refusal.empty()            ? refusal
                                 : FWebUpdate->ServerAnswered() ? StrNoUpdate
                                                                : StrNoConnection);
    VersionInfoLabel->SetWidth(300);
    ControlButton->SetCaption(StrExit);
    FitButtonWidth(ControlButton);
    ControlButton->SetEnabled(true);
    WizardFocus(ControlButton);
  } else {
    StartButton->SetEnabled(true);
    PageControl1->SetActivePage(TabSheet2);
    ControlButton->SetEnabled(true);
    const Integer v = FWebUpdate->DoVersionCheck();
    if (Lost(this, watch)) return;  // its status events run the application's code
    const String cr = u"\r";
    switch (v) {
      case 6: {
        String current;
        if (FWebUpdate->CurVersionDate() != EncodeDate(1980, 1, 1))
          current = StrCurVersion + u" : " + DateToStr(FWebUpdate->CurVersionDate());
        const TDateTime nd = FWebUpdate->NewVersionDate();
        String newDate = DateToStr(nd);
        if (nd - Trunc(nd) != 0) newDate += u" " + TimeToStr(nd);
        VersionInfoLabel->SetCaption(StrNewFound + u" :" + cr + current + cr + StrNewVersion + u" : " + newDate + cr +
                                     cr + FWebUpdate->UpdateDescription());
        break;
      }
      case 7: VersionInfoLabel->SetCaption(StrNoNewVersion); break;
      case 8:
      case 9:
      case 10:
      case 12: VersionInfoLabel->SetCaption(StrUCNewVersion); break;
      case 11:
        VersionInfoLabel->SetCaption(StrNewFound + u" :" + cr + StrCurVersion + u" : " + FWebUpdate->CurVersionInfo() +
                                     cr + StrNewVersion + u" : " + FWebUpdate->NewVersionInfo() + cr + cr +
                                     FWebUpdate->UpdateDescription());
        break;
      default: break;
    }
    VersionInfoLabel->SetWidth(300);
    ControlButton->SetCaption(v == 7 ? StrExit : StrGetUpdate);
    FitButtonWidth(ControlButton);
    ControlButton->SetEnabled(true);
    WizardFocus(ControlButton);
  }
  if (AutoPress(ControlButton, TabSheet2)) ControlButtonClick(this);
}

void TWUWIZ::FillComponents(TListRule Rule) {
  CheckListBox1->Items()->Clear();
  FItemFiles.clear();
  TFileList* files = FWebUpdate->FileList();
  for (Integer i = 0; i < files->Count(); ++i) {
    TFileDescription* f = files->Items(i);
    if (f->Hidden) continue;
    String text = f->Description;
    if (Rule == TListRule::Control && text.empty()) text = u"Application";
    CheckListBox1->Items()->Add(text);
    FItemFiles.push_back(i);
    const Integer item = CheckListBox1->Count() - 1;
    CheckListBox1->SetChecked(item, Rule != TListRule::Licence || f->Preselect);
    // A file that must come cannot be left out.
    if (f->Mandatory) {
      CheckListBox1->SetChecked(item, true);
      CheckListBox1->SetItemEnabled(item, false);
    }
  }
}

void TWUWIZ::ShowComponentsOrDownload() {
  if (CheckListBox1->Count() == 0) {
    DoDownload();
    return;
  }
  PageControl1->SetActivePage(TabSheet5);
  FilesButton->SetEnabled(true);
  WizardFocus(FilesButton);
  if (AutoPress(FilesButton, TabSheet5)) FilesButtonClick(this);
}

void TWUWIZ::ShowLicence(TStream* Stream) {
  RAccept->SetChecked(false);
  RNoAccept->SetChecked(false);
  EULAButton->SetEnabled(false);
  if (WizardIsRtf(Stream)) {
    EULAMemo->SetVisible(false);
    EULARichEdit->SetVisible(true);
    EULARichEdit->LoadFromStream(Stream);
  } else {
    EULARichEdit->SetVisible(false);
    EULAMemo->SetVisible(true);
    TStringList lines;
    lines.LoadFromStream(Stream);
    // Asked on every road to the licence page, the one after the what's-new
    // page too: an application that changes the text would otherwise see its
    // change shown on one road only. The page shows whatever the handler
    // leaves in Res (4 as it is called): the person still has to choose.
    if (FWebUpdate->OnDownloadedEULA) {
      Integer res = 4;
      const TDestroyWatch watch(this);
      if (!Await(watch, [&] { FWebUpdate->OnDownloadedEULA(FWebUpdate, &lines, res); })) return;
    }
    EULAMemo->Lines()->Assign(&lines);
  }
  PageControl1->SetActivePage(TabSheet4);
  // The page's button waits for a choice: the choice takes the focus, as in
  // a dialog (Space accepts, Enter then goes on). Focusing it chooses nothing.
  WizardFocus(RAccept);
  if (!AutoRun) return;
  // The automatic run presses "Next" as on every page; with nothing chosen
  // that press does nothing, so the run stops here until the person chooses
  // (the licence is never accepted on their behalf).
  EULAButton->SetEnabled(true);
  EULAButton->SetCaption(StrNext);
  FitButtonWidth(EULAButton);
  if (AutoPress(EULAButton, TabSheet4)) EULAButtonClick(this);
}

void TWUWIZ::ControlButtonClick(TObject*) {
  ControlButton->SetEnabled(false);
  if (!Driving()) return;
  if (FConnecting) {
    // "Cancel" while the start step waits for the server: the wait ends now.
    Cancelled = true;
    FWebUpdate->Cancel();
    return;
  }
  if (ControlButton->Caption() == StrExit) {
    UpdateDone();
    return;
  }
  const TDestroyWatch watch(this);
  Integer actions = 0;
  if (!Await(watch, [&] { actions = FWebUpdate->HandleActions(); })) return;
  if (actions != 0) {
    UpdateDone();
    return;
  }
  std::unique_ptr<TMemoryStream> w;
  if (!Await(watch, [&] { w = FWebUpdate->GetWhatsNewStream(); })) return;
  if (FWebUpdate->TextTooLarge()) {
    // Said, and the update goes on without it.
    MessageBox(Handle(), StrWhatsNewTooLarge, Caption(), MB_OK | MB_ICONWARNING);
    if (Lost(this, watch) || Closing()) return;
  }
  if (WizardHasText(w.get())) {
    Integer res = 1;
    const bool rtf = WizardIsRtf(w.get());
    if (!rtf) {
      TStringList lines;
      lines.LoadFromStream(w.get());
      if (FWebUpdate->OnDownloadedWhatsNew &&
          !Await(watch, [&] { FWebUpdate->OnDownloadedWhatsNew(FWebUpdate, &lines, res); }))
        return;
      w->Clear();
      lines.SaveToStream(w.get());
      w->SetPosition(0);
    }
    if (res == 1) {
      WhatsNewRichEdit->SetVisible(rtf);
      WhatsNewMemo->SetVisible(!rtf);
      if (rtf) WhatsNewRichEdit->LoadFromStream(w.get());
      else WhatsNewMemo->Lines()->LoadFromStream(w.get());
      w.reset();
      PageControl1->SetActivePage(TabSheet3);
      NewButton->SetEnabled(true);
      WizardFocus(NewButton);
      if (AutoPress(NewButton, TabSheet3)) NewButtonClick(this);
      return;
    }
  }
  std::unique_ptr<TMemoryStream> e;
  if (!Await(watch, [&] { e = FWebUpdate->GetEULAStream(); })) return;
  if (LicenceTooLarge(watch)) return;
  if (WizardHasText(e.get())) {
    ShowLicence(e.get());
    return;
  }
  if (!Await(watch, [&] { FWebUpdate->GetFileDetails(); })) return;
  if (!Await(watch, [&] { FWebUpdate->ProcessFileDetails(); })) return;
  FillComponents(TListRule::Control);
  if (!CheckFileCount()) return;
  ShowComponentsOrDownload();
}

void TWUWIZ::NewButtonClick(TObject*) {
  NewButton->SetEnabled(false);
  if (!Driving()) return;
  const TDestroyWatch watch(this);
  std::unique_ptr<TMemoryStream> e;
  if (!Await(watch, [&] { e = FWebUpdate->GetEULAStream(); })) return;
  if (LicenceTooLarge(watch)) return;
  if (WizardHasText(e.get())) {
    ShowLicence(e.get());
    return;
  }
  if (!Await(watch, [&] { FWebUpdate->GetFileDetails(); })) return;
  if (!Await(watch, [&] { FWebUpdate->ProcessFileDetails(); })) return;
  FillComponents(TListRule::WhatsNew);
  if (!CheckFileCount()) return;
  ShowComponentsOrDownload();
}

bool TWUWIZ::LicenceTooLarge(const TDestroyWatch& Watch) {
  if (!FWebUpdate->TextTooLarge()) return false;
  MessageBox(Handle(), StrLicenseTooLarge, Caption(), MB_OK | MB_ICONWARNING);
  if (!Lost(this, Watch)) UpdateDone();
  return true;
}

void TWUWIZ::RAcceptClick(TObject*) {
  if (RAccept->Checked()) {
    EULAButton->SetEnabled(true);
    EULAButton->SetCaption(StrNext);
    FitButtonWidth(EULAButton);
  } else if (RNoAccept->Checked()) {
    EULAButton->SetEnabled(true);
    EULAButton->SetCaption(StrExit);
    FitButtonWidth(EULAButton);
  }
}

void TWUWIZ::EULAButtonClick(TObject*) {
  // Accepted only with "I accept" chosen and the accepting caption on the button.
  if (RAccept->Checked() && EULAButton->Caption() == StrNext) {
    EULAButton->SetEnabled(false);
    if (!Driving()) return;
    const TDestroyWatch watch(this);
    if (!Await(watch, [&] { FWebUpdate->GetFileDetails(); })) return;
    if (!Await(watch, [&] { FWebUpdate->ProcessFileDetails(); })) return;
    FillComponents(TListRule::Licence);
    if (!CheckFileCount()) return;
    ShowComponentsOrDownload();
  } else if (RNoAccept->Checked()) {
    UpdateDone();
  }
}

String TWUWIZ::RefusalText() const {
  switch (FWebUpdate->UpdateRefusal()) {
    case TWebUpdate::urUnprovenSource:
      return StrUpdateRefused + u"\r" + StrRefusedUnproven;
    case TWebUpdate::urOutsidePlaces:
      return StrUpdateRefused + u"\r" + StrRefusedPlaces;
    case TWebUpdate::urOlderBuild:
      return StrUpdateRefused + u"\r" + StrRefusedOlder;
    case TWebUpdate::urNone:
      break;
  }
  return {};
}

void TWUWIZ::FilesButtonClick(TObject*) {
  FilesButton->SetEnabled(false);
  if (!Driving()) return;
  TFileList* files = FWebUpdate->FileList();
  for (Integer i = 0; i < files->Count(); ++i) files->Items(i)->Selected = true;
  for (Integer item = 0; item < CheckListBox1->Count(); ++item) {
    const Integer file = ItemFile(item);
    if (!CheckListBox1->Checked(item) && file >= 0 && file < files->Count() && !files->Items(file)->Mandatory)
      files->Items(file)->Selected = false;
  }
  for (Integer i = files->Count() - 1; i >= 0; --i)
    if (!files->Items(i)->Selected) files->Delete(i);
  if (CheckFileCount()) DoDownload();
}

bool TWUWIZ::CheckFileCount() {
  if (FWebUpdate->FileList()->Count() > 0) return true;
  const TDestroyWatch watch(this);
  // Files the update refused are said as refused, not as missing.
  const String refusal = RefusalText();
  // On the screen, not over the wizard; the wizard stays its owner.
  if (!refusal.empty()) MessageBox(Handle(), refusal, Caption(), MB_OK | MB_ICONERROR, mbpScreen);
  else MessageBox(Handle(), StrNoNewFiles, Caption(), MB_OK | MB_ICONINFORMATION, mbpScreen);
  if (!Lost(this, watch)) UpdateDone();
  return false;
}

void TWUWIZ::DoDownload() {
  FileLabel->SetCaption(u"");
  FileProgress->SetPosition(0);
  TotalProgress->SetPosition(0);
  FFinishedBytes = 0;
  FLastItem = -1;
  FLastPos = 0;
  PageControl1->SetActivePage(TabSheet6);
  CancelButton->SetEnabled(true);
  WizardFocus(CancelButton);
  // An automatic run cannot be cancelled; closing the window still stops it
  // (WebUpdateCancel).
  if (AutoRun) CancelButton->SetEnabled(false);
  SetCursor(crHourGlass);
  const TDestroyWatch watch(this);
  Integer got = 0;
  if (!Await(watch, [&] { got = FWebUpdate->GetFileUpdates(); })) return;
  if (got == -1) {
    SetCursor(crDefault);
    FWebUpdate->Cancel();
    if (!Cancelled && !Closing()) {
      const String refusal = RefusalText();
      MessageBox(Handle(), refusal.empty() ? StrFailedDownload : refusal, Caption(), MB_OK | MB_ICONERROR);
      if (Lost(this, watch)) return;
    }
  }
  if (!Await(watch, [&] { FWebUpdate->UpdateActions(); })) return;
  SetCursor(crDefault);
  CancelButton->SetEnabled(false);
  if (FWebUpdate->Cancelled() || Cancelled || Closing()) {
    UpdateDone();
    return;
  }
  // Not waits of a transfer: the window freed in their handlers cancels nothing.
  FWebUpdate->StopConnection();
  if (Lost(this, watch)) return;
  FWebUpdate->DoSuccess();
  if (Lost(this, watch)) return;
  const bool restart = FWebUpdate->AppNeedsRestart(), silent = FWebUpdate->AppSilentRestart();
  // A silent restart closes the program at once: no page asks to press restart.
  if (silent && restart) {
    RestartButtonClick(this);
    // A restart the application refused leaves the person the done page.
    if (Lost(this, watch) || Closing()) return;
  }
  PageControl1->SetActivePage(TabSheet7);
  if (!restart) {
    RestartButton->SetCaption(StrExit);
    FitButtonWidth(RestartButton);
    Label8->SetCaption(u"");
  }
  RestartButton->SetEnabled(true);
  WizardFocus(RestartButton);
  if (AutoRun && !(silent && restart)) {
    if (!silent && !AutoRunPause()) return;
    RestartButtonClick(this);
  }
}

void TWUWIZ::RestartButtonClick(TObject*) {
  if (!Driving()) return;
  if (FWebUpdate->AppNeedsRestart()) FWebUpdate->DoRestart();
  else Close();
}

void TWUWIZ::CancelButtonClick(TObject*) {
  Cancelled = true;
  // A transfer that waits for the server (the message loop runs meanwhile)
  // stops now, not only at its next block.
  if (FWebUpdate != nullptr) FWebUpdate->Cancel();
}

void TWUWIZ::CMDialogKey(TMessage& Message) {
  // Enter while a step waits for the server: the key the person pressed for
  // the page's button ("Start", "Next"), pressed again or repeating, neither
  // cancels (the focused button then is Cancel) nor starts anything.
  if (Waiting() && Message.WParam == VK_RETURN) {
    Message.Result = 1;
    return;
  }
  TForm::CMDialogKey(Message);
  if (Message.Result != 0 || Message.WParam != VK_ESCAPE || !KeyDataToShiftState(Message.LParam).Empty()) return;
  Message.Result = 1;
  if (FConnecting) {
    ControlButtonClick(this);
    return;
  }
  CancelWait();
  Close();
}

void TWUWIZ::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CLOSE || (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_CLOSE)) CancelWait();
  TForm::Dispatch(Message);
}

void TWUWIZ::CancelWait() {
  // A modal window only marks itself closed here; it closes once the wait
  // below it has returned, which the cancel makes happen now.
  if (!Waiting() || FWebUpdate == nullptr) return;
  Cancelled = true;
  FWebUpdate->Cancel();
}

void TWUWIZ::WebUpdateCancel(TObject*, bool& Cancel) {
  // Closing the window during a download stops it as Cancel does.
  Cancel = Cancelled || Closing();
}

void TWUWIZ::WebUpdateFileProgress(TObject*, const String& FileName, Int64 Pos, Int64 Size) {
  FileLabel->SetCaption(ExtractFileName(FileName));
  if (FWebUpdate == nullptr) return;
  TFileList* files = FWebUpdate->FileList();
  const Integer active = files->ActiveItem;
  const bool listed = active >= 0 && active < files->Count();
  Pos = std::max<Int64>(Pos, 0);
  // A file's size: what the server announced, else what the control file
  // lists, else what has arrived; never less than what has arrived.
  Int64 fileMax = Size;
  if (fileMax <= 0 && listed) fileMax = files->Items(active)->FileSize;
  fileMax = std::max<Int64>(std::max<Int64>(fileMax, Pos), 1);
  FileProgress->SetMax(WizardBarValue(fileMax, fileMax));
  FileProgress->SetPosition(WizardBarValue(Pos, fileMax));
  if (active != FLastItem) {
    if (FLastItem >= 0) FFinishedBytes = SaturatedSum(FFinishedBytes, FLastPos);
    FLastItem = active;
  }
  FLastPos = Pos;
  // The files still to come add their listed sizes. The listed sizes alone
  // would not do: a control file need not list them (0), and the bar would
  // be full from the first byte.
  Int64 total = SaturatedSum(FFinishedBytes, fileMax);
  for (Integer i = std::max(active + 1, 0); i < files->Count(); ++i) total = SaturatedSum(total, files->Items(i)->FileSize);
  const Int64 done = SaturatedSum(FFinishedBytes, Pos);
  TotalProgress->SetMax(WizardBarValue(total, total));
  TotalProgress->SetPosition(WizardBarValue(done, total));
  if (Application != nullptr) Application->ProcessMessages();
}

void TWUWIZ::UpdateDone() {
  if (!FDone) {
    FDone = true;
    if (FWebUpdate != nullptr) FWebUpdate->StopConnection();
  }
  Close();
}

void TWUWIZ::ViewInTextEditor(TMemo* Memo, const String& FileName) {
  if (FWebUpdate == nullptr) return;
  // In the run's private folder, which goes with the connection: the fixed
  // name is nobody else's to read, replace or plant.
  const String dir = FWebUpdate->PrivateDir();
  if (dir.empty()) return;
  const String path = dir + FileName;
  try {
    Memo->Lines()->SaveToFile(path);
  } catch (const Exception&) {
    return;  // nothing to open
  }
  // Opened as text whatever it holds: never started as a program.
  ShellOpenAs(path, u"text/plain");
}

void TWUWIZ::ViewinNotepad1Click(TObject*) { ViewInTextEditor(WhatsNewMemo, u"whatsnew.txt"); }
void TWUWIZ::ViewinNotepad2Click(TObject*) { ViewInTextEditor(EULAMemo, u"eula.txt"); }
