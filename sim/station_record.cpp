/*
 * Fills a station configuration record from the identity's configuration time, number and name,
 * and returns a copy of its bytes.
 */
#include "station_record.h"

#include "model/cfg_records.h"

namespace kelmos::sim {

Bytes BuildStationRecord(const StationIdentity& station) {
  CfgStation record;
  record.SetConfigTime(station.configTime);
  record.SetStationNumber(static_cast<std::int16_t>(station.number));
  record.SetStationName(station.name);
  return Bytes(record.bytes.begin(), record.bytes.end());
}

}  // namespace kelmos::sim
