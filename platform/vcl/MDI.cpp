// The MDI client window of a frame form and the frames of its child forms.
#include "platform/vcl/MDI.h"

#include <algorithm>

#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/WindowRegion.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace {

// Posted by the client to itself: the window list is due for a refresh.
// Private to the client; a hook that answers WM_MDIREFRESHMENU itself still gets the next one.
constexpr UINT CM_MDIREFRESHDUE = CM_BASE + 0x200;

// Width of a minimised child's caption bar.
constexpr Integer kMinimizedChildWidth = 160;

// The parts of a child's frame in its window coordinates; empty parts are absent.
struct TChildFrameParts {
  TRect Caption, Icon, Close, Max, Min;
};

TChildFrameParts ChildFrameParts(const TCustomForm* Child) {
  TChildFrameParts parts;
  const TRect in = Child->FrameInsets();
  const Integer captionHeight = in.Top - in.Bottom;
  // A top inset no larger than the bottom inset means there is no caption and therefore no parts.
  if (captionHeight <= 0) return parts;
  parts.Caption = TRect{in.Left, in.Bottom, Child->Width() - in.Right, in.Top};
  // Without a system menu the caption has no buttons and no icon.
  if (!Child->BorderIcons().Contains(biSystemMenu)) return parts;
  const Integer h = std::max(captionHeight - 4, 1), w = h + 2, y = parts.Caption.Top + 2;
  Integer x = parts.Caption.Right - 2;
  parts.Close = TRect{x - w, y, x, y + h};
  x = parts.Close.Left - 2;
  if (Child->BorderIcons().Contains(biMaximize)) {
    parts.Max = TRect{x - w, y, x, y + h};
    x = parts.Max.Left;
  }
  if (Child->BorderIcons().Contains(biMinimize)) parts.Min = TRect{x - w, y, x, y + h};
  // The icon is a small-icon square, centred vertically and set 2 pixels in from the caption's
  // left.
  const Integer iconSize = GetSystemMetrics(SM_CXSMICON);
  const Integer iconTop = parts.Caption.Top + (captionHeight - iconSize) / 2;
  parts.Icon = TRect{parts.Caption.Left + 2, iconTop, parts.Caption.Left + 2 + iconSize, iconTop + iconSize};
  return parts;
}

// A caption button: a raised face with its glyph (close, maximise, restore or minimise).
enum class TChildButton { Close, Maximize, Restore, Minimize };

// Glyphs are drawn at fixed pixel offsets around the button's centre, so they do not scale with
// the button. The close cross is two pairs of 1-pixel diagonals laid side by side.
void DrawChildButton(TCanvas& Canvas, const TRect& R, TChildButton Kind) {
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.Brush()->SetColor(clBtnFace);
  Canvas.FillRect(R);
  TRect edge = R;
  DrawEdge(Canvas.Handle(), &edge, EDGE_RAISED, BF_RECT);
  Canvas.Pen()->SetColor(clBtnText);
  Canvas.Pen()->SetWidth(1);
  const Integer cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
  switch (Kind) {
    case TChildButton::Close:
      for (Integer d = 0; d < 2; ++d) {
        Canvas.MoveTo(cx - 4 + d, cy - 4);
        Canvas.LineTo(cx + 4 + d, cy + 4);
        Canvas.MoveTo(cx + 3 + d, cy - 4);
        Canvas.LineTo(cx - 5 + d, cy + 4);
      }
      break;
    case TChildButton::Maximize:
      // The maximise glyph is a hollow box with a second line under its top edge.
      Canvas.Brush()->SetStyle(bsClear);
      Canvas.Rectangle(cx - 5, cy - 4, cx + 4, cy + 4);
      Canvas.MoveTo(cx - 5, cy - 3);
      Canvas.LineTo(cx + 4, cy - 3);
      break;
    case TChildButton::Restore:
      // The back window is drawn hollow, then the front one is filled with the face colour so it
      // covers the overlap.
      Canvas.Brush()->SetStyle(bsClear);
      Canvas.Rectangle(cx - 2, cy - 5, cx + 5, cy + 1);
      Canvas.Brush()->SetStyle(bsSolid);
      Canvas.Rectangle(cx - 5, cy - 2, cx + 2, cy + 4);
      break;
    case TChildButton::Minimize:
      Canvas.MoveTo(cx - 4, cy + 3);
      Canvas.LineTo(cx + 3, cy + 3);
      Canvas.MoveTo(cx - 4, cy + 2);
      Canvas.LineTo(cx + 3, cy + 2);
      break;
  }
}

bool IsMDIChildForm(const TControl* Control) {
  const auto* f = dynamic_cast<const TCustomForm*>(Control);
  return f != nullptr && f->FormStyle() == fsMDIChild;
}

}  // namespace

// ---------------------------------------------------------------------------

TCustomForm* FindMDIFrame() {
  // The main form wins when it is an MDI frame. Otherwise the first MDI frame on Screen that is
  // not being destroyed is used, and the result is nullptr when neither exists.
  if (Application != nullptr)
    if (TCustomForm* main = Application->MainForm(); main != nullptr && main->FormStyle() == fsMDIForm) return main;
  if (Screen == nullptr) return nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->FormStyle() == fsMDIForm && !f->ComponentState().Contains(csDestroying)) return f;
  }
  return nullptr;
}

TMDIClient* MDIClientOf(const TCustomForm* Child) {
  if (Child == nullptr || Child->FormStyle() != fsMDIChild) return nullptr;
  // Gives nullptr when the child's parent is missing or is not a client.
  return dynamic_cast<TMDIClient*>(Child->Parent());
}

// The client fills the frame's client area and goes to the back of the frame's controls.
TMDIClient::TMDIClient(TCustomForm* Frame) : TWinControl(nullptr), FFrame(Frame) {
  FParentColor = false;
  SetColor(clAppWorkSpace);
  FControlStyle.Include(csAcceptsControls);
  SetAlign(alClient);
  SetParent(Frame);
  SendToBack();
}

TMDIClient::~TMDIClient() {
  // Destroying marks the client before the children go. The child handlers check that mark, so
  // deleting the children below activates no successor.
  Destroying();
  FActive = nullptr;
  // The children go while the client is whole (they leave its list on the way).
  while (!FWinControls.empty()) delete FWinControls.back();
}

// Lists visible MDI children in reverse of FWinControls order, skipping the child that is leaving
// and any being destroyed. WM_MDINEXT and PickNextActive take their order from this list.
std::vector<TCustomForm*> TMDIClient::Children() const {
  std::vector<TCustomForm*> list;
  for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it) {
    if (!IsMDIChildForm(*it) || *it == FLeaving || !(*it)->Visible()) continue;
    if ((*it)->ComponentState().Contains(csDestroying)) continue;
    list.push_back(static_cast<TCustomForm*>(*it));
  }
  return list;
}

String TMDIClient::FrameTitle() const {
  String title = FFrame->Caption();
  // A frame "Editor" with a maximised active child "a.txt" reads "Editor - [a.txt]".
  if (FActive != nullptr && FActive->WindowState() == wsMaximized) title += u" - [" + FActive->Caption() + u"]";
  return title;
}

void TMDIClient::UpdateFrame() {
  if (ComponentState().Contains(csDestroying) || FFrame->ComponentState().Contains(csDestroying)) return;
  if (FFrame->HandleAllocated())
    if (TWindowBridge* b = controls_internal::BridgeOf(FFrame->Handle())) b->SetTitle(FrameTitle());
  // The bar shows a maximised child's icon and buttons.
  if (TMenuBar* bar = FFrame->MenuBar()) bar->Changed();
  // The frame hears of a change of what it shows of its children as of a
  // change of its frame (as when the system redraws a frame's bar for a
  // maximised child), so that code drawing child buttons of its own redraws.
  const bool maximized = FActive != nullptr && FActive->WindowState() == wsMaximized;
  const HWND active = FActive != nullptr && FActive->HandleAllocated() ? FActive->Handle() : nullptr;
  // FShownChild and FShownMaximized record what the frame was last told. The frame-change message
  // goes out only when the active window or its maximised state has changed, not on every title
  // change.
  if ((active == FShownChild && maximized == FShownMaximized) || !FFrame->HandleAllocated()) return;
  FShownChild = active;
  FShownMaximized = maximized;
  // The frame's own bounds with SWP_FRAMECHANGED; SWP_NOMOVE and SWP_NOSIZE say that nothing
  // moved.
  WINDOWPOS pos{FFrame->Handle(), nullptr, FFrame->Left(), FFrame->Top(), FFrame->Width(), FFrame->Height(),
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED};
  SendMessage(FFrame->Handle(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void TMDIClient::RefreshLater() {
  // FRefreshPosted stays set until CM_MDIREFRESHDUE arrives, so many changes in one pass post a
  // single message.
  if (FRefreshPosted || ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  FRefreshPosted = true;
  PostMessage(Handle(), CM_MDIREFRESHDUE, 0, 0);
}

void TMDIClient::Activate(TCustomForm* Child) {
  // Ignores children of other clients, hidden ones and the one being removed. Otherwise the child
  // is raised even when it is already active.
  if (Child == nullptr || Child->Parent() != this || !Child->Visible() || Child == FLeaving) return;
  Child->BringToFront();
  if (Child == FActive) return;
  TCustomForm* old = FActive;
  // FActive changes before any handler runs, so handlers that ask for the active child see the new
  // one.
  FActive = Child;
  // The children's OnResize, OnActivate and OnDeactivate may free either
  // child, or the frame.
  TDestroyWatch self(this), child(Child), oldWatch(old);
  // A maximised child hands its state on to the one that takes its place.
  if (old != nullptr && old->WindowState() == wsMaximized) {
    // The new child is maximised first and the old one restored after. Either step may run
    // handlers, hence the checks after each one.
    if (Child->WindowState() != wsMaximized) Child->SetWindowState(wsMaximized);
    if (self.Gone()) return;
    if (!oldWatch.Gone()) old->SetWindowState(wsNormal);
    if (self.Gone() || child.Gone()) return;
  }
  // The old handle is read only while the old form still exists; a freed or handle-less child gets
  // no deactivation message.
  const HWND oldWnd = old != nullptr && !oldWatch.Gone() && old->HandleAllocated() ? old->Handle() : nullptr;
  const HWND newWnd = Child->Handle();
  // Both sides receive the old window in WParam and the new one in LParam. ChildMessage tells them
  // apart by comparing LParam with its own handle.
  if (oldWnd != nullptr)
    SendMessage(oldWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldWnd), reinterpret_cast<LPARAM>(newWnd));
  if (self.Gone()) return;
  // A deactivation handler may have moved the activation or destroyed the new window; in that case
  // the new child gets no activation message.
  if (FActive == Child && IsWindow(newWnd))
    SendMessage(newWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldWnd), reinterpret_cast<LPARAM>(newWnd));
  if (self.Gone()) return;
  UpdateFrame();
  RefreshLater();
}

void TMDIClient::PickNextActive() {
  // The leaving child's maximised state is read before FActive is cleared, and it is handed to the
  // successor.
  const bool maximized = FActive != nullptr && FActive->WindowState() == wsMaximized;
  TCustomForm* gone = FActive;
  FActive = nullptr;
  // A live child hears its deactivation, with LParam 0 matching no window. A child being destroyed
  // only has its flag cleared, and no handlers run.
  if (gone != nullptr && gone->HandleAllocated() && !gone->ComponentState().Contains(csDestroying))
    SendMessage(gone->Handle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(gone->Handle()), 0);
  else if (gone != nullptr)
    gone->FActive = false;
  const std::vector<TCustomForm*> rest = Children();
  if (!rest.empty()) {
    // The child's OnResize may free it, or the frame.
    TDestroyWatch self(this), next(rest.front());
    if (maximized) rest.front()->SetWindowState(wsMaximized);
    if (self.Gone()) return;
    if (!next.Gone()) Activate(rest.front());
    return;
  }
  UpdateFrame();
  RefreshLater();
}

void TMDIClient::ActivateOnPress(TCustomForm* Child) {
  if (Child == nullptr || Child->Parent() != this) return;
  // The frame comes forward first, then the child. The window that loses
  // the activation runs the application's handlers, which may free the
  // child or the frame with this client.
  TDestroyWatch self(this), child(Child);
  // Only a visible top-level frame that is not already active is activated.
  if (FFrame->HandleAllocated() && FFrame->Visible() && controls_internal::ActiveWindow() != FFrame->Handle())
    if (TWindowBridge* b = controls_internal::BridgeOf(FFrame->Handle()); b != nullptr && b->TopLevel())
      controls_internal::SetActiveWindow(FFrame->Handle());
  // Parent is checked again because a handler may have moved the child elsewhere.
  if (self.Gone() || child.Gone() || Child->Parent() != this) return;
  // Goes through the client's own WM_MDIACTIVATE, so Dispatch applies its checks.
  if (Child->Visible()) SendMessage(Handle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Child->Handle()), 0);
}

void TMDIClient::ChildShowingChanged(TCustomForm* Child, bool ActivateIt) {
  if (ComponentState().Contains(csDestroying)) return;
  if (Child->Visible()) {
    // The child's OnResize may free it, or the frame.
    TDestroyWatch self(this), child(Child);
    // A maximised or minimised child gets its bounds before it is shown as active.
    PlaceChild(Child);
    if (self.Gone() || child.Gone() || !Child->Visible()) return;
    if (ActivateIt || FActive == nullptr || FActive == Child) {
      // A child shown becomes the active one.
      Activate(Child);
      return;
    }
    // A child shown in the background leaves the current active child on top.
    FActive->BringToFront();
    RefreshLater();
    return;
  }
  if (Child == FActive) PickNextActive();
  else RefreshLater();
}

void TMDIClient::ChildGone(TCustomForm* Child) {
  // A caption button pressed on the leaving child can no longer be released onto it.
  if (FPressedChild == Child) FPressedChild = nullptr;
  if (ComponentState().Contains(csDestroying)) {
    if (FActive == Child) FActive = nullptr;
    return;
  }
  // FLeaving hides the child from Children and Activate while a successor is picked. The catch
  // clears it if a handler throws, so the child is not left hidden.
  FLeaving = Child;
  try {
    if (Child == FActive) PickNextActive();
    else RefreshLater();
  } catch (...) {
    FLeaving = nullptr;
    throw;
  }
  FLeaving = nullptr;
}

void TMDIClient::ChildStateChanged(TCustomForm* Child) {
  // The child's OnResize may free it, or its frame.
  TDestroyWatch self(this), child(Child);
  PlaceChild(Child);
  if (self.Gone() || child.Gone()) return;
  Child->Invalidate();
  // A child maximised while inactive becomes the active child.
  if (Child->Visible() && Child->WindowState() == wsMaximized && Child != FActive) Activate(Child);
  else if (Child == FActive) UpdateFrame();
}

void TMDIClient::ChildTextChanged(TCustomForm* Child) {
  Child->Invalidate();
  if (Child == FActive) UpdateFrame();
  RefreshLater();
}

void TMDIClient::FrameChanged() {
  UpdateFrame();
  if (FActive != nullptr) FActive->Invalidate();
}

void TMDIClient::PlaceChild(TCustomForm* Child) {
  const TRect in = Child->FrameInsets();
  switch (Child->WindowState()) {
    case wsMaximized:
      // The client area fills the client window; the frame lies outside it.
      Child->SetBounds(-in.Left, -in.Top, ClientWidth() + in.Left + in.Right, ClientHeight() + in.Top + in.Bottom);
      break;
    case wsMinimized: {
      // A caption bar along the bottom, in the order the children came.
      Integer index = 0;
      // Counts the visible minimised children that come earlier in FWinControls, so each child
      // keeps its own slot.
      for (TWinControl* w : FWinControls) {
        if (w == Child) break;
        if (IsMDIChildForm(w) && static_cast<TCustomForm*>(w)->WindowState() == wsMinimized && w->Visible()) ++index;
      }
      const Integer h = in.Top + in.Bottom;
      // The max with 1 keeps a narrow client from dividing by zero. A 500-pixel client fits 3 per
      // row, so index 4 lands at x 160 in the second row up, at y = ClientHeight - 2h.
      const Integer perRow = std::max<Integer>(1, ClientWidth() / kMinimizedChildWidth);
      Child->SetBounds((index % perRow) * kMinimizedChildWidth, ClientHeight() - h * (index / perRow + 1),
                       kMinimizedChildWidth, h);
      break;
    }
    case wsNormal: {
      const TRect r = Child->FRestoreBounds;
      // An empty FRestoreBounds leaves a normal child's bounds as they are.
      if (!r.IsEmpty()) Child->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      break;
    }
  }
}

void TMDIClient::Resize() {
  TWinControl::Resize();
  // Iterates a copy because placing a child runs its handlers, which may change the list. Normal
  // children keep their own bounds.
  for (TWinControl* w : std::vector<TWinControl*>(FWinControls))
    if (IsMDIChildForm(w) && static_cast<TCustomForm*>(w)->WindowState() != wsNormal)
      PlaceChild(static_cast<TCustomForm*>(w));
}

void TMDIClient::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_MDIACTIVATE: {
      // The child comes from the handle in WParam; anything that is not a visible child of this
      // client is ignored.
      TWinControl* target = FindControl(reinterpret_cast<HWND>(M.WParam));
      auto* child = dynamic_cast<TCustomForm*>(target);
      if (child != nullptr && child->Parent() == this && child->Visible()) Activate(child);
      M.Result = 0;
      return;
    }
    case WM_MDIGETACTIVE:
      M.Result = FActive != nullptr && FActive->HandleAllocated() ? reinterpret_cast<LRESULT>(FActive->Handle()) : 0;
      // LParam, when given, points to a BOOL that receives whether the active child is maximised.
      if (M.LParam != 0) *reinterpret_cast<BOOL*>(M.LParam) = FActive != nullptr && FActive->WindowState() == wsMaximized;
      return;
    case WM_MDINEXT: {
      const std::vector<TCustomForm*> list = Children();
      M.Result = 0;
      if (list.size() < 2) return;
      // WParam names the child to start from, or 0 for the active one.
      TCustomForm* from = M.WParam != 0 ? dynamic_cast<TCustomForm*>(FindControl(reinterpret_cast<HWND>(M.WParam))) : FActive;
      auto at = std::find(list.begin(), list.end(), from);
      if (at == list.end()) return;
      // A nonzero LParam activates the rearmost child. Otherwise the next child is activated and
      // the starting one is sent back: from [A, B, C], A steps to B, giving [B, C, A], so repeated
      // steps cycle through all children.
      if (M.LParam != 0) {
        Activate(list.back());
      } else {
        TCustomForm* next = std::next(at) != list.end() ? *std::next(at) : list.front();
        Activate(next);
        if (from != next) from->SendToBack();
      }
      return;
    }
    case WM_MDIREFRESHMENU:
      M.Result = FFrame->Menu() != nullptr ? reinterpret_cast<LRESULT>(FFrame->Menu()->Handle()) : 0;
      return;
    case CM_MDIREFRESHDUE:
      // Cleared before sending, so a change made during the refresh posts again.
      FRefreshPosted = false;
      if (HandleAllocated()) SendMessage(Handle(), WM_MDIREFRESHMENU, 0, 0);
      return;
    default: TWinControl::Dispatch(M); return;
  }
}

// ---------------------------------------------------------------------------
// Child frames

LRESULT TMDIClient::ChildHitTest(TCustomForm* Child, TPoint Screen) const {
  const TRect in = Child->FrameInsets();
  const TPoint o = Child->ClientOrigin();
  // The client origin less the left and top insets is the window's top-left corner, which puts p
  // in window coordinates.
  const TPoint p{Screen.X - (o.X - in.Left), Screen.Y - (o.Y - in.Top)};
  if (p.X < 0 || p.Y < 0 || p.X >= Child->Width() || p.Y >= Child->Height()) return HTNOWHERE;
  // The area inside the insets is client area and is tested before any caption part.
  if (TRect{in.Left, in.Top, Child->Width() - in.Right, Child->Height() - in.Bottom}.Contains(p)) return HTCLIENT;
  const TChildFrameParts parts = ChildFrameParts(Child);
  // Frame outside the caption answers HTBORDER, which is not a sizing edge.
  if (!parts.Caption.Contains(p)) return HTBORDER;
  if (parts.Close.Contains(p)) return HTCLOSE;
  if (parts.Max.Contains(p)) return HTMAXBUTTON;
  if (parts.Min.Contains(p)) return HTMINBUTTON;
  if (parts.Icon.Contains(p)) return HTSYSMENU;
  return HTCAPTION;
}

void TMDIClient::PaintChildFrame(TCustomForm* Child) {
  if (!Child->HandleAllocated()) return;
  const HWND wnd = Child->Handle();
  // The window DC covers the whole frame and is released at the end.
  HDC dc = GetWindowDC(wnd);
  if (dc == nullptr) return;
  const TRect in = Child->FrameInsets();
  const Integer w = Child->Width(), h = Child->Height();
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(clBtnFace);
  // Four strips paint the frame around the client area and leave the client untouched.
  canvas.FillRect(TRect{0, 0, w, in.Top});
  canvas.FillRect(TRect{0, h - in.Bottom, w, h});
  canvas.FillRect(TRect{0, in.Top, in.Left, h - in.Bottom});
  canvas.FillRect(TRect{w - in.Right, in.Top, w, h - in.Bottom});
  if (in.Left > 0) {
    TRect edge{0, 0, w, h};
    DrawEdge(canvas.Handle(), &edge, EDGE_RAISED, BF_RECT);
  }
  const TChildFrameParts parts = ChildFrameParts(Child);
  if (!parts.Caption.IsEmpty()) {
    // The caption shows as active only when this is the active child and the frame itself is
    // active.
    const bool active = Child == FActive && FFrame->Active();
    canvas.Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    canvas.FillRect(parts.Caption);
    Integer textLeft = parts.Caption.Left + 4;
    if (!parts.Icon.IsEmpty()) {
      if (HICON icon = Child->Icon()->Handle())
        DrawIconEx(canvas.Handle(), parts.Icon.Left, parts.Icon.Top, icon, parts.Icon.Width(), parts.Icon.Height(), 0,
                   nullptr, DI_NORMAL);
      textLeft = parts.Icon.Right + 4;
    }
    Integer textRight = parts.Caption.Right - 2;
    // The text ends 2 pixels before the leftmost button present.
    for (const TRect* b : {&parts.Close, &parts.Max, &parts.Min})
      if (!b->IsEmpty()) textRight = std::min(textRight, b->Left - 2);
    if (Screen != nullptr) canvas.SetFont(Screen->MenuFont());
    canvas.Font()->SetStyle(TFontStyles{fsBold});
    canvas.Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    canvas.Brush()->SetStyle(bsClear);
    TRect text{textLeft, parts.Caption.Top, textRight, parts.Caption.Bottom};
    String caption = Child->Caption();
    if (text.Right > text.Left)
      canvas.TextRect(text, caption, tfSingleLine | tfVerticalCenter | tfEndEllipsis | tfNoPrefix);
    if (!parts.Close.IsEmpty()) DrawChildButton(canvas, parts.Close, TChildButton::Close);
    // The maximise button shows restore on a maximised child, and the minimise button shows
    // restore on a minimised one.
    if (!parts.Max.IsEmpty())
      DrawChildButton(canvas, parts.Max,
                      Child->WindowState() == wsMaximized ? TChildButton::Restore : TChildButton::Maximize);
    if (!parts.Min.IsEmpty())
      DrawChildButton(canvas, parts.Min,
                      Child->WindowState() == wsMinimized ? TChildButton::Restore : TChildButton::Minimize);
  }
  // The handle is detached before the DC is released, so the canvas no longer holds it.
  canvas.SetHandle(nullptr);
  ReleaseDC(wnd, dc);
}

bool TMDIClient::ChildMessage(TCustomForm* Child, TMessage& M) {
  switch (M.Msg) {
    case WM_NCPAINT:
      PaintChildFrame(Child);
      M.Result = 0;
      return true;
    case WM_NCHITTEST:
      M.Result = ChildHitTest(Child, PointFromLParam(M.LParam));
      return true;
    case WM_MDIACTIVATE: {
      // Both sides of a switch receive this message; the child being activated is the one whose
      // own handle is in LParam.
      const bool on = reinterpret_cast<HWND>(M.LParam) == Child->Handle();
      Child->FActive = on;
      M.Result = 0;
      // OnActivate and OnDeactivate may free the child, or the frame.
      TDestroyWatch self(this), child(Child);
      if (on) {
        // A child with no active control takes the one that FindNextControl finds from the start.
        if (Child->FActiveControl == nullptr) Child->FActiveControl = Child->FindNextControl(nullptr, true, true, false);
        if (FFrame->Active()) Child->SetWindowFocus();
      } else if (Child->FFormState.Contains(fsActivated)) {
        Child->FFormState.Exclude(fsActivated);
        Child->Perform(CM_DEACTIVATE, 0, 0);
      }
      if (self.Gone() || child.Gone()) return true;
      // The frame's menu merges the active child's menu (and hears of the
      // change). A handler may have moved the activation meanwhile (freed the
      // child taking it, which hands it back): the child active now counts.
      if (TMainMenu* menu = FFrame->Menu()) {
        // Merges or unmerges according to FActive after the handlers have run, not according to
        // the message.
        if (FActive == Child) menu->Merge(Child->Menu());
        else menu->Unmerge(Child->Menu());
      }
      Child->Invalidate();
      M.Result = 0;
      return true;
    }
    case WM_NCLBUTTONDOWN: {
      const LRESULT hit = LRESULT(M.WParam);
      // Any press clears the earlier one. Only a press on a button is remembered, so the release
      // must land on the same button of the same child.
      FPressedChild = nullptr;
      if (hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON) {
        FPressedChild = Child;
        FPressedHit = hit;
      } else if (hit == HTCAPTION && Child->WindowState() == wsNormal) {
        // A caption press on a normal child starts the system move; maximised and minimised
        // children do not move.
        SendMessage(Child->Handle(), WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), M.LParam);
      }
      M.Result = 0;
      return true;
    }
    case WM_NCLBUTTONUP: {
      const LRESULT hit = LRESULT(M.WParam);
      // A press on close that is released over maximise does nothing.
      const bool pressed = FPressedChild == Child && FPressedHit == hit;
      FPressedChild = nullptr;
      M.Result = 0;
      if (!pressed) return true;
      WPARAM command = 0;
      if (hit == HTCLOSE) command = SC_CLOSE;
      else if (hit == HTMAXBUTTON) command = Child->WindowState() == wsMaximized ? SC_RESTORE : SC_MAXIMIZE;
      else if (hit == HTMINBUTTON) command = Child->WindowState() == wsMinimized ? SC_RESTORE : SC_MINIMIZE;
      if (command != 0) SendMessage(Child->Handle(), WM_SYSCOMMAND, command, M.LParam);
      return true;
    }
    case WM_NCLBUTTONDBLCLK:
      if (LRESULT(M.WParam) == HTCAPTION) {
        const bool normal = Child->WindowState() == wsNormal;
        // A double-click maximises a normal child only if it has a maximise button, and restores a
        // maximised or minimised child.
        if (!normal || Child->BorderIcons().Contains(biMaximize))
          SendMessage(Child->Handle(), WM_SYSCOMMAND, normal ? SC_MAXIMIZE : SC_RESTORE, M.LParam);
      }
      M.Result = 0;
      return true;
    default: return false;
  }
}
