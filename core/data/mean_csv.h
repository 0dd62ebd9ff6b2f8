#pragma once
// The lines of the mean-value CSV file: the station line, the header line with the column
// table it comes from, and one line per mean-value record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/csv_settings.h"
#include "data/mean_columns.h"

namespace kelmos {

class Language;
struct StationRecord;

// Line 1: the trimmed station name, four blanks and the station number with four digits.
std::string MeanStationLine(const StationRecord& station);
// Line 2: "Datum", "Zeit" (other languages: msgText_5, msgText_6 of MLMITTELWERT) and the
// column headers, each in double quotes, separated by the field separator.
std::string MeanHeaderLine(const std::vector<MeanColumn>& columns, const CsvSettings& csv,
                           const Language& language);
// The same with the date and time headers given, for windows with texts of their own.
std::string MeanHeaderLine(std::string_view dateHeader, std::string_view timeHeader,
                           const std::vector<MeanColumn>& columns, const CsvSettings& csv);

// A value rounded to its decimals (half to even, at most 18) as the shortest text of up
// to 15 significant digits: no trailing zeros or point, no "0" before the point (.5,
// -.25), 0 as "0".
std::string MeanValueText(double value, int decimals);
// The same appended to `out`, with `point` for the decimal point.
void AppendMeanValueText(std::string& out, double value, int decimals, char point);

// One record: quoted date and time (midnight as 24:00:00 of the day before), then every
// column's value; with a decimal comma every "." of a value becomes ",".
std::string MeanRecordLine(double time, const std::vector<double>& values, const std::vector<MeanColumn>& columns,
                           const CsvSettings& csv);
// The same appended to `line` (a buffer the caller keeps for every line).
void AppendMeanRecordLine(std::string& line, double time, const std::vector<double>& values,
                          const std::vector<MeanColumn>& columns, const CsvSettings& csv);

}  // namespace kelmos
