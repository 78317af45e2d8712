#include "html/HTMLDrawing.h"

#include <algorithm>
#include <cmath>

#include "html/HTMLTextUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Color.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Files.h"

namespace html {

UINT HTMLBiDiFlags(UINT Flags, TBiDiMode BiDiMode) {
  // Only a locale that reads right to left turns the text round.
  if (!SysLocale.MiddleEast) return Flags;
  if (BiDiMode == bdRightToLeft) {
    if (Flags & DT_RIGHT)
      Flags &= ~UINT(DT_RIGHT);
    else if (!(Flags & DT_CENTER))
      Flags |= DT_RIGHT;
  }
  if (BiDiMode != bdLeftToRight) Flags |= DT_RTLREADING;
  return Flags;
}

bool IsDirectory(const String& Path) { return !Path.empty() && DirectoryExists(Path); }

void HTMLDrawSysIcon(TCanvas* Canvas, Integer X, Integer Y, TPoint& Size, Double PrintScale, bool PrintMode,
                     bool DoDraw, bool Large, const String& Name) {
  Integer errorPos = 0;
  Integer index = ValLong(Name, errorPos);
  if (!Name.empty() && errorPos != 0) {
    SHFILEINFOW info;
    UINT flags = SHGFI_SYSICONINDEX;
    if (!FileExists(Name) && !IsDirectory(Name)) flags |= SHGFI_USEFILEATTRIBUTES;
    SHGetFileInfoW(Name, 0, &info, flags);
    index = info.iIcon;
  }
  SHFILEINFOW none;
  const auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(String(), 0, &none, Large ? SHGFI_SYSICONINDEX : SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  int w = 0, h = 0;
  ImageList_GetIconSize(list, &w, &h);
  Size = TPoint{w, h};
  if (!DoDraw || !Canvas) return;
  if (!PrintMode) {
    ImageList_Draw(list, int(index), Canvas->Handle(), X, Y, ILD_TRANSPARENT);
    return;
  }
  TBitmap bmp;
  bmp.SetSize(w, h);
  ImageList_Draw(list, int(index), bmp.Canvas()->Handle(), 0, 0, ILD_NORMAL);
  const Double s = std::clamp(PrintScale, 0.0, 64.0);
  StretchBitmapDIB(Canvas, TRect{X, Y, X + Integer(Round(w * s)), Y + Integer(Round(h * s))}, &bmp);
}

void StretchBitmapDIB(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  Canvas->StretchDraw(R, Bitmap);
}

namespace {

// The gradient's bands, drawn when Draw and inside the clip; the pen and
// brush end in the last band's colour either way.
void HTMLGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R,
                  Integer Steps, TColor BorderColor, bool Draw) {
  if (!Canvas || Steps < 0 || R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (Steps == 0) Steps = 1;
  const TColor a = ColorToRGB(FromColor), b = ColorToRGB(ToColor);
  const Integer r1 = a & 0xFF, g1 = (a >> 8) & 0xFF, b1 = (a >> 16) & 0xFF;
  const Integer r2 = b & 0xFF, g2 = (b >> 8) & 0xFF, b2 = (b >> 16) & 0xFF;
  const double band = double(Horizontal ? R.Right - R.Left : R.Bottom - R.Top) / Steps;
  // Bands outside the clip are not drawn: a text may hold thousands of
  // gradients, most of them out of sight. The pen and brush still end in the
  // last band's colour, as callers draw on with them.
  TRect clip{};
  const bool clipped = !Draw || GetClipBox(Canvas->Handle(), &clip) != ERROR;
  TColor c = clNone;
  for (Integer n = 0; n < Steps; ++n) {
    const auto mix = [&](Integer from, Integer to) { return Integer(from + Round(double(n) * (to - from) / Steps)); };
    c = TColor(mix(r1, r2) | (mix(g1, g2) << 8) | (mix(b1, b2) << 16));
    if (!Draw) continue;
    const Integer offset = Integer(Round(n * band));
    const TRect bandRect =
        Horizontal ? TRect{R.Left + offset, R.Top, std::min(R.Right, R.Left + offset + Integer(std::trunc(band)) + 1),
                           R.Bottom}
                   : TRect{R.Left, R.Top + offset, R.Right,
                           std::min(R.Bottom, R.Top + offset + Integer(std::trunc(band)) + 1)};
    if (clipped && (bandRect.Right <= clip.Left || bandRect.Left >= clip.Right || bandRect.Bottom <= clip.Top ||
                    bandRect.Top >= clip.Bottom))
      continue;
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    Canvas->Rectangle(bandRect.Left, bandRect.Top, bandRect.Right, bandRect.Bottom);
  }
  Canvas->Pen()->SetColor(c);
  Canvas->Brush()->SetColor(c);
  if (BorderColor != clNone) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(BorderColor);
    if (Draw) Canvas->Rectangle(R);
  }
}

}  // namespace

void HTMLDrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R,
                      Integer Steps, TColor BorderColor) {
  HTMLGradient(Canvas, FromColor, ToColor, Horizontal, R, Steps, BorderColor, true);
}

void HTMLSkipGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R,
                      Integer Steps, TColor BorderColor) {
  HTMLGradient(Canvas, FromColor, ToColor, Horizontal, R, Steps, BorderColor, false);
}

void SelectAngleFont(TCanvas* Canvas, Integer Angle, HFONT& Rotated) {
  if (!Canvas) return;
  LOGFONTW lf{};
  if (GetObjectW(Canvas->Font()->Handle(), sizeof(lf), &lf) == 0) return;
  const Integer tenths = Integer((Int64(Angle) % 360) * 10);
  lf.lfEscapement = tenths;
  lf.lfOrientation = tenths;
  HFONT made = CreateFontIndirectW(&lf);
  if (!made) return;
  // The canvas's own font stays selected underneath; a nested rotation
  // replaces the previous rotated font instead of stacking it.
  Canvas->TextWidth(u"");
  SelectObject(Canvas->Handle(), made);
  if (Rotated) DeleteObject(Rotated);
  Rotated = made;
}

void RestoreAngleFont(TCanvas* Canvas, HFONT& Rotated) {
  if (!Rotated) return;
  // The canvas font's current handle, not the one replaced: a font change
  // since the rotation has freed that one.
  if (Canvas) SelectObject(Canvas->Handle(), Canvas->Font()->Handle());
  DeleteObject(Rotated);
  Rotated = nullptr;
}

Integer HTMLDrawEmoji(TCanvas* Canvas, Integer X, Integer Y, bool Measuring, const String& Text, Integer FontSize) {
  if (!Canvas) return 0;
  TEXTMETRICW tm{};
  Canvas->TextWidth(u"");
  GetTextMetricsW(Canvas->Handle(), &tm);
  const Integer advance = tm.tmHeight;
  if (Measuring || Text.empty()) return advance;
  TFont keep;
  keep.Assign(Canvas->Font());
  const TBrushStyle styleSave = Canvas->Brush()->Style();
  const TColor brushSave = Canvas->Brush()->Color();
  Canvas->Font()->SetName(u"Segoe UI Emoji");
  Canvas->Font()->SetStyle(TFontStyles());
  Canvas->Font()->SetColor(clBlack);
  const Integer px = MulDiv(std::clamp(FontSize, 1, 400), 96, 72);
  Canvas->Font()->SetHeight(-px);
  Canvas->Brush()->SetStyle(bsClear);
  // The colour face's own ascent is no guide to where its pictures sit:
  // place the baseline so that the picture's top lands 2 pixels above Y.
  TEXTMETRICW em{};
  Canvas->TextWidth(u"");
  GetTextMetricsW(Canvas->Handle(), &em);
  const Integer baseline = Y - 2 + Integer(std::lround(px * 0.88));
  Canvas->TextOut(X, baseline - em.tmAscent, Text);
  Canvas->Font()->Assign(&keep);
  Canvas->Brush()->SetColor(brushSave);
  Canvas->Brush()->SetStyle(styleSave);
  return advance;
}

}  // namespace html
