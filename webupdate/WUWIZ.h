#pragma once
// The update wizard's window: seven pages whose tabs are hidden, switched by
// code, that walk a person through one update run of a TWebUpdate (start,
// version report, what's new, licence, components, download, done). Made by
// TWebUpdateWizard for one Execute and freed afterwards.
#include <functional>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class TDestroyWatch;
class TWebUpdate;

class TWUWIZ : public TForm {
 public:
  // Builds the window with its design texts; FormCreate runs at the end.
  explicit TWUWIZ(TComponent* AOwner);
  ~TWUWIZ() override;

  // The component the window drives; setting it installs the window's
  // progress and cancel handlers on it and clears Cancelled.
  TWebUpdate* WebUpdate() const { return FWebUpdate; }
  void SetWebUpdate(TWebUpdate* Value);

  bool Cancelled = false;  // the person asked to stop
  bool AutoRun = false;
  bool AutoStart = false;
  // Texts the language table fills.
  String StrNewFound, StrNewVersion, StrCurVersion, StrNoNewVersion, StrUCNewVersion, StrGetUpdate, StrExit,
      StrNoNewFiles, StrCannotConnect, StrNoUpdate, StrNext, StrFailedDownload, StrWhatsNewPopup, StrLicensePopup;
  // The report page while the start step connects (its button then cancels),
  // and its text when no connection came about.
  String StrConnecting, StrNoConnection, StrCancel;
  // An update found and refused, with its reasons; texts too long to show.
  String StrUpdateRefused, StrRefusedUnproven, StrRefusedPlaces, StrRefusedOlder, StrWhatsNewTooLarge, StrLicenseTooLarge;

  TShape* Shape1;
  TImage* Billboard;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // start
  TTabSheet* TabSheet2;  // version report
  TTabSheet* TabSheet3;  // what's new
  TTabSheet* TabSheet4;  // licence
  TTabSheet* TabSheet5;  // components
  TTabSheet* TabSheet6;  // download
  TTabSheet* TabSheet7;  // done
  TLabel* WelcomeLabel;
  TButton* StartButton;
  TLabel* VersionInfoLabel;
  TButton* ControlButton;
  TLabel* Label1;
  TMemo* WhatsNewMemo;
  TRichEdit* WhatsNewRichEdit;
  TPopupMenu* PopupMenu1;
  TMenuItem* ViewinNotepad1;
  TButton* NewButton;
  TLabel* Label2;
  TMemo* EULAMemo;
  TRichEdit* EULARichEdit;
  TPopupMenu* PopupMenu2;
  TMenuItem* ViewinNotepad2;
  TRadioButton* RAccept;
  TRadioButton* RNoAccept;
  TButton* EULAButton;
  TLabel* Label3;
  TCheckListBox* CheckListBox1;
  TButton* FilesButton;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* FileLabel;
  TProgressBar* FileProgress;
  TLabel* Label6;
  TProgressBar* TotalProgress;
  TButton* CancelButton;
  TLabel* Label7;
  TLabel* Label8;
  TButton* RestartButton;

  void FormCreate(TObject* Sender);
  // Focuses Start; with AutoStart, the run starts once per showing.
  void FormActivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void StartButtonClick(TObject* Sender);
  void ControlButtonClick(TObject* Sender);
  void NewButtonClick(TObject* Sender);
  void RAcceptClick(TObject* Sender);
  void EULAButtonClick(TObject* Sender);
  void FilesButtonClick(TObject* Sender);
  void CancelButtonClick(TObject* Sender);
  void RestartButtonClick(TObject* Sender);
  // Save the memo's lines as "whatsnew.txt" / "eula.txt" in the run's
  // private folder and open that file as plain text with the desktop's application for it.
  void ViewinNotepad1Click(TObject* Sender);
  void ViewinNotepad2Click(TObject* Sender);
  void WebUpdateFileProgress(TObject* Sender, const String& FileName, Int64 Pos, Int64 Size);
  void WebUpdateCancel(TObject* Sender, bool& Cancel);
  // Ends the connection (once) and closes the window.
  void UpdateDone();
  // True when the file list has entries; else tells the person and closes.
  bool CheckFileCount();
  // What the person is told of an update (or its files) the run refused; empty when none was.
  String RefusalText() const;

  // The file index each component-list item carries.
  Integer ItemFile(Integer Item) const;
  // True while the start step waits for the server.
  bool Connecting() const { return FConnecting; }

 protected:
  // Escape cancels what runs (connecting, a download) or closes the wizard,
  // as in any dialog; Enter presses the page's button (each is the default),
  // but not while a step waits for the server.
  void CMDialogKey(TMessage& Message) override;
  // Closed (the title bar's close box, the window menu) while a step waits
  // for the server: the transfer under way ends now, not at its time-out.
  void Dispatch(TMessage& Message) override;
  // The component the window drives, freed during the run, is dropped.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  enum class TListRule { Control, WhatsNew, Licence };
  void DoDownload();
  void FitButtonWidth(TButton* Button);
  // Waits 350 ms of the clock, delivering messages; false when the window
  // was closed meanwhile (the automatic step is then dropped).
  bool AutoRunPause();
  // With AutoRun: the pause, then true when the page's button is still
  // there to press (the window open, the page showing, the button enabled).
  bool AutoPress(TButton* Button, TTabSheet* Page);
  void FillComponents(TListRule Rule);
  void ShowLicence(TStream* Stream);
  void ShowComponentsOrDownload();
  // A licence the component refused as too long: says so and ends the
  // wizard (a licence nobody saw is not accepted); false otherwise.
  bool LicenceTooLarge(const TDestroyWatch& Watch);
  void ViewInTextEditor(TMemo* Memo, const String& FileName);
  bool Closing() const;
  // True while a step waits for the server (connecting, a transfer).
  bool Waiting() const { return FConnecting || FWaits > 0; }
  // Asked to close while a step waits: the transfer under way is cancelled.
  void CancelWait();
  void AutoStartRun();
  // Each step's waits (and the application's handlers) deliver messages: the
  // window, or the component it drives, may be freed there. Lost is true when
  // the window went (nothing of it is touched again) or the component went
  // (the window then closes); Await runs one wait of the component and tells
  // whether the step goes on (not when the window was closed meanwhile).
  // Freed during an Await, the window cancels the transfer under way.
  static bool Lost(TWUWIZ* Self, const TDestroyWatch& Watch);
  // The component went while a page waited for the person (the
  // application freed it): a page's button then closes the wizard (false).
  bool Driving();
  bool Await(const TDestroyWatch& Watch, const std::function<void()>& Wait);

  TWebUpdate* FWebUpdate = nullptr;
  std::vector<Integer> FItemFiles;
  bool FDone = false;           // UpdateDone ran
  bool FAutoStarted = false;    // the automatic start ran for this showing
  bool FConnecting = false;     // the start step waits for the server
  Integer FWaits = 0;           // Awaits under way
  HWND FStartWindow = nullptr;  // carries the automatic start into the modal loop
  // Totals for the overall progress bar: bytes of files already finished
  // and the file the last report was about.
  Int64 FFinishedBytes = 0;
  Integer FLastItem = -1;
  Int64 FLastPos = 0;
};
