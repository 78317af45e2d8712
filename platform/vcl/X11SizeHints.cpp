// A window's exact size on a screen the toolkit scales by a fraction, asked
// over the X11 connection the toolkit holds. The toolkit names a resize
// increment of one logical pixel in the size hints, which it rounds to two
// screen pixels at 1.5: a window manager that keeps to it makes every odd
// size one pixel smaller, and the window's last row or column is lost.
// Compiled on its own: the X11 headers stay out of the unity batches.
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/vcl/ControlsInternal.h"

namespace {

// The fields of WM_SIZE_HINTS (ICCCM 4.1.2.3), in 32-bit words.
constexpr std::size_t kHintWords = 18;
constexpr std::uint32_t kUserSize = 1u << 1, kProgramSize = 1u << 3, kResizeIncrement = 1u << 6;
constexpr std::size_t kFlags = 0, kWidth = 3, kHeight = 4, kWidthInc = 9, kHeightInc = 10;

}  // namespace

void X11ExactWindowSize(QWindow* Window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  // Only a window that exists on the server (asking for its id would make it).
  if (c == nullptr || Window == nullptr || Window->handle() == nullptr) return;
  const auto id = xcb_window_t(Window->winId());
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintWords),
                             nullptr),
      &std::free);
  if (reply == nullptr || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) != int(kHintWords * sizeof(std::uint32_t)))
    return;
  std::array<std::uint32_t, kHintWords> hints{};
  const auto* words = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  std::copy(words, words + kHintWords, hints.begin());
  if (!(hints[kFlags] & kResizeIncrement)) return;
  hints[kFlags] &= ~kResizeIncrement;
  hints[kWidthInc] = hints[kHeightInc] = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      std::uint32_t(kHintWords), hints.data());
  // The size the toolkit asked for, asked again now that nothing rounds it.
  if (hints[kFlags] & (kUserSize | kProgramSize)) {
    const std::array<std::uint32_t, 2> size{hints[kWidth], hints[kHeight]};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size.data());
  }
  xcb_flush(c);
}
