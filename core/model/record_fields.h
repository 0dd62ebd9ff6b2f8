#pragma once
// A table of every field of the stored records in layout order, and the one-line-per-field
// listing built from it (the command line's `station show`, `sensor show`, `modem show`).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace kelmos {

enum class RecordKind { Station, Sensor, Modem };

enum class FieldType {
  U8,
  I16,
  U16,
  I32,
  F32,
  F64,
  Date,    // F64 holding an OLE automation date
  Text,    // fixed width, blank-padded Windows-1252
  CText,   // fixed width, NUL-terminated Windows-1252
  Raw,     // bytes without a meaning of their own (reserved blocks)
  Nested,  // a sub-record described by its own table
};

struct FieldInfo {
  std::string_view name;
  std::size_t offset = 0;
  FieldType type = FieldType::U8;
  std::size_t width = 1;  // bytes of one entry
  std::size_t count = 1;  // entries of an array; 1 for a single field
  std::span<const FieldInfo> nested{};  // the sub-record's fields, for Nested
};

// The fields of a record kind in layout order; together they cover every byte.
std::span<const FieldInfo> RecordFieldTable(RecordKind kind);
std::size_t RecordSize(RecordKind kind);

// One "Field: value" line per field (no line ends), in layout order: array entries as
// Field[i] from 0, parts of a nested record as Outer[j].Inner[i]. Integers in decimal,
// singles and doubles in shortest round-trip form, dates as YYYY-MM-DD HH:MM:SS, texts
// trimmed with bytes outside printable Windows-1252 as \xNN and the rest as UTF-8,
// reserved blocks as hex bytes. An image of the wrong size gives no lines.
std::vector<std::string> FormatRecordFields(RecordKind kind, ByteView image);

// The pieces of the listing, for other readers of records.
std::string FormatShowText(ByteView field);  // trimmed, escaped, UTF-8
std::string FormatShowFloat(float value);
std::string FormatShowDouble(double value);
std::string FormatShowDate(double oleDate);

}  // namespace kelmos
