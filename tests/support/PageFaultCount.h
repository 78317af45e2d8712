#pragma once
// Counts the calling thread's page faults over a piece of work, for tests of
// memory that is to be mapped in one call rather than a page at a time.
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

class TPageFaultCount {
 public:
  TPageFaultCount() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_SOFTWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_SW_PAGE_FAULTS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    FCounter = int(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (FCounter >= 0 && !MapsAhead()) {
      ::close(FCounter);
      FCounter = -1;
    }
  }
  ~TPageFaultCount() {
    if (FCounter >= 0) ::close(FCounter);
  }
  TPageFaultCount(const TPageFaultCount&) = delete;
  TPageFaultCount& operator=(const TPageFaultCount&) = delete;
  // False where the system does not let a program count its page faults, or
  // has no call to map pages ahead (before Linux 5.14): there the pages are
  // mapped one at a time as before, and nothing is left to check.
  bool Usable() const { return FCounter >= 0; }
  // The page faults Work took, -1 when they could not be read.
  template <class F>
  long long During(F&& Work) {
    ::ioctl(FCounter, PERF_EVENT_IOC_RESET, 0);
    ::ioctl(FCounter, PERF_EVENT_IOC_ENABLE, 0);
    Work();
    ::ioctl(FCounter, PERF_EVENT_IOC_DISABLE, 0);
    long long faults = -1;
    return ::read(FCounter, &faults, sizeof faults) == ssize_t(sizeof faults) ? faults : -1;
  }
  // Pages of a w x h picture of four bytes a pixel.
  static long long PicturePages(long long w, long long h) { return w * h * 4 / ::sysconf(_SC_PAGESIZE); }

 private:
  static bool MapsAhead() {
#ifdef MADV_POPULATE_WRITE
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    void* p = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    const bool mapped = ::madvise(p, page, MADV_POPULATE_WRITE) == 0;
    ::munmap(p, page);
    return mapped;
#else
    return false;
#endif
  }

  int FCounter = -1;
};
