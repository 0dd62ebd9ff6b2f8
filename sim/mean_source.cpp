/*
 * Converts between OLE dates and minute stamps and builds the value columns of a mean record,
 * either from the linear generator or from a weather-like day course. It packs the columns into
 * the little-endian record with its status word and XOR check byte. It also reads the interval,
 * the extremes flag and the channel count from the configuration image, and StoredMeanRecord puts
 * these together to make the record for a stamp.
 */
#include "mean_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/ole_date.h"

namespace kelmos::sim {

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
// Byte offsets in the station record of the configuration image.
constexpr std::size_t kStationIntervalOffset = 296;
constexpr std::size_t kStationExtremesOffset = 297;
// The first byte of each precipitation or channel record is nonzero when that channel is in use.
constexpr std::size_t kInUseOffset = 0;  // precipitation and channel description records
constexpr std::array<int, 8> kIntervals = {1, 2, 5, 10, 15, 20, 30, 60};

// Floor division for times before the epoch too.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// An empty record counts as not in use.
bool InUse(const Bytes& record) { return record.size() > kInUseOffset && record[kInUseOffset] != 0; }

}  // namespace

MeanMinute MeanMinuteOf(double oleDate) {
  // The time is rounded to whole seconds before it is floored to the minute, so 10:20:59.6 becomes
  // 10:21:00, minute 621 of the day.
  return FloorDiv(std::llround(oleDate * kSecondsPerDay), kSecondsPerMinute);
}

double OleOfMeanMinute(MeanMinute minute) {
  // Floor division sends a negative minute to the day before, with a non-negative fraction: -1
  // gives day -1 plus 1439/1440.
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

// The result is always 0..1439, also for stamps before the epoch.
int MinuteOfDay(MeanMinute stamp) { return static_cast<int>(stamp - FloorDiv(stamp, kMinutesPerDay) * kMinutesPerDay); }

std::vector<float> GeneratedMeanValues(MeanMinute stamp, std::size_t columns) {
  const int minuteOfDay = MinuteOfDay(stamp);
  std::vector<float> values(columns);
  for (std::size_t c = 0; c < columns; ++c) values[c] = GeneratedMeanValue(minuteOfDay, c);
  return values;
}

// Sunlight from 0 at 07:00 to 1 at noon and back to 0 at 17:00; 0 at night.
double Sunlight(int minuteOfDay) {
  constexpr int kSunrise = 7 * 60;
  constexpr int kDaylight = 10 * 60;
  const double x = (minuteOfDay - kSunrise) / double{kDaylight};
  // The bounds are strict, so 07:00 and 17:00 give exactly 0, and x 0.5 (12:00) gives 1.
  return x > 0.0 && x < 1.0 ? std::sin(std::numbers::pi * x) : 0.0;
}

float WeatherMeanValue(int minuteOfDay, std::size_t channel, MeanRole role) {
  struct Course {
    double mean, swing, spread, lowest;  // value = mean + swing * day, extremes ± spread
    bool sunlit = false;                 // day and spread follow the sunlight instead
  };
  // day runs from -1 at 03:00 to +1 at 15:00.
  constexpr std::array<Course, 7> kCourses = {{
      {0.0, 0.3, 0.1, 0.0},          // precipitation (mm), a shower in the afternoon
      {8.0, 5.0, 0.4, -100.0},       // air temperature (°C)
      {75.0, -15.0, 2.0, 0.0},       // humidity (%)
      {1013.0, 1.5, 0.2, 0.0},       // air pressure (hPa)
      {225.0, 40.0, 25.0, 0.0},      // wind direction (°)
      {0.0, 650.0, 60.0, 0.0, true}, // global radiation (W/m²), none at night
      {3.0, 2.0, 1.5, 0.0},          // wind speed (m/s)
  }};
  // Channels past the seven listed get mean 10 times their number, with a floor so low that it
  // never clips.
  const Course course = channel < kCourses.size()
                            ? kCourses[channel]
                            : Course{10.0 * static_cast<double>(channel), 2.0, 0.5, -1e9};
  const double sun = Sunlight(minuteOfDay);
  // Minute 540 (09:00) gives sin(0) = 0, and minute 900 (15:00) gives sin(π/2) = 1.
  const double day = course.sunlit ? sun : std::sin(2.0 * std::numbers::pi * (minuteOfDay / double{kMinutesPerDay} - 0.375));
  // Clipping at the floor keeps precipitation at 0 while its day course is negative.
  const double mean = std::max(course.lowest, course.mean + course.swing * day);
  // Radiation's spread shrinks with the sunlight, so at night minimum, mean and maximum are all 0.
  const double spread = course.sunlit ? course.spread * sun : course.spread;
  const double offset = role == MeanRole::Minimum ? -spread : role == MeanRole::Maximum ? spread : 0.0;
  // The floor applies again after the offset, so a minimum never goes below it.
  const double value = std::max(course.lowest, mean + offset);
  // Values are rounded to one decimal before the float conversion.
  return static_cast<float>(std::round(value * 10.0) / 10.0);
}

std::vector<float> WeatherMeanValues(MeanMinute stamp, std::size_t columns, bool extremes) {
  const int minuteOfDay = MinuteOfDay(stamp);
  const std::size_t group = extremes ? 3 : 1;
  constexpr std::array<MeanRole, 3> kRoles = {MeanRole::Mean, MeanRole::Minimum, MeanRole::Maximum};
  std::vector<float> values(columns);
  // With extremes the columns come in threes per channel: column 4 is channel 1 (4/3) in the
  // Minimum role (4%3 = 1).
  for (std::size_t c = 0; c < columns; ++c) values[c] = WeatherMeanValue(minuteOfDay, c / group, kRoles[c % group]);
  return values;
}

Bytes EncodeMeanRecord(MeanMinute stamp, std::span<const float> values, std::uint16_t statusWord) {
  // Nine overhead bytes plus four per value, all zero until written.
  Bytes record(kMeanRecordOverhead + 4 * values.size(), 0);
  const std::int64_t day = FloorDiv(stamp, kMinutesPerDay);
  // The record's date comes from the floored day, and its minute from the remainder within that
  // day.
  const CalendarTime date = CalendarFromOle(static_cast<double>(day));
  WriteU16LE(record, 0, static_cast<std::uint16_t>(date.year));
  record[2] = static_cast<std::uint8_t>(date.month);
  record[3] = static_cast<std::uint8_t>(date.day);
  WriteU16LE(record, 4, static_cast<std::uint16_t>(stamp - day * kMinutesPerDay));
  for (std::size_t i = 0; i < values.size(); ++i) WriteF32LE(record, 6 + 4 * i, values[i]);
  // The status word sits right after the last value, at offset 6 + 4n, which leaves only the check
  // byte after it.
  WriteU16LE(record, record.size() - 3, statusWord);
  std::uint8_t check = 0;
  // The XOR covers every byte except the last one, where the check byte goes.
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
  // A station record too short to hold the byte gives no interval.
  if (config.station.size() <= kStationIntervalOffset) return std::nullopt;
  const int minutes = config.station[kStationIntervalOffset];
  // Any other value, 0 among them, gives no interval, and then the handler sees no stored range.
  if (std::find(kIntervals.begin(), kIntervals.end(), minutes) == kIntervals.end()) return std::nullopt;
  return minutes;
}

std::size_t MeanColumnCountOf(const ConfigImage& config) {
  std::size_t channels = InUse(config.precipitation) ? 1 : 0;
  channels += static_cast<std::size_t>(std::count_if(config.channels.begin(), config.channels.end(), InUse));
  // Precipitation in use plus 10 channels, with extremes, gives 33 columns. Any count above 105 is
  // cut to 105.
  return std::min(channels * (MeanExtremesOf(config) ? 3 : 1), kMaxMeanColumns);
}

bool MeanExtremesOf(const ConfigImage& config) {
  // Only the value 1 turns on extremes; any other byte means one value per channel.
  return config.station.size() > kStationExtremesOffset && config.station[kStationExtremesOffset] == 1;
}

Bytes StoredMeanRecord(const ConfigImage& config, bool weather, MeanMinute stamp, std::uint16_t statusWord) {
  const std::size_t columns = MeanColumnCountOf(config);
  // The weather flag picks the day course; otherwise the linear generator fills the record.
  if (!weather) return GeneratedMeanRecord(stamp, columns, statusWord);
  return EncodeMeanRecord(stamp, WeatherMeanValues(stamp, columns, MeanExtremesOf(config)), statusWord);
}

}  // namespace kelmos::sim
