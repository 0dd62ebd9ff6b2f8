/*
 * Commands for settings kept outside the definitions. use records the station, an optional modem
 * and a card folder as the workstation's current choice. demo-station adds the demonstration
 * station through the shell. csv-format reads the CSV settings file and rewrites it when options
 * ask for a change. use and demo-station need the opened store; csv-format needs only the
 * session's message language.
 */
#include "settings_cmd.h"

#include <cstdio>
#include <filesystem>

#include "definitions.h"
#include "exit_codes.h"
#include "data/csv_settings.h"
#include "shell/demo_station.h"
#include "model/workstation.h"

namespace kelmos::cli {

int RunUse(CliSession& session, const CliOptions& options) {
  if (options.words.size() != 2) throw UsageError("use: usage: use STATION [--modem NAME] [--card-dir DIR]");
  const std::string& stationName = options.words[1];
  if (!session.Open()) return kExitRefused;
  RecordStore& store = session.store();
  // Both names are checked before anything changes, so an unknown modem leaves the station choice
  // untouched as well.
  if (!FindDefinition(store, RecordKind::Station, stationName)) {
    WriteMessage("kelmos: station '" + stationName + "' is not stored");
    return kExitRefused;
  }
  if (options.modem && !FindDefinition(store, RecordKind::Modem, *options.modem)) {
    WriteMessage("kelmos: modem '" + *options.modem + "' is not stored");
    return kExitRefused;
  }
  AppState& app = session.app();
  // The edits go to a copy, so a failing StoreCardDirectory leaves app.workstation as it was.
  WorkstationSettings settings = app.workstation;
  settings.record.SetCurrentStationName(stationName);
  if (options.modem) settings.record.SetCurrentModemName(*options.modem);
  if (options.cardDir && !StoreCardDirectory(session.rt().ui, settings, *options.cardDir)) return kExitRefused;
  app.workstation = settings;
  GetSetArbeitsplatz(session.rt(), store, app.language, app.workstation, app.current, 1);
  return kExitDone;
}

int RunDemoStation(CliSession& session, const CliOptions& options) {
  const auto logger = options.words.size() == 2 ? ParseDemoLogger(options.words[1]) : std::nullopt;
  if (!logger) throw UsageError("demo-station: usage: demo-station HOST:PORT");
  if (!session.Open()) return kExitRefused;
  // Every outcome except Failed prints the station name, a tab and a word, and exits 0.
  switch (AddDemoStation(session.rt(), session.app(), *logger, std::filesystem::current_path())) {
    case DemoStation::Created: PrintLine(std::string(kDemoStationName) + "\tinserted"); return kExitDone;
    case DemoStation::Refreshed: PrintLine(std::string(kDemoStationName) + "\trefreshed"); return kExitDone;
    case DemoStation::AlreadyThere: PrintLine(std::string(kDemoStationName) + "\tkept"); return kExitDone;
    case DemoStation::Failed: break;
  }
  return kExitRefused;
}

int RunCsvFormat(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 1) throw UsageError("csv-format: usage: csv-format [--decimal point|comma] [--date dmy|mdy]");
  CliSession session(runtime, options);
  const Language& language = session.MessageLanguage();
  const std::filesystem::path dir = std::filesystem::current_path();
  CsvSettings settings;
  // Only an outright Failed read stops the command here, while the store step below must return
  // Done.
  if (GetSetCSV(runtime.rt(), settings, 0, dir, &language) == CsvSettingsOutcome::Failed) return kExitRefused;
  if (options.decimal || options.dateOrder) {
    // Any value other than "comma" gives 0 (point), and any other than "mdy" gives 0 (dmy).
    if (options.decimal) settings.CsvSeparators = *options.decimal == "comma" ? 1 : 0;
    if (options.dateOrder) settings.CsvDateFormat = *options.dateOrder == "mdy" ? 1 : 0;
    if (GetSetCSV(runtime.rt(), settings, 1, dir, &language) != CsvSettingsOutcome::Done) return kExitRefused;
  }
  // The settings are printed even when nothing changed, for example "Decimal: comma" and "Date:
  // dmy" on two lines.
  PrintLine(std::string("Decimal: ") + (settings.CsvSeparators == 0 ? "point" : "comma") +
            "\nDate: " + (settings.CsvDateFormat == 0 ? "dmy" : "mdy"));
  return kExitDone;
}

}  // namespace kelmos::cli
