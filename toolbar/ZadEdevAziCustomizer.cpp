#include "toolbar/ZadEdevAziCustomizer.h"

#include <algorithm>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/CustomizerForm.h"

namespace toolbar {

// --- commands ---

void TATBCommand::SetCaption(const String& Value) {
  // Kept as written: the dialog lists it and the buttons made from it show
  // it. A glow button's name is made from it where one is needed (blanks
  // then become underscores).
  FCaption = Value;
}

void TATBCommand::SetAction(TBasicAction* Value) {
  FAction = Value;
  FActionWatch = Value != nullptr ? std::make_unique<TDestroyWatch>(Value) : nullptr;
  if (auto* a = dynamic_cast<TCustomAction*>(Value)) SetCaption(a->Caption());
}

void TATBCommand::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TATBCommand*>(Source)) {
    SetCaption(c->Caption());
    OnExecute = c->OnExecute;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TButtonProperties::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TButtonProperties*>(Source)) {
    SetCaption(s->Caption());
    SetGlyph(s->Glyph());
    SetHint(s->Hint());
    SetVisible(s->Visible());
    SetShowCaption(s->ShowCaption());
    return;
  }
  TPersistent::Assign(Source);
}

void TCustomizedOptions::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TCustomizedOptions*>(Source)) {
    SetReOrder(s->ReOrder());
    SetAddButton(s->AddButton());
    SetAddSeparator(s->AddSeparator());
    SetAddGlowButton(s->AddGlowButton());
    SetDelete(s->Delete());
    SetDeleteAll(s->DeleteAll());
    SetEditButton(s->EditButton());
    return;
  }
  TPersistent::Assign(Source);
}

void TDialogSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDialogSettings*>(Source);
  if (s == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  ToolBarLabel = s->ToolBarLabel;
  CommandLabel = s->CommandLabel;
  CaptionLabel = s->CaptionLabel;
  GlyphPosLabel = s->GlyphPosLabel;
  LargeIconCheck = s->LargeIconCheck;
  TopHint = s->TopHint;
  UpHint = s->UpHint;
  DownHint = s->DownHint;
  BottomHint = s->BottomHint;
  AddHint = s->AddHint;
  AddSeparatorHint = s->AddSeparatorHint;
  DeleteHint = s->DeleteHint;
  DeleteAllHint = s->DeleteAllHint;
  EditHint = s->EditHint;
  Caption = s->Caption;
  ButtonEditCaption = s->ButtonEditCaption;
  ButtonEditCaptionLabel = s->ButtonEditCaptionLabel;
  ButtonEditHintLabel = s->ButtonEditHintLabel;
  ButtonEditIconLabel = s->ButtonEditIconLabel;
  ButtonEditCaptionCheck = s->ButtonEditCaptionCheck;
  ButtonEditVisibleCheck = s->ButtonEditVisibleCheck;
  OKButtonCaption = s->OKButtonCaption;
  OKButtonHint = s->OKButtonHint;
  CancelButtonCaption = s->CancelButtonCaption;
  CancelButtonHint = s->CancelButtonHint;
  ResetButtonCaption = s->ResetButtonCaption;
  ResetButtonHint = s->ResetButtonHint;
  AddGlowButtonHint = s->AddGlowButtonHint;
  GlyphPositionLeftCaption = s->GlyphPositionLeftCaption;
  GlyphPositionTopCaption = s->GlyphPositionTopCaption;
  GlyphPositionRightCaption = s->GlyphPositionRightCaption;
  GlyphPositionBottomCaption = s->GlyphPositionBottomCaption;
  GlyphEditNoneIconCaption = s->GlyphEditNoneIconCaption;
  EditGlyph = s->EditGlyph;
  EditGlyphVisible = s->EditGlyphVisible;
  EditCaption = s->EditCaption;
  EditGlyphPosition = s->EditGlyphPosition;
  LargeIcon = s->LargeIcon;
}

// --- the component ---

TZadEdevAziCustomizer::TZadEdevAziCustomizer(TComponent* AOwner)
    : TComponent(AOwner),
      FCommands(std::make_unique<TATBCommands>(this)),
      FButtonProperties(std::make_unique<TButtonProperties>()),
      FOptions(std::make_unique<TCustomizedOptions>()),
      FDialogSettings(std::make_unique<TDialogSettings>()) {
  FCommands->OnChange = [](TObject*) {};
  FButtonProperties->OnChange = [](TObject*) {};
  FOptions->OnChange = [](TObject*) {};
}

TZadEdevAziCustomizer::~TZadEdevAziCustomizer() {
  EndDialog();
  // The toolbar must not keep a link to a customizer that is gone.
  SetZadEdevAzi(nullptr);
  for (TControl* c : FDeleteItems) RemoveFreeNotification(c);
  FDeleteItems.clear();
  for (TControl* c : FMadeItems) RemoveFreeNotification(c);
  FMadeItems.clear();
  for (auto [at, c] : FOriginalUnnamed) RemoveFreeNotification(c);
  FOriginalUnnamed.clear();
  SetLargeImages(nullptr);
  SetSmallImages(nullptr);
}

void TZadEdevAziCustomizer::SetZadEdevAzi(TZadEdevAzi* Value) {
  if (Value == FToolBar) return;
  if (FToolBar != nullptr) {
    if (FToolBar->Customizer() == this) FToolBar->SetCustomizer(nullptr);
    RemoveFreeNotification(FToolBar);
  }
  // The controls a load or the dialog took off the old toolbar, and the
  // first places of its controls without a name, are that toolbar's: a
  // Reset of the next one must not put them there.
  std::vector<TControl*> deleted;
  deleted.swap(FDeleteItems);
  for (TControl* c : deleted) Unwatch(c);
  std::vector<std::pair<Integer, TControl*>> unnamed;
  unnamed.swap(FOriginalUnnamed);
  for (auto [at, c] : unnamed) Unwatch(c);
  FToolBar = Value;
  if (FToolBar != nullptr) {
    FToolBar->SetCustomizer(this);
    FToolBar->FreeNotification(this);
  }
}

// Image lists are watched so that one freed first leaves no dangling pointer
// here; the watch is dropped when neither slot holds the list any more.
void TZadEdevAziCustomizer::SetLargeImages(TCustomImageList* Value) {
  if (Value == FLargeImages) return;
  TCustomImageList* old = FLargeImages;
  FLargeImages = Value;
  if (old != nullptr && old != FSmallImages) RemoveFreeNotification(old);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TZadEdevAziCustomizer::SetSmallImages(TCustomImageList* Value) {
  if (Value == FSmallImages) return;
  TCustomImageList* old = FSmallImages;
  FSmallImages = Value;
  if (old != nullptr && old != FLargeImages) RemoveFreeNotification(old);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TZadEdevAziCustomizer::SetFileName(const String& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  if (FFileName.empty() || ComponentState().Contains(csLoading)) return;
  SaveOriginal();
  LoadToolBar();
}

void TZadEdevAziCustomizer::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Pointers are dropped even while this customizer is being destroyed: its
  // owner may free the toolbar or an image list before it.
  if (Operation != opRemove) return;
  if (AComponent == FToolBar) {
    FToolBar = nullptr;
    // The dialog edits the toolbar's controls: it ends with them.
    EndDialog();
  }
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == FSmallImages) FSmallImages = nullptr;
  // Told from the component's own destructor, where it is no control any
  // more: found by its address, not by a cast.
  const auto gone = [AComponent](TControl* C) { return C == AComponent; };
  std::erase_if(FDeleteItems, gone);
  std::erase_if(FMadeItems, gone);
  std::erase_if(FOriginalUnnamed, [AComponent](const std::pair<Integer, TControl*>& P) { return P.second == AComponent; });
}

void TZadEdevAziCustomizer::EndDialog() {
  if (TCustomizerForm* f = ActiveCustomizerForm(); f != nullptr && f->ToolBarCustomizer() == this) f->EndDialog();
}

bool TZadEdevAziCustomizer::LayoutActive() const {
  return FEnablePersistence && !FFileName.empty() && FToolBar != nullptr;
}

TControl* TZadEdevAziCustomizer::FindToolBarControl(const String& Name) const {
  if (Name.empty() || FToolBar == nullptr) return nullptr;
  for (Integer i = 0; i < FToolBar->ToolBarControlCount(); ++i) {
    TControl* c = FToolBar->GetToolBarControls(i);
    if (c != nullptr && SameText(c->Name(), Name)) return c;
  }
  return nullptr;
}

void TZadEdevAziCustomizer::Detach(TControl* C) {
  if (std::find(FDeleteItems.begin(), FDeleteItems.end(), C) == FDeleteItems.end()) {
    FDeleteItems.push_back(C);
    C->FreeNotification(this);
  }
  C->SetParent(nullptr);
}

void TZadEdevAziCustomizer::ReattachDeleted() {
  std::vector<TControl*> items;
  items.swap(FDeleteItems);
  for (TControl* c : items) {
    Unwatch(c);
    c->SetParent(FToolBar);
  }
}

void TZadEdevAziCustomizer::Unwatch(TControl* C) {
  const auto in = [C](const std::vector<TControl*>& L) { return std::find(L.begin(), L.end(), C) != L.end(); };
  if (in(FDeleteItems) || in(FMadeItems)) return;
  if (std::any_of(FOriginalUnnamed.begin(), FOriginalUnnamed.end(), [C](const auto& P) { return P.second == C; })) return;
  RemoveFreeNotification(C);
}

void TZadEdevAziCustomizer::RemoveSurplus(Integer From, bool Destroy) {
  for (Integer i = FToolBar->ToolBarControlCount() - 1; i >= From; --i) {
    TControl* c = FToolBar->GetToolBarControls(i);
    if (c->Name().empty()) continue;
    if (Destroy && std::find(FMadeItems.begin(), FMadeItems.end(), c) != FMadeItems.end()) {
      c->SetParent(nullptr);
      delete c;
    } else {
      Detach(c);
    }
  }
}

namespace {

// The toolbar arranges itself once when a load is done, not at each control
// the load adds or moves (each arrangement is as long as the toolbar, so a
// long stored layout cost the cube of its length).
class TArrangeOnce {
 public:
  explicit TArrangeOnce(TAdvCustomToolBar* T) : FToolBar(T), FWatch(T) { FToolBar->BeginUpdate(); }
  ~TArrangeOnce() {
    if (!FWatch.Gone()) FToolBar->EndUpdate();
  }

 private:
  TAdvCustomToolBar* FToolBar;
  TDestroyWatch FWatch;
};

}  // namespace

TControl* TZadEdevAziCustomizer::CreateItem(const TLayoutItem& It) {
  // A control an earlier load took off the toolbar comes back rather than a
  // second one of the same name.
  for (auto p = FDeleteItems.begin(); p != FDeleteItems.end(); ++p)
    if (SameText((*p)->Name(), It.Name)) {
      TControl* c = *p;
      FDeleteItems.erase(p);
      Unwatch(c);
      c->SetParent(FToolBar);
      return c;
    }
  // Another component of the toolbar holds the name: the item cannot be made.
  if (FToolBar->FindComponent(It.Name) != nullptr) return nullptr;
  const Integer k = It.CommandID.value_or(-1);
  TATBCommand* cmd = k >= 0 && k < FCommands->Count() ? FCommands->Items(k) : nullptr;
  const auto made = [this](TControl* C) {
    FMadeItems.push_back(C);
    C->FreeNotification(this);
    return C;
  };
  switch (It.Kind) {
    case TLayoutItemKind::Button: {
      auto* b = new TZadEdevAziButton(FToolBar);
      b->SetName(It.Name);
      b->SetParent(FToolBar);
      b->FCustomizerCreated = true;
      if (cmd != nullptr) {
        b->OnClick = cmd->OnExecute;
        b->SetAction(cmd->Action());
        b->FCommandID = k;
      }
      return made(b);
    }
    case TLayoutItemKind::Separator: {
      auto* s = new TZadEdevAziSeparator(FToolBar);
      s->SetName(It.Name);
      s->SetParent(FToolBar);
      return made(s);
    }
    case TLayoutItemKind::GlowButton: {
      auto* g = new TAdvGlowButton(FToolBar);
      g->SetName(It.Name);
      g->SetParent(FToolBar);
      g->FCustomizerCreated = true;
      if (auto* il = dynamic_cast<TImageList*>(FToolBar->Images())) g->SetImages(il);
      g->SetBounds(g->Left(), g->Top(), 23, 22);
      g->SetAutoSize(true);
      if (cmd != nullptr) {
        g->OnClick = cmd->OnExecute;
        g->SetAction(cmd->Action());
        g->FCommandID = k;
      }
      return made(g);
    }
    case TLayoutItemKind::Other: break;
  }
  return nullptr;
}

namespace {

void ApplyButton(TAdvCustomToolBarButton* b, const TLayoutItem& It, const TButtonProperties* P, bool Force) {
  if (Force || P->Glyph()) {
    if (It.ImageIndex) b->SetImageIndex(*It.ImageIndex);
    if (!Force && It.ForceImageIndex) b->SetForceImageIndex(*It.ForceImageIndex);
  }
  if ((Force || P->Visible()) && It.Visible) b->SetVisible(*It.Visible);
  if ((Force || P->ShowCaption()) && It.ShowCaption) b->SetShowCaption(*It.ShowCaption);
  if ((Force || P->Caption()) && It.Caption) b->SetCaption(*It.Caption);
  if ((Force || P->Hint()) && It.Hint) b->SetHint(*It.Hint);
}

void ApplyGlow(TAdvCustomGlowButton* g, const TLayoutItem& It, const TButtonProperties* P) {
  if (P->Glyph() && g->FCustomizerCreated && It.ImageIndex) g->SetImageIndex(*It.ImageIndex);
  if (P->Visible() && It.Visible) g->SetVisible(*It.Visible);
  if (P->ShowCaption() && It.ShowCaption) g->SetShowCaption(*It.ShowCaption);
  if (P->Caption() && It.Caption) g->SetCaption(*It.Caption);
  if (P->Hint() && It.Hint) g->SetHint(*It.Hint);
}

}  // namespace

void TZadEdevAziCustomizer::SettleOrder(const std::vector<TControl*>& Order, bool GlowTakesGlyph, Integer gp) {
  for (size_t k = 0; k < Order.size() && static_cast<Integer>(k) < FToolBar->ToolBarControlCount(); ++k) {
    TControl* c = Order[k];
    if (FDialogSettings->EditGlyphPosition) {
      if (auto* b = dynamic_cast<TZadEdevAziButton*>(c)) {
        if (gp >= gpLeft && gp <= gpBottom) b->SetGlyphPosition(static_cast<TGlyphPosition>(gp));
      } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c); g != nullptr && GlowTakesGlyph) {
        static const TButtonLayout layouts[] = {blGlyphLeft, blGlyphTop, blGlyphRight, blGlyphBottom};
        if (gp >= 0 && gp <= 3) g->SetLayout(layouts[gp]);
      }
    }
    const Integer idx = FToolBar->IndexOfToolBarControl(c);
    if (idx >= 0 && idx != static_cast<Integer>(k)) FToolBar->MoveToolBarControl(idx, static_cast<Integer>(k));
  }
}

void TZadEdevAziCustomizer::ApplyImages(bool Large) {
  if (Large && FLargeImages != nullptr) FToolBar->SetImages(FLargeImages);
  else if (FSmallImages != nullptr) FToolBar->SetImages(FSmallImages);
}

void TZadEdevAziCustomizer::LoadToolBar() {
  if (!LayoutActive()) return;
  const TLayoutSection L = ReadLayoutSection(*OpenLayoutFile(FFileName), Name());
  TArrangeOnce arrange(FToolBar);
  if (FDialogSettings->EditCaption && L.Caption) FToolBar->SetCaption(*L.Caption);
  const Integer gp = FDialogSettings->EditGlyphPosition ? L.GlyphPosition.value_or(0) : 0;
  const bool large = FDialogSettings->LargeIcon && FLargeImages != nullptr && L.LargeIcon.value_or(0) == 1;
  if (L.Count && *L.Count > 0) {
    std::vector<TControl*> order;
    for (const TLayoutItem& it : L.Items) {
      TControl* c = FindToolBarControl(it.Name);
      if (c == nullptr) c = CreateItem(it);
      if (c == nullptr) continue;
      if (auto* b = dynamic_cast<TZadEdevAziButton*>(c))
        ApplyButton(b, it, FButtonProperties.get(), false);
      else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c))
        ApplyGlow(g, it, FButtonProperties.get());
      order.push_back(c);
    }
    SettleOrder(order, true, gp);
    RemoveSurplus(static_cast<Integer>(order.size()), false);
  } else if (L.Count && *L.Count == 0) {
    RemoveSurplus(0, false);
  }
  ApplyImages(large);
}

TLayoutSection TZadEdevAziCustomizer::CurrentLayout() const {
  TLayoutSection L;
  L.Caption = FToolBar->Caption();
  L.GlyphPosition = 0;
  L.LargeIcon = FLargeImages != nullptr && FToolBar->Images() == FLargeImages ? 1 : 0;
  bool first = true;
  for (Integer i = 0; i < FToolBar->ToolBarControlCount(); ++i) {
    TControl* c = FToolBar->GetToolBarControls(i);
    TLayoutItem it;
    it.Name = c->Name();
    if (auto* b = dynamic_cast<TZadEdevAziButton*>(c)) {
      if (first) L.GlyphPosition = static_cast<Integer>(b->GlyphPosition());
      first = false;
      it.Kind = TLayoutItemKind::Button;
      it.ImageIndex = b->ImageIndex();
      it.Visible = b->Visible();
      it.ShowCaption = b->ShowCaption();
      it.Caption = b->Caption();
      it.Hint = b->Hint();
    } else if (dynamic_cast<TZadEdevAziSeparator*>(c) != nullptr) {
      it.Kind = TLayoutItemKind::Separator;
    } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
      it.Kind = TLayoutItemKind::GlowButton;
      it.ImageIndex = g->ImageIndex();
      it.Visible = g->Visible();
      it.ShowCaption = g->ShowCaption();
      it.Caption = g->Caption();
      it.Hint = g->Hint();
    }
    L.Items.push_back(std::move(it));
  }
  return L;
}

void TZadEdevAziCustomizer::SaveOriginal() {
  if (!LayoutActive()) return;
  const auto ini = OpenLayoutFile(FFileName);
  WriteLayoutSection(*ini, Name() + u"Org", CurrentLayout());
  // Written here rather than when freed, so a failed write reaches the caller.
  ini->UpdateFile();
  std::vector<std::pair<Integer, TControl*>> old;
  old.swap(FOriginalUnnamed);
  for (auto [at, c] : old) Unwatch(c);
  Integer named = 0;
  for (Integer i = 0; i < FToolBar->ToolBarControlCount(); ++i)
    if (TControl* c = FToolBar->GetToolBarControls(i); !c->Name().empty()) {
      ++named;
    } else {
      FOriginalUnnamed.emplace_back(named, c);
      c->FreeNotification(this);
    }
}

void TZadEdevAziCustomizer::RestoreOriginal() {
  if (!LayoutActive()) return;
  const auto ini = OpenLayoutFile(FFileName);
  const TLayoutSection L = ReadLayoutSection(*ini, Name() + u"Org");
  TArrangeOnce arrange(FToolBar);
  if (L.Caption) FToolBar->SetCaption(*L.Caption);
  const Integer gp = L.GlyphPosition.value_or(0);
  // Detached controls come back whatever the stored count says: a lost or
  // zero count must not leave the toolbar stripped.
  ReattachDeleted();
  if (L.Count && *L.Count > 0) {
    std::vector<TControl*> order;
    // placed[k]: how many of the first k named items are on the toolbar.
    std::vector<size_t> placed{0};
    for (const TLayoutItem& it : L.Items) {
      TControl* c = FindToolBarControl(it.Name);
      if (c != nullptr && std::find(order.begin(), order.end(), c) == order.end()) {
        if (auto* b = dynamic_cast<TZadEdevAziButton*>(c)) ApplyButton(b, it, FButtonProperties.get(), true);
        order.push_back(c);
      }
      placed.push_back(order.size());
    }
    // Controls without a name, which the file cannot carry, go back after
    // the named ones that stood before them (those the application has
    // freed meanwhile leave no gap).
    size_t inserted = 0;
    for (auto [namedBefore, c] : FOriginalUnnamed) {
      if (!c->Name().empty() || FToolBar->IndexOfToolBarControl(c) < 0) continue;
      if (std::find(order.begin(), order.end(), c) != order.end()) continue;
      const size_t k = std::min<size_t>(static_cast<size_t>(std::max<Integer>(namedBefore, 0)), placed.size() - 1);
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(placed[k] + inserted), c);
      ++inserted;
    }
    SettleOrder(order, false, gp);
    // Controls the initial layout does not name: those loads made go; the
    // application's are only taken off (its pointers to them stay good).
    if (!order.empty()) RemoveSurplus(static_cast<Integer>(order.size()), true);
  }
  ApplyImages(L.LargeIcon.value_or(0) == 1);
  ini->EraseSection(Name());
  ini->UpdateFile();
}

void TZadEdevAziCustomizer::FollowList(const TPostedDialog& Posted) {
  if (!LayoutActive()) return;
  const auto unnamed = [](const TControl* C) { return C != nullptr && C->Name().empty(); };
  // With every control named the file carried the whole list.
  if (std::none_of(Posted.Listed.begin(), Posted.Listed.end(), unnamed) &&
      std::none_of(Posted.Deleted.begin(), Posted.Deleted.end(), unnamed))
    return;
  TArrangeOnce arrange(FToolBar);
  const TLayoutSection& L = Posted.Layout;
  const Integer gp = FDialogSettings->EditGlyphPosition ? L.GlyphPosition.value_or(0) : 0;
  std::vector<TControl*> order;
  for (size_t i = 0; i < L.Items.size(); ++i) {
    const TLayoutItem& it = L.Items[i];
    TControl* listed = i < Posted.Listed.size() ? Posted.Listed[i] : nullptr;
    // An entry is its own control when that has no name (never another
    // unnamed one); otherwise whatever the load placed under its name.
    TControl* c = unnamed(listed) ? listed : FindToolBarControl(it.Name);
    if (c == nullptr || FToolBar->IndexOfToolBarControl(c) < 0) continue;
    if (std::find(order.begin(), order.end(), c) != order.end()) continue;
    if (unnamed(listed)) {
      if (auto* b = dynamic_cast<TZadEdevAziButton*>(c))
        ApplyButton(b, it, FButtonProperties.get(), false);
      else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c))
        ApplyGlow(g, it, FButtonProperties.get());
    }
    order.push_back(c);
  }
  SettleOrder(order, true, gp);
  for (TControl* c : Posted.Deleted)
    if (unnamed(c) && FToolBar->IndexOfToolBarControl(c) >= 0) Detach(c);
}

void TZadEdevAziCustomizer::PostDialog(TModalResult Result, bool Modified, const TPostedDialog* Posted) {
  if (Result == mrOk && Modified) {
    // Without persistence the load does nothing and the toolbar stays as it
    // was; the application still hears that the dialog was posted.
    TDestroyWatch watch(this);
    LoadToolBar();
    if (watch.Gone()) return;
    if (Posted != nullptr && FToolBar != nullptr) FollowList(*Posted);
    if (OnAfterPost) OnAfterPost(this);
  } else if (Result == mrResetLayout) {
    RestoreOriginal();
  }
}

void TZadEdevAziCustomizer::ShowDialog() {
  if (FToolBar == nullptr) return;
  // One dialog at a time; it lives only while this runs, held here alone:
  // the customizer may go while the dialog shows.
  if (ActiveCustomizerForm() != nullptr) return;
  auto form = std::make_unique<TCustomizerForm>(nullptr, this);
  form->AfterConstruction();
  customizer_detail::SetActiveCustomizerForm(form.get());
  struct TForget {
    ~TForget() { customizer_detail::SetActiveCustomizerForm(nullptr); }
  } forget;
  TCustomizerForm& f = *form;
  const TDialogSettings& ds = *FDialogSettings;
  f.LblToolbarItems->SetCaption(ds.ToolBarLabel);
  f.LblCommands->SetCaption(ds.CommandLabel);
  f.LblCaption->SetCaption(ds.CaptionLabel);
  f.LblGlphPos->SetCaption(ds.GlyphPosLabel);
  f.ChkLargeIcon->SetCaption(ds.LargeIconCheck);
  const std::pair<TControl*, const String*> hints[] = {
      {f.TopButton, &ds.TopHint},          {f.UpButton, &ds.UpHint},
      {f.DownButton, &ds.DownHint},        {f.BottomButton, &ds.BottomHint},
      {f.AddButton, &ds.AddHint},          {f.SeparatorButton, &ds.AddSeparatorHint},
      {f.DeleteButton, &ds.DeleteHint},    {f.ClearButton, &ds.DeleteAllHint},
      {f.BtnEdit, &ds.EditHint},           {f.AddGlowButton, &ds.AddGlowButtonHint},
      {f.BtnOk, &ds.OKButtonHint},         {f.BtnCancel, &ds.CancelButtonHint},
      {f.BtnReset, &ds.ResetButtonHint}};
  for (auto [c, h] : hints) c->SetHint(*h);
  f.SetCaption(ds.Caption);
  f.BtnOk->SetCaption(ds.OKButtonCaption);
  f.BtnCancel->SetCaption(ds.CancelButtonCaption);
  f.BtnReset->SetCaption(ds.ResetButtonCaption);
  TStrings* gp = f.CmBxGlphPos->Items();
  gp->Clear();
  for (const String* t : {&ds.GlyphPositionLeftCaption, &ds.GlyphPositionTopCaption, &ds.GlyphPositionRightCaption,
                          &ds.GlyphPositionBottomCaption})
    gp->Add(*t);
  f.SetCaption(ds.EditCaption);
  f.SetGlyphPosition(ds.EditGlyphPosition);
  f.ChkLargeIcon->SetVisible(ds.LargeIcon && FLargeImages != nullptr);
  f.LoadComponents();
  f.CmBxIcon->SetEnabled(ds.EditGlyph);

  const TCustomizedOptions& o = *FOptions;
  for (TControl* c : {static_cast<TControl*>(f.TopButton), static_cast<TControl*>(f.UpButton),
                      static_cast<TControl*>(f.DownButton), static_cast<TControl*>(f.BottomButton)})
    c->SetVisible(o.ReOrder());
  f.DeleteButton->SetVisible(o.Delete());
  f.ClearButton->SetVisible(o.DeleteAll());
  f.AddButton->SetVisible(o.AddButton() && f.LstBxCommand->Count() > 0);
  f.SeparatorButton->SetVisible(o.AddSeparator());
  f.AddGlowButton->SetVisible(o.AddGlowButton());
  f.BtnEdit->SetVisible(o.EditButton());
  // The shown side buttons stack up under the move buttons (or in their place).
  Integer y = o.ReOrder() ? f.BottomButton->Top() + f.BottomButton->Height() : f.TopButton->Top();
  for (TControl* c : {static_cast<TControl*>(f.AddButton), static_cast<TControl*>(f.AddGlowButton),
                      static_cast<TControl*>(f.SeparatorButton), static_cast<TControl*>(f.DeleteButton),
                      static_cast<TControl*>(f.ClearButton)})
    if (c->Visible()) {
      c->SetTop(y);
      y += c->Height();
    }
  if (f.BtnEdit->Visible()) f.BtnEdit->SetTop(y);
  f.LstBxToolBarItems->AutoDrag = o.ReOrder();

  // Under the toolbar's right end, kept inside the work area of the monitor
  // it is on (the primary one would take the dialog away from a toolbar on
  // another monitor).
  TPoint p{FToolBar->Left() + FToolBar->Width() - 12, FToolBar->Top() + FToolBar->Height() + 1};
  if (TWinControl* parent = FToolBar->Parent()) p = parent->ClientToScreen(p);
  const TMonitor* monitor = Screen->MonitorFromPoint(p);
  const TRect work = monitor != nullptr ? monitor->WorkareaRect() : Screen->WorkAreaRect();
  // At the size it takes there: placed on a monitor of other pixels per
  // inch, the dialog's client scales from its top left corner (its frame
  // stays as it is).
  Integer width = f.Width(), height = f.Height();
  if (const Integer ppi = monitor != nullptr ? monitor->PixelsPerInch() : 0;
      f.Scaled() && ppi > 0 && f.CurrentPPI() > 0 && ppi != f.CurrentPPI()) {
    width += MulDiv(f.ClientWidth(), ppi, f.CurrentPPI()) - f.ClientWidth();
    height += MulDiv(f.ClientHeight(), ppi, f.CurrentPPI()) - f.ClientHeight();
  }
  if (p.Y + height + 2 > work.Bottom) p.Y = work.Bottom - height - 2;
  if (p.X + width > work.Right) {
    if (FToolBar->Position() == daRight) {
      const TPoint left =
          FToolBar->Parent() != nullptr ? FToolBar->Parent()->ClientToScreen(TPoint{FToolBar->Left(), 0}) : TPoint{FToolBar->Left(), 0};
      p.X = left.X - width;
    } else {
      p.X = work.Right - width;
    }
  }
  // The events and the dialog's loop are the application's: the customizer
  // or its toolbar may go in them (the dialog then ends, see EndDialog).
  TDestroyWatch watch(this);
  bool canShow = true;
  if (OnCanShow) OnCanShow(this, p.X, p.Y, canShow);
  if (watch.Gone() || FToolBar == nullptr || !canShow) return;
  f.SetBounds(p.X, p.Y, f.Width(), f.Height());
  if (OnBeforeDisplay) OnBeforeDisplay(this);
  if (watch.Gone() || FToolBar == nullptr) return;
  // The application may free the dialog itself from one of its events:
  // the dialog then counts as cancelled.
  TDestroyWatch dialogWatch(&f);
  const TModalResult result = f.ShowModal();
  if (dialogWatch.Gone()) (void)form.release();
  if (watch.Gone() || dialogWatch.Gone()) return;
  const bool modified = f.Modified();
  TPostedDialog posted;
  if (result == mrOk && modified) posted = f.Controller().Posted();
  form.reset();
  customizer_detail::SetActiveCustomizerForm(nullptr);
  PostDialog(result, modified, &posted);
}

}  // namespace toolbar
