// The station as the window saves it after showing and reading it back.
#include <gtest/gtest.h>

#include "model/station_readback.h"

#include <vector>

namespace kelmos {
namespace {

// NormaliseAsShown rewrites a record to what the window would save. Fields with no control on any
// page are zeroed, and time handling becomes 255. Channel values take what their controls show:
// channel 0, never set, reads back interval code 2, extra channel 255 and warm-up 1. A warm-up of
// 77 comes back as 50, and an empty sensor name as "---".
TEST(NormaliseAsShown, FieldsNoPageShowsAndChannelZero) {
  StationRecord s;
  s.SetStationType(2);
  s.SetTimeHandling(3);
  s.SetLoggerCode("ABCDEF");
  s.SetLoggerTypeCode(7);
  s.SetLoggerByte126(8);
  s.SetLoggerByte127(9);
  s.SetSolarPlus(5);
  s.SetWarmUp(1, 0);
  s.SetWarmUp(2, 255);
  s.SetWarmUp(3, 77);
  s.SetVectorPartner(4, 30);
  s.SetIntervalCode(5, 9);
  s.SetSensorName(6, "");
  NormaliseAsShown(s);

  EXPECT_EQ(s.TimeHandling(), 255);
  using S = StationRecord;
  // Offset + 5 is the last byte of the six-character code "ABCDEF", so both ends of the code must
  // be cleared.
  for (std::size_t at : {S::kLoggerCode.offset, S::kLoggerCode.offset + 5, S::kLoggerTypeCode.offset,
                         S::kLoggerByte126.offset, S::kLoggerByte127.offset, S::kReserved.offset}) {
    EXPECT_EQ(s.bytes.at(at), 0) << at;
  }
  EXPECT_EQ(s.SolarPlus(), 0);
  EXPECT_EQ(s.IntervalCode(0), 2);
  EXPECT_EQ(s.ExtraChannel(0), 255);
  EXPECT_EQ(s.WarmUp(0), 1);
  EXPECT_EQ(s.WarmUp(1), 2) << "a warm-up of 0 shows as 2 s";
  EXPECT_EQ(s.WarmUp(2), 255) << "permanent On";
  EXPECT_EQ(s.WarmUp(3), 50);
  EXPECT_EQ(s.VectorPartner(4), 0);
  EXPECT_EQ(s.IntervalCode(5), 2) << "no entry chosen";
  EXPECT_EQ(s.SensorName(6), "---");
}

// The page rules depend on station type. For type 0 in operating mode 3, mean interval, extremes,
// relay mode and switch interval are cleared, and switch-on minutes rise from 30 to 1. The amounts
// 0.0 and 1.26 come back as 0.1 and 1.3, and channel 1's sensor and LCD names are cleared.
TEST(NormaliseAsShown, PageRules) {
  StationRecord alarm;
  alarm.SetStationType(0);
  alarm.SetOperatingMode(3);
  alarm.SetMeanInterval(5);
  alarm.SetStoreExtremes(1);
  alarm.SetRelayMode(1);
  alarm.SetSwitchInterval(4);
  alarm.SetSwitchOnMinutes(30);
  alarm.SetAmount1(0.0f);
  alarm.SetAmount2(1.26f);
  alarm.SetSensorName(1, "Temperatur");
  alarm.SetLcdName(1, "T");
  NormaliseAsShown(alarm);
  EXPECT_EQ(alarm.MeanInterval(), 0);
  EXPECT_EQ(alarm.StoreExtremes(), 0);
  EXPECT_EQ(alarm.RelayMode(), 0);
  EXPECT_EQ(alarm.SwitchInterval(), 0);
  EXPECT_EQ(alarm.SwitchOnMinutes(), 1);
  EXPECT_FLOAT_EQ(alarm.Amount1(), 0.1f);
  EXPECT_FLOAT_EQ(alarm.Amount2(), 1.3f);
  EXPECT_EQ(alarm.SensorName(1), "---") << "a KELMOS 100 has no module channels";
  EXPECT_EQ(alarm.LcdName(1), "");

  // Type 1 offers only two operating modes, so mode 4 becomes 255. Channel 12 keeps its name,
  // while channel 13 is reset to "---".
  StationRecord k112;
  k112.SetStationType(1);
  k112.SetOperatingMode(4);  // only two modes offered
  k112.SetSensorName(12, "Zustand");
  k112.SetSensorName(13, "Temperatur");
  NormaliseAsShown(k112);
  EXPECT_EQ(k112.OperatingMode(), 255);
  EXPECT_EQ(k112.SensorName(12), "Zustand");
  EXPECT_EQ(k112.SensorName(13), "---");
}

// The edges of the page lists: the first and last entry are offered, the value below and
// above is not, nor what "nothing chosen" stores for it.
TEST(EntriesWithoutListEntry, TheEdgesOfThePageLists) {
  using S = StationRecord;
  // offset is the one offset EntriesWithoutListEntry must report, with 0 meaning it must report
  // none; for that reason no case expects an entry at offset 0.
  struct Case {
    const char* what;
    void (*set)(StationRecord&);
    std::size_t offset;  // of the entry; 0 when every list offers its value
  };
  // Interval codes and the extra channel report their base offset plus the channel number, one
  // byte per channel, as the channel 24 and channel 1 rows show. Operating mode 4 is offered
  // without setting a station type, while mode 2 is not offered on type 1.
  const std::vector<Case> cases = {
      {"mean interval 0", [](S& s) { s.SetMeanInterval(0); }, 0},
      {"mean interval 7 (60 min)", [](S& s) { s.SetMeanInterval(7); }, 0},
      {"mean interval 8", [](S& s) { s.SetMeanInterval(8); }, S::kMeanInterval.offset},
      {"mean interval 255", [](S& s) { s.SetMeanInterval(255); }, S::kMeanInterval.offset},
      {"timeout 29 (30 sec)", [](S& s) { s.SetTimeoutIndex(29); }, 0},
      {"timeout -1", [](S& s) { s.SetTimeoutIndex(-1); }, S::kTimeoutIndex.offset},
      {"switch-on minutes 240", [](S& s) { s.SetSwitchOnMinutes(240); }, 0},
      {"switch-on minutes 0", [](S& s) { s.SetSwitchOnMinutes(0); }, S::kSwitchOnMinutes.offset},
      {"run-on minutes 61", [](S& s) { s.SetRunOnMinutes(61); }, S::kRunOnMinutes.offset},
      {"dial pause 60", [](S& s) { s.SetAlarmDialPause(60); }, 0},
      {"dial pause 29", [](S& s) { s.SetAlarmDialPause(29); }, S::kAlarmDialPause.offset},
      {"switch-on pause 240", [](S& s) { s.SetSwitchOnPause(240); }, 0},
      {"switch-on pause 4", [](S& s) { s.SetSwitchOnPause(4); }, S::kSwitchOnPause.offset},
      {"reset 24:00", [](S& s) { s.SetReset2(1440); }, 0},
      {"reset 00:00", [](S& s) { s.SetReset2(0); }, S::kReset2.offset},
      {"period 00:15", [](S& s) { s.SetPeriod1(15); }, S::kPeriod1.offset},
      {"operating mode 4 of a KELMOS 100", [](S& s) { s.SetOperatingMode(4); }, 0},
      {"operating mode 2 of a KELMOS 112",
       [](S& s) {
         s.SetStationType(1);
         s.SetOperatingMode(2);
       },
       S::kOperatingMode.offset},
      {"interval code 6 of channel 24", [](S& s) { s.SetIntervalCode(24, 6); }, 0},
      {"interval code 2 of channel 24", [](S& s) { s.SetIntervalCode(24, 2); }, S::kIntervalCode.offset + 24},
      {"E-Kanal 4 of channel 1", [](S& s) { s.SetExtraChannel(1, 4); }, S::kExtraChannel.offset + 1},
  };
  // Each case starts from a record whose listed fields all hold offered values, so only the case's
  // own field can be reported. A list newly checked by EntriesWithoutListEntry needs an offered
  // value set here as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every list on an offered value, then the one of the case.
    StationRecord s;
    s.SetSwitchOnMinutes(1);
    s.SetRunOnMinutes(1);
    s.SetAlarmCommandPause(1);
    s.SetAlarmDialPause(30);
    s.SetSwitchOnPause(5);
    // Every channel gets interval code 3, because code 2 is not offered, as the channel 24 case
    // shows.
    for (int channel = 0; channel < kPhysicalChannels; ++channel) s.SetIntervalCode(channel, 3);
    s.SetRainStartReset(10);
    s.SetRainEndDelay(10);
    s.SetPeriod1(10);
    s.SetReset1(10);
    s.SetPeriod2(10);
    s.SetReset2(10);
    c.set(s);
    const std::vector<std::size_t> unlisted = EntriesWithoutListEntry(s);
    if (c.offset == 0) {
      // unlisted.front() is evaluated only when the expectation fails, which is exactly when
      // unlisted has an entry; it then names the first reported offset.
      EXPECT_TRUE(unlisted.empty()) << unlisted.front();
    } else {
      EXPECT_EQ(unlisted, std::vector<std::size_t>{c.offset});
    }
  }
}

}  // namespace
}  // namespace kelmos
