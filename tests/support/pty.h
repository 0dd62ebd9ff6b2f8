#pragma once
// The PC side of a serial line or TCP link in end-to-end tests: opening a pseudo-terminal
// in raw mode, connecting to a loopback port, writing and reading bytes with time-outs.
#include <cstdint>
#include <functional>
#include <string>

#include "base/bytes.h"
#include "unique_fd.h"

namespace kelmos::test {

// Opens a terminal device (a simulator's /dev/pts/N) non-blocking, in raw mode.
// Invalid descriptor on failure.
sim::UniqueFd OpenRawTerminal(const std::string& path);
// Connects to 127.0.0.1:port. Invalid descriptor on failure.
sim::UniqueFd ConnectLoopback(std::uint16_t port);

// Writes all bytes within timeoutMs; false on an error or time-out.
bool WriteAll(int fd, ByteView bytes, int timeoutMs);
// Reads until complete(bytes so far) holds or timeoutMs has passed; returns what came.
Bytes ReadUntil(int fd, int timeoutMs, const std::function<bool(const Bytes&)>& complete);

}  // namespace kelmos::test
