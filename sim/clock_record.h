#pragma once
// The logger's 7-byte clock as it travels: year (U16 little-endian), month, day, hour,
// minute, second. The simulated logger only accepts real calendar times.
#include <optional>

#include "base/bytes.h"
#include "base/ole_date.h"

namespace kelmos::sim {

inline constexpr std::size_t kClockRecordSize = 7;

Bytes PackClockRecord(const CalendarTime& time);
// The calendar time of a record, or nothing when the record is too short or names a
// time that does not exist (month 13, 30 February, hour 24 ...).
std::optional<CalendarTime> ParseClockRecord(ByteView record);

}  // namespace kelmos::sim
