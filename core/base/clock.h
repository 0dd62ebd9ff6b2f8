#pragma once
// The one source of time for the core: tick counter, local date and sleeping.
// Tests inject a virtual clock so that the link's long pauses cost no real time.
#include <cstdint>

namespace kelmos {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of a monotonic tick counter that wraps at 2^32, as the PC's does.
  virtual std::uint32_t TickMs() = 0;
  // Local calendar time now, as an OLE automation date (days since 30 Dec 1899).
  virtual double Now() = 0;
  // Blocks the caller for the given number of milliseconds.
  virtual void SleepMs(std::uint32_t ms) = 0;
};

// Real time: CLOCK_MONOTONIC for ticks, the system's local time zone for Now().
class SystemClock final : public Clock {
 public:
  std::uint32_t TickMs() override;
  double Now() override;
  void SleepMs(std::uint32_t ms) override;
};

}  // namespace kelmos
