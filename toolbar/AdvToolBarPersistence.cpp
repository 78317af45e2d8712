// The toolbar's own stored layout (its floating place and row count, and
// which named controls the user switched off) and the row computations of
// a floating toolbar. A stored layout is outside data: every value is
// checked before it is used, and a bad one leaves that setting as it is.
#include <algorithm>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/DockLayout.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {
// Stored screen coordinates outside this range are not believed.
bool StoredCoordinateOk(Integer V) { return V >= -MaxStoredCoordinate && V <= MaxStoredCoordinate; }
// A stored flag: 1 or 0, anything else is not believed.
bool StoredFlag(Integer V, bool Current) { return V == 0 || V == 1 ? V == 1 : Current; }
TControl* ListControl(const TDbgList* L, Integer I) { return static_cast<TControl*>(L->Items(I)); }
// A control's key is the toolbar's name, a dot and the control's name: a
// control named like a key of the toolbar's own record (a text toolbar's
// button "Left"; keys ignore letter case) would write over the toolbar's
// place, rows or state. The record holds Name and State once the toolbar
// has floated (a toolbar that never floated has no record), and while it
// floats its place, size, rows and visibility too: a control named like
// one of those keys keeps its switched-off state only while the record does
// not use that key.
bool StoredUnderOwnKey(const TControl* C, bool RecordKept, bool FloatingRecord) {
  if (C->Name().empty()) return false;
  if (RecordKept || FloatingRecord)
    for (const char16_t* key : {u"Name", u"State"})
      if (SameText(C->Name(), key)) return false;
  if (FloatingRecord)
    for (const char16_t* key : {u"FloatingRows", u"Left", u"Top", u"Width", u"Height", u"Visible"})
      if (SameText(C->Name(), key)) return false;
  return true;
}
}  // namespace

TPoint TAdvCustomToolBar::GetPosition() const {
  if (FToolBarState == tsFloating && FFloatingWindow != nullptr)
    return TPoint{FFloatingWindow->Left(), FFloatingWindow->Top()};
  if (FToolBarState == tsFloating && FLastFloatingPlaceKnown) return FLastFloatingPlace;
  return TPoint{Left(), Top()};
}

void TAdvCustomToolBar::LoadPosition() {
  // Without a name the stored keys could belong to any toolbar.
  if (!FPersistence->Enabled() || ComponentState().Contains(csDesigning) || Name().empty()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenPersistenceStoreToLoad(*FPersistence);
  if (!ini) return;
  const String& sec = FPersistence->Section();
  const String& n = Name();
  const String stored = ini->ReadString(sec, n + u".Name", u"");
  const Integer state = ini->ReadInteger(sec, n + u".State", Integer(tsDocked));
  // A control named "Name" stores 0 or 1 there, which no toolbar's name is.
  const bool recordKept = !stored.empty() && SameText(stored, n);
  const bool floatingRecord = recordKept && state == Integer(tsFloating);
  if (floatingRecord && FToolBarState != tsFloating) {
    const Integer rows = ini->ReadInteger(sec, n + u".FloatingRows", FFloatingRows);
    const TPoint at = GetPosition();
    const Integer l = ini->ReadInteger(sec, n + u".Left", at.X);
    const Integer t = ini->ReadInteger(sec, n + u".Top", at.Y);
    // A place that cannot be a screen's keeps the toolbar where it is.
    if (StoredCoordinateOk(l) && StoredCoordinateOk(t)) {
      // OnUnDocked is the application's: it may free the toolbar, or its
      // window with it.
      TDestroyWatch watch(this);
      MakeFloating(l, t, true);
      if (watch.Gone()) return;
      if (rows > FFloatingRows && rows <= GetMaxFloatingRows()) SetFloatingRows(rows);
      if (FFloatingWindow != nullptr) {
        // On a monitor that exists now, with its caption reachable.
        const Integer strip = FFloatingWindow->Margin() + Top() + GetCaptionRect().Bottom;
        const TPoint p = PlaceOnMonitor(FFloatingWindow->BoundsRect(), strip);
        FFloatingWindow->SetBounds(p.X, p.Y, FFloatingWindow->Width(), FFloatingWindow->Height());
      }
      const bool v = StoredFlag(ini->ReadInteger(sec, n + u".Visible", Visible() ? 1 : 0), Visible());
      if (v != Visible()) {
        SetVisible(v);
        if (FFloatingWindow != nullptr && !v) FFloatingWindow->SetVisible(false);
      }
    }
  }
  bool changed = false;
  // A control hidden with the focus gives it up: the OnExit that runs is the
  // application's, and may free this toolbar or any of its controls.
  std::vector<TControl*> controls;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) controls.push_back(ListControl(FATBControls.get(), i));
  TDestroyWatch watch(this);
  for (TControl* c : controls) {
    if (FATBControls->IndexOf(c) < 0) continue;
    if (!StoredUnderOwnKey(c, recordKept, floatingRecord)) continue;
    const bool shown = c->Visible() || SeparatorHiddenByItself(c);
    const bool v = StoredFlag(ini->ReadInteger(sec, n + u"." + c->Name(), shown ? 1 : 0), shown);
    // Compared with the wish, not with what shows: a separator the toolbar
    // hid for itself and the store switched off must leave the list of those
    // the toolbar shows again.
    if (v == shown) continue;
    // The store decides now; the toolbar hides a separator again when it must.
    std::erase(FSeparatorsHidden, c);
    if (v != c->Visible()) c->SetVisible(v);
    if (watch.Gone()) return;
    changed = true;
  }
  if (changed) ArrangeControls(true);
  FPersistSettingLoaded = true;
}

void TAdvCustomToolBar::SavePosition() {
  if (!FPersistence->Enabled() || ComponentState().Contains(csDesigning) || Name().empty()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenPersistenceStore(*FPersistence);
  if (!ini) return;
  SavePosition(ini.get());
  // Written now, so that a failure reaches the caller rather than vanishing
  // in the store's own destructor; a file nothing was written to is left
  // alone (a form of many toolbars would rewrite it once per toolbar).
  if (auto* mem = dynamic_cast<TMemIniFile*>(ini.get()); mem == nullptr || mem->Modified()) ini->UpdateFile();
}

void TAdvCustomToolBar::SavePosition(TCustomIniFile* Ini) {
  if (Ini == nullptr || ComponentState().Contains(csDesigning) || Name().empty()) return;
  TCustomIniFile* ini = Ini;
  const String& sec = FPersistence->Section();
  const String& n = Name();
  if (FToolBarState == tsFloating) {
    const TPoint at = GetPosition();
    ini->WriteString(sec, n + u".Name", n);
    ini->WriteInteger(sec, n + u".State", Integer(tsFloating));
    ini->WriteInteger(sec, n + u".FloatingRows", FFloatingRows);
    // Without its window and the place that window last had, a floating
    // toolbar does not know where it floats: the place stored stays rather
    // than the toolbar's place inside the window it lost.
    if (FFloatingWindow != nullptr || FLastFloatingPlaceKnown) {
      ini->WriteInteger(sec, n + u".Left", at.X);
      ini->WriteInteger(sec, n + u".Top", at.Y);
    }
    ini->WriteInteger(sec, n + u".Width", Width());
    ini->WriteInteger(sec, n + u".Height", Height());
    ini->WriteInteger(sec, n + u".Visible", Visible() ? 1 : 0);
  }
  // Only a stored floating state is overwritten: a toolbar that never
  // floated leaves no name or state behind.
  const String stored = ini->ReadString(sec, n + u".Name", u"");
  const bool recordKept = !stored.empty() && SameText(stored, n);
  if (FToolBarState != tsFloating && recordKept && ini->ReadInteger(sec, n + u".State", 0) == Integer(tsFloating))
    ini->WriteInteger(sec, n + u".State", Integer(FToolBarState));
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    TControl* c = ListControl(FATBControls.get(), i);
    // A separator the toolbar hid for itself was not switched off by the user.
    if (StoredUnderOwnKey(c, recordKept, FToolBarState == tsFloating))
      ini->WriteInteger(sec, n + u"." + c->Name(), c->Visible() || SeparatorHiddenByItself(c) ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------
// Floating rows

namespace {
Integer Measure(const TControl* C, bool Horizontal) { return Horizontal ? C->Width() : C->Height(); }
}  // namespace

Integer TAdvCustomToolBar::GetMaxFloatingRows() {
  const bool h = IsHorizontal();
  const Integer count = ToolBarControlCount();
  Integer largest = 0;
  for (Integer i = 0; i < count; ++i) largest = std::max(largest, Measure(ListControl(FATBControls.get(), i), h));
  const Integer len = std::max(FMinLength, largest + 2);
  Integer rows = 1, pos = 2;
  for (Integer i = 0; i < count; ++i) {
    const Integer m = Measure(ListControl(FATBControls.get(), i), h);
    if (m > len - pos) {
      ++rows;
      pos = 2;
    }
    pos += m;
    if (pos >= len) {
      ++rows;
      pos = 2;
    }
  }
  return rows > 1 && rows > count ? count : rows;
}

namespace {
// The length that flows the controls into at most Rows rows, and the rows
// it takes; the length grows in steps of 10 from the largest control.
void FlowRows(const std::vector<Integer>& Measures, Integer MinLength, Integer Rows, Integer& ARowsTaken,
              Integer& ALength) {
  Rows = std::max<Integer>(Rows, 1);
  Integer largest = 0;
  for (Integer m : Measures) largest = std::max(largest, m);
  Integer L = std::max(largest + 4, MinLength);
  Integer slack = L;
  for (;;) {
    Integer pos = 2, rows = 1;
    for (Integer m : Measures) {
      if (m > L - pos - 2) {
        slack = std::min(slack, L - pos - 2);
        ++rows;
        pos = 2;
      }
      pos += m;
      if (rows > Rows) break;
    }
    // One row fits once the length passes the controls' total and 4: the
    // passes end there at the latest, whatever Rows asks.
    if (rows > Rows) {
      L += 10;
      continue;
    }
    if (rows > 1) {
      slack = std::min(slack, L - pos - 2);
      L -= std::max(0, slack);
    }
    ARowsTaken = rows;
    ALength = L;
    return;
  }
}
}  // namespace

void TAdvCustomToolBar::CalcFloatingSize(Integer& AHeight, Integer& ALength) {
  std::vector<Integer> measures;
  const bool h = IsHorizontal();
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (TControl* c = ListControl(FATBControls.get(), i); c->Visible()) measures.push_back(Measure(c, h));
  Integer rows = 1;
  FlowRows(measures, FMinLength, std::max(1, FFloatingRows), rows, ALength);
  AHeight = rows * FSizeAtDock + ScaleToolBarSize(FCaptionHeight, ToolBarScale());
}

bool TAdvCustomToolBar::CalcSizeForRows(Integer ARows, Integer& AHeight, Integer& ALength) {
  if (ARows <= 0 || ARows > GetMaxFloatingRows()) return false;
  std::vector<Integer> measures;
  const bool h = IsHorizontal();
  for (Integer i = 0; i < ToolBarControlCount(); ++i) measures.push_back(Measure(ListControl(FATBControls.get(), i), h));
  Integer rows = 1;
  FlowRows(measures, FMinLength, ARows, rows, ALength);
  AHeight = rows * FSizeAtDock + ScaleToolBarSize(FCaptionHeight, ToolBarScale());
  return true;
}

void TAdvCustomToolBar::SetFloatingRows(Integer ARows) {
  if (ARows <= 0 || ARows == FFloatingRows || ARows > GetMaxFloatingRows()) return;
  FFloatingRows = ARows;
  if (ComponentState().Contains(csLoading)) return;
  ArrangeControls(true);
  if (FToolBarState == tsFloating && FFloatingWindow != nullptr) FFloatingWindow->SetWindowSize();
}

}  // namespace toolbar
