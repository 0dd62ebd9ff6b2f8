// The mean-value record generator and encoder of the simulated logger, with records worked
// out by hand from the record layout and the documented value function.
#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.h"
#include "base/ole_date.h"
#include "mean_source.h"

namespace kelmos::sim {
namespace {

// Builds a stamp from calendar fields with zero seconds; the tests multiply it by 60 to get
// seconds, so it counts minutes.
MeanMinute At(int year, int month, int day, int hour, int minute) {
  return MeanMinuteOf(OleFromCalendar({year, month, day, hour, minute, 0}));
}

TEST(MeanSource, EncodesTheStoredLayoutWithItsCheckByte) {
  // 2031 = 07EF, 10:20 = minute 620 = 026C, 1.2f = 3F99999A, -5.0f = C0A00000, status 0001.
  const std::vector<float> values{1.2F, -5.0F};
  // Status 0x0001 comes last before the check byte, low byte first.
  EXPECT_EQ(HexString(EncodeMeanRecord(At(2031, 3, 1, 10, 20), values, 0x0001)),
            "EF 07 03 01 6C 02 9A 99 99 3F 00 00 A0 C0 01 00 40");
}

TEST(MeanSource, GeneratedValuesFollowTheMinuteOfTheStampAndTheColumn) {
  // At minute 620 column c gets c + 6.2 - 5: 1.2, 2.2 and 3.2.
  const std::vector<float> at1020 = GeneratedMeanValues(At(2031, 3, 1, 10, 20), 3);
  ASSERT_EQ(at1020.size(), 3u);
  EXPECT_FLOAT_EQ(at1020[0], 1.2F);
  EXPECT_FLOAT_EQ(at1020[1], 2.2F);
  EXPECT_FLOAT_EQ(at1020[2], 3.2F);
  // Midnight is minute 0 of the new day, so the values start at -5.
  const std::vector<float> midnight = GeneratedMeanValues(At(2031, 3, 2, 0, 0), 2);
  EXPECT_FLOAT_EQ(midnight[0], -5.0F);
  EXPECT_FLOAT_EQ(midnight[1], -4.0F);
  // 23:50 = minute 1430: 14.3 - 5.
  EXPECT_FLOAT_EQ(GeneratedMeanValues(At(2031, 3, 1, 23, 50), 1)[0], 9.3F);
  // The generated record must equal encoding the generated values with the same status.
  EXPECT_EQ(GeneratedMeanRecord(At(2031, 3, 1, 10, 20), 2, 1), EncodeMeanRecord(At(2031, 3, 1, 10, 20),
                                                                                std::vector<float>{1.2F, 2.2F}, 1));
}

TEST(MeanSource, NoMeanYetIsAFullLengthRecordWithAValidCheckByte) {
  // One value gives 13 bytes and three give 21: each value adds four. The check byte is 0 because
  // FF ^ FF = 0 and every other byte is zero.
  EXPECT_EQ(HexString(NoMeanYetRecord(1)), "FF FF 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(NoMeanYetRecord(3).size(), 21u);
}

TEST(MeanSource, StampsLieOnTheIntervalGridFromMidnight) {
  const std::int64_t at1020 = At(2031, 3, 1, 10, 20) * 60;
  struct Case {
    std::int64_t seconds;
    int interval;
    MeanMinute expected;
  };
  // A time on a stamp stays there; one second later moves to 10:30, while 59 seconds before still
  // gives 10:20. Every 60 minutes 10:20 moves to 11:00, and 23:59:01 every 15 minutes rolls to
  // midnight of the next day.
  for (const Case& c : {Case{at1020, 10, At(2031, 3, 1, 10, 20)}, Case{at1020 + 1, 10, At(2031, 3, 1, 10, 30)},
                        Case{at1020 - 59, 10, At(2031, 3, 1, 10, 20)}, Case{at1020, 60, At(2031, 3, 1, 11, 0)},
                        Case{At(2031, 3, 1, 23, 59) * 60 + 1, 15, At(2031, 3, 2, 0, 0)},
                        Case{at1020 + 30, 1, At(2031, 3, 1, 10, 21)}}) {
    EXPECT_EQ(FirstStampAtOrAfter(c.seconds, c.interval), c.expected) << c.seconds << " every " << c.interval;
  }
}

TEST(MeanSource, TheConfigurationGivesIntervalAndValueCount) {
  ConfigImage config = FactoryImage(StationIdentity{});
  // Byte 296 of the station record holds the interval; 0 and 7 give none.
  EXPECT_EQ(MeanIntervalMinutesOf(config), std::nullopt) << "factory station record holds 0";
  EXPECT_EQ(MeanColumnCountOf(config), 0u);
  config.station[296] = 7;  // not a logger interval
  EXPECT_EQ(MeanIntervalMinutesOf(config), std::nullopt);
  config.station[296] = 10;
  EXPECT_EQ(MeanIntervalMinutesOf(config), 10);

  config.precipitation[0] = 1;
  config.channels[0][0] = 1;   // channel 1
  config.channels[26][0] = 1;  // virtual channel 3
  // Precipitation, channel 1 and virtual channel 3 in use make three columns.
  EXPECT_EQ(MeanColumnCountOf(config), 3u);
  config.station[297] = 1;
  // Setting station byte 297 to 1 raises the count from 3 to 9 for the same channels.
  EXPECT_EQ(MeanColumnCountOf(config), 9u);
}

}  // namespace
}  // namespace kelmos::sim
