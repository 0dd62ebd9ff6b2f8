/*
 * Implements the station editor's list and input helpers: finding a list entry by its text
 * regardless of case, reading an entry by position, parsing the number at the start of typed text,
 * building numbered entries, and filtering keys. No state is shared between them.
 */
#include "model/station_editor_lists.h"

#include <cctype>
#include <charconv>

namespace kelmos {
namespace {

constexpr char32_t kBackspace = 0x08;

// Only a..z fold, so each byte of a non-ASCII UTF-8 character compares exactly.
char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Texts of different lengths never match: "1 sec" does not select "1 sec ".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

int SelectByText(const std::vector<std::string>& entries, std::string_view text) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (EqualIgnoringCase(entries[i], text)) return static_cast<int>(i);
  }
  return kNoEntry;
}

std::string EntryText(const std::vector<std::string>& entries, int position) {
  // kNoEntry, any other negative position and any position past the end all read as "".
  if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return {};
  return entries[static_cast<std::size_t>(position)];
}

double NumericValue(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return 0.0;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
  }
  std::size_t end = at;
  bool point = false;
  // Scanning stops at a second point: "  -12.5.3 sec" gives -12.5.
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || (text[end] == '.' && !point))) {
    point = point || text[end] == '.';
    ++end;
  }
  double value = 0.0;
  const std::string_view number = text.substr(at, end - at);
  // A lone sign or "." has no digits, so the result is 0.
  if (number.empty() || number == ".") return 0.0;
  // If from_chars fails or the number is out of range, value stays 0.0.
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

std::vector<std::string> NumberEntries(int first, int last, std::string_view suffix) {
  std::vector<std::string> entries;
  for (int n = first; n <= last; ++n) entries.push_back(std::to_string(n) + std::string(suffix));
  return entries;
}

bool AcceptRestrictedTextKey(char32_t key) { return key != U'"' && AcceptPrintableKey(key); }

// DEL (0x7F) passes along with printable ASCII.
bool AcceptPrintableKey(char32_t key) { return key == kBackspace || (key >= 0x20 && key <= 0x7F); }

bool AcceptDigitKey(char32_t key) { return key == kBackspace || (key >= U'0' && key <= U'9'); }

}  // namespace kelmos
