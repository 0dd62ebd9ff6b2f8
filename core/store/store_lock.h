#pragma once
// The store mutex: serialises record-store calls between every program on this computer
// that works on the same data directory (the desktop program, scheduled command-line runs).
// An flock() on a lock file, taken with a timed wait on the runtime's clock.
#include <cstdint>
#include <string>

#include "base/clock.h"

namespace kelmos {

enum class LockWait {
  Acquired,  // the lock is ours until Release()
  TimedOut,  // someone else holds it; the caller goes on anyway, Release() is then a no-op
  Failed,    // the lock file cannot be opened: the wait itself failed
};

class StoreLock {
 public:
  // The lock file is opened (and created) on the first wait, not here.
  explicit StoreLock(std::string lockFilePath);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Tries the lock every few milliseconds until it is free or waitMs have passed on clock.
  LockWait Wait(Clock& clock, std::uint32_t waitMs);
  // Lets go of the lock if this object holds it; otherwise does nothing.
  void Release();

  bool Held() const { return held_; }
  const std::string& Path() const { return path_; }

 private:
  bool OpenFile();
  bool TryLock();

  std::string path_;
  int fd_ = -1;
  bool held_ = false;
};

// Name of the lock file inside the data directory.
inline constexpr const char* kStoreLockFileName = ".kelmos-store.lock";

}  // namespace kelmos
