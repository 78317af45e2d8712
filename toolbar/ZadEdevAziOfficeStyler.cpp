/*
 * Applies the Office, Windows and flat colour presets to the toolbar styler and follows the
 * system's Office theme through a hidden notifier window. SetStyle is the single entry: it
 * brackets the work in BeginUpdate and EndUpdate, runs ApplyPreset, which runs the common part and
 * then a gradient or flat preset from the preset tables, and ends with one NotifyChange. Every
 * setter may raise an application event that frees the styler, so each preset is a list of steps
 * run by RunWhileAlive and abandoned the moment the styler is gone. A false result travels back up
 * to SetStyle, which then leaves the freed styler untouched.
 */
#include "toolbar/ZadEdevAziOfficeStyler.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "foundation/gdiplus/LookFlags.h"
#include "foundation/style/ThemeDetection.h"
#include "foundation/style/ThemeNotifier.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/win/MessageLoop.h"
#include "toolbar/ZadEdevAziPresets.h"

namespace toolbar {

namespace {

using presets::TFlatPreset;
using presets::TGradientPreset;

// True for the Office 2010, 2013, 2016 and 2019 styles, judged by position in the style
// enumeration. Any value from bsOffice2016White onward counts, so the check depends on the
// enumeration's order.
bool IsOffice2010To2019(TToolBarStyle s) {
  return (s >= bsOffice2010Blue && s <= bsOffice2010Black) || (s >= bsOffice2013White && s <= bsOffice2013Gray) ||
         s >= bsOffice2016White;
}

// The same test without the 2010 range. ApplyCommonPart uses it to switch on borderless glow
// buttons.
bool IsOffice2013To2019(TToolBarStyle s) {
  return (s >= bsOffice2013White && s <= bsOffice2013Gray) || s >= bsOffice2016White;
}

// Each colour byte b becomes b + Percent*b/100, rounded half to even, within 0..255.
TColor ScaleColorPercent(TColor Color, Integer Percent) {
  // ColorToRGB turns a system colour into its plain RGB value first, so the bytes scaled below are
  // real colour channels.
  const TColor rgb = ColorToRGB(Color);
  TColor out = 0;
  // Only the three low bytes are visited. The high byte of the result is always zero. For example,
  // b = 128 with Percent = 30 gives 128 + 38.4 = 166.4, stored as 166.
  for (int shift = 0; shift <= 16; shift += 8) {
    const Integer b = (rgb >> shift) & 0xFF;
    // The clamp keeps the byte in range. With b = 200 and Percent = 30 the sum is 260, stored as
    // 255. A negative Percent of -100 or lower gives 0.
    const Int64 v = std::clamp<Int64>(Round(b + Percent * b / 100.0), 0, 255);
    out |= TColor(v) << shift;
  }
  return out;
}

// A preset's settings, run in turn. Each raises its part's OnChange, which
// may be the application's and may free the styler (with its form): the run
// stops after the first that took the styler, touching nothing of it. False
// when the styler went.
bool RunWhileAlive(TComponent* Styler, std::initializer_list<std::function<void()>> Steps) {
  // The watch is made before the first step and checked after each one. The test never touches the
  // styler itself, which may already be freed.
  const TDestroyWatch self(Styler);
  for (const std::function<void()>& step : Steps) {
    step();
    // The remaining steps are skipped, so a step that would reach a freed part never runs.
    if (self.Gone()) return false;
  }
  return true;
}

// Sets the hot, down and checked states of a glow appearance to solid colours. The face, its "To"
// end and both mirror halves all get the same colour, with vertical gradients throughout. It
// returns false, like RunWhileAlive, once the styler is gone.
bool SetGlowState(TComponent* Styler, TGlowButtonAppearance* g, TColor Hot, TColor HotBorder, TColor Down,
                  TColor DownBorder, TColor Checked, TColor CheckedBorder) {
  return RunWhileAlive(Styler, {
      [&] { g->SetColorHot(Hot); },
      [&] { g->SetColorHotTo(Hot); },
      [&] { g->SetColorMirrorHot(Hot); },
      [&] { g->SetColorMirrorHotTo(Hot); },
      [&] { g->SetBorderColorHot(HotBorder); },
      [&] { g->SetGradientHot(ggVertical); },
      [&] { g->SetGradientMirrorHot(ggVertical); },
      [&] { g->SetColorDown(Down); },
      [&] { g->SetColorDownTo(Down); },
      [&] { g->SetColorMirrorDown(Down); },
      [&] { g->SetColorMirrorDownTo(Down); },
      [&] { g->SetBorderColorDown(DownBorder); },
      [&] { g->SetGradientDown(ggVertical); },
      [&] { g->SetGradientMirrorDown(ggVertical); },
      [&] { g->SetColorChecked(Checked); },
      [&] { g->SetColorCheckedTo(Checked); },
      [&] { g->SetColorMirrorChecked(Checked); },
      [&] { g->SetColorMirrorCheckedTo(Checked); },
      [&] { g->SetBorderColorChecked(CheckedBorder); },
      [&] { g->SetGradientChecked(ggVertical); },
      [&] { g->SetGradientMirrorChecked(ggVertical); },
  });
}

// Ends an update bracket also when a preset step raises.
struct TUpdateScope {
  // BeginUpdate runs in the constructor, so each SetStyle starts an update bracket before any
  // setter is called.
  explicit TUpdateScope(TCustomZadEdevAziStyler& S) : Styler(S) { Styler.BeginUpdate(); }
  ~TUpdateScope() {
    if (!Done) Styler.EndUpdate();
  }
  // Done is set before EndUpdate is called, so the destructor never ends the bracket a second
  // time. SetStyle sets Done on its own, without End, when the styler was freed, and the
  // destructor then leaves the freed styler alone.
  void End() {
    Done = true;
    Styler.EndUpdate();
  }
  TCustomZadEdevAziStyler& Styler;
  bool Done = false;
};

}  // namespace

// Maps a toolbar style to the matching pager style. ApplyPreset uses it for UpdatePagerStyle, and
// ApplyFlatPreset uses it for FVornStyle.
TVornStyle VornStyleOfToolBarStyle(TToolBarStyle Style) {
  switch (Style) {
    case bsOffice2003Blue: return tsOffice2003Blue;
    case bsOffice2003Silver: return tsOffice2003Silver;
    case bsOffice2003Olive: return tsOffice2003Olive;
    case bsOffice2003Classic: return tsOffice2003Classic;
    case bsOffice2007Luna: return tsOffice2007Luna;
    case bsOffice2007Obsidian: return tsOffice2007Obsidian;
    // Both XP looks share one pager style.
    case bsWindowsXP:
    case bsOfficeXP: return tsWindowsXP;
    case bsWhidbeyStyle: return tsWhidbey;
    case bsOffice2007Silver: return tsOffice2007Silver;
    case bsWindowsVista: return tsWindowsVista;
    case bsWindows7: return tsWindows7;
    case bsTerminal: return tsTerminal;
    case bsOffice2010Blue: return tsOffice2010Blue;
    case bsOffice2010Silver: return tsOffice2010Silver;
    case bsOffice2010Black: return tsOffice2010Black;
    case bsWindows8: return tsWindows8;
    case bsOffice2013White: return tsOffice2013White;
    case bsOffice2013LightGray: return tsOffice2013LightGray;
    case bsOffice2013Gray: return tsOffice2013Gray;
    case bsWindows10: return tsWindows10;
    case bsOffice2016White: return tsOffice2016White;
    case bsOffice2016Gray: return tsOffice2016Gray;
    case bsOffice2016Black: return tsOffice2016Black;
    case bsOffice2019White: return tsOffice2019White;
    case bsOffice2019Gray: return tsOffice2019Gray;
    case bsOffice2019Black: return tsOffice2019Black;
    // Every toolbar style not listed, the flat Windows 8 and 10 styles apart, gets tsCustom.
    default: return tsCustom;
  }
}

// ---------------------------------------------------------------------------
// TNotifierWindow

TNotifierWindow::TNotifierWindow(TComponent* AOwner) : TComponent(AOwner) {
  // AllocateHWnd creates a hidden window whose messages all pass through WndProc. The destructor
  // frees that window.
  FHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
}

TNotifierWindow::~TNotifierWindow() {
  if (FHandle) DeallocateHWnd(FHandle);
}

void TNotifierWindow::WndProc(TMessage& Message) {
  if ((Message.Msg == WM_THEMECHANGED || Message.Msg == WM_OFFICETHEMECHANGED) && OnThemeChange)
    OnThemeChange(this);
  // The theme messages are forwarded and still reach DefWindowProc, as every other message does.
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------
// TZadEdevAziOfficeStyler

TZadEdevAziOfficeStyler::TZadEdevAziOfficeStyler(TComponent* AOwner) : TCustomZadEdevAziStyler(AOwner) {
  // Because the styler owns the notifier, the notifier is destroyed together with the styler.
  FNotifierWnd = new TNotifierWindow(this);  // owned as a component
  FNotifierWnd->OnThemeChange = [this](TObject*) { ThemeChanged(); };
  // There is no designer here, so the form's style is never pushed at creation.
  FDesignTime = false;
  FToolBarStyle = bsOffice2003Blue;
}

TZadEdevAziOfficeStyler::~TZadEdevAziOfficeStyler() {
  // The window was registered only while auto-adapting with a live handle, by Loaded or
  // SetAutoThemeAdapt. The same condition guards the unregistering.
  if (FAutoThemeAdapt && FNotifierWnd != nullptr && FNotifierWnd->Handle())
    if (TThemeNotifier* n = GetThemeNotifier(this)) n->UnRegisterWindow(FNotifierWnd->Handle());
  // The owned notifier is freed only later, by the component base destructor. Clearing the handler
  // keeps a theme message that arrives meanwhile from calling ThemeChanged on a styler that is
  // half destroyed.
  if (FNotifierWnd != nullptr) FNotifierWnd->OnThemeChange = nullptr;
}

void TZadEdevAziOfficeStyler::Loaded() {
  TCustomZadEdevAziStyler::Loaded();
  // Setting changes are ignored while csLoading is set, so the theme is read here, after the base
  // Loaded, and the theme window is registered next.
  ThemeChanged();
  if (FAutoThemeAdapt && FNotifierWnd->Handle())
    if (TThemeNotifier* n = GetThemeNotifier(this)) n->RegisterWindow(FNotifierWnd->Handle());
  // The styles from bsWindows8 to bsOffice2013Gray, by enumeration position, have their preset
  // applied again once the form has loaded.
  if (FToolBarStyle >= bsWindows8 && FToolBarStyle <= bsOffice2013Gray) {
    const TToolBarStyle stored = FToolBarStyle;
    FToolBarStyle = bsCustom;
    SetStyle(stored);
  }
}

// Runs the current style's preset again so that colours it derives from the app colours, as
// ApplyFlatPreset does, follow a change to those colours. For bsCustom it only ends the bracket
// and notifies.
void TZadEdevAziOfficeStyler::UpdateAppColors() {
  const TToolBarStyle old = FToolBarStyle;
  FToolBarStyle = bsCustom;
  SetStyle(old);
}

// The base refresh comes first, then the current preset is applied over it.
void TZadEdevAziOfficeStyler::RefreshStyle() {
  TCustomZadEdevAziStyler::RefreshStyle();
  SetStyle(FToolBarStyle);
}

// clNone leaves the app colours as they are.
void TZadEdevAziOfficeStyler::SetComponentStyle(TVornStyle AStyle) { SetComponentStyleAndAppColor(AStyle, clNone); }

// The brush colour of the foreground tones becomes the app colour, and the preset is always the
// Office 2016 White one.
void TZadEdevAziOfficeStyler::SetColorTones(const TColorTones& ATones) {
  SetComponentStyleAndAppColor(tsOffice2016White, ATones.Foreground.BrushColor);
}

void TZadEdevAziOfficeStyler::SetComponentStyleAndAppColor(TVornStyle AStyle, TColor AAppColor) {
  // The app button takes the colour itself. The hover and selection colours are derived from it by
  // percentage, depending on whether it is light or dark.
  if (AAppColor != clNone) {
    FAppColor->SetAppButtonColor(AAppColor);
    const TColor rgb = ColorToRGB(AAppColor);
    // TColor keeps red in the low byte, so the weights are the usual luma weights for red, green
    // and blue. For mid gray 0x808080 the luma is 128, not above 186, so the colour counts as
    // dark.
    const double luma = 0.299 * (rgb & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * ((rgb >> 16) & 0xFF);
    const bool light = luma > 186;
    // For Office 2019 White, a dark colour's hover goes 15 percent darker and its hover fill 30
    // percent lighter. In the other branch, mid gray gets a 30 percent lighter hover: 128 becomes
    // 166 in each byte.
    if (AStyle == tsOffice2019White) {
      const TColor hover = ScaleColorPercent(AAppColor, light ? 15 : -15);
      FAppColor->SetAppButtonHoverColor(hover);
      FAppColor->SetSelectedColor(hover);
      FAppColor->SetHoverColor(ScaleColorPercent(AAppColor, light ? -30 : 30));
    } else {
      FAppColor->SetAppButtonHoverColor(ScaleColorPercent(AAppColor, light ? -30 : 30));
    }
  }
  TToolBarStyle mapped;
  // Up to tsWhidbey and for tsOffice2007Silver, the pager and toolbar styles share a position, so
  // a plain cast maps them. From tsOffice2010Blue to tsOffice2019Black, the toolbar style sits one
  // position later. Only the Vista, Windows 7 and Terminal styles are mapped by name.
  if (AStyle <= tsWhidbey || AStyle == tsOffice2007Silver)
    mapped = TToolBarStyle(AStyle);
  else if (AStyle == tsWindowsVista)
    mapped = bsWindowsVista;
  else if (AStyle == tsWindows7)
    mapped = bsWindows7;
  else if (AStyle == tsTerminal)
    mapped = bsTerminal;
  else if (AStyle >= tsOffice2010Blue && AStyle <= tsOffice2019Black)
    mapped = TToolBarStyle(AStyle + 1);
  else
    return;  // tsCustom and values outside the enumeration
  // An app colour set above is kept by the flat presets, which only fill in a white or clNone app
  // button colour.
  SetStyle(mapped);
}

void TZadEdevAziOfficeStyler::SetAutoThemeAdapt(bool Value) {
  if (FAutoThemeAdapt == Value) return;
  FAutoThemeAdapt = Value;
  if (Value) {
    // Resetting the last theme keeps ThemeChanged from skipping when the system theme is the same
    // one seen before auto-adapting was turned off.
    FOldOfficeTheme = otUnknown;
    ThemeChanged();
  }
  // While loading, registration is left to Loaded. Without a handle there is nothing to register.
  if (FDesignTime || FNotifierWnd == nullptr || !FNotifierWnd->Handle() || ComponentState().Contains(csLoading))
    return;
  // Turning the option on registers the notifier window and turning it off unregisters it.
  // GetThemeNotifier may give none, in which case nothing is registered.
  if (TThemeNotifier* n = GetThemeNotifier(this)) {
    if (Value)
      n->RegisterWindow(FNotifierWnd->Handle());
    else
      n->UnRegisterWindow(FNotifierWnd->Handle());
  }
}

void TZadEdevAziOfficeStyler::ThemeChanged() {
  if (!FAutoThemeAdapt || FDesignTime || ComponentState().Contains(csLoading)) return;
  const TOfficeTheme theme = DetectOfficeTheme();
  // An unchanged theme returns before the style is touched, so repeated theme messages cost
  // nothing.
  if (theme == FOldOfficeTheme) return;
  // The style is marked custom before the switch, so a theme with no mapping leaves the styler on
  // bsCustom with its colours unchanged.
  FToolBarStyle = bsCustom;
  bool known = true;
  TToolBarStyle style = bsCustom;
  switch (theme) {
    // Each detected Office theme maps to the toolbar style of the same edition and shade; 2013
    // Silver maps to LightGray. Any other value clears known.
    case ot2003Blue: style = bsOffice2003Blue; break;
    case ot2003Silver: style = bsOffice2003Silver; break;
    case ot2003Olive: style = bsOffice2003Olive; break;
    case ot2003Classic: style = bsOffice2003Classic; break;
    case ot2007Blue: style = bsOffice2007Luna; break;
    case ot2007Silver: style = bsOffice2007Silver; break;
    case ot2007Black: style = bsOffice2007Obsidian; break;
    case ot2010Blue: style = bsOffice2010Blue; break;
    case ot2010Silver: style = bsOffice2010Silver; break;
    case ot2010Black: style = bsOffice2010Black; break;
    case ot2013White: style = bsOffice2013White; break;
    case ot2013Silver: style = bsOffice2013LightGray; break;
    case ot2013Gray: style = bsOffice2013Gray; break;
    case ot2016White: style = bsOffice2016White; break;
    case ot2016Gray: style = bsOffice2016Gray; break;
    case ot2016Black: style = bsOffice2016Black; break;
    case ot2019White: style = bsOffice2019White; break;
    case ot2019Gray: style = bsOffice2019Gray; break;
    case ot2019Black: style = bsOffice2019Black; break;
    default: known = false; break;
  }
  // The preset's events may free this styler.
  const TDestroyWatch self(this);
  // SetStyle may free the styler through a preset event.
  if (known) SetStyle(style);
  // The theme is recorded only if the styler survived, and also when the theme had no mapping.
  if (!self.Gone()) FOldOfficeTheme = theme;
}

// The scope's destructor still ends the update bracket if a preset step raises.
void TZadEdevAziOfficeStyler::SetStyle(TToolBarStyle Value) {
  TUpdateScope update(*this);
  FToolBarStyle = Value;
  // bsCustom applies no preset but still takes the end of the bracket and the change notice below.
  if (Value != bsCustom && !ApplyPreset(Value)) {
    // The styler went with its form from inside one of the preset's events.
    update.Done = true;
    return;
  }
  // Every preset, the flat ones included, ends with the one repaint that the
  // bracket held back.
  update.End();
  // NotifyChange runs only when the styler is still alive and the bracket has ended.
  NotifyChange(skGeneral);
}

// Resets the button caption colours and the pagers' style, then runs the common part. After that
// comes the gradient preset if the style has one, otherwise the flat one. A style with neither
// gets only the common part. False means the styler was freed along the way.
bool TZadEdevAziOfficeStyler::ApplyPreset(TToolBarStyle Value) {
  TButtonAppearance* b = FButtonAppearance.get();
  // The parts' OnChange and the pagers' resize handlers are the
  // application's: they may free this styler (with its owner).
  if (!RunWhileAlive(this, {
          [&] { b->SetCaptionTextColor(0); },
          [&] { b->SetCaptionTextColorHot(0); },
          [&] { b->SetCaptionTextColorDown(0); },
          [&] {
            // Only styles up to bsOffice2019Black restyle the pagers. The rest would map to
            // tsCustom anyway.
            if (Value <= bsOffice2019Black) UpdatePagerStyle(VornStyleOfToolBarStyle(Value));
          },
      }))
    return false;
  if (!ApplyCommonPart(Value)) return false;
  // The gradient table is checked before the flat table, so a style listed in both gets the
  // gradient preset.
  if (presets::GradientPresetOf(Value, true) != nullptr) return ApplyGradientPreset(Value);
  if (presets::FlatPresetOf(Value) != nullptr) return ApplyFlatPreset(Value);
  return true;
}

// Resets what every preset shares: the pager style in use, the pager caption text colours, the
// fonts and the glow button defaults. The four 2003 and Whidbey looks then get their fixed glow
// colours.
bool TZadEdevAziOfficeStyler::ApplyCommonPart(TToolBarStyle Value) {
  FVornStyle = FNewVornStyle;
  // The default font name is read once and used by every part that follows the system font.
  const String name = DefaultFontName();
  TGlowButtonAppearance* g = FGlowButtonAppearance.get();
  if (!RunWhileAlive(this, {
          [&] { SetSysButtonColor(0); },
          [&] { FPagerCaption->SetTextColor(0x808080); },
          [&] { FPagerCaption->SetTextColorExtended(0xFF0000); },
          [&] { FQatSharpCurve = false; },
          [&] {
            // Each part's font is renamed only if that part follows the system font. A font the
            // application chose stays as it is.
            if (FTabAppearance->SystemFont()) FTabAppearance->Font()->SetName(name);
          },
          [&] {
            if (FPagerCaption->SystemFont()) FPagerCaption->Font()->SetName(name);
          },
          [&] {
            if (FGroupAppearance->SystemFont()) FGroupAppearance->Font()->SetName(name);
          },
          [&] {
            if (FButtonAppearance->SystemFont()) FButtonAppearance->CaptionFont()->SetName(name);
          },
          [&] {
            if (FSystemFont) FFont->SetName(name);
          },
          [&] {
            if (FSystemFont) FCaptionFont->SetName(name);
          },
          [&] { g->SetTranspHover(IsOffice2010To2019(Value)); },
          [&] { g->SetNoBorderDefault(IsOffice2013To2019(Value)); },
          [&] { g->SetTextColor(clNone); },
          [&] { g->SetSystemFont(true); },
          [&] { FCompactGlowButtonAppearance->SetSystemFont(true); },
          [&] {
            // Clearing the tones makes the first pager stop drawing with tones an earlier flat
            // preset gave it.
            if (IStyledPager* pager = GetFirstPager()) pager->ClearOfficeTones();
          },
          [&] { g->SetTextColorChecked(0); },
          [&] { g->SetTextColorHot(0); },
          [&] { g->SetTextColorDown(0); },
      }))
    return false;
  // Only the three 2003 colour styles and Whidbey go on to the fixed glow colours. Every other
  // style is done here.
  if (Value != bsOffice2003Blue && Value != bsOffice2003Silver && Value != bsOffice2003Olive &&
      Value != bsWhidbeyStyle)
    return true;
  // After the glow colours are set, the compact glow appearance is copied from them, so both kinds
  // of button look alike.
  return RunWhileAlive(this, {
      [&] { g->SetColorHot(0xEBFDFF); },
      [&] { g->SetColorHotTo(0xACECFF); },
      [&] { g->SetColorMirrorHot(0x59DAFF); },
      [&] { g->SetColorMirrorHotTo(0xA4E9FF); },
      [&] { g->SetBorderColorHot(0x99CEDB); },
      [&] { g->SetColorDown(0x76AFF1); },
      [&] { g->SetColorDownTo(0x4190F3); },
      [&] { g->SetColorMirrorDown(0x0E72F1); },
      [&] { g->SetColorMirrorDownTo(0x4C9FFD); },
      [&] { g->SetBorderColorDown(0x45667B); },
      [&] { g->SetColorChecked(0xB5DBFB); },
      [&] { g->SetColorCheckedTo(0x78C7FE); },
      [&] { g->SetColorMirrorChecked(0x9FEBFD); },
      [&] { g->SetColorMirrorCheckedTo(0x56B4FE); },
      [&] { g->SetGradientHot(ggVertical); },
      [&] { g->SetGradientMirrorHot(ggVertical); },
      [&] { g->SetGradientDown(ggVertical); },
      [&] { g->SetGradientMirrorDown(ggVertical); },
      [&] { g->SetGradientChecked(ggVertical); },
      [&] { g->SetGradientMirrorChecked(ggVertical); },
      [&] { FCompactGlowButtonAppearance->Assign(g); },
  });
}

// Fills every part from one gradient preset record. The parts are pointed at once, at the start.
// The pager is looked up again inside the steps, because it can be freed on the way.
bool TZadEdevAziOfficeStyler::ApplyGradientPreset(TToolBarStyle Value) {
  // Every setter below raises its part's OnChange, which may be the
  // application's and may free a pager (the pager is looked up where it is
  // used), or this styler with its form (the settings stop there).
  const TGradientPreset& p =
      *presets::GradientPresetOf(Value, gdiplus::GetScenicRibbonFlag() || GetFirstPager() == nullptr);
  FVornStyle = FNewVornStyle;
  TButtonAppearance* b = FButtonAppearance.get();
  TGlowButtonAppearance* g = FGlowButtonAppearance.get();
  TGlowButtonAppearance* c = FCompactGlowButtonAppearance.get();
  ribbon::TGroupAppearance* gr = FGroupAppearance.get();
  // The group's parts are taken from the group appearance here, before any setter runs.
  ribbon::TCustomTabAppearance* gt = gr->TabAppearance();
  ribbon::TVistaPageBackground* gpg = gr->PageAppearance();
  ribbon::TToolBarAppearance* gtb = gr->ToolBarAppearance();
  ribbon::TCaptionAppearance* gca = gr->CaptionAppearance();
  ribbon::TTabAppearance* t = FTabAppearance.get();
  ribbon::TVistaPageBackground* pg = FPageAppearance.get();
  ribbon::TVistaTextBackground* pc = FPagerCaption.get();
  ribbon::TQATAppearance* q = FQATAppearance.get();
  // The order matters where parts are copied. The compact glow appearance takes the glow
  // appearance's colours first, and only then its own compact colours, so those override the copy.
  return RunWhileAlive(this, {
      [&] { FColor->SetColor(p.Face); },
      [&] { FColor->SetColorTo(p.FaceTo); },
      [&] { FColor->SetDirection(gdVertical); },
      [&] { FColor->SetSteps(64); },
      [&] { FDockColor->SetColorTo(p.DockTo); },
      [&] { FDockColor->SetColor(p.Dock); },
      [&] { FDockColor->SetDirection(gdHorizontal); },
      [&] { FDockColor->SetSteps(128); },
      [&] { SetRightHandleColor(p.RightHandle); },
      [&] { SetRightHandleColorTo(p.RightHandleTo); },
      [&] { SetRightHandleColorHot(p.RightHandleHot); },
      [&] { SetRightHandleColorHotTo(p.RightHandleHotTo); },
      [&] { SetRightHandleColorDown(p.RightHandleDown); },
      [&] { SetRightHandleColorDownTo(p.RightHandleDownTo); },
      [&] { FCaptionAppearance->SetCaptionColor(p.CaptionColor); },
      [&] { FCaptionAppearance->SetCaptionColorTo(p.CaptionColorTo); },
      [&] { FCaptionAppearance->SetCaptionBorderColor(p.CaptionBorder); },
      [&] { b->SetColor(p.Btn); },
      [&] { b->SetColorTo(p.BtnTo); },
      [&] { b->SetColorDown(p.BtnDown); },
      [&] { b->SetColorDownTo(p.BtnDownTo); },
      [&] { b->SetColorHot(p.BtnHot); },
      [&] { b->SetColorHotTo(p.BtnHotTo); },
      [&] { b->SetColorChecked(p.BtnChecked); },
      [&] { b->SetColorCheckedTo(p.BtnCheckedTo); },
      [&] { b->SetCaptionTextColor(0); },
      [&] { b->SetCaptionTextColorHot(0); },
      [&] { b->SetCaptionTextColorDown(0); },
      [&] { b->SetCaptionTextColorChecked(0); },
      [&] { b->SetBorderDownColor(p.BtnBorder); },
      [&] { b->SetBorderHotColor(p.BtnBorder); },
      [&] { b->SetBorderCheckedColor(p.BtnBorder); },
      [&] { SetFloatingWindowBorderColor(p.FloatBorder); },
      [&] { SetFloatingWindowBorderWidth(p.FloatBorderWidth); },
      [&] { SetRoundEdges(p.RoundEdges); },
      [&] { SetDragGripStyle(p.Grip); },
      [&] { SetBevel(p.Bevel); },
      [&] { SetUseBevel(p.UseBevel); },
      [&] { g->SetColor(p.Glow); },
      [&] { g->SetColorTo(p.GlowTo); },
      [&] { g->SetColorMirror(p.GlowMirror); },
      [&] { g->SetColorMirrorTo(p.GlowMirrorTo); },
      [&] { g->SetBorderColor(p.GlowBorder); },
      [&] { g->SetGradient(ggVertical); },
      [&] { g->SetGradientMirror(ggVertical); },
      [&] { FCompactGlowButtonAppearance->Assign(g); },
      [&] {
        // Only presets with their own compact colours set them, over the copy taken in the step
        // before.
        if (p.CompactOwn)
          RunWhileAlive(this, {
            [&] { c->SetColorHot(p.CompactHot); },
            [&] { c->SetColorHotTo(p.CompactHotTo); },
            [&] { c->SetColorDown(p.CompactDown); },
            [&] { c->SetColorDownTo(p.CompactDownTo); },
            [&] { c->SetColorChecked(p.CompactChecked); },
            [&] { c->SetColorCheckedTo(p.CompactCheckedTo); },
          });
      },
      [&] { FCaptionAppearance->SetCaptionColorHot(p.CaptionHot); },
      [&] { FCaptionAppearance->SetCaptionColorHotTo(p.CaptionHotTo); },
      [&] { FCaptionAppearance->SetCaptionTextColor(p.CaptionText); },
      [&] { FCaptionAppearance->SetCaptionTextColorHot(p.CaptionTextHot); },
      [&] {
        // The group appearance and its tab, page, toolbar and caption parts are set only for
        // presets that carry group colours. Otherwise they keep the values they had.
        if (p.HasGroup)
          RunWhileAlive(this, {
            [&] { gr->SetTextColor(p.GroupText); },
            [&] { gr->SetColor(p.GroupColor); },
            [&] { gr->SetColorTo(p.GroupColorTo); },
            [&] { gr->SetColorMirror(p.GroupMirror); },
            [&] { gr->SetColorMirrorTo(p.GroupMirrorTo); },
            [&] { gr->SetGradient(ggVertical); },
            [&] { gr->SetGradientMirror(ggVertical); },
            [&] { gr->SetBorderColor(p.GroupBorder); },
            [&] { gt->SetColorHot(p.GTabHot); },
            [&] { gt->SetColorHotTo(p.GTabHotTo); },
            [&] { gt->SetColorMirrorHot(p.GTabMirrorHot); },
            [&] { gt->SetColorMirrorHotTo(p.GTabMirrorHotTo); },
            [&] { gt->SetGradient(ggVertical); },
            [&] { gt->SetGradientMirror(ggVertical); },
            [&] { gt->SetColorSelected(p.GTabSel); },
            [&] { gt->SetColorSelectedTo(p.GTabSelTo); },
            [&] { gt->SetColorMirrorSelected(p.GTabMirrorSel); },
            [&] { gt->SetColorMirrorSelectedTo(p.GTabMirrorSelTo); },
            [&] { gt->SetTextColorSelected(p.GTabTextSel); },
            [&] { gt->SetBorderColorSelected(p.GTabBorderSel); },
            [&] { gt->SetBorderColorSelectedHot(p.GTabBorderSelHot); },
            [&] { gt->SetBorderColorHot(p.GTabBorderHot); },
            [&] { gt->SetBorderColor(p.GTabBorder); },
            [&] { gt->SetTextColor(p.GTabText); },
            [&] { gt->SetTextColorHot(p.GTabTextHot); },
            [&] { gpg->SetColor(p.GPage); },
            [&] { gpg->SetColorTo(p.GPageTo); },
            [&] { gpg->SetBorderColor(p.GPageBorder); },
            [&] { gpg->SetColorMirror(p.GPageMirror); },
            [&] { gpg->SetColorMirrorTo(p.GPageMirrorTo); },
            [&] { gpg->SetGradient(ggVertical); },
            [&] { gpg->SetGradientMirror(ggVertical); },
            [&] { gtb->Color()->SetColor(p.GTbColor); },
            [&] { gtb->Color()->SetColorTo(p.GTbColorTo); },
            [&] { gtb->SetBorderColor(p.GTbBorder); },
            [&] { gtb->ColorHot()->SetColor(p.GTbHot); },
            [&] { gtb->ColorHot()->SetColorTo(p.GTbHotTo); },
            [&] { gtb->SetBorderColorHot(p.GTbBorderHot); },
            [&] { gca->SetCaptionColor(p.GCap); },
            [&] { gca->SetCaptionColorTo(p.GCapTo); },
            [&] { gca->SetCaptionColorHot(p.GCapHot); },
            [&] { gca->SetCaptionColorHotTo(p.GCapHotTo); },
            [&] { gca->SetCaptionTextColor(p.GCapText); },
            [&] { gca->SetCaptionTextColorHot(p.GCapTextHot); },
          });
      },
      [&] { t->BackGround()->SetColor(p.TabBack); },
      [&] { t->BackGround()->SetColorTo(p.TabBackTo); },
      [&] { if (p.TabBackVertical) t->BackGround()->SetDirection(gdVertical); },
      [&] { t->SetBorderColor(p.TabBorder); },
      [&] { t->SetBorderColorDisabled(p.TabBorderDisabled); },
      [&] { t->SetBorderColorHot(p.TabBorderHot); },
      [&] { t->SetBorderColorSelected(p.TabBorderSel); },
      [&] { t->SetBorderColorSelectedHot(p.TabBorderSelHot); },
      [&] { t->SetTextColor(p.TabText); },
      [&] { t->SetTextColorHot(p.TabTextHot); },
      [&] { t->SetTextColorSelected(p.TabTextSel); },
      [&] {
        // For presets that tie disabled tab text to the platform, the colour depends on the
        // Windows 8 flag. Otherwise the preset's own colour is used.
        t->SetTextColorDisabled(p.DisabledTextByWin8 ? (gdiplus::GetWin8Flag() ? 0xC0C0C0 : 0x808080) : p.TabTextDisabled);
      },
      [&] { t->SetColorSelected(p.TabSel); },
      [&] { t->SetColorSelectedTo(p.TabSelTo); },
      [&] { t->SetColorMirrorSelected(p.TabMirrorSel); },
      [&] { t->SetColorMirrorSelectedTo(p.TabMirrorSelTo); },
      [&] { t->SetColorDisabled(p.TabDisabled); },
      [&] { t->SetColorDisabledTo(p.TabDisabledTo); },
      [&] { t->SetColorMirrorDisabled(p.TabMirrorDisabled); },
      [&] { t->SetColorMirrorDisabledTo(p.TabMirrorDisabledTo); },
      [&] { t->SetColorHot(p.TabHot); },
      [&] { t->SetColorHotTo(p.TabHotTo); },
      [&] { t->SetColorMirrorHot(p.TabMirrorHot); },
      [&] { t->SetColorMirrorHotTo(p.TabMirrorHotTo); },
      [&] { t->SetGradient(ggVertical); },
      [&] { t->SetGradientDisabled(ggVertical); },
      [&] { t->SetGradientHot(ggVertical); },
      [&] { t->SetGradientMirrorDisabled(ggVertical); },
      [&] { t->SetGradientMirrorHot(ggVertical); },
      [&] { t->SetGradientMirrorSelected(ggVertical); },
      [&] { t->SetGradientSelected(ggVertical); },
      [&] { t->SetShadowColor(p.TabShadow); },
      [&] { t->SetHighLightColor(p.TabHighLight); },
      [&] { t->SetHighLightColorSelected(p.TabHighLightSel); },
      [&] { t->SetHighLightColorSelectedHot(p.TabHighLightSelHot); },
      [&] { t->SetHighLightColorDown(p.TabHighLightDown); },
      [&] { t->SetHighLightColorHot(p.TabHighLightHot); },
      [&] { FColor->Mirror()->SetColor(p.Mirror); },
      [&] { FColor->Mirror()->SetColorTo(p.MirrorTo); },
      [&] { FColor->Mirror()->SetColorMirror(p.MirrorMirror); },
      [&] { FColor->Mirror()->SetColorMirrorTo(p.MirrorMirrorTo); },
      [&] { SetBorderColor(p.Border); },
      [&] { FColorHot->SetColor(p.Hot); },
      [&] { FColorHot->SetColorTo(p.HotTo); },
      [&] { FColorHot->Mirror()->SetColor(p.HotMirror); },
      [&] { FColorHot->Mirror()->SetColorTo(p.HotMirrorTo); },
      [&] { FColorHot->Mirror()->SetColorMirror(p.HotMirrorMirror); },
      [&] { FColorHot->Mirror()->SetColorMirrorTo(p.HotMirrorMirrorTo); },
      [&] { FColorHot->SetDirection(gdVertical); },
      [&] { SetBorderColorHot(p.BorderHot); },
      [&] { pg->SetBorderColor(p.PageBorder); },
      [&] { pg->SetColor(p.Page); },
      [&] { pg->SetColorTo(p.PageTo); },
      [&] { pg->SetColorMirror(p.PageMirror); },
      [&] { pg->SetColorMirrorTo(p.PageMirrorTo); },
      [&] { pg->SetGradient(ggVertical); },
      [&] { pg->SetGradientMirror(ggVertical); },
      [&] { pg->SetShadowColor(p.PageShadow); },
      [&] { pg->SetHighLightColor(p.PageHighLight); },
      [&] { pc->SetColor(p.PagerCaption); },
      [&] { pc->SetColorTo(p.PagerCaption); },
      [&] { pc->SetColorMirror(p.PagerCaption); },
      [&] { pc->SetColorMirrorTo(p.PagerCaption); },
      [&] { pc->SetBorderColor(p.PagerCaptionBorder); },
      [&] { pc->SetGradient(ggVertical); },
      [&] { pc->SetGradientMirror(ggVertical); },
      [&] { if (p.PagerFontHeight != 0) pc->Font()->SetHeight(p.PagerFontHeight); },
      [&] { if (p.SetSysButtonColor) SetSysButtonColor(p.SysButtonColor); },
      [&] { FQatSharpCurve = p.QatSharpCurve; },
      [&] { q->SetColor(p.Qat); },
      [&] { q->SetColorTo(p.QatTo); },
      [&] { q->SetBorderColor(p.QatBorder); },
      [&] { q->SetFullSizeColor(p.QatFull); },
      [&] { q->SetFullSizeColorTo(p.QatFullTo); },
      [&] { q->SetFullSizeBorderColor(p.QatFullBorder); },
      [&] {
        // QAT colours set above reach the first pager only when the preset asks for UpdateQAT.
        if (p.UpdateQAT)
          if (IStyledPager* pager = GetFirstPager()) pager->UpdateQAT();
      },
  });
}

// A flat preset uses solid colours: each gradient end takes the same colour. With a pager the
// styler builds office tones for it from the app colours and copies the pager's appearances back.
// Without a pager it may use a second colour set.
bool TZadEdevAziOfficeStyler::ApplyFlatPreset(TToolBarStyle Value) {
  // ApplyPreset calls this only after FlatPresetOf gave a record for Value.
  const TFlatPreset& p = *presets::FlatPresetOf(Value);
  // The setters raise their parts' OnChange, which may free a pager (it is
  // looked up again after them) or this styler with its form (the settings
  // stop there).
  TButtonAppearance* b = FButtonAppearance.get();
  ribbon::TAppColor* a = FAppColor.get();
  ribbon::TCaptionAppearance* ca = FCaptionAppearance.get();
  // The dock, face, handle, border and caption colours are set first. The button borders are
  // cleared, and the pager caption text follows the app colour's text.
  if (!RunWhileAlive(this, {
          [&] { FDockColor->SetColorTo(p.Dock); },
          [&] { FDockColor->SetColor(p.Dock); },
          [&] { FDockColor->SetDirection(gdHorizontal); },
          [&] { FDockColor->SetSteps(p.DockSteps); },
          [&] { FColor->SetColor(p.Face); },
          [&] { FColor->SetColorTo(p.Face); },
          [&] { FColor->SetDirection(gdVertical); },
          [&] { FColor->SetSteps(64); },
          [&] { SetRightHandleColor(p.RightHandle); },
          [&] { SetRightHandleColorTo(p.RightHandle); },
          [&] { SetRightHandleColorHot(p.RightHandleHot); },
          [&] { SetRightHandleColorHotTo(p.RightHandleHot); },
          [&] { SetRightHandleColorDown(p.RightHandleDown); },
          [&] { SetRightHandleColorDownTo(p.RightHandleDown); },
          [&] { SetBorderColor(p.Border); },
          [&] { b->SetBorderColor(clNone); },
          [&] { b->SetBorderHotColor(clNone); },
          [&] { b->SetBorderDownColor(clNone); },
          [&] { b->SetCaptionTextColor(p.ButtonText); },
          [&] { b->SetCaptionTextColorHot(p.ButtonText); },
          [&] { FPagerCaption->SetTextColorExtended(a->TextColor()); },
          [&] { FPagerCaption->SetTextColor(a->TextColor()); },
          [&] { ca->SetCaptionColor(p.Caption); },
          [&] { ca->SetCaptionColorTo(p.Caption); },
          [&] { ca->SetCaptionColorHot(p.CaptionHot); },
          [&] { ca->SetCaptionColorHotTo(p.CaptionHot); },
          [&] { ca->SetCaptionTextColor(p.CaptionText); },
          [&] { ca->SetCaptionTextColorHot(p.CaptionTextHot); },
          [&] { SetDragGripStyle(dsNone); },
      }))
    return false;
  // Whether a pager exists decides between building office tones for it and using the preset's
  // second colour set.
  if (GetFirstPager() != nullptr) {
    TColorTones t;
    // The metro tones fill t, which starts the buttons, pager and tab groups of the tones alike.
    // The fields set below then override them.
    GetMetroTones(true, 0xFFFFFF, 0xFF0000, t);
    ribbon::TOfficeTones tones{t, t, t, a};
    const TColor app = a->AppButtonColor();
    // The app colours count as unset when the app button is white or clNone. Only then are the
    // preset's app colours written, so an app colour chosen earlier keeps its derived hover and
    // selection colours.
    const bool plain = app == 0xFFFFFF || app == clNone;
    if (!RunWhileAlive(this, {
            [&] {
              if (plain) a->SetAppButtonColor(p.AppButton);
            },
            [&] {
              if (plain) a->SetAppButtonHoverColor(p.AppButtonHover);
            },
            [&] {
              if (plain) a->SetHoverColor(p.AppHover);
            },
            [&] {
              if (plain) a->SetHoverBorderColor(p.AppHoverBorder);
            },
            [&] {
              if (plain) a->SetSelectedColor(p.AppSelected);
            },
            [&] {
              if (plain) a->SetSelectedBorderColor(p.AppSelectedBorder);
            },
        }))
      return false;
    // The tones are built after the app colours are settled, so they read the final hover and
    // selection colours.
    tones.Buttons.Foreground.BrushColor = tones.Buttons.Foreground.BorderColor =
        plain ? p.ButtonsForeground : a->HoverColor();
    tones.Buttons.Background = {p.Face, p.Face, p.ToneText};
    tones.Buttons.Hover = {a->HoverColor(), a->HoverColor(), p.ToneText};
    tones.Buttons.Selected = {a->SelectedColor(), a->SelectedColor(), p.ToneText};
    tones.Buttons.Foreground.TextColor = p.ToneText;
    tones.Pager.Foreground.BrushColor = tones.Pager.Foreground.BorderColor = p.PagerBack;
    tones.Pager.Background.BrushColor = tones.Pager.Background.BorderColor = p.PagerBack;
    tones.Tab.Foreground = {p.TabFace, p.TabBorder, p.ToneText};
    // The text of a hovered tab takes the app button colour.
    tones.Tab.Hover = {p.TabHover, p.TabHover, a->AppButtonColor()};
    tones.Tab.Selected = {p.TabSelected, p.TabSelected, p.ToneText};
    tones.Tab.Background = {p.TabFace, p.TabFace, p.ToneText};
    // The tones re-lay the pager out, and its resize handler is the
    // application's: it may free the pager, and this styler with it. The
    // colours set above raised their own OnChange: the pager is looked up again.
    if (!RunWhileAlive(this, {
            [&] { a->SetHoverBorderColor(a->HoverColor()); },
            [&] { a->SetSelectedBorderColor(a->SelectedColor()); },
            [&] { a->SetTextColor(p.AppText); },
            [&] {
              // The pager is looked up again here, because the app colour setters before this may
              // have freed it.
              if (IStyledPager* now = GetFirstPager()) now->SetOfficeTones(tones, p.Group);
            },
        }))
      return false;
  } else if (p.SecondSet) {
    // With no pager, a preset with a second set overwrites the dock, face, handle and border
    // colours set earlier.
    if (!RunWhileAlive(this, {
            [&] { FDockColor->SetColor(p.Dock2); },
            [&] { FDockColor->SetColorTo(p.Dock2); },
            [&] { FColor->SetColor(p.Face2); },
            [&] { FColor->SetColorTo(p.Face2); },
            [&] { SetRightHandleColor(p.RightHandle2); },
            [&] { SetRightHandleColorTo(p.RightHandle2); },
            [&] { SetBorderColor(p.Border2); },
        }))
      return false;
  }
  TGlowButtonAppearance* g = FGlowButtonAppearance.get();
  // The glow button's face and border take the preset's single glow colour, and round edges are
  // turned off.
  if (!RunWhileAlive(this, {
          [&] { SetRoundEdges(false); },
          [&] { g->SetColor(p.Glow); },
          [&] { g->SetColorTo(p.Glow); },
          [&] { g->SetColorMirror(p.Glow); },
          [&] { g->SetColorMirrorTo(p.Glow); },
          [&] { g->SetBorderColor(p.Glow); },
          [&] { g->SetGradient(ggVertical); },
          [&] { g->SetGradientMirror(ggVertical); },
      }))
    return false;
  // With GlowFromAppColor the hot, down and checked states follow the app colours, each with its
  // own border. Otherwise each state uses one preset colour for fill and border alike.
  const bool fromApp = p.GlowFromAppColor;
  const TColor hot = fromApp ? a->HoverColor() : p.GlowHot, hotBorder = fromApp ? a->HoverBorderColor() : p.GlowHot;
  const TColor down = fromApp ? a->SelectedColor() : p.GlowDown,
               downBorder = fromApp ? a->SelectedBorderColor() : p.GlowDown;
  const TColor checked = fromApp ? a->SelectedColor() : p.GlowChecked,
               checkedBorder = fromApp ? a->SelectedBorderColor() : p.GlowChecked;
  if (!SetGlowState(this, g, hot, hotBorder, down, downBorder, checked, checkedBorder)) return false;
  if (!RunWhileAlive(this, {
          [&] { g->SetTextColor(p.GlowText); },
          [&] { g->SetTextColorChecked(p.GlowTextChecked); },
          [&] { g->SetTextColorHot(p.GlowTextHot); },
          [&] { g->SetTextColorDown(p.GlowTextDown); },
      }))
    return false;
  // Windows 10 draws like Windows 8; only the pagers hear the newer style.
  FVornStyle = Value == bsWindows10 ? tsWindows8 : VornStyleOfToolBarStyle(Value);
  // With no pager there is nothing to copy back. The styler keeps the preset's own colours.
  if (GetFirstPager() == nullptr) return true;
  // Each copy raises its part's OnChange, which may free the pager (it is
  // looked up for each) or this styler.
  const auto copy = [this](auto get, auto& into) {
    // Each copy looks the first pager up when it runs and skips a pager that is gone or a part it
    // does not give.
    return [this, get, &into] {
      if (IStyledPager* from = GetFirstPager())
        if (auto* v = (from->*get)()) into->Assign(v);
    };
  };
  // The pager's appearances are copied over the styler's own, so toolbars match the pager's office
  // tones.
  if (!RunWhileAlive(this, {
          copy(&IStyledPager::PageAppearance, FPageAppearance),
          copy(&IStyledPager::TabAppearance, FTabAppearance),
          copy(&IStyledPager::GroupAppearance, FGroupAppearance),
          copy(&IStyledPager::CaptionAppearance, FCaptionAppearance),
          copy(&IStyledPager::GlowButtonAppearance, FGlowButtonAppearance),
          copy(&IStyledPager::PagerCaption, FPagerCaption),
          copy(&IStyledPager::ContainerAppearance, FContainerAppearance),
      }))
    return false;
  // The page colour is read after the copies, so the faces and captions below take the pager's
  // page colour. Their "To" ends are cleared with clNone, giving a flat fill.
  const TColor page = FPageAppearance->Color();
  return RunWhileAlive(this, {
      [&] { FColor->SetColor(page); },
      [&] { FColor->SetColorTo(clNone); },
      [&] { FColor->Mirror()->SetColor(page); },
      [&] { FColor->Mirror()->SetColorTo(clNone); },
      [&] { FColor->Mirror()->SetColorMirror(page); },
      [&] { FColor->Mirror()->SetColorMirrorTo(clNone); },
      [&] { FColorHot->SetColor(page); },
      [&] { FColorHot->SetColorTo(clNone); },
      [&] { FColorHot->Mirror()->SetColor(page); },
      [&] { FColorHot->Mirror()->SetColorTo(clNone); },
      [&] { FColorHot->Mirror()->SetColorMirror(page); },
      [&] { FColorHot->Mirror()->SetColorMirrorTo(clNone); },
      [&] { SetBorderColor(page); },
      [&] { SetBorderColorHot(page); },
      [&] { ca->SetCaptionColor(page); },
      [&] { ca->SetCaptionColorTo(clNone); },
      [&] { ca->SetCaptionColorHot(page); },
      [&] { ca->SetCaptionColorHotTo(page); },
      [&] { ca->SetCaptionTextColor(p.CopyBackCaptionText); },
      [&] { ca->SetCaptionTextColorHot(p.CopyBackCaptionTextHot); },
  });
}

}  // namespace toolbar
