#pragma once
// TAdvCustomQuickAccessToolBar / TAdvQuickAccessToolBar: the row of small
// command controls a ribbon pager shows beside its caption or, in the
// full-size placement, as a strip below the ribbon. It lines its controls
// up by their Left, moves those that do not fit into a hidden list that an
// overflow pop-up offers behind a small scroll button, and can carry a
// customize button. The rules are in QuickAccessLayout.h; this class copies
// its controls in, runs them and applies the result.
#include <memory>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "ribbon/AdvVistaButton.h"
#include "ribbon/QuickAccessLayout.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/OptionSelector.h"

namespace ribbon {

class TZadEdevAziPager;

// The button that shows the program's icon at the start of the caption row.
class TAppIconGlowButton : public TAdvGlowButton {
 public:
  explicit TAppIconGlowButton(TComponent* AOwner) : TAdvGlowButton(AOwner) {}
};

class TAdvCustomQuickAccessToolBar : public TCustomControl, public toolbar::IQuickAccessButtonHost {
 public:
  explicit TAdvCustomQuickAccessToolBar(TComponent* AOwner);
  ~TAdvCustomQuickAccessToolBar() override;
  void Loaded() override;
  // Only a ribbon pager (or nullptr); another parent raises "Invalid Parent".
  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Update() override;
  // While a narrow ribbon form keeps it hidden (its pager's hide state) the
  // request waits with the pager until the form is wide again.
  void SetVisible(bool Value) override;
  // While its pager's form is narrow the toolbar waits hidden: whether it
  // shows once the form is wide (the application's last word), -1 when no
  // word is held. Each toolbar keeps its own: one given beside another, or
  // after another went, comes back as it was left.
  Integer WideShown() const { return FWideShown; }
  void SetWideShown(Integer Value) { FWideShown = Value; }

  void AddToolBarControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Frees every content control, shown or hidden. Answers the controls it
  // left alive: hidden ones the application has taken out of the overflow
  // panel since they were hidden (another parent or none: not the
  // toolbar's to free).
  std::vector<TControl*> Clear();
  void BeginUpdate();
  void EndUpdate();

  // The relayout steps the pager calls.
  void UpdateControlPos(bool Resize);
  void UpdateSize();
  void UpdateHiddenControls();
  void BuildControlList();
  void RemoveStaleHiddenControls();
  // Every toolbar button, shown or moved out, takes its measure afresh in the
  // room it has now (its height follows the toolbar's and the placement's).
  void RemeasureControls();
  bool FullSize() const override { return FFullSize; }
  void SetFullSize(bool Value);
  TRect GetButtonsRect() const;
  TRect GetBaseRect() const;
  TRect GetCustomizeButtonRect() const;
  Integer GetNeededWidth() const;
  Integer GetMinWidth() const;
  virtual bool IsOffice2013Style() const;
  // The look the rectangles are computed for.
  TQATLook Look() const;

  // Overflow window.
  void ShowOverflowWindow(Integer X, Integer Y, bool AtPosition);
  void HideOverflowWindow() override;
  toolbar::TOptionSelectorWindow* OverflowWindow() const { return FOverflowWindow; }
  toolbar::TControlSelectorPanel* OverflowWindowPanel() const { return FOverflowWindowPanel; }

  // Shown controls in their order, and those moved out for lack of room.
  const std::vector<TControl*>& ShownControls() const { return FCtrlList; }
  const std::vector<TControl*>& HiddenControls() const { return FHiddenCtrlList; }
  TAdvVistaButton* CustomizeButton() const { return FCustomizeButton; }
  TAdvVistaButton* ScrollButton() const { return FScrollButton; }

  bool ShowCustomizeOption() const { return FShowCustomizeOption; }
  void SetShowCustomizeOption(bool Value);
  const String& CustomizeHint() const { return FCustomizeHint; }
  void SetCustomizeHint(const String& Value);
  TCustomImageList* Images() const override { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const override { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TPopupMenu* DropDownPopupMenu() const { return FDropDownPopupMenu; }
  // Watched: the menu may have another owner.
  void SetDropDownPopupMenu(TPopupMenu* Value);
  bool AppIconAlphaBlended() const { return FAppIconAlphaBlended; }
  void SetAppIconAlphaBlended(bool Value);

  // --- glass ---
  bool IsAeroVista() const override { return FIsAeroVista; }
  // The pager passes its glass state on (off while the pager stands on
  // another form than a ribbon form).
  void SetIsAeroVista(bool Value);
  // The pager was put on PagerParent: glass is kept only on a ribbon form (a
  // class derived from it too). A pager on no form decides nothing yet.
  void PagerPlaced(TWinControl* PagerParent);
  TAdvGlowButton* RefGlowButton() const { return FRefGlowButton; }
  // Repaints the reference glow button (else the first content child).
  void InvalidateGlassChildren();

  // --- toolbar::IQuickAccessButtonHost ---
  TWinControl* HostControl() override { return this; }
  toolbar::TCustomZadEdevAziStyler* GetToolBarStyler() override;
  TRect GetControlsRect() override { return GetButtonsRect(); }
  void UpdateLayout() override { Relayout(); }

  TNotifyEvent OnCustomizeClick;

  // --- application icon, styles and tones, key tips, hints of disabled
  // controls (AdvQuickAccessToolBarStyle.cpp) ---
  // Makes the icon button on first use and gives it the program's icon; it
  // shows only in the scenic and flat office looks. False when the
  // application's handlers freed this toolbar meanwhile.
  bool UpdateAppIcon();
  TAppIconGlowButton* AppIconButton() const { return FAppIconButton; }
  // The form's system menu under the icon; a quick second click closes the
  // form through its own Close.
  void AppIconButtonClick(TObject* Sender);
  void StylerChanged(Integer Kind);
  // The styler's glow-button appearance and style to every control, shown
  // or moved out to the overflow alike.
  void ApplyStyler();
  void ApplyColorTones(const TColorTones& Tones);
  // Key tips of the shown glow buttons. ProcessShortCutKey clicks the button
  // whose tip is Keys (true), hides the tips that no longer match and counts
  // in Count those that still do.
  void ShowShortCutHints();
  void HideShortCutHints();
  bool ProcessShortCutKey(const String& Keys, Integer& Count);
  // The scenic look, the one of its pager and everything on it.
  bool Scenic() const;
  // The scale where the toolbar stands (its pager's, on a pager) and the
  // caption row's height at it (its pager's caption height).
  Single QATScale() const;
  Integer QATCaptionHeight() const;
  // The buttons whose key tips show, in order (the pager makes their tips
  // sound together with the tabs'), and running one of them as its typed
  // tip does.
  std::vector<TAdvGlowButton*> KeyTipButtons() const;
  void RunKeyTip(TAdvGlowButton* Button);
  void RestorePagerFocus();
  // The control under the pointer, disabled ones included, for their hints.
  TControl* HintCtrl() const { return FHintCtrl; }

 protected:
  // It places its controls itself: a scaling keeps their sizes in proportion
  // (96 -> 144 -> 96 gives them back their size).
  bool PlacesChildren() const override { return true; }
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void RequestAlign() override;

 private:
  Integer FWideShown = -1;
  bool IsSpecial(const TControl* C) const;
  // The frame of the scenic and glass looks stands around buttons only.
  bool HasButtonChild() const;
  TZadEdevAziPager* Pager() const;
  // BuildControlList, UpdateSize, UpdateControlPos(false), UpdateHiddenControls.
  void Relayout();
  void SetScrollButtonVisible(bool Value);
  void ScrollButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void CustomizeButtonClick(TObject* Sender);
  void BuildOverflowWindow();
  void OverflowWindowHide(TObject* Sender);
  // The open overflow window lists and arranges what waits now, sizes itself
  // to it and stands where it was opened (below the toolbar's end, which may
  // have moved); with nothing left waiting it closes.
  void RearrangeOverflowWindow();
  // An open overflow window is looked at again once the change that
  // emptied or altered what waits is done: its OnHide is the application's
  // and must not run while the toolbar is mid-change. The posted check
  // closes the window when nothing waits, and lists what waits otherwise.
  void RequestOverflowCheck();
  void CheckOverflowWindow();
  // The last waiting control left (freed or removed): the scroll button
  // goes, the customize button comes home and the room comes back.
  void NothingWaitsAnyMore();
  // The hidden controls still in the toolbar's care (on it or in the panel).
  bool AnyWaiting() const;
  // The open panel lists exactly what waits, the customize button last.
  bool OverflowListingIsCurrent() const;
  void CMControlChange(TMessage& Message);
  // The internal click and drop-down of a glow button put on the toolbar
  // are taken while it is in the toolbar's care and given back when it
  // leaves. One the toolbar cannot see leave (moved out of the overflow
  // window) keeps handlers that do nothing once the toolbar went.
  void TakeGlowButton(TAdvGlowButton* G);
  void GiveBackGlowButton(TControl* C);
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  void PaintFullSize(TCanvas* C);
  void PaintCaption(TCanvas* C);
  // Part: of the client area, no larger than a bitmap can be.
  void PaintCaptionPart(TCanvas* C, toolbar::TCustomZadEdevAziStyler* s, const TRect& Part);
  void PaintGlass(TCanvas* C);
  bool AppliesLayout() const;

  bool FFullSize = false;
  bool FShowCustomizeOption = false;
  std::vector<TControl*> FCtrlList;
  std::vector<TControl*> FHiddenCtrlList;
  bool FInternalUpdatingControlPos = false;
  bool FInternalUpdatingSize = false;
  TAdvVistaButton* FCustomizeButton = nullptr;  // owned (component)
  TAdvVistaButton* FScrollButton = nullptr;     // owned (component)
  toolbar::TOptionSelectorWindow* FOverflowWindow = nullptr;      // owned (component)
  toolbar::TControlSelectorPanel* FOverflowWindowPanel = nullptr;  // owned by the window
  // The open window was placed where the caller asked, not below the toolbar.
  bool FOverflowAtPosition = false;
  // The window the pending check was posted to (none: no check pending).
  HWND FOverflowCheckPostedTo = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FImages = nullptr;
  // The height of FImages when it was set: a list being freed tells of its
  // end from its base's destructor, past the part that knows its height.
  Integer FImagesHeight = 0;
  // The height before the first list, at 96 PPI: the lists may be taken
  // away at another resolution than they were given at.
  double FHeightWithoutImages = 0;
  Integer FButtonWidth = QATButtonWidth;
  Integer FButtonGap = QATButtonGap;
  TPopupMenu* FDropDownPopupMenu = nullptr;
  Integer FUpdateCount = 0;
  String FCustomizeHint;
  bool FIsAeroVista = false;
  TAdvGlowButton* FRefGlowButton = nullptr;  // owned (component), only on glass
  bool FRef = false;  // alternates with each glass paint
  bool FVisibleChanged = false;
  bool FAppIconAlphaBlended = false;
  bool FIsWin7 = true;
  // Glass drawing switched off for good (the pager is not on a ribbon form).
  bool FNoGlass = false;
  TAppIconGlowButton* FAppIconButton = nullptr;  // owned (component)
  Cardinal FAppButtonTime = 0;
  TControl* FHintCtrl = nullptr;
  void CMHintShow(TMessage& Message);
};

class TAdvQuickAccessToolBar : public TAdvCustomQuickAccessToolBar {
 public:
  explicit TAdvQuickAccessToolBar(TComponent* AOwner) : TAdvCustomQuickAccessToolBar(AOwner) {}
};

// The rectangle the pager keeps for its quick-access toolbar, in pager
// client coordinates: in the caption row after the application button, or
// the strip along the pager's bottom in the full-size placement.
TRect QuickAccessReservedRect(const TZadEdevAziPager* Pager, bool FullSize);

// The pager's quick-access toolbar (its first child of that class), or nullptr.
TAdvCustomQuickAccessToolBar* QuickAccessToolBarOf(const TZadEdevAziPager* Pager);

}  // namespace ribbon
