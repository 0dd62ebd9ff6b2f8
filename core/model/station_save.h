#pragma once
// Storing a station definition under its name: the one insert-or-update that the
// configuration windows, the retrieval from a logger, the card reader and the demonstration
// station share.
#include <functional>

namespace kelmos {

struct RecordStore;
struct StationRecord;

enum class StationSaved {
  Inserted,  // the file held no station of that name
  Updated,   // the stored station of that name was replaced
  Kept,      // the stored station was left as it is
  Refused,   // the store refused the write
};

// Decides, with the stored station of the same name at hand, whether it is replaced: may
// change the station about to be stored (e.g. keep the stored link settings), or return
// false to keep the stored one.
using BeforeStationUpdate = std::function<bool(const StationRecord& stored, StationRecord& station)>;

// Updates the stored station of the station's name, or inserts the station when the file
// holds none of that name (or cannot read it). Without `beforeUpdate` a stored station is
// always replaced.
StationSaved InsertOrUpdateStation(RecordStore& store, StationRecord& station,
                                   const BeforeStationUpdate& beforeUpdate = {});

}  // namespace kelmos
