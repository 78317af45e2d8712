#include "ribbon/ZadEdevAziPager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/WindowRegion.h"
#include "foundation/gdiplus/LookFlags.h"
#include "ribbon/AdvDWM.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/AdvPageScrollButton.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

using toolbar::TCustomZadEdevAziStyler;
using toolbar::TZadEdevAzi;
using toolbar::TZadEdevAziOfficeStyler;

namespace {

// The keyboard hook: one get-message hook for the thread while any loaded
// pager lives; every such pager hears each key press once.
struct THookState {
  HHOOK Handle = nullptr;
  Integer LastKey = -1;
  std::vector<TZadEdevAziPager*> Pagers;
};
THookState& Hook() {
  static THookState s;
  return s;
}

Integer GlowSpeedValue = 20;

// A window counts as part of a form for the keyboard when the form holds it
// or it is a pop-up of something the form holds (the floating ribbon, a
// compact toolbar's drop-down): up the parents, and from a window without
// one to its owner. Bounded: chains are short, a cycle is no chain.
bool BelongsToForm(TComponent* C, const TCustomForm* Form) {
  for (int i = 0; C != nullptr && i < 100; ++i) {
    if (C == Form) return true;
    auto* control = dynamic_cast<TControl*>(C);
    C = control != nullptr && control->Parent() != nullptr ? control->Parent() : C->Owner();
  }
  return false;
}



}  // namespace

// ---------------------------------------------------------------------------
// Creation, loading, destruction

TZadEdevAziPager::TZadEdevAziPager(TComponent* AOwner) : TCustomControl(AOwner) {
  // Styles of the class library are never active here, so the glass caption
  // starts off; the ribbon form switches it on.
  FIsAeroVista = toolbar::IsComCtl6() && HasGetLocaleInfoEx() && toolbar::IsStyleServicesEnabled() &&
                 toolbar::IsDwmCompositionActive();
  FScaledPagerCaptionHeight = 26;
  // The caption's own height at 96 pixels per inch: the family's scaled
  // caption height may be another form's, on another monitor.
  FOrigCaptionHeight = 26;
  TControlStyle cs = ControlStyle();
  cs.Include(csAcceptsControls);
  cs.Exclude(csOpaque);
  if (FIsAeroVista) cs.Include(csParentBackground);
  SetControlStyle(cs);
  SetAlign(alTop);

  FInternalToolBarStyler = std::make_unique<TCustomZadEdevAziStyler>(nullptr);
  FInternalToolBarStyler->SetName(u"InternalStyler");
  FInternalToolBarStyler->CaptionFont()->SetHeight(-11);
  FInternalToolBarStyler->AddControl(this);
  FCurrentToolBarStyler = FInternalToolBarStyler.get();
  FAdvPages = std::make_unique<toolbar::TDbgList>();
  FTabScroller = std::make_unique<TATBTabScroller>();
  FIOptionPicture = std::make_unique<TGDIPPicture>();
  FIOptionDisabledPicture = std::make_unique<TGDIPPicture>();
  // The option indicator of the page toolbars; a program without the
  // pictures in its resources shows the indicator without one.
  FIOptionPicture->LoadFromResourceName(HInstance(), u"OPTIONIND_PIC");
  FIOptionDisabledPicture->LoadFromResourceName(HInstance(), u"OPTIONIND_PICD");
  FIOptionPicture->OnChange = [this](TObject*) { OptionPictureChanged(); };
  FIOptionDisabledPicture->OnChange = [this](TObject*) { OptionPictureChanged(); };
  FIBrandingPicture = std::make_unique<TGDIPPicture>();

  FTabSettings = std::make_unique<TATBTabSettings>();
  FTabSettings->OnChange = [this](TObject* s) { TabSettingsChanged(s); };
  FTabSettings->OnGlassChange = [this](TObject* s) { TabSettingsGlassChanged(s); };
  FCurrent = {FTabSettings->Spacing(), FTabSettings->LeftMargin(), FTabSettings->RightMargin(),
              FTabSettings->LeftMargin(), FTabSettings->RightMargin()};
  FBaseTabHeight = FTabSettings->Height();
  FCaption = std::make_unique<TAdvPageCaption>();
  FCaption->OnChange = [this](TObject* s) { CaptionChanged(s); };
  FOrigCaptionHeight = FCaption->Height();

  // Owned by the pager: a group given its own colour starts from the
  // styler's group look (SetCustomColor asks the owner for it).
  FTabGroups = std::make_unique<TTabGroups>(this);
  FTabGroups->OnChange = [this](TObject* s) { TabGroupsChanged(s); };
  FPersistence = std::make_unique<toolbar::TPersistence>(this);
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  SetDoubleBuffered(true);
  SetTabStop(true);
  SetShowHint(false);
  SetBounds(Left(), Top(), Width(), 149);
  FExpandedHeight = 149;

  FOfficeToolBarStyler = std::make_unique<TZadEdevAziOfficeStyler>(nullptr);
  FCurrentToolBarStyler = FOfficeToolBarStyler.get();

  FHints = std::make_unique<TPagerHints>();
  FHints->OnChange = [this](TObject* s) { HintsChanged(s); };
  FHelpButtonPicture = std::make_unique<TGDIPPicture>();
  FHelpButtonPicture->OnChange = [this](TObject*) { UpdateHelpButton(); };

  FDblClickTimer = new TTimer(this);
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetInterval(600);
  FDblClickTimer->OnTimer = [this](TObject* s) { DblClickTimerTick(s); };
  TrackLivePager(this, true);
  CreateCaptionLayer();
}

TZadEdevAziPager::~TZadEdevAziPager() {
  // Saving the state talks to a store that may fail; a destructor reports
  // that and goes on.
  if (FPersistence->Enabled() && !ComponentState().Contains(csDesigning)) {
    try {
      SaveState();
    } catch (...) {
      toolbar::ReportFailedSaveOnFree(*FPersistence, this);
    }
  }
  FDestroying = true;
  // The floating ribbon gives the page its toolbars back before anything goes.
  DestroyMinimizedRibbonWindow();
  // A window this pager was letting go when a handler freed the pager (the
  // OnExit of a toolbar going home from it) is no longer the pager's
  // floating ribbon, yet it and its page copy still call the pager: they go
  // now, while the pager is whole, rather than later as its children.
  for (Integer i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) continue;
    if (auto* w = dynamic_cast<TMinimizedRibbonWindow*>(Components(i)); w != nullptr && w->ZadEdevAziPager() == this)
      delete w;
  }
  TrackLivePager(this, false);
  RemoveKeyboardHook();
  StopPressWatch();
  UnsubclassParentForm();
  if (FShortCutTimer != nullptr) FShortCutTimer->SetEnabled(false);
  FKeyTipTargets.clear();
  FTabKeyTipQat.clear();
  RemoveMDIHook();
  if (FToolBarStyler != nullptr && FToolBarStyler != FInternalToolBarStyler.get())
    FToolBarStyler->RemoveControl(this);
  FInternalToolBarStyler->RemoveControl(this);
  if (FStyleStyler) FStyleStyler->RemoveControl(this);
  // The pages are freed with the pager's children after this body: they must
  // not reach back into a pager that is gone.
  for (Integer i = 0; i < FAdvPages->Count(); ++i) {
    auto* p = static_cast<TAdvPage*>(FAdvPages->Items(i));
    p->HideShortCutHint();
    p->SetPagerLink(nullptr);
    if (TTimer* t = p->GlowTimer()) {
      p->SetGlowTimer(nullptr);
      delete t;
    }
  }
  FAdvPages->Clear();
}

void TZadEdevAziPager::OptionPictureChanged() {
  Invalidate();
  if (TAdvPage* page = ActivePage()) {
    page->Invalidate();
    for (Integer t = 0; t < page->ZadEdevAziCount(); ++t)
      if (toolbar::TZadEdevAzi* tb = page->GetZadEdevAzis(t)) {
        tb->ArrangeControls(true);
        tb->Invalidate();
      }
  }
}

void TZadEdevAziPager::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  FOrigCaptionHeight = FCaption->Height();
  const Single s = PagerScale();
  FBaseTabHeight = FTabSettings->Height();
  // Made at a resolution, the tab row is as high as one moved to it, and
  // the pages lie under that row from the start, not under the 96-PPI one.
  FDefTabHeight = ScaledTabHeight(FBaseTabHeight, s);
  FTabHeightAsSet = FDefTabHeight;
  FTabHeightSetPPI = FInitPPI;
  FDefTabMargin = Rnd(FTabSettings->StartMargin() * double(s));
  toolbar::ScaledCaptionHeight = Rnd(FCaption->Height() * double(s));
  FScaledPagerCaptionHeight = Rnd(FOrigCaptionHeight * double(s));
  FDesignedHeight = Height();
  FPropertiesLoaded = true;
  {
    const bool old = FScaling;
    FScaling = true;
    FCaption->SetHeight(FScaledPagerCaptionHeight);
    if (!ComponentState().Contains(csDesigning)) FTabSettings->SetHeight(FDefTabHeight);
    FScaling = old;
  }
  ResetTabMetrics();
  TabsLayout();
  if (!ComponentState().Contains(csDesigning)) {
    // A stored minimised state runs the application's OnCollaps and
    // OnResize, which may free the pager or its form.
    LoadState();
    if (watch.Gone()) return;
  }
  InstallKeyboardHook();
  if (dynamic_cast<TForm*>(Parent()) != nullptr) SubclassParentForm();
  {
    // The style may lay the pager out again: the application's resize
    // handler may free it.
    if (FToolBarStyler != nullptr) FToolBarStyler->RefreshStyle();
    if (watch.Gone()) return;
    if (FToolBarStyler == nullptr) SetComponentStyle(FVornStyle);
    if (watch.Gone()) return;
  }
  StylerChanged(toolbar::skPagerCaption);
  StylerChanged(toolbar::skGeneral);
  UpdateCaptionButtons(true);
  UpdateHelpButton();
  if (FAutoMDIButtons) {
    // The setter waited for loading to end.
    FAutoMDIButtons = false;
    SetAutoMDIButtons(true);
  }
  UpdateCaptionLayer();
  // A form already narrow when its ribbon is made shows the caption row
  // only, as one narrowed later does.
  if (!ComponentState().Contains(csDesigning))
    if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent())) form->UpdateHideState();
}

String TZadEdevAziPager::Version() const {
  const Integer v = GetVersionNr();
  return IntToStr((v >> 24) & 0xFF) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) + u"." +
         IntToStr(v & 0xFF);
}

void TZadEdevAziPager::SetParent(TWinControl* AParent) {
  if (AParent != nullptr) {
    // A class of the application's derived from these is one of them too.
    if (dynamic_cast<toolbar::TAdvDockPanel*>(AParent) != nullptr ||
        dynamic_cast<toolbar::TAdvCustomToolBar*>(AParent) != nullptr ||
        dynamic_cast<TZadEdevAziPager*>(AParent) != nullptr || dynamic_cast<TAdvPage*>(AParent) != nullptr)
      throw Exception(u"Invalid Parent");
  }
  // Glass only on a ribbon form (a class derived from it too).
  if (FIsAeroVista && AParent != nullptr && dynamic_cast<TZadEdevAziForm*>(AParent) == nullptr) {
    FIsAeroVista = false;
    TControlStyle cs = ControlStyle();
    cs.Exclude(csParentBackground);
    SetControlStyle(cs);
  }
  // Its quick-access toolbar, put on it before it had a form, keeps glass
  // only where the pager may.
  if (TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this)) q->PagerPlaced(AParent);
  // Leaving its parent with the focus inside, it gives the focus up: the
  // OnExit that runs is the application's, and may free the pager.
  TDestroyWatch self(this), target(AParent);
  TCustomControl::SetParent(AParent);
  if (self.Gone()) return;
  if (Parent() != AParent) {
    // That OnExit gave the pager a place itself, which has had its say; or
    // it freed the new parent, and the pager is left with none.
    if (Parent() != nullptr || !target.Gone()) return;
    AParent = nullptr;
  }
  // It joins its form at the form's resolution.
  if (const TCustomForm* form = AParent != nullptr ? GetParentForm(this, true) : nullptr;
      form != nullptr && form->CurrentPPI() > 0)
    FInitPPI = form->CurrentPPI();
  // Brought to a ribbon form (switched in), it shows what the form's width
  // allows; one still loading waits for Loaded.
  if (FPropertiesLoaded && !FDestroying && !ComponentState().Contains(csDesigning)) {
    auto* form = dynamic_cast<TZadEdevAziForm*>(AParent);
    if (form != nullptr) form->UpdateHideState();
    // Elsewhere (a plain form, a panel, no parent) no form's width hides the
    // ribbon any longer: it shows whole.
    if (FHideState && form == nullptr) SetHideState(false);
  }
}

void TZadEdevAziPager::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || FDestroying) return;
  KeyTipNotification(AComponent);
  if (AComponent == FToolBarStyler) SetToolBarStyler(nullptr);
  if (AComponent == FImages || AComponent == FDisabledImages) {
    // Only the pointers: the list is half gone (its removal notice comes
    // from its base class's destructor).
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FDisabledImages) FDisabledImages = nullptr;
    TabImagesChanged();
  }
  // Buttons of ours freed from outside, and the MDI frame going away.
  for (TAdvGlowButton** b : {&FCaptionCloseBtn, &FCaptionMinBtn, &FCaptionMaxBtn, &FMDICloseBtn, &FMDIMinBtn,
                             &FMDIMaxBtn, &FHelpBtn, &FExpCollapsBtn})
    if (AComponent == *b) *b = nullptr;
  if (AComponent == FMDIBtnImages) FMDIBtnImages = nullptr;
  if (AComponent == FLeftScrollBtn) FLeftScrollBtn = nullptr;
  if (AComponent == FRightScrollBtn) FRightScrollBtn = nullptr;
  if (AComponent == FMDIHookedForm) {
    FMDIHookedForm = nullptr;
    RemoveMDIHook();
  }
  if (AComponent == FCaptionLayer) FCaptionLayer = nullptr;
}

TCaptionLayer* TZadEdevAziPager::NeedCaptionLayer() {
  if (FCaptionLayer == nullptr) {
    FCaptionLayer = new TCaptionLayer(this);
    FCaptionLayer->SetParent(this);
    FCaptionLayer->SetAlign(alNone);
    FCaptionLayer->SendToBack();
  }
  return FCaptionLayer;
}

void TZadEdevAziPager::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  if (auto* page = dynamic_cast<TAdvPage*>(AControl); page != nullptr && IndexOfPage(page) >= 0) SetPageBounds(page);
}

void TZadEdevAziPager::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  FullLayout();
}

void TZadEdevAziPager::FullLayout() {
  if (FDestroying) return;
  if (!FScalingChildren) {
    const TDestroyWatch watch(this);  // the pages' fitting may run the application's OnExit
    UpdatePagesBounds();
    if (watch.Gone()) return;
  }
  // The buttons first: they stand by the pager's width alone, and a tab
  // group reaching under the caption buttons has no extra margins.
  if (FPropertiesLoaded) {
    UpdateCaptionButtons(false);
    UpdateMDIButtons(false);
    UpdateHelpButton();
  }
  if (FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
  TabsLayout();
  FTabScroller->SetPosition(0);
  // The quick-access toolbar follows its place (the strip below moves with
  // the pager's bottom).
  if (TAdvQuickAccessToolBar* q = QuickAccessToolBar()) {
    q->BuildControlList();
    q->UpdateSize();
    q->UpdateControlPos(false);
    q->UpdateHiddenControls();
  }
}

void TZadEdevAziPager::UpdateQAT() { FullLayout(); }

void TZadEdevAziPager::Resize() {
  {
    // OnResize is the application's: it may free the pager.
    TDestroyWatch watch(this);
    TCustomControl::Resize();
    if (watch.Gone()) return;
  }
  if (HandleAllocated() && FIsAeroVista) {
    SetGlassRegion();
    UpdateCaptionLayer();
  }
}

void TZadEdevAziPager::Invalidate() {
  if (FDestroying) return;
  TCustomControl::Invalidate();
  // The layer shows the pager's own glass caption: it is drawn again with it.
  if (FCaptionLayer != nullptr && FCaptionLayer->Visible()) FCaptionLayer->Invalidate();
}

void TZadEdevAziPager::Update() {
  TCustomControl::Update();
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  if (FPropertiesLoaded) {
    UpdateCaptionButtons(false);
    // The help and expand/collapse buttons first: the tab row ends before them.
    UpdateHelpButton();
    if (FShowExpandCollapsButton) UpdateExpandCollapseButton();
    ResetTabMetrics();
    TabsLayout();  // and the tab scroller back to its start
    UpdateCaptionLayer();
  } else {
    Loaded();
  }
  Invalidate();
}

void TZadEdevAziPager::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool resized = AWidth != Width() || AHeight != Height();
  {
    // OnResize is the application's: it may free the pager.
    TDestroyWatch watch(this);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (watch.Gone()) return;
  }
  if (resized) NoteRibbonHeight();
  if (!FDestroying && FCaption) FixUnitScale();
  if (resized && !FDestroying && FAdvPages) FullLayout();
}

void TZadEdevAziPager::FixUnitScale() {
  // The first pager with a window on a form fixes the unit's scale from
  // the form's monitor, as a dock panel does.
  if (toolbar::ToolBarScaleSet || !HandleAllocated()) return;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  toolbar::FormScaled = form->Scaled();
  const TMonitor* m = form->Monitor();
  toolbar::UpdateToolBarDPIScale(m != nullptr ? m->PixelsPerInch() : form->CurrentPPI());
  if (dynamic_cast<TZadEdevAziForm*>(Parent()) == nullptr && FCaption->Visible()) {
    // On a plain form an application button asks for a taller caption.
    FScaledPagerCaptionHeight = FindAppButton() != nullptr ? 34 : FCaption->Height();
    toolbar::ScaledCaptionHeight = FScaledPagerCaptionHeight;
  }
  const TComponentState st = ComponentState();
  if (!st.Contains(csLoading) && !st.Contains(csReading) && !st.Contains(csDesigning)) {
    const bool old = FScaling;
    FScaling = true;
    FTabSettings->SetHeight(FDefTabHeight);
    FScaling = old;
  }
}

// ---------------------------------------------------------------------------
// Pages

Integer TZadEdevAziPager::AddAdvPage(TAdvPage* AdvPage) {
  if (AdvPage == nullptr) return -1;
  Integer index = IndexOfPage(AdvPage);
  if (index < 0) {
    if (TZadEdevAziPager* other = AdvPage->ZadEdevAziPager(); other != nullptr && other != this) {
      // The other pager shows its next page first: the application's
      // handlers may free this pager or the page, or put the page here.
      TDestroyWatch watch(this), page(AdvPage);
      other->RemoveAdvPage(AdvPage);
      if (watch.Gone() || page.Gone()) return -1;
      // A handler that put the page in a pager, a third one or back in the
      // one it leaves, has the last word: listing it here as well would
      // leave it in two pagers.
      if (TZadEdevAziPager* now = AdvPage->ZadEdevAziPager(); now != nullptr && now != this) return -1;
      index = IndexOfPage(AdvPage);
    }
  }
  if (index < 0) {
    FAdvPages->Add(AdvPage);
    index = FAdvPages->Count() - 1;
  }
  AdvPage->SetPagerLink(this);
  if (AdvPage->Parent() != this) AdvPage->SetParent(this);
  SetPageBounds(AdvPage);
  if (index != FActivePageIndex) AdvPage->SetVisible(false);
  InvalidateTab(-1);
  if (TAdvPage* a = ActivePage()) a->BringToFront();
  ResetTabMetrics();
  TabsLayout();
  return index;
}

Integer TZadEdevAziPager::AddAdvPage(const String& PageCaption) {
  auto* page = new TAdvPage(this);
  page->SetCaption(PageCaption);
  page->SetZadEdevAziPager(this);
  return IndexOfPage(page);
}

namespace {
// Pagers inside an activation: a page removal its events make is announced
// by the activation's own OnTabChanged, not once more by the removal.
std::vector<const TZadEdevAziPager*> Activating;
class TActivation {
 public:
  explicit TActivation(const TZadEdevAziPager* P) : FPager(P) { Activating.push_back(P); }
  ~TActivation() {
    if (auto it = std::find(Activating.rbegin(), Activating.rend(), FPager); it != Activating.rend())
      Activating.erase(std::next(it).base());
  }
  TActivation(const TActivation&) = delete;
  TActivation& operator=(const TActivation&) = delete;

 private:
  const TZadEdevAziPager* FPager;
};
}  // namespace

void TZadEdevAziPager::RemoveAdvPage(TAdvPage* AdvPage) {
  if (IndexOfPage(AdvPage) < 0) return;
  if (AdvPage == ActivePage()) {
    // The activation's events may free the pager or the page.
    TDestroyWatch watch(this), page(AdvPage);
    SelectNextPage(true);
    if (watch.Gone() || page.Gone()) return;
    // No other page to show: the floating ribbon would show a page that
    // has no tab any more; it goes, and the page's toolbars come home.
    if (AdvPage == ActivePage()) {
      DestroyMinimizedRibbonWindow();
      if (watch.Gone() || page.Gone()) return;
    }
  }
  // Taken now: the activation's events may have removed or inserted pages
  // (this one too).
  const Integer i = IndexOfPage(AdvPage);
  if (i < 0) return;
  // The active page is followed by what it is, not by its old index: the
  // indexes after the removed page move down by one.
  TAdvPage* active = ActivePage();
  const Integer before = FActivePageIndex;
  FAdvPages->Delete(i);
  // Its tab's key tip is a window of the pager's: it goes with the tab.
  AdvPage->HideShortCutHint();
  AdvPage->SetPagerLink(nullptr);
  if (TTimer* t = AdvPage->GlowTimer()) {
    AdvPage->SetGlowTimer(nullptr);
    delete t;
  }
  FActivePageIndex = active == AdvPage ? -1 : IndexOfPage(active);
  // The active page no other page replaced leaves the screen with its tab,
  // as every other page out of the list is hidden. Hiding it may move the
  // focus out of it, and OnExit is the application's.
  if (active == AdvPage && AdvPage->Visible()) {
    TDestroyWatch watch(this);
    AdvPage->SetVisible(false);
    if (watch.Gone()) return;
  }
  // A page before the active one went: the same page is active again at
  // its new index, and the application hears of that activation. Nothing
  // to refuse: the page stays active whatever AllowChange says.
  if (!FDestroying && active != nullptr && active != AdvPage && i < before) {
    bool allow = true;
    TDestroyWatch watch(this);
    if (OnChanging) OnChanging(this, before, FActivePageIndex, allow);
    if (watch.Gone()) return;
    if (OnChange) OnChange(this);
    if (watch.Gone()) return;
  }
  FHotPageIndex = FDownPageIndex = FOldHotPageIndex = FHintPageIndex = -1;
  if (!FDestroying) {
    ResetTabMetrics();
    TabsLayout();
    InvalidateTab(-1);
    // The page still active stands at another index: an application that
    // keeps the index from this event hears the new one, as after any
    // activation.
    if (active != nullptr && active != AdvPage && ActivePage() == active && FActivePageIndex != before &&
        std::find(Activating.begin(), Activating.end(), this) == Activating.end() && OnTabChanged)
      OnTabChanged(this);
  }
}

TAdvPage* TZadEdevAziPager::AdvPages(Integer Index) const {
  if (Index < 0) throw Exception(u"Index out of bounds in list read access");
  return static_cast<TAdvPage*>(FAdvPages->GetItemsEx(Index));
}

Integer TZadEdevAziPager::IndexOfPage(const TAdvPage* AdvPage) const {
  return AdvPage == nullptr ? -1 : FAdvPages->IndexOf(const_cast<TAdvPage*>(AdvPage));
}

TAdvPage* TZadEdevAziPager::FindNextPage(TAdvPage* CurPage, bool GoForward, bool CheckTabVisible) const {
  const Integer n = AdvPageCount();
  if (n == 0) return nullptr;
  const Integer cur = IndexOfPage(CurPage);
  // From a page of this pager every other page is a candidate; from none,
  // every page is.
  const Integer start = cur >= 0 ? cur : (GoForward ? -1 : n);
  const Integer steps = cur >= 0 ? n - 1 : n;
  Integer i = start;
  for (Integer k = 0; k < steps; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TAdvPage* p = AdvPages(i);
    if (!CheckTabVisible || p->TabVisible()) return p;
  }
  return nullptr;
}

void TZadEdevAziPager::SelectNextPage(bool GoForward) {
  TAdvPage* active = ActivePage();
  if (active == nullptr) return;
  const Integer n = AdvPageCount();
  Integer i = FActivePageIndex;
  for (Integer k = 0; k < n - 1; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TAdvPage* p = AdvPages(i);
    if (p != active && p->TabVisible() && p->TabEnabled()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

bool TZadEdevAziPager::ActivatePage(Integer Value) {
  if (Value < 0 || Value >= AdvPageCount() || Value == FActivePageIndex) return false;
  const TActivation activation(this);
  // The events may free the pager (a caller checks before going on), and
  // remove or insert pages: the page asked for is followed by what it is.
  TAdvPage* page = AdvPages(Value);
  bool allow = true;
  TDestroyWatch watch(this), pageWatch(page);
  if (OnChanging) OnChanging(this, FActivePageIndex, Value, allow);
  if (watch.Gone() || pageWatch.Gone() || !allow || IndexOfPage(page) < 0) return false;
  TAdvPage* old = ActivePage();
  if (old != nullptr) {
    old->HideCompactWindowOfZadEdevAzis();
    if (watch.Gone()) return false;
    // Hiding the page moves the focus out of it: OnExit may free the pager.
    old->SetVisible(false);
    if (watch.Gone()) return false;
    // The floating ribbon shows the old page's clone; it goes with no veto.
    if (!FExpanded) DestroyMinimizedRibbonWindow();
    if (watch.Gone()) return false;
  }
  const Integer at = pageWatch.Gone() ? -1 : IndexOfPage(page);
  if (at < 0) {
    if (old != nullptr && ActivePage() == old) old->SetVisible(true);
    return false;
  }
  FActivePageIndex = at;
  page->SetVisible(true);
  page->BringToFront();
  if (OnChange) OnChange(this);
  return true;
}

void TZadEdevAziPager::SetActivePageIndex(Integer Value) {
  TDestroyWatch watch(this);
  const bool changed = ActivatePage(Value);
  if (watch.Gone()) return;
  InvalidateTab(-1);
  // Only a real change of the active page is news.
  if (changed && OnTabChanged) OnTabChanged(this);
}

TAdvPage* TZadEdevAziPager::ActivePage() const {
  return FActivePageIndex >= 0 && FActivePageIndex < AdvPageCount() ? AdvPages(FActivePageIndex) : nullptr;
}

void TZadEdevAziPager::SetActivePage(TAdvPage* Value) {
  const Integer i = IndexOfPage(Value);
  if (i >= 0) SetActivePageIndex(i);
}

Integer TZadEdevAziPager::PageTabGroupIndex(const TAdvPage* AdvPage) const {
  const Integer i = IndexOfPage(AdvPage);
  for (Integer g = 0; g < FTabGroups->Count(); ++g) {
    const TTabGroupItem* item = FTabGroups->Items(g);
    if (i >= item->TabIndexStart() && i <= item->TabIndexEnd()) return g;
  }
  return -1;
}

bool TZadEdevAziPager::PageInTabGroup(const TAdvPage* AdvPage) const { return PageTabGroupIndex(AdvPage) >= 0; }

void TZadEdevAziPager::GetChildren(const std::function<void(TComponent* Child)>& Proc, TComponent* Root) {
  if (!Proc) return;
  // Taken before the first call: Proc is the caller's and may change the
  // lists under the walk.
  std::vector<TControl*> children;
  for (Integer i = 0; i < AdvPageCount(); ++i) children.push_back(AdvPages(i));
  const std::size_t pages = children.size();
  for (Integer i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); dynamic_cast<TAdvPage*>(c) == nullptr && c->Owner() == Root) children.push_back(c);
  std::vector<std::unique_ptr<TDestroyWatch>> watches;
  watches.reserve(children.size());
  for (TControl* c : children) watches.push_back(std::make_unique<TDestroyWatch>(c));
  const TDestroyWatch self(this);
  for (std::size_t k = 0; k < children.size(); ++k) {
    if (self.Gone()) return;
    if (watches[k]->Gone()) continue;
    // A page taken out of the pager, or a control moved off it, by an
    // earlier call is no child any more.
    TControl* c = children[k];
    if (k < pages ? IndexOfPage(static_cast<TAdvPage*>(c)) < 0 : c->Parent() != this) continue;
    Proc(c);
  }
}

// ---------------------------------------------------------------------------
// Settings

void TZadEdevAziPager::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  
  FImages = Value;
  if (FImages != nullptr) FImages->FreeNotification(this);
  TabImagesChanged();
}

void TZadEdevAziPager::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages == Value) return;
  
  FDisabledImages = Value;
  if (FDisabledImages != nullptr) FDisabledImages->FreeNotification(this);
  TabImagesChanged();
}

void TZadEdevAziPager::TabImagesChanged() {
  // A tab with an image is measured with the image's width: the tabs are
  // measured and placed again, as a page's new image index does.
  if (!FDestroying && FAdvPages && !ComponentState().Contains(csLoading)) {
    ResetTabMetrics();
    TabsLayout();
  }
  Invalidate();
}

void TZadEdevAziPager::SetBrandingPicture(TGDIPPicture* Value) {
  FIBrandingPicture->Assign(Value);
  Invalidate();
  if (TAdvPage* a = ActivePage()) a->Invalidate();
}

void TZadEdevAziPager::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TZadEdevAziPager::SetShowNonSelectedTabs(bool Value) {
  FShowNonSelectedTabs = Value;
  InvalidateTab(-1);
}

void TZadEdevAziPager::SetCaptionButtons(TCaptionButtons Value) {
  if (FCaptionButtons == Value) return;
  FCaptionButtons = Value;
  UpdateCaptionButtons(true);
  Invalidate();
}

void TZadEdevAziPager::SetPageLeftMargin(Integer Value) {
  if (Value < 0 || Value == FPageLeftMargin) return;
  FPageLeftMargin = Value;
  UpdatePagesBounds();
  if (TAdvPage* a = ActivePage()) a->Invalidate();
}

void TZadEdevAziPager::SetPageRightMargin(Integer Value) {
  if (Value < 0 || Value == FPageRightMargin) return;
  FPageRightMargin = Value;
  UpdatePagesBounds();
  if (TAdvPage* a = ActivePage()) a->Invalidate();
}

void TZadEdevAziPager::CaptionChanged(TObject*) {
  // Fitting the strip below runs the pager's resize handler, the
  // application's, which may free the pager (also from the nested change).
  TDestroyWatch watch(this);
  if (FCaption->HeightUpdate() && !FScaling) {
    const double s = PagerScale();
    FOrigCaptionHeight = Rnd(FCaption->Height() / s);
    FScaledPagerCaptionHeight = Rnd(FOrigCaptionHeight * s);
    FScaling = true;
    FCaption->SetHeight(FScaledPagerCaptionHeight);
    if (watch.Gone()) return;
    FScaling = false;
  }
  UpdatePagesBounds();
  if (FPropertiesLoaded) UpdateCaptionButtons(false);
  // The tab area moves down or up with the caption: the buttons in it follow.
  if (FPropertiesLoaded && !FDestroying) {
    if (FMDIButtonsVisible) UpdateMDIButtons(false);
    UpdateHelpButton();
    if (FHelpBtn == nullptr && FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
  }
  if (FIsAeroVista && FPropertiesLoaded && !ComponentState().Contains(csDesigning)) {
    UpdateCaptionLayer();
    if (FCaptionLayer != nullptr) FCaptionLayer->Invalidate();
  }
  // The quick-access toolbar in the caption row follows the caption's height;
  // below the ribbon its strip does (on a ribbon form the toolbar is as
  // high as the caption).
  RelayoutQAT();
  FitQATRoom();
  if (watch.Gone()) return;
  FitFoldedHeight();
  if (!watch.Gone()) Invalidate();
}

void TZadEdevAziPager::RelayoutQAT() {
  if (FDestroying) return;
  if (TAdvQuickAccessToolBar* q = QuickAccessToolBar()) {
    q->UpdateLayout();
    q->Invalidate();
  }
}

void TZadEdevAziPager::TabSettingsChanged(TObject*) {
  FDefTabMargin = Rnd(FTabSettings->StartMargin() * double(PagerScale()));
  if (!FScaling) {
    // Only a new height is the application's: another setting's change
    // writes back the height in force.
    const Integer h = FTabSettings->Height();
    if (h != TabHeightAt(FInitPPI)) {
      FTabHeightAsSet = h;
      FTabHeightSetPPI = FInitPPI;
    }
    FBaseTabHeight = TabHeightBase(h, PagerScale(), FBaseTabHeight);
  }
  if (FTabSettings->Glass() && FIsAeroVista) FTabBackGroundShaded = true;
  UpdatePagesBounds();
  ResetTabMetrics();
  TabsLayout();
  // A maximized child's buttons, and the help and expand/collapse buttons
  // left of them, stand in the tab row, as high as it is.
  if (FMDIButtonsVisible) UpdateMDIButtons(false);
  if (FHelpBtn != nullptr)
    UpdateHelpButton();
  else if (FExpCollapsBtn != nullptr)
    UpdateExpandCollapseButton();
  RelayoutQAT();
  // The pager's resize handler, the application's, may free it.
  TDestroyWatch watch(this);
  FitFoldedHeight();
  if (watch.Gone()) return;
  Invalidate();
  if (TAdvPage* a = ActivePage()) a->Invalidate();
}

Integer TZadEdevAziPager::TabHeightAt(Integer PPI) const {
  if (FTabHeightSetPPI > 0 && PPI == FTabHeightSetPPI) return FTabHeightAsSet;
  return ScaledTabHeight(FBaseTabHeight, toolbar::ToolBarScaleIn(this, PPI));
}

void TZadEdevAziPager::TabSettingsGlassChanged(TObject*) {
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading) || !FPropertiesLoaded ||
      FDestroying)
    return;
  if (FTabSettings->Glass() && FIsAeroVista) FTabBackGroundShaded = true;
  Invalidate();
  TWinControl* parent = Parent();
  if (parent == nullptr || !parent->HandleAllocated()) return;
  // The resize handler may free the pager or its parent.
  TDestroyWatch parentWatch(parent);
  Resize();
  if (parentWatch.Gone() || !parent->HandleAllocated()) return;
  // Deactivated and activated again, the parent draws its frame anew (its
  // handlers may free it in between).
  const HWND h = parent->Handle();
  SendMessage(h, WM_ACTIVATE, 0, 0);
  SendMessage(h, WM_ACTIVATE, 1, 1);
}

void TZadEdevAziPager::TabGroupsChanged(TObject*) {
  if (FDestroying) return;
  ResetTabMetrics();
  TabsLayout();
  Invalidate();
  // On glass the groups reach into the form's frame: it is drawn again in
  // place. A new look needs no new size, so nothing of the application runs
  // here (its OnResize could free the pager under the group being changed).
  if (FIsAeroVista)
    if (auto* f = dynamic_cast<TZadEdevAziForm*>(GetParentForm(this)); f != nullptr && f->HandleAllocated())
      SetWindowPos(f->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---------------------------------------------------------------------------
// Glass

void TZadEdevAziPager::SetIsAeroVista(bool Value) {
  if (Value == FIsAeroVista) return;
  if (Value && ComponentState().Contains(csDesigning)) return;
  FIsAeroVista = Value;
  TControlStyle cs = ControlStyle();
  if (Value)
    cs.Include(csParentBackground);
  else
    cs.Exclude(csParentBackground);
  SetControlStyle(cs);
  if (Value) {
    CreateCaptionLayer();
    TDestroyWatch watch(this);
    Resize();
    if (watch.Gone()) return;
  } else {
    if (FCaptionLayer != nullptr) FCaptionLayer->SetVisible(false);
    ClearGlassRegion();
  }
  if (TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this)) q->SetIsAeroVista(Value);
  UpdatePagesBounds();
  if (!SendToAppButton(toolbar::WM_TBSETAEROVISTA, Value ? 1 : 0, 0)) return;
  Invalidate();
}

// ---------------------------------------------------------------------------
// The keyboard hook

const std::vector<TZadEdevAziPager*>& TZadEdevAziPager::HookedPagers() { return Hook().Pagers; }
TZadEdevAziPager* TZadEdevAziPager::HookedPager() { return Hook().Pagers.empty() ? nullptr : Hook().Pagers.front(); }
bool TZadEdevAziPager::KeyboardHookInstalled() { return Hook().Handle != nullptr; }

TZadEdevAziPager* TZadEdevAziPager::KeyPager() {
  // The keys go to the ribbon the user works in: the first loaded pager of
  // the active window's form; none when another window is active (a
  // dialog's Ctrl+F1 folds no ribbon behind it).
  TWinControl* active = FindControl(GetActiveWindow());
  if (active == nullptr) return nullptr;
  // An MDI frame is active while the user works in its active child: a
  // ribbon of that child comes first (the child is a form of its own, so
  // the frame's walk below never reaches it).
  if (auto* frame = dynamic_cast<TCustomForm*>(active); frame != nullptr && frame->FormStyle() == fsMDIForm)
    if (TCustomForm* child = frame->ActiveMDIChild())
      for (TZadEdevAziPager* p : Hook().Pagers)
        if (GetParentForm(p, true) == child) return p;
  for (TZadEdevAziPager* p : Hook().Pagers)
    if (TCustomForm* form = GetParentForm(p, true); form != nullptr && BelongsToForm(active, form)) return p;
  return nullptr;
}
void TZadEdevAziPager::SetGlowSpeed(Integer Speed) { GlowSpeedValue = Speed; }
Integer TZadEdevAziPager::GlowSpeed() { return GlowSpeedValue; }

void TZadEdevAziPager::InstallKeyboardHook() {
  if (ComponentState().Contains(csDesigning) || FHooked) return;
  THookState& h = Hook();
  h.Pagers.push_back(this);
  FHooked = true;
  if (h.Handle != nullptr) return;
  h.LastKey = -1;
  h.Handle = SetWindowsHookEx(
      WH_GETMESSAGE,
      [](int Code, WPARAM W, LPARAM L) -> LRESULT {
        THookState& s = Hook();
        const HHOOK self = s.Handle;
        if (Code == HC_ACTION && L != 0) {
          const MSG* m = reinterpret_cast<const MSG*>(L);
          if (m->message == WM_KEYDOWN) {
            const Integer key = Integer(m->wParam & 0xFFFF);
            // One pager hears the key: the active form's (KeyPager). The key
            // is noted first: the pager may go inside and take the hook with
            // it, and a note made after that would outlive the hook.
            const Integer last = s.LastKey;
            s.LastKey = key;
            if (key != last)
              if (TZadEdevAziPager* p = KeyPager()) p->HookKeyDown(Word(key));
          } else if (m->message == WM_KEYUP || m->message == WM_SYSKEYUP) {
            s.LastKey = -1;
            // Alt released wherever the focus is: a second Alt ends key-tip mode.
            if ((m->wParam & 0xFFFF) == VK_MENU)
              for (TZadEdevAziPager* p : s.Pagers) p->FKeyTips.AltReleased();
          }
        }
        return CallNextHookEx(self, Code, W, L);
      },
      nullptr, 0);
}

void TZadEdevAziPager::RemoveKeyboardHook() {
  if (!FHooked) return;
  FHooked = false;
  THookState& h = Hook();
  // The next loaded pager, when there is one, takes the keys over: a pager
  // loaded later would otherwise never hear them.
  h.Pagers.erase(std::remove(h.Pagers.begin(), h.Pagers.end(), this), h.Pagers.end());
  if (h.Pagers.empty() && h.Handle != nullptr) {
    UnhookWindowsHookEx(h.Handle);
    h.Handle = nullptr;
    h.LastKey = -1;
  }
}

// HookKeyDown lives with the keyboard in ZadEdevAziPagerKeys.cpp.

// ---------------------------------------------------------------------------
// Application button

TControl* TZadEdevAziPager::FindAppButton() const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (UpperCase(Controls(i)->ClassName()) == u"TADVSHAPEBUTTON") return Controls(i);
  return nullptr;
}

bool TZadEdevAziPager::SendToAppButton(UINT Msg, WPARAM W, LPARAM L) {
  TControl* b = FindAppButton();
  if (b == nullptr) return true;
  TDestroyWatch watch(this);
  b->Perform(Msg, W, L);
  return !watch.Gone();
}

// ---------------------------------------------------------------------------
// Scaling

void TZadEdevAziPager::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  // A narrow ribbon form keeps the heights it comes back to at the old
  // resolution: it is scaled as it shows when wide, and hidden again, so
  // that widening at the new resolution gives what a wide form has there.
  if (FHideState) {
    const TDestroyWatch watch(this);
    SetHideState(false);
    if (watch.Gone()) return;
    ChangeScale(M, D, IsDpiChange);
    if (!watch.Gone()) SetHideState(true);
    return;
  }
  // A minimised ribbon is scaled expanded, as its page's sizes are the
  // expanded ones, and minimised again afterwards: there and back it ends
  // as it began. Expanding and minimising run the application's events,
  // which may free the pager.
  const TDestroyWatch watch(this);
  struct TMinimiseAgain {
    TZadEdevAziPager* Pager;
    const TDestroyWatch& Watch;
    bool Collapsed;
    ~TMinimiseAgain() {
      if (Collapsed && !Watch.Gone() && Pager->FExpanded) Pager->Collaps();
    }
  } again{this, watch, !FExpanded};
  if (!FExpanded) {
    Expand();
    if (watch.Gone()) return;
  }
  const bool scales = !ComponentState().Contains(csLoading) && M != D && M > 0 && D > 0;
  // The pager's height is not the one its scaling rounds: once done, the
  // ribbon above the strip takes the height last given to it at the new
  // resolution (rounded once from there, however many resolutions it went
  // through), and the strip below the toolbar's height at the new scale,
  // apart from it. Scaled together, the ribbon's part was rounded with the
  // strip's, so a ribbon that got its strip before the resolution change (a
  // saved state loaded) ended a pixel away from one that got it after.
  // The strip is not fitted while the toolbar scales on its own.
  struct TRibbonScaled {
    TZadEdevAziPager* Pager;
    const TDestroyWatch& Watch;
    bool HeldStrip;
    Integer PPI = 0;  // known once the resolution is
    ~TRibbonScaled() {
      if (Watch.Gone()) return;
      if (HeldStrip) Pager->FHoldQATRoom = false;
      if (!Pager->FHoldQATRoom) Pager->FQATRoom = Pager->QATStripShown() ? Pager->GetQATHeight() : 0;
      Pager->FScalingHeight = false;
      if (PPI <= 0 || !Pager->FExpanded || Pager->FHideState) return;
      const Integer h = Pager->RibbonHeightAt(PPI) + Pager->FQATRoom;
      // Its resize handler, the application's, may free the pager: nothing follows.
      if (Pager->Height() != h) Pager->SetBounds(Pager->Left(), Pager->Top(), Pager->Width(), h);
    }
  };
  std::optional<TRibbonScaled> ribbonScaled;
  if (scales && !FScalingHeight) {
    // A height given since (or the pager brought to a form at another
    // resolution) counts from here.
    NoteRibbonHeight();
    const bool hold = FQATRoom > 0 && !FHoldQATRoom;
    ribbonScaled.emplace(TRibbonScaled{this, watch, hold});
    if (hold) FHoldQATRoom = true;
    FScalingHeight = true;
  }
  // Every scaled size comes from its 96-DPI value, so that a round trip
  // through other resolutions gives back the same sizes. A resolution
  // change names the new pixels per inch; the family's state is set from
  // it, never multiplied, so that the other pagers and dock panels of the
  // form, scaled by the same change, agree; and set first, so that the page
  // toolbars measure themselves at it. A plain scaling takes this pager's
  // own pixels per inch by M / D.
  // The pager keeps that resolution as its own: what stands on it (pages,
  // their toolbars, the quick-access toolbar, the caption buttons) takes its
  // scale from it, not from the family's last change, which may be another
  // form's on another monitor. The screen's resolution (ScreenPPI) is the
  // system's and does not follow a monitor.
  const Integer ppi = scales ? (IsDpiChange ? M : MulDiv(FInitPPI, M, D)) : FInitPPI;
  if (scales) {
    toolbar::ChangeToolBarResolution(ppi);
    FInitPPI = ppi;
    if (ribbonScaled) ribbonScaled->PPI = ppi;
  }
  {
    // The pager takes its new size before its children do: pages fitted to
    // it then would hold toolbars of the old scale, which a page narrower
    // at the new scale compacts, and a compact toolbar scaled comes back
    // from compact mode as narrow as its compact button. The pages take
    // their bounds below, once their toolbars are scaled.
    const bool old = std::exchange(FScalingChildren, true);
    try {
      TCustomControl::ChangeScale(M, D, IsDpiChange);
    } catch (...) {
      if (!watch.Gone()) FScalingChildren = old;
      throw;
    }
    if (watch.Gone()) return;
    FScalingChildren = old;
  }
  if (!scales) return;
  const double s = PagerScale();
  FScaledPagerCaptionHeight = Rnd(FOrigCaptionHeight * s);
  toolbar::ScaledCaptionHeight = FScaledPagerCaptionHeight;
  FDefTabHeight = TabHeightAt(ppi);
  FDefTabMargin = Rnd(FTabSettings->StartMargin() * s);
  FScaling = true;
  FCaption->SetHeight(FScaledPagerCaptionHeight);
  const Integer size16 = Rnd(16 * s);
  for (Integer i = 0; i < AdvPageCount(); ++i) {
    TAdvPage* p = AdvPages(i);
    for (Integer t = 0; t < p->ZadEdevAziCount(); ++t)
      if (TZadEdevAzi* tb = p->GetZadEdevAzis(t)) tb->SetCaptionHeight(size16);
  }
  FTabSettings->SetHeight(FDefTabHeight);
  FScaling = false;
  // The glass frame of a ribbon form reaches under the new caption and tabs.
  if (FIsAeroVista && advdwm::IsCompositionEnabled())
    if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent())) form->ExtendGlassFrame(FScaledPagerCaptionHeight);
  // Compact toolbars are narrowest at the new scale.
  const Integer compactMin = Rnd(45 * s);
  for (Integer i = 0; i < AdvPageCount(); ++i) {
    TAdvPage* p = AdvPages(i);
    for (Integer t = 0; t < p->ZadEdevAziCount(); ++t)
      if (TZadEdevAzi* tb = p->GetZadEdevAzis(t)) tb->SetCompactMinWidth(compactMin);
  }
  UpdatePagesBounds();
  ResetTabMetrics();
  TabsLayout();
  UpdateHelpButton();
  UpdateCaptionButtons(true);
  // Its picture comes in the size of the new scale, its place with the tabs.
  if (FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
  // The application button stands as high as a tab in the looks that place
  // it in the tab row.
  if (FToolBarStyler != nullptr) {
    const TVornStyle st = FToolBarStyler->VornStyle();
    const bool old = st == tsOffice2003Blue || st == tsOffice2003Silver || st == tsOffice2003Olive ||
                     st == tsOffice2003Classic || st == tsOffice2007Luna || st == tsOffice2007Obsidian ||
                     st == tsOffice2007Silver || st == tsCustom;
    if (!old)
      if (TControl* app = FindAppButton()) app->SetHeight(FDefTabHeight);
  }
  // The quick-access toolbar's buttons take their measure at the new scale,
  // in the toolbar's new height.
  if (TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this)) {
    q->RemeasureControls();
    q->UpdateLayout();
  }
  // The application icon is placed in the middle of the new caption row.
  if (TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this);
      q != nullptr && q->AppIconButton() != nullptr && q->AppIconButton()->Visible())
    q->UpdateAppIcon();
  SetGlassRegion();
  // Toolbars compacted at the old scale are measured afresh: each leaves
  // compact mode (one the application holds compact stays) and the page
  // fits its toolbars again. Every page toolbar's controls take their
  // measure at the page's new height first.
  for (Integer i = 0; i < AdvPageCount(); ++i) {
    TAdvPage* p = AdvPages(i);
    bool changed = false;
    for (Integer t = 0; t < p->ZadEdevAziCount(); ++t)
      if (TZadEdevAzi* tb = p->GetZadEdevAzis(t); tb != nullptr && !tb->IsCompact()) {
        tb->RemeasureControls();
        changed = true;
      }
    if (p->ExpandCompactedToolBars()) changed = true;
    if (changed) p->UpdateAllToolBars();
  }
  Invalidate();
}

void RegisterPagerClasses() {
  TClassInfo::Of<TZadEdevAziPager, TCustomControl>(u"TZadEdevAziPager");
  TClassInfo::Of<TAdvPage, TCustomControl>(u"TAdvPage");
}

}  // namespace ribbon
