/*
 * Builds a copy of the state as seen at the logger's clock, which is what commands read. The mean
 * range is stretched to end at the last finished interval. Rain months without a key of their own
 * get the count of generated events already past. Instant values not fixed by a key swing with the
 * time. The stored state is never changed.
 */
#include "live_data.h"

#include <cmath>
#include <numbers>

#include "base/ole_date.h"
#include "event_source.h"
#include "mean_handler.h"
#include "mean_source.h"

namespace kelmos::sim {

namespace {

constexpr int kHoursPerDay = 24;
constexpr double kSwing = 0.5;  // the instant values' swing around their generated value

// Months are counted from year 0, so an index minus 2 crosses year ends correctly: January minus 2
// lands on November of the year before.
int MonthIndex(int year, int month) { return year * 12 + (month - 1); }

// The second of the month of generated event k (from 1), as event_source.h places it.
std::int64_t EventSecondOfMonth(std::uint32_t k, int daysInMonth) {
  const std::int64_t day = ((k - 1) / kHoursPerDay) % static_cast<std::uint32_t>(daysInMonth);
  const std::int64_t hour = (k - 1) % kHoursPerDay;
  const std::int64_t minuteAndSecond = (k - 1) % 60;
  // Minute and second are equal, so m * 60 + s is m * 61.
  return day * 86400 + hour * 3600 + minuteAndSecond * 61;
}

void LiveMeanRange(MeanDataState& mean, const ConfigImage& config, double clockNow) {
  const auto interval = MeanIntervalMinutesOf(config);
  if (!interval) return;
  const MeanMinute now = MeanMinuteOf(clockNow);
  // Only a missing start is filled in; an existing start is kept however old it is.
  if (!mean.from) mean.from = now - static_cast<MeanMinute>(kLiveMeanDays) * kMinutesPerDay;
  const MeanMinute lastEnded = now - *interval;
  // The end only moves forward: a stored end later than the last finished interval stays.
  if (!mean.to || *mean.to < lastEnded) mean.to = lastEnded;
}

void LiveRainMonths(RainCard& rain, double clockNow) {
  const CalendarTime today = CalendarFromOle(clockNow);
  const int current = MonthIndex(today.year, today.month);
  for (int index = current - (kLiveRainMonths - 1); index <= current; ++index) {
    const int year = index / 12;
    const int month = index % 12 + 1;
    const int key = year * 100 + month;
    // A month that already has a key keeps its stored count.
    if (rain.months.contains(key)) continue;
    rain.months[key] = RainMonth{LiveRainEventCount(year, month, clockNow), {}};
  }
}

}  // namespace

std::uint32_t LiveRainEventCount(int year, int month, double clockNow) {
  const int days = DaysInMonth(year, month);
  const std::uint32_t all = static_cast<std::uint32_t>(days * kHoursPerDay);
  const double start = OleFromCalendar(CalendarTime{year, month, 1, 0, 0, 0});
  const std::int64_t elapsed = SecondsBetween(start, clockNow);
  if (elapsed < 0) return 0;
  std::uint32_t count = 0;
  while (count < all && EventSecondOfMonth(count + 1, days) <= elapsed) ++count;
  return count;
}

float LiveInstantValue(std::size_t k, double clockNow) {
  const double secondOfDay = (clockNow - std::floor(clockNow)) * kSecondsPerDay;
  // Dividing by 60 gives one full swing per minute; the k / 7 term shifts each value's phase so
  // they do not swing together.
  const double phase = 2.0 * std::numbers::pi * (secondOfDay / 60.0 + static_cast<double>(k) / 7.0);
  return static_cast<float>(static_cast<double>(GeneratedInstantValue(k)) + kSwing * std::sin(phase));
}

LoggerState LiveView(const LoggerState& state, double clockNow) {
  LoggerState live = state;
  LiveMeanRange(live.mean, live.config, clockNow);
  live.mean.weather = true;
  LiveRainMonths(live.rain, clockNow);
  for (std::size_t k = 0; k < kInstantValueCount; ++k) {
    const int number = static_cast<int>(k + 1);
    // Values fixed by an instant.N key keep their stored value.
    if (!state.mean.instant.contains(number)) live.mean.instant[number] = LiveInstantValue(k, clockNow);
  }
  return live;
}

}  // namespace kelmos::sim
