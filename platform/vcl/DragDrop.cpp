#include "platform/vcl/DragDrop.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/rtl/Component.h"
#include "platform/rtl/DestroyWatch.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Hooks.h"
#include "platform/win/Keyboard.h"
#include "platform/win/Messages.h"

namespace {

// Hears when the dragged control or the current target is freed: every
// handler of a drag may free either (or their form), and the drag outlives
// any one message.
class TDragWatch : public TComponent {
 public:
  TDragWatch() : TComponent(nullptr) {}
  ~TDragWatch() override { Watch(nullptr); }
  TControl* Control() const { return FControl; }
  void Watch(TControl* Control) {
    if (FControl == Control) return;
    if (FControl != nullptr) FControl->RemoveFreeNotification(this);
    FControl = Control;
    if (FControl != nullptr) FControl->FreeNotification(this);
  }
  std::function<void()> OnGone;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FControl) return;
    FControl = nullptr;
    if (OnGone) OnGone();
  }

 private:
  TControl* FControl = nullptr;
};

struct TDrag {
  // Tells this drag from any later one (a new record may take a freed one's address).
  std::uint64_t Id = 0;
  TDragWatch Source;
  TDragWatch Target;
  TDragObject* Object = nullptr;
  TPoint Start;
  Integer Threshold = 0;
  bool Started = false;
  bool Accepted = false;
  HHOOK KeyHook = nullptr;
};

// The drag going on (nullptr: none); replaced by a new object for each drag,
// so that code after a handler tells its own drag from a later one.
std::unique_ptr<TDrag> gDrag;
// A drag whose source was freed under it: kept until the next one, since its
// end is noticed inside its own watch's notice.
std::unique_ptr<TDrag> gEnded;
std::uint64_t gLastId = 0;

// True while the drag numbered Id goes on; code after a handler asks this
// before it touches the drag's record.
bool Going(std::uint64_t Id) { return gDrag && gDrag->Id == Id; }

void ShowCursor(TCursor Cursor) { controls_internal::ApplyScreenCursor(Cursor); }

// Back to the pointer's shapes outside a drag: the screen's own, else the windows'.
void RestoreCursor() {
  const TCursor own = Screen != nullptr ? Screen->Cursor() : crDefault;
  controls_internal::ApplyScreenCursor(own);
  if (own == crDefault) controls_internal::RefreshCursorAtPointer();
}

// Takes the drag out of gDrag and undoes what it holds (the key hook, the
// capture, the pointer's shape); the caller still has its record.
std::unique_ptr<TDrag> Detach() {
  std::unique_ptr<TDrag> d = std::move(gDrag);
  if (!d) return d;
  if (d->KeyHook != nullptr) UnhookWindowsHookEx(d->KeyHook);
  d->KeyHook = nullptr;
  if (TControl* s = d->Source.Control(); s != nullptr && s->MouseCapture()) s->SetMouseCapture(false);
  RestoreCursor();
  return d;
}

TObject* SourceObject(const TDrag& D) {
  return D.Object != nullptr ? static_cast<TObject*>(D.Object) : static_cast<TObject*>(D.Source.Control());
}

}  // namespace

// Asks Target whether it takes the drag numbered Id at the screen point, in
// the state given; false when the drag ended or its source went meanwhile.
static bool AskTarget(std::uint64_t Id, TControl* Target, TPoint At, TDragState State, bool& Accept);

bool TDragManager::Filter(TControl* Control, TMessage& M) {
  if (!gDrag) {
    if ((M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK) && Control->DragMode() == dmAutomatic &&
        Control->DragKind() == dkDrag && Control->Enabled()) {
      Begin(Control, Mouse->DragImmediate(), Mouse->DragThreshold());
      return true;
    }
    return false;
  }
  if (M.Msg == WM_CAPTURECHANGED) {
    // Another window took the pointer (a menu, a dialog): the drag is cancelled.
    TControl* s = gDrag->Source.Control();
    auto* w = dynamic_cast<TWinControl*>(s);
    if (w == nullptr && s != nullptr) w = s->Parent();
    const auto taker = reinterpret_cast<HWND>(M.LParam);
    if (s == nullptr || (w != nullptr && w->HandleAllocated() && taker == w->Handle())) return false;
    // OnEndDrag may free the control this message came to: it then hears nothing more.
    TDestroyWatch watch(Control);
    End(s, false);
    return watch.Gone();
  }
  if (gDrag->Source.Control() != Control) return false;
  switch (M.Msg) {
    case WM_MOUSEMOVE: {
      TDrag* d = gDrag.get();
      const std::uint64_t id = d->Id;
      const TPoint at = Control->ClientToScreen(PointFromLParam(M.LParam));
      if (!d->Started) {
        if (std::abs(at.X - d->Start.X) < d->Threshold && std::abs(at.Y - d->Start.Y) < d->Threshold) return true;
        d->Started = true;
      }
      TControl* target = FindDragTarget(at, false);
      TControl* old = d->Target.Control();
      bool accept = false;
      if (target != old) {
        if (old != nullptr) {
          if (!AskTarget(id, old, at, dsDragLeave, accept)) return true;
          // The handler may have freed or moved what lies under the pointer.
          target = FindDragTarget(at, false);
        }
        d->Target.Watch(target);
        d->Accepted = false;
        if (target != nullptr && !AskTarget(id, target, at, dsDragEnter, accept)) return true;
      } else if (target != nullptr && !AskTarget(id, target, at, dsDragMove, accept)) {
        return true;
      }
      d->Accepted = accept && d->Target.Control() != nullptr;
      TControl* s = d->Source.Control();
      ShowCursor(d->Accepted && s != nullptr ? s->DragCursor() : crNoDrop);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (!gDrag->Started) {
        // Released before it moved far enough: no drag happened, and the
        // release does what a release does (a click still clicks).
        TDestroyWatch watch(Control);
        End(Control, false);
        return watch.Gone();
      }
      End(Control, true);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

static bool AskTarget(std::uint64_t Id, TControl* Target, TPoint At, TDragState State, bool& Accept) {
  const TPoint p = Target->ScreenToClient(At);
  Accept = false;
  TDragManager::Over(Target, SourceObject(*gDrag), p, State, Accept);
  return Going(Id) && gDrag->Source.Control() != nullptr;
}

void TDragManager::Begin(TControl* Source, bool Immediate, Integer Threshold) {
  if (gDrag || Source == nullptr) return;
  gEnded.reset();
  auto drag = std::make_unique<TDrag>();
  TDrag* d = drag.get();
  d->Id = ++gLastId;
  const std::uint64_t id = d->Id;
  d->Start = Mouse->CursorPos();
  d->Threshold = Threshold < 0 ? Mouse->DragThreshold() : Threshold;
  d->Started = Immediate;
  d->Source.Watch(Source);
  gDrag = std::move(drag);
  // A freed source ends its drag at once, without events.
  d->Source.OnGone = [d] {
    if (Going(d->Id)) gEnded = Detach();
  };
  d->Target.OnGone = [d] { d->Accepted = false; };
  d->KeyHook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [d](int Code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (Code == HC_ACTION && msg != nullptr && Going(d->Id) && msg->message == WM_KEYDOWN &&
            msg->wParam == VK_ESCAPE) {
          msg->message = WM_NULL;
          if (TControl* s = d->Source.Control()) End(s, false);
          return 0;
        }
        return CallNextHookEx(d->KeyHook, Code, wParam, lParam);
      },
      nullptr, 0);
  Source->SetMouseCapture(true);
  TDragObject* object = nullptr;
  Source->DoStartDrag(object);
  if (!Going(id) || d->Source.Control() == nullptr) return;
  d->Object = object;
  ShowCursor(crNoDrop);
  if (Immediate) {
    // Where the pointer is now already counts as the first move.
    const TPoint at = Source->ScreenToClient(Mouse->CursorPos());
    TMessage move{WM_MOUSEMOVE, 0, PointToLParam(at), 0};
    Filter(Source, move);
  }
}

void TDragManager::End(TControl* Source, bool Drop) {
  if (!gDrag || gDrag->Source.Control() != Source) return;
  const TPoint at = Mouse->CursorPos();
  std::unique_ptr<TDrag> d = Detach();
  TDestroyWatch source(Source);
  // A press that became a drag is no click any more.
  if (d->Started) Source->FControlState.Exclude(csClicked);
  TControl* target = d->Started ? d->Target.Control() : nullptr;
  const bool take = Drop && d->Accepted && target != nullptr;
  d->Target.Watch(nullptr);
  TDestroyWatch targetWatch(target);
  if (target != nullptr) {
    bool ignored = false;
    const TPoint p = target->ScreenToClient(at);
    target->DragOver(SourceObject(*d), p.X, p.Y, dsDragLeave, ignored);
  }
  bool dropped = false;
  if (take && !targetWatch.Gone() && !source.Gone()) {
    const TPoint p = target->ScreenToClient(at);
    TObject* what = d->Object != nullptr ? static_cast<TObject*>(d->Object) : static_cast<TObject*>(Source);
    target->DragDrop(what, p.X, p.Y);
    dropped = true;
  }
  if (source.Gone()) return;
  TControl* endTarget = dropped && !targetWatch.Gone() ? target : nullptr;
  const TPoint p = endTarget != nullptr ? endTarget->ScreenToClient(at) : Source->ScreenToClient(at);
  Source->DoEndDrag(endTarget, p.X, p.Y);
}
