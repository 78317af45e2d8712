/*
 * Keeps the hint texts of the pager's buttons. SetText stores a differing text and raises OnChange
 * through the virtual Changed, while Assign copies all four texts silently and ignores any other
 * source.
 */
#include "ribbon_appearance/PagerHints.h"

namespace ribbon {

void TPagerHints::Changed() {
  if (OnChange) OnChange(this);
}

void TPagerHints::SetText(String& Field, const String& Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TPagerHints::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPagerHints*>(Source);
  if (s == nullptr) return;
  FMDIMaximizeBtnHint = s->FMDIMaximizeBtnHint;
  FMDIMinimizeBtnHint = s->FMDIMinimizeBtnHint;
  FMDICloseBtnHint = s->FMDICloseBtnHint;
  FHelpBtnHint = s->FHelpBtnHint;
}

}  // namespace ribbon
