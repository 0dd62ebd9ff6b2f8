/*
 * Reads and writes the mean-data keys of the state file: the stored range, the card-wide problem
 * code, status words and problem codes per stamp, and replaced instantaneous values.
 * SetMeanDataKey checks one key/value pair and puts it into MeanDataState, returning an error
 * text, or an empty string on success. FormatMeanData writes each set field back as "key = value"
 * lines. Stamps are minutes counted from the OLE epoch day.
 */
#include "mean_state.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdio>
#include <sstream>

#include "base/ole_date.h"

namespace kelmos::sim {

namespace {

constexpr std::string_view kFrom = "mean.from";
constexpr std::string_view kTo = "mean.to";
constexpr std::string_view kProblem = "mean.problem";
constexpr std::string_view kStatusPrefix = "mean.status.";
constexpr std::string_view kProblemPrefix = "mean.problem.";
constexpr std::string_view kInstantPrefix = "instant.";
constexpr int kInstantValues = 35;

// rfind starting at 0 can only match at position 0, so this is a prefix test.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text, int base = 10) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // Empty text, a value out of range, a sign that from_chars does not take, or any trailing
  // character gives nothing.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

std::optional<int> Field(const std::string& text, std::size_t at, std::size_t length) {
  return ParseWhole<int>(std::string_view(text).substr(at, length));
}

std::string SetStamped(MeanDataState& state, const std::string& key, const std::string& value) {
  const bool isStatus = StartsWith(key, kStatusPrefix);
  // Only status or stamped-problem keys get here, so the text after the matching prefix is the
  // stamp.
  const std::string when = key.substr(isStatus ? kStatusPrefix.size() : kProblemPrefix.size());
  const auto stamp = ParseMeanMinute(when);
  if (!stamp) return key + ": expected YYYY-MM-DDTHH:MM after the dot";
  if (isStatus) {
    // The status word may carry a 0x prefix, which is what FormatMeanData leaves off.
    const std::string_view hex = StartsWith(value, "0x") ? std::string_view(value).substr(2) : std::string_view(value);
    const auto word = ParseWhole<std::uint16_t>(hex, 16);
    if (!word) return key + " needs a status word of up to four hex digits";
    state.status[*stamp] = *word;
    return {};
  }
  const auto code = ParseWhole<unsigned>(value);
  // A stamped problem must be 1..255; unlike mean.problem, 0 is not accepted.
  if (!code || *code < 1 || *code > 255) return key + " needs a code from 1 to 255";
  state.problems[*stamp] = static_cast<std::uint8_t>(*code);
  return {};
}

std::string SetInstant(MeanDataState& state, const std::string& key, const std::string& value) {
  const auto index = ParseWhole<int>(std::string_view(key).substr(kInstantPrefix.size()));
  // The text after "instant." must be a whole number 1..35, with no sign or padding.
  if (!index || *index < 1 || *index > kInstantValues) return key + ": values are numbered 1 to 35";
  std::istringstream in(value);
  // The classic locale makes '.' the decimal point whatever the process locale is.
  in.imbue(std::locale::classic());
  double number = 0;
  // A number that F32 rounds to infinity would be saved as "inf", which the file cannot
  // hold: the limit lies half a unit of the last place above the largest F32.
  constexpr double kF32Limit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
  // Trailing text fails the eof test. NaN fails the comparison with the limit and is rejected too.
  if (!(in >> number) || !in.eof() || !(std::fabs(number) < kF32Limit)) return key + " needs a number";
  state.instant[*index] = static_cast<float>(number);
  return {};
}

}  // namespace

std::optional<MeanMinute> ParseMeanMinute(const std::string& text) {
  // Exactly 16 characters, with a space or 'T' between date and time.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
      text[13] != ':')
    return std::nullopt;
  const auto year = Field(text, 0, 4), month = Field(text, 5, 2), day = Field(text, 8, 2);
  const auto hour = Field(text, 11, 2), minute = Field(text, 14, 2);
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  // Day, month and hour are checked against the calendar, so a date like the 31st of a 30-day
  // month is rejected.
  if (*year < 1900 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59)
    return std::nullopt;
  const double date = OleFromCalendar({*year, *month, *day, 0, 0, 0});
  // OLE midnight is a whole number; the stamp is days times 1440 plus the minute of day, so 10:20
  // adds 620.
  return std::llround(date) * 1440 + *hour * 60 + *minute;
}

std::string FormatMeanMinute(MeanMinute minute, char separator) {
  // Truncating division, which is a floor for the non-negative stamps the parser produces.
  const std::int64_t day = minute / 1440;
  const CalendarTime t = CalendarFromOle(static_cast<double>(day));
  const int ofDay = static_cast<int>(minute - day * 1440);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d", t.year, t.month, t.day, separator, ofDay / 60,
                ofDay % 60);
  return text;
}

bool IsMeanDataKey(const std::string& key) {
  // "mean.problem" matches exactly, and "mean.problem." followed by a stamp matches as a prefix.
  return key == kFrom || key == kTo || key == kProblem || StartsWith(key, kStatusPrefix) ||
         StartsWith(key, kProblemPrefix) || StartsWith(key, kInstantPrefix);
}

std::string SetMeanDataKey(MeanDataState& state, const std::string& key, const std::string& value) {
  if (key == kFrom || key == kTo) {
    const auto minute = ParseMeanMinute(value);
    if (!minute) return key + " needs YYYY-MM-DD HH:MM";
    (key == kFrom ? state.from : state.to) = minute;
    return {};
  }
  if (key == kProblem) {
    const auto code = ParseWhole<unsigned>(value);
    // 0 is accepted here and means no problem; FormatMeanData leaves it out.
    if (!code || *code > 255) return key + " needs a code from 0 to 255";
    state.problem = static_cast<std::uint8_t>(*code);
    return {};
  }
  if (StartsWith(key, kInstantPrefix)) return SetInstant(state, key, value);
  // Of the keys IsMeanDataKey accepts, only status and stamped-problem keys are left at this
  // point.
  return SetStamped(state, key, value);
}

std::string FormatMeanData(const MeanDataState& state) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  if (state.from) out << kFrom << " = " << FormatMeanMinute(*state.from) << '\n';
  if (state.to) out << kTo << " = " << FormatMeanMinute(*state.to) << '\n';
  // A problem code of 0 writes no line, and so reads back as the default.
  if (state.problem != 0) out << kProblem << " = " << static_cast<int>(state.problem) << '\n';
  for (const auto& [stamp, word] : state.status) {
    char hex[8];
    // Four uppercase hex digits without 0x, which SetStamped reads in base 16.
    std::snprintf(hex, sizeof hex, "%04X", word);
    out << kStatusPrefix << FormatMeanMinute(stamp, 'T') << " = " << hex << '\n';
  }
  for (const auto& [stamp, code] : state.problems)
    out << kProblemPrefix << FormatMeanMinute(stamp, 'T') << " = " << static_cast<int>(code) << '\n';
  for (const auto& [index, value] : state.instant) {
    char number[32];
    // The shortest form that gives back the same float when read as a double and cast to float, so
    // the value survives saving and loading.
    const auto end = std::to_chars(number, number + sizeof number, value).ptr;  // shortest exact form
    out << kInstantPrefix << index << " = " << std::string_view(number, static_cast<std::size_t>(end - number)) << '\n';
  }
  return out.str();
}

}  // namespace kelmos::sim
