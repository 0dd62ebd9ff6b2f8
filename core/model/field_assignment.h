#pragma once
// One "FIELD=VALUE" of a definition: the field named as the field listing names it
// (record_fields.h: "StationNumber", "SensorName[3]", "VirtualFormula[2].Constants[1]"),
// the value written as the listing writes it, turned into the bytes the field stores.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/bytes.h"
#include "model/field_info.h"
#include "model/record_fields.h"

namespace kelmos {

// One entry of a field: its listed name, descriptor and place in the record image.
struct FieldEntry {
  std::string name;
  const FieldInfo* field = nullptr;
  std::size_t offset = 0;  // of this entry, from the start of the record

  ByteView In(ByteView image) const { return image.subspan(offset, field->width); }
};

// The entry the listing names so; nothing for a name it does not print.
std::optional<FieldEntry> FindListedField(RecordKind kind, std::string_view name);

// Why a value was not taken: said of the field, e.g. "is not a whole number".
struct ValueRefusal {
  std::string reason;
};

// The stored bytes of a value for one entry: integers in decimal within the range of the
// field's width, singles and doubles in decimal, dates as YYYY-MM-DD HH:MM:SS, texts in
// UTF-8 of at most the field's width in Windows-1252 characters (blank padded; a
// NUL-terminated text leaves its last byte for the NUL). Reserved blocks take no value.
std::variant<Bytes, ValueRefusal> EncodeFieldValue(const FieldInfo& field, std::string_view text);

// A parsed "FIELD=VALUE".
struct FieldAssignment {
  FieldEntry entry;
  std::string text;  // the value as given
  Bytes bytes;       // the value as stored
};

// Why an assignment was refused: the field's name as given and the reason.
struct AssignmentRefusal {
  std::string field;
  std::string reason;
};

std::variant<FieldAssignment, AssignmentRefusal> ParseFieldAssignment(RecordKind kind, std::string_view assignment);

// Writes the assignment's bytes into the record image.
void ApplyAssignment(const FieldAssignment& assignment, std::span<std::uint8_t> image);

}  // namespace kelmos
