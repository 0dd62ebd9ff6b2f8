#pragma once
// Texts bound for a terminal. Names, file contents and logger answers may hold control
// characters (ESC sequences that retitle the window or move the cursor, BEL, CR that
// overwrites a line); they are written as \xNN so a terminal shows them instead of obeying.
#include <string>
#include <string_view>

namespace kelmos {

enum class TerminalLayout {
  OneLine,   // every control character escaped, tab and line ends too
  Lines,     // tab, LF and CR LF kept as the layout of the program's own texts
};

// The UTF-8 text with each C0 control, DEL and C1 control (U+0080..U+009F) written as
// \xNN (the code point), and each byte of a malformed UTF-8 sequence as \xNN of the byte.
std::string TerminalText(std::string_view utf8, TerminalLayout layout);

}  // namespace kelmos
