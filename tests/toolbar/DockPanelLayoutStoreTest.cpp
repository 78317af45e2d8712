// The stored dock layout as checked records: bounds on counts and values,
// and writing and reading back the same records.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/testing/TempHome.h"
#include "toolbar/DockLayout.h"

namespace toolbar {

TEST(DockPanelLayoutStore, CountsAndValuesAreBounded) {
  TTempHome home;
  TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
  ini.WriteString(u"Dock", u"ToolBarCount", u"2147483647");
  ini.WriteString(u"Dock", u"RowCount", u"2147483647");
  for (Integer i = 1; i <= MaxStoredToolBars + 10; ++i) ini.WriteString(u"Dock", u"Name" + IntToStr(i), u"A");
  ini.WriteString(u"Dock", u"A.Row", u"-7");
  ini.WriteString(u"Dock", u"A.Width", u"99999");
  ini.WriteString(u"Dock", u"A.Left", u"x");
  ini.WriteString(u"Dock", u"A.Visible", u"2");
  ini.WriteString(u"Dock", u"A.Top", u"-5");
  const TStoredDockLayout l = ReadDockLayout(ini, u"Dock");
  ASSERT_EQ(l.ToolBars.size(), std::size_t(MaxStoredToolBars));
  EXPECT_FALSE(l.RowCount) << "more rows than entries";
  const TStoredToolBar& a = l.ToolBars.front();
  EXPECT_EQ(a.Row, -1);
  EXPECT_FALSE(a.Width);
  EXPECT_FALSE(a.Left);
  EXPECT_FALSE(a.Visible);
  EXPECT_EQ(a.Top, -5);
  EXPECT_FALSE(a.Height) << "missing";

  TMemIniFile none(String(u"/nonexistent-folder/none.ini"));
  none.WriteString(u"Dock", u"ToolBarCount", u"-1");
  none.WriteString(u"Dock", u"Name1", u"A");
  EXPECT_TRUE(ReadDockLayout(none, u"Dock").ToolBars.empty());
}

TEST(DockPanelLayoutStore, WrittenRecordsReadBackTheSame) {
  TStoredDockLayout l;
  l.RowCount = 2;
  l.ToolBars.push_back({u"Standard", 0, 3, 1, 120, 26, true});
  l.ToolBars.push_back({u"Format", 1, 3, 28, 80, 26, false});
  l.ToolBars.push_back({u"Hidden", 5, std::nullopt, 1, std::nullopt, 26, false});
  TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
  WriteDockLayout(ini, u"Dock", l);
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), l);
}

// The resolution the places were taken at: believed only within bounds, a
// store without it (written before it was kept) reads as none.
TEST(DockPanelLayoutStore, StoredResolutionIsBounded) {
  const struct {
    const char16_t* Text;
    std::optional<Integer> Read;
  } cases[] = {
      {nullptr, std::nullopt}, {u"96", 96},          {u"144", 144},        {u"24", 24},
      {u"1920", 1920},         {u"23", std::nullopt}, {u"1921", std::nullopt}, {u"0", std::nullopt},
      {u"-96", std::nullopt},  {u"2147483647", std::nullopt}, {u"x", std::nullopt},
  };
  for (const auto& c : cases) {
    TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
    ini.WriteString(u"Dock", u"ToolBarCount", u"1");
    ini.WriteString(u"Dock", u"Name1", u"A");
    if (c.Text != nullptr) ini.WriteString(u"Dock", u"PixelsPerInch", c.Text);
    const TStoredDockLayout l = ReadDockLayout(ini, u"Dock");
    EXPECT_EQ(l.PixelsPerInch, c.Read) << (c.Text ? std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)) : "absent");
    EXPECT_EQ(l.ToolBars.size(), 1u);
    // Written back, the same.
    TMemIniFile again(String(u"/nonexistent-folder/again.ini"));
    WriteDockLayout(again, u"Dock", l);
    EXPECT_EQ(ReadDockLayout(again, u"Dock"), l);
  }
}

// A locked panel that all its toolbars left stores its rows and no entry:
// the count reads back alone.
TEST(DockPanelLayoutStore, RowsWithoutToolBarsReadBack) {
  TStoredDockLayout l;
  l.RowCount = 2;
  TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
  WriteDockLayout(ini, u"Dock", l);
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), l);
}

namespace {

// A key of the origin layout's.
bool OriginKey(const String& Key) { return Key.starts_with(u"Origin") || Key.find(u".Origin") != String::npos; }

}  // namespace

// A layout laid from a store of another resolution keeps that store's own
// places beside its own: believed only whole, within bounds, naming
// exactly the toolbars of the entries, and sealed together with the
// entries as they stand; else the entries load alone, as from a store
// without them.
TEST(DockPanelLayoutStore, OriginIsReadOnlyWhenItAgreesWithTheEntries) {
  const std::pair<const char16_t*, const char16_t*> base[] = {
      {u"ToolBarCount", u"3"},         {u"RowCount", u"2"},           {u"PixelsPerInch", u"96"},
      {u"Name1", u"A"},                {u"A.Row", u"0"},              {u"A.Left", u"3"},
      {u"A.Top", u"1"},                {u"A.Width", u"80"},           {u"A.Height", u"26"},
      {u"A.Visible", u"1"},            {u"Name2", u"B"},              {u"B.Row", u"1"},
      {u"B.Left", u"3"},               {u"B.Top", u"28"},             {u"B.Width", u"60"},
      {u"B.Height", u"26"},            {u"B.Visible", u"1"},          {u"Name3", u"C"},
      {u"C.Row", u"1"},                {u"C.Left", u"70"},            {u"C.Top", u"28"},
      {u"C.Width", u"40"},             {u"C.Height", u"26"},          {u"C.Visible", u"0"},
      {u"OriginPixelsPerInch", u"144"}, {u"OriginRowCount", u"1"},    {u"OriginToolBarCount", u"3"},
      {u"OriginName1", u"B"},          {u"B.OriginRow", u"0"},        {u"B.OriginLeft", u"5"},
      {u"B.OriginTop", u"1"},          {u"B.OriginWidth", u"90"},     {u"B.OriginHeight", u"39"},
      {u"OriginName2", u"A"},          {u"A.OriginRow", u"0"},        {u"A.OriginLeft", u"97"},
      {u"A.OriginTop", u"1"},          {u"A.OriginWidth", u"120"},    {u"A.OriginHeight", u"39"},
      {u"OriginName3", u"C"},          {u"C.OriginRow", u"3"},        {u"C.OriginLeft", u"105"},
      {u"C.OriginTop", u"42"},         {u"C.OriginWidth", u"60"},     {u"C.OriginHeight", u"39"},
      // The CRC-32 of the keys above as "key=value" lines: the seal a save
      // writes (a build of another version reads it the same).
      {u"OriginSeal", u"DF24965A"},
  };
  TOriginDockLayout whole;
  whole.PixelsPerInch = 144;
  whole.RowCount = 1;
  whole.ToolBars = {{u"B", 0, 5, 1, 90, 39, true}, {u"A", 0, 97, 1, 120, 39, true}, {u"C", 3, 105, 42, 60, 39, false}};
  const struct {
    const char16_t* Key;
    // nullptr: the key is left out.
    const char16_t* Value;
    bool Believed;
  } cases[] = {
      {nullptr, nullptr, true},
      {u"OriginName1", u"b", true},  // names match as the loader matches them
      {u"OriginPixelsPerInch", nullptr, false},
      {u"OriginPixelsPerInch", u"23", false},
      {u"OriginPixelsPerInch", u"1921", false},
      {u"OriginToolBarCount", u"2", false},
      {u"OriginToolBarCount", u"4", false},
      {u"OriginToolBarCount", nullptr, false},
      {u"OriginName3", u"D", false},  // another toolbar set
      {u"OriginName3", u"A", false},  // one toolbar twice
      {u"OriginName3", nullptr, false},
      {u"OriginRowCount", u"4097", false},  // more rows than a store keeps
      {u"OriginRowCount", u"-1", false},
      {u"OriginRowCount", nullptr, false},
      {u"A.OriginRow", u"1", false},  // a shown toolbar beyond the rows
      {u"A.OriginRow", u"-1", false},
      {u"B.OriginLeft", u"40000", false},
      {u"B.OriginWidth", u"-1", false},
      {u"B.OriginHeight", nullptr, false},
      {u"C.OriginTop", u"x", false},
      {u"A.Visible", nullptr, false},  // the entries' visibility is the origin's
      {u"Name3", u"D", false},         // the entries name another toolbar set
      {u"Name3", u"a", false},         // the entries name one toolbar twice
      {u"OriginSeal", u"df24965a", true},
      // Written before the seal, or by a build that rewrote the entries
      // (or the origin) without knowing it.
      {u"OriginSeal", nullptr, false},
      {u"OriginSeal", u"DF24965B", false},
      {u"A.Left", u"4", false},
      {u"C.Visible", u"1", false},
      {u"RowCount", u"3", false},
      {u"PixelsPerInch", u"120", false},
      {u"B.OriginTop", u"2", false},
  };
  for (const auto& c : cases) {
    const std::string what = c.Key == nullptr ? std::string("as written")
                                              : StringToUtf8(c.Key) + "=" +
                                                    (c.Value ? StringToUtf8(c.Value) : std::string("(absent)"));
    SCOPED_TRACE(what);
    TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
    TMemIniFile without(String(u"/nonexistent-folder/without.ini"));
    for (const auto& [key, value] : base) {
      const bool changed = c.Key != nullptr && String(key) == c.Key;
      if (!changed) ini.WriteString(u"Dock", key, value);
      if (!changed && !OriginKey(key)) without.WriteString(u"Dock", key, value);
      if (changed && c.Value != nullptr) {
        ini.WriteString(u"Dock", key, c.Value);
        if (!OriginKey(key)) without.WriteString(u"Dock", key, c.Value);
      }
    }
    TStoredDockLayout l = ReadDockLayout(ini, u"Dock");
    ASSERT_EQ(l.Origin.has_value(), c.Believed);
    if (c.Believed) {
      EXPECT_EQ(*l.Origin, whole);
    }
    // The entries read as from a store without the origin's keys.
    l.Origin.reset();
    EXPECT_EQ(l, ReadDockLayout(without, u"Dock"));
  }
}

// Written, the origin reads back the same and lays as it was stored; a
// save without one takes an earlier save's origin keys away, so that none
// is read with entries it does not belong to.
TEST(DockPanelLayoutStore, OriginWrittenReadsBackAndGoesWithTheNextSaveWithoutIt) {
  TStoredDockLayout l;
  l.RowCount = 2;
  l.PixelsPerInch = 96;
  l.ToolBars.push_back({u"Standard", 0, 3, 1, 120, 26, true});
  l.ToolBars.push_back({u"Format", 1, 3, 28, 80, 26, true});
  l.ToolBars.push_back({u"Hidden", 5, 9, 1, 30, 26, false});
  l.Origin = TOriginDockLayout{144, 1, {{u"Standard", 0, 5, 1, 180, 39, true}, {u"Format", 0, 190, 1, 120, 39, true},
                                        {u"Hidden", 2, 14, 1, 45, 39, false}}};
  TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
  WriteDockLayout(ini, u"Dock", l);
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), l);
  const TStoredDockLayout there = OriginLayout(l);
  EXPECT_EQ(there.PixelsPerInch, 144);
  EXPECT_EQ(there.RowCount, 1);
  EXPECT_EQ(there.ToolBars, l.Origin->ToolBars);
  EXPECT_FALSE(there.Origin);

  l.Origin.reset();
  WriteDockLayout(ini, u"Dock", l);
  TStringList keys;
  ini.ReadSection(u"Dock", &keys);
  for (Integer i = 0; i < keys.Count(); ++i)
    EXPECT_FALSE(OriginKey(keys.Strings(i))) << StringToUtf8(keys.Strings(i));
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), l);
}


// The seal is over what the keys say, not how they are spelt: a store whose
// keys a person or another program re-spaced or re-cased still has its
// origin believed; entries put in another order, names spelt otherwise or
// a seal changed do not.
TEST(DockPanelLayoutStore, TheSealFollowsWhatTheKeysSayNotTheirSpelling) {
  TTempHome home;
  const std::string path = home.Path() + "/layout.ini";
  TStoredDockLayout l;
  l.RowCount = 2;
  l.PixelsPerInch = 96;
  l.ToolBars.push_back({u"Standard", 0, 3, 1, 120, 26, true});
  l.ToolBars.push_back({u"Format", 1, 3, 28, 80, 26, true});
  l.Origin = TOriginDockLayout{144, 1, {{u"Standard", 0, 5, 1, 180, 39, true}, {u"Format", 0, 190, 1, 120, 39, true}}};
  {
    TMemIniFile ini(String(path.begin(), path.end()));
    WriteDockLayout(ini, u"Dock", l);
    ini.UpdateFile();
  }
  std::string written;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    written = o.str();
  }
  ASSERT_NE(written.find("OriginSeal="), std::string::npos) << written;
  // Each line of the file through F (the section line left alone).
  auto lines = [](const std::string& Text, const std::function<std::string(const std::string&)>& F) {
    std::istringstream in(Text);
    std::string out, line;
    while (std::getline(in, line)) {
      if (line.ends_with('\r')) line.pop_back();
      out += (line.starts_with("[") ? line : F(line)) + "\n";
    }
    return out;
  };
  auto key = [](const std::string& L) { return L.substr(0, L.find('=')); };
  auto value = [](const std::string& L) { return L.find('=') == std::string::npos ? "" : L.substr(L.find('=') + 1); };
  const struct {
    const char* What;
    std::function<std::string(const std::string&)> Line;
    bool Believed;
  } cases[] = {
      {"as written", [](const std::string& L) { return L; }, true},
      {"spaces around each =",
       [&](const std::string& L) { return L.find('=') == std::string::npos ? L : key(L) + " = " + value(L); }, true},
      {"keys in lower case",
       [&](const std::string& L) {
         std::string k = key(L);
         for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
         return L.find('=') == std::string::npos ? L : k + "=" + value(L);
       },
       true},
      {"the seal in lower case",
       [&](const std::string& L) {
         if (key(L) != "OriginSeal") return L;
         std::string v = value(L);
         for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
         return key(L) + "=" + v;
       },
       true},
      {"the entries in the other order",
       [&](const std::string& L) {
         if (key(L) == "Name1") return std::string("Name1=Format");
         if (key(L) == "Name2") return std::string("Name2=Standard");
         return L;
       },
       false},
      {"a name spelt in lower case",
       [&](const std::string& L) { return key(L) == "Name1" ? std::string("Name1=standard") : L; }, false},
      {"the seal with a digit more",
       [&](const std::string& L) { return key(L) == "OriginSeal" ? L + "0" : L; }, false},
      {"the seal empty", [&](const std::string& L) { return key(L) == "OriginSeal" ? key(L) + "=" : L; }, false},
      {"the seal gone", [&](const std::string& L) { return key(L) == "OriginSeal" ? std::string() : L; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << lines(written, c.Line);
    }
    TMemIniFile ini(String(path.begin(), path.end()));
    const TStoredDockLayout read = ReadDockLayout(ini, u"Dock");
    EXPECT_EQ(read.Origin.has_value(), c.Believed) << lines(written, c.Line);
    if (c.Believed && read.Origin) {
      EXPECT_EQ(*read.Origin, *l.Origin);
    }
    EXPECT_EQ(read.ToolBars.size(), 2u);
  }
}

// The rows of toolbars hidden from rows of their own read back as written,
// and are believed all together or not at all: on hidden entries only,
// distinct, within the stored rows with each back in its own, and sealed
// with the entries they were written with (a build that knows no such key
// rewrites the entries and leaves it behind). A store without them reads
// as it always did.
TEST(DockPanelLayoutStore, LoneRowsAreReadOnlyWhenTheyFitTheEntries) {
  // Rows as stored: [Standard Shared]; with the lone ones back in theirs:
  // [Hidden] [Standard Shared] [Format].
  TStoredDockLayout l;
  l.RowCount = 1;
  l.PixelsPerInch = 96;
  l.ToolBars.push_back({u"Standard", 0, 3, 1, 120, 26, true});
  l.ToolBars.push_back({u"Format", 1, 3, 28, 80, 26, false});
  l.ToolBars.push_back({u"Hidden", 0, 9, 1, 30, 26, false});
  l.ToolBars.push_back({u"Shared", 0, 130, 1, 30, 26, false});
  l.ToolBars[1].AloneRow = 2;
  l.ToolBars[2].AloneRow = 0;
  // The layout changed before it is written (sealed as written), or the
  // store after.
  using TBefore = std::function<void(TStoredDockLayout&)>;
  using TAfter = std::function<void(TMemIniFile&)>;
  auto written = [](const TBefore& F) { return std::pair<TBefore, TAfter>{F, nullptr}; };
  auto stored = [](const TAfter& F) { return std::pair<TBefore, TAfter>{nullptr, F}; };
  const struct {
    const char* What;
    std::pair<TBefore, TAfter> Edit;
    bool Believed;
  } cases[] = {
      {"as written", written([](TStoredDockLayout&) {}), true},
      {"one lone row", written([](TStoredDockLayout& L) { L.ToolBars[1].AloneRow.reset(); }), true},
      {"the seal gone", stored([](TMemIniFile& I) { I.DeleteKey(u"Dock", u"AloneSeal"); }), false},
      {"the seal changed", stored([](TMemIniFile& I) { I.WriteString(u"Dock", u"AloneSeal", u"00000000"); }), false},
      {"an entry rewritten beside it", stored([](TMemIniFile& I) { I.WriteInteger(u"Dock", u"Standard.Left", 4); }),
       false},
      {"its toolbar shown beside it", stored([](TMemIniFile& I) { I.WriteInteger(u"Dock", u"Format.Visible", 1); }),
       false},
      {"a row added beside it", stored([](TMemIniFile& I) { I.WriteInteger(u"Dock", u"RowCount", 2); }), false},
      {"the row count gone", stored([](TMemIniFile& I) { I.DeleteKey(u"Dock", u"RowCount"); }), false},
      {"a lone row not a number", stored([](TMemIniFile& I) { I.WriteString(u"Dock", u"Format.AloneRow", u"x"); }),
       false},
      {"two at one index", written([](TStoredDockLayout& L) { L.ToolBars[1].AloneRow = 0; }), false},
      {"one past the rows", written([](TStoredDockLayout& L) { L.ToolBars[1].AloneRow = 3; }), false},
      {"one far past the rows", written([](TStoredDockLayout& L) { L.ToolBars[1].AloneRow = 2147483647; }), false},
      {"a negative one", written([](TStoredDockLayout& L) { L.ToolBars[1].AloneRow = -1; }), false},
      {"one on a shown toolbar", written([](TStoredDockLayout& L) { L.ToolBars[0].AloneRow = 1; }), false},
      {"a hidden toolbar named twice",
       written([](TStoredDockLayout& L) { L.ToolBars.push_back({u"hidden", 0, 9, 1, 30, 26, false}); }), false},
      // Hidden from one row with the one that keeps it.
      {"one joining a lone row", written([](TStoredDockLayout& L) { L.ToolBars[3].AloneJoin = 0; }), true},
      {"one joining no lone row", written([](TStoredDockLayout& L) { L.ToolBars[3].AloneJoin = 1; }), false},
      {"one joining another beside a lone row of its own",
       written([](TStoredDockLayout& L) { L.ToolBars[1].AloneJoin = 0; }), false},
      {"a shown one joining", written([](TStoredDockLayout& L) { L.ToolBars[0].AloneJoin = 0; }), false},
      {"a join added beside them", stored([](TMemIniFile& I) { I.WriteInteger(u"Dock", u"Shared.AloneJoin", 0); }),
       false},
      // A row a toolbar left empty on a locked panel, named by none of them.
      {"a row left empty counted beside them", written([](TStoredDockLayout& L) {
         L.RowCount = 2;
         L.LeftEmptyRows = 1;
       }),
       true},
      {"more rows left empty than stored", written([](TStoredDockLayout& L) { L.LeftEmptyRows = 2; }), false},
      {"a row left empty added beside them",
       stored([](TMemIniFile& I) {
         I.WriteInteger(u"Dock", u"RowCount", 2);
         I.WriteInteger(u"Dock", u"LeftEmptyRows", 1);
       }),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TStoredDockLayout w = l;
    TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
    if (c.Edit.first) c.Edit.first(w);
    WriteDockLayout(ini, u"Dock", w);
    if (c.Edit.second) c.Edit.second(ini);
    const TStoredDockLayout read = ReadDockLayout(ini, u"Dock");
    if (c.Believed) {
      EXPECT_EQ(read, w);
    } else {
      for (const TStoredToolBar& t : read.ToolBars) {
        EXPECT_FALSE(t.AloneRow) << StringToUtf8(t.Name);
        EXPECT_FALSE(t.AloneJoin) << StringToUtf8(t.Name);
      }
      EXPECT_FALSE(read.LeftEmptyRows);
    }
  }

  // Written by a build before them: read as ever.
  TMemIniFile before(String(u"/nonexistent-folder/before.ini"));
  TStoredDockLayout plain = l;
  for (TStoredToolBar& t : plain.ToolBars) t.AloneRow.reset();
  WriteDockLayout(before, u"Dock", plain);
  EXPECT_EQ(ReadDockLayout(before, u"Dock"), plain);
}

// A save without lone rows takes an earlier save's away, also those of a
// toolbar the store no longer names; a save with fewer keeps only its own.
TEST(DockPanelLayoutStore, LoneRowsGoWithTheNextSaveWithoutThem) {
  TStoredDockLayout l;
  l.RowCount = 1;
  l.ToolBars.push_back({u"Standard", 0, 3, 1, 120, 26, true});
  l.ToolBars.push_back({u"Format", 1, 3, 28, 80, 26, false});
  l.ToolBars.push_back({u"Hidden", 0, 9, 1, 30, 26, false});
  l.ToolBars[1].AloneRow = 2;
  l.ToolBars[2].AloneRow = 0;
  TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
  WriteDockLayout(ini, u"Dock", l);
  ASSERT_EQ(ReadDockLayout(ini, u"Dock"), l);
  auto loneKeys = [&ini] {
    TStringList keys;
    ini.ReadSection(u"Dock", &keys);
    std::string out;
    for (Integer i = 0; i < keys.Count(); ++i)
      if (const String k = keys.Strings(i); k.find(u"Alone") != String::npos) out += StringToUtf8(k) + " ";
    return out;
  };
  // Hidden no longer stored, Format shown.
  TStoredDockLayout fewer = l;
  fewer.ToolBars.pop_back();
  fewer.ToolBars[1].AloneRow = 1;
  WriteDockLayout(ini, u"Dock", fewer);
  EXPECT_EQ(loneKeys(), "Format.AloneRow AloneSeal ");
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), fewer);
  TStoredDockLayout none = fewer;
  none.ToolBars[1].AloneRow.reset();
  none.ToolBars[1].Visible = true;
  WriteDockLayout(ini, u"Dock", none);
  EXPECT_EQ(loneKeys(), "");
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), none);
}

// A toolbar that joined a lone row and is saved without it (shown, or
// no longer stored) leaves no join key behind for a later read to believe.
TEST(DockPanelLayoutStore, AJoinGoesWithTheNextSaveWithoutIt) {
  TStoredDockLayout l;
  l.RowCount = 1;
  l.ToolBars.push_back({u"Standard", 0, 3, 1, 120, 26, true});
  l.ToolBars.push_back({u"Hidden", 0, 9, 1, 30, 26, false});
  l.ToolBars.push_back({u"Shared", 0, 130, 1, 30, 26, false});
  l.ToolBars[1].AloneRow = 0;
  l.ToolBars[2].AloneJoin = 0;
  TMemIniFile ini(String(u"/nonexistent-folder/layout.ini"));
  WriteDockLayout(ini, u"Dock", l);
  ASSERT_EQ(ReadDockLayout(ini, u"Dock"), l);
  auto loneKeys = [&ini] {
    TStringList keys;
    ini.ReadSection(u"Dock", &keys);
    std::string out;
    for (Integer i = 0; i < keys.Count(); ++i)
      if (const String k = keys.Strings(i); k.find(u"Alone") != String::npos) out += StringToUtf8(k) + " ";
    return out;
  };
  EXPECT_EQ(loneKeys(), "Hidden.AloneRow Shared.AloneJoin AloneSeal ");
  TStoredDockLayout shown = l;
  shown.ToolBars[2].AloneJoin.reset();
  shown.ToolBars[2].Visible = true;
  WriteDockLayout(ini, u"Dock", shown);
  EXPECT_EQ(loneKeys(), "Hidden.AloneRow AloneSeal ");
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), shown);
  WriteDockLayout(ini, u"Dock", l);
  TStoredDockLayout gone = l;
  gone.ToolBars.pop_back();
  WriteDockLayout(ini, u"Dock", gone);
  EXPECT_EQ(loneKeys(), "Hidden.AloneRow AloneSeal ");
  EXPECT_EQ(ReadDockLayout(ini, u"Dock"), gone);
}

}  // namespace toolbar
