#include "platform/testing/FreeInside.h"

#include <cctype>
#include <ostream>

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/Input.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"
#include "platform/win/LoopInternal.h"

namespace freeinside {

namespace {

// Marks the kit's queued waits, so that they end with their case.
const char InsideTag = 0;

// What the handler shares with Run. Held by the handler too: an event slot
// that outlives Run may still call it.
struct TState {
  bool Armed = true;
  bool Fired = false;
  std::function<TComponent*(TObject*)> Victim;
  std::function<void(TComponent*)> Free;
  std::unique_ptr<TDestroyWatch> VictimWatch;
};

// Virtual time in short steps, messages delivered after each.
void Settle(TVirtualClock& Clock, Cardinal Ms) {
  PumpPending();
  AdvanceUntil(Clock, [] { return false; }, Ms);
  PumpPending();
}

}  // namespace

TOutcome Run(TCase Case, TVirtualClock& Clock) {
  auto state = std::make_shared<TState>();
  state->Victim = std::move(Case.Victim);
  state->Free = std::move(Case.Free);
  std::vector<std::unique_ptr<TDestroyWatch>> roots;
  for (const auto& r : Case.Roots) roots.push_back(std::make_unique<TDestroyWatch>(r.get()));

  if (Case.Arm)
    Case.Arm([state](TObject* Sender) {
      if (!state->Armed) return;
      state->Armed = false;
      state->Fired = true;
      TComponent* victim = state->Victim ? state->Victim(Sender) : nullptr;
      if (victim == nullptr) return;
      state->VictimWatch = std::make_unique<TDestroyWatch>(victim);
      if (state->Free)
        state->Free(victim);
      else
        delete victim;  // what the application does from inside the event
    });
  if (Case.Provoke) Case.Provoke();
  Settle(Clock, Case.SettleMs);

  TOutcome out;
  out.Fired = state->Fired;
  out.Freed = state->VictimWatch != nullptr && state->VictimWatch->Gone();
  state->Armed = false;
  if (Case.Check) Case.Check();

  // The application closes: its forms go, the last made first.
  for (std::size_t i = Case.Roots.size(); i-- > 0;) {
    if (roots[i]->Gone())
      (void)Case.Roots[i].release();  // freed already, by the case
    else
      Case.Roots[i].reset();
  }
  Settle(Clock, Case.SettleMs);
  // A wait that never saw its moment (the case freed what it waited for)
  // names things of this case: it ends here, not in the next case.
  DropWaits();
  return out;
}

std::string CaseName(const TRowCase& Case) {
  std::string name;
  bool up = true;
  for (char ch : Case.Event + " frees " + Case.Victim) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) == 0) {
      up = true;
      continue;
    }
    name += up ? char(std::toupper(c)) : ch;
    up = false;
  }
  return name;
}

void PrintTo(const TRowCase& Case, std::ostream* Os) { *Os << Case.Event << " frees " << Case.Victim; }

void Inside(std::function<bool()> Ready, std::function<void()> Act, std::function<void()> GiveUp, int Tries) {
  QueueCall(&InsideTag, [Ready = std::move(Ready), Act = std::move(Act), GiveUp = std::move(GiveUp), Tries]() mutable {
    if (Ready())
      Act();
    else if (Tries > 0)
      Inside(std::move(Ready), std::move(Act), std::move(GiveUp), Tries - 1);
    else if (GiveUp)
      GiveUp();
  }, nullptr);
}

void DropWaits() { RemoveQueuedCalls(&InsideTag); }

}  // namespace freeinside
