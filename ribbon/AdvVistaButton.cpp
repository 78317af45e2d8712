/*
 * Draws and drives the small windowless arrow button. A glow-button appearance supplies the
 * colours, and each change to it repaints the button. The mouse messages track hover and press in
 * FMouseEnter and FMouseDown, and each handler that first calls the base class checks a destroy
 * watch afterwards, because the base can run application code that frees the button. Paint picks
 * the face colours by state, then draws the one glyph chosen by ScrollArrow and ArrowStyle. The
 * glyph helpers draw on any canvas at the PPI that GlyphResolution derives from the toolbar scale.
 */
#include "ribbon/AdvVistaButton.h"

#include "foundation/gdiplus/GPBrush.h"
#include "foundation/gdiplus/GPGraphics.h"
#include "foundation/gdiplus/GPGraphicsPath.h"
#include "foundation/gdiplus/GPPen.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "toolbar/ToolBarFaces.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

TAdvVistaButton::TAdvVistaButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FAppearance = std::make_unique<TGlowButtonAppearance>();
  FAppearance->OnChange = [this](TObject* Sender) { AppearanceChanged(Sender); };
  // The default size is 23 by 22 pixels.
  SetBounds(0, 0, 23, 22);
  // With the mouse captured, MouseUp still arrives when the button is released outside; the
  // ClientRect test there then refuses the click.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetParentFont(true);
  Font()->SetName(u"Tahoma");
  SetShowHint(false);
}

TAdvVistaButton::~TAdvVistaButton() = default;

void TAdvVistaButton::AppearanceChanged(TObject*) { Invalidate(); }

void TAdvVistaButton::SetScrollArrow(TScrollArrow Value) {
  FScrollArrow = Value;
  Invalidate();
}

void TAdvVistaButton::SetArrowStyle(TArrowStyle Value) {
  // An equal value returns without a repaint; SetScrollArrow, SetTransparent and SetButtonPosition
  // repaint on every call.
  if (FArrowStyle == Value) return;
  FArrowStyle = Value;
  Invalidate();
}

void TAdvVistaButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

void TAdvVistaButton::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TAdvVistaButton::SetButtonPosition(TButtonPosition Value) {
  FButtonPosition = Value;
  Invalidate();
}

bool TAdvVistaButton::IsGlassDrawn() const {
  // A quick-access toolbar parent decides alone; any other parent falls back to both global flags.
  if (auto* q = dynamic_cast<TAdvCustomQuickAccessToolBar*>(Parent())) return q->IsAeroVista();
  return gdiplus::GetGlassFlag() && gdiplus::GetScenicRibbonFlag();
}

void TAdvVistaButton::Dispatch(TMessage& Message) {
  // The erase is answered as handled and never reaches the base dispatch.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(Message);
}

void TAdvVistaButton::CMMouseEnter(TMessage& Message) {
  // The handlers may free the button.
  TDestroyWatch watch(this);
  TGraphicControl::CMMouseEnter(Message);
  // FMouseEnter makes a repeated enter a no-op, so OnMouseEnter fires only on the change from
  // outside to inside.
  if (watch.Gone() || FMouseEnter) return;
  FMouseEnter = true;
  // While FDown is set, the face uses the down colours whatever the hover, so no repaint is
  // needed.
  if (Enabled() && !FDown) Invalidate();
  if (OnMouseEnter) OnMouseEnter(this);
}

void TAdvVistaButton::CMMouseLeave(TMessage& Message) {
  // The handlers may free the button, its toolbar with it.
  TDestroyWatch watch(this);
  TGraphicControl::CMMouseLeave(Message);
  if (watch.Gone()) return;
  if (FMouseEnter) {
    FMouseEnter = false;
    if (Enabled() && !FDown) Invalidate();
    if (OnMouseLeave) OnMouseLeave(this);
    if (watch.Gone()) return;
  }
  // This runs on every leave, even one with no recorded enter, so glass siblings are repainted
  // whenever the toolbar is on glass.
  if (auto* q = dynamic_cast<TAdvCustomQuickAccessToolBar*>(Parent()); q != nullptr && q->IsAeroVista())
    q->InvalidateGlassChildren();
}

void TAdvVistaButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // OnMouseDown may free the button.
  TDestroyWatch watch(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // Only a left press on an enabled button sets the pressed state that MouseUp needs before it
  // clicks.
  if (watch.Gone() || Button != mbLeft || !Enabled()) return;
  FMouseDown = true;
  Invalidate();
}

void TAdvVistaButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // OnMouseUp may free the button.
  TDestroyWatch watch(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (watch.Gone()) return;
  Invalidate();
  // Only the left button that pressed the button clicks it, and only when
  // it is released over the button: another button or a release elsewhere
  // (the user changed their mind) does nothing. Hidden while held, it is
  // under the pointer no more: the mouse it kept is released elsewhere.
  const bool pressed = FMouseDown;
  // The flag is cleared before Click, so the click handler already sees the button as released.
  FMouseDown = false;
  if (Button == mbLeft && pressed && Enabled() && IsVisible() && ClientRect().Contains(TPoint{X, Y})) Click();
}

void TAdvVistaButton::Paint() {
  TCanvas* c = Canvas();
  const TGlowButtonAppearance& a = *FAppearance;
  TColor clr, clrTo, mir, mirTo, border;
  TGDIPGradient grad, gradMirror;
  // Normal means enabled, neither pressed nor down, and not hovered.
  const bool normal = Enabled() && !(FMouseDown || FDown) && !FMouseEnter;
  if (!Enabled()) {
    clr = a.ColorDisabled(), clrTo = a.ColorDisabledTo(), mir = a.ColorMirrorDisabled(),
    mirTo = a.ColorMirrorDisabledTo(), border = a.BorderColorDisabled(), grad = a.GradientDisabled(),
    gradMirror = a.GradientMirrorDisabled();
  } else if (FMouseDown || FDown) {
    clr = a.ColorDown(), clrTo = a.ColorDownTo(), mir = a.ColorMirrorDown(), mirTo = a.ColorMirrorDownTo(),
    border = a.BorderColorDown(), grad = a.GradientDown(), gradMirror = a.GradientMirrorDown();
    // While the button is actually pressed in a grouped position, the normal border is kept so the
    // group's outline stays whole.
    if (FMouseDown && FButtonPosition != bpStandalone) border = a.BorderColor();
  } else if (FMouseEnter) {
    clr = a.ColorHot(), clrTo = a.ColorHotTo(), mir = a.ColorMirrorHot(), mirTo = a.ColorMirrorHotTo(),
    border = a.BorderColorHot(), grad = a.GradientHot(), gradMirror = a.GradientMirrorHot();
  } else {
    clr = a.Color(), clrTo = a.ColorTo(), mir = a.ColorMirror(), mirTo = a.ColorMirrorTo(), border = a.BorderColor(),
    grad = a.Gradient(), gradMirror = a.GradientMirror();
  }
  // In the normal state the button is its glyph over what lies behind it;
  // the face is drawn there only on the first paint at a new scale.
  const Single scale = toolbar::ToolBarScaleOf(this);
  const TRect r = ClientRect();
  // FDPIScale starts at 1.0. At scale 1.0 a normal paint skips the face. At 1.5 the first paint
  // draws it and stores 1.5.
  if (!normal || FDPIScale != scale) {
    FDPIScale = scale;
    // The face is drawn transparent only when the transparent flag is set and the button is
    // neither hovered, pressed nor down.
    toolbar::DrawVistaButtonFace(c, r, clr, clrTo, mir, mirTo, border, grad, gradMirror, FButtonPosition,
                                 FMouseEnter, FTransparent && !FMouseEnter && !(FMouseDown || FDown), Enabled(), true,
                                 true, false);
  }

  const Integer cx = Width() / 2, cy = Height() / 2;
  // The arrow pen is an even blend of black and the state's border colour.
  c->Pen()->SetColor(toolbar::BlendColor(clBlack, border, 50));
  auto stroke = [c](Integer x, Integer y0, Integer y1) {
    c->MoveTo(x, y0);
    c->LineTo(x, y1);
  };
  switch (FScrollArrow) {
    case saLeft:
      // For a 23 by 22 button, cx = cy = 11. LineTo leaves out its end pixel, so this draws a dot
      // at x 10, three pixels at x 11 and five at x 12: a left-pointing triangle.
      c->SetPixels(cx - 1, cy, c->Pen()->Color());
      stroke(cx, cy - 1, cy + 2);
      stroke(cx + 1, cy - 2, cy + 3);
      break;
    case saRight:
      // This is the left arrow mirrored: five, three, then one pixel.
      if (FArrowStyle == asSingle) {
        stroke(cx - 1, cy - 2, cy + 3);
        stroke(cx, cy - 1, cy + 2);
        c->SetPixels(cx + 1, cy, c->Pen()->Color());
      } else if (FArrowStyle == asDouble) {
        // The double arrow's rectangle is moved 6 pixels down and 1 right inside the client area.
        TRect ar = r;
        ar.Top += 6;
        ar.Left += 1;
        DrawDoubleRightArrow(c, ar, IsGlassDrawn(), GlyphResolution(scale));
      }
      break;
    case saBottom: {
      TRect gr = r;
      // The customize glyph's rectangle loses 4 pixels at the bottom.
      gr.Bottom -= 4;
      DrawCustomizeGlyph(c, gr, a.TextColor(), GlyphResolution(scale));
      break;
    }
    default:
      break;
  }
}

// A scale of 1.5 gives 144 and a scale of 2.0 gives 192.
Integer GlyphResolution(Single Scale) { return Integer(Round(96.0 * double(Scale))); }

void DrawDoubleRightArrow(TCanvas* Canvas, const TRect& R, bool Glass, Integer PPI) {
  // e is the arm length: 3 at 96 PPI and 6 at 192. y0 reduces to half the rectangle's height.
  const Integer e = Integer(Round(PPI * 3 / 96.0));
  const Integer x0 = Integer(Round((R.Right - R.Left - 2 * e - 1) / 2.0 + e));
  const Integer y0 = Integer(Round((R.Bottom - R.Top - 2 * e + 1) / 2.0 + (2 * e - 1) / 2.0));
  if (Glass) {
    // Filled shapes without an outline: on glass a pen's edge would show.
    gdiplus::TGPGraphics g(Canvas->Handle());
    gdiplus::TGPSolidBrush black(ARGB(0xFF000000));
    // The two chevrons start at x0 - e and x0 + 1, so a one-pixel gap separates them.
    for (Integer left : {x0 - e, x0 + 1}) {
      const Single l = Single(left), tip = Single(left + e), y = Single(y0), d = Single(e);
      gdiplus::TGPGraphicsPath p;
      // The path runs down the back edge, along the lower slope to the tip, then back up the upper
      // slope.
      p.AddLine(l, y - d + 1, l, y + d - 1);
      p.AddLine(l, y + d, tip, y);
      p.AddLine(tip, y, l, y - d);
      p.CloseFigure();
      g.FillPath(&black, &p);
    }
    return;
  }
  Canvas->Pen()->SetColor(clBlack);
  // Step k draws a column for each chevron. With e = 3, the lengths are 5, 3 and 1 pixels, so each
  // chevron narrows to its tip.
  for (Integer k = 0; k < e; ++k) {
    for (Integer x : {x0 + k - e + 1, x0 + k + 2}) {
      Canvas->MoveTo(x, y0 + k - e + 1);
      Canvas->LineTo(x, y0 + e - k);
    }
  }
}

void DrawCustomizeGlyph(TCanvas* Canvas, const TRect& R, TColor C, Integer PPI) {
  const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  const Integer mid = (B - T) / 2;
  // A PPI of zero or below is treated as 96.
  const double s = PPI > 0 ? PPI / 96.0 : 1.0;
  gdiplus::TGPGraphics g(Canvas->Handle());
  gdiplus::TGPPen pen(toolbar::ColorToARGB(C), 1);
  gdiplus::TGPSolidBrush brush(toolbar::ColorToARGB(C));
  auto line = [&g](gdiplus::TGPPen* P, Integer X0, Integer Y0, Integer X1, Integer Y1) {
    g.DrawLine(P, Single(X0), Single(Y0), Single(X1), Single(Y1));
  };
  // Above about 106 PPI the glyph is laid out with scaled offsets from the left edge; otherwise
  // fixed pixel offsets from the bottom-right corner are used.
  if (s > 1.1) {
    auto sc = [s](double v) { return Integer(Round(v * s)); };
    line(&pen, L + sc(3), mid, L + sc(9), mid);
    const gdiplus::TGPPoint tri[] = {
        {L + sc(3), mid + sc(2)}, {L + sc(9) + 1, mid + sc(2)}, {(Rt - L) / 2, mid + sc(5)}, {L + sc(3), mid + sc(2)}};
    g.FillPolygon(&brush, tri, 4);
    return;
  }
  // The fixed layout puts a 5-pixel bar 9 pixels above the bottom and a downward triangle 6 to 3
  // pixels above it.
  line(&pen, Rt - 10, B - 9, Rt - 5, B - 9);
  const gdiplus::TGPPoint tri[] = {{Rt - 10, B - 6}, {Rt - 4, B - 6}, {Rt - 7, B - 3}};
  g.FillPolygon(&brush, tri, 3);
  // A light edge below the bar and the triangle: white, partly letting
  // the face through.
  gdiplus::TGPPen light(ARGB(0xC8FFFFFF), 1);
  // The light line sits one pixel below the bar, and the path after it follows the triangle's two
  // lower sides one pixel down.
  line(&light, Rt - 10, B - 8, Rt - 5, B - 8);
  gdiplus::TGPGraphicsPath edge;
  edge.AddLine(Single(Rt - 10), Single(B - 5), Single(Rt - 7), Single(B - 2));
  edge.AddLine(Single(Rt - 7), Single(B - 2), Single(Rt - 5), Single(B - 5));
  g.DrawPath(&light, &edge);
}

}  // namespace ribbon
