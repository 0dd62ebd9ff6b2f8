/*
 * Reads and writes the text fields of fixed-size record images in two forms, blank-padded and
 * NUL-terminated. In both, the record holds Windows-1252 and callers see UTF-8. ArrayPosition and
 * IsAssignedName serve the record accessors and the checks on name fields.
 */
#include "model/record_bytes.h"

#include <algorithm>
#include <stdexcept>

#include "base/cp1252.h"

namespace kelmos {

std::string ReadTextField(ByteView record, std::size_t at, std::size_t width) {
  // A field never written (a new record starts zero-filled) reads as empty, so NUL bytes
  // are trimmed like blanks.
  ByteView field = record.subspan(at, width);
  auto isPad = [](std::uint8_t b) { return b == ' ' || b == 0; };
  while (!field.empty() && isPad(field.front())) field = field.subspan(1);
  while (!field.empty() && isPad(field.back())) field = field.first(field.size() - 1);
  return Cp1252ToUtf8(field);
}

void WriteTextField(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                    std::string_view utf8) {
  const Bytes encoded = Utf8ToCp1252(utf8);
  // Bytes past the width are dropped; with width 4, "ab" is stored as "ab" and two blanks.
  for (std::size_t i = 0; i < width; ++i) record[at + i] = i < encoded.size() ? encoded[i] : ' ';
}

std::string ReadCTextField(ByteView record, std::size_t at, std::size_t width) {
  // Only the first width - 1 bytes are searched; when none of them is NUL, all of them are
  // returned.
  const ByteView field = record.subspan(at, width).first(width - 1);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return Cp1252ToUtf8(field.first(static_cast<std::size_t>(end - field.begin())));
}

void WriteCTextField(std::span<std::uint8_t> record, std::size_t at, std::size_t width, std::string_view utf8) {
  const Bytes encoded = Utf8ToCp1252(utf8);
  // Capped at width - 1, so the last byte of the field is always zero.
  const std::size_t length = std::min(encoded.size(), width - 1);
  for (std::size_t i = 0; i < width; ++i) record[at + i] = i < length ? encoded[i] : std::uint8_t{0};
}

void WriteAsciiField(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                     std::string_view ascii) noexcept {
  for (std::size_t i = 0; i < width; ++i) {
    record[at + i] = i < ascii.size() ? static_cast<std::uint8_t>(ascii[i]) : std::uint8_t{' '};
  }
}

std::size_t ArrayPosition(int number, int first, int count) {
  // With first 1 and count 5, number 3 gives 2 and number 6 throws.
  if (number < first || number >= first + count) {
    throw std::out_of_range("record array index " + std::to_string(number));
  }
  return static_cast<std::size_t>(number - first);
}

bool IsAssignedName(std::string_view name) {
  const std::string trimmed = TrimBlanks(name);
  return !trimmed.empty() && trimmed != "---";
}

}  // namespace kelmos
