#include "data/date_mask.h"

#include <cctype>
#include <charconv>

#include "base/bytes.h"
#include "base/ole_date.h"

namespace kelmos {

namespace {

bool TokenAt(std::string_view mask, std::size_t at, std::string_view token) {
  return mask.substr(at, token.size()) == token;
}

// The number with leading zeros to `width` characters, a sign counted (as "%0*d" writes it).
void AppendZeroPadded(std::string& out, int value, int width) {
  char digits[16];
  const unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, magnitude);
  const auto count = static_cast<int>(r.ptr - digits);
  if (value < 0) {
    out += '-';
    --width;
  }
  if (count < width) out.append(static_cast<std::size_t>(width - count), '0');
  out.append(digits, r.ptr);
}

void Apply(std::string& out, const CalendarTime& t, std::string_view maskAsGiven) {
  std::string mask(maskAsGiven);
  for (char& c : mask) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t i = 0;
  while (i < mask.size()) {
    if (TokenAt(mask, i, "YYYY")) {
      AppendZeroPadded(out, t.year, 4);
      i += 4;
      continue;
    }
    const std::string_view two = std::string_view(mask).substr(i, 2);
    if (two == "YY") {
      AppendZeroPadded(out, t.year % 100, 2);
    } else if (two == "MM") {
      AppendZeroPadded(out, t.month, 2);
    } else if (two == "DD") {
      AppendZeroPadded(out, t.day, 2);
    } else if (two == "HH") {
      AppendZeroPadded(out, t.hour, 2);
    } else if (two == "NN") {
      AppendZeroPadded(out, t.minute, 2);
    } else if (two == "SS") {
      AppendZeroPadded(out, t.second, 2);
    } else {
      out += mask[i];
      ++i;
      continue;
    }
    i += 2;
  }
}

std::string Apply(const CalendarTime& t, std::string_view mask) {
  std::string out;
  Apply(out, t, mask);
  return out;
}

}  // namespace

std::string FormatDateMask(double date, std::string_view mask) { return Apply(CalendarFromOle(date), mask); }

void AppendDateMask24(std::string& out, double date, std::string_view mask) {
  CalendarTime t = CalendarFromOle(date);
  if (t.hour != 0 || t.minute != 0 || t.second != 0) {
    Apply(out, t, mask);
    return;
  }
  const double midnight = OleFromCalendar({t.year, t.month, t.day, 0, 0, 0});
  CalendarTime dayBefore = CalendarFromOle(midnight - 1.0);
  dayBefore.hour = 24;
  dayBefore.minute = 0;
  dayBefore.second = 0;
  Apply(out, dayBefore, mask);
}

std::string FormatDateMask24(double date, std::string_view mask) {
  std::string out;
  AppendDateMask24(out, date, mask);
  return out;
}

}  // namespace kelmos
