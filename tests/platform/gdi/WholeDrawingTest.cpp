// Drawings run whole on one thread: where they run, that the caller waits
// for them, what they raise, and the calling thread when the pool is busy.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/WholeDrawing.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(WholeDrawing, RunsWhereFillsAreWholeAndReturnsWhenDone) {
  ASSERT_FALSE(whole_drawing::FillsWhole());  // the test's own thread hands fills out
  bool whole = false;
  std::thread::id ranOn;
  int steps = 0;
  whole_drawing::Run([&] {
    whole = whole_drawing::FillsWhole();
    ranOn = std::this_thread::get_id();
    for (int i = 0; i < 100000; ++i) steps = steps + 1;
  });
  EXPECT_TRUE(whole);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(steps, 100000);
  EXPECT_FALSE(whole_drawing::FillsWhole());
}

TEST(WholeDrawing, ADrawingInsideAnotherRunsOnItsThread) {
  std::thread::id outer, inner;
  bool innerWhole = false;
  whole_drawing::Run([&] {
    outer = std::this_thread::get_id();
    whole_drawing::Run([&] {
      inner = std::this_thread::get_id();
      innerWhole = whole_drawing::FillsWhole();
    });
  });
  EXPECT_EQ(inner, outer);
  EXPECT_TRUE(innerWhole);
}

TEST(WholeDrawing, WhatTheDrawingRaisesReachesTheCaller) {
  try {
    whole_drawing::Run([] { throw Exception(std::string_view("no room for the picture")); });
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"no room for the picture");
  }
  // The pool's thread is left able to draw again.
  bool drawn = false;
  whole_drawing::Run([&] { drawn = whole_drawing::FillsWhole(); });
  EXPECT_TRUE(drawn);
}

// Drawings that wait keep the pool's threads busy one by one; the first that
// finds none free runs on its own caller instead of queueing behind them.
TEST(WholeDrawing, WithEveryPoolThreadBusyItRunsOnTheCaller) {
  std::mutex m;
  std::condition_variable cv;
  int started = 0;
  bool release = false, onCaller = false, stuck = false;
  int busy = 0;
  std::vector<std::thread> callers;
  for (int i = 0; i < 1024; ++i) {
    callers.emplace_back([&] {
      const std::thread::id caller = std::this_thread::get_id();
      whole_drawing::Run([&] {
        std::unique_lock lock(m);
        ++started;
        if (std::this_thread::get_id() == caller) {
          onCaller = true;
          EXPECT_FALSE(whole_drawing::FillsWhole());
        }
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
      });
    });
    std::unique_lock lock(m);
    // A drawing queued behind the busy ones would never start.
    stuck = !cv.wait_for(lock, std::chrono::seconds(60), [&] { return started == i + 1; });
    if (stuck) busy = i;
    if (onCaller || stuck) break;
  }
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  for (std::thread& t : callers) t.join();
  EXPECT_FALSE(stuck) << "a drawing waited behind " << busy << " busy ones";
  EXPECT_TRUE(onCaller);
}

}  // namespace
