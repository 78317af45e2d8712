#pragma once
// What a control's size and place may be. The layer holds every control's
// bounds to these; code that adds up bounds an application asked for before
// it hands them to the layer holds them to these first.
#include "platform/rtl/Types.h"

namespace control_limits {

// Whatever an application, a stored layout or a sum of margins asks for: a
// side up to 2^20 pixels and a place
// as far either way. That is beyond any screen and any scrolled content the
// program shows (a scroll box goes beyond 16 bits), and small enough that
// sums of a thousand sizes and places stay inside Integer. The toolkit and
// X11 keep a window's own geometry within their 24 and 16 bits themselves.
constexpr Integer kMaxControlExtent = 1 << 20;
constexpr Integer kMaxControlPlace = 1 << 20;
// A window's image holds no more pixels than the largest picture the layer
// decodes (32 Mi, 128 MiB, more than any desktop of today), and neither does
// the image the toolkit keeps of a top-level window: of a window beyond it
// they hold the top rows only, and the rest shows nothing.
constexpr Int64 kMaxWindowImagePixels = Int64(1) << 25;
// The largest side of a bitmap the layer makes: a control larger than that
// paints through one only the part of it that can be seen.
constexpr Integer kMaxBitmapSide = 16384;
// A margin keeps room round a control inside its parent: two opposite
// margins at their largest, with the control between them, still fit one
// side of the largest bitmap, which paints it.
constexpr Integer kMaxMargin = 4096;
// Cuts a control's bounds to the limits above.
void BoundControlRect(Integer& Left, Integer& Top, Integer& Width, Integer& Height);

}  // namespace control_limits
