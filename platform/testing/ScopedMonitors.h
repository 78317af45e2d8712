#pragma once
// For tests: virtual monitors declared for as long as this lives. They go
// when the test ends, also when an assertion ends it early, so the window
// system's one monitor at 96 is listed again for the tests after it.
#include <vector>

#include "platform/vcl/Monitors.h"

struct TScopedMonitors {
  explicit TScopedMonitors(const std::vector<monitors_internal::TVirtualMonitor>& Monitors) {
    monitors_internal::SetVirtualMonitors(Monitors);
  }
  TScopedMonitors(const TScopedMonitors&) = delete;
  TScopedMonitors& operator=(const TScopedMonitors&) = delete;
  ~TScopedMonitors() { monitors_internal::SetVirtualMonitors({}); }
};
