#pragma once
// What the logger benchmarks share: kelmos-sim started as a child process for one run
// (its TCP port and pseudo-terminal read from its start lines), and the command line's
// runtime without its signal handling.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"

namespace kelmos::bench {

// $KELMOS_BIN_DIR/sim/kelmos-sim, else the simulator of the build tree this program is in.
std::filesystem::path SimulatorPath();

class BenchSimulator {
 public:
  // Starts kelmos-sim --tcp 0 --pty with the further options.
  explicit BenchSimulator(const std::vector<std::string>& options);
  ~BenchSimulator();
  BenchSimulator(const BenchSimulator&) = delete;
  BenchSimulator& operator=(const BenchSimulator&) = delete;

  bool Running() const { return tcpPort != 0 && !ptyPath.empty(); }
  int tcpPort = 0;
  std::string ptyPath;

 private:
  void ReadAnnouncement(int fd);
  pid_t pid_ = -1;
};

// Real time, no window.
struct RealRuntime {
  SystemClock clock;
  SilentFrontEnd ui;
  RunFlags flags;
  DebugOutput debug;
  PosixSerialOpener serial{std::filesystem::temp_directory_path()};
  PosixTcpConnector tcp;
  Runtime rt{clock, ui, flags, debug, serial, tcp};
};

}  // namespace kelmos::bench
