#pragma once
// The stored station definition: one logger installation, 4374 bytes, keyed by its name.
// The byte layout is a file format (record files and export files); every byte of an
// image read from anywhere is kept, named by a field or not.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "model/record_bytes.h"

namespace kelmos {

// Channel numbering: 25 physical channels 0..24 and 10 virtual channels 25..34.
inline constexpr int kPhysicalChannels = 25;
inline constexpr int kVirtualChannels = 10;
inline constexpr int kFirstVirtualChannel = 25;
inline constexpr int kChannelCount = kPhysicalChannels + kVirtualChannels;

// Channel of input c (1..12) of measuring module m (1 or 2).
constexpr int ModuleChannel(int module, int input) { return (module - 1) * 12 + input; }
constexpr bool IsVirtualChannel(int channel) {
  return channel >= kFirstVirtualChannel && channel < kChannelCount;
}
// "Reed", "A 1".."A 8", "D 1".."D 4" (twice), "25 / 1".."34 / 10"; empty outside 0..34.
std::string ChannelCaption(int channel);

// Offsets of the station record's fields.
namespace station_layout {
inline constexpr std::size_t kName = 0, kNameWidth = 32;
inline constexpr std::size_t kStationNumber = 32;
inline constexpr std::size_t kConfiguredStationNumber = 34;
inline constexpr std::size_t kSerialNumber = 36, kSerialNumberWidth = 12;
inline constexpr std::size_t kLastConfigTime = 48;
inline constexpr std::size_t kOperatingMode = 56;
inline constexpr std::size_t kTimeHandling = 57;
inline constexpr std::size_t kMeanInterval = 58;
inline constexpr std::size_t kStoreExtremes = 59;
inline constexpr std::size_t kStationType = 60;
inline constexpr std::size_t kPcPort = 64;
inline constexpr std::size_t kPcBaud = 68;
inline constexpr std::size_t kPcHandshake = 72;
inline constexpr std::size_t kConnectionKind = 73;
inline constexpr std::size_t kTimeoutIndex = 77;
inline constexpr std::size_t kMaxErrors = 81;
inline constexpr std::size_t kModemPhone = 85, kModemPhoneWidth = 20;
inline constexpr std::size_t kMaxConnectTime = 105;
inline constexpr std::size_t kConnectPause = 109;
inline constexpr std::size_t kMaxRedial = 113;
inline constexpr std::size_t kCom1Baud = 117;
inline constexpr std::size_t kCom1BaudInLogger = 121;
inline constexpr std::size_t kCom1Handshake = 125;
inline constexpr std::size_t kCom2Baud = 126;
inline constexpr std::size_t kCom2BaudInLogger = 130;
inline constexpr std::size_t kReserved = 134;
inline constexpr std::size_t kRelayMode = 135;
inline constexpr std::size_t kSwitchInterval = 136;
inline constexpr std::size_t kSwitchOnHour = 137;
inline constexpr std::size_t kSwitchOnMinutes = 138;
inline constexpr std::size_t kRunOnMinutes = 139;
inline constexpr std::size_t kRainStartAlarm = 140;
inline constexpr std::size_t kRainStartReset = 141;
inline constexpr std::size_t kRainEndAlarm = 143;
inline constexpr std::size_t kRainEndDelay = 144;
inline constexpr std::size_t kAmountAlarm1 = 146;
inline constexpr std::size_t kAmount1 = 147;
inline constexpr std::size_t kPeriod1 = 151;
inline constexpr std::size_t kReset1 = 153;
inline constexpr std::size_t kAmountAlarm2 = 155;
inline constexpr std::size_t kAmount2 = 156;
inline constexpr std::size_t kPeriod2 = 160;
inline constexpr std::size_t kReset2 = 162;
inline constexpr std::size_t kAlarmSystem = 164;
inline constexpr std::size_t kLoggerCode = 165, kLoggerCodeWidth = 6;
inline constexpr std::size_t kWriteProtected = 171;
inline constexpr std::size_t kSolarPlusCapable = 172;
inline constexpr std::size_t kSolarPlus = 173;
inline constexpr std::size_t kSwitchOnPause = 174;
inline constexpr std::size_t kAlarmMaxConnectTime = 175;
inline constexpr std::size_t kAlarmConnectPause = 176;
inline constexpr std::size_t kAlarmMaxRedial = 177;
inline constexpr std::size_t kAlarmCommandPause = 178;
inline constexpr std::size_t kAlarmDialPause = 179;
inline constexpr std::size_t kAlarmModemWidth = 31;  // reset, init and dial commands
inline constexpr std::size_t kAlarmModemReset = 180;
inline constexpr std::size_t kAlarmModemInit = 211;  // 3 entries
inline constexpr std::size_t kAlarmDialCommand = 304;
inline constexpr std::size_t kAlarmPhoneWidth = 20;
inline constexpr std::size_t kAlarmPhone1 = 335;
inline constexpr std::size_t kAlarmPhone2 = 355;
inline constexpr std::size_t kLoggerTypeCode = 375;
inline constexpr std::size_t kLoggerByte126 = 376;
inline constexpr std::size_t kLoggerByte127 = 377;
inline constexpr std::size_t kSensorName = 378, kSensorNameWidth = 32;  // channels 0..24
inline constexpr std::size_t kLcdName = 1178, kLcdNameWidth = 16;       // channels 0..24
inline constexpr std::size_t kIntervalCode = 1578;                      // channels 0..24
inline constexpr std::size_t kExtraChannel = 1603;                      // channels 0..24
inline constexpr std::size_t kWarmUp = 1628;                            // channels 0..24
inline constexpr std::size_t kVectorPartner = 1653;                     // channels 1..24
inline constexpr std::size_t kVirtualName = 1677, kVirtualNameWidth = 32;
inline constexpr std::size_t kVirtualDesignation = 1997, kVirtualDesignationWidth = 32;
inline constexpr std::size_t kVirtualShortName = 2317, kVirtualShortNameWidth = 16;
inline constexpr std::size_t kVirtualUnit = 2477, kVirtualUnitWidth = 6;
inline constexpr std::size_t kVirtualPcTypeCode = 2537, kVirtualPcTypeCodeWidth = 1;
inline constexpr std::size_t kVirtualDecimals = 2547;
inline constexpr std::size_t kVirtualProcessing = 2557;
inline constexpr std::size_t kVirtualFormula = 2567;  // 10 entries of 155 bytes
inline constexpr std::size_t kSingleValues = 4117;
inline constexpr std::size_t kEmkTable = 4118;  // entries 1..16, F32
inline constexpr std::size_t kEmkFlags = 4182;  // entries 1..16, I32
inline constexpr std::size_t kHostName = 4246, kHostNameWidth = 60;
inline constexpr std::size_t kHostPort = 4306;
inline constexpr std::size_t kReservedLink = 4310, kReservedLinkWidth = 64;
inline constexpr std::size_t kSize = 4374;
}  // namespace station_layout

// Formula of one virtual channel, 155 bytes; also the logger's virtual channel record.
struct VirtualFormula : FixedRecord<155> {
  static constexpr std::size_t kOperandSensors = 0;  // 5 x U8, operands "#0".."#4"
  static constexpr std::size_t kConstants = 5;       // 5 x F32, constants "#5".."#9"
  static constexpr std::size_t kFormulaCode = 25;
  static constexpr std::size_t kFreeFormula = 26;    // NUL-terminated text
  static constexpr std::size_t kFreeFormulaWidth = 129;
  static constexpr std::size_t kMaxFreeFormula = 128;

  // Operand i (0..4): 0 none, 1..24 physical channel, 25..34 virtual channel 1..10.
  std::uint8_t OperandSensor(int i) const { return U8(kOperandSensors + ArrayPosition(i, 0, 5)); }
  void SetOperandSensor(int i, std::uint8_t channel) { SetU8(kOperandSensors + ArrayPosition(i, 0, 5), channel); }
  float Constant(int i) const { return F32(kConstants + 4 * ArrayPosition(i, 0, 5)); }
  void SetConstant(int i, float v) { SetF32(kConstants + 4 * ArrayPosition(i, 0, 5), v); }
  std::uint8_t FormulaCode() const { return U8(kFormulaCode); }
  void SetFormulaCode(std::uint8_t v) { SetU8(kFormulaCode, v); }
  // The formula text up to its NUL (at most 128 characters), as UTF-8.
  std::string FreeFormula() const;
  // Stores at most 128 characters, the NUL after them and zeros to the end of the field.
  void SetFreeFormula(std::string_view utf8);
};

struct StationRecord : FixedRecord<station_layout::kSize> {
  ByteView Key() const { return ByteView(bytes).first(station_layout::kNameWidth); }

  std::string Name() const { return Text(station_layout::kName, station_layout::kNameWidth); }
  void SetName(std::string_view v) { SetText(station_layout::kName, station_layout::kNameWidth, v); }
  std::int16_t StationNumber() const { return I16(station_layout::kStationNumber); }
  void SetStationNumber(std::int16_t v) { SetI16(station_layout::kStationNumber, v); }
  std::int16_t ConfiguredStationNumber() const { return I16(station_layout::kConfiguredStationNumber); }
  void SetConfiguredStationNumber(std::int16_t v) { SetI16(station_layout::kConfiguredStationNumber, v); }
  std::string SerialNumber() const { return Text(station_layout::kSerialNumber, station_layout::kSerialNumberWidth); }
  void SetSerialNumber(std::string_view v) { SetText(station_layout::kSerialNumber, station_layout::kSerialNumberWidth, v); }
  double LastConfigTime() const { return F64(station_layout::kLastConfigTime); }
  void SetLastConfigTime(double v) { SetF64(station_layout::kLastConfigTime, v); }
  std::uint8_t OperatingMode() const { return U8(station_layout::kOperatingMode); }
  void SetOperatingMode(std::uint8_t v) { SetU8(station_layout::kOperatingMode, v); }
  std::uint8_t TimeHandling() const { return U8(station_layout::kTimeHandling); }
  void SetTimeHandling(std::uint8_t v) { SetU8(station_layout::kTimeHandling, v); }
  std::uint8_t MeanInterval() const { return U8(station_layout::kMeanInterval); }
  void SetMeanInterval(std::uint8_t v) { SetU8(station_layout::kMeanInterval, v); }
  std::uint8_t StoreExtremes() const { return U8(station_layout::kStoreExtremes); }
  void SetStoreExtremes(std::uint8_t v) { SetU8(station_layout::kStoreExtremes, v); }
  std::int32_t StationType() const { return I32(station_layout::kStationType); }
  void SetStationType(std::int32_t v) { SetI32(station_layout::kStationType, v); }

  // PC link.
  std::int32_t PcPort() const { return I32(station_layout::kPcPort); }
  void SetPcPort(std::int32_t v) { SetI32(station_layout::kPcPort, v); }
  std::int32_t PcBaud() const { return I32(station_layout::kPcBaud); }
  void SetPcBaud(std::int32_t v) { SetI32(station_layout::kPcBaud, v); }
  std::uint8_t PcHandshake() const { return U8(station_layout::kPcHandshake); }
  void SetPcHandshake(std::uint8_t v) { SetU8(station_layout::kPcHandshake, v); }
  std::int32_t ConnectionKind() const { return I32(station_layout::kConnectionKind); }
  void SetConnectionKind(std::int32_t v) { SetI32(station_layout::kConnectionKind, v); }
  std::int32_t TimeoutIndex() const { return I32(station_layout::kTimeoutIndex); }
  void SetTimeoutIndex(std::int32_t v) { SetI32(station_layout::kTimeoutIndex, v); }
  std::int32_t MaxErrors() const { return I32(station_layout::kMaxErrors); }
  void SetMaxErrors(std::int32_t v) { SetI32(station_layout::kMaxErrors, v); }
  std::string ModemPhone() const { return Text(station_layout::kModemPhone, station_layout::kModemPhoneWidth); }
  void SetModemPhone(std::string_view v) { SetText(station_layout::kModemPhone, station_layout::kModemPhoneWidth, v); }
  std::int32_t MaxConnectTime() const { return I32(station_layout::kMaxConnectTime); }
  void SetMaxConnectTime(std::int32_t v) { SetI32(station_layout::kMaxConnectTime, v); }
  std::int32_t ConnectPause() const { return I32(station_layout::kConnectPause); }
  void SetConnectPause(std::int32_t v) { SetI32(station_layout::kConnectPause, v); }
  std::int32_t MaxRedial() const { return I32(station_layout::kMaxRedial); }
  void SetMaxRedial(std::int32_t v) { SetI32(station_layout::kMaxRedial, v); }

  // Logger interfaces.
  std::int32_t Com1Baud() const { return I32(station_layout::kCom1Baud); }
  void SetCom1Baud(std::int32_t v) { SetI32(station_layout::kCom1Baud, v); }
  std::int32_t Com1BaudInLogger() const { return I32(station_layout::kCom1BaudInLogger); }
  void SetCom1BaudInLogger(std::int32_t v) { SetI32(station_layout::kCom1BaudInLogger, v); }
  std::uint8_t Com1Handshake() const { return U8(station_layout::kCom1Handshake); }
  void SetCom1Handshake(std::uint8_t v) { SetU8(station_layout::kCom1Handshake, v); }
  std::int32_t Com2Baud() const { return I32(station_layout::kCom2Baud); }
  void SetCom2Baud(std::int32_t v) { SetI32(station_layout::kCom2Baud, v); }
  std::int32_t Com2BaudInLogger() const { return I32(station_layout::kCom2BaudInLogger); }
  void SetCom2BaudInLogger(std::int32_t v) { SetI32(station_layout::kCom2BaudInLogger, v); }

  // Modem switching relay.
  std::uint8_t RelayMode() const { return U8(station_layout::kRelayMode); }
  void SetRelayMode(std::uint8_t v) { SetU8(station_layout::kRelayMode, v); }
  std::uint8_t SwitchInterval() const { return U8(station_layout::kSwitchInterval); }
  void SetSwitchInterval(std::uint8_t v) { SetU8(station_layout::kSwitchInterval, v); }
  std::uint8_t SwitchOnHour() const { return U8(station_layout::kSwitchOnHour); }
  void SetSwitchOnHour(std::uint8_t v) { SetU8(station_layout::kSwitchOnHour, v); }
  std::uint8_t SwitchOnMinutes() const { return U8(station_layout::kSwitchOnMinutes); }
  void SetSwitchOnMinutes(std::uint8_t v) { SetU8(station_layout::kSwitchOnMinutes, v); }
  std::uint8_t RunOnMinutes() const { return U8(station_layout::kRunOnMinutes); }
  void SetRunOnMinutes(std::uint8_t v) { SetU8(station_layout::kRunOnMinutes, v); }

  // Precipitation alarm.
  std::uint8_t RainStartAlarm() const { return U8(station_layout::kRainStartAlarm); }
  void SetRainStartAlarm(std::uint8_t v) { SetU8(station_layout::kRainStartAlarm, v); }
  std::int16_t RainStartReset() const { return I16(station_layout::kRainStartReset); }
  void SetRainStartReset(std::int16_t v) { SetI16(station_layout::kRainStartReset, v); }
  std::uint8_t RainEndAlarm() const { return U8(station_layout::kRainEndAlarm); }
  void SetRainEndAlarm(std::uint8_t v) { SetU8(station_layout::kRainEndAlarm, v); }
  std::int16_t RainEndDelay() const { return I16(station_layout::kRainEndDelay); }
  void SetRainEndDelay(std::int16_t v) { SetI16(station_layout::kRainEndDelay, v); }
  std::uint8_t AmountAlarm1() const { return U8(station_layout::kAmountAlarm1); }
  void SetAmountAlarm1(std::uint8_t v) { SetU8(station_layout::kAmountAlarm1, v); }
  float Amount1() const { return F32(station_layout::kAmount1); }
  void SetAmount1(float v) { SetF32(station_layout::kAmount1, v); }
  std::int16_t Period1() const { return I16(station_layout::kPeriod1); }
  void SetPeriod1(std::int16_t v) { SetI16(station_layout::kPeriod1, v); }
  std::int16_t Reset1() const { return I16(station_layout::kReset1); }
  void SetReset1(std::int16_t v) { SetI16(station_layout::kReset1, v); }
  std::uint8_t AmountAlarm2() const { return U8(station_layout::kAmountAlarm2); }
  void SetAmountAlarm2(std::uint8_t v) { SetU8(station_layout::kAmountAlarm2, v); }
  float Amount2() const { return F32(station_layout::kAmount2); }
  void SetAmount2(float v) { SetF32(station_layout::kAmount2, v); }
  std::int16_t Period2() const { return I16(station_layout::kPeriod2); }
  void SetPeriod2(std::int16_t v) { SetI16(station_layout::kPeriod2, v); }
  std::int16_t Reset2() const { return I16(station_layout::kReset2); }
  void SetReset2(std::int16_t v) { SetI16(station_layout::kReset2, v); }
  std::uint8_t AlarmSystem() const { return U8(station_layout::kAlarmSystem); }
  void SetAlarmSystem(std::uint8_t v) { SetU8(station_layout::kAlarmSystem, v); }

  // Logger state as last read, and flags.
  std::string LoggerCode() const { return Text(station_layout::kLoggerCode, station_layout::kLoggerCodeWidth); }
  void SetLoggerCode(std::string_view v) { SetText(station_layout::kLoggerCode, station_layout::kLoggerCodeWidth, v); }
  std::uint8_t WriteProtected() const { return U8(station_layout::kWriteProtected); }
  void SetWriteProtected(std::uint8_t v) { SetU8(station_layout::kWriteProtected, v); }
  std::uint8_t SolarPlusCapable() const { return U8(station_layout::kSolarPlusCapable); }
  void SetSolarPlusCapable(std::uint8_t v) { SetU8(station_layout::kSolarPlusCapable, v); }
  std::uint8_t SolarPlus() const { return U8(station_layout::kSolarPlus); }
  void SetSolarPlus(std::uint8_t v) { SetU8(station_layout::kSolarPlus, v); }

  // Alarm modem.
  std::uint8_t SwitchOnPause() const { return U8(station_layout::kSwitchOnPause); }
  void SetSwitchOnPause(std::uint8_t v) { SetU8(station_layout::kSwitchOnPause, v); }
  std::uint8_t AlarmMaxConnectTime() const { return U8(station_layout::kAlarmMaxConnectTime); }
  void SetAlarmMaxConnectTime(std::uint8_t v) { SetU8(station_layout::kAlarmMaxConnectTime, v); }
  std::uint8_t AlarmConnectPause() const { return U8(station_layout::kAlarmConnectPause); }
  void SetAlarmConnectPause(std::uint8_t v) { SetU8(station_layout::kAlarmConnectPause, v); }
  std::uint8_t AlarmMaxRedial() const { return U8(station_layout::kAlarmMaxRedial); }
  void SetAlarmMaxRedial(std::uint8_t v) { SetU8(station_layout::kAlarmMaxRedial, v); }
  std::uint8_t AlarmCommandPause() const { return U8(station_layout::kAlarmCommandPause); }
  void SetAlarmCommandPause(std::uint8_t v) { SetU8(station_layout::kAlarmCommandPause, v); }
  std::uint8_t AlarmDialPause() const { return U8(station_layout::kAlarmDialPause); }
  void SetAlarmDialPause(std::uint8_t v) { SetU8(station_layout::kAlarmDialPause, v); }
  std::string AlarmModemReset() const { return Text(station_layout::kAlarmModemReset, station_layout::kAlarmModemWidth); }
  void SetAlarmModemReset(std::string_view v) { SetText(station_layout::kAlarmModemReset, station_layout::kAlarmModemWidth, v); }
  // Initialisation command n (1..3).
  std::string AlarmModemInit(int n) const { return Text(AlarmModemInitAt(n), station_layout::kAlarmModemWidth); }
  void SetAlarmModemInit(int n, std::string_view v) { SetText(AlarmModemInitAt(n), station_layout::kAlarmModemWidth, v); }
  std::string AlarmDialCommand() const { return Text(station_layout::kAlarmDialCommand, station_layout::kAlarmModemWidth); }
  void SetAlarmDialCommand(std::string_view v) { SetText(station_layout::kAlarmDialCommand, station_layout::kAlarmModemWidth, v); }
  std::string AlarmPhone1() const { return Text(station_layout::kAlarmPhone1, station_layout::kAlarmPhoneWidth); }
  void SetAlarmPhone1(std::string_view v) { SetText(station_layout::kAlarmPhone1, station_layout::kAlarmPhoneWidth, v); }
  std::string AlarmPhone2() const { return Text(station_layout::kAlarmPhone2, station_layout::kAlarmPhoneWidth); }
  void SetAlarmPhone2(std::string_view v) { SetText(station_layout::kAlarmPhone2, station_layout::kAlarmPhoneWidth, v); }
  std::uint8_t LoggerTypeCode() const { return U8(station_layout::kLoggerTypeCode); }
  void SetLoggerTypeCode(std::uint8_t v) { SetU8(station_layout::kLoggerTypeCode, v); }
  std::uint8_t LoggerByte126() const { return U8(station_layout::kLoggerByte126); }
  void SetLoggerByte126(std::uint8_t v) { SetU8(station_layout::kLoggerByte126, v); }
  std::uint8_t LoggerByte127() const { return U8(station_layout::kLoggerByte127); }
  void SetLoggerByte127(std::uint8_t v) { SetU8(station_layout::kLoggerByte127, v); }

  // Physical channels 0..24.
  std::string SensorName(int channel) const { return Text(ChannelAt(station_layout::kSensorName, station_layout::kSensorNameWidth, channel), station_layout::kSensorNameWidth); }
  void SetSensorName(int channel, std::string_view v) { SetText(ChannelAt(station_layout::kSensorName, station_layout::kSensorNameWidth, channel), station_layout::kSensorNameWidth, v); }
  std::string LcdName(int channel) const { return Text(ChannelAt(station_layout::kLcdName, station_layout::kLcdNameWidth, channel), station_layout::kLcdNameWidth); }
  void SetLcdName(int channel, std::string_view v) { SetText(ChannelAt(station_layout::kLcdName, station_layout::kLcdNameWidth, channel), station_layout::kLcdNameWidth, v); }
  std::uint8_t IntervalCode(int channel) const { return U8(ChannelAt(station_layout::kIntervalCode, 1, channel)); }
  void SetIntervalCode(int channel, std::uint8_t v) { SetU8(ChannelAt(station_layout::kIntervalCode, 1, channel), v); }
  std::uint8_t ExtraChannel(int channel) const { return U8(ChannelAt(station_layout::kExtraChannel, 1, channel)); }
  void SetExtraChannel(int channel, std::uint8_t v) { SetU8(ChannelAt(station_layout::kExtraChannel, 1, channel), v); }
  std::uint8_t WarmUp(int channel) const { return U8(ChannelAt(station_layout::kWarmUp, 1, channel)); }
  void SetWarmUp(int channel, std::uint8_t v) { SetU8(ChannelAt(station_layout::kWarmUp, 1, channel), v); }
  // Vector-mean partner of channel 1..24 as stored; VectorPartnerChannel reads values
  // above 24 as 0 (none), as the program uses them.
  std::uint8_t VectorPartner(int channel) const { return U8(station_layout::kVectorPartner + ArrayPosition(channel, 1, 24)); }
  void SetVectorPartner(int channel, std::uint8_t v) { SetU8(station_layout::kVectorPartner + ArrayPosition(channel, 1, 24), v); }
  int VectorPartnerChannel(int channel) const;

  // Virtual channels, index 0..9 (channel 25 + index).
  std::string VirtualName(int index) const { return Text(VirtualAt(station_layout::kVirtualName, station_layout::kVirtualNameWidth, index), station_layout::kVirtualNameWidth); }
  void SetVirtualName(int index, std::string_view v) { SetText(VirtualAt(station_layout::kVirtualName, station_layout::kVirtualNameWidth, index), station_layout::kVirtualNameWidth, v); }
  std::string VirtualDesignation(int index) const { return Text(VirtualAt(station_layout::kVirtualDesignation, station_layout::kVirtualDesignationWidth, index), station_layout::kVirtualDesignationWidth); }
  void SetVirtualDesignation(int index, std::string_view v) { SetText(VirtualAt(station_layout::kVirtualDesignation, station_layout::kVirtualDesignationWidth, index), station_layout::kVirtualDesignationWidth, v); }
  std::string VirtualShortName(int index) const { return Text(VirtualAt(station_layout::kVirtualShortName, station_layout::kVirtualShortNameWidth, index), station_layout::kVirtualShortNameWidth); }
  void SetVirtualShortName(int index, std::string_view v) { SetText(VirtualAt(station_layout::kVirtualShortName, station_layout::kVirtualShortNameWidth, index), station_layout::kVirtualShortNameWidth, v); }
  std::string VirtualUnit(int index) const { return Text(VirtualAt(station_layout::kVirtualUnit, station_layout::kVirtualUnitWidth, index), station_layout::kVirtualUnitWidth); }
  void SetVirtualUnit(int index, std::string_view v) { SetText(VirtualAt(station_layout::kVirtualUnit, station_layout::kVirtualUnitWidth, index), station_layout::kVirtualUnitWidth, v); }
  std::string VirtualPcTypeCode(int index) const { return Text(VirtualAt(station_layout::kVirtualPcTypeCode, 1, index), 1); }
  void SetVirtualPcTypeCode(int index, std::string_view v) { SetText(VirtualAt(station_layout::kVirtualPcTypeCode, 1, index), 1, v); }
  std::uint8_t VirtualDecimals(int index) const { return U8(VirtualAt(station_layout::kVirtualDecimals, 1, index)); }
  void SetVirtualDecimals(int index, std::uint8_t v) { SetU8(VirtualAt(station_layout::kVirtualDecimals, 1, index), v); }
  std::uint8_t VirtualProcessing(int index) const { return U8(VirtualAt(station_layout::kVirtualProcessing, 1, index)); }
  void SetVirtualProcessing(int index, std::uint8_t v) { SetU8(VirtualAt(station_layout::kVirtualProcessing, 1, index), v); }
  kelmos::VirtualFormula VirtualFormula(int index) const;
  void SetVirtualFormula(int index, const kelmos::VirtualFormula& formula);

  std::uint8_t SingleValues() const { return U8(station_layout::kSingleValues); }
  void SetSingleValues(std::uint8_t v) { SetU8(station_layout::kSingleValues, v); }
  // Pyranometer sensitivities, entries 1..16 (1..8 = channels 1..8, 9..16 = channels 13..20).
  float EmkTable(int entry) const { return F32(station_layout::kEmkTable + 4 * ArrayPosition(entry, 1, 16)); }
  void SetEmkTable(int entry, float v) { SetF32(station_layout::kEmkTable + 4 * ArrayPosition(entry, 1, 16), v); }
  std::int32_t EmkFlags(int entry) const { return I32(station_layout::kEmkFlags + 4 * ArrayPosition(entry, 1, 16)); }
  void SetEmkFlags(int entry, std::int32_t v) { SetI32(station_layout::kEmkFlags + 4 * ArrayPosition(entry, 1, 16), v); }

  // TCP serial port server.
  std::string HostName() const { return Text(station_layout::kHostName, station_layout::kHostNameWidth); }
  void SetHostName(std::string_view v) { SetText(station_layout::kHostName, station_layout::kHostNameWidth, v); }
  std::int32_t HostPort() const { return I32(station_layout::kHostPort); }
  void SetHostPort(std::int32_t v) { SetI32(station_layout::kHostPort, v); }

 private:
  static std::size_t AlarmModemInitAt(int n) {
    return station_layout::kAlarmModemInit + station_layout::kAlarmModemWidth * ArrayPosition(n, 1, 3);
  }
  static std::size_t ChannelAt(std::size_t base, std::size_t width, int channel) {
    return base + width * ArrayPosition(channel, 0, kPhysicalChannels);
  }
  static std::size_t VirtualAt(std::size_t base, std::size_t width, int index) {
    return base + width * ArrayPosition(index, 0, kVirtualChannels);
  }
};
static_assert(StationRecord::kSize == 4374);
static_assert(VirtualFormula::kSize == 155);
static_assert(station_layout::kVirtualFormula + 10 * VirtualFormula::kSize == station_layout::kSingleValues);

// Sets every field to its default and LastConfigTime to the clock's local time (whole
// seconds). HostName, HostPort, ReservedLink and the reserved byte 134 keep their bytes.
void Init_Station(StationRecord& station, Clock& clock);
// Copies the PC-side link settings: PcPort, PcBaud, PcHandshake, ConnectionKind,
// TimeoutIndex, MaxErrors, ModemPhone, MaxConnectTime, ConnectPause, MaxRedial,
// HostName, HostPort and ReservedLink. Nothing else of the target changes.
void Copy_Station_Link(const StationRecord& source, StationRecord& target);

// How the editors map a list position to a stored value: value = first + position * step.
struct ListRule {
  int first;
  int step;
  constexpr int ValueAt(int position) const { return first + position * step; }
  constexpr int PositionOf(int value) const { return (value - first) / step; }
};
inline constexpr ListRule kAlarmCommandPauseList{1, 1};  // 1..15 s
inline constexpr ListRule kAlarmDialPauseList{30, 1};    // 30..60 s
inline constexpr ListRule kSwitchOnPauseList{5, 1};      // 5..240 s
inline constexpr ListRule kSwitchOnMinutesList{1, 1};    // 1..240 min
inline constexpr ListRule kRunOnMinutesList{1, 1};       // 1..60 min
inline constexpr ListRule kSwitchOnHourList{0, 1};       // 0..23 h
inline constexpr ListRule kIntervalCodeList{3, 1};       // codes 3..6
// RainStartReset, RainEndDelay, Period1/2, Reset1/2: minutes 10..1440.
inline constexpr ListRule kAlarmMinutesList{10, 10};
// TimeoutIndex stores the list position itself; the list shows position + 1 seconds.
inline constexpr ListRule kTimeoutList{0, 1};

// WarmUp: positions 0..48 are 2..50 s, the last position 49 is "permanent On" (255).
inline constexpr int kWarmUpPermanent = 255;
inline constexpr int kWarmUpLastPosition = 49;
constexpr int WarmUpAtPosition(int position) {
  return position >= kWarmUpLastPosition ? kWarmUpPermanent : position + 2;
}
// A never-edited 0 shows as 2 s (position 0); 255 at the last position.
constexpr int WarmUpPosition(int stored) {
  if (stored == kWarmUpPermanent) return kWarmUpLastPosition;
  if (stored < 2) return 0;
  return stored - 2 < kWarmUpLastPosition ? stored - 2 : kWarmUpLastPosition - 1;
}

}  // namespace kelmos
