/*
 * Implements an owner-drawn status bar whose panels live in a collection. Each panel holds its
 * text, width, style and a progress gauge, and reports edits back to the bar, which invalidates
 * itself. Colours come from a styler component: the bar owns an internal styler and may point at
 * an external one, which broadcasts changes to every registered bar through its control list and
 * free notifications. Panel rectangles come from one left-to-right walk over the widths, where an
 * optional stretch panel absorbs the leftover space; hit tests, anchor lookup and hints all reuse
 * that walk. A 100 ms window timer refreshes clock, lock-key, blink and animation panels, and the
 * mouse handlers stop as soon as an application event has freed the bar.
 */
#include "controls/AdvOfficeStatusBar.h"

#include <algorithm>

#include "controls/AdvGlowButton.h"
#include "controls/AdvOfficeStatusBarStylers.h"
#include "foundation/pictures/PictureContainer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Shell.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

using namespace officestatusbar;

namespace {

// Only web and mail addresses are handed to the shell: anything else could
// start a program or open a local file.
bool StatusBarIsOpenableURL(const String& Anchor) {
  const String lower = LowerCase(Anchor);
  return lower.rfind(u"http://", 0) == 0 || lower.rfind(u"https://", 0) == 0 || lower.rfind(u"mailto:", 0) == 0;
}

}  // namespace

// ---------------------------------------------------------------- TDbgList

namespace officestatusbar {

// Index must be below Count: Index 3 in a three-item list throws before anything is read.
void* TDbgList::GetItemsEx(Integer Index) const {
  if (Index >= Count()) throw Exception(u"Index out of bounds in list read access");
  return Items(Index);
}

// Same bound as the read: the write throws instead of growing the list.
void TDbgList::SetItemsEx(Integer Index, void* Item) {
  if (Index >= Count()) throw Exception(u"Index out of bounds in list write access");
  SetItems(Index, Item);
}

// A source that is not a TVistaBackground goes to the base class. The colours and FSteps are
// written straight into the fields, so no per-field change event fires.
void TVistaBackground::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TVistaBackground*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorMirrorHot = s->FColorMirrorHot;
  FColorMirrorHotTo = s->FColorMirrorHotTo;
  FColorDown = s->FColorDown;
  FColorDownTo = s->FColorDownTo;
  FColorMirrorDown = s->FColorMirrorDown;
  FColorMirrorDownTo = s->FColorMirrorDownTo;
  FBorderColor = s->FBorderColor;
  FBorderColorHot = s->FBorderColorHot;
  FBorderColorDown = s->FBorderColorDown;
  FTextColor = s->FTextColor;
  FTextColorHot = s->FTextColorHot;
  FTextColorDown = s->FTextColorDown;
  FSeperatorColor = s->FSeperatorColor;
  FSteps = s->FSteps;
  SetTextStyle(s->FTextStyle);  // the one notification
}

}  // namespace officestatusbar

// ---------------------------------------------------------------- TProgressStyle

void TProgressStyle::Assign(TPersistent* Source) {
  // Range, position and FOldPerc are copied as they stand, with no clamping and no invalidate. The
  // panel's own Assign repaints once after calling this.
  auto* s = dynamic_cast<TProgressStyle*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FBackGround = s->FBackGround;
  FIndication = s->FIndication;
  FMin = s->FMin;
  FMax = s->FMax;
  FPosition = s->FPosition;
  FLevel0Color = s->FLevel0Color;
  FLevel0ColorTo = s->FLevel0ColorTo;
  FLevel1Color = s->FLevel1Color;
  FLevel1ColorTo = s->FLevel1ColorTo;
  FLevel2Color = s->FLevel2Color;
  FLevel2ColorTo = s->FLevel2ColorTo;
  FLevel3Color = s->FLevel3Color;
  FLevel3ColorTo = s->FLevel3ColorTo;
  FLevel1Perc = s->FLevel1Perc;
  FLevel2Perc = s->FLevel2Perc;
  FBorderColor = s->FBorderColor;
  FShowBorder = s->FShowBorder;
  FStacked = s->FStacked;
  FShowPercentage = s->FShowPercentage;
  FCompletionSmooth = s->FCompletionSmooth;
  FShowGradient = s->FShowGradient;
  FPrefix = s->FPrefix;
  FSuffix = s->FSuffix;
  FOldPerc = s->FOldPerc;
}

// Gives the gauge percentage, rounded and clamped to 0..100. For example, Min 0, Max 200 and
// Position 50 give 25. An empty range (Min == Max) gives 0. A reversed range multiplies the raw
// offset by 100, so with Min 10 and Max 5, Position 10 gives 0 and Position 11 gives 100.
Integer TProgressStyle::Percent() const {
  Integer p;
  if (FMax - FMin > 0) p = Integer(Round(double(FPosition - FMin) / double(FMax - FMin) * 100.0));
  else if (FMin == FMax) p = 0;
  else p = Integer(Round(double(FPosition - FMin) * 100.0));
  // The clamp is needed because the setters only clamp Position while Max >= Min, so a reversed
  // range can leave Position anywhere.
  return std::clamp(p, 0, 100);
}

// Only the owning panel's rectangle is invalidated, not the whole bar. A style with no owner panel
// does nothing.
void TProgressStyle::Invalidate() {
  if (FOwner) FOwner->InvalidatePanel();
}

// Empty and reversed ranges return early and leave FOldPerc untouched. Otherwise the gauge
// repaints only when the rounded percentage moves. For example, with Max 1000, moving Position
// from 0 to 1 gives 0.1%, which rounds to 0, so nothing repaints.
void TProgressStyle::RangeChanged() {
  if (FMax - FMin <= 0) return;
  // The repaint test uses the very percentage the gauge draws.
  const Integer p = Percent();
  if (p != FOldPerc) Invalidate();
  FOldPerc = p;
}

// When the new range is not reversed, Position is pulled into it. For example, Min 0, Max 100 and
// Position 5 followed by SetMin(10) make Position 10.
void TProgressStyle::SetMin(Integer v) {
  if (v == FMin) return;
  FMin = v;
  if (FMax >= FMin) FPosition = std::clamp(FPosition, FMin, FMax);
  RangeChanged();
}

void TProgressStyle::SetMax(Integer v) {
  if (v == FMax) return;
  FMax = v;
  if (FMax >= FMin) FPosition = std::clamp(FPosition, FMin, FMax);
  RangeChanged();
}

// Clamping happens before the equality test. With Max 100 and Position 100, SetPosition(150)
// clamps to 100 and returns without any repaint.
void TProgressStyle::SetPosition(Integer v) {
  if (FMax >= FMin) v = std::clamp(v, FMin, FMax);
  if (v == FPosition) return;
  FPosition = v;
  RangeChanged();
}

// ---------------------------------------------------------------- TAdvOfficeStatusPanel

TAdvOfficeStatusPanel::TAdvOfficeStatusPanel(TCollection* Collection)
    : TCollectionItem(nullptr),
      FDateFormat(FormatSettings.ShortDateFormat),
      FTimeFormat(FormatSettings.LongTimeFormat),
      FOfficeHint(std::make_unique<TAdvHintInfo>()),
      FProgress(std::make_unique<TProgressStyle>(this)),
      FImageIndexes(std::make_unique<TStringList>()) {
  // Join only once the members exist: the collection's change reaches the bar at once.
  SetCollection(Collection);
  // The panel takes the bar's BiDi mode only when its collection belongs to a bar. Date and time
  // formats were seeded from the current format settings when the panel was built.
  if (TAdvOfficeStatusBar* bar = StatusBar()) FBiDiMode = bar->BiDiMode();
}

// The hint info, progress style and image-index list are unique_ptr members and are freed with the
// panel.
TAdvOfficeStatusPanel::~TAdvOfficeStatusPanel() = default;

// Returns null when the panel is outside a TAdvOfficeStatusPanels or that collection has no bar.
// Every repaint path goes through here, so a detached panel only stores its values.
TAdvOfficeStatusBar* TAdvOfficeStatusPanel::StatusBar() const {
  auto* c = dynamic_cast<TAdvOfficeStatusPanels*>(Collection());
  return c ? c->StatusBar() : nullptr;
}

// Copies text, width, alignment, bevel, style, formats, progress, hint, appearance, autosize, min
// width, vertical alignment and tag, then repaints once. Button, Enabled, image index, image
// indexes, HTML offsets, BiDi and animation fields are not copied, so FlipChildren leaves them in
// their old positions.
void TAdvOfficeStatusPanel::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvOfficeStatusPanel*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FText = s->FText;
  FWidth = s->FWidth;
  FAlignment = s->FAlignment;
  FBevel = s->FBevel;
  FStyle = s->FStyle;
  FDateFormat = s->FDateFormat;
  FTimeFormat = s->FTimeFormat;
  FProgress->Assign(s->FProgress.get());
  FOfficeHint->Assign(s->FOfficeHint.get());
  FAppearanceStyle = s->FAppearanceStyle;
  FAutoSize = s->FAutoSize;
  FMinWidth = s->FMinWidth;
  FVAlignment = s->FVAlignment;
  FTag = s->FTag;
  Repaint();
}

// A panel with empty text shows the base class's display name in designers.
String TAdvOfficeStatusPanel::GetDisplayName() const {
  return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

// This is the hit-test rectangle (PanelWalk with Paint false). A detached panel gets
// (-1,-1,-1,-1).
TRect TAdvOfficeStatusPanel::Rect() const {
  TAdvOfficeStatusBar* bar = StatusBar();
  return bar ? bar->PanelRect(Index()) : ::Rect(-1, -1, -1, -1);
}

// Steps by one only while below Max, so at Max this does nothing. SetPosition then repaints
// through RangeChanged if the rounded percentage changed.
void TAdvOfficeStatusPanel::StepIt() {
  if (FProgress->Position() < FProgress->Max()) FProgress->SetPosition(FProgress->Position() + 1);
}

// Slots past the end report -1, the same value used for padding.
Integer TAdvOfficeStatusPanel::GetImageIndexes(Integer Index) const {
  if (Index < 0 || Index >= FImageIndexes->Count()) return -1;
  return StrToInt(FImageIndexes->Strings(Index));
}

// Pads with "-1" entries up to Index and stores the value as a string. For example, on an empty
// list SetImageIndexes(2, 7) gives "-1", "-1", "7". A negative Index is ignored, and nothing is
// repainted.
void TAdvOfficeStatusPanel::SetImageIndexes(Integer Index, Integer Value) {
  if (Index < 0) return;
  while (FImageIndexes->Count() <= Index) FImageIndexes->Add(u"-1");
  FImageIndexes->SetStrings(Index, IntToStr(Value));
}

// Acts only while the panel follows its parent, and only when it has a bar to read the mode from.
void TAdvOfficeStatusPanel::ParentBiDiModeChanged() {
  if (!FParentBiDiMode) return;
  if (TAdvOfficeStatusBar* bar = StatusBar()) {
    FBiDiMode = bar->BiDiMode();
    Repaint();
  }
}

// Goes through the bar's PanelChanged, which invalidates the whole bar and, when a window exists,
// paints it at once.
void TAdvOfficeStatusPanel::Repaint() {
  if (TAdvOfficeStatusBar* bar = StatusBar()) bar->PanelChanged(this);
}

// Invalidates only this panel's rectangle, without erasing. It does nothing before the bar has a
// window.
void TAdvOfficeStatusPanel::InvalidatePanel() {
  TAdvOfficeStatusBar* bar = StatusBar();
  if (!bar || !bar->HandleAllocated()) return;
  const TRect r = Rect();
  InvalidateRect(bar->Handle(), &r, FALSE);
}

namespace {
// Returns true only when the value actually changed, so the setters that use it skip Repaint for
// unchanged values.
template <class T>
bool StatusPanelStore(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

// These setters repaint only on a real change. The group after them repaints on every call.
void TAdvOfficeStatusPanel::SetAlignment(TAlignment v) { if (StatusPanelStore(FAlignment, v)) Repaint(); }
void TAdvOfficeStatusPanel::SetAppearanceStyle(TPanelAppearanceStyle v) {
  if (StatusPanelStore(FAppearanceStyle, v)) Repaint();
}
void TAdvOfficeStatusPanel::SetButton(bool v) { if (StatusPanelStore(FButton, v)) Repaint(); }
void TAdvOfficeStatusPanel::SetEnabled(bool v) { if (StatusPanelStore(FEnabled, v)) Repaint(); }
void TAdvOfficeStatusPanel::SetStyle(TAdvOfficeStatusPanelStyle v) { if (StatusPanelStore(FStyle, v)) Repaint(); }
void TAdvOfficeStatusPanel::SetVAlignment(TVerticalPanelAlignment v) {
  if (StatusPanelStore(FVAlignment, v)) Repaint();
}
void TAdvOfficeStatusPanel::SetWidth(Integer v) { if (StatusPanelStore(FWidth, v)) Repaint(); }

// No equality check here: assigning the same value still repaints the bar.
void TAdvOfficeStatusPanel::SetAnimated(bool v) { FAnimated = v; Repaint(); }
void TAdvOfficeStatusPanel::SetAnimationImages(TCustomImageList* v) {
  FAnimationImages = v;
  // Registering the bar for free notification lets its Notification clear this pointer when the
  // image list is freed. On a panel with no bar, no notification is registered.
  if (v) if (TAdvOfficeStatusBar* bar = StatusBar()) v->FreeNotification(bar);
  Repaint();
}
void TAdvOfficeStatusPanel::SetDateFormat(const String& v) { FDateFormat = v; Repaint(); }
void TAdvOfficeStatusPanel::SetTimeFormat(const String& v) { FTimeFormat = v; Repaint(); }
void TAdvOfficeStatusPanel::SetHTMLOffsetX(Integer v) { FHTMLOffsetX = v; Repaint(); }
void TAdvOfficeStatusPanel::SetHTMLOffsetY(Integer v) { FHTMLOffsetY = v; Repaint(); }
void TAdvOfficeStatusPanel::SetImageIndex(Integer v) { FImageIndex = v; Repaint(); }
// The given style is copied into the owned one, not adopted, so the caller keeps ownership of v.
void TAdvOfficeStatusPanel::SetProgress(TProgressStyle* v) { FProgress->Assign(v); Repaint(); }

// Turning autosize on re-measures every autosized panel. Turning it off keeps the current width
// and does not repaint.
void TAdvOfficeStatusPanel::SetAutoSize(bool v) {
  FAutoSize = v;
  if (v) if (TAdvOfficeStatusBar* bar = StatusBar()) bar->UpdateAutoWidths();
}

// An explicit mode detaches the panel from the bar's mode.
void TAdvOfficeStatusPanel::SetBiDiMode(TBiDiMode v) {
  FBiDiMode = v;
  FParentBiDiMode = false;
  Repaint();
}

// True re-reads the bar's mode at once. False keeps whatever mode the panel already has.
void TAdvOfficeStatusPanel::SetParentBiDiMode(bool v) {
  FParentBiDiMode = v;
  if (v) ParentBiDiModeChanged();
}

// Equal text returns early. UpdateStatusBar relies on this: it blanks a text and sets it back to
// force a change. A real change invalidates the whole bar and, when autosize is on, re-measures
// the widths.
void TAdvOfficeStatusPanel::SetText(const String& v) {
  if (v == FText) return;
  FText = v;
  TAdvOfficeStatusBar* bar = StatusBar();
  if (!bar) return;
  bar->Invalidate();
  if (FAutoSize) bar->UpdateAutoWidths();
}

// ---------------------------------------------------------------- TAdvOfficeStatusPanels

TAdvOfficeStatusPanels::TAdvOfficeStatusPanels(TAdvOfficeStatusBar* StatusBar)
    : TCollection(TCollectionItemClass::Of<TAdvOfficeStatusPanel>()), FStatusBar(StatusBar) {}

// Gives the bar as the collection's owner.
TPersistent* TAdvOfficeStatusPanels::GetOwner() const { return FStatusBar; }

// OnChange, which the bar wires to Invalidate, fires only when no BeginUpdate is pending, so a
// batch of edits does not fire it for each item.
void TAdvOfficeStatusPanels::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (UpdateCount() > 0) return;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- TDummyHintControl

TDummyHintControl::TDummyHintControl(TComponent* AOwner)
    : TControl(AOwner), FOfficeHint(std::make_unique<TAdvHintInfo>()) {
  // Hidden on creation: this control exists only to carry hint info. CMHintShow hands it over as
  // the hint control.
  SetVisible(false);
}

// ---------------------------------------------------------------- styler base

TCustomAdvOfficeStatusBarStyler::TCustomAdvOfficeStatusBarStyler(TComponent* AOwner)
    : TComponent(AOwner),
      FPanelAppearanceLight(std::make_unique<TVistaBackground>()),
      FPanelAppearanceDark(std::make_unique<TVistaBackground>()) {
  // Each appearance edit broadcasts through Changed, which stays quiet during BeginUpdate, loading
  // or destruction.
  FPanelAppearanceLight->OnChange = [this](TObject*) { Changed(); };
  FPanelAppearanceDark->OnChange = [this](TObject*) { Changed(); };
}

// With csDestroying set, Changed and Notification both return early for the rest of the teardown.
TCustomAdvOfficeStatusBarStyler::~TCustomAdvOfficeStatusBarStyler() {
  // No broadcasts while dying; the bars hear of it through their free notification.
  FComponentState.Include(csDestroying);
}

// AutoThemeAdapt goes through its setter, which may call ThemeChanged. The copies that follow are
// wrapped in BeginUpdate/EndUpdate, so the registered bars hear one broadcast at the end.
void TCustomAdvOfficeStatusBarStyler::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCustomAdvOfficeStatusBarStyler*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  SetAutoThemeAdapt(s->FAutoThemeAdapt);
  BeginUpdate();
  FPanelAppearanceLight->Assign(s->FPanelAppearanceLight.get());
  FPanelAppearanceDark->Assign(s->FPanelAppearanceDark.get());
  FBorderColor = s->FBorderColor;
  EndUpdate();
}

// A null control is ignored. The same control can be added more than once. The free notification
// lets this styler drop the control when it is freed.
void TCustomAdvOfficeStatusBarStyler::AddControl(TCustomControl* AControl) {
  if (!AControl) return;
  FControlList.Add(AControl);
  AControl->FreeNotification(this);
}

// Remove returns a non-negative index while a copy is still found, so the loop runs until -1.
void TCustomAdvOfficeStatusBarStyler::RemoveControl(TCustomControl* AControl) {
  // Every registration goes: a bar added twice must not stay behind as a dangling entry.
  while (FControlList.Remove(AControl) >= 0) {
  }
}

// The broadcast is skipped while updating, loading or destroying. Loaded and EndUpdate then catch
// up with one call. Only list entries that are status bars get StylerChanged. Count is re-read on
// each pass, and GetItemsEx checks each index.
void TCustomAdvOfficeStatusBarStyler::Changed() {
  if (FUpdateCount > 0 || FComponentState.Contains(csLoading) || FComponentState.Contains(csDestroying)) return;
  for (Integer i = 0; i < FControlList.Count(); ++i)
    if (auto* bar = dynamic_cast<TAdvOfficeStatusBar*>(static_cast<TObject*>(FControlList.GetItemsEx(i))))
      bar->StylerChanged();
}

// An EndUpdate at zero does nothing. Only the call that brings the count to zero broadcasts. For
// example, Begin, Begin, End (count 1, quiet), End (count 0, broadcast).
void TCustomAdvOfficeStatusBarStyler::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

// ThemeChanged runs only when the flag actually changes.
void TCustomAdvOfficeStatusBarStyler::SetAutoThemeAdapt(bool Value) {
  if (Value == FAutoThemeAdapt) return;
  FAutoThemeAdapt = Value;
  ThemeChanged();
}

void TCustomAdvOfficeStatusBarStyler::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Changed();
}

// Sends the broadcast that was held back while the component streamed in.
void TCustomAdvOfficeStatusBarStyler::Loaded() {
  TComponent::Loaded();
  Changed();
}

// A control being freed loses all its registrations. This is skipped while the styler itself is
// being destroyed.
void TCustomAdvOfficeStatusBarStyler::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && !FComponentState.Contains(csDestroying))
    if (auto* c = dynamic_cast<TCustomControl*>(AComponent)) RemoveControl(c);
  TComponent::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------- TAdvOfficeStatusBar

TAdvOfficeStatusBar::TAdvOfficeStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TAdvOfficeStatusPanels>(this)) {
  // csAcceptsControls lets child controls sit on the bar. That is why Loaded guards against a
  // child's resize freeing the bar.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csAcceptsControls});
  // The bar owns this styler as a component, and it is the fallback whenever no external styler is
  // set. The rest of the code reads FCurrentOfficeStatusBarStyler, which always points at either
  // this one or the external one.
  FInternalOfficeStatusBarStyler = new TCustomAdvOfficeStatusBarStyler(this);
  FInternalOfficeStatusBarStyler->SetName(u"InternalStyler");
  FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler;
  FInternalOfficeStatusBarStyler->AddControl(this);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetParentFont(false);
  SetHeight(19);
  SetAlign(alBottom);
  // Any change to the panel collection outside a BeginUpdate batch invalidates the bar.
  FPanels->OnChange = [this](TObject*) { Invalidate(); };
  FDummyHintControl = new TDummyHintControl(this);
  SetDoubleBuffered(true);
}

// FDestroying is set first so that Notification, UpdateAutoWidths and UpdateStatusBar return early
// during teardown. Exceptions from unregistering with the external styler are swallowed so
// destruction still completes. The internal styler is still alive here because the bar's base
// class frees its owned components later.
TAdvOfficeStatusBar::~TAdvOfficeStatusBar() {
  FDestroying = true;
  FComponentState.Include(csDestroying);
  FPanels->Clear();
  if (FOfficeStatusBarStyler) {
    try {
      FOfficeStatusBarStyler->RemoveControl(this);
      FOfficeStatusBarStyler->RemoveFreeNotification(this);
    } catch (...) {
    }
    FOfficeStatusBarStyler = nullptr;
  }
  FInternalOfficeStatusBarStyler->RemoveControl(this);
  FCurrentOfficeStatusBarStyler = nullptr;
}

// Only the immediate parent counts: a bar placed inside a panel on a form gets null, and so no
// size grip.
TCustomForm* TAdvOfficeStatusBar::ParentTForm() const { return dynamic_cast<TCustomForm*>(Parent()); }

// Start accumulates the widths of the earlier panels. Take width 300, panels 50/60/70 and panel 1
// as the stretch panel. Panel 1 gets others = 120 and ends at max(50, 300-120+50) = 230. For hit
// tests, the last panel runs 230..299. When painting with a stretch panel, the last panel keeps
// its own width, 230..300.
TRect TAdvOfficeStatusBar::PanelWalk(Integer Index, bool Paint) {
  const Integer n = FPanels->Count();
  if (Index < 0 || Index >= n) return Rect(-1, -1, -1, -1);
  const Integer w = Width();
  Integer start = 0, end = 0;
  for (Integer i = 0; i <= Index; ++i) {
    TAdvOfficeStatusPanel* p = FPanels->Items(i);
    if (i == FStretchPanel) {
      Integer others = 0;
      for (Integer j = 0; j < n; ++j)
        if (j != i) others += FPanels->Items(j)->Width();
      // Where the panels after it must begin (Width - others + its start); never before its start.
      end = std::max(start, w - others + start);
    } else if (i == n - 1 && (!Paint || FStretchPanel < 0)) {
      // The last panel is stretched to the bar's edge: 299 for hit tests, 300 when painting. It
      // can never end before its own start.
      end = std::max(start, Paint ? w : w - 1);
    } else {
      end = start + p->Width();
    }
    // Start only moves for panels before the target, so after the loop start and end are the
    // target's edges.
    if (i < Index) start = end;
  }
  // Hit rectangles leave out the top and bottom pixel rows.
  if (!Paint) return Rect(start, 1, end, Height() - 1);
  TRect r = Rect(start, 0, end, Height() - 1);
  // The paint rectangle is pulled one pixel away from the bar's left edge and from the column at
  // width - 1.
  if (r.Left == 0) r.Left = 1;
  if (r.Right == w - 1) r.Right = w - 2;
  return r;
}

// Uses the hit-test form of the walk.
TRect TAdvOfficeStatusBar::PanelRect(Integer Index) { return PanelWalk(Index, false); }

// Both edges count, and lower indexes are tried first, so a shared boundary belongs to the left
// panel. For example, with panels 0..50 and 50..110, X 50 gives 0. Each PanelRect call walks again
// from the first panel.
Integer TAdvOfficeStatusBar::GetPanel(Integer X) {
  for (Integer i = 0; i < FPanels->Count(); ++i) {
    const TRect r = PanelRect(i);
    if (X >= r.Left && X <= r.Right) return i;
  }
  return -1;
}

// AddControl may register the bar a second time with the internal styler. RemoveControl's loop
// removes every copy.
void TAdvOfficeStatusBar::RemoveStyler() {
  FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler;
  FInternalOfficeStatusBarStyler->AddControl(this);
  Invalidate();
}

// Reverses the panel order. It needs a window, panels, and the bar out of simple mode; the bool
// argument is ignored. The widths are then fixed up: with client width 300 and widths 50/60/70,
// the reversed 70/60/50 becomes 190/60/50. The fields are written directly and the edits are
// batched, so the bar repaints once.
void TAdvOfficeStatusBar::FlipChildren(bool) {
  if (!HandleAllocated() || FSimplePanel || FPanels->Count() == 0) return;
  const Integer n = FPanels->Count();
  const Integer firstWidth = FPanels->Items(0)->Width();
  Integer allButLast = 0;
  for (Integer i = 0; i < n - 1; ++i) allButLast += FPanels->Items(i)->Width();
  // This collection has no bar, so assigning into it repaints nothing.
  TAdvOfficeStatusPanels copy(nullptr);
  copy.Assign(FPanels.get());
  FPanels->BeginUpdate();
  for (Integer i = 0; i < n; ++i) FPanels->Items(i)->Assign(copy.Items(n - 1 - i));
  if (n >= 2) {
    FPanels->Items(n - 1)->FWidth = firstWidth;
    FPanels->Items(0)->FWidth = ClientWidth() - allButLast;
  }
  FPanels->EndUpdate();
  Invalidate();
}

// Handles hint actions only when AutoHint is on and no OnHint handler exists. Short-circuiting
// means DoHint runs only for hint actions. The hint goes to the simple text, or to the first
// panel. An assigned OnHint makes this return false, so the action counts as unhandled here.
bool TAdvOfficeStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* hint = dynamic_cast<THintAction*>(Action);
  if (FAutoHint && hint != nullptr && !DoHint()) {
    if (FSimplePanel || FPanels->Count() == 0)
      SetSimpleText(hint->Hint());
    else
      FPanels->Items(0)->SetText(hint->Hint());
    return true;
  }
  return false;
}

// Returns whether an application handler took the hint.
bool TAdvOfficeStatusBar::DoHint() {
  if (OnHint) {
    OnHint(this);
    return true;
  }
  return false;
}

bool TAdvOfficeStatusBar::HasSizeGrip() {
  auto* form = ParentTForm();
  if (!form) return false;
  // The pager lives in a library above this one: it is known by its class
  // name, and a class an application derives from it counts as well.
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (GlowIsClass(form->Controls(i), u"TZadEdevAziPager")) return true;
  // No form class here implements the ribbon form's interface.
  return form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin;
}

// Requires the SizeGrip property, a form that allows a grip, and a form that is not maximized.
// With no form, HasSizeGrip already returns false.
bool TAdvOfficeStatusBar::SizeGripShown() {
  if (!FSizeGrip || !HasSizeGrip()) return false;
  auto* form = ParentTForm();
  return !form || form->WindowState() != wsMaximized;
}

// Widths are written directly and one Invalidate follows the whole pass. Panels with autosize off,
// and styles not listed below such as progress and animation, keep their widths.
void TAdvOfficeStatusBar::UpdateAutoWidths() {
  if (FDestroying) return;
  // Without a window (or a parent to make one) there is nothing to measure with.
  if (!HandleAllocated() && !Parent()) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  for (Integer i = 0; i < FPanels->Count(); ++i) {
    TAdvOfficeStatusPanel* p = FPanels->Items(i);
    if (!p->FAutoSize) continue;
    Integer candidate = -1;
    if (p->FStyle == psHTML) {
      // HTML is measured in hit-test mode inside a 1000x100 box. The width is max(MinWidth, XSize
      // + 10), and the last-panel grip allowance below does not apply.
      TStatusHTMLArgs a = HTMLArgs(p->FText, Rect(0, 0, 1000, 100));
      a.HitTestPass = true;
      const TStatusHTMLResult res = StatusHTMLRender(a);
      p->FWidth = std::max(p->FMinWidth, res.XSize + 10);
      continue;
    }
    String text;
    Integer imageWidth = 0;
    switch (p->FStyle) {
      case psText: case psTime: case psDate: text = p->FText; break;
      // Lock-key panels are measured with their "on" label even while the key is off, so the width
      // does not jump when UpdateStatusBar blanks the text.
      case psNumLock: text = u"NUM"; break;
      case psCapsLock: text = u"CAP"; break;
      case psScrollLock: text = u"SCRL"; break;
      case psImage:
        text = p->FText;
        if (FImages && p->FImageIndex >= 0) imageWidth = FImages->Width();
        break;
      default: continue;
    }
    // Empty text keeps the previous width, for example a clock panel before its first tick.
    if (text.empty()) continue;
    TRect tr;
    DrawPanelText(c, taLeftJustify, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, Rect(0, 0, 1000, 100), false, true,
                  FAntiAlias, false, true, c->Font(), text, tr);
    // 12 pixels of padding. A 40-pixel text with a 16-pixel image gives 68; with MinWidth 80 the
    // result is 80.
    candidate = tr.Width() + imageWidth + 12;
    Integer w = std::max(p->FMinWidth, candidate);
    // The last panel gets 16 more pixels whenever SizeGrip is set, even when the grip is not
    // shown.
    if (i == FPanels->Count() - 1 && FSizeGrip) w += 16;
    p->FWidth = w;
  }
  Invalidate();
}

// Update() paints at once when a window exists, so panel edits show before control returns.
void TAdvOfficeStatusBar::PanelChanged(TAdvOfficeStatusPanel*) {
  Invalidate();
  if (HandleAllocated()) Update();
}

// --- properties

void TAdvOfficeStatusBar::SetAntiAlias(gdiplus::TAntiAlias v) { FAntiAlias = v; Invalidate(); }

// Image panels add the image width to their measurement, so a new list re-measures the autosized
// panels.
void TAdvOfficeStatusBar::SetImages(TCustomImageList* v) {
  FImages = v;
  if (v) v->FreeNotification(this);
  UpdateAutoWidths();
  Invalidate();
}

void TAdvOfficeStatusBar::SetDisabledImages(TCustomImageList* v) {
  FDisabledImages = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TAdvOfficeStatusBar::SetPictureContainer(TPictureContainer* v) {
  FPictureContainer = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TAdvOfficeStatusBar::SetShowSplitter(bool v) { FShowSplitter = v; Invalidate(); }
void TAdvOfficeStatusBar::SetSimplePanel(bool v) { FSimplePanel = v; Invalidate(); }
// Right-to-left mode stores the text with its tab prefix, so the stored text can differ from v.
void TAdvOfficeStatusBar::SetSimpleText(const String& v) {
  FSimpleText = UseRightToLeftAlignment() ? RightToLeftSimpleText(v) : v;
  Invalidate();
}

// Two tabs in front move the text to the right edge when read right to left;
// a text that has them already keeps two, however often the mode changes.
String TAdvOfficeStatusBar::RightToLeftSimpleText(const String& v) {
  // For example, "Ready" becomes two tabs followed by "Ready", and passing that result in again
  // returns it unchanged.
  return v.starts_with(u"\t\t") ? v : u"\t\t" + v;
}

// Only a real change recreates the window. Without a handle the new value is simply used later.
void TAdvOfficeStatusBar::SetSizeGrip(bool v) {
  if (v == FSizeGrip) return;
  FSizeGrip = v;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

// -1 turns stretching off. Values outside -1..Count-1 are ignored. An index that later exceeds the
// panel count matches no panel in PanelWalk.
void TAdvOfficeStatusBar::SetStretchPanel(Integer v) {
  if (v < -1 || v >= FPanels->Count()) return;
  FStretchPanel = v;
  Invalidate();
}

// Setting the same external styler again is a no-op, but null always runs. The old external styler
// drops the bar's registration and free notification. The new one gets both, and null falls back
// to the internal styler.
void TAdvOfficeStatusBar::SetStyler(TCustomAdvOfficeStatusBarStyler* v) {
  if (v && v == FOfficeStatusBarStyler) return;
  // The internal styler is never unregistered here, so it keeps the bar for when it becomes the
  // fallback again.
  if (FOfficeStatusBarStyler && FOfficeStatusBarStyler != FInternalOfficeStatusBarStyler) {
    FOfficeStatusBarStyler->RemoveControl(this);
    FOfficeStatusBarStyler->RemoveFreeNotification(this);
  }
  FOfficeStatusBarStyler = v;
  if (v) {
    FCurrentOfficeStatusBarStyler = v;
    v->AddControl(this);
    v->FreeNotification(this);
  } else {
    FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler;
  }
  Invalidate();
}

// Turning this on stops font inheritance and copies the screen's hint font. Turning it off keeps
// the current font.
void TAdvOfficeStatusBar::SetUseSystemFont(bool v) {
  if (v) SetParentFont(false);
  FUseSystemFont = v;
  ApplySystemFont();
}

void TAdvOfficeStatusBar::ApplySystemFont() {
  // While loading this does nothing, and Loaded calls it again afterwards.
  if (FUseSystemFont && !FComponentState.Contains(csLoading) && Screen) Font()->Assign(Screen->HintFont());
}

void TAdvOfficeStatusBar::SetUIStyle(TVornStyle v) {
  FVornStyle = v;
  SetComponentStyle(v);
}

// In simple right-to-left mode only the simple text gains its tabs. Otherwise each panel that
// follows its parent copies the new mode.
void TAdvOfficeStatusBar::SetBiDiMode(TBiDiMode v) {
  FBiDiMode = v;
  if (FSimplePanel && UseRightToLeftAlignment())
    FSimpleText = RightToLeftSimpleText(FSimpleText);
  else
    for (Integer i = 0; i < FPanels->Count(); ++i) FPanels->Items(i)->ParentBiDiModeChanged();
  Invalidate();
}

// --- style operations

void TAdvOfficeStatusBar::SetComponentStyle(TVornStyle AStyle) {
  // With an external styler, nothing changes, not even FVornStyle. tsCustom stores the style and
  // keeps the internal colours. Any other style is built in a temporary styler and copied in, and
  // that Assign broadcasts once.
  if (FOfficeStatusBarStyler) return;
  FVornStyle = AStyle;
  if (AStyle == tsCustom) return;
  TAdvOfficeStatusBarOfficeStyler temp(nullptr);
  temp.SetComponentStyle(AStyle);
  FInternalOfficeStatusBarStyler->Assign(&temp);
}

// Unlike SetComponentStyle, tsCustom is applied as well.
void TAdvOfficeStatusBar::SetComponentStyleAndAppColor(TVornStyle AStyle, TColor AAppColor) {
  if (FOfficeStatusBarStyler) return;
  FVornStyle = AStyle;
  TAdvOfficeStatusBarOfficeStyler temp(nullptr);
  temp.SetComponentStyleAndAppColor(AStyle, AAppColor);
  FInternalOfficeStatusBarStyler->Assign(&temp);
}

// The tones are written into the current styler. When that is an external styler, every bar
// registered with it changes too. BeginUpdate/EndUpdate turns all these setter calls into one
// broadcast.
void TAdvOfficeStatusBar::SetColorTones(const TColorTones& ATones) {
  // Empty tones mean "no tones": leave the flat look and keep the colours as they are.
  FMetro = !IsColorTonesEmpty(ATones);
  if (!FMetro) {
    Invalidate();
    return;
  }
  TCustomAdvOfficeStatusBarStyler* s = FCurrentOfficeStatusBarStyler;
  s->BeginUpdate();
  s->SetBorderColor(ATones.Background.BorderColor);
  TVistaBackground* light = s->PanelAppearanceLight();
  TVistaBackground* dark = s->PanelAppearanceDark();
  for (TVistaBackground* a : {light, dark}) {
    // The light appearance takes the Background tone and the dark one takes Foreground. Hover and
    // Selected are shared by both. Setting the from, to and mirror colours to one brush makes each
    // state flat.
    const TColorTone& t = a == light ? ATones.Background : ATones.Foreground;
    a->SetBorderColor(clNone);
    a->SetColor(t.BrushColor);
    a->SetColorTo(t.BrushColor);
    a->SetColorMirror(t.BrushColor);
    a->SetColorMirrorTo(t.BrushColor);
    a->SetTextColor(t.TextColor);
    a->SetTextColorHot(ATones.Hover.TextColor);
    a->SetTextColorDown(ATones.Selected.TextColor);
    a->SetColorHot(ATones.Hover.BrushColor);
    a->SetColorHotTo(ATones.Hover.BrushColor);
    a->SetColorMirrorHot(ATones.Hover.BrushColor);
    a->SetColorMirrorHotTo(ATones.Hover.BrushColor);
    a->SetBorderColorHot(ATones.Hover.BorderColor);
    a->SetColorDown(ATones.Selected.BrushColor);
    a->SetColorDownTo(ATones.Selected.BrushColor);
    a->SetColorMirrorDown(ATones.Selected.BrushColor);
    a->SetColorMirrorDownTo(ATones.Selected.BrushColor);
    a->SetBorderColorDown(ATones.Selected.BorderColor);
  }
  s->EndUpdate();
  Invalidate();
}

// --- life cycle

void TAdvOfficeStatusBar::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  // The height is kept, and the cursor is remembered so that MouseMove can tell whether the hand
  // cursor was the bar's own.
  FDTHeight = Height();
  FOldCursor = Cursor();
  if (auto* form = ParentTForm()) {
    // A scaled form at 144 PPI gives factor 1.5, so a width of 100 becomes 150. An unscaled form
    // gives 1.0 and leaves the widths as they are.
    const double factor = form->Scaled() ? form->PixelsPerInch() / 96.0 : 1.0;
    for (Integer i = 0; i < FPanels->Count(); ++i)
      FPanels->Items(i)->FWidth = Integer(Round(FPanels->Items(i)->FWidth * factor));
    if (!form->Scaled()) {
      FUseSystemFont = false;
      // A child sized to the bar's font resizes, and its OnResize may free the bar.
      Font()->Assign(form->Font());
      if (watch.Gone()) return;
    }
  }
  // An even height is raised by one, for example 20 becomes 21.
  if (Height() % 2 == 0) SetHeight(Height() + 1);
  if (watch.Gone()) return;
  // Clock and lock-key panels are filled before the widths are measured, so autosize sees their
  // real text and not an empty string.
  UpdateStatusBar();
  ApplySystemFont();  // likewise
  if (watch.Gone()) return;
  UpdateAutoWidths();
}

void TAdvOfficeStatusBar::CreateWnd() {
  TCustomControl::CreateWnd();
  // The DPI scale and whether the form is scaled are read again each time the window is created. A
  // bar with no form counts as scaled.
  FDPIScale = GetControlDPIScale(this, nullptr);
  auto* form = ParentTForm();
  FFormScaled = form ? form->Scaled() : true;
  // If SetTimer fails, FTimerID stays 0, so no WM_TIMER is accepted and DestroyWnd kills nothing.
  FTimerID = SetTimer(Handle(), StatusTimerID, 100) ? StatusTimerID : 0;
}

void TAdvOfficeStatusBar::DestroyWnd() {
  // The timer is killed before the base destroys the window. A recreated window gets a new timer
  // from CreateWnd.
  if (FTimerID && HandleAllocated()) KillTimer(Handle(), FTimerID);
  FTimerID = 0;
  TCustomControl::DestroyWnd();
}

void TAdvOfficeStatusBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_ACTIONEXECUTE) {
    // Result 1 tells the sender the action was handled.
    Message.Result = ExecuteAction(reinterpret_cast<TBasicAction*>(Message.LParam)) ? 1 : 0;
    return;
  }
  switch (Message.Msg) {
    case WM_TIMER:
      // Only the bar's own timer steps the panels.
      if (FTimerID != 0 && Message.WParam == FTimerID) {
        // UpdateStatusBar sees the count before it is stepped. FTimerCount cycles 0..10, so the
        // blink counts 5 and 10 come round every 1.1 s of 100 ms ticks. Timer messages never reach
        // the base class.
        UpdateStatusBar();
        FTimerCount = FTimerCount >= 10 ? 0 : FTimerCount + 1;
      }
      return;
    case WM_GETTEXTLENGTH:
      // Reports the simple text's length in characters, whatever the panels show.
      Message.Result = LRESULT(FSimpleText.size());
      return;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

void TAdvOfficeStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  // Every pointer to the freed component is cleared. This is skipped while the bar itself is being
  // destroyed.
  if (Operation == opRemove && !FDestroying) {
    if (AComponent == FOfficeStatusBarStyler) {
      FOfficeStatusBarStyler = nullptr;
      FCurrentOfficeStatusBarStyler = FInternalOfficeStatusBarStyler;
      // FOfficeStatusBarStyler is already null, so SetComponentStyle goes ahead and re-applies the
      // stored style to the internal styler.
      SetComponentStyle(FVornStyle);
      Invalidate();
    }
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FDisabledImages) FDisabledImages = nullptr;
    if (FPictureContainer && AComponent == FPictureContainer)
      FPictureContainer = nullptr;
    for (Integer i = 0; i < FPanels->Count(); ++i)
      if (AComponent == FPanels->Items(i)->FAnimationImages) FPanels->Items(i)->FAnimationImages = nullptr;
  }
  TCustomControl::Notification(AComponent, Operation);
}

// Runs on each timer tick and once from Loaded. SetText ignores equal text, so clock panels
// repaint only when the formatted output changes. Lock-key panels use the low bit of GetKeyState,
// the toggle state. Blink and animation panels set a different text and then restore it, to force
// a repaint.
void TAdvOfficeStatusBar::UpdateStatusBar() {
  if (FDestroying) return;
  for (Integer i = 0; i < FPanels->Count(); ++i) {
    TAdvOfficeStatusPanel* p = FPanels->Items(i);
    switch (p->FStyle) {
      case psHTML:
        // The tag test ignores case.
        if (UpperCase(p->FText).find(u"<BLINK") != String::npos && (FTimerCount == 5 || FTimerCount == 10)) {
          const String t = p->FText;
          p->SetText(u"");
          p->SetText(t);
        }
        break;
      case psTime: p->SetText(FormatDateTime(p->FTimeFormat, Now())); break;
      case psDate: p->SetText(FormatDateTime(p->FDateFormat, Now())); break;
      case psNumLock: p->SetText((GetKeyState(VK_NUMLOCK) & 1) ? u"NUM" : u""); break;
      case psCapsLock: p->SetText((GetKeyState(VK_CAPITAL) & 1) ? u"CAP" : u""); break;
      case psScrollLock: p->SetText((GetKeyState(VK_SCROLL) & 1) ? u"SCRL" : u""); break;
      case psAnimation:
        // The frame advances when the count is a multiple of AnimationDelay + 1. Delay 0 steps on
        // every tick; delay 2 steps at counts 0, 3, 6 and 9. The index wraps to 0 at the image
        // count.
        if (p->FAnimationImages && FTimerCount % (p->FAnimationDelay + 1) == 0) {
          ++p->FAnimIndex;
          if (p->FAnimIndex >= p->FAnimationImages->Count()) p->FAnimIndex = 0;
          const String t = p->FText;
          p->SetText(u"*");
          p->SetText(t);
        }
        break;
      default: break;
    }
  }
}

// --- mouse

String TAdvOfficeStatusBar::AnchorAt(Integer X, Integer Y, String* Title) {
  // Builds the same text rectangle for hit testing and then asks the HTML renderer whether (X,Y)
  // is on an anchor. The anchor is returned, and its title is written when Title is given. A miss
  // returns empty. The simple panel uses the whole bar minus a one-pixel border and turns word
  // wrap off.
  TRect r;
  String text;
  if (FSimplePanel) {
    r = Rect(1, 1, Width() - 1, Height() - 1);
    text = FSimpleText;
  } else {
    const Integer i = GetPanel(X);
    if (i < 0) return {};
    TAdvOfficeStatusPanel* p = FPanels->Items(i);
    // Anchors exist only where mini-HTML is drawn.
    if (p->FStyle != psHTML) return {};
    r = PanelRect(i);
    r.Left += p->FHTMLOffsetX + 2;
    r.Top += p->FHTMLOffsetY + 2;
    r.Right -= 2;
    // The last panel leaves 15 pixels for a visible grip.
    if (i == FPanels->Count() - 1 && SizeGripShown()) r.Right -= 15;
    text = p->FText;
    if (p->FAlignment != taLeftJustify) {
      TStatusHTMLArgs m = HTMLArgs(text, r);
      m.HitTestPass = true;
      const Integer xs = StatusHTMLRender(m).XSize;
      // For example, a 200-pixel box holding 80 pixels of centred HTML moves Left by 60.
      // Right-justified text starts at Right - 80 - offsetX. Text wider than the box stays
      // left-aligned.
      if (xs < r.Width()) {
        if (p->FAlignment == taRightJustify) r.Left = r.Right - xs - p->FHTMLOffsetX;
        else r.Left += (r.Width() - xs) / 2;
      }
    }
  }
  TStatusHTMLArgs a = HTMLArgs(text, r);
  a.Hit = Point(X, Y);
  a.HitTestPass = true;
  a.KeepColors = true;
  a.BlinkVisible = true;
  if (FSimplePanel) a.WrapWords = false;
  const TStatusHTMLResult res = StatusHTMLRender(a);
  if (!res.Hit) return {};
  if (Title) *Title = res.Title;
  return res.Anchor;
}

// The same index changes nothing. Otherwise the old pressed panel is released, and the new one is
// pressed only if it is a button panel and Y lies strictly inside the bar.
void TAdvOfficeStatusBar::SetDownPanel(Integer Index, Integer Y) {
  if (Index == FDownPanelIndex) return;
  if (FDownPanelIndex >= 0) {
    FDownPanelIndex = -1;
    Invalidate();
  }
  if (Index >= 0 && FPanels->Items(Index)->FButton && Y > 0 && Y < Height()) {
    FDownPanelIndex = Index;
    Invalidate();
  }
}

// Same rules as SetDownPanel, applied to the hover highlight.
void TAdvOfficeStatusBar::SetHotPanel(Integer Index, Integer Y) {
  if (Index == FHotPanelIndex) return;
  if (FHotPanelIndex >= 0) {
    FHotPanelIndex = -1;
    Invalidate();
  }
  if (Index >= 0 && FPanels->Items(Index)->FButton && Y > 0 && Y < Height()) {
    FHotPanelIndex = Index;
    Invalidate();
  }
}

// The mouse handlers run the application's events, which may free the bar or
// its form: nothing of it is touched after one that freed it.

void TAdvOfficeStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (watch.Gone()) return;
  const Integer index = GetPanel(X);
  // The pressed state is set before the events run. The click events get -1 when X is outside
  // every panel.
  SetDownPanel(index, Y);
  if (Button == mbLeft && OnPanelClick) OnPanelClick(this, index);
  if (Button == mbRight && OnPanelRightClick) OnPanelRightClick(this, index);
  // Anchors follow the left button only.
  if (watch.Gone() || Button != mbLeft) return;
  const String anchor = AnchorAt(X, Y);
  if (anchor.empty()) return;
  if (anchor.find(u"://") != String::npos || anchor.find(u"mailto:") != String::npos) {
    if (StatusBarIsOpenableURL(anchor)) ShellExecute(nullptr, u"open", anchor, u"", u"", SW_SHOWNORMAL);
  } else if (OnAnchorClick) {
    OnAnchorClick(this, anchor);
  }
}

// Only the pressed look is released here; the click events are raised on mouse-down.
void TAdvOfficeStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (watch.Gone()) return;
  if (FDownPanelIndex >= 0) {
    FDownPanelIndex = -1;
    Invalidate();
  }
}

void TAdvOfficeStatusBar::WMLButtonDblClk(TMessage& Message) {
  TDestroyWatch watch(this);
  TCustomControl::WMLButtonDblClk(Message);
  if (watch.Gone()) return;
  // X comes from the message's client coordinates. The handler gets -1 when X is outside every
  // panel.
  if (OnPanelDblClick) OnPanelDblClick(this, GetPanel(GET_X_LPARAM(Message.LParam)));
}

// The anchor is found before any event runs. Moving to another panel cancels any showing hint, so
// the new panel's hint can appear.
void TAdvOfficeStatusBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  const String anchor = AnchorAt(X, Y);
  const Integer index = GetPanel(X);
  if (index != FMousePanel) {
    if (Application) Application->CancelHint();
    FMousePanel = index;
  }
  if (index < 0) SetHotPanel(-1, Y);
  else SetHotPanel(index, Y);
  if (!anchor.empty()) {
    // A default cursor means the mouse was not yet over an anchor, and moving straight to a
    // different anchor also fires OnAnchorEnter again.
    if (Cursor() == crDefault || anchor != FAnchor) {
      FAnchor = anchor;
      SetCursor(crHandPoint);
      if (FAnchorHint && Application) Application->CancelHint();
      TDestroyWatch watch(this);
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
      if (watch.Gone()) return;
    }
  } else if (Cursor() == crHandPoint && FOldCursor != crHandPoint) {
    SetCursor(crDefault);
    TDestroyWatch watch(this);
    if (OnAnchorExit) OnAnchorExit(this, u"");
    if (watch.Gone()) return;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TAdvOfficeStatusBar::CMMouseLeave(TMessage& Message) {
  TDestroyWatch watch(this);
  TCustomControl::CMMouseLeave(Message);
  if (watch.Gone()) return;
  // Leaving the bar releases both the pressed and the hot panel.
  SetDownPanel(-1, 0);
  SetHotPanel(-1, 0);
}

// Outside any panel the hint info is left untouched. For a panel, HintControl is always set to the
// hidden control, which carries that panel's hint info.
void TAdvOfficeStatusBar::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info) return;
  const Integer i = GetPanel(info->CursorPos.X);
  if (i < 0) return;
  TAdvOfficeStatusPanel* p = FPanels->Items(i);
  String title;
  const String anchor = p->FStyle == psHTML && FAnchorHint ? AnchorAt(info->CursorPos.X, info->CursorPos.Y, &title)
                                                           : String();
  // Anchor hints (AnchorAt runs only with AnchorHint on and an HTML panel) appear 10 pixels right
  // of and above the cursor. They show the anchor's title, or the anchor itself when there is no
  // title.
  if (!anchor.empty() || !title.empty()) {
    info->HintPos = ClientToScreen(info->CursorPos);
    info->HintPos.X += 10;
    info->HintPos.Y -= 10;
    FDummyHintControl->SetOfficeHint(p->OfficeHint());
    FDummyHintControl->OfficeHint()->SetTitle(u"");
    const String text = title.empty() ? anchor : title;
    info->HintStr = text;
    FDummyHintControl->OfficeHint()->Notes()->SetText(text);
  } else {
    FDummyHintControl->SetOfficeHint(p->OfficeHint());
    FDummyHintControl->SetShowHint(true);
    // Otherwise the panel's own hint title, when present, becomes the hint text.
    if (!p->OfficeHint()->Title().empty()) info->HintStr = p->OfficeHint()->Title();
  }
  info->HintControl = FDummyHintControl;
}

void TAdvOfficeStatusBar::WMNCHitTest(TMessage& Message) {
  TCustomControl::WMNCHitTest(Message);
  const TPoint p = ScreenToClient(PointFromLParam(Message.LParam));
  auto* form = ParentTForm();
  // Non-sizeable forms and the metro look keep the base result.
  if (form && (!(form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin) || FMetro)) return;
  // The scroll arrow is as wide as a vertical scroll bar.
  if (p.Y > Height() - GetSystemMetrics(SM_CYHSCROLL) && p.X > Width() - GetSystemMetrics(SM_CXVSCROLL) &&
      Message.Result == HTCLIENT && SizeGripShown()) {
    // Above its siblings, so that nothing covers the grip while it sizes.
    if (HandleAllocated() && Parent() != nullptr && Parent()->Controls(Parent()->ControlCount() - 1) != this)
      SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Message.Result = HTBOTTOMRIGHT;
    return;
  }
  // Within 4 pixels of the right or bottom edge, the bar reports HTTRANSPARENT, so the window
  // beneath gets the hit.
  if (p.Y > Height() - 4 || p.X > Width() - 4) Message.Result = HTTRANSPARENT;
}

void TAdvOfficeStatusBar::Resize() {
  const TDestroyWatch watch(this);  // OnResize is the application's and may free the bar
  TCustomControl::Resize();
  if (watch.Gone()) return;
  // Repaint is skipped while loading, because Loaded sets up the final state.
  if (!FComponentState.Contains(csLoading)) Invalidate();
}

// Returning 1 marks the background as already erased, so the window is not cleared before each
// paint.
void TAdvOfficeStatusBar::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Registers the panel, collection and bar classes under their names. OfficeHint and Panels are
// exposed as getter/setter properties.
void RegisterStatusBarClasses() {
  // The panel's hint record is reached through the bar's panel collection.
  TClassInfo::Of<TAdvOfficeStatusPanel, TCollectionItem>(u"TAdvOfficeStatusPanel")
      .Property(u"OfficeHint", &TAdvOfficeStatusPanel::OfficeHint, &TAdvOfficeStatusPanel::SetOfficeHint);
  TClassInfo::Of<TAdvOfficeStatusPanels, TCollection>(u"TAdvOfficeStatusPanels");
  TClassInfo::Of<TAdvOfficeStatusBar, TCustomControl>(u"TAdvOfficeStatusBar")
      .Property(u"Panels", &TAdvOfficeStatusBar::Panels, &TAdvOfficeStatusBar::SetPanels);
}
