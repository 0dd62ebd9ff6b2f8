/*
 * Packs and parses the 7-byte clock record: the year as a little-endian U16 at offset 0, then one
 * byte each for month, day, hour, minute and second. Parsing refuses a record that is too short or
 * names a time that cannot exist.
 */
#include "clock_record.h"

namespace kelmos::sim {

namespace {

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

bool IsRealTime(const CalendarTime& t) {
  // The day is checked against DaysInMonth of that year and month, so 31 April fails. The year is
  // not range-checked: any U16 is accepted.
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

}  // namespace

Bytes PackClockRecord(const CalendarTime& time) {
  Bytes record(kClockRecordSize, 0);
  WriteU16LE(record, 0, static_cast<std::uint16_t>(time.year));
  record[2] = Byte(time.month);
  record[3] = Byte(time.day);
  record[4] = Byte(time.hour);
  record[5] = Byte(time.minute);
  record[6] = Byte(time.second);
  return record;
}

std::optional<CalendarTime> ParseClockRecord(ByteView record) {
  if (record.size() < kClockRecordSize) return std::nullopt;
  const CalendarTime t{ReadU16LE(record, 0), record[2], record[3], record[4], record[5], record[6]};
  if (!IsRealTime(t)) return std::nullopt;
  return t;
}

}  // namespace kelmos::sim
