/*
 * Implements the station record's non-trivial members and the whole-record operations. These are a
 * caption per channel number, reading and writing one nested virtual formula by copying its bytes,
 * and Init_Station's defaults split into six groups. Copy_Station_Link copies the link part of one
 * record into another. ChannelAssignmentChanged detects a changed channel assignment so a save can
 * stamp its time. Every function works directly on the record's byte array through the field
 * offsets declared in the header.
 */
#include "model/station_record.h"

#include <algorithm>
#include <cmath>

#include "base/ole_date.h"

namespace kelmos {

using S = StationRecord;

std::string ChannelCaption(int channel) {
  if (channel == 0) return "Reed";
  if (channel >= 1 && channel < kFirstVirtualChannel) {
    // Example: channel 14 gives (13 % 12) + 1 = 2, so "A 2"; channel 21 gives 9, so "D 1".
    // Channels 13..24 repeat the captions of 1..12.
    const int input = (channel - 1) % 12 + 1;  // 1..12 within its module
    return input <= 8 ? "A " + std::to_string(input) : "D " + std::to_string(input - 8);
  }
  if (IsVirtualChannel(channel)) {
    // Example: channel 30 gives "30 / 6", the channel number followed by its virtual index counted
    // from 1.
    return std::to_string(channel) + " / " + std::to_string(channel - kFirstVirtualChannel + 1);
  }
  return {};
}

int StationRecord::VectorPartnerChannel(int channel) const {
  const int partner = VectorPartner(channel);
  return partner > 24 ? 0 : partner;
}

VirtualFormula StationRecord::VirtualFormula(int index) const {
  const std::size_t at = EntryAt<kVirtualFormula>(index);
  kelmos::VirtualFormula formula;
  // Copies the entry's 155 bytes into a fresh formula, so the caller gets a copy that does not
  // follow later changes to the station.
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), formula.bytes.size(), formula.bytes.begin());
  return formula;
}

void StationRecord::SetVirtualFormula(int index, const kelmos::VirtualFormula& formula) {
  const std::size_t at = EntryAt<kVirtualFormula>(index);
  std::copy(formula.bytes.begin(), formula.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

namespace {

void SetIdentityDefaults(StationRecord& st, Clock& clock) {
  st.SetName("");
  st.SetStationNumber(0);
  st.SetConfiguredStationNumber(0);
  st.SetSerialNumber("");
  // The current local time to whole seconds.
  st.SetLastConfigTime(std::round(clock.Now() * kSecondsPerDay) / kSecondsPerDay);
  st.SetOperatingMode(0);
  st.SetTimeHandling(0);
  st.SetMeanInterval(3);
  st.SetStoreExtremes(1);
  st.SetStationType(0);
}

void SetLinkDefaults(StationRecord& st) {
  st.SetPcPort(1);
  st.SetPcBaud(1);
  st.SetPcHandshake(0);
  st.SetConnectionKind(0);
  st.SetTimeoutIndex(10);
  st.SetMaxErrors(5);
  st.SetModemPhone("");
  st.SetMaxConnectTime(60);
  st.SetConnectPause(5);
  st.SetMaxRedial(3);
  st.SetCom1Baud(1);
  st.SetCom1BaudInLogger(1);
  st.SetCom1Handshake(0);
  st.SetCom2Baud(1);
  st.SetCom2BaudInLogger(1);
}

void SetAlarmDefaults(StationRecord& st) {
  st.SetRelayMode(0);
  st.SetSwitchInterval(0);
  st.SetSwitchOnHour(0);
  st.SetSwitchOnMinutes(1);
  st.SetRunOnMinutes(1);
  st.SetRainStartAlarm(0);
  st.SetRainStartReset(10);
  st.SetRainEndAlarm(0);
  st.SetRainEndDelay(10);
  st.SetAmountAlarm1(0);
  st.SetAmount1(0.1f);
  st.SetPeriod1(10);
  st.SetReset1(10);
  st.SetAmountAlarm2(0);
  st.SetAmount2(0.1f);
  st.SetPeriod2(10);
  st.SetReset2(10);
  st.SetAlarmSystem(0);
}

void SetLoggerAndAlarmModemDefaults(StationRecord& st) {
  st.SetLoggerCode("");
  st.SetWriteProtected(0);
  st.SetSolarPlusCapable(1);
  st.SetSolarPlus(0);
  st.SetSwitchOnPause(5);
  st.SetAlarmMaxConnectTime(60);
  st.SetAlarmConnectPause(5);
  st.SetAlarmMaxRedial(3);
  st.SetAlarmCommandPause(1);
  st.SetAlarmDialPause(30);
  st.SetAlarmModemReset("ATZ");
  st.SetAlarmModemInit(1, "AT Q0 E1");
  st.SetAlarmModemInit(2, "AT S0=0 &D0");
  st.SetAlarmModemInit(3, "AT &K0 \\N3");
  st.SetAlarmDialCommand("ATDT");
  st.SetAlarmPhone1("");
  st.SetAlarmPhone2("");
  st.SetLoggerTypeCode(20);
  st.SetLoggerByte126(49);
  st.SetLoggerByte127(0);
}

void SetChannelDefaults(StationRecord& st) {
  for (int i = 0; i < kPhysicalChannels; ++i) {
    // Sensor names start empty here; NormaliseAsShown later turns an empty name into "---".
    st.SetSensorName(i, "");
    st.SetLcdName(i, "");
    st.SetIntervalCode(i, 3);
    st.SetExtraChannel(i, 0);
    st.SetWarmUp(i, 0);
  }
  st.ZeroBytes(S::kVectorPartner);
}

void SetVirtualDefaults(StationRecord& st) {
  for (int j = 0; j < kVirtualChannels; ++j) {
    st.SetVirtualName(j, "");
    st.SetVirtualDesignation(j, "");
    st.SetVirtualShortName(j, "");
    st.SetVirtualUnit(j, "");
    st.SetVirtualPcTypeCode(j, "-");
    st.SetVirtualDecimals(j, 0);
    st.SetVirtualProcessing(j, 0);
  }
  // Ten empty formulas: all zeros, which is also a NUL at the start of each text.
  st.ZeroBytes(S::kVirtualFormula);
  st.SetSingleValues(0);
  st.ZeroBytes(S::kEmkTable);
  st.ZeroBytes(S::kEmkFlags);
}

}  // namespace

void Init_Station(StationRecord& station, Clock& clock) {
  // The six groups write disjoint fields, so their order does not change the result.
  SetIdentityDefaults(station, clock);
  SetLinkDefaults(station);
  SetAlarmDefaults(station);
  SetLoggerAndAlarmModemDefaults(station);
  SetChannelDefaults(station);
  SetVirtualDefaults(station);
}

// Two byte runs are copied: 64..116 (53 bytes) and 4246..4373 (128 bytes). Everything in between,
// such as Com1Baud at 117, keeps the target's bytes.
void Copy_Station_Link(const StationRecord& source, StationRecord& target) {
  // Copies the half-open range [from, to) of source to the same offsets in target, which relies on
  // both records sharing one layout.
  auto copy = [&](std::size_t from, std::size_t to) {
    std::copy(source.bytes.begin() + static_cast<std::ptrdiff_t>(from),
              source.bytes.begin() + static_cast<std::ptrdiff_t>(to),
              target.bytes.begin() + static_cast<std::ptrdiff_t>(from));
  };
  // PcPort .. MaxRedial lie back to back.
  copy(S::kPcPort.offset, S::kMaxRedial.End());
  // HostName, HostPort and ReservedLink run to the end of the record.
  copy(S::kHostName.offset, S::kReservedLink.End());
}

bool ChannelAssignmentChanged(const StationRecord& a, const StationRecord& b) {
  for (int i = 0; i < kPhysicalChannels; ++i) {
    // Compares stored bytes rather than decoded names and returns at the first difference;
    // physical channels are checked before virtual ones.
    if (!std::ranges::equal(a.FieldBytes<S::kSensorName>(i), b.FieldBytes<S::kSensorName>(i))) return true;
  }
  for (int j = 0; j < kVirtualChannels; ++j) {
    if (!std::ranges::equal(a.FieldBytes<S::kVirtualName>(j), b.FieldBytes<S::kVirtualName>(j))) return true;
  }
  return false;
}

void StampChangedAssignment(StationRecord& saved, const StationRecord& reference, Clock& clock) {
  // Stores the clock's time as it comes, without the rounding to whole seconds that Init_Station
  // applies.
  if (ChannelAssignmentChanged(saved, reference)) saved.SetLastConfigTime(clock.Now());
}

}  // namespace kelmos
