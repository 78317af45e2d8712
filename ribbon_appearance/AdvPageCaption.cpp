/*
 * Holds the caption bar settings and reports stored changes through OnChange, with each setter
 * ending in Changed. SetVisible and SetHeight raise HeightUpdate before calling Changed, and
 * Changed clears it after the handler, so the flag can only be seen from inside OnChange.
 */
#include "ribbon_appearance/AdvPageCaption.h"

namespace ribbon {

TAdvPageCaption::~TAdvPageCaption() { *FAlive = false; }

void TAdvPageCaption::Changed() {
  // The owner's handler may free the owner, and this caption with it.
  const std::shared_ptr<bool> alive = FAlive;
  if (OnChange) OnChange(this);
  // The local copy keeps the flag alive even if the handler destroyed this caption, whose
  // destructor sets it false.
  if (*alive) FHeightUpdate = false;
}

void TAdvPageCaption::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TAdvPageCaption::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FHeightUpdate = true;
  Changed();
}

void TAdvPageCaption::SetHeight(Integer Value) {
  if (FHeight != Value) {
    FHeight = Value;
    FHeightUpdate = true;
  }
  Changed();
}

void TAdvPageCaption::SetIndent(Integer Value) {
  if (FIndent == Value) return;
  FIndent = Value;
  Changed();
}

void TAdvPageCaption::SetMinWidth(Integer Value) {
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  Changed();
}

void TAdvPageCaption::SetWideCaption(const String& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  Changed();
}

void TAdvPageCaption::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TAdvPageCaption*>(Source)) {
    FCaption = s->FCaption;
    FHeight = s->FHeight;
    // Caption and Height were stored silently, so OnChange fires only if Visible, Indent or
    // MinWidth differ.
    SetVisible(s->FVisible);
    SetIndent(s->FIndent);
    SetMinWidth(s->FMinWidth);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace ribbon
