/*
 * Simulated input for tests, in two layers. The plain functions (MouseMove, KeyDown, Click,
 * TypeText and the rest) hand mouse and key actions to the framework's own routing. The exception
 * is an open toolkit pop-up, which takes mouse events first, as a grabbing pop-up does. The System
 * functions instead build toolkit events and send them to the control's top-level widget, as if
 * the window system had delivered them. Further helpers locate and picture pop-up list rows,
 * capture controls and the drag overlay, and queue calls onto the loop.
 */
#include "platform/testing/Input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/DragOverlay.h"
#include "platform/vcl/ImageCodec.h"
#include "platform/win/Keyboard.h"
#include "platform/win/LoopInternal.h"

using namespace controls_internal;

namespace testinput {

namespace {
// Reads the live state of the mouse buttons, where a negative key state means held. A move made
// during a drag then reports the buttons still down, even when the caller passes none.
TShiftState WithHeldButtons(TShiftState Shift) {
  if (GetKeyState(VK_LBUTTON) < 0) Shift.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) Shift.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) Shift.Include(ssMiddle);
  return Shift;
}

// Works out the text a key press carries. Letters are lower case unless Shift is held, and Ctrl
// plus a letter gives its control code (Ctrl+C gives 3). Ctrl with any other key gives nothing. Of
// the remaining keys, only digits, space, tab, return, escape and backspace give text.
String TextOf(Word vk, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return String(1, Char(vk - 'A' + 1));
    return String(1, Char(shift.Contains(ssShift) ? vk : vk - 'A' + 'a'));
  }
  if (ctrl) return {};
  if (vk >= '0' && vk <= '9') return String(1, Char(vk));
  switch (vk) {
    case VK_SPACE: return u" ";
    case VK_TAB: return u"\t";
    case VK_RETURN: return u"\r";
    case VK_ESCAPE: return u"\x1b";
    case VK_BACK: return u"\b";
    default: return {};
  }
}
}  // namespace

namespace {
// While a pop-up of the window system is open (a combo box's list) it has
// the pointer, as under the window system: presses and releases go to it,
// and a press outside it closes it without reaching any window.
bool ToPopup(QEvent::Type Type, TPoint Screen, TMouseButton Button) {
  QWidget* popup = QApplication::activePopupWidget();
  if (popup == nullptr) return false;
  const QPoint global(Screen.X, Screen.Y);
  const QPoint local = popup->mapFromGlobal(global);
  // Outside the pop-up, a press closes it and is swallowed. Moves and releases are swallowed too,
  // so none of them reaches a window beneath.
  if (!popup->rect().contains(local)) {
    if (Type == QEvent::MouseButtonPress) popup->close();
    return true;
  }
  // The event goes to the deepest child under the point, or to the pop-up itself, in that widget's
  // own coordinates.
  QWidget* target = popup->childAt(local);
  if (target == nullptr) target = popup;
  const Qt::MouseButton b = Button == mbRight ? Qt::RightButton : Button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
  // Only a press reports its button as held; a release reports no buttons held, and a move names
  // no button.
  const Qt::MouseButtons held = Type == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons();
  QMouseEvent e(Type, QPointF(target->mapFromGlobal(global)), QPointF(global), Type == QEvent::MouseMove ? Qt::NoButton : b,
                held, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
  return true;
}
}  // namespace

void MouseMove(TPoint Screen, TShiftState Shift) {
  // A move that the pop-up took is not routed; the point is only stored through SetCursorPosOnly,
  // and MouseDown and MouseUp take their point from CursorPos.
  if (ToPopup(QEvent::MouseMove, Screen, mbLeft)) {
    SetCursorPosOnly(Screen);
    return;
  }
  RouteMouse(TMouseAction::Move, Screen, mbLeft, WithHeldButtons(Shift));
}

void MouseMove(TControl* Control, TPoint Client, TShiftState Shift) { MouseMove(Control->ClientToScreen(Client), Shift); }

void MouseDown(TMouseButton Button, TShiftState Shift) {
  if (ToPopup(QEvent::MouseButtonPress, CursorPos(), Button)) return;
  RouteMouse(TMouseAction::Down, CursorPos(), Button, Shift);
}

void MouseUp(TMouseButton Button, TShiftState Shift) {
  if (ToPopup(QEvent::MouseButtonRelease, CursorPos(), Button)) return;
  RouteMouse(TMouseAction::Up, CursorPos(), Button, Shift);
}

bool PopupListItem(Integer Row, TPoint& Screen) {
  QWidget* popup = QApplication::activePopupWidget();
  if (popup == nullptr) return false;
  auto* view = popup->findChild<QAbstractItemView*>();
  // Answers false with no pop-up, no item view in it, no model, or a Row outside the model's rows;
  // Screen is then left unchanged.
  if (view == nullptr || view->model() == nullptr || Row < 0 || Row >= view->model()->rowCount()) return false;
  const QRect r = view->visualRect(view->model()->index(Row, 0));
  const QPoint p = view->viewport()->mapToGlobal(r.center());
  Screen = TPoint{p.x(), p.y()};
  return true;
}

bool PopupOpen() { return QApplication::activePopupWidget() != nullptr; }

// Always answers a bitmap, which is empty when no pop-up list is open. RowRect stays empty when
// Row is out of range.
std::unique_ptr<TBitmap> GrabPopupList(Integer Row, TRect& RowRect) {
  auto bitmap = std::make_unique<TBitmap>();
  RowRect = {};
  QWidget* popup = QApplication::activePopupWidget();
  auto* view = popup != nullptr ? popup->findChild<QAbstractItemView*>() : nullptr;
  if (view == nullptr) return bitmap;
  QImage img(view->size(), QImage::Format_RGB32);
  img.fill(Qt::black);
  view->render(&img);
  image_codec::SetBitmapImage(bitmap.get(), img, false);
  if (view->model() != nullptr && Row >= 0 && Row < view->model()->rowCount()) {
    const QRect r = view->visualRect(view->model()->index(Row, 0));
    // RowRect is in the view's coordinates, matching the image, which is rendered at the view's
    // size rather than the viewport's.
    const QPoint at = view->viewport()->mapTo(view, r.topLeft());
    RowRect = {at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
  }
  return bitmap;
}

void MouseDoubleClick(TMouseButton Button, TShiftState Shift) {
  RouteMouse(TMouseAction::DoubleClick, CursorPos(), Button, Shift);
}

// Move, press and release in that order, all with the same Shift.
void Click(TControl* Control, TPoint Client, TMouseButton Button, TShiftState Shift) {
  MouseMove(Control, Client, Shift);
  MouseDown(Button, Shift);
  MouseUp(Button, Shift);
}

void MouseWheel(int Delta, TShiftState Shift) { RouteMouse(TMouseAction::Wheel, CursorPos(), mbLeft, Shift, Delta); }

void MouseLeaveWindows() { RouteMouseLeftWindows(); }

void ApplicationDeactivate() { RouteApplicationDeactivated(); }

void KeyDown(Word VirtKey, TShiftState Shift) { RouteKey(true, VirtKey, TextOf(VirtKey, Shift), Shift); }

void KeyDownText(Word VirtKey, const String& Text, TShiftState Shift) { RouteKey(true, VirtKey, Text, Shift); }

void KeyUp(Word VirtKey, TShiftState Shift) { RouteKey(false, VirtKey, {}, Shift); }

void KeyPress(Word VirtKey, TShiftState Shift) {
  KeyDown(VirtKey, Shift);
  KeyUp(VirtKey, Shift);
}

// Only ASCII letters, digits and space are typed; anything else is skipped. An upper-case letter
// adds Shift. So "Ab!" gives key A with Shift and text "A", then key B with text "b", and no key
// at all for "!".
void TypeText(const String& Text) {
  for (Char c : Text) {
    Word vk = 0;
    TShiftState shift;
    if (c >= u'a' && c <= u'z') vk = Word(c - u'a' + 'A');
    else if (c >= u'A' && c <= u'Z') {
      vk = Word(c);
      shift.Include(ssShift);
    } else if (c >= u'0' && c <= u'9') vk = Word(c);
    else if (c == u' ') vk = VK_SPACE;
    else continue;
    KeyDownText(vk, String(1, c), shift);
    KeyUp(vk, shift);
  }
}

namespace {
// Walks up to the root control and answers its bridge only when that root has a handle. A control
// whose form has no handle yet gets nullptr, and each System function then does nothing.
TWindowBridge* TopLevelBridge(TWinControl* Window) {
  for (TWinControl* w = Window; w != nullptr; w = w->Parent())
    if (w->Parent() == nullptr && w->HandleAllocated()) return BridgeOf(w->Handle());
  return nullptr;
}
QWidget* TopLevelWidget(TWinControl* Window) {
  TWindowBridge* b = TopLevelBridge(Window);
  return b != nullptr ? b->Widget() : nullptr;
}
}  // namespace

void SystemTypeText(TWinControl* Window, const String& Text, TShiftState Shift, bool AltGr) {
  QWidget* widget = TopLevelWidget(Window);
  if (widget == nullptr) return;
  Qt::KeyboardModifiers mods;
  if (Shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (Shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (Shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  if (AltGr) mods |= Qt::GroupSwitchModifier;
  const QString text = QString::fromStdU16String(Text);
  // toUcs4 joins surrogate pairs, so a character above U+FFFF is sent as one press and one
  // release.
  for (char32_t ch : text.toUcs4()) {
    // The window system names a character's key by its upper-case form.
    const int key = int(QChar::toUpper(ch));
    const QString typed = QString::fromUcs4(&ch, 1);
    QKeyEvent down(QEvent::KeyPress, key, mods, typed);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, typed);
    QApplication::sendEvent(widget, &up);
  }
}

void SystemKey(TWinControl* Window, int ToolkitKey, const String& Text, TShiftState Shift, unsigned ScanCode) {
  QWidget* widget = TopLevelWidget(Window);
  if (widget == nullptr) return;
  Qt::KeyboardModifiers mods;
  if (Shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (Shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (Shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  const QString text = QString::fromStdU16String(Text);
  // ScanCode is passed as the native scan code, with the native key and native modifiers both
  // zero.
  QKeyEvent down(QEvent::KeyPress, ToolkitKey, mods, ScanCode, 0, 0, text);
  QApplication::sendEvent(widget, &down);
  QKeyEvent up(QEvent::KeyRelease, ToolkitKey, mods, ScanCode, 0, 0, text);
  QApplication::sendEvent(widget, &up);
}

void SystemMouseMove(TWinControl* Window, TPoint Client, bool LeftHeld) {
  QWidget* widget = TopLevelWidget(Window);
  if (widget == nullptr) return;
  // The point is converted to the screen through Window itself, then into the top-level widget's
  // coordinates, where the event is delivered.
  const TPoint screen = Window->ClientToScreen(Client);
  const QPoint global(screen.X, screen.Y);
  QMouseEvent e(QEvent::MouseMove, QPointF(widget->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                LeftHeld ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(), Qt::NoModifier);
  QApplication::sendEvent(widget, &e);
}

void SystemClose(TWinControl* Window) {
  QWidget* widget = TopLevelWidget(Window);
  if (widget == nullptr) return;
  QCloseEvent close;
  // The close request goes through the widget's own close handling, as when the user closes the
  // window.
  QApplication::sendEvent(widget, &close);
}

void SystemActivate(TWinControl* Window) {
  QWidget* widget = TopLevelWidget(Window);
  // A hidden window is not activated.
  if (widget == nullptr || !widget->isVisible()) return;
  widget->activateWindow();
  // On a display the answer comes back from the server.
  QWindow* window = widget->windowHandle();
  // Pumps until the toolkit's focus window is this one, giving up after 5000.
  PumpUntil([window] { return QGuiApplication::focusWindow() == window; }, 5000);
}

void SystemWindowState(TWinControl* Window, TWindowState State, const TRect& ClientOnScreen) {
  TWindowBridge* bridge = TopLevelBridge(Window);
  QWidget* widget = bridge != nullptr ? bridge->Widget() : nullptr;
  if (widget == nullptr) return;
  const Qt::WindowStates now = widget->windowState();
  Qt::WindowStates next = Qt::WindowNoState;
  // Minimizing keeps an existing maximized flag, so restoring returns to maximized. Any state
  // other than minimized or maximized clears both.
  if (State == wsMinimized) next = (now & Qt::WindowMaximized) | Qt::WindowMinimized;
  else if (State == wsMaximized) next = Qt::WindowMaximized;
  TDestroyWatch watch(Window);  // the form may go in its own WM_SIZE
  // The state the window system reports, without asking it of the window.
  widget->overrideWindowState(next);
  if (watch.Gone() || ClientOnScreen.IsEmpty()) return;
  // The bridge is looked up again after the state change, because that change ran the form's own
  // code. An empty ClientOnScreen changes only the state.
  if (TWindowBridge* still = TopLevelBridge(Window))
    still->FollowWindowSystem(QRect(ClientOnScreen.Left, ClientOnScreen.Top, ClientOnScreen.Width(), ClientOnScreen.Height()));
}

void SystemCompose(TWinControl* Window, const String& Composed) {
  QWidget* widget = TopLevelWidget(Window);
  if (widget == nullptr) return;
  // A dead acute key press and release, then an input method commit carrying the whole of
  // Composed, the way a composed character arrives.
  QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier);
  QApplication::sendEvent(widget, &dead);
  QKeyEvent deadUp(QEvent::KeyRelease, Qt::Key_Dead_Acute, Qt::NoModifier);
  QApplication::sendEvent(widget, &deadUp);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromStdU16String(Composed));
  QApplication::sendEvent(widget, &commit);
}

// Answers an empty bitmap for a null control, or when nothing could be grabbed.
std::unique_ptr<TBitmap> Grab(TControl* Control) {
  auto bitmap = std::make_unique<TBitmap>();
  if (Control == nullptr) return bitmap;
  const QImage img = GrabImage(Control);
  if (img.isNull()) return bitmap;
  image_codec::SetBitmapImage(bitmap.get(), img.convertToFormat(QImage::Format_RGB32), false);
  return bitmap;
}

void PaintPending() { PaintAllNow(); }

std::unique_ptr<TBitmap> GrabDragOverlay() {
  auto bitmap = std::make_unique<TBitmap>();
  const QImage img = drag_overlay::Pixels();
  if (!img.isNull()) image_codec::SetBitmapImage(bitmap.get(), img.convertToFormat(QImage::Format_RGB32), false);
  return bitmap;
}

TPoint DragOverlayOrigin() {
  const QPoint o = drag_overlay::Origin();
  return {o.x(), o.y()};
}

bool DragOverlayShowing() { return drag_overlay::Showing(); }

TCursor CursorShown() { return ShownCursor(); }

// Queued without a tag, so freeinside::DropWaits, which removes only calls under its own tag,
// leaves these in place.
void Queue(std::function<void()> Action) { QueueCall(nullptr, std::move(Action), nullptr); }

}  // namespace testinput
