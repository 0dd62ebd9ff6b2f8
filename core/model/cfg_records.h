/*
 * Each record type is a FixedRecord of its asserted size, with its field offsets held as named
 * constants; CfgStation takes its offsets from CfgStationFields. Each accessor pair reads or
 * writes one field, through the record's typed helpers (U8, I16, F32, F64, Text) or through
 * ReadZeroText and WriteZeroText. CfgRecordSet gathers one identity, one station and one
 * precipitation record, 34 channel descriptions, 10 virtual records and 2 modules, with accessors
 * that take the logger's 1-based numbers. The static_asserts at the end tie each type to its byte
 * size, so a layout change that alters a size fails to compile.
 */
#pragma once
// The logger's configuration records: the station record, the precipitation channel, the
// 34 channel descriptions, the 10 virtual channels and the two measuring modules, plus
// the identity record the logger reports about itself. Each record is its byte image as
// the configuration commands carry it; fields are read and written at their offsets with
// explicit little-endian packing.
//
// Two text encodings occur: "zero-terminated text n" (at most n - 1 characters, then a
// NUL; whatever follows the NUL means nothing) and blank-padded "text n" as in the
// stored definitions. Both are Windows-1252 bytes, UTF-8 on our side.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "commands/config_sizes.h"
#include "model/record_bytes.h"
#include "model/station_record.h"

namespace kelmos {

// Zero-terminated text of an n-byte field as UTF-8: the bytes up to the first NUL, or all
// n bytes when the field holds none.
std::string ReadZeroText(ByteView record, std::size_t at, std::size_t width);
// Stores at most width - 1 characters (Windows-1252), the NUL after them, and zeros to the
// end of the field, so a field never carries the tail of an earlier, longer text.
void WriteZeroText(std::span<std::uint8_t> record, std::size_t at, std::size_t width,
                   std::string_view utf8);

// The logger's identity record, 128 bytes. Only the fields below are interpreted.
struct CfgIdentity : FixedRecord<128> {
  // Command codes for writing (1) and reading (2) the identity; each record type below carries its
  // own such pair.
  static constexpr int kSetCode = 1, kGetCode = 2;
  // Type identifier in bytes 0..16, serial number in bytes 17..29, both as zero-terminated text.
  static constexpr std::size_t kTypeIdentifier = 0, kTypeIdentifierWidth = 17;
  static constexpr std::size_t kSerialNumber = 17, kSerialNumberWidth = 13;
  // An 8-byte double date starting at byte 30; no accessor reads bytes 38..127.
  static constexpr std::size_t kFirmwareDate = 30;

  // "00.48213.100000" ("KELMOS 100"), "00.48213.500000" ("KELMOS 112") or
  // "00.48213.600000" ("KELMOS 124").
  std::string TypeIdentifier() const { return ReadZeroText(bytes, kTypeIdentifier, kTypeIdentifierWidth); }
  // Keeps at most 16 characters, because WriteZeroText reserves the last byte for the NUL.
  void SetTypeIdentifier(std::string_view v) { WriteZeroText(bytes, kTypeIdentifier, kTypeIdentifierWidth, v); }
  std::string SerialNumber() const { return ReadZeroText(bytes, kSerialNumber, kSerialNumberWidth); }
  // Keeps at most 12 characters.
  void SetSerialNumber(std::string_view v) { WriteZeroText(bytes, kSerialNumber, kSerialNumberWidth, v); }
  // Uses the same date scale as OleFromCalendar, against which SupportsSolarPlus compares it.
  double FirmwareDate() const { return F64(kFirmwareDate); }
  void SetFirmwareDate(double v) { SetF64(kFirmwareDate, v); }
  // Firmware dated 2010 or later supports Solar Plus.
  bool SupportsSolarPlus() const;
};

// The logger's station record, 298 bytes, with the field offsets of its layout.
struct CfgStation : FixedRecord<kCfgStationSize>, CfgStationFields {
  // An 8-byte date; BuildStation copies the station's last configuration time into it.
  double ConfigTime() const { return F64(kConfigTime); }
  void SetConfigTime(double v) { SetF64(kConfigTime, v); }
  // A signed 16-bit field; the reset, delay and period fields below use the same width.
  std::int16_t StationNumber() const { return I16(kStationNumber); }
  void SetStationNumber(std::int16_t v) { SetI16(kStationNumber, v); }
  std::string StationName() const { return ReadZeroText(bytes, kStationName, kStationNameWidth); }
  // A longer name is cut to kStationNameWidth - 1 characters.
  void SetStationName(std::string_view v) { WriteZeroText(bytes, kStationName, kStationNameWidth, v); }
  std::uint8_t TimeHandling() const { return U8(kTimeHandling); }
  void SetTimeHandling(std::uint8_t v) { SetU8(kTimeHandling, v); }
  // A single byte; BuildStation stores only the low byte of the station's baud value here, and
  // likewise for COM2.
  std::uint8_t Com1Baud() const { return U8(kCom1Baud); }
  void SetCom1Baud(std::uint8_t v) { SetU8(kCom1Baud, v); }
  std::uint8_t Com1Handshake() const { return U8(kCom1Handshake); }
  void SetCom1Handshake(std::uint8_t v) { SetU8(kCom1Handshake, v); }
  std::uint8_t Com2Baud() const { return U8(kCom2Baud); }
  void SetCom2Baud(std::uint8_t v) { SetU8(kCom2Baud, v); }
  // The builder treats 1 as solar operation when deciding the sensor supply flag.
  std::uint8_t OperatingMode() const { return U8(kOperatingMode); }
  void SetOperatingMode(std::uint8_t v) { SetU8(kOperatingMode, v); }
  std::uint8_t RelayMode() const { return U8(kRelayMode); }
  void SetRelayMode(std::uint8_t v) { SetU8(kRelayMode, v); }
  // Hours between switch-ons; 25 = permanently on.
  std::uint8_t SwitchIntervalHours() const { return U8(kSwitchIntervalHours); }
  // Stores the hours themselves. BuildStation fills this byte from its hour table by offset rather
  // than through this setter.
  void SetSwitchIntervalHours(std::uint8_t v) { SetU8(kSwitchIntervalHours, v); }
  std::uint8_t SwitchOnHour() const { return U8(kSwitchOnHour); }
  void SetSwitchOnHour(std::uint8_t v) { SetU8(kSwitchOnHour, v); }
  std::uint8_t SwitchOnMinutes() const { return U8(kSwitchOnMinutes); }
  void SetSwitchOnMinutes(std::uint8_t v) { SetU8(kSwitchOnMinutes, v); }
  std::uint8_t RunOnMinutes() const { return U8(kRunOnMinutes); }
  void SetRunOnMinutes(std::uint8_t v) { SetU8(kRunOnMinutes, v); }
  std::uint8_t RainStartAlarm() const { return U8(kRainStartAlarm); }
  void SetRainStartAlarm(std::uint8_t v) { SetU8(kRainStartAlarm, v); }
  std::int16_t RainStartReset() const { return I16(kRainStartReset); }
  void SetRainStartReset(std::int16_t v) { SetI16(kRainStartReset, v); }
  std::uint8_t RainEndAlarm() const { return U8(kRainEndAlarm); }
  void SetRainEndAlarm(std::uint8_t v) { SetU8(kRainEndAlarm, v); }
  std::int16_t RainEndDelay() const { return I16(kRainEndDelay); }
  void SetRainEndDelay(std::int16_t v) { SetI16(kRainEndDelay, v); }
  std::uint8_t AmountAlarm1() const { return U8(kAmountAlarm1); }
  void SetAmountAlarm1(std::uint8_t v) { SetU8(kAmountAlarm1, v); }
  // Rain amounts are 4-byte floats.
  float Amount1() const { return F32(kAmount1); }
  void SetAmount1(float v) { SetF32(kAmount1, v); }
  std::int16_t Period1() const { return I16(kPeriod1); }
  void SetPeriod1(std::int16_t v) { SetI16(kPeriod1, v); }
  std::int16_t Reset1() const { return I16(kReset1); }
  void SetReset1(std::int16_t v) { SetI16(kReset1, v); }
  std::uint8_t AmountAlarm2() const { return U8(kAmountAlarm2); }
  void SetAmountAlarm2(std::uint8_t v) { SetU8(kAmountAlarm2, v); }
  float Amount2() const { return F32(kAmount2); }
  void SetAmount2(float v) { SetF32(kAmount2, v); }
  std::int16_t Period2() const { return I16(kPeriod2); }
  void SetPeriod2(std::int16_t v) { SetI16(kPeriod2, v); }
  std::int16_t Reset2() const { return I16(kReset2); }
  void SetReset2(std::int16_t v) { SetI16(kReset2, v); }
  std::uint8_t AlarmSystem() const { return U8(kAlarmSystem); }
  void SetAlarmSystem(std::uint8_t v) { SetU8(kAlarmSystem, v); }
  // The five logger code bytes, blank padded (the logger's own bytes, not trimmed).
  std::string LoggerCode() const { return Text(kLoggerCode, kLoggerCodeWidth); }
  // Goes through the blank-padded text encoding, whereas SetLoggerCodeBytes copies bytes
  // unchanged; the builder uses the latter.
  void SetLoggerCode(std::string_view v) { SetText(kLoggerCode, kLoggerCodeWidth, v); }
  // Copies the first five bytes of a station's logger code field unchanged.
  void SetLoggerCodeBytes(ByteView code);
  std::uint8_t SolarPlusCapable() const { return U8(kSolarPlusCapable); }
  void SetSolarPlusCapable(std::uint8_t v) { SetU8(kSolarPlusCapable, v); }
  // The builder also reads the station's copy of this byte when deciding whether the sensor supply
  // is switched.
  std::uint8_t SolarPlus() const { return U8(kSolarPlus); }
  void SetSolarPlus(std::uint8_t v) { SetU8(kSolarPlus, v); }
  std::uint8_t SwitchOnPause() const { return U8(kSwitchOnPause); }
  void SetSwitchOnPause(std::uint8_t v) { SetU8(kSwitchOnPause, v); }
  std::uint8_t AlarmMaxConnectTime() const { return U8(kAlarmMaxConnectTime); }
  void SetAlarmMaxConnectTime(std::uint8_t v) { SetU8(kAlarmMaxConnectTime, v); }
  std::uint8_t AlarmConnectPause() const { return U8(kAlarmConnectPause); }
  void SetAlarmConnectPause(std::uint8_t v) { SetU8(kAlarmConnectPause, v); }
  std::uint8_t AlarmMaxRedial() const { return U8(kAlarmMaxRedial); }
  void SetAlarmMaxRedial(std::uint8_t v) { SetU8(kAlarmMaxRedial, v); }
  std::uint8_t AlarmCommandPause() const { return U8(kAlarmCommandPause); }
  void SetAlarmCommandPause(std::uint8_t v) { SetU8(kAlarmCommandPause, v); }
  std::uint8_t AlarmDialPause() const { return U8(kAlarmDialPause); }
  void SetAlarmDialPause(std::uint8_t v) { SetU8(kAlarmDialPause, v); }
  // The reset, initialisation and dial commands all share the zero-terminated width
  // kModemCommandWidth.
  std::string AlarmModemReset() const { return ReadZeroText(bytes, kAlarmModemReset, kModemCommandWidth); }
  void SetAlarmModemReset(std::string_view v) { WriteZeroText(bytes, kAlarmModemReset, kModemCommandWidth, v); }
  // Initialisation command n (1..3).
  std::string AlarmModemInit(int n) const { return ReadZeroText(bytes, AlarmModemInitAt(n), kModemCommandWidth); }
  // The offset of command n comes from AlarmModemInitAt.
  void SetAlarmModemInit(int n, std::string_view v) { WriteZeroText(bytes, AlarmModemInitAt(n), kModemCommandWidth, v); }
  std::string AlarmDialCommand() const { return ReadZeroText(bytes, kAlarmDialCommand, kModemCommandWidth); }
  void SetAlarmDialCommand(std::string_view v) { WriteZeroText(bytes, kAlarmDialCommand, kModemCommandWidth, v); }
  // Both phone numbers use the zero-terminated width kAlarmPhoneWidth.
  std::string AlarmPhone1() const { return ReadZeroText(bytes, kAlarmPhone1, kAlarmPhoneWidth); }
  void SetAlarmPhone1(std::string_view v) { WriteZeroText(bytes, kAlarmPhone1, kAlarmPhoneWidth, v); }
  std::string AlarmPhone2() const { return ReadZeroText(bytes, kAlarmPhone2, kAlarmPhoneWidth); }
  void SetAlarmPhone2(std::string_view v) { WriteZeroText(bytes, kAlarmPhone2, kAlarmPhoneWidth, v); }
  // 2 for a "KELMOS 112", 10 for every other type.
  std::uint8_t TypeCode() const { return U8(kTypeCode); }
  // Set by BuildStation from the station type.
  void SetTypeCode(std::uint8_t v) { SetU8(kTypeCode, v); }
  // BuildStation writes 20 here and 0 into the next byte, whatever the station holds.
  std::uint8_t Constant294() const { return U8(kConstant294); }
  void SetConstant294(std::uint8_t v) { SetU8(kConstant294, v); }
  std::uint8_t Constant295() const { return U8(kConstant295); }
  void SetConstant295(std::uint8_t v) { SetU8(kConstant295, v); }
  // Holds minutes from the builder's table; 0 appears only for its last entry.
  std::uint8_t MeanIntervalMinutes() const { return U8(kMeanIntervalMinutes); }
  void SetMeanIntervalMinutes(std::uint8_t v) { SetU8(kMeanIntervalMinutes, v); }
  std::uint8_t StoreExtremes() const { return U8(kStoreExtremes); }
  void SetStoreExtremes(std::uint8_t v) { SetU8(kStoreExtremes, v); }

 private:
  // The three commands lie one after another: command n starts (n - 1) command widths after
  // kAlarmModemInit, so command 3 starts two widths in.
  static std::size_t AlarmModemInitAt(int n) {
    return kAlarmModemInit + kModemCommandWidth * ArrayPosition(n, 1, 3);
  }
};

// Texts and values that the precipitation record and a channel description share.
inline constexpr std::string_view kCfgUnassignedText = "---";
// One character, so it fits the one-byte type code field.
inline constexpr std::string_view kCfgUnassignedTypeLetter = "-";
// The mm-per-impulse value of an unassigned record, stored as a 4-byte float.
inline constexpr float kCfgDefaultMmPerImpulse = 0.1f;

// The precipitation channel (channel 0, the reed contact input), 99 bytes.
struct CfgPrecipitation : FixedRecord<99> {
  // Command codes for writing (11) and reading (12) this record.
  static constexpr int kSetCode = 11, kGetCode = 12;
  // 1 when channel 0 has a sensor, 0 otherwise.
  static constexpr std::size_t kInUse = 0;
  static constexpr std::size_t kSingleValues = 1;
  // The text fields follow back to back: sensor name at 2..34, designation at 35..67, display name
  // at 68..84 and unit at 85..91. Single bytes at 92..94 and the float at 95..98 then fill all 99
  // bytes.
  static constexpr std::size_t kSensorName = 2, kSensorNameWidth = 33;
  static constexpr std::size_t kDesignation = 35, kDesignationWidth = 33;
  static constexpr std::size_t kDisplayName = 68, kDisplayNameWidth = 17;
  static constexpr std::size_t kUnit = 85, kUnitWidth = 7;
  static constexpr std::size_t kPcTypeCode = 92;
  static constexpr std::size_t kDecimals = 93;
  static constexpr std::size_t kProcessing = 94;
  static constexpr std::size_t kMmPerImpulse = 95;
  // Processing code of an unassigned precipitation channel.
  static constexpr std::uint8_t kUnassignedProcessing = 9;

  std::uint8_t InUse() const { return U8(kInUse); }
  void SetInUse(std::uint8_t v) { SetU8(kInUse, v); }
  std::uint8_t SingleValues() const { return U8(kSingleValues); }
  void SetSingleValues(std::uint8_t v) { SetU8(kSingleValues, v); }
  // Up to 32 characters for the name and designation, 16 for the display name and 6 for the unit.
  std::string SensorName() const { return ReadZeroText(bytes, kSensorName, kSensorNameWidth); }
  void SetSensorName(std::string_view v) { WriteZeroText(bytes, kSensorName, kSensorNameWidth, v); }
  std::string Designation() const { return ReadZeroText(bytes, kDesignation, kDesignationWidth); }
  void SetDesignation(std::string_view v) { WriteZeroText(bytes, kDesignation, kDesignationWidth, v); }
  std::string DisplayName() const { return ReadZeroText(bytes, kDisplayName, kDisplayNameWidth); }
  void SetDisplayName(std::string_view v) { WriteZeroText(bytes, kDisplayName, kDisplayNameWidth, v); }
  std::string Unit() const { return ReadZeroText(bytes, kUnit, kUnitWidth); }
  void SetUnit(std::string_view v) { WriteZeroText(bytes, kUnit, kUnitWidth, v); }
  // The type code is one blank-padded text byte with no NUL.
  std::string PcTypeCode() const { return Text(kPcTypeCode, 1); }
  void SetPcTypeCode(std::string_view v) { SetText(kPcTypeCode, 1, v); }
  std::uint8_t Decimals() const { return U8(kDecimals); }
  void SetDecimals(std::uint8_t v) { SetU8(kDecimals, v); }
  std::uint8_t Processing() const { return U8(kProcessing); }
  void SetProcessing(std::uint8_t v) { SetU8(kProcessing, v); }
  float MmPerImpulse() const { return F32(kMmPerImpulse); }
  void SetMmPerImpulse(float v) { SetF32(kMmPerImpulse, v); }
};

// Description of logger channel k (1..34), 99 bytes: 1..24 physical channels, 25..34
// virtual channels 1..10.
struct CfgChannelInfo : FixedRecord<99> {
  // Command codes for writing (9) and reading (10) one description.
  static constexpr int kSetCode = 9, kGetCode = 10;
  static constexpr std::size_t kInUse = 0;
  // Same 99-byte size as the precipitation record, but the names start one byte earlier because
  // there is no single-values byte, and byte 94 holds the vector partner.
  static constexpr std::size_t kName = 1, kNameWidth = 33;
  static constexpr std::size_t kDesignation = 34, kDesignationWidth = 33;
  static constexpr std::size_t kDisplayName = 67, kDisplayNameWidth = 17;
  static constexpr std::size_t kUnit = 84, kUnitWidth = 7;
  static constexpr std::size_t kPcTypeCode = 91;
  static constexpr std::size_t kDecimals = 92;
  static constexpr std::size_t kProcessing = 93;
  // Partner channel number as one byte; it is 0 in unassigned descriptions and in every virtual
  // description the builder makes.
  static constexpr std::size_t kVectorPartner = 94;
  static constexpr std::size_t kMmPerImpulse = 95;

  std::uint8_t InUse() const { return U8(kInUse); }
  void SetInUse(std::uint8_t v) { SetU8(kInUse, v); }
  std::string Name() const { return ReadZeroText(bytes, kName, kNameWidth); }
  void SetName(std::string_view v) { WriteZeroText(bytes, kName, kNameWidth, v); }
  std::string Designation() const { return ReadZeroText(bytes, kDesignation, kDesignationWidth); }
  void SetDesignation(std::string_view v) { WriteZeroText(bytes, kDesignation, kDesignationWidth, v); }
  std::string DisplayName() const { return ReadZeroText(bytes, kDisplayName, kDisplayNameWidth); }
  void SetDisplayName(std::string_view v) { WriteZeroText(bytes, kDisplayName, kDisplayNameWidth, v); }
  std::string Unit() const { return ReadZeroText(bytes, kUnit, kUnitWidth); }
  void SetUnit(std::string_view v) { WriteZeroText(bytes, kUnit, kUnitWidth, v); }
  // The builder copies this byte raw from the sensor or station record.
  std::string PcTypeCode() const { return Text(kPcTypeCode, 1); }
  void SetPcTypeCode(std::string_view v) { SetText(kPcTypeCode, 1, v); }
  std::uint8_t Decimals() const { return U8(kDecimals); }
  void SetDecimals(std::uint8_t v) { SetU8(kDecimals, v); }
  std::uint8_t Processing() const { return U8(kProcessing); }
  void SetProcessing(std::uint8_t v) { SetU8(kProcessing, v); }
  std::uint8_t VectorPartner() const { return U8(kVectorPartner); }
  void SetVectorPartner(std::uint8_t v) { SetU8(kVectorPartner, v); }
  float MmPerImpulse() const { return F32(kMmPerImpulse); }
  void SetMmPerImpulse(float v) { SetF32(kMmPerImpulse, v); }
};

// A virtual channel record, 155 bytes: the layout of a station's virtual channel formula
// (operands, constants, formula code, zero-terminated formula text of 129 bytes).
struct CfgVirtual : VirtualFormula {
  // Adds only its command codes to VirtualFormula, so the builder's formula setters and the
  // station's formula share one layout; its size of 155 bytes is asserted below.
  static constexpr int kSetCode = 7, kGetCode = 8;
};

// One input of a measuring module, 46 bytes.
struct CfgModuleChannel : FixedRecord<46> {
  // One-byte settings occupy 0..10, eight 4-byte floats fill 11..42 (the signal, value, scale and
  // limit pairs), and bytes 43..45 hold the two actions and the special function.
  static constexpr std::size_t kInUse = 0;
  static constexpr std::size_t kChannelType = 1;
  static constexpr std::size_t kMeasuringRange = 2;
  static constexpr std::size_t kDecimals = 3;
  static constexpr std::size_t kSupplySwitched = 4;
  // The builder sets constant 5 to 2 and constant 6 to 0 for every input.
  static constexpr std::size_t kConstant5 = 5;
  static constexpr std::size_t kConstant6 = 6;
  // 3 for an input without a sensor; otherwise the station's code for that channel.
  static constexpr std::size_t kIntervalCode = 7;
  static constexpr std::size_t kExtraChannel = 8;
  // The builder writes a nonzero warm-up only when the extra channel byte is nonzero.
  static constexpr std::size_t kWarmUp = 9;
  static constexpr std::size_t kScalingType = 10;
  static constexpr std::size_t kSignalMin = 11;
  static constexpr std::size_t kSignalMax = 15;
  static constexpr std::size_t kValueMin = 19;
  static constexpr std::size_t kValueMax = 23;
  // For an analog input with a pyranometer sensitivity s, this becomes 1000 / s and ScaleB becomes
  // 0.
  static constexpr std::size_t kScaleA = 27;
  static constexpr std::size_t kScaleB = 31;
  // For an assigned input, the limits and both actions are copied from the sensor unchanged.
  static constexpr std::size_t kLimitMin = 35;
  static constexpr std::size_t kLimitMax = 39;
  static constexpr std::size_t kBelowAction = 43;
  static constexpr std::size_t kAboveAction = 44;
  static constexpr std::size_t kSpecialFunction = 45;

  std::uint8_t InUse() const { return U8(kInUse); }
  void SetInUse(std::uint8_t v) { SetU8(kInUse, v); }
  std::uint8_t ChannelType() const { return U8(kChannelType); }
  void SetChannelType(std::uint8_t v) { SetU8(kChannelType, v); }
  std::uint8_t MeasuringRange() const { return U8(kMeasuringRange); }
  void SetMeasuringRange(std::uint8_t v) { SetU8(kMeasuringRange, v); }
  std::uint8_t Decimals() const { return U8(kDecimals); }
  void SetDecimals(std::uint8_t v) { SetU8(kDecimals, v); }
  // 1 = the sensor supply is switched; 0 under solar operation with Solar Plus.
  std::uint8_t SupplySwitched() const { return U8(kSupplySwitched); }
  void SetSupplySwitched(std::uint8_t v) { SetU8(kSupplySwitched, v); }
  std::uint8_t Constant5() const { return U8(kConstant5); }
  void SetConstant5(std::uint8_t v) { SetU8(kConstant5, v); }
  std::uint8_t Constant6() const { return U8(kConstant6); }
  void SetConstant6(std::uint8_t v) { SetU8(kConstant6, v); }
  std::uint8_t IntervalCode() const { return U8(kIntervalCode); }
  void SetIntervalCode(std::uint8_t v) { SetU8(kIntervalCode, v); }
  std::uint8_t ExtraChannel() const { return U8(kExtraChannel); }
  void SetExtraChannel(std::uint8_t v) { SetU8(kExtraChannel, v); }
  std::uint8_t WarmUp() const { return U8(kWarmUp); }
  void SetWarmUp(std::uint8_t v) { SetU8(kWarmUp, v); }
  std::uint8_t ScalingType() const { return U8(kScalingType); }
  void SetScalingType(std::uint8_t v) { SetU8(kScalingType, v); }
  float SignalMin() const { return F32(kSignalMin); }
  void SetSignalMin(float v) { SetF32(kSignalMin, v); }
  float SignalMax() const { return F32(kSignalMax); }
  void SetSignalMax(float v) { SetF32(kSignalMax, v); }
  float ValueMin() const { return F32(kValueMin); }
  void SetValueMin(float v) { SetF32(kValueMin, v); }
  float ValueMax() const { return F32(kValueMax); }
  void SetValueMax(float v) { SetF32(kValueMax, v); }
  float ScaleA() const { return F32(kScaleA); }
  void SetScaleA(float v) { SetF32(kScaleA, v); }
  float ScaleB() const { return F32(kScaleB); }
  void SetScaleB(float v) { SetF32(kScaleB, v); }
  float LimitMin() const { return F32(kLimitMin); }
  void SetLimitMin(float v) { SetF32(kLimitMin, v); }
  float LimitMax() const { return F32(kLimitMax); }
  void SetLimitMax(float v) { SetF32(kLimitMax, v); }
  std::uint8_t BelowAction() const { return U8(kBelowAction); }
  void SetBelowAction(std::uint8_t v) { SetU8(kBelowAction, v); }
  std::uint8_t AboveAction() const { return U8(kAboveAction); }
  void SetAboveAction(std::uint8_t v) { SetU8(kAboveAction, v); }
  std::uint8_t SpecialFunction() const { return U8(kSpecialFunction); }
  void SetSpecialFunction(std::uint8_t v) { SetU8(kSpecialFunction, v); }
};

// A measuring module, 552 bytes: inputs "A 1".."A 8", "D 1".."D 4" as 12 entries of 46
// bytes. Input c of module m is station channel (m - 1) * 12 + c.
struct CfgModule : FixedRecord<552> {
  // Command codes for writing (5) and reading (6) one module.
  static constexpr int kSetCode = 5, kGetCode = 6;
  // Inputs 1..8 are analog and 9..12 digital; only the analog ones take a pyranometer sensitivity
  // in the builder.
  static constexpr int kInputs = 12;
  static constexpr int kAnalogInputs = 8;

  // Input c (1..12).
  CfgModuleChannel Input(int c) const;
  // Copies all 46 bytes of the channel into the input's slot, replacing it entirely.
  void SetInput(int c, const CfgModuleChannel& channel);
};

// The whole configuration of one logger.
struct CfgRecordSet {
  // Counts that size the arrays below and bound the 1-based accessors.
  static constexpr int kChannelInfos = 34;
  static constexpr int kVirtuals = 10;
  static constexpr int kModules = 2;

  // The builder leaves this record untouched; SupportsSolarPlus reads its firmware date.
  CfgIdentity identity;
  CfgStation station;
  CfgPrecipitation precipitation;
  std::array<CfgChannelInfo, kChannelInfos> channelInfos;  // logger channels 1..34
  std::array<CfgVirtual, kVirtuals> virtuals;              // entry i is virtual channel i + 1
  std::array<CfgModule, kModules> modules;                 // modules 1 and 2

  // Description of logger channel k (1..34).
  CfgChannelInfo& ChannelInfo(int k) { return channelInfos.at(ArrayPosition(k, 1, kChannelInfos)); }
  // Read-only form of ChannelInfo, with the same 1-based numbering.
  const CfgChannelInfo& ChannelInfo(int k) const { return channelInfos.at(ArrayPosition(k, 1, kChannelInfos)); }
  // Module m (1..2).
  CfgModule& Module(int m) { return modules.at(ArrayPosition(m, 1, kModules)); }
  // Read-only form of Module, with the same 1-based numbering.
  const CfgModule& Module(int m) const { return modules.at(ArrayPosition(m, 1, kModules)); }

  // Compares all six members in declaration order, each through its own equality.
  bool operator==(const CfgRecordSet&) const = default;
};

// A record whose size drifts from the byte count the commands carry stops compilation here.
static_assert(CfgIdentity::kSize == 128);
static_assert(CfgStation::kSize == 298);
static_assert(CfgPrecipitation::kSize == 99);
static_assert(CfgChannelInfo::kSize == 99);
static_assert(CfgVirtual::kSize == 155);
static_assert(CfgModuleChannel::kSize == 46);
// The module must be exactly twelve input images, with no gap or trailing bytes.
static_assert(CfgModule::kSize == CfgModule::kInputs * CfgModuleChannel::kSize);
static_assert(CfgModule::kSize == 552);

}  // namespace kelmos
