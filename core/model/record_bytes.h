#pragma once
// The common ground of the stored definition records: each record is its fixed-size byte
// image, so every byte - named by a field or not - is kept exactly as read. Fields are
// read and written at their offsets with explicit little-endian packing; texts are
// fixed-width Windows-1252 fields padded with blanks, UTF-8 on our side.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "model/field_info.h"

namespace kelmos {

// A fixed-width text field as UTF-8, with leading and trailing blanks (and the NUL bytes
// of a never-written field) removed.
std::string ReadTextField(ByteView record, std::size_t at, std::size_t width);
// UTF-8 text into a fixed-width field: converted to Windows-1252, cut to the width,
// padded with blanks.
void WriteTextField(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                    std::string_view utf8);
// A NUL-terminated text field as UTF-8: the bytes before the first NUL among the first
// width - 1 (the last byte is kept for the NUL).
std::string ReadCTextField(ByteView record, std::size_t at, std::size_t width);
// UTF-8 text into a NUL-terminated field: at most width - 1 Windows-1252 bytes, then zeros
// to the end of the field.
void WriteCTextField(std::span<std::uint8_t> record, std::size_t at, std::size_t width, std::string_view utf8);
// Plain ASCII into a fixed-width field without conversion, cut and padded the same way.
void WriteAsciiField(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                     std::string_view ascii) noexcept;
// The zero-based position of entry `number` of an array numbered first..first+count-1.
// Throws std::out_of_range for a number outside it.
std::size_t ArrayPosition(int number, int first, int count);

// True when a trimmed name field assigns something: neither empty nor "---".
bool IsAssignedName(std::string_view name);

template <std::size_t N>
struct FixedRecord {
  static constexpr std::size_t kSize = N;
  std::array<std::uint8_t, N> bytes{};

  bool operator==(const FixedRecord&) const = default;
  // Sets `width` bytes from `at` to zero (fields a save stores as zero bytes).
  void ZeroBytes(std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes.at(at + i) = 0;
  }
  // Sets every byte of a field of the record's layout, all its entries, to zero.
  void ZeroBytes(const FieldInfo& field) { ZeroBytes(field.offset, field.End() - field.offset); }
  // The stored bytes of entry `number` (F.first..) of field F of the record's layout.
  template <const FieldInfo& F>
  ByteView FieldBytes(int number) const {
    return ByteView(bytes).subspan(EntryAt<F>(number), F.width);
  }
  template <const FieldInfo& F>
  std::span<std::uint8_t> FieldBytes(int number) {
    return std::span<std::uint8_t>(bytes).subspan(EntryAt<F>(number), F.width);
  }

 protected:
  // The value of field F of the record's layout, or of entry `number` (F.first..) of an
  // array field; a number outside the array throws std::out_of_range. Numbers are packed
  // little-endian, texts as the field type says (see ReadTextField, ReadCTextField).
  template <const FieldInfo& F>
  FieldValue<F> Get() const {
    static_assert(F.count == 1, "an array field needs an entry number");
    return Read<F>(F.offset);
  }
  template <const FieldInfo& F>
  FieldValue<F> Get(int number) const {
    static_assert(F.count > 1, "a single field has no entry number");
    return Read<F>(EntryAt<F>(number));
  }
  template <const FieldInfo& F>
  void Set(FieldArg<F> v) {
    static_assert(F.count == 1, "an array field needs an entry number");
    Write<F>(F.offset, v);
  }
  template <const FieldInfo& F>
  void Set(int number, FieldArg<F> v) {
    static_assert(F.count > 1, "a single field has no entry number");
    Write<F>(EntryAt<F>(number), v);
  }
  // The offset of entry `number` (F.first..) of array field F.
  template <const FieldInfo& F>
  static std::size_t EntryAt(int number) {
    static_assert(F.End() <= N, "field beyond the end of the record");
    return F.offset + F.width * ArrayPosition(number, F.first, static_cast<int>(F.count));
  }

  std::uint8_t U8(std::size_t at) const { return bytes.at(at); }
  void SetU8(std::size_t at, std::uint8_t v) { bytes.at(at) = v; }
  std::int16_t I16(std::size_t at) const { return ReadI16LE(View(at, 2), 0); }
  void SetI16(std::size_t at, std::int16_t v) {
    WriteU16LE(Writable(at, 2), 0, static_cast<std::uint16_t>(v));
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(ReadU32LE(View(at, 4), 0)); }
  void SetI32(std::size_t at, std::int32_t v) {
    WriteU32LE(Writable(at, 4), 0, static_cast<std::uint32_t>(v));
  }
  float F32(std::size_t at) const { return ReadF32LE(View(at, 4), 0); }
  void SetF32(std::size_t at, float v) { WriteF32LE(Writable(at, 4), 0, v); }
  double F64(std::size_t at) const { return ReadF64LE(View(at, 8), 0); }
  void SetF64(std::size_t at, double v) { WriteF64LE(Writable(at, 8), 0, v); }
  std::string Text(std::size_t at, std::size_t width) const { return ReadTextField(View(at, width), 0, width); }
  void SetText(std::size_t at, std::size_t width, std::string_view utf8) {
    WriteTextField(Writable(at, width), 0, width, utf8);
  }

 private:
  template <const FieldInfo& F>
  FieldValue<F> Read(std::size_t at) const {
    static_assert(F.End() <= N, "field beyond the end of the record");
    constexpr FieldType type = F.type;
    if constexpr (type == FieldType::U8) return U8(at);
    else if constexpr (type == FieldType::I16) return I16(at);
    else if constexpr (type == FieldType::I32) return I32(at);
    else if constexpr (type == FieldType::F32) return F32(at);
    else if constexpr (type == FieldType::F64 || type == FieldType::Date) return F64(at);
    else if constexpr (type == FieldType::Text) return Text(at, F.width);
    else return ReadCTextField(View(at, F.width), 0, F.width);
  }
  template <const FieldInfo& F>
  void Write(std::size_t at, FieldArg<F> v) {
    static_assert(F.End() <= N, "field beyond the end of the record");
    constexpr FieldType type = F.type;
    if constexpr (type == FieldType::U8) SetU8(at, v);
    else if constexpr (type == FieldType::I16) SetI16(at, v);
    else if constexpr (type == FieldType::I32) SetI32(at, v);
    else if constexpr (type == FieldType::F32) SetF32(at, v);
    else if constexpr (type == FieldType::F64 || type == FieldType::Date) SetF64(at, v);
    else if constexpr (type == FieldType::Text) SetText(at, F.width, v);
    else WriteCTextField(Writable(at, F.width), 0, F.width, v);
  }
  ByteView View(std::size_t at, std::size_t width) const { return ByteView(bytes).subspan(at, width); }
  std::span<std::uint8_t> Writable(std::size_t at, std::size_t width) {
    return std::span<std::uint8_t>(bytes).subspan(at, width);
  }
};

// A record from a byte image of exactly its size; nothing for any other length.
template <class Record>
std::optional<Record> RecordFromBytes(ByteView image) {
  if (image.size() != Record::kSize) return std::nullopt;
  Record record;
  for (std::size_t i = 0; i < Record::kSize; ++i) record.bytes[i] = image[i];
  return record;
}

}  // namespace kelmos
