// Compact mode: a toolbar on a ribbon page collapses into one large glow
// button whose click opens the compact window with a clone holding the
// toolbar's controls; expanding brings the controls back.
#include <algorithm>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/CompactWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

TControl* CompactItemAt(TDbgList* L, Integer i) { return static_cast<TControl*>(L->Items(i)); }

std::vector<TControl*> ListOf(TDbgList* L) {
  std::vector<TControl*> v;
  if (L != nullptr)
    for (Integer i = 0; i < L->Count(); ++i) v.push_back(CompactItemAt(L, i));
  return v;
}

void AssignOrder(TDbgList* L, const std::vector<TControl*>& Order) {
  L->Clear();
  for (TControl* c : Order) L->Add(c);
}

TCustomForm* ParentFormOf(TControl* C) {
  for (TWinControl* p = C->Parent(); p != nullptr; p = p->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(p); f != nullptr && p->ClassName() != u"TCompactWindow") return f;
  return nullptr;
}

// Sets fields for the life of the scope and gives them back.
struct TTempTrue {
  bool& A;
  bool& B;
  bool OldA, OldB;
  TTempTrue(bool& a, bool& b) : A(a), B(b), OldA(a), OldB(b) { A = B = true; }
  ~TTempTrue() {
    A = OldA;
    B = OldB;
  }
};

}  // namespace

Integer TAdvCustomToolBar::GetCompactWidth() {
  if (!OnPage()) return Width();
  if (FCompactBtn == nullptr || FCompactCaption.empty()) return FCompactMinWidth;
  TPoint size{0, 0};
  FCompactBtn->CalcSizeForState(bsLarge, size);
  return std::max(size.X, FCompactMinWidth);
}

Integer TAdvCustomToolBar::GetExpandedWidth() {
  if (!FCompact || !OnPage() || FSelfClone == nullptr) return Width();
  if (FOldAutoPosition && FOldAutoSize && !FCompactSmallest) {
    // The clone measures itself while it shrinks, as the expanded toolbar would.
    TTempTrue measure(FSelfClone->FAutoPositionControls, FSelfClone->FAutoSize);
    FSelfClone->ShrinkAllButtons();
    FCompactSmallest = true;
  }
  return FSelfClone->Width();
}

void TAdvCustomToolBar::SetCompactCaption(const String& Value) {
  if (FCompactCaption == Value) return;
  FCompactCaption = Value;
  if (FCompactBtn != nullptr && FCompactBtn->Caption() != Value) FCompactBtn->SetCaption(Value);
}

void TAdvCustomToolBar::CompactPictureChanged(TObject*) {
  if (FCompact && FCompactBtn != nullptr) FCompactBtn->SetPicture(FICompactPicture.get());
  Invalidate();
}

void TAdvCustomToolBar::SetCompactButtonImage(TAdvGlowButton* B) {
  B->SetPicture(FICompactPicture.get());
  if (!FICompactPicture->Empty() || FImages == nullptr || FCompactImageIndex < 0) return;
  if (dynamic_cast<TImageList*>(FImages) != nullptr) {
    B->SetImages(FImages);
    B->SetImageIndex(FCompactImageIndex);
    B->Picture()->Assign(nullptr);
    return;
  }
  // Any other kind of list: its image becomes the button's picture, drawn
  // as the toolbar is (enabled, or disabled from DisabledImages when set).
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(FImages->Width(), FImages->Height());
  bmp.Canvas()->Brush()->SetColor(TColor(0x00FFFFFF));
  bmp.Canvas()->FillRect(TRect{0, 0, bmp.Width(), bmp.Height()});
  bmp.SetTransparentColor(TColor(0x00FFFFFF));
  bmp.SetTransparentMode(tmAuto);
  if (!Enabled() && FDisabledImages != nullptr)
    FDisabledImages->Draw(bmp.Canvas(), 0, 0, FCompactImageIndex, true);
  else
    FImages->Draw(bmp.Canvas(), 0, 0, FCompactImageIndex, Enabled());
  TMemoryStream stream;
  bmp.SaveToStream(&stream);
  stream.SetPosition(0);
  B->Picture()->LoadFromStream(&stream);
  B->SetImageIndex(-1);
}

void TAdvCustomToolBar::SetCompactImageIndex(Integer Value) {
  FCompactImageIndex = Value;
  if (FCompact && FCompactBtn != nullptr && OnPage() && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csDesigning)) {
    if (Value < 0)
      FCompactBtn->SetImageIndex(Value);
    else
      SetCompactButtonImage(FCompactBtn);
  }
  Invalidate();
}

void TAdvCustomToolBar::UpdateCompactButtonAppearance() {
  if (!FCompact || FCompactBtn == nullptr) return;
  if (TCustomZadEdevAziStyler* s = Styler()) FCompactBtn->Appearance()->Assign(s->CompactGlowButtonAppearance());
}

void TAdvCustomToolBar::ChangeCompact(bool Compact) {
  if (Compact == FCompact || !OnPage() || !FPropertiesLoaded || FCompactMode) return;
  if (Compact) {
    FCompactChanging = true;
    FOldAutoPosition = FAutoPositionControls;
    FOldAutoSize = FAutoSize;
    FOldAutoArrangeButtons = FAutoArrangeButtons;
    SetAutoPositionControls(false);
    SetAutoSize(false);
    SetAutoArrangeButtons(false);

    if (FCompactWindow == nullptr) {
      auto* w = new TCompactWindow(this);
      w->AfterConstruction();
      if (!Name().empty()) w->SetName(Name() + u"_CompactWindow");
      w->SetBorderIcons({});
      w->SetBorderStyle(bsNone);
      w->SetFormStyle(fsStayOnTop);
      w->SetVisible(false);
      w->SetBounds(0, 0, 30, 30);
      w->SetParent(this);
      // The handler the toolbar holds when the window asks, also one set
      // while compact.
      w->OnCloseQuery = [this](TObject* Sender, bool& CanClose) {
        if (OnCompactCloseQuery) OnCompactCloseQuery(Sender, CanClose);
      };
      if (TCustomForm* f = ParentFormOf(this)) w->Font()->Assign(f->Font());
      FCompactWindow = w;
    }
    if (FSelfClone == nullptr) {
      auto* clone = new TAdvCustomToolBar(FCompactWindow);
      if (!Name().empty()) clone->SetName(Name() + u"_SelfClone");
      clone->SetParent(FCompactWindow);
      clone->FSelfClone = this;
      // Each hears of the other's end.
      clone->FreeNotification(this);
      FSelfClone = clone;
      if (OnDblClick) clone->OnDblClick = OnDblClick;
      if (OnKeyPress) clone->OnKeyPress = OnKeyPress;
      if (OnKeyDown) clone->OnKeyDown = OnKeyDown;
      if (OnKeyUp) clone->OnKeyUp = OnKeyUp;
    }
    FCompactWindow->SetZadEdevAzi(FSelfClone);
    FCompactWindow->SetWindowSize();
    UpdateSelfClone(true);
    SetBounds(Left(), Top(), GetCompactWidth(), Height());

    auto* b = new TAdvGlowButton(this);
    FCompactBtn = b;
    b->SetFocusType(ftNone);
    SetCompactButtonImage(b);
    b->SetCaption(FCompactCaption);
    b->SetWideCaption(FWideCompactCaption);
    b->SetLayout(blGlyphTop);
    b->SetParent(this);
    b->SetBounds(0, 0, GetCompactWidth(), Height());
    b->SetVisible(true);
    if (TCustomZadEdevAziStyler* s = Styler()) b->Appearance()->Assign(s->CompactGlowButtonAppearance());
    if (PagerUsesTones())
      if (IToolBarPage* page = GetPage())
        if (TGlowButtonAppearance* a = page->PagerGlowButtonAppearance()) {
          TGlowButtonAppearance* c = b->Appearance();
          c->SetColor(a->Color());
          c->SetColorTo(clNone);
          c->SetColorMirror(clNone);
          c->SetColorMirrorTo(clNone);
          c->SetColorHot(a->ColorHot());
          c->SetColorHotTo(a->ColorHotTo());
          c->SetColorMirrorHot(a->ColorMirrorHot());
          c->SetColorMirrorHotTo(a->ColorMirrorHotTo());
          c->SetBorderColorHot(a->BorderColorHot());
          b->SetRounded(page->PagerTabRoundEdges());
          c->SetColorCheckedTo(clNone);
          c->SetColorMirrorChecked(clNone);
          c->SetColorMirrorCheckedTo(clNone);
          if (!a->SystemFont()) b->Font()->SetColor(a->TextColor());
        }
    b->SetDropDownButton(true);
    b->SetDropDownPosition(dpBottom);
    b->SetDropDownSplit(false);
    b->OfficeHint()->Assign(FOfficeHint.get());
    b->OnClick = [this](TObject* Sender) { CompactButtonClick(Sender); };
    b->SetStyle(bsCheck);
    b->SetShortCutHint(FCompactShortCutHint);
    b->SetShortCutHintPos(shpBelowBottomCenter);
    SetBounds(Left(), Top(), GetCompactWidth(), Height());
    FCompactChanging = false;
    FCompact = true;
    Invalidate();
    return;
  }

  {
    // Hiding the window moves the focus: the copy's OnExit is the
    // application's and may free this toolbar, its page or the pager.
    const TDestroyWatch watch(this);
    HideCompactWindow();
    if (watch.Gone()) return;
  }
  FCompactChanging = true;
  const std::vector<TControl*> cloneOrder = ListOf(FSelfClone != nullptr ? FSelfClone->FATBControls.get() : nullptr);
  SetBounds(Left(), Top(), GetExpandedWidth(), Height());
  if (FSelfClone != nullptr) SetShowCaption(FSelfClone->ShowCaption());
  SetAutoPositionControls(false);
  SetAutoSize(false);
  SetAutoArrangeButtons(false);
  if (FCompactBtn != nullptr) {
    FCompactBtn->SetVisible(false);
    TAdvGlowButton* b = FCompactBtn;
    FCompactBtn = nullptr;
    delete b;  // a control is freed by its parent
  }
  if (FSelfClone != nullptr) {
    TCustomZadEdevAziStyler* external = FToolBarStyler;
    while (FSelfClone->ControlCount() > 0) {
      TControl* c = FSelfClone->Controls(0);
      auto* glow = dynamic_cast<TAdvGlowButton*>(c);
      const bool down = glow != nullptr && glow->Down();
      const Integer l = c->Left(), t = c->Top();
      c->SetParent(this);
      if (glow != nullptr) {
        if (external != nullptr) {
          glow->Appearance()->SetSystemFont(external->GlowButtonAppearance()->SystemFont());
          glow->Font()->SetColor(glow->Appearance()->SystemFont() ? clWindowText : glow->Appearance()->TextColor());
        }
        glow->SetDown(false);
        if (down) glow->SetDown(true);
      }
      c->SetBounds(l, t, c->Width(), c->Height());
    }
  }
  // The clone's order, also when it was re-sorted while compact (a control
  // freed meanwhile left the clone's list with it).
  if (Integer(cloneOrder.size()) == FATBControls->Count()) AssignOrder(FATBControls.get(), cloneOrder);
  if (FCompactWindow != nullptr) {
    if (FSelfClone != nullptr) {
      FSelfClone->SetToolBarStyler(nullptr);
      FSelfClone->FSelfClone = nullptr;
    }
    TCompactWindow* w = FCompactWindow;
    FCompactWindow = nullptr;
    FSelfClone = nullptr;
    // The window (and the clone in it) goes from the message loop: its
    // OnDestroy is the application's and may free this toolbar, its page or
    // the pager whose layout is changing the toolbar's state right now.
    // Its name is free for the next compact window meanwhile.
    w->SetName(u"");
    w->Release();
  }
  FCompact = false;
  SetAutoArrangeButtons(FOldAutoArrangeButtons);
  SetAutoSize(FOldAutoSize);
  SetAutoPositionControls(FOldAutoPosition);
  FCompactChanging = false;
  ArrangeControls(true);
  Invalidate();
}

void TAdvCustomToolBar::UpdateSelfClone(bool AMoveControls) {
  TAdvCustomToolBar* clone = FSelfClone;
  if (clone == nullptr) return;
  clone->SetToolBarStyler(FToolBarStyler);
  clone->FAutoPositionControls = false;
  clone->FAutoSize = false;
  clone->SetAutoArrangeButtons(false);
  clone->SetAllowFloating(FAllowFloating);
  clone->SetAutoOptionMenu(FAutoOptionMenu);
  clone->SetCaption(FCaption);
  clone->SetCaptionFont(FCaptionFont.get());
  clone->SetCaptionHeight(FCaptionHeight);
  clone->SetCaptionPosition(FCaptionPosition);
  clone->SetCaptionAlignment(FCaptionAlignment);
  clone->SetShowRightHandle(FShowRightHandle);
  clone->SetShowClose(FShowClose);
  clone->SetShowOptionIndicator(FShowOptionIndicator);
  clone->SetEnabled(Enabled());
  clone->SetImages(FImages);
  clone->SetDisabledImages(FDisabledImages);
  clone->SetMenu(FMenu);
  clone->SetShowHint(ShowHint());
  clone->Font()->Assign(Font());
  clone->FOptionMenu = FOptionMenu;
  IToolBarPage* page = GetPage();
  if (FParentOptionPicture && page != nullptr && page->HasPager()) {
    clone->SetOptionPicture(page->PagerOptionPicture(false));
    clone->SetOptionDisabledPicture(page->PagerOptionPicture(true));
  } else {
    clone->SetOptionPicture(FIOptionPicture.get());
    clone->SetOptionDisabledPicture(FIOptionDisabledPicture.get());
  }
  clone->SetParentOptionPicture(false);
  clone->OnOptionClick = OnOptionClick;
  if (!AMoveControls) return;

  const std::vector<TControl*> order = ListOf(FATBControls.get());
  // The clone takes the toolbar's size whole: the limits it measured for
  // itself while it sized itself (empty, or at the last drop-down) would
  // cut it, and expanding gives the toolbar the clone's width back.
  clone->Constraints()->SetMinWidth(0);
  clone->Constraints()->SetMaxWidth(0);
  clone->Constraints()->SetMinHeight(0);
  clone->Constraints()->SetMaxHeight(0);
  clone->SetBounds(clone->Left(), clone->Top(), Width(), Height());
  clone->SetShowCaption(FShowCaption);
  SetShowCaption(false);
  std::vector<TControl*> children;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i)->ClassName() != u"TCompactWindow") children.push_back(Controls(i));
  for (TControl* c : children) {
    auto* glow = dynamic_cast<TAdvGlowButton*>(c);
    const bool styled = glow != nullptr && FToolBarStyler != nullptr;
    const bool down = styled && glow->Down();
    const Integer l = c->Left(), t = c->Top();
    c->SetParent(clone);
    c->SetTop(t);
    c->SetLeft(l);
    if (styled) {
      const bool sys = FToolBarStyler->GlowButtonAppearance()->SystemFont();
      glow->Appearance()->SetSystemFont(sys);
      glow->Font()->SetColor(sys ? clWindowText : FToolBarStyler->GlowButtonAppearance()->TextColor());
      glow->SetDown(down);
    }
  }
  if (clone->FATBControls->Count() == Integer(order.size())) AssignOrder(clone->FATBControls.get(), order);
  if (!clone->FCtrlVisList) clone->FCtrlVisList = std::make_unique<TDbgList>();
  clone->FCtrlVisList->Clear();
  // One entry per control: non-null for a visible one.
  for (Integer i = 0; i < clone->ToolBarControlCount(); ++i)
    clone->FCtrlVisList->Add(clone->GetToolBarControls(i)->Visible() ? clone : nullptr);
}

void TAdvCustomToolBar::CompactButtonClick(TObject* Sender) {
  if (!FCompact || FCompactWindow == nullptr || FSelfClone == nullptr) return;
  TCompactWindow* w = FCompactWindow;
  TAdvCustomToolBar* clone = FSelfClone;
  // Sizing the clone runs the application's resizes (the window's OnResize),
  // which may free the toolbar, its window or the clone.
  TDestroyWatch self(this);
  const auto stillHere = [&] { return !self.Gone() && FCompactWindow == w && FSelfClone == clone; };
  w->SetScaled(false);
  // At its toolbar's resolution (its pager's on a page), whatever another
  // form set last.
  w->SetPixelsPerInch(ToolBarResolutionOf(this));
  bool sizesChanged = false;
  if (FOldAutoPosition && FOldAutoSize && OnPage() && FCompactSmallest) {
    clone->BuildSequenceList(clone->FSeqControlList.get(), true);
    clone->SetAutoPositionControls(FOldAutoPosition);
    clone->SetAutoSize(FOldAutoSize);
    clone->GrowAllButtons();
    FCompactSmallest = false;
    sizesChanged = true;
  }
  if (FOldAutoPosition && OnPage() && clone->FCtrlVisList) {
    bool same = clone->FCtrlVisList->Count() == clone->ToolBarControlCount();
    for (Integer i = 0; same && i < clone->ToolBarControlCount(); ++i)
      same = (clone->FCtrlVisList->Items(i) != nullptr) == clone->GetToolBarControls(i)->Visible();
    if (!same) {
      clone->FCtrlVisList->Clear();
      for (Integer i = 0; i < clone->ToolBarControlCount(); ++i)
        clone->FCtrlVisList->Add(clone->GetToolBarControls(i)->Visible() ? clone : nullptr);
      const bool old = clone->FAutoPositionControls;
      clone->FAutoPositionControls = true;
      clone->ArrangeControls(FOldAutoSize);
      clone->FAutoPositionControls = old;
    }
  }
  const TPoint at = Parent() != nullptr ? Parent()->ClientToScreen(TPoint{Left(), Top() + Height() + 1})
                                        : TPoint{Left(), Top() + Height() + 1};
  TRect work = Screen != nullptr ? Screen->WorkAreaRect() : TRect{};
  if (HMONITOR m = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST)) {
    MONITORINFO info;
    if (GetMonitorInfo(m, &info)) work = info.rcWork;
  }
  if (TCustomForm* f = ParentFormOf(this)) w->Font()->Assign(f->Font());
  w->SetDropDownButton(dynamic_cast<TAdvGlowButton*>(Sender));
  // False once the resizes freed what it sizes.
  auto size = [&] {
    const bool old = clone->FAutoSize;
    clone->FAutoSize = true;
    clone->UpdateGlowButtonSizes();
    if (!stillHere()) return false;
    clone->UpdateSize();
    if (!stillHere()) return false;
    clone->FAutoSize = old;
    w->SetWindowSize();
    return stillHere();
  };
  if (!stillHere() || !size()) return;
  TPoint p = at;
  if (p.X + w->Width() > work.Right && p.X >= work.Left && p.X < work.Right) p.X = work.Right - w->Width();
  w->SetLeft(p.X);
  w->SetTop(p.Y);
  const Integer width = w->Width(), height = w->Height();
  // In the floating ribbon, the compact window taking the activation must
  // not make the pop-up that holds the toolbar hide.
  IToolBarPage* page = GetPage();
  const bool floating = page != nullptr && page->InFloatingRibbon();
  // The floating ribbon asks its CloseQuery, the application's: it may free
  // this toolbar, or the pop-up with the page that holds it (the toolbar
  // then went home to its own page).
  TDestroyWatch asked(this);
  const bool hideAfter = floating && page->FloatingRibbonCanHide();
  if (asked.Gone() || (floating && GetPage() != page)) return;
  if (floating) page->SetFloatingRibbonHideOnDeActivate(false);
  w->SetBounds(w->Left(), w->Top(), 1, 1);
  // OnCompactShow is the application's: it may free the toolbar (and the window with it).
  TDestroyWatch watch(this);
  DoCompactShow();
  if (watch.Gone() || FCompactWindow != w || FSelfClone != clone) return;
  w->SetVisible(true);  // the window's OnShow is the application's too
  if (watch.Gone() || FCompactWindow != w) return;
  w->SetBounds(p.X, p.Y, width, height);
  if (sizesChanged && !size()) return;
  w->SetRoundRegion();
  if (floating) page->SetFloatingRibbonHideOnDeActivate(hideAfter);
}

void TAdvCustomToolBar::HideCompactWindow() {
  if (FCompactWindow != nullptr && FCompact && FCompactWindow->Visible()) FCompactWindow->Hide();
}

void TAdvCustomToolBar::PostCompactWinHide() {
  if (HandleAllocated() && WM_TBCOMPACTWINHIDE != 0) PostMessage(Handle(), WM_TBCOMPACTWINHIDE, 0, 0);
}

void TAdvCustomToolBar::CompactWindowHidden() {
  // The clone stands on the compact window, itself a form: the form meant
  // is the page toolbar's.
  const TAdvCustomToolBar* owner = OnCompactWindow() && FSelfClone != nullptr ? FSelfClone : this;
  TCustomForm* form = GetParentForm(owner);
  if (form == nullptr || form->Menu() == nullptr || form->ComponentState().Contains(csDestroying)) return;
  // The form lays itself out again: its menu bar, then its controls.
  if (form->HandleAllocated()) DrawMenuBar(form->Handle());
  form->Realign();
}

void TAdvCustomToolBar::CompactWindowClosed() {
  if (ComponentState().Contains(csDesigning) || Parent() == nullptr) return;
  // On the clone: the page toolbar's compact button opened the window.
  TAdvCustomToolBar* pageToolBar = OnCompactWindow() && FSelfClone != nullptr ? FSelfClone : this;
  IToolBarPage* page = pageToolBar->GetPage();
  if (page == nullptr) return;
  // The floating ribbon first: whether the activation came back to it is
  // decided before the next compact window may open.
  if (page->InFloatingRibbon()) {
    TDestroyWatch watch(pageToolBar);
    page->FloatingRibbonCompactWindowClosed();
    if (watch.Gone()) return;
    page = pageToolBar->GetPage();
    if (page == nullptr) return;
  }
  if (page->HasPager()) page->CompactWindowClosed(pageToolBar->FCompactBtn);
}

void TAdvCustomToolBar::UpdateControlsVisibility() {
  if (FInternalControlPositioning || !FCompact || FSelfClone == nullptr || IsLoadingOrDestroying() ||
      !FOldAutoPosition || !FOldAutoSize || !OnPage() || FCompactChanging || FSelfClone->FCompactChanging ||
      !FCompactSmallest)
    return;
  FSelfClone->BuildSequenceList(FSelfClone->FSeqControlList.get(), true);
  FSelfClone->SetAutoPositionControls(FOldAutoPosition);
  FSelfClone->SetAutoSize(FOldAutoSize);
  if (Parent() != nullptr) Parent()->Perform(WM_SIZE, 0, 0);
}

void TZadEdevAzi::SetCompact(bool Value) {
  if (Value == FCompact || !OnPage()) return;
  // Changing the state runs the application's code (the window's OnHide,
  // the focus leaving it), which may free this toolbar, its page or its form.
  const TDestroyWatch watch(this);
  if (Value) {
    ChangeCompact(true);
    if (watch.Gone()) return;
    // Held only when it did collapse (a toolbar not loaded yet stays free).
    FCompactMode = FCompact;
  } else {
    FCompactMode = false;
    ChangeCompact(false);
    if (watch.Gone()) return;
  }
  if (IToolBarPage* page = GetPage()) page->UpdateAllToolBars();
}

}  // namespace toolbar
