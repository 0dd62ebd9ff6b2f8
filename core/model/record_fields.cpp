#include "model/record_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/cp1252.h"
#include "base/ole_date.h"
#include "model/modem_record.h"
#include "model/sensor_record.h"
#include "model/station_record.h"

namespace kelmos {

namespace {

using T = FieldType;

constexpr FieldInfo Field(std::string_view name, std::size_t offset, FieldType type, std::size_t width = 0,
                          std::size_t count = 1) {
  std::size_t size = width;
  if (size == 0) {
    switch (type) {
      case T::I16:
      case T::U16: size = 2; break;
      case T::I32:
      case T::F32: size = 4; break;
      case T::F64:
      case T::Date: size = 8; break;
      default: size = 1; break;
    }
  }
  return FieldInfo{name, offset, type, size, count, {}};
}

using VF = VirtualFormula;

constexpr std::array kVirtualFormulaFields = {
    Field("OperandSensors", VF::kOperandSensors, T::U8, 1, 5),
    Field("Constants", VF::kConstants, T::F32, 4, 5),
    Field("FormulaCode", VF::kFormulaCode, T::U8),
    Field("FreeFormula", VF::kFreeFormula, T::CText, VF::kFreeFormulaWidth),
};

namespace sl = station_layout;

constexpr std::array kStationFields = {
    Field("Name", sl::kName, T::Text, sl::kNameWidth),
    Field("StationNumber", sl::kStationNumber, T::I16),
    Field("ConfiguredStationNumber", sl::kConfiguredStationNumber, T::I16),
    Field("SerialNumber", sl::kSerialNumber, T::Text, sl::kSerialNumberWidth),
    Field("LastConfigTime", sl::kLastConfigTime, T::Date),
    Field("OperatingMode", sl::kOperatingMode, T::U8),
    Field("TimeHandling", sl::kTimeHandling, T::U8),
    Field("MeanInterval", sl::kMeanInterval, T::U8),
    Field("StoreExtremes", sl::kStoreExtremes, T::U8),
    Field("StationType", sl::kStationType, T::I32),
    Field("PcPort", sl::kPcPort, T::I32),
    Field("PcBaud", sl::kPcBaud, T::I32),
    Field("PcHandshake", sl::kPcHandshake, T::U8),
    Field("ConnectionKind", sl::kConnectionKind, T::I32),
    Field("TimeoutIndex", sl::kTimeoutIndex, T::I32),
    Field("MaxErrors", sl::kMaxErrors, T::I32),
    Field("ModemPhone", sl::kModemPhone, T::Text, sl::kModemPhoneWidth),
    Field("MaxConnectTime", sl::kMaxConnectTime, T::I32),
    Field("ConnectPause", sl::kConnectPause, T::I32),
    Field("MaxRedial", sl::kMaxRedial, T::I32),
    Field("Com1Baud", sl::kCom1Baud, T::I32),
    Field("Com1BaudInLogger", sl::kCom1BaudInLogger, T::I32),
    Field("Com1Handshake", sl::kCom1Handshake, T::U8),
    Field("Com2Baud", sl::kCom2Baud, T::I32),
    Field("Com2BaudInLogger", sl::kCom2BaudInLogger, T::I32),
    Field("Reserved", sl::kReserved, T::U8),
    Field("RelayMode", sl::kRelayMode, T::U8),
    Field("SwitchInterval", sl::kSwitchInterval, T::U8),
    Field("SwitchOnHour", sl::kSwitchOnHour, T::U8),
    Field("SwitchOnMinutes", sl::kSwitchOnMinutes, T::U8),
    Field("RunOnMinutes", sl::kRunOnMinutes, T::U8),
    Field("RainStartAlarm", sl::kRainStartAlarm, T::U8),
    Field("RainStartReset", sl::kRainStartReset, T::I16),
    Field("RainEndAlarm", sl::kRainEndAlarm, T::U8),
    Field("RainEndDelay", sl::kRainEndDelay, T::I16),
    Field("AmountAlarm1", sl::kAmountAlarm1, T::U8),
    Field("Amount1", sl::kAmount1, T::F32),
    Field("Period1", sl::kPeriod1, T::I16),
    Field("Reset1", sl::kReset1, T::I16),
    Field("AmountAlarm2", sl::kAmountAlarm2, T::U8),
    Field("Amount2", sl::kAmount2, T::F32),
    Field("Period2", sl::kPeriod2, T::I16),
    Field("Reset2", sl::kReset2, T::I16),
    Field("AlarmSystem", sl::kAlarmSystem, T::U8),
    Field("LoggerCode", sl::kLoggerCode, T::Text, sl::kLoggerCodeWidth),
    Field("WriteProtected", sl::kWriteProtected, T::U8),
    Field("SolarPlusCapable", sl::kSolarPlusCapable, T::U8),
    Field("SolarPlus", sl::kSolarPlus, T::U8),
    Field("SwitchOnPause", sl::kSwitchOnPause, T::U8),
    Field("AlarmMaxConnectTime", sl::kAlarmMaxConnectTime, T::U8),
    Field("AlarmConnectPause", sl::kAlarmConnectPause, T::U8),
    Field("AlarmMaxRedial", sl::kAlarmMaxRedial, T::U8),
    Field("AlarmCommandPause", sl::kAlarmCommandPause, T::U8),
    Field("AlarmDialPause", sl::kAlarmDialPause, T::U8),
    Field("AlarmModemReset", sl::kAlarmModemReset, T::Text, sl::kAlarmModemWidth),
    Field("AlarmModemInit", sl::kAlarmModemInit, T::Text, sl::kAlarmModemWidth, 3),
    Field("AlarmDialCommand", sl::kAlarmDialCommand, T::Text, sl::kAlarmModemWidth),
    Field("AlarmPhone1", sl::kAlarmPhone1, T::Text, sl::kAlarmPhoneWidth),
    Field("AlarmPhone2", sl::kAlarmPhone2, T::Text, sl::kAlarmPhoneWidth),
    Field("LoggerTypeCode", sl::kLoggerTypeCode, T::U8),
    Field("LoggerByte126", sl::kLoggerByte126, T::U8),
    Field("LoggerByte127", sl::kLoggerByte127, T::U8),
    Field("SensorName", sl::kSensorName, T::Text, sl::kSensorNameWidth, 25),
    Field("LcdName", sl::kLcdName, T::Text, sl::kLcdNameWidth, 25),
    Field("IntervalCode", sl::kIntervalCode, T::U8, 1, 25),
    Field("ExtraChannel", sl::kExtraChannel, T::U8, 1, 25),
    Field("WarmUp", sl::kWarmUp, T::U8, 1, 25),
    Field("VectorPartner", sl::kVectorPartner, T::U8, 1, 24),
    Field("VirtualName", sl::kVirtualName, T::Text, sl::kVirtualNameWidth, 10),
    Field("VirtualDesignation", sl::kVirtualDesignation, T::Text, sl::kVirtualDesignationWidth, 10),
    Field("VirtualShortName", sl::kVirtualShortName, T::Text, sl::kVirtualShortNameWidth, 10),
    Field("VirtualUnit", sl::kVirtualUnit, T::Text, sl::kVirtualUnitWidth, 10),
    Field("VirtualPcTypeCode", sl::kVirtualPcTypeCode, T::Text, sl::kVirtualPcTypeCodeWidth, 10),
    Field("VirtualDecimals", sl::kVirtualDecimals, T::U8, 1, 10),
    Field("VirtualProcessing", sl::kVirtualProcessing, T::U8, 1, 10),
    FieldInfo{"VirtualFormula", sl::kVirtualFormula, T::Nested, VF::kSize, 10, kVirtualFormulaFields},
    Field("SingleValues", sl::kSingleValues, T::U8),
    Field("EmkTable", sl::kEmkTable, T::F32, 4, 16),
    Field("EmkFlags", sl::kEmkFlags, T::I32, 4, 16),
    Field("HostName", sl::kHostName, T::Text, sl::kHostNameWidth),
    Field("HostPort", sl::kHostPort, T::I32),
    Field("ReservedLink", sl::kReservedLink, T::Text, sl::kReservedLinkWidth),
};

namespace sn = sensor_layout;

constexpr std::array kSensorFields = {
    Field("Name", sn::kName, T::Text, sn::kNameWidth),
    Field("Designation", sn::kDesignation, T::Text, sn::kDesignationWidth),
    Field("ShortName", sn::kShortName, T::Text, sn::kShortNameWidth),
    Field("Unit", sn::kUnit, T::Text, sn::kUnitWidth),
    Field("PcTypeCode", sn::kPcTypeCode, T::Text, sn::kPcTypeCodeWidth),
    Field("Decimals", sn::kDecimals, T::U8),
    Field("Processing", sn::kProcessing, T::U8),
    Field("MmPerImpulse", sn::kMmPerImpulse, T::F32),
    Field("ChannelType", sn::kChannelType, T::U8),
    Field("MeasuringRange", sn::kMeasuringRange, T::U8),
    Field("ChannelBytes", sn::kChannelBytes, T::U8, 1, 4),
    Field("SensorInterval", sn::kSensorInterval, T::U8),
    Field("ScalingType", sn::kScalingType, T::U8),
    Field("SignalMin", sn::kSignalMin, T::F32),
    Field("SignalMax", sn::kSignalMax, T::F32),
    Field("ValueMin", sn::kValueMin, T::F32),
    Field("ValueMax", sn::kValueMax, T::F32),
    Field("ScaleA", sn::kScaleA, T::F32),
    Field("ScaleB", sn::kScaleB, T::F32),
    Field("LimitMin", sn::kLimitMin, T::F32),
    Field("LimitMax", sn::kLimitMax, T::F32),
    Field("BelowAction", sn::kBelowAction, T::U8),
    Field("AboveAction", sn::kAboveAction, T::U8),
    Field("SpecialFunction", sn::kSpecialFunction, T::U8),
    Field("FactoryDefinition", sn::kFactoryDefinition, T::I32),
    Field("DocumentFile", sn::kDocumentFile, T::Text, sn::kDocumentFileWidth),
};

namespace ml = modem_layout;

constexpr std::array kModemFields = {
    Field("Name", ml::kName, T::Text, ml::kNameWidth),
    Field("DialPrefix", ml::kDialPrefix, T::Text, ml::kDialPrefixWidth),
    Field("InitStrings", ml::kInitStrings, T::Text, ml::kInitStringWidth, ml::kInitStringCount),
    Field("CommandPause", ml::kCommandPause, T::I32),
    Field("DialPause", ml::kDialPause, T::I32),
    Field("Reserved", ml::kReserved, T::Raw, ml::kReservedWidth),
};

std::string FormatInteger(long long value) { return std::to_string(value); }

std::string FormatValue(const FieldInfo& f, ByteView image, std::size_t at) {
  switch (f.type) {
    case T::U8: return FormatInteger(image[at]);
    case T::I16: return FormatInteger(ReadI16LE(image, at));
    case T::U16: return FormatInteger(ReadU16LE(image, at));
    case T::I32: return FormatInteger(static_cast<std::int32_t>(ReadU32LE(image, at)));
    case T::F32: return FormatShowFloat(ReadF32LE(image, at));
    case T::F64: return FormatShowDouble(ReadF64LE(image, at));
    case T::Date: return FormatShowDate(ReadF64LE(image, at));
    case T::Text: return FormatShowText(image.subspan(at, f.width));
    case T::CText: {
      const ByteView field = image.subspan(at, f.width);
      std::size_t length = 0;
      while (length < field.size() && field[length] != 0) ++length;
      return FormatShowText(field.first(length));
    }
    case T::Raw: return HexString(image.subspan(at, f.width));
    case T::Nested: break;
  }
  return {};
}

void AppendFields(std::span<const FieldInfo> fields, ByteView image, std::size_t base, const std::string& prefix,
                  std::vector<std::string>& lines) {
  for (const FieldInfo& f : fields) {
    for (std::size_t i = 0; i < f.count; ++i) {
      std::string name = prefix + std::string(f.name);
      if (f.count > 1) name += "[" + std::to_string(i) + "]";
      const std::size_t at = base + f.offset + i * f.width;
      if (f.type == T::Nested) {
        AppendFields(f.nested, image, at, name + ".", lines);
      } else {
        lines.push_back(name + ": " + FormatValue(f, image, at));
      }
    }
  }
}

template <class Number>
std::string ShortestForm(Number value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::span<const FieldInfo> RecordFieldTable(RecordKind kind) {
  switch (kind) {
    case RecordKind::Station: return kStationFields;
    case RecordKind::Sensor: return kSensorFields;
    case RecordKind::Modem: return kModemFields;
  }
  return {};
}

std::size_t RecordSize(RecordKind kind) {
  switch (kind) {
    case RecordKind::Station: return StationRecord::kSize;
    case RecordKind::Sensor: return SensorRecord::kSize;
    case RecordKind::Modem: return ModemRecord::kSize;
  }
  return 0;
}

std::vector<std::string> FormatRecordFields(RecordKind kind, ByteView image) {
  std::vector<std::string> lines;
  if (image.size() != RecordSize(kind)) return lines;
  AppendFields(RecordFieldTable(kind), image, 0, "", lines);
  return lines;
}

std::string FormatShowText(ByteView field) {
  std::size_t first = 0;
  std::size_t end = field.size();
  while (first < end && field[first] == ' ') ++first;
  while (end > first && field[end - 1] == ' ') --end;
  std::string out;
  for (std::size_t i = first; i < end; ++i) {
    const std::uint8_t b = field[i];
    if (IsPrintableCp1252(b)) {
      out += Cp1252ToUtf8(field.subspan(i, 1));
    } else {
      std::array<char, 5> escape{};
      std::snprintf(escape.data(), escape.size(), "\\x%02X", static_cast<unsigned>(b));
      out += escape.data();
    }
  }
  return out;
}

std::string FormatShowFloat(float value) { return ShortestForm(value); }
std::string FormatShowDouble(double value) { return ShortestForm(value); }

std::string FormatShowDate(double oleDate) {
  // Dates outside the years 100..9999 (or not numbers at all) have no calendar form.
  if (!std::isfinite(oleDate) || oleDate < -657434.0 || oleDate > 2958465.0) return FormatShowDouble(oleDate);
  const CalendarTime t = CalendarFromOle(oleDate);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text.data();
}

}  // namespace kelmos
