/*
 * Reads and writes the state-file keys of the simulated card's monthly precipitation files, and
 * hands out each month's file. SetRainKey fills a RainCard one key at a time and refuses a month
 * that already has an entry, whichever of the two key forms set it. FormatRainKeys writes the same
 * keys back in month order. RainCard::File either runs the event generator for a generated month
 * or returns the stored bytes.
 */
#include "rain_card.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "event_source.h"

namespace kelmos::sim {

namespace {

constexpr const char* kGeneratedPrefix = "rain.";
constexpr const char* kFilePrefix = "rain-file.";
constexpr const char* kCardInitKey = "card-init";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// With digits 0 any length passes; otherwise the text must have exactly that many characters, so a
// month "3" fails where "03" passes. from_chars refuses a sign, and the end check refuses trailing
// text such as "12a".
std::optional<std::uint32_t> Number(const std::string& text, std::size_t digits) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc{} || ptr != end || (digits != 0 && text.size() != digits)) return std::nullopt;
  return value;
}

// "YYYY-MM" as year * 100 + month.
std::optional<int> MonthKey(const std::string& text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  const auto year = Number(text.substr(0, 4), 4);
  const auto month = Number(text.substr(5, 2), 2);
  if (!year || !month || *year < 1 || *month < 1 || *month > 12) return std::nullopt;
  // For example "2031-03" gives 2031 * 100 + 3 = 203103, the key used in RainCard::months.
  return static_cast<int>(*year * 100 + *month);
}

std::string MonthText(int key) {
  char text[16];
  // The key is split back: 203103 / 100 = 2031 and 203103 % 100 = 3, printed as "2031-03".
  std::snprintf(text, sizeof text, "%04d-%02d", key / 100, key % 100);
  return text;
}

}  // namespace

std::optional<Bytes> RainCard::File(int year, int month) const {
  const auto found = months.find(year * 100 + month);
  if (found == months.end()) return std::nullopt;
  if (found->second.generated) return GeneratedRainFile(year, month, *found->second.generated);
  return found->second.bytes;
}

bool IsRainKey(const std::string& key) {
  return key == kCardInitKey || StartsWith(key, kGeneratedPrefix) || StartsWith(key, kFilePrefix);
}

std::string SetRainKey(RainCard& card, const std::string& key, const std::string& value) {
  if (key == kCardInitKey) {
    if (value != "ok" && value != "failed") return "card-init must be ok or failed";
    card.initFailed = value == "failed";
    return {};
  }
  const bool generated = StartsWith(key, kGeneratedPrefix);
  // Relies on the key having passed IsRainKey: a key other than card-init then starts with "rain."
  // (5 characters) or "rain-file." (10), and the rest is the month text.
  const std::string month = key.substr(generated ? 5 : 10);
  const auto monthKey = MonthKey(month);
  if (!monthKey) return "unknown key " + key;
  if (card.months.count(*monthKey) != 0) return "month " + month + " given twice";
  RainMonth entry;
  if (generated) {
    const auto count = Number(value, 0);
    // The count may be 0, which gives an empty file.
    if (!count || *count > kMaxGeneratedRainEvents) {
      return key + " needs a number of events from 0 to " + std::to_string(kMaxGeneratedRainEvents);
    }
    entry.generated = *count;
  } else {
    try {
      entry.bytes = FromHex(value);
    } catch (const std::exception&) {
      return key + " is not hex bytes";
    }
  }
  card.months.emplace(*monthKey, std::move(entry));
  return {};
}

std::string FormatRainKeys(const RainCard& card) {
  std::ostringstream out;
  if (card.initFailed) out << kCardInitKey << " = failed\n";
  for (const auto& [key, month] : card.months) {
    if (month.generated) {
      out << kGeneratedPrefix << MonthText(key) << " = " << *month.generated << '\n';
    } else {
      out << kFilePrefix << MonthText(key) << " = " << HexString(month.bytes) << '\n';
    }
  }
  return out.str();
}

}  // namespace kelmos::sim
