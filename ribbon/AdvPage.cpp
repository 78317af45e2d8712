#include "ribbon/AdvPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Leaving.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/win/Window.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar/ToolBarFaces.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

using toolbar::TAdvCustomToolBar;
using toolbar::TZadEdevAzi;

TAdvPage::TAdvPage(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs.Include(csAcceptsControls);
  cs.Exclude(csOpaque);
  SetControlStyle(cs);
  FZadEdevAzis = std::make_unique<toolbar::TDbgList>();
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  SetDoubleBuffered(true);
  FOldWidth = Width();
}

TAdvPage::~TAdvPage() {
  // Marked as going while its pager's removal of it runs the application's
  // code: a handler that frees the page it leaves (the active one, as the
  // next page shows) tells it is going already and leaves it.
  const TLeavingMark leaving(this);
  // Its pager's removal of it runs the application's code (OnChanging,
  // OnChange and OnTabChanged as the next page shows, the floating ribbon
  // going), whose handler may free the pager or the form. Either would free
  // this page a second time, as their child or component: it leaves them
  // first, as it would at the end of this destructor anyway.
  if (FZadEdevAziPager != nullptr && FZadEdevAziPager->IndexOfPage(this) >= 0) {
    SetParent(nullptr);
    if (TComponent* o = Owner()) o->RemoveComponent(this);
  }
  // A page going while the floating ribbon shows its clone takes the pop-up
  // with it first, so that its toolbars come home and nothing points at it.
  if (FSelfClone != nullptr && FZadEdevAziPager != nullptr && FZadEdevAziPager->IndexOfPage(this) >= 0)
    FZadEdevAziPager->DestroyMinimizedRibbonWindow();
  if (FTimer != nullptr) {
    delete FTimer;
    FTimer = nullptr;
  }
  if (FSelfClone != nullptr && FSelfClone->FSelfClone == this) {
    // The floating ribbon's copy of a page, freed by the application, takes
    // the page's toolbars with it as its children, when it is no longer a
    // page to be told of them: they leave the page's list now.
    for (Integer i = 0; i < ControlCount(); ++i) FSelfClone->FZadEdevAzis->Remove(Controls(i));
    FSelfClone->FSelfClone = nullptr;
  }
  HideShortCutHint();
  if (FZadEdevAziPager != nullptr && FZadEdevAziPager->IndexOfPage(this) >= 0)
    FZadEdevAziPager->RemoveAdvPage(this);
  FZadEdevAziPager = nullptr;
  FCloning = true;  // the toolbars leave with the children; the list no longer follows
}

void TAdvPage::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  // The list in the order of the toolbars' left edges (ties after).
  FZadEdevAzis->Clear();
  for (Integer i = 0; i < ControlCount(); ++i) {
    auto* tb = dynamic_cast<TZadEdevAzi*>(Controls(i));
    if (tb == nullptr) continue;
    Integer at = FZadEdevAzis->Count();
    for (Integer j = 0; j < FZadEdevAzis->Count(); ++j)
      if (static_cast<TZadEdevAzi*>(FZadEdevAzis->Items(j))->Left() > tb->Left()) {
        at = j;
        break;
      }
    FZadEdevAzis->Insert(at, tb);
  }
  ArrangeToolBars();
  if (watch.Gone()) return;
  UpdateAllToolBars();
  if (watch.Gone()) return;
  FFittedWidth = Width();
}

void TAdvPage::SetParent(TWinControl* AParent) {
  // A class of the application's derived from a dock panel is one too.
  if (AParent != nullptr && (dynamic_cast<toolbar::TAdvDockPanel*>(AParent) != nullptr ||
                             dynamic_cast<TAdvCustomToolBar*>(AParent) != nullptr))
    throw Exception(u"Invalid Parent");
  TWinControl* target = AParent;
  auto* toPage = dynamic_cast<TAdvPage*>(AParent);
  auto* toPager = dynamic_cast<TZadEdevAziPager*>(AParent);
  if ((toPage != nullptr || toPager != nullptr) && !FUpdatingParent) {
    TZadEdevAziPager* p = toPage != nullptr ? toPage->ZadEdevAziPager() : toPager;
    // Out of its pager's list but still standing in it: the pager let it
    // go and runs the application's handlers about it (a move under way).
    // Parented to a pager then, by such a handler, it is a page of that one.
    const bool leftItsPager = FZadEdevAziPager == nullptr && dynamic_cast<TZadEdevAziPager*>(Parent()) != nullptr &&
                              !ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading);
    if (p != nullptr && p != FZadEdevAziPager && (FZadEdevAziPager != nullptr || leftItsPager)) {
      // Leaving the old pager runs the application's handlers, which may
      // free this page or where it goes, or parent it elsewhere themselves.
      // Not held by the re-entry guard: a handler's own parenting is a move
      // of its own, and has the last word.
      TDestroyWatch watch(this), to(p), parent(AParent);
      SetZadEdevAziPager(p);
      if (watch.Gone()) return;
      // Where it was asked to go went, or a handler put the page in another
      // pager (where it stays): the caller learns that it did not get there.
      if (to.Gone() || FZadEdevAziPager != p) throw Exception(u"Invalid Parent");
      if (parent.Gone()) {
        if (toPage == nullptr) throw Exception(u"Invalid Parent");
        throw Exception(u"Invalid Parent " + IntToStr(p->IndexOfPage(this)) + u":" + IntToStr(-1));
      }
    }
    if (toPage != nullptr && p != nullptr) {
      const Integer cur = p->IndexOfPage(this), dest = p->IndexOfPage(toPage);
      if (cur < 0 || dest < 0) throw Exception(u"Invalid Parent " + IntToStr(cur) + u":" + IntToStr(dest));
      p->MoveAdvPage(cur, dest);
    }
    if (p != nullptr) {
      target = p;
      p->Invalidate();
    }
    Invalidate();
  }
  TCustomControl::SetParent(target);
}

void TAdvPage::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The pager bounds its pages itself (a new caption or tab-row height, its
  // margins, its tones, the floating ribbon closing): the page's OnResize is
  // the application's, and may free the page or the pager. It runs once the
  // page has laid its toolbars out and the pager is done.
  TResizeEventHold hold;
  if (AWidth != Width()) FOldWidth = Width();
  // Fitting the toolbars to the new width may hide a compact window, whose
  // focus leaving runs the application's OnExit.
  const TDestroyWatch watch(this);
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (watch.Gone()) return;
  ArrangeToolBars();
  WidthChanged();
}

void TAdvPage::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  ArrangeToolBars();
  // A toolbar shown, hidden or sized asks its parent to align it.
  ToolBarsChanged();
}

void TAdvPage::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  // The page takes its new size before its toolbars do: fitted then, the
  // toolbars of the old scale on a page narrower at the new one were
  // compacted, and a compact toolbar scaled came back from compact mode as
  // narrow as its compact button. The toolbars are placed and fitted once
  // all of them have their new size.
  const TDestroyWatch watch(this);  // the held OnResize events are the application's
  const Integer fitted = FFittedWidth;
  const bool old = std::exchange(FUpdatingPosition, true);
  try {
    TCustomControl::ChangeScale(M, D, IsDpiChange);
  } catch (...) {
    if (!watch.Gone()) FUpdatingPosition = old;
    throw;
  }
  if (watch.Gone()) return;
  FUpdatingPosition = old;
  if (old) return;  // a run of the rules in progress fits them itself
  FFittedWidth = fitted;
  ArrangeToolBars();
  if (watch.Gone()) return;
  WidthChanged();
  if (watch.Gone()) return;
  ToolBarsChanged();
}

void TAdvPage::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CONTROLCHANGE) {
    CMControlChange(Message);
    return;
  }
  // Paint's body covers the whole client: the erase would fill the same
  // pixels once more (a whole page with every tab click).
  if (Message.Msg == WM_ERASEBKGND && BodyCoversClient()) {
    Message.Result = 1;
    return;
  }
  {
    TDestroyWatch watch(this);  // the mouse and size events may free the page
    TCustomControl::Dispatch(Message);
    if (watch.Gone()) return;
  }
  if (Message.Msg == WM_SIZE) WidthChanged();
  // A press on the page ends the key tips of its toolbars (the pager's
  // press watch has ended them already when it runs).
  const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_MBUTTONDOWN;
  if (press && (FToolBarShortCutShowing || ToolBarKeyTipsShowing())) HideToolBarsShortCutHint();
}

void TAdvPage::CMControlChange(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  auto* control = reinterpret_cast<TControl*>(Message.WParam);
  // A toolbar being freed is no longer a toolbar to a cast: it leaves the
  // list by its address, so the list never keeps a dead toolbar. So too
  // while this page goes: a form frees its components in any order, and
  // the pages leaving before this one may still show it as the next page,
  // and while the toolbars move between a page and its copy: the focus
  // leaving one runs an OnExit that may free it.
  if (Message.LParam == 0 && control != nullptr && control->ComponentState().Contains(csDestroying)) {
    FZadEdevAzis->Remove(control);
    // The clone's toolbars are its page's: one freed inside the floating
    // ribbon leaves the page's list as well.
    if (FSelfClone != nullptr) FSelfClone->FZadEdevAzis->Remove(control);
    ToolBarsChanged();
    return;
  }
  if (ComponentState().Contains(csDestroying)) return;
  auto* tb = dynamic_cast<TZadEdevAzi*>(control);
  if (tb == nullptr) return;
  if (Message.LParam != 0)
    AddZadEdevAzi(tb);
  else
    RemoveZadEdevAzi(tb);
}

// ---------------------------------------------------------------------------
// Toolbars

namespace {
// Designed, loading or being read: Loaded is still to come.
bool ReadingState(const TComponent* C) {
  const TComponentState st = C->ComponentState();
  return st.Contains(csDesigning) || st.Contains(csLoading) || st.Contains(csReading);
}
}  // namespace

TZadEdevAzi* TAdvPage::CreateZadEdevAzi() {
  auto* tb = new TZadEdevAzi(this);
  tb->SetAutoSize(false);
  // Its own sizing is off: the limits it measured for itself go too.
  tb->Constraints()->SetMinWidth(0);
  tb->Constraints()->SetMaxWidth(0);
  tb->SetShowRightHandle(false);
  tb->SetShowCaption(true);
  tb->SetCaptionPosition(toolbar::cpBottom);
  tb->SetCaptionAlignment(taCenter);
  tb->SetBounds(tb->Left(), tb->Top(), 120, 26);
  tb->SetCaption(u"Untitled");
  AddZadEdevAzi(tb);
  tb->SetParentStyler(true);
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) tb->MarkPropertiesLoaded();
  return tb;
}

Integer TAdvPage::AddZadEdevAzi(TZadEdevAzi* ToolBar) {
  if (ToolBar == nullptr || FCloning || FZadEdevAzis->IndexOf(ToolBar) >= 0) return -1;
  const bool quiet = ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning);
  if (!quiet) {
    ToolBar->SetShowRightHandle(false);
    ToolBar->SetShowCaption(true);
    ToolBar->SetCaptionPosition(toolbar::cpBottom);
    ToolBar->SetCaptionAlignment(taCenter);
  }
  FZadEdevAzis->Add(ToolBar);
  const Integer index = FZadEdevAzis->Count() - 1;
  if (ToolBar->Parent() != this) ToolBar->SetParent(this);
  if (!quiet && ToolBar->ToolBarStyler() == nullptr) ToolBar->SetParentStyler(true);
  ArrangeToolBars();
  // Added at run time it gets no Loaded: marked here, the fitting takes it
  // in (shrinks and compacts it) like a streamed one. A toolbar still being
  // read is marked by its own Loaded.
  if (!ReadingState(this) && !ReadingState(ToolBar)) ToolBar->MarkPropertiesLoaded();
  ToolBar->HookGlowButtons();
  ToolBarsChanged();
  return index;
}

void TAdvPage::InsertZadEdevAzi(Integer Index, TZadEdevAzi* ToolBar) {
  if (ToolBar == nullptr || FCloning || FZadEdevAzis->IndexOf(ToolBar) >= 0) return;
  // An index outside the list raises the list's error before anything changes.
  FZadEdevAzis->Insert(Index, ToolBar);
  if (ToolBar->Parent() != this) ToolBar->SetParent(this);
  ArrangeToolBars();
  // As AddZadEdevAzi: one inserted at run time is fitted like the others,
  // and its glow buttons key as a ribbon group (arrows, Escape).
  if (!ReadingState(this) && !ReadingState(ToolBar)) ToolBar->MarkPropertiesLoaded();
  ToolBar->HookGlowButtons();
  ToolBarsChanged();
}

void TAdvPage::RemoveZadEdevAzi(TZadEdevAzi* ToolBar) {
  if (FCloning) return;
  const Integer i = FZadEdevAzis->IndexOf(ToolBar);
  if (i < 0) return;
  FZadEdevAzis->Delete(i);
  if (ToolBar->Parent() == this && !ToolBar->ComponentState().Contains(csDestroying)) {
    // The focus leaving the toolbar runs the application's OnExit, which may
    // free this page (with the toolbar, the pager or the form).
    TDestroyWatch self(this);
    ToolBar->SetParent(nullptr);
    if (self.Gone()) return;
  }
  // The others close up and take back the room.
  ArrangeToolBars();
  ToolBarsChanged();
}

Integer TAdvPage::IndexOfZadEdevAzi(TAdvCustomToolBar* ToolBar) const {
  return FZadEdevAzis->IndexOf(ToolBar);
}

Integer TAdvPage::ToolBarIndexOf(const TAdvCustomToolBar* ToolBar) const {
  return FZadEdevAzis->IndexOf(const_cast<TAdvCustomToolBar*>(ToolBar));
}

void TAdvPage::MoveZadEdevAzi(Integer CurIndex, Integer NewIndex) {
  const Integer n = FZadEdevAzis->Count();
  if (FCloning || CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n) return;
  FZadEdevAzis->Move(CurIndex, NewIndex);
  ArrangeToolBars();
}

TZadEdevAzi* TAdvPage::GetZadEdevAzis(Integer Index) const {
  if (Index < 0 || Index >= FZadEdevAzis->Count()) return nullptr;
  return static_cast<TZadEdevAzi*>(FZadEdevAzis->Items(Index));
}

TZadEdevAzi* TAdvPage::GetFirstToolBar(bool AVisibleOnly) const {
  for (Integer i = 0; i < FZadEdevAzis->Count(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i); tb != nullptr && (!AVisibleOnly || tb->Visible())) return tb;
  return nullptr;
}

// ArrangeToolBars and HideCompactWindowOfZadEdevAzis live with the fitting
// passes in AdvPageToolBars.cpp.

void TAdvPage::ApplyPagerTonesToToolBars() {
  // A toolbar's compact button, sized as it takes the tones, runs its
  // OnResize, which may free a toolbar or this page: each toolbar is looked
  // for again in the list, which drops one as it goes.
  TDestroyWatch watch(this);
  std::vector<TZadEdevAzi*> bars;
  for (Integer i = 0; i < FZadEdevAzis->Count(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i)) bars.push_back(tb);
  for (TZadEdevAzi* tb : bars) {
    if (FZadEdevAzis->IndexOf(tb) < 0) continue;
    tb->ApplyPagerTones();
    if (watch.Gone()) return;
  }
}

void TAdvPage::SetToolBarsGlowButtonsTransparent() {
  for (Integer i = 0; i < FZadEdevAzis->Count(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i)) tb->SetGlowButtonsTransparent();
}

void TAdvPage::InvalidateToolBars() {
  if (!Visible()) return;
  for (Integer i = 0; i < FZadEdevAzis->Count(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i)) tb->Invalidate();
}

// ---------------------------------------------------------------------------
// Pager

void TAdvPage::SetZadEdevAziPager(TZadEdevAziPager* Value) {
  if (FZadEdevAziPager == Value) {
    if (Value != nullptr && Value->IndexOfPage(this) < 0) Value->AddAdvPage(this);
    return;
  }
  if (FZadEdevAziPager != nullptr) {
    // The old pager shows its next page first: the application's handlers
    // may free this page or the pager it goes to.
    TZadEdevAziPager* const from = FZadEdevAziPager;
    TDestroyWatch watch(this), to(Value);
    from->RemoveAdvPage(this);
    if (watch.Gone() || to.Gone()) return;
    // Or put this page in a pager, another one or back in the old one: it
    // stays there, listed once.
    if (FZadEdevAziPager != nullptr) return;
  }
  FZadEdevAziPager = nullptr;
  if (Value != nullptr) {
    const bool old = FUpdatingParent;
    FUpdatingParent = true;
    TCustomControl::SetParent(Value);
    FUpdatingParent = old;
    Value->AddAdvPage(this);
  }
}

Integer TAdvPage::PageIndex() const { return FZadEdevAziPager != nullptr ? FZadEdevAziPager->IndexOfPage(this) : -1; }

void TAdvPage::SetPageIndex(Integer Value) {
  if (FZadEdevAziPager != nullptr && Value >= 0 && Value < FZadEdevAziPager->AdvPageCount())
    FZadEdevAziPager->MoveAdvPage(PageIndex(), Value);
  Invalidate();
}

bool TAdvPage::InTabGroup() const { return FZadEdevAziPager != nullptr && FZadEdevAziPager->PageInTabGroup(this); }

Integer TAdvPage::GetPageInset() const {
  if (FZadEdevAziPager == nullptr || FZadEdevAziPager->UsesTones() || FZadEdevAziPager->Win7ScenicRibbon()) return 0;
  return 4;
}

Integer TAdvPage::GetTabExtent() const {
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p == nullptr) return FTabClientWidth;
  const TTabRowCurrent& c = p->CurrentTabMetrics();
  const Integer g = p->PageTabGroupIndex(this);
  if (g >= 0)
    return FTabClientWidth + 2 * p->TabGroups()->Items(g)->TabCurrentExtraXMargin + c.GroupLeftMargin +
           c.GroupRightMargin;
  return FTabClientWidth + c.LeftMargin + c.RightMargin;
}

void TAdvPage::PagerTabsChanged(bool Measure) {
  if (FZadEdevAziPager == nullptr) return;
  if (Measure) FZadEdevAziPager->ResetTabMetrics();
  FZadEdevAziPager->TabsLayout();
  FZadEdevAziPager->Invalidate();
}

void TAdvPage::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  PagerTabsChanged(true);
  // On glass the groups reach into the frame, which draws them anew.
  if (FZadEdevAziPager != nullptr && FZadEdevAziPager->IsAeroVista() && InTabGroup()) {
    // The frame's width change reaches the application's resize handlers.
    TDestroyWatch watch(this);
    FZadEdevAziPager->TabGroupsChanged(nullptr);
    if (watch.Gone()) return;
  }
  Invalidate();
}

void TAdvPage::SetWideCaption(const String& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  PagerTabsChanged(true);
  Invalidate();
}

void TAdvPage::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (!Value) HideCompactWindowOfZadEdevAzis();
  // Measured afresh: the shrinking of a narrow row gives back what it took
  // in another order than it took it, so a tab hidden and shown again
  // would move the others.
  PagerTabsChanged(true);
  if (TZadEdevAziPager* p = FZadEdevAziPager) {
    // The caption layer on glass and the active page's join to its tab
    // follow the tabs that moved.
    if (p->IsAeroVista() && p->CaptionLayer() != nullptr) p->CaptionLayer()->Invalidate();
    if (TAdvPage* a = p->ActivePage(); a != nullptr && a != this) a->Invalidate();
  }
  Invalidate();
}

void TAdvPage::SetTabEnabled(bool Value) {
  if (FTabEnabled == Value) return;
  FTabEnabled = Value;
  Invalidate();
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->Invalidate();
}

void TAdvPage::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  PagerTabsChanged(true);
}

void TAdvPage::SetAutoPosition(bool Value) {
  if (FAutoPosition == Value) return;
  FAutoPosition = Value;
  ArrangeToolBars();
}

// ---------------------------------------------------------------------------
// Painting

// Either Paint's body covers the client, or the page leaves its erase to the
// control, which fills the whole client with the page's brush before Paint.
bool TAdvPage::PaintCoversClient() const {
  return BodyCoversClient() || (Brush()->Style() == bsSolid && Brush()->Color() != clNone);
}

// As Paint chooses its body: the plain body is a Vista gradient over the
// client (the border and lines come after it); an active classic grouped
// page's glow face may leave its corners.
bool TAdvPage::BodyCoversClient() const {
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p == nullptr || p->CurrentToolBarStyler() == nullptr || FUpdateCount > 0) return false;
  toolbar::TCustomZadEdevAziStyler* s = p->CurrentToolBarStyler();
  const bool tones = p->UsesTones() && p->OwnPageAppearance() != nullptr && p->OwnTabAppearance() != nullptr;
  const TVistaBackground* pa = tones ? p->OwnPageAppearance() : s->PageAppearance();
  const Integer g = p->PageTabGroupIndex(ShownPage());
  if (g >= 0 && IsActivePage() && p->GroupAppearanceOf(g) != nullptr && p->GroupStyle() == gsClassic) return false;
  return toolbar::VistaGradientCovers(ClientRect(), 22, pa->Color(), pa->ColorTo(), pa->ColorMirror(),
                                      pa->ColorMirrorTo());
}

void TAdvPage::Paint() {
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p == nullptr || p->CurrentToolBarStyler() == nullptr || FUpdateCount > 0) return;
  toolbar::TCustomZadEdevAziStyler* s = p->CurrentToolBarStyler();
  const bool tones = p->UsesTones() && p->OwnPageAppearance() != nullptr && p->OwnTabAppearance() != nullptr;
  TVistaBackground* pa = tones ? p->OwnPageAppearance() : s->PageAppearance();
  TCustomTabAppearance* ta = tones ? static_cast<TCustomTabAppearance*>(p->OwnTabAppearance()) : s->TabAppearance();
  if (Color() != pa->Color()) SetColor(pa->Color());
  TColor C = pa->Color(), B = ta->BorderColor(), S = clNone, H = clNone;
  if (auto* vp = dynamic_cast<TVistaPageBackground*>(pa)) {
    S = vp->ShadowColor();
    H = vp->HighLightColor();
  }
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  // The floating ribbon's clone is in no list: its group is its page's.
  const Integer g = p->PageTabGroupIndex(ShownPage());
  TGroupAppearance* ga = g >= 0 && IsActivePage() ? p->GroupAppearanceOf(g) : nullptr;
  const bool scenic = p->Win7ScenicRibbon();
  if (ga != nullptr && p->GroupStyle() == gsClassic) {
    TVistaPageBackground* gp = ga->PageAppearance();
    C = gp->Color();
    B = ga->BorderColor();
    S = gp->ShadowColor();
    toolbar::DrawGlowFace(c, r, gp->Color(), gp->ColorTo(), gp->ColorMirror(), gp->ColorMirrorTo(), gp->BorderColor(),
                          gp->Gradient(), gp->GradientMirror(), s->RoundEdges() && !scenic, false, Enabled(),
                          p->AntiAlias(), Font(), u"");
    if (scenic) {
      c->Pen()->SetColor(ga->BorderColor());
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Right, r.Top);
    }
  } else {
    // The plain body (an active classic grouped page's glow face has edges
    // of its own, so the shadow and highlight lines are the plain body's).
    if (tones) {
      toolbar::DrawVistaGradient(c, r, 22, pa->Color(), pa->ColorTo(), pa->ColorMirror(), pa->ColorMirrorTo(), clNone,
                                 0);
      if (pa->BorderColor() != clNone) {
        c->Pen()->SetColor(pa->BorderColor());
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Right, r.Bottom - 1);
        c->MoveTo(r.Left, r.Top);
        c->LineTo(r.Right, r.Top);
      }
    } else {
      toolbar::DrawVistaGradient(c, r, 22, pa->Color(), pa->ColorTo(), pa->ColorMirror(), pa->ColorMirrorTo(),
                                 pa->BorderColor(), toolbar::GetCornerRadius());
    }
    if (ga != nullptr && p->GroupStyle() == gsWindows8) {
      c->Pen()->SetColor(ga->BorderColor());
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Right, r.Top);
    }
    if (!tones) {
      if (!p->IsOnGlass(false) && S != clNone) {
        c->Pen()->SetColor(S);
        c->MoveTo(r.Left + 2, r.Bottom - 1);
        c->LineTo(r.Right - 2, r.Bottom - 1);
      }
      if (!scenic && H != clNone) {
        c->Pen()->SetColor(H);
        c->MoveTo(r.Left + 1, r.Top + 10);
        c->LineTo(r.Left + 1, r.Bottom - 2);
        c->MoveTo(r.Right - 2, r.Top + 10);
        c->LineTo(r.Right - 2, r.Bottom - 2);
        c->MoveTo(r.Left + 3, r.Bottom - 2);
        c->LineTo(r.Right - 2, r.Bottom - 2);
      }
    }
  }
  // The active tab joins the body: its bottom edge takes the body's colour.
  // The floating ribbon's clone stands where its page stands in place and
  // joins that page's tab.
  const TAdvPage* at = ShownPage();
  const TRect tab = IsActivePage() ? p->GetVisibleTabRect(p->IndexOfPage(at)) : TRect{-1, -1, -1, -1};
  const bool topOrBottom = p->DockAlign() == toolbar::daTop || p->DockAlign() == toolbar::daBottom;
  if (IsActivePage() && topOrBottom && tab.Left > 0 && tab.Right > 0) {
    // The page stands GetPageInset + the page margin from the tab row's
    // frame (one pixel further left with tones, which widen it).
    if (p->TabSettings()->Height() > 0 && C != clNone) {
      const Integer shift = GetPageInset() + p->PageLeftMargin();
      c->Pen()->SetColor(C);
      c->MoveTo(tab.Left - shift, 0);
      c->LineTo(tab.Right - shift, 0);
    }
    // Round corners: each two-pixel corner takes what the pager shows just
    // outside it, so the body's rounding blends into the tab area.
    if (s->RoundEdges() && !p->UsesTones() && !scenic) {
      TCanvas* pc = p->Canvas();
      const Integer L = at->Left(), T = at->Top(), W = Width(), H = Height();
      // Below a collapsed pager (the floating ribbon's case) what the pager
      // paints there expanded.
      auto take = [&](Integer x, Integer y, Integer px, Integer py) {
        const TColor col = py < p->ClientHeight() ? pc->Pixels(px, py) : p->ExpandedPixel(px, py);
        if (col != TColor(-1)) c->SetPixels(x, y, col);
      };
      take(0, 0, L - 1, T - 1);
      take(1, 0, L + 1, T - 1);
      take(0, 1, L - 1, T);
      for (const TPoint q : {TPoint{0, H - 1}, TPoint{1, H - 1}, TPoint{0, H - 2}}) take(q.X, q.Y, L - 1, T + H);
      for (const TPoint q : {TPoint{W - 1, 0}, TPoint{W - 2, 0}, TPoint{W - 1, 1}}) take(q.X, q.Y, L + W + 1, T);
      for (const TPoint q : {TPoint{W - 1, H - 1}, TPoint{W - 2, H - 1}, TPoint{W - 1, H - 2}})
        take(q.X, q.Y, L + W + 1, T + H);
    }
  }
  // The scenic body on glass ends in a border line over two shadow lines.
  if (scenic && p->IsAeroVista() && p->IsOnGlass(false)) {
    const auto line = [&](Integer y, TColor col) {
      if (col == clNone) return;
      c->Pen()->SetColor(col);
      c->MoveTo(r.Left, y);
      c->LineTo(r.Right, y);
    };
    line(r.Bottom - 3, B);
    if (S != clNone && C != clNone) {
      line(r.Bottom - 2, toolbar::BlendColor(S, C, 70));
      line(r.Bottom - 1, toolbar::BlendColor(S, C, 50));
    }
  }
  TGDIPPicture* brand = p->BrandingPicture();
  if (brand != nullptr && !brand->Empty()) {
    const Integer y = (r.Bottom - brand->Height()) / 2;
    const Integer x = r.Right - brand->Width() - y;
    TZadEdevAzi* last = GetZadEdevAzis(ZadEdevAziCount() - 1);
    if (last == nullptr || last->Left() + last->Width() < x) c->Draw(x, y, brand);
  }
}

// ---------------------------------------------------------------------------
// Tab glow

void TAdvPage::TabGlowTimerTick(TObject*) {
  // The timer stops and stays for the next fade: it is running this handler.
  auto endFade = [this] {
    if (FTimer != nullptr) FTimer->SetEnabled(false);
  };
  switch (FGlowState) {
    case gsPush:
      FStepPush += FTimeInc;
      if ((FStepPush > 100 && FTimeInc > 0) || (FStepPush < 0 && FTimeInc < 0)) {
        endFade();
        FGlowState = gsNone;
        FStepPush = 0;
        return;
      }
      break;
    case gsHover:
      FStepHover += FTimeInc;
      if (FStepHover > 100 && FTimeInc > 0) {
        bool over = false;
        if (FZadEdevAziPager != nullptr) {
          const TRect r = FZadEdevAziPager->GetTabRect(this);
          over = r.Contains(FZadEdevAziPager->ScreenToClient(Mouse->CursorPos()));
          if (!over) {
            FStepHover = 120;
            FTimeInc = -20;
            FZadEdevAziPager->FHotPageIndex = -1;
            return;
          }
        }
        FStepHover = 120;
        FStepPush = 0;
        return;
      }
      if (FStepHover < 0 && FTimeInc < 0) {
        endFade();
        FGlowState = gsNone;
        if (FZadEdevAziPager != nullptr) FZadEdevAziPager->InvalidateTab(-1);
        FStepPush = 0;
        FStepHover = -20;
        return;
      }
      break;
    case gsNone: return;
  }
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->InvalidateTab(-1);
}

// ---------------------------------------------------------------------------
// Update nesting

void TAdvPage::BeginUpdate() {
  // A hidden page neither paints nor needs its layout held back.
  if (!Visible()) return;
  ++FUpdateCount;
}

void TAdvPage::EndUpdate() {
  // Counted down on a page hidden in between too: a count left standing
  // would keep the page from painting and laying out for good.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) {
    ArrangeToolBars();
    ToolBarsChanged();
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// Clone for the minimized ribbon

TAdvPage* TAdvPage::CreateSelfClone(TWinControl* AOwner) {
  if (AOwner == nullptr || FZadEdevAziPager == nullptr) return nullptr;
  // Taking an earlier copy's toolbars back runs OnExit as well.
  TDestroyWatch self(this), owner(AOwner);
  FreeSelfClone();
  if (self.Gone() || owner.Gone() || FZadEdevAziPager == nullptr) return nullptr;
  FOldAutoPosition = FAutoPosition;
  FAutoPosition = false;
  auto* clone = new TAdvPage(AOwner);
  clone->FUpdatingParent = true;
  clone->TCustomControl::SetParent(AOwner);
  clone->FUpdatingParent = false;
  FSelfClone = clone;
  clone->FSelfClone = this;
  clone->FZadEdevAziPager = FZadEdevAziPager;
  clone->FAutoPosition = false;
  clone->FCaption = FCaption;
  clone->FWideCaption = FWideCaption;
  clone->Font()->Assign(Font());
  clone->SetShowHint(ShowHint());
  clone->FOfficeHint->Assign(FOfficeHint.get());
  clone->FShortCutHintPos = FShortCutHintPos;
  clone->OnMouseDown = OnMouseDown;
  clone->OnMouseMove = OnMouseMove;
  clone->OnMouseUp = OnMouseUp;
  TZadEdevAziPager* p = FZadEdevAziPager;
  const Integer h = p->FExpandedHeight - (p->Caption()->Visible() ? p->ScaledPagerCaptionHeight() : 0) -
                    p->TabSettings()->Height() - GetPageInset() - 1;
  clone->SetBounds(0, 0, Width(), std::max<Integer>(h, 0));
  // The toolbars move into the clone; neither list follows the re-parenting.
  clone->FCloning = true;
  FCloning = true;
  clone->FZadEdevAzis->AssignList(FZadEdevAzis.get());
  // A toolbar leaving with the focus runs the OnExit of the control losing
  // it: the handler may free this page (the window with it), its pager, the
  // copy or its window, or a toolbar, which then leaves both lists (a freed
  // toolbar with a parent tells it; one freed between parents is taken out
  // here). The toolbars are followed by identity, not by index.
  TDestroyWatch copy(clone);
  std::vector<TZadEdevAzi*> bars;
  for (Integer i = 0; i < FZadEdevAzis->Count(); ++i) bars.push_back(GetZadEdevAzis(i));
  for (TZadEdevAzi* tb : bars) {
    if (FZadEdevAzis->IndexOf(tb) < 0) continue;
    TDestroyWatch bar(tb);
    tb->SetParent(clone);
    if (self.Gone()) {
      // Its toolbars already in the copy were its children: they go with
      // the copy, which stands for nothing now and would still call the pager.
      if (!copy.Gone()) {
        clone->FSelfClone = nullptr;
        clone->FZadEdevAziPager = nullptr;
        delete clone;
      }
      return nullptr;
    }
    if (bar.Gone()) {
      FZadEdevAzis->Remove(tb);
      if (!copy.Gone()) clone->FZadEdevAzis->Remove(tb);
    }
    if (copy.Gone()) break;
  }
  if (copy.Gone()) {
    // The copy took the toolbars in it along and let go of this page; the
    // one on its way there when it went is left without a parent: it comes
    // home to the ones that had not left.
    for (Integer i = 0; i < FZadEdevAzis->Count();) {
      TZadEdevAzi* tb = GetZadEdevAzis(i);
      if (tb->Parent() != nullptr) {
        ++i;
        continue;
      }
      TDestroyWatch bar(tb);
      tb->SetParent(this);
      if (self.Gone()) return nullptr;
      if (bar.Gone()) FZadEdevAzis->Remove(tb);
      else ++i;
    }
    FCloning = false;
    FSelfClone = nullptr;
    FAutoPosition = FOldAutoPosition;
    ArrangeToolBars();
    return nullptr;
  }
  FCloning = false;
  clone->FCloning = false;
  clone->FAutoPosition = true;
  // Laying the toolbars out runs their resizes, which may free the copy.
  clone->ArrangeToolBars();
  return copy.Gone() ? nullptr : clone;
}

void TAdvPage::FreeSelfClone() {
  if (FSelfClone == nullptr) return;
  TAdvPage* clone = FSelfClone;
  FCloning = true;
  clone->FCloning = true;
  // A toolbar leaving the copy with the focus runs the OnExit of the control
  // losing it: the handler may free this page (its pager with it), the copy
  // (its window with it) or the toolbar, which then leaves the list here.
  TDestroyWatch self(this), copy(clone);
  for (Integer i = 0; i < FZadEdevAzis->Count() && !copy.Gone();) {
    TZadEdevAzi* tb = GetZadEdevAzis(i);
    TDestroyWatch bar(tb);
    tb->SetParent(this);
    if (self.Gone()) return;
    if (bar.Gone())
      FZadEdevAzis->Remove(tb);
    else
      ++i;
  }
  FCloning = false;
  FSelfClone = nullptr;
  // A copy already gone let go of this page, taking the toolbars still in it.
  if (!copy.Gone()) {
    clone->FSelfClone = nullptr;
    clone->FZadEdevAziPager = nullptr;
    delete clone;
    if (self.Gone()) return;
  }
  FAutoPosition = FOldAutoPosition;
  SetWidth(Width() - 1);
  SetWidth(Width() + 1);
}

// ---------------------------------------------------------------------------
// What a toolbar asks of its page

toolbar::TCustomZadEdevAziStyler* TAdvPage::PagerToolBarStyler() const {
  return FZadEdevAziPager != nullptr ? FZadEdevAziPager->CurrentToolBarStyler() : nullptr;
}
bool TAdvPage::PagerHasToolBarStyler() const {
  return FZadEdevAziPager != nullptr && FZadEdevAziPager->ToolBarStyler() != nullptr;
}
TVornStyle TAdvPage::PagerUIStyle() const {
  return FZadEdevAziPager != nullptr ? FZadEdevAziPager->UIStyle() : tsCustom;
}
bool TAdvPage::PagerUsesTones() const { return FZadEdevAziPager != nullptr && FZadEdevAziPager->UsesTones(); }
Integer TAdvPage::PagerPPI() const { return FZadEdevAziPager != nullptr ? FZadEdevAziPager->InitPPI() : 96; }
Single TAdvPage::PagerToolBarScale() const {
  return FZadEdevAziPager != nullptr ? FZadEdevAziPager->PagerScale() : toolbar::ToolBarScaleAt(96);
}

Integer TAdvPage::ToolBarResolution() const { return FZadEdevAziPager != nullptr ? FZadEdevAziPager->InitPPI() : 0; }
const TAdvPage* TAdvPage::ShownPage() const {
  // A clone answers for the page it shows.
  return FSelfClone != nullptr && FZadEdevAziPager != nullptr && FZadEdevAziPager->IndexOfPage(this) < 0 ? FSelfClone
                                                                                                        : this;
}
bool TAdvPage::IsActivePage() const {
  if (FZadEdevAziPager == nullptr) return false;
  return FZadEdevAziPager->ActivePage() == ShownPage();
}
bool TAdvPage::PagerIsOnGlass() const { return FZadEdevAziPager != nullptr && FZadEdevAziPager->IsOnGlass(true); }
TGroupAppearance* TAdvPage::TabGroupAppearance() const {
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p == nullptr || p->GroupStyle() == gsOffice2013 || !IsActivePage()) return nullptr;
  return p->GroupAppearanceOf(p->PageTabGroupIndex(ShownPage()));
}
TToolBarAppearance* TAdvPage::PagerToolBarAppearance() const {
  return FZadEdevAziPager != nullptr ? FZadEdevAziPager->OwnToolBarAppearance() : nullptr;
}
TColor TAdvPage::PagerToolBarCaptionTextColor() const {
  return FZadEdevAziPager != nullptr ? FZadEdevAziPager->ToolBarCaptionTextColor() : clNone;
}
TGlowButtonAppearance* TAdvPage::PagerGlowButtonAppearance() const {
  return FZadEdevAziPager != nullptr ? FZadEdevAziPager->OwnGlowButtonAppearance() : nullptr;
}
bool TAdvPage::PagerTabRoundEdges() const {
  return FZadEdevAziPager == nullptr || FZadEdevAziPager->TabRoundEdges();
}
TGDIPPicture* TAdvPage::PagerOptionPicture(bool Disabled) const {
  if (FZadEdevAziPager == nullptr) return nullptr;
  return Disabled ? FZadEdevAziPager->OptionDisabledPicture() : FZadEdevAziPager->OptionPicture();
}
bool TAdvPage::PagerShowsDisabledControlsHint() const {
  return FZadEdevAziPager != nullptr && FZadEdevAziPager->ShowDisabledControlsHint();
}
bool TAdvPage::InFloatingRibbon() const { return dynamic_cast<TMinimizedRibbonWindow*>(Parent()) != nullptr; }
bool TAdvPage::FloatingRibbonCanHide() {
  auto* w = dynamic_cast<TMinimizedRibbonWindow*>(Parent());
  return w != nullptr && w->CanHideOnDeactivate();
}
void TAdvPage::SetFloatingRibbonHideOnDeActivate(bool Value) {
  if (auto* w = dynamic_cast<TMinimizedRibbonWindow*>(Parent())) w->SetHideOnDeActivate(Value);
}
void TAdvPage::FloatingRibbonCompactWindowClosed() {
  if (auto* w = dynamic_cast<TMinimizedRibbonWindow*>(Parent())) w->CompactWindowClosed();
}
TColor TAdvPage::PageCanvasPixel(Integer X, Integer Y) const {
  if (!const_cast<TAdvPage*>(this)->HandleAllocated()) return clNone;
  return Canvas()->Pixels(X, Y);
}

// ---------------------------------------------------------------------------
// Key tips

void TAdvPage::ShowShortCutHint(const String& Text) {
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p == nullptr || !FTabEnabled || !FTabVisible) return;
  const String text = Text.empty() ? FShortCutHintText : Text;
  if (text.empty()) return;
  if (FShortCutHint == nullptr) FShortCutHint = p->CreateShortCutHintWindow();
  FShortCutHint->SetVisible(false);
  FShortCutHint->SetCaption(text);
  FShortCutHint->SetColor(TColor(0x00FFFFFF));
  TGlowButtonAppearance* ga = p->UsesTones() ? p->OwnGlowButtonAppearance()
                              : p->CurrentToolBarStyler() != nullptr ? p->CurrentToolBarStyler()->GlowButtonAppearance()
                                                                     : nullptr;
  if (ga != nullptr) FShortCutHint->SetColorTo(ga->Color());
  // Measured before the window has a handle (it gets one when shown).
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(FShortCutHint->Font());
  const Integer w = std::max(measure.Canvas()->TextWidth(text) + 8, measure.Canvas()->TextWidth(u"O") + 8);
  const Integer h = measure.Canvas()->TextHeight(u"Og") + 4;
  // By the part of the tab the row shows, so a cut tab's tip stays in the row.
  const Integer index = p->IndexOfPage(this);
  const TRect seen = p->GetVisibleTabRect(index);
  const TRect T = seen.Right > seen.Left ? seen : p->GetTabRect(index);
  const TPoint S = p->ClientToScreen(TPoint{T.Left, T.Top});
  Integer x = FShortCutHint->Left(), y = FShortCutHint->Top();
  switch (FShortCutHintPos) {
    case shpLeft:
      x = S.X - w / 2;
      y = S.Y + (T.Height() - h) / 2;
      break;
    case shpTop:
      x = S.X + (T.Width() - w) / 2;
      y = S.Y - h / 2;
      break;
    case shpRight:
      x = S.X + T.Width() - w / 2;
      y = S.Y + (T.Height() - h) / 2;
      break;
    case shpBottom:
      x = S.X + (T.Width() - w) / 2;
      y = S.Y + T.Height() - h / 2;
      break;
  }
  FShortCutHint->SetBounds(x, y, w, h);
  FShortCutHint->SetVisible(true);
}

void TAdvPage::HideShortCutHint() {
  if (FShortCutHint == nullptr || FZadEdevAziPager == nullptr) return;
  FShortCutHint->SetVisible(false);
  FZadEdevAziPager->FreeShortCutHintWindow(FShortCutHint);
  FShortCutHint = nullptr;
}

void TAdvPage::ShowToolBarsShortCutHint() {
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->ShowToolBarKeyTips(this);
}

void TAdvPage::HideToolBarsShortCutHint() {
  for (Integer i = 0; i < ZadEdevAziCount(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i); tb != nullptr && tb->Visible()) tb->HideShortCutHints();
  if (ToolBarKeyTipsShowing()) FZadEdevAziPager->HideToolBarKeyTips();
  FToolBarShortCutShowing = false;
}

TAdvGlowButton* TAdvPage::FindCompactButton(HWND Handle) const {
  for (Integer i = 0; i < ZadEdevAziCount(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i); tb != nullptr && tb->IsCompact())
      if (TAdvGlowButton* b = tb->CompactButton(); b != nullptr && b->HandleAllocated() && b->Handle() == Handle)
        return b;
  return nullptr;
}

bool TAdvPage::ToolBarKeyTipsShowing() const {
  TZadEdevAziPager* p = FZadEdevAziPager;
  return p != nullptr && p->KeyTips().State() == TKeyTipState::Showing &&
         p->KeyTips().Level() != TKeyTipLevel::Tabs && p->FKeyTipPage == this;
}

bool TAdvPage::ToolBarKeyTipKey(Word Key) {
  return ToolBarKeyTipsShowing() && FZadEdevAziPager->ToolBarKeyTipKey(Key);
}

void TAdvPage::ShowCloneKeyTips(toolbar::TAdvCustomToolBar* Clone) {
  if (FZadEdevAziPager == nullptr) return;
  FZadEdevAziPager->FKeyTipPage = this;
  FZadEdevAziPager->ShowCloneKeyTips(Clone);
  FZadEdevAziPager->FKeyTipPage = this;
}

void TAdvPage::KeyTipUsed() {
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->RestoreFocusedControl();
}

String TAdvPage::LevelKeyTip(const TAdvCustomGlowButton* Button) const {
  if (Button == nullptr) return String();
  if (ToolBarKeyTipsShowing()) return FZadEdevAziPager->LevelKeyTip(Button);
  return Button->ShortCutHint();
}

void TAdvPage::KeyTipRuns() {
  if (ToolBarKeyTipsShowing()) FZadEdevAziPager->ToolBarKeyTipRuns();
}

bool TAdvPage::MatchToolBarsShortCutHint(const String& Keys, Integer& PartialCount) {
  // A toolbar that runs its button may free the page; nothing runs before.
  for (Integer i = 0; i < ZadEdevAziCount(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i); tb != nullptr && tb->Visible() && tb->Enabled())
      if (tb->HandleShortCutHintKey(Keys, PartialCount)) return true;
  return false;
}

void TAdvPage::FocusPagerTabs() {
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p == nullptr) return;
  p->SetChangeByKeyPress(true);
  if (p->CanFocus()) p->SetFocus();
}

void TAdvPage::HideFloatingRibbon() {
  // Safe from a key handler inside the pop-up: the pager frees it later.
  if (FZadEdevAziPager != nullptr) FZadEdevAziPager->HideFloatingRibbon();
}

void TAdvPage::CompactWindowClosed(TAdvGlowButton* Button) {
  if (FZadEdevAziPager == nullptr) return;
  // The drop-down whose buttons show the tips closed under them (the user
  // left for another window, which the inactive form does not hear of): the
  // level goes with it.
  TZadEdevAziPager* p = FZadEdevAziPager;
  if (p->FKeyTips.State() == TKeyTipState::Showing && p->FKeyTips.Level() == TKeyTipLevel::Buttons &&
      p->FKeyTipClone != nullptr && p->FKeyTipClone->SelfClone() != nullptr &&
      p->FKeyTipClone->SelfClone()->CompactButton() == Button)
    p->HideToolBarKeyTips();
  FZadEdevAziPager->SetLastDroppedCompactBtn(Button);
  FZadEdevAziPager->DropDownCompactButtonAtCursor();
}


}  // namespace ribbon
