// Lines of measured values ready to draw: min and max per pixel column, gaps at special
// codes, the rows' times and the min/max columns beside a mean.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/chart_series.h"

namespace kelmos {
namespace {

// A quiet NaN as a y value marks a gap: the current segment ends there and nothing is drawn for
// that row.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
using Points = std::vector<ChartPoint>;

// One table row: y values sit at x = 0, 1, 2, ..., buckets is the number of pixel columns, and
// segments lists the expected runs of points, a new run after each gap.
struct DownsampleCase {
  const char* name;
  std::vector<double> y;  // at x = 0, 1, 2, ...
  // Rows with x from x0 to x1 are kept, both ends included: with 1 and 3 the rows at x 1, 2 and 3
  // remain.
  double x0, x1;
  std::size_t buckets;
  std::vector<Points> segments;
};

// Worked case: with two buckets, rows 0 to 4 and 5 to 9 fall apart. The first holds min 1 at x 1
// (the first of the two 1s) and max 5 at x 4. The second holds max 9 at x 5 and min 2 at x 6. Each
// pair comes out in x order.
TEST(DownsampleMinMax, KeepsEachBucketsMinAndMaxAndBreaksAtGaps) {
  const DownsampleCase cases[] = {
      {"two buckets of five rows", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, 0, 9.999, 2, {{{1, 1}, {4, 5}, {5, 9}, {6, 2}}}},
      {"a bucket per row keeps every row", {2, 7, 1}, 0, 3, 3, {{{0, 2}, {1, 7}, {2, 1}}}},
      {"one bucket: max before min, first of equal values", {5, 8, 8, 0, 0}, 0, 4, 1, {{{1, 8}, {3, 0}}}},
      {"a flat bucket is one point", {4, 4, 4}, 0, 2, 1, {{{0, 4}}}},
      {"gaps split into segments",
       {1, 2, kGap, 3, 4, kGap, kGap, 5},
       0,
       7,
       8,
       {{{0, 1}, {1, 2}}, {{3, 3}, {4, 4}}, {{7, 5}}}},
      {"a gap inside a bucket splits it", {1, 9, kGap, 0, 6}, 0, 4, 1, {{{0, 1}, {1, 9}}, {{3, 0}, {4, 6}}}},
      {"rows outside the range are left out", {9, 1, 2, 3, -9}, 1, 3, 1, {{{1, 1}, {3, 3}}}},
      {"only gaps draw nothing", {kGap, kGap}, 0, 1, 4, {}},
  };
  for (const DownsampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x;
    for (std::size_t i = 0; i < c.y.size(); ++i) x.push_back(static_cast<double>(i));
    // Whole vectors of segments are compared, so an extra empty segment or a point out of order
    // fails the case.
    EXPECT_EQ(DownsampleMinMax(x, c.y, c.x0, c.x1, c.buckets), c.segments);
  }
}

// Times count days, the whole part from the date and the fraction from the clock; "24:00:00" is
// the end of its day, the same time as the next day's 00:00.
TEST(CsvRowTime, ReadsBothDateFormatsAndMidnightAs24) {
  // 1 March 2024 is day 45352 after 30 December 1899.
  EXPECT_DOUBLE_EQ(CsvRowTime("01.03.2024", "00:00:00"), 45352.0);
  // The slash form puts the month first, so 03/01/2024 is 1 March, and noon adds 0.5.
  EXPECT_DOUBLE_EQ(CsvRowTime("03/01/2024", "12:00:00"), 45352.5);
  EXPECT_DOUBLE_EQ(CsvRowTime("29.02.2024", "24:00:00"), 45352.0);
  EXPECT_DOUBLE_EQ(CsvRowTime("01.03.2024", "06:00:00"), 45352.25);
  // Each pair must give NaN: a day the month lacks, a dash separator, a time past 24:00:00, minute
  // 60, a one-digit day and month, header texts, month 13.
  for (const auto& [date, time] : std::vector<std::pair<const char*, const char*>>{{"30.02.2024", "00:00:00"},
                                                                                   {"01-03-2024", "00:00:00"},
                                                                                   {"01.03.2024", "24:00:01"},
                                                                                   {"01.03.2024", "10:60:00"},
                                                                                   {"1.3.2024", "10:00:00"},
                                                                                   {"Datum", "Zeit"},
                                                                                   {"01.13.2024", "10:00:00"}}) {
    EXPECT_TRUE(std::isnan(CsvRowTime(date, time))) << date << " " << time;
  }
}

// For the mean column at the index, the result is the indices of its "Min." and "Max." columns,
// here 3 and 4 for "Temp"; both must exist.
TEST(MinMaxColumns, FindsTheColumnsBesideAMean) {
  const std::vector<std::string> titles{"Datum", "Zeit", "Temp", "Temp Min.", "Temp Max.", "Regen", "Regen Max."};
  const auto temp = MinMaxColumns(titles, 2);
  ASSERT_TRUE(temp.has_value());
  EXPECT_EQ(*temp, std::make_pair(std::size_t{3}, std::size_t{4}));
  EXPECT_FALSE(MinMaxColumns(titles, 5).has_value());  // no "Regen Min."
  // A Min. column has no neighbours of its own, so index 3 finds nothing.
  EXPECT_FALSE(MinMaxColumns(titles, 3).has_value());
  // An index past the titles gives no value rather than failing.
  EXPECT_FALSE(MinMaxColumns(titles, 9).has_value());
}

}  // namespace
}  // namespace kelmos
