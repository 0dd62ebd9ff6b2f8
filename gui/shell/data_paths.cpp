/*
 * Finds the program's data folders. An installation is recognised by a lang folder under
 * ../share/kelmos-commander relative to the program directory, and both lang and help are then
 * taken from there. Otherwise they come from the source tree compiled in as KELMOS_SOURCE_DIR,
 * while the user data folder is derived from the environment.
 */
#include "shell/data_paths.h"

#include <cstdlib>

namespace kelmos::gui {

namespace {

std::filesystem::path Folder(const std::filesystem::path& programDir, const char* name) {
  const std::filesystem::path installed = InstalledDataDirectory(programDir);
  if (!installed.empty()) return installed / name;
  return std::filesystem::path(KELMOS_SOURCE_DIR) / name;
}

}  // namespace

std::filesystem::path InstalledDataDirectory(const std::filesystem::path& programDir) {
  const std::filesystem::path candidate = programDir / ".." / "share" / "kelmos-commander";
  std::error_code ignored;
  // Errors from is_directory, such as a denied permission, count as no installation. For example,
  // /opt/k/bin gives /opt/k/share/kelmos-commander once the path is normalised.
  if (std::filesystem::is_directory(candidate / "lang", ignored)) return candidate.lexically_normal();
  return {};
}

std::filesystem::path LanguageDirectory(const std::filesystem::path& programDir) { return Folder(programDir, "lang"); }

std::filesystem::path HelpDirectory(const std::filesystem::path& programDir) { return Folder(programDir, "help"); }

std::filesystem::path DefaultDataDirectory() {
  // A relative XDG_DATA_HOME is ignored because the XDG rules require absolute paths. Without
  // HOME, the fallback path is relative to the working directory.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome == '/')
    return std::filesystem::path(dataHome) / "kelmos-commander";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "kelmos-commander";
}

}  // namespace kelmos::gui
