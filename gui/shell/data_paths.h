#pragma once
// Where the program's read-only data lie: lang/ and help/ of the installed data directory
// (<prefix>/share/kelmos-commander beside <prefix>/bin), else those of the source tree
// in a development build.
#include <filesystem>

namespace kelmos::gui {

// The data directory of an installed program, found from the program's own directory;
// empty when the program does not run from an installation.
std::filesystem::path InstalledDataDirectory(const std::filesystem::path& programDir);
std::filesystem::path LanguageDirectory(const std::filesystem::path& programDir);
std::filesystem::path HelpDirectory(const std::filesystem::path& programDir);

// The user's data directory of the program: $XDG_DATA_HOME/kelmos-commander, else
// ~/.local/share/kelmos-commander.
std::filesystem::path DefaultDataDirectory();

}  // namespace kelmos::gui
