#include "store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kelmos {

namespace {
constexpr std::uint32_t kPollSliceMs = 5;
}

StoreLock::StoreLock(std::string lockFilePath) : path_(std::move(lockFilePath)) {}

StoreLock::~StoreLock() {
  Release();
  if (fd_ >= 0) ::close(fd_);
}

bool StoreLock::OpenFile() {
  if (fd_ >= 0) return true;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file made by another user may be read-only to us; flock works on it all the same.
  if (fd_ < 0 && errno == EACCES) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

bool StoreLock::TryLock() {
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

LockWait StoreLock::Wait(Clock& clock, std::uint32_t waitMs) {
  if (!OpenFile()) return LockWait::Failed;
  if (held_) return LockWait::Acquired;
  const std::uint32_t start = clock.TickMs();
  for (;;) {
    if (TryLock()) {
      held_ = true;
      return LockWait::Acquired;
    }
    // Unsigned difference: correct across the wrap of the tick counter.
    const std::uint32_t passed = clock.TickMs() - start;
    if (passed >= waitMs) return LockWait::TimedOut;
    clock.SleepMs(std::min(kPollSliceMs, waitMs - passed));
  }
}

void StoreLock::Release() {
  if (!held_) return;
  ::flock(fd_, LOCK_UN);
  held_ = false;
}

}  // namespace kelmos
