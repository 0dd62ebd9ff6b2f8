#pragma once
// Byte strings and explicit little-endian packing. Records are never cast onto bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmos {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline std::uint16_t ReadU16LE(ByteView b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::int16_t ReadI16LE(ByteView b, std::size_t at) {
  return static_cast<std::int16_t>(ReadU16LE(b, at));
}
inline std::uint32_t ReadU32LE(ByteView b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint64_t ReadU64LE(ByteView b, std::size_t at) {
  return static_cast<std::uint64_t>(ReadU32LE(b, at)) |
         (static_cast<std::uint64_t>(ReadU32LE(b, at + 4)) << 32);
}
inline double ReadF64LE(ByteView b, std::size_t at) {
  const std::uint64_t bits = ReadU64LE(b, at);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline float ReadF32LE(ByteView b, std::size_t at) {
  const std::uint32_t bits = ReadU32LE(b, at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void WriteU16LE(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteU32LE(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void WriteU64LE(std::span<std::uint8_t> b, std::size_t at, std::uint64_t v) {
  for (std::size_t i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void WriteF64LE(std::span<std::uint8_t> b, std::size_t at, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteU64LE(b, at, bits);
}
inline void WriteF32LE(std::span<std::uint8_t> b, std::size_t at, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteU32LE(b, at, bits);
}

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

// Hex dump "54 A0 21" for diagnostics and test messages.
std::string HexString(ByteView bytes);
// Parses "54 A0 21" (blanks optional) into bytes; for tests and fixtures.
Bytes FromHex(std::string_view hex);

// Blank trimming as the program compares and shows fixed-width texts.
std::string TrimBlanks(std::string_view text);

// A number with leading zeros to at least `width` digits: ZeroPadded(7, 4) is "0007".
std::string ZeroPadded(int value, int width);

}  // namespace kelmos
