#pragma once
// Millisecond time-outs on the wrapping tick counter, and the one wait of the core that
// keeps the window alive and sees a Cancel.
#include <cstdint>
#include <functional>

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
// Milliseconds until TimerExpired turns true; 0 once it has.
std::uint32_t TimerLeftMs(const Runtime& rt, const TimeoutTimer& timer);

// How a wait ended: what it waited for came, its time ran out, or Cancel was pressed.
enum class WaitEnd { Ready, TimedOut, Cancelled };
// Whether a Cancel ends a wait (a few waits of the link must ignore it).
enum class CancelWatch { Yes, No };

// The longest slice of a wait: the window is repainted and a Cancel seen at least this often.
inline constexpr std::uint32_t kLongestWaitSliceMs = 100;
// The slice of a plain pause.
inline constexpr std::uint32_t kPauseSliceMs = 10;

// One slice of a wait: waits at most ms for what the caller waits for (bytes on a socket,
// a connection) and returns true once it is there. A step must let ms pass on the clock
// when nothing comes, or the wait would spin.
using WaitStep = std::function<bool(std::uint32_t ms)>;

// The one wait of the core, which every wait goes through. Spends up to totalMs in slices
// of at most sliceMs (never more than kLongestWaitSliceMs); after each slice the front
// end's events are pumped and, when watched, a Cancel ends the wait. A wait of 0 ms makes
// one step of 0 ms.
WaitEnd WaitFor(const Runtime& rt, std::uint32_t totalMs, std::uint32_t sliceMs, const WaitStep& step,
                CancelWatch watch = CancelWatch::Yes);
// A pause of ms milliseconds on the clock through WaitFor: TimedOut when it ran its full
// length, Cancelled when a Cancel ended it early.
WaitEnd PauseFor(const Runtime& rt, std::uint32_t ms, CancelWatch watch = CancelWatch::Yes);

// Waits the seconds (rounded to a whole number), pumping the front end's events
// throughout; a Cancel ends it early (then Cancelled) unless it is not watched.
WaitEnd WaitSeconds(const Runtime& rt, double seconds, CancelWatch watch = CancelWatch::Yes);
// Dispatches the pending events of the front end once.
void PumpEvents(const Runtime& rt);

}  // namespace kelmos
