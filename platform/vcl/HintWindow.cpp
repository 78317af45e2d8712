// The hint window and its place in the application's hint machinery.
#include "platform/vcl/HintWindow.h"

#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"

// The font is copied from the screen's hint font first and recoloured afterwards, because Assign
// also copies the colour.
THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clInfoBk;
  FParentColor = false;
  FVisible = false;
  if (Screen != nullptr) Font()->Assign(Screen->HintFont());
  Font()->SetColor(clInfoText);
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& P) {
  TCustomControl::CreateParams(P);
  P.Style = WS_POPUP | WS_BORDER;
  // A bordered pop-up with no owner, kept off the taskbar, above other windows, and never
  // activated.
  P.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  P.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  // A MaxWidth below 1 is treated as 1.
  TRect r{0, 0, std::max(MaxWidth, 1), 0};
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(Font());
  String text = AHint;
  // Measured on a screen DC with the window's font: DT_CALCRECT sets Bottom, and Right, to the
  // wrapped text's extent.
  DrawTextW(canvas.Handle(), text.data(), Integer(text.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // The canvas is detached before the DC is released.
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // The margins make room for Paint's 2-pixel left and 1-pixel top offsets. Example: text
  // measuring 120 by 13 gives (0, 0, 126, 15).
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  if (Screen != nullptr) {
    // On the screen: moved left and up when it would run off.
    const Integer w = Rect.Width(), h = Rect.Height();
    // Example: on a screen 1024 wide, a hint 126 wide at Left 950 moves to 898; a hint wider than
    // the screen goes to 0.
    Rect.Left = std::max(0, std::min(Rect.Left, Screen->Width() - w));
    Rect.Top = std::max(0, std::min(Rect.Top, Screen->Height() - h));
    Rect.Right = Rect.Left + w;
    Rect.Bottom = Rect.Top + h;
  }
  SetBoundsRect(Rect);
  HandleNeeded();
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  FShowing = true;
  Invalidate();
}

void THintWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }

void THintWindow::ReleaseHandle() {
  FShowing = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  r.Left += 2;
  r.Top += 1;
  String text = FText;
  DrawTextW(c->Handle(), text.data(), Integer(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

namespace {
// One hint window for the whole program, created at the first hint and reused for every later one.
std::unique_ptr<THintWindow>& Current() {
  static std::unique_ptr<THintWindow> w;
  return w;
}
}  // namespace

THintWindow* ActiveHintWindow() {
  THintWindow* w = Current().get();
  // Null when no window has been made yet, its handle is gone, or it is hidden.
  return w != nullptr && w->HandleAllocated() && IsWindowVisible(w->Handle()) ? w : nullptr;
}

void InstallHintWindow() {
  if (Application == nullptr) return;
  Application->SetHintPresenter(
      {[](const THintInfo& info) {
         auto& w = Current();
         if (!w) w = std::make_unique<THintWindow>(nullptr);
         // clNone keeps the current colour; any other colour stays set for later hints too.
         if (info.HintColor != clNone) w->SetColor(info.HintColor);
         TRect r = w->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
         // The size is measured at the origin and then moved to the hint position.
         OffsetRect(&r, info.HintPos.X, info.HintPos.Y);
         w->ActivateHintData(r, info.HintStr, info.HintData);
       },
       [] {
         // Hiding destroys only the handle; the window object is kept for the next hint.
         if (Current()) Current()->ReleaseHandle();
       }});
}
