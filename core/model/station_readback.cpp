#include "model/station_readback.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kelmos {
namespace {

// A list of `count` entries whose position p stands for first + p * step. A value that
// is no entry selects nothing, which reads back as position -1.
struct ShownList {
  int first;
  int step;
  int count;
  bool Lists(int value) const {
    const int offset = value - first;
    return offset >= 0 && offset % step == 0 && offset / step < count;
  }
  int ReadBack(int value) const { return first + (Lists(value) ? (value - first) / step : -1) * step; }
};

std::uint8_t Check(std::uint8_t value) { return value == 1 ? 1 : 0; }

constexpr ShownList kPosition(int count) { return {0, 1, count}; }
constexpr ShownList kAlarmTime{10, 10, 144};  // 00:10 .. 24:00
constexpr int kOperatingModeAlarm = 3;

using S = StationRecord;

// A list of the pages and the field (every entry of it from `firstEntry`) it shows.
struct ListField {
  const FieldInfo& field;
  ShownList list;
  std::size_t firstEntry = 0;
};

// The lists of the pages. The operating modes offered depend on the station type (a type
// that no entry offers reads back as -1 and offers two, as any type but 0 does); channel 0
// has no lists of its own.
std::vector<ListField> PageLists(const StationRecord& s) {
  return {
      {S::kStationType, kPosition(3)},
      {S::kOperatingMode, kPosition(s.StationType() == 0 ? 5 : 2)},
      {S::kMeanInterval, kPosition(8)},
      {S::kPcBaud, kPosition(3)},
      {S::kPcHandshake, kPosition(2)},
      {S::kConnectionKind, kPosition(2)},
      {S::kTimeoutIndex, kPosition(30)},
      {S::kMaxErrors, kPosition(16)},
      {S::kMaxConnectTime, kPosition(121)},
      {S::kConnectPause, kPosition(16)},
      {S::kMaxRedial, kPosition(16)},
      {S::kCom1Baud, kPosition(3)},
      {S::kCom1Handshake, kPosition(2)},
      {S::kCom2Baud, kPosition(3)},
      {S::kRelayMode, kPosition(2)},
      {S::kSwitchInterval, kPosition(10)},
      {S::kSwitchOnHour, kPosition(24)},
      {S::kSwitchOnMinutes, ShownList{1, 1, 240}},
      {S::kRunOnMinutes, ShownList{1, 1, 60}},
      {S::kRainStartReset, kAlarmTime},
      {S::kRainEndDelay, kAlarmTime},
      {S::kPeriod1, kAlarmTime},
      {S::kReset1, kAlarmTime},
      {S::kPeriod2, kAlarmTime},
      {S::kReset2, kAlarmTime},
      {S::kAlarmCommandPause, ShownList{1, 1, 15}},
      {S::kAlarmMaxConnectTime, kPosition(121)},
      {S::kAlarmConnectPause, kPosition(16)},
      {S::kAlarmMaxRedial, kPosition(16)},
      {S::kAlarmDialPause, ShownList{30, 1, 31}},
      {S::kSwitchOnPause, ShownList{5, 1, 236}},
      {S::kIntervalCode, ShownList{3, 1, 4}, 1},
      {S::kExtraChannel, kPosition(4), 1},
  };
}

// The integer of an entry of a U8, I16 or I32 field, and back (cut to the field's width).
int IntegerAt(const StationRecord& s, const FieldInfo& f, std::size_t at) {
  if (f.width == 1) return s.bytes.at(at);
  if (f.width == 2) return ReadI16LE(s.bytes, at);
  return static_cast<std::int32_t>(ReadU32LE(s.bytes, at));
}
void SetIntegerAt(StationRecord& s, const FieldInfo& f, std::size_t at, int value) {
  for (std::size_t i = 0; i < f.width; ++i) s.bytes.at(at + i) = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// Calls visit(list, offset of the entry) for every entry a list of the pages shows.
template <class Visit>
void ForEachListEntry(const StationRecord& s, Visit visit) {
  for (const ListField& lf : PageLists(s)) {
    for (std::size_t i = lf.firstEntry; i < lf.field.count; ++i) visit(lf, lf.field.offset + i * lf.field.width);
  }
}

void ReadLists(StationRecord& s) {
  ForEachListEntry(s, [&s](const ListField& lf, std::size_t at) {
    SetIntegerAt(s, lf.field, at, lf.list.ReadBack(IntegerAt(s, lf.field, at)));
  });
}

void ReadGeneralPage(StationRecord& s) {
  s.SetSolarPlus(Check(s.SolarPlus()));
  s.SetTimeHandling(255);  // the list has no entries
  s.SetStoreExtremes(Check(s.StoreExtremes()));
  s.SetHostName(s.HostName());
  s.SetModemPhone(s.ModemPhone());
  // Shown as "DD.MM.YYYY  HH:NN:SS" and parsed back: whole seconds.
  s.SetLastConfigTime(std::round(s.LastConfigTime() * 86400.0) / 86400.0);
}

float ShownAmount(float amount) {
  const float shown = std::round(amount * 10.0f) / 10.0f;  // mask "#0.0"
  return shown < 0.1f ? 0.1f : shown;
}

void ReadAlarmPage(StationRecord& s) {
  s.SetAlarmSystem(Check(s.AlarmSystem()));
  s.SetRainStartAlarm(Check(s.RainStartAlarm()));
  s.SetRainEndAlarm(Check(s.RainEndAlarm()));
  s.SetAmountAlarm1(Check(s.AmountAlarm1()));
  s.SetAmount1(ShownAmount(s.Amount1()));
  s.SetAmountAlarm2(Check(s.AmountAlarm2()));
  s.SetAmount2(ShownAmount(s.Amount2()));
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
    s.SetWarmUp(c, static_cast<std::uint8_t>(WarmUpAtPosition(WarmUpPosition(s.WarmUp(c)))));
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
  ReadLists(station);
  ReadGeneralPage(station);
  ReadAlarmPage(station);
  ApplyPageRules(station);
  ReadChannelRows(station);
  ZeroUnshownFields(station);
}

std::vector<std::size_t> EntriesWithoutListEntry(const StationRecord& station) {
  std::vector<std::size_t> unlisted;
  ForEachListEntry(station, [&](const ListField& lf, std::size_t at) {
    const int value = IntegerAt(station, lf.field, at);
    if (!lf.list.Lists(value)) unlisted.push_back(at);
  });
  return unlisted;
}

}  // namespace kelmos
