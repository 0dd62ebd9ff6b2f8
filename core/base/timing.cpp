/*
 * Keeps time-outs and waits on the runtime's millisecond tick counter, which wraps at 2^32. A
 * TimeoutTimer stores its length and start tick, and the elapsed, expired and left queries all
 * measure from that start by unsigned subtraction, so they stay right across the wrap. WaitFor is
 * the loop the pauses go through: it hands each step a slice of the remaining time, pumps the
 * front end's events after each slice, then checks ready, cancel and time-out in that order.
 */
#include "base/timing.h"

#include <algorithm>
#include <cmath>

namespace kelmos {

void TimerStart(const Runtime& rt, TimeoutTimer& timer, std::int64_t seconds) {
  timer.Seconds = seconds;
  // StartTick keeps the full tick; the queries truncate it back to 32 bits before subtracting.
  timer.StartTick = rt.clock.TickMs();
  timer.EndTick = timer.StartTick + 1000 * seconds;
}

std::uint32_t TimerElapsedMs(const Runtime& rt, const TimeoutTimer& timer) {
  // Unsigned subtraction modulo 2^32 measures across the wrap of the tick counter.
  return rt.clock.TickMs() - static_cast<std::uint32_t>(timer.StartTick);
}

bool TimerExpired(const Runtime& rt, const TimeoutTimer& timer) {
  // Strictly greater: a 0-second timer is not expired at 0 ms elapsed, only from 1 ms on.
  return static_cast<std::int64_t>(TimerElapsedMs(rt, timer)) > 1000 * timer.Seconds;
}

std::uint32_t TimerLeftMs(const Runtime& rt, const TimeoutTimer& timer) {
  // The +1 gives the time until TimerExpired turns true: with 2 s and 500 ms passed, left is 2000
  // + 1 - 500 = 1501; past expiry it goes negative and is clamped to 0.
  const std::int64_t left = 1000 * timer.Seconds + 1 - static_cast<std::int64_t>(TimerElapsedMs(rt, timer));
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(left, 0, UINT32_MAX));
}

void PumpEvents(const Runtime& rt) { rt.ui.PumpEvents(); }

WaitEnd WaitFor(const Runtime& rt, std::uint32_t totalMs, std::uint32_t sliceMs, const WaitStep& step,
                CancelWatch watch) {
  // The lower bound of 1 keeps a caller's slice of 0 from giving steps of 0 ms while time remains.
  const std::uint32_t slice = std::clamp<std::uint32_t>(sliceMs, 1, kLongestWaitSliceMs);
  const std::uint32_t start = rt.clock.TickMs();
  for (;;) {
    const std::uint32_t passed = rt.clock.TickMs() - start;
    // Once the total is spent this is 0 rather than a wrapped value, so the step gets 0 ms.
    const std::uint32_t left = passed >= totalMs ? 0 : totalMs - passed;
    const bool ready = step(std::min(slice, left));
    PumpEvents(rt);
    if (ready) return WaitEnd::Ready;
    if (watch == CancelWatch::Yes && rt.Cancelled()) return WaitEnd::Cancelled;
    // The time-out is checked last, so a 0 ms wait still runs one step, and a Ready from that step
    // wins over TimedOut.
    if (rt.clock.TickMs() - start >= totalMs) return WaitEnd::TimedOut;
  }
}

WaitEnd PauseFor(const Runtime& rt, std::uint32_t ms, CancelWatch watch) {
  return WaitFor(
      rt, ms, kPauseSliceMs,
      [&rt](std::uint32_t slice) {
        rt.clock.SleepMs(slice);
        // Never ready, so a pause ends only as TimedOut or Cancelled.
        return false;
      },
      watch);
}

WaitEnd WaitSeconds(const Runtime& rt, double seconds, CancelWatch watch) {
  constexpr double kLongestSeconds = 4000000.0;  // keeps the milliseconds inside 32 bits
  // Rounds half away from zero (2.4 gives 2, 2.5 gives 3); zero or negative gives 0 ms. The cap
  // gives at most 4,000,000,000 ms, below UINT32_MAX.
  const double rounded = std::min(std::round(seconds), kLongestSeconds);
  const std::uint32_t totalMs = rounded > 0 ? static_cast<std::uint32_t>(rounded) * 1000 : 0;
  return PauseFor(rt, totalMs, watch);
}

}  // namespace kelmos
