#pragma once
// The logger's monthly precipitation event files: events encoded as 13-byte records, and
// the generator behind the state file's "rain.YYYY-MM = N" keys. The card-image writer
// uses the same encoder for the .REW files of a card.
//
// Generated event k (k = 1..N) of month Y-M (README.md, "Precipitation events"):
//   day            1 + ((k - 1) div 24) mod (days of the month)
//   time of day    h:m:s with h = (k - 1) mod 24, m = s = (k - 1) mod 60
//   amount         0.1 * (1 + (k - 1) mod 10) as a 32-bit float
//   spare byte     k mod 256
// So event 1 falls on midnight of the 1st, event 2 on the 1st at 01:01:01.
#include <cstdint>
#include <span>
#include <vector>

#include "base/bytes.h"

namespace kelmos::sim {

struct RainEvent {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint32_t secondOfDay = 0;
  float amount = 0;
  std::uint8_t spare = 0;
};

// The events as the logger stores them: 13 bytes each, in order.
Bytes EncodeRainEvents(std::span<const RainEvent> events);

// The generator's first count events of a month.
std::vector<RainEvent> GeneratedRainEvents(int year, int month, std::uint32_t count);
// EncodeRainEvents of GeneratedRainEvents.
Bytes GeneratedRainFile(int year, int month, std::uint32_t count);

}  // namespace kelmos::sim
