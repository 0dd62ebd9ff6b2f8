#pragma once
// The simulator as a serial port server: a listening socket on the loopback interface.
#include <cstdint>
#include <string>

#include "unique_fd.h"

namespace kelmos::sim {

struct TcpListener {
  UniqueFd fd;
  std::uint16_t port = 0;  // the port actually bound
};

// Listens on 127.0.0.1:port (0 = any free port). Throws std::system_error on failure.
TcpListener ListenOnLoopback(std::uint16_t port);
// Accepts one pending connection as a non-blocking socket; invalid when none waits.
UniqueFd AcceptConnection(const TcpListener& listener);

}  // namespace kelmos::sim
