#pragma once
// The commands on definitions: station/sensor/modem list, show and delete; station/sensor
// import and export.
#include <span>
#include <string>

#include "options.h"
#include "session.h"

namespace kelmos::cli {

// True when the words name one of these commands (their operands are checked by Run).
bool IsDefinitionCommand(std::span<const std::string> words);
// Runs it; the exit code. Throws UsageError for wrong operands.
int RunDefinitionCommand(CliSession& session, const CliOptions& options);

}  // namespace kelmos::cli
