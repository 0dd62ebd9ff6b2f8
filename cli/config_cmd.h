#pragma once
// The configuration transfers of the station window on the current station:
// `config send`, `config fetch [--as NAME]`, `config identify`.
#include <span>
#include <string>

#include "options.h"
#include "session.h"

namespace kelmos::cli {

int RunConfigCommand(CliSession& session, const CliOptions& options);

}  // namespace kelmos::cli
