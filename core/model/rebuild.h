#pragma once
// Turns the configuration records fetched from a logger (or read from its card) back into
// a station definition, and stores a sensor definition for every used channel whose
// sensor name the sensor file does not know yet.
//
// Values only the program knows (PC link settings, write protection, sensor documents,
// limits never sent) come back as the defaults of a new definition.
#include <cstdint>
#include <string_view>

#include "model/cfg_records.h"
#include "model/sensor_record.h"
#include "model/station_record.h"

namespace kelmos {

struct RecordStore;

// Debug output line of a rebuilt sensor whose name the sensor file already holds.
inline constexpr std::string_view kSensorExistsLine = "Sensor bereits vorhanden";

// Stores one rebuilt sensor definition unless its trimmed name is empty or "---" or the
// sensor file already holds that name (then the stored definition stays as it is and the
// debug output says so). sensorsNamed becomes 1 for every named sensor, stored or not.
// A failed insert is not reported: the station still names the sensor, and the
// configuration builder reports the missing definition when it is next sent.
void Create_Sensor(RecordStore& store, const SensorRecord& sensor, std::int32_t& sensorsNamed);

// Resets station to a new definition and fills it from the logger's records (the identity
// included); creates the sensors of the used channels through Create_Sensor.
// sensorsNamed: 1 when at least one channel named a sensor, else 0. The caller decides
// under which name the station is stored.
void Rebuild_STAT_SEN(RecordStore& store, StationRecord& station, const CfgRecordSet& logger,
                      std::int32_t& sensorsNamed);

}  // namespace kelmos
