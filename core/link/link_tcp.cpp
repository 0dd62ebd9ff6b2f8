// The TCP half of the link: a connection to a serial port server whose far end is the
// logger's line. Sends and receive waits are bounded by 20 s; a failed send or receive
// reconnects after a 10 s pause.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "link/link.h"
#include "link/link_internal.h"
#include "base/timing.h"

namespace kelmos::link_detail {

namespace {

int NextConnectionNumber() {
  static std::atomic<int> counter{0};
  return ++counter;
}

// How one receive round ended.
struct ReceiveRound {
  enum class Kind { Data, Closed, Cancelled, Failed } kind = Kind::Failed;
  int count = 0;
  std::string errorText;
  int errorNumber = 0;
};

ReceiveRound Failed(std::string text, int number) {
  ReceiveRound round;
  round.kind = ReceiveRound::Kind::Failed;
  round.errorText = std::move(text);
  round.errorNumber = number;
  return round;
}

// Waits at most the connection's 20 s for the first byte, in short slices so that a
// Cancel is seen at once, then takes what has arrived (at most kTcpReadChunk bytes).
ReceiveRound ReceiveOnce(const Runtime& rt, CommSettings& cs, Bytes& chunk) {
  if (!cs.tcp) return Failed("not connected", ENOTCONN);
  const std::uint32_t start = rt.clock.TickMs();
  for (;;) {
    const std::uint32_t passed = rt.clock.TickMs() - start;
    if (passed >= static_cast<std::uint32_t>(kTcpBoundMs)) {
      return Failed("no data within " + std::to_string(kTcpBoundMs) + " ms", ETIMEDOUT);
    }
    const std::uint32_t slice = std::min(kPollSliceMs, static_cast<std::uint32_t>(kTcpBoundMs) - passed);
    const TcpReceiveResult r = cs.tcp->Receive(chunk.data(), chunk.size(), static_cast<int>(slice));
    switch (r.kind) {
      case TcpReceiveResult::Kind::Data:
        if (r.count > 0) return {ReceiveRound::Kind::Data, r.count, {}, 0};
        break;
      case TcpReceiveResult::Kind::Error:
        return Failed(r.errorText, 0);
      case TcpReceiveResult::Kind::Closed:
        return {ReceiveRound::Kind::Closed, 0, {}, 0};
      case TcpReceiveResult::Kind::TimedOut:
        break;
    }
    if (rt.Cancelled()) return {ReceiveRound::Kind::Cancelled, 0, {}, 0};
    rt.ui.PumpEvents();
  }
}

// Closes, pauses 10 s and opens the connection again; returns what the open returned.
int Reconnect(const Runtime& rt, CommSettings& cs) {
  CloseComPort(rt, cs);
  WaitSeconds(rt, kTcpReconnectPauseMs / 1000.0);
  return OpenComPort(rt, cs);
}

}  // namespace

int OpenTcp(const Runtime& rt, CommSettings& cs) {
  cs.serial.reset();
  cs.tcp.reset();
  std::unique_ptr<TcpSocket> socket = rt.tcp.Connect(TrimBlanks(cs.HostName), cs.HostPort, kTcpBoundMs);
  if (!socket) return kTcpOpenFailed;
  cs.tcp = std::move(socket);
  cs.Handle = NextConnectionNumber();
  return 0;
}

void CloseTcp(CommSettings& cs) { cs.tcp.reset(); }

int SendTcp(const Runtime& rt, CommSettings& cs, ByteView frame) {
  std::string error = "not connected";
  if (cs.tcp && cs.tcp->Send(frame.data(), frame.size(), kTcpBoundMs, error)) return kLinkDone;
  rt.debug.Line("SNAP_Print  Fehler: " + error);
  // The frame is not sent again: the reply wait that follows runs out instead.
  return Reconnect(rt, cs) == kTcpOpenFailed ? kLinkWriteFailed : kLinkDone;
}

int ReadTcp(const Runtime& rt, CommSettings& cs, SenderRule rule, Bytes& data, int& ack) {
  Bytes collected;
  Bytes chunk(kTcpReadChunk);
  TimeoutTimer timer;
  TimerStart(rt, timer, cs.TimeoutSeconds);
  for (;;) {
    const ReceiveRound round = ReceiveOnce(rt, cs, chunk);
    if (round.kind == ReceiveRound::Kind::Cancelled) return kLinkCancelled;
    if (round.kind == ReceiveRound::Kind::Failed) {
      if (rule == SenderRule::AnySender) {
        rt.debug.Line("SNAP_Read  Fehler  " + std::to_string(round.errorNumber));
        return kLinkNoReply;
      }
      rt.debug.Line("SNAP_Read  TCP  Fehler: " + round.errorText);
      Reconnect(rt, cs);
      return kLinkNoReply;
    }
    if (round.kind == ReceiveRound::Kind::Data) {
      collected.insert(collected.end(), chunk.begin(), chunk.begin() + round.count);
    }
    if (const int verdict = JudgeFrame(collected, cs, rule, data, ack); verdict >= 0) return verdict;
    if (ReplyWaitOver(rt, timer)) return kLinkNoReply;
    if (rt.Cancelled()) return kLinkCancelled;
    // A far end that has closed delivers nothing: wait a slice rather than spin.
    if (round.kind == ReceiveRound::Kind::Closed) PauseMs(rt, kPollSliceMs);
  }
}

}  // namespace kelmos::link_detail
