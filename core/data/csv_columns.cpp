/*
 * Stores a CSV file's cells column by column. A column starts numeric and keeps each cell as a
 * double plus a one-byte shape from which the cell's text can be written back exactly. The first
 * cell that is not a plain number turns the whole column to text, and the earlier cells are
 * rewritten from their values and shapes. LoadCsvColumns reads the file through the CSV reader,
 * makes the columns from the header titles and fills short rows with empty cells.
 */
#include "data/csv_columns.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/csv_reader.h"
#include "data/status_codes.h"

namespace kelmos {

namespace {

// The form of a numeric cell's text: its decimals (0..15) and whether a "0" stands before
// the point of a value below 1 (".5" or "0.5"); a special code is marked, and one value
// stands for an empty cell.
constexpr std::uint8_t kDecimalsMask = 0x1F;
// Set when the cell had no digit before the point, so the "0" that printf writes is removed again.
constexpr std::uint8_t kNoLeadingZero = 0x20;
// Set for a value above kSpecialValueThreshold: Value then gives NaN, Special reports it, and its
// text goes through ShownCsvField.
constexpr std::uint8_t kSpecialCode = 0x40;
// All bits set: decimals of at most 15 plus both flags never reach this value, so it cannot be
// taken for a cell's shape.
constexpr std::uint8_t kEmptyShape = 0xFF;
// Up to 15 significant digits a double gives back the digits it was read from.
constexpr std::size_t kExactDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t DigitsFrom(std::string_view text, std::size_t& at) {
  const std::size_t begin = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - begin;
}

// A number written plainly: an optional minus, digits without leading zeros, an optional
// point with at least one digit after it, nothing else. Its text can be written again from
// the value and the shape.
bool ParsePlainNumber(std::string_view text, double& value, std::uint8_t& shape) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  const std::size_t wholeBegin = at;
  const std::size_t whole = DigitsFrom(text, at);
  // A whole part such as "007" would not come back from printf, so it stays text; a lone "0" is
  // allowed.
  if (whole > 1 && text[wholeBegin] == '0') return false;
  std::size_t decimals = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    decimals = DigitsFrom(text, at);
    // A trailing point, as in "5.", would be lost when the text is written back.
    if (decimals == 0) return false;
  }
  // Trailing text, no digits at all (a lone "-") or more than 15 digits make the cell text,
  // because the value could not give those digits back.
  if (at != text.size() || whole + decimals == 0 || whole + decimals > kExactDigits) return false;
  // from_chars reads the same text, minus sign included, and must use all of it.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  // ".5" has whole 0 and decimals 1, so its shape is 0x21; "-12.30" has shape 2 and is written
  // back as "-12.30".
  shape = static_cast<std::uint8_t>(decimals | (whole == 0 ? kNoLeadingZero : 0));
  return true;
}

}  // namespace

void CsvColumn::Append(std::string_view field) {
  if (numeric_) {
    double value = 0;
    std::uint8_t shape = 0;
    // An empty cell keeps the column numeric: it is stored as value 0 with kEmptyShape, which
    // reads back as "" and as NaN.
    if (field.empty()) {
      values_.push_back(0);
      shapes_.push_back(kEmptyShape);
      return;
    }
    if (ParsePlainNumber(field, value, shape)) {
      values_.push_back(value);
      shapes_.push_back(value > kSpecialValueThreshold ? static_cast<std::uint8_t>(shape | kSpecialCode) : shape);
      return;
    }
    // The earlier rows are now text, and this field is appended below as text through
    // ShownCsvField.
    BecomeText();
  }
  AppendText(ShownCsvField(field, ""));
}

void CsvColumn::AppendMissing() { Append(std::string_view()); }

std::string CsvColumn::Text(std::size_t row) const {
  if (!numeric_) {
    // ends_ holds where each row's text ends in texts_, so row r runs from ends_[r-1] (0 for the
    // first row) to ends_[r].
    const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
    return texts_.substr(begin, ends_[row] - begin);
  }
  return NumericText(row);
}

double CsvColumn::Value(std::size_t row) const {
  if (!numeric_ || shapes_[row] == kEmptyShape || (shapes_[row] & kSpecialCode) != 0)
    return std::numeric_limits<double>::quiet_NaN();
  return values_[row];
}

bool CsvColumn::Special(std::size_t row) const {
  return numeric_ && shapes_[row] != kEmptyShape && (shapes_[row] & kSpecialCode) != 0;
}

void CsvColumn::AppendText(std::string_view text) {
  texts_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
}

void CsvColumn::BecomeText() {
  std::vector<std::string> shown;
  shown.reserve(shapes_.size());
  // The texts are built before the clearing below, because NumericText reads values_ and shapes_.
  for (std::size_t row = 0; row < shapes_.size(); ++row) shown.push_back(NumericText(row));
  numeric_ = false;
  values_ = {};
  shapes_ = {};
  for (const std::string& text : shown) AppendText(text);
}

std::string CsvColumn::NumericText(std::size_t row) const {
  const std::uint8_t shape = shapes_[row];
  if (shape == kEmptyShape) return {};
  char text[64];
  // The precision comes from the shape, so 12.3 read as "12.30" prints with two decimals again.
  std::snprintf(text, sizeof text, "%.*f", shape & kDecimalsMask, values_[row]);
  std::string shown(text);
  if ((shape & kNoLeadingZero) != 0) {
    // The zero to drop is the first character, or the second one after a minus sign: "-0.25"
    // becomes "-.25".
    const std::size_t zero = shown[0] == '-' ? 1 : 0;
    shown.erase(zero, 1);
  }
  return (shape & kSpecialCode) != 0 ? ShownCsvField(shown, "") : shown;
}

CsvColumns LoadCsvColumns(const Runtime& rt, const std::filesystem::path& file) {
  CsvColumns table;
  table.fileName = file.string();
  CsvTable head;
  // The columns come from the header titles only once. A row longer than the header loses its
  // extra fields, and a shorter one gets missing cells.
  const auto ensureColumns = [&] {
    if (!table.columns.empty() || head.columns.empty()) return;
    for (const std::string& title : head.columns) table.columns.emplace_back(title);
  };
  std::string pointed;
  RunCsvLoad(rt, [&] {
    ReadCsvFile(rt, file, head, [&](std::span<const std::string_view> fields) {
      ensureColumns();
      for (std::size_t k = 0; k < table.columns.size(); ++k) {
        // Fields get a decimal point in place of the file's decimal separator before they are
        // parsed, since ParsePlainNumber knows only '.'.
        if (k < fields.size()) table.columns[k].Append(WithDecimalPoint(fields[k], head.decimalSeparator, pointed));
        else table.columns[k].AppendMissing();
      }
      ++table.rows;
    });
  });
  // Also makes the columns for a file whose header has titles but no rows, where the row callback
  // never ran.
  ensureColumns();
  table.stationLine = head.stationLine;
  table.fieldSeparator = head.fieldSeparator;
  table.decimalSeparator = head.decimalSeparator;
  return table;
}

FileRequest CsvViewerFileRequest() {
  FileRequest request;
  request.title = "Open KELMOS DataFile";
  request.filter = "KELMOS Data files (*.csv)|*.csv";
  request.defaultExtension = "csv";
  request.save = false;
  request.overwritePrompt = false;
  return request;
}

}  // namespace kelmos
