#pragma once
// kelmos rain --from YYYY-MM --to YYYY-MM [-o FILE]: the precipitation events of the
// months into one CSV file, as the window "Niederschlag Einzelwerte" downloads them.
#include <span>
#include <string>

#include "cli_runtime.h"
#include "options.h"

namespace kelmos::cli {

int RunRain(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
