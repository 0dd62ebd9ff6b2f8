/*
 * Handles the temporary monthly event files. RewPartFile writes a month's blocks into a file whose
 * name carries the process id. PublishRewFile renames it to its final name, and
 * RemoveStaleRewParts deletes part files whose process id no longer belongs to a running process.
 */
#include "data/rew_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace kelmos {

std::filesystem::path RewPartPath(const std::filesystem::path& dir, const std::string& name) {
  // The process id in the name keeps two running programs from writing the same part file.
  return dir / (name + "." + std::to_string(::getpid()) + ".part");
}

RewPartFile::RewPartFile(const std::filesystem::path& dir, const std::string& name)
    : path_(RewPartPath(dir, name)), out_(path_, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::ios_base::failure("cannot create " + path_.string());
}

void RewPartFile::Append(ByteView bytes) {
  out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Each block is flushed at once, so a write fault shows up at the block that caused it.
  out_.flush();
  if (!out_) throw std::ios_base::failure("cannot write " + path_.string());
}

namespace {

// The process id of a part file's name "YYYYMM.REW.<pid>.part", nothing for other names.
std::optional<pid_t> PartOwner(const std::string& name) {
  // A valid name is "YYYYMM.REW." followed by one to nine digits and ".part". Nine digits always
  // fit a pid_t through stol.
  constexpr std::size_t kMonthName = 10;  // "YYYYMM.REW"
  const std::string suffix = ".part";
  if (name.size() <= kMonthName + 1 + suffix.size() || name.compare(6, 5, ".REW.") != 0) return std::nullopt;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
  const std::string digits = name.substr(kMonthName + 1, name.size() - kMonthName - 1 - suffix.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<pid_t>(std::stol(digits));
}

}  // namespace

int RemoveStaleRewParts(const std::filesystem::path& dir) {
  int removed = 0;
  std::error_code error;
  // With the error_code overload an unreadable directory gives no entries, so nothing is removed.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::optional<pid_t> owner = PartOwner(entry.path().filename().string());
    // Only part files of other processes are removed, and only when kill reports ESRCH, meaning no
    // such process. A process that exists but cannot be signalled keeps its files.
    if (!owner || *owner == ::getpid() || ::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (std::filesystem::remove(entry.path(), ignored)) ++removed;
  }
  return removed;
}

bool PublishRewFile(const std::filesystem::path& dir, const std::string& name) {
  std::error_code error;
  // Renaming over an existing dir/name replaces it; any error, including a missing part file,
  // gives false.
  std::filesystem::rename(RewPartPath(dir, name), dir / name, error);
  return !error;
}

}  // namespace kelmos
