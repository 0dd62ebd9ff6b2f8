/*
 * Implements the Language class: remembering the chosen language, finding its NAME.INI file and
 * turning a section and key into the text to show. SetCurrent resolves the file once, so Caption,
 * LangText and Message only read through the shared IniCache, and German returns the caller's
 * built-in text at once. GetSetLanguage reads or writes the blank-padded record of the choice file
 * and turns any exception into 0 after reporting it to the debug output. Directory scans compare
 * upper-cased file names, so the letter case of a file name never matters.
 */
#include "base/language.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/message_box.h"
#include "base/bytes.h"
#include "base/ini_file.h"

namespace kelmos {
namespace {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Searches from the start again after each erase, so a match formed by the join is removed too:
// "A.IN.INII" loses ".INI" at 4, giving "A.INI", and then at 1, giving "A".
std::string RemoveAll(std::string text, std::string_view part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part)) {
    text.erase(at, part.size());
  }
  return text;
}

// The upper-cased names of the regular files in dir; none when dir cannot be read.
std::vector<std::string> UpperFileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // The scan stops at the first error in opening or advancing and keeps the names found so far.
  // The type check has its own error code, so an entry whose type cannot be read is only skipped.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_regular_file(typeEc)) names.push_back(UpperAscii(it->path().filename().string()));
  }
  return names;
}

// Directory order decides which file wins when two names differ only in letter case; an empty path
// means none was found or dir cannot be read.
std::filesystem::path FindUpperName(const std::filesystem::path& dir, const std::string& upperName) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_regular_file(typeEc) && UpperAscii(it->path().filename().string()) == upperName) {
      return it->path();
    }
  }
  return {};
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::filesystem::path SourceLanguageDirectory() {
  return std::filesystem::path(KELMOS_SOURCE_DIR) / "lang";
}

bool IsBareLanguageName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
  });
}

// Each '|' adds one byte, so the reserve covers a few of them: "A|B_C" becomes "A", CR LF, "B C".
std::string ExpandMessageText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 8);
  for (const char c : value) {
    if (c == '|') {
      out += "\r\n";
    } else {
      out.push_back(c == '_' ? ' ' : c);
    }
  }
  return out;
}

Language::Language(std::filesystem::path workDir, std::filesystem::path languageDir)
    : workDir_(std::move(workDir)), languageDir_(std::move(languageDir)) {}

void Language::SetCurrent(std::string name) {
  current_ = std::move(name);
  // A name that is not bare is never searched, and a name whose file is missing leaves
  // languageFile_ empty. In both cases Caption still reads through the cache and does not fall
  // back to German.
  languageFile_ = IsGerman() || !IsBareLanguageName(current_) ? std::filesystem::path{}
                                                                : FindLanguageFile(current_);
}

std::filesystem::path Language::FindLanguageFile(std::string_view name) const {
  // "english" becomes "ENGLISH.INI". The working directory is tried before languageDir_, and an
  // empty directory path is skipped.
  const std::string wanted = UpperAscii(name) + ".INI";
  for (const auto& dir : {workDir_, languageDir_}) {
    if (dir.empty()) continue;
    auto found = FindUpperName(dir, wanted);
    if (!found.empty()) return found;
  }
  return {};
}

int Language::GetSetLanguage(int mode, const DebugOutput& debug) {
  try {
    // Every nonzero mode writes. Filesystem errors from rename arrive here as exceptions.
    return mode == 0 ? ReadChoice() : WriteChoice();
  } catch (...) {
    debug.RuntimeError(std::current_exception(), "GetSetLanguage");
    return 0;
  }
}

int Language::ReadChoice() {
  const auto file = workDir_ / kLanguageChoiceFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    // The choice file is created empty, so a first run reaches the short-read case below and
    // returns 0.
    std::ofstream create(file, std::ios::binary);  // the choice file is created empty
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("language choice file cannot be opened");
  std::string record(kLanguageRecordLength, ' ');
  in.read(record.data(), static_cast<std::streamsize>(record.size()));
  // A record shorter than 32 bytes clears the language, which IsGerman treats as German, and
  // returns 0, so the dialog is shown.
  if (static_cast<std::size_t>(in.gcount()) < kLanguageRecordLength) {
    SetCurrent("");
    return 0;
  }
  // Upper-casing lets "english" in the record match the file ENGLISH.INI.
  const std::string name = UpperAscii(TrimBlanks(record));
  if (name == kGermanLanguage) {
    SetCurrent(name);
    return 1;
  }
  if (IsBareLanguageName(name) && !FindLanguageFile(name).empty()) {
    SetCurrent(name);
    return 1;
  }
  // An unknown name or a name without a file falls back to German but returns 0, so the dialog is
  // asked again.
  SetCurrent(std::string(kGermanLanguage));
  return 0;
}

int Language::WriteChoice() const {
  // The name is cut to 32 bytes and blank-padded: "ENGLISH" is followed by 25 blanks.
  std::string record = current_.substr(0, std::min(current_.size(), kLanguageRecordLength));
  record.resize(kLanguageRecordLength, ' ');
  const auto file = workDir_ / kLanguageChoiceFile;
  auto temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    // A failed open leaves the stream failed, so this check also covers it. The stream closes at
    // the end of the block, before the rename.
    if (!out.flush()) throw std::runtime_error("language choice file cannot be written");
  }
  // The choice file is replaced only after the record was flushed, so a failed write leaves the
  // old record.
  std::filesystem::rename(temporary, file);
  return 1;
}

std::string Language::Caption(std::string_view section, std::string_view key,
                              std::string_view germanCaption) const {
  if (IsGerman()) return std::string(germanCaption);
  return texts_->Read(languageFile_, section, key, kMissingTextMarker);
}

std::string Language::LangText(std::string_view section, std::string_view key,
                               std::string_view germanText) const {
  if (IsGerman()) return std::string(germanText);
  // The marker holds no '|' or '_', so it passes through the expansion unchanged.
  return ExpandMessageText(texts_->Read(languageFile_, section, key, kMissingTextMarker));
}

std::string Language::Message(std::string_view section, std::string_view key,
                              std::string_view germanText) const {
  return LangText(section, key, germanText) + "\r\n";
}

std::vector<std::string> Language::AvailableLanguages() const {
  // The set sorts and removes duplicates, and seeding it keeps "DEUTSCH" even with no files, so a
  // DEUTSCH.INI merges into it.
  std::set<std::string> names{std::string(kGermanLanguage)};
  for (const auto& dir : {languageDir_, workDir_}) {
    if (dir.empty()) continue;
    for (const auto& upper : UpperFileNames(dir)) {
      if (!EndsWith(upper, ".INI")) continue;
      // Names are already upper-cased, so "english.ini" gives "ENGLISH", and "A.INI.INI" gives
      // "A". "EN.US.INI" keeps a dot and fails the bare-name check.
      const std::string name = RemoveAll(upper, ".INI");
      if (name != "UNWISE" && IsBareLanguageName(name)) names.insert(name);
    }
  }
  return {names.begin(), names.end()};
}

std::string ComPortErrorText(const Language& language) {
  return language.LangText("FELDINIT", "COM_Port_Error",
                           "Die angwählte Schnittstelle kann nicht göffnet werden.\r\n"
                           "Sie ist entweder nicht vorhanden, oder bereits durch eine \r\n"
                           "andere Anwendung geöffnet!\r\n");
}

void COM_Port_Error(const Language& language, FrontEnd& ui) {
  ShowStop(ui, ComPortErrorText(language));
}

std::string ComPortCauseText(const Language& language, int errorNumber, const std::string& device) {
  // Only EACCES and EPERM give a line; the text is followed by a blank, the device, such as
  // "/dev/ttyS0", and CR LF.
  if (errorNumber != EACCES && errorNumber != EPERM) return {};
  return language.LangText("FELDINIT", "COM_Port_Access",
                           "Keine Berechtigung für die Schnittstelle (das Benutzerkonto muss zur Gruppe dialout "
                           "gehören):") +
         " " + device + "\r\n";
}

}  // namespace kelmos
