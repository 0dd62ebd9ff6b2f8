#pragma once
// OLE automation dates: a double counting days since 30 December 1899, the fraction
// being the time of day (local calendar time). Plain calendar arithmetic, no time zones.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelmos {

struct CalendarTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const CalendarTime&) const = default;
};

inline constexpr double kSecondsPerDay = 86400.0;

// Calendar fields to a date. A day beyond the end of its month is carried into the
// next month (30 February 2009 is 2 March 2009); fields must be otherwise in range.
double OleFromCalendar(const CalendarTime& t);
// A date to calendar fields, rounded to the nearest whole second.
CalendarTime CalendarFromOle(double date);
// True for a date of the years 100..9999 (1 January 100 up to the end of 31 December 9999),
// the dates that have a calendar form; false for NaN, infinities and everything beyond.
bool IsCalendarDate(double date);
// Whole seconds between two dates (b - a), rounded to the nearest second.
std::int64_t SecondsBetween(double a, double b);
// "YYYY-MM-DD HH:MM:SS" (years from 1900) to a date; nothing for any other text or an
// impossible date.
std::optional<double> ParseDateTimeText(std::string_view text);
// Days in a month of the Gregorian calendar.
int DaysInMonth(int year, int month);

}  // namespace kelmos
