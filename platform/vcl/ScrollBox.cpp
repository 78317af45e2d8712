/*
 * Draws a windowed control's scroll bars in its non-client frame and follows presses on them,
 * moving the child controls to scroll. TControlScrollBar keeps one axis's range, position,
 * increment and margin and calls back into its control, whose ScrollBy shifts every child by the
 * change in position. TScrollingWinControl derives the ranges from its children after each
 * alignment (CalcAutoRange), decides which bars show (UpdateScrollBars), paints them (PaintFrame)
 * and turns presses, drags and a repeat timer into WM_HSCROLL or WM_VSCROLL sent to itself, which
 * Dispatch hands back to the bar's ScrollMessage. While a press is followed, FTrack holds its
 * state and the control holds the mouse capture. TScrollBox adds a 2-pixel border and registers
 * its published properties.
 */
#include "platform/vcl/ScrollBox.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace {

// Window timer of a held arrow or track.
constexpr UINT_PTR kScrollRepeatTimer = 0x5342;
// Milliseconds, as SetTimer takes them: the first repeat comes after 400, the later ones every 50.
constexpr UINT kScrollRepeatFirst = 400, kScrollRepeatNext = 50;
// The thumb never gets shorter than this (while the track has room for it).
constexpr Integer kScrollMinThumb = 8;

// One bar's parts along its length (offsets from its start).
struct TScrollBarLayout {
  // Arrow is the length of each arrow button at either end.
  Integer Length = 0, Arrow = 0;
  Integer ThumbStart = 0, ThumbLength = 0;  // ThumbLength 0: no thumb
  Integer TrackLength() const { return std::max(0, Length - 2 * Arrow); }
};

// Example: Length 100, Thickness 16, Range 400, Page 100, Position 150: Arrow 16, track 68, maxPos
// 300, ThumbLength clamp(68*100/400 = 17, 8, 68) = 17, free 51, ThumbStart 16 + 51*150/300 = 41.
// With nothing to scroll or a track under 8 pixels, no thumb is laid out.
TScrollBarLayout LayoutScrollBar(Integer Length, Integer Thickness, Integer Range, Integer Page, Integer Position) {
  TScrollBarLayout l;
  l.Length = std::max(Length, 0);
  // On a bar shorter than two thicknesses, the arrows share its length equally and the track
  // shrinks to nothing.
  l.Arrow = std::min(Thickness, l.Length / 2);
  const Integer track = l.TrackLength();
  const Integer maxPos = std::max(0, Range - Page);
  if (Range <= 0 || maxPos <= 0 || track < kScrollMinThumb) return l;
  l.ThumbLength = std::clamp(Integer((long long)track * Page / Range), kScrollMinThumb, track);
  const long long free = track - l.ThumbLength;
  l.ThumbStart = l.Arrow + Integer(free * std::clamp(Position, 0, maxPos) / maxPos);
  return l;
}

// The scroll code of a press at Offset along the bar; -1 for the thumb, -2 for nothing.
Integer ScrollBarPartAt(const TScrollBarLayout& L, Integer Offset) {
  // The arrows are tested before the track, so on a bar with no track every offset lands on one
  // arrow.
  if (Offset < 0 || Offset >= L.Length) return -2;
  if (Offset < L.Arrow) return SB_LINEUP;
  if (Offset >= L.Length - L.Arrow) return SB_LINEDOWN;
  // A track without a thumb has nothing to page against, so a press there is ignored.
  if (L.ThumbLength == 0) return -2;
  if (Offset < L.ThumbStart) return SB_PAGEUP;
  if (Offset >= L.ThumbStart + L.ThumbLength) return SB_PAGEDOWN;
  return -1;
}

// A filled triangle pointing along the bar's direction, in the middle of R.
void DrawScrollArrow(HDC DC, const TRect& R, bool Vertical, bool Forward, bool Enabled) {
  const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  // The triangle is a quarter of the smaller side, at least 1. Example for a 16 x 16 button at the
  // origin, vertical and forward: cx = cy = 8, h = 4, tip 11, base 7, points (4,7), (12,7),
  // (8,11).
  const Integer h = std::max(1, std::min(R.Width(), R.Height()) / 4);
  POINT p[3];
  if (Vertical) {
    const Integer tip = Forward ? cy + h / 2 + 1 : cy - h / 2 - 1, base = Forward ? tip - h : tip + h;
    p[0] = {cx - h, base};
    p[1] = {cx + h, base};
    p[2] = {cx, tip};
  } else {
    const Integer tip = Forward ? cx + h / 2 + 1 : cx - h / 2 - 1, base = Forward ? tip - h : tip + h;
    p[0] = {base, cy - h};
    p[1] = {base, cy + h};
    p[2] = {tip, cy};
  }
  const COLORREF c = GetSysColor(Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH brush = CreateSolidBrush(c);
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ oldBrush = SelectObject(DC, brush), oldPen = SelectObject(DC, pen);
  Polygon(DC, p, 3);
  // The old objects are selected back before the new ones are deleted, as GDI requires for objects
  // still selected into a DC.
  SelectObject(DC, oldBrush);
  SelectObject(DC, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void DrawScrollButton(HDC DC, TRect R) {
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(DC, &R, EDGE_RAISED, BF_RECT);
}

}  // namespace

// A press on a bar being followed: the part pressed, the thumb being dragged.
struct TScrollingWinControl::TTracking {
  TScrollBarKind Kind = sbVertical;
  Integer Code = SB_LINEUP;  // repeated code; SB_THUMBTRACK while the thumb is dragged
  Integer Grab = 0;          // the pointer's offset into the thumb
  Integer ThumbPos = 0;      // the position the dragged thumb stands for
  Integer ThumbStart = 0;    // where the dragged thumb is drawn
};

// --- TControlScrollBar ---

Integer TControlScrollBar::ControlSize() const {
  // The client extent along the bar, which also serves as the page size.
  return FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
}

// Example: range 400 and a client height of 100 give a highest position of 300.
Integer TControlScrollBar::MaxPosition() const { return std::max(0, FRange - ControlSize()); }

bool TControlScrollBar::IsScrollBarVisible() const {
  return FKind == sbHorizontal ? FControl->FHorzShown : FControl->FVertShown;
}

// Negative ranges become 0. UpdateScrollBars may show or hide bars and pull the position back
// within the new range, scrolling the children.
void TControlScrollBar::SetRange(Integer Value) {
  Value = std::max(Value, 0);
  if (Value == FRange) return;
  FRange = Value;
  FControl->UpdateScrollBars();
  if (FControl->HandleAllocated()) FControl->Invalidate();
}

// The children move against the position: moving from 0 to 30 gives delta -30, shifting every
// child up or left by 30.
void TControlScrollBar::SetPosition(Integer Value) {
  Value = std::clamp(Value, 0, MaxPosition());
  if (Value == FPosition) return;
  const Integer delta = FPosition - Value;
  FPosition = Value;
  if (FKind == sbHorizontal) FControl->ScrollBy(delta, 0);
  else FControl->ScrollBy(0, delta);
}

// Increment stays between 1 and 32767.
void TControlScrollBar::SetIncrement(Integer Value) { FIncrement = std::clamp(Value, 1, 32767); }

void TControlScrollBar::SetMargin(Integer Value) {
  FMargin = std::max(Value, 0);
  // Realign reruns AlignControls, and with it CalcAutoRange, which adds the margin to the range.
  if (FControl->AutoScroll()) FControl->Realign();
}

void TControlScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->UpdateScrollBars();
}

// Every code goes through SetPosition, which clamps. A page is the client size, at least 1.
// SB_THUMBTRACK moves the content only while Tracking is set; SB_ENDSCROLL and unknown codes
// change nothing.
void TControlScrollBar::ScrollMessage(Integer Code, Integer Pos) {
  switch (Code) {
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - std::max(ControlSize(), 1)); break;
    case SB_PAGEDOWN: SetPosition(FPosition + std::max(ControlSize(), 1)); break;
    case SB_THUMBPOSITION: SetPosition(Pos); break;
    case SB_THUMBTRACK:
      if (FTracking) SetPosition(Pos);
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(MaxPosition()); break;
    default: break;
  }
}

// Plain fields are copied directly; range and position go through their setters, range first, so
// the position is clamped to the new range and the content scrolls to it.
void TControlScrollBar::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TControlScrollBar*>(Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FIncrement = s->FIncrement;
  FMargin = s->FMargin;
  FTracking = s->FTracking;
  FVisible = s->FVisible;
  SetRange(s->FRange);
  SetPosition(s->FPosition);
}

// --- TScrollingWinControl ---

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  // Lets child controls be placed inside at design time and in code.
  FControlStyle.Include(csAcceptsControls);
}

TScrollingWinControl::~TScrollingWinControl() {
  // A press still being followed may have a repeat timer running on the window.
  if (FTrack && HandleAllocated()) KillTimer(FHandle, kScrollRepeatTimer);
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (Value) {
    Realign();
  } else {
    // With the ranges at 0, UpdateScrollBars hides the bars and clamps both positions to 0, which
    // scrolls the children back to their unscrolled places.
    FHorzScrollBar->SetRange(0);
    FVertScrollBar->SetRange(0);
  }
}

// Border plus any shown bars, the distance from the window's edges to the client area; used to
// turn client or screen points into window coordinates.
TRect TScrollingWinControl::FrameInsets() const {
  TRect in = BorderInsets();
  const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
  if (FVertShown) in.Right += bar;
  if (FHorzShown) in.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

// In window coordinates. The vertical bar stops above the horizontal one and the horizontal stops
// left of the vertical, leaving the corner square to PaintFrame. A hidden bar gives an empty
// rectangle.
TRect TScrollingWinControl::ScrollBarRect(TScrollBarKind Kind) const {
  const TRect b = BorderInsets();
  const Integer vw = FVertShown ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const Integer hh = FHorzShown ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  if (Kind == sbVertical)
    return FVertShown ? TRect{FWidth - b.Right - vw, b.Top, FWidth - b.Right, FHeight - b.Bottom - hh} : TRect{};
  return FHorzShown ? TRect{b.Left, FHeight - b.Bottom - hh, FWidth - b.Right - vw, FHeight - b.Bottom} : TRect{};
}

void TScrollingWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // Alignment is held off while each child moves, and is turned back on even when SetBounds
  // throws.
  DisableAlign();
  try {
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    }
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (AControl == nullptr || AControl == this || !ContainsControl(AControl)) return;
  // The control's rectangle in this window's client coordinates.
  const TPoint at = AControl->Parent() == this ? TPoint{AControl->Left(), AControl->Top()}
                                               : AControl->Parent()->ClientToParent({AControl->Left(), AControl->Top()}, this);
  const TRect r = Bounds(at.X, at.Y, AControl->Width(), AControl->Height());
  // Content off the start scrolls back by the overhang; content past the end scrolls forward by
  // the overhang, but no further than its start, so a control larger than the client shows its
  // start. Example: client 100, control at 150..300: min(200, 150) = 150, its left edge lands at
  // 0.
  auto bring = [](TControlScrollBar* Bar, Integer Start, Integer End, Integer Extent) {
    if (Start < 0) Bar->SetPosition(Bar->Position() + Start);
    else if (End > Extent) Bar->SetPosition(Bar->Position() + std::min(End - Extent, Start));
  };
  bring(FHorzScrollBar.get(), r.Left, r.Right, ClientWidth());
  bring(FVertScrollBar.get(), r.Top, r.Bottom, ClientHeight());
}

void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll) return;
  Integer h = 0, hMargin = 0, v = 0, vMargin = 0;
  // Adding the current positions turns the children's scrolled places back into content
  // coordinates.
  const Integer hPos = FHorzScrollBar->FPosition, vPos = FVertScrollBar->FPosition;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    const TAlign a = c->Align();
    // A right-aligned control anchored at the left counts by its extent like an unaligned one;
    // other right-aligned controls add their widths to the range as a margin. The same holds
    // vertically for bottom alignment.
    if (a == alNone || a == alLeft || (a == alRight && c->Anchors().Contains(akLeft)))
      h = std::max(h, c->Left() + c->Width() + hPos);
    else if (a == alRight)
      hMargin += c->Width();
    if (a == alNone || a == alTop || (a == alBottom && c->Anchors().Contains(akTop)))
      v = std::max(v, c->Top() + c->Height() + vPos);
    else if (a == alBottom)
      vMargin += c->Height();
  }
  const Integer hRange = h + hMargin + FHorzScrollBar->FMargin, vRange = v + vMargin + FVertScrollBar->FMargin;
  const bool changed = hRange != FHorzScrollBar->FRange || vRange != FVertScrollBar->FRange;
  // Both ranges are written directly and the bars updated once for both.
  FHorzScrollBar->FRange = hRange;
  FVertScrollBar->FRange = vRange;
  UpdateScrollBars();
  // The thumbs show the new ranges.
  if (changed && HandleAllocated() && (FHorzShown || FVertShown)) Invalidate();
}

// The guard covers only the decision of which bars show; it is cleared before the children are
// scrolled.
void TScrollingWinControl::UpdateScrollBars() {
  if (FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  const TRect b = BorderInsets();
  const Integer width = std::max(0, FWidth - b.Left - b.Right), height = std::max(0, FHeight - b.Top - b.Bottom);
  const Integer vBar = GetSystemMetrics(SM_CXVSCROLL), hBar = GetSystemMetrics(SM_CYHSCROLL);
  TControlScrollBar& hs = *FHorzScrollBar;
  TControlScrollBar& vs = *FVertScrollBar;
  // A bar that shows narrows the other way, which may call for the other bar too.
  bool v = vs.FVisible && vs.FRange > height;
  const bool h = hs.FVisible && hs.FRange > width - (v ? vBar : 0);
  if (h && !v) v = vs.FVisible && vs.FRange > height - hBar;
  const bool changed = h != FHorzShown || v != FVertShown;
  FHorzShown = h;
  FVertShown = v;
  FUpdatingScrollBars = false;
  // A press laid out against the old bars no longer matches them, so it is ended.
  if (changed && FTrack) EndTracking();
  // Positions stay within the ranges the client area now allows.
  const Integer dx = hs.FPosition - std::min(hs.FPosition, hs.MaxPosition());
  const Integer dy = vs.FPosition - std::min(vs.FPosition, vs.MaxPosition());
  hs.FPosition -= dx;
  vs.FPosition -= dy;
  ScrollBy(dx, dy);
  // Size handling gets the client size as narrowed or widened by the bars.
  if (changed) Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
  if (changed && HandleAllocated()) Invalidate();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  CalcAutoRange();
}

// Children are aligned in content coordinates: the rectangle starts at minus the positions and
// spans at least the range and at least the client area.
void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  TWinControl::AdjustClientRect(Rect);
  Rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition, std::max(FHorzScrollBar->FRange, ClientWidth()),
                std::max(FVertScrollBar->FRange, ClientHeight()));
}

// Returns false, leaving the wheel to others, when neither bar has anything to scroll.
bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The vertical bar first; Shift, or content that only scrolls sideways, turns the wheel sideways.
  TControlScrollBar* bar = FVertScrollBar.get();
  if (Shift.Contains(ssShift) || bar->MaxPosition() == 0) bar = FHorzScrollBar.get();
  if (bar->MaxPosition() == 0) return false;
  // Each notch scrolls as many lines as the system says; what a part notch
  // leaves over a whole pixel is kept for the next.
  const long long step = (long long)bar->Increment() * Mouse->WheelScrollLines();
  // Example: increment 8 and 3 wheel lines give step 24; a WheelDelta of 7 gives 168, one pixel
  // now and 48 kept for the next call. A positive delta moves toward position 0.
  const long long distance = (long long)FWheelRest + (long long)WheelDelta * step;
  const long long pixels = distance / WHEEL_DELTA;
  FWheelRest = Integer(distance - pixels * WHEEL_DELTA);
  // The clamp keeps the value in Integer range; SetPosition narrows it to the bar's range.
  bar->SetPosition(Integer(std::clamp<long long>(bar->Position() - pixels, 0, INT32_MAX)));
  return true;
}

void TScrollingWinControl::PaintFrame(HDC DC) {
  const TRect b = BorderInsets();
  // Only a bordered control gets the sunken edge, whose width is what BorderInsets reserves.
  if (b.Left > 0 || b.Top > 0 || b.Right > 0 || b.Bottom > 0) {
    TRect r{0, 0, FWidth, FHeight};
    DrawEdge(DC, &r, EDGE_SUNKEN, BF_RECT);
  }
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    const TRect r = ScrollBarRect(kind);
    if (r.IsEmpty()) continue;
    const TControlScrollBar& bar = kind == sbVertical ? *FVertScrollBar : *FHorzScrollBar;
    const bool vertical = kind == sbVertical;
    const Integer length = vertical ? r.Height() : r.Width(), thickness = vertical ? r.Width() : r.Height();
    TScrollBarLayout l = LayoutScrollBar(length, thickness, bar.FRange, bar.ControlSize(), bar.FPosition);
    // While the thumb is dragged it is drawn where the pointer holds it rather than where the
    // position puts it.
    if (FTrack && FTrack->Kind == kind && FTrack->Code == SB_THUMBTRACK) l.ThumbStart = FTrack->ThumbStart;
    auto part = [&](Integer From, Integer To) {
      return vertical ? TRect{r.Left, r.Top + From, r.Right, r.Top + To} : TRect{r.Left + From, r.Top, r.Left + To, r.Bottom};
    };
    TRect track = part(l.Arrow, l.Length - l.Arrow);
    FillRect(DC, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    const TRect first = part(0, l.Arrow), last = part(l.Length - l.Arrow, l.Length);
    // Each arrow is grayed once the position reaches its end, and both are grayed when there is
    // nothing to scroll.
    const bool canScroll = bar.MaxPosition() > 0;
    DrawScrollButton(DC, first);
    DrawScrollArrow(DC, first, vertical, false, canScroll && bar.FPosition > 0);
    DrawScrollButton(DC, last);
    DrawScrollArrow(DC, last, vertical, true, canScroll && bar.FPosition < bar.MaxPosition());
    if (l.ThumbLength > 0) DrawScrollButton(DC, part(l.ThumbStart, l.ThumbStart + l.ThumbLength));
  }
  // The square between the two bars belongs to neither rectangle and is filled on its own.
  if (FHorzShown && FVertShown) {
    const TRect v = ScrollBarRect(sbVertical), h = ScrollBarRect(sbHorizontal);
    const TRect corner{v.Left, h.Top, v.Right, h.Bottom};
    FillRect(DC, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void TScrollingWinControl::WMNCPaint(TMessage& M) {
  if (!HandleAllocated()) return;
  // A window DC covers the non-client frame, where the bars live.
  HDC dc = GetWindowDC(FHandle);
  if (dc == nullptr) return;
  PaintFrame(dc);
  ReleaseDC(FHandle, dc);
  M.Result = 0;
}

void TScrollingWinControl::WMNCHitTest(TMessage& M) {
  const TRect in = FrameInsets();
  const TPoint o = ClientOrigin();
  const TPoint p = PointFromLParam(M.LParam);
  // The screen point relative to the client origin, moved by the insets into window coordinates,
  // the ones ScrollBarRect uses.
  const TPoint w{p.X - o.X + in.Left, p.Y - o.Y + in.Top};
  if (ScrollBarRect(sbVertical).Contains(w)) M.Result = HTVSCROLL;
  else if (ScrollBarRect(sbHorizontal).Contains(w)) M.Result = HTHSCROLL;
  else TWinControl::WMNCHitTest(M);
}

void TScrollingWinControl::NCLButtonDown(TMessage& M) {
  // Any hit test other than HTVSCROLL is taken as the horizontal bar.
  const TScrollBarKind kind = M.WParam == WPARAM(HTVSCROLL) ? sbVertical : sbHorizontal;
  const TRect r = ScrollBarRect(kind);
  if (r.IsEmpty()) return;
  const TRect in = FrameInsets();
  const TPoint o = ClientOrigin();
  const TPoint p = PointFromLParam(M.LParam);
  const bool vertical = kind == sbVertical;
  const Integer offset = vertical ? p.Y - o.Y + in.Top - r.Top : p.X - o.X + in.Left - r.Left;
  TControlScrollBar& bar = vertical ? *FVertScrollBar : *FHorzScrollBar;
  const TScrollBarLayout l = LayoutScrollBar(vertical ? r.Height() : r.Width(), vertical ? r.Width() : r.Height(),
                                             bar.FRange, bar.ControlSize(), bar.FPosition);
  const Integer code = ScrollBarPartAt(l, offset);
  if (code == -2) return;
  // With the capture held, button-up and moves reach this control even off the bar.
  SetCaptureControl(this);
  FTrack = std::make_unique<TTracking>();
  FTrack->Kind = kind;
  FTrack->Code = code == -1 ? SB_THUMBTRACK : code;
  // Grab keeps the pointer at the same spot in the thumb while dragging; it is meaningless for the
  // other parts.
  FTrack->Grab = offset - l.ThumbStart;
  FTrack->ThumbPos = bar.FPosition;
  FTrack->ThumbStart = l.ThumbStart;
  // A press on the thumb only starts the drag: no step and no timer.
  if (code == -1) return;
  // The first step at once, then the repeat while the button stays down.
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // The scroll handler may destroy the control or end the press; either one stops the timer from
  // being set.
  const TDestroyWatch alive(this);
  Perform(msg, WPARAM(code), 0);
  if (alive.Gone() || !FTrack) return;
  SetTimer(FHandle, kScrollRepeatTimer, kScrollRepeatFirst);
}

void TScrollingWinControl::TrackTimer() {
  if (!FTrack || FTrack->Code == SB_THUMBTRACK) return;
  // Each tick switches to the shorter repeat interval.
  SetTimer(FHandle, kScrollRepeatTimer, kScrollRepeatNext);
  // A step only while the pointer stays on the part pressed (the track stops once the thumb reaches it).
  const TScrollBarKind kind = FTrack->Kind;
  const bool vertical = kind == sbVertical;
  const TRect r = ScrollBarRect(kind);
  const TRect in = FrameInsets();
  const TPoint o = ClientOrigin();
  const TPoint p = Mouse->CursorPos();
  const TPoint w{p.X - o.X + in.Left, p.Y - o.Y + in.Top};
  if (!r.Contains(w)) return;
  TControlScrollBar& bar = vertical ? *FVertScrollBar : *FHorzScrollBar;
  const TScrollBarLayout l = LayoutScrollBar(vertical ? r.Height() : r.Width(), vertical ? r.Width() : r.Height(),
                                             bar.FRange, bar.ControlSize(), bar.FPosition);
  // A page repeat stops once the thumb comes under the pointer, since the pointer then lies on the
  // thumb instead.
  if (ScrollBarPartAt(l, vertical ? w.Y - r.Top : w.X - r.Left) != FTrack->Code) return;
  Perform(vertical ? WM_VSCROLL : WM_HSCROLL, WPARAM(FTrack->Code), 0);
}

void TScrollingWinControl::TrackMouse(TMessage& M) {
  const TScrollBarKind kind = FTrack->Kind;
  const bool vertical = kind == sbVertical;
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  if (M.Msg == WM_LBUTTONUP) {
    const bool thumb = FTrack->Code == SB_THUMBTRACK;
    const Integer pos = FTrack->ThumbPos;
    const TDestroyWatch alive(this);
    // Tracking ends before the final messages, so their handlers see no press in progress; the
    // final thumb position is sent only for a thumb drag.
    EndTracking();
    if (thumb) SendThumb(msg, SB_THUMBPOSITION, pos);
    if (alive.Gone()) return;
    Perform(msg, WPARAM(SB_ENDSCROLL), 0);
    return;
  }
  if (M.Msg != WM_MOUSEMOVE || FTrack->Code != SB_THUMBTRACK) return;
  const TRect r = ScrollBarRect(kind);
  const TRect in = FrameInsets();
  const TPoint c = PointFromLParam(M.LParam);
  // Under the capture, move coordinates are client coordinates; adding the insets makes them
  // window coordinates.
  const Integer offset = vertical ? c.Y + in.Top - r.Top : c.X + in.Left - r.Left;
  TControlScrollBar& bar = vertical ? *FVertScrollBar : *FHorzScrollBar;
  const TScrollBarLayout l = LayoutScrollBar(vertical ? r.Height() : r.Width(), vertical ? r.Width() : r.Height(),
                                             bar.FRange, bar.ControlSize(), bar.FPosition);
  const Integer free = l.TrackLength() - l.ThumbLength;
  if (l.ThumbLength == 0 || free <= 0) return;
  const Integer start = std::clamp(offset - FTrack->Grab, l.Arrow, l.Arrow + free);
  // Example: free 51 and a highest position of 300; a thumb 17 pixels into its free run stands for
  // 17 * 300 / 51 = 100.
  const Integer pos = Integer((long long)(start - l.Arrow) * bar.MaxPosition() / free);
  // Moves that land on the same thumb place and position send nothing.
  if (start == FTrack->ThumbStart && pos == FTrack->ThumbPos) return;
  FTrack->ThumbStart = start;
  FTrack->ThumbPos = pos;
  const TDestroyWatch alive(this);
  SendThumb(msg, SB_THUMBTRACK, pos);
  if (!alive.Gone() && HandleAllocated()) Invalidate();
}

void TScrollingWinControl::SendThumb(UINT AMsg, Integer ACode, Integer APos) {
  // The message's high word holds 16 bits; the whole position is asked of
  // the bar while the message is handled, as a window asks for its track
  // position.
  const std::optional<Integer> outer = FThumbPos;
  // Nested calls restore the outer value, so a handler that sends its own thumb message does not
  // lose it.
  FThumbPos = APos;
  const TDestroyWatch alive(this);
  Perform(AMsg, MAKEWPARAM(ACode, APos & 0xFFFF), 0);
  if (!alive.Gone()) FThumbPos = outer;
}

void TScrollingWinControl::EndTracking() {
  if (!FTrack) return;
  // Reset first, so handlers reached below, including the WM_CAPTURECHANGED from releasing the
  // capture, find no press and return.
  FTrack.reset();
  if (HandleAllocated()) {
    KillTimer(FHandle, kScrollRepeatTimer);
    Invalidate();
  }
  if (MouseCapture()) SetCaptureControl(nullptr);
}

void TScrollingWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // A scroll bar control names itself in lParam: its message is not about this window's own bars.
      if (M.LParam != 0) break;
      TControlScrollBar& bar = M.Msg == WM_VSCROLL ? *FVertScrollBar : *FHorzScrollBar;
      const Integer code = Integer(LOWORD(M.WParam));
      const bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
      // A thumb code sent through SendThumb carries the full position in FThumbPos; anything else
      // gets the 16-bit high word.
      const Integer pos = thumb && FThumbPos ? *FThumbPos : Integer(HIWORD(M.WParam));
      bar.ScrollMessage(code, pos);
      M.Result = 0;
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (M.WParam == WPARAM(HTVSCROLL) || M.WParam == WPARAM(HTHSCROLL)) {
        NCLButtonDown(M);
        M.Result = 0;
        return;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (FTrack) {
        TrackMouse(M);
        M.Result = 0;
        return;
      }
      break;
    case WM_TIMER:
      if (M.WParam == kScrollRepeatTimer) {
        TrackTimer();
        // The press may have ended during the tick; the timer then stops as well.
        if (!FTrack && HandleAllocated()) KillTimer(FHandle, kScrollRepeatTimer);
        M.Result = 0;
        return;
      }
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // The message still reaches the base class after tracking ends.
      EndTracking();
      break;
    case WM_PAINT:
      // Children may reach into the bars' room at the right and bottom: the bars go on top.
      TWinControl::Dispatch(M);
      // Only for a WM_PAINT with WParam 0, and only when a bar shows.
      if (M.WParam == 0 && HandleAllocated() && (FHorzShown || FVertShown)) {
        if (HDC dc = GetWindowDC(FHandle)) {
          PaintFrame(dc);
          ReleaseDC(FHandle, dc);
        }
      }
      return;
    default: break;
  }
  TWinControl::Dispatch(M);
}

// --- TScrollBox ---

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle.Include(csCaptureMouse);
  FControlStyle.Include(csClickEvents);
  FControlStyle.Include(csDoubleClicks);
  // The default size of a new box.
  SetBounds(0, 0, 185, 41);
}

// Two pixels each side, the width of the sunken edge PaintFrame draws.
TRect TScrollBox::BorderInsets() const { return FBorderStyle == bsSingle ? TRect{2, 2, 2, 2} : TRect{}; }

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  // Any value other than bsNone is kept as bsSingle.
  const TBorderStyle v = Value == bsNone ? bsNone : bsSingle;
  if (v == FBorderStyle) return;
  FBorderStyle = v;
  UpdateScrollBars();
  // The client area changes with the border, so size handling is told the new client size.
  Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
}

void RegisterScrollBoxClasses() {
  TClassInfo::Of<TScrollingWinControl, TWinControl>(u"TScrollingWinControl");
  // The defaults recorded here are the property values taken as the defaults: AutoScroll true and
  // BorderStyle bsSingle.
  TClassInfo::Of<TScrollBox, TScrollingWinControl>(u"TScrollBox")
      .Property(u"AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true)
      .Property(u"BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  RegisterClasses({ClassInfoOf<TScrollBox>()});
}
