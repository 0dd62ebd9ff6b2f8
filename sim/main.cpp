// kelmos-sim: a KELMOS logger on a loopback TCP port and/or a pseudo-terminal.
#include <signal.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "logger_core.h"
#include "serve_loop.h"
#include "sim_options.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int) { g_stop = 1; }

// Blocks SIGTERM and SIGINT outside the poll and returns the mask to wait with.
sigset_t InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigset_t waitMask;
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  return waitMask;
}

int Serve(const kelmos::sim::SimOptions& options) {
  using namespace kelmos;
  const sigset_t waitMask = InstallStopHandlers();
  SystemClock clock;
  DebugOutput debug;
  sim::LoggerCore logger(clock, debug, sim::StationIdentity{options.station, options.name, 0.0},
                         options.clockOffsetSeconds);
  sim::ServeLoop loop(logger, std::chrono::milliseconds(options.replyDelayMs));
  if (options.tcpPort) {
    sim::TcpListener listener = sim::ListenOnLoopback(*options.tcpPort);
    std::cout << "tcp 127.0.0.1:" << listener.port << std::endl;
    loop.AddTcp(std::move(listener));
  }
  if (options.pty) {
    sim::PtyLine line = sim::OpenPtyLine();
    std::cout << "pty " << line.slavePath << std::endl;
    loop.AddPty(std::move(line));
  }
  loop.Run(g_stop, waitMask);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = kelmos::sim::ParseSimOptions(args);
  if (!parsed.options) {
    std::cerr << "kelmos-sim: " << parsed.error << '\n' << kelmos::sim::kSimUsage << '\n';
    return 2;
  }
  try {
    return Serve(*parsed.options);
  } catch (const std::exception& e) {
    std::cerr << "kelmos-sim: " << e.what() << '\n';
    return 1;
  }
}
