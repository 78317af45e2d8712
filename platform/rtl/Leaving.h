#pragma once
// A component whose destructor raises the application's last event (a form's
// OnDestroy) is on its way out while its parent and its owner still hold it.
// When that event frees one of them (a released compact window's OnDestroy
// freeing its toolbar's pager), they let go of the component instead of
// destroying it a second time; it finishes its own destruction.
class TComponent;

// Marks a component as on its way out for the mark's life.
class TLeavingMark {
 public:
  explicit TLeavingMark(const TComponent* Component);
  ~TLeavingMark();
  TLeavingMark(const TLeavingMark&) = delete;
  TLeavingMark& operator=(const TLeavingMark&) = delete;

 private:
  const TComponent* FComponent;
};

// True while Component's destructor runs its last events.
bool IsLeaving(const TComponent* Component);
