#include "base/timing.h"

#include <gtest/gtest.h>

#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

// The tick counter wraps 4096 ms after the start of these tests.
constexpr std::uint32_t kNearWrap = 0xFFFFF000u;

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
  EXPECT_EQ(timer.EndTick, 0xFFFFF000LL + 5000);
}

TEST(WaitSeconds, RoundsToWholeSecondsAndPumpsThroughout) {
  struct Case {
    double seconds;
    std::uint64_t ms;
  };
  const Case cases[] = {{2.0, 2000}, {2.4, 2000}, {2.6, 3000}, {0.4, 0}, {0.0, 0}, {-3.0, 0}};
  for (const Case& c : cases) {
    TestRuntime t(kNearWrap);
    WaitSeconds(t.rt, c.seconds);
    EXPECT_EQ(t.clock.ElapsedMs(), c.ms) << c.seconds;
    // Events are dispatched at least every 10 ms of the wait.
    EXPECT_GE(t.ui.pumps, static_cast<int>(c.ms / 10)) << c.seconds;
    EXPECT_GE(t.ui.pumps, 1) << c.seconds;
  }
}

TEST(WaitSeconds, PumpsEvenlyThroughTheWait) {
  // A button handler runs inside PumpEvents: the wait must pump while time passes.
  TestRuntime t;
  int pumpsBeforeHalf = 0;
  t.clock.At(500, [&] { pumpsBeforeHalf = t.ui.pumps; });
  WaitSeconds(t.rt, 1);
  EXPECT_GE(pumpsBeforeHalf, 40);
  EXPECT_GE(t.ui.pumps - pumpsBeforeHalf, 40);
}

}  // namespace
}  // namespace kelmos::test
