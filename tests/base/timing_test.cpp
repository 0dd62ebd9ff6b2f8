/*
 * Checks the timeout timer and the two waits against TestRuntime, whose clock moves only when told
 * to and which counts the event pumps of its front end. The timer measures from its start tick
 * across the wrap of the 32-bit tick counter. WaitSeconds and WaitFor pump events while time
 * passes and end on timeout, readiness or a cancel request.
 */
#include "base/timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

// The tick counter wraps 4096 ms after the start of these tests.
constexpr std::uint32_t kNearWrap = 0xFFFFF000u;

// Expiry needs more than seconds × 1000 ms: a 10 s timer still runs at 10000 ms and has expired at
// 10001, wrap or not. A 0 s timer expires only after 1 ms.
TEST(TimeoutTimer, ExpiresOnlyAfterMoreThanItsSecondsAcrossTheWrap) {
  struct Case {
    std::int64_t seconds;
    std::uint64_t advanceMs;
    bool expired;
  };
  const Case cases[] = {
      {10, 9999, false}, {10, 10000, false}, {10, 10001, true},  // the wrap lies at 4096 ms
      {0, 0, false},     {0, 1, true},       {3, 5000, true},    {3, 3000, false},
  };
  for (const Case& c : cases) {
    TestRuntime t(kNearWrap);
    TimeoutTimer timer;
    TimerStart(t.rt, timer, c.seconds);
    t.clock.Advance(c.advanceMs);
    EXPECT_EQ(TimerExpired(t.rt, timer), c.expired) << c.seconds << " s after " << c.advanceMs << " ms";
    EXPECT_EQ(TimerElapsedMs(t.rt, timer), c.advanceMs);
  }
}

TEST(TimeoutTimer, StoresStartAndEndTick) {
  TestRuntime t(kNearWrap);
  TimeoutTimer timer;
  TimerStart(t.rt, timer, 5);
  EXPECT_EQ(timer.Seconds, 5);
  EXPECT_EQ(timer.StartTick, 0xFFFFF000);
  // EndTick is wider than the tick counter, so 0xFFFFF000 + 5000 lies beyond 32 bits without
  // wrapping.
  EXPECT_EQ(timer.EndTick, 0xFFFFF000LL + 5000);
}

TEST(WaitSeconds, RoundsToWholeSecondsAndPumpsThroughout) {
  struct Case {
    double seconds;
    std::uint64_t ms;
  };
  // Seconds round to the nearest whole second (2.4 waits 2000 ms, 2.6 waits 3000), and zero or
  // negative waits take no time.
  const Case cases[] = {{2.0, 2000}, {2.4, 2000}, {2.6, 3000}, {0.4, 0}, {0.0, 0}, {-3.0, 0}};
  for (const Case& c : cases) {
    TestRuntime t(kNearWrap);
    WaitSeconds(t.rt, c.seconds);
    EXPECT_EQ(t.clock.ElapsedMs(), c.ms) << c.seconds;
    // Events are dispatched at least every 10 ms of the wait.
    EXPECT_GE(t.ui.pumps, static_cast<int>(c.ms / 10)) << c.seconds;
    // Even a wait of no time pumps once.
    EXPECT_GE(t.ui.pumps, 1) << c.seconds;
  }
}

TEST(WaitSeconds, PumpsEvenlyThroughTheWait) {
  // A button handler runs inside PumpEvents: the wait must pump while time passes.
  TestRuntime t;
  int pumpsBeforeHalf = 0;
  // At 500 ms the callback records the pumps so far; at least 40 in each half means the pumps are
  // spread through the wait.
  t.clock.At(500, [&] { pumpsBeforeHalf = t.ui.pumps; });
  WaitSeconds(t.rt, 1);
  EXPECT_GE(pumpsBeforeHalf, 40);
  EXPECT_GE(t.ui.pumps - pumpsBeforeHalf, 40);
}

TEST(WaitSeconds, ACancelEndsItWithinATenthOfASecond) {
  struct Case {
    double seconds;
    std::uint64_t cancelAtMs;
    WaitEnd end;
    std::uint64_t endsByMs;  // at the latest
  };
  // A cancel at 3000 ms ends a 10 s wait by 3100 ms, and one set before the start ends it within
  // 100 ms. A cancel after the 2 s end changes nothing.
  const Case cases[] = {
      {10.0, 3000, WaitEnd::Cancelled, 3100},
      {10.0, 0, WaitEnd::Cancelled, 100},  // a cancel already made
      {2.0, 5000, WaitEnd::TimedOut, 2000},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    if (c.cancelAtMs == 0) {
      t.flags.CancelRequested = true;
    } else {
      t.CancelAfter(c.cancelAtMs);
    }
    EXPECT_EQ(WaitSeconds(t.rt, c.seconds), c.end) << c.seconds << " s, cancel at " << c.cancelAtMs;
    EXPECT_LE(t.clock.ElapsedMs(), c.endsByMs) << c.seconds << " s, cancel at " << c.cancelAtMs;
    // The lower bound is the smaller of cancel time and latest end: min(5000, 2000) makes the last
    // case run its full 2 s.
    EXPECT_GE(t.clock.ElapsedMs(), std::min<std::uint64_t>(c.cancelAtMs, c.endsByMs));
  }
}

TEST(WaitFor, SlicesPumpsAndEndings) {
  struct Case {
    const char* name;
    std::uint32_t totalMs;
    std::uint32_t sliceMs;
    std::uint64_t readyAtMs;   // 0: never ready
    std::uint64_t cancelAtMs;  // 0: no cancel
    CancelWatch watch;
    WaitEnd end;
    std::uint64_t elapsedMs;
    std::uint32_t longestSliceMs;
  };
  // A cancel at 410 ms is seen only when the slice from 400 to 425 ends. Slices above 100 ms are
  // cut to 100, and a total of 0 still looks once with a 0 ms slice.
  const Case cases[] = {
      {"runs out", 1000, 25, 0, 0, CancelWatch::Yes, WaitEnd::TimedOut, 1000, 25},
      {"ready midway", 1000, 25, 130, 0, CancelWatch::Yes, WaitEnd::Ready, 130, 25},
      {"cancelled", 1000, 25, 0, 410, CancelWatch::Yes, WaitEnd::Cancelled, 425, 25},
      {"cancel not watched", 1000, 25, 0, 410, CancelWatch::No, WaitEnd::TimedOut, 1000, 25},
      {"long slices are cut to a tenth of a second", 1000, 5000, 0, 0, CancelWatch::Yes, WaitEnd::TimedOut, 1000, 100},
      {"a wait of no time looks once", 0, 25, 0, 0, CancelWatch::Yes, WaitEnd::TimedOut, 0, 0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    if (c.cancelAtMs != 0) t.CancelAfter(c.cancelAtMs);
    std::vector<std::uint32_t> slices;
    const WaitEnd end = WaitFor(
        t.rt, c.totalMs, c.sliceMs,
        [&](std::uint32_t ms) {
          slices.push_back(ms);
          const std::uint64_t now = t.clock.ElapsedMs();
          // Ready when the ready time falls inside this slice, with the clock moved only up to it:
          // the slice from 125 ms would reach 150, so the wait ends at exactly 130.
          if (c.readyAtMs != 0 && now + ms >= c.readyAtMs) {
            t.clock.Advance(c.readyAtMs - now);
            return true;
          }
          t.clock.Advance(ms);
          return false;
        },
        c.watch);
    EXPECT_EQ(end, c.end) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), c.elapsedMs) << c.name;
    ASSERT_FALSE(slices.empty()) << c.name;
    EXPECT_EQ(*std::max_element(slices.begin(), slices.end()), c.longestSliceMs) << c.name;
    // One pump after every slice.
    EXPECT_EQ(t.ui.pumps, static_cast<int>(slices.size())) << c.name;
  }
}

}  // namespace
}  // namespace kelmos::test
