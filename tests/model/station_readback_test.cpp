// The station as the window saves it after showing and reading it back.
#include <gtest/gtest.h>

#include "model/station_readback.h"

namespace kelmos {
namespace {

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

}  // namespace
}  // namespace kelmos
