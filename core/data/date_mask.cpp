#include "data/date_mask.h"

#include <cctype>

#include "base/bytes.h"
#include "base/ole_date.h"

namespace kelmos {

namespace {

bool TokenAt(std::string_view mask, std::size_t at, std::string_view token) {
  return mask.substr(at, token.size()) == token;
}

std::string Apply(const CalendarTime& t, std::string_view maskAsGiven) {
  std::string mask(maskAsGiven);
  for (char& c : mask) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string out;
  std::size_t i = 0;
  while (i < mask.size()) {
    if (TokenAt(mask, i, "YYYY")) {
      out += ZeroPadded(t.year, 4);
      i += 4;
      continue;
    }
    const std::string_view two = std::string_view(mask).substr(i, 2);
    if (two == "YY") {
      out += ZeroPadded(t.year % 100, 2);
    } else if (two == "MM") {
      out += ZeroPadded(t.month, 2);
    } else if (two == "DD") {
      out += ZeroPadded(t.day, 2);
    } else if (two == "HH") {
      out += ZeroPadded(t.hour, 2);
    } else if (two == "NN") {
      out += ZeroPadded(t.minute, 2);
    } else if (two == "SS") {
      out += ZeroPadded(t.second, 2);
    } else {
      out += mask[i];
      ++i;
      continue;
    }
    i += 2;
  }
  return out;
}

}  // namespace

std::string FormatDateMask(double date, std::string_view mask) { return Apply(CalendarFromOle(date), mask); }

std::string FormatDateMask24(double date, std::string_view mask) {
  CalendarTime t = CalendarFromOle(date);
  if (t.hour != 0 || t.minute != 0 || t.second != 0) return Apply(t, mask);
  const double midnight = OleFromCalendar({t.year, t.month, t.day, 0, 0, 0});
  CalendarTime dayBefore = CalendarFromOle(midnight - 1.0);
  dayBefore.hour = 24;
  dayBefore.minute = 0;
  dayBefore.second = 0;
  return Apply(dayBefore, mask);
}

}  // namespace kelmos
