/*
 * Turns a record's byte image into "name: value" text lines by walking the field table of its
 * kind. FormatRecordFields checks the image size against RecordSize, then AppendFields walks the
 * table recursively. Each entry's byte position is the base plus the field offset plus the array
 * index times the width. Leaf fields go to FormatValue, which reads little-endian numbers and
 * formats them with the FormatShow helpers. Nested fields extend the name prefix with a dot and
 * restart the walk at their own position.
 */
#include "model/record_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/cp1252.h"
#include "base/ole_date.h"
#include "base/terminal_text.h"
#include "model/modem_record.h"
#include "model/sensor_record.h"
#include "model/station_record.h"

namespace kelmos {

namespace {

using T = FieldType;

std::string FormatInteger(long long value) { return std::to_string(value); }

// Reads the value at byte position at as the field's type. Nested yields an empty string, because
// AppendFields recurses into nested fields instead of formatting them.
std::string FormatValue(const FieldInfo& f, ByteView image, std::size_t at) {
  switch (f.type) {
    case T::U8: return FormatInteger(image[at]);
    case T::I16: return FormatInteger(ReadI16LE(image, at));
    case T::U16: return FormatInteger(ReadU16LE(image, at));
    // The four bytes are read unsigned and then reinterpreted as signed, so bytes FF FF FF FF show
    // as -1 rather than 4294967295.
    case T::I32: return FormatInteger(static_cast<std::int32_t>(ReadU32LE(image, at)));
    case T::F32: return FormatShowFloat(ReadF32LE(image, at));
    case T::F64: return FormatShowDouble(ReadF64LE(image, at));
    case T::Date: return FormatShowDate(ReadF64LE(image, at));
    case T::Text: return FormatShowText(image.subspan(at, f.width));
    // CText ends at the first zero byte inside the width, or uses the whole width when there is
    // none. Text keeps every byte and leaves blank trimming to FormatShowText.
    case T::CText: {
      const ByteView field = image.subspan(at, f.width);
      std::size_t length = 0;
      while (length < field.size() && field[length] != 0) ++length;
      return FormatShowText(field.first(length));
    }
    case T::Raw: return HexString(image.subspan(at, f.width));
    case T::Nested: break;
  }
  return {};
}

void AppendFields(std::span<const FieldInfo> fields, ByteView image, std::size_t base, const std::string& prefix,
                  std::vector<std::string>& lines) {
  for (const FieldInfo& f : fields) {
    for (std::size_t i = 0; i < f.count; ++i) {
      std::string name = prefix + std::string(f.name);
      // Only arrays get an index suffix: a count of 1 gives the bare name, and a count of 0 gives
      // no line at all.
      if (f.count > 1) name += "[" + std::to_string(i) + "]";
      // Example: a nested field at offset 8, width 12, count 3, under base 0. Entry 2 starts at 0
      // + 8 + 2 * 12 = 32, and its inner fields are offset from 32.
      const std::size_t at = base + f.offset + i * f.width;
      if (f.type == T::Nested) {
        AppendFields(f.nested, image, at, name + ".", lines);
      } else {
        lines.push_back(name + ": " + FormatValue(f, image, at));
      }
    }
  }
}

// std::to_chars without a format gives the shortest text that reads back to the same value, e.g.
// "0.1" for 0.1f rather than 0.100000001. The end pointer bounds the string, so no terminator is
// written.
template <class Number>
std::string ShortestForm(Number value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::span<const FieldInfo> RecordFieldTable(RecordKind kind) {
  switch (kind) {
    case RecordKind::Station: return StationRecord::kFields;
    case RecordKind::Sensor: return SensorRecord::kFields;
    case RecordKind::Modem: return ModemRecord::kFields;
  }
  // Reached only for a value outside the enumerators; an empty table then gives no lines.
  return {};
}

std::size_t RecordSize(RecordKind kind) {
  switch (kind) {
    case RecordKind::Station: return StationRecord::kSize;
    case RecordKind::Sensor: return SensorRecord::kSize;
    case RecordKind::Modem: return ModemRecord::kSize;
  }
  return 0;
}

std::vector<std::string> FormatRecordFields(RecordKind kind, ByteView image) {
  std::vector<std::string> lines;
  // The size check keeps the walk inside the image; a kind without a size has size 0 and an empty
  // table.
  if (image.size() != RecordSize(kind)) return lines;
  AppendFields(RecordFieldTable(kind), image, 0, "", lines);
  return lines;
}

std::string FormatShowText(ByteView field) {
  // Only blanks are trimmed from both ends, not zero bytes. An all-blank field leaves an empty
  // range.
  std::size_t first = 0;
  std::size_t end = field.size();
  while (first < end && field[first] == ' ') ++first;
  while (end > first && field[end - 1] == ' ') --end;
  return TerminalText(Cp1252ToUtf8(field.subspan(first, end - first)), TerminalLayout::OneLine);
}

std::string FormatShowFloat(float value) { return ShortestForm(value); }
std::string FormatShowDouble(double value) { return ShortestForm(value); }

std::string FormatShowDate(double oleDate) {
  // Dates outside the years 100..9999 (or not numbers at all) have no calendar form.
  // The last day's last fractions would round up into the year 10000.
  if (!IsCalendarDate(oleDate) || oleDate > 2958465.0) return FormatShowDouble(oleDate);
  const CalendarTime t = CalendarFromOle(oleDate);
  std::array<char, 32> text{};
  // Zero padding keeps every part at a fixed width, e.g. year 100 shows as 0100. The 19 characters
  // and terminator fit the 32-byte buffer.
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text.data();
}

}  // namespace kelmos
