// The page's toolbars fitted to its width: the layout, the compacting
// passes and the sideways scroll, each a run of the rules of
// PageToolBarLayout.h over the page's real toolbars.
#include <algorithm>
#include <vector>

#include "platform/rtl/DestroyWatch.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvPageScrollButton.h"
#include "ribbon/MinimizedRibbonWindow.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

using toolbar::TZadEdevAzi;

// A page toolbar as the rules see it.
class TPageToolBarItem : public IPageToolBar {
 public:
  TPageToolBarItem(TAdvPage* Page, TZadEdevAzi* T, bool Floating) : FPage(Page), FT(T), FFloating(Floating) {}
  bool IsShown() const override { return FT->Visible(); }
  TRect Bounds() const override {
    return TRect{FT->Left(), FT->Top(), FT->Left() + FT->Width(), FT->Top() + FT->Height()};
  }
  void SetBounds(const TRect& R) override {
    if (R != Bounds()) FT->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    if (!FFloating) return;
    // In the floating ribbon the compact button and the clone in the
    // compact window stand as high as the toolbar.
    for (TControl* c : {static_cast<TControl*>(FT->CompactButton()), static_cast<TControl*>(FT->SelfClone())})
      if (c != nullptr && c->Height() != R.Height()) c->SetBounds(c->Left(), c->Top(), c->Width(), R.Height());
  }
  bool IsCompact() const override { return FT->IsCompact(); }
  bool AllowAutoCompact() const override { return FT->AllowAutoCompact(); }
  bool PropertiesLoaded() const override { return FT->PropertiesLoaded(); }
  Integer ContentCount() const override { return FT->ToolBarControlCount(); }
  Integer ReduceButtonSizes(TButtonSizeState& S, bool AApply) override { return FT->ReduceButtonSizes(S, AApply); }
  Integer EnlargeButtonSizes(TButtonSizeState& S, bool AApply) override {
    return FT->EnlargeButtonSizes(S, AApply);
  }
  bool ChangeCompact(bool ACompact) override {
    // Hiding a compact window moves the focus: an OnExit of the
    // application's may free the toolbar, the page (and its layout, which
    // runs this) or the pager.
    const TDestroyWatch page(FPage), self(FT);
    FT->ChangeCompact(ACompact);
    return !page.Gone() && !self.Gone();
  }
  void SetCompactSmallest(bool Value) override { FT->SetCompactSmallest(Value); }
  Integer GetExpandedWidth() override { return FT->GetExpandedWidth(); }
  Integer GetCompactWidth() override { return FT->GetCompactWidth(); }
  const void* Key() const override { return FT; }
  TToolBarSizes SaveSizes() const override {
    TToolBarSizes s;
    for (const auto& [control, state] : FT->ButtonSizeStates()) s.emplace_back(control, Integer(state));
    return s;
  }
  void RestoreSizes(const TToolBarSizes& Sizes) override {
    std::vector<std::pair<const void*, TButtonSizeState>> s;
    for (const auto& [control, state] : Sizes) s.emplace_back(control, TButtonSizeState(state));
    FT->RestoreButtonSizeStates(s);
  }
  void GrowAllButtons() override { FT->GrowAllButtons(); }

 private:
  TAdvPage* FPage;
  TZadEdevAzi* FT;
  bool FFloating;
};

// One run of the rules: the page's toolbars and frame handed in, the page's
// own layout held off (the rules place the toolbars themselves), all of it
// given back at the end.
class TPageToolBarRun {
 public:
  explicit TPageToolBarRun(TAdvPage* APage) : FPage(APage), FPageWatch(APage), FOldGuard(APage->FUpdatingPosition) {
    const bool floating = dynamic_cast<TMinimizedRibbonWindow*>(APage->Parent()) != nullptr;
    for (Integer i = 0; i < APage->ZadEdevAziCount(); ++i)
      if (TZadEdevAzi* tb = APage->GetZadEdevAzis(i)) FItems.emplace_back(APage, tb, floating);
    std::vector<IPageToolBar*> list;
    for (TPageToolBarItem& item : FItems) list.push_back(&item);
    TPageToolBarLayout& L = APage->FToolBarLayout;
    L.SetToolBars(std::move(list));
    TPageFrame f;
    f.Width = APage->Width();
    f.Height = APage->Height();
    f.AutoPosition = APage->FAutoPosition && !FOldGuard && APage->FUpdateCount == 0 &&
                     !APage->ComponentState().Contains(csLoading) &&
                     !APage->ComponentState().Contains(csDestroying);
    f.AutoCompact = APage->FZadEdevAziPager == nullptr || APage->FZadEdevAziPager->AutoCompactToolBars();
    L.SetFrame(f);
    APage->FUpdatingPosition = true;
  }
  ~TPageToolBarRun() {
    if (FPageWatch.Gone()) return;
    FPage->FToolBarLayout.SetToolBars({});
    FPage->FUpdatingPosition = FOldGuard;
  }
  TPageToolBarRun(const TPageToolBarRun&) = delete;
  TPageToolBarRun& operator=(const TPageToolBarRun&) = delete;
  // Another layout or scroll is running: this one stays out of its way.
  bool Nested() const { return FOldGuard; }
  // The page went during the run (and its layout with it).
  bool PageGone() const { return FPageWatch.Gone(); }
  TPageToolBarLayout& Layout() { return FPage->FToolBarLayout; }

 private:
  TAdvPage* FPage;
  TDestroyWatch FPageWatch;
  bool FOldGuard;
  std::vector<TPageToolBarItem> FItems;
};

void TAdvPage::ArrangeToolBars() {
  if (!FAutoPosition || FUpdatingPosition || FUpdateCount > 0 || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  TPageToolBarRun run(this);
  run.Layout().Arrange();
}

void TAdvPage::ToolBarsChanged() {
  // Loading and update nesting catch up later (Loaded, EndUpdate); a run of
  // the rules in progress is left alone and looked at again next time.
  if (FCloning || FUpdatingPosition || FUpdateCount > 0 || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  {
    TPageToolBarRun run(this);
    // A toolbar shown, hidden, added, removed or sized by its own content:
    // the toolbars are fitted again from their full sizes, as on a new page.
    if (run.Layout().ChangeSinceFit() == TPageToolBarLayout::TFitChange::None) return;
    run.Layout().Fit();
    if (run.PageGone()) return;
    run.Layout().ResetToolBarScroller();
  }
  UpdateScrollButtons();
}

void TAdvPage::HideCompactWindowOfZadEdevAzis() {
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading) || !Visible()) return;
  for (Integer i = 0; i < ZadEdevAziCount(); ++i)
    if (TZadEdevAzi* tb = GetZadEdevAzis(i)) tb->HideCompactWindow();
}

void TAdvPage::WidthChanged() {
  if (Width() == FFittedWidth || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
    return;
  const bool narrower = Width() < FFittedWidth;
  FFittedWidth = Width();
  const TDestroyWatch watch(this);  // the fitting may run the application's OnExit
  if (narrower)
    ShrinkToolBars();
  else
    GrowToolBars();
  if (watch.Gone()) return;
  ResetToolBarScroller();
}

// Both ways are one fitting: narrower takes the next steps, wider undoes
// the last ones.
void TAdvPage::ShrinkToolBars() {
  TPageToolBarRun run(this);
  if (!run.Nested()) run.Layout().Fit();
}

void TAdvPage::GrowToolBars() {
  TPageToolBarRun run(this);
  if (!run.Nested()) run.Layout().Fit();
}

void TAdvPage::UpdateAllToolBars() {
  TPageToolBarRun run(this);
  if (!run.Nested()) run.Layout().Refit();
}

bool TAdvPage::ExpandCompactedToolBars() {
  // Held as a run of the rules: a toolbar leaving compact mode takes its
  // width before its controls are back, and the page fitting its toolbars
  // right then compacted it again halfway, so that it ended out of compact
  // mode as narrow as its compact button.
  TPageToolBarRun run(this);
  bool changed = false;
  for (Integer t = 0; t < ZadEdevAziCount(); ++t)
    if (TZadEdevAzi* tb = GetZadEdevAzis(t); tb != nullptr && tb->IsCompact() && !tb->Compact()) {
      tb->ChangeCompact(false);
      changed = true;
    }
  return changed;
}

Integer TAdvPage::CountFittingToolBars(Integer Index, bool AForward) {
  TPageToolBarRun run(this);
  return run.Layout().CountFittingToolBars(Index, AForward);
}

void TAdvPage::UpdateToolBarScroller() {
  {
    TPageToolBarRun run(this);
    run.Layout().UpdateToolBarScroller();
  }
  UpdateScrollButtons();
}

void TAdvPage::ResetToolBarScroller() {
  {
    TPageToolBarRun run(this);
    if (run.Nested()) return;
    run.Layout().ResetToolBarScroller();
  }
  UpdateScrollButtons();
}

Integer TAdvPage::ScrollToolBars(Integer ADelta) {
  Integer moved = 0;
  {
    TPageToolBarRun run(this);
    if (run.Nested()) return 0;
    moved = run.Layout().ScrollToolBars(ADelta);
  }
  UpdateScrollButtons();
  return moved;
}

void TAdvPage::ScrollToToolBar(Integer Index) {
  {
    TPageToolBarRun run(this);
    if (run.Nested()) return;
    run.Layout().ScrollToToolBar(Index);
  }
  UpdateScrollButtons();
}

void TAdvPage::ScrollLeftClick(TObject*) { ScrollToolBars(-1); }

void TAdvPage::ScrollRightClick(TObject*) { ScrollToolBars(1); }

void TAdvPage::UpdateScrollButtons() {
  const TToolBarScrollState& s = FToolBarLayout.Scroll();
  const Integer w = Integer(Round(12 * double(toolbar::ToolBarScaleOf(this))));
  auto show = [&](TAdvPageScrollButton*& B, bool Needed, bool Left) {
    if (!Needed) {
      if (B != nullptr) B->SetVisible(false);
      return;
    }
    if (B == nullptr) {
      B = new TAdvPageScrollButton(this);
      B->SetParent(this);
      B->SetAlign(Left ? alLeft : alRight);
      B->SetButtonPosition(Left ? bpLeft : bpRight);
      B->SetScrollArrow(Left ? saLeft : saRight);
      B->OnClick = [this, Left](TObject* Sender) {
        if (Left)
          ScrollLeftClick(Sender);
        else
          ScrollRightClick(Sender);
      };
    }
    B->SetWidth(w);
    B->SetVisible(true);
    // Over the toolbars that scroll beneath it.
    B->BringToFront();
    if (FZadEdevAziPager != nullptr)
      if (toolbar::TCustomZadEdevAziStyler* st = FZadEdevAziPager->ToolBarStyler())
        B->Appearance()->Assign(st->CompactGlowButtonAppearance());
    B->Invalidate();
  };
  show(FLeftScrollBtn, s.CanGoBack(), true);
  show(FRightScrollBtn, s.CanGoForward(), false);
}

// ---------------------------------------------------------------------------

void TZadEdevAziPager::SetAutoCompactToolBars(bool Value) {
  if (FAutoCompactToolBars == Value) return;
  FAutoCompactToolBars = Value;
  if (!Value) return;
  for (Integer i = 0; i < AdvPageCount(); ++i) AdvPages(i)->UpdateAllToolBars();
}

}  // namespace ribbon
