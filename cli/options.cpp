/*
 * Builds the CLI11 command tree and turns the argument list into CliOptions. The every-command
 * options and the link options sit on the top-level app and write into the same CliOptions through
 * callbacks as they are parsed. AddCommands adds the command levels and records in a CommandTable
 * which apps are runnable commands and what link use each has. After a successful parse, the chain
 * of parsed subcommands gives the command words, and the table entry decides the group and which
 * link options are allowed. Help and version requests return a text instead of a command.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include "command_tree.h"
#include "option_values.h"

#ifndef KELMOS_VERSION
// Used as the version text when the macro is not defined.
#define KELMOS_VERSION "unknown"
#endif

namespace kelmos::cli {

namespace {

// Shown as the footer of the top-level help.
const char* const kCommandOverview =
    "Commands (each takes --help):\n"
    "  clock get                          print the logger clock (YYYY-MM-DD HH:MM:SS)\n"
    "  clock set [YYYY-MM-DD HH:MM:SS]    set the logger clock (default: now), verified by read-back\n"
    "  station-number                     print the number of the connected logger\n"
    "  station|sensor|modem list          one name per line, key order\n"
    "  station|sensor|modem show NAME     every field of the definition\n"
    "  station|sensor|modem delete NAME   delete the definition\n"
    "  station|sensor import FILE [--overwrite]   import an export file (.STA/.SEN)\n"
    "  station|sensor export FILE [NAME...]       export definitions (default: all)\n"
    "  use STATION [--modem NAME] [--card-dir DIR]  store the workstation's current station\n"
    "  demo-station HOST:PORT  add or refresh the demo station DEMO-LOGGER and its sensors\n"
    "  csv-format [--decimal point|comma] [--date dmy|mdy]  show or store the CSV format\n"
    "  config send [--yes]                send the current station's configuration\n"
    "  config fetch [--as NAME] [--yes]   retrieve the logger's configuration into a station\n"
    "  config identify                    print StationNumber: and StationName: of the logger\n"
    "  reboot | factory-reset --yes | clear-card --yes   maintenance commands\n"
    "  identity get                       print the logger's identity record\n"
    "  identity set --article A --serial S --date 'YYYY-MM-DD HH:MM:SS' [--comment C]  (--master)\n"
    "  critical-error                     print the logger's critical error (exit 0: none)\n"
    "  instant [--count N]                the instantaneous values once a second (N tables; default until Ctrl-C)\n"
    "  last                               the last mean value as text\n"
    "  mean --from 'YYYY-MM-DD[ HH:MM]' --to YYYY-MM-DD [-o FILE]  mean values of the period into the CSV file\n"
    "  status [--clear]                   the status list of the current station, or delete the status file\n"
    "  view FILE                          a CSV file of the program as an aligned table\n"
    "  rain --from YYYY-MM --to YYYY-MM [-o FILE]  precipitation events of the months (at most 12) into the CSV file\n"
    "  card read [DIR] [--mean-out FILE] [--rain-out FILE] [--erase|--keep]  read a logger card mounted at DIR\n"
    "                                     (the folder holding KELMOS/; default: the workstation's card directory)\n"
    "  master-password set                store a new master password (--master)\n"
    "\n"
    "Without link options a logger command uses the current station's link; the other commands\n"
    "take no link options. Options may stand before or after the command words.\n"
    "\n"
    "Exit codes: 0 done, 1 the logger refused or did not answer, 2 wrong usage,\n"
    "3 the link could not be opened, 130 cancelled.";

// Each name must be one that AddLinkOptions adds with LinkUse::All, because CheckLinkOptions looks
// each one up with get_option on the top-level app, and CLI11 throws for an unknown name.
const std::vector<std::string> kLinkOptionNames = {"--tcp",     "--serial",  "--baud",    "--rtscts",
                                                   "--address", "--timeout", "--retries", "--no-wake",
                                                   "--trace"};

void AddEveryCommandOptions(CLI::App& app, CliOptions& o) {
  // value registers an option whose string is handed to apply together with the shared CliOptions,
  // so checks such as NonEmpty run as the option is parsed. flag sets a bool member through a
  // pointer to member.
  const auto value = [&app, &o](const std::string& names, const std::string& valueName, const std::string& description,
                                std::function<void(CliOptions&, const std::string&)> apply) {
    app.add_option_function<std::string>(names, [&o, apply](const std::string& v) { apply(o, v); }, description)
        ->type_name(valueName);
  };
  const auto flag = [&app, &o](const std::string& name, const std::string& description, bool CliOptions::*member) {
    app.add_flag_callback(name, [&o, member] { o.*member = true; }, description);
  };
  value("-d,--data-dir", "DIR", "work in DIR (created when missing)",
        [](CliOptions& opt, const std::string& v) { opt.dataDir = v; });
  flag("--hd", "use the local record files even when a record server is set", &CliOptions::localFiles);
  value("--lan", "CONNINFO", "use the record server of this connection string",
        [](CliOptions& opt, const std::string& v) { opt.lan = NonEmpty("--lan", v); });
  value("--lang", "NAME", "messages in this language (this call only)",
        [](CliOptions& opt, const std::string& v) { opt.language = NonEmpty("--lang", v); });
  value("-s,--station", "NAME", "current station for this call (nothing stored)",
        [](CliOptions& opt, const std::string& v) { opt.station = NonEmpty("--station", v); });
  value("--modem", "NAME", "current modem for this call (nothing stored; stored by 'use')",
        [](CliOptions& opt, const std::string& v) { opt.modem = NonEmpty("--modem", v); });
  flag("--master", "master mode (needs the master password)", &CliOptions::master);
  flag("--yes", "answer every question Yes", &CliOptions::assumeYes);
  flag("--debug", "trace every record-store operation on standard error", &CliOptions::storeTrace);
}

// "clock get: " for the deepest command that the arguments reached.
std::string CommandPrefix(const CLI::App& app) {
  std::string path;
  // get_subcommands lists only parsed subcommands, so this follows the first one down each level.
  // "kelmos clock get" gives "clock get: ", and no parsed command gives an empty prefix.
  for (const CLI::App* command = &app; !command->get_subcommands().empty();) {
    command = command->get_subcommands().front();
    path += (path.empty() ? "" : " ") + command->get_name();
  }
  return path.empty() ? "" : path + ": ";
}

// Link options given to a command that never talks to a logger (or takes no more than a
// trace), and --tcp with --serial.
void CheckLinkOptions(const CLI::App& app, const CommandInfo& command, const CliOptions& o) {
  // None refuses every link option, TraceOnly every one but --trace; count() is how often the
  // option was given on the command line.
  if (command.link == LinkUse::None)
    for (const std::string& name : kLinkOptionNames)
      if (app.get_option(name)->count() > 0)
        throw UsageError(CommandPrefix(app) + name + " is not used here: this command does not talk to a logger");
  if (command.link == LinkUse::TraceOnly)
    for (const std::string& name : kLinkOptionNames)
      if (name != "--trace" && app.get_option(name)->count() > 0)
        throw UsageError(CommandPrefix(app) + name + " is not used here: each station's link comes from its definition");
  // Checked for every command, after the link-use rules.
  if (o.link.tcpHost && o.link.serialDevice) throw UsageError("--tcp and --serial exclude each other");
}

}  // namespace

void AddLinkOptions(CLI::App& app, CliOptions& o, LinkUse use) {
  const std::string group = "Link options (a logger command without them uses the current station's link)";
  const auto trace = [&] {
    app.add_option_function<std::string>(
           "--trace", [&o](const std::string& v) { o.link.traceFile = NonEmpty("--trace", v); },
           "write every frame and link event of the call to FILE (appended)")
        ->type_name("FILE")
        ->group(group);
  };
  // TraceOnly adds --trace alone; in the other cases --trace is added last, after the link
  // settings.
  if (use == LinkUse::TraceOnly) return trace();
  const auto value = [&](const std::string& name, const std::string& valueName, const std::string& description,
                         std::function<void(LinkOptions&, const std::string&)> apply) {
    app.add_option_function<std::string>(name, [&o, apply](const std::string& v) { apply(o.link, v); }, description)
        ->type_name(valueName)
        ->group(group);
  };
  // --tcp comes with All and AllButSerial, --serial only with All; the remaining settings are
  // added whenever use is not TraceOnly.
  if (use == LinkUse::All || use == LinkUse::AllButSerial)
    value("--tcp", "HOST:PORT", "TCP serial port server", [](LinkOptions& l, const std::string& v) { ParseTcp(l, v); });
  if (use == LinkUse::All)
    value("--serial", "DEVICE", "serial device path, or COMn from the port map KELMOS.PORTS",
          [](LinkOptions& l, const std::string& v) {
            // An empty --serial is refused here, because the value is stored as given with no
            // parse to reject it.
            if (v.empty()) throw UsageError("--serial: expected a device path or COMn");
            l.serialDevice = v;
          });
  value("--baud", "N", "9600, 19200 (default) or 38400", [](LinkOptions& l, const std::string& v) { l.baud = ParseBaud(v); });
  app.add_flag_callback("--rtscts", [&o] { o.link.rtsCts = true; }, "RTS/CTS handshake")->group(group);
  value("--address", "N", "station address (default: the station's number; 0 with --tcp/--serial)",
        [](LinkOptions& l, const std::string& v) { l.address = ParseInt("--address", v, 0, 65535); });
  value("--timeout", "S", "reply time-out in seconds (default 10)",
        [](LinkOptions& l, const std::string& v) { l.timeoutSeconds = ParseInt("--timeout", v, 0, 86400); });
  value("--retries", "N", "repetitions of a failed command (default 3)",
        [](LinkOptions& l, const std::string& v) { l.retries = ParseInt("--retries", v, 0, 1000); });
  app.add_flag_callback("--no-wake", [&o] { o.link.wakeUp = false; }, "do not send wake-up bytes")->group(group);
  trace();
}

ParsedArguments ParseArguments(std::span<const std::string> args) {
  ParsedArguments parsed;
  CliOptions& o = parsed.options;
  CLI::App app("kelmos: the command line of KELMOS-Commander", "kelmos");
  // Set before the commands are added, so that they inherit it.
  app.fallthrough();
  // When an option is given more than once, its last value counts.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Exactly one command word is required at the top level; a missing one raises RequiredError,
  // handled below.
  app.require_subcommand(1);
  app.set_version_flag("--version", "kelmos " KELMOS_VERSION);
  app.footer(kCommandOverview);
  AddEveryCommandOptions(app, o);
  AddLinkOptions(app, o, LinkUse::All);
  std::vector<std::string> operands;
  CommandTable commands;
  // AddCommands fills operands and commands along with the tree; both are read after parsing.
  AddCommands(app, o, operands, commands);

  // CLI11's vector overload of parse takes the arguments last first, so they are reversed here.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help and version return with text set and the options left as parsed so far; the caller
    // prints the text and runs no command.
    parsed.text = app.help();
    return parsed;
  } catch (const CLI::CallForAllHelp&) {
    parsed.text = app.help("", CLI::AppFormatMode::All);
    return parsed;
  } catch (const CLI::CallForVersion& version) {
    parsed.text = std::string(version.what()) + "\n";
    return parsed;
  } catch (const CLI::RequiredError& error) {
    // A word that names no command shows as a missing command; name the word instead.
    const std::vector<std::string> unknown = app.remaining(true);
    // remaining(true) collects the words no command level consumed; the first of them is named in
    // the message.
    if (!unknown.empty()) throw UsageError(CommandPrefix(app) + "unknown command '" + unknown.front() + "'");
    throw UsageError(CommandPrefix(app) + error.what());
  } catch (const CLI::ParseError& error) {
    throw UsageError(CommandPrefix(app) + error.what());
  }

  const CLI::App* command = &app;
  // The same walk as CommandPrefix, collecting each parsed command's name, e.g. "station" then
  // "show" for "station show NAME".
  while (!command->get_subcommands().empty()) {
    command = command->get_subcommands().front();
    o.words.push_back(command->get_name());
  }
  const auto found = commands.find(command);
  // A parse that stops at an app not entered in the table has no runnable command and is wrong
  // usage.
  if (found == commands.end()) throw UsageError(CommandPrefix(app) + "a command is required");
  CheckLinkOptions(app, found->second, o);
  o.group = found->second.group;
  // Operands follow the command words, so for "station show NAME" words holds station, show, NAME.
  o.words.insert(o.words.end(), operands.begin(), operands.end());
  return parsed;
}

}  // namespace kelmos::cli
