// Round trips per second of one logger command (read clock) against kelmos-sim, over
// loopback TCP and over the simulator's pseudo-terminal, with the real link layers.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "commands/clock_commands.h"
#include "link/link.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"

extern char** environ;

namespace kelmos {
namespace {

std::filesystem::path SimulatorPath() {
  if (const char* dir = std::getenv("KELMOS_BIN_DIR"); dir != nullptr && *dir != '\0')
    return std::filesystem::path(dir) / "sim" / "kelmos-sim";
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sim" / "kelmos-sim";
}

// kelmos-sim with a TCP door and a pty, started once for the whole run.
class Simulator {
 public:
  Simulator() {
    std::array<int, 2> out{-1, -1};
    if (pipe2(out.data(), O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string path = SimulatorPath().string();
    std::vector<std::string> argv{path, "--tcp", "0", "--pty", "--station", "7"};
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ReadAnnouncement(out[0]);
    close(out[0]);
  }
  ~Simulator() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  int tcpPort = 0;
  std::string ptyPath;

 private:
  // Reads lines until both the "tcp HOST:PORT" and the "pty PATH" line have come.
  void ReadAnnouncement(int fd) {
    std::string text;
    char c = 0;
    while ((tcpPort == 0 || ptyPath.empty()) && read(fd, &c, 1) == 1) {
      if (c != '\n') {
        text += c;
        continue;
      }
      if (text.starts_with("tcp ")) tcpPort = std::atoi(text.c_str() + text.rfind(':') + 1);
      if (text.starts_with("pty ")) ptyPath = text.substr(4);
      text.clear();
    }
  }

  pid_t pid_ = -1;
};

Simulator& SharedSimulator() {
  static Simulator sim;
  return sim;
}

// The command line's runtime without its signal handling: real time, no window.
struct RealRuntime {
  SystemClock clock;
  SilentFrontEnd ui;
  RunFlags flags;
  DebugOutput debug;
  PosixSerialOpener serial{std::filesystem::temp_directory_path()};
  PosixTcpConnector tcp;
  Runtime rt{clock, ui, flags, debug, serial, tcp};
};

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
