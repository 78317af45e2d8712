#pragma once
// The customizer's layout file: one INI section per layout, "Name<i>" keys per
// item with ".ClassName", ".CommandID", ".ImageIndex", ... beside them. The
// file is stored by the user and read back on every start, so it is hostile
// input: the reader bounds the item count, drops items without a usable name
// or kind and drops a name met twice, before anything touches a toolbar. It
// depends on the run-time library only, so the fuzz target can take it alone.
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"

namespace toolbar {

// More items than any toolbar holds; a larger stored count is cut to it so a
// forged count cannot make a load loop for hours.
constexpr Integer MaxLayoutItems = 1024;
// A layout file of a few toolbars is some kilobytes; a larger file is no
// layout and is refused before it is read.
constexpr Int64 MaxLayoutFileBytes = 1 << 20;

enum class TLayoutItemKind { Button, Separator, GlowButton, Other };

// The kind's stored text ("ZADEDEVAZIBUTTON", ..., "-1" for Other).
String LayoutKindText(TLayoutItemKind Kind);

struct TLayoutItem {
  String Name;
  TLayoutItemKind Kind = TLayoutItemKind::Other;
  // Each attribute is present only when its key was in the file (or is to be written).
  std::optional<Integer> CommandID;
  std::optional<Integer> ImageIndex;
  std::optional<bool> ForceImageIndex;
  std::optional<bool> Visible;
  std::optional<bool> ShowCaption;
  std::optional<String> Caption;
  std::optional<String> Hint;
  bool operator==(const TLayoutItem&) const = default;
};

struct TLayoutSection {
  std::optional<String> Caption;        // "VOVCaption"
  std::optional<Integer> GlyphPosition; // "GlyphPosition"
  std::optional<Integer> LargeIcon;     // "LargeIcon"
  // "ToolBarItemCount"; absent (or negative) when the file has no usable count.
  std::optional<Integer> Count;
  // The usable items, in file order (fewer than Count when some were dropped).
  std::vector<TLayoutItem> Items;
  bool operator==(const TLayoutSection&) const = default;
};

// True for a name a control can take (the component layer's rule: letters of
// any script), at most 255 characters.
bool IsLayoutName(const String& Name);

// The layout file as an in-memory image, read whole (a missing file is
// empty). A file larger than MaxLayoutFileBytes raises EFOpenError unread;
// other failures as TMemIniFile. Changes reach the file only through its
// UpdateFile, in one atomic replacement.
std::unique_ptr<TMemIniFile> OpenLayoutFile(const String& FileName);

// Reads Section. Items are read for i below min(count, MaxLayoutItems); an
// item is dropped when its kind is missing, its name is not a component
// name, or an earlier item had the same name (compared without regard to
// case). An unknown kind reads as Other: the item places a control of its
// name and makes none. ".ShowCaption" counts as set only for the value 1, the
// other Booleans for any non-zero integer.
TLayoutSection ReadLayoutSection(TCustomIniFile& Ini, const String& Section);

// Replaces Section: its old keys go (so no stale item of an earlier, longer
// layout lingers behind the count), then the keys are written in order:
// section keys, then item by item. Only present values are written;
// "ToolBarItemCount" is the number of items.
void WriteLayoutSection(TCustomIniFile& Ini, const String& Section, const TLayoutSection& Layout);

}  // namespace toolbar
