// The link's public operations: each picks the serial or TCP half by the port number
// and catches any fault at its boundary.
#include "link/link.h"

#include "base/language.h"
#include "link/link_internal.h"
#include "link/link_observer.h"
#include "link/transport.h"
#include "link/snap_codec.h"

namespace kelmos {

using namespace link_detail;

// Each open path has its own failure value for a thrown fault: -99 for TCP, 0 for serial. Either
// way the result differs from Port, so the Opened/OpenFailed choice below holds. For example, COM3
// opens as 3, a TCP link with Port 0 opens as 0, and a failed TCP open gives -99.
int OpenComPort(const Runtime& rt, CommSettings& cs) {
  const int failure = IsTcp(cs) ? kTcpOpenFailed : 0;
  const int result =
      Guarded(rt, "OpenComPort", failure, [&] { return IsTcp(cs) ? OpenTcp(rt, cs) : OpenSerial(rt, cs); });
  const LinkEventKind kind = result == cs.Port ? LinkEventKind::Opened : LinkEventKind::OpenFailed;
  ReportLink(rt, {kind, {}, LinkTarget(cs), result});
  return result;
}

void CloseComPort(const Runtime& rt, CommSettings& cs) {
  try {
    // Closed is reported only while a transport is held, so closing a link that never opened sends
    // no event.
    if (cs.serial || cs.tcp) ReportLink(rt, {LinkEventKind::Closed, {}, {}, 0});
    if (IsTcp(cs)) {
      CloseTcp(cs);
    } else {
      CloseSerial(cs);
    }
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "CloseComPort");
  }
}

std::string PortFailureText(const Runtime& rt, const Language& language, const CommSettings& cs) {
  std::string text = ComPortErrorText(language);
  // Only the serial layer keeps a cause for a failed open; a TCP failure gets the bare port
  // message.
  if (!IsTcp(cs)) {
    const SerialOpenFault fault = rt.serial.LastOpenFault();
    text += ComPortCauseText(language, fault.error, fault.device);
  }
  return text;
}

namespace {

// Handshake, carrier and write loop of a serial link.
int WriteChecked(const Runtime& rt, CommSettings& cs, ByteView bytes) {
  // Unlike the read path, this CTS wait gives up on Cancel. A modem without carrier is dialled
  // only after CTS is up.
  if (const int cts = WaitForCts(rt, cs, true); cts != kLinkDone) return cts;
  if (const int carrier = EnsureCarrier(rt, cs); carrier != kLinkDone) return carrier;
  return WriteLoop(rt, cs, bytes, cs.TimeoutSeconds);
}

// The outputs are cleared before the read and again after any non-zero result. A caller therefore
// sees data and ack only with 0. A time-out is reported with its seconds; 1101, 1102, 1371 and
// 1996 are reported as ReadFailed with the code.
int ReadFrame(const Runtime& rt, CommSettings& cs, SenderRule rule, Bytes& data, int& ack) {
  data.clear();
  ack = 0;
  const int result = IsTcp(cs) ? ReadTcp(rt, cs, rule, data, ack) : ReadSerial(rt, cs, rule, data, ack);
  if (result == kLinkNoReply) ReportLink(rt, {LinkEventKind::TimedOut, {}, {}, cs.TimeoutSeconds});
  if (result != kLinkDone && result != kLinkNoReply) ReportLink(rt, {LinkEventKind::ReadFailed, {}, {}, result});
  if (result != kLinkDone) {
    data.clear();
    ack = 0;
  }
  return result;
}

}  // namespace

int SNAP_Print(const Runtime& rt, CommSettings& cs, ByteView data, int ackRequest) {
  return Guarded(rt, "SNAP_Print", static_cast<int>(kLinkWriteFailed), [&] {
    // The station address is cut to 16 bits and the acknowledge request to 2 bits; for example,
    // ackRequest 5 goes out as 1.
    const Bytes frame = Build_SNAP(kPcAddress, static_cast<std::uint16_t>(cs.StationAddress & 0xFFFF),
                                   static_cast<std::uint8_t>(ackRequest & 0x03), kEdmChecksum, data);
    ReportLink(rt, {LinkEventKind::FrameSent, frame, {}, 0});
    // A TCP send skips the CTS and carrier checks of the serial path.
    const int result = IsTcp(cs) ? SendTcp(rt, cs, frame) : WriteChecked(rt, cs, frame);
    if (result != kLinkDone) ReportLink(rt, {LinkEventKind::SendFailed, {}, {}, result});
    return result;
  });
}

int SNAP_Read(const Runtime& rt, CommSettings& cs, Bytes& data, int& ack) {
  // data is cleared outside the guard, so a thrown fault leaves it empty with result 1111.
  data.clear();
  return Guarded(rt, "SNAP_Read", static_cast<int>(kLinkNoReply),
                 [&] { return ReadFrame(rt, cs, SenderRule::FromStation, data, ack); });
}

int SNAP_Read_All_Adr(const Runtime& rt, CommSettings& cs, Bytes& data, int& ack) {
  data.clear();
  return Guarded(rt, "SNAP_Read_All_Adr", static_cast<int>(kLinkNoReply),
                 [&] { return ReadFrame(rt, cs, SenderRule::AnySender, data, ack); });
}

int COMPrint(const Runtime& rt, CommSettings& cs, ByteView bytes) {
  // Wake-up bytes are for serial links only: an empty write or a TCP link counts as done without
  // writing.
  if (bytes.empty() || IsTcp(cs)) return kLinkDone;
  ReportLink(rt, {LinkEventKind::WakeUp, bytes, {}, 0});
  return Guarded(rt, "COMPrint", static_cast<int>(kLinkWriteFailed), [&] { return WriteChecked(rt, cs, bytes); });
}

int COMPrint_Modem(const Runtime& rt, CommSettings& cs, ByteView bytes) {
  // Modem lines are written without a CTS wait or carrier check, under the link's own time-out.
  if (bytes.empty() || IsTcp(cs)) return kLinkDone;
  const std::string text = ToText(bytes);
  ReportLink(rt, {LinkEventKind::ModemSent, {}, text, 0});
  return Guarded(rt, "COMPrint_Modem", static_cast<int>(kLinkWriteFailed),
                 [&] { return WriteLoop(rt, cs, bytes, cs.TimeoutSeconds); });
}

void PulseDTR(const Runtime& rt, CommSettings& cs) {
  try {
    if (IsTcp(cs)) return;
    SerialPort& port = PortOf(cs);
    port.SetDtr(false);
    // The pulse keeps its length when it answers a Cancel.
    PauseMs(rt, kDtrPulseMs);
    port.SetDtr(true);
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), "PulseDTR");
  }
}

void ComSleepMS(const Runtime& rt, CommSettings& /*cs*/, std::uint32_t ms) { PauseFor(rt, ms); }

}  // namespace kelmos
