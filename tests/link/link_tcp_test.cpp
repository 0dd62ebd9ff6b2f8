#include <gtest/gtest.h>

#include "link/link.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

const Bytes kReplyFromStation1 = FromHex("54 A2 21 FF FF 00 01 0E D0");
const Bytes kReplyFromStation2 = FromHex("54 A2 21 FF FF 00 02 0E D1");
const Bytes kClockRequest = FromHex("54 A0 21 00 01 FF FF 0E CE");  // message 0E to station 1

CommSettings TcpSettings() {
  CommSettings cs;
  cs.Port = 0;
  cs.HostName = "  portserver.local   ";
  cs.HostPort = 4001;
  cs.StationAddress = 1;
  cs.TimeoutSeconds = 5;
  return cs;
}

// Opens with one connection ready; the returned connection is the first one.
std::shared_ptr<FakeTcpConnection> OpenTcp(TestRuntime& t, CommSettings& cs) {
  auto first = t.tcp.AddConnection();
  EXPECT_EQ(OpenComPort(t.rt, cs), 0);
  return first;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(TcpOpen, ConnectsToTheTrimmedHostAndNumbersConnections) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  EXPECT_EQ(t.tcp.lastHost, "portserver.local");
  EXPECT_EQ(t.tcp.lastPort, 4001);
  const int handle = cs.Handle;
  EXPECT_GE(handle, 1);

  t.tcp.AddConnection();
  CommSettings second = TcpSettings();
  EXPECT_EQ(OpenComPort(t.rt, second), 0);
  EXPECT_EQ(second.Handle, handle + 1);

  CloseComPort(t.rt, cs);
  EXPECT_TRUE(first->closed);
  EXPECT_TRUE(t.line().dtr.empty());  // the serial line is never touched

  CommSettings refused = TcpSettings();
  t.tcp.failConnect = true;
  EXPECT_EQ(OpenComPort(t.rt, refused), kTcpOpenFailed);
}

TEST(TcpWrite, SendsTheFrameAndNoRawBytes) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto c = OpenTcp(t, cs);
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkDone);
  EXPECT_EQ(c->sent, kClockRequest);
  EXPECT_EQ(COMPrint(t.rt, cs, Bytes(8, 0)), kLinkDone);
  EXPECT_EQ(COMPrint_Modem(t.rt, cs, ToBytes("AT\r")), kLinkDone);
  EXPECT_EQ(c->sent, kClockRequest);
  EXPECT_TRUE(t.line().writeCalls.empty());
}

TEST(TcpWrite, SendFailureReconnects) {
  for (const bool reconnects : {true, false}) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    auto first = OpenTcp(t, cs);
    first->failSend = true;
    std::shared_ptr<FakeTcpConnection> second;
    if (reconnects) second = t.tcp.AddConnection();
    const int oldHandle = cs.Handle;
    EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), reconnects ? kLinkDone : kLinkWriteFailed);
    EXPECT_EQ(t.debugLines, std::vector<std::string>{"SNAP_Print  Fehler: Broken pipe"});
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(t.tcp.connectCalls, 2u);
    EXPECT_GE(t.clock.ElapsedMs(), 10000u);
    EXPECT_LE(t.clock.ElapsedMs(), 10010u);
    if (reconnects) {
      EXPECT_NE(cs.Handle, oldHandle);
      EXPECT_TRUE(second->sent.empty());  // the frame is not sent again
    }
  }
}

TEST(TcpRead, SenderRules) {
  struct Case {
    const char* name;
    Bytes frame;
    int station;
    int result;
  };
  const Case cases[] = {
      {"own station", kReplyFromStation1, 1, kLinkDone},
      {"other station", kReplyFromStation2, 1, kLinkWrongStation},
      {"other station, address 0", kReplyFromStation2, 0, kLinkDone},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    cs.StationAddress = c.station;
    auto conn = OpenTcp(t, cs);
    // The frame in two chunks: the second is received at once, without a pause.
    conn->Deliver(ByteView(c.frame).first(4), 300);
    conn->Deliver(ByteView(c.frame).subspan(4), 340);
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), c.result) << c.name;
    EXPECT_EQ(data, c.result == kLinkDone ? FromHex("0E") : Bytes{}) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), 340u) << c.name;
  }
}

TEST(TcpRead, ReceiveFailureReconnects) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  auto second = t.tcp.AddConnection();
  t.clock.At(200, [&] { first->failReceive = true; });
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  ASSERT_EQ(t.debugLines.size(), 1u);
  EXPECT_EQ(t.debugLines[0], "SNAP_Read  TCP  Fehler: Connection reset by peer");
  EXPECT_TRUE(first->closed);
  EXPECT_FALSE(second->closed);
  EXPECT_EQ(t.tcp.connectCalls, 2u);
  EXPECT_GE(t.clock.ElapsedMs(), 10200u);
  EXPECT_LE(t.clock.ElapsedMs(), 10250u);
}

TEST(TcpRead, TwentySecondsOfSilenceReconnectsEvenWithALongerTimeout) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  cs.TimeoutSeconds = 60;
  auto first = OpenTcp(t, cs);
  t.tcp.AddConnection();
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  ASSERT_EQ(t.debugLines.size(), 1u);
  EXPECT_TRUE(StartsWith(t.debugLines[0], "SNAP_Read  TCP  Fehler: ")) << t.debugLines[0];
  EXPECT_TRUE(first->closed);
  EXPECT_EQ(t.tcp.connectCalls, 2u);
  EXPECT_EQ(t.clock.ElapsedMs(), 30000u);  // 20 s bound, then the 10 s pause
}

TEST(TcpRead, PeerClosedEndsByTheTimerWithoutBusyLoop) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  cs.TimeoutSeconds = 2;
  auto conn = OpenTcp(t, cs);
  conn->peerClosed = true;
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_GT(t.clock.ElapsedMs(), 2000u);
  EXPECT_LE(t.clock.ElapsedMs(), 2030u);
  EXPECT_TRUE(t.debugLines.empty());
  EXPECT_EQ(t.tcp.connectCalls, 1u);
  EXPECT_LE(conn->receiveCalls, 2000 / 25 + 2);
  EXPECT_GE(conn->receiveCalls, 2000 / 25 - 2);
}

TEST(TcpRead, CancelIsSeenWithinATenthOfASecond) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto conn = OpenTcp(t, cs);
  t.CancelAfter(3000);
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkCancelled);
  EXPECT_LE(t.clock.ElapsedMs(), 3100u);
  EXPECT_EQ(t.tcp.connectCalls, 1u);
}

TEST(TcpRead, ZeroTimeoutMakesOneRound) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  cs.TimeoutSeconds = 0;
  auto conn = OpenTcp(t, cs);
  conn->Deliver(ByteView(kReplyFromStation1).first(5), 500);
  conn->Deliver(ByteView(kReplyFromStation1).subspan(5), 600);
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_EQ(t.clock.ElapsedMs(), 500u);  // the round ends with its first bytes
}

TEST(TcpReadAllAdr, AcceptsAnySenderAndDoesNotReconnect) {
  {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    auto conn = OpenTcp(t, cs);
    conn->Deliver(kReplyFromStation2, 100);
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read_All_Adr(t.rt, cs, data, ack), kLinkDone);
    EXPECT_EQ(data, FromHex("0E"));
    EXPECT_EQ(ack, 2);
  }
  for (const bool silent : {false, true}) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    auto conn = OpenTcp(t, cs);
    t.tcp.AddConnection();
    conn->failReceive = !silent;
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read_All_Adr(t.rt, cs, data, ack), kLinkNoReply);
    ASSERT_EQ(t.debugLines.size(), 1u);
    // "SNAP_Read  Fehler " and the error number with its leading blank.
    const std::string& line = t.debugLines[0];
    EXPECT_TRUE(StartsWith(line, "SNAP_Read  Fehler  ")) << line;
    EXPECT_EQ(line.find_first_not_of("0123456789", 19), std::string::npos) << line;
    EXPECT_GT(line.size(), 19u);
    EXPECT_FALSE(conn->closed);
    EXPECT_EQ(t.tcp.connectCalls, 1u);
    EXPECT_EQ(t.clock.ElapsedMs(), silent ? 20000u : 0u);
  }
}

}  // namespace
}  // namespace kelmos::test
