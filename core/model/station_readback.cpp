#include "model/station_readback.h"

#include <cmath>
#include <cstdint>

namespace kelmos {
namespace {

// A list of `count` entries whose position p stands for first + p * step. A value that
// is no entry selects nothing, which reads back as position -1.
struct ShownList {
  int first;
  int step;
  int count;
  int ReadBack(int value) const {
    const int offset = value - first;
    const bool listed = offset >= 0 && offset % step == 0 && offset / step < count;
    return first + (listed ? offset / step : -1) * step;
  }
};

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }
std::uint8_t Check(std::uint8_t value) { return value == 1 ? 1 : 0; }

constexpr ShownList kPosition(int count) { return {0, 1, count}; }
constexpr ShownList kAlarmTime{10, 10, 144};  // 00:10 .. 24:00
constexpr int kOperatingModeAlarm = 3;

void ReadGeneralPage(StationRecord& s) {
  s.SetStationType(kPosition(3).ReadBack(s.StationType()));
  s.SetSolarPlus(Check(s.SolarPlus()));
  const int modes = s.StationType() == 0 ? 5 : 2;
  s.SetOperatingMode(Byte(kPosition(modes).ReadBack(s.OperatingMode())));
  s.SetTimeHandling(255);  // the list has no entries
  s.SetMeanInterval(Byte(kPosition(8).ReadBack(s.MeanInterval())));
  s.SetStoreExtremes(Check(s.StoreExtremes()));
  s.SetHostName(s.HostName());
  s.SetPcBaud(kPosition(3).ReadBack(s.PcBaud()));
  s.SetPcHandshake(Byte(kPosition(2).ReadBack(s.PcHandshake())));
  s.SetConnectionKind(kPosition(2).ReadBack(s.ConnectionKind()));
  s.SetTimeoutIndex(kPosition(30).ReadBack(s.TimeoutIndex()));
  s.SetMaxErrors(kPosition(16).ReadBack(s.MaxErrors()));
  s.SetModemPhone(s.ModemPhone());
  s.SetMaxConnectTime(kPosition(121).ReadBack(s.MaxConnectTime()));
  s.SetConnectPause(kPosition(16).ReadBack(s.ConnectPause()));
  s.SetMaxRedial(kPosition(16).ReadBack(s.MaxRedial()));
  // Shown as "DD.MM.YYYY  HH:NN:SS" and parsed back: whole seconds.
  s.SetLastConfigTime(std::round(s.LastConfigTime() * 86400.0) / 86400.0);
}

void ReadCommunicationPage(StationRecord& s) {
  s.SetCom1Baud(kPosition(3).ReadBack(s.Com1Baud()));
  s.SetCom1Handshake(Byte(kPosition(2).ReadBack(s.Com1Handshake())));
  s.SetCom2Baud(kPosition(3).ReadBack(s.Com2Baud()));
  s.SetRelayMode(Byte(kPosition(2).ReadBack(s.RelayMode())));
  s.SetSwitchInterval(Byte(kPosition(10).ReadBack(s.SwitchInterval())));
  s.SetSwitchOnHour(Byte(kPosition(24).ReadBack(s.SwitchOnHour())));
  s.SetSwitchOnMinutes(Byte(ShownList{1, 1, 240}.ReadBack(s.SwitchOnMinutes())));
  s.SetRunOnMinutes(Byte(ShownList{1, 1, 60}.ReadBack(s.RunOnMinutes())));
}

float ShownAmount(float amount) {
  const float shown = std::round(amount * 10.0f) / 10.0f;  // mask "#0.0"
  return shown < 0.1f ? 0.1f : shown;
}

void ReadAlarmPage(StationRecord& s) {
  s.SetAlarmSystem(Check(s.AlarmSystem()));
  s.SetRainStartAlarm(Check(s.RainStartAlarm()));
  s.SetRainStartReset(Short(kAlarmTime.ReadBack(s.RainStartReset())));
  s.SetRainEndAlarm(Check(s.RainEndAlarm()));
  s.SetRainEndDelay(Short(kAlarmTime.ReadBack(s.RainEndDelay())));
  s.SetAmountAlarm1(Check(s.AmountAlarm1()));
  s.SetAmount1(ShownAmount(s.Amount1()));
  s.SetPeriod1(Short(kAlarmTime.ReadBack(s.Period1())));
  s.SetReset1(Short(kAlarmTime.ReadBack(s.Reset1())));
  s.SetAmountAlarm2(Check(s.AmountAlarm2()));
  s.SetAmount2(ShownAmount(s.Amount2()));
  s.SetPeriod2(Short(kAlarmTime.ReadBack(s.Period2())));
  s.SetReset2(Short(kAlarmTime.ReadBack(s.Reset2())));
  s.SetAlarmCommandPause(Byte(ShownList{1, 1, 15}.ReadBack(s.AlarmCommandPause())));
  s.SetAlarmMaxConnectTime(Byte(kPosition(121).ReadBack(s.AlarmMaxConnectTime())));
  s.SetAlarmConnectPause(Byte(kPosition(16).ReadBack(s.AlarmConnectPause())));
  s.SetAlarmMaxRedial(Byte(kPosition(16).ReadBack(s.AlarmMaxRedial())));
  s.SetAlarmDialPause(Byte(ShownList{30, 1, 31}.ReadBack(s.AlarmDialPause())));
  s.SetSwitchOnPause(Byte(ShownList{5, 1, 236}.ReadBack(s.SwitchOnPause())));
}

// The relay and operating-mode rules that showing the station applies.
void ApplyPageRules(StationRecord& s) {
  if (s.RelayMode() == 0) s.SetSwitchInterval(0);
  if (s.OperatingMode() != kOperatingModeAlarm) return;
  s.SetMeanInterval(0);
  s.SetStoreExtremes(0);
  s.SetRelayMode(0);
  s.SetSwitchInterval(0);
  s.SetSwitchOnHour(0);
  s.SetSwitchOnMinutes(1);
  s.SetRunOnMinutes(1);
}

void ClearRow(StationRecord& s, int c) {
  s.SetSensorName(c, "---");
  s.SetLcdName(c, "");
  s.SetIntervalCode(c, 3);
  s.SetExtraChannel(c, 0);
  s.SetWarmUp(c, 2);
}

void ReadChannelRows(StationRecord& s) {
  for (int c = 0; c < kPhysicalChannels; ++c) {
    if (s.SensorName(c).empty()) s.SetSensorName(c, "---");
    s.SetLcdName(c, s.LcdName(c));
    if (c == 0) {  // no lists: positions -1
      s.SetIntervalCode(0, 2);
      s.SetExtraChannel(0, 255);
      s.SetWarmUp(0, 1);
      continue;
    }
    s.SetIntervalCode(c, Byte(ShownList{3, 1, 4}.ReadBack(s.IntervalCode(c))));
    s.SetExtraChannel(c, Byte(kPosition(4).ReadBack(s.ExtraChannel(c))));
    s.SetWarmUp(c, Byte(WarmUpAtPosition(WarmUpPosition(s.WarmUp(c)))));
    if (s.VectorPartner(c) > 24) s.SetVectorPartner(c, 0);
  }
  s.SetSingleValues(Check(s.SingleValues()));
  // Station type rule: a KELMOS 100 has no module, a KELMOS 112 only module I.
  const int firstCleared = s.StationType() == 0 ? 1 : s.StationType() == 1 ? 13 : kPhysicalChannels;
  for (int c = firstCleared; c < kPhysicalChannels; ++c) ClearRow(s, c);
}

void ZeroUnshownFields(StationRecord& s) {
  s.ZeroBytes(StationRecord::kLoggerCode);
  s.ZeroBytes(StationRecord::kLoggerTypeCode);
  s.ZeroBytes(StationRecord::kLoggerByte126);
  s.ZeroBytes(StationRecord::kLoggerByte127);
  s.ZeroBytes(StationRecord::kReservedLink);
  s.ZeroBytes(StationRecord::kReserved);
}

}  // namespace

void NormaliseAsShown(StationRecord& station) {
  station.SetWriteProtected(Check(station.WriteProtected()));
  ReadGeneralPage(station);
  ReadCommunicationPage(station);
  ReadAlarmPage(station);
  ApplyPageRules(station);
  ReadChannelRows(station);
  ZeroUnshownFields(station);
}

}  // namespace kelmos
