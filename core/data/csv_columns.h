#pragma once
// A measurement file held as columns, for the viewer's table and charts: a column of numbers
// keeps each value as a double and the form of its text, so the cell shows exactly what the
// file holds; special value codes are marked and shown by their names. Only a column that
// holds other texts keeps its cells as texts (one buffer per column).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/front_end.h"
#include "base/runtime.h"

namespace kelmos {

class CsvColumn {
 public:
  explicit CsvColumn(std::string title) : title_(std::move(title)) {}

  // Adds a field as split from its line, with the decimal point already in place.
  void Append(std::string_view field);
  // A field the line did not have: an empty cell.
  void AppendMissing();

  const std::string& Title() const { return title_; }
  std::size_t Size() const { return numeric_ ? shapes_.size() : ends_.size(); }
  // True while every cell is a number in its plain form, a special code or empty.
  bool Numeric() const { return numeric_; }
  // The cell as the viewer shows it.
  std::string Text(std::size_t row) const;
  // The number of a cell of a numeric column; NaN for a special code, an empty cell and
  // every cell of a text column, so a chart leaves a gap there.
  double Value(std::size_t row) const;
  bool Special(std::size_t row) const;

 private:
  void AppendText(std::string_view text);
  void BecomeText();
  std::string NumericText(std::size_t row) const;

  std::string title_;
  bool numeric_ = true;
  std::vector<double> values_;        // numeric: the value (the code for a special cell)
  std::vector<std::uint8_t> shapes_;  // numeric: the form of the text (see csv_columns.cpp)
  std::string texts_;                 // text: the cells one after another
  std::vector<std::uint32_t> ends_;   // text: where each cell ends in texts_
};

struct CsvColumns {
  std::string fileName;
  std::string stationLine;
  std::string fieldSeparator;
  std::string decimalSeparator;
  std::vector<CsvColumn> columns;  // one per header field
  std::size_t rows = 0;
};

// Reads the file as ML_Load_CSV does (the same separators, cells, cancel and flags); a
// field beyond the header's columns has no column and is not kept.
CsvColumns LoadCsvColumns(const Runtime& rt, const std::filesystem::path& file);

// The open-file dialog of the viewer.
FileRequest CsvViewerFileRequest();

}  // namespace kelmos
