/*
 * Backgrounds hold gradient colours, gradient kinds and a step count; a setter stores only a
 * changed value and then calls Changed, which raises OnChange when a handler is set. Assign writes
 * colours and steps straight into the fields and only the two gradients through their setters. The
 * text background adds an owned font, given the ribbon default when made.
 */
#include "ribbon_appearance/VistaBackground.h"

#include "foundation/style/VornStyle.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

void ApplyRibbonDefaultFont(TFont* Font) {
  if (Font == nullptr) return;
  toolbar::ApplyDefaultFont(Font, HasGetLocaleInfoEx());
  // A negative height is a character height in pixels, as VCL fonts read it.
  Font->SetHeight(-11);
  Font->SetStyle({});
}

void TVistaBackground::Changed() {
  if (OnChange) OnChange(this);
}

void TVistaBackground::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TVistaBackground::SetGradientValue(TGDIPGradient& Field, TGDIPGradient Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TVistaBackground::SetSteps(Integer V) {
  if (FSteps == V) return;
  FSteps = V;
  Changed();
}

void TVistaBackground::Assign(TPersistent* Source) {
  if (Source == nullptr) return;
  if (auto* s = dynamic_cast<TVistaBackground*>(Source)) {
    FSteps = s->FSteps;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    FBorderColor = s->FBorderColor;
    FShadowColor = s->FShadowColor;
    FHighLightColor = s->FHighLightColor;
    // Only a differing gradient raises OnChange here: a source that differs in colours alone
    // leaves OnChange silent.
    SetGradient(s->FGradient);
    SetGradientMirror(s->FGradientMirror);
    return;
  }
  TPersistent::Assign(Source);
}

TVistaTextBackground::TVistaTextBackground() : FFont(std::make_unique<TFont>()) {
  ApplyRibbonDefaultFont(FFont.get());
}

TVistaTextBackground::~TVistaTextBackground() = default;

void TVistaTextBackground::SetSystemFont(bool Value) {
  FSystemFont = Value;
  if (Value) toolbar::ApplyDefaultFont(FFont.get(), HasGetLocaleInfoEx());
}

void TVistaTextBackground::Assign(TPersistent* Source) {
  // The base runs first: from a source of another class it raises before the text part is reached.
  TVistaBackground::Assign(Source);
  if (auto* s = dynamic_cast<TVistaTextBackground*>(Source)) {
    SetTextColor(s->FTextColor);
    SetTextColorExtended(s->FTextColorExtended);
    FFont->Assign(s->FFont.get());
  }
}

}  // namespace ribbon
