#pragma once
// Every (section, key) that the program reads from a language file, and how it is read.
// A form that reads a new key adds it here; the shipped language files are checked
// against this table.
#include <span>
#include <string_view>

namespace kelmos {

enum class LanguageTextKind {
  Caption,  // read as it stands (titles, labels, frames, buttons, list entries)
  Message,  // "|" becomes CR LF and "_" a blank (messages and a few labels)
};

struct LanguageKey {
  std::string_view section;
  std::string_view key;
  LanguageTextKind kind;
};

extern const std::span<const LanguageKey> kLanguageKeys;

// The registry's entry for section and key (letter case ignored, as the profile read
// does; the key is trimmed), or nullptr.
const LanguageKey* FindLanguageKey(std::string_view section, std::string_view key);

}  // namespace kelmos
