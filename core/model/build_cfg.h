#pragma once
// Turns a station definition and the sensor definitions it names into the logger's
// configuration records, and keeps a copy of the built station record in "Station.DAT".
#include <filesystem>
#include <string_view>

#include "base/runtime.h"
#include "model/cfg_records.h"
#include "model/sensor_cache.h"
#include "model/station_record.h"

namespace kelmos {

class Language;

// German text of the message that a channel names a sensor the cache does not hold; other
// languages take key "msgText_23" of section "MLSTATION".
inline constexpr std::string_view kMissingSensorText =
    "Es wurde zwischenzeitlich ein Sensor in der Datenbank gelöscht!";
inline constexpr std::string_view kStationDatFile = "Station.DAT";

// What the builder needs besides the station: the run-time, the sensor definitions, the
// language of its message (nullptr: the built-in German text) and the directory that
// receives "Station.DAT" (the working directory unless a caller says otherwise).
struct CfgBuildContext {
  const Runtime& rt;
  const SensorCache& sensors;
  const Language* language = nullptr;
  std::filesystem::path workDir = ".";
};

// Fills every record of out except the identity, which it leaves alone; the caller hands
// in zero-filled records. A channel naming a sensor that is not in the cache is reported
// with a message box and built as unassigned. A fault in one step is logged and the next
// step runs.
void Build_CFG_Records(const CfgBuildContext& context, const StationRecord& station, CfgRecordSet& out);

}  // namespace kelmos
