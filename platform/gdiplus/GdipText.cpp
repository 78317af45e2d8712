// Font families, fonts, string formats and text layout: DrawString,
// MeasureString, character ranges, driver strings and text in paths.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>

#include "platform/gdi/FontSetup.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdiplus/GdiPlusInternal.h"
#include "platform/rtl/QtString.h"

using namespace gdiplus_internal;

namespace {

// Refuses an empty name and anything outside a QGuiApplication, because QFontDatabase needs one. A
// face from the mapping table is tried first. Otherwise installed families are scanned
// case-insensitively and the first match wins, so "arial" yields Name and Face "Arial", the
// database's own spelling.
bool FindFamily(const QString& name, GpFontFamily& out) {
  if (name.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  // A mapped Windows face is reported under the name asked for.
  if (const std::u16string* f = FindMappedFaceName(FromQString(name))) {
    out.Name = out.Face = QString::fromUtf16(f->data(), qsizetype(f->size()));
    return true;
  }
  for (const QString& fam : QFontDatabase::families()) {
    // Only the comparison ignores case; the stored value is the database's spelling, not the
    // caller's.
    if (fam.compare(name, Qt::CaseInsensitive) == 0) {
      out.Name = fam;
      out.Face = fam;
      return true;
    }
  }
  return false;
}

// Each wrapper looks a handle up as one kind of object. Every caller here treats a null result as
// a bad handle and returns InvalidParameter.
GpFontFamily* Fam(const GpFontFamily* f) { return Get(f, TKind::FontFamily); }
GpFont* Fnt(const GpFont* f) { return Get(f, TKind::Font); }
GpStringFormat* Fmt(const GpStringFormat* f) { return Get(f, TKind::StringFormat); }

// Checks run in a fixed order: a null out pointer is InvalidParameter, then the library must be
// running, then the name must resolve. Hand gives the new family to the caller as a handle.
GpStatus NewFamily(const QString& name, GpFontFamily** out) {
  if (!out) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  auto f = std::make_unique<GpFontFamily>();
  if (!FindFamily(name, *f)) return FontFamilyNotFound;
  return Hand(std::move(f), out);
}

// Design metrics of a family per em: ascent, descent and line gap (OS/2 table,
// Windows values, as GDI+ reads them).
struct TDesign {
  // Returned unchanged when no raw font can be made for the face.
  int Em = 2048, Ascent = 1854, Descent = 434, Spacing = 2355;
};

// Builds the face at a 1000-pixel size so that Qt's pixel metrics divided by 1000 are fractions of
// an em. Bold and italic come from the style bits, so each style can report its own table values.
TDesign Design(const GpFontFamily* f, INT style) {
  TDesign d;
  QFont q(f->Face);
  q.setPixelSize(1000);
  q.setBold(style & FontStyleBold);
  q.setItalic(style & FontStyleItalic);
  QRawFont raw = QRawFont::fromFont(q);
  if (!raw.isValid()) return d;
  d.Em = int(raw.unitsPerEm());
  QByteArray os2 = raw.fontTable("OS/2"), hhea = raw.fontTable("hhea");
  // Reads a big-endian unsigned 16-bit value. It yields 0 when the table is missing or too short,
  // so a font without an OS/2 table falls through to Qt's metrics.
  auto u16 = [](const QByteArray& t, int at) { return t.size() >= at + 2 ? (uchar(t[at]) << 8) | uchar(t[at + 1]) : 0; };
  // Sign-extends the same read, so 0xFE00 becomes -512. The hhea descender is stored negative this
  // way.
  auto s16 = [&](const QByteArray& t, int at) { int v = u16(t, at); return v >= 0x8000 ? v - 0x10000 : v; };
  // The two unsigned values at byte offsets 74 and 76 of the OS/2 table become ascent and descent.
  int winA = u16(os2, 74), winD = u16(os2, 76);
  if (winA + winD > 0) {
    d.Ascent = winA;
    d.Descent = winD;
    int hA = s16(hhea, 4), hD = s16(hhea, 6), gap = s16(hhea, 8);
    // The hhea descender is negative, so subtracting it adds its size. Example: winA 1900 and winD
    // 500 give 2400; hhea 1800, -400 and gap 100 give 2300; Spacing is the larger, 2400.
    d.Spacing = std::max(winA + winD, hA - hD + gap);
  } else {
    // Scales pixel metrics at the 1000-pixel size to design units. An ascent of 905 px with a
    // 2048-unit em gives int(905*2048/1000) = 1853.
    d.Ascent = int(raw.ascent() * d.Em / 1000);
    d.Descent = int(raw.descent() * d.Em / 1000);
    d.Spacing = d.Ascent + d.Descent + int(raw.leading() * d.Em / 1000);
  }
  return d;
}

// ---- Layout ---------------------------------------------------------------

struct TLine {
  // Text may be replaced by an elided version. Start and Length count positions in the
  // prefix-stripped text that Layout builds, not in the caller's raw string.
  QString Text;
  int Start = 0;   // index in the source text
  int Length = 0;  // characters of the source consumed (newline included)
  double Width = 0;
  QPointF Pos;     // top-left of the line's text
};

// Result of one layout pass. Ascent and LineHeight are pixel metrics of the em-sized font, Pad is
// the horizontal inset on each side, and Box is the area the shown lines cover.
struct TLayout {
  QFont Font;
  double Ascent = 0, LineHeight = 0, Pad = 0;
  std::vector<TLine> Lines;
  QRectF Box;
  // Index in the stripped text just past the last character the shown lines consume, or the whole
  // stripped length when nothing was cut.
  int Fitted = 0;
  std::vector<int> Underline;  // hotkey positions in the source text (after prefix removal)
  // Holds one entry per stripped character. For "&x" or "&&" it records the index of the character
  // after the '&', so "&File" gives {1,2,3,4}.
  std::vector<int> SourceIndex;  // source index of each shown character
};

// measure: the caller wants the bounding box. Drawing near-aligned text at a
// point needs no line widths, which saves a shaping pass per line.
TLayout Layout(const QString& rawText, const GpFont* font, const GpStringFormat* fmtIn, const QRectF& rect, REAL dpi,
               bool measure = true) {
  // A default-constructed format stands in when the caller passes none.
  static const GpStringFormat kDefault;
  const GpStringFormat& fmt = fmtIn ? *fmtIn : kDefault;
  TLayout L;
  // Font and metrics come from the font's own cache. fm is a reference into that cache, which
  // stays valid only until the same font is asked for a different em.
  double em = font->EmPixels(dpi);
  L.Font = font->QtFont(em);
  const QFontMetricsF& fm = font->Metrics(em);
  L.Ascent = fm.ascent();
  L.LineHeight = fm.lineSpacing();
  // The inset is a sixth of the em unless the format is typographic. A 12-pixel em gives 2 px on
  // each side.
  L.Pad = fmt.Typographic ? 0 : em / 6.0;
  // Hotkey prefixes: '&' marks the next character; "&&" is a literal '&'.
  QString text;
  for (int i = 0; i < rawText.size(); ++i) {
    QChar c = rawText[i];
    // A '&' that is the last character is kept as a literal because no character follows it. "&&"
    // yields one '&' and records no underline, and HotkeyPrefixHide strips the '&' without
    // recording a position.
    if (fmt.Hotkey != HotkeyPrefixNone && c == u'&' && i + 1 < rawText.size()) {
      ++i;
      if (rawText[i] != u'&' && fmt.Hotkey == HotkeyPrefixShow) L.Underline.push_back(int(text.size()));
      L.SourceIndex.push_back(i);
      text += rawText[i];
      continue;
    }
    L.SourceIndex.push_back(i);
    text += c;
  }
  // A width of zero or less means no width limit: no wrapping, and avail is effectively unbounded.
  const bool wrap = rect.width() > 0 && !(fmt.Flags & StringFormatFlagsNoWrap);
  const double avail = rect.width() > 0 ? std::max(0.0, rect.width() - 2 * L.Pad) : 1e9;
  const bool trailing = fmt.Flags & StringFormatFlagsMeasureTrailingSpaces;
  GpStringAlignment hAlign = fmt.Align;
  // Near, Center and Far are 0, 1 and 2, so 2 - value swaps Near and Far and leaves Center alone
  // for right-to-left text.
  if (fmt.Flags & StringFormatFlagsDirectionRightToLeft) hAlign = GpStringAlignment(2 - hAlign);
  // Widths are skipped only when drawing at a point with near alignment, where neither placement
  // nor elision needs them.
  const bool widths = measure || rect.width() > 0 || hAlign != StringAlignmentNear;
  auto widthOf = [&](const QString& s) -> double {
    if (!widths) return 0;
    QString t = s;
    // Trailing spaces are not measured unless the format asks for it, so "ab  " measures as "ab".
    if (!trailing)
      while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    if (!fmt.Tabs.empty() || !t.contains(u'\t')) return fm.horizontalAdvance(t);
    return fm.horizontalAdvance(t);
  };
  // Break into lines: paragraphs at newlines, then Qt's line breaking.
  int at = 0;
  // Using <= lets empty text produce one empty line. Text ending in '\n' also gets a final empty
  // line: for "a\n" the lines are "a" (Start 0, Length 2) and "" (Start 2, Length 0).
  while (at <= text.size()) {
    int nl = text.indexOf(u'\n', at);
    int end = nl < 0 ? int(text.size()) : nl;
    QString para = text.mid(at, end - at);
    // For "\r\n" the '\r' is dropped from the shown text, but Length still counts it through end.
    if (para.endsWith(u'\r')) para.chop(1);
    if (!wrap || para.isEmpty()) {
      // Unwrapped paragraphs become one line whose Length includes its newline, if it has one.
      L.Lines.push_back({para, at, end - at + (nl >= 0 ? 1 : 0), widthOf(para), {}});
    } else {
      QTextLayout tl(para, L.Font);
      QTextOption opt;
      // Breaks at word boundaries, but falls back to breaking inside a word that is wider than
      // avail.
      opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      if (!fmt.Tabs.empty()) {
        QList<qreal> tabs;
        // Tab stops accumulate from FirstTab. FirstTab 10 with tabs {20, 30} gives stops at 30 and
        // 60.
        qreal x = fmt.FirstTab;
        for (REAL t : fmt.Tabs) tabs.append(x += t), (void)0;
        opt.setTabArray(tabs);
      }
      tl.setTextOption(opt);
      tl.beginLayout();
      // Every line gets the same width. The loop ends when createLine returns an invalid line
      // because the paragraph has no text left.
      for (;;) {
        QTextLine line = tl.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(avail);
      }
      tl.endLayout();
      for (int i = 0; i < tl.lineCount(); ++i) {
        QTextLine line = tl.lineAt(i);
        QString s = para.mid(line.textStart(), line.textLength());
        bool last = i + 1 == tl.lineCount();
        // Only the last wrapped line of a paragraph also consumes the paragraph's newline.
        L.Lines.push_back({s, at + line.textStart(), line.textLength() + (last && nl >= 0 ? 1 : 0), widthOf(s), {}});
      }
    }
    if (nl < 0) break;
    at = nl + 1;
  }
  // Lines that fit the layout height.
  std::size_t shown = L.Lines.size();
  bool cut = false;
  // With the line limit, a line must fit wholly, with a 1e-3 tolerance. Without it, any line
  // starting above the bottom is shown clipped. With LineHeight 15 and height 40, the limit keeps
  // 2 lines (the third would end at 45); without it, 3 lines are kept (tops 0, 15, 30).
  if (rect.height() > 0) {
    const bool limit = fmt.Flags & StringFormatFlagsLineLimit;
    std::size_t n = 0;
    while (n < L.Lines.size()) {
      double top = n * L.LineHeight, bottom = top + L.LineHeight;
      if (limit ? bottom > rect.height() + 1e-3 : top >= rect.height()) break;
      ++n;
    }
    // GDI+ always shows at least one line unless the line limit forbids it.
    if (n == 0 && !limit && !L.Lines.empty()) n = 1;
    cut = n < L.Lines.size();
    shown = n;
  }
  L.Lines.resize(shown);
  // Trimming: an ellipsis where text is lost.
  if (!L.Lines.empty() && fmt.Trimming >= StringTrimmingEllipsisCharacter) {
    // Path trimming elides in the middle, so both ends of the string stay visible; the other
    // ellipsis modes cut the end.
    Qt::TextElideMode mode = fmt.Trimming == StringTrimmingEllipsisPath ? Qt::ElideMiddle : Qt::ElideRight;
    for (std::size_t i = 0; i < L.Lines.size(); ++i) {
      TLine& ln = L.Lines[i];
      bool lastCut = cut && i + 1 == L.Lines.size();
      // A line is elided when it is wider than the available width, which happens with NoWrap, or
      // when it is the last line kept after a height cut.
      if (ln.Width > avail + 1e-3 || lastCut) {
        // A cut last line stands for all the text that follows it.
        QString src = lastCut ? text.mid(ln.Start).replace(u'\n', u' ') : ln.Text;
        QString e = fm.elidedText(src, mode, avail);
        ln.Text = e;
        // The width is measured again so that alignment and the box use the elided text.
        ln.Width = widthOf(e);
      }
    }
  }
  L.Fitted = 0;
  // Each shown line overwrites the value, so the last line's Start + Length wins. Lines "ab\n" and
  // "cd" with the second cut off give 3.
  for (const TLine& ln : L.Lines) L.Fitted = ln.Start + ln.Length;
  // When nothing was cut, every character counts as fitted, including a '\r' that was dropped from
  // the shown text.
  if (!cut && !L.Lines.empty()) L.Fitted = int(text.size());
  // Place the lines.
  double maxW = 0;
  for (const TLine& ln : L.Lines) maxW = std::max(maxW, std::min(ln.Width, rect.width() > 0 ? avail : ln.Width));
  // Height is one LineHeight per shown line, capped at the rectangle height when there is one.
  double totalH = L.Lines.size() * L.LineHeight;
  if (rect.height() > 0) totalH = std::min(totalH, rect.height());
  GpStringAlignment align = fmt.Align;
  if (fmt.Flags & StringFormatFlagsDirectionRightToLeft)
    align = align == StringAlignmentNear ? StringAlignmentFar : align == StringAlignmentFar ? StringAlignmentNear : align;
  // Near needs no offset, Center takes half the spare space, and Far takes all of it.
  auto offset = [](GpStringAlignment a, double space) {
    return a == StringAlignmentNear ? 0.0 : a == StringAlignmentCenter ? space / 2 : space;
  };
  // With a height, the block is aligned inside the rectangle. Without one, the text hangs from
  // rect.y: Center puts its middle there and Far puts its bottom there. Example: totalH 30 with
  // Center gives y0 = rect.y - 15.
  double y0 = rect.height() > 0 ? rect.y() + offset(fmt.LineAlign, rect.height() - totalH)
                                : rect.y() - offset(fmt.LineAlign, totalH);
  double boxLeft = 1e300, boxRight = -1e300;
  for (std::size_t i = 0; i < L.Lines.size(); ++i) {
    TLine& ln = L.Lines[i];
    // With a layout width, a line never counts wider than the available space.
    double w = std::min(ln.Width, rect.width() > 0 ? avail : ln.Width);
    // At a point, alignment is measured against the padded line. With x 100, w 50, Pad 2 and Far:
    // 100 + 2 - 54 = 48, so the box spans 46..100 and ends at the anchor.
    double x = rect.width() > 0 ? rect.x() + L.Pad + offset(align, avail - w) : rect.x() + L.Pad - offset(align, w + 2 * L.Pad);
    ln.Pos = QPointF(x, y0 + i * L.LineHeight);
    boxLeft = std::min(boxLeft, x - L.Pad);
    boxRight = std::max(boxRight, x + w + L.Pad);
  }
  // With no lines, or with empty text just below, the box collapses to a zero-size rectangle at
  // the layout origin.
  if (L.Lines.empty()) L.Box = QRectF(rect.x(), rect.y(), 0, 0);
  else L.Box = QRectF(boxLeft, y0, boxRight - boxLeft, totalH);
  if (text.isEmpty()) L.Box = QRectF(rect.x(), rect.y(), 0, 0);
  (void)maxW;
  return L;
}

// Converts the font's em into world units of the graphics (page unit aside).
double WorldPerPixel(const GpGraphics* g) {
  // Only the horizontal scale of the page transform is used. The clamp keeps a zero scale from
  // dividing by zero, and a scale of 4/3 gives 0.75 world units per pixel.
  QTransform page = g->PageTransform();
  return 1.0 / std::max(1e-9, page.m11());
}

}  // namespace

// ---- Font model -----------------------------------------------------------

REAL GpFont::EmPixels(REAL dpi) const { return EmSize * (Unit == UnitWorld || Unit == UnitPixel ? 1 : UnitToPixels(Unit, dpi)); }

// Converts pixels to points at 96 DPI, so a 16-pixel em becomes 12 pt. The 0.1 floor keeps tiny or
// zero ems from giving a size Qt would reject.
QFont GpFont::ToQFont(REAL emPixels) const {
  QFont f(Family.Face);
  // Point sizes keep fractional ems; surfaces here are 96 DPI.
  f.setPointSizeF(std::max(0.1, emPixels * 72.0 / 96.0));
  f.setBold(Style & FontStyleBold);
  f.setItalic(Style & FontStyleItalic);
  f.setUnderline(Style & FontStyleUnderline);
  f.setStrikeOut(Style & FontStyleStrikeout);
  return f;
}

// Rebuilds the QFont and its metrics only when the em changes or nothing is cached yet. The
// returned reference is replaced by the next call with a different em.
const QFont& GpFont::QtFont(REAL emPixels) const {
  if (emPixels != FCachedEm || !FCachedMetrics) {
    FCachedFont = ToQFont(emPixels);
    FCachedMetrics = std::make_unique<QFontMetricsF>(FCachedFont);
    FCachedEm = emPixels;
  }
  return FCachedFont;
}

const QFontMetricsF& GpFont::Metrics(REAL emPixels) const {
  // Called only to refresh the cache, so that FCachedMetrics matches emPixels.
  QtFont(emPixels);
  return *FCachedMetrics;
}

// ---- Families and collections ---------------------------------------------

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* fontCollection, GpFontFamily** fontFamily) {
  // A collection, when given, must be a live handle, but the lookup always searches installed and
  // mapped families.
  if (!name || !fontFamily || (fontCollection && !Alive(fontCollection, TKind::FontCollection))) return InvalidParameter;
  return NewFamily(ToQString(name, -1), fontFamily);
}

GpStatus GdipDeleteFontFamily(GpFontFamily* fontFamily) { return Delete(fontFamily, TKind::FontFamily); }

// The clone is an independent handle that the caller must delete separately.
GpStatus GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily) {
  GpFontFamily* f = Fam(fontFamily);
  if (!f || !clonedFontFamily) return InvalidParameter;
  auto c = std::make_unique<GpFontFamily>();
  c->Name = f->Name;
  c->Face = f->Face;
  return Hand(std::move(c), clonedFontFamily);
}

// Each generic family is looked up by name, so it returns FontFamilyNotFound when that face is
// neither mapped nor installed.
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily) { return NewFamily(u"Microsoft Sans Serif"_qs, nativeFamily); }
GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily) { return NewFamily(u"Times New Roman"_qs, nativeFamily); }
GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily) { return NewFamily(u"Courier New"_qs, nativeFamily); }

// The size argument is ignored. Up to LF_FACESIZE - 1 units are copied and then terminated, so the
// buffer must hold LF_FACESIZE units.
GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, Word) {
  GpFontFamily* f = Fam(family);
  if (!f || !name) return InvalidParameter;
  int n = std::min<int>(int(f->Name.size()), LF_FACESIZE - 1);
  for (int i = 0; i < n; ++i) name[i] = f->Name[i].unicode();
  name[n] = 0;
  return Ok;
}

// Every valid family reports every style as available.
GpStatus GdipIsStyleAvailable(const GpFontFamily* family, INT style, BOOL* isStyleAvailable) {
  GpFontFamily* f = Fam(family);
  if (!f || !isStyleAvailable) return InvalidParameter;
  (void)style;
  *isStyleAvailable = TRUE;  // missing weights and slants are synthesised
  return Ok;
}

// Each metric getter builds a raw font through Design again. The result is cast to Word, so values
// must fit in 16 bits.
GpStatus GdipGetEmHeight(const GpFontFamily* family, INT style, Word* emHeight) {
  GpFontFamily* f = Fam(family);
  if (!f || !emHeight) return InvalidParameter;
  *emHeight = Word(Design(f, style).Em);
  return Ok;
}
GpStatus GdipGetCellAscent(const GpFontFamily* family, INT style, Word* cellAscent) {
  GpFontFamily* f = Fam(family);
  if (!f || !cellAscent) return InvalidParameter;
  *cellAscent = Word(Design(f, style).Ascent);
  return Ok;
}
GpStatus GdipGetCellDescent(const GpFontFamily* family, INT style, Word* cellDescent) {
  GpFontFamily* f = Fam(family);
  if (!f || !cellDescent) return InvalidParameter;
  *cellDescent = Word(Design(f, style).Descent);
  return Ok;
}
GpStatus GdipGetLineSpacing(const GpFontFamily* family, INT style, Word* lineSpacing) {
  GpFontFamily* f = Fam(family);
  if (!f || !lineSpacing) return InvalidParameter;
  *lineSpacing = Word(Design(f, style).Spacing);
  return Ok;
}

// The collection only has to be live. The count is always that of all installed families.
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, INT* numFound) {
  if (!Alive(fontCollection, TKind::FontCollection) || !numFound) return InvalidParameter;
  *numFound = INT(QFontDatabase::families().size());
  return Ok;
}

// Fills at most numSought new family handles in database order, and each one is owned by the
// caller. numFound reports how many were handed out.
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, INT numSought, GpFontFamily* gpfamilies[],
                                         INT* numFound) {
  if (!Alive(fontCollection, TKind::FontCollection) || !gpfamilies || !numFound || numSought <= 0) return InvalidParameter;
  const QStringList all = QFontDatabase::families();
  INT n = 0;
  for (const QString& fam : all) {
    if (n >= numSought) break;
    auto f = std::make_unique<GpFontFamily>();
    f->Name = f->Face = fam;
    Hand(std::move(f), &gpfamilies[n++]);
  }
  *numFound = n;
  return Ok;
}

// ---- Fonts ----------------------------------------------------------------

GpStatus GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, INT unit, GpFont** font) {
  GpFontFamily* f = Fam(fontFamily);
  // emSize must be positive and finite, which also rules out NaN. The unit must lie between World
  // and Millimeter and must not be Display.
  if (!f || !font || !(emSize > 0) || !Finite(emSize) || unit < UnitWorld || unit > UnitMillimeter || unit == UnitDisplay)
    return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  auto n = std::make_unique<GpFont>();
  n->Family.Name = f->Name;
  n->Family.Face = f->Face;
  n->EmSize = emSize;
  // Only the four low style bits are kept: bold, italic, underline and strikeout.
  n->Style = style & 0xF;
  n->Unit = GpUnit(unit);
  return Hand(std::move(n), font);
}

// The device context is not used. The face name is read to its terminator or at most LF_FACESIZE
// units, and an unknown face falls back to Microsoft Sans Serif. NotTrueTypeFont is returned only
// when neither is found.
GpStatus GdipCreateFontFromLogfontW(HDC, const LOGFONTW* logfont, GpFont** font) {
  if (!logfont || !font) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  int len = 0;
  while (len < LF_FACESIZE && logfont->lfFaceName[len]) ++len;
  auto n = std::make_unique<GpFont>();
  if (!FindFamily(QString::fromUtf16(logfont->lfFaceName, len), n->Family) && !FindFamily(u"Microsoft Sans Serif"_qs, n->Family))
    return NotTrueTypeFont;
  // A height of 0 becomes 13 pixels of em. A negative height is the em itself, so -20 gives 20 px.
  LONG h = logfont->lfHeight == 0 ? -13 : logfont->lfHeight;
  // A positive height is the cell; the em is the usual 0.8 of it.
  n->EmSize = h < 0 ? REAL(-h) : REAL(h) * 0.8f;
  n->Unit = UnitPixel;
  // Any weight from semibold up counts as bold.
  n->Style = (logfont->lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) | (logfont->lfItalic ? FontStyleItalic : 0) |
             (logfont->lfUnderline ? FontStyleUnderline : 0) | (logfont->lfStrikeOut ? FontStyleStrikeout : 0);
  return Hand(std::move(n), font);
}

// Only the fields the wide version reads are copied: height, weight, italic, underline, strikeout
// and face.
GpStatus GdipCreateFontFromLogfontA(HDC hdc, const void* logfont, GpFont** font) {
  if (!logfont) return InvalidParameter;
  // The 8-bit record: the same fields with a 32-byte face name.
  struct TLogFontA {
    LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    Byte lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
  };
  const auto* a = static_cast<const TLogFontA*>(logfont);
  LOGFONTW w;
  w.lfHeight = a->lfHeight;
  w.lfWeight = a->lfWeight;
  w.lfItalic = a->lfItalic;
  w.lfUnderline = a->lfUnderline;
  w.lfStrikeOut = a->lfStrikeOut;
  // Each byte is widened to one UTF-16 unit, and the last unit is forced to 0 so the name is
  // always terminated.
  for (int i = 0; i < LF_FACESIZE; ++i) w.lfFaceName[i] = Byte(a->lfFaceName[i]);
  w.lfFaceName[LF_FACESIZE - 1] = 0;
  return GdipCreateFontFromLogfontW(hdc, &w, font);
}

// Uses the log record of the font selected into the context, and fails when the context has no
// font selected.
GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font) {
  HDC__* d = gdi_internal::LookupDC(hdc);
  if (!d || !font || !d->State.Font) return InvalidParameter;
  return GdipCreateFontFromLogfontW(hdc, &d->State.Font->Log, font);
}

// The font's cached QFont and metrics are not copied, so the clone builds its own on first use.
GpStatus GdipCloneFont(GpFont* font, GpFont** cloneFont) {
  GpFont* f = Fnt(font);
  if (!f || !cloneFont) return InvalidParameter;
  auto c = std::make_unique<GpFont>();
  c->Family.Name = f->Family.Name;
  c->Family.Face = f->Family.Face;
  c->EmSize = f->EmSize;
  c->Style = f->Style;
  c->Unit = f->Unit;
  return Hand(std::move(c), cloneFont);
}

GpStatus GdipDeleteFont(GpFont* font) { return Delete(font, TKind::Font); }

// Returns a new family handle that the caller must delete, not a reference into the font.
GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family) {
  GpFont* f = Fnt(font);
  if (!f || !family) return InvalidParameter;
  auto c = std::make_unique<GpFontFamily>();
  c->Name = f->Family.Name;
  c->Face = f->Family.Face;
  return Hand(std::move(c), family);
}

GpStatus GdipGetFontStyle(GpFont* font, INT* style) {
  GpFont* f = Fnt(font);
  if (!f || !style) return InvalidParameter;
  *style = f->Style;
  return Ok;
}
GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
  GpFont* f = Fnt(font);
  if (!f || !size) return InvalidParameter;
  *size = f->EmSize;
  return Ok;
}
GpStatus GdipGetFontUnit(GpFont* font, GpUnit* unit) {
  GpFont* f = Fnt(font);
  if (!f || !unit) return InvalidParameter;
  *unit = f->Unit;
  return Ok;
}
GpStatus GdipGetFontHeightGivenDPI(const GpFont* font, REAL dpi, REAL* height) {
  GpFont* f = Fnt(font);
  if (!f || !height || !(dpi > 0)) return InvalidParameter;
  // Line spacing in pixels is em pixels times Spacing over Em. At 96 DPI, 12 pt is 16 px, and with
  // Spacing 2355 on a 2048 em this gives about 18.4.
  TDesign d = Design(&f->Family, f->Style);
  *height = REAL(f->EmPixels(dpi) * d.Spacing / d.Em);
  return Ok;
}
GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height) {
  GpFont* f = Fnt(font);
  if (!f || !height || (graphics && !Alive(graphics, TKind::Graphics))) return InvalidParameter;
  REAL px;
  // Without a graphics the height is in pixels at 96 DPI. With one, it is converted into the
  // graphics' world units.
  GpStatus s = GdipGetFontHeightGivenDPI(font, graphics ? GraphicsDpiY(graphics) : 96.0f, &px);
  if (s != Ok) return s;
  *height = graphics ? REAL(px * WorldPerPixel(graphics)) : px;
  return Ok;
}
GpStatus GdipGetLogFontW(GpFont* font, GpGraphics* graphics, LOGFONTW* logfontW) {
  GpFont* f = Fnt(font);
  if (!f || !logfontW || !Alive(graphics, TKind::Graphics)) return InvalidParameter;
  LOGFONTW lf;
  // A negative height marks it as an em height, the same rule the log-font constructor reads back.
  lf.lfHeight = -LONG(std::lround(f->EmPixels(GraphicsDpiY(graphics))));
  lf.lfWeight = f->Style & FontStyleBold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f->Style & FontStyleItalic ? 1 : 0;
  lf.lfUnderline = f->Style & FontStyleUnderline ? 1 : 0;
  lf.lfStrikeOut = f->Style & FontStyleStrikeout ? 1 : 0;
  // Only bold and normal weights are produced, so a round trip through a log font keeps the style
  // bits.
  lf.lfQuality = ANTIALIASED_QUALITY;
  int n = std::min<int>(int(f->Family.Name.size()), LF_FACESIZE - 1);
  for (int i = 0; i < n; ++i) lf.lfFaceName[i] = f->Family.Name[i].unicode();
  *logfontW = lf;
  return Ok;
}
GpStatus GdipGetLogFontA(GpFont* font, GpGraphics* graphics, void* logfontA) {
  if (!logfontA) return InvalidParameter;
  LOGFONTW w;
  GpStatus s = GdipGetLogFontW(font, graphics, &w);
  if (s != Ok) return s;
  auto* b = static_cast<Byte*>(logfontA);
  // The header of five LONGs and eight byte fields is copied as is. Each face unit above 0xFF is
  // narrowed to '?'.
  std::memcpy(b, &w, 5 * sizeof(LONG) + 8);
  for (int i = 0; i < LF_FACESIZE; ++i) b[5 * sizeof(LONG) + 8 + i] = Byte(w.lfFaceName[i] < 0x100 ? w.lfFaceName[i] : '?');
  return Ok;
}

// ---- String formats -------------------------------------------------------

namespace {
// Two shared formats are built once, on first use, and live for the whole process. The Shared flag
// turns deleting them into a no-op. The typographic one also has no padding, because Layout reads
// its Typographic field.
GpStringFormat* Generic(bool typographic) {
  static GpStringFormat* def = [] {
    auto* f = new GpStringFormat();  // shared for the life of the process
    f->Shared = true;
    Track(f);
    return f;
  }();
  static GpStringFormat* typo = [] {
    auto* f = new GpStringFormat();
    f->Shared = true;
    f->Typographic = true;
    f->Flags = StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip;
    f->Trimming = StringTrimmingNone;
    Track(f);
    return f;
  }();
  return typographic ? typo : def;
}
}  // namespace

GpStatus GdipCreateStringFormat(INT formatAttributes, Word language, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  if (!Running()) return GdiplusNotInitialized;
  auto f = std::make_unique<GpStringFormat>();
  f->Flags = formatAttributes;
  f->Language = language;
  return Hand(std::move(f), format);
}
GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format) {
  if (!format) return InvalidParameter;
  *format = Generic(false);
  return Ok;
}
GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  if (!format) return InvalidParameter;
  *format = Generic(true);
  return Ok;
}
GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
  GpStringFormat* f = Fmt(format);
  if (!f) return InvalidParameter;
  // Shared generic formats report success without being freed, so a caller may delete what a
  // generic getter returned.
  if (f->Shared) return Ok;
  return Delete(format, TKind::StringFormat);
}
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat) {
  GpStringFormat* f = Fmt(format);
  if (!f || !newFormat) return InvalidParameter;
  // Fields are copied one by one and Shared is not among them, so the clone keeps the default that
  // a newly made format has.
  auto c = std::make_unique<GpStringFormat>();
  *c = GpStringFormat();
  c->Flags = f->Flags;
  c->Language = f->Language;
  c->Align = f->Align;
  c->LineAlign = f->LineAlign;
  c->Trimming = f->Trimming;
  c->Hotkey = f->Hotkey;
  c->FirstTab = f->FirstTab;
  c->Tabs = f->Tabs;
  c->DigitLanguage = f->DigitLanguage;
  c->Digits = f->Digits;
  c->Ranges = f->Ranges;
  c->Typographic = f->Typographic;
  return Hand(std::move(c), newFormat);
}

GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  GpStringFormat* f = Fmt(format);
  if (!f) return InvalidParameter;
  // Flags are stored as given, without any check.
  f->Flags = flags;
  return Ok;
}
GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags) {
  GpStringFormat* f = Fmt(format);
  if (!f || !flags) return InvalidParameter;
  *flags = f->Flags;
  return Ok;
}
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, GpStringAlignment align) {
  GpStringFormat* f = Fmt(format);
  // Only Near, Center and Far are accepted.
  if (!f || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  f->Align = align;
  return Ok;
}
GpStatus GdipGetStringFormatAlign(const GpStringFormat* format, GpStringAlignment* align) {
  GpStringFormat* f = Fmt(format);
  if (!f || !align) return InvalidParameter;
  *align = f->Align;
  return Ok;
}
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment align) {
  GpStringFormat* f = Fmt(format);
  if (!f || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  f->LineAlign = align;
  return Ok;
}
GpStatus GdipGetStringFormatLineAlign(const GpStringFormat* format, GpStringAlignment* align) {
  GpStringFormat* f = Fmt(format);
  if (!f || !align) return InvalidParameter;
  *align = f->LineAlign;
  return Ok;
}
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, GpStringTrimming trimming) {
  GpStringFormat* f = Fmt(format);
  if (!f || trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) return InvalidParameter;
  f->Trimming = trimming;
  return Ok;
}
GpStatus GdipGetStringFormatTrimming(const GpStringFormat* format, GpStringTrimming* trimming) {
  GpStringFormat* f = Fmt(format);
  if (!f || !trimming) return InvalidParameter;
  *trimming = f->Trimming;
  return Ok;
}
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, INT hotkeyPrefix) {
  GpStringFormat* f = Fmt(format);
  // Only values from None through Hide are accepted.
  if (!f || hotkeyPrefix < HotkeyPrefixNone || hotkeyPrefix > HotkeyPrefixHide) return InvalidParameter;
  f->Hotkey = hotkeyPrefix;
  return Ok;
}
GpStatus GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format, INT* hotkeyPrefix) {
  GpStringFormat* f = Fmt(format);
  if (!f || !hotkeyPrefix) return InvalidParameter;
  *hotkeyPrefix = f->Hotkey;
  return Ok;
}
GpStatus GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, INT count, const REAL* tabStops) {
  GpStringFormat* f = Fmt(format);
  // Accepts 0 to 1024 stops and a non-negative first offset. A count of 0 clears all stops.
  if (!f || count < 0 || count > 1024 || (count > 0 && !tabStops) || firstTabOffset < 0) return InvalidParameter;
  f->FirstTab = firstTabOffset;
  f->Tabs.assign(tabStops, tabStops + count);
  return Ok;
}
GpStatus GdipGetStringFormatTabStops(const GpStringFormat* format, INT count, REAL* firstTabOffset, REAL* tabStops) {
  GpStringFormat* f = Fmt(format);
  if (!f || !firstTabOffset || !tabStops || count < 0) return InvalidParameter;
  *firstTabOffset = f->FirstTab;
  // Copies no more than the caller's count or the number of stored stops, whichever is smaller.
  for (INT i = 0; i < count && std::size_t(i) < f->Tabs.size(); ++i) tabStops[i] = f->Tabs[std::size_t(i)];
  return Ok;
}
GpStatus GdipGetStringFormatTabStopCount(const GpStringFormat* format, INT* count) {
  GpStringFormat* f = Fmt(format);
  if (!f || !count) return InvalidParameter;
  *count = INT(f->Tabs.size());
  return Ok;
}
GpStatus GdipSetStringFormatDigitSubstitution(GpStringFormat* format, Word language, GpStringDigitSubstitute substitute) {
  GpStringFormat* f = Fmt(format);
  if (!f || substitute < StringDigitSubstituteUser || substitute > StringDigitSubstituteTraditional) return InvalidParameter;
  f->DigitLanguage = language;
  f->Digits = substitute;
  return Ok;
}
GpStatus GdipGetStringFormatDigitSubstitution(const GpStringFormat* format, Word* language,
                                              GpStringDigitSubstitute* substitute) {
  GpStringFormat* f = Fmt(format);
  if (!f) return InvalidParameter;
  // Either output may be null, and it is then skipped.
  if (language) *language = f->DigitLanguage;
  if (substitute) *substitute = f->Digits;
  return Ok;
}
GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, INT rangeCount,
                                                      const GpCharacterRange* ranges) {
  GpStringFormat* f = Fmt(format);
  if (!f || rangeCount < 0 || (rangeCount > 0 && !ranges)) return InvalidParameter;
  // More than 32 ranges gives ValueOverflow, and the stored ranges stay unchanged.
  if (rangeCount > 32) return ValueOverflow;
  f->Ranges.assign(ranges, ranges + rangeCount);
  return Ok;
}
GpStatus GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format, INT* count) {
  GpStringFormat* f = Fmt(format);
  if (!f || !count) return InvalidParameter;
  *count = INT(f->Ranges.size());
  return Ok;
}

// ---- Drawing and measuring ------------------------------------------------

namespace {

struct TTextArgs {
  GpGraphics* G = nullptr;
  GpFont* Font = nullptr;
  GpStringFormat* Format = nullptr;
};

// Glyphs cannot be made under a transform that is not finite or that flattens
// the text to a line or a point (the toolkit's glyph loader then fails hard);
// such text would not be visible anyway, so the call is refused.
bool TextTransformUsable(const QTransform& t) {
  const double m[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
  for (double v : m)
    if (!std::isfinite(v)) return false;
  // A transform that flattens the text has a determinant near zero; scaling x by 1 and y by 0
  // gives 0 and is refused.
  const double det = t.m11() * t.m22() - t.m12() * t.m21();
  return std::isfinite(det) && std::fabs(det) >= 1e-9;
}

// The format is optional, but a format that is passed must be valid. ObjectBusy is returned while
// the graphics has OutDc set.
GpStatus TextArgs(GpGraphics* graphics, const GpFont* font, const GpStringFormat* format, TTextArgs& a) {
  a.G = Get(graphics, TKind::Graphics);
  a.Font = Fnt(font);
  a.Format = format ? Fmt(format) : nullptr;
  if (!a.G || !a.Font || (format && !a.Format)) return InvalidParameter;
  if (a.G->OutDc) return ObjectBusy;
  return Ok;
}

}  // namespace

GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                        const GpRectF* layoutRect, const GpStringFormat* stringFormat, const GpBrush* brush) {
  TTextArgs a;
  if (!string || !layoutRect) return InvalidParameter;
  if (GpStatus s = TextArgs(graphics, font, stringFormat, a); s != Ok) return s;
  GpBrush* b = Get(brush, TKind::Brush);
  if (!b) return InvalidParameter;
  QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
  if (!TextTransformUsable(a.G->DeviceTransform())) return InvalidParameter;
  // Laid out without measuring, so near-aligned text drawn at a point skips computing line widths.
  TLayout L = Layout(ToQString(string, length), a.Font, a.Format, rect, GraphicsDpiY(a.G), false);
  // Text that lays out to no lines is a success that paints nothing.
  if (L.Lines.empty()) return Ok;
  GpGraphics::TPaint p(a.G);
  if (!p) return GenericError;
  const bool noClip = a.Format && (a.Format->Flags & StringFormatFlagsNoClip);
  // Clips only to a rectangle with both sides positive and only when NoClip is not set, so text
  // drawn at a point is never clipped here.
  if (!noClip && rect.width() > 0 && rect.height() > 0) p->setClipRect(rect, Qt::IntersectClip);
  GpTextRenderingHint hint = a.G->State.TextHint;
  QFont qfont = L.Font;
  // Both single-bit hints turn antialiasing off. The system default leaves the font's strategy
  // alone, and every other hint asks for antialiasing.
  if (hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit)
    qfont.setStyleStrategy(QFont::NoAntialias);
  else if (hint != TextRenderingHintSystemDefault)
    qfont.setStyleStrategy(QFont::PreferAntialias);
  p->setRenderHint(QPainter::TextAntialiasing, hint != TextRenderingHintSingleBitPerPixel &&
                                                   hint != TextRenderingHintSingleBitPerPixelGridFit);
  p->setFont(qfont);
  // A path gradient brush paints text in its center color only.
  QBrush qb = b->Type == BrushTypePathGradient ? QBrush(ToQColor(b->CenterColor)) : ToQBrush(b, a.G->State.Origin);
  // A zero-width pen is cosmetic, so outline width does not scale with the transform.
  p->setPen(QPen(qb, 0));
  QFontMetricsF fm(qfont);
  for (const TLine& ln : L.Lines) {
    // Line positions are top-left corners, so the baseline sits one ascent lower.
    p->drawText(QPointF(ln.Pos.x(), ln.Pos.y() + L.Ascent), ln.Text);
    for (int u : L.Underline) {
      if (u < ln.Start || u >= ln.Start + int(ln.Text.size())) continue;
      // The underline starts at the width of the line text before the hotkey character and is as
      // wide as that character. It is at least one pixel thick.
      double x = ln.Pos.x() + fm.horizontalAdvance(ln.Text.left(u - ln.Start));
      double w = fm.horizontalAdvance(ln.Text.mid(u - ln.Start, 1));
      p->fillRect(QRectF(x, ln.Pos.y() + L.Ascent + fm.underlinePos(), w, std::max(1.0, fm.lineWidth())), qb);
    }
  }
  return Ok;
}

GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                           const GpRectF* layoutRect, const GpStringFormat* stringFormat, GpRectF* boundingBox,
                           INT* codepointsFitted, INT* linesFilled) {
  TTextArgs a;
  if (!string || !layoutRect || !boundingBox) return InvalidParameter;
  if (GpStatus s = TextArgs(graphics, font, stringFormat, a); s != Ok) return s;
  QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
  QString text = ToQString(string, length);
  TLayout L = Layout(text, a.Font, a.Format, rect, GraphicsDpiY(a.G));
  *boundingBox = {REAL(L.Box.x()), REAL(L.Box.y()), REAL(L.Box.width()), REAL(L.Box.height())};
  if (codepointsFitted) {
    // Back to source positions (hotkey prefixes count as fitted characters).
    int fitted = L.Fitted;
    *codepointsFitted = fitted >= int(L.SourceIndex.size()) ? INT(text.size()) : INT(L.SourceIndex[std::size_t(fitted)]);
  }
  if (linesFilled) *linesFilled = INT(L.Lines.size());
  return Ok;
}

GpStatus GdipMeasureCharacterRanges(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                                    const GpRectF* layoutRect, const GpStringFormat* stringFormat, INT regionCount,
                                    GpRegion** regions) {
  TTextArgs a;
  if (!string || !layoutRect || !regions || regionCount <= 0) return InvalidParameter;
  if (GpStatus s = TextArgs(graphics, font, stringFormat, a); s != Ok) return s;
  // A format is required, and there must be at least one region per stored range. Each of those
  // regions must be live before any work is done.
  if (!a.Format || std::size_t(regionCount) < a.Format->Ranges.size()) return InvalidParameter;
  for (std::size_t i = 0; i < a.Format->Ranges.size(); ++i)
    if (!Alive(regions[i], TKind::Region)) return InvalidParameter;
  QString text = ToQString(string, length);
  QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
  TLayout L = Layout(text, a.Font, a.Format, rect, GraphicsDpiY(a.G));
  QFontMetricsF fm(L.Font);
  for (std::size_t i = 0; i < a.Format->Ranges.size(); ++i) {
    const GpCharacterRange& r = a.Format->Ranges[i];
    // Ranges are checked one at a time, so a bad range returns InvalidParameter after the earlier
    // regions have already been set.
    if (r.First < 0 || r.Length < 0 || r.First + r.Length > text.size()) return InvalidParameter;
    QPainterPath area;
    for (const TLine& ln : L.Lines) {
      // The range is clipped to each line's span. Each overlap adds a rectangle one line high, so
      // a range that wraps across two lines becomes two rectangles in one region.
      int s = std::max(r.First, ln.Start), e = std::min(r.First + r.Length, ln.Start + int(ln.Text.size()));
      if (s >= e) continue;
      double x0 = ln.Pos.x() + fm.horizontalAdvance(ln.Text.left(s - ln.Start));
      double x1 = ln.Pos.x() + fm.horizontalAdvance(ln.Text.left(e - ln.Start));
      area.addRect(QRectF(x0, ln.Pos.y(), x1 - x0, L.LineHeight));
    }
    regions[i]->Set(area);
  }
  return Ok;
}

GpStatus GdipDrawDriverString(GpGraphics* graphics, const UINT16* text, INT length, const GpFont* font,
                              const GpBrush* brush, const GpPointF* positions, INT flags, const GpMatrix* matrix) {
  TTextArgs a;
  if (!text || !positions || length < -1) return InvalidParameter;
  if (GpStatus s = TextArgs(graphics, font, nullptr, a); s != Ok) return s;
  GpBrush* b = Get(brush, TKind::Brush);
  if (!b || (matrix && !Alive(matrix, TKind::Matrix))) return InvalidParameter;
  // Only Unicode lookup is supported: each UINT16 is treated as a character, never as a glyph
  // index.
  if (!(flags & DriverStringOptionsCmapLookup)) return NotImplemented;  // glyph indexes are not addressed here
  if (!TextTransformUsable(matrix ? matrix->M * a.G->DeviceTransform() : a.G->DeviceTransform()))
    return InvalidParameter;
  QString s = ToQString(reinterpret_cast<const WCHAR*>(text), length);
  GpGraphics::TPaint p(a.G);
  if (!p) return GenericError;
  // The matrix is combined with the current world transform, so positions are taken in the
  // matrix's space.
  if (matrix) p->setWorldTransform(matrix->M, true);
  QFont qf = a.Font->ToQFont(a.Font->EmPixels(GraphicsDpiY(a.G)));
  p->setFont(qf);
  p->setPen(QPen(ToQBrush(b, a.G->State.Origin), 0));
  QFontMetricsF fm(qf);
  QPointF at(positions[0].X, positions[0].Y);
  for (int i = 0; i < s.size(); ++i) {
    // With RealizedAdvance, only positions[0] is read and each character advances by its own
    // width. Otherwise the positions array needs one point per character.
    QPointF pos = (flags & DriverStringOptionsRealizedAdvance) ? at : QPointF(positions[i].X, positions[i].Y);
    p->drawText(pos, QString(s[i]));
    at.rx() += fm.horizontalAdvance(s[i]);
  }
  return Ok;
}

GpStatus GdipMeasureDriverString(GpGraphics* graphics, const UINT16* text, INT length, const GpFont* font,
                                 const GpPointF* positions, INT flags, const GpMatrix* matrix, GpRectF* boundingBox) {
  TTextArgs a;
  if (!text || !positions || !boundingBox || length < -1) return InvalidParameter;
  if (GpStatus s = TextArgs(graphics, font, nullptr, a); s != Ok) return s;
  if (matrix && !Alive(matrix, TKind::Matrix)) return InvalidParameter;
  if (!(flags & DriverStringOptionsCmapLookup)) return NotImplemented;
  QString s = ToQString(reinterpret_cast<const WCHAR*>(text), length);
  QFontMetricsF fm(a.Font->ToQFont(a.Font->EmPixels(GraphicsDpiY(a.G))));
  QRectF box;
  QPointF at(positions[0].X, positions[0].Y);
  for (int i = 0; i < s.size(); ++i) {
    QPointF pos = (flags & DriverStringOptionsRealizedAdvance) ? at : QPointF(positions[i].X, positions[i].Y);
    double w = fm.horizontalAdvance(s[i]);
    // Each character adds a cell from its baseline minus the ascent, one font height tall. Uniting
    // with the initial null rectangle yields the first cell, and an empty string leaves a zero
    // box.
    box = box.united(QRectF(pos.x(), pos.y() - fm.ascent(), w, fm.height()));
    at.rx() += w;
  }
  // The box is mapped through the matrix as a whole, so under rotation the result is the rectangle
  // around the mapped box.
  if (matrix) box = matrix->M.mapRect(box);
  *boundingBox = {REAL(box.x()), REAL(box.y()), REAL(box.width()), REAL(box.height())};
  return Ok;
}

GpStatus GdipAddPathString(GpPath* path, const WCHAR* string, INT length, const GpFontFamily* family, INT style,
                           REAL emSize, const GpRectF* layoutRect, const GpStringFormat* format) {
  GpPath* p = Get(path, TKind::Path);
  GpFontFamily* f = Fam(family);
  if (!p || !f || !string || !layoutRect || !(emSize > 0) || (format && !Alive(format, TKind::StringFormat)))
    return InvalidParameter;
  // A temporary pixel-unit font at 96 DPI makes emSize the em in pixels, whatever the graphics
  // settings are. The style bits are not masked here.
  GpFont font;
  font.Family.Name = f->Name;
  font.Family.Face = f->Face;
  font.EmSize = emSize;
  font.Style = style;
  font.Unit = UnitPixel;
  QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
  TLayout L = Layout(ToQString(string, length), &font, format, rect, 96);
  QPainterPath text;
  // Each line's glyph outlines are added at its baseline, one ascent below the line top.
  for (const TLine& ln : L.Lines) text.addText(QPointF(ln.Pos.x(), ln.Pos.y() + L.Ascent), L.Font, ln.Text);
  GpPath add;
  add.FromQt(text, false);
  // Points and types are appended in step, so the two arrays stay the same length.
  for (std::size_t i = 0; i < add.Points.size(); ++i) {
    p->Points.push_back(add.Points[i]);
    p->Types.push_back(add.Types[i]);
  }
  // Marks the path so that the next figure added starts fresh and does not join the text outlines.
  if (!add.Points.empty()) p->StartNew = true;
  return Ok;
}

GpStatus GdipAddPathStringI(GpPath* path, const WCHAR* string, INT length, const GpFontFamily* family, INT style,
                            REAL emSize, const GpRect* layoutRect, const GpStringFormat* format) {
  if (!layoutRect) return InvalidParameter;
  // Converts the integer rectangle to floats and defers every other check to the float version.
  GpRectF r{REAL(layoutRect->X), REAL(layoutRect->Y), REAL(layoutRect->Width), REAL(layoutRect->Height)};
  return GdipAddPathString(path, string, length, family, style, emSize, &r, format);
}
