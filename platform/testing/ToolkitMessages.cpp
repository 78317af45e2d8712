/*
 * Collects the toolkit's log messages while at least one collector lives. The first collector
 * installs a handler that appends each message to a shared list and then passes it on to the
 * handler it replaced. The last collector to go reinstalls that handler and drops the list. One
 * mutex guards the list, the counter and the saved handler.
 */
#include "platform/testing/ToolkitMessages.h"

#include <QtGlobal>
#include <cstdio>
#include <mutex>
#include <optional>

namespace {

// Messages may come from any thread.
std::mutex gLock;
std::optional<std::vector<std::string>> gMessages;
QtMessageHandler gPrevious = nullptr;
int gCollectors = 0;

void Collect(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (gMessages) gMessages->push_back(Text.toStdString());
  }
  // The message is forwarded only after the lock is released, so the previous handler never runs
  // while the lock is held.
  if (gPrevious != nullptr) gPrevious(Type, Context, Text);
  else std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());  // the default handler's place
}

}  // namespace

TToolkitMessages::TToolkitMessages() {
  std::lock_guard<std::mutex> hold(gLock);
  // One list for every collector alive: nested ones see the same messages.
  if (gCollectors++ == 0) {
    gMessages.emplace();
    gPrevious = qInstallMessageHandler(Collect);
  }
}

TToolkitMessages::~TToolkitMessages() {
  std::lock_guard<std::mutex> hold(gLock);
  if (--gCollectors == 0) {
    qInstallMessageHandler(gPrevious);
    gPrevious = nullptr;
    gMessages.reset();
  }
}

std::vector<std::string> TToolkitMessages::Messages() const {
  std::lock_guard<std::mutex> hold(gLock);
  return gMessages ? *gMessages : std::vector<std::string>{};
}

std::vector<std::string> TToolkitMessages::Containing(const std::string& Part) const {
  std::vector<std::string> out;
  // Messages() returns a copy, so matching texts can be moved out of it.
  for (std::string& m : Messages())
    if (m.find(Part) != std::string::npos) out.push_back(std::move(m));
  return out;
}
