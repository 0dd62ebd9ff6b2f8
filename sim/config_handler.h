#pragma once
// The logger side of the configuration and control commands: set and get of every
// configuration record, restart, factory reset, card erase, configuration to card and
// the critical-error query.
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "config_image.h"

namespace kelmos::sim {

struct CommandOutcome {
  std::uint8_t ack = 0;  // the reply's ACK field
  Bytes data;
  bool stateChanged = false;
  bool exactLength = false;  // the reply travels in its exact length, never padded
};

// The outcome of a configuration or control command, or nothing when the message's code
// is none of them. message is the received message with its padding; requestAck the ACK
// field of the request. factory is what a reset returns to.
std::optional<CommandOutcome> HandleConfigCommand(LoggerState& state, const StationIdentity& factory,
                                                  ByteView message, std::uint8_t requestAck);

}  // namespace kelmos::sim
