// The field listing of stored records on arbitrary record bytes (records come from the
// record files and from import files): byte 0 chooses a station, sensor or modem record
// (0, 1, 2 modulo 3), the rest is the record, padded with zero bytes or cut. Each line is checked against the field table:
// name, integer value, numbers that read back to the same bits, calendar dates in range,
// texts without control characters, reserved blocks as hex.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "harness_support.h"
#include "model/record_fields.h"

namespace {

using kelmos::FieldInfo;
using kelmos::FieldType;
using kelmos::fuzz::Require;

// One leaf field after nested tables and arrays are unrolled: the name exactly as a listing line
// starts with it, the table entry that gives its type and width, and its absolute byte offset in
// the record image.
struct PlacedField {
  std::string name;
  const FieldInfo* info;
  std::size_t at;
};

// Every leaf field of a table with its listed name and its offset in the image.
void Place(std::span<const FieldInfo> fields, std::size_t base, const std::string& prefix,
           std::vector<PlacedField>& out) {
  // Fields are placed depth-first in table order. CheckLine pairs them with FormatRecordFields'
  // lines by index, so this order has to match the order in which the lines are written.
  for (const FieldInfo& f : fields) {
    for (std::size_t i = 0; i < f.count; ++i) {
      std::string name = prefix + std::string(f.name);
      // The "[i]" suffix is added only when count exceeds 1, so a single field keeps its bare name
      // and a nested one is listed as, say, "a[1].b".
      if (f.count > 1) name += "[" + std::to_string(i) + "]";
      // Width is the stride between elements. A field at offset 10 with width 4 and count 3 under
      // base 0 places its elements at 10, 14 and 18.
      const std::size_t at = base + f.offset + i * f.width;
      if (f.type == FieldType::Nested) Place(f.nested, at, name + ".", out);
      else out.push_back({name, &f, at});
    }
  }
}

// The bytes are read little-endian, from the last byte down. The bytes 0x34 0x12 with width 2 give
// 0x1234, which is 4660. Width must be at most 8.
std::uint64_t LeBits(const std::uint8_t* p, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = width; i > 0; --i) v = v << 8 | p[i - 1];
  return v;
}

// Flipping the sign bit and subtracting it sign-extends. With width 2, 0xFFFF becomes 0x7FFF -
// 0x8000 = -1, and 0x0001 becomes 0x8001 - 0x8000 = 1.
long long SignExtend(std::uint64_t v, std::size_t width) {
  const unsigned bits = static_cast<unsigned>(width * 8);
  const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
  return static_cast<long long>((v ^ sign)) - static_cast<long long>(sign);
}

bool IsDigits(std::string_view s) {
  // An empty part counts as not digits, so a missing date part fails.
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The copy supplies the terminating NUL that atoi needs. Callers pass only text that IsDigits has
// accepted.
int Number(std::string_view s) { return std::atoi(std::string(s).c_str()); }

// The whole text must parse, and the result must equal the stored bits exactly, so even the sign
// of zero has to survive. A NaN only has to read back as some NaN. Any width other than 4 is
// treated as 8.
void CheckNumber(std::string_view value, const std::uint8_t* p, std::size_t width) {
  const std::string text(value);
  char* end = nullptr;
  if (width == 4) {
    float f = 0, original = 0;
    std::memcpy(&original, p, 4);
    f = std::strtof(text.c_str(), &end);
    Require(end == text.c_str() + text.size(), "single reads back whole");
    Require(std::isnan(original) ? std::isnan(f) : std::memcmp(&f, &original, 4) == 0, "single reads back");
  } else {
    double d = 0, original = 0;
    std::memcpy(&original, p, 8);
    d = std::strtod(text.c_str(), &end);
    Require(end == text.c_str() + text.size(), "double reads back whole");
    Require(std::isnan(original) ? std::isnan(d) : std::memcmp(&d, &original, 8) == 0, "double reads back");
  }
}

// "YYYY-MM-DD HH:MM:SS" with every part in range, or the plain number outside years 100..9999.
void CheckDate(std::string_view value, const std::uint8_t* p) {
  double ole = 0;
  std::memcpy(&ole, p, 8);
  // Only finite values inside these bounds have to appear as a calendar date. NaN, infinities and
  // anything outside fall back to the number check.
  const bool calendar = std::isfinite(ole) && ole >= -657434.0 && ole <= 2958465.0;
  if (!calendar) {
    CheckNumber(value, p, 8);
    return;
  }
  Require(value.size() == 19 && value[4] == '-' && value[7] == '-' && value[10] == ' ' && value[13] == ':' &&
              value[16] == ':',
          "date has the form YYYY-MM-DD HH:MM:SS");
  const std::string_view parts[] = {value.substr(0, 4), value.substr(5, 2),  value.substr(8, 2),
                                    value.substr(11, 2), value.substr(14, 2), value.substr(17, 2)};
  for (auto part : parts) Require(IsDigits(part), "date parts are digits");
  const int year = Number(parts[0]), month = Number(parts[1]), day = Number(parts[2]);
  Require(year >= 100 && year <= 9999, "year in 100..9999");
  // The day is checked only against 31, not against the length of its month.
  Require(month >= 1 && month <= 12 && day >= 1 && day <= 31, "month and day in range");
  // Hour 24 is rejected here, so midnight must appear as 00:00:00.
  Require(Number(parts[3]) <= 23 && Number(parts[4]) <= 59 && Number(parts[5]) <= 59, "time of day in range");
}

// This covers both Text and CText. Bytes of 0x80 and above pass the control-character test and are
// judged by the UTF-8 check instead.
void CheckText(std::string_view value) {
  Require(kelmos::fuzz::StrictUtf8(value), "text is UTF-8");
  for (char c : value) {
    const auto b = static_cast<std::uint8_t>(c);
    Require(b >= 0x20 && b != 0x7F, "text has no control characters");
  }
  Require(value.empty() || (value.front() != ' ' && value.back() != ' '), "text is trimmed");
}

void CheckHex(std::string_view value, std::size_t width) {
  // Width n needs n pairs with single blanks between them, which is 3n-1 characters. Width 3 gives
  // "0A FF 10", 8 characters, and width 0 gives an empty value. Only uppercase hex is accepted.
  Require(value.size() == (width == 0 ? 0 : 3 * width - 1), "one hex pair per reserved byte");
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    Require(i % 3 == 2 ? c == ' ' : hex, "hex pairs apart by blanks");
  }
}

void CheckLine(const PlacedField& field, std::string_view line, const std::uint8_t* image) {
  const std::string head = field.name + ": ";
  Require(line.substr(0, head.size()) == head, "line starts with the field's name");
  const std::string_view value = line.substr(head.size());
  const std::uint8_t* p = image + field.at;
  const FieldInfo& f = *field.info;
  // Nested cannot occur here because Place always expands it into its parts.
  switch (f.type) {
    case FieldType::U8:
    case FieldType::U16:
      Require(value == std::to_string(LeBits(p, f.width)), "unsigned integer in decimal");
      break;
    case FieldType::I16:
    case FieldType::I32:
      Require(value == std::to_string(SignExtend(LeBits(p, f.width), f.width)), "signed integer in decimal");
      break;
    case FieldType::F32: CheckNumber(value, p, 4); break;
    case FieldType::F64: CheckNumber(value, p, 8); break;
    case FieldType::Date: CheckDate(value, p); break;
    case FieldType::Text:
    case FieldType::CText: CheckText(value); break;
    case FieldType::Raw: CheckHex(value, f.width); break;
    case FieldType::Nested: Require(false, "nested fields are listed by their parts"); break;
  }
}

const std::vector<PlacedField>& PlacedFields(kelmos::RecordKind kind) {
  // The table is built once, on the first call. It is indexed by the enum's integer value, so the
  // three kinds must convert to 0, 1 and 2.
  static const auto placed = [] {
    std::array<std::vector<PlacedField>, 3> all;
    for (auto k : {kelmos::RecordKind::Station, kelmos::RecordKind::Sensor, kelmos::RecordKind::Modem}) {
      Place(kelmos::RecordFieldTable(k), 0, "", all[static_cast<std::size_t>(k)]);
    }
    return all;
  }();
  return placed[static_cast<std::size_t>(kind)];
}

void ListRecord(kelmos::RecordKind kind, const std::uint8_t* data, std::size_t size) {
  const std::size_t length = kelmos::RecordSize(kind);
  // The checked image is the input padded with zeros or cut to the record size. An empty input
  // therefore lists an all-zero record.
  std::vector<std::uint8_t> image(data, data + std::min(size, length));
  image.resize(length, 0);
  const std::vector<PlacedField>& fields = PlacedFields(kind);
  const auto lines = kelmos::FormatRecordFields(kind, image);
  Require(lines.size() == fields.size(), "one line per field");
  for (std::size_t i = 0; i < lines.size(); ++i) CheckLine(fields[i], lines[i], image.data());
  // An input of any other length, passed unpadded, must be refused outright. For example, a sensor
  // input five bytes too long gives no lines at all.
  if (size != length) {
    Require(kelmos::FormatRecordFields(kind, kelmos::ByteView(data, size)).empty(), "wrong size gives no lines");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a byte there is nothing to choose the kind with.
  if (size == 0) return 0;
  static constexpr kelmos::RecordKind kKinds[] = {kelmos::RecordKind::Station, kelmos::RecordKind::Sensor,
                                                  kelmos::RecordKind::Modem};
  // A first byte of 4 selects Sensor, and every remaining byte becomes the record.
  ListRecord(kKinds[data[0] % 3], data + 1, size - 1);
  return 0;
}
