#pragma once
// What the form tests that run the built programs share: where the programs are, and the
// station that reaches kelmos-sim (station 7) on its loopback TCP port.
#include <cstdlib>
#include <string>

#include "model/station_record.h"

namespace kelmos::guitest {

// A program of the build tree (KELMOS_BIN_DIR/relative); empty when the variable is not set.
inline std::string Binary(const char* relative) {
  const char* dir = std::getenv("KELMOS_BIN_DIR");
  return dir == nullptr ? std::string() : std::string(dir) + "/" + relative;
}

// "Brocken", station 7 on the simulator's TCP port, five seconds for a lost reply.
inline StationRecord StationOverTcp(int port) {
  StationRecord station;
  station.SetName("Brocken");
  station.SetStationNumber(7);
  station.SetConfiguredStationNumber(7);
  station.SetOperatingMode(1);
  station.SetPcPort(0);
  station.SetHostName("127.0.0.1");
  station.SetHostPort(port);
  station.SetTimeoutIndex(5);
  station.SetMaxErrors(3);
  return station;
}

}  // namespace kelmos::guitest
