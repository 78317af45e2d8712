/*
 * Tests for TThread run through TLambdaThread, which runs a std::function as Execute and makes
 * Queue, Synchronize and SetReturnValue public. Tests set handlers and priorities, start threads,
 * and wait with WaitFor, which on the user-interface thread also delivers posted messages and
 * queued or synchronized calls. They check that OnTerminate comes after everything the thread
 * posted, that self-freeing threads die only after their last queued call, return values and fatal
 * exceptions, start misuse, and priorities seen as nice values and scheduling class. Priority
 * tests first probe on a throwaway std::thread what the system permits, then expect either the
 * requested value or the unchanged one.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Thread.h"
#include "platform/testing/Pump.h"
#include "platform/vcl/Application.h"
#include "platform/win/MessageLoop.h"

namespace {

// Created suspended by default so a test can set OnTerminate or a priority before Start.
class TLambdaThread : public TThread {
 public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body, bool suspended = true)
      : TThread(suspended), FBody(std::move(body)) {}
  // Stops and joins a started, unfinished thread, so a body capturing the test's locals by
  // reference cannot outlive them.
  ~TLambdaThread() override {
    if (Started() && !Finished()) {
      Terminate();
      WaitFor();
    }
  }
  using TThread::Queue;
  using TThread::SetReturnValue;
  using TThread::Synchronize;

 protected:
  // The thread passes itself so the body can check Terminated and call the helpers made public
  // above.
  void Execute() override { FBody(*this); }

 private:
  std::function<void(TLambdaThread&)> FBody;
};

TEST(Thread, OnTerminateRunsOnTheUIThreadAfterEverythingThePosterIssued) {
  constexpr int kMessages = 2000;
  std::vector<int> log;  // message numbers, and -1 for each queued call
  // The window procedure runs on the user-interface thread and logs each message's WParam.
  HWND wnd = AllocateHWnd([&](TMessage& m) { log.push_back(static_cast<int>(m.WParam)); });
  std::size_t seenAtTerminate = 0;
  TThreadID terminateThread = 0;
  TLambdaThread thread([&](TLambdaThread& self) {
    for (int i = 0; i < kMessages; ++i) {
      PostMessage(wnd, WM_USER, WPARAM(i), 0);
      // Queues at i = 0, 500, 1000 and 1500: four calls.
      if (i % 500 == 0) self.Queue([&] { log.push_back(-1); });
    }
  });
  thread.OnTerminate = [&](TObject* sender) {
    EXPECT_EQ(sender, &thread);
    seenAtTerminate = log.size();
    terminateThread = GetCurrentThreadId();
  };
  thread.Start();
  thread.WaitFor();
  DeallocateHWnd(wnd);
  // 2000 messages plus 4 queued calls: OnTerminate saw all 2004 entries already delivered.
  EXPECT_EQ(seenAtTerminate, std::size_t(kMessages + kMessages / 500));
  EXPECT_EQ(terminateThread, MainThreadID());
  EXPECT_NE(thread.ThreadID(), MainThreadID());
  // Queued calls sit exactly where the thread issued them.
  std::vector<int> expected;
  for (int i = 0; i < kMessages; ++i) {
    expected.push_back(i);
    if (i % 500 == 0) expected.push_back(-1);
  }
  EXPECT_EQ(log, expected);
}

// Counts live instances in Alive so the test can tell whether the thread's owned member was
// destroyed.
struct TTracked {
  static inline std::atomic<int> Alive{0};
  TTracked() { ++Alive; }
  ~TTracked() { --Alive; }
  // Its size, 1000, is what the queued call reports.
  std::vector<int> Payload = std::vector<int>(1000, 1);
};

class TSelfFreeing : public TThread {
 public:
  // FreeOnTerminate makes the thread delete itself after finishing; Destroyed counts those
  // deletions.
  TSelfFreeing() : TThread(true) { SetFreeOnTerminate(true); }
  static inline std::atomic<int> Destroyed{0};
  ~TSelfFreeing() override { ++Destroyed; }
  // Must be set before Start; the queued call writes through it.
  int* QueuedSum = nullptr;

 protected:
  void Execute() override {
    // Runs on the user-interface thread after this thread ended; the object
    // must still be alive then.
    Queue([this] { *QueuedSum = static_cast<int>(FTracked->Payload.size()); });
  }

 private:
  // Destroyed with the thread object, so the queued call reading it shows whether the object
  // outlived the call.
  std::unique_ptr<TTracked> FTracked = std::make_unique<TTracked>();
};

TEST(Thread, FreeOnTerminateFreesTheObjectAfterItsLastCall) {
  TSelfFreeing::Destroyed = 0;
  int sum = 0;
  bool terminated = false;
  // The test never deletes either thread; both free themselves.
  auto* withHandler = new TSelfFreeing;
  withHandler->QueuedSum = &sum;
  withHandler->OnTerminate = [&](TObject*) { terminated = true; };
  withHandler->Start();
  int sum2 = 0;
  auto* withoutHandler = new TSelfFreeing;
  withoutHandler->QueuedSum = &sum2;
  withoutHandler->Start();
  // Queued calls and the deletions happen only while the user-interface thread pumps.
  EXPECT_TRUE(PumpUntil([] { return TSelfFreeing::Destroyed == 2; }));
  EXPECT_TRUE(terminated);
  EXPECT_EQ(sum, 1000);
  EXPECT_EQ(sum2, 1000);  // not lost although nothing waited for the thread
  // Both owned TTracked members were freed along with their threads.
  EXPECT_EQ(TTracked::Alive.load(), 0);
}

TEST(Thread, WaitForReturnValueTerminateAndFatalException) {
  std::atomic<bool> running{false};
  // Loops until Terminate, then sets 7 as the value WaitFor returns.
  TLambdaThread looping([&](TLambdaThread& self) {
    running = true;
    while (!self.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    self.SetReturnValue(7);
  });
  looping.Start();
  while (!running) std::this_thread::yield();
  looping.Terminate();
  EXPECT_EQ(looping.WaitFor(), 7u);
  EXPECT_TRUE(looping.Finished());
  EXPECT_FALSE(looping.FatalException());

  bool terminated = false;
  // An exception escaping Execute is kept as FatalException; WaitFor returns 0 and OnTerminate
  // still runs.
  TLambdaThread failing([](TLambdaThread&) { throw EConvertError(u"bad"); });
  failing.OnTerminate = [&](TObject*) { terminated = true; };
  failing.Start();
  EXPECT_EQ(failing.WaitFor(), 0u);
  EXPECT_TRUE(terminated);
  ASSERT_TRUE(failing.FatalException());
  // The stored exception keeps its class when rethrown.
  EXPECT_THROW(std::rethrow_exception(failing.FatalException()), EConvertError);
}

// The calling thread's nice value and scheduling class.
int OwnNice() { return getpriority(PRIO_PROCESS, 0); }
// Passing 0 asks about the calling thread.
bool OwnIdle() { return sched_getscheduler(0) == SCHED_IDLE; }
struct Seen {
  int nice = 0;
  bool idle = false;
};

TEST(Thread, PrioritiesAreAppliedToTheRunningThreadAsFarAsTheSystemAllows) {
  const int base = OwnNice();  // a thread starts with its creator's value
  // What the system allows this process: raising a thread's priority by 5.
  bool mayRaise = false;
  // Probed on a throwaway thread so the main thread's nice value stays untouched; std::max keeps
  // the target at or above -20.
  std::thread probe([&] { mayRaise = setpriority(PRIO_PROCESS, 0, std::max(base - 5, -20)) == 0; });
  probe.join();

  // Set before the start: applied as the thread starts; then lowered from inside.
  Seen atStart, lowered;
  TLambdaThread lowering([&](TLambdaThread& self) {
    atStart = {OwnNice(), OwnIdle()};
    // tpIdle switches the thread to the SCHED_IDLE class.
    self.SetPriority(tpIdle);
    lowered = {OwnNice(), OwnIdle()};
  });
  // tpLower set before Start gives base + 5 at start, capped at 19.
  lowering.SetPriority(tpLower);
  lowering.Start();
  lowering.WaitFor();
  EXPECT_EQ(atStart.nice, std::min(base + 5, 19));
  EXPECT_FALSE(atStart.idle);
  EXPECT_TRUE(lowered.idle);
  EXPECT_EQ(lowering.Priority(), tpIdle);

  // Raising happens only where the system allows it; the priority set is answered either way.
  struct Case {
    TThreadPriority priority;
    int step;
  };
  for (const Case c : {Case{tpHigher, -5}, Case{tpHighest, -10}, Case{tpLowest, 10}}) {
    Seen seen;
    TLambdaThread t([&](TLambdaThread& self) {
      self.SetPriority(c.priority);
      seen = {OwnNice(), OwnIdle()};
    });
    t.Start();
    t.WaitFor();
    // Example: base 0 with tpHighest gives -10; base 15 with tpLowest gives 25, clamped to 19.
    const int wanted = std::clamp(base + c.step, -20, 19);
    // Lowering (positive step) is always expected to apply; raising only when the probe succeeded,
    // otherwise the nice value stays at base. Priority reports the request either way.
    EXPECT_EQ(seen.nice, c.step > 0 || mayRaise ? wanted : base) << c.step;
    EXPECT_EQ(t.Priority(), c.priority);
  }
}

TEST(Thread, AThreadStartedByALoweredThreadCountsFromTheProcesssPriority) {
  const int base = OwnNice();
  // Whether the system lets a thread leave the idle class and raise its nice value.
  bool mayRaise = false;
  std::thread probe([&] {
    sched_param param{};
    // All four calls must succeed: enter SCHED_IDLE, leave it, lower by 10 (capped at 19), and
    // raise back to base.
    mayRaise = sched_setscheduler(0, SCHED_IDLE, &param) == 0 && sched_setscheduler(0, SCHED_OTHER, &param) == 0 &&
               setpriority(PRIO_PROCESS, 0, std::min(base + 10, 19)) == 0 &&
               setpriority(PRIO_PROCESS, 0, base) == 0;
  });
  probe.join();

  struct Case {
    TThreadPriority parent, child;
    int step;  // the child's nice value from the process's
  } cases[] = {
      {tpIdle, tpNormal, 0},
      {tpIdle, tpLower, 5},
      {tpLowest, tpNormal, 0},
      {tpLowest, tpLower, 5},
      {tpLower, tpLowest, 10},
  };
  for (const Case& c : cases) {
    // Labels failures with the parent and child priorities as one number.
    SCOPED_TRACE(int(c.parent) * 10 + int(c.child));
    Seen parentSeen, childSeen;
    TLambdaThread parent([&](TLambdaThread&) {
      parentSeen = {OwnNice(), OwnIdle()};
      // Created inside the parent thread, the child starts with the parent's nice value and class.
      TLambdaThread child([&](TLambdaThread&) { childSeen = {OwnNice(), OwnIdle()}; });
      child.SetPriority(c.child);
      child.Start();
      child.WaitFor();
    });
    parent.SetPriority(c.parent);
    parent.Start();
    parent.WaitFor();
    ASSERT_EQ(parentSeen.idle, c.parent == tpIdle);
    // Example: parent tpLower at base + 5 and child tpLowest at base + 10: 5 <= 10, so reaching
    // the child's value needs no raise.
    const bool lowering = c.parent != tpIdle && parentSeen.nice <= base + c.step;
    if (mayRaise || lowering) {
      EXPECT_FALSE(childSeen.idle);
      // The child's value counts from the process base, not from its parent.
      EXPECT_EQ(childSeen.nice, std::min(base + c.step, 19));
    } else {
      // Refused: the child runs on as its creator made it.
      EXPECT_EQ(childSeen.idle, parentSeen.idle);
      EXPECT_EQ(childSeen.nice, parentSeen.nice);
    }
  }
}

TEST(Thread, SynchronizeRunsOnTheUIThreadAndCarriesExceptionsBack) {
  TThreadID ranOn = 0;
  String caught;
  TLambdaThread thread([&](TLambdaThread& self) {
    self.Synchronize([&] { ranOn = GetCurrentThreadId(); });
    try {
      // An exception raised in the synchronized call on the user-interface thread is raised again
      // in the worker.
      self.Synchronize([] { throw EInvalidOperation(u"refused"); });
    } catch (const EInvalidOperation& e) {
      caught = e.Message();
    }
  });
  thread.Start();
  thread.WaitFor();  // delivers the calls while it waits
  EXPECT_EQ(ranOn, MainThreadID());
  EXPECT_EQ(caught, u"refused");
}

TEST(Thread, StartRulesAndMisuse) {
  std::atomic<int> runs{0};
  {
    TLambdaThread never([&](TLambdaThread&) { ++runs; });
    // WaitFor on a thread never started raises EThread.
    EXPECT_THROW(never.WaitFor(), EThread);
  }  // destroyed without a start: the body never runs
  TLambdaThread once([&](TLambdaThread&) { ++runs; });
  once.Start();
  // A second Start raises EThread.
  EXPECT_THROW(once.Start(), EThread);
  once.WaitFor();
  EXPECT_EQ(runs.load(), 1);

  // Created running: starts with the loop's next turn, after construction.
  TLambdaThread running([&](TLambdaThread&) { ++runs; }, false);
  // WaitFor is what lets the loop turn and start the thread.
  running.WaitFor();
  EXPECT_EQ(runs.load(), 2);

  // Never deleted by the test: WaitFor on a FreeOnTerminate thread raises EThread, and once
  // started the thread frees itself.
  auto* selfFreeing = new TLambdaThread([](TLambdaThread&) {});
  selfFreeing->SetFreeOnTerminate(true);
  EXPECT_THROW(selfFreeing->WaitFor(), EThread);
  selfFreeing->Start();
}

TEST(Thread, ExceptionInOnTerminateReachesTheApplication) {
  // Application must exist before its OnException handler is set.
  InitApplication();
  String reported;
  Application->OnException = [&](TObject*, Exception* e) { reported = e->Message(); };
  TLambdaThread thread([](TLambdaThread&) {});
  // The exception thrown here reaches Application->OnException.
  thread.OnTerminate = [](TObject*) { throw EInvalidOperation(u"end step failed"); };
  thread.Start();
  thread.WaitFor();
  // Cleared so later tests do not call a handler capturing this test's local.
  Application->OnException = nullptr;
  EXPECT_EQ(reported, u"end step failed");
}

}  // namespace
