#pragma once
// The precipitation event files on the simulated logger's card, one per month, and their
// keys in the state file:
//   rain.YYYY-MM = N           N events by the generator of event_source.h (0: an empty file)
//   rain-file.YYYY-MM = HEX    the file's bytes exactly (any length, blanks optional)
//   card-init = failed         the card cannot be initialised (default ok)
// A month without a key has no file.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace kelmos::sim {

inline constexpr std::uint32_t kMaxGeneratedRainEvents = 100000;

struct RainMonth {
  std::optional<std::uint32_t> generated;  // events by the generator, else the bytes below
  Bytes bytes;
  bool operator==(const RainMonth&) const = default;
};

struct RainCard {
  std::map<int, RainMonth> months;  // by year * 100 + month
  bool initFailed = false;
  bool operator==(const RainCard&) const = default;

  // The month's file, nothing when the card has none.
  std::optional<Bytes> File(int year, int month) const;
};

// True for the keys above.
bool IsRainKey(const std::string& key);
// Sets one key; an error text, empty when it was good.
std::string SetRainKey(RainCard& card, const std::string& key, const std::string& value);
// The keys of the card, one "key = value" line each, months in order.
std::string FormatRainKeys(const RainCard& card);

}  // namespace kelmos::sim
