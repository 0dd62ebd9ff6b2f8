#include "data/mean_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/date_mask.h"
#include "model/record_bytes.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "base/language.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

constexpr int kMaxRoundingDecimals = 18;
constexpr int kSignificantDigits = 15;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The decimals of a channel's sensor, looked up by the 32-byte name field as stored.
int SensorDecimals(RecordStore& store, const StationRecord& station, int channel) {
  const std::size_t at = station_layout::kSensorName +
                         station_layout::kSensorNameWidth * ArrayPosition(channel, 0, kPhysicalChannels);
  const std::string key(station.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        station.bytes.begin() + static_cast<std::ptrdiff_t>(at + station_layout::kSensorNameWidth));
  SensorRecord sensor;
  Init_Sensor(sensor);
  int status = kStoreOk;
  TDS_Sensor(store, kOpGetEqual, sensor.bytes, key, status);
  if (status != kStoreOk) Init_Sensor(sensor);
  return sensor.Decimals();
}

void AddChannelColumns(std::vector<MeanColumn>& columns, const std::string& name, int decimals, bool extremes) {
  columns.push_back({name, decimals});
  if (!extremes) return;
  columns.push_back({name + " Min.", decimals});
  columns.push_back({name + " Max.", decimals});
}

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

double RoundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0) return value;
  return std::nearbyint(scaled) / scale;  // the default rounding mode: ties to even
}

}  // namespace

std::vector<MeanColumn> BuildMeanColumns(RecordStore& store, const StationRecord& station) {
  std::vector<MeanColumn> columns;
  const bool extremes = station.StoreExtremes() == 1;
  for (int channel = 0; channel < kPhysicalChannels; ++channel) {
    if (!IsAssignedName(station.SensorName(channel))) continue;
    AddChannelColumns(columns, station.LcdName(channel), SensorDecimals(store, station, channel), extremes);
  }
  for (int index = 0; index < kVirtualChannels; ++index) {
    if (!IsAssignedName(station.VirtualName(index))) continue;
    AddChannelColumns(columns, station.VirtualShortName(index), station.VirtualDecimals(index), extremes);
  }
  return columns;
}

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
  const double rounded = RoundHalfEven(value, std::clamp(decimals, 0, kMaxRoundingDecimals));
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
