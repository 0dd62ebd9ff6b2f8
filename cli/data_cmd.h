#pragma once
// The measured-data commands: mean, instant, last, status and view. One file each
// (data_cmd_*.cpp); this header dispatches.
#include <span>
#include <string>

#include "cli_runtime.h"
#include "options.h"

namespace kelmos::cli {

int RunDataCommand(CliRuntime& runtime, const CliOptions& options);

// The single subcommands.
int RunMean(CliRuntime& runtime, const CliOptions& options);
int RunInstant(CliRuntime& runtime, const CliOptions& options);
int RunLast(CliRuntime& runtime, const CliOptions& options);
int RunStatus(CliRuntime& runtime, const CliOptions& options);
int RunView(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
