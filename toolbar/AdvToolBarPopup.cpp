#include "toolbar/AdvToolBarPopup.h"

#include <algorithm>
#include <utility>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/PopupWindows.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/OptionSelector.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

// A rectangle filled and framed in one colour, or a gradient between two.
void FillBar(TCanvas* C, TColor From, TColor To, const TRect& R, bool Horizontal, Integer Steps) {
  if (From == clNone) return;
  if (To == clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(From);
    C->Pen()->SetColor(From);
    C->Rectangle(R);
    return;
  }
  toolbar::DrawGradient(C, From, To, Steps, R, Horizontal);
}

void Frame(TCanvas* C, TColor Color, const TRect& R) {
  if (Color == clNone) return;
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(Color);
  C->Rectangle(R);
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

TATBMenuItem* TATBMenuItem::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[size_t(Index)].get();
}

TATBMenuItem* TATBMenuItem::Add() {
  FItems.push_back(std::make_unique<TATBMenuItem>());
  FItems.back()->FParentItem = this;
  return FItems.back().get();
}

void TATBMenuItem::CollectObjects(std::vector<TControl*>& Out) const {
  if (FObjects != nullptr) Out.push_back(FObjects);
  for (const auto& i : FItems) i->CollectObjects(Out);
}

bool TATBMenuItem::ForgetObject(const TComponent* Control) {
  bool named = false;
  if (FObjects != nullptr && static_cast<const TComponent*>(FObjects) == Control) {
    FObjects = nullptr;
    FEnabled = false;
    named = true;
  }
  for (const auto& i : FItems) named = i->ForgetObject(Control) || named;
  return named;
}

TATBMenuItem::~TATBMenuItem() {
  if (!FViewers.empty()) TellRemoving(this);
}

void TATBMenuItem::TellRemoving(const TATBMenuItem* Gone) const {
  const TATBMenuItem* root = this;
  while (root->FParentItem != nullptr) root = root->FParentItem;
  // A list that lets go closes its child list, which runs the application's
  // events: a list freed meanwhile, or one that let go of the tree, is not
  // told, and none is told once the tree or the item went.
  const std::weak_ptr<char> tree = root->FLife, item = Gone->FLife;
  const std::vector<TATBPopupPanel*> viewers = root->FViewers;
  for (TATBPopupPanel* p : viewers) {
    if (tree.expired() || item.expired()) return;
    if (std::find(root->FViewers.begin(), root->FViewers.end(), p) != root->FViewers.end()) p->ItemRemoving(Gone);
  }
}

void TATBMenuItem::RemoveChild(TATBMenuItem* Gone) {
  if (Gone->FRemoving) return;
  Gone->FRemoving = true;
  const std::weak_ptr<char> self = FLife, item = Gone->FLife;
  TellRemoving(Gone);
  if (self.expired() || item.expired()) return;
  Gone->FRemoving = false;
  const auto at = std::find_if(FItems.begin(), FItems.end(), [Gone](const auto& i) { return i.get() == Gone; });
  if (at != FItems.end()) FItems.erase(at);
}

void TATBMenuItem::RemoveItem(Integer ItemIndex) {
  if (TATBMenuItem* gone = GetItem(ItemIndex)) RemoveChild(gone);
}

void TATBMenuItem::Clear() {
  // Last first, each removed as the lists hear of it: the indexes they
  // keep follow the items left at every step. The children of the start
  // are found again by identity after each removal; ones the application
  // adds from the lists' events stay.
  std::vector<std::pair<TATBMenuItem*, std::weak_ptr<char>>> children;
  for (const auto& i : FItems) children.emplace_back(i.get(), i->FLife);
  const std::weak_ptr<char> self = FLife;
  for (auto at = children.rbegin(); at != children.rend() && !self.expired(); ++at)
    if (!at->second.expired()) RemoveChild(at->first);
}

// ---------------------------------------------------------------------------
// Custom popup panel

TATBCustomPopupPanel::TATBCustomPopupPanel(TComponent* AOwner) : TCustomPanel(AOwner), FOwner(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelWidth(1);
  SetColor(TColor(0x00F7F8F9));
  SetShowCaption(false);
}

void DrawPopupPanelFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TGradientDirection Direction,
                        TColor BorderColor) {
  if (Canvas == nullptr) return;
  if (ColorTo != clNone) toolbar::DrawGradient(Canvas, Color, ColorTo, 40, R, Direction == gdHorizontal);
  if (BorderColor == clNone) return;  // a style without a frame
  Canvas->Pen()->SetColor(BorderColor);
  Canvas->MoveTo(R.Left, R.Top);
  Canvas->LineTo(R.Left, R.Bottom);
  Canvas->MoveTo(R.Left, R.Top);
  Canvas->LineTo(R.Right - 1, R.Top);
  Canvas->MoveTo(R.Left, R.Bottom - 1);
  Canvas->LineTo(R.Right - 1, R.Bottom - 1);
  Canvas->MoveTo(R.Right - 1, R.Bottom);
  Canvas->LineTo(R.Right - 1, R.Top - 1);
}

void TATBCustomPopupPanel::Paint() {
  TCustomPanel::Paint();
  DrawPopupPanelFace(Canvas(), TRect{0, 0, Width(), Height()}, Color(), FColorTo, FGradientDirection,
                     FWindowBorderColor);
}

// ---------------------------------------------------------------------------
// Window

TATBPopupWindow::TATBPopupWindow(TComponent* AOwner) : TCustomForm(AOwner), FOwner(AOwner) {
  FHideTimer = std::make_unique<TTimer>(nullptr);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->OnTimer = [this](TObject* Sender) { HideTimerTick(Sender); };
  MakePanel();
}

void TATBPopupWindow::MakePanel() {
  FPopupPanel = new TATBPopupPanel(this);
  FPopupPanel->SetParent(this);
}

void TATBPopupWindow::WatchItemControls() {
  if (!FItems) return;
  std::vector<TControl*> controls;
  FItems->CollectObjects(controls);
  for (TControl* c : controls) c->FreeNotification(this);
}

void TATBPopupWindow::SetZadEdevAzi(TAdvCustomToolBar* Value) {
  if (Value == FZadEdevAzi) return;
  if (FZadEdevAzi != nullptr) RemoveFreeNotification(FZadEdevAzi);
  FZadEdevAzi = Value;
  if (FZadEdevAzi != nullptr) FZadEdevAzi->FreeNotification(this);
}

void TATBPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FZadEdevAzi != nullptr && static_cast<TComponent*>(FZadEdevAzi) == AComponent) {
    // The application freed the toolbar: the lists draw, scale and switch
    // without it.
    FZadEdevAzi = nullptr;
    return;
  }
  if (AComponent != FPopupPanel) {
    // A control an item stands for went: the item stays, standing for
    // nothing, and the lists showing the tree draw again.
    if (FItems && FItems->ForgetObject(AComponent) && !ComponentState().Contains(csDestroying))
      for (TATBPopupPanel* p = FPopupPanel; p != nullptr;
           p = p->ItemPopup() != nullptr ? p->ItemPopup()->PopupPanel() : nullptr)
        p->Invalidate();
    return;
  }
  // The application freed the panel (from one of its events): the window
  // takes an empty one, which its owner fills when it shows it again.
  FPopupPanel = nullptr;
  if (!ComponentState().Contains(csDestroying)) MakePanel();
}

TATBPopupWindow::~TATBPopupWindow() {
  FHideTimer->SetEnabled(false);
  // The panel (owned as a component) may outlive the item tree by a moment.
  if (FPopupPanel != nullptr) FPopupPanel->SetItems(nullptr);
}

void TATBPopupWindow::CreateItems() {
  // The lists let go of the old tree first, while it is whole and still the
  // window's: the application's events that closing a child list runs may
  // change it, make the items anew again, or free the window.
  TDestroyWatch watch(this);
  if (FItems) ItemRemoving(FItems.get());
  if (watch.Gone()) return;
  // Whatever tree the window has now goes (one made from those events too);
  // freed once the new one is in place, its last lists are told with the
  // window's tree already the new one.
  std::unique_ptr<TATBMenuItem> old = std::exchange(FItems, std::make_unique<TATBMenuItem>());
  old.reset();
  if (watch.Gone() || !FItems || FPopupPanel == nullptr) return;
  FPopupPanel->SetItems(FItems.get());
}

void TATBPopupWindow::ItemRemoving(const TATBMenuItem* Gone) {
  if (Gone == nullptr) return;
  // Each list that lets go may close its child list, which runs the
  // application's events: they may free a list of the chain (and the lists
  // opened from it with it), this window, or the item. The next list is
  // looked up only from one still there, and none is told once the item
  // went.
  TDestroyWatch self(this);
  const std::weak_ptr<char> item = Gone->FLife;
  TATBPopupPanel* p = FPopupPanel;
  while (p != nullptr) {
    TDestroyWatch alive(p);
    p->ItemRemoving(Gone);
    if (self.Gone() || alive.Gone() || item.expired()) return;
    p = p->ItemPopup() != nullptr ? p->ItemPopup()->PopupPanel() : nullptr;
  }
}

void TATBPopupWindow::SetWindowSize() {
  if (FPopupPanel == nullptr) return;
  // Each new size runs the application's OnResize, which may free this
  // window (or its panel).
  TDestroyWatch watch(this);
  SetHeight(FPopupPanel->GetVisibleHeight());
  if (watch.Gone() || FPopupPanel == nullptr) return;
  SetWidth(FPopupPanel->Width());
}

void TATBPopupWindow::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  // The lists' OnResize waits for the message loop, as the layer's own
  // scaling has it: the application may free the list there, while the
  // layer's handling of the resolution change still holds the window.
  TResizeEventHold hold;
  TDestroyWatch watch(this);
  TCustomForm::ChangeScale(M, D, IsDpiChange);
  if (watch.Gone() || !IsDpiChange || FPopupPanel == nullptr || FPopupPanel->Items() == nullptr) return;
  FPopupPanel->ArrangeItems();
  if (watch.Gone()) return;
  SetWindowSize();
  if (watch.Gone()) return;
  // The rows grew or shrank: an open child list stands beside its item
  // again, and this list, when it is such a child, beside the item it was
  // opened from, by its new size.
  if (FPopupPanel != nullptr) FPopupPanel->ItemPopupRescaled();
  if (watch.Gone()) return;
  if (auto* from = dynamic_cast<TATBPopupPanel*>(FOwner); from != nullptr && from->ItemPopup() == this)
    from->ItemPopupRescaled();
}

void TATBPopupWindow::Hide() {
  // Closing the child chain runs the application's events, which may free
  // this window.
  TDestroyWatch watch(this);
  if (FPopupPanel != nullptr) FPopupPanel->ResetHot();
  if (watch.Gone()) return;
  FHideTimer->SetEnabled(false);
  TCustomForm::Hide();
}

void TATBPopupWindow::DoHide() {
  // Closing the child chain and OnHide run the application's events, which
  // may free this window.
  TDestroyWatch watch(this);
  FHideTimer->SetEnabled(false);
  if (FPopupPanel != nullptr) FPopupPanel->ResetHot();
  if (watch.Gone()) return;
  TCustomForm::DoHide();
}

void TATBPopupWindow::KeepShown() {
  FHideTimer->SetEnabled(false);
  FBackTo = nullptr;
}

void TATBPopupWindow::HideTimerTick(TObject*) {
  FHideTimer->SetEnabled(false);
  // Back in a window of the chain: the pop-up opened from it closes, and
  // everything opened from that one with it.
  TATBPopupWindow* below = FBackTo != nullptr ? OpenedFrom(FBackTo) : nullptr;
  // A hide runs the application's OnHide, which may free this window (and,
  // up the chain, the one below): nothing of it is read after a hide that
  // freed it.
  TDestroyWatch watch(this);
  if (below != nullptr && below != this) {
    below->Hide();
    if (!watch.Gone() && Visible()) Hide();
    return;
  }
  Hide();
  if (watch.Gone()) return;
  if (below == nullptr && OnDeActivateHide) OnDeActivateHide(this);
}

TATBPopupWindow* TATBPopupWindow::OpenedFrom(HWND Wnd) {
  if (Wnd == nullptr) return nullptr;
  // Each pop-up is owned by the panel of the window it was opened from; the
  // option window holding the first of them is the top of the chain.
  for (TATBPopupWindow* w = this; w != nullptr;) {
    auto* panel = dynamic_cast<TWinControl*>(w->FOwner);
    TWinControl* from = panel != nullptr ? panel->Parent() : nullptr;
    auto* popup = dynamic_cast<TATBPopupWindow*>(from);
    if (popup == nullptr && dynamic_cast<TOptionSelectorWindow*>(from) == nullptr) return nullptr;
    if (from->HandleAllocated() && from->Handle() == Wnd) return w;
    w = popup;
  }
  return nullptr;
}

bool TATBPopupWindow::IsOwnChildPopup(HWND Wnd) const {
  if (Wnd == nullptr) return false;
  for (TATBPopupWindow* p = FPopupPanel->ItemPopup(); p != nullptr && p->Visible(); p = p->PopupPanel()->ItemPopup())
    if (p->HandleAllocated() && p->Handle() == Wnd) return true;
  return false;
}

void TATBPopupWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    Message.Result = (p.X > Width() - 10 && p.Y > Height() - 10) ? HTBOTTOMRIGHT : 0;
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TATBPopupWindow::WMActivate(TMessage& Message) {
  // The inherited handler runs OnActivate or OnDeactivate, and the focus
  // given to the panel its OnEnter: the application may free this window
  // from any of them, and nothing of it is read after.
  TDestroyWatch watch(this);
  TCustomForm::WMActivate(Message);
  if (watch.Gone() || FPopupPanel == nullptr) return;
  if (LOWORD(Message.WParam) != WA_INACTIVE) {
    // Active again before a hide it had coming: it stays.
    KeepShown();
    if (FPopupPanel->HandleAllocated() && FPopupPanel->CanFocus()) FPopupPanel->SetFocus();
    if (watch.Gone()) return;
    // The form under the menu keeps an active caption.
    HWND top = nullptr;
    if (FZadEdevAzi != nullptr && FZadEdevAzi->HandleAllocated()) top = GetParent(FZadEdevAzi->Handle());
    else if (auto* w = dynamic_cast<TWinControl*>(FOwner); w != nullptr && w->HandleAllocated())
      top = GetParent(w->Handle());
    while (top != nullptr)
      if (HWND up = GetParent(top)) top = up;
      else break;
    if (top != nullptr) SendMessage(top, WM_NCACTIVATE, TRUE, 0);
    return;
  }
  if (!Visible()) return;
  const HWND next = reinterpret_cast<HWND>(Message.LParam);
  // An open child pop-up keeps this one up while the activation moves into
  // that child. Moving back into a window this one was opened from closes
  // this one (and its children) only; any other window closes the whole
  // chain, so that a click outside never leaves a stale menu behind.
  if (!FHideOnDeActivate && IsOwnChildPopup(next)) return;
  FBackTo = OpenedFrom(next) != nullptr ? next : nullptr;
  FHideTimer->SetEnabled(true);
}

// ---------------------------------------------------------------------------
// Panel

TATBPopupPanel::TATBPopupPanel(TComponent* AOwner)
    : TATBCustomPopupPanel(AOwner), FItemHeight(24) {  // its scale's once it arranges its items
  SetTabStop(true);
}

TATBPopupPanel::~TATBPopupPanel() {
  FItems = nullptr;
  ViewTree(nullptr);
}

void TATBPopupPanel::ViewTree(TATBMenuItem* Value) {
  TATBMenuItem* root = Value;
  while (root != nullptr && root->FParentItem != nullptr) root = root->FParentItem;
  if (root == FViewedRoot) return;
  if (FViewedRoot != nullptr) {
    auto& v = FViewedRoot->FViewers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FViewedRoot = root;
  if (FViewedRoot != nullptr) FViewedRoot->FViewers.push_back(this);
}

TATBMenuItem* TATBPopupPanel::ItemAt(Integer Index) const {
  return FItems != nullptr ? FItems->GetItem(Index) : nullptr;
}

TAdvCustomToolBar* TATBPopupPanel::WindowToolBar() const {
  auto* w = dynamic_cast<TATBPopupWindow*>(Parent());
  return w != nullptr ? w->ZadEdevAzi() : nullptr;
}

Single TATBPopupPanel::PanelScale() const {
  if (TAdvCustomToolBar* tb = WindowToolBar()) return tb->ToolBarScale();
  return ToolBarScaleOf(this);
}

Integer TATBPopupPanel::Scaled(Integer Size) const { return ScaleToolBarSize(Size, PanelScale()); }

void TATBPopupPanel::SetAdvMenuStyler(TCustomAdvMenuStyler* Value) {
  if (Value == FAdvMenuStyler) return;
  if (FAdvMenuStyler != nullptr) RemoveFreeNotification(FAdvMenuStyler);
  FAdvMenuStyler = Value;
  if (FAdvMenuStyler != nullptr) FAdvMenuStyler->FreeNotification(this);
}

void TATBPopupPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TATBCustomPopupPanel::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  if (FAdvMenuStyler != nullptr && static_cast<TComponent*>(FAdvMenuStyler) == AComponent) {
    FAdvMenuStyler = nullptr;
    if (!ComponentState().Contains(csDestroying)) Invalidate();
  }
  if (FItemPopup != nullptr && static_cast<TComponent*>(FItemPopup) == AComponent) {
    // The application freed the child list: none is open now, and the next
    // opening makes a new one.
    FItemPopup = nullptr;
    FPopupItem = -1;
    if (ComponentState().Contains(csDestroying)) return;
    if (auto* own = dynamic_cast<TATBPopupWindow*>(Parent())) own->SetHideOnDeActivate(true);
  }
}

void TATBPopupPanel::SetItems(TATBMenuItem* Value) {
  if (Value != FItems) {
    // Other items: a child list showing children of the old ones closes
    // (its owner may free them next), and no old index stays hot or open.
    TDestroyWatch watch(this);  // the hide runs the application's events
    HideItemPopup();
    if (watch.Gone()) return;
    FHotItem = FPopupItem = -1;
  }
  FItems = Value;
  ViewTree(FItems);
  if (FItems == nullptr) {
    FHotItem = FPopupItem = -1;
    return;
  }
  ArrangeItems();
}

namespace {

// The action of a button when it belongs to an action list (its image
// index and images then stand for the button's); nullptr otherwise.
TCustomAction* ListedAction(TBasicAction* A) {
  auto* ca = dynamic_cast<TCustomAction*>(A);
  return ca != nullptr && ca->ActionList() != nullptr ? ca : nullptr;
}

bool HasImage(TControl* C) {
  if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(C))
    return b->ImageIndex() >= 0 || (b->Glyph() != nullptr && !b->Glyph()->Empty());
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(C)) {
    if (g->ImageIndex() >= 0 || !g->Picture()->Empty()) return true;
    TCustomAction* a = ListedAction(g->Action());
    return a != nullptr && a->ImageIndex() >= 0;
  }
  return false;
}

}  // namespace

void TATBPopupPanel::ArrangeItems() {
  if (FItems == nullptr) return;
  FItemHeight = Scaled(24);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  Integer w = 0;
  // The image column follows the items the panel has now: the panel is
  // reused, and the last image may have gone since it was last arranged.
  bool images = false;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    TATBMenuItem* it = FItems->GetItem(i);
    // An item with children has room for its arrow; the room is its own,
    // not added once more for every such item.
    w = std::max(w, c->TextWidth(it->Caption()) + 7 + (it->HasChildren() ? Scaled(30) : 0));
    if (it->Objects() != nullptr && HasImage(it->Objects())) images = true;
  }
  FShowImageBar = images;
  if (FAdvMenuStyler != nullptr && FShowIconBar) w += Scaled(FAdvMenuStyler->IconBar()->Size());
  if (FShowImageBar) w += Scaled(FImageBarSize);
  w = std::max(w, Scaled(70));
  Integer y = FMarginY;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    FItems->GetItem(i)->SetBoundRect(TRect{FMarginX, y, FMarginX + w, y + FItemHeight});
    y += FItemHeight + FMarginY;
  }
  SetBounds(Left(), Top(), w + 2 * FMarginX, y);
}

Integer TATBPopupPanel::IndexOfItemAt(Integer X, Integer Y) const {
  if (FItems == nullptr) return -1;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    const TRect r = FItems->GetItem(i)->BoundRect();
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TATBPopupPanel::InvalidateItem(Integer ItemIndex) {
  TATBMenuItem* it = ItemAt(ItemIndex);
  if (it == nullptr || !HandleAllocated()) return;
  const TRect r = it->BoundRect();
  InvalidateRect(Handle(), &r, TRUE);
}

void TATBPopupPanel::SetHotItem(Integer Value) {
  if (Value == FHotItem) return;
  if (FHotItem >= 0) {
    HideItemPopup();
    const Integer old = FHotItem;
    FHotItem = -1;
    InvalidateItem(old);
  }
  FHotItem = Value;
  if (FHotItem >= 0) InvalidateItem(FHotItem);
}

void TATBPopupPanel::ToggleCheck(Integer Index) {
  TATBMenuItem* it = ItemAt(Index);
  if (it == nullptr || it->Objects() == nullptr) return;
  TControl* c = it->Objects();
  TAdvCustomToolBar* tb = WindowToolBar();
  // The list may be older than the control: one that left the toolbar
  // meanwhile is not touched.
  if (tb != nullptr && tb->IndexOfToolBarControl(c) < 0) return;
  c->SetVisible(!c->Visible());
  it->SetChecked(c->Visible());
  InvalidateItem(Index);
  if (tb != nullptr && tb->OnControlVisibleChange) tb->OnControlVisibleChange(tb, c);
}

void TATBPopupPanel::ClickItem(Integer Index) {
  TATBMenuItem* it = ItemAt(Index);
  if (it != nullptr && it->AutoCheck()) ToggleCheck(Index);
}

void TATBPopupPanel::ResetHot() {
  // Closing the child list runs the application's events, which may free
  // this panel.
  TDestroyWatch watch(this);
  HideItemPopup();
  if (watch.Gone()) return;
  FHotItem = -1;
  FPopupItem = -1;
}

namespace {

bool IsOrIsUnder(const TATBMenuItem* Item, const TATBMenuItem* Ancestor) {
  for (const TATBMenuItem* i = Item; i != nullptr; i = i->ParentItem())
    if (i == Ancestor) return true;
  return false;
}

}  // namespace

void TATBPopupPanel::ItemRemoving(const TATBMenuItem* Gone) {
  if (FItems == nullptr || Gone == nullptr) return;
  // Closing a child list runs the application's events, which may free
  // this list, or the item (with one it lies under).
  TDestroyWatch watch(this);
  const std::weak_ptr<char> item = Gone->FLife;
  if (IsOrIsUnder(FItems, Gone)) {
    HideItemPopup();
    // Gone meanwhile, the item told this list as it went; and items the
    // application gave the list from those events are not let go.
    if (watch.Gone() || item.expired() || !IsOrIsUnder(FItems, Gone)) return;
    SetItems(nullptr);
    if (!watch.Gone()) Invalidate();
    return;
  }
  // The child list closes when it shows the item or one under it; it may
  // have heard first and let go already, so the item it was opened for
  // counts too.
  TATBPopupPanel* child = FItemPopup != nullptr ? FItemPopup->PopupPanel() : nullptr;
  if ((child != nullptr && IsOrIsUnder(child->Items(), Gone)) || (FPopupItem >= 0 && ItemAt(FPopupItem) == Gone)) {
    HideItemPopup();
    if (watch.Gone() || item.expired()) return;
  }
  if (FItems == nullptr || Gone->ParentItem() != FItems) return;
  Integer index = 0;
  while (index < FItems->Count() && FItems->GetItem(index) != Gone) ++index;
  // The items after it move up one place.
  const auto follow = [index](Integer& i) {
    if (i == index) i = -1;
    else if (i > index) --i;
  };
  follow(FHotItem);
  follow(FPopupItem);
  Invalidate();
}

// The inherited mouse and key handlers run the application's events, which
// may free the panel (with its toolbar or form): nothing of it is touched
// afterwards.

void TATBPopupPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TATBCustomPopupPanel::MouseMove(Shift, X, Y);
  if (watch.Gone()) return;
  Integer i = IndexOfItemAt(X, Y);
  if (i < 0 || i == FHotItem || Shift.Contains(ssLeft)) return;
  TakeKeysFromPointer();
  if (watch.Gone()) return;
  // Moving the focus ran the application's OnEnter and OnActivate, which
  // may have changed the items.
  i = IndexOfItemAt(X, Y);
  if (i < 0 || i == FHotItem) return;
  SetHotItem(i);
  if (watch.Gone()) return;
  ShowItemPopup();
}

bool TATBPopupPanel::ChainIsActive() const {
  const HWND active = GetActiveWindow();
  auto* w = dynamic_cast<TATBPopupWindow*>(Parent());
  if (active == nullptr || w == nullptr) return false;
  // Up to the first list of the chain (each child list is owned by the
  // panel of the list it was opened from), then down through the lists open.
  for (;;) {
    auto* from = dynamic_cast<TATBPopupPanel*>(w->Owner());
    auto* up = from != nullptr ? dynamic_cast<TATBPopupWindow*>(from->Parent()) : nullptr;
    if (up == nullptr) break;
    w = up;
  }
  for (TATBPopupWindow* x = w; x != nullptr && x->Visible();
       x = x->PopupPanel() != nullptr ? x->PopupPanel()->ItemPopup() : nullptr)
    if (x->HandleAllocated() && x->Handle() == active) return true;
  return false;
}

void TATBPopupPanel::TakeKeysFromPointer() {
  // The keys follow the pointer from list to list of a chain that has them,
  // as in a menu: a child list the pointer goes into takes them from the
  // list it was opened from, and that list takes them back when the pointer
  // comes back onto another of its items. A window outside the chain keeps
  // its keys.
  auto* w = dynamic_cast<TATBPopupWindow*>(Parent());
  if (w == nullptr || !w->Visible() || Focused() || !CanFocus() || !ChainIsActive()) return;
  SetFocus();
}

void TATBPopupPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TATBCustomPopupPanel::MouseUp(Button, Shift, X, Y);
  if (watch.Gone()) return;
  const Integer i = IndexOfItemAt(X, Y);
  if (i < 0) return;
  TATBMenuItem* it = ItemAt(i);
  if (it == nullptr || !it->HasChildren()) {
    ClickItem(i);
    return;
  }
  // A click on an item with children opens them, as in every menu (the
  // pointer may have come with the button held, which opens nothing); one
  // already open stays, whatever the press did to the activation.
  if (i == FPopupItem && FItemPopup != nullptr && FItemPopup->Visible()) {
    FItemPopup->KeepShown();
    return;
  }
  SetHotItem(i);
  if (watch.Gone()) return;
  ShowItemPopup();
}

void TATBPopupPanel::KeyDown(Word& Key, TShiftState Shift) {
  TDestroyWatch watch(this);
  TATBCustomPopupPanel::KeyDown(Key, Shift);
  if (watch.Gone()) return;
  // The keys of a menu: Up and Down move among the items, Right or Enter
  // opens an item's children, Enter or Space checks an item; Left and
  // Escape go back to the list this one was opened from, however it was
  // opened, and Escape closes an outermost list.
  if (Key == VK_UP || Key == VK_DOWN) {
    const bool down = Key == VK_DOWN;
    Key = 0;
    const Integer n = FItems != nullptr ? FItems->Count() : 0;
    if (n == 0) return;
    SetHotItem(FHotItem < 0 ? (down ? 0 : n - 1) : (FHotItem + (down ? 1 : n - 1)) % n);
    return;
  }
  if (Key == VK_RIGHT || Key == VK_RETURN || Key == VK_SPACE) {
    TATBMenuItem* it = ItemAt(FHotItem);
    if (it == nullptr) return;
    const Word k = Key;
    Key = 0;
    if (it->HasChildren()) {
      if (k != VK_SPACE) OpenItemPopupByKey();
      return;
    }
    // A check item's toggle tells the application, which may free the list.
    if (k != VK_RIGHT) ClickItem(FHotItem);
    return;
  }
  if (Key != VK_LEFT && Key != VK_ESCAPE) return;
  auto* w = dynamic_cast<TATBPopupWindow*>(Parent());
  if (TWinControl* opener = w != nullptr && w->Visible() ? OpenerList(w) : nullptr) {
    Key = 0;
    BackToOpener(w, opener);
    return;
  }
  if (Key == VK_LEFT) {
    // A list the application opened from one of its controls goes back to
    // that control.
    auto* from = w != nullptr ? dynamic_cast<TWinControl*>(w->Owner()) : nullptr;
    if (from == nullptr || !w->Visible()) return;
    Key = 0;
    TDestroyWatch self(w);
    if (from->CanFocus()) from->SetFocus();
    if (!self.Gone() && w->Visible()) w->Hide();
    return;
  }
  Key = 0;
  // Escape in the outermost list closes it, as a click outside would.
  if (w != nullptr && w->Visible()) {
    TDestroyWatch watch(w);  // its OnHide may free it, and this panel with it
    w->Hide();
    if (!watch.Gone() && w->OnDeActivateHide) w->OnDeActivateHide(w);
  }
}

TWinControl* TATBPopupPanel::OpenerList(TATBPopupWindow* W) {
  // A child list is owned by the panel of the list it was opened from; the
  // "Add or Remove Buttons" list by the option window's panel.
  if (auto* from = dynamic_cast<TATBPopupPanel*>(W->Owner());
      from != nullptr && dynamic_cast<TATBPopupWindow*>(from->Parent()) != nullptr)
    return from;
  return dynamic_cast<TControlSelectorPanel*>(W->Owner());
}

void TATBPopupPanel::BackToOpener(TATBPopupWindow* W, TWinControl* Opener) {
  if (auto* selector = dynamic_cast<TControlSelectorPanel*>(Opener)) {
    selector->AddAndRemoveListLeft();
    return;
  }
  auto* from = static_cast<TATBPopupPanel*>(Opener);
  // The item whose children this list shows, found again by identity once
  // the application's events ran (they may change the tree).
  const TATBMenuItem* shown = W->PopupPanel() != nullptr ? W->PopupPanel()->Items() : nullptr;
  TDestroyWatch self(W), fromAlive(from);
  // The keys first, then the close: the list it was opened from takes the
  // activation and stays, as a click there does; this one closes alone.
  // The events of both may free either list, the toolbar or the form.
  if (from->CanFocus()) from->SetFocus();
  if (!self.Gone() && W->Visible()) W->Hide();
  if (fromAlive.Gone() || from->FItems == nullptr || shown == nullptr) return;
  // The item that opened it stays lit.
  for (Integer i = 0; i < from->FItems->Count(); ++i)
    if (from->FItems->GetItem(i) == shown) {
      if (from->FHotItem != i) from->SetHotItem(i);
      return;
    }
}

void TATBPopupPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Arrows and Enter move through and open the items, as in a menu.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  TATBCustomPopupPanel::Dispatch(Message);
  if (Message.Msg == CM_MOUSELEAVE && FPopupItem < 0 && FHotItem >= 0) {
    const Integer old = FHotItem;
    FHotItem = -1;
    InvalidateItem(old);
  }
}

// The child list is a window of its own whose events the application may
// handle (OnShow, OnActivate, its panel's OnEnter...) and free it from, or
// this list with it: the panel hears of its end, and the list is looked at
// again after each step that runs them.
void TATBPopupPanel::ShowItemPopup() {
  if (FHotItem < 0 || FHotItem == FPopupItem) return;
  TDestroyWatch self(this);
  HideItemPopup();
  if (self.Gone()) return;
  TATBMenuItem* it = ItemAt(FHotItem);
  if (it == nullptr || !it->HasChildren()) return;
  if (FItemPopup == nullptr) {
    auto* own = dynamic_cast<TATBPopupWindow*>(Parent());
    FItemPopup = new TATBPopupWindow(this);
    FItemPopup->AfterConstruction();
    FItemPopup->SetBorderIcons({});
    FItemPopup->SetBorderStyle(bsNone);
    FItemPopup->SetFormStyle(fsStayOnTop);
    FItemPopup->SetVisible(false);
    FItemPopup->SetBounds(FItemPopup->Left(), FItemPopup->Top(), 10, 10);
    FItemPopup->SetZadEdevAzi(own != nullptr ? own->ZadEdevAzi() : nullptr);
    FItemPopup->OnHide = [this](TObject* Sender) { ItemPopupHidden(Sender); };
    FItemPopup->OnDeActivateHide = [this](TObject* Sender) { ItemPopupDeactivated(Sender); };
  }
  TATBPopupWindow* popup = FItemPopup;
  // This list owns the child list: it went if this one did.
  TDestroyWatch alive(popup);
  TATBPopupPanel* p = popup->PopupPanel();
  // Sizing the child list runs its OnResize, where the application may
  // also change its tree: the opening goes on only while the item is still
  // there, still hot, and still the one the child list shows.
  const std::weak_ptr<char> item = it->FLife;
  const auto opening = [&] {
    return !alive.Gone() && FItemPopup == popup && !item.expired() && ItemAt(FHotItem) == it &&
           popup->PopupPanel() == p && p->Items() == it;
  };
  p->SetShowIconBar(true);
  p->SetAdvMenuStyler(FAdvMenuStyler);
  p->SetItems(it);
  if (!opening()) return;
  FPopupItem = FHotItem;
  popup->SetWindowSize();
  if (!opening()) {
    if (!self.Gone() && FItemPopup == popup && !alive.Gone()) HideItemPopup();
    return;
  }
  if (auto* own = dynamic_cast<TATBPopupWindow*>(Parent())) own->SetHideOnDeActivate(false);
  // Placed by its size; moved onto a monitor of another resolution, the
  // child list is measured again there, and is placed once more by its new
  // size.
  for (int pass = 0; pass < 2; ++pass) {
    const Integer w = popup->Width(), h = popup->Height();
    PlaceBesideItem(popup, it->BoundRect());
    if (!opening()) return;
    if (popup->Width() == w && popup->Height() == h) break;
  }
  // Beside the item without taking the activation: the pointer may go on
  // to another item of this panel, and the keys stay with this list (the
  // keys' own opening gives them to the child list).
  popup->ShowNoActivate();
}

void TATBPopupPanel::PlaceBesideItem(TATBPopupWindow* Popup, const TRect& R) {
  TPoint pt = ClientToScreen(TPoint{R.Right + 2, R.Top});
  // Kept inside the work area of the monitor the item is on (another
  // monitor may lie beside or below the primary one).
  const TPoint itemTopLeft = ClientToScreen(TPoint{R.Left, R.Top});
  const TRect itemOnScreen{itemTopLeft.X, itemTopLeft.Y, itemTopLeft.X + R.Width(), itemTopLeft.Y + R.Height()};
  TMonitor* mon = Screen->MonitorFromRect(itemOnScreen);
  const TRect wa = mon != nullptr ? mon->WorkareaRect() : Screen->WorkAreaRect();
  const Integer w = Popup->Width(), h = Popup->Height();
  if (pt.Y + h + 2 > wa.Bottom) pt.Y = wa.Bottom - h - 2;
  // A list taller than the work area starts on it: its first items stay
  // visible and reachable.
  pt.Y = std::max(pt.Y, wa.Top);
  if (pt.X + w > wa.Right) pt.X = itemTopLeft.X - w;
  // No room on either side of the list (a list near the left edge of a
  // narrow monitor): it stays on the item's monitor over the list rather
  // than open onto the next monitor or past the desktop's edge; one wider
  // than the work area starts on it.
  pt.X = std::max(std::min(pt.X, wa.Right - w), wa.Left);
  Popup->SetBounds(pt.X, pt.Y, w, h);
}

void TATBPopupPanel::ItemPopupRescaled() {
  // Only a child list that shows this panel's open item; one still opening
  // (hidden) is placed by its opening, by its new size.
  TATBPopupWindow* popup = FItemPopup;
  TATBMenuItem* it = ItemAt(FPopupItem);
  if (FPlacingPopup || popup == nullptr || it == nullptr || !popup->Visible() || popup->PopupPanel() == nullptr ||
      popup->PopupPanel()->Items() != it)
    return;
  // Moving it runs its OnResize, and may move it onto a monitor of yet
  // another resolution: it is placed once, by the size it has.
  FPlacingPopup = true;
  TDestroyWatch self(this);
  PlaceBesideItem(popup, it->BoundRect());
  if (!self.Gone()) FPlacingPopup = false;
}

void TATBPopupPanel::OpenItemPopupByKey() {
  if (FHotItem < 0) return;
  TDestroyWatch self(this);
  if (FHotItem != FPopupItem || FItemPopup == nullptr || !FItemPopup->Visible()) ShowItemPopup();
  if (self.Gone() || FItemPopup == nullptr || !FItemPopup->Visible() || FPopupItem != FHotItem) return;
  // Opened from the keyboard, the child list takes the keys, its first item
  // lit.
  TATBPopupPanel* child = FItemPopup->PopupPanel();
  if (child == nullptr) return;
  TDestroyWatch childAlive(child);
  if (child->CanFocus()) child->SetFocus();
  if (childAlive.Gone()) return;
  if (child->HotItem() < 0) child->SetHotItem(0);
}

void TATBPopupPanel::HideItemPopup() {
  if (FItemPopup != nullptr) {
    TDestroyWatch alive(FItemPopup);
    if (FItemPopup->Visible()) FItemPopup->Hide();
    // Freed meanwhile: the panel heard of it (and of its own end, if so).
    if (alive.Gone()) return;
    // The child only borrowed an item of this panel's tree, which its owner
    // may rebuild before the child opens again.
    if (FItemPopup->PopupPanel() != nullptr) FItemPopup->PopupPanel()->SetItems(nullptr);
    if (alive.Gone()) return;
  }
  FPopupItem = -1;
}

void TATBPopupPanel::ItemPopupHidden(TObject*) {
  if (auto* own = dynamic_cast<TATBPopupWindow*>(Parent())) own->SetHideOnDeActivate(true);
  FPopupItem = -1;
}

void TATBPopupPanel::ItemPopupDeactivated(TObject*) {
  if (auto* own = dynamic_cast<TATBPopupWindow*>(Parent()); own != nullptr) {
    TDestroyWatch watch(own);  // its OnHide may free it, and this panel with it
    own->Hide();
    if (!watch.Gone() && own->OnDeActivateHide) own->OnDeActivateHide(own);
  }
}

// ---------------------------------------------------------------------------
// Painting

void TATBPopupPanel::Paint() {
  TATBCustomPopupPanel::Paint();
  if (FItems == nullptr) return;
  TCanvas* c = Canvas();
  const TRect R{FMarginX, FMarginY, Width() - FMarginX, Height() - FMarginY};
  TRect bar{R.Left, R.Top, R.Left, R.Bottom};
  if (FAdvMenuStyler != nullptr && FShowIconBar) {
    TIconBar* ib = FAdvMenuStyler->IconBar();
    bar.Right = R.Left + Scaled(ib->Size()) + (FShowImageBar ? Scaled(FImageBarSize) : 0);
    FillBar(c, ib->Color(), ib->ColorTo() == clNone || ib->Color() == clNone ? clNone : ib->ColorTo(), bar, true, 40);
    FImageBarColor = ib->ColorTo();
  } else if (FShowImageBar && FAdvMenuStyler != nullptr) {
    TIconBar* ib = FAdvMenuStyler->IconBar();
    FImageBarColor = ib->Color();
    FImageBarColorTo = ib->ColorTo();
    bar.Right = R.Left + Scaled(FImageBarSize);
    FillBar(c, FImageBarColor, FImageBarColor == clNone ? clNone : FImageBarColorTo, bar, true, 40);
  }
  for (Integer i = 0; i < FItems->Count(); ++i) DrawItem(i);
}

void TATBPopupPanel::DrawItem(Integer Index) {
  TATBMenuItem* it = ItemAt(Index);
  if (it == nullptr) return;
  TCanvas* c = Canvas();
  const TRect IR = it->BoundRect();
  TRect TR = IR;
  if (Index == FHotItem && FAdvMenuStyler != nullptr) {
    TSelectedItem* si = FAdvMenuStyler->SelectedItem();
    if (si->Color() == clNone || si->ColorTo() == clNone) FillBar(c, si->Color(), clNone, IR, false, 40);
    else toolbar::DrawGradient(c, si->Color(), si->ColorTo(), 40, IR, si->GradientDirection() == ::gdHorizontal);
    Frame(c, si->BorderColor(), IR);
  }
  Integer imageLeft = IR.Left;
  if (FShowIconBar && FAdvMenuStyler != nullptr) {
    const TRect IC{IR.Left, IR.Top, IR.Left + Scaled(FAdvMenuStyler->IconBar()->Size()), IR.Bottom};
    TR.Left = IC.Right;
    imageLeft = IC.Right;
    if (it->AutoCheck()) DrawCheck(Index, TRect{IC.Left + 1, IC.Top + 1, IC.Right - 2, IC.Bottom - 1});
    else if (!FShowImageBar) DrawItemImage(it->Objects(), IC);
  }
  if (FShowImageBar) {
    const TRect MC{imageLeft, IR.Top, imageLeft + Scaled(FImageBarSize), IR.Bottom};
    TR.Left = MC.Right;
    DrawItemImage(it->Objects(), MC);
  }
  TR.Left += 4;
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  String caption = it->Caption();
  c->TextRect(TR, caption, TTextFormat(tfSingleLine | tfVerticalCenter | tfLeft));
  if (it->HasChildren()) DrawSubMenuArrow(IR);
}

void TATBPopupPanel::DrawCheck(Integer Index, TRect CR) {
  TATBMenuItem* it = ItemAt(Index);
  if (it == nullptr || !it->Checked() || !it->Enabled() || FAdvMenuStyler == nullptr) return;
  TCanvas* c = Canvas();
  TColor from, to, border;
  if (Index == FHotItem) {
    TSelectedItem* si = FAdvMenuStyler->SelectedItem();
    from = si->CheckColor();
    to = si->CheckColorTo();
    border = si->BorderColor();
  } else {
    TIconBar* ib = FAdvMenuStyler->IconBar();
    from = ib->CheckColor();
    to = ib->CheckColorTo();
    border = ib->CheckBorder();
  }
  if (to != clNone && from != clNone) toolbar::DrawGradient(c, from, to, 16, CR, true);
  else FillBar(c, from, clNone, CR, true, 16);
  Frame(c, border, CR);
  // The glyphs of the panel's resolution (kept as they are while it stays).
  FAdvMenuStyler->Glyphs()->UpdateResources(PanelScale());
  TBitmap* glyph = FAdvMenuStyler->Glyphs()->Check();
  if (glyph == nullptr || glyph->Empty()) return;
  // The hot item's check box is framed once more in the selected item's border colour.
  if (Index == FHotItem) Frame(c, FAdvMenuStyler->SelectedItem()->BorderColor(), CR);
  c->Draw(CR.Left + (CR.Width() - glyph->Width()) / 2, CR.Top + (CR.Height() - glyph->Height()) / 2, glyph);
}

void TATBPopupPanel::DrawItemImage(TControl* C, const TRect& R) {
  auto* b = dynamic_cast<TAdvCustomToolBarButton*>(C);
  auto* g = dynamic_cast<TAdvCustomGlowButton*>(C);
  if (b == nullptr && g == nullptr) return;
  TCanvas* c = Canvas();
  // The toolbar's images; a listed action's image index, and its list's
  // images when it has some, stand for the button's.
  TAdvCustomToolBar* tb = WindowToolBar();
  TCustomImageList* L = tb != nullptr ? tb->Images() : nullptr;
  Integer index = b != nullptr ? b->ImageIndex() : g->ImageIndex();
  if (TCustomAction* a = ListedAction(b != nullptr ? b->Action() : g->Action())) {
    index = a->ImageIndex();
    if (a->ActionList()->Images() != nullptr) L = a->ActionList()->Images();
  }
  if (index >= 0 && L != nullptr) {
    if (L->Width() <= R.Width() && L->Height() <= R.Height()) {
      L->Draw(c, R.Left + (R.Width() - L->Width()) / 2, R.Top + (R.Height() - L->Height()) / 2, index);
      return;
    }
    // A list larger than the column: its image shrinks into the column.
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(L->Width(), L->Height());
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(TRect{0, 0, L->Width(), L->Height()});
    L->Draw(bmp.Canvas(), 0, 0, index);
    bmp.SetTransparentColor(clFuchsia);
    bmp.SetTransparentMode(tmFixed);
    bmp.SetTransparent(true);
    c->StretchDraw(R, &bmp);
    return;
  }
  TGraphic* picture = nullptr;
  Integer w = 0, h = 0;
  if (b != nullptr) {
    picture = b->Glyph();
    if (picture != nullptr && !picture->Empty()) {
      w = picture->Width();
      h = picture->Height();
    }
  } else {
    TGDIPPicture* p = g->Picture();
    if (!p->Empty() && p->GetImageSizes()) {
      picture = p;
      w = p->Width();
      h = p->Height();
    }
  }
  if (picture == nullptr || picture->Empty() || w <= 0 || h <= 0) return;
  if (w <= R.Width() && h <= R.Height())
    c->Draw(R.Left + (R.Width() - w) / 2, R.Top + (R.Height() - h) / 2, picture);
  else
    c->StretchDraw(R, picture);
}

void TATBPopupPanel::DrawSubMenuArrow(const TRect& BR) {
  if (FAdvMenuStyler == nullptr) return;
  TMenuGlyphs* g = FAdvMenuStyler->Glyphs();
  g->UpdateResources(PanelScale());
  TBitmap* bm = g->SubMenu();
  if (bm == nullptr || bm->Empty()) return;
  const Integer m = (BR.Top + BR.Bottom - 5) / 2;
  TRect box{BR.Right - 8, m, BR.Right - 5, m + 6};
  CenterRect(box, bm->Width(), bm->Height());
  Canvas()->Draw(box.Left, box.Top, bm);
}

}  // namespace toolbar
