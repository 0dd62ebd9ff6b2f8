#include "model/station_record.h"

#include <algorithm>
#include <cmath>

#include "base/cp1252.h"
#include "base/ole_date.h"

namespace kelmos {

namespace sl = station_layout;

std::string ChannelCaption(int channel) {
  if (channel == 0) return "Reed";
  if (channel >= 1 && channel < kFirstVirtualChannel) {
    const int input = (channel - 1) % 12 + 1;  // 1..12 within its module
    return input <= 8 ? "A " + std::to_string(input) : "D " + std::to_string(input - 8);
  }
  if (IsVirtualChannel(channel)) {
    return std::to_string(channel) + " / " + std::to_string(channel - kFirstVirtualChannel + 1);
  }
  return {};
}

int StationRecord::VectorPartnerChannel(int channel) const {
  const int partner = VectorPartner(channel);
  return partner > 24 ? 0 : partner;
}

VirtualFormula StationRecord::VirtualFormula(int index) const {
  const std::size_t at = sl::kVirtualFormula + kelmos::VirtualFormula::kSize * ArrayPosition(index, 0, kVirtualChannels);
  kelmos::VirtualFormula formula;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), formula.bytes.size(), formula.bytes.begin());
  return formula;
}

void StationRecord::SetVirtualFormula(int index, const kelmos::VirtualFormula& formula) {
  const std::size_t at = sl::kVirtualFormula + kelmos::VirtualFormula::kSize * ArrayPosition(index, 0, kVirtualChannels);
  std::copy(formula.bytes.begin(), formula.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string VirtualFormula::FreeFormula() const {
  const ByteView field = ByteView(bytes).subspan(kFreeFormula, kMaxFreeFormula);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return Cp1252ToUtf8(field.first(static_cast<std::size_t>(end - field.begin())));
}

void VirtualFormula::SetFreeFormula(std::string_view utf8) {
  const Bytes encoded = Utf8ToCp1252(utf8);
  const std::size_t length = std::min(encoded.size(), kMaxFreeFormula);
  for (std::size_t i = 0; i < kFreeFormulaWidth; ++i) {
    bytes[kFreeFormula + i] = i < length ? encoded[i] : std::uint8_t{0};
  }
}

namespace {

void SetIdentityDefaults(StationRecord& st, Clock& clock) {
  const std::span<std::uint8_t> b(st.bytes);
  WriteAsciiField(b, sl::kName, sl::kNameWidth, "");
  st.SetStationNumber(0);
  st.SetConfiguredStationNumber(0);
  WriteAsciiField(b, sl::kSerialNumber, sl::kSerialNumberWidth, "");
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
  WriteAsciiField(st.bytes, sl::kModemPhone, sl::kModemPhoneWidth, "");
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
  const std::span<std::uint8_t> b(st.bytes);
  WriteAsciiField(b, sl::kLoggerCode, sl::kLoggerCodeWidth, "");
  st.SetWriteProtected(0);
  st.SetSolarPlusCapable(1);
  st.SetSolarPlus(0);
  st.SetSwitchOnPause(5);
  st.SetAlarmMaxConnectTime(60);
  st.SetAlarmConnectPause(5);
  st.SetAlarmMaxRedial(3);
  st.SetAlarmCommandPause(1);
  st.SetAlarmDialPause(30);
  WriteAsciiField(b, sl::kAlarmModemReset, sl::kAlarmModemWidth, "ATZ");
  WriteAsciiField(b, sl::kAlarmModemInit, sl::kAlarmModemWidth, "AT Q0 E1");
  WriteAsciiField(b, sl::kAlarmModemInit + sl::kAlarmModemWidth, sl::kAlarmModemWidth, "AT S0=0 &D0");
  WriteAsciiField(b, sl::kAlarmModemInit + 2 * sl::kAlarmModemWidth, sl::kAlarmModemWidth, "AT &K0 \\N3");
  WriteAsciiField(b, sl::kAlarmDialCommand, sl::kAlarmModemWidth, "ATDT");
  WriteAsciiField(b, sl::kAlarmPhone1, sl::kAlarmPhoneWidth, "");
  WriteAsciiField(b, sl::kAlarmPhone2, sl::kAlarmPhoneWidth, "");
  st.SetLoggerTypeCode(20);
  st.SetLoggerByte126(49);
  st.SetLoggerByte127(0);
}

void SetChannelDefaults(StationRecord& st) {
  const std::span<std::uint8_t> b(st.bytes);
  for (std::size_t i = 0; i < kPhysicalChannels; ++i) {
    WriteAsciiField(b, sl::kSensorName + i * sl::kSensorNameWidth, sl::kSensorNameWidth, "");
    WriteAsciiField(b, sl::kLcdName + i * sl::kLcdNameWidth, sl::kLcdNameWidth, "");
    b[sl::kIntervalCode + i] = 3;
    b[sl::kExtraChannel + i] = 0;
    b[sl::kWarmUp + i] = 0;
  }
  std::fill_n(b.begin() + sl::kVectorPartner, 24, std::uint8_t{0});
}

void SetVirtualDefaults(StationRecord& st) {
  const std::span<std::uint8_t> b(st.bytes);
  for (std::size_t j = 0; j < kVirtualChannels; ++j) {
    WriteAsciiField(b, sl::kVirtualName + j * sl::kVirtualNameWidth, sl::kVirtualNameWidth, "");
    WriteAsciiField(b, sl::kVirtualDesignation + j * sl::kVirtualDesignationWidth, sl::kVirtualDesignationWidth, "");
    WriteAsciiField(b, sl::kVirtualShortName + j * sl::kVirtualShortNameWidth, sl::kVirtualShortNameWidth, "");
    WriteAsciiField(b, sl::kVirtualUnit + j * sl::kVirtualUnitWidth, sl::kVirtualUnitWidth, "");
    WriteAsciiField(b, sl::kVirtualPcTypeCode + j, 1, "-");
    b[sl::kVirtualDecimals + j] = 0;
    b[sl::kVirtualProcessing + j] = 0;
  }
  // Ten empty formulas: all zeros, which is also a NUL at the start of each text.
  std::fill(b.begin() + sl::kVirtualFormula, b.begin() + sl::kSingleValues, std::uint8_t{0});
  b[sl::kSingleValues] = 0;
  std::fill(b.begin() + sl::kEmkTable, b.begin() + sl::kHostName, std::uint8_t{0});
}

}  // namespace

void Init_Station(StationRecord& station, Clock& clock) {
  SetIdentityDefaults(station, clock);
  SetLinkDefaults(station);
  SetAlarmDefaults(station);
  SetLoggerAndAlarmModemDefaults(station);
  SetChannelDefaults(station);
  SetVirtualDefaults(station);
}

void Copy_Station_Link(const StationRecord& source, StationRecord& target) {
  auto copy = [&](std::size_t from, std::size_t to) {
    std::copy(source.bytes.begin() + static_cast<std::ptrdiff_t>(from),
              source.bytes.begin() + static_cast<std::ptrdiff_t>(to),
              target.bytes.begin() + static_cast<std::ptrdiff_t>(from));
  };
  // PcPort .. MaxRedial lie back to back: 64 up to Com1Baud.
  copy(sl::kPcPort, sl::kCom1Baud);
  // HostName, HostPort and ReservedLink run to the end of the record.
  copy(sl::kHostName, sl::kSize);
}

}  // namespace kelmos
