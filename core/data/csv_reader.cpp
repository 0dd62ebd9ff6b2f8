/*
 * Reads a measurement CSV line by line. ReadCsvFile takes the station line and the header,
 * recognises the separators from the quoted header, then splits each data line and hands its
 * fields to a callback. ML_Load_CSV runs this inside RunCsvLoad, which sets and clears the busy
 * and cancel flags and turns any exception into a debug line, and it keeps every field as
 * ShownCsvField makes it. Lines that are not plain ASCII are converted from Windows-1252, and the
 * field views handed out stay valid only until the next line is read.
 */
#include "data/csv_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <system_error>

#include "base/block_file.h"
#include "base/cp1252.h"
#include "data/status_codes.h"

namespace kelmos {

namespace {

constexpr std::string_view kProcedure = "ML_Load_CSV";
// The header's field names are quoted, so a quote-comma-quote or quote-semicolon-quote sequence
// shows which separator the file uses.
constexpr std::string_view kCommaHeader = "\",\"";
constexpr std::string_view kSemicolonHeader = "\";\"";

// A line of the file in UTF-8: as it stands when it is plain ASCII, else converted from
// Windows-1252 into `converted`.
std::string_view AsUtf8(std::string_view raw, std::string& converted) {
  // A plain ASCII line is returned as it is, without a copy; otherwise the result views
  // `converted`, so the next call that reuses that buffer replaces it.
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return raw;
  converted = Cp1252ToUtf8(raw);
  return converted;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the digits at `at`.
std::size_t DigitRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// Out of the single-precision range counts as infinity, never as an undefined conversion.
float AsSingle(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

void SetSeparatorsFromHeader(const std::string& header, CsvTable& table) {
  if (header.find(kCommaHeader) != std::string::npos) {
    table.fieldSeparator = ",";
    table.decimalSeparator = ".";
  }
  // This test runs after the comma test, so a header holding both sequences ends with a semicolon
  // and a decimal comma; a header with neither leaves both separators empty.
  if (header.find(kSemicolonHeader) != std::string::npos) {
    table.fieldSeparator = ";";
    table.decimalSeparator = ",";
  }
}

constexpr int kLinesPerPump = 4096;

}  // namespace

void ReadCsvFile(const Runtime& rt, const std::filesystem::path& file, CsvTable& head,
                 const std::function<void(std::span<const std::string_view> fields)>& onRow) {
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    // exists() also returns false when it fails with an error code, so a location that cannot be
    // checked is reported as missing too.
    throw std::filesystem::filesystem_error("open", file, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  LineReader lines(file);
  std::string_view raw;
  std::string converted;
  // A file with no first line returns with an empty head; a file with no header line returns with
  // only the station line filled.
  if (!lines.Next(raw)) return;
  head.stationLine = AsUtf8(raw, converted);
  if (!lines.Next(raw)) return;
  // The header is copied because `converted` is reused by the next AsUtf8 call, and `head.columns`
  // is split from this copy.
  const std::string header(AsUtf8(raw, converted));
  SetSeparatorsFromHeader(header, head);
  head.columns = SplitCsvLine(header, head.fieldSeparator);
  std::string text;
  std::vector<std::string_view> fields;
  // count starts at 1, so events are pumped after every 4,096th data line; the cancel check comes
  // after onRow, so the current line is always delivered.
  for (int count = 1; lines.Next(raw); ++count) {
    SplitCsvFields(AsUtf8(raw, converted), head.fieldSeparator, text, fields);
    onRow(fields);
    if (count % kLinesPerPump == 0) rt.ui.PumpEvents();
    if (rt.Cancelled()) break;
  }
}

void SplitCsvFields(std::string_view line, std::string_view fieldSeparator, std::string& text,
                    std::vector<std::string_view>& fields) {
  text.clear();
  // Quotes are removed before splitting, so they do not group text: a separator between quotes
  // still splits the field there.
  std::copy_if(line.begin(), line.end(), std::back_inserter(text), [](char c) { return c != '"'; });
  const std::string_view separator = fieldSeparator.empty() ? std::string_view(",") : fieldSeparator;
  const std::string_view rest(text);
  fields.clear();
  std::size_t start = 0;
  // The +1 keeps the last slot free: after 136 splits the loop stops, and the remainder,
  // separators included, becomes field 137.
  while (fields.size() + 1 < kCsvMaxFields) {
    const std::size_t at = rest.find(separator, start);
    if (at == std::string_view::npos) break;
    fields.push_back(rest.substr(start, at - start));
    start = at + separator.size();
  }
  // A last field is always added, so an empty line gives one empty field and a trailing separator
  // gives an empty last field.
  fields.push_back(rest.substr(start));
}

std::vector<std::string> SplitCsvLine(std::string_view line, std::string_view fieldSeparator) {
  std::string text;
  std::vector<std::string_view> fields;
  SplitCsvFields(line, fieldSeparator, text, fields);
  // The views are copied into owned strings before the local `text` buffer they point into goes
  // away.
  return {fields.begin(), fields.end()};
}

double LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // `begin` lies after the blanks but before the sign, so the sign is passed on to strtod.
  const std::size_t begin = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = DigitRun(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = DigitRun(text, at + 1);
    at += 1 + fraction;
  }
  // A lone sign or point, such as "-" or ".", has no digits and gives 0 without calling strtod.
  if (whole + fraction == 0) return 0.0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t digits = DigitRun(text, exponent);
    // The exponent counts only when digits follow it, so "12E" reads as 12 and "3e+5x" as 300000.
    if (digits > 0) at = exponent + digits;
  }
  // The number is copied because strtod needs a terminated text, and the view may run on past the
  // number.
  const std::string number(text.substr(begin, at - begin));
  return std::strtod(number.c_str(), nullptr);
}

std::string_view WithDecimalPoint(std::string_view field, std::string_view decimalSeparator, std::string& pointed) {
  // A copy is made only when the decimal comma is in use and the field holds a comma; otherwise
  // the field itself is returned.
  if (decimalSeparator != "," || field.find(',') == std::string_view::npos) return field;
  pointed.assign(field);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  return pointed;
}

std::string ShownCsvField(std::string_view field, std::string_view decimalSeparator) {
  std::string pointed;
  const std::string_view shown = WithDecimalPoint(field, decimalSeparator, pointed);
  const double value = LeadingNumber(shown);
  // A value above the threshold loses its own text and is formatted with zero decimals as its
  // special code; any other field, text included, is shown with its commas turned into points.
  if (value > kSpecialValueThreshold) {
    int special = 0;
    return Value_Format(AsSingle(value), 0, special);
  }
  return std::string(shown);
}

void RunCsvLoad(const Runtime& rt, const std::function<void()>& read) {
  // FileBusy is cleared after read even when read throws, because the catch takes every exception.
  rt.flags.FileBusy = true;
  try {
    read();
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
  }
  rt.flags.FileBusy = false;
  // CancelRequested is cleared here, so cancelling this load does not also stop the next one.
  rt.flags.CancelRequested = false;
}

CsvTable ML_Load_CSV(const Runtime& rt, const std::filesystem::path& file) {
  CsvTable table;
  // The name is set before reading, so a table returned after a fault still names its file.
  table.fileName = file.string();
  RunCsvLoad(rt, [&] {
    ReadCsvFile(rt, file, table, [&table](std::span<const std::string_view> fields) {
      std::vector<std::string>& row = table.rows.emplace_back();
      row.reserve(fields.size());
      // Each field is formatted now because the views in `fields` point into buffers that the next
      // line reuses.
      for (const std::string_view field : fields) row.push_back(ShownCsvField(field, table.decimalSeparator));
    });
  });
  return table;
}

}  // namespace kelmos
