#pragma once
// TTransferPace: how long a transfer of the web update may take. A server
// that sends a byte now and then (or nothing at all) must not hold a
// transfer, and with it the update, for ever.
//
// The rule: over every window of Window, at least MinRate bytes a second
// must arrive on average (kMinTransferRate, 1 KiB/s, over 30 s in the
// program). A real slow link passes: a modem or a poor mobile link moves
// 5 KiB/s and more, which leaves it stalls of 24 s in every window (a busy
// server, lost packets), and the slowest data calls (9.6 kbit/s) still
// keep the rate. A dripping server fails at the end of its first window. The rule bounds the
// whole transfer too: each window it survives brings MinRate x Window bytes
// closer to the end, so a transfer of N bytes ends (or fails) within
// Window + N / MinRate, an overall deadline scaled by the size that no
// honest server reaches. Total silence is the connection's receive time-out,
// which the web update keeps within one window.
#include <chrono>

#include "platform/rtl/Types.h"

class TTransferPace {
 public:
  using TClock = std::chrono::steady_clock;

  // Starts the first window at Start.
  TTransferPace(TClock::duration Window, Int64 MinRate, TClock::time_point Start = TClock::now());

  // Notes that Total bytes have arrived by Now; false once a window ended
  // with fewer bytes than the rule asks (and from then on).
  bool Keep(Int64 Total, TClock::time_point Now = TClock::now());
  bool TooSlow() const { return FTooSlow; }
  // The bytes a whole window must bring.
  Int64 WindowBytes() const { return FWindowBytes; }

 private:
  TClock::duration FWindow;
  Int64 FWindowBytes;
  TClock::time_point FWindowStart;
  Int64 FWindowTotal = 0;  // Total at the window's start
  bool FTooSlow = false;
};
