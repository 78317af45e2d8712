#include "webupdate/InetThread.h"

#include "webupdate/WebUpdate.h"

namespace {
std::atomic<int> gRunning{0};
}  // namespace

TInetThread::TInetThread(TWebUpdate* AWebUpdate, bool InitPath)
    : TThread(true), FWebUpdate(AWebUpdate), FInitPath(InitPath) {
  ++gRunning;
}

TInetThread::~TInetThread() {
  WaitForRun();
  --gRunning;
}

int TInetThread::Running() { return gRunning; }

void TInetThread::WaitForRun() {
  if (Started() && !Finished()) WaitFor();
}

bool TInetThread::Call(const std::function<void()>& Event) {
  if (FAbandoned) return false;
  try {
    Synchronize([&] {
      if (FAbandoned) return;  // freed while the call waited: none of its handlers runs
      ++FCalls;
      struct TDone {
        int& Calls;
        ~TDone() { --Calls; }
      } done{FCalls};
      Event();
    });
  } catch (...) {
    // What a handler threw as it freed the component goes with it.
    if (FAbandoned) return false;
    throw;
  }
  return !FAbandoned;
}

void TInetThread::Abandon(std::unique_ptr<TInetThread>& Thread) {
  if (!Thread) return;
  Thread->FAbandoned = true;
  if (Thread->FCalls > 0) {
    // The worker waits for the event this thread is inside of; it cannot end
    // before that returns, so it frees itself when it has.
    Thread->SetFreeOnTerminate(true);
    static_cast<void>(Thread.release());
    return;
  }
  // The worker still reads the component's hold on it until it ends.
  Thread->WaitForRun();
  Thread.reset();
}

void TInetThread::Execute() { FWebUpdate->RunThreaded(FInitPath); }
