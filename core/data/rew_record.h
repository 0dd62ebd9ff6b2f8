#pragma once
// One precipitation event of a monthly event file (YYYYMM.REW): the date stamp, the second
// of the day, the amount as a 32-bit float and one byte the conversion does not read.
// The same layout serves the logger's card files and the temporary download files.
#include <array>
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "commands/clock_commands.h"

namespace kelmos {

struct RewRecord {
  static constexpr std::size_t kSize = 13;
  static constexpr std::size_t kSecondOffset = 4;
  static constexpr std::size_t kAmountOffset = 8;
  static constexpr std::size_t kSpareOffset = 12;
  std::array<std::uint8_t, kSize> bytes{};

  // The record from the first 13 bytes of data (which must hold them).
  static RewRecord FromBytes(ByteView data);
  static RewRecord Pack(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint32_t secondOfDay,
                        float amount, std::uint8_t spare = 0);

  MeanTimeStamp Stamp() const;
  std::uint32_t SecondOfDay() const { return ReadU32LE(bytes, kSecondOffset); }
  float Amount() const { return ReadF32LE(bytes, kAmountOffset); }
  // The time of the event: the stamp's date plus the second of the day.
  double Time() const { return ML_ClockDate_REW(Stamp(), SecondOfDay()); }
};
static_assert(sizeof(RewRecord) == RewRecord::kSize);

// The name of a month's event file: year with four digits, month with two, ".REW".
std::string RewFileName(int year, int month);

}  // namespace kelmos
