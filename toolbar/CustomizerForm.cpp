/*
 * Edits a toolbar's item list and writes the result as a layout section. TCustomizerController
 * holds the entries loaded from the toolbar (FItems), the command captions and the selected item,
 * command and icon indices. Its click handlers reorder, add and remove entries, BuildLayout turns
 * the entries into a section and SaveLayout writes that section to the customizer's file.
 * TCustomizerForm builds the window in code and handles each user action in one order: it copies
 * the list selections into the controller, runs the handler, redraws the item list and re-enables
 * the side buttons. It guards every step against application code that frees the customizer, the
 * toolbar or the dialog's own controls while the dialog is up.
 */
#include "toolbar/CustomizerForm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Keyboard.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarControl.h"
#include "toolbar/CusBtnForm.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziCustomizer.h"

namespace toolbar {

TCustomizerController::TCustomizerController(TZadEdevAziCustomizer* Customizer) : FCustomizer(Customizer) {}

// Counts one icon entry per image in the toolbar's list plus a trailing no-image entry. For
// example, 12 images give 13, and index 12 means no image. With no toolbar or no image list the
// result is 1.
Integer TCustomizerController::IconCount() const {
  TZadEdevAzi* tb = FCustomizer->ZadEdevAzi();
  return (tb != nullptr && tb->Images() != nullptr ? tb->Images()->Count() : 0) + 1;
}

// Rebuilds the entries from the toolbar's controls in toolbar order. Each button-like control gets
// a TATBItemProp copied from its current properties, a separator gets a blank record, and a
// container gets only its visibility. The first matching cast decides an entry's kind.
void TCustomizerController::LoadComponents() {
  TZadEdevAzi* tb = FCustomizer->ZadEdevAzi();
  if (tb == nullptr) return;
  FItems.clear();
  // FLoaded remembers every control present at load, so Posted can report the ones the user
  // removed.
  FLoaded.clear();
  bool firstButton = true;
  GlyphPosition = 0;
  for (Integer i = 0; i < tb->ToolBarControlCount(); ++i) {
    TControl* c = tb->GetToolBarControls(i);
    TCustomizerEntry e;
    e.Control = c;
    FLoaded.push_back(c);
    e.Prop = std::make_unique<TATBItemProp>();
    TATBItemProp& p = *e.Prop;
    p.VOVItem = c;
    if (auto* b = dynamic_cast<TZadEdevAziButton*>(c)) {
      p.CommandID = b->CommandID();
      p.CustomizerCreated = b->FCustomizerCreated;
      p.Caption = b->Caption();
      p.Hint = b->Hint();
      p.Visible = b->Visible();
      p.ImageIndex = b->ImageIndex();
      p.ForceImageIndex = b->ForceImageIndex();
      p.ShowCaption = b->ShowCaption();
      e.Text = b->Caption();
      // Only the first toolbar button sets the glyph position the dialog shows. Without one it
      // stays 0.
      if (firstButton) GlyphPosition = static_cast<Integer>(b->GlyphPosition());
      firstButton = false;
    } else if (dynamic_cast<TZadEdevAziSeparator*>(c) != nullptr) {
      e.Text = u"Separator";
    } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
      p.CommandID = g->FCommandID;
      p.CustomizerCreated = g->FCustomizerCreated;
      p.Caption = g->Caption();
      p.Hint = g->Hint();
      p.Visible = g->Visible();
      p.ImageIndex = g->ImageIndex();
      p.ShowCaption = g->ShowCaption();
      e.Text = g->Caption();
    } else if (auto* k = dynamic_cast<TZadEdevAziContainer*>(c)) {
      p.Visible = k->Visible();
      e.Text = k->Caption().empty() ? k->Name() : k->Caption();
    } else {
      // Any other control has no record. UpdateButtons then offers no edit for it, and BuildLayout
      // writes only its name, taken from Text.
      e.Prop.reset();
      e.Text = c->Name();
    }
    FItems.push_back(std::move(e));
  }
  FCommandTexts.clear();
  for (Integer i = 0; i < FCustomizer->Commands()->Count(); ++i)
    FCommandTexts.push_back(FCustomizer->Commands()->Items(i)->Caption());
  ToolBarCaption = tb->Caption();
  // Set only when the toolbar already uses the customizer's large image list.
  LargeIcon = FCustomizer->LargeImages() != nullptr && tb->Images() == FCustomizer->LargeImages();
  const TDialogSettings* ds = FCustomizer->DialogSettings();
  CaptionShown = ds->EditCaption;
  GlyphPositionShown = ds->EditGlyphPosition;
  LargeIconShown = ds->LargeIcon && FCustomizer->LargeImages() != nullptr;
  if (!FCommandTexts.empty()) {
    CommandIndex = 0;
    // Selecting the first command makes IconIndex follow that command's image from the start.
    LstBxCommandClick();
  }
  ItemIndex = FItems.empty() ? -1 : 0;
  const TButtonProperties* bp = FCustomizer->ButtonProperties();
  // Editing is offered only if at least one button property may be changed.
  FCanEditBtn = bp->Caption() || bp->Glyph() || bp->Hint() || bp->Visible() || bp->ShowCaption();
  FLoading = false;
}

// Derives each side button's state from the selection. Moving needs the ReOrder option and a
// selected entry that has a neighbour in that direction. Edit needs a record for a toolbar or glow
// button, either listed or inserted here. Add needs a selected command.
TCustomizerButtonStates TCustomizerController::UpdateButtons() const {
  TCustomizerButtonStates s;
  const Integer n = static_cast<Integer>(FItems.size());
  const bool sel = ItemIndex >= 0 && ItemIndex < n;
  const bool reorder = FCustomizer->Options()->ReOrder();
  if (sel && FCanEditBtn) {
    const TATBItemProp* p = FItems[static_cast<size_t>(ItemIndex)].Prop.get();
    s.Edit = p != nullptr && (dynamic_cast<TZadEdevAziButton*>(p->VOVItem) != nullptr ||
                              dynamic_cast<TAdvCustomGlowButton*>(p->VOVItem) != nullptr ||
                              (p->VOVItem == nullptr && (p->IsVOVButton || p->IsGlowButton)));
  }
  s.Top = s.Up = sel && ItemIndex > 0 && reorder;
  s.Down = s.Bottom = sel && ItemIndex < n - 1 && reorder;
  s.Add = CommandIndex >= 0 && CommandIndex < static_cast<Integer>(FCommandTexts.size());
  s.Delete = sel;
  s.Clear = n > 0;
  return s;
}

// Moves the selection to the front and keeps the order of the rest. For example, with [A,B,C,D]
// and C selected the result is [C,A,B,D], and the selection becomes 0.
void TCustomizerController::TopButtonClick() {
  if (FItems.empty() || ItemIndex < 0 || ItemIndex >= static_cast<Integer>(FItems.size())) return;
  auto e = std::move(FItems[static_cast<size_t>(ItemIndex)]);
  FItems.erase(FItems.begin() + ItemIndex);
  FItems.insert(FItems.begin(), std::move(e));
  ItemIndex = 0;
  Changed();
}

void TCustomizerController::BottomButtonClick() {
  if (FItems.empty() || ItemIndex < 0 || ItemIndex >= static_cast<Integer>(FItems.size())) return;
  auto e = std::move(FItems[static_cast<size_t>(ItemIndex)]);
  FItems.erase(FItems.begin() + ItemIndex);
  FItems.push_back(std::move(e));
  ItemIndex = static_cast<Integer>(FItems.size()) - 1;
  Changed();
}

// Swaps the selected entry with the one above it, wrapping at the top: with 4 entries and index 0,
// entries 0 and 3 swap and the selection becomes 3. With nothing selected it selects the last
// entry, moves nothing and records no change.
void TCustomizerController::UpButtonClick() {
  const Integer n = static_cast<Integer>(FItems.size());
  if (n == 0) return;
  if (ItemIndex < 0 || ItemIndex >= n) {
    ItemIndex = n - 1;
    return;
  }
  const Integer other = ItemIndex == 0 ? n - 1 : ItemIndex - 1;
  std::swap(FItems[static_cast<size_t>(ItemIndex)], FItems[static_cast<size_t>(other)]);
  ItemIndex = other;
  Changed();
}

// The mirror of UpButtonClick: the last entry swaps with the first. With nothing selected it
// selects entry 0 without a change.
void TCustomizerController::DownButtonClick() {
  const Integer n = static_cast<Integer>(FItems.size());
  if (n == 0) return;
  if (ItemIndex < 0 || ItemIndex >= n) {
    ItemIndex = 0;
    return;
  }
  const Integer other = ItemIndex == n - 1 ? 0 : ItemIndex + 1;
  std::swap(FItems[static_cast<size_t>(ItemIndex)], FItems[static_cast<size_t>(other)]);
  ItemIndex = other;
  Changed();
}

// Inserts right after the selection, or appends when nothing or the last entry is selected. With 5
// entries, index 2 inserts at 3, and index 4 or -1 inserts at 5. The new entry becomes the
// selection.
void TCustomizerController::InsertEntry(TCustomizerEntry E) {
  const Integer n = static_cast<Integer>(FItems.size());
  const Integer at = ItemIndex >= 0 && ItemIndex < n - 1 ? ItemIndex + 1 : n;
  FItems.insert(FItems.begin() + at, std::move(E));
  ItemIndex = at;
  Changed();
}

// Makes an entry for the selected command. It has no Control, so Posted lists it as nullptr. Its
// record carries the current IconIndex, forced, and the command's index as CommandID.
void TCustomizerController::AddCommand(bool Glow) {
  if (CommandIndex < 0 || CommandIndex >= static_cast<Integer>(FCommandTexts.size())) return;
  TCustomizerEntry e;
  e.Text = FCommandTexts[static_cast<size_t>(CommandIndex)];
  e.Prop = std::make_unique<TATBItemProp>();
  e.Prop->IsVOVButton = !Glow;
  e.Prop->IsGlowButton = Glow;
  e.Prop->CustomizerCreated = true;
  e.Prop->ImageIndex = IconIndex;
  e.Prop->ForceImageIndex = true;
  e.Prop->Caption = e.Text;
  // A button without a picture shows its caption: with neither it would be
  // a blank square nobody can tell from another.
  e.Prop->ShowCaption = IconIndex < 0 || IconIndex >= IconCount() - 1;
  e.Prop->Hint = e.Text;
  e.Prop->Visible = true;
  e.Prop->CommandID = CommandIndex;
  InsertEntry(std::move(e));
}

void TCustomizerController::AddButtonClick() { AddCommand(false); }
void TCustomizerController::AddGlowButtonClick() { AddCommand(true); }

// The names are compared upper-cased, so case alone never makes a name free. The new name is the
// prefix followed by the first number from 1 up that is not taken.
void TCustomizerController::SeparatorButtonClick() {
  TZadEdevAzi* tb = FCustomizer->ZadEdevAzi();
  // Taken: the toolbar's children and components, and the separators this
  // dialog already named, so two new separators never share a name.
  std::set<String> taken;
  if (tb != nullptr) {
    for (Integer i = 0; i < tb->ControlCount(); ++i) taken.insert(UpperCase(tb->Controls(i)->Name()));
    for (Integer i = 0; i < tb->ComponentCount(); ++i) taken.insert(UpperCase(tb->Components(i)->Name()));
  }
  for (const auto& e : FItems)
    if (e.Prop && e.Prop->VOVItem == nullptr && e.Prop->IsSeparator) taken.insert(UpperCase(e.Prop->Caption));
  String name;
  for (Integer n = 1;; ++n) {
    name = u"ZadEdevAziSeparator" + IntToStr(n);
    if (!taken.contains(UpperCase(name))) break;
  }
  TCustomizerEntry e;
  e.Text = u"Separator";
  e.Prop = std::make_unique<TATBItemProp>();
  e.Prop->IsSeparator = true;
  e.Prop->CustomizerCreated = true;
  e.Prop->Caption = name;
  InsertEntry(std::move(e));
}

// Deletes the selection; the selected entry's Control stays in FLoaded, so Posted reports it as
// deleted.
void TCustomizerController::DeleteButtonClick() {
  const Integer n = static_cast<Integer>(FItems.size());
  // Nothing selected: nothing deleted and nothing to record.
  if (ItemIndex < 0 || ItemIndex >= n) return;
  FItems.erase(FItems.begin() + ItemIndex);
  // The selection stays at the same index, or moves to the new last entry when the last was
  // deleted. With 3 entries and index 2 it becomes 1; deleting the only entry leaves -1.
  if (ItemIndex >= n - 1) ItemIndex = n - 2;
  Changed();
}

// Drops a freed control from FLoaded and from every entry built on it. The loop walks backwards so
// that erasing never shifts an index still to be visited.
void TCustomizerController::ForgetControl(const TComponent* C) {
  std::erase_if(FLoaded, [C](const TControl* L) { return static_cast<const TComponent*>(L) == C; });
  for (std::size_t i = FItems.size(); i-- > 0;) {
    const TControl* made = FItems[i].Control;
    if (made == nullptr || static_cast<const TComponent*>(made) != C) continue;
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
    const Integer at = static_cast<Integer>(i);
    // The selection moves down when an entry before it goes, or when it falls past the end. With 5
    // entries and index 3: erasing index 1 gives 2, erasing index 3 keeps 3, which is now the
    // following entry.
    if (ItemIndex > at || ItemIndex >= static_cast<Integer>(FItems.size())) --ItemIndex;
  }
}

// Asks Confirm before clearing. FLoaded is kept, so every loaded control is then reported as
// deleted.
void TCustomizerController::ClearButtonClick(const std::function<bool(const String&)>& Confirm) {
  if (!Confirm(u"Are you sure that you want to clear ToolBar?")) return;
  FItems.clear();
  ItemIndex = -1;
  Changed();
}

// Points IconIndex at the selected command's image, or at the no-image entry when the command has
// none. With 12 images, image 4 gives 4 and -1 gives 12. An image index of 12 or more leaves
// IconIndex unchanged.
void TCustomizerController::LstBxCommandClick() {
  if (CommandIndex < 0 || CommandIndex >= static_cast<Integer>(FCommandTexts.size())) return;
  const Integer ii = FCustomizer->Commands()->Items(CommandIndex)->ItemIndex();
  const Integer k = ii >= 0 ? ii + 1 : IconCount();
  if (k - 1 >= 0 && k - 1 < IconCount()) IconIndex = k - 1;
}

// Removes the dragged entry before inserting it at Target, so the entry ends up at Target in the
// new order. For example, [A,B,C,D] with index 0 and Target 2 gives [B,C,A,D].
void TCustomizerController::DropFromItems(Integer Target) {
  const Integer n = static_cast<Integer>(FItems.size());
  if (!FCustomizer->Options()->ReOrder()) return;
  if (ItemIndex < 0 || ItemIndex >= n || Target < 0 || Target >= n) return;
  auto e = std::move(FItems[static_cast<size_t>(ItemIndex)]);
  FItems.erase(FItems.begin() + ItemIndex);
  FItems.insert(FItems.begin() + Target, std::move(e));
  ItemIndex = Target;
  Changed();
}

namespace {

// A component name made from a command caption, by the component layer's
// rule (letters of any script, digits, underscores): blanks become
// underscores ("New File" gives "New_File"), other characters are dropped,
// a name that cannot start as it stands is put after a word that can.
String NameFromCaption(const String& Caption) {
  String r;
  for (char16_t c : Caption)
    if (c == u' ')
      r += u'_';
    else if (IsValidIdent(String(u"_") + c))
      r += c;
  // A caption such as "3D View" becomes "3D_View", which cannot start a name, so it turns into
  // "AdvGlowButton3D_View".
  if (!IsValidIdent(r)) r = u"AdvGlowButton" + r;
  // The result is cut to at most 200 characters.
  return r.substr(0, 200);
}

}  // namespace

// Turns the entries, in list order, into a layout section. Names already in use start out taken:
// the listed controls' names and the separators named in this dialog. Each name made here is added
// as well, so no two new items share one.
TLayoutSection TCustomizerController::BuildLayout() const {
  TZadEdevAzi* tb = FCustomizer->ZadEdevAzi();
  const TButtonProperties* bp = FCustomizer->ButtonProperties();
  std::set<String> taken;
  for (const auto& e : FItems) {
    if (e.Prop && e.Prop->VOVItem != nullptr) taken.insert(UpperCase(e.Prop->VOVItem->Name()));
    if (e.Prop && e.Prop->VOVItem == nullptr && e.Prop->IsSeparator) taken.insert(UpperCase(e.Prop->Caption));
  }
  // Nor the name of a control on the toolbar or taken off it (one the user
  // deleted, whoever owns it): the load finds a control by its name, and
  // would bring that one back in the new button's place.
  auto isFree = [&](const String& n) {
    if (taken.contains(UpperCase(n)) || FCustomizer->FindToolBarControl(n) != nullptr) return false;
    for (const TControl* c : FCustomizer->DeletedItems())
      if (SameText(c->Name(), n)) return false;
    return tb == nullptr || tb->FindComponent(n) == nullptr;
  };
  // Numbered bases start at 1 (ZADEDEVAZIBUTTON1, then 2 and so on). Other bases are tried bare
  // first and then get 2, 3 and so on, so two glow buttons made from "Open" are named Open and
  // Open2.
  auto unique = [&](const String& Base, bool NumberFirst) {
    Integer k = 1;
    String n = NumberFirst ? Base + IntToStr(k) : Base;
    while (!isFree(n)) n = Base + IntToStr(++k);
    taken.insert(UpperCase(n));
    return n;
  };
  TLayoutSection L;
  // Each option field is written only when the dialog shows its control.
  if (CaptionShown) L.Caption = ToolBarCaption;
  if (GlyphPositionShown) L.GlyphPosition = GlyphPosition;
  if (LargeIconShown) L.LargeIcon = LargeIcon ? 1 : 0;
  for (const auto& e : FItems) {
    TLayoutItem it;
    const TATBItemProp* p = e.Prop.get();
    // Writes only the properties that ButtonProperties allows to be edited. A button placed at
    // design time (CustomizerCreated false) gets no CommandID.
    auto attrs = [&](bool WithCommand) {
      if (WithCommand) it.CommandID = p->CommandID;
      if (bp->Glyph()) {
        it.ImageIndex = p->ImageIndex;
        it.ForceImageIndex = p->ForceImageIndex;
      }
      if (bp->Visible()) it.Visible = p->Visible;
      if (bp->ShowCaption()) it.ShowCaption = p->ShowCaption;
      if (bp->Caption()) it.Caption = p->Caption;
      if (bp->Hint()) it.Hint = p->Hint;
    };
    if (p == nullptr) {
      // An entry without a record writes its Text, which LoadComponents set to the control's name.
      it.Name = e.Text;
    } else if (p->VOVItem != nullptr) {
      it.Name = p->VOVItem->Name();
      if (dynamic_cast<TZadEdevAziButton*>(p->VOVItem) != nullptr) {
        it.Kind = TLayoutItemKind::Button;
        attrs(p->CustomizerCreated);
      } else if (dynamic_cast<TZadEdevAziSeparator*>(p->VOVItem) != nullptr) {
        // A listed separator writes only its name and kind.
        it.Kind = TLayoutItemKind::Separator;
      } else if (dynamic_cast<TAdvCustomGlowButton*>(p->VOVItem) != nullptr) {
        it.Kind = TLayoutItemKind::GlowButton;
        attrs(p->CustomizerCreated);
      }
    } else if (p->IsVOVButton) {
      it.Name = unique(u"ZADEDEVAZIBUTTON", true);
      it.Kind = TLayoutItemKind::Button;
      attrs(true);
    } else if (p->IsGlowButton) {
      // Two glow buttons from one command get distinct names.
      it.Name = unique(NameFromCaption(e.Text), false);
      it.Kind = TLayoutItemKind::GlowButton;
      attrs(true);
    } else {
      // An inserted separator's Caption holds the name chosen in SeparatorButtonClick.
      it.Name = p->Caption;
      it.Kind = TLayoutItemKind::Separator;
    }
    L.Items.push_back(std::move(it));
  }
  return L;
}

// Listed follows the list order, with nullptr for entries added in the dialog. Deleted holds the
// loaded controls that no entry refers to any more.
TPostedDialog TCustomizerController::Posted() const {
  TPostedDialog r;
  r.Layout = BuildLayout();
  for (const auto& e : FItems) r.Listed.push_back(e.Control);
  for (TControl* c : FLoaded)
    if (std::none_of(FItems.begin(), FItems.end(), [c](const TCustomizerEntry& E) { return E.Control == c; }))
      r.Deleted.push_back(c);
  return r;
}

// Returns an empty string on success, and also when persistence is off or no file name is set,
// without writing. On an exception it returns the message, which OkBitBtnClick shows. The section
// is named after the customizer component.
String TCustomizerController::SaveLayout() {
  if (!FCustomizer->EnablePersistence() || FCustomizer->FileName().empty()) return String();
  try {
    // The section is built in memory and the file replaced once: a write that
    // fails leaves the old layout whole, and 60 buttons cost one write, not 600.
    const auto ini = OpenLayoutFile(FCustomizer->FileName());
    WriteLayoutSection(*ini, FCustomizer->Name(), BuildLayout());
    ini->UpdateFile();
  } catch (const Exception& e) {
    return e.Message();
  }
  return String();
}

}  // namespace toolbar

// ---------------------------------------------------------------------------
// The dialog's window

namespace toolbar {

namespace {

// One active dialog at a time, set through customizer_detail::SetActiveCustomizerForm.
TCustomizerForm* GActiveForm = nullptr;

// The class library's drag threshold.
constexpr Integer DragThreshold = 5;

}  // namespace

TCustomizerForm* ActiveCustomizerForm() { return GActiveForm; }
void customizer_detail::SetActiveCustomizerForm(TCustomizerForm* Form) { GActiveForm = Form; }

TCustomizerSideButton::TCustomizerSideButton(TComponent* AOwner, TSideGlyph Glyph)
    : TGraphicControl(AOwner), FGlyph(Glyph) {
  // The default size is the 23 x 22 the glyphs are drawn for.
  SetBounds(0, 0, 23, 22);
  SetShowHint(true);
}

// Tracks hover and press only for painting, then always passes the message on, so the base class
// still produces the click. A disabled button never shows as pressed.
void TCustomizerSideButton::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_MOUSEENTER:
      FHot = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      FHot = false;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
      FDown = Enabled();
      Invalidate();
      break;
    case WM_LBUTTONUP:
      FDown = false;
      Invalidate();
      break;
    default: break;
  }
  TGraphicControl::Dispatch(M);
}

void TCustomizerSideButton::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  // A raised edge when hot, a sunken one when down: the highlight and shadow colours swap sides.
  if (Enabled() && (FHot || FDown)) {
    c->Pen()->SetColor(FDown ? clBtnShadow : clBtnHighlight);
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->Pen()->SetColor(FDown ? clBtnHighlight : clBtnShadow);
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
  }
  const TColor ink = Enabled() ? clBtnText : clGrayText;
  c->Pen()->SetColor(ink);
  c->Brush()->SetColor(ink);
  // The glyphs are drawn for a 23 x 22 button and grow with it (a dialog
  // scaled to the screen's pixels per inch).
  const double scale = std::max(1.0, std::min(r.Width() / 23.0, r.Height() / 22.0));
  auto S = [scale](Integer v) { return static_cast<Integer>(std::lround(v * scale)); };
  // The glyph shifts one pixel right and down while pressed.
  const Integer cx = r.Width() / 2 + (FDown ? 1 : 0), cy = r.Height() / 2 + (FDown ? 1 : 0);
  auto up = [&](Integer y) { c->Polygon({TPoint{cx - S(4), y + S(4)}, TPoint{cx + S(4), y + S(4)}, TPoint{cx, y}}); };
  auto down = [&](Integer y) { c->Polygon({TPoint{cx - S(4), y}, TPoint{cx + S(4), y}, TPoint{cx, y + S(4)}}); };
  auto bar = [&](Integer y) { c->FillRect(TRect{cx - S(4), y, cx + S(5), y + S(2)}); };
  auto frame = [&] { c->FrameRect(TRect{cx - S(7), cy - S(7), cx + S(8), cy + S(8)}); };
  switch (FGlyph) {
    case TSideGlyph::Top: bar(cy - S(5)); up(cy - S(2)); break;
    case TSideGlyph::Up: up(cy - S(2)); break;
    case TSideGlyph::Down: down(cy - S(2)); break;
    case TSideGlyph::Bottom: down(cy - S(3)); bar(cy + S(3)); break;
    case TSideGlyph::Add:
    case TSideGlyph::AddGlow:
      c->FillRect(TRect{cx - S(4), cy - S(1), cx + S(5), cy + S(1)});
      c->FillRect(TRect{cx - S(1), cy - S(4), cx + S(1), cy + S(5)});
      if (FGlyph == TSideGlyph::AddGlow) frame();
      break;
    case TSideGlyph::Separator: c->FillRect(TRect{cx - S(1), cy - S(6), cx + S(1), cy + S(7)}); break;
    case TSideGlyph::Delete:
    case TSideGlyph::Clear:
      // Each diagonal is a stack of strips one pixel high and S(2) wide, stepping one pixel at a
      // time.
      for (Integer d = -S(4); d <= S(4); ++d) {
        c->FillRect(TRect{cx + d, cy + d, cx + d + S(2), cy + d + 1});
        c->FillRect(TRect{cx + d, cy - d, cx + d + S(2), cy - d + 1});
      }
      if (FGlyph == TSideGlyph::Clear) frame();
      break;
    case TSideGlyph::Edit:
      // One diagonal stroke from lower left to upper right.
      for (Integer d = -S(4); d <= S(4); ++d) c->FillRect(TRect{cx - d - S(1), cy + d, cx - d + S(2), cy + d + 1});
      break;
  }
}

void TCustomizerListBox::WMLButtonDown(TMessage& M) {
  TListBox::WMLButtonDown(M);
  const TPoint p = PointFromLParam(M.LParam);
  // A drag can start only from an item and only when AutoDrag is set.
  FPressed = AutoDrag && Enabled() && ItemAtPos(p, true) >= 0;
  FDragging = false;
  FStart = p;
}

void TCustomizerListBox::WMMouseMove(TMessage& M) {
  if (!FPressed) {
    TListBox::WMMouseMove(M);
    return;
  }
  // The held button belongs to the drag: the list's own selection stays put.
  const TPoint p = PointFromLParam(M.LParam);
  // The drag starts once the pointer has moved 5 pixels on either axis. From (10,10), moving to
  // (13,15) starts it.
  if (!FDragging && (std::abs(p.X - FStart.X) >= DragThreshold || std::abs(p.Y - FStart.Y) >= DragThreshold))
    FDragging = true;
  if (FDragging) {
    const bool accepts = OnDragOverAt && OnDragOverAt(this, ClientToScreen(p));
    Screen->SetCursor(accepts ? crDrag : crNoDrop);
  }
}

// The drag state is cleared before the base handler and the drop callback run, so code they call
// sees no drag in progress.
void TCustomizerListBox::WMLButtonUp(TMessage& M) {
  const bool dropped = FDragging;
  FPressed = FDragging = false;
  if (dropped) Screen->SetCursor(crDefault);
  TListBox::WMLButtonUp(M);
  if (dropped && OnDropAt) OnDropAt(this, ClientToScreen(PointFromLParam(M.LParam)));
}

TCustomizerForm::TCustomizerForm(TComponent* AOwner, TZadEdevAziCustomizer* Customizer)
    : TForm(AOwner), FToolBarCustomizer(Customizer), FController(Customizer) {
  SetBorderStyle(bsToolWindow);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDesigned);
  Font()->SetName(u"MS Sans Serif");
  Font()->SetHeight(-11);
  SetClientWidth(387);
  SetClientHeight(363);
  auto place = [](TControl* C, TWinControl* Parent, Integer L, Integer T, Integer W, Integer H) {
    C->SetParent(Parent);
    C->SetBounds(L, T, W, H);
  };
  auto label = [&](TWinControl* Parent, Integer L, Integer T) {
    auto* l = new TLabel(this);
    l->SetParent(Parent);
    l->SetLeft(L);
    l->SetTop(T);
    return l;
  };
  GroupBox1 = new TGroupBox(this);
  place(GroupBox1, this, 9, 3, 369, 253);
  LblToolbarItems = label(GroupBox1, 9, 10);
  LblCommands = label(GroupBox1, 201, 10);
  LstBxToolBarItems = new TCustomizerListBox(this);
  place(LstBxToolBarItems, GroupBox1, 7, 26, 162, 219);
  LstBxToolBarItems->SetStyle(lbOwnerDrawFixed);
  LstBxToolBarItems->SetItemHeight(20);
  LstBxToolBarItems->AutoDrag = true;
  // glyphs and slots pair up by index.
  const TSideGlyph glyphs[] = {TSideGlyph::Top,       TSideGlyph::Up,     TSideGlyph::Down,   TSideGlyph::Bottom,
                               TSideGlyph::Add,       TSideGlyph::AddGlow, TSideGlyph::Separator,
                               TSideGlyph::Delete,    TSideGlyph::Clear,  TSideGlyph::Edit};
  TCustomizerSideButton** slots[] = {&TopButton,     &UpButton,        &DownButton,   &BottomButton, &AddButton,
                                     &AddGlowButton, &SeparatorButton, &DeleteButton, &ClearButton,  &BtnEdit};
  for (size_t i = 0; i < 10; ++i) {
    *slots[i] = new TCustomizerSideButton(this, glyphs[i]);
    // The buttons stack 22 pixels apart at x = 173: button i has top 26 + 22 i, so Edit (i = 9)
    // sits at 224.
    place(*slots[i], GroupBox1, 173, 26 + 22 * Integer(i), 23, 22);
  }
  LstBxCommand = new TCustomizerListBox(this);
  place(LstBxCommand, GroupBox1, 199, 26, 162, 193);
  // Drawn as the items list draws its texts, rows as high as its rows.
  LstBxCommand->SetStyle(lbOwnerDrawFixed);
  LstBxCommand->SetItemHeight(LstBxToolBarItems->ItemHeight());
  LstBxCommand->AutoDrag = true;
  CmBxIcon = new TComboBox(this);
  CmBxIcon->SetStyle(csOwnerDrawFixed);
  place(CmBxIcon, GroupBox1, 199, 223, 162, 22);
  GroupBox2 = new TGroupBox(this);
  place(GroupBox2, this, 9, 258, 369, 65);
  LblCaption = label(GroupBox2, 7, 20);
  EdtCaption = new TEdit(this);
  place(EdtCaption, GroupBox2, 64, 16, 103, 21);
  LblGlphPos = label(GroupBox2, 200, 21);
  CmBxGlphPos = new TComboBox(this);
  place(CmBxGlphPos, GroupBox2, 301, 16, 60, 21);
  for (const char16_t* t : {u"Left", u"Top", u"Right", u"Bottom"}) CmBxGlphPos->Items()->Add(t);
  ChkLargeIcon = new TCheckBox(this);
  place(ChkLargeIcon, GroupBox2, 7, 43, 162, 16);
  BtnOk = new TButton(this);
  // A gap between OK and Cancel, as between any two buttons side by side.
  place(BtnOk, this, 197 - kButtonGap - 75, 333, 75, 25);
  // OK has no modal result of its own: OkBitBtnClick sets mrOk only after the layout is saved.
  BtnOk->SetDefault(true);
  BtnCancel = new TButton(this);
  place(BtnCancel, this, 197, 333, 75, 25);
  BtnCancel->SetCancel(true);
  BtnCancel->SetModalResult(mrCancel);
  BtnReset = new TButton(this);
  place(BtnReset, this, 303, 334, 75, 24);
  // Reset ends the dialog with the customizer's mrResetLayout result.
  BtnReset->SetModalResult(TZadEdevAziCustomizer::mrResetLayout);
  LblToolbarItems->SetFocusControl(LstBxToolBarItems);
  LblCommands->SetFocusControl(LstBxCommand);
  LblCaption->SetFocusControl(EdtCaption);
  LblGlphPos->SetFocusControl(CmBxGlphPos);
  // Tab order as the dialog reads, top to bottom and left to right: the
  // toolbar's items, the commands and their icon, the lower group, then
  // OK, Cancel and Reset along the bottom. The focus opens on the items.
  GroupBox1->SetTabOrder(0);
  GroupBox2->SetTabOrder(1);
  BtnOk->SetTabOrder(2);
  BtnCancel->SetTabOrder(3);
  BtnReset->SetTabOrder(4);
  // These orders count within GroupBox1. The side buttons are graphic controls and take no focus,
  // so they have no place in the tab order.
  LstBxToolBarItems->SetTabOrder(0);
  LstBxCommand->SetTabOrder(1);
  CmBxIcon->SetTabOrder(2);

  TopButton->OnClick = [this](TObject*) { TopButtonClick(); };
  UpButton->OnClick = [this](TObject*) { UpButtonClick(); };
  DownButton->OnClick = [this](TObject*) { DownButtonClick(); };
  BottomButton->OnClick = [this](TObject*) { BottomButtonClick(); };
  AddButton->OnClick = [this](TObject*) { AddButtonClick(); };
  AddGlowButton->OnClick = [this](TObject*) { AddGlowButtonClick(); };
  SeparatorButton->OnClick = [this](TObject*) { SeparatorButtonClick(); };
  DeleteButton->OnClick = [this](TObject*) { DeleteButtonClick(); };
  ClearButton->OnClick = [this](TObject*) { ClearButtonClick(); };
  BtnEdit->OnClick = [this](TObject*) { BtnEditClick(); };
  LstBxCommand->OnClick = [this](TObject*) { LstBxCommandClick(); };
  LstBxToolBarItems->OnClick = [this](TObject*) { LstBxToolBarItemsClick(); };
  // Every mouse release on the list also takes the selection and refreshes the buttons, not only a
  // click.
  LstBxToolBarItems->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    LstBxToolBarItemsClick();
  };
  LstBxToolBarItems->OnDblClick = [this](TObject*) { LstBxToolBarItemsDblClick(); };
  LstBxToolBarItems->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { LstBxToolBarItemsKeyDown(Key, Shift); };
  LstBxToolBarItems->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
    LstBxToolBarItemsDrawItem(Index, Rect);
  };
  LstBxCommand->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
    LstBxCommandDrawItem(Index, Rect);
  };
  CmBxIcon->OnDrawItem = [this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
    // The sample text sets the text height used to centre the no-image caption.
    DrawIconEntry(CmBxIcon, ToolBarImages(), u"Wg", Index, Rect);
  };
  for (TCustomizerListBox* l : {LstBxToolBarItems, LstBxCommand}) {
    l->OnDragOverAt = [this](TCustomizerListBox* S, TPoint P) { return DragOverAt(S, P); };
    l->OnDropAt = [this](TCustomizerListBox* S, TPoint P) { DropAt(S, P); };
  }
  // The icon choice goes straight to the controller and records no change.
  CmBxIcon->OnChange = [this](TObject*) { FController.IconIndex = CmBxIcon->ItemIndex(); };
  EdtCaption->OnChange = [this](TObject*) { Changed(); };
  CmBxGlphPos->OnChange = [this](TObject*) { Changed(); };
  ChkLargeIcon->OnClick = [this](TObject*) { Changed(); };
  BtnOk->OnClick = [this](TObject*) { OkBitBtnClick(); };
}

TCustomizerForm::~TCustomizerForm() = default;

// A freed control of the dialog's own clears its field in ForgetOwnControl and ends the dialog. A
// freed toolbar control leaves the list, which is redrawn only if an entry actually went and the
// dialog is neither being destroyed nor ending.
void TCustomizerForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  // One of the dialog's own controls freed by an application's handler (one
  // freeing its sender's parent): the dialog ends, forgets it, and its
  // handlers touch none of its controls any more. Other components it owns
  // (the button-edit dialog) come and go.
  if (!ComponentState().Contains(csDestroying) && ForgetOwnControl(AComponent)) {
    if (!FEnded) EndDialog();
    return;
  }
  const std::size_t before = FController.Items().size();
  FController.ForgetControl(AComponent);
  if (FController.Items().size() == before || ComponentState().Contains(csDestroying) || Ending()) return;
  ShowItems();
  UpdateButtons();
}

bool TCustomizerForm::ForgetOwnControl(const TComponent* C) {
  bool found = false;
  // For each field, sets found if it points at C and sets that field to nullptr; the fold runs
  // over all 25 control fields.
  auto forget = [C, &found](auto*&... fields) {
    ((found = found || fields == C, fields = fields == C ? nullptr : fields), ...);
  };
  forget(GroupBox1, LblToolbarItems, LblCommands, LstBxToolBarItems, TopButton, UpButton, DownButton, BottomButton,
         AddButton, AddGlowButton, SeparatorButton, DeleteButton, ClearButton, BtnEdit, LstBxCommand, CmBxIcon,
         GroupBox2, LblCaption, EdtCaption, LblGlphPos, CmBxGlphPos, ChkLargeIcon, BtnOk, BtnCancel, BtnReset);
  return found;
}

// Shows or hides the caption box together with its label; ArrangeOptionsGroup then lays out what
// remains.
void TCustomizerForm::SetCaption(bool Value) {
  EdtCaption->SetVisible(Value);
  LblCaption->SetVisible(Value);
}

void TCustomizerForm::SetGlyphPosition(bool Value) {
  CmBxGlphPos->SetVisible(Value);
  LblGlphPos->SetVisible(Value);
}

void TCustomizerForm::Changed() {
  // Suppressed while the dialog loads, so that filling its controls does not count as a user
  // change.
  if (!FLoading) FController.Changed();
}

// Runs once before the dialog shows. Its order matters: the controller loads first, because the
// lists, the icon box and the selections are all filled from it, and the layout and button states
// come last.
void TCustomizerForm::LoadComponents() {
  TZadEdevAzi* tb = FToolBarCustomizer->ZadEdevAzi();
  if (tb == nullptr) return;
  FLoading = true;
  FController.LoadComponents();
  // The listed controls are the application's too: one it frees while the
  // dialog shows leaves the list (Notification).
  for (const TCustomizerEntry& e : FController.Items())
    if (e.Control != nullptr) e.Control->FreeNotification(this);
  LstBxCommand->Items()->Clear();
  for (const String& t : FController.CommandTexts()) LstBxCommand->Items()->Add(t);
  // The icon entries: one per toolbar image (drawn as its picture), then
  // the no-image entry; with images every row is as high as one of them.
  if (tb->Images() != nullptr) {
    // Rows are the image height plus 3, so 16-pixel images give 19-pixel rows.
    LstBxToolBarItems->SetItemHeight(tb->Images()->Height() + 3);
    LstBxCommand->SetItemHeight(tb->Images()->Height() + 3);
    CmBxIcon->SetItemHeight(tb->Images()->Height() + 3);
  }
  CmBxIcon->Items()->Clear();
  const Integer images = FController.IconCount() - 1;
  // The image entries have empty text because DrawIconEntry draws their pictures. With 12 images,
  // entries 0 to 11 are pictures and entry 12 is the no-image caption.
  for (Integer i = 0; i < images; ++i) CmBxIcon->Items()->Add(String());
  CmBxIcon->Items()->Add(FToolBarCustomizer->DialogSettings()->GlyphEditNoneIconCaption);
  const bool icons = images > 0 && FToolBarCustomizer->DialogSettings()->EditGlyphVisible;
  CmBxIcon->SetVisible(icons);
  // When the icon box is hidden the command list takes its room: 26 + 219 = 245 is the icon box's
  // bottom (223 + 22).
  LstBxCommand->SetHeight(icons ? 193 : 219);
  EdtCaption->SetText(FController.ToolBarCaption);
  CmBxGlphPos->SetItemIndex(FController.GlyphPosition);
  ChkLargeIcon->SetChecked(FController.LargeIcon);
  ShowItems();
  LstBxCommand->SetItemIndex(FController.CommandIndex);
  CmBxIcon->SetItemIndex(FController.IconIndex);
  ArrangeOptionsGroup();
  UpdateButtons();
  FLoading = false;
}

// Re-lays the options group for the controls that are shown. The large-icon check moves to the
// top-left when only it remains, and to the glyph-position spot when that spot is free. When
// nothing is shown, the group is hidden and the form shrinks by the group's height.
void TCustomizerForm::ArrangeOptionsGroup() {
  LblCaption->SetVisible(EdtCaption->Visible());
  LblGlphPos->SetVisible(CmBxGlphPos->Visible());
  if (ChkLargeIcon->Visible()) ChkLargeIcon->SetBounds(50, 43, ChkLargeIcon->Width(), ChkLargeIcon->Height());
  auto moveCheck = [&](Integer L, Integer T) {
    if (ChkLargeIcon->Visible()) ChkLargeIcon->SetBounds(L, T, ChkLargeIcon->Width(), ChkLargeIcon->Height());
  };
  if (!EdtCaption->Visible()) {
    if (CmBxGlphPos->Visible()) {
      LblGlphPos->SetLeft(6);
      CmBxGlphPos->SetLeft(LblGlphPos->Left() + LblGlphPos->Width() + 5);
      moveCheck(200, 19);
    } else {
      moveCheck(7, 16);
    }
  } else if (!CmBxGlphPos->Visible()) {
    moveCheck(200, 19);
  }
  EdtCaption->SetLeft(LblCaption->Left() + LblCaption->Width() + 5);
  LblGlphPos->SetLeft(CmBxGlphPos->Left() - 5 - LblGlphPos->Width());
  const bool group = EdtCaption->Visible() || CmBxGlphPos->Visible() || ChkLargeIcon->Visible();
  GroupBox2->SetVisible(group);
  if (!group) {
    const Integer h = GroupBox2->Height();
    // The buttons move up by the same amount, 65 with the group's built height. Reset, one pixel
    // lower than OK, is aligned to OK's top.
    SetHeight(Height() - h);
    BtnOk->SetTop(BtnOk->Top() - h);
    BtnCancel->SetTop(BtnCancel->Top() - h);
    BtnReset->SetTop(BtnOk->Top());
  }
}

void TCustomizerForm::UpdateButtons() {
  // An ending dialog may outlive its customizer: it asks nothing of it.
  if (Ending()) return;
  // Only the controller decides the states; this method only applies them.
  const TCustomizerButtonStates s = FController.UpdateButtons();
  BtnEdit->SetEnabled(s.Edit);
  TopButton->SetEnabled(s.Top);
  UpButton->SetEnabled(s.Up);
  DownButton->SetEnabled(s.Down);
  BottomButton->SetEnabled(s.Bottom);
  AddButton->SetEnabled(s.Add);
  DeleteButton->SetEnabled(s.Delete);
  ClearButton->SetEnabled(s.Clear);
}

// Each handler calls this first, so the controller acts on what the list boxes and the icon box
// show.
void TCustomizerForm::TakeSelection() {
  FController.ItemIndex = LstBxToolBarItems->ItemIndex();
  FController.CommandIndex = LstBxCommand->ItemIndex();
  FController.IconIndex = CmBxIcon->ItemIndex();
}

void TCustomizerForm::ShowItems() {
  TStrings* items = LstBxToolBarItems->Items();
  items->BeginUpdate();
  items->Clear();
  for (const auto& e : FController.Items()) items->Add(e.Text);
  items->EndUpdate();
  // Clearing the items drops the list's selection, so it is set again from the controller.
  LstBxToolBarItems->SetItemIndex(FController.ItemIndex);
}

// Calls the controller's handler through a member pointer, between taking the selection and
// redrawing.
void TCustomizerForm::RunHandler(void (TCustomizerController::*Handler)()) {
  if (Ending()) return;
  TakeSelection();
  (FController.*Handler)();
  ShowItems();
  UpdateButtons();
}

void TCustomizerForm::TopButtonClick() { RunHandler(&TCustomizerController::TopButtonClick); }
void TCustomizerForm::UpButtonClick() { RunHandler(&TCustomizerController::UpButtonClick); }
void TCustomizerForm::DownButtonClick() { RunHandler(&TCustomizerController::DownButtonClick); }
void TCustomizerForm::BottomButtonClick() { RunHandler(&TCustomizerController::BottomButtonClick); }
void TCustomizerForm::AddButtonClick() { RunHandler(&TCustomizerController::AddButtonClick); }
void TCustomizerForm::AddGlowButtonClick() { RunHandler(&TCustomizerController::AddGlowButtonClick); }
void TCustomizerForm::SeparatorButtonClick() { RunHandler(&TCustomizerController::SeparatorButtonClick); }
void TCustomizerForm::DeleteButtonClick() { RunHandler(&TCustomizerController::DeleteButtonClick); }

void TCustomizerForm::ClearButtonClick() {
  if (Ending()) return;
  TakeSelection();
  // The question is a loop of its own: the customizer may go while it shows.
  FController.ClearButtonClick([this](const String& Question) {
    // Answers no if the dialog ended while the question was shown, so nothing is cleared.
    return MessageDlg(Question, mtConfirmation, mbYesNo, 0) == mrYes && !Ending();
  });
  if (Ending()) return;
  ShowItems();
  UpdateButtons();
}

void TCustomizerForm::LstBxCommandClick() {
  if (Ending()) return;
  TakeSelection();
  FController.LstBxCommandClick();
  // The icon box follows the newly selected command's image.
  CmBxIcon->SetItemIndex(FController.IconIndex);
  UpdateButtons();
}

void TCustomizerForm::LstBxToolBarItemsClick() {
  if (Ending()) return;
  TakeSelection();
  UpdateButtons();
}

void TCustomizerForm::LstBxToolBarItemsDblClick() {
  // A double-click edits only when the Edit button is available.
  if (!Ending() && BtnEdit->Enabled() && BtnEdit->Visible()) BtnEditClick();
}

TCustomizerSideButton* TCustomizerForm::SideButtonForKey(Word Key, TShiftState Shift) const {
  // The side buttons take no focus: a keyboard user reaches them from the
  // list they act on. Plain Home, End and the arrows stay the list's own.
  struct TSideKey {
    Word Key;
    TShiftState Shift;
    TCustomizerSideButton* Button;
  };
  const TSideKey keys[] = {
      {VK_HOME, {ssCtrl}, TopButton},     {VK_UP, {ssCtrl}, UpButton},
      {VK_DOWN, {ssCtrl}, DownButton},    {VK_END, {ssCtrl}, BottomButton},
      {VK_INSERT, {}, AddButton},         {VK_INSERT, {ssShift}, AddGlowButton},
      {VK_INSERT, {ssCtrl}, SeparatorButton}, {VK_DELETE, {}, DeleteButton},
      {VK_DELETE, {ssShift}, ClearButton}, {VK_F2, {}, BtnEdit},
  };
  // Only Shift, Ctrl and Alt take part in the match, and they must match exactly, so
  // Ctrl+Shift+Home matches no button.
  const TShiftState mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
  for (const TSideKey& k : keys)
    if (k.Key == Key && k.Shift == mods) return k.Button;
  return nullptr;
}

void TCustomizerForm::LstBxToolBarItemsKeyDown(Word& Key, TShiftState Shift) {
  TCustomizerSideButton* b = SideButtonForKey(Key, Shift);
  if (b == nullptr) return;
  // Taken even when the button cannot be clicked: Ctrl+Home on a list that
  // may not be reordered must not move the selection as Home would.
  Key = 0;
  if (Ending() || !b->Visible() || !b->Enabled()) return;
  // Click runs the button's OnClick, which was set in the constructor.
  b->Click();
}

bool TCustomizerForm::DragOverAt(TCustomizerListBox* Source, TPoint Screen) {
  if (Ending()) return false;
  TControl* target = FindDragTarget(Screen, false);
  // Only the items list accepts drops.
  if (target != LstBxToolBarItems) return false;
  return FController.DragOverAccepts(Source == LstBxToolBarItems, Source == LstBxCommand);
}

void TCustomizerForm::DropAt(TCustomizerListBox* Source, TPoint Screen) {
  // Acceptance is checked again at the drop point.
  if (Ending() || !DragOverAt(Source, Screen)) return;
  TakeSelection();
  if (Source == LstBxToolBarItems)
    FController.DropFromItems(LstBxToolBarItems->ItemAtPos(LstBxToolBarItems->ScreenToClient(Screen), true));
  else if (FController.CommandIndex >= 0)
    FController.DropFromCommands();
  ShowItems();
  // The buttons follow the moved selection.
  UpdateButtons();
}

// Copies the option controls into the controller and saves. Each control's visibility decides
// whether BuildLayout writes its field. If the save fails, the error is shown and the dialog stays
// open.
void TCustomizerForm::OkBitBtnClick() {
  // Ended and kept open by the application: OK closes it as cancelled.
  if (FEnded) {
    SetModalResult(mrCancel);
    return;
  }
  if (Ending()) return;
  FController.ToolBarCaption = EdtCaption->Text();
  FController.CaptionShown = EdtCaption->Visible();
  FController.GlyphPosition = CmBxGlphPos->ItemIndex();
  FController.GlyphPositionShown = CmBxGlphPos->Visible();
  FController.LargeIcon = ChkLargeIcon->Checked();
  FController.LargeIconShown = ChkLargeIcon->Visible();
  const String error = FController.SaveLayout();
  if (!error.empty()) {
    MessageDlg(error, mtError, {mbOK}, 0);
    return;
  }
  SetModalResult(mrOk);
}

// Cancels this dialog and any open edit dialog; FEnded makes any later OK close the dialog as
// cancelled.
void TCustomizerForm::EndDialog() {
  FEnded = true;
  SetModalResult(mrCancel);
  if (FEditForm != nullptr) FEditForm->SetModalResult(mrCancel);
}

// Shared by the icon box and the edit dialog's glyph box. An index below the image count draws
// that image; the index equal to the count draws the entry's own text, the no-image caption,
// centred vertically by the height of Sample. Without images it only fills the background.
void DrawIconEntry(TCustomComboBox* Box, TCustomImageList* Images, const String& Sample, Integer Index, TRect Rect) {
  TCanvas* c = Box->Canvas();
  c->FillRect(Rect);
  if (Images == nullptr) return;
  if (Index >= 0 && Index < Images->Count()) {
    Images->Draw(c, Rect.Left + 2, Rect.Top + 2, Index);
  } else if (Index == Images->Count() && Index < Box->Items()->Count()) {
    c->TextOut(Rect.Left + 4, Rect.Top + (Box->ItemHeight() - c->TextHeight(Sample)) / 2, Box->Items()->Strings(Index));
  }
}

TCustomImageList* TCustomizerForm::ToolBarImages() const {
  // A dialog that is ending may outlive its customizer, toolbar and controls
  // (freed meanwhile): it draws no more of them.
  if (Ending()) return nullptr;
  TZadEdevAzi* tb = FToolBarCustomizer->ZadEdevAzi();
  // Reads the toolbar afresh on every draw rather than keeping a copy.
  return tb != nullptr ? tb->Images() : nullptr;
}

void TCustomizerForm::LstBxToolBarItemsDrawItem(Integer Index, TRect Rect) {
  TCanvas* c = LstBxToolBarItems->Canvas();
  c->FillRect(Rect);
  auto& items = FController.Items();
  if (Index < 0 || Index >= Integer(items.size())) return;
  const TCustomizerEntry& e = items[size_t(Index)];
  const TATBItemProp* r = e.Prop.get();
  const Integer textTop = Rect.Top + (LstBxToolBarItems->ItemHeight() - c->TextHeight(u"Wg")) / 2;
  if (r == nullptr || Ending()) {
    // An entry without a record, or any entry once the dialog is ending, is drawn as plain text at
    // a fixed indent.
    c->TextOut(Rect.Left + 10, textTop, e.Text);
    return;
  }
  TCustomImageList* images = ToolBarImages();
  const Integer px = Rect.Left + 2, py = Rect.Top + 2;
  // x is the text's indent. A record drawn from a 16-pixel image list gives 2 + 16 + 8 + 8 = 34,
  // and a separator gives 2 + 8 + 8 = 18.
  Integer x = 2;
  auto fromList = [&](TCustomImageList* L, Integer I) {
    L->Draw(c, px, py, I);
    x += L->Width() + 8;
  };
  TControl* ctl = r->VOVItem;
  if (auto* b = dynamic_cast<TZadEdevAziButton*>(ctl)) {
    if (b->Glyph() != nullptr && !b->Glyph()->Empty()) {
      c->Draw(px, py, b->Glyph());
      x += b->Glyph()->Width();
    } else if (b->ImageIndex() >= 0 && images != nullptr) {
      fromList(images, r->ImageIndex);
    } else if (images != nullptr) {
      // A button without a picture still leaves the image's room, so its text lines up with the
      // others.
      x += images->Width() + 8;
    }
  } else if (dynamic_cast<TZadEdevAziSeparator*>(ctl) != nullptr || (ctl == nullptr && r->IsSeparator)) {
    x += 8;
  } else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(ctl)) {
    if (g->Picture() != nullptr && !g->Picture()->Empty()) {
      c->Draw(px, py, g->Picture());
      x += g->Picture()->Width();
    } else if (g->ImageIndex() >= 0 && g->Images() != nullptr) {
      fromList(g->Images(), r->ImageIndex);
    }
  } else if (ctl == nullptr && (r->IsVOVButton || r->IsGlowButton) && images != nullptr && r->ImageIndex >= 0) {
    fromList(images, r->ImageIndex);
  }
  x += 8;
  c->TextOut(Rect.Left + x, textTop, e.Text);
}

void TCustomizerForm::LstBxCommandDrawItem(Integer Index, TRect Rect) {
  TCanvas* c = LstBxCommand->Canvas();
  c->FillRect(Rect);
  if (Index < 0 || Index >= LstBxCommand->Count()) return;
  const Integer textTop = Rect.Top + (LstBxCommand->ItemHeight() - c->TextHeight(u"Wg")) / 2;
  c->TextOut(Rect.Left + 4, textTop, LstBxCommand->Items()->Strings(Index));
}

namespace {

// A record the edit dialog may change: a toolbar or glow button, listed or inserted.
bool EditableRecord(const TATBItemProp* P) {
  if (P == nullptr) return false;
  if (P->VOVItem != nullptr)
    return dynamic_cast<TZadEdevAziButton*>(P->VOVItem) != nullptr ||
           dynamic_cast<TAdvCustomGlowButton*>(P->VOVItem) != nullptr;
  // An inserted entry is editable when it is a button or a glow button, not a separator.
  return P->IsVOVButton || P->IsGlowButton;
}

}  // namespace

void TCustomizerForm::BtnEditClick() {
  // Opens only one editor at a time; FEditForm marks the open one.
  if (Ending() || FEditForm != nullptr) return;
  TakeSelection();
  TZadEdevAzi* tb = FToolBarCustomizer->ZadEdevAzi();
  const TDialogSettings* ds = FToolBarCustomizer->DialogSettings();
  const TButtonProperties* bp = FToolBarCustomizer->ButtonProperties();
  // The editor is owned twice: by this dialog as its owner and by f, which the showing guard below
  // releases if the editor is freed first.
  auto f = std::make_unique<TCusBtnForm>(this, FToolBarCustomizer);
  f->AfterConstruction();
  f->LblBtnCaption->SetCaption(ds->ButtonEditCaptionLabel);
  f->LblBtnHint->SetCaption(ds->ButtonEditHintLabel);
  f->LblGlyph->SetCaption(ds->ButtonEditIconLabel);
  f->ChkBtnShowCap->SetCaption(ds->ButtonEditCaptionCheck);
  f->ChkBtnVis->SetCaption(ds->ButtonEditVisibleCheck);
  f->SetCaption(ds->ButtonEditCaption);
  f->BtnOk->SetCaption(ds->OKButtonCaption);
  f->BtnOk->SetHint(ds->OKButtonHint);
  f->BtnCancel->SetCaption(ds->CancelButtonCaption);
  f->BtnCancel->SetHint(ds->CancelButtonHint);

  f->CmBxGlyph->SetVisible(false);
  const Integer images = tb != nullptr && tb->Images() != nullptr ? tb->Images()->Count() : 0;
  TComboBox* glyphs = f->CmBxGlyph;
  glyphs->OnDrawItem = [this, glyphs](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
    DrawIconEntry(glyphs, ToolBarImages(), u"X", Index, Rect);
  };
  // The glyph box is filled only when the glyph may be edited and the toolbar has images, with
  // entries laid out as in the main icon box.
  if (bp->Glyph() && tb != nullptr && tb->Images() != nullptr) {
    f->CmBxGlyph->SetItemHeight(tb->Images()->Height() + 3);
    for (Integer i = 0; i < images; ++i) f->CmBxGlyph->Items()->Add(String());
    f->CmBxGlyph->Items()->Add(ds->GlyphEditNoneIconCaption);
    f->CmBxGlyph->SetVisible(true);
  }
  auto& items = FController.Items();
  const Integer sel = FController.ItemIndex;
  TATBItemProp* rec = sel >= 0 && sel < Integer(items.size()) ? items[size_t(sel)].Prop.get() : nullptr;
  if (rec != nullptr) {
    f->EdtBtnCaption->SetText(rec->Caption);
    f->EdtBtnHint->SetText(rec->Hint);
    f->ChkBtnShowCap->SetChecked(rec->ShowCaption);
    f->ChkBtnVis->SetChecked(rec->Visible);
    f->CmBxGlyph->SetEnabled(true);
    // A glow button placed at design time keeps its own picture.
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(rec->VOVItem); g != nullptr && !g->FCustomizerCreated) {
      f->CmBxGlyph->SetEnabled(false);
      f->CmBxGlyph->SetText(String());
    }
    // The current image is selected only when it falls inside the box's entries.
    if (f->CmBxGlyph->Enabled() && rec->ImageIndex >= 0 && rec->ImageIndex < f->CmBxGlyph->Items()->Count())
      f->CmBxGlyph->SetItemIndex(rec->ImageIndex);
  }
  f->EdtBtnCaption->SetEnabled(bp->Caption());
  f->EdtBtnHint->SetVisible(bp->Hint());
  f->LblBtnHint->SetVisible(bp->Hint());
  // Without a toolbar image list a shown icon box stays empty.
  f->CmBxGlyph->SetVisible(bp->Glyph());
  f->LblGlyph->SetVisible(bp->Glyph());
  f->ChkBtnShowCap->SetVisible(bp->ShowCaption());
  f->ChkBtnVis->SetVisible(bp->Visible());
  // With the caption check hidden, the visibility check takes its top spot.
  if (!f->ChkBtnShowCap->Visible() && f->ChkBtnVis->Visible()) f->ChkBtnVis->SetBounds(139, 11, f->ChkBtnVis->Width(), f->ChkBtnVis->Height());

  // The label column: the boxes line up after the widest shown label.
  Integer w = 0;
  // The label column: with a widest label of 40, the boxes start at 52, each label ends 5 pixels
  // before its box, and the show-caption check sits at least at 52 + 73 + 4 = 129.
  if (f->EdtBtnCaption->Visible()) w = std::max(w, f->LblBtnCaption->Width());
  if (f->EdtBtnHint->Visible()) w = std::max(w, f->LblBtnHint->Width());
  if (f->CmBxGlyph->Visible()) w = std::max(w, f->LblGlyph->Width());
  if (w > 0) {
    const std::pair<TControl*, TLabel*> rows[] = {
        {f->EdtBtnCaption, f->LblBtnCaption}, {f->EdtBtnHint, f->LblBtnHint}, {f->CmBxGlyph, f->LblGlyph}};
    for (auto [box, lbl] : rows) {
      box->SetLeft(w + 12);
      lbl->SetLeft(box->Left() - 5 - lbl->Width());
    }
    f->ChkBtnShowCap->SetLeft(std::max(f->ChkBtnShowCap->Left(), w + 12 + f->EdtBtnCaption->Width() + 4));
    f->ChkBtnVis->SetLeft(f->ChkBtnShowCap->Left());
    // The caption box's width stands for the check box's width; the group box and the form widen
    // when that reach passes the group box's edge.
    const Integer reach = f->ChkBtnShowCap->Left() + f->EdtBtnCaption->Width();
    if (reach >= f->GroupBox1->Width()) {
      f->GroupBox1->SetWidth(reach + 3);
      if (f->GroupBox1->Left() + f->GroupBox1->Width() >= f->Width())
        f->SetWidth(f->GroupBox1->Left() + f->GroupBox1->Width() + 6);
    }
    // Side by side about the middle, a gap between them.
    f->BtnOk->SetLeft(f->Width() / 2 - f->BtnOk->Width() - kButtonGap / 2);
    f->BtnCancel->SetLeft(f->BtnOk->Left() + f->BtnOk->Width() + kButtonGap);
  }
  // The editor opens at client point (75, 120) of this dialog, converted to screen coordinates.
  const TPoint at = ClientToScreen(TPoint{75, 120});
  f->SetBounds(at.X, at.Y, f->Width(), f->Height());

  TModalResult result;
  // The editor's loop is the application's: it may free this dialog, and the
  // editor with it (this dialog owns it).
  TDestroyWatch self(this);
  TDestroyWatch editor(f.get());
  {
    // The guard's destructor runs however ShowModal ends. If the editor was freed during its own
    // loop, the guard releases f so the editor is not deleted a second time. It clears FEditForm
    // only while this dialog still exists.
    struct TShowing {
      TForm*& Slot;
      std::unique_ptr<TCusBtnForm>& Editor;
      const TDestroyWatch& Self;
      const TDestroyWatch& EditorAlive;
      ~TShowing() {
        if (EditorAlive.Gone()) (void)Editor.release();  // freed already
        if (!Self.Gone()) Slot = nullptr;
      }
    } showing{FEditForm, f, self, editor};
    FEditForm = f.get();
    result = f->ShowModal();
  }
  if (self.Gone() || editor.Gone()) return;
  // The customizer or its toolbar may have gone (the dialog is then ending),
  // or the edited control (its entry left the list). The entry may have moved
  // too: found again by its record.
  if (Ending()) return;
  // The record is found again by its address: entries own their records through unique_ptr, so a
  // moved entry keeps the same record.
  const auto entry = std::find_if(items.begin(), items.end(),
                                  [rec](const TCustomizerEntry& E) { return rec != nullptr && E.Prop.get() == rec; });
  if (result == mrOk && entry != items.end()) {
    TATBItemProp* r = rec;
    if (EditableRecord(r)) {
      r->Caption = f->EdtBtnCaption->Text();
      r->Hint = f->EdtBtnHint->Text();
      r->Visible = f->ChkBtnVis->Checked();
      r->ShowCaption = f->ChkBtnShowCap->Checked();
      if (bp->Glyph() && f->CmBxGlyph->Enabled()) {
        const Integer chosen = f->CmBxGlyph->ItemIndex();
        // A changed image choice forces the new index onto the button.
        if (chosen != r->ImageIndex) r->ForceImageIndex = true;
        // The no-image entry and no selection both store -1. With 12 images, choosing entry 12
        // gives -1.
        r->ImageIndex = chosen >= 0 && chosen < images ? chosen : -1;
      }
      // The list text follows the edited caption.
      entry->Text = r->Caption;
      FController.Changed();
    }
  }
  // The list and the buttons are refreshed even when the edit was cancelled.
  ShowItems();
  UpdateButtons();
}

}  // namespace toolbar
