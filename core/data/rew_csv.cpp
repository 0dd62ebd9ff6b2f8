/*
 * Builds the header and event lines of the precipitation CSV file through the mean-value line
 * builders, with a single column for the rain channel's amount at one decimal.
 */
#include "data/rew_csv.h"

#include <vector>

#include "data/mean_csv.h"
#include "model/station_record.h"

namespace kelmos {

namespace {

constexpr int kRainChannel = 0;
constexpr int kAmountDecimals = 1;

}  // namespace

std::string RewHeaderLine(const StationRecord& station, const CsvSettings& csv, const Language& language) {
  // The column name comes from channel 0's LCD designation; the decimals stay fixed at one,
  // whatever the sensor definition says.
  const std::vector<MeanColumn> columns{{station.LcdName(kRainChannel), kAmountDecimals}};
  return MeanHeaderLine(columns, csv, language);
}

std::string RewEventLine(const RewRecord& record, const CsvSettings& csv) {
  // The column name is empty because the record line needs only the decimals.
  const std::vector<MeanColumn> columns{{"", kAmountDecimals}};
  return MeanRecordLine(record.Time(), {static_cast<double>(record.Amount())}, columns, csv);
}

}  // namespace kelmos
