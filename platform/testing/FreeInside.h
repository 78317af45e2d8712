#pragma once
// "Free it from inside", for tests and benchmarks of components that call
// out to application code (product code never includes it). A case names an
// event, how to provoke it and a victim; the kit's handler frees the victim
// from inside the event, the harshest thing an application does there (the
// sender, its toolbar, its panel or pager, its form, the menu, the image
// list, an MDI child). Then the messages and timers still pending run on
// the virtual clock, and the application closes: its forms are freed. Under
// the sanitizers a component that touches anything that went fails the
// test; the outcome says whether the event fired and the victim went, so
// that no case passes by not running.
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Component.h"

class TVirtualClock;

namespace freeinside {

// The kit's handler: the event's slot calls it with the event's sender.
using THandler = std::function<void(TObject* Sender)>;

struct TCase {
  // Puts Handler where the application's own handler would go (an OnClick,
  // a menu item's OnClick, OnDocked, a timer's OnTimer...). Called once,
  // before Provoke. The handler frees the victim the first time it runs and
  // does nothing afterwards; it stays safe to call after Run returned.
  std::function<void(const THandler& Handler)> Arm;
  // Makes the event happen: input, keys, the clock. A nested loop it starts
  // (a menu, a drag) must end by itself once the victim is gone, or be
  // bounded by the case.
  std::function<void()> Provoke;
  // Names the victim when the handler runs (the sender is known only then);
  // nullptr frees nothing.
  std::function<TComponent*(TObject* Sender)> Victim;
  // How the victim goes; empty: deleted there and then.
  std::function<void(TComponent* Victim)> Free;
  // Runs after the pending messages and timers, before the application
  // closes: what the component should still do with the victim gone.
  std::function<void()> Check;
  // The application's forms (and any other top-level component of the
  // case): freed when the application closes, last first; those freed
  // before are let go untouched.
  std::vector<std::unique_ptr<TComponent>> Roots;
  // Virtual time let run after the event, and again after closing, for the
  // timers the components started.
  Cardinal SettleMs = 500;
};

struct TOutcome {
  bool Fired = false;  // the handler ran
  bool Freed = false;  // the victim went, inside the handler or while things settled
};

// Runs one case on the caller's virtual clock (on the user-interface thread).
TOutcome Run(TCase Case, TVirtualClock& Clock);

}  // namespace freeinside
