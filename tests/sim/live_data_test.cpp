// The live mode: the stored data seen as of the logger's clock, with expected values worked
// out by hand from the generators' documented rules.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/ole_date.h"
#include "link/snap_codec.h"
#include "live_data.h"
#include "mean_handler.h"
#include "mean_source.h"
#include "state_file.h"

namespace kelmos::sim {
namespace {

const StationIdentity kFactory{1, "KELMOS-SIM", 0.0};

double At(int year, int month, int day, int hour, int minute, int second) {
  return OleFromCalendar(CalendarTime{year, month, day, hour, minute, second});
}

LoggerState TenMinuteStation(const std::string& stateText = "") {
  LoggerState state = FactoryState(kFactory);
  state.config.station[296] = 10;     // interval minutes
  state.config.precipitation[0] = 1;  // channel 0 in use
  EXPECT_EQ(ParseStateFile(stateText, state), "");
  return state;
}

TEST(SimLiveData, MeanValuesRunFromAWeekAgoToTheLastIntervalThatHasEnded) {
  const double now = At(2031, 3, 10, 12, 34, 56);
  const LoggerState live = LiveView(TenMinuteStation(), now);
  EXPECT_EQ(FormatMeanMinute(*live.mean.from), "2031-03-03 12:34");
  EXPECT_EQ(FormatMeanMinute(*live.mean.to), "2031-03-10 12:24");
  // The newest record is the one stamped 12:20 (it ended at 12:30); 12:30 runs until 12:40.
  // 2031 = 07EF, 10 March, minute 740 = 02E4.
  MeanHandler handler;
  const auto newest = handler.Handle(live, now, FromHex("10"), kAckNone);
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(HexString(ByteView(newest->data).first(6)), "EF 07 03 0A E4 02");

  const LoggerState kept = LiveView(TenMinuteStation("mean.from = 2031-01-01 00:00\n"), now);
  EXPECT_EQ(FormatMeanMinute(*kept.mean.from), "2031-01-01 00:00") << "the state file's start wins";
  EXPECT_FALSE(LiveView(FactoryState(kFactory), now).mean.to.has_value()) << "no interval, no mean values";
}

TEST(SimLiveData, MeanValuesFollowADaysWeatherWithExtremesAroundTheMean) {
  LoggerState state = TenMinuteStation();
  state.config.channels[0][0] = 1;  // channel 1 in use: the air temperature
  state.config.station[297] = 1;    // mean, minimum and maximum
  struct Case {
    double now;
    std::array<float, 6> values;  // precipitation, its min, max; temperature, its min, max
  };
  // Newest record 14:50: d = sin(2 pi (890/1440 - 0.375)) = 0.99905; 03:00: d = -1.
  const Case cases[] = {
      {At(2031, 3, 10, 15, 0, 30), {0.3f, 0.2f, 0.4f, 13.0f, 12.6f, 13.4f}},
      {At(2031, 3, 10, 3, 10, 30), {0.0f, 0.0f, 0.1f, 3.0f, 2.6f, 3.4f}},
  };
  for (const Case& c : cases) {
    MeanHandler handler;
    const auto newest = handler.Handle(LiveView(state, c.now), c.now, FromHex("10"), kAckNone);
    ASSERT_TRUE(newest.has_value());
    ASSERT_EQ(newest->data.size(), 9u + 4u * 6u);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_FLOAT_EQ(ReadF32LE(newest->data, 6 + 4 * i), c.values[i]) << "column " << i << " at " << c.now;
    }
  }
}

// Global radiation (the sixth channel: columns 15, 16, 17 with extremes) follows the
// sunlight: s = sin(pi (m - 420) / 600) from 07:00 to 17:00, none at night.
TEST(SimLiveData, GlobalRadiationIsDarkAtNightAndHighestAtNoon) {
  const MeanMinute midnight = MeanMinuteOf(At(2031, 3, 10, 0, 0, 0));
  const struct {
    int minuteOfDay;
    std::array<float, 3> values;  // mean, minimum, maximum
  } cases[] = {
      {12 * 60, {650.0f, 590.0f, 710.0f}},         // s = 1
      {9 * 60, {382.1f, 346.8f, 417.3f}},          // s = sin(0.2 pi) = 0.587785: 382.06, -/+ 35.27
      {19 * 60 + 40, {0.0f, 0.0f, 0.0f}},          // after sunset
      {7 * 60, {0.0f, 0.0f, 0.0f}},                // sunrise
  };
  for (const auto& c : cases) {
    const std::vector<float> values = WeatherMeanValues(midnight + c.minuteOfDay, 21, true);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(values[15 + k], c.values[k]) << c.minuteOfDay << " " << k;
  }
}

TEST(SimLiveData, EventsAppearOneAnHourAsTheirTimePasses) {
  // Event k of a month: day 1 + (k-1) div 24, hour (k-1) mod 24, minute = second = (k-1) mod 60.
  struct Case {
    int year, month;
    double now;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {2031, 3, At(2031, 2, 28, 23, 59, 59), 0},    // before the month
      {2031, 3, At(2031, 3, 1, 0, 0, 0), 1},        // event 1 at midnight of the 1st
      {2031, 3, At(2031, 3, 1, 1, 1, 0), 1},        // event 2 falls at 01:01:01
      {2031, 3, At(2031, 3, 1, 1, 1, 1), 2},
      {2031, 3, At(2031, 3, 2, 0, 59, 0), 25},      // 24 of the 1st, event 25 at 00:24:24 of the 2nd
      {2031, 2, At(2031, 3, 2, 0, 59, 0), 28 * 24}, // a past month: every event
      {2031, 4, At(2031, 3, 2, 0, 59, 0), 0},       // a future month: none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiveRainEventCount(c.year, c.month, c.now), c.expected) << c.year << "-" << c.month << " at " << c.now;
  }
}

TEST(SimLiveData, TheLastThreeMonthsHoldEventsUnlessTheStateFileSaysOtherwise) {
  const LoggerState live = LiveView(TenMinuteStation("rain.2031-02 = 5\n"), At(2031, 3, 2, 0, 59, 0));
  ASSERT_TRUE(live.rain.months.contains(203101));
  EXPECT_EQ(live.rain.months.at(203101).generated, 31u * 24u);
  EXPECT_EQ(live.rain.months.at(203102).generated, 5u) << "the state file's month is kept";
  EXPECT_EQ(live.rain.months.at(203103).generated, 25u);
  EXPECT_FALSE(live.rain.months.contains(203012)) << "four months back";
  EXPECT_FALSE(live.rain.months.contains(203104));
}

TEST(SimLiveData, InstantValuesSwingAroundTheirGeneratedValueOnceAMinute) {
  const LoggerState state = TenMinuteStation("instant.3 = 9999923\n");
  // Generated value 1.5 k - 2.25; swing 0.5 sin(2 pi (second / 60 + k / 7)).
  const LoggerState whole = LiveView(state, At(2031, 3, 10, 12, 34, 0));
  EXPECT_NEAR(whole.mean.instant.at(1), -2.25, 1e-4);
  EXPECT_NEAR(whole.mean.instant.at(8), 8.25, 1e-4);  // k = 7: a whole turn
  EXPECT_EQ(whole.mean.instant.at(3), 9999923.0F) << "a fixed value stays";
  const LoggerState quarter = LiveView(state, At(2031, 3, 10, 12, 34, 15));
  EXPECT_NEAR(quarter.mean.instant.at(1), -1.75, 1e-4);
  EXPECT_NEAR(quarter.mean.instant.at(8), 8.75, 1e-4);
}

}  // namespace
}  // namespace kelmos::sim
