/*
 * Answers the four measured-data commands from a LoggerState and the logger clock. Handle
 * dispatches on the first message byte. 17 sets the cursor next_ to the first grid stamp of the
 * stored range at or after the requested time, and 18 goes on from that cursor. Each delivered
 * record moves the cursor one interval on. The range comes from the configured interval and the
 * state's from/to minutes, and a missing card or a card problem answers before any record.
 */
#include "mean_handler.h"

#include <algorithm>
#include <cmath>

#include "base/ole_date.h"
#include "clock_record.h"
#include "link/snap_codec.h"
#include "mean_source.h"

namespace kelmos::sim {

namespace {

// Command codes as the first byte of the application message; any other code makes Handle return
// nothing so another handler can take it.
enum DataCommand : std::uint8_t { kInstant = 15, kLast = 16, kFrom = 17, kNext = 18 };

// A reply that cannot carry a record is these two bytes: the mark, then one of the codes below or
// the state's own problem code.
constexpr std::uint8_t kStatusMark = 0x17;
constexpr std::uint8_t kNoCard = 1;
constexpr std::uint8_t kNoFiles = 3;
constexpr std::uint8_t kAllRead = 4;

// A positive ack is sent only when the request asked for one; otherwise the reply carries no ack.
std::uint8_t DoneAck(std::uint8_t requestAck) { return requestAck == kAckRequest ? kAckPositive : kAckNone; }

CommandOutcome Code(std::uint8_t code, std::uint8_t requestAck) {
  return CommandOutcome{DoneAck(requestAck), Bytes{kStatusMark, code}, false};
}

CommandOutcome Record(Bytes record, std::uint8_t requestAck) {
  CommandOutcome outcome{DoneAck(requestAck), std::move(record), false};
  // Records are flagged so their reply keeps its exact length, the last byte being the record's
  // check byte; status codes and the instant record are not.
  outcome.exactLength = true;
  return outcome;
}

// The stored range on the configured grid: first and last stamp; nothing when empty.
struct StoredRange {
  MeanMinute first = 0;
  MeanMinute last = 0;
  int interval = 0;
};

std::optional<StoredRange> RangeOf(const LoggerState& state) {
  const auto interval = MeanIntervalMinutesOf(state.config);
  const MeanDataState& data = state.mean;
  // There is no range unless the interval is one of the allowed values and both ends are set.
  if (!interval || !data.from || !data.to) return std::nullopt;
  // from is a minute; times 60 gives seconds, and the start is rounded up onto the grid.
  const MeanMinute first = FirstStampAtOrAfter(*data.from * 60, *interval);
  // to is rounded down onto the grid, and the double modulo keeps this right for negative minutes.
  // With interval 10, to 625 gives 620, and to -5 gives -10.
  const MeanMinute last = *data.to - ((*data.to % *interval) + *interval) % *interval;
  // Both ends can round past each other inside one gap: from 621 and to 629 with interval 10 give
  // first 630 and last 620, so the range is empty.
  if (last < first) return std::nullopt;
  return StoredRange{first, last, *interval};
}

std::uint16_t StatusAt(const MeanDataState& data, MeanMinute stamp) {
  const auto found = data.status.find(stamp);
  // A stamp without its own status word sends status 0.
  return found == data.status.end() ? 0 : found->second;
}

// A card problem of every request, or no card at all, answers before any record.
std::optional<std::uint8_t> RequestProblem(const LoggerState& state) {
  // No card is checked first, so it hides any problem code the state holds.
  if (!state.card) return kNoCard;
  if (state.mean.problem != 0) return state.mean.problem;
  return std::nullopt;
}

Bytes InstantRecord(const LoggerState& state, double clockNow) {
  Bytes record = PackClockRecord(CalendarFromOle(clockNow));
  // The clock record is followed by 35 little-endian floats.
  record.resize(kClockRecordSize + 4 * kInstantValueCount);
  for (std::size_t k = 0; k < kInstantValueCount; ++k) {
    // The state numbers instant values from 1, while k counts from 0.
    const auto replaced = state.mean.instant.find(static_cast<int>(k + 1));
    const float value = replaced == state.mean.instant.end() ? GeneratedInstantValue(k) : replaced->second;
    WriteF32LE(record, kClockRecordSize + 4 * k, value);
  }
  return record;
}

Bytes NewestRecord(const LoggerState& state) {
  const std::size_t columns = MeanColumnCountOf(state.config);
  const auto range = RangeOf(state);
  // Without a stored range the newest record is the "no mean value yet" record, still as long as
  // the configured columns need.
  if (!range) return NoMeanYetRecord(columns);
  return StoredMeanRecord(state.config, state.mean.weather, range->last, StatusAt(state.mean, range->last));
}

}  // namespace

// k 0 gives -2.25, k 1 gives -0.75, and k 34 gives 48.75.
float GeneratedInstantValue(std::size_t k) { return static_cast<float>(1.5 * static_cast<double>(k) - 2.25); }

std::optional<CommandOutcome> MeanHandler::Handle(const LoggerState& state, double clockNow, ByteView message,
                                                  std::uint8_t requestAck) {
  if (message.empty()) return std::nullopt;
  switch (message[0]) {
    case kInstant: return CommandOutcome{DoneAck(requestAck), InstantRecord(state, clockNow), false};
    case kLast: return Record(NewestRecord(state), requestAck);
    case kFrom: return From(state, message, requestAck);
    case kNext: return Next(state, requestAck);
    default: return std::nullopt;
  }
}

CommandOutcome MeanHandler::From(const LoggerState& state, ByteView message, std::uint8_t requestAck) {
  const auto time = ParseClockRecord(message.subspan(1));
  // A request whose time does not parse gets a negative ack and leaves the cursor as it was.
  if (!time) return CommandOutcome{kAckNegative, {}, false};
  // The cursor is dropped before any check, so after a failed 17 a following 18 answers code 3
  // until a 17 succeeds.
  next_.reset();
  if (const auto problem = RequestProblem(state)) return Code(*problem, requestAck);
  const auto range = RangeOf(state);
  if (!range) return Code(kNoFiles, requestAck);
  // The requested time is rounded to whole seconds before it goes onto the grid.
  const std::int64_t seconds = std::llround(OleFromCalendar(*time) * kSecondsPerDay);
  // A time before the range starts at its first record; one inside a gap goes to the next stamp on
  // the grid.
  const MeanMinute stamp = std::max(FirstStampAtOrAfter(seconds, range->interval), range->first);
  if (stamp > range->last) return Code(kAllRead, requestAck);
  return Deliver(state, stamp, range->interval, requestAck);
}

CommandOutcome MeanHandler::Next(const LoggerState& state, std::uint8_t requestAck) {
  if (const auto problem = RequestProblem(state)) return Code(*problem, requestAck);
  const auto range = RangeOf(state);
  // A 18 with no cursor from an earlier 17 answers as if there were no mean values.
  if (!range || !next_) return Code(kNoFiles, requestAck);
  if (*next_ > range->last) return Code(kAllRead, requestAck);
  return Deliver(state, *next_, range->interval, requestAck);
}

CommandOutcome MeanHandler::Deliver(const LoggerState& state, MeanMinute stamp, int interval,
                                    std::uint8_t requestAck) {
  // A stamp with a problem answers its code without moving the cursor, so a run of 18 requests
  // keeps getting that code for the same stamp.
  if (const auto problem = state.mean.problems.find(stamp); problem != state.mean.problems.end())
    return Code(problem->second, requestAck);
  // The cursor may pass the last stamp; the next 18 then answers code 4.
  next_ = stamp + interval;
  return Record(StoredMeanRecord(state.config, state.mean.weather, stamp, StatusAt(state.mean, stamp)), requestAck);
}

}  // namespace kelmos::sim
