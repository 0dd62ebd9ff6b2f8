#pragma once
// The workstation and CSV settings: `use STATION [--modem NAME] [--card-dir DIR]` and
// `csv-format [--decimal point|comma] [--date dmy|mdy]`.
#include <span>
#include <string>

#include "options.h"
#include "session.h"

namespace kelmos::cli {

int RunUse(CliSession& session, const CliOptions& options);

// `demo-station HOST:PORT`: the demonstration station of the run script, reaching a
// simulated logger; added only when missing, made current only when none is chosen.
int RunDemoStation(CliSession& session, const CliOptions& options);

// Needs no store: the settings file lies in the working directory. Exit 1 when the file
// could not be read or the change could not be stored (nothing is printed then).
int RunCsvFormat(CliRuntime& runtime, const CliOptions& options);

}  // namespace kelmos::cli
