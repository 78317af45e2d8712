// The pager's own glow buttons: the form's caption buttons on a caption not
// drawn on glass, the maximized MDI child's buttons after the tab row, the
// help button, their hints, clicks and pictures; the caption's hit test.
#include <algorithm>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "ribbon/AdvPage.h"
#include "ribbon/ZadEdevAziForm.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/ToolBarFaces.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

namespace {

// Returned by the caption, MDI and help rect getters when those buttons are absent or hidden.
// GetHelpButtonRect passes the MDI rect's Left on as-is, so with no MDI buttons that left is -1.
const TRect NoButtonRect{-1, -1, -1, -1};

// The one pager whose MDI buttons follow its MDI frame.
TZadEdevAziPager*& MDIPagerRef() {
  // A function-local static, so the pointer exists before its first use. SetAutoMDIButtons sets
  // it. RemoveMDIHook clears it only while it still names the pager being unhooked.
  static TZadEdevAziPager* p = nullptr;
  return p;
}

// Key colour for glyph pictures. DrawIntoPicture fills with it and marks it transparent, and
// BuildMDIPictures uses it as the image list mask.
constexpr TColor MaskColor = 0x00FF00FF;

// A picture of W x H holding Draw's glyph on the mask colour, which shows
// as transparent.
void DrawIntoPicture(TGDIPPicture* Picture, Integer W, Integer H, const std::function<void(TCanvas*, const TRect&)>& Draw) {
  TBitmap bmp;
  // Each side is clamped at 1, so a button that is not sized yet still gets a bitmap with a valid
  // size. For example, W = 0 gives a width of max(-2, 1) = 1.
  bmp.SetSize(std::max<Integer>(W - 2, 1), std::max<Integer>(H - 2, 1));
  bmp.SetTransparent(true);
  bmp.SetTransparentColor(MaskColor);
  TCanvas* c = bmp.Canvas();
  const TRect r{0, 0, W, H};
  c->Brush()->SetColor(MaskColor);
  c->Pen()->SetColor(MaskColor);
  c->FillRect(r);
  Draw(c, r);
  // The bitmap reaches the picture through a memory stream. After SaveToStream the position sits
  // at the end, so it is reset to 0 before LoadFromStream reads.
  TMemoryStream ms;
  bmp.SaveToStream(&ms);
  ms.SetPosition(0);
  Picture->LoadFromStream(&ms);
  Picture->SetTransparentBitmap(true);
}

// The close button's red hover and press colours.
void ColorCloseButtonRed(TGlowButtonAppearance* A, TGroupStyle Style) {
  // Office 2019 gives every hot part one colour and every pressed part another, with its own hot
  // text colour. The other styles set the hot gradient, mirror and border shades one by one.
  if (Style == gsOffice2019) {
    // Each setter in the list is called through its member-function pointer with the same value.
    for (auto set : {&TGlowButtonAppearance::SetColorHot, &TGlowButtonAppearance::SetColorHotTo,
                     &TGlowButtonAppearance::SetBorderColorHot, &TGlowButtonAppearance::SetColorMirrorHot,
                     &TGlowButtonAppearance::SetColorMirrorHotTo})
      (A->*set)(0x002311E8);
    A->SetTextColorHot(0x00FFFFFF);
    for (auto set : {&TGlowButtonAppearance::SetColorDown, &TGlowButtonAppearance::SetColorDownTo,
                     &TGlowButtonAppearance::SetColorMirrorDown, &TGlowButtonAppearance::SetColorMirrorDownTo,
                     &TGlowButtonAppearance::SetBorderColorDown})
      (A->*set)(0x007A70F1);
    return;
  }
  A->SetColorHot(0x008384FF);
  A->SetColorHotTo(0x008384FF);
  A->SetColorMirrorHot(0x007373F1);
  A->SetColorMirrorHotTo(0x006261E3);
  A->SetBorderColorHot(0x003D3D9B);
  for (auto set : {&TGlowButtonAppearance::SetColorDown, &TGlowButtonAppearance::SetColorDownTo,
                   &TGlowButtonAppearance::SetColorMirrorDown, &TGlowButtonAppearance::SetColorMirrorDownTo})
    (A->*set)(0x006666FF);
  A->SetBorderColorDown(0x00363689);
}

void SetButtonHint(TAdvGlowButton* B, const String& Text) {
  // Null buttons are skipped, so HintsChanged and the other callers can pass buttons that are not
  // created yet.
  if (B == nullptr) return;
  B->SetHint(Text);
  // The hint pops up only when there is text; an empty hint also turns ShowHint off.
  B->SetShowHint(!Text.empty());
}

}  // namespace

// Reads the one shared pointer that tracks which pager follows an MDI frame; it is nullptr when
// none does.
TZadEdevAziPager* TZadEdevAziPager::MDIPager() { return MDIPagerRef(); }

TPagerButtonLook TZadEdevAziPager::ButtonLook() const {
  // Bundles the scale, the tones flag, the scenic flag and the group style for the placement
  // helpers PlaceCaptionButtons and HelpButtonRect.
  return TPagerButtonLook{PagerScale(), FItones, Win7ScenicRibbon(), FGroupStyle};
}

// ---------------------------------------------------------------------------
// Common steps

TAdvGlowButton* TZadEdevAziPager::MakeGlowButton(TNotifyEvent Click, const String& Hint) {
  // The pager owns the button and is its parent, so its bounds are in pager coordinates. The
  // caption stays empty because the glyph comes from a picture or an image list.
  auto* b = new TAdvGlowButton(this);
  b->SetParent(this);
  b->SetCaption(u"");
  b->SetTransparent(true);
  b->OnClick = std::move(Click);
  SetButtonHint(b, Hint);
  return b;
}

void TZadEdevAziPager::StyleButton(TAdvGlowButton* B) {
  if (B == nullptr) return;
  // An appearance under tones takes precedence over the styler; tone buttons are squared and get
  // the default font name. With neither, the button keeps the appearance it has.
  if (FItones && FGlowButtonAppearance) {
    B->Appearance()->Assign(FGlowButtonAppearance.get());
    B->SetRounded(false);
    B->Font()->SetName(GetDefaultFontName());
  } else if (FCurrentToolBarStyler != nullptr) {
    B->Appearance()->Assign(FCurrentToolBarStyler->GlowButtonAppearance());
  }
}

void TZadEdevAziPager::FreeCaptionButton(TAdvGlowButton*& B) {
  // The field is cleared before the delete, so code that runs while the button is destroyed finds
  // nullptr in the field. A null field just deletes nullptr.
  TAdvGlowButton* b = B;
  B = nullptr;
  delete b;
}

void TZadEdevAziPager::HintsChanged(TObject*) {
  // Applies each hint text to the buttons that exist. The three caption buttons take the same
  // texts as the three MDI buttons.
  const TPagerHints& h = *FHints;
  SetButtonHint(FMDICloseBtn, h.MDICloseBtnHint());
  SetButtonHint(FMDIMinBtn, h.MDIMinimizeBtnHint());
  SetButtonHint(FMDIMaxBtn, h.MDIMaximizeBtnHint());
  SetButtonHint(FCaptionCloseBtn, h.MDICloseBtnHint());
  SetButtonHint(FCaptionMinBtn, h.MDIMinimizeBtnHint());
  SetButtonHint(FCaptionMaxBtn, h.MDIMaximizeBtnHint());
  SetButtonHint(FHelpBtn, h.HelpBtnHint());
}

void TZadEdevAziPager::RestyleButtonsFromStyler() {
  // Works from FToolBarStyler. Every pager button that exists takes its glow appearance and is
  // repainted.
  if (FToolBarStyler == nullptr) return;
  TGlowButtonAppearance* ga = FToolBarStyler->GlowButtonAppearance();
  if (FCaptionCloseBtn != nullptr) {
    TGlowButtonAppearance* a = FCaptionCloseBtn->Appearance();
    a->Assign(ga);
    // Off glass the close button turns red under the pointer.
    if (!FIsAeroVista && FIsWin7) {
      ColorCloseButtonRed(a, FGroupStyle);
      // Under Office 2019 the close button's text colour follows the caption text colour, with a
      // fixed fallback when there is no caption appearance.
      if (FGroupStyle == gsOffice2019)
        a->SetTextColor(FCaptionAppearance ? FCaptionAppearance->CaptionTextColor() : TColor(0x00444546));
    }
    FCaptionCloseBtn->Invalidate();
  }
  for (TAdvGlowButton* b :
       {FCaptionMinBtn, FCaptionMaxBtn, FHelpBtn, FExpCollapsBtn, FMDIMinBtn, FMDIMaxBtn, FMDICloseBtn})
    if (b != nullptr) {
      b->Appearance()->Assign(ga);
      b->Invalidate();
    }
}

void TZadEdevAziPager::RestyleOwnButtons() {
  // Does nothing before the properties are loaded or while the pager is being destroyed. The MDI
  // buttons are updated before the help button because GetHelpButtonRect reads the MDI buttons'
  // rect.
  if (!FPropertiesLoaded || FDestroying) return;
  // The buttons' OnResize may free the pager: it waits for the layout.
  TResizeEventHold hold;
  UpdateCaptionButtons(true);
  UpdateMDIButtons(true);
  UpdateHelpButton();
  UpdateTabScroller();
}

// ---------------------------------------------------------------------------
// Caption buttons

void TZadEdevAziPager::UpdateCaptionButtons(bool RebuildPictures) {
  if (FDestroying) return;
  // The buttons' OnResize may free the pager: it waits for the layout.
  TResizeEventHold hold;
  // When there is no visible caption or no buttons are wanted, all three buttons are freed. If any
  // existed, the caption gets back the indent the application had given it, and -1 marks that no
  // buttons indent is in force.
  if (!FCaption->Visible() || FCaptionButtons.Empty()) {
    if (FCaptionCloseBtn != nullptr || FCaptionMinBtn != nullptr || FCaptionMaxBtn != nullptr) {
      FButtonsRightIndent = -1;
      FCaption->SetRightIndent(FOldCapRightIndent);
    }
    FreeCaptionButton(FCaptionCloseBtn);
    FreeCaptionButton(FCaptionMinBtn);
    FreeCaptionButton(FCaptionMaxBtn);
    return;
  }
  const TPagerButtonLook look = ButtonLook();
  const TRect cap = GetCaptionRect();
  // The placement comes from the pager width and the caption row's top and height, under the
  // current look.
  const TCaptionButtonsPlacement p = PlaceCaptionButtons(Width(), cap.Top, FCaption->Height(), look);
  if (FCaptionCloseBtn == nullptr) {
    FCaptionCloseBtn = MakeGlowButton([this](TObject* s) { CaptionCloseClick(s); }, FHints->MDICloseBtnHint());
    // This is recorded only when the close button is first made, that is, the first time the
    // buttons appear since they were last freed. It therefore holds the application's indent, not
    // one the buttons set.
    FOldCapRightIndent = FCaption->RightIndent();
  }
  if (FCaptionMinBtn == nullptr)
    FCaptionMinBtn = MakeGlowButton([this](TObject* s) { CaptionMinClick(s); }, FHints->MDIMinimizeBtnHint());
  if (FCaptionMaxBtn == nullptr) {
    FCaptionMaxBtn = MakeGlowButton([this](TObject* s) { CaptionMaxClick(s); }, FHints->MDIMaximizeBtnHint());
    // A new max button has no picture yet, so pictures are built whatever the caller passed.
    RebuildPictures = true;
  }
  for (TAdvGlowButton* b : {FCaptionCloseBtn, FCaptionMinBtn, FCaptionMaxBtn})
    b->SetRounded(FGroupStyle != gsOffice2019);
  // Colours: the close button turns red under the pointer.
  const bool redClose = !FIsAeroVista;
  // This follows StyleButton's order of precedence. The close button is styled separately so that
  // its red colours are laid over the assigned appearance. Red is used only off glass; on glass
  // all three buttons are hidden below.
  if (FItones && FGlowButtonAppearance) {
    StyleButton(FCaptionCloseBtn);
    if (redClose) ColorCloseButtonRed(FCaptionCloseBtn->Appearance(), FGroupStyle);
    StyleButton(FCaptionMinBtn);
    StyleButton(FCaptionMaxBtn);
  } else if (FCurrentToolBarStyler != nullptr) {
    FCaptionCloseBtn->Appearance()->Assign(FCurrentToolBarStyler->GlowButtonAppearance());
    if (redClose) ColorCloseButtonRed(FCaptionCloseBtn->Appearance(), FGroupStyle);
    if (FGroupStyle == gsOffice2019 && FCaptionAppearance)
      FCaptionCloseBtn->Appearance()->SetTextColor(FCaptionAppearance->CaptionTextColor());
    FCaptionMinBtn->Appearance()->Assign(FCurrentToolBarStyler->GlowButtonAppearance());
    FCaptionMaxBtn->Appearance()->Assign(FCurrentToolBarStyler->GlowButtonAppearance());
  }
  // Rounded again: styling under tones squares them.
  for (TAdvGlowButton* b : {FCaptionCloseBtn, FCaptionMinBtn, FCaptionMaxBtn})
    b->SetRounded(FGroupStyle != gsOffice2019 && !(FItones && FGlowButtonAppearance));
  FCaptionCloseBtn->SetBounds(p.Close.Left, p.Close.Top, p.Close.Width(), p.Close.Height());
  FCaptionMaxBtn->SetBounds(p.Max.Left, p.Max.Top, p.Max.Width(), p.Max.Height());
  FCaptionMinBtn->SetBounds(p.Min.Left, p.Min.Top, p.Min.Width(), p.Min.Height());
  // The buttons' room, or more when the application asked for more: taken
  // over the indent the application gave, not over the one the buttons set
  // last, so that buttons made smaller (a lower resolution, another look)
  // give the caption its room back.
  if (FCaption->RightIndent() != FButtonsRightIndent) FOldCapRightIndent = FCaption->RightIndent();
  // Office 2019 reserves nothing, and glass reserves the width of the system's buttons. Otherwise
  // the room runs from the min button's left edge to the pager's right edge, unless the
  // application's indent is larger. For example, width 800, min left 680 and old indent 100 give
  // max(100, 120) = 120.
  if (FGroupStyle == gsOffice2019)
    FButtonsRightIndent = 0;
  else if (FIsAeroVista)
    FButtonsRightIndent = GetCaptionButtonsRect().Width();
  else
    FButtonsRightIndent = std::max(FOldCapRightIndent, Width() - p.Min.Left);
  FCaption->SetRightIndent(FButtonsRightIndent);

  TCustomForm* form = GetParentForm(this);
  // The max button shows the restore glyph whenever the form is not normal, whether maximized or
  // minimized. A change of that since the last call forces new pictures.
  const bool restore = form != nullptr && form->WindowState() != wsNormal;
  if (restore != FCaptionMaxShowsRestore) RebuildPictures = true;
  FCaptionMaxShowsRestore = restore;
  // The pictures need FCurrentToolBarStyler for their colours, so without it the old pictures
  // stay.
  if (RebuildPictures && FCurrentToolBarStyler != nullptr) BuildCaptionPictures();

  const bool glass = FIsAeroVista;
  // On glass all three buttons are hidden, while their enabled state still follows
  // FCaptionButtons.
  FCaptionCloseBtn->SetVisible(!glass && FCaptionButtons.Contains(cbClose));
  FCaptionMinBtn->SetVisible(!glass && FCaptionButtons.Contains(cbMinimize));
  // The max button shows whenever the min button does, and is disabled when cbMaximize is missing,
  // so the min button always has the max button beside it.
  FCaptionMaxBtn->SetVisible(!glass && (FCaptionButtons.Contains(cbMaximize) || FCaptionMinBtn->Visible()));
  FCaptionCloseBtn->SetEnabled(FCaptionButtons.Contains(cbClose));
  FCaptionMinBtn->SetEnabled(FCaptionButtons.Contains(cbMinimize));
  FCaptionMaxBtn->SetEnabled(FCaptionButtons.Contains(cbMaximize));
  // Runs only outside design time. Each call raises the buttons above the pager's other children,
  // and at design time the z-order is left alone.
  if (!ComponentState().Contains(csDesigning))
    for (TAdvGlowButton* b : {FCaptionCloseBtn, FCaptionMinBtn, FCaptionMaxBtn}) b->BringToFront();
}

void TZadEdevAziPager::BuildCaptionPictures() {
  // This requires FCurrentToolBarStyler and all three caption buttons; the only caller checks the
  // styler after creating the buttons. Under tones the tab text colour, or the caption text colour
  // under Office 2019, replaces the styler's system button colour.
  TColor glyph = FCurrentToolBarStyler->SysButtonColor();
  if (FItones && FTabAppearance) {
    glyph = FTabAppearance->TextColor();
    if (FGroupStyle == gsOffice2019 && FCaptionAppearance) glyph = FCaptionAppearance->CaptionTextColor();
  }
  // The text colour is set first because build reads TextColor back for each normal picture.
  for (TAdvGlowButton* b : {FCaptionCloseBtn, FCaptionMinBtn, FCaptionMaxBtn}) b->Appearance()->SetTextColor(glyph);
  const TGroupStyle gs = FGroupStyle;
  const Single sc = PagerScale();
  // Each button's glyph in its text colour (normal picture) and its hot
  // text colour (hot picture), drawn at the button's size.
  auto build = [](TAdvGlowButton* B, const std::function<void(TCanvas*, const TRect&, TColor)>& Glyph) {
    const TColor normal = B->Appearance()->TextColor();
    TColor hot = B->Appearance()->TextColorHot();
    // clNone means no hot text colour is set, so the hot picture repeats the normal colour.
    if (hot == clNone) hot = normal;
    DrawIntoPicture(B->Picture(), B->Width(), B->Height(), [&](TCanvas* C, const TRect& R) { Glyph(C, R, normal); });
    DrawIntoPicture(B->HotPicture(), B->Width(), B->Height(), [&](TCanvas* C, const TRect& R) { Glyph(C, R, hot); });
  };
  build(FCaptionCloseBtn,
        [gs, sc](TCanvas* C, const TRect& R, TColor Col) { toolbar::DrawCloseGlyph(C, R, Col, 2, gs, sc); });
  // The max picture is redrawn only when the pager sits on a form; otherwise it keeps its last
  // picture.
  if (GetParentForm(this) != nullptr) {
    // The flag is copied into the lambda so the glyph drawing uses the value UpdateCaptionButtons
    // just stored.
    const bool restore = FCaptionMaxShowsRestore;
    build(FCaptionMaxBtn, [gs, sc, restore](TCanvas* C, const TRect& R, TColor Col) {
      if (restore)
        toolbar::DrawRestoreGlyph(C, R, Col, true, gs, sc);
      else
        toolbar::DrawMaximizeGlyph(C, R, Col, true, gs, sc);
    });
  }
  build(FCaptionMinBtn,
        [gs, sc](TCanvas* C, const TRect& R, TColor Col) { toolbar::DrawMinimizeGlyph(C, R, Col, true, gs, sc); });
}

TRect TZadEdevAziPager::GetCaptionButtonsRect() {
  // On glass the rect is that of the system's buttons, computed from the pager width and scale
  // inputs. The pager's own caption buttons play no part there.
  if (FIsAeroVista) {
    TGlassButtonsInput in;
    in.Designing = ComponentState().Contains(csDesigning);
    // The layer reports Windows 10.
    in.Win7 = in.Win10 = true;
    // Screen-based sizing applies only on a ribbon form whose pager has a window handle.
    in.ByScreen = dynamic_cast<TZadEdevAziForm*>(GetParentForm(this)) != nullptr && HandleAllocated();
    in.ScreenPPI = FInitPPI;  // the form's monitor's, as the system sizes its buttons
    in.ShadedGlassTabs = IsShadedGlassTabs();
    in.ScaledCaptionHeight = FScaledPagerCaptionHeight;
    return GlassCaptionButtonsRect(Width(), in);
  }
  if (!FCaption->Visible() || FCaptionButtons.Empty()) return NoButtonRect;
  // The buttons may not exist yet, so they are built once without pictures. The check is then
  // repeated because UpdateCaptionButtons returns early while the pager is being destroyed.
  if (FCaptionCloseBtn == nullptr || FCaptionMinBtn == nullptr || FCaptionMaxBtn == nullptr) UpdateCaptionButtons(false);
  if (FCaptionCloseBtn == nullptr || FCaptionMinBtn == nullptr || FCaptionMaxBtn == nullptr) return NoButtonRect;
  // The rect runs from the min button's left edge to the close button's right edge, taking its top
  // and height from the max button.
  return TRect{FCaptionMinBtn->Left(), FCaptionMaxBtn->Top(), FCaptionCloseBtn->Left() + FCaptionCloseBtn->Width(),
               FCaptionMaxBtn->Top() + FCaptionMaxBtn->Height()};
}

void TZadEdevAziPager::CaptionCloseClick(TObject*) {
  // An assigned handler replaces the default, so the form is not closed then.
  if (OnCloseButtonClick) {
    OnCloseButtonClick(FCaptionCloseBtn);
    return;
  }
  if (TCustomForm* f = GetParentForm(this)) f->Close();
}

// Changes the form's window state with a ribbon form's auto-maximize guard set.
static void SetFormState(TCustomForm* F, TWindowState State) {
  auto* rf = dynamic_cast<TZadEdevAziForm*>(F);
  // The old guard value is kept so the caller's setting comes back afterwards.
  const bool old = rf != nullptr && rf->NoAutoMax();
  if (rf != nullptr) rf->SetNoAutoMax(true);
  // The form's OnResize is the application's: it may free the form.
  const TDestroyWatch form(F);
  F->SetWindowState(State);
  // The guard is restored only if the form still exists after the state change.
  if (rf != nullptr && !form.Gone()) rf->SetNoAutoMax(old);
}

void TZadEdevAziPager::CaptionMaxClick(TObject*) {
  if (OnMaxButtonClick) {
    OnMaxButtonClick(FCaptionMaxBtn);
    return;
  }
  TCustomForm* f = GetParentForm(this);
  if (f == nullptr) return;
  // The form's OnResize may free the pager.
  TDestroyWatch watch(this);
  // Any state other than normal, maximized or minimized, restores the form; a normal form is
  // maximized.
  if (f->WindowState() != wsNormal) {
    SetFormState(f, wsNormal);
  } else {
    // -1, -1 marks that no caption press point is remembered, as CaptionLayerDblClick also does
    // before it maximizes.
    FCaptionClickXY = TPoint{-1, -1};
    f->SetWindowState(wsMaximized);
  }
  if (watch.Gone()) return;
  // The max button's glyph has to switch between maximize and restore.
  UpdateCaptionButtons(true);
}

void TZadEdevAziPager::CaptionMinClick(TObject*) {
  if (OnMinButtonClick) {
    OnMinButtonClick(FCaptionMinBtn);
    return;
  }
  // When set, the whole application is minimized instead of the parent form.
  if (FMinimizeApp) {
    Application->Minimize();
    return;
  }
  if (TCustomForm* f = GetParentForm(this)) SetFormState(f, wsMinimized);
}

void TZadEdevAziPager::CaptionHitTest(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  // LParam holds screen coordinates. The result is set only for points within 3 pixels of the top
  // or left edge, or past Width - 6 on the right; elsewhere Result stays as the caller left it.
  // HTTRANSPARENT passes the hit test to the window beneath. For example, with width 500, x = 495
  // is past 494.
  const TPoint p = ScreenToClient(PointFromLParam(Message.LParam));
  // The form's sizing border lies under the pager's edges.
  if (p.Y < 3 || p.X < 3 || p.X > Width() - 6) Message.Result = HTTRANSPARENT;
}

// ---------------------------------------------------------------------------
// MDI buttons

void TZadEdevAziPager::SetAutoMDIButtons(bool Value) {
  if (FAutoMDIButtons == Value) return;
  FAutoMDIButtons = Value;
  const TComponentState st = ComponentState();
  // While designing or loading, only the flag is stored and no hook is installed.
  if (st.Contains(csDesigning) || st.Contains(csLoading)) return;
  TCustomForm* form = GetParentForm(this);
  if (Value) {
    // FMDIHookInstance 0 means not hooked, so the frame's procedure is never chained twice.
    if (form != nullptr && FMDIHookInstance == 0) {
      // One pager at a time follows an MDI frame.
      if (TZadEdevAziPager* other = MDIPagerRef(); other != nullptr && other != this) other->SetAutoMDIButtons(false);
      MDIPagerRef() = this;
      FMDIChildForm = nullptr;
      // The instance is a callable window procedure that forwards each message to MDIFormWndProc.
      FMDIHookInstance = MakeObjectInstance([this](TMessage& M) { MDIFormWndProc(M); });
      FMDIHookedForm = form;
      // The procedure that was replaced is kept for chaining in MDIFormWndProc and for being set
      // back in RemoveMDIHook.
      FMDIOldProc = SetWindowLong(form->Handle(), GWL_WNDPROC, FMDIHookInstance);
      // The pager is notified when the hooked form is freed.
      form->FreeNotification(this);
    }
  } else {
    RemoveMDIHook();
    Invalidate();
  }
  // Both switching on and switching off re-lay the pager and update the MDI buttons; with the flag
  // off, UpdateMDIButtons hides them.
  FullLayout();
  UpdateMDIButtons(true);
}

void TZadEdevAziPager::RemoveMDIHook() {
  // The shared pointer is cleared only while it names this pager, so another pager's claim stays.
  if (MDIPagerRef() == this) MDIPagerRef() = nullptr;
  FMDIChildForm = nullptr;
  FMDIButtonsVisible = false;
  // The MDI state is reset even when no hook was installed.
  if (FMDIHookInstance == 0) return;
  // Setting back what our link replaced takes only our link out of the
  // chain, wherever it stands; the form's region is not ours to remove.
  if (FMDIHookedForm != nullptr && FMDIHookedForm->HandleAllocated())
    SetWindowLong(FMDIHookedForm->Handle(), GWL_WNDPROC, FMDIOldProc);
  // The window's procedure is set back before the instance is freed, because the window must not
  // call into the instance once it is freed.
  FreeObjectInstance(FMDIHookInstance);
  FMDIHookInstance = FMDIOldProc = 0;
  FMDIHookedForm = nullptr;
}

void TZadEdevAziPager::MDIFormWndProc(TMessage& Message) {
  // The frame moved or changed state: the next paint checks the MDI child.
  if (Message.Msg == WM_WINDOWPOSCHANGED && MDIPagerRef() == this) Invalidate();
  // Every message goes on to the saved procedure. With no hooked form, Result is left untouched.
  if (FMDIHookedForm != nullptr)
    Message.Result = CallWindowProc(FMDIOldProc, FMDIHookedForm->Handle(), Message.Msg, Message.WParam, Message.LParam);
}

void TZadEdevAziPager::UpdateMDIButtonsState() {
  TCustomForm* form = GetParentForm(this);
  FMDIChildForm = FAutoMDIButtons && form != nullptr ? form->ActiveMDIChild() : nullptr;
  const bool visible = FAutoMDIButtons && FMDIChildForm != nullptr && FMDIChildForm->WindowState() == wsMaximized;
  // A click may have hidden the buttons since the last paint (a restore)
  // while the child is maximized again now: the buttons follow the child,
  // not only a change of the remembered state.
  const bool shown = FMDICloseBtn != nullptr && FMDICloseBtn->Visible();
  // The buttons are wanted only when the frame has border icons as well.
  const bool wanted = visible && form != nullptr && !form->BorderIcons().Empty();
  // Returns only when both the remembered state and the buttons' actual visibility agree. For
  // example, after a restore click hid them, a child maximized again gives shown false against
  // wanted true, so the update runs.
  if (visible == FMDIButtonsVisible && shown == wanted) return;
  FMDIButtonsVisible = visible;
  UpdateMDIButtons(true);
  // The help button and the expand/collapse button move left of the MDI
  // buttons or back.
  UpdateHelpButton();
  if (FShowExpandCollapsButton) UpdateExpandCollapseButton();
}

TRect TZadEdevAziPager::GetMDIButtonsRect() const {
  if (!FMDIButtonsVisible || !FAutoMDIButtons) return NoButtonRect;
  return MDIButtonsRect(TabRowBounds(), FMDIButtonsWidth, FMDIButtonsSpace);
}

void TZadEdevAziPager::UpdateMDIButtons(bool RebuildPictures) {
  if (FDestroying || ComponentState().Contains(csDesigning)) return;
  TCustomForm* form = GetParentForm(this);
  TCustomForm* child = form != nullptr ? form->ActiveMDIChild() : nullptr;
  // A null active child still counts as showing; with no child the icon set below is empty, so all
  // three buttons are then disabled.
  const bool show = FMDIButtonsVisible && FAutoMDIButtons && form != nullptr && !form->BorderIcons().Empty() &&
                    (child == nullptr || child->WindowState() == wsMaximized);
  if (!show) {
    for (TAdvGlowButton* b : {FMDICloseBtn, FMDIMinBtn, FMDIMaxBtn})
      if (b != nullptr) b->SetVisible(false);
    return;
  }
  // Creates only the missing buttons, as squares of FMDIButtonsWidth; they are positioned after
  // styling.
  auto make = [this](TAdvGlowButton*& B, TNotifyEvent Click, const String& Hint) {
    if (B != nullptr) return;
    B = MakeGlowButton(std::move(Click), Hint);
    B->SetBounds(0, 0, FMDIButtonsWidth, FMDIButtonsWidth);
  };
  make(FMDICloseBtn, [this](TObject* s) { MDICloseClick(s); }, FHints->MDICloseBtnHint());
  make(FMDIMinBtn, [this](TObject* s) { MDIMinimizeClick(s); }, FHints->MDIMinimizeBtnHint());
  make(FMDIMaxBtn, [this](TObject* s) { MDIRestoreClick(s); }, FHints->MDIMaximizeBtnHint());
  for (TAdvGlowButton* b : {FMDICloseBtn, FMDIMinBtn, FMDIMaxBtn}) StyleButton(b);
  // GetMDIButtonsRect is non-empty here because show already required FMDIButtonsVisible and
  // FAutoMDIButtons.
  const TMDIButtonsPlacement p = PlaceMDIButtons(GetMDIButtonsRect(), FMDIButtonsWidth, FMDIButtonsSpace);
  FMDIMinBtn->SetBounds(p.Min.Left, p.Min.Top, FMDIButtonsWidth, FMDIButtonsWidth);
  FMDIMaxBtn->SetBounds(p.Restore.Left, p.Restore.Top, FMDIButtonsWidth, FMDIButtonsWidth);
  FMDICloseBtn->SetBounds(p.Close.Left, p.Close.Top, FMDIButtonsWidth, FMDIButtonsWidth);
  if (RebuildPictures && FCurrentToolBarStyler != nullptr) BuildMDIPictures();
  // Each call raises the buttons above the tab row's other children.
  for (TAdvGlowButton* b : {FMDICloseBtn, FMDIMinBtn, FMDIMaxBtn}) {
    b->SetVisible(true);
    b->BringToFront();
  }
  const TBorderIcons icons = child != nullptr ? child->BorderIcons() : TBorderIcons{};
  // The close button follows the child's system menu icon; minimize and restore follow their own
  // icons.
  FMDICloseBtn->SetEnabled(icons.Contains(biSystemMenu));
  FMDIMinBtn->SetEnabled(icons.Contains(biMinimize));
  FMDIMaxBtn->SetEnabled(icons.Contains(biMaximize));
}

void TZadEdevAziPager::BuildMDIPictures() {
  // On the scenic glass caption the glyphs are the program's pictures.
  if (Win7ScenicRibbon() && IsOnGlass(true)) {
    // All three resource pictures must load. If any is empty, the loaded ones are cleared and the
    // drawn image list is used for all three instead.
    bool all = true;
    for (auto [b, res] : {std::pair{FMDICloseBtn, u"ATBECCLOSE"}, std::pair{FMDIMaxBtn, u"ATBECMAX"},
                          std::pair{FMDIMinBtn, u"ATBECMIN"}}) {
      b->Picture()->LoadFromResourceName(HInstance(), res);
      all = all && !b->Picture()->Empty();
    }
    if (all) {
      for (TAdvGlowButton* b : {FMDICloseBtn, FMDIMaxBtn, FMDIMinBtn}) b->SetImages(nullptr);
      return;
    }
    for (TAdvGlowButton* b : {FMDICloseBtn, FMDIMaxBtn, FMDIMinBtn}) b->Picture()->Assign(nullptr);
  }
  // The image list is made once, owned by the pager, at 14 by 14 pixels.
  if (FMDIBtnImages == nullptr) {
    FMDIBtnImages = new TCustomImageList(this, 14, 14);
    FMDIBtnImages->SetDrawingStyle(dsTransparent);
  }
  // Cleared on each build so that the three glyphs take indexes 0 to 2 again.
  FMDIBtnImages->Clear();
  // The caller has already checked FCurrentToolBarStyler; the glyph colour is its pager caption
  // text colour.
  const TColor col = FCurrentToolBarStyler->PagerCaption()->TextColor();
  const TGroupStyle gs = FGroupStyle;
  const Single sc = PagerScale();
  const Integer w = FMDIButtonsWidth;
  // Close, restore and minimize always take indexes 0, 1 and 2, so that a
  // missing active child shifts nothing.
  const std::function<void(TCanvas*, const TRect&)> glyphs[3] = {
      [&](TCanvas* C, const TRect& R) { toolbar::DrawCloseGlyph(C, R, col, 2, gs, sc); },
      [&](TCanvas* C, const TRect& R) { toolbar::DrawRestoreGlyph(C, R, col, true, gs, sc); },
      [&](TCanvas* C, const TRect& R) { toolbar::DrawMinimizeGlyph(C, R, col, true, gs, sc); },
  };
  // Each glyph is drawn over the mask colour and added with that colour masked out.
  for (const auto& g : glyphs) {
    TBitmap bmp;
    bmp.SetSize(14, 14);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(MaskColor);
    c->Pen()->SetColor(MaskColor);
    c->FillRect(TRect{0, 0, w, w});
    g(c, TRect{0, 0, w, w});
    FMDIBtnImages->AddMasked(&bmp, MaskColor);
  }
  FMDICloseBtn->SetImages(FMDIBtnImages);
  FMDICloseBtn->SetImageIndex(0);
  FMDIMaxBtn->SetImages(FMDIBtnImages);
  FMDIMaxBtn->SetImageIndex(1);
  FMDIMinBtn->SetImages(FMDIBtnImages);
  FMDIMinBtn->SetImageIndex(2);
}

// The maximized active child while the MDI buttons show; nullptr otherwise.
static TCustomForm* ButtonChild(TZadEdevAziPager* P, TCustomForm*& Field) {
  TCustomForm* form = GetParentForm(P);
  // Field takes the active child even when nullptr is returned, so FMDIChildForm always follows
  // the frame after a click.
  Field = form != nullptr ? form->ActiveMDIChild() : nullptr;
  // Every condition must hold: auto buttons on, a maximized active child and the buttons marked
  // visible.
  if (!P->AutoMDIButtons() || Field == nullptr || Field->WindowState() != wsMaximized || !P->MDIButtonsVisible())
    return nullptr;
  return Field;
}

void TZadEdevAziPager::MDICloseClick(TObject*) {
  // The child's OnCloseQuery and OnClose may free the pager.
  TDestroyWatch watch(this);
  if (TCustomForm* c = ButtonChild(this, FMDIChildForm)) c->Close();
  if (watch.Gone()) return;
  // A different child, or none, may be active after the close, so the buttons are rebuilt.
  UpdateMDIButtons(true);
}

void TZadEdevAziPager::MDIRestoreClick(TObject*) {
  // The child's OnResize may free the pager.
  TDestroyWatch watch(this);
  // The child is restored only when its border icons allow maximizing.
  if (TCustomForm* c = ButtonChild(this, FMDIChildForm); c != nullptr && c->BorderIcons().Contains(biMaximize))
    c->SetWindowState(wsNormal);
  if (watch.Gone()) return;
  UpdateMDIButtons(true);
}

void TZadEdevAziPager::MDIMinimizeClick(TObject*) {
  // The child is minimized only when its border icons allow it.
  if (TCustomForm* c = ButtonChild(this, FMDIChildForm); c != nullptr && c->BorderIcons().Contains(biMinimize))
    c->SetWindowState(wsMinimized);
}

// ---------------------------------------------------------------------------
// Help button

void TZadEdevAziPager::SetShowHelpButton(bool Value) {
  if (FShowHelpButton == Value) return;
  FShowHelpButton = Value;
  // Creates, places or frees the help button to match the new value.
  UpdateHelpButton();
  // The expand/collapse button stands beside it, or takes its place.
  if (FShowExpandCollapsButton) UpdateExpandCollapseButton();
}

void TZadEdevAziPager::SetHelpButtonPicture(TGDIPPicture* Value) {
  // The value is copied into the pager's own picture. UpdateHelpButton takes it over only while
  // FUpdateHelpButtonRes is set.
  FHelpButtonPicture->Assign(Value);
  UpdateHelpButton();
}

void TZadEdevAziPager::UpdateHelpButton() {
  if (FDestroying) return;
  // When the help button is not wanted, it is freed if it exists and the tab row and the
  // expand/collapse button follow.
  if (!FShowHelpButton) {
    if (FHelpBtn == nullptr) return;
    FreeCaptionButton(FHelpBtn);
    // The tab row takes the room back.
    if (FPropertiesLoaded) TabsLayout();
    // The expand/collapse button moves into the freed room.
    if (FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
    return;
  }
  const bool made = FHelpBtn == nullptr;
  if (made) {
    FHelpBtn = MakeGlowButton(
        [this](TObject*) {
          // A click does nothing unless OnHelpClick is assigned; the pager is the sender.
          if (OnHelpClick) OnHelpClick(this);
        },
        FHints->HelpBtnHint());
    // Set on creation so that the first update loads a picture.
    FUpdateHelpButtonRes = true;
  }
  if (FUpdateHelpButtonRes) {
    // With no custom picture a built-in resource is chosen: the HD one at scale 2 or more, the
    // second variant on scenic glass or under any non-classic style, otherwise the first.
    if (FHelpButtonPicture->Empty()) {
      String res = u"ATBHELP_BTN";
      if (PagerScale() >= 2)
        res = u"ATBHELPHD_BTN";
      else if ((Win7ScenicRibbon() && IsOnGlass(true)) || FGroupStyle != gsClassic)
        res = u"ATBHELP_BTN2";
      FHelpBtn->Picture()->LoadFromResourceName(HInstance(), res);
    } else {
      FHelpBtn->Picture()->Assign(FHelpButtonPicture.get());
    }
  }
  // Styled again on every update so the button follows changes of tones or styler.
  StyleButton(FHelpBtn);
  // The rect stays left of the MDI buttons when they show.
  const TRect r = GetHelpButtonRect();
  FHelpBtn->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // Raised above the tab row only outside design time.
  if (!ComponentState().Contains(csDesigning)) FHelpBtn->BringToFront();
  // The tab row now ends before the button.
  if (made && FPropertiesLoaded) TabsLayout();
  // The expand/collapse button stands beside it and follows it.
  if (FExpCollapsBtn != nullptr) UpdateExpandCollapseButton();
}

TRect TZadEdevAziPager::GetHelpButtonRect() const {
  if (!FShowHelpButton) return NoButtonRect;
  Integer mdiLeft = -1;
  // The MDI left edge comes from the shared MDI pager, but only while this pager's own MDI flags
  // are on. Otherwise it stays -1, meaning there are no MDI buttons to keep clear of.
  if (TZadEdevAziPager* p = MDIPagerRef(); p != nullptr && FMDIButtonsVisible && FAutoMDIButtons)
    mdiLeft = p->GetMDIButtonsRect().Left;
  return HelpButtonRect(GetTabsArea(), ButtonLook(), mdiLeft);
}

}  // namespace ribbon
