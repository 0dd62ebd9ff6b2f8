// kelmos status [--clear]: the status list of MLSTATUSCODE for the current station, or
// "Statusfile löschen".
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/critical_check.h"
#include "data/status_codes.h"
#include "data_cmd.h"
#include "exit_codes.h"
#include "session.h"
#include "station_link.h"

namespace kelmos::cli {

int RunStatus(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1) throw UsageError("status: usage: status [--clear]");
  RefuseLinkOptions(options, "status");
  const std::filesystem::path workDir = std::filesystem::current_path();
  // --clear is handled before the session opens, so it needs no current station or link. Only a
  // result of 1 counts as done.
  if (options.clear) return MLSTATUSCODE_CMDCLEAR(runtime.rt(), workDir) == 1 ? kExitDone : kExitRefused;
  CliSession session(runtime, options);
  if (!session.Open() || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  // A problem with the status file is reported and refuses the command before any list is read.
  if (const auto problem = StatusFileProblemText(&session.app().language, workDir)) {
    WriteMessage(*problem);
    return kExitRefused;
  }
  // The station number is narrowed to 16 bits for the lookup.
  const auto number = static_cast<std::uint16_t>(session.app().current.station.StationNumber());
  const auto text = StatusCodeListText(session.rt(), workDir, number);
  // No text at all means cancelled. An empty text prints nothing but still exits done.
  if (!text) return kExitCancelled;
  if (!text->empty()) PrintLine(MessageLines(*text));
  return kExitDone;
}

}  // namespace kelmos::cli
