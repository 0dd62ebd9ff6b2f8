#pragma once
// The maintenance commands: reboot, factory-reset, clear-card (on the current station,
// as the maintenance dialogs run them), identity get/set and critical-error.
#include <span>
#include <string>

#include "cli_runtime.h"
#include "options.h"

namespace kelmos::cli {

int RunMaintenanceCommandLine(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
