#pragma once
// The program's language: which one was chosen, where its text file lies, and the
// look-ups that turn a form's section and key into the text to show.
//
// German texts are built into the program; every other language is a profile file
// NAME.INI. The choice is kept in the file KELMOS.LNG of the working directory: one
// 32-byte record holding the name, blank padded.
//
// Where language files are looked for: the working directory first (a site may add or
// adjust a language beside its data), then the installed language directory. File names
// are matched without regard to letter case.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/ini_file.h"

namespace kelmos {

inline constexpr std::string_view kGermanLanguage = "DEUTSCH";
// Shown wherever the language file lacks a key.
inline constexpr std::string_view kMissingTextMarker = "§§§§§§";
inline constexpr std::string_view kLanguageChoiceFile = "KELMOS.LNG";
inline constexpr std::size_t kLanguageRecordLength = 32;

// The language directory of a development build (the source tree's lang/ folder).
std::filesystem::path SourceLanguageDirectory();

// A name that may stand for a language file: letters, digits, '_' and '-' only, not
// empty. Anything else (a path, blanks, dots) is refused, so the choice file can never
// point outside the language directories.
bool IsBareLanguageName(std::string_view name);

class Language {
 public:
  // workDir holds KELMOS.LNG; languageDir holds the installed *.INI files.
  Language(std::filesystem::path workDir, std::filesystem::path languageDir);

  // Mode 0 reads the choice file into the current language, mode 1 writes the current
  // language into it. Result 1 or 0; 0 from mode 0 means the language dialog is due.
  int GetSetLanguage(int mode, const DebugOutput& debug);

  const std::string& Current() const { return current_; }
  // Sets the language as the language dialog does before it stores it (mode 1).
  void SetCurrent(std::string name);
  // True when the built-in German texts are used: "DEUTSCH", or no language chosen yet.
  bool IsGerman() const { return current_.empty() || current_ == kGermanLanguage; }
  // The language's text file; empty for German.
  const std::filesystem::path& LanguageFile() const { return languageFile_; }

  // A caption (title, label, frame, button, list entry): German -> germanCaption;
  // otherwise the file's value as it stands, or the marker.
  std::string Caption(std::string_view section, std::string_view key,
                      std::string_view germanCaption) const;
  // A message text: German -> germanText; otherwise the file's value with every "|"
  // turned into CR LF and every "_" into a blank, or the marker.
  std::string LangText(std::string_view section, std::string_view key,
                       std::string_view germanText) const;
  // A whole message as shown in a box: LangText followed by CR LF.
  std::string Message(std::string_view section, std::string_view key,
                      std::string_view germanText) const;

  // The entries of the language dialog MLSPRACHE: "DEUTSCH" and the base name of every
  // *.INI file in the working and the installed language directory, upper-cased, with
  // every ".INI" removed, without "UNWISE", without names that are not bare names,
  // sorted, each once.
  std::vector<std::string> AvailableLanguages() const;

 private:
  std::filesystem::path FindLanguageFile(std::string_view name) const;
  int ReadChoice();
  int WriteChoice() const;

  std::filesystem::path workDir_;
  std::filesystem::path languageDir_;
  std::string current_;
  std::filesystem::path languageFile_;
  std::shared_ptr<IniCache> texts_ = std::make_shared<IniCache>();  // copies share the parsed file
};

// Turns a language file's message value into the text to show: "|" -> CR LF, "_" -> " ".
std::string ExpandMessageText(std::string_view value);

// The text of the shared message that a serial port cannot be opened.
std::string ComPortErrorText(const Language& language);
// Shows that message: caption "KELMOS_Cmd", stop icon, OK.
void COM_Port_Error(const Language& language, FrontEnd& ui);
// The line added to that message when the cause of a failed open is known and the user can
// mend it (errorNumber is an errno value): a device the user may not open needs membership
// of the group dialout. Empty for every other cause.
std::string ComPortCauseText(const Language& language, int errorNumber, const std::string& device);

}  // namespace kelmos
