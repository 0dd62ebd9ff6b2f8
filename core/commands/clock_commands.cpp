// Wake-up, station number, reading and setting the logger clock.
#include "commands/clock_commands.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "commands/config_sizes.h"
#include "commands/exchange.h"
#include "link/link.h"
#include "link/modem.h"
#include "link/snap_codec.h"

namespace kelmos {

namespace {

constexpr std::uint32_t kWakeUpPauseMs = 500;
constexpr std::int64_t kSetClockToleranceSeconds = 3;
// A modem link is allowed 10 s between target and read-back clock instead of 3.
constexpr std::int64_t kSetClockModemToleranceSeconds = 10;
// Fills the clock record before a reply is copied in, so bytes a short reply lacks read as blanks.
constexpr std::uint8_t kBlank = 0x20;

// NUL bytes that wake a sleeping logger, by baud rate.
std::size_t WakeUpByteCount(int baud) {
  switch (baud) {
    case 9600: return 6;
    case 19200: return 8;
    case 38400: return 12;
    // Any other baud rate sends no NUL bytes, so the wake-up is then only the pause.
    default: return 0;
  }
}

ExchangeRules QueryWithPause() {
  ExchangeRules rules;
  rules.ackRequest = kAckNone;
  rules.pauseBetweenAttempts = true;
  return rules;
}

Bytes SetClockMessage(double target) {
  Bytes message{kCmdSetClock};
  const ClockRecord record = ClockRecord::FromDate(target);
  message.insert(message.end(), record.bytes.begin(), record.bytes.end());
  return message;
}

// One send of the set-clock message, accepted on ACK 2.
bool SendClockOnce(const Runtime& rt, CommSettings& cs, double target) {
  // A single attempt without pause, so SetClock's own loop decides on retries and recomputes the
  // target before each send.
  ExchangeRules rules;
  rules.ackRequest = kAckRequest;
  rules.pauseBetweenAttempts = false;
  rules.maxAttempts = 1;
  const Bytes message = SetClockMessage(target);
  return RunExchange(rt, cs, message, rules).ok;
}

enum class Verify { Good, TooFarOff, ReadFailed };

// Reads the clock back and compares it with where the requested time has moved on to.
Verify VerifyClock(const Runtime& rt, CommSettings& cs, double requested, double t0, std::int64_t tolerance) {
  double readBack = 0.0;
  // A failed read counts as a failed attempt in SetClock, not as a wrong clock.
  if (ML_GetClock(rt, cs, readBack) != 1) return Verify::ReadFailed;
  // The logger's clock has run on since t0: requested 12:00:00 with 4 s passed gives 12:00:04, and
  // a read-back of 12:00:06 is 2 s off, inside the 3 s tolerance.
  const double target = requested + (rt.clock.Now() - t0);
  return std::llabs(SecondsBetween(target, readBack)) <= tolerance ? Verify::Good : Verify::TooFarOff;
}

int SetClock(const Runtime& rt, CommSettings& cs, double requested) {
  std::int64_t tolerance = kSetClockToleranceSeconds;
  // t0 is taken before dialling, so time spent dialling is added to the requested time as well.
  const double t0 = rt.clock.Now();
  if (cs.IsModem != 0) {
    tolerance = kSetClockModemToleranceSeconds;
    int connected = 0;
    ModemAnwahl(rt, cs, connected);
    if (connected == 0) return kSetClockModemFailed;
  }
  int failures = 0;
  // Up to MaxErrors + 1 failed sends or reads, each followed by kAttemptPauseMs.
  while (failures <= cs.MaxErrors) {
    const double target = requested + (rt.clock.Now() - t0);
    // A cancel returns 0, the same value as a failure.
    if (rt.Cancelled()) return 0;
    if (SendClockOnce(rt, cs, target)) {
      const Verify verified = VerifyClock(rt, cs, requested, t0, tolerance);
      if (verified == Verify::Good) return 1;
      if (verified == Verify::TooFarOff) {
        // The clock took the setting but is off: set it again, with a fresh count.
        failures = 0;
        // Skips the pause and the failure count, so the clock is set again at once.
        continue;
      }
    }
    ++failures;
    ComSleepMS(rt, cs, kAttemptPauseMs);
  }
  return 0;
}

}  // namespace

void ML_WakeUp(const Runtime& rt, CommSettings& cs) {
  try {
    if (cs.WakeUp == 0) return;
    const Bytes nuls(WakeUpByteCount(cs.Baud), 0x00);
    COMPrint(rt, cs, nuls);  // a logger that is awake ignores the bytes; the result does not matter
    ComSleepMS(rt, cs, kWakeUpPauseMs);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_WakeUp");
  }
}

int ML_Get_StationsNummer(const Runtime& rt, CommSettings& cs, std::uint16_t& number) {
  try {
    // The address is set to 0 on the caller's settings and stays so afterwards; replies from any
    // sender are accepted.
    cs.StationAddress = 0;
    ExchangeRules rules = QueryWithPause();
    rules.anySender = true;
    const Bytes message{kCmdGetStation};
    const ExchangeOutcome out = RunExchange(rt, cs, message, rules);
    // The reply must hold a whole station record; the number is read at offset 8.
    if (!out.ok || out.reply.size() < kCfgStationSize) return 0;
    number = ReadU16LE(out.reply, CfgStationFields::kStationNumber);
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_StationsNummer");
    return 0;
  }
}

int ML_GetClock(const Runtime& rt, CommSettings& cs, double& date) {
  try {
    ExchangeRules rules = QueryWithPause();
    // Cancel is looked at only before each attempt, not between send and read.
    rules.secondCancelCheck = false;
    const Bytes message{kCmdGetClock};
    const ExchangeOutcome out = RunExchange(rt, cs, message, rules);
    if (!out.ok) return 0;
    ClockRecord record;
    record.bytes.fill(kBlank);
    // A reply longer than 7 bytes is cut; a shorter one leaves blanks in the rest.
    const std::size_t n = std::min(out.reply.size(), ClockRecord::kSize);
    std::copy_n(out.reply.begin(), n, record.bytes.begin());
    date = record.ToDate();
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_GetClock");
    return 0;
  }
}

int ML_SetClock(const Runtime& rt, CommSettings& cs, double requested) {
  try {
    // Exceptions from dialling, exchanges or verification all end here as 0.
    return SetClock(rt, cs, requested);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_SetClock");
    return 0;
  }
}

}  // namespace kelmos
