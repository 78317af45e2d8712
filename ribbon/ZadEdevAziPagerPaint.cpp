// What the pager draws and in which order: the caption bar (styler look,
// tones look, or text on glass), the tab area with its groups, every tab in
// its state with the hover and press glow, the underline of the Office 2019
// look and the shadow of the active page.
#include <algorithm>
#include <cmath>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/Math.h"
#include "platform/theme/UxTheme.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ControlLimits.h"
#include "platform/win/Window.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/CaptionLayer.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar/ToolBarFaces.h"
#include "toolbar/ToolBarText.h"
#include "toolbar_shared/AdvTBXPVS.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

using toolbar::BlendColor;
using toolbar::DarkenColor;

namespace {
bool IsNone(const TRect& r) { return r.Left < 0 && r.Right < 0; }

// The part of the pager's client under the shown page's window, whose own
// picture covers it on the screen: the pager's backgrounds there never show
// (they were more than half of the pixels a tab click filled). Empty while
// no page window shows, and when the pager paints into another window's
// context (a child asking for its parent's background).
TRect ShownPageArea(TZadEdevAziPager* Pager, TCanvas* C) {
  TAdvPage* page = Pager->ActivePage();
  if (page == nullptr || page->Parent() != Pager || !page->HandleAllocated() || !IsWindowVisible(page->Handle()))
    return TRect{};
  if (const HWND owner = WindowFromDC(C->Handle()); owner != nullptr && owner != Pager->Handle()) return TRect{};
  const TRect client = Pager->ClientRect(), bounds = page->BoundsRect();
  TRect area{};
  IntersectRect(&area, &bounds, &client);
  return area;
}

// Leaves Area out of what C draws while it lives. The DC's state comes back
// whole, so the canvas selects its pen, brush and font again.
class TLeaveOut {
 public:
  TLeaveOut(TCanvas* C, const TRect& Area) : FCanvas(C) {
    if (Area.IsEmpty()) return;
    FDC = C->Handle();
    FSaved = SaveDC(FDC);
    if (FSaved != 0) ExcludeClipRect(FDC, Area.Left, Area.Top, Area.Right, Area.Bottom);
  }
  ~TLeaveOut() {
    if (FSaved == 0) return;
    RestoreDC(FDC, FSaved);
    FCanvas->Refresh();
  }
  TLeaveOut(const TLeaveOut&) = delete;
  TLeaveOut& operator=(const TLeaveOut&) = delete;

 private:
  TCanvas* FCanvas;
  HDC FDC = nullptr;
  int FSaved = 0;
};
}  // namespace

void TZadEdevAziPager::BeginUpdate() { ++FUpdateCount; }

void TZadEdevAziPager::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Invalidate();
}

// Paint's first step fills the client with the pager's colour (unless updates are held).
bool TZadEdevAziPager::PaintCoversClient() const { return FUpdateCount == 0 && Color() != clNone; }

void TZadEdevAziPager::Paint() {
  if (FUpdateCount > 0) return;
  TCustomControl::Paint();
  FFirstRun = false;
  // The MDI child and the form's window state may have changed since.
  UpdateMDIButtonsState();
  if (TCustomForm* f = GetParentForm(this); f != nullptr && (f->WindowState() != wsNormal) != FCaptionMaxShowsRestore &&
                                            FCaptionMaxBtn != nullptr)
    UpdateCaptionButtons(true);
  TCanvas* c = Canvas();
  // The pager's own colour under everything (the glass caption leaves it)
  // but the shown page.
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  {
    const TLeaveOut page(c, ShownPageArea(this, c));
    c->FillRect(ClientRect());
  }
  if (toolbar::TCustomZadEdevAziStyler* s = FCurrentToolBarStyler; s != nullptr && !s->BackGround()->Empty()) {
    TBitmap* bg = s->BackGround();
    switch (s->BackGroundDisplay()) {
      case toolbar::bdTile:
        for (Integer y = 1; y < Height() - 2; y += std::max<Integer>(bg->Height(), 1))
          for (Integer x = 1; x < Width() - 2; x += std::max<Integer>(bg->Width(), 1)) c->Draw(x, y, bg);
        break;
      case toolbar::bdCenter: c->Draw((Width() - bg->Width()) / 2, (Height() - bg->Height()) / 2, bg); break;
      case toolbar::bdStretch: c->StretchDraw(TRect{2, 2, Width() - 2, Height() - 2}, bg); break;
    }
  }
  // The caption layer draws the glass caption; without it the pager does.
  if (FCaptionLayer == nullptr || !FCaptionLayer->Visible()) PaintGlassCaption();
  PaintCaption();
  PaintTabs();
  PaintPageShadow(Canvas(), FExpanded);
}

void TZadEdevAziPager::FillTabBackground(TCanvas* C, const TRect& R, TCustomTabAppearance* T, bool FromOneLower) {
  if (T == nullptr) return;
  toolbar::TGradientBackground* bg = T->BackGround();
  TRect r = R;
  if (FromOneLower) r.Top += 1;
  if (bg->Color() != clNone && bg->ColorTo() != clNone) {
    toolbar::DrawGradient(C, bg->Color(), bg->ColorTo(), bg->Steps(), r, bg->Direction() == toolbar::gdHorizontal);
  } else if (bg->Color() != clNone) {
    C->Brush()->SetColor(bg->Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(r);
  }
}

TRect TZadEdevAziPager::GetCaptionTextRect(TAlignment& Alignment, TCaptionTextUse Use) {
  TRect r = GetCaptionRect();
  r.Left = FHideState ? r.Left + 5 : r.Left + FCaption->Indent();
  // The text starts after a quick-access toolbar in the caption row.
  if (!FHideState)
    if (TAdvQuickAccessToolBar* q = QuickAccessToolBar(); q != nullptr && q->Visible() && !q->FullSize())
      r.Left = q->Left() + q->Width() + (Use == TCaptionTextUse::Tones ? 8 : 0);
  if (!FHideState) r.Right -= FCaption->RightIndent();
  bool groups = false;
  if (!FHideState)
    for (Integer g = 0; g < FTabGroups->Count(); ++g) {
      bool shown = true, whole = true;
      const TRect gr = GetTabGroupRect(g, shown, whole);
      if (shown) {
        groups = true;
        r.Left = std::max(r.Left, gr.Right);
      }
    }
  Alignment = FHideState ? taLeftJustify : (groups ? taCenter : taLeftJustify);
  // Centred in the whole bar unless that overlaps the left part; for the
  // glass text in the scenic look only while the caption is on glass. The
  // tones caption keeps its place and centres by its own alignment.
  const bool centre = Use == TCaptionTextUse::Styler ||
                      (Use == TCaptionTextUse::Glass && (!Win7ScenicRibbon() || IsOnGlass(false)));
  if (!FHideState && !groups && FCurrentToolBarStyler != nullptr && centre) {
    TCanvas* c = Canvas();
    c->Font()->Assign(FCurrentToolBarStyler->PagerCaption()->Font());
    c->Font()->SetHeight(Rnd(c->Font()->Height() * double(PagerScale())));
    const String& text = FCaption->Caption().empty() ? FCaption->WideCaption() : FCaption->Caption();
    const Integer w = c->TextWidth(text);
    const Integer centred = (ClientWidth() - w) / 2;
    if (centred > r.Left) r.Left = centred;
  }
  return r;
}

void TZadEdevAziPager::PaintCaption() {
  if (FItones) {
    PaintToneCaption();
    return;
  }
  if (!FCaption->Visible() || FCurrentToolBarStyler == nullptr) return;
  // On glass the glass caption draws the row.
  if (IsOnGlass(false)) return;
  const TRect cr = GetCaptionRect();
  if (cr.Width() <= 0 || cr.Height() <= 0) return;
  // The row is composed on a bitmap, face and text, in the row's own
  // coordinates: of the part being painted, a bitmap's side at a time (a
  // bitmap of a very wide pager's whole row could not be made).
  TRect seen{0, 0, cr.Width(), cr.Height()};
  if (TRect box{}; GetClipBox(Canvas()->Handle(), &box) != ERROR)
    seen = TRect{std::max(0, box.Left - cr.Left), 0, std::min(cr.Width(), box.Right - cr.Left), cr.Height()};
  using control_limits::kMaxBitmapSide;
  for (Integer x = seen.Left; x < seen.Right; x += kMaxBitmapSide)
    PaintCaptionPart(cr, TRect{x, 0, std::min(x + kMaxBitmapSide, seen.Right), cr.Height()});
}

void TZadEdevAziPager::PaintCaptionPart(const TRect& cr, const TRect& Part) {
  TVistaTextBackground* pc = FCurrentToolBarStyler->PagerCaption();
  TBitmap bm;
  bm.SetSize(Part.Width(), cr.Height());
  TCanvas* c = bm.Canvas();
  SetViewportOrgEx(c->Handle(), -Part.Left, 0, nullptr);
  toolbar::DrawGlowFace(c, TRect{0, 0, cr.Width(), cr.Height() + 1}, pc->Color(), pc->ColorTo(), pc->ColorMirror(),
                        pc->ColorMirrorTo(), pc->BorderColor(), pc->Gradient(), pc->GradientMirror(), false, false,
                        true, FAntiAlias, nullptr, u"");
  TAlignment align = taLeftJustify;
  TRect tr = GetCaptionTextRect(align, TCaptionTextUse::Styler);
  OffsetRect(&tr, -cr.Left, -cr.Top);
  c->Brush()->SetStyle(bsClear);
  TFont font;
  font.Assign(pc->Font());
  font.SetHeight(Rnd(font.Height() * double(PagerScale())));
  font.SetColor(pc->TextColor());
  c->Font()->Assign(&font);
  const bool wide = FCaption->Caption().empty();
  const String& text = wide ? FCaption->WideCaption() : FCaption->Caption();
  TRect out;
  // "Document - Application": the document in the extended colour, the
  // hyphen and the rest in the caption colour; a wide caption splits at
  // its first hyphen, which stays with the first part.
  const size_t dash = text.empty() ? String::npos : wide ? text.find(u'-') : text.find(u" - ");
  if (dash == String::npos) {
    // One line that ends in "..." when the room is short: a caption that
    // wrapped would need a second line the bar has no room for.
    if (!text.empty())
      toolbar::DrawCaptionText(c, text, u"", &font, tr, align,
                               DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (align == taCenter ? DT_CENTER : 0),
                               FAntiAlias, true, true, false, true, out);
  } else {
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS;
    const String first = wide ? text.substr(0, dash + 1) : text.substr(0, dash);
    const String rest = text.substr(dash + 1);
    // Centred between the groups and the right end as one text.
    toolbar::DrawCaptionText(c, text, u"", &font, tr, taLeftJustify, flags, FAntiAlias, true, true, false, false, out);
    if (align == taCenter && out.Width() < tr.Width()) tr.Left += (tr.Width() - out.Width()) / 2;
    font.SetColor(pc->TextColorExtended());
    // The plain way draws in the canvas's own font.
    c->Font()->Assign(&font);
    const TRect firstBox{tr.Left, tr.Top, tr.Right - c->TextWidth(u"W..."), tr.Bottom};
    toolbar::DrawCaptionText(c, first, u"", &font, firstBox, taLeftJustify, flags, FAntiAlias, true, true, false,
                             true, out);
    TRect measured;
    toolbar::DrawCaptionText(c, first, u"", &font, firstBox, taLeftJustify, flags, FAntiAlias, true, true, false,
                             false, measured);
    // The smoothed measure holds a margin at each end that the step back
    // takes off; the plain one is the ink's own, so the space before the
    // hyphen is added instead.
    const bool smoothed = FAntiAlias != gdiplus::aaNone && toolbar::IsVectorFont(c);
    tr.Left += smoothed ? measured.Width() - 3 : measured.Width() + (wide ? 0 : c->TextWidth(u" "));
    font.SetColor(pc->TextColor());
    c->Font()->Assign(&font);
    toolbar::DrawCaptionText(c, rest, u"", &font, tr, taLeftJustify, flags, FAntiAlias, true, true, false, true, out);
  }
  SetViewportOrgEx(c->Handle(), 0, 0, nullptr);
  Canvas()->Draw(cr.Left + Part.Left, cr.Top, &bm);
}

void TZadEdevAziPager::PaintToneCaption() {
  if (!FCaptionAppearance || !FTabAppearance) return;
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FCaptionAppearance->CaptionColor());
  c->FillRect(ClientRect());
  if (!FOffice2013 || Win7ScenicRibbon()) {
    const Integer h = FGroupStyle == gsOffice2019 ? 0 : 3;
    if (h > 0 && FTabAppearance->BackGround()->Color() != clNone) {
      c->Brush()->SetColor(FTabAppearance->BackGround()->Color());
      c->FillRect(TRect{0, 0, ClientWidth(), h});
    }
  } else {
    const TColor line =
        FGroupStyle == gsOffice2019 ? FCaptionAppearance->CaptionBorderColor() : FTabAppearance->TextColorSelected();
    if (line != clNone) {
      c->Brush()->SetColor(line);
      c->FillRect(TRect{0, 0, ClientWidth(), 1});
    }
  }
  if (!FCaption->Visible() || FCurrentToolBarStyler == nullptr) return;
  const String& text = FCaption->Caption().empty() ? FCaption->WideCaption() : FCaption->Caption();
  if (text.empty()) return;
  TAlignment align = taLeftJustify;
  TRect tr = GetCaptionTextRect(align, TCaptionTextUse::Tones);
  tr.Top += 3;
  // The text ends at the first caption button present.
  for (TAdvGlowButton* b : {FCaptionMinBtn, FCaptionMaxBtn, FCaptionCloseBtn})
    if (b != nullptr && b->Visible()) {
      tr.Right = std::min(tr.Right, b->Left());
      break;
    }
  if (tr.Right <= tr.Left) return;
  TFont font;
  font.Assign(FCurrentToolBarStyler->PagerCaption()->Font());
  font.SetHeight(Rnd(font.Height() * double(PagerScale())));
  font.SetColor(FGroupStyle == gsOffice2019 ? FCaptionAppearance->CaptionTextColor() : FTabAppearance->TextColor());
  // Drawn on a strip of the caption colour so that nothing reaches past its
  // end: of the part being painted, a bitmap's side at a time, in the
  // strip's own coordinates (a strip of a very wide pager's whole row could
  // not be made).
  const TRect cap = GetCaptionRect();
  const TPoint at{cap.Left, cap.Top + 3};
  Integer from = at.X, to = tr.Right;
  if (TRect clip{}; GetClipBox(c->Handle(), &clip) != ERROR) {
    from = std::max(from, clip.Left);
    to = std::min(to, clip.Right);
  }
  const Integer h = std::max<Integer>(cap.Height() - 3, 1);
  const TRect box{tr.Left - at.X, 0, tr.Right - at.X, h};
  using control_limits::kMaxBitmapSide;
  for (Integer x = from; x < to; x += kMaxBitmapSide) {
    const Integer w = std::min(x + kMaxBitmapSide, to) - x;
    TBitmap strip;
    strip.SetSize(w, h);
    TCanvas* sc = strip.Canvas();
    SetViewportOrgEx(sc->Handle(), at.X - x, 0, nullptr);
    sc->Brush()->SetColor(FCaptionAppearance->CaptionColor());
    sc->FillRect(TRect{x - at.X, 0, x - at.X + w, h});
    TRect out;
    // One line, as the styler look's caption.
    sc->Font()->Assign(&font);
    sc->Brush()->SetStyle(bsClear);
    toolbar::DrawCaptionText(sc, text, u"", &font, box, FOffice2013 ? taCenter : taLeftJustify,
                             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (FOffice2013 ? DT_CENTER : 0), FAntiAlias,
                             true, true, false, true, out);
    SetViewportOrgEx(sc->Handle(), 0, 0, nullptr);
    c->Draw(x, at.Y, &strip);
  }
}

namespace {

// Text drawn through the theme library's composited text with a glow, as
// the active window's caption is drawn on the glass.
void DrawGlassThemeText(HDC DC, const String& Text, TColor Color, Integer GlowSize, DWORD Flags, HTHEME Theme,
                        TRect R) {
  if (DC == nullptr || Text.empty()) return;
  DTTOPTS options{};
  options.dwFlags = DTT_COMPOSITED | DTT_GLOWSIZE | DTT_TEXTCOLOR;
  options.crText = COLORREF(ColorToRGB(Color));
  options.iGlowSize = GlowSize;
  advtbxpvs::DrawThemeTextEx(Theme, DC, 1, 1, Text.c_str(), -1, Flags, &R, &options);
}

}  // namespace

TVornStyle TZadEdevAziPager::StyleInForce() const {
  return FToolBarStyler != nullptr ? FToolBarStyler->VornStyle() : FVornStyle;
}

bool TZadEdevAziPager::ShadedGlassTabRow() const {
  return FIsAeroVista && FTabSettings->Glass() && !ComponentState().Contains(csDesigning) && Win7ScenicRibbon() &&
         FIsWin7 && FTabBackGroundShaded;
}

void TZadEdevAziPager::PaintGlassCaption(TWinControl* Layer) {
  if (!FIsAeroVista || ComponentState().Contains(csDesigning) || !FCaption->Visible()) return;
  if (FUseCaptionLayer && FCaptionLayer == nullptr) return;
  // The layer's window and client area (its left is the offset of every
  // place below), or the pager's own caption row.
  TWinControl* target = Layer != nullptr ? Layer : this;
  if (!target->HandleAllocated()) return;
  const TRect R = Layer != nullptr ? Layer->ClientRect() : GetCaptionRect();
  const Integer x0 = Layer != nullptr ? Layer->Left() : 0;
  const Integer W = R.Width(), H = R.Height();
  if (W <= 0 || H <= 0 || Int64(W) * H > (Int64(1) << 25)) return;
  HTHEME theme = advtbxpvs::OpenThemeData(target->Handle(), u"CompositedWindow::Window");
  if (theme == nullptr) return;
  // Inside the pager's paint the picture goes where the paint draws.
  HDC dc = Layer != nullptr ? GetDC(Layer->Handle()) : Canvas()->Handle();
  HDC mem = dc != nullptr ? CreateCompatibleDC(dc) : nullptr;
  // Composed on a picture of the part being painted, a bitmap's side at a
  // time, in the row's own coordinates: a picture of a very wide pager's
  // whole row could not be made.
  Integer from = 0, to = W;
  if (TRect clip{}; dc != nullptr && GetClipBox(dc, &clip) != ERROR) {
    from = std::max<Integer>(from, clip.Left - R.Left);
    to = std::min<Integer>(to, clip.Right - R.Left);
  }
  using control_limits::kMaxBitmapSide;
  for (Integer x = from; mem != nullptr && x < to; x += kMaxBitmapSide) {
    const Integer w = std::min(x + kMaxBitmapSide, to) - x;
    HBITMAP dib = toolbar::CreateGlassBitmap(dc, w, H);
    if (dib == nullptr) break;
    HGDIOBJ oldBitmap = SelectObject(mem, dib);
    SetViewportOrgEx(mem, -x, 0, nullptr);
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    LOGFONTW lf{};
    if (advtbxpvs::GetThemeSysFont(theme, TMT_CAPTIONFONT, &lf) == S_OK) {
      // The theme's font is for the screen's resolution; the pager's scale
      // decides.
      lf.lfHeight = Rnd(double(lf.lfHeight) * 96.0 / std::max<Integer>(toolbar::ScreenPPI, 1) *
                        double(PagerScale()));
      font = CreateFontIndirectW(&lf);
      if (font != nullptr) oldFont = SelectObject(mem, font);
    }
    const bool shadedRow = ShadedGlassTabRow();
    if (!FHideState && IsOnGlass(true) && shadedRow)
      toolbar::FillAlphaGradient(mem, TRect{R.Left, R.Bottom - 25, R.Right - 35, R.Bottom}, 0xFFFFFF, 15, 0);
    if (!FHideState) PaintGlassTabGroups(mem, theme, x0);
    // The window caption, in the theme's font again (a group's image or
    // caption may have put another in).
    if (font != nullptr) SelectObject(mem, font);
    TAlignment align = taLeftJustify;
    TRect tr = GetCaptionTextRect(align);
    tr.Left += 8 - x0;
    tr.Right -= x0 + 105;
    tr.Top += 4 + (shadedRow ? 5 : 0);
    if (!FHideState) tr.Right += FCaption->RightIndent();
    const String& text = FCaption->Caption().empty() ? FCaption->WideCaption() : FCaption->Caption();
    DrawGlassThemeText(mem, text, clWindowText, 12, DT_END_ELLIPSIS | DT_EXPANDTABS | DT_VCENTER, theme, tr);
    SetViewportOrgEx(mem, 0, 0, nullptr);
    BitBlt(dc, R.Left + x, R.Top, w, H, mem, 0, 0, SRCCOPY);
    if (font != nullptr) {
      SelectObject(mem, oldFont);
      DeleteObject(font);
    }
    SelectObject(mem, oldBitmap);
    DeleteObject(dib);
  }
  if (mem != nullptr) DeleteDC(mem);
  if (Layer != nullptr && dc != nullptr) ReleaseDC(Layer->Handle(), dc);
  advtbxpvs::CloseThemeData(theme);
}

void TZadEdevAziPager::PaintGlassTabGroups(HDC DC, HTHEME Theme, Integer X0) {
  const bool onGlass = IsOnGlass(false);
  const bool scenic = Win7ScenicRibbon();
  const Integer areaTop = GetTabsArea().Top;
  const Integer limit = Width() - (FIsWin7 ? 110 : 102);
  for (Integer gi = 0; gi < FTabGroups->Count(); ++gi) {
    bool shown = true, whole = true;
    const TRect gr = GetTabGroupRect(gi, shown, whole);
    if (!shown) continue;
    TTabGroupItem* item = FTabGroups->Items(gi);
    TGroupAppearance* G = item->DefaultAppearance() ? (FCurrentToolBarStyler != nullptr
                                                           ? FCurrentToolBarStyler->GroupAppearance()
                                                           : nullptr)
                                                    : item->GroupAppearance();
    if (G == nullptr) continue;
    TRect band{gr.Left - X0, gr.Top + 5, std::min(gr.Right, limit) - X0, areaTop};
    if (band.Right <= band.Left) continue;
    const bool scrolledIn = FTabScroller->Position() < 1;
    if (scrolledIn) {
      if (onGlass) {
        band.Top -= 2;
        const TColor mirTo = G->ColorMirrorTo();
        toolbar::FillAlphaGradient(DC, TRect{band.Left, 1, band.Right, 5}, mirTo, 255, 255);
        toolbar::FillAlphaGradient(DC, band, mirTo, 80, 200);
        const TColor light = mirTo != clNone ? BlendColor(mirTo, 0xFFFFFF, 20) : clNone;
        const Single h = Single(band.Height());
        toolbar::DrawColorLine(DC, light, Single(band.Left), Single(band.Top), 0, h);
        toolbar::DrawColorLine(DC, G->BorderColor(), Single(band.Left + 1), Single(band.Top), 0, h);
        toolbar::DrawColorLine(DC, light, Single(band.Right), Single(band.Top), 0, h);
        toolbar::DrawColorLine(DC, G->BorderColor(), Single(band.Right - 1), Single(band.Top), 0, h);
      } else if (scenic) {
        toolbar::DrawAlphaBox(DC, TRect{band.Left, band.Top - 3, band.Right, band.Bottom}, G->Color(),
                              G->BorderColor());
      } else {
        toolbar::FillAlphaShade(DC, band, G->ColorMirrorTo());
      }
    }
    const String& caption = item->Caption().empty() ? item->WideCaption() : item->Caption();
    TRect cr{band.Left + 3, band.Top + 3, band.Right - 3, band.Bottom};
    TFont font;
    font.Assign(G->Font());
    font.SetColor(G->TextColor());
    const bool glow = onGlass && scrolledIn;
    // The glowing text scales itself; the theme's text takes the font as it is.
    if (glow)
      font.SetSize(font.Size() + 1);
    else
      font.SetHeight(Rnd(font.Height() * double(PagerScale())));
    TCustomImageList* images = !Enabled() && FDisabledImages != nullptr ? FDisabledImages : FImages;
    if (images != nullptr && item->ImageIndex() >= 0 && scrolledIn) {
      TCanvas dcCanvas;
      dcCanvas.SetHandle(DC);
      // Room for the text as it is drawn: glowing text as its larger, bold outline.
      const Integer tw = glow ? toolbar::GetGlassGlowTextWidth(&dcCanvas, caption, u"", &font, PagerScale())
                              : toolbar::GetGlowTextWidth(&dcCanvas, caption, u"", FAntiAlias, &font);
      Integer x = cr.Left;
      if (item->CaptionAlignment() == taRightJustify)
        x = band.Right - images->Width() - 3 - tw - 3;
      else if (item->CaptionAlignment() == taCenter)
        x = band.Left + (band.Width() - images->Width() - 3 - tw) / 2;
      x = std::max(x, cr.Left);
      toolbar::DrawImageListImage(nullptr, &dcCanvas, TPoint{x, cr.Top + (cr.Height() - images->Height()) / 2},
                                  item->ImageIndex(), true, images);
      dcCanvas.SetHandle(nullptr);
      cr.Left = x + images->Width() + 3;
    }
    if (caption.empty()) continue;
    if (glow) {
      TRect out;
      toolbar::DrawGlowTextOnDC(DC, caption, u"", &font,
                                gdiplus::TGPRectF{Single(cr.Left), Single(cr.Top), Single(cr.Width()),
                                                  Single(cr.Height())},
                                taCenter, FAntiAlias, true, true, G->BorderColor(), true, out, PagerScale());
    } else if (FTabScroller->Max() < 1) {
      DWORD flags = DT_END_ELLIPSIS | DT_EXPANDTABS | DT_VCENTER;
      if (item->CaptionAlignment() == taRightJustify) flags |= DT_RIGHT;
      if (item->CaptionAlignment() == taCenter) flags |= DT_CENTER;
      HGDIOBJ old = SelectObject(DC, font.Handle());
      DrawGlassThemeText(DC, caption, G->TextColor(), 12, flags, Theme,
                         TRect{cr.Left + 3, cr.Top - 2, cr.Right + 3, cr.Bottom - 2});
      SelectObject(DC, old);
    }
  }
}

TRect TZadEdevAziPager::PaintTabBackground(TCanvas* C, Integer Bottom) {
  TRect bg = GetTabsArea();
  bg.Bottom = Bottom;
  if (FIsAeroVista) {
    bg.Left -= 1;
    bg.Right += 1;
    bg.Top = IsOnGlass(true) ? FTabSettings->Height() - 1 : 0;
  }
  if (!ShadedGlassTabRow()) FillTabBackground(C, bg, BackgroundTabAppearance(), FItones);
  return bg;
}

TColor TZadEdevAziPager::ExpandedPixel(Integer X, Integer Y) {
  const Integer w = std::max<Integer>(ClientWidth(), 1);
  const Integer h = std::max<Integer>(FExpandedHeight + (QATStripShown() ? GetQATHeight() : 0), 1);
  auto inside = [&](Integer x, Integer y) { return x >= 0 && y >= 0 && x < w && y < h; };
  if (!inside(X, Y)) return TColor(-1);
  // Composed on a bitmap of the one pixel, in the pager's coordinates: one
  // of the whole expanded pager could not be made for a very wide pager.
  auto compose = [&](TBitmap& B, Integer x, Integer y) {
    B.SetPixelFormat(pf24bit);
    B.SetSize(1, 1);
    TCanvas* c = B.Canvas();
    SetViewportOrgEx(c->Handle(), -x, -y, nullptr);
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(TRect{0, 0, w, h});
    PaintTabBackground(c, h);
    return c;
  };
  TBitmap b;
  TCanvas* c = compose(b, X, Y);
  // The shadow takes its colour from what lies below the page's corner.
  TColor under = TColor(-1);
  if (TAdvPage* page = ActivePage(); page != nullptr) {
    const TRect P = page->BoundsRect();
    if (inside(P.Left, P.Bottom + 1)) {
      TBitmap probe;
      under = compose(probe, P.Left, P.Bottom + 1)->Pixels(P.Left, P.Bottom + 1);
    }
  }
  PaintPageShadow(c, true, &under);
  return c->Pixels(X, Y);
}

void TZadEdevAziPager::PaintTabs() {
  TCanvas* c = Canvas();
  TRect bg{};
  {
    // The row's background reaches down behind the shown page.
    const TLeaveOut page(c, ShownPageArea(this, c));
    bg = PaintTabBackground(c, ClientHeight());
  }
  const bool shaded = ShadedGlassTabRow();
  TCustomTabAppearance* bt = BackgroundTabAppearance();
  if (!FItones && FCaption->Visible() && bt != nullptr) {
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    if (FIsAeroVista) {
      // The frame runs along the background's edges, one pixel outside the
      // pager at each side.
      c->Pen()->SetColor(0);
      c->MoveTo(bg.Left, bg.Bottom);
      c->LineTo(bg.Left, bg.Top + 1);
      c->LineTo(bg.Right - 1, bg.Top + 1);
      c->LineTo(bg.Right - 1, bg.Bottom);
    } else {
      c->Pen()->SetColor(BlendColor(0xFFFFFF, bt->BackGround()->Color(), 70));
      c->MoveTo(bg.Left, bg.Top + 1);
      c->LineTo(bg.Right, bg.Top + 1);
    }
  }
  PaintTabGroups();
  if (FIsAeroVista && IsOnGlass(true) && shaded) {
    // The glass behind the tabs is lightened, fading out at the right.
    const TColor light = StyleInForce() == tsOffice2010Black ? TColor(0x004C4947) : TColor(0xFFFFFF);
    const Integer top = bg.Top - FTabSettings->Height() + 1;
    toolbar::FillAlphaGradientFade(c->Handle(), TRect{bg.Left + 1, top, bg.Right, top + FTabSettings->Height() - 2},
                                   light, 180, 0);
  }
  for (Integer i = 0; i < AdvPageCount(); ++i) PaintTab(i);
}

void TZadEdevAziPager::PaintTabGroups() {
  if (FHideState) return;
  TCanvas* c = Canvas();
  const TRect area = GetTabsArea();
  const bool flat = FGroupStyle == gsOffice2013 || FGroupStyle == gsOffice2016 || FGroupStyle == gsOffice2019;
  const bool scrolledIn = FTabScroller->Position() < 1;
  TCustomTabAppearance* bt = BackgroundTabAppearance();
  const TColor tabBack = bt != nullptr ? bt->BackGround()->Color() : clNone;
  for (Integer gi = 0; gi < FTabGroups->Count(); ++gi) {
    bool shown = true, whole = true;
    TRect r = GetTabGroupRect(gi, shown, whole);
    if (!shown) continue;
    if (FGroupStyle == gsWindows8) r = TRect{r.Left - 1, r.Top, r.Right - 1, r.Bottom};
    TGroupAppearance* g = GroupAppearanceOf(gi);
    if (g == nullptr) continue;
    const TTabGroupItem* item = FTabGroups->Items(gi);
    TColor col = g->Color(), colTo = g->ColorTo(), mir = g->ColorMirror(), mirTo = g->ColorMirrorTo();
    TColor text = g->TextColor();
    if (flat) {
      colTo = mir = mirTo = clNone;
      if (item->DefaultAppearance()) text = col;
    } else if (FGroupStyle == gsWindows8) {
      text = 0;
    }
    TRect face{r.Left, r.Top, r.Right, area.Top + (FGroupStyle == gsWindows8 ? 2 : 0)};
    if (flat) {
      toolbar::DrawGlowFace(c, TRect{r.Left, 1, r.Right, 4}, col, clNone, clNone, clNone, clNone, ggVertical,
                            ggVertical, false, false, true, FAntiAlias, nullptr, u"");
      toolbar::DrawGlowFace(c, TRect{r.Left, 4, r.Right, r.Bottom}, g->Background(), clNone, clNone, clNone, clNone,
                            ggVertical, ggVertical, false, false, true, FAntiAlias, nullptr, u"");
      face.Bottom = area.Top + 2;
    } else if (FIsAeroVista) {
      // The glass caption draws the band.
      face.Top += 8;
    } else {
      face.Top += FGroupStyle == gsClassic ? 8 : 4;
      if (scrolledIn)
        toolbar::DrawGlowFace(c, face, col, colTo, mir, mirTo, clNone, g->Gradient(), g->GradientMirror(), false,
                              false, true, FAntiAlias, nullptr, u"");
    }
    // Borders: on glass (or in the Windows 8 look) light edges fading in
    // below the band; in the classic look a line under the band and edges
    // shading from the caption into the border.
    if (scrolledIn) {
      if ((IsOnGlass(false) && FIsAeroVista) || FGroupStyle == gsWindows8) {
        HDC dc = c->Handle();
        if (FGroupStyle != gsWindows8)
          toolbar::FillAlphaGradient(dc, TRect{r.Left, face.Bottom, r.Right, r.Bottom - 20}, mirTo, 1, 90);
        const TColor light = mirTo != clNone ? BlendColor(mirTo, 0xFFFFFF, 20) : clNone;
        const TRect edge{0, face.Bottom, 0, r.Bottom - 8};
        for (Integer x : {r.Left, r.Right})
          toolbar::FillAlphaGradient(dc, TRect{x, edge.Top, x + 1, edge.Bottom}, light, 1, 255);
        for (Integer x : {r.Left + 1, r.Right - 1})
          toolbar::FillAlphaGradient(dc, TRect{x, edge.Top, x + 1, edge.Bottom}, g->BorderColor(), 50, 255);
      } else if (FGroupStyle == gsClassic) {
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        if (mirTo != clNone) {
          c->Pen()->SetColor(BlendColor(mirTo, 0, 80));
          c->MoveTo(face.Left, face.Bottom);
          c->LineTo(face.Right, face.Bottom);
        }
        const TColor from = FCurrentToolBarStyler != nullptr ? FCurrentToolBarStyler->PagerCaption()->Color() : clNone;
        if (from != clNone && g->BorderColor() != clNone)
          for (Integer x : {r.Left, r.Right - 1})
            toolbar::DrawGradient(c, from, g->BorderColor(), 40, TRect{x, r.Top + 6, x + 1, face.Bottom}, false);
      }
      if ((!Win7ScenicRibbon() || FTabScroller->Max() < 1) && !FOffice2013 && g->BorderColor() != clNone &&
          tabBack != clNone) {
        toolbar::DrawGradient(c, g->BorderColor(), tabBack, 40, TRect{r.Left, face.Bottom, r.Left + 1, r.Bottom},
                              false);
        if (whole)
          toolbar::DrawGradient(c, g->BorderColor(), tabBack, 40, TRect{r.Right - 1, face.Bottom, r.Right, r.Bottom},
                                false);
      }
    }
    // The caption with its image; on glass the glass caption draws it.
    if (FIsAeroVista) continue;
    const String& caption = item->Caption().empty() ? item->WideCaption() : item->Caption();
    TRect cr{face.Left + 3, face.Top, face.Right - 3, face.Bottom};
    TFont font;
    font.Assign(g->Font());
    font.SetHeight(Rnd(font.Height() * double(PagerScale())));
    font.SetColor(text);
    TCustomImageList* images = !Enabled() && FDisabledImages != nullptr ? FDisabledImages : FImages;
    if (images != nullptr && item->ImageIndex() >= 0 && scrolledIn) {
      const Integer tw = toolbar::GetGlowTextWidth(c, caption, u"", FAntiAlias, &font) + Integer(caption.size());
      const Integer iw = images->Width();
      Integer x = cr.Left;
      if (item->CaptionAlignment() == taRightJustify)
        x = face.Right - iw - tw - 6;
      else if (item->CaptionAlignment() == taCenter)
        x = face.Left + (face.Width() - iw - tw - 3) / 2;
      x = std::max(x, cr.Left);
      toolbar::DrawImageListImage(nullptr, c, TPoint{x, face.Top + (face.Height() - images->Height()) / 2},
                                  item->ImageIndex(), Enabled(), images);
      cr.Left = x + iw + 3;
    }
    if (scrolledIn && !caption.empty()) {
      c->Brush()->SetStyle(bsClear);
      c->Font()->Assign(&font);
      TRect out;
      toolbar::DrawCaptionText(c, caption, u"", &font, cr, taLeftJustify, DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS,
                               FAntiAlias, true, true, false, true, out);
    }
  }
}

void TZadEdevAziPager::PaintTab(Integer i) {
  if (i < 0 || i >= AdvPageCount() || FTabSettings->Height() <= 0) return;
  TAdvPage* page = AdvPages(i);
  const TRect R = GetTabRect(i);
  const TRect W = GetTabsRect();
  if (IsNone(R) || R.Right <= W.Left || R.Left >= W.Right) return;
  if (CurrentTabAppearance() == nullptr) return;
  const bool glass = IsOnGlass(true);
  // A tab cut by the row's ends, or one that glows on glass, is composed on
  // its own surface so that it never spills past the row or over the glass.
  const bool offscreen = R.Left < W.Left || R.Right > W.Right ||
                         (glass && (i == FActivePageIndex || i == FHotPageIndex || page->GlowRunning()));
  // What goes onto the pager: the tab's part of the row, of which the paint
  // draws only what its clip lets through.
  TRect shown{std::max(R.Left, W.Left), R.Top, std::min(R.Right, W.Right), R.Bottom};
  if (TRect box{}; GetClipBox(Canvas()->Handle(), &box) != ERROR) {
    shown.Left = std::max(shown.Left, box.Left);
    shown.Right = std::min(shown.Right, box.Right);
  }
  if (!offscreen) {
    PaintTabOn(i, Canvas(), shown, false);
    return;
  }
  // Each surface spans a bitmap's side of that part, and a margin round it
  // which the corners and separators read and draw on, in the pager's
  // coordinates: a surface of the pager's or of a very wide tab's whole
  // size could not be made.
  constexpr Integer margin = 8;
  using control_limits::kMaxBitmapSide;
  constexpr Integer step = kMaxBitmapSide - 2 * margin;
  auto compose = [&](TRect& To, TBitmap& Surface) {
    TRect part{std::max<Integer>(To.Left - margin, 0), std::max<Integer>(To.Top - margin, 0),
               std::min(To.Right + margin, Width()), std::min(To.Bottom + margin, Height())};
    part.Bottom = std::min(part.Bottom, part.Top + kMaxBitmapSide);
    To.Bottom = std::min(To.Bottom, part.Bottom);
    if (glass) Surface.SetPixelFormat(pf32bit);
    Surface.SetSize(part.Width(), part.Height());
    TCanvas* c = Surface.Canvas();
    SetViewportOrgEx(c->Handle(), -part.Left, -part.Top, nullptr);
    PaintTabOn(i, c, To, true);
    SetViewportOrgEx(c->Handle(), 0, 0, nullptr);
    return TPoint{part.Left, part.Top};
  };
  // On glass what the tab's top-left corner shows (the row behind its round
  // corner) is keyed out of every part alike: that corner is composed
  // alone when the paint does not reach it.
  const TPoint corner{std::max(R.Left, W.Left), R.Top};
  TColor key = clNone;
  if (glass && shown.Left > corner.X && shown.Left < shown.Right) {
    TRect at{corner.X, corner.Y, corner.X + 1, corner.Y + 1};
    TBitmap probe;
    const TPoint o = compose(at, probe);
    key = probe.Canvas()->Pixels(corner.X - o.X, corner.Y - o.Y);
  }
  for (Integer x = shown.Left; x < shown.Right; x += step) {
    TRect to{x, shown.Top, std::min(x + step, shown.Right), shown.Bottom};
    TBitmap surface;
    const TPoint o = compose(to, surface);
    if (to.Bottom <= to.Top) return;
    TCanvas* c = surface.Canvas();
    // Back onto the pager, clipped to the tab row.
    const TRect from{to.Left - o.X, to.Top - o.Y, to.Right - o.X, to.Bottom - o.Y};
    if (glass) {
      if (key == clNone) key = c->Pixels(corner.X - o.X, corner.Y - o.Y);
      // The picture keys out the colour of its top-left pixel: a row of the
      // key above the part, itself keyed out.
      TBitmap piece;
      piece.SetPixelFormat(pf32bit);
      piece.SetSize(to.Width(), to.Height() + 1);
      piece.Canvas()->Brush()->SetStyle(bsSolid);
      piece.Canvas()->Brush()->SetColor(key);
      piece.Canvas()->FillRect(TRect{0, 0, to.Width(), 1});
      piece.Canvas()->CopyRect(TRect{0, 1, to.Width(), to.Height() + 1}, c, from);
      toolbar::DrawPicture(nullptr, Canvas(), TPoint{to.Left, to.Top - 1}, true, &piece);
    } else {
      Canvas()->CopyRect(to, c, from);
    }
  }
}

void TZadEdevAziPager::PaintTabOn(Integer i, TCanvas* c, const TRect& Shown, bool offscreen) {
  TAdvPage* page = AdvPages(i);
  const TRect R = GetTabRect(i);
  const Integer g = PageTabGroupIndex(page);
  const Integer a = FActivePageIndex;
  TCustomTabAppearance* T = CurrentTabAppearance();
  const bool hotTab = i == FHotPageIndex;
  const bool glass = IsOnGlass(true);
  const bool scenic = Win7ScenicRibbon();
  if (offscreen) FillTabBackground(c, R, T, false);
  TGroupAppearance* ga = g >= 0 ? GroupAppearanceOf(g) : nullptr;
  TColor hot = T->ColorHot(), hotBorder = T->BorderColorHot(), selText = T->TextColorSelected(),
         hotText = T->TextColorHot(), selBorder = T->BorderColorSelected(), selHotBorder = T->BorderColorSelectedHot();
  TColor highlight = T->HighLightColor();
  if (ga != nullptr) {
    if (FGroupStyle == gsWindows8) {
      selBorder = selHotBorder = ga->Color();
    } else if (FGroupStyle == gsOffice2013 || FGroupStyle == gsOffice2016 || FGroupStyle == gsOffice2019) {
      hot = selText = hotText = ga->Color();
      hotBorder = ga->Background();
    } else if (FGroupStyle == gsClassic) {
      T = ga->TabAppearance();
    }
  }
  TColor face = clNone, faceTo = clNone, mirror = clNone, mirrorTo = clNone, border = clNone, text = T->TextColor();
  TGDIPGradient grad = ggVertical, gradMirror = ggVertical;
  FBold = false;
  // The row's background: the own tab appearance's under tones, else the
  // styler's (a group's tab look does not change what lies behind the tabs).
  const TCustomTabAppearance* bgT = BackgroundTabAppearance();
  if (bgT == nullptr) bgT = T;
  const TColor background = bgT->BackGround()->Color();
  const TColor backgroundTo = bgT->BackGround()->ColorTo() != clNone ? bgT->BackGround()->ColorTo() : background;
  // Separator of a squeezed row.
  if (FCurrent.Spacing <= FTabSettings->MinSpacing() && (!offscreen || (glass && scenic))) {
    bool first = true;
    for (Integer k = 0; k < i; ++k)
      if (AdvPages(k)->TabVisible()) first = false;
    if (!first && glass && scenic) {
      toolbar::FillAlphaGradient(c->Handle(), TRect{R.Left - 1, R.Top + 1, R.Left, R.Bottom - 4}, 0xFFFFFF, 255, 60);
      toolbar::FillAlphaGradient(c->Handle(), TRect{R.Left - 2, R.Top + 1, R.Left - 1, R.Bottom - 5}, 0xBFBAB6, 255,
                                 100);
    } else if (!first) {
      const TCustomTabAppearance* st = FItones && FTabAppearance ? FTabAppearance.get()
                                       : FCurrentToolBarStyler != nullptr
                                           ? static_cast<TCustomTabAppearance*>(FCurrentToolBarStyler->TabAppearance())
                                           : T;
      const TColor sepBorder = st->BorderColorSelected();
      const TColor sepBack = st->BackGround()->Color();
      if (sepBorder != clNone) {
        const TColor from = BlendColor(sepBack == clNone ? 0xFFFFFF : sepBack, sepBorder, 60);
        toolbar::DrawGradient(c, from, sepBorder, 40, TRect{R.Left - 2, R.Top, R.Left - 1, R.Bottom}, false);
      }
    }
  }
  // The hover glow: the hot colours blended by the glow's step with what the
  // tab shows without the mouse, its normal colours with ShowNonSelectedTabs,
  // else the row's background. A colour neither side has stays unset.
  const bool hoverGlow = page->GlowRunning() && page->GlowState() == gsHover;
  const auto FadeFromHot = [&] {
    const Integer p = std::clamp<Integer>(page->StepHover(), 0, 100);
    const auto fade = [p](TColor from, TColor to) {
      return from == clNone && to == clNone ? TColor(clNone) : BlendColor(from, to, p);
    };
    const bool normal = FShowNonSelectedTabs;
    face = fade(hot, normal ? T->Color() : background);
    faceTo = fade(T->ColorHotTo(), normal ? T->ColorTo() : backgroundTo);
    mirror = fade(T->ColorMirrorHot(), normal ? T->ColorMirror() : background);
    mirrorTo = fade(T->ColorMirrorHotTo(), normal ? T->ColorMirrorTo() : background);
    border = fade(hotBorder, normal ? T->BorderColor() : background);
  };
  if (page->TabEnabled() || !FShowNonSelectedTabs) {
    // The active tab shows selected while the pages show, in place or in
    // the floating ribbon.
    if (i == a && (FExpanded || IsFloatingRibbonShowing())) {
      if (FGroupStyle == gsOffice2019) FLineColor = T->TextColorHot();
      face = T->ColorSelected();
      faceTo = T->ColorSelectedTo();
      mirror = T->ColorMirrorSelected();
      mirrorTo = T->ColorMirrorSelectedTo();
      border = selBorder;
      grad = T->GradientSelected();
      gradMirror = T->GradientMirrorSelected();
      text = selText;
      FBold = FGroupStyle == gsOffice2019 && !FMouseDown;
      if (hotTab) {
        if (FGroupStyle == gsOffice2019 && !FMouseDown) {
          face = T->ColorHot();
          faceTo = T->ColorHotTo();
          mirror = T->ColorMirrorHot();
          mirrorTo = T->ColorMirrorHotTo();
          text = hotText;
        }
        border = selHotBorder;
        highlight = T->HighLightColorSelectedHot();
      }
      if (page->GlowRunning() && page->GlowState() == gsPush) {
        const Integer p = page->StepPush();
        face = BlendColor(face, hot, p);
        faceTo = BlendColor(faceTo, T->ColorHotTo(), p);
        mirror = BlendColor(mirror, T->ColorMirrorHot(), p);
        mirrorTo = BlendColor(mirrorTo, T->ColorMirrorHotTo(), p);
        border = BlendColor(border, hotBorder, p);
      } else if (page->GlowRunning() && page->GlowState() == gsHover) {
        border = BlendColor(selHotBorder, selBorder, page->StepHover());
      }
      if (FDownPageIndex == i) {
        border = T->BorderColorDown();
        highlight = T->HighLightColorDown();
      }
    } else if (hotTab) {
      face = hot;
      faceTo = T->ColorHotTo();
      mirror = T->ColorMirrorHot();
      mirrorTo = T->ColorMirrorHotTo();
      border = hotBorder;
      grad = T->GradientHot();
      gradMirror = T->GradientMirrorHot();
      text = hotText;
      FBold = FGroupStyle == gsOffice2019;
      highlight = T->HighLightColorHot();
      if (hoverGlow) FadeFromHot();
    } else if (FShowNonSelectedTabs) {
      face = T->Color();
      faceTo = T->ColorTo();
      mirror = T->ColorMirror();
      mirrorTo = T->ColorMirrorTo();
      border = T->BorderColor();
      grad = T->Gradient();
      gradMirror = T->GradientMirror();
      text = T->TextColor();
      // Fading out after the mouse left it.
      if (hoverGlow) FadeFromHot();
    } else {
      text = page->TabEnabled() ? T->TextColor() : T->TextColorDisabled();
      if (hoverGlow && page->StepHover() > 0) FadeFromHot();
    }
  } else {
    face = T->ColorDisabled();
    faceTo = T->ColorDisabledTo();
    mirror = T->ColorMirrorDisabled();
    mirrorTo = T->ColorMirrorDisabledTo();
    border = T->BorderColorDisabled();
    grad = T->GradientDisabled();
    gradMirror = T->GradientMirrorDisabled();
    text = T->TextColorDisabled();
  }
  // The active tab of a focused pager shows in its hot colours.
  bool focused = false;
  if (Focused() && i == a && FExpanded && FGroupStyle != gsOffice2019) {
    face = hot;
    faceTo = T->ColorHotTo();
    mirror = T->ColorMirrorHot();
    mirrorTo = T->ColorMirrorHotTo();
    border = T->BorderColorSelectedHot();
    grad = T->GradientHot();
    gradMirror = T->GradientMirrorHot();
    text = hotText;
    highlight = T->HighLightColorSelected();
    focused = true;
  }
  if (face != clNone || border != clNone) {
    toolbar::DrawGlowFace(c, R, face, faceTo, mirror, mirrorTo, border, grad, gradMirror, FTabRoundEdges, false,
                          true, FAntiAlias, nullptr, u"");
    if (FTabRoundEdges) SmoothTabCorners(c, R, offscreen && glass, LastTabOfGroup(i, g));
  }
  if (Show3D() && face != clNone) {
    c->Pen()->SetColor(BlendColor(0xFFFFFF, face, focused || hoverGlow ? 20 : 50));
    c->MoveTo(R.Left + 3, R.Top + 3);
    c->LineTo(R.Right - 3, R.Top + 3);
  }
  // The tabs' shadow is the styler's, whichever appearance draws the tab.
  const TColor shadow = FCurrentToolBarStyler != nullptr ? FCurrentToolBarStyler->TabAppearance()->ShadowColor()
                                                         : TColor(clNone);
  if (ShowShadow() && !glass && shadow != clNone) {
    c->Pen()->SetColor(shadow);
    c->MoveTo(R.Right, R.Top + 3);
    c->LineTo(R.Right, R.Bottom - 4);
    if (!LastTabOfGroup(i, g)) {
      c->Pen()->SetColor(BlendColor(shadow, background, 40));
      c->MoveTo(R.Right + 1, R.Top + 4);
      c->LineTo(R.Right + 1, R.Bottom - 4);
    }
  }
  if (Show3D() && highlight != clNone) {
    if (glass && scenic) {
      if (hotTab && i != a) {
        c->Pen()->SetColor(highlight);
        c->MoveTo(R.Left + 3, R.Top + 1);
        c->LineTo(R.Right - 3, R.Top + 1);
        c->MoveTo(R.Left + 1, R.Top + 3);
        c->LineTo(R.Left + 1, R.Bottom - 5);
        c->MoveTo(R.Right - 2, R.Top + 3);
        c->LineTo(R.Right - 2, R.Bottom - 5);
      }
    } else if (face != clNone || border != clNone) {
      c->Pen()->SetColor(BlendColor(face, border, 80));
      c->MoveTo(R.Left + 3, R.Top + 1);
      c->LineTo(R.Right - 3, R.Top + 1);
      c->Pen()->SetColor(highlight);
      c->MoveTo(R.Left + 1, R.Top + 3);
      c->LineTo(R.Left + 1, R.Bottom - 5);
      c->MoveTo(R.Right - 2, R.Top + 3);
      c->LineTo(R.Right - 2, R.Bottom - 5);
    }
  }
  // Content.
  TRect C = R;
  if (g >= 0) {
    const Integer extra = FTabGroups->Items(g)->TabCurrentExtraXMargin;
    C.Left += FGroupStyle == gsOffice2019 ? extra : extra + FCurrent.GroupLeftMargin;
    if (FGroupStyle == gsOffice2019) C.Right -= extra;
  } else if (FGroupStyle != gsOffice2019) {
    C.Left += FCurrent.LeftMargin;
  }
  TCustomImageList* images = !page->TabEnabled() && FDisabledImages != nullptr ? FDisabledImages : FImages;
  if (images != nullptr && page->ImageIndex() >= 0) {
    toolbar::DrawImageListImage(nullptr, c, TPoint{C.Left, R.Top + (R.Height() - images->Height()) / 2},
                                page->ImageIndex(), page->TabEnabled() || FDisabledImages != nullptr, images);
    C.Left += images->Width() + 2;
  }
  C.Right -= 2;
  TFont font;
  font.Assign(T->Font());
  const double s = PagerScale();
  font.SetHeight(Rnd(font.Height() * s));
  font.SetColor(text);
  if (FBold) {
    TFontStyles st = font.Style();
    st.Include(fsBold);
    font.SetStyle(st);
  }
  // Text on glass is smoothed whatever the setting (glass has no pixels
  // to blend plain text with).
  const TAntiAlias aa = glass && FAntiAlias == gdiplus::aaNone ? gdiplus::aaAntiAlias : FAntiAlias;
  const TAlignment textAlign = FGroupStyle == gsOffice2019 ? taCenter : taLeftJustify;
  TRect out{0, 0, 0, 0};
  const String& caption = page->Caption().empty() ? page->WideCaption() : page->Caption();
  // The text is drawn on its own bitmap over the content, holding what lies
  // under it, so that neither smoothing nor glow reaches the neighbours.
  if (C.Width() > 0 && R.Height() > 0) {
    const bool glow = glass && (i == a || (hotTab && face != clNone));
    // Plain text keeps to its box (it is clipped there), so it is drawn on
    // the kept surface, of which only the tab's part is used; the glow
    // reaches past the box and gets a surface of its own.
    TRect box{0, 0, C.Width(), R.Height()};
    if ((glass && scenic) || FGroupStyle == gsOffice2019) box.Bottom -= Rnd(6 * s);
    const TColor glowColor = StyleInForce() == tsOffice2010Black && !FItones && FExpanded ? mirrorTo : TColor(clNone);
    // The glowing text scales its outline itself: it takes the font at its
    // own size.
    TFont glowFont;
    glowFont.Assign(&font);
    glowFont.SetHeight(T->Font()->Height());
    if (glow) OffsetRect(&box, 1, 0);
    // The content's part that shows, a bitmap's side at a time, each drawn
    // in the content's coordinates: a surface of a very wide tab's whole
    // content could not be made. With none of it showing the text is still
    // laid out, on a column kept off the pager, for the underline below.
    using control_limits::kMaxBitmapSide;
    const bool seen = std::max(C.Left, Shown.Left) < std::min(C.Right, Shown.Right);
    const Integer first = seen ? std::max(C.Left, Shown.Left) : C.Left;
    const Integer last = seen ? std::min(C.Right, Shown.Right) : C.Left + 1;
    for (Integer x = first; x < last; x += kMaxBitmapSide) {
      const Integer w = std::min(x + kMaxBitmapSide, last) - x;
      std::unique_ptr<TBitmap> own;
      if (glow) {
        own = std::make_unique<TBitmap>();
        own->SetSize(w, R.Height());
      } else if (!FTabTextSurface) {
        FTabTextSurface = std::make_unique<TBitmap>();
      }
      TBitmap& tb = glow ? *own : *FTabTextSurface;
      if (!glow && (tb.Width() < w || tb.Height() != R.Height())) tb.SetSize(std::max(tb.Width(), w), R.Height());
      HDC dc = tb.Canvas()->Handle();
      tb.Canvas()->CopyRect(TRect{0, 0, w, R.Height()}, c, TRect{x, R.Top, x + w, R.Bottom});
      SetViewportOrgEx(dc, C.Left - x, 0, nullptr);
      if (glow) {
        toolbar::DrawGlowText(tb.Canvas(), caption, u"", &glowFont,
                              gdiplus::TGPRectF{Single(box.Left), Single(box.Top), Single(box.Width()),
                                                Single(box.Height())},
                              textAlign, aa, true, true, glowColor != clNone, glowColor, true, out, PagerScale());
      } else {
        // A tab the row has shrunk shows where its caption was cut.
        tb.Canvas()->Font()->Assign(&font);
        tb.Canvas()->Brush()->SetStyle(bsClear);
        toolbar::DrawCaptionText(
            tb.Canvas(), caption, u"", &font, box, textAlign,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (textAlign == taCenter ? DT_CENTER : 0), aa, true, true,
            false, true, out);
      }
      SetViewportOrgEx(dc, 0, 0, nullptr);
      if (seen) c->CopyRect(TRect{x, R.Top, x + w, R.Bottom}, tb.Canvas(), TRect{0, 0, w, R.Height()});
    }
    // Where the one line of text lies in the content, as laid out in its box.
    const Integer tw = out.Width(), th = out.Height();
    const Integer tl = textAlign == taCenter ? box.Left + (box.Width() - tw) / 2 : box.Left;
    out = TRect{tl, box.Top + (box.Height() - th) / 2, tl + tw, box.Top + (box.Height() - th) / 2 + th};
  }
  // The tab with the keyboard focus shows a focus frame: its hot colours
  // alone would look like the tab under the mouse.
  if (Focused() && i == a) c->DrawFocusRect(TRect{R.Left + 3, R.Top + 4, R.Right - 3, R.Bottom - 3});
  // The underline of the Office 2019 look: under the text, or across the
  // whole content while the mouse hovers the tab. A slide runs to the
  // target it started for; only a move of the start slides, a new end is
  // drawn at once.
  if (i == a && FGroupStyle == gsOffice2019 && FLineColor != clNone) {
    Integer ls = 0, le = 0;
    if (FAnimating) {
      ls = Rnd(FCurLineStart);
      le = Rnd(FCurLineEnd);
    } else {
      Integer start = 0, end = 0;
      if (!hotTab || FMouseDown) {
        if (aa != gdiplus::aaNone) {
          start = C.Left + out.Left;
          end = std::min(C.Left + out.Right, C.Right);
        } else {
          // The plain measure gives the text's size only: the line is centred.
          const Integer J = C.Width() - out.Width();
          start = C.Left + J / 2;
          end = C.Right - J / 2;
        }
        if (R.Width() < page->TabWidth()) end -= FTabSettings->LeftMargin();
      } else {
        start = C.Left;
        end = C.Right;
      }
      FLineBottom = aa != gdiplus::aaNone ? Rnd(s) + R.Top + out.Bottom : R.Bottom - Rnd(3 * s);
      FNewLineStart = start;
      FNewLineEnd = end;
      if (FCurLineStart != start) {
        StartLineAnimation();
      } else {
        // The end drawn is the end the next slide starts from.
        FCurLineEnd = end;
      }
      ls = FAnimating ? Rnd(FCurLineStart) : start;
      le = FAnimating ? Rnd(FCurLineEnd) : end;
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FLineColor);
    c->FillRect(TRect{ls, FLineBottom - Rnd(s), le, FLineBottom + Rnd(2 * s)});
  }
}

bool TZadEdevAziPager::LastTabOfGroup(Integer Index, Integer Group) const {
  return Group >= 0 && Group < FTabGroups->Count() && FTabGroups->Items(Group)->TabIndexEnd() == Index;
}

void TZadEdevAziPager::SmoothTabCorners(TCanvas* C, const TRect& R, bool FromSurface, bool LastInGroup) {
  // Round top corners: the pixels just outside each corner fill it, so the
  // face's edge blends into whatever lies behind the tab.
  TCanvas* from = FromSurface ? C : Canvas();
  const Integer L = R.Left, T = R.Top, Rt = R.Right;
  C->SetPixels(L, T, from->Pixels(L - 1, T - 1));
  C->SetPixels(L + 1, T, from->Pixels(L + 1, T - 1));
  C->SetPixels(L, T + 1, from->Pixels(L - 1, T));
  const TColor right = !FromSurface && LastInGroup ? from->Pixels(L - 1, T - 1) : from->Pixels(Rt + 1, T);
  C->SetPixels(Rt - 1, T, right);
  C->SetPixels(Rt - 2, T, right);
  C->SetPixels(Rt - 1, T + 1, right);
}

void TZadEdevAziPager::PaintPageShadow(TCanvas* c, bool Expanded, const TColor* Under) {
  TAdvPage* page = ActivePage();
  if (page == nullptr || !Expanded || FCurrentToolBarStyler == nullptr) return;
  if (IsOnGlass(true) && Win7ScenicRibbon()) return;
  const TColor shadow = FCurrentToolBarStyler->PageAppearance()->ShadowColor();
  if (shadow == clNone || !ShowShadow()) return;
  const TRect P = page->BoundsRect();
  const TColor under = Under != nullptr ? *Under : c->Pixels(P.Left, P.Bottom + 1);
  c->Pen()->SetColor(DarkenColor(shadow, -15));
  c->MoveTo(P.Left + 4, P.Bottom);
  c->LineTo(P.Right, P.Bottom);
  c->Pen()->SetColor(DarkenColor(under, 10));
  c->LineTo(P.Right, P.Top + 4);
  c->Pen()->SetColor(DarkenColor(shadow, -20));
  c->MoveTo(P.Left + 5, P.Bottom + 1);
  c->LineTo(P.Right + 1, P.Bottom + 1);
  c->Pen()->SetColor(DarkenColor(under, 5));
  c->LineTo(P.Right + 1, P.Top + 5);
}

void TZadEdevAziPager::StartLineAnimation() {
  if (ComponentState().Contains(csDesigning)) {
    FCurLineStart = FNewLineStart;
    FCurLineEnd = FNewLineEnd;
    Invalidate();
    return;
  }
  FAnimating = true;
  FDeltaStart = std::fabs(FNewLineStart - FCurLineStart) / 5;
  FDeltaEnd = std::fabs(FNewLineEnd - FCurLineEnd) / 5;
  if (FDLTimer == nullptr) {
    FDLTimer = new TTimer(this);
    FDLTimer->SetInterval(20);
    FDLTimer->OnTimer = [this](TObject* s) { LineTimerTick(s); };
  }
  FDLTimer->SetEnabled(true);
}

void TZadEdevAziPager::LineTimerTick(TObject*) {
  auto step = [](double& cur, double target, double delta) {
    if (cur < target)
      cur += delta;
    else
      cur -= delta;
    if (std::fabs(cur - target) < 1) cur = target;
  };
  step(FCurLineStart, FNewLineStart, FDeltaStart);
  step(FCurLineEnd, FNewLineEnd, FDeltaEnd);
  if (FCurLineStart == FNewLineStart && FCurLineEnd == FNewLineEnd) {
    FDLTimer->SetEnabled(false);
    FAnimating = false;
  }
  Invalidate();
}

}  // namespace ribbon
