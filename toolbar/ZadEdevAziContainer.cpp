/*
 * A container control for toolbars. It takes child controls, paints its parent's background and
 * then a frame whose top line can carry a caption, and keeps children at least Margins from the
 * top-left corner. SetZadEdevAzi, TieChild and the CM_CONTROLCHANGE handler link each child to the
 * current toolbar: toolbar controls take the toolbar as their own, and glow buttons are hooked to
 * its key handling. Notification undoes these links when the toolbar is freed. Loaded and Paint
 * guard every application callback with destroy watches, because those callbacks may free the
 * container, its children or the styler.
 */
#include "toolbar/ZadEdevAziContainer.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "controls/AdvGlowButton.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/rtl/TypInfo.h"
#include "toolbar/AdvToolBar.h"
#include "toolbar/AdvToolBarControl.h"

namespace toolbar {

TZadEdevAziContainer::TZadEdevAziContainer(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle cs = ControlStyle();
  // Controls can be dropped into the container. Opacity is turned off because Paint shows the
  // parent's background.
  cs.Include(csAcceptsControls);
  cs.Exclude(csOpaque);
  SetControlStyle(cs);
  SetDoubleBuffered(true);
  FColor = std::make_unique<TGradientBackground>();
  // Any change to the gradient's color reaches the control's own Color through ColorChanged.
  FColor->OnChange = [this](TObject* Sender) { ColorChanged(Sender); };
  FOfficeHint = std::make_unique<TAdvHintInfo>();
}

TZadEdevAziContainer::~TZadEdevAziContainer() {
  // Drops the link with the toolbar so the toolbar keeps no pointer to a freed container.
  if (FZadEdevAzi != nullptr) RemoveFreeNotification(FZadEdevAzi);
}

void TZadEdevAziContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FZadEdevAzi) {
    // The glow buttons give back the key handling of the toolbar that goes.
    for (Integer i = 0; i < ControlCount(); ++i) UntieGlowButton(Controls(i));
    FZadEdevAzi = nullptr;
  }
}

void TZadEdevAziContainer::ColorChanged(TObject*) {
  // Qualified call to the base setter: this class's own SetColor takes a TGradientBackground, not
  // a TColor.
  TControl::SetColor(FColor->Color());
  Invalidate();
}

void TZadEdevAziContainer::TieChild(TControl* C) {
  // The toolbar's keys (arrows, Escape), and only those: a button in the
  // container keeps its own size and key-tip place, which the toolbar
  // reckons for buttons standing on it.
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(C); g != nullptr && FZadEdevAzi != nullptr)
    FZadEdevAzi->HookContainedGlowButton(g);
  auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(C);
  // A control that is not a toolbar control stops here. A glow button has already been hooked
  // above.
  if (tc == nullptr) return;
  // Assigned even when FZadEdevAzi is null, which clears a link to an earlier toolbar.
  tc->FZadEdevAzi = FZadEdevAzi;
  // The control forgets the toolbar when it is freed first.
  if (FZadEdevAzi != nullptr) tc->FreeNotification(FZadEdevAzi);
}

void TZadEdevAziContainer::UntieGlowButton(TControl* C) {
  if (FZadEdevAzi != nullptr)
    TAdvCustomToolBar::GiveBackGlowButtonEvents(dynamic_cast<TAdvCustomGlowButton*>(C), FZadEdevAzi);
}

void TZadEdevAziContainer::SetZadEdevAzi(TAdvCustomToolBar* Value) {
  // Setting the same toolbar again returns before any child is untied or tied again.
  if (FZadEdevAzi == Value) return;
  if (FZadEdevAzi != nullptr) {
    // The old toolbar gets back its glow buttons' key handling before the pointer changes.
    for (Integer i = 0; i < ControlCount(); ++i) UntieGlowButton(Controls(i));
    RemoveFreeNotification(FZadEdevAzi);
  }
  FZadEdevAzi = Value;
  if (FZadEdevAzi != nullptr) FreeNotification(FZadEdevAzi);
  // Runs even when Value is null, so each toolbar control inside drops its old toolbar.
  for (Integer i = 0; i < ControlCount(); ++i) TieChild(Controls(i));
  Invalidate();
}

void TZadEdevAziContainer::SetCaption(const String& Value) {
  FCaption = Value;
  Invalidate();
}

void TZadEdevAziContainer::SetColor(TGradientBackground* Value) {
  FColor->Assign(Value);
  Invalidate();
}

void TZadEdevAziContainer::SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }

void TZadEdevAziContainer::SetLineColor(TColor Value) {
  FLineColor = Value;
  Invalidate();
}

void TZadEdevAziContainer::SetParentStyler(bool Value) {
  FParentStyler = Value;
  Invalidate();
}

void TZadEdevAziContainer::SetLine3D(bool Value) {
  FLine3D = Value;
  Invalidate();
}

void TZadEdevAziContainer::SetMargins(Integer Value) {
  // Values outside 0..14 are ignored. For example, 15 or -1 leaves the margins as they were.
  if (Value == FMargins || Value < 0 || Value >= 15) return;
  FMargins = Value;
  // Children are moved inside the new margin before the layout is redone.
  ClampChildren();
  Realign();
}

void TZadEdevAziContainer::SetShowBorder(bool Value) { FShowBorder = Value; }

void TZadEdevAziContainer::Loaded() {
  const TDestroyWatch watch(this);  // its OnResize as it finishes loading may free it
  TCustomControl::Loaded();
  if (watch.Gone()) return;
  // Styling happens only when a toolbar with a styler holds the container.
  TCustomZadEdevAziStyler* styler = FZadEdevAzi != nullptr ? FZadEdevAzi->CurrentToolBarStyler() : nullptr;
  if (styler != nullptr) {
    // A child's new look may size what it holds (a child taking its font),
    // whose OnResize is the application's and may free any child, the
    // container or the toolbar with its styler: the children are taken
    // before the first is styled, each watched.
    std::vector<TControl*> children;
    // The list of children is taken, and each child is watched, before any styling can run the
    // application's code.
    for (Integer i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
    std::vector<std::unique_ptr<TDestroyWatch>> watches;
    watches.reserve(children.size());
    for (TControl* c : children) watches.push_back(std::make_unique<TDestroyWatch>(c));
    const TDestroyWatch stylerWatch(styler);
    // False when the container or the styler went.
    const auto eachChild = [&](const auto& Style) {
      for (std::size_t k = 0; k < children.size(); ++k) {
        if (watch.Gone() || stylerWatch.Gone()) return false;
        // Skips a child that has been freed or moved to another parent in the meantime.
        if (watches[k]->Gone() || children[k]->Parent() != this) continue;
        Style(children[k]);
      }
      return !watch.Gone() && !stylerWatch.Gone();
    };
    const bool bothLive = eachChild([styler](TControl* c) {
      if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->SetAppearance(styler->GlowButtonAppearance());
    });
    // The style pass runs only when the container and styler are still alive and the style is not
    // tsCustom.
    if (bothLive && styler->VornStyle() != tsCustom)
      eachChild([styler](TControl* c) {
        if (auto* v = dynamic_cast<IVornStyle*>(c)) v->SetComponentStyle(styler->VornStyle());
      });
    // When the container itself has gone, nothing may touch it, not even Invalidate.
    if (watch.Gone()) return;
  }
  Invalidate();
}

void TZadEdevAziContainer::ClampChildren() {
  // Guards against re-entry: moving a child may realign the container, and AlignControls calls
  // this method again.
  if (FInternalUpdating) return;
  FInternalUpdating = true;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Only the left and top edges are clamped. For example, with Margins 4 a child at (1, 10)
    // moves to (4, 10).
    if (c->Left() < FMargins) c->SetLeft(FMargins);
    if (c->Top() < FMargins) c->SetTop(FMargins);
  }
  FInternalUpdating = false;
}

void TZadEdevAziContainer::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Insets every side by Margins. For example, (0, 0, 100, 50) with Margins 3 becomes (3, 3, 97,
  // 47).
  Rect = TRect{Rect.Left + FMargins, Rect.Top + FMargins, Rect.Right - FMargins, Rect.Bottom - FMargins};
}

void TZadEdevAziContainer::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  ClampChildren();
}

void TZadEdevAziContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Result is set to 1 before the base handler runs; the background itself comes from Paint.
      Message.Result = 1;
      TCustomControl::Dispatch(Message);
      return;
    case CM_MOUSEENTER: {
      TDestroyWatch watch(this);  // OnMouseEnter may free the container
      TCustomControl::Dispatch(Message);
      // The repaint happens only when the container survived the OnMouseEnter handler.
      if (!watch.Gone()) Invalidate();
      return;
    }
    case CM_CONTROLCHANGE: CMControlChange(Message); return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TZadEdevAziContainer::CMControlChange(TMessage& Message) {
  // The base handling runs first. WParam carries the control; a nonzero LParam means it was
  // inserted, zero means it was removed.
  TCustomControl::Dispatch(Message);
  // A control put in later joins the toolbar too; one taken out leaves the
  // toolbar's key handling behind.
  auto* c = reinterpret_cast<TControl*>(Message.WParam);
  if (c == nullptr) return;
  if (Message.LParam != 0)
    TieChild(c);
  else
    UntieGlowButton(c);
}

void TZadEdevAziContainer::Paint() {
  TCanvas* cv = Canvas();
  // The toolbar's background shows through. The parents' paint (a form's
  // OnPaint) may free the container.
  if (Parent() != nullptr) {
    TDestroyWatch alive(this);
    PaintParentBackground(cv->Handle());
    if (alive.Gone()) return;
  }

  const TRect R = ClientRect();
  bool line3D = FLine3D;
  TColor c = FLineColor;
  // The styler's line look replaces the container's own LineColor and Line3D only when
  // ParentStyler is on and a styler exists.
  if (FZadEdevAzi != nullptr && FParentStyler && FZadEdevAzi->CurrentToolBarStyler() != nullptr) {
    TContainerAppearance* ap = FZadEdevAzi->CurrentToolBarStyler()->ContainerAppearance();
    line3D = ap->Line3D();
    c = ap->LineColor();
  }
  // With no line color or a hidden border, only the parent's background is painted.
  if (c == clNone || !FShowBorder) return;
  cv->Brush()->SetStyle(bsClear);
  // FMargin is the paint inset, separate from Margins. With FMargin 2 the top line lies 4 px below
  // the top.
  const Integer y = R.Top + FMargin + 2;
  const Integer right = R.Right - FMargin, bottom = R.Bottom - FMargin;
  auto line = [cv](TColor col, Integer x1, Integer y1, Integer x2, Integer y2) {
    cv->Pen()->SetColor(col);
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  };

  if (!FCaption.empty()) {
    cv->Font()->SetColor(clBlack);
    RECT tr{R.Left + 10, R.Top, R.Right, R.Bottom};
    DrawText(cv->Handle(), reinterpret_cast<const WCHAR*>(FCaption.c_str()), Integer(FCaption.size()), &tr,
             DT_SINGLELINE);
    // DT_CALCRECT rewrites tr so that tr.Right marks the end of the caption already drawn at Left
    // + 10.
    DrawText(cv->Handle(), reinterpret_cast<const WCHAR*>(FCaption.c_str()), Integer(FCaption.size()), &tr,
             DT_SINGLELINE | DT_CALCRECT);
    const Integer x = tr.Right;
    line(c, R.Left, y, R.Left + 9, y);
    // The top line breaks around the caption. For example, with text ending at x 60, the line runs
    // 0 to 9 and then from 61.
    line(c, R.Left + x + 1, y, right, y);
    if (line3D) {
      // A white line one pixel below gives the 3D look.
      line(clWhite, R.Left, y + 1, R.Left + 9, y + 1);
      line(clWhite, R.Left + x + 1, y + 1, right, y + 1);
    }
  } else {
    line(c, R.Left, y, right, y);
    if (line3D) line(clWhite, R.Left, y + 1, right, y + 1);
  }
  cv->Pen()->SetColor(c);
  cv->MoveTo(R.Left, y);
  // Draws the left, bottom and right sides, starting from the top line's height.
  cv->LineTo(R.Left, bottom);
  cv->LineTo(right, bottom);
  cv->LineTo(right, y);
  if (line3D) {
    cv->Pen()->SetColor(clWhite);
    // The white highlight lies one pixel right of and below the coloured frame.
    cv->MoveTo(R.Left + 1, y + 1);
    cv->LineTo(R.Left + 1, bottom);
    cv->MoveTo(R.Left + 1, bottom + 1);
    cv->LineTo(right + 1, bottom + 1);
    cv->LineTo(right + 1, y);
  }
}

void RegisterToolBarContainerClass() {
  // Registers the class by its name, with TCustomControl as its base.
  TClassInfo::Of<TZadEdevAziContainer, TCustomControl>(u"TZadEdevAziContainer");
}

}  // namespace toolbar
