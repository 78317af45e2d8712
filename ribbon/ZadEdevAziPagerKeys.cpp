// The pager from the keyboard: Alt or F10 key tips over the tabs, then over
// the active page's toolbars and a compact toolbar's clone (the state
// machine is TKeyTips), arrow keys between tabs, Alt with a tab's
// accelerator, the focus given back when a key tip has run, and the parent
// form's window procedure taken over for the wheel and the form's moves.
#include <algorithm>

#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/PopupWindows.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "ribbon/AdvPage.h"
#include "ribbon/AdvQuickAccessToolBar.h"
#include "ribbon/PagerChildControl.h"
#include "ribbon/ZadEdevAziPager.h"
#include "toolbar/CompactWindow.h"
#include "toolbar_shared/ToolBarShared.h"

namespace ribbon {

using toolbar::TAdvCustomToolBar;

namespace {

// Parent chains are walked this far at most.
constexpr int MaxParentWalk = 50;

// The key tip an application's button publishes ("ShortCutHint"), empty
// when it has none.
String PublishedKeyTip(TControl* C) {
  const PPropInfo p = C != nullptr ? GetPropInfo(C, u"ShortCutHint") : nullptr;
  if (p == nullptr || !p->IsReadable()) return String();
  switch (p->Kind()) {
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return GetStrProp(C, p);
    default: return String();
  }
}

// The application's own controls on the pager hear of a key tip that matched.
void TellKeyTipMatched(TWinControl* Pager) {
  TellPagerChildControls(Pager, [](IPagerChildControl& C) { C.KeyTipMatched(); });
}

// A quick-access button whose tip shows, still whole: one that is being
// destroyed (its window going moves the focus, and the pager hides the
// tips) is left alone; its removal notice comes only after.
TAdvGlowButton* TipButton(TControl* C) {
  if (C == nullptr || C->ComponentState().Contains(csDestroying)) return nullptr;
  return static_cast<TAdvGlowButton*>(C);
}

}  // namespace

// ---------------------------------------------------------------------------
// The parent form's window procedure

// One link of the form's WindowProc chain. Released while another handler
// sits above it, the link stays and passes every message on, so that the
// later handler keeps working.
struct TZadEdevAziPager::TFormLink {
  TZadEdevAziPager* Pager = nullptr;
  TCustomForm* Form = nullptr;
  std::function<void(TMessage&)> Previous;
};

struct TZadEdevAziPager::TFormProc {
  std::shared_ptr<TFormLink> Link;
  void operator()(TMessage& M) const {
    const std::shared_ptr<TFormLink> link = Link;  // the form may drop this link meanwhile
    if (link->Pager != nullptr)
      link->Pager->FormWndProc(M);
    else if (link->Previous)
      link->Previous(M);
  }
};

void TZadEdevAziPager::SubclassParentForm() {
  if (ComponentState().Contains(csDesigning) || FFormLink != nullptr) return;
  TForm* form = nullptr;
  for (TWinControl* p = Parent(); p != nullptr && form == nullptr; p = p->Parent()) form = dynamic_cast<TForm*>(p);
  if (form == nullptr) return;
  Integer pagers = 0;
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (dynamic_cast<TZadEdevAziPager*>(form->Components(i)) != nullptr) ++pagers;
  // A form with two pagers is never taken over.
  if (pagers != 1) return;
  auto link = std::make_shared<TFormLink>();
  link->Pager = this;
  link->Form = form;
  link->Previous = form->WindowProc;
  form->WindowProc = TFormProc{link};
  FFormLink = link;
}

void TZadEdevAziPager::UnsubclassParentForm() {
  if (ComponentState().Contains(csDesigning) || FFormLink == nullptr) return;
  std::shared_ptr<TFormLink> link = std::move(FFormLink);
  link->Pager = nullptr;
  TCustomForm* form = link->Form;
  if (form == nullptr || form->ComponentState().Contains(csDestroying)) return;
  // Still the outermost link: the form gets its own procedure back.
  if (auto* p = form->WindowProc.target<TFormProc>(); p != nullptr && p->Link == link)
    form->WindowProc = link->Previous;
}

void TZadEdevAziPager::FormWndProc(TMessage& Message) {
  const std::shared_ptr<TFormLink> link = FFormLink;
  if (link == nullptr) return;
  if (Message.Msg == CM_MOUSEWHEEL && FEnableWheel && FExpanded && !FHideState && HandleAllocated()) {
    const TPoint screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    const TPoint p = ScreenToClient(screen);
    if (ClientRect().Contains(p) && (!FNonActiveMouseWheelOnFocus || GetFocus() != Handle()) &&
        !toolbar::ContainsFocus(this)) {
      // Towards the user (a negative distance): the next page.
      const Integer delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      if (delta < 1)
        NextActivePage();
      else
        PrevActivePage();
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == WM_KEYDOWN && FKeyTips.State() == TKeyTipState::Showing &&
      FKeyTips.Level() != TKeyTipLevel::Tabs) {
    // The form itself holds the focus (no button of the level could take
    // it): the level's keys still reach key-tip mode.
    if (ToolBarKeyTipKey(Word(Message.WParam))) {
      Message.Result = 0;
      return;
    }
  }
  TDestroyWatch watch(this);
  if (link->Previous) link->Previous(Message);
  if (watch.Gone() || link->Pager != this) return;
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_LBUTTONDOWN:
    case WM_MOVING:
      if (!HideTabShortCutHints(true)) return;
      break;
    case WM_SYSCOMMAND:
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE || (Message.WParam & 0xFFF0) == SC_MAXIMIZE)
        if (!HideTabShortCutHints(true)) return;
      break;
    case WM_ACTIVATE:
      // The user went to another window: the tips end as with a loss of
      // focus. The form's own deactivate-and-activate to redraw its frame
      // leaves it the active window and the tips up.
      if (LOWORD(Message.WParam) == WA_INACTIVE && link->Form != nullptr && link->Form->HandleAllocated() &&
          GetActiveWindow() != link->Form->Handle() && (FTabTipsOut || FKeyTips.State() != TKeyTipState::Idle)) {
        FKeyTips.CancelArming();
        if (FShortCutTimer != nullptr) FShortCutTimer->SetEnabled(false);
        if (!HideTabShortCutHints(true)) return;
      }
      break;
    default: break;
  }
  if (Message.Msg == WM_WINDOWPOSCHANGED || Message.Msg == WM_SIZE)
    TellPagerChildControls(this, [](IPagerChildControl& C) { C.ParentFormMoved(); });
}

void TZadEdevAziPager::SubclassOnCreateWnd() {
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  UnsubclassParentForm();
  SubclassParentForm();
}

// ---------------------------------------------------------------------------
// Messages

bool TZadEdevAziPager::KeyMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: CMDialogKeyMsg(Message); return true;
    case CM_DIALOGCHAR: CMDialogCharMsg(Message); return true;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_KEYDOWN: return WMKeyDownMsg(Message);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      TDestroyWatch watch(this);  // OnEnter and OnExit may free the pager
      TCustomControl::Dispatch(Message);
      if (!watch.Gone()) Invalidate();
      return true;
    }
    case CM_FOCUSCHANGED: CMFocusChangedMsg(Message); return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A press ends key-tip mode (the press watch has ended it already
      // when it runs) and goes on.
      if (FTabTipsOut || FKeyTips.State() == TKeyTipState::Showing)
        if (!HideTabShortCutHints(true)) return true;
      return false;
    case WM_DESTROY: UnsubclassParentForm(); return false;
    default: break;
  }
  if (toolbar::WM_TBPSETIGNOREALT != 0 && Message.Msg == toolbar::WM_TBPSETIGNOREALT) {
    FIgnoreALT = Message.WParam != 0;
    return false;
  }
  return false;
}

void TZadEdevAziPager::CMDialogKeyMsg(TMessage& Message) {
  const Word key = Word(Message.WParam);
  const bool menuKey = key == VK_MENU || key == VK_F10;
  // A narrow ribbon form shows no tab row (the hide state): no tips over it.
  if (!TabStop() || FIgnoreALT || ActivePage() == nullptr || FHideState || !menuKey) {
    FKeyTips.CancelArming();
    if (FShortCutTimer != nullptr) FShortCutTimer->SetEnabled(false);
    TCustomControl::Dispatch(Message);
    return;
  }
  if (TabShortCutHintShowing()) {
    // A second Alt or F10, after the first was released, leaves key-tip mode.
    if (FKeyTips.MenuKeyDown(key, false)) {
      Message.Result = 1;
      HideTabShortCutHints(false);
      return;
    }
    TCustomControl::Dispatch(Message);
    return;
  }
  // Below the tabs the tab level is off: the toolbars' tips go and the key
  // arms the tabs' tips again.
  if (FKeyTips.State() == TKeyTipState::Showing) HideToolBarKeyTips();
  if (CanFocus()) {
    FFocusCtrlH = GetFocus();
    FKeyTips.MenuKeyDown(key, true);
    if (FShortCutTimer == nullptr) {
      FShortCutTimer = new TTimer(this);
      FShortCutTimer->SetInterval(TKeyTips::TimerInterval);
      FShortCutTimer->OnTimer = [this](TObject* s) { KeyTipTimerTick(s); };
    }
    FShortCutTimer->SetEnabled(true);
    TCustomControl::Dispatch(Message);
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TZadEdevAziPager::CMDialogCharMsg(TMessage& Message) {
  FKeyTips.CancelArming();
  if (FShortCutTimer != nullptr && !FKeyTips.TimerWanted()) FShortCutTimer->SetEnabled(false);
  // Only a tab in sight takes its accelerator: the narrow form's hide state
  // shows no tab row, and a tab outside the row shows nowhere; the key is
  // left for the form's other controls.
  if (GetKeyState(VK_MENU) < 0 && CanFocus() && !FHideState) {
    for (Integer i = 0; i < AdvPageCount(); ++i) {
      TAdvPage* p = AdvPages(i);
      const TRect tab = GetVisibleTabRect(i);
      if (tab.Right > tab.Left && IsAccel(Word(Message.WParam), p->Caption())) {
        SetActivePageIndex(i);
        Message.Result = 1;
        return;
      }
    }
  }
  TCustomControl::Dispatch(Message);
}

void TZadEdevAziPager::KeyUp(Word& Key, TShiftState Shift) {
  TDestroyWatch watch(this);  // OnKeyUp may free the pager
  TCustomControl::KeyUp(Key, Shift);
  if (watch.Gone()) return;
  if (!Shift.Contains(ssAlt)) FKeyTips.AltReleased();
}

bool TZadEdevAziPager::WMKeyDownMsg(TMessage& Message) {
  // A key tip's button or the page it chooses runs the application's
  // handlers, which may free the pager.
  TDestroyWatch watch(this);
  const Word key = Word(Message.WParam);
  const bool winKey = GetKeyState(VK_LWIN) < 0;
  if (FKeyTips.State() == TKeyTipState::Showing && FKeyTips.Level() != TKeyTipLevel::Tabs) {
    // The pager kept the focus (a page without focusable buttons).
    if (ToolBarKeyTipKey(key)) return true;
  }
  switch (key) {
    case VK_ESCAPE:
      if (!HideTabShortCutHints(false)) return true;
      if (Parent() != nullptr)
        if (TWinControl* prev = Parent()->FindNextControl(this, false, false, true); prev != nullptr && prev->CanFocus())
          prev->SetFocus();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (!winKey) {
        if (!HideTabShortCutHints(false)) return true;
        SelectNextPage(key == VK_RIGHT);
      }
      break;
    case VK_DOWN:
      // Not into a page the hide state keeps out of sight.
      if (!winKey && !FHideState)
        if (TAdvPage* page = ActivePage(); page != nullptr && Focused() && page->ZadEdevAziCount() > 0)
          if (toolbar::TZadEdevAzi* tb = page->GetFirstToolBar(true); tb != nullptr && tb->CanFocus()) {
            tb->SetFocus();  // OnEnter and OnExit may free the pager
            if (watch.Gone() || !HideTabShortCutHints(false)) return true;
          }
      break;
    case VK_F1:
      // The office hint that would name the control is not part of this
      // system: the look-up finds nothing and F1 does nothing.
      break;
    default:
      if (TabShortCutHintShowing()) TabKeyTipKey(key);
      break;
  }
  if (watch.Gone()) return true;
  TCustomControl::Dispatch(Message);
  return true;
}

void TZadEdevAziPager::CMFocusChangedMsg(TMessage& Message) {
  // The children hear of it first: a page's toolbar that took the focus
  // hands it to its first button, whose OnEnter is the application's and
  // may free the pager.
  const TDestroyWatch watch(this);
  TCustomControl::Dispatch(Message);
  if (watch.Gone()) return;
  HWND focus = GetFocus();
  bool focused = Focused();
  if (!focused && HandleAllocated() && focus != nullptr)
    focused = focus == Handle() || IsWindowInside(Handle(), focus);
  if (!focused && !ComponentState().Contains(csDesigning)) {
    if (!HideTabShortCutHints(false)) return;
    // The toolbar levels end when the focus leaves what shows their tips.
    if (FKeyTips.State() == TKeyTipState::Showing && FKeyTips.Level() != TKeyTipLevel::Tabs) {
      TWinControl* holder = FKeyTips.Level() == TKeyTipLevel::Buttons ? static_cast<TWinControl*>(FKeyTipClone)
                                                                     : static_cast<TWinControl*>(FKeyTipPage);
      const bool inside = holder != nullptr && holder->HandleAllocated() && focus != nullptr &&
                          (focus == holder->Handle() || IsWindowInside(holder->Handle(), focus));
      if (!inside) HideToolBarKeyTips();
    }
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// Arming and the key-tip timer

void TZadEdevAziPager::KeyTipTimerTick(TObject*) {
  const TKeyTipTick t = FKeyTips.Tick(GetKeyState(VK_MENU) < 0, GetKeyState(VK_F10) < 0);
  if (t == TKeyTipTick::Wait) return;
  FShortCutTimer->SetEnabled(false);
  if (t == TKeyTipTick::Activate) ActivateKeyTips();
}

void TZadEdevAziPager::ActivateKeyTips() {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form->HandleAllocated() && GetActiveWindow() == form->Handle()) {
    if (!Focused() && CanFocus()) {
      // The OnExit of the control that had the focus, and the pager's
      // OnEnter, are the application's: they may free the pager.
      TDestroyWatch watch(this);
      SetFocus();
      if (watch.Gone()) return;
    }
    (void)ShowTabShortCutHints();
  }
}

void TZadEdevAziPager::HookKeyDown(Word Key) {
  if (Key != VK_MENU && Key != VK_F10 && FKeyTips.State() == TKeyTipState::Armed) {
    // Another key while Alt waits: an Alt combination, no key tips.
    FKeyTips.CancelArming();
    if (FShortCutTimer != nullptr) FShortCutTimer->SetEnabled(false);
  }
  // Ctrl+F1 without Shift and Alt shows or hides the pages.
  if (Key == VK_F1 && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
    if (FExpanded)
      Collaps();
    else
      Expand();
  }
}

// ---------------------------------------------------------------------------
// The tab level

void TZadEdevAziPager::ShowShortCutHint() { (void)ShowTabShortCutHints(); }

void TZadEdevAziPager::HideShortCutHint() {
  if (HideTabShortCutHints(true)) HideToolBarKeyTips();
}

bool TZadEdevAziPager::ShowTabShortCutHints() {
  // In the hide state the tabs and the quick-access toolbar are out of sight.
  if (FDestroying || FHideState) {
    if (FKeyTips.State() != TKeyTipState::Showing) FKeyTips.Hide();
    return true;
  }
  HideLevelTips();
  // Only a tab shown in the row gets a tip, as only such a tab takes its
  // accelerator: a tab past the row's end would float its tip outside.
  std::vector<String> tips;
  FTabKeyTipPages.clear();
  for (Integer i = 0; i < AdvPageCount(); ++i) {
    TAdvPage* p = AdvPages(i);
    const TRect tab = GetVisibleTabRect(i);
    const bool inRow = tab.Right > tab.Left;
    tips.push_back(p->TabEnabled() && p->TabVisible() && inRow ? p->ShortCutHint() : String());
    FTabKeyTipPages.push_back(p);
    p->FreeNotification(this);
  }
  // The quick-access toolbar's tips show beside the tabs': every tip of the
  // level is made unique and prefix-free together, so each can be typed.
  FTabKeyTipQat.clear();
  if (TAdvQuickAccessToolBar* q = QuickAccessToolBar(); q != nullptr && q->Visible())
    for (TAdvGlowButton* b : q->KeyTipButtons()) {
      tips.push_back(b->ShortCutHint());
      FTabKeyTipQat.push_back(b);
      b->FreeNotification(this);
    }
  // The application button shows its own tip: the others give way to it,
  // and it is matched here beside the machine's.
  FKeyTips.Show(TKeyTipLevel::Tabs, tips, true, {PublishedKeyTip(FindAppButton())});
  FTabTipsOut = true;
  for (std::size_t i = 0; i < FTabKeyTipPages.size(); ++i) {
    if (FKeyTips.Visible()[i])
      FTabKeyTipPages[i]->ShowShortCutHint(FKeyTips.Tips()[i]);
    else
      FTabKeyTipPages[i]->HideShortCutHint();
  }
  for (std::size_t k = 0; k < FTabKeyTipQat.size(); ++k) {
    const std::size_t i = FTabKeyTipPages.size() + k;
    if (TAdvGlowButton* b = TipButton(FTabKeyTipQat[k]); b != nullptr && FKeyTips.Visible()[i])
      b->ShowShortCutHintText(FKeyTips.Tips()[i]);
  }
  if (!SendToAppButton(CM_HINTSHOW, 1, 1)) return false;
  SyncPressWatch();
  return true;
}

bool TZadEdevAziPager::HideTabShortCutHints(bool AlsoToolBars) {
  // The state machine may have left the tabs already (a second Alt, a key
  // that is no key-tip key): the application button still hears of it.
  const bool wasOn = FTabTipsOut;
  FTabTipsOut = false;
  if (TabShortCutHintShowing()) FKeyTips.Hide();
  for (Integer i = 0; i < AdvPageCount(); ++i) {
    AdvPages(i)->HideShortCutHint();
    if (AlsoToolBars) AdvPages(i)->HideToolBarsShortCutHint();
  }
  FTabKeyTipPages.clear();
  if (TAdvQuickAccessToolBar* q = QuickAccessToolBar()) q->HideShortCutHints();
  for (TControl* c : FTabKeyTipQat)
    if (TAdvGlowButton* b = TipButton(c)) b->HideShortCutHint();
  FTabKeyTipQat.clear();
  // The application button's answers are the application's code.
  if (wasOn && !SendToAppButton(CM_HINTSHOW, 1, 0)) return false;
  if (AlsoToolBars) {
    HideToolBarKeyTips();
    if (!SendToAppButton(toolbar::WM_TBSHOWSHORTCUTHINT, 0, 0)) return false;
  }
  SyncPressWatch();
  return true;
}

TZadEdevAziPager::TAppKeyTip TZadEdevAziPager::AppButtonKeyTip(const String& Typed) {
  TControl* b = FindAppButton();
  const String tip = AnsiUpperCase(PublishedKeyTip(b));
  const String typed = AnsiUpperCase(Typed);
  if (tip.empty() || typed.empty()) return TAppKeyTip::None;
  if (tip == typed) {
    // The tips go before the click, which may open the button's menu.
    TDestroyWatch watch(b);
    if (!HideTabShortCutHints(false)) return TAppKeyTip::Gone;
    if (!watch.Gone() && b->Enabled()) {
      b->Repaint();
      b->Click();
    }
    return TAppKeyTip::Ran;
  }
  if (TKeyTips::StartsWith(tip, typed)) return TAppKeyTip::Partial;
  TDestroyWatch watch(this);
  b->Perform(CM_HINTSHOW, 1, 0);
  return watch.Gone() ? TAppKeyTip::Gone : TAppKeyTip::None;
}

void TZadEdevAziPager::TabKeyTipKey(Word Key) {
  Integer index = -1;
  const TKeyTipAnswer a = FKeyTips.KeyDown(Key, index);
  TabKeyTipAnswer(a, index);
}

bool TZadEdevAziPager::KeyTipChar(Char C) {
  if (FKeyTips.State() != TKeyTipState::Showing) return false;
  // Read first: a character that ends the mode leaves the machine at the tabs.
  const TKeyTipLevel level = FKeyTips.Level();
  Integer index = -1;
  const TKeyTipAnswer a = FKeyTips.Type(C, index);
  if (level == TKeyTipLevel::Tabs) {
    TabKeyTipAnswer(a, index);
    return true;
  }
  (void)ToolBarKeyTipAnswer(a, level);
  return true;
}

void TZadEdevAziPager::TabKeyTipAnswer(TKeyTipAnswer a, Integer index) {
  switch (a) {
    case TKeyTipAnswer::Ignored:
    case TKeyTipAnswer::Typing: return;
    case TKeyTipAnswer::Partial:
    case TKeyTipAnswer::NoMatch: break;
    case TKeyTipAnswer::Matched: {
      // The tips stand for what they were shown on: the tabs may have
      // changed since (the application added, moved or removed one).
      const std::size_t shownPages = FTabKeyTipPages.size();
      if (index < 0) return;
      if (std::size_t(index) >= shownPages) {
        // A quick-access button's tip.
        const std::size_t k = std::size_t(index) - shownPages;
        TControl* b = k < FTabKeyTipQat.size() ? FTabKeyTipQat[k] : nullptr;
        TDestroyWatch watch(this), button(b);
        if (!HideTabShortCutHints(false)) return;
        if (TAdvQuickAccessToolBar* q = QuickAccessToolBar(); q != nullptr && b != nullptr && !button.Gone())
          q->RunKeyTip(static_cast<TAdvGlowButton*>(b));
        if (!watch.Gone()) TellKeyTipMatched(this);
        return;
      }
      TAdvPage* page = FTabKeyTipPages[std::size_t(index)];
      if (page == nullptr || IndexOfPage(page) < 0 || !page->TabEnabled() || !page->TabVisible()) {
        // The tab it was shown on went, or can no longer be chosen.
        HideTabShortCutHints(false);
        return;
      }
      FKeyTips.Hide();
      TDestroyWatch watch(this), pageWatch(page);
      if (!HideTabShortCutHints(false)) return;
      // Hiding the hints runs an application button's handler, which may
      // remove or reorder pages: the tip's page is found again.
      const Integer at = pageWatch.Gone() ? -1 : IndexOfPage(page);
      if (at < 0) return;
      SetActivePageIndex(at);
      if (watch.Gone()) return;
      if (ActivePage() == page) {  // else vetoed
        // A minimised ribbon shows the page floating; its tips are the clone's.
        if (!FExpanded && !IsFloatingRibbonShowing() && !ShowFloatingRibbon()) return;
        // The form's OnDeactivate, run as the page floats, may free the page.
        if (pageWatch.Gone()) return;
        if (TAdvPage* shown = FExpanded ? page : page->SelfClone()) {
          TDestroyWatch shownWatch(shown);
          if (toolbar::TZadEdevAzi* tb = shown->GetFirstToolBar(true); tb != nullptr && tb->CanFocus()) tb->SetFocus();
          if (watch.Gone()) return;
          if (!shownWatch.Gone()) ShowToolBarKeyTips(shown);
        }
      }
      TellKeyTipMatched(this);
      return;
    }
    case TKeyTipAnswer::Ended:
    case TKeyTipAnswer::Back: HideTabShortCutHints(false); return;
  }
  const std::vector<bool>& visible = FKeyTips.Visible();
  for (std::size_t i = 0; i < FTabKeyTipPages.size() && i < visible.size(); ++i)
    if (!visible[i] && FTabKeyTipPages[i] != nullptr) FTabKeyTipPages[i]->HideShortCutHint();
  for (std::size_t k = 0; k < FTabKeyTipQat.size(); ++k) {
    const std::size_t i = FTabKeyTipPages.size() + k;
    if (TAdvGlowButton* b = TipButton(FTabKeyTipQat[k]); b != nullptr && i < visible.size() && !visible[i])
      b->HideShortCutHint();
  }
  const String typed = FKeyTips.Typed();
  // The application button's tip, still in play or run.
  Integer left = 0;
  if (a == TKeyTipAnswer::Partial) {
    // The application's own controls may free the pager.
    TDestroyWatch watch(this);
    TellKeyTipMatched(this);
    if (watch.Gone()) return;
  }
  switch (AppButtonKeyTip(typed)) {
    case TAppKeyTip::Ran:
    case TAppKeyTip::Gone: return;
    case TAppKeyTip::Partial: ++left; break;
    case TAppKeyTip::None: break;
  }
  if (FKeyTips.OwnerTipsLeft(left)) return;
  // No tip starts what was typed.
  HideTabShortCutHints(false);
  MessageBeep(0);
}

// ---------------------------------------------------------------------------
// The toolbar and clone levels

void TZadEdevAziPager::ShowLevel(TKeyTipLevel Level, const std::vector<TAdvCustomToolBar*>& ToolBars) {
  std::vector<String> tips;
  for (TControl* c : FKeyTipTargets) {
    auto* g = dynamic_cast<TAdvCustomGlowButton*>(c);
    tips.push_back(g != nullptr ? g->ShortCutHint() : String());
    if (c != nullptr) c->FreeNotification(this);
  }
  // Unique on the level: two groups wanting one tip each get their own.
  FKeyTips.Show(Level, tips);
  if (FKeyTips.VisibleCount() == 0) {
    // Nothing to type at this level: key-tip mode ends here.
    HideToolBarKeyTips();
    return;
  }
  for (TAdvCustomToolBar* tb : ToolBars) tb->ShowShortCutHints();
}

void TZadEdevAziPager::ShowToolBarKeyTips(TAdvPage* Page) {
  if (Page == nullptr || FDestroying) return;
  HideLevelTips();
  FKeyTipPage = Page;
  FKeyTipClone = nullptr;
  Page->FreeNotification(this);
  std::vector<TAdvCustomGlowButton*> buttons;
  std::vector<TAdvCustomToolBar*> toolBars;
  for (Integer i = 0; i < Page->ZadEdevAziCount(); ++i)
    if (toolbar::TZadEdevAzi* tb = Page->GetZadEdevAzis(i); tb != nullptr && tb->Visible() && tb->Enabled()) {
      tb->CollectKeyTipButtons(buttons);
      toolBars.push_back(tb);
    }
  FKeyTipTargets.assign(buttons.begin(), buttons.end());
  Page->SetToolBarShortCutShowing(true);
  ShowLevel(TKeyTipLevel::ToolBars, toolBars);
  SyncPressWatch();
}

void TZadEdevAziPager::ShowCloneKeyTips(TAdvCustomToolBar* Clone) {
  if (Clone == nullptr || FDestroying) return;
  HideLevelTips();
  FKeyTipClone = Clone;
  Clone->FreeNotification(this);
  std::vector<TAdvCustomGlowButton*> buttons;
  Clone->CollectKeyTipButtons(buttons);
  FKeyTipTargets.assign(buttons.begin(), buttons.end());
  ShowLevel(TKeyTipLevel::Buttons, {Clone});
  SyncPressWatch();
}

// ---------------------------------------------------------------------------
// Presses while key tips show

namespace {
bool IsPress(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return true;
    default: return false;
  }
}
}  // namespace

// The pagers whose key tips show, and the one hook that watches their presses.
struct TKeyTipPressWatch {
  HHOOK Handle = nullptr;
  std::vector<TZadEdevAziPager*> Pagers;

  static TKeyTipPressWatch& Get() {
    static TKeyTipPressWatch w;  // user-interface thread only
    return w;
  }
  // Wnd is a control of the level whose tips P shows that does not hand
  // its keys to key-tip mode itself (glow buttons and the groups do).
  static bool LevelHoldsKeysOf(const TZadEdevAziPager* P, HWND Wnd) {
    if (P->FKeyTips.State() != TKeyTipState::Showing || P->FKeyTips.Level() == TKeyTipLevel::Tabs || Wnd == nullptr)
      return false;
    TWinControl* holder = P->FKeyTips.Level() == TKeyTipLevel::Buttons ? static_cast<TWinControl*>(P->FKeyTipClone)
                                                                       : static_cast<TWinControl*>(P->FKeyTipPage);
    if (holder == nullptr || !holder->HandleAllocated() || !P->IsWindowInside(holder->Handle(), Wnd)) return false;
    TWinControl* c = FindControl(Wnd);
    return c != nullptr && dynamic_cast<TAdvCustomGlowButton*>(c) == nullptr &&
           dynamic_cast<TAdvCustomToolBar*>(c) == nullptr;
  }
  static LRESULT Proc(int Code, WPARAM W, LPARAM L) {
    TKeyTipPressWatch& w = Get();
    const HHOOK self = w.Handle;  // read first: the pagers may take the hook away
    if (Code == HC_ACTION && W == PM_REMOVE && L != 0 && reinterpret_cast<const MSG*>(L)->message == WM_CHAR) {
      // The character of a key that a pager left to it (the key's code
      // names the key, not what the keyboard in use types): the pager takes
      // it and no window hears it. The pager's answer may free pagers.
      MSG* m = reinterpret_cast<MSG*>(L);
      for (TZadEdevAziPager* p : w.Pagers)
        if (p->FKeyTips.CharAwaited()) {
          const Char c = Char(m->wParam);
          m->message = WM_NULL;
          p->KeyTipChar(c);
          break;
        }
    } else if (Code == HC_ACTION && W == PM_REMOVE && L != 0 &&
               reinterpret_cast<const MSG*>(L)->message == WM_KEYDOWN) {
      // A control of the level that hands no keys on (an edit or a combo box
      // in a group) holds the focus: its keys are the level's all the same,
      // not text for the box. The character of a key that types one has yet
      // to come: its key stays to make it (the branch above takes it).
      MSG* m = reinterpret_cast<MSG*>(L);
      for (TZadEdevAziPager* p : w.Pagers)
        if (LevelHoldsKeysOf(p, m->hwnd)) {
          TDestroyWatch watch(p);  // the key may run a button that frees the pager
          const bool taken = p->ToolBarKeyTipKey(Word(m->wParam));
          if (taken && (watch.Gone() || !p->FKeyTips.CharAwaited())) m->message = WM_NULL;
          break;
        }
    } else if (Code == HC_ACTION && W == PM_REMOVE && L != 0 && IsPress(reinterpret_cast<const MSG*>(L)->message)) {
      // The press ends the tips before it reaches its window, which then
      // does what a press there does. Ending them runs the application
      // button's handlers, which may free a pager: each is looked up again.
      const std::vector<TZadEdevAziPager*> pagers = w.Pagers;
      for (TZadEdevAziPager* p : pagers) {
        if (std::find(w.Pagers.begin(), w.Pagers.end(), p) == w.Pagers.end()) continue;
        if ((p->FTabTipsOut || p->FKeyTips.State() == TKeyTipState::Showing) && !p->HideTabShortCutHints(true))
          continue;
        p->SyncPressWatch();
      }
    }
    return CallNextHookEx(self, Code, W, L);
  }
};

void TZadEdevAziPager::SyncPressWatch() {
  const bool on = !FDestroying && (FTabTipsOut || FKeyTips.State() == TKeyTipState::Showing);
  if (on == FWatchingPresses) return;
  if (!on) {
    StopPressWatch();
    return;
  }
  TKeyTipPressWatch& w = TKeyTipPressWatch::Get();
  w.Pagers.push_back(this);
  FWatchingPresses = true;
  if (w.Handle == nullptr) w.Handle = SetWindowsHookEx(WH_GETMESSAGE, &TKeyTipPressWatch::Proc, nullptr, 0);
}

void TZadEdevAziPager::StopPressWatch() {
  if (!FWatchingPresses) return;
  FWatchingPresses = false;
  TKeyTipPressWatch& w = TKeyTipPressWatch::Get();
  std::erase(w.Pagers, this);
  if (w.Pagers.empty() && w.Handle != nullptr) {
    UnhookWindowsHookEx(w.Handle);
    w.Handle = nullptr;
  }
}

void TZadEdevAziPager::HideLevelTips() {
  for (TControl* c : FKeyTipTargets)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->HideShortCutHint();
  FKeyTipTargets.clear();
  if (FKeyTipPage != nullptr) FKeyTipPage->SetToolBarShortCutShowing(false);
}

void TZadEdevAziPager::HideToolBarKeyTips() {
  HideLevelTips();
  if (FKeyTips.State() == TKeyTipState::Showing && FKeyTips.Level() != TKeyTipLevel::Tabs) FKeyTips.Hide();
  FKeyTipPage = nullptr;
  FKeyTipClone = nullptr;
  SyncPressWatch();
}

String TZadEdevAziPager::ShownKeyTip(const TControl* Button) const {
  if (FKeyTips.State() != TKeyTipState::Showing || FKeyTips.Level() == TKeyTipLevel::Tabs) return String();
  for (std::size_t i = 0; i < FKeyTipTargets.size(); ++i)
    if (FKeyTipTargets[i] == Button && FKeyTips.Visible()[i]) return FKeyTips.Tips()[i];
  return String();
}

String TZadEdevAziPager::LevelKeyTip(const TControl* Button) const {
  if (FKeyTips.State() != TKeyTipState::Showing || FKeyTips.Level() == TKeyTipLevel::Tabs) return String();
  for (std::size_t i = 0; i < FKeyTipTargets.size(); ++i)
    if (FKeyTipTargets[i] == Button) return FKeyTips.Tips()[i];
  return String();
}

void TZadEdevAziPager::ToolBarKeyTipRuns() {
  TAdvPage* page = FKeyTipPage;
  HideLevelTips();
  if (FKeyTips.State() == TKeyTipState::Showing && FKeyTips.Level() != TKeyTipLevel::Tabs) FKeyTips.Hide();
  FKeyTipClone = nullptr;
  FKeyTipPage = page;  // a compact button's clone level still belongs to the page
}

bool TZadEdevAziPager::MatchToolBarLevel(TKeyTipLevel Level) {
  const String typed = FKeyTips.Typed();
  Integer partial = 0;
  // The button a toolbar runs may free the toolbar, the page or the pager.
  TDestroyWatch watch(this);
  const bool ran = Level == TKeyTipLevel::Buttons
                       ? FKeyTipClone != nullptr && FKeyTipClone->HandleShortCutHintKey(typed, partial)
                       : FKeyTipPage != nullptr && FKeyTipPage->MatchToolBarsShortCutHint(typed, partial);
  if (watch.Gone()) return true;
  if (ran) {
    // Unless a compact button opened the level below.
    if (FKeyTips.State() != TKeyTipState::Showing) {
      FKeyTipPage = nullptr;
      SyncPressWatch();
    }
    return true;
  }
  return partial > 0;
}

bool TZadEdevAziPager::ToolBarKeyTipKey(Word Key) {
  if (FKeyTips.State() != TKeyTipState::Showing || FKeyTips.Level() == TKeyTipLevel::Tabs) return false;
  // Read first: a key that ends the mode leaves the machine at the tabs.
  const TKeyTipLevel level = FKeyTips.Level();
  Integer index = -1;
  const TKeyTipAnswer a = FKeyTips.KeyDown(Key, index);
  return ToolBarKeyTipAnswer(a, level);
}

bool TZadEdevAziPager::ToolBarKeyTipAnswer(TKeyTipAnswer A, TKeyTipLevel level) {
  switch (A) {
    case TKeyTipAnswer::Typing: return true;
    case TKeyTipAnswer::Partial:
    case TKeyTipAnswer::Matched:
      // The level's toolbars match what was typed: they run the button it
      // names, or keep the tips it begins and hide the others.
      if (MatchToolBarLevel(level)) return true;
      HideToolBarKeyTips();
      MessageBeep(0);
      return true;
    case TKeyTipAnswer::Ignored: return true;
    case TKeyTipAnswer::NoMatch:
      HideToolBarKeyTips();
      MessageBeep(0);
      return true;
    case TKeyTipAnswer::Ended:
      // Not a key-tip key: the tips go and the key does its usual work.
      HideToolBarKeyTips();
      return false;
    case TKeyTipAnswer::Back:
      if (level == TKeyTipLevel::Buttons) {
        TAdvCustomToolBar* clone = FKeyTipClone;
        TAdvPage* page = FKeyTipPage;
        HideLevelTips();
        FKeyTipClone = nullptr;
        // The focus moving runs the application's OnExit and OnEnter, which
        // may free the page or the pager.
        TDestroyWatch watch(this), pageWatch(page);
        if (clone != nullptr)
          if (TAdvCustomToolBar* pageToolBar = clone->SelfClone())
            if (TAdvGlowButton* b = pageToolBar->CompactButton(); b != nullptr && b->Visible() && b->CanFocus())
              b->SetFocus();
        if (watch.Gone()) return true;
        if (page != nullptr && !pageWatch.Gone()) ShowToolBarKeyTips(page);
        return true;
      }
      // The minimised ribbon's pop-up goes as the pager takes the focus.
      HideToolBarKeyTips();
      FChangeByKeyPress = true;
      if (CanFocus()) {
        // The pager's OnEnter, and the OnExit of the control left, are the
        // application's: they may free the pager.
        TDestroyWatch watch(this);
        SetFocus();
        if (watch.Gone()) return true;
      }
      (void)ShowTabShortCutHints();
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Focus

void TZadEdevAziPager::RestoreFocusedControl() {
  if (ComponentState().Contains(csDesigning) || FFocusCtrlH == nullptr) return;
  if (HandleAllocated() && IsWindowInside(Handle(), FFocusCtrlH)) return;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr || !form->HandleAllocated()) return;
  const HWND focus = GetFocus();
  if (focus != form->Handle() && !IsWindowInside(form->Handle(), focus)) return;
  // The window remembered at Alt may be gone, elsewhere or disabled by now.
  TWinControl* c = IsWindow(FFocusCtrlH) ? FindControl(FFocusCtrlH) : nullptr;
  const HWND target = FFocusCtrlH;
  FFocusCtrlH = nullptr;
  if (c == nullptr || !c->HandleAllocated() || c->Handle() != target || GetParentForm(c) != form || !c->CanFocus())
    return;
  c->SetFocus();
}

bool TZadEdevAziPager::IsWindowInside(HWND Outer, HWND Inner) const {
  if (ComponentState().Contains(csDesigning) || Outer == Inner || !HandleAllocated() || Inner == nullptr) return false;
  HWND w = Inner;
  for (int i = 0; i < MaxParentWalk && w != nullptr; ++i) {
    w = GetParent(w);
    if (w == Outer) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Key-tip windows of the pages

TShortCutHintWindow* TZadEdevAziPager::CreateShortCutHintWindow() {
  auto* w = new TShortCutHintWindow(this);
  w->SetColor(TColor(0x00FFFFFF));
  if (toolbar::TCustomZadEdevAziStyler* s = FCurrentToolBarStyler)
    w->SetColorTo(s->ButtonAppearance()->Color());
  FShortCutHintWinList.push_back(w);
  return w;
}

void TZadEdevAziPager::FreeShortCutHintWindow(TShortCutHintWindow* Item) {
  if (Item == nullptr) return;
  auto it = std::find(FShortCutHintWinList.begin(), FShortCutHintWinList.end(), Item);
  if (it == FShortCutHintWinList.end()) return;
  // The slot goes with the window: a page makes a new one at every Alt,
  // and kept empty slots would grow the list for as long as the form lives.
  FShortCutHintWinList.erase(it);
  delete Item;
}

// ---------------------------------------------------------------------------
// Page stepping

void TZadEdevAziPager::NextActivePage() {
  for (Integer i = std::max<Integer>(FActivePageIndex + 1, 0); i < AdvPageCount(); ++i) {
    TAdvPage* p = AdvPages(i);
    if (p->TabEnabled() && p->TabVisible()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

void TZadEdevAziPager::PrevActivePage() {
  if (FActivePageIndex <= 0) return;
  for (Integer i = FActivePageIndex - 1; i >= 0; --i) {
    TAdvPage* p = AdvPages(i);
    if (p->TabEnabled() && p->TabVisible()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Compact buttons

void TZadEdevAziPager::SetLastDroppedCompactBtn(TAdvGlowButton* Value) {
  FLastDroppedCompactBtn = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TZadEdevAziPager::DropDownCompactButtonAtCursor() {
  TAdvPage* page = ActivePage();
  if (ComponentState().Contains(csDesigning) || page == nullptr) {
    FLastDroppedCompactBtn = nullptr;
    return;
  }
  const HWND under = WindowFromPoint(Mouse->CursorPos());
  TWinControl* c = under != nullptr ? FindControl(under) : nullptr;
  if (c == nullptr || UpperCase(c->ClassName()) != u"TADVGLOWBUTTON") return;
  TAdvGlowButton* b = page->FindCompactButton(under);
  if (b == nullptr || b == FLastDroppedCompactBtn) return;
  if (b->CanFocus()) {
    // The focus moving runs the application's OnExit and OnEnter, which may
    // free the button, its toolbar, the page or the pager: the button opens
    // only when it is still the compact button of the active page.
    TDestroyWatch watch(this), button(b);
    b->SetFocus();
    if (watch.Gone() || button.Gone()) return;
    TAdvPage* active = ActivePage();
    if (active == nullptr || !b->HandleAllocated() || active->FindCompactButton(b->Handle()) != b) return;
  }
  b->Repaint();
  b->KeyboardClick();
}

void TZadEdevAziPager::KeyTipNotification(TComponent* AComponent) {
  // A key-tip window that goes (the pager's components go with it) leaves
  // the list with it.
  FShortCutHintWinList.erase(std::remove(FShortCutHintWinList.begin(), FShortCutHintWinList.end(), AComponent),
                             FShortCutHintWinList.end());
  for (TControl*& c : FKeyTipTargets)
    if (c == AComponent) c = nullptr;
  for (TControl*& c : FTabKeyTipQat)
    if (c == AComponent) c = nullptr;
  for (TAdvPage*& p : FTabKeyTipPages)
    if (p == AComponent) p = nullptr;
  if (AComponent == FKeyTipPage) FKeyTipPage = nullptr;
  if (AComponent == FKeyTipClone) FKeyTipClone = nullptr;
  if (AComponent == FLastDroppedCompactBtn) FLastDroppedCompactBtn = nullptr;
}

}  // namespace ribbon
