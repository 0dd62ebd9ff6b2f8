/*
 * Derives the column list of a station's mean-value records from its channel assignments and
 * compares two stations on that basis. BuildMeanColumns walks physical channels, then virtual
 * ones, expanding each assigned one through AddChannelColumns; only physical channels consult the
 * sensor store, via ChannelSensor.
 */
#include "data/mean_columns.h"

#include "model/record_bytes.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "store/tsunami.h"

namespace kelmos {

namespace {

// With extremes, a channel "T" yields "T", "T Min." and "T Max.", all with its decimals; without,
// only "T".
void AddChannelColumns(std::vector<MeanColumn>& columns, const std::string& name, int decimals, bool extremes) {
  columns.push_back({name, decimals});
  if (!extremes) return;
  columns.push_back({name + " Min.", decimals});
  columns.push_back({name + " Max.", decimals});
}

}  // namespace

SensorRecord ChannelSensor(RecordStore& store, const StationRecord& station, int channel) {
  const std::string key = ToText(station.FieldBytes<StationRecord::kSensorName>(channel));
  SensorRecord sensor;
  int status = kStoreOk;
  TDS_Sensor(store, kOpGetEqual, sensor.bytes, key, status);
  // Any non-OK store status, not only a missing key, falls back to Init_Sensor's defaults.
  if (status != kStoreOk) Init_Sensor(sensor);
  return sensor;
}

std::vector<MeanColumn> BuildMeanColumns(RecordStore& store, const StationRecord& station) {
  std::vector<MeanColumn> columns;
  // Only a stored value of exactly 1 counts as keeping extremes.
  const bool extremes = station.StoreExtremes() == 1;
  for (int channel = 0; channel < kPhysicalChannels; ++channel) {
    if (!IsAssignedName(station.SensorName(channel))) continue;
    AddChannelColumns(columns, station.LcdName(channel), ChannelSensor(store, station, channel).Decimals(), extremes);
  }
  for (int index = 0; index < kVirtualChannels; ++index) {
    if (!IsAssignedName(station.VirtualName(index))) continue;
    AddChannelColumns(columns, station.VirtualShortName(index), station.VirtualDecimals(index), extremes);
  }
  return columns;
}

bool SameMeanLayout(const StationRecord& a, const StationRecord& b) {
  // Only whether each channel is assigned is compared, not names or decimals, so headers may
  // differ between stations that pass.
  if ((a.StoreExtremes() == 1) != (b.StoreExtremes() == 1) || a.MeanInterval() != b.MeanInterval()) return false;
  for (int channel = 0; channel < kPhysicalChannels; ++channel) {
    if (IsAssignedName(a.SensorName(channel)) != IsAssignedName(b.SensorName(channel))) return false;
  }
  for (int index = 0; index < kVirtualChannels; ++index) {
    if (IsAssignedName(a.VirtualName(index)) != IsAssignedName(b.VirtualName(index))) return false;
  }
  return true;
}

}  // namespace kelmos
