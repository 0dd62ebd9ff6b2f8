#pragma once
// All sensor definitions in memory, as the station editor and the configuration builder
// search them: entries 1..count, each a whole sensor record, at most 2048.
#include <cstddef>
#include <vector>

#include "base/bytes.h"
#include "model/sensor_record.h"

namespace kelmos {

struct RecordStore;

class SensorCache {
 public:
  static constexpr std::size_t kCapacity = 2048;

  void Clear() { entries_.clear(); }
  // Appends a record; false (and nothing stored) when the cache is full.
  bool Append(const SensorRecord& sensor);
  std::size_t Count() const { return entries_.size(); }
  bool Full() const { return entries_.size() >= kCapacity; }
  // Entry i (1..count).
  const SensorRecord& Entry(int i) const;
  // The first entry whose 32-byte name field equals nameField byte for byte (blank padding
  // included, letter case significant); nullptr when none does.
  const SensorRecord* Find(ByteView nameField) const;

 private:
  std::vector<SensorRecord> entries_;
};

// The name field cleaned as the cache keeps it: leading and trailing blanks and NUL bytes
// removed, then padded with blanks again.
void RepadSensorName(SensorRecord& sensor);

// Empties the cache and fills it with every sensor definition of the sensor file in key
// order, names re-padded, up to the cache's capacity.
void Load_All_Sensors(RecordStore& store, SensorCache& cache);

}  // namespace kelmos
