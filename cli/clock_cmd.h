#pragma once
// The commands that need only a link: clock get, clock set, station-number.
#include <optional>
#include <span>
#include <string>

#include "logger_session.h"

namespace kelmos::cli {

// The logger command the words name, or nothing when they name none of these.
// Throws UsageError for a known command with wrong operands.
std::optional<LoggerCommand> FindClockCommand(std::span<const std::string> words);

}  // namespace kelmos::cli
