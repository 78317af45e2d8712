// The pager minimised and expanded: the expand/collapse button, the
// floating ribbon that shows the active page while minimised, the place of
// the quick-access toolbar (caption row or below the ribbon), the ribbon
// form's hide state and the saved state.
#include <algorithm>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/win/Module.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/PagerButtonLayout.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

namespace {

const TRect NoPlaceRect{-1, -1, -1, -1};

// A stored flag, read as an integer: any positive number is set; zero, a
// negative number and text that is no integer (read as the current state) are not.
bool StoredFlagIsSet(Integer V) { return V > 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Minimising and expanding

void TZadEdevAziPager::Collaps() { SetExpandedState(false); }
void TZadEdevAziPager::Expand() { SetExpandedState(true); }

void TZadEdevAziPager::SetExpandedState(bool Expand) {
  // The events may free the pager.
  TDestroyWatch watch(this);
  if (FHideState) {
    // The narrow form shows the caption row only: the state changes now,
    // its height when the form is wide again (SetHideState).
    if (Expand == FExpanded) return;
    FExpanded = Expand;
    if (Expand && OnExpand) OnExpand(this);
    if (!Expand && OnCollaps) OnCollaps(this);
    if (watch.Gone()) return;
    // The pages take the bounds of the new state (minimised, their expanded
    // height) as on a wide form, which a resolution change, leaving the hide
    // state and entering it again, would give them anyway.
    UpdatePagesBounds();
    if (watch.Gone()) return;
    LoadExpandCollapsPicture();
    Invalidate();
    return;
  }
  if (Expand && !FExpanded) {
    HideFloatingRibbon();
    if (watch.Gone()) return;
    // Expanded, the page shows its own toolbars: a pop-up kept by a veto
    // would hold them, so it goes regardless.
    DestroyMinimizedRibbonWindow();
    // The strip below the ribbon stays as high as it is.
    const Integer h = FExpandedHeight + FQATRoom;
    FExpanded = true;
    SetBounds(Left(), Top(), Width(), h);
    if (watch.Gone()) return;
    if (OnExpand) OnExpand(this);
    if (watch.Gone()) return;
  } else if (!Expand && FExpanded) {
    FExpandedHeight = Height() - FQATRoom;
    const Integer h = GetPageRect().Top + FQATRoom;
    FExpanded = false;
    SetBounds(Left(), Top(), Width(), h);
    if (watch.Gone()) return;
    if (OnCollaps) OnCollaps(this);
    if (watch.Gone()) return;
  }
  // Everything placed afresh for the new height.
  if (Expand) {
    FullLayout();
    if (TAdvPage* a = ActivePage()) a->Invalidate();
  }
  LoadExpandCollapsPicture();
  Invalidate();
}

// ---------------------------------------------------------------------------
// The floating ribbon

void TZadEdevAziPager::CreateMinimizedRibbonWindow() {
  TAdvPage* active = ActivePage();
  if (active == nullptr) return;
  if (FMinimizedRibbonWindow == nullptr) {
    auto* w = new TMinimizedRibbonWindow(this);
    w->AfterConstruction();
    if (!Name().empty()) w->SetName(Name() + u"_RibbonWindow");
    w->SetBorderIcons({});
    w->SetBorderStyle(bsNone);
    w->SetFormStyle(fsStayOnTop);
    w->SetVisible(false);
    w->SetBounds(0, 0, 0, 0);
    // The window stays a pop-up (see its CreateParams).
    w->SetParent(this);
    w->SetZadEdevAziPager(this);
    w->SetDoubleBuffered(true);
    w->OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = true; };
    w->OnHide = [this](TObject* Sender) { RibbonWindowHidden(Sender); };
    w->OnClose = [](TObject*, TCloseAction&) {};
    if (FCurrentToolBarStyler != nullptr) w->SetColor(FCurrentToolBarStyler->PagerCaption()->BorderColor());
    FMinimizedRibbonWindow = w;
  }
  if (FMinimizedRibbonWindow->AdvPage() == nullptr) {
    // The page's toolbars moving into the copy run the OnExit of the
    // control losing the focus: the handler may free this pager, the page,
    // the window or the copy.
    TMinimizedRibbonWindow* w = FMinimizedRibbonWindow;
    TDestroyWatch self(this), window(w);
    TAdvPage* copy = active->CreateSelfClone(w);
    if (self.Gone() || window.Gone() || FMinimizedRibbonWindow != w) return;
    w->SetAdvPage(copy);
  }
}

void TZadEdevAziPager::DestroyMinimizedRibbonWindow() {
  TMinimizedRibbonWindow* w = FMinimizedRibbonWindow;
  if (w == nullptr) return;
  // The toolbars going home move the focus: the OnExit that runs may free
  // this pager (the window with it) or the window.
  TDestroyWatch self(this), window(w);
  DetachMinimizedRibbonWindow();
  if (self.Gone()) return;
  if (window.Gone()) {
    // Gone, it took the page's toolbars still in its copy with it.
  } else if (FDestroying || !w->HandleAllocated()) {
    delete w;
  } else {
    // The request may come from inside the window's own timer or key
    // event: it is hidden now and freed once that event has returned.
    if (w->Visible()) w->Hide();
    w->Release();
  }
  if (!FDestroying) LoadExpandCollapsPicture();
}

void TZadEdevAziPager::MinimizedRibbonWindowGoing(TMinimizedRibbonWindow* W) {
  // Freed by the application: the page's toolbars still come home first.
  if (W != FMinimizedRibbonWindow) return;
  DetachMinimizedRibbonWindow();
  if (!FDestroying) LoadExpandCollapsPicture();
}

void TZadEdevAziPager::DetachMinimizedRibbonWindow() {
  TMinimizedRibbonWindow* w = FMinimizedRibbonWindow;
  FMinimizedRibbonWindow = nullptr;
  w->HideTimer()->SetEnabled(false);
  // Below the tabs a minimised ribbon's tips are the pop-up's (its groups',
  // a compact group's drop-down opened from it): they go with it. The
  // pop-up going as the user leaves for another window tells the form
  // nothing, the form being inactive since the pop-up took the activation.
  if (FKeyTips.State() == TKeyTipState::Showing && FKeyTips.Level() != TKeyTipLevel::Tabs) HideToolBarKeyTips();
  // The toolbars go back to the page the clone stands for, their compact
  // windows closed (they would stay open over nothing). Both run the
  // application's code (a compact window's close, the OnExit of a control
  // the focus leaves), which may free this pager, the window, the page or
  // its copy. The window keeps its links to the pager until it is let go:
  // this pager's destructor finds it by them.
  if (TAdvPage* clone = w->AdvPage())
    if (TAdvPage* page = clone->SelfClone(); page != nullptr && page->SelfClone() == clone) {
      TDestroyWatch self(this), window(w), home(page);
      page->HideCompactWindowOfZadEdevAzis();
      if (self.Gone() || window.Gone()) return;
      if (!home.Gone()) page->FreeSelfClone();
      if (self.Gone() || window.Gone()) return;
    }
  w->SetAdvPage(nullptr);
  w->SetZadEdevAziPager(nullptr);
  w->OnHide = nullptr;
  // The name is free at once for the next pop-up, though this one lives on
  // until its release.
  w->SetName(u"");
}

bool TZadEdevAziPager::ShowFloatingRibbon() {
  // Only a minimised ribbon floats its page, under a tab row that shows.
  if (ActivePage() == nullptr || FExpanded || FHideState || FDestroying) return true;
  // Making the page's copy runs OnExit handlers (see there).
  TDestroyWatch watch(this);
  CreateMinimizedRibbonWindow();
  if (watch.Gone()) return false;
  TMinimizedRibbonWindow* w = FMinimizedRibbonWindow;
  if (w == nullptr) return true;
  if (w->AdvPage() == nullptr) {
    // The copy went as it was made, with the toolbars in it: a window with
    // nothing in it does not show.
    DestroyMinimizedRibbonWindow();
    return !watch.Gone();
  }
  w->SetWindowSize();
  const Integer width = w->Width(), height = w->Height();
  w->SetBounds(w->Left(), w->Top(), 1, 1);
  // Showing activates the pop-up: the form's OnDeactivate runs at once and
  // may free the pager, its form, or take the pop-up away.
  w->SetVisible(true);
  if (watch.Gone()) return false;
  if (FMinimizedRibbonWindow != w) return true;
  const TPoint p = ClientToScreen(TPoint{GetPageRect().Left - 2, GetTabsArea().Bottom});
  w->SetBounds(p.X, p.Y, width, height);
  LoadExpandCollapsPicture();
  return true;
}

void TZadEdevAziPager::HideFloatingRibbon() {
  if (FMinimizedRibbonWindow == nullptr) return;
  bool canHide = true;
  TDestroyWatch watch(this);
  if (OnFloatingRibbonHide) OnFloatingRibbonHide(this, canHide);
  if (watch.Gone() || !canHide) return;
  DestroyMinimizedRibbonWindow();
}

bool TZadEdevAziPager::IsFloatingRibbonShowing() const {
  return FMinimizedRibbonWindow != nullptr && FMinimizedRibbonWindow->Visible() && !FExpanded;
}

void TZadEdevAziPager::RibbonWindowHidden(TObject*) { LoadExpandCollapsPicture(); }

// ---------------------------------------------------------------------------
// The expand/collapse button

void TZadEdevAziPager::SetShowExpandCollapsButton(bool Value) {
  if (FShowExpandCollapsButton == Value) return;
  FShowExpandCollapsButton = Value;
  UpdateExpandCollapseButton();
}

void TZadEdevAziPager::UpdateExpandCollapseButton() {
  if (!FShowExpandCollapsButton) {
    if (TAdvGlowButton* b = FExpCollapsBtn) {
      FExpCollapsBtn = nullptr;
      delete b;
      // The tab row takes the room back.
      if (FPropertiesLoaded && !FDestroying) TabsLayout();
    }
    return;
  }
  const bool made = FExpCollapsBtn == nullptr;
  if (made) {
    auto* b = new TAdvGlowButton(this);
    b->SetParent(this);
    b->SetCaption(u"");
    b->SetTransparent(true);
    b->OnClick = [](TObject*) {};
    b->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
      ExpandCollapseMouseUp(S, B, Sh, X, Y);
    };
    FExpCollapsBtn = b;
  }
  // Styled as the help button beside it: flat and square under colour tones.
  StyleButton(FExpCollapsBtn);
  LoadExpandCollapsPicture();
  const TRect r = GetExpandCollapseButtonRect();
  FExpCollapsBtn->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FExpCollapsBtn->BringToFront();
  // The tab row now ends before the button.
  if (made && FPropertiesLoaded) TabsLayout();
}

TRect TZadEdevAziPager::GetExpandCollapseButtonRect() const {
  if (!FShowExpandCollapsButton) return NoPlaceRect;
  // The help button's square at the right end of the tab area (left of the
  // MDI buttons when they show): the button stands just left of it, or in
  // its place when there is no help button.
  Integer mdiLeft = -1;
  if (TZadEdevAziPager* p = MDIPager(); p != nullptr && FMDIButtonsVisible && FAutoMDIButtons)
    mdiLeft = p->GetMDIButtonsRect().Left;
  const TRect help = HelpButtonRect(GetTabsArea(), ButtonLook(), mdiLeft);
  if (!FShowHelpButton) return help;
  const Integer right = help.Left - 1;
  return TRect{right - help.Width(), help.Top, right, help.Bottom};
}

void TZadEdevAziPager::ExpandCollapseMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  // While the page floats, the click only takes the activation away from
  // the pop-up, which then hides; the next click expands.
  if (!FExpanded && IsFloatingRibbonShowing()) return;
  SetExpandedState(!FExpanded);
}

String TZadEdevAziPager::ExpandCollapsPictureName() const {
  String row = !FExpanded && IsFloatingRibbonShowing() ? u"NCH" : (FExpanded ? u"UP" : u"DOWN");
  String column = PagerScale() >= 2 ? u"HD" : (FGroupStyle != gsClassic ? u"F" : u"");
  return u"ATBEC" + row + column + u"_BTN";
}

void TZadEdevAziPager::LoadExpandCollapsPicture() {
  if (!FShowExpandCollapsButton || FExpCollapsBtn == nullptr || FDestroying) return;
  FExpCollapsBtn->Picture()->LoadFromResourceName(HInstance(), ExpandCollapsPictureName());
  FExpCollapsBtn->Invalidate();
}

// ---------------------------------------------------------------------------
// The quick-access toolbar's place

TAdvQuickAccessToolBar* TZadEdevAziPager::QuickAccessToolBar() const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* q = dynamic_cast<TAdvQuickAccessToolBar*>(Controls(i)))
      if (q != FLeavingQAT && !q->ComponentState().Contains(csDestroying)) return q;
  return nullptr;
}

Integer TZadEdevAziPager::GetQATHeight() const { return QATHeightOf(QuickAccessToolBar()); }

Integer TZadEdevAziPager::QATHeightOf(const TControl* q) const {
  if (Parent() != nullptr && dynamic_cast<TZadEdevAziForm*>(Parent()) != nullptr) return FCaption->Height() - 2;
  if (q == nullptr) return 32;
  // A toolbar made in code has no height until it is first placed: it
  // starts as on a ribbon form.
  return q->Height() > 0 ? q->Height() : FCaption->Height() - 2;
}

bool TZadEdevAziPager::ShowQATBelow() const {
  TAdvQuickAccessToolBar* q = QuickAccessToolBar();
  return q != nullptr && q->FullSize();
}

bool TZadEdevAziPager::QATStripShown() const {
  TAdvQuickAccessToolBar* q = QuickAccessToolBar();
  if (q == nullptr || !q->FullSize()) return false;
  // The form's hide state hides the toolbar for a while only: what counts
  // is whether it shows again when the form is wide.
  if (FHideState && (q->WideShown() == 0 || q->WideShown() == 1)) return q->WideShown() == 1;
  return q->Visible();
}

void TZadEdevAziPager::SetShowQATBelow(bool Value) {
  TAdvQuickAccessToolBar* q = QuickAccessToolBar();
  // The place is taken whether the toolbar shows or not: hidden, it shows
  // there once shown again.
  if (q == nullptr || Value == q->FullSize()) return;
  // The resize handlers (the pager's, the form's) are the application's.
  TDestroyWatch watch(this);
  // Narrow, the pager is its caption row alone: the strip is made when the
  // form is wide again (SetHideState).
  if (const Integer room = Value ? GetQATHeight() : 0; !FHideState && q->Visible() && FQATRoom != room) {
    const Integer d = room - FQATRoom;
    FQATRoom = room;
    SetBounds(Left(), Top(), Width(), Height() + d);
    if (watch.Gone()) return;
    // The resize handler may have freed the toolbar: the strip goes too.
    if (QuickAccessToolBar() != q) {
      FitQATRoom();
      return;
    }
  }
  q->SetFullSize(Value);
  FLastQATBelow = Value;
  UpdatePagesBounds();
  // In the caption row the toolbar covers the tab groups over the first
  // tabs, below it leaves them shown: the tabs take the groups' extra
  // margins of the new place (the pager's resize above laid them out with
  // the toolbar still in the old one).
  TabsLayout();
  Invalidate();
  if (FIsAeroVista && Parent() != nullptr) {
    // The glass frame is drawn again for the new height.
    TWinControl* p = Parent();
    TDestroyWatch parent(p);
    p->SetBounds(p->Left(), p->Top(), p->Width() - 1, p->Height());
    if (!parent.Gone()) p->SetBounds(p->Left(), p->Top(), p->Width() + 1, p->Height());
  }
}

void TZadEdevAziPager::QATVisibilityChanged() { FitQATRoom(); }

void TZadEdevAziPager::FitQATRoom() {
  // In the hide state (and on leaving it) the pager alone hides and shows
  // the toolbar, and sets its own height; a scaling fits the strip once done.
  if (FDestroying || FHideState || FHidingQAT || FHoldQATRoom || ComponentState().Contains(csDestroying)) return;
  const Integer room = QATStripShown() ? GetQATHeight() : 0;
  if (room == FQATRoom) return;
  const Integer d = room - FQATRoom;
  FQATRoom = room;
  SetBounds(Left(), Top(), Width(), Height() + d);
}

void TZadEdevAziPager::QATLeaving(TControl* Q) {
  // In the hide state there is no strip; a pager going away keeps its height.
  if (Q == nullptr || Q->Parent() != this || FQATRoom == 0 || FHideState || FDestroying || FHoldQATRoom ||
      ComponentState().Contains(csDestroying))
    return;
  const Integer h = FQATRoom;
  FQATRoom = 0;
  // The toolbar is on its way out: the pager's OnResize, the application's,
  // runs once it has gone.
  TResizeEventHold hold;
  // The pages are laid out as without it.
  FLeavingQAT = Q;
  SetBounds(Left(), Top(), Width(), Height() - h);
  FLeavingQAT = nullptr;
}

void TZadEdevAziPager::QATJoined(TControl* Q, bool Shown) {
  // Narrow, only the caption row shows: a toolbar arriving meanwhile waits
  // hidden as the one there when the form narrowed does, and shows (above
  // or below, as its placement is then) once the form is wide again.
  // A toolbar given beside the one there (an application replacing it)
  // waits as well, with its own word.
  auto* q = dynamic_cast<TAdvCustomQuickAccessToolBar*>(Q);
  if (!FHideState || FDestroying || q == nullptr || q->Parent() != this) return;
  q->SetWideShown(Shown ? 1 : 0);
  if (!Q->Visible()) return;
  TDestroyWatch watch(this);
  FHidingQAT = true;
  Q->SetVisible(false);
  if (!watch.Gone()) FHidingQAT = false;
}

bool TZadEdevAziPager::QATParting(const TControl* Q, bool Shown) {
  auto* q = const_cast<TAdvCustomQuickAccessToolBar*>(dynamic_cast<const TAdvCustomQuickAccessToolBar*>(Q));
  if (q == nullptr) return Shown;
  const Integer word = q->WideShown();
  q->SetWideShown(-1);
  if (!FHideState || (word != 0 && word != 1)) return Shown;
  // Hidden for the narrow form only: it leaves as the application wants it,
  // and the record goes with it.
  return word == 1;
}

TRect TZadEdevAziPager::GetQATRect() const {
  TAdvQuickAccessToolBar* q = QuickAccessToolBar();
  return GetQATRect(q != nullptr && q->FullSize());
}

TRect TZadEdevAziPager::GetQATRect(bool Below) const {
  if (QuickAccessToolBar() == nullptr) return NoPlaceRect;
  const Integer q = GetQATHeight();
  const bool scenic = Win7ScenicRibbon();
  if (Below) {
    const TRect C = ClientRect();
    if (IsOnGlass(false) && scenic) return TRect{C.Left, C.Bottom - q, C.Right, C.Bottom};
    return TRect{C.Left + 2, C.Bottom - q, C.Right - 2, C.Bottom};
  }
  if (!FCaption->Visible()) return NoPlaceRect;
  // The room kept free on the right: the caption text's, when there is a
  // text (an empty caption would leave it bare while the toolbar overflows),
  // and the caption buttons' (made with the layout; on glass the form's
  // own buttons).
  const bool text = !FCaption->Caption().empty() || !FCaption->WideCaption().empty();
  Integer f = text ? FCaption->MinWidth() : 0;
  if (!FCaptionButtons.Empty() &&
      (FIsAeroVista || (FCaptionCloseBtn != nullptr && FCaptionMinBtn != nullptr && FCaptionMaxBtn != nullptr))) {
    // The buttons exist, so the query makes nothing.
    const TRect b = const_cast<TZadEdevAziPager*>(this)->GetCaptionButtonsRect();
    if (b.Left >= 0) f += Width() - b.Left + 2;
  }
  f = std::min<Integer>(f, Width());
  const TRect K = GetCaptionRect();
  TRect r;
  if (!scenic && !FItones)
    r = TRect{FDefTabMargin - 6, K.Bottom - q, Width() - f, K.Bottom};
  else if (IsShadedGlassTabs())
    r = TRect{7, K.Bottom - q + 5, Width() - f, K.Bottom};
  else
    r = TRect{5, K.Bottom - q, Width() - f, K.Bottom};
  if (!ComponentState().Contains(csDesigning) && !FHideState) {
    // The tab groups past the first two tabs rise into the caption row: the
    // toolbar ends where the first of them begins, keeping 60 pixels. A
    // group without a rectangle (hidden, or a range of no pages) has no say.
    Integer g = -1;
    for (Integer i = 0; i < FTabGroups->Count(); ++i) {
      if (FTabGroups->Items(i)->TabIndexStart() <= 1) continue;
      bool shown = false, whole = false;
      const TRect gr = GetTabGroupRect(i, shown, whole);
      if (!shown || gr.Left < 0) continue;
      if (g < 0 || gr.Left < g) g = gr.Left;
    }
    if (g > 0 && g < r.Right) r.Right = g - r.Left < 60 ? r.Left + 60 : g;
  }
  return r;
}

// ---------------------------------------------------------------------------
// The ribbon form's hide state

TAdvCustomQuickAccessToolBar* TZadEdevAziPager::FirstQAT(
    const std::function<bool(const TAdvCustomQuickAccessToolBar*)>& Which) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* q = dynamic_cast<TAdvCustomQuickAccessToolBar*>(Controls(i)))
      if (!q->ComponentState().Contains(csDestroying) && Which(q)) return q;
  return nullptr;
}

void TZadEdevAziPager::SetHideState(bool Hide) {
  if (Hide == FHideState) return;
  FHideState = Hide;
  // The toolbar's room and the height change run the pager's resize
  // handler, the application's.
  TDestroyWatch watch(this);
  if (Hide) {
    // The tab row goes: a page floating under it would be left behind, and
    // so would key tips over tabs no one sees.
    HideShortCutHint();
    if (watch.Gone()) return;
    DestroyMinimizedRibbonWindow();
    FOldHeight = Height();
    // Expanded, the height to come back to is kept as an expanding keeps
    // it (without the strip below): minimising and expanding while the
    // form is narrow change the state only.
    if (FExpanded) FExpandedHeight = Height() - FQATRoom;
    // Every quick-access toolbar on the pager (an application replacing
    // its toolbar may have two for a moment) waits hidden with its word.
    // Hiding one may run the application's events, which may free another:
    // the children are looked up again after each.
    for (Integer i = 0; i < ControlCount(); ++i)
      if (auto* q = dynamic_cast<TAdvCustomQuickAccessToolBar*>(Controls(i)))
        q->SetWideShown(q->Visible() ? 1 : 0);
    while (TAdvCustomQuickAccessToolBar* q = FirstQAT([](const TAdvCustomQuickAccessToolBar* Q) { return Q->Visible(); })) {
      FHidingQAT = true;
      q->SetVisible(false);
      if (watch.Gone()) return;
      FHidingQAT = false;
    }
    // The caption row alone: no strip below in the height now.
    FQATRoom = 0;
    SetBounds(Left(), Top(), Width(), FCaption->Height());
    if (watch.Gone()) return;
    if (TControl* b = FindAppButton()) {
      FShapeBtnOldVisible = b->Visible() ? 1 : 0;
      b->SetVisible(false);
    }
  } else {
    // Shown again, a toolbar may run the application's events, which may
    // free another: the children are looked up again after each.
    while (TAdvCustomQuickAccessToolBar* q = FirstQAT([](const TAdvCustomQuickAccessToolBar* Q) {
             return Q->WideShown() == 0 || Q->WideShown() == 1;
           })) {
      const bool shown = q->WideShown() == 1;
      q->SetWideShown(-1);
      FHidingQAT = true;
      q->SetVisible(shown);
      if (watch.Gone()) return;
      FHidingQAT = false;
    }
    // The height of the state the steps taken while narrow left: the same
    // a wide form would have after them.
    FQATRoom = QATStripShown() ? GetQATHeight() : 0;
    SetBounds(Left(), Top(), Width(), StateHeight());
    if (watch.Gone()) return;
    if (TControl* b = FindAppButton(); b != nullptr && (FShapeBtnOldVisible == 0 || FShapeBtnOldVisible == 1))
      b->SetVisible(FShapeBtnOldVisible == 1);
  }
  Invalidate();
}

Integer TZadEdevAziPager::StateHeight() const {
  Integer h = FExpanded ? FExpandedHeight : GetPageRect().Top;
  if (QATStripShown()) h += GetQATHeight();
  return h;
}

void TZadEdevAziPager::FitFoldedHeight() {
  if ((FExpanded && !FHideState) || FDestroying || FScaling || !FPropertiesLoaded) return;
  const TComponentState st = ComponentState();
  if (st.Contains(csLoading) || st.Contains(csReading) || st.Contains(csDestroying)) return;
  const Integer h = FHideState ? FCaption->Height() : GetPageRect().Top + FQATRoom;
  if (h != Height()) SetBounds(Left(), Top(), Width(), h);
}

Integer TZadEdevAziPager::RibbonHeightAt(Integer PPI) const {
  if (PPI == FRibbonHeightSetPPI || PPI <= 0 || FRibbonHeightSetPPI <= 0) return FRibbonHeightAsSet;
  return MulDiv(FRibbonHeightAsSet, PPI, FRibbonHeightSetPPI);
}

void TZadEdevAziPager::NoteRibbonHeight() {
  // Minimised or narrow, the height in force is not the expanded ribbon's;
  // while scaling it is on its way to the one the resolution asks for.
  if (FScalingHeight || !FExpanded || FHideState || FDestroying) return;
  const Integer h = Height() - FQATRoom;
  if (h <= 0 || h == RibbonHeightAt(FInitPPI)) return;
  FRibbonHeightAsSet = h;
  FRibbonHeightSetPPI = FInitPPI;
}

// ---------------------------------------------------------------------------
// Saved state

void TZadEdevAziPager::SaveState() {
  if (!FPersistence->Enabled() || ComponentState().Contains(csDesigning)) return;
  std::unique_ptr<TCustomIniFile> ini = toolbar::OpenPersistenceStore(*FPersistence);
  if (!ini) return;
  const String& sec = FPersistence->Section();
  ini->WriteInteger(sec, u"Minimized", FExpanded ? 0 : 1);
  // The toolbar may have gone before the pager (the form frees it first):
  // then its last placement is what the user left. Its place is saved
  // whether it shows or not.
  const bool below = QuickAccessToolBar() != nullptr ? ShowQATBelow() : FLastQATBelow;
  ini->WriteInteger(sec, u"ShowQATBelow", below ? 1 : 0);
  // Written now, so that a failure reaches the caller rather than vanishing
  // in the store's own destructor.
  ini->UpdateFile();
}

void TZadEdevAziPager::LoadState() {
  if (!FPersistence->Enabled() || ComponentState().Contains(csDesigning)) return;
  std::unique_ptr<TCustomIniFile> ini;
  try {
    ini = toolbar::OpenPersistenceStore(*FPersistence);
  } catch (const EStreamError&) {
    // A store that cannot be read (a folder in the file's place, no right
    // to read it) leaves the pager as it was made; its form still loads.
    return;
  }
  if (!ini) return;
  const String& sec = FPersistence->Section();
  // A stored layout is outside data: only a positive number changes
  // anything (0 never expands or moves the toolbar up).
  if (StoredFlagIsSet(ini->ReadInteger(sec, u"Minimized", FExpanded ? 0 : 1))) {
    // OnCollaps and OnResize are the application's: they may free the pager.
    TDestroyWatch watch(this);
    Collaps();
    if (watch.Gone()) return;
  }
  if (StoredFlagIsSet(ini->ReadInteger(sec, u"ShowQATBelow", ShowQATBelow() ? 1 : 0))) SetShowQATBelow(true);
}

}  // namespace ribbon
