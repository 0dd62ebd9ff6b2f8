/*
 * Runs one command against the logger with retries. Each attempt sends the message, optionally
 * checks Cancel again, then reads one reply from this station or from any station. RunExchange
 * counts failed attempts against maxAttempts, or MaxErrors + 1 when that is negative, pausing
 * between them if asked, and stops at the first success or cancel. The outcome carries the last
 * reply, its ACK and the attempt count.
 */
#include "commands/exchange.h"

#include "link/link.h"
#include "link/snap_codec.h"

namespace kelmos {

namespace {

enum class AttemptResult { Success, Failed, Cancelled };

// One send and (unless cancelled in between) one read.
AttemptResult RunAttempt(const Runtime& rt, CommSettings& cs, ByteView message, const ExchangeRules& rules,
                         ExchangeOutcome& out) {
  // Starts as the requested value, so a cancel between send and read reports that value.
  out.ack = rules.ackRequest;
  if (SNAP_Print(rt, cs, message, rules.ackRequest) != kLinkDone) {
    out.ack = 0;
    return AttemptResult::Failed;
  }
  if (rules.secondCancelCheck && rt.Cancelled()) return AttemptResult::Cancelled;

  Bytes reply;
  int ack = 0;
  const int read = rules.anySender ? SNAP_Read_All_Adr(rt, cs, reply, ack) : SNAP_Read(rt, cs, reply, ack);
  // The reply is kept even when the read failed.
  out.reply = std::move(reply);
  if (read != kLinkDone) {
    out.ack = 0;
    return AttemptResult::Failed;
  }
  out.ack = ack;
  // With an ACK requested only the positive ACK counts; a query accepts any.
  if (rules.ackRequest == kAckRequest && ack != kAckPositive) return AttemptResult::Failed;
  return AttemptResult::Success;
}

}  // namespace

ExchangeOutcome RunExchange(const Runtime& rt, CommSettings& cs, ByteView message, const ExchangeRules& rules) {
  ExchangeOutcome out;
  out.ack = rules.ackRequest;
  const int limit = rules.maxAttempts >= 0 ? rules.maxAttempts : cs.MaxErrors + 1;
  int failures = 0;
  while (failures < limit) {
    if (rt.Cancelled()) {
      out.cancelled = true;
      return out;
    }
    ++out.attempts;
    const AttemptResult result = RunAttempt(rt, cs, message, rules, out);
    if (result == AttemptResult::Success) {
      out.ok = true;
      return out;
    }
    if (result == AttemptResult::Cancelled) {
      out.cancelled = true;
      return out;
    }
    ++failures;
    // The pause also follows the final failure before the loop gives up.
    if (rules.pauseBetweenAttempts) ComSleepMS(rt, cs, kAttemptPauseMs);
  }
  return out;
}

}  // namespace kelmos
