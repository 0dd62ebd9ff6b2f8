// The logger's clock record and mean-value time stamps as OLE dates.
#include "commands/clock_commands.h"

#include <iterator>

namespace kelmos {

namespace {

constexpr int kMinutesPerDay = 1440;

// Averaging interval in minutes of the mean-value interval codes 1..7 (code 0 is 1 minute,
// handled apart); 0 for codes outside the list.
int IntervalMinutes(std::uint8_t code) {
  static constexpr int kMinutes[] = {1, 2, 5, 10, 15, 20, 30, 60};
  return code < std::size(kMinutes) ? kMinutes[code] : 0;
}

// The logger's simple carrying of out-of-range fields, in its order.
void CarryClockFields(CalendarTime& t) {
  if (t.second > 59) {
    t.second = 0;
    ++t.minute;
  }
  if (t.minute > 59) {
    t.minute = 0;
    ++t.hour;
  }
  if (t.hour > 23) {
    t.hour = 0;
    ++t.day;
  }
  if (t.day > 31) {
    t.day = 1;
    ++t.month;
  }
  if (t.month > 12) {
    t.month = 1;
    ++t.year;
  }
}

}  // namespace

ClockRecord ClockRecord::FromDate(double date) {
  const CalendarTime t = CalendarFromOle(date);
  ClockRecord record;
  WriteU16LE(record.bytes, 0, static_cast<std::uint16_t>(t.year));
  record.bytes[2] = static_cast<std::uint8_t>(t.month);
  record.bytes[3] = static_cast<std::uint8_t>(t.day);
  record.bytes[4] = static_cast<std::uint8_t>(t.hour);
  record.bytes[5] = static_cast<std::uint8_t>(t.minute);
  record.bytes[6] = static_cast<std::uint8_t>(t.second);
  return record;
}

double ClockRecord::ToDate() const {
  CalendarTime t;
  t.year = ReadU16LE(bytes, 0);
  t.month = bytes[2];
  t.day = bytes[3];
  t.hour = bytes[4];
  t.minute = bytes[5];
  t.second = bytes[6];
  CarryClockFields(t);
  // A day that its month does not have (30 February) runs on into the next month.
  return OleFromCalendar(t);
}

double MeanTimeStamp::Date() const {
  CalendarTime t;
  t.year = ReadU16LE(bytes, 0);
  t.month = bytes[2];
  t.day = bytes[3];
  t.hour = t.minute = t.second = 0;
  return OleFromCalendar(t);
}

double ML_ClockDate_MW(const MeanTimeStamp& stamp, std::uint16_t minuteOfDay, std::uint8_t intervalCode) {
  // Whole minutes from the stamp's midnight, so the result stays exact.
  int minutes = minuteOfDay;
  const int interval = IntervalMinutes(intervalCode);
  if (intervalCode == 0) {
    minutes += 1;
  } else if (interval > 0) {
    // End of the averaging interval: always later than the stamp's minute.
    const int intoInterval = (minuteOfDay % 60) % interval;
    minutes += intoInterval > 0 ? interval - intoInterval : interval;
  }
  return stamp.Date() + static_cast<double>(minutes) / kMinutesPerDay;
}

double ML_ClockDate_REW(const MeanTimeStamp& stamp, std::uint32_t secondOfDay) {
  return stamp.Date() + static_cast<double>(secondOfDay) / kSecondsPerDay;
}

}  // namespace kelmos
