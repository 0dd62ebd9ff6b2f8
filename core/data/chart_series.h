#pragma once
// The measured values of a file as lines over time, ready to draw: the rows' times, the
// gaps that special codes leave and the reduction of many rows to a few points per pixel
// column, so a year of minute values draws at once.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmos {

struct ChartPoint {
  double x = 0;
  double y = 0;
  bool operator==(const ChartPoint&) const = default;
};
using ChartSegment = std::vector<ChartPoint>;

// The line of y over x between x0 and x1 drawn on `buckets` pixel columns. A NaN value (a
// special code or an empty cell) ends a segment, so it draws as a gap. Within a segment each
// bucket keeps its lowest and its highest point in row order (one point when one row is
// both; the first row of equal values). Rows whose x lies outside [x0, x1] are left out.
std::vector<ChartSegment> DownsampleMinMax(std::span<const double> x, std::span<const double> y, double x0, double x1,
                                           std::size_t buckets);

// The time of a row from its date ("DD.MM.YYYY", or "MM/DD/YYYY" as the other date format
// writes it) and its time ("HH:NN:SS", midnight also as "24:00:00") as an OLE date; NaN when
// either text is not such a date or time.
double CsvRowTime(std::string_view date, std::string_view time);

// For the column "T" of the titles, the columns "T Min." and "T Max." that the mean-value
// download writes beside it; nothing when either is missing.
std::optional<std::pair<std::size_t, std::size_t>> MinMaxColumns(const std::vector<std::string>& titles,
                                                                 std::size_t column);

}  // namespace kelmos
