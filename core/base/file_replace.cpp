/*
 * Reads whole files and replaces them through a synced temporary file and a rename. Patching bytes
 * rewrites the whole file the same way. The working-directory lock is an flock that is retried
 * through the injected clock until a timeout.
 */
#include "base/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "base/block_file.h"

namespace kelmos {
namespace fs = std::filesystem;

std::optional<Bytes> ReadWholeFile(const fs::path& file) {
  std::error_code error;
  if (fs::is_directory(file, error)) return std::nullopt;  // opens, but reads as empty
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() catches a read error partway through; reaching the end of the file only sets eof and
  // fail, which are expected here.
  if (in.bad()) return std::nullopt;
  return content;
}

namespace {

// Writes all bytes to fd and flushes them to the disk.
bool WriteAndSync(int fd, ByteView content) {
  return WriteAll(fd, {reinterpret_cast<const char*>(content.data()), content.size()}) && ::fsync(fd) == 0;
}

}  // namespace

bool ReplaceFile(const fs::path& file, ByteView content) {
  std::error_code status;
  const fs::file_status target = fs::status(file, status);
  if (fs::exists(target) && !fs::is_regular_file(target)) return false;  // never rename over a device
  fs::path temporary = file;
  // The process id keeps two processes that write the same file from sharing one temporary, and
  // O_TRUNC empties any leftover of that name.
  temporary += ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAndSync(fd, content);
  // close is checked as well, since a deferred write error may show up only there.
  const bool closed = ::close(fd) == 0;
  std::error_code error;
  if (written && closed) {
    fs::rename(temporary, file, error);
    if (!error) return true;
  }
  fs::remove(temporary, error);
  return false;
}

bool WriteBytesAt(const fs::path& file, std::size_t offset, ByteView bytes) {
  // A missing or unreadable file counts as empty. Example: 2 bytes at offset 4 of a 3-byte file
  // grow it to 6 bytes, and byte 3 becomes zero.
  Bytes content = ReadWholeFile(file).value_or(Bytes{});
  if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(offset));
  return ReplaceFile(file, content);
}

WorkingDirectoryLock::WorkingDirectoryLock(const fs::path& dir, Clock& clock, std::uint32_t timeoutMs) {
  const fs::path lockFile = dir / kWorkingDirectoryLockName;
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  constexpr std::uint32_t kRetryMs = 20;
  const std::uint32_t start = clock.TickMs();
  while (true) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    // Only contention and an interrupted call are retried; any other error leaves the lock unheld
    // at once.
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    // Unsigned subtraction survives the tick wrap: a start of 0xFFFFFFF0 and a now of 0x10 give 32
    // ms.
    if (static_cast<std::uint32_t>(clock.TickMs() - start) >= timeoutMs) return;
    clock.SleepMs(kRetryMs);
  }
}

WorkingDirectoryLock::~WorkingDirectoryLock() {
  if (fd_ < 0) return;
  if (held_) ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace kelmos
