#pragma once
// Safe replacement of small files and the lock that serialises writes in the working
// directory. A replaced file is written to a temporary file beside it and renamed over the
// old one, so a crash leaves either the old or the new contents, never half of them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/bytes.h"
#include "base/clock.h"

namespace kelmos {

// The whole contents of a file; nothing when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& file);

// Writes content to "<file>.tmp<pid>" and renames it over file. Returns success; on
// failure the old file is untouched and the temporary file removed. Only a plain file is
// replaced: a directory, a device or a pipe of that name is refused.
bool ReplaceFile(const std::filesystem::path& file, ByteView content);

// Writes bytes at offset of file as a record file does: the bytes before and after them
// are kept, a gap up to offset is filled with zero bytes. Goes through ReplaceFile.
bool WriteBytesAt(const std::filesystem::path& file, std::size_t offset, ByteView bytes);

// Name of the lock file that serialises writes of the working directory's settings and
// status files between the desktop program and scheduled command-line runs.
inline constexpr const char* kWorkingDirectoryLockName = ".KELMOS.LOCK";

// An exclusive lock on the working directory, held while the object lives. Waits for
// another holder through the clock, trying every 20 ms, up to timeoutMs; Held() tells
// whether it was obtained (a writer that could not get it writes anyway, as a rename is
// still atomic, and only a concurrent read-modify-write may then be lost).
class WorkingDirectoryLock {
 public:
  WorkingDirectoryLock(const std::filesystem::path& dir, Clock& clock, std::uint32_t timeoutMs = 5000);
  ~WorkingDirectoryLock();
  WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
  WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace kelmos
