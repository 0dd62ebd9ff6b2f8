/*
 * Builds the CLI11 command tree. AddCommands creates a TreeBuilder over the caller's options,
 * operand list and command table, then adds the logger, definition, settings, download and print
 * commands in that order. Group makes a command word that needs a following word. Command makes a
 * runnable leaf and records it in the CommandTable with its group and link use. Operands, Value
 * and Flag attach callbacks that write parsed values into the shared CliOptions or append them to
 * the shared operand vector, so the builder holds only references. Every group and command gets
 * the same help footer.
 */
#include "command_tree.h"

#include "option_values.h"

namespace kelmos::cli {

namespace {

// The footer shown in the help of every group and command; Group and Command both set it.
const char* const kEveryCommandFooter =
    "The options of every command (-d DIR, -s NAME, --modem NAME, --lang NAME, --hd, --lan CONNINFO,\n"
    "--master, --yes, --debug) may stand before or after the command words; see 'kelmos --help'.";

// The callbacks it adds hold references to the options and operands, never to the builder.
class TreeBuilder {
 public:
  // The three objects are only referenced. They must outlive the CLI::App's parsing, because the
  // callbacks added later write into them.
  TreeBuilder(CliOptions& options, std::vector<std::string>& operands, CommandTable& commands)
      : o_(options), operands_(operands), commands_(commands) {}

  // A command word that is followed by another one.
  CLI::App* Group(CLI::App& parent, const std::string& name, const std::string& description) {
    // A group is not entered in the command table, so only leaves map to a CommandInfo.
    // require_subcommand(1) makes a bare group word, such as 'kelmos clock' alone, a CLI11 usage
    // error.
    CLI::App* group = parent.add_subcommand(name, description);
    group->require_subcommand(1);
    group->footer(kEveryCommandFooter);
    return group;
  }

  // A command that runs.
  CLI::App* Command(CLI::App& parent, const std::string& name, const std::string& description, CommandGroup group,
                    LinkUse link) {
    // The App pointer is the table key, so the caller can look up which leaf was chosen after
    // parsing. LinkUse::None adds no link options here. Every other use is passed on so
    // AddLinkOptions can choose the options for it.
    CLI::App* command = parent.add_subcommand(name, description);
    commands_[command] = {group, link};
    if (link != LinkUse::None) AddLinkOptions(*command, o_, link);
    command->footer(kEveryCommandFooter);
    return command;
  }

  // Operands: from `least` to `most` of them (-1: any number); none at all when `least` is 0.
  void Operands(CLI::App& command, const std::string& name, const std::string& description, int least, int most) {
    // A name without a leading dash is a CLI11 positional. Its callback appends the values to the
    // one shared operand vector, so the chosen command's operands all land in that vector.
    CLI::Option* option = command.add_option_function<std::vector<std::string>>(
        name, [&operands = operands_](const std::vector<std::string>& values) { operands.insert(operands.end(), values.begin(), values.end()); },
        description);
    // The minimum is never below 1, because an absent optional positional already covers zero. For
    // example, clock set DATE (0, 2) is optional and takes one or two words, such as a date and a
    // time given separately. allow_extra_args lets a positional with a maximum above 1 take
    // several words. The Throw policy turns a repeat of the positional into an error.
    option->expected(least > 0 ? least : 1, most)
        ->allow_extra_args(most != 1)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    // Only positionals with a minimum above zero are required. 'view FILE' is an error without
    // FILE, while 'card read' works without DIR.
    if (least > 0) option->required();
  }

  // An option with a value that goes through `apply`.
  void Value(CLI::App& command, const std::string& names, const std::string& valueName, const std::string& description,
             std::function<void(CliOptions&, const std::string&)> apply) {
    // apply is copied into the lambda and o binds to the shared options. The value is written only
    // when the option appears, so a field that apply never sets keeps its prior value.
    command.add_option_function<std::string>(names, [&o = o_, apply](const std::string& v) { apply(o, v); }, description)
        ->type_name(valueName);
  }

  // add_flag_callback runs apply only when the flag is present, so every flag here sets a field
  // and never clears one.
  void Flag(CLI::App& command, const std::string& name, const std::string& description,
            std::function<void(CliOptions&)> apply) {
    command.add_flag_callback(name, [&o = o_, apply] { apply(o); }, description);
  }

  // Commands that may address any logger use LinkUse::All. Commands tied to the current station's
  // definition use Station.
  void LoggerCommands(CLI::App& app) {
    CLI::App* clock = Group(app, "clock", "read or set the logger clock");
    Command(*clock, "get", "print the logger clock (YYYY-MM-DD HH:MM:SS)", CommandGroup::Clock, LinkUse::All);
    CLI::App* set = Command(*clock, "set", "set the logger clock (default: now), verified by read-back",
                            CommandGroup::Clock, LinkUse::All);
    Operands(*set, "DATE", "'YYYY-MM-DD HH:MM:SS', as one word or as date and time", 0, 2);
    Command(app, "station-number", "print the number of the connected logger (any address)", CommandGroup::Clock,
            LinkUse::All);

    CLI::App* config = Group(app, "config", "configuration transfers of the current station");
    Command(*config, "send", "send the current station's configuration", CommandGroup::Config, LinkUse::Station);
    CLI::App* fetch = Command(*config, "fetch", "retrieve the logger's configuration into a station definition",
                              CommandGroup::Config, LinkUse::Station);
    Value(*fetch, "--as", "NAME", "store it as this station", [](CliOptions& o, const std::string& v) { o.fetchAs = NonEmpty("--as", v); });
    Command(*config, "identify", "print StationNumber: and StationName: of the logger", CommandGroup::Config,
            LinkUse::Station);

    Command(app, "reboot", "restart the logger", CommandGroup::Maintenance, LinkUse::Station);
    Command(app, "factory-reset", "reset the logger to its factory settings (asks; --yes)", CommandGroup::Maintenance,
            LinkUse::Station);
    Command(app, "clear-card", "clear the logger's card (asks; --yes)", CommandGroup::Maintenance, LinkUse::Station);
    Command(app, "critical-error", "print the logger's critical error (exit 0: none)", CommandGroup::Maintenance,
            LinkUse::All);
    CLI::App* identity = Group(app, "identity", "the logger's identity record");
    Command(*identity, "get", "print Article:, Serial:, Commissioned: and Comment:", CommandGroup::Maintenance,
            LinkUse::All);
    // identity set takes AllButSerial because its own --serial value, added below, carries the
    // identity serial number rather than a link setting.
    CLI::App* identitySet = Command(*identity, "set", "store the identity record (needs --master)",
                                    CommandGroup::Maintenance, LinkUse::AllButSerial);
    Value(*identitySet, "--article", "A", "article number", [](CliOptions& o, const std::string& v) { o.article = v; });
    Value(*identitySet, "--serial", "S", "serial number (at most 12 characters)",
          [](CliOptions& o, const std::string& v) { o.identitySerial = v; });
    Value(*identitySet, "--date", "'YYYY-MM-DD HH:MM:SS'", "commissioning date",
          [](CliOptions& o, const std::string& v) { o.identityDate = v; });
    Value(*identitySet, "--comment", "C", "comment (at most 89 characters)",
          [](CliOptions& o, const std::string& v) { o.comment = v; });
  }

  // Data downloads, card reading and collecting. status, view and card read never get link
  // options, because they are added with LinkUse::None.
  void DownloadCommands(CLI::App& app) {
    CLI::App* instant = Command(app, "instant", "the instantaneous values once a second", CommandGroup::Data, LinkUse::Station);
    // The bounds 1 and 1000000 are handed to ParseInt together with the option name.
    Value(*instant, "--count", "N", "end after N tables (default: until Ctrl-C)",
          [](CliOptions& o, const std::string& v) { o.count = ParseInt("--count", v, 1, 1000000); });
    Command(app, "last", "the last mean value as text", CommandGroup::Data, LinkUse::Station);
    CLI::App* mean = Command(app, "mean", "the mean values of the period into the CSV file", CommandGroup::Data, LinkUse::Station);
    // mean and rain share Period but differ in the help forms. mean accepts a date with an
    // optional time, while rain accepts year and month.
    Period(*mean, "'YYYY-MM-DD[ HH:MM]'", "YYYY-MM-DD");
    CLI::App* rain = Command(app, "rain", "the precipitation events of the months (at most 12) into the CSV file",
                             CommandGroup::Rain, LinkUse::Station);
    Period(*rain, "YYYY-MM", "YYYY-MM");

    CLI::App* status = Command(app, "status", "the status list of the current station", CommandGroup::Data, LinkUse::None);
    Flag(*status, "--clear", "delete the status file (asks; --yes)", [](CliOptions& o) { o.clear = true; });
    CLI::App* view = Command(app, "view", "a CSV file of the program as an aligned table", CommandGroup::Data, LinkUse::None);
    Operands(*view, "FILE", "the CSV file", 1, 1);

    CLI::App* card = Group(app, "card", "the logger card in a card reader");
    CLI::App* read = Command(*card, "read", "read a card into the mean-value and event CSV files", CommandGroup::Card,
                             LinkUse::None);
    Operands(*read, "DIR", "the folder that holds KELMOS/ (default: the workstation's card directory)", 0, 1);
    Value(*read, "--mean-out", "FILE", "the mean-value CSV file", [](CliOptions& o, const std::string& v) { o.meanOut = NonEmpty("--mean-out", v); });
    Value(*read, "--rain-out", "FILE", "the event CSV file", [](CliOptions& o, const std::string& v) { o.rainOut = NonEmpty("--rain-out", v); });
    // --erase and --keep both go through SetEraseCard with opposite values, so they share one
    // setting rather than having two fields.
    Flag(*read, "--erase", "erase the card when it was read completely", [](CliOptions& o) { SetEraseCard(o, true); });
    Flag(*read, "--keep", "keep the card's files", [](CliOptions& o) { SetEraseCard(o, false); });

    // collect reads the links of the stored station definitions, so only --trace applies
    // (TraceOnly). With no STATION operands, --all or the stations given decide what is collected.
    CLI::App* collect = Command(app, "collect", "the mean values and events of each station since the last run, into month files",
                                CommandGroup::Collect, LinkUse::TraceOnly);
    Operands(*collect, "STATION", "the stations to collect", 0, -1);
    Flag(*collect, "--all", "every stored station", [](CliOptions& o) { o.collectAll = true; });
    Flag(*collect, "--since-last", "from the last record collected (the default)", [](CliOptions& o) { o.sinceLast = true; });
    Value(*collect, "--from", "'YYYY-MM-DD[ HH:MM]'", "nothing before this time; where a station without a position starts",
          [](CliOptions& o, const std::string& v) { o.from = NonEmpty("--from", v); });
    Value(*collect, "--out-dir", "DIR", "where the station folders lie (default: collected/ of the data directory)",
          [](CliOptions& o, const std::string& v) { o.outDir = NonEmpty("--out-dir", v); });
    Flag(*collect, "--json", "the summary as one JSON object", [](CliOptions& o) { o.json = true; });
  }

  // --from, --to and -o FILE of a download.
  void Period(CLI::App& command, const std::string& fromForm, const std::string& toForm) {
    // --from and --to are added directly rather than through Value, because Value never marks an
    // option required. Here a download without either bound fails while parsing.
    command.add_option_function<std::string>("--from", [&o = o_](const std::string& v) { o.from = NonEmpty("--from", v); }, "start of the period")
        ->type_name(fromForm)->required();
    command.add_option_function<std::string>("--to", [&o = o_](const std::string& v) { o.to = NonEmpty("--to", v); }, "end of the period")
        ->type_name(toForm)->required();
    // -o goes through Value, so it stays optional.
    Value(command, "-o,--output", "FILE", "the CSV file (stored as the workstation's file name)",
          [](CliOptions& o, const std::string& v) { o.output = NonEmpty("--output", v); });
  }

  // Each of the three definition kinds gets list, show, delete and set. The continue skips import
  // and export for modem only.
  void DefinitionCommands(CLI::App& app) {
    for (const char* kind : {"station", "sensor", "modem"}) {
      const std::string word = kind;
      CLI::App* group = Group(app, word, word + " definitions");
      Command(*group, "list", "one name per line, key order", CommandGroup::Definition, LinkUse::None);
      Operands(*Command(*group, "show", "every field of the definition", CommandGroup::Definition, LinkUse::None),
               "NAME", "the definition's name", 1, 1);
      Operands(*Command(*group, "delete", "delete the definition", CommandGroup::Definition, LinkUse::None), "NAME",
               "the definition's name", 1, 1);
      CLI::App* set = Command(*group, "set", "create or change the definition with the editor's rules",
                              CommandGroup::Definition, LinkUse::None);
      Operands(*set, "NAME", "the definition's name", 1, 1);
      // NAME is declared first, so it takes the first word; every further word is a FIELD=VALUE,
      // and at least one is required.
      Operands(*set, "FIELD=VALUE", "a field as 'show' names it and its value as 'show' prints it", 1, -1);
      if (word == "modem") continue;
      CLI::App* import = Command(*group, "import", "import an export file", CommandGroup::Definition, LinkUse::None);
      Operands(*import, "FILE", "the export file", 1, 1);
      Flag(*import, "--overwrite", "import on the local files without asking about existing definitions",
           [](CliOptions& o) { o.overwrite = true; });
      CLI::App* exportCommand = Command(*group, "export", "export definitions (default: all)", CommandGroup::Definition, LinkUse::None);
      Operands(*exportCommand, "FILE", "the export file", 1, 1);
      // FILE must come first. With zero NAME operands, the export covers all definitions, as the
      // help says.
      Operands(*exportCommand, "NAME", "the definitions to export", 0, -1);
    }
  }

  // Workstation settings. None of them talks to a logger, so each uses LinkUse::None.
  void SettingsCommands(CLI::App& app) {
    CLI::App* use = Command(app, "use", "store the workstation's current station (and --modem NAME)", CommandGroup::Use,
                            LinkUse::None);
    Operands(*use, "STATION", "the station's name", 1, 1);
    Value(*use, "--card-dir", "DIR", "the card reader's directory", [](CliOptions& o, const std::string& v) { o.cardDir = NonEmpty("--card-dir", v); });
    Operands(*Command(app, "demo-station", "add or refresh the demo station DEMO-LOGGER and its sensors",
                      CommandGroup::DemoStation, LinkUse::None),
             "HOST:PORT", "where the simulated logger listens", 1, 1);
    CLI::App* csv = Command(app, "csv-format", "show or store the CSV format", CommandGroup::CsvFormat, LinkUse::None);
    // OneOf receives the allowed words. --decimal accepts point or comma, and --date accepts dmy
    // or mdy.
    Value(*csv, "--decimal", "point|comma", "the decimal separator",
          [](CliOptions& o, const std::string& v) { o.decimal = OneOf("--decimal", v, {"point", "comma"}); });
    Value(*csv, "--date", "dmy|mdy", "the order of day and month",
          [](CliOptions& o, const std::string& v) { o.dateOrder = OneOf("--date", v, {"dmy", "mdy"}); });
    // The master-password group has only 'set'. require_subcommand still makes that word
    // mandatory.
    CLI::App* master = Group(app, "master-password", "the master password");
    Command(*master, "set", "store a new master password (needs --master)", CommandGroup::MasterPassword, LinkUse::None);
  }

  void PrintCommands(CLI::App& app) {
    CLI::App* print = Group(app, "print", "the printed sheets as PDF files");
    for (const char* kind : {"station", "sensor"}) {
      const std::string word = kind;
      CLI::App* sheet = Command(*print, word, "the " + word + " sheet", CommandGroup::Print, LinkUse::None);
      Operands(*sheet, "NAME", "the " + word + "'s name", 1, 1);
      // The print sheets write o.output, the same field as a download's -o. Only one command runs
      // per call, so they do not conflict.
      Value(*sheet, "-o,--output", "FILE.pdf", "the PDF file",
            [](CliOptions& o, const std::string& v) { o.output = NonEmpty("--output", v); });
    }
  }

 private:
  // References to the caller's objects. The callbacks capture these targets, not the builder, so
  // the builder can be destroyed once AddCommands returns.
  CliOptions& o_;
  std::vector<std::string>& operands_;
  CommandTable& commands_;
};

}  // namespace

// CLI11 lists subcommands in help in the order they were added, so the order of these calls is the
// order users see.
void AddCommands(CLI::App& app, CliOptions& options, std::vector<std::string>& operands, CommandTable& commands) {
  TreeBuilder builder(options, operands, commands);
  builder.LoggerCommands(app);
  builder.DefinitionCommands(app);
  builder.SettingsCommands(app);
  builder.DownloadCommands(app);
  builder.PrintCommands(app);
}

}  // namespace kelmos::cli
