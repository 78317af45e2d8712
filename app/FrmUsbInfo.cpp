/*
 * Builds the USB information dialog: a white 221 by 115 window showing the firmware version, date
 * and time beside grey right-justified captions, with a USB icon and a "Connection OK" row. The
 * value labels start with placeholder texts made of x marks. The dialog has no close button of its
 * own, so the system menu's close box, Esc or Enter closes it. Key preview passes those keys to
 * FormKeyDown.
 */
#include "app/FrmUsbInfo.h"

#include "app/AppResources.h"
#include "app/DialogParts.h"
#include "platform/win/Keyboard.h"

// Stays null until MakeMainWindowDialogs makes the dialog through the application.
TfrmUsbInfo* frmUsbInfo = nullptr;

namespace {
// Colour of the "Firmware:" caption; kValueGrey colours the date and time values.
constexpr TColor kFirmwareBlue = 16744448;
constexpr TColor kValueGrey = 6052956;
}  // namespace

TfrmUsbInfo::TfrmUsbInfo(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"frmUsbInfo");
  SetCaption(u"RYX-VORira info");
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDesigned);
  SetColor(clWhite);
  AssignFont(Font(), u"Tahoma", -11, clWindowText, DEFAULT_CHARSET);
  // Designed at 96 pixels per inch and scaled with the screen.
  SetScaled(true);
  SetPixelsPerInch(96);
  SetClientWidth(221);
  SetClientHeight(115);
  SetKeyPreview(true);
  OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

  Label1 = MakeLabel(this, u"Label1", 37, 8, 58, 13, u"Firmware:", taRightJustify);
  AssignFont(Label1->Font(), u"Verdana", -11, kFirmwareBlue, DEFAULT_CHARSET);
  lbVer = MakeLabel(this, u"lbVer", 104, 6, 0, 0, u"ver. x.x.x.x", taLeftJustify);
  AssignFont(lbVer->Font(), u"Verdana", -13, clRed, DEFAULT_CHARSET, {fsBold});
  Label2 = MakeLabel(this, u"Label2", 63, 40, 32, 13, u"Date:", taRightJustify);
  // Only the colour is set here, unlike the Verdana captions around this one.
  Label2->Font()->SetColor(clGray);
  lbDate = MakeLabel(this, u"lbDate", 104, 39, 0, 0, u"xxxx-xx-xx", taLeftJustify);
  AssignFont(lbDate->Font(), u"Verdana", -12, kValueGrey, DEFAULT_CHARSET);
  Label5 = MakeLabel(this, u"Label5", 62, 61, 33, 13, u"Time:", taRightJustify);
  Label5->Font()->SetColor(clGray);
  lbTime = MakeLabel(this, u"lbTime", 104, 60, 0, 0, u"xx:xx:xx", taLeftJustify);
  AssignFont(lbTime->Font(), u"Verdana", -12, kValueGrey, DEFAULT_CHARSET);
  Image1 = MakeImage(this, u"Image1", 1, 26, 64, 64, RES_ICON_USB, true);
  Label3 = MakeLabel(this, u"Label3", 58, 87, 85, 13, u"Connection OK", taRightJustify);
  Label3->Font()->SetColor(clGray);
  Image2 = MakeImage(this, u"Image2", 158, 84, 16, 16, RES_ICON_OK, false);
}

void TfrmUsbInfo::FormKeyDown(TObject*, Word& Key, TShiftState) {
  // Enter closes as Escape does: the window only tells, it asks nothing.
  if (Key == VK_ESCAPE || Key == VK_RETURN) Close();
}
