#pragma once
// One logger exchange run the way a dialog runs it: open the link, mark it busy, wake the
// logger, run the command, close the link, clear the flags; and the exit code that says
// how it went.
#include <functional>
#include <string>
#include <utility>

#include "cli_runtime.h"
#include "link/comm_settings.h"
#include "base/language.h"

namespace kelmos::cli {

struct LoggerCommand {
  const char* name;  // the procedure name for the run-time error line
  // Runs on the open, woken link; prints its result on success and returns true.
  std::function<bool(const Runtime& rt, CommSettings& cs)> run;
  // Written to standard error when the command fails (and was not cancelled); empty when
  // the command has reported its failure itself.
  std::string failureText;
};

// A logger that did not answer.
extern const char* const kNoAnswerText;

// The port message of a link that cannot be opened comes in the call's language.
int RunOnLogger(const Runtime& rt, CommSettings cs, const LoggerCommand& command, const Language& language);
inline int RunOnLogger(CliRuntime& runtime, CommSettings cs, const LoggerCommand& command, const Language& language) {
  return RunOnLogger(runtime.rt(), std::move(cs), command, language);
}

}  // namespace kelmos::cli
