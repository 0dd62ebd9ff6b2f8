#pragma once
// Small pieces shared by the pages of the station editor: a list as the window shows it,
// choosing an entry by its text, reading a number typed into an edit field, the numbered
// list entries the pages build from numbers, and the input filters of the edit fields.
#include <string>
#include <string_view>
#include <vector>

namespace kelmos {

// Position of nothing chosen in a list (also what an empty list reads back as).
inline constexpr int kNoEntry = -1;

// A selection list whose state a rule of the editor sets.
struct ListChoice {
  int position = kNoEntry;
  bool enabled = true;
  bool operator==(const ListChoice&) const = default;
};

// A check box whose state a rule of the editor sets.
struct CheckChoice {
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  bool operator==(const CheckChoice&) const = default;
};

// The first entry whose whole text equals text, letters compared without regard to
// case (ASCII letters; other characters exactly); kNoEntry when none does.
int SelectByText(const std::vector<std::string>& entries, std::string_view text);

// The text of entry position, or "" when position is no entry of the list.
std::string EntryText(const std::vector<std::string>& entries, int position);

// The number at the start of a typed text: blanks skipped, an optional sign, digits with
// at most one decimal point; 0 when the text does not start with a number.
double NumericValue(std::string_view text);

// first..last, each followed by suffix: NumberEntries(0, 2, " sec") is "0 sec", "1 sec",
// "2 sec".
std::vector<std::string> NumberEntries(int first, int last, std::string_view suffix = "");

// The keys a text field of restricted characters accepts (display names, short names and
// units of virtual channels): backspace and 0x20..0x7F except the double quote.
bool AcceptRestrictedTextKey(char32_t key);
// Backspace and 0x20..0x7F, the double quote included.
bool AcceptPrintableKey(char32_t key);
// Backspace and digits (station number, port, alarm telephone numbers).
bool AcceptDigitKey(char32_t key);

}  // namespace kelmos
