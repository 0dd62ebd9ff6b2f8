#pragma once
// The command line's arguments: the options of every command, the link options, and the
// command with its own options and operands. The options of every command may stand
// before, between or after the command words.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmos::cli {

// Wrong usage: the message goes to standard error and the program exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the link is built by hand when --tcp or --serial is given.
struct LinkOptions {
  std::optional<std::string> tcpHost;  // --tcp HOST:PORT
  int tcpPort = 0;
  std::optional<std::string> serialDevice;  // --serial DEVICE: a path or COMn
  int baud = 19200;
  bool rtsCts = false;
  std::optional<int> address;  // --address; otherwise the station's number, or 0 by hand
  int timeoutSeconds = 10;
  int retries = 3;
  bool wakeUp = true;
  std::optional<std::string> traceFile;  // --trace FILE: the link trace

  bool HasLink() const { return tcpHost.has_value() || serialDevice.has_value(); }
};

// The commands, in the groups that share their set-up.
enum class CommandGroup {
  Clock,           // clock get|set, station-number
  Definition,      // station|sensor|modem list|show|set|delete|import|export
  Use,             // use STATION
  DemoStation,     // demo-station HOST:PORT
  CsvFormat,       // csv-format
  Config,          // config send|fetch|identify
  Maintenance,     // reboot, factory-reset, clear-card, identity get|set, critical-error
  Data,            // mean, instant, last, status, view
  Rain,            // rain
  Card,            // card read
  MasterPassword,  // master-password set
  Print,           // print station|sensor
  Collect,         // collect
};

struct CliOptions {
  CommandGroup group = CommandGroup::Clock;
  std::optional<std::string> dataDir;
  LinkOptions link;

  // Session options: storage, language, current definitions for this call, master mode,
  // answers to questions, the store trace.
  bool localFiles = false;              // --hd
  std::optional<std::string> lan;       // --lan CONNINFO
  std::optional<std::string> language;  // --lang NAME
  std::optional<std::string> station;   // -s / --station NAME
  std::optional<std::string> modem;     // --modem NAME
  bool master = false;                  // --master
  bool assumeYes = false;               // --yes
  bool storeTrace = false;              // --debug

  // Options of single commands.
  bool overwrite = false;               // station/sensor import --overwrite
  std::optional<std::string> decimal;   // csv-format --decimal point|comma
  std::optional<std::string> dateOrder; // csv-format --date dmy|mdy
  std::optional<std::string> cardDir;   // use --card-dir DIR
  std::optional<std::string> fetchAs;   // config fetch --as NAME
  // identity set --article A --serial S --date 'YYYY-MM-DD HH:MM:SS' --comment C; there
  // --serial is the serial number and --date the commissioning date.
  std::optional<std::string> article;
  std::optional<std::string> identitySerial;
  std::optional<std::string> identityDate;
  std::optional<std::string> comment;
  // Downloads: mean/rain --from, --to, -o FILE; instant --count N; status --clear.
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<std::string> output;
  std::optional<int> count;
  bool clear = false;
  // card read DIR --mean-out FILE --rain-out FILE, --erase (true) or --keep (false).
  std::optional<std::string> meanOut;
  std::optional<std::string> rainOut;
  std::optional<bool> eraseCard;
  // collect STATION... --all --since-last | --from DATE (in from) --out-dir DIR --json
  bool collectAll = false;
  bool sinceLast = false;
  std::optional<std::string> outDir;
  bool json = false;

  std::vector<std::string> words;  // the command words and the operands
};

// What the arguments ask for: a command to run, or a text to print on standard output
// before exiting with 0 (--help on any level, --version).
struct ParsedArguments {
  CliOptions options;
  std::optional<std::string> text;
};

// Parses the arguments after the program name. Throws UsageError for wrong usage.
ParsedArguments ParseArguments(std::span<const std::string> args);

}  // namespace kelmos::cli
