#pragma once
// TWebUpdateWizard: runs one program update as a modal, page-by-page dialog
// (TWUWIZ) over the TWebUpdate it is given; the window exists only while
// Execute runs. AutoStart begins the run as soon as the window shows;
// AutoRun presses each page's button itself after a short pause, except
// that a licence always waits for the person's choice.
#include <functional>
#include <memory>

#include "platform/rtl/Component.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GraphicsObjects.h"
#include "webupdate/WebUpdateWizardLanguage.h"

class TWebUpdate;
class TWUWIZ;

class TWebUpdateWizard : public TComponent {
 public:
  explicit TWebUpdateWizard(TComponent* AOwner);
  ~TWebUpdateWizard() override;

  bool AutoStart = false;
  bool AutoRun = false;
  // The picture, made by its source first when one waits.
  TBitmap* BillBoard() const;
  // Copies the picture (nullptr empties it); a waiting source is dropped.
  void SetBillBoard(TBitmap* Value);
  // Makes the picture when it is first asked for (BillBoard, Execute)
  // instead of now: a program that has its wizard at hand from the start
  // decodes the picture only if it shows the wizard. Make fills the empty
  // picture it is given; it runs once.
  void SetBillBoardSource(std::function<void(TBitmap*)> Make);
  bool BillBoardStretch = false;
  bool BillBoardCenter = false;
  Integer BillBoardTop = 27;
  Integer BillBoardLeft = 9;
  Integer BillBoardHeight = 201;
  Integer BillBoardWidth = 116;
  String Caption;
  // Sized for 96 pixels per inch (a height set here is a design height);
  // Execute scales it to the wizard window's screen.
  TFont* Font() const { return FFont.get(); }
  // Copies the font, keeping its point size.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TWebUpdateWizardLanguage* Language() const { return FLanguage; }
  void SetLanguage(TWebUpdateWizardLanguage* Value);
  TPosition Position = poScreenCenter;
  TWebUpdate* WebUpdate() const { return FWebUpdate; }
  void SetWebUpdate(TWebUpdate* Value);
  TFormBorderStyle BorderStyle = bsDialog;

  // Runs the wizard modally and returns when its window has closed.
  // InitPath: the current folder becomes the program's folder first.
  // Raises Exception "No WebUpdate component assigned" without a WebUpdate.
  void Execute(bool InitPath);
  // Copies the table's texts into the window; nullptr uses the English defaults.
  static void InitLanguage(TWUWIZ* AWizard, TWebUpdateWizardLanguage* ALanguage);
  // Closes the running wizard window; does nothing when none runs.
  void CloseWizard();
  // The window while Execute runs, else nullptr (for the component's and the wizard's events).
  TWUWIZ* Wizard() const { return FWizard; }
  float DPIScale() const { return FDPIScale; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Made on first use when a source waits (BillBoard is const to callers).
  mutable std::unique_ptr<TBitmap> FBillBoard;
  mutable std::function<void(TBitmap*)> FBillBoardSource;
  // Counts the pictures and sources set, so that one set while a source
  // runs is the one kept.
  Integer FBillBoardSets = 0;
  std::unique_ptr<TFont> FFont;
  TWebUpdateWizardLanguage* FLanguage = nullptr;
  TWebUpdate* FWebUpdate = nullptr;
  TWUWIZ* FWizard = nullptr;
  float FDPIScale = 1.0f;
};

// Declares the wizard component and its published properties to the type information.
void RegisterWebUpdateWizardClasses();
