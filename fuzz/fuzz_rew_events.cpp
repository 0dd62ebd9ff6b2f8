// Precipitation event records (card .REW files and downloaded months) on arbitrary bytes:
// every whole 13-byte record becomes one CSV line of three fields - quoted date, quoted
// time, amount - in both CSV formats; the time is HH:NN:SS with 24:00:00 only for midnight;
// the amount is a plain number with the format's decimal separator; and a record with a
// real calendar date and a second of the day below 86400 is written with exactly that
// date and time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/ole_date.h"
#include "data/rew_csv.h"
#include "data/rew_record.h"
#include "harness_support.h"

namespace {

using kelmos::fuzz::Require;

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

void CheckTime(const std::string& field) {
  Require(field.size() == 10 && field.front() == '"' && field.back() == '"', "quoted time");
  const std::string time = field.substr(1, 8);
  Require(Digits(time, 0, 2) && time[2] == ':' && Digits(time, 3, 2) && time[5] == ':' && Digits(time, 6, 2),
          "time as HH:NN:SS");
  const int hour = std::stoi(time.substr(0, 2));
  Require(hour <= 24 && (hour < 24 || time == "24:00:00"), "hour 24 only as 24:00:00");
  Require(std::stoi(time.substr(3, 2)) < 60 && std::stoi(time.substr(6, 2)) < 60, "minutes and seconds below 60");
}

void CheckAmount(const std::string& field, char decimal) {
  Require(!field.empty(), "an amount");
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    const bool ok = (c >= '0' && c <= '9') || c == decimal || (c == '-' && i == 0);
    Require(ok, "amount of digits, a leading minus and the decimal separator");
  }
}

// A stamp of a real date and a second inside the day: the line carries exactly them.
void CheckExactTime(const kelmos::RewRecord& record, const std::vector<std::string>& fields) {
  const int year = kelmos::ReadU16LE(record.bytes, 0);
  const int month = record.bytes[2];
  const int day = record.bytes[3];
  const std::uint32_t second = record.SecondOfDay();
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kelmos::DaysInMonth(year, month)) return;
  if (second == 0 || second >= 86400) return;
  char date[32];
  std::snprintf(date, sizeof date, "\"%02d.%02d.%04d\"", day, month, year);
  char time[32];
  std::snprintf(time, sizeof time, "\"%02u:%02u:%02u\"", second / 3600, second / 60 % 60, second % 60);
  Require(fields[0] == date, "the record's own date");
  Require(fields[1] == time, "the record's own time of day");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelmos::ByteView bytes(data, size);
  for (std::size_t at = 0; at + kelmos::RewRecord::kSize <= size; at += kelmos::RewRecord::kSize) {
    const kelmos::RewRecord record = kelmos::RewRecord::FromBytes(bytes.subspan(at));
    for (const int format : {0, 1}) {
      const kelmos::CsvSettings csv{format, 0};
      const std::string line = kelmos::RewEventLine(record, csv);
      const std::vector<std::string> fields = Split(line, csv.FieldSeparator());
      Require(fields.size() == 3, "three fields");
      Require(fields[0].size() >= 2 && fields[0].front() == '"' && fields[0].back() == '"', "quoted date");
      CheckTime(fields[1]);
      CheckAmount(fields[2], csv.DecimalSeparator());
      if (format == 0) CheckExactTime(record, fields);
    }
  }
  return 0;
}
