// Style files of the office toolbar styler: line 1 names the preset, then one
// Path=Value line per setting in a fixed order, 8-bit text with CR LF ends.
// A file is outside data: it is read whole (bounded), every line is checked
// and converted first, every number bounded by what it means, and only a file
// that passed is applied. A file whose text the 8-bit code page cannot hold
// (a font name in another script) is written as UTF-8 behind a byte-order
// mark; files without the mark are read as 8-bit text, as before.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"

namespace toolbar {

namespace {

using S = TZadEdevAziOfficeStyler;

// A style file is about 12 KB; anything far beyond that is not one.
constexpr Int64 kMaxStyleFileBytes = 1 << 20;
// The longest legitimate line is a font name line.
constexpr size_t kMaxStyleLineChars = 4096;
// Number of Path=Value lines after the style name line. LoadFromBytes keeps at most kPropertyLines
// + 1 lines and pads to exactly that many, and ReadStyleProperties reads Lines[i + 1] for each
// entry of StyleProperties, so this count may not be smaller than the number of entries that
// StyleProperties builds.
constexpr Integer kPropertyLines = 303;

// What the numbers of a file may be. Gradient bands: more than a screen edge
// has pixels means nothing (and the painter loops once per band).
constexpr Integer kMaxGradientSteps = 1 << 15;
// Font sizes in points, either sign (a negative size is a cell height); a
// thousand points is taller than a screen.
constexpr Integer kMaxFontPoints = 1000;
// The floating window's frame, in pixels.
constexpr Integer kMaxBorderWidth = 100;

// --- colour names (the class library's standard table) ---

struct TColorName {
  // Written exactly as spelled here, but matched case-insensitively (SameText) when read.
  const char16_t* Name;
  TColor Value;
};

// Searched from the front in both directions, so the first entry whose value equals a colour gives
// the name that is written, and names are tried before numbers when reading.
constexpr TColorName kColorNames[] = {
    {u"clBlack", 0x000000}, {u"clMaroon", 0x000080}, {u"clGreen", 0x008000}, {u"clOlive", 0x008080},
    {u"clNavy", 0x800000}, {u"clPurple", 0x800080}, {u"clTeal", 0x808000}, {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0}, {u"clRed", 0x0000FF}, {u"clLime", 0x00FF00}, {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000}, {u"clFuchsia", 0xFF00FF}, {u"clAqua", 0xFFFF00}, {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0}, {u"clSkyBlue", 0xF0CAA6}, {u"clCream", 0xF0FBFF}, {u"clMedGray", 0xA4A0A0},
    {u"clActiveBorder", clActiveBorder}, {u"clActiveCaption", clActiveCaption},
    {u"clAppWorkSpace", clAppWorkSpace}, {u"clBackground", clBackground}, {u"clBtnFace", clBtnFace},
    {u"clBtnHighlight", clBtnHighlight}, {u"clBtnShadow", clBtnShadow}, {u"clBtnText", clBtnText},
    {u"clCaptionText", clCaptionText}, {u"clDefault", clDefault},
    {u"clGradientActiveCaption", clGradientActiveCaption},
    {u"clGradientInactiveCaption", clGradientInactiveCaption}, {u"clGrayText", clGrayText},
    {u"clHighlight", clHighlight}, {u"clHighlightText", clHighlightText}, {u"clHotLight", clHotLight},
    {u"clInactiveBorder", clInactiveBorder}, {u"clInactiveCaption", clInactiveCaption},
    {u"clInactiveCaptionText", clInactiveCaptionText}, {u"clInfoBk", clInfoBk}, {u"clInfoText", clInfoText},
    {u"clMenu", clMenu}, {u"clMenuBar", clMenuBar}, {u"clMenuHighlight", clMenuHighlight},
    {u"clMenuText", clMenuText}, {u"clNone", clNone}, {u"clScrollBar", clScrollBar},
    {u"cl3DDkShadow", cl3DDkShadow}, {u"cl3DLight", cl3DLight}, {u"clWindow", clWindow},
    {u"clWindowFrame", clWindowFrame}, {u"clWindowText", clWindowText}};

// Uses the table name where there is one; otherwise writes "$" and eight hex digits, so 0x00123456
// becomes "$00123456", which StyleStringToColor passes back through TryStrToInt.
String StyleColorToString(TColor Color) {
  for (const TColorName& n : kColorNames)
    if (n.Value == Color) return n.Name;
  return u"$" + IntToHex(static_cast<unsigned>(Color), 8);
}

// RGB values, the system colours the platform resolves, clNone and clDefault.
bool IsStyleColor(TColor Color) {
  // Works on the unsigned bit pattern so the top byte can be tested without sign trouble.
  const auto v = static_cast<std::uint32_t>(Color);
  // A zero top byte is a plain RGB value, for example 0x00FF8000 passes here. clNone and clDefault
  // are let through by value.
  if ((v & 0xFF000000u) == 0 || Color == clNone || Color == clDefault) return true;
  // Otherwise only the 0xFF000000 family passes, and only with a low byte no higher than the one
  // in clMenuBar; any other top byte, such as 0x02000000, is rejected.
  return (v & 0xFFFFFF00u) == 0xFF000000u && (v & 0xFFu) <= (static_cast<std::uint32_t>(clMenuBar) & 0xFFu);
}

// Returns nullopt for text that is neither a table name nor an integer that IsStyleColor accepts;
// ParseLine turns that into Corrupt.
std::optional<TColor> StyleStringToColor(StringView Text) {
  for (const TColorName& n : kColorNames)
    if (SameText(Text, n.Name)) return n.Value;
  Integer v = 0;
  if (!TryStrToInt(Text, v) || !IsStyleColor(v)) return std::nullopt;
  return v;
}

// --- style names of line 1 ---

struct TStyleName {
  // The enumeration value that SetStyle receives after a load.
  TToolBarStyle Style;
  const char16_t* Text;
};

// Every style is written as its own name, so a reload applies the same preset.
constexpr TStyleName kStyleNames[] = {
    {bsOffice2003Blue, u"bsOffice2003Blue"}, {bsOffice2003Silver, u"bsOffice2003Silver"},
    {bsOffice2003Olive, u"bsOffice2003Olive"}, {bsOffice2003Classic, u"bsOffice2003Classic"},
    {bsOffice2007Luna, u"bsOffice2007Luna"}, {bsOffice2007Obsidian, u"bsOffice2007Obsidian"},
    {bsWindowsXP, u"bsWindowsXP"}, {bsWhidbeyStyle, u"bsWhidbey"}, {bsCustom, u"bsCustom"},
    {bsOffice2007Silver, u"bsOffice2007Silver"}, {bsOfficeXP, u"bsOfficeXP"},
    {bsWindowsVista, u"bsWindowsVista"}, {bsWindows7, u"bsWindows7"}, {bsTerminal, u"bsTerminal"},
    {bsOffice2010Blue, u"bsOffice2010Blue"}, {bsOffice2010Silver, u"bsOffice2010Silver"},
    {bsOffice2010Black, u"bsOffice2010Black"}, {bsWindows8, u"bsWindows8"},
    {bsOffice2013White, u"bsOffice2013White"}, {bsOffice2013LightGray, u"bsOffice2013LightGray"},
    {bsOffice2013Gray, u"bsOffice2013Gray"}, {bsWindows10, u"bsWindows10"},
    {bsOffice2016White, u"bsOffice2016White"}, {bsOffice2016Gray, u"bsOffice2016Gray"},
    {bsOffice2016Black, u"bsOffice2016Black"}, {bsOffice2019White, u"bsOffice2019White"},
    {bsOffice2019Gray, u"bsOffice2019Gray"}, {bsOffice2019Black, u"bsOffice2019Black"}};

// --- the property lines ---

enum class K { Colour, Int, Bool, Dir, Gdip, Grip, FontStyle, FontName };

// One line of the style file. Path is its key, and Get and Set move the value as an Integer for
// every kind except FontName, which uses GetName and SetName and leaves Get and Set empty.
struct TProp {
  String Path;
  K Kind;
  std::function<Integer(S&)> Get;
  std::function<void(S&, Integer)> Set;
  // Only the font name lines fill these two; EncodeValue and ReadStyleProperties call them only
  // for K::FontName values.
  std::function<String(S&)> GetName = {};
  std::function<void(S&, const String&)> SetName = {};
  // The range of an integer line.
  Integer Min = 0, Max = 0;
};

using TProps = std::vector<TProp>;

// Finds the target object from the styler at the moment of each call, so no line keeps a pointer
// to a sub-object between loads and saves.
template <class O>
using TObj = std::function<O*(S&)>;

// Colour, integer and enumeration members of an object reached from the styler.
template <class O, class V>
void Add(TProps& L, const String& Path, K Kind, TObj<O> Obj, V (O::*Get)() const, void (O::*Set)(V)) {
  // Every value goes through Integer: bools, colours and enumerations are widened on Get and cast
  // back to V on Set.
  L.push_back({Path, Kind, [=](S& s) { return Integer((Obj(s)->*Get)()); },
               [=](S& s, Integer v) { (Obj(s)->*Set)(static_cast<V>(v)); }});
}

// An integer line with its range.
template <class O>
void AddInt(TProps& L, const String& Path, Integer Min, Integer Max, TObj<O> Obj, Integer (O::*Get)() const,
            void (O::*Set)(Integer)) {
  // Add pushes the line, and back() then gives that same entry its range; only AddInt sets Min and
  // Max, so a K::Int line with the defaults would accept only 0.
  Add<O, Integer>(L, Path, K::Int, Obj, Get, Set);
  L.back().Min = Min;
  L.back().Max = Max;
}

template <class O>
void AddSteps(TProps& L, const String& Path, TObj<O> Obj, Integer (O::*Get)() const, void (O::*Set)(Integer)) {
  // Band counts from 0 up to kMaxGradientSteps inclusive.
  AddInt<O>(L, Path, 0, kMaxGradientSteps, Obj, Get, Set);
}

template <class O>
void AddColours(TProps& L, const String& Prefix, TObj<O> Obj,
                std::initializer_list<std::pair<const char16_t*, std::pair<TColor (O::*)() const, void (O::*)(TColor)>>>
                    Members) {
  // The order of the initializer list is the order of the lines in the file.
  for (const auto& [name, m] : Members) Add<O, TColor>(L, Prefix + name, K::Colour, Obj, m.first, m.second);
}

// Adds Color, Style, Size and then Name, in that order; passing WithName false leaves out the Name
// line.
void AddFont(TProps& L, const String& Prefix, TObj<TFont> Font, bool WithName = true) {
  Add<TFont, TColor>(L, Prefix + u"Color", K::Colour, Font, &TFont::Color, &TFont::SetColor);
  L.push_back({Prefix + u"Style", K::FontStyle,
               [=](S& s) {
                 // Bit i stands for the font style with ordinal i, so bold plus underline gives 1
                 // | 4 = 5. EncodeValue and ParseLine use the same bits as indexes into
                 // kFontStyleNames.
                 Integer bits = 0;
                 for (int i = fsBold; i <= fsStrikeOut; ++i)
                   if (Font(s)->Style().Contains(TFontStyle(i))) bits |= 1 << i;
                 return bits;
               },
               [=](S& s, Integer bits) {
                 // Starts from an empty set, so styles whose bit is clear are removed, and bits
                 // above fsStrikeOut are ignored.
                 TFontStyles st;
                 for (int i = fsBold; i <= fsStrikeOut; ++i)
                   if (bits & (1 << i)) st.Include(TFontStyle(i));
                 Font(s)->SetStyle(st);
               }});
  // Negative sizes are allowed down to -kMaxFontPoints.
  AddInt<TFont>(L, Prefix + u"Size", -kMaxFontPoints, kMaxFontPoints, Font, &TFont::Size, &TFont::SetSize);
  // A name line has no Integer accessors, only the string pair.
  if (WithName)
    L.push_back({Prefix + u"Name", K::FontName, {}, {}, [=](S& s) { return Font(s)->Name(); },
                 [=](S& s, const String& v) { Font(s)->SetName(v); }});
}

template <class O>
void AddGradient(TProps& L, const String& Prefix, TObj<O> Obj) {
  // Adds four lines in order: Color, ColorTo, Direction, Steps.
  AddColours<O>(L, Prefix, Obj, {{u"Color", {&O::Color, &O::SetColor}}, {u"ColorTo", {&O::ColorTo, &O::SetColorTo}}});
  Add<O, TGradientDirection>(L, Prefix + u"Direction", K::Dir, Obj, &O::Direction, &O::SetDirection);
  AddSteps<O>(L, Prefix + u"Steps", Obj, &O::Steps, &O::SetSteps);
}

template <class O>
void AddMirror(TProps& L, const String& Prefix, TObj<O> Obj) {
  // Reaches the Mirror sub-object through its owner on every call.
  TObj<TMirrorGradient> m = [=](S& s) { return Obj(s)->Mirror(); };
  AddColours<TMirrorGradient>(L, Prefix, m,
                              {{u"Color", {&TMirrorGradient::Color, &TMirrorGradient::SetColor}},
                               {u"ColorTo", {&TMirrorGradient::ColorTo, &TMirrorGradient::SetColorTo}},
                               {u"ColorMirror", {&TMirrorGradient::ColorMirror, &TMirrorGradient::SetColorMirror}},
                               {u"ColorMirrorTo",
                                {&TMirrorGradient::ColorMirrorTo, &TMirrorGradient::SetColorMirrorTo}}});
}

template <class O>
void AddGdip(TProps& L, const String& Prefix, TObj<O> Obj,
             std::initializer_list<std::pair<const char16_t*, std::pair<TGDIPGradient (O::*)() const,
                                                                        void (O::*)(TGDIPGradient)>>>
                 Members) {
  // Adds the GDI+ gradient kind members; they are written and read by their kGdipNames spelling.
  for (const auto& [name, m] : Members) Add<O, TGDIPGradient>(L, Prefix + name, K::Gdip, Obj, m.first, m.second);
}

// u## #Name turns the member name into a u"Name" literal and pairs its getter with Set##Name, so
// every member listed must have a setter named that way.
#define RYX_C(Class, Name) {u## #Name, {&Class::Name, &Class::Set##Name}}

// Adds 25 colour lines followed by 10 gradient-kind lines; the same block serves both glow button
// appearances.
void AddGlow(TProps& L, const String& P, TObj<TGlowButtonAppearance> G) {
  using A = TGlowButtonAppearance;
  AddColours<A>(L, P, G,
                {RYX_C(A, BorderColor), RYX_C(A, BorderColorHot), RYX_C(A, BorderColorDown),
                 RYX_C(A, BorderColorChecked), RYX_C(A, BorderColorDisabled), RYX_C(A, Color), RYX_C(A, ColorTo),
                 RYX_C(A, ColorChecked), RYX_C(A, ColorCheckedTo), RYX_C(A, ColorDisabled),
                 RYX_C(A, ColorDisabledTo), RYX_C(A, ColorDown), RYX_C(A, ColorDownTo), RYX_C(A, ColorHot),
                 RYX_C(A, ColorHotTo), RYX_C(A, ColorMirror), RYX_C(A, ColorMirrorTo), RYX_C(A, ColorMirrorHot),
                 RYX_C(A, ColorMirrorHotTo), RYX_C(A, ColorMirrorDown), RYX_C(A, ColorMirrorDownTo),
                 RYX_C(A, ColorMirrorChecked), RYX_C(A, ColorMirrorCheckedTo), RYX_C(A, ColorMirrorDisabled),
                 RYX_C(A, ColorMirrorDisabledTo)});
  AddGdip<A>(L, P, G,
             {RYX_C(A, Gradient), RYX_C(A, GradientMirror), RYX_C(A, GradientHot), RYX_C(A, GradientMirrorHot),
              RYX_C(A, GradientDown), RYX_C(A, GradientMirrorDown), RYX_C(A, GradientChecked),
              RYX_C(A, GradientMirrorChecked), RYX_C(A, GradientDisabled), RYX_C(A, GradientMirrorDisabled)});
}

// Adds the tab colours, then the four font lines, then the gradient kinds, then the text and
// highlight colours. Reordering these groups changes the file layout.
void AddTab(TProps& L, const String& P, TObj<ribbon::TCustomTabAppearance> T) {
  using A = ribbon::TCustomTabAppearance;
  AddColours<A>(L, P, T,
                {RYX_C(A, BorderColor), RYX_C(A, BorderColorHot), RYX_C(A, BorderColorSelected),
                 RYX_C(A, BorderColorSelectedHot), RYX_C(A, BorderColorDown), RYX_C(A, BorderColorDisabled),
                 RYX_C(A, Color), RYX_C(A, ColorTo), RYX_C(A, ColorSelected), RYX_C(A, ColorSelectedTo),
                 RYX_C(A, ColorDisabled), RYX_C(A, ColorDisabledTo), RYX_C(A, ColorHot), RYX_C(A, ColorHotTo),
                 RYX_C(A, ColorMirror), RYX_C(A, ColorMirrorTo), RYX_C(A, ColorMirrorHot),
                 RYX_C(A, ColorMirrorHotTo), RYX_C(A, ColorMirrorSelected), RYX_C(A, ColorMirrorSelectedTo),
                 RYX_C(A, ColorMirrorDisabled), RYX_C(A, ColorMirrorDisabledTo)});
  AddFont(L, P + u"Font.", [=](S& s) { return T(s)->Font(); });
  AddGdip<A>(L, P, T,
             {RYX_C(A, Gradient), RYX_C(A, GradientMirror), RYX_C(A, GradientHot), RYX_C(A, GradientMirrorHot),
              RYX_C(A, GradientSelected), RYX_C(A, GradientMirrorSelected), RYX_C(A, GradientDisabled),
              RYX_C(A, GradientMirrorDisabled)});
  AddColours<A>(L, P, T,
                {RYX_C(A, TextColor), RYX_C(A, TextColorHot), RYX_C(A, TextColorSelected),
                 RYX_C(A, TextColorDisabled), RYX_C(A, ShadowColor), RYX_C(A, HighLightColor),
                 RYX_C(A, HighLightColorHot), RYX_C(A, HighLightColorSelected), RYX_C(A, HighLightColorSelectedHot),
                 RYX_C(A, HighLightColorDown)});
}

// B must convert to TVistaBackground*; the shared members go through that base pointer, and only
// the ShadowColor line needs B itself.
template <class B>
void AddBackground(TProps& L, const String& P, TObj<B> V, bool WithShadow) {
  using A = ribbon::TVistaBackground;
  TObj<A> base = [=](S& s) -> A* { return V(s); };
  AddColours<A>(L, P, base,
                {RYX_C(A, BorderColor), RYX_C(A, Color), RYX_C(A, ColorTo), RYX_C(A, ColorMirror),
                 RYX_C(A, ColorMirrorTo)});
  // WithShadow matters only when B is TVistaPageBackground. For any other B, such as the pager
  // caption, the line is dropped at compile time whatever the flag says.
  if constexpr (std::is_same_v<B, ribbon::TVistaPageBackground>)
    if (WithShadow)
      AddColours<B>(L, P, V, {RYX_C(ribbon::TVistaPageBackground, ShadowColor)});
  // The Steps line comes last and shares the band range of AddSteps.
  AddGdip<A>(L, P, base, {RYX_C(A, Gradient), RYX_C(A, GradientMirror)});
  AddSteps<A>(L, P + u"Steps", base, &A::Steps, &A::SetSteps);
}

// Adds eight caption colour lines, normal and hot, used both for the styler's own caption and for
// the group's caption.
void AddCaption(TProps& L, const String& P, TObj<ribbon::TCaptionAppearance> C) {
  using A = ribbon::TCaptionAppearance;
  AddColours<A>(L, P, C,
                {RYX_C(A, CaptionColor), RYX_C(A, CaptionColorTo), RYX_C(A, CaptionTextColor),
                 RYX_C(A, CaptionBorderColor), RYX_C(A, CaptionColorHot), RYX_C(A, CaptionColorHotTo),
                 RYX_C(A, CaptionTextColorHot), RYX_C(A, CaptionBorderColorHot)});
}

// The table is built once, at the first call, as a function-local static. Its order is the file
// format: adding, removing or moving an entry shifts every later line, and kPropertyLines has to
// follow.
const TProps& StyleProperties() {
  static const TProps props = [] {
    // Lines 2 to 304, in the order of the file.
    TProps L;
    // The first property line, which is the second line of the file.
    L.push_back({u"AutoThemeAdapt", K::Bool, [](S& s) { return Integer(s.AutoThemeAdapt()); },
                 [](S& s, Integer v) { s.SetAutoThemeAdapt(v != 0); }});
    using B = TButtonAppearance;
    TObj<B> btn = [](S& s) { return s.ButtonAppearance(); };
    AddColours<B>(L, u"ButtonAppearance.", btn,
                  {RYX_C(B, Color), RYX_C(B, ColorTo), RYX_C(B, ColorChecked), RYX_C(B, ColorCheckedTo),
                   RYX_C(B, ColorDown), RYX_C(B, ColorDownTo), RYX_C(B, ColorHot), RYX_C(B, ColorHotTo),
                   RYX_C(B, CaptionTextColor), RYX_C(B, CaptionTextColorHot), RYX_C(B, CaptionTextColorDown),
                   RYX_C(B, CaptionTextColorChecked)});
    // The four direction lines sit between the caption text colours and the border colours, so
    // they are added here rather than with the other colours.
    for (auto [name, get, set] :
         {std::tuple{u"GradientDirection", &B::GradientDirection, &B::SetGradientDirection},
          std::tuple{u"GradientDirectionHot", &B::GradientDirectionHot, &B::SetGradientDirectionHot},
          std::tuple{u"GradientDirectionDown", &B::GradientDirectionDown, &B::SetGradientDirectionDown},
          std::tuple{u"GradientDirectionChecked", &B::GradientDirectionChecked, &B::SetGradientDirectionChecked}})
      Add<B, TGradientDirection>(L, String(u"ButtonAppearance.") + name, K::Dir, btn, get, set);
    AddColours<B>(L, u"ButtonAppearance.", btn,
                  {RYX_C(B, BorderColor), RYX_C(B, BorderDownColor), RYX_C(B, BorderHotColor),
                   RYX_C(B, BorderCheckedColor)});
    AddFont(L, u"ButtonAppearance.CaptionFont.", [](S& s) { return s.ButtonAppearance()->CaptionFont(); });
    // Color and Color.Mirror share this accessor, so both groups of lines target the same object.
    TObj<TVistaGradientBackground> face = [](S& s) { return s.Color(); };
    AddGradient<TVistaGradientBackground>(L, u"Color.", face);
    AddMirror<TVistaGradientBackground>(L, u"Color.Mirror.", face);
    AddGradient<TGradientBackground>(L, u"DockColor.", [](S& s) { return s.DockColor(); });
    AddFont(L, u"Font.", [](S& s) { return s.Font(); });
    // Stored as the enumeration ordinal and written through kGripNames.
    L.push_back({u"DragGripStyle", K::Grip, [](S& s) { return Integer(s.DragGripStyle()); },
                 [](S& s, Integer v) { s.SetDragGripStyle(TDragGripStyle(v)); }});
    using C = TCustomZadEdevAziStyler;
    // Treats the styler itself as its base class for the members declared there; the empty prefix
    // makes these lines bare names such as RightHandleColor.
    TObj<C> base = [](S& s) -> C* { return &s; };
    AddColours<C>(L, u"", base,
                  {RYX_C(C, RightHandleColor), RYX_C(C, RightHandleColorHot), RYX_C(C, RightHandleColorTo),
                   RYX_C(C, RightHandleColorHotTo), RYX_C(C, RightHandleColorDown), RYX_C(C, RightHandleColorDownTo),
                   RYX_C(C, FloatingWindowBorderColor)});
    // The frame width may range from 0 to kMaxBorderWidth pixels.
    AddInt<C>(L, u"FloatingWindowBorderWidth", 0, kMaxBorderWidth, base, &C::FloatingWindowBorderWidth,
              &C::SetFloatingWindowBorderWidth);
    AddCaption(L, u"CaptionAppearance.", [](S& s) { return s.CaptionAppearance(); });
    AddColours<C>(L, u"", base, {RYX_C(C, BorderColor), RYX_C(C, BorderColorHot)});
    TObj<TVistaGradientBackground> hot = [](S& s) { return s.ColorHot(); };
    AddGradient<TVistaGradientBackground>(L, u"ColorHot.", hot);
    AddMirror<TVistaGradientBackground>(L, u"ColorHot.Mirror.", hot);
    // The caption font gets no Name line, so its face name is never saved or loaded.
    AddFont(L, u"CaptionFont.", [](S& s) { return s.CaptionFont(); }, false);
    TObj<TContainerAppearance> cont = [](S& s) { return s.ContainerAppearance(); };
    AddColours<TContainerAppearance>(L, u"ContainerAppearance.", cont, {RYX_C(TContainerAppearance, LineColor)});
    Add<TContainerAppearance, bool>(L, u"ContainerAppearance.Line3D", K::Bool, cont, &TContainerAppearance::Line3D,
                                    &TContainerAppearance::SetLine3D);
    AddGlow(L, u"GlowButtonAppearance.", [](S& s) { return s.GlowButtonAppearance(); });
    using TB = ribbon::TVistaTextBackground;
    TObj<TB> pc = [](S& s) { return s.PagerCaption(); };
    AddBackground<TB>(L, u"PagerCaption.", pc, false);
    AddColours<TB>(L, u"PagerCaption.", pc, {RYX_C(TB, TextColor)});
    AddFont(L, u"PagerCaption.Font.", [](S& s) { return s.PagerCaption()->Font(); });
    // The tab background gradient comes before the tab appearance's own members.
    AddGradient<TGradientBackground>(L, u"TabAppearance.BackGround.",
                                     [](S& s) { return s.TabAppearance()->BackGround(); });
    // The explicit return type converts to the base pointer that AddTab expects.
    AddTab(L, u"TabAppearance.", [](S& s) -> ribbon::TCustomTabAppearance* { return s.TabAppearance(); });
    // The page background carries a ShadowColor line; the group's page background at the later
    // call does not.
    AddBackground<ribbon::TVistaPageBackground>(L, u"PageAppearance.", [](S& s) { return s.PageAppearance(); }, true);
    using G = ribbon::TGroupAppearance;
    TObj<G> grp = [](S& s) { return s.GroupAppearance(); };
    AddColours<G>(L, u"GroupAppearance.", grp,
                  {RYX_C(G, BorderColor), RYX_C(G, Color), RYX_C(G, ColorTo), RYX_C(G, ColorMirror),
                   RYX_C(G, ColorMirrorTo)});
    AddFont(L, u"GroupAppearance.Font.", [](S& s) { return s.GroupAppearance()->Font(); });
    AddGdip<G>(L, u"GroupAppearance.", grp, {RYX_C(G, Gradient), RYX_C(G, GradientMirror)});
    AddColours<G>(L, u"GroupAppearance.", grp, {RYX_C(G, TextColor)});
    AddCaption(L, u"GroupAppearance.CaptionAppearance.", [](S& s) { return s.GroupAppearance()->CaptionAppearance(); });
    AddBackground<ribbon::TVistaPageBackground>(L, u"GroupAppearance.PageAppearance.",
                                                [](S& s) { return s.GroupAppearance()->PageAppearance(); }, false);
    AddTab(L, u"GroupAppearance.TabAppearance.", [](S& s) { return s.GroupAppearance()->TabAppearance(); });
    using T = ribbon::TToolBarAppearance;
    TObj<T> tb = [](S& s) { return s.GroupAppearance()->ToolBarAppearance(); };
    AddColours<T>(L, u"GroupAppearance.ToolBarAppearance.", tb, {RYX_C(T, BorderColor), RYX_C(T, BorderColorHot)});
    AddGradient<TGradientBackground>(L, u"GroupAppearance.ToolBarAppearance.Color.",
                                     [](S& s) { return s.GroupAppearance()->ToolBarAppearance()->Color(); });
    AddGradient<TGradientBackground>(L, u"GroupAppearance.ToolBarAppearance.ColorHot.",
                                     [](S& s) { return s.GroupAppearance()->ToolBarAppearance()->ColorHot(); });
    // Uses the same 35-line glow block for the compact button.
    AddGlow(L, u"CompactGlowButtonAppearance.", [](S& s) { return s.CompactGlowButtonAppearance(); });
    using Q = ribbon::TQATAppearance;
    TObj<Q> qat = [](S& s) { return s.QATAppearance(); };
    AddColours<Q>(L, u"QATAppearance.", qat,
                  {RYX_C(Q, BorderColor), RYX_C(Q, Color), RYX_C(Q, ColorTo), RYX_C(Q, FullSizeBorderColor),
                   RYX_C(Q, FullSizeColor), RYX_C(Q, FullSizeColorTo)});
    AddSteps<Q>(L, u"QATAppearance.Steps", qat, &Q::Steps, &Q::SetSteps);
    // Must stay the last entry: ParseLine's LastLine case, which lets an older, shorter file omit
    // this colour, applies to whichever property comes last.
    AddColours<C>(L, u"", base, {RYX_C(C, FormBorderColor)});
    return L;
  }();
  return props;
}

#undef RYX_C

// Indexed by font style bit, so this order must follow the style enumeration.
const char16_t* const kFontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
// Indexed by TDragGripStyle ordinal; EncodeValue writes dsDots for an ordinal outside 0 to 4.
const char16_t* const kGripNames[] = {u"dsDots", u"dsSingleLine", u"dsDoubleLine", u"dsFlatDots", u"dsNone"};
// Indexed by TGDIPGradient ordinal; EncodeValue writes ggVertical for an ordinal outside 0 to 3.
const char16_t* const kGdipNames[] = {u"ggRadial", u"ggVertical", u"ggDiagonalForward", u"ggDiagonalBackward"};

// One comma-text item, quoted when the text needs it.
String CommaItem(const String& Text) {
  // Quoting is left to a one-item list's CommaText, which LineValue undoes with SetCommaText, so
  // "Font.Name=My Font" reads back as one item.
  TStringList l;
  l.Add(Text);
  return l.CommaText();
}

String EncodeValue(const TProp& p, S& s) {
  // A font name line has no Get, so it is never called for that kind.
  const Integer v = p.Kind == K::FontName ? 0 : p.Get(s);
  switch (p.Kind) {
    case K::Colour: return StyleColorToString(v);
    case K::Int: return IntToStr(v);
    case K::Bool: return v != 0 ? u"True" : u"False";
    // Any value other than gdHorizontal is written as gdVertical.
    case K::Dir: return v == gdHorizontal ? u"gdHorizontal" : u"gdVertical";
    case K::Gdip: return v >= 0 && v < 4 ? kGdipNames[v] : kGdipNames[ggVertical];
    case K::Grip: return v >= 0 && v < 5 ? kGripNames[v] : kGripNames[dsDots];
    // Joins the set style names with commas, for example bits 3 give "fsBold,fsItalic"; an empty
    // set gives an empty value.
    case K::FontStyle: {
      String out;
      for (int i = 0; i < 4; ++i)
        if (v & (1 << i)) out += (out.empty() ? u"" : u",") + String(kFontStyleNames[i]);
      return out;
    }
    // Returned unquoted; WriteStyleProperties adds quotes where needed.
    case K::FontName: return p.GetName(s);
  }
  // Reached only when Kind holds a value outside the enumeration.
  return {};
}

// A checked value of one line: an Integer, a font name, or "leave as it is".
using TParsed = std::variant<std::monostate, Integer, String>;

// Both size checks and ParseLine throw this. Because every line is parsed before anything is set,
// the throw leaves the styler as it was.
[[noreturn]] void Corrupt() { throw Exception(u"Corrupt file"); }

// The value of the item named Path in the line's comma text; empty when none.
String LineValue(const String& Line, const String& Path, bool& AnyItem) {
  // Splits the whole line as comma text, so a quoted item keeps its blanks. An empty padded line
  // gives no items and sets AnyItem to false.
  TStringList items;
  items.SetCommaText(Line);
  AnyItem = items.Count() > 0;
  for (Integer i = 0; i < items.Count(); ++i) {
    const String item = items.Strings(i);
    const size_t eq = item.find(u'=');
    if (eq == String::npos) continue;
    // Compares the key before the first "=" case-insensitively. A line carrying another key gives
    // an empty value, which a colour or integer line rejects.
    if (SameText(StringView(item).substr(0, eq), Path)) return item.substr(eq + 1);
  }
  return {};
}

// Turns one line into a value to apply, std::monostate to leave the property alone, or a throw
// through Corrupt.
TParsed ParseLine(const TProp& p, const String& Line, bool LastLine) {
  if (p.Kind == K::FontStyle) {
    // The key is not checked: the styles are the comma text after the first "=".
    const size_t eq = Line.find(u'=');
    // Style names are compared with ==, so their case must match exactly. Unknown names are
    // skipped, so "fsItalic,fsUnderline,x" gives 2 | 4 = 6.
    TStringList items;
    items.SetCommaText(eq == String::npos ? String() : Line.substr(eq + 1));
    Integer bits = 0;
    for (int i = 0; i < 4; ++i)
      for (Integer k = 0; k < items.Count(); ++k)
        if (items.Strings(k) == kFontStyleNames[i]) bits |= 1 << i;
    return bits;
  }
  bool any = false;
  const String value = LineValue(Line, p.Path, any);
  switch (p.Kind) {
    case K::Colour: {
      // A missing last line leaves the form border colour as it is.
      if (LastLine && !any) return std::monostate{};
      const auto c = StyleStringToColor(value);
      if (!c) Corrupt();
      return *c;
    }
    case K::Int: {
      Integer v = 0;
      // A bad value throws rather than being clamped: FloatingWindowBorderWidth=150 exceeds 100,
      // and a Steps value of 40000 exceeds 32768.
      if (!TryStrToInt(value, v) || v < p.Min || v > p.Max) Corrupt();
      return v;
    }
    // Anything but TRUE in any case, including a missing value, reads as false.
    case K::Bool: return Integer(SameText(value, u"TRUE"));
    // Anything but gdHorizontal reads as gdVertical.
    case K::Dir: return Integer(SameText(value, u"gdHorizontal") ? gdHorizontal : gdVertical);
    case K::Gdip:
      for (int i = 0; i < 4; ++i)
        if (SameText(value, kGdipNames[i])) return Integer(i);
      // An unknown kind name leaves the current value, which after SetStyle is the preset's.
      return std::monostate{};
    case K::Grip:
      for (int i = 0; i < 5; ++i)
        if (SameText(value, kGripNames[i])) return Integer(i);
      return std::monostate{};
    // The name is taken as found, without checking it against the fonts installed.
    case K::FontName: return value;
    case K::FontStyle: break;
  }
  return std::monostate{};
}

}  // namespace

// Builds the whole file in memory: the style name, one line per property, each ended by CR LF,
// including the last.
std::string TZadEdevAziOfficeStyler::SaveToBytes() {
  std::vector<String> lines;
  // A style missing from kStyleNames is saved under this name.
  String name = u"bsOffice2003Blue";
  // The loop does not stop at a match, so if two entries share a style, the last one is used.
  for (const TStyleName& n : kStyleNames)
    if (n.Style == FToolBarStyle) name = n.Text;
  lines.push_back(name);
  WriteStyleProperties(lines);
  String text;
  for (const String& l : lines) text += l + u"\r\n";
  // Encodes to the 8-bit code page and then decodes again; any character the code page replaced
  // makes the decoded text differ from the original.
  TBytes bytes = TEncoding::ANSI()->GetBytes(text);
  if (TEncoding::ANSI()->GetString(bytes) != text) {
    // Something the code page cannot hold: the whole file as marked UTF-8.
    bytes = TEncoding::UTF8()->GetPreamble();
    const TBytes utf8 = TEncoding::UTF8()->GetBytes(text);
    bytes.insert(bytes.end(), utf8.begin(), utf8.end());
  }
  // Returns the raw bytes, including the mark when present.
  return std::string(bytes.begin(), bytes.end());
}

// Appends after whatever Lines already holds; SaveToBytes calls it with only the style name in
// place.
void TZadEdevAziOfficeStyler::WriteStyleProperties(std::vector<String>& Lines) {
  for (const TProp& p : StyleProperties()) {
    const String pair = p.Path + u"=" + EncodeValue(p, *this);
    // Font names and the Boolean lines go through comma-text writing, so a
    // name with a blank is quoted and reads back whole.
    if (p.Kind == K::FontName || p.Kind == K::Bool)
      Lines.push_back(CommaItem(pair));
    else
      Lines.push_back(pair);
  }
}

// Encoding happens before the try block, so only write failures are reported as Cannot Create. The
// original message is replaced.
void TZadEdevAziOfficeStyler::SaveToFile(const String& FileName) {
  const std::string bytes = SaveToBytes();
  try {
    // One atomic replacement: a failed write leaves the old file whole.
    TMemoryStream file;
    file.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    file.SaveToFile(FileName);
  } catch (const Exception&) {
    throw Exception(u"Cannot Create " + FileName);
  }
}

void TZadEdevAziOfficeStyler::LoadFromFile(const String& FileName) {
  std::string bytes;
  try {
    // fmShareDenyWrite stops other processes writing to the file while it is read.
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    // Corrupt is not an EFOpenError, so it passes out of the catch unchanged; so do read errors
    // other than open failures.
    if (size > kMaxStyleFileBytes) Corrupt();
    bytes.resize(static_cast<size_t>(size));
    // An empty file reads nothing. Its padded lines then fail at the first colour line, so nothing
    // is applied.
    if (size > 0) file.ReadBuffer(bytes.data(), static_cast<Integer>(size));
  } catch (const EFOpenError&) {
    throw Exception(u"Cannot open file " + FileName);
  }
  LoadFromBytes(bytes);
}

// Also the entry point for bytes that did not come from LoadFromFile, hence the size check here
// too.
void TZadEdevAziOfficeStyler::LoadFromBytes(const std::string& Bytes) {
  if (Bytes.size() > static_cast<size_t>(kMaxStyleFileBytes)) Corrupt();
  const auto* data = reinterpret_cast<const std::uint8_t*>(Bytes.data());
  const TBytes mark = TEncoding::UTF8()->GetPreamble();
  // Only a leading UTF-8 byte-order mark selects UTF-8, and the mark is skipped before decoding.
  const bool utf8 = Bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), data);
  const String text = utf8 ? TEncoding::UTF8()->GetString(data + mark.size(), Bytes.size() - mark.size())
                           : TEncoding::ANSI()->GetString(data, Bytes.size());
  // Split into at most 304 lines (CR LF, LF or CR); a short file reads as empty lines.
  std::vector<String> lines;
  size_t pos = 0;
  // Stops after kPropertyLines + 1 lines, and any text after them is ignored. A file ending in CR
  // LF adds no empty trailing line, because the loop ends when pos reaches the end.
  while (lines.size() < size_t(kPropertyLines) + 1 && pos < text.size()) {
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == String::npos) end = text.size();
    // Each line is limited to kMaxStyleLineChars UTF-16 units, checked before the substring is
    // copied.
    if (end - pos > kMaxStyleLineChars) Corrupt();
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
    // CR then LF counts as one break; a lone CR or a lone LF also ends a line.
    if (pos < text.size() && text[pos] == u'\r') ++pos;
    if (pos < text.size() && text[pos] == u'\n') ++pos;
  }
  // Only ever pads, since the loop never produces more lines. This gives ReadStyleProperties the
  // Lines[i + 1] it indexes.
  lines.resize(size_t(kPropertyLines) + 1);
  ReadStyleProperties(lines);
}

// Lines[0] holds the style name and Lines[1] onward the properties in table order; Lines must
// contain at least props.size() + 1 entries.
void TZadEdevAziOfficeStyler::ReadStyleProperties(const std::vector<String>& Lines) {
  const TProps& props = StyleProperties();
  // Every line is checked and converted before anything changes.
  std::vector<TParsed> values;
  values.reserve(props.size());
  for (size_t i = 0; i < props.size(); ++i)
    values.push_back(ParseLine(props[i], Lines[i + 1], i + 1 == props.size()));
  std::optional<TToolBarStyle> style;
  for (const TStyleName& n : kStyleNames)
    if (SameText(Lines[0], n.Text)) style = n.Style;
  // The preset first, so what the file does not carry takes its values.
  if (style) SetStyle(*style);
  for (size_t i = 0; i < props.size(); ++i) {
    // Integer values go to Set and strings to SetName; std::monostate entries are skipped and keep
    // what SetStyle or the previous state left.
    if (const Integer* v = std::get_if<Integer>(&values[i]))
      props[i].Set(*this, *v);
    else if (const String* n = std::get_if<String>(&values[i]))
      props[i].SetName(*this, *n);
  }
}

}  // namespace toolbar
