/*
 * Text conversions: bytes to uppercase hex with spaces and back, trimming spaces, and zero-padded
 * decimals.
 */
#include "base/bytes.h"

#include <cstdio>
#include <stdexcept>

namespace kelmos {

// For example, {0x0A, 0xFF} gives "0A FF", and no bytes give an empty string. The reserve allows
// three characters per byte.
std::string HexString(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) out.push_back(' ');
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Spaces are skipped anywhere, even between the two digits of one byte, so "0 A" gives 0x0A. Any
// other non-digit throws.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  int high = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    const int digit = HexDigit(c);
    if (digit < 0) throw std::invalid_argument("not a hex digit");
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

std::string TrimBlanks(std::string_view text) {
  // Only spaces are trimmed; tabs and line ends stay.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string ZeroPadded(int value, int width) {
  char text[32];
  // The width comes from the argument. ZeroPadded(7, 3) gives "007" and ZeroPadded(-5, 3) gives
  // "-05"; wider values are not cut.
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

}  // namespace kelmos
