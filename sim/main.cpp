// kelmos-sim: a KELMOS logger on a loopback TCP port and/or a pseudo-terminal.
#include <signal.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <iostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/ole_date.h"
#include "card_image.h"
#include "live_data.h"
#include "logger_core.h"
#include "serve_loop.h"
#include "sim_options.h"
#include "state_file.h"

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

// The logger's state as the state file holds it: the factory state, the state file over
// it (created when missing). Throws a std::invalid_argument with the reason when the state
// file is malformed.
kelmos::sim::LoggerState StoredState(const kelmos::sim::SimOptions& options, const kelmos::sim::StationIdentity& factory) {
  using namespace kelmos::sim;
  LoggerState state = FactoryState(factory);
  if (!options.stateFile.empty() && std::filesystem::exists(options.stateFile)) {
    const std::string error = LoadStateFile(options.stateFile, state);
    if (!error.empty()) throw std::invalid_argument("state file " + options.stateFile + ": " + error);
  }
  return state;
}

// The stored state with the command line's card and critical-error settings of this run.
kelmos::sim::LoggerState RunState(const kelmos::sim::SimOptions& options, kelmos::sim::LoggerState state) {
  if (options.noCard) state.card = false;
  if (options.criticalError) state.criticalError = *options.criticalError;
  return state;
}

void SaveState(const std::string& file, const kelmos::sim::LoggerState& state) {
  if (!kelmos::sim::SaveStateFile(file, state)) std::cerr << "kelmos-sim: cannot write state file " << file << std::endl;
}

// Every received command as one line "code=N message=HEX", flushed at once for readers.
void OpenCommandLog(kelmos::sim::LoggerCore& logger, const std::string& file, std::ofstream& log) {
  log.open(file, std::ios::app);
  if (!log) throw std::runtime_error("cannot open log file " + file);
  logger.onCommand = [&log](const kelmos::sim::ReceivedCommand& command) {
    log << "code=" << static_cast<int>(command.code) << " message=" << kelmos::HexString(command.message) << std::endl;
  };
}

// --write-card: the card of the logger's state as a directory; nothing is served.
int WriteCard(const kelmos::sim::SimOptions& options) {
  using namespace kelmos;
  sim::LoggerState state;
  try {
    state = RunState(options, StoredState(options, {options.station, options.name, 0.0}));
  } catch (const std::invalid_argument& e) {
    std::cerr << "kelmos-sim: " << e.what() << '\n';
    return 2;
  }
  if (options.live) state = sim::LiveView(state, SystemClock().Now() + options.clockOffsetSeconds / kSecondsPerDay);
  const sim::CardImageSummary summary = sim::WriteCardImage(options.writeCard, state);
  std::cout << "card " << options.writeCard << " (" << summary.meanRecords << " mean values in " << summary.meanFiles
            << " files, " << summary.eventFiles << " event files)" << std::endl;
  return 0;
}

int Serve(const kelmos::sim::SimOptions& options) {
  using namespace kelmos;
  const sim::StationIdentity factory{options.station, options.name, 0.0};
  sim::LoggerState stored;
  try {
    stored = StoredState(options, factory);
  } catch (const std::invalid_argument& e) {
    std::cerr << "kelmos-sim: " << e.what() << '\n';
    return 2;
  }
  const sim::LoggerState state = RunState(options, stored);
  const sigset_t waitMask = InstallStopHandlers();
  SystemClock clock;
  DebugOutput debug;
  sim::LoggerCore logger(clock, debug, factory, options.clockOffsetSeconds, options.faults);
  logger.SetState(state);
  logger.SetLive(options.live);
  if (!options.stateFile.empty()) {
    SaveState(options.stateFile, stored);
    logger.onStateChanged = [file = options.stateFile, stored](const sim::LoggerState& changed) {
      SaveState(file, sim::StateToKeep(changed, stored));
    };
  }
  std::ofstream log;
  if (!options.logFile.empty()) OpenCommandLog(logger, options.logFile, log);
  sim::ServeLoop loop(logger, std::chrono::milliseconds(options.replyDelayMs));
  loop.SetLineSpeed(options.baud);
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
  if (parsed.options->help) {
    std::cout << kelmos::sim::kSimUsage << "\n\n" << kelmos::sim::kSimHelp;
    return 0;
  }
  try {
    if (!parsed.options->writeCard.empty()) return WriteCard(*parsed.options);
    return Serve(*parsed.options);
  } catch (const std::exception& e) {
    std::cerr << "kelmos-sim: " << e.what() << '\n';
    return 1;
  }
}
