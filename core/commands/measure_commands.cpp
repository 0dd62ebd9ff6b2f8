/*
 * Builds each measurement query, runs it through RunExchange (or, for the next record, one
 * SNAP_Print and SNAP_Read) and copies the reply into the caller's fixed-size record. Mean-value
 * replies pass DecodeMeanReply, which tests the check byte and minimum length before writing any
 * output. Each public command catches every exception, reports it under its own name and gives 0.
 */
#include "commands/measure_commands.h"

#include <algorithm>
#include <exception>

#include "commands/critical_error.h"
#include "commands/exchange.h"
#include "link/link.h"
#include "link/snap_codec.h"

namespace kelmos {

namespace {

// Queries retry at once: no pause between attempts, cancel looked at before send and read.
ExchangeOutcome Query(const Runtime& rt, CommSettings& cs, ByteView message) {
  // Only the ACK and the pause differ from the defaults, so a query still makes up to MaxErrors +
  // 1 attempts and looks at CancelRequested before each send and read.
  ExchangeRules rules;
  rules.ackRequest = kAckNone;
  rules.pauseBetweenAttempts = false;
  return RunExchange(rt, cs, message, rules);
}

// Copies bytes into a fixed area from its first byte: cut when longer, blanks when shorter.
template <std::size_t N>
void CopyPadded(ByteView from, std::array<std::uint8_t, N>& to) {
  // Filling first blanks the tail: with N 147 and a 100-byte reply, bytes 100 to 146 stay 0x20.
  to.fill(kRecordPadding);
  std::copy_n(from.begin(), std::min(from.size(), N), to.begin());
}

// Check byte and decoding of a mean-value reply; outputs untouched unless it holds a value.
int DecodeMeanReply(ByteView reply, MeanRecord& record, std::size_t& valueCount, std::uint16_t& statusWord) {
  if (!MeanReply::CheckByteValid(reply)) return 0;
  // The length test must come before ValueCount, whose size - 9 would wrap for shorter replies. A
  // 21-byte reply gives (21 - 9) / 4 = 3 values and a status word at bytes 18 and 19.
  if (reply.size() < MeanReply::kMinimumSize) return 0;
  valueCount = MeanReply::ValueCount(reply.size());
  statusWord = MeanReply::StatusWord(reply);
  CopyPadded(reply, record.bytes);
  return 1;
}

bool IsStatusReply(ByteView reply) {
  return reply.size() == kStatusReplySize && reply[0] == kStatusReplyMark;
}

}  // namespace

ClockRecord InstantRecord::Clock() const {
  ClockRecord clock;
  std::copy_n(bytes.begin(), ClockRecord::kSize, clock.bytes.begin());
  return clock;
}

float InstantRecord::Value(std::size_t index) const {
  return ReadF32LE(bytes, ClockRecord::kSize + 4 * index);
}

bool MeanReply::CheckByteValid(ByteView reply) {
  if (reply.size() < 2) return false;
  std::uint8_t sum = 0;
  // Example: bytes 01 02 03 are valid, since 01 XOR 02 is 03.
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) sum ^= reply[i];
  return sum == reply.back();
}

MeanTimeStamp MeanRecord::Stamp() const {
  MeanTimeStamp stamp;
  std::copy_n(bytes.begin(), MeanTimeStamp::kSize, stamp.bytes.begin());
  return stamp;
}

float MeanRecord::Value(std::size_t index) const {
  return ReadF32LE(bytes, MeanReply::kHeaderSize + 4 * index);
}

int ML_Get_Momentanwert(const Runtime& rt, CommSettings& cs, InstantRecord& record) {
  try {
    const Bytes message{kCmdInstantValues};
    const ExchangeOutcome out = Query(rt, cs, message);
    // The accepted reply is copied as it is, with no check byte or length test; a short one ends
    // in blanks.
    if (!out.ok) return 0;
    CopyPadded(out.reply, record.bytes);
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_Momentanwert");
    return 0;
  }
}

int ML_Get_LastMittelwert(const Runtime& rt, CommSettings& cs, MeanRecord& record, std::size_t& valueCount,
                          std::uint16_t& statusWord) {
  try {
    const Bytes message{kCmdLastMean};
    const ExchangeOutcome out = Query(rt, cs, message);
    if (!out.ok) return 0;
    return DecodeMeanReply(out.reply, record, valueCount, statusWord);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_LastMittelwert");
    return 0;
  }
}

int ML_Get_Mittelwert(const Runtime& rt, CommSettings& cs, MeanRecord& record, double fromDate,
                      std::size_t& valueCount, std::uint16_t& statusWord, int& stateCode) {
  try {
    // Reset before anything can fail, so a failure or exception leaves 0 rather than an earlier
    // code.
    stateCode = 0;
    const ClockRecord from = ClockRecord::FromDate(fromDate);
    Bytes message{kCmdMeanFrom};
    message.insert(message.end(), from.bytes.begin(), from.bytes.end());
    const ExchangeOutcome out = Query(rt, cs, message);
    if (!out.ok) return 0;
    // Every 2-byte reply ends the call with 0; only one carrying the status mark also sets
    // stateCode.
    if (out.reply.size() == kStatusReplySize) {
      if (out.reply[0] == kStatusReplyMark) stateCode = out.reply[1];
      return 0;
    }
    return DecodeMeanReply(out.reply, record, valueCount, statusWord);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_Mittelwert");
    return 0;
  }
}

int ML_Get_Next_Mittelwert(const Runtime& rt, CommSettings& cs, MeanRecord& record, std::size_t& valueCount,
                           std::uint16_t& statusWord, int& stateCode) {
  try {
    stateCode = 0;
    const Bytes message{kCmdNextMean};
    // A single attempt that does not look at CancelRequested: the download decides what
    // follows a missing record.
    if (SNAP_Print(rt, cs, message, kAckNone) != kLinkDone) return 0;
    Bytes reply;
    int ack = 0;
    if (SNAP_Read(rt, cs, reply, ack) != kLinkDone) return 0;
    // Unlike ML_Get_Mittelwert, a status reply counts as success, so the caller can tell "no
    // record" from a lost reply; a 2-byte reply without the mark gives 0.
    if (reply.size() == kStatusReplySize) {
      if (!IsStatusReply(reply)) return 0;
      stateCode = reply[1];
      return 1;
    }
    return DecodeMeanReply(reply, record, valueCount, statusWord);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_Next_Mittelwert");
    return 0;
  }
}

int ML_Init_REW(const Runtime& rt, CommSettings& cs, std::uint16_t year, std::uint8_t month, std::int32_t& size) {
  try {
    size = 0;
    // Bytes 1 and 2 are filled with the year by WriteU16LE, low byte first; the month is byte 3.
    Bytes message{kCmdInitEventFile, 0, 0, month};
    WriteU16LE(message, 1, year);
    const ExchangeOutcome out = Query(rt, cs, message);
    if (!out.ok) return 0;
    // Other reply lengths still give 1 with size 0; the 4-byte value is read unsigned and cast,
    // which is how the negative states come out.
    if (out.reply.size() == 4) size = static_cast<std::int32_t>(ReadU32LE(out.reply, 0));
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Init_REW");
    return 0;
  }
}

int ML_Get_REW(const Runtime& rt, CommSettings& cs, std::uint16_t block, Bytes& data) {
  try {
    Bytes message{kCmdEventFileBlock, 0, 0};
    WriteU16LE(message, 1, block);
    ExchangeOutcome out = Query(rt, cs, message);
    if (!out.ok) return 0;
    // An empty reply or one over 512 bytes still gives 1, with empty data; out is not const so the
    // block can be moved.
    const bool holdsBlock = !out.reply.empty() && out.reply.size() <= kEventBlockSize;
    data = holdsBlock ? std::move(out.reply) : Bytes{};
    return 1;
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "ML_Get_REW");
    return 0;
  }
}

}  // namespace kelmos
