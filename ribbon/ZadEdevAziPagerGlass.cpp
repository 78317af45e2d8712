// The pager on the glass frame of a ribbon form: its scenic look, the tests
// the painters ask whether they draw on glass, the window region that leaves
// the form's own caption buttons showing through, the erase handling, and
// the caption layer over the caption row.
#include <algorithm>
#include <array>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/WindowRegion.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/PagerChildControl.h"
#include "ribbon/RibbonFrame.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/ToolBarText.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

namespace {

std::vector<TZadEdevAziPager*>& LivePagers() {
  static std::vector<TZadEdevAziPager*> v;
  return v;
}

}  // namespace

void TrackLivePager(TZadEdevAziPager* Pager, bool Alive) {
  auto& v = LivePagers();
  v.erase(std::remove(v.begin(), v.end(), Pager), v.end());
  if (Alive) v.push_back(Pager);
}

std::array<TPoint, 6> GlassRegionPolygon(const TGlassRegionInput& In) {
  Integer w = In.Designing || !In.Win7 ? 100 : (In.Win10 ? 130 : 110);
  const Integer d = In.PPI;
  w = Rnd(double(w) * d / 96.0);
  Integer h = Rnd(double(d) * (In.ShadedTabs ? 25 : 22) / 96.0);
  h = std::min(h, In.CaptionHeight - 5);
  return {TPoint{0, 0},
          TPoint{In.Width - w, 0},
          TPoint{In.Width - w, h},
          TPoint{In.Width, h},
          TPoint{In.Width, In.Height},
          TPoint{0, In.Height}};
}

// ---------------------------------------------------------------------------
// Scenic look

void TZadEdevAziPager::SetWin7ScenicRibbonForAll(bool Value) {
  gdiplus::SetScenicRibbonFlag(Value);
  // A pager may go away while another re-lays itself.
  const std::vector<TZadEdevAziPager*> pagers = LivePagers();
  for (TZadEdevAziPager* p : pagers)
    if (std::find(LivePagers().begin(), LivePagers().end(), p) != LivePagers().end()) p->ApplyScenicRibbon(Value);
}

void TZadEdevAziPager::SetWin7ScenicRibbon(bool Value) { SetWin7ScenicRibbonForAll(Value); }

void TZadEdevAziPager::ApplyScenicRibbon(bool Value) {
  if (FDestroying) return;
  {
    // The application's own controls on the pager hear of the look and the
    // style in force (-1: none).
    const Integer style = FToolBarStyler != nullptr ? Integer(FToolBarStyler->VornStyle())
                          : FVornStyle == tsCustom   ? -1
                                                     : Integer(FVornStyle);
    TDestroyWatch watch(this);
    TellPagerChildControls(this, [Value, style](IPagerChildControl& C) { C.ScenicRibbonChanged(Value, style); });
    if (watch.Gone()) return;
  }
  {
    // Leaving the flat look there runs the ribbon form's resize handlers.
    TDestroyWatch watch(this);
    StylerChanged(11);
    if (watch.Gone()) return;
  }
  const TComponentState st = ComponentState();
  const bool running = !st.Contains(csDesigning) && !st.Contains(csLoading) && FPropertiesLoaded;
  if (FTabSettings->Glass() && FIsAeroVista && Win7ScenicRibbon() && running && Parent() != nullptr) {
    TDestroyWatch watch(this);
    Resize();
    if (watch.Gone()) return;
    // The form's frame is drawn again in place (the glass margin follows
    // the tab row).
    if (Parent()->HandleAllocated())
      SetWindowPos(Parent()->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // The look changes margins and heights: lay the pager out at its width.
  FullLayout();
  if (TAdvCustomQuickAccessToolBar* q = QuickAccessToolBarOf(this)) {
    // Its controls' events may free the toolbar or this pager.
    TDestroyWatch watch(this), toolBar(q);
    q->UpdateLayout();
    if (watch.Gone()) return;
    if (!toolBar.Gone() && q->UpdateAppIcon()) q->Invalidate();
    if (watch.Gone()) return;
  }
  UpdateCaptionLayer();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Glass tests

bool TZadEdevAziPager::IsOnGlass(bool CheckMaximized) const {
  const bool r = gdiplus::GetGlassFlag() && FIsAeroVista && Win7ScenicRibbon() &&
                 !ComponentState().Contains(csDesigning) && FGroupStyle != gsWindows8;
  if (r && CheckMaximized && !IsShadedGlassTabs()) {
    TCustomForm* f = GetParentForm(const_cast<TZadEdevAziPager*>(this));
    return f != nullptr && f->WindowState() != wsMaximized;
  }
  return r;
}

bool TZadEdevAziPager::IsShadedGlassTabs() const {
  return FIsAeroVista && ParentFormWindowState() == wsMaximized && FIsWin7 && gdiplus::GetGlassFlag() &&
         !ComponentState().Contains(csDesigning) && FTabBackGroundShaded;
}

TWindowState TZadEdevAziPager::ParentFormWindowState() const {
  TCustomForm* f = GetParentForm(const_cast<TZadEdevAziPager*>(this));
  return f != nullptr ? f->WindowState() : wsNormal;
}

// ---------------------------------------------------------------------------
// Window region

void TZadEdevAziPager::SetGlassRegion() {
  if (!FIsAeroVista || !HandleAllocated()) return;
  if (FRegionSet) ClearGlassRegion();
  TGlassRegionInput in;
  in.Designing = ComponentState().Contains(csDesigning);
  in.Win7 = FIsWin7;
  in.Win10 = FIsWin10;
  TCustomForm* f = GetParentForm(this);
  // The system's caption buttons are as large as the form's monitor makes
  // them, whatever the screen's resolution or another form's.
  in.PPI = dynamic_cast<TZadEdevAziForm*>(f) != nullptr ? FInitPPI : 96;
  in.ShadedTabs = IsShadedGlassTabs();
  in.CaptionHeight = FScaledPagerCaptionHeight;
  in.Width = Width();
  in.Height = Height();
  const std::array<TPoint, 6> pts = GlassRegionPolygon(in);
  HRGN rgn = CreatePolygonRgn(pts.data(), int(pts.size()), WINDING);
  if (rgn == nullptr) return;
  SetWindowRgn(Handle(), rgn, TRUE);
  FRegionSet = true;
}

void TZadEdevAziPager::ClearGlassRegion() {
  if (HandleAllocated()) SetWindowRgn(Handle(), nullptr, TRUE);
  FRegionSet = false;
}

void TZadEdevAziPager::CreateWnd() {
  FRegionSet = false;
  TCustomControl::CreateWnd();
  if (!ComponentState().Contains(csDesigning)) SetGlassRegion();
  SubclassOnCreateWnd();
}

// ---------------------------------------------------------------------------
// Caption layer

void TZadEdevAziPager::CreateCaptionLayer() {
  if (!FIsAeroVista || ComponentState().Contains(csDesigning)) return;
  if (FCaptionLayer == nullptr) {
    TCaptionLayer* l = NeedCaptionLayer();
    l->OnTextPaint = [this](TObject* S, String& T, TRect& R, TAlignment& A) { CaptionLayerTextPaint(S, T, R, A); };
    l->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
      CaptionLayerMouseDown(S, B, Sh, X, Y);
    };
    l->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
      CaptionLayerMouseUp(S, B, Sh, X, Y);
    };
    l->OnDoubleClick = [this](TObject* S, Integer X, Integer Y) { CaptionLayerDblClick(S, X, Y); };
    l->OnMouseMove = [this](TObject*, TShiftState Sh, Integer X, Integer Y) { CaptionLayerMouseMove(Sh, X, Y); };
  }
  UpdateCaptionLayer();
}

void TZadEdevAziPager::UpdateCaptionLayer() {
  const TComponentState st = ComponentState();
  if (!FIsAeroVista || st.Contains(csDesigning) || st.Contains(csLoading) || !FPropertiesLoaded ||
      FCaptionLayer == nullptr)
    return;
  // The layer's OnResize may free the pager: it waits for the layout.
  TResizeEventHold hold;
  FCaptionLayer->SetCaption(FCaption->Caption());
  const TRect r = GetCaptionRect();
  FCaptionLayer->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FCaptionLayer->SetVisible(FUseCaptionLayer);
}

// The layer's text paint is the pager's glass caption, drawn in the layer.
void TZadEdevAziPager::CaptionLayerTextPaint(TObject* Sender, String&, TRect&, TAlignment&) {
  if (auto* l = dynamic_cast<TCaptionLayer*>(Sender)) PaintGlassCaption(l);
}

void TZadEdevAziPager::CaptionLayerMouseDown(TObject* Sender, TMouseButton Button, TShiftState, Integer X,
                                             Integer Y) {
  auto* l = dynamic_cast<TCaptionLayer*>(Sender);
  if (l == nullptr) return;
  const TPoint pt{X + l->Left(), Y + l->Top()};
  TRect cap = GetCaptionRect();
  const Integer gi = TabGroupAtPos(pt.X, pt.Y);
  if (Button == mbRight && FCaption->Visible()) {
    bool onCaption = cap.Contains(pt) && gi < 0;
    if (Win7ScenicRibbon()) {
      TRect ext = cap;
      ext.Bottom += FTabSettings->Height();
      onCaption = ext.Contains(pt) && gi < 0 && PageAtPos(pt.X, pt.Y) < 0;
    }
    if (onCaption) ShowSystemMenu(ClientToScreen(pt));
    return;
  }
  // As on the pager itself, the move waits for the first motion of the
  // held button (a quick release and a double click stay clicks).
  if (FIsAeroVista && FCaption->Visible() && cap.Contains(pt) && FCanMove && gi < 0 && Button == mbLeft &&
      GetParentForm(l) != nullptr) {
    FFormDragPending = true;
    FFormDragFromLayer = true;
    FFormDragPoint = pt;
  }
}

void TZadEdevAziPager::CaptionLayerMouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!FFormDragPending || FCaptionLayer == nullptr) return;
  const TPoint pt{X + FCaptionLayer->Left(), Y + FCaptionLayer->Top()};
  if (!Shift.Contains(ssLeft))
    FFormDragPending = false;
  else if (pt.X != FFormDragPoint.X || pt.Y != FFormDragPoint.Y)
    StartPendingFormDrag();
}

void TZadEdevAziPager::CaptionLayerMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y) {
  auto* l = dynamic_cast<TCaptionLayer*>(Sender);
  FFormDragPending = false;
  if (l == nullptr || !FIsAeroVista) return;
  // Over a tab group the release is the group's click, nothing more: the
  // pager's own release (its OnMouseUp, click counting) is for presses on
  // the pager.
  const Integer g = TabGroupAtPos(X + l->Left(), Y + l->Top());
  if (g >= 0) TabGroupClick(g);
}

void TZadEdevAziPager::CaptionLayerDblClick(TObject* Sender, Integer X, Integer Y) {
  auto* l = dynamic_cast<TCaptionLayer*>(Sender);
  if (l == nullptr || !FIsAeroVista || ComponentState().Contains(csDesigning)) return;
  const TPoint pt{X + l->Left(), Y + l->Top()};
  // Every event and command below may free the pager.
  TDestroyWatch watch(this);
  if (GetTabsArea().Contains(pt)) {
    const Integer t = PageAtPos(pt.X, pt.Y);
    if (t >= 0 && OnTabDblClick) OnTabDblClick(this, t);
    if (watch.Gone()) return;
  }
  if (!FCaptionButtons.Contains(cbMaximize) || !GetCaptionRect().Contains(pt)) return;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  if (form->WindowState() != wsNormal) {
    form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (form->BorderIcons().Contains(biMaximize)) {
    // A maximised form is not dragged back by a press made before it grew.
    FCaptionClickXY = TPoint{-1, -1};
    form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  }
  if (watch.Gone()) return;
  UpdateCaptionButtons(true);
}

}  // namespace ribbon
