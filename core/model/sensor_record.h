#pragma once
// The stored sensor definition: one kind of sensor, 160 bytes, keyed by its name.
// The byte layout is a file format; every byte of an image is kept.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/record_bytes.h"

namespace kelmos {

// The fields of the stored layout, in layout order; kFields lists them all.
struct SensorRecord : FixedRecord<160> {
  static constexpr FieldInfo kName = TextField("Name", 0, 32);
  static constexpr FieldInfo kDesignation = TextField("Designation", 32, 32);
  static constexpr FieldInfo kShortName = TextField("ShortName", 64, 16);
  static constexpr FieldInfo kUnit = TextField("Unit", 80, 6);
  static constexpr FieldInfo kPcTypeCode = TextField("PcTypeCode", 86, 1);
  static constexpr FieldInfo kDecimals = U8Field("Decimals", 87);
  static constexpr FieldInfo kProcessing = U8Field("Processing", 88);
  static constexpr FieldInfo kMmPerImpulse = F32Field("MmPerImpulse", 89);
  static constexpr FieldInfo kChannelType = U8Field("ChannelType", 93);
  static constexpr FieldInfo kMeasuringRange = U8Field("MeasuringRange", 94);
  // Copies of bytes 3..6 of the logger's module channel record, entries 0..3.
  static constexpr FieldInfo kChannelBytes = U8Field("ChannelBytes", 95).Entries(4);
  static constexpr FieldInfo kSensorInterval = U8Field("SensorInterval", 99);
  static constexpr FieldInfo kScalingType = U8Field("ScalingType", 100);
  static constexpr FieldInfo kSignalMin = F32Field("SignalMin", 101);
  static constexpr FieldInfo kSignalMax = F32Field("SignalMax", 105);
  static constexpr FieldInfo kValueMin = F32Field("ValueMin", 109);
  static constexpr FieldInfo kValueMax = F32Field("ValueMax", 113);
  static constexpr FieldInfo kScaleA = F32Field("ScaleA", 117);
  static constexpr FieldInfo kScaleB = F32Field("ScaleB", 121);
  static constexpr FieldInfo kLimitMin = F32Field("LimitMin", 125);
  static constexpr FieldInfo kLimitMax = F32Field("LimitMax", 129);
  static constexpr FieldInfo kBelowAction = U8Field("BelowAction", 133);
  static constexpr FieldInfo kAboveAction = U8Field("AboveAction", 134);
  static constexpr FieldInfo kSpecialFunction = U8Field("SpecialFunction", 135);
  static constexpr FieldInfo kFactoryDefinition = I32Field("FactoryDefinition", 136);
  static constexpr FieldInfo kDocumentFile = TextField("DocumentFile", 140, 20);

  // clang-format off
  static constexpr std::array kFields = {
      kName, kDesignation, kShortName, kUnit, kPcTypeCode, kDecimals, kProcessing, kMmPerImpulse, kChannelType,
      kMeasuringRange, kChannelBytes, kSensorInterval, kScalingType, kSignalMin, kSignalMax, kValueMin, kValueMax,
      kScaleA, kScaleB, kLimitMin, kLimitMax, kBelowAction, kAboveAction, kSpecialFunction, kFactoryDefinition,
      kDocumentFile
  };
  // clang-format on

  ByteView Key() const { return ByteView(bytes).first(kName.width); }

  auto Name() const { return Get<kName>(); }
  void SetName(FieldArg<kName> v) { Set<kName>(v); }
  auto Designation() const { return Get<kDesignation>(); }
  void SetDesignation(FieldArg<kDesignation> v) { Set<kDesignation>(v); }
  auto ShortName() const { return Get<kShortName>(); }
  void SetShortName(FieldArg<kShortName> v) { Set<kShortName>(v); }
  auto Unit() const { return Get<kUnit>(); }
  void SetUnit(FieldArg<kUnit> v) { Set<kUnit>(v); }
  auto PcTypeCode() const { return Get<kPcTypeCode>(); }
  void SetPcTypeCode(FieldArg<kPcTypeCode> v) { Set<kPcTypeCode>(v); }
  auto Decimals() const { return Get<kDecimals>(); }
  void SetDecimals(FieldArg<kDecimals> v) { Set<kDecimals>(v); }
  auto Processing() const { return Get<kProcessing>(); }
  void SetProcessing(FieldArg<kProcessing> v) { Set<kProcessing>(v); }
  auto MmPerImpulse() const { return Get<kMmPerImpulse>(); }
  void SetMmPerImpulse(FieldArg<kMmPerImpulse> v) { Set<kMmPerImpulse>(v); }
  auto ChannelType() const { return Get<kChannelType>(); }
  void SetChannelType(FieldArg<kChannelType> v) { Set<kChannelType>(v); }
  auto MeasuringRange() const { return Get<kMeasuringRange>(); }
  void SetMeasuringRange(FieldArg<kMeasuringRange> v) { Set<kMeasuringRange>(v); }
  auto ChannelBytes(int i) const { return Get<kChannelBytes>(i); }
  void SetChannelBytes(int i, FieldArg<kChannelBytes> v) { Set<kChannelBytes>(i, v); }
  auto SensorInterval() const { return Get<kSensorInterval>(); }
  void SetSensorInterval(FieldArg<kSensorInterval> v) { Set<kSensorInterval>(v); }
  auto ScalingType() const { return Get<kScalingType>(); }
  void SetScalingType(FieldArg<kScalingType> v) { Set<kScalingType>(v); }
  auto SignalMin() const { return Get<kSignalMin>(); }
  void SetSignalMin(FieldArg<kSignalMin> v) { Set<kSignalMin>(v); }
  auto SignalMax() const { return Get<kSignalMax>(); }
  void SetSignalMax(FieldArg<kSignalMax> v) { Set<kSignalMax>(v); }
  auto ValueMin() const { return Get<kValueMin>(); }
  void SetValueMin(FieldArg<kValueMin> v) { Set<kValueMin>(v); }
  auto ValueMax() const { return Get<kValueMax>(); }
  void SetValueMax(FieldArg<kValueMax> v) { Set<kValueMax>(v); }
  auto ScaleA() const { return Get<kScaleA>(); }
  void SetScaleA(FieldArg<kScaleA> v) { Set<kScaleA>(v); }
  auto ScaleB() const { return Get<kScaleB>(); }
  void SetScaleB(FieldArg<kScaleB> v) { Set<kScaleB>(v); }
  auto LimitMin() const { return Get<kLimitMin>(); }
  void SetLimitMin(FieldArg<kLimitMin> v) { Set<kLimitMin>(v); }
  auto LimitMax() const { return Get<kLimitMax>(); }
  void SetLimitMax(FieldArg<kLimitMax> v) { Set<kLimitMax>(v); }
  auto BelowAction() const { return Get<kBelowAction>(); }
  void SetBelowAction(FieldArg<kBelowAction> v) { Set<kBelowAction>(v); }
  auto AboveAction() const { return Get<kAboveAction>(); }
  void SetAboveAction(FieldArg<kAboveAction> v) { Set<kAboveAction>(v); }
  auto SpecialFunction() const { return Get<kSpecialFunction>(); }
  void SetSpecialFunction(FieldArg<kSpecialFunction> v) { Set<kSpecialFunction>(v); }
  auto FactoryDefinition() const { return Get<kFactoryDefinition>(); }
  void SetFactoryDefinition(FieldArg<kFactoryDefinition> v) { Set<kFactoryDefinition>(v); }
  auto DocumentFile() const { return Get<kDocumentFile>(); }
  void SetDocumentFile(FieldArg<kDocumentFile> v) { Set<kDocumentFile>(v); }
};
// A mistyped offset or width fails the build here.
static_assert(FieldsTileRecord<SensorRecord::kFields, SensorRecord::kSize>());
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

// What every save of the sensor editor gives the fields it does not show: the empty
// interval list reads back as 255, the logger's channel bytes are zero, and the scale
// is derived again from the signal and value range.
void ApplyEditorSaveRules(SensorRecord& sensor);

// A factory definition may be changed, overwritten or deleted in master mode only.
bool IsProtectedFactoryDefinition(const SensorRecord& sensor, bool masterMode);

}  // namespace kelmos
