/*
 * Reads and writes the simulator's state as "key = value" text. FormatStateFile writes the
 * scalars, then every configuration record as hex, then the rain and mean-data keys.
 * ParseStateFile reads such text into a copy of the state and sends each key to a scalar, record,
 * rain or mean-data setter; the copy replaces the caller's state only when every line is accepted.
 * LoadStateFile and SaveStateFile add the file reading and replacing, and StateToKeep chooses what
 * a run writes back.
 */
#include "state_file.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/file_replace.h"
#include "rain_card.h"

namespace kelmos::sim {

namespace {

// Points at one record's bytes inside a state, with the exact byte count a value for it must have.
struct RecordSlot {
  Bytes* record;
  std::size_t size;
};

// Every record key of the file and where its bytes live in the state.
std::map<std::string, RecordSlot> RecordSlots(LoggerState& state) {
  ConfigImage& c = state.config;
  std::map<std::string, RecordSlot> slots{
      {"identity", {&c.identity, kCfgIdentitySize}},
      {"station", {&c.station, kCfgStationSize}},
      {"precipitation", {&c.precipitation, kCfgPrecipitationSize}},
  };
  // Keys are 1-based, so channels[0] is "channel.1". The number of keys follows the sizes of the
  // image's vectors rather than a fixed count.
  for (std::size_t i = 0; i < c.channels.size(); ++i) {
    slots.emplace("channel." + std::to_string(i + 1), RecordSlot{&c.channels[i], kCfgChannelInfoSize});
  }
  for (std::size_t i = 0; i < c.virtuals.size(); ++i) {
    slots.emplace("virtual." + std::to_string(i + 1), RecordSlot{&c.virtuals[i], kCfgVirtualSize});
  }
  for (std::size_t i = 0; i < c.modules.size(); ++i) {
    slots.emplace("module." + std::to_string(i + 1), RecordSlot{&c.modules[i], kCfgModuleSize});
  }
  return slots;
}

// Strips blanks, tabs and CR, so files with CRLF line ends parse too. For example, " a b\r" gives
// "a b", and text that is all blanks gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Accepts plain decimal digits only. from_chars rejects a sign or leading blank, trailing
// characters fail the ptr check, and uint32 overflow sets ec. "256" with max 255 gives nullopt.
std::optional<std::uint32_t> ParseNumber(const std::string& text, std::uint32_t max) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end || value > max) return std::nullopt;
  return value;
}

// The value of one scalar key, or an error text.
std::string SetScalar(LoggerState& state, const std::string& key, const std::string& value) {
  if (key == "card") {
    if (value != "yes" && value != "no") return "card must be yes or no";
    state.card = value == "yes";
    return {};
  }
  const bool isAddress = key == "address";
  const auto number = ParseNumber(value, isAddress ? 0xFFFF : 0xFF);
  if (!number) return key + " needs a number from 0 to " + (isAddress ? "65535" : "255");
  if (isAddress) {
    state.address = static_cast<std::uint16_t>(*number);
  } else {
    state.criticalError = static_cast<std::uint8_t>(*number);
  }
  return {};
}

// A FromHex exception becomes error text. The record is replaced only when the hex parses and its
// length matches exactly; 297 bytes for station gives "station needs 298 bytes, has 297".
std::string SetRecord(const RecordSlot& slot, const std::string& key, const std::string& value) {
  Bytes bytes;
  try {
    bytes = FromHex(value);
  } catch (const std::exception&) {
    return key + " is not hex bytes";
  }
  if (bytes.size() != slot.size) {
    return key + " needs " + std::to_string(slot.size) + " bytes, has " + std::to_string(bytes.size());
  }
  *slot.record = std::move(bytes);
  return {};
}

}  // namespace

std::string FormatStateFile(const LoggerState& state) {
  std::ostringstream out;
  out << "# kelmos-sim state\n";
  out << "address = " << state.address << '\n';
  // The cast is needed because a uint8_t would be streamed as a character, not a number.
  out << "critical-error = " << static_cast<int>(state.criticalError) << '\n';
  out << "card = " << (state.card ? "yes" : "no") << '\n';
  const ConfigImage& c = state.config;
  const auto line = [&out](const std::string& key, const Bytes& record) { out << key << " = " << HexString(record) << '\n'; };
  line("identity", c.identity);
  line("station", c.station);
  line("precipitation", c.precipitation);
  for (std::size_t i = 0; i < c.channels.size(); ++i) line("channel." + std::to_string(i + 1), c.channels[i]);
  for (std::size_t i = 0; i < c.virtuals.size(); ++i) line("virtual." + std::to_string(i + 1), c.virtuals[i]);
  for (std::size_t i = 0; i < c.modules.size(); ++i) line("module." + std::to_string(i + 1), c.modules[i]);
  // The rain and mean-data texts are appended as given, so they supply their own line ends.
  out << FormatRainKeys(state.rain);
  out << FormatMeanData(state.mean);
  return out.str();
}

std::string ParseStateFile(const std::string& text, LoggerState& state) {
  LoggerState parsed = state;  // the state changes only when the whole file is good
  // The slots must point into parsed, not state; otherwise a record set before a later bad line
  // would already have changed the caller's state.
  const auto slots = RecordSlots(parsed);
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string raw;
  // Blank and comment lines are counted too, so the number in an error matches the line in an
  // editor.
  for (int lineNumber = 1; std::getline(in, raw); ++lineNumber) {
    const std::string lineText = Trim(raw);
    // A line counts as a comment only when '#' is its first non-blank character. A '#' after a
    // value stays part of the value.
    if (lineText.empty() || lineText[0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    // Only the first '=' splits the line, so the value itself may contain '='.
    const auto equals = lineText.find('=');
    if (equals == std::string::npos) return where + "no '=' in \"" + lineText + "\"";
    const std::string key = Trim(lineText.substr(0, equals));
    const std::string value = Trim(lineText.substr(equals + 1));
    // The repeat check comes before the value is checked, so a second copy of a key fails even
    // when its value is valid.
    if (!seen.insert(key).second) return where + "key " + key + " given twice";
    std::string error;
    if (key == "address" || key == "critical-error" || key == "card") {
      error = SetScalar(parsed, key, value);
    } else if (const auto slot = slots.find(key); slot != slots.end()) {
      error = SetRecord(slot->second, key, value);
    } else if (IsRainKey(key)) {
      error = SetRainKey(parsed.rain, key, value);
    } else if (IsMeanDataKey(key)) {
      error = SetMeanDataKey(parsed.mean, key, value);
    } else {
      error = "unknown key " + key;
    }
    // Stops at the first error, leaving state as it was.
    if (!error.empty()) return where + error;
  }
  state = std::move(parsed);
  return {};
}

std::string LoadStateFile(const std::filesystem::path& file, LoggerState& state) {
  const auto content = ReadWholeFile(file);
  // When the file cannot be read, the state is left unchanged.
  if (!content) return "cannot read " + file.string();
  return ParseStateFile(ToText(*content), state);
}

bool SaveStateFile(const std::filesystem::path& file, const LoggerState& state) {
  return ReplaceFile(file, ToBytes(FormatStateFile(state)));
}

// For example, a run started with card = yes whose running state has card = no is kept with card =
// yes; everything else comes from running.
LoggerState StateToKeep(const LoggerState& running, const LoggerState& started) {
  LoggerState kept = running;
  kept.card = started.card;
  kept.criticalError = started.criticalError;
  return kept;
}

}  // namespace kelmos::sim
