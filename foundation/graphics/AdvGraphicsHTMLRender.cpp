// HTMLRender: layout, drawing and hit testing of tagged text on the canvas.
// Each line is read twice by HTMLRenderLine: a measuring pass that decides
// what fits, then a pass over exactly that text at the aligned position
// that draws it (or measures again there for hit tests).
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "foundation/graphics/AdvGraphicsHTML.h"
#include "foundation/pictures/PictureContainer.h"
#include "foundation/svg/AdvBitmap.h"
#include "foundation/utils/AdvUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Files.h"

namespace graphics_html {

namespace {

// A background picture tiles the text rectangle at most this many times, as
// on the window renderer: a tiny picture in a huge rectangle stays cheap.
constexpr Integer HTMLRenderMaxTiles = 4096;

// A control is never higher than the largest bitmap side (16384 pixels): a
// hostile HEIGHT would overflow the line's Single and the drawing's integers.
constexpr double HTMLRenderMaxControlHeight = 16384;

// Layout state of one line, handed between HTMLRender and HTMLRenderLine.
struct THTMLLine {
  // Where the line starts (Left, Top) and the right edge it may use. In the measuring pass Bottom
  // is the text rectangle's bottom. In the drawing pass Run sets the rectangle to the aligned box,
  // whose bottom is Top plus the full line height.
  TRectF Rect;
  // The width taken from Rect.Left so far: runs, pictures (plus 2 each) and controls. RenderLine
  // resets it to 0 on each call, and after measuring it no longer counts a trailing blank.
  Single Width = 0;
  // Starts at FGh and grows to the tallest run, picture or control; Run then adds A.LineSpacing.
  Single Height = 0;
  // A quarter of the tallest subscript run's height. It is added to the line height, and
  // RenderLine takes it off Rect.Bottom so that only subscript runs reach down into it.
  Single SubExtra = 0;
  // A quarter of the tallest superscript run's height; superscript runs raise their bottom by it.
  Single SupExtra = 0;
  // How far text bottoms are raised so that text lines up with a picture aligned TOP, MIDDLE or
  // floated. Run also uses it to find the text bottom for the anchor hit test.
  Single BaseOffset = 0;
  // Set while measuring when A.X falls within a run of an open anchor.
  bool AnchorHit = false;
  // Set when the point is over a control, or over a picture inside an anchor.
  bool ControlHit = false;
};

// The carried drawing state of one pass.
struct THTMLCarry {
  // Each pass keeps its own carry (carry[0] for measuring, carry[1] for drawing), so font and
  // colour changes made by tags on one line reach the same pass of the next line.
  std::unique_ptr<TAdvGraphicsFont> Font;
  // The colours a pass leaves behind, restored into FTextColor, FSavedColor and FRunColor by
  // StartPass.
  TColor TextColor = 0;
  TColor SavedColor = 0;
  TColor RunColor = 0;
};

// ASCII letters only: 'b' gives 'B'; every other character comes back unchanged.
Char RenderUpper(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }

// The search restarts after the inserted text, so a replacement that contains `from` is not
// scanned again. For example "a&lt;b" becomes "a<b".
void RenderReplaceAll(String& s, StringView from, StringView to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != String::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// The first double-quoted value of a tag; empty when none.
String RenderFirstQuoted(const String& ATag) {
  // A quote that is never closed also gives an empty value; for example `<A href="x">` gives x.
  const std::size_t q1 = ATag.find(u'"');
  if (q1 == String::npos) return {};
  const std::size_t q2 = ATag.find(u'"', q1 + 1);
  if (q2 == String::npos) return {};
  return ATag.substr(q1 + 1, q2 - q1 - 1);
}

// Every new face name makes the font system look the family up and keep the
// answer for the life of the process: text from outside could grow that
// without end. The first faces (far more than any real text names) are
// taken; later new names keep the current font.
bool RenderFaceAllowed(const String& AFace) {
  // A single set for the whole process, shared by every render; names match only when they are
  // exactly equal.
  static std::unordered_set<String> faces;
  if (faces.count(AFace)) return true;
  // After 64 distinct names, names already seen are still allowed and only new ones are refused.
  if (faces.size() >= 64) return false;
  faces.insert(AFace);
  return true;
}

// One object per HTMLRender call. Run reads the text line by line and hands each range to
// RenderLine, which calls ReadTag for every tag; the fields keep the tag state between lines and
// between the two passes.
class THTMLRenderer {
 public:
  // A and R are kept by reference and must outlive the renderer; HTMLRender makes it on the stack
  // for the one call.
  THTMLRenderer(TAdvGraphics* G, const THTMLRenderArgs& A, THTMLRenderResult& R, const TRectF& ARect)
      : G(G), A(A), R(R), FTextRect(ARect) {}

  bool Run(const String& AText);

 private:
  // Reads FText from AFrom up to, but not including, ATo. AFirstPass appends the text read to
  // R.PlainText, and AEnd receives where reading stopped.
  void RenderLine(Integer AFrom, Integer ATo, THTMLLine& L, bool AMeasure, bool AFirstPass, Integer& AEnd);
  // ARemaining is the number of characters from the tag's '<' to the end of the text.
  bool ReadTag(const String& ATag, THTMLLine& L, bool AMeasure, bool AFirstPass, Integer ARemaining);
  void ReadImage(const String& ATag, THTMLLine& L, bool AMeasure);
  void ReadControl(const String& ATag, THTMLLine& L, bool AMeasure);
  void ReadBody(const String& ATag);
  TColor ColorValue(const String& AValue, TColor ACurrent) const;
  void SetStyle(TFontStyle AStyle, bool AOn);
  void MeasureRun(const String& ARun, Single& AW, Single& AH);
  void FillBox(const TRectF& ARect, TColor AColor);
  void DrawRun(const String& ARun, const TRectF& ARect, TColor AColor);
  void FlushRuns();
  void TileBackground(TGraphic* APicture);
  void LoadPicture(const String& ASource, std::unique_ptr<TAdvBitmap>& AOwned, TGraphic*& APicture);
  void StartPass(THTMLCarry& C);
  // Position of the next "<" from APos (the text's length when none); the
  // last answer is kept so that long texts are scanned once per pass.
  Integer NextTag(Integer APos) {
    // The kept answer is still right for any APos between FNextTagFrom and FNextTag, because no
    // '<' lies in that span. For example, with 0 and 10 kept, asking from 5 gives 10 without a
    // search, while asking from 11 searches again.
    if (APos < FNextTagFrom || APos > FNextTag) {
      const std::size_t p = FText.find(u'<', std::size_t(APos));
      FNextTag = p == String::npos ? Integer(FText.size()) : Integer(p);
      FNextTagFrom = APos;
    }
    return FNextTag;
  }
  // Because FNextTagFrom starts above FNextTag, the first call always searches: position 0 fails
  // the first test and any later position fails the second.
  Integer FNextTagFrom = 1, FNextTag = 0;
  void EndPass(THTMLCarry& C);

  TAdvGraphics* G;
  const THTMLRenderArgs& A;
  THTMLRenderResult& R;
  TRectF FTextRect;
  String FText;
  // The height of "gh" in the entry font; it is the base line height and the height of a run's
  // background box.
  Single FGh = 0;
  // The canvas font at entry. </F> takes its name and height back from it, and Run restores the
  // whole font from it at the end.
  std::unique_ptr<TAdvGraphicsFont> FEntryFont;
  // The fill colour at entry. <BL> uses it as the text colour while blinking text is hidden, and
  // Run restores it at the end.
  TColor FEntryFill = 0;

  // Drawing state.
  TColor FTextColor = 0, FSavedColor = 0, FRunColor = 0, FBgColor = -1;
  // -1 means nothing is saved; </F> and </P> put back the fill colour saved here.
  TColor FSavedFontBg = -1, FSavedParaBg = -1;
  // Taken at <HI> in the drawing pass and put back by </HI>.
  TColor FHiTextColor = 0, FHiBgColor = -1;
  // The font style before <HI>; </HI> restores it in both passes.
  TFontStyles FHiStyles;
  bool FInAnchor = false;
  String FAnchorTarget;
  // FAnchorCounter is the 1-based number of the latest <A>. FHoveredPicture is the picture number
  // that a hit test matched; when that picture is read again, its ALT is used in place of SRC.
  Integer FAnchorCounter = 0, FListLevel = 0, FPictureCounter = 0, FHoveredPicture = -1;
  bool FSub = false, FSup = false, FShadow = false, FErrorMark = false, FHidden = false, FParaBg = false;
  // 0 left, 1 right, 2 centre, taken from <P ALIGN>.
  Integer FAlign = 0;
  // FIndent moves both edges of each drawn line. FListOffset comes from <OF> and is handed to the
  // next line through FCarriedListOffset, which only the drawing pass applies.
  Single FIndent = 0, FListOffset = 0, FCarriedListOffset = 0;
  // 0 none, 1 left, 2 right. When <P FLOAT> changes it during a line, Run starts the next line at
  // FFloatTop and FFloatLeft instead of below.
  Integer FFloatPara = 0;
  // Widths kept free at the left and right by a floating picture, and that picture's bottom edge.
  // Run narrows the following lines until a line's top passes FResBottom.
  Single FFloatLeft = 0, FFloatTop = 0, FResLeft = 0, FResRight = 0, FResBottom = 0;
  // Anchor start on the line being read, and whether the point is over it.
  Single FAnchorStartX = 0, FAnchorStartTop = 0;
  // The number of lines read so far. </A> uses it to tell whether the anchor began on the current
  // line.
  Integer FAnchorStartLine = -1, FLineIndex = 0;
  bool FAnchorPointHit = false;
  // Per line of the reading loop.
  Single FX = 0, FTrailingBlank = 0;
  bool FLineBreak = false, FLineFull = false, FLISeen = false;
  // The measuring key's font part, rebuilt when the font changes.
  String FKey, FKeyName;
  std::size_t FKeyLength = 0;
  Integer FKeyHeight = 0;
  TFontStyles FKeyStyle;
  // Text of the drawing pass waiting to be drawn in one call.
  String FPending;
  TRectF FPendingRect;
  TColor FPendingColor = 0;
  bool FPendingShadow = false, FPendingAnchor = false;
};

// An empty value keeps ACurrent. A value starting with '#' is parsed by TryHTMLToColor; any other
// value goes to TextToColor, whatever that returns.
TColor THTMLRenderer::ColorValue(const String& AValue, TColor ACurrent) const {
  if (AValue.empty()) return ACurrent;
  if (AValue[0] == u'#') {
    // A malformed colour keeps the current one.
    TColor c = ACurrent;
    return TAdvGraphics::TryHTMLToColor(AValue, c) ? c : ACurrent;
  }
  return TAdvGraphics::TextToColor(AValue);
}

// The font is written only when the style really changes, so repeated tags leave an unchanged font
// alone.
void THTMLRenderer::SetStyle(TFontStyle AStyle, bool AOn) {
  TFontStyles s = G->Font()->Style();
  if (AOn)
    s.Include(AStyle);
  else
    s.Exclude(AStyle);
  if (s != G->Font()->Style()) G->Font()->SetStyle(s);
}

void THTMLRenderer::MeasureRun(const String& ARun, Single& AW, Single& AH) {
  // Every pass and every call measures the same runs in the same fonts:
  // the canvas keeps each run's size (per font) while its context stays.
  TAdvGraphicsFont* f = G->Font();
  const TFontStyles style = f->Style();
  // The font part is rebuilt only when the name, height or style differ from the last key, or on
  // the first call, when FKeyLength is 0.
  if (FKeyName != f->Name() || FKeyHeight != f->Height() || FKeyStyle != style || FKeyLength == 0) {
    FKeyName = f->Name();
    FKeyHeight = f->Height();
    FKeyStyle = style;
    FKey = FKeyName;
    FKey += Char(1);
    FKey += Char(FKeyHeight & 0xFFFF);
    FKey += Char(Integer(style.Contains(fsBold)) | Integer(style.Contains(fsItalic)) << 1 |
                 Integer(style.Contains(fsUnderline)) << 2 | Integer(style.Contains(fsStrikeOut)) << 3);
    FKeyLength = FKey.size();
  }
  // Cuts the key back to its font part, dropping the previous run's text before appending this
  // one.
  FKey.erase(std::min(FKeyLength, FKey.size()));
  FKey += ARun;
  auto& cache = G->HTMLMeasureCache();
  if (auto it = cache.find(FKey); it != cache.end()) {
    AW = it->second.first;
    AH = it->second.second;
    return;
  }
  // Measured without wrapping in a 10000 by 10000 box, so only the run's natural size counts.
  const TRectF r = G->CalculateText(ARun, RectF(0, 0, 10000, 10000), false, false);
  AW = r.Width();
  AH = r.Height();
  // Long runs are rare and would make the kept keys large.
  if (ARun.size() > 256) return;
  // The cache is shared through the canvas. When it reaches 4096 entries it is cleared all at once
  // and then refilled.
  if (cache.size() >= 4096) cache.clear();
  cache.emplace(FKey, std::make_pair(AW, AH));
}

// Fills and outlines ARect in AColor, then restores the previous fill and stroke kinds and
// colours; the stroke width is left as it is.
void THTMLRenderer::FillBox(const TRectF& ARect, TColor AColor) {
  const TColor fill = G->Fill()->Color(), stroke = G->Stroke()->Color();
  const TAdvGraphicsFillKind fk = G->Fill()->Kind();
  const TAdvGraphicsStrokeKind sk = G->Stroke()->Kind();
  G->SetFillKind(gfkSolid);
  G->SetFillColor(AColor);
  G->SetStrokeKind(gskSolid);
  G->SetStrokeColor(AColor);
  G->DrawRectangle(ARect, gcrmNone);
  G->SetFillKind(fk);
  G->SetFillColor(fill);
  G->SetStrokeKind(sk);
  G->SetStrokeColor(stroke);
}

void THTMLRenderer::FlushRuns() {
  if (FPending.empty()) return;
  // A blank that ends an anchor run is drawn (and underlined) as a no-break space.
  if (FPendingAnchor && FPending.back() == u' ') FPending.back() = u'\u00A0';
  // The shadow is drawn first, moved by ShadowOffset on both axes, so that the text is drawn over
  // it.
  if (FPendingShadow) {
    const Single o = Single(A.ShadowOffset);
    const TRectF& r = FPendingRect;
    DrawRun(FPending, RectF(r.Left + o, r.Top + o, r.Right + o, r.Bottom + o), A.ShadowColor);
  }
  DrawRun(FPending, FPendingRect, FPendingColor);
  FPending.clear();
}

void THTMLRenderer::DrawRun(const String& ARun, const TRectF& ARect, TColor AColor) {
  // The font colour is set only when it differs, which leaves the canvas font untouched for runs
  // of the same colour.
  if (G->Font()->Color() != AColor) G->Font()->SetColor(AColor);
  // Left aligned, vertically centred in ARect, without wrapping or trimming.
  G->DrawText(ARect, ARun, false, gtaLeading, gtaCenter, gttNone, 0, -1, -1, false, false);
}

void THTMLRenderer::TileBackground(TGraphic* APicture) {
  // Nothing is drawn for a missing, empty or zero-sized picture.
  if (!APicture || APicture->Empty() || APicture->Width() <= 0 || APicture->Height() <= 0) return;
  const Single w = Single(APicture->Width()), h = Single(APicture->Height());
  std::unique_ptr<TAdvGraphicsSaveState> state = G->SaveState(true);
  // The last row and column are cut to the rectangle.
  G->ClipRect(FTextRect);
  Integer tiles = 0;
  // The tile count grows once per column and is tested in both loops, so the total never passes
  // HTMLRenderMaxTiles. A 100×50 picture in a 250×120 rectangle gives columns at 0, 100 and 200
  // and rows at 0, 50 and 100, nine tiles in all.
  for (Single y = 0; y < FTextRect.Height() && tiles < HTMLRenderMaxTiles; y += h)
    for (Single x = 0; x < FTextRect.Width() && tiles < HTMLRenderMaxTiles; x += w, ++tiles) {
      const Single l = Single(Round(FTextRect.Left + x)), t = Single(Round(FTextRect.Top + y));
      G->DrawBitmap(RectF(l, t, l + w, t + h), APicture, true, false, true, false);
    }
  // Restoring the saved state also removes the clip set above.
  G->RestoreState(std::move(state), true);
}

// A picture loaded from a file or data is owned by AOwned, and APicture points into it, so the
// caller must keep AOwned alive while drawing. Every failure leaves APicture nullptr.
void THTMLRenderer::LoadPicture(const String& ASource, std::unique_ptr<TAdvBitmap>& AOwned, TGraphic*& APicture) {
  APicture = nullptr;
  const String upper = UpperCase(ASource);
  const std::size_t file = upper.find(u"FILE://");
  if (file != String::npos) {
    // Local files only for text the program itself supplies.
    if (!A.AllowLocalFiles) return;
    const String name = ASource.substr(file + 7);
    if (!FileExists(name)) return;
    AOwned = std::make_unique<TAdvBitmap>();
    try {
      AOwned->LoadFromFile(name);
    } catch (const Exception&) {
      return;
    }
    APicture = AOwned->Graphic();
    return;
  }
  // Both markers must be present; the text after "BASE64," is decoded.
  const std::size_t data = upper.find(u"DATA:"), b64 = upper.find(u"BASE64,");
  if (data != String::npos && b64 != String::npos) {
    AOwned = std::make_unique<TAdvBitmap>();
    try {
      TAdvUtils::LoadBitmapFromBase64(ASource.substr(b64 + 7), AOwned.get());
    } catch (const Exception&) {
      return;
    }
    APicture = AOwned->Graphic();
    return;
  }
  // Names with no colon are looked up in the picture container; any other scheme gives no picture.
  if (ASource.find(u':') == String::npos && A.PictureContainer) APicture = A.PictureContainer->FindPicture(ASource);
}

// Called only in the drawing pass while colours are not frozen. It tiles BACKGROUND (an "IDX:"
// prefix is dropped), places BGTOPLEFT and BGTOPRIGHT container pictures at the top corners, and
// paints BGCOLOR.
void THTMLRenderer::ReadBody(const String& ATag) {
  String bg = HTMLTagAttr(ATag, u"BACKGROUND", false);
  if (!bg.empty()) {
    if (UpperCase(bg).starts_with(u"IDX:")) bg.erase(0, 4);
    std::unique_ptr<TAdvBitmap> owned;
    TGraphic* picture = nullptr;
    LoadPicture(bg, owned, picture);
    TileBackground(picture);
  }
  for (const auto& [name, right] : {std::pair<String, bool>{u"BGTOPLEFT", false}, {u"BGTOPRIGHT", true}}) {
    const String v = HTMLTagAttr(ATag, name, false);
    if (v.empty() || !A.PictureContainer) continue;
    TGraphic* p = A.PictureContainer->FindPicture(v);
    if (!p || p->Empty() || p->Width() <= 0 || p->Height() <= 0) continue;
    const Single w = Single(p->Width()), h = Single(p->Height());
    const Single l = right ? FTextRect.Right - w : FTextRect.Left;
    G->DrawBitmap(RectF(Single(Round(l)), Single(Round(FTextRect.Top)), Single(Round(l)) + w,
                        Single(Round(FTextRect.Top)) + h),
                  p, true, false, true, false);
  }
  const String bgColor = HTMLTagAttr(ATag, u"BGCOLOR", true);
  if (bgColor.empty()) return;
  const TColor c = ColorValue(bgColor, G->Fill()->Color());
  // With BGCOLORTO present, only the stroke colour is set and nothing is painted.
  if (!HTMLTagAttr(ATag, u"BGCOLORTO", true).empty()) {
    G->SetStrokeColor(c);
    return;
  }
  // The old fill colour is kept for </F>. The fill stays the new colour, so later fills use it
  // until it is restored; the box reaches 2 pixels left of the text rectangle.
  FSavedFontBg = G->Fill()->Color();
  const TColor stroke = G->Stroke()->Color();
  G->SetFillKind(gfkSolid);
  G->SetFillColor(c);
  G->SetStrokeKind(gskSolid);
  G->SetStrokeColor(c);
  G->DrawRectangle(RectF(FTextRect.Left - 2, FTextRect.Top, FTextRect.Right, FTextRect.Bottom), gcrmNone);
  G->SetStrokeColor(stroke);
}

void THTMLRenderer::ReadImage(const String& ATag, THTMLLine& L, bool AMeasure) {
  // The text height, rounded, is the reference for aligning pictures.
  const Single textH = Single(Round(FGh));
  ++FPictureCounter;
  String src = HTMLTagAttr(ATag, u"SRC", false);
  // The counter is reset before the drawing pass, so a picture matched while measuring is also the
  // one drawn with its ALT source.
  if (FPictureCounter == FHoveredPicture) {
    const String alt = HTMLTagAttr(ATag, u"ALT", false);
    if (!alt.empty()) src = alt;
  }
  const Integer reqW = ValInt(HTMLTagAttr(ATag, u"WIDTH", true));
  const Integer reqH = ValInt(HTMLTagAttr(ATag, u"HEIGHT", true));
  const String align = HTMLTagAttr(ATag, u"ALIGN", true);
  const String floatV = HTMLTagAttr(ATag, u"FLOAT", true);
  const bool wrap = ATag.size() > 4 && UpperCase(ATag).find(u" WRAP") != String::npos;
  Single picL = FX, picT = L.Rect.Top, w = 0, h = 0;
  bool any = false;
  if (UpperCase(src).starts_with(u"IDX:")) {
    const Integer n = ValInt(src.substr(4));
    if (A.ImageList && n >= 0 && n < A.ImageList->Count()) {
      w = Single(A.ImageList->Width());
      h = Single(A.ImageList->Height());
      any = true;
      Single top = picT;
      // A picture shorter than the text is moved down. With a text height of 16 and a picture
      // height of 10, MIDDLE adds floor(3) = 3, and any other value adds 6, so the picture's
      // bottom meets the text bottom.
      if (h < textH) top += align.starts_with(u"MIDDLE") ? Single(std::floor((textH - h) / 2)) : textH - h;
      if (!AMeasure && !A.NoImageListPictures)
        A.ImageList->Draw(G->Canvas(), Integer(Round(picL)), Integer(Round(top)), n, true);
    }
  } else {
    std::unique_ptr<TAdvBitmap> owned;
    TGraphic* picture = nullptr;
    LoadPicture(src, owned, picture);
    if (picture && !picture->Empty() && picture->Width() > 0 && picture->Height() > 0) {
      const Single pw = Single(picture->Width()), ph = Single(picture->Height());
      // When only one side is given, the other keeps the aspect ratio: WIDTH=50 on a 100×40
      // picture gives a height of round(40×50/100) = 20.
      if (reqW > 0 && reqH > 0) {
        w = Single(reqW);
        h = Single(reqH);
      } else if (reqW > 0) {
        w = Single(reqW);
        h = Single(Round(ph * reqW / pw));
      } else if (reqH > 0) {
        h = Single(reqH);
        w = Single(Round(pw * reqH / ph));
      } else {
        w = pw;
        h = ph;
      }
      any = true;
      if (floatV == u"RIGHT") picL = L.Rect.Right - w;
      if (floatV == u"LEFT") picL = FTextRect.Left;
      if (!AMeasure) {
        const Single l = Single(Round(picL)), t = Single(Round(picT));
        G->DrawBitmap(RectF(l, t, l + w, t + h), picture, true, false, true, false);
      }
    }
  }
  if (!any) return;
  const Single boxL = L.Rect.Left + L.Width;
  // The picture reports a hit only inside an anchor; the hit sets the anchor target as the result.
  if (A.X > boxL && A.X < boxL + w && A.Y > L.Rect.Top && A.Y < L.Rect.Top + h && FInAnchor) {
    L.ControlHit = true;
    R.Anchor = FAnchorTarget;
    FHoveredPicture = FPictureCounter;
  }
  // The picture is placed when there is room, or when it alone is wider than the line, so that the
  // line still advances. Otherwise FLineFull makes ReadTag answer false, and the tag begins the
  // next line.
  if (L.Rect.Width() >= L.Width + w || L.Rect.Width() <= w) {
    L.Width += w + 2;
    FX += w + 2;
    L.Height = std::max(L.Height, h);
  } else {
    FLineFull = true;
  }
  // TOP raises the text by the extra height: a line height of 40 with text height 16 gives an
  // offset of 24, and MIDDLE gives 12.
  if (!align.empty()) {
    if (align.starts_with(u"TOP"))
      L.BaseOffset = L.Height - textH;
    else if (align.starts_with(u"MIDDLE"))
      L.BaseOffset = (L.Height - textH) / 2;
  }
  // WRAP keeps the line at text height, so the picture does not make the line taller.
  if (wrap) {
    L.Height = textH;
    L.BaseOffset = 0;
  }
  // A floated picture keeps its width free on that side for the lines down to its bottom. In the
  // drawing pass the line goes back to text height, and a right float fills the width up to the
  // text rectangle's right edge.
  if (floatV == u"LEFT" || floatV == u"RIGHT") {
    L.BaseOffset = L.Height - textH;
    (floatV == u"LEFT" ? FResLeft : FResRight) = w;
    FResBottom = L.Rect.Top + h;
    if (!AMeasure) L.Height = textH;
    if (floatV == u"RIGHT") L.Width = FTextRect.Right;
  }
}

void THTMLRenderer::ReadControl(const String& ATag, THTMLLine& L, bool AMeasure) {
  // As used here: 0 type, 1 ID, 4 height, 5 width, 6 value.
  const std::array<String, 7> at = HTMLControlAttrs(ATag);
  const String& type = at[0];
  const String& id = at[1];
  const String& value = at[6];
  double height = 25;
  // A missing, unreadable or non-finite height means 25, and any height is capped at
  // HTMLRenderMaxControlHeight.
  if (!at[4].empty() && !TAdvUtils::TryStrToFloatDot(Trim(at[4]), height)) height = 25;
  if (!std::isfinite(height)) height = 25;
  height = std::min(height, HTMLRenderMaxControlHeight);
  const bool box = type == u"CHECK" || type == u"RADIO";
  // A control other than a check box or radio button needs a width to take part.
  if (at[5].empty() && !box) return;
  Single cw = 0, ch = Single(Round(FGh)) + 10;
  if (!at[5].empty()) cw = Single(ValInt(at[5]));
  L.Height = box ? 16 : 23;
  if (height > 25) L.Height = Single(height - 2);
  // The box side grows with ControlScale: a scale of 1 gives 18, and the box is drawn 2 smaller
  // (16), centred in the line.
  const Integer s = Integer(Round(A.ControlScale * 16)) + 2;
  const bool focusedControl = A.ControlFocus && id == A.FocusedControlID;
  const Single runTop = L.Rect.Top, runBottom = L.Rect.Bottom;
  const TPointF point = PointF(Single(A.X), Single(A.Y));
  if (box) {
    if (at[5].empty()) cw = Single(s);
    ch = Single(s);
    if (!AMeasure) {
      const Single top = Single(Round(runTop + (runBottom - runTop - (s - 2)) / 2));
      const TRectF r = RectF(Single(Round(FX + 1)), top, Single(Round(FX + s - 1)), top + s - 2);
      const bool checked = UpperCase(value) == u"TRUE";
      if (type == u"CHECK")
        G->DrawCheckBox(r, checked, focusedControl, true, 1);
      else
        G->DrawRadioButton(r, checked, focusedControl, true, 1);
    }
  } else if (type == u"BUTTON") {
    const Single top = Single(Round(runTop + (runBottom - runTop - 22) / 2));
    const TRectF r = RectF(Single(Round(FX + 2)), top, Single(Round(FX + cw - 2)), top + 22);
    if (!AMeasure) {
      G->DrawButton(r, focusedControl, TAdvGraphics::PointInRect(point, r), true, true, 1);
      G->DrawText(RectF(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), value, false, gtaCenter, gtaCenter);
    }
    ch = 22;
  } else if (type == u"COMBO") {
    ch = 25;
  }
  const TRectF cbox = RectF(L.Rect.Left + L.Width, L.Rect.Top, L.Rect.Left + L.Width + cw, L.Rect.Top + ch);
  // The hit box starts where the line's width has reached. A test naming this control's ID counts
  // as a hit even without the point.
  if (TAdvGraphics::PointInRect(point, cbox) || (A.TestAnchor && !A.TestControlID.empty() && A.TestControlID == id)) {
    L.ControlHit = true;
    R.Anchor = u"ctrl";
    R.ControlRect = cbox;
    R.ControlValue = value;
    R.ControlID = id;
    R.ControlType = type;
  }
  // Uses the same rule for placing as pictures, but adds no 2-pixel gap.
  if (L.Rect.Width() >= L.Width + cw || L.Rect.Width() <= cw) {
    L.Width += cw;
    FX += cw;
    L.Height = std::max(L.Height, ch);
  } else {
    FLineFull = true;
  }
}

bool THTMLRenderer::ReadTag(const String& ATag, THTMLLine& L, bool AMeasure, bool AFirstPass, Integer ARemaining) {
  // Answers false when the tag must stay in the text for the next line.
  const Char c1 = ATag.size() > 1 ? RenderUpper(ATag[1]) : 0;
  const Char c2 = ATag.size() > 2 ? RenderUpper(ATag[2]) : 0;
  const Char c3 = ATag.size() > 3 ? RenderUpper(ATag[3]) : 0;
  const bool drawing = !AMeasure;
  // In focus mode only the anchor numbered StyledAnchor gets anchor styling; otherwise every
  // anchor does.
  const bool styled = !A.AnchorFocusMode || A.StyledAnchor == FAnchorCounter;
  // A closing tag counts only when more than 3 characters remain from its '<' to the end of the
  // text.
  if (c1 == u'/' && ARemaining > 3) {
    switch (c2) {
      case u'A':
        if (drawing && styled) SetStyle(fsUnderline, false);
        if (!A.ColorsFrozen) FTextColor = FSavedColor;
        // When the point was over this anchor, the anchor rectangle runs from the anchor's start
        // to the current width. If the anchor began on an earlier line, it starts at this line's
        // left and top instead.
        if (FAnchorPointHit) {
          const bool sameLine = FAnchorStartLine == FLineIndex;
          R.AnchorRect = RectF(L.Rect.Left + (sameLine ? FAnchorStartX : 0), sameLine ? FAnchorStartTop : L.Rect.Top,
                               L.Rect.Left + L.Width, L.Rect.Bottom);
          R.AnchorIndex = FAnchorCounter;
          FAnchorPointHit = false;
        }
        FInAnchor = false;
        break;
      case u'B':
        // Only "</B>" ends bold; other closing tags beginning with B put back the saved text
        // colour.
        if (c3 == u'>')
          SetStyle(fsBold, false);
        else
          FTextColor = FSavedColor;
        break;
      case u'E':
        if (drawing) FErrorMark = false;
        break;
      case u'F':
        // Only the name and the height go back to the entry values; the style stays as it is.
        G->Font()->SetName(FEntryFont->Name());
        G->Font()->SetHeight(FEntryFont->Height());
        if (!A.ColorsFrozen) {
          FTextColor = FSavedColor;
          if (drawing && FSavedFontBg != -1) G->SetFillColor(FSavedFontBg);
        }
        break;
      case u'H':
        // The style returns in every pass so that measuring matches drawing.
        G->Font()->SetStyle(FHiStyles);
        if (drawing) {
          FTextColor = FHiTextColor;
          FBgColor = FHiBgColor;
        }
        break;
      case u'I': SetStyle(fsItalic, false); break;
      case u'L': FLineBreak = true; break;
      case u'O': FListOffset = 0; break;
      case u'P':
        FLineBreak = true;
        if (drawing) {
          if (FSavedParaBg != -1) G->SetFillColor(FSavedParaBg);
          FParaBg = false;
        }
        break;
      case u'S':
        if (c3 == u'U') {
          FSub = false;
          FSup = false;
        } else if (c3 == u'H') {
          FShadow = false;
        } else {
          SetStyle(fsStrikeOut, false);
        }
        break;
      case u'U':
        // "</U>", or any closing U tag outside a list, ends underline; otherwise a closing list
        // tag takes one level off.
        if (UpperCase(ATag) == u"</U>" || FListLevel < 1)
          SetStyle(fsUnderline, false);
        else
          --FListLevel;
        break;
      case u'Z': FHidden = false; break;
      default: break;
    }
    return true;
  }
  switch (c1) {
    case u'A': {
      // Anchors are numbered from 1 in reading order; the target is the tag's first quoted value.
      ++FAnchorCounter;
      FInAnchor = true;
      FAnchorTarget = RenderFirstQuoted(ATag);
      FAnchorStartX = L.Width;
      FAnchorStartTop = L.Rect.Top;
      FAnchorStartLine = FLineIndex;
      const bool styledNow = !A.AnchorFocusMode || A.StyledAnchor == FAnchorCounter;
      if (drawing && styledNow) {
        if (A.AnchorUnderline) SetStyle(fsUnderline, true);
        if (A.FocusAnchorBackground != -1) FBgColor = A.FocusAnchorBackground;
      }
      if (!A.ColorsFrozen) {
        FSavedColor = FTextColor;
        FTextColor = (A.AnchorFocusMode && A.StyledAnchor == FAnchorCounter && A.FocusAnchorTextColor != -1)
                         ? A.FocusAnchorTextColor
                         : A.AnchorColor;
      }
      break;
    }
    case u'B':
      if (c2 == u'>') {
        SetStyle(fsBold, true);
      } else if (c2 == u'L') {
        // While blinking text is hidden, it takes the entry fill colour.
        if (!A.BlinkVisible) FTextColor = FEntryFill;
      } else if (c2 == u'O') {
        if (drawing && !A.ColorsFrozen) ReadBody(ATag);
      } else if (c2 == u'R') {
        FLineBreak = true;
        // A line break is recorded in the plain text only once, by the first pass.
        if (AFirstPass) R.PlainText += u'\r';
      }
      break;
    case u'C': ReadControl(ATag, L, AMeasure); break;
    case u'E':
      if (drawing) FErrorMark = true;
      break;
    case u'F': {
      const String face = HTMLTagAttr(ATag, u"FACE", true);
      // A face is taken only while RenderFaceAllowed accepts it; otherwise the font keeps its
      // current name.
      if (!face.empty() && RenderFaceAllowed(face)) G->Font()->SetName(face);
      if (!A.ColorsFrozen) {
        const String color = HTMLTagAttr(ATag, u"COLOR", true);
        if (!color.empty() || UpperCase(ATag).find(u" COLOR") != String::npos) {
          // The colour to go back to is 0 when the entry fill is -1, and otherwise the colour of
          // the last run.
          FSavedColor = FEntryFill == -1 ? 0 : FRunColor;
          FTextColor = ColorValue(color, FTextColor);
        }
        if (drawing) {
          const String bg = HTMLTagAttr(ATag, u"BGCOLOR", true);
          if (!bg.empty()) FBgColor = ColorValue(bg, FBgColor);
        }
      }
      const String style = HTMLTagAttr(ATag, u"STYLE", true);
      if (!style.empty()) {
        const std::size_t pt = style.find(u"PT");
        // For example, "FONT-SIZE:12PT" reads the text between position 10 and "PT", here 12.
        // Unreadable text gives 0, and the size is clamped to 0..1000.
        if (style.starts_with(u"FONT-SIZE:") && pt != String::npos && pt >= 10) {
          double size = 0;
          if (!TAdvUtils::TryStrToFloatDot(Trim(style.substr(10, pt - 10)), size)) size = 0;
          TAdvUtils::SetFontSize(G->Font(), Single(std::clamp(size, 0.0, 1000.0)), 1);
        }
      } else if (UpperCase(ATag).find(u"SIZE") != String::npos) {
        Integer n = ValInt(HTMLTagAttr(ATag, u"SIZE", true));
        static constexpr Integer kSizes[] = {8, 10, 12, 14, 16};
        // SIZE values 1 to 5 map to 8, 10, 12, 14 and 16 points, so SIZE=3 gives 12; any other
        // value is used as points, clamped to 0..1000.
        if (n >= 1 && n <= 5) n = kSizes[n - 1];
        TAdvUtils::SetFontSize(G->Font(), Single(std::clamp(n, 0, 1000)), 1);
      }
      break;
    }
    case u'H':
      if (c2 == u'I') {
        FHiStyles = G->Font()->Style();
        if (drawing) {
          FHiTextColor = FTextColor;
          FHiBgColor = FBgColor;
          FTextColor = A.HighlightTextColor;
          FBgColor = A.HighlightColor;
        }
        // The highlight style is set in both passes so that measured widths match the drawn text.
        G->Font()->SetStyle(A.HighlightFontStyles);
      } else if (c2 == u'R') {
        FLineBreak = true;
        if (drawing) {
          const TColor stroke = G->Stroke()->Color();
          const TAdvGraphicsStrokeKind kind = G->Stroke()->Kind();
          G->SetStrokeKind(gskSolid);
          G->SetStrokeColor(ColorValue(HTMLTagAttr(ATag, u"COLOR", false), 0));
          // The rule is drawn one pixel below the line rectangle's bottom, in COLOR or 0, and the
          // stroke is then restored.
          G->DrawLine(PointF(L.Rect.Left, L.Rect.Bottom + 1), PointF(L.Rect.Right, L.Rect.Bottom + 1));
          G->SetStrokeColor(stroke);
          G->SetStrokeKind(kind);
        }
      }
      break;
    case u'I':
      if (c2 == u'>') {
        SetStyle(fsItalic, true);
      } else if (c2 == u'M') {
        ReadImage(ATag, L, AMeasure);
      } else if (c2 == u'N') {
        const Integer x = ValInt(RenderFirstQuoted(ATag));
        // <IND> only moves forward: it sets the width to x when the line is narrower.
        if (L.Width < x) {
          L.Width = Single(x);
          FX = FTextRect.Left + x;
        }
      }
      break;
    case u'L': {
      // A second <LI> on the same line ends the line, so the tag begins the next one.
      if (FLISeen) {
        FLineFull = true;
        break;
      }
      FLISeen = true;
      // For level 2, the width grows by 24 and the bullet goes 12 in; the FX += 12 below then
      // moves the text past the bullet.
      L.Width += 12 * FListLevel;
      FX += 12 * std::max(0, FListLevel - 1);
      if (drawing && !FHidden) {
        const String type = HTMLTagAttr(ATag, u"TYPE", true);
        const String color = HTMLTagAttr(ATag, u"COLOR", true);
        const TRectF sq = RectF(FX, L.Rect.Top + 2, FX + 8, L.Rect.Top + 10);
        if (type == u"SQUARE") {
          FillBox(sq, ColorValue(color, FTextColor));
        } else if (type == u"CIRCLE") {
          const TColor fill = G->Fill()->Color(), stroke = G->Stroke()->Color();
          const TColor c = ColorValue(color, FTextColor);
          G->SetFillKind(gfkSolid);
          G->SetFillColor(c);
          G->SetStrokeColor(c);
          G->DrawEllipse(sq, gcrmNone);
          G->SetFillColor(fill);
          G->SetStrokeColor(stroke);
        } else if (type.empty()) {
          const TFontStyles style = G->Font()->Style();
          G->Font()->SetStyle({});
          // Odd levels draw a bullet character and even levels draw "o", with the style cleared
          // and restored around the draw.
          DrawRun(FListLevel % 2 ? u"\u2022" : u"o", RectF(FX, L.Rect.Top, L.Rect.Right, L.Rect.Bottom),
                  ColorValue(color, FTextColor));
          G->Font()->SetStyle(style);
        }
      }
      FX += 12;
      break;
    }
    case u'O':
      if (c2 == u'F') {
        const Integer x = ValInt(RenderFirstQuoted(ATag));
        FListOffset = Single(x);
        L.Width = Single(x);
        FX = FTextRect.Left + x;
      }
      break;
    case u'P': {
      const String align = HTMLTagAttr(ATag, u"ALIGN", true);
      // The tests run in order, so CENTER wins over LEFT, and LEFT wins over RIGHT, when more than
      // one appears.
      if (align.find(u"RIGHT") != String::npos) FAlign = 1;
      if (align.find(u"LEFT") != String::npos) FAlign = 0;
      if (align.find(u"CENTER") != String::npos) FAlign = 2;
      const String indent = HTMLTagAttr(ATag, u"INDENT", true);
      if (!indent.empty()) FIndent = Single(ValInt(indent));
      const String fl = HTMLTagAttr(ATag, u"FLOAT", true);
      if (fl == u"LEFT" || fl == u"RIGHT") {
        FFloatPara = fl == u"LEFT" ? 1 : 2;
        FFloatLeft = Single(Round(L.Rect.Left));
        FFloatTop = Single(Round(L.Rect.Top));
      }
      const String bg = HTMLTagAttr(ATag, u"BGCOLOR", true);
      if (drawing && !bg.empty()) {
        FParaBg = true;
        const TColor c = ColorValue(bg, G->Fill()->Color());
        if (HTMLTagAttr(ATag, u"BGCOLORTO", true).empty()) {
          FSavedParaBg = G->Fill()->Color();
          G->SetFillKind(gfkSolid);
          G->SetFillColor(c);
          G->SetStrokeKind(gskSolid);
          G->SetStrokeColor(c);
          // Paints this line's band. FParaBg makes RenderLine repaint it for each following line
          // until </P>.
          G->DrawRectangle(RectF(FTextRect.Left, L.Rect.Top, FTextRect.Right, L.Rect.Bottom), gcrmNone);
        } else {
          G->SetStrokeColor(c);
        }
      }
      break;
    }
    case u'S': {
      // The first five characters, upper case, tell <SUB> and <SUP> apart from <SH...>.
      const String up = UpperCase(ATag.substr(0, std::min<std::size_t>(5, ATag.size())));
      if (c2 == u'>')
        SetStyle(fsStrikeOut, true);
      else if (c2 == u'H')
        FShadow = true;
      else if (up == u"<SUB>")
        FSub = true;
      else if (up == u"<SUP>")
        FSup = true;
      break;
    }
    case u'U':
      if (c2 == u'>') {
        SetStyle(fsUnderline, true);
      } else {
        ++FListLevel;
        FLineBreak = true;
      }
      break;
    case u'Z': FHidden = true; break;
    default: break;
  }
  // False when a picture, control or second <LI> did not fit, so the tag stays for the next line.
  return !FLineFull;
}

void THTMLRenderer::RenderLine(Integer AFrom, Integer ATo, THTMLLine& L, bool AMeasure, bool AFirstPass,
                               Integer& AEnd) {
  const bool drawing = !AMeasure;
  // In the drawing pass the box includes the subscript room; taking it off puts the common bottom
  // above that room, and subscript runs add it back.
  L.Rect.Bottom -= L.SubExtra;
  L.Width = 0;
  FTrailingBlank = 0;
  FLineBreak = FLineFull = FLISeen = false;
  L.AnchorHit = L.ControlHit = false;
  // The list offset carried from the line before applies only when drawing.
  if (drawing) L.Rect.Left += FCarriedListOffset;
  FX = L.Rect.Left;
  // The band of an open <P BGCOLOR> is refilled for each line in the current fill colour.
  if (drawing && FParaBg)
    FillBox(RectF(FTextRect.Left, L.Rect.Top, FTextRect.Right, L.Rect.Top + L.Height), G->Fill()->Color());
  Integer pos = AFrom;
  // The room left for runs; measuring compares against it.
  const Single avail = L.Rect.Width() - FCarriedListOffset;
  while (pos < ATo && !FLineBreak && !FLineFull) {
    // The run: text up to the next tag; under word wrap up to and including a blank.
    Integer runEnd = std::min(NextTag(pos), ATo);
    // With wrapping, "one two<b>" gives the runs "one " and "two", and then the tag.
    if (A.WordWrap) {
      const auto first = FText.begin() + pos, last = FText.begin() + runEnd;
      const auto blank = std::find(first, last, u' ');
      if (blank != last) runEnd = Integer(blank - FText.begin()) + 1;
    }
    if (runEnd > pos) {
      String run = FText.substr(std::size_t(pos), std::size_t(runEnd - pos));
      // Entities are decoded after the run is cut, so "&nbsp;", which has no blank in it, never
      // splits a run.
      if (run.find(u'&') != String::npos) {
        RenderReplaceAll(run, u"&nbsp;", u" ");
        RenderReplaceAll(run, u"&lt;", u"<");
        RenderReplaceAll(run, u"&gt;", u">");
      }
      Single w = 0, h = 0;
      MeasureRun(run, w, h);
      if (FSub) L.SubExtra = std::max(L.SubExtra, h / 4);
      if (FSup) L.SupExtra = std::max(L.SupExtra, h / 4);
      L.Height = std::max(L.Height, h);
      // Each line's text once, from the pass that decides the line.
      if (AFirstPass) R.PlainText += run;
      if (FHidden) {
        pos = runEnd;
      } else {
        const Single before = L.Width;
        // The measuring hit test only checks that the point is below the line's top; Run then
        // checks that it is inside the text height.
        if (AMeasure) {
          L.Width += w;
          const Single dx = Single(A.X) - L.Rect.Left;
          if (FInAnchor && dx >= before && dx <= L.Width) {
            L.AnchorHit = true;
            if (A.Y > L.Rect.Top) {
              R.Anchor = FAnchorTarget;
              FAnchorPointHit = true;
            }
          }
        } else {
          // The run is drawn from FX to the line's right edge, and its bottom is moved for
          // superscript, subscript and picture alignment.
          TRectF rr = RectF(FX, L.Rect.Top, L.Rect.Right, L.Rect.Bottom);
          if (FSup) rr.Bottom -= L.SupExtra;
          if (FSub) rr.Bottom += L.SubExtra;
          rr.Bottom -= L.BaseOffset;
          // A background colour covers only the next run, FGh high, and is then dropped.
          if (FBgColor != -1) {
            FillBox(RectF(FX, L.Rect.Top, FX + w, L.Rect.Top + FGh), FBgColor);
            FBgColor = -1;
          }
          // Runs that follow one another without a tag between them share
          // one state: they are drawn together when the next tag or the line end comes.
          if (FPending.empty()) {
            FPendingRect = rr;
            FPendingColor = FTextColor;
            FPendingShadow = FShadow && A.ShadowColor != -1;
            FPendingAnchor = FInAnchor;
          }
          FPending += run;
          // Draws a zigzag of 2-pixel strokes between 1 below and 1 above the line bottom. With FX
          // 10 and w 7, it starts high (10 % 4 = 2) and draws 10–12, 12–14 and 14–16.
          if (FErrorMark) {
            const TColor stroke = G->Stroke()->Color();
            const Single oldWidth = G->Stroke()->Width();
            G->SetStrokeColor(0x0000FF);
            G->SetStrokeWidth(1);
            Integer x = Integer(Round(FX));
            bool low = x % 4 == 0;
            const Single yb = L.Rect.Bottom;
            for (; x + 2 <= Integer(FX + w); x += 2) {
              G->DrawLine(PointF(Single(x), yb + (low ? 1 : -1)), PointF(Single(x + 2), yb + (low ? -1 : 1)));
              low = !low;
            }
            G->SetStrokeColor(stroke);
            G->SetStrokeWidth(oldWidth);
          }
          FX += w;
          if (FInAnchor && A.FocusAnchor >= 0 && FAnchorCounter == A.FocusAnchor + 1) R.FocusTarget = FAnchorTarget;
        }
        FRunColor = FTextColor;
        // Drawing always accepts the run. Measuring accepts it while the width stays within avail
        // + 1, or when the run alone is at least as wide as the line, so that the line still
        // advances.
        const bool fits = !AMeasure || L.Width < avail + 1 || w >= avail;
        if (fits || !A.WordWrap) {
          pos = runEnd;
          if (run.back() == u' ') {
            Single bw = 0, bh = 0;
            // The width of a final blank is kept so that it can be left out of the line's width at
            // the end.
            MeasureRun(u" ", bw, bh);
            FTrailingBlank = bw;
          } else {
            FTrailingBlank = 0;
          }
        } else {
          // The run that did not fit is left for the next line, and the width goes back to what it
          // was before it.
          FLineBreak = true;
          L.Width = before;
        }
      }
    }
    if (FLineBreak || pos >= ATo || FText[std::size_t(pos)] != u'<') continue;
    // A tag start within the last two characters of the range is dropped together with the rest of
    // the range.
    if (ATo - pos <= 2) {
      pos = ATo;
      break;
    }
    const std::size_t gt = FText.find(u'>', std::size_t(pos));
    // An unclosed tag, or one that closes past ATo, runs to ATo.
    const Integer tagEnd = (gt == String::npos || Integer(gt) >= ATo) ? ATo : Integer(gt) + 1;
    const String tag = FText.substr(std::size_t(pos), std::size_t(tagEnd - pos));
    // Pending runs are drawn with the state they had before this tag changes it.
    FlushRuns();
    // Breaking leaves pos at the tag's '<', so AEnd points there and the next line reads the tag
    // again.
    if (!ReadTag(tag, L, AMeasure, AFirstPass, Integer(FText.size()) - pos)) break;
    pos = tagEnd;
  }
  FlushRuns();
  if (AMeasure) {
    L.Width -= FTrailingBlank;
    // R.Width only grows, and it is kept 2 more than the widest line.
    if (R.Width < L.Width) R.Width = L.Width + 2;
  }
  AEnd = pos;
}

namespace {
// Compares only name, height, style and colour; fonts that are equal in these are not reassigned.
bool RenderSameFont(TFont* A, TFont* B) {
  return A->Name() == B->Name() && A->Height() == B->Height() && A->Style() == B->Style() && A->Color() == B->Color();
}
}  // namespace

void THTMLRenderer::StartPass(THTMLCarry& C) {
  // Re-creating the canvas font is costly: only when it differs.
  if (!RenderSameFont(G->Font(), C.Font.get())) G->Font()->Assign(C.Font.get());
  FTextColor = C.TextColor;
  FSavedColor = C.SavedColor;
  FRunColor = C.RunColor;
}

void THTMLRenderer::EndPass(THTMLCarry& C) {
  if (!RenderSameFont(G->Font(), C.Font.get())) C.Font->Assign(G->Font());
  C.TextColor = FTextColor;
  C.SavedColor = FSavedColor;
  C.RunColor = FRunColor;
}

bool THTMLRenderer::Run(const String& AText) {
  // The entry font, colours and kinds are kept so that Run can hand the canvas back as it found
  // it.
  FEntryFont = std::make_unique<TAdvGraphicsFont>();
  FEntryFont->Assign(G->Font());
  FEntryFill = G->Fill()->Color();
  const TAdvGraphicsFillKind entryFillKind = G->Fill()->Kind();
  const TColor entryStroke = G->Stroke()->Color();
  const TAdvGraphicsStrokeKind entryStrokeKind = G->Stroke()->Kind();
  THTMLCarry carry[2];
  for (THTMLCarry& c : carry) {
    c.Font = std::make_unique<TAdvGraphicsFont>();
    c.Font->Assign(G->Font());
    c.TextColor = c.SavedColor = c.RunColor = G->Font()->Color();
  }
  R.AnchorRect = {};
  R.ControlValue.clear();
  R.ControlType.clear();
  // While testing a control, the result's ID starts as the tested ID.
  R.ControlID = A.TestAnchor ? A.TestControlID : String();
  R.AnchorCount = 0;
  R.Width = R.Height = 0;
  R.AnchorIndex = -1;
  R.Anchor.clear();
  R.PlainText.clear();
  R.FocusTarget.clear();
  R.LineCount = 0;

  FText = HTMLPrepareText(AText);
  // Trailing blanks and control characters never make a line.
  while (!FText.empty() && FText.back() <= u' ') FText.pop_back();
  FGh = G->CalculateText(u"gh", RectF(0, 0, 10000, 10000), false, false).Height();
  bool result = false;
  Single top = FTextRect.Top, left = FTextRect.Left, right = FTextRect.Right;
  Integer pos = 0;
  const Integer n = Integer(FText.size());
  while (pos < n) {
    while (pos < n && FText[std::size_t(pos)] <= u' ') ++pos;
    if (pos >= n) break;
    THTMLLine L;
    L.Height = FGh;
    L.Rect = RectF(left, top, right, FTextRect.Bottom);
    // Subscript and superscript do not carry over from one line to the next.
    FSub = FSup = false;
    StartPass(carry[0]);
    // The anchor, list and picture state is taken here so that the second pass can replay the line
    // from the same state as the measuring pass.
    const bool inAnchor = FInAnchor;
    const String target = FAnchorTarget;
    const Integer anchors = FAnchorCounter, level = FListLevel, pictures = FPictureCounter;
    const Integer floatBefore = FFloatPara;
    Integer end = pos;
    // Measuring reads from pos up to the end of the text and stops where the line is full.
    RenderLine(pos, n, L, true, true, end);
    EndPass(carry[0]);
    if (end <= pos) {
      // Nothing fitted at all: take the next tag or character so the text always advances.
      const std::size_t gt = FText.find(u'>', std::size_t(pos));
      // For example, "<b>x" with nothing fitted ends the line after "<b>", and plain text ends it
      // after one character.
      end = FText[std::size_t(pos)] == u'<' && gt != String::npos ? Integer(gt) + 1 : pos + 1;
    }
    ++R.LineCount;
    L.Height += A.LineSpacing;
    const Single lineHeight = L.Height + L.SubExtra + L.SupExtra;
    TRectF d = L.Rect;
    if (FAlign == 1)
      d.Left = std::max(d.Left, d.Right - L.Width);
    else if (FAlign == 2 && d.Right - d.Left - L.Width > 0)
      d.Left += (d.Right - d.Left - L.Width) / 2;
    d.Left += FIndent;
    d.Right += FIndent;
    d.Bottom = d.Top + lineHeight;
    // With MeasureOnly set there is no second pass, and reading never stops at the rectangle's
    // bottom.
    if (!A.MeasureOnly) {
      FInAnchor = inAnchor;
      FAnchorTarget = target;
      FAnchorCounter = anchors;
      FListLevel = level;
      FPictureCounter = pictures;
      FSub = FSup = false;
      THTMLLine L2 = L;
      L2.Rect = d;
      StartPass(carry[1]);
      Integer end2 = pos;
      // The second pass covers exactly the measured range at the aligned position; it draws, or it
      // measures again when A.TestAnchor is set.
      RenderLine(pos, end, L2, A.TestAnchor, false, end2);
      EndPass(carry[1]);
      // The next line starts after the space a floating picture keeps free, until a line's top
      // passes the picture's bottom.
      left = FTextRect.Left + FResLeft;
      right = FTextRect.Right - FResRight;
      if (d.Top > FResBottom) {
        FResLeft = FResRight = 0;
        left = FTextRect.Left;
        right = FTextRect.Right;
      }
      const Single b = d.Bottom - L2.BaseOffset;
      // An anchor counts as hit only when A.Y is within FGh above the text bottom. A control hit,
      // or a picture inside an anchor, always counts.
      if ((L2.AnchorHit && A.Y > b - FGh && A.Y < b) || L2.ControlHit) result = true;
      FCarriedListOffset = FListOffset;
    }
    pos = end;
    ++FLineIndex;
    // A floated paragraph sends the next line to the float position, and R.Height does not grow
    // for this line.
    if (FFloatPara != 0 && FFloatPara != floatBefore) {
      top = FFloatTop;
      left = FFloatLeft;
      FFloatPara = 0;
    } else {
      top += lineHeight;
      R.Height += lineHeight;
    }
    // Stops when a text-high line would go more than 1 past the rectangle's bottom.
    if (!A.MeasureOnly && top + FGh > FTextRect.Bottom + 1) break;
  }
  R.AnchorCount = FAnchorCounter;
  // An empty text still reports one text line of height.
  if (R.Height == 0) R.Height = FGh;
  R.Hit = result;
  // Puts back the canvas stroke, fill and font taken on entry.
  G->SetStrokeKind(entryStrokeKind);
  G->SetFillKind(entryFillKind);
  G->SetStrokeColor(entryStroke);
  G->SetFillColor(FEntryFill);
  if (!RenderSameFont(G->Font(), FEntryFont.get())) G->Font()->Assign(FEntryFont.get());
  return result;
}

}  // namespace

bool HTMLRender(TAdvGraphics* ACanvas, const String& AText, const TRectF& ARect, const THTMLRenderArgs& AArgs,
                THTMLRenderResult& AResult) {
  // The result is cleared first, so a null canvas gives an empty result and false.
  AResult = {};
  if (!ACanvas) return false;
  THTMLRenderer renderer(ACanvas, AArgs, AResult, ARect);
  return renderer.Run(AText);
}

}  // namespace graphics_html
