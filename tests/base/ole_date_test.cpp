/*
 * Checks the conversion in both directions between calendar fields and day numbers counted from 30
 * December 1899, whose fraction is the time of day. It also checks which day numbers count as
 * calendar dates.
 */
#include "base/ole_date.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelmos {
namespace {

TEST(OleDate, KnownDates) {
  // 1 January 2000 is day 36526; 15 March 2009 12:34:56 is 39887 + 45296/86400.
  EXPECT_DOUBLE_EQ(OleFromCalendar({2000, 1, 1, 0, 0, 0}), 36526.0);
  EXPECT_DOUBLE_EQ(OleFromCalendar({1899, 12, 30, 0, 0, 0}), 0.0);
  EXPECT_NEAR(OleFromCalendar({2009, 3, 15, 12, 34, 56}), 39887.0 + 45296.0 / 86400.0, 1e-9);
  EXPECT_EQ(CalendarFromOle(39887.0 + 45296.0 / 86400.0), (CalendarTime{2009, 3, 15, 12, 34, 56}));
}

// February 2009 has 28 days, so day 30 runs two days on to 2 March; 2008 is a leap year and stops
// at 1 March.
TEST(OleDate, DayBeyondMonthEndCarriesIntoNextMonth) {
  EXPECT_EQ(CalendarFromOle(OleFromCalendar({2009, 2, 30, 0, 0, 0})), (CalendarTime{2009, 3, 2, 0, 0, 0}));
  EXPECT_EQ(CalendarFromOle(OleFromCalendar({2008, 2, 30, 0, 0, 0})), (CalendarTime{2008, 3, 1, 0, 0, 0}));
  EXPECT_EQ(CalendarFromOle(OleFromCalendar({2009, 4, 31, 8, 0, 0})), (CalendarTime{2009, 5, 1, 8, 0, 0}));
}

// The range is half-open: day -657434 itself passes and anything below it fails, while 2958466 is
// already out. NaN and both infinities fail.
TEST(OleDate, OnlyDatesOfTheYears100To9999AreCalendarDates) {
  // 1 January 100 is day -657434; 1 January 10000 is day 2958466.
  const struct {
    double date;
    bool calendar;
  } cases[] = {
      {0.0, true},           {39887.5, true},         {-657434.0, true},      {-657434.0001, false},
      {2958465.999, true},   {2958466.0, false},      {1e300, false},         {-1e300, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCalendarDate(c.date), c.calendar) << c.date;
}

}  // namespace
}  // namespace kelmos
