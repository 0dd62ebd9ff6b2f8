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
class LinkObserver;

struct Runtime {
  Clock& clock;
  FrontEnd& ui;
  RunFlags& flags;
  const DebugOutput& debug;
  SerialOpener& serial;
  TcpConnector& tcp;
  // Sees every frame and event of the link when set (the link trace); not owned.
  LinkObserver* linkTrace = nullptr;

  bool Cancelled() const { return flags.CancelRequested.load(); }
};

// The same surroundings with another front end (a window's own lines, a recording one).
inline Runtime WithFrontEnd(const Runtime& rt, FrontEnd& ui) {
  return Runtime{rt.clock, ui, rt.flags, rt.debug, rt.serial, rt.tcp, rt.linkTrace};
}

}  // namespace kelmos
