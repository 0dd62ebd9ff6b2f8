/*
 * Gives a new sensor record its defaults, computes the straight line from signal to value, and
 * sets the fields the sensor editor writes on every save. ComputeScale does the arithmetic.
 * DeriveScale and ApplyEditorSaveRules write its result into ScaleA and ScaleB, so those two
 * fields follow the four range fields whenever either function runs.
 */
#include "model/sensor_record.h"

namespace kelmos {

void Init_Sensor(SensorRecord& s) {
  s.SetName("");
  s.SetDesignation("");
  s.SetShortName("");
  s.SetUnit("");
  s.SetPcTypeCode("-");
  s.SetDecimals(0);
  s.SetProcessing(0);
  s.SetMmPerImpulse(0.1f);
  s.SetChannelType(0);
  s.SetMeasuringRange(0);
  s.SetChannelBytes(0, 0);
  s.SetChannelBytes(1, 0);
  s.SetChannelBytes(2, 2);
  s.SetChannelBytes(3, 0);
  s.SetSensorInterval(3);
  s.SetScalingType(0);
  s.SetSignalMin(0.0f);
  s.SetSignalMax(0.0f);
  s.SetValueMin(0.0f);
  s.SetValueMax(0.0f);
  s.SetScaleA(1.0f);
  s.SetScaleB(0.0f);
  s.SetLimitMin(0.0f);
  s.SetLimitMax(0.0f);
  s.SetBelowAction(0);
  s.SetAboveAction(0);
  s.SetSpecialFunction(0);
  s.SetFactoryDefinition(0);
  s.SetDocumentFile("");
}

ScaleCoefficients ComputeScale(float signalMin, float signalMax, float valueMin, float valueMax) {
  const long double sMin = signalMin;
  const long double sMax = signalMax;
  const long double vMin = valueMin;
  const long double vMax = valueMax;
  const long double d = sMax - sMin;
  // Equal signals would divide by zero. The empty braces return the struct defaults, A = 1 and B =
  // 0.
  if (d == 0.0L) return {};
  // Example: signals 4..20 and values 0..100 give A = 100/16 = 6.25 and B = (0*20 - 100*4)/16 =
  // -25. Check: 6.25*4 - 25 = 0 and 6.25*20 - 25 = 100.
  return {static_cast<float>((vMax - vMin) / d), static_cast<float>((vMin * sMax - vMax * sMin) / d)};
}

void DeriveScale(SensorRecord& sensor) {
  const ScaleCoefficients c =
      ComputeScale(sensor.SignalMin(), sensor.SignalMax(), sensor.ValueMin(), sensor.ValueMax());
  sensor.SetScaleA(c.a);
  sensor.SetScaleB(c.b);
}

void ApplyEditorSaveRules(SensorRecord& sensor) {
  sensor.SetSensorInterval(255);
  // Clears every entry of the four-entry ChannelBytes array, including entry 2, which Init_Sensor
  // sets to 2.
  for (int i = 0; i < static_cast<int>(SensorRecord::kChannelBytes.count); ++i) sensor.SetChannelBytes(i, 0);
  DeriveScale(sensor);
}

bool IsProtectedFactoryDefinition(const SensorRecord& sensor, bool masterMode) {
  return sensor.FactoryDefinition() != 0 && !masterMode;
}

}  // namespace kelmos
