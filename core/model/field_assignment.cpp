/*
 * Turns one FIELD=VALUE text into the bytes a stored record keeps for that field. FindIn resolves
 * the name through the kind's field table, one dotted part per nested level, and adds up array
 * indexes into a byte offset. The value is then encoded according to the field's type: numbers
 * little-endian, texts padded to the field's width. ParseFieldAssignment chains the two steps and
 * reports the first refusal, and ApplyAssignment copies the result into a record image.
 */
#include "model/field_assignment.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "base/cp1252.h"
#include "base/ole_date.h"

namespace kelmos {

namespace {

using T = FieldType;

// "Name[3]" -> ("Name", 3); "Name" -> ("Name", nothing); nothing when the brackets are wrong.
struct NamePart {
  std::string_view name;
  std::optional<std::size_t> index;
};

// "A[5]" gives ("A", 5) and "A[03]" gives ("A", 3); "A[]", "A[5", "A[5]x" and "A[x]" give nothing.
std::optional<NamePart> SplitIndex(std::string_view part) {
  const std::size_t open = part.find('[');
  if (open == std::string_view::npos) return NamePart{part, std::nullopt};
  // A closing bracket is required at the end with at least one character inside: for "A[]", open
  // is 1 and 1+2 > 2, so the name is refused.
  if (part.back() != ']' || open + 2 > part.size() - 1) return std::nullopt;
  const std::string_view digits = part.substr(open + 1, part.size() - open - 2);
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') return std::nullopt;
  return NamePart{part.substr(0, open), index};
}

// An array entry needs its index, a single field none; both as the listing prints them.
std::optional<std::size_t> EntryIndex(const FieldInfo& f, const NamePart& part) {
  // Indexes count from 0 to count-1, whatever the field's first number is. An array field without
  // an index does not match, and neither does a single field with one, even [0].
  if (f.count > 1) {
    if (!part.index || *part.index >= f.count) return std::nullopt;
    return part.index;
  }
  if (part.index) return std::nullopt;
  return 0;
}

// Offsets add up down the levels. "F[2].G[1]" gives base + F.offset + 2*F.width, and G.offset +
// 1*G.width is then added within F's sub-record.
std::optional<FieldEntry> FindIn(std::span<const FieldInfo> fields, std::string_view name, std::size_t base) {
  const std::size_t dot = name.find('.');
  const auto part = SplitIndex(name.substr(0, dot));
  if (!part) return std::nullopt;
  for (const FieldInfo& f : fields) {
    // The first field with a matching name decides; a wrong index there ends the search instead of
    // moving on to later fields.
    if (f.name != part->name) continue;
    const auto index = EntryIndex(f, *part);
    if (!index) return std::nullopt;
    const std::size_t at = base + f.offset + *index * f.width;
    // A nested field must be followed by a dotted part and a plain field must not be, so a name
    // always ends exactly at a stored field.
    if (f.type == T::Nested) {
      if (dot == std::string_view::npos) return std::nullopt;
      return FindIn(f.nested, name.substr(dot + 1), at);
    }
    if (dot != std::string_view::npos) return std::nullopt;
    // The entry's name stays empty here; FindListedField sets it to the full name as given.
    return FieldEntry{std::string(), &f, at};
  }
  return std::nullopt;
}

template <class Number>
std::optional<Number> WholeText(std::string_view text) {
  Number value{};
  // The text must be the number alone: no blanks and no leading '+', and from_chars must consume
  // every character. So "5 " and "5x" are refused, and so is a value too large for Number.
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Bytes LittleEndian(std::uint64_t value, std::size_t width) {
  Bytes bytes(width, 0);
  // Byte i takes bits 8i to 8i+7, lowest byte first; 513 in width 2 gives 01 02.
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::variant<Bytes, ValueRefusal> Integer(std::string_view text, long long least, long long most, std::size_t width) {
  const auto value = WholeText<long long>(text);
  if (!value) return ValueRefusal{"is not a whole number"};
  if (*value < least || *value > most)
    return ValueRefusal{"is outside " + std::to_string(least) + ".." + std::to_string(most)};
  // A negative value keeps its two's-complement low bytes: -2 for an I16 becomes FE FF.
  return LittleEndian(static_cast<std::uint64_t>(*value), width);
}

template <class Float>
std::variant<Bytes, ValueRefusal> Decimal(std::string_view text) {
  const auto value = WholeText<Float>(text);
  // Infinity and NaN, which from_chars can read, are refused like any other non-number.
  if (!value || !std::isfinite(*value)) return ValueRefusal{"is not a decimal number"};
  Bytes bytes(sizeof(Float), 0);
  if constexpr (sizeof(Float) == 4) {
    WriteF32LE(bytes, 0, *value);
  } else {
    WriteF64LE(bytes, 0, *value);
  }
  return bytes;
}

// `capacity` Windows-1252 characters at most; the rest of `width` bytes is `pad`.
std::variant<Bytes, ValueRefusal> Text(std::string_view utf8, std::size_t capacity, std::size_t width,
                                       std::uint8_t pad) {
  std::optional<Bytes> encoded = Utf8ToCp1252Exactly(utf8);
  if (!encoded) return ValueRefusal{"has a character without a Windows-1252 form"};
  Bytes bytes = std::move(*encoded);
  // Windows-1252 uses one byte per character, so the encoded length is the character count checked
  // against capacity.
  if (bytes.size() > capacity) return ValueRefusal{"is longer than " + std::to_string(capacity) + " characters"};
  bytes.resize(width, pad);
  return bytes;
}

}  // namespace

std::optional<FieldEntry> FindListedField(RecordKind kind, std::string_view name) {
  auto entry = FindIn(RecordFieldTable(kind), name, 0);
  if (entry) entry->name = std::string(name);
  return entry;
}

std::variant<Bytes, ValueRefusal> EncodeFieldValue(const FieldInfo& f, std::string_view text) {
  switch (f.type) {
    case T::U8: return Integer(text, 0, std::numeric_limits<std::uint8_t>::max(), 1);
    case T::I16:
      return Integer(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), 2);
    case T::U16: return Integer(text, 0, std::numeric_limits<std::uint16_t>::max(), 2);
    case T::I32:
      return Integer(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 4);
    case T::F32: return Decimal<float>(text);
    case T::F64: return Decimal<double>(text);
    case T::Date: {
      const auto date = ParseDateTimeText(text);
      if (!date) return ValueRefusal{"is not a date YYYY-MM-DD HH:MM:SS"};
      Bytes bytes(8, 0);
      WriteF64LE(bytes, 0, *date);
      return bytes;
    }
    case T::Text: return Text(text, f.width, f.width, ' ');
    // A NUL-terminated text keeps its last byte free: width 8 takes at most 7 characters, and
    // "ABC" is stored followed by five zero bytes.
    case T::CText: return Text(text, f.width - 1, f.width, 0);
    case T::Raw:
    case T::Nested: break;
  }
  return ValueRefusal{"is reserved and takes no value"};
}

std::variant<FieldAssignment, AssignmentRefusal> ParseFieldAssignment(RecordKind kind, std::string_view assignment) {
  // Only the first '=' splits the text, so the value may itself contain '='. The name is used as
  // written, without trimming blanks, and an empty value goes to the encoder as is.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos)
    return AssignmentRefusal{std::string(assignment), "is not written as FIELD=VALUE"};
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view text = assignment.substr(equals + 1);
  const auto entry = FindListedField(kind, name);
  if (!entry) return AssignmentRefusal{std::string(name), "is no field of the record"};
  auto value = EncodeFieldValue(*entry->field, text);
  if (const auto* refusal = std::get_if<ValueRefusal>(&value))
    return AssignmentRefusal{std::string(name), "'" + std::string(text) + "' " + refusal->reason};
  return FieldAssignment{*entry, std::string(text), std::move(std::get<Bytes>(value))};
}

void ApplyAssignment(const FieldAssignment& assignment, std::span<std::uint8_t> image) {
  // The image must hold a record of the kind the entry was found in; the bytes are copied starting
  // at the entry's offset.
  for (std::size_t i = 0; i < assignment.bytes.size(); ++i) image[assignment.entry.offset + i] = assignment.bytes[i];
}

}  // namespace kelmos
