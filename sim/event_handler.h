#pragma once
// The logger side of the precipitation event commands: 19 opens a month's event file and
// answers its size (or -1 no card, -2 card initialisation failed, -3 no file for that
// month), 20 answers one 512-byte block of the file opened last (from 1; an empty reply
// for a block outside it).
#include <optional>

#include "base/bytes.h"
#include "config_handler.h"
#include "config_image.h"

namespace kelmos::sim {

class EventHandler {
 public:
  // The outcome of an event command, nothing for any other code.
  std::optional<CommandOutcome> Handle(const LoggerState& state, ByteView message, std::uint8_t requestAck);

 private:
  CommandOutcome Open(const LoggerState& state, ByteView message, std::uint8_t requestAck);
  CommandOutcome Block(ByteView message, std::uint8_t requestAck) const;

  Bytes open_;  // the file of the month opened last
};

}  // namespace kelmos::sim
