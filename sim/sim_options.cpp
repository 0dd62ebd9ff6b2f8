/*
 * Turns the argument vector into SimOptions. Four flags set booleans; every other option takes the
 * next argument and runs its setter from a table. The first unknown option, missing value or
 * refused value ends parsing with an error text and no options.
 */
#include "sim_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace kelmos::sim {

namespace {

template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "", " 12", "12x" and, for unsigned types, "-5" are all
  // refused.
  if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::uint16_t> ParseU16(const std::string& text) {
  const auto value = ParseNumber<std::uint32_t>(text);
  // Values above 65535 are refused rather than truncated, e.g. 70000.
  if (!value || *value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

using ValueSetter = std::function<bool(SimOptions&, const std::string&)>;

// A count of at least 1 for a fault option.
ValueSetter Count(std::uint32_t FaultPlan::*field) {
  return [field](SimOptions& o, const std::string& v) {
    const auto n = ParseNumber<std::uint32_t>(v);
    // Zero is refused, so every fault count set here is at least 1.
    if (!n || *n == 0) return false;
    o.faults.*field = *n;
    return true;
  };
}

ValueSetter Text(std::string SimOptions::*field) {
  return [field](SimOptions& o, const std::string& v) {
    o.*field = v;
    // An empty value is stored but reported as bad, so parsing still ends with an error.
    return !v.empty();
  };
}

const std::map<std::string, ValueSetter>& ValueOptions() {
  static const std::map<std::string, ValueSetter> table{
      {"--tcp", [](SimOptions& o, const std::string& v) { return (o.tcpPort = ParseU16(v)).has_value(); }},
      {"--station",
       [](SimOptions& o, const std::string& v) {
         const auto n = ParseU16(v);
         if (n) o.station = *n;
         return n.has_value();
       }},
      {"--name", Text(&SimOptions::name)},
      {"--clock-offset",
       [](SimOptions& o, const std::string& v) {
         // from_chars accepts "inf" and "nan", which isfinite then refuses.
         const auto s = ParseNumber<double>(v);
         if (s && std::isfinite(*s)) o.clockOffsetSeconds = *s;
         return s && std::isfinite(*s);
       }},
      {"--reply-delay",
       [](SimOptions& o, const std::string& v) {
         const auto ms = ParseNumber<std::uint32_t>(v);
         if (ms) o.replyDelayMs = *ms;
         return ms.has_value();
       }},
      {"--baud",
       [](SimOptions& o, const std::string& v) {
         const auto baud = ParseNumber<std::uint32_t>(v);
         // For example 9600 passes, while 200 or 5000000 is refused.
         if (baud && *baud >= 300 && *baud <= 4'000'000) o.baud = *baud;
         return baud && *baud >= 300 && *baud <= 4'000'000;
       }},
      {"--state", Text(&SimOptions::stateFile)},
      {"--log", Text(&SimOptions::logFile)},
      {"--write-card", Text(&SimOptions::writeCard)},
      {"--critical-error",
       [](SimOptions& o, const std::string& v) {
         const auto n = ParseNumber<std::uint32_t>(v);
         // Only 0..255 fit the byte; 0 is accepted.
         if (!n || *n > 255) return false;
         o.criticalError = static_cast<std::uint8_t>(*n);
         return true;
       }},
      {"--nak-every", Count(&FaultPlan::nakEvery)},
      {"--drop-every", Count(&FaultPlan::dropEvery)},
      {"--corrupt-every", Count(&FaultPlan::corruptEvery)},
      {"--close-after", Count(&FaultPlan::closeAfter)},
  };
  return table;
}

}  // namespace

ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--pty" || arg == "--no-card" || arg == "--live" || arg == "--help") {
      (arg == "--pty"       ? options.pty
       : arg == "--no-card" ? options.noCard
       : arg == "--live"    ? options.live
                            : options.help) = true;
      continue;
    }
    const auto setter = ValueOptions().find(arg);
    if (setter == ValueOptions().end()) return {std::nullopt, "unknown option: " + arg};
    if (i + 1 >= args.size()) return {std::nullopt, "missing value after " + arg};
    // The ++i consumes the value so it is not read as the next option; the error then quotes that
    // value.
    if (!setter->second(options, args[++i])) return {std::nullopt, "bad value for " + arg + ": " + args[i]};
  }
  // Help and --write-card serve nothing, so they need neither --tcp nor --pty.
  if (options.help || !options.writeCard.empty()) return {options, {}};
  // A tcpPort of 0 still counts as given, since it means an ephemeral port.
  if (!options.tcpPort && !options.pty) return {std::nullopt, "nothing to serve: give --tcp PORT and/or --pty"};
  return {options, {}};
}

}  // namespace kelmos::sim
