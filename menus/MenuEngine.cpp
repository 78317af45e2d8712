/*
 * Measures and paints the items of owner-drawn menus, both bar items and drop-down items, in the
 * colours, fonts and glyphs of the menu's current styler. MeasureMenuItem adds up the icon bar,
 * image, caption, shortcut, side bar and notes lines into the width and height the caller passed
 * in. DrawMenuItem first paints the drop-down's backdrop: the side bar, the icon bar strip and the
 * background, clipped to the item's own slice. It then hands a separator to EngineDrawSeparator
 * and any other item to EngineDrawItem, which draws the highlight, glyph, sub-menu arrow, caption
 * and shortcut. Every piece of text goes through DrawMenuItemText, which picks the font, handles
 * right-to-left layout and notes lines, and draws with GDI or, when the styler asks for
 * anti-aliasing, with GDI+.
 */
#include "menus/MenuEngine.h"

#include <algorithm>
#include <vector>

#include "foundation/gdiplus/GPBrush.h"
#include "foundation/gdiplus/GPFont.h"
#include "foundation/gdiplus/GPGraphics.h"
#include "foundation/gdiplus/GPStringFormat.h"
#include "foundation/gdiplus/LookFlags.h"
#include "foundation/style/VornStyle.h"
#include "menus/AdvMenus.h"
#include "menus/MenuPaint.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"

namespace {

// The number of buttons (minimise, maximise, system menu) a maximised MDI
// child shows at the end of its frame's bar, for the menu of the frame or of
// one of its children; 0 otherwise.
Integer MaximizedMDIChildButtons(TMenu* Menu) {
  // A child's menu and the frame's menu lead to the same frame form, so both count the buttons of
  // the frame's active child.
  auto* form = Menu != nullptr ? dynamic_cast<TCustomForm*>(Menu->Owner()) : nullptr;
  if (form != nullptr && form->FormStyle() == fsMDIChild && form->Parent() != nullptr)
    form = GetParentForm(form->Parent());
  TCustomForm* child = form != nullptr && form->FormStyle() == fsMDIForm ? form->ActiveMDIChild() : nullptr;
  if (child == nullptr || child->WindowState() != wsMaximized) return 0;
  Integer n = 0;
  for (TBorderIcon icon : {biMinimize, biMaximize, biSystemMenu})
    if (child->BorderIcons().Contains(icon)) ++n;
  return n;
}

// This is the two characters backslash and n, not a line break, so a caption marks its notes lines
// with that literal text.
const String kNotesBreak = u"\\n";
const String kWinPrefix = u"Win+";
// The least room between an item's caption and its shortcut column.
constexpr Integer ShortCutColumnGap = 24;

Integer EngineRound(double v) { return Integer(Round(v)); }

// Draws (or with DT_CALCRECT measures) text with the canvas's font and colour.
Integer EngineDrawText(TCanvas* Canvas, const String& Text, TRect& R, UINT Format) {
  HDC dc = Canvas->Handle();
  // The canvas's font is selected for the call and the previous object put back afterwards, so the
  // canvas's own selection is left as it was.
  HGDIOBJ old = SelectObject(dc, Canvas->Font()->Handle());
  SetTextColor(dc, ColorToRGB(Canvas->Font()->Color()));
  SetBkMode(dc, Canvas->Brush()->Style() == bsClear ? TRANSPARENT : OPAQUE);
  String t = Text;
  const Integer h = DrawTextW(dc, t.data(), Integer(t.size()), &R, Format);
  SelectObject(dc, old);
  return h;
}

TSize EngineTextSize(TCanvas* Canvas, const String& Text) {
  TRect r{0, 0, 0, 0};
  // Measuring starts from an empty rectangle, which DT_CALCRECT grows to fit the single line of
  // text.
  EngineDrawText(Canvas, Text, r, DT_CALCRECT | DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

// The caption proper and its notes lines.
std::vector<String> EngineCaptionParts(const String& Caption, bool ShowNotes) {
  std::vector<String> parts;
  // Every path pushes at least one part, so callers may read the first part without checking. For
  // example, "Open\\nRecent" with notes shown gives "Open" and "Recent", and a trailing break
  // gives an empty last part.
  if (!ShowNotes || Caption.find(kNotesBreak) == String::npos) {
    parts.push_back(Caption);
    return parts;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = Caption.find(kNotesBreak, from);
    if (at == String::npos) {
      parts.push_back(Caption.substr(from));
      return parts;
    }
    parts.push_back(Caption.substr(from, at - from));
    from = at + kNotesBreak.size();
  }
}

TCustomImageList* EngineItemImages(TMenuItem* Item, TMenu* Menu) {
  // A parent item's SubMenuImages take precedence over the menu's own Images.
  if (Item->Parent() != nullptr && Item->Parent()->SubMenuImages() != nullptr) return Item->Parent()->SubMenuImages();
  return Menu != nullptr ? Menu->Images() : nullptr;
}

TCustomImageList* EngineDisabledImages(TMenu* Menu) {
  IAdvMenu* intf = GetAdvMenuIntf(Menu);
  return intf != nullptr ? intf->GetDisabledImages() : nullptr;
}

TFont* EngineScreenMenuFont() { return Screen != nullptr ? Screen->MenuFont() : nullptr; }

// Sets the item's font on the canvas as the text painter does.
void EngineSelectItemFont(TMenuItem* Item, TCanvas* Canvas, TCustomAdvMenuStyler* St, TOwnerDrawState State,
                          float S, float D) {
  auto useScreen = [&]() {
    if (TFont* f = EngineScreenMenuFont()) Canvas->SetFont(f);
    // The screen menu font's height is rescaled by S over D, whereas a styler font at the lines
    // below is scaled by S alone.
    Canvas->Font()->SetHeight(EngineRound(S * Canvas->Font()->Height() / D));
  };
  if (IsBarItem(Item)) {
    TRootItem* ri = St->RootItem();
    if (ri->UseSystemFont()) {
      useScreen();
    } else {
      Canvas->SetFont(ri->Font());
      Canvas->Font()->SetHeight(EngineRound(S * ri->Font()->Height()));
    }
    // On the bar, the selected colour wins over the hover colour, and clNone keeps the font's own
    // colour.
    if (State.Contains(odSelected) && ri->SelectedTextColor() != clNone) Canvas->Font()->SetColor(ri->SelectedTextColor());
    else if (State.Contains(odHotLight) && ri->HoverTextColor() != clNone) Canvas->Font()->SetColor(ri->HoverTextColor());
  } else if (!State.Contains(odSelected)) {
    if (St->UseSystemFont()) {
      useScreen();
    } else {
      Canvas->SetFont(St->Font());
      Canvas->Font()->SetHeight(EngineRound(S * St->Font()->Height()));
    }
  } else {
    TSelectedItem* si = St->SelectedItem();
    if (si->UseSystemFont()) {
      useScreen();
    } else {
      Canvas->SetFont(si->Font());
      Canvas->Font()->SetHeight(EngineRound(S * si->Font()->Height()));
    }
  }
  // A default item is bolded on top of whichever font was chosen above.
  if (Item->Default()) Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{fsBold});
}


// Anti-aliased text in the layout rectangle R.
void EngineDrawGdipText(TCanvas* Canvas, TAntiAlias AA, const String& Text, TFont* Font, TColor Color, const TRect& R,
                        bool Bold, GpStringAlignment Align, GpStringAlignment LineAlign) {
  using gdiplus::TGPFont;
  using gdiplus::TGPFontFamily;
  using gdiplus::TGPGraphics;
  using gdiplus::TGPRectF;
  using gdiplus::TGPSolidBrush;
  using gdiplus::TGPStringFormat;
  TGPGraphics g(Canvas->Handle());
  g.SetTextRenderingHint(AA == aaClearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias);
  TGPFontFamily family(Font->Name());
  // The point size is never below 1, whatever the VCL font reports.
  TGPFont font(&family, Single(std::max(Font->Size(), 1)), Bold ? FontStyleBold : FontStyleRegular, UnitPoint);
  TGPStringFormat format(StringFormatFlagsNoWrap, 0);
  // HotkeyPrefixShow turns an ampersand into an underline on the following character, as DrawText
  // does.
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  format.SetAlignment(Align);
  format.SetLineAlignment(LineAlign);
  TGPSolidBrush brush(gdiplus::ColorToARGB(Color));
  TGPRectF layout{Single(R.Left), Single(R.Top), Single(R.Width()), Single(R.Height())};
  g.DrawString(Text, Integer(Text.size()), &font, layout, &format, &brush);
}

Integer EngineGdipLineHeight(TCanvas* Canvas, TFont* Font) {
  using gdiplus::TGPFont;
  using gdiplus::TGPFontFamily;
  using gdiplus::TGPGraphics;
  using gdiplus::TGPRectF;
  TGPGraphics g(Canvas->Handle());
  TGPFontFamily family(Font->Name());
  TGPFont font(&family, Single(std::max(Font->Size(), 1)), FontStyleRegular, UnitPoint);
  TGPRectF box;
  // "gh" spans both ascender and descender, and the large box keeps the measured height from being
  // clipped.
  g.MeasureString(u"gh", 2, &font, TGPRectF{0, 0, 1000, 1000}, box);
  return EngineRound(box.Height);
}

// The check or radio box of an item in K.
void EngineCheckBox(TCanvas* Canvas, TCustomAdvMenuStyler* St, TMenuItem* Item, TOwnerDrawState State,
                    const TRect& K) {
  const bool sel = State.Contains(odSelected);
  const bool radio = Item->RadioItem();
  TColor c, cto, border;
  TGradientDirection dir;
  // A selected item uses the selected-item colour set; any other item uses the icon bar's. Within
  // that set, a radio item takes the radio colours and any other item the check colours. The last
  // argument below is false for a disabled item.
  if (sel) {
    TSelectedItem* s = St->SelectedItem();
    c = radio ? s->RadioColor() : s->CheckColor();
    cto = radio ? s->RadioColorTo() : s->CheckColorTo();
    border = radio ? s->RadioBorder() : s->CheckBorder();
    dir = radio ? s->RadioGradientDirection() : s->CheckGradientDirection();
  } else {
    TIconBar* s = St->IconBar();
    c = radio ? s->RadioColor() : s->CheckColor();
    cto = radio ? s->RadioColorTo() : s->CheckColorTo();
    border = radio ? s->RadioBorder() : s->CheckBorder();
    dir = radio ? s->RadioGradientDirection() : s->CheckGradientDirection();
  }
  DrawGradientBox(nullptr, Canvas, K, c, cto, dir, border, !State.Contains(odDisabled));
}

void EngineDrawSeparator(TCanvas* Canvas, TCustomAdvMenuStyler* St, const TRect& T, float D) {
  TSeparator* sep = St->Separator();
  // The line starts past the icon bar, scaled by D, and runs to the item's right edge.
  const Integer L = T.Left + EngineRound(D * St->IconBar()->Size());
  const Integer mid = T.Top + T.Height() / 2;
  const Integer W = sep->Width();
  // The line is W pixels thick, centred on the middle row. For example, mid 10 and W 3 give rows 9
  // to 11, and W 2 gives rows 9 and 10.
  DrawGradientLine(nullptr, Canvas, TRect{L, mid - W / 2, T.Right, mid + (W + 1) / 2}, sep->Color(), sep->ColorTo(),
                   sep->GradientDirection(), sep->GradientType(), sep->GradientWidth(), sep->Margin());
}

void EngineDrawItem(TMenuItem* Item, TCanvas* Canvas, IAdvMenu* Intf, TRect T, const TRect& Rect,
                    TOwnerDrawState State, float S, float D) {
  TMenu* menu = Intf->GetMenu();
  // Nothing is painted for a main menu whose owner is already being destroyed.
  if (dynamic_cast<TMainMenu*>(menu) != nullptr && menu->ComponentState().Contains(csDestroying)) return;
  TCustomAdvMenuStyler* St = Intf->GetCurrentMenuStyler();
  // The width is kept before T.Left moves, so the caption rectangle later keeps the item's full
  // width, shifted right.
  const Integer W0 = T.Width();
  St->Glyphs()->UpdateResources(D);
  const bool bar = IsBarItem(Item);
  TRootItem* ri = St->RootItem();
  if (bar) {
    if (State.Contains(odSelected)) {
      DrawMirrorBox(nullptr, Canvas, T, ri->SelectedColor(), ri->SelectedColorTo(), ri->SelectedColorMirror(),
                    ri->SelectedColorMirrorTo(), ri->SelectedGradientDirection(), ri->SelectedBorderColor(), true);
      // A selected bar item that has sub-items gets its bottom row redrawn in the menu background
      // colour.
      if (Item->Count() > 0) {
        Canvas->Pen()->SetColor(St->Background()->Color());
        Canvas->MoveTo(T.Left, T.Bottom - 1);
        Canvas->LineTo(T.Right - 1, T.Bottom - 1);
      }
    } else if (State.Contains(odHotLight)) {
      DrawMirrorBox(nullptr, Canvas, T, ri->HoverColor(), ri->HoverColorTo(), ri->HoverColorMirror(),
                    ri->HoverColorMirrorTo(), ri->HoverGradientDirection(), ri->HoverBorderColor(), true);
    } else if (ri->Color() != clNone) {
      // The bar's gradient spans the whole bar: the canvas's window client width.
      TRect C = Rect;
      // Without a window for the DC, the horizontal extent of Rect is used instead.
      if (HWND w = WindowFromDC(Canvas->Handle())) {
        TRect cr;
        GetClientRect(w, &cr);
        C.Left = cr.Left;
        C.Right = cr.Right;
      }
      TRect Q = T;
      // Only the last item on a bar row stretches its clip to the bar's right end. For example, 3
      // MDI buttons at an SM_CXMENUSIZE of 20 stop it 60 pixels short.
      if (IsLastOnBarRow(Item)) {
        Q.Right = C.Right;
        // A maximised MDI child's buttons end the bar: the gradient stops before them.
        Q.Right -= GetSystemMetrics(SM_CXMENUSIZE) * MaximizedMDIChildButtons(menu);
        DrawGradientClip(nullptr, Canvas, TRect{C.Left, T.Top, C.Right + 100, T.Bottom}, ri->Color(), ri->ColorTo(),
                         ri->GradientDirection(), Q);
      } else {
        DrawGradientClip(nullptr, Canvas, TRect{C.Left, T.Top, C.Right + 100, T.Bottom}, ri->Color(), ri->ColorTo(),
                         ri->GradientDirection(), T);
      }
    }
  } else if (State.Contains(odSelected)) {
    TSelectedItem* si = St->SelectedItem();
    if (si->Color() != clNone)
      DrawMirrorBox(nullptr, Canvas, T, si->Color(), si->ColorTo(), si->ColorMirror(), si->ColorMirrorTo(),
                    si->GradientDirection(), si->BorderColor(), true);
  }
  UINT format = (bar ? DT_CENTER : DT_LEFT) | DT_SINGLELINE | DT_EXPANDTABS;
  // K is the icon bar's scaled width less 1, inset a pixel at top and bottom. CenterRect then
  // makes it the largest centred square: with IconBar 24, S 1.5 and an item height of 22, K is 35
  // wide and 20 high and becomes a 20 by 20 square.
  TRect K{T.Left, T.Top + 1, T.Left + EngineRound(St->IconBar()->Size() * S) - 1, T.Bottom - 1};
  CenterRect(K, std::min(K.Width(), K.Height()), std::min(K.Width(), K.Height()));
  TCustomImageList* L = EngineItemImages(Item, menu);
  TCustomImageList* disabled = EngineDisabledImages(menu);
  const bool F = L != nullptr && Item->ImageIndex() >= 0 && Item->ImageIndex() < L->Count();
  // Menu items carry no actions here, so the action-image source never applies.
  const bool G = false;
  const bool I = !F && !Item->Bitmap()->Empty();
  const bool J = Item->Checked() && !bar && !F && !I;
  TRect GR = K;
  if (F || G || I || J) {
    // A disabled item draws from the disabled list when the menu has one.
    TCustomImageList* LL = (Item->Enabled() || disabled == nullptr) ? L : disabled;
    // A checked item that also has an image gets the check box drawn behind the image.
    if (Item->Checked()) EngineCheckBox(Canvas, St, Item, State, K);
    if (F || G) {
      GR = K;
      if (LL != nullptr) CenterRect(GR, LL->Width(), LL->Height());
      // On the bar, the glyph sits 6 pixels from the item's left edge and keeps its width.
      if (bar) {
        const Integer w = GR.Width();
        GR.Left = T.Left + 6;
        GR.Right = GR.Left + w;
      }
      if (LL != nullptr && Item->ImageIndex() < LL->Count()) {
        // The disabled list is drawn with its enabled flag set, while the main list gets the
        // item's own enabled state.
        if (!Item->Enabled() && disabled != nullptr) disabled->Draw(Canvas, GR.Left, GR.Top, Item->ImageIndex(), true);
        else L->Draw(Canvas, GR.Left, GR.Top, Item->ImageIndex(), Item->Enabled());
      }
    } else {
      if (bar) {
        const Integer w = GR.Width();
        GR.Left = T.Left + 6;
        GR.Right = GR.Left + w;
      }
      if (J) {
        TBitmap* glyph = Item->RadioItem() ? St->Glyphs()->Radio() : St->Glyphs()->Check();
        CenterRect(GR, glyph->Width(), glyph->Height());
        EngineCheckBox(Canvas, St, Item, State, K);
        // A selected checked item is framed in the selected border colour before its glyph is
        // drawn.
        if (State.Contains(odSelected) && St->SelectedItem()->BorderColor() != clNone) {
          Canvas->Brush()->SetStyle(bsSolid);
          Canvas->Brush()->SetColor(ColorToRGB(St->SelectedItem()->BorderColor()));
          Canvas->FrameRect(T);
        }
        // The font colour is set to clBtnText for the glyph and then put back, so the caption
        // keeps its colour.
        const TColor saved = Canvas->Font()->Color();
        Canvas->Font()->SetColor(clBtnText);
        glyph->SetTransparent(true);
        Canvas->Draw(GR.Left, GR.Top, glyph);
        Canvas->Font()->SetColor(saved);
      } else if (I) {
        TBitmap* b = Item->Bitmap();
        CenterRect(GR, b->Width(), b->Height());
        b->SetTransparent(true);
        b->SetTransparentMode(tmAuto);
        Canvas->Draw(GR.Left, GR.Top, b);
      }
    }
  }
  // The sub-menu arrow; a right-to-left menu under a right-to-left locale has none.
  const bool mirrored = SysLocale.MiddleEast && Intf->GetBiDiMode() == bdRightToLeft;
  // Only a drop-down item with children gets an arrow, and none is drawn where a column break
  // starts at this item.
  if (!bar && Item->Count() > 0 && !mirrored && !HasBreakFromHere(Item)) {
    TBitmap* arrow = St->Glyphs()->SubMenu();
    TRect box{T.Right - 8, T.Top, T.Right - 5, T.Bottom};
    CenterRect(box, arrow->Width(), arrow->Height());
    const TColor saved = Canvas->Font()->Color();
    Canvas->Font()->SetColor(clBtnText);
    // With a styler set, the arrow glyph is drawn. Otherwise a ">" is drawn at the right, in the
    // width of "> ".
    if (Intf->GetMenuStyler() != nullptr) {
      arrow->SetTransparent(true);
      Canvas->Draw(box.Left, box.Top, arrow);
    } else {
      TRect r = T;
      Canvas->Brush()->SetStyle(bsClear);
      r.Left = T.Right - EngineTextSize(Canvas, u"> ").cx;
      EngineDrawText(Canvas, u">", r, DT_SINGLELINE | DT_VCENTER);
    }
    Canvas->Font()->SetColor(saved);
  }
  // Drop-down captions start 8 pixels past the scaled icon bar; bar captions move right only by
  // the width of an image or bitmap.
  if (!bar) T.Left += EngineRound(St->IconBar()->Size() * S) + 8;
  else if (F || I) T.Left += GR.Width();
  const String& caption = Item->Caption();
  // Only a single-line caption is centred vertically; a caption with notes keeps its top so its
  // lines stack downward.
  if (caption.find(kNotesBreak) == String::npos || !Intf->GetShowNotes()) {
    const Integer itemHeight = Rect.Height();
    DrawMenuItemText(Item, Canvas, caption, format | DT_CALCRECT | DT_NOCLIP, State, T);
    // DT_CALCRECT shrinks T to the text's height, and dy re-centres it: an item 22 high with text
    // 16 high gives dy 3. When anti-aliased measuring leaves T as it was, dy is 0.
    const Integer dy = (itemHeight - T.Height()) / 2;
    T.Top += dy;
    T.Bottom += dy;
  }
  if (bar) {
    // Bar captions span the whole item and rely on DT_CENTER.
    T.Left = Rect.Left;
    T.Right = Rect.Right;
  }
  // In left-to-right menus the right edge is restored to the original width past the moved left
  // edge. For example, 0 to 200 with a 24-pixel icon bar at S 1 becomes 32 to 232.
  if (Intf->GetBiDiMode() == bdLeftToRight) T.Right = T.Left + W0;
  DrawMenuItemText(Item, Canvas, caption, format, State, T);
  if (!bar && Item->ShortCut() != 0) {
    // The shortcut is right-aligned 10 pixels in from the item's right edge, past the caption.
    T.Right = Rect.Right - 10;
    DrawMenuItemText(Item, Canvas, ShortCutName(Item->ShortCut(), Intf->GetIntlKeybShortCuts()), DT_RIGHT, State, T);
  }
}

}  // namespace

TColor GetDisabledTextColor() { return clBtnShadow; }

// The scale comes from the DPI of the control that owns the item's menu, and is 1.0 when the owner
// is not a control.
float MenuItemScale(TMenuItem* Item) {
  TMenu* menu = MenuOfItem(Item);
  if (menu != nullptr)
    if (auto* c = dynamic_cast<TControl*>(menu->Owner())) return GetControlDPIScale(c, nullptr);
  return 1.0f;
}

// Width and Height are in-out: the caller's starting values take part, for instance through the
// max with the image height and the subtraction of 3.
void MeasureMenuItem(TMenuItem* Item, TCanvas* Canvas, Integer& Width, Integer& Height, bool ShowSideBar) {
  IAdvMenu* intf = GetAdvMenuIntf(Item);
  // Without an interface or a canvas, Width and Height are left untouched.
  if (intf == nullptr || Canvas == nullptr) return;
  if (!Item->Visible()) {
    Width = 0;
    Height = 0;
    return;
  }
  TCustomAdvMenuStyler* St = intf->GetCurrentMenuStyler();
  TMenu* menu = intf->GetMenu();
  const float S = MenuItemScale(Item);
  const bool bar = IsBarItem(Item);
  // The layer measures a whole level on one canvas: each item leaves its font as it found it.
  TFont savedFont;
  savedFont.Assign(Canvas->Font());
  // The destructor puts the saved font back on every return, including the early ones for
  // separators and bar items.
  struct TFontRestore {
    TCanvas* C;
    TFont* F;
    ~TFontRestore() { C->SetFont(F); }
  } restore{Canvas, &savedFont};
  // The system's menu-bar button metrics cannot be read here: the layer's size stands.
  if (Item->IsLine()) {
    Width = -2;
    // For example, a separator 1 pixel wide at S 1.5 gives (1 + 2) / 1.5 = 2.
    Height = std::max(0, EngineRound((St->Separator()->Width() + 2) / S));
    return;
  }
  if (!bar) Width = EngineRound(St->IconBar()->Size() * S);
  TCustomImageList* L = EngineItemImages(Item, menu);
  if (L != nullptr && (!bar || Item->ImageIndex() >= 0)) {
    if (!bar) Height = std::max(Height, L->Height());
    else Width = L->Width();
    // For example, a 32-pixel image with an icon bar of 24 at S 1 grows the bar to 36. The menu is
    // detached for the resize and then reattached.
    if (L->Width() > St->IconBar()->Size()) {
      // Grown without the setter's rebuild: rebuilding from inside measurement would measure again.
      TIconBar* ib = St->IconBar();
      TMenu* m = ib->Menu();
      ib->SetMenu(nullptr);
      ib->SetSize(L->Width() + EngineRound(4 * S));
      ib->SetMenu(m);
    }
  } else if (!Item->Bitmap()->Empty()) {
    if (bar) Width = Item->Bitmap()->Width();
    else Height = std::max(Height, Item->Bitmap()->Height());
  } else {
    // With no image on the bar, Width is -7, which the +7 added after measuring cancels, leaving
    // just the text width.
    if (bar) Width = -7;
    else Height -= 3;
  }
  if (!bar) {
    Width += EngineRound(15 * S);
    Height += 2;
  }
  const std::vector<String> parts = EngineCaptionParts(Item->Caption(), intf->GetShowNotes());
  // The first part is always present; for a bar item, the shortcut text is appended to it.
  String text = parts[0];
  // A drop-down item's shortcut stands in a column of its own at the right,
  // apart from the caption; on the bar it is part of the caption's room.
  const String shortCut = Item->ShortCut() != 0 ? ShortCutName(Item->ShortCut(), intf->GetIntlKeybShortCuts()) : String();
  if (bar) text += shortCut;
  if (bar) {
    if (!St->RootItem()->UseSystemFont()) {
      Canvas->SetFont(St->RootItem()->Font());
      Canvas->Font()->SetHeight(EngineRound(St->RootItem()->Font()->Height() * S));
    }
  } else {
    // The styler's font is used first, then the selected item's font; when both use the system
    // font, the canvas keeps what it has. The height is scaled by S only when a styler is set.
    TFont* f = !St->UseSystemFont() ? St->Font()
               : !St->SelectedItem()->UseSystemFont() ? St->SelectedItem()->Font()
                                                       : nullptr;
    if (f != nullptr) {
      Canvas->SetFont(f);
      const bool scaled = intf->GetMenuStyler() != nullptr;
      Canvas->Font()->SetHeight(EngineRound(scaled ? f->Height() * S : f->Height()));
    }
  }
  const TSize ext = EngineTextSize(Canvas, text);
  Width += ext.cx + 7;
  // The shortcut column adds a gap and its text width: at S 1.5 the gap is 36.
  if (!bar && !shortCut.empty()) Width += EngineRound(ShortCutColumnGap * S) + EngineTextSize(Canvas, shortCut).cx;
  Integer TH = ext.cy + 6;
  if (bar) {
    Height = std::max(Height, TH);
    return;
  }
  // When that bit of the shortcut is set, room for the kWinPrefix text is added.
  if (Item->ShortCut() & 0x0200) Width += EngineTextSize(Canvas, kWinPrefix).cx;
  if (ShowSideBar && !HasBreakBefore(Item))
    Width += EngineRound(St->SideBar()->Size() * S) + St->SideBar()->SplitterWidth();
  // Height is rounded up to even: 17 becomes 18, and 16 stays 16.
  Height = (Height + 1) / 2 * 2;
  Width += MenuEdgeWidth;
  if (parts.size() > 1) {
    Canvas->SetFont(St->NotesFont());
    Canvas->Font()->SetHeight(EngineRound(St->NotesFont()->Height() * S));
    Integer LH = EngineTextSize(Canvas, u"gh").cy;
    // Notes lines get a third extra spacing: a measured height of 15 gives 20, so two notes lines
    // add 40 to TH.
    LH += LH / 3;
    Integer widest = 0;
    for (const String& p : parts) widest = std::max(widest, EngineTextSize(Canvas, p).cx);
    TH += LH * Integer(parts.size() - 1);
    // The width grows, if needed, to fit the widest part plus the edge, the unscaled icon bar and
    // 8.
    if (widest > 0 && widest + MenuEdgeWidth + St->IconBar()->Size() + 8 > Width)
      Width = widest + MenuEdgeWidth + St->IconBar()->Size() + 8;
  }
  Height = std::max(Height, TH);
}

void DrawMenuItem(TMenuItem* Item, TCanvas* Canvas, TRect Rect, bool ShowSideBar, TOwnerDrawState State) {
  IAdvMenu* intf = GetAdvMenuIntf(Item);
  if (intf == nullptr || Canvas == nullptr) return;
  TCustomAdvMenuStyler* St = intf->GetCurrentMenuStyler();
  TMenu* menu = intf->GetMenu();
  const float S = MenuItemScale(Item);
  const float D = GetMenuDPIScale();
  const Integer A = MenuEdgeWidth;
  Integer X = 0;
  // For the last root item of a pop-up menu, X is the item's height, which extends the background
  // painting downward by that much.
  if (auto* pm = dynamic_cast<TPopupMenu*>(Item->Owner());
      pm != nullptr && Item->Parent() == pm->Items() && Item->MenuIndex() == pm->Items()->Count() - 1)
    X = Rect.Height();
  // When a column break starts at this item, its rectangle reaches MenuEdgeWidth further right.
  if (HasBreakFromHere(Item)) Rect.Right += A;
  ShowSideBar = ShowSideBar && !HasBreakBefore(Item);
  TRect T = Rect;
  if (ShowSideBar) T.Left += EngineRound(St->SideBar()->Size() * S) + St->SideBar()->SplitterWidth();
  if (!IsBarItem(Item)) {
    // The pop-up area: the union of the rectangles its window shows, in the canvas's coordinates.
    TRect M{0, 0, 0, 0};
    bool any = false;
    if (HWND h = WindowFromDC(Canvas->Handle()); h != nullptr && Item->Parent() != nullptr) {
      if (TWinControl* w = FindControl(h))
        for (Integer i = 0; i < Item->Parent()->Count(); ++i) {
          const TRect r = MenuItemRect(w, Item->Parent()->Items(i));
          // Items with no width and no height are left out of the union.
          if (r.Width() <= 0 && r.Height() <= 0) continue;
          M = any ? TRect{std::min(M.Left, r.Left), std::min(M.Top, r.Top), std::max(M.Right, r.Right),
                          std::max(M.Bottom, r.Bottom)}
                  : r;
          any = true;
        }
    }
    // Without a window or any measured item, the area falls back to the item's own rectangle,
    // widened by the edge so that the subtraction below cancels.
    if (!any) M = TRect{Rect.Left, Rect.Top, Rect.Right + A, Rect.Bottom};
    M.Right -= A;
    TSideBar* sb = St->SideBar();
    // The side bar is painted once, with the first visible item, over the whole pop-up height.
    if (ShowSideBar && FirstVisibleItem(Item->Parent()) == Item) {
      TRect B = M;
      B.Right = M.Left + EngineRound(sb->Size() * S) + sb->SplitterWidth();
      RenderBackground(Canvas, B, sb->Background(), true);
      if (sb->Image()->Color() != clNone && sb->Image()->HasPicture()) RenderBackground(Canvas, B, sb->Image(), true);
      DrawSideBarCaption(menu, Canvas, B);
      DrawSideBarBorder(menu, Canvas, B);
      DrawSideBarSplitter(menu, Canvas, B);
    }
    TIconBar* ib = St->IconBar();
    // The icon bar strip spans the whole pop-up height but is clipped to T, so each item paints
    // only its own slice and the gradient stays continuous.
    const TRect IB{T.Left, M.Top, T.Left + EngineRound(ib->Size() * S), M.Bottom};
    DrawGradientClip(nullptr, Canvas, IB, ib->Color(), ib->ColorTo(), ib->GradientDirection(), T);
    if (ib->SeparatorColor() != clNone) {
      Canvas->Pen()->SetColor(ib->SeparatorColor());
      Canvas->MoveTo(IB.Right - 1, std::max(IB.Top, T.Top));
      Canvas->LineTo(IB.Right - 1, std::min(IB.Bottom, T.Bottom));
    }
    TBackground* bg = St->Background();
    TRect P = T;
    P.Left = IB.Right;
    TRect G{IB.Right, M.Top, T.Right, M.Bottom};
    // With margins, the item is first filled in the plain background colour, and the gradient and
    // picture then go only inside the margins.
    if (bg->MarginX() > 0 || bg->MarginY() > 0) {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(ColorToRGB(bg->Color()));
      Canvas->FillRect(P);
      P = TRect{P.Left + bg->MarginX(), P.Top + bg->MarginY(), P.Right - bg->MarginX(), P.Bottom - bg->MarginY()};
    }
    P.Bottom += X;
    G.Bottom += X;
    DrawGradientClip(nullptr, Canvas, G, bg->Color(), bg->ColorTo(), bg->GradientDirection(), P);
    if (bg->HasPicture()) {
      TBitmap* cache = St->BackgroundBitmap();
      // The picture is rendered into the styler's cached bitmap only when the pop-up size changes.
      // Each item then copies its own slice: P.Top 40 with M.Top 2 reads from row 38.
      if (cache->Width() != M.Width() || cache->Height() != M.Height()) {
        cache->SetSize(M.Width(), M.Height());
        RenderBackground(cache->Canvas(), TRect{0, 0, M.Width(), M.Height()}, bg, false);
      }
      Canvas->CopyRect(P, cache->Canvas(), TRect{P.Left - M.Left, P.Top - M.Top, P.Right - M.Left, P.Bottom - M.Top});
    }
  }
  if (Item->IsLine()) EngineDrawSeparator(Canvas, St, T, D);
  else EngineDrawItem(Item, Canvas, intf, T, Rect, State, S, D);
  // The pop-up frame is drawn after the item, so item painting cannot cover it.
  FramePopupWindow(Item, Canvas);
}

// With DT_CALCRECT in Format, R is adjusted to the text's extent through DrawText; otherwise R is
// the area drawn into.
void DrawMenuItemText(TMenuItem* Item, TCanvas* Canvas, const String& Text, UINT Format, TOwnerDrawState State,
                      TRect& R) {
  IAdvMenu* intf = GetAdvMenuIntf(Item);
  if (intf == nullptr || Canvas == nullptr) return;
  TCustomAdvMenuStyler* St = intf->GetCurrentMenuStyler();
  const float S = MenuItemScale(Item);
  const float D = GetMenuDPIScale();
  const bool rtl = intf->GetBiDiMode() == bdRightToLeft;
  if (rtl) Format |= DT_RIGHT | DT_RTLREADING;
  // With keyboard cues off, underlines show while Alt is held and in a
  // menu shown after the keyboard was used (the menu's state says so, as
  // it does for the window's own menus): a drop-down opened by Alt and a
  // letter keeps them once Alt is up, whichever bar opened it.
  BOOL cues = TRUE;
  // GetKeyState is non-negative while Alt is not held down.
  if (SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &cues, 0) && !cues && GetKeyState(VK_MENU) >= 0 &&
      State.Contains(odNoAccel))
    Format |= DT_HIDEPREFIX;
  const bool measuring = (Format & DT_CALCRECT) != 0;
  String text = Text;
  // An empty caption or a lone ampersand is measured with a space, so the measured rectangle comes
  // from a character.
  if (measuring && (text.empty() || text == u"&")) text += u" ";
  Canvas->Brush()->SetStyle(bsClear);
  EngineSelectItemFont(Item, Canvas, St, State, S, D);
  const bool disabled = !Item->Enabled();
  const bool bar = IsBarItem(Item);
  const TAntiAlias aa = St->AntiAlias();
  if (intf->GetShowNotes() && text.find(kNotesBreak) != String::npos) {
    const std::vector<String> parts = EngineCaptionParts(text, true);
    // Notes lines take the selected item's notes font while the item is selected, and the styler's
    // notes font otherwise.
    TFont* notes = State.Contains(odSelected) ? St->SelectedItem()->NotesFont() : St->NotesFont();
    if (aa != aaNone) {
      // Measuring with anti-aliasing returns with R unchanged.
      if (measuring) return;
      EngineDrawGdipText(Canvas, aa, parts[0], Canvas->Font(), disabled ? GetDisabledTextColor() : Canvas->Font()->Color(),
                         R, false, StringAlignmentNear, StringAlignmentNear);
      TRect r = R;
      // Anti-aliased notes start 20 pixels below the caption's top and step by the GDI+ line
      // height of the notes font.
      r.Top += 20;
      const Integer lh = EngineGdipLineHeight(Canvas, notes);
      for (std::size_t i = 1; i < parts.size(); ++i) {
        EngineDrawGdipText(Canvas, aa, parts[i], notes, disabled ? GetDisabledTextColor() : notes->Color(), r, false,
                           StringAlignmentNear, StringAlignmentNear);
        r.Top += lh;
      }
      return;
    }
    if (disabled) Canvas->Font()->SetColor(GetDisabledTextColor());
    TRect r = R;
    EngineDrawText(Canvas, parts[0], r, DT_SINGLELINE);
    r = R;
    // With GDI, notes start one "gh" height of the caption font below the top, and then step by
    // the notes font's own height.
    r.Top += EngineTextSize(Canvas, u"gh").cy;
    Canvas->SetFont(notes);
    Canvas->Font()->SetHeight(EngineRound(notes->Height() * S));
    if (disabled) Canvas->Font()->SetColor(GetDisabledTextColor());
    const Integer lh = EngineTextSize(Canvas, u"gh").cy;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      TRect lr = r;
      EngineDrawText(Canvas, parts[i], lr, DT_SINGLELINE);
      r.Top += lh;
    }
    return;
  }
  if (disabled) Canvas->Font()->SetColor(GetDisabledTextColor());
  if (aa != aaNone) {
    if (measuring) return;
    // Bar text is centred, DT_RIGHT maps to the far edge and anything else to the near edge;
    // vertically, the text is always centred.
    EngineDrawGdipText(Canvas, aa, text, Canvas->Font(), Canvas->Font()->Color(), R, Item->Default(),
                       bar ? StringAlignmentCenter : (Format & DT_RIGHT) ? StringAlignmentFar : StringAlignmentNear,
                       StringAlignmentCenter);
    return;
  }
  const std::size_t tab = text.find(u'\t');
  if (tab == String::npos) {
    EngineDrawText(Canvas, text, R, Format);
    return;
  }
  TRect r = R;
  // Text after a tab is right-aligned in a rectangle pulled in from the right edge: 30 pixels in
  // left-to-right menus, 10 more with a sub-menu arrow. In right-to-left menus the right edge is
  // set to the width less 20.
  if (rtl) r.Right = R.Width() - 20;
  else r.Right -= 30 + (Item->Count() > 0 ? 10 : 0);
  EngineDrawText(Canvas, text.substr(0, tab), r, Format);
  EngineDrawText(Canvas, text.substr(tab + 1), r, Format | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}
