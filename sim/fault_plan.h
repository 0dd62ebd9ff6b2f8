#pragma once
// Faults the simulated logger injects on request (0 switches one off). Commands are
// counted from 1 as they arrive for this logger; a command that falls on several counts
// gets the first fault of this list: refused, reply dropped, reply corrupted.
#include <cstdint>

namespace kelmos::sim {

struct FaultPlan {
  std::uint32_t nakEvery = 0;      // every Nth command: ACK 3, nothing done
  std::uint32_t dropEvery = 0;     // every Nth command: done, but no reply
  std::uint32_t corruptEvery = 0;  // every Nth command: done, reply with a wrong check byte
  std::uint32_t closeAfter = 0;    // a TCP connection is closed after N replies on it
};

}  // namespace kelmos::sim
