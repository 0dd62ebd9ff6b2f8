/*
 * Tracks when the simulated line will have sent everything handed to it. Allowance and NextByteAt
 * read that time, and Sent advances it.
 */
#include "line_pace.h"

#include <limits>

namespace kelmos::sim {

std::size_t LinePace::Allowance(TimePoint now) const {
  if (!Paced()) return std::numeric_limits<std::size_t>::max();
  const auto ahead = LineFree(now) - now;
  if (ahead >= kBufferedTime) return 0;
  const auto room = std::chrono::duration_cast<std::chrono::nanoseconds>(kBufferedTime - ahead);
  // At 9600 baud a byte takes 1,041,666 ns, so 10 ms of room allows 9 bytes. Room shorter than one
  // byte still allows 1.
  const auto bytes = room / ByteTime();
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 1;
}

LinePace::TimePoint LinePace::NextByteAt(TimePoint now) const {
  if (Allowance(now) > 0) return now;
  return LineFree(now) - kBufferedTime + ByteTime();
}

void LinePace::Sent(std::size_t bytes, TimePoint now) {
  if (!Paced() || bytes == 0) return;
  // Exact line time of the bytes: 10 bits each, the remainder of the division carried on.
  const std::int64_t total = static_cast<std::int64_t>(bytes) * 10'000'000'000LL + carriedBits_;
  // One byte at 9600 baud: 1e10 / 9600 adds 1,041,666 ns and carries the remainder 6400, so
  // truncation never loses time over many bytes.
  carriedBits_ = total % baud_;
  lineFree_ = LineFree(now) + std::chrono::nanoseconds(total / baud_);
}

}  // namespace kelmos::sim
