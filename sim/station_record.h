#pragma once
// The logger's station configuration record (298 bytes), built from the simulated
// logger's own state. Fields the simulator does not model stay zero.
#include <cstdint>
#include <string>

#include "base/bytes.h"

namespace kelmos::sim {

inline constexpr std::size_t kStationRecordSize = 298;
inline constexpr std::size_t kStationTimeOffset = 0;     // F64, OLE date
inline constexpr std::size_t kStationNumberOffset = 8;   // I16
inline constexpr std::size_t kStationNameOffset = 10;    // zero-terminated, 33 bytes
inline constexpr std::size_t kStationNameField = 33;

struct StationIdentity {
  std::uint16_t number = 1;
  std::string name = "KELMOS-SIM";
  double configTime = 0.0;
};

// Longer names are cut to 32 characters so the terminating NUL always fits.
Bytes BuildStationRecord(const StationIdentity& station);

}  // namespace kelmos::sim
