#pragma once
// The simulated logger, independent of any transport: request frames in, reply frames
// out. Its clock runs as an offset from the injected clock, so tests can fix the time.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/clock.h"
#include "base/diagnostics.h"
#include "link/snap_codec.h"
#include "request_reader.h"
#include "station_record.h"

namespace kelmos::sim {

enum LoggerCommand : std::uint8_t {
  kCmdGetStation = 4,
  kCmdSetClock = 13,
  kCmdGetClock = 14,
};

struct ReceivedCommand {
  std::uint8_t code = 0;
  Bytes message;  // the whole application message, code first, padding included
};

class LoggerCore {
 public:
  LoggerCore(Clock& clock, const DebugOutput& debug, StationIdentity station = {},
             double clockOffsetSeconds = 0.0);

  // The reply to one request, or nothing when the request is addressed to another logger.
  std::optional<Bytes> Answer(const SnapFrame& request);

  const StationIdentity& Station() const { return station_; }
  void SetStation(StationIdentity station) { station_ = std::move(station); }
  // The logger's clock now, as an OLE date.
  double ClockNow() const;
  void SetClockTo(double date);
  double ClockOffsetSeconds() const { return offsetSeconds_; }
  // Every command answered so far, in order of arrival.
  const std::vector<ReceivedCommand>& Commands() const { return commands_; }
  const DebugOutput& Debug() const { return debug_; }

 private:
  struct Reply {
    std::uint8_t ack = kAckNone;
    Bytes data;
  };
  Reply Execute(const SnapFrame& request);
  Reply SetClock(ByteView message, std::uint8_t requestAck);

  Clock& clock_;
  const DebugOutput& debug_;
  StationIdentity station_;
  double offsetSeconds_;
  std::vector<ReceivedCommand> commands_;
};

// One receiving channel of the logger (a TCP connection, a serial line): its own
// buffer of received bytes, answered by the shared logger.
class LoggerChannel {
 public:
  explicit LoggerChannel(LoggerCore& logger) : logger_(logger) {}
  // Takes received bytes and returns the reply frames that became due, in order.
  std::vector<Bytes> Feed(ByteView chunk);
  void Reset() { reader_.Clear(); }

 private:
  LoggerCore& logger_;
  RequestReader reader_;
};

}  // namespace kelmos::sim
