/*
 * Keeps the label's mini-HTML in a string list, joins its lines into one string and passes it to
 * html::HTMLRender to paint, hit-test, print and measure. Paint fills the background, draws the
 * bevels and the border, and computes the text rectangle in TextBounds. When the label auto-sizes
 * or the text is not top-aligned, Paint measures first, resizes the label, shifts the rectangle
 * with AlignTextBounds, and then draws. The mouse handlers hit-test through AnchorAt, which
 * repeats Paint's rectangle and alignment, and they record the hovered anchor and its rectangle;
 * Paint reads those fields, not the pointer. One cached measurement (TMeasured) stands in for the
 * measuring pass until the text, the image list, the container or any render input changes.
 */
#include "html/HTMLabel.h"

#include <algorithm>
#include <cmath>

#include "html/HTMLDrawing.h"
#include "html/HTMLTextUtils.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"
#include "platform/win/Window.h"

namespace {

// The only links a click hands to the desktop: web pages and mail.
bool HTMLabelOpensLink(const String& Anchor) {
  const String up = UpperCase(Anchor);
  return up.rfind(u"HTTP://", 0) == 0 || up.rfind(u"HTTPS://", 0) == 0 || up.rfind(u"MAILTO:", 0) == 0;
}

// Assigns Value and reports whether it differed, so a setter can skip repainting when the value is
// unchanged.
template <class T>
bool HTMLabelStore(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

// One measured layout with every input that shaped it; Same decides whether a new paint may reuse
// Extent instead of rendering again.
struct THTMLabel::TMeasured {
  String Text;
  TRect Bounds;
  // The canvas font's description (a TFont copy would keep the point size
  // across pixel densities, not the height).
  String FontName;
  Integer FontHeight = 0, FontOrientation = 0, FontPixelsPerInch = 0;
  TFontStyles FontStyle;
  TColor FontColor = clNone;
  TFontCharset FontCharset{};
  TFontPitch FontPitch{};
  TFontQuality FontQuality{};
  // The device's pixels per inch from GetDeviceCaps; the same font on a canvas of another density
  // lays out differently.
  Integer PpiX = 0, PpiY = 0;
  // Stored after LabelArgs, as Same's argument is, so both sides carry the label-owned fields.
  html::THTMLRenderArgs Args;
  TSize Extent;
  // Set when the layout stopped at the rectangle's bottom; a taller rectangle could then hold more
  // lines.
  bool EndedAtBottom = false;

  // Example for sameBottom: stored bottom 100 and the text ended above it, so a new bottom of
  // 65635 reuses the extent; had it ended at the bottom, only 100 matches.
  bool Same(TCanvas* Canvas, const String& AText, const TRect& ABounds, const html::THTMLRenderArgs& A) const {
    TFont* f = Canvas->Font();
    const html::THTMLRenderArgs& b = Args;
    // The bottom only ends the lines; a text that ended above it (as an
    // auto-sized label's does: its bottom grows with it) is laid out the
    // same with a lower one.
    const bool sameBottom =
        ABounds.Bottom == Bounds.Bottom || (!EndedAtBottom && ABounds.Bottom > Bounds.Bottom);
    return ABounds.Left == Bounds.Left && ABounds.Top == Bounds.Top && ABounds.Right == Bounds.Right && sameBottom &&
           PpiX == GetDeviceCaps(Canvas->Handle(), LOGPIXELSX) &&
           PpiY == GetDeviceCaps(Canvas->Handle(), LOGPIXELSY) && f->Name() == FontName &&
           f->Height() == FontHeight && f->Style() == FontStyle && f->Color() == FontColor &&
           f->Charset() == FontCharset && f->Orientation() == FontOrientation && f->Pitch() == FontPitch &&
           f->Quality() == FontQuality && f->PixelsPerInch() == FontPixelsPerInch && A.Images == b.Images &&
           A.HitX == b.HitX && A.HitY == b.HitY && A.FocusAnchor == b.FocusAnchor && A.HoverAnchor == b.HoverAnchor &&
           A.ShadowOffset == b.ShadowOffset && A.HitTestPass == b.HitTestPass && A.MeasureOnly == b.MeasureOnly &&
           A.PrintMode == b.PrintMode && A.KeepColors == b.KeepColors && A.BlinkVisible == b.BlinkVisible &&
           A.HoverUnderlineOnly == b.HoverUnderlineOnly && A.WrapWords == b.WrapWords &&
           A.ScaleFontSizes == b.ScaleFontSizes && A.PrintScale == b.PrintScale && A.URLColor == b.URLColor &&
           A.HoverColor == b.HoverColor && A.HoverFontColor == b.HoverFontColor && A.ShadowColor == b.ShadowColor &&
           A.PictureCache == b.PictureCache && A.Container == b.Container && A.LineSpacing == b.LineSpacing &&
           A.BiDiMode == b.BiDiMode && A.HighlightColor == b.HighlightColor &&
           A.HighlightTextColor == b.HighlightTextColor && A.HighlightStyle == b.HighlightStyle &&
           A.Scale == b.Scale && A.StopBelowClip == b.StopBelowClip &&
           A.Options.ParagraphEndResetsAlignment == b.Options.ParagraphEndResetsAlignment &&
           A.Options.LineHeightPerLine == b.Options.LineHeightPerLine && A.Options.Emoji == b.Options.Emoji &&
           A.Options.FullEntityTable == b.Options.FullEntityTable &&
           A.Options.ExternalText == b.Options.ExternalText && AText == Text;
  }
};

THTMLabel::THTMLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetTransparent(true);
  FImageCache = std::make_unique<THTMLPictureCache>();
  FHTMLText = std::make_unique<TStringList>();
  // Fires on every SetText, highlighting included, so any text change drops the measurement and
  // the cached pictures before HTMLChanged.
  FHTMLText->OnChange = [this](TObject*) {
    FMeasured.reset();
    FImageCache->ClearPictures();
    HTMLChanged();
  };
  FImageChangeLink = std::make_unique<TChangeLink>();
  // An image list change can resize IDX: pictures, so the measurement goes with the repaint.
  FImageChangeLink->OnChange = [this](TObject*) {
    FMeasured.reset();
    Invalidate();
  };
  SetCaption(String());
  // The base label's own sizing stays off; Paint sizes the label itself from FAutoSizing.
  TCustomLabel::SetAutoSize(false);
  SetWidth(120);
}

THTMLabel::~THTMLabel() {
  // Unregisters first so the image list no longer calls the change link once it is freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageCache->ClearPictures();
}

// A null list is ignored. HTMLBreaksToBR with false drops CR and LF without putting anything in
// their place, so "a\r\nb" becomes the single line "ab"; breaks must be written as tags.
void THTMLabel::SetHTMLText(TStrings* Value) {
  if (!Value) return;
  FHTMLText->SetText(html::HTMLBreaksToBR(Value->Text(), false));
  FMeasured.reset();
  HTMLChanged();
}

// Joins lines with one space, except where the text so far ends in ">" and the next line starts
// with "<": "<b>" and "<i>x" give "<b><i>x", while "a" and "b" give "a b".
String THTMLabel::GetHTMLString() const {
  String s;
  for (Integer i = 0; i < FHTMLText->Count(); ++i) {
    const String& line = FHTMLText->Strings(i);
    if (i > 0 && !(!s.empty() && s.back() == u'>' && !line.empty() && line.front() == u'<')) s += u' ';
    s += line;
  }
  return s;
}

// Breaks become CR LF, z and Z spans are dropped, then every remaining tag is stripped.
String THTMLabel::Text() const { return html::HTMLToPlainText(GetHTMLString()); }

String THTMLabel::Version() const {
  const Cardinal v = GetVersionNumber();
  return IntToStr((v >> 24) & 0xFF) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) + u"." +
         IntToStr(v & 0xFF);
}

void THTMLabel::SetAutoSizing(bool Value) {
  FAutoSizing = Value;
  // Not while loading, since Loaded applies it again. The aligned side shrinks to 6, the size
  // Paint gives an empty text (extent plus 6), so the next paint grows it to fit.
  if (!ComponentState().Contains(csLoading) && (FAutoSizeType != asVertical || FVAlignment == tvaTop)) {
    if (Align() == alLeft || Align() == alRight) SetWidth(6);
    if (Align() == alTop || Align() == alBottom) SetHeight(6);
  }
  Invalidate();
}

void THTMLabel::SetAutoSizeType(TAutoSizeType Value) {
  // Reapplies the shrink so the new sizing direction starts from the minimum.
  FAutoSizeType = Value;
  SetAutoSizing(FAutoSizing);
}

void THTMLabel::SetBevelInner(TBevelCut Value) {
  // These repaint even when the value is unchanged; the measurement needs no reset because
  // TextBounds changes with them and Same compares the rectangle.
  FBevelInner = Value;
  Invalidate();
}
void THTMLabel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Invalidate();
}
void THTMLabel::SetBevelWidth(Integer Value) {
  FBevelWidth = Value;
  Invalidate();
}
void THTMLabel::SetBorderWidth(Integer Value) {
  FBorderWidth = Value;
  Invalidate();
}
void THTMLabel::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

// Setters that repaint only on a change.
void THTMLabel::SetBorderColor(TColor Value) {
  if (HTMLabelStore(FBorderColor, Value)) Invalidate();
}
void THTMLabel::SetColorTo(TColor Value) {
  if (HTMLabelStore(FColorTo, Value)) Invalidate();
}
void THTMLabel::SetEllipsis(bool Value) {
  // Reaches the renderer as WrapWords through LabelArgs, which Same compares, so the cached extent
  // is not reused.
  if (HTMLabelStore(FEllipsis, Value)) Invalidate();
}
void THTMLabel::SetGradientType(TGradientType Value) {
  if (HTMLabelStore(FGradientType, Value)) Invalidate();
}
void THTMLabel::SetLineWidth(Integer Value) {
  if (HTMLabelStore(FLineWidth, Value)) Invalidate();
}
void THTMLabel::SetLineSpacing(Integer Value) {
  if (HTMLabelStore(FLineSpacing, Value)) Invalidate();
}
void THTMLabel::SetShadowColor(TColor Value) {
  if (HTMLabelStore(FShadowColor, Value)) Invalidate();
}
void THTMLabel::SetShadowOffset(Integer Value) {
  if (HTMLabelStore(FShadowOffset, Value)) Invalidate();
}
void THTMLabel::SetURLColor(TColor Value) {
  if (HTMLabelStore(FURLColor, Value)) Invalidate();
}
void THTMLabel::SetVAlignment(TVAlignment Value) {
  if (HTMLabelStore(FVAlignment, Value)) Invalidate();
}
void THTMLabel::SetBiDiMode(TBiDiMode Value) {
  if (HTMLabelStore(FBiDiMode, Value)) Invalidate();
}
void THTMLabel::SetExternalText(bool Value) {
  if (HTMLabelStore(FExternalText, Value)) Invalidate();
}

void THTMLabel::SetImages(TCustomImageList* Value) {
  // Detaches from the old list before replacing it; FreeNotification lets Notification clear the
  // pointer when the new list is freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  FMeasured.reset();
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  Invalidate();
}

void THTMLabel::SetPictureContainer(TPictureContainer* Value) {
  // With a container set, MeasuredExtent never reuses a measurement.
  FContainer = Value;
  FMeasured.reset();
  if (FContainer) FContainer->FreeNotification(this);
  Invalidate();
}

void THTMLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Same compares these pointers, so a stale measurement could match another object later created
  // at the same address.
  if (AComponent == FImages || AComponent == FContainer) FMeasured.reset();
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FContainer) FContainer = nullptr;
}

void THTMLabel::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomLabel::Loaded();
  if (watch.Gone()) return;
  // Each may size the label again: its OnResize may free it.
  SetCaption(String());
  if (watch.Gone()) return;
  SetAutoSizing(FAutoSizing);
  if (watch.Gone()) return;
  // Passed to every render as Scale through LabelArgs.
  FDPIScale = GetControlDPIScale(this, Canvas());
}

void THTMLabel::SetDPIScale(Single ADPIScale) {
  // A value of zero or below is ignored and the previous scale stays.
  if (ADPIScale > 0) FDPIScale = ADPIScale;
}

// Nests: while the count is above zero, Paint returns after the background, before frames and
// text.
void THTMLabel::BeginUpdate() { ++FUpdateCount; }

void THTMLabel::EndUpdate() {
  // An unmatched EndUpdate is ignored; the last matching one repaints.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Invalidate();
}

void THTMLabel::SetComponentStyle(TVornStyle AStyle) {
  FUIStyle = AStyle;
  // tsCustom leaves the font colour as it is; styles not listed fall back to clWindowText.
  if (AStyle == tsCustom) return;
  switch (AStyle) {
    case tsOffice2016Black: Font()->SetColor(TColor(0xC0C0C0)); break;
    case tsOffice2019White: Font()->SetColor(TColor(0x444648)); break;
    case tsOffice2019Gray:
    case tsOffice2019Black: Font()->SetColor(TColor(0xFFFFFF)); break;
    default: Font()->SetColor(clWindowText); break;
  }
}

// Fields the label always decides, whatever the caller set. DrawHTML and the measurement cache
// both apply them, so the stored and compared args agree.
html::THTMLRenderArgs THTMLabel::LabelArgs(html::THTMLRenderArgs Args) const {
  Args.FocusAnchor = -1;
  Args.WrapWords = !FEllipsis;
  Args.PictureCache = FImageCache.get();
  Args.Container = FContainer;
  Args.LineSpacing = FLineSpacing;
  Args.BiDiMode = FBiDiMode;
  Args.HighlightColor = clHighlight;
  Args.HighlightTextColor = clHighlightText;
  Args.HighlightStyle = TFontStyles();
  Args.Scale = FDPIScale;
  Args.Options.ExternalText = FExternalText;
  return Args;
}

bool THTMLabel::DrawHTML(TCanvas* Canvas, const String& Text, const TRect& R, html::THTMLRenderArgs Args,
                         html::THTMLRenderResult& Result) {
  return html::HTMLRender(Canvas, Text, R, LabelArgs(Args), Result);
}

html::THTMLRenderArgs THTMLabel::RenderArgs(Integer X, Integer Y) const {
  // Shared by paint, hit-test, print and size queries. FFormScaled is only refreshed in Paint, so
  // earlier calls see its previous value.
  html::THTMLRenderArgs a;
  a.Images = FImages;
  a.HitX = X;
  a.HitY = Y;
  a.ShadowOffset = FShadowOffset;
  a.HoverUnderlineOnly = FHover;
  a.ScaleFontSizes = FFormScaled;
  return a;
}

TSize THTMLabel::MeasuredExtent(TCanvas* Canvas, const String& Text, const TRect& R,
                                const html::THTMLRenderArgs& Args) {
  // A container's pictures change without telling the label (its notice
  // only repaints), so with one the label measures at every paint.
  if (FMeasured && !FContainer && FMeasured->Same(Canvas, Text, R, LabelArgs(Args))) return FMeasured->Extent;
  auto m = std::make_unique<TMeasured>();
  m->Text = Text;
  m->Bounds = R;
  // Read before rendering, because the render changes the canvas font and may leave it with a
  // different colour.
  const TFont* f = Canvas->Font();
  m->FontName = f->Name();
  m->FontHeight = f->Height();
  m->FontOrientation = f->Orientation();
  m->FontPixelsPerInch = f->PixelsPerInch();
  m->FontStyle = f->Style();
  m->FontColor = f->Color();
  m->FontCharset = f->Charset();
  m->FontPitch = f->Pitch();
  m->FontQuality = f->Quality();
  m->PpiX = GetDeviceCaps(Canvas->Handle(), LOGPIXELSX);
  m->PpiY = GetDeviceCaps(Canvas->Handle(), LOGPIXELSY);
  m->Args = LabelArgs(Args);
  html::THTMLRenderResult measured;
  // Paint passes HitTestPass here, so the second pass hit-tests at (-1, -1) and draws nothing.
  DrawHTML(Canvas, Text, R, Args, measured);
  m->Extent = TSize{measured.ExtentX, measured.ExtentY};
  m->EndedAtBottom = measured.EndedAtBottom;
  FMeasured = std::move(m);
  return FMeasured->Extent;
}

Integer THTMLabel::BorderLineInset() const {
  // The inner half of the border pen, rounded up: width 3 gives 2, width 0 or an unset colour
  // gives 0.
  return (FBorderStyle == bsSingle && FBorderWidth > 0 && FBorderColor != clNone) ? (FBorderWidth + 1) / 2 : 0;
}

TVAlignment THTMLabel::TextVAlignment() const {
  // A label whose height follows its text has no spare height to align in.
  if (FAutoSizing && (FAutoSizeType == asVertical || FAutoSizeType == asBoth)) return tvaTop;
  return FVAlignment;
}

TRect THTMLabel::TextBounds() const {
  TRect r = ClientRect();
  const bool bevelled = FBevelInner != bvNone || FBevelOuter != bvNone;
  const Integer bevel = std::max<Integer>(FBevelWidth, 0);
  // The frames Paint draws (each bevel, the border in the label's colour),
  // the bevel's extra margin, and the inner half of the border line.
  Integer inset = std::max<Integer>(FBorderWidth, 0) + BorderLineInset();
  if (FBevelOuter != bvNone) inset += bevel;
  if (FBevelInner != bvNone) inset += bevel;
  if (bevelled) inset += bevel;
  InflateRect(&r, -inset, -inset);
  // Growing sides are opened by 65535 so the render wraps and stops only on the fixed sides; the
  // measured extent then sets the size.
  if (FAutoSizing) {
    const TAlign al = Align();
    if ((al == alNone || al == alLeft || al == alRight) && (FAutoSizeType == asHorizontal || FAutoSizeType == asBoth))
      r.Right += 65535;
    if ((al == alNone || al == alTop || al == alBottom) && (FAutoSizeType == asVertical || FAutoSizeType == asBoth))
      r.Bottom += 65535;
  }
  return r;
}

void THTMLabel::AlignTextBounds(TRect& R, Integer ExtentY) const {
  const TVAlignment valign = TextVAlignment();
  if (FAutoSizing) {
    // The 3 and 6 split the 6-pixel margin Paint adds when auto-sizing, so the text sits in the
    // middle or at the bottom of it.
    if (valign == tvaCenter) R.Top += 3;
    if (valign == tvaBottom) R.Top += 6;
    // An auto-sized label aligns the text with its border line counted in.
    if (FBorderStyle == bsSingle) ExtentY += 2 * FBorderWidth;
  }
  // Example: Top 0, Bottom 100, ExtentY 40 gives Top 30 when centred and 60 when bottom-aligned.
  if (valign == tvaCenter) R.Top += (R.Bottom - R.Top - ExtentY) / 2;
  if (valign == tvaBottom) R.Top = R.Bottom - ExtentY;
}

String THTMLabel::AnchorAt(Integer X, Integer Y, TRect& HoverRect, bool ReturnTitle) {
  // The text is hit-tested where Paint lays it out: the same rectangle and
  // the same vertical alignment, tall text included.
  TRect r = TextBounds();
  const String text = GetHTMLString();
  HoverRect = TRect{-1, -1, -1, -1};
  TCanvas* c = Canvas();
  c->SetFont(Font());
  html::THTMLRenderArgs args = RenderArgs(X, Y);
  args.HitTestPass = true;
  args.URLColor = 0xFFFFFF;
  args.ShadowColor = clNone;
  // A measuring pass at the same point comes first; its hit result is ignored and only ExtentY is
  // used to place the rectangle.
  if (TextVAlignment() != tvaTop) {
    html::THTMLRenderResult measured;
    DrawHTML(c, text, r, args, measured);
    // The render changed the canvas font; the hit pass must start from the label's own.
    c->SetFont(Font());
    AlignTextBounds(r, measured.ExtentY);
  }
  html::THTMLRenderResult out;
  const bool hit = DrawHTML(c, text, r, args, out);
  // Recorded for the next paint's hover drawing; reset to -1 below when nothing is hit.
  FHoverHyperLink = out.HitAnchorIndex;
  HoverRect = out.HitAnchorRect;
  // With ReturnTitle an anchor's title is preferred; an anchor without one gives its href.
  if (hit) return (ReturnTitle && !out.AnchorTitle.empty()) ? out.AnchorTitle : out.HitAnchor;
  FHoverHyperLink = -1;
  HoverRect = TRect{-1, -1, -1, -1};
  return String();
}

void THTMLabel::InvalidateArea(const TRect& R) {
  if (!Parent()) return;
  TRect r = R;
  // The rectangle is in client coordinates; the parent's window is invalidated, so it is shifted
  // by the label's position. Without a parent nothing happens.
  OffsetRect(&r, Left(), Top());
  InvalidateRect(Parent()->Handle(), &r, true);
}

void THTMLabel::Paint() {
  FFormScaled = true;
  // Defaults to true when no form is found; RenderArgs passes it as ScaleFontSizes.
  if (auto* form = dynamic_cast<TForm*>(GetParentForm(this))) FFormScaled = form->Scaled();
  TRect r = ClientRect();
  if (r.IsEmpty()) return;
  const Integer steps = (r.Right - r.Left) / 4;
  std::unique_ptr<TBitmap> bitmap;
  TCanvas* target = Canvas();
  // Opaque labels draw into a bitmap copied to the canvas at the end; transparent ones draw
  // straight onto the canvas with a clear brush.
  if (!Transparent()) {
    bitmap = std::make_unique<TBitmap>(r.Right - r.Left, r.Bottom - r.Top);
    target = bitmap->Canvas();
    if (FColorTo != clNone && (FGradientType == gtFullHorizontal || FGradientType == gtFullVertical)) {
      html::HTMLDrawGradient(target, Color(), FColorTo, FGradientType == gtFullHorizontal, r, steps, clNone);
    } else {
      target->Brush()->SetColor(Color());
      target->Pen()->SetColor(Color());
      target->Rectangle(r);
    }
  }
  // Line gradients are drawn even on a transparent label, FLineWidth high; without ColorTo the
  // line is solid in the label's colour.
  if (FGradientType == gtBottomLine || FGradientType == gtCenterLine || FGradientType == gtTopLine) {
    TRect lr = r;
    if (FGradientType == gtBottomLine) lr.Top = lr.Bottom - FLineWidth;
    if (FGradientType == gtCenterLine) {
      lr.Top += (lr.Bottom - lr.Top - FLineWidth) / 2;
      lr.Bottom = lr.Top + FLineWidth;
    }
    if (FGradientType == gtTopLine) lr.Bottom = lr.Top + FLineWidth;
    html::HTMLDrawGradient(target, Color(), FColorTo == clNone ? Color() : FColorTo, true, lr, steps, clNone);
  }
  target->SetFont(Font());
  // While updating, only the background above is drawn.
  if (FUpdateCount > 0) return;

  TRect fr = ClientRect();
  const auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(target, fr, top, bottom, FBevelWidth);
  };
  // Order: outer bevel, a frame of FBorderWidth in the label's colour, inner bevel, then the
  // border line; TextBounds reserves the same widths.
  bevel(FBevelOuter);
  if (FBorderWidth > 0) Frame3D(target, fr, Color(), Color(), FBorderWidth);
  bevel(FBevelInner);
  if (const Integer a = BorderLineInset(); a > 0) {
    const Integer b = FBorderWidth / 2;
    target->Pen()->SetWidth(FBorderWidth);
    target->Pen()->SetColor(FBorderColor);
    target->Brush()->SetStyle(bsClear);
    target->Polygon({{fr.Left - a, fr.Top - a}, {fr.Right + b, fr.Top - a}, {fr.Right + b, fr.Bottom + b},
                     {fr.Left - a, fr.Bottom + b}});
    target->Pen()->SetWidth(1);
  }
  r = TextBounds();

  const String text = GetHTMLString();
  target->Brush()->SetColor(Color());
  if (Transparent()) target->Brush()->SetStyle(bsClear);
  const TVAlignment valign = TextVAlignment();
  const TAlign al = Align();
  // The paint shows the hover state the mouse handlers recorded; it never
  // reads the live pointer, so a repaint draws the same picture wherever the
  // mouse is.
  html::THTMLRenderArgs args = RenderArgs(-1, -1);
  args.HoverAnchor = FHoverHyperLink;
  args.URLColor = FURLColor;
  args.HoverColor = FHoverColor;
  args.HoverFontColor = FHoverFontColor;
  args.ShadowColor = FShadowColor;
  Integer xs = 0, ys = 0;
  bool changed = false;
  // Measures only when the size or the vertical position depends on the extent; HitTestPass keeps
  // that render from drawing.
  if (FAutoSizing || valign != tvaTop) {
    args.HitTestPass = true;
    const TSize extent = MeasuredExtent(target, text, r, args);
    args.HitTestPass = false;
    xs = extent.cx;
    ys = extent.cy;
    target->SetFont(Font());
  }
  // Example: extent 100 x 40 with a single border of width 1 gives width 108 and height 48.
  if (FAutoSizing) {
    Integer w = xs, h = ys;
    if (FBorderStyle == bsSingle) {
      w += 2 * FBorderWidth;
      h += 2 * FBorderWidth;
    }
    // Resizing only on a difference means a repaint that finds the label already fitted does not
    // resize it again.
    if ((al == alNone || al == alTop || al == alBottom) && (FAutoSizeType == asVertical || FAutoSizeType == asBoth) &&
        Height() != h + 6) {
      SetHeight(h + 6);
      changed = true;
    }
    if ((al == alNone || al == alLeft || al == alRight) && (FAutoSizeType == asHorizontal || FAutoSizeType == asBoth) &&
        Width() != w + 6) {
      SetWidth(w + 6);
      changed = true;
    }
  }
  // ys is 0 only when nothing was measured, and then the alignment is top and no shift applies.
  AlignTextBounds(r, ys);
  // Lines below the canvas's clip rectangle are not rendered.
  args.StopBelowClip = true;
  html::THTMLRenderResult drawn;
  DrawHTML(target, text, r, args, drawn);
  if (bitmap) {
    const TRect cr = ClientRect();
    Canvas()->CopyRect(cr, bitmap->Canvas(), cr);
  }
  // Raised after drawing, with the size just set.
  if (FAutoSizing && changed && OnNewSize) OnNewSize(this, Width(), Height());
}

void THTMLabel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomLabel::MouseMove(Shift, X, Y);
  TRect hr;
  const String anchor = AnchorAt(X, Y, hr, false);
  if (!anchor.empty()) {
    // The old hover rectangle is repainted when the anchor or its rectangle changed, so the old
    // hover look is cleared.
    if ((anchor != FOldAnchor || hr != FCurrHoverRect || FHoverHyperLink == -1) && FHover && hr.Left != -1)
      InvalidateArea(FCurrHoverRect);
    // The hand cursor marks "over an anchor": entering one, or moving to another, cancels the
    // shown hint and raises OnAnchorEnter once.
    if (Cursor() == crDefault || anchor != FOldAnchor || FOldHoverHyperLink != FHoverHyperLink) {
      if (FAnchorHint && Application) Application->CancelHint();
      SetCursor(crHandPoint);
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
      if (FHover) {
        if (FCurrHoverRect.Left == -1)
          Invalidate();
        else
          InvalidateArea(FCurrHoverRect);
      }
    }
    FOldAnchor = anchor;
    FOldHoverHyperLink = FHoverHyperLink;
    FCurrHoverRect = hr;
    if (FHover) InvalidateArea(FCurrHoverRect);
  } else if (Cursor() == crHandPoint) {
    SetCursor(crDefault);
    if (OnAnchorExit) OnAnchorExit(this, String());
    if (FHover) {
      if (FCurrHoverRect.Left == -1)
        Invalidate();
      else
        InvalidateArea(FCurrHoverRect);
    }
    FCurrHoverRect = hr;
    FOldAnchor.clear();
    FOldHoverHyperLink = -1;
    if (FHover) Invalidate();
  }
}

void THTMLabel::DoAnchorClick(const String& Anchor) {
  if (OnAnchorClick) OnAnchorClick(this, Anchor);
}

void THTMLabel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomLabel::MouseDown(Button, Shift, X, Y);
  TRect hr;
  // Hit-tests again at the press point; only the left button on an anchor acts, and the event runs
  // before the desktop opener.
  const String anchor = AnchorAt(X, Y, hr, false);
  if (Button != mbLeft || anchor.empty()) return;
  DoAnchorClick(anchor);
  // Only web pages and mail go to the desktop's opener; any other target
  // (files, programs, other schemes) is the application's business.
  if (HTMLabelOpensLink(anchor)) ShellExecute(nullptr, u"open", anchor, u"", u"", SW_SHOWNORMAL);
}

void THTMLabel::MouseLeave() {
  // Clears every hover field so the next paint and the next move start from no anchor.
  if (FHover && FHoverHyperLink != -1) InvalidateArea(FCurrHoverRect);
  FHoverHyperLink = -1;
  FOldHoverHyperLink = -1;
  FOldAnchor.clear();
  FCurrHoverRect = TRect{-1, -1, -1, -1};
  if (Cursor() == crHandPoint) SetCursor(crDefault);
  TCustomLabel::MouseLeave();
}

void THTMLabel::HintShow(THintInfo& Info) {
  bool produced = false;
  // An anchor hint shows its title, or its href, placed 10 pixels right of and above the cursor in
  // screen coordinates.
  if (FAnchorHint) {
    TRect hr;
    String anchor = AnchorAt(Info.CursorPos.X, Info.CursorPos.Y, hr, true);
    if (!anchor.empty()) {
      if (OnAnchorHint) OnAnchorHint(this, anchor);
      const TPoint p = ClientToScreen(Info.CursorPos);
      Info.HintPos = TPoint{p.X + 10, p.Y - 10};
      Info.HintStr = anchor;
      produced = true;
    }
  }
  // Otherwise, with FHintShowFull, the whole text: the raw markup with FHTMLHint, plain text
  // without.
  if (FHintShowFull && !produced) Info.HintStr = FHTMLHint ? GetHTMLString() : html::HTMLToPlainText(GetHTMLString());
}

void THTMLabel::Dispatch(TMessage& Message) {
  // LParam carries the hint info; Result 0 lets the hint show with the fields set by HintShow.
  if (Message.Msg == CM_HINTSHOW && Message.LParam != 0) {
    HintShow(*reinterpret_cast<THintInfo*>(Message.LParam));
    Message.Result = 0;
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR) {
    // An accelerator in the joined HTML string moves focus to FocusControl; Result 1 marks the key
    // as handled. This message never reaches the base label.
    if (FocusControl() && Enabled() && ShowAccelChar() && IsAccel(Word(Message.WParam), GetHTMLString()) &&
        FocusControl()->CanFocus()) {
      FocusControl()->SetFocus();
      Message.Result = 1;
    }
    return;
  }
  TCustomLabel::Dispatch(Message);
}

// Aligns with FVAlignment directly, not TextVAlignment, because printing never auto-sizes. The
// measuring render hit-tests at (0, 0), then PrintMode scales image-list images and system icons
// by PrintScale.
void THTMLabel::HTMLPrint(TCanvas* Canvas, TRect R) {
  if (!Canvas) return;
  const String text = GetHTMLString();
  html::THTMLRenderArgs args = RenderArgs(0, 0);
  args.ShadowOffset = 1;
  args.HoverUnderlineOnly = false;
  args.URLColor = FURLColor;
  args.ShadowColor = clGray;
  if (FVAlignment != tvaTop) {
    args.HitTestPass = true;
    html::THTMLRenderResult measured;
    DrawHTML(Canvas, text, R, args, measured);
    args.HitTestPass = false;
    if (FVAlignment == tvaCenter)
      R.Top += (R.Bottom - R.Top - measured.ExtentY) / 2;
    else
      R.Top = R.Bottom - measured.ExtentY;
  }
  args.PrintMode = true;
  html::THTMLRenderResult printed;
  DrawHTML(Canvas, text, R, args, printed);
}

// Measures on the label's canvas in a 4096-pixel square, so lines wrap at 4096 and nothing is
// drawn.
TSize THTMLabel::HTMLSize() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  html::THTMLRenderArgs args = RenderArgs(-1, -1);
  args.HitTestPass = true;
  args.MeasureOnly = true;
  args.URLColor = FURLColor;
  args.ShadowColor = FShadowColor;
  html::THTMLRenderResult measured;
  DrawHTML(c, GetHTMLString(), TRect{0, 0, 4096, 4096}, args, measured);
  return TSize{measured.ExtentX, measured.ExtentY};
}

TSize THTMLabel::GetSizeWithMaxWidth(Integer AMaxWidth) {
  // A 1 x 1 bitmap gives a canvas without needing the control's; lines wrap at AMaxWidth, and the
  // bitmap's resolution applies.
  TBitmap bmp(1, 1);
  bmp.Canvas()->SetFont(Font());
  html::THTMLRenderArgs args = RenderArgs(-1, -1);
  args.HitTestPass = true;
  args.MeasureOnly = true;
  args.URLColor = FURLColor;
  args.ShadowColor = FShadowColor;
  html::THTMLRenderResult measured;
  DrawHTML(bmp.Canvas(), GetHTMLString(), TRect{0, 0, AMaxWidth, 4096}, args, measured);
  return TSize{measured.ExtentX, measured.ExtentY};
}

void THTMLabel::HilightText(const String& HiText, bool DoCase) {
  // Matches are found in the visible text and wrapped in <hi> tags; SetText's change handler lays
  // the text out again.
  FHTMLText->SetText(html::HTMLHighlight(FHTMLText->Text(), HiText, u"hi", DoCase));
}

// Removes every <hi> and </hi> regardless of case, including any the text held before
// highlighting.
void THTMLabel::UnHilightText() { FHTMLText->SetText(html::HTMLUnhighlight(FHTMLText->Text(), u"hi")); }

void THTMLabel::MarkText(const String& HiText, bool DoCase) {
  // The same as highlighting, with <e> tags.
  FHTMLText->SetText(html::HTMLHighlight(FHTMLText->Text(), HiText, u"e", DoCase));
}

void THTMLabel::UnMarkText() { FHTMLText->SetText(html::HTMLUnhighlight(FHTMLText->Text(), u"e")); }
