/*
 * Shows the update wizard window for a web-update component. Execute builds at most one window at
 * a time, gives it the billboard picture, the font scaled to the window's screen and the captions
 * of the language, then runs it modally. Free notifications clear the language, web-update and
 * window links when those components are freed. The billboard may be made lazily from a source;
 * each set of a picture or a source bumps a counter, so a picture made while another set happened
 * is dropped. The web-update component's progress and cancel handlers are saved before the run and
 * put back after it, unless that component was freed meanwhile.
 */
#include "webupdate/WebUpdateWizard.h"

#include <filesystem>

#include "foundation/style/VornStyle.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Module.h"
#include "webupdate/WUWIZ.h"
#include "webupdate/WebUpdate.h"

namespace {

// The non-throwing overload reports a failure only in ec, and nothing here reads it, so the wizard
// then runs in whatever folder was current.
void WizardChangeToProgramFolder() {
  std::error_code ec;
  std::filesystem::current_path(StringToUtf8(ExtractFileDir(GetModuleFileName())), ec);
}

}  // namespace

TWebUpdateWizard::TWebUpdateWizard(TComponent* AOwner)
    : TComponent(AOwner), FBillBoard(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
  // A design font of 96 pixels per inch: Execute scales it to the window's
  // screen once, whatever the screen was when this component was made.
  FFont->SetPixelsPerInch(96);
  FFont->SetName(u"Verdana");
  FFont->SetStyle({fsBold});
  FFont->SetSize(9);
}

TWebUpdateWizard::~TWebUpdateWizard() = default;

TBitmap* TWebUpdateWizard::BillBoard() const {
  // Taken first: a source that asks for the picture finds none waiting.
  if (std::function<void(TBitmap*)> make = std::exchange(FBillBoardSource, nullptr)) {
    // If make sets a picture or a new source, the count moves (say from 3 to 4), so the picture
    // made here is dropped and the newer setting stays. If make throws, the source is already
    // cleared and the empty bitmap stays.
    const Integer sets = FBillBoardSets;
    auto picture = std::make_unique<TBitmap>();
    make(picture.get());
    if (sets == FBillBoardSets) FBillBoard = std::move(picture);
  }
  return FBillBoard.get();
}

// The bitmap's contents are copied into the owned bitmap, not the pointer kept. A null value gives
// a fresh empty bitmap. Clearing the source keeps a pending lazy picture from replacing this one
// on the next read.
void TWebUpdateWizard::SetBillBoard(TBitmap* Value) {
  ++FBillBoardSets;
  FBillBoardSource = nullptr;
  if (Value == nullptr) FBillBoard = std::make_unique<TBitmap>();
  else FBillBoard->Assign(Value);
}

void TWebUpdateWizard::SetBillBoardSource(std::function<void(TBitmap*)> Make) {
  ++FBillBoardSets;
  // The empty bitmap stands until BillBoard is next read and runs the source.
  FBillBoard = std::make_unique<TBitmap>();
  FBillBoardSource = std::move(Make);
}

// The old component is unregistered so its free no longer reaches this one. The new one is
// registered so Notification clears FLanguage when it is freed. SetWebUpdate follows the same
// pattern.
void TWebUpdateWizard::SetLanguage(TWebUpdateWizardLanguage* Value) {
  if (FLanguage == Value) return;
  if (FLanguage != nullptr) FLanguage->RemoveFreeNotification(this);
  FLanguage = Value;
  if (FLanguage != nullptr) FLanguage->FreeNotification(this);
}

void TWebUpdateWizard::SetWebUpdate(TWebUpdate* Value) {
  if (FWebUpdate == Value) return;
  if (FWebUpdate != nullptr) FWebUpdate->RemoveFreeNotification(this);
  FWebUpdate = Value;
  if (FWebUpdate != nullptr) FWebUpdate->FreeNotification(this);
}

void TWebUpdateWizard::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removals matter: each link that matches the freed component is cleared, so no stored
  // pointer outlives what it names.
  if (Operation != opRemove) return;
  if (AComponent == FLanguage) FLanguage = nullptr;
  if (AComponent == FWebUpdate) FWebUpdate = nullptr;
  if (AComponent == FWizard) FWizard = nullptr;  // its window, freed during the run
}

void TWebUpdateWizard::InitLanguage(TWUWIZ* W, TWebUpdateWizardLanguage* ALanguage) {
  // When no language is given, an English one is made for this call only and freed when
  // InitLanguage returns.
  std::unique_ptr<TWebUpdateWizardLanguage> english;
  if (ALanguage == nullptr) {
    english = std::make_unique<TWebUpdateWizardEnglish>(nullptr);
    ALanguage = english.get();
  }
  const TWebUpdateWizardLanguage& L = *ALanguage;
  W->WelcomeLabel->SetCaption(L.Welcome);
  W->StartButton->SetCaption(L.StartButton);
  W->ControlButton->SetCaption(L.GetUpdateButton);
  W->StrGetUpdate = L.GetUpdateButton;
  W->Label1->SetCaption(L.WhatsNew);
  W->NewButton->SetCaption(L.NextButton);
  W->EULAButton->SetCaption(L.NextButton);
  W->FilesButton->SetCaption(L.NextButton);
  W->StrNext = L.NextButton;
  W->Label2->SetCaption(L.License);
  W->RAccept->SetCaption(L.AcceptLicense);
  W->RNoAccept->SetCaption(L.NotAcceptLicense);
  W->Label3->SetCaption(L.ComponentsAvail);
  W->Label4->SetCaption(L.DownloadingFiles);
  W->Label5->SetCaption(L.CurrentProgress);
  W->Label6->SetCaption(L.TotalProgress);
  W->CancelButton->SetCaption(L.CancelButton);
  W->Label7->SetCaption(L.UpdateComplete);
  W->Label8->SetCaption(L.RestartInfo);
  W->RestartButton->SetCaption(L.RestartButton);
  W->StrNewFound = L.NewVersionFound;
  W->StrNewVersion = L.NewVersion;
  W->StrCurVersion = L.CurrentVersion;
  W->StrNoNewVersion = L.NoNewVersionAvail;
  W->StrUCNewVersion = L.NewVersionAvail;
  W->StrExit = L.ExitButton;
  W->StrNoNewFiles = L.NoFilesFound;
  W->StrCannotConnect = L.CannotConnect;
  W->StrNoUpdate = L.NoUpdateOnServer;
  W->StrFailedDownload = L.FailedDownload;
  W->StrWhatsNewPopup = L.WhatsNewPopup;
  W->StrLicensePopup = L.LicensePopup;
  W->StrConnecting = L.Connecting;
  W->StrNoConnection = L.NoConnection;
  W->StrCancel = L.CancelButton;
  W->StrUpdateRefused = L.UpdateRefused;
  W->StrRefusedUnproven = L.RefusedUnproven;
  W->StrRefusedPlaces = L.RefusedPlaces;
  W->StrRefusedOlder = L.RefusedOlder;
  W->StrWhatsNewTooLarge = L.WhatsNewTooLarge;
  W->StrLicenseTooLarge = L.LicenseTooLarge;
}

void TWebUpdateWizard::Execute(bool InitPath) {
  if (FWebUpdate == nullptr) throw Exception(u"No WebUpdate component assigned");
  // Execute throws when no web-update component is linked.
  if (FWizard != nullptr) return;  // one window at a time
  if (InitPath) WizardChangeToProgramFolder();
  auto window = std::make_unique<TWUWIZ>(this);
  TWUWIZ* w = window.get();
  FWizard = w;
  w->SetBorderStyle(BorderStyle);
  // The scale comes from the window's canvas, so the 96 pixels per inch design font fits that
  // screen. For example, size 9 gives height -12, and a scale of 1.5 makes it Round(-18.0) = -18.
  FDPIScale = GetControlDPIScale(w, w->Canvas());
  // BillBoard() is called before FBillBoard is read, so a pending source makes the picture first.
  if (!BillBoard()->Empty()) w->Billboard->Picture()->Assign(FBillBoard.get());
  w->Billboard->SetBounds(BillBoardLeft, BillBoardTop, BillBoardWidth, BillBoardHeight);
  w->Billboard->SetStretch(BillBoardStretch);
  w->Billboard->SetCenter(BillBoardCenter);
  w->Font()->Assign(FFont.get());
  w->Font()->SetHeight(Round(FFont->Height() * double(FDPIScale)));
  InitLanguage(w, FLanguage);
  // With a border, Shape1's outline is drawn in the face colour. Without one, the window takes
  // Shape1's size plus one pixel on each side.
  if (BorderStyle != bsNone) {
    w->Shape1->Pen()->SetColor(clBtnFace);
    w->Shape1->Pen()->SetWidth(0);
  } else {
    w->SetHeight(w->Shape1->Height() + 2);
    w->SetWidth(w->Shape1->Width() + 2);
  }
  w->AutoRun = AutoRun;
  w->AutoStart = AutoStart;
  TWebUpdate* web = FWebUpdate;
  // Both handlers are saved before the window gets the component. TRestore puts them back after
  // the run.
  TFileProgressEvent savedProgress = web->OnFileProgress;
  TAllowEvent savedCancel = web->OnProgressCancel;
  w->SetWebUpdate(web);
  w->SetCaption(Caption);
  w->SetPosition(Position);
  // The run delivers messages: this component, its window (which it owns)
  // or the web-update component may be freed before the window closes.
  struct TRestore {
    TWebUpdateWizard* Self;
    TWebUpdate* Web;
    TFileProgressEvent& Progress;
    TAllowEvent& Cancel;
    std::unique_ptr<TWUWIZ>& Window;
    // The watches are made before ShowModal, so they report any free that happens while the run
    // delivers messages.
    TDestroyWatch SelfWatch{Self}, WebWatch{Web}, WindowWatch{Window.get()};
    ~TRestore() {
      // release, not reset: the window was freed already, so the pointer gives it up without
      // freeing it twice.
      if (WindowWatch.Gone()) (void)Window.release();  // freed already (with this component, say)
      else Window->SetWebUpdate(nullptr);
      if (!WebWatch.Gone()) {
        // Closed without the restart: the components downloaded for it go.
        if (Web->AppNeedsRestart() && !Web->RestartStarted()) Web->DiscardRestartFiles();
        Web->OnFileProgress = std::move(Progress);
        Web->OnProgressCancel = std::move(Cancel);
      }
      // FWizard is cleared only while this component lives, so a later Execute may open a new
      // window.
      if (!SelfWatch.Gone()) Self->FWizard = nullptr;
      Window.reset();
    }
  } restore{this, web, savedProgress, savedCancel, window};
  // ShowModal returns when the window closes. restore's destructor then runs, also when an
  // exception leaves the run.
  w->ShowModal();
}

void TWebUpdateWizard::CloseWizard() {
  // CloseWizard does nothing when no window is open.
  if (FWizard != nullptr) FWizard->Close();
}

void RegisterWebUpdateWizardClasses() {
  // The language classes are registered first. Each property is then listed by name with its
  // getter and setter.
  RegisterWebUpdateWizardLanguageClasses();
  TClassInfo::Of<TWebUpdateWizard, TComponent>(u"TWebUpdateWizard")
      .Property(u"AutoStart", &TWebUpdateWizard::AutoStart, &TWebUpdateWizard::AutoStart)
      .Property(u"AutoRun", &TWebUpdateWizard::AutoRun, &TWebUpdateWizard::AutoRun)
      .Property(u"BillBoard", &TWebUpdateWizard::BillBoard, &TWebUpdateWizard::SetBillBoard)
      .Property(u"BillBoardStretch", &TWebUpdateWizard::BillBoardStretch, &TWebUpdateWizard::BillBoardStretch)
      .Property(u"BillBoardCenter", &TWebUpdateWizard::BillBoardCenter, &TWebUpdateWizard::BillBoardCenter)
      .Property(u"BillBoardTop", &TWebUpdateWizard::BillBoardTop, &TWebUpdateWizard::BillBoardTop)
      .Property(u"BillBoardLeft", &TWebUpdateWizard::BillBoardLeft, &TWebUpdateWizard::BillBoardLeft)
      .Property(u"BillBoardHeight", &TWebUpdateWizard::BillBoardHeight, &TWebUpdateWizard::BillBoardHeight)
      .Property(u"BillBoardWidth", &TWebUpdateWizard::BillBoardWidth, &TWebUpdateWizard::BillBoardWidth)
      .Property(u"Caption", &TWebUpdateWizard::Caption, &TWebUpdateWizard::Caption)
      .Property(u"Font", &TWebUpdateWizard::Font, &TWebUpdateWizard::SetFont)
      .Property(u"Language", &TWebUpdateWizard::Language, &TWebUpdateWizard::SetLanguage)
      .Property(u"Position", &TWebUpdateWizard::Position, &TWebUpdateWizard::Position)
      .Property(u"WebUpdate", &TWebUpdateWizard::WebUpdate, &TWebUpdateWizard::SetWebUpdate)
      .Property(u"BorderStyle", &TWebUpdateWizard::BorderStyle, &TWebUpdateWizard::BorderStyle);
  RegisterClass(ClassInfoOf<TWebUpdateWizard>());
}
