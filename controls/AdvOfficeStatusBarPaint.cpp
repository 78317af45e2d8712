// The paint pass of the office status bar and its drawing routines.
#include <algorithm>

#include "controls/AdvOfficeStatusBar.h"
#include "foundation/gdiplus/GPBrush.h"
#include "foundation/gdiplus/GPFont.h"
#include "foundation/gdiplus/GPGraphics.h"
#include "foundation/gdiplus/GPStringFormat.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"

using namespace gdiplus;

namespace officestatusbar {

namespace {

// ColorToRGB resolves system colours first. Shift 0 gives red, 8 green and 16 blue, matching how
// StatusPaintRGB packs them.
Integer StatusPaintChannel(TColor c, int shift) { return Integer((ColorToRGB(c) >> shift) & 0xFF); }

// Each channel is clamped to 0..255 before packing, so a rounding overshoot cannot spill into the
// neighbouring channel.
TColor StatusPaintRGB(Integer r, Integer g, Integer b) {
  return TColor(std::clamp(r, 0, 255) | (std::clamp(g, 0, 255) << 8) | (std::clamp(b, 0, 255) << 16));
}

// Pen and brush share the colour so the outline does not differ from the fill.
void StatusPaintSolid(TCanvas* c, TColor col, const TRect& r) {
  c->Pen()->SetColor(col);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(col);
  c->Rectangle(r);
}

// Width of a text in the canvas font.
Integer StatusPaintWidth(TCanvas* c, const String& s) { return c->TextWidth(s); }

}  // namespace

// Percent weights Col1, channel by channel: at 80 with white as Col2, a channel of 64 becomes
// round(0.8*64 + 0.2*255) = 102. At 100 or more Col1 comes back unchanged, and at 0 or less Col2.
TColor BlendColor(TColor Col1, TColor Col2, Integer Percent) {
  if (Percent >= 100) return Col1;
  if (Percent <= 0) return Col2;
  const double p = Percent / 100.0;
  auto mix = [&](int shift) {
    return Integer(Round(p * StatusPaintChannel(Col1, shift) + (1 - p) * StatusPaintChannel(Col2, shift)));
  };
  return StatusPaintRGB(mix(0), mix(8), mix(16));
}

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R, Integer Steps) {
  // A non-positive count would divide by zero below; one step paints a single band in FromColor.
  if (Steps <= 0) Steps = 1;
  // Band size stays fractional so offsets spread evenly: a height of 10 in 128 steps gives 0.078
  // pixels per band.
  const double s = (Horizontal ? R.Width() : R.Height()) / double(Steps);
  const Integer fr = StatusPaintChannel(FromColor, 0), fg = StatusPaintChannel(FromColor, 8),
                fb = StatusPaintChannel(FromColor, 16);
  // Band i takes FromColor plus i/Steps of each signed delta, so the last band comes close to
  // ToColor but does not reach it exactly.
  const Integer dr = StatusPaintChannel(ToColor, 0) - fr, dg = StatusPaintChannel(ToColor, 8) - fg,
                db = StatusPaintChannel(ToColor, 16) - fb;
  // Every band is drawn rs+1 pixels long, one more than its rounded size, so the rounding of start
  // offsets never leaves an unpainted row.
  const Integer rs = Integer(Round(s));
  // More steps than pixels put several bands on the same pixels, and the
  // last of them covers the others whole (the same rectangle or line, drawn
  // solid and copied): only that one is drawn. A status bar's 128 steps over
  // its ten rows were most of its paint.
  const bool lastCovers = Canvas->Pen()->Mode() == pmCopy && Canvas->Pen()->Style() == psSolid;
  for (Integer i = 0; i < Steps; ++i) {
    // Band i is skipped when band i+1 starts on the same rounded pixel. With 10 rows and 128 steps
    // only about ten bands get drawn, and the last band is never skipped.
    if (lastCovers && i + 1 < Steps && Integer(Round((i + 1) * s)) == Integer(Round(i * s))) continue;
    const TColor col = StatusPaintRGB(fr + Integer(Round(double(i) * dr / Steps)),
                                      fg + Integer(Round(double(i) * dg / Steps)),
                                      fb + Integer(Round(double(i) * db / Steps)));
    const Integer o = Integer(Round(i * s));
    if (Horizontal) {
      StatusPaintSolid(Canvas, col, Rect(R.Left + o, R.Top, R.Left + o + rs + 1, R.Bottom));
    } else if (R.Width() == 1) {
      Canvas->Pen()->SetColor(col);
      Canvas->MoveTo(R.Left, R.Top + o);
      Canvas->LineTo(R.Left, R.Top + o + rs + 1);
    } else {
      StatusPaintSolid(Canvas, col, Rect(R.Left, R.Top + o, R.Right, R.Top + o + rs + 1));
    }
  }
}

void DrawMirrorGradient(TCanvas* Canvas, const TRect& R, TColor Color, bool Gradient, TColor BorderColor,
                        bool Vertical, TColor ColorMirrorTo, TColor ColorMirror, TColor ColorTo) {
  // Without Gradient, or with Color at clNone, only the frame below is drawn. A ColorTo of clNone
  // makes the band flat in Color.
  if (Gradient && Color != clNone) {
    const TColor to = ColorTo == clNone ? Color : ColorTo;
    // Vertical is passed inverted because DrawGradient's flag names the axis the bands advance
    // along. With a mirror colour, the upper half runs Color to ColorTo and the lower half
    // ColorMirror to ColorMirrorTo.
    if (ColorMirror == clNone) {
      DrawGradient(Canvas, Color, to, !Vertical, R, 128);
    } else {
      const Integer mid = R.Top + R.Height() / 2;
      DrawGradient(Canvas, Color, to, !Vertical, Rect(R.Left, R.Top, R.Right, mid), 128);
      const TColor mto = ColorMirrorTo == clNone ? ColorMirror : ColorMirrorTo;
      DrawGradient(Canvas, ColorMirror, mto, !Vertical, Rect(R.Left, mid, R.Right, R.Bottom), 128);
    }
  }
  // FrameRect draws in the brush colour, and it runs after the fill so the frame stays on top.
  if (BorderColor != clNone) {
    Canvas->Brush()->SetColor(BorderColor);
    Canvas->FrameRect(R);
  }
}

// Cuts one directory from the front and marks the cut with "...\", keeping any leading backslash:
// "\a\b\c\" becomes "\...\b\c\", then "\...\c\", then "\...\". A leading dot is taken as the
// marker of the previous step, and its four characters are removed before the next cut.
void ShortenPathStep(String& Path) {
  if (Path.empty()) return;
  // A lone backslash has nothing left to cut and becomes empty.
  if (Path == u"\\") {
    Path.clear();
    return;
  }
  bool slash = false;
  if (Path[0] == u'\\') {
    Path.erase(0, 1);
    slash = true;
  }
  if (!Path.empty() && Path[0] == u'.') Path.erase(0, std::min<size_t>(4, Path.size()));
  const size_t p = Path.find(u'\\');
  // With no backslash left, the rest is one name fragment and the whole string is dropped.
  if (p == String::npos) Path.clear();
  else Path = u"...\\" + Path.substr(p + 1);
  if (slash) Path = u"\\" + Path;
}

// Only drive and directory are shortened, never the file name, so a name wider than MaxWidth
// leaves Result too wide. "C:\a\b\f.txt" becomes "C:\...\b\f.txt", then "C:\...\f.txt", then
// "...\f.txt", and finally "f.txt".
void PathEllipsis(const String& Text, TCanvas* Canvas, Integer MaxWidth, String& Result) {
  const size_t cut = Text.rfind(u'\\');
  // The directory keeps its trailing backslash, so drive + dir + name rebuilds Text exactly when
  // nothing is cut.
  String dir = cut == String::npos ? String() : Text.substr(0, cut + 1);
  const String name = cut == String::npos ? Text : Text.substr(cut + 1);
  String drive;
  // A drive such as "C:" is held apart so the directory steps never cut into it.
  if (dir.size() >= 2 && dir[1] == u':') {
    drive = dir.substr(0, 2);
    dir.erase(0, 2);
  }
  // Each pass drops a component or the drive, so the loop ends.
  while ((!dir.empty() || !drive.empty()) && StatusPaintWidth(Canvas, drive + dir + name) > MaxWidth) {
    // Once only the marker is left, the drive goes and the marker loses its leading backslash,
    // giving "...\name".
    if (dir == u"\\...\\") {
      dir = u"...\\";
      drive.clear();
    } else if (!dir.empty()) {
      ShortenPathStep(dir);
    } else {
      drive.clear();
    }
  }
  Result = drive + dir + name;
}

// Cuts the end of Text and adds "..." until it fits MaxWidth. Any exception while measuring leaves
// Result empty.
void EllipsisText(bool PathMode, const String& Text, TCanvas* Canvas, String& Result, Integer MaxWidth) {
  if (PathMode) {
    PathEllipsis(Text, Canvas, MaxWidth, Result);
    return;
  }
  try {
    if (StatusPaintWidth(Canvas, Text) <= MaxWidth) {
      Result = Text;
      return;
    }
    TEXTMETRICW tm{};
    GetTextMetricsW(Canvas->Handle(), &tm);
    // The average character width gives a first guess, so the exact TextWidth checks only walk a
    // few steps from it.
    const Integer avg = tm.tmAveCharWidth;
    // A font without a usable width cannot place anything but the dot.
    if (avg <= 0 || 3 * avg >= MaxWidth) {
      Result = u".";
      return;
    }
    // Starting from the guess (MaxWidth 100 and average 7 give 13), the first loop shrinks until
    // prefix plus "..." fits and the second grows while one more character still fits. If no
    // prefix fits, the result is "..." alone.
    Integer n = std::clamp<Integer>(MaxWidth / avg - 1, 0, Integer(Text.size()));
    auto fits = [&](Integer k) { return StatusPaintWidth(Canvas, Text.substr(0, size_t(k)) + u"...") <= MaxWidth; };
    while (n > 0 && !fits(n)) --n;
    while (n < Integer(Text.size()) && fits(n + 1)) ++n;
    Result = Text.substr(0, size_t(n)) + u"...";
  } catch (...) {
    Result.clear();
  }
}

// True only for a vector, non-device font that is listed among the screen's fonts. A failing
// GetTextMetricsW or a missing Screen gives false.
bool IsVectorFontInstalled(TCanvas* Canvas) {
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(Canvas->Handle(), &tm)) return false;
  if (!(tm.tmPitchAndFamily & TMPF_VECTOR) || (tm.tmPitchAndFamily & TMPF_DEVICE)) return false;
  return Screen && Screen->Fonts()->IndexOf(Canvas->Font()->Name()) >= 0;
}

// Measures Text into TextRect and, with DoDraw, draws it into DrawRect. Anti-aliased text on a
// vector font goes through GDI+ with its own trimming; otherwise the DrawText flags in DTFlags
// handle alignment and ellipsis.
void DrawPanelText(TCanvas* Canvas, TAlignment Alignment, UINT DTFlags, const TRect& DrawRect, bool NoTrim,
                   bool Ellipsis, TAntiAlias AntiAlias, bool DoDraw, bool Enabled, TFont* Font, const String& Text,
                   TRect& TextRect) {
  // Cleared first so that an empty Text reports an empty extent.
  TextRect = Rect(0, 0, 0, 0);
  if (Text.empty()) return;
  // Only the font name is copied, so the GDI path keeps the canvas font's own size, style and
  // colour.
  Canvas->Font()->SetName(Font->Name());
  String text = Text;
  if (AntiAlias != aaNone && IsVectorFontInstalled(Canvas)) {
    // GDI+ does not read DT_PATH_ELLIPSIS, so the path is shortened here beforehand, measured with
    // the canvas font.
    if (DTFlags & DT_PATH_ELLIPSIS) PathEllipsis(Text, Canvas, DrawRect.Width(), text);
    TGPGraphics g(Canvas->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias);
    TGPFont font(Font->Name(), Single(Font->Size()), Font->Style());
    // A disabled panel's text gets a fixed colour instead of the font colour.
    TGPSolidBrush brush(ColorToARGB(Enabled ? Font->Color() : TColor(0x808080)));
    TGPStringFormat fmt(0);
    fmt.SetAlignment(Alignment == taLeftJustify    ? StringAlignmentNear
                     : Alignment == taRightJustify ? StringAlignmentFar
                                                   : StringAlignmentCenter);
    fmt.SetLineAlignment(StringAlignmentCenter);
    fmt.SetHotkeyPrefix(HotkeyPrefixNone);
    const TGPRectF full = GPRectF(Single(DrawRect.Left), Single(DrawRect.Top), Single(DrawRect.Width()),
                                  Single(DrawRect.Height()));
    // A 1000-pixel layout width lets MeasureString report the text's full width unclipped, which
    // the trimming test below needs.
    const TGPRectF wide = GPRectF(full.X, full.Y, 1000, full.Height);
    TGPRectF box{};
    g.MeasureString(text, Integer(text.size()), &font, (!DoDraw || (!Ellipsis && NoTrim)) ? full : wide, &fmt, box);
    // A huge or negative measured box is treated as unusable, and a fixed 200 by 20 extent is
    // reported instead.
    if (box.Width >= 1073741823.0f || box.Height >= 1073741823.0f || box.X < 0 || box.Y < 0 || box.Width < 0 ||
        box.Height < 0) {
      TextRect = Rect(0, 0, 200, 20);
    } else {
      TextRect = Rect(Integer(Round(box.X)), Integer(Round(box.Y)), Integer(Round(box.X + box.Width)),
                      Integer(Round(box.Y + box.Height)));
    }
    if (!DoDraw) return;
    // Characters are removed from the end one at a time, remeasuring with the suffix each time,
    // until the text fits or is empty. Without Ellipsis the cut is bare, with no "...".
    if (DrawRect.Width() < box.Width && (Ellipsis || !NoTrim)) {
      const String suffix = Ellipsis ? u"..." : u"";
      for (size_t n = 0, limit = text.size() + 1; n < limit && !text.empty(); ++n) {
        text.pop_back();
        TGPRectF b{};
        g.MeasureString(text + suffix, -1, &font, wide, &fmt, b);
        if (b.Width <= DrawRect.Width()) break;
      }
      text += suffix;
    }
    g.DrawString(text, Integer(text.size()), &font, full, &fmt, &brush);
    return;
  }
  // DT_CALCRECT only computes the rectangle, so TextRect is the single-line extent from the
  // origin, not the text's place in DrawRect.
  TRect calc = Rect(0, 0, 1000, 100);
  String measured = text;
  Canvas->TextRect(calc, measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  TextRect = calc;
  if (!DoDraw) return;
  TRect r = DrawRect;
  // A clear brush keeps the painted panel background behind the text.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(r, text, DTFlags);
}

// An empty rectangle draws nothing. Otherwise the gauge draws a border and background, the fill in
// level colours, gaps between blocks, and a centred caption.
void DrawGauge(TCanvas* Canvas, const TRect& Rect0, Integer Percent, const TGaugeSettings& S) {
  TRect R = Rect0;
  if (R.Width() <= 0 || R.Height() <= 0) return;
  const Integer W = R.Width();
  // The pixels under the gauge are saved before drawing, so gap stripes can restore them when
  // there is no background colour.
  TBitmap saved(W, R.Height());
  saved.Canvas()->CopyRect(Rect(0, 0, W, R.Height()), Canvas, R);
  const TRect origin = R;
  Canvas->Brush()->SetStyle(bsSolid);
  // With only a background colour the pen matches it, so no outline shows. With neither a border
  // nor a background, no rectangle is drawn.
  if (S.ShowBorder) {
    Canvas->Pen()->SetColor(S.BorderColor);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetStyle(psSolid);
  } else if (S.BackgroundColor != clNone) {
    Canvas->Pen()->SetColor(S.BackgroundColor);
  }
  if (S.BackgroundColor != clNone) {
    Canvas->Brush()->SetColor(S.BackgroundColor);
    Canvas->Rectangle(R);
  } else if (S.ShowBorder) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(R);
  }
  if (S.ShowBorder) R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  // IW is the width the percentages map onto: W minus 4 with a border, minus 2 without.
  const Integer IW = S.ShowBorder ? W - 4 : W - 2;
  const Integer P = std::clamp(Percent, 0, 100);

  // Cuts 2-pixel stripes every 9 pixels, starting 8 pixels in and ending before the right edge; a
  // segment from 10 to 40 gets stripes at 18, 27 and 36. Each stripe is copied back from the saved
  // pixels, with offsets taken from the gauge origin, or filled with the background colour.
  auto gaps = [&](const TRect& seg) {
    for (Integer x = seg.Left + 8; x + 2 < seg.Right; x += 9) {
      const TRect stripe = Rect(x, seg.Top, x + 2, seg.Bottom + 1);
      if (S.BackgroundColor == clNone) {
        Canvas->CopyRect(stripe, saved.Canvas(),
                         Rect(x - origin.Left, seg.Top - origin.Top, x + 2 - origin.Left, seg.Bottom + 1 - origin.Top));
      } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(S.BackgroundColor);
        Canvas->FillRect(stripe);
      }
    }
  };
  // With ShowGradient the top half runs cto to c and the bottom half c to cto, mirrored about the
  // middle row. Otherwise the segment is filled flat. Empty segments are skipped.
  auto paint = [&](const TRect& seg, TColor c, TColor cto, TColor flat) {
    if (seg.Width() <= 0) return;
    if (S.ShowGradient) {
      const Integer mid = seg.Top + seg.Height() / 2;
      DrawGradient(Canvas, cto, c, false, Rect(seg.Left, seg.Top, seg.Right, mid), S.Steps);
      DrawGradient(Canvas, c, cto, false, Rect(seg.Left, mid, seg.Right, seg.Bottom), S.Steps);
    } else {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(flat);
      Canvas->FillRect(seg);
    }
  };
  // A percentage of IW, rounded: with IW 96, 50 gives 48.
  auto width = [&](double perc) { return Integer(Round(perc / 100.0 * IW)); };

  if (P > 0) {
    // The fill is split into up to three consecutive segments: level 0 up to Level1Perc, level 1
    // up to Level2Perc, and level 2 beyond.
    if (S.Stacked) {
      const Integer w1 = P < S.Level1Perc ? width(P) : width(S.Level1Perc);
      const TRect s1 = Rect(R.Left + 1, R.Top + 1, R.Left + 1 + w1, R.Bottom - 2);
      paint(s1, S.Level0Color, S.Level0ColorTo, S.Level0Color);
      if (!S.CompletionSmooth) gaps(Rect(s1.Left, s1.Top + 1, s1.Right, s1.Bottom - 1));
      if (P >= S.Level1Perc) {
        const Integer w2 = P < S.Level2Perc ? width(P - S.Level1Perc) : width(S.Level2Perc - S.Level1Perc);
        const TRect s2 = Rect(s1.Right, s1.Top, s1.Right + w2, s1.Bottom);
        paint(s2, S.Level1Color, S.Level1ColorTo, S.Level1Color);
        if (!S.CompletionSmooth) gaps(Rect(s2.Left, s2.Top + 1, s2.Right, s2.Bottom - 1));
        if (P >= S.Level2Perc) {
          // At 100 the last segment takes whatever IW the first two left, so the rounding of w1
          // and w2 cannot leave a gap at the right.
          const Integer w3 = P == 100 ? IW - w1 - w2 : width(P - S.Level2Perc);
          const TRect s3 = Rect(s2.Right, s1.Top, s2.Right + w3, s1.Bottom);
          paint(s3, S.Level2Color, S.Level2ColorTo, S.Level3Color);
          if (!S.CompletionSmooth) gaps(Rect(s3.Left, s3.Top + 1, s3.Right, s3.Bottom - 1));
        }
      }
    } else {
      // One colour covers the whole fill. The Level3 colours remain only when P is 100 and not
      // below either threshold.
      TColor c = S.Level3Color, cto = S.Level3ColorTo;
      if (P < S.Level1Perc) c = S.Level0Color, cto = S.Level0ColorTo;
      else if (P < S.Level2Perc) c = S.Level1Color, cto = S.Level1ColorTo;
      else if (P < 100) c = S.Level2Color, cto = S.Level2ColorTo;
      if (S.CompletionSmooth) {
        paint(Rect(R.Left + 1, R.Top + 1, R.Left + 1 + width(P), R.Bottom - 2), c, cto, c);
      } else {
        // The block area is inset one pixel more on each side, and its right end comes straight
        // from P and IW.
        const TRect seg = Rect(R.Left + 2, R.Top + 2, R.Left + Integer(Round(double(P) * IW / 100.0)), R.Bottom - 3);
        paint(seg, c, cto, c);
        gaps(seg);
      }
    }
  }
  String text;
  // With ShowPercentage the caption is Prefix, then P with "%" or the raw Position, then Suffix.
  // An empty caption draws nothing.
  if (!S.ShowPercentage) text = S.Text;
  else text = S.Prefix + (S.IsPercent ? IntToStr(P) + u"%" : IntToStr(S.Position)) + S.Suffix;
  if (text.empty()) return;
  if (S.Font) Canvas->Font()->Assign(S.Font);
  Canvas->Brush()->SetStyle(bsClear);
  const TSize ext = Canvas->TextExtent(text);
  Canvas->TextOut(R.Left + R.Width() / 2 - ext.cx / 2, R.Top + R.Height() / 2 - ext.cy / 2, text);
}

}  // namespace officestatusbar

using namespace officestatusbar;

// These are the arguments that every HTML render here shares; callers change rectangle, wrapping
// and hit-test fields on their own copies.
officestatusbar::TStatusHTMLArgs TAdvOfficeStatusBar::HTMLArgs(const String& Text, const TRect& R) const {
  TStatusHTMLArgs a;
  a.Canvas = Canvas();
  a.Text = Text;
  a.R = R;
  a.Images = FImages;
  a.BlinkVisible = FTimerCount > 5;
  a.WrapWords = true;
  a.ScaleFontSizes = FFormScaled;
  a.URLColor = FURLColor;
  a.Container = FPictureContainer;
  return a;
}

// Draws the panels or the simple panel first, then the size grip, then the border lines.
void TAdvOfficeStatusBar::Paint() {
  TCanvas* c = Canvas();
  if (FSimplePanel) {
    DrawSimplePanel();
  } else {
    // an owner-drawn panel runs OnDrawPanel, which may free the bar
    TDestroyWatch watch(this);
    for (Integer i = 0; i < FPanels->Count(); ++i) {
      DrawPanel(FPanels->Items(i), PanelWalk(i, true));
      if (watch.Gone()) return;
    }
  }
  const Integer W = Width(), H = Height();
  // The grip takes the right 18 pixels; DrawPanel keeps the last panel's content 15 pixels clear
  // of it.
  if (SizeGripShown()) DrawSizeGrip(Rect(W - 18, 0, W - 3, H - 1));
  TCustomAdvOfficeStatusBarStyler* s = FCurrentOfficeStatusBarStyler;
  if (!s) return;
  // Outside Metro, the left, bottom and right edges take the border colour, and the top edge takes
  // it mixed 80% with white. Ending the lines at r.Top-1 and r.Right+1 reaches the corner pixels,
  // since LineTo leaves out its end point.
  if (!FMetro && s->BorderColor() != clNone) {
    const TRect r = Rect(0, 0, W - 1, H - 1);
    c->Pen()->SetColor(s->BorderColor());
    c->MoveTo(r.Left, r.Top);
    c->LineTo(r.Left, r.Bottom);
    c->LineTo(r.Right, r.Bottom);
    c->LineTo(r.Right, r.Top - 1);
    c->Pen()->SetColor(officestatusbar::BlendColor(s->BorderColor(), 0xFFFFFF, 80));
    c->MoveTo(r.Left, r.Top);
    c->LineTo(r.Right + 1, r.Top);
  }
  // A border colour in FOfficeStatusBarStyler redraws the top row across the full width.
  if (FOfficeStatusBarStyler && FOfficeStatusBarStyler->BorderColor() != clNone) {
    c->Pen()->SetColor(FOfficeStatusBarStyler->BorderColor());
    c->MoveTo(0, 0);
    c->LineTo(W, 0);
  }
}

// Draws six 2-by-2 squares 4 pixels apart in a triangle pointing at the bottom-right corner. The
// pairs give column and row: three squares at the bottom, two above them, and one at the top
// right. Outside Metro, a shadow copy one pixel right and down is drawn first.
void TAdvOfficeStatusBar::DrawSizeGrip(const TRect& G) {
  TCanvas* c = Canvas();
  static constexpr int pairs[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 1}};
  auto square = [&](Integer x, Integer y, TColor col) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(col);
    c->Pen()->SetColor(col);
    c->Rectangle(x, y, x + 2, y + 2);
  };
  if (!FMetro) {
    const TColor shadow = officestatusbar::BlendColor(FCurrentOfficeStatusBarStyler->PanelAppearanceDark()->Color(), 0xFFFFFF, 50);
    for (const auto& p : pairs) square(G.Left + 5 + 4 * p[0], G.Bottom - 4 - 4 * p[1], shadow);
  }
  for (const auto& p : pairs)
    square(G.Left + 4 + 4 * p[0], G.Bottom - 5 - 4 * p[1], FCurrentOfficeStatusBarStyler->BorderColor());
}

// The whole bar gets the light panel gradient, and FSimpleText is rendered as HTML on one line.
void TAdvOfficeStatusBar::DrawSimplePanel() {
  TCanvas* c = Canvas();
  TVistaBackground* a = FCurrentOfficeStatusBarStyler->PanelAppearanceLight();
  DrawMirrorGradient(c, Rect(0, 0, Width(), Height()), a->Color(), true, clNone, true, a->ColorMirrorTo(),
                     a->ColorMirror(), a->ColorTo());
  c->Font()->Assign(Font());
  c->Font()->SetColor(a->TextColor());
  c->Brush()->SetStyle(bsClear);
  TRect r = Rect(2, 2, Width() - 1, Height() - 1);
  TStatusHTMLArgs args = HTMLArgs(FSimpleText, r);
  args.WrapWords = false;
  args.BiDi = FBiDiMode;
  // A measuring pass gives the width, so right-to-left text ends 3 pixels from the right edge, and
  // 15 more when the grip shows.
  if (FBiDiMode == bdRightToLeft) {
    TStatusHTMLArgs m = args;
    m.HitTestPass = true;
    const Integer xs = StatusHTMLRender(m).XSize;
    r.Left = (Width() - 3 - (SizeGripShown() ? 15 : 0)) - xs;
    args.R = r;
  }
  args.HoverUnderlineOnly = FURLStyle == usNone;
  StatusHTMLRender(args);
}

// A button panel uses its down colours when it is FDownPanelIndex, else its hot colours when it is
// FHotPanelIndex.
void TAdvOfficeStatusBar::DrawPanelBackground(TAdvOfficeStatusPanel* Panel, const TRect& R) {
  TCanvas* c = Canvas();
  TVistaBackground* a = Panel->FAppearanceStyle == psLight ? FCurrentOfficeStatusBarStyler->PanelAppearanceLight()
                                                           : FCurrentOfficeStatusBarStyler->PanelAppearanceDark();
  const Integer index = Panel->Index();
  TColor border = a->BorderColor(), col = a->Color(), to = a->ColorTo(), mirror = a->ColorMirror(),
         mirrorTo = a->ColorMirrorTo();
  if (Panel->FButton && index == FDownPanelIndex) {
    border = a->BorderColorDown(), col = a->ColorDown(), to = a->ColorDownTo(), mirror = a->ColorMirrorDown(),
    mirrorTo = a->ColorMirrorDownTo();
  } else if (Panel->FButton && index == FHotPanelIndex) {
    border = a->BorderColorHot(), col = a->ColorHot(), to = a->ColorHotTo(), mirror = a->ColorMirrorHot(),
    mirrorTo = a->ColorMirrorHotTo();
  }
  TRect fill = R;
  // Every panel after the first keeps a 2-pixel splitter column at its left, outside the fill.
  if (index > 0 && FShowSplitter) fill.Left += 2;
  DrawMirrorGradient(c, fill, col, true, border, true, mirrorTo, mirror, to);
  // The splitter is two one-pixel gradient columns, each running from one colour at both ends to
  // another at the middle row, where the two halves overlap. When the panel has no border, the
  // second column is flat in the separator colour.
  if (index > 0 && FShowSplitter && !FMetro) {
    const Integer mid = R.Top + R.Height() / 2;
    const TColor C = a->ColorTo();
    const TColor blend = officestatusbar::BlendColor(C, 0xFFFFFF, 70);
    DrawGradient(c, blend, C, false, Rect(R.Left, R.Top, R.Left + 1, mid + 1), 40);
    DrawGradient(c, C, blend, false, Rect(R.Left, mid, R.Left + 1, R.Bottom), 40);
    const TColor E = border == clNone ? a->SeperatorColor() : officestatusbar::BlendColor(C, 0xFFFFFF, 50);
    DrawGradient(c, E, a->SeperatorColor(), false, Rect(R.Left + 1, R.Top, R.Left + 2, mid + 1), 40);
    DrawGradient(c, a->SeperatorColor(), E, false, Rect(R.Left + 1, mid, R.Left + 2, R.Bottom), 40);
  }
  // In Metro a single border-coloured line separates the panels instead.
  if (FMetro && index > 0) {
    c->Pen()->SetColor(FCurrentOfficeStatusBarStyler->BorderColor());
    c->MoveTo(R.Left, R.Top);
    c->LineTo(R.Left, R.Bottom + 1);
  }
}

// Hit-test passes measure the text first. Alignment moves it only when it measures smaller than
// the area; larger text stays at the top left.
void TAdvOfficeStatusBar::DrawHTMLPanel(TAdvOfficeStatusPanel* p, const TRect& R, TAlignment Alignment) {
  TRect H = R;
  H.Left += p->FHTMLOffsetX;
  TStatusHTMLArgs a = HTMLArgs(p->FText, H);
  if (Alignment == taRightJustify || Alignment == taCenter) {
    TStatusHTMLArgs m = a;
    m.HitTestPass = true;
    const Integer xs = StatusHTMLRender(m).XSize;
    if (xs < H.Width()) {
      // Right alignment also keeps FHTMLOffsetX free at the right edge.
      if (Alignment == taRightJustify) H.Left = H.Right - xs - p->FHTMLOffsetX;
      else H.Left += (H.Width() - xs) / 2;
    }
  }
  {
    // Height is measured in the horizontally adjusted rectangle, so wrapping matches the final
    // render.
    TStatusHTMLArgs m = a;
    m.R = H;
    m.HitTestPass = true;
    const Integer ys = StatusHTMLRender(m).YSize;
    if (ys < H.Height()) {
      if (p->FVAlignment == vpaCenter) H.Top += (H.Height() - ys) / 2;
      else if (p->FVAlignment == vpaBottom) H.Top = H.Bottom - ys;
    }
  }
  a.R = H;
  a.HoverUnderlineOnly = FURLStyle == usNone;
  StatusHTMLRender(a);
}

// Nothing is drawn for an empty rectangle, a missing styler or a bar being destroyed. Otherwise
// the background goes first, then the content by style, inset 2 pixels on each side.
void TAdvOfficeStatusBar::DrawPanel(TAdvOfficeStatusPanel* Panel, const TRect& Rect0) {
  if (Rect0.Width() <= 0 || Rect0.Height() <= 0 || !FCurrentOfficeStatusBarStyler || FDestroying) return;
  TCanvas* c = Canvas();
  TCustomAdvOfficeStatusBarStyler* s = FCurrentOfficeStatusBarStyler;
  TRect R = Rect0;
  // The panel stays off the top and bottom rows that Paint draws border lines on.
  if (FOfficeStatusBarStyler && FOfficeStatusBarStyler->BorderColor() != clNone && !FMetro) {
    R.Top += 1;
    R.Bottom -= 1;
  }
  if (FMetro) {
    R.Left -= 1;
    R.Right += 1;
  }
  const TAlignment align = Panel->FAlignment;
  DrawPanelBackground(Panel, R);
  R.Left += 2;
  R.Right -= 2;
  // If no width is left after the grip's 15 pixels, the last panel draws nothing more.
  if (Panel->Index() == FPanels->Count() - 1 && SizeGripShown()) {
    R.Right -= 15;
    if (R.Width() <= 0) return;
  }
  TVistaBackground* a = Panel->FAppearanceStyle == psLight ? s->PanelAppearanceLight() : s->PanelAppearanceDark();
  c->Font()->Assign(Font());
  c->Font()->SetStyle(a->TextStyle());
  TColor textColor = a->TextColor();
  // Down wins over hot, and a disabled panel overrides both with a fixed colour.
  if (Panel->FButton && Panel->Index() == FDownPanelIndex) textColor = a->TextColorDown();
  else if (Panel->FButton && Panel->Index() == FHotPanelIndex) textColor = a->TextColorHot();
  if (!Panel->FEnabled) textColor = 0x808080;
  c->Font()->SetColor(textColor);
  c->Brush()->SetStyle(bsClear);

  const UINT vflag = Panel->FVAlignment == vpaCenter ? DT_VCENTER : Panel->FVAlignment == vpaBottom ? DT_BOTTOM : 0;
  const UINT hflag = align == taRightJustify ? DT_RIGHT : align == taCenter ? DT_CENTER : 0;
  TRect tr;
  // Each text style draws the panel's own text in the canvas font; the measured extent goes to tr.
  auto text = [&](UINT flags, const TRect& r, bool ellipsis) {
    DrawPanelText(c, align, flags, r, false, ellipsis, FAntiAlias, true, Enabled() && Panel->FEnabled, c->Font(),
                  Panel->FText, tr);
  };
  // Draws an image vertically centred in r and moves r.Left past it. A disabled panel drawing from
  // FImages uses FDisabledImages when set, drawn with enabled true.
  auto image = [&](TCustomImageList* list, Integer index, TRect& r) {
    TCustomImageList* from = list;
    bool enabled = Panel->FEnabled;
    if (!enabled && list == FImages && FDisabledImages) {
      from = FDisabledImages;
      enabled = true;
    }
    from->Draw(c, r.Left, r.Top + (r.Height() - from->Height()) / 2, index, enabled);
    r.Left += from->Width();
  };
  switch (Panel->FStyle) {
    case psHTML:
      DrawHTMLPanel(Panel, R, align);
      break;
    // Copies the panel's progress settings for DrawGauge, with 11 gradient steps and the canvas
    // font for the caption.
    case psProgress: {
      TProgressStyle* ps = Panel->Progress();
      TGaugeSettings g;
      g.Level0Color = ps->Level0Color(), g.Level0ColorTo = ps->Level0ColorTo();
      g.Level1Color = ps->Level1Color(), g.Level1ColorTo = ps->Level1ColorTo();
      g.Level2Color = ps->Level2Color(), g.Level2ColorTo = ps->Level2ColorTo();
      g.Level3Color = ps->Level3Color(), g.Level3ColorTo = ps->Level3ColorTo();
      g.Level1Perc = ps->Level1Perc(), g.Level2Perc = ps->Level2Perc();
      g.ShowBorder = ps->ShowBorder(), g.Stacked = ps->Stacked(), g.ShowPercentage = ps->ShowPercentage();
      g.IsPercent = ps->Indication() == piPercentage;
      g.CompletionSmooth = ps->CompletionSmooth(), g.ShowGradient = ps->ShowGradient();
      g.Font = c->Font();
      g.Steps = 11;
      g.BackgroundColor = ps->BackGround(), g.BorderColor = ps->BorderColor();
      g.Position = ps->Position(), g.Prefix = ps->Prefix(), g.Suffix = ps->Suffix(), g.Text = Panel->FText;
      DrawGauge(c, R, ps->Percent(), g);
      break;
    }
    // Image and text are placed as one block: the text width plus 4 counts with the image width
    // when right-aligning or centring.
    case psImage: {
      if (FImages) {
        const Integer T = Panel->FText.empty() ? 0 : c->TextWidth(Panel->FText) + 4;
        if (align == taLeftJustify) R.Left += 2;
        else if (align == taRightJustify) R.Left = R.Right - FImages->Width() - T - 2;
        else R.Left += (R.Width() - FImages->Width() - T) / 2;
        image(FImages, Panel->FImageIndex, R);
      }
      text(DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | vflag | hflag, R, true);
      break;
    }
    // Images from FImages are drawn side by side, 2 pixels apart; this style draws no text.
    case psImageList:
      if (FImages)
        for (Integer i = 0; i < Panel->ImageCount(); ++i) {
          R.Left += 2;
          image(FImages, Panel->GetImageIndexes(i), R);
        }
      break;
    case psAnimation:
      if (Panel->FAnimationImages) {
        R.Left += 2;
        // The panel shows frame FAnimIndex while it is animated, else the first frame.
        image(Panel->FAnimationImages, Panel->FAnimated ? Panel->FAnimIndex : 0, R);
      }
      R.Left += 2;
      text(DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER | hflag, R, true);
      break;
    case psEllipsText:
    // The file style passes Ellipsis false, so the GDI+ route cuts characters there without adding
    // "...".
    case psFileEllipsText: {
      UINT flags = DT_SINGLELINE | DT_NOPREFIX | vflag;
      flags |= Panel->FStyle == psEllipsText ? DT_END_ELLIPSIS : DT_PATH_ELLIPSIS;
      if (align == taLeftJustify) R.Left += 2;
      else flags |= hflag;
      text(flags, R, Panel->FStyle == psEllipsText);
      break;
    }
    // OnDrawPanel gets the unadjusted rectangle. Without a handler, the panel is drawn like plain
    // text.
    case psOwnerDraw:
      if (OnDrawPanel) {
        OnDrawPanel(this, Panel, Rect0);
        break;
      }
      [[fallthrough]];
    default:
      R.Left += 2;
      R.Right -= 2;
      text(DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | hflag | vflag, R, true);
      break;
  }
}
