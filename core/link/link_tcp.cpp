// The TCP half of the link: a connection to a serial port server whose far end is the
// logger's line. Connect, send and receive wait in short slices through the core's one
// wait, so the window stays alive and a Cancel is seen at once. The connect and a send
// are bounded by 20 s; a reply wait by its timer, and by 20 s of silence when the timer is
// longer. A failed send or receive reconnects after a 10 s pause; a connection that the
// far end has closed is dropped and opened again without a pause: seen while reading,
// before the link is used next; seen while sending, at once, and the frame is sent on the
// new connection.
#include <algorithm>
#include <cerrno>
#include <string>

#include "base/timing.h"
#include "link/link.h"
#include "link/link_internal.h"
#include "link/link_observer.h"
#include "link/posix_io.h"

namespace kelmos::link_detail {

namespace {

// How one receive round ended.
enum class Round { Data, Closed, Cancelled, Error, TimerOver, Silence };

// Waits for the first bytes of a round, until the reply timer is over but at most the
// connection's 20 s, then takes what has arrived (at most kTcpReadChunk bytes).
Round ReceiveOnce(const Runtime& rt, CommSettings& cs, const TimeoutTimer& timer, Bytes& chunk,
                  TcpReceiveResult& got) {
  constexpr auto kBound = static_cast<std::uint32_t>(kTcpBoundMs);
  const std::uint32_t timerLeft = ReplyWaitOver(rt, timer) ? 0 : TimerLeftMs(rt, timer);
  // A timer of 20 s or less ends the wait itself ("more than 20000 ms" is 20001 ms).
  const bool timerBound = timerLeft <= kBound + 1;
  TcpSocket& socket = *cs.tcp;
  const WaitEnd end = WaitFor(rt, timerBound ? timerLeft : kBound, kPollSliceMs, [&](std::uint32_t ms) {
    got = socket.Receive(chunk.data(), chunk.size(), static_cast<int>(ms));
    return got.kind != TcpReceiveResult::Kind::TimedOut && !(got.kind == TcpReceiveResult::Kind::Data && got.count == 0);
  });
  if (end == WaitEnd::Cancelled) return Round::Cancelled;
  if (end == WaitEnd::TimedOut) return timerBound ? Round::TimerOver : Round::Silence;
  switch (got.kind) {
    case TcpReceiveResult::Kind::Data: return Round::Data;
    case TcpReceiveResult::Kind::Closed: return Round::Closed;
    case TcpReceiveResult::Kind::Error:
    case TcpReceiveResult::Kind::TimedOut: break;
  }
  return Round::Error;
}

// How a send ended.
enum class SendEnd { Sent, PeerClosed, Failed, Cancelled };

// Sends the whole frame within the connection's 20 s.
SendEnd SendAll(const Runtime& rt, TcpSocket& socket, ByteView frame, std::string& error) {
  std::size_t done = 0;
  int failure = 0;
  const WaitEnd end = WaitFor(rt, kTcpBoundMs, kPollSliceMs, [&](std::uint32_t ms) {
    const int taken = socket.SendSome(frame.data() + done, frame.size() - done, static_cast<int>(ms), error);
    if (taken < 0) {
      failure = taken;
      return true;
    }
    done += static_cast<std::size_t>(taken);
    return done == frame.size();
  });
  if (end == WaitEnd::Cancelled) return SendEnd::Cancelled;
  if (end == WaitEnd::TimedOut) {
    error = ErrorText(ETIMEDOUT);
    return SendEnd::Failed;
  }
  if (failure == 0) return SendEnd::Sent;
  return failure == kTcpSendPeerClosed ? SendEnd::PeerClosed : SendEnd::Failed;
}

// Closes, pauses 10 s and opens the connection again; returns what the open returned,
// kTcpOpenFailed when a Cancel ended the pause.
int Reconnect(const Runtime& rt, CommSettings& cs) {
  ReportLink(rt, {LinkEventKind::Reconnect, {}, LinkTarget(cs), kTcpReconnectPauseMs});
  CloseComPort(rt, cs);
  if (PauseFor(rt, kTcpReconnectPauseMs) == WaitEnd::Cancelled) return kTcpOpenFailed;
  return OpenComPort(rt, cs);
}

// A connection dropped after the far end closed it is opened again, without a pause.
bool EnsureConnected(const Runtime& rt, CommSettings& cs) {
  if (cs.tcp) return true;
  ReportLink(rt, {LinkEventKind::Reconnect, {}, LinkTarget(cs), 0});
  return OpenComPort(rt, cs) == 0;
}

}  // namespace

int OpenTcp(const Runtime& rt, CommSettings& cs) {
  cs.serial.reset();
  cs.tcp.reset();
  std::unique_ptr<TcpConnectAttempt> attempt = rt.tcp.StartConnect(TrimBlanks(cs.HostName), cs.HostPort);
  if (!attempt) return kTcpOpenFailed;
  TcpConnectAttempt::State state = TcpConnectAttempt::State::Pending;
  WaitFor(rt, kTcpBoundMs, kPollSliceMs, [&](std::uint32_t ms) {
    state = attempt->Poll(static_cast<int>(ms));
    return state != TcpConnectAttempt::State::Pending;
  });
  if (state != TcpConnectAttempt::State::Connected) return kTcpOpenFailed;
  std::unique_ptr<TcpSocket> socket = attempt->TakeSocket();
  if (!socket) return kTcpOpenFailed;
  cs.tcp = std::move(socket);
  cs.Handle = rt.tcp.NextConnectionNumber();
  return 0;
}

void CloseTcp(CommSettings& cs) { cs.tcp.reset(); }

int SendTcp(const Runtime& rt, CommSettings& cs, ByteView frame) {
  std::string error = "not connected";
  if (EnsureConnected(rt, cs)) {
    SendEnd sent = SendAll(rt, *cs.tcp, frame, error);
    // The far end closed the connection before it took the frame (a port server that ends
    // a connection after some replies or when idle): as after a close seen while reading,
    // a new connection at once, and the frame on it.
    if (sent == SendEnd::PeerClosed) {
      CloseComPort(rt, cs);
      sent = EnsureConnected(rt, cs) ? SendAll(rt, *cs.tcp, frame, error) : SendEnd::Failed;
    }
    switch (sent) {
      case SendEnd::Sent: return kLinkDone;
      case SendEnd::Cancelled: return kLinkCancelled;
      case SendEnd::PeerClosed:
      case SendEnd::Failed: break;
    }
  }
  if (rt.Cancelled()) return kLinkCancelled;
  rt.debug.Line("SNAP_Print  Fehler: " + error);
  // The frame is not sent again: the reply wait that follows runs out instead.
  const int reopened = Reconnect(rt, cs);
  if (rt.Cancelled()) return kLinkCancelled;
  return reopened == kTcpOpenFailed ? kLinkWriteFailed : kLinkDone;
}

int ReadTcp(const Runtime& rt, CommSettings& cs, SenderRule rule, Bytes& data, int& ack) {
  Bytes collected;
  Bytes chunk(kTcpReadChunk);
  TimeoutTimer timer;
  TimerStart(rt, timer, cs.TimeoutSeconds);
  if (!EnsureConnected(rt, cs)) return rt.Cancelled() ? kLinkCancelled : kLinkNoReply;
  for (;;) {
    TcpReceiveResult got;
    switch (ReceiveOnce(rt, cs, timer, chunk, got)) {
      case Round::Data:
        collected.insert(collected.end(), chunk.begin(), chunk.begin() + got.count);
        if (const int verdict = JudgeFrame(rt, collected, cs, rule, data, ack); verdict >= 0) return verdict;
        if (ReplyWaitOver(rt, timer)) return kLinkNoReply;
        if (rt.Cancelled()) return kLinkCancelled;
        break;
      case Round::Cancelled: return kLinkCancelled;
      case Round::TimerOver: return kLinkNoReply;
      case Round::Closed:
        // Nothing more comes on this connection: drop it now, so the next send or read
        // opens a new one instead of waiting out its timer on a dead one.
        CloseComPort(rt, cs);
        return kLinkNoReply;
      case Round::Error:
      case Round::Silence: {
        const bool silent = got.kind == TcpReceiveResult::Kind::TimedOut;
        if (rule == SenderRule::AnySender) {
          rt.debug.Line("SNAP_Read  Fehler  " + std::to_string(silent ? ETIMEDOUT : 0));
          return kLinkNoReply;
        }
        const std::string text = silent ? "no data within " + std::to_string(kTcpBoundMs) + " ms" : got.errorText;
        rt.debug.Line("SNAP_Read  TCP  Fehler: " + text);
        Reconnect(rt, cs);
        return rt.Cancelled() ? kLinkCancelled : kLinkNoReply;
      }
    }
  }
}

}  // namespace kelmos::link_detail
