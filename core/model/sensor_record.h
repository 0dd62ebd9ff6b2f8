#pragma once
// The stored sensor definition: one kind of sensor, 160 bytes, keyed by its name.
// The byte layout is a file format; every byte of an image is kept.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/record_bytes.h"

namespace kelmos {

namespace sensor_layout {
inline constexpr std::size_t kName = 0, kNameWidth = 32;
inline constexpr std::size_t kDesignation = 32, kDesignationWidth = 32;
inline constexpr std::size_t kShortName = 64, kShortNameWidth = 16;
inline constexpr std::size_t kUnit = 80, kUnitWidth = 6;
inline constexpr std::size_t kPcTypeCode = 86, kPcTypeCodeWidth = 1;
inline constexpr std::size_t kDecimals = 87;
inline constexpr std::size_t kProcessing = 88;
inline constexpr std::size_t kMmPerImpulse = 89;
inline constexpr std::size_t kChannelType = 93;
inline constexpr std::size_t kMeasuringRange = 94;
inline constexpr std::size_t kChannelBytes = 95;  // 4 x U8
inline constexpr std::size_t kSensorInterval = 99;
inline constexpr std::size_t kScalingType = 100;
inline constexpr std::size_t kSignalMin = 101;
inline constexpr std::size_t kSignalMax = 105;
inline constexpr std::size_t kValueMin = 109;
inline constexpr std::size_t kValueMax = 113;
inline constexpr std::size_t kScaleA = 117;
inline constexpr std::size_t kScaleB = 121;
inline constexpr std::size_t kLimitMin = 125;
inline constexpr std::size_t kLimitMax = 129;
inline constexpr std::size_t kBelowAction = 133;
inline constexpr std::size_t kAboveAction = 134;
inline constexpr std::size_t kSpecialFunction = 135;
inline constexpr std::size_t kFactoryDefinition = 136;
inline constexpr std::size_t kDocumentFile = 140, kDocumentFileWidth = 20;
inline constexpr std::size_t kSize = 160;
}  // namespace sensor_layout

struct SensorRecord : FixedRecord<sensor_layout::kSize> {
  ByteView Key() const { return ByteView(bytes).first(sensor_layout::kNameWidth); }

  std::string Name() const { return Text(sensor_layout::kName, sensor_layout::kNameWidth); }
  void SetName(std::string_view v) { SetText(sensor_layout::kName, sensor_layout::kNameWidth, v); }
  std::string Designation() const { return Text(sensor_layout::kDesignation, sensor_layout::kDesignationWidth); }
  void SetDesignation(std::string_view v) { SetText(sensor_layout::kDesignation, sensor_layout::kDesignationWidth, v); }
  std::string ShortName() const { return Text(sensor_layout::kShortName, sensor_layout::kShortNameWidth); }
  void SetShortName(std::string_view v) { SetText(sensor_layout::kShortName, sensor_layout::kShortNameWidth, v); }
  std::string Unit() const { return Text(sensor_layout::kUnit, sensor_layout::kUnitWidth); }
  void SetUnit(std::string_view v) { SetText(sensor_layout::kUnit, sensor_layout::kUnitWidth, v); }
  std::string PcTypeCode() const { return Text(sensor_layout::kPcTypeCode, sensor_layout::kPcTypeCodeWidth); }
  void SetPcTypeCode(std::string_view v) { SetText(sensor_layout::kPcTypeCode, sensor_layout::kPcTypeCodeWidth, v); }
  std::uint8_t Decimals() const { return U8(sensor_layout::kDecimals); }
  void SetDecimals(std::uint8_t v) { SetU8(sensor_layout::kDecimals, v); }
  std::uint8_t Processing() const { return U8(sensor_layout::kProcessing); }
  void SetProcessing(std::uint8_t v) { SetU8(sensor_layout::kProcessing, v); }
  float MmPerImpulse() const { return F32(sensor_layout::kMmPerImpulse); }
  void SetMmPerImpulse(float v) { SetF32(sensor_layout::kMmPerImpulse, v); }
  std::uint8_t ChannelType() const { return U8(sensor_layout::kChannelType); }
  void SetChannelType(std::uint8_t v) { SetU8(sensor_layout::kChannelType, v); }
  std::uint8_t MeasuringRange() const { return U8(sensor_layout::kMeasuringRange); }
  void SetMeasuringRange(std::uint8_t v) { SetU8(sensor_layout::kMeasuringRange, v); }
  // Copies of bytes 3..6 of the logger's module channel record, entries 0..3.
  std::uint8_t ChannelBytes(int i) const { return U8(sensor_layout::kChannelBytes + ArrayPosition(i, 0, 4)); }
  void SetChannelBytes(int i, std::uint8_t v) { SetU8(sensor_layout::kChannelBytes + ArrayPosition(i, 0, 4), v); }
  std::uint8_t SensorInterval() const { return U8(sensor_layout::kSensorInterval); }
  void SetSensorInterval(std::uint8_t v) { SetU8(sensor_layout::kSensorInterval, v); }
  std::uint8_t ScalingType() const { return U8(sensor_layout::kScalingType); }
  void SetScalingType(std::uint8_t v) { SetU8(sensor_layout::kScalingType, v); }
  float SignalMin() const { return F32(sensor_layout::kSignalMin); }
  void SetSignalMin(float v) { SetF32(sensor_layout::kSignalMin, v); }
  float SignalMax() const { return F32(sensor_layout::kSignalMax); }
  void SetSignalMax(float v) { SetF32(sensor_layout::kSignalMax, v); }
  float ValueMin() const { return F32(sensor_layout::kValueMin); }
  void SetValueMin(float v) { SetF32(sensor_layout::kValueMin, v); }
  float ValueMax() const { return F32(sensor_layout::kValueMax); }
  void SetValueMax(float v) { SetF32(sensor_layout::kValueMax, v); }
  float ScaleA() const { return F32(sensor_layout::kScaleA); }
  void SetScaleA(float v) { SetF32(sensor_layout::kScaleA, v); }
  float ScaleB() const { return F32(sensor_layout::kScaleB); }
  void SetScaleB(float v) { SetF32(sensor_layout::kScaleB, v); }
  float LimitMin() const { return F32(sensor_layout::kLimitMin); }
  void SetLimitMin(float v) { SetF32(sensor_layout::kLimitMin, v); }
  float LimitMax() const { return F32(sensor_layout::kLimitMax); }
  void SetLimitMax(float v) { SetF32(sensor_layout::kLimitMax, v); }
  std::uint8_t BelowAction() const { return U8(sensor_layout::kBelowAction); }
  void SetBelowAction(std::uint8_t v) { SetU8(sensor_layout::kBelowAction, v); }
  std::uint8_t AboveAction() const { return U8(sensor_layout::kAboveAction); }
  void SetAboveAction(std::uint8_t v) { SetU8(sensor_layout::kAboveAction, v); }
  std::uint8_t SpecialFunction() const { return U8(sensor_layout::kSpecialFunction); }
  void SetSpecialFunction(std::uint8_t v) { SetU8(sensor_layout::kSpecialFunction, v); }
  std::int32_t FactoryDefinition() const { return I32(sensor_layout::kFactoryDefinition); }
  void SetFactoryDefinition(std::int32_t v) { SetI32(sensor_layout::kFactoryDefinition, v); }
  std::string DocumentFile() const { return Text(sensor_layout::kDocumentFile, sensor_layout::kDocumentFileWidth); }
  void SetDocumentFile(std::string_view v) { SetText(sensor_layout::kDocumentFile, sensor_layout::kDocumentFileWidth, v); }
};
static_assert(SensorRecord::kSize == 160);

// Sets all 160 bytes to the defaults of a new sensor definition.
void Init_Sensor(SensorRecord& sensor);

struct ScaleCoefficients {
  float a = 1.0f;
  float b = 0.0f;
};
// Y = A*X + B through (SignalMin, ValueMin) and (SignalMax, ValueMax), computed in
// extended precision; A = 1 and B = 0 when the two signals are equal.
ScaleCoefficients ComputeScale(float signalMin, float signalMax, float valueMin, float valueMax);
// Stores the coefficients derived from the sensor's signal and value range.
void DeriveScale(SensorRecord& sensor);

}  // namespace kelmos
