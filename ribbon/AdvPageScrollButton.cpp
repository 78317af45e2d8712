/*
 * Implements a small windowed arrow button painted with a glow-button appearance. Hover and press
 * state pick the appearance colours Paint uses. MouseDown starts an owned repeat timer whose ticks
 * call Click while the left button stays captured. MouseUp clicks only when the held press never
 * repeated; FRepeated links the two paths, set by the tick and read and cleared on the left
 * release. Paint draws the parent underneath when transparent and idle, then the face and arrow,
 * then the parent again through the rounded corner pixels.
 */
#include "ribbon/AdvPageScrollButton.h"

#include "foundation/gdiplus/LookFlags.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "toolbar/ToolBarFaces.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

TAdvPageScrollButton::TAdvPageScrollButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FAppearance = std::make_unique<TGlowButtonAppearance>();
  // The appearance's change handler only invalidates, so any colour edit repaints the button.
  FAppearance->OnChange = [this](TObject* Sender) { AppearanceChanged(Sender); };
  SetBounds(0, 0, 23, 22);
  // No csClickEvents: the release itself decides whether the button clicks.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetParentFont(true);
  Font()->SetName(u"Tahoma");
  SetShowHint(false);
}

TAdvPageScrollButton::~TAdvPageScrollButton() {
  // The timer is an owned component; stop it before the button goes.
  if (FRepeatTimer != nullptr) FRepeatTimer->SetEnabled(false);
}

void TAdvPageScrollButton::AppearanceChanged(TObject*) { Invalidate(); }

void TAdvPageScrollButton::SetScrollArrow(TScrollArrow Value) {
  FScrollArrow = Value;
  Invalidate();
}

void TAdvPageScrollButton::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TAdvPageScrollButton::Click() { TCustomControl::Click(); }

void TAdvPageScrollButton::Dispatch(TMessage& Message) {
  // Reports the erase as handled so no window background is painted before Paint draws the face.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TAdvPageScrollButton::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  // FMouseEnter guards against a repeated enter message, which neither repaints nor fires
  // OnMouseEnter again.
  if (ComponentState().Contains(csDesigning) || FMouseEnter) return;
  FMouseEnter = true;
  if (Enabled()) Invalidate();
  if (OnMouseEnter) OnMouseEnter(this);
}

void TAdvPageScrollButton::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  if (ComponentState().Contains(csDesigning) || !FMouseEnter) return;
  FMouseEnter = false;
  if (Enabled()) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TAdvPageScrollButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // OnMouseDown may free the button.
  TDestroyWatch watch(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (watch.Gone()) return;
  if (Button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning)) return;
  // A new press starts unrepeated; MouseUp reads this to decide whether the release still clicks.
  FRepeated = false;
  if (FRepeatClick) {
    if (FRepeatTimer == nullptr) {
      FRepeatTimer = new TTimer(this);
      FRepeatTimer->SetEnabled(false);
      FRepeatTimer->OnTimer = [this](TObject* S) { RepeatTimerTick(S); };
    }
    // Restarting with the initial pause means the first repeated click comes FInitRepeatPause (400
    // ms by default) after the press. The first tick then switches the interval to FRepeatPause
    // (100 ms).
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(Cardinal(FInitRepeatPause));
    FRepeatTimer->SetEnabled(true);
  }
  FMouseDown = true;
  Invalidate();
}

void TAdvPageScrollButton::StopRepeat() {
  if (FRepeatTimer != nullptr) FRepeatTimer->SetEnabled(false);
}

void TAdvPageScrollButton::RepeatTimerTick(TObject*) {
  if (FRepeatTimer == nullptr) return;
  FRepeatTimer->SetInterval(Cardinal(FRepeatPause));
  // Only while the press that started the repeat still holds the mouse, on
  // a button still there to press (its own click may hide or disable it).
  if (!FMouseDown || !MouseCapture() || !Enabled() || !IsVisible()) {
    StopRepeat();
    return;
  }
  // If Click throws, the timer stops before the exception propagates, so a failing click is not
  // retried every pause.
  try {
    FRepeated = true;
    Click();
  } catch (...) {
    StopRepeat();
    throw;
  }
}

void TAdvPageScrollButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // OnMouseUp may free the button.
  TDestroyWatch watch(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (watch.Gone() || ComponentState().Contains(csDesigning)) return;
  Invalidate();
  // Only the left button that pressed the button clicks it, released over
  // it, and only when the repeat has not clicked for this press already.
  const bool pressed = FMouseDown && Button == mbLeft;
  if (Button == mbLeft) {
    FMouseDown = false;
    StopRepeat();
  }
  // Read before clearing so this release still knows the press repeated. A right-button release
  // leaves the flag for a left press still held.
  const bool repeated = FRepeated;
  if (Button == mbLeft) FRepeated = false;
  if (pressed && !repeated && Enabled() && IsVisible() && ClientRect().Contains(TPoint{X, Y})) Click();
}

void DrawPageScrollArrow(TCanvas* Canvas, Integer Width, Integer Height, TScrollArrow Arrow, TColor Color,
                         Integer PPI) {
  if (Arrow != saLeft && Arrow != saRight) return;
  // At 96 PPI c = 3 and d = 1. For saLeft the lines fall at x0+1, x0 and x0-1 and span 5, 3 and 1
  // pixels (LineTo leaves out its end point), so the tip points left, centred on Height/2.
  const Integer c = Integer(Round(PPI * 3 / 96.0));
  const Integer d = c / 2;
  const Integer x0 = Width / 2, y0 = Height / 2 - c + 1;
  Canvas->Pen()->SetColor(Color);
  for (Integer i = 0; i < c; ++i) {
    const Integer x = Arrow == saLeft ? x0 + d - i : x0 + i - d;
    Canvas->MoveTo(x, y0 + i);
    Canvas->LineTo(x, y0 + 2 * c - 1 - i);
  }
}

void TAdvPageScrollButton::Paint() {
  TCanvas* c = Canvas();
  const bool hot = FMouseEnter;
  // Only an idle transparent button shows its parent through; hover or press paints an opaque
  // face. The clip keeps the parent's paint inside the button.
  if (FTransparent && !hot && Parent() != nullptr) {
    const int saved = SaveDC(c->Handle());
    IntersectClipRect(c->Handle(), 0, 0, Width(), Height());
    // The parents' paint (a form's OnPaint) may free the button.
    const TDestroyWatch alive(this);
    PaintParentBackground(c->Handle());
    if (alive.Gone()) return;
    RestoreDC(c->Handle(), saved);
  }
  const TGlowButtonAppearance& a = *FAppearance;
  TColor clr, clrTo, mir, mirTo, border;
  TGDIPGradient grad, gradMirror;
  if (!Enabled()) {
    clr = a.ColorDisabled(), clrTo = a.ColorDisabledTo(), mir = a.ColorMirrorDisabled(),
    mirTo = a.ColorMirrorDisabledTo(), border = a.BorderColorDisabled(), grad = a.GradientDisabled(),
    gradMirror = a.GradientMirrorDisabled();
  } else if (FMouseDown) {
    // A pressed button inside a group keeps the plain border; only a standalone one takes the down
    // border.
    clr = a.ColorDown(), clrTo = a.ColorDownTo(), mir = a.ColorMirrorDown(), mirTo = a.ColorMirrorDownTo(),
    border = FButtonPosition != bpStandalone ? a.BorderColor() : a.BorderColorDown(), grad = a.GradientDown(),
    gradMirror = a.GradientMirrorDown();
  } else if (hot) {
    clr = a.ColorHot(), clrTo = a.ColorHotTo(), mir = a.ColorMirrorHot(), mirTo = a.ColorMirrorHotTo(),
    border = a.BorderColorHot(), grad = a.GradientHot(), gradMirror = a.GradientMirrorHot();
  } else {
    clr = a.Color(), clrTo = a.ColorTo(), mir = a.ColorMirror(), mirTo = a.ColorMirrorTo(), border = a.BorderColor(),
    grad = a.Gradient(), gradMirror = a.GradientMirror();
  }
  // On glass the corners are square and the button stands alone.
  const bool glass = gdiplus::GetGlassFlag();
  toolbar::DrawVistaButtonFace(c, ClientRect(), clr, clrTo, mir, mirTo, border, grad, gradMirror,
                               glass ? bpStandalone : FButtonPosition, hot, FTransparent && !hot && !FMouseDown,
                               Enabled(), !glass, true, false);
  DrawPageScrollArrow(c, Width(), Height(), FScrollArrow, toolbar::BlendColor(clBlack, border, 50),
                      GlyphResolution(toolbar::ToolBarScaleOf(this)));

  // The rounded corners' outer pixels show the parent.
  if (Parent() == nullptr || (FTransparent && !hot) || FButtonPosition == bpMiddle || glass) return;
  const Integer w = Width() - 1, h = Height() - 1;
  std::vector<TPoint> corners;
  // Left corners are taken unless the button is a group's right end, and right corners unless it
  // is the left end. For example, bpLeft collects only (0,0) and (0,h).
  if (FButtonPosition != bpRight) corners.insert(corners.end(), {TPoint{0, 0}, TPoint{0, h}});
  if (FButtonPosition != bpLeft) corners.insert(corners.end(), {TPoint{w, 0}, TPoint{w, h}});
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  for (const TPoint& p : corners) {
    HRGN px = CreateRectRgn(p.X, p.Y, p.X + 1, p.Y + 1);
    CombineRgn(rgn, rgn, px, RGN_OR);
    DeleteObject(px);
  }
  const int saved = SaveDC(c->Handle());
  SelectClipRgn(c->Handle(), rgn);
  const TDestroyWatch alive(this);
  PaintParentBackground(c->Handle());
  // The region is deleted before the watch is checked, so it is not leaked when the button is
  // gone.
  DeleteObject(rgn);
  if (alive.Gone()) return;
  RestoreDC(c->Handle(), saved);
}

}  // namespace ribbon
