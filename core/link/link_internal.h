#pragma once
// Pieces shared by the serial and TCP halves of the link and by the modem dialogue.
// Not part of the link's public interface.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/runtime.h"
#include "link/comm_settings.h"
#include "base/timing.h"

namespace kelmos::link_detail {

inline constexpr std::uint32_t kWritePauseMs = 10;     // after a partial write
inline constexpr std::uint32_t kPollSliceMs = 25;      // reply wait: look at least this often
inline constexpr std::uint32_t kCtsPollMs = 10;
inline constexpr std::uint32_t kDtrPulseMs = 500;     // DTR low for a hang-up
inline constexpr std::size_t kSerialReadChunk = 4096;
inline constexpr std::size_t kTcpReadChunk = 2048;

// Which replies a read accepts: only from StationAddress, or from any sender.
enum class SenderRule { FromStation, AnySender };

bool IsTcp(const CommSettings& cs);
// The open serial port of the link; a link without one is a fault of the caller.
SerialPort& PortOf(const CommSettings& cs);

// Pauses ms milliseconds on the clock, keeping the front end alive; a Cancel does not
// shorten it (the short pauses of the polling loops, which look at Cancel themselves).
void PauseMs(const Runtime& rt, std::uint32_t ms);

// CTS wait of a handshake link: 0, 1102 on time-out, 1996 on cancel (only when watchCancel).
int WaitForCts(const Runtime& rt, CommSettings& cs, bool watchCancel);
// Modem link without carrier: dials; 0 when the carrier is there afterwards, else 1101.
int EnsureCarrier(const Runtime& rt, CommSettings& cs);
// Writes all bytes, continuing partial writes: 0, 1021 (failure or time-out), 1996.
int WriteLoop(const Runtime& rt, CommSettings& cs, ByteView bytes, int timeoutSeconds);

// The reply wait is over: its timer has run out, or it had no time at all (one round only).
bool ReplyWaitOver(const Runtime& rt, const TimeoutTimer& timer);

// Looks for a complete frame in the collected bytes. Returns -1 while none is there,
// else the read's result (0 or 1371) with data and ack filled on success.
// The bytes skipped on the way and the frame found are reported to the link trace.
int JudgeFrame(const Runtime& rt, Bytes& collected, const CommSettings& cs, SenderRule rule, Bytes& data,
               int& ack);

// The link's target as the trace names it: "tcp HOST:PORT" or "serial COMn 19200 baud".
std::string LinkTarget(const CommSettings& cs);

int OpenSerial(const Runtime& rt, CommSettings& cs);
void CloseSerial(CommSettings& cs);
int ReadSerial(const Runtime& rt, CommSettings& cs, SenderRule rule, Bytes& data, int& ack);

int OpenTcp(const Runtime& rt, CommSettings& cs);
void CloseTcp(CommSettings& cs);
int SendTcp(const Runtime& rt, CommSettings& cs, ByteView frame);
int ReadTcp(const Runtime& rt, CommSettings& cs, SenderRule rule, Bytes& data, int& ack);

// Runs body; a fault is written as the run-time error line of procedure and gives failure.
template <class Result, class Body>
Result Guarded(const Runtime& rt, std::string_view procedure, Result failure, Body&& body) {
  try {
    return body();
  } catch (...) {
    rt.debug.RuntimeError(std::current_exception(), procedure);
    return failure;
  }
}

}  // namespace kelmos::link_detail
