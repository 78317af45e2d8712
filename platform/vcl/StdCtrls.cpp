// Standard controls on hosted Qt widgets, and the label drawn with the text calls.
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <algorithm>
#include <map>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/QtString.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HostedWidget.h"
#include "platform/vcl/ImageCodec.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace {

// "&File" shows as "File" with an underline in Qt's own accelerator syntax,
// which uses the same marker; "&&" is a literal "&" in both.
QString ButtonText(const String& s) { return ToQString(s); }

// Draws a chosen character in place of each character of a password.
class TPasswordStyle : public QProxyStyle {
 public:
  explicit TPasswordStyle(Char Ch) : FCh(Ch) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return FCh;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }

 private:
  Char FCh;
};

QStyle* PasswordStyle(Char ch) {
  static std::map<Char, QStyle*> styles;  // owned by the application object
  auto it = styles.find(ch);
  if (it != styles.end()) return it->second;
  auto* st = new TPasswordStyle(ch);
  st->setParent(qApp);
  QObject::connect(st, &QObject::destroyed, [ch] { styles.erase(ch); });
  styles[ch] = st;
  return st;
}

void CheckListIndex(Integer Index, Integer Count) {
  if (Index < 0 || Index >= Count)
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

// Gives a control's widget the control's font before it is hosted (shown
// off the screen, it sizes itself) or given a title or an edit line: in the
// toolkit's default font that work would load a font nothing draws with,
// at every start (the widget takes the control's font when it is painted).
template <class W>
W* InControlFont(TControl* Control, W* Widget) {
  if (auto f = gdi_internal::Lookup<gdi_internal::TGdiFont>(Control->Font()->Handle()); f && f->Prepare())
    Widget->setFont(f->Font);
  return Widget;
}

}  // namespace

// ---------------------------------------------------------------------------
// THostedControl

THostedControl::THostedControl(TComponent* AOwner) : TWinControl(AOwner) {
  FTabStop = true;
  FParentColor = false;
  FControlStyle.Exclude(csClickEvents);  // clicks come from the widget
}

THostedControl::~THostedControl() = default;

namespace {
// The caret's blink timer on the control's own window.
constexpr UINT_PTR kCaretTimer = 0xCA7E;
}  // namespace

void THostedControl::RestartCaretBlink() {
  if (!HandleAllocated() || !Focused()) return;
  FCaretShown = true;
  SetTimer(Handle(), kCaretTimer, kCaretBlinkMs);
}

void THostedControl::PaintWidget(HDC DC) {
  using TCue = THostedWidget::TFocusCue;
  const bool focused = HandleAllocated() && Focused();
  // The caret always shows; the focus rectangle once the keyboard was used
  // in the window (WM_UPDATEUISTATE repaints when that changes).
  const bool rectangle = focused && (Perform(WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
  FHost->Render(DC, this, !focused ? TCue::None : FCaretShown ? TCue::CaretShown : TCue::CaretHidden, rectangle);
}

void THostedControl::SetHost(std::unique_ptr<THostedWidget> Host) { FHost = std::move(Host); }

void THostedControl::WidgetChanged() { Invalidate(); }

void THostedControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_GETDLGCODE) {
    M.Result = DialogCode();
    return;
  }
  if (M.Msg == WM_TIMER && M.WParam == kCaretTimer) {
    FCaretShown = !FCaretShown && Focused();
    if (!Focused()) KillTimer(Handle(), kCaretTimer);
    Invalidate();
    return;
  }
  {
    // OnEnter, OnExit or a click may free the control.
    TDestroyWatch watch(this);
    TWinControl::Dispatch(M);
    if (watch.Gone()) return;
  }
  switch (M.Msg) {
    case WM_SETFOCUS:
      RestartCaretBlink();
      Invalidate();
      break;
    case WM_KILLFOCUS:
      if (HandleAllocated()) KillTimer(Handle(), kCaretTimer);
      FCaretShown = false;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press that opened a pop-up (a combo box's list) hands it the mouse,
      // as the system's list takes the capture: the release goes there.
      if (QApplication::activePopupWidget() != nullptr && MouseCapture()) SetMouseCapture(false);
      break;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case WM_SIZE:
      Invalidate();
      break;
    default: break;
  }
}

void THostedControl::DefaultHandler(TMessage& M) {
  if (FHost == nullptr) {
    TWinControl::DefaultHandler(M);
    return;
  }
  switch (M.Msg) {
    case WM_PAINT: {
      if (M.WParam != 0) {
        PaintWidget(reinterpret_cast<HDC>(M.WParam));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        if (dc != nullptr) PaintWidget(dc);
        EndPaint(Handle(), &ps);
      }
      return;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      if (!Enabled()) return;
      // The capture ends before the release reaches the widget, as the
      // system's controls let go before they report a click: what the click
      // starts (a nested loop, a download that waits for Cancel) gets the mouse.
      if (M.Msg == WM_LBUTTONUP && MouseCapture()) SetMouseCapture(false);
      // A press gives the control the keyboard first, as the system's
      // controls take the focus on a click (a group box does not).
      if ((M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK) && qobject_cast<QGroupBox*>(FHost->Widget()) == nullptr &&
          !Focused() && CanFocus()) {
        TDestroyWatch watch(this);
        SetFocus();
        if (watch.Gone()) return;
      }
      FHost->Sync(this);
      if (M.Msg == WM_MOUSEMOVE) {
        FHost->ForwardMouse(M);
        if (M.WParam & MK_LBUTTON) Invalidate();
        return;
      }
      {
        // A press or release may click the widget, and the click may free the control.
        TDestroyWatch watch(this);
        FHost->ForwardMouse(M);
        if (watch.Gone()) return;
        RestartCaretBlink();
        Invalidate();
      }
      return;
    case WM_KEYDOWN: {
      // Space or Enter may click the widget, and the click may free the control.
      TDestroyWatch watch(this);
      FHost->ForwardKeyDown(Word(M.WParam), KeyDataToShiftState(M.LParam));
      if (watch.Gone()) return;
      RestartCaretBlink();
      Invalidate();
      return;
    }
    case WM_SYSKEYDOWN:
      // Alt+Down and Alt+Up open and close a combo box's list.
      if (M.WParam == VK_DOWN || M.WParam == VK_UP) {
        TDestroyWatch watch(this);
        FHost->ForwardKeyDown(Word(M.WParam), KeyDataToShiftState(M.LParam));
        if (!watch.Gone()) Invalidate();
        return;
      }
      TWinControl::DefaultHandler(M);
      return;
    case WM_CHAR: {
      // The typed letter changes the text, and OnChange may free the control.
      TDestroyWatch watch(this);
      FHost->ForwardChar(Char(M.WParam));
      if (watch.Gone()) return;
      RestartCaretBlink();
      Invalidate();
      return;
    }
    default: TWinControl::DefaultHandler(M);
  }
}

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : THostedControl(AOwner) {
  FColor = clWindow;
  FCursor = crIBeam;
  SetBounds(0, 0, 121, 21);
  auto* w = new QLineEdit;
  w->setFrame(true);
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, w)));
  QObject::connect(w, &QLineEdit::textChanged, [this](const QString& t) { WidgetTextChanged(FromQString(t)); });
  QObject::connect(w, &QLineEdit::cursorPositionChanged, [this] { WidgetChanged(); });
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::WidgetTextChanged(const String& Value) {
  if (FSyncing) return;
  FSyncing = true;
  TDestroyWatch watch(this);
  SetText(Value);  // WM_SETTEXT, CM_TEXTCHANGED, OnChange (which may free the control)
  if (watch.Gone()) return;
  FSyncing = false;
  FModified = true;
  WidgetChanged();
}

void TCustomEdit::CMTextChanged(TMessage& M) {
  THostedControl::CMTextChanged(M);
  if (auto* w = qobject_cast<QLineEdit*>(Host()->Widget()); w != nullptr && !FSyncing) {
    FSyncing = true;
    w->setText(ToQString(FText));
    FSyncing = false;
    FModified = false;
  }
  WidgetChanged();
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

LRESULT TCustomEdit::DialogCode() const { return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }

void TCustomEdit::SetMaxLength(Integer Value) {
  FMaxLength = std::max(Value, 0);
  if (auto* w = qobject_cast<QLineEdit*>(Host()->Widget())) w->setMaxLength(FMaxLength == 0 ? 32767 : FMaxLength);
}

void TCustomEdit::SetPasswordChar(Char Value) {
  FPasswordChar = Value;
  if (auto* w = qobject_cast<QLineEdit*>(Host()->Widget())) {
    if (Value == 0) {
      w->setEchoMode(QLineEdit::Normal);
      w->setStyle(nullptr);
    } else {
      w->setStyle(PasswordStyle(Value));
      w->setEchoMode(QLineEdit::Password);
    }
  }
  WidgetChanged();
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (auto* w = qobject_cast<QLineEdit*>(Host()->Widget())) w->setReadOnly(Value);
  if (auto* w = qobject_cast<QPlainTextEdit*>(Host()->Widget())) w->setReadOnly(Value);
  if (auto* w = qobject_cast<QTextEdit*>(Host()->Widget())) w->setReadOnly(Value);
}

namespace {
// Selection of either kind of text widget as (start, length).
std::pair<int, int> SelectionOf(QWidget* widget) {
  if (auto* w = qobject_cast<QLineEdit*>(widget)) {
    if (!w->hasSelectedText()) return {w->cursorPosition(), 0};
    return {w->selectionStart(), w->selectionLength()};
  }
  QTextCursor c;
  if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) c = w->textCursor();
  else if (auto* w = qobject_cast<QTextEdit*>(widget)) c = w->textCursor();
  else return {0, 0};
  return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void Select(QWidget* widget, int start, int length) {
  if (auto* w = qobject_cast<QLineEdit*>(widget)) {
    const int n = int(w->text().size());
    start = std::clamp(start, 0, n);
    length = std::clamp(length, 0, n - start);
    w->setSelection(start, length);
    if (length == 0) w->setCursorPosition(start);
    return;
  }
  auto apply = [&](auto* w) {
    QTextCursor c = w->textCursor();
    const int n = w->document()->characterCount() - 1;
    start = std::clamp(start, 0, n);
    length = std::clamp(length, 0, n - start);
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    w->setTextCursor(c);
  };
  if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) apply(w);
  else if (auto* w = qobject_cast<QTextEdit*>(widget)) apply(w);
}
}  // namespace

Integer TCustomEdit::SelStart() const { return SelectionOf(Host()->Widget()).first; }
Integer TCustomEdit::SelLength() const { return SelectionOf(Host()->Widget()).second; }
void TCustomEdit::SetSelStart(Integer Value) { ::Select(Host()->Widget(), Value, 0); }
void TCustomEdit::SetSelLength(Integer Value) { ::Select(Host()->Widget(), SelStart(), Value); }
String TCustomEdit::SelText() const {
  const auto [s, n] = SelectionOf(Host()->Widget());
  return FText.substr(std::min<std::size_t>(std::size_t(s), FText.size()), std::size_t(n));
}
void TCustomEdit::SetSelText(const String& Value) {
  if (auto* w = qobject_cast<QLineEdit*>(Host()->Widget())) w->insert(ToQString(Value));
  else if (auto* w = qobject_cast<QPlainTextEdit*>(Host()->Widget())) w->insertPlainText(ToQString(Value));
  else if (auto* w = qobject_cast<QTextEdit*>(Host()->Widget())) w->insertPlainText(ToQString(Value));
}
void TCustomEdit::SelectAll() { ::Select(Host()->Widget(), 0, Integer(FText.size())); }

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomMemo(AOwner, false) {}

TCustomMemo::TCustomMemo(TComponent* AOwner, bool Rich) : TCustomEdit(AOwner), FLines(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  QWidget* w;
  if (Rich) {
    auto* t = new QTextEdit;
    t->setAcceptRichText(false);
    QObject::connect(t, &QTextEdit::textChanged, [this, t] { WidgetTextChanged(FromQString(t->toPlainText())); });
    w = t;
  } else {
    auto* t = new QPlainTextEdit;
    QObject::connect(t, &QPlainTextEdit::textChanged, [this, t] { WidgetTextChanged(FromQString(t->toPlainText())); });
    w = t;
  }
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, w)));
  SetScrollBars(ssNone);
  SetWordWrap(true);
  FLines->OnChange = [this](TObject*) { LinesChanged(); };
}

TCustomMemo::~TCustomMemo() { FLines->OnChange = nullptr; }

TStrings* TCustomMemo::Lines() const { return FLines.get(); }
void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

namespace {
// The memo whose text is being set from its lines, on this thread.
thread_local const TCustomMemo* gTextFromLines = nullptr;

// Whether splitting Text (Lines joined, without the break after the last)
// gives Lines back, less an empty last line: no line holds a line break
// (every CR and LF is a joint's) and none carries an object, which a split
// would drop. A text of a million lines split again took a second.
bool SplitGivesLinesBack(const String& Text, TStrings* Lines) {
  const Integer n = Lines->Count();
  std::size_t cr = 0, lf = 0;
  for (const Char c : Text) {
    if (c == u'\r') ++cr;
    else if (c == u'\n') ++lf;
  }
  const std::size_t joints = n > 0 ? std::size_t(n - 1) : 0;
  if (cr != joints || lf != joints) return false;
  for (Integer i = 0; i < n; ++i)
    if (Lines->Objects(i) != nullptr) return false;
  return true;
}
}  // namespace

void TCustomMemo::LinesChanged() {
  if (FSyncing) return;
  String text = FLines->Text();
  // The memo's text has no line break after its last line.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
  else if (!text.empty() && text.back() == u'\n') text.pop_back();
  const TCustomMemo* outer = gTextFromLines;
  gTextFromLines = this;
  struct TRestore {
    const TCustomMemo* Outer;
    ~TRestore() { gTextFromLines = Outer; }
  } restore{outer};
  SetText(text);
}

void TCustomMemo::CMTextChanged(TMessage& M) {
  THostedControl::CMTextChanged(M);
  if (!FSyncing) {
    FSyncing = true;
    PushText();
    FSyncing = false;
    FModified = false;
  }
  // The lines follow the text, whoever changed it.
  const bool was = FSyncing;
  FSyncing = true;
  if (gTextFromLines == this && SplitGivesLinesBack(FText, FLines.get())) {
    // The same lines as a split would give, told of the change the same way.
    FLines->BeginUpdate();
    const Integer n = FLines->Count();
    if (n > 0 && FLines->Strings(n - 1).empty()) FLines->Delete(n - 1);
    FLines->EndUpdate();
  } else {
    FLines->SetText(FText);
  }
  FSyncing = was;
  WidgetChanged();
  Change();
}

namespace {
// Breaking lines only at word boundaries, the text box looks for the end of
// each line's word again from the line's start: one word of a few hundred
// kilobytes held it for minutes. A text with a word far longer than any line
// breaks anywhere; it shows every character, and no ordinary text has one.
constexpr qsizetype kLongestWrappedWord = 1024;

bool HasWordLongerThan(const QString& Text, qsizetype Limit) {
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, Text);
  qsizetype last = 0;
  for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
    if (at - last > Limit) return true;
    last = at;
  }
  return Text.size() - last > Limit;
}

}  // namespace

namespace vcl_internal {
// The rich box lays out its lines the same way, so it chooses the same way.
void FitWrapToText(QWidget* Box, const QString& Text) {
  const QTextOption::WrapMode mode = HasWordLongerThan(Text, kLongestWrappedWord)
                                         ? QTextOption::WrapAnywhere
                                         : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (auto* w = qobject_cast<QPlainTextEdit*>(Box)) {
    if (w->wordWrapMode() != mode) w->setWordWrapMode(mode);
  } else if (auto* w = qobject_cast<QTextEdit*>(Box)) {
    if (w->wordWrapMode() != mode) w->setWordWrapMode(mode);
  }
}
}  // namespace vcl_internal

void TCustomMemo::PushText() {
  if (auto* w = qobject_cast<QPlainTextEdit*>(Host()->Widget())) {
    const QString text = ToQString(FText);
    // The box takes the control's size and font before the text, as a paint
    // would give them: each change lays the whole text out again, a second
    // for a text of a megabyte.
    const QSize size(std::max(Width(), 1), std::max(Height(), 1));
    if (w->size() != size) w->resize(size);
    if (auto f = gdi_internal::Lookup<gdi_internal::TGdiFont>(Font()->Handle()); f && f->Prepare())
      if (w->font() != f->Font) w->setFont(f->Font);
    // Chosen before the text is laid out.
    vcl_internal::FitWrapToText(w, text);
    w->setPlainText(text);
  } else if (auto* w = qobject_cast<QTextEdit*>(Host()->Widget())) {
    const QString text = ToQString(FText);
    vcl_internal::FitWrapToText(w, text);
    w->setPlainText(text);
  }
}

LRESULT TCustomMemo::DialogCode() const {
  LRESULT r = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  if (FWantReturns) r |= DLGC_WANTALLKEYS;
  if (FWantTabs) r |= DLGC_WANTTAB;
  return r;
}

void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (auto* w = qobject_cast<QPlainTextEdit*>(Host()->Widget()))
    w->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  else if (auto* w = qobject_cast<QTextEdit*>(Host()->Widget()))
    w->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  WidgetChanged();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  if (auto* w = qobject_cast<QAbstractScrollArea*>(Host()->Widget())) {
    const bool h = Value == TScrollStyle::ssHorizontal || Value == ssBoth, v = Value == ssVertical || Value == ssBoth;
    w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  WidgetChanged();
}

// ---------------------------------------------------------------------------
// Buttons

TButtonControl::TButtonControl(TComponent* AOwner) : THostedControl(AOwner) { FColor = clBtnFace; }

void TButtonControl::CMTextChanged(TMessage& M) {
  THostedControl::CMTextChanged(M);
  if (auto* b = qobject_cast<QAbstractButton*>(Host()->Widget())) b->setText(ButtonText(FText));
  else if (auto* g = qobject_cast<QGroupBox*>(Host()->Widget())) g->setTitle(ButtonText(FText));
  WidgetChanged();
}

void TButtonControl::CMDialogChar(TMessage& M) {
  if (IsAccel(Word(M.WParam), FText) && CanFocus()) {
    TDestroyWatch watch(this);  // OnEnter and OnExit may free the button
    SetFocus();
    if (watch.Gone()) {
      M.Result = 1;
      return;
    }
    WidgetClicked();
    M.Result = 1;
    return;
  }
  THostedControl::CMDialogChar(M);
}

void TButtonControl::WMKeyUp(TMessage& M) {
  TDestroyWatch watch(this);  // OnKeyUp may free the button
  THostedControl::WMKeyUp(M);
  // The space bar presses a focused button, as the system's buttons do.
  if (!watch.Gone() && M.WParam == VK_SPACE) WidgetClicked();
}

LRESULT TButtonControl::DialogCode() const { return DLGC_BUTTON; }

namespace {
template <class W>
W* MakeButton(THostedControl* self, const std::function<void()>& clicked) {
  auto* w = new W;
  // The control keeps the checked state itself.
  if constexpr (!std::is_same_v<W, QPushButton>) {
    w->setAutoExclusive(false);
    w->setCheckable(false);
  }
  // The widget still holds a press the control was hidden or disabled
  // under (the mouse stays captured): its release clicks nothing.
  QObject::connect(w, &QAbstractButton::clicked, [self, clicked] {
    if (self->Enabled() && self->IsVisible()) clicked();
  });
  return w;
}
}  // namespace

struct TButtonAccess {
  static void Clicked(TButtonControl* b) { b->WidgetClicked(); }
};

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  auto* w = MakeButton<QPushButton>(this, [this] { TButtonAccess::Clicked(this); });
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, w)));
}

TButton::~TButton() = default;

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (auto* b = qobject_cast<QPushButton*>(Host()->Widget())) b->setDefault(Value);
  WidgetChanged();
}

void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CMDialogKey(TMessage& M) {
  TWinControl* focused = nullptr;
  if (TCustomForm* form = GetParentForm(this)) focused = form->ActiveControl();
  // Enter presses the focused button, else the default one.
  const bool enter = M.WParam == VK_RETURN &&
                     (focused == this || (FDefault && dynamic_cast<TButton*>(focused) == nullptr));
  const bool escape = M.WParam == VK_ESCAPE && FCancel;
  if ((enter || escape) && KeyDataToShiftState(M.LParam).Empty() && IsVisible() && Enabled()) {
    Click();
    M.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(M);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
  auto* w = MakeButton<QCheckBox>(this, [this] { TButtonAccess::Clicked(this); });
  w->setCheckable(true);
  w->setTristate(true);
  // Qt would toggle on its own; the control decides and writes the state back.
  QObject::connect(w, &QCheckBox::stateChanged, [this, w](int) {
    const Qt::CheckState want = FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
    if (w->checkState() != want) w->setCheckState(want);
  });
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, w)));
}

TCustomCheckBox::~TCustomCheckBox() = default;

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (auto* w = qobject_cast<QCheckBox*>(Host()->Widget()))
    w->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  WidgetChanged();
  Click();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  auto* w = MakeButton<QRadioButton>(this, [this] { TButtonAccess::Clicked(this); });
  w->setCheckable(true);
  QObject::connect(w, &QRadioButton::toggled, [this, w](bool on) {
    if (on != FChecked) w->setChecked(FChecked);
  });
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, w)));
}

TRadioButton::~TRadioButton() = default;

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (auto* w = qobject_cast<QRadioButton*>(Host()->Widget())) w->setChecked(Value);
  WidgetChanged();
  if (!Value) return;
  if (FParent != nullptr)
    for (Integer i = 0; i < FParent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(FParent->Controls(i)); other != nullptr && other != this)
        other->SetChecked(false);
  Click();
}

// ---------------------------------------------------------------------------
// Owner drawing

namespace {

// Hands the painting and the size of a view's items to the control.
// Every item is as wide as the view's visible part (the view lays its items
// out again when it changes size).
class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit TOwnerDrawDelegate(QListView* View) : QStyledItemDelegate(View), FView(View) {
    View->setResizeMode(QListView::Adjust);
  }
  std::function<void(QPainter*, const QStyleOptionViewItem&, int Row)> PaintItem;
  std::function<int(int Row)> RowHeight;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    PaintItem(Painter, Option, Index.row());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    return QSize(std::max(FView->viewport()->width(), 1), RowHeight(Index.row()));
  }

 private:
  QListView* FView;
};

}  // namespace

// What the list and the combo box share: the control's canvas put on a
// picture of one item, the item drawn there in the control's coordinates,
// the picture put where the item shows.
struct TOwnerDrawAccess {
  // Target is where the item lands in Painter; Rect is the item in the
  // coordinates the control's handler works in.
  static void Paint(QPainter* Painter, QRect Target, TRect Rect, TWinControl* Control, TControlCanvas* Canvas,
                    TOwnerDrawState State, const std::function<void()>& Draw) {
    if (Target.isEmpty()) return;
    const bool selected = State.Contains(odSelected);
    const TColor back = selected ? clHighlight : Control->Color();
    QImage picture(Target.size(), QImage::Format_RGB32);
    picture.fill(gdi_internal::ToQColor(ColorToRGB(back)));
    HDC dc = gdi_internal::CreateDCOverImage(&picture, QPoint(-Rect.Left, -Rect.Top));
    // A window DC the canvas held is given back first; the item's DC is the
    // canvas's only while the item is drawn.
    Canvas->FreeHandle();
    Canvas->SetHandle(dc);
    Canvas->SetFont(Control->Font());
    Canvas->Brush()->SetColor(back);
    Canvas->Brush()->SetStyle(bsSolid);
    if (selected) Canvas->Font()->SetColor(clHighlightText);
    Draw();
    Canvas->SetHandle(nullptr);
    DeleteDC(dc);
    Painter->drawImage(Target.topLeft(), picture);
  }

  // The height an item asks for: a fixed one, or the handler's answer
  // measured on the canvas over a scratch picture.
  static int Measure(Integer Fixed, bool Variable, TWinControl* Control, TControlCanvas* Canvas,
                     const std::function<void(Integer&)>& Ask) {
    Integer h = Fixed;
    if (Variable) {
      QImage scratch(1, 1, QImage::Format_RGB32);
      HDC dc = gdi_internal::CreateDCOverImage(&scratch);
      Canvas->FreeHandle();
      Canvas->SetHandle(dc);
      Canvas->SetFont(Control->Font());
      Ask(h);
      Canvas->SetHandle(nullptr);
      DeleteDC(dc);
    }
    // An item stays within a sane height whatever the handler answers.
    return std::clamp<Integer>(h, 1, 32767);
  }

  static void DefaultDraw(TCanvas* Canvas, TStrings* Items, Integer Index, TRect Rect) {
    Canvas->FillRect(Rect);
    if (Index >= 0 && Index < Items->Count()) Canvas->TextOut(Rect.Left + 2, Rect.Top, Items->Strings(Index));
  }

  static TOwnerDrawDelegate* Delegate(QAbstractItemView* View) {
    return dynamic_cast<TOwnerDrawDelegate*>(View->itemDelegate());
  }

  static void ListDelegate(TCustomListBox* L) {
    auto* w = static_cast<QListWidget*>(L->Host()->Widget());
    if (L->FStyle == lbStandard) {
      if (Delegate(w) != nullptr) {
        QAbstractItemDelegate* old = w->itemDelegate();
        w->setItemDelegate(new QStyledItemDelegate(w));
        delete old;
      }
      w->setUniformItemSizes(false);
      return;
    }
    TOwnerDrawDelegate* d = Delegate(w);
    if (d == nullptr) {
      QAbstractItemDelegate* old = w->itemDelegate();
      d = new TOwnerDrawDelegate(w);
      w->setItemDelegate(d);
      delete old;
      d->PaintItem = [L, w](QPainter* P, const QStyleOptionViewItem& O, int Row) {
        TOwnerDrawState state;
        if (O.state & QStyle::State_Selected) state.Include(odSelected);
        if (w->currentRow() == Row && L->HandleAllocated() && L->Focused()) state.Include(odFocused);
        if (!L->Enabled()) state += TOwnerDrawState{odDisabled, odGrayed};
        const QPoint at = w->viewport()->mapTo(w, O.rect.topLeft());
        const TRect r{at.x(), at.y(), at.x() + O.rect.width(), at.y() + O.rect.height()};
        Paint(P, O.rect, r, L, L->FCanvas.get(), state, [&] { L->DrawItem(Row, r, state); });
      };
      d->RowHeight = [L](int Row) {
        return Measure(L->FItemHeight, L->FStyle == lbOwnerDrawVariable, L, L->FCanvas.get(),
                       [&](Integer& H) { L->MeasureItem(Row, H); });
      };
    }
    // Fixed items are all one height: the view need not ask each.
    w->setUniformItemSizes(L->FStyle == lbOwnerDrawFixed);
    w->doItemsLayout();
  }

  static void ComboDelegate(TCustomComboBox* C);
};

// ---------------------------------------------------------------------------
// List box and check list box

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListBox(AOwner, false) {}

TCustomListBox::TCustomListBox(TComponent* AOwner, bool Checkable)
    : THostedControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  FColor = clWindow;
  SetBounds(0, 0, 121, 97);
  auto* w = new QListWidget;
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, w)));
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  QObject::connect(w, &QListWidget::currentRowChanged, [this](int) {
    WidgetChanged();
    if (!FSyncing) Click();
  });
  QObject::connect(w, &QListWidget::itemSelectionChanged, [this] { WidgetChanged(); });
  // A double click on an entry, as the system's list reports it (the control
  // itself takes no click events).
  QObject::connect(w, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { DblClick(); });
  if (Checkable)
    QObject::connect(w, &QListWidget::itemChanged, [this](QListWidgetItem*) {
      WidgetChanged();
      if (!FSyncing) static_cast<TCheckListBox*>(this)->OnClickCheck ? static_cast<TCheckListBox*>(this)->OnClickCheck(this) : void();
    });
}

TCustomListBox::~TCustomListBox() { FItems->OnChange = nullptr; }

TCanvas* TCustomListBox::Canvas() const { return FCanvas.get(); }

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  TOwnerDrawAccess::ListDelegate(this);
  WidgetChanged();
}

void TCustomListBox::SetItemHeight(Integer Value) {
  Value = std::clamp<Integer>(Value, 1, 32767);
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  if (FStyle != lbStandard) TOwnerDrawAccess::ListDelegate(this);
  WidgetChanged();
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) OnDrawItem(this, Index, Rect, State);
  else TOwnerDrawAccess::DefaultDraw(FCanvas.get(), FItems.get(), Index, Rect);
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

TStrings* TCustomListBox::Items() const { return FItems.get(); }
void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }
Integer TCustomListBox::Count() const { return FItems->Count(); }

void TCustomListBox::ItemsChanged() {
  auto* w = static_cast<QListWidget*>(Host()->Widget());
  FSyncing = true;
  const int row = w->currentRow();
  // Check marks stay with their positions (the list is rebuilt from the texts).
  std::vector<bool> checks, enabled;
  for (int i = 0; i < w->count(); ++i) {
    checks.push_back(w->item(i)->checkState() == Qt::Checked);
    enabled.push_back((w->item(i)->flags() & Qt::ItemIsEnabled) != 0);
  }
  const bool checkable = dynamic_cast<TCheckListBox*>(this) != nullptr;
  w->clear();
  for (Integer i = 0; i < FItems->Count(); ++i) {
    auto* item = new QListWidgetItem(ToQString(FItems->Strings(i)), w);
    if (checkable) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(std::size_t(i) < checks.size() && checks[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
      if (std::size_t(i) < enabled.size() && !enabled[std::size_t(i)])
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    }
  }
  w->setCurrentRow(row < w->count() ? row : -1);
  FSyncing = false;
  WidgetChanged();
}

Integer TCustomListBox::ItemIndex() const { return static_cast<QListWidget*>(Host()->Widget())->currentRow(); }

void TCustomListBox::SetItemIndex(Integer Value) {
  auto* w = static_cast<QListWidget*>(Host()->Widget());
  FSyncing = true;
  if (Value < 0 || Value >= w->count()) {
    w->setCurrentRow(-1);
    w->clearSelection();
  } else {
    w->setCurrentRow(Value);
  }
  FSyncing = false;
  WidgetChanged();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  static_cast<QListWidget*>(Host()->Widget())
      ->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TCustomListBox::CheckIndex(Integer Index) const { CheckListIndex(Index, Count()); }

bool TCustomListBox::Selected(Integer Index) const {
  CheckIndex(Index);
  return static_cast<QListWidget*>(Host()->Widget())->item(Index)->isSelected();
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  CheckIndex(Index);
  auto* w = static_cast<QListWidget*>(Host()->Widget());
  FSyncing = true;
  if (!FMultiSelect && Value) w->setCurrentRow(Index);
  else w->item(Index)->setSelected(Value);
  FSyncing = false;
  WidgetChanged();
}

Integer TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;  // as the system's single-selection list answers
  return Integer(static_cast<QListWidget*>(Host()->Widget())->selectedItems().size());
}

void TCustomListBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

void TCustomListBox::Clear() { FItems->Clear(); }

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  auto* w = static_cast<QListWidget*>(Host()->Widget());
  Host()->Sync(const_cast<TCustomListBox*>(this));
  const QPoint vp = w->viewport()->mapFrom(w, QPoint(Pos.X, Pos.Y));
  const QModelIndex i = w->indexAt(vp);
  if (i.isValid()) return i.row();
  return Existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(Integer Index) const {
  auto* w = static_cast<QListWidget*>(Host()->Widget());
  if (Index < 0 || Index >= w->count()) return {};
  Host()->Sync(const_cast<TCustomListBox*>(this));
  QRect r = w->visualItemRect(w->item(Index));
  r.translate(w->viewport()->mapTo(w, QPoint(0, 0)));
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

LRESULT TCustomListBox::DialogCode() const { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner, true) {}

bool TCheckListBox::Checked(Integer Index) const {
  CheckIndex(Index);
  return static_cast<QListWidget*>(Host()->Widget())->item(Index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(Integer Index, bool Value) {
  CheckIndex(Index);
  FSyncing = true;
  static_cast<QListWidget*>(Host()->Widget())->item(Index)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
  FSyncing = false;
  WidgetChanged();
}

bool TCheckListBox::ItemEnabled(Integer Index) const {
  CheckIndex(Index);
  return (static_cast<QListWidget*>(Host()->Widget())->item(Index)->flags() & Qt::ItemIsEnabled) != 0;
}

void TCheckListBox::SetItemEnabled(Integer Index, bool Value) {
  CheckIndex(Index);
  QListWidgetItem* item = static_cast<QListWidget*>(Host()->Widget())->item(Index);
  const Qt::ItemFlags both = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
  FSyncing = true;
  item->setFlags(Value ? item->flags() | both : item->flags() & ~both);
  FSyncing = false;
  WidgetChanged();
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

// ---------------------------------------------------------------------------
// Combo box

namespace {
// Tells its control before the list opens, so the list can be refilled first.
class TStdCtrlsComboWidget : public QComboBox {
 public:
  std::function<void()> BeforePopup;
  // Set for an owner-drawn box: paints the chosen item into the text field.
  std::function<void(QPainter*, QRect Field)> PaintField;
  void showPopup() override {
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }

  // Makes the new box editable as setEditable(true) does, but without the
  // completer the toolkit gives a new edit line there: building it (its
  // model's many connections) is a large part of making the box, and it
  // only ever acts on keys. It is made as the toolkit would when the first
  // key comes. The list, made later, is made for an editable box (its
  // delegate and scroll bar as setEditable leaves them).
  void SetEditableCompleterLater() {
    // The toolkit adds its completer only to an edit line that has none: the
    // line is handed over with a stand-in (one for every box), taken off after.
    auto* line = new QLineEdit(this);
    line->setPalette(palette());
    line->setCompleter(StandInCompleter());
    setLineEdit(line);
    line->setCompleter(nullptr);
    FCompleterDue = true;
  }

 protected:
  bool event(QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
      case QEvent::InputMethod:
        MakeCompleter();
        break;
      default:
        break;
    }
    return QComboBox::event(Event);
  }

  void paintEvent(QPaintEvent* Event) override {
    if (!PaintField) {
      QComboBox::paintEvent(Event);
      return;
    }
    // The frame and the arrow as the style draws them, the field left to the control.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    PaintField(&painter, style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
  }

 private:
  static QCompleter* StandInCompleter() {
    static QPointer<QCompleter> standIn;
    if (standIn.isNull()) {
      standIn = new QCompleter(qApp);
      // Inline: a completer asked for its list while taken off makes none.
      standIn->setCompletionMode(QCompleter::InlineCompletion);
    }
    return standIn;
  }

  // The completer setEditable(true) makes, with the same settings.
  void MakeCompleter() {
    if (!FCompleterDue) return;
    FCompleterDue = false;
    QLineEdit* line = lineEdit();
    if (line == nullptr || line->completer() != nullptr) return;
    auto* completer = new QCompleter(model(), line);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(modelColumn());
    setCompleter(completer);
  }

  bool FCompleterDue = false;
};
}  // namespace

void TCustomComboBox::SetItemHeight(Integer Value) {
  Value = std::clamp<Integer>(Value, 1, 32767);
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  if (OwnerDrawn()) {
    SetHeight(FItemHeight + 6);
    static_cast<QComboBox*>(Host()->Widget())->view()->doItemsLayout();
  }
  WidgetChanged();
}

TCanvas* TCustomComboBox::Canvas() const { return FCanvas.get(); }

void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) OnDrawItem(this, Index, Rect, State);
  else TOwnerDrawAccess::DefaultDraw(FCanvas.get(), FItems.get(), Index, Rect);
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : THostedControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  FColor = clWindow;
  SetBounds(0, 0, 145, 21);
  auto* w = InControlFont(this, new TStdCtrlsComboWidget);
  w->BeforePopup = [this] { DropDown(); };
  w->SetEditableCompleterLater();
  w->setInsertPolicy(QComboBox::NoInsert);
  SetHost(std::make_unique<THostedWidget>(w));
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
  QObject::connect(w, &QComboBox::activated, [this](int) { WidgetIndexChanged(true); });
  QObject::connect(w, &QComboBox::currentIndexChanged, [this](int) { WidgetIndexChanged(false); });
  QObject::connect(w, &QComboBox::editTextChanged, [this](const QString& t) {
    if (FSyncing) return;
    FSyncing = true;
    SetText(FromQString(t));
    FSyncing = false;
    WidgetChanged();
    Change();
  });
}

TCustomComboBox::~TCustomComboBox() { FItems->OnChange = nullptr; }

void TOwnerDrawAccess::ComboDelegate(TCustomComboBox* C) {
  auto* w = static_cast<TStdCtrlsComboWidget*>(C->Host()->Widget());
  QAbstractItemView* view = w->view();
  if (!C->OwnerDrawn()) {
    w->PaintField = nullptr;
    if (Delegate(view) != nullptr) w->setItemDelegate(new QStyledItemDelegate(w));
    return;
  }
  if (Delegate(view) != nullptr) {
    if (auto* list = qobject_cast<QListView*>(view)) list->setUniformItemSizes(C->FStyle == csOwnerDrawFixed);
    view->doItemsLayout();
    return;
  }
  auto* list = qobject_cast<QListView*>(view);
  if (list == nullptr) return;
  auto* d = new TOwnerDrawDelegate(list);
  w->setItemDelegate(d);
  list->setUniformItemSizes(C->FStyle == csOwnerDrawFixed);
  d->PaintItem = [C](QPainter* P, const QStyleOptionViewItem& O, int Row) {
    // The item under the pointer in the open list is the selected one.
    TOwnerDrawState state;
    if (O.state & QStyle::State_Selected) state += TOwnerDrawState{odSelected, odFocused};
    const TRect r{O.rect.left(), O.rect.top(), O.rect.left() + O.rect.width(), O.rect.top() + O.rect.height()};
    Paint(P, O.rect, r, C, C->FCanvas.get(), state, [&] { C->DrawItem(Row, r, state); });
  };
  d->RowHeight = [C](int Row) {
    return Measure(C->FItemHeight, C->FStyle == csOwnerDrawVariable, C, C->FCanvas.get(),
                   [&](Integer& H) { C->MeasureItem(Row, H); });
  };
  w->PaintField = [C, w](QPainter* P, QRect Field) {
    TOwnerDrawState state{odComboBoxEdit};
    if (C->HandleAllocated() && C->Focused()) state += TOwnerDrawState{odSelected, odFocused};
    if (!C->Enabled()) state += TOwnerDrawState{odDisabled, odGrayed};
    const TRect r{Field.left(), Field.top(), Field.left() + Field.width(), Field.top() + Field.height()};
    const int index = w->currentIndex();
    Paint(P, Field, r, C, C->FCanvas.get(), state, [&] {
      // Nothing chosen: the field is only filled.
      if (index >= 0) C->DrawItem(index, r, state);
      else C->FCanvas->FillRect(r);
    });
  };
}

TStrings* TCustomComboBox::Items() const { return FItems.get(); }

String TCustomComboBox::ShownText() const {
  if (Focused()) return Text();
  // Measured as the box is drawn: its size and font first.
  Host()->Sync(const_cast<TCustomComboBox*>(this));
  QString shown;
  QRect field;
  return Host()->ShortenedText(shown, field) ? FromQString(shown) : Text();
}

void TCustomComboBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  auto* w = static_cast<QComboBox*>(Host()->Widget());
  FSyncing = true;
  w->setEditable(Value == csDropDown || Value == csSimple);
  if (w->isEditable()) w->setInsertPolicy(QComboBox::NoInsert);
  FSyncing = false;
  TOwnerDrawAccess::ComboDelegate(this);
  if (OwnerDrawn()) SetHeight(FItemHeight + 6);
  WidgetChanged();
}

void TCustomComboBox::ItemsChanged() {
  auto* w = static_cast<QComboBox*>(Host()->Widget());
  FSyncing = true;
  const int index = w->currentIndex();
  w->clear();
  for (Integer i = 0; i < FItems->Count(); ++i) w->addItem(ToQString(FItems->Strings(i)));
  w->setCurrentIndex(index < w->count() ? index : -1);
  // An edit line keeps its text when the list changes.
  if (w->isEditable()) w->setEditText(ToQString(FText));
  else FText = w->currentIndex() >= 0 ? FromQString(w->currentText()) : String();
  FSyncing = false;
  WidgetChanged();
}

Integer TCustomComboBox::ItemIndex() const { return static_cast<QComboBox*>(Host()->Widget())->currentIndex(); }

void TCustomComboBox::SetItemIndex(Integer Value) {
  auto* w = static_cast<QComboBox*>(Host()->Widget());
  FSyncing = true;
  w->setCurrentIndex(Value >= 0 && Value < w->count() ? Value : -1);
  if (w->currentIndex() < 0 && w->isEditable()) w->setEditText(QString());
  FText = w->currentIndex() >= 0 ? FromQString(w->currentText()) : (w->isEditable() ? FText : String());
  if (w->currentIndex() < 0) FText.clear();
  FSyncing = false;
  WidgetChanged();
}

void TCustomComboBox::WidgetIndexChanged(bool ByUser) {
  if (FSyncing) return;
  auto* w = static_cast<QComboBox*>(Host()->Widget());
  if (!ByUser) {
    // Keys move the choice without "activated"; both count as the user's choice.
    FSyncing = true;
    FText = w->currentIndex() >= 0 ? FromQString(w->currentText()) : String();
    FSyncing = false;
    WidgetChanged();
    Change();
    Select();
    return;
  }
  WidgetChanged();
}

void TCustomComboBox::CMTextChanged(TMessage& M) {
  THostedControl::CMTextChanged(M);
  if (FSyncing) return;
  auto* w = static_cast<QComboBox*>(Host()->Widget());
  FSyncing = true;
  if (w->isEditable()) {
    w->setEditText(ToQString(FText));
  } else {
    const int i = w->findText(ToQString(FText), Qt::MatchFixedString);
    w->setCurrentIndex(i);
  }
  FSyncing = false;
  WidgetChanged();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}
void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
}
void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  FDropDownCount = std::max(Value, 1);
  static_cast<QComboBox*>(Host()->Widget())->setMaxVisibleItems(FDropDownCount);
}

void TCustomComboBox::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
}

bool TCustomComboBox::DroppedDown() const { return static_cast<QComboBox*>(Host()->Widget())->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool Value) {
  auto* w = static_cast<QComboBox*>(Host()->Widget());
  Host()->Sync(this);
  if (Value) w->showPopup();
  else w->hidePopup();
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  SetText(String());
}

LRESULT TCustomComboBox::DialogCode() const { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// ---------------------------------------------------------------------------
// Group box

namespace {

// The toolkit's style draws a group box's frame from a picture it opens by
// file name, and a picture opened by name first asks every image plugin of
// the toolkit (loading them and the libraries behind them: time and memory
// at start). The picture is read once here by its own decoder and put where
// the style looks first, the pixmap cache, under the key the toolkit gives a
// file: its path, then the hexadecimal bytes (low digit first) of its time,
// its size and the pixmap type. Were the key another in some toolkit version,
// the style would read the file itself, as it did.
QString FileHex(const void* Data, int Size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  QString s;
  const auto* p = static_cast<const unsigned char*>(Data);
  for (int i = 0; i < Size; ++i) {
    s += QLatin1Char(kDigits[p[i] & 0xF]);
    s += QLatin1Char(kDigits[p[i] >> 4]);
  }
  return s;
}

void PreloadGroupBoxFrame() {
  static bool tried = false;
  if (tried || QApplication::instance() == nullptr) return;
  tried = true;
  const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
  const QFileInfo info(path);
  if (!info.exists()) return;
  const uint time = uint(info.lastModified().toSecsSinceEpoch());
  const quint64 size = quint64(info.size());
  const uint pixmapType = 0;
  const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath() + FileHex(&time, sizeof time) +
                      FileHex(&size, sizeof size) + FileHex(&pixmapType, sizeof pixmapType);
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  QImage image = image_codec::Decode(TBytes(bytes.begin(), bytes.end()), "png");
  if (!image.isNull()) QPixmapCache::insert(key, QPixmap::fromImage(std::move(image)));
}

}  // namespace

TGroupBox::TGroupBox(TComponent* AOwner) : THostedControl(AOwner) {
  PreloadGroupBoxFrame();
  FControlStyle.Include(csAcceptsControls);
  FColor = clBtnFace;
  FParentColor = true;
  FTabStop = false;
  SetBounds(0, 0, 185, 105);
  SetHost(std::make_unique<THostedWidget>(InControlFont(this, new QGroupBox)));
}

void TGroupBox::AdjustClientRect(TRect& R) {
  THostedControl::AdjustClientRect(R);
  const Integer h = std::max(Font()->Height() < 0 ? -Font()->Height() : Font()->Height(), 8) + 4;
  R.Left += 2;
  R.Top += h;
  R.Right -= 2;
  R.Bottom -= 2;
}

void TGroupBox::CMTextChanged(TMessage& M) {
  THostedControl::CMTextChanged(M);
  static_cast<QGroupBox*>(Host()->Widget())->setTitle(ButtonText(FText));
  Realign();
  WidgetChanged();
}

void TGroupBox::CMDialogChar(TMessage& M) {
  if (IsAccel(Word(M.WParam), FText) && CanFocus()) {
    SelectNext(nullptr, true, true);
    M.Result = 1;
    return;
  }
  THostedControl::CMDialogChar(M);
}

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Transparent unless asked otherwise: a label shows the panel, group box
  // or page it lies on, whatever that draws behind it.
  FControlStyle.Include(csReplicatable);
  FColor = clBtnFace;
  FAutoSize = true;
  SetBounds(0, 0, 65, 17);
}

String TCustomLabel::LabelText() const { return FText; }

void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  String text = LabelText();
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == u"&"))) text += u" ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  if (!Enabled()) {
    OffsetRect(&Rect, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawTextW(c->Handle(), text.data(), Integer(text.size()), &Rect, Flags);
    OffsetRect(&Rect, -1, -1);
    c->Font()->SetColor(clBtnShadow);
  }
  DrawTextW(c->Handle(), text.data(), Integer(text.size()), &Rect, Flags);
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(FColor);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  UINT flags = DT_EXPANDTABS | (FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT);
  if (FWordWrap) flags |= DT_WORDBREAK;
  static constexpr UINT ellipsisFlags[] = {0, DT_PATH_ELLIPSIS, DT_END_ELLIPSIS, DT_WORD_ELLIPSIS};
  flags |= ellipsisFlags[FEllipsisPosition];
  if (FLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    const Integer h = calc.Height();
    r.Top = FLayout == tlBottom ? r.Bottom - h : r.Top + (r.Height() - h) / 2;
  }
  DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  TRect r = ClientRect();
  HDC dc = GetDC(nullptr);
  Canvas()->SetHandle(dc);
  UINT flags = DT_EXPANDTABS | DT_CALCRECT;
  if (FWordWrap) flags |= DT_WORDBREAK;
  DoDrawText(r, flags);
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  Integer x = FLeft;
  // A right-aligned label keeps its right edge, a centred one its middle.
  if (FAlignment == taRightJustify) x += FWidth - r.Right;
  else if (FAlignment == taCenter) x += (FWidth - r.Right) / 2;
  SetBounds(x, FTop, r.Right, r.Bottom);
}

void TCustomLabel::AdjustSize() { AdjustBounds(); }

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it takes its parent's font may free it
  TGraphicControl::Loaded();
  if (watch.Gone()) return;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  if (FEllipsisPosition == Value) return;
  FEllipsisPosition = Value;
  Invalidate();
}
void TCustomLabel::SetTransparent(bool Value) {
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED: {
      Invalidate();
      // A new size runs OnResize, which may free the label.
      const TDestroyWatch watch(this);
      AdjustBounds();
      if (watch.Gone()) return;
      break;
    }
    case CM_DIALOGCHAR:
      if (FFocusControl != nullptr && Enabled() && FShowAccelChar && IsAccel(Word(M.WParam), FText) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        M.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::Dispatch(M);
}

// ---------------------------------------------------------------------------

void RegisterStdCtrlsClasses() {
  RegisterEnum<TAlignment>(u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"});
  RegisterEnum<TTextLayout>(u"TTextLayout", {u"tlTop", u"tlCenter", u"tlBottom"});
  RegisterEnum<TEllipsisPosition>(u"TEllipsisPosition",
                                  {u"epNone", u"epPathEllipsis", u"epEndEllipsis", u"epWordEllipsis"});
  RegisterEnum<TScrollStyle>(u"TScrollStyle", {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"});
  RegisterEnum<TCheckBoxState>(u"TCheckBoxState", {u"cbUnchecked", u"cbChecked", u"cbGrayed"});
  RegisterEnum<TComboBoxStyle>(u"TComboBoxStyle", {u"csDropDown", u"csSimple", u"csDropDownList", u"csOwnerDrawFixed",
                                                   u"csOwnerDrawVariable"});
  TClassInfo::Of<THostedControl, TWinControl>(u"THostedControl");
  TClassInfo::Of<TCustomEdit, THostedControl>(u"TCustomEdit");
  TClassInfo::Of<TEdit, TCustomEdit>(u"TEdit")
      .Property(u"MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0)
      .Property(u"PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(Char(0))
      .Property(u"ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false)
      .Property(u"Text", &TEdit::Text, &TEdit::SetText).TypeName(u"TCaption")
      .Event(u"OnChange", &TEdit::OnChange);
  TClassInfo::Of<TCustomMemo, TCustomEdit>(u"TCustomMemo");
  TClassInfo::Of<TMemo, TCustomMemo>(u"TMemo")
      .Property(u"Lines", &TMemo::Lines, &TMemo::SetLines)
      .Property(u"ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false)
      .Property(u"ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone)
      .Property(u"WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true)
      .Property(u"WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false)
      .Property(u"WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true)
      .Event(u"OnChange", &TMemo::OnChange);
  TClassInfo::Of<TButtonControl, THostedControl>(u"TButtonControl");
  TClassInfo::Of<TButton, TButtonControl>(u"TButton")
      .Property(u"Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false)
      .Property(u"Default", &TButton::Default, &TButton::SetDefault).Default(false)
      .Property(u"ModalResult", &TButton::ModalResult, &TButton::SetModalResult).TypeName(u"TModalResult").Default(0);
  TClassInfo::Of<TCustomCheckBox, TButtonControl>(u"TCustomCheckBox");
  TClassInfo::Of<TCheckBox, TCustomCheckBox>(u"TCheckBox")
      .Property(u"AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false)
      .Property(u"Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false)
      .Property(u"State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  TClassInfo::Of<TRadioButton, TButtonControl>(u"TRadioButton")
      .Property(u"Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  TClassInfo::Of<TCustomListBox, THostedControl>(u"TCustomListBox");
  TClassInfo::Of<TListBox, TCustomListBox>(u"TListBox")
      .Property(u"Items", &TListBox::Items, &TListBox::SetItems)
      .Property(u"ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex)
      .Property(u"MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false)
      .Property(u"Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  TClassInfo::Of<TCheckListBox, TCustomListBox>(u"TCheckListBox")
      .Property(u"Items", &TCheckListBox::Items, &TCheckListBox::SetItems)
      .Event(u"OnClickCheck", &TCheckListBox::OnClickCheck);
  TClassInfo::Of<TCustomComboBox, THostedControl>(u"TCustomComboBox");
  TClassInfo::Of<TComboBox, TCustomComboBox>(u"TComboBox")
      .Property(u"DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8)
      .Property(u"ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex)
      .Property(u"Items", &TComboBox::Items, &TComboBox::SetItems)
      .Property(u"Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false)
      .Property(u"Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown)
      .Property(u"Text", &TComboBox::Text, &TComboBox::SetText).TypeName(u"TCaption")
      .Event(u"OnChange", &TComboBox::OnChange)
      .Event(u"OnSelect", &TComboBox::OnSelect)
      .Event(u"OnDropDown", &TComboBox::OnDropDown);
  TClassInfo::Of<TGroupBox, THostedControl>(u"TGroupBox");
  TClassInfo::Of<TCustomLabel, TGraphicControl>(u"TCustomLabel");
  TClassInfo::Of<TLabel, TCustomLabel>(u"TLabel")
      .Property(u"Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify)
      .Property(u"AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true)
      .Property(u"EllipsisPosition", &TLabel::EllipsisPosition, &TLabel::SetEllipsisPosition).Default(epNone)
      .Property(u"FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl)
      .Property(u"Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop)
      .Property(u"ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true)
      .Property(u"Transparent", &TLabel::Transparent, &TLabel::SetTransparent)
      .Property(u"WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
  for (const TClassInfo* c : {ClassInfoOf<TEdit>(), ClassInfoOf<TMemo>(), ClassInfoOf<TButton>(), ClassInfoOf<TCheckBox>(),
                              ClassInfoOf<TRadioButton>(), ClassInfoOf<TListBox>(), ClassInfoOf<TCheckListBox>(),
                              ClassInfoOf<TComboBox>(), ClassInfoOf<TGroupBox>(), ClassInfoOf<TLabel>()})
    RegisterClass(c);
}
