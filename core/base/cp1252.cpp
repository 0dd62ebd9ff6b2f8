/*
 * Converts between Windows-1252 bytes and UTF-8 through one 32-entry table for 0x80..0x9F, while
 * every other byte equals its own code point. Decoding walks the UTF-8 one checked sequence at a
 * time, and a single template encoder serves both byte vectors and strings. The exact conversion
 * encodes and then decodes again, and refuses the text whenever that round trip changes it.
 */
#include "base/cp1252.h"

#include <array>

namespace kelmos {

namespace {

// Code points of 0x80..0x9F; the undefined positions hold their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Used only for printability; conversion still maps these five bytes through the table.
bool IsUndefined(std::uint8_t byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Writes at most three bytes, because every code point passed here comes from Cp1252ToCodePoint
// and is below 0x10000. Example: 0xE9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp) {
  auto push = [&out](std::uint32_t v) { out.push_back(static_cast<char>(static_cast<std::uint8_t>(v))); };
  const auto v = static_cast<std::uint32_t>(cp);
  if (v < 0x80) {
    push(v);
  } else if (v < 0x800) {
    push(0xC0 | (v >> 6));
    push(0x80 | (v & 0x3F));
  } else {
    push(0xE0 | (v >> 12));
    push(0x80 | ((v >> 6) & 0x3F));
    push(0x80 | (v & 0x3F));
  }
}

// The Windows-1252 byte of a code point, or '?' when the code page has none.
std::uint8_t ByteOfCodePoint(char32_t cp) {
  // ASCII and 0xA0..0xFF share their numbers with Unicode, so only the table range needs a search.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  }
  return '?';
}

struct Utf8Lead {
  std::size_t length;    // bytes of the sequence, 0 for a byte that cannot start one
  std::uint32_t bits;    // payload bits of the lead byte
  std::uint32_t minimum; // smallest code point of that length (shorter forms are malformed)
};

Utf8Lead ReadLead(std::uint8_t lead) {
  if (lead < 0x80) return {1, lead, 0};
  if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu, 0x80};
  if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu, 0x800};
  if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u, 0x10000};
  return {0, 0, 0};
}

// Decodes one UTF-8 sequence at `at`; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& cp) {
  const Utf8Lead lead = ReadLead(static_cast<std::uint8_t>(s[at]));
  // A sequence cut short by the end of the text counts as malformed, the same as a bad lead byte.
  if (lead.length == 0 || at + lead.length > s.size()) return 0;
  std::uint32_t value = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto next = static_cast<std::uint8_t>(s[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  // Rejects overlong forms, values past Unicode and surrogates. Example: C0 80 decodes to 0, which
  // is below the minimum 0x80, so it fails.
  if (value < lead.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  cp = static_cast<char32_t>(value);
  return lead.length;
}

template <typename Out>
void EncodeCp1252(Out& out, std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(utf8, at, cp);
    // Only one byte is skipped, so each byte of a broken sequence becomes its own '?': C0 80 turns
    // into two of them.
    if (length == 0) {
      out.push_back('?');
      ++at;
      continue;
    }
    out.push_back(static_cast<typename Out::value_type>(ByteOfCodePoint(cp)));
    at += length;
  }
}

}  // namespace

char32_t Cp1252ToCodePoint(std::uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
  return byte;
}

std::string Cp1252ToUtf8(ByteView bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) AppendUtf8(out, Cp1252ToCodePoint(b));
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return Cp1252ToUtf8(ByteView(data, bytes.size()));
}

Bytes Utf8ToCp1252(std::string_view utf8) {
  Bytes out;
  out.reserve(utf8.size());
  EncodeCp1252(out, utf8);
  return out;
}

void AppendUtf8AsCp1252(std::string& out, std::string_view utf8) { EncodeCp1252(out, utf8); }

std::optional<Bytes> Utf8ToCp1252Exactly(std::string_view utf8) {
  Bytes bytes = Utf8ToCp1252(utf8);
  // Any '?' put in for a missing character or a malformed byte decodes differently from the input,
  // so comparing the round trip catches both.
  if (Cp1252ToUtf8(ByteView(bytes)) != utf8) return std::nullopt;
  return bytes;
}

bool IsPrintableCp1252(std::uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return false;
  return !IsUndefined(byte);
}

}  // namespace kelmos
