// The toolbar's painting: caption, background, bevel, corners, border, drag
// grip, right handle, caption option indicator and floating caption buttons.
// clNone means "not painted": it never reaches the canvas as a colour.
#include <algorithm>

#include "controls/GlowButtonPainter.h"
#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/Math.h"
#include "platform/win/Window.h"
#include "ribbon_appearance/GroupAppearance.h"
#include "toolbar/AdvDockPanel.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar/ToolBarFaces.h"
#include "toolbar/ToolBarText.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

// Fixed stroke colours for glyphs and highlights. As real colours they always get past the clNone
// guards in the helpers below.
constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = 0x000000;

// Draws one segment unless Color is clNone. The pen width is always set back to 1 afterwards, so a
// caller that passes a wider Width leaves no wide pen behind for the next stroke.
void Line(TCanvas* C, TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Width = 1) {
  if (Color == clNone) return;
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(Width);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
  C->Pen()->SetWidth(1);
}

// Sets a single pixel, skipped for clNone. The rounded-corner touches use it with colours read
// from whatever lies just outside the toolbar.
void Pixel(TCanvas* C, Integer X, Integer Y, TColor Color) {
  if (Color != clNone) C->SetPixels(X, Y, Color);
}

// FillRect draws no outline, so only the brush matters here. The brush is left solid in Color for
// whatever is drawn next.
void Solid(TCanvas* C, const TRect& R, TColor Color) {
  if (Color == clNone) return;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

// A clear brush keeps the inside as it was already painted. Only the 1-pixel outline is drawn.
void Frame(TCanvas* C, const TRect& R, TColor Color) {
  if (Color == clNone) return;
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(1);
  C->Rectangle(R);
}

// Nothing for two clNone colours, a solid fill for one, else a gradient.
void Fill(TCanvas* C, const TRect& R, TColor From, TColor To, Integer Steps, bool Horizontal) {
  if (From == clNone && To == clNone) return;
  // For example, From clNone and To set gives a solid fill in To. Both set gives a gradient in
  // Steps steps, running across when Horizontal is true.
  if (From == clNone || To == clNone)
    Solid(C, R, From == clNone ? To : From);
  else
    toolbar::DrawGradient(C, From, To, Steps, R, Horizontal);
}

// Mixes Hot into Normal by Percent, the hover step. If either side is clNone the other is returned
// as is. With both clNone the result is clNone, so the caller's helpers paint nothing.
TColor Blend(TColor Hot, TColor Normal, Integer Percent) {
  if (Hot == clNone) return Normal;
  if (Normal == clNone) return Hot;
  return BlendColor(Hot, Normal, Percent);
}

// True for tsWindows7 and for every style from tsOffice2010Blue through tsOffice2019Black. This
// holds only while the enumeration keeps those styles next to each other.
bool Flat(TVornStyle S) {
  return S == tsWindows7 || (S >= tsOffice2010Blue && S <= tsOffice2019Black);
}

}  // namespace

void TAdvCustomToolBar::DrawToolBarCaption(const TRect& R, const String& Caption, const String& WideCaption,
                                           TAlignment Alignment, bool Ellipsis) {
  TRect measured;
  // Single line and vertically centred, with the end ellipsis only when asked for. The horizontal
  // flag follows Alignment: taRightJustify gives DT_RIGHT, taCenter gives DT_CENTER, anything else
  // DT_LEFT. The measured rectangle is filled in by the call but not read here.
  const UINT flags = DT_SINGLELINE | DT_VCENTER | (Ellipsis ? DT_END_ELLIPSIS : 0) |
                     (Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT);
  toolbar::DrawCaptionText(Canvas(), Caption, WideCaption, Canvas()->Font(), R, Alignment, flags, FAntiAlias, true,
                           Ellipsis, false, true, measured);
}

// The order is what makes the layers right. Caption, background, picture and bevel go first. The
// MDI buttons, grip and right handle are drawn over them. Corners and border follow, so their
// pixels land on top of the fill. The floating caption buttons come last.
void TAdvCustomToolBar::Paint() {
  // Nothing is painted while an update count is held or while the toolbar is being destroyed; a
  // later Invalidate repaints it.
  if (FUpdateCount > 0 || FDestroying) return;
  // The flag is cleared before the request is made, so the restore check is asked for only once,
  // on the first paint.
  if (FFirstRun) {
    FFirstRun = false;
    // Re-parenting hidden controls changes what is being painted: the
    // check runs once the paint is over.
    if (InDockPanel()) RequestRestoreHiddenIfRoom();
  }
  // An MDI child maximised or restored since the last fit (the frame tells
  // only the bar linked to it): fit again once the paint is over.
  if (InDockPanel() && MDIButtonsLength() != FMDIFittedLength) RequestFitHidden();
  TCustomZadEdevAziStyler* s = Styler();
  const TRect C = GetCaptionRect();
  const TRect R = GetControlsRect();
  // Starts as the tab border colour. PaintCaption may swap in the page group's border, and
  // PaintBorder uses it for the glass separator.
  TColor groupBorder = s->TabAppearance()->BorderColor();
  PaintCaption(C, groupBorder);
  TRect B;
  TColor base = clNone, border = clNone;
  // Returns the painted area B together with the base and border colours it chose. PaintCorners
  // and PaintBorder take these, so corners and outline match the fill that was actually drawn.
  PaintBackground(R, B, base, border);
  PaintBackgroundPicture(B);
  PaintBevel();
  // Also records in FMDIButtonsVisible whether the buttons showed. The MDI pointer handling tests
  // that flag, so hit-testing follows the last paint.
  DrawMDIButtons();
  DrawDragGrip();
  DrawRightHandle();
  PaintCorners(B, base);
  PaintBorder(B, base, border, groupBorder);
  if (FToolBarState == tsFloating) {
    DrawOptionButton();
    DrawCloseButton();
  }
}

// A floating bar always gets its caption strip. A docked one gets it only with FShowCaption, and
// only the docked path may change GroupBorder.
void TAdvCustomToolBar::PaintCaption(const TRect& C, TColor& GroupBorder) {
  if (FToolBarState == tsFloating)
    PaintFloatingCaption(C);
  else if (FShowCaption)
    PaintDockedCaption(C, GroupBorder);
}

// Floating caption: an 80-step vertical fill and a frame, then the text left-justified from 3
// pixels in, without an ellipsis.
void TAdvCustomToolBar::PaintFloatingCaption(const TRect& C) {
  TCustomZadEdevAziStyler* s = Styler();
  ribbon::TCaptionAppearance* ca = s->CaptionAppearance();
  TCanvas* cv = Canvas();
  Fill(cv, C, ca->CaptionColor(), ca->CaptionColorTo(), 80, false);
  Frame(cv, C, ca->CaptionBorderColor());
  if (FCaption.empty() && FWideCaption.empty()) return;
  // The styler's caption font is used when FParentStyler is set, otherwise the toolbar's own. Its
  // height is then multiplied by the scale: for example, a height of -11 at scale 2 becomes -22.
  cv->Font()->Assign(FParentStyler ? s->CaptionFont() : FCaptionFont.get());
  if (ca->CaptionTextColor() != clNone) cv->Font()->SetColor(ca->CaptionTextColor());
  cv->Font()->SetHeight(Integer(Round(cv->Font()->Height() * double(ToolBarScale()))));
  Integer right = C.Right;
  // The text stops at the option button when it shows, else at the close button, else at the
  // caption's own right edge.
  if (FShowOptionIndicator) right = GetOptionButtonRect().Left;
  else if (FShowClose) right = GetCloseButtonRect().Left;
  cv->Brush()->SetStyle(bsClear);
  DrawToolBarCaption(TRect{C.Left + 3, C.Top, right, C.Bottom}, FCaption, FWideCaption, taLeftJustify, false);
}

// Colours come from the styler's caption appearance, or from the page's tab group when the page
// has a pager. Tones override them, and then the hover state mixes or swaps in the hot set.
void TAdvCustomToolBar::PaintDockedCaption(const TRect& C, TColor& GroupBorder) {
  TCustomZadEdevAziStyler* s = Styler();
  ribbon::TCaptionAppearance* ca = s->CaptionAppearance();
  IToolBarPage* page = KeyTipPage();
  if (page != nullptr && page->HasPager())
    if (ribbon::TGroupAppearance* g = page->TabGroupAppearance()) {
      ca = g->CaptionAppearance();
      GroupBorder = g->BorderColor();
    }
  TColor fill = ca->CaptionColor(), fillTo = ca->CaptionColorTo(), frame = ca->CaptionBorderColor(),
         text = ca->CaptionTextColor();
  TColor fillHot = ca->CaptionColorHot(), fillHotTo = ca->CaptionColorHotTo(),
         frameHot = ca->CaptionBorderColorHot(), textHot = ca->CaptionTextColorHot();
  // With tones, the pager's toolbar colour fills every state, the frames are dropped and the text
  // takes the pager's caption text colour.
  const bool tones = page != nullptr && page->HasPager() && page->PagerUsesTones();
  if (tones) {
    if (ribbon::TToolBarAppearance* ta = page->PagerToolBarAppearance())
      fill = fillTo = fillHot = fillHotTo = ta->Color()->Color();
    frame = frameHot = clNone;
    text = textHot = page->PagerToolBarCaptionTextColor();
  }
  const bool ribbon = OnPage() || OnCompactWindow();
  const bool activeOnPage = ribbon && Enabled() && page != nullptr && page->IsActivePage();
  // While the hover timer exists, colours are mixed by FStepHover percent. On the active page of a
  // pager there is no mixing; the next branch holds the hot look fully instead.
  if (FTimer != nullptr && fillHot != clNone && (!OnPage() || !activeOnPage)) {
    fill = Blend(fillHot, fill, FStepHover);
    fillTo = Blend(fillHotTo, fillTo, FStepHover);
    if (frame != clNone || frameHot != clNone) frame = Blend(frameHot, frame, FStepHover);
    if (text != clNone || textHot != clNone) text = Blend(textHot, text, FStepHover);
  } else if (FHot || activeOnPage) {
    if (fillHot != clNone) fill = fillHot;
    if (fillHotTo != clNone) fillTo = fillHotTo;
    if (frameHot != clNone) frame = frameHot;
    if (textHot != clNone) text = textHot;
  }
  TCanvas* cv = Canvas();
  Fill(cv, C, fill, fillTo, 80, false);
  Frame(cv, C, frame);
  if (FCaption.empty() && FWideCaption.empty()) return;

  // No grip in a page's context: a compact window's clone starts its text
  // where the toolbar on the page does.
  const TDragGripStyle grip = (page != nullptr || FHideDragGrip) ? dsNone : s->DragGripStyle();
  TRect T = C;
  // The text starts 3 pixels in, or after the grip plus 3. For example, FDragGripWidth 9 gives 12.
  const Integer start = grip == dsNone ? 3 : FDragGripWidth + 3;
  if (IsHorizontal()) T.Left += start;
  else T.Top += start;
  // The right handle keeps its scaled popup-indicator width plus 2 pixels free of text.
  if (RightHandleShown()) {
    if (IsHorizontal()) T.Right -= ScaleToolBarSize(FPopupIndicatorWidth, ToolBarScale()) + 2;
    else T.Bottom -= ScaleToolBarSize(FPopupIndicatorWidth, ToolBarScale()) + 2;
  }
  cv->Font()->Assign(s->CaptionFont());
  // The font height is brought from FInitPPI back to 96 and then scaled. For example, -16 at
  // FInitPPI 144 and scale 1 gives -16*96/144 = -10.67, which rounds to -11.
  cv->Font()->SetHeight(
      Integer(Round(double(cv->Font()->Height()) * 96.0 / double(FInitPPI) * double(ToolBarScale()))));
  // Horizontal text is raised 3 pixels per unit of scale above 1: scale 2 lifts it 3 pixels, scale
  // 1 not at all.
  if (IsHorizontal()) T.Top -= Integer(Round((double(ToolBarScale()) - 1.0) * 3.0));
  if (text != clNone) cv->Font()->SetColor(text);
  cv->Brush()->SetStyle(bsClear);
  const String caption = FCaption.empty() ? FWideCaption : FCaption;
  // The measured width is used only to place the rotated text below.
  const Integer W = MeasureToolBarText(cv, caption);
  if (IsHorizontal()) {
    const TRect opt = GetCaptionOptionRect();
    // A shown caption option indicator (its Left is 0 or more) ends the text. Otherwise flat
    // styles without the option indicator lose 7 pixels at the right.
    if (opt.Left >= 0) T.Right = opt.Left;
    else if (!FShowOptionIndicator && Flat(s->VornStyle())) T.Right -= 7;
    DrawToolBarCaption(T, FCaption, FWideCaption, FCaptionAlignment, true);
    return;
  }
  // Rotated text: reading upwards on the left side, downwards on the right.
  Integer x, y;
  // With daLeft the font turns to 900 and reads upwards from y; with daRight it turns to 2700 and
  // reads downwards. Centred example: T.Top 0, T.Bottom 100, W 40 gives y 70 with daLeft and y 30
  // with daRight.
  if (FPosition == daLeft) {
    x = T.Left;
    y = FCaptionAlignment == taLeftJustify    ? T.Bottom - 2
        : FCaptionAlignment == taRightJustify ? T.Top + W + 2
                                              : T.Bottom - (T.Bottom - T.Top - W) / 2;
  } else {
    x = T.Right;
    y = FCaptionAlignment == taLeftJustify    ? T.Top
        : FCaptionAlignment == taRightJustify ? T.Bottom - W - 5
                                              : T.Top + (T.Bottom - T.Top - W) / 2;
  }
  // The font is saved and restored so the orientation does not carry over to later text on the
  // same canvas.
  TFont saved;
  saved.Assign(cv->Font());
  cv->Font()->SetOrientation(FPosition == daLeft ? 900 : 2700);
  DrawVerticalText(cv, FCaption, TPoint{x, y});
  cv->Font()->Assign(&saved);
}

// B is the controls rect grown by one pixel downwards, and to the right with round edges. The
// border's RoundRect, drawn to Right-1 and Bottom-1, then reaches the control's edge.
void TAdvCustomToolBar::PaintBackground(const TRect& R, TRect& B, TColor& Base, TColor& Border) {
  TCustomZadEdevAziStyler* s = Styler();
  TCanvas* cv = Canvas();
  B = R;
  B.Bottom += 1;
  if (s->RoundEdges()) B.Right += 1;
  const bool floating = FToolBarState == tsFloating;
  bool horizontal = s->Color()->Direction() == gdHorizontal;
  // On a vertical bar with its own styler, the gradient direction is swapped.
  if (!IsHorizontal() && !FParentStyler) horizontal = !horizontal;
  IToolBarPage* page = KeyTipPage();
  const bool ribbon = OnPage() || OnCompactWindow();
  TVistaGradientBackground* c = s->Color();
  TVistaGradientBackground* ch = s->ColorHot();
  // On a page or in a compact window the colours come from the Mirror set's upper pair. Elsewhere
  // they come from the plain gradient.
  TColor base = ribbon ? c->Mirror()->Color() : c->Color();
  TColor baseTo = ribbon ? c->Mirror()->ColorTo() : c->ColorTo();
  TColor hot = ribbon ? ch->Mirror()->Color() : ch->Color();
  TColor hotTo = ribbon ? ch->Mirror()->ColorTo() : ch->ColorTo();
  Integer steps = c->Steps(), hotSteps = ch->Steps();
  TColor border = s->BorderColor(), borderHot = s->BorderColorHot();
  TColor mirror = c->Mirror()->ColorMirror(), mirrorTo = c->Mirror()->ColorMirrorTo();
  TColor mirrorHot = ch->Mirror()->ColorMirror(), mirrorHotTo = ch->Mirror()->ColorMirrorTo();

  // A full-size bar paints the dock colour: solid when floating, a 256-step gradient when docked,
  // nothing when transparent. It reports Border as clNone, so PaintBorder draws no outline.
  if (FFullSize) {
    TGradientBackground* d = s->DockColor();
    // A transparent styler fills nothing, floating or not.
    if (s->Transparent()) {
    } else if (floating) {
      Solid(cv, B, d->Color());
    } else {
      Fill(cv, B, d->Color(), d->ColorTo(), 256, d->Direction() == gdHorizontal);
    }
    Base = d->Color();
    Border = clNone;
    return;
  }
  // Docked on a page with a pager, the tab group's toolbar appearance replaces colours, steps and
  // borders.
  ribbon::TGroupAppearance* group =
      !floating && page != nullptr && page->HasPager() ? page->TabGroupAppearance() : nullptr;
  if (group != nullptr) {
    ribbon::TToolBarAppearance* ta = group->ToolBarAppearance();
    steps = ta->Color()->Steps();
    hotSteps = ta->ColorHot()->Steps();
    base = ta->Color()->Color();
    baseTo = ta->Color()->ColorTo();
    hot = ta->ColorHot()->Color();
    hotTo = ta->ColorHot()->ColorTo();
    border = ta->BorderColor();
    borderHot = ta->BorderColorHot();
  }
  const bool active = ribbon && Enabled() && page != nullptr && page->IsActivePage();
  // The same hover rule as the caption, with the mirror half mixed as well. Once hovering or hot,
  // the hot step count is used.
  if (FTimer != nullptr && hot != clNone && (!OnPage() || !active)) {
    base = Blend(hot, base, FStepHover);
    baseTo = Blend(hotTo, baseTo, FStepHover);
    mirror = Blend(mirrorHot, mirror, FStepHover);
    mirrorTo = Blend(mirrorHotTo, mirrorTo, FStepHover);
    if (border != clNone || borderHot != clNone) border = Blend(borderHot, border, FStepHover);
    steps = hotSteps;
  } else if (FHot || active) {
    if (hot != clNone) base = hot;
    if (hotTo != clNone) baseTo = hotTo;
    if (mirrorHot != clNone) mirror = mirrorHot;
    if (mirrorHotTo != clNone) mirrorTo = mirrorHotTo;
    if (border != clNone || borderHot != clNone) border = borderHot;
    steps = hotSteps;
  }
  // Tones win over hover: the pager's toolbar colours and border replace everything and the mirror
  // half is dropped.
  if (!floating && page != nullptr && page->HasPager() && page->PagerUsesTones())
    if (ribbon::TToolBarAppearance* ta = page->PagerToolBarAppearance()) {
      base = ta->Color()->Color();
      baseTo = ta->Color()->ColorTo();
      border = ta->BorderColor();
      mirror = mirrorTo = clNone;
    }
  // Reported before the transparent check, so corners and border still match the styler's colours
  // when nothing is filled.
  Base = base;
  Border = border;
  if (s->Transparent()) return;
  // Without a second colour there is one solid fill, and the row and mirror cases below never run.
  if (baseTo == clNone) {
    Solid(cv, B, base);
    return;
  }
  // Each floating row gets its own gradient, FSizeAtDock tall. For example, three rows of 26 fill
  // 0..26, 26..52 and 52..78 below B.Top.
  if (floating && FFloatingRows > 1) {
    TRect row = B;
    for (Integer i = 0; i < FFloatingRows; ++i) {
      row.Top = B.Top + i * FSizeAtDock;
      row.Bottom = row.Top + FSizeAtDock;
      Fill(cv, row, base, baseTo, steps, horizontal);
    }
    return;
  }
  // The two-part ribbon look on a page, and in the compact window of a page's toolbar.
  if ((OnPage() || OnCompactWindow()) && page != nullptr && group == nullptr) {
    // The upper part is 0 with the caption on top. Otherwise it is what remains of 22 above the
    // bar's Top: Top 5 gives 17, Top 30 gives 0.
    const Integer upper = FCaptionPosition == cpTop ? 0 : std::max(0, 22 - Top());
    DrawVistaGradient(cv, B, upper, base, baseTo, mirror, mirrorTo, clNone, GetCornerRadius());
    return;
  }
  Fill(cv, B, base, baseTo, steps, horizontal);
}

// The picture goes over the fill. bdCenter centres it on the whole control, bdStretch fits it 2
// pixels inside B, and bdTile repeats it from the origin.
void TAdvCustomToolBar::PaintBackgroundPicture(const TRect& B) {
  TCustomZadEdevAziStyler* s = Styler();
  TBitmap* pic = s->BackGround();
  if (s->Transparent() || pic == nullptr || pic->Empty()) return;
  TCanvas* cv = Canvas();
  const Integer pw = pic->Width(), ph = pic->Height();
  switch (s->BackGroundDisplay()) {
    case bdCenter: cv->Draw((Width() - pw) / 2, (Height() - ph) / 2, pic); break;
    case bdStretch: cv->StretchDraw(TRect{B.Left + 2, B.Top + 2, B.Right - 2, B.Bottom - 2}, pic); break;
    case bdTile:
      // A zero-size picture would never advance the loops, so tiling stops here.
      if (pw <= 0 || ph <= 0) break;
      for (Integer y = 0; y < Height() - 1; y += ph)
        for (Integer x = 0; x < Width() - 1; x += pw) cv->Draw(x, y, pic);
      break;
  }
}

// Lowered: shadow at top and left, white at right and bottom, one pixel in. Raised and space: the
// reverse, at the outer edge. Nothing is drawn when floating.
void TAdvCustomToolBar::PaintBevel() {
  TCustomZadEdevAziStyler* s = Styler();
  if (!s->UseBevel() || FToolBarState == tsFloating) return;
  TCanvas* cv = Canvas();
  const Integer w = Width(), h = Height();
  auto poly = [&](TColor Color, std::vector<TPoint> Points) {
    cv->Pen()->SetColor(Color);
    cv->Polyline(Points);
  };
  if (s->Bevel() == bvLowered) {
    poly(clBtnShadow, {{1, h}, {1, 1}, {w, 1}});
    poly(White, {{w - 1, 1}, {w - 1, h - 1}, {1, h - 1}});
  } else if (s->Bevel() == bvRaised || s->Bevel() == bvSpace) {
    poly(White, {{0, h}, {0, 0}, {w, 0}});
    poly(clBtnShadow, {{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  }
}

void TAdvCustomToolBar::PaintCorners(TRect B, TColor Base) {
  TCustomZadEdevAziStyler* s = Styler();
  // No corner touches without round edges or with a bevel. B is taken by value, so the caption
  // adjustment below stays local.
  if (!s->RoundEdges() || s->Bevel() != bvNone) return;
  const TRect cl = ClientRect();
  // With a docked caption, B is stretched over the client rect on the caption's side, so the
  // corners sit at the caption's outer edge.
  if (FShowCaption && FToolBarState != tsFloating) {
    if (IsHorizontal()) {
      if (FCaptionPosition == cpBottom) B.Bottom = cl.Bottom + 1;
      else B.Top = cl.Top;
    } else {
      if (FCaptionPosition == cpBottom) B.Right = cl.Right + 1;
      else B.Left = cl.Left;
    }
  }
  // These styles get no corner touches at all.
  const TVornStyle st = s->VornStyle();
  if (st == tsWindows7 || st == tsOffice2010Blue || st == tsOffice2010Silver || st == tsOffice2010Black ||
      st == tsWindows8 || st == tsWindows10)
    return;
  TCanvas* cv = Canvas();
  // Far-end corners are touched only when no right handle is drawn, the bar is docked and it is
  // not full size. DrawRightHandle rounds that end itself.
  const bool rightToo = !FShowRightHandle && FToolBarState != tsFloating && !FFullSize;
  auto triple = [&](TPoint a, TPoint b, TPoint c, TColor ca, TColor cb, TColor cc) {
    Pixel(cv, a.X, a.Y, ca);
    Pixel(cv, b.X, b.Y, cb);
    Pixel(cv, c.X, c.Y, cc);
  };
  // Each group is a corner pixel and its two neighbours. The bottom groups use B.Bottom-2 because
  // B was grown one pixel downwards.
  const TPoint tl[3] = {{B.Left, B.Top}, {B.Left + 1, B.Top}, {B.Left, B.Top + 1}};
  const TPoint bl[3] = {{B.Left, B.Bottom - 2}, {B.Left + 1, B.Bottom - 2}, {B.Left, B.Bottom - 3}};
  const TPoint tr[3] = {{B.Right - 2, B.Top}, {B.Right - 3, B.Top}, {B.Right - 2, B.Top + 1}};
  const TPoint br[3] = {{B.Right - 2, B.Bottom - 2}, {B.Right - 3, B.Bottom - 2}, {B.Right - 2, B.Bottom - 3}};
  const TPoint trv[3] = {{B.Right - 1, B.Top}, {B.Right - 2, B.Top}, {B.Right - 1, B.Top + 1}};
  // A horizontal bar in a compact window uses its own base colour for the corners.
  if (OnCompactWindow() && IsHorizontal()) {
    triple(tl[0], tl[1], tl[2], Base, Base, Base);
    triple(bl[0], bl[1], bl[2], Base, Base, Base);
    if (rightToo) {
      triple(tr[0], tr[1], tr[2], Base, Base, Base);
      triple(br[0], br[1], br[2], Base, Base, Base);
    }
    return;
  }
  const Integer Lf = Left(), Tp = Top(), Wd = Width(), Ht = Height();
  // The dock panel's back-buffer pixels just outside the bar are read in panel coordinates, offset
  // by Left and Top.
  if (InDockPanel()) {
    // The panel's own painting just outside the toolbar (its back buffer:
    // what it painted, without the toolbars over it).
    TAdvDockPanel* dock = FCurrentDock;
    auto px = [dock](Integer x, Integer y) { return dock->BackBufferPixel(x, y); };
    triple(tl[0], tl[1], tl[2], px(Lf - 1, Tp - 1), px(Lf + 1, Tp - 1), px(Lf - 1, Tp));
    if (IsHorizontal()) {
      const TColor b = px(Lf - 1, Tp + Ht);
      triple(bl[0], bl[1], bl[2], b, b, b);
      if (rightToo) {
        triple(tr[0], tr[1], tr[2], px(Lf + Wd - 1, Tp), px(Lf + Wd - 2, Tp), px(Lf + Wd - 1, Tp));
        triple(br[0], br[1], br[2], px(Lf + Wd - 1, Tp + Ht), px(Lf + Wd - 2, Tp + Ht), px(Lf + Wd - 1, Tp + Ht));
      }
    } else {
      triple(trv[0], trv[1], trv[2], px(Lf + Wd, Tp), px(Lf + Wd - 1, Tp), px(Lf + Wd, Tp + 1));
      if (rightToo) {
        triple(bl[0], bl[1], bl[2], px(Lf + 1, Tp + Ht), px(Lf + 2, Tp + Ht), px(Lf + 1, Tp + Ht));
        triple(br[0], br[1], br[2], px(Lf + Wd - 1, Tp + Ht), px(Lf + Wd - 2, Tp + Ht), px(Lf + Wd - 1, Tp + Ht));
      }
    }
    return;
  }
  // Otherwise the colours come from the page's canvas; with neither a dock panel nor a page
  // nothing is touched.
  IToolBarPage* page = GetPage();
  if (page == nullptr) return;
  auto px = [&](Integer x, Integer y) { return page->PageCanvasPixel(x, y); };
  // A scenic ribbon on glass draws its own page corners.
  const bool glass = gdiplus::GetScenicRibbonFlag() && page->HasPager() && page->PagerIsOnGlass();
  // A horizontal bar on a scenic glass ribbon leaves its near-end corners as they are.
  if (!(IsHorizontal() && glass)) {
    triple(tl[0], tl[1], tl[2], px(Lf - 1, Tp - 1), px(Lf + 1, Tp - 1), px(Lf - 1, Tp));
    if (IsHorizontal()) {
      const TColor b = px(Lf - 1, Tp + Ht);
      triple(bl[0], bl[1], bl[2], b, b, b);
    }
  }
  if (IsHorizontal()) {
    if (rightToo) {
      const TColor t = px(Lf + Wd + 1, Tp), b = px(Lf + Wd + 1, Tp + Ht);
      triple(tr[0], tr[1], tr[2], t, t, t);
      triple(br[0], br[1], br[2], b, b, b);
    }
  } else {
    triple(trv[0], trv[1], trv[2], px(Lf + Wd, Tp), px(Lf + Wd - 1, Tp), px(Lf + Wd, Tp + 1));
    if (rightToo) {
      const TColor b = px(Lf - 1, Tp + Ht), r = px(Lf + Wd + 1, Tp + Ht);
      triple(bl[0], bl[1], bl[2], b, b, b);
      triple(br[0], br[1], br[2], r, r, r);
    }
  }
}

// Nothing is drawn for a clNone border or a floating bar. Plainly styled bars get a round rect
// with 6-pixel corners or a rectangle.
void TAdvCustomToolBar::PaintBorder(const TRect& B, TColor Base, TColor Border, TColor GroupBorder) {
  if (Border == clNone || FToolBarState == tsFloating) return;
  TCustomZadEdevAziStyler* s = Styler();
  TCanvas* cv = Canvas();
  IToolBarPage* page = KeyTipPage();
  const bool tones = page != nullptr && page->HasPager() && page->PagerUsesTones();
  const bool scenic = gdiplus::GetScenicRibbonFlag();
  cv->Pen()->SetColor(Border);
  cv->Pen()->SetWidth(1);
  cv->Brush()->SetStyle(bsClear);
  if (!scenic && !tones) {
    if (s->RoundEdges() && s->Bevel() == bvNone)
      cv->RoundRect(B.Left, B.Top, B.Right - 1, B.Bottom - 1, 6, 6);
    else
      cv->Rectangle(B);
    return;
  }
  // Scenic or toned bars draw only a separator at the far end, and only on a page with a pager.
  if (page == nullptr || !page->HasPager()) return;
  const Integer clientBottom = ClientRect().Bottom;
  // The clone in a compact window draws no separator of its own.
  const bool clone = OnCompactWindow() && FSelfClone != nullptr;
  if (tones && !FCompact) {
    if (!clone) Line(cv, Border, B.Right - 2, B.Top, B.Right - 2, B.Bottom);
    return;
  }
  // On glass, a 4-pixel alpha fade from Base towards a half-white Base comes first, then a 1-pixel
  // separator 3 pixels in. With a group appearance its upper half fades the tab border from alpha
  // 50 to 140. The lower half goes from the tab to the group border, alpha 140 to 210.
  if (page->PagerIsOnGlass()) {
    if (Base != clNone)
      FillAlphaGradientColors(cv->Handle(), TRect{B.Right - 4, B.Top, B.Right, clientBottom}, Base,
                              BlendColor(Base, White, 50), 60, 255);
    const TRect sep{B.Right - 3, B.Top, B.Right - 2, clientBottom};
    const TColor tab = s->TabAppearance()->BorderColor();
    if (page->TabGroupAppearance() != nullptr) {
      const Integer mid = sep.Top + sep.Height() / 2;
      FillAlphaGradientColors(cv->Handle(), TRect{sep.Left, sep.Top, sep.Right, mid}, tab, tab, 50, 140);
      FillAlphaGradientColors(cv->Handle(), TRect{sep.Left, mid, sep.Right, sep.Bottom}, tab, GroupBorder, 140, 210);
    } else {
      FillAlphaGradientColors(cv->Handle(), sep, GroupBorder, GroupBorder, 60, 255);
    }
    return;
  }
  if (clone) return;
  // The 3-pixel Base stroke clears a band first. The 1-pixel border line then runs inside it,
  // inset 6 at each end.
  if (Base != clNone) {
    cv->Pen()->SetColor(Base);
    cv->Pen()->SetWidth(3);
    cv->MoveTo(B.Right - 3, B.Top + 5);
    cv->LineTo(B.Right - 3, B.Bottom - 5);
    cv->Pen()->SetWidth(1);
  }
  Line(cv, Border, B.Right - 3, B.Top + 6, B.Right - 3, B.Bottom - 6);
}

// ---------------------------------------------------------------------------
// Grip, right handle, caption option indicator and caption buttons

void TAdvCustomToolBar::DrawDragGrip() {
  TCustomZadEdevAziStyler* s = Styler();
  // No grip on a page, in a compact window, when hidden or when floating. A grip image, when set,
  // is stretched into the grip rect instead.
  const TDragGripStyle style = (OnPage() || OnCompactWindow() || FHideDragGrip) ? dsNone : s->DragGripStyle();
  if (style == dsNone || FToolBarState == tsFloating) return;
  TCanvas* cv = Canvas();
  const TRect g = GetDragGripRect();
  if (TBitmap* img = s->DragGripImage(); img != nullptr && !img->Empty()) {
    cv->StretchDraw(g, img);
    return;
  }
  const Integer L = g.Left, T = g.Top, Rt = g.Right, Bt = g.Bottom;
  const bool hz = IsHorizontal();
  auto square = [&](Integer x, Integer y, TColor Color) { Solid(cv, TRect{x, y, x + 2, y + 2}, Color); };
  switch (style) {
    case dsDots:
      if (hz) {
        // One pair for every 4 pixels of Bt less 8: with T 0 and Bt 30 that gives five pairs. Each
        // white square sits one pixel right of and below its shadow square.
        for (Integer i = 0, y = T + 4; i < (Bt - 8) / 4; ++i, y += 4) {
          square(L + 3 + 1, y + 1, White);
          square(L + 3, y, clBtnShadow);
        }
      } else {
        for (Integer i = 0, x = L + 4; i < (Rt - 8) / 4; ++i, x += 4) {
          square(x + 1, T + 3 + 1, White);
          square(x, T + 3, clBtnShadow);
        }
      }
      break;
    case dsSingleLine:
      if (hz) DrawBevelLine(cv, TPoint{L + 4, Bt - 4}, TPoint{L + 4, T + 3}, true, true);
      else DrawBevelLine(cv, TPoint{L + 3, T + 4}, TPoint{Rt - 5, T + 4}, false, true);
      break;
    case dsDoubleLine:
      // Two bevel lines, at offsets 2 and 5 from the grip's near edge.
      for (Integer d : {2, 5}) {
        if (hz) DrawBevelLine(cv, TPoint{L + d, Bt - 4}, TPoint{L + d, T + 3}, true, true);
        else DrawBevelLine(cv, TPoint{L + 3, T + d}, TPoint{Rt - 5, T + d}, false, true);
      }
      break;
    case dsFlatDots:
      if (hz) {
        // Short 3-pixel strokes every 2 pixels along the grip.
        for (Integer i = 0; i < (Bt - 8) / 2; ++i) Line(cv, 0xA5A5A5, L + 2, T + 2 * i + 4, L + 5, T + 2 * i + 4);
      } else {
        for (Integer i = 0; i < (Rt - 8) / 2; ++i) Line(cv, 0xA5A5A5, L + 2 * i + 4, T + 2, L + 2 * i + 4, T + 5);
      }
      break;
    case dsNone: break;
  }
}

void TAdvCustomToolBar::DrawRightHandle() {
  const TRect opt = GetCaptionOptionRect();
  // A shown caption option indicator takes the right handle's place entirely.
  if (opt.Left >= 0) {
    DrawCaptionOptionIndicator(opt);
    return;
  }
  if (!RightHandleShown()) return;
  TCustomZadEdevAziStyler* s = Styler();
  TButtonAppearance* ba = s->ButtonAppearance();
  TCanvas* cv = Canvas();
  const TRect r = GetRightHandleRect();
  TColor from, to, border, glyph, arrow;
  // Pressed also while its popup shows.
  if (FDownPopupIndicator || (FOptionWindow != nullptr && FOptionWindow->Visible())) {
    from = s->RightHandleColorDown();
    to = s->RightHandleColorDownTo();
    border = ba->BorderDownColor();
    glyph = ba->CaptionTextColorDown();
    arrow = ba->CaptionTextColor();
  } else if (FHotPopupIndicator) {
    from = s->RightHandleColorHot();
    to = s->RightHandleColorHotTo();
    border = ba->BorderHotColor();
    glyph = arrow = ba->CaptionTextColorHot();
  } else {
    from = s->RightHandleColor();
    to = s->RightHandleColorTo();
    border = ba->BorderColor();
    glyph = arrow = ba->CaptionTextColor();
  }
  // A handle image replaces the drawn face and all its glyphs; the colours chosen above go unused
  // then.
  if (TBitmap* img = s->RightHandleImage(); img != nullptr && !img->Empty()) {
    cv->StretchDraw(r, img);
    return;
  }
  const bool hz = IsHorizontal();
  TRect f = r;
  // The face starts 3 pixels in from its near side, leaving a gap after the controls.
  if (hz) f.Left += 3;
  else f.Top += 3;
  // Without a second colour the face is solid in from. If from is clNone, Solid draws nothing.
  if (from == clNone || to == clNone)
    Solid(cv, f, from);
  else
    toolbar::DrawGradient(cv, from, to, 16, f, !hz);
  // A full-size toolbar's length is its row's (no grow room): it is short
  // of its controls while it overflows.
  const bool hidden = GetGrowRoom() > 0 || FullSizeOverflows();
  // The arrow offers what a click opens: without anything to open it would
  // promise a dead button.
  const bool arrowShown = FShowOptionIndicator && OptionIndicatorOpens();
  // Round edges: corner pixels, the hidden marker and the shaded arrow. Otherwise: a frame, the
  // chevron and the flat arrow.
  if (s->RoundEdges()) {
    // The far colour of the face, falling back to from when there is no gradient.
    const TColor t = to == clNone ? from : to;
    const Integer L = r.Left, T = r.Top, Rt = r.Right, Bt = r.Bottom;
    if (InDockPanel()) {
      // The far-end corners show the panel just outside the toolbar.
      TAdvDockPanel* dock = FCurrentDock;
      const Integer Lf = Left(), Tp = Top(), Wd = Width(), Ht = Height();
      auto px = [dock](Integer x, Integer y) { return dock->BackBufferPixel(x, y); };
      // The outer corners at the far end show the panel's pixels from just outside the toolbar.
      if (hz) {
        const TColor a = px(Lf + Wd - 1, Tp), b = px(Lf + Wd - 2, Tp);
        const TColor c = px(Lf + Wd - 1, Tp + Ht), d = px(Lf + Wd - 2, Tp + Ht);
        Pixel(cv, Rt - 2, T, a);
        Pixel(cv, Rt - 2, T + 1, a);
        Pixel(cv, Rt - 3, T, b);
        Pixel(cv, Rt - 2, Bt - 2, c);
        Pixel(cv, Rt - 2, Bt - 3, c);
        Pixel(cv, Rt - 3, Bt - 2, d);
      } else {
        const TColor a = px(Lf + 1, Tp + Ht), b = px(Lf + 2, Tp + Ht);
        const TColor c = px(Lf + Wd - 1, Tp + Ht), d = px(Lf + Wd - 2, Tp + Ht);
        Pixel(cv, L, Bt - 1, a);
        Pixel(cv, L, Bt - 2, a);
        Pixel(cv, L + 1, Bt - 1, b);
        Pixel(cv, Rt - 1, Bt - 1, c);
        Pixel(cv, Rt - 1, Bt - 2, c);
        Pixel(cv, Rt - 2, Bt - 1, d);
      }
    }
    // Three pixels at each near-end corner take the face's start or end colour.
    if (hz) {
      Pixel(cv, L + 1, T, from);
      Pixel(cv, L + 2, T, from);
      Pixel(cv, L + 2, T + 1, from);
      Pixel(cv, L + 1, Bt - 2, t);
      Pixel(cv, L + 2, Bt - 2, t);
      Pixel(cv, L + 2, Bt - 3, t);
    } else {
      Pixel(cv, L, T + 2, from);
      Pixel(cv, L + 1, T + 2, from);
      Pixel(cv, L, T + 1, from);
      Pixel(cv, Rt - 1, T + 2, t);
      Pixel(cv, Rt - 2, T + 2, t);
      Pixel(cv, Rt - 1, T + 1, t);
    }
    if (hidden) DrawHiddenMarker(r);
    if (arrowShown) DrawOptionArrow(r, arrow);
  } else {
    Frame(cv, hz ? TRect{r.Left + 3, r.Top, r.Right - 1, r.Bottom - 1} : TRect{r.Left, r.Top + 3, r.Right, r.Bottom},
          border);
    if (hidden) DrawHiddenChevron(r, glyph);
    if (arrowShown) DrawOptionArrowFlat(r, glyph, arrow);
  }
}

// Two small black angle marks, each with a white copy one pixel right and down, at fixed offsets
// from the handle's corner, not scaled.
void TAdvCustomToolBar::DrawHiddenMarker(const TRect& R) {
  TCanvas* cv = Canvas();
  const Integer L = R.Left, T = R.Top, Rt = R.Right;
  if (IsHorizontal()) {
    Line(cv, Black, Rt - 6, T + 5, Rt - 6, T + 8);
    Line(cv, Black, Rt - 6, T + 6, Rt - 4, T + 6);
    Line(cv, Black, Rt - 10, T + 5, Rt - 10, T + 8);
    Line(cv, Black, Rt - 10, T + 6, Rt - 8, T + 6);
    Line(cv, White, Rt - 5, T + 7, Rt - 5, T + 9);
    Line(cv, White, Rt - 5, T + 7, Rt - 3, T + 7);
    Line(cv, White, Rt - 9, T + 7, Rt - 9, T + 9);
    Line(cv, White, Rt - 9, T + 7, Rt - 7, T + 7);
  } else {
    Line(cv, Black, L + 5, T + 5, L + 8, T + 5);
    Line(cv, Black, L + 6, T + 5, L + 6, T + 7);
    Line(cv, Black, L + 5, T + 9, L + 8, T + 9);
    Line(cv, Black, L + 6, T + 9, L + 6, T + 11);
    Line(cv, White, L + 7, T + 6, L + 9, T + 6);
    Line(cv, White, L + 7, T + 6, L + 7, T + 8);
    Line(cv, White, L + 7, T + 10, L + 9, T + 10);
    Line(cv, White, L + 7, T + 10, L + 7, T + 12);
  }
}

// Two three-point polylines 2 pixels apart, pointing along the bar.
void TAdvCustomToolBar::DrawHiddenChevron(const TRect& R, TColor Color) {
  if (Color == clNone) return;
  TCanvas* cv = Canvas();
  cv->Pen()->SetColor(Color);
  const Integer L = R.Left, T = R.Top;
  if (IsHorizontal()) {
    cv->Polyline({{L + 8, T + 3}, {L + 11, T + 6}, {L + 7, T + 10}});
    cv->Polyline({{L + 6, T + 3}, {L + 9, T + 6}, {L + 5, T + 10}});
  } else {
    cv->Polyline({{L + 3, T + 6}, {L + 5, T + 8}, {L + 8, T + 5}});
    cv->Polyline({{L + 3, T + 8}, {L + 5, T + 10}, {L + 8, T + 7}});
  }
}

void TAdvCustomToolBar::DrawOptionArrow(const TRect& R, TColor Color) {
  if (Color == clNone) return;
  TCanvas* cv = Canvas();
  // The shadow is the RGB complement of the arrow colour: a black arrow gets a white shadow.
  // ColorToRGB turns system colours into RGB first.
  const TColor shadow = TColor(ColorToRGB(Color) ^ 0xFFFFFF);
  const Integer T = R.Top, Rt = R.Right, Bt = R.Bottom;
  const Single s = ToolBarScale();
  auto N = [s](Integer k) { return ScaleToolBarSize(k, s); };
  if (IsHorizontal()) {
    // From scale 1.1 the arrow is drawn with N-scaled sizes. Below that it uses fixed pixel
    // strokes.
    if (s >= 1.1f) {
      // The larger arrow, scaled: a bar and a triangle over their shadow.
      // The shadow bar is as wide as the scale, all of it below the bar: a
      // wide pen would centre on its line and the bar would cover its upper
      // half, so it is filled as a band of that width.
      Solid(cv, TRect{Rt - N(9) + 1, Bt - N(11) + 1, Rt - N(4) + 1, Bt - N(11) + 1 + N(1)}, shadow);
      // The bar is drawn over its shadow band.
      Line(cv, Color, Rt - N(9), Bt - N(11), Rt - N(4), Bt - N(11));
      cv->Brush()->SetStyle(bsSolid);
      cv->Brush()->SetColor(shadow);
      cv->Pen()->SetColor(shadow);
      // The shadow triangle sits one pixel right of and below the arrow's triangle, which is drawn
      // over it.
      cv->Polygon({{Rt - N(9), Bt - N(7)}, {Rt - N(4) + 1, Bt - N(7)}, {Rt - N(7) + 1, Bt - N(5) + 1}});
      cv->Brush()->SetColor(Color);
      cv->Pen()->SetColor(Color);
      cv->Polygon({{Rt - N(9), Bt - N(7) - 1}, {Rt - N(4), Bt - N(7) - 1}, {Rt - N(7), Bt - N(5)}});
      return;
    }
    Line(cv, Color, Rt - 9, Bt - 11, Rt - 4, Bt - 11);
    Line(cv, Color, Rt - 9, Bt - 8, Rt - 4, Bt - 8);
    Line(cv, Color, Rt - 8, Bt - 7, Rt - 5, Bt - 7);
    Pixel(cv, Rt - 7, Bt - 6, Color);
    Line(cv, shadow, Rt - 8, Bt - 10, Rt - 3, Bt - 10);
    Line(cv, shadow, Rt - 5, Bt - 7, Rt - 3, Bt - 7);
    Line(cv, shadow, Rt - 6, Bt - 6, Rt - 4, Bt - 6);
    Pixel(cv, Rt - 6, Bt - 5, shadow);
  } else {
    Line(cv, Color, Rt - 9, T + 5, Rt - 9, T + 10);
    Line(cv, Color, Rt - 6, T + 5, Rt - 6, T + 10);
    Line(cv, Color, Rt - 5, T + 6, Rt - 5, T + 9);
    Pixel(cv, Rt - 4, T + 7, Color);
    Line(cv, shadow, Rt - 8, T + 6, Rt - 8, T + 11);
    Line(cv, shadow, Rt - 5, T + 9, Rt - 5, T + 11);
    Line(cv, shadow, Rt - 4, T + 8, Rt - 2, T + 8);
    Pixel(cv, Rt - 4, T + 9, shadow);
  }
}

void TAdvCustomToolBar::DrawOptionArrowFlat(const TRect& R, TColor GlyphColor, TColor ArrowColor) {
  TCanvas* cv = Canvas();
  const Integer T = R.Top, Rt = R.Right, Bt = R.Bottom;
  const Single s = ToolBarScale();
  auto N = [s](Integer k) { return ScaleToolBarSize(k, s); };
  if (IsHorizontal()) {
    // The flat arrow scales from 1.2. It uses ArrowColor with no shadow; below that it uses the
    // glyph colour in fixed strokes.
    if (s >= 1.2f) {
      if (ArrowColor == clNone) return;
      Line(cv, ArrowColor, Rt - N(9), Bt - N(9), Rt - N(4), Bt - N(9));
      cv->Brush()->SetStyle(bsSolid);
      cv->Brush()->SetColor(ArrowColor);
      cv->Pen()->SetColor(ArrowColor);
      cv->Polygon({{Rt - N(9), Bt - N(7)}, {Rt - N(4) + 1, Bt - N(7)}, {Rt - N(7) + 1, Bt - N(5) + 2}});
      return;
    }
    Line(cv, GlyphColor, Rt - 9, Bt - 9, Rt - 4, Bt - 9);
    Line(cv, GlyphColor, Rt - 9, Bt - 7, Rt - 4, Bt - 7);
    Line(cv, GlyphColor, Rt - 8, Bt - 6, Rt - 5, Bt - 6);
    Pixel(cv, Rt - 7, Bt - 5, GlyphColor);
  } else {
    Line(cv, GlyphColor, Rt - 9, T + 6, Rt - 9, T + 11);
    Line(cv, GlyphColor, Rt - 6, T + 6, Rt - 6, T + 11);
    Line(cv, GlyphColor, Rt - 5, T + 7, Rt - 5, T + 10);
    Pixel(cv, Rt - 4, T + 8, GlyphColor);
  }
}

void TAdvCustomToolBar::DrawCaptionOptionIndicator(const TRect& R) {
  TCustomZadEdevAziStyler* s = Styler();
  TGlowButtonAppearance* a = s->GlowButtonAppearance();
  TCanvas* cv = Canvas();
  IToolBarPage* tonesPage = KeyTipPage();
  TGlowButtonAppearance* toned = nullptr;
  if (tonesPage != nullptr && tonesPage->HasPager() && tonesPage->PagerUsesTones())
    toned = tonesPage->PagerGlowButtonAppearance();
  // A running option timer means a glow is in progress; FOptionGlowState tells push from hover.
  const bool glowing = FOptionTimer != nullptr;
  const bool pushGlow = glowing && FOptionGlowState == gsPush;
  const bool hoverGlow = glowing && FOptionGlowState == gsHover;
  // After the pointer left, the hot face fades out into the caption.
  const bool fadingOut = hoverGlow && FOptionTimeInc < 0;
  // Down while pressed, or while a push glow runs with the pointer over it.
  const bool down = FCapOptIndicatorDown || (pushGlow && FCapOptIndicatorHot);
  // During the hover fade-out the hot face stays until the timer ends it.
  const bool hot = !down && (FCapOptIndicatorHot || fadingOut);

  // The hot set, also what the push glow blends the pressed set into.
  TColor hFrom = a->ColorHot(), hTo = a->ColorHotTo(), hMirror = a->ColorMirrorHot(),
         hMirrorTo = a->ColorMirrorHotTo(), hBorder = a->BorderColorHot();
  // Tones use one colour per state for both gradient halves.
  if (toned != nullptr) {
    hFrom = hTo = hMirror = hMirrorTo = toned->ColorHot();
    hBorder = toned->BorderColorHot();
  }
  TColor from = clNone, to = clNone, mirror = clNone, mirrorTo = clNone, border = clNone;
  TGDIPGradient gradient = a->Gradient(), mirrorGradient = a->GradientMirror();
  if (down) {
    from = a->ColorDown();
    to = a->ColorDownTo();
    mirror = a->ColorMirrorDown();
    mirrorTo = a->ColorMirrorDownTo();
    border = a->BorderColorDown();
    if (toned != nullptr) {
      from = to = mirror = mirrorTo = toned->ColorDown();
      border = toned->BorderColorDown();
    }
    // A push glow mixes the pressed colours with the hot set by FOptionStepPush percent.
    if (pushGlow) {
      from = Blend(from, hFrom, FOptionStepPush);
      to = Blend(to, hTo, FOptionStepPush);
      mirror = Blend(mirror, hMirror, FOptionStepPush);
      mirrorTo = Blend(mirrorTo, hMirrorTo, FOptionStepPush);
      border = Blend(border, hBorder, FOptionStepPush);
    }
    gradient = a->GradientDown();
    mirrorGradient = a->GradientMirrorDown();
  } else if (hot) {
    from = hFrom;
    to = hTo;
    mirror = hMirror;
    mirrorTo = hMirrorTo;
    border = hBorder;
    // A hover glow mixes the hot face with the caption's colours, so the face follows the caption
    // as the step changes.
    if (hoverGlow) {
      const ribbon::TCaptionAppearance* ca = s->CaptionAppearance();
      const TColor caption = ca->CaptionColor();
      const TColor captionTo = ca->CaptionColorTo() != clNone ? ca->CaptionColorTo() : caption;
      from = Blend(from, caption, FOptionStepHover);
      to = Blend(to, captionTo, FOptionStepHover);
      mirror = Blend(mirror, caption, FOptionStepHover);
      mirrorTo = Blend(mirrorTo, captionTo, FOptionStepHover);
      border = Blend(border, a->BorderColor(), FOptionStepHover);
    }
    gradient = a->GradientHot();
    mirrorGradient = a->GradientMirrorHot();
  }
  if (down || hot)
    DrawGlowFace(cv, R, from, to, mirror, mirrorTo, border, gradient, mirrorGradient, true, false, true, FAntiAlias,
                 nullptr, u"");
  TGDIPPicture* pic = nullptr;
  IToolBarPage* page = tonesPage;
  // With FParentOptionPicture and a pager, the pager's picture is used. Either source takes its
  // disabled picture only when that one is not empty.
  if (FParentOptionPicture && page != nullptr && page->HasPager()) {
    pic = page->PagerOptionPicture(false);
    if (!Enabled())
      if (TGDIPPicture* d = page->PagerOptionPicture(true); d != nullptr && !d->Empty()) pic = d;
  } else {
    pic = FIOptionPicture.get();
    if (!Enabled() && !FIOptionDisabledPicture->Empty()) pic = FIOptionDisabledPicture.get();
  }
  if (pic == nullptr || pic->Empty()) return;
  // The picture is centred, but never starts left of or above R: a picture larger than R starts at
  // R's corner.
  const Integer x = R.Left + std::max(0, (R.Width() - pic->Width()) / 2);
  const Integer y = R.Top + std::max(0, (R.Height() - pic->Height()) / 2);
  cv->Draw(x, y, pic);
}

// Two 2-pixel-wide diagonals in an 8-by-8 box whose corner is P.
void TAdvCustomToolBar::DrawCloseCross(TPoint P, TColor Color) {
  TCanvas* cv = Canvas();
  const Integer L = P.X, T = P.Y;
  Line(cv, Color, L, T + 7, L + 8, T);
  Line(cv, Color, L + 1, T + 7, L + 7, T);
  Line(cv, Color, L, T + 1, L + 8, T + 8);
  Line(cv, Color, L + 1, T + 1, L + 7, T + 8);
}

namespace {

// The pressed, hot and normal looks of a floating caption button.
void CaptionButtonFace(TCanvas* cv, const TRect& R, TCustomZadEdevAziStyler* s, bool Hot, bool Down, TColor& Glyph) {
  // Down: the menu styler's root colour with a white glyph. Hot: its hover colour with a black
  // glyph. Normal: caption colour for fill and frame with a white glyph. Without a menu styler the
  // down and hot fills are clNone and skipped.
  TCustomAdvMenuStyler* ms = s->CurrentAdvMenuStyler();
  TColor pen, brush;
  if (Down) {
    pen = Black;
    brush = ms != nullptr ? ms->RootItem()->Color() : clNone;
    Glyph = White;
  } else if (Hot) {
    pen = Black;
    brush = ms != nullptr ? ms->RootItem()->HoverColor() : clNone;
    Glyph = Black;
  } else {
    pen = brush = s->CaptionAppearance()->CaptionColor();
    Glyph = White;
  }
  Solid(cv, R, brush);
  Frame(cv, R, pen);
}

}  // namespace

void TAdvCustomToolBar::DrawCloseButton() {
  if (FToolBarState != tsFloating || !FShowClose) return;
  const TRect r = GetCloseButtonRect();
  TColor glyph = White;
  CaptionButtonFace(Canvas(), r, Styler(), FHotCloseBtn, FDownCloseBtn, glyph);
  // The cross sits 4 pixels in from the button's corner.
  DrawCloseCross(TPoint{r.Left + 4, r.Top + 4}, glyph);
}

void TAdvCustomToolBar::DrawOptionButton() {
  if (FToolBarState != tsFloating || !FShowOptionIndicator) return;
  const TRect r = GetOptionButtonRect();
  TColor glyph = White;
  CaptionButtonFace(Canvas(), r, Styler(), FHotCustomizedBtn, FDownCustomizedBtn, glyph);
  TCanvas* cv = Canvas();
  const Integer L = r.Left, Bt = r.Bottom;
  // A downward triangle of four lines: LineTo leaves out its end pixel, so they are 7, 5, 3 and 1
  // pixels long.
  Line(cv, glyph, L + 5, Bt - 10, L + 12, Bt - 10);
  Line(cv, glyph, L + 6, Bt - 9, L + 11, Bt - 9);
  Line(cv, glyph, L + 7, Bt - 8, L + 10, Bt - 8);
  Line(cv, glyph, L + 8, Bt - 7, L + 9, Bt - 7);
}

// ---------------------------------------------------------------------------
// State changes that repaint

void TAdvCustomToolBar::SetHot(bool Value) {
  // The setters compare first, so setting an unchanged value causes no repaint.
  if (FHot == Value) return;
  FHot = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetHotPopupIndicator(bool Value) {
  if (FHotPopupIndicator == Value) return;
  FHotPopupIndicator = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetDownPopupIndicator(bool Value) {
  if (FDownPopupIndicator == Value) return;
  FDownPopupIndicator = Value;
  Invalidate();
}

// No comparison here: the option rect is always invalidated.
void TAdvCustomToolBar::SetCaptionOptionState(bool AHot, bool ADown) {
  FCapOptIndicatorHot = AHot;
  FCapOptIndicatorDown = ADown;
  InvalidateCaptionOption();
}

// ---------------------------------------------------------------------------
// The caption option indicator's glow

void TAdvCustomToolBar::InvalidateCaptionOption() {
  if (!HandleAllocated()) return;
  const TRect r = GetCaptionOptionRect();
  // A Left below 0 means no caption option indicator is shown, so there is nothing to repaint.
  if (r.Left < 0) return;
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvCustomToolBar::InvalidateCaptionStrip() {
  if (!HandleAllocated()) return;
  const TRect r = GetCaptionRect();
  InvalidateRect(Handle(), &r, TRUE);
}

// A parked timer is taken back before a new one is made, and the interval is at least 1. While a
// glow runs, only its step and state change.
void TAdvCustomToolBar::StartOptionGlow(TGlowState State, Integer Step) {
  if (FOptionTimer == nullptr) {
    FOptionTimer = FSpentOptionTimer != nullptr ? FSpentOptionTimer : new TTimer(this);
    FSpentOptionTimer = nullptr;
    FOptionTimer->SetEnabled(false);
    FOptionTimer->SetInterval(Cardinal(std::max<Integer>(GlowSpeed, 1)));
    FOptionTimer->OnTimer = [this](TObject* Sender) { OptionTimerTick(Sender); };
    FOptionTimer->SetEnabled(true);
  }
  FOptionTimeInc = Step;
  FOptionGlowState = State;
}

void TAdvCustomToolBar::StopOptionTimer() {
  if (FOptionTimer == nullptr) return;
  // The timer may be running this tick: it stops and waits for the next glow.
  FOptionTimer->SetEnabled(false);
  FSpentOptionTimer = FOptionTimer;
  FOptionTimer = nullptr;
  FOptionGlowState = gsNone;
}

void TAdvCustomToolBar::LeaveCaptionOption() {
  if (!FCapOptIndicatorHot && !FCapOptIndicatorDown) return;
  const bool wasHot = FCapOptIndicatorHot;
  FCapOptIndicatorHot = false;
  FCapOptIndicatorDown = false;
  // A hot indicator that loses the pointer fades out by -20 per tick, except with tones. The
  // pressed state is dropped at once.
  if (wasHot && !PagerUsesTones()) StartOptionGlow(gsHover, -20);
  InvalidateCaptionOption();
}

void TAdvCustomToolBar::OptionTimerTick(TObject*) {
  if (FOptionTimer == nullptr) return;
  // The step moves by FOptionTimeInc until it passes 100 rising or 0 falling. A fade-out from 100
  // by -20 goes 80, 60, 40, 20, 0 and stops at -20.
  const bool rising = FOptionTimeInc > 0;
  switch (FOptionGlowState) {
    case gsPush:
      FOptionStepPush += FOptionTimeInc;
      if ((rising && FOptionStepPush > 100) || (!rising && FOptionStepPush < 0)) {
        StopOptionTimer();
        if (FOptionStepPush < 0) {
          FCapOptIndicatorDown = false;
          InvalidateCaptionStrip();
        }
        return;
      }
      break;
    case gsHover:
      FOptionStepHover += FOptionTimeInc;
      if ((rising && FOptionStepHover > 100) || (!rising && FOptionStepHover < 0)) {
        StopOptionTimer();
        if (FOptionStepHover < 0) {
          FCapOptIndicatorHot = false;
          InvalidateCaptionOption();
        }
        InvalidateCaptionStrip();
        FOptionStepPush = 0;
        // Parked just past the end, so that the next fade starts with a step.
        FOptionStepHover = FOptionStepHover > 100 ? 120 : -20;
        return;
      }
      break;
    // With no glow state, a tick does nothing.
    default: return;
  }
  InvalidateCaptionOption();
}

// Both caption-button setters assign without comparing and repaint the whole toolbar.
void TAdvCustomToolBar::SetCloseButtonState(bool AHot, bool ADown) {
  FHotCloseBtn = AHot;
  FDownCloseBtn = ADown;
  Invalidate();
}

void TAdvCustomToolBar::SetOptionButtonState(bool AHot, bool ADown) {
  FHotCustomizedBtn = AHot;
  FDownCustomizedBtn = ADown;
  Invalidate();
}

}  // namespace toolbar
