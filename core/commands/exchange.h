#pragma once
// The attempt pattern that every logger command follows: send, (second cancel check),
// read, success rule, optional 250 ms pause, MaxErrors + 1 attempts at most.
#include <cstdint>

#include "base/bytes.h"
#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

struct ExchangeRules {
  int ackRequest = 0;             // 0 for queries, 1 for commands that change the logger
  bool secondCancelCheck = true;  // false: read at once after a successful send
  bool pauseBetweenAttempts = true;  // ComSleepMS 250 after a failed attempt
  bool anySender = false;         // read with SNAP_Read_All_Adr
  int maxAttempts = -1;           // -1: MaxErrors + 1; otherwise this many (1 for single-shot commands)
};

struct ExchangeOutcome {
  bool ok = false;
  Bytes reply;       // the reply of the successful attempt (or of the last read)
  // ACK field of the last reply read. Each attempt starts it at the requested ACK; a failed
  // send or read sets it to 0. So with ackRequest 1 it is 1 when cancelled before any reply,
  // 0 after a lost reply, 3 after a negative acknowledgement and 2 on success.
  int ack = 0;
  int attempts = 0;  // attempts made (sends tried)
  bool cancelled = false;  // stopped by CancelRequested before a send or before a read
};

inline constexpr std::uint32_t kAttemptPauseMs = 250;

// Runs the attempts. With ackRequest 1 an attempt succeeds only on a reply with ACK 2.
// The pause, when the rules ask for it, follows every failed attempt (also the last one).
ExchangeOutcome RunExchange(const Runtime& rt, CommSettings& cs, ByteView message, const ExchangeRules& rules);

}  // namespace kelmos
