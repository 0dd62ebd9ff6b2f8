/*
 * Lays out the fixed 4374-byte station record as a table of named fields. Each field has an offset
 * and a width, and array fields also have an entry count and a first index. One getter and setter
 * per field reads or writes the record's byte array through FixedRecord's Get and Set keyed by
 * that table entry. kFields lists the fields in layout order, and static_asserts check at build
 * time that they tile the record with no gap or overlap. VirtualFormula is a nested 155-byte
 * layout held ten times inside the station. The free functions and list rules below give defaults,
 * link copying, change detection and the mapping between editor list positions and stored values.
 */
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
// Virtual channels follow the physical ones in one numbering: channel 25 is virtual index 0 and
// channel 34 is index 9.
inline constexpr int kVirtualChannels = 10;
inline constexpr int kFirstVirtualChannel = 25;
// 35 is one past the last channel number, so IsVirtualChannel and ChannelCaption treat 35 and
// above as no channel.
inline constexpr int kChannelCount = kPhysicalChannels + kVirtualChannels;

// Channel of input c (1..12) of measuring module m (1 or 2).
constexpr int ModuleChannel(int module, int input) { return (module - 1) * 12 + input; }
// Example: 24 is false as the last physical channel, 25 and 34 are true, and 35 is false.
constexpr bool IsVirtualChannel(int channel) {
  return channel >= kFirstVirtualChannel && channel < kChannelCount;
}
// "Reed", "A 1".."A 8", "D 1".."D 4" (twice), "25 / 1".."34 / 10"; empty outside 0..34.
std::string ChannelCaption(int channel);

// Formula of one virtual channel, 155 bytes; also the logger's virtual channel record.
struct VirtualFormula : FixedRecord<155> {
  // Operands "#0".."#4": 0 none, 1..24 physical channel, 25..34 virtual channel 1..10.
  static constexpr FieldInfo kOperandSensors = U8Field("OperandSensors", 0).Entries(5);
  // Five 4-byte floats fill offsets 5..24, so the formula code lands at byte 25 right after them.
  static constexpr FieldInfo kConstants = F32Field("Constants", 5).Entries(5);  // constants "#5".."#9"
  static constexpr FieldInfo kFormulaCode = U8Field("FormulaCode", 25);
  // 26 + 129 = 155, so the text field closes the record.
  static constexpr FieldInfo kFreeFormula = CTextField("FreeFormula", 26, 129);  // NUL-terminated text
  // Must stay in layout order, since FieldsTileRecord below walks the fields in this order against
  // the 155-byte size.
  static constexpr std::array kFields = {kOperandSensors, kConstants, kFormulaCode, kFreeFormula};
  // 129 - 1 = 128: the field width less the one byte the terminating NUL needs.
  static constexpr std::size_t kMaxFreeFormula = kFreeFormula.width - 1;

  // Operand i (0..4).
  auto OperandSensor(int i) const { return Get<kOperandSensors>(i); }
  // i picks the operand slot 0..4. The byte uses the channel numbering of kOperandSensors, so a
  // virtual operand is stored as its full channel number 25..34, not as its index.
  void SetOperandSensor(int i, FieldArg<kOperandSensors> channel) { Set<kOperandSensors>(i, channel); }
  auto Constant(int i) const { return Get<kConstants>(i); }
  // Constant i (0..4) is operand "#(5 + i)"; for example, i = 2 is "#7".
  void SetConstant(int i, FieldArg<kConstants> v) { Set<kConstants>(i, v); }
  auto FormulaCode() const { return Get<kFormulaCode>(); }
  void SetFormulaCode(FieldArg<kFormulaCode> v) { Set<kFormulaCode>(v); }
  // The formula text up to its NUL (at most 128 characters), as UTF-8.
  auto FreeFormula() const { return Get<kFreeFormula>(); }
  // Stores at most 128 characters, the NUL after them and zeros to the end of the field.
  void SetFreeFormula(FieldArg<kFreeFormula> utf8) { Set<kFreeFormula>(utf8); }
};
// Fails the build when an offset or width above is changed without shifting the fields that follow
// it.
static_assert(FieldsTileRecord<VirtualFormula::kFields, VirtualFormula::kSize>());

// The fields of the stored layout, in layout order; kFields lists them all. Array fields
// are numbered as the accessors take them: channels 0..24, virtual channels 0..9 (channel
// 25 + index), the other arrays from 1 where the table says so.
struct StationRecord : FixedRecord<4374> {
  // Key returns these 32 raw bytes, so every byte of the field takes part in the key, including
  // those after the name's text.
  static constexpr FieldInfo kName = TextField("Name", 0, 32);
  static constexpr FieldInfo kStationNumber = I16Field("StationNumber", 32);
  static constexpr FieldInfo kConfiguredStationNumber = I16Field("ConfiguredStationNumber", 34);
  static constexpr FieldInfo kSerialNumber = TextField("SerialNumber", 36, 12);
  // 8 bytes (48..55) holding a day count with its fraction. NormaliseAsShown rounds it via ×86400
  // to whole seconds, so half a day plus 0.4 s becomes exactly 43200 s.
  static constexpr FieldInfo kLastConfigTime = DateField("LastConfigTime", 48);
  // NormaliseAsShown treats 3 as the alarm mode and then clears the mean interval, extremes and
  // relay settings. Station type 0 lists five modes (0..4) and any other type lists two.
  static constexpr FieldInfo kOperatingMode = U8Field("OperatingMode", 56);
  // NormaliseAsShown writes 255 here and Init_Station writes 0; neither keeps what was stored.
  static constexpr FieldInfo kTimeHandling = U8Field("TimeHandling", 57);
  static constexpr FieldInfo kMeanInterval = U8Field("MeanInterval", 58);
  static constexpr FieldInfo kStoreExtremes = U8Field("StoreExtremes", 59);
  // A 4-byte integer although its list offers three entries (0..2). NormaliseAsShown clears
  // channel rows 1..24 for type 0 and rows 13..24 for type 1.
  static constexpr FieldInfo kStationType = I32Field("StationType", 60);
  static constexpr FieldInfo kPcPort = I32Field("PcPort", 64);
  static constexpr FieldInfo kPcBaud = I32Field("PcBaud", 68);
  static constexpr FieldInfo kPcHandshake = U8Field("PcHandshake", 72);
  // Starts at the odd offset 73 because PcHandshake before it is one byte; the layout has no
  // alignment padding between fields.
  static constexpr FieldInfo kConnectionKind = I32Field("ConnectionKind", 73);
  // Holds a list position, not seconds (see kTimeoutList), so the default 10 shows as 11 s.
  static constexpr FieldInfo kTimeoutIndex = I32Field("TimeoutIndex", 77);
  static constexpr FieldInfo kMaxErrors = I32Field("MaxErrors", 81);
  static constexpr FieldInfo kModemPhone = TextField("ModemPhone", 85, 20);
  static constexpr FieldInfo kMaxConnectTime = I32Field("MaxConnectTime", 105);
  static constexpr FieldInfo kConnectPause = I32Field("ConnectPause", 109);
  static constexpr FieldInfo kMaxRedial = I32Field("MaxRedial", 113);
  static constexpr FieldInfo kCom1Baud = I32Field("Com1Baud", 117);
  static constexpr FieldInfo kCom1BaudInLogger = I32Field("Com1BaudInLogger", 121);
  static constexpr FieldInfo kCom1Handshake = U8Field("Com1Handshake", 125);
  static constexpr FieldInfo kCom2Baud = I32Field("Com2Baud", 126);
  static constexpr FieldInfo kCom2BaudInLogger = I32Field("Com2BaudInLogger", 130);
  static constexpr FieldInfo kReserved = U8Field("Reserved", 134);  // never written
  // When it is 0, NormaliseAsShown forces SwitchInterval to 0; in alarm operating mode both are
  // forced to 0 along with the switch-on hour.
  static constexpr FieldInfo kRelayMode = U8Field("RelayMode", 135);
  static constexpr FieldInfo kSwitchInterval = U8Field("SwitchInterval", 136);
  static constexpr FieldInfo kSwitchOnHour = U8Field("SwitchOnHour", 137);
  static constexpr FieldInfo kSwitchOnMinutes = U8Field("SwitchOnMinutes", 138);
  static constexpr FieldInfo kRunOnMinutes = U8Field("RunOnMinutes", 139);
  static constexpr FieldInfo kRainStartAlarm = U8Field("RainStartAlarm", 140);
  // Minutes on the 10-minute alarm list (10..1440). It is 2 bytes wide because 1440 does not fit
  // in one.
  static constexpr FieldInfo kRainStartReset = I16Field("RainStartReset", 141);
  static constexpr FieldInfo kRainEndAlarm = U8Field("RainEndAlarm", 143);
  static constexpr FieldInfo kRainEndDelay = I16Field("RainEndDelay", 144);
  static constexpr FieldInfo kAmountAlarm1 = U8Field("AmountAlarm1", 146);
  // Read back rounded to one decimal and raised to at least 0.1, so 0.04 becomes 0.1 and 2.36
  // becomes 2.4.
  static constexpr FieldInfo kAmount1 = F32Field("Amount1", 147);
  static constexpr FieldInfo kPeriod1 = I16Field("Period1", 151);
  static constexpr FieldInfo kReset1 = I16Field("Reset1", 153);
  static constexpr FieldInfo kAmountAlarm2 = U8Field("AmountAlarm2", 155);
  static constexpr FieldInfo kAmount2 = F32Field("Amount2", 156);
  static constexpr FieldInfo kPeriod2 = I16Field("Period2", 160);
  static constexpr FieldInfo kReset2 = I16Field("Reset2", 162);
  static constexpr FieldInfo kAlarmSystem = U8Field("AlarmSystem", 164);
  // NormaliseAsShown zeroes this field along with LoggerTypeCode, LoggerByte126, LoggerByte127,
  // ReservedLink and Reserved.
  static constexpr FieldInfo kLoggerCode = TextField("LoggerCode", 165, 6);
  // Check-box bytes such as this one read back as 1 only if they held exactly 1; any other value,
  // for example 255, becomes 0.
  static constexpr FieldInfo kWriteProtected = U8Field("WriteProtected", 171);
  static constexpr FieldInfo kSolarPlusCapable = U8Field("SolarPlusCapable", 172);
  static constexpr FieldInfo kSolarPlus = U8Field("SolarPlus", 173);
  // Listed as 5..240 s, 236 entries; a stored value outside that range reads back as the list's
  // "nothing chosen".
  static constexpr FieldInfo kSwitchOnPause = U8Field("SwitchOnPause", 174);
  static constexpr FieldInfo kAlarmMaxConnectTime = U8Field("AlarmMaxConnectTime", 175);
  static constexpr FieldInfo kAlarmConnectPause = U8Field("AlarmConnectPause", 176);
  static constexpr FieldInfo kAlarmMaxRedial = U8Field("AlarmMaxRedial", 177);
  static constexpr FieldInfo kAlarmCommandPause = U8Field("AlarmCommandPause", 178);
  static constexpr FieldInfo kAlarmDialPause = U8Field("AlarmDialPause", 179);
  static constexpr FieldInfo kAlarmModemReset = TextField("AlarmModemReset", 180, 31);
  // Three 31-byte commands numbered 1..3. Entry 1 starts at 211 and entry 3 at 211 + 2·31 = 273,
  // and they end at 304 where the dial command starts.
  static constexpr FieldInfo kAlarmModemInit = TextField("AlarmModemInit", 211, 31).Entries(3, 1);
  static constexpr FieldInfo kAlarmDialCommand = TextField("AlarmDialCommand", 304, 31);
  static constexpr FieldInfo kAlarmPhone1 = TextField("AlarmPhone1", 335, 20);
  static constexpr FieldInfo kAlarmPhone2 = TextField("AlarmPhone2", 355, 20);
  static constexpr FieldInfo kLoggerTypeCode = U8Field("LoggerTypeCode", 375);
  static constexpr FieldInfo kLoggerByte126 = U8Field("LoggerByte126", 376);
  static constexpr FieldInfo kLoggerByte127 = U8Field("LoggerByte127", 377);
  // 25 names of 32 bytes each. Channel c starts at 378 + 32·c, so channel 24 starts at 1146 and
  // the field ends at 1178 where LcdName begins.
  static constexpr FieldInfo kSensorName = TextField("SensorName", 378, 32).Entries(kPhysicalChannels);
  static constexpr FieldInfo kLcdName = TextField("LcdName", 1178, 16).Entries(kPhysicalChannels);
  // Codes 3..6 are listed for channels 1..24. NormaliseAsShown stores 2 for channel 0, and rows
  // that the station type hides get 3.
  static constexpr FieldInfo kIntervalCode = U8Field("IntervalCode", 1578).Entries(kPhysicalChannels);
  // Channels 1..24 list 0..3; channel 0 is set to 255 on read-back, which lies outside any list.
  static constexpr FieldInfo kExtraChannel = U8Field("ExtraChannel", 1603).Entries(kPhysicalChannels);
  // Seconds, or 255 for permanent. Read-back folds odd values through WarmUpPosition and fixes
  // channel 0 at 1.
  static constexpr FieldInfo kWarmUp = U8Field("WarmUp", 1628).Entries(kPhysicalChannels);
  // 24 entries numbered 1..24, so channel 0 has no partner byte and the field ends at 1653 + 24 =
  // 1677.
  static constexpr FieldInfo kVectorPartner = U8Field("VectorPartner", 1653).Entries(24, 1);
  // Ten 32-byte names starting at 1677 + 32·index; ChannelAssignmentChanged compares them together
  // with the sensor names.
  static constexpr FieldInfo kVirtualName = TextField("VirtualName", 1677, 32).Entries(kVirtualChannels);
  static constexpr FieldInfo kVirtualDesignation = TextField("VirtualDesignation", 1997, 32).Entries(kVirtualChannels);
  static constexpr FieldInfo kVirtualShortName = TextField("VirtualShortName", 2317, 16).Entries(kVirtualChannels);
  static constexpr FieldInfo kVirtualUnit = TextField("VirtualUnit", 2477, 6).Entries(kVirtualChannels);
  // A one-byte text per virtual channel, which Init_Station sets to "-".
  static constexpr FieldInfo kVirtualPcTypeCode = TextField("VirtualPcTypeCode", 2537, 1).Entries(kVirtualChannels);
  static constexpr FieldInfo kVirtualDecimals = U8Field("VirtualDecimals", 2547).Entries(kVirtualChannels);
  static constexpr FieldInfo kVirtualProcessing = U8Field("VirtualProcessing", 2557).Entries(kVirtualChannels);
  // Ten copies of the 155-byte VirtualFormula layout, 1550 bytes running from 2567 to 4117; whole
  // entries are copied in and out by VirtualFormula and SetVirtualFormula.
  static constexpr FieldInfo kVirtualFormula =
      NestedField("VirtualFormula", 2567, kelmos::VirtualFormula::kFields, kelmos::VirtualFormula::kSize)
          .Entries(kVirtualChannels);
  static constexpr FieldInfo kSingleValues = U8Field("SingleValues", 4117);
  // Pyranometer sensitivities, entries 1..16 (1..8 = channels 1..8, 9..16 = channels 13..20).
  static constexpr FieldInfo kEmkTable = F32Field("EmkTable", 4118).Entries(16, 1);
  // One 4-byte flag per sensitivity, numbered 1..16 like EmkTable; 4182 + 64 = 4246, where
  // HostName starts.
  static constexpr FieldInfo kEmkFlags = I32Field("EmkFlags", 4182).Entries(16, 1);
  // HostName, HostPort and ReservedLink make up the last 128 bytes (4246..4373). Copy_Station_Link
  // copies this tail whole and Init_Station leaves it as it is.
  static constexpr FieldInfo kHostName = TextField("HostName", 4246, 60);
  static constexpr FieldInfo kHostPort = I32Field("HostPort", 4306);
  static constexpr FieldInfo kReservedLink = TextField("ReservedLink", 4310, 64);  // never shown

  // clang-format off
  static constexpr std::array kFields = {
      kName, kStationNumber, kConfiguredStationNumber, kSerialNumber, kLastConfigTime, kOperatingMode, kTimeHandling,
      kMeanInterval, kStoreExtremes, kStationType, kPcPort, kPcBaud, kPcHandshake, kConnectionKind, kTimeoutIndex,
      kMaxErrors, kModemPhone, kMaxConnectTime, kConnectPause, kMaxRedial, kCom1Baud, kCom1BaudInLogger,
      kCom1Handshake, kCom2Baud, kCom2BaudInLogger, kReserved, kRelayMode, kSwitchInterval, kSwitchOnHour,
      kSwitchOnMinutes, kRunOnMinutes, kRainStartAlarm, kRainStartReset, kRainEndAlarm, kRainEndDelay, kAmountAlarm1,
      kAmount1, kPeriod1, kReset1, kAmountAlarm2, kAmount2, kPeriod2, kReset2, kAlarmSystem, kLoggerCode,
      kWriteProtected, kSolarPlusCapable, kSolarPlus, kSwitchOnPause, kAlarmMaxConnectTime, kAlarmConnectPause,
      kAlarmMaxRedial, kAlarmCommandPause, kAlarmDialPause, kAlarmModemReset, kAlarmModemInit, kAlarmDialCommand,
      kAlarmPhone1, kAlarmPhone2, kLoggerTypeCode, kLoggerByte126, kLoggerByte127, kSensorName, kLcdName,
      kIntervalCode, kExtraChannel, kWarmUp, kVectorPartner, kVirtualName, kVirtualDesignation, kVirtualShortName,
      kVirtualUnit, kVirtualPcTypeCode, kVirtualDecimals, kVirtualProcessing, kVirtualFormula, kSingleValues,
      kEmkTable, kEmkFlags, kHostName, kHostPort, kReservedLink
  };
  // clang-format on

  ByteView Key() const { return ByteView(bytes).first(kName.width); }

  // Each accessor pair reaches its bytes only through its table entry, so moving a field's offset
  // above moves its accessors with it.
  auto Name() const { return Get<kName>(); }
  void SetName(FieldArg<kName> v) { Set<kName>(v); }
  auto StationNumber() const { return Get<kStationNumber>(); }
  void SetStationNumber(FieldArg<kStationNumber> v) { Set<kStationNumber>(v); }
  auto ConfiguredStationNumber() const { return Get<kConfiguredStationNumber>(); }
  void SetConfiguredStationNumber(FieldArg<kConfiguredStationNumber> v) { Set<kConfiguredStationNumber>(v); }
  auto SerialNumber() const { return Get<kSerialNumber>(); }
  void SetSerialNumber(FieldArg<kSerialNumber> v) { Set<kSerialNumber>(v); }
  auto LastConfigTime() const { return Get<kLastConfigTime>(); }
  void SetLastConfigTime(FieldArg<kLastConfigTime> v) { Set<kLastConfigTime>(v); }
  auto OperatingMode() const { return Get<kOperatingMode>(); }
  void SetOperatingMode(FieldArg<kOperatingMode> v) { Set<kOperatingMode>(v); }
  auto TimeHandling() const { return Get<kTimeHandling>(); }
  void SetTimeHandling(FieldArg<kTimeHandling> v) { Set<kTimeHandling>(v); }
  auto MeanInterval() const { return Get<kMeanInterval>(); }
  void SetMeanInterval(FieldArg<kMeanInterval> v) { Set<kMeanInterval>(v); }
  auto StoreExtremes() const { return Get<kStoreExtremes>(); }
  void SetStoreExtremes(FieldArg<kStoreExtremes> v) { Set<kStoreExtremes>(v); }
  auto StationType() const { return Get<kStationType>(); }
  // Changing the type does not clear any channel rows here; NormaliseAsShown clears them according
  // to the type.
  void SetStationType(FieldArg<kStationType> v) { Set<kStationType>(v); }

  // PC link.
  auto PcPort() const { return Get<kPcPort>(); }
  // PcPort opens the 53-byte run 64..116 that Copy_Station_Link copies between stations.
  void SetPcPort(FieldArg<kPcPort> v) { Set<kPcPort>(v); }
  auto PcBaud() const { return Get<kPcBaud>(); }
  void SetPcBaud(FieldArg<kPcBaud> v) { Set<kPcBaud>(v); }
  auto PcHandshake() const { return Get<kPcHandshake>(); }
  void SetPcHandshake(FieldArg<kPcHandshake> v) { Set<kPcHandshake>(v); }
  auto ConnectionKind() const { return Get<kConnectionKind>(); }
  void SetConnectionKind(FieldArg<kConnectionKind> v) { Set<kConnectionKind>(v); }
  auto TimeoutIndex() const { return Get<kTimeoutIndex>(); }
  void SetTimeoutIndex(FieldArg<kTimeoutIndex> v) { Set<kTimeoutIndex>(v); }
  auto MaxErrors() const { return Get<kMaxErrors>(); }
  void SetMaxErrors(FieldArg<kMaxErrors> v) { Set<kMaxErrors>(v); }
  auto ModemPhone() const { return Get<kModemPhone>(); }
  void SetModemPhone(FieldArg<kModemPhone> v) { Set<kModemPhone>(v); }
  auto MaxConnectTime() const { return Get<kMaxConnectTime>(); }
  void SetMaxConnectTime(FieldArg<kMaxConnectTime> v) { Set<kMaxConnectTime>(v); }
  auto ConnectPause() const { return Get<kConnectPause>(); }
  void SetConnectPause(FieldArg<kConnectPause> v) { Set<kConnectPause>(v); }
  auto MaxRedial() const { return Get<kMaxRedial>(); }
  // MaxRedial ends that run at 117, where Com1Baud begins; Com1Baud is not copied.
  void SetMaxRedial(FieldArg<kMaxRedial> v) { Set<kMaxRedial>(v); }

  // Logger interfaces.
  auto Com1Baud() const { return Get<kCom1Baud>(); }
  // Only Com1Baud is on a page list (positions 0..2); Com1BaudInLogger passes NormaliseAsShown
  // unchanged.
  void SetCom1Baud(FieldArg<kCom1Baud> v) { Set<kCom1Baud>(v); }
  auto Com1BaudInLogger() const { return Get<kCom1BaudInLogger>(); }
  void SetCom1BaudInLogger(FieldArg<kCom1BaudInLogger> v) { Set<kCom1BaudInLogger>(v); }
  auto Com1Handshake() const { return Get<kCom1Handshake>(); }
  void SetCom1Handshake(FieldArg<kCom1Handshake> v) { Set<kCom1Handshake>(v); }
  auto Com2Baud() const { return Get<kCom2Baud>(); }
  void SetCom2Baud(FieldArg<kCom2Baud> v) { Set<kCom2Baud>(v); }
  auto Com2BaudInLogger() const { return Get<kCom2BaudInLogger>(); }
  void SetCom2BaudInLogger(FieldArg<kCom2BaudInLogger> v) { Set<kCom2BaudInLogger>(v); }

  // Modem switching relay.
  auto RelayMode() const { return Get<kRelayMode>(); }
  void SetRelayMode(FieldArg<kRelayMode> v) { Set<kRelayMode>(v); }
  auto SwitchInterval() const { return Get<kSwitchInterval>(); }
  void SetSwitchInterval(FieldArg<kSwitchInterval> v) { Set<kSwitchInterval>(v); }
  auto SwitchOnHour() const { return Get<kSwitchOnHour>(); }
  void SetSwitchOnHour(FieldArg<kSwitchOnHour> v) { Set<kSwitchOnHour>(v); }
  auto SwitchOnMinutes() const { return Get<kSwitchOnMinutes>(); }
  // Listed 1..240 min; alarm operating mode resets it to 1, the first entry of the list.
  void SetSwitchOnMinutes(FieldArg<kSwitchOnMinutes> v) { Set<kSwitchOnMinutes>(v); }
  auto RunOnMinutes() const { return Get<kRunOnMinutes>(); }
  void SetRunOnMinutes(FieldArg<kRunOnMinutes> v) { Set<kRunOnMinutes>(v); }

  // Precipitation alarm.
  auto RainStartAlarm() const { return Get<kRainStartAlarm>(); }
  void SetRainStartAlarm(FieldArg<kRainStartAlarm> v) { Set<kRainStartAlarm>(v); }
  auto RainStartReset() const { return Get<kRainStartReset>(); }
  void SetRainStartReset(FieldArg<kRainStartReset> v) { Set<kRainStartReset>(v); }
  auto RainEndAlarm() const { return Get<kRainEndAlarm>(); }
  void SetRainEndAlarm(FieldArg<kRainEndAlarm> v) { Set<kRainEndAlarm>(v); }
  auto RainEndDelay() const { return Get<kRainEndDelay>(); }
  void SetRainEndDelay(FieldArg<kRainEndDelay> v) { Set<kRainEndDelay>(v); }
  auto AmountAlarm1() const { return Get<kAmountAlarm1>(); }
  void SetAmountAlarm1(FieldArg<kAmountAlarm1> v) { Set<kAmountAlarm1>(v); }
  auto Amount1() const { return Get<kAmount1>(); }
  void SetAmount1(FieldArg<kAmount1> v) { Set<kAmount1>(v); }
  auto Period1() const { return Get<kPeriod1>(); }
  void SetPeriod1(FieldArg<kPeriod1> v) { Set<kPeriod1>(v); }
  auto Reset1() const { return Get<kReset1>(); }
  void SetReset1(FieldArg<kReset1> v) { Set<kReset1>(v); }
  auto AmountAlarm2() const { return Get<kAmountAlarm2>(); }
  void SetAmountAlarm2(FieldArg<kAmountAlarm2> v) { Set<kAmountAlarm2>(v); }
  auto Amount2() const { return Get<kAmount2>(); }
  void SetAmount2(FieldArg<kAmount2> v) { Set<kAmount2>(v); }
  auto Period2() const { return Get<kPeriod2>(); }
  void SetPeriod2(FieldArg<kPeriod2> v) { Set<kPeriod2>(v); }
  auto Reset2() const { return Get<kReset2>(); }
  void SetReset2(FieldArg<kReset2> v) { Set<kReset2>(v); }
  auto AlarmSystem() const { return Get<kAlarmSystem>(); }
  void SetAlarmSystem(FieldArg<kAlarmSystem> v) { Set<kAlarmSystem>(v); }

  // Logger state as last read, and flags.
  auto LoggerCode() const { return Get<kLoggerCode>(); }
  void SetLoggerCode(FieldArg<kLoggerCode> v) { Set<kLoggerCode>(v); }
  auto WriteProtected() const { return Get<kWriteProtected>(); }
  void SetWriteProtected(FieldArg<kWriteProtected> v) { Set<kWriteProtected>(v); }
  auto SolarPlusCapable() const { return Get<kSolarPlusCapable>(); }
  void SetSolarPlusCapable(FieldArg<kSolarPlusCapable> v) { Set<kSolarPlusCapable>(v); }
  auto SolarPlus() const { return Get<kSolarPlus>(); }
  // SolarPlus is read back as a check box, while SolarPlusCapable is not touched by
  // NormaliseAsShown.
  void SetSolarPlus(FieldArg<kSolarPlus> v) { Set<kSolarPlus>(v); }

  // Alarm modem.
  auto SwitchOnPause() const { return Get<kSwitchOnPause>(); }
  void SetSwitchOnPause(FieldArg<kSwitchOnPause> v) { Set<kSwitchOnPause>(v); }
  auto AlarmMaxConnectTime() const { return Get<kAlarmMaxConnectTime>(); }
  void SetAlarmMaxConnectTime(FieldArg<kAlarmMaxConnectTime> v) { Set<kAlarmMaxConnectTime>(v); }
  auto AlarmConnectPause() const { return Get<kAlarmConnectPause>(); }
  void SetAlarmConnectPause(FieldArg<kAlarmConnectPause> v) { Set<kAlarmConnectPause>(v); }
  auto AlarmMaxRedial() const { return Get<kAlarmMaxRedial>(); }
  void SetAlarmMaxRedial(FieldArg<kAlarmMaxRedial> v) { Set<kAlarmMaxRedial>(v); }
  auto AlarmCommandPause() const { return Get<kAlarmCommandPause>(); }
  void SetAlarmCommandPause(FieldArg<kAlarmCommandPause> v) { Set<kAlarmCommandPause>(v); }
  auto AlarmDialPause() const { return Get<kAlarmDialPause>(); }
  void SetAlarmDialPause(FieldArg<kAlarmDialPause> v) { Set<kAlarmDialPause>(v); }
  auto AlarmModemReset() const { return Get<kAlarmModemReset>(); }
  void SetAlarmModemReset(FieldArg<kAlarmModemReset> v) { Set<kAlarmModemReset>(v); }
  // Initialisation command n (1..3).
  auto AlarmModemInit(int n) const { return Get<kAlarmModemInit>(n); }
  // n counts from 1, matching Init_Station's calls with 1, 2 and 3.
  void SetAlarmModemInit(int n, FieldArg<kAlarmModemInit> v) { Set<kAlarmModemInit>(n, v); }
  auto AlarmDialCommand() const { return Get<kAlarmDialCommand>(); }
  void SetAlarmDialCommand(FieldArg<kAlarmDialCommand> v) { Set<kAlarmDialCommand>(v); }
  auto AlarmPhone1() const { return Get<kAlarmPhone1>(); }
  void SetAlarmPhone1(FieldArg<kAlarmPhone1> v) { Set<kAlarmPhone1>(v); }
  auto AlarmPhone2() const { return Get<kAlarmPhone2>(); }
  void SetAlarmPhone2(FieldArg<kAlarmPhone2> v) { Set<kAlarmPhone2>(v); }
  auto LoggerTypeCode() const { return Get<kLoggerTypeCode>(); }
  void SetLoggerTypeCode(FieldArg<kLoggerTypeCode> v) { Set<kLoggerTypeCode>(v); }
  auto LoggerByte126() const { return Get<kLoggerByte126>(); }
  void SetLoggerByte126(FieldArg<kLoggerByte126> v) { Set<kLoggerByte126>(v); }
  auto LoggerByte127() const { return Get<kLoggerByte127>(); }
  void SetLoggerByte127(FieldArg<kLoggerByte127> v) { Set<kLoggerByte127>(v); }

  // Physical channels 0..24.
  auto SensorName(int channel) const { return Get<kSensorName>(channel); }
  // On read-back an empty name becomes "---", the same text that hidden rows receive.
  void SetSensorName(int channel, FieldArg<kSensorName> v) { Set<kSensorName>(channel, v); }
  auto LcdName(int channel) const { return Get<kLcdName>(channel); }
  void SetLcdName(int channel, FieldArg<kLcdName> v) { Set<kLcdName>(channel, v); }
  auto IntervalCode(int channel) const { return Get<kIntervalCode>(channel); }
  void SetIntervalCode(int channel, FieldArg<kIntervalCode> v) { Set<kIntervalCode>(channel, v); }
  auto ExtraChannel(int channel) const { return Get<kExtraChannel>(channel); }
  void SetExtraChannel(int channel, FieldArg<kExtraChannel> v) { Set<kExtraChannel>(channel, v); }
  auto WarmUp(int channel) const { return Get<kWarmUp>(channel); }
  void SetWarmUp(int channel, FieldArg<kWarmUp> v) { Set<kWarmUp>(channel, v); }
  // Vector-mean partner of channel 1..24 as stored; VectorPartnerChannel reads values
  // above 24 as 0 (none), as the program uses them.
  auto VectorPartner(int channel) const { return Get<kVectorPartner>(channel); }
  void SetVectorPartner(int channel, FieldArg<kVectorPartner> v) { Set<kVectorPartner>(channel, v); }
  // Example: a stored 30 gives 0 and 24 stays 24; the stored byte is not changed here, whereas
  // NormaliseAsShown writes the 0 back.
  int VectorPartnerChannel(int channel) const;

  // Virtual channels, index 0..9 (channel 25 + index).
  auto VirtualName(int index) const { return Get<kVirtualName>(index); }
  void SetVirtualName(int index, FieldArg<kVirtualName> v) { Set<kVirtualName>(index, v); }
  auto VirtualDesignation(int index) const { return Get<kVirtualDesignation>(index); }
  void SetVirtualDesignation(int index, FieldArg<kVirtualDesignation> v) { Set<kVirtualDesignation>(index, v); }
  auto VirtualShortName(int index) const { return Get<kVirtualShortName>(index); }
  void SetVirtualShortName(int index, FieldArg<kVirtualShortName> v) { Set<kVirtualShortName>(index, v); }
  auto VirtualUnit(int index) const { return Get<kVirtualUnit>(index); }
  void SetVirtualUnit(int index, FieldArg<kVirtualUnit> v) { Set<kVirtualUnit>(index, v); }
  auto VirtualPcTypeCode(int index) const { return Get<kVirtualPcTypeCode>(index); }
  void SetVirtualPcTypeCode(int index, FieldArg<kVirtualPcTypeCode> v) { Set<kVirtualPcTypeCode>(index, v); }
  auto VirtualDecimals(int index) const { return Get<kVirtualDecimals>(index); }
  void SetVirtualDecimals(int index, FieldArg<kVirtualDecimals> v) { Set<kVirtualDecimals>(index, v); }
  auto VirtualProcessing(int index) const { return Get<kVirtualProcessing>(index); }
  void SetVirtualProcessing(int index, FieldArg<kVirtualProcessing> v) { Set<kVirtualProcessing>(index, v); }
  // Returns a copy, so editing it changes nothing in the station until SetVirtualFormula writes it
  // back.
  kelmos::VirtualFormula VirtualFormula(int index) const;
  void SetVirtualFormula(int index, const kelmos::VirtualFormula& formula);

  auto SingleValues() const { return Get<kSingleValues>(); }
  void SetSingleValues(FieldArg<kSingleValues> v) { Set<kSingleValues>(v); }
  // entry is 1..16. Entries up to 8 are channels 1..8, and entry e from 9 on is channel e + 4; for
  // example, 12 is channel 16.
  auto EmkTable(int entry) const { return Get<kEmkTable>(entry); }
  void SetEmkTable(int entry, FieldArg<kEmkTable> v) { Set<kEmkTable>(entry, v); }
  auto EmkFlags(int entry) const { return Get<kEmkFlags>(entry); }
  void SetEmkFlags(int entry, FieldArg<kEmkFlags> v) { Set<kEmkFlags>(entry, v); }

  // TCP serial port server.
  auto HostName() const { return Get<kHostName>(); }
  void SetHostName(FieldArg<kHostName> v) { Set<kHostName>(v); }
  auto HostPort() const { return Get<kHostPort>(); }
  // The 4-byte port at 4306 travels with HostName in Copy_Station_Link.
  void SetHostPort(FieldArg<kHostPort> v) { Set<kHostPort>(v); }
};
// A mistyped offset or width fails the build here: the fields follow each other in layout
// order without gap or overlap and end at the record size.
static_assert(FieldsTileRecord<StationRecord::kFields, StationRecord::kSize>());
// Pins the size of the file format, so the template argument above cannot change without this
// number changing too.
static_assert(StationRecord::kSize == 4374);
static_assert(VirtualFormula::kSize == 155);

// Sets every field to its default and LastConfigTime to the clock's local time (whole
// seconds). HostName, HostPort, ReservedLink and the reserved byte 134 keep their bytes.
void Init_Station(StationRecord& station, Clock& clock);
// Copies the PC-side link settings: PcPort, PcBaud, PcHandshake, ConnectionKind,
// TimeoutIndex, MaxErrors, ModemPhone, MaxConnectTime, ConnectPause, MaxRedial,
// HostName, HostPort and ReservedLink. Nothing else of the target changes.
void Copy_Station_Link(const StationRecord& source, StationRecord& target);

// True when a channel's sensor or a virtual channel's name differs (as stored bytes)
// between the two stations.
bool ChannelAssignmentChanged(const StationRecord& a, const StationRecord& b);
// What a save of a station that was loaded as `reference` does to its configuration time:
// the clock's time when the channel assignment changed, nothing otherwise.
void StampChangedAssignment(StationRecord& saved, const StationRecord& reference, Clock& clock);

// How the editors map a list position to a stored value: value = first + position * step.
struct ListRule {
  // PositionOf divides by step, so step must never be 0.
  int first;
  int step;
  // Example: kAlarmMinutesList position 143 gives 10 + 143·10 = 1440.
  constexpr int ValueAt(int position) const { return first + position * step; }
  // Integer division truncates, so alarm minutes 25 give (25 − 10) / 10 = 1, shown as 20, and 5
  // gives 0. This rule never rejects a value, unlike the read-back lists.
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
// Positions past 49 also give 255. Examples: 0 gives 2 s, 48 gives 50 s and 49 gives 255.
constexpr int WarmUpAtPosition(int position) {
  return position >= kWarmUpLastPosition ? kWarmUpPermanent : position + 2;
}
// A never-edited 0 shows as 2 s (position 0); 255 at the last position.
constexpr int WarmUpPosition(int stored) {
  if (stored == kWarmUpPermanent) return kWarmUpLastPosition;
  // 0 and 1, including the 0 that Init_Station stores, both map to position 0, which is 2 s.
  if (stored < 2) return 0;
  // Values 51..254 clamp to position 48 (50 s), so a stored 100 reads back as 50 through
  // NormaliseAsShown, while 30 gives position 28.
  return stored - 2 < kWarmUpLastPosition ? stored - 2 : kWarmUpLastPosition - 1;
}

}  // namespace kelmos
