#include "toolbar/AdvToolBar.h"
#include "toolbar/ZadEdevAziCustomizer.h"

#include <algorithm>

#include "controls/DBAdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Leaving.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/HintWindow.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvGlowMenuButton.h"
#include "toolbar/CompactWindow.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/TakenEvent.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

TControl* Item(const TDbgList* L, Integer I) { return static_cast<TControl*>(L->Items(I)); }

bool ClassIs(const TObject* O, StringView Name) { return O != nullptr && O->ClassName() == Name; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

TAdvCustomToolBar::TAdvCustomToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs.Include(csAcceptsControls);
  cs.Exclude(csOpaque);
  SetControlStyle(cs);
  FAutoSize = true;
  FAutoPositionControls = true;
  SetHeight(26);
  FMinLength = 60;
  Constraints()->SetMinWidth(60);
  FOwner = AOwner;
  FAntiAlias = aaClearType;

  FInternalToolBarStyler = std::make_unique<TCustomZadEdevAziStyler>(nullptr);
  FInternalToolBarStyler->SetName(u"InternalStyler");
  FInternalToolBarStyler->CaptionFont()->SetHeight(-11);
  FToolBarStyler = nullptr;
  FCurrentToolBarStyler = FInternalToolBarStyler.get();
  FInternalToolBarStyler->AddControl(this);

  FInitPPI = 96;
  FATBControls = std::make_unique<TDbgList>();
  FRUControls = std::make_unique<TDbgList>();
  FLUHidedControls = std::make_unique<TDbgList>();
  FAutoRUL = true;
  FSeqControlList = std::make_unique<TDbgList>();

  FParentStyler = true;
  FDragGripWidth = 7;
  FPopupIndicatorWidth = 14;
  FPosition = daTop;
  FRow = -1;
  FToolBarState = tsDocked;
  FCaptionFont = std::make_unique<TFont>();
  FCaptionFont->OnChange = [this](TObject*) { Invalidate(); };

  FShowPopupIndicator = true;
  FShowOptionIndicator = true;
  FShowClose = true;
  // Its value at 96 pixels per inch: every placement but a ribbon page
  // scales it where it measures and paints (a page takes it scaled, below).
  FCaptionHeight = 16;
  FFloatingRows = 1;
  FSizeAtDock = Height();
  FShowRightHandle = true;
  FMaxLength = Constraints()->MinWidth();

  FPersistence = std::make_unique<TPersistence>(this);
  FPersistence->SetSection(u"UnDockedZadEdevAzis");

  Constraints()->SetMaxWidth(Constraints()->MinWidth());
  SetShowHint(true);
  SetDoubleBuffered(true);

  FIOptionPicture = std::make_unique<TGDIPPicture>();
  FIOptionPicture->OnChange = [this](TObject*) { Invalidate(); };
  FIOptionDisabledPicture = std::make_unique<TGDIPPicture>();
  FIOptionDisabledPicture->OnChange = [this](TObject*) { Invalidate(); };
  FMDIChildMenuSL = std::make_unique<TStringList>();
  FMDIChildMenuList = std::make_unique<TList>();
  FICompactPicture = std::make_unique<TGDIPPicture>();
  FICompactPicture->OnChange = [this](TObject* Sender) { CompactPictureChanged(Sender); };
  FCompactMinWidth = Integer(Round(45 * double(ToolBarDPIScale)));
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  FVornStyle = tsCustom;
}

TAdvCustomToolBar::~TAdvCustomToolBar() {
  FDestroying = true;
  Destroying();
  MenuBarDestroying();
  // A drag running below this destructor ends here; its loop sees that the
  // toolbar is gone.
  if (FDragging) EndDragging();
  KillFloatingTimer();
  // Saving the layout talks to a store that may fail; a destructor reports
  // that and goes on. Freed by its dock panel, which saved it with its own
  // layout, it saves nothing more.
  auto* dock = dynamic_cast<TAdvDockPanel*>(Parent());
  if (FPersistence->Enabled() && !(dock != nullptr && dock->SavedWithLayout(this))) {
    try {
      SavePosition();
    } catch (...) {
      ReportFailedSaveOnFree(*FPersistence, this);
    }
  }
  UnregisterExternalStyler();
  FToolBarStyler = nullptr;
  FreeFloatingWindow();
  // The children go now, while the lists and the stylers they may read are
  // still whole (the window base would free them only after this body).
  // Each leaves this toolbar (and its owner's list) in its own destructor.
  // Hidden controls shown in the option popup go back first: they are the
  // toolbar's, not the popup's.
  if (FOptionWindow != nullptr) {
    RestoreAllHiddenControls();
    delete FOptionWindow;  // frees its panel
    FOptionWindow = nullptr;
    FOptionWindowPanel = nullptr;
  }
  // A control is freed by its parent; one whose destructor is under way (its
  // OnDestroy freed this) only leaves.
  while (ControlCount() > 0) {
    TControl* c = Controls(ControlCount() - 1);
    if (IsLeaving(c))
      RemoveControl(c);
    else
      delete c;
  }
  FATBControls->Clear();
  FRUControls->Clear();
  FLUHidedControls->Clear();
  // The stylers go last of all that may paint.
  FCurrentToolBarStyler = FInternalToolBarStyler.get();
  if (FStyleStyler) {
    FStyleStyler->RemoveControl(this);
    RemoveFreeNotification(FStyleStyler.get());
    FStyleStyler.reset();
  }
  FInternalToolBarStyler->RemoveControl(this);
  RemoveFreeNotification(FInternalToolBarStyler.get());
  FCurrentToolBarStyler = nullptr;
  FInternalToolBarStyler.reset();
}

String TAdvCustomToolBar::Version() const {
  const Integer v = GetVersionNr();
  return IntToStr((v >> 24) & 0xFF) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) + u"." +
         IntToStr(v & 0xFF);
}

bool TAdvCustomToolBar::IsLoadingOrDestroying() const {
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying);
}

bool TAdvCustomToolBar::ParentIsClass(StringView Name) const {
  return Parent() != nullptr && Parent()->ClassName() == Name;
}

void TAdvCustomToolBar::Loaded() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  // Read from a form: a customizer's file name read with it did nothing yet.
  const bool fromForm = ComponentState().Contains(csLoading);
  TCustomControl::Loaded();
  FOldCursor = Cursor();
  BuildControlList();
  ArrangeControls(true);
  BuildSequenceList(FSeqControlList.get(), true);
  if (FPersistence->Enabled()) {
    // Its stored place may float it: OnUnDocked is the application's, and
    // may free the toolbar, its window or its form.
    TDestroyWatch watch(this);
    LoadPosition();
    if (watch.Gone()) return;
  }
  if (FMenu != nullptr) {
    for (Integer i = 0; i < FATBControls->Count(); ++i)
      if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i)); tc && tc->IsMenuButton())
        tc->AdjustSize();
    UpdateMenu();
  }
  // The link in the MDI form's window procedure is made now that the parents are known.
  if (FAutoMDIButtons) {
    FAutoMDIButtons = false;
    SetAutoMDIButtons(true);
  }
  // The linked customizer records the layout the form gave and applies the
  // user's (a file name given at run time did both already).
  if (fromForm && FCustomizer != nullptr) {
    TDestroyWatch watch(this);
    FCustomizer->SaveOriginal();
    if (watch.Gone()) return;
    if (FCustomizer != nullptr) FCustomizer->LoadToolBar();
    if (watch.Gone()) return;
  }
  ApplyStylerToControls();
  FPropertiesLoaded = true;
  if (IToolBarPage* page = GetPage(); page != nullptr && page->HasPager()) {
    FInitPPI = page->PagerPPI();
    SetParentStyler(FParentStyler);
    UpdateButtonRows();
  }
  // Loaded, it takes part in its page's fitting: the page looks again.
  if (GetPage() != nullptr) RequestAlign();
}

void TAdvCustomToolBar::CreateWnd() {
  TCustomControl::CreateWnd();
  SetUIStyle(FVornStyle);
}

// ---------------------------------------------------------------------------
// Styler

TCustomZadEdevAziStyler* TAdvCustomToolBar::Styler() const {
  TCustomZadEdevAziStyler* s = FCurrentToolBarStyler;
  if (s == nullptr || s->ComponentState().Contains(csDestroying)) s = FInternalToolBarStyler.get();
  return s;
}

void TAdvCustomToolBar::SetInternalStylerCurrent() { FCurrentToolBarStyler = FInternalToolBarStyler.get(); }

void TAdvCustomToolBar::UnregisterExternalStyler() {
  if (FToolBarStyler != nullptr && FToolBarStyler != FInternalToolBarStyler.get() &&
      FToolBarStyler != FStyleStyler.get())
    FToolBarStyler->RemoveControl(this);
}

IStyledControl* TAdvCustomToolBar::CompactClone() { return FCompact ? FSelfClone : nullptr; }

IToolBarPage* TAdvCustomToolBar::GetPage() const { return dynamic_cast<IToolBarPage*>(Parent()); }

bool TAdvCustomToolBar::PagerUsesTones() const {
  // A compact window's clone asks the page of the toolbar it stands for.
  IToolBarPage* page = KeyTipPage();
  return page != nullptr && page->HasPager() && page->PagerUsesTones();
}

void TAdvCustomToolBar::SetToolBarStyler(TCustomZadEdevAziStyler* Value) {
  if (Value != nullptr && Value == FToolBarStyler) return;
  UnregisterExternalStyler();
  FToolBarStyler = Value;
  if (FParentStyler) {
    // The last dock panel's styler, then the pager's: a page toolbar takes
    // the pager's only when the pager has one of its own (or shows the page
    // in its floating ribbon), else it keeps what it has.
    if (FLastDock != nullptr)
      if (TCustomZadEdevAziStyler* s = FLastDock->CurrentToolBarStyler();
          s != nullptr && !s->ComponentState().Contains(csDestroying))
        FToolBarStyler = s;
    if (IToolBarPage* page = GetPage();
        page != nullptr && page->HasPager() && (page->PagerHasToolBarStyler() || page->InFloatingRibbon()))
      if (TCustomZadEdevAziStyler* s = page->PagerToolBarStyler()) FToolBarStyler = s;
  }
  if (FToolBarStyler != nullptr && FToolBarStyler->ComponentState().Contains(csDestroying)) FToolBarStyler = nullptr;
  if (FToolBarStyler != nullptr) {
    FCurrentToolBarStyler = FToolBarStyler;
    FToolBarStyler->AddControl(this);
    FToolBarStyler->FreeNotification(this);
  } else {
    SetInternalStylerCurrent();
  }
  if (Parent() != nullptr && !FDestroying) {
    AdjustMenuButtons(false);
    ApplyStylerToControls();
  }
}

void TAdvCustomToolBar::SetParentStyler(bool Value) {
  // The application's choice: what a move to a fixed parent put aside is forgotten.
  FParentStylerLeftByMove = false;
  if (Value || Value != FParentStyler) {
    FParentStyler = Value;
    SetToolBarStyler(nullptr);
  }
}

void TAdvCustomToolBar::StylerChanged(Integer AKind) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  TCustomZadEdevAziStyler* s = Styler();
  if (s == nullptr || FDestroying) return;
  SetColor(s->Color()->Color());
  switch (AKind) {
    case skGeneral:
    case skGlowButtons:
      ApplyStylerToControls();
      UpdateCompactButtonAppearance();
      break;
    case skDragGrip:
      ArrangeControls(true);
      UpdateHiddenControls();
      break;
    case skMenuStyler:
      if (!ComponentState().Contains(csLoading)) AdjustMenuButtons(true);
      break;
    default: break;
  }
  InvalidateContainers();
  Invalidate();
}

void TAdvCustomToolBar::ApplyStylerToControls() {
  TCustomZadEdevAziStyler* s = FCurrentToolBarStyler;
  if (s == nullptr || s == FInternalToolBarStyler.get() || s->ComponentState().Contains(csDestroying)) return;
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  auto takeAppearance = [](TAdvCustomGlowButton* b, TGlowButtonAppearance* a) {
    b->Appearance()->Assign(a);
    if (a->TextColor() != clNone) b->Font()->SetColor(a->TextColor());
  };
  for (Integer i = 0; i < FATBControls->Count(); ++i) {
    TControl* c = Item(FATBControls.get(), i);
    auto* glow = dynamic_cast<TAdvCustomGlowButton*>(c);
    const bool menuOrDb = dynamic_cast<TAdvGlowMenuButton*>(c) != nullptr || dynamic_cast<TDBAdvGlowButton*>(c) != nullptr;
    if (glow != nullptr && !glow->UseAppearance()) {
      if (!menuOrDb) {
        takeAppearance(glow, FCompact ? s->CompactGlowButtonAppearance() : s->GlowButtonAppearance());
        if (!glow->IsDropDown()) continue;
      } else {
        takeAppearance(glow, s->GlowButtonAppearance());
        continue;
      }
    }
    const TVornStyle style = s->VornStyle();
    auto* sEx = dynamic_cast<IVornStyleEx*>(s);
    if (sEx != nullptr && style != tsCustom) {
      if (auto* cEx = dynamic_cast<IVornStyleEx*>(c)) cEx->SetComponentStyleAndAppColor(style, clNone);
      else if (auto* cs = dynamic_cast<IVornStyle*>(c)) cs->SetComponentStyle(style);
    } else if (dynamic_cast<IVornStyle*>(s) != nullptr && style != tsCustom) {
      if (auto* cs = dynamic_cast<IVornStyle*>(c)) cs->SetComponentStyle(style);
    }
  }
}

// HookGlowButtons lives with the ribbon-page keyboard in AdvToolBarKeys.cpp.

void TAdvCustomToolBar::ApplyPagerTones() {
  if (!PagerUsesTones() || IsColorTonesEmpty(GlobalColorTones)) return;
  if (FCompactBtn != nullptr)
    if (IToolBarPage* page = KeyTipPage())
      if (TGlowButtonAppearance* pa = page->PagerGlowButtonAppearance()) {
        // The compact button takes the pager's flat face at the toolbar's height.
        TGlowButtonAppearance* a = FCompactBtn->Appearance();
        a->SetColor(pa->Color());
        a->SetColorTo(clNone);
        a->SetColorMirror(clNone);
        a->SetColorMirrorTo(clNone);
        a->SetColorCheckedTo(clNone);
        a->SetColorMirrorChecked(clNone);
        a->SetColorMirrorCheckedTo(clNone);
        // Its OnResize is the application's, and may free this toolbar.
        TDestroyWatch watch(this);
        FCompactBtn->SetHeight(Height());
        if (watch.Gone()) return;
      }
  auto tone = [](TControl* c) {
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->SetColorTones(GlobalColorTones);
  };
  for (Integer i = 0; i < FATBControls->Count(); ++i) {
    TControl* c = Item(FATBControls.get(), i);
    if (!FCompact) tone(c);
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && ClassIs(c, u"TZadEdevAziContainer"))
      for (Integer j = 0; j < w->ControlCount(); ++j)
        if (dynamic_cast<TAdvGlowButton*>(w->Controls(j)) != nullptr) tone(w->Controls(j));
  }
}

void TAdvCustomToolBar::SetGlowButtonsTransparent() {
  UpdateCompactButtonAppearance();
  auto clear = [](TControl* c) {
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->SetTransparent(true);
  };
  for (Integer i = 0; i < FATBControls->Count(); ++i) {
    TControl* c = Item(FATBControls.get(), i);
    if (!FCompact) clear(c);
    if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && ClassIs(c, u"TZadEdevAziContainer"))
      for (Integer j = 0; j < w->ControlCount(); ++j)
        if (dynamic_cast<TAdvGlowButton*>(w->Controls(j)) != nullptr) clear(w->Controls(j));
  }
}

void TAdvCustomToolBar::UpdateGlowButtonSizes() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  for (Integer i = 0; i < FATBControls->Count(); ++i)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(Item(FATBControls.get(), i)); g && g->Visible())
      g->UpdateAutoSize();
}

void TAdvCustomToolBar::InvalidateContainers() {
  if (FCurrentToolBarStyler == nullptr) return;
  for (Integer i = 0; i < FATBControls->Count(); ++i)
    if (TControl* c = Item(FATBControls.get(), i); ClassIs(c, u"TZadEdevAziContainer")) c->Invalidate();
}

TDragGripStyle TAdvCustomToolBar::DragGripStyle() const { return Styler()->DragGripStyle(); }

void TAdvCustomToolBar::SetDragGripStyle(TDragGripStyle Value) { Styler()->SetDragGripStyle(Value); }

void TAdvCustomToolBar::SetUIStyle(TVornStyle Value) {
  FVornStyle = Value;
  SetComponentStyle(Value);
}

void TAdvCustomToolBar::SetComponentStyle(TVornStyle AStyle) { ApplyOfficeStyle(AStyle, clNone, false); }

void TAdvCustomToolBar::SetComponentStyleAndAppColor(TVornStyle AStyle, TColor AAppColor) {
  ApplyOfficeStyle(AStyle, AAppColor, true);
}

void TAdvCustomToolBar::ApplyOfficeStyle(TVornStyle AStyle, TColor AAppColor, bool WithAppColor) {
  if (FToolBarStyler != nullptr || FDestroying) return;
  if (IToolBarPage* page = GetPage(); page != nullptr && page->HasPager() && !page->PagerHasToolBarStyler())
    AStyle = page->PagerUIStyle();
  FVornStyle = AStyle;
  if (AStyle == tsCustom) return;
  // One office styler per toolbar: a second style reuses it.
  if (!FStyleStyler) {
    FStyleStyler = std::make_unique<TZadEdevAziOfficeStyler>(nullptr);
    FStyleStyler->AddControl(this);
  }
  auto* office = static_cast<TZadEdevAziOfficeStyler*>(FStyleStyler.get());
  if (WithAppColor)
    office->SetComponentStyleAndAppColor(AStyle, AAppColor);
  else
    office->SetComponentStyle(AStyle);
  if (FCurrentToolBarStyler != office) FCurrentToolBarStyler->Assign(office);
  FCurrentToolBarStyler = office;
  StylerChanged(skGlowButtons);
}

// ---------------------------------------------------------------------------
// Notifications

void TAdvCustomToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  // Places the toolbar has stood in or floats in.
  if (static_cast<void*>(AComponent) == static_cast<void*>(FFloatingWindow)) {
    // Its owner (the form going) frees it before the toolbar saves its layout.
    RememberFloatingPlace();
    FFloatingWindow = nullptr;
  }
  if (static_cast<void*>(AComponent) == static_cast<void*>(FLastDock)) FLastDock = nullptr;
  if (FParentForm != nullptr && static_cast<TComponent*>(FParentForm) == AComponent) FParentForm = nullptr;
  // The compact window (the clone goes with it), freed by the application.
  if (FCompactWindow != nullptr && static_cast<TComponent*>(FCompactWindow) == AComponent) {
    FCompactWindow = nullptr;
    FSelfClone = nullptr;
  }
  if (FSelfClone != nullptr && static_cast<TComponent*>(FSelfClone) == AComponent) FSelfClone = nullptr;
  // The option window (its panel goes with it), freed by the application.
  if (FOptionWindow != nullptr && static_cast<TComponent*>(FOptionWindow) == AComponent) {
    FOptionWindow = nullptr;
    FOptionWindowPanel = nullptr;
  }
  if (FOptionWindowPanel != nullptr && static_cast<TComponent*>(FOptionWindowPanel) == AComponent)
    FOptionWindowPanel = nullptr;
  // The compact button is among the toolbar's controls, where the application can free it.
  if (FCompactBtn != nullptr && static_cast<TComponent*>(FCompactBtn) == AComponent) FCompactBtn = nullptr;
  if (FPrevActiveControl != nullptr && static_cast<TComponent*>(FPrevActiveControl) == AComponent)
    FPrevActiveControl = nullptr;
  ForgetDockTarget(AComponent);
  // A registered MDI child leaves the window list even while the toolbar goes.
  ForgetMDIChild(AComponent);
  // The open menu's button or item, freed under a call still running.
  OpenMenuPartGone(AComponent);
  if (ComponentState().Contains(csDestroying)) {
    if (AComponent == FToolBarStyler) {
      FToolBarStyler = nullptr;
      SetInternalStylerCurrent();
    }
    return;
  }
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
  if (AComponent == FMenu) SetMenu(nullptr);
  if (AComponent == FToolBarStyler) SetToolBarStyler(nullptr);
  if (AComponent == FCurrentToolBarStyler) SetInternalStylerCurrent();
  if (AComponent == FOptionMenu) FOptionMenu = nullptr;
  ForgetComponent(AComponent);
  if (AComponent == FMergedMenu) {
    // The buttons bound to the merged menu's items go with it; the bar's own come back.
    FMergedMenu = nullptr;
    UnmergeMenuButtons();
  }
  if (static_cast<void*>(AComponent) == static_cast<void*>(FCustomizer)) FCustomizer = nullptr;
}

void TAdvCustomToolBar::SetCustomizer(TZadEdevAziCustomizer* ACustomizer) {
  FCustomizer = ACustomizer;
  // Code may link a customizer of another owner that serves another toolbar
  // or none: its own link would not clear this one when it goes.
  if (ACustomizer != nullptr) ACustomizer->FreeNotification(this);
}

void TAdvCustomToolBar::Dispatch(TMessage& Message) {
  if (MenuBarMessage(Message)) return;
  if (RibbonKeyMessage(Message)) return;
  switch (Message.Msg) {
    case CM_CONTROLCHANGE: CMControlChange(Message); return;
    case WM_TIMER:
      if (Message.WParam == 500) {
        WMTimer(Message);
        return;
      }
      break;
    default: break;
  }
  if (Message.Msg == WM_ATBRESTOREHIDDEN) {
    WMRestoreHidden(Message);
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TAdvCustomToolBar::FirstShowingArrange() {
  if (!FFirstShowing || !Showing() || !OnPage()) return;
  FFirstShowing = false;
  ArrangeControls(true);
}

void TAdvCustomToolBar::StopTimersOfWindow() {
  KillFloatingTimer();
  // The hover fade ends where it stands: no tick may reach a toolbar whose
  // window is gone. The timer is kept for the next fade.
  if (FTimer != nullptr) {
    FTimer->SetEnabled(false);
    FSpentHoverTimer = FTimer;
    FTimer = nullptr;
    FHot = false;
    FStepHover = 0;
    FGlowState = gsNone;
  }
  if (FOptionTimer != nullptr) FOptionTimer->SetEnabled(false);
}

void TAdvCustomToolBar::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  {
    const bool old = FScalingControls;
    FScalingControls = true;
    try {
      TCustomControl::ChangeScale(M, D, IsDpiChange);
    } catch (...) {
      FScalingControls = old;
      throw;
    }
    FScalingControls = old;
  }
  if (M <= 0 || D <= 0) return;
  // Until a dock panel or pager fixes the process's scale from its form.
  if (!ToolBarScaleSet) ToolBarDPIScale = GetControlDPIScale(this, Canvas());
  // The caption font keeps its height: painting scales it by the form's
  // resolution, so scaling it here too drew it half as large again at 144.
  RemeasureControls();
  // The grip keeps its pixels: at the new scale more or fewer controls
  // fit than the scaled length held.
  if (!FScalingControls) UpdateHiddenControls();
}

void TAdvCustomToolBar::RemeasureControls() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (ComponentState().Contains(csLoading) || FDestroying || !FATBControls) return;
  auto adjustButtons = [this] {
    for (Integer i = 0; i < ToolBarControlCount(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(GetToolBarControls(i))) b->AdjustSize();
  };
  {
    const bool old = FMeasuringAfresh;
    FMeasuringAfresh = true;
    try {
      adjustButtons();
    } catch (...) {
      FMeasuringAfresh = old;
      throw;
    }
    FMeasuringAfresh = old;
  }
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(GetToolBarControls(i))) g->UpdateAutoSize();
  if (FToolBarState == tsFloating) {
    // Its rows are as thick as its controls are now (its window moved to
    // another resolution, or it has just left its dock), or it would cut
    // its buttons off.
    FSizeAtDock = GetFloatingThickness(true);
    adjustButtons();
    UpdateSize();
    ArrangeControls(true);
    return;
  }
  ArrangeControls(true);
  adjustButtons();
  ArrangeControls(true);
  UpdateSize();
}

void TAdvCustomToolBar::CMControlChange(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  auto* c = reinterpret_cast<TControl*>(Message.WParam);
  if (c == nullptr || FInternalControlUpdation) return;
  if (ClassIs(c, u"TOptionSelectorWindow") || ClassIs(c, u"TCompactWindow")) return;
  if (Message.LParam != 0)
    ControlInserted(c);
  else
    ControlRemoved(c);
}

void TAdvCustomToolBar::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TAdvCustomToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  if (AControl != nullptr && !FInternalControlPositioning) ControlRepositioned(AControl);
}

void TAdvCustomToolBar::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  if (FToolBarState != tsFloating && IsHorizontal() && OnPage() && FShowCaption && !FAutoPositionControls)
    Rect = GetControlsRect();
  if (FAutoPositionControls) UpdateSeparators();
}

void TAdvCustomToolBar::Resize() { TCustomControl::Resize(); }

// ---------------------------------------------------------------------------
// Control lists

namespace {

// After the last entry whose key is not greater (equal keys keep the child order).
Integer SortedPlace(const TDbgList* L, TControl* C, bool ByLeftThenTop, bool Horizontal) {
  Integer at = L->Count();
  while (at > 0) {
    TControl* e = Item(L, at - 1);
    bool after;
    if (ByLeftThenTop)
      after = e->Left() < C->Left() || (e->Left() == C->Left() && e->Top() <= C->Top());
    else
      after = Horizontal ? e->Left() <= C->Left() : e->Top() <= C->Top();
    if (after) break;
    --at;
  }
  return at;
}

}  // namespace

void TAdvCustomToolBar::BuildControlList() {
  if (!FATBControls) FATBControls = std::make_unique<TDbgList>();
  FATBControls->Clear();
  const bool page = OnPage();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (ClassIs(c, u"TCompactWindow")) continue;  // the compact window is no control of the bar
    FATBControls->Insert(SortedPlace(FATBControls.get(), c, page, IsHorizontal()), c);
  }
  if (FAutoRUL) FRUControls->AssignList(FATBControls.get());
}

void TAdvCustomToolBar::BuildSequenceList(TDbgList* AList, bool AVisibleOnly) {
  if (AList == nullptr) return;
  AList->Clear();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if ((AVisibleOnly && !c->Visible()) || ClassIs(c, u"TCompactWindow")) continue;
    AList->Insert(SortedPlace(AList, c, IsHorizontal(), false), c);
  }
}

Integer TAdvCustomToolBar::ToolBarControlCount() const { return FATBControls ? FATBControls->Count() : 0; }

TControl* TAdvCustomToolBar::GetToolBarControls(Integer Index) const {
  if (!FATBControls || Index < 0 || Index >= FATBControls->Count()) return nullptr;
  return Item(FATBControls.get(), Index);
}

Integer TAdvCustomToolBar::IndexOfToolBarControl(TControl* AControl) const {
  return FATBControls ? FATBControls->IndexOf(AControl) : -1;
}

Integer TAdvCustomToolBar::FindControlInsertIndex(Integer Index, Integer X, Integer Y) {
  const Integer n = FATBControls->Count();
  if (Index >= 0 && n <= 1) return Index;
  if (X == 0 || Y == 0) return n;
  for (Integer p = 0; p < n; ++p) {
    if (p == Index) continue;
    TControl* e = Item(FATBControls.get(), p);
    if (IsHorizontal() ? e->Left() >= X : e->Top() >= Y) return p;
  }
  return n;
}

Integer TAdvCustomToolBar::ReorderControl(Integer Index, Integer X, Integer Y) {
  if (Index < 0 || Index >= FATBControls->Count()) return Index;
  Integer to = FindControlInsertIndex(Index, X, Y);
  if (to > Index) --to;
  to = std::clamp(to, 0, FATBControls->Count() - 1);
  if (to != Index) FATBControls->Move(Index, to);
  return to;
}

void TAdvCustomToolBar::ControlInserted(TControl* AControl) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (AControl == nullptr || FDestroying) return;
  if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(AControl)) {
    tc->FZadEdevAzi = this;
    tc->SetPosition(FPosition);
    if (!ComponentState().Contains(csLoading)) tc->AdjustSize();
  }
  auto* glow = dynamic_cast<TAdvCustomGlowButton*>(AControl);
  if (glow != nullptr && FCurrentToolBarStyler != nullptr &&
      (dynamic_cast<TAdvGlowButton*>(AControl) || dynamic_cast<TDBAdvGlowButton*>(AControl) ||
       dynamic_cast<TAdvGlowMenuButton*>(AControl))) {
    if (PagerUsesTones() && !IsColorTonesEmpty(GlobalColorTones))
      glow->SetColorTones(GlobalColorTones);
    else
      glow->Appearance()->Assign(Styler()->GlowButtonAppearance());
  }
  if (glow != nullptr && ParentIsClass(u"TAdvDockPanel"))
    TakeEvent(glow->FOnInternalClick, this, [this](TObject* Sender) { GlowButtonInternalClick(Sender); });
  // A container put on the toolbar ties what it holds, now and later, to it.
  if (auto* container = dynamic_cast<TZadEdevAziContainer*>(AControl)) container->SetZadEdevAzi(this);
  const Integer at = FATBControls->IndexOf(AControl);
  if (at < 0)
    FATBControls->Insert(FindControlInsertIndex(-1, AControl->Left(), AControl->Top()), AControl);
  else
    ReorderControl(at, AControl->Left(), AControl->Top());
  if (FRUControls->IndexOf(AControl) < 0) FRUControls->Add(AControl);
  if (glow != nullptr && OnPage()) HookGlowButtons();
  // A compact window's clone is a ribbon group as well: the keys of its
  // glow buttons (Escape and Up back to the tabs, the arrows) are its own.
  else if (glow != nullptr && OnCompactWindow()) HookContainedGlowButton(glow);
  // Each side hears of the other's end: the lists never keep a dead control,
  // nor a control a dead toolbar.
  AControl->FreeNotification(this);
  ArrangeControls(true);
}

void TAdvCustomToolBar::ForgetComponent(TComponent* AComponent) {
  // A component being freed is past its control part: find it by address.
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (TControl* c = Item(FATBControls.get(), i); static_cast<TComponent*>(c) == AComponent) {
      ControlRemoved(c);
      return;
    }
}

void TAdvCustomToolBar::ControlRemoved(TControl* AControl) {
  // The open menu's button leaving the bar takes its menu along.
  if (!FDestroying) OpenMenuPartGone(AControl);
  if (!FATBControls || FATBControls->IndexOf(AControl) < 0) return;
  // Handlers taken from the control go back (a control being freed is no
  // glow button or container any more).
  GiveBackGlowEvents(AControl);
  FATBControls->Remove(AControl);
  FRUControls->Remove(AControl);
  FLUHidedControls->Remove(AControl);
  FSeqControlList->Remove(AControl);
  if (FHintCtrl == AControl) FHintCtrl = nullptr;
  std::erase_if(FToolBarMenuButtons, [AControl](TAdvCustomToolBarButton* b) { return static_cast<TControl*>(b) == AControl; });
  const bool hiddenHere = std::erase(FSeparatorsHidden, AControl) > 0;
  if (FDestroying) return;
  if (!AControl->ComponentState().Contains(csDestroying)) {
    // A separator this toolbar hid leaves as it came: shown.
    if (hiddenHere) {
      const bool old = FInternalControlPositioning;
      FInternalControlPositioning = true;
      AControl->SetVisible(true);
      FInternalControlPositioning = old;
    }
    // Every control of the family forgets the toolbar it left (a separator
    // too): one that kept it would take setting it back for no change.
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(AControl); tc != nullptr && tc->FZadEdevAzi == this)
      tc->FZadEdevAzi = nullptr;
    if (auto* container = dynamic_cast<TZadEdevAziContainer*>(AControl); container && container->ZadEdevAzi() == this)
      container->SetZadEdevAzi(nullptr);
  }
  ArrangeControls(true);
}

void TAdvCustomToolBar::GiveBackGlowButtonEvents(TAdvCustomGlowButton* G, const void* Taker) {
  if (G == nullptr) return;
  GiveBackEvent(G->FOnInternalClick, Taker);
  GiveBackEvent(G->FOnInternalKeyDown, Taker);
  GiveBackEvent(G->FOnSetButtonSize, Taker);
  GiveBackEvent(G->FOnGetShortCutHintPos, Taker);
}

void TAdvCustomToolBar::GiveBackGlowEvents(TControl* AControl) {
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(AControl)) {
    GiveBackGlowButtonEvents(g, this);
  } else if (auto* w = dynamic_cast<TWinControl*>(AControl); w != nullptr && ClassIs(AControl, u"TZadEdevAziContainer")) {
    for (Integer i = 0; i < w->ControlCount(); ++i)
      GiveBackGlowButtonEvents(dynamic_cast<TAdvCustomGlowButton*>(w->Controls(i)), this);
  }
}

void TAdvCustomToolBar::ControlRepositioned(TControl* AControl) {
  const Integer at = IndexOfToolBarControl(AControl);
  if (at < 0 || AControl->ClassName() == u"TAdvBadge") return;
  if (ComponentState().Contains(csLoading)) ReorderControl(at, AControl->Left(), AControl->Top());
  const bool docked = InDockPanel() && !ComponentState().Contains(csLoading);
  FDoCheckBoundChange = docked;
  ArrangeControls(true);
  UpdateHiddenControls();
  FDoCheckBoundChange = false;
  // Its row follows the length it measures now: room it gave back goes to
  // its row-mates, room it needs comes from them.
  if (docked && !FAllowBoundChange && InDockPanel()) FCurrentDock->ArrangeRow(FRow);
  // Refilled only while it shows: a hidden popup is filled when it opens.
  if (FAutoOptionMenu && FOptionWindow != nullptr && FOptionWindow->Visible()) UpdateOptionWindow();
}

Integer TAdvCustomToolBar::AddToolBarControl(TControl* AControl) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (AControl == nullptr || IndexOfToolBarControl(AControl) >= 0 || AControl->Parent() == this) return -1;
  struct TRuntimeCreate {
    bool& Flag;
    explicit TRuntimeCreate(bool& F) : Flag(F) { Flag = true; }
    ~TRuntimeCreate() { Flag = false; }
  } guard(FRuntimeCreate);
  const Integer h = AControl->Height();
  AControl->SetParent(this);
  AControl->SetHeight(h);
  Integer result = -1;
  if (const Integer at = IndexOfToolBarControl(AControl); at >= 0) {
    // Straight to the end of the control list, as any move; it stays the
    // least recently used (its insertion put it last in that list).
    MoveToolBarControl(at, FATBControls->Count() - 1);
    result = FATBControls->Count() - 1;
  }
  if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(AControl); tc && tc->IsToolBarButton()) tc->AdjustSize();
  // A compact toolbar keeps its width: its page is told of the new control
  // so that it fits the toolbars again (the compact window takes it in).
  if (FCompact && GetPage() != nullptr) RequestAlign();
  return result;
}

void TAdvCustomToolBar::InsertToolBarControl(Integer Index, TControl* AControl) {
  if (AControl == nullptr || IndexOfToolBarControl(AControl) >= 0 || AControl->Parent() == this) return;
  const Integer from = AddToolBarControl(AControl);
  FRuntimeCreate = true;
  MoveToolBarControl(from, Index);
  FRuntimeCreate = false;
}

void TAdvCustomToolBar::MoveToolBarControl(Integer FromIndex, Integer ToIndex) {
  const Integer n = ToolBarControlCount();
  if (FromIndex < 0 || FromIndex >= n || ToIndex < 0 || ToIndex >= n || FromIndex == ToIndex) return;
  TControl* c = Item(FATBControls.get(), FromIndex);
  // A move is no use: the control keeps its place in the recently-used
  // list, so that it is hidden in its turn when the row shrinks. Hidden, it
  // comes back onto the toolbar (out of the option popup that may hold it)
  // and the hiding decides again where it now stands: taken only off the
  // hidden list, it was neither on the toolbar nor in the popup.
  if (FLUHidedControls->IndexOf(c) >= 0) PutBackHidden(c);
  FATBControls->Move(FromIndex, ToIndex);
  ArrangeControls(true);
  UpdateHiddenControls();
}

void TAdvCustomToolBar::EnableAllControls(bool Value) {
  // A control disabled with the focus gives it up: the OnExit that runs is
  // the application's, and may free this toolbar or any of its controls.
  std::vector<TControl*> controls;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) controls.push_back(Item(FATBControls.get(), i));
  TDestroyWatch watch(this);
  for (TControl* c : controls) {
    if (FATBControls->IndexOf(c) < 0) continue;
    auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(c);
    if (c->Visible() && !(tc && tc->IsSeparator())) c->SetEnabled(Value);
    if (watch.Gone()) return;
  }
}

void TAdvCustomToolBar::UpdateImagesShade() {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (FImages == nullptr) return;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i))) {
      tc->AdjustSize();
      if (tc->IsToolBarButton()) tc->CreateGlyphShade();
    }
}

void TAdvCustomToolBar::SetButtonsRotated(bool ARotated) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(Item(FATBControls.get(), i))) g->SetIsRotated(ARotated);
}

void TAdvCustomToolBar::AdjustMenuButtons(bool MenuButtonsOnly) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i)))
      if (MenuButtonsOnly ? tc->IsMenuButton() : tc->IsToolBarButton()) tc->AdjustSize();
}

void TAdvCustomToolBar::ShowCustomizer() {
  if (FCustomizer != nullptr) FCustomizer->ShowDialog();
}

void TAdvCustomToolBar::DoCompactShow() {
  if (OnCompactShow) OnCompactShow(this);
}

// ---------------------------------------------------------------------------
// Update nesting

void TAdvCustomToolBar::BeginUpdate() {
  // Counted whatever the visibility: a toolbar hidden between the two calls
  // must still come back to painting and arranging.
  ++FUpdateCount;
  if (HandleAllocated()) Perform(WM_SETREDRAW, 0, 0);
}

void TAdvCustomToolBar::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount > 0) return;
  if (HandleAllocated()) Perform(WM_SETREDRAW, 1, 0);
  Invalidate();
  ArrangeControls(true);
  UpdateHiddenControls();
}

void TAdvCustomToolBar::Update() {
  TCustomControl::Update();
  if (InDockPanel() && !ComponentState().Contains(csDesigning)) {
    FCurrentDock->ArrangeRowsIfNeeded();
    UpdateHiddenControls();
  }
  ArrangeControls(true);
}

// ---------------------------------------------------------------------------
// Ribbon button sizing

namespace {

// The width in State: applied (the button changes at once) or calculated.
Integer WidthIn(TControl* C, TButtonSizeState State, bool Apply) {
  auto* g = static_cast<TAdvCustomGlowButton*>(C);
  if (Apply) {
    g->SetButtonSizeState(State);
    return g->Width();
  }
  if (auto* b = dynamic_cast<TAdvGlowButton*>(C)) {
    TPoint size{0, 0};
    b->CalcSizeForState(State, size);
    return size.X;
  }
  return g->Width();
}

struct TFlags {
  bool& A;
  bool& B;
  bool OldA, OldB;
  TFlags(bool& a, bool& b) : A(a), B(b), OldA(a), OldB(b) { A = B = true; }
  ~TFlags() {
    A = OldA;
    B = OldB;
  }
};

}  // namespace

Integer TAdvCustomToolBar::StepButtonSizes(bool AReduce, TButtonSizeState& ANewState, bool AApply) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (!FAutoPositionControls || !AutoSize() || !(OnPage() || OnCompactWindow()) || FCompact) return 0;
  Integer result = 0;
  bool changed = false;
  {
    TFlags flags(FInternalControlPositioning, FInternalControlUpdation);
    BuildSequenceList(FSeqControlList.get(), true);
    TDbgList* L = FSeqControlList.get();
    std::vector<TSizableButton> buttons;
    for (Integer i = 0; i < L->Count(); ++i) {
      TControl* c = Item(L, i);
      TSizableButton b;
      b.Left = c->Left();
      b.Width = c->Width();
      if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
        b.AutoSized = g->AutoSize();
        b.State = g->ButtonSizeState();
        b.MinState = g->MinButtonSizeState();
        // A button with only its caption to show keeps it: shrunk to a
        // glyph it would stand blank.
        if (!g->HasGlyph()) b.MinState = std::max<Integer>(b.MinState, bsLabel);
        b.MaxState = g->MaxButtonSizeState();
      }
      buttons.push_back(b);
    }
    const TButtonSizeStep step = AReduce ? FindReduceStep(buttons) : FindEnlargeStep(buttons);
    if (step.Found) {
      std::vector<Integer> oldW, newW;
      for (Integer k : step.Indexes) {
        oldW.push_back(buttons[k].Width);
        newW.push_back(WidthIn(Item(L, k), TButtonSizeState(step.NewState), AApply));
      }
      ANewState = TButtonSizeState(step.NewState);
      result = StepWidth(step, oldW, newW);
      changed = AApply;
    }
  }
  if (changed) ArrangeControls(true);
  return result;
}

Integer TAdvCustomToolBar::ReduceButtonSizes(TButtonSizeState& ANewState, bool AApply) {
  return StepButtonSizes(true, ANewState, AApply);
}

Integer TAdvCustomToolBar::EnlargeButtonSizes(TButtonSizeState& ANewState, bool AApply) {
  return StepButtonSizes(false, ANewState, AApply);
}

void TAdvCustomToolBar::ShrinkAllButtons() {
  TButtonSizeState s = bsLarge;
  // Each round shrinks at least one button one state; the states bound it.
  for (Integer guard = 0; guard < 3 * (ToolBarControlCount() + 1) && ReduceButtonSizes(s, true) > 0; ++guard) {
  }
}

void TAdvCustomToolBar::GrowAllButtons() {
  TButtonSizeState s = bsGlyph;
  for (Integer guard = 0; guard < 3 * (ToolBarControlCount() + 1) && EnlargeButtonSizes(s, true) > 0; ++guard) {
  }
}

std::vector<std::pair<const void*, TButtonSizeState>> TAdvCustomToolBar::ButtonSizeStates() const {
  std::vector<std::pair<const void*, TButtonSizeState>> states;
  for (Integer i = 0; i < FATBControls->Count(); ++i)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(Item(FATBControls.get(), i)))
      states.emplace_back(g, g->ButtonSizeState());
  return states;
}

void TAdvCustomToolBar::RestoreButtonSizeStates(const std::vector<std::pair<const void*, TButtonSizeState>>& States) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (!FAutoPositionControls || !AutoSize() || !(OnPage() || OnCompactWindow()) || FCompact) return;
  bool changed = false;
  {
    TFlags flags(FInternalControlPositioning, FInternalControlUpdation);
    for (Integer i = 0; i < FATBControls->Count(); ++i) {
      auto* g = dynamic_cast<TAdvCustomGlowButton*>(Item(FATBControls.get(), i));
      if (g == nullptr) continue;
      for (const auto& [button, state] : States)
        if (button == g && g->ButtonSizeState() != state) {
          g->SetButtonSizeState(state);
          changed = true;
        }
    }
  }
  if (changed) ArrangeControls(true);
}

// ---------------------------------------------------------------------------
// Property setters

void TAdvCustomToolBar::SetAllowFloating(bool Value) {
  if (FToolBarState == tsFloating) Value = true;
  FAllowFloating = Value;
}

void TAdvCustomToolBar::SetLocked(bool Value) {
  if (FToolBarState == tsFloating) Value = false;
  FLocked = Value;
}

void TAdvCustomToolBar::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetAutoArrangeButtons(bool Value) {
  if (FAutoArrangeButtons == Value) return;
  FAutoArrangeButtons = Value;
  if (!Value && !ComponentState().Contains(csLoading) && FAutoRUL) FRUControls->AssignList(FATBControls.get());
}

void TAdvCustomToolBar::SetAutoPositionControls(bool Value) {
  if (FAutoPositionControls == Value) return;
  if (!Value && (FToolBarState != tsFixed || ParentIsClass(u"TAdvDockPanel"))) return;
  FAutoPositionControls = Value;
  if (Value)
    ArrangeControls(true);
  else
    SetAutoSize(false);
}

void TAdvCustomToolBar::SetAutoPositionMultiRow(bool Value) {
  FAutoPositionMultiRow = Value;
  ArrangeControls(true);
}

void TAdvCustomToolBar::SetAutoSize(bool Value) {
  // Compact, it sizes as its compact button: the application's choice is
  // the one it takes back as it expands (a toolbar added to a narrow page
  // is compacted before its application turns its own sizing on), and its
  // page fits it again with that measure.
  if (FCompact && !FCompactChanging) {
    if (FOldAutoSize == Value) return;
    FOldAutoSize = Value;
    if (IToolBarPage* page = GetPage()) page->UpdateAllToolBars();
    return;
  }
  if (FAutoSize == Value) return;
  if (Value) {
    FAutoSize = true;
    ArrangeControls(true);
    return;
  }
  FAutoSize = false;
  if (FToolBarState == tsFixed && !ParentIsClass(u"TAdvDockPanel")) {
    ArrangeControls(true);
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
    Constraints()->SetMinHeight(0);
    Constraints()->SetMaxHeight(0);
  }
}

void TAdvCustomToolBar::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  SetText(Value);
  Invalidate();
}

void TAdvCustomToolBar::SetWideCaption(const String& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Invalidate();
}

void TAdvCustomToolBar::SetCaptionHeight(Integer Value) {
  FCaptionHeightSet = true;
  if (FCaptionHeight == Value) return;
  FCaptionHeight = Value;
  // A floating toolbar shows its caption whatever ShowCaption says: its
  // controls would stay under a higher caption, or below a lower one.
  if (FShowCaption || FToolBarState == tsFloating) {
    // Measured again: the toolbar's thickness holds the caption, else the
    // controls below a higher caption would stand past its edge (or under
    // the caption, when it is at the bottom).
    ArrangeControls(true);
    Invalidate();
  }
}

void TAdvCustomToolBar::SetCaptionPosition(TCaptionPosition Value) {
  if (FCaptionPosition == Value) return;
  FCaptionPosition = Value;
  if (FShowCaption) {
    ArrangeControls(false);
    Invalidate();
  }
}

void TAdvCustomToolBar::SetCaptionAlignment(TAlignment Value) {
  if (FCaptionAlignment == Value) return;
  FCaptionAlignment = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  ArrangeControls(true);
  Invalidate();
}

void TAdvCustomToolBar::SetShowRightHandle(bool Value) {
  if (FShowRightHandle == Value) return;
  FShowRightHandle = Value;
  FPopupIndicatorWidth = Value ? 14 : 4;
  if (Visible()) ArrangeControls(true);
  // Without a handle nothing can be offered: what was hidden comes back;
  // with one, what stands under it goes. Also while not shown: showing it
  // runs no hiding, and the controls would stay lost or cut off.
  UpdateHiddenControls();
  Invalidate();
}

void TAdvCustomToolBar::SetShowOptionIndicator(bool Value) {
  if (FShowOptionIndicator == Value) return;
  FShowOptionIndicator = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetShowPopupIndicator(bool Value) {
  if (FShowPopupIndicator == Value) return;
  FShowPopupIndicator = Value;
  // The arrow takes room on the handle: the full length is measured again.
  if (Visible()) ArrangeControls(true);
  // Without a handle nothing can be offered: what was hidden comes back.
  UpdateHiddenControls();
  Invalidate();
}

void TAdvCustomToolBar::SetParentOptionPicture(bool Value) {
  if (FParentOptionPicture == Value) return;
  FParentOptionPicture = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetOptionMenu(TPopupMenu* Value) {
  FOptionMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TAdvCustomToolBar::SetImages(TCustomImageList* Value) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (FImages == Value) return;
  // The thickness follows the images across: by the difference of the two
  // lists' sizes, a missing list counting as none. A list taken away and
  // given back leaves the toolbar as it was (shrinking by the old list's
  // height but never growing by the new one's took a toolbar that does not
  // size itself down to nothing in a few rounds); so does a list taken away
  // from a toolbar that zero or its constraints kept from shrinking in full,
  // the part kept being owed to the next list.
  const Integer oldW = FImagesSize.X, oldH = FImagesSize.Y;
  const Integer newW = Value != nullptr ? Value->Width() : 0, newH = Value != nullptr ? Value->Height() : 0;
  const bool horizontal = IsHorizontal();
  const auto thickness = [this, horizontal] { return horizontal ? Height() : Width(); };
  if (thickness() != FImagesThicknessLeft || horizontal != FImagesThicknessHorizontal) FImagesThicknessOwed = 0;
  const Integer d = (horizontal ? newH - oldH : newW - oldW) + FImagesThicknessOwed;
  // Read from a form, it has the thickness it was stored with.
  if (d != 0 && !ComponentState().Contains(csLoading)) {
    const Integer before = thickness();
    if (horizontal) SetHeight(std::max(0, before + d));
    else SetWidth(std::max(0, before + d));
    FImagesThicknessOwed = d - (thickness() - before);
  }
  if (FToolBarState == tsFloating && !ComponentState().Contains(csLoading)) FSizeAtDock += newH - oldH;
  // One list may serve both: the other keeps hearing of its end.
  if (FImages != nullptr && FImages != FDisabledImages) RemoveFreeNotification(FImages);
  FImages = Value;
  FImagesSize = Value != nullptr ? TPoint{Value->Width(), Value->Height()} : TPoint{0, 0};
  if (Value != nullptr) Value->FreeNotification(this);
  LinkImages();
  FInternalControlPositioning = true;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i))) tc->AdjustSize();
  FInternalControlPositioning = false;
  ArrangeControls(true);
  if (Value != nullptr) {
    for (Integer i = 0; i < ToolBarControlCount(); ++i)
      if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i))) {
        tc->AdjustSize();
        if (tc->IsToolBarButton()) tc->CreateGlyphShade();
      }
  }
  if (FToolBarState == tsFloating && !ComponentState().Contains(csLoading)) {
    FSizeAtDock = GetFloatingThickness(true);
    ArrangeControls(true);
  }
  FImagesThicknessLeft = thickness();
  FImagesThicknessHorizontal = horizontal;
  Invalidate();
}

void TAdvCustomToolBar::LinkImages() {
  if (!FImageChangeLink) {
    FImageChangeLink = std::make_unique<TChangeLink>();
    FImageChangeLink->OnChange = [this](TObject*) { ImageListChanged(); };
  }
  if (FImageChangeLink->Sender == FImages) return;
  if (FImageChangeLink->Sender != nullptr) FImageChangeLink->Sender->UnRegisterChanges(FImageChangeLink.get());
  if (FImages != nullptr) FImages->RegisterChanges(FImageChangeLink.get());
}

void TAdvCustomToolBar::ImageListChanged() {
  TCustomImageList* list = FImages;
  if (list == nullptr || FDestroying || ComponentState().Contains(csLoading)) return;
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (list->Width() != FImagesSize.X || list->Height() != FImagesSize.Y) {
    // Images of another size: as the old list taken away and the list of the
    // new size given, so the toolbar's thickness and its buttons follow by
    // the difference, and a size changed back gives everything back.
    SetImages(nullptr);
    SetImages(list);
    return;
  }
  // The same size: the shade of an image that went (or came) follows.
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i)); tc && tc->IsToolBarButton())
      tc->CreateGlyphShade();
  Invalidate();
}

void TAdvCustomToolBar::SetDisabledImages(TCustomImageList* Value) {
  TResizeEventHold hold;  // the sized controls' OnResize waits for the layout
  if (FDisabledImages == Value) return;
  if (FDisabledImages != nullptr && FDisabledImages != FImages) RemoveFreeNotification(FDisabledImages);
  FDisabledImages = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Item(FATBControls.get(), i))) tc->AdjustSize();
  Invalidate();
}

void TAdvCustomToolBar::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  // The buttons the keyboard tracks go with the menu: tracking ends first.
  if (FMenuFocused) CancelMenuLoop();
  if (ControlStyle().Contains(csAcceptsControls)) {
    // A menu bar takes no other controls.
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csMenuEvents});
    if (HandleAllocated()) RecreateWnd();
  }
  // The buttons made for the old menu go.
  const std::vector<TAdvCustomToolBarButton*> made = std::move(FToolBarMenuButtons);
  FToolBarMenuButtons.clear();
  for (TAdvCustomToolBarButton* b : made) delete b;  // a control is freed by its owner, the toolbar
  if (FMenu != nullptr) RemoveFreeNotification(FMenu);
  FMenu = Value;
  ShowMenusForShortCuts();
  if (Value == nullptr) {
    ArrangeControls(true);
    return;
  }
  Value->FreeNotification(this);
  if (!ComponentState().Contains(csLoading) || Value->Images() != nullptr) {
    FImages = Value->Images();
    FImagesSize = FImages != nullptr ? TPoint{FImages->Width(), FImages->Height()} : TPoint{0, 0};
    // The menu's list may have another owner, who frees it when it likes.
    if (FImages != nullptr) FImages->FreeNotification(this);
    LinkImages();
  }
  TMenuItem* items = Value->Items();
  for (Integer i = 0; i < items->Count(); ++i) {
    auto* b = new TZadEdevAziMenuButton(this);
    try {
      b->SetGrouped(true);
      b->SetParent(this);
      b->SetShowCaption(true);
      b->SetMenuItem(items->Items(i));
      FToolBarMenuButtons.push_back(b);
      b->SetAutoSize(true);
    } catch (...) {
      std::erase(FToolBarMenuButtons, static_cast<TAdvCustomToolBarButton*>(b));
      delete b;
      throw;
    }
  }
  // The made buttons are bound again in list order to the items.
  Integer next = 0;
  for (Integer i = 0; i < ToolBarControlCount() && next < items->Count(); ++i) {
    auto* b = dynamic_cast<TAdvCustomToolBarButton*>(Item(FATBControls.get(), i));
    if (b != nullptr && std::find(FToolBarMenuButtons.begin(), FToolBarMenuButtons.end(), b) != FToolBarMenuButtons.end())
      b->SetMenuItem(items->Items(next++));
  }
}

Integer TAdvCustomToolBar::ToolBarIndex() const {
  IToolBarPage* page = GetPage();
  return page != nullptr ? page->ToolBarIndexOf(this) : -1;
}

void TAdvCustomToolBar::SetToolBarIndex(Integer Value) {
  IToolBarPage* page = GetPage();
  if (page == nullptr || page->ToolBarCount() <= 0) return;
  const Integer to = std::clamp(Value, 0, page->ToolBarCount() - 1);
  const Integer from = page->ToolBarIndexOf(this);
  if (from >= 0 && from != to) page->MoveToolBar(from, to);
  SetTabOrder(to);
}

// ---------------------------------------------------------------------------

void RemoveUnfocusableControls(TDbgList* List) {
  if (List == nullptr) return;
  for (Integer i = List->Count() - 1; i >= 0; --i) {
    auto* c = static_cast<TControl*>(List->Items(i));
    auto* w = dynamic_cast<TWinControl*>(c);
    if (dynamic_cast<THintWindow*>(c) != nullptr || ClassIs(c, u"TZadEdevAziContainer") ||
        (w != nullptr && !w->CanFocus()))
      List->Delete(i);
  }
}

void RegisterToolBarClasses() {
  TClassInfo::Of<TAdvCustomToolBar, TCustomControl>(u"TAdvCustomToolBar");
  TClassInfo::Of<TZadEdevAzi, TAdvCustomToolBar>(u"TZadEdevAzi");
  TClassInfo::Of<TAdvCustomToolBarControl, TGraphicControl>(u"TAdvCustomToolBarControl");
  TClassInfo::Of<TZadEdevAziSeparator, TAdvCustomToolBarControl>(u"TZadEdevAziSeparator");
  TClassInfo::Of<TAdvGlowMenuButton, TAdvCustomGlowButton>(u"TAdvGlowMenuButton");
  TClassInfo::Of<TOptionSelectorWindow, TCustomForm>(u"TOptionSelectorWindow");
  TClassInfo::Of<TCompactWindow, TCustomForm>(u"TCompactWindow");
  TClassInfo::Of<TOptionSelectorPanel, TCustomPanel>(u"TOptionSelectorPanel");
  TClassInfo::Of<TControlSelectorPanel, TOptionSelectorPanel>(u"TControlSelectorPanel");
}

}  // namespace toolbar
