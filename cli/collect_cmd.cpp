/*
 * Collects mean values and events from stations one after another and prints one summary per
 * station. RunCollect checks the options, opens the session and holds a lock on the data directory
 * for the whole run. The station names come from the words, with the stored station list appended
 * for --all. Each station is looked up, linked through Do_Get_Station and read by
 * CollectStationData into its folder under the output directory. A failed station gets one retry
 * after the others, and the summaries and the exit code follow from the outcomes.
 */
#include "collect_cmd.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/ole_date.h"
#include "data/collect_files.h"
#include "data/collect_station.h"
#include "data/mean_download.h"
#include "date_text.h"
#include "definitions.h"
#include "exit_codes.h"
#include "model/station_link.h"
#include "recording_front_end.h"
#include "session.h"
#include "station_link.h"
#include "store/definition_lists.h"

namespace kelmos::cli {

namespace {
namespace fs = std::filesystem;

// What one station's collection gave.
struct StationSummary {
  std::string name;
  bool ok = false;
  long records = 0;
  long events = 0;
  // Whole seconds from the start of the lookup to the end of the collection, including any link
  // set-up.
  long long seconds = 0;
  // Empty exactly when the station succeeded.
  std::string reason;
};

// The link outcome is checked first; the collection's failure matters only when the link ran, and
// CollectFailure::None gives the empty reason that means success. For example, Ran with a
// card-code failure of 3 gives "card code 3".
std::string ReasonOf(GetStationOutcome outcome, const CollectResult& result) {
  switch (outcome) {
    case GetStationOutcome::PortFailed: return "link failed";
    case GetStationOutcome::Cancelled: return "cancelled";
    case GetStationOutcome::LoggerFailed: return "logger check failed";
    case GetStationOutcome::NoAnswer: return "no answer";
    case GetStationOutcome::OtherStation: return "identity mismatch";
    case GetStationOutcome::Ran: break;
  }
  switch (result.failure) {
    case CollectFailure::None: return {};
    case CollectFailure::NoAnswer: return "no answer";
    case CollectFailure::CardCode: return "card code " + std::to_string(result.cardCode);
    case CollectFailure::FileFault: return "file fault";
    case CollectFailure::Cancelled: return "cancelled";
  }
  return {};
}

std::vector<std::string> StationsToCollect(CliSession& session, const CliOptions& options) {
  // The words after "collect" are station names; with --all the stored names are appended after
  // them without removing duplicates, so a name given both ways is collected twice.
  std::vector<std::string> names(options.words.begin() + 1, options.words.end());
  if (options.collectAll) {
    std::vector<std::string> stored;
    int count = 0;
    LoadStatArray(session.store(), stored, count);
    // Bounded by both the reported count and the vector's size; each stored name is converted from
    // CP1252 to UTF-8.
    for (int k = 0; k < count && k < static_cast<int>(stored.size()); ++k)
      names.push_back(Cp1252ToUtf8(stored[static_cast<std::size_t>(k)]));
  }
  return names;
}

StationSummary CollectStation(CliSession& session, const std::string& name, const fs::path& outDir,
                              std::optional<double> from) {
  StationSummary summary;
  summary.name = name;
  const double began = session.rt().clock.Now();
  AppState& app = session.app();
  const auto record = FindDefinition(session.store(), RecordKind::Station, name);
  if (!record) {
    // "not stored" is also the reason RunCollect uses to exclude a station from the retry.
    summary.reason = "not stored";
    return summary;
  }
  StationRecord station;
  std::copy(record->begin(), record->end(), station.bytes.begin());
  // The same folder name serves the output subfolder and the state file in the current directory.
  const std::string folder = CollectFolderName(name);
  CollectContext context{session.rt(), app.language, session.store(), station, app.csv,
                         outDir / folder, CollectStateFile(fs::current_path(), folder), fs::current_path(), from};
  CollectResult result;
  const GetStationOutcome outcome = Do_Get_Station(session.rt(), app.language, station, app.current.modem,
                                                   [&](StationLink& link) { result = CollectStationData(context, link.cs()); });
  summary.records = result.records;
  summary.events = result.events;
  summary.reason = ReasonOf(outcome, result);
  summary.ok = summary.reason.empty();
  summary.seconds = SecondsBetween(began, session.rt().clock.Now());
  return summary;
}

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintSummaries(const std::vector<StationSummary>& summaries, bool json) {
  if (json) {
    std::string text = "{\"stations\":[";
    for (std::size_t k = 0; k < summaries.size(); ++k) {
      const StationSummary& s = summaries[k];
      // A comma goes before every entry but the first; reason is JSON null for a station that
      // succeeded.
      text += (k ? "," : "") + std::string("{\"name\":") + JsonText(s.name) + ",\"result\":\"" +
              (s.ok ? "ok" : "failed") + "\",\"records\":" + std::to_string(s.records) +
              ",\"events\":" + std::to_string(s.events) + ",\"seconds\":" + std::to_string(s.seconds) +
              ",\"reason\":" + (s.ok ? "null" : JsonText(s.reason)) + "}";
    }
    PrintLine(text + "]}");
  } else {
    for (const StationSummary& s : summaries) {
      // One tab-separated line per station, e.g. "Alpha\tfailed\t0 records\t0 events\t12 s\tno
      // answer"; the reason column appears only on failure.
      PrintLine(s.name + "\t" + (s.ok ? "ok" : "failed") + "\t" + std::to_string(s.records) + " records\t" +
                std::to_string(s.events) + " events\t" + std::to_string(s.seconds) + " s" + (s.ok ? "" : "\t" + s.reason));
    }
  }
  std::fflush(stdout);
}

}  // namespace

int RunCollect(CliRuntime& runtime, const CliOptions& options) {
  // A single word is just "collect", which names no station.
  if (options.words.size() < 2 && !options.collectAll)
    throw UsageError("collect: name the stations or give --all");
  if (options.sinceLast && options.from) throw UsageError("collect: --since-last and --from exclude each other");
  // --from is turned into a date before the session is opened, so a bad date is reported before
  // anything is opened.
  const std::optional<double> from =
      options.from ? std::optional<double>(PeriodDate("--from", *options.from, true)) : std::nullopt;
  RefuseLinkOptions(options, "collect");
  CliSession session(runtime, options);
  if (!session.Open()) return NoLinkExit(session, options);
  // The lock lives until RunCollect returns, covering every station and retry; when it is not
  // held, nothing is collected.
  const CollectLock lock(fs::current_path());
  if (!lock.Held()) {
    WriteMessage("kelmos: another collection runs in this data directory");
    return kExitRefused;
  }
  // Without --out-dir, output goes to "collected" under the current directory.
  const fs::path outDir = options.outDir ? fs::path(*options.outDir) : fs::current_path() / "collected";
  const std::vector<std::string> names = StationsToCollect(session, options);
  std::vector<StationSummary> summaries;
  for (const std::string& name : names) summaries.push_back(CollectStation(session, name, outDir, from));
  // A station that failed gets one more try after the others.
  for (StationSummary& summary : summaries) {
    // Stations that are not stored are not retried, and no retry starts once a cancel was
    // signalled. The retry's summary replaces the first one, but the records and events of both
    // tries are added together (120 then 30 gives 150), while seconds and reason are the retry's
    // own.
    if (!summary.ok && summary.reason != "not stored" && !CancelSignalled()) {
      StationSummary again = CollectStation(session, summary.name, outDir, from);
      again.records += summary.records;
      again.events += summary.events;
      summary = again;
    }
  }
  PrintSummaries(summaries, options.json);
  // A cancel gives the cancelled code even when every station succeeded; otherwise any failed
  // station makes the run refused.
  if (CancelSignalled()) return kExitCancelled;
  for (const StationSummary& summary : summaries)
    if (!summary.ok) return kExitRefused;
  return kExitDone;
}

}  // namespace kelmos::cli
