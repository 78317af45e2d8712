#pragma once
// A dock panel's stored layout as checked records: read from an INI file or
// registry section field by field, so that a value that cannot be right is
// dropped on its own (its toolbar keeps its default for that field) and
// nothing is allocated by a stored number; and written back in the same
// form. The keys: "ToolBarCount", "RowCount", "Name"n, and per toolbar name
// N: N".Row", N".Left", N".Top", N".Width", N".Height", N".Visible"; and
// "PixelsPerInch", the resolution the places were taken at (absent in files
// written before it: read as today's). A layout laid from a store of
// another resolution and left as it was laid also keeps that store's own
// places, exact for the way back: "OriginPixelsPerInch", "OriginRowCount",
// "OriginToolBarCount", "OriginName"n and per toolbar N".OriginRow",
// N".OriginLeft", N".OriginTop", N".OriginWidth", N".OriginHeight" (readers
// that know only the other keys load as ever), and "OriginSeal", a CRC-32
// of the entries and the origin as written: a build that knows no origin
// rewrites the entries and leaves the origin keys behind, and an origin is
// believed only beside the entries it was written with. A toolbar hidden
// from a row it stood in alone keeps that row's index among the rows with
// every such toolbar back in its own (rows a locked panel stored empty not
// counted): N".AloneRow" (N".AloneJoin" for the
// others hidden from that row), and beside them "LeftEmptyRows", the
// stored rows a locked panel kept empty that none of those toolbars names
// (a toolbar left them), with "AloneSeal", a CRC-32 of the entries and
// those keys as written (a build that knows no such key leaves it behind
// when it rewrites the entries). A toolbar
// hidden from a row it shared that comes back there in an order its place
// does not say keeps the name of the one it comes back after:
// N".BackAfter" (empty: it comes back first); so does one hidden from a
// row with others whose places no longer say the order they left it in.
#include <optional>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Types.h"

namespace toolbar {

// No more toolbar entries are read than this, whatever "ToolBarCount" says.
constexpr Integer MaxStoredToolBars = 4096;
// Positions beyond +-this, and sizes beyond it or negative, are not believed.
constexpr Integer MaxStoredCoordinate = 32767;
// A stored resolution outside these is not believed.
constexpr Integer MinStoredPixelsPerInch = 24;
constexpr Integer MaxStoredPixelsPerInch = 1920;

struct TStoredToolBar {
  String Name;
  // The stored row, -1 when absent or negative; may lie beyond the rows
  // (a hidden toolbar remembers a row that went).
  Integer Row = -1;
  std::optional<Integer> Left, Top, Width, Height;
  std::optional<bool> Visible;
  // Hidden from a row it stood in alone: that row's index among the stored
  // rows with every toolbar so hidden back in its own row (stored rows that
  // hold no shown toolbar not counted). Only on hidden
  // entries, and believed all together or not at all: the indices are
  // distinct, each below RowCount plus their number, and sealed with the
  // entries.
  std::optional<Integer> AloneRow = std::nullopt;
  // Hidden from that same row with the one whose AloneRow this is (the
  // row went with the last of them): it comes back into that row. Believed
  // with the lone rows, naming one of their indices.
  std::optional<Integer> AloneJoin = std::nullopt;
  // Hidden from a row it shared, which it comes back into in an order its
  // place, among the stored places of the others, does not say (one of
  // them moved past it): the name of the one it comes back after, empty
  // when it comes back first. On an AloneJoin entry: the one of its row it
  // comes back after. Only on hidden entries.
  std::optional<String> BackAfter = std::nullopt;
  friend bool operator==(const TStoredToolBar&, const TStoredToolBar&) = default;
};

// The layout a stored one was laid from: the same toolbars (their
// visibility is the main entries'), at its own resolution.
struct TOriginDockLayout {
  Integer PixelsPerInch = 96;
  Integer RowCount = 0;
  // In that layout's own order; every field present.
  std::vector<TStoredToolBar> ToolBars;
  friend bool operator==(const TOriginDockLayout&, const TOriginDockLayout&) = default;
};

struct TStoredDockLayout {
  // Entries in stored order; only those whose "Name"n key is present and
  // not empty. Empty: nothing stored (or "ToolBarCount" not positive).
  std::vector<TStoredToolBar> ToolBars;
  // The stored row count, absent when missing, negative or more than
  // MaxStoredToolBars (a locked panel may have more rows than toolbars).
  std::optional<Integer> RowCount;
  // The resolution the places were taken at, absent when missing or not
  // believable.
  std::optional<Integer> PixelsPerInch;
  // With lone rows only: how many stored rows hold no shown toolbar and
  // are named by no toolbar hidden with a lone row (a locked panel keeps
  // the row a toolbar left, empty). Read and dropped with the lone rows.
  std::optional<Integer> LeftEmptyRows;
  // Absent unless every origin key is believable, names exactly the
  // toolbars of the entries, each once, and the seal matches.
  std::optional<TOriginDockLayout> Origin;
  friend bool operator==(const TStoredDockLayout&, const TStoredDockLayout&) = default;
};

TStoredDockLayout ReadDockLayout(TCustomIniFile& Ini, const String& Section);
// Writes every entry (Row, Left, Top, Width, Height and Visible with their
// current values; absent ones are not written). Without an origin, the
// origin keys a store still holds go, so that none is read again with
// entries it does not belong to; so do lone rows it holds that are not
// written again.
void WriteDockLayout(TCustomIniFile& Ini, const String& Section, const TStoredDockLayout& Layout);
// The layout as its origin stored it: the origin's resolution, rows and
// places, with the entries' visibility. Layout.Origin must be present.
TStoredDockLayout OriginLayout(const TStoredDockLayout& Layout);

}  // namespace toolbar
