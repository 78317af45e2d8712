/*
 * A GDI+-drawn progress bar that can glide toward a new position, sweep a glow band over its fill,
 * or run a marquee. Setters clamp and store the target in FPositionTo. AnimationTick, on the
 * animation timer, steps FPosition toward that target, reports each step through OnPositionChanged
 * and also moves the glow position FGlowPos, which MarqueeTick moves in marquee style.
 * UpdateTimers runs each timer only while the bar is on a showing form and its style uses that
 * timer. Calls into application handlers are wrapped in TDestroyWatch, so nothing is touched after
 * the bar is freed.
 */
#include "controls/AdvSmoothProgressBar.h"

#include <cmath>

#include "foundation/gdiplus/GPBrush.h"
#include "foundation/gdiplus/GPGraphics.h"
#include "foundation/gdiplus/GPRegion.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"

using namespace gdiplus;

namespace {

// Moves Value a step toward Target; answers false (Value = Target) once it is within Tolerance.
bool SmoothProgressStepToward(Double& Value, Double Target, Double Tolerance, Double StepSize) {
  // Both ends of the tolerance band are excluded.
  if (Target - Tolerance < Value && Value < Target + Tolerance) {
    Value = Target;
    return false;
  }
  // A step of at least Tolerance keeps the value moving. AnimationTick passes a fifteenth of the
  // remaining distance, so the value never passes Target. From 0 to 100 the steps are 6.67, then
  // 6.22, shrinking by 14/15 each tick, and about 267 ticks bring the value within 0.000001.
  Double d = std::max(StepSize, Tolerance);
  Value += Value < Target ? d : -d;
  return true;
}

// The colours of one look: background fill, progress fill, and whether the
// glossy overlays and shadows are kept.
struct TSmoothProgressPreset {
  TColor BackColor, BackColorTo, BackBorder;
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo, Border;
  // For flat rows, ApplyPreset switches overlays and shadows off.
  bool Flat;
};

constexpr TColor SPNone = clNone;

// Indexed by TVornStyle; tsCustom's row is never read.
constexpr TSmoothProgressPreset SmoothProgressPresets[] = {
    /* tsOffice2003Blue */ {0xFFD2AF, 0xFFD2AF, 0xC0C0C0, 0xFCE1CB, 0xE0A57D, SPNone, SPNone, 0x962D00, false},
    /* tsOffice2003Silver */ {0xE6D8D8, 0xE6D8D8, 0xC0C0C0, 0xECE2E1, 0xB39698, SPNone, SPNone, 0x947C7C, false},
    /* tsOffice2003Olive */ {0xCFF0EA, 0xCFF0EA, 0xC0C0C0, 0xCFF0EA, 0x8CC0B1, SPNone, SPNone, 0x588060, false},
    /* tsOffice2003Classic */ {0xF2F2F2, 0xF2F2F2, 0xC0C0C0, 0xFFFFFF, 0xC9D1D5, SPNone, SPNone, 0x808080, false},
    /* tsOffice2007Luna */ {0xFFD2AF, 0xFFD2AF, 0xC0C0C0, 0xFFEFE3, 0xFFDDC4, 0xFFD1AD, 0xFFDBC0, 0xFFD1AD, false},
    /* tsOffice2007Obsidian */ {0x5C534C, 0x5C534C, 0x414141, 0xF2F1F0, 0xC9C2BD, 0xB5ACA5, 0xCBC5C1, 0x5C534C, false},
    /* tsWindowsXP */ {0xF0F0F0, 0xF0F0F0, 0xC0C0C0, 0x9CF09C, 0x26B626, 0x26B626, 0x9CF09C, 0x1E901E, false},
    /* tsWhidbey */ {0xEBEEEF, 0xEBEEEF, 0xC0C0C0, 0xF5F9FA, 0xA8C0C0, 0xA8C0C0, 0xF5F9FA, 0x7A9090, false},
    /* tsCustom */ {SPNone, SPNone, SPNone, SPNone, SPNone, SPNone, SPNone, SPNone, false},
    /* tsOffice2007Silver */ {0xF8F3F0, 0xF8F3F0, 0xC0C0C0, 0xF8F7F6, 0xE8E0DB, 0xDCD1CA, 0xE6DED8, 0x766A61, false},
    /* tsWindowsVista */ {0xFDF8F1, 0xFDF8F1, 0xC0C0C0, 0xFCEFD5, 0xFBE7C0, 0xF9DBA6, 0xFCE8C8, 0xDBB97D, false},
    /* tsWindows7 */ {0xF5F5F5, 0xF5F5F5, 0xC0C0C0, 0xFDF4E6, 0xFCE8CC, 0xF8D8A8, 0xFBE6C4, 0xCEA266, false},
    /* tsTerminal */ {0xFFFFFF, 0xFFFFFF, 0x808080, 0xC0C0C0, 0xC0C0C0, SPNone, SPNone, 0x808080, false},
    /* tsOffice2010Blue */ {0xFDF6EF, 0xFDF6EF, 0xC0C0C0, 0xFDEADA, 0xF5D3B6, 0xEFC49F, 0xF6DDC6, 0xA78F79, false},
    /* tsOffice2010Silver */ {0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0xF5F3F2, 0xE5DFDB, 0xD6CDC7, 0xE8E2DE, 0xA39A93, false},
    /* tsOffice2010Black */ {0x6D6D6D, 0x6D6D6D, 0x2C2C2C, 0xBFBFBF, 0x919191, 0x7F7F7F, 0x9F9F9F, 0x2C2C2C, false},
    /* tsWindows8 */ {0xFFFFFF, 0xFFFFFF, 0xDCDBDA, 0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xE4A262, true},
    /* tsOffice2013White */ {0xFFFFFF, 0xFFFFFF, 0xD4D4D4, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xE59D56, true},
    /* tsOffice2013LightGray */ {0xF6F6F6, 0xF6F6F6, 0xC6C6C6, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xE59D56, true},
    /* tsOffice2013Gray */ {0xE5E5E5, 0xE5E5E5, 0xABABAB, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xFCE2C8, 0xE59D56, true},
    /* tsWindows10 */ {0xFFFFFF, 0xFFFFFF, 0xDCDBDA, 0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xF7E0C9, 0xE4A262, true},
    /* tsOffice2016White */ {0xFFFFFF, 0xFFFFFF, 0xD4D4D4, 0xF2E1D5, 0xF2E1D5, 0xF2E1D5, 0xF2E1D5, 0xF2E1D5, true},
    /* tsOffice2016Gray */ {0xB2B2B2, 0xB2B2B2, 0x444444, 0xF2E1D5, 0xF2E1D5, 0xF2E1D5, 0xF2E1D5, 0xF2E1D5, true},
    /* tsOffice2016Black */ {0x363636, 0x363636, 0x444444, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, true},
    /* tsOffice2019White */ {0xFFFFFF, 0xFFFFFF, 0xABABAB, 0xE3BDA3, SPNone, SPNone, SPNone, 0xE3BDA3, true},
    /* tsOffice2019Gray */ {0xE5E5E5, 0xE5E5E5, 0x999999, 0xC8A690, SPNone, SPNone, SPNone, 0xC8A690, true},
    /* tsOffice2019Black */ {0x303132, 0x303132, 0x6A6A6A, 0x7A5A44, SPNone, SPNone, SPNone, 0x7A5A44, true},
};

// The three 2019 rows get their own font colour and no mirror gradient in ApplyPreset.
bool SmoothProgressIs2019(TVornStyle s) {
  return s == tsOffice2019White || s == tsOffice2019Gray || s == tsOffice2019Black;
}

}  // namespace

// The timers are created without an owner; the unique_ptr members own them.
TAdvSmoothProgressBar::TAdvSmoothProgressBar(TComponent* AOwner)
    : TCustomControl(AOwner),
      FAppearance(std::make_unique<TGDIPProgress>()),
      FAnimationTimer(std::make_unique<TTimer>(nullptr)),
      FMarqueeTimer(std::make_unique<TTimer>(nullptr)) {
  SetDoubleBuffered(true);
  FAppearance->OnChange = [this](TObject* s) { AppearanceChanged(s); };
  // The value text is asked of the application before drawing starts (see
  // Paint): a handler that frees the bar must not leave the drawing half done.
  FAppearance->OnDrawValue = [this](TObject*, const String&, String& Text) { Text = FValueText; };
  // The 10 ms interval is the unit that glide and glow steps are counted in.
  FAnimationTimer->SetInterval(10);
  FAnimationTimer->OnTimer = [this](TObject* s) { AnimationTick(s); };
  FMarqueeTimer->SetInterval(Cardinal(FMarqueeInterval));
  FMarqueeTimer->OnTimer = [this](TObject* s) { MarqueeTick(s); };
  SetTabStop(true);
  SetBounds(Left(), Top(), 150, 17);
  UpdateTimers();
}

// Both timers are stopped before their owning members are destroyed.
TAdvSmoothProgressBar::~TAdvSmoothProgressBar() {
  FAnimationTimer->SetEnabled(false);
  FMarqueeTimer->SetEnabled(false);
}

// Any source that is not a bar is ignored. FPosition is taken as is, without SetPosition's
// clamping or gliding.
void TAdvSmoothProgressBar::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAdvSmoothProgressBar*>(Source);
  if (!src) return;
  FStep = src->FStep;
  FMinimum = src->FMinimum;
  FMaximum = src->FMaximum;
  FPosition = src->FPosition;
  FGlowAnimation = src->FGlowAnimation;
  FProgressAnimation = src->FProgressAnimation;
  FAppearance->Assign(src->FAppearance.get());
  FStyle = src->FStyle;
  FMarqueeInterval = src->FMarqueeInterval;
  FMarqueeColor = src->FMarqueeColor;
  FMarqueeSize = src->FMarqueeSize;
  Invalidate();
}

// Positions set at design time or while loading apply at once.
bool TAdvSmoothProgressBar::AnimationActive() const {
  return FProgressAnimation && !FComponentState.Contains(csDesigning) && !FComponentState.Contains(csLoading);
}

bool TAdvSmoothProgressBar::GlowActive() const {
  return FGlowAnimation && !FComponentState.Contains(csDesigning) && !FComponentState.Contains(csLoading);
}

// Answers false when the handler freed the bar, and callers then return without touching members.
bool TAdvSmoothProgressBar::PositionChanged(Double Value) {
  if (!OnPositionChanged) return true;
  // The application's handler may free the bar.
  TDestroyWatch watch(this);
  OnPositionChanged(this, Value);
  return !watch.Gone();
}

bool TAdvSmoothProgressBar::AnimationInProgress() const {
  // A glide counts as running while the shown position is 0.001 or more from the target.
  return AnimationActive() && std::fabs(FPositionTemp - FPositionTo) >= 0.001;
}

void TAdvSmoothProgressBar::SetPosition(Double Value) {
  // NaN is ignored. The target is clamped to the range: with 0 to 100, 150 becomes 100.
  if (std::isnan(Value)) return;
  const bool wasAnimating = AnimationInProgress();
  Double target = Value;
  if (target < FMinimum) target = FMinimum;
  if (target >= FMaximum) target = FMaximum;
  FPositionTo = target;
  // A new value during a glide snaps the shown position to it. The next tick then finds nothing to
  // step, ends the glide and reports the position.
  if (wasAnimating) {
    FPosition = FPositionTemp = target;
    Invalidate();
  }
  if (AnimationActive()) {
    FAnimate = true;
  } else {
    FPosition = FPositionTemp = target;
    if (!PositionChanged(target)) return;
    Invalidate();
  }
  UpdateTimers();
}

void TAdvSmoothProgressBar::SetMinimum(Double Value) {
  if (std::isnan(Value) || Value == FMinimum) return;
  FMinimum = Value;
  // A minimum above the position pulls it up. While animation is active only the target moves, and
  // the ticks glide to it. SetMaximum does the same downward.
  if (FMinimum > FPosition) {
    if (!AnimationActive()) FPosition = FPositionTemp = FMinimum;
    FPositionTo = FMinimum;
  }
  Invalidate();
  UpdateTimers();
}

void TAdvSmoothProgressBar::SetMaximum(Double Value) {
  if (std::isnan(Value) || Value == FMaximum) return;
  FMaximum = Value;
  if (FMaximum < FPosition) {
    if (!AnimationActive()) FPosition = FPositionTemp = FMaximum;
    FPositionTo = FMaximum;
  }
  Invalidate();
  UpdateTimers();
}

void TAdvSmoothProgressBar::SetStep(Double Value) {
  if (std::isnan(Value) || Value == FStep) return;
  FStep = Value;
  Invalidate();
}

void TAdvSmoothProgressBar::SetProgressAnimation(bool Value) {
  if (Value != FProgressAnimation) {
    FProgressAnimation = Value;
    Invalidate();
  }
  // Switching animation off calls SetPosition with the target, so any running glide ends there at
  // once.
  if (!Value) SetPosition(FPositionTo);
  UpdateTimers();
}

void TAdvSmoothProgressBar::SetGlowAnimation(bool Value) {
  if (Value == FGlowAnimation) return;
  FGlowAnimation = Value;
  Invalidate();
  UpdateTimers();
}

void TAdvSmoothProgressBar::SetAppearance(TGDIPProgress* Value) {
  if (Value && Value != FAppearance.get()) FAppearance->Assign(Value);
}

void TAdvSmoothProgressBar::SetStyle(TProgressBarStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
  UpdateTimers();
}

void TAdvSmoothProgressBar::SetMarqueeInterval(Integer Value) {
  // Intervals below 1 ms are ignored.
  if (Value == FMarqueeInterval || Value < 1) return;
  FMarqueeInterval = Value;
  FMarqueeTimer->SetInterval(Cardinal(Value));
  Invalidate();
}

void TAdvSmoothProgressBar::SetMarqueeColor(TColor Value) {
  if (Value == FMarqueeColor) return;
  FMarqueeColor = Value;
  Invalidate();
}

void TAdvSmoothProgressBar::SetMarqueeSize(Integer Value) {
  if (Value == FMarqueeSize) return;
  FMarqueeSize = Value;
  Invalidate();
}

void TAdvSmoothProgressBar::SetDirection(TGDIPProgressDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  Invalidate();
}

// The animation timer runs only in normal style while gliding or while a glow is shown. The
// marquee timer runs only in marquee style. Both stay off at design time, during destruction and
// while the bar is off screen.
void TAdvSmoothProgressBar::UpdateTimers() {
  if (!FAnimationTimer || !FMarqueeTimer) return;
  const bool live = OnScreen() && !FComponentState.Contains(csDestroying) && !FComponentState.Contains(csDesigning);
  const bool moving = (AnimationActive() && FAnimate) || FPositionTo != FPositionTemp;
  const bool glowing = GlowActive() && FPosition > FMinimum;
  FAnimationTimer->SetEnabled(live && FStyle == pbstNormal && (moving || glowing));
  FMarqueeTimer->SetEnabled(live && FStyle == pbstMarquee);
}

// The bar, and every parent up to the top, must be visible, and the top control showing. A bar
// without a parent is never on screen.
bool TAdvSmoothProgressBar::OnScreen() const {
  const TControl* c = this;
  for (; c->Parent() != nullptr; c = c->Parent())
    if (!c->Visible()) return false;
  return c != this && c->Visible() && static_cast<const TWinControl*>(c)->Showing();
}

void TAdvSmoothProgressBar::AnimationTick(TObject*) {
  // A hidden form tells its children nothing: the first tick after it went
  // away stops the timers, and the next paint (the form shown again) restarts them.
  if (!OnScreen()) {
    UpdateTimers();
    return;
  }
  if ((AnimationActive() && FAnimate) || FPositionTo != FPositionTemp) {
    // A fifteenth of the remaining distance per tick makes the glide slow down as it nears the
    // target.
    const Double stepSize = std::fabs(FPositionTo - FPositionTemp) / 15;
    Double v = FPositionTemp;
    FDoAnimation = SmoothProgressStepToward(v, FPositionTo, 0.000001, stepSize);
    if (FDoAnimation) {
      FPosition = FPositionTemp = v;
    } else {
      FAnimate = false;
      FPosition = FPositionTemp = FPositionTo;
    }
    if (!PositionChanged(FPosition)) return;
    Invalidate();
  }
  // The glow waits 150 ticks while FGlowCount counts 10 per tick up to 1500. It then moves 3
  // pixels per tick along the progress rectangle. Past the far end it restarts at -60, two band
  // widths of 30, so it re-enters from outside, and the wait begins again.
  if (FPosition > FMinimum && GlowActive()) {
    if (FGlowCount >= 1500) FGlowPos += 3;
    const TRect r = Rect(0, 0, Width(), Height());
    const TGPRectF pr = FAppearance->CalculateProgressRectangle(r, FMinimum, FMaximum, FPosition, FDirection);
    const Double extent = FDirection == pbdVertical ? pr.Height : pr.Width;
    if (FGlowPos > extent) {
      FGlowCount = 0;
      FGlowPos = -60;
    } else {
      FGlowCount += 10;
    }
    Invalidate();
  }
  UpdateTimers();
}

// The marquee moves 8 pixels per tick. Past the far edge plus two band sizes, it restarts two band
// sizes before the near edge, where both halves of the band lie outside the bar.
void TAdvSmoothProgressBar::MarqueeTick(TObject*) {
  if (FComponentState.Contains(csDesigning) || FComponentState.Contains(csDestroying)) return;
  if (!OnScreen()) {
    UpdateTimers();
    return;
  }
  FGlowPos += 8;
  const Integer extent = FDirection == pbdVertical ? Height() : Width();
  if (FGlowPos > extent + 2 * FMarqueeSize) {
    FGlowCount = 0;
    FGlowPos = -2 * FMarqueeSize;
  }
  Invalidate();
}

// Transparency, any background opacity below 255, or rounded corners need the parent painted
// behind the bar.
bool TAdvSmoothProgressBar::NeedsParentBackground() const {
  const TGDIPFill* f = FAppearance->BackGroundFill();
  return FAppearance->Transparent() || f->Opacity() < 255 || f->OpacityTo() < 255 || f->OpacityMirror() < 255 ||
         f->OpacityMirrorTo() < 255 || f->Rounding() > 0;
}

// The background is reported as erased; Paint covers the whole client area itself.
void TAdvSmoothProgressBar::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TAdvSmoothProgressBar::Paint() {
  UpdateTimers();  // painted means shown: timers that rested while the form was hidden go on
  // In marquee style the value and the fill are shown as at zero.
  const Double shown = FStyle == pbstMarquee ? 0.0 : FPosition;
  if (FAppearance->ValueVisible()) {
    // FValueText is what the appearance's OnDrawValue hands back while it draws.
    FValueText = FAppearance->FormatValue(FMinimum, FMaximum, shown);
    if (OnDrawValue) {
      TDestroyWatch watch(this);
      OnDrawValue(FAppearance.get(), FAppearance->ValueFormat(), FValueText);
      if (watch.Gone()) return;
    }
  }
  HDC dc = Canvas()->Handle();
  if (NeedsParentBackground() && Parent()) {
    // The parent's paint (a form's OnPaint) may free the bar.
    TDestroyWatch watch(this);
    PaintParentBackground(dc);
    if (watch.Gone()) return;
  }
  TGPGraphics g(dc);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
  const TRect r = Rect(0, 0, Width(), Height());
  FRect = r;
  FAppearance->Draw(&g, r, FMinimum, FMaximum, shown, FDirection, 1.0f);
  // The band is stepped by the timer only above the minimum, so it is drawn under the same condition.
  if ((GlowActive() && FPosition > FMinimum) || FStyle == pbstMarquee) DrawGlow(g, r);
}

// The band is two gradient rectangles meeting at FGlowPos, one fading in to alpha 120 and one
// fading back out. In normal style it is white, 30 pixels per half and clipped to the progress
// rectangle. The marquee uses its own colour and size over the inside area.
void TAdvSmoothProgressBar::DrawGlow(TGPGraphics& g, const TRect& r) {
  const bool marquee = FStyle == pbstMarquee;
  const TColor c = marquee ? FMarqueeColor : TColor(0xFFFFFF);
  const Single s = Single(marquee ? FMarqueeSize : 30);
  std::unique_ptr<TGPRegion> clip;
  if (!marquee) {
    clip = std::make_unique<TGPRegion>(
        FAppearance->CalculateProgressRectangle(r, FMinimum, FMaximum, FPosition, FDirection));
    g.SetClip(clip.get());
  }
  const TGPRectF in = FAppearance->GetInsideRectF(r);
  const Single pos = Single(FGlowPos);
  TGPRectF first, second;
  GpLinearGradientMode mode;
  if (FDirection == pbdHorizontal) {
    first = GPRectF(pos - s, in.Y, s, in.Height);
    second = GPRectF(pos, in.Y, s, in.Height);
    mode = LinearGradientModeHorizontal;
  } else {
    // Measured from the bottom of the inside rectangle, wherever that starts.
    first = GPRectF(in.X, in.Y + in.Height - pos - s, in.Width, s);
    second = GPRectF(in.X, in.Y + in.Height - pos, in.Width, s);
    mode = LinearGradientModeVertical;
  }
  // Each brush extends one pixel past its rectangle on every side, so the filled area lies wholly
  // within the gradient.
  auto grow = [](const TGPRectF& q) { return GPRectF(q.X - 1, q.Y - 1, q.Width + 2, q.Height + 2); };
  TGPLinearGradientBrush b1(grow(first), ColorToAlphaARGB(0, c), ColorToAlphaARGB(120, c), mode);
  g.FillRectangle(&b1, first);
  TGPLinearGradientBrush b2(grow(second), ColorToAlphaARGB(120, c), ColorToAlphaARGB(0, c), mode);
  g.FillRectangle(&b2, second);
  // The glow's clip is removed, so later drawing on g is not confined to the progress rectangle.
  g.ResetClip();
}

void TAdvSmoothProgressBar::Resize() {
  const TDestroyWatch watch(this);  // OnResize is the application's and may free the bar
  TCustomControl::Resize();
  if (watch.Gone()) return;
  Invalidate();
}

void TAdvSmoothProgressBar::CMVisibleChanged(TMessage& Message) {
  // Hidden with the focus, it gives the focus up: the OnExit that runs is
  // the application's, and may free the bar or its form.
  TDestroyWatch watch(this);
  TCustomControl::CMVisibleChanged(Message);
  if (watch.Gone()) return;
  // Showing or hiding the bar starts or stops its timers.
  UpdateTimers();
}

void TAdvSmoothProgressBar::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  // AnimationActive and GlowActive refuse while loading, so the timers are set up once loading
  // ends.
  UpdateTimers();
}

void TAdvSmoothProgressBar::AppearanceChanged(TObject*) { Invalidate(); }

// Any style but tsCustom turns overlays, shadows and glow on before its row is applied; flat rows
// then turn overlays and shadows back off.
void TAdvSmoothProgressBar::SetComponentStyle(TVornStyle AStyle) {
  FVornStyle = AStyle;
  if (AStyle == tsCustom) return;
  FAppearance->SetOverlays(true);
  FAppearance->SetShadows(true);
  SetGlowAnimation(true);
  ApplyPreset(AStyle);
}

void TAdvSmoothProgressBar::ApplyPreset(TVornStyle AStyle) {
  // Values beyond the table's end are ignored.
  if (Integer(AStyle) >= Integer(std::size(SmoothProgressPresets))) return;
  const TSmoothProgressPreset& p = SmoothProgressPresets[AStyle];
  // The font colour is reset first, then replaced for the 2019 rows.
  FAppearance->Font()->SetColor(clWindowText);
  if (p.Flat) {
    FAppearance->SetOverlays(false);
    FAppearance->SetShadows(false);
  }
  if (AStyle == tsOffice2019White) FAppearance->Font()->SetColor(0x444648);
  if (AStyle == tsOffice2019Gray) FAppearance->Font()->SetColor(0x232425);
  if (AStyle == tsOffice2019Black) FAppearance->Font()->SetColor(0xFFFFFF);
  // Only the background's main colours and border are set; its mirror colours keep their previous
  // values.
  TGDIPFill* bg = FAppearance->BackGroundFill();
  bg->SetColor(p.BackColor);
  bg->SetColorTo(p.BackColorTo);
  bg->SetBorderColor(p.BackBorder);
  TGDIPFill* pf = FAppearance->ProgressFill();
  pf->SetColor(p.Color);
  pf->SetColorTo(p.ColorTo);
  pf->SetColorMirror(p.ColorMirror);
  pf->SetColorMirrorTo(p.ColorMirrorTo);
  pf->SetBorderColor(p.Border);
  // tsTerminal keeps whatever gradient type the fill had before.
  if (AStyle != tsTerminal) pf->SetGradientMirrorType(SmoothProgressIs2019(AStyle) ? gtNone : gtVertical);
  Invalidate();
}

void TAdvSmoothProgressBar::SetColorTones(const TColorTones& ATones) {
  // An empty tone set means "no tones": keep the current look rather than paint everything clNone.
  if (IsColorTonesEmpty(ATones)) return;
  // Tones give a flat look: each fill takes one colour for all four gradient stops, and the text
  // takes the selected tone's colour.
  FAppearance->SetOverlays(false);
  FAppearance->SetShadows(false);
  SetGlowAnimation(false);
  TGDIPFill* bg = FAppearance->BackGroundFill();
  bg->SetColor(ATones.Foreground.BrushColor);
  bg->SetColorTo(ATones.Foreground.BrushColor);
  bg->SetColorMirror(ATones.Foreground.BrushColor);
  bg->SetColorMirrorTo(ATones.Foreground.BrushColor);
  bg->SetBorderColor(ATones.Foreground.BorderColor);
  TGDIPFill* pf = FAppearance->ProgressFill();
  pf->SetColor(ATones.Selected.BrushColor);
  pf->SetColorTo(ATones.Selected.BrushColor);
  pf->SetColorMirror(ATones.Selected.BrushColor);
  pf->SetColorMirrorTo(ATones.Selected.BrushColor);
  pf->SetBorderColor(ATones.Selected.BorderColor);
  FAppearance->Font()->SetColor(ATones.Selected.TextColor);
  Invalidate();
}
