#include "platform/testing/FreeInside.h"

#include "platform/rtl/DestroyWatch.h"
#include "platform/testing/Pump.h"
#include "platform/testing/VirtualClock.h"

namespace freeinside {

namespace {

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
  return out;
}

}  // namespace freeinside
