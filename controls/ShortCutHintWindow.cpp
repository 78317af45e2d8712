#include "controls/ShortCutHintWindow.h"

#include "controls/GlowButtonPainter.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/Bitmap.h"
#include "platform/win/Window.h"

TShortCutHintWindow::TShortCutHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TShortCutHintWindow::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TShortCutHintWindow::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

void TShortCutHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style &= ~DWORD(WS_BORDER);
  Params.ExStyle |= WS_EX_TOPMOST;
  FColor = clInfoBk;
  FColorTo = clInfoBk;
}

void TShortCutHintWindow::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  glowpaint::DrawGradient(c, FColor, FColorTo, 16, r, false);
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  TRect tr = r;
  String text = Caption();
  c->TextRect(tr, text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  c->Pen()->SetColor(0x808080);
  c->RoundRect(r, 3, 3);
}

void TShortCutHintWindow::Resize() {
  const TDestroyWatch watch(this);  // OnResize is the application's and may free the window
  THintWindow::Resize();
  if (watch.Gone()) return;
  // Measured on a bitmap: the window may not have its handle yet.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  const Integer minWidth = measure.Canvas()->TextWidth(u"O") + 8;
  if (Width() < minWidth) SetWidth(minWidth);  // sizes again, last: nothing is touched after it
}

void TShortCutHintWindow::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TShortCutHintWindow::CMVisibleChanged(TMessage& Message) {
  TDestroyWatch watch(this);  // the focus leaving runs the application's OnExit
  THintWindow::CMVisibleChanged(Message);
  if (watch.Gone()) return;
  // A parent shows its pop-ups with itself; a key tip without one is shown
  // here, as a hint is.
  if (Parent() != nullptr) return;
  if (Visible()) {
    HandleNeeded();
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    FShowing = true;
    Invalidate();
  } else if (HandleAllocated()) {
    // Hidden, not destroyed: a new window would take the hint colour for
    // both of its colours again and lose the gradient its owner gave it.
    ShowWindow(Handle(), SW_HIDE);
    FShowing = false;
  }
}
