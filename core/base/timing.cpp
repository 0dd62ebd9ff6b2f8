#include "base/timing.h"

#include <algorithm>
#include <cmath>

namespace kelmos {

namespace {
constexpr std::uint32_t kPumpSliceMs = 10;
}

void TimerStart(const Runtime& rt, TimeoutTimer& timer, std::int64_t seconds) {
  timer.Seconds = seconds;
  timer.StartTick = rt.clock.TickMs();
  timer.EndTick = timer.StartTick + 1000 * seconds;
}

std::uint32_t TimerElapsedMs(const Runtime& rt, const TimeoutTimer& timer) {
  // Unsigned subtraction modulo 2^32 measures across the wrap of the tick counter.
  return rt.clock.TickMs() - static_cast<std::uint32_t>(timer.StartTick);
}

bool TimerExpired(const Runtime& rt, const TimeoutTimer& timer) {
  return static_cast<std::int64_t>(TimerElapsedMs(rt, timer)) > 1000 * timer.Seconds;
}

void PumpEvents(const Runtime& rt) { rt.ui.PumpEvents(); }

void WaitSeconds(const Runtime& rt, double seconds) {
  const double rounded = std::round(seconds);
  const std::int64_t totalMs = rounded > 0 ? static_cast<std::int64_t>(rounded) * 1000 : 0;
  const std::uint32_t start = rt.clock.TickMs();
  PumpEvents(rt);
  for (;;) {
    const std::int64_t passed = rt.clock.TickMs() - start;
    if (passed >= totalMs) return;
    rt.clock.SleepMs(static_cast<std::uint32_t>(std::min<std::int64_t>(kPumpSliceMs, totalMs - passed)));
    PumpEvents(rt);
  }
}

}  // namespace kelmos
