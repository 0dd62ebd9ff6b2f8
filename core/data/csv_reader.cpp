#include "data/csv_reader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <ios>
#include <limits>
#include <system_error>

#include "base/cp1252.h"
#include "data/status_codes.h"

namespace kelmos {

namespace {

constexpr std::string_view kProcedure = "ML_Load_CSV";
constexpr std::string_view kCommaHeader = "\",\"";
constexpr std::string_view kSemicolonHeader = "\";\"";

// One text line without its line end (LF or CR LF), from the file's Windows-1252 to UTF-8.
bool ReadTextLine(std::istream& in, std::string& line) {
  std::string raw;
  if (!std::getline(in, raw)) return false;
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  line = Cp1252ToUtf8(std::string_view(raw));
  return true;
}

std::string WithoutQuotes(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (char c : line) {
    if (c != '"') text += c;
  }
  return text;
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
  if (header.find(kSemicolonHeader) != std::string::npos) {
    table.fieldSeparator = ";";
    table.decimalSeparator = ",";
  }
}

constexpr int kLinesPerPump = 4096;

}  // namespace

void ReadCsvFile(const Runtime& rt, const std::filesystem::path& file, CsvTable& head,
                 const std::function<void(std::vector<std::string>& fields)>& onRow) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (!std::filesystem::exists(file)) {
      throw std::filesystem::filesystem_error("open", file, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    throw std::ios_base::failure("cannot open " + file.string());
  }
  std::string line;
  if (!ReadTextLine(in, line)) return;
  head.stationLine = line;
  if (!ReadTextLine(in, line)) return;
  SetSeparatorsFromHeader(line, head);
  head.columns = SplitCsvLine(line, head.fieldSeparator);
  for (int count = 1; ReadTextLine(in, line); ++count) {
    std::vector<std::string> fields = SplitCsvLine(line, head.fieldSeparator);
    onRow(fields);
    if (count % kLinesPerPump == 0) rt.ui.PumpEvents();
    if (rt.Cancelled()) break;
  }
  if (in.bad()) throw std::ios_base::failure("cannot read " + file.string());
}

std::vector<std::string> SplitCsvLine(std::string_view line, std::string_view fieldSeparator) {
  const std::string text = WithoutQuotes(line);
  const std::string_view separator = fieldSeparator.empty() ? std::string_view(",") : fieldSeparator;
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (fields.size() + 1 < kCsvMaxFields) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    fields.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  fields.push_back(text.substr(start));
  return fields;
}

double LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const std::size_t begin = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = DigitRun(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = DigitRun(text, at + 1);
    at += 1 + fraction;
  }
  if (whole + fraction == 0) return 0.0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t digits = DigitRun(text, exponent);
    if (digits > 0) at = exponent + digits;
  }
  const std::string number(text.substr(begin, at - begin));
  return std::strtod(number.c_str(), nullptr);
}

std::string WithDecimalPoint(std::string field, std::string_view decimalSeparator) {
  if (decimalSeparator == ",") {
    for (char& c : field) {
      if (c == ',') c = '.';
    }
  }
  return field;
}

std::string ShownCsvField(std::string field, std::string_view decimalSeparator) {
  field = WithDecimalPoint(std::move(field), decimalSeparator);
  const double value = LeadingNumber(field);
  if (value > kSpecialValueThreshold) {
    int special = 0;
    return Value_Format(AsSingle(value), 0, special);
  }
  return field;
}

void RunCsvLoad(const Runtime& rt, const std::function<void()>& read) {
  rt.flags.FileBusy = true;
  try {
    read();
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), kProcedure);
  }
  rt.flags.FileBusy = false;
  rt.flags.CancelRequested = false;
}

CsvTable ML_Load_CSV(const Runtime& rt, const std::filesystem::path& file) {
  CsvTable table;
  table.fileName = file.string();
  RunCsvLoad(rt, [&] {
    ReadCsvFile(rt, file, table, [&table](std::vector<std::string>& fields) {
      for (std::string& field : fields) field = ShownCsvField(std::move(field), table.decimalSeparator);
      table.rows.push_back(std::move(fields));
    });
  });
  return table;
}

}  // namespace kelmos
