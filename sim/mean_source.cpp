#include "mean_source.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/ole_date.h"

namespace kelmos::sim {

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::size_t kStationIntervalOffset = 296;
constexpr std::size_t kStationExtremesOffset = 297;
constexpr std::size_t kInUseOffset = 0;  // precipitation and channel description records
constexpr std::array<int, 8> kIntervals = {1, 2, 5, 10, 15, 20, 30, 60};

// Floor division for times before the epoch too.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool InUse(const Bytes& record) { return record.size() > kInUseOffset && record[kInUseOffset] != 0; }

}  // namespace

MeanMinute MeanMinuteOf(double oleDate) {
  return FloorDiv(std::llround(oleDate * kSecondsPerDay), kSecondsPerMinute);
}

double OleOfMeanMinute(MeanMinute minute) {
  const std::int64_t day = FloorDiv(minute, kMinutesPerDay);
  return static_cast<double>(day) + static_cast<double>(minute - day * kMinutesPerDay) / kMinutesPerDay;
}

MeanMinute FirstStampAtOrAfter(std::int64_t secondsSinceEpoch, int intervalMinutes) {
  const std::int64_t step = std::int64_t{intervalMinutes} * kSecondsPerMinute;
  // Intervals divide the day, so the grid from the epoch is the grid from every midnight.
  const std::int64_t slots = FloorDiv(secondsSinceEpoch + step - 1, step);
  return slots * intervalMinutes;
}

float GeneratedMeanValue(int minuteOfDay, std::size_t column) {
  return static_cast<float>(static_cast<double>(column) + minuteOfDay / 100.0 - 5.0);
}

std::vector<float> GeneratedMeanValues(MeanMinute stamp, std::size_t columns) {
  const int minuteOfDay = static_cast<int>(stamp - FloorDiv(stamp, kMinutesPerDay) * kMinutesPerDay);
  std::vector<float> values(columns);
  for (std::size_t c = 0; c < columns; ++c) values[c] = GeneratedMeanValue(minuteOfDay, c);
  return values;
}

Bytes EncodeMeanRecord(MeanMinute stamp, std::span<const float> values, std::uint16_t statusWord) {
  Bytes record(kMeanRecordOverhead + 4 * values.size(), 0);
  const std::int64_t day = FloorDiv(stamp, kMinutesPerDay);
  const CalendarTime date = CalendarFromOle(static_cast<double>(day));
  WriteU16LE(record, 0, static_cast<std::uint16_t>(date.year));
  record[2] = static_cast<std::uint8_t>(date.month);
  record[3] = static_cast<std::uint8_t>(date.day);
  WriteU16LE(record, 4, static_cast<std::uint16_t>(stamp - day * kMinutesPerDay));
  for (std::size_t i = 0; i < values.size(); ++i) WriteF32LE(record, 6 + 4 * i, values[i]);
  WriteU16LE(record, record.size() - 3, statusWord);
  std::uint8_t check = 0;
  for (std::size_t i = 0; i + 1 < record.size(); ++i) check ^= record[i];
  record.back() = check;
  return record;
}

Bytes GeneratedMeanRecord(MeanMinute stamp, std::size_t columns, std::uint16_t statusWord) {
  return EncodeMeanRecord(stamp, GeneratedMeanValues(stamp, columns), statusWord);
}

Bytes NoMeanYetRecord(std::size_t columns) {
  Bytes record(kMeanRecordOverhead + 4 * columns, 0);
  WriteU16LE(record, 0, kNoMeanYetWord);
  record.back() = 0;  // FF XOR FF, and zeros after them
  return record;
}

std::optional<int> MeanIntervalMinutesOf(const ConfigImage& config) {
  if (config.station.size() <= kStationIntervalOffset) return std::nullopt;
  const int minutes = config.station[kStationIntervalOffset];
  if (std::find(kIntervals.begin(), kIntervals.end(), minutes) == kIntervals.end()) return std::nullopt;
  return minutes;
}

std::size_t MeanColumnCountOf(const ConfigImage& config) {
  std::size_t channels = InUse(config.precipitation) ? 1 : 0;
  channels += static_cast<std::size_t>(std::count_if(config.channels.begin(), config.channels.end(), InUse));
  const bool extremes = config.station.size() > kStationExtremesOffset && config.station[kStationExtremesOffset] == 1;
  return std::min(channels * (extremes ? 3 : 1), kMaxMeanColumns);
}

}  // namespace kelmos::sim
