#pragma once
// kelmos collect [STATION...] [--all] [--since-last | --from DATE] [--out-dir DIR] [--json]:
// the mean values and events of each station since the last ones collected, into month files
// of its folder.
#include "cli_runtime.h"
#include "options.h"

namespace kelmos::cli {

int RunCollect(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
