#include "ribbon/AdvQuickAccessToolBar.h"

#include <algorithm>
#include <utility>

#include "foundation/gdiplus/GPGraphics.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Leaving.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/MessageLoop.h"
#include "ribbon/AdvDWM.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/TakenEvent.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar/ToolBarText.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

namespace {

// Posted to the toolbar to look at its open overflow window again.
constexpr UINT WM_QATCHECKOVERFLOW = WM_APP + 0x142;

// A toolbar on its way out is no host: its controls, freed meanwhile, ask
// nothing of it.
toolbar::IQuickAccessButtonHost* ResolveHost(TAdvQuickAccessToolBar* Q) { return IsLeaving(Q) ? nullptr : Q; }

// A toolbar control out of Q's care keeps nothing of it: Q may be freed while
// the control lives on, and it would ask the freed toolbar for its images.
void ForgetToolBar(TControl* C, TAdvCustomQuickAccessToolBar* Q) {
  if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(C);
      b != nullptr && b->AdvQuickAccessToolBar() != nullptr &&
      static_cast<TAdvCustomQuickAccessToolBar*>(b->AdvQuickAccessToolBar()) == Q)
    b->SetAdvQuickAccessToolBar(nullptr);
}

template <typename T>
void Erase(std::vector<T*>& V, const TControl* C) {
  V.erase(std::remove(V.begin(), V.end(), C), V.end());
}

template <typename T>
bool Has(const std::vector<T*>& V, const TControl* C) {
  return std::find(V.begin(), V.end(), C) != V.end();
}

// The shown controls and the hidden ones still in the toolbar's care. One
// waiting in the overflow window takes its measure on the toolbar all the
// same: it comes back at that size. One the application took elsewhere is
// not the toolbar's to size.
std::vector<TControl*> InCare(const TWinControl* ToolBar, const std::vector<TControl*>& Shown,
                              const std::vector<TControl*>& Hidden, const TWinControl* Panel) {
  std::vector<TControl*> all = Shown;
  for (TControl* c : Hidden)
    if (c->Parent() == ToolBar || (Panel != nullptr && c->Parent() == Panel)) all.push_back(c);
  return all;
}

}  // namespace

TRect QuickAccessReservedRect(const TZadEdevAziPager* Pager, bool FullSize) {
  // The pager decides the place (caption row or the strip below).
  if (Pager == nullptr) return TRect{-1, -1, -1, -1};
  return Pager->GetQATRect(FullSize);
}

TAdvCustomQuickAccessToolBar::TAdvCustomQuickAccessToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  toolbar::SetQuickAccessHostResolver(&ResolveHost);
  // The class library's style services are not asked: they are never
  // enabled here, and a toolbar placed on a pager already on glass would
  // never draw on glass (only the pager's switch turns it on later).
  FIsAeroVista = toolbar::IsComCtl6() && HasGetLocaleInfoEx() && advdwm::IsCompositionEnabled() &&
                 !ComponentState().Contains(csDesigning);
  TControlStyle cs = ControlStyle();
  cs.Exclude(csOpaque);
  cs.Include(csAcceptsControls);
  if (FIsAeroVista) cs.Include(csParentBackground);
  SetControlStyle(cs);
  FAppIconAlphaBlended = !FIsWin7;
  if (!FIsAeroVista) {
    SetDoubleBuffered(true);
  } else {
    FRefGlowButton = new TAdvGlowButton(this);
    FRefGlowButton->SetParent(this);
    FRefGlowButton->SetAlign(alNone);
    FRefGlowButton->SetBounds(1, 1, 1, 1);
    FRefGlowButton->SetTabStop(false);
    FRefGlowButton->SetTransparent(true);
  }
}

TAdvCustomQuickAccessToolBar::~TAdvCustomQuickAccessToolBar() {
  // Components go with the owner; nothing is laid out while they do.
  FInternalUpdatingControlPos = true;
  FInternalUpdatingSize = true;
  *FAlive = false;
  if (FFullSize)
    if (TZadEdevAziPager* p = Pager()) p->QATLeaving(this);
  // The controls go now, while the toolbar is whole (the window base would
  // free them past its end), the overflow window with those waiting in it
  // first. Each one freed tells its owner's other components, and a button
  // still here would ask the toolbar for its images: marked leaving, it is
  // no host to them.
  TLeavingMark leaving(this);
  // Those the application took out of the overflow window live on.
  for (TControl* c : FHiddenCtrlList)
    if (c->Parent() != this && (FOverflowWindowPanel == nullptr || c->Parent() != FOverflowWindowPanel))
      ForgetToolBar(c, this);
  // A window whose OnDestroy freed this finishes its own destruction.
  if (TCustomForm* w = std::exchange(FOverflowWindow, nullptr); w != nullptr && !IsLeaving(w)) delete w;
  FOverflowWindowPanel = nullptr;
  // One whose destructor is under way (its OnDestroy freed this) only leaves.
  while (ControlCount() > 0) {
    TControl* c = Controls(ControlCount() - 1);
    if (IsLeaving(c))
      TCustomControl::RemoveControl(c);
    else
      delete c;
  }
  FCtrlList.clear();
  FHiddenCtrlList.clear();
}

void TAdvCustomQuickAccessToolBar::TakeGlowButton(TAdvGlowButton* G) {
  auto hide = [this, alive = FAlive](TObject*) {
    if (*alive) HideOverflowWindow();
  };
  toolbar::TakeEvent(G->FOnInternalClick, this, hide);
  toolbar::TakeEvent(G->FOnInternalDropDown, this, hide);
}

void TAdvCustomQuickAccessToolBar::GiveBackGlowButton(TControl* C) {
  // A control being freed is no glow button any more: nothing to give back.
  auto* g = dynamic_cast<TAdvGlowButton*>(C);
  if (g == nullptr) return;
  toolbar::GiveBackEvent(g->FOnInternalClick, this);
  toolbar::GiveBackEvent(g->FOnInternalDropDown, this);
}

TZadEdevAziPager* TAdvCustomQuickAccessToolBar::Pager() const { return dynamic_cast<TZadEdevAziPager*>(Parent()); }

void TAdvCustomQuickAccessToolBar::SetVisible(bool Value) {
  if (TZadEdevAziPager* p = Pager();
      p != nullptr && p->HideState() && !p->HidingQAT() && !ComponentState().Contains(csDesigning)) {
    // Narrow, only the caption row shows: the application's word counts
    // once the form is wide again.
    FWideShown = Value ? 1 : 0;
    return;
  }
  TCustomControl::SetVisible(Value);
}

bool TAdvCustomQuickAccessToolBar::Scenic() const {
  TZadEdevAziPager* p = Pager();
  return p != nullptr ? p->Win7ScenicRibbon() : gdiplus::GetScenicRibbonFlag();
}

toolbar::TCustomZadEdevAziStyler* TAdvCustomQuickAccessToolBar::GetToolBarStyler() {
  TZadEdevAziPager* p = Pager();
  return p != nullptr ? p->CurrentToolBarStyler() : nullptr;
}

bool TAdvCustomQuickAccessToolBar::IsOffice2013Style() const {
  TZadEdevAziPager* p = Pager();
  if (p == nullptr || !p->UsesTones()) return false;
  const TGroupStyle g = p->GroupStyle();
  return g == gsOffice2013 || g == gsOffice2016 || g == gsOffice2019;
}

TQATLook TAdvCustomQuickAccessToolBar::Look() const {
  TQATLook l;
  l.FullSize = FFullSize;
  l.Scenic = Scenic();
  l.GlassFlag = gdiplus::GetGlassFlag();
  l.Office2013 = IsOffice2013Style();
  l.Scale = QATScale();
  return l;
}

TRect TAdvCustomQuickAccessToolBar::GetBaseRect() const { return QATBaseRect(Look(), Width(), Height()); }
TRect TAdvCustomQuickAccessToolBar::GetButtonsRect() const { return QATButtonsRect(Look(), Width(), Height()); }
Single TAdvCustomQuickAccessToolBar::QATScale() const { return toolbar::ToolBarScaleOf(this); }

Integer TAdvCustomQuickAccessToolBar::QATCaptionHeight() const {
  if (TZadEdevAziPager* p = Pager()) return p->ScaledPagerCaptionHeight();
  return Integer(Round(26.0 * QATScale()));
}

TRect TAdvCustomQuickAccessToolBar::GetCustomizeButtonRect() const {
  return QATCustomizeButtonRect(QATScale(), Width(), Height());
}
Integer TAdvCustomQuickAccessToolBar::GetMinWidth() const { return QATMinWidth(QATScale()); }

bool TAdvCustomQuickAccessToolBar::IsSpecial(const TControl* C) const {
  return C == FScrollButton || C == FCustomizeButton || C == FRefGlowButton || C == FOverflowWindow ||
         C == FOverflowWindowPanel || C == FAppIconButton || dynamic_cast<const TAppIconGlowButton*>(C) != nullptr;
}

bool TAdvCustomQuickAccessToolBar::HasButtonChild() const {
  for (Integer i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (IsSpecial(c)) continue;
    if (dynamic_cast<const toolbar::TAdvCustomToolBarButton*>(c) != nullptr ||
        dynamic_cast<const TAdvCustomGlowButton*>(c) != nullptr)
      return true;
  }
  return false;
}

Integer TAdvCustomQuickAccessToolBar::GetNeededWidth() const {
  Integer w = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Visible() && !IsSpecial(c) && !Has(FHiddenCtrlList, c)) w += c->Width();
  }
  for (TControl* c : FHiddenCtrlList)
    if (!IsSpecial(c)) w += c->Width();
  return QATNeededWidth(Look(), Height(), w);
}

void TAdvCustomQuickAccessToolBar::SetParent(TWinControl* AParent) {
  if (AParent != nullptr && dynamic_cast<TZadEdevAziPager*>(AParent) == nullptr) throw Exception(u"Invalid Parent");
  if (AParent != nullptr) PagerPlaced(AParent->Parent());
  const bool joins = AParent != Parent();
  const bool designing = ComponentState().Contains(csDesigning);
  // A narrow form's pager hides its toolbar for a while: one leaving it
  // takes along the visibility the application gave it.
  bool shown = Visible();
  if (joins && !designing)
    if (TZadEdevAziPager* p = Pager()) shown = p->QATParting(this, shown);
  if (FFullSize && joins)
    if (TZadEdevAziPager* p = Pager()) p->QATLeaving(this);
  // The focus leaving with it runs the application's OnExit, which may free it.
  TDestroyWatch gone(this);
  TCustomControl::SetParent(AParent);
  if (gone.Gone() || !joins || designing) return;
  TZadEdevAziPager* p = Pager();
  if (p != nullptr && p->HideState()) {
    p->QATJoined(this, shown);
    return;
  }
  if (shown != Visible()) {
    // Shown again, it may run the application's paint events.
    TDestroyWatch self(this);
    SetVisible(shown);
    if (self.Gone()) return;
    p = Pager();
  }
  // Back on a pager in the placement below, it stands in a strip again.
  if (p != nullptr && FFullSize) p->FitQATRoom();
}

void TAdvCustomQuickAccessToolBar::PagerPlaced(TWinControl* PagerParent) {
  // A pager made in code may get its form after its toolbar: the pager
  // tells again when it is placed.
  if (PagerParent == nullptr) return;
  FNoGlass = dynamic_cast<TZadEdevAziForm*>(PagerParent) == nullptr;
  if (FNoGlass) SetIsAeroVista(false);
}

void TAdvCustomQuickAccessToolBar::SetIsAeroVista(bool Value) {
  if (FNoGlass) Value = false;
  if (Value == FIsAeroVista || (Value && ComponentState().Contains(csDesigning))) return;
  FIsAeroVista = Value;
  TControlStyle cs = ControlStyle();
  if (Value)
    cs.Include(csParentBackground);
  else
    cs.Exclude(csParentBackground);
  SetControlStyle(cs);
  SetDoubleBuffered(!Value);
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* g = dynamic_cast<TAdvGlowButton*>(Controls(i))) g->FInternalIsOnGlassQAT = Value;
  Invalidate();
}

bool TAdvCustomQuickAccessToolBar::AppliesLayout() const {
  return Pager() != nullptr && FUpdateCount == 0 && !FInternalUpdatingControlPos && !FInternalUpdatingSize &&
         !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
}

void TAdvCustomQuickAccessToolBar::RemoveStaleHiddenControls() {
  for (Integer i = Integer(FHiddenCtrlList.size()) - 1; i >= 0; --i) {
    TControl* c = FHiddenCtrlList[i];
    const bool mine = c->Parent() == this;
    const bool inPanel = FOverflowWindowPanel != nullptr && c->Parent() == FOverflowWindowPanel;
    if (mine || inPanel) continue;
    FHiddenCtrlList.erase(FHiddenCtrlList.begin() + i);
    ForgetToolBar(c, this);
  }
}

void TAdvCustomQuickAccessToolBar::BuildControlList() {
  FCtrlList.clear();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c == nullptr || !c->Visible() || IsSpecial(c) || Has(FHiddenCtrlList, c)) continue;
    auto pos = std::find_if(FCtrlList.begin(), FCtrlList.end(), [&](TControl* o) { return o->Left() > c->Left(); });
    FCtrlList.insert(pos, c);
  }
  RemoveStaleHiddenControls();
}

void TAdvCustomQuickAccessToolBar::UpdateControlPos(bool Resize) {
  if (FInternalUpdatingControlPos || ComponentState().Contains(csLoading) || FUpdateCount > 0) return;
  TResizeEventHold hold;  // the sized buttons' OnResize waits for the layout
  FInternalUpdatingControlPos = true;
  // The same arithmetic the layout model runs, applied to the controls.
  TQATLayout L;
  L.Look = Look();
  L.Width = Width();
  L.Height = Height();
  for (TControl* c : FCtrlList) {
    L.Shown.push_back(int(L.Items.size()));
    L.Items.push_back(TQATItem{c->Left(), c->Top(), c->Width(), c->Height(), true, true});
  }
  for (TControl* c : FHiddenCtrlList) {
    L.Hidden.push_back(int(L.Items.size()));
    L.Items.push_back(TQATItem{c->Left(), c->Top(), c->Width(), c->Height(), true, c->Parent() == this});
  }
  auto small = [](TAdvVistaButton* b) {
    TQATSmallButton s;
    if (b == nullptr) return s;
    s.Exists = true;
    s.Visible = b->Visible() && b->Parent() != nullptr;
    s.Left = b->Left(), s.Top = b->Top(), s.Width = b->Width(), s.Height = b->Height();
    return s;
  };
  L.Customize = small(FCustomizeButton);
  L.Scroll = small(FScrollButton);
  // The small buttons are the scaled column's width: one the form scaled
  // along with its other controls rounds its own way (14 at 120 PPI
  // becomes 18, the column 17).
  const Integer bw = QATScaledButtonWidth(QATScale(), FButtonWidth);
  if (L.Customize.Exists && L.Customize.Width > 0) L.Customize.Width = bw;
  if (L.Scroll.Exists) L.Scroll.Width = bw;
  QATPlaceControls(L);
  const size_t shown = FCtrlList.size();
  for (size_t k = 0; k < L.Items.size(); ++k) {
    TControl* c = k < shown ? FCtrlList[k] : FHiddenCtrlList[k - shown];
    if (c->Parent() == this) c->SetBounds(L.Items[k].Left, L.Items[k].Top, c->Width(), c->Height());
  }
  if (FCustomizeButton != nullptr && L.Customize.Visible && FHiddenCtrlList.empty())
    FCustomizeButton->SetBounds(L.Customize.Left, L.Customize.Top, L.Customize.Width, L.Customize.Height);
  if (FScrollButton != nullptr && L.Scroll.Visible && !FHiddenCtrlList.empty())
    FScrollButton->SetBounds(L.Scroll.Left, L.Scroll.Top, L.Scroll.Width, L.Scroll.Height);
  FInternalUpdatingControlPos = false;
  if (Resize) UpdateSize();
}

void TAdvCustomQuickAccessToolBar::UpdateSize() {
  TZadEdevAziPager* p = Pager();
  if (p == nullptr || FInternalUpdatingSize) return;
  // Sized here without its own SetBounds: the application's OnResize runs
  // once the layout is done all the same.
  TResizeEventHold hold;
  FInternalUpdatingSize = true;
  const Integer oldHeight = Height();
  const TRect R = QuickAccessReservedRect(p, FFullSize);
  if (FFullSize) {
    TCustomControl::SetBounds(R.Left, R.Top, std::max(R.Width(), GetMinWidth()), R.Height());
  } else if (p->Caption()->Visible()) {
    const Integer w = std::max(GetMinWidth(), std::min(GetNeededWidth(), R.Width()));
    TCustomControl::SetBounds(R.Left, R.Top, w, R.Height());
    // The glass caption's text starts after the toolbar.
    if (!ComponentState().Contains(csDesigning))
      if (TCaptionLayer* l = p->CaptionLayer(); l != nullptr && l->Visible()) l->Invalidate();
  }
  FInternalUpdatingSize = false;
  // The buttons stand as high as the toolbar's new room.
  if (Height() != oldHeight) RemeasureControls();
}

void TAdvCustomQuickAccessToolBar::SetScrollButtonVisible(bool Value) {
  if (FScrollButton != nullptr && FScrollButton->Visible() == Value) return;
  if (!Value) {
    if (FScrollButton != nullptr) FScrollButton->SetVisible(false);
    return;
  }
  TResizeEventHold hold;  // its OnResize waits for the layout
  const Integer bw = QATScaledButtonWidth(QATScale(), FButtonWidth);
  if (FScrollButton == nullptr) {
    FScrollButton = new TAdvVistaButton(this);
    FScrollButton->SetVisible(false);
    FScrollButton->SetParent(this);
    FScrollButton->SetArrowStyle(asDouble);
    FScrollButton->SetScrollArrow(saRight);
    FScrollButton->SetBounds(0, 0, bw, Height());
    FScrollButton->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
      ScrollButtonMouseDown(S, B, Sh, X, Y);
    };
  }
  const TRect cr = GetCustomizeButtonRect();
  FScrollButton->SetBounds(cr.Left, cr.Top, FScrollButton->Width(), FScrollButton->Height());
  if (auto* s = GetToolBarStyler()) FScrollButton->Appearance()->Assign(s->GlowButtonAppearance());
  FScrollButton->SetVisible(true);
}

void TAdvCustomQuickAccessToolBar::UpdateHiddenControls() {
  if (!AppliesLayout()) return;
  TZadEdevAziPager* p = Pager();
  // The application icon button shows exactly with the caption.
  if (Look().IconLook())
    for (Integer i = 0; i < ControlCount(); ++i)
      if (dynamic_cast<TAppIconGlowButton*>(Controls(i)) != nullptr) Controls(i)->SetVisible(p->Caption()->Visible());
  // A control the application took out of the overflow window (the toolbar
  // does not see it leave the panel) is no longer one to bring home when
  // there is room for it.
  RemoveStaleHiddenControls();

  TQATLayout L;
  L.Look = Look();
  L.Width = Width();
  L.Height = Height();
  for (TControl* c : FCtrlList) {
    L.Shown.push_back(int(L.Items.size()));
    L.Items.push_back(TQATItem{c->Left(), c->Top(), c->Width(), c->Height(), true, true});
  }
  for (TControl* c : FHiddenCtrlList) {
    L.Hidden.push_back(int(L.Items.size()));
    L.Items.push_back(TQATItem{c->Left(), c->Top(), c->Width(), c->Height(), true, c->Parent() == this});
  }
  std::vector<TControl*> byIndex = FCtrlList;
  byIndex.insert(byIndex.end(), FHiddenCtrlList.begin(), FHiddenCtrlList.end());
  L.Scroll.Exists = FScrollButton != nullptr;
  L.Scroll.Visible = FScrollButton != nullptr && FScrollButton->Visible();
  L.Customize.Exists = FCustomizeButton != nullptr;
  L.Customize.Visible = FCustomizeButton != nullptr && FCustomizeButton->Visible() && FCustomizeButton->Parent() == this;
  L.ShowCustomizeOption = FShowCustomizeOption;
  const bool hadHidden = !FHiddenCtrlList.empty();
  // The model keeps its own copy of the lists; the controls follow it.
  TQATLayout before = L;
  QATUpdateHiddenControls(L);
  (void)before;

  const bool old = FInternalUpdatingControlPos;
  FInternalUpdatingControlPos = true;
  std::vector<TControl*> hidden;
  for (int i : L.Hidden) hidden.push_back(byIndex[i]);
  // Controls back from the overflow panel come home to the toolbar.
  for (size_t k = 0; k < byIndex.size(); ++k) {
    TControl* c = byIndex[k];
    if (L.Items[k].OnToolBar && c->Parent() != this) {
      c->SetParent(this);
      c->SetBounds(L.Items[k].Left, c->Top(), c->Width(), c->Height());
    }
  }
  FHiddenCtrlList = hidden;
  // A hidden control may be freed while it waits in the overflow panel,
  // where the toolbar does not see it leave: its free notification takes
  // it off the list.
  for (TControl* c : FHiddenCtrlList) c->FreeNotification(this);
  if (!FHiddenCtrlList.empty()) {
    SetScrollButtonVisible(true);
    if (FCustomizeButton != nullptr && FCustomizeButton->Visible() && FCustomizeButton->Parent() == this)
      FCustomizeButton->SetVisible(false);
  } else {
    SetScrollButtonVisible(false);
    if (hadHidden && FShowCustomizeOption &&
        (FCustomizeButton == nullptr || FCustomizeButton->Parent() != this || !FCustomizeButton->Visible())) {
      FShowCustomizeOption = false;
      FInternalUpdatingControlPos = old;
      SetShowCustomizeOption(true);
      FInternalUpdatingControlPos = true;
    }
  }
  FInternalUpdatingControlPos = old;
  BuildControlList();
  // Place the controls by the new lists at once, so that none is left in
  // sight after it was hidden.
  UpdateControlPos(false);
  RequestOverflowCheck();
}

void TAdvCustomQuickAccessToolBar::Relayout() {
  if (ComponentState().Contains(csDestroying)) return;
  BuildControlList();
  UpdateSize();
  UpdateControlPos(false);
  UpdateHiddenControls();
}

void TAdvCustomQuickAccessToolBar::RemeasureControls() {
  // Their OnResize runs once they all have their size.
  TResizeEventHold hold;
  const bool old = FInternalUpdatingControlPos;
  FInternalUpdatingControlPos = true;
  for (TControl* c : InCare(this, FCtrlList, FHiddenCtrlList, FOverflowWindowPanel))
    if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(c)) b->AdjustSize();
  FInternalUpdatingControlPos = old;
}

void TAdvCustomQuickAccessToolBar::SetFullSize(bool Value) {
  if (FFullSize == Value) return;
  FFullSize = Value;
  // The buttons' room is another in the other placement.
  RemeasureControls();
  Relayout();
  UpdateControlPos(false);
  UpdateAppIcon();
}

void TAdvCustomQuickAccessToolBar::SetShowCustomizeOption(bool Value) {
  if (FShowCustomizeOption == Value) return;
  // The button's OnResize may free the toolbar: it waits for the layout.
  TResizeEventHold hold;
  FShowCustomizeOption = Value;
  const Integer bw = QATScaledButtonWidth(QATScale(), FButtonWidth);
  if (Value) {
    if (FCustomizeButton != nullptr) {
      FCustomizeButton->SetVisible(false);
      FCustomizeButton->SetBounds(FCustomizeButton->Left(), FCustomizeButton->Top(), bw, Height());
    } else {
      FCustomizeButton = new TAdvVistaButton(this);
      FCustomizeButton->SetVisible(false);
      FCustomizeButton->SetParent(this);
      FCustomizeButton->SetArrowStyle(asWithLine);
      FCustomizeButton->SetScrollArrow(saBottom);
      FCustomizeButton->SetBounds(0, 0, bw, Height());
      FCustomizeButton->OnClick = [this](TObject* S) { CustomizeButtonClick(S); };
      FCustomizeButton->SetHint(FCustomizeHint);
    }
    if (FCustomizeButton->Parent() != this) FCustomizeButton->SetParent(this);
    if (auto* s = GetToolBarStyler()) FCustomizeButton->Appearance()->Assign(s->GlowButtonAppearance());
    FCustomizeButton->SetVisible(true);
  } else if (FCustomizeButton != nullptr) {
    FCustomizeButton->SetVisible(false);
    FCustomizeButton->SetBounds(FCustomizeButton->Left(), FCustomizeButton->Top(), 0, 0);
  }
  UpdateSize();
  UpdateControlPos(false);
  UpdateHiddenControls();
}

void TAdvCustomQuickAccessToolBar::SetCustomizeHint(const String& Value) {
  FCustomizeHint = Value;
  if (FCustomizeButton != nullptr) FCustomizeButton->SetHint(Value);
}

void TAdvCustomQuickAccessToolBar::SetDropDownPopupMenu(TPopupMenu* Value) {
  if (FDropDownPopupMenu == Value) return;
  if (FDropDownPopupMenu != nullptr) FDropDownPopupMenu->RemoveFreeNotification(this);
  FDropDownPopupMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TAdvCustomQuickAccessToolBar::CustomizeButtonClick(TObject*) {
  // The event and the menu's items may free the toolbar.
  TDestroyWatch watch(this);
  if (OnCustomizeClick) OnCustomizeClick(this);
  if (watch.Gone() || FDropDownPopupMenu == nullptr || FCustomizeButton == nullptr) return;
  const TPoint p =
      ClientToScreen(TPoint{FCustomizeButton->Left(), FCustomizeButton->Top() + FCustomizeButton->Height()});
  FCustomizeButton->SetDown(true);
  FDropDownPopupMenu->Popup(p.X, p.Y);
  if (watch.Gone() || FCustomizeButton == nullptr) return;
  FCustomizeButton->SetDown(false);
  FCustomizeButton->ClearHot();
  if (FCustomizeButton->Enabled() && !FCustomizeButton->Down()) FCustomizeButton->Invalidate();
}

void TAdvCustomQuickAccessToolBar::ScrollButtonMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (FScrollButton != nullptr) FScrollButton->SetDown(true);
  ShowOverflowWindow(0, 0, false);
}

void TAdvCustomQuickAccessToolBar::BuildOverflowWindow() {
  // A panel the application freed has left its window: a new one is made.
  if (FOverflowWindow != nullptr && FOverflowWindow->OptionsPanel() == nullptr) FOverflowWindowPanel = nullptr;
  toolbar::MakeOptionWindow(this, nullptr, [this](TObject* S) { OverflowWindowHide(S); }, FOverflowWindow,
                            FOverflowWindowPanel);
  toolbar::TControlSelectorPanel* P = FOverflowWindowPanel;
  // The window's part, which the application may free on its own.
  P->FreeNotification(this);
  P->SetShowAddAndRemoveBtn(false);
  P->SetOptionsMenu(nullptr);
  P->SetTextAutoOptionMenu(u"");
  P->SetTextOptionMenu(u"");
  P->SetCustomizer(nullptr);
  P->SetZadEdevAzi(nullptr);
  if (auto* s = GetToolBarStyler()) {
    P->SetItemColors(*s->ButtonAppearance());
    P->SetWindowBorderColor(s->QATAppearance()->FullSizeBorderColor());
    P->SetColor(s->TabAppearance()->BackGround()->Color());
    P->SetColorTo(s->TabAppearance()->BackGround()->Color());
  }
  FOverflowWindow->SetOptionsPanel(P);
  P->ClearControlList();
  const bool old = FInternalUpdatingControlPos;
  FInternalUpdatingControlPos = true;
  for (TControl* c : FHiddenCtrlList) P->AddControl(c);
  // The customize button travels into the window only beside controls that
  // wait there: alone it would leave the toolbar for a window that shows
  // nothing else, while the scroll button that opens it is gone.
  if (FShowCustomizeOption && FCustomizeButton != nullptr && !FHiddenCtrlList.empty()) {
    FCustomizeButton->SetVisible(true);
    P->AddControl(FCustomizeButton);
  }
  FInternalUpdatingControlPos = old;
  P->ArrangeControls();
  FOverflowWindow->SetWindowSize();
}

void TAdvCustomQuickAccessToolBar::ShowOverflowWindow(Integer X, Integer Y, bool AtPosition) {
  // The window's new size and place run its OnResize, the application's:
  // it may free the window, or this toolbar with it.
  const TDestroyWatch self(this);
  BuildOverflowWindow();
  if (self.Gone() || FOverflowWindow == nullptr || FOverflowWindowPanel == nullptr) return;
  const Integer w = FOverflowWindow->Width(), h = FOverflowWindow->Height();
  if (!AtPosition && Parent() != nullptr) {
    const TPoint p = Parent()->ClientToScreen(TPoint{Left() + Width() - 12, Top() + Height() + 1});
    X = p.X;
    Y = p.Y;
    TRect work;
    if (TMonitor* m = Screen->MonitorFromPoint(p))
      work = m->WorkareaRect();
    else
      SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    if (work.Bottom < h + Y + 2) Y = work.Bottom - h - 2;
    if (work.Right < w + X) X = work.Right - w;
  }
  // Nothing waits: an open window closes rather than show an empty frame.
  if (FOverflowWindowPanel->IsEmpty()) {
    HideOverflowWindow();
    return;
  }
  FOverflowAtPosition = AtPosition;
  FOverflowWindow->SetBounds(X, Y, w, h);
  if (self.Gone() || FOverflowWindow == nullptr) return;
  FOverflowWindow->Show();
}

void TAdvCustomQuickAccessToolBar::RearrangeOverflowWindow() {
  if (FOverflowWindow == nullptr || !FOverflowWindow->Visible()) return;
  ShowOverflowWindow(FOverflowWindow->Left(), FOverflowWindow->Top(), FOverflowAtPosition);
}

bool TAdvCustomQuickAccessToolBar::AnyWaiting() const {
  return std::any_of(FHiddenCtrlList.begin(), FHiddenCtrlList.end(), [this](const TControl* c) {
    return c->Parent() == this || (FOverflowWindowPanel != nullptr && c->Parent() == FOverflowWindowPanel);
  });
}

bool TAdvCustomQuickAccessToolBar::OverflowListingIsCurrent() const {
  const toolbar::TControlSelectorPanel* P = FOverflowWindowPanel;
  if (P == nullptr) return false;
  std::vector<TControl*> want;
  for (TControl* c : FHiddenCtrlList)
    if (c->Parent() == this || c->Parent() == P) want.push_back(c);
  if (FShowCustomizeOption && FCustomizeButton != nullptr && !want.empty()) want.push_back(FCustomizeButton);
  if (P->ControlListCount() != Integer(want.size())) return false;
  for (size_t k = 0; k < want.size(); ++k)
    if (P->ListedControl(Integer(k)) != want[k]) return false;
  return true;
}

void TAdvCustomQuickAccessToolBar::RequestOverflowCheck() {
  if (FOverflowWindow == nullptr || !FOverflowWindow->Visible() || ComponentState().Contains(csDestroying)) return;
  // A window or panel on its way out (its waiting controls go with it) is
  // not asked anything: its notice of its end follows.
  if (FOverflowWindow->ComponentState().Contains(csDestroying) ||
      (FOverflowWindowPanel != nullptr && FOverflowWindowPanel->ComponentState().Contains(csDestroying)))
    return;
  if (AnyWaiting() && OverflowListingIsCurrent()) return;
  // One check at a time; a handle made again since drops the old post.
  const HWND h = Handle();
  if (FOverflowCheckPostedTo == h && IsWindow(h)) return;
  FOverflowCheckPostedTo = PostMessage(h, WM_QATCHECKOVERFLOW, 0, 0) ? h : nullptr;
}

void TAdvCustomQuickAccessToolBar::CheckOverflowWindow() {
  FOverflowCheckPostedTo = nullptr;
  // Closed, freed or given something to show again since the post: it is
  // looked at as it is now.
  if (FOverflowWindow == nullptr || !FOverflowWindow->Visible()) return;
  if (AnyWaiting()) {
    if (!OverflowListingIsCurrent()) RearrangeOverflowWindow();
    return;
  }
  // The window's OnHide (the application's) may free this toolbar.
  const TDestroyWatch self(this);
  HideOverflowWindow();
  if (self.Gone()) return;
  // Released even when the application took the window's OnHide for its own.
  if (FScrollButton != nullptr) FScrollButton->SetDown(false);
}

void TAdvCustomQuickAccessToolBar::OverflowWindowHide(TObject*) {
  if (FScrollButton != nullptr) FScrollButton->SetDown(false);
}

void TAdvCustomQuickAccessToolBar::HideOverflowWindow() {
  if (FOverflowWindow != nullptr && FOverflowWindow->Visible()) FOverflowWindow->Hide();
}

void TAdvCustomQuickAccessToolBar::AddToolBarControl(TControl* AControl) {
  if (AControl != nullptr && AControl->Parent() != this) AControl->SetParent(this);
}

void TAdvCustomQuickAccessToolBar::RemoveControl(TControl* AControl) {
  if (AControl == nullptr) return;
  const bool waited = Has(FHiddenCtrlList, AControl);
  if (AControl->Parent() == this) AControl->SetParent(nullptr);
  if (Has(FHiddenCtrlList, AControl)) {
    Erase(FHiddenCtrlList, AControl);
    if (FOverflowWindowPanel != nullptr && AControl->Parent() == FOverflowWindowPanel) AControl->SetParent(nullptr);
  }
  Erase(FCtrlList, AControl);
  GiveBackGlowButton(AControl);
  ForgetToolBar(AControl, this);
  if (waited && FHiddenCtrlList.empty()) NothingWaitsAnyMore();
  RequestOverflowCheck();
}

std::vector<TControl*> TAdvCustomQuickAccessToolBar::Clear() {
  std::vector<TControl*> left;
  if (ComponentState().Contains(csDestroying)) return left;
  const bool old = FInternalUpdatingControlPos;
  FInternalUpdatingControlPos = true;
  // A control already on its way out is its destroyer's to finish.
  auto dying = [](const TControl* c) { return c->ComponentState().Contains(csDestroying); };
  // A control freed here may take others of the toolbar with it (those it
  // owns): the walk goes on below what is left, not from an index past it.
  for (Integer i = ControlCount() - 1; i >= 0; i = std::min(i, ControlCount()) - 1) {
    TControl* c = Controls(i);
    if (IsSpecial(c)) continue;
    Erase(FHiddenCtrlList, c);
    Erase(FCtrlList, c);
    if (!dying(c)) delete c;
  }
  FCtrlList.clear();
  // What is left of the hidden list waits in the overflow panel, unless the
  // application took it out since (another parent, or none): that one is
  // not the toolbar's to free and goes back to the caller.
  while (!FHiddenCtrlList.empty()) {
    TControl* c = FHiddenCtrlList.back();
    FHiddenCtrlList.pop_back();
    if (IsSpecial(c) || dying(c)) continue;
    const bool inPanel = FOverflowWindowPanel != nullptr && c->Parent() == FOverflowWindowPanel;
    if (inPanel) {
      delete c;
    } else {
      // Given back: neither watched nor the hint's control any more.
      if (c == FHintCtrl) FHintCtrl = nullptr;
      c->RemoveFreeNotification(this);
      GiveBackGlowButton(c);
      ForgetToolBar(c, this);
      left.push_back(c);
    }
  }
  FInternalUpdatingControlPos = old;
  if (FShowCustomizeOption) {
    FShowCustomizeOption = false;
    SetShowCustomizeOption(true);
  }
  Relayout();
  RequestOverflowCheck();
  return left;
}

void TAdvCustomQuickAccessToolBar::BeginUpdate() {
  // Counted whatever the visibility, so that every EndUpdate finds its
  // BeginUpdate even when the toolbar was shown or hidden in between.
  ++FUpdateCount;
  if (HandleAllocated()) Perform(WM_SETREDRAW, 0, 0);
}

void TAdvCustomQuickAccessToolBar::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount > 0) return;
  if (HandleAllocated()) Perform(WM_SETREDRAW, 1, 0);
  Invalidate();
  Relayout();
}

void TAdvCustomQuickAccessToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The buttons' and the toolbar's OnResize run once they all have their size.
  TResizeEventHold hold;
  const double scale = QATScale();
  if (FImages == nullptr) {
    FHeightWithoutImages = Height() / scale;
  } else if (Value != nullptr) {
    // From one list to another the height changes by the difference of
    // their images.
    const Integer oldH = FImages->ComponentState().Contains(csDestroying) ? FImagesHeight : FImages->Height();
    SetHeight(Height() + Value->Height() - oldH);
  } else {
    // Without a list it is what it was before the first one (subtracting
    // the last list's whole height would leave it shorter than it began,
    // however often lists come and go), at the resolution it has now.
    SetHeight(Integer(Round(FHeightWithoutImages * scale)));
  }
  // A list of no owner or of another form tells of its end only when asked.
  if (FImages != nullptr && FImages != FDisabledImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  FImagesHeight = Value != nullptr ? Value->Height() : 0;
  const bool old = FInternalUpdatingControlPos;
  FInternalUpdatingControlPos = true;
  for (TControl* c : InCare(this, FCtrlList, FHiddenCtrlList, FOverflowWindowPanel))
    if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(c)) b->AdjustSize();
  FInternalUpdatingControlPos = old;
  UpdateControlPos(true);
  // Sized again now that the toolbar has its new height, and the hot shades
  // drawn from the new pictures.
  if (FImages != nullptr)
    for (TControl* c : InCare(this, FCtrlList, FHiddenCtrlList, FOverflowWindowPanel)) {
      if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(c)) b->AdjustSize();
      if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarButton*>(c)) b->CreateGlyphShade();
    }
  // The buttons have their new widths only now: smaller ones make room for
  // those waiting in the overflow, larger ones may no longer fit.
  UpdateHiddenControls();
  // An open overflow window shows what waits now, at its new size; when
  // nothing waits it closes, and its OnHide (the application's) may free
  // this toolbar.
  const TDestroyWatch self(this);
  RearrangeOverflowWindow();
  if (self.Gone()) return;
  Invalidate();
}

void TAdvCustomQuickAccessToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages != nullptr && FDisabledImages != FImages && FDisabledImages != Value)
    FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  for (TControl* c : FCtrlList)
    if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(c)) b->AdjustSize();
  Invalidate();
}

void TAdvCustomQuickAccessToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    // Without images the overflow window may close, and its OnHide free
    // this toolbar.
    const TDestroyWatch self(this);
    SetImages(nullptr);
    if (self.Gone()) return;
  }
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
  if (AComponent == FDropDownPopupMenu) FDropDownPopupMenu = nullptr;
  if (AComponent == FCustomizeButton) FCustomizeButton = nullptr;
  if (AComponent == FScrollButton) FScrollButton = nullptr;
  if (AComponent == FOverflowWindow) {
    FOverflowWindow = nullptr, FOverflowWindowPanel = nullptr;
    // Its press showed the window: shown again later, it is not pressed.
    if (FScrollButton != nullptr) FScrollButton->SetDown(false);
  }
  if (AComponent == FOverflowWindowPanel) FOverflowWindowPanel = nullptr;
  if (AComponent == FRefGlowButton) FRefGlowButton = nullptr;
  if (AComponent == FAppIconButton) FAppIconButton = nullptr;
  if (AComponent == FHintCtrl) FHintCtrl = nullptr;
  // A control freed is told as a bare component (its control part is gone
  // by then): the lists are searched by the component's address.
  auto gone = [AComponent](const TControl* c) { return static_cast<const TComponent*>(c) == AComponent; };
  std::erase_if(FCtrlList, gone);
  // One freed in the overflow window may have been the last one waiting
  // there: the scroll button goes, the customize button comes home and the
  // room comes back.
  if (std::erase_if(FHiddenCtrlList, gone) == 0) return;
  if (FHiddenCtrlList.empty()) NothingWaitsAnyMore();
  RequestOverflowCheck();
}

void TAdvCustomQuickAccessToolBar::NothingWaitsAnyMore() {
  if (!AppliesLayout() || Pager()->ComponentState().Contains(csDestroying)) return;
  SetScrollButtonVisible(false);
  if (FShowCustomizeOption &&
      (FCustomizeButton == nullptr || FCustomizeButton->Parent() != this || !FCustomizeButton->Visible())) {
    FShowCustomizeOption = false;
    SetShowCustomizeOption(true);
  }
  Relayout();
}

void TAdvCustomQuickAccessToolBar::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  // The icon first: the layout then shows it exactly with the caption.
  if (!UpdateAppIcon()) return;
  Relayout();
  ApplyStyler();
}

void TAdvCustomQuickAccessToolBar::Update() {
  TCustomControl::Update();
  if (!UpdateAppIcon()) return;
  Relayout();
  ApplyStyler();
}

void TAdvCustomQuickAccessToolBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The toolbar measures itself and lays its controls out after a size
  // changes: the application's OnResize runs once that is done.
  TResizeEventHold hold;
  const Integer oldHeight = Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateSize();
  if (Height() != oldHeight) RemeasureControls();
  UpdateHiddenControls();
  // Below the ribbon the strip follows the toolbar's new height.
  if (TZadEdevAziPager* p = Pager(); p != nullptr && FFullSize && Height() != oldHeight) p->FitQATRoom();
}

void TAdvCustomQuickAccessToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  if (!FInternalUpdatingControlPos) Relayout();
}

void TAdvCustomQuickAccessToolBar::RequestAlign() {
  TCustomControl::RequestAlign();
  if (Parent() == nullptr) return;
  if (FVisibleChanged) {
    FVisibleChanged = false;
    if (FUpdateCount == 0 && Pager() != nullptr) {
      // Shown again, the buttons paint at once rather than after the
      // toolbar's own frame; their draw events may free any of them or us.
      std::vector<std::pair<TAdvGlowButton*, std::unique_ptr<TDestroyWatch>>> buttons;
      for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* g = dynamic_cast<TAdvGlowButton*>(Controls(i)); g != nullptr && g->Visible())
          buttons.emplace_back(g, std::make_unique<TDestroyWatch>(g));
      TDestroyWatch self(this);
      for (auto& [g, watch] : buttons) {
        if (watch->Gone()) continue;
        g->Repaint();
        if (self.Gone()) return;
        if (!watch->Gone()) g->Invalidate();
      }
    }
  }
  if (Parent() != nullptr) Parent()->Invalidate();
}

void TAdvCustomQuickAccessToolBar::CMControlChange(TMessage& Message) {
  auto* c = reinterpret_cast<TControl*>(Message.WParam);
  if (FInternalUpdatingControlPos || c == nullptr || c == FOverflowWindow || c == FOverflowWindowPanel ||
      c == FRefGlowButton)
    return;
  if (Message.LParam == 0) {  // leaving
    if (c == FHintCtrl) FHintCtrl = nullptr;
    Erase(FCtrlList, c);
    if (Has(FHiddenCtrlList, c) && c->Parent() == this) Erase(FHiddenCtrlList, c);
    GiveBackGlowButton(c);
    ForgetToolBar(c, this);
    return;
  }
  if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(c))
    if (auto* q = dynamic_cast<TAdvQuickAccessToolBar*>(this)) b->SetAdvQuickAccessToolBar(q);
  // The row is tight: a toolbar button keeps a 1-pixel margin here.
  if (auto* b = dynamic_cast<toolbar::TAdvCustomToolBarButton*>(c)) b->SetOffSet(1);
  // Measured for this row even when its margin was 1 already (SetOffSet then
  // sizes nothing): it kept the size it had elsewhere.
  if (auto* tc = dynamic_cast<toolbar::TAdvCustomToolBarControl*>(c)) tc->AdjustSize();
  if (auto* g = dynamic_cast<TAdvGlowButton*>(c)) {
    if (auto* s = GetToolBarStyler(); s != nullptr && !ComponentState().Contains(csLoading))
      g->Appearance()->Assign(s->GlowButtonAppearance());
    TakeGlowButton(g);
    g->FInternalIsOnGlassQAT = FIsAeroVista;
  }
  Relayout();
}

void TAdvCustomQuickAccessToolBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CONTROLCHANGE:
      TCustomControl::Dispatch(Message);
      CMControlChange(Message);
      return;
    case CM_VISIBLECHANGED: {
      // Hidden with the focus on one of its buttons, it gives the focus up:
      // the OnExit that runs is the application's, and may free it.
      TDestroyWatch watch(this);
      TCustomControl::Dispatch(Message);
      if (watch.Gone()) return;
      if (Visible()) {
        FVisibleChanged = true;
        BeginUpdate();
        EndUpdate();
      }
      // Below the ribbon the pager makes or gives back the toolbar's room.
      if (TZadEdevAziPager* p = Pager(); p != nullptr && !ComponentState().Contains(csDesigning))
        p->QATVisibilityChanged();
      return;
    }
    case CM_HINTSHOW:
      TCustomControl::Dispatch(Message);
      CMHintShow(Message);
      return;
    case WM_ERASEBKGND:
      if (!(FIsAeroVista && !FFullSize)) TCustomControl::Dispatch(Message);
      Message.Result = 1;
      return;
    case WM_QATCHECKOVERFLOW:
      CheckOverflowWindow();
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

void TAdvCustomQuickAccessToolBar::InvalidateGlassChildren() {
  if (!FIsAeroVista) return;
  if (FRefGlowButton != nullptr) {
    FRefGlowButton->Invalidate();
    return;
  }
  for (Integer i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TAdvVistaButton*>(Controls(i)) == nullptr) {
      Controls(i)->Invalidate();
      return;
    }
}

// ---------------------------------------------------------------------------
// Painting

void TAdvCustomQuickAccessToolBar::Paint() {
  TCanvas* C = Canvas();
  const Integer bw = QATScaledButtonWidth(QATScale(), FButtonWidth);
  if (IsOffice2013Style()) {
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
    TRect R = GetBaseRect();
    R.Top = 0;
    R.Bottom -= 1;
    R.Right -= bw + 2;
    const Integer x = Integer(Round(22.0 * QATScale())) + R.Left;
    C->Pen()->SetColor(TColor(0x00808080));
    C->MoveTo(x, R.Top + 7);
    C->LineTo(x, R.Bottom - 4);
    if (ControlCount() >= 3) {
      C->Pen()->SetColor(TColor(0x00C0C0C0));
      C->MoveTo(R.Right - 3, R.Top + 7);
      C->LineTo(R.Right - 3, R.Bottom - 4);
    }
    return;
  }
  if ((!FIsAeroVista || FFullSize) && Pager() != nullptr && FUpdateCount == 0) {
    if (FFullSize)
      PaintFullSize(C);
    else
      PaintCaption(C);
    return;
  }
  if (FIsAeroVista && !FFullSize) PaintGlass(C);
}

void TAdvCustomQuickAccessToolBar::PaintFullSize(TCanvas* C) {
  toolbar::TCustomZadEdevAziStyler* s = GetToolBarStyler();
  if (s == nullptr) return;
  const TQATAppearance* Q = s->QATAppearance();
  const TRect R = ClientRect();
  C->Brush()->SetColor(Q->FullSizeColor());
  C->Pen()->SetColor(Q->BorderColor());
  if (Q->FullSizeColorTo() == clNone) {
    C->Rectangle(R);
    return;
  }
  toolbar::DrawGradient(C, Q->FullSizeColor(), Q->FullSizeColorTo(), 80, R, false);
  // Right is the client's right: the segments drawn there fall just past
  // the strip, which runs on to the pager's edge without a closing line.
  const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  auto seg = [C](Integer x0, Integer y0, Integer x1, Integer y1) {
    C->MoveTo(x0, y0);
    C->LineTo(x1, y1);
  };
  const bool scenic = Scenic();
  C->Pen()->SetColor(Q->FullSizeBorderColor());
  if (scenic) {
    seg(L, T, Rt, T), seg(Rt, T + 1, Rt, B - 2), seg(L, B - 2, Rt, B - 2), seg(L, T + 1, L, B - 2);
  } else {
    seg(L + 1, T, Rt - 1, T), seg(Rt - 1, T + 1, Rt - 1, B - 2), seg(L + 1, B - 2, Rt - 1, B - 2),
        seg(L, T + 1, L, B - 2);
  }
  C->Pen()->SetColor(toolbar::BlendColor(TColor(0x00FFFFFF), Q->FullSizeColor(), 50));
  if (scenic) {
    seg(L, T + 1, Rt, T + 1), seg(Rt, T, Rt, B - 1), seg(L, B - 1, Rt, B - 1), seg(L, T + 1, L, B - 2);
  } else {
    seg(L + 1, T + 1, Rt - 1, T + 1), seg(Rt, T, Rt, B - 1), seg(L + 1, B - 1, Rt, B - 1),
        seg(L + 1, T + 1, L + 1, B - 2);
  }
}

void TAdvCustomQuickAccessToolBar::PaintCaption(TCanvas* C) {
  toolbar::TCustomZadEdevAziStyler* s = GetToolBarStyler();
  if (s == nullptr) return;
  // The part being painted, a bitmap's side at a time: a bitmap of the
  // toolbar's whole size was far beyond any bitmap for a very wide one.
  TRect whole = ClientRect();
  if (TRect box{}; GetClipBox(C->Handle(), &box) != ERROR)
    whole = TRect{std::max(whole.Left, box.Left), std::max(whole.Top, box.Top), std::min(whole.Right, box.Right),
                  std::min(whole.Bottom, box.Bottom)};
  using control_limits::kMaxBitmapSide;
  const TDestroyWatch alive(this);  // a part's parent paint may free the toolbar
  for (Integer y = whole.Top; y < whole.Bottom; y += kMaxBitmapSide)
    for (Integer x = whole.Left; x < whole.Right; x += kMaxBitmapSide) {
      const TRect part{x, y, std::min(x + kMaxBitmapSide, whole.Right), std::min(y + kMaxBitmapSide, whole.Bottom)};
      PaintCaptionPart(C, s, part);
      if (alive.Gone()) return;
    }
}

void TAdvCustomQuickAccessToolBar::PaintCaptionPart(TCanvas* C, toolbar::TCustomZadEdevAziStyler* s,
                                                    const TRect& Part) {
  const TQATAppearance* Q = s->QATAppearance();
  // Built off screen on what the parent shows behind the toolbar, so that
  // the caption shows around the pill's ends; drawn in the toolbar's own
  // coordinates.
  TBitmap pic;
  pic.SetSize(Part.Width(), Part.Height());
  HDC dc = pic.Canvas()->Handle();
  {
    // The parents' paint (a form's OnPaint) may free the toolbar.
    const TDestroyWatch alive(this);
    SetViewportOrgEx(dc, -Part.Left, -Part.Top, nullptr);
    PaintParentBackground(dc);
    if (alive.Gone()) return;
  }
  TRect R = GetBaseRect();
  R.Bottom -= 1;
  if (Scenic()) {
    R.Right -= QATScaledButtonWidth(QATScale(), FButtonWidth) + 2;
    if (HasButtonChild()) toolbar::DrawQATFrame(dc, R, QATScale());
    SetViewportOrgEx(dc, 0, 0, nullptr);
    C->Draw(Part.Left, Part.Top, &pic);
    return;
  }
  // The classic pill: a vertical gradient between a hollow left end that
  // hugs the application button and a round right end.
  using namespace gdiplus;
  const Integer H = Height();
  const Single L = Single(R.Left), T = Single(R.Top), Rt = Single(R.Right), B = Single(R.Bottom);
  const Single hollowW = Single(H + (s->QatSharpCurve() ? 2 : 1));
  const Single hollowX = Single(R.Left + H / 3 - H + 2);
  {
    TGPGraphics g(dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPRegion clip(TGPRectF{L, T - 1, Single(R.Right - H / 2), B + 1});
    TGPGraphicsPath roundEnd;
    roundEnd.AddArc(Rt - H - 6, T - 2, Single(H + 4), Single(H - 1), 30, 360);
    TGPRegion roundRegion(&roundEnd);
    clip.Union(&roundRegion);
    TGPGraphicsPath hollow;
    hollow.AddArc(hollowX, T, hollowW, Single(H + H / 3 + 3), 20, 360);
    clip.Exclude(&hollow);
    g.SetClip(&clip);
    const Single E = Rt - L, F = B - T;
    TGPLinearGradientBrush fill(TGPRectF{L, T - 1, E, F}, toolbar::ColorToARGB(Q->Color()), toolbar::ColorToARGB(Q->ColorTo()),
                                LinearGradientModeVertical);
    g.FillRectangle(&fill, L + 1, T, E - 1, F - 1);
    g.Flush();
    // The outline strokes between the two ends are wiped with this copy.
    TBitmap filled;
    filled.Assign(&pic);
    SetViewportOrgEx(filled.Canvas()->Handle(), -Part.Left, -Part.Top, nullptr);
    TGPPen border(toolbar::ColorToARGB(Q->BorderColor()), 1);
    TGPGraphicsPath rightOutline;
    rightOutline.AddArc(Rt - H - 6, T - 2, Single(H + 3), Single(H - 1), 30, 360);
    rightOutline.CloseFigure();
    g.DrawPath(&border, &rightOutline);
    TGPGraphicsPath leftOutline;
    leftOutline.AddArc(hollowX, T, Single(H + 2), Single(H + H / 3 + 4), 20, 360);
    leftOutline.CloseFigure();
    g.DrawPath(&border, &leftOutline);
    g.Flush();
    const TRect keep{QATLeftMargin(Look(), Height()) - 1, R.Top, R.Right - H / 2, R.Bottom};
    pic.Canvas()->CopyRect(keep, filled.Canvas(), keep);
    auto line = [&](TColor Col, Single X0, Single X1, Single Y) {
      TGPPen pen(toolbar::ColorToARGB(Col), 1);
      TGPGraphicsPath path;
      path.AddLine(X0, Y, X1, Y);
      path.CloseFigure();
      g.DrawPath(&pen, &path);
    };
    line(toolbar::BlendColor(s->PagerCaption()->Color(), Q->BorderColor(), 60), L, L + E - 10, T - 1);
    const Single bx = Single(R.Left + H / 3 + 4);
    line(toolbar::BlendColor(s->PagerCaption()->ColorMirror(), Q->BorderColor(), 40), bx, bx + E - 20, B);
    g.Flush();
  }
  SetViewportOrgEx(dc, 0, 0, nullptr);
  C->Draw(Part.Left, Part.Top, &pic);
}

void TAdvCustomQuickAccessToolBar::PaintGlass(TCanvas* C) {
  // The frame keeps clear of the small buttons' column, as off glass.
  TRect R = GetBaseRect();
  R.Top = 0;
  R.Bottom -= 1;
  if (Scenic()) R.Right -= QATScaledButtonWidth(QATScale(), FButtonWidth) + 2;
  toolbar::DrawGlassText(this, u"", gdiplus::GetGlassFlag() && Scenic(), clNone, R,
                         HasButtonChild(), ClientRect());
  (void)C;
  // The small buttons and the toolbar buttons are graphic children: the
  // paint of the children draws them over this glass in the same context
  // right after, so the toolbar need not paint them itself.
  if (ComponentState().Contains(csDesigning)) return;
  // Every second glass paint refreshes the windowed children, which draw
  // their glass from what lies behind them.
  if (FRef) {
    FRef = false;
    InvalidateGlassChildren();
  } else {
    FRef = true;
  }
}

}  // namespace ribbon
