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

namespace kelmos {

// A fixed-width text field as UTF-8, with leading and trailing blanks (and the NUL bytes
// of a never-written field) removed.
std::string ReadTextField(ByteView record, std::size_t at, std::size_t width);
// UTF-8 text into a fixed-width field: converted to Windows-1252, cut to the width,
// padded with blanks.
void WriteTextField(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                    std::string_view utf8);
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

 protected:
  std::uint8_t U8(std::size_t at) const { return bytes.at(at); }
  void SetU8(std::size_t at, std::uint8_t v) { bytes.at(at) = v; }
  std::int16_t I16(std::size_t at) const { return ReadI16LE(Field(at, 2), 0); }
  void SetI16(std::size_t at, std::int16_t v) {
    WriteU16LE(Writable(at, 2), 0, static_cast<std::uint16_t>(v));
  }
  std::int32_t I32(std::size_t at) const {
    return static_cast<std::int32_t>(ReadU32LE(Field(at, 4), 0));
  }
  void SetI32(std::size_t at, std::int32_t v) {
    WriteU32LE(Writable(at, 4), 0, static_cast<std::uint32_t>(v));
  }
  float F32(std::size_t at) const { return ReadF32LE(Field(at, 4), 0); }
  void SetF32(std::size_t at, float v) { WriteF32LE(Writable(at, 4), 0, v); }
  double F64(std::size_t at) const { return ReadF64LE(Field(at, 8), 0); }
  void SetF64(std::size_t at, double v) { WriteF64LE(Writable(at, 8), 0, v); }
  std::string Text(std::size_t at, std::size_t width) const {
    return ReadTextField(Field(at, width), 0, width);
  }
  void SetText(std::size_t at, std::size_t width, std::string_view utf8) {
    WriteTextField(Writable(at, width), 0, width, utf8);
  }

 private:
  ByteView Field(std::size_t at, std::size_t width) const { return ByteView(bytes).subspan(at, width); }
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
