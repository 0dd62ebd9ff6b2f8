#include "data/date_mask.h"

#include <cctype>
#include <charconv>

#include "base/bytes.h"
#include "base/ole_date.h"

namespace kelmos {

namespace {

// Upper case by the C library; only lower-case ASCII letters and bytes above 0x7F can change.
char Upper(char c) {
  if ((c < 'a' || c > 'z') && static_cast<unsigned char>(c) < 0x80) return c;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The tokens are ASCII letters, which no other byte becomes when it is upper-cased.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the mask, read upper-cased, holds the token (upper case) at `at`.
bool TokenAt(std::string_view mask, std::size_t at, std::string_view token) {
  if (mask.size() - at < token.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (AsciiUpper(mask[at + i]) != token[i]) return false;
  return true;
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

void Apply(std::string& out, const CalendarTime& t, std::string_view mask) {
  std::size_t i = 0;
  while (i < mask.size()) {
    if (TokenAt(mask, i, "YYYY")) {
      AppendZeroPadded(out, t.year, 4);
      i += 4;
    } else if (TokenAt(mask, i, "YY")) {
      AppendZeroPadded(out, t.year % 100, 2);
      i += 2;
    } else if (TokenAt(mask, i, "MM")) {
      AppendZeroPadded(out, t.month, 2);
      i += 2;
    } else if (TokenAt(mask, i, "DD")) {
      AppendZeroPadded(out, t.day, 2);
      i += 2;
    } else if (TokenAt(mask, i, "HH")) {
      AppendZeroPadded(out, t.hour, 2);
      i += 2;
    } else if (TokenAt(mask, i, "NN")) {
      AppendZeroPadded(out, t.minute, 2);
      i += 2;
    } else if (TokenAt(mask, i, "SS")) {
      AppendZeroPadded(out, t.second, 2);
      i += 2;
    } else {
      out += Upper(mask[i]);
      ++i;
    }
  }
}

}  // namespace

std::string FormatDateMask(double date, std::string_view mask) {
  std::string out;
  AppendDateMask(out, date, mask);
  return out;
}

void AppendDateMask(std::string& out, double date, std::string_view mask) { Apply(out, CalendarFromOle(date), mask); }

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
