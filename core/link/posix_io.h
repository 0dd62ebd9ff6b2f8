#pragma once
// Small POSIX helpers shared by the serial and TCP layers: an owned file descriptor,
// a deadline on the monotonic clock, and a poll that survives signals.
#include <chrono>
#include <string>
#include <utility>

namespace kelmos {

// Owns one file descriptor and closes it exactly once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset();

 private:
  int fd_ = -1;
};

// A point in time a bounded wait must not pass.
class Deadline {
 public:
  explicit Deadline(int ms);
  // Milliseconds left, rounded up so a poll never wakes a hair early and spins; 0 once passed.
  int RemainingMs() const;
  bool Passed() const { return RemainingMs() == 0; }

 private:
  std::chrono::steady_clock::time_point end_;
};

// Waits for events on fd until the deadline. Returns the reported events, 0 when the
// deadline passed first, -1 when poll itself failed. Interrupted waits are resumed.
int PollUntil(int fd, short events, const Deadline& deadline);

// The C library's text for an error number.
std::string ErrorText(int errorNumber);

}  // namespace kelmos
