// The menu bar of a form: layout, painting through the item hooks, and the
// modal menu mode (drop-downs and keyboard mode).
#include "platform/vcl/MenuBar.h"

#include <algorithm>
#include <utility>

#include "platform/vcl/Application.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/MenuLoopInternal.h"
#include "platform/win/Keyboard.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace {

// Space the bar leaves each side of an item's measured width, as the window system spaces its bar items.
constexpr Integer kMenuBarItemPadding = 6;

// The registry of every existing bar, built on first use; the constructor adds a bar and the
// destructor removes it, so code that ran a nested message loop can ask whether its bar still
// exists.
std::vector<TMenuBar*>& LiveMenuBars() {
  static std::vector<TMenuBar*> bars;
  return bars;
}

// A linear search of the registry; after any call that pumps messages, a false answer means the
// bar was destroyed meanwhile and none of its members may be touched.
bool MenuBarAlive(const TMenuBar* Bar) {
  return std::find(LiveMenuBars().begin(), LiveMenuBars().end(), Bar) != LiveMenuBars().end();
}

// Maps a form's window to its bar, skipping forms whose handle is not yet allocated; the first
// match wins, and nullptr means the window has no bar.
TMenuBar* MenuBarOfWindow(HWND Wnd) {
  for (TMenuBar* b : LiveMenuBars())
    if (b->Form()->HandleAllocated() && b->Form()->Handle() == Wnd) return b;
  return nullptr;
}

// Only an enabled item with sub-items has a drop-down to open; a null, disabled or leaf item
// answers false.
bool MenuBarItemOpens(const TMenuItem* Item) { return Item != nullptr && Item->Enabled() && Item->Count() > 0; }

// The menu merged into a bar's menu; none while that menu is being freed
// (a bar may still name it while the others hear of its end).
TMainMenu* MergedInto(TMainMenu* BarMenu) {
  // A menu in csDestroying answers nullptr here, so its merged menu is not asked for while its own
  // teardown notifies the bars.
  if (BarMenu == nullptr || static_cast<TComponent*>(BarMenu)->ComponentState().Contains(csDestroying)) return nullptr;
  return BarMenu->Merged();
}

}  // namespace

// Registration happens in the constructor so that MenuBarAlive holds for the bar's whole lifetime.
TMenuBar::TMenuBar(TCustomForm* Form) : FForm(Form) { LiveMenuBars().push_back(this); }

// The bar leaves the registry before its menus close, so loops that wake up during CloseMenus
// already see it as gone.
TMenuBar::~TMenuBar() {
  std::erase(LiveMenuBars(), this);
  CloseMenus();
}

// Setting the same menu again does nothing. A running menu mode is ended first, and the hot, open
// and pressed items are dropped because they belong to the old menu; Changed then lays the new one
// out.
void TMenuBar::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FInMode) {
    CloseMenus();
    FInMode = false;
  }
  FMenu = Value;
  FHot = FOpen = FPressed = nullptr;
  Changed();
}

// Rebuilds FCells (each visible item and its cell in bar coordinates) and FHeight. A form with a
// parent, or a bar without a menu, gets no cells and height 0.
void TMenuBar::Layout() {
  FCells.clear();
  FHeight = 0;
  if (FMenu == nullptr || FForm->Parent() != nullptr) return;
  // The menu's items with a merged menu's among them (an MDI frame's bar).
  const std::vector<TMenuItem*> items = FMenu->MergedItems();
  // Measured as pop-up items are: one canvas over the screen in the menu font.
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(Screen != nullptr ? Screen->MenuFont() : FForm->Font());
  // The bar is at least the system's menu height and grows to the tallest measured item.
  Integer x = 0, height = GetSystemMetrics(SM_CYMENU);
  std::vector<std::pair<TMenuItem*, Integer>> widths;
  for (TMenuItem* item : items) {
    if (!item->Visible()) continue;
    Integer w = 0, h = 0;
    item->MeasureItem(&canvas, w, h);
    // Each cell is the measured width plus padding on both sides, with negative widths taken as 0:
    // a 30-pixel caption gets a 42-pixel cell.
    widths.emplace_back(item, std::max(w, 0) + 2 * kMenuBarItemPadding);
    height = std::max(height, h);
  }
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // With no visible items FHeight stays 0, which hides the bar and makes Paint and ChildButtons do
  // nothing.
  if (widths.empty()) return;
  // A maximised MDI child's icon comes before the first item.
  if (TCustomForm* child = MaximizedChild(); child != nullptr && child->BorderIcons().Contains(biSystemMenu))
    x = 4 + GetSystemMetrics(SM_CXSMICON);
  for (auto& [item, w] : widths) {
    FCells.push_back({item, TRect{x, 0, x + w, height}});
    x += w;
  }
  FHeight = height;
}

// Lays the bar out again and brings the hot, pressed and open items, the form's client area and
// the painting in line with the new cells.
void TMenuBar::Changed() {
  // Measuring may change the menu (an owner-draw handler growing a size asks for a rebuild): once more then.
  if (FLayingOut) {
    // A call made while Layout measures only flags that another pass is needed; the outer call
    // carries out that pass.
    FLayoutAgain = true;
    return;
  }
  const Integer before = FHeight;
  FLayingOut = true;
  // At most three passes, so a handler that asks for a rebuild on every measurement cannot loop
  // forever; after the third pass the layout stands as it is.
  for (int pass = 0; pass < 3; ++pass) {
    FLayoutAgain = false;
    Layout();
    if (!FLayoutAgain) break;
  }
  FLayingOut = false;
  // Items that went away are neither hot nor open any more.
  auto shown = [this](TMenuItem* i) { return i != nullptr && !ItemRect(i).IsEmpty(); };
  if (!shown(FHot)) FHot = nullptr;
  if (!shown(FPressed)) FPressed = nullptr;
  if (!shown(FOpen)) {
    if (FOpen != nullptr) CloseMenus();
    FOpen = nullptr;
  }
  // The form hears only the change in height: a bar that appears at 20 pixels reports +20, and one
  // that vanishes reports −20.
  if (FHeight != before) FForm->MenuBarResized(FHeight - before);
  Repaint();
}

// The bar lies outside the client area, so it is redrawn by invalidating the window frame through
// the bridge rather than the client.
void TMenuBar::Repaint() {
  if (!FForm->HandleAllocated()) return;
  if (TWindowBridge* b = controls_internal::BridgeOf(FForm->Handle())) b->InvalidateFrame();
}

// Draws the bar through the window's DC: background, child icon, items, then the child's caption
// buttons, in that order so that later parts cover earlier ones.
void TMenuBar::Paint() {
  if (FHeight <= 0 || !FForm->HandleAllocated()) return;
  const HWND wnd = FForm->Handle();
  HDC dc = GetWindowDC(wnd);
  if (dc == nullptr) return;
  const Integer width = FForm->ClientWidth();
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(clMenuBar);
  canvas.FillRect(TRect{0, 0, width, FHeight});
  // Each item draws with its own saved DC state and clip. After RestoreDC, Refresh makes the
  // canvas reselect its objects instead of trusting handles that were swapped under it.
  auto drawItem = [&](TMenuItem* item, const TRect& cell, const TRect& clip, TOwnerDrawState state) {
    const int saved = SaveDC(canvas.Handle());
    canvas.SetFont(Screen != nullptr ? Screen->MenuFont() : FForm->Font());
    IntersectClipRect(canvas.Handle(), clip.Left, clip.Top, clip.Right, clip.Bottom);
    item->AdvancedDrawItem(&canvas, cell, state, true);
    RestoreDC(canvas.Handle(), saved);
    canvas.Refresh();
  };
  // Underlines show once the keyboard was used in the form.
  const bool noAccel = (SendMessage(wnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
  // FHeight is above 0 only after Layout has filled FCells, so the bar has a last cell here.
  const TCell& last = FCells.back();
  // This pre-pass runs only when the last item is lit and the bar is wider than the cells, so the
  // area past that item keeps its unlit look.
  if (FMenu != nullptr && FMenu->OwnerDraw() && (last.Item == FOpen || last.Item == FHot) &&
      last.Rect.Right < width) {
    // An owner-drawn bar's last item paints the rest of the bar in its plain
    // state only: that part keeps its plain look while the item is lit.
    TOwnerDrawState plain;
    if (noAccel) plain.Include(odNoAccel);
    if (!last.Item->Enabled()) plain += TOwnerDrawState{odDisabled, odGrayed};
    drawItem(last.Item, last.Rect, TRect{last.Rect.Right, 0, width, FHeight}, plain);
  }
  // The child's icon is painted before the items; the first cell starts to its right.
  PaintChildParts(canvas);
  for (std::size_t i = 0; i < FCells.size(); ++i) {
    TMenuItem* item = FCells[i].Item;
    TOwnerDrawState state;
    if (noAccel) state.Include(odNoAccel);
    // An open item draws as selected, which takes precedence over its being hot.
    if (item == FOpen) state.Include(odSelected);
    else if (item == FHot) state.Include(odHotLight);
    if (!item->Enabled()) state += TOwnerDrawState{odDisabled, odGrayed};
    if (item->Default()) state.Include(odDefault);
    TRect clip = FCells[i].Rect;
    // The last item may paint the rest of the bar (an owner-drawn bar's gradient runs to its end).
    if (i + 1 == FCells.size()) clip.Right = std::max(clip.Right, width);
    drawItem(item, FCells[i].Rect, clip, state);
  }
  // A maximised MDI child's buttons lie over the end of the bar.
  for (const auto& [command, cell] : ChildButtons()) {
    // The face is inset by one pixel at the top, right and bottom, leaving a gap between
    // neighbouring buttons.
    TRect face{cell.Left, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(face);
    DrawEdge(canvas.Handle(), &face, command == FPressedButton ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    canvas.Pen()->SetColor(clBtnText);
    const Integer cx = face.Left + face.Width() / 2, cy = face.Top + face.Height() / 2;
    if (command == SC_CLOSE) {
      // Two passes one pixel apart give the cross strokes a thickness of two pixels.
      for (Integer d = 0; d < 2; ++d) {
        canvas.MoveTo(cx - 4 + d, cy - 4);
        canvas.LineTo(cx + 4 + d, cy + 4);
        canvas.MoveTo(cx + 3 + d, cy - 4);
        canvas.LineTo(cx - 5 + d, cy + 4);
      }
    } else if (command == SC_RESTORE) {
      // The back window is drawn hollow; the front one is drawn filled in the button face colour,
      // so it hides the back window's lines where they overlap.
      canvas.Brush()->SetStyle(bsClear);
      canvas.Rectangle(cx - 2, cy - 5, cx + 5, cy + 1);
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Rectangle(cx - 5, cy - 2, cx + 2, cy + 4);
    } else {
      // The minimise glyph is a single bar near the button's bottom.
      canvas.MoveTo(cx - 4, cy + 3);
      canvas.LineTo(cx + 3, cy + 3);
    }
  }
  canvas.SetHandle(nullptr);
  ReleaseDC(wnd, dc);
}

// Only an MDI frame whose active child is maximised has one; in every other case this is nullptr.
TCustomForm* TMenuBar::MaximizedChild() const {
  TCustomForm* child = FForm->FormStyle() == fsMDIForm ? FForm->ActiveMDIChild() : nullptr;
  return child != nullptr && child->WindowState() == wsMaximized ? child : nullptr;
}

// The maximised child's caption buttons, right-aligned at the end of the bar in the order
// minimise, restore, close. biMaximize yields restore because the child is already maximised. With
// all three, a 19-pixel SM_CXMENUSIZE and a 600-pixel client, the cells start at 543, 562 and 581.
std::vector<std::pair<WPARAM, TRect>> TMenuBar::ChildButtons() const {
  std::vector<std::pair<WPARAM, TRect>> buttons;
  TCustomForm* child = MaximizedChild();
  if (child == nullptr || FHeight <= 0) return buttons;
  const TBorderIcons icons = child->BorderIcons();
  std::vector<WPARAM> commands;
  if (icons.Contains(biMinimize)) commands.push_back(SC_MINIMIZE);
  if (icons.Contains(biMaximize)) commands.push_back(SC_RESTORE);
  if (icons.Contains(biSystemMenu)) commands.push_back(SC_CLOSE);
  const Integer size = GetSystemMetrics(SM_CXMENUSIZE);
  Integer x = FForm->ClientWidth() - size * Integer(commands.size());
  for (WPARAM c : commands) {
    buttons.emplace_back(c, TRect{x, 0, x + size, FHeight});
    x += size;
  }
  return buttons;
}

// Returns 0 when no button lies under P; FPressedButton uses 0 to mean that none is pressed.
WPARAM TMenuBar::ChildButtonAt(TPoint P) const {
  for (const auto& [command, cell] : ChildButtons())
    if (cell.Contains(P)) return command;
  return 0;
}

// The icon is shown only for a child with a system menu, matching the space Layout reserves. It is
// centred vertically: with a 20-pixel bar and a 16-pixel icon it sits at y 2.
void TMenuBar::PaintChildParts(TCanvas& Canvas) {
  TCustomForm* child = MaximizedChild();
  if (child == nullptr || FCells.empty() || !child->BorderIcons().Contains(biSystemMenu)) return;
  const Integer size = GetSystemMetrics(SM_CXSMICON);
  if (HICON icon = reinterpret_cast<HICON>(child->Perform(WM_GETICON, ICON_SMALL, 0)))
    DrawIconEx(Canvas.Handle(), 4, std::max<Integer>(0, (FHeight - size) / 2), icon, size, size, 0, nullptr, DI_NORMAL);
}

// Returns an empty rect for items that are hidden or not on this bar.
TRect TMenuBar::ItemRect(const TMenuItem* Item) const {
  for (const TCell& c : FCells)
    if (c.Item == Item) return c.Rect;
  return {};
}

// P is in bar coordinates, as produced by subtracting WindowOrigin from a screen point.
TMenuItem* TMenuBar::ItemAt(TPoint P) const {
  for (const TCell& c : FCells)
    if (c.Rect.Contains(P)) return c.Item;
  return nullptr;
}

// The bar's top-left corner on the screen, FHeight above the client origin: a client origin of
// (100,150) under a 20-pixel bar gives (100,130).
TPoint TMenuBar::WindowOrigin() const {
  const TPoint o = FForm->ClientOrigin();
  return {o.X, o.Y - FHeight};
}

// Steps through the cells with wrap-around; an unknown From counts as the first cell. With 4
// cells, stepping −1 from index 0 gives ((−1 % 4) + 4) % 4 = 3, the last cell.
TMenuItem* TMenuBar::Neighbour(TMenuItem* From, int Step) const {
  const Integer n = Integer(FCells.size());
  if (n == 0) return nullptr;
  Integer at = 0;
  for (Integer i = 0; i < n; ++i)
    if (FCells[std::size_t(i)].Item == From) at = i;
  return FCells[std::size_t(((at + Step) % n + n) % n)].Item;
}

// The first enabled cell whose caption's accelerator matches Key; disabled items are never picked.
TMenuItem* TMenuBar::AccelItem(Char Key) const {
  for (const TCell& c : FCells)
    if (c.Item->Enabled() && IsAccel(Word(Key), c.Item->Caption())) return c.Item;
  return nullptr;
}

// Hot tracking stops while menu mode runs, because RunMenuMode then owns FHot.
void TMenuBar::MouseMove(TPoint Screen) {
  if (FInMode) return;
  const TPoint o = WindowOrigin();
  TMenuItem* under = ItemAt({Screen.X - o.X, Screen.Y - o.Y});
  if (under == FHot) return;
  FHot = under;
  Repaint();
}

void TMenuBar::MouseLeave() {
  if (FPressedButton != 0) {
    FPressedButton = 0;
    Repaint();
  }
  // Outside menu mode, leaving the bar clears the hot item, and a held press no longer runs
  // anything.
  if (FInMode || (FHot == nullptr && FPressed == nullptr)) return;
  FHot = nullptr;
  if (FPressed != nullptr) {
    // A press dragged off the bar runs nothing.
    FPressed = nullptr;
    FOpen = nullptr;
  }
  Repaint();
}

// Child buttons are hit-tested before items. An item with sub-items enters menu mode with its
// drop-down open; a leaf item only takes the pressed look and waits for MouseUp.
void TMenuBar::MouseDown(TPoint Screen) {
  if (FInMode) return;
  const TPoint o = WindowOrigin();
  FPressedButton = ChildButtonAt({Screen.X - o.X, Screen.Y - o.Y});
  if (FPressedButton != 0) {
    Repaint();
    return;
  }
  TMenuItem* item = ItemAt({Screen.X - o.X, Screen.Y - o.Y});
  if (item == nullptr || !item->Enabled()) return;
  if (item->Count() > 0) {
    RunMenuMode(item, true, false);
    return;
  }
  FPressed = FOpen = FHot = item;
  Repaint();
}

// A child button sends its system command only when the release lands on the same button it was
// pressed on.
void TMenuBar::MouseUp(TPoint Screen) {
  if (FPressedButton != 0) {
    // A maximised MDI child's button runs when released over it.
    const WPARAM pressed = std::exchange(FPressedButton, 0);
    const TPoint o = WindowOrigin();
    Repaint();
    if (ChildButtonAt({Screen.X - o.X, Screen.Y - o.Y}) == pressed)
      if (TCustomForm* child = MaximizedChild()) SendMessage(child->Handle(), WM_SYSCOMMAND, pressed, 0);
    return;
  }
  if (FInMode || FPressed == nullptr) return;
  TMenuItem* pressed = FPressed;
  FPressed = FOpen = nullptr;
  const TPoint o = WindowOrigin();
  TMenuItem* item = ItemAt({Screen.X - o.X, Screen.Y - o.Y});
  FHot = item;
  Repaint();
  // A leaf item runs only when released over the item that was pressed.
  if (item == pressed) item->Click();
}

// Key 0 (Alt or F10 on their own) starts keyboard mode on the first item without opening it. Any
// other key acts as an accelerator: it opens that item's drop-down with its first entry selected,
// or clicks a leaf item. Nothing happens while a menu loop already runs.
void TMenuBar::KeyMenu(Char Key) {
  if (FInMode || FCells.empty() || menus_internal::MenuLoopRunning()) return;
  if (Key == 0) {
    RunMenuMode(FCells.front().Item, false, false);
    return;
  }
  TMenuItem* item = AccelItem(Key);
  if (item == nullptr) return;
  if (item->Count() > 0) RunMenuMode(item, true, true);
  else item->Click();
}

void TMenuBar::CancelMode() {
  if (!FInMode) return;
  CloseMenus();
  FInMode = false;
}

namespace {

// What the bar's keyboard mode waits for.
struct TMenuBarAction {
  // KeyDown and KeyUp carry virtual keys, Typed carries a character, and Press and Leave carry the
  // screen point of a pointer press.
  enum TKind { KeyDown, KeyUp, Typed, Press, Leave } Kind;
  Word VirtKey = 0;  // the key (KeyDown, KeyUp) or the typed character (Typed)
  TPoint Screen;
};

}  // namespace

// Runs the modal menu mode, moving between drop-down tracking (Open true) and keyboard mode until
// FInMode ends; a chosen item is clicked only after the mode has been torn down.
void TMenuBar::RunMenuMode(TMenuItem* Item, bool Open, bool SelectFirst) {
  if (FInMode || Application == nullptr) return;
  using menus_internal::TDropDownEnd;
  FInMode = true;
  FHot = Item;
  FPressed = nullptr;
  TMenuItem* chosen = nullptr;
  bool leaveKeyDown = false;  // Alt or F10 went down in keyboard mode: their release leaves
  // TrackDropDown asks this where the pointer is. OnBar covers the whole bar width, not just the
  // cells, and stays false once the bar has been destroyed.
  const menus_internal::TBarHitTest hitTest = [this](TPoint Screen, bool& OnBar) -> TMenuItem* {
    OnBar = false;
    if (!MenuBarAlive(this)) return nullptr;  // the form went while its drop-down showed
    const TPoint o = WindowOrigin();
    const TPoint p{Screen.X - o.X, Screen.Y - o.Y};
    OnBar = p.X >= 0 && p.Y >= 0 && p.X < FForm->ClientWidth() && p.Y < FHeight;
    return OnBar ? ItemAt(p) : nullptr;
  };
  while (FInMode && !Application->Terminated()) {
    if (Open) {
      TMenuItem* item = FHot;
      // When the hot item cannot open, the loop falls back to keyboard mode with that item still
      // hot.
      if (!MenuBarItemOpens(item)) {
        Open = false;
        continue;
      }
      FOpen = item;
      Repaint();
      const TRect cell = ItemRect(item);
      const TPoint o = WindowOrigin();
      const menus_internal::TDropDownResult r =
          menus_internal::TrackDropDown(item, {o.X + cell.Left, o.Y + cell.Bottom}, SelectFirst, hitTest);
      // The form may have gone during tracking; the bar's members may then no longer be touched,
      // so the method returns at once.
      if (!MenuBarAlive(this)) return;
      FOpen = nullptr;
      switch (r.End) {
        case TDropDownEnd::Chosen:
          chosen = r.Item;
          FInMode = false;
          break;
        case TDropDownEnd::Dismissed: FInMode = false; break;
        // Escape closes only the drop-down and leaves its item hot in keyboard mode.
        case TDropDownEnd::Escaped: Open = false; break;
        case TDropDownEnd::Previous:
        case TDropDownEnd::Next:
          FHot = Neighbour(item, r.End == TDropDownEnd::Next ? 1 : -1);
          SelectFirst = true;
          // Moving onto a neighbour that cannot open switches to keyboard mode with that neighbour
          // hot.
          Open = MenuBarItemOpens(FHot);
          break;
        case TDropDownEnd::BarItem:
          // A press on the bar outside any shown item ends the mode; a leaf item is chosen only
          // when it is enabled.
          if (r.Item == nullptr || ItemRect(r.Item).IsEmpty()) {
            FInMode = false;
          } else if (MenuBarItemOpens(r.Item)) {
            FHot = r.Item;
            SelectFirst = false;
          } else {
            if (r.Item->Enabled()) chosen = r.Item;
            FInMode = false;
          }
          break;
      }
      continue;
    }
    // Keyboard mode: the bar takes the keys and presses until something happens.
    Repaint();
    std::vector<TMenuBarAction> actions;
    const HWND wnd = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
    TMessageEvent saved = Application->OnMessage;
    Application->OnMessage = [&actions, wnd, saved](TMsg& Msg, bool& Handled) {
      switch (Msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
          actions.push_back({TMenuBarAction::KeyDown, Word(Msg.wParam), {}});
          Handled = true;
          return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
          actions.push_back({TMenuBarAction::KeyUp, Word(Msg.wParam), {}});
          Handled = true;
          return;
        case WM_CHAR:
        case WM_SYSCHAR:
          // Accelerators go by the characters the keys type, never by key codes.
          actions.push_back({TMenuBarAction::Typed, Word(Msg.wParam), {}});
          Handled = true;
          return;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
          // A non-client press in the bar's own form may land on the bar, so it becomes Press; one
          // in any other window leaves the mode.
          actions.push_back({Msg.hwnd == wnd ? TMenuBarAction::Press : TMenuBarAction::Leave, 0, Msg.pt});
          Handled = true;
          return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
          // A press anywhere else leaves menu mode and does nothing more.
          actions.push_back({TMenuBarAction::Leave, 0, Msg.pt});
          Handled = true;
          return;
        default: break;
      }
      if (saved) saved(Msg, Handled);
    };
    try {
      // Pumps messages until an action arrives, or until the bar is destroyed or CancelMode ends
      // the mode.
      while (actions.empty() && !Application->Terminated()) {
        Application->HandleMessage();
        if (!MenuBarAlive(this) || !FInMode) break;
      }
    } catch (...) {
      Application->OnMessage = saved;
      if (MenuBarAlive(this)) {
        FInMode = false;
        FHot = FOpen = nullptr;
        Repaint();
      }
      throw;
    }
    Application->OnMessage = saved;
    if (!MenuBarAlive(this)) return;
    // Actions are handled in arrival order. Once the mode ends or a drop-down is due to open, the
    // remaining actions are dropped.
    for (const TMenuBarAction& a : actions) {
      if (!FInMode || Open) break;
      switch (a.Kind) {
        case TMenuBarAction::Leave: FInMode = false; break;
        case TMenuBarAction::Press: {
          const TPoint o = WindowOrigin();
          TMenuItem* item = ItemAt({a.Screen.X - o.X, a.Screen.Y - o.Y});
          if (item == nullptr || !item->Enabled()) break;
          FHot = item;
          if (item->Count() > 0) {
            Open = true;
            SelectFirst = false;
          } else {
            chosen = item;
            FInMode = false;
          }
          break;
        }
        case TMenuBarAction::KeyUp:
          // Only an Alt or F10 pressed during this mode ends it on release, so releasing the Alt
          // that started the mode does not end it at once.
          if (leaveKeyDown && (a.VirtKey == VK_MENU || a.VirtKey == VK_F10)) FInMode = false;
          break;
        case TMenuBarAction::KeyDown:
          switch (a.VirtKey) {
            case VK_LEFT:
            case VK_RIGHT: FHot = Neighbour(FHot, a.VirtKey == VK_RIGHT ? 1 : -1); break;
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN:
              if (MenuBarItemOpens(FHot)) {
                Open = true;
                SelectFirst = true;
              } else if (a.VirtKey == VK_RETURN && FHot != nullptr && FHot->Enabled()) {
                chosen = FHot;
                FInMode = false;
              }
              break;
            case VK_ESCAPE: FInMode = false; break;
            case VK_MENU:
            case VK_F10: leaveKeyDown = true; break;
            default: break;
          }
          break;
        case TMenuBarAction::Typed:
          // Space and control characters are never taken as accelerators.
          if (Char(a.VirtKey) > u' ')
            if (TMenuItem* item = AccelItem(Char(a.VirtKey))) {
              FHot = item;
              if (item->Count() > 0) {
                Open = true;
                SelectFirst = true;
              } else {
                chosen = item;
                FInMode = false;
              }
            }
          break;
      }
    }
  }
  FInMode = false;
  FOpen = FPressed = nullptr;
  // Back to the pointer's own item when it rests on the bar.
  TPoint cursor;
  GetCursorPos(&cursor);
  const TPoint o = WindowOrigin();
  FHot = ItemAt({cursor.X - o.X, cursor.Y - o.Y});
  Repaint();
  // The chosen item runs after the menu has gone, as a command sent by the closed menu.
  if (chosen != nullptr) chosen->Click();
}

// ---------------------------------------------------------------------------

BOOL DrawMenuBar(HWND Wnd) {
  // Relays the bar out for a form's window; FALSE when the window has no bar or its bar has no
  // menu.
  TMenuBar* bar = MenuBarOfWindow(Wnd);
  if (bar == nullptr || bar->Menu() == nullptr) return FALSE;
  bar->Changed();
  return TRUE;
}

BOOL GetMenuItemRect(HWND Wnd, HMENU Menu, UINT Item, TRect* R) {
  TMenuBar* bar = MenuBarOfWindow(Wnd);
  // Item is an index among the visible merged items, and Menu must be the handle of the bar's own
  // menu.
  if (bar == nullptr || bar->Menu() == nullptr || bar->Menu()->Handle() != Menu || R == nullptr) return FALSE;
  UINT n = 0;
  for (TMenuItem* item : bar->Menu()->MergedItems()) {
    if (!item->Visible()) continue;
    if (n++ != Item) continue;
    const TRect r = bar->ItemRect(item);
    if (r.IsEmpty()) return FALSE;
    const TPoint o = bar->Form()->ClientOrigin();
    *R = TRect{o.X + r.Left, o.Y - bar->Height() + r.Top, o.X + r.Right, o.Y - bar->Height() + r.Bottom};
    return TRUE;
  }
  return FALSE;
}

// Works on a copy of the registry because Changed can create or destroy bars; each bar is checked
// again before use.
void MenuBarsChanged(TMenu* Menu) {
  // A bar shows its menu's items and those of the menu merged into it.
  for (TMenuBar* b : std::vector<TMenuBar*>(LiveMenuBars()))
    if (MenuBarAlive(b) && b->Menu() != nullptr && (b->Menu() == Menu || MergedInto(b->Menu()) == Menu)) b->Changed();
}

// Bars with height 0 are skipped, so a menu whose bar is not shown has no form here.
TCustomForm* MenuBarFormOf(const TMenuItem* Root) {
  if (Root == nullptr) return nullptr;
  for (TMenuBar* b : LiveMenuBars()) {
    TMainMenu* m = b->Menu();
    TMainMenu* merged = MergedInto(m);
    if (m != nullptr && b->Height() > 0 && (m->Items() == Root || (merged != nullptr && merged->Items() == Root)))
      return b->Form();
  }
  return nullptr;
}

// The item's cell relative to the client origin, so its top is negative: a cell from 0 to 20 on a
// 20-pixel bar gives −20 to 0. An item the form's bar does not show gives an empty rect.
TRect MenuBarItemRect(TCustomForm* Form, const TMenuItem* Item) {
  for (TMenuBar* b : LiveMenuBars())
    if (b->Form() == Form) {
      const TRect r = b->ItemRect(Item);
      if (r.IsEmpty()) return {};
      return TRect{r.Left, r.Top - b->Height(), r.Right, r.Bottom - b->Height()};
    }
  return {};
}
