// The measurement file viewer on arbitrary file contents: ML_Load_CSV never fails, leaves
// its flags cleared, splits every line into 1..137 quote-free fields, recognises only the
// two separator pairs, and never shows a value above the special-value threshold as a number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/csv_reader.h"
#include "data/status_codes.h"
#include "harness_support.h"

namespace {

using kelmos::fuzz::Require;

bool KnownSeparators(const kelmos::CsvTable& table) {
  const std::string& field = table.fieldSeparator;
  const std::string& decimal = table.decimalSeparator;
  return (field.empty() && decimal.empty()) || (field == "," && decimal == ".") || (field == ";" && decimal == ",");
}

void CheckFields(const std::vector<std::string>& fields) {
  Require(!fields.empty() && fields.size() <= kelmos::kCsvMaxFields, "1..137 fields per line");
  for (const std::string& field : fields) {
    Require(field.find('"') == std::string::npos, "no double quote in a field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kelmos::fuzz::SilentRuntime runtime;
  static kelmos::fuzz::ScratchDir dir{"csv-reader"};
  const std::filesystem::path file = dir.File("DATA.CSV");
  kelmos::fuzz::WriteFile(file, data, size);

  runtime.flags.CancelRequested = size > 0 && data[0] == 'X';  // a cancel before the first line
  const kelmos::CsvTable table = kelmos::ML_Load_CSV(runtime.rt, file);
  Require(!runtime.flags.FileBusy.load() && !runtime.flags.CancelRequested.load(), "flags cleared");
  Require(KnownSeparators(table), "one of the two separator pairs, or none");
  if (!table.columns.empty()) CheckFields(table.columns);
  for (const std::vector<std::string>& row : table.rows) {
    CheckFields(row);
    for (const std::string& field : row) {
      Require(kelmos::LeadingNumber(field) <= kelmos::kSpecialValueThreshold, "special values shown by name");
      if (table.decimalSeparator == ",") Require(field.find(',') == std::string::npos, "decimal commas replaced");
    }
  }
  if (runtime.flags.CancelRequested.load() || (size > 0 && data[0] == 'X')) {
    Require(table.rows.size() <= 1, "a cancel stops after the current line");
  }
  return 0;
}
