// kelmos instant [--count N]: the instantaneous values of MLMOMENTAN, one table a second,
// N tables (default: until Ctrl-C).
#include <cstdio>
#include <string>

#include "data/instant_values.h"
#include "model/station_link.h"
#include "data/mean_download.h"
#include "data_cmd.h"
#include "exit_codes.h"
#include "recording_front_end.h"
#include "session.h"
#include "station_link.h"

namespace kelmos::cli {

namespace {

// "Datum / Zeit : DD.MM.YYYY    HH.NN.SS", then a line per configured row: module,
// channel, sensor, value (right-aligned) and unit; a blank line after the table.
void PrintView(const InstantView& view) {
  std::string table = "Datum / Zeit : " + view.dateTime + "\n";
  for (const InstantRow& row : view.rows) {
    const int length = std::snprintf(nullptr, 0, "%-3s %-5s %-16s %12s %s", row.module.c_str(), row.channel.c_str(),
                                     row.sensor.c_str(), row.value.c_str(), row.unit.c_str());
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(line.data(), line.size(), "%-3s %-5s %-16s %12s %s", row.module.c_str(), row.channel.c_str(),
                  row.sensor.c_str(), row.value.c_str(), row.unit.c_str());
    line.pop_back();
    table += line + "\n";
  }
  PrintLine(table);
}

}  // namespace

int RunInstant(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1) throw UsageError("instant: usage: instant [--count N]");
  RefuseLinkOptions(options, "instant");
  CliSession session(runtime, options);
  if (!session.Open() || !session.SelectLinkDefinitions()) return NoLinkExit(session, options);
  AppState& app = session.app();
  RecordingFrontEnd ui(session.rt().ui);
  const Runtime rt = WithFrontEnd(session.rt(), ui);
  InstantView view = PrepareInstantView(session.store(), app.current.station);
  int shown = 0;
  const auto show = [&](const InstantView& refreshed) {
    PrintView(refreshed);
    // The last table wanted ends the loop as the window's close button does.
    if (options.count && ++shown >= *options.count) rt.flags.CancelRequested = true;
  };
  const GetStationOutcome outcome = Do_Get_Station(rt, app.language, app.current.station, app.current.modem,
                                                   [&](StationLink& link) { Do_MomentanWert(rt, link, view, show); });
  if (CancelSignalled() || outcome == GetStationOutcome::Cancelled) return kExitCancelled;
  if (outcome == GetStationOutcome::PortFailed) return kExitNoLink;
  return outcome == GetStationOutcome::Ran ? kExitDone : kExitRefused;
}

}  // namespace kelmos::cli
