#include "toolbar/DockLayout.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "platform/rtl/StrUtils.h"

namespace toolbar {

namespace {

// Stands for "absent or not a number": no believable value has it.
constexpr Integer NoValue = std::numeric_limits<Integer>::min();

std::optional<Integer> ReadRange(TCustomIniFile& Ini, const String& Section, const String& Key, Integer Low,
                                 Integer High) {
  const Integer v = Ini.ReadInteger(Section, Key, NoValue);
  if (v == NoValue || v < Low || v > High) return std::nullopt;
  return v;
}

// Where the seal over the entries and the origin is kept.
constexpr const char16_t* OriginSealKey = u"OriginSeal";

// The suffixes of a toolbar's origin keys, in the order written.
constexpr const char16_t* OriginSuffixes[] = {u".OriginRow", u".OriginLeft", u".OriginTop", u".OriginWidth",
                                              u".OriginHeight"};

// Where the seal over the entries and the lone rows of hidden toolbars is
// kept.
constexpr const char16_t* AloneSealKey = u"AloneSeal";
// Beside the lone rows: the stored rows kept empty that none of them names.
constexpr const char16_t* LeftEmptyRowsKey = u"LeftEmptyRows";

// One "key=value" line each, as the keys are written.
struct TKeyLines {
  String Text;
  void Line(const String& Key, const String& Value) { Text += Key + u"=" + Value + u"\n"; }
  void Number(const String& Key, const std::optional<Integer>& V) {
    if (V) Line(Key, IntToStr(*V));
  }
};

// The entries as the keys they are written as, in the order written (what
// each seal covers first).
void EntryLines(TKeyLines& K, const TStoredDockLayout& Layout) {
  K.Line(u"ToolBarCount", IntToStr(Integer(Layout.ToolBars.size())));
  K.Number(u"RowCount", Layout.RowCount);
  K.Number(u"PixelsPerInch", Layout.PixelsPerInch);
  Integer n = 1;
  for (const TStoredToolBar& t : Layout.ToolBars) {
    K.Line(u"Name" + IntToStr(n++), t.Name);
    K.Number(t.Name + u".Row", t.Row);
    K.Number(t.Name + u".Left", t.Left);
    K.Number(t.Name + u".Top", t.Top);
    K.Number(t.Name + u".Width", t.Width);
    K.Number(t.Name + u".Height", t.Height);
    if (t.Visible) K.Line(t.Name + u".Visible", *t.Visible ? u"1" : u"0");
  }
}

// A seal: eight hexadecimal digits of the CRC-32 of the lines it covers. A
// build that rewrites the entries and keeps the keys it does not know
// leaves a seal that no longer matches them.
String Seal(const String& Lines) {
  const std::string keys = StringToUtf8(Lines);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(keys.data()), uInt(keys.size()));
  return IntToHex(unsigned(crc), 8);
}

// The entries and the origin as the keys they are written as, one
// "key=value" line each in the order written: what the seal covers.
String WrittenKeys(const TStoredDockLayout& Layout, const TOriginDockLayout& Origin) {
  TKeyLines k;
  EntryLines(k, Layout);
  String& s = k.Text;
  auto line = [&s](const String& Key, const String& Value) { s += Key + u"=" + Value + u"\n"; };
  auto number = [&line](const String& Key, const std::optional<Integer>& V) {
    if (V) line(Key, IntToStr(*V));
  };
  line(u"OriginPixelsPerInch", IntToStr(Origin.PixelsPerInch));
  line(u"OriginRowCount", IntToStr(Origin.RowCount));
  line(u"OriginToolBarCount", IntToStr(Integer(Origin.ToolBars.size())));
  Integer n = 1;
  for (const TStoredToolBar& t : Origin.ToolBars) {
    // Under the entry's spelling of the name, as the origin is read back.
    String name = t.Name;
    for (const TStoredToolBar& e : Layout.ToolBars)
      if (SameText(e.Name, t.Name)) {
        name = e.Name;
        break;
      }
    line(u"OriginName" + IntToStr(n++), name);
    number(name + u".OriginRow", t.Row);
    number(name + u".OriginLeft", t.Left);
    number(name + u".OriginTop", t.Top);
    number(name + u".OriginWidth", t.Width);
    number(name + u".OriginHeight", t.Height);
  }
  return s;
}

String OriginSeal(const TStoredDockLayout& Layout, const TOriginDockLayout& Origin) {
  return Seal(WrittenKeys(Layout, Origin));
}

// The seal over the entries and the lone rows of hidden toolbars.
String AloneSeal(const TStoredDockLayout& Layout) {
  TKeyLines k;
  EntryLines(k, Layout);
  for (const TStoredToolBar& t : Layout.ToolBars) k.Number(t.Name + u".AloneRow", t.AloneRow);
  // After them, and only when there are any: a seal written before rows
  // of several were kept still matches.
  for (const TStoredToolBar& t : Layout.ToolBars) k.Number(t.Name + u".AloneJoin", t.AloneJoin);
  k.Number(LeftEmptyRowsKey, Layout.LeftEmptyRows);
  return Seal(k.Text);
}

// The lone rows of hidden toolbars, all of them or none: each of a hidden
// entry, named once, the indices distinct and within the stored rows with
// every such toolbar back in its own; sealed with the entries.
void ReadAloneRows(TCustomIniFile& Ini, const String& Section, TStoredDockLayout& Layout) {
  if (!Layout.RowCount || !Ini.ValueExists(Section, AloneSealKey)) return;
  std::vector<Integer> rows;
  for (TStoredToolBar& t : Layout.ToolBars) {
    if (t.Visible != std::optional<bool>(false)) continue;
    t.AloneRow = ReadRange(Ini, Section, t.Name + u".AloneRow", 0, MaxStoredToolBars - 1);
    if (t.AloneRow) rows.push_back(*t.AloneRow);
    t.AloneJoin = ReadRange(Ini, Section, t.Name + u".AloneJoin", 0, MaxStoredToolBars - 1);
  }
  Layout.LeftEmptyRows = ReadRange(Ini, Section, LeftEmptyRowsKey, 1, *Layout.RowCount);
  auto drop = [&Layout] {
    for (TStoredToolBar& t : Layout.ToolBars) {
      t.AloneRow.reset();
      t.AloneJoin.reset();
    }
    Layout.LeftEmptyRows.reset();
  };
  // A toolbar joins the lone row of another, and only one.
  for (const TStoredToolBar& t : Layout.ToolBars)
    if (t.AloneJoin && (t.AloneRow || std::find(rows.begin(), rows.end(), *t.AloneJoin) == rows.end())) return drop();
  std::sort(rows.begin(), rows.end());
  const Integer total = *Layout.RowCount + Integer(rows.size());
  if (rows.empty() || std::adjacent_find(rows.begin(), rows.end()) != rows.end() || rows.back() >= total)
    return drop();
  for (std::size_t i = 0; i < Layout.ToolBars.size(); ++i)
    if (Layout.ToolBars[i].AloneRow || Layout.ToolBars[i].AloneJoin)
      for (std::size_t k = 0; k < Layout.ToolBars.size(); ++k)
        if (k != i && SameText(Layout.ToolBars[i].Name, Layout.ToolBars[k].Name)) return drop();
  if (!SameText(Ini.ReadString(Section, AloneSealKey, u""), AloneSeal(Layout))) drop();
}

std::optional<TOriginDockLayout> ReadOrigin(TCustomIniFile& Ini, const String& Section,
                                            const std::vector<TStoredToolBar>& Entries) {
  const std::optional<Integer> ppi =
      ReadRange(Ini, Section, u"OriginPixelsPerInch", MinStoredPixelsPerInch, MaxStoredPixelsPerInch);
  if (!ppi || Entries.empty()) return std::nullopt;
  const Integer n = Integer(Entries.size());
  // Exactly the toolbars of the entries: another set belongs to another
  // layout.
  const std::optional<Integer> count = ReadRange(Ini, Section, u"OriginToolBarCount", n, n);
  // A locked panel keeps rows its toolbars left, there as here.
  const std::optional<Integer> rows = ReadRange(Ini, Section, u"OriginRowCount", 0, MaxStoredToolBars);
  if (!count || !rows) return std::nullopt;
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    if (!Entries[i].Visible) return std::nullopt;
    for (std::size_t k = i + 1; k < Entries.size(); ++k)
      if (SameText(Entries[i].Name, Entries[k].Name)) return std::nullopt;
  }
  TOriginDockLayout origin;
  origin.PixelsPerInch = *ppi;
  origin.RowCount = *rows;
  std::vector<bool> taken(Entries.size(), false);
  for (Integer i = 1; i <= n; ++i) {
    const String name = Ini.ReadString(Section, u"OriginName" + IntToStr(i), u"");
    std::size_t k = 0;
    while (k < Entries.size() && (taken[k] || !SameText(Entries[k].Name, name))) ++k;
    if (k == Entries.size()) return std::nullopt;
    taken[k] = true;
    TStoredToolBar t;
    t.Name = Entries[k].Name;
    t.Visible = Entries[k].Visible;
    // A hidden toolbar may remember a row that went; a shown one stands in
    // one of the origin's rows.
    const std::optional<Integer> row = ReadRange(Ini, Section, t.Name + u".OriginRow", -1, MaxStoredToolBars - 1);
    if (!row || (*t.Visible && (*row < 0 || *row >= *rows))) return std::nullopt;
    t.Row = *row;
    t.Left = ReadRange(Ini, Section, t.Name + u".OriginLeft", -MaxStoredCoordinate, MaxStoredCoordinate);
    t.Top = ReadRange(Ini, Section, t.Name + u".OriginTop", -MaxStoredCoordinate, MaxStoredCoordinate);
    t.Width = ReadRange(Ini, Section, t.Name + u".OriginWidth", 0, MaxStoredCoordinate);
    t.Height = ReadRange(Ini, Section, t.Name + u".OriginHeight", 0, MaxStoredCoordinate);
    if (!t.Left || !t.Top || !t.Width || !t.Height) return std::nullopt;
    origin.ToolBars.push_back(std::move(t));
  }
  return origin;
}

}  // namespace

TStoredDockLayout ReadDockLayout(TCustomIniFile& Ini, const String& Section) {
  TStoredDockLayout layout;
  // A panel whose height is locked keeps rows that its toolbars left: the
  // count may exceed the entries, and stands without any (the panel bounds
  // it further).
  layout.RowCount = ReadRange(Ini, Section, u"RowCount", 0, MaxStoredToolBars);
  layout.PixelsPerInch = ReadRange(Ini, Section, u"PixelsPerInch", MinStoredPixelsPerInch, MaxStoredPixelsPerInch);
  const Integer stored = Ini.ReadInteger(Section, u"ToolBarCount", 0);
  if (stored <= 0) return layout;
  const Integer n = std::min(stored, MaxStoredToolBars);
  for (Integer i = 1; i <= n; ++i) {
    TStoredToolBar t;
    t.Name = Ini.ReadString(Section, u"Name" + IntToStr(i), u"");
    if (t.Name.empty()) continue;
    const Integer row = Ini.ReadInteger(Section, t.Name + u".Row", -1);
    t.Row = row >= 0 && row < MaxStoredToolBars ? row : -1;
    t.Left = ReadRange(Ini, Section, t.Name + u".Left", -MaxStoredCoordinate, MaxStoredCoordinate);
    t.Top = ReadRange(Ini, Section, t.Name + u".Top", -MaxStoredCoordinate, MaxStoredCoordinate);
    t.Width = ReadRange(Ini, Section, t.Name + u".Width", 0, MaxStoredCoordinate);
    t.Height = ReadRange(Ini, Section, t.Name + u".Height", 0, MaxStoredCoordinate);
    if (const std::optional<Integer> v = ReadRange(Ini, Section, t.Name + u".Visible", 0, 1)) t.Visible = *v == 1;
    if (t.Visible == std::optional<bool>(false) && Ini.ValueExists(Section, t.Name + u".BackAfter"))
      t.BackAfter = Ini.ReadString(Section, t.Name + u".BackAfter", u"");
    layout.ToolBars.push_back(std::move(t));
  }
  layout.Origin = ReadOrigin(Ini, Section, layout.ToolBars);
  // Believed only when written together with the entries beside it.
  if (layout.Origin && !SameText(Ini.ReadString(Section, OriginSealKey, u""), OriginSeal(layout, *layout.Origin)))
    layout.Origin.reset();
  ReadAloneRows(Ini, Section, layout);
  return layout;
}

void WriteDockLayout(TCustomIniFile& Ini, const String& Section, const TStoredDockLayout& Layout) {
  // The names an earlier save sealed lone rows for (bounded as they are
  // read): a lone row it kept goes unless written again.
  std::vector<String> sealed;
  if (Ini.ValueExists(Section, AloneSealKey)) {
    const Integer old = std::clamp(Ini.ReadInteger(Section, u"ToolBarCount", 0), 0, MaxStoredToolBars);
    for (Integer i = 1; i <= old; ++i)
      if (String name = Ini.ReadString(Section, u"Name" + IntToStr(i), u""); !name.empty())
        sealed.push_back(std::move(name));
  }
  Ini.WriteInteger(Section, u"ToolBarCount", static_cast<Integer>(Layout.ToolBars.size()));
  if (Layout.RowCount) Ini.WriteInteger(Section, u"RowCount", *Layout.RowCount);
  if (Layout.PixelsPerInch) Ini.WriteInteger(Section, u"PixelsPerInch", *Layout.PixelsPerInch);
  Integer n = 1;
  for (const TStoredToolBar& t : Layout.ToolBars) {
    Ini.WriteString(Section, u"Name" + IntToStr(n++), t.Name);
    Ini.WriteInteger(Section, t.Name + u".Row", t.Row);
    if (t.Left) Ini.WriteInteger(Section, t.Name + u".Left", *t.Left);
    if (t.Top) Ini.WriteInteger(Section, t.Name + u".Top", *t.Top);
    if (t.Width) Ini.WriteInteger(Section, t.Name + u".Width", *t.Width);
    if (t.Height) Ini.WriteInteger(Section, t.Name + u".Height", *t.Height);
    if (t.Visible) Ini.WriteInteger(Section, t.Name + u".Visible", *t.Visible ? 1 : 0);
    if (t.AloneRow)
      Ini.WriteInteger(Section, t.Name + u".AloneRow", *t.AloneRow);
    else if (Ini.ValueExists(Section, t.Name + u".AloneRow"))
      Ini.DeleteKey(Section, t.Name + u".AloneRow");
    if (t.AloneJoin)
      Ini.WriteInteger(Section, t.Name + u".AloneJoin", *t.AloneJoin);
    else if (Ini.ValueExists(Section, t.Name + u".AloneJoin"))
      Ini.DeleteKey(Section, t.Name + u".AloneJoin");
    if (t.BackAfter)
      Ini.WriteString(Section, t.Name + u".BackAfter", *t.BackAfter);
    else if (Ini.ValueExists(Section, t.Name + u".BackAfter"))
      Ini.DeleteKey(Section, t.Name + u".BackAfter");
  }
  const bool alone = std::any_of(Layout.ToolBars.begin(), Layout.ToolBars.end(),
                                 [](const TStoredToolBar& t) { return bool(t.AloneRow); });
  for (const String& name : sealed) {
    if (std::none_of(Layout.ToolBars.begin(), Layout.ToolBars.end(),
                     [&name](const TStoredToolBar& t) { return t.AloneRow && SameText(t.Name, name); }))
      Ini.DeleteKey(Section, name + u".AloneRow");
    if (std::none_of(Layout.ToolBars.begin(), Layout.ToolBars.end(),
                     [&name](const TStoredToolBar& t) { return t.AloneJoin && SameText(t.Name, name); }))
      Ini.DeleteKey(Section, name + u".AloneJoin");
  }
  if (alone && Layout.LeftEmptyRows)
    Ini.WriteInteger(Section, LeftEmptyRowsKey, *Layout.LeftEmptyRows);
  else if (Ini.ValueExists(Section, LeftEmptyRowsKey))
    Ini.DeleteKey(Section, LeftEmptyRowsKey);
  if (alone)
    Ini.WriteString(Section, AloneSealKey, AloneSeal(Layout));
  else if (Ini.ValueExists(Section, AloneSealKey))
    Ini.DeleteKey(Section, AloneSealKey);
  if (Layout.Origin) {
    const TOriginDockLayout& o = *Layout.Origin;
    Ini.WriteInteger(Section, u"OriginPixelsPerInch", o.PixelsPerInch);
    Ini.WriteInteger(Section, u"OriginRowCount", o.RowCount);
    Ini.WriteInteger(Section, u"OriginToolBarCount", static_cast<Integer>(o.ToolBars.size()));
    n = 1;
    for (const TStoredToolBar& t : o.ToolBars) {
      Ini.WriteString(Section, u"OriginName" + IntToStr(n++), t.Name);
      Ini.WriteInteger(Section, t.Name + u".OriginRow", t.Row);
      if (t.Left) Ini.WriteInteger(Section, t.Name + u".OriginLeft", *t.Left);
      if (t.Top) Ini.WriteInteger(Section, t.Name + u".OriginTop", *t.Top);
      if (t.Width) Ini.WriteInteger(Section, t.Name + u".OriginWidth", *t.Width);
      if (t.Height) Ini.WriteInteger(Section, t.Name + u".OriginHeight", *t.Height);
    }
    Ini.WriteString(Section, OriginSealKey, OriginSeal(Layout, o));
  } else if (Ini.ValueExists(Section, u"OriginPixelsPerInch")) {
    // What an earlier save kept goes with it (bounded as it is read).
    const Integer old = std::clamp(Ini.ReadInteger(Section, u"OriginToolBarCount", 0), 0, MaxStoredToolBars);
    for (Integer i = 1; i <= old; ++i) {
      const String name = Ini.ReadString(Section, u"OriginName" + IntToStr(i), u"");
      // Written one after another: the first missing ends them.
      if (name.empty()) break;
      Ini.DeleteKey(Section, u"OriginName" + IntToStr(i));
      for (const char16_t* suffix : OriginSuffixes) Ini.DeleteKey(Section, name + suffix);
    }
    for (const char16_t* key : {u"OriginPixelsPerInch", u"OriginRowCount", u"OriginToolBarCount", OriginSealKey})
      Ini.DeleteKey(Section, key);
  } else if (Ini.ValueExists(Section, OriginSealKey)) {
    Ini.DeleteKey(Section, OriginSealKey);
  }
}

TStoredDockLayout OriginLayout(const TStoredDockLayout& Layout) {
  TStoredDockLayout out;
  const TOriginDockLayout& o = *Layout.Origin;
  out.ToolBars = o.ToolBars;
  // The order a hidden one comes back in is the same at every resolution.
  // Looked up by name (a store may name thousands: no scan per entry).
  std::map<String, const std::optional<String>*> backAfter;
  for (const TStoredToolBar& e : Layout.ToolBars) backAfter[UpperCase(e.Name)] = &e.BackAfter;
  for (TStoredToolBar& t : out.ToolBars)
    if (const auto it = backAfter.find(UpperCase(t.Name)); it != backAfter.end()) t.BackAfter = *it->second;
  out.RowCount = o.RowCount;
  out.PixelsPerInch = o.PixelsPerInch;
  return out;
}

}  // namespace toolbar
