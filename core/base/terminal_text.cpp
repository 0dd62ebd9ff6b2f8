/*
 * Makes text fit for a terminal. Well-formed UTF-8 passes unchanged, while C0 and C1 controls, DEL
 * and every byte that does not start a well-formed sequence become a \xHH escape. In the Lines
 * layout, tab, LF and a CR directly before LF are kept, so the text keeps its line breaks.
 */
#include "base/terminal_text.h"

#include <cstdint>

namespace kelmos {

namespace {

void AppendEscape(std::string& out, unsigned value) {
  constexpr const char* kHex = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  if (lead == 0xE0) low = 0xA0;       // no overlong forms
  if (lead == 0xED) high = 0x9F;      // no surrogates
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;      // nothing beyond U+10FFFF
  // A sequence cut off by the end of the text counts as malformed: only its lead is escaped, and
  // each following byte is then escaped on its own, since none can start a sequence.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(text[at + i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

bool KeptControl(std::string_view text, std::size_t at, TerminalLayout layout) {
  if (layout != TerminalLayout::Lines) return false;
  const char c = text[at];
  // A CR is kept only as part of CR LF; a lone CR becomes \x0D.
  return c == '\t' || c == '\n' || (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

}  // namespace

std::string TerminalText(std::string_view utf8, TerminalLayout layout) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto b = static_cast<std::uint8_t>(utf8[at]);
    if (b < 0x80) {
      if ((b < 0x20 || b == 0x7F) && !KeptControl(utf8, at, layout)) AppendEscape(out, b);
      else out += static_cast<char>(b);
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(utf8, at);
    if (length == 0) {
      AppendEscape(out, b);
      ++at;
    } else if (length == 2 && b == 0xC2 && static_cast<std::uint8_t>(utf8[at + 1]) < 0xA0) {
      AppendEscape(out, static_cast<std::uint8_t>(utf8[at + 1]));  // a C1 control, by its code point
      at += 2;
    } else {
      out.append(utf8.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace kelmos
