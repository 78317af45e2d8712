#pragma once
// Inside view for platform/ code only (includes Qt): a standard control keeps
// a Qt widget that holds its state and draws it. The widget never shows on
// the screen itself: the control paints it into its own window's image, and
// the control's messages (mouse, keys) are handed on to it as Qt events, so
// real input and the test kit reach it through the same routing.
#include <QWidget>
#include <memory>

#include "platform/vcl/Controls.h"

class THostedWidget {
 public:
  // Takes ownership of Widget.
  explicit THostedWidget(QWidget* Widget);
  ~THostedWidget();
  THostedWidget(const THostedWidget&) = delete;
  THostedWidget& operator=(const THostedWidget&) = delete;

  QWidget* Widget() const { return FWidget.get(); }
  // Follows the control's size, font and enabled state.
  void Sync(TControl* Control);
  // What a focused control shows over its widget: nothing, the text caret
  // in its hidden or shown blink phase, or (a control without a caret) the
  // focus rectangle. Both phases count as focused.
  enum class TFocusCue { None, CaretHidden, CaretShown };
  // Paints the widget into DC at the DC's origin, with the focus cue; a
  // focused control without a caret draws its focus rectangle only where
  // FocusRectangle says (the window's keyboard cues hide it until the
  // keyboard is used).
  void Render(HDC DC, TControl* Control, TFocusCue Cue = TFocusCue::None, bool FocusRectangle = true);
  // Hands a mouse message (WM_LBUTTONDOWN...) on; true when it was one.
  bool ForwardMouse(const TMessage& Message);
  // Hands a key going down (WM_KEYDOWN) or a typed character (WM_CHAR) on.
  void ForwardKeyDown(Word VirtKey, TShiftState Shift);
  void ForwardChar(Char Ch);
  // Where the text caret stands, in the widget's coordinates: a line one
  // pixel wide and a line of text high at the insertion point of an edit
  // line, a text box or an editable combo box; false for other widgets.
  bool TextCaretRect(QRect& Caret) const;
  // Where a focused button, check box or radio button draws its focus
  // rectangle (as its style places it), a list round its current item, a
  // list-only combo box round its text; false for other widgets.
  bool FocusCueRect(QRect& Cue) const;
  // What an editable combo box's edit line shows while its control has no
  // focus: in Shown the whole text, or one wider than the line shortened in
  // its middle ("/dev/serial/...-port0"), so that neither its start nor its
  // end goes out of sight; Field is then where it stands, in the widget's
  // coordinates. True when the text was shortened.
  bool ShortenedText(QString& Shown, QRect& Field) const;

 private:
  // Sends Event to Target (the widget or a child of it); the control, this
  // host and the widget may be freed from inside it: the widget then goes
  // only once the event has returned.
  void Deliver(QWidget* Target, QEvent* Event);
  std::unique_ptr<QWidget> FWidget;
  QWidget* FMouseTarget = nullptr;
  Char FPendingHigh = 0;  // the first half of a surrogate pair, until its second comes
};
