#include "station_record.h"

#include <algorithm>

namespace kelmos::sim {

Bytes BuildStationRecord(const StationIdentity& station) {
  Bytes record(kStationRecordSize, 0);
  WriteF64LE(record, kStationTimeOffset, station.configTime);
  WriteU16LE(record, kStationNumberOffset, station.number);
  const std::size_t nameLength = std::min(station.name.size(), kStationNameField - 1);
  std::copy_n(station.name.begin(), nameLength, record.begin() + kStationNameOffset);
  return record;  // the NUL after the name is already there
}

}  // namespace kelmos::sim
