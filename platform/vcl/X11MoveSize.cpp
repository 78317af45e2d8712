// The window manager's keyboard move and size, asked over the X11 connection
// the toolkit holds (the toolkit offers only the pointer-driven requests),
// and whether a window manager runs at all.
// Compiled on its own: the X11 headers stay out of the unity batches.
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/vcl/ControlsInternal.h"

namespace {

// The extended window manager hints' move/resize directions for the keyboard.
constexpr std::uint32_t kSizeKeyboard = 9, kMoveKeyboard = 10;
// The request comes from an ordinary program.
constexpr std::uint32_t kSourceApplication = 1;
// _NET_SUPPORTED lists at most this many atoms here.
constexpr std::uint32_t kMaxSupported = 4096;

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, std::uint16_t(std::strlen(Name)), Name), nullptr), &std::free);
  return reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window manager says it supports the atom.
bool Supported(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t What) {
  const xcb_atom_t list = Atom(C, "_NET_SUPPORTED");
  if (list == XCB_ATOM_NONE || What == XCB_ATOM_NONE) return false;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(C, xcb_get_property(C, 0, Root, list, XCB_ATOM_ATOM, 0, kMaxSupported), nullptr),
      &std::free);
  if (reply == nullptr || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
  return std::find(atoms, atoms + std::max(n, 0), What) != atoms + std::max(n, 0);
}

}  // namespace

bool X11KeyboardMoveSize(QWindow* Window, bool Size) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr || Window == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return false;
  const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
  if (!Supported(c, screen->root, moveResize)) return false;
  xcb_client_message_event_t e;
  std::memset(&e, 0, sizeof e);
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = xcb_window_t(Window->winId());
  e.type = moveResize;
  // The pointer's place is not used by the keyboard directions.
  e.data.data32[2] = Size ? kSizeKeyboard : kMoveKeyboard;
  e.data.data32[3] = 0;  // no button
  e.data.data32[4] = kSourceApplication;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  return true;
}

bool X11WindowManagerRuns() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (screen == nullptr || check == XCB_ATOM_NONE) return false;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  return reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4;
}
