#pragma once
// Millisecond time-outs on the wrapping tick counter, and waits that keep the window alive.
#include <cstdint>

#include "base/runtime.h"

namespace kelmos {

struct TimeoutTimer {
  std::int64_t Seconds = 0;
  std::int64_t StartTick = 0;
  std::int64_t EndTick = 0;
};

void TimerStart(const Runtime& rt, TimeoutTimer& timer, std::int64_t seconds);
// True once more than 1000 * seconds ms have passed since the start, across the wrap at 2^32.
bool TimerExpired(const Runtime& rt, const TimeoutTimer& timer);
// Milliseconds passed since the timer's start, across the wrap.
std::uint32_t TimerElapsedMs(const Runtime& rt, const TimeoutTimer& timer);

// Waits the seconds (rounded to a whole number), pumping the front end's events throughout.
void WaitSeconds(const Runtime& rt, double seconds);
// Dispatches the pending events of the front end once.
void PumpEvents(const Runtime& rt);

}  // namespace kelmos
