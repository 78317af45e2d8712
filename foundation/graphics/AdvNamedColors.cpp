/*
 * Keeps a process-wide lookup from colour keywords to colour objects, built lazily and guarded by
 * one mutex. InitializeNamedColors and FinalizeNamedColors keep a start-up count. While that count
 * is above zero, the first call of GetNamedColors or FindNamedColor builds a sorted string list
 * from the constant keyword table, with one owned colour object per row. The last matching
 * finalisation drops the list and its objects, and a later initialisation followed by a look-up
 * builds them again. The JSON members of the colour object register the class once and then
 * forward to the persistence layer's free functions.
 */
#include "foundation/graphics/AdvNamedColors.h"

#include <memory>
#include <mutex>
#include <vector>

#include "foundation/json/AdvPersistence.h"
#include "platform/rtl/TypInfo.h"

namespace {

// One row of the constant keyword table: a UTF-16 string literal, which lives for the whole
// program, and its colour value.
struct TNamedColorEntry {
  const char16_t* Name;
  TColor Color;
};

// 143 keywords, then the 17 basic ones: the table has 160 entries and a few
// keywords twice, always with the same value.
constexpr TNamedColorEntry kNamedColors[] = {
    {u"aliceblue", 0xFFF8F0},
    {u"antiquewhite", 0xD7EBFA},
    {u"aqua", 0xFFFF00},
    {u"aquamarine", 0xD4FF7F},
    {u"azure", 0xFFFFF0},
    {u"beige", 0xDCF5F5},
    {u"bisque", 0xC4E4FF},
    {u"black", 0x000000},
    {u"blanchedalmond", 0xCDEBFF},
    {u"blue", 0xFF0000},
    {u"blueviolet", 0xE22B8A},
    {u"brown", 0x2A2AA5},
    {u"burlywood", 0x87B8DE},
    {u"cadetblue", 0xA09E5F},
    {u"chartreuse", 0x00FF7F},
    {u"chocolate", 0x1E69D2},
    {u"coral", 0x507FFF},
    {u"cornflowerblue", 0xED9564},
    {u"cornsilk", 0xDCF8FF},
    {u"crimson", 0x3C14DC},
    {u"cyan", 0xFFFF00},
    {u"darkblue", 0x8B0000},
    {u"darkcyan", 0x8B8B00},
    {u"darkgoldenrod", 0x0B86B8},
    {u"darkgray", 0xA9A9A9},
    {u"darkgreen", 0x006400},
    {u"darkgrey", 0xA9A9A9},
    {u"darkkhaki", 0x6BB7BD},
    {u"darkmagenta", 0x8B008B},
    {u"darkolivegreen", 0x2F6B55},
    {u"darkorange", 0x008CFF},
    {u"darkorchid", 0xCC3299},
    {u"darkred", 0x00008B},
    {u"darksalmon", 0x7A96E9},
    {u"darkseagreen", 0x8FBC8F},
    {u"darkslateblue", 0x8B3D48},
    {u"darkslategray", 0x4F4F2F},
    {u"darkslategrey", 0x4F4F2F},
    {u"darkturquoise", 0xD1CE00},
    {u"darkviolet", 0xD30094},
    {u"deeppink", 0x9314FF},
    {u"deepskyblue", 0xFFBF00},
    {u"dimgray", 0x696969},
    {u"dimgrey", 0x696969},
    {u"dodgerblue", 0xFF901E},
    {u"firebrick", 0x2222B2},
    {u"floralwhite", 0xF0FAFF},
    {u"forestgreen", 0x228B22},
    {u"fuchsia", 0xFF00FF},
    {u"gainsboro", 0xDCDCDC},
    {u"ghostwhite", 0xFFF8F8},
    {u"gold", 0x00D7FF},
    {u"goldenrod", 0x20A5DA},
    {u"gray", 0x808080},
    {u"grey", 0x808080},
    {u"green", 0x008000},
    {u"greenyellow", 0x2FFFAD},
    {u"honeydew", 0xF0FFF0},
    {u"hotpink", 0xB469FF},
    {u"indianred", 0x5C5CCD},
    {u"indigo", 0x82004B},
    {u"ivory", 0xF0FFFF},
    {u"khaki", 0x8CE6F0},
    {u"lavender", 0xFAE6E6},
    {u"lavenderblush", 0xF5F0FF},
    {u"lawngreen", 0x00FC7C},
    {u"lemonchiffon", 0xCDFAFF},
    {u"lightblue", 0xE6D8AD},
    {u"lightcoral", 0x8080F0},
    {u"lightcyan", 0xFFFFE0},
    {u"lightgoldenrodyellow", 0xD2FAFA},
    {u"lightgray", 0xD3D3D3},
    {u"lightgreen", 0x90EE90},
    {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xC1B6FF},
    {u"lightsalmon", 0x7AA0FF},
    {u"lightseagreen", 0xAAB220},
    {u"lightskyblue", 0xFACE87},
    {u"lightslategray", 0x998877},
    {u"lightslategrey", 0x998877},
    {u"lightsteelblue", 0xDEC4B0},
    {u"lightyellow", 0xE0FFFF},
    {u"lime", 0x00FF00},
    {u"limegreen", 0x32CD32},
    {u"linen", 0xE6F0FA},
    {u"magenta", 0xFF00FF},
    {u"maroon", 0x000080},
    {u"mediumaquamarine", 0xAACD66},
    {u"mediumblue", 0xCD0000},
    {u"mediumorchid", 0xD355BA},
    {u"mediumpurple", 0xDB7093},
    {u"mediumseagreen", 0x71B33C},
    {u"mediumslateblue", 0xEE687B},
    {u"mediumspringgreen", 0x9AFA00},
    {u"mediumturquoise", 0xCCD148},
    {u"mediumvioletred", 0x8515C7},
    {u"midnightblue", 0x701919},
    {u"mintcream", 0xFAFFF5},
    {u"mistyrose", 0xE1E4FF},
    {u"moccasin", 0xB5E4FF},
    {u"navajowhite", 0xADDEFF},
    {u"navy", 0x800000},
    {u"oldlace", 0xE6F5FD},
    {u"olive", 0x008080},
    {u"olivedrab", 0x238E6B},
    {u"orange", 0x00A5FF},
    {u"orangered", 0x0045FF},
    {u"orchid", 0xD670DA},
    {u"palegoldenrod", 0xAAE8EE},
    {u"palegreen", 0x98FB98},
    {u"paleturquoise", 0xEEEEAF},
    {u"palevioletred", 0x9370DB},
    {u"papayawhip", 0xD5EFFF},
    {u"peachpuff", 0xB9DAFF},
    {u"peru", 0x3F85CD},
    {u"pink", 0xCBC0FF},
    {u"plum", 0xDDA0DD},
    {u"powderblue", 0xE6E0B0},
    {u"purple", 0x800080},
    {u"red", 0x0000FF},
    {u"rosybrown", 0x8F8FBC},
    {u"royalblue", 0xE16941},
    {u"saddlebrown", 0x13458B},
    {u"salmon", 0x7280FA},
    {u"sandybrown", 0x60A4F4},
    {u"seagreen", 0x578B2E},
    {u"seashell", 0xEEF5FF},
    {u"sienna", 0x2D52A0},
    {u"skyblue", 0xEBCE87},
    {u"slateblue", 0xCD5A6A},
    {u"slategray", 0x908070},
    {u"slategrey", 0x908070},
    {u"snow", 0xFAFAFF},
    {u"springgreen", 0x7FFF00},
    {u"steelblue", 0xB48246},
    {u"tan", 0x8CB4D2},
    {u"thistle", 0xD8BFD8},
    {u"tomato", 0x4763FF},
    {u"turquoise", 0xD0E040},
    {u"violet", 0xEE82EE},
    {u"wheat", 0xB3DEF5},
    {u"whitesmoke", 0xF5F5F5},
    {u"yellowgreen", 0x32CD9A},
    // Second run: the basic keywords again, some of them for the first time.
    {u"red", 0x0000FF},
    {u"black", 0x000000},
    {u"blue", 0xFF0000},
    {u"green", 0x008000},
    {u"aqua", 0xFFFF00},
    {u"yellow", 0x00FFFF},
    {u"fuchsia", 0xFF00FF},
    {u"white", 0xFFFFFF},
    {u"lime", 0x00FF00},
    {u"silver", 0xC0C0C0},
    {u"gray", 0x808080},
    {u"olive", 0x008080},
    {u"navy", 0x800000},
    {u"purple", 0x800080},
    {u"teal", 0x808000},
    {u"orange", 0x00A5FF},
    {u"maroon", 0x000080},
};

// Objects owns every colour object. List holds the keywords with non-owning pointers to those same
// objects, so both are created and freed together as one unit.
struct TNamedColorTable {
  TStringList List;
  std::vector<std::unique_ptr<TAdvGraphicsColorObject>> Objects;
};

// Null until the first look-up after start-up, and null again after the last finalisation.
std::unique_ptr<TNamedColorTable> GTable;
// Number of InitializeNamedColors calls not yet matched by FinalizeNamedColors; while it is zero,
// Table returns nullptr and nothing is built.
int GInitCount = 0;
// Guards both GTable and GInitCount in Table, InitializeNamedColors and FinalizeNamedColors.
std::mutex GFillLock;

// The table while the unit runs, filled at its first look-up: a start that
// names no colour (the program's first frame) makes none of its 160 objects.
TNamedColorTable* Table() {
  // The lock is held through the whole fill, so two threads that look up at the same time see one
  // table built once, not two.
  std::lock_guard lock(GFillLock);
  // Before start-up, or once the count has fallen back to zero, look-ups get nullptr.
  if (GInitCount == 0) return nullptr;
  if (!GTable) {
    auto table = std::make_unique<TNamedColorTable>();
    // Reserving the full row count up front means the vector grows only once during the fill.
    table->Objects.reserve(std::size(kNamedColors));
    for (const TNamedColorEntry& entry : kNamedColors) {
      table->Objects.push_back(std::make_unique<TAdvGraphicsColorObject>(entry.Color));
      table->List.AddObject(entry.Name, table->Objects.back().get());
    }
    // Sorting runs once, after all 160 rows are added, rather than once per insertion;
    // FindNamedColor's Find works on this order.
    table->List.Sort();
    // The table is published only when it is complete, so GTable never points at a half-filled
    // table.
    GTable = std::move(table);
  }
  return GTable.get();
}

}  // namespace

// Returns the shared list itself, not a copy; the list and its objects stay valid only until the
// last FinalizeNamedColors.
TStringList* GetNamedColors() {
  TNamedColorTable* table = Table();
  return table != nullptr ? &table->List : nullptr;
}

// On a false result AColor is left untouched, both when there is no table and when the keyword is
// absent.
bool FindNamedColor(const String& AName, TColor& AColor) {
  TNamedColorTable* table = Table();
  if (table == nullptr) return false;
  Integer index = -1;
  if (!table->List.Find(AName, index)) return false;
  // Table adds only TAdvGraphicsColorObject instances to List, so the cast holds. A keyword listed
  // twice (red, gray, navy, ...) carries the same colour in both rows, so either match gives the
  // same result.
  AColor = static_cast<TAdvGraphicsColorObject*>(table->List.Objects(index))->Color();
  return true;
}

// This only counts; the table is built by the first look-up that follows.
void InitializeNamedColors() {
  std::lock_guard lock(GFillLock);
  ++GInitCount;
}

void FinalizeNamedColors() {
  std::lock_guard lock(GFillLock);
  // An unmatched finalisation at count zero does nothing. Otherwise only the call that brings the
  // count to zero frees the table: two initialisations and one finalisation leave the count at 1
  // and the table alive.
  if (GInitCount == 0 || --GInitCount > 0) return;
  GTable.reset();
}

namespace {

// Declared on first use so that the persistence layer names the class (only
// the JSON operations ask for it).
TAdvGraphicsColorObject* NamedColorDeclared(TAdvGraphicsColorObject* AObject) {
  // The initialiser of a function-local static runs once even when threads race, so the class is
  // registered on the first JSON call and never again.
  static const bool declared = [] {
    TClassInfo::Of<TAdvGraphicsColorObject, TObject>(u"TAdvGraphicsColorObject");
    return true;
  }();
  (void)declared;
  // The argument comes back unchanged, so the call can wrap this inline in each forwarding member.
  return AObject;
}

}  // namespace

// Each JSON member passes this through NamedColorDeclared first, so the class is registered before
// the persistence call needs it.
String TAdvGraphicsColorObject::ToJSON() { return ::ToJSON(NamedColorDeclared(this)); }

String TAdvGraphicsColorObject::ToJSON(const std::vector<String>& AExcludedProperties) {
  return ::ToJSON(NamedColorDeclared(this), AExcludedProperties);
}

void TAdvGraphicsColorObject::FromJSON(StringView Value) { ::FromJSON(NamedColorDeclared(this), Value); }

void TAdvGraphicsColorObject::Log() { ::Log(NamedColorDeclared(this)); }

void TAdvGraphicsColorObject::SaveToJSONFile(const String& AFileName) { ::SaveToJSONFile(NamedColorDeclared(this), AFileName); }

void TAdvGraphicsColorObject::LoadFromJSONFile(const String& AFileName) { ::LoadFromJSONFile(NamedColorDeclared(this), AFileName); }

void TAdvGraphicsColorObject::SaveToJSONStream(TStream* AStream) { ::SaveToJSONStream(NamedColorDeclared(this), AStream); }

void TAdvGraphicsColorObject::LoadFromJSONStream(TStream* AStream) { ::LoadFromJSONStream(NamedColorDeclared(this), AStream); }
