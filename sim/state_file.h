#pragma once
// The simulator's state file: plain text, one "key = value" line per item, "#" comments
// and blank lines ignored. Records are hex bytes (blanks between them optional):
//   address = 1              station number the logger answers to (0..65535)
//   critical-error = 0       0..255, 0 = none
//   card = yes               yes or no
//   identity = ...           128 bytes
//   station = ...            298 bytes
//   precipitation = ...      99 bytes
//   channel.1 .. channel.34  99 bytes each
//   virtual.1 .. virtual.10  155 bytes each
//   module.1, module.2       552 bytes each
// A key that is left out keeps its factory value; an unknown or repeated key, a bad
// number or a record of the wrong size makes the whole file malformed.
#include <filesystem>
#include <string>

#include "config_image.h"

namespace kelmos::sim {

std::string FormatStateFile(const LoggerState& state);
// Reads text over state (which holds the factory values). Returns an empty string on
// success, else what is wrong ("line 4: station needs 298 bytes, has 297").
std::string ParseStateFile(const std::string& text, LoggerState& state);

// Loads the file over state; an error text when it cannot be read or is malformed.
std::string LoadStateFile(const std::filesystem::path& file, LoggerState& state);
// Replaces the file through a temporary file; false when it could not be written.
bool SaveStateFile(const std::filesystem::path& file, const LoggerState& state);

// The command line's card and critical-error settings hold for one run only: the state as
// the file keeps it is the running state with those two taken from the state the run
// started with (the file's, else the factory's). No command changes either of them.
LoggerState StateToKeep(const LoggerState& running, const LoggerState& started);

}  // namespace kelmos::sim
