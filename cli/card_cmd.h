#pragma once
// kelmos card read [DIR] [--mean-out FILE] [--rain-out FILE] [--erase|--keep]: the card
// reader window MLREADCF on a card mounted at DIR (the folder that holds KELMOS/), by
// default the workstation's card directory.
#include <span>
#include <string>

#include "cli_runtime.h"
#include "options.h"

namespace kelmos::cli {

int RunCardRead(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
