#pragma once
// The toolbar unit's own small menu, made of pop-up forms rather than system
// menus: a borderless stay-on-top window holding a panel that draws a tree of
// items in a menu styler's colours. Check items stand for a control: a click
// shows or hides it. An item with children opens a child pop-up beside it on
// hover. The option popup's "Add or Remove Buttons" list is one of these.
#include <memory>
#include <vector>

#include "menus/AdvMenuStyler.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "toolbar_shared/ToolBarAppearance.h"

namespace toolbar {

class TAdvCustomToolBar;
class TATBPopupPanel;
class TATBPopupWindow;

class TATBMenuItem {
 public:
  TATBMenuItem() = default;
  // A tree freed while lists show it: they let go of it first.
  ~TATBMenuItem();
  TATBMenuItem(const TATBMenuItem&) = delete;
  TATBMenuItem& operator=(const TATBMenuItem&) = delete;

  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TATBMenuItem* ParentItem() const { return FParentItem; }
  // The control the item stands for (not owned), or nullptr.
  TControl* Objects() const { return FObjects; }
  void SetObjects(TControl* Value) { FObjects = Value; }
  TRect BoundRect() const { return FBoundRect; }
  void SetBoundRect(const TRect& Value) { FBoundRect = Value; }

  Integer Count() const { return Integer(FItems.size()); }
  TATBMenuItem* GetItem(Integer Index) const;
  // A new child of this item, appended.
  TATBMenuItem* Add();
  // Frees the children; the lists showing them let go of them first.
  void Clear();
  // Frees the child at ItemIndex; a bad index is ignored. The lists showing
  // it (or its children) let go of it first.
  void RemoveItem(Integer ItemIndex);
  bool HasChildren() const { return !FItems.empty(); }
  // The controls the item and its children stand for.
  void CollectObjects(std::vector<TControl*>& Out) const;
  // A control that went is forgotten wherever the tree names it: its item
  // stays, disabled and standing for nothing. True when one named it.
  bool ForgetObject(const TComponent* Control);

 private:
  friend class TATBPopupPanel;
  friend class TATBPopupWindow;
  // Every list showing an item of the tree, whoever made it, hears of an
  // item about to be freed. Their events may change or free the tree: a
  // list is told only while the tree and the item live.
  void TellRemoving(const TATBMenuItem* Gone) const;
  // Frees the child Gone once the lists showing it let go of it. Their
  // events may have changed the tree meanwhile: the child is found again
  // by identity, and nothing is freed when it (or this item) went.
  void RemoveChild(TATBMenuItem* Gone);

  // On the root: the lists showing an item of the tree (not owned; each
  // takes itself off as it lets go of the tree or is freed).
  std::vector<TATBPopupPanel*> FViewers;
  bool FEnabled = true;
  bool FVisible = true;
  TRect FBoundRect{0, 0, 0, 0};
  std::vector<std::unique_ptr<TATBMenuItem>> FItems;
  TATBMenuItem* FParentItem = nullptr;
  Integer FHeight = 0, FWidth = 0;
  String FCaption;
  bool FChecked = false;
  String FHint;
  bool FAutoCheck = false;
  TControl* FObjects = nullptr;
  // On its way out: the lists showing it are being told (asked again from
  // their events, the removal under way frees it).
  bool FRemoving = false;
  // A weak copy taken before a call out to the application tells whether
  // the item was freed meanwhile. Declared last, it goes first.
  std::shared_ptr<char> FLife = std::make_shared<char>();
};

// The face of the pop-up panels (this family's and the option selector's),
// painted over the panel's own fill: a gradient from Color to ColorTo across
// R unless ColorTo is clNone, then a one-pixel frame on R's edges in
// BorderColor unless that is clNone.
void DrawPopupPanelFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TGradientDirection Direction,
                        TColor BorderColor);

// A panel with a gradient and a one-pixel frame.
class TATBCustomPopupPanel : public TCustomPanel {
 public:
  explicit TATBCustomPopupPanel(TComponent* AOwner);

  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  TColor WindowBorderColor() const { return FWindowBorderColor; }
  void SetWindowBorderColor(TColor Value) { FWindowBorderColor = Value; }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { FGradientDirection = Value; }
  Integer MarginX() const { return FMarginX; }
  Integer MarginY() const { return FMarginY; }
  virtual Integer GetVisibleHeight() { return Height(); }

  TNotifyEvent OnShouldHide;  // kept for its users; the panel does not raise it

 protected:
  void Paint() override;

  TComponent* FOwner = nullptr;
  TColor FColorTo = clNone;
  TGradientDirection FGradientDirection = gdHorizontal;
  TColor FWindowBorderColor = TColor(0x00808080);
  Integer FMarginY = 2;
  Integer FMarginX = 2;
};

class TATBPopupWindow : public TCustomForm {
 public:
  // Makes its panel; hides 1 ms after losing the activation.
  explicit TATBPopupWindow(TComponent* AOwner);
  ~TATBPopupWindow() override;

  TAdvCustomToolBar* ZadEdevAzi() const { return FZadEdevAzi; }
  // The toolbar the list opened for (not owned): the window hears of its
  // end and goes on without it.
  void SetZadEdevAzi(TAdvCustomToolBar* Value);
  TATBPopupPanel* PopupPanel() const { return FPopupPanel; }
  bool HideOnDeActivate() const { return FHideOnDeActivate; }
  void SetHideOnDeActivate(bool Value) { FHideOnDeActivate = Value; }
  // A root item owned by the window becomes the panel's item.
  void CreateItems();
  TATBMenuItem* Items() const { return FItems.get(); }
  // Each control the items stand for tells the window of its end (the
  // application may free one while the list shows): call once the items
  // are made.
  void WatchItemControls();
  // Takes the panel's visible height and width.
  void SetWindowSize();
  // Closes the child chain first.
  void Hide();
  // An item of the window's tree is about to be freed: the lists of the
  // chain let go of it and of its children.
  void ItemRemoving(const TATBMenuItem* Gone);
  // A hide that a lost activation started is called off (a click on the
  // item it was opened from keeps it open).
  void KeepShown();

  TNotifyEvent OnDeActivateHide;

 protected:
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Moved onto a monitor of another resolution: the list is measured again
  // there (the layer scales the panel, not its rows) and the window takes
  // the panel's new size.
  void ChangeScale(Integer M, Integer D, bool IsDpiChange = false) override;
  // However the window hides (its Hide, SetVisible(false), Close), its child
  // lists close first and no item stays lit.
  void DoHide() override;

 private:
  void MakePanel();
  void WMActivate(TMessage& Message) override;
  void HideTimerTick(TObject* Sender);
  // The window that becomes active is this window's open child pop-up, or
  // one of that pop-up's own children.
  bool IsOwnChildPopup(HWND Wnd) const;
  // The pop-up of this one's chain (this one or one it was opened from)
  // that was opened from the window Wnd: a pop-up up the chain, or the
  // option window at its top; nullptr when Wnd is outside the chain.
  TATBPopupWindow* OpenedFrom(HWND Wnd);

  TAdvCustomToolBar* FZadEdevAzi = nullptr;
  TATBPopupPanel* FPopupPanel = nullptr;  // a child control of the window
  bool FHideOnDeActivate = true;
  TComponent* FOwner = nullptr;
  std::unique_ptr<TTimer> FHideTimer;
  std::unique_ptr<TATBMenuItem> FItems;
  // The window of the chain that took the activation at the last
  // deactivation; nullptr when it left the chain, and the hide then tells
  // the window this one was opened from (OnDeActivateHide).
  HWND FBackTo = nullptr;
};

class TATBPopupPanel : public TATBCustomPopupPanel {
 public:
  explicit TATBPopupPanel(TComponent* AOwner);
  ~TATBPopupPanel() override;

  Integer HotItem() const { return FHotItem; }
  void SetHotItem(Integer Value);
  Integer ItemHeight() const { return FItemHeight; }
  // The item whose children the panel lists (not owned).
  TATBMenuItem* Items() const { return FItems; }
  void SetItems(TATBMenuItem* Value);
  TCustomAdvMenuStyler* AdvMenuStyler() const { return FAdvMenuStyler; }
  // The application's component: the panel hears of its end and then draws
  // in its own colours.
  void SetAdvMenuStyler(TCustomAdvMenuStyler* Value);
  bool ShowImageBar() const { return FShowImageBar; }
  void SetShowImageBar(bool Value) { FShowImageBar = Value; }
  bool ShowIconBar() const { return FShowIconBar; }
  void SetShowIconBar(bool Value) { FShowIconBar = Value; }
  TColor ImageBarColor() const { return FImageBarColor; }
  void SetImageBarColor(TColor Value) { FImageBarColor = Value; }
  TColor ImageBarColorTo() const { return FImageBarColorTo; }
  void SetImageBarColorTo(TColor Value) { FImageBarColorTo = Value; }
  // The child pop-up (nullptr before first use).
  TATBPopupWindow* ItemPopup() const { return FItemPopup; }
  Integer PopupItem() const { return FPopupItem; }

  void ArrangeItems();
  void InvalidateItem(Integer ItemIndex);
  Integer IndexOfItemAt(Integer X, Integer Y) const;
  // Shows or hides the item's control and tells the toolbar.
  void ToggleCheck(Integer Index);
  void ClickItem(Integer Index);
  // Closes the child pop-up; no item hot.
  void ResetHot();
  // An item about to be freed: a child list showing it or its children
  // closes, the indexes of the panel's hot and open items follow the items
  // left, and a panel showing it lets go of it.
  void ItemRemoving(const TATBMenuItem* Gone);
  // The open child list, or this panel's rows, measured again on a monitor
  // of another resolution: the child list stands beside its item again.
  void ItemPopupRescaled();

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TATBMenuItem* ItemAt(Integer Index) const;
  // Joins the viewers of Value's tree (leaving those of the tree shown
  // before).
  void ViewTree(TATBMenuItem* Value);
  TAdvCustomToolBar* WindowToolBar() const;
  // The scale of the toolbar the panel's window opened for (where the panel
  // stands without one): columns, rooms, item height and menu glyphs grow
  // with it.
  Single PanelScale() const;
  Integer Scaled(Integer Size) const;
  void DrawItem(Integer Index);
  void DrawCheck(Integer Index, TRect CR);
  void DrawItemImage(TControl* C, const TRect& R);
  void DrawSubMenuArrow(const TRect& BR);
  void ShowItemPopup();
  // Puts Popup beside the item of rectangle R (in this panel), on the
  // work area of the item's monitor.
  void PlaceBesideItem(TATBPopupWindow* Popup, const TRect& R);
  // Opens the hot item's children and gives them the keys.
  void OpenItemPopupByKey();
  // A window of this list's chain (the lists it was opened from and the
  // ones open from it) is the active one.
  bool ChainIsActive() const;
  // The pointer lit an item: the list takes the keys when its chain has
  // them and it has not.
  void TakeKeysFromPointer();
  // The list W was opened from (a list's panel up the chain, or the option
  // window's panel); nullptr for an outermost list.
  static TWinControl* OpenerList(TATBPopupWindow* W);
  // Left or Escape in W, opened from Opener: W closes alone and Opener takes
  // the keys, its item that opened W lit.
  static void BackToOpener(TATBPopupWindow* W, TWinControl* Opener);
  void HideItemPopup();
  void ItemPopupHidden(TObject* Sender);
  void ItemPopupDeactivated(TObject* Sender);

  TATBMenuItem* FItems = nullptr;
  TATBMenuItem* FViewedRoot = nullptr;  // the root of FItems' tree, whose viewers the panel is among
  TCustomAdvMenuStyler* FAdvMenuStyler = nullptr;
  Integer FItemHeight;
  Integer FHotItem = -1;
  Integer FPopupItem = -1;
  bool FShowImageBar = false;
  bool FShowIconBar = false;
  Integer FImageBarSize = 20;
  TColor FImageBarColorTo = clNone;
  TColor FImageBarColor = TColor(0x00808080);
  // Owned by the panel as component owner; the application may free it from
  // its events, and the panel then hears of it.
  TATBPopupWindow* FItemPopup = nullptr;
  // The child list is being placed: the scaling that placing runs does not
  // place it again.
  bool FPlacingPopup = false;
};

}  // namespace toolbar
