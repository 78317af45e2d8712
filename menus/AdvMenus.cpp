/*
 * Turns VCL pop-up and main menus into owner-drawn menus. Each item's measure and draw events are
 * routed through small thunks to the owning menu, which sizes and paints the item with its current
 * styler. That styler is one of three: one set from outside, an office styler picked by style, or
 * an internal one the menu creates and owns. Free notifications keep these styler and image-list
 * pointers cleared when the components are destroyed. Nested BeginUpdate/EndUpdate calls hold back
 * handler installation and redraws. The main menu also subclasses the MDI client window so it can
 * rebuild the Window menu's list of children itself.
 */
#include "menus/AdvMenus.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "menus/MenuEngine.h"
#include "menus/MenuPaint.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StrUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace {

constexpr Integer kAdvMenuVersionNr = 0x0207010B;
// The shortcut that marks the separator before the MDI window list, and the list's radio group.
constexpr TShortCut kMDIWindowListMarker = 0xABCD;
constexpr Byte kMDIWindowListGroup = 205;

String AdvMenuVersionText(Integer Nr) {
  const auto v = static_cast<Cardinal>(Nr);
  return IntToStr(Integer(v >> 24)) + u"." + IntToStr(Integer((v >> 16) & 0xFF)) + u"." +
         IntToStr(Integer((v >> 8) & 0xFF)) + u"." + IntToStr(Integer(v & 0xFF));
}

// Returns early once this menu's draw thunk is in place. A measure or draw handler is replaced
// only when it is empty or is already a thunk, which may belong to another menu, so the
// application's own handlers stay. An item with OnDrawItem set never gets the advanced draw thunk.
void InstallOnItem(TMenu* Menu, TMenuItem* Item) {
  if (auto* t = Item->OnAdvancedDrawItem.target<TAdvMenuDrawThunk>(); t != nullptr && t->Menu == Menu) return;
  if (!Item->OnMeasureItem || Item->OnMeasureItem.target<TAdvMenuMeasureThunk>() != nullptr)
    Item->OnMeasureItem = TAdvMenuMeasureThunk{Menu};
  if ((!Item->OnAdvancedDrawItem || Item->OnAdvancedDrawItem.target<TAdvMenuDrawThunk>() != nullptr) &&
      !Item->OnDrawItem)
    Item->OnAdvancedDrawItem = TAdvMenuDrawThunk{Menu};
}

// Visits only the children of Item, not Item itself, at every depth.
void InstallRecursive(TMenu* Menu, TMenuItem* Item, bool Recursive) {
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* c = Item->Items(i);
    InstallOnItem(Menu, c);
    if (Recursive) InstallRecursive(Menu, c, true);
  }
}

}  // namespace

// Dispatches on the menu's dynamic type; a menu of any other type measures nothing.
void TAdvMenuMeasureThunk::operator()(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) const {
  if (auto* p = dynamic_cast<TAdvPopupMenu*>(Menu)) p->ExpandItemWidth(Sender, ACanvas, Width, Height);
  else if (auto* m = dynamic_cast<TAdvMainMenu*>(Menu)) m->ExpandItemWidth(Sender, ACanvas, Width, Height);
}

void TAdvMenuDrawThunk::operator()(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) const {
  if (auto* p = dynamic_cast<TAdvPopupMenu*>(Menu)) p->AdvancedDrawItem(Sender, ACanvas, ARect, State);
  else if (auto* m = dynamic_cast<TAdvMainMenu*>(Menu)) m->AdvancedDrawItem(Sender, ACanvas, ARect, State);
}

// Does nothing while the menu is still streaming in; Loaded calls it again afterwards. With a null
// Item it walks the root's children, and Recursive false then reaches only the bar or top-level
// items.
void InstallItemHandlers(TMenu* Menu, TMenuItem* Item, bool Recursive) {
  if (Menu == nullptr || Menu->ComponentState().Contains(csLoading)) return;
  if (Item != nullptr) {
    InstallOnItem(Menu, Item);
    if (Recursive) InstallRecursive(Menu, Item, true);
    return;
  }
  InstallRecursive(Menu, Menu->Items(), Recursive);
}

void RefreshMenu(TMenu* Menu, bool Rebuild) {
  if (auto* p = dynamic_cast<TAdvPopupMenu*>(Menu)) p->DoRefreshMenu(Rebuild);
  else if (auto* m = dynamic_cast<TAdvMainMenu*>(Menu)) m->DoRefreshMenu(Rebuild);
}

void NotifyMenuChanged(TMenu* Menu, bool Rebuild) { RefreshMenu(Menu, Rebuild); }

// ---------------------------------------------------------------------------
// TAdvMenuCommon

namespace {
// An outside styler points at the menu it was last set on. Cancelling the
// free notification cancels it both ways, so a menu that leaves the styler
// must also clear that pointer: the styler would not hear of its end.
void LeaveStyler(TCustomAdvMenuStyler* Styler, TMenu* Menu) {
  if (Styler == nullptr) return;
  // Clears the pointer only if the styler still points at this menu, so a styler already moved to
  // another menu keeps its menu.
  if (Styler->Menu() == Menu) Styler->SetMenu(nullptr);
  Styler->RemoveFreeNotification(Menu);
}
}  // namespace

// The external styler pointer is dropped without leaving it. Every caller has already left or
// forgotten that styler.
void TAdvMenuCommon::UseInternalStyler(TCustomAdvMenuStyler* Styler) {
  FMenuStyler = nullptr;
  Styler->SetName(u"InternalMenuStyler");
  FInternalMenuStyler = Styler;
  FCurrentMenuStyler = Styler;
}

// Returns false when nothing changes, so callers can skip their follow-up work. A null Value falls
// back to a freshly made internal styler.
bool TAdvMenuCommon::AssignMenuStyler(TMenu* Menu, TCustomAdvMenuStyler* Value,
                                      const std::function<void()>& MakeInternal) {
  if (Value == FMenuStyler) return false;
  LeaveStyler(FMenuStyler, Menu);
  if (Value != nullptr) {
    // An internal styler that is still loading is kept here. Loaded's DropUnusedInternalStyler
    // frees it once it is no longer current.
    if (FInternalMenuStyler != nullptr && !FInternalMenuStyler->ComponentState().Contains(csLoading)) {
      std::unique_ptr<TCustomAdvMenuStyler> gone(FInternalMenuStyler);
      FInternalMenuStyler = nullptr;
    }
    FMenuStyler = Value;
    FCurrentMenuStyler = Value;
    Value->FreeNotification(Menu);
  } else {
    MakeInternal();
  }
  // Whichever styler ended up current is pointed at this menu.
  FCurrentMenuStyler->SetMenu(Menu);
  return true;
}

// An external styler takes precedence: the style is not even recorded, and the call returns false.
// tsCustom is recorded but leaves the current styler as it is.
bool TAdvMenuCommon::ApplyOfficeStyle(TMenu* Menu, TVornStyle AStyle) {
  if (FMenuStyler != nullptr) return false;
  FVornStyle = AStyle;
  if (AStyle == tsCustom) return false;
  // One office styler per menu, made on the first style and reused afterwards.
  if (FOfficeStyler == nullptr) FOfficeStyler = new TAdvMenuOfficeStyler(Menu);  // owned by the menu
  FOfficeStyler->SetComponentStyle(AStyle);
  FCurrentMenuStyler = FOfficeStyler;
  FOfficeStyler->SetMenu(Menu);
  return true;
}

// Moves the free notification to the new list, so that its destruction reaches Notification and
// clears this pointer.
void TAdvMenuCommon::AssignDisabledImages(TMenu* Menu, TCustomImageList* Value) {
  if (FDisabledImages != nullptr) FDisabledImages->RemoveFreeNotification(Menu);
  FDisabledImages = Value;
  if (Value != nullptr) Value->FreeNotification(Menu);
}

// After loading, an internal styler that lost out to a streamed external or office styler is
// freed.
void TAdvMenuCommon::DropUnusedInternalStyler() {
  if (FInternalMenuStyler != nullptr && FInternalMenuStyler != FCurrentMenuStyler) {
    std::unique_ptr<TCustomAdvMenuStyler> gone(FInternalMenuStyler);
    FInternalMenuStyler = nullptr;
  }
}

// Each branch clears the field that referred to the removed component and falls back to the
// internal styler. If the internal styler itself was removed while current, the current styler
// becomes null. A replacement is made only when the menu is not being destroyed and the styler was
// not one of the menu's own components.
void TAdvMenuCommon::ForgetComponent(TMenu* Menu, TComponent* AComponent, const std::function<void()>& MakeInternal) {
  if (AComponent == FInternalMenuStyler) {
    FInternalMenuStyler = nullptr;
    if (FCurrentMenuStyler == AComponent) FCurrentMenuStyler = nullptr;
  }
  if (AComponent == FOfficeStyler) {
    FOfficeStyler = nullptr;
    if (FCurrentMenuStyler == AComponent) FCurrentMenuStyler = FInternalMenuStyler;
  }
  if (AComponent == FMenuStyler) {
    // Forgotten also while the menu goes too (an owner destroying both):
    // the menu's own destruction would otherwise reach the freed styler.
    FMenuStyler = nullptr;
    if (FCurrentMenuStyler == AComponent) FCurrentMenuStyler = FInternalMenuStyler;
    if (!Menu->ComponentState().Contains(csDestroying) && AComponent->Owner() != Menu) MakeInternal();
  }
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}


// The external styler is left, the internal one is freed when this scope ends, and the office
// styler is left to the menu, which owns it.
void TAdvMenuCommon::ReleaseStylers(TMenu* Menu) {
  LeaveStyler(FMenuStyler, Menu);
  FMenuStyler = nullptr;
  std::unique_ptr<TCustomAdvMenuStyler> internal(FInternalMenuStyler);
  FInternalMenuStyler = nullptr;
  FCurrentMenuStyler = nullptr;
}

// Calls nest: only the call that brings the count back to zero ends the update.
void TAdvMenuCommon::EnterMenuUpdate() {
  FMenuUpdating = true;
  ++FUpdateRef;
}

bool TAdvMenuCommon::LeaveMenuUpdate() {
  // The count never goes below zero. After two BeginUpdates, three LeaveMenuUpdate calls return
  // false, true, true. The caller clears FMenuUpdating itself.
  if (FUpdateRef > 0) --FUpdateRef;
  return FUpdateRef == 0;
}

// The class library switches the desktop's menu animation off for the whole
// session; this desktop has no such setting, and a program should not change
// other programs' behaviour anyway, so nothing is switched.
void SwitchMenuAnimationOff() {}

// ---------------------------------------------------------------------------
// TAdvPopupMenu

TAdvPopupMenu::TAdvPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {
  // Owner drawing makes the system send the measure and draw requests. The internal styler is
  // created so that a current styler exists from the start.
  SetOwnerDraw(true);
  FOpacity = 255;
  FUpdateRef = 0;
  FMenuUpdating = false;
  CreateInternalStyler();
  FShowNotes = true;
  FActionImage = aiNormal;
  FVornStyle = tsCustom;
}

TAdvPopupMenu::~TAdvPopupMenu() {
  ReleaseStylers(this);
}

void TAdvPopupMenu::CreateInternalStyler() {
  UseInternalStyler(new TCustomAdvMenuStyler(this));  // owned by the menu as a component
}

void TAdvPopupMenu::SetMenuStyler(TCustomAdvMenuStyler* Value) {
  AssignMenuStyler(this, Value, [this] { CreateInternalStyler(); });
}

void TAdvPopupMenu::SetComponentStyle(TVornStyle AStyle) { ApplyOfficeStyle(this, AStyle); }

void TAdvPopupMenu::SetDisabledImages(TCustomImageList* Value) { AssignDisabledImages(this, Value); }

String TAdvPopupMenu::Version() const { return AdvMenuVersionText(GetVersionNr()); }
Integer TAdvPopupMenu::GetVersionNr() const { return kAdvMenuVersionNr; }

void TAdvPopupMenu::UpdateItems() { TPopupMenu::UpdateItems(); }

// Rebuild recreates the system menu items. The open menu window, if any, is invalidated so it
// repaints with the new look.
void TAdvPopupMenu::DoRefreshMenu(bool Rebuild) {
  if (Rebuild) UpdateItems();
  if (TWinControl* w = ActiveMenuWindow()) w->Invalidate();
}

void TAdvPopupMenu::BeginUpdate() { EnterMenuUpdate(); }

// Only at the outermost end are handlers installed on every item added during the update.
void TAdvPopupMenu::EndUpdate() {
  if (LeaveMenuUpdate()) {
    InstallItemHandlers(this, nullptr, true);
    FMenuUpdating = false;
  }
}

// Installation was skipped during loading. Owner drawing is forced again, whatever value was
// streamed in.
void TAdvPopupMenu::Loaded() {
  TPopupMenu::Loaded();
  SetOwnerDraw(true);
  InstallItemHandlers(this, nullptr, true);
  DropUnusedInternalStyler();
}

void TAdvPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  // Only removals matter; the shared helper clears every pointer that referred to the component.
  ForgetComponent(this, AComponent, [this] { CreateInternalStyler(); });
}

// Direct updates install handlers on the changed item's subtree and repaint unless an update is
// running. Otherwise, outside an update, handlers are installed on all items, and inside one the
// menu is only repainted. The inherited call gets the original Rebuild.
void TAdvPopupMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  if (FDirectUpdate) {
    InstallItemHandlers(this, Source, true);
    if (!FMenuUpdating) RefreshMenu(this, false);
  } else if (!FMenuUpdating) {
    InstallItemHandlers(this, nullptr, true);
  } else {
    RefreshMenu(this, false);
  }
  TPopupMenu::MenuChanged(Sender, Source, Rebuild);
}

void TAdvPopupMenu::ExpandItemWidth(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  MeasureMenuItem(item, ACanvas, Width, Height, IsSideBarVisibleFor(item));
}

void TAdvPopupMenu::AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  // The drawn item stops MenuEdgeWidth short of the right edge.
  ARect.Right -= MenuEdgeWidth;
  DrawMenuItem(item, ACanvas, ARect, IsSideBarVisibleFor(item), State);
}

// An empty menu has nothing to measure and opens unchanged.
void TAdvPopupMenu::Popup(Integer X, Integer Y) {
  if (Items()->Count() == 0) {
    TPopupMenu::Popup(X, Y);
    return;
  }
  // The first item is measured through the pop-up list window, starting from 10 by 10, to learn
  // the width that X is adjusted by.
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = Items()->Items(0)->Command();
  mis.itemWidth = 10;
  mis.itemHeight = 10;
  // The item's own OnMeasureItem is the application's: it may free the menu.
  TDestroyWatch watch(this);
  // SendMessage runs the measure handlers synchronously, before the watch is checked.
  SendMessage(PopupListWindow(), WM_MEASUREITEM, 0, LPARAM(&mis));
  if (watch.Gone()) return;
  const Integer IW = Integer(mis.itemWidth);
  const Integer A = MenuEdgeWidth;
  // The right edge of the monitor the menu opens on (a monitor need not
  // start at 0, nor be the primary one).
  Integer desktopLeft = 0, desktop = GetSystemMetrics(SM_CXSCREEN);
  if (Screen != nullptr)
    if (TMonitor* m = Screen->MonitorFromPoint(TPoint{X, Y})) {
      desktopLeft = m->BoundsRect().Left;
      desktop = m->BoundsRect().Right;
    }
  // With paRight the menu extends left of X: it moves right by A only if the full width plus A
  // still fits. With paLeft it moves right by A once its right edge comes within 3A of the monitor
  // edge; for example X=1800, IW=100 and a right edge of 1920 shift when A is at least 7. Centred
  // menus move by A/2.
  if (Alignment() == paRight) {
    if (X - A - (IW + A) >= desktopLeft) X += A;
  } else if (Alignment() == paLeft) {
    if (X + IW + 3 * A >= desktop) X += A;
  } else {
    X += A / 2;
  }
  // X is kept on the monitor, at most its last column.
  X = std::min(X, desktop - 1);
  SwitchMenuAnimationOff();
  // The inherited pop-up raises OnClose once the menu has closed.
  TPopupMenu::Popup(X, Y);
}

void TAdvPopupMenu::PopupAtControl(TControl* AControl, TPopupControlPosition Position, Integer DeltaX,
                                   Integer DeltaY) {
  if (AControl == nullptr) return;
  // ClientOrigin is in screen coordinates, so each position offsets the control's client corner.
  // DeltaX and DeltaY apply after the corner is chosen.
  TPoint P = AControl->ClientOrigin();
  switch (Position) {
    case pcpBottomLeft: P.Y += AControl->Height(); break;
    case pcpBottomRight:
      P.X += AControl->Width();
      P.Y += AControl->Height();
      break;
    case pcbTopLeft: break;
    case pcpTopRight: P.X += AControl->Width(); break;
    case pcpCenter:
      P.X += AControl->Width() / 2;
      P.Y += AControl->Height() / 2;
      break;
  }
  Popup(P.X + DeltaX, P.Y + DeltaY);
}

void TAdvPopupMenu::PopupAtCursor() {
  TPoint P;
  // The cursor position is in screen coordinates, as Popup expects.
  GetCursorPos(&P);
  Popup(P.X, P.Y);
}

// ---------------------------------------------------------------------------
// TAdvMainMenu

TAdvMainMenu::TAdvMainMenu(TComponent* AOwner) : TMainMenu(AOwner) {
  SetOwnerDraw(true);
  FOpacity = 255;
  FUpdateRef = 0;
  FMenuUpdating = false;
  CreateInternalStyler();
  FShowNotes = true;
  FActionImage = aiNormal;
  FVornStyle = tsCustom;
}

TAdvMainMenu::~TAdvMainMenu() {
  // The MDI client's window procedure is restored before the object instance it points at is
  // freed. Without this, the client would call into freed code.
  UnhookMDIClient();
  if (FClientProc != 0) FreeObjectInstance(std::exchange(FClientProc, 0));
  ReleaseStylers(this);
}

void TAdvMainMenu::CreateInternalStyler() {
  UseInternalStyler(new TAdvMenuStyler(this));  // owned by the menu as a component
}

void TAdvMainMenu::SetMenuStyler(TCustomAdvMenuStyler* Value) {
  if (!AssignMenuStyler(this, Value, [this] { CreateInternalStyler(); })) return;
  // Runs only when the styler actually changed; from then on, font changes repaint the bar.
  FCurrentMenuStyler->Font()->OnChange = [this](TObject*) { RefreshMenu(this, false); };
}

void TAdvMainMenu::SetComponentStyle(TVornStyle AStyle) {
  // In these cases nothing is restyled, so no update bracket is needed. Otherwise EndUpdate
  // repaints the bar once.
  if (FMenuStyler != nullptr || AStyle == tsCustom) {
    ApplyOfficeStyle(this, AStyle);
    return;
  }
  // The bar repaints once, with the new style.
  BeginUpdate();
  ApplyOfficeStyle(this, AStyle);
  EndUpdate();
}

void TAdvMainMenu::SetDisabledImages(TCustomImageList* Value) { AssignDisabledImages(this, Value); }

String TAdvMainMenu::Version() const { return AdvMenuVersionText(GetVersionNr()); }
Integer TAdvMainMenu::GetVersionNr() const { return kAdvMenuVersionNr; }

void TAdvMainMenu::UpdateItems() { TMainMenu::UpdateItems(); }

void TAdvMainMenu::RedrawMenuBar() {
  if (TWinControl* w = ActiveMenuWindow()) w->Invalidate();
  // DrawMenuBar repaints the bar on the form's window, which only exists once it has a handle.
  if (WindowHandle() != nullptr) DrawMenuBar(WindowHandle());
}

// Rebuild recreates the items. On an MDI frame or child, the client window is also subclassed.
void TAdvMainMenu::DoRefreshMenu(bool Rebuild) {
  if (Rebuild) UpdateItems();
  // Class-library styles are never active here: the MDI client is always looked for.
  if (const HWND client = GetMDIClientHandle()) {
    // One object instance is made per menu and reused on every later hook.
    if (FClientProc == 0) FClientProc = MakeObjectInstance([this](TMessage& M) { MDIClientWndProc(M); });
    // Hooks only if the client is not already running this menu's procedure. The previous hook is
    // undone first, so at most one client window is hooked. The old procedure is also stored in
    // the client's user data.
    if (GetWindowLong(client, GWL_WNDPROC) != FClientProc) {
      UnhookMDIClient();
      FOldWndHandle = client;
      FOldWndProcPtr = GetWindowLong(client, GWL_WNDPROC);
      SetWindowLong(client, GWL_WNDPROC, FClientProc);
      SetWindowLong(client, GWL_USERDATA, FOldWndProcPtr);
    }
  }
  RedrawMenuBar();
}

void TAdvMainMenu::UnhookMDIClient() {
  // The fields are cleared first, so a second call does nothing. A client window that was already
  // destroyed is not touched.
  const HWND wnd = std::exchange(FOldWndHandle, nullptr);
  const WNDPROC old = std::exchange(FOldWndProcPtr, 0);
  if (wnd == nullptr || !IsWindow(wnd)) return;
  SetWindowLong(wnd, GWL_WNDPROC, old);
  SetWindowLong(wnd, GWL_USERDATA, 0);
}

// Returns null while destroying, so no new hook is made then. For an MDI child the parent is the
// MDI client window; for a frame it is the frame's ClientHandle.
HWND TAdvMainMenu::GetMDIClientHandle() {
  if (ComponentState().Contains(csDestroying)) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (form == nullptr || !form->HandleAllocated()) return nullptr;
  if (form->FormStyle() == fsMDIChild) return form->Parent() != nullptr ? form->Parent()->Handle() : nullptr;
  if (form->FormStyle() == fsMDIForm) return form->ClientHandle();
  return nullptr;
}

void TAdvMainMenu::MDIClientWndProc(TMessage& M) {
  // Every message except the refresh goes to the saved procedure unchanged.
  if (M.Msg != WM_MDIREFRESHMENU) {
    M.Result = CallWindowProc(FOldWndProcPtr, FOldWndHandle, M.Msg, M.WParam, M.LParam);
    return;
  }
  M.Result = 0;
  TCustomForm* form = nullptr;
  // The frame is found by matching the hooked window against each MDI frame's client handle.
  if (Screen != nullptr)
    for (Integer i = 0; i < Screen->FormCount() && form == nullptr; ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f->FormStyle() == fsMDIForm && f->HandleAllocated() && f->ClientHandle() == FOldWndHandle) form = f;
    }
  if (form == nullptr || form->WindowMenu() == nullptr) return;
  auto* menu = dynamic_cast<TAdvMainMenu*>(form->Menu());
  if (menu == nullptr) return;
  TMenuItem* windowMenu = form->WindowMenu();
  menu->BeginUpdate();
  try {
    // The separator is found by its shortcut. If it is missing or is not a separator, a new one is
    // appended to the end of the Window menu; otherwise every item after it is deleted, so the
    // list is rebuilt from scratch.
    TMenuItem* marker = menu->FindItem(kMDIWindowListMarker, fkShortCut);
    if (marker == nullptr || marker->Caption() != u"-") {
      marker = new TMenuItem(menu);
      marker->SetCaption(u"-");
      marker->SetShortCut(kMDIWindowListMarker);
      marker->SetVisible(form->MDIChildCount() > 0);
      windowMenu->Add(marker);
    } else {
      const Integer at = windowMenu->IndexOf(marker);
      if (at >= 0)
        while (windowMenu->Count() > at + 1) windowMenu->Delete(windowMenu->Count() - 1);
      // The separator shows exactly while there are children to list.
      marker->SetVisible(form->MDIChildCount() > 0);
    }
    // The children by caption; equal captions both stay.
    std::vector<std::pair<String, HWND>> children;
    for (Integer i = 0; i < form->MDIChildCount(); ++i) {
      TCustomForm* c = form->MDIChildren(i);
      if (c != nullptr && !c->ComponentState().Contains(csDestroying) && c->HandleAllocated())
        children.emplace_back(c->Caption(), c->Handle());
    }
    // CompareText ignores case, and the stable sort keeps equal captions in MDIChildren order.
    // Children "b" and "A" become "1 A" and "2 b".
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    TCustomForm* active = form->ActiveMDIChild();
    const HWND activeWnd = active != nullptr && active->HandleAllocated() ? active->Handle() : nullptr;
    Integer n = 1;
    for (const auto& [caption, wnd] : children) {
      auto* item = new TMenuItem(menu);
      item->SetCaption(IntToStr(n++) + u" " + caption);
      // The Tag carries the child's window handle; MDIWindowItemClick activates the child through
      // it.
      item->SetTag(reinterpret_cast<NativeInt>(wnd));
      item->OnClick = [menu](TObject* Sender) { menu->MDIWindowItemClick(Sender); };
      item->SetRadioItem(true);
      item->SetGroupIndex(kMDIWindowListGroup);
      windowMenu->Add(item);
      // Only the active child's entry is checked, once it is in the Window menu with its radio
      // group set.
      item->SetChecked(wnd == activeWnd);
    }
  } catch (...) {
    // The update count stays balanced when building the list throws, and the exception is passed
    // on.
    menu->EndUpdate();
    throw;
  }
  menu->EndUpdate();
  // The menu's handle is returned as the message result.
  M.Result = reinterpret_cast<LRESULT>(menu->Handle());
}

void TAdvMainMenu::MDIWindowItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  // A Tag of 0 means no child window is attached.
  if (item == nullptr || item->Tag() == 0) return;
  const HWND client = GetMDIClientHandle();
  if (client == nullptr) return;
  // The child's activation runs the application's handlers: they may free
  // the item (its menu, or the whole frame).
  TDestroyWatch watch(item);
  // The item is checked only if activation returned 0 and the item still exists.
  if (SendMessage(client, WM_MDIACTIVATE, WPARAM(item->Tag()), 0) == 0 && !watch.Gone()) item->SetChecked(true);
}

// Paints the active MDI child's icon into the frame's window DC, left of the first bar item,
// between x=4 and ARect.Left. It draws only when the small-icon width fits within ARect.Left.
void TAdvMainMenu::DrawMDIChildIcon(TMenuItem* Item, const TRect& ARect) {
  // The first bar item (or an item of no bar: its drop-down rows start at the left edge).
  const Integer index = Items()->IndexOf(Item);
  if ((index != 0 && index >= 0) || ARect.Left < 5) return;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (form == nullptr || form->FormStyle() != fsMDIForm || !form->HandleAllocated()) return;
  TCustomForm* child = form->ActiveMDIChild();
  if (child == nullptr || !child->HandleAllocated()) return;
  // The child's small icon: the small one, else the second small one, else the big one.
  HICON source = nullptr;
  for (WPARAM kind : {ICON_SMALL, ICON_SMALL2, ICON_BIG})
    if (source == nullptr) source = reinterpret_cast<HICON>(SendMessage(child->Handle(), WM_GETICON, kind, 0));
  if (source == nullptr) return;
  // The icon from WM_GETICON belongs to the child, so a copy is drawn and destroyed.
  HICON icon = CopyIcon(source);
  if (icon == nullptr) return;
  const Integer size = GetSystemMetrics(SM_CXSMICON);
  const TRect IR{4, ARect.Top, ARect.Left, ARect.Bottom};
  if (size <= IR.Right) {
    const HWND wnd = form->Handle();
    if (HDC dc = GetWindowDC(wnd)) {
      TCanvas canvas;
      canvas.SetHandle(dc);
      TRootItem* ri = FCurrentMenuStyler->RootItem();
      if (ri->GradientDirection() == gdVertical) {
        DrawGradientRect(nullptr, &canvas, IR, ri->Color(), ri->ColorTo(), gdVertical);
      } else {
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(ri->Color());
        canvas.FillRect(IR);
      }
      // The 16x16 icon is right-aligned and 2 pixels below the top. With ARect.Left=24 it covers x
      // 8 to 24.
      DrawIconEx(canvas.Handle(), IR.Right - 16, IR.Top + 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
      // The canvas is detached before the DC is released, so it never uses a released DC.
      canvas.SetHandle(nullptr);
      ReleaseDC(wnd, dc);
    }
  }
  DestroyIcon(icon);
}

void TAdvMainMenu::Refresh() { RefreshMenu(this, true); }

void TAdvMainMenu::BeginUpdate() { EnterMenuUpdate(); }

void TAdvMainMenu::EndUpdate() {
  // As in the pop-up menu, plus a single bar redraw at the outermost end.
  if (LeaveMenuUpdate()) {
    InstallItemHandlers(this, nullptr, true);
    RedrawMenuBar();
    FMenuUpdating = false;
  }
}

void TAdvMainMenu::Loaded() {
  TMainMenu::Loaded();
  SetOwnerDraw(true);
  InstallItemHandlers(this, nullptr, true);
  DropUnusedInternalStyler();
  // Hiding and reshowing the first bar item leaves it visible but raises item changes.
  if (Items()->Count() > 0) {
    Items()->Items(0)->SetVisible(false);
    Items()->Items(0)->SetVisible(true);
  }
  // Repaints the bar and hooks the MDI client, now that the owner form exists.
  RefreshMenu(this, false);
}

void TAdvMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  ForgetComponent(this, AComponent, [this] { CreateInternalStyler(); });
}

// Rebuild is ignored: the inherited call always rebuilds. Inside an update, handlers are installed
// on all items; outside one, the bar is repainted.
void TAdvMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  (void)Rebuild;
  if (FDirectUpdate) {
    InstallItemHandlers(this, Source, true);
    if (!FMenuUpdating) RefreshMenu(this, false);
  } else if (FMenuUpdating) {
    InstallItemHandlers(this, nullptr, true);
  } else {
    RefreshMenu(this, false);
  }
  TMainMenu::MenuChanged(Sender, Source, true);
}

void TAdvMainMenu::ExpandItemWidth(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  MeasureMenuItem(item, ACanvas, Width, Height, IsSideBarVisibleFor(item));
}

void TAdvMainMenu::AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  // Nothing is drawn during an update; EndUpdate redraws the bar afterwards.
  if (FUpdateRef > 0) return;
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item == nullptr) return;
  const bool bar = IsBarItem(item);
  // Bar items keep their full rectangle; only drop-down rows lose the edge strip.
  if (!bar) ARect.Right -= MenuEdgeWidth;
  if (bar && Items()->Count() > 0 && Items()->Items(0) == item) SwitchMenuAnimationOff();
  DrawMDIChildIcon(item, ARect);
  DrawMenuItem(item, ACanvas, ARect, IsSideBarVisibleFor(item), State);
}
