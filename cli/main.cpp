// kelmos: the command line of KELMOS-Commander.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
#include "collect_cmd.h"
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
#include "print_cmd.h"

namespace kelmos::cli {
namespace {

// Every usage error ends here with exit code 2 and a pointer to --help.
int UsageFailure(const std::string& message) {
  WriteMessage("kelmos: " + message + "\nTry 'kelmos --help'.");
  return kExitUsage;
}

// Changes into the data directory, creating it when missing. False, with a message, when
// no file can be made there: the record files, settings and downloads all live in it.
bool EnterDataDirectory(const std::string& dir) {
  // The same error_code is passed to both calls, and current_path clears it on success, so a
  // failed create stops the run only when the directory then cannot be entered.
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::filesystem::current_path(dir, error);
  // A directory that cannot be entered is a usage error (exit 2); one that can be entered but not
  // written returns false (exit 1).
  if (error) throw UsageError("cannot use data directory '" + dir + "': " + error.message());
  std::string probe = "./.kelmos-probe-XXXXXX";
  // mkstemp replaces the six X's and creates a new file, so the probe never overwrites an existing
  // one; it is closed and removed at once.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    WriteMessage("kelmos: cannot write in data directory '" + dir + "': " + std::strerror(errno));
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// A password on the command line is seen by every user of the computer.
void WarnOfPasswordInOption(const CliOptions& options) {
  // This only warns; the run goes on with the password.
  if (options.lan && ConnInfoHasPassword(*options.lan))
    WriteMessage("kelmos: warning: --lan carries a password, which other users can see; "
                 "put it in KELMOS.SRV (mode 0600) or the PostgreSQL password file");
}

// --lang must name German or a language file of the working or the installed directory.
void CheckLanguageOption(const CliOptions& options) {
  if (!options.language) return;
  // Built on the working directory, which is the data directory by now when one was given.
  Language language(std::filesystem::current_path(), SourceLanguageDirectory());
  std::string name = *options.language;
  // The name is upper-cased before lookup, so "en" is looked up as "EN".
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  language.SetCurrent(name);
  // Accepted only when the name is bare and is either German or has a language file.
  if (!IsBareLanguageName(name) || (!language.IsGerman() && language.LanguageFile().empty()))
    throw UsageError("--lang: no language '" + *options.language + "'");
}

int RunLoggerCommand(CliRuntime& runtime, const CliOptions& options, const LoggerCommand& command) {
  CliSession session(runtime, options);
  const bool anyStation = options.words[0] == "station-number";
  const auto cs = LinkOf(session, options, anyStation);
  // Without a link no session to the logger is attempted; NoLinkExit decides the exit code.
  if (!cs) return NoLinkExit(session, options);
  // A port failure is reported in the session's message language.
  return RunOnLogger(runtime, *cs, command, session.MessageLanguage());
}

// Runs the chosen command of a group that needs the command line's runtime.
int RunInGroup(CliRuntime& runtime, const CliOptions& options) {
  // The groups in this switch get the runtime and build what they need themselves; the rest share
  // the one CliSession made below.
  switch (options.group) {
    case CommandGroup::Card: return RunCardRead(runtime, options);
    case CommandGroup::Rain: return RunRain(runtime, options);
    case CommandGroup::Collect: return RunCollect(runtime, options);
    case CommandGroup::Maintenance: return RunMaintenanceCommandLine(runtime, options);
    // value() throws std::bad_optional_access when no clock command matches, which main reports
    // with exit code 1.
    case CommandGroup::Clock: return RunLoggerCommand(runtime, options, FindClockCommand(options.words).value());
    case CommandGroup::Data: return RunDataCommand(runtime, options);
    case CommandGroup::CsvFormat: return RunCsvFormat(runtime, options);
    default: break;
  }
  CliSession session(runtime, options);
  switch (options.group) {
    case CommandGroup::Config: return RunConfigCommand(session, options);
    case CommandGroup::Use: return RunUse(session, options);
    case CommandGroup::DemoStation: return RunDemoStation(session, options);
    case CommandGroup::Print: return RunPrintCommand(session, options);
    // Every remaining group goes to RunDefinitionCommand, which expects a definition word as the
    // first word.
    default: return RunDefinitionCommand(session, options);
  }
}

int Run(const std::vector<std::string>& args) {
  const ParsedArguments parsed = ParseArguments(args);
  // When parsing yields text to print, it is printed and nothing else runs, not even the
  // data-directory step.
  if (parsed.text) {
    std::fputs(parsed.text->c_str(), stdout);
    return kExitDone;
  }
  const CliOptions& options = parsed.options;
  // The warning comes first, so it appears even when a later step fails.
  WarnOfPasswordInOption(options);
  // The data directory is entered first because the language check and the master password both
  // look in the working directory.
  if (options.dataDir && !EnterDataDirectory(*options.dataDir)) return kExitRefused;
  CheckLanguageOption(options);
  // The master password is asked in the data directory, whose KELMOS.MST holds it.
  if (options.master) EnterMasterMode();
  // The master-password command returns before the runtime exists, so no link trace is started for
  // it.
  if (options.group == CommandGroup::MasterPassword) return RunMasterPasswordCommand(options);
  CliRuntime runtime(options.assumeYes);
  // A trace file that cannot be written stops the run as a usage error before any command starts.
  if (options.link.traceFile && !runtime.StartLinkTrace(*options.link.traceFile))
    throw UsageError("--trace: cannot write '" + *options.link.traceFile + "'");
  return RunInGroup(runtime, options);
}

}  // namespace
}  // namespace kelmos::cli

int main(int argc, char** argv) {
  try {
    // argv[0], the program name, is left out of the arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kelmos::cli::Run(args);
  } catch (const kelmos::cli::UsageError& error) {
    // UsageError exits with 2 and the --help hint; any other standard exception exits with 1 and
    // its text; anything else exits with 1 and a fixed line.
    return kelmos::cli::UsageFailure(error.what());
  } catch (const std::exception& error) {
    kelmos::cli::WriteMessage(std::string("kelmos: ") + error.what());
    return kelmos::cli::kExitRefused;
  } catch (...) {
    std::fputs("kelmos: unexpected failure\n", stderr);
    return kelmos::cli::kExitRefused;
  }
}
