#include "base/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelmos {

namespace {

// The file opened for its lock: created when missing (created tells), else opened as it is.
// Non-blocking, so a pipe without a reader never holds the call up.
int OpenForLock(const std::filesystem::path& file, bool& created) {
  const int fresh = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0644);
  created = fresh >= 0;
  if (created || errno != EEXIST) return fresh;
  return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool IsPlainFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// True when file still names the open file fd and that file is empty.
bool StillEmptyAt(int fd, const std::filesystem::path& file) {
  struct stat open {};
  struct stat named {};
  if (::fstat(fd, &open) != 0 || ::stat(file.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino && open.st_size == 0;
}

}  // namespace

OutputFileLock::OutputFileLock(const std::filesystem::path& file) : file_(file) {
  fd_ = OpenForLock(file, created_);
  if (fd_ < 0) return;
  if (!IsPlainFile(fd_)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  busy_ = errno == EWOULDBLOCK;
  ::close(fd_);
  fd_ = -1;
}

OutputFileLock::~OutputFileLock() {
  if (fd_ < 0) return;
  if (created_ && StillEmptyAt(fd_, file_)) ::unlink(file_.c_str());
  ::close(fd_);
}

}  // namespace kelmos
