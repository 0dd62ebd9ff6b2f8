#include "date_text.h"

#include <cstdio>

#include "base/ole_date.h"

namespace kelmos::cli {

std::string FormatDateTime(double date) {
  const CalendarTime t = CalendarFromOle(date);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::optional<double> ParseDateTime(std::string_view text) { return ParseDateTimeText(text); }

}  // namespace kelmos::cli
