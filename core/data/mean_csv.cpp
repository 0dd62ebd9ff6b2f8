/*
 * Builds the text lines of the mean-value CSV file. Header and record lines quote their date and
 * time fields and join fields with the settings' separator. Each value is rounded half to even,
 * reduced to at most 15 significant digits by SignificantDigits and written positionally by
 * AppendFixed. The Append forms write into a caller's buffer; the string forms wrap them.
 */
#include "data/mean_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/half_even.h"
#include "data/date_mask.h"
#include "model/station_record.h"
#include "base/language.h"

namespace kelmos {

namespace {

// Values are rounded at up to 18 decimals, as long as the scaled value is a whole number
// that a double holds exactly.
constexpr int kMaxRoundingDecimals = 18;
constexpr double kLargestScaled = 9007199254740992.0;  // 2^53
constexpr int kSignificantDigits = 15;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The digits of |value| with 15 significant digits, trailing zeros removed, and the
// decimal exponent of the first digit. The shortest text that reads back as the value is
// the rounded one whenever it has 15 digits or fewer (a double's spacing is finer than
// half a unit of the 15th digit); otherwise the value is rounded to 15 digits.
struct Digits {
  std::array<char, 24> text{};
  std::size_t count = 0;
  int exponent = 0;
};

bool ScientificDigits(const char* begin, const char* end, Digits& d) {
  d.count = 0;
  const char* p = begin;
  // Copies every character before the 'e' except the point, so "1.2345e+02" gives the digits
  // 12345; over 24 digits or no 'e' returns false.
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') {
      if (d.count == d.text.size()) return false;
      d.text[d.count++] = *p;
    }
  if (p == end) return false;
  ++p;
  if (p != end && *p == '+') ++p;
  // from_chars accepts no leading '+', hence the skip above; "e+02" gives exponent 2 and "e-03"
  // gives -3.
  std::from_chars(p, end, d.exponent);
  return true;
}

Digits SignificantDigits(double magnitude) {
  Digits d;
  char text[48];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  if (!ScientificDigits(text, r.ptr, d) || d.count > static_cast<std::size_t>(kSignificantDigits)) {
    // The first to_chars call writes the shortest round-trip digits; this one, with 14 digits
    // after the point, writes 15 significant ones, so 0.1 + 0.2, whose shortest form has 17
    // digits, becomes 3.00000000000000e-01.
    r = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
    ScientificDigits(text, r.ptr, d);
  }
  while (d.count > 1 && d.text[d.count - 1] == '0') --d.count;
  return d;
}

void AppendFixed(std::string& out, const Digits& d, char point) {
  const char* digits = d.text.data();
  // A negative exponent puts the point first: digits 25 with exponent -2 give ".025", with
  // exponent -1 ".25".
  if (d.exponent < 0) {
    out += point;
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out.append(digits, d.count);
    return;
  }
  const auto integerDigits = static_cast<std::size_t>(d.exponent) + 1;
  // All digits lie before the point: digits 12 with exponent 3 gain two zeros and give "1200",
  // with no point.
  if (d.count <= integerDigits) {
    out.append(digits, d.count);
    out.append(integerDigits - d.count, '0');
    return;
  }
  // Otherwise the point splits the digits: 12345 with exponent 2 gives "123.45".
  out.append(digits, integerDigits);
  out += point;
  out.append(digits + integerDigits, d.count - integerDigits);
}

}  // namespace

std::string MeanStationLine(const StationRecord& station) {
  const int number = station.StationNumber();
  char digits[16];
  // The sign is written apart from the padded digits, so -7 gives "-0007"; %04d only sets a
  // minimum width, so five digits stay five.
  std::snprintf(digits, sizeof digits, "%04d", std::abs(number));
  return station.Name() + "    " + (number < 0 ? "-" : "") + digits;
}

std::string MeanHeaderLine(const std::vector<MeanColumn>& columns, const CsvSettings& csv,
                           const Language& language) {
  return MeanHeaderLine(language.LangText("MLMITTELWERT", "msgText_5", "Datum"),
                        language.LangText("MLMITTELWERT", "msgText_6", "Zeit"), columns, csv);
}

std::string MeanHeaderLine(std::string_view dateHeader, std::string_view timeHeader,
                           const std::vector<MeanColumn>& columns, const CsvSettings& csv) {
  const char separator = csv.FieldSeparator();
  std::string line = Quoted(dateHeader) + separator + Quoted(timeHeader);
  for (const MeanColumn& column : columns) line += separator + Quoted(column.header);
  return line;
}

void AppendMeanValueText(std::string& out, double value, int decimals, char point) {
  // Decimals outside 0..18 are clamped, so a negative count rounds to whole numbers.
  const double rounded = RoundHalfEven(value, std::clamp(decimals, 0, kMaxRoundingDecimals), kLargestScaled);
  // Zero, negative zero, infinity and NaN after rounding are all written as the single digit 0.
  if (rounded == 0.0 || !std::isfinite(rounded)) {
    out += '0';
    return;
  }
  if (rounded < 0) out += '-';
  AppendFixed(out, SignificantDigits(std::fabs(rounded)), point);
}

std::string MeanValueText(double value, int decimals) {
  std::string text;
  AppendMeanValueText(text, value, decimals, '.');
  return text;
}

void AppendMeanRecordLine(std::string& line, double time, const std::vector<double>& values,
                          const std::vector<MeanColumn>& columns, const CsvSettings& csv) {
  const char separator = csv.FieldSeparator();
  // Any decimal separator other than a comma is written as a point.
  const char point = csv.DecimalSeparator() == ',' ? ',' : '.';
  line += '"';
  AppendDateMask24(line, time, csv.DateMask());
  line += '"';
  line += separator;
  line += '"';
  AppendDateMask24(line, time, CsvSettings::TimeMask());
  line += '"';
  for (std::size_t k = 0; k < columns.size(); ++k) {
    line += separator;
    // Columns beyond the values given are written as 0; no line end is added here.
    AppendMeanValueText(line, k < values.size() ? values[k] : 0.0, columns[k].decimals, point);
  }
}

std::string MeanRecordLine(double time, const std::vector<double>& values, const std::vector<MeanColumn>& columns,
                           const CsvSettings& csv) {
  std::string line;
  AppendMeanRecordLine(line, time, values, columns, csv);
  return line;
}

}  // namespace kelmos
