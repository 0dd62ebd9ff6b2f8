// Language files (profile files) of arbitrary contents, read through INI_Read and through
// the language's caption and message look-ups. Looked up: fixed sections and keys of the
// program, and the first section and key names the input itself holds. Checked: values
// are UTF-8 and at most 1023 characters, names match without regard to ASCII case and
// surrounding blanks, a missing key gives the default, messages hold no '|' or '_'.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness_support.h"
#include "base/ini_file.h"
#include "base/language.h"

namespace {

using kelmos::fuzz::Require;

const kelmos::fuzz::ScratchDir& Scratch() {
  static const kelmos::fuzz::ScratchDir dir("ini");
  return dir;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t CodePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The first "[name]" of the input and the first "key=" after it, as raw bytes.
std::pair<std::string, std::string> NamesInInput(std::string_view text) {
  const auto open = text.find('[');
  if (open == std::string_view::npos) return {};
  const auto close = text.find_first_of("]\n", open);
  if (close == std::string_view::npos) return {};
  std::string section(text.substr(open + 1, close - open - 1));
  const auto lineEnd = text.find('\n', close);
  if (lineEnd == std::string_view::npos) return {section, {}};
  const auto eq = text.find('=', lineEnd);
  if (eq == std::string_view::npos) return {section, {}};
  const auto keyStart = text.rfind('\n', eq);
  return {section, std::string(text.substr(keyStart + 1, eq - keyStart - 1))};
}

// A file that starts with a UTF-8 byte order mark is taken as UTF-8 without a look at the
// rest, so its values are UTF-8 only when the rest is.
bool MalformedAfterBom(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" && !kelmos::fuzz::StrictUtf8(text.substr(3));
}

void CheckLookup(const std::filesystem::path& file, const std::string& section, const std::string& key,
                 bool utf8Values) {
  const std::string value = kelmos::INI_Read(file, section, key, "\x01" "A");
  Require(!utf8Values || kelmos::fuzz::StrictUtf8(value), "value is UTF-8");
  Require(!utf8Values || CodePoints(value) <= kelmos::kIniValueMaxChars, "value at most 1023 characters");
  const std::string other = kelmos::INI_Read(file, section, key, "\x01" "B");
  Require((value == "\x01" "A" && other == "\x01" "B") || value == other, "default only for a missing key");
  Require(kelmos::INI_Read(file, Upper(section), Upper(key), "\x01" "A") == value, "upper-case names match");
  Require(kelmos::INI_Read(file, Lower(section), Lower(key), "\x01" "A") == value, "lower-case names match");
  Require(kelmos::INI_Read(file, " \t" + section + " ", "\t" + key + "  ", "\x01" "A") == value,
          "names are trimmed");
}

void CheckLanguage(const std::string& section, const std::string& key) {
  kelmos::Language language(Scratch().path(), {});
  language.SetCurrent("FUZZ");
  Require(language.LanguageFile() == Scratch().File("FUZZ.INI"), "language file found in the working directory");
  const std::string caption = language.Caption(section, key, "deutsch");
  const std::string text = language.LangText(section, key, "deutsch");
  Require(!language.IsGerman(), "a language with a file is not German");
  Require(caption == kelmos::INI_Read(Scratch().File("FUZZ.INI"), section, key, kelmos::kMissingTextMarker),
          "a caption is the file's value or the marker");
  Require(text == kelmos::ExpandMessageText(caption), "message is the caption expanded");
  Require(text.find_first_of("|_") == std::string::npos, "message holds no '|' or '_'");
  Require(language.Message(section, key, "deutsch") == text + "\r\n", "message box text ends with CR LF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = Scratch().File("FUZZ.INI");
  kelmos::fuzz::WriteFile(file, data, size);
  const auto [section, key] = NamesInInput(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::pair<std::string, std::string>> lookups = {
      {"MLMAIN", "msgText_1"}, {"BUTTONS", "cmdClose"}, {"", ""}, {section, key}, {section, "Title"}};
  const bool utf8Values = !MalformedAfterBom(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [s, k] : lookups) CheckLookup(file, s, k, utf8Values);
  CheckLanguage(section, key);
  Require(kelmos::INI_Read(Scratch().File("MISSING.INI"), section, key, "none") == "none",
          "a missing file gives the default");
  return 0;
}
