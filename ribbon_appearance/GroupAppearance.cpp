/*
 * Three appearance objects store colours and raise OnChange from SetColour only when a value
 * differs. TGroupAppearance owns a caption appearance, a page background, a tab appearance, a
 * toolbar appearance and a font. Its constructor points the first four OnChange handlers at its
 * own Changed, so their notifying changes surface as one group notice. Each Assign copies most
 * fields directly and ends with one or two setters, so a copy raises events only when those final
 * values differ.
 */
#include "ribbon_appearance/GroupAppearance.h"

#include "foundation/style/VornStyle.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

// ---------------------------------------------------------------------------
// TCaptionAppearance

void TCaptionAppearance::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(this);
}

void TCaptionAppearance::Assign(TPersistent* Source) {
  if (Source == nullptr) return;
  if (auto* s = dynamic_cast<TCaptionAppearance*>(Source)) {
    FCaptionColor = s->FCaptionColor;
    FCaptionColorTo = s->FCaptionColorTo;
    FCaptionTextColor = s->FCaptionTextColor;
    FCaptionBorderColor = s->FCaptionBorderColor;
    FCaptionBorderColorHot = s->FCaptionBorderColorHot;
    FCaptionColorHot = s->FCaptionColorHot;
    // Example: a source that differs only in CaptionColor has it copied silently and raises
    // nothing, while one that differs in CaptionTextColorHot raises one event.
    SetCaptionColorHotTo(s->FCaptionColorHotTo);
    SetCaptionTextColorHot(s->FCaptionTextColorHot);
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// TToolBarAppearance

TToolBarAppearance::TToolBarAppearance()
    : FColor(std::make_unique<toolbar::TGradientBackground>()),
      FColorHot(std::make_unique<toolbar::TGradientBackground>()) {
  // The hot gradient paints nothing until a look gives it colours.
  FColorHot->SetColor(clNone);
  FColorHot->SetColorTo(clNone);
}

TToolBarAppearance::~TToolBarAppearance() = default;

void TToolBarAppearance::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(this);
}

void TToolBarAppearance::Assign(TPersistent* Source) {
  if (Source == nullptr) return;
  if (auto* s = dynamic_cast<TToolBarAppearance*>(Source)) {
    FColor->Assign(s->FColor.get());
    FColorHot->Assign(s->FColorHot.get());
    FBorderColor = s->FBorderColor;
    FBorderColorHot = s->FBorderColorHot;
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// TGroupAppearance

TGroupAppearance::TGroupAppearance()
    : FCaptionAppearance(std::make_unique<TCaptionAppearance>()),
      FPageAppearance(std::make_unique<TVistaPageBackground>()),
      FToolBarAppearance(std::make_unique<TToolBarAppearance>()),
      FTabAppearance(std::make_unique<TCustomTabAppearance>()),
      FFont(std::make_unique<TFont>()) {
  ApplyRibbonDefaultFont(FFont.get());
  // Each lambda replaces whatever handler the sub-object had. It captures this, and the
  // sub-objects are destroyed together with this object.
  auto chain = [this](TObject*) { Changed(); };
  FCaptionAppearance->OnChange = chain;
  FPageAppearance->OnChange = chain;
  FTabAppearance->OnChange = chain;
  FToolBarAppearance->OnChange = chain;
}

TGroupAppearance::~TGroupAppearance() = default;

void TGroupAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TGroupAppearance::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TGroupAppearance::SetGradientValue(TGDIPGradient& Field, TGDIPGradient Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TGroupAppearance::SetSystemFont(bool Value) {
  FSystemFont = Value;
  // False only records the choice; the font keeps its current attributes.
  if (Value) toolbar::ApplyDefaultFont(FFont.get(), HasGetLocaleInfoEx());
}

void TGroupAppearance::Assign(TPersistent* Source) {
  if (Source == nullptr) return;
  if (auto* s = dynamic_cast<TGroupAppearance*>(Source)) {
    FBackground = s->FBackground;
    // The caption and tab Assigns end in notifying setters, which reach this Changed through the
    // constructor's chain. A group OnChange handler may therefore run before Steps, the colours
    // and the font below are copied.
    FCaptionAppearance->Assign(s->FCaptionAppearance.get());
    FPageAppearance->Assign(s->FPageAppearance.get());
    FTabAppearance->Assign(s->FTabAppearance.get());
    FToolBarAppearance->Assign(s->FToolBarAppearance.get());
    FSteps = s->FSteps;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    FBorderColor = s->FBorderColor;
    FTextColor = s->FTextColor;
    FFont->Assign(s->FFont.get());
    // The gradients are the only group fields copied through setters, so only they can raise this
    // object's own notice here.
    SetGradient(s->FGradient);
    SetGradientMirror(s->FGradientMirror);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace ribbon
