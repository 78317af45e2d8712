// The pager's looks: the styler binding and its change broadcasts, shared
// styles, colour tones, the flat office tones and the flat look itself.
#include <vector>

#include "foundation/gdiplus/LookFlags.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Object.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/ZadEdevAziOfficeStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

using toolbar::TCustomZadEdevAziStyler;
using toolbar::TZadEdevAzi;
using toolbar::TZadEdevAziOfficeStyler;

namespace {
bool IsFlatOfficeStyle(TVornStyle S) {
  return S == tsOffice2013White || S == tsOffice2013LightGray || S == tsOffice2013Gray || S == tsOffice2016White ||
         S == tsOffice2016Gray || S == tsOffice2016Black || S == tsOffice2019White || S == tsOffice2019Gray ||
         S == tsOffice2019Black;
}
}  // namespace

void TZadEdevAziPager::SetInternalStylerCurrent() { FCurrentToolBarStyler = FInternalToolBarStyler.get(); }

void TZadEdevAziPager::ApplyStylerToPages() {
  for (Integer i = 0; i < AdvPageCount(); ++i) {
    TAdvPage* p = AdvPages(i);
    for (Integer c = 0; c < p->ControlCount(); ++c)
      if (auto* tb = dynamic_cast<TZadEdevAzi*>(p->Controls(c))) tb->SetParentStyler(tb->ParentStyler());
    p->Invalidate();
  }
}

void TZadEdevAziPager::SetToolBarStyler(TCustomZadEdevAziStyler* Value) {
  if (Value == FToolBarStyler && Value != nullptr) return;
  if (FToolBarStyler != nullptr && FToolBarStyler != FInternalToolBarStyler.get())
    FToolBarStyler->RemoveControl(this);
  FToolBarStyler = Value;
  if (Value != nullptr) {
    FCurrentToolBarStyler = Value;
    Value->AddControl(this);
    Value->FreeNotification(this);
  } else {
    SetInternalStylerCurrent();
  }
  const TComponentState st = ComponentState();
  if (!st.Contains(csDestroying) && !st.Contains(csLoading) && !FDestroying) ApplyStylerToPages();
  if (FDestroying) return;
  if (Value != nullptr) {
    // The look may lay the pagers out again, and their resize handlers are
    // the application's.
    TDestroyWatch watch(this);
    Value->UpdatePagerStyle(Value->VornStyle());
    if (watch.Gone()) return;
    StylerChanged(toolbar::skGeneral);
    if (watch.Gone()) return;
  } else {
    TDestroyWatch watch(this);
    SetComponentStyle(FVornStyle);
    if (watch.Gone()) return;
    // No styler broadcast follows here: the application button on glass
    // takes the internal styler's tab background now, as the tabs do.
    ShapeButtonRefreshed();
  }
  SetPopupMenu(PopupMenu());
  Invalidate();
}

void TZadEdevAziPager::StylerChanged(Integer Kind) {
  if (FDestroying) return;
  Invalidate();
  if (TAdvPage* a = ActivePage()) a->Invalidate();
  // Every change of the assigned styler reaches the own buttons.
  if (FToolBarStyler != nullptr) RestyleButtonsFromStyler();
  if (Kind == toolbar::skPagerCaption && FPropertiesLoaded) UpdateCaptionButtons(true);
  ShapeButtonRefreshed();
  if (FPropertiesLoaded) UpdateHelpButton();
  if (FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
  if (TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this)) q->StylerChanged(Kind);
  // A popup menu of the styler's family takes the menu styler in force.
  SetPopupMenu(PopupMenu());
  if (FItones) return;
  TDestroyWatch watch(this);
  RevertMetroLook();
  if (watch.Gone()) return;
  // A scenic office look leaves no flat look to revert, but the own buttons
  // kept its faces and glyph colours.
  if (FOwnButtonsInTones) {
    FOwnButtonsInTones = false;
    RestyleOwnButtons();
  }
}

void TZadEdevAziPager::SetPopupMenu(TPopupMenu* Value) {
  TCustomControl::SetPopupMenu(Value);
  if (auto* m = dynamic_cast<TAdvPopupMenu*>(Value); m != nullptr && FCurrentToolBarStyler != nullptr)
    m->SetMenuStyler(FCurrentToolBarStyler->CurrentAdvMenuStyler());
}

void TZadEdevAziPager::ShapeButtonRefreshed() {
  TControl* b = FindAppButton();
  if (b == nullptr) return;
  b->Invalidate();
  ColorAppButton(b);
}

void TZadEdevAziPager::ColorAppButton(TControl* B) {
  if (!FIsAeroVista) return;
  TCustomTabAppearance* t = FItones && FTabAppearance ? static_cast<TCustomTabAppearance*>(FTabAppearance.get())
                            : FCurrentToolBarStyler != nullptr
                                ? static_cast<TCustomTabAppearance*>(FCurrentToolBarStyler->TabAppearance())
                                : nullptr;
  if (t != nullptr) B->SetColor(t->BackGround()->Color());
}

void TZadEdevAziPager::SetUIStyle(TVornStyle Value) {
  FVornStyle = Value;
  SetComponentStyle(Value);
}

void TZadEdevAziPager::SetComponentStyle(TVornStyle AStyle) {
  SetComponentStyleAndAppColor(AStyle, clNone);
}

void TZadEdevAziPager::SetComponentStyleAndAppColor(TVornStyle AStyle, TColor AAppColor) {
  if (FToolBarStyler != nullptr) return;
  FVornStyle = AStyle;
  if (AStyle == tsCustom) return;
  if (AAppColor == clNone && !IsFlatOfficeStyle(AStyle)) FGroupStyle = gsClassic;
  // One office styler serves every call: a new style re-applies its preset.
  if (!FStyleStyler) FStyleStyler = std::make_unique<TZadEdevAziOfficeStyler>(nullptr);
  auto* office = static_cast<TZadEdevAziOfficeStyler*>(FStyleStyler.get());
  office->AddControl(this);
  // The preset lays the pager out and may leave the flat look, which runs
  // the application's resize handlers: they may free the pager.
  TDestroyWatch watch(this);
  if (AAppColor == clNone)
    office->SetComponentStyle(AStyle);
  else
    office->SetComponentStyleAndAppColor(AStyle, AAppColor);
  if (watch.Gone()) return;
  FCurrentToolBarStyler = office;
  // The page toolbars remember the style; their look comes from the pager.
  for (Integer p = 0; p < AdvPageCount(); ++p)
    for (Integer t = 0; t < AdvPages(p)->ZadEdevAziCount(); ++t)
      if (toolbar::TZadEdevAzi* tb = AdvPages(p)->GetZadEdevAzis(t)) tb->StoreUIStyle(AStyle);
  StylerChanged(toolbar::skPagerCaption);
  if (watch.Gone()) return;
  StylerChanged(toolbar::skGeneral);
}

void TZadEdevAziPager::UpdateStyle() {
  if (FToolBarStyler == nullptr) {
    SetComponentStyle(FVornStyle);
  } else {
    // Only the office styler knows its style again.
    auto* office = As<TZadEdevAziOfficeStyler>(FToolBarStyler);
    office->SetStyle(office->Style());
  }
  if (TAdvPage* a = ActivePage()) a->BringToFront();
}

void TZadEdevAziPager::UpdateAppearance() {
  MakeOwnAppearances();
  if (FCurrentToolBarStyler != nullptr) {
    FPageAppearance->Assign(FCurrentToolBarStyler->PageAppearance());
    FTabAppearance->Assign(FCurrentToolBarStyler->TabAppearance());
  }
}

void TZadEdevAziPager::MakeOwnAppearances() {
  if (!FPageAppearance) FPageAppearance = std::make_unique<TVistaPageBackground>();
  if (!FTabAppearance) FTabAppearance = std::make_unique<TTabAppearance>();
  if (!FGlowButtonAppearance) FGlowButtonAppearance = std::make_unique<TGlowButtonAppearance>();
  if (!FPageGlowButtonAppearance) FPageGlowButtonAppearance = std::make_unique<TGlowButtonAppearance>();
  if (!FToolBarAppearance) FToolBarAppearance = std::make_unique<TToolBarAppearance>();
  if (!FCaptionAppearance) FCaptionAppearance = std::make_unique<TCaptionAppearance>();
  if (!FGroupAppearance) FGroupAppearance = std::make_unique<TGroupAppearance>();
}

bool TZadEdevAziPager::Show3D() const {
  if (FItones) return FShow3D;
  return FCurrentToolBarStyler != nullptr && FCurrentToolBarStyler->Show3D();
}

bool TZadEdevAziPager::ShowShadow() const {
  if (FItones) return FShadow;
  return FCurrentToolBarStyler != nullptr && FCurrentToolBarStyler->ShowShadow();
}

void TZadEdevAziPager::SetMetroLook() {
  if (FMetro) return;
  FOldAeroVista = FIsAeroVista;
  FIsAeroVista = false;
  FMetro = true;
  FItones = true;
  FTabRoundEdges = FShow3D = FShadow = false;
  SetDoubleBuffered(true);
  FUseCaptionLayer = false;
  if (FCaptionLayer != nullptr) FCaptionLayer->SetVisible(false);
  // The flat look has no glass corner to leave out.
  ClearGlassRegion();
  TControlStyle cs = ControlStyle();
  cs.Exclude(csParentBackground);
  SetControlStyle(cs);
}

void TZadEdevAziPager::RevertMetroLook() {
  if (!FMetro) return;
  FIsAeroVista = FOldAeroVista;
  FUseCaptionLayer = true;
  UpdateCaptionLayer();
  FItones = false;
  FMetro = false;
  FTabRoundEdges = FShow3D = FShadow = true;
  SetDoubleBuffered(true);
  if (FIsAeroVista) {
    TControlStyle cs = ControlStyle();
    cs.Include(csParentBackground);
    SetControlStyle(cs);
  }
  // The own buttons leave the flat look too.
  if (FPropertiesLoaded) {
    UpdateCaptionButtons(true);
    UpdateMDIButtons(true);
    UpdateHelpButton();
  }
  if (FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
  // The form leaves the flat look with its ribbon.
  if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent())) {
    // The form runs its Resize, whose OnResize may free the pager.
    TDestroyWatch watch(this);
    form->RevertColorTones();
    if (watch.Gone()) return;
  }
  // The page toolbars drop their tones: the compact buttons take the
  // styler's face again.
  for (Integer i = 0; i < AdvPageCount(); ++i) AdvPages(i)->SetToolBarsGlowButtonsTransparent();
  if (!SendToAppButton(toolbar::WM_TBSETMETRO, 0, 0)) return;
  // A new window, cut again around the form's caption buttons on glass.
  if (HandleAllocated()) RecreateWnd();
  UpdatePagesBounds();
  Invalidate();
}

void TZadEdevAziPager::SetColorTones(const TColorTones& T) {
  if (FItonesBeingSet || ComponentState().Contains(csLoading)) return;
  // A form still holding tones from its loading passes them on itself.
  if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent()); form != nullptr && form->ColorTonesDeferred()) return;
  FItonesBeingSet = true;
  SetMetroLook();
  MakeOwnAppearances();
  TVistaBackground* pa = FPageAppearance.get();
  pa->SetColor(T.Background.BrushColor);
  pa->SetBorderColor(T.Foreground.BorderColor);
  pa->SetColorTo(clNone);
  pa->SetColorMirror(clNone);
  pa->SetColorMirrorTo(clNone);
  SetColor(T.Background.BrushColor);
  FCaptionAppearance->SetCaptionColor(T.Background.BrushColor);
  FCaptionAppearance->SetCaptionTextColor(T.Background.TextColor);
  TTabAppearance* ta = FTabAppearance.get();
  ta->ClearValues();
  ta->BackGround()->SetColor(T.Selected.BrushColor);
  ta->BackGround()->SetColorTo(clNone);
  ta->SetColor(T.Selected.BrushColor);
  ta->SetTextColor(T.Background.TextColor);
  ta->SetColorSelected(T.Background.BrushColor);
  ta->SetBorderColorSelected(T.Background.BrushColor);
  ta->SetTextColorSelected(T.Background.TextColor);
  ta->SetColorHot(T.Hover.BrushColor);
  ta->SetBorderColorHot(T.Hover.BorderColor);
  ta->SetTextColorHot(T.Hover.TextColor);
  ta->SetColorDisabled(T.Disabled.BrushColor);
  ta->SetBorderColorDisabled(T.Disabled.BorderColor);
  ta->SetTextColorDisabled(T.Disabled.TextColor);
  ta->SetBorderColorSelectedHot(ta->BorderColorSelected());
  TToolBarAppearance* tb = FToolBarAppearance.get();
  tb->Color()->SetColor(T.Background.BrushColor);
  tb->Color()->SetColorTo(clNone);
  tb->ColorHot()->SetColor(clNone);
  tb->ColorHot()->SetColorTo(clNone);
  tb->SetBorderColor(T.Foreground.BorderColor);
  FToolBarCaptionTextColor = T.Background.TextColor;
  TGlowButtonAppearance* g = FGlowButtonAppearance.get();
  ClearGlowAppearance(g);
  g->SetColor(T.Background.BrushColor);
  g->SetColorTo(clNone);
  g->SetBorderColor(clNone);
  g->SetColorMirror(T.Background.BrushColor);
  g->SetColorMirrorTo(clNone);
  g->SetColorHot(T.Hover.BrushColor);
  g->SetColorHotTo(clNone);
  g->SetColorMirrorHot(T.Hover.BrushColor);
  g->SetColorMirrorHotTo(clNone);
  g->SetBorderColorHot(T.Hover.BorderColor);
  g->SetTextColorHot(T.Hover.TextColor);
  g->SetTextColorDown(T.Selected.TextColor);
  g->SetColorDown(T.Selected.BrushColor);
  g->SetColorDownTo(clNone);
  g->SetColorMirrorDown(T.Selected.BrushColor);
  g->SetColorMirrorDownTo(clNone);
  g->SetBorderColorDown(T.Selected.BorderColor);
  ClearGlowAppearance(FPageGlowButtonAppearance.get());
  FPageGlowButtonAppearance->Assign(g);
  TGroupAppearance* ga = FGroupAppearance.get();
  ga->SetColor(T.Selected.BrushColor);
  ga->SetColorTo(clNone);
  ga->SetColorMirror(clNone);
  ga->SetColorMirrorTo(clNone);
  ga->SetTextColor(T.Selected.TextColor);
  ga->ToolBarAppearance()->Color()->SetColor(T.Selected.BrushColor);
  ga->ToolBarAppearance()->Color()->SetColorTo(clNone);
  ga->ToolBarAppearance()->ColorHot()->SetColor(T.Hover.BrushColor);
  ga->ToolBarAppearance()->ColorHot()->SetColorTo(clNone);
  ga->ToolBarAppearance()->SetBorderColor(T.Selected.BorderColor);
  ga->ToolBarAppearance()->SetBorderColorHot(T.Hover.BorderColor);
  TCaptionAppearance* gc = ga->CaptionAppearance();
  gc->SetCaptionColor(T.Background.BrushColor);
  gc->SetCaptionColorTo(clNone);
  gc->SetCaptionColorHot(T.Hover.BrushColor);
  gc->SetCaptionColorHotTo(clNone);
  gc->SetCaptionBorderColor(T.Background.BorderColor);
  gc->SetCaptionBorderColorHot(T.Hover.BorderColor);
  TVistaPageBackground* gp = ga->PageAppearance();
  gp->SetColor(T.Background.BrushColor);
  gp->SetColorTo(clNone);
  gp->SetColorMirror(T.Background.BrushColor);
  gp->SetColorMirrorTo(clNone);
  gp->SetBorderColor(T.Background.BorderColor);
  gp->SetShadowColor(clNone);
  gp->SetHighLightColor(T.Hover.BrushColor);
  // The toolbar buttons' captions take the tones' text colour through the
  // styler the pager draws with.
  if (FCurrentToolBarStyler != nullptr) {
    TDestroyWatch watch(this);
    FCurrentToolBarStyler->ButtonAppearance()->SetCaptionTextColor(T.Background.TextColor);
    if (watch.Gone()) return;
  }
  UpdatePagesBounds();
  // The ribbon form takes the same flat look (it hands the tones back here,
  // where the guard above ends the round).
  if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent())) {
    // The form's new frame shows it again: its OnShow may free the form
    // (and this pager with it).
    TDestroyWatch watch(this), formWatch(form);
    form->SetColorTones(T);
    if (watch.Gone()) return;
    if (!formWatch.Gone()) form->SetSideLineWidth(2);
    if (watch.Gone()) return;
  }
  if (!TonePageToolBars()) return;
  if (!RestyleQuickAccess(T.Background.BrushColor, T)) return;
  if (!SendToAppButton(toolbar::WM_TBSETMETRO, 1, 0)) return;
  Invalidate();
  if (TAdvPage* a = ActivePage()) a->Invalidate();
  RestyleOwnButtons();
  if (!RelayoutAtSameWidth()) return;
  FItonesBeingSet = false;
}

bool TZadEdevAziPager::RestyleQuickAccess(TColor Color, const TColorTones& Tones) {
  TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this);
  if (q == nullptr) return true;
  // Its controls' events (a layout shows and moves them) may free the
  // toolbar or this pager.
  TDestroyWatch watch(this), toolBar(q);
  const auto stop = [&] { return watch.Gone() || toolBar.Gone(); };
  q->SetColor(Color);
  if (stop()) return !watch.Gone();
  q->ApplyColorTones(Tones);
  if (stop()) return !watch.Gone();
  q->UpdateLayout();
  if (stop()) return !watch.Gone();
  q->UpdateAppIcon();
  return !watch.Gone();
}

bool TZadEdevAziPager::TonePageToolBars() {
  // A page toolbar's compact button is sized as it takes the tones: its
  // OnResize may free the toolbar, its page or this pager, so each page is
  // found again in the list and one that went is passed by.
  TDestroyWatch watch(this);
  std::vector<TAdvPage*> pages;
  for (Integer i = 0; i < AdvPageCount(); ++i) pages.push_back(AdvPages(i));
  for (TAdvPage* page : pages) {
    if (IndexOfPage(page) < 0) continue;
    page->ApplyPagerTonesToToolBars();
    if (watch.Gone()) return false;
  }
  return true;
}

bool TZadEdevAziPager::RelayoutAtSameWidth() {
  // One pixel narrower and back: the pager, its pages and the application's
  // resize handlers lay out again in the new look. The handlers may free
  // the pager.
  const Integer w = Width();
  if (w < 1) return true;
  TDestroyWatch watch(this);
  SetWidth(w - 1);
  if (watch.Gone()) return false;
  SetWidth(w);
  return !watch.Gone();
}

void TZadEdevAziPager::SetOfficeTones(const TOfficeTones& O, TGroupStyle G) {
  if (FItonesBeingSet) return;
  if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent());
      form != nullptr && (ComponentState().Contains(csLoading) || form->ColorTonesDeferred()))
    return;
  FItonesBeingSet = true;
  const TColorTones& B = O.Buttons;
  const TColorTones& Tb = O.Tab;
  const TColorTones& P = O.Pager;
  TAppColor defaults;
  const TAppColor* A = O.App != nullptr ? O.App : &defaults;
  // The buttons' tones with the application colours for hover and press.
  TColorTones X = B;
  X.Hover = TColorTone{A->HoverColor(), A->HoverBorderColor(), A->HoverTextColor()};
  X.Selected = TColorTone{A->SelectedColor(), A->SelectedBorderColor(), A->SelectedTextColor()};
  FOffice2013 = true;
  const bool remeasure = (G == gsOffice2019 || FGroupStyle == gsOffice2019) && G != FGroupStyle;
  FGroupStyle = G;
  if (G != gsOffice2013 && G != gsOffice2019) {
    TDestroyWatch watch(this);
    RevertMetroLook();
    if (watch.Gone()) return;
    FItones = true;
    // The scenic switch tells the pagers and their application controls,
    // which restyle the own buttons in the tones look.
    MakeOwnAppearances();
    SetWin7ScenicRibbon(true);
    if (watch.Gone()) return;
    FShow3D = FShadow = false;
    SetDoubleBuffered(true);
  } else {
    // Applied afresh; a look already flat keeps the glass state it left,
    // for the look that follows to take back.
    const bool wasFlat = FMetro;
    const bool glass = FOldAeroVista;
    FMetro = false;
    SetMetroLook();
    if (wasFlat) FOldAeroVista = glass;
  }
  MakeOwnAppearances();
  const bool o19 = G == gsOffice2019;
  TVistaBackground* pa = FPageAppearance.get();
  if (o19) {
    for (auto set : {&TVistaBackground::SetColor, &TVistaBackground::SetColorTo, &TVistaBackground::SetColorMirror,
                     &TVistaBackground::SetColorMirrorTo})
      (pa->*set)(P.Foreground.BrushColor);
    pa->SetBorderColor(P.Foreground.BorderColor);
    SetColor(B.Foreground.BrushColor);
  } else {
    pa->SetColor(Tb.Background.BrushColor);
    pa->SetBorderColor(B.Foreground.BorderColor);
    pa->SetColorTo(clNone);
    pa->SetColorMirror(clNone);
    pa->SetColorMirrorTo(clNone);
    SetColor(B.Background.BrushColor);
  }
  FCaptionAppearance->SetCaptionColor(P.Background.BrushColor);
  if (o19) {
    FCaptionAppearance->SetCaptionTextColor(A->TextColor());
    FCaptionAppearance->SetCaptionBorderColor(A->AppButtonColor());
  } else {
    FCaptionAppearance->SetCaptionTextColor(P.Background.TextColor);
  }
  TTabAppearance* ta = FTabAppearance.get();
  ta->ClearValues();
  if (o19) {
    ta->BackGround()->SetColor(P.Foreground.BrushColor);
    ta->BackGround()->SetColorTo(P.Foreground.BrushColor);
    ta->SetColor(P.Foreground.BrushColor);
    ta->SetTextColor(Tb.Background.TextColor);
    ta->SetColorSelected(Tb.Selected.BrushColor);
    ta->SetBorderColorSelected(Tb.Selected.BorderColor);
    ta->SetColorHot(Tb.Hover.BrushColor);
    ta->SetColorHotTo(clNone);
    ta->SetBorderColorHot(Tb.Hover.BorderColor);
    ta->SetTextColorHot(Tb.Hover.TextColor);
    ta->SetTextColorSelected(Tb.Selected.TextColor);
  } else {
    ta->BackGround()->SetColor(P.Background.BrushColor);
    ta->BackGround()->SetColorTo(clNone);
    ta->SetColor(P.Background.BrushColor);
    ta->SetTextColor(Tb.Background.TextColor);
    ta->SetColorSelected(Tb.Background.BrushColor);
    ta->SetBorderColorSelected(Tb.Selected.BorderColor);
    ta->SetColorHot(Tb.Hover.BrushColor);
    ta->SetColorHotTo(clNone);
    ta->SetBorderColorHot(Tb.Hover.BorderColor);
    ta->SetTextColorHot(G == gsOffice2013 ? A->AppButtonColor() : Tb.Hover.TextColor);
    ta->SetTextColorSelected(G == gsOffice2016 ? Tb.Selected.TextColor : ta->TextColorHot());
  }
  ta->SetColorDisabled(Tb.Disabled.BrushColor);
  ta->SetBorderColorDisabled(Tb.Disabled.BorderColor);
  ta->SetTextColorDisabled(Tb.Disabled.TextColor);
  ta->SetBorderColorSelectedHot(ta->BorderColorSelected());
  TToolBarAppearance* tb = FToolBarAppearance.get();
  if (o19) {
    tb->Color()->SetColor(Tb.Foreground.BrushColor);
    tb->Color()->SetColorTo(Tb.Foreground.BrushColor);
    tb->ColorHot()->SetColor(Tb.Foreground.BrushColor);
    tb->ColorHot()->SetColorTo(Tb.Foreground.BrushColor);
    tb->SetBorderColor(Tb.Foreground.BorderColor);
    FToolBarCaptionTextColor = Tb.Foreground.TextColor;
  } else {
    tb->Color()->SetColor(Tb.Background.BrushColor);
    tb->Color()->SetColorTo(clNone);
    tb->ColorHot()->SetColor(clNone);
    tb->ColorHot()->SetColorTo(clNone);
    tb->SetBorderColor(B.Foreground.BorderColor);
    FToolBarCaptionTextColor = 0x808080;
  }
  TGlowButtonAppearance* g = FGlowButtonAppearance.get();
  ClearGlowAppearance(g);
  if (o19) {
    g->SetColor(B.Background.BrushColor);
    g->SetColorTo(B.Background.BrushColor);
    g->SetColorMirror(B.Background.BrushColor);
    g->SetColorMirrorTo(B.Background.BrushColor);
    g->SetBorderColor(B.Background.BorderColor);
    g->SetTextColor(B.Background.TextColor);
    g->SetColorHot(B.Hover.BrushColor);
    g->SetColorHotTo(B.Hover.BrushColor);
    g->SetColorMirrorHot(B.Hover.BrushColor);
    g->SetColorMirrorHotTo(B.Hover.BrushColor);
    g->SetBorderColorHot(B.Hover.BorderColor);
    g->SetTextColorHot(B.Hover.TextColor);
    g->SetColorDown(B.Selected.BrushColor);
    g->SetColorDownTo(B.Selected.BrushColor);
    g->SetColorMirrorDown(B.Selected.BrushColor);
    g->SetColorMirrorDownTo(B.Selected.BrushColor);
    g->SetBorderColorDown(B.Selected.BorderColor);
    g->SetTextColorDown(B.Selected.TextColor);
    g->SetColorChecked(B.Foreground.BrushColor);
    g->SetColorCheckedTo(B.Foreground.BrushColor);
    g->SetColorMirrorChecked(B.Foreground.BrushColor);
    g->SetColorMirrorCheckedTo(B.Foreground.BrushColor);
    g->SetBorderColorChecked(B.Foreground.BorderColor);
    g->SetTextColorChecked(B.Foreground.TextColor);
  } else {
    g->SetColor(Tb.Background.BrushColor);
    g->SetTextColor(B.Background.TextColor);
    g->SetBorderColor(Tb.Background.BrushColor);
    g->SetColorHot(A->HoverColor());
    g->SetBorderColorHot(A->HoverBorderColor());
    g->SetTextColorHot(A->HoverTextColor());
    g->SetTextColorDown(A->SelectedTextColor());
    g->SetColorDown(A->SelectedColor());
    g->SetBorderColorDown(A->SelectedBorderColor());
    g->SetColorChecked(A->SelectedColor());
    g->SetColorCheckedTo(clNone);
    g->SetColorMirrorChecked(clNone);
    g->SetColorMirrorCheckedTo(clNone);
    g->SetColorDisabled(Tb.Disabled.BrushColor);
    g->SetColorMirrorDisabled(clNone);
    g->SetColorMirrorDisabledTo(clNone);
    g->SetBorderColorChecked(A->SelectedBorderColor());
  }
  ClearGlowAppearance(FPageGlowButtonAppearance.get());
  FPageGlowButtonAppearance->Assign(g);
  FTabRoundEdges = false;
  UpdatePagesBounds();
  // The flat office looks reach the ribbon form: its flat frame in the
  // application button's colour.
  if (auto* form = dynamic_cast<TZadEdevAziForm*>(Parent());
      form != nullptr && (G == gsOffice2013 || G == gsOffice2016 || G == gsOffice2019)) {
    // The form's new tones repaint it at once: its OnPaint (or a handler
    // its frame raises) may free the form, and this pager with it.
    TDestroyWatch watch(this), formWatch(form);
    const auto stop = [&] { return watch.Gone() || formWatch.Gone(); };
    form->SetColorTones(X);
    if (!stop()) form->SetThickBorder(false);
    if (!stop()) form->SetBorderClr(A->AppButtonColor());
    if (!stop()) form->SetSideLineWidth(2);
    if (!stop()) form->SetOffice2013(true);
    if (!stop()) form->Invalidate();
    if (watch.Gone()) return;
  }
  TColorTones& gt = toolbar::GlobalColorTones;
  if (G == gsOffice2013 || G == gsOffice2016) {
    gt.Background.BrushColor = gt.Background.BorderColor = Tb.Background.BrushColor;
    gt.Background.TextColor = B.Background.TextColor;
    gt.Hover = {A->HoverColor(), A->HoverBorderColor(), A->HoverTextColor()};
    gt.Selected = {A->SelectedColor(), A->SelectedBorderColor(), A->SelectedTextColor()};
  } else if (o19) {
    gt.Background.BrushColor = gt.Background.BorderColor = B.Background.BrushColor;
    gt.Background.TextColor = B.Background.TextColor;
    gt.Hover = B.Hover;
    gt.Selected.BrushColor = gt.Selected.BorderColor = B.Selected.BrushColor;
    gt.Selected.TextColor = B.Selected.TextColor;
  }
  if (!TonePageToolBars()) return;
  TColorTones& at = toolbar::GlobalAppButtonTones;
  at.Background.BrushColor = A->AppButtonColor();
  at.Background.TextColor = A->TextColor();
  at.Hover.BrushColor = A->AppButtonHoverColor();
  at.Hover.BorderColor = A->HoverBorderColor();
  at.Selected.BrushColor = A->AppButtonColor();
  at.Selected.TextColor = A->SelectedTextColor();
  at.Selected.BorderColor = A->SelectedBorderColor();
  if (!RestyleQuickAccess(P.Background.BrushColor, X)) return;
  if (!SendToAppButton(toolbar::WM_TBSETOFFICE2013, 1, 0)) return;
  if (TAdvPage* a = ActivePage()) a->Invalidate();
  if (remeasure) {
    ResetTabMetrics();
    TabsLayout();
  }
  Invalidate();
  RestyleOwnButtons();
  if (!RelayoutAtSameWidth()) return;
  FItonesBeingSet = false;
}

void TZadEdevAziPager::ClearOfficeTones() {
  const bool was2019 = FGroupStyle == gsOffice2019;
  // The scenic office looks square the tabs without the flat look, which
  // nothing reverts: the tabs get their corners, 3-D line and shadow back.
  if (FOffice2013 && !FMetro) {
    FTabRoundEdges = FShow3D = FShadow = true;
    FOwnButtonsInTones = true;
  }
  FOffice2013 = false;
  FGroupStyle = gsClassic;
  FItones = false;
  if (!SendToAppButton(toolbar::WM_TBSETOFFICE2013, 0, 0)) return;
  // The flat look stays until the styler's next change notice reverts it.
  // Tabs measured for the Office 2019 look (bold, margins inside) are
  // measured again now: no later step would.
  if (was2019) {
    ResetTabMetrics();
    TabsLayout();
  }
}

}  // namespace ribbon
