// Where the X11 server has put the keyboard focus, seen as each change comes
// in over the connection. The toolkit reports a change only after those
// queued before it have been handled, so a report may tell of a window the
// focus has left again since (a window manager answering late requests).
// Compiled on its own: the X11 headers stay out of the unity batches.
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/vcl/ControlsInternal.h"

namespace {

class TFocusFilter : public QAbstractNativeEventFilter {
 public:
  std::function<void(QWidget*, TX11FocusMove)> Moved;
  xcb_atom_t ActiveWindowRequest = XCB_ATOM_NONE;

  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t" || !Moved) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(Message);
    const int type = e->response_type & ~0x80;
    if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
      // A focus-out event has the same layout.
      const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
      // A keyboard grab lends the focus and gives it back to the same
      // window; the pointer's events and a move within one window's own tree
      // move it from no top-level window to another.
      if (f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB) return false;
      if (f->detail == XCB_NOTIFY_DETAIL_INFERIOR || f->detail == XCB_NOTIFY_DETAIL_POINTER ||
          f->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || f->detail == XCB_NOTIFY_DETAIL_NONE)
        return false;
      QWidget* w = QWidget::find(WId(f->event));
      if (w == nullptr || (type == XCB_FOCUS_OUT && !w->isWindow())) return false;
      Moved(w->window(), type == XCB_FOCUS_IN ? TX11FocusMove::In : TX11FocusMove::Out);
    } else if (type == XCB_CLIENT_MESSAGE) {
      // A request to the window manager reaches the root's listeners too, the
      // program among them; the toolkit takes the window named for active.
      const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
      if (m->type != ActiveWindowRequest || ActiveWindowRequest == XCB_ATOM_NONE) return false;
      if (QWidget* w = QWidget::find(WId(m->window)); w != nullptr && w->isWindow())
        Moved(w, TX11FocusMove::Request);
    }
    return false;  // the toolkit handles the event as ever
  }
};

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, std::uint16_t(std::strlen(Name)), Name), nullptr), &std::free);
  return reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

bool X11WatchFocus(const std::function<void(QWidget*, TX11FocusMove)>& Moved) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  // Kept to the end, as the application may be made again (a filter is the application's).
  static auto* filter = new TFocusFilter;
  static QPointer<QCoreApplication> watched;
  filter->Moved = Moved;
  if (watched != QCoreApplication::instance()) {
    watched = QCoreApplication::instance();
    filter->ActiveWindowRequest = Atom(x11->connection(), "_NET_ACTIVE_WINDOW");
    watched->installNativeEventFilter(filter);
  }
  return true;
}
