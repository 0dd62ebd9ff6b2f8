/*
 * Writes a station record under the text form of its key, first reading any stored copy, so that
 * an existing station is updated rather than inserted and the callback can veto or adjust that
 * update.
 */
#include "model/station_save.h"

#include <string>

#include "model/station_record.h"
#include "store/tsunami.h"

namespace kelmos {

StationSaved InsertOrUpdateStation(RecordStore& store, StationRecord& station, const BeforeStationUpdate& beforeUpdate) {
  const std::string key = ToText(station.Key());
  StationRecord stored = station;  // a get overwrites its buffer
  int status = kStoreOk;
  TDS_Station(store, kOpGetEqual, stored.bytes, key, status);
  const bool exists = status == kStoreOk;
  // The callback runs only for an existing station, and it may edit station before the update
  // writes it.
  if (exists && beforeUpdate && !beforeUpdate(stored, station)) return StationSaved::Kept;
  TDS_Station(store, exists ? kOpUpdate : kOpInsert, station.bytes, key, status);
  if (status != kStoreOk) return StationSaved::Refused;
  return exists ? StationSaved::Updated : StationSaved::Inserted;
}

}  // namespace kelmos
