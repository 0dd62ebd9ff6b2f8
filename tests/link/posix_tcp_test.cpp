#include "link/posix_tcp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kelmos {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = TcpReceiveResult::Kind;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls a connect in slices of 50 ms until it ends or limitMs have passed; null unless it
// connected.
std::unique_ptr<TcpSocket> ConnectWithin(const std::string& host, int port, int limitMs) {
  PosixTcpConnector connector;
  auto attempt = connector.StartConnect(host, port);
  if (!attempt) return nullptr;
  for (int waited = 0; waited < limitMs; waited += 50) {
    switch (attempt->Poll(50)) {
      case TcpConnectAttempt::State::Connected: return attempt->TakeSocket();
      case TcpConnectAttempt::State::Failed: return nullptr;
      case TcpConnectAttempt::State::Pending: break;
    }
  }
  return nullptr;
}

// Sends all bytes in slices of 50 ms for at most limitMs; false on failure or time-out.
bool SendWithin(TcpSocket& socket, const std::vector<std::uint8_t>& bytes, int limitMs, std::string& error) {
  std::size_t done = 0;
  for (int waited = 0; done < bytes.size() && waited < limitMs; waited += 50) {
    const int taken = socket.SendSome(bytes.data() + done, bytes.size() - done, 50, error);
    if (taken < 0) return false;
    done += static_cast<std::size_t>(taken);
  }
  return done == bytes.size();
}

// A socket bound to a free loopback port; listening unless told otherwise.
int BoundLoopbackSocket(int& port, bool listening) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;  // NOLINT
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);  // NOLINT
  port = ntohs(address.sin_port);
  if (listening) ::listen(fd, 4);
  return fd;
}

// The port server's side: a listening socket and the connection it accepted.
class LoopbackServer : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = BoundLoopbackSocket(port, true);
    ASSERT_GE(listener, 0);
  }
  void TearDown() override {
    if (peer >= 0) ::close(peer);
    ::close(listener);
  }

  std::unique_ptr<TcpSocket> ConnectAndAccept() {
    auto socket = ConnectWithin(" 127.0.0.1 ", port, 2000);
    if (!socket) return socket;
    peer = ::accept(listener, nullptr, nullptr);
    const timeval bound{2, 0};  // the test's own reads never hang
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    return socket;
  }
  void ClosePeer(bool reset) {
    if (reset) {
      const linger abort{1, 0};
      ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(peer);
    peer = -1;
  }

  int listener = -1;
  int port = 0;
  int peer = -1;
};

TEST_F(LoopbackServer, BytesTravelBothWays) {
  auto socket = ConnectAndAccept();
  ASSERT_NE(socket, nullptr);
  ASSERT_GE(peer, 0);
  const std::vector<std::uint8_t> frame{0x54, 0x51, 0x82, 0xFF, 0xFF, 0x00, 0x0D};
  std::string error;
  ASSERT_TRUE(SendWithin(*socket, frame, 2000, error)) << error;
  std::vector<std::uint8_t> atPeer(frame.size());
  ASSERT_EQ(::recv(peer, atPeer.data(), atPeer.size(), MSG_WAITALL), 7);
  EXPECT_EQ(atPeer, frame);

  const std::vector<std::uint8_t> reply{0x00, 0x0A, 0x54, 0xA5};
  ASSERT_EQ(::send(peer, reply.data(), reply.size(), 0), 4);
  std::uint8_t buffer[2048];
  const TcpReceiveResult got = socket->Receive(buffer, sizeof buffer, 2000);
  ASSERT_EQ(got.kind, Kind::Data);
  ASSERT_EQ(got.count, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), reply);
}

TEST_F(LoopbackServer, ReceiveTimesOutAfterItsBoundWhenNothingComes) {
  auto socket = ConnectAndAccept();
  ASSERT_NE(socket, nullptr);
  std::uint8_t buffer[2048];
  const auto start = Clock::now();
  const TcpReceiveResult got = socket->Receive(buffer, sizeof buffer, 200);
  EXPECT_EQ(got.kind, Kind::TimedOut);
  EXPECT_EQ(got.count, 0);
  EXPECT_GE(MsSince(start), 195);
  EXPECT_LT(MsSince(start), 3000);
}

TEST_F(LoopbackServer, ReceiveReportsAnOrderlyCloseAndAReset) {
  std::uint8_t buffer[2048];
  auto closed = ConnectAndAccept();
  ASSERT_NE(closed, nullptr);
  ClosePeer(false);
  auto start = Clock::now();
  EXPECT_EQ(closed->Receive(buffer, sizeof buffer, 5000).kind, Kind::Closed);
  EXPECT_LT(MsSince(start), 3000);

  auto reset = ConnectAndAccept();
  ASSERT_NE(reset, nullptr);
  ClosePeer(true);
  start = Clock::now();
  // A reset ends the connection as a close does (the link opens a new one without a pause);
  // the text says it was a reset.
  const TcpReceiveResult got = reset->Receive(buffer, sizeof buffer, 5000);
  EXPECT_EQ(got.kind, Kind::Closed);
  EXPECT_FALSE(got.errorText.empty());
  EXPECT_LT(MsSince(start), 3000);
}

TEST_F(LoopbackServer, SendToAClosedPeerFailsWithoutSigpipe) {
  auto socket = ConnectAndAccept();
  ASSERT_NE(socket, nullptr);
  ClosePeer(false);
  // The first sends may still be buffered; the peer's reset makes a later one fail.
  // SIGPIPE keeps its default action here, so a send that raised it would end the test run.
  // The failure says that the far end ended the connection, so the link opens a new one
  // at once instead of pausing.
  const std::vector<std::uint8_t> bytes(512, 0x41);
  std::string error;
  int taken = 0;
  for (int i = 0; i < 50 && taken >= 0; ++i) {
    taken = socket->SendSome(bytes.data(), bytes.size(), 1000, error);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(taken, kTcpSendPeerClosed);
  EXPECT_FALSE(error.empty());
}

TEST_F(LoopbackServer, ASendThatCannotProceedReturnsAfterItsSlice) {
  auto socket = ConnectAndAccept();
  ASSERT_NE(socket, nullptr);
  // The peer reads nothing: the buffers fill, then a send takes nothing within its slice.
  const int small = 4096;
  ::setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const std::vector<std::uint8_t> big(1024 * 1024, 0x42);
  std::string error;
  int emptySlices = 0;
  for (int i = 0; i < 1000 && emptySlices < 3; ++i) {
    const int taken = socket->SendSome(big.data(), big.size(), 50, error);
    ASSERT_GE(taken, 0) << error;
    emptySlices = taken == 0 ? emptySlices + 1 : 0;
  }
  ASSERT_EQ(emptySlices, 3);
  // The kernel may still make room now and then (window updates); the slice that takes
  // nothing is the one that shows how long a send waits.
  int taken = -1;
  auto start = Clock::now();
  for (int i = 0; i < 20 && taken != 0; ++i) {
    start = Clock::now();
    taken = socket->SendSome(big.data(), big.size(), 300, error);
    ASSERT_GE(taken, 0) << error;
  }
  EXPECT_EQ(taken, 0);
  EXPECT_GE(MsSince(start), 295);
  EXPECT_LT(MsSince(start), 5000);
}

TEST(TcpConnect, RefusedOrInvalidTargetsFailQuickly) {
  int closedPort = 0;
  const int unused = BoundLoopbackSocket(closedPort, false);  // bound, never listening
  ASSERT_GE(unused, 0);
  struct Case {
    const char* host;
    int port;
  };
  const std::vector<Case> cases{{"127.0.0.1", closedPort}, {"", 4001},        {"   ", 4001},
                                {"127.0.0.1", 0},          {"127.0.0.1", -1}, {"127.0.0.1", 65536}};
  for (const Case& c : cases) {
    const auto start = Clock::now();
    EXPECT_EQ(ConnectWithin(c.host, c.port, 5000), nullptr) << '"' << c.host << "\":" << c.port;
    EXPECT_LT(MsSince(start), 2000) << '"' << c.host << "\":" << c.port;
  }
  ::close(unused);
}

}  // namespace
}  // namespace kelmos
