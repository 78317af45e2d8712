/*
 * Describes the ribbon tab row in three parts. TCustomTabAppearance stores per-state colours and
 * gradients with an owned font and background gradient, and the background's change notices are
 * routed into its own Changed and so reach OnChange. TATBTabSettings stores margins and height,
 * raising OnChange for each differing value, and reads and writes glass through a gdiplus flag
 * shared by the whole process. TATBTabScroller keeps a min, max and position, with bound checks
 * that reject a min above the max or a max below the min.
 */
#include "ribbon_appearance/TabAppearance.h"

#include "foundation/gdiplus/LookFlags.h"
#include "foundation/style/VornStyle.h"
#include "ribbon_appearance/VistaBackground.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

TCustomTabAppearance::TCustomTabAppearance()
    : FBackGround(std::make_unique<toolbar::TGradientBackground>()), FFont(std::make_unique<TFont>()) {
  ApplyRibbonDefaultFont(FFont.get());
  // The background is owned here, so the captured this outlives every call of this handler.
  FBackGround->OnChange = [this](TObject*) { Changed(); };
}

TCustomTabAppearance::~TCustomTabAppearance() = default;

void TCustomTabAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TCustomTabAppearance::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TCustomTabAppearance::SetGradientValue(TGDIPGradient& Field, TGDIPGradient Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TCustomTabAppearance::SetSystemFont(bool Value) {
  FSystemFont = Value;
  if (Value) toolbar::ApplyDefaultFont(FFont.get(), HasGetLocaleInfoEx());
}

void TCustomTabAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCustomTabAppearance*>(Source);
  // Unlike the other appearances, a foreign or null source is dropped silently instead of raising
  // the inherited error.
  if (s == nullptr) return;
  FBorderColor = s->FBorderColor;
  FBorderColorHot = s->FBorderColorHot;
  FBorderColorSelectedHot = s->FBorderColorSelectedHot;
  FBorderColorDown = s->FBorderColorDown;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorSelectedTo = s->FColorSelectedTo;
  FBorderColorDisabled = s->FBorderColorDisabled;
  FBorderColorSelected = s->FBorderColorSelected;
  FColorDisabled = s->FColorDisabled;
  FColorDisabledTo = s->FColorDisabledTo;
  FColorSelected = s->FColorSelected;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FColorMirrorHot = s->FColorMirrorHot;
  FColorMirrorHotTo = s->FColorMirrorHotTo;
  FGradient = s->FGradient;
  FGradientMirror = s->FGradientMirror;
  FGradientHot = s->FGradientHot;
  FGradientMirrorHot = s->FGradientMirrorHot;
  FGradientSelected = s->FGradientSelected;
  FGradientMirrorSelected = s->FGradientMirrorSelected;
  FGradientDisabled = s->FGradientDisabled;
  FGradientMirrorDisabled = s->FGradientMirrorDisabled;
  FColorMirrorDisabledTo = s->FColorMirrorDisabledTo;
  FColorMirrorDisabled = s->FColorMirrorDisabled;
  FColorMirrorSelectedTo = s->FColorMirrorSelectedTo;
  FColorMirrorSelected = s->FColorMirrorSelected;
  FTextColorDisabled = s->FTextColorDisabled;
  FTextColorSelected = s->FTextColorSelected;
  FShadowColor = s->FShadowColor;
  FHighLightColor = s->FHighLightColor;
  FHighLightColorHot = s->FHighLightColorHot;
  FHighLightColorSelected = s->FHighLightColorSelected;
  FHighLightColorSelectedHot = s->FHighLightColorSelectedHot;
  FHighLightColorDown = s->FHighLightColorDown;
  // The own text height stays: the pager scales it.
  const Integer height = FFont->Height();
  FFont->Assign(s->FFont.get());
  FFont->SetHeight(height);
  // Only these two setters notify, so a copy raises at most two OnChange events, and none when
  // both text colours already match.
  SetTextColor(s->FTextColor);
  SetTextColorHot(s->FTextColorHot);
  FBackGround->Assign(s->FBackGround.get());
}

void TCustomTabAppearance::ClearValues() {
  // Pointers into the fields let one loop reset all of them. Nothing is raised, so listeners hear
  // of the reset only on a later notifying change.
  for (TColor* c : {&FBorderColor, &FBorderColorHot, &FBorderColorSelected, &FBorderColorSelectedHot,
                    &FBorderColorDisabled, &FBorderColorDown, &FColor, &FColorTo, &FColorSelected,
                    &FColorSelectedTo, &FColorDisabled, &FColorDisabledTo, &FColorHot, &FColorHotTo,
                    &FColorMirror, &FColorMirrorTo, &FColorMirrorHot, &FColorMirrorHotTo, &FColorMirrorSelected,
                    &FColorMirrorSelectedTo, &FColorMirrorDisabled, &FColorMirrorDisabledTo, &FTextColor,
                    &FTextColorHot, &FTextColorSelected, &FTextColorDisabled, &FShadowColor, &FHighLightColor,
                    &FHighLightColorHot, &FHighLightColorSelected, &FHighLightColorSelectedHot,
                    &FHighLightColorDown})
    *c = clNone;
}

// ---------------------------------------------------------------------------
// TATBTabSettings

void TATBTabSettings::SetValue(Integer& Field, Integer Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(this);
}

void TATBTabSettings::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TATBTabSettings*>(Source)) {
    // Each setter fires separately: a source that differs in Height and EndMargin raises OnChange
    // twice, the first time with EndMargin still holding its old value.
    SetLeftMargin(s->FLeftMargin);
    SetRightMargin(s->FRightMargin);
    SetHeight(s->FHeight);
    SetStartMargin(s->FStartMargin);
    SetEndMargin(s->FEndMargin);
    return;
  }
  TPersistent::Assign(Source);
}

bool TATBTabSettings::Glass() const { return gdiplus::GetGlassFlag(); }

void TATBTabSettings::SetGlass(bool Value) {
  // The check is against the shared flag, so when two settings objects both set true, only the
  // first one changes it and fires OnGlassChange.
  if (Value == gdiplus::GetGlassFlag()) return;
  gdiplus::SetGlassFlag(Value);
  if (OnGlassChange) OnGlassChange(this);
}

// ---------------------------------------------------------------------------
// TATBTabScroller

void TATBTabScroller::SetMin(Integer Value) {
  // With Min 0 and Max 0, SetMin(5) is ignored, so raise Max first and then Min.
  if (FMax >= Value) FMin = Value;
}

void TATBTabScroller::SetMax(Integer Value) {
  // Likewise, SetMax(-1) with Min 0 is ignored, so lower Min before Max. Neither setter moves
  // Position into the new range.
  if (Value >= FMin) FMax = Value;
}

}  // namespace ribbon
