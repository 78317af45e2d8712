/*
 * Lays out and draws a small HTML-like markup on a canvas, or only measures it, or only finds
 * which link lies under a point. HTMLRender builds a THTMLRenderRun, which takes the text line by
 * line: RenderLine first measures a line and returns the markup it consumed, then, unless only
 * measuring, runs again over that piece to draw it, with Word handling text and Tag sending each
 * element to its handler. The canvas's font, brush and pen carry the styling from tag to tag, and
 * separate font copies let each pass of each line start from the state its own pass left. Word
 * sizes are cached per font, and body fills above or past the clip are queued so that only those
 * which show get painted; a probe run can first find the last covering fill, so that lines under
 * it are laid out but not drawn.
 */
#include "html/HTMLRender.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "html/HTMLDrawing.h"
#include "html/HTMLTextUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"

namespace html {

// Options for status-bar text: a paragraph end keeps the alignment, the line height factor is not
// reset at each line, emoji tags are ignored and HTMLDecodeNamedEntities gets true as its second
// argument.
THTMLRenderOptions HTMLStatusBarOptions() {
  THTMLRenderOptions o;
  o.ParagraphEndResetsAlignment = false;
  o.LineHeightPerLine = false;
  o.Emoji = false;
  o.FullEntityTable = false;
  return o;
}

namespace {

// Markup may ask for anything; these bounds keep fonts, pictures and
// positions drawable.
constexpr Integer HTMLRenderMaxPoints = 400;
// Cap on a picture's requested and natural width and height, and on how far a bullet picture moves
// the text.
constexpr Integer HTMLRenderMaxImage = 4096;
// Cap on indents and offsets given in markup, applied before any scaling.
constexpr Integer HTMLRenderMaxOffset = 16384;
// Deepest list nesting counted; further list tags stay at this level.
constexpr Integer HTMLRenderMaxListLevel = 64;
// Most tiles one background picture draws, which bounds the cost of a tiny picture over a large
// area.
constexpr Integer HTMLRenderMaxTiles = 4096;

// Upper-cases ASCII letters only, so other letters are compared as written; an index past the end
// gives 0, letting callers test a position without checking the length first.
Char HTMLRenderUpperAt(StringView s, size_t i) {
  if (i >= s.size()) return 0;
  const Char c = s[i];
  return (c >= u'a' && c <= u'z') ? Char(c - 32) : c;
}

// The text between the first double quote after the first Name in Upper and
// the next double quote, taken from Source (Upper's original spelling or
// Upper itself); empty without quotes.
String HTMLRenderValue(StringView Upper, StringView Source, StringView Name) {
  // Example: with Upper A HREF="PAGE" and Source a href="Page", the name is found at 2, the quotes
  // at 7 and 12, and the result is Page. Positions found in Upper are applied to Source, so the
  // two must line up character for character. Only the first occurrence of Name counts, even one
  // inside another attribute's value.
  const size_t p = Upper.find(Name);
  if (p == StringView::npos) return String();
  const size_t q1 = Upper.find(u'"', p + Name.size());
  if (q1 == StringView::npos) return String();
  const size_t q2 = Upper.find(u'"', q1 + 1);
  if (q2 == StringView::npos) return String();
  return String(Source.substr(q1 + 1, q2 - q1 - 1));
}

// A plain substring test: BGCOLOR also matches inside BGCOLORTO, which is why callers test the
// longer name to tell the two apart.
bool HTMLRenderHas(StringView Upper, StringView Name) { return Upper.find(Name) != StringView::npos; }

// Copies a font only when it differs: every copy drops the font's handle,
// and making it again is most of a short text's cost.
void HTMLRenderCopyFont(TFont* Dest, TFont* Source) {
  if (Dest->Name() == Source->Name() && Dest->Height() == Source->Height() && Dest->Style() == Source->Style() &&
      Dest->Color() == Source->Color() && Dest->Charset() == Source->Charset() &&
      Dest->Orientation() == Source->Orientation() && Dest->Pitch() == Source->Pitch() &&
      Dest->Quality() == Source->Quality() && Dest->PixelsPerInch() == Source->PixelsPerInch())
    return;
  Dest->Assign(Source);
}

// The sizes of the words measured in one font during one render. A long
// text repeats its words, and measuring a word through the text formatter
// was most of the time a long text took to lay out (each line is measured
// twice, and a label measures before it draws).
struct THTMLRenderWordSizes {
  // The font's description as it was (a copy made by Assign may differ: it
  // keeps the point size across pixel densities).
  String Name;
  Integer Height = 0, Orientation = 0, PixelsPerInch = 0;
  TFontStyles Style;
  TFontCharset Charset{};
  TFontPitch Pitch{};
  TFontQuality Quality{};
  // Colour is not compared: a word keeps its size when only the colour changes.
  bool Of(const TFont* F) const {
    return F->Height() == Height && F->Style() == Style && F->Charset() == Charset &&
           F->Orientation() == Orientation && F->Pitch() == Pitch && F->Quality() == Quality &&
           F->PixelsPerInch() == PixelsPerInch && F->Name() == Name;
  }
  // -1 until the first word in this font is measured; from then on every word in the font gets
  // that height.
  Integer CellHeight = -1;
  Integer SpaceWidth = -1;
  // Keyed by the word as scanned, trailing blank included, so "go" and "go " are kept apart.
  std::unordered_map<String, Integer> Widths;
};
// Bounds on what one render keeps: beyond them words are measured each time.
// A text may change its font at every word; the fonts are found by a hash of
// their description so that thousands of them cost no linear search.
constexpr size_t HTMLRenderMaxSizeFonts = 8192;
constexpr size_t HTMLRenderMaxKeptWords = 65536;

// A picture source resolved.
struct THTMLRenderSource {
  // None leaves N and O at zero in Image, so nothing is drawn and no picture room is taken.
  enum { None, Index, SmallIcon, LargeIcon, Picture } Kind = None;
  // Position in the image list, read after IDX:; checked against the list's count before each use.
  Integer ImageIndex = -1;
  String IconName;
  // Taken from Container or PictureCache; nothing in this struct deletes it.
  TGraphic* Graphic = nullptr;
};

// One render of one text: arguments are copied in, results are written straight through references
// into the caller's THTMLRenderResult, and all styling state lives here between lines and passes.
class THTMLRenderRun {
 public:
  // Arguments.
  TCanvas* Canvas;
  TRect Bounds;
  TCustomImageList* Images;
  // HitX and HitY are the point tested against words and pictures. FocusAnchor counts anchors from
  // 0 and HoverAnchor from 1, matching AnchorCount before and after Anchor increments it.
  Integer HitX, HitY, FocusAnchor, HoverAnchor, ShadowOffset;
  bool StopBelowClip;
  bool HitTestPass, MeasureOnly, PrintMode, KeepColors, BlinkVisible, HoverUnderlineOnly, WrapWords,
      ScaleFontSizes;
  Double PrintScale;
  TColor URLColor, HoverColor, HoverFontColor, ShadowColor;
  // These references alias fields of the result given to the constructor, so the run must not
  // outlive that result.
  String& HitAnchor;
  String& PlainText;
  String& AnchorTitle;
  Integer& ExtentX;
  Integer& ExtentY;
  bool& EndedAtBottom;
  Integer& AnchorCount;
  Integer& HitAnchorIndex;
  TRect& HitAnchorRect;
  THTMLPictureCache* PictureCache;
  TPictureContainer* Container;
  Integer LineSpacing;
  TColor HighlightColor, HighlightTextColor;
  TFontStyles HighlightStyle;
  Single ScaleArg;
  // Also a reference: the options object must outlive the run.
  const THTMLRenderOptions& Options;

  THTMLRenderRun(TCanvas* c, const TRect& b, const THTMLRenderArgs& a, THTMLRenderResult& r)
      : Canvas(c), Bounds(b), Images(a.Images), HitX(a.HitX), HitY(a.HitY), FocusAnchor(a.FocusAnchor),
        HoverAnchor(a.HoverAnchor), ShadowOffset(a.ShadowOffset), StopBelowClip(a.StopBelowClip), HitTestPass(a.HitTestPass),
        MeasureOnly(a.MeasureOnly), PrintMode(a.PrintMode), KeepColors(a.KeepColors), BlinkVisible(a.BlinkVisible),
        HoverUnderlineOnly(a.HoverUnderlineOnly), WrapWords(a.WrapWords), ScaleFontSizes(a.ScaleFontSizes),
        PrintScale(a.PrintScale), URLColor(a.URLColor), HoverColor(a.HoverColor), HoverFontColor(a.HoverFontColor),
        ShadowColor(a.ShadowColor), HitAnchor(r.HitAnchor), PlainText(r.PlainText), AnchorTitle(r.AnchorTitle),
        ExtentX(r.ExtentX), ExtentY(r.ExtentY), EndedAtBottom(r.EndedAtBottom), AnchorCount(r.AnchorCount), HitAnchorIndex(r.HitAnchorIndex),
        HitAnchorRect(r.HitAnchorRect), PictureCache(a.PictureCache), Container(a.Container),
        LineSpacing(a.LineSpacing), HighlightColor(a.HighlightColor), HighlightTextColor(a.HighlightTextColor),
        HighlightStyle(a.HighlightStyle), ScaleArg(a.Scale), Options(a.Options) {}

  bool Run(const String& Text, TBiDiMode BiDiMode);

 private:
  // Render state.
  std::unique_ptr<TFont> BaseFont, MeasureFont, MeasureBase, DrawFont, DrawBase;
  // The caller's brush, restored at the end; also the colour of hidden blink text and of the box
  // cleared behind animated pictures.
  TColor SavedBrush = clNone;
  TBrushStyle SavedBrushStyle = bsSolid;
  // Pixels per 96-DPI pixel: ScaleArg when positive, else the vertical DPI over 96.
  Double Scale = 1.0;
  // Indent of one list level: 12 pixels at 96 DPI, 18 at 144.
  Integer ListUnit = 12;
  // DrawText flags shared by measuring and drawing; any ellipsis flag here also turns off
  // word-size caching.
  UINT Flags = 0;
  // Multiplies a line's height plus LineSpacing; set by a paragraph's LINE-HEIGHT within 0.1 to
  // 10.
  Double LineHeightFactor = 1.0;
  bool ParaBackground = false;
  TColor ParaColorSave = clNone, SpanColorSave = clNone;
  TColor HiFontColorSave = clNone, HiBrushSave = clNone;
  TFontStyles HiStyleSave;
  TColor HoverBrushSave = clNone, HoverFontSave = clNone;
  // InAnchor is set only by an anchor with HREF and drives hit testing; InATag is set by any
  // anchor tag and keeps a FONT colour from overwriting the base colour the anchor saved;
  // MouseInAnchor marks that the hit point fell in this anchor's text, for AnchorEnd to record its
  // rectangle.
  bool InAnchor = false, InATag = false, MouseInAnchor = false;
  String Href, Title;
  TPoint AnchorStart;
  TRect FocusRect;
  bool Shadow = false, Hidden = false, Mark = false, Sub = false, Sup = false;
  Integer ListLevel = 0;
  bool Ordered = false;
  Integer ItemNumber = 1;
  bool ParaEnded = false;
  // Left and Right hold the widths a floating picture takes from later lines; Bottom holds the
  // picture's bottom edge, past which lines get the full width back.
  TRect FloatArea;
  // 0 none, 1 left, 2 right, set by a paragraph's FLOAT.
  Byte ParaFloat = 0;
  TPoint ParaOrigin;
  Integer ListOffset = 0;
  // 0 left, 1 right, 2 centre.
  Byte Alignment = 0;
  Integer Indent = 0;
  // The rotated font selected into the context, or null; RestoreAngleFont frees it.
  HFONT Rotated = nullptr;

  // Per line (the line routine's var arguments).
  Integer W = 0, H = 0, SubH = 0, SupH = 0, ImgAli = 0;
  bool TextHit = false, ImageHit = false;
  // The list offset the next line starts with, changed by offset tags.
  Integer NewListOffset = 0;

  // Per line routine call.
  TRect LineRect;
  bool Measure = false;
  // The rectangle the next word goes in: left, top, right, bottom. C moves right after each word,
  // or E moves left in right-to-left reading.
  Integer C = 0, D = 0, E = 0, F = 0;
  // The height the line had before this call (on the drawing pass, the computed line height),
  // taken by a line's first word or break.
  Integer H0 = 0;
  // LineDone ends the line: a tag that sets it is consumed first, a word that sets it stays for
  // the next line. LineFull ends it before a tag that does not fit, leaving that tag for the next
  // line. ItemSeen lets a second list item on a line start a new one.
  bool LineDone = false, LineFull = false, ItemSeen = false;
  // The tag being handled has its ">".
  bool TagClosed = false;
  // The line being drawn reaches the canvas's clip rectangle; words of other
  // lines are laid out but not drawn, as nothing of them could show.
  bool LineVisible = true;
  // The line being drawn lies wholly above the clip rectangle.
  bool LineAboveClip = false;
  // The canvas clip, read once at the start of a drawing run.
  TRect Clip;
  // Body fills of lines above the clip, not drawn yet. Each covers the whole
  // rectangle opaquely and nothing of those lines reaches the clip, so only
  // the fills that no later one covers are kept, and they are drawn before
  // anything else can show: a text may hold thousands of body tags.
  struct TBodyFill {
    // A solid fill keeps its colour in both From and To.
    bool Gradient = false, Horizontal = true;
    TColor From = clNone, To = clNone;
  };
  std::vector<TBodyFill> PendingFills;
  void DrawBodyFill(const TBodyFill& Fill);
  void FlushBodyFills();

 public:
  // A body fill of a colour (or a gradient of two) paints every pixel of the
  // rectangle, and with the clip inside the rectangle, every pixel that can
  // show: what the lines before it draw is painted over. A text may hold such
  // fills by the thousand, each repainting the whole visible part. A probe
  // run (drawing into an empty clip) finds the last line that meets one; the
  // drawing run then lays out the lines before it without drawing them.
  bool Probe = false;
  // Index of the last line whose body tag set a colour or gradient; the probe run hands it to the
  // drawing run as SkipBefore.
  Integer LastCoverLine = -1;
  // Lines with a lower index count as covered: laid out, their fills queued, nothing drawn.
  Integer SkipBefore = 0;
  // Fills of the pen and brush cover their rectangle only with a solid,
  // copying pen.
  static bool CoversClip(TCanvas* Canvas, const TRect& Bounds);

 private:
  // Counts lines from 0, one per pass of the outer loop, the same in the probe and in the drawing
  // run.
  Integer LineIndex = 0;

  // By a hash of the font's description; Of() tells fonts of one hash apart.
  std::unordered_multimap<size_t, std::unique_ptr<THTMLRenderWordSizes>> WordSizes;
  // The entry found last; consecutive words mostly share a font, so this skips the hash lookup.
  THTMLRenderWordSizes* LastWordSizes = nullptr;
  // Widths kept so far across all fonts, bounded by HTMLRenderMaxKeptWords.
  size_t KeptWords = 0;
  // The sizes kept for the canvas's font; nullptr when this word must be
  // measured (a turned font, an ellipsis that depends on the rectangle).
  THTMLRenderWordSizes* SizesForFont();
  Integer WordHeight(THTMLRenderWordSizes* Sizes, const String& Word);
  Integer SpaceWidth(THTMLRenderWordSizes* Sizes);
  // The width DrawText's measuring gives Word in R.
  Integer WordWidth(THTMLRenderWordSizes* Sizes, const String& Word, const TRect& R);

  String RenderLine(StringView& Rest, const TRect& LR, bool AMeasure, Integer AListOffset);
  void Tag(StringView Rest);
  void OpeningTag(StringView Tag, Char Letter);
  void ClosingTag(StringView Tag, Char Letter);
  void Anchor(StringView Tag);
  void AnchorEnd();
  void FontTag(StringView Tag);
  void FontEnd();
  void Paragraph(StringView Tag);
  void ParagraphEnd();
  void ListItem(StringView Tag);
  void Body(StringView Tag);
  const Char* LastBodyFill(StringView Rest);
  void Image(StringView Tag);
  void Span(StringView Tag);
  void Word(const String& Word, size_t N, StringView& Rest, String& Result, Integer& TrailingSpace);

  THTMLRenderSource Resolve(const String& Src);
  // A text's height is its font's cell: kept with the font's word sizes.
  Integer Th() { return WordHeight(SizesForFont(), u"gh"); }
  // The brush colour, or clNone for a clear brush, so SetBrushColor can later put back either
  // state.
  TColor BrushColor() { return Canvas->Brush()->Style() == bsClear ? clNone : Canvas->Brush()->Color(); }
  void SetBrushColor(TColor c) {
    if (c == clNone) {
      Canvas->Brush()->SetStyle(bsClear);
    } else {
      Canvas->Brush()->SetColor(c);
      Canvas->Brush()->SetStyle(bsSolid);
    }
  }
  void AddStyle(TFontStyle s) {
    TFontStyles st = Canvas->Font()->Style();
    st.Include(s);
    Canvas->Font()->SetStyle(st);
  }
  void RemoveStyle(TFontStyle s) {
    TFontStyles st = Canvas->Font()->Style();
    st.Exclude(s);
    Canvas->Font()->SetStyle(st);
  }
  // Points kept within 1 to HTMLRenderMaxPoints.
  void SetPoints(Integer Points) {
    Canvas->Font()->SetSize(std::clamp(Points, 1, HTMLRenderMaxPoints));
  }
  // Never below 1, so Scale and ListUnit stay positive.
  Integer PpiX() { return std::max(1, GetDeviceCaps(Canvas->Handle(), LOGPIXELSX)); }
  Integer PpiY() { return std::max(1, GetDeviceCaps(Canvas->Handle(), LOGPIXELSY)); }
};

bool THTMLRenderRun::Run(const String& Text, TBiDiMode BiDiMode) {
  Scale = ScaleArg > 0 ? Double(ScaleArg) : PpiY() / 96.0;
  ListUnit = MulDiv(12, PpiX(), 96);
  // Five copies of the canvas font, one per role; all start equal, so the first line of each pass
  // begins from the caller's font.
  BaseFont = std::make_unique<TFont>();
  HTMLRenderCopyFont(BaseFont.get(), Canvas->Font());
  MeasureFont = std::make_unique<TFont>();
  HTMLRenderCopyFont(MeasureFont.get(), Canvas->Font());
  MeasureBase = std::make_unique<TFont>();
  HTMLRenderCopyFont(MeasureBase.get(), Canvas->Font());
  DrawFont = std::make_unique<TFont>();
  HTMLRenderCopyFont(DrawFont.get(), Canvas->Font());
  DrawBase = std::make_unique<TFont>();
  HTMLRenderCopyFont(DrawBase.get(), Canvas->Font());
  // The caller's brush is restored at the end; the run starts with a clear brush so text draws
  // without a box behind it.
  SavedBrush = Canvas->Brush()->Color();
  SavedBrushStyle = Canvas->Brush()->Style();
  SetBrushColor(clNone);

  TRect Lr = Bounds;
  const bool drawing = !MeasureOnly && !HitTestPass;
  // Read before the probe empties the clip, so a probe lays out, skips and stops at exactly the
  // lines the drawing run will.
  if (drawing) Clip = Canvas->ClipRect();
  // The probe lays out and stops as the drawing does (by the same clip
  // rectangle), but draws nothing.
  const int probeSave = Probe ? SaveDC(Canvas->Handle()) : 0;
  // An empty clip makes every drawing call of the probe paint nothing while layout and fill
  // bookkeeping run unchanged; SaveDC lets the end restore the caller's clip.
  if (Probe) IntersectClipRect(Canvas->Handle(), 0, 0, 0, 0);
  ExtentX = 0;
  ExtentY = 0;
  EndedAtBottom = false;
  AnchorCount = 0;
  PlainText.clear();
  AnchorTitle.clear();
  HitAnchorIndex = -1;
  SetBkMode(Canvas->Handle(), TRANSPARENT);

  // DT_BOTTOM with DT_SINGLELINE sets each word on the bottom of its rectangle, so moving F moves
  // the text up or down.
  Flags = HTMLBiDiFlags(DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING, BiDiMode);
  // Any " & " in the text turns off DrawText's ampersand prefix handling for the whole text.
  if (Text.find(u" & ") != String::npos) Flags |= DT_NOPREFIX;
  // Without wrapping, DrawText cuts an overlong word with an ellipsis; this flag also makes
  // SizesForFont keep no sizes for the run.
  if (!WrapWords) Flags |= DT_END_ELLIPSIS;

  String text = Text;
  if (text.find(u'&') != String::npos) {
    text = HTMLDecodeNamedEntities(text, !Options.FullEntityTable);
    // "&amp;" becomes "&&" (DrawText's escaped ampersand), again and again:
    // a replacement can only form a new "&amp;" starting at its second "&".
    // Letter case is ignored; the name is compared in place, as a long text
    // may hold hundreds of thousands of ampersands.
    const auto amp = [&](size_t at) {
      // True when "amp;" starts at at, with any letter case; the size test also covers at equal to
      // the text's end.
      return text.size() - at >= 4 && (text[at] | 0x20) == u'a' && (text[at + 1] | 0x20) == u'm' &&
             (text[at + 2] | 0x20) == u'p' && text[at + 3] == u';';
    };
    String out;
    out.reserve(text.size());
    size_t copied = 0;
    // Example: "x &amp;amp; y" copies "x &", skips "amp;", meets a second "amp;" and adds "&",
    // then adds the closing "&": the result is "x &&& y".
    for (size_t i = text.find(u'&'); i != String::npos; i = text.find(u'&', i)) {
      ++i;
      if (!amp(i)) continue;
      // Copies up to and including the "&" just found; its "amp;" is then skipped.
      out.append(text, copied, i - copied);
      i += 4;
      while (amp(i)) {
        out += u'&';
        i += 4;
      }
      out += u'&';
      copied = i;
    }
    out.append(text, copied);
    text = std::move(out);
  }
  text = HTMLUnwrapHashTags(text);
  text = HTMLDecodeCharRefs(text, Options.Emoji);
  text = HTMLBreaksToBR(text, true);

  bool result = false;
  Integer drawAnchorCount = 0, drawListLevel = 0;
  // Shrinks from the front as each measuring pass consumes a line.
  StringView rest(text);
  // Past the clip, lines are laid out only to reach the last body fill: it
  // covers what shows, as it does in a pass without a clip.
  const Char* lastFill = nullptr;
  // Results as they stood at the stop; lines walked after it only to reach the last fill must not
  // count.
  struct {
    bool Result, EndedAtBottom;
    Integer ExtentX, ExtentY, AnchorCount, HitAnchorIndex;
    size_t PlainText;
    String HitAnchor, AnchorTitle;
    TRect HitAnchorRect;
  } atStop{};
  while (!rest.empty()) {
    // The measuring pass starts from the fonts the previous measuring pass ended with.
    HTMLRenderCopyFont(Canvas->Font(), MeasureFont.get());
    HTMLRenderCopyFont(BaseFont.get(), MeasureBase.get());
    SubH = 0;
    SupH = 0;
    Sub = Sup = false;
    const Integer th = Th();
    // Blanks and control characters around the remainder are dropped, so no line starts with a
    // blank and trailing blanks form no extra line.
    H = th;
    while (!rest.empty() && rest.front() <= u' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() <= u' ') rest.remove_suffix(1);
    if (Options.LineHeightPerLine) LineHeightFactor = 1.0;
    // A paragraph end on the previous line resets the alignment only now, so that line kept its
    // own.
    if (ParaEnded) {
      Alignment = 0;
      ParaEnded = false;
    }
    // The measuring pass changes these while scanning; the drawing pass must see them as they were
    // at the line's start.
    const bool shadowKeep = Shadow, inAnchorKeep = InAnchor, hiddenKeep = Hidden;
    const String hrefKeep = Href;
    const Byte floatKeep = ParaFloat;

    // Measures the line and consumes its markup from rest; lineText is that markup, replayed by
    // the drawing pass.
    String lineText = RenderLine(rest, Lr, true, ListOffset);

    Shadow = shadowKeep;
    InAnchor = inAnchorKeep;
    Href = hrefKeep;
    // Keeps the measuring pass's state at the line end for the next line's measuring pass.
    HTMLRenderCopyFont(MeasureFont.get(), Canvas->Font());
    HTMLRenderCopyFont(MeasureBase.get(), BaseFont.get());

    // Example: H 16, LineSpacing 2, factor 1.5 give (16 + 2) × 1.5 = 27.
    const Integer lineHeight = Integer(Round((H + LineSpacing) * LineHeightFactor));
    if (Options.LineHeightPerLine) LineHeightFactor = 1.0;

    TRect dr = Lr;
    // Right alignment moves the left edge so the measured width ends at the right; centring moves
    // it by half the spare room. A line wider than the rectangle keeps its left edge.
    if (Alignment == 1) {
      if (dr.Right - W > dr.Left) dr.Left = dr.Right - W;
    } else if (Alignment == 2) {
      if (dr.Right - dr.Left - W > 0) dr.Left += (dr.Right - dr.Left - W) / 2;
    }
    dr.Left += Indent;
    // The line rectangle grows by the room subscripts and superscripts need.
    dr.Bottom = dr.Top + lineHeight + SubH + SupH;

    if (!MeasureOnly) {
      // The drawing pass starts from the fonts the previous drawing pass ended with, not the
      // measuring pass's.
      HTMLRenderCopyFont(Canvas->Font(), DrawFont.get());
      HTMLRenderCopyFont(BaseFont.get(), DrawBase.get());
      // The measuring pass already counted this line's anchors and list levels; counting restarts
      // from the drawing pass's own totals.
      AnchorCount = drawAnchorCount;
      ListLevel = drawListLevel;
      Hidden = hiddenKeep;
      // The drawing pass gets the full line height as H0.
      H = lineHeight;
      if (drawing) {
        // What a line draws stays within its rectangle, moved by the
        // shadow and the marks below it.
        const Integer reach = std::abs(ShadowOffset) + SubH + SupH + ImgAli + 4;
        // A line before the last covering fill is painted over: drawn as
        // one that nothing of shows.
        const bool covered = LineIndex < SkipBefore;
        LineVisible = !lastFill && !covered && dr.Bottom + reach >= Clip.Top && dr.Top - reach <= Clip.Bottom;
        // Nothing of a line past the stop shows either: its fills wait too.
        LineAboveClip = lastFill || covered || dr.Bottom + reach < Clip.Top;
        // Once a line may show, every fill queued above it is painted first, so the line draws
        // over them.
        if (!LineAboveClip) FlushBodyFills();
      }
      StringView lineView(lineText);
      // Draws the line, or measures it again on a hit-test pass; the piece is a copy, so rest is
      // untouched.
      RenderLine(lineView, dr, HitTestPass, ListOffset);
      LineVisible = true;
      LineAboveClip = false;
      // The next line's rectangle narrows by the widths a floating picture set.
      Lr.Left = Bounds.Left + FloatArea.Left;
      Lr.Right = Bounds.Right - FloatArea.Right;
      // The float area's Bottom is the floating picture's bottom edge.
      if (dr.Top > FloatArea.Bottom) {
        FloatArea.Left = FloatArea.Right = 0;
        Lr.Left = Bounds.Left;
        Lr.Right = Bounds.Right;
      }
      const Integer thNow = Th();
      // A text hit counts only when the point lies in the text's band at the line bottom, raised
      // by ImgAli; an image hit counts anywhere in the picture.
      if ((TextHit && HitY > dr.Bottom - ImgAli - thNow && HitY < dr.Bottom - ImgAli) || ImageHit) result = true;
      HTMLRenderCopyFont(DrawFont.get(), Canvas->Font());
      HTMLRenderCopyFont(DrawBase.get(), BaseFont.get());
      drawAnchorCount = AnchorCount;
      drawListLevel = ListLevel;
    }
    // Counted on every run, measure-only ones included.
    ++LineIndex;
    ListOffset = NewListOffset;
    // A paragraph FLOAT met on this line sends the next line back to where that paragraph tag sat,
    // without advancing.
    if (ParaFloat != 0 && ParaFloat != floatKeep) {
      Lr.Left = ParaOrigin.X;
      Lr.Top = ParaOrigin.Y;
      ParaFloat = 0;
    } else {
      ImgAli = 0;
      // A drawing run advances by H as its drawing pass left it, a measure-only run by the
      // computed line height; script room comes on top.
      const Integer advance = (MeasureOnly ? lineHeight : H) + SubH + SupH;
      Lr.Top += advance;
      ExtentY += advance;
    }
    // Stops once one more line of the starting font cannot fit; EndedAtBottom tells the caller
    // text was cut.
    if (!MeasureOnly && Lr.Top + th > Lr.Bottom) {
      EndedAtBottom = !rest.empty();
      break;
    }
    // Past the stop the walk only has to pass the last fill's tag; once rest begins after it, its
    // line is done.
    if (lastFill) {
      if (rest.data() > lastFill) break;
      continue;
    }
    // Nothing a line draws reaches above its top by more than the shadow.
    if (drawing && StopBelowClip && Lr.Top - std::abs(ShadowOffset) - 4 > Clip.Bottom) {
      // KeepColors ignores body fills, so there is nothing to reach; otherwise lines are laid out
      // undrawn until the last fill, since it paints over what shows.
      lastFill = KeepColors ? nullptr : LastBodyFill(rest);
      if (!lastFill) break;
      // The result tells of the lines before the stop.
      atStop = {result,      EndedAtBottom,  ExtentX,    ExtentY,     AnchorCount,
                HitAnchorIndex, PlainText.size(), HitAnchor, AnchorTitle, HitAnchorRect};
    }
  }
  // Undoes what the walk past the stop added; PlainText is cut back to its length at the stop.
  if (lastFill) {
    result = atStop.Result;
    EndedAtBottom = atStop.EndedAtBottom;
    ExtentX = atStop.ExtentX;
    ExtentY = atStop.ExtentY;
    AnchorCount = atStop.AnchorCount;
    HitAnchorIndex = atStop.HitAnchorIndex;
    PlainText.resize(std::min(PlainText.size(), atStop.PlainText));
    HitAnchor = atStop.HitAnchor;
    AnchorTitle = atStop.AnchorTitle;
    HitAnchorRect = atStop.HitAnchorRect;
  }

  // Fills still queued, those met past the stop included, are painted now, in order, so the last
  // ends on top.
  FlushBodyFills();
  RestoreAngleFont(Canvas, Rotated);
  if (Probe) RestoreDC(Canvas->Handle(), probeSave);
  // An empty text still reports one line's height.
  if (ExtentY == 0) ExtentY = Th();
  Canvas->Brush()->SetColor(SavedBrush);
  Canvas->Brush()->SetStyle(SavedBrushStyle);
  HTMLRenderCopyFont(Canvas->Font(), BaseFont.get());
  // A measure-only run never reports a hit.
  return MeasureOnly ? false : result;
}

// Consumes one line of Rest and returns the consumed markup. With AMeasure it only sizes words and
// tests the hit point; without, it draws in LR, starting AListOffset further right.
String THTMLRenderRun::RenderLine(StringView& Rest, const TRect& LR, bool AMeasure, Integer AListOffset) {
  String result;
  LineRect = LR;
  Measure = AMeasure;
  // Subscript room found for this line lowers nothing below the rectangle: the text's bottom sits
  // SubH above it.
  LineRect.Bottom -= SubH;
  W = 0;
  Integer trailing = 0;
  LineDone = LineFull = ItemSeen = false;
  TextHit = ImageHit = false;
  Title.clear();
  // H starts at 0 so the first word or break can tell the line is still empty and take H0.
  H0 = H;
  H = 0;
  NewListOffset = AListOffset;
  C = LineRect.Left;
  D = LineRect.Top;
  E = LineRect.Right;
  F = LineRect.Bottom;
  if (!Measure) C += AListOffset;

  // A line out of the clip draws no background: nothing of it could show.
  if (ParaBackground && !Measure && LineVisible) {
    const TColor pen = Canvas->Pen()->Color();
    Canvas->Pen()->SetColor(Canvas->Brush()->Color());
    Canvas->Rectangle(Bounds.Left, LineRect.Top, Bounds.Right, LineRect.Top + H0);
    Canvas->Pen()->SetColor(pen);
  }

  while (!Rest.empty() && !LineDone && !LineFull) {
    // The word runs to the first "<" or, when wrapping, through the first
    // blank before it; one scan finds whichever comes first.
    const size_t q = WrapWords ? Rest.find_first_of(u"< ") : Rest.find(u'<');
    size_t n;
    if (q == StringView::npos)
      n = Rest.size();
    else
      n = Rest[q] == u' ' ? q + 1 : q;
    if (n > 0) {
      String word(Rest.substr(0, n));
      // Decoding after the split keeps a decoded "<" from being read as the start of a tag.
      if (word.find(u'&') != String::npos) {
        word = ReplaceAllNoCase(u"&nbsp;", u" ", word);
        word = ReplaceAllNoCase(u"&lt;", u"<", word);
        word = ReplaceAllNoCase(u"&gt;", u">", word);
      }
      Word(word, n, Rest, result, trailing);
      // Hidden text is consumed with no width; the next pass of the loop meets the tag that may
      // end it.
      if (Hidden) continue;
    }
    // A "<" with at most one character after it is no tag: the rest is dropped.
    if (!Rest.empty() && Rest.front() == u'<' && Rest.size() <= 2) Rest = StringView();
    if (!LineDone && Rest.size() >= 3 && Rest.front() == u'<') {
      Tag(Rest);
      const size_t q = Rest.find(u'>');
      // A tag that set LineFull is not consumed: the next line starts with it.
      if (LineFull) break;
      if (q == StringView::npos) {
        Rest = StringView();
      } else {
        // The tag goes into the result as written, so the drawing pass replays it.
        result.append(Rest.substr(0, q + 1));
        Rest.remove_prefix(q + 1);
      }
    }
  }
  // The blank after the last word takes no room at the line end.
  W -= trailing;
  // Example: a widest line of 100 sets ExtentX to 102; a later line of 101 leaves it, as 102 is
  // not less.
  if (ExtentX < W) ExtentX = W + 2;
  // The focused anchor runs past this line: its rectangle closes at the line end here, and the
  // next line's part starts at that line's left and this one's bottom.
  if (!Measure && InAnchor && AnchorCount == FocusAnchor + 1) {
    FocusRect.Right = C;
    FocusRect.Bottom = F;
    InflateRect(&FocusRect, 1, 0);
    Canvas->DrawFocusRect(FocusRect);
    FocusRect.Left = LineRect.Left + 1;
    FocusRect.Top = FocusRect.Bottom;
  }
  return result;
}

// Sizes one word, adds it to PlainText and, unless hidden, measures or draws it; then checks
// whether it fits, and if not, leaves it in Rest and ends the line.
void THTMLRenderRun::Word(const String& Word, size_t N, StringView& Rest, String& Result, Integer& TrailingSpace) {
  if (H == 0) H = H0;
  // The font stays the same through a word.
  THTMLRenderWordSizes* sizes = SizesForFont();
  const Integer h = WordHeight(sizes, Word);
  // A quarter of the text height: a 16-pixel word under a subscript needs 4 more pixels below.
  if (Sub) SubH = std::max(SubH, h / 4);
  if (Sup) SupH = std::max(SupH, h / 4);
  H = std::max(H, h);
  PlainText += Word;
  if (Hidden) {
    Rest.remove_prefix(N);
    return;
  }
  Integer ww = 0;
  if (Measure) {
    ww = WordWidth(sizes, Word, LineRect);
    W += ww;
    const Integer dx = HitX - LineRect.Left;
    // The hit x is taken relative to the line; it falls in this word between the word's two edges.
    if (InAnchor && W - ww <= dx && dx <= W) {
      TextHit = true;
      if (HitY > LineRect.Top) {
        HitAnchor = Href;
        AnchorTitle = Title;
        MouseInAnchor = true;
      }
    }
  } else {
    // Bottom-placed text follows F: up for superscripts and image alignment, down for subscripts.
    if (Sup) F -= SupH;
    if (Sub) F += SubH;
    F -= ImgAli;
    const UINT drawFlags = Flags & ~UINT(DT_EXTERNALLEADING);
    String w = LineVisible ? Word : String();
    if (Shadow && LineVisible) {
      const TColor keep = Canvas->Font()->Color();
      TRect sr{C + ShadowOffset, D + ShadowOffset, E + ShadowOffset, F + ShadowOffset};
      Canvas->Font()->SetColor(ShadowColor);
      Canvas->TextRect(sr, w, drawFlags);
      Canvas->Font()->SetColor(keep);
    }
    TRect tr{C, D, E, F};
    // Italic letters lean past their advance; two extra pixels keep the last one from being cut.
    if (Canvas->Font()->Style().Contains(fsItalic)) tr.Right += 2;
    ww = WordWidth(sizes, Word, TRect{C, D, E, F});
    // Without wrapping, a word starting within one "l" width of the right edge is not drawn.
    if (LineVisible && (WrapWords || C < LineRect.Right - Canvas->TextWidth(u"l"))) Canvas->TextRect(tr, w, drawFlags);
    if (InAnchor && AnchorCount == FocusAnchor + 1) AnchorTitle = Href;
    if (Mark && LineVisible) {
      const TColor pen = Canvas->Pen()->Color();
      const Integer penWidth = Canvas->Pen()->Width();
      Canvas->Pen()->SetColor(TColor(0x0000FF));
      Canvas->Pen()->SetWidth(1);
      // The wave's phase is tied to absolute x: C is rounded down to even (negative C too), and
      // the wave starts high at multiples of 4. Example: C 5 gives x 4 and r 2, so points (4,
      // B+1), (6, B-1), (8, B+1) with B the line bottom; neighbouring words join up.
      Integer x = C - (((C % 2) + 2) % 2);
      Integer r = (((x % 4) + 4) % 4) == 0 ? 2 : 0;
      Canvas->MoveTo(x, LineRect.Bottom + r - 1);
      while (x < C + ww) {
        r = 2 - r;
        Canvas->LineTo(x + 2, LineRect.Bottom + r - 1);
        x += 2;
      }
      Canvas->Pen()->SetColor(pen);
      Canvas->Pen()->SetWidth(penWidth);
    }
    // In right-to-left reading E moves left by the word; otherwise C moves right and E returns to
    // the line's right.
    if (Flags & DT_RTLREADING) {
      E -= ww;
    } else {
      C += ww;
      E = LineRect.Right;
    }
    D = LineRect.Top;
    F = LineRect.Bottom;
  }
  // Example: a 200-pixel line whose W reaches 210 with a 30-pixel word fails avail > W, so the
  // word goes to the next line; a 250-pixel word there is taken, as no line could hold it.
  const Integer avail = LineRect.Right - LineRect.Left - ListOffset;
  if (avail > W || avail <= ww || !WrapWords) {
    Result.append(Rest.substr(0, N));
    Rest.remove_prefix(N);
    // The trailing blank's width is kept so RenderLine can take it off if this is the line's last
    // word.
    TrailingSpace = (!Word.empty() && Word.back() == u' ') ? SpaceWidth(sizes) : 0;
  } else {
    LineDone = true;
    W -= ww;
  }
}

THTMLRenderWordSizes* THTMLRenderRun::SizesForFont() {
  // Without wrapping DT_END_ELLIPSIS is always set, so such runs keep no sizes.
  if (Rotated || (Flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) return nullptr;
  TFont* font = Canvas->Font();
  if (LastWordSizes && LastWordSizes->Of(font)) return LastWordSizes;
  // The hash mixes the name with height, orientation and DPI; style, charset, pitch and quality go
  // only through Of, so fonts differing in those share a bucket.
  size_t key = std::hash<String>{}(font->Name());
  for (const Integer v : {font->Height(), font->Orientation(), font->PixelsPerInch()})
    key = key * 1000003u ^ std::hash<Integer>{}(v);
  const auto [first, last] = WordSizes.equal_range(key);
  for (auto at = first; at != last; ++at)
    if (at->second->Of(font)) return LastWordSizes = at->second.get();
  // Past the font limit, words of new fonts are measured each time.
  if (WordSizes.size() >= HTMLRenderMaxSizeFonts) return nullptr;
  auto s = std::make_unique<THTMLRenderWordSizes>();
  s->Name = font->Name();
  s->Height = font->Height();
  s->Orientation = font->Orientation();
  s->PixelsPerInch = font->PixelsPerInch();
  s->Style = font->Style();
  s->Charset = font->Charset();
  s->Pitch = font->Pitch();
  s->Quality = font->Quality();
  LastWordSizes = s.get();
  WordSizes.emplace(key, std::move(s));
  return LastWordSizes;
}

Integer THTMLRenderRun::WordHeight(THTMLRenderWordSizes* s, const String& Word) {
  // A text's height is its font's cell, whatever its characters.
  if (!s) return Canvas->TextHeight(Word);
  // The first word measured sets the cell; later words, and Th's "gh", get the same value.
  if (s->CellHeight < 0) s->CellHeight = Canvas->TextHeight(Word);
  return s->CellHeight;
}

Integer THTMLRenderRun::SpaceWidth(THTMLRenderWordSizes* s) {
  if (!s) return Canvas->TextWidth(u" ");
  if (s->SpaceWidth < 0) s->SpaceWidth = Canvas->TextWidth(u" ");
  return s->SpaceWidth;
}

Integer THTMLRenderRun::WordWidth(THTMLRenderWordSizes* s, const String& Word, const TRect& R) {
  // On one line and without an ellipsis the width depends on the font and
  // the characters only, not on the rectangle.
  if (s) {
    const auto at = s->Widths.find(Word);
    if (at != s->Widths.end()) return at->second;
  }
  TRect cr = R;
  String w = Word;
  // DT_CALCRECT makes DrawText size the rectangle instead of drawing; the width is read from it.
  Canvas->TextRect(cr, w, Flags | DT_CALCRECT);
  const Integer width = cr.Right - cr.Left;
  // Once HTMLRenderMaxKeptWords widths are held in all, new words are measured each time.
  if (s && KeptWords < HTMLRenderMaxKeptWords) {
    s->Widths.emplace(Word, width);
    ++KeptWords;
  }
  return width;
}

// Cuts the tag at its ">" and sends it on by its first letter: "</" with at least one more
// character is a closing tag, anything else an opening one. Rest holds at least three characters
// here.
void THTMLRenderRun::Tag(StringView Rest) {
  const size_t gt = Rest.find(u'>');
  const StringView tag = Rest.substr(0, gt == StringView::npos ? Rest.size() : gt);
  TagClosed = gt != StringView::npos;
  // "</>" alone counts as an opening tag with letter "/", which matches no case.
  if (Rest[1] == u'/' && Rest.size() > 3)
    ClosingTag(tag, HTMLRenderUpperAt(Rest, 2));
  else
    OpeningTag(tag, HTMLRenderUpperAt(Rest, 1));
}

// Tag: the tag text from its "<" up to (not including) its ">"; the rest of
// the text when it has none (TagClosed tells the two apart).
void THTMLRenderRun::OpeningTag(StringView Tag, Char Letter) {
  // The second letter upper-cased, or 0 for a two-character tag.
  const Char second = HTMLRenderUpperAt(Tag, 2);
  const bool bare = Tag.size() == 2 && TagClosed;  // "<X>"
  switch (Letter) {
    case u'A':
      Anchor(Tag);
      break;
    case u'B':
      // B alone sets bold; BR ends the line; BL paints text in the starting brush colour while
      // BlinkVisible is off; BO is a body tag.
      if (bare) {
        AddStyle(fsBold);
      } else if (second == u'R') {
        LineDone = true;
        // A break on an empty line keeps the line's height, so blank lines take room.
        if (H == 0) H = H0;
        PlainText += u'\r';
      } else if (second == u'L') {
        if (!BlinkVisible) Canvas->Font()->SetColor(SavedBrush);
      } else if (second == u'O') {
        Body(Tag);
      }
      break;
    case u'E':
      // Marking applies only when drawing; Word draws the wave under each word.
      if (!Measure) Mark = true;
      break;
    case u'F':
      FontTag(Tag);
      break;
    case u'H':
      if (second == u'I') {
        // The colours and style in place are saved for the closing tag, then the highlight ones
        // set.
        if (!Measure) {
          HiFontColorSave = Canvas->Font()->Color();
          HiStyleSave = Canvas->Font()->Style();
          HiBrushSave = BrushColor();
          SetBrushColor(HighlightColor);
          Canvas->Font()->SetColor(HighlightTextColor);
          Canvas->Font()->SetStyle(HighlightStyle);
        }
      } else if (second == u'R') {
        LineDone = true;
        if (!Measure) {
          // COLOR is read from the upper-cased tag; without it the rule is black. It spans the
          // whole bounds just under the line's text bottom.
          const String up = HTMLUpper(Tag.substr(std::min<size_t>(3, Tag.size())));
          const String v = HTMLRenderValue(up, up, u"COLOR");
          const TColor c = v.empty() ? clBlack : HTMLColorValue(v);
          const TColor pen = Canvas->Pen()->Color();
          const Integer penWidth = Canvas->Pen()->Width();
          Canvas->Pen()->SetColor(c);
          Canvas->Pen()->SetWidth(1);
          Canvas->MoveTo(Bounds.Left, F + 1);
          Canvas->LineTo(Bounds.Right, F + 1);
          Canvas->Pen()->SetColor(pen);
          Canvas->Pen()->SetWidth(penWidth);
        }
      }
      break;
    case u'I':
      if (bare) {
        AddStyle(fsItalic);
      } else if (second == u'M') {
        Image(Tag);
      } else if (second == u'N') {
        const String orig(Tag.substr(2));
        const String up = HTMLUpper(orig);
        const size_t x = up.find(u'X');
        if (x != String::npos) {
          // Only a value that converts without error moves the text.
          Integer err = 0;
          const Integer n =
              ValLong(HTMLRenderValue(StringView(up).substr(x), StringView(orig).substr(x), u"X"), err);
          if (err == 0) {
            // Example: X 20 at Scale 1.5 puts the text 30 pixels from the bounds' left; a width
            // already past that is kept.
            const Integer px = Integer(Round(std::clamp(n, 0, HTMLRenderMaxOffset) * Scale));
            if (W < px) {
              W = px;
              C = Bounds.Left + px;
            }
          }
        }
      }
      break;
    case u'J':
      // The tag must carry a surrogate pair at its fourth and fifth characters; anything else
      // draws nothing.
      if (Options.Emoji && !Hidden && Tag.size() >= 5) {
        const Char hi = Tag[3], lo = Tag[4];
        if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) {
          // Measured or drawn at the current position; the advance is the canvas font's height
          // either way.
          const Integer adv = HTMLDrawEmoji(Canvas, C, D, Measure, String{hi, lo}, Canvas->Font()->Size());
          C += adv;
          // The emoji takes room on the line like a word does.
          W += adv;
        }
      }
      break;
    case u'L':
      ListItem(Tag);
      break;
    case u'O':
      if (second == u'L') {
        // A list tag after text on a line ends that line once the tag is consumed.
        ListLevel = std::min(ListLevel + 1, HTMLRenderMaxListLevel);
        if (W > 0) LineDone = true;
        Ordered = true;
        ItemNumber = 1;
      } else if (second == u'F') {
        const String orig(Tag.substr(2));
        const String up = HTMLUpper(orig);
        const size_t x = up.find(u'X');
        // This offset is not scaled; it moves this line's text at once and, through NewListOffset,
        // the following lines.
        Integer n = 0;
        if (x != String::npos) n = ValInt(HTMLRenderValue(StringView(up).substr(x), StringView(orig).substr(x), u"X"));
        n = std::clamp(n, 0, HTMLRenderMaxOffset);
        NewListOffset = n;
        C = Bounds.Left + n;
        W = n;
      }
      break;
    case u'P':
      Paragraph(Tag);
      break;
    case u'R': {
      const String orig(Tag.substr(2));
      const String up = HTMLUpper(orig);
      const size_t a = up.find(u'A');
      Integer angle = 0;
      // Without A the angle is 0, which still selects a new font.
      if (a != String::npos)
        angle = ValInt(HTMLRenderValue(StringView(up).substr(a), StringView(orig).substr(a), u"A"));
      SelectAngleFont(Canvas, angle, Rotated);
      break;
    }
    case u'S':
      if (bare) {
        AddStyle(fsStrikeOut);
      } else if (second == u'T') {
        // A fifth letter O makes the tag bold, otherwise strike-out.
        if (Tag.size() >= 5 && HTMLRenderUpperAt(Tag, 4) == u'O')
          AddStyle(fsBold);
        else
          AddStyle(fsStrikeOut);
      } else if (second == u'U') {
        // Only these exact four-letter starts switch subscript or superscript.
        const String up = HTMLUpper(Tag.substr(0, 4));
        if (up == u"<SUB") Sub = true;
        if (up == u"<SUP") Sup = true;
      } else if (second == u'H') {
        Shadow = true;
      } else if (second == u'P') {
        Span(Tag);
      }
      break;
    case u'U':
      if (bare) {
        AddStyle(fsUnderline);
      } else {
        // Any longer U tag opens an unordered list level.
        ListLevel = std::min(ListLevel + 1, HTMLRenderMaxListLevel);
        if (W > 0) LineDone = true;
        Ordered = false;
      }
      break;
    case u'Z':
      // Text after this tag counts for PlainText and height but takes no width and is not drawn,
      // until the closing tag.
      Hidden = true;
      break;
    default:
      break;
  }
}

void THTMLRenderRun::ClosingTag(StringView Tag, Char Letter) {
  const bool fourthIsClose = Tag.size() == 3 && TagClosed;  // "</X>"
  const Char third = HTMLRenderUpperAt(Tag, 3);
  switch (Letter) {
    case u'A':
      AnchorEnd();
      break;
    case u'B':
      // Only "</B>" drops bold; longer B closings give the font its base colour back.
      if (fourthIsClose)
        RemoveStyle(fsBold);
      else
        Canvas->Font()->SetColor(BaseFont->Color());
      break;
    case u'E':
      if (!Measure) Mark = false;
      break;
    case u'F':
      FontEnd();
      break;
    case u'H':
      // Any closing H tag restores the colours and style saved by the highlight tag.
      if (!Measure) {
        Canvas->Font()->SetColor(HiFontColorSave);
        Canvas->Font()->SetStyle(HiStyleSave);
        SetBrushColor(HiBrushSave);
      }
      break;
    case u'I':
      RemoveStyle(fsItalic);
      break;
    case u'L':
      LineDone = true;
      break;
    case u'O':
      // "</O>", or a closing tag with no list open, clears the list offset; otherwise one level
      // closes.
      if (fourthIsClose || ListLevel < 1) {
        NewListOffset = 0;
      } else {
        --ListLevel;
        if (!Measure) Ordered = false;
      }
      break;
    case u'P':
      ParagraphEnd();
      break;
    case u'R':
      RestoreAngleFont(Canvas, Rotated);
      break;
    case u'S':
      if (third == u'T') {
        if (Tag.size() >= 6 && HTMLRenderUpperAt(Tag, 5) == u'O')
          RemoveStyle(fsBold);
        else
          RemoveStyle(fsStrikeOut);
      } else if (third == u'U') {
        Sub = Sup = false;
      } else if (third == u'H') {
        Shadow = false;
      } else if (third == u'P') {
        // Brush back to the colour saved by the last FONT, SPAN or solid body tag.
        SetBrushColor(SpanColorSave);
      } else {
        // "</S>" and other S closings drop strike-out.
        RemoveStyle(fsStrikeOut);
      }
      break;
    case u'U':
      if (fourthIsClose || ListLevel < 1)
        RemoveStyle(fsUnderline);
      else
        --ListLevel;
      break;
    case u'Z':
      Hidden = false;
      break;
    default:
      break;
  }
}

// Opens a link: saves the current colour as the base to return to, marks the focus rectangle's
// start, counts the anchor and sets its look, then reads HREF and TITLE.
void THTMLRenderRun::Anchor(StringView Tag) {
  InATag = true;
  BaseFont->SetColor(Canvas->Font()->Color());
  // AnchorCount still counts only earlier anchors here, so FocusAnchor is compared as is; after
  // the increment it is compared plus one.
  if (AnchorCount == FocusAnchor && !Measure) {
    FocusRect.Left = C;
    FocusRect.Top = D;
  }
  ++AnchorCount;
  if ((!HoverUnderlineOnly || HoverAnchor == AnchorCount) && !Measure) {
    AddStyle(fsUnderline);
    if (HoverColor != clNone) {
      HoverBrushSave = BrushColor();
      SetBrushColor(HoverColor);
    }
    if (HoverFontColor != clNone) {
      HoverFontSave = Canvas->Font()->Color();
      Canvas->Font()->SetColor(HoverFontColor);
    }
  }
  // With KeepColors off the link gets URLColor, except that a hover font colour stays when
  // HoverUnderlineOnly is set and this is the hovered anchor.
  if (!KeepColors && (HoverFontColor == clNone || HoverAnchor != AnchorCount || !HoverUnderlineOnly))
    Canvas->Font()->SetColor(URLColor);
  const StringView orig = Tag.substr(std::min<size_t>(2, Tag.size()));
  const String up = HTMLUpper(orig);
  // HREF is taken from the tag as written, keeping its letter case; only an anchor with HREF takes
  // part in hit testing.
  if (HTMLRenderHas(up, u"HREF")) {
    Href = HTMLRenderValue(up, orig, u"HREF");
    InAnchor = true;
  }
  if (HTMLRenderHas(up, u"TITLE"))
    Title = HTMLRenderValue(up, orig, u"TITLE");
  else
    Title.clear();
  // Where the link's text begins, x counted from the line's left as W.
  AnchorStart = TPoint{LineRect.Left + W, LineRect.Top};
}

void THTMLRenderRun::AnchorEnd() {
  InATag = false;
  if ((!HoverUnderlineOnly || HoverAnchor == AnchorCount) && !Measure) {
    RemoveStyle(fsUnderline);
    if (HoverColor != clNone) SetBrushColor(HoverBrushSave);
    if (HoverFontColor != clNone) Canvas->Font()->SetColor(HoverFontSave);
  }
  if (!KeepColors) Canvas->Font()->SetColor(BaseFont->Color());
  InAnchor = false;
  // The hit anchor's rectangle runs from its start to the current width; if it began on an earlier
  // line, from this line's left.
  if (MouseInAnchor) {
    if (AnchorStart.Y != LineRect.Top) AnchorStart = TPoint{LineRect.Left, LineRect.Top};
    HitAnchorRect = TRect{AnchorStart.X, AnchorStart.Y, LineRect.Left + W, LineRect.Bottom};
    HitAnchorIndex = AnchorCount;
    MouseInAnchor = false;
  }
  // The focused anchor's rectangle closes at the current position, one text height tall and one
  // pixel wider each side.
  if (AnchorCount == FocusAnchor + 1) {
    FocusRect.Right = C;
    FocusRect.Bottom = F - ImgAli;
    FocusRect.Top = FocusRect.Bottom - Th();
    InflateRect(&FocusRect, 1, 0);
    if (!Measure) Canvas->DrawFocusRect(FocusRect);
  }
}

void THTMLRenderRun::FontTag(StringView Tag) {
  // A FONT tag without ">" changes nothing.
  if (!TagClosed) return;
  // The brush is saved for the closing tag even when no BGCOLOR follows.
  SpanColorSave = BrushColor();
  const String up = HTMLUpper(Tag.substr(std::min<size_t>(5, Tag.size())));
  if (HTMLRenderHas(up, u"FACE")) {
    const String face = HTMLRenderValue(up, up, u"FACE");
    if (!face.empty()) Canvas->Font()->SetName(face);
  }
  // The leading blank keeps BGCOLOR from matching.
  if (HTMLRenderHas(up, u" COLOR") && !KeepColors) {
    // Inside an anchor the base colour already holds the colour before the link, which the
    // anchor's end must restore.
    if (!Measure && !InATag) BaseFont->SetColor(Canvas->Font()->Color());
    const String v = HTMLRenderValue(up, up, u" COLOR");
    if (!v.empty()) Canvas->Font()->SetColor(HTMLColorValue(v));
  }
  if (HTMLRenderHas(up, u"BGCOLOR") && !Measure && !KeepColors) {
    const String v = HTMLRenderValue(up, up, u"BGCOLOR");
    if (!v.empty()) SetBrushColor(HTMLColorValue(v));
  }
  // Example: STYLE="FONT-SIZE:12PT" leaves "12PT" once the first ten characters after the quote
  // are cut, and sets 12 points. A STYLE without a font size still ends handling here, so a SIZE
  // beside it is ignored.
  const size_t st = up.find(u"STYLE");
  if (st != String::npos) {
    const size_t eq = up.find(u'=', st);
    if (eq != String::npos) {
      const size_t q = up.find(u'"', eq);
      String v = q == String::npos ? String() : up.substr(q + 1);
      if (v.find(u"FONT-SIZE:") != String::npos) {
        v.erase(0, std::min<size_t>(10, v.size()));
        const size_t pt = v.find(u"PT");
        if (pt != String::npos) SetPoints(ValInt(Trim(StringView(v).substr(0, pt))));
      }
    }
    return;
  }
  const size_t sz = up.find(u"SIZE");
  if (sz != String::npos) {
    const size_t eq = up.find(u'=', sz);
    if (eq == String::npos) return;
    StringView v = StringView(up).substr(eq + 1);
    const size_t q = v.find(u'"');
    if (q != StringView::npos) v = v.substr(q + 1);
    const Integer n = ValInt(v);
    // Sizes 1 to 5 add 1, 2, 4, 6 or 8 points to the base size: base 8 with SIZE 3 gives 12
    // points.
    static constexpr Integer steps[] = {1, 2, 4, 6, 8};
    if (n >= 1 && n <= 5) {
      SetPoints(BaseFont->Size() + steps[n - 1]);
    } else {
      // Other values are points made into a pixel height: at 96 DPI when unscaled, at the device
      // DPI when ScaleArg is -1, else by Scale. Example: 12 points at Scale 1.5 give 12 × 1.5 × 96
      // / 72 = 24 pixels. The negative height asks for the character height rather than the cell.
      const Double pts = std::clamp(n, -HTMLRenderMaxPoints, HTMLRenderMaxPoints);
      Double px;
      if (!ScaleFontSizes)
        px = pts * 96 / 72;
      else if (ScaleArg == -1.0f)
        px = pts * PpiX() / 72;
      else
        px = pts * Scale * 96 / 72;
      Canvas->Font()->SetHeight(-Integer(Round(px)));
    }
  }
}

void THTMLRenderRun::FontEnd() {
  // Name and height always return to the base; colour and brush only when drawing without
  // KeepColors. Styles set by tags inside stay as they are.
  Canvas->Font()->SetName(BaseFont->Name());
  Canvas->Font()->SetHeight(BaseFont->Height());
  if (!Measure && !KeepColors) {
    Canvas->Font()->SetColor(BaseFont->Color());
    SetBrushColor(SpanColorSave);
  }
}

void THTMLRenderRun::Span(StringView Tag) {
  if (!TagClosed) return;
  const String up = HTMLUpper(Tag.substr(std::min<size_t>(5, Tag.size())));
  const size_t st = up.find(u"STYLE");
  if (st == String::npos) return;
  const size_t eq = up.find(u'=', st);
  if (eq == String::npos) return;
  const size_t q = up.find(u'"', eq);
  if (q == String::npos) return;
  String v = up.substr(q + 1);
  if (v.find(u"BACKGROUND-COLOR:") == String::npos) return;
  // The value after the 17-character name is used only when it starts with "#".
  v.erase(0, std::min<size_t>(17, v.size()));
  if (!v.empty() && v[0] == u'#') {
    SpanColorSave = BrushColor();
    SetBrushColor(HTMLHexColor(v));
  }
}

void THTMLRenderRun::Paragraph(StringView Tag) {
  if (!TagClosed || Tag.size() <= 2) return;  // "<P>" sets nothing
  const String up = HTMLUpper(Tag.substr(std::min<size_t>(2, Tag.size())));
  if (HTMLRenderHas(up, u"ALIGN")) {
    const String v = HTMLRenderValue(up, up, u"ALIGN");
    // The checks run in this order, so a value naming CENTER and another side takes CENTER.
    if (HTMLRenderHas(v, u"RIGHT")) Alignment = 1;
    if (HTMLRenderHas(v, u"LEFT")) Alignment = 0;
    if (HTMLRenderHas(v, u"CENTER")) Alignment = 2;
  }
  if (HTMLRenderHas(up, u"INDENT"))
    Indent = std::clamp(ValInt(HTMLRenderValue(up, up, u"INDENT")), 0, HTMLRenderMaxOffset);
  if (HTMLRenderHas(up, u"LINE-HEIGHT")) {
    Double f = ValFloat(HTMLRenderValue(up, up, u"LINE-HEIGHT"));
    // Zero or an unreadable value means normal height. Example: 1.5 makes a 16-pixel line with
    // spacing 2 take 27.
    if (f == 0 || !std::isfinite(f)) f = 1.0;
    LineHeightFactor = std::clamp(f, 0.1, 10.0);
  }
  if (HTMLRenderHas(up, u"FLOAT")) {
    const String v = HTMLRenderValue(up, up, u"FLOAT");
    if (v == u"LEFT") ParaFloat = 1;
    if (v == u"RIGHT") ParaFloat = 2;
    // Where the paragraph starts; Run sends the next line back here.
    ParaOrigin = TPoint{LineRect.Left, LineRect.Top};
  }
  if (HTMLRenderHas(up, u"BGCOLOR") && !KeepColors) {
    const String v = HTMLRenderValue(up, up, u"BGCOLOR");
    const TColor j = v.empty() ? clNone : HTMLColorValue(v);
    // BGCOLOR alone fills the strip behind this line and, through ParaBackground, behind later
    // lines until the paragraph ends; with BGCOLORTO a 64-band left-to-right gradient is drawn
    // behind this line and the brush cleared.
    if (!HTMLRenderHas(up, u"BGCOLORTO")) {
      if (!Measure) {
        ParaBackground = true;
        ParaColorSave = BrushColor();
        SetBrushColor(j);
        // The strip is painted only on a line that can show.
        if (j != clNone && LineVisible) {
          const TColor pen = Canvas->Pen()->Color();
          Canvas->Pen()->SetColor(j);
          Canvas->Rectangle(Bounds.Left, LineRect.Top, Bounds.Right, LineRect.Bottom);
          Canvas->Pen()->SetColor(pen);
        }
      }
    } else if (!Measure) {
      const String v2 = HTMLRenderValue(up, up, u"BGCOLORTO");
      const TColor j2 = v2.empty() ? clNone : HTMLColorValue(v2);
      ParaBackground = true;
      if (j != clNone && j2 != clNone) {
        Canvas->Pen()->SetColor(j);
        HTMLDrawGradient(Canvas, j, j2, true, TRect{Bounds.Left, LineRect.Top, Bounds.Right, LineRect.Bottom + 2},
                         64, clNone);
      }
      Canvas->Brush()->SetStyle(bsClear);
    }
  }
}

void THTMLRenderRun::ParagraphEnd() {
  // A paragraph end always ends the line; the rest applies on the drawing pass only.
  LineDone = true;
  if (Options.ParagraphEndResetsAlignment) ParaEnded = true;
  if (!Measure) {
    LineHeightFactor = 1.0;
    ParaBackground = false;
    if (Options.ParagraphEndResetsAlignment) Alignment = 0;
    if (!KeepColors) SetBrushColor(ParaColorSave);
  }
}

// Starts a list item: indents by the list level and, on the drawing pass, draws its bullet, number
// or picture. A second item on one line ends the line before it.
void THTMLRenderRun::ListItem(StringView Tag) {
  TColor bulletColor = clNone;
  String type, name;
  if (TagClosed) {
    const StringView orig = Tag.substr(std::min<size_t>(2, Tag.size()));
    const String up = HTMLUpper(orig);
    type = HTMLRenderValue(up, up, u"TYPE");
    name = HTMLRenderValue(up, orig, u"NAME");
    const String c = HTMLRenderValue(up, up, u"COLOR");
    if (!c.empty()) bulletColor = HTMLColorValue(c);
  }
  // Example: ListUnit 12 at level 2 adds 24 to the width; the bullet goes 12 in and the text
  // starts 24 in.
  W += ListUnit * ListLevel;
  if (ItemSeen) {
    LineFull = true;
    return;
  }
  ItemSeen = true;
  C += ListUnit * (ListLevel - 1);
  if (!Measure && !Hidden) {
    if (!type.empty()) {
      if (type == u"SQUARE" || type == u"CIRCLE") {
        const TColor pen = Canvas->Pen()->Color();
        const TColor brush = BrushColor();
        Canvas->Pen()->SetColor(bulletColor);
        SetBrushColor(bulletColor);
        if (type == u"SQUARE")
          Canvas->Rectangle(C, D + 2, C + 8, D + 10);
        else
          Canvas->Ellipse(C, D + 2, C + 8, D + 10);
        Canvas->Pen()->SetColor(pen);
        SetBrushColor(brush);
      } else if (type == u"IMAGE" && !name.empty() && Container) {
        THTMLPicture* pic = Container->FindPicture(name);
        if (pic && !pic->Empty()) {
          Canvas->Draw(C, D + 2, pic);
          // A bullet picture wider than 12 pixels pushes the text right by the excess.
          if (pic->Width() > 12) C += std::min(pic->Width(), HTMLRenderMaxImage) - 12;
        }
      }
      Canvas->Brush()->SetStyle(bsClear);
    } else if (Ordered || LineVisible) {
      // A bullet of a line nothing of shows is neither drawn nor measured:
      // a text may hold lists of a hundred thousand items, and each change
      // of font makes the font again. A number moves the text after it.
      const String fontName = Canvas->Font()->Name();
      const TColor fontColor = Canvas->Font()->Color();
      if (bulletColor != clNone) Canvas->Font()->SetColor(bulletColor);
      Canvas->Font()->SetName(u"Symbol");
      if (Ordered) {
        // Example: item 3 draws "3. " and moves the text by that string's width less 12; ListUnit
        // is added below.
        String t = IntToStr(ItemNumber) + u". ";
        TRect r{C, D, E, F};
        if (LineVisible) Canvas->TextRect(r, t, 0);
        // The number counts up on lines not drawn too, so later visible items keep their numbers.
        ++ItemNumber;
        C += Canvas->TextWidth(t) - 12;
      } else {
        // Odd levels show a middle dot, even levels a letter o, both in the Symbol font.
        String t = (ListLevel % 2 == 1) ? String(u"\u00B7") : String(u"o");
        TRect r{C, D, E, F};
        Canvas->TextRect(r, t, 0);
      }
      Canvas->Font()->SetName(fontName);
      Canvas->Font()->SetColor(fontColor);
    }
  }
  C += ListUnit;
}

// Turns a SRC-style value into a picture source: IDX: gives an image list index, SSYS: or LSYS: a
// small or large system icon, a name without a colon a picture of the container, and a URL a
// picture of the cache, added the first time it is asked for. Anything else resolves to None.
THTMLRenderSource THTMLRenderRun::Resolve(const String& Src) {
  THTMLRenderSource r;
  const String up = HTMLUpper(Src);
  if (HTMLRenderHas(up, u"IDX:")) {
    r.Kind = THTMLRenderSource::Index;
    r.ImageIndex = ValInt(StringView(Src).substr(std::min<size_t>(4, Src.size())));
  } else if (HTMLRenderHas(up, u"SSYS:") || HTMLRenderHas(up, u"LSYS:")) {
    r.IconName = Src.substr(std::min<size_t>(5, Src.size()));
    Integer err = 0;
    ValLong(r.IconName, err);
    // A file name in text from outside is not looked at on this machine.
    if (Options.ExternalText && (err != 0 || r.IconName.empty())) return THTMLRenderSource();
    r.Kind = HTMLRenderHas(up, u"SSYS:") ? THTMLRenderSource::SmallIcon : THTMLRenderSource::LargeIcon;
  } else if (Src.find(u':') == String::npos) {
    if (Container) {
      r.Graphic = Container->FindPicture(Src);
      if (r.Graphic) r.Kind = THTMLRenderSource::Picture;
    }
  } else if (Src.find(u"://") != String::npos) {
    if (!PictureCache) return r;
    // External text may not load file URLs.
    if (Options.ExternalText && up.rfind(u"FILE://", 0) == 0) return r;
    THTMLPicture* pic = PictureCache->FindPicture(Src);
    if (!pic) {
      pic = PictureCache->AddPicture();
      pic->SetAsynch(false);
      pic->LoadFromURL(Src);
    }
    r.Graphic = pic;
    r.Kind = THTMLRenderSource::Picture;
  }
  return r;
}

// The "<" of the last body tag in Rest that fills or draws a picture, found
// as the lines would meet the tags: from each "<" to its ">".
const Char* THTMLRenderRun::LastBodyFill(StringView Rest) {
  const Char* last = nullptr;
  // Stops at a "<" with fewer than three characters from it on, which RenderLine drops too.
  for (size_t i = Rest.find(u'<'); i != StringView::npos && Rest.size() - i >= 3;) {
    const size_t gt = Rest.find(u'>', i);
    const StringView tag = Rest.substr(i, gt == StringView::npos ? StringView::npos : gt - i);
    if (tag[1] != u'/' && HTMLRenderUpperAt(tag, 1) == u'B' && HTMLRenderUpperAt(tag, 2) == u'O') {
      const String up = HTMLUpper(tag.substr(std::min<size_t>(5, tag.size())));
      // Only these keys make a body tag paint.
      for (const char16_t* key : {u"BGCOLOR", u"BACKGROUND", u"BGTOPLEFT", u"BGTOPRIGHT"})
        if (HTMLRenderHas(up, key)) last = Rest.data() + i;
    }
    if (gt == StringView::npos) break;
    i = Rest.find(u'<', gt + 1);
  }
  return last;
}

// Paints a body tag's background: tiled or corner pictures or icons, then a colour or gradient
// over the whole bounds. Nothing happens while measuring or with KeepColors.
void THTMLRenderRun::Body(StringView Tag) {
  if (Measure || KeepColors) return;
  const StringView orig = Tag.substr(std::min<size_t>(5, Tag.size()));
  const String up = HTMLUpper(orig);
  const auto pictureOf = [](const THTMLRenderSource& s) -> TGraphic* {
    if (s.Kind != THTMLRenderSource::Picture || !s.Graphic || s.Graphic->Empty()) return nullptr;
    if (s.Graphic->Width() <= 0 || s.Graphic->Height() <= 0) return nullptr;
    return s.Graphic;
  };
  TRect area = Bounds;
  const TRect clip = Canvas->ClipRect();
  // Only the part of the bounds inside the clip needs tiles.
  IntersectRect(&area, &Bounds, &clip);
  const auto drawIndexOrIcon = [&](const THTMLRenderSource& s, Integer x) {
    if (s.Kind == THTMLRenderSource::Index && Images && s.ImageIndex >= 0 && s.ImageIndex < Images->Count()) {
      Images->Draw(Canvas, x, D, s.ImageIndex);
    } else if (s.Kind == THTMLRenderSource::SmallIcon || s.Kind == THTMLRenderSource::LargeIcon) {
      TPoint size;
      HTMLDrawSysIcon(Canvas, x, D, size, PrintScale, PrintMode, true, s.Kind == THTMLRenderSource::LargeIcon,
                      s.IconName);
    }
  };
  // A picture goes over earlier colour fills, so those queued are painted first.
  if (HTMLRenderHas(up, u"BACKGROUND") || HTMLRenderHas(up, u"BGTOPLEFT") || HTMLRenderHas(up, u"BGTOPRIGHT"))
    FlushBodyFills();
  for (const char16_t* key : {u"BACKGROUND", u"BGTOPLEFT"}) {
    if (!HTMLRenderHas(up, key)) continue;
    const THTMLRenderSource s = Resolve(HTMLRenderValue(up, orig, key));
    if (TGraphic* g = pictureOf(s)) {
      const Integer gw = g->Width(), gh = g->Height();
      Integer tiles = 0;
      const int save = SaveDC(Canvas->Handle());
      // Tiles are cut at the bounds even where the clip is wider.
      IntersectClipRect(Canvas->Handle(), Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
      // Only the tiles that reach the visible part are drawn.
      const Integer y0 = Bounds.Top + std::max(0, (area.Top - Bounds.Top) / gh) * gh;
      const Integer x0 = Bounds.Left + std::max(0, (area.Left - Bounds.Left) / gw) * gw;
      for (Integer y = y0; y < area.Bottom && tiles < HTMLRenderMaxTiles; y += gh) {
        for (Integer x = x0; x < area.Right && tiles < HTMLRenderMaxTiles; x += gw) {
          Canvas->Draw(x, y, g);
          ++tiles;
        }
      }
      RestoreDC(Canvas->Handle(), save);
    } else {
      // Not a picture: an image list entry or system icon at the current position.
      drawIndexOrIcon(s, C);
    }
  }
  if (HTMLRenderHas(up, u"BGTOPRIGHT")) {
    const THTMLRenderSource s = Resolve(HTMLRenderValue(up, orig, u"BGTOPRIGHT"));
    if (TGraphic* g = pictureOf(s)) {
      const Integer gh = g->Height();
      const Integer y0 = Bounds.Top + std::max(0, (area.Top - Bounds.Top) / gh) * gh;
      Integer tiles = 0;
      for (Integer y = y0; y < area.Bottom && tiles < HTMLRenderMaxTiles; y += gh, ++tiles)
        Canvas->Draw(Bounds.Right - g->Width(), y, g);
    } else {
      // Placed by the image list's width when there is a list, else by the icon size.
      const Integer iw = Images ? Images->Width() : (s.Kind == THTMLRenderSource::LargeIcon ? 32 : 16);
      drawIndexOrIcon(s, E - iw);
    }
  }
  if (HTMLRenderHas(up, u"BGCOLOR")) {
    const String v = HTMLRenderValue(up, up, u"BGCOLOR");
    const TColor j = v.empty() ? clNone : HTMLColorValue(v);
    if (!HTMLRenderHas(up, u"BGCOLORTO")) {
      SpanColorSave = BrushColor();
      SetBrushColor(j);
      if (j != clNone) {
        // Recorded for the probe: lines before this one are painted over.
        LastCoverLine = LineIndex;
        // A solid fill covers every earlier one.
        if (LineAboveClip) {
          PendingFills.clear();
          PendingFills.push_back({false, true, j, j});
        } else {
          FlushBodyFills();
          DrawBodyFill({false, true, j, j});
        }
      }
    } else {
      const String v2 = HTMLRenderValue(up, up, u"BGCOLORTO");
      const TColor j2 = v2.empty() ? clNone : HTMLColorValue(v2);
      String dir = u"H";
      // A DIR other than H makes the gradient vertical.
      if (HTMLRenderHas(up, u"DIR")) dir = HTMLRenderValue(up, up, u"DIR");
      if (j != clNone && j2 != clNone) {
        LastCoverLine = LineIndex;
        const TBodyFill fill{true, dir == u"H", j, j2};
        if (LineAboveClip) {
          // A gradient covers an earlier gradient, not the strip left of the
          // rectangle that a solid fill also paints.
          std::erase_if(PendingFills, [](const TBodyFill& f) { return f.Gradient; });
          PendingFills.push_back(fill);
          // The pen and brush as the drawn gradient leaves them.
          Canvas->Pen()->SetColor(j);
          HTMLSkipGradient(Canvas, j, j2, fill.Horizontal, Bounds, 64, clNone);
        } else {
          FlushBodyFills();
          DrawBodyFill(fill);
        }
      }
      Canvas->Brush()->SetStyle(bsClear);
    }
  }
}

// True when a pen-outlined fill of the bounds paints every pixel the clip lets through: the pen
// must be solid, copying and at least one pixel wide, and the clip must lie within the bounds.
bool THTMLRenderRun::CoversClip(TCanvas* Canvas, const TRect& Bounds) {
  TPen* pen = Canvas->Pen();
  if (pen->Style() != psSolid || pen->Mode() != pmCopy || pen->Width() < 1) return false;
  const TRect clip = Canvas->ClipRect();
  return clip.Left >= Bounds.Left && clip.Top >= Bounds.Top && clip.Right <= Bounds.Right &&
         clip.Bottom <= Bounds.Bottom;
}

void THTMLRenderRun::DrawBodyFill(const TBodyFill& Fill) {
  if (Fill.Gradient) {
    Canvas->Pen()->SetColor(Fill.From);
    HTMLDrawGradient(Canvas, Fill.From, Fill.To, Fill.Horizontal, Bounds, 64, clNone);
    return;
  }
  const TColor pen = Canvas->Pen()->Color();
  const TColor brush = BrushColor();
  Canvas->Pen()->SetColor(Fill.From);
  SetBrushColor(Fill.From);
  // The solid fill starts 2 pixels left of the bounds; a gradient does not.
  Canvas->Rectangle(Bounds.Left - 2, Bounds.Top, Bounds.Right, Bounds.Bottom);
  Canvas->Pen()->SetColor(pen);
  SetBrushColor(brush);
}

void THTMLRenderRun::FlushBodyFills() {
  if (PendingFills.empty()) return;
  // Drawn as they were met, leaving the pen and brush as they are now.
  const TColor pen = Canvas->Pen()->Color();
  const TColor brushColor = Canvas->Brush()->Color();
  const TBrushStyle brushStyle = Canvas->Brush()->Style();
  for (const TBodyFill& f : PendingFills) DrawBodyFill(f);
  PendingFills.clear();
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetColor(brushColor);
  Canvas->Brush()->SetStyle(brushStyle);
}

// Places a picture: resolves SRC, works out its size and vertical offset, draws it on the drawing
// pass, tests the hit point and updates the line's width, height and floats. A picture too wide
// for what is left of the line ends the line, unless it is wider than the whole line.
void THTMLRenderRun::Image(StringView Tag) {
  // A picture may reach beyond its line: the fills met before it go first.
  if (!Measure) FlushBodyFills();
  Integer vOff = 0;
  enum { AlignBottom, AlignMiddle, AlignTop } align = AlignBottom;
  Byte floating = 0;
  const Integer th = Th();
  Integer x = C;
  const Integer y = D;
  const StringView orig = Tag.substr(std::min<size_t>(2, Tag.size()));
  const String up = HTMLUpper(orig);
  const String src = HTMLRenderValue(up, orig, u"SRC");
  const Integer width = std::clamp(ValInt(HTMLRenderValue(up, up, u"WIDTH")), 0, HTMLRenderMaxImage);
  const Integer height = std::clamp(ValInt(HTMLRenderValue(up, up, u"HEIGHT")), 0, HTMLRenderMaxImage);
  const String al = HTMLRenderValue(up, up, u"ALIGN");
  if (al == u"MIDDLE") align = AlignMiddle;
  if (al == u"TOP") align = AlignTop;
  const String fl = HTMLRenderValue(up, up, u"FLOAT");
  if (fl == u"LEFT") {
    floating = 1;
    x = Bounds.Left;
  } else if (fl == u"RIGHT") {
    floating = 2;
  }
  // Offset that lines a picture shorter than the text up with its bottom, middle or top. Example:
  // text 16 high, picture 10: 6 at the bottom, 3 in the middle, 0 at the top.
  const auto offsetFor = [&](Integer o) {
    if (o >= th) return 0;
    if (align == AlignBottom) return th - o;
    if (align == AlignMiddle) return (th - o) / 2;
    return 0;
  };
  Integer N = 0, O = 0, dw = 0, dh = 0;
  const THTMLRenderSource s = Resolve(src);
  if (s.Kind == THTMLRenderSource::Index) {
    if (Images && s.ImageIndex >= 0 && s.ImageIndex < Images->Count()) {
      N = Images->Width();
      O = Images->Height();
      vOff = offsetFor(O);
      if (!Measure) {
        if (!PrintMode) {
          Images->Draw(Canvas, x, y + vOff, s.ImageIndex);
        } else {
          TBitmap bmp;
          Images->GetBitmap(s.ImageIndex, &bmp);
          // Printing stretches the bitmap by PrintScale within 0 to 64 and uses no vertical
          // offset.
          const Double ps = std::clamp(PrintScale, 0.0, 64.0);
          StretchBitmapDIB(Canvas,
                           TRect{x, y, x + Integer(Round(N * ps)), y + Integer(Round(O * ps))}, &bmp);
        }
      }
    }
  } else if (s.Kind == THTMLRenderSource::SmallIcon || s.Kind == THTMLRenderSource::LargeIcon) {
    TPoint size;
    HTMLDrawSysIcon(Canvas, x, y, size, PrintScale, PrintMode, !Measure, s.Kind == THTMLRenderSource::LargeIcon,
                    s.IconName);
    N = size.X;
    O = size.Y;
  } else if (s.Kind == THTMLRenderSource::Picture && s.Graphic && !s.Graphic->Empty()) {
    TGraphic* g = s.Graphic;
    auto* hp = dynamic_cast<THTMLPicture*>(g);
    const Integer pw = std::min(g->Width(), HTMLRenderMaxImage), ph = std::min(g->Height(), HTMLRenderMaxImage);
    // A single given side keeps the aspect ratio. Example: a 200 × 100 picture with WIDTH 50 gets
    // height 25.
    if (width > 0 && height > 0) {
      dw = width;
      dh = height;
    } else if (width > 0) {
      dw = width;
      dh = pw > 0 ? std::min(Integer(Round(Double(ph) * width / pw)), HTMLRenderMaxImage) : 0;
    } else if (height > 0) {
      dh = height;
      dw = ph > 0 ? std::min(Integer(Round(Double(pw) * height / ph)), HTMLRenderMaxImage) : 0;
    } else {
      dw = pw;
      dh = ph;
    }
    if (floating == 2) x = LineRect.Right - dw;
    const bool sized = width > 0 || height > 0;
    if (!Measure) {
      if (sized) {
        if (hp) hp->SetStretch(true);
        Canvas->StretchDraw(TRect{x, y, x + dw, y + dh}, g);
      } else if (hp && hp->FrameCount() > 1) {
        const TColor pen = Canvas->Pen()->Color();
        const TColor brush = BrushColor();
        Canvas->Pen()->SetColor(SavedBrush);
        Canvas->Brush()->SetColor(SavedBrush);
        Canvas->Rectangle(x, y, x + hp->MaxWidth(), y + hp->MaxHeight());
        Canvas->Pen()->SetColor(pen);
        SetBrushColor(brush);
        vOff = offsetFor(ph);
        Canvas->Draw(x + hp->FrameXPos(), y + hp->FrameYPos() + vOff, g);
      } else {
        vOff = offsetFor(ph);
        Canvas->Draw(x, y + vOff, g);
      }
    }
    if (sized) {
      // A sized picture takes room scaled by ScaleArg or the device DPI, while its drawn size is
      // the given one. Example: WIDTH 50 at 144 DPI takes 75 pixels.
      if (ScaleArg > 0) {
        N = Integer(Round(dw * Double(ScaleArg)));
        O = Integer(Round(dh * Double(ScaleArg)));
      } else {
        N = MulDiv(dw, PpiX(), 96);
        O = MulDiv(dh, PpiY(), 96);
      }
    } else {
      N = pw;
      O = ph;
    }
  }
  const Integer dx = HitX - LineRect.Left;
  // The point must fall strictly inside the picture, x relative to the line, and only inside a
  // link.
  if (W < dx && dx < W + N && D < HitY && HitY < D + O && InAnchor) {
    ImageHit = true;
    HitAnchor = Href;
    if (!Title.empty()) AnchorTitle = Title;
  }
  const Integer lineWidth = LineRect.Right - LineRect.Left;
  // The tag is left for the next line.
  if (lineWidth < W + N && N < lineWidth) {
    LineFull = true;
    return;
  }
  // Two pixels of gap follow each picture.
  W += N + 2;
  C += N + 2;
  H = std::max(H, O);
  const Integer th2 = Th();
  if (HTMLRenderHas(up, u"ALIGN")) {
    // Tested with the opening quote, so only a value beginning TOP or MIDDLE counts. Example: a
    // 40-pixel picture beside 16-pixel text raises the text by 24 with TOP, by 12 with MIDDLE.
    if (HTMLRenderHas(up, u"\"TOP"))
      ImgAli = th2 < H ? H - th2 : 0;
    else if (HTMLRenderHas(up, u"\"MIDDLE"))
      ImgAli = th2 < H ? (H - th2) / 2 : 0;
  }
  // WRAP keeps the line at text height; the picture does not raise it.
  if (HTMLRenderHas(up, u"WRAP")) {
    H = th2;
    ImgAli = 0;
  }
  // A float reserves its width plus 2 on later lines until a line's top passes the picture's
  // bottom; on the drawing pass this line keeps text height.
  if (floating == 1) {
    ImgAli = H - th2;
    FloatArea.Left = dw + 2;
    FloatArea.Bottom = y + dh;
    if (!Measure) H = th2;
  } else if (floating == 2) {
    ImgAli = th2 < H ? H - th2 : 0;
    FloatArea.Right = dw + 2;
    FloatArea.Bottom = y + dh;
    if (!Measure) H = th2;
    W = Bounds.Right;
  }
}

}  // namespace

// Renders Text into Bounds and tells whether the hit point lies on link text or a linked picture.
// Result.Hit starts false, and a null canvas returns at once.
bool HTMLRender(TCanvas* Canvas, const String& Text, const TRect& Bounds, const THTMLRenderArgs& Args,
                THTMLRenderResult& Result) {
  Result.Hit = false;
  if (!Canvas) return false;
  THTMLRenderRun run(Canvas, Bounds, Args, Result);
  // Only gradients cost more to draw than the probe's layout: a solid fill
  // is one rectangle, a gradient sixty-four.
  if (!Args.MeasureOnly && !Args.HitTestPass && !Args.KeepColors && PosNoCase(u"<body", Text) >= 0 &&
      PosNoCase(u"bgcolorto", Text) >= 0 && THTMLRenderRun::CoversClip(Canvas, Bounds)) {
    // The probe draws into an empty clip, so nothing of it shows; what it
    // changes of the canvas (the pen) is put back.
    THTMLRenderResult probed;
    // The probe writes to its own result, so the caller's is filled only by the real run.
    THTMLRenderRun probe(Canvas, Bounds, Args, probed);
    probe.Probe = true;
    const TColor pen = Canvas->Pen()->Color();
    const Integer penWidth = Canvas->Pen()->Width();
    probe.Run(Text, Args.BiDiMode);
    Canvas->Pen()->SetColor(pen);
    Canvas->Pen()->SetWidth(penWidth);
    // Lines before the last one with a fill are laid out without drawing; -1, when no fill was
    // met, covers none.
    run.SkipBefore = probe.LastCoverLine;
  }
  Result.Hit = run.Run(Text, Args.BiDiMode);
  return Result.Hit;
}

}  // namespace html
