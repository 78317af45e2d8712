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
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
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

// A table of events x victims: each row of a table names its event and the
// victims freed from inside it; one case is one row with one victim.
struct TRowCase {
  std::size_t Row;  // index of the row in its table
  std::string Event;
  std::string Victim;
};

// Every row of Rows with each of its victims, in the table's order. A row
// has Event and Victims (strings).
template <class TRows>
std::vector<TRowCase> AllCases(const TRows& Rows) {
  std::vector<TRowCase> cases;
  std::size_t r = 0;
  for (const auto& row : Rows) {
    for (const auto& v : row.Victims) cases.push_back(TRowCase{r, row.Event, v});
    ++r;
  }
  return cases;
}

// "tab click (OnTabClick)" freeing "the pager": "TabClickOnTabClickFreesThePager",
// a name a test runner takes (letters and digits only).
std::string CaseName(const TRowCase& Case);
void PrintTo(const TRowCase& Case, std::ostream* Os);

// Runs Act from inside a nested loop (a menu's, a dialog's) once Ready holds,
// trying again after each turn of the loop. Should the loop still run after
// Tries turns, GiveUp ends it: a loop that outlives its victim is a fault.
void Inside(std::function<bool()> Ready, std::function<void()> Act, std::function<void()> GiveUp,
            int Tries = 400);
// Ends the waits Inside queued that have not run out yet: what they name
// belongs to the test that made them. Run does it at its end; a test that
// waits without Run does it in its tear-down.
void DropWaits();

}  // namespace freeinside
