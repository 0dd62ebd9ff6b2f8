#pragma once
// Waking a logger, learning its station number, reading and setting its clock, and the
// logger's compact time stamps.
#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "base/ole_date.h"
#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

enum CommandCode : std::uint8_t {
  kCmdSetClock = 13,
  kCmdGetClock = 14,
};

inline constexpr int kSetClockModemFailed = 1211;

// The logger's 7-byte clock: year (U16 LE), month, day, hour, minute, second.
struct ClockRecord {
  static constexpr std::size_t kSize = 7;
  std::array<std::uint8_t, kSize> bytes{};

  static ClockRecord FromDate(double date);
  // Calendar fields with the logger's carry rules (second 60 -> next minute, day 32 -> next month ...).
  double ToDate() const;
};
static_assert(sizeof(ClockRecord) == ClockRecord::kSize);

// The date part of a mean-value time stamp: year (U16 LE), month, day.
struct MeanTimeStamp {
  static constexpr std::size_t kSize = 4;
  std::array<std::uint8_t, kSize> bytes{};
  double Date() const;
};
static_assert(sizeof(MeanTimeStamp) == MeanTimeStamp::kSize);

void ML_WakeUp(const Runtime& rt, CommSettings& cs);
int ML_Get_StationsNummer(const Runtime& rt, CommSettings& cs, std::uint16_t& number);
int ML_GetClock(const Runtime& rt, CommSettings& cs, double& date);
// 1 set and verified, 0 failed or cancelled, 1211 the modem connection could not be made.
int ML_SetClock(const Runtime& rt, CommSettings& cs, double requested);

double ML_ClockDate_MW(const MeanTimeStamp& stamp, std::uint16_t minuteOfDay, std::uint8_t intervalCode);
double ML_ClockDate_REW(const MeanTimeStamp& stamp, std::uint32_t secondOfDay);

}  // namespace kelmos
