// The command line of kelmos as parsed: where options may stand, what they mean for each
// command, what is wrong usage, and the texts of --help and --version.
#include "options.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelmos::cli {
namespace {

// Brackets every argument, so blanks and empty arguments show in the trace.
std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += "[" + a + "] ";
  return shown;
}

// One accepted command line with its expected group, its command words and a check run on the
// parsed options.
struct AcceptedCase {
  std::vector<std::string> args;
  CommandGroup group;
  std::vector<std::string> words;
  std::function<void(const CliOptions&)> check;
};

// A set text means help or version output instead of options, and it stops the case before the
// options are checked.
void ExpectAccepted(const std::vector<AcceptedCase>& cases) {
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const ParsedArguments parsed = ParseArguments(c.args);
    ASSERT_FALSE(parsed.text) << *parsed.text;
    EXPECT_EQ(parsed.options.group, c.group);
    EXPECT_EQ(parsed.options.words, c.words);
    c.check(parsed.options);
  }
}

// Shared by cases that give the same options in different places.
void TcpHostPortAddress(const CliOptions& o) {
  EXPECT_EQ(o.link.tcpHost, "logger.example");
  EXPECT_EQ(o.link.tcpPort, 4001);
  EXPECT_EQ(o.link.address, 42);
  EXPECT_FALSE(o.link.serialDevice);
}

void ClearAndYes(const CliOptions& o) {
  EXPECT_TRUE(o.clear);
  EXPECT_TRUE(o.assumeYes);
}

void DataDirAndStation(const CliOptions& o) {
  EXPECT_EQ(o.dataDir, "/tmp/data");
  EXPECT_EQ(o.station, "Brocken");
}

// The position of an option does not matter, and --address=42 means the same as --address 42.
TEST(CommandLine, OptionsStandBeforeBetweenOrAfterTheCommandWords) {
  const std::vector<AcceptedCase> cases = {
      {{"--tcp", "logger.example:4001", "--address", "42", "clock", "get"}, CommandGroup::Clock, {"clock", "get"},
       TcpHostPortAddress},
      {{"clock", "get", "--tcp", "logger.example:4001", "--address", "42"}, CommandGroup::Clock, {"clock", "get"},
       TcpHostPortAddress},
      {{"clock", "--tcp", "logger.example:4001", "get", "--address=42"}, CommandGroup::Clock, {"clock", "get"},
       TcpHostPortAddress},
      {{"status", "--clear", "--yes"}, CommandGroup::Data, {"status"}, ClearAndYes},
      {{"--yes", "status", "--clear"}, CommandGroup::Data, {"status"}, ClearAndYes},
      {{"-d", "/tmp/data", "-s", "Brocken", "station", "list"}, CommandGroup::Definition, {"station", "list"},
       DataDirAndStation},
      {{"station", "list", "--data-dir=/tmp/data", "--station", "Brocken"}, CommandGroup::Definition,
       {"station", "list"}, DataDirAndStation},
  };
  ExpectAccepted(cases);
}

// Each case checks the fields its command's options fill and that fields another command would
// fill stay unset.
TEST(CommandLine, EachCommandGivesItsOptionsTheirOwnMeaning) {
  const std::vector<AcceptedCase> cases = {
      {{"identity", "set", "--article", "00.48213.100000", "--serial", "SN-0815", "--date", "2024-01-02 03:04:05",
        "--comment", "roof"},
       CommandGroup::Maintenance,
       {"identity", "set"},
       [](const CliOptions& o) {
         // After identity set, --date fills the identity date and leaves the date order unset.
         EXPECT_EQ(o.article, "00.48213.100000");
         EXPECT_EQ(o.identitySerial, "SN-0815");
         EXPECT_EQ(o.identityDate, "2024-01-02 03:04:05");
         EXPECT_EQ(o.comment, "roof");
         EXPECT_FALSE(o.link.serialDevice);
         EXPECT_FALSE(o.dateOrder);
       }},
      // Before the command words --serial is the serial line, after `identity set` the serial number.
      {{"--serial", "/dev/ttyUSB0", "identity", "set", "--serial", "SN-1"}, CommandGroup::Maintenance,
       {"identity", "set"},
       [](const CliOptions& o) {
         EXPECT_EQ(o.link.serialDevice, "/dev/ttyUSB0");
         EXPECT_EQ(o.identitySerial, "SN-1");
       }},
      {{"csv-format", "--decimal", "comma", "--date", "mdy"}, CommandGroup::CsvFormat, {"csv-format"},
       [](const CliOptions& o) {
         // After csv-format the same --date fills the date order, and the identity date stays
         // unset.
         EXPECT_EQ(o.decimal, "comma");
         EXPECT_EQ(o.dateOrder, "mdy");
         EXPECT_FALSE(o.identityDate);
       }},
      {{"clock", "set", "2031-05-06", "07:08:09"}, CommandGroup::Clock, {"clock", "set", "2031-05-06", "07:08:09"},
       [](const CliOptions& o) { EXPECT_FALSE(o.link.HasLink()); }},
      {{"--serial", "COM3", "--baud", "38400", "--rtscts", "--no-wake", "--timeout", "2", "--retries", "0",
        "station-number"},
       CommandGroup::Clock,
       {"station-number"},
       [](const CliOptions& o) {
         // station-number belongs to the clock group and takes every link option; --retries 0 is
         // kept as 0.
         EXPECT_EQ(o.link.serialDevice, "COM3");
         EXPECT_EQ(o.link.baud, 38400);
         EXPECT_TRUE(o.link.rtsCts);
         EXPECT_FALSE(o.link.wakeUp);
         EXPECT_EQ(o.link.timeoutSeconds, 2);
         EXPECT_EQ(o.link.retries, 0);
       }},
      {{"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-02", "-o", "out.csv"}, CommandGroup::Data, {"mean"},
       [](const CliOptions& o) {
         EXPECT_EQ(o.from, "2031-03-01 10:00");
         EXPECT_EQ(o.to, "2031-03-02");
         EXPECT_EQ(o.output, "out.csv");
       }},
      {{"card", "read", "/media/cf", "--mean-out", "m.csv", "--keep"}, CommandGroup::Card,
       {"card", "read", "/media/cf"},
       [](const CliOptions& o) {
         // --keep sets eraseCard to false, and the directory stays among the command words.
         EXPECT_EQ(o.meanOut, "m.csv");
         EXPECT_EQ(o.eraseCard, false);
       }},
      {{"card", "read", "--erase"}, CommandGroup::Card, {"card", "read"},
       [](const CliOptions& o) { EXPECT_EQ(o.eraseCard, true); }},
      {{"sensor", "export", "all.SEN", "Rain", "Wind speed"}, CommandGroup::Definition,
       {"sensor", "export", "all.SEN", "Rain", "Wind speed"}, [](const CliOptions& o) { EXPECT_FALSE(o.overwrite); }},
      {{"station", "import", "b.STA", "--overwrite"}, CommandGroup::Definition, {"station", "import", "b.STA"},
       [](const CliOptions& o) { EXPECT_TRUE(o.overwrite); }},
      {{"use", "Brocken", "--modem", "GSM", "--card-dir", "/media/cf"}, CommandGroup::Use, {"use", "Brocken"},
       [](const CliOptions& o) {
         EXPECT_EQ(o.modem, "GSM");
         EXPECT_EQ(o.cardDir, "/media/cf");
       }},
      {{"config", "fetch", "--as", "Harz"}, CommandGroup::Config, {"config", "fetch"},
       [](const CliOptions& o) { EXPECT_EQ(o.fetchAs, "Harz"); }},
      {{"instant", "--count", "3"}, CommandGroup::Data, {"instant"},
       [](const CliOptions& o) { EXPECT_EQ(o.count, 3); }},
  };
  ExpectAccepted(cases);
}

// Wrong usage must throw UsageError whose message contains this part, the word or option at fault.
struct WrongCase {
  std::vector<std::string> args;
  std::string messagePart;
};

// The cases are a missing or unknown command, an extra word, and an option the command does not
// take (--tcp for station list in either place). They also cover the --tcp and --serial clash in
// either order, --tcp without a port, --baud 4800, --address 65536, and an option without its
// value. The rest are bad --decimal, --date or --count values, --from without --to, and a missing
// or extra station.
TEST(CommandLine, WrongUsageNamesWhatIsWrong) {
  const std::vector<WrongCase> cases = {
      {{}, "command"},
      {{"clock"}, "clock"},
      {{"clock", "get", "now"}, "now"},
      {{"clock", "tell"}, "tell"},
      {{"reboot-all"}, "reboot-all"},
      {{"clock", "get", "--from", "2024-01-01"}, "--from"},
      {{"--frobnicate", "clock", "get"}, "--frobnicate"},
      {{"--tcp", "h:1", "--serial", "/dev/ttyS0", "clock", "get"}, "--tcp and --serial"},
      {{"clock", "get", "--serial", "/dev/ttyS0", "--tcp", "h:1"}, "--tcp and --serial"},
      {{"station", "list", "--tcp", "h:1"}, "--tcp"},
      {{"--tcp", "h:1", "station", "list"}, "--tcp"},
      {{"csv-format", "--address", "5"}, "--address"},
      {{"view", "a.csv", "--timeout", "3"}, "--timeout"},
      {{"status", "--no-wake"}, "--no-wake"},
      {{"use", "Brocken", "--baud", "9600"}, "--baud"},
      {{"card", "read", "--rtscts"}, "--rtscts"},
      {{"--baud", "4800", "clock", "get"}, "--baud"},
      {{"--tcp", "h", "clock", "get"}, "--tcp"},
      {{"--address", "65536", "clock", "get"}, "--address"},
      {{"clock", "get", "--retries"}, "--retries"},
      {{"card", "read", "d", "--erase", "--keep"}, "--erase and --keep"},
      {{"csv-format", "--decimal", "dot"}, "--decimal"},
      {{"csv-format", "--date", "2024-01-01"}, "--date"},
      {{"identity", "set", "--article"}, "--article"},
      {{"instant", "--count", "0"}, "--count"},
      {{"mean", "--from", "2031-03-01"}, "--to"},
      {{"use"}, "STATION"},
      {{"station", "show", "A", "B"}, "B"},
      {{"modem", "import", "m.MOD"}, "import"},
      {{"status", "--overwrite"}, "--overwrite"},
  };
  for (const WrongCase& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    // Parsing without an exception fails the case, and any exception other than UsageError escapes
    // and fails the test.
    try {
      ParseArguments(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << error.what();
    }
  }
}

// Parts that must appear in the help or version text, and parts that must not.
struct TextCase {
  std::vector<std::string> args;
  std::vector<std::string> shown;
  std::vector<std::string> notShown;
};

// Help at each level lists only what that level takes: clock --help leaves out --from, and
// identity set shows --serial S, not --serial DEVICE. --help for status after --tcp is answered
// with help that omits --tcp instead of a usage error.
TEST(CommandLine, HelpOnEveryLevelAndTheVersion) {
  const std::vector<TextCase> cases = {
      {{"--help"}, {"Usage: kelmos", "clock get", "station-number", "card read [DIR]", "--data-dir", "--tcp", "--no-wake"}, {}},
      {{"-h"}, {"Usage: kelmos", "clock set"}, {}},
      {{"clock", "--help"}, {"kelmos clock", "get", "set"}, {"--from", "station-number"}},
      {{"clock", "get", "--help"}, {"kelmos clock get", "--tcp", "--serial", "--no-wake"}, {"--from", "clock set"}},
      {{"mean", "-h"}, {"kelmos mean", "--from", "--to", "--output", "--address"}, {"--card-dir", "--clear", "--tcp HOST:PORT"}},
      {{"station", "list", "--help"}, {"kelmos station list"}, {"--tcp", "--overwrite"}},
      {{"identity", "set", "--help"}, {"--article", "--serial S", "--date", "--tcp"}, {"--decimal", "--serial DEVICE"}},
      {{"--tcp", "h:1", "status", "--help"}, {"kelmos status", "--clear"}, {"--tcp"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const ParsedArguments parsed = ParseArguments(c.args);
    ASSERT_TRUE(parsed.text);
    for (const std::string& part : c.shown) EXPECT_NE(parsed.text->find(part), std::string::npos) << part;
    for (const std::string& part : c.notShown) EXPECT_EQ(parsed.text->find(part), std::string::npos) << part;
  }
  const ParsedArguments version = ParseArguments(std::vector<std::string>{"--version"});
  ASSERT_TRUE(version.text);
  // The version text is kelmos, a blank, three dot-separated numbers and one line break, nothing
  // more.
  EXPECT_TRUE(std::regex_match(*version.text, std::regex("kelmos [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << *version.text;
}

}  // namespace
}  // namespace kelmos::cli
