// The toolbar's hiding of rarely used controls and its option popup: a
// docked toolbar shorter than its controls need hides the least recently
// used ones (a group that loses its last shown member loses its separator
// too) and offers them in the popup of its right handle; room returning
// brings back the most recently hidden first.
#include <algorithm>

#include "menus/AdvMenuStyler.h"
#include "menus/AdvMenus.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Monitors.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/AdvToolBarLayout.h"
#include "toolbar/OptionSelector.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

TControl* At(const TDbgList* L, Integer I) { return static_cast<TControl*>(L->Items(I)); }

bool IsSep(TControl* C) {
  auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(C);
  return tc != nullptr && tc->IsSeparator();
}

// Sets both re-parenting guards for its lifetime and puts them back after.
struct TReparentGuard {
  bool& A;
  bool& B;
  bool OldA, OldB;
  TReparentGuard(bool& a, bool& b) : A(a), B(b), OldA(a), OldB(b) { A = B = true; }
  ~TReparentGuard() {
    A = OldA;
    B = OldB;
  }
  TReparentGuard(const TReparentGuard&) = delete;
  TReparentGuard& operator=(const TReparentGuard&) = delete;
};

// An open popup all of whose controls went back onto the toolbar offers
// nothing: it goes, as it would not have opened empty.
void CloseEmptyPopup(TAdvCustomToolBar* T) {
  if (T->OptionWindow() != nullptr && T->OptionWindow()->Visible() && T->OptionWindowPanel() != nullptr &&
      T->OptionWindowPanel()->IsEmpty())
    T->HideOptionWindow();
}

}  // namespace

Integer TAdvCustomToolBar::HandleLength() const { return ScaleToolBarSize(FPopupIndicatorWidth, ToolBarScale()); }

bool TAdvCustomToolBar::CanOfferHidden() const { return FShowPopupIndicator && FShowRightHandle; }

Integer TAdvCustomToolBar::GripLength() const {
  if (Styler()->DragGripStyle() == dsNone || OnPage() || OnCompactWindow()) return 0;
  return FDragGripWidth;
}

// With the margins the arrangement keeps round it: the room it takes.
Integer TAdvCustomToolBar::LengthOf(TControl* C) const {
  if (!IsHorizontal()) return C->Height();
  const TRect m = KeptMarginsOf(C);
  return m.Left + C->Width() + m.Right;
}

Integer TAdvCustomToolBar::FarEdgeOf(TControl* C) const {
  return IsHorizontal() ? C->Left() + C->Width() + KeptMarginsOf(C).Right : C->Top() + C->Height();
}

void TAdvCustomToolBar::PutBack(TControl* AControl) {
  if (AControl->Parent() == this) return;
  TReparentGuard guard(FUpdatingControls, FInternalControlUpdation);
  AControl->SetParent(this);
}

void TAdvCustomToolBar::PutBackHidden(TControl* AControl) {
  if (!ComponentState().Contains(csLoading) && !FDesignTime) PutBack(AControl);
  FLUHidedControls->Remove(AControl);
}

TControl* TAdvCustomToolBar::GroupSeparatorToRestore(TControl* X) const {
  const Integer i = FATBControls->IndexOf(X);
  if (i < 0) return nullptr;
  auto hidden = [this](TControl* c) { return FLUHidedControls->IndexOf(c) >= 0; };
  TControl* left = nullptr;
  TControl* right = nullptr;
  bool shownMember = false;
  for (Integer j = i - 1; j >= 0; --j) {
    TControl* c = At(FATBControls.get(), j);
    if (IsSep(c)) {
      left = c;
      break;
    }
    if (!hidden(c)) {
      shownMember = true;
      break;
    }
  }
  if (shownMember) return nullptr;
  for (Integer j = i + 1; j < FATBControls->Count(); ++j) {
    TControl* c = At(FATBControls.get(), j);
    if (IsSep(c)) {
      right = c;
      break;
    }
    if (!hidden(c)) {
      shownMember = true;
      break;
    }
  }
  if (shownMember) return nullptr;
  if (left != nullptr && hidden(left)) return left;
  if (right != nullptr && hidden(right)) return right;
  return nullptr;
}

Integer TAdvCustomToolBar::HiddenPlaceOf(TControl* C) const {
  // The hidden list stands in the order of use, the least recently used
  // first, as hiding goes: a control hidden now goes after those used less
  // recently than it. Normally that is the end; a control that joined the
  // toolbar (the least recently used) goes before those hidden earlier, so
  // that the toolbar hides and restores as if it had always been there.
  const Integer used = FRUControls->IndexOf(C);
  for (Integer k = 0; k < FLUHidedControls->Count(); ++k) {
    TControl* e = At(FLUHidedControls.get(), k);
    if (!IsSep(e) && FRUControls->IndexOf(e) < used) return k;
  }
  return FLUHidedControls->Count();
}

void TAdvCustomToolBar::UpdateHiddenControls() {
  if (FToolBarState != tsDocked || !FATBControls || !FRUControls || !FLUHidedControls || FUpdateCount > 0 ||
      FUpdatingControls || FDestroying)
    return;
  FMDIFittedLength = MDIButtonsLength();
  // A full-size toolbar shows everything while it fits its row; a row too
  // short for it would leave controls past its edge, out of reach: then it
  // hides and offers them as any docked toolbar does.
  const bool overflow = FFullSize && FullSizeOverflows();
  if (overflow != FFullSizeHandleShown) {
    FFullSizeHandleShown = overflow;
    Invalidate();
  }
  // A toolbar without a right handle has nowhere to offer what it would
  // hide: it keeps every control (what does not fit is cut off at its edge,
  // but never taken away).
  if ((FFullSize && !overflow) || !CanOfferHidden()) {
    // What came back stands where it was hidden until arranged.
    const bool any = FLUHidedControls->Count() > 0;
    RestoreAllHiddenControls();
    if (any) ArrangeControls(false);
    CloseEmptyPopup(this);
    return;
  }
  TDbgList* L = FATBControls.get();
  TDbgList* H = FLUHidedControls.get();
  auto hidden = [H](TControl* c) { return H->IndexOf(c) >= 0; };
  const Integer n = L->Count();

  // Keep groups whole: the last shown member of a group whose separator is
  // hidden goes too.
  for (Integer i = n - 1; i >= 0; --i) {
    TControl* c = At(L, i);
    if (hidden(c) || !c->Visible() || IsSep(c)) continue;
    for (Integer j = i - 1; j >= 0; --j)
      if (TControl* s = At(L, j); IsSep(s)) {
        if (hidden(s)) H->Add(c);
        break;
      }
    break;
  }

  TControl* last = nullptr;
  for (Integer i = n - 1; i >= 0 && last == nullptr; --i)
    if (TControl* c = At(L, i); !hidden(c) && c->Visible()) last = c;

  const Integer length = IsHorizontal() ? Width() : Height();
  // The controls' room ends before the right handle and before the buttons
  // of a maximised MDI child, which stand in front of it.
  const Integer handle = HandleLength() + FMDIFittedLength;
  if (last == nullptr) {
    if (H->Count() == 0) return;
    // The first control stands where the arrangement starts its row, past
    // the grip and its margin: counting from the grip alone let one control
    // too many back under the handle.
    Integer room = length - handle - GripOffset(GripShown(), FDragGripWidth);
    while (room > 0 && H->Count() > 0) {
      TControl* c = At(H, H->Count() - 1);
      if (LengthOf(c) > room) break;
      PutBackHidden(c);
      room -= LengthOf(c);
    }
    ArrangeControls(false);
    CloseEmptyPopup(this);
    return;
  }

  const Integer far = FarEdgeOf(last);
  if (far >= length - handle) {
    Integer over = far + handle - length;
    while (over > 0) {
      TControl* c = nullptr;
      for (Integer k = FRUControls->Count() - 1; k >= 0 && c == nullptr; --k)
        if (TControl* e = At(FRUControls.get(), k); !hidden(e) && !IsSep(e) && e->Visible()) c = e;
      if (c == nullptr) break;
      const Integer at = HiddenPlaceOf(c);
      H->Insert(at, c);
      over -= LengthOf(c);
      const Integer i = L->IndexOf(c);
      if (i < 0) continue;
      TControl* leftSep = nullptr;
      TControl* rightSep = nullptr;
      bool kept = false;
      for (Integer j = i - 1; j >= 0; --j) {
        TControl* e = At(L, j);
        if (hidden(e)) continue;
        if (IsSep(e)) {
          leftSep = e;
          break;
        }
        kept = true;
        break;
      }
      if (!kept)
        for (Integer j = i + 1; j < n; ++j) {
          TControl* e = At(L, j);
          if (hidden(e)) continue;
          if (IsSep(e)) {
            rightSep = e;
            break;
          }
          kept = true;
          break;
        }
      if (kept) continue;
      if (TControl* s = leftSep != nullptr ? leftSep : rightSep) {
        H->Insert(at + 1, s);
        over -= LengthOf(s);
      }
    }
  } else if (H->Count() > 0) {
    Integer room = length - handle - far;
    for (;;) {
      Integer xi = -1;
      for (Integer k = H->Count() - 1; k >= 0 && xi < 0; --k)
        if (!IsSep(At(H, k))) xi = k;
      if (xi < 0) break;
      TControl* x = At(H, xi);
      if (LengthOf(x) > room) break;
      if (TControl* s = GroupSeparatorToRestore(x)) {
        if (LengthOf(x) + LengthOf(s) > room) break;
        PutBackHidden(x);
        room -= LengthOf(x);
        if (hidden(s)) {
          PutBackHidden(s);
          room -= LengthOf(s);
        }
      } else {
        PutBackHidden(x);
        room -= LengthOf(x);
      }
      bool separatorsOnly = true;
      for (Integer k = 0; k < H->Count() && separatorsOnly; ++k) separatorsOnly = IsSep(At(H, k));
      if (xi == H->Count() - 1 || separatorsOnly || room <= 0) break;
    }
  }
  ArrangeControls(false);
  CloseEmptyPopup(this);
}

bool TAdvCustomToolBar::FullSizeOverflows() const {
  if (!FFullSize || FToolBarState != tsDocked || !InDockPanel() || !FATBControls || !FLUHidedControls ||
      !CanOfferHidden())
    return false;
  std::vector<TControl*> controls;
  // Without its handle the far end may still hold an MDI child's buttons.
  return AllShownFarEdge(LayoutFrame(), LayoutItems(controls)) >
         (IsHorizontal() ? Width() : Height()) - MDIButtonsLength();
}

void TAdvCustomToolBar::RestoreAllHiddenControls() {
  if (!FLUHidedControls) return;
  {
    TReparentGuard guard(FUpdatingControls, FInternalControlUpdation);
    if (!ComponentState().Contains(csLoading) && !FDesignTime)
      for (Integer i = 0; i < FLUHidedControls->Count(); ++i)
        if (TControl* c = At(FLUHidedControls.get(), i); c->Parent() != this) c->SetParent(this);
  }
  FLUHidedControls->Clear();
}

void TAdvCustomToolBar::MoveUpInRUList(TControl* AControl) {
  DoMoveUpInRUList(AControl);
  UpdateHiddenControls();
}

void TAdvCustomToolBar::DoMoveUpInRUList(TControl* AControl) {
  if (!FATBControls || FDestroying || AControl == nullptr || FATBControls->IndexOf(AControl) < 0) return;
  if (FAutoArrangeButtons) {
    if (FRUControls->IndexOf(AControl) >= 0) FRUControls->Move(FRUControls->IndexOf(AControl), 0);
    if (FLUHidedControls->IndexOf(AControl) >= 0 && !IsSep(AControl))
      if (TControl* s = GroupSeparatorToRestore(AControl)) PutBackHidden(s);
    FLUHidedControls->Remove(AControl);
    PutBack(AControl);
  }
  HideOptionWindow();
  UpdateHiddenControls();
}

void TAdvCustomToolBar::RestoreHiddenIfRoom() {
  if (!FATBControls || FDestroying) return;
  TDbgList* L = FATBControls.get();
  TDbgList* H = FLUHidedControls.get();
  TControl* last = nullptr;
  for (Integer i = L->Count() - 1; i >= 0 && last == nullptr; --i)
    if (TControl* c = At(L, i); H->IndexOf(c) < 0 && c->Visible()) last = c;
  if (last == nullptr) return;
  // Along the toolbar's own direction: heights on a vertical toolbar.
  const Integer room =
      (IsHorizontal() ? Width() : Height()) - HandleLength() - MDIButtonsLength() - FarEdgeOf(last);
  if (room <= 0) return;
  Integer k = H->Count() - 1;
  while (k >= 0) {
    TControl* c = At(H, k);
    if (IsSep(c)) {
      --k;
      continue;
    }
    if (LengthOf(c) > room) break;
    const Integer count = H->Count();
    UpdateHiddenControls();
    if (H->Count() == count) break;
    k = H->Count() - 1;
  }
}

void TAdvCustomToolBar::RequestRestoreHiddenIfRoom() {
  if (FRestorePending || !HandleAllocated()) return;
  FRestorePending = true;
  PostMessage(Handle(), WM_ATBRESTOREHIDDEN, 0, 0);
}

void TAdvCustomToolBar::RequestFitHidden() {
  if (FFitPending || FDestroying || !HandleAllocated()) return;
  FFitPending = true;
  PostMessage(Handle(), WM_ATBRESTOREHIDDEN, 0, 0);
}

void TAdvCustomToolBar::WMRestoreHidden(TMessage&) {
  const bool fit = FFitPending;
  FRestorePending = FFitPending = false;
  if (!InDockPanel()) return;
  if (fit)
    UpdateHiddenControls();
  else
    RestoreHiddenIfRoom();
}

Integer TAdvCustomToolBar::GetFullLength() {
  const bool floating = FToolBarState == tsFloating;
  Integer result = (GripLength() == 0 || floating) ? 2 : FDragGripWidth + 2;
  for (Integer i = 0; i < ToolBarControlCount(); ++i) {
    TControl* c = At(FATBControls.get(), i);
    if (!c->Visible()) continue;
    if (floating) {
      result += c->Width();
      continue;
    }
    result += LengthOf(c);
  }
  if (FShowPopupIndicator) result += HandleLength();
  return std::max(result, FMinLength);
}

// ---------------------------------------------------------------------------
// The option popup

void TAdvCustomToolBar::UpdateOptionWindow() {
  if (FDesignTime || FDestroying) return;
  MakeOptionWindow(this, this, [this](TObject* Sender) { OptionWindowHide(Sender); }, FOptionWindow,
                   FOptionWindowPanel);
  TControlSelectorPanel* P = FOptionWindowPanel;
  // The window's part, which the application may free on its own.
  P->FreeNotification(this);
  P->SetShowAddAndRemoveBtn(FAutoOptionMenu);
  P->SetOptionsMenu(FOptionMenu);
  P->SetTextAutoOptionMenu(FTextAutoOptionMenu);
  P->SetTextOptionMenu(FTextOptionMenu);
  P->SetCustomizer(FCustomizer);
  P->SetZadEdevAzi(this);
  TCustomAdvMenuStyler* menuStyler = Styler()->CurrentAdvMenuStyler();
  // An owner-drawn option menu draws with the toolbar's menu styler.
  if (auto* pm = dynamic_cast<TAdvPopupMenu*>(FOptionMenu); pm != nullptr && menuStyler != nullptr)
    pm->SetMenuStyler(menuStyler);
  if (FMenu != nullptr && menuStyler != nullptr) {
    // A menu bar's popup looks like its menus.
    TRootItem* ri = menuStyler->RootItem();
    P->SetItemColorHot(ri->HoverColor());
    P->SetItemColorHotTo(ri->HoverColorTo());
    P->SetItemColorDown(ri->SelectedColor());
    P->SetItemColorDownTo(ri->SelectedColorTo());
    P->SetItemTextColor(ri->Font()->Color());
    P->SetItemTextColorHot(ri->HoverTextColor());
    P->SetItemTextColorDown(ri->SelectedTextColor());
    P->SetItemTextFontSize(Integer(Round(double(ri->Font()->Size()))));
  } else {
    auto* a = Styler()->ButtonAppearance();
    P->SetItemColors(*a);
    P->SetItemTextFontSize(a->CaptionFont()->Size());
  }
  FOptionWindow->SetOptionsPanel(P);
  P->ClearControlList();
  P->UpdateItemSizes();

  {
    const bool old = FInternalControlUpdation;
    FInternalControlUpdation = true;
    TControl* pending = nullptr;
    Integer n = 1;
    // A control that takes the focus along as it moves into the panel runs
    // the application's OnExit, which may free this toolbar, its popup or
    // any of its controls: a copy of the list is walked, and the walk stops.
    std::vector<TControl*> controls;
    for (Integer i = 0; i < ToolBarControlCount(); ++i) controls.push_back(At(FATBControls.get(), i));
    TDestroyWatch self(this);
    for (TControl* c : controls) {
      if (FATBControls->IndexOf(c) < 0) continue;
      if (IsSep(c)) pending = c;
      if (FLUHidedControls->IndexOf(c) < 0) continue;
      // The list never starts or ends with a hidden separator.
      if (IsSep(c) && (n == 1 || n == FLUHidedControls->Count())) continue;
      if (!IsSep(c) && pending != nullptr) {
        if (n > 1)
          P->AddSeparatorCopy(static_cast<TZadEdevAziSeparator*>(pending));
        pending = nullptr;
      }
      P->AddControl(c);
      if (self.Gone()) return;
      if (FOptionWindowPanel != P) {
        FInternalControlUpdation = old;
        return;
      }
      ++n;
      if (IsSep(c)) pending = nullptr;
    }
    FInternalControlUpdation = old;
  }
  P->ArrangeControls();
  FOptionWindow->SetWindowSize();
}

void TAdvCustomToolBar::ShowOptionWindow(Integer X, Integer Y, bool AtPoint) {

  if (Screen->ActiveControl() != nullptr) {
    FPrevActiveControl = Screen->ActiveControl();
    // Another's control: it may go before the focus is given back.
    FPrevActiveControl->FreeNotification(this);
  }
  // The window's new size and place run its OnResize, the application's:
  // it may free the window, or this toolbar with it.
  const TDestroyWatch self(this);
  UpdateOptionWindow();
  if (self.Gone() || FOptionWindow == nullptr || FOptionWindowPanel == nullptr) return;
  const Integer pw = FOptionWindow->Width(), ph = FOptionWindow->Height();
  if (!AtPoint) {
    if (FToolBarState == tsFloating) {
      // At the caption's lower edge, as drawn (taller on a monitor of more
      // pixels per inch than the stored caption height says).
      const TPoint p =
          ClientToScreen(TPoint{Left() + Width() - (FShowClose ? 40 : 20), Top() + GetCaptionRect().Bottom - 2});
      X = p.X;
      Y = p.Y;
      // Wholly on the work area of the toolbar's monitor: a toolbar dragged
      // against the screen's edge would open it past that edge, out of reach.
      const TPoint o = ClientToScreen(TPoint{0, 0});
      const TRect own{o.X, o.Y, o.X + Width(), o.Y + Height()};
      if (TMonitor* m = Screen->MonitorFromRect(own); m != nullptr) {
        const TRect work = m->WorkareaRect();
        X = pw >= work.Width() ? work.Left : std::clamp(X, work.Left, work.Right - pw);
        Y = ph >= work.Height() ? work.Top : std::clamp(Y, work.Top, work.Bottom - ph);
      }
    } else if (Parent() != nullptr) {
      const TPoint p = Parent()->ClientToScreen(TPoint{Left() + Width() - 12, Top() + Height() + 1});
      X = p.X;
      Y = p.Y;
      TMonitor* m = Screen->MonitorFromPoint(p);
      const TRect mon = m != nullptr ? m->BoundsRect() : TRect{0, 0, Screen->Width(), Screen->Height()};
      if (Y + ph + 2 > mon.Bottom) Y = mon.Bottom - ph - 2;
      if (X + pw > mon.Right) {
        if (FPosition == daRight)
          X = ClientToScreen(TPoint{Left() - pw, Top() + Height() + 1}).X;
        else
          X = mon.Right - pw;
      }
      // A window taller or wider than the monitor starts on it, not on the
      // monitor above or beside it: its first controls stay in reach.
      Y = std::max(Y, mon.Top);
      X = std::max(X, mon.Left);
    }
  }
  if (FOptionWindowPanel->IsEmpty()) return;
  FOptionWindow->SetBounds(X, Y, pw, ph);
  if (self.Gone() || FOptionWindow == nullptr) return;
  FOptionWindow->Show();

}

void TAdvCustomToolBar::HideOptionWindow() {
  if (FOptionWindow != nullptr && FOptionWindow->Visible()) FOptionWindow->Hide();
}

void TAdvCustomToolBar::OptionPanelGoing(TControlSelectorPanel* Panel) {
  if (Panel == nullptr) return;
  if (FOptionWindowPanel == Panel) FOptionWindowPanel = nullptr;
  // Going itself, the toolbar took its controls back before it freed the popup.
  if (FDestroying || !FATBControls) return;
  std::vector<TControl*> inPanel;
  for (Integer i = 0; i < ToolBarControlCount(); ++i)
    if (TControl* c = At(FATBControls.get(), i); c->Parent() == Panel) inPanel.push_back(c);
  // A control leaving with the focus runs the application's OnExit, which
  // may free this toolbar or any of its controls.
  const TDestroyWatch self(this);
  for (TControl* c : inPanel) {
    if (FATBControls->IndexOf(c) < 0 || c->Parent() != Panel) continue;
    PutBack(c);
    if (self.Gone()) return;
  }
  // Back on the toolbar where they stood in the panel: the arrangement puts
  // them out of sight again, after this message rather than inside the
  // panel's destruction.
  if (!inPanel.empty()) RequestFitHidden();
}

void TAdvCustomToolBar::GlowButtonInternalClick(TObject*) {
  // A hidden button clicked in the popup has done its work: the popup goes.
  HideOptionWindow();
}

void TAdvCustomToolBar::OptionWindowHide(TObject*) {

  UpdateHiddenControls();
  Invalidate();
}

void TAdvCustomToolBar::RestorePrevActiveControl() {
  TWinControl* prev = FPrevActiveControl;
  FPrevActiveControl = nullptr;
  if (prev != nullptr && prev->HandleAllocated() && prev->CanFocus()) prev->SetFocus();
}

bool TAdvCustomToolBar::OptionIndicatorOpens() const {
  return (FLUHidedControls && FLUHidedControls->Count() > 0) || FAutoOptionMenu || FOptionMenu != nullptr ||
         FCustomizer != nullptr || static_cast<bool>(OnOptionClick);
}

void TAdvCustomToolBar::OptionIndicatorClick() {
  if (Parent() == nullptr) return;
  if (OnOptionClick || FOptionMenu != nullptr || FCustomizer != nullptr) {
    TPoint client, screen;
    if (FToolBarState == tsFloating) {
      client = TPoint{Left() + Width() - (FShowClose ? 40 : 20), Top() + GetCaptionRect().Bottom - 2};
      screen = ClientToScreen(client);
    } else {
      client = TPoint{Left() + Width() - 12, Top() + Height() + 1};
      screen = Parent()->ClientToScreen(client);
    }
    if (OnOptionClick) {
      // The application's event may free the toolbar.
      TDestroyWatch watch(this);
      OnOptionClick(this, client, screen);
      if (watch.Gone()) return;
    }
    // The window taking the activation runs OnExit handlers, which may free
    // the toolbar.
    TDestroyWatch watch(this);
    ShowOptionWindow(0, 0, false);
    if (watch.Gone()) return;
    if (FDownPopupIndicator || FHotPopupIndicator) {
      FDownPopupIndicator = FHotPopupIndicator = false;
      Invalidate();
    }
    return;
  }
  ShowOptionWindow(0, 0, false);
}

void TAdvCustomToolBar::CaptionOptionClick() {
  if (FToolBarState == tsFloating || Parent() == nullptr) return;
  const TPoint client{Left() + Width() - 12, Top() + Height() + 1};
  const TPoint screen = Parent()->ClientToScreen(client);
  if (OnOptionClick)
    OnOptionClick(this, client, screen);
  else if (FOptionMenu != nullptr)
    FOptionMenu->Popup(screen);
}

}  // namespace toolbar
