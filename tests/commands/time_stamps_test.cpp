/*
 * Checks the conversions between the device's byte-coded time stamps and OLE dates, as serial day
 * numbers: whole clock records, mean-value stamps, and the interval-end and seconds-of-day
 * helpers. Each case goes through `CalendarFromOle` or `OleFromCalendar`, so the expected values
 * can be read as calendar fields. Out-of-range fields are carried upward rather than clamped.
 */
#include <gtest/gtest.h>

#include "commands/clock_commands.h"

namespace kelmos {
namespace {

// Copies the decoded bytes to the front of the record's fixed byte array, so the hex must supply
// no more bytes than that array holds.
ClockRecord Clock(std::string_view hex) {
  ClockRecord record;
  const Bytes bytes = FromHex(hex);
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  return record;
}

// Same as `Clock` but for the four-byte stamp: year LE, month, day.
MeanTimeStamp Stamp(std::string_view hex) {
  MeanTimeStamp stamp;
  const Bytes bytes = FromHex(hex);
  std::copy(bytes.begin(), bytes.end(), stamp.bytes.begin());
  return stamp;
}

// Each field past its range is carried into the next larger field, and the carry goes on through
// every field. For example, 23:59:60 on 31 Dec becomes 1 January of the next year. February 30
// lands on 2 March in 2009 but on 1 March in the leap year 2008.
TEST(ClockRecord, ToDateCarriesOutOfRangeFields) {
  struct Case {
    const char* bytes;  // year LE, month, day, hour, minute, second
    CalendarTime expected;
  };
  const Case cases[] = {
      {"D9 07 03 0F 0C 22 38", {2009, 3, 15, 12, 34, 56}},
      {"D9 07 03 0F 0C 22 3C", {2009, 3, 15, 12, 35, 0}},   // second 60
      {"D9 07 03 0F 0C 22 4B", {2009, 3, 15, 12, 35, 0}},   // second 75: carried as 0, not as 15
      {"D9 07 03 0F 0C 3C 05", {2009, 3, 15, 13, 0, 5}},    // minute 60
      {"D9 07 03 0F 0C 50 05", {2009, 3, 15, 13, 0, 5}},    // minute 80
      {"D9 07 03 0F 1E 00 00", {2009, 3, 16, 0, 0, 0}},     // hour 30
      {"D9 07 03 20 08 00 00", {2009, 4, 1, 8, 0, 0}},      // day 32
      {"D9 07 0C 1F 17 3B 3C", {2010, 1, 1, 0, 0, 0}},      // 31 Dec 23:59:60 carries through every field
      {"D9 07 0D 05 00 00 00", {2010, 1, 5, 0, 0, 0}},      // month 13
      {"D9 07 02 1E 06 00 00", {2009, 3, 2, 6, 0, 0}},      // 30 February
      {"D8 07 02 1E 06 00 00", {2008, 3, 1, 6, 0, 0}},      // 30 February of a leap year
  };
  // The raw hex is streamed on failure so the failing case can be told apart.
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarFromOle(Clock(c.bytes).ToDate()), c.expected) << c.bytes;
  }
}

// Round trip of the first case above: the same calendar fields give back the same seven bytes.
TEST(ClockRecord, FromDateWritesCalendarFields) {
  EXPECT_EQ(HexString(ClockRecord::FromDate(OleFromCalendar({2009, 3, 15, 12, 34, 56})).bytes),
            "D9 07 03 0F 0C 22 38");
  EXPECT_EQ(HexString(ClockRecord::FromDate(OleFromCalendar({2000, 12, 31, 23, 59, 59})).bytes),
            "D0 07 0C 1F 17 3B 3B");
}

// `Date` gives the OLE day number at 00:00, so both results are whole numbers.
TEST(MeanTimeStamp, DateIsMidnightOfTheStamp) {
  EXPECT_DOUBLE_EQ(Stamp("D9 07 03 0F").Date(), 39887.0);  // 15 March 2009
  EXPECT_DOUBLE_EQ(Stamp("D0 07 01 01").Date(), 36526.0);  // 1 January 2000
}

// The minute of the day is rounded up to the next multiple of the interval the code selects.
// Minute 607 with 10 minutes gives 610 (10:10). A minute already on a boundary moves a full
// interval on, so 600 gives 610, not 600.
TEST(ClockDateMW, EndOfTheAveragingInterval) {
  struct Case {
    std::uint16_t minute;
    std::uint8_t code;
    CalendarTime expected;
  };
  const Case cases[] = {
      {607, 3, {2009, 3, 15, 10, 10, 0}},  // 10:07, 10 minutes
      {600, 3, {2009, 3, 15, 10, 10, 0}},  // 10:00 on the boundary: the next boundary
      {607, 0, {2009, 3, 15, 10, 8, 0}},   // 1 minute
      {600, 0, {2009, 3, 15, 10, 1, 0}},
      {607, 2, {2009, 3, 15, 10, 10, 0}},  // 5 minutes
      {605, 2, {2009, 3, 15, 10, 10, 0}},
      {607, 1, {2009, 3, 15, 10, 8, 0}},   // 2 minutes
      {607, 4, {2009, 3, 15, 10, 15, 0}},  // 15 minutes
      {607, 5, {2009, 3, 15, 10, 20, 0}},  // 20 minutes
      {645, 6, {2009, 3, 15, 11, 0, 0}},   // 10:45, 30 minutes
      {600, 7, {2009, 3, 15, 11, 0, 0}},   // 60 minutes
      {1439, 7, {2009, 3, 16, 0, 0, 0}},   // 23:59 runs into the next day
      {1439, 0, {2009, 3, 16, 0, 0, 0}},
      {607, 8, {2009, 3, 15, 10, 7, 0}},   // unknown codes: the stamp's own minute
      {607, 255, {2009, 3, 15, 10, 7, 0}},
  };
  const MeanTimeStamp stamp = Stamp("D9 07 03 0F");
  for (const Case& c : cases) {
    // Both the calendar fields and the raw double are checked, so a result a fraction of a second
    // off still fails.
    const double date = ML_ClockDate_MW(stamp, c.minute, c.code);
    EXPECT_EQ(CalendarFromOle(date), c.expected) << "minute " << c.minute << " code " << int{c.code};
    EXPECT_NEAR(date, OleFromCalendar(c.expected), 1e-9) << "minute " << c.minute << " code " << int{c.code};
  }
}

// 45296 seconds are 12*3600 + 34*60 + 56, that is 12:34:56. A full 86400 rolls over to midnight of
// the next day.
TEST(ClockDateREW, SecondsOfTheDay) {
  const MeanTimeStamp stamp = Stamp("D9 07 03 0F");
  EXPECT_EQ(CalendarFromOle(ML_ClockDate_REW(stamp, 45296)), (CalendarTime{2009, 3, 15, 12, 34, 56}));
  EXPECT_EQ(CalendarFromOle(ML_ClockDate_REW(stamp, 86400)), (CalendarTime{2009, 3, 16, 0, 0, 0}));
}

}  // namespace
}  // namespace kelmos
