#pragma once
// One desktop program per user: an exclusive flock on a lock file, held while the object
// lives. The kernel drops the lock when the process ends, however it ends.
#include <filesystem>

#include "link/posix_io.h"

namespace kelmos::gui {

// $XDG_RUNTIME_DIR/kelmos-commander.lock, else kelmos-commander-<uid>.lock in the
// temporary directory.
std::filesystem::path DefaultInstanceLockFile();

class SingleInstance {
 public:
  // False when another holder has the lock (another process, or another SingleInstance of
  // this one) or the file cannot be opened.
  bool Acquire(const std::filesystem::path& lockFile);
  bool Held() const { return fd_.Valid(); }
  void Release() { fd_.Reset(); }

 private:
  UniqueFd fd_;
};

}  // namespace kelmos::gui
