/*
 * Checks that TerminalText shows control characters and broken UTF-8 as visible \xHH escapes
 * instead of passing them to the terminal, in two layouts. OneLine escapes every control,
 * including tab and line ends; Lines keeps tab, LF and CR LF but still escapes a lone CR. Valid
 * UTF-8 passes unchanged, a C1 control written as UTF-8 becomes one escape of its code point, and
 * each byte of an invalid sequence is escaped on its own.
 */
#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmos {
namespace {

using namespace std::string_literals;

// One input with its expected text in each of the two layouts.
struct Case {
  std::string what;
  std::string input;
  std::string oneLine;  // as a field of a record is shown
  std::string lines;    // as a message or result text is shown
};

TEST(TerminalText, ControlsAreShownNotObeyed) {
  const Case cases[] = {
      {"plain text", "Zugspitze 2", "Zugspitze 2", "Zugspitze 2"},
      {"window title sequence", "\x1B]0;pwned\x07", "\\x1B]0;pwned\\x07", "\\x1B]0;pwned\\x07"},
      {"colour sequence", "\x1B[31mrot", "\\x1B[31mrot", "\\x1B[31mrot"},
      {"NUL inside", "a\0b"s, "a\\x00b", "a\\x00b"},
      {"DEL", "a\x7F", "a\\x7F", "a\\x7F"},
      {"tab", "a\tb", "a\\x09b", "a\tb"},
      {"line ends", "a\r\nb\nc", "a\\x0D\\x0Ab\\x0Ac", "a\r\nb\nc"},
      {"a lone CR overwrites the line", "good\rbad", "good\\x0Dbad", "good\\x0Dbad"},
      {"CR at the very end", "a\r", "a\\x0D", "a\\x0D"},
      {"umlaut and euro sign", "Z\xC3\xBCgspitze \xE2\x82\xAC", "Z\xC3\xBCgspitze \xE2\x82\xAC",
       "Z\xC3\xBCgspitze \xE2\x82\xAC"},
      {"no-break space is a character", "a\xC2\xA0" "b", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
      {"C1 control CSI as UTF-8", "\xC2\x9B" "2J", "\\x9B2J", "\\x9B2J"},
      {"C1 control of an undefined Windows-1252 byte", "\xC2\x81", "\\x81", "\\x81"},
      {"a lone high byte", "\x9B" "2J", "\\x9B2J", "\\x9B2J"},
      {"a sequence cut short", "\xE2\x82", "\\xE2\\x82", "\\xE2\\x82"},
      {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
      {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"an escape shown twice stays the same", "\\x1B", "\\x1B", "\\x1B"},
  };
  // A backslash is never escaped, so text that already holds an escape comes back the same, as the
  // last case shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TerminalText(c.input, TerminalLayout::OneLine), c.oneLine);
    EXPECT_EQ(TerminalText(c.input, TerminalLayout::Lines), c.lines);
  }
}

}  // namespace
}  // namespace kelmos
