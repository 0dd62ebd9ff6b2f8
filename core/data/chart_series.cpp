/*
 * Reduces a series to at most two points per pixel column, and turns the date and time cells of
 * CSV rows into OLE dates. DownsampleMinMax maps each row's x to a bucket and feeds
 * SegmentBuilder. The builder tracks the lowest and highest row of the open bucket, emits them in
 * row order when the bucket changes, and closes a segment at every NaN. ReadDate and ReadTime
 * check their text character by character before CsvRowTime combines the two.
 */
#include "data/chart_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ole_date.h"

namespace kelmos {

namespace {

// The rows of one bucket of a segment: its lowest and highest row.
struct Bucket {
  std::size_t index = 0;
  // low and high are row indices into the spans, not values. They start as the bucket's first row.
  std::size_t low = 0;
  std::size_t high = 0;
  bool open = false;
};

class SegmentBuilder {
 public:
  SegmentBuilder(std::span<const double> x, std::span<const double> y) : x_(x), y_(y) {}

  void Add(std::size_t row, std::size_t bucket) {
    // A row of another bucket first emits the open bucket. A later row that falls back into an
    // earlier bucket starts a new bucket and adds more points.
    if (bucket_.open && bucket_.index != bucket) Flush();
    if (!bucket_.open) {
      bucket_ = {bucket, row, row, true};
      return;
    }
    // The strict comparisons keep the first row among equal values.
    if (y_[row] < y_[bucket_.low]) bucket_.low = row;
    if (y_[row] > y_[bucket_.high]) bucket_.high = row;
  }

  // Ends the segment at a gap.
  void Gap() {
    Flush();
    if (!current_.empty()) segments_.push_back(std::move(current_));
    // The vector is cleared after the move, so the next segment starts from a known empty state.
    current_.clear();
  }

  std::vector<ChartSegment> Finish() {
    Gap();
    return std::move(segments_);
  }

 private:
  void Flush() {
    if (!bucket_.open) return;
    const std::size_t first = std::min(bucket_.low, bucket_.high);
    const std::size_t last = std::max(bucket_.low, bucket_.high);
    current_.push_back({x_[first], y_[first]});
    // The two rows are emitted in row order. For example, a high at row 3 and a low at row 7 emit
    // row 3 and then row 7.
    if (last != first) current_.push_back({x_[last], y_[last]});
    bucket_.open = false;
  }

  std::span<const double> x_;
  std::span<const double> y_;
  Bucket bucket_;
  ChartSegment current_;
  std::vector<ChartSegment> segments_;
};

// "DD.MM.YYYY" or "MM/DD/YYYY" as three numbers; false when the text is neither.
bool ReadDate(std::string_view text, int& day, int& month, int& year) {
  if (text.size() != 10) return false;
  const char separator = text[2];
  // Both separators must be the same character, so "01.02/2024" fails.
  if ((separator != '.' && separator != '/') || text[5] != separator) return false;
  for (std::size_t i : {0U, 1U, 3U, 4U, 6U, 7U, 8U, 9U})
    if (text[i] < '0' || text[i] > '9') return false;
  const auto number = [text](std::size_t at, std::size_t width) {
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int first = number(0, 2);
  const int second = number(3, 2);
  // "03/04/2024" gives day 4 and month 3, while "03.04.2024" gives day 3 and month 4.
  day = separator == '.' ? first : second;
  month = separator == '.' ? second : first;
  year = number(6, 4);
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// "HH:NN:SS" as seconds of the day, 24:00:00 the end of the day; -1 when it is not a time.
int ReadTime(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return -1;
  for (std::size_t i : {0U, 1U, 3U, 4U, 6U, 7U})
    if (text[i] < '0' || text[i] > '9') return -1;
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  const int seconds = (text[6] - '0') * 10 + (text[7] - '0');
  // "24:00:00" passes and gives 86400, but "24:00:01" fails. Hours 25 and above fail.
  if (minutes > 59 || seconds > 59 || hours > 24 || (hours == 24 && minutes + seconds > 0)) return -1;
  return hours * 3600 + minutes * 60 + seconds;
}

}  // namespace

std::vector<ChartSegment> DownsampleMinMax(std::span<const double> x, std::span<const double> y, double x0, double x1,
                                           std::size_t buckets) {
  SegmentBuilder builder(x, y);
  const std::size_t rows = std::min(x.size(), y.size());
  const double width = x1 - x0;
  // A NaN or negative width fails the test !(width >= 0), and the function then returns no
  // segments.
  if (buckets == 0 || !(width >= 0)) return {};
  for (std::size_t row = 0; row < rows; ++row) {
    // The NaN test comes before the range test, so a NaN row ends the segment even when its x lies
    // outside [x0, x1].
    if (std::isnan(y[row])) {
      builder.Gap();
      continue;
    }
    // The negated comparison also leaves out rows whose x is NaN.
    if (!(x[row] >= x0 && x[row] <= x1)) continue;
    // With x0 = 0, x1 = 10 and 4 buckets, x = 10 gives position 4, which is clamped to bucket 3. A
    // zero width puts every row into bucket 0.
    const double position = width > 0 ? (x[row] - x0) / width * static_cast<double>(buckets) : 0.0;
    builder.Add(row, std::min(static_cast<std::size_t>(position), buckets - 1));
  }
  return builder.Finish();
}

double CsvRowTime(std::string_view date, std::string_view time) {
  int day = 0, month = 0, year = 0;
  const int seconds = ReadTime(time);
  // The time is read first, but a row needs both a valid date and a valid time to get a number.
  if (!ReadDate(date, day, month, year) || seconds < 0) return std::numeric_limits<double>::quiet_NaN();
  CalendarTime midnight;
  midnight.year = year;
  midnight.month = month;
  midnight.day = day;
  return OleFromCalendar(midnight) + seconds / kSecondsPerDay;
}

std::optional<std::pair<std::size_t, std::size_t>> MinMaxColumns(const std::vector<std::string>& titles,
                                                                 std::size_t column) {
  if (column >= titles.size()) return std::nullopt;
  const auto find = [&titles](const std::string& title) {
    // find returns titles.size() for a missing title, and the check below treats that as missing.
    // With duplicate titles the first one wins.
    return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), title) - titles.begin());
  };
  const std::size_t low = find(titles[column] + " Min.");
  const std::size_t high = find(titles[column] + " Max.");
  if (low == titles.size() || high == titles.size()) return std::nullopt;
  return std::make_pair(low, high);
}

}  // namespace kelmos
