/*
 * Converts between OLE dates and the date text of the command line. FormatDateTime renders a date
 * through CalendarFromOle, and ParseDateTime hands the text to ParseDateTimeText. PeriodDate pads
 * the short forms of a period option out to full seconds before parsing, and its UsageError tells
 * an impossible date apart from a badly written one.
 */
#include "date_text.h"

#include <cctype>
#include <cstdio>

#include "base/ole_date.h"
#include "options.h"

namespace kelmos::cli {

std::string FormatDateTime(double date) {
  const CalendarTime t = CalendarFromOle(date);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::optional<double> ParseDateTime(std::string_view text) { return ParseDateTimeText(text); }

namespace {

// Whether text is written as "YYYY-MM-DD" or "YYYY-MM-DD HH:MM", whatever the numbers.
bool HasDateForm(const std::string& text, bool withTime) {
  // The time form is used only when withTime is set and the text has 16 characters; every other
  // text is checked against the date form, so "2024-13-01 10:00" without withTime already fails on
  // its length.
  const std::string form = text.size() == 16 && withTime ? "0000-00-00 00:00" : "0000-00-00";
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i)
    if (form[i] == '0' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != form[i]) return false;
  return true;
}

}  // namespace

double PeriodDate(const std::string& option, const std::string& text, bool withTime) {
  std::optional<double> date;
  // A bare date is taken at midnight, so "YYYY-MM-DD" is parsed as "YYYY-MM-DD 00:00:00"; a time
  // given to the minute gets ":00" seconds on the next line.
  if (text.size() == 10) date = ParseDateTime(text + " 00:00:00");
  if (withTime && text.size() == 16) date = ParseDateTime(text + ":00");
  // Text that has the right shape but does not parse, such as a 30th of February, is reported as
  // out of range and not as the wrong form.
  if (!date && HasDateForm(text, withTime)) throw UsageError(option + ": '" + text + "' is out of range");
  if (!date)
    throw UsageError(option + ": expected " + (withTime ? "'YYYY-MM-DD[ HH:MM]'" : "YYYY-MM-DD") + ", got '" + text + "'");
  return *date;
}

}  // namespace kelmos::cli
