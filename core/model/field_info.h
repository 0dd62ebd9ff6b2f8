#pragma once
// Field descriptors of the stored records. Each field of a record layout is written down
// once, as a constexpr FieldInfo (name, offset, type, width of one entry, number of
// entries); the record's typed accessors (FixedRecord::Get and Set) and its field table
// (the listing of record_fields.h) are both made from these descriptors, and the tables
// are checked at compile time against the layout (FieldsTileRecord).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelmos {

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
  std::size_t width = 1;                // bytes of one entry
  std::size_t count = 1;                // entries of an array; 1 for a single field
  std::span<const FieldInfo> nested{};  // the sub-record's fields, for Nested
  // How the accessors number the entries of an array: first..first+count-1. The listing
  // counts from 0 whatever this is.
  int first = 0;

  // The offset just after the field's last byte.
  constexpr std::size_t End() const { return offset + width * count; }
  // The number of the last entry as the accessors number them.
  constexpr int Last() const { return first + static_cast<int>(count) - 1; }
  // The same field as an array of `entries` entries, numbered from `firstNumber`.
  constexpr FieldInfo Entries(std::size_t entries, int firstNumber = 0) const {
    FieldInfo f = *this;
    f.count = entries;
    f.first = firstNumber;
    return f;
  }
};

// Descriptors of single fields; make an array of one with .Entries(count, first).
constexpr FieldInfo U8Field(std::string_view name, std::size_t offset) { return {name, offset, FieldType::U8, 1}; }
constexpr FieldInfo I16Field(std::string_view name, std::size_t offset) { return {name, offset, FieldType::I16, 2}; }
constexpr FieldInfo I32Field(std::string_view name, std::size_t offset) { return {name, offset, FieldType::I32, 4}; }
constexpr FieldInfo F32Field(std::string_view name, std::size_t offset) { return {name, offset, FieldType::F32, 4}; }
constexpr FieldInfo DateField(std::string_view name, std::size_t offset) { return {name, offset, FieldType::Date, 8}; }
constexpr FieldInfo TextField(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, offset, FieldType::Text, width};
}
constexpr FieldInfo CTextField(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, offset, FieldType::CText, width};
}
constexpr FieldInfo RawField(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, offset, FieldType::Raw, width};
}
// A sub-record of `size` bytes whose own fields are `fields`.
constexpr FieldInfo NestedField(std::string_view name, std::size_t offset, std::span<const FieldInfo> fields,
                                std::size_t size) {
  return {name, offset, FieldType::Nested, size, 1, fields};
}

// The end of a table's last field.
constexpr std::size_t FieldsEnd(std::span<const FieldInfo> fields) { return fields.empty() ? 0 : fields.back().End(); }

// The position of the first field of a table that does not start where the field before
// it ends (the first field at offset 0) or, for a nested record, whose own table does not
// fill exactly its width; fields.size() when the fields follow each other in layout order
// without gap or overlap. Together with FieldsEnd == record size: every byte is covered once.
constexpr std::size_t FirstMisplacedField(std::span<const FieldInfo> fields) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& f = fields[i];
    if (f.offset != next || f.count == 0) return i;
    if (f.type == FieldType::Nested &&
        (FirstMisplacedField(f.nested) != f.nested.size() || FieldsEnd(f.nested) != f.width)) {
      return i;
    }
    next = f.End();
  }
  return fields.size();
}

// True, or a compile error when the fields of table `Fields` do not follow each other in
// layout order without gap or overlap up to `Size` bytes. The error's note "the comparison
// reduces to (i == n)" gives the position i of the first misplaced field.
template <const auto& Fields, std::size_t Size>
consteval bool FieldsTileRecord() {
  constexpr std::size_t misplaced = FirstMisplacedField(Fields);
  static_assert(misplaced == Fields.size(), "a field out of layout order, overlapping or leaving a gap");
  constexpr std::size_t end = FieldsEnd(Fields);
  static_assert(end == Size, "the fields do not end at the record size");
  return true;
}

// The C++ types of a field's values: what its getter returns (Type) and its setter takes
// (Arg). None for U16, Raw and Nested: no field of these types has a typed accessor.
template <class T, class A = T>
struct FieldValueTypes {
  using Type = T;
  using Arg = A;
};
template <FieldType T>
struct FieldTypeValue;
template <>
struct FieldTypeValue<FieldType::U8> : FieldValueTypes<std::uint8_t> {};
template <>
struct FieldTypeValue<FieldType::I16> : FieldValueTypes<std::int16_t> {};
template <>
struct FieldTypeValue<FieldType::I32> : FieldValueTypes<std::int32_t> {};
template <>
struct FieldTypeValue<FieldType::F32> : FieldValueTypes<float> {};
template <>
struct FieldTypeValue<FieldType::F64> : FieldValueTypes<double> {};
template <>
struct FieldTypeValue<FieldType::Date> : FieldValueTypes<double> {};
template <>
struct FieldTypeValue<FieldType::Text> : FieldValueTypes<std::string, std::string_view> {};  // UTF-8
template <>
struct FieldTypeValue<FieldType::CText> : FieldValueTypes<std::string, std::string_view> {};

template <const FieldInfo& F>
using FieldValue = typename FieldTypeValue<F.type>::Type;
template <const FieldInfo& F>
using FieldArg = typename FieldTypeValue<F.type>::Arg;

}  // namespace kelmos
