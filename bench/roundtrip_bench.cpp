// Round trips per second of one logger command (read clock) against kelmos-sim, over
// loopback TCP and over the simulator's pseudo-terminal, with the real link layers.
#include <benchmark/benchmark.h>

#include "bench_simulator.h"
#include "commands/clock_commands.h"
#include "link/link.h"

namespace kelmos {
namespace {

using bench::BenchSimulator;
using bench::RealRuntime;

// kelmos-sim with a TCP door and a pty, started once for the whole run.
BenchSimulator& SharedSimulator() {
  static BenchSimulator sim({"--station", "7"});
  return sim;
}

CommSettings LinkSettings() {
  CommSettings cs;
  cs.TimeoutSeconds = 5;
  cs.MaxErrors = 0;
  cs.StationAddress = 7;
  return cs;
}

void MeasureClockRoundTrips(benchmark::State& state, CommSettings cs) {
  RealRuntime runtime;
  if (OpenComPort(runtime.rt, cs) != cs.Port) {
    state.SkipWithError("link to kelmos-sim could not be opened");
    return;
  }
  double date = 0;
  for (auto _ : state) {
    if (ML_GetClock(runtime.rt, cs, date) != 1) {
      state.SkipWithError("no clock reply");
      break;
    }
    benchmark::DoNotOptimize(date);
  }
  CloseComPort(runtime.rt, cs);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_ClockRoundTripTcp(benchmark::State& state) {
  CommSettings cs = LinkSettings();
  cs.Port = 0;
  cs.HostName = "127.0.0.1";
  cs.HostPort = SharedSimulator().tcpPort;
  MeasureClockRoundTrips(state, cs);
}

void BM_ClockRoundTripPty(benchmark::State& state) {
  CommSettings cs = LinkSettings();
  cs.Port = 1;
  cs.DevicePath = SharedSimulator().ptyPath;
  MeasureClockRoundTrips(state, cs);
}

BENCHMARK(BM_ClockRoundTripTcp)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ClockRoundTripPty)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace kelmos
