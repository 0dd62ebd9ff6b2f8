#pragma once
// One thread, one poll over every door: the TCP listener (one connection at a time, the
// next one is accepted when the current peer has closed), the TCP connection and the
// pseudo-terminal. Replies leave after the configured delay, in the order they arose.
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <optional>
#include <vector>

#include "line_pace.h"
#include "logger_core.h"
#include "pty_door.h"
#include "tcp_door.h"

namespace kelmos::sim {

class ServeLoop {
 public:
  ServeLoop(LoggerCore& logger, std::chrono::milliseconds replyDelay);
  void AddTcp(TcpListener listener) { listener_ = std::move(listener); }
  void AddPty(PtyLine line);
  // Replies leave no faster than a serial line of this speed carries them (0: unpaced).
  void SetLineSpeed(std::uint32_t baud) { clientEnd_.pace = ptyEnd_.pace = LinePace(baud); }
  // Serves until stop is set. Signals blocked in the caller are let through only while
  // waiting in poll (waitMask), so a stop request is never missed.
  void Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct PendingReply {
    TimePoint due;
    Bytes bytes;
    std::size_t sent = 0;
  };
  struct Endpoint {
    explicit Endpoint(LoggerCore& logger) : channel(logger) {}
    int fd = -1;
    bool isSocket = false;
    LoggerChannel channel;
    std::deque<PendingReply> out;
    LinePace pace;
  };

  void CollectPollFds(std::vector<pollfd>& fds, TimePoint now) const;
  int TimeoutMs(TimePoint now) const;
  void HandleEvents(const std::vector<pollfd>& fds);
  void AcceptClient();
  void CloseClient();
  // Reads what arrived; false when the peer has gone.
  bool ReadFrom(Endpoint& end);
  // The fault plan's connection close: all of its replies on this connection are out.
  bool CloseDue() const;
  // Writes the replies that are due; false on a broken connection.
  bool FlushDue(Endpoint& end, TimePoint now);

  LoggerCore& logger_;
  std::chrono::milliseconds replyDelay_;
  std::optional<TcpListener> listener_;
  UniqueFd client_;
  Endpoint clientEnd_;
  std::optional<PtyLine> pty_;
  Endpoint ptyEnd_;
};

}  // namespace kelmos::sim
