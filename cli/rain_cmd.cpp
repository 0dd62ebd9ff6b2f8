/*
 * Runs the precipitation download from the command line. It checks the month range, opens the
 * session, and picks the target file and the link definitions. It then drives the same start
 * routine the desktop window uses, behind a download front end that shows progress. The exit code
 * comes from the start outcome and result unless cancel was signalled. The front end's final
 * status and result text are printed, and the download file is kept only on success.
 */
#include "rain_cmd.h"

#include <cstdio>
#include <filesystem>

#include "base/bytes.h"
#include "data/rain_download.h"
#include "download_file.h"
#include "download_front_end.h"
#include "exit_codes.h"
#include "session.h"
#include "base/language.h"
#include "model/workstation.h"
#include "station_link.h"

namespace kelmos::cli {

namespace {

// "YYYY-MM" as the window's list text "MM.YYYY".
std::string MonthListText(const std::string& option, const std::string& text) {
  // "2024-03" becomes "03.2024", the form RainMonthOfText parses.
  const std::string listText = text.size() == 7 && text[4] == '-' ? text.substr(5, 2) + "." + text.substr(0, 4) : "";
  if (!RainMonthOfText(listText)) throw UsageError(option + ": expected YYYY-MM, got '" + text + "'");
  return listText;
}

// 0 only for a download that ran through: no card state of the logger (other than a
// month without a file), no month whose size or blocks failed, the CSV file written.
int ExitOfRain(RainStartOutcome outcome, const RainDownloadResult& result) {
  // A signalled cancel takes precedence over however the download itself ended.
  return CancelSignalled() ? kExitCancelled : ExitOfDownload(RainDownloadEnd(outcome, result));
}

}  // namespace

int RunRain(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1 || !options.from || !options.to)
    throw UsageError("rain: usage: rain --from YYYY-MM --to YYYY-MM [-o FILE]");
  RefuseLinkOptions(options, "rain");
  const std::string start = MonthListText("--from", *options.from);
  const std::string end = MonthListText("--to", *options.to);
  // The dereference relies on MonthListText having already accepted both texts.
  const int first = *RainMonthOfText(start);
  const int last = *RainMonthOfText(end);
  if (last < first) throw UsageError("rain: --to lies before --from");
  // The month numbers are split as year*100+month. From 202311 to 202410 this gives 1*12+10-11 =
  // 11, one less than the twelve months covered.
  if ((last / 100 - first / 100) * 12 + last % 100 - first % 100 >= kRainMonthCount)
    throw UsageError("rain: at most 12 months in one download");

  CliSession session(runtime, options);
  // NoLinkExit chooses between the usage and refused codes, depending on whether the store opened.
  if (!session.Open()) return NoLinkExit(session, options);
  const std::optional<std::string> file = DownloadFileOf(session, options.output, WorkstationFile::PrecipitationEvents);
  if (!file || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  AppState& app = session.app();
  DownloadFrontEnd ui(session.rt().ui, DownloadProgress::Events);
  // The runtime copy routes the core's messages and progress to the download front end.
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  RainDownloadContext context{rt, app.language, app.current.station, app.current.modem, app.csv,
                              *file, std::filesystem::current_path(), start, end,
                              {}};
  RainDownloadResult result;
  const RainStartOutcome outcome = MLREW_CMDSTART_BN_CLICKED(context, nullptr, &result);
  // Progress is ended before any text is printed, so the result lines do not mix with progress
  // output.
  ui.EndProgress();
  const int exitCode = ExitOfRain(outcome, result);
  if (!ui.result().empty()) {
    // The last status is written only when it differs from the result, so the same text is not
    // printed twice.
    if (ui.lastStatus() != ui.result()) WriteMessage(ui.lastStatus());
    PrintLine(TrimBlanks(ui.result()));
  }
  // The download file is kept only when the whole download succeeded.
  if (exitCode == kExitDone) KeepDownloadFile(session, *file, WorkstationFile::PrecipitationEvents);
  return exitCode;
}

}  // namespace kelmos::cli
