#include "logger_core.h"

#include "base/ole_date.h"
#include "clock_record.h"

namespace kelmos::sim {

namespace {

constexpr std::uint16_t kBroadcastAddress = 0;
constexpr std::uint8_t kReplyEdm = kEdmChecksum;

// A command that was carried out answers "done" when the PC asked for an acknowledgement.
std::uint8_t SuccessAck(std::uint8_t requestAck) {
  return requestAck == kAckRequest ? kAckPositive : kAckNone;
}

}  // namespace

LoggerCore::LoggerCore(Clock& clock, const DebugOutput& debug, StationIdentity station,
                       double clockOffsetSeconds)
    : clock_(clock), debug_(debug), station_(std::move(station)), offsetSeconds_(clockOffsetSeconds) {}

double LoggerCore::ClockNow() const { return clock_.Now() + offsetSeconds_ / kSecondsPerDay; }

void LoggerCore::SetClockTo(double date) { offsetSeconds_ = (date - clock_.Now()) * kSecondsPerDay; }

std::optional<Bytes> LoggerCore::Answer(const SnapFrame& request) {
  if (request.Destination != station_.number && request.Destination != kBroadcastAddress) return std::nullopt;
  Reply reply{kAckNegative, {}};
  try {
    reply = Execute(request);
  } catch (...) {
    debug_.RuntimeError(std::current_exception(), "Sim_Answer");
    reply = Reply{kAckNegative, {}};
  }
  return Build_SNAP(station_.number, request.Source, reply.ack, kReplyEdm, reply.data);
}

LoggerCore::Reply LoggerCore::Execute(const SnapFrame& request) {
  const Bytes& message = request.Data;
  if (message.empty()) return Reply{kAckNegative, {}};
  commands_.push_back(ReceivedCommand{message[0], message});
  switch (message[0]) {
    case kCmdGetStation:
      return Reply{SuccessAck(request.Ack), BuildStationRecord(station_)};
    case kCmdGetClock:
      return Reply{SuccessAck(request.Ack), PackClockRecord(CalendarFromOle(ClockNow()))};
    case kCmdSetClock:
      return SetClock(message, request.Ack);
    default:
      return Reply{kAckNegative, {}};
  }
}

LoggerCore::Reply LoggerCore::SetClock(ByteView message, std::uint8_t requestAck) {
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
      if (auto reply = logger_.Answer(*request)) replies.push_back(std::move(*reply));
    }
  } catch (...) {
    logger_.Debug().RuntimeError(std::current_exception(), "Sim_Receive");
    reader_.Clear();
  }
  return replies;
}

}  // namespace kelmos::sim
