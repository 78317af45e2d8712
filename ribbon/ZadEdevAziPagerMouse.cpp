// The pager and the mouse: hover glow and activation of tabs, clicks on the
// active tab that collapse the pages, tab-group clicks, and the caption bar
// that drags its form and opens the form's system menu.
#include <algorithm>

#include "foundation/gdiplus/LookFlags.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Monitors.h"
#include "platform/vcl/SystemMenu.h"
#include "ribbon/AdvPage.h"
#include "ribbon/PagerChildControl.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

void TZadEdevAziPager::Dispatch(TMessage& Message) {
  if (KeyMessage(Message)) return;
  // On glass erasing would wipe the glass the caption shows.
  if (Message.Msg == WM_ERASEBKGND && FIsAeroVista) {
    Message.Result = 1;
    return;
  }
  // Paint covers the whole client with the pager's colour first: an erase
  // before it would only fill the same pixels once more.
  if (Message.Msg == WM_ERASEBKGND && PaintCoversClient()) {
    Message.Result = 1;
    return;
  }
  // A handler run by the message may free the pager.
  TDestroyWatch watch(this);
  TCustomControl::Dispatch(Message);
  if (watch.Gone()) return;
  // The application button takes the tab background as it comes onto glass
  // (only a control of exactly that class: the message names what came).
  if (Message.Msg == CM_CONTROLCHANGE && Message.LParam != 0) {
    auto* c = reinterpret_cast<TControl*>(Message.WParam);
    if (c != nullptr && c->Parent() == this && c->ClassName() == u"TAdvShapeButton") ColorAppButton(c);
    return;
  }
  if (Message.Msg == WM_LBUTTONDBLCLK) CaptionDblClick(PointFromLParam(Message.LParam));
  if (watch.Gone()) return;
  if (Message.Msg == WM_NCHITTEST) CaptionHitTest(Message);
  if (Message.Msg == CM_HINTSHOW) TabHintShow(Message);
}

void TZadEdevAziPager::CaptionDblClick(TPoint P) {
  if (GetTabsArea().Contains(P)) {
    const Integer t = PageAtPos(P.X, P.Y);
    if (t >= 0 && OnTabDblClick) {
      TDestroyWatch watch(this);
      OnTabDblClick(this, t);
      if (watch.Gone()) return;
    }
    // A minimised ribbon comes back on a double click on any of its tabs:
    // the first click of it made a tab other than the active one active,
    // which the click count leaves out.
    if (t >= 0 && t < AdvPageCount() && !FExpanded && FHidePagesOnDblClick && AdvPages(t)->TabEnabled() &&
        !ComponentState().Contains(csDesigning)) {
      TDestroyWatch watch(this);
      Expand();
      if (watch.Gone()) return;
      // The release that ends the double click counts towards no other
      // (the next press clears the mark).
      FDblClickTimer->SetEnabled(false);
      FClickCount = 0;
      FChangeActiveTab = true;
      return;
    }
  }
  // The caption bar stands in for the form's own: a double click maximizes
  // a normal form and restores any other.
  if (!FCaptionButtons.Contains(cbMaximize) || !GetCaptionRect().Contains(P)) return;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  // The form's OnResize may free the pager.
  TDestroyWatch watch(this);
  form->SetWindowState(form->WindowState() == wsNormal ? wsMaximized : wsNormal);
  if (watch.Gone()) return;
  UpdateCaptionButtons(true);
}

void TZadEdevAziPager::StartTabGlow(Integer Index, Integer Increment) {
  if (Index < 0 || Index >= AdvPageCount()) return;
  TAdvPage* page = AdvPages(Index);
  if (!page->GlowRunning() && !FItones && GlowSpeed() > 0) {
    TTimer* t = page->GlowTimer();
    if (t == nullptr) {
      t = new TTimer(this);
      page->SetGlowTimer(t);
      t->OnTimer = [page](TObject* s) { page->TabGlowTimerTick(s); };
    }
    t->SetInterval(Cardinal(GlowSpeed()));
    t->SetEnabled(true);
  }
  page->SetTimeInc(Increment);
}

void TZadEdevAziPager::DblClickTimerTick(TObject*) {
  FDblClickTimer->SetEnabled(false);
  FClickCount = 0;
}

UINT TrackFormSystemMenu(TCustomForm* Form, TPoint Screen) {
  if (Form == nullptr || !Form->HandleAllocated()) return 0;
  const HMENU menu = GetSystemMenu(Form->Handle(), FALSE);
  if (menu == nullptr) return 0;
  // The menu's loop runs timers and messages, which may free the form: no
  // command goes to a form that went.
  TDestroyWatch watch(Form);
  const UINT cmd =
      UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, Screen.X, Screen.Y, 0, Form->Handle(), nullptr));
  return watch.Gone() ? 0 : cmd;
}

// The system menu of the form, shown at the screen point; a chosen command
// goes to the form as WM_SYSCOMMAND.
void TZadEdevAziPager::ShowSystemMenu(TPoint Screen) {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  const UINT cmd = TrackFormSystemMenu(form, Screen);
  if (cmd != 0) form->Perform(WM_SYSCOMMAND, cmd, 0);
}

void TZadEdevAziPager::StartFormDrag(TCustomForm* Form, TPoint ClientPoint, bool Mark) {
  const TPoint screen = ClientToScreen(ClientPoint);
  TRect work{0, 0, 0, 0};
  if (Screen != nullptr) {
    if (TMonitor* m = Screen->MonitorFromPoint(screen)) work = m->WorkareaRect();
    if (work.IsEmpty()) work = Screen->WorkAreaRect();
  }
  if (Form->WindowState() != wsMaximized || Form->Width() < work.Width() - 10) {
    SetMouseCapture(false);
    Form->Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  } else if (FOffice2013 && Mark) {
    FCaptionClickXY = ClientPoint;
  }
}

void TZadEdevAziPager::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // OnMouseDown is the application's: it may free the pager.
  TDestroyWatch watch(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (watch.Gone()) return;
  FMouseDown = true;
  FCaptionClickXY = TPoint{-1, -1};
  FDownPageIndex = -1;
  Integer gi = TabGroupAtPos(X, Y);
  const TPoint pt{X, Y};
  TRect cap = GetCaptionRect();
  if (Button == mbRight && FCaption->Visible()) {
    bool onCaption = cap.Contains(pt);
    if (Win7ScenicRibbon()) {
      TRect ext = cap;
      ext.Bottom += FTabSettings->Height();
      onCaption = ext.Contains(pt) && gi < 0 && PageAtPos(X, Y) < 0;
    }
    if (onCaption) {
      ShowSystemMenu(ClientToScreen(pt));
      return;
    }
  }
  if (IsOnGlass(true) && gi < 0) {
    cap.Bottom += FTabSettings->Height();
    gi = PageAtPos(X, Y);
  }
  if (FCaption->Visible() && cap.Contains(pt) && FCanMove && gi < 0 && GetParentForm(this) != nullptr) {
    // The caption drags the form, and a press there does nothing else. The
    // move starts with the first motion of the held left button: a window
    // manager given the move after a quick release would take the next
    // click as the move's end, and a double click would never arrive.
    if (Button == mbLeft) {
      FFormDragPending = true;
      FFormDragFromLayer = false;
      FFormDragPoint = pt;
    }
    return;
  }
  FChangeActiveTab = false;
  if (!GetTabsArea().Contains(pt)) return;
  const Integer t = PageAtPos(X, Y);
  if (t < 0) return;
  // The handlers below may remove or insert pages (a contextual tab going
  // with the selection): the page clicked is followed by what it is, and
  // the click ends with it.
  TAdvPage* clicked = t < AdvPageCount() ? AdvPages(t) : nullptr;
  if (OnTabClick) OnTabClick(this, t);
  if (watch.Gone()) return;
  const Integer at = IndexOfPage(clicked);
  if (clicked != nullptr && at < 0) return;
  if (clicked != nullptr && at != FActivePageIndex && clicked->TabEnabled()) {
    TDestroyWatch page(clicked);
    const bool activated = ActivatePage(at);
    if (watch.Gone() || page.Gone()) return;
    const Integer now = IndexOfPage(clicked);
    if (now < 0) return;
    if (activated) {
      FChangeActiveTab = true;
      if (!ComponentState().Contains(csDesigning)) {
        StartTabGlow(now, 20);
        clicked->SetGlowState(gsPush);
      }
      Invalidate();
      FClickCount = -1;
      if (OnTabChanged) OnTabChanged(this);
      if (watch.Gone()) return;
    }
  } else {
    FDownPageIndex = clicked != nullptr ? at : t;
    InvalidateTab(-1);
  }
  // Minimised: a press on a tab floats its page, or takes the floating page
  // away (not on the second press of a double click, which expands).
  if (!FExpanded && !ComponentState().Contains(csDesigning)) {
    if (!IsFloatingRibbonShowing()) {
      if (!ShowFloatingRibbon()) return;
    } else if (FClickCount < 2)
      HideFloatingRibbon();
    if (watch.Gone()) return;
  }
  TellChildrenOfClick();
}

void TZadEdevAziPager::TellChildrenOfClick() {
  // An application's control on the pager (a drop-down of its own) hears
  // of a press on a tab; a child that frees the pager stops the round.
  TellPagerChildControls(this, [](IPagerChildControl& C) { C.PagerClicked(); });
}

void TZadEdevAziPager::StartPendingFormDrag() {
  if (!FFormDragPending) return;
  FFormDragPending = false;
  if (TCustomForm* form = GetParentForm(this)) StartFormDrag(form, FFormDragPoint, !FFormDragFromLayer);
}

void TZadEdevAziPager::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);  // OnMouseMove may free the pager
  TCustomControl::MouseMove(Shift, X, Y);
  if (watch.Gone() || ComponentState().Contains(csDesigning)) return;
  if (FFormDragPending) {
    if (!Shift.Contains(ssLeft)) {
      FFormDragPending = false;
    } else if (X != FFormDragPoint.X || Y != FFormDragPoint.Y) {
      StartPendingFormDrag();
      return;
    }
  }
  if (FHotPageIndex >= AdvPageCount()) FHotPageIndex = -1;
  const TPoint pt{X, Y};
  if (GetTabsArea().Contains(pt)) {
    const Integer t = PageAtPos(X, Y);
    auto releaseHot = [this] {
      if (FDownPageIndex >= 0) {
        FDownPageIndex = -1;
        InvalidateTab(-1);
      }
      if (FHotPageIndex >= 0) {
        StartTabGlow(FHotPageIndex, -20);
        AdvPages(FHotPageIndex)->SetGlowState(gsHover);
        FHotPageIndex = -1;
        InvalidateTab(-1);
      }
    };
    if (t >= 0 && t != FHotPageIndex) {
      releaseHot();
      if (AdvPages(t)->TabEnabled()) {
        FHotPageIndex = FOldHotPageIndex = t;
        StartTabGlow(t, 20);
        Invalidate();
        AdvPages(t)->SetGlowState(gsHover);
      }
      if (FHintPageIndex != t) {
        FHintPageIndex = t;
        if (Application != nullptr) Application->CancelHint();
        StartTabCaptionHint();
      }
    } else if (t < 0) {
      releaseHot();
      FHintPageIndex = -1;
      if (Application != nullptr) Application->CancelHint();
      StopTabCaptionHint();
    }
  } else if (FHotPageIndex >= 0) {
    // Off the tab area the hot tab fades as when the pointer leaves the pager.
    StartTabGlow(FHotPageIndex, -20);
    AdvPages(FHotPageIndex)->SetGlowState(gsHover);
    FHotPageIndex = -1;
    InvalidateTab(-1);
  }
  if (Shift.Contains(ssLeft) && FCaptionClickXY.X >= 0) {
    TCustomForm* form = GetParentForm(this);
    if ((std::abs(X - FCaptionClickXY.X) > 2 || std::abs(Y - FCaptionClickXY.Y) >= 3) && form != nullptr &&
        form->WindowState() == wsMaximized) {
      FCaptionClickXY = TPoint{-1, -1};
      // The form's OnResize may free the pager or the form itself.
      TDestroyWatch formWatch(form);
      form->SetWindowState(wsNormal);
      if (watch.Gone() || formWatch.Gone()) return;
      if (FGroupStyle != gsClassic) {
        // The pager heads its form: its point is taken as one of the
        // form's client area, wherever the pager itself lies.
        const TPoint s = form->ClientToScreen(pt);
        form->SetBounds(s.X - Width() / 2, s.Y - 10, form->Width(), form->Height());
        if (watch.Gone() || formWatch.Gone()) return;
        MouseDown(mbLeft, TShiftState{ssLeft}, Width() / 2, 10);
        if (watch.Gone()) return;
        StartPendingFormDrag();
      }
    }
  }
}

void TZadEdevAziPager::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Every event from here on may free the pager, OnMouseUp first.
  TDestroyWatch watch(this);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (watch.Gone()) return;
  FMouseDown = false;
  FFormDragPending = false;
  FAnimating = false;
  if (FDownPageIndex >= 0) {
    FDownPageIndex = -1;
    InvalidateTab(-1);
  }
  const TPoint pt{X, Y};
  if (GetTabsArea().Contains(pt)) {
    const Integer t = PageAtPos(X, Y);
    if (t >= 0) {
      // As for a press: the page is followed by what it is across the handlers.
      TAdvPage* released = t < AdvPageCount() ? AdvPages(t) : nullptr;
      if (!ComponentState().Contains(csDesigning) && t != FActivePageIndex && !FExpanded && released != nullptr &&
          released->TabEnabled()) {
        if (OnTabClick) OnTabClick(this, t);
        if (watch.Gone()) return;
        const Integer at = IndexOfPage(released);
        if (at < 0) return;
        if (at == FActivePageIndex) {
          FDownPageIndex = at;
          InvalidateTab(-1);
        } else if (ActivatePage(at)) {
          if (watch.Gone()) return;
          FChangeActiveTab = true;
          Invalidate();
          FClickCount = -1;
          if (OnTabChanged) OnTabChanged(this);
        }
        if (watch.Gone()) return;
        if (!IsFloatingRibbonShowing() && !ShowFloatingRibbon()) return;
      }
      // Only left releases make up the double click that collapses the
      // pages: two right clicks (the tab's context menu twice) are none.
      if (released != nullptr && released == ActivePage() && !FChangeActiveTab && Button == mbLeft) {
        ++FClickCount;
        // Each counted click starts the 600 ms afresh.
        FDblClickTimer->SetEnabled(false);
        FDblClickTimer->SetEnabled(true);
      }
    }
  } else {
    const Integer g = TabGroupAtPos(X, Y);
    if (g >= 0 && !TabGroupClick(g)) return;
  }
  if (FClickCount > 1 && FHidePagesOnDblClick) {
    if (FExpanded)
      Collaps();
    else
      Expand();
    if (watch.Gone()) return;
    FDblClickTimer->SetEnabled(false);
    FClickCount = 0;
  }
  FChangeActiveTab = false;
  InvalidateTab(FActivePageIndex);
}

bool TZadEdevAziPager::TabGroupClick(Integer Group) {
  // Page activation and the event may free the pager.
  TDestroyWatch watch(this);
  const TTabGroupItem* item = FTabGroups->Items(Group);
  for (Integer i = std::max<Integer>(item->TabIndexStart(), 0); i <= item->TabIndexEnd() && i < AdvPageCount();
       ++i) {
    TAdvPage* p = AdvPages(i);
    if (p->TabEnabled() && p->TabVisible()) {
      if (i != FActivePageIndex) SetActivePageIndex(i);
      break;
    }
  }
  if (watch.Gone()) return false;
  if (OnTabGroupClick) OnTabGroupClick(this, Group);
  return !watch.Gone();
}

void TZadEdevAziPager::CMMouseEnter(TMessage& Message) {
  // OnMouseEnter is raised by the inherited handling.
  TCustomControl::CMMouseEnter(Message);
}

void TZadEdevAziPager::CMMouseLeave(TMessage& Message) {
  TDestroyWatch watch(this);  // OnMouseLeave may free the pager
  TCustomControl::CMMouseLeave(Message);
  if (watch.Gone()) return;
  FHintPageIndex = -1;
  StopTabCaptionHint();
  if (ComponentState().Contains(csDesigning)) return;
  TRect row = GetTabsRect();
  row.Bottom -= 4;
  if (row.Contains(ScreenToClient(Mouse->CursorPos()))) return;
  if (FHotPageIndex >= AdvPageCount()) FHotPageIndex = -1;
  if (FHotPageIndex >= 0 && FHotPageIndex == FActivePageIndex) {
    FHotPageIndex = -1;
    Invalidate();
  } else if (FHotPageIndex >= 0) {
    StartTabGlow(FHotPageIndex, -20);
    AdvPages(FHotPageIndex)->SetGlowState(gsHover);
    FHotPageIndex = -1;
    InvalidateTab(-1);
  }
}

}  // namespace ribbon
