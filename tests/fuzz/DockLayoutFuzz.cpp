// Fuzz target: stored dock-panel layouts. Any section text is read into
// checked records (bounded whatever its numbers say) and written back to
// the same records; then it is loaded into the real dock panels of a form
// (toolbars of buttons that get shorter when they share a row, a second
// panel to take toolbars from, the height locked or not as the first byte
// says), whose invariants must hold; and what the panel then saves loads
// and saves again to the same bytes. Nothing may crash, leak, allocate by a
// stored number or run without bound. A layout's places at another
// resolution are believed only whole, for the same toolbars and sealed
// together with the entries; so are the rows kept for toolbars hidden from
// rows of their own, on hidden entries and within the rows.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/testing/GuiTestApp.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/DockLayout.h"

using namespace toolbar;

namespace {

bool PlainName(const String& Name) {
  for (const char16_t c : Name)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')) return false;
  return !Name.empty();
}

TZadEdevAzi* Bar(TForm* Form, TWinControl* Parent, const String& Name, int Buttons) {
  auto* tb = new TZadEdevAzi(Form);
  tb->SetName(Name);
  tb->SetParent(Parent);
  for (int i = 0; i < Buttons; ++i) {
    auto* b = new TZadEdevAziButton(Form);
    b->SetAutoSize(false);
    b->SetBounds(10000, 10000, 20 + 7 * i, 22);
    b->SetZadEdevAzi(tb);
  }
  return tb;
}

// A store kept in memory: the panel writes its file out after saving, and
// this one has none.
struct TUnwritten : TMemIniFile {
  using TMemIniFile::TMemIniFile;
  void UpdateFile() override {}
};

String Saved(TAdvDockPanel* P) {
  TUnwritten ini(u"");
  P->SaveToolBarsPosition(&ini, u"Dock");
  TStringList lines;
  ini.GetStrings(&lines);
  return lines.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    EnsureGuiApplication();
    InitApplication();
    return true;
  }();
  (void)ready;
  // Bytes as Latin-1 characters: names, digits and signs are what matter.
  String text(u"[Dock]\n");
  for (std::size_t i = 1; i < size; ++i) text.push_back(char16_t(data[i]));
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini(u"");
  ini.SetStrings(&lines);

  const TStoredDockLayout layout = ReadDockLayout(ini, u"Dock");
  if (layout.ToolBars.size() > std::size_t(MaxStoredToolBars)) __builtin_trap();
  if (layout.RowCount && (*layout.RowCount < 0 || *layout.RowCount > MaxStoredToolBars)) __builtin_trap();
  bool plain = true;
  for (const TStoredToolBar& t : layout.ToolBars) {
    if (t.Width && (*t.Width < 0 || *t.Width > MaxStoredCoordinate)) __builtin_trap();
    if (t.Left && (*t.Left < -MaxStoredCoordinate || *t.Left > MaxStoredCoordinate)) __builtin_trap();
    plain = plain && PlainName(t.Name);
  }
  // Another resolution's places: the entries' toolbars, each once, no more
  // rows than toolbars.
  if (layout.Origin) {
    const TOriginDockLayout& o = *layout.Origin;
    if (o.ToolBars.size() != layout.ToolBars.size() || o.RowCount < 0 ||
        o.RowCount > Integer(o.ToolBars.size()) || o.PixelsPerInch < MinStoredPixelsPerInch ||
        o.PixelsPerInch > MaxStoredPixelsPerInch)
      __builtin_trap();
    for (const TStoredToolBar& t : o.ToolBars)
      if (!t.Left || !t.Top || !t.Width || !t.Height || !t.Visible || (*t.Visible && t.Row >= o.RowCount))
        __builtin_trap();
  }
  // Rows of toolbars hidden alone: hidden ones only, distinct, within the
  // stored rows with each back in its own.
  {
    std::vector<Integer> lone;
    for (const TStoredToolBar& t : layout.ToolBars)
      if (t.AloneRow) {
        if (t.Visible != std::optional<bool>(false) || !layout.RowCount) __builtin_trap();
        lone.push_back(*t.AloneRow);
      }
    std::sort(lone.begin(), lone.end());
    if (std::adjacent_find(lone.begin(), lone.end()) != lone.end()) __builtin_trap();
    if (!lone.empty() && (lone.front() < 0 || lone.back() >= *layout.RowCount + Integer(lone.size()))) __builtin_trap();
    // Those joining a lone row: hidden, without one of their own, naming one.
    for (const TStoredToolBar& t : layout.ToolBars)
      if (t.AloneJoin && (t.Visible != std::optional<bool>(false) || t.AloneRow ||
                          !std::binary_search(lone.begin(), lone.end(), *t.AloneJoin)))
        __builtin_trap();
  }
  if (plain) {
    TMemIniFile again(u"");
    WriteDockLayout(again, u"Dock", layout);
    if (!(ReadDockLayout(again, u"Dock") == layout)) __builtin_trap();
  }

  // The real panels: the layout's names are ToolBar1 .. ToolBar5.
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  auto form = std::make_unique<TForm>(nullptr);
  form->AfterConstruction();
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 320 + (flags & 0x0F) * 20, 400);
  auto* top = new TAdvDockPanel(form.get());
  top->SetName(u"Top");
  top->SetParent(form.get());
  auto* left = new TAdvDockPanel(form.get());
  left->SetName(u"Left");
  left->SetParent(form.get());
  left->SetAlign(daLeft);
  for (int i = 0; i < 5; ++i) Bar(form.get(), i < 4 ? top : left, u"ToolBar" + IntToStr(i + 1), 3 + i);
  form->Show();
  if (flags & 0x10) {
    top->Loaded();
    top->SetLockHeight(true);
  }
  top->LoadToolBarsPosition(&ini, u"Dock");
  if (!top->CheckLayout().empty() || !left->CheckLayout().empty()) __builtin_trap();
  // Saved, loaded and saved again: the same.
  const String first = Saved(top);
  TStringList back;
  back.SetText(first);
  TMemIniFile store(u"");
  store.SetStrings(&back);
  top->LoadToolBarsPosition(&store, u"Dock");
  if (!top->CheckLayout().empty() || !left->CheckLayout().empty()) __builtin_trap();
  if (Saved(top) != first) __builtin_trap();
  form.reset();
  return 0;
}
