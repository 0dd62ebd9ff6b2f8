// kelmos mean --from 'YYYY-MM-DD[ HH:MM]' --to YYYY-MM-DD [-o FILE]: the mean-value
// download of MLMITTELWERT into the CSV file.
#include <cstdio>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "data/mean_download.h"
#include "data_cmd.h"
#include "date_text.h"
#include "download_file.h"
#include "download_front_end.h"
#include "exit_codes.h"
#include "logger_session.h"
#include "session.h"
#include "base/language.h"
#include "model/workstation.h"
#include "station_link.h"

namespace kelmos::cli {

namespace {

// The end of the download: its final message on standard error, the result line on
// standard output. A request that failed without the logger's code leaves no final
// message in the window; here it says that the logger did not answer.
void ReportEnd(const DownloadFrontEnd& ui, DownloadEnd end) {
  if (ui.result().empty()) return;
  if (end == DownloadEnd::NoAnswer) WriteMessage(kNoAnswerText);
  else if (!ui.lastStatus().empty()) WriteMessage(ui.lastStatus());
  PrintLine(TrimBlanks(ui.result()));
}

}  // namespace

int RunMean(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1 || !options.from || !options.to)
    throw UsageError("mean: usage: mean --from 'YYYY-MM-DD[ HH:MM]' --to YYYY-MM-DD [-o FILE]");
  RefuseLinkOptions(options, "mean");
  const double start = PeriodDate("--from", *options.from, true);
  const double end = MeanPeriodTime(PeriodDate("--to", *options.to, false), 23.0 / 24 + 59.0 / 1440);
  if (start > end) throw UsageError("mean: --from lies after the end of the --to day");

  CliSession session(runtime, options);
  if (!session.Open()) return NoLinkExit(session, options);
  const std::optional<std::string> file = DownloadFileOf(session, options.output, WorkstationFile::MeanValues);
  if (!file || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  AppState& app = session.app();
  DownloadFrontEnd ui(session.rt().ui);
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  MeanDownloadContext context{rt, app.language, session.store(), app.current.station, app.current.modem,
                              app.csv, *file, std::filesystem::current_path(), start, end};
  MeanDownloadResult result;
  const MeanStartOutcome outcome = MLMITTELWERT_CMDSTART_BN_CLICKED(context, nullptr, &result);
  ui.EndProgress();
  const DownloadEnd ending = MeanDownloadEnd(outcome, result);
  ReportEnd(ui, ending);
  const int exitCode = CancelSignalled() ? kExitCancelled : ExitOfDownload(ending);
  if (exitCode == kExitDone) KeepDownloadFile(session, *file, WorkstationFile::MeanValues);
  return exitCode;
}

}  // namespace kelmos::cli
