/*
 * Works out once how many bytes a window must bring, then checks that quota only when a window has
 * ended; each window that passes starts the next one at the time and total just seen.
 */
#include "webupdate/TransferPace.h"

#include <algorithm>

TTransferPace::TTransferPace(TClock::duration Window, Int64 MinRate, TClock::time_point Start)
    : FWindow(std::max(Window, TClock::duration(std::chrono::milliseconds(1)))), FWindowStart(Start) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(FWindow).count();
  // For 30 s at 1024 B/s: 1024 × 30000 / 1000 = 30720 bytes; never below 1.
  FWindowBytes = std::max<Int64>(1, std::max<Int64>(MinRate, 0) * ms / 1000);
}

bool TTransferPace::Keep(Int64 Total, TClock::time_point Now) {
  if (FTooSlow) return false;
  if (Now - FWindowStart < FWindow) return true;
  if (Total - FWindowTotal < FWindowBytes) {
    FTooSlow = true;
    return false;
  }
  // The next window starts here.
  FWindowStart = Now;
  FWindowTotal = Total;
  return true;
}
