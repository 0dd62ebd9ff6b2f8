// kelmos last: the newest mean value as the text of MLGETLASTMW.
#include <cstdio>
#include <string>

#include "data/last_mean.h"
#include "data_cmd.h"
#include "exit_codes.h"
#include "recording_front_end.h"
#include "session.h"
#include "base/language.h"
#include "station_link.h"

namespace kelmos::cli {

int RunLast(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1) throw UsageError("last takes no operands");
  RefuseLinkOptions(options, "last");
  CliSession session(runtime, options);
  if (!session.Open() || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  AppState& app = session.app();
  RecordingFrontEnd ui(session.rt().ui);
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  const std::string text = QueryLastMean(rt, session.store(), app.language, app.current.station, app.current.modem);
  if (!text.empty()) {
    PrintLine(MessageLines(text));
    return kExitDone;
  }
  if (CancelSignalled()) return kExitCancelled;
  if (ui.ShowedStartingWith(ComPortErrorText(app.language))) return kExitNoLink;
  // A logger without any mean value yet answered as it should: an information, no failure.
  for (const MessageRequest& shown : ui.shown)
    if (shown.icon == MsgIcon::Information) return kExitDone;
  return kExitRefused;
}

}  // namespace kelmos::cli
