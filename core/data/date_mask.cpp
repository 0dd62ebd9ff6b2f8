#include "data/date_mask.h"

#include <cctype>
#include <cstdio>

#include "base/ole_date.h"

namespace kelmos {

namespace {

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string FourDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", value);
  return text;
}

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
      out += FourDigits(t.year);
      i += 4;
      continue;
    }
    const std::string_view two = std::string_view(mask).substr(i, 2);
    if (two == "YY") {
      out += TwoDigits(t.year % 100);
    } else if (two == "MM") {
      out += TwoDigits(t.month);
    } else if (two == "DD") {
      out += TwoDigits(t.day);
    } else if (two == "HH") {
      out += TwoDigits(t.hour);
    } else if (two == "NN") {
      out += TwoDigits(t.minute);
    } else if (two == "SS") {
      out += TwoDigits(t.second);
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
