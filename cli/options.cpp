#include "options.h"

#include <charconv>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kelmos::cli {

namespace {

int ParseInt(std::string_view option, std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
    throw UsageError(std::string(option) + ": expected a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", got '" + std::string(text) + "'");
  return value;
}

void ParseTcp(LinkOptions& link, std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0)
    throw UsageError("--tcp: expected HOST:PORT, got '" + std::string(text) + "'");
  std::string_view host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  link.tcpHost = std::string(host);
  link.tcpPort = ParseInt("--tcp", text.substr(colon + 1), 1, 65535);
}

void ParseBaud(LinkOptions& link, std::string_view text) {
  const int baud = ParseInt("--baud", text, 0, 1000000);
  if (baud != 9600 && baud != 19200 && baud != 38400)
    throw UsageError("--baud: expected 9600, 19200 or 38400, got '" + std::string(text) + "'");
  link.baud = baud;
}

std::string NonEmpty(std::string_view option, std::string_view value) {
  if (value.empty()) throw UsageError(std::string(option) + " needs a value");
  return std::string(value);
}

std::string OneOf(std::string_view option, std::string_view value, std::initializer_list<std::string_view> allowed) {
  for (const auto word : allowed)
    if (value == word) return std::string(value);
  std::string list;
  for (const auto word : allowed) list += (list.empty() ? "" : " or ") + std::string(word);
  throw UsageError(std::string(option) + ": expected " + list + ", got '" + std::string(value) + "'");
}

void SetEraseCard(CliOptions& o, bool erase) {
  if (o.eraseCard && *o.eraseCard != erase) throw UsageError("--erase and --keep exclude each other");
  o.eraseCard = erase;
}

struct OptionSpec {
  std::string_view longName;
  std::string_view shortName;  // empty when there is none
  bool takesValue;
  std::function<void(CliOptions&, std::string_view)> apply;
};

const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table{
      {"--help", "-h", false, [](CliOptions& o, std::string_view) { o.help = true; }},
      {"--data-dir", "-d", true, [](CliOptions& o, std::string_view v) { o.dataDir = std::string(v); }},
      {"--tcp", "", true, [](CliOptions& o, std::string_view v) { ParseTcp(o.link, v); }},
      {"--serial", "", true,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) throw UsageError("--serial: expected a device path or COMn");
         o.link.serialDevice = std::string(v);
       }},
      {"--baud", "", true, [](CliOptions& o, std::string_view v) { ParseBaud(o.link, v); }},
      {"--rtscts", "", false, [](CliOptions& o, std::string_view) { o.link.rtsCts = true; }},
      {"--address", "", true,
       [](CliOptions& o, std::string_view v) { o.link.address = ParseInt("--address", v, 0, 65535); }},
      {"--timeout", "", true,
       [](CliOptions& o, std::string_view v) { o.link.timeoutSeconds = ParseInt("--timeout", v, 0, 86400); }},
      {"--retries", "", true,
       [](CliOptions& o, std::string_view v) { o.link.retries = ParseInt("--retries", v, 0, 1000); }},
      {"--no-wake", "", false, [](CliOptions& o, std::string_view) { o.link.wakeUp = false; }},
      {"--hd", "", false, [](CliOptions& o, std::string_view) { o.localFiles = true; }},
      {"--lan", "", true, [](CliOptions& o, std::string_view v) { o.lan = NonEmpty("--lan", v); }},
      {"--lang", "", true, [](CliOptions& o, std::string_view v) { o.language = NonEmpty("--lang", v); }},
      {"--station", "-s", true, [](CliOptions& o, std::string_view v) { o.station = NonEmpty("--station", v); }},
      {"--modem", "", true, [](CliOptions& o, std::string_view v) { o.modem = NonEmpty("--modem", v); }},
      {"--master", "", false, [](CliOptions& o, std::string_view) { o.master = true; }},
      {"--yes", "", false, [](CliOptions& o, std::string_view) { o.assumeYes = true; }},
      {"--debug", "", false, [](CliOptions& o, std::string_view) { o.storeTrace = true; }},
      {"--overwrite", "", false, [](CliOptions& o, std::string_view) { o.overwrite = true; }},
      {"--decimal", "", true,
       [](CliOptions& o, std::string_view v) { o.decimal = OneOf("--decimal", v, {"point", "comma"}); }},
      {"--date", "", true, [](CliOptions& o, std::string_view v) { o.dateOrder = std::string(v); }},
      {"--card-dir", "", true, [](CliOptions& o, std::string_view v) { o.cardDir = NonEmpty("--card-dir", v); }},
      {"--as", "", true, [](CliOptions& o, std::string_view v) { o.fetchAs = NonEmpty("--as", v); }},
      {"--article", "", true, [](CliOptions& o, std::string_view v) { o.article = std::string(v); }},
      {"--comment", "", true, [](CliOptions& o, std::string_view v) { o.comment = std::string(v); }},
      {"--from", "", true, [](CliOptions& o, std::string_view v) { o.from = NonEmpty("--from", v); }},
      {"--to", "", true, [](CliOptions& o, std::string_view v) { o.to = NonEmpty("--to", v); }},
      {"--output", "-o", true, [](CliOptions& o, std::string_view v) { o.output = NonEmpty("--output", v); }},
      {"--count", "", true, [](CliOptions& o, std::string_view v) { o.count = ParseInt("--count", v, 1, 1000000); }},
      {"--clear", "", false, [](CliOptions& o, std::string_view) { o.clear = true; }},
      {"--mean-out", "", true, [](CliOptions& o, std::string_view v) { o.meanOut = NonEmpty("--mean-out", v); }},
      {"--rain-out", "", true, [](CliOptions& o, std::string_view v) { o.rainOut = NonEmpty("--rain-out", v); }},
      {"--erase", "", false, [](CliOptions& o, std::string_view) { SetEraseCard(o, true); }},
      {"--keep", "", false, [](CliOptions& o, std::string_view) { SetEraseCard(o, false); }},
  };
  return table;
}

const OptionSpec* FindOption(std::string_view name) {
  for (const auto& spec : OptionTable())
    if (name == spec.longName || (!spec.shortName.empty() && name == spec.shortName)) return &spec;
  return nullptr;
}

bool IsIdentitySet(const std::vector<std::string>& words) {
  return words.size() >= 2 && words[0] == "identity" && words[1] == "set";
}

// --serial and --date mean the serial number and the commissioning date for `identity
// set`, a serial device and the CSV date order everywhere else.
void AssignCommandMeanings(CliOptions& options) {
  if (IsIdentitySet(options.words)) {
    options.identitySerial = std::move(options.link.serialDevice);
    options.link.serialDevice.reset();
    options.identityDate = std::move(options.dateOrder);
    options.dateOrder.reset();
    return;
  }
  if (options.dateOrder) options.dateOrder = OneOf("--date", *options.dateOrder, {"dmy", "mdy"});
}

}  // namespace

CliOptions ParseArguments(std::span<const std::string> args) {
  CliOptions options;
  bool onlyWords = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (onlyWords || arg.size() < 2 || arg.front() != '-') {
      options.words.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyWords = true;
      continue;
    }
    // "--name=value" carries its value inline.
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) throw UsageError("unknown option '" + std::string(arg) + "'");
    if (!spec->takesValue) {
      if (inlineValue) throw UsageError(std::string(name) + " takes no value");
      spec->apply(options, {});
      continue;
    }
    if (inlineValue) {
      spec->apply(options, *inlineValue);
    } else {
      if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
      spec->apply(options, args[++i]);
    }
  }
  AssignCommandMeanings(options);
  return options;
}

}  // namespace kelmos::cli
