/*
 * Stores the quick-access toolbar colours and Steps. SetColour and SetSteps raise OnChange only
 * for a differing value.
 */
#include "ribbon_appearance/QATAppearance.h"

namespace ribbon {

void TQATAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TQATAppearance::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TQATAppearance::SetSteps(Integer V) {
  if (FSteps == V) return;
  FSteps = V;
  Changed();
}

void TQATAppearance::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TQATAppearance*>(Source)) {
    FBorderColor = s->FBorderColor;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FFullSizeBorderColor = s->FFullSizeBorderColor;
    FFullSizeColor = s->FFullSizeColor;
    // This is the one notifying step: a copy raises OnChange only when FullSizeColorTo differs,
    // whatever the five colours above did.
    SetFullSizeColorTo(s->FFullSizeColorTo);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace ribbon
