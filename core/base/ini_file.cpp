/*
 * Reads values from INI-style files. The raw text is taken as UTF-8 when it is valid and as
 * Windows-1252 otherwise, then parsed into a map of sections to keys with lower-cased names. A
 * lookup returns the caller's default for anything absent. IniCache keeps parsed files behind a
 * mutex and reuses each one until its modification time or size changes, while INI_Read parses the
 * file on every call. Both readers turn any exception into the default value.
 */
#include "base/ini_file.h"

#include "base/cp1252.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace kelmos {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

// Returns a view into the input, so the text it came from must outlive the result; an all-blank
// line trims to empty.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Only ASCII letters are folded, so names that differ in accented letters stay distinct; lookups
// fold the same way.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the UTF-8 sequence that starts with lead, 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above would go past
  // U+10FFFF, so none of them leads a sequence.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// At most maxChars code points of a UTF-8 text.
std::string CutToChars(std::string_view utf8, std::size_t maxChars) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < maxChars && at < utf8.size(); ++n) {
    const std::size_t len = SequenceLength(static_cast<unsigned char>(utf8[at]));
    // A byte that cannot lead still counts as one character, so the loop always moves forward.
    at += len == 0 ? 1 : len;
  }
  // The last sequence may claim more bytes than remain, so the cut stops at the end of the text.
  return std::string(utf8.substr(0, at < utf8.size() ? at : utf8.size()));
}

std::string FileTextAsUtf8(std::string_view raw) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A byte order mark announces UTF-8, but only a text that really is UTF-8 is taken as
  // such: a damaged one is read as Windows-1252, so every value returned is valid UTF-8.
  const std::string_view body = raw.substr(0, kBom.size()) == kBom ? raw.substr(kBom.size()) : raw;
  if (IsValidUtf8(body)) return std::string(body);
  return Cp1252ToUtf8(body);
}

using Section = std::map<std::string, std::string>;  // lower-cased key -> value
using Profile = std::map<std::string, Section>;      // lower-cased section -> keys

// Only a matching pair of quotes at both ends is removed, and blanks inside them are kept: ' "a b"
// ' gives 'a b'.
std::string UnquotedValue(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

Profile ParseProfile(std::string_view text) {
  Profile profile;
  Section ignored;             // keys of a repeated section are never seen
  Section* current = nullptr;  // keys before the first section are never seen
  while (!text.empty()) {
    const auto eol = text.find('\n');
    const std::string_view line = Trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // The name is whatever lies between '[' and the first ']', or the rest of the line when no
      // ']' follows. Example: '[ Main ]' gives 'main'.
      const std::string name = LowerAscii(Trim(line.substr(1, close == std::string_view::npos
                                                                  ? std::string_view::npos
                                                                  : close - 1)));
      // try_emplace keeps the first section of a name. A repeated one gets the scratch map, which
      // is cleared here so it never grows.
      const auto [it, fresh] = profile.try_emplace(name);
      ignored.clear();
      current = fresh ? &it->second : &ignored;
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || current == nullptr) continue;
    current->try_emplace(LowerAscii(Trim(line.substr(0, eq))), UnquotedValue(line.substr(eq + 1)));
  }
  return profile;
}

struct CachedProfile {
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;
  std::shared_ptr<const Profile> profile;
};

std::shared_ptr<const Profile> ParseFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return std::make_shared<const Profile>(ParseProfile(FileTextAsUtf8(raw)));
}

std::string Lookup(const Profile* profile, std::string_view section, std::string_view key,
                   std::string_view defaultValue) {
  if (!profile) return std::string(defaultValue);
  const auto sectionIt = profile->find(LowerAscii(Trim(section)));
  if (sectionIt == profile->end()) return std::string(defaultValue);
  const auto keyIt = sectionIt->second.find(LowerAscii(Trim(key)));
  if (keyIt == sectionIt->second.end()) return std::string(defaultValue);
  // Values are cut to kIniValueMaxChars code points rather than bytes, so a multi-byte character
  // is never split.
  return CutToChars(keyIt->second, kIniValueMaxChars);
}

}  // namespace

class IniCache::Profiles {
 public:
  std::shared_ptr<const Profile> Get(const std::filesystem::path& file) {
    std::error_code ec;
    // Modification time and size together decide whether the cached parse is still current. A file
    // that cannot be queried yields no profile, so lookups return the default.
    const auto modified = std::filesystem::last_write_time(file, ec);
    if (ec) return nullptr;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return nullptr;
    // The lexically normal path is the key, so 'dir/./x.ini' and 'dir/x.ini' share one entry.
    const std::string key = file.lexically_normal().string();
    {
      const std::lock_guard lock(mutex_);
      const auto it = entries_.find(key);
      if (it != entries_.end() && it->second.modified == modified && it->second.size == size) {
        return it->second.profile;
      }
    }
    // Parsing happens outside the lock so other lookups are not held up; if two threads parse at
    // the same time, the later store replaces the earlier one.
    auto profile = ParseFile(file);
    if (!profile) return nullptr;
    const std::lock_guard lock(mutex_);
    entries_[key] = CachedProfile{modified, size, profile};
    return profile;
  }


 private:
  std::mutex mutex_;
  std::map<std::string, CachedProfile> entries_;
};

IniCache::IniCache() : profiles_(std::make_unique<Profiles>()) {}
IniCache::~IniCache() = default;

std::string IniCache::Read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                           std::string_view defaultValue) {
  try {
    return Lookup(profiles_->Get(file).get(), section, key, defaultValue);
  } catch (...) {
    return std::string(defaultValue);
  }
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t len = SequenceLength(lead);
    if (len == 0 || at + len > bytes.size()) return false;
    for (std::size_t i = 1; i < len; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(bytes[at + i]))) return false;
    }
    if (len >= 3) {
      const auto second = static_cast<unsigned char>(bytes[at + 1]);
      // Second-byte checks catch what the lead byte alone cannot: E0 80 80 would encode 0 in three
      // bytes, and ED A0 80 would be a surrogate.
      if (lead == 0xE0 && second < 0xA0) return false;   // overlong
      if (lead == 0xED && second >= 0xA0) return false;  // surrogate
      if (lead == 0xF0 && second < 0x90) return false;   // overlong
      if (lead == 0xF4 && second >= 0x90) return false;  // beyond U+10FFFF
    }
    at += len;
  }
  return true;
}

std::string INI_Read(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, std::string_view defaultValue) {
  try {
    return Lookup(ParseFile(file).get(), section, key, defaultValue);
  } catch (...) {
    return std::string(defaultValue);
  }
}

}  // namespace kelmos
