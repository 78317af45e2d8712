#include "toolbar/CustomizerLayoutFile.h"

#include <set>
#include <unordered_map>

#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Files.h"
#include "platform/rtl/StrUtils.h"

namespace toolbar {

namespace {

const String kCaption = u"VOVCaption";
const String kGlyphPosition = u"GlyphPosition";
const String kLargeIcon = u"LargeIcon";
const String kCount = u"ToolBarItemCount";

String ItemKey(Integer i) { return u"Name" + IntToStr(i); }

// The keys of one section, read once: a lookup per key costs no pass over
// the section, so reading stays linear in the file.
class TSectionValues {
 public:
  TSectionValues(TCustomIniFile& Ini, const String& Section) {
    TStringList lines;
    Ini.ReadSectionValues(Section, &lines);
    for (Integer i = 0; i < lines.Count(); ++i) {
      const String line = lines.Strings(i);
      const size_t eq = line.find(u'=');
      // The first line of a key is the one that counts, as the INI layer reads it.
      FValues.emplace(AnsiFoldCase(StringView(line).substr(0, eq)), line.substr(eq + 1));
    }
  }

  std::optional<String> Text(const String& Key) const {
    const auto it = FValues.find(AnsiFoldCase(Key));
    if (it == FValues.end()) return std::nullopt;
    return it->second;
  }

  // A value that is no integer is as good as absent.
  std::optional<Integer> Int(const String& Key) const {
    const auto t = Text(Key);
    Integer v = 0;
    if (!t || !TryStrToInt(*t, v)) return std::nullopt;
    return v;
  }

 private:
  std::unordered_map<String, String> FValues;
};

bool ParseKind(const String& Text, TLayoutItemKind& Kind) {
  const String u = UpperCase(Text);
  if (u == u"ZADEDEVAZIBUTTON") Kind = TLayoutItemKind::Button;
  else if (u == u"ZADEDEVAZISEPARATOR") Kind = TLayoutItemKind::Separator;
  else if (u == u"ADVCUSTOMGLOWBUTTON") Kind = TLayoutItemKind::GlowButton;
  else if (u == u"-1") Kind = TLayoutItemKind::Other;
  else return false;
  return true;
}

}  // namespace

String LayoutKindText(TLayoutItemKind Kind) {
  switch (Kind) {
    case TLayoutItemKind::Button: return u"ZADEDEVAZIBUTTON";
    case TLayoutItemKind::Separator: return u"ZADEDEVAZISEPARATOR";
    case TLayoutItemKind::GlowButton: return u"ADVCUSTOMGLOWBUTTON";
    case TLayoutItemKind::Other: break;
  }
  return u"-1";
}

bool IsLayoutName(const String& Name) { return Name.size() <= 255 && IsValidIdent(Name); }

TLayoutSection ReadLayoutSection(TCustomIniFile& Ini, const String& Section) {
  TLayoutSection L;
  const TSectionValues values(Ini, Section);
  L.Caption = values.Text(kCaption);
  L.GlyphPosition = values.Int(kGlyphPosition);
  L.LargeIcon = values.Int(kLargeIcon);
  const auto n = values.Int(kCount);
  if (!n || *n < 0) return L;
  L.Count = *n;
  const Integer bound = std::min(*n, MaxLayoutItems);
  std::set<String> seen;
  for (Integer i = 0; i < bound; ++i) {
    const String key = ItemKey(i);
    TLayoutItem it;
    it.Name = values.Text(key).value_or(String());
    const String kind = values.Text(key + u".ClassName").value_or(String());
    if (kind.empty()) continue;
    // A kind of no control a load can make still places a control of that
    // name; it is never made.
    if (!ParseKind(kind, it.Kind)) it.Kind = TLayoutItemKind::Other;
    if (!IsLayoutName(it.Name) || !seen.insert(UpperCase(it.Name)).second) continue;
    if (it.Kind != TLayoutItemKind::Button && it.Kind != TLayoutItemKind::GlowButton) {
      L.Items.push_back(std::move(it));
      continue;
    }
    it.CommandID = values.Int(key + u".CommandID");
    it.ImageIndex = values.Int(key + u".ImageIndex");
    if (auto v = values.Int(key + u".ForceImageIndex")) it.ForceImageIndex = *v != 0;
    if (auto v = values.Int(key + u".Visible")) it.Visible = *v != 0;
    if (auto v = values.Int(key + u".ShowCaption")) it.ShowCaption = *v == 1;
    it.Caption = values.Text(key + u".Caption");
    it.Hint = values.Text(key + u".Hint");
    L.Items.push_back(std::move(it));
  }
  return L;
}

std::unique_ptr<TMemIniFile> OpenLayoutFile(const String& FileName) {
  try {
    TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
    if (file.Size() > MaxLayoutFileBytes)
      throw EFOpenError(u"Cannot open file \"" + FileName + u"\". It is too large for a layout file");
  } catch (const EFOpenError&) {
    // A missing file is an empty layout; the INI layer tells other failures.
    if (FileExists(FileName)) throw;
  }
  return std::make_unique<TMemIniFile>(FileName);
}

void WriteLayoutSection(TCustomIniFile& Ini, const String& Section, const TLayoutSection& Layout) {
  // Whatever an earlier layout left (stale positions, attributes this one
  // does not carry) goes with the section, so none is read back as this one's.
  Ini.EraseSection(Section);
  if (Layout.Caption) Ini.WriteString(Section, kCaption, *Layout.Caption);
  if (Layout.GlyphPosition) Ini.WriteInteger(Section, kGlyphPosition, *Layout.GlyphPosition);
  if (Layout.LargeIcon) Ini.WriteInteger(Section, kLargeIcon, *Layout.LargeIcon);
  const Integer n = static_cast<Integer>(Layout.Items.size());
  Ini.WriteInteger(Section, kCount, n);
  for (Integer i = 0; i < n; ++i) {
    const TLayoutItem& it = Layout.Items[static_cast<size_t>(i)];
    const String key = ItemKey(i);
    Ini.WriteString(Section, key, it.Name);
    Ini.WriteString(Section, key + u".ClassName", LayoutKindText(it.Kind));
    if (it.CommandID) Ini.WriteInteger(Section, key + u".CommandID", *it.CommandID);
    if (it.ImageIndex) Ini.WriteInteger(Section, key + u".ImageIndex", *it.ImageIndex);
    if (it.ForceImageIndex) Ini.WriteBool(Section, key + u".ForceImageIndex", *it.ForceImageIndex);
    if (it.Visible) Ini.WriteBool(Section, key + u".Visible", *it.Visible);
    if (it.ShowCaption) Ini.WriteBool(Section, key + u".ShowCaption", *it.ShowCaption);
    if (it.Caption) Ini.WriteString(Section, key + u".Caption", *it.Caption);
    if (it.Hint) Ini.WriteString(Section, key + u".Hint", *it.Hint);
  }
}

}  // namespace toolbar
