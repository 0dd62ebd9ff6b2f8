/*
 * Converts between OLE automation dates and calendar fields by counting whole days from 1970-01-01
 * with civil-date formulas, then shifting by the OLE epoch offset. The time of day travels as the
 * fraction of a day. OleFromCalendar and ParseDateTimeText build dates, while CalendarFromOle and
 * SecondsBetween take them apart at whole-second resolution. IsCalendarDate tells which doubles
 * have a calendar form.
 */
#include "base/ole_date.h"

#include <cmath>

namespace kelmos {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // The year is made to start on 1 March, so the leap day falls last and January and February
  // count in the year before; 2000-03-01 gives 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<std::int64_t>(y - era * 400);
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: 0 gives 1970-01-01 and -25569 gives 1899-12-30.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// 30 December 1899 counted from 1970-01-01.
constexpr std::int64_t kOleEpochDays = -25569;

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gives 31 instead of failing.
  if (month < 1 || month > 12) return 31;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

double OleFromCalendar(const CalendarTime& t) {
  // Day 1 of the month plus (day - 1): a day past the month's end runs into the next month.
  const std::int64_t days = DaysFromCivil(t.year, t.month, 1) + (t.day - 1) - kOleEpochDays;
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second;
  return static_cast<double>(days) + seconds / kSecondsPerDay;
}

bool IsCalendarDate(double date) {
  constexpr double kFirstDay = -657434.0;  // 100-01-01
  constexpr double kDayAfterLast = 2958466.0;  // 10000-01-01
  return std::isfinite(date) && date >= kFirstDay && date < kDayAfterLast;
}

CalendarTime CalendarFromOle(double date) {
  // The whole date is rounded to seconds first, so 23:59:59.6 carries into the next day's 00:00:00
  // instead of giving second 60.
  const auto totalSeconds = static_cast<std::int64_t>(std::llround(date * kSecondsPerDay));
  std::int64_t days = totalSeconds / 86400;
  std::int64_t secondOfDay = totalSeconds % 86400;
  // Integer division truncates toward zero: -1.25 is -108000 s, giving day -1 and second -21600.
  // The correction makes it day -2 at 64800 s, which is 28 December 1899 at 18:00.
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  CalendarTime t;
  CivilFromDays(days + kOleEpochDays, t.year, t.month, t.day);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

std::int64_t SecondsBetween(double a, double b) {
  return static_cast<std::int64_t>(std::llround((b - a) * kSecondsPerDay));
}

namespace {

// Reads exactly `width` decimal digits at `at`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
  // A field running past the end of the text is refused, and a sign or blank is not a digit.
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<double> ParseDateTimeText(std::string_view text) {
  // Layout: YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // The day is checked against its month, so 2009-02-30 is refused here although OleFromCalendar
  // would carry it into March.
  if (*year < 1900 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  return OleFromCalendar(CalendarTime{*year, *month, *day, *hour, *minute, *second});
}

}  // namespace kelmos
