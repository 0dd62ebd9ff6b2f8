/*
 * Implements the scripted serial line, TCP connection and TCP connector on a VirtualClock, so
 * every wait spends virtual time instead of real time. The link code gets thin forwarding objects:
 * a serial port, a TCP socket and a connect attempt. Each holds a shared pointer to the test's
 * state object and passes every call on to it. The test therefore keeps inspecting the same line
 * or connection after the link drops its port, and destroying a forwarder marks that state closed.
 * Waits advance the clock in steps, so deliveries scheduled with Deliver fire during a wait and
 * can end it early.
 */
#include "support/fake_link.h"

#include <algorithm>
#include <utility>

namespace kelmos::test {

namespace {

// Advances the clock towards ms, stopping early once ready() holds.
void AdvanceUntil(VirtualClock& clock, std::uint64_t ms, const std::function<bool()>& ready) {
  // Each step goes no further than the clock's next scheduled action, so an action such as a
  // delayed Deliver can make ready() true and stop the wait early. Example: ms 500 with an action
  // due in 120 advances 120, checks ready(), then takes at most the remaining 380. A negative
  // MsToNextAction counts as nothing scheduled, and the whole remainder is taken at once.
  std::uint64_t remaining = ms;
  while (remaining > 0 && !ready()) {
    const std::int64_t next = clock.MsToNextAction();
    std::uint64_t step = remaining;
    if (next >= 0 && static_cast<std::uint64_t>(next) < remaining) step = static_cast<std::uint64_t>(next);
    clock.Advance(step);
    remaining -= step;
  }
}

// Shares the line with the opener, so each reopen hands out a new forwarder on the same recorded
// state. Destruction sets closed, and a later successful Open clears it again.
class ForwardingSerialPort final : public SerialPort {
 public:
  explicit ForwardingSerialPort(std::shared_ptr<FakeSerialLine> line) : line_(std::move(line)) {}
  ~ForwardingSerialPort() override { line_->closed = true; }
  bool SetFlow(bool rtsCts) override { return line_->SetFlow(rtsCts); }
  bool SetDtr(bool on) override { return line_->SetDtr(on); }
  bool SetWriteTimeout(int ms) override { return line_->SetWriteTimeout(ms); }
  int Write(const std::uint8_t* data, int count) override { return line_->Write(data, count); }
  int BytesWaiting() override { return line_->BytesWaiting(); }
  int Read(std::uint8_t* data, int count) override { return line_->Read(data, count); }
  // Cts and Carrier read the test's flags at each call, so a test can change them while the link
  // is running.
  bool Cts() override { return line_->cts; }
  bool Carrier() override { return line_->carrier; }
  void WaitForInput(std::uint32_t ms) override { line_->WaitForInput(ms); }

 private:
  std::shared_ptr<FakeSerialLine> line_;
};

// Shares the connection with the connector's list, so the test still sees sent bytes and closed
// after the link has destroyed its socket.
class ForwardingTcpSocket final : public TcpSocket {
 public:
  explicit ForwardingTcpSocket(std::shared_ptr<FakeTcpConnection> c) : c_(std::move(c)) {}
  ~ForwardingTcpSocket() override { c_->closed = true; }
  int SendSome(const std::uint8_t* data, std::size_t count, int waitMs, std::string& errorText) override {
    return c_->SendSome(data, count, waitMs, errorText);
  }
  TcpReceiveResult Receive(std::uint8_t* data, std::size_t max, int waitMs) override {
    return c_->Receive(data, max, waitMs);
  }

 private:
  std::shared_ptr<FakeTcpConnection> c_;
};

// A connect that ends connectMs of virtual time after it started: with the connection it
// was given, or failed without one. A silent host never ends it.
class FakeConnectAttempt final : public TcpConnectAttempt {
 public:
  // The end time is fixed when the attempt starts, so polls of any size add up to the same
  // connectMs of virtual time.
  FakeConnectAttempt(VirtualClock& clock, std::shared_ptr<FakeTcpConnection> connection, std::uint64_t connectMs,
                     bool silent, int& abandoned)
      : clock_(clock), connection_(std::move(connection)), endsAt_(clock.ElapsedMs() + connectMs),
        silent_(silent), abandoned_(abandoned) {}
  // An attempt destroyed while still pending is counted through the reference in the connector's
  // abandonedAttempts.
  ~FakeConnectAttempt() override {
    if (state_ == State::Pending) ++abandoned_;
  }

  // Once the attempt has ended, its state sticks and further polls spend no time. A poll that
  // cannot reach endsAt_ spends its whole wait; one that can advances only up to endsAt_. Example:
  // endsAt_ 300 and now 0, Poll(200) advances 200 and stays Pending; a second Poll(200) advances
  // 100 and ends. With a silent host the wait is always spent and the attempt never ends.
  State Poll(int waitMs) override {
    if (state_ != State::Pending) return state_;
    // A negative wait is treated as zero, so it cannot advance the clock by a huge unsigned
    // amount.
    const auto wait = static_cast<std::uint64_t>(std::max(waitMs, 0));
    const std::uint64_t now = clock_.ElapsedMs();
    if (silent_ || now + wait < endsAt_) {
      clock_.Advance(wait);
      return state_;
    }
    // If the clock is already at or past endsAt_, for example with connectMs 0, no time passes and
    // the attempt ends now.
    clock_.Advance(endsAt_ > now ? endsAt_ - now : 0);
    // The outcome depends only on whether the connector supplied a connection.
    state_ = connection_ ? State::Connected : State::Failed;
    return state_;
  }
  // The socket can be taken only once: std::exchange leaves connection_ null, so a second call
  // returns null.
  std::unique_ptr<TcpSocket> TakeSocket() override {
    if (state_ != State::Connected || !connection_) return nullptr;
    return std::make_unique<ForwardingTcpSocket>(std::exchange(connection_, nullptr));
  }

 private:
  VirtualClock& clock_;
  std::shared_ptr<FakeTcpConnection> connection_;
  std::uint64_t endsAt_;
  bool silent_;
  int& abandoned_;
  State state_ = State::Pending;
};

}  // namespace

// The bytes are copied immediately, so the caller's buffer may go away before a delayed delivery
// runs. With afterMs 0 they are readable at once; otherwise the clock's scheduled action appends
// them later.
void FakeSerialLine::Deliver(ByteView bytes, std::uint64_t afterMs) {
  Bytes copy(bytes.begin(), bytes.end());
  if (afterMs == 0) {
    rx_.insert(rx_.end(), copy.begin(), copy.end());
    return;
  }
  clock_.At(afterMs, [this, copy] { rx_.insert(rx_.end(), copy.begin(), copy.end()); });
}

bool FakeSerialLine::SetFlow(bool rtsCts) {
  flowCalls.push_back(rtsCts);
  return !failFlow;
}

bool FakeSerialLine::SetDtr(bool on) {
  dtr.emplace_back(clock_.ElapsedMs(), on);
  return !failDtr;
}

bool FakeSerialLine::SetWriteTimeout(int ms) {
  writeTimeouts.push_back(ms);
  return !failWriteTimeout;
}

// Every call is recorded in writeCalls. It then takes one script entry if there is any. A negative
// entry is returned as the failure, with no bytes kept; otherwise min(entry, count) bytes are
// accepted. Example: script {3} and count 10 accept and pass 3 bytes to onWrite and return 3, and
// the next write accepts all 10. onWrite is skipped when nothing was accepted.
int FakeSerialLine::Write(const std::uint8_t* data, int count) {
  writeCalls.push_back(count);
  int accept = count;
  if (!writeScript.empty()) {
    const int scripted = writeScript.front();
    writeScript.pop_front();
    if (scripted < 0) return scripted;
    accept = std::min(scripted, count);
  }
  written.insert(written.end(), data, data + accept);
  if (onWrite && accept > 0) onWrite(ByteView(data, static_cast<std::size_t>(accept)));
  return accept;
}

// Never waits: returns only the bytes already arrived, and 0 when none have.
int FakeSerialLine::Read(std::uint8_t* data, int count) {
  ++readCalls;
  int n = 0;
  while (n < count && !rx_.empty()) {
    data[n++] = rx_.front();
    rx_.pop_front();
  }
  return n;
}

// Returns at once if bytes are already waiting, otherwise as soon as a delivery arrives or after
// ms of virtual time.
void FakeSerialLine::WaitForInput(std::uint32_t ms) {
  AdvanceUntil(clock_, ms, [this] { return !rx_.empty(); });
}

// lastOpen is recorded even for a failed open, but openCount and closed change only when the open
// succeeds.
std::unique_ptr<SerialPort> FakeSerialOpener::Open(const SerialOpenRequest& request) {
  line->lastOpen = request;
  if (failOpen) return nullptr;
  ++line->openCount;
  line->closed = false;
  return std::make_unique<ForwardingSerialPort>(line);
}

void FakeTcpConnection::Deliver(ByteView bytes, std::uint64_t afterMs) {
  Bytes copy(bytes.begin(), bytes.end());
  if (afterMs == 0) {
    rx_.insert(rx_.end(), copy.begin(), copy.end());
    return;
  }
  clock_.At(afterMs, [this, copy] { rx_.insert(rx_.end(), copy.begin(), copy.end()); });
}

// The checks run in a fixed order. failSend returns -1 and peerClosed returns kTcpSendPeerClosed,
// both with the same error text. A stalled send spends its wait slice and reports 0 bytes taken.
// Otherwise every byte is taken in one call.
int FakeTcpConnection::SendSome(const std::uint8_t* data, std::size_t count, int waitMs, std::string& errorText) {
  if (failSend) {
    errorText = "Broken pipe";
    return -1;
  }
  if (peerClosed) {
    errorText = "Broken pipe";
    return kTcpSendPeerClosed;
  }
  if (stallSend) {
    clock_.Advance(static_cast<std::uint64_t>(std::max(waitMs, 0)));
    return 0;
  }
  sent.insert(sent.end(), data, data + count);
  if (onSend) onSend(ByteView(data, count));
  return static_cast<int>(count);
}

// A failure set beforehand fails this call and is cleared, so only one receive fails. Closed is
// reported only after the buffered bytes are gone, so data delivered before the close is still
// read first.
TcpReceiveResult FakeTcpConnection::Receive(std::uint8_t* data, std::size_t max, int waitMs) {
  ++receiveCalls;
  if (failReceive) {
    failReceive = false;
    return {TcpReceiveResult::Kind::Error, 0, "No route to host"};
  }
  if (rx_.empty() && peerClosed) return {TcpReceiveResult::Kind::Closed, 0, {}};
  // The wait also ends if a scheduled action sets failReceive or peerClosed while it runs.
  AdvanceUntil(clock_, static_cast<std::uint64_t>(std::max(waitMs, 0)),
               [this] { return !rx_.empty() || failReceive || peerClosed; });
  if (rx_.empty()) {
    if (failReceive) {
      failReceive = false;
      return {TcpReceiveResult::Kind::Error, 0, "No route to host"};
    }
    if (peerClosed) return {TcpReceiveResult::Kind::Closed, 0, {}};
    return {TcpReceiveResult::Kind::TimedOut, 0, {}};
  }
  std::size_t n = 0;
  while (n < max && !rx_.empty()) {
    data[n++] = rx_.front();
    rx_.pop_front();
  }
  return {TcpReceiveResult::Kind::Data, static_cast<int>(n), {}};
}

// Connections are handed out in order. failConnect or a silent host takes none, so the next
// successful connect still gets the waiting connection. Every call is counted, and its host and
// port are recorded.
std::unique_ptr<TcpConnectAttempt> FakeTcpConnector::StartConnect(const std::string& host, int port) {
  ++connectCalls;
  lastHost = host;
  lastPort = port;
  std::shared_ptr<FakeTcpConnection> connection;
  if (!failConnect && !hostSilent && next_ < connections.size()) connection = connections[next_++];
  return std::make_unique<FakeConnectAttempt>(clock_, std::move(connection), connectMs, hostSilent,
                                              abandonedAttempts);
}

// The connection shares the connector's clock, so its deliveries and waits run on the same virtual
// time as the connect.
std::shared_ptr<FakeTcpConnection> FakeTcpConnector::AddConnection() {
  connections.push_back(std::make_shared<FakeTcpConnection>(clock_));
  return connections.back();
}

}  // namespace kelmos::test
