#pragma once
// The logger's mean-value records: the generator behind the simulator's stored range, the
// record layout as the logger stores and sends it (also a .KMH record of a card), and what
// a configuration image says about the records (interval, number of values).
//
// A record is stamped with the start of its averaging interval. Generated value of column
// c (counted from 0) of the record stamped at minute m of its day (README.md, "Mean
// values"):
//   value = c + m / 100 - 5     (as a 32-bit float)
// so the record stamped 10:20 (m = 620) holds 1.2, 2.2, 3.2 ... and the one stamped at
// midnight -5, -4, -3 ...
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "config_image.h"

namespace kelmos::sim {

inline constexpr int kMinutesPerDay = 1440;
inline constexpr std::size_t kMeanRecordOverhead = 9;  // stamp 4, minute 2, status 2, check 1
inline constexpr std::uint16_t kNoMeanYetWord = 0xFFFF;
inline constexpr std::size_t kMaxMeanColumns = 105;    // 35 channels with minimum and maximum

// The minute of an OLE date, rounded down to the minute (seconds dropped).
MeanMinute MeanMinuteOf(double oleDate);
double OleOfMeanMinute(MeanMinute minute);
// The first stamp of an interval grid (whole intervals from midnight) at or after a time
// given in seconds since the epoch.
MeanMinute FirstStampAtOrAfter(std::int64_t secondsSinceEpoch, int intervalMinutes);

float GeneratedMeanValue(int minuteOfDay, std::size_t column);
std::vector<float> GeneratedMeanValues(MeanMinute stamp, std::size_t columns);

// The live mode's values (README.md, "Live mode"): the record's channels (precipitation
// first, then the channels in use) follow a day's weather of a typical station in that
// order: precipitation, air temperature, humidity, air pressure, wind direction, global
// radiation, wind speed; further channels a gentle day's course. Each channel's minimum
// and maximum (with extremes) lie below and above its mean.
enum class MeanRole { Mean, Minimum, Maximum };
float WeatherMeanValue(int minuteOfDay, std::size_t channel, MeanRole role);
std::vector<float> WeatherMeanValues(MeanMinute stamp, std::size_t columns, bool extremes);

// One record: year (U16), month, day, minute of the day (U16), the values as 32-bit
// floats, the status word (U16), and the XOR of all bytes before it. All little-endian.
Bytes EncodeMeanRecord(MeanMinute stamp, std::span<const float> values, std::uint16_t statusWord);
Bytes GeneratedMeanRecord(MeanMinute stamp, std::size_t columns, std::uint16_t statusWord);
// "No mean value yet": the full length for that many values, the first word 0xFFFF, zeros
// up to the check byte, and a valid check byte.
Bytes NoMeanYetRecord(std::size_t columns);

// The mean-value interval of the station record (byte 296, minutes): nothing unless it is
// one of 1, 2, 5, 10, 15, 20, 30, 60.
std::optional<int> MeanIntervalMinutesOf(const ConfigImage& config);
// Values per record: one per channel in use (precipitation channel, channels 1..24,
// virtual channels 25..34), three per channel when the station record (byte 297) stores
// extreme values.
std::size_t MeanColumnCountOf(const ConfigImage& config);
bool MeanExtremesOf(const ConfigImage& config);
// The record the logger holds for a stamp: the generated values, or the weather's.
Bytes StoredMeanRecord(const ConfigImage& config, bool weather, MeanMinute stamp, std::uint16_t statusWord);

}  // namespace kelmos::sim
