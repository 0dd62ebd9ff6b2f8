#pragma once
// Scripted serial line and TCP socket on the virtual clock. The test plays the far end:
// it sees every byte the PC writes (onWrite) and schedules what arrives back (Deliver).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "link/transport.h"
#include "support/virtual_clock.h"

namespace kelmos::test {

// The state of one scripted serial line; the port object handed to the link forwards here.
class FakeSerialLine {
 public:
  explicit FakeSerialLine(VirtualClock& clock) : clock_(clock) {}

  // Far end: bytes arrive afterMs from now (0: at once).
  void Deliver(ByteView bytes, std::uint64_t afterMs = 0);
  // Called with each chunk the PC's write accepted.
  std::function<void(ByteView chunk)> onWrite;

  // Script of Write results, one per call: n >= 0 accepts at most n bytes, negative fails.
  // When empty, every write accepts everything.
  std::deque<int> writeScript;

  bool cts = true;
  bool carrier = true;
  bool failFlow = false, failDtr = false, failWriteTimeout = false;

  // What the PC did.
  Bytes written;                                   // every accepted byte, in order
  std::vector<int> writeCalls;                     // count asked for in each Write call
  std::vector<std::pair<std::uint64_t, bool>> dtr; // (virtual ms, raised?)
  std::vector<bool> flowCalls;                     // SetFlow arguments
  std::vector<int> writeTimeouts;                  // SetWriteTimeout arguments
  int readCalls = 0;
  bool closed = false;
  int openCount = 0;
  SerialOpenRequest lastOpen;

  // SerialPort operations.
  bool SetFlow(bool rtsCts);
  bool SetDtr(bool on);
  bool SetWriteTimeout(int ms);
  int Write(const std::uint8_t* data, int count);
  int BytesWaiting() const { return static_cast<int>(rx_.size()); }
  int Read(std::uint8_t* data, int count);
  void WaitForInput(std::uint32_t ms);

  VirtualClock& clock() { return clock_; }

 private:
  VirtualClock& clock_;
  std::deque<std::uint8_t> rx_;
};

// Hands the line to the link; fails the open while failOpen is set.
class FakeSerialOpener final : public SerialOpener {
 public:
  explicit FakeSerialOpener(VirtualClock& clock) : line(std::make_shared<FakeSerialLine>(clock)) {}
  std::unique_ptr<SerialPort> Open(const SerialOpenRequest& request) override;
  SerialOpenFault LastOpenFault() const override { return failOpen ? openFault : SerialOpenFault{}; }
  std::shared_ptr<FakeSerialLine> line;
  bool failOpen = false;
  SerialOpenFault openFault;  // the cause a failed open reports
};

// One scripted TCP connection.
class FakeTcpConnection {
 public:
  explicit FakeTcpConnection(VirtualClock& clock) : clock_(clock) {}

  void Deliver(ByteView bytes, std::uint64_t afterMs = 0);
  std::function<void(ByteView sent)> onSend;
  bool failSend = false;      // every send fails
  bool stallSend = false;     // the far end takes nothing: each send waits out its slice
  bool failReceive = false;   // the next Receive reports a socket error
  bool peerClosed = false;    // the far end has closed: a receive gets no bytes, a send fails

  Bytes sent;
  int receiveCalls = 0;
  bool closed = false;

  int SendSome(const std::uint8_t* data, std::size_t count, int waitMs, std::string& errorText);
  TcpReceiveResult Receive(std::uint8_t* data, std::size_t max, int waitMs);

 private:
  VirtualClock& clock_;
  std::deque<std::uint8_t> rx_;
};

// Hands out the scripted connections in order; a missing one (or failConnect) fails the
// connect once it has taken connectMs.
class FakeTcpConnector final : public TcpConnector {
 public:
  explicit FakeTcpConnector(VirtualClock& clock) : clock_(clock) {}
  std::unique_ptr<TcpConnectAttempt> StartConnect(const std::string& host, int port) override;
  // Adds a connection that the next connect will hand out.
  std::shared_ptr<FakeTcpConnection> AddConnection();
  std::vector<std::shared_ptr<FakeTcpConnection>> connections;  // handed out or waiting
  std::size_t connectCalls = 0;
  bool failConnect = false;
  std::uint64_t connectMs = 0;  // virtual time each connect takes before it ends
  bool hostSilent = false;      // the host never answers: a connect goes on until given up
  int abandonedAttempts = 0;    // connects given up while still going on
  std::string lastHost;
  int lastPort = 0;

 private:
  VirtualClock& clock_;
  std::size_t next_ = 0;
};

}  // namespace kelmos::test
