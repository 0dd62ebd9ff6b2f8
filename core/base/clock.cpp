/*
 * Implements the clock with POSIX calls: ticks come from the monotonic clock cut to 32 bits, and
 * local time becomes an OLE date with the nanoseconds added as a fraction of a day.
 */
#include "base/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "base/ole_date.h"

namespace kelmos {

std::uint32_t SystemClock::TickMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

double SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  const std::time_t seconds = ts.tv_sec;
  localtime_r(&seconds, &local);
  CalendarTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  // Half a second adds 0.5 / 86400 of a day.
  return OleFromCalendar(t) + static_cast<double>(ts.tv_nsec) / 1e9 / 86400.0;
}

void SystemClock::SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace kelmos
