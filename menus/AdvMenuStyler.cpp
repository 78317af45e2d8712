/*
 * Holds the look a styled menu is drawn with: colour pairs for the icon bar, selected and root
 * items, background, separator and side bar, plus glyph bitmaps, button colours and fonts. Most
 * parts get their colour pair from TGradientBar, copy another part of their kind through Assign,
 * and call Notify or NotifyMenuChanged after a change. TCustomAdvMenuStyler owns one of each part
 * and creates them all without a menu; SetMenu later hands every part the same menu. Its setters
 * copy the given part into the owned one rather than taking the pointer. Indexed colour properties
 * go through shared helpers that throw when the index is out of range.
 */
#include "menus/AdvMenuStyler.h"

#include <algorithm>

#include "foundation/style/VornStyle.h"
#include "menus/MenuQueries.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Forms.h"

namespace {

// Marked noreturn so that StylerPairField can end on this call without a return statement; the
// message carries the index that was rejected.
[[noreturn]] void StylerBadIndex(Integer Index) {
  throw EInvalidPropertyIndex(Format(u"Invalid property index %d.", {Index}));
}

// A copy of the screen's menu font (the layer's default font without a screen).
std::unique_ptr<TFont> StylerMenuFont() {
  // Without a screen, or without a screen menu font, the font keeps the defaults a new TFont has.
  auto f = std::make_unique<TFont>();
  if (Screen != nullptr && Screen->MenuFont() != nullptr) f->Assign(Screen->MenuFont());
  return f;
}

std::unique_ptr<TFont> StylerItemFont() {
  auto f = StylerMenuFont();
  // A negative height sets the character height in pixels, so item fonts are 12 pixels high
  // whatever the screen menu font's size.
  f->SetHeight(-12);
  return f;
}

std::unique_ptr<TFont> StylerNotesFont(TColor Color) {
  auto f = StylerMenuFont();
  // Two points below the menu font, e.g. a 9-point menu font gives 7-point notes.
  f->SetSize(f->Size() - 2);
  f->SetColor(Color);
  return f;
}

// Lets each indexed colour getter and setter share one check: index 0 picks A, 1 picks B, and any
// other index throws through StylerBadIndex.
TColor& StylerPairField(TColor& A, TColor& B, Integer Index) {
  if (Index == 0) return A;
  if (Index == 1) return B;
  StylerBadIndex(Index);
}

}  // namespace

// ---------------------------------------------------------------------------
// TGradientBar

TGradientBar::TGradientBar(TMenu* AMenu) : FMenu(AMenu) {}

// Copies only the colour pair and the gradient direction, and returns so the base class does not
// see a source it can handle.
void TGradientBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGradientBar*>(Source)) {
    SetColor(0, s->FColor);
    SetColor(1, s->FColorTo);
    FGradientDirection = s->FGradientDirection;
    return;
  }
  TPersistent::Assign(Source);
}

TColor TGradientBar::GetColor(Integer Index) const {
  // The const_cast only lets the non-const helper be reused; the returned reference is read and
  // never written.
  return StylerPairField(const_cast<TColor&>(FColor), const_cast<TColor&>(FColorTo), Index);
}

void TGradientBar::SetColor(Integer Index, TColor Value) { StylerPairField(FColor, FColorTo, Index) = Value; }

// ---------------------------------------------------------------------------
// TIconBar

TIconBar::TIconBar(TMenu* AMenu) : TGradientBar(AMenu) {
  FColor = 0x00FFF9F9;
  FColorTo = 0x00BBA0A1;
  FGradientDirection = gdHorizontal;
}

// The source is also a TGradientBar, so the base Assign called after this block copies the colour
// pair and direction as well.
void TIconBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TIconBar*>(Source)) {
    SetCheckColor(0, s->FCR.CheckColor);
    SetCheckColor(1, s->FCR.CheckColorTo);
    FCR.CheckBorder = s->FCR.CheckBorder;
    FCR.CheckGradientDirection = s->FCR.CheckGradientDirection;
    SetRadioColor(0, s->FCR.RadioColor);
    SetRadioColor(1, s->FCR.RadioColorTo);
    FCR.RadioBorder = s->FCR.RadioBorder;
    FCR.RadioGradientDirection = s->FCR.RadioGradientDirection;
    // Goes through SetSize, so a source size below 16 is raised to 16 here too.
    SetSize(s->FSize);
    FSeparatorColor = s->FSeparatorColor;
    // The base copy (colours and direction) comes with it; the source is a bar too.
  }
  TGradientBar::Assign(Source);
}

TColor TIconBar::GetCheckColor(Integer Index) const {
  return StylerPairField(const_cast<TColor&>(FCR.CheckColor), const_cast<TColor&>(FCR.CheckColorTo), Index);
}
void TIconBar::SetCheckColor(Integer Index, TColor Value) {
  StylerPairField(FCR.CheckColor, FCR.CheckColorTo, Index) = Value;
  Notify(false);
}
TColor TIconBar::GetRadioColor(Integer Index) const {
  return StylerPairField(const_cast<TColor&>(FCR.RadioColor), const_cast<TColor&>(FCR.RadioColorTo), Index);
}
void TIconBar::SetRadioColor(Integer Index, TColor Value) {
  StylerPairField(FCR.RadioColor, FCR.RadioColorTo, Index) = Value;
  Notify(false);
}

void TIconBar::SetSize(Integer Value) {
  // Keeps the icon bar at least 16 wide: 12 becomes 16, 24 stays 24.
  FSize = std::max(Value, 16);
  Notify(true);
}

// ---------------------------------------------------------------------------
// TSelectedItem

TSelectedItem::TSelectedItem(TMenu* AMenu) : TGradientBar(AMenu) {
  FColor = 0x00C2EEFF;
  FColorTo = clNone;
  FFont = StylerItemFont();
  FFont->SetColor(clWindowText);
  FNotesFont = StylerNotesFont(clWindowText);
}

TSelectedItem::~TSelectedItem() = default;

// FNotesFont is left as it is; the colour pair and direction come from the base Assign below.
void TSelectedItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSelectedItem*>(Source)) {
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    FBorderColor = s->FBorderColor;
    FFont->Assign(s->FFont.get());
    // Each setter call here also runs Notify, so one Assign can call Notify several times.
    SetUseSystemFont(s->FUseSystemFont);
    SetCheckColor(0, s->FCR.CheckColor);
    SetCheckColor(1, s->FCR.CheckColorTo);
    FCR.CheckGradientDirection = s->FCR.CheckGradientDirection;
    SetRadioColor(0, s->FCR.RadioColor);
    SetRadioColor(1, s->FCR.RadioColorTo);
    FCR.RadioBorder = s->FCR.RadioBorder;
    FCR.RadioGradientDirection = s->FCR.RadioGradientDirection;
  }
  TGradientBar::Assign(Source);
}

TColor TSelectedItem::GetCheckColor(Integer Index) const {
  return StylerPairField(const_cast<TColor&>(FCR.CheckColor), const_cast<TColor&>(FCR.CheckColorTo), Index);
}
void TSelectedItem::SetCheckColor(Integer Index, TColor Value) {
  StylerPairField(FCR.CheckColor, FCR.CheckColorTo, Index) = Value;
  Notify(false);
}
TColor TSelectedItem::GetRadioColor(Integer Index) const {
  return StylerPairField(const_cast<TColor&>(FCR.RadioColor), const_cast<TColor&>(FCR.RadioColorTo), Index);
}
void TSelectedItem::SetRadioColor(Integer Index, TColor Value) {
  StylerPairField(FCR.RadioColor, FCR.RadioColorTo, Index) = Value;
  Notify(false);
}

void TSelectedItem::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Notify(true);
}
void TSelectedItem::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  Notify(true);
}
void TSelectedItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  Notify(true);
}

// ---------------------------------------------------------------------------
// TRootItem

TRootItem::TRootItem(TMenu* AMenu) : TGradientBar(AMenu) {
  FColor = 0x00E5D7D7;
  FColorTo = 0x00F7F2F2;
  FGradientDirection = gdHorizontal;
  FFont = StylerItemFont();
}

TRootItem::~TRootItem() = default;

void TRootItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TRootItem*>(Source)) {
    FFont->Assign(s->FFont.get());
    SetUseSystemFont(s->FUseSystemFont);
    // Entries 0 and 1 are copied first and entries 2 and 3 after the hover colours; each call goes
    // through the checked setter and calls Notify.
    SetSelectedColor(0, s->FSelected[0]);
    SetSelectedColor(1, s->FSelected[1]);
    FSelectedGradientDirection = s->FSelectedGradientDirection;
    FSelectedBorderColor = s->FSelectedBorderColor;
    FSelectedTextColor = s->FSelectedTextColor;
    SetHoverColor(0, s->FHover[0]);
    SetHoverColor(1, s->FHover[1]);
    FHoverGradientDirection = s->FHoverGradientDirection;
    FHoverBorderColor = s->FHoverBorderColor;
    FHoverTextColor = s->FHoverTextColor;
    SetSelectedColor(2, s->FSelected[2]);
    SetSelectedColor(3, s->FSelected[3]);
    // The hover mirror colours are not copied, as before.
  }
  TGradientBar::Assign(Source);
}

// FSelected and FHover each hold four colours; indices outside 0 to 3 throw instead of reading
// past the array.
TColor TRootItem::GetSelectedColor(Integer Index) const {
  if (Index < 0 || Index > 3) StylerBadIndex(Index);
  return FSelected[Index];
}
void TRootItem::SetSelectedColor(Integer Index, TColor Value) {
  if (Index < 0 || Index > 3) StylerBadIndex(Index);
  FSelected[Index] = Value;
  Notify(true);
}
TColor TRootItem::GetHoverColor(Integer Index) const {
  if (Index < 0 || Index > 3) StylerBadIndex(Index);
  return FHover[Index];
}
void TRootItem::SetHoverColor(Integer Index, TColor Value) {
  if (Index < 0 || Index > 3) StylerBadIndex(Index);
  FHover[Index] = Value;
  Notify(true);
}

void TRootItem::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Notify(true);
}
void TRootItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  Notify(true);
}
// Does nothing unless the system font is in use; then the root font takes the screen's menu font
// again, and stays unchanged when no screen font exists.
void TRootItem::UpdateFont() {
  if (!FUseSystemFont) return;
  if (Screen != nullptr && Screen->MenuFont() != nullptr) FFont->Assign(Screen->MenuFont());
}

// ---------------------------------------------------------------------------
// TBackground

TBackground::TBackground(TMenu* AMenu) : TGradientBar(AMenu) {
  FColor = 0x00FFFAFD;
  FColorTo = clNone;
}

TBackground::~TBackground() = default;

// Copies the picture and its placement as well as the colour pair, then returns without calling
// the base Assign.
void TBackground::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBackground*>(Source)) {
    SetImage(s->FImage.get());
    FOffsetX = s->FOffsetX;
    FOffsetY = s->FOffsetY;
    FPosition = s->FPosition;
    SetColor(0, s->FColor);
    SetColor(1, s->FColorTo);
    return;
  }
  TGradientBar::Assign(Source);
}

// The picture is created on first access, and on every call a bitmap graphic is set transparent
// with tmAuto, so a bitmap assigned later is also made transparent the next time Image is read.
TPicture* TBackground::Image() {
  if (!FImage) FImage = std::make_unique<TPicture>();
  if (auto* b = dynamic_cast<TBitmap*>(FImage->Graphic())) {
    b->SetTransparent(true);
    b->SetTransparentMode(tmAuto);
  }
  return FImage.get();
}

// A null value drops the picture altogether, so HasPicture is false afterwards; otherwise the
// source is copied into the picture, which is created if needed.
void TBackground::SetImage(TPicture* Value) {
  if (Value != nullptr) {
    Image()->Assign(Value);
  } else if (FImage) {
    FImage->SetGraphic(nullptr);
    FImage.reset();
  }
  Notify(false);
}

bool TBackground::HasPicture() const {
  return FImage && FImage->Graphic() != nullptr && !FImage->Graphic()->Empty();
}

// Places the picture in ARect and adds the offsets. With a 100×50 rectangle at (0, 0), a 20×10
// picture and no offsets, bpCenter gives (40, 20) and bpBottomRight gives (80, 40). Positions not
// listed keep the rectangle's left or top, and without a picture the offsets are not applied.
void TBackground::CalcPicturePosition(const TRect& ARect, Integer& X, Integer& Y) const {
  X = ARect.Left;
  Y = ARect.Top;
  if (!HasPicture()) return;
  const Integer w = ARect.Width(), h = ARect.Height();
  const Integer pw = FImage->Width(), ph = FImage->Height();
  switch (FPosition) {
    case bpTopLeft:
    case bpBottomLeft: X = ARect.Left + FOffsetX; break;
    case bpTopRight:
    case bpBottomRight: X = ARect.Left + w - pw + FOffsetX; break;
    case bpTopCenter:
    case bpBottomCenter:
    case bpCenter: X = ARect.Left + (w - pw) / 2 + FOffsetX; break;
    default: break;
  }
  switch (FPosition) {
    case bpTopLeft:
    case bpTopRight:
    case bpTopCenter: Y = ARect.Top + FOffsetY; break;
    case bpBottomLeft:
    case bpBottomRight:
    case bpBottomCenter: Y = ARect.Top + h - ph + FOffsetY; break;
    case bpCenter: Y = ARect.Top + (h - ph) / 2 + FOffsetY; break;
    default: break;
  }
}

// Created on first use and then kept for the lifetime of the background.
TBitmap* TBackground::WorkBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// ---------------------------------------------------------------------------
// TSeparator

TSeparator::TSeparator(TMenu* AMenu) : TGradientBar(AMenu) {
  FColor = 0x008F6D6E;
  FColorTo = clNone;
  FGradientDirection = gdHorizontal;
}

void TSeparator::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSeparator*>(Source)) {
    FWidth = s->FWidth;
    FGradientType = s->FGradientType;
    FGradientWidth = s->FGradientWidth;
    FMargin = s->FMargin;
  }
  TGradientBar::Assign(Source);
}

// ---------------------------------------------------------------------------
// TBarCaption, TSideBar

TBarCaption::TBarCaption(TMenu* AMenu) : FFont(std::make_unique<TFont>()), FMenu(AMenu) {
  // Caption defaults: Tahoma, 14 points, white, bold italic.
  FFont->SetName(u"Tahoma");
  FFont->SetSize(14);
  FFont->SetColor(0x00FFFFFF);
  FFont->SetStyle(TFontStyles{fsBold, fsItalic});
}

TBarCaption::~TBarCaption() = default;

// Copies caption, font, colours and 3D settings, then returns; a TSideBar source reaches here
// through TSideBar::Assign after its own fields.
void TBarCaption::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBarCaption*>(Source)) {
    FOffsetY = s->FOffsetY;
    FAlignment = s->FAlignment;
    FCaption = s->FCaption;
    FFont->Assign(s->FFont.get());
    FShadowColor = s->FShadowColor;
    FHighlightColor = s->FHighlightColor;
    FDepth = s->FDepth;
    FDirection = s->FDirection;
    return;
  }
  TPersistent::Assign(Source);
}

// The two pictures keep no menu: their changes reach the menu through the side bar.
TSideBar::TSideBar(TMenu* AMenu)
    : TBarCaption(AMenu), FBackground(std::make_unique<TBackground>(nullptr)),
      FImage(std::make_unique<TBackground>(nullptr)) {}

TSideBar::~TSideBar() = default;

void TSideBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSideBar*>(Source)) {
    // Goes through SetVisible, which may notify the menu before the remaining fields are copied.
    SetVisible(s->FVisible);
    FImage->Assign(s->FImage.get());
    FBackground->Assign(s->FBackground.get());
    FPosition = s->FPosition;
    FSize = s->FSize;
    FSplitterWidth = s->FSplitterWidth;
    FSplitterMargin = s->FSplitterMargin;
    FSplitterGradientWidth = s->FSplitterGradientWidth;
    FSplitterGradientType = s->FSplitterGradientType;
    FBorderColor = s->FBorderColor;
  }
  TBarCaption::Assign(Source);
}

void TSideBar::SetVisible(bool Value) {
  FVisible = Value;
  // Notifies only for a main menu that already has a window; popup menus and menus without a
  // window are not told.
  if (dynamic_cast<TMainMenu*>(FMenu) != nullptr && FMenu->WindowHandle() != nullptr) NotifyMenuChanged(FMenu, true);
}

void TSideBar::SetImage(TBackground* Value) {
  FImage->Assign(Value);
  NotifyMenuChanged(FMenu, true);
}

void TSideBar::SetBackground(TBackground* Value) {
  FBackground->Assign(Value);
  // When the assigned background's picture holds a bitmap, its work bitmap is made transparent as
  // well.
  if (auto* b = dynamic_cast<TBitmap*>(FBackground->Image()->Graphic())) {
    (void)b;
    FBackground->WorkBitmap()->SetTransparent(true);
  }
  NotifyMenuChanged(FMenu, true);
}

// ---------------------------------------------------------------------------
// TMenuGlyphs

TMenuGlyphs::TMenuGlyphs(TMenu* AMenu)
    : FSubMenu(std::make_unique<TBitmap>()), FCheck(std::make_unique<TBitmap>()), FRadio(std::make_unique<TBitmap>()),
      FMenu(AMenu) {
  // With FResType undefined, UpdateResources cannot match the old class and always loads the
  // resource bitmaps here.
  FResType = rtundefined;
  UpdateResources(1.0f);
}

TMenuGlyphs::~TMenuGlyphs() = default;

// Copies only the three bitmaps; the menu link stays, and no notice is sent.
void TMenuGlyphs::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TMenuGlyphs*>(Source)) {
    FSubMenu->Assign(s->FSubMenu.get());
    FCheck->Assign(s->FCheck.get());
    FRadio->Assign(s->FRadio.get());
  }
}

// Copies the bitmap into the held one instead of taking ownership, so the caller keeps Value.
void TMenuGlyphs::SetGlyph(std::unique_ptr<TBitmap>& Held, TBitmap* Value) {
  Held->Assign(Value);
  Held->SetTransparent(true);
  NotifyMenuChanged(FMenu, false);
}

void TMenuGlyphs::SetSubMenu(TBitmap* Value) { SetGlyph(FSubMenu, Value); }
void TMenuGlyphs::SetCheck(TBitmap* Value) { SetGlyph(FCheck, Value); }
void TMenuGlyphs::SetRadio(TBitmap* Value) { SetGlyph(FRadio, Value); }

void TMenuGlyphs::UpdateResources(float DPIScale) {
  // Sorts the scale into classes: 1.25 gives rtx1 with no suffix, 1.75 gives rtx15 and "x15", 2.0
  // or more gives rtx2 and "x20".
  const TResType res = DPIScale < 1.5f ? rtx1 : DPIScale < 2.0f ? rtx15 : rtx2;
  // User bitmaps survive as long as the resolution class does not change.
  if (res == FResType && FSubMenu && !FSubMenu->Empty()) return;
  FResType = res;
  const String suffix = res == rtx15 ? u"x15" : res == rtx2 ? u"x20" : u"";
  std::unique_ptr<TBitmap>* held[] = {&FSubMenu, &FCheck, &FRadio};
  const Char* names[] = {u"ADVSUBMENUITEM", u"ADVCHECKITEM", u"ADVRADIOITEM"};
  // All three glyphs are replaced together, so user bitmaps set through SetCheck or SetRadio are
  // lost when the class changes; the old bitmaps are freed as the unique pointers take the new
  // ones.
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_unique<TBitmap>();
    LoadMenuGlyphResource(String(names[i]) + suffix, b.get());
    b->SetTransparent(true);
    *held[i] = std::move(b);
  }
}

// ---------------------------------------------------------------------------
// TButtonAppearance

TButtonAppearance::TButtonAppearance() : FCaptionFont(std::make_unique<TFont>()) {
  FCaptionFont->SetName(GetDefaultFontName());
}

TButtonAppearance::~TButtonAppearance() = default;

// Copies the colours, direction and border colours but not the caption font, and raises no
// OnChange.
void TButtonAppearance::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TButtonAppearance*>(Source)) {
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FHoverColor = s->FHoverColor;
    FHoverColorTo = s->FHoverColorTo;
    FDownColor = s->FDownColor;
    FDownColorTo = s->FDownColorTo;
    FGradientDirection = s->FGradientDirection;
    FBorderColor = s->FBorderColor;
    FHoverBorderColor = s->FHoverBorderColor;
    FDownBorderColor = s->FDownBorderColor;
    return;
  }
  TPersistent::Assign(Source);
}

void TButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// Fires OnChange only on a real change, so setting the same colour again does not repaint
// listeners.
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

// Always fires OnChange, even when the font copied in is the same.
void TButtonAppearance::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Changed();
}

// Turning the system font on resets the caption font name; neither direction fires OnChange.
void TButtonAppearance::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  if (Value) FCaptionFont->SetName(GetDefaultFontName());
}

// ---------------------------------------------------------------------------
// TCustomAdvMenuStyler

TCustomAdvMenuStyler::TCustomAdvMenuStyler(TComponent* AOwner) : TComponent(AOwner) {
  // Every part starts without a menu; SetMenu links them to one later.
  FSideBar = std::make_unique<TSideBar>(nullptr);
  FBackground = std::make_unique<TBackground>(nullptr);
  FIconBar = std::make_unique<TIconBar>(nullptr);
  FSelectedItem = std::make_unique<TSelectedItem>(nullptr);
  FRootItem = std::make_unique<TRootItem>(nullptr);
  FGlyphs = std::make_unique<TMenuGlyphs>(nullptr);
  FSeparator = std::make_unique<TSeparator>(nullptr);
  FFont = StylerItemFont();
  FUseSystemFont = true;
  FMenuBorderColor = 0x007C7C94;
  FMenu = nullptr;
  FBackgroundBitmap = std::make_unique<TBitmap>();
  FNotesFont = StylerNotesFont(0x00808080);
  FButtonAppearance = std::make_unique<TButtonAppearance>();
}

TCustomAdvMenuStyler::~TCustomAdvMenuStyler() = default;

void TCustomAdvMenuStyler::Assign(TPersistent* Source) {
  // A source that is not a styler is ignored without raising, unlike the parts, which fall back to
  // TPersistent::Assign.
  auto* s = dynamic_cast<TCustomAdvMenuStyler*>(Source);
  if (s == nullptr) return;
  FBackground->Assign(s->FBackground.get());
  FIconBar->Assign(s->FIconBar.get());
  FSelectedItem->Assign(s->FSelectedItem.get());
  FRootItem->Assign(s->FRootItem.get());
  FGlyphs->Assign(s->FGlyphs.get());
  FSideBar->Assign(s->FSideBar.get());
  FSeparator->Assign(s->FSeparator.get());
  FFont->Assign(s->FFont.get());
  FNotesFont->Assign(s->FNotesFont.get());
  FUseSystemFont = s->FUseSystemFont;
}

void TCustomAdvMenuStyler::Loaded() { TComponent::Loaded(); }

void TCustomAdvMenuStyler::SetMenu(TMenu* Value) {
  // The menu it leaves is not told to forget the link: several menus may
  // share one styler (a toolbar's menus), and cancelling the notice would
  // cancel it both ways, so that menu would not hear of the styler's end.
  FMenu = Value;
  // Registers for the menu's removal notice so that Notification can drop the link before the menu
  // is freed.
  if (Value != nullptr) Value->FreeNotification(this);
  FBackground->SetMenu(Value);
  FIconBar->SetMenu(Value);
  FSelectedItem->SetMenu(Value);
  FRootItem->SetMenu(Value);
  FGlyphs->SetMenu(Value);
  FSideBar->SetMenu(Value);
  FSeparator->SetMenu(Value);
  Notify(false);
}

void TCustomAdvMenuStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Clearing through SetMenu also unlinks every part, so none keeps a pointer to the freed menu.
  if (Operation == opRemove && AComponent != nullptr && AComponent == FMenu) SetMenu(nullptr);
}

void TCustomAdvMenuStyler::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Notify(true);
}
// Like the other part setters, copies the given part through Assign; the caller keeps ownership of
// Value.
void TCustomAdvMenuStyler::SetBackground(TBackground* Value) {
  FBackground->Assign(Value);
  Notify(false);
}
void TCustomAdvMenuStyler::SetIconBar(TIconBar* Value) {
  FIconBar->Assign(Value);
  Notify(false);
}
void TCustomAdvMenuStyler::SetSelectedItem(TSelectedItem* Value) {
  FSelectedItem->Assign(Value);
  Notify(false);
}
void TCustomAdvMenuStyler::SetRootItem(TRootItem* Value) {
  FRootItem->Assign(Value);
  Notify(false);
}
void TCustomAdvMenuStyler::SetGlyphs(TMenuGlyphs* Value) {
  FGlyphs->Assign(Value);
  Notify(false);
}
void TCustomAdvMenuStyler::SetSideBar(TSideBar* Value) {
  // Unlike the other part setters, the side bar change passes true to Notify.
  FSideBar->Assign(Value);
  Notify(true);
}
void TCustomAdvMenuStyler::SetSeparator(TSeparator* Value) {
  FSeparator->Assign(Value);
  Notify(false);
}
void TCustomAdvMenuStyler::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Notify(true);
}
void TCustomAdvMenuStyler::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  Notify(true);
}
void TCustomAdvMenuStyler::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  Notify(true);
}
