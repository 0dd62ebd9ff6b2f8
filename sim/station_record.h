#pragma once
// The logger's station configuration record, built from the simulated logger's own state.
// Fields the simulator does not model stay zero.
#include <cstdint>
#include <string>

#include "base/bytes.h"

namespace kelmos::sim {

struct StationIdentity {
  std::uint16_t number = 1;
  std::string name = "KELMOS-SIM";
  double configTime = 0.0;
};

// The name is stored as the logger keeps it (Windows-1252, zero-terminated); longer names
// are cut to 32 characters so the terminating NUL always fits.
Bytes BuildStationRecord(const StationIdentity& station);

}  // namespace kelmos::sim
