// Standard controls' Qt widgets: kept off the screen, painted into the
// control's window image, fed the control's input as Qt events.
#include "platform/vcl/HostedWidget.h"

#include <algorithm>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextEdit>

#include "platform/gdi/GdiInternal.h"
#include "platform/vcl/Color.h"
#include "platform/win/Keyboard.h"

namespace {

int QtKeyOf(Word vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_RETURN: return Qt::Key_Return;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_SPACE: return Qt::Key_Space;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_F4: return Qt::Key_F4;
    default: return 0;
  }
}

Qt::KeyboardModifiers QtModifiers(TShiftState s) {
  Qt::KeyboardModifiers m;
  if (s.Contains(ssShift)) m |= Qt::ShiftModifier;
  if (s.Contains(ssCtrl)) m |= Qt::ControlModifier;
  if (s.Contains(ssAlt)) m |= Qt::AltModifier;
  return m;
}

// The hosted widgets an event is being delivered to, innermost last.
thread_local std::vector<QWidget*> gDelivering;

// A hosted widget is a shown window that is never mapped: the toolkit would
// paint it, at each change, into a backing store of its own that nobody
// sees, besides Render painting it for its control. Its update requests go
// unanswered instead (the first one costs the store and a whole paint on
// the way to the window's first frame).
class TNoOwnPaint final : public QObject {
 public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::UpdateRequest || !Watched->isWidgetType()) return false;
    const auto* w = static_cast<QWidget*>(Watched);
    return w->isWindow() && w->testAttribute(Qt::WA_DontShowOnScreen);
  }
};

QObject* NoOwnPaint() {
  static auto* filter = new TNoOwnPaint;  // never destroyed: widgets may outlive static teardown
  return filter;
}

}  // namespace

void THostedWidget::Deliver(QWidget* Target, QEvent* Event) {
  gDelivering.push_back(FWidget.get());
  struct TPop {
    ~TPop() { gDelivering.pop_back(); }
  } pop;
  QApplication::sendEvent(Target, Event);
}

THostedWidget::THostedWidget(QWidget* Widget) : FWidget(Widget) {
  // Laid out and able to take events, but never mapped on the screen.
  FWidget->setAttribute(Qt::WA_DontShowOnScreen);
  FWidget->installEventFilter(NoOwnPaint());
  FWidget->setFocusPolicy(Qt::NoFocus);
  // A text box would draw a cursor of its own once typed into; the control
  // draws the one caret, blinking with the focus.
  if (auto* plain = qobject_cast<QPlainTextEdit*>(FWidget.get())) plain->setCursorWidth(0);
  if (auto* rich = qobject_cast<QTextEdit*>(FWidget.get())) rich->setCursorWidth(0);
  FWidget->show();
}

THostedWidget::~THostedWidget() {
  // Freed from inside an event the widget is handling (a typed letter that
  // changed the text, a click): the widget's own code is still running, so
  // it goes once the event has returned, telling nobody anything meanwhile.
  if (std::find(gDelivering.begin(), gDelivering.end(), FWidget.get()) != gDelivering.end()) {
    QWidget* widget = FWidget.release();
    QObject::disconnect(widget, nullptr, nullptr, nullptr);
    widget->deleteLater();
  }
}

void THostedWidget::Sync(TControl* Control) {
  const QSize size(std::max(Control->Width(), 1), std::max(Control->Height(), 1));
  if (FWidget->size() != size) FWidget->resize(size);
  FWidget->setEnabled(Control->Enabled());
  // A widget that shows its own background shows the control's colour (a
  // group box takes its parent's), so what the control erases and what the
  // widget draws, and a label lying on it, are one colour.
  if (qobject_cast<QGroupBox*>(FWidget.get()) != nullptr || qobject_cast<QCheckBox*>(FWidget.get()) != nullptr ||
      qobject_cast<QRadioButton*>(FWidget.get()) != nullptr) {
    const QColor color = gdi_internal::ToQColor(ColorToRGB(Control->Color()));
    if (FWidget->palette().color(QPalette::Window) != color) {
      QPalette palette = FWidget->palette();
      palette.setColor(QPalette::Window, color);
      FWidget->setPalette(palette);
    }
  }
  if (auto f = gdi_internal::Lookup<gdi_internal::TGdiFont>(Control->Font()->Handle()); f && f->Prepare())
    if (FWidget->font() != f->Font) FWidget->setFont(f->Font);
  // A drop-down the widget opens lands under the control.
  const TPoint o = Control->ClientToScreen({0, 0});
  if (FWidget->pos() != QPoint(o.X, o.Y)) FWidget->move(o.X, o.Y);
}

void THostedWidget::Render(HDC DC, TControl* Control, TFocusCue Cue, bool FocusRectangle) {
  Sync(Control);
  QPainter* p = gdi_internal::DCPainter(DC);
  if (p == nullptr) return;
  // The widget is rendered whole into a picture of its own first: rendered
  // straight into the window's painter, a widget with child widgets (a text
  // box's viewport) lands there only later, over what is drawn next.
  QImage picture(FWidget->size(), QImage::Format_RGB32);
  FWidget->render(&picture, QPoint(0, 0), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
  // Without the focus a combo box's edit line shows a text too long for it
  // shortened in its middle: scrolled to its end, as the line leaves it, a path
  // would show without its start ("dev/pts/0").
  QString shown;
  QRect field;
  if (Cue == TFocusCue::None && ShortenedText(shown, field)) {
    const QLineEdit* line = static_cast<QComboBox*>(FWidget.get())->lineEdit();
    QPainter over(&picture);
    const QPalette::ColorGroup group = line->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QRect whole(line->mapTo(FWidget.get(), QPoint(0, 0)), line->size());
    over.fillRect(whole, line->palette().color(group, QPalette::Base));
    over.setFont(line->font());
    over.setPen(line->palette().color(group, QPalette::Text));
    const QFontMetrics metrics(line->font());
    const int baseline = field.top() + (field.height() - metrics.height()) / 2 + metrics.ascent();
    over.drawText(QPoint(field.left(), baseline), shown);
  }
  p->drawImage(0, 0, picture);
  if (Cue == TFocusCue::None) return;
  p->save();
  QRect r;
  if (TextCaretRect(r)) {
    if (Cue == TFocusCue::CaretShown) {
      // Inverted, as the system draws its caret: black on a white field.
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p->fillRect(r, Qt::white);
    }
  } else if (FocusRectangle && FocusCueRect(r)) {
    QPen dots(Qt::black, 0, Qt::DotLine);
    p->setPen(dots);
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(0, 0, -1, -1));
  }
  p->restore();
}

bool THostedWidget::ShortenedText(QString& Shown, QRect& Field) const {
  auto* combo = qobject_cast<QComboBox*>(FWidget.get());
  const QLineEdit* line = combo != nullptr ? combo->lineEdit() : nullptr;
  if (line == nullptr) return false;
  Shown = line->text();
  if (line->echoMode() != QLineEdit::Normal) return false;
  // The line's own text area: its frame, its text margins and the two
  // pixels it keeps on either side.
  QStyleOptionFrame option;
  option.initFrom(line);
  option.rect = line->rect();
  QStyle* style = line->style();
  option.lineWidth = line->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  QRect area = style->subElementRect(QStyle::SE_LineEditContents, &option, line);
  area = area.marginsRemoved(line->textMargins()).adjusted(2, 0, -2, 0);
  if (area.width() <= 0) return false;
  const QFontMetrics metrics(line->font());
  if (metrics.horizontalAdvance(Shown) <= area.width()) return false;
  Shown = metrics.elidedText(Shown, Qt::ElideMiddle, area.width());
  Field = QRect(line->mapTo(FWidget.get(), area.topLeft()), area.size());
  return true;
}

bool THostedWidget::TextCaretRect(QRect& Caret) const {
  QLineEdit* line = qobject_cast<QLineEdit*>(FWidget.get());
  if (auto* combo = qobject_cast<QComboBox*>(FWidget.get())) line = combo->lineEdit();
  QRect r;
  if (line != nullptr) {
    // The line's cursor area is a few pixels wide round the insertion point.
    const QRect area = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    r = QRect(line->mapTo(FWidget.get(), QPoint(area.center().x(), area.top())), QSize(1, area.height()));
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(FWidget.get())) {
    // Lays the cursor's line out first: a text box lays out lazily, and an
    // unlaid line has no place for the caret yet.
    plain->document()->documentLayout()->blockBoundingRect(plain->textCursor().block());
    const QRect at = plain->cursorRect();
    r = QRect(plain->viewport()->mapTo(FWidget.get(), at.topLeft()), QSize(1, at.height()));
  } else if (auto* rich = qobject_cast<QTextEdit*>(FWidget.get())) {
    const QRect at = rich->cursorRect();
    r = QRect(rich->viewport()->mapTo(FWidget.get(), at.topLeft()), QSize(1, at.height()));
  } else {
    return false;
  }
  Caret = r.intersected(FWidget->rect());
  return !Caret.isEmpty();
}

bool THostedWidget::FocusCueRect(QRect& Cue) const {
  QWidget* w = FWidget.get();
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    const QRect item = list->currentItem() != nullptr ? list->visualItemRect(list->currentItem()) : QRect();
    Cue = item.isEmpty() ? w->rect().adjusted(2, 2, -2, -2)
                         : QRect(list->viewport()->mapTo(w, item.topLeft()), item.size());
    Cue = Cue.intersected(w->rect());
    return !Cue.isEmpty();
  }
  if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && !combo->isEditable()) {
    // A list-only combo box: round the chosen text.
    QStyleOptionComboBox option;
    option.initFrom(w);
    option.editable = false;
    option.frame = combo->hasFrame();
    Cue = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w).adjusted(1, 1, -1, -1);
    Cue = Cue.intersected(w->rect());
    return !Cue.isEmpty();
  }
  QStyle::SubElement element;
  if (qobject_cast<QPushButton*>(w) != nullptr) element = QStyle::SE_PushButtonFocusRect;
  else if (qobject_cast<QCheckBox*>(w) != nullptr) element = QStyle::SE_CheckBoxFocusRect;
  else if (qobject_cast<QRadioButton*>(w) != nullptr) element = QStyle::SE_RadioButtonFocusRect;
  else return false;
  auto* button = static_cast<QAbstractButton*>(w);
  QStyleOptionButton option;
  option.initFrom(w);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  Cue = w->style()->subElementRect(element, &option, w).intersected(w->rect());
  return !Cue.isEmpty();
}

bool THostedWidget::ForwardMouse(const TMessage& M) {
  QEvent::Type type;
  Qt::MouseButton button = Qt::NoButton;
  switch (M.Msg) {
    case WM_MOUSEMOVE: type = QEvent::MouseMove; break;
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    default: return false;
  }
  const QPoint pt(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
  Qt::MouseButtons held;
  if (M.WParam & MK_LBUTTON) held |= Qt::LeftButton;
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || FMouseTarget == nullptr) {
    QWidget* child = FWidget->childAt(pt);
    FMouseTarget = child != nullptr ? child : FWidget.get();
  }
  QWidget* target = FMouseTarget;
  const QPointF local = target->mapFrom(FWidget.get(), pt);
  QMouseEvent e(type, local, target->mapToGlobal(local), button, held, QtModifiers(KeysToShiftState(M.WParam)));
  // The last thing done: the event may click the widget, and the click may
  // free the control and this host with it.
  if (type == QEvent::MouseButtonRelease) FMouseTarget = nullptr;
  Deliver(target, &e);
  return true;
}

void THostedWidget::ForwardKeyDown(Word VirtKey, TShiftState Shift) {
  const int key = QtKeyOf(VirtKey);
  if (key == 0) return;
  QKeyEvent e(QEvent::KeyPress, key, QtModifiers(Shift));
  Deliver(FWidget.get(), &e);
}

void THostedWidget::ForwardChar(Char Ch) {
  if (Ch < 32 || Ch == 127) return;  // control characters come as keys
  // A character beyond the first plane comes as two messages: the widget gets it whole.
  if (QChar::isHighSurrogate(Ch)) {
    FPendingHigh = Ch;
    return;
  }
  QString text;
  if (QChar::isLowSurrogate(Ch)) {
    if (FPendingHigh == 0) return;
    text = QString(QChar(FPendingHigh)) + QChar(Ch);
  } else {
    text = QString(QChar(Ch));
  }
  FPendingHigh = 0;
  QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  Deliver(FWidget.get(), &e);
}
