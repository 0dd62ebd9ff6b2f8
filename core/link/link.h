#pragma once
// Opening and closing a link, and moving SNAP frames and raw bytes over it.
// Port > 0 is a serial port (direct line or modem), Port 0 a TCP serial port server.
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "base/runtime.h"
#include "link/comm_settings.h"

namespace kelmos {

// Link result codes: callers test for 0 only; the numbers are fixed.
enum LinkResult : int {
  kLinkDone = 0,
  kLinkWriteFailed = 1021,
  kLinkNoCarrier = 1101,
  kLinkCtsTimeout = 1102,
  kLinkNoReply = 1111,
  kLinkWrongStation = 1371,
  kLinkCancelled = 1996,
};

inline constexpr int kTcpOpenFailed = -99;
inline constexpr int kTcpBoundMs = 20000;      // connect, send and receive bound of a TCP link
inline constexpr int kTcpReconnectPauseMs = 10000;

// Serial: the port number on success, 0 on failure. TCP: 0 on success, -99 on failure.
// Success is always "result equals Port".
int OpenComPort(const Runtime& rt, CommSettings& cs);
void CloseComPort(const Runtime& rt, CommSettings& cs);

class Language;
// The port message (ComPortErrorText) of a link that did not open, followed by the line
// that names the cause when the serial layer knows one the user can mend.
std::string PortFailureText(const Runtime& rt, const Language& language, const CommSettings& cs);

int SNAP_Print(const Runtime& rt, CommSettings& cs, ByteView data, int ackRequest);
int SNAP_Read(const Runtime& rt, CommSettings& cs, Bytes& data, int& ack);
int SNAP_Read_All_Adr(const Runtime& rt, CommSettings& cs, Bytes& data, int& ack);
int COMPrint(const Runtime& rt, CommSettings& cs, ByteView bytes);
int COMPrint_Modem(const Runtime& rt, CommSettings& cs, ByteView bytes);
void PulseDTR(const Runtime& rt, CommSettings& cs);

// ComSleepMS on the link: a pause of the caller that keeps the window alive and ends
// early on Cancel.
void ComSleepMS(const Runtime& rt, CommSettings& cs, std::uint32_t ms);

}  // namespace kelmos
