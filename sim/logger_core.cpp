/*
 * Answers request frames for one simulated logger. Answer filters by address, counts the command,
 * applies the fault plan and frames the reply. Execute tries the configuration commands on the
 * stored state. It then tries the event and mean commands, on the live view when live mode is on,
 * and finally the clock commands. The logger's clock is the shared clock plus an offset in
 * seconds, so setting the clock only changes the offset. LoggerChannel feeds raw bytes to a frame
 * reader and collects one reply per request that gets one.
 */
#include "logger_core.h"

#include "base/ole_date.h"
#include "clock_record.h"
#include "config_handler.h"
#include "live_data.h"
#include "reply_frame.h"

namespace kelmos::sim {

namespace {

constexpr std::uint16_t kBroadcastAddress = 0;

// A command that was carried out answers "done" when the PC asked for an acknowledgement.
std::uint8_t SuccessAck(std::uint8_t requestAck) {
  return requestAck == kAckRequest ? kAckPositive : kAckNone;
}

}  // namespace

LoggerCore::LoggerCore(Clock& clock, const DebugOutput& debug, StationIdentity factory, double clockOffsetSeconds,
                       FaultPlan faults)
    : clock_(clock),
      debug_(debug),
      factory_(std::move(factory)),
      state_(FactoryState(factory_)),
      offsetSeconds_(clockOffsetSeconds),
      faults_(faults) {}

void LoggerCore::SetStation(StationIdentity station) {
  factory_ = std::move(station);
  state_.config.station = BuildStationRecord(factory_);
  state_.address = factory_.number;
}

// OLE dates count days, so the offset is divided by seconds per day: an offset of 3600 adds 1/24
// of a day.
double LoggerCore::ClockNow() const { return clock_.Now() + offsetSeconds_ / kSecondsPerDay; }

void LoggerCore::SetClockTo(double date) { offsetSeconds_ = (date - clock_.Now()) * kSecondsPerDay; }

std::optional<Bytes> LoggerCore::Answer(const SnapFrame& request) {
  // Frames for another address get no reply and are not counted toward faults.
  if (request.Destination != state_.address && request.Destination != kBroadcastAddress) return std::nullopt;
  // The reply leaves from the address the request reached, even when a restart in this
  // very command changes the address for the next one.
  const std::uint16_t source = state_.address;
  const std::uint64_t count = ++commandCount_;
  // A refusal is an acknowledgement: only a command that asks for one can be refused. A query
  // on a refusal count is answered as usual (the PC takes any reply to a query as its data).
  const bool refused = Falls(faults_.nakEvery, count) && request.Ack == kAckRequest;
  Reply reply{kAckNegative, {}};
  try {
    if (!request.Data.empty()) {
      ReceivedCommand command{request.Data[0], request.Data};
      if (onCommand) onCommand(command);
      // Commands are reported and recorded before they run, including ones that are refused or
      // throw.
      if (recordCommands_) commands_.push_back(std::move(command));
    }
    if (!refused) reply = Execute(request);
    // onStateChanged runs inside the try, so an exception it throws also turns the reply into a
    // refusal.
    if (reply.stateChanged && onStateChanged) onStateChanged(state_);
  } catch (...) {
    debug_.RuntimeError(std::current_exception(), "Sim_Answer");
    reply = Reply{kAckNegative, {}};
  }
  // The drop fault comes after execution, so the command's effect stays. A refused command is
  // never dropped.
  if (Falls(faults_.dropEvery, count) && !refused) return std::nullopt;
  Bytes frame = reply.exactLength ? BuildExactReplyFrame(source, request.Source, reply.ack, reply.data)
                                  : BuildReplyFrame(source, request.Source, reply.ack, reply.data);
  if (Falls(faults_.corruptEvery, count) && !refused && !Falls(faults_.dropEvery, count)) {
    // The last byte is inverted to give the reply a wrong check byte. Refusal and drop both take
    // precedence on the same count.
    frame.back() = static_cast<std::uint8_t>(frame.back() ^ 0xFF);
  }
  return frame;
}

LoggerCore::Reply LoggerCore::Execute(const SnapFrame& request) {
  const Bytes& message = request.Data;
  if (message.empty()) return Reply{kAckNegative, {}};
  // Configuration commands work on the stored state, so their changes persist. The live view is
  // built per command only after they decline it.
  if (auto outcome = HandleConfigCommand(state_, factory_, message, request.Ack)) {
    return Reply{outcome->ack, std::move(outcome->data), outcome->stateChanged};
  }
  const double now = ClockNow();
  const std::optional<LoggerState> live = live_ ? std::optional(LiveView(state_, now)) : std::nullopt;
  const LoggerState& measured = live ? *live : state_;
  if (auto outcome = events_.Handle(measured, message, request.Ack)) return Reply{outcome->ack, std::move(outcome->data)};
  if (auto outcome = means_.Handle(measured, now, message, request.Ack)) {
    return Reply{outcome->ack, std::move(outcome->data), false, outcome->exactLength};
  }
  switch (message[0]) {
    case kCmdGetClock:
      return Reply{SuccessAck(request.Ack), PackClockRecord(CalendarFromOle(ClockNow()))};
    case kCmdSetClock:
      return SetClock(message, request.Ack);
    default:
      return Reply{kAckNegative, {}};
  }
}

LoggerCore::Reply LoggerCore::SetClock(ByteView message, std::uint8_t requestAck) {
  // subspan(1) skips the code. Bytes past the seven-byte record, such as padding, are ignored by
  // the parser.
  const auto time = ParseClockRecord(message.subspan(1));
  if (!time) return Reply{kAckNegative, {}};
  SetClockTo(OleFromCalendar(*time));
  return Reply{SuccessAck(requestAck), {}};
}

std::vector<Bytes> LoggerChannel::Feed(ByteView chunk) {
  std::vector<Bytes> replies;
  try {
    reader_.Append(chunk);
    while (auto request = reader_.Next()) {
      // Several frames in one chunk give replies in arrival order; a request that gets no reply
      // adds nothing.
      if (auto reply = logger_.Answer(*request)) replies.push_back(std::move(*reply));
    }
  } catch (...) {
    logger_.Debug().RuntimeError(std::current_exception(), "Sim_Receive");
    // The reader is cleared after an error so that leftover bytes do not spoil the next chunk.
    reader_.Clear();
  }
  replies_ += replies.size();
  return replies;
}

}  // namespace kelmos::sim
