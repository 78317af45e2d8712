// The window-position and min-max messages of top-level forms: every change
// of a form's bounds is offered to its window first and reported after.
#include <algorithm>

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/FormWindowInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace forms_internal {

namespace {

// No limit of the system's own: larger than any desktop the layer sees.
constexpr Integer NoTrackLimit = 32767;

// The form whose next SetBounds is a window-state change.
TCustomForm* StateChangeForm = nullptr;

// A form has a window of its own only while it has no parent, its handle exists and it is not
// being destroyed; every message in this file is sent only in that case.
bool HasFormWindow(TCustomForm* Form) {
  return Form != nullptr && Form->Parent() == nullptr && Form->HandleAllocated() &&
         !Form->ComponentState().Contains(csDestroying);
}

}  // namespace

// Fills defaults that the form's window may then change. The maximized size is the monitor's work
// area, the smallest track size is the sum of the frame insets, and the largest is NoTrackLimit.
// Without a monitor, an 800 by 600 area at the origin is used.
MINMAXINFO QueryMinMaxInfo(TCustomForm* Form, const TMonitor* Monitor) {
  MINMAXINFO info;
  if (Monitor == nullptr && Form != nullptr) Monitor = Form->Monitor();
  const TRect monitor = Monitor != nullptr ? Monitor->BoundsRect() : Bounds(0, 0, 800, 600);
  const TRect work = Monitor != nullptr ? Monitor->WorkareaRect() : monitor;
  info.ptMaxSize = TPoint{work.Width(), work.Height()};
  // The position is relative to the monitor: a work area at (0,40) on a monitor at (0,0) gives
  // (0,40).
  info.ptMaxPosition = TPoint{work.Left - monitor.Left, work.Top - monitor.Top};
  const TRect frame = Form != nullptr ? Form->FrameInsets() : TRect{};
  info.ptMinTrackSize = TPoint{frame.Left + frame.Right, frame.Top + frame.Bottom};
  info.ptMaxTrackSize = TPoint{NoTrackLimit, NoTrackLimit};
  if (HasFormWindow(Form)) SendMessage(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// Clamps in place; for example, a width of 2000 with track sizes of 100 and 1920 becomes 1920.
void ClampToTrackSize(const MINMAXINFO& Info, Integer& Width, Integer& Height) {
  // A minimum above the maximum wins, as the system lets it.
  Width = std::max(std::min(Width, Info.ptMaxTrackSize.X), Info.ptMinTrackSize.X);
  Height = std::max(std::min(Height, Info.ptMaxTrackSize.Y), Info.ptMinTrackSize.Y);
}

// The maximized size is clamped to the track limits, and ptMaxPosition is added back to the
// monitor's origin so that the result is in desktop coordinates.
TRect MaximizedBounds(TCustomForm* Form) {
  const TMonitor* monitor = Form->Monitor();
  const TRect origin = monitor != nullptr ? monitor->BoundsRect() : Bounds(0, 0, 800, 600);
  const MINMAXINFO info = QueryMinMaxInfo(Form, monitor);
  Integer width = info.ptMaxSize.X, height = info.ptMaxSize.Y;
  ClampToTrackSize(info, width, height);
  return Bounds(origin.Left + info.ptMaxPosition.X, origin.Top + info.ptMaxPosition.Y, width, height);
}

// Marks Form for TakeBoundsFlags and restores the previous mark on return or on throw, so nested
// calls for other forms unwind in order.
void SetBoundsForState(TCustomForm* Form, TRect R) {
  TCustomForm* const outer = StateChangeForm;
  StateChangeForm = Form;
  try {
    Form->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  } catch (...) {
    StateChangeForm = outer;
    throw;
  }
  StateChangeForm = outer;
}

// Gives the flags for one SetBounds of Form; SWP_STATECHANGED is added at most once after each
// SetBoundsForState for that form.
UINT TakeBoundsFlags(TCustomForm* Form) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (StateChangeForm == Form) {
    // Only the state change's own move carries the flag, not what its handlers move.
    StateChangeForm = nullptr;
    flags |= SWP_STATECHANGED;
  }
  return flags;
}

// Offers Wanted in WM_WINDOWPOSCHANGING, applies whatever the handler leaves in the WINDOWPOS,
// then reports the outcome in WM_WINDOWPOSCHANGED. A form without a window of its own takes Wanted
// directly.
void PositionForm(TCustomForm* Form, TRect Wanted, UINT Flags) {
  auto take = [Form](const TRect& R) {
    TDestroyWatch watch(Form);  // OnResize may free it
    Form->TWinControl::SetBounds(R.Left, R.Top, R.Width(), R.Height());
    if (!watch.Gone()) Form->MonitorsChanged();
  };
  if (!HasFormWindow(Form)) {
    take(Wanted);
    return;
  }
  const TRect before = Form->BoundsRect();
  if (Wanted.Left == before.Left && Wanted.Top == before.Top) Flags |= SWP_NOMOVE;
  if (Wanted.Width() == before.Width() && Wanted.Height() == before.Height()) Flags |= SWP_NOSIZE;
  // Unchanged bounds send nothing, unless this is a state change, which is still announced.
  if ((Flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE) && !(Flags & SWP_STATECHANGED)) return;
  const HWND h = Form->Handle();
  TDestroyWatch watch(Form);
  // The system menu learns of the state change before the window is offered the new bounds.
  if (Flags & SWP_STATECHANGED) systemmenu_internal::WindowStateChanged(h);
  WINDOWPOS pos{h, nullptr, Wanted.Left, Wanted.Top, Wanted.Width(), Wanted.Height(), Flags};
  SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // A handler may have destroyed the form or its window, or moved it itself.
  if (watch.Gone() || !Form->HandleAllocated() || Form->Handle() != h) return;
  // A handler may have asked for more than a window can be.
  control_limits::BoundControlRect(pos.x, pos.y, pos.cx, pos.cy);
  TRect next = Form->BoundsRect();
  // Only the parts the handler left unflagged are taken from pos; a negative size becomes 0.
  if (!(pos.flags & SWP_NOMOVE)) next = Bounds(pos.x, pos.y, next.Width(), next.Height());
  if (!(pos.flags & SWP_NOSIZE)) next = Bounds(next.Left, next.Top, std::max(pos.cx, 0), std::max(pos.cy, 0));
  take(next);
  // Taking the bounds can run handlers such as OnResize, so the form and its window are checked
  // again.
  if (watch.Gone() || !Form->HandleAllocated() || Form->Handle() != h) return;
  // The report carries the bounds the form actually ended up with, which may differ from pos.
  WINDOWPOS done{h, nullptr, Form->Left(), Form->Top(), Form->Width(), Form->Height(), pos.flags};
  SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
}

// Clamps only a change that sizes a form window to its min-max track limits. A popup without a
// sizing frame keeps the size it was asked for.
void DefWindowPosChanging(TWinControl* Control, TMessage& Message) {
  Message.Result = 0;
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  auto* form = dynamic_cast<TCustomForm*>(Control);
  if (pos == nullptr || (pos->flags & SWP_NOSIZE) || !HasFormWindow(form)) return;
  const TWindowBridge* bridge = controls_internal::BridgeOf(form->Handle());
  const DWORD style = bridge != nullptr ? bridge->Style() : 0;
  if (!(style & WS_THICKFRAME) && (style & WS_POPUP)) return;
  const MINMAXINFO info = QueryMinMaxInfo(form);
  ClampToTrackSize(info, pos->cx, pos->cy);
}

// Only constraints above zero replace a limit; for example, a MinWidth of 200 with a MaxWidth of 0
// sets only the smallest track width.
void FormMinMaxInfo(TCustomForm* Form, TMessage& Message) {
  Message.Result = 0;
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (info == nullptr) return;
  const TSizeConstraints* c = Form->Constraints();
  if (c->MinWidth() > 0) info->ptMinTrackSize.X = c->MinWidth();
  if (c->MinHeight() > 0) info->ptMinTrackSize.Y = c->MinHeight();
  if (c->MaxWidth() > 0) info->ptMaxTrackSize.X = c->MaxWidth();
  if (c->MaxHeight() > 0) info->ptMaxTrackSize.Y = c->MaxHeight();
}

}  // namespace forms_internal
