// The serial half of the link: opening a PC serial port, handshake and carrier checks,
// the write loop and the reply wait.
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "link/link.h"
#include "link/link_internal.h"
#include "link/link_observer.h"
#include "link/modem.h"
#include "link/snap_codec.h"
#include "base/timing.h"

namespace kelmos::link_detail {

namespace {
constexpr int kLibraryBufferSize = 16384;
constexpr int kLibraryWriteTimeoutMs = 5000;
}  // namespace

bool IsTcp(const CommSettings& cs) { return cs.Port <= 0; }

std::string LinkTarget(const CommSettings& cs) {
  if (IsTcp(cs)) return "tcp " + TrimBlanks(cs.HostName) + ":" + std::to_string(cs.HostPort);
  const std::string port = cs.DevicePath.empty() ? "COM" + std::to_string(cs.Port) : cs.DevicePath;
  return "serial " + port + " " + std::to_string(cs.Baud) + " baud" + (cs.IsModem != 0 ? " modem" : "");
}

SerialPort& PortOf(const CommSettings& cs) {
  if (!cs.serial) throw std::logic_error("serial link is not open");
  return *cs.serial;
}

void PauseMs(const Runtime& rt, std::uint32_t ms) { PauseFor(rt, ms, CancelWatch::No); }

int OpenSerial(const Runtime& rt, CommSettings& cs) {
  cs.serial.reset();
  cs.tcp.reset();
  // The serial library takes the two framing values as FrameB, FrameA.
  const SerialOpenRequest request{cs.Port, cs.DevicePath, cs.Baud, cs.DataBits, cs.FrameB, cs.FrameA,
                                  kLibraryBufferSize, kLibraryBufferSize};
  std::unique_ptr<SerialPort> port = rt.serial.Open(request);
  if (!port) return 0;
  const bool ready = port->SetFlow(cs.Handshake != 0) && port->SetDtr(true) &&
                     port->SetWriteTimeout(kLibraryWriteTimeoutMs);
  if (!ready) return 0;  // the port closes as it goes out of scope
  cs.serial = std::move(port);
  cs.Handle = cs.Port;
  return cs.Port;
}

void CloseSerial(CommSettings& cs) {
  if (!cs.serial) return;
  cs.serial->SetDtr(false);
  cs.serial.reset();
}

int WaitForCts(const Runtime& rt, CommSettings& cs, bool watchCancel) {
  SerialPort& port = PortOf(cs);
  if (cs.Handshake == 0 || port.Cts()) return kLinkDone;
  TimeoutTimer timer;
  TimerStart(rt, timer, cs.TimeoutSeconds);
  for (;;) {
    if (TimerExpired(rt, timer)) return kLinkCtsTimeout;
    if (watchCancel && rt.Cancelled()) return kLinkCancelled;
    if (port.Cts()) return kLinkDone;
    PauseMs(rt, kCtsPollMs);
  }
}

int EnsureCarrier(const Runtime& rt, CommSettings& cs) {
  if (cs.IsModem == 0 || PortOf(cs).Carrier()) return kLinkDone;
  int connected = 0;
  ModemAnwahl(rt, cs, connected);
  return PortOf(cs).Carrier() ? kLinkDone : kLinkNoCarrier;
}

int WriteLoop(const Runtime& rt, CommSettings& cs, ByteView bytes, int timeoutSeconds) {
  SerialPort& port = PortOf(cs);
  ByteView rest = bytes;
  TimeoutTimer timer;
  TimerStart(rt, timer, timeoutSeconds);
  for (;;) {
    const int remaining = static_cast<int>(rest.size());
    const int n = port.Write(rest.data(), remaining);
    if (n < 0) return kLinkWriteFailed;
    if (n >= remaining) return kLinkDone;
    PauseMs(rt, kWritePauseMs);
    rest = rest.subspan(static_cast<std::size_t>(n));
    if (TimerExpired(rt, timer)) return kLinkWriteFailed;
    if (rt.Cancelled()) return kLinkCancelled;
  }
}

bool ReplyWaitOver(const Runtime& rt, const TimeoutTimer& timer) {
  return timer.Seconds <= 0 || TimerExpired(rt, timer);
}

namespace {

// Reports what the decoder dropped from the front of the collected bytes (before holds
// them as they were), and the frame it found there.
void ReportReceived(const Runtime& rt, const Bytes& before, const Bytes& after, bool decoded) {
  const std::size_t dropped = before.size() - after.size();
  if (dropped > 0) ReportLink(rt, {LinkEventKind::Skipped, ByteView(before).first(dropped), {}, 0});
  if (decoded) ReportLink(rt, {LinkEventKind::FrameReceived, ByteView(after).first(SnapFrameLength(after)), {}, 0});
}

}  // namespace

int JudgeFrame(const Runtime& rt, Bytes& collected, const CommSettings& cs, SenderRule rule, Bytes& data,
               int& ack) {
  std::uint16_t source = 0;
  std::uint16_t destination = 0;
  std::uint8_t frameAck = 0;
  Bytes message;
  const Bytes before = rt.linkTrace != nullptr ? collected : Bytes{};
  const bool decoded = Decode_SNAP_Record(collected, source, destination, frameAck, message) == 1;
  if (rt.linkTrace != nullptr) ReportReceived(rt, before, collected, decoded);
  if (!decoded) return -1;
  const bool fromStation = rule == SenderRule::AnySender || cs.StationAddress == 0 ||
                           static_cast<int>(source) == cs.StationAddress;
  if (destination != kPcAddress || !fromStation) return kLinkWrongStation;
  data = std::move(message);
  ack = frameAck;
  return kLinkDone;
}

int ReadSerial(const Runtime& rt, CommSettings& cs, SenderRule rule, Bytes& data, int& ack) {
  if (const int cts = WaitForCts(rt, cs, false); cts != kLinkDone) return cts;
  if (const int carrier = EnsureCarrier(rt, cs); carrier != kLinkDone) return carrier;
  SerialPort& port = PortOf(cs);
  Bytes collected;
  Bytes chunk(kSerialReadChunk);
  TimeoutTimer timer;
  TimerStart(rt, timer, cs.TimeoutSeconds);
  int result = kLinkNoReply;
  // Each slice takes what has arrived and judges it; the reply timer, not the wait's own
  // length, ends the wait. Waking as soon as bytes arrive, with the events pumped between
  // slices so that a Cancel button is seen.
  const auto slice = [&](std::uint32_t ms) {
    const int waiting = port.BytesWaiting();
    if (waiting > 0) {
      const int want = std::min(waiting, static_cast<int>(kSerialReadChunk));
      const int got = port.Read(chunk.data(), want);
      if (got > 0) collected.insert(collected.end(), chunk.begin(), chunk.begin() + got);
    }
    if (const int verdict = JudgeFrame(rt, collected, cs, rule, data, ack); verdict >= 0) {
      result = verdict;
      return true;
    }
    if (ReplyWaitOver(rt, timer)) return true;
    if (rt.Cancelled()) {
      result = kLinkCancelled;
      return true;
    }
    port.WaitForInput(ms);
    return false;
  };
  WaitFor(rt, UINT32_MAX, kPollSliceMs, slice, CancelWatch::No);
  return result;
}

}  // namespace kelmos::link_detail
