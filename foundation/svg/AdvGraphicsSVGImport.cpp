/*
 * Parses an SVG document's XML into a tree of TAdvGraphicsSVGElement objects, and grows a view
 * rectangle from the drawn geometry when the root gives none. LoadFromStream drops a UTF-8 byte
 * order mark and normalises line ends. LoadFromText then resets all state, builds the tree with
 * BuildElements and links references with ResolveAllReferences. While building, defs content and
 * style rules go to FDefsList, and class users, clip paths and paint servers are recorded in three
 * non-owning lists. Resolution maps those lists through an index over FDefsList, then walks the
 * drawing tree to bind fill, stroke and clip references by ID. Depth and element budgets bound the
 * work on large input.
 */
#include "foundation/svg/AdvGraphicsSVGImport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "foundation/graphics/AdvGraphics.h"
#include "foundation/utils/AdvUtils.h"
#include "platform/win/Files.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/xml/XMLDocument.h"

namespace {
// Hostile documents: deeper nesting is skipped, and a load stops creating
// elements beyond the budget (the drawing walks the tree recursively).
constexpr int kSVGParseMaxDepth = 64;
// One count per load, FElementBudget, shared by elements at every level and by style rules.
constexpr std::size_t kSVGParseMaxElements = 250000;
// No surface is wider or higher than 16384 pixels, so no text shows a larger
// font (and a hostile size must not overflow the font's whole-number height).
constexpr Single kSVGParseMaxFontSize = 16384;

// Any character up to and including the space counts as blank, tabs, CR and LF included.
bool SVGParseIsBlank(Char c) { return c <= u' '; }

String SVGParseTrim(StringView s) {
  std::size_t b = 0, e = s.size();
  while (b < e && SVGParseIsBlank(s[b])) ++b;
  while (e > b && SVGParseIsBlank(s[e - 1])) --e;
  return String(s.substr(b, e - b));
}

// substr clamps to the length of s, so a shorter s simply compares unequal.
bool SVGParseStartsWith(StringView s, StringView p) { return s.substr(0, p.size()) == p; }

int SVGParseHexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// One channel: decimal or hexadecimal digits with an optional "%" (a
// percentage may have a fraction); -1 when unreadable.
Integer SVGParseColorComponent(StringView AText) {
  // The leading 0 makes an empty component read as 0 and is harmless for digits: "ff" becomes
  // "0ff" and "50%" becomes "050%".
  String s = u"0" + String(AText);
  const bool percent = s.back() == u'%';
  if (percent) s.pop_back();
  if (percent) {
    Single v = 0;
    if (!TAdvGraphicsSVGImport::SVGStrToFloat(s, v)) return -1;
    // A percentage maps 0..100 onto 0..255 after clamping: 20% gives 51, and 150% is treated as
    // 100%, giving 255.
    return Integer(Round(double(std::clamp(v, 0.0f, 100.0f)) * 255 / 100));
  }
  // A run of decimal digits reads as decimal; otherwise, if every character is a hex digit, it
  // reads as hexadecimal. "255" is 255, "ff" is 255 and "1a" is 26.
  const bool dec = std::all_of(s.begin(), s.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
  const bool hex = std::all_of(s.begin(), s.end(), [](Char c) { return SVGParseHexDigit(c) >= 0; });
  if (!dec && !hex) return -1;
  Int64 n = 0;
  // The running value is capped at 100000 at each step, so a long digit run stays bounded; the
  // result is then capped at 255.
  for (Char c : s) n = std::min<Int64>(n * (dec ? 10 : 16) + SVGParseHexDigit(c), 100000);
  return Integer(std::min<Int64>(n, 255));
}

bool SVGParseStartsWithAnyCase(StringView s, StringView p) {
  return s.size() >= p.size() && SameText(s.substr(0, p.size()), p);
}

// rgb(r,g,b) or rgba(r,g,b,a) in any letter case, blanks around the commas
// allowed; AAlpha receives a in 0..1 (a number or a percentage; 1 when absent
// or unreadable). -1 for a malformed colour.
TColor SVGParseRGBColor(StringView AText, Single& AAlpha) {
  AAlpha = 1;
  const bool rgba = SVGParseStartsWithAnyCase(AText, u"rgba(");
  // Both the prefix and a closing ')' at the very end are required; anything else returns -1.
  if ((!rgba && !SVGParseStartsWithAnyCase(AText, u"rgb(")) || AText.empty() || AText.back() != u')') return -1;
  const std::size_t open = AText.find(u'(');
  // The text between the first '(' and the last character ')' is trimmed and then split on commas.
  const String inside = SVGParseTrim(AText.substr(open + 1, AText.size() - open - 2));
  std::vector<String> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = inside.find(u',', from);
    parts.push_back(SVGParseTrim(StringView(inside).substr(from, comma == String::npos ? String::npos : comma - from)));
    if (comma == String::npos) break;
    from = comma + 1;
  }
  // rgba needs exactly four parts and rgb exactly three, so "rgb(1,2,3,4)" gives -1.
  if (parts.size() != (rgba ? 4u : 3u)) return -1;
  const Integer r = SVGParseColorComponent(parts[0]), g = SVGParseColorComponent(parts[1]),
                b = SVGParseColorComponent(parts[2]);
  if (rgba) {
    String a = SVGParseTrim(parts[3]);
    const bool percent = !a.empty() && a.back() == u'%';
    if (percent) a.pop_back();
    Single v = 1;
    // An unreadable alpha leaves AAlpha at 1. "50%" gives 0.5, and 2 is clamped to 1.
    if (TAdvGraphicsSVGImport::SVGStrToFloat(a, v)) AAlpha = std::clamp(percent ? v / 100 : v, 0.0f, 1.0f);
  }
  // The channels are checked only after the alpha is read, so a malformed rgba colour still sets
  // AAlpha before returning -1.
  if (r < 0 || g < 0 || b < 0) return -1;
  return TColor(r | (g << 8) | (b << 16));
}

// A fill, stroke or stop colour text; AAlpha as for rgba().
TColor SVGParseColorText(String& AValue, Single& AAlpha) {
  AAlpha = 1;
  if (SVGParseStartsWith(AValue, u"#")) {
    TColor c = -1;
    // Hex colours go to TryHTMLToColor, and a failure there gives -1.
    return TAdvGraphics::TryHTMLToColor(AValue, c) ? c : TColor(-1);
  }
  if (SVGParseStartsWithAnyCase(AValue, u"rgb")) {
    const TColor c = SVGParseRGBColor(AValue, AAlpha);
    // A fully transparent rgba colour rewrites the caller's value text to "none". HasFillColor,
    // HasStrokeColor and HasStopColor then report no paint.
    if (AAlpha == 0) {
      AValue = u"none";
      AAlpha = 1;
      return -1;
    }
    return c;
  }
  // Any other text is handed to TextToColor as it stands.
  return TAdvGraphics::TextToColor(AValue);
}

// "Arial-BoldMT" gives Arial and bold; "Segoe UI, Tahoma" gives Tahoma.
String SVGParseFontFamily(const String& AText, TFontStyles& AStyle) {
  String name = AText;
  auto dropSuffix = [&name](StringView suffix) {
    if (name.size() >= suffix.size() && StringView(name).substr(name.size() - suffix.size()) == suffix) {
      name.resize(name.size() - suffix.size());
      return true;
    }
    return false;
  };
  auto removeWord = [&](StringView word, TFontStyle style) {
    const std::size_t at = name.find(word);
    if (at == String::npos) return;
    AStyle.Include(style);
    name.erase(at, word.size());
    // After the word is removed, a trailing '-' is stripped, then "MT" and the '-' before it.
    // "Arial-BoldMT" becomes "Arial-MT", then "Arial".
    dropSuffix(u"-");
    if (dropSuffix(u"MT")) dropSuffix(u"-");
  };
  if (AText.find(u"Bold") != String::npos) AStyle.Include(fsBold);
  if (AText.find(u"Italic") != String::npos) AStyle.Include(fsItalic);
  removeWord(u"Bold", fsBold);
  removeWord(u"Italic", fsItalic);
  dropSuffix(u"MT");
  dropSuffix(u"-");
  std::vector<String> entries;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = name.find(u',', from);
    entries.push_back(name.substr(from, comma == String::npos ? String::npos : comma - from));
    if (comma == String::npos) break;
    from = comma + 1;
  }
  // With two or more comma entries the second one is taken, trimmed, so "A, B, C" gives B. A
  // single name is returned as it is, surrounding blanks included.
  return entries.size() >= 2 ? SVGParseTrim(entries[1]) : name;
}

// Number of an opacity-like value: a plain number, or a percentage when
// APercent; false when unreadable.
bool SVGParseFraction(StringView AText, bool APercent, Single& AValue) {
  String s = SVGParseTrim(AText);
  // The % sign is stripped only when APercent is set; a percentage is divided by 100, so "50%"
  // gives 0.5.
  const bool percent = APercent && !s.empty() && s.back() == u'%';
  if (percent) s.pop_back();
  Single v = 0;
  if (!TAdvGraphicsSVGImport::SVGStrToFloat(s, v)) return false;
  AValue = percent ? v / 100 : v;
  return true;
}

bool SVGParseIsServer(const TAdvGraphicsSVGElement* E) {
  // A null element counts as no paint server.
  return E && (E->Type() == etLinearGradient || E->Type() == etRadialGradient || E->Type() == etPattern);
}
}  // namespace

// --- document ------------------------------------------------------------------

TAdvGraphicsSVGImport::TAdvGraphicsSVGImport() { Clear(); }

TAdvGraphicsSVGImport::~TAdvGraphicsSVGImport() = default;

void TAdvGraphicsSVGImport::Clear() {
  FElementClassList.clear();
  FElementPatternList.clear();
  FElementClipPathList.clear();
  FElementList.clear();
  FDefsList.clear();
  FCachedBitmaps.clear();
  FXML.reset();
  FMatrix = MatrixIdentity();
  FTextMatrix = MatrixIdentity();
  // The empty marker rectangle (Left and Top at kEmptyMarker, Right and Bottom at its negation) is
  // what LoadFromText tests for to see whether any bounds were grown.
  ViewRect = RectF(kEmptyMarker, kEmptyMarker, -kEmptyMarker, -kEmptyMarker);
  // The element budget starts again at zero for each load.
  FElementBudget = 0;
  FRootAspect.clear();
}

void TAdvGraphicsSVGImport::LoadFromText(const String& AText) {
  // Clear runs before parsing, so a rejected document leaves an import with no elements.
  Clear();
  auto xml = std::make_unique<TXMLDocument>();
  xml->LoadFromText(StringToUtf8(AText));
  FXML = std::move(xml);
  const TXMLNode root = FXML->DocumentElement();
  // A document whose root is not svg keeps its parsed XML but gets no elements and keeps the
  // marker ViewRect.
  if (root.IsNull() || root.NodeName() != u"svg") return;

  TRectF explicitRect = RectF(kEmptyMarker, kEmptyMarker, -kEmptyMarker, -kEmptyMarker);
  const String viewBox = root.Attribute(u"viewBox");
  if (!viewBox.empty()) {
    // A view box maps onto the target by the root's preserveAspectRatio.
    if (ParseViewBox(viewBox, explicitRect)) FRootAspect = SVGParseTrim(root.Attribute(u"preserveAspectRatio"));
    if (FRootAspect.empty()) FRootAspect = u"xMidYMid meet";
  } else if (!root.Attribute(u"width").empty() && !root.Attribute(u"height").empty()) {
    // Without a viewBox, both width and height are needed to fix the rectangle at the origin.
    explicitRect = RectF(0, 0, ParseLength(root.Attribute(u"width")), ParseLength(root.Attribute(u"height")));
  }

  // Top-level shapes grow ViewRect as they are built; an explicit rectangle replaces that result
  // afterwards.
  BuildElements(FElementList, root, nullptr, true, 0);
  ResolveAllReferences();

  // An explicit rectangle wins over grown bounds. If neither exists, ViewRect becomes an empty
  // rectangle at the origin rather than keeping the markers.
  if (explicitRect.Left != kEmptyMarker && explicitRect.Top != kEmptyMarker &&
      explicitRect.Right != -kEmptyMarker && explicitRect.Bottom != -kEmptyMarker)
    ViewRect = explicitRect;
  else if (ViewRect.Left == kEmptyMarker && ViewRect.Top == kEmptyMarker && ViewRect.Right == -kEmptyMarker &&
           ViewRect.Bottom == -kEmptyMarker)
    ViewRect = RectF(0, 0, 0, 0);
}

void TAdvGraphicsSVGImport::LoadFromStream(TStream* AStream) {
  if (!AStream) return;
  AStream->SetPosition(0);
  const Int64 size = AStream->Size();
  // A negative size, or one above kMaxPictureData, throws EReadError before any buffer is
  // allocated.
  if (size < 0 || size > kMaxPictureData) throw EReadError(u"SVG data too large");
  std::string bytes(std::size_t(size), '\0');
  if (size > 0) AStream->ReadBuffer(bytes.data(), Integer(size));
  std::string_view text(bytes);
  // A leading UTF-8 byte order mark is dropped before the text is decoded.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The text goes through a line list: lines rejoined with CR LF, one after the last.
  std::string joined;
  joined.reserve(text.size() + 16);
  std::size_t i = 0;
  // CR, LF and CR LF each become one CR LF, and every line, the last one included, ends with one:
  // "a\nb" becomes "a\r\nb\r\n". Empty input stays empty.
  while (i < text.size()) {
    const std::size_t eol = text.find_first_of("\r\n", i);
    joined.append(text.substr(i, eol == std::string_view::npos ? std::string_view::npos : eol - i));
    joined += "\r\n";
    if (eol == std::string_view::npos) break;
    i = eol + 1;
    // A CR directly followed by LF is consumed as a single break.
    if (text[eol] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  LoadFromText(Utf8ToString(joined));
}

void TAdvGraphicsSVGImport::LoadFromFile(const String& AFile) {
  TMemoryStream ms;
  ms.LoadFromFile(AFile);
  LoadFromStream(&ms);
}

void TAdvGraphicsSVGImport::SaveToStream(TStream* AStream) {
  // Nothing is written when no document was loaded or the stream is null. The text saved is the
  // parsed XML, not the element tree.
  if (!FXML || !AStream) return;
  const std::string text = FXML->SaveToText();
  if (!text.empty()) AStream->WriteBuffer(text.data(), Integer(text.size()));
}

void TAdvGraphicsSVGImport::SaveToFile(const String& AFile) {
  TMemoryStream ms;
  SaveToStream(&ms);
  ms.SaveToFile(AFile);
}

// --- building the tree ------------------------------------------------------------

void TAdvGraphicsSVGImport::BuildElements(TAdvGraphicsSVGElementList& AList, const TXMLNode& ANode,
                                          TAdvGraphicsSVGElement* AParent, bool AGrowBounds, int ADepth) {
  // Nesting beyond kSVGParseMaxDepth levels is dropped silently, with everything below it.
  if (ADepth > kSVGParseMaxDepth) return;
  for (TXMLNode child = ANode.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    const String nodeName = child.NodeName();
    const TAdvGraphicsSVGElementType kind = SVGElementTypeOfName(nodeName);
    // An element of unknown name is skipped together with its whole subtree.
    if (kind == etUnknown) continue;
    // A text-span child whose value is blank creates no element.
    if (kind == etTextSpanChild && SVGParseTrim(child.NodeValue()).empty()) continue;
    if (kind == etDefs) {
      // defs content goes to FDefsList with no parent and without growing the bounds, so it is not
      // part of the drawing tree.
      BuildElements(FDefsList, child, nullptr, false, ADepth + 1);
      continue;
    }
    if (kind == etStyle) {
      // A style element only adds rules to FDefsList; it makes no element of its own.
      ParseStyleElement(child.Text());
      continue;
    }
    // switch and use elements are skipped, along with their children.
    if (kind == etSwitch || kind == etUse) continue;
    // Past the budget this level returns; every later check elsewhere fails the same test, so no
    // further element is created in this load.
    if (++FElementBudget > kSVGParseMaxElements) return;

    auto owned = std::make_unique<TAdvGraphicsSVGElement>();
    TAdvGraphicsSVGElement* E = owned.get();
    // The parent is set and the element is owned by AList before its attributes are applied.
    // ApplyDeclaration's class handling looks at FParent.
    E->FParent = AParent;
    AList.push_back(std::move(owned));

    const String transform = child.Attribute(u"transform");
    // A null text tells ParseTransform that no attribute exists, as distinct from a present but
    // empty one.
    E->FMatrix = ParseTransform(child.HasAttribute(u"transform") ? &transform : nullptr);
    const String gradientTransform = child.Attribute(u"gradientTransform");
    E->FGradientMatrix = ParseTransform(child.HasAttribute(u"gradientTransform") ? &gradientTransform : nullptr);
    auto len = [&child](StringView name) { return ParseLength(child.Attribute(name)); };
    if (nodeName == u"circle") {
      E->FXV = len(u"cx"), E->FYV = len(u"cy");
      // A circle stores its single radius in both FRx and FRy.
      E->FRx = E->FRy = len(u"r");
    } else if (nodeName == u"ellipse") {
      E->FXV = len(u"cx"), E->FYV = len(u"cy"), E->FRx = len(u"rx"), E->FRy = len(u"ry");
    } else if (nodeName == u"line" || nodeName == u"linearGradient") {
      // Lines and linear gradients reuse FWidth and FHeight to hold x2 and y2, not sizes.
      E->FXV = len(u"x1"), E->FYV = len(u"y1"), E->FWidth = len(u"x2"), E->FHeight = len(u"y2");
    } else if (nodeName == u"radialGradient") {
      // Centres are fractions of the filled shape's box: 0.5 and 50% alike.
      E->FHasCX = child.HasAttribute(u"cx");
      E->FHasCY = child.HasAttribute(u"cy");
      // An unreadable value leaves FCX or FCY at 0 while FHasCX or FHasCY stays true.
      if (E->FHasCX) SVGParseFraction(child.Attribute(u"cx"), true, E->FCX);
      if (E->FHasCY) SVGParseFraction(child.Attribute(u"cy"), true, E->FCY);
    } else {
      E->FXV = len(u"x"), E->FYV = len(u"y"), E->FWidth = len(u"width"), E->FHeight = len(u"height");
      E->FRx = len(u"rx"), E->FRy = len(u"ry");
      E->FHasX = child.HasAttribute(u"x");
      E->FHasY = child.HasAttribute(u"y");
      if (nodeName == u"rect") {
        // A missing (or negative) corner radius takes the other one; both stay
        // within half the sides.
        const bool hasRx = child.HasAttribute(u"rx") && E->FRx >= 0, hasRy = child.HasAttribute(u"ry") && E->FRy >= 0;
        // rx=5 alone on a rect 8 high gives rx 5 and ry 5, and ry is then clamped to 4. A negative
        // rx counts as absent.
        if (!hasRx) E->FRx = hasRy ? E->FRy : 0;
        if (!hasRy) E->FRy = hasRx ? E->FRx : 0;
        E->FRx = std::clamp(E->FRx, 0.0f, std::max(0.0f, E->FWidth / 2));
        E->FRy = std::clamp(E->FRy, 0.0f, std::max(0.0f, E->FHeight / 2));
      }
    }
    E->FType = kind;
    // Gradients also keep their geometry attributes as written, for later lookup through
    // GradientAttribute.
    if (kind == etLinearGradient || kind == etRadialGradient)
      for (StringView name : {u"x1", u"y1", u"x2", u"y2", u"cx", u"cy", u"r", u"fx", u"fy", u"gradientUnits",
                              u"gradientTransform", u"spreadMethod"})
        if (child.HasAttribute(name)) E->FGradientAttributes.emplace_back(String(name), child.Attribute(name));

    // Presentation attributes first, then the style attribute's declarations,
    // which therefore win. An attribute is one declaration whatever its value
    // holds: a ';' in it ends no value and starts no other declaration.
    for (TXMLAttribute a = child.FirstAttribute(); !a.IsNull(); a = a.Next())
      if (a.Name() != u"style") ApplyDeclaration(E, SVGParseTrim(a.Name()), SVGParseTrim(a.Value()));
    ParseStyle(E, child.Attribute(u"style"));

    switch (kind) {
      case etContainer:
      case etClipPath:
      case etLinearGradient:
      case etRadialGradient:
      case etPattern:
        // Only plain containers pass bounds growth on to their children; clipPath, gradient and
        // pattern children never extend ViewRect.
        BuildElements(E->Elements(), child, E, kind == etContainer && AGrowBounds, ADepth + 1);
        // A clipPath is registered after its children are built, and so are gradients and
        // patterns, which go to FElementPatternList. ResolveAllReferences looks both lists up by
        // ID.
        if (kind == etClipPath)
          FElementClipPathList.push_back(E);
        else if (kind != etContainer)
          FElementPatternList.push_back(E);
        break;
      case etImage:
        // An image loads its picture, then falls through and takes its box from x, y, width and
        // height, like a rect.
        LoadImage(E, child);
        [[fallthrough]];
      case etRect:
      case etLine:
      case etCircle:
      case etEllipse:
        if (AGrowBounds) {
          TRectF r;
          // Rects and images use their box; a line uses the box spanned by its two end points;
          // circles and ellipses use the centre plus or minus the radii.
          if (kind == etRect || kind == etImage)
            r = RectF(E->FXV, E->FYV, E->FXV + E->FWidth, E->FYV + E->FHeight);
          else if (kind == etLine)
            r = RectF(std::min(E->FXV, E->FWidth), std::min(E->FYV, E->FHeight), std::max(E->FXV, E->FWidth),
                       std::max(E->FYV, E->FHeight));
          else
            r = RectF(E->FXV - E->FRx, E->FYV - E->FRy, E->FXV + E->FRx, E->FYV + E->FRy);
          GrowViewRect(E, r);
        }
        break;
      case etPolyline:
      case etPolygon:
      case etPath: {
        if (kind == etPath)
          BuildPathData(E, child.Attribute(u"d"));
        else
          BuildPoints(E, child.Attribute(u"points"), kind == etPolygon);
        if (AGrowBounds && E->HasPaths()) {
          TAdvGraphicsMatrix own = MatrixIdentity();
          // A path's own transform always counts toward its bounds. A polyline's or polygon's
          // counts only when it has no parent, or its parent's matrix is empty.
          const bool ownApplies =
              kind == etPath || !E->FParent || IsMatrixEmpty(E->FParent->FMatrix);
          if (ownApplies && !IsMatrixEmpty(E->FMatrix)) own = E->FMatrix;
          for (const auto& p : E->Paths()) GrowViewRectByPath(E, *p, own);
        }
        break;
      }
      case etText:
      case etTextSpan:
      case etTextSpanChild:
      case etTextPath:
        if (kind == etTextSpanChild) {
          // A text element with a single text node stores that text directly. Otherwise its
          // children become elements, and they grow the bounds whatever AGrowBounds was.
          E->FText = child.NodeValue();
        } else if (nodeName == u"text" && child.ChildCount() == 1 && child.FirstChild().NodeName() == u"#text") {
          E->FText = child.FirstChild().NodeValue();
        } else {
          BuildElements(E->Elements(), child, E, true, ADepth + 1);
        }
        break;
      default:
        break;
    }
  }
}

void TAdvGraphicsSVGImport::ParseStyle(TAdvGraphicsSVGElement* E, StringView AText) {
  const String text = SVGParseTrim(AText);
  std::size_t from = 0;
  // The <= lets a final declaration without a trailing ';' be read. An empty piece finds no colon
  // and is skipped.
  while (from <= text.size()) {
    std::size_t semi = text.find(u';', from);
    if (semi == String::npos) semi = text.size();
    const StringView d = StringView(text).substr(from, semi - from);
    from = semi + 1;
    // For xlink:href the colon used is the first one after the name, because the name itself
    // contains a colon.
    std::size_t colon = SVGParseStartsWith(SVGParseTrim(d), u"xlink:href") ? d.find(u':', d.find(u"xlink:href") + 10)
                                                                          : d.find(u':');
    if (colon == StringView::npos) continue;
    ApplyDeclaration(E, SVGParseTrim(d.substr(0, colon)), SVGParseTrim(d.substr(colon + 1)));
  }
}

void TAdvGraphicsSVGImport::ApplyDeclaration(TAdvGraphicsSVGElement* E, const String& name, const String& value) {
  Single v = 0;

  if (name == u"display") {
    E->FDisplayValue = LowerCase(value);
  } else if (name == u"fill" || name == u"stroke") {
    const bool fill = name == u"fill";
    String& valueText = fill ? E->FFillColorValue : E->FStrokeColorValue;
    TColor& color = fill ? E->FFillColor : E->FStrokeColor;
    Single& alpha = fill ? E->FFillColorAlpha : E->FStrokeColorAlpha;
    String& url = fill ? E->FURLRefID : E->FStrokeURLRefID;
    // Every fill or stroke declaration first resets the alpha and clears the url, so a later plain
    // colour replaces an earlier url reference.
    valueText = value;
    alpha = 1;
    url.clear();
    // The values none, transparent and default set the colour to -1 without any parsing.
    if (!(fill ? E->HasFillColor() : E->HasStrokeColor())) {
      color = -1;
    } else if (SVGParseStartsWith(value, u"url(#")) {
      const std::size_t close = value.find(u')');
      // url(#id) ends at the first ')' and url('#id') at the first "')". Without a closing mark
      // the url stays empty and the previous colour value is kept.
      if (close != String::npos) url = value.substr(5, close - 5);
    } else if (SVGParseStartsWith(value, u"url('#")) {
      const std::size_t close = value.find(u"')");
      if (close != String::npos) url = value.substr(6, close - 6);
    } else {
      color = SVGParseColorText(valueText, alpha);
    }
  } else if (name == u"stroke-width") {
    // The value "default" only records the text; the width is unchanged.
    if (value != u"default") {
      // A unit is allowed; an unreadable width keeps the previous one.
      const String unit = GetUnitSuffix(value);
      if (SVGStrToFloat(StringView(value).substr(0, value.size() - unit.size()), v))
        E->FStrokeWidth = v * UnitFactor(unit);
    }
    E->FStrokeWidthValue = value;
  } else if (name == u"font-family") {
    TFontStyles style;
    E->FFontFamily = SVGParseFontFamily(value, style);
    // The style taken from the family name applies only while no style has been set. A later
    // font-style of italic is ignored once the family has set bold.
    if (E->FFontStyle.Empty()) E->FFontStyle = style;
  } else if (name == u"font-style") {
    if (value == u"italic" && E->FFontStyle.Empty()) E->FFontStyle.Include(fsItalic);
  } else if (name == u"font-size") {
    E->FFontSizeValue = value;
    // A negative size is invalid and takes the default (a size of 0 counts as absent).
    E->FFontSize = std::clamp(ParseLength(value), 0.0f, kSVGParseMaxFontSize);
  } else if (name == u"preserveAspectRatio") {
    E->FPreserveAspectRatioValue = value;
    E->FPreserveAspectRatio = value == u"none" ? parNone : parOther;
  } else if (name == u"offset") {
    E->FOffsetValue = value;
    E->FOffset = ParseLength(value);
    // A trailing '%' divides the parsed number by 100.
    if (!value.empty() && value.back() == u'%') E->FOffset /= 100;
  } else if (name == u"stop-opacity") {
    E->FStopOpacityValue = value;
    // An unreadable value keeps the previous stop opacity; the value is not clamped here.
    if (SVGParseFraction(value, true, v)) E->FStopOpacity = v;
  } else if (name == u"stop-color") {
    E->FStopColorValue = value;
    E->FStopColorAlpha = 1;
    if (value == u"none" || value == u"transparent" || value == u"default")
      E->FStopColor = -1;
    else
      E->FStopColor = SVGParseColorText(E->FStopColorValue, E->FStopColorAlpha);
  } else if (name == u"opacity" || name == u"fill-opacity" || name == u"stroke-opacity") {
    const bool plain = name == u"opacity", fill = name == u"fill-opacity";
    (plain ? E->FOpacityValue : fill ? E->FFillOpacityValue : E->FStrokeOpacityValue) = value;
    // fill-opacity and stroke-opacity accept percentages and are clamped to 0..1. Plain opacity
    // accepts no '%' and is stored as read.
    if (SVGParseFraction(value, !plain, v)) {
      if (!plain) v = std::clamp(v, 0.0f, 1.0f);
      (plain ? E->FOpacity : fill ? E->FFillOpacity : E->FStrokeOpacity) = v;
    }
  } else if (name == u"fill-rule" || name == u"clip-rule") {
    // Any other value is ignored, so an earlier value, or "default", stays in place.
    if (value == u"nonzero" || value == u"evenodd") (name == u"fill-rule" ? E->FFillRuleValue : E->FClipRuleValue) = value;
  } else if (name == u"text-anchor") {
    if (value == u"start" || value == u"middle" || value == u"end") E->FTextAnchorValue = value;
  } else if (name == u"xlink:href" || name == u"href") {
    const std::size_t hash = value.find(u'#');
    // Everything after the first '#' is the ID; a value without '#' is used whole.
    E->FHRefID = hash == String::npos ? value : value.substr(hash + 1);
  } else if (name == u"class") {
    E->FClassRefID = value;
    // An element's declarations are all parsed before the next element is
    // made, so it can only be the last entry already (constant time).
    if (!SVGParseIsServer(E->FParent) && (FElementClassList.empty() || FElementClassList.back() != E))
      FElementClassList.push_back(E);
  } else if (name == u"id") {
    E->FID = value;
  } else if (name == u"clip-path") {
    const std::size_t hash = value.find(u'#');
    if (hash != String::npos) {
      const std::size_t close = value.find(u')', hash);
      // The clip ID is the text between '#' and the next ')', or the rest of the value when there
      // is no ')'.
      E->FClipPathRefID = value.substr(hash + 1, close == String::npos ? String::npos : close - hash - 1);
    } else {
      // A value without '#', such as none, clears an earlier clip reference.
      E->FClipPathRefID.clear();
    }
  }
}

void TAdvGraphicsSVGImport::ParseStyleElement(StringView AText) {
  // Each rule is "selector { declarations }"; the class name is what follows
  // the selector's first "." up to "{". The scan always moves forward.
  const String text = SVGParseTrim(AText);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find(u'{', pos);
    if (open == String::npos) break;
    std::size_t close = text.find(u'}', open);
    const std::size_t bodyEnd = close == String::npos ? text.size() : close;
    StringView selector = StringView(text).substr(pos, open - pos);
    while (!selector.empty() && SVGParseIsBlank(selector.front())) selector.remove_prefix(1);
    // Without a dot the whole trimmed selector is the class name, so "a {" names a.
    const std::size_t dot = selector.find(u'.');
    // "rect.a {" names the class a: blanks before the block are not part of it.
    const String className = SVGParseTrim(dot == StringView::npos ? selector : selector.substr(dot + 1));
    // Each rule with a class name becomes an etStyle element in FDefsList and counts against the
    // element budget.
    if (!className.empty() && ++FElementBudget <= kSVGParseMaxElements) {
      auto rule = std::make_unique<TAdvGraphicsSVGElement>();
      rule->FType = etStyle;
      rule->FClassRefID = className;
      ParseStyle(rule.get(), StringView(text).substr(open + 1, bodyEnd - open - 1));
      FDefsList.push_back(std::move(rule));
    }
    // An unclosed block takes the rest of the text as its body and ends the scan.
    if (close == String::npos) break;
    pos = close + 1;
  }
}

void TAdvGraphicsSVGImport::LoadImage(TAdvGraphicsSVGElement* E, const TXMLNode& ANode) {
  String value;
  if (ANode.HasAttribute(u"xlink:href"))
    value = ANode.Attribute(u"xlink:href");
  else if (ANode.HasAttribute(u"href"))
    value = ANode.Attribute(u"href");
  else
    return;
  // A broken picture leaves the image empty; it never fails the document.
  try {
    // Only base64 data URIs are decoded; other data URIs leave the image empty.
    const std::size_t data = value.find(u"data:");
    if (data != String::npos) {
      const std::size_t semi = value.find(u';', data + 5);
      if (semi != String::npos && StringView(value).substr(semi, 8) == u";base64,") {
        TBytes bytes = TAdvUtils::Decode64ToBytes(StringView(value).substr(semi + 8));
        TBytesStream ms(std::move(bytes));
        E->Bitmap()->LoadFromStream(&ms);
      }
      return;
    }
    // Local files only when the caller allows them; never network addresses.
    const String upper = UpperCase(value);
    // Any value that contains "://" is refused, and so is every local path while AllowLocalImages
    // is false.
    if (!AllowLocalImages || upper.find(u"://") != String::npos) return;
    if (FileExists(value)) E->Bitmap()->LoadFromFile(value);
  } catch (const Exception&) {
    // Dropping the bitmap makes HasBitmap false again.
    E->FBitmap.reset();
  }
}

// --- references ----------------------------------------------------------------------

namespace {
// The outcome of one FDefsList entry's references. It is computed once and then copied to each
// element that matches that entry; each set flag says which field to assign.
struct SVGResolveResult {
  bool computed = false;
  bool setClip = false, setClass = false, setPattern = false, setStrokePattern = false;
  TAdvGraphicsSVGElement* clip = nullptr;
  TAdvGraphicsSVGElement* classRef = nullptr;
  TAdvGraphicsSVGElement* pattern = nullptr;
  TAdvGraphicsSVGElement* strokePattern = nullptr;
};

// Lookups over FDefsList by position: the first entry with each class name, the first entry that
// refers to each ID through fill, stroke or clip-path, and all entries with each ID.
struct SVGResolveIndex {
  std::unordered_map<String, std::size_t> firstClass;
  std::unordered_map<String, std::size_t> firstRefBy;
  std::unordered_map<String, std::vector<std::size_t>> byID;
  std::vector<SVGResolveResult> results;
  // Elements whose children were resolved already (each subtree once).
  std::unordered_set<TAdvGraphicsSVGElement*> expanded;
};
}  // namespace

void TAdvGraphicsSVGImport::ResolveAllReferences() {
  if (!FDefsList.empty()) {
    SVGResolveIndex index;
    for (std::size_t i = 0; i < FDefsList.size(); ++i) {
      const TAdvGraphicsSVGElement* q = FDefsList[i].get();
      // try_emplace keeps the earliest index when a key repeats.
      if (!q->FClassRefID.empty()) index.firstClass.try_emplace(q->FClassRefID, i);
      for (const String* id : {&q->FURLRefID, &q->FStrokeURLRefID, &q->FClipPathRefID})
        if (!id->empty()) index.firstRefBy.try_emplace(*id, i);
      if (!q->FID.empty()) index.byID[q->FID].push_back(i);
    }
    index.results.resize(FDefsList.size());
    // The index lives in this stack frame. FResolveIndex points at it only during the three calls
    // below and is reset before the index goes out of scope.
    FResolveIndex = &index;
    ResolveReferences(FElementPatternList, 0);
    ResolveReferences(FElementClipPathList, 0);
    ResolveReferences(FElementClassList, 0);
    FResolveIndex = nullptr;
  }

  // An element's own clip-path names a clipPath element of the document.
  std::unordered_map<String, TAdvGraphicsSVGElement*> clips;
  // The first clipPath with a given ID wins. For servers the last one wins, because operator[]
  // overwrites.
  for (TAdvGraphicsSVGElement* c : FElementClipPathList)
    if (!c->FID.empty()) clips.try_emplace(c->FID, c);
  std::unordered_map<String, TAdvGraphicsSVGElement*> servers;
  for (TAdvGraphicsSVGElement* g : FElementPatternList)
    if (!g->FID.empty()) servers[g->FID] = g;
  if (servers.empty() && clips.empty()) return;
  // Iterative walk over the drawing tree.
  std::vector<TAdvGraphicsSVGElementList*> todo{&FElementList};
  while (!todo.empty()) {
    TAdvGraphicsSVGElementList* list = todo.back();
    todo.pop_back();
    for (const auto& e : *list) {
      if (!e->FURLRefID.empty()) {
        const auto it = servers.find(e->FURLRefID);
        if (it != servers.end()) e->FPatternRef = it->second;
      }
      if (!e->FStrokeURLRefID.empty()) {
        const auto it = servers.find(e->FStrokeURLRefID);
        if (it != servers.end()) e->FStrokePatternRef = it->second;
      }
      // A clip set by class resolution is kept. Fill and stroke servers found by ID overwrite
      // whatever resolution set.
      if (!e->FClipPathRef && !e->FClipPathRefID.empty()) {
        const auto it = clips.find(e->FClipPathRefID);
        if (it != clips.end()) e->FClipPathRef = it->second;
      }
      if (e->HasElements()) todo.push_back(&e->Elements());
    }
  }
  for (TAdvGraphicsSVGElement* q : FElementPatternList)
    if (!q->FHRefID.empty()) {
      // A server's href names another server, which is linked through the same ID map.
      const auto it = servers.find(q->FHRefID);
      if (it != servers.end()) q->FHRefRef = it->second;
    }
}

void TAdvGraphicsSVGImport::ResolveReferences(const TAdvGraphicsSVGElementClassList& AList, int ADepth) {
  if (ADepth > kSVGParseMaxDepth) return;
  SVGResolveIndex& index = *static_cast<SVGResolveIndex*>(FResolveIndex);
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  for (TAdvGraphicsSVGElement* p : AList) {
    std::size_t byClass = none, byRef = none;
    if (!p->FClassRefID.empty()) {
      const auto it = index.firstClass.find(p->FClassRefID);
      if (it != index.firstClass.end()) byClass = it->second;
    }
    if (!p->FID.empty()) {
      const auto it = index.firstRefBy.find(p->FID);
      if (it != index.firstRefBy.end()) byRef = it->second;
    }
    // An element that neither uses an indexed class nor is referred to by a defs entry is skipped,
    // children included.
    if (byClass == none && byRef == none) continue;
    // When both indexes match, the earlier defs entry decides; none, the largest size_t, loses
    // every comparison. A class match at or before the first referring entry is applied; otherwise
    // the element's children are resolved instead.
    if (byClass <= byRef) {
      // The result depends on the rule only: computed once per rule.
      SVGResolveResult& r = index.results[byClass];
      if (!r.computed) {
        r.computed = true;
        TAdvGraphicsSVGElement* q = FDefsList[byClass].get();
        auto targets = [&](const String& id) -> const std::vector<std::size_t>* {
          const auto it = index.byID.find(id);
          return it == index.byID.end() ? nullptr : &it->second;
        };
        // A rule with a clip-path takes the last child of each defs entry with that ID, so later
        // entries override earlier ones.
        if (!q->FClipPathRefID.empty()) {
          if (const auto* ids = targets(q->FClipPathRefID))
            for (std::size_t i : *ids) {
              TAdvGraphicsSVGElement* t = FDefsList[i].get();
              if (t->HasElements() && !t->Elements().empty()) {
                r.setClip = r.setClass = true;
                r.clip = t->Elements().back().get();
                r.classRef = r.clip->FClassRef;
              }
            }
        } else if (!q->FURLRefID.empty() || !q->FStrokeURLRefID.empty()) {
          const bool fill = !q->FURLRefID.empty();
          if (const auto* ids = targets(fill ? q->FURLRefID : q->FStrokeURLRefID))
            for (std::size_t i : *ids) {
              TAdvGraphicsSVGElement* t = FDefsList[i].get();
              // For a url, the fill's is used when both are set. A gradient entry becomes the
              // paint server; any other entry with children passes on its last child's class
              // reference.
              if (t->FType == etLinearGradient || t->FType == etRadialGradient) {
                (fill ? r.setPattern : r.setStrokePattern) = true;
                (fill ? r.pattern : r.strokePattern) = t;
              } else if (t->HasElements() && !t->Elements().empty()) {
                r.setClass = true;
                r.classRef = t->Elements().back()->FClassRef;
              }
            }
        } else {
          // A rule with no references makes itself the element's class reference.
          r.setClass = true;
          r.classRef = q;
        }
      }
      if (r.setClip) p->FClipPathRef = r.clip;
      if (r.setClass) p->FClassRef = r.classRef;
      if (r.setPattern) p->FPatternRef = r.pattern;
      if (r.setStrokePattern) p->FStrokePatternRef = r.strokePattern;
    } else if (p->HasElements() && index.expanded.insert(p).second) {
      TAdvGraphicsSVGElementClassList children;
      for (const auto& c : p->Elements()) children.push_back(c.get());
      ResolveReferences(children, ADepth + 1);
    }
  }
}

// --- start-up -----------------------------------------------------------------------------

void InitializeAdvGraphicsSVGEngineUnit() {
  // TAdvSVGImport creates this importer through the factory registered here.
  TAdvSVGImport::RegisterFactory([] { return std::make_unique<TAdvGraphicsSVGImport>(); });
}

// Registering an empty factory removes this importer again.
void FinalizeAdvGraphicsSVGEngineUnit() { TAdvSVGImport::RegisterFactory({}); }
