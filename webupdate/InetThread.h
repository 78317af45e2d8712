#pragma once
// The worker thread of TWebUpdate::DoThreadUpdate: its body is one update
// run. The run's events run on the user-interface thread while the worker
// waits (Call). A component freed meanwhile abandons its worker (Abandon):
// no handler of it runs any more, and the worker touches nothing of it.
#include <atomic>
#include <functional>
#include <memory>

#include "platform/rtl/Thread.h"

class TWebUpdate;

class TInetThread : public TThread {
 public:
  // Made suspended; the component starts it. The component owns it until it
  // abandons it.
  TInetThread(TWebUpdate* AWebUpdate, bool InitPath);
  ~TInetThread() override;
  // Waits until the run has ended.
  void WaitForRun();
  // On the worker: runs Event on the user-interface thread and waits for it.
  // False when the component was freed before or while it ran (Event then
  // did not run, or freed it): nothing of the component may be touched after.
  bool Call(const std::function<void()>& Event);
  // The component goes (on the user-interface thread, after cancelling the
  // run): no handler runs any more, and Thread is empty afterwards. Called
  // from inside one of the run's events, whose return the worker waits for,
  // the thread frees itself when its run has unwound (at once, after that
  // event); otherwise this waits for the run to end, skipping its events.
  static void Abandon(std::unique_ptr<TInetThread>& Thread);
  // Update workers alive, abandoned ones included: a program that ends
  // waits until there are none.
  static int Running();

 protected:
  void Execute() override;

 private:
  TWebUpdate* FWebUpdate;
  bool FInitPath;
  std::atomic<bool> FAbandoned{false};
  int FCalls = 0;  // the run's events under way on the user-interface thread (read and written there only)
};
