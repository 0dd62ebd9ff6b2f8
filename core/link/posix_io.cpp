/*
 * Implements the owned descriptor, the monotonic deadline and the signal-proof poll. PollUntil
 * asks the deadline for its remaining time on every round, so a wait cut short by a signal resumes
 * with only what is left.
 */
#include "link/posix_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace kelmos {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this check a self-move would close the descriptor in Reset and then take back -1,
  // losing it.
  if (this != &other) {
    Reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Deadline::Deadline(int ms)
    : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0))) {}

int Deadline::RemainingMs() const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
  if (left.count() <= 0) return 0;
  // Clamped because a very long deadline in milliseconds can exceed what poll's int timeout holds.
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
}

int PollUntil(int fd, short events, const Deadline& deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, deadline.RemainingMs());
    if (ready > 0) return entry.revents;
    if (ready == 0) return 0;
    // On failure errno is left as poll set it, so a caller can pass it to ErrorText.
    if (errno != EINTR) return -1;
  }
}

std::string ErrorText(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace kelmos
