// The message loop's footing on the platform event loop: the application
// object, a wake-up event for queued messages, and one timer armed for the
// next due window timer.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/FontSetup.h"
#include "platform/win/Clock.h"
#include "platform/win/LoopInternal.h"
#include "platform/win/MessageLoop.h"

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TLoopObject final : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == kWakeEvent) {
      DrainMessagesOnWake();
      return true;
    }
    return QObject::event(e);
  }
};

std::atomic<TLoopObject*> gLoop{nullptr};
QTimer* gTimerWake = nullptr;
QCoreApplication* gOwnApplication = nullptr;

int gDefaultArgc = 1;
char gDefaultArg0[] = "ryx";
char* gDefaultArgv[] = {gDefaultArg0, nullptr};

// What the toolkit says while it opens the window system: kept until it is
// known whether a window system was found.
struct TStartupMessage {
  QtMsgType Type;
  const char* File;  // the context's texts are static strings of the toolkit
  int Line;
  const char* Function;
  const char* Category;
  QString Text;
};
std::vector<TStartupMessage>* gStartupMessages = nullptr;
const char* gProgramName = "program";

// True when the toolkit's words say that the display named in the
// environment (or none) could not be reached: X11's and Wayland's own texts.
bool SaysNoDisplay(const QString& Text) {
  return Text.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive) ||
         Text.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive);
}

bool EnvironmentNamesADisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

// Without a window system the toolkit ends the process with abort() and a
// page about reinstalling it. A missing display (the toolkit said it could
// not connect to one, or said nothing and the environment names none) ends
// the process with one line that says what is missing; any other failure
// (a window-system plugin that is not there or does not load) with the
// toolkit's own words under a line of ours. Exit code 1 either way.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    bool noDisplay = false;
    const bool saidSomething = gStartupMessages != nullptr && !gStartupMessages->empty();
    if (saidSomething)
      for (const TStartupMessage& m : *gStartupMessages) noDisplay = noDisplay || SaysNoDisplay(m.Text);
    else
      noDisplay = !EnvironmentNamesADisplay();
    if (noDisplay) {
      std::fprintf(stderr,
                   "%s: no graphical session: cannot open a window (DISPLAY or WAYLAND_DISPLAY names no running display)\n",
                   gProgramName);
    } else {
      std::fprintf(stderr, "%s: the window system could not be started:\n", gProgramName);
      if (gStartupMessages != nullptr)
        for (const TStartupMessage& m : *gStartupMessages)
          std::fprintf(stderr, "  %s\n", m.Text.toLocal8Bit().constData());
      std::fprintf(stderr, "  %s\n", text.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (gStartupMessages != nullptr)
    gStartupMessages->push_back({type, context.file, context.line, context.function, context.category, text});
}

// The one place that makes the process's application object: a widget
// application, since the controls are widgets.
QCoreApplication* CreateApplicationObject(int& argc, char** argv) {
  UseProjectFontSet();
  if (argc > 0 && argv[0] != nullptr) {
    const char* slash = std::strrchr(argv[0], '/');
    gProgramName = slash != nullptr ? slash + 1 : argv[0];
  }
  std::vector<TStartupMessage> messages;
  gStartupMessages = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  gStartupMessages = nullptr;
  // A window system was found: what the toolkit said on the way is told as usual.
  for (const TStartupMessage& m : messages)
    qt_message_output(m.Type, QMessageLogContext(m.File, m.Line, m.Function, m.Category), m.Text);
  return app;
}

}  // namespace

void EnsureQtLoop(int* argc, char** argv) {
  if (gLoop.load() != nullptr || !IsUIThread()) return;
  if (QCoreApplication::instance() == nullptr) {
    if (argc == nullptr || argv == nullptr || *argc <= 0) {
      argc = &gDefaultArgc;
      argv = gDefaultArgv;
    }
    gOwnApplication = CreateApplicationObject(*argc, argv);
  }
  auto* loop = new TLoopObject;
  gTimerWake = new QTimer(loop);
  gTimerWake->setSingleShot(true);
  gTimerWake->setTimerType(Qt::PreciseTimer);
  QObject::connect(gTimerWake, &QTimer::timeout, loop, [] { FireDueTimers(); });
  gLoop.store(loop);
  // Messages posted before the loop existed, and timers set meanwhile.
  PostLoopWake();
  ArmTimerWake(NextTimerDue());
}

void DestroyQtLoop() {
  TLoopObject* loop = gLoop.exchange(nullptr);
  gTimerWake = nullptr;
  delete loop;
  delete gOwnApplication;
  gOwnApplication = nullptr;
}

bool QtLoopExists() { return gLoop.load() != nullptr; }

void PostLoopWake() {
  if (TLoopObject* loop = gLoop.load()) QCoreApplication::postEvent(loop, new QEvent(kWakeEvent));
}

void RunOnUIThread(std::function<void()> fn) {
  if (TLoopObject* loop = gLoop.load()) QMetaObject::invokeMethod(loop, std::move(fn), Qt::QueuedConnection);
}

void ArmTimerWake(std::optional<UInt64> dueMs) {
  if (gTimerWake == nullptr || !IsUIThread()) return;
  // A virtual clock fires its timers when it is advanced, never by real time.
  if (!dueMs || ClockIsVirtual()) {
    gTimerWake->stop();
    return;
  }
  const UInt64 now = GetTickCount64();
  const UInt64 wait = *dueMs > now ? *dueMs - now : 0;
  gTimerWake->start(static_cast<int>(std::min<UInt64>(wait, INT_MAX)));
}

void ProcessQtEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitQtEvents(Cardinal maxMs) {
  if (QCoreApplication::instance() == nullptr) return;
  QTimer limit;
  if (maxMs != INFINITE) {
    limit.setSingleShot(true);
    limit.start(static_cast<int>(std::min<Cardinal>(maxMs, INT_MAX)));
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
