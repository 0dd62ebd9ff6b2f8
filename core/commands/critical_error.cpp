#include "commands/critical_error.h"

#include <exception>

#include "commands/config_sizes.h"
#include "commands/exchange.h"
#include "link/snap_codec.h"

namespace kelmos {

int ML_Get_Critical_Error(const Runtime& rt, CommSettings& cs) {
  try {
    ExchangeRules rules;
    rules.ackRequest = kAckNone;
    rules.secondCancelCheck = false;  // cancel is looked at only before each attempt
    rules.pauseBetweenAttempts = false;
    const Bytes message{kCmdCriticalError};
    const ExchangeOutcome out = RunExchange(rt, cs, message, rules);
    if (!out.ok || out.reply.size() != 2 || out.reply[0] != kStatusReplyMark) return 0;
    // The logger reports "no critical error" as 0; callers see it as 255.
    return out.reply[1] == 0 ? kNoCriticalError : out.reply[1];
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_Critical_Error");
    return 0;
  }
}

}  // namespace kelmos
