#pragma once
// Scrolling windows: TControlScrollBar (one of a window's two scroll bars:
// the content's range, the position shown, the step of a line), the window
// whose children move under those bars (TScrollingWinControl) and the one a
// form places (TScrollBox, with a border).
//
// The bars lie in the window's frame, as the system's window scroll bars do:
// a bar that shows takes its width from the client area. Its arrows scroll a
// line (Increment), the track beside the thumb a page (the client extent),
// the thumb follows the pointer; each of them reaches the window as
// WM_VSCROLL / WM_HSCROLL with an SB_ code, as the system's bars send them.
// A held arrow or track repeats, first after 400 ms, then every 50 ms.
#include <optional>

#include "platform/vcl/Controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
 public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : FControl(Control), FKind(Kind) {}
  TScrollBarKind Kind() const { return FKind; }
  // The extent of the content in pixels; negative values count as 0. An
  // auto-scrolling window works it out from its children itself.
  Integer Range() const { return FRange; }
  void SetRange(Integer Value);
  // How far the content is scrolled: kept within 0 .. Range minus the client
  // extent (0 while the content fits); a change moves the children.
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  // The step of an arrow (and of a wheel notch's line), 1 .. 32767.
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value);
  // Room an auto-scrolling window leaves after its last child.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  // False: the bar never shows (the content can still be scrolled in code).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // True: the content follows the dragged thumb at once; false: when it is let go.
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  // Visible, and the content is larger than the client area.
  bool IsScrollBarVisible() const;
  // The largest position the range allows now.
  Integer MaxPosition() const;
  // Acts on a WM_HSCROLL / WM_VSCROLL code (SB_LINEUP ... SB_BOTTOM; Pos for the thumb's codes).
  void ScrollMessage(Integer Code, Integer Pos);
  void Assign(TPersistent* Source) override;

 private:
  friend class TScrollingWinControl;
  // The client extent along the bar: with the other bar shown or not as it is now.
  Integer ControlSize() const;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  Integer FRange = 0, FPosition = 0, FIncrement = 8, FMargin = 0;
  bool FVisible = true, FTracking = false;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  // True: the ranges follow the children (their right and bottom edges plus the margins).
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Moves every child by the distances (positive: right and down) and repaints.
  void ScrollBy(Integer DeltaX, Integer DeltaY);
  // Scrolls as little as shows the whole of a child (its top-left when it is
  // larger than the client area); nothing for a control that is not a child.
  void ScrollInView(TControl* AControl);
  TRect FrameInsets() const override;

 protected:
  friend class TControlScrollBar;
  // Where the bars lie in window coordinates (the frame's origin): empty when not shown.
  TRect ScrollBarRect(TScrollBarKind Kind) const;
  // The frame around the client area and the bars (a border style's edge).
  virtual TRect BorderInsets() const { return {}; }
  // Works the ranges out from the children (AutoScroll).
  void CalcAutoRange();
  // Shows or hides the bars for the ranges and keeps the positions within them.
  void UpdateScrollBars();
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Children are laid out on the scrolled content, which is at least the client area.
  void AdjustClientRect(TRect& Rect) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Dispatch(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;
  void WMNCHitTest(TMessage& Message) override;
  // Draws the border (when BorderInsets has one) and the bars into a window DC.
  virtual void PaintFrame(HDC DC);

 private:
  struct TTracking;
  void NCLButtonDown(TMessage& Message);
  void TrackMouse(TMessage& Message);
  void TrackTimer();
  void EndTracking();
  // Sends a thumb code of a bar to the window itself, with the whole position at hand.
  void SendThumb(UINT AMsg, Integer ACode, Integer APos);
  std::unique_ptr<TControlScrollBar> FHorzScrollBar, FVertScrollBar;
  std::optional<Integer> FThumbPos;  // the dragged thumb's position while its message is handled
  std::unique_ptr<TTracking> FTrack;
  bool FAutoScroll = true;
  bool FUpdatingScrollBars = false;
  // Bars shown now (their room is out of the client area).
  bool FHorzShown = false, FVertShown = false;
  Integer FWheelRest = 0;  // wheel distance not yet a whole line
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  // bsSingle (the default): a sunken two-pixel edge around the box; bsNone: none.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  TRect BorderInsets() const override;

 private:
  TBorderStyle FBorderStyle = bsSingle;
};

// Declares the scrolling controls and their published properties to the type information.
void RegisterScrollBoxClasses();
