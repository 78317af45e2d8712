#include "platform/gdi/WholeDrawing.h"

#include <QThread>
#include <QThreadPool>
#include <exception>
#include <future>
#include <memory>

namespace whole_drawing {

namespace {
// The pool the raster painter hands its fill segments to.
QThreadPool* PainterPool() { return QThreadPool::globalInstance(); }
}  // namespace

bool FillsWhole() {
  QThreadPool* pool = PainterPool();
  return !pool || pool->contains(QThread::currentThread());
}

void Run(const std::function<void()>& ADraw) {
  if (FillsWhole()) {
    ADraw();
    return;
  }
  // The task owns the promise: the caller may wake and leave while the
  // pool thread is still returning from setting it.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  const bool started = PainterPool()->tryStart([&ADraw, done] {
    try {
      ADraw();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  if (!started) {
    ADraw();
    return;
  }
  finished.get();
}

}  // namespace whole_drawing
