#pragma once
// Virtual time for tests: sleeping advances the tick counter at once, and actions
// scheduled for a tick (a Cancel press, a carrier drop) run as time passes them.
#include <cstdint>
#include <functional>
#include <map>

#include "base/clock.h"

namespace kelmos::test {

class VirtualClock final : public Clock {
 public:
  // startTick lets a test put the wrap of the 32-bit tick counter inside its run.
  explicit VirtualClock(std::uint32_t startTick = 1000, double startDate = 47000.5);

  std::uint32_t TickMs() override { return static_cast<std::uint32_t>(elapsed_ + start_tick_); }
  double Now() override;
  void SleepMs(std::uint32_t ms) override { Advance(ms); }

  // Moves time on by ms, running every action that falls due on the way.
  void Advance(std::uint64_t ms);
  // Runs fn once virtual time has moved on by afterMs from now.
  void At(std::uint64_t afterMs, std::function<void()> fn);
  // Milliseconds until the next scheduled action, or -1 when none.
  std::int64_t MsToNextAction() const;
  // Virtual milliseconds since construction.
  std::uint64_t ElapsedMs() const { return elapsed_; }
  void SetDate(double date) { start_date_ = date - static_cast<double>(elapsed_) / 86400000.0; }

 private:
  std::uint64_t start_tick_;
  std::uint64_t elapsed_ = 0;
  double start_date_;
  std::multimap<std::uint64_t, std::function<void()>> actions_;
};

}  // namespace kelmos::test
