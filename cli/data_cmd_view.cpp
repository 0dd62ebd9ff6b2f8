// kelmos view FILE: a CSV file written by the program as the viewer MLSHOWCSV shows it - the
// station line, then the header and the data lines as a table of right-aligned columns,
// special value codes by their names.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/terminal_text.h"
#include "data/csv_reader.h"
#include "data_cmd.h"
#include "exit_codes.h"

namespace kelmos::cli {

namespace {

// A cell as the terminal shows it: control characters of the file as \xNN.
std::string Shown(const std::string& field) { return TerminalText(field, TerminalLayout::OneLine); }

// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t Width(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void PrintRow(const std::vector<std::string>& fields, const std::vector<std::size_t>& widths) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += "  ";
    const std::string shown = Shown(fields[k]);
    line += std::string(widths[k] - Width(shown), ' ') + shown;
  }
  std::printf("%s\n", line.c_str());
}

}  // namespace

int RunView(CliRuntime& runtime, const CliOptions& options) {
  if (options.words.size() != 2) throw UsageError("view: usage: view FILE");
  const std::filesystem::path file = options.words[1];
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    WriteMessage("kelmos: cannot read '" + file.string() + "'");
    return kExitRefused;
  }
  const CsvTable table = ML_Load_CSV(runtime.rt(), file);
  if (CancelSignalled()) return kExitCancelled;
  std::printf("%s\n", Shown(table.stationLine).c_str());
  std::vector<std::size_t> widths(table.columns.size(), 0);
  const auto widen = [&widths](const std::vector<std::string>& fields) {
    if (widths.size() < fields.size()) widths.resize(fields.size(), 0);
    for (std::size_t k = 0; k < fields.size(); ++k) widths[k] = std::max(widths[k], Width(Shown(fields[k])));
  };
  widen(table.columns);
  for (const auto& row : table.rows) widen(row);
  if (!table.columns.empty()) PrintRow(table.columns, widths);
  for (const auto& row : table.rows) PrintRow(row, widths);
  std::fflush(stdout);
  return kExitDone;
}

}  // namespace kelmos::cli
