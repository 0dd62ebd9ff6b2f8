/*
 * Keeps up to kCapacity sensor records in memory, addressed from 1, filled by Load_All_Sensors
 * from the sensor file in GetFirst/GetNext order. Names are re-padded with blanks before they are
 * appended. Find compares the full name field byte for byte with the start of each record, so only
 * blank-padded names match.
 */
#include "model/sensor_cache.h"

#include <algorithm>
#include <exception>
#include <string>

#include "model/record_bytes.h"
#include "store/record_store.h"
#include "store/tsunami.h"

namespace kelmos {

bool SensorCache::Append(const SensorRecord& sensor) {
  if (Full()) return false;
  entries_.push_back(sensor);
  return true;
}

const SensorRecord& SensorCache::Entry(int i) const {
  // at() throws when the position returned by ArrayPosition lies outside the stored entries.
  return entries_.at(ArrayPosition(i, 1, static_cast<int>(entries_.size())));
}

const SensorRecord* SensorCache::Find(ByteView nameField) const {
  // A name field of any other width never matches.
  if (nameField.size() != SensorRecord::kName.width) return nullptr;
  for (const SensorRecord& sensor : entries_) {
    if (std::equal(nameField.begin(), nameField.end(), sensor.bytes.begin())) return &sensor;
  }
  return nullptr;
}

void RepadSensorName(SensorRecord& sensor) {
  const auto name = std::span<std::uint8_t>(sensor.bytes).first(SensorRecord::kName.width);
  const auto isPadding = [](std::uint8_t b) { return b == ' ' || b == 0; };
  const auto first = std::find_if_not(name.begin(), name.end(), isPadding);
  const auto last = std::find_if_not(name.rbegin(), name.rend(), isPadding).base();
  // All-padding names leave nothing kept, so the field becomes all blanks. Zero bytes and blanks
  // inside the name stay, e.g. "\0 Rain  " becomes "Rain" followed by blanks.
  const Bytes kept = first < last ? Bytes(first, last) : Bytes();
  std::fill(name.begin(), name.end(), std::uint8_t{' '});
  std::copy(kept.begin(), kept.end(), name.begin());
}

void Load_All_Sensors(RecordStore& store, SensorCache& cache) {
  try {
    cache.Clear();
    const std::string blankKey(SensorRecord::kName.width, ' ');
    SensorRecord sensor;
    int status = 0;
    TDS_Sensor(store, kOpGetFirst, sensor.bytes, blankKey, status);
    // A file with more definitions than the cache holds is loaded up to the capacity.
    while (status == kStoreOk && !cache.Full()) {
      RepadSensorName(sensor);
      cache.Append(sensor);
      // Stops before the next GetNext, so the file is not read one record past the capacity.
      if (cache.Full()) break;
      TDS_Sensor(store, kOpGetNext, sensor.bytes, blankKey, status);
    }
  } catch (...) {
    store.rt.debug.RuntimeError(std::current_exception(), "Load_All_Sensors");
  }
}

}  // namespace kelmos
