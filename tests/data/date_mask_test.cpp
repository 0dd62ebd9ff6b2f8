// Date and time texts by mask, and the midnight rule of the mean-value file.
#include "data/date_mask.h"

#include <gtest/gtest.h>

#include "base/ole_date.h"

namespace kelmos {
namespace {

TEST(DateMask, TokensAndMidnight) {
  struct Case {
    CalendarTime time;
    const char* mask;
    bool midnightAs24;
    const char* text;
  };
  const Case cases[] = {
      {{2024, 3, 1, 13, 5, 9}, "DD.MM.YYYY HH:NN:SS", false, "01.03.2024 13:05:09"},
      {{2024, 3, 1, 13, 5, 9}, "MM/DD/YYYY", false, "03/01/2024"},
      {{2024, 3, 1, 13, 5, 9}, "yy-mm-dd hh.nn.ss", false, "24-03-01 13.05.09"},  // read upper-cased
      {{2009, 12, 31, 7, 0, 0}, "DD.MM.YYYY  HH:NN", true, "31.12.2009  07:00"},
      {{2024, 3, 1, 0, 0, 0}, "DD.MM.YYYY HH:NN:SS", false, "01.03.2024 00:00:00"},
      {{2024, 3, 1, 0, 0, 0}, "DD.MM.YYYY HH:NN:SS", true, "29.02.2024 24:00:00"},  // leap day
      {{2024, 1, 1, 0, 0, 0}, "MM/DD/YYYY HH:NN:SS", true, "12/31/2023 24:00:00"},
      {{2024, 3, 1, 0, 0, 1}, "DD.MM.YYYY HH:NN:SS", true, "01.03.2024 00:00:01"},
      {{2024, 3, 1, 0, 0, 0}, "HH:NN:SS", true, "24:00:00"},
  };
  for (const Case& c : cases) {
    // The calendar time is turned into an OLE date number, the form both formatters take.
    const double date = OleFromCalendar(c.time);
    // FormatDateMask24 moves an exact midnight back to 24:00:00 of the previous day, so the date
    // part changes too, across a leap day and a year end. One second past midnight stays on the
    // same day.
    const std::string text = c.midnightAs24 ? FormatDateMask24(date, c.mask) : FormatDateMask(date, c.mask);
    EXPECT_EQ(text, c.text) << c.mask << (c.midnightAs24 ? " (24)" : "");
  }
}

}  // namespace
}  // namespace kelmos
