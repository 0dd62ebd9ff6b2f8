#include "session.h"

#include <cstdlib>
#include <filesystem>

#include "definitions.h"
#include "shell/startup.h"
#include "store/tsunami.h"

namespace kelmos::cli {

namespace {

// The desktop program's start switches ("HD", "DEBUG"), as this call's options set them. The words of the command
// (names, paths) are never looked at, so a station called "HD" changes nothing.
std::vector<std::string> SwitchArguments(const CliOptions& options) {
  std::vector<std::string> switches;
  if (options.localFiles) switches.emplace_back(kLocalFilesSwitch);
  if (options.storeTrace) switches.emplace_back(kStoreTraceSwitch);
  return switches;
}

SessionSetup SetupOf(const CliOptions& options) {
  SessionSetup setup;
  setup.arguments = SwitchArguments(options);
  setup.lanOption = options.lan;
  if (const char* env = std::getenv(kServerEnvVariable)) setup.serverEnv = std::string(env);
  setup.language = options.language;
  return setup;
}

}  // namespace

CliSession::CliSession(CliRuntime& runtime, const CliOptions& options)
    : runtime_(runtime), options_(options), app_(std::filesystem::current_path(), SourceLanguageDirectory()) {}

const Language& CliSession::MessageLanguage() {
  if (!opened_ && !languageChosen_) ChooseSessionLanguage(rt(), app_, options_.language);
  languageChosen_ = true;
  return app_.language;
}

CliSession::~CliSession() {
  if (opened_) CloseSession(app_);
}

bool CliSession::Open() {
  if (opened_) return app_.StoreOpen;
  opened_ = true;
  // --master is only accepted after the master password matched.
  app_.MasterMode = options_.master;
  const bool open = OpenSession(rt(), app_, SetupOf(options_), std::filesystem::current_path());
  app_.MasterMode = options_.master;
  // A refused operation is reported by the command itself; its trace only with --debug.
  if (app_.store) app_.store->TraceFailures = options_.storeTrace;
  // Settings that could not be read (their message has been written) would give files in
  // a format nobody chose.
  return open && app_.CsvSettingsRead;
}

bool CliSession::SelectLinkDefinitions() {
  const std::string stationName = options_.station.value_or(app_.workstation.record.CurrentStationName());
  if (!IsAssignedName(stationName)) {
    WriteMessage("kelmos: no current station: choose one with 'kelmos use STATION' or give --station NAME");
    return false;
  }
  const auto station = FindDefinition(store(), RecordKind::Station, stationName);
  if (!station) {
    WriteMessage("kelmos: station '" + stationName + "' is not stored");
    return false;
  }
  std::copy(station->begin(), station->end(), app_.current.station.bytes.begin());

  // Without --modem the workstation's modem stands, as GetSetArbeitsplatz loaded it.
  if (!options_.modem) return true;
  const auto modem = FindDefinition(store(), RecordKind::Modem, *options_.modem);
  if (!modem) {
    WriteMessage("kelmos: modem '" + *options_.modem + "' is not stored");
    return false;
  }
  std::copy(modem->begin(), modem->end(), app_.current.modem.bytes.begin());
  return true;
}

}  // namespace kelmos::cli
