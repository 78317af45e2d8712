/*
 * Draws and measures toolbar captions: plain captions through GDI+ or the canvas, glow captions (a
 * bitmap, a glass text path, a GDI+ string or the canvas), glass outline text on a DC with an
 * optional shadow, text widths, themed composited text and the glass caption bar. Every drawing
 * routine first clears TextRect, picks the caption and returns on an empty caption or a missing
 * canvas or font. It then measures into TextRect and draws only when Draw is set, so one call
 * serves both to lay out and to paint. The helpers below share the format, rendering hint and
 * colour rules among all routines.
 */
#include "toolbar/ToolBarText.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rtl/Math.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Window.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

using namespace gdiplus;

namespace {

// Disabled text takes this colour on every path, both the GDI+ brush and the canvas font.
constexpr TColor kDisabledTextColor = 0x808080;

// Turns the float coordinates GDI+ returns into integer pixels.
Integer TextRound(double v) { return Integer(Round(v)); }

// Caption wins; WideCaption is used only when Caption is empty. The result refers to one of the
// caller's strings, so it lives as long as they do.
const String& PickCaption(const String& Caption, const String& WideCaption) {
  return Caption.empty() ? WideCaption : Caption;
}

// Each edge is rounded on its own, so the right edge is round(X + Width), not round(X) +
// round(Width): X 0.4 and Width 10.4 give left 0 and right round(10.8) = 11.
TRect RoundedBox(const TGPRectF& b) {
  return TRect{TextRound(b.X), TextRound(b.Y), TextRound(b.X + b.Width), TextRound(b.Y + b.Height)};
}

TRect RoundedRect(const TGPRectF& r) { return RoundedBox(r); }

// taLeftJustify, and any value other than the two tested, maps to Near.
GpStringAlignment TextAlign(TAlignment A) {
  return A == taRightJustify ? StringAlignmentFar : A == taCenter ? StringAlignmentCenter : StringAlignmentNear;
}

// Left alignment adds no flag.
UINT TextAlignFlag(TAlignment A) { return A == taRightJustify ? DT_RIGHT : A == taCenter ? DT_CENTER : 0; }

// The format every caption routine uses: no flags, the alignment asked for,
// centred vertically, hot keys underlined.
void PrepareFormat(TGPStringFormat& F, TAlignment A) {
  F.SetAlignment(TextAlign(A));
  F.SetLineAlignment(StringAlignmentCenter);
  F.SetHotkeyPrefix(HotkeyPrefixShow);
}

// aaNone, or any other value, leaves the graphics object's default hint in place.
void PrepareRendering(TGPGraphics& G, TAntiAlias R) {
  if (R == aaClearType)
    G.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
  else if (R == aaAntiAlias)
    G.SetTextRenderingHint(TextRenderingHintAntiAlias);
}

// Font must not be null; every caller checks it before getting here.
ARGB TextColor(TFont* Font, bool Enabled) { return ColorToARGB(Enabled ? Font->Color() : kDisabledTextColor); }

// The family of Font, or "Arial" when GDI+ does not know it.
std::unique_ptr<TGPFontFamily> TextFamily(TFont* Font) {
  auto family = std::make_unique<TGPFontFamily>(Font->Name());
  if (family->GetLastStatus() != Ok) family = std::make_unique<TGPFontFamily>(u"Arial");
  return family;
}

// The outline DrawGlowTextOnDC draws on glass: bold, two points above Font,
// grown with Scale, in pixels (the unit of a path's text).
constexpr Integer kGlassOutlineStyle = FontStyleBold;
// Example: Size 9 at Scale 1.5 gives (9 + 2) * 1.5 = 16.5 px. GetGlassGlowTextWidth uses the same
// size, so the width it measures matches the drawn outline.
Single GlassOutlineSize(TFont* Font, Single Scale) { return (Single(Font->Size()) + 2) * Scale; }

// DrawText's measurement on DC with Font selected: Box's top-left stays,
// its right and bottom follow the text.
void MeasureWithGDI(HDC DC, TFont* Font, const String& Text, TRect& Box, UINT Flags) {
  // The previous font is put back, so the DC leaves this call with the state it came in with.
  HGDIOBJ old = SelectObject(DC, Font->Handle());
  DrawTextW(DC, Text.c_str(), Integer(Text.size()), &Box, Flags | DT_CALCRECT);
  SelectObject(DC, old);
}

// The longest prefix of Text that fits Width followed by Suffix. Widths grow
// with the prefix, so halving the range finds it in a few measures however
// long the caption is.
String FitPrefix(TGPGraphics& G, const String& Text, const String& Suffix, const TGPFont* Font,
                 const TGPStringFormat* Format, const TGPRectF& Layout, Single Width) {
  auto fits = [&](size_t n) {
    TGPRectF box{};
    G.MeasureString(Text.substr(0, n) + Suffix, -1, Font, Layout, Format, box);
    return box.Width <= Width;
  };
  // When nothing fits, lo stays 0 and only Suffix is returned, even if Suffix alone overruns
  // Width.
  size_t lo = 0, hi = Text.size();  // the answer lies in [lo, hi]
  while (lo < hi) {
    // mid rounds up so lo = mid always moves forward; rounding down would loop forever at lo 0, hi
    // 1 when one character fits. Example: 10 characters of which 6 fit: mids 5, 8, 6 and 7 end
    // with lo 6.
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return Text.substr(0, lo) + Suffix;
}

}  // namespace

void DrawCaptionText(TCanvas* Canvas, const String& Caption, const String& WideCaption, TFont* Font, const TRect& R,
                     TAlignment Alignment, UINT GDIFlags, TAntiAlias TextRendering, bool Enabled, bool Ellipsis,
                     bool WordWrap, bool Draw, TRect& TextRect) {
  TextRect = TRect{0, 0, 0, 0};
  const String& caption = PickCaption(Caption, WideCaption);
  if (caption.empty() || Canvas == nullptr || Font == nullptr) return;
  // Only the face name is copied; the canvas keeps its own size, style and colour for the GDI path
  // below.
  Canvas->Font()->SetName(Font->Name());
  if (TextRendering != aaNone && IsVectorFont(Canvas)) {
    TGPGraphics g(Canvas->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    PrepareRendering(g, TextRendering);
    std::unique_ptr<TGPFont> font(g.MakeFont(Font));
    TGPStringFormat format(0);
    PrepareFormat(format, Alignment);
    const Single w = Single(R.Right - R.Left), h = Single(R.Bottom - R.Top);
    const TGPRectF layout = GPRectF(Single(R.Left), Single(R.Top), w, h);
    // A 1000-px-wide box keeps the caption on one line, so the measured width shows how far it
    // runs past R.
    const TGPRectF wide = GPRectF(Single(R.Left), Single(R.Top), 1000, h);
    TGPRectF box{};
    // It is measured in R itself when only measuring, or when wrapping without an ellipsis.
    // Otherwise it is measured on the single wide line that the truncation test needs.
    g.MeasureString(caption, -1, font.get(), !Draw || (WordWrap && !Ellipsis) ? layout : wide, &format, box);
    TextRect = RoundedBox(box);
    if (!Draw) return;
    String text = caption;
    // The caption is cut only when it overruns and either an ellipsis is asked for or wrapping is
    // off. Without an ellipsis the suffix is empty, so the text is simply clipped to the prefix
    // that fits.
    if (box.Width > w && (Ellipsis || !WordWrap))
      text = FitPrefix(g, caption, Ellipsis ? String(u"...") : String(), font.get(), &format, wide, w);
    TGPSolidBrush brush(TextColor(Font, Enabled));
    g.DrawString(text, -1, font.get(), layout, &format, &brush);
    return;
  }
  // Through the canvas, so its font, colour and brush are the DC's.
  String text = caption;
  // The GDI measure is single-line in a box at the origin, so here TextRect is not placed at R as
  // the GDI+ measure is.
  TextRect = TRect{0, 0, 1000, 100};
  Canvas->TextRect(TextRect, text, DT_CALCRECT | DT_SINGLELINE);
  if (!Draw) return;
  // R is const, and TextRect takes the rectangle by reference, so it works on a copy.
  TRect r = R;
  Canvas->TextRect(r, text, GDIFlags);
}

void DrawGlowText(TCanvas* Canvas, const String& Caption, const String& WideCaption, TFont* Font, const TGPRectF& R,
                  TAlignment Alignment, TAntiAlias TextRendering, bool Enabled, bool Glass, bool UseBitmap,
                  TColor BackColor, bool Draw, TRect& TextRect, Single Scale) {
  TextRect = TRect{0, 0, 0, 0};
  const String& caption = PickCaption(Caption, WideCaption);
  if (caption.empty() || Canvas == nullptr || Font == nullptr) return;
  TGPGraphics g(Canvas->Handle());
  // Smoothing is skipped only when drawing on glass, where the glass branches choose their own
  // mode.
  if (!(Glass && Draw)) g.SetSmoothingMode(SmoothingModeAntiAlias);
  PrepareRendering(g, TextRendering);
  std::unique_ptr<TGPFont> font(g.MakeFont(Font));
  TGPStringFormat format(0);
  PrepareFormat(format, Alignment);
  // With no trimming, the measure reports the whole caption rather than a trimmed one.
  format.SetTrimming(StringTrimmingNone);
  TGPSolidBrush brush(TextColor(Font, Enabled));

  if (TextRendering != aaNone) {
    TGPRectF box{};
    g.MeasureString(caption, -1, font.get(), R, &format, box);
    TextRect = RoundedBox(box);
  } else {
    // Two pixels wide: the text breaks at every word break.
    TextRect = TRect{TextRound(R.X), TextRound(R.Y), TextRound(R.X) + 2, TextRound(R.Y)};
    MeasureWithGDI(Canvas->Handle(), Font, caption, TextRect, DT_WORDBREAK);
  }
  if (!Draw) return;

  const UINT align = TextAlignFlag(Alignment);
  if (Glass && UseBitmap) {
    const Integer w = TextRound(R.Width), h = TextRound(R.Height);
    // No bitmap is made for an empty box or one over 2^25 pixels; nothing is drawn then.
    if (w <= 0 || h <= 0 || Int64(w) * h > (Int64(1) << 25)) return;
    TBitmap bitmap(w, h);
    TCanvas* bc = bitmap.Canvas();
    // With clNone the bitmap is not filled before the text goes on.
    if (BackColor != clNone) {
      bc->Brush()->SetStyle(bsSolid);
      bc->Brush()->SetColor(BackColor);
      bc->FillRect(TRect{0, 0, w, h});
    }
    bc->Font()->Assign(Font);
    bc->Font()->SetColor(Enabled ? Font->Color() : kDisabledTextColor);
    bc->Brush()->SetStyle(bsClear);
    TRect r{0, 0, w, h};
    String text = caption;
    bc->TextRect(r, text, DT_VCENTER | DT_SINGLELINE | align);
    // The bitmap goes to R's corner shifted 2 px right and 1 px down.
    DrawPicture(&g, nullptr, TPoint{TextRound(R.X) + 2, TextRound(R.Y) + 1}, true, &bitmap);
  } else if (Glass) {
    g.SetSmoothingMode(SmoothingModeHighSpeed);
    // Scale 1 adds 3 points, any other scale 2, and the sum is then multiplied by Scale. Example:
    // Size 9 gives 12 at Scale 1 and 11 * 1.25 = 13.75 at Scale 1.25.
    const Single size = Single(Font->Size()) + (Scale == 1.0f ? 3 : 2);
    std::unique_ptr<TGPFontFamily> family = TextFamily(Font);
    TGPGraphicsPath path;
    path.AddString(caption, -1, family.get(), FontStyleRegular, size * Scale, R, &format);
    g.FillPath(&brush, &path);
  } else if (TextRendering != aaNone) {
    g.DrawString(caption, -1, font.get(), R, &format, &brush);
  } else {
    Canvas->Font()->Assign(Font);
    Canvas->Font()->SetColor(Enabled ? Font->Color() : kDisabledTextColor);
    Canvas->Brush()->SetStyle(bsClear);
    TRect r = RoundedRect(R);
    String text = caption;
    Canvas->TextRect(r, text, DT_VCENTER | DT_SINGLELINE | align);
  }
}

// Measures as DrawGlowText does but draws only a GDI+ string, or on glass the bold outline path of
// GlassOutlineSize.
void DrawGlowTextOnDC(HDC DC, const String& Caption, const String& WideCaption, TFont* Font, const TGPRectF& R,
                      TAlignment Alignment, TAntiAlias TextRendering, bool Enabled, bool Glass, TColor GlowColor,
                      bool Draw, TRect& TextRect, Single Scale) {
  TextRect = TRect{0, 0, 0, 0};
  const String& caption = PickCaption(Caption, WideCaption);
  if (caption.empty() || DC == nullptr || Font == nullptr) return;
  TGPGraphics g(DC);
  if (!(Glass && Draw)) g.SetSmoothingMode(SmoothingModeAntiAlias);
  PrepareRendering(g, TextRendering);
  std::unique_ptr<TGPFont> font(g.MakeFont(Font));
  TGPStringFormat format(0);
  PrepareFormat(format, Alignment);
  format.SetTrimming(StringTrimmingNone);
  TGPSolidBrush brush(TextColor(Font, Enabled));

  if (TextRendering != aaNone) {
    TGPRectF box{};
    g.MeasureString(caption, -1, font.get(), R, &format, box);
    TextRect = RoundedBox(box);
  } else {
    TextRect = TRect{TextRound(R.X), TextRound(R.Y), TextRound(R.X) + 2, TextRound(R.Y)};
    MeasureWithGDI(DC, Font, caption, TextRect, DT_WORDBREAK);
  }
  if (!Draw) return;

  if (!Glass) {
    g.DrawString(caption, -1, font.get(), R, &format, &brush);
    return;
  }
  g.SetSmoothingMode(SmoothingModeHighSpeed);
  const Single size = GlassOutlineSize(Font, Scale);
  std::unique_ptr<TGPFontFamily> family = TextFamily(Font);
  if (GlowColor != clNone) {
    // A dark copy one pixel lower sets the text off the glass.
    TGPGraphicsPath shadow;
    shadow.AddString(caption, -1, family.get(), kGlassOutlineStyle, size, GPRectF(R.X, R.Y + 1, R.Width, R.Height),
                     &format);
    TGPSolidBrush dark(ColorToARGB(DarkenColor(GlowColor, 35)));
    // The shadow is filled first, so the text path drawn next covers all of it except the lower
    // edge.
    g.FillPath(&dark, &shadow);
  }
  TGPGraphicsPath path;
  path.AddString(caption, -1, family.get(), kGlassOutlineStyle, size, R, &format);
  g.FillPath(&brush, &path);
}

// A measure-only call (Draw false) off the glass in a 1000 by 100 box. An empty caption or a
// missing font leaves TextRect zero, so the width returned is 0.
Integer GetGlowTextWidth(TCanvas* Canvas, const String& Caption, const String& WideCaption, TAntiAlias TextRendering,
                         TFont* Font) {
  if (Canvas == nullptr) return 0;
  TRect r{};
  DrawGlowTextOnDC(Canvas->Handle(), Caption, WideCaption, Font, GPRectF(0, 0, 1000, 100), taLeftJustify, TextRendering,
                   true, false, clNone, false, r, 1.0f);  // measured off the glass: no scale applies
  return r.Right - r.Left;
}

Integer GetGlassGlowTextWidth(TCanvas* Canvas, const String& Caption, const String& WideCaption, TFont* Font,
                              Single Scale) {
  const String& caption = PickCaption(Caption, WideCaption);
  // !(Scale > 0) rejects zero, negative and NaN scales alike.
  if (caption.empty() || Canvas == nullptr || Font == nullptr || !(Scale > 0)) return 0;
  TGPGraphics g(Canvas->Handle());
  std::unique_ptr<TGPFontFamily> family = TextFamily(Font);
  TGPFont font(family.get(), GlassOutlineSize(Font, Scale), kGlassOutlineStyle, UnitPixel);
  TGPStringFormat format(0);
  PrepareFormat(format, taLeftJustify);
  format.SetTrimming(StringTrimmingNone);
  TGPRectF box{};
  // An empty layout box leaves the width unbounded, so the caption is measured on one line.
  g.MeasureString(caption, -1, &font, GPRectF(0, 0, 0, 0), &format, box);
  // Rounded up: a box this wide holds the outline on one line.
  return Integer(std::ceil(box.Width));
}

void DrawCompositedText(HDC DC, const String& Text, Integer Length, DWORD Flags, HTHEME Theme, const TRect& R) {
  if (DC == nullptr) return;
  DTTOPTS options{};
  // The text is drawn black (crText 0) with a 12-px glow, composited for the glass surface.
  options.dwFlags = DTT_COMPOSITED | DTT_GLOWSIZE | DTT_TEXTCOLOR;
  options.crText = 0;
  options.iGlowSize = 12;
  // Never past the text's end; a negative length means "up to the end".
  const Integer length = Length < 0 ? -1 : std::min<Integer>(Length, Integer(Text.size()));
  TRect r = R;
  advtbxpvs::DrawThemeTextEx(Theme, DC, 1, 1, Text.c_str(), length, Flags, &r, &options);
}

// Paints the caption bar into a glass bitmap on a memory DC and then copies it to the window at
// CaptionRect. It draws nothing when composition is off, the size is bad, or the theme or a DC
// cannot be had.
void DrawGlassText(TWinControl* Control, const String& Caption, bool WhiteFade, TColor HighlightColor,
                   const TRect& QATRect, bool ShowQATFrame, const TRect& CaptionRect) {
  // Off the glass the transparent bitmap would show as a black box.
  if (Control == nullptr || !IsDwmCompositionActive()) return;
  const Integer W = CaptionRect.Right - CaptionRect.Left, H = CaptionRect.Bottom - CaptionRect.Top;
  // The same 2^25-pixel cap as the glow bitmap; an empty caption rectangle draws nothing.
  if (W <= 0 || H <= 0 || Int64(W) * H > (Int64(1) << 25)) return;
  HWND wnd = Control->Handle();
  HTHEME theme = advtbxpvs::OpenThemeData(wnd, u"CompositedWindow::Window");
  if (theme == nullptr) return;
  HDC dc = GetDC(wnd);
  HDC mem = dc != nullptr ? CreateCompatibleDC(dc) : nullptr;
  if (mem != nullptr) {
    HBITMAP dib = CreateGlassBitmap(dc, W, H);
    if (dib != nullptr) {
      // The layers go on in this order: highlight, white fade, QAT frame, then the caption on top.
      HGDIOBJ oldBitmap = SelectObject(mem, dib);
      HFONT font = nullptr;
      HGDIOBJ oldFont = nullptr;
      LOGFONTW lf{};
      if (advtbxpvs::GetThemeSysFont(theme, TMT_CAPTIONFONT, &lf) == S_OK) {
        font = CreateFontIndirectW(&lf);
        if (font != nullptr) oldFont = SelectObject(mem, font);
      }
      if (HighlightColor != clNone) FillGlowHighlight(mem, CaptionRect);
      if (WhiteFade) FillAlphaGradient(mem, CaptionRect, clWhite, 0, 20);
      if (ShowQATFrame) DrawQATFrame(mem, QATRect, ToolBarScaleOf(Control));
      DrawCompositedText(mem, Caption, -1, DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS, theme,
                         TRect{4, CaptionRect.Top + 6, W, H});
      BitBlt(dc, CaptionRect.Left, CaptionRect.Top, W, H, mem, 0, 0, SRCCOPY);
      // The font and bitmap are selected out before they are deleted; the memory DC, the window DC
      // and the theme are then freed in turn.
      if (font != nullptr) {
        SelectObject(mem, oldFont);
        DeleteObject(font);
      }
      SelectObject(mem, oldBitmap);
      DeleteObject(dib);
    }
    DeleteDC(mem);
  }
  if (dc != nullptr) ReleaseDC(wnd, dc);
  advtbxpvs::CloseThemeData(theme);
}

}  // namespace toolbar
