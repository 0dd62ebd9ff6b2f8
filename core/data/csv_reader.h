#pragma once
// The measurement file viewer MLSHOWCSV as data: a CSV file written by the mean-value,
// precipitation or card downloads, read as a table. The separators are recognised from the
// header line; special value codes are shown by their names.
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime.h"

namespace kelmos {

// A line is split into at most this many fields; the last one keeps the rest of the line.
inline constexpr std::size_t kCsvMaxFields = 137;

struct CsvTable {
  std::string fileName;           // the "Datei:" label
  std::string stationLine;        // the "Station:" label: line 1 of the file
  std::string fieldSeparator;     // "," or ";"; empty when the header shows neither
  std::string decimalSeparator;   // "." or ","; empty likewise
  std::vector<std::string> columns;             // the header fields, one column each
  std::vector<std::vector<std::string>> rows;   // one per data line, fields as shown
};

// The fields of a line: double quotes removed, split at the separator (at commas when it
// is empty), at most kCsvMaxFields.
std::vector<std::string> SplitCsvLine(std::string_view line, std::string_view fieldSeparator);
// The same into buffers the caller keeps for every line: the line without its quotes in
// text, the fields as views into it.
void SplitCsvFields(std::string_view line, std::string_view fieldSeparator, std::string& text,
                    std::vector<std::string_view>& fields);

// The leading number of a text as a basic Val() reads it: blanks skipped, then an optional
// sign, digits, a point and an exponent; 0 when the text does not begin with a number.
double LeadingNumber(std::string_view text);

// With a decimal comma, every "," of the field becomes "." (in `pointed`, which the result
// then views); otherwise the field as it is.
std::string_view WithDecimalPoint(std::string_view field, std::string_view decimalSeparator, std::string& pointed);

// A data field as the viewer shows it: with a decimal comma, every "," becomes "."; a value
// above 9999900 is replaced by its special code's name.
std::string ShownCsvField(std::string_view field, std::string_view decimalSeparator);

// The reading of such a file, shared by the table of row texts and the columnar form: the
// station line and the header (separators recognised) into the table's head, then each data
// line's fields as split (not yet shown) to onRow; they view buffers that the next line
// reuses. The file is read in blocks. Stops after the current line when CancelRequested is
// set and keeps the window alive every 4,096 lines. Throws on a file that cannot be read.
void ReadCsvFile(const Runtime& rt, const std::filesystem::path& file, CsvTable& head,
                 const std::function<void(std::span<const std::string_view> fields)>& onRow);

// Runs a load as ML_Load_CSV does: FileBusy set while read runs, a fault written as its
// runtime-error line, FileBusy and CancelRequested cleared at the end.
void RunCsvLoad(const Runtime& rt, const std::function<void()>& read);

// Reads the file into the table. Sets FileBusy while it reads; stops after the current
// line when CancelRequested is set; clears FileBusy and CancelRequested at the end. A file
// that cannot be read leaves the table as far as it got, with the fault on the debug output.
CsvTable ML_Load_CSV(const Runtime& rt, const std::filesystem::path& file);

}  // namespace kelmos
