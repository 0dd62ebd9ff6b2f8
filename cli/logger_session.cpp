#include "logger_session.h"

#include <cstdio>
#include <exception>

#include "commands/clock_commands.h"
#include "exit_codes.h"
#include "link/link.h"

namespace kelmos::cli {

const char* const kNoAnswerText = "KELMOS antwortet nicht!\r\n";

namespace {

// Wakes the logger and runs the command; a fault inside counts as a failed command.
bool WakeAndRun(const Runtime& rt, CommSettings& cs, const LoggerCommand& command) {
  try {
    ML_WakeUp(rt, cs);
    return command.run(rt, cs);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), command.name);
    return false;
  }
}

bool OpenLink(const Runtime& rt, CommSettings& cs) {
  try {
    return OpenComPort(rt, cs) == cs.Port;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "OpenComPort");
    return false;
  }
}

void CloseLink(const Runtime& rt, CommSettings& cs) {
  try {
    CloseComPort(rt, cs);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "CloseComPort");
  }
}

}  // namespace

int RunOnLogger(CliRuntime& runtime, CommSettings cs, const LoggerCommand& command, const Language& language) {
  const Runtime& rt = runtime.rt();
  RunFlags& flags = runtime.flags();
  if (!OpenLink(rt, cs)) {
    // Ctrl-C during a slow connect ends the same way as a cancelled command.
    if (flags.CancelRequested.exchange(false)) return kExitCancelled;
    WriteMessage(ComPortErrorText(language));
    return kExitNoLink;
  }
  flags.LinkBusy = true;
  // A Ctrl-C that came while the link was opening must not be lost by clearing the flag.
  const bool cancelledWhileOpening = flags.CancelRequested.exchange(false);
  const bool ok = !cancelledWhileOpening && WakeAndRun(rt, cs, command);
  const bool cancelled = cancelledWhileOpening || flags.CancelRequested.load();
  CloseLink(rt, cs);
  flags.LinkBusy = false;
  flags.CancelRequested = false;
  if (ok) return kExitDone;
  if (cancelled) return kExitCancelled;
  if (!command.failureText.empty()) WriteMessage(command.failureText);
  return kExitRefused;
}

}  // namespace kelmos::cli
