#include "toolbar/OptionSelector.h"

#include <algorithm>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Monitors.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Window.h"
#include "platform/vcl/PopupWindows.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarButton.h"
#include "toolbar/ToolBarDraw.h"
#include "toolbar/ZadEdevAziContainer.h"
#include "toolbar/ZadEdevAziCustomizer.h"
#include "toolbar/ZadEdevAziStyler.h"
#include "toolbar_shared/ToolBarShared.h"

namespace toolbar {

namespace {

Integer ScaledByScreen(Integer V) { return Integer(Round(double(V) * Screen->PixelsPerInch() / 96.0)); }

bool Inside(const TRect& R, Integer X, Integer Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

}  // namespace

// ---------------------------------------------------------------------------
// Option selector window

TOptionSelectorWindow::TOptionSelectorWindow(TComponent* AOwner) : TCustomForm(AOwner), FOwner(AOwner) {
  FHideOnDeActivate = true;
  FHideTimer = std::make_unique<TTimer>(nullptr);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->OnTimer = [this](TObject* Sender) { HideTimerTick(Sender); };
}

TOptionSelectorWindow::~TOptionSelectorWindow() { FHideTimer->SetEnabled(false); }

void TOptionSelectorWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.Style = (Params.Style | WS_POPUP) & ~DWORD(WS_CHILD);
}

void TOptionSelectorWindow::SetWindowSize() {
  if (FOptionsPanel == nullptr) return;
  // Each new size runs the application's OnResize, which may free this
  // window (or its toolbar, and the window with it).
  const TDestroyWatch watch(this);
  SetHeight(FOptionsPanel->GetVisibleHeight());
  if (watch.Gone() || FOptionsPanel == nullptr) return;
  SetWidth(FOptionsPanel->Width());
}

void TOptionSelectorWindow::DoHide() {
  // OnHide is the application's: it may free the toolbar, and this window
  // with it.
  const TDestroyWatch watch(this);
  TCustomForm::DoHide();
  if (watch.Gone()) return;
  if (FOptionsPanel != nullptr) FOptionsPanel->WindowHidden();
}

void TOptionSelectorWindow::HideTimerTick(TObject*) {
  FHideTimer->SetEnabled(false);
  if (Visible()) Hide();
}

void TOptionSelectorWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    WMNCHitTest(Message);
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TOptionSelectorWindow::WMActivate(TMessage& Message) {
  // Taking the activation moves the focus: the OnExit and OnEnter handlers
  // it runs may free the toolbar (and this window with it) or the form.
  TDestroyWatch watch(this);
  TCustomForm::WMActivate(Message);
  if (watch.Gone() || FOptionsPanel == nullptr) return;
  if (LOWORD(Message.WParam) != WA_INACTIVE) {
    FDeactivatedTo = nullptr;
    // Active again before a hide it had coming: it stays.
    KeepShown();
    if (Visible()) {
      if (FOptionsPanel->HandleAllocated() && FOptionsPanel->Visible() && FOptionsPanel->CanFocus()) {
        FOptionsPanel->SetFocus();
        if (watch.Gone()) return;
      }
      // The owner's form keeps an active caption while its drop-down is up.
      HWND top = GetParent(Handle());
      while (HWND up = GetParent(top)) top = up;
      if (top != nullptr) SendMessage(top, WM_NCACTIVATE, TRUE, 0);
    } else if (FZadEdevAzi != nullptr && FZadEdevAzi->HandleAllocated() && FZadEdevAzi->CanFocus()) {
      FZadEdevAzi->SetFocus();
    }
    return;
  }
  FDeactivatedTo = reinterpret_cast<HWND>(Message.LParam);
  if (FHideOnDeActivate && Visible()) {
    FHideTimer->SetEnabled(true);
  } else if (FZadEdevAzi != nullptr && !OpensFromHere(reinterpret_cast<HWND>(Message.LParam))) {
    // Only when the activation leaves the chain: giving the focus back to
    // the form while a window opened from here takes the activation would
    // take it from that window at once, which then hides (and the chain with
    // it) before its entry can be clicked.
    FZadEdevAzi->RestorePrevActiveControl();
  }
}

bool TOptionSelectorWindow::OpensFromHere(HWND Next) const {
  if (Next == nullptr) return false;
  for (const TComponent* c = FindControl(Next); c != nullptr; c = c->Owner())
    if (c == this) return true;
  return false;
}

void TOptionSelectorWindow::WMNCHitTest(TMessage& Message) {
  const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  Message.Result = (p.X > Width() - 10 && p.Y > Height() - 10) ? HTBOTTOMRIGHT : 0;
}

void MakeOptionWindow(TWinControl* Owner, TAdvCustomToolBar* ZadEdevAzi, const TNotifyEvent& OnHide,
                      TOptionSelectorWindow*& Window, TControlSelectorPanel*& Panel) {
  if (Window == nullptr) {
    Window = new TOptionSelectorWindow(Owner);
    Window->AfterConstruction();
    Window->SetParent(Owner);
    Window->SetBorderIcons({});
    Window->SetBorderStyle(bsNone);
    Window->SetFormStyle(fsStayOnTop);
    Window->SetVisible(false);
    Window->SetBounds(Window->Left(), Window->Top(), 10, 10);
    Window->OnHide = OnHide;
    Window->SetZadEdevAzi(ZadEdevAzi);
  }
  if (Panel == nullptr) {
    Panel = new TControlSelectorPanel(Window);
    Panel->SetParent(Window);
  }
}

// ---------------------------------------------------------------------------
// Option selector panel

TOptionSelectorPanel::TOptionSelectorPanel(TComponent* AOwner) : TCustomPanel(AOwner), FOwner(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelWidth(1);
  SetColor(TColor(0x00F7F8F9));
  SetShowCaption(false);
  FGradientDirection = gdHorizontal;
}

void TOptionSelectorPanel::Paint() {
  TCustomPanel::Paint();
  DrawPopupPanelFace(Canvas(), TRect{0, 0, Width(), Height()}, Color(), FColorTo, FGradientDirection,
                     FWindowBorderColor);
}

// ---------------------------------------------------------------------------
// Customize entry

TCustomizeOption::TCustomizeOption(TComponent* AOwner) : TOptionSelectorPanel(AOwner) {}

void TCustomizeOption::UpdateSize() {
  Canvas()->Font()->Assign(Font());
  // 25 high, or what the text needs when the font is larger (a monitor of
  // more pixels per inch): the letters below the line are not cut off.
  SetHeight(std::max<Integer>(25, Canvas()->TextHeight(FCustomizeText) + 2 * FMarginY + 2));
  SetWidth(Canvas()->TextWidth(FCustomizeText) + 2 * FMarginX + 12);
}

TRect TCustomizeOption::GetCustomizeRect() const { return TRect{FMarginX, FMarginY, Width() - FMarginX, Height() - FMarginY}; }

void TCustomizeOption::Paint() {
  TOptionSelectorPanel::Paint();
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  TRect r = GetCustomizeRect();
  String text = FCustomizeText;
  c->TextRect(r, text, TTextFormat(tfSingleLine | tfCenter | tfVerticalCenter));
}

// The inherited mouse and key handlers run the application's events, which
// may free the panel (with its toolbar or form): nothing of it is touched
// afterwards.

void TCustomizeOption::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  if (watch.Gone()) return;
  if (Inside(GetCustomizeRect(), X, Y)) {
    if (!FCustomizeBtnHot && !Shift.Contains(ssLeft)) {
      FCustomizeBtnHot = FCustomizeBtnDown = true;
      Invalidate();
    }
  } else if (FCustomizeBtnHot) {
    FCustomizeBtnHot = FCustomizeBtnDown = false;
    Invalidate();
  }
}

void TCustomizeOption::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TOptionSelectorPanel::MouseDown(Button, Shift, X, Y);
  if (watch.Gone()) return;
  if (Inside(GetCustomizeRect(), X, Y) && !FCustomizeBtnDown) {
    FCustomizeBtnHot = FCustomizeBtnDown = true;
    Invalidate();
  }
}

void TCustomizeOption::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);
  TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
  if (watch.Gone() || !FCustomizeBtnDown || !Inside(GetCustomizeRect(), X, Y)) return;
  Choose();
}

void TCustomizeOption::Choose() {
  FCustomizeBtnHot = FCustomizeBtnDown = false;
  Invalidate();
  // Hiding closes the popup, whose toolbar arranges again and raises the
  // application's events: they may free the toolbar with this entry.
  TDestroyWatch watch(this);
  if (auto* w = dynamic_cast<TOptionSelectorWindow*>(FOwner); w != nullptr && w->Visible()) w->Hide();
  if (watch.Gone()) return;
  if (FZadEdevAzi != nullptr) FZadEdevAzi->ShowCustomizer();
}

void TCustomizeOption::SetCustomizeHot(bool Value) {
  if (FCustomizeBtnHot == Value && FCustomizeBtnDown == Value) return;
  FCustomizeBtnHot = FCustomizeBtnDown = Value;
  Invalidate();
}

void TCustomizeOption::WindowHidden() {
  FCustomizeBtnHot = FCustomizeBtnDown = false;
  Invalidate();
}

void TCustomizeOption::KeyDown(Word& Key, TShiftState Shift) {
  TDestroyWatch watch(this);
  TOptionSelectorPanel::KeyDown(Key, Shift);
  if (watch.Gone()) return;
  // The one entry as a sub-menu's one item: Up and Down keep it lit, Enter
  // or Space chooses it, Left or Escape goes back to "Options".
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      Key = 0;
      SetCustomizeHot(true);
      return;
    case VK_RETURN:
    case VK_SPACE:
      Key = 0;
      Choose();
      return;
    case VK_LEFT:
    case VK_ESCAPE: {
      Key = 0;
      auto* w = dynamic_cast<TOptionSelectorWindow*>(FOwner);
      auto* from = w != nullptr ? dynamic_cast<TControlSelectorPanel*>(w->Owner()) : nullptr;
      if (from != nullptr) {
        from->CustomizeEntryLeft();
      } else if (w != nullptr && w->Visible()) {
        w->Hide();
      }
      return;
    }
    default: return;
  }
}

void TCustomizeOption::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Arrows, Enter and Escape work the entry, not the form's focus.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  TOptionSelectorPanel::Dispatch(Message);
  if (Message.Msg == CM_MOUSELEAVE && (FCustomizeBtnHot || FCustomizeBtnDown)) {
    FCustomizeBtnHot = FCustomizeBtnDown = false;
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// Entries

// 20 at the panel's scale once the panel arranges its entries.
TSelectorItem::TSelectorItem() : FHeight(20) {}

Single TOptionSelectorPanel::PanelScale() const {
  if (FZadEdevAzi != nullptr) return FZadEdevAzi->ToolBarScale();
  return ToolBarScaleOf(this);
}

// ---------------------------------------------------------------------------
// Control selector panel

TControlSelectorPanel::TControlSelectorPanel(TComponent* AOwner) : TOptionSelectorPanel(AOwner) {
  FControlList = std::make_unique<TDbgList>();
  FSeparatorList = std::make_unique<TDbgList>();
  FAddAndRemoveBtn = std::make_unique<TSelectorItem>();
  FAddAndRemoveBtn->SetWidth(130);
  FAddAndRemoveBtn->SetCaption(u"Add or Remove Buttons");
  FOptionsBtn = std::make_unique<TSelectorItem>();
  FOptionsBtn->SetWidth(130);
  FOptionsBtn->SetCaption(u"Options");
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(1);
  FTimer->OnTimer = [this](TObject* Sender) { OptionsTimerTick(Sender); };
}

void TControlSelectorPanel::SetOptionsMenu(TPopupMenu* Value) {
  FOptionsMenu = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControlSelectorPanel::SetCustomizer(TZadEdevAziCustomizer* Value) {
  FCustomizer = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControlSelectorPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TOptionSelectorPanel::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  if (FOptionsMenu != nullptr && static_cast<TComponent*>(FOptionsMenu) == AComponent) FOptionsMenu = nullptr;
  if (FCustomizer != nullptr && static_cast<TComponent*>(FCustomizer) == AComponent) FCustomizer = nullptr;
  if (FAddAndRemovePopup != nullptr && static_cast<TComponent*>(FAddAndRemovePopup) == AComponent) {
    // The application freed the list (from one of its events): none shows
    // now, and the next hover makes a new one.
    FAddAndRemovePopup = nullptr;
    if (ComponentState().Contains(csDestroying)) return;
    FAddAndRemoveBtnDown = false;
    if (auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent())) window->SetHideOnDeActivate(true);
    Invalidate();
  }
}

TControlSelectorPanel::~TControlSelectorPanel() {
  FTimer->SetEnabled(false);
  // Freed on its own (by the application), the window it fills forgets it.
  if (auto* w = dynamic_cast<TOptionSelectorWindow*>(Owner()); w != nullptr && w->OptionsPanel() == this)
    w->SetOptionsPanel(nullptr);
  // The listed controls belong to the toolbar: they go back to it rather
  // than die with the panel as its children (a toolbar going as well took
  // them back already). The list is emptied first: leaving, they do not
  // rearrange a panel on its way out.
  FControlList->Clear();
  if (FZadEdevAzi != nullptr) FZadEdevAzi->OptionPanelGoing(this);
  WindowHidden();
}

bool TControlSelectorPanel::ShowOptionsBtn() const { return FOptionsMenu != nullptr || FCustomizer != nullptr; }

TControl* TControlSelectorPanel::ListedControl(Integer Index) const {
  if (Index < 0 || Index >= FControlList->Count()) return nullptr;
  return static_cast<TControl*>(FControlList->Items(Index));
}

Integer TControlSelectorPanel::AddControl(TControl* AControl) {
  if (AControl == nullptr) return -1;
  if (AControl->Parent() != this) {
    // A control that takes the focus along runs the application's OnExit
    // as it leaves its toolbar, which may free this panel or the control.
    TDestroyWatch self(this), control(AControl);
    AControl->SetParent(this);
    if (self.Gone() || control.Gone()) return -1;
  }
  Integer i = FControlList->IndexOf(AControl);
  if (i < 0) i = FControlList->Add(AControl);
  return i;
}

TZadEdevAziSeparator* TControlSelectorPanel::AddSeparatorCopy(TZadEdevAziSeparator* ASeparator) {
  auto* s = new TZadEdevAziSeparator(this);
  s->Assign(ASeparator);
  FSeparatorList->Add(s);
  AddControl(s);
  return s;
}

void TControlSelectorPanel::ClearControlList() {
  // The copies of separators go with the list they stood in: a refill makes
  // its own (they would pile up at every refill of a popup that shows).
  // What the window opened stays: a refill comes while it shows (a control
  // toggled in the add-or-remove list moves the others).
  DropSeparatorCopies();
  FControlList->Clear();
}

bool TControlSelectorPanel::IsEmpty() const {
  return FControlList->Count() == 0 && !FShowAddAndRemoveBtn && !ShowOptionsBtn();
}

void TControlSelectorPanel::WindowHidden() {
  // What was opened from the window goes with it (a click on an entry may
  // have kept it open while the window took the activation back).
  HideAddAndRemovePopup();
  HideCustomizeWindow();
  DropSeparatorCopies();
  // Opened again, it starts as a menu does: nothing lit.
  FAddAndRemoveBtnHot = FAddAndRemoveBtnDown = false;
  FOptionsBtnHot = FOptionsBtnDown = false;
}

void TControlSelectorPanel::DropSeparatorCopies() {
  while (FSeparatorList->Count() > 0) {
    auto* s = static_cast<TZadEdevAziSeparator*>(FSeparatorList->Last());
    FSeparatorList->Remove(s);
    FControlList->Remove(s);
    delete s;
  }
}

void TControlSelectorPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Arrows and Enter move and open the entries, not the form's focus.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  if (Message.Msg == CM_CONTROLCHANGE) {
    TOptionSelectorPanel::Dispatch(Message);
    // A listed control that leaves the panel (back to its toolbar) is no
    // longer listed.
    auto* c = reinterpret_cast<TControl*>(Message.WParam);
    if (Message.LParam == 0 && c != nullptr && FControlList->IndexOf(c) >= 0) {
      // Not taken back by its toolbar: given away (another parent, none,
      // or freed). The toolbar hears of it once it is out (below), or it
      // would put the control back as soon as it had room.
      if (FZadEdevAzi != nullptr && FSeparatorList->IndexOf(c) < 0 && !FZadEdevAzi->MovingOwnControls())
        FLeaving = c;
      FControlList->Remove(c);
      FSeparatorList->Remove(c);
      ArrangeControls();
    }
    return;
  }
  if (Message.Msg == CM_CONTROLLISTCHANGE) {
    TOptionSelectorPanel::Dispatch(Message);
    auto* c = reinterpret_cast<TControl*>(Message.WParam);
    if (Message.LParam == 0 && c != nullptr && c == FLeaving) {
      FLeaving = nullptr;
      if (FZadEdevAzi != nullptr) FZadEdevAzi->ControlRemoved(c);
    }
    return;
  }
  if (Message.Msg == CM_MOUSELEAVE) {
    TOptionSelectorPanel::Dispatch(Message);
    bool changed = false;
    if (FAddAndRemoveBtnHot) {
      FAddAndRemoveBtnHot = false;
      changed = true;
    }
    const bool popupUp = FAddAndRemovePopup != nullptr && FAddAndRemovePopup->Visible();
    if (FAddAndRemoveBtnDown && !popupUp) {
      FAddAndRemoveBtnDown = false;
      changed = true;
    }
    if (FOptionsBtnHot || FOptionsBtnDown) {
      FOptionsBtnHot = FOptionsBtnDown = false;
      changed = true;
    }
    if (changed) Invalidate();
    return;
  }
  TOptionSelectorPanel::Dispatch(Message);
}

void TControlSelectorPanel::SetTextAutoOptionMenu(const String& Value) {
  FAddAndRemoveBtn->SetCaption(Value);
  UpdateItemSizes();
}

void TControlSelectorPanel::SetTextOptionMenu(const String& Value) {
  if (FOptionsBtn->Caption() == Value) return;
  FOptionsBtn->SetCaption(Value);
  UpdateItemSizes();
}

void TControlSelectorPanel::SetItemColors(const TButtonAppearance& Appearance) {
  FItemColorHot = Appearance.ColorHot();
  FItemColorHotTo = Appearance.ColorHotTo();
  FItemColorDown = Appearance.ColorDown();
  FItemColorDownTo = Appearance.ColorDownTo();
  FItemTextColor = Appearance.CaptionTextColor();
  FItemTextColorHot = Appearance.CaptionTextColorHot();
  FItemTextColorDown = Appearance.CaptionTextColorDown();
}

void TControlSelectorPanel::UpdateItemSizes() {
  TCanvas* c = Canvas();
  c->Font()->SetName(u"Tahoma");
  c->Font()->SetSize(ScaledByScreen(FItemTextFontSize));
  const Integer pad = ScaledByScreen(15);
  Integer w = 130;
  if (FShowAddAndRemoveBtn) w = std::max(130, c->TextWidth(FAddAndRemoveBtn->Caption()) + pad);
  if (ShowOptionsBtn()) w = std::max(w, c->TextWidth(FOptionsBtn->Caption()) + pad);
  FAddAndRemoveBtn->SetWidth(w);
  FOptionsBtn->SetWidth(w);
}

void TControlSelectorPanel::ArrangeControls() {
  const Integer itemHeight = ScaleToolBarSize(20, PanelScale());
  for (TSelectorItem* item : {FAddAndRemoveBtn.get(), FOptionsBtn.get()}) item->SetHeight(itemHeight);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (FControlList->IndexOf(c) < 0) c->SetTop(-c->Height() - 2);
  }
  const bool addShown = FShowAddAndRemoveBtn;
  const bool optShown = ShowOptionsBtn();
  Integer w = addShown ? FAddAndRemoveBtn->Width() : FOptionsBtn->Width();
  for (Integer i = 0; i < FControlList->Count(); ++i) w = std::max(w, ListedControl(i)->Width());
  Integer x = FMarginX, y = FMarginY, h = 0;
  for (Integer i = 0; i < FControlList->Count(); ++i) {
    TControl* c = ListedControl(i);
    if (w - x < c->Width()) {
      x = FMarginX;
      y += h;
      h = 0;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    h = std::max(h, c->Height());
    x += c->Width();
  }
  Integer bottom = y + h;
  if (addShown) bottom += FAddAndRemoveBtn->Height();
  if (optShown) bottom += FOptionsBtn->Height();
  if (FControlList->Count() > 0 && (addShown || optShown)) bottom += FSeparatorSize;
  SetBounds(Left(), Top(), w + 2 * FMarginX, bottom + FMarginY);
  if (addShown)
    FAddAndRemoveBtn->SetBRect(TRect{FMarginX, Height() - FMarginY - FAddAndRemoveBtn->Height(), Width() - FMarginX,
                                     Height() - FMarginY});
  else
    FAddAndRemoveBtn->SetBRect(TRect{0, 0, 0, 0});
  if (optShown) {
    const Integer b = addShown ? FAddAndRemoveBtn->BRect().Top : Height() - FMarginY;
    FOptionsBtn->SetBRect(TRect{FMarginX, b - FOptionsBtn->Height(), Width() - FMarginX, b});
  } else {
    FOptionsBtn->SetBRect(TRect{0, 0, 0, 0});
  }
}

void TControlSelectorPanel::Paint() {
  TOptionSelectorPanel::Paint();
  TCanvas* c = Canvas();
  const bool addShown = FShowAddAndRemoveBtn;
  const bool optShown = ShowOptionsBtn();
  if (addShown || optShown) {
    const Integer y = (optShown ? FOptionsBtn->BRect().Top : FAddAndRemoveBtn->BRect().Top) - 4;
    c->Pen()->SetColor(TColor(0x00808080));
    c->MoveTo(0, y);
    c->LineTo(Width(), y);
  }
  auto drawEntry = [&](TSelectorItem* item, bool hot, bool down, bool addRemove) {
    const TRect r = item->BRect();
    TColor from = clNone, to = clNone, text = FItemTextColor;
    if (down) {
      from = FItemColorDown;
      to = FItemColorDownTo;
      text = FItemTextColorDown;
    } else if (hot) {
      from = FItemColorHot;
      to = FItemColorHotTo;
      text = FItemTextColorHot;
    }
    if (from != clNone && to != clNone) {
      toolbar::DrawGradient(c, from, to, 40, r, false);
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(clBlack);
      c->Rectangle(r);
    } else if (from != clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(from);
      c->Pen()->SetColor(clBlack);
      c->Rectangle(r);
    }
    c->Brush()->SetStyle(bsClear);
    if (addRemove) c->Font()->SetName(u"Tahoma");
    c->Font()->SetSize(ScaledByScreen(FItemTextFontSize));
    c->Font()->SetColor(text);
    TRect tr{r.Left, r.Top, r.Right - 8, r.Bottom};
    String caption = item->Caption();
    c->TextRect(tr, caption, TTextFormat(tfSingleLine | tfCenter | tfVerticalCenter));
    c->Pen()->SetColor(text);
    const Integer R = r.Right, B = r.Bottom, T = r.Top;
    if (addRemove) {
      if (Screen->PixelsPerInch() > 96) {
        c->MoveTo(R - 10, B - 11);
        c->LineTo(R - 3, B - 11);
      }
      c->MoveTo(R - 9, B - 10);
      c->LineTo(R - 4, B - 10);
      c->MoveTo(R - 8, B - 9);
      c->LineTo(R - 5, B - 9);
      c->SetPixels(R - 7, B - 8, text);
    } else {
      const Integer b = ScaleToolBarSize(6, PanelScale());
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(text);
      c->Polygon({TPoint{R - b + 2, T + b}, TPoint{R, T + b + b / 2}, TPoint{R - b + 2, T + 2 * b}});
    }
  };
  if (addShown) drawEntry(FAddAndRemoveBtn.get(), FAddAndRemoveBtnHot, FAddAndRemoveBtnDown, true);
  if (optShown) drawEntry(FOptionsBtn.get(), FOptionsBtnHot, FOptionsBtnDown, false);
}

void TControlSelectorPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);  // OnMouseMove may free the panel
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  if (watch.Gone()) return;
  const bool held = Shift.Contains(ssLeft);
  if (FShowAddAndRemoveBtn && Inside(FAddAndRemoveBtn->BRect(), X, Y)) {
    if (!FAddAndRemoveBtnHot && !held) {
      FAddAndRemoveBtnHot = FAddAndRemoveBtnDown = true;
      Invalidate();
      HideCustomizeWindow();
      ShowAddAndRemovePopup();
      if (watch.Gone()) return;
    }
  } else if (FAddAndRemoveBtnHot) {
    FAddAndRemoveBtnHot = FAddAndRemoveBtnDown = false;
    Invalidate();
  }
  if (ShowOptionsBtn() && Inside(FOptionsBtn->BRect(), X, Y)) {
    if (!FOptionsBtnHot && !held) {
      FOptionsBtnHot = FOptionsBtnDown = true;
      Invalidate();
      ShowOptionsPopup();
    }
  } else if (FOptionsBtnHot) {
    FOptionsBtnHot = FOptionsBtnDown = false;
    Invalidate();
    if (Y < FOptionsBtn->BRect().Top - 4) HideCustomizeWindow();
  }
}

void TControlSelectorPanel::HideCustomizeWindow() {
  if (FCustomizeOptionWindow == nullptr || !FCustomizeOptionWindow->Visible()) return;
  FInternalHiding = true;
  FCustomizeOptionWindow->Hide();
  FInternalHiding = false;
}

namespace {

String ControlCaption(TControl* C) {
  if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(C)) return b->Caption();
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(C)) return g->Caption();
  if (auto* box = dynamic_cast<TZadEdevAziContainer*>(C)) return box->Caption();
  return C->Name();
}

}  // namespace

bool TControlSelectorPanel::BuildAddAndRemoveItems() {
  if (FAddAndRemovePopup == nullptr) {
    FAddAndRemovePopup = new TATBPopupWindow(this);
    FAddAndRemovePopup->AfterConstruction();
    FAddAndRemovePopup->CreateItems();
    FAddAndRemovePopup->SetBorderIcons({});
    FAddAndRemovePopup->SetBorderStyle(bsNone);
    FAddAndRemovePopup->SetFormStyle(fsStayOnTop);
    FAddAndRemovePopup->SetVisible(false);
    FAddAndRemovePopup->SetBounds(FAddAndRemovePopup->Left(), FAddAndRemovePopup->Top(), 10, 10);
    auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent());
    FAddAndRemovePopup->SetZadEdevAzi(window != nullptr ? window->ZadEdevAzi() : FZadEdevAzi);
    FAddAndRemovePopup->OnHide = [this](TObject* Sender) { AddAndRemovePopupHidden(Sender); };
    FAddAndRemovePopup->OnDeActivateHide = [this](TObject* Sender) { AddAndRemovePopupDeactivated(Sender); };
  }
  // A child list closing, the old items going and the list sized anew run
  // the application's events (OnHide, OnResize...), which may free the
  // list, its panel, or this panel with its toolbar or form: each step
  // goes on only with all of them still there.
  TDestroyWatch self(this);
  TATBPopupPanel* panel = FAddAndRemovePopup->PopupPanel();
  const auto stands = [&] {
    return !self.Gone() && FAddAndRemovePopup != nullptr && FAddAndRemovePopup->PopupPanel() == panel;
  };
  if (panel == nullptr) return false;
  // A child list may still show items of the tree about to be rebuilt.
  panel->ResetHot();
  if (!stands()) return false;
  FAddAndRemovePopup->Items()->Clear();
  if (!stands()) return false;
  TATBMenuItem* items = FAddAndRemovePopup->Items();
  panel->SetItems(items);
  if (!stands() || FAddAndRemovePopup->Items() != items) return false;
  panel->SetShowIconBar(true);
  if (FZadEdevAzi != nullptr) {
    TCustomZadEdevAziStyler* styler = FZadEdevAzi->CurrentToolBarStyler();
    panel->SetAdvMenuStyler(styler != nullptr ? styler->CurrentAdvMenuStyler() : nullptr);
    TATBMenuItem* root = items->Add();
    root->SetCaption(FZadEdevAzi->Caption());
    for (Integer i = 0; i < FZadEdevAzi->ToolBarControlCount(); ++i) {
      TControl* c = FZadEdevAzi->GetToolBarControls(i);
      if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(c); tc != nullptr && tc->IsSeparator()) continue;
      TATBMenuItem* item = root->Add();
      item->SetAutoCheck(true);
      item->SetChecked(c->Visible());
      item->SetObjects(c);
      item->SetCaption(ControlCaption(c));
    }
  }
  FAddAndRemovePopup->WatchItemControls();
  panel->ArrangeItems();
  if (!stands()) return false;
  FAddAndRemovePopup->SetWindowSize();
  return stands();
}

void TControlSelectorPanel::ShowAddAndRemovePopup() {
  if (!FShowAddAndRemoveBtn || (FAddAndRemovePopup != nullptr && FAddAndRemovePopup->Visible())) return;
  TDestroyWatch self(this);
  if (!BuildAddAndRemoveItems() || self.Gone()) return;
  // Activating the list must not hide the window it opens from.
  if (auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent())) window->SetHideOnDeActivate(false);
  const TRect r = FAddAndRemoveBtn->BRect();
  TPoint p = ClientToScreen(TPoint{r.Right, r.Top});
  // Inside the work area of the monitor the entry is on.
  const TPoint entry = ClientToScreen(TPoint{r.Left, r.Top});
  TMonitor* mon = Screen->MonitorFromRect(TRect{entry.X, entry.Y, entry.X + r.Width(), entry.Y + r.Height()});
  const TRect wa = mon != nullptr ? mon->WorkareaRect() : Screen->WorkAreaRect();
  const Integer pw = FAddAndRemovePopup->Width(), ph = FAddAndRemovePopup->Height();
  if (p.Y + ph + 2 > wa.Bottom) p.Y = wa.Bottom - ph - 2;
  // Taller than the work area: it starts on it, its first items visible.
  p.Y = std::max(p.Y, wa.Top);
  if (p.X + pw > wa.Right) p.X = ClientToScreen(TPoint{r.Left, r.Top}).X - pw;
  FAddAndRemovePopup->SetBounds(p.X, p.Y, pw, ph);
  if (self.Gone() || FAddAndRemovePopup == nullptr) return;
  // Its OnShow and OnActivate are the application's, which may free the
  // list, or this panel with its toolbar or form.
  FAddAndRemovePopup->Show();
  if (self.Gone() || FAddAndRemovePopup == nullptr) return;
  TATBPopupPanel* list = FAddAndRemovePopup->PopupPanel();
  if (list != nullptr && list->CanFocus()) list->SetFocus();
}

void TControlSelectorPanel::HideAddAndRemovePopup() {
  if (FAddAndRemovePopup == nullptr || !FAddAndRemovePopup->Visible()) return;
  // The hide closes its child list first; the events of both may free the
  // list (the panel then hears of it) or this panel.
  TDestroyWatch self(this);
  if (FAddAndRemovePopup->PopupPanel() != nullptr) FAddAndRemovePopup->PopupPanel()->ResetHot();
  if (self.Gone() || FAddAndRemovePopup == nullptr || !FAddAndRemovePopup->Visible()) return;
  FAddAndRemovePopup->Hide();
}

void TControlSelectorPanel::AddAndRemovePopupHidden(TObject*) {
  if (auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent())) window->SetHideOnDeActivate(true);
  FAddAndRemoveBtnDown = false;
  Invalidate();
}

void TControlSelectorPanel::AddAndRemovePopupDeactivated(TObject*) {
  HideOptionWindow();
  FAddAndRemoveBtnHot = FAddAndRemoveBtnDown = false;
}

void TControlSelectorPanel::HideOptionWindow() {
  if (auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent()); window != nullptr && window->Visible())
    window->Hide();
}

bool TControlSelectorPanel::InOwnWindow(HWND Wnd) const {
  const TWinControl* window = Parent();
  for (const TWinControl* c = Wnd != nullptr ? FindControl(Wnd) : nullptr; c != nullptr; c = c->Parent())
    if (c == window) return true;
  return false;
}

void TControlSelectorPanel::CustomizeWindowHidden(TObject*) {
  if (FInternalHiding) return;
  // Gone because the activation came back here (a press on an entry):
  // only the customize window closes, as a menu's open sub-menu does.
  if (FCustomizeOptionWindow != nullptr && InOwnWindow(FCustomizeOptionWindow->DeactivatedTo())) {
    FOptionsBtnHot = FOptionsBtnDown = false;
    Invalidate();
    return;
  }
  HideOptionWindow();
}

void TControlSelectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDestroyWatch watch(this);  // OnMouseUp may free the panel
  TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
  if (watch.Gone() || Button != mbLeft) return;
  if (FShowAddAndRemoveBtn && Inside(FAddAndRemoveBtn->BRect(), X, Y)) {
    if (FAddAndRemovePopup != nullptr && FAddAndRemovePopup->Visible()) {
      FAddAndRemovePopup->KeepShown();
      return;
    }
    FAddAndRemoveBtnHot = FAddAndRemoveBtnDown = true;
    Invalidate();
    HideCustomizeWindow();
    ShowAddAndRemovePopup();
    return;
  }
  if (ShowOptionsBtn() && Inside(FOptionsBtn->BRect(), X, Y)) {
    if (FCustomizeOptionWindow != nullptr && FCustomizeOptionWindow->Visible() && FOptionsMenu == nullptr) {
      FCustomizeOptionWindow->KeepShown();
      return;
    }
    FOptionsBtnHot = FOptionsBtnDown = true;
    Invalidate();
    ShowOptionsPopup();
  }
}

void TControlSelectorPanel::KeyDown(Word& Key, TShiftState Shift) {
  TDestroyWatch watch(this);  // OnKeyDown may free the panel
  TOptionSelectorPanel::KeyDown(Key, Shift);
  if (watch.Gone()) return;
  // The entries by keyboard, as a menu's items: Up and Down light one,
  // Right, Enter or Space opens what it leads to.
  const bool options = ShowOptionsBtn(), addRemove = FShowAddAndRemoveBtn;
  if ((Key == VK_UP || Key == VK_DOWN) && (options || addRemove)) {
    const bool down = Key == VK_DOWN;
    Key = 0;
    // The shown entries from the top: Options stands above Add or Remove
    // Buttons. With none lit Down lights the first and Up the last; from a
    // lit one the step goes round at the ends.
    bool* entries[2];
    Integer n = 0, lit = -1;
    if (options) entries[n++] = &FOptionsBtnHot;
    if (addRemove) entries[n++] = &FAddAndRemoveBtnHot;
    for (Integer i = 0; i < n && lit < 0; ++i)
      if (*entries[i]) lit = i;
    const Integer next = lit < 0 ? (down ? 0 : n - 1) : (lit + (down ? 1 : n - 1)) % n;
    HideAddAndRemovePopup();
    HideCustomizeWindow();
    FAddAndRemoveBtnHot = FOptionsBtnHot = false;
    FAddAndRemoveBtnDown = FOptionsBtnDown = false;
    *entries[next] = true;
    Invalidate();
    return;
  }
  if (Key == VK_RIGHT || Key == VK_RETURN || Key == VK_SPACE) {
    if (addRemove && FAddAndRemoveBtnHot) {
      Key = 0;
      FAddAndRemoveBtnDown = true;
      Invalidate();
      HideCustomizeWindow();
      ShowAddAndRemovePopup();
      // Its list takes the keys, its first item lit.
      if (!watch.Gone() && FAddAndRemovePopup != nullptr && FAddAndRemovePopup->Visible()) {
        TATBPopupPanel* list = FAddAndRemovePopup->PopupPanel();
        if (list != nullptr && list->HotItem() < 0) list->SetHotItem(0);
      }
    } else if (options && FOptionsBtnHot) {
      Key = 0;
      FOptionsBtnDown = true;
      Invalidate();
      // An option menu runs its own loop and takes its own keys; its chosen
      // item may free the panel.
      TDestroyWatch self(this);
      ShowOptionsPopup();
      if (self.Gone() || FOptionsMenu != nullptr) return;
      // The customize entry takes the keys, lit.
      if (FCustomizeOptionWindow != nullptr && FCustomizeOptionWindow->Visible() && FCustomizeOptionPanel != nullptr) {
        FCustomizeOptionPanel->SetCustomizeHot(true);
        if (FCustomizeOptionPanel->CanFocus()) FCustomizeOptionPanel->SetFocus();
      }
    }
    return;
  }
  if (Key != VK_ESCAPE) return;
  Key = 0;
  HideAddAndRemovePopup();
  HideOptionWindow();
}

void TControlSelectorPanel::CustomizeEntryLeft() {
  // The keys come back first: the option window takes the activation, then
  // the customize window closes alone (not the chain, as its losing the
  // activation otherwise would).
  TDestroyWatch self(this);  // a change of focus raises the application's OnEnter and OnExit
  if (CanFocus()) SetFocus();
  if (self.Gone()) return;
  HideCustomizeWindow();
  FOptionsBtnHot = true;
  FOptionsBtnDown = false;
  Invalidate();
}

void TControlSelectorPanel::AddAndRemoveListLeft() {
  // The keys come back first: the option window takes the activation, then
  // the list closes alone (not the chain, as its losing the activation to a
  // window outside would). Both raise the application's events, which may
  // free this panel with its toolbar or form.
  TDestroyWatch self(this);
  if (CanFocus()) SetFocus();
  if (self.Gone()) return;
  HideAddAndRemovePopup();
  if (self.Gone()) return;
  FAddAndRemoveBtnHot = true;
  FAddAndRemoveBtnDown = false;
  FOptionsBtnHot = FOptionsBtnDown = false;
  Invalidate();
}

void TControlSelectorPanel::ShowOptionsPopup() {
  if (FZadEdevAzi == nullptr || (FOptionsMenu == nullptr && FCustomizer == nullptr)) return;
  if (FShowAddAndRemoveBtn) {
    HideAddAndRemovePopup();
    FTimer->SetEnabled(true);
  }
  Integer wm = 0;
  if (FOptionsMenu != nullptr) {
    // The widest caption stands for the menu's width.
    TCanvas* c = Canvas();
    c->Font()->Assign(Screen->MenuFont());
    for (Integer i = 0; i < FOptionsMenu->Items()->Count(); ++i)
      wm = std::max(wm, c->TextWidth(FOptionsMenu->Items()->Items(i)->Caption()) + 40);
  } else {
    if (FCustomizeOptionWindow == nullptr) {
      FCustomizeOptionWindow = new TOptionSelectorWindow(this);
      FCustomizeOptionWindow->AfterConstruction();
      FCustomizeOptionWindow->SetParent(FZadEdevAzi);
      FCustomizeOptionWindow->SetBorderIcons({});
      FCustomizeOptionWindow->SetBorderStyle(bsNone);
      FCustomizeOptionWindow->SetFormStyle(fsStayOnTop);
      FCustomizeOptionWindow->SetVisible(false);
      FCustomizeOptionWindow->SetBounds(FCustomizeOptionWindow->Left(), FCustomizeOptionWindow->Top(), 100, 40);
      FCustomizeOptionWindow->SetZadEdevAzi(FZadEdevAzi);
      FCustomizeOptionWindow->OnHide = [this](TObject* Sender) { CustomizeWindowHidden(Sender); };
    }
    if (FCustomizeOptionPanel == nullptr) {
      FCustomizeOptionPanel = new TCustomizeOption(FCustomizeOptionWindow);
      FCustomizeOptionPanel->SetParent(FCustomizeOptionWindow);
    }
    FCustomizeOptionPanel->SetZadEdevAzi(FZadEdevAzi);
    FCustomizeOptionPanel->SetCustomizeText(FCustomizer->DialogSettings()->Customize + u" " + FZadEdevAzi->Caption());
    FCustomizeOptionPanel->UpdateSize();
    FCustomizeOptionWindow->SetOptionsPanel(FCustomizeOptionPanel);
    FCustomizeOptionWindow->SetWindowSize();
    wm = FCustomizeOptionWindow->Width();
  }
  const TRect r = FOptionsBtn->BRect();
  TPoint p = ClientToScreen(TPoint{r.Right + 3, r.Top});
  TRect area{0, 0, Screen->Width(), Screen->Height()};
  if (TMonitor* m = Screen->MonitorFromPoint(p)) area = m->BoundsRect();
  if (p.X + wm > area.Right) p = ClientToScreen(TPoint{r.Left - wm, r.Top});
  auto* window = dynamic_cast<TOptionSelectorWindow*>(Parent());
  if (window != nullptr) window->SetHideOnDeActivate(false);
  if (FOptionsMenu != nullptr) {
    // The chosen item is the application's: it may free the toolbar, and this panel with it.
    TDestroyWatch watch(this);
    FOptionsMenu->Popup(p);
    if (watch.Gone()) return;
    FOptionsBtnHot = FOptionsBtnDown = false;
    FTimer->SetEnabled(false);
    const TPoint cur = ScreenToClient(Mouse->CursorPos());
    // Closed by a press on an entry: the window stays for the click, which
    // opens that entry's own (this menu again, on the options entry).
    const bool onEntry = (FShowAddAndRemoveBtn && Inside(FAddAndRemoveBtn->BRect(), cur.X, cur.Y)) ||
                         Inside(FOptionsBtn->BRect(), cur.X, cur.Y);
    if (!onEntry) HideOptionWindow();
  } else {
    FCustomizeOptionWindow->SetBounds(p.X, p.Y, FCustomizeOptionWindow->Width(), FCustomizeOptionWindow->Height());
    // The window takes the activation: the OnExit it raises may free the
    // toolbar (and this panel with it) or the form.
    TDestroyWatch watch(this);
    FCustomizeOptionWindow->Show();
    if (watch.Gone()) return;
  }
  if (window != nullptr) window->SetHideOnDeActivate(true);
  Invalidate();
}

void TControlSelectorPanel::OptionsTimerTick(TObject*) {
  const TPoint cur = ScreenToClient(Mouse->CursorPos());
  if (!Inside(FAddAndRemoveBtn->BRect(), cur.X, cur.Y)) return;
  FTimer->SetEnabled(false);
  if (!HandleAllocated()) return;
  PostMessage(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cur.X, cur.Y));
  PostMessage(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(cur.X, cur.Y));
}

}  // namespace toolbar
