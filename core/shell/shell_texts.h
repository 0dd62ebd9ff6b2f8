#pragma once
// Texts of the program's frame: the main window's caption, the master mode, the single
// instance and the notice that ends the program after a language choice.
#include <string_view>

namespace kelmos {

inline constexpr std::string_view kProductName = "KELMOS-Commander";
// Seven blanks stand between the product name and the edition in the main caption.
inline constexpr std::string_view kEditionDesignation = "Linux Edition";
inline constexpr std::string_view kMasterModeTitleSuffix = "   *** MASTERMODE ***";
inline constexpr std::string_view kInvalidPasswordText = "Ungültiges Passwort!\r\n";
inline constexpr std::string_view kPrevInstanceText = "Prev Instance of KELMOS_Cmd exists!";
inline constexpr std::string_view kMessageCaption = "KELMOS_Cmd";

// Shown in German and English, never looked up: the language file may be the one that
// was just abandoned.
inline constexpr std::string_view kLanguageRestartNotice =
    "KELMOS_Commander wird beendet!\r\n"
    "Starten Sie das Programm erneut um die Spracheinstellungen zu aktivieren!\r\n"
    "\r\n"
    "\r\n"
    "KELMOS_Commander will be terminated.\r\n"
    "Please  restart the program to activate the language settings\"\r\n";

// "KELMOS-Commander", seven blanks, the edition.
inline std::string MainCaption() {
  std::string caption(kProductName);
  caption += "       ";
  caption += kEditionDesignation;
  return caption;
}

}  // namespace kelmos
