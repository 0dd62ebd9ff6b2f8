// The shipped English language file holds a text for every key the program reads, and
// every literal look-up in the sources is a key of the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "model/vocabulary.h"
#include "base/ini_file.h"
#include "base/language.h"
#include "base/language_keys.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// A default that no real text equals, so a missing key can be told apart from a key whose text is
// empty.
constexpr const char* kAbsent = "<key absent from the file>";

fs::path EnglishFile() { return SourceLanguageDirectory() / "ENGLISH.INI"; }

// Reads raw bytes with no line-end conversion. A file that cannot be opened yields an empty
// string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EnglishLanguageFile, HoldsEveryRegisteredKey) {
  ASSERT_TRUE(fs::is_regular_file(EnglishFile())) << EnglishFile();
  // This lower bound keeps an empty or cut-down registry from passing the loop without checking
  // anything.
  EXPECT_GT(kLanguageKeys.size(), 400u);
  for (const auto& entry : kLanguageKeys) {
    const std::string value = INI_Read(EnglishFile(), entry.section, entry.key, kAbsent);
    EXPECT_NE(value, kAbsent) << "[" << entry.section << "] " << entry.key;
    EXPECT_FALSE(value.empty()) << "[" << entry.section << "] " << entry.key;
  }
}

TEST(EnglishLanguageFile, IsPlainAsciiSoThatItReadsTheSameInEveryEncoding) {
  const std::string bytes = ReadAll(EnglishFile());
  ASSERT_FALSE(bytes.empty());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80u) << "non-ASCII byte at offset " << i;
  }
}

TEST(EnglishLanguageFile, ReadsThroughTheLanguageObject) {
  Language language(fs::temp_directory_path(), SourceLanguageDirectory());
  language.SetCurrent("ENGLISH");
  // The key carries a trailing blank, and the German default differs from the expected text. The
  // match therefore shows that the English file was read and the asked-for key trimmed.
  EXPECT_EQ(language.Caption("BUTTONS", "cmdRequest_CFG ", "CFG abrufen"), "Get CFG");
  EXPECT_EQ(language.LangText("MLMAIN", "msgText_2", "Station:    "), "Station:    ");
  const std::string portError = ComPortErrorText(language);
  EXPECT_EQ(portError.substr(portError.size() - 2), "\r\n");
  EXPECT_EQ(portError.find('|'), std::string::npos);
}

TEST(LanguageKeyRegistry, HoldsTheVocabularyKeysAndNoDuplicates) {
  const auto vocabularyKeys = VocabularyLanguageKeys();
  EXPECT_EQ(vocabularyKeys.size(), 75u);  // 5+2+4+4+2+2+2+12+5+5+3+26+2+1
  for (const auto key : vocabularyKeys) {
    const LanguageKey* entry = FindLanguageKey("FELDINIT", key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(entry->kind, LanguageTextKind::Caption) << key;
  }
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& entry : kLanguageKeys) {
    EXPECT_TRUE(seen.emplace(std::string(entry.section), std::string(entry.key)).second)
        << "[" << entry.section << "] " << entry.key;
  }
  // The lowercase section is still found, so FindLanguageKey ignores the letter case of the
  // section.
  ASSERT_NE(FindLanguageKey("feldinit", "COM_Port_Error"), nullptr);
  EXPECT_EQ(FindLanguageKey("FELDINIT", "COM_Port_Error")->kind, LanguageTextKind::Message);
  EXPECT_EQ(FindLanguageKey("MLVSDEF", "Label8")->kind, LanguageTextKind::Message);
  EXPECT_EQ(FindLanguageKey("MLVSDEF", "Label13")->kind, LanguageTextKind::Caption);
  EXPECT_EQ(FindLanguageKey("MLSTATION", "msgText_24"), nullptr);
}

// The text of a constant such as `constexpr std::string_view kSection = "MLMAIN";`, defined
// in the file itself or in one of the project headers it includes.
std::string ConstantText(const std::string& fileText, const std::string& name) {
  // Matches the name, an optional "[]", '=' and a quoted text, and captures the text. `constexpr
  // std::string_view kSection = "MLMAIN";` gives MLMAIN; \b stops a longer name that merely ends
  // in the same letters from matching.
  const std::regex definition("\\b" + name + R"re(\s*(?:\[\])?\s*=\s*"([^"]+)")re");
  std::smatch match;
  if (std::regex_search(fileText, match, definition)) return match[1].str();
  const std::regex include(R"re(#include\s+"([^"]+)")re");
  for (std::sregex_iterator it(fileText.begin(), fileText.end(), include), end; it != end; ++it) {
    // Included headers are looked up only relative to the core folder, and headers not found there
    // are skipped. The empty result when nothing matches is what the caller asserts against.
    const fs::path header = fs::path(KELMOS_SOURCE_DIR) / "core" / (*it)[1].str();
    if (!fs::is_regular_file(header)) continue;
    const std::string headerText = ReadAll(header);
    if (std::regex_search(headerText, match, definition)) return match[1].str();
  }
  return {};
}

// Every .Caption / .LangText / .Message call whose section is a literal or a file-local
// constant (kSection ...) and whose key is a literal reads a registered key of the right
// kind that the English file holds.
TEST(LanguageKeyRegistry, LiteralLookupsInTheSourcesAreRegistered) {
  const std::regex call(
      R"re((?:\.|->)(Caption|LangText|Message)\(\s*(?:"([^"]+)"|(k[A-Za-z0-9_]*))\s*,\s*"([^"]*)")re");
  int calls = 0;
  for (const char* folder : {"core", "cli", "gui"}) {
    const fs::path root = fs::path(KELMOS_SOURCE_DIR) / folder;
    // Missing folders are skipped, so a build without a gui folder still runs the check.
    if (!fs::is_directory(root)) continue;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
      const auto ext = item.path().extension();
      if (!item.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = ReadAll(item.path());
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        ++calls;
        const std::string where = item.path().string() + ": " + (*it)[0].str();
        const std::string section = (*it)[2].matched ? (*it)[2].str() : ConstantText(text, (*it)[3].str());
        ASSERT_FALSE(section.empty()) << where << " (section constant not found in the file)";
        const LanguageKey* entry = FindLanguageKey(section, (*it)[4].str());
        EXPECT_NE(entry, nullptr) << where << " [" << section << "]";
        if (entry == nullptr) continue;
        const auto expectedKind =
            (*it)[1].str() == "Caption" ? LanguageTextKind::Caption : LanguageTextKind::Message;
        EXPECT_EQ(entry->kind, expectedKind) << where;
        EXPECT_NE(INI_Read(EnglishFile(), entry->section, entry->key, kAbsent), kAbsent) << where;
      }
    }
  }
  EXPECT_GE(calls, 1);  // at least the port message of the language module itself
}


// The editors' caption table, which windows and printed sheets share, names registered
// caption keys that the English file holds.
TEST(LanguageKeyRegistry, TheEditorCaptionTableIsRegistered) {
  const std::string text = ReadAll(fs::path(KELMOS_SOURCE_DIR) / "core" / "model" / "editor_captions.h");
  // Matches entries shaped {"SECTION", "key", "text"}, whose section is in upper case. The third
  // field is only skipped.
  const std::regex entry(R"re(\{"([A-Z_]+)", "([^"]+)", "[^"]*"\})re");
  int entries = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it) {
    ++entries;
    const LanguageKey* key = FindLanguageKey((*it)[1].str(), (*it)[2].str());
    EXPECT_NE(key, nullptr) << (*it)[0].str();
    if (key == nullptr) continue;
    EXPECT_EQ(key->kind, LanguageTextKind::Caption) << (*it)[0].str();
    EXPECT_NE(INI_Read(EnglishFile(), key->section, key->key, kAbsent), kAbsent) << (*it)[0].str();
  }
  // The minimum keeps a changed entry layout that the regex no longer matches from passing with
  // zero entries.
  EXPECT_GE(entries, 50);
}

}  // namespace
}  // namespace kelmos
