#pragma once
// Windows-1252, the single-byte code page of every text field in the stored records and
// files, converted to and from the UTF-8 strings the rest of the program works with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace kelmos {

// The Unicode code point of one Windows-1252 byte. The five positions the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number, so every byte survives a round trip through UTF-8.
char32_t Cp1252ToCodePoint(std::uint8_t byte);

// Windows-1252 bytes to UTF-8.
std::string Cp1252ToUtf8(ByteView bytes);
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes, one byte per character. A character the code page cannot
// hold, and every byte of a malformed UTF-8 sequence, becomes '?'.
Bytes Utf8ToCp1252(std::string_view utf8);
// The same appended to a byte buffer held as a string.
void AppendUtf8AsCp1252(std::string& out, std::string_view utf8);

// UTF-8 to Windows-1252 bytes for a text that enters a record from outside (the command
// line, an edit field): nothing when a character has no Windows-1252 form or the UTF-8 is
// malformed, so a name is stored as it was given or refused, never with a '?' in its place.
std::optional<Bytes> Utf8ToCp1252Exactly(std::string_view utf8);

// True for the bytes that show as a character: 0x20..0x7E, the defined positions of
// 0x80..0x9F and 0xA0..0xFF. Controls, DEL and the undefined positions are not.
bool IsPrintableCp1252(std::uint8_t byte);

}  // namespace kelmos
