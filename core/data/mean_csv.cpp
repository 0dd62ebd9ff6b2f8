#include "data/mean_csv.h"

#include <algorithm>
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
// decimal exponent of the first digit.
void SignificantDigits(double magnitude, std::string& digits, int& exponent) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, magnitude);
  const std::string s(text);
  const std::size_t e = s.find('e');
  digits = s.substr(0, 1) + s.substr(2, e - 2);
  exponent = std::atoi(s.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string FixedText(const std::string& digits, int exponent) {
  if (exponent < 0) return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) return digits + std::string(integerDigits - digits.size(), '0');
  return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

}  // namespace

std::string MeanStationLine(const StationRecord& station) {
  const int number = station.StationNumber();
  char digits[16];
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

std::string MeanValueText(double value, int decimals) {
  const double rounded = RoundHalfEven(value, std::clamp(decimals, 0, kMaxRoundingDecimals), kLargestScaled);
  if (rounded == 0.0 || !std::isfinite(rounded)) return "0";
  std::string digits;
  int exponent = 0;
  SignificantDigits(std::fabs(rounded), digits, exponent);
  return (rounded < 0 ? "-" : "") + FixedText(digits, exponent);
}

std::string MeanRecordLine(double time, const std::vector<double>& values, const std::vector<MeanColumn>& columns,
                           const CsvSettings& csv) {
  const char separator = csv.FieldSeparator();
  std::string line = Quoted(FormatDateMask24(time, csv.DateMask())) + separator +
                     Quoted(FormatDateMask24(time, CsvSettings::TimeMask()));
  for (std::size_t k = 0; k < columns.size(); ++k) {
    std::string text = MeanValueText(k < values.size() ? values[k] : 0.0, columns[k].decimals);
    if (csv.DecimalSeparator() == ',') std::replace(text.begin(), text.end(), '.', ',');
    line += separator + text;
  }
  return line;
}

}  // namespace kelmos
