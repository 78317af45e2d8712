#pragma once
// An event of another object (a glow button's internal click, say) that a
// component takes over while the object is in its care. The handler put in
// remembers whose it is and what it replaced, so that the component gives
// back exactly its own when the object leaves it: a handler left behind
// would call into a component that may be gone.
#include <utility>

namespace toolbar {

template <class TEvent>
struct TTakenEvent {
  const void* Taker = nullptr;
  TEvent Handler;
  TEvent Previous;
  template <class... TArgs>
  void operator()(TArgs&&... Args) const {
    if (Handler) Handler(std::forward<TArgs>(Args)...);
  }
};

// Puts Handler into Slot on behalf of Taker, keeping what was there; a slot
// Taker holds already keeps the handler it first replaced.
template <class TEvent, class F>
void TakeEvent(TEvent& Slot, const void* Taker, F&& Handler) {
  TEvent previous = Slot;
  if (const auto* t = Slot.template target<TTakenEvent<TEvent>>(); t != nullptr && t->Taker == Taker)
    previous = t->Previous;
  Slot = TTakenEvent<TEvent>{Taker, TEvent(std::forward<F>(Handler)), std::move(previous)};
}

// Gives Slot back when Taker holds it; a slot another holds stays as it is.
template <class TEvent>
void GiveBackEvent(TEvent& Slot, const void* Taker) {
  const auto* t = Slot.template target<TTakenEvent<TEvent>>();
  if (t == nullptr || t->Taker != Taker) return;
  TEvent previous = t->Previous;  // copied out before the slot is overwritten
  Slot = std::move(previous);
}

}  // namespace toolbar
