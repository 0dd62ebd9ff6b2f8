// kelmos: the command line of KELMOS-Commander.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <cctype>
#include <optional>

#include "card_cmd.h"
#include "cli_runtime.h"
#include "definition_cmd.h"
#include "model/link_from_definitions.h"
#include "session.h"
#include "settings_cmd.h"
#include "base/language.h"
#include "store/server_settings.h"
#include "clock_cmd.h"
#include "config_cmd.h"
#include "data_cmd.h"
#include "maintenance_cmd.h"
#include "master.h"
#include "rain_cmd.h"
#include "station_link.h"
#include "exit_codes.h"
#include "link_options.h"
#include "logger_session.h"
#include "options.h"
#include "usage.h"

namespace kelmos::cli {
namespace {

int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "kelmos: %s\nTry 'kelmos --help'.\n", message.c_str());
  return kExitUsage;
}

// Changes into the data directory, creating it when missing.
void EnterDataDirectory(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::filesystem::current_path(dir, error);
  if (error) throw UsageError("cannot use data directory '" + dir + "': " + error.message());
}

// A password on the command line is seen by every user of the computer.
void WarnOfPasswordInOption(const CliOptions& options) {
  if (options.lan && ConnInfoHasPassword(*options.lan))
    WriteMessage("kelmos: warning: --lan carries a password, which other users can see; "
                 "put it in KELMOS.SRV (mode 0600) or the PostgreSQL password file");
}

// --lang must name German or a language file of the working or the installed directory.
void CheckLanguageOption(const CliOptions& options) {
  if (!options.language) return;
  Language language(std::filesystem::current_path(), SourceLanguageDirectory());
  std::string name = *options.language;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  language.SetCurrent(name);
  if (!IsBareLanguageName(name) || (!language.IsGerman() && language.LanguageFile().empty()))
    throw UsageError("--lang: no language '" + *options.language + "'");
}

int RunLoggerCommand(CliRuntime& runtime, const CliOptions& options, const LoggerCommand& command) {
  CliSession session(runtime, options);
  const bool anyStation = options.words[0] == "station-number";
  const auto cs = LinkOf(session, options, anyStation);
  if (!cs) return NoLinkExit(session, options);
  return RunOnLogger(runtime, *cs, command, session.MessageLanguage());
}

int Run(const std::vector<std::string>& args) {
  const CliOptions options = ParseArguments(args);
  if (options.help) {
    std::fputs(kUsageText, stdout);
    return kExitDone;
  }
  if (options.words.empty()) throw UsageError("no command given");
  WarnOfPasswordInOption(options);
  if (options.dataDir) EnterDataDirectory(*options.dataDir);
  CheckLanguageOption(options);
  // The master password is asked in the data directory, whose KELMOS.MST holds it.
  if (options.master) EnterMasterMode();
  const auto& words = options.words;
  if (IsMasterPasswordCommand(words)) return RunMasterPasswordCommand(options);
  if (IsCardCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    return RunCardRead(runtime, options);
  }
  if (IsRainCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    return RunRain(runtime, options);
  }
  if (IsConfigCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    CliSession session(runtime, options);
    return RunConfigCommand(session, options);
  }
  if (IsMaintenanceCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    return RunMaintenanceCommandLine(runtime, options);
  }
  if (const auto command = FindClockCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    return RunLoggerCommand(runtime, options, *command);
  }
  if (IsDataCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    return RunDataCommand(runtime, options);
  }
  if (IsCsvFormatCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    return RunCsvFormat(runtime.rt(), options);
  }
  if (IsDefinitionCommand(words) || IsUseCommand(words) || IsDemoStationCommand(words)) {
    CliRuntime runtime(options.assumeYes);
    CliSession session(runtime, options);
    if (IsDemoStationCommand(words)) return RunDemoStation(session, options);
    return IsUseCommand(words) ? RunUse(session, options) : RunDefinitionCommand(session, options);
  }
  throw UsageError("unknown command '" + words[0] + "'");
}

}  // namespace
}  // namespace kelmos::cli

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kelmos::cli::Run(args);
  } catch (const kelmos::cli::UsageError& error) {
    return kelmos::cli::UsageFailure(error.what());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelmos: %s\n", error.what());
    return kelmos::cli::kExitRefused;
  } catch (...) {
    std::fputs("kelmos: unexpected failure\n", stderr);
    return kelmos::cli::kExitRefused;
  }
}
