#pragma once
// The program's side and its peer measured in turns in one process: each
// round times a batch of each side (which goes first alternates) by the CPU
// time the process spends, the toolkit's helper threads included, so a busy
// machine slows neither side's figure much and both alike. Reported as
// counters: each side's median CPU time per operation (ours_us, peer_us),
// the median of the rounds' ratios (ours / peer) and its spread (the
// rounds' quartiles), and each side's median CPU time on the calling thread
// alone (ours_main_us, peer_main_us): the difference is what the toolkit's
// helper threads took, handing work out and back included.
//
// Run it with fixed rounds (->Iterations(n)->UseManualTime()); the
// benchmark's own time column is the wall time of both sides together.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace paired_runs {

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The q-quantile (0..1) of v, interpolated between neighbours; 0 for none.
inline double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = q * double(v.size() - 1);
  const std::size_t lo = std::size_t(std::floor(at)), hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

struct TSide {
  std::vector<double> Cpu, Main;  // seconds per call, one per round
  // One batch of Run; answers its CPU seconds per call. After, when given,
  // runs after each call outside the clocks.
  double Time(const std::function<void()>& Run, int Batch, const std::function<void()>& After = {}) {
    double cpu = 0, main = 0;
    if (!After) {
      const double start = CpuSeconds(), thread = ThreadCpuSeconds();
      for (int i = 0; i < Batch; ++i) Run();
      main = ThreadCpuSeconds() - thread;
      cpu = CpuSeconds() - start;
    } else {
      for (int i = 0; i < Batch; ++i) {
        const double start = CpuSeconds(), thread = ThreadCpuSeconds();
        Run();
        main += ThreadCpuSeconds() - thread;
        cpu += CpuSeconds() - start;
        After();
      }
    }
    Main.push_back(main / Batch);
    Cpu.push_back(cpu / Batch);
    return Cpu.back();
  }
};

// Times Ours and Peer for as many rounds as the benchmark runs iterations.
// OursAfter and PeerAfter, when given, run after each call of their side
// without being timed: work the harness needs that is not what is compared.
inline void Compare(benchmark::State& State, int Batch, const std::function<void()>& Ours,
                    const std::function<void()>& Peer, const std::function<void()>& OursAfter = {},
                    const std::function<void()>& PeerAfter = {}) {
  TSide ours, peer;
  std::vector<double> ratios;
  for (auto _ : State) {
    const double wall = WallSeconds();
    double a = 0, b = 0;
    if (ours.Cpu.size() % 2 == 0) {
      a = ours.Time(Ours, Batch, OursAfter);
      b = peer.Time(Peer, Batch, PeerAfter);
    } else {
      b = peer.Time(Peer, Batch, PeerAfter);
      a = ours.Time(Ours, Batch, OursAfter);
    }
    if (b > 0) ratios.push_back(a / b);
    State.SetIterationTime(WallSeconds() - wall);
  }
  State.counters["ours_us"] = Quantile(ours.Cpu, 0.5) * 1e6;
  State.counters["peer_us"] = Quantile(peer.Cpu, 0.5) * 1e6;
  State.counters["ours_main_us"] = Quantile(ours.Main, 0.5) * 1e6;
  State.counters["peer_main_us"] = Quantile(peer.Main, 0.5) * 1e6;
  State.counters["ratio"] = Quantile(ratios, 0.5);
  State.counters["ratio_q1"] = Quantile(ratios, 0.25);
  State.counters["ratio_q3"] = Quantile(ratios, 0.75);
}

}  // namespace paired_runs
