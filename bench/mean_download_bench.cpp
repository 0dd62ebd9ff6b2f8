// Mean-value download from kelmos-sim paced like a 38400-baud serial line (--baud 38400),
// over the pseudo-terminal and over loopback TCP, with the real link layers: one request
// from a time (17), then one request per record (18). Arg: values per record (6: two
// channels with minimum and maximum; 30: ten channels).
// Counters: records per second; the line's limit in records per second for the bytes that
// travel paced (the simulator's reply frames) and for all bytes exchanged (request frames
// too, which the PC writes unpaced here); and the measured rate as a share of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench_simulator.h"
#include "commands/measure_commands.h"
#include "link/link.h"
#include "state_file.h"

namespace kelmos {
namespace {

constexpr int kBaud = 38400;
constexpr double kBitsPerByte = 10;
constexpr double kFirstDay = 47849.0;  // 2031-01-01: a year of 1-minute records follows

// A logger with channels 0..n-1 in use, extreme values on, a record every minute.
std::filesystem::path WriteState(int channels) {
  sim::LoggerState state = sim::FactoryState(sim::StationIdentity{7, "BENCH", 0.0});
  state.config.station[296] = 1;
  state.config.station[297] = 1;
  state.config.precipitation[0] = 1;
  for (int k = 0; k + 1 < channels; ++k) state.config.channels[static_cast<std::size_t>(k)][0] = 1;
  const auto file = std::filesystem::temp_directory_path() /
                    ("kelmos-bench-mean-" + std::to_string(::getpid()) + "-" + std::to_string(channels) + ".state");
  std::ofstream(file) << sim::FormatStateFile(state) << "mean.from = 2031-01-01 00:00\nmean.to = 2031-12-31 23:59\n";
  return file;
}

// Frame sizes: a one-byte request (sync, 2 header bytes, 4 address bytes, data, check) and
// a reply of 9 + 4k data bytes with its two flag bytes.
double RequestFrameBytes() { return 7 + 1 + 1; }
double ReplyFrameBytes(int values) { return 7 + 2 + (9 + 4.0 * values) + 1; }

void MeasureDownload(benchmark::State& state, bool overTcp) {
  const int channels = static_cast<int>(state.range(0)) / 3;
  const auto stateFile = WriteState(channels);
  bench::BenchSimulator sim({"--station", "7", "--baud", std::to_string(kBaud), "--state", stateFile.string()});
  if (!sim.Running()) {
    state.SkipWithError("kelmos-sim did not start");
    return;
  }
  bench::RealRuntime runtime;
  CommSettings cs;
  cs.TimeoutSeconds = 5;
  cs.MaxErrors = 0;
  cs.StationAddress = 7;
  if (overTcp) {
    cs.Port = 0;
    cs.HostName = "127.0.0.1";
    cs.HostPort = sim.tcpPort;
  } else {
    cs.Port = 1;
    cs.DevicePath = sim.ptyPath;
  }
  if (OpenComPort(runtime.rt, cs) != cs.Port) {
    state.SkipWithError("link to kelmos-sim could not be opened");
    return;
  }
  MeanRecord record;
  std::size_t count = 0;
  std::uint16_t status = 0;
  int code = 0;
  auto started = std::chrono::steady_clock::now();
  if (ML_Get_Mittelwert(runtime.rt, cs, record, kFirstDay, count, status, code) != 1 ||
      count != static_cast<std::size_t>(state.range(0))) {
    state.SkipWithError("no first mean value");
  } else {
    started = std::chrono::steady_clock::now();
    for (auto _ : state) {
      if (ML_Get_Next_Mittelwert(runtime.rt, cs, record, count, status, code) != 1 || code != 0) {
        state.SkipWithError("a next request failed");
        break;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  CloseComPort(runtime.rt, cs);
  std::filesystem::remove(stateFile);

  const int values = static_cast<int>(state.range(0));
  const double pacedLimit = kBaud / kBitsPerByte / ReplyFrameBytes(values);
  const double exchangeLimit = kBaud / kBitsPerByte / (ReplyFrameBytes(values) + RequestFrameBytes());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  const double rate = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
  state.counters["records_per_s"] = rate;
  state.counters["paced_limit_per_s"] = pacedLimit;
  state.counters["exchange_limit_per_s"] = exchangeLimit;
  state.counters["of_paced_limit"] = rate / pacedLimit;
  state.counters["of_exchange_limit"] = rate / exchangeLimit;
}

void BM_MeanDownloadPty(benchmark::State& state) { MeasureDownload(state, false); }
void BM_MeanDownloadTcp(benchmark::State& state) { MeasureDownload(state, true); }

BENCHMARK(BM_MeanDownloadPty)->Arg(6)->Arg(30)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_MeanDownloadTcp)->Arg(6)->Arg(30)->UseRealTime()->MinTime(5.0);

}  // namespace
}  // namespace kelmos
