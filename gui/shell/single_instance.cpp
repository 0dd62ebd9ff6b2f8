/*
 * Picks a per-user lock file and takes an exclusive, non-blocking flock on it. The descriptor is
 * kept in fd_, so the lock lasts until Release or destruction.
 */
#include "shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kelmos::gui {

std::filesystem::path DefaultInstanceLockFile() {
  if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir != nullptr && *runtimeDir != '\0')
    return std::filesystem::path(runtimeDir) / "kelmos-commander.lock";
  // Without a runtime directory, the uid in the name separates users who share the temporary
  // directory, for example kelmos-commander-1000.lock.
  return std::filesystem::temp_directory_path() / ("kelmos-commander-" + std::to_string(::getuid()) + ".lock");
}

bool SingleInstance::Acquire(const std::filesystem::path& lockFile) {
  // O_NOFOLLOW: in a shared temporary directory another user's symbolic link is not followed.
  UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return false;
  // LOCK_NB makes an already held lock fail at once instead of waiting. On failure fd_ is left as
  // it was.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  fd_ = std::move(fd);
  return true;
}

}  // namespace kelmos::gui
