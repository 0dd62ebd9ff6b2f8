#include "logger_session.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "commands/clock_commands.h"
#include "link/link.h"
#include "exit_codes.h"
#include "model/station_link.h"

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

}  // namespace

int RunOnLogger(const Runtime& rt, CommSettings cs, const LoggerCommand& command, const Language& language) {
  StationLink link(rt, std::move(cs));
  switch (link.Open()) {
    case LinkOpenResult::Cancelled: return kExitCancelled;
    case LinkOpenResult::PortFailed: WriteMessage(PortFailureText(rt, language, link.cs())); return kExitNoLink;
    case LinkOpenResult::Open: break;
  }
  // A Ctrl-C that came while the link was opening ends the command before it starts.
  const bool ok = !link.Cancelled() && WakeAndRun(rt, link.cs(), command);
  const bool cancelled = link.Cancelled();
  link.Close();
  if (ok) return kExitDone;
  if (cancelled) return kExitCancelled;
  if (!command.failureText.empty()) WriteMessage(command.failureText);
  return kExitRefused;
}

}  // namespace kelmos::cli
