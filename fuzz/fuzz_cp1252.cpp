// Windows-1252 texts of records and files, converted to UTF-8 and back, on arbitrary bytes:
// every byte string survives the trip through UTF-8, the UTF-8 side is always well formed,
// and text coming the other way keeps every character the code page has.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp1252.h"
#include "harness_support.h"

namespace {

using kelmos::fuzz::Require;

// The code point of the UTF-8 sequence at `at` of a text known to be well formed.
char32_t NextCodePoint(std::string_view s, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(s[at]);
  std::size_t length = 1;
  std::uint32_t cp = lead;
  if (lead >= 0xF0) { length = 4; cp = lead & 0x07u; }
  else if (lead >= 0xE0) { length = 3; cp = lead & 0x0Fu; }
  else if (lead >= 0xC0) { length = 2; cp = lead & 0x1Fu; }
  for (std::size_t i = 1; i < length; ++i) cp = cp << 6 | (static_cast<std::uint8_t>(s[at + i]) & 0x3Fu);
  at += length;
  return static_cast<char32_t>(cp);
}

// True when some byte of the code page stands for cp.
bool InCodePage(char32_t cp) {
  for (unsigned b = 0; b < 256; ++b) {
    if (kelmos::Cp1252ToCodePoint(static_cast<std::uint8_t>(b)) == cp) return true;
  }
  return false;
}

void BytesThroughUtf8(const kelmos::ByteView bytes) {
  const std::string utf8 = kelmos::Cp1252ToUtf8(bytes);
  Require(kelmos::fuzz::StrictUtf8(utf8), "Cp1252ToUtf8 gives well-formed UTF-8");
  const kelmos::Bytes back = kelmos::Utf8ToCp1252(utf8);
  Require(back == kelmos::Bytes(bytes.begin(), bytes.end()), "every byte string survives the round trip");
  const std::string_view asText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Require(kelmos::Cp1252ToUtf8(asText) == utf8, "both Cp1252ToUtf8 overloads agree");
}

void TextToCodePage(std::string_view text) {
  const kelmos::Bytes bytes = kelmos::Utf8ToCp1252(text);
  Require(bytes.size() <= text.size(), "never more bytes than the UTF-8 text had");
  // Whatever came out is a fixed point of the trip the other way.
  Require(kelmos::Utf8ToCp1252(kelmos::Cp1252ToUtf8(bytes)) == bytes, "converted bytes are stable");
  if (!kelmos::fuzz::StrictUtf8(text)) return;
  // Well-formed text: one byte per character, the character itself or '?' when the code
  // page has no place for it.
  std::size_t at = 0;
  std::size_t i = 0;
  while (at < text.size()) {
    const char32_t cp = NextCodePoint(text, at);
    Require(i < bytes.size(), "one byte per character");
    const char32_t got = kelmos::Cp1252ToCodePoint(bytes[i]);
    Require(got == cp || (bytes[i] == '?' && !InCodePage(cp)), "character kept or replaced by '?'");
    ++i;
  }
  Require(i == bytes.size(), "one byte per character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BytesThroughUtf8(kelmos::ByteView(data, size));
  TextToCodePage(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
