/*
 * Tab-group items hold a caption, alignment, image index, a tab-index range and an owned group
 * appearance, and report each change to their collection. A setter stores only a differing value
 * and then calls Notify, as do the appearance's OnChange and the destructor. Notify raises the
 * owning TTabGroups' OnChange when the item sits in one and a handler is set. SetCustomColor seeds
 * the appearance from the pager's styler, when the owner offers one, before writing one colour
 * over it.
 */
#include "ribbon_appearance/TabGroups.h"

#include "foundation/gdiplus/LookFlags.h"

namespace ribbon {

TTabGroupItem::TTabGroupItem(TCollection* Collection)
    : TCollectionItem(Collection), FGroupAppearance(std::make_unique<TGroupAppearance>()) {
  // Any change inside the owned appearance counts as a change of the item.
  FGroupAppearance->OnChange = [this](TObject*) { Notify(); };
  // Made from zero through the setters, so the collection hears of the new item.
  FImageIndex = FTabIndexStart = FTabIndexEnd = 0;
  SetCaption(u"");
  SetCaptionAlignment(taLeftJustify);
  SetImageIndex(-1);
  SetTabIndexStart(-1);
  SetTabIndexEnd(-1);
}

TTabGroupItem::~TTabGroupItem() { Notify(); }

void TTabGroupItem::Notify() {
  if (auto* groups = dynamic_cast<TTabGroups*>(Collection()); groups != nullptr && groups->OnChange)
    groups->OnChange(groups);
}

void TTabGroupItem::SetInt(Integer& Field, Integer Value) {
  // An equal value returns without Notify: writing 5 over 5 raises no OnChange.
  if (Field == Value) return;
  Field = Value;
  Notify();
}

void TTabGroupItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Notify();
}

void TTabGroupItem::SetCaptionAlignment(TAlignment Value) {
  if (FCaptionAlignment == Value) return;
  FCaptionAlignment = Value;
  Notify();
}

void TTabGroupItem::SetDefaultAppearance(bool Value) {
  if (FDefaultAppearance == Value) return;
  FDefaultAppearance = Value;
  Notify();
}

void TTabGroupItem::SetWideCaption(const String& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  Notify();
}

void TTabGroupItem::Assign(TPersistent* Source) {
  // Nothing to take, as with every appearance of the ribbon.
  if (Source == nullptr) return;
  if (auto* s = dynamic_cast<TTabGroupItem*>(Source)) {
    SetCaption(s->FCaption);
    SetImageIndex(s->FImageIndex);
    SetTabIndexStart(s->FTabIndexStart);
    SetTabIndexEnd(s->FTabIndexEnd);
    FTag = s->FTag;
    FItemObject = s->FItemObject;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TTabGroupItem::SetCustomColor(TColor Value) {
  SetDefaultAppearance(false);
  auto* groups = dynamic_cast<TTabGroups*>(Collection());
  // Copying the styler first leaves only the colours written below differing from it.
  if (auto* host = groups != nullptr ? dynamic_cast<ITabGroupsHost*>(groups->GetOwner()) : nullptr)
    if (TGroupAppearance* styler = host->CurrentStylerGroupAppearance()) FGroupAppearance->Assign(styler);
  FGroupAppearance->SetBorderColor(Value);
  // Only with the scenic flag do the body colours take Value too; otherwise they keep what the
  // styler or earlier settings gave.
  if (gdiplus::GetScenicRibbonFlag()) {
    FGroupAppearance->SetColor(Value);
    FGroupAppearance->SetColorTo(Value);
    FGroupAppearance->SetColorMirror(Value);
  }
  FGroupAppearance->SetColorMirrorTo(Value);
  TCustomTabAppearance* tab = FGroupAppearance->TabAppearance();
  tab->SetBorderColorSelectedHot(Value);
  tab->SetBorderColorDown(Value);
  tab->SetBorderColorSelected(Value);
  tab->SetBorderColorHot(Value);
}

// Registering TTabGroupItem as the item class makes Add and Insert create that type, which the
// header's static_casts rely on.
TTabGroups::TTabGroups(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TTabGroupItem>()) {}

}  // namespace ribbon
