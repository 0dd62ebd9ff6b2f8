#pragma once
// Paces the simulator's output like a serial line of a given speed, 10 bits per byte
// (start bit, 8 data bits, stop bit). Like a UART with its transmit buffer, up to
// kBufferedTime worth of bytes may be handed on ahead of the line; on average no more
// leave than the line can carry. A speed of 0 leaves the output unpaced.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kelmos::sim {

class LinePace {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kBufferedTime{10};

  explicit LinePace(std::uint32_t baud = 0) : baud_(baud) {}
  bool Paced() const { return baud_ != 0; }
  // Bytes that may be written now (unbounded when unpaced, 0: wait until NextByteAt).
  std::size_t Allowance(TimePoint now) const;
  // The earliest time at which one more byte may be written.
  TimePoint NextByteAt(TimePoint now) const;
  // Bytes handed on at now.
  void Sent(std::size_t bytes, TimePoint now);

 private:
  std::chrono::nanoseconds ByteTime() const { return std::chrono::nanoseconds(10'000'000'000LL / baud_); }
  // When the line has sent everything handed on so far (never in the past of the caller).
  TimePoint LineFree(TimePoint now) const { return lineFree_ > now ? lineFree_ : now; }

  std::uint32_t baud_;
  TimePoint lineFree_{};
  std::int64_t carriedBits_ = 0;  // bits times 1e9 not yet counted into lineFree_
};

}  // namespace kelmos::sim
