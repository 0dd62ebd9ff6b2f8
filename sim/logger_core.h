#pragma once
// The simulated logger, independent of any transport: request frames in, reply frames
// out. Its clock runs as an offset from the injected clock, so tests can fix the time.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/clock.h"
#include "base/diagnostics.h"
#include "config_image.h"
#include "event_handler.h"
#include "fault_plan.h"
#include "link/snap_codec.h"
#include "mean_handler.h"
#include "request_reader.h"
#include "station_record.h"

namespace kelmos::sim {

enum LoggerCommand : std::uint8_t {
  kCmdSetClock = 13,
  kCmdGetClock = 14,
};

struct ReceivedCommand {
  std::uint8_t code = 0;
  Bytes message;  // the whole application message, code first, padding included
};

class LoggerCore {
 public:
  // factory: the identity a factory reset returns to; the logger starts in that state.
  LoggerCore(Clock& clock, const DebugOutput& debug, StationIdentity factory = {}, double clockOffsetSeconds = 0.0,
             FaultPlan faults = {});

  // The reply frame to one request; nothing when the request is addressed to another
  // logger or its reply is dropped.
  std::optional<Bytes> Answer(const SnapFrame& request);

  // Replaces the factory identity and puts its station record in place, answering to its number.
  void SetStation(StationIdentity station);
  const LoggerState& State() const { return state_; }
  void SetState(LoggerState state) { state_ = std::move(state); }
  // Live: the measured data are seen as of the logger's clock (live_data.h).
  void SetLive(bool live) { live_ = live; }
  const FaultPlan& Faults() const { return faults_; }
  // The logger's clock now, as an OLE date.
  double ClockNow() const;
  void SetClockTo(double date);
  double ClockOffsetSeconds() const { return offsetSeconds_; }
  // Every command received since RecordCommands(), in order of arrival. Off by default: a
  // logger that runs for days must not keep every command it ever answered.
  void RecordCommands() { recordCommands_ = true; }
  const std::vector<ReceivedCommand>& Commands() const { return commands_; }
  const DebugOutput& Debug() const { return debug_; }

  // Called for every command received, and after every change of the state.
  std::function<void(const ReceivedCommand&)> onCommand;
  std::function<void(const LoggerState&)> onStateChanged;

 private:
  struct Reply {
    std::uint8_t ack = kAckNone;
    Bytes data;
    bool stateChanged = false;
    bool exactLength = false;
  };
  Reply Execute(const SnapFrame& request);
  Reply SetClock(ByteView message, std::uint8_t requestAck);
  static bool Falls(std::uint32_t every, std::uint64_t count) { return every != 0 && count % every == 0; }

  Clock& clock_;
  const DebugOutput& debug_;
  StationIdentity factory_;
  LoggerState state_;
  double offsetSeconds_;
  FaultPlan faults_;
  bool live_ = false;
  std::uint64_t commandCount_ = 0;
  bool recordCommands_ = false;
  std::vector<ReceivedCommand> commands_;
  MeanHandler means_;
  EventHandler events_;
};

// One receiving channel of the logger (a TCP connection, a serial line): its own
// buffer of received bytes, answered by the shared logger.
class LoggerChannel {
 public:
  explicit LoggerChannel(LoggerCore& logger) : logger_(logger) {}
  // Takes received bytes and returns the reply frames that became due, in order.
  std::vector<Bytes> Feed(ByteView chunk);
  void Reset() {
    reader_.Clear();
    replies_ = 0;
  }
  // Replies produced since the channel was opened or reset.
  std::uint64_t Replies() const { return replies_; }

 private:
  LoggerCore& logger_;
  RequestReader reader_;
  std::uint64_t replies_ = 0;
};

}  // namespace kelmos::sim
