#pragma once
// The commands on definitions: station/sensor/modem list, show, set and delete; station/sensor
// import and export.
#include <span>
#include <string>

#include "options.h"
#include "session.h"

namespace kelmos::cli {

// Runs one of these commands; the exit code. Throws UsageError for wrong operands.
int RunDefinitionCommand(CliSession& session, const CliOptions& options);

}  // namespace kelmos::cli
