#pragma once
// The table of every field of the stored records in layout order (the records' own field
// descriptors, field_info.h), and the one-line-per-field listing built from it (the
// command line's `station show`, `sensor show`, `modem show`).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/field_info.h"

namespace kelmos {

enum class RecordKind { Station, Sensor, Modem };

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
