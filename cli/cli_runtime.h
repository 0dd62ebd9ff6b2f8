#pragma once
// The command line's surroundings for the core: real time, a front end on standard
// error, the run flags (set by Ctrl-C), the debug output and the POSIX link layers.
#include <string>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"

namespace kelmos::cli {

// No window: modem status lines go to standard error, there are no events to pump.
class CliFrontEnd final : public FrontEnd {
 public:
  void ModemStatusText(const std::string& text) override;
};

// Build one after changing into the data directory: the serial layer reads its port
// map from the current directory. While it lives, SIGINT and SIGTERM request a cancel.
class CliRuntime {
 public:
  CliRuntime();
  ~CliRuntime();
  CliRuntime(const CliRuntime&) = delete;
  CliRuntime& operator=(const CliRuntime&) = delete;

  const Runtime& rt() const { return rt_; }
  RunFlags& flags() { return flags_; }

 private:
  SystemClock clock_;
  CliFrontEnd ui_;
  RunFlags flags_;
  DebugOutput debug_;
  PosixSerialOpener serial_;
  PosixTcpConnector tcp_;
  Runtime rt_;
};

}  // namespace kelmos::cli
