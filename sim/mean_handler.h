#pragma once
// The logger side of the measured-data commands: 15 instantaneous values, 16 the newest
// mean value, 17 the first mean value at or after a time, 18 the next one. Mean-value
// replies keep their exact length (their last byte is the check byte); a request that
// cannot deliver a record is answered with 0x17 and a code: 3 the logger holds no mean
// values, 4 all records have been read, 1 no card, any other the card problem of the
// state.
#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "config_handler.h"
#include "config_image.h"

namespace kelmos::sim {

inline constexpr std::size_t kInstantValueCount = 35;

// Instantaneous value k (0..34) unless the state replaces it: 1.5 k - 2.25.
float GeneratedInstantValue(std::size_t k);

class MeanHandler {
 public:
  // The outcome of a measured-data command, nothing for any other code. clockNow is the
  // logger clock (OLE date).
  std::optional<CommandOutcome> Handle(const LoggerState& state, double clockNow, ByteView message,
                                       std::uint8_t requestAck);

 private:
  CommandOutcome From(const LoggerState& state, ByteView message, std::uint8_t requestAck);
  CommandOutcome Next(const LoggerState& state, std::uint8_t requestAck);
  // The record of a stamp inside the range, or the code that stands in for it.
  CommandOutcome Deliver(const LoggerState& state, MeanMinute stamp, int interval, std::uint8_t requestAck);

  std::optional<MeanMinute> next_;  // the stamp that 18 delivers
};

}  // namespace kelmos::sim
