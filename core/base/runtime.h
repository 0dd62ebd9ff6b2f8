#pragma once
// Everything a core procedure needs from its surroundings, handed in by the caller:
// the clock, the front end, the shared run flags, the debug output and the platform's
// serial and TCP layers. The desktop program, the command line, the simulator and every
// test build their own.
#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"

namespace kelmos {

class SerialOpener;
class TcpConnector;

struct Runtime {
  Clock& clock;
  FrontEnd& ui;
  RunFlags& flags;
  const DebugOutput& debug;
  SerialOpener& serial;
  TcpConnector& tcp;

  bool Cancelled() const { return flags.CancelRequested.load(); }
};

}  // namespace kelmos
