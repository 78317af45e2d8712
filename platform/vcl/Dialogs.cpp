// Message boxes on Qt's message box, with a replaceable answer provider.
#include "platform/vcl/Dialogs.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

#include "platform/rtl/QtString.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"

namespace {

TMessageBoxAnswerer& Answerer() {
  static TMessageBoxAnswerer a;
  return a;
}

String ButtonCaption(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"&Abort";
    case IDRETRY: return u"&Retry";
    case IDIGNORE: return u"&Ignore";
    case IDYES: return u"&Yes";
    case IDNO: return u"&No";
    case IDCLOSE: return u"&Close";
    case IDHELP: return u"&Help";
    case IDTRYAGAIN: return u"&Try Again";
    case IDCONTINUE: return u"&Continue";
    case mrAll: return u"&All";
    case mrNoToAll: return u"N&o to All";
    case mrYesToAll: return u"Yes to &All";
    default: return u"?";
  }
}

// The result of closing the box without a button.
int CloseResult(const std::vector<int>& buttons) {
  if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return IDCANCEL;
  if (buttons.size() == 1) return buttons.front();
  return IDCANCEL;
}

// Boxes showing now, answered by a person or by the answer provider.
int gBoxesShowing = 0;

// Counts a box as showing from its start until it is closed (a box's modal
// loop may return later, once a loop started inside it has ended).
class TShowingBox {
 public:
  TShowingBox() { ++gBoxesShowing; }
  ~TShowingBox() { Closed(); }
  TShowingBox(const TShowingBox&) = delete;
  TShowingBox& operator=(const TShowingBox&) = delete;
  void Closed() {
    if (FClosed) return;
    FClosed = true;
    --gBoxesShowing;
  }

 private:
  bool FClosed = false;
};

// Room beside a box's title for the window manager's buttons and margins.
constexpr int kTitleFrameRoom = 120;

// A box that opens centred on a rectangle of the screen rather than over its
// owner: its size is known only as it shows, so it is placed then, before
// the window system maps it.
class TPlacedMessageBox : public QMessageBox {
 public:
  TPlacedMessageBox(QWidget* Parent, const TRect* Around) : QMessageBox(Parent), FAround(Around) {}

 protected:
  void showEvent(QShowEvent* Event) override {
    QMessageBox::showEvent(Event);
    if (FAround == nullptr) return;
    const TRect& a = *FAround;
    move(a.Left + (a.Width() - width()) / 2, a.Top + (a.Height() - height()) / 2);
  }

 private:
  const TRect* FAround;
};

int Show(const TMessageBoxRequest& r, HWND owner) {
  // One box at a time: a box asked for while another shows (by a message or
  // timer that box's loop delivered: a worker's report, say) waits until
  // that one is closed, the messages flowing meanwhile, instead of
  // covering it.
  if (IsUIThread())
    while (gBoxesShowing > 0) {
      WaitMessage(50);
      ProcessPendingMessages();
    }
  TShowingBox showing;
  int answer;
  if (Answerer()) {
    answer = Answerer()(r);
  } else {
    QWidget* parent = nullptr;
    if (owner == nullptr && Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->HandleAllocated())
      owner = Application->MainForm()->Handle();
    if (TWindowBridge* b = controls_internal::BridgeOf(owner)) parent = b->Widget()->window();
    // Centred on the screen as a form placed poScreenCenter is: the primary work area.
    TRect screen = Screen != nullptr ? Screen->WorkAreaRect() : TRect{0, 0, 800, 600};
    TPlacedMessageBox box(parent, r.Place == mbpScreen ? &screen : nullptr);
    box.setWindowTitle(ToQString(r.Caption));
    // Shown as written, as the system's box shows it: the texts come from
    // anywhere (a server's message among them), and as markup they could
    // name local files for the box to load.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(r.Text));
    box.setIcon(r.Icon == mtError         ? QMessageBox::Critical
                : r.Icon == mtWarning     ? QMessageBox::Warning
                : r.Icon == mtInformation ? QMessageBox::Information
                : r.Icon == mtConfirmation ? QMessageBox::Question
                                           : QMessageBox::NoIcon);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (int id : r.Buttons) {
      QPushButton* b = box.addButton(ToQString(ButtonCaption(id)), QMessageBox::ActionRole);
      made.emplace_back(b, id);
      if (id == r.DefaultButton) box.setDefaultButton(b);
    }
    // A box as wide as its short text would leave the window manager no
    // room for the title, which it then cuts to "...": the box is at least
    // as wide as its title and the frame's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
      const int title = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kTitleFrameRoom;
      grid->addItem(new QSpacerItem(title, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                    grid->columnCount());
    }
    QObject::connect(&box, &QDialog::finished, [&showing] { showing.Closed(); });
    box.exec();
    answer = CloseResult(r.Buttons);
    for (auto& [b, id] : made)
      if (box.clickedButton() == b) answer = id;
  }
  if (std::find(r.Buttons.begin(), r.Buttons.end(), answer) == r.Buttons.end()) answer = CloseResult(r.Buttons);
  return answer;
}

String AppTitle() { return Application != nullptr ? Application->Title() : String(); }

}  // namespace

TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer A) {
  std::swap(Answerer(), A);
  return A;
}

TMessageBoxRequest MessageBoxRequest(const String& Text, const String& Caption, UINT Type) {
  TMessageBoxRequest r;
  r.Text = Text;
  // The system's box calls a box without a caption "Error".
  r.Caption = Caption;
  switch (Type & MB_ICONMASK) {
    case MB_ICONERROR: r.Icon = mtError; break;
    case MB_ICONQUESTION: r.Icon = mtConfirmation; break;
    case MB_ICONWARNING: r.Icon = mtWarning; break;
    case MB_ICONINFORMATION: r.Icon = mtInformation; break;
    default: r.Icon = mtCustom; break;
  }
  switch (Type & MB_TYPEMASK) {
    case MB_OKCANCEL: r.Buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: r.Buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: r.Buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: r.Buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: r.Buttons = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: r.Buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: r.Buttons = {IDOK}; break;  // MB_OK and unknown button sets
  }
  const std::size_t def = (Type & MB_DEFMASK) >> 8;
  r.DefaultButton = r.Buttons[def < r.Buttons.size() ? def : 0];
  return r;
}

int MessageBox(HWND Wnd, const String& Text, const String& Caption, UINT Type) {
  return MessageBox(Wnd, Text, Caption, Type, mbpOwner);
}

int MessageBox(HWND Wnd, const String& Text, const String& Caption, UINT Type, TMessageBoxPlace Place) {
  TMessageBoxRequest r = MessageBoxRequest(Text, Caption, Type);
  if (r.Caption.empty()) r.Caption = u"Error";
  r.Place = Place;
  return Show(r, Wnd);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, Integer Flags) {
  TMessageBoxRequest r = MessageBoxRequest(Text, Caption.empty() ? FTitle : Caption, UINT(Flags));
  return Show(r, nullptr);
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer) {
  TMessageBoxRequest r;
  r.Text = Msg;
  r.Icon = DlgType;
  switch (DlgType) {
    case mtWarning: r.Caption = u"Warning"; break;
    case mtError: r.Caption = u"Error"; break;
    case mtInformation: r.Caption = u"Information"; break;
    case mtConfirmation: r.Caption = u"Confirm"; break;
    case mtCustom: r.Caption = AppTitle(); break;
  }
  static const std::pair<TMsgDlgBtn, int> kOrder[] = {
      {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},           {mbCancel, mrCancel},
      {mbAbort, mrAbort}, {mbRetry, mrRetry},   {mbIgnore, mrIgnore},   {mbAll, mrAll},
      {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}, {mbHelp, mrHelp}, {mbClose, mrClose}};
  for (auto [b, result] : kOrder)
    if (Buttons.Contains(b)) r.Buttons.push_back(result);
  if (r.Buttons.empty()) r.Buttons = {mrOk};
  // The first of OK and Yes is the default button, else the first one.
  r.DefaultButton = r.Buttons.front();
  for (int b : r.Buttons)
    if (b == mrOk || b == mrYes) {
      r.DefaultButton = b;
      break;
    }
  return Show(r, nullptr);
}

void ShowMessage(const String& Msg) {
  TMessageBoxRequest r;
  r.Text = Msg;
  r.Caption = AppTitle();
  r.Buttons = {IDOK};
  r.DefaultButton = IDOK;
  Show(r, nullptr);
}
