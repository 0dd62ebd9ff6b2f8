#pragma once
// kelmos collect [STATION...] [--all] [--since-last] [--out-dir DIR] [--json]: the mean
// values of each station since the last record collected, into month files of its folder.
#include "cli_runtime.h"
#include "options.h"

namespace kelmos::cli {

int RunCollect(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
