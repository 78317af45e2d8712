/*
 * Implements change notification and copying for the toolbar colour records. Each record reports a
 * change by calling its OnChange handler from Changed. The setters reach Changed in one of two
 * ways: most skip an unchanged value, while the gradient background's setters always notify.
 * Assign copies fields directly and stays silent, except the container record, which copies
 * through its setters. The Vista gradient ties its owned mirror's OnChange to its own Changed, so
 * anyone listening to the gradient also hears about mirror edits.
 */
#include "toolbar_shared/ToolBarAppearance.h"

#include "foundation/style/VornStyle.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

// ---------------------------------------------------------------------------
// TButtonAppearance

TButtonAppearance::TButtonAppearance() : FCaptionFont(std::make_unique<TFont>()) {
  FCaptionFont->SetHeight(-11);
  // ApplyDefaultFont sets both the name and the height, so the -11 written just above is replaced.
  // The font becomes Segoe UI at -12 when the test is true, or Tahoma at -11 when it is false.
  ApplyDefaultFont(FCaptionFont.get(), HasGetLocaleInfoEx());
}

TButtonAppearance::~TButtonAppearance() = default;

void TButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// Field is a reference, so this one helper serves every notifying colour setter. An equal value
// returns before anything is stored or announced.
void TButtonAppearance::SetValue(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TButtonAppearance::SetGradientDirection(TGradientDirection V) {
  if (FGradientDirection == V) return;
  FGradientDirection = V;
  Changed();
}

void TButtonAppearance::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Changed();
}

void TButtonAppearance::SetSystemFont(bool Value) {
  if (FSystemFont == Value) return;
  FSystemFont = Value;
  // Switching to false keeps whatever font is currently set. Only a switch to true resets the
  // font.
  if (Value) ApplyDefaultFont(FCaptionFont.get(), HasGetLocaleInfoEx());
}

void TButtonAppearance::Assign(TPersistent* Source) {
  // The cast also accepts descendants. A null or foreign source returns and leaves this record
  // untouched.
  auto* s = dynamic_cast<TButtonAppearance*>(Source);
  if (s == nullptr) return;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorDown = s->FColorDown;
  FColorDownTo = s->FColorDownTo;
  FColorChecked = s->FColorChecked;
  FColorCheckedTo = s->FColorCheckedTo;
  FCaptionTextColor = s->FCaptionTextColor;
  FCaptionTextColorHot = s->FCaptionTextColorHot;
  FCaptionTextColorDown = s->FCaptionTextColorDown;
  FCaptionTextColorChecked = s->FCaptionTextColorChecked;
  FGradientDirection = s->FGradientDirection;
  FBorderColor = s->FBorderColor;
  FBorderHotColor = s->FBorderHotColor;
  FBorderDownColor = s->FBorderDownColor;
  FBorderCheckedColor = s->FBorderCheckedColor;
}

// ---------------------------------------------------------------------------
// TGradientBackground

void TGradientBackground::Changed() {
  if (OnChange) OnChange(this);
}

void TGradientBackground::SetSteps(Integer V) {
  // There is no equality guard here. Setting Steps to 64 when it is already 64 still fires
  // OnChange.
  FSteps = V;
  Changed();
}

void TGradientBackground::SetColor(TColor V) {
  FColor = V;
  Changed();
}

void TGradientBackground::SetColorTo(TColor V) {
  FColorTo = V;
  Changed();
}

void TGradientBackground::SetDirection(TGradientDirection V) {
  FDirection = V;
  Changed();
}

void TGradientBackground::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGradientBackground*>(Source);
  if (s == nullptr) return;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FDirection = s->FDirection;
  FSteps = s->FSteps;
}

// ---------------------------------------------------------------------------
// TMirrorGradient

void TMirrorGradient::Changed() {
  if (OnChange) OnChange(this);
}

void TMirrorGradient::SetValue(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TMirrorGradient::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TMirrorGradient*>(Source)) {
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// TVistaGradientBackground

TVistaGradientBackground::TVistaGradientBackground() : FMirror(std::make_unique<TMirrorGradient>()) {
  // A mirror colour is part of the face the owner paints: its change must
  // reach whoever listens to this record.
  FMirror->OnChange = [this](TObject*) { Changed(); };
}

TVistaGradientBackground::~TVistaGradientBackground() = default;

void TVistaGradientBackground::Assign(TPersistent* Source) {
  // The base copy runs first. The mirror's Assign does not call Changed, so the forwarded handler
  // stays quiet and the whole copy raises no OnChange.
  TGradientBackground::Assign(Source);
  if (auto* s = dynamic_cast<TVistaGradientBackground*>(Source)) FMirror->Assign(s->FMirror.get());
}

// ---------------------------------------------------------------------------
// TContainerAppearance

void TContainerAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TContainerAppearance::SetLineColor(TColor V) {
  if (FLineColor == V) return;
  FLineColor = V;
  Changed();
}

void TContainerAppearance::SetLine3D(bool V) {
  if (FLine3D == V) return;
  FLine3D = V;
  Changed();
}

void TContainerAppearance::Assign(TPersistent* Source) {
  // Returning here keeps nullptr away from the inherited Assign.
  if (Source == nullptr) return;
  if (auto* s = dynamic_cast<TContainerAppearance*>(Source)) {
    // Each differing value fires its own OnChange. A source that differs in both fields gives two
    // calls, and an identical source gives none.
    SetLineColor(s->FLineColor);
    SetLine3D(s->FLine3D);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace toolbar
