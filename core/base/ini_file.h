#pragma once
// Reading the program's profile files (language files): "[section]" lines and
// "key=value" lines, looked up the way the Windows profile API does it.
//
// - Section and key names are matched without regard to letter case (ASCII); the
//   names asked for and the names in the file are both trimmed of blanks and tabs.
// - A value is trimmed of blanks and tabs at both ends; one pair of matching single or
//   double quotes around the whole value is removed. At most 1023 characters are
//   returned (the profile read fills a 1024-byte buffer).
// - The first section of a name and the first key of a name within it win.
// - Lines whose first non-blank character is ';' are comments. A ';' later in a line
//   belongs to the value, as in the profile API.
// - Lines that are neither a section nor hold a '=' are ignored.
//
// Encoding: the program's language files were written on Windows in code page 1252.
// A file that starts with a UTF-8 byte order mark, or whose bytes are valid UTF-8
// throughout, is read as UTF-8; any other file is read as Windows-1252. Plain ASCII is
// the same either way. Values are returned in UTF-8.
//
// A parsed file is cached by its path, modification time and size, so the many look-ups
// of a form cost one parse; a changed file is parsed again.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelmos {

inline constexpr std::size_t kIniValueMaxChars = 1023;

// The value of key in section of file, or defaultValue when the file, the section or the
// key is missing. Never throws: a file that cannot be read counts as missing. The file is
// parsed on every call.
std::string INI_Read(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, std::string_view defaultValue);

// The same reads for an owner that reads one file often (the captions of a form): a file is
// parsed once and again only when its modification time or size changed. Safe to share
// between threads.
class IniCache {
 public:
  IniCache();
  ~IniCache();
  IniCache(const IniCache&) = delete;
  IniCache& operator=(const IniCache&) = delete;

  std::string Read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view defaultValue);

 private:
  class Profiles;
  std::unique_ptr<Profiles> profiles_;
};

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);


}  // namespace kelmos
