/*
 * Computes DPI scale factors for controls and canvases, finds the style of a form's styler
 * component, and builds colour tone sets and colour conversions. A control's scale comes from its
 * parent form's monitor, else from the canvas's device context, else from the screen, always
 * relative to 96 PPI. GetCanvasDPIScale instead compares the measured height of a 9-point digit at
 * two resolutions. ChangeColorBrightness passes a colour through RGBtoHSV and HSVtoRGB, while
 * DarkenColorClamped scales the channels directly. IsVclStyleActive, HasGetLocaleInfoEx and
 * IsWindowsXPOrLater return fixed answers.
 */
#include "foundation/style/VornStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/style/AppStyler.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"  // before the monitors, which name windows
#include "platform/vcl/Monitors.h"

namespace {

// The screen's nominal resolution: what a control without a form and
// without a device context scales by.
Integer ScreenPixelsPerInch() { return Screen != nullptr ? Screen->PixelsPerInch() : 96; }

// The resolution of the monitor the form stands on (the screen's when no
// monitor is known): a form on a 144 PPI monitor scales by 1.5 whatever the
// screen's nominal resolution is. With one monitor its resolution is the
// screen's, which a resolution change sets.
Integer FormMonitorPixelsPerInch(const TCustomForm* Form) {
  // With fewer than two monitors the screen's value is used without asking the form for its
  // monitor.
  if (Screen == nullptr || Screen->MonitorCount() < 2) return ScreenPixelsPerInch();
  const TMonitor* m = Form->Monitor();
  // A missing monitor, or a reading of 0 or below, falls back to the screen's value.
  const Integer ppi = m != nullptr ? m->PixelsPerInch() : 0;
  return ppi > 0 ? ppi : ScreenPixelsPerInch();
}

// The resolution of the canvas's device context, the screen's without one.
Integer CanvasPixelsPerInch(TCanvas* ACanvas, int AIndex) {
  // AIndex picks the axis (LOGPIXELSX or LOGPIXELSY); without an allocated handle the screen's
  // single value is used for either axis.
  if (ACanvas != nullptr && ACanvas->HandleAllocated()) return GetDeviceCaps(ACanvas->Handle(), AIndex);
  return ScreenPixelsPerInch();
}

// The height of "0" in a 9-point font at the given resolution.
int ZeroHeightAt(Integer APixelsPerInch) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  // Converts 9 points to pixels with rounding, negated so that CreateFontW treats it as a
  // character height. At 96 PPI this is (864+36)/72 = 12; at 144 PPI it is (1296+36)/72 = 18.
  const int height = -static_cast<int>((9LL * APixelsPerInch + 36) / 72);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  // The previously selected object is kept so it can be put back, and the font deselected, before
  // the font is deleted.
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  const BOOL ok = GetTextExtentPoint32W(dc, u"0", 1, &size);
  if (old != nullptr) SelectObject(dc, old);
  if (font != nullptr) DeleteObject(font);
  DeleteDC(dc);
  // Returns 0 when the DC or the measurement fails; GetCanvasDPIScale treats 0 as no usable
  // measurement.
  return ok ? static_cast<int>(size.cy) : 0;
}

}  // namespace

// A control on a form scales by the form's monitor resolution, and only when the form is Scaled
// (else 1). Without a form the canvas's vertical resolution is used, then the screen's. A scaled
// form on a 120 PPI monitor gives 1.25.
float GetControlDPIScale(TControl* AControl, TCanvas* ACanvas) {
  float scale;
  if (TCustomForm* form = GetParentForm(AControl, true))
    scale = form->Scaled() ? static_cast<float>(FormMonitorPixelsPerInch(form)) / 96.0f : 1.0f;
  else if (ACanvas != nullptr && ACanvas->HandleAllocated())
    scale = static_cast<float>(GetDeviceCaps(ACanvas->Handle(), LOGPIXELSY)) / 96.0f;
  else
    scale = static_cast<float>(ScreenPixelsPerInch()) / 96.0f;
  // A zero resolution reading would give a scale of 0; it becomes 1 so callers never multiply
  // sizes by zero.
  return scale == 0 ? 1.0f : scale;
}

float GetCanvasDPIScale(TCanvas* ACanvas, TCustomForm* AForm) {
  // An unscaled form switches scaling off. With no form at all, the canvas or the screen decides.
  if (AForm != nullptr && !AForm->Scaled()) return 1.0f;
  const Integer ppi = CanvasPixelsPerInch(ACanvas, LOGPIXELSX);
  // At exactly 96 PPI the scale is 1, and the two font measurements are skipped.
  if (ppi == 96) return 1.0f;
  const int base = ZeroHeightAt(96);
  // The scale is the ratio of measured digit heights, not of resolutions, so font rounding is part
  // of it. If the digit is 14 pixels high at 96 and 21 at the target resolution, the scale is 1.5.
  const float scale = base > 0 ? static_cast<float>(ZeroHeightAt(ppi)) / static_cast<float>(base) : 0.0f;
  // A failed measurement at 96 PPI makes the scale 0, and a failed one at the target makes it 0
  // too; both fall back to 1.
  return scale <= 0 ? 1.0f : scale;
}

// Accepts a form or any control. It returns the style of the first enabled styler among the form's
// components whose style is not tsCustom, and ADefault when there is no form or no such styler.
TVornStyle GetFormStylerStyle(TComponent* AComponent, TVornStyle ADefault) {
  TCustomForm* form = dynamic_cast<TCustomForm*>(AComponent);
  if (form == nullptr) {
    auto* control = dynamic_cast<TControl*>(AComponent);
    if (control == nullptr) return ADefault;
    form = GetParentForm(control, true);
  }
  if (form == nullptr) return ADefault;
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* styler = dynamic_cast<TAdvFormStyler*>(form->Components(i));
    if (styler != nullptr && styler->Enabled() && styler->Style() != tsCustom) return styler->Style();
  }
  return ADefault;
}

bool IsVclStyleActive(TCustomStyleServices*, bool) { return false; }

void GetVclStyleColorTones(TColorTones& ATones) { ATones.Background.BrushColor = clNone; }

bool HasGetLocaleInfoEx() { return true; }

bool IsWindowsXPOrLater() { return true; }

// HasGetLocaleInfoEx always returns true, so this always gives Segoe UI.
String GetDefaultFontName() { return HasGetLocaleInfoEx() ? u"Segoe UI" : u"Tahoma"; }

// Only the three listed dark styles count as not light; every other style, tsCustom included, is
// light.
bool IsLightStyle(TVornStyle AStyle) {
  return AStyle != tsOffice2016Black && AStyle != tsOffice2019Gray && AStyle != tsOffice2019Black;
}

TColorTones EmptyColorTones() { return TColorTones{}; }

// Only the three Background colours are compared with clNone; the other tones are not looked at.
bool IsColorTonesEmpty(const TColorTones& ATones) {
  return ATones.Background.BrushColor == clNone && ATones.Background.BorderColor == clNone &&
         ATones.Background.TextColor == clNone;
}

TColorTones SystemColorTones() {
  TColorTones t;
  t.Background = {clWindow, clHighlight, clWindowText};
  t.Foreground = {0xC0C0C0, 0xC0C0C0, 0x000000};
  t.Selected = {clHighlight, clHighlight, clHighlightText};
  t.Hover = {0x808080, 0x808080, 0xFFFFFF};
  t.Disabled = {clWindow, 0xC0C0C0, 0xC0C0C0};
  return t;
}

// The background is white or black according to ALight, with AColor as its border. Selection uses
// AColor, and hover uses AColor darkened by 20%. The text colour parameter is not used.
void GetMetroTones(bool ALight, TColor AColor, TColor /*ATextColor*/, TColorTones& ATones) {
  ATones.Background = {ALight ? 0xFFFFFF : 0x000000, AColor, ALight ? 0x000000 : 0xFFFFFF};
  ATones.Foreground = {0xC0C0C0, 0xC0C0C0, 0x000000};
  ATones.Selected = {AColor, AColor, 0xFFFFFF};
  const TColor hover = DarkenColorClamped(AColor, 20);
  ATones.Hover = {hover, hover, 0xFFFFFF};
  ATones.Disabled = {0xC0C0C0, 0x808080, 0x808080};
}

namespace {

// Reads one 8-bit channel: shift 0 is red, 8 green and 16 blue, the same byte order that RGBColor
// packs.
Integer ChannelOf(TColor color, int shift) { return (static_cast<Cardinal>(color) >> shift) & 0xFF; }

TColor RGBColor(Integer r, Integer g, Integer b) {
  // Each channel is masked to 8 bits, so a value outside 0..255 wraps rather than saturating: 256
  // becomes 0.
  return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

}  // namespace

TColor DarkenColorClamped(TColor AColor, Integer APercent) {
  // ColorToRGB turns system colour constants into plain RGB first, so that the channels can be
  // read.
  const TColor c = ColorToRGB(AColor);
  auto scale = [APercent](Integer channel) {
    // Channel 200 darkened by 20% gives 200*80/100 = 160. A negative percent brightens, and the
    // clamp stops the result at 255: 200 at -50% gives 300, which is clamped to 255.
    const double v = channel * (100.0 - APercent) / 100.0;
    return static_cast<Integer>(Round(std::clamp(v, 0.0, 255.0)));
  };
  return RGBColor(scale(ChannelOf(c, 0)), scale(ChannelOf(c, 8)), scale(ChannelOf(c, 16)));
}

void RGBtoHSV(double R, double G, double B, double& H, double& S, double& V) {
  // V is the largest channel and S the spread relative to it, on the scale of the inputs (0..255
  // when called from ChangeColorBrightness).
  V = std::max({R, G, B});
  const double delta = V - std::min({R, G, B});
  S = V != 0 ? delta / V : 0;
  // A grey or black has no hue, so H becomes NaN; HSVtoRGB requires exactly that whenever S is 0.
  if (S == 0) {
    H = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // The hue sector follows whichever channel is largest. For R=255, G=128, B=0, delta is 255 and H
  // = 128*60/255 ≈ 30.1.
  if (R == V)
    H = (G - B) * 60 / delta;
  else if (G == V)
    H = (B - R) * 60 / delta + 120;
  else
    H = (R - G) * 60 / delta + 240;
  // A red-dominant colour with B greater than G gives a negative hue, which is moved into 0..360.
  if (H < 0) H += 360;
}

void HSVtoRGB(double H, double S, double V, double& R, double& G, double& B) {
  if (S == 0) {
    // A zero saturation with a real hue throws, so callers must pass NaN for greys, as
    // ChangeColorBrightness does.
    if (!std::isnan(H)) throw Exception(u"HSVtoRGB: S = 0 and H has a value");
    R = G = B = V;
    return;
  }
  // An infinite or NaN hue with non-zero saturation returns at once and leaves the outputs as they
  // were.
  if (!std::isfinite(H)) return;
  // An angle of 360 is treated as 0, which keeps the sector index within 0..5.
  if (H == 360) H = 0;
  const double h = H / 60;
  const double i = std::floor(h);
  const double f = h - i;
  // f is the position inside the 60° sector; q falls and t rises across it, and p is the floor
  // that the smallest channel takes.
  const double p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - S * (1 - f));
  switch (static_cast<int>(std::clamp(i, -1.0, 6.0))) {
    case 0: R = V, G = t, B = p; break;
    case 1: R = q, G = V, B = p; break;
    case 2: R = p, G = V, B = t; break;
    case 3: R = p, G = q, B = V; break;
    case 4: R = t, G = p, B = V; break;
    case 5: R = V, G = p, B = q; break;
    default: break;  // outside 0..360: outputs stay as they were
  }
}

TColor ChangeColorBrightness(TColor AColor, Integer APercent) {
  const TColor c = ColorToRGB(AColor);
  double h = 0, s = 0, v = 0;
  // Channels are passed on the 0..255 scale, so v comes back on that scale. A colour already at v
  // 255 changes saturation instead: pure red at -20% keeps v 255 and drops s to 0.8, which gives
  // (255, 51, 51).
  RGBtoHSV(ChannelOf(c, 0), ChannelOf(c, 8), ChannelOf(c, 16), h, s, v);
  // Value and saturation are kept in range: past it the channels would come
  // out negative (or above 255) and wrap into an unrelated colour.
  if (v < 255)
    v = std::clamp(v + v * APercent / 100, 0.0, 255.0);
  else
    s = std::clamp(s + s * APercent / 100, 0.0, 1.0);
  if (s == 0) h = std::numeric_limits<double>::quiet_NaN();  // a grey has no hue
  double r = 0, g = 0, b = 0;
  HSVtoRGB(h, s, v, r, g, b);
  // With 0x000080 at +50%, v is 128, below 255, so v becomes 192 and hue 0 gives R=192, G=0, B=0,
  // that is 0x0000C0.
  return RGBColor(static_cast<Integer>(Round(r)), static_cast<Integer>(Round(g)), static_cast<Integer>(Round(b)));
}
