/*
 * Tests drive the link layer's TCP path through a TestRuntime. Its fake connector hands out
 * FakeTcpConnection objects in the order AddConnection queued them, and its virtual clock measures
 * every wait. Each test opens a link with OpenComPort, then calls SNAP_Print, SNAP_Read or
 * SNAP_Read_All_Adr, and checks what each connection was sent, whether it was closed, the connect
 * count, the debug lines and the elapsed virtual time. Faults are switched on per connection
 * (failSend, failReceive, peerClosed, stallSend) or on the connector (failConnect, hostSilent), at
 * once or at a chosen time through clock.At; cancelling goes through CancelAfter. The timings
 * asserted are a 10 s pause before a reconnect after a failure, a 20 s bound on silence, on a
 * connect and on a stalled send, and a cancel seen within 100 ms.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "link/link.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

// The tests use these only by name, as a reply from station 1 and one from station 2, so that
// SenderRules can check the filtering by StationAddress.
const Bytes kReplyFromStation1 = FromHex("54 A2 21 FF FF 00 01 0E D0");
const Bytes kReplyFromStation2 = FromHex("54 A2 21 FF FF 00 02 0E D1");
// SNAP_Print with payload 0E and ack 0 under TcpSettings must put exactly these bytes on the
// connection; the TcpWrite tests compare sent against it.
const Bytes kClockRequest = FromHex("54 A0 21 00 01 FF FF 0E CE");  // message 0E to station 1

// With Port 0 and a host name, OpenComPort goes to the fake TCP connector and leaves the serial
// line alone. The blanks around the name let the open be seen to trim it, and the 5 s timer is the
// default that the read tests measure against.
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
  // The connection is queued before the open because the open connects at once and takes the next
  // queued connection.
  auto first = t.tcp.AddConnection();
  // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions returning
  // void.
  EXPECT_EQ(OpenComPort(t.rt, cs), 0);
  return first;
}

TEST(TcpOpen, ConnectsToTheTrimmedHostAndNumbersConnections) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  // The connector was asked for the name without its surrounding blanks.
  EXPECT_EQ(t.tcp.lastHost, "portserver.local");
  EXPECT_EQ(t.tcp.lastPort, 4001);
  // Each runtime's connector numbers its own connections from 1.
  EXPECT_EQ(cs.Handle, 1);

  // A second open on the same runtime needs its own queued connection and gets handle 2, while a
  // fresh runtime starts again from 1.
  t.tcp.AddConnection();
  CommSettings second = TcpSettings();
  EXPECT_EQ(OpenComPort(t.rt, second), 0);
  EXPECT_EQ(second.Handle, 2);
  TestRuntime other;
  CommSettings elsewhere = TcpSettings();
  OpenTcp(other, elsewhere);
  EXPECT_EQ(elsewhere.Handle, 1);

  // Closing the first link closes its connection; the line's dtr record stays empty because a TCP
  // link never drives it.
  CloseComPort(t.rt, cs);
  EXPECT_TRUE(first->closed);
  EXPECT_TRUE(t.line().dtr.empty());  // the serial line is never touched

  CommSettings refused = TcpSettings();
  // With the connector refusing, the open returns kTcpOpenFailed instead of a handle.
  t.tcp.failConnect = true;
  EXPECT_EQ(OpenComPort(t.rt, refused), kTcpOpenFailed);
}

TEST(TcpWrite, SendsTheFrameAndNoRawBytes) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto c = OpenTcp(t, cs);
  // SNAP_Print frames the payload, while COMPrint's zero bytes and COMPrint_Modem's text both
  // report done yet send nothing over TCP, so sent still holds only the one frame.
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkDone);
  EXPECT_EQ(c->sent, kClockRequest);
  EXPECT_EQ(COMPrint(t.rt, cs, Bytes(8, 0)), kLinkDone);
  EXPECT_EQ(COMPrint_Modem(t.rt, cs, ToBytes("AT\r")), kLinkDone);
  EXPECT_EQ(c->sent, kClockRequest);
  EXPECT_TRUE(t.line().writeCalls.empty());
}

TEST(TcpWrite, SendFailureReconnects) {
  // Run once with a spare connection queued and once without. The send fails with Broken pipe,
  // which is logged; the first connection is closed and, after 10 s, a connect is tried.
  // SNAP_Print reports done only when that connect works.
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
    // Two connects in both runs: the open and the one attempt after the pause, whether or not it
    // succeeds.
    EXPECT_EQ(t.tcp.connectCalls, 2u);
    // The 10 s pause, with up to 10 ms allowed beyond it.
    EXPECT_GE(t.clock.ElapsedMs(), 10000u);
    EXPECT_LE(t.clock.ElapsedMs(), 10010u);
    if (reconnects) {
      // The new connection carries a new handle.
      EXPECT_NE(cs.Handle, oldHandle);
      EXPECT_TRUE(second->sent.empty());  // the frame is not sent again
    }
  }
}

// A port server that ended the connection before the frame: a new connection at once and
// the frame on it; without one, the failed send's pause and reconnect.
TEST(TcpWrite, ASendToAClosedConnectionGoesOutOnANewOneWithoutAPause) {
  for (const bool reconnects : {true, false}) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    auto first = OpenTcp(t, cs);
    first->peerClosed = true;
    std::shared_ptr<FakeTcpConnection> second;
    if (reconnects) second = t.tcp.AddConnection();
    // The closed peer is noticed before sending, so the link reconnects at once and sends there.
    // With nothing queued, that immediate attempt fails and the failed-send path follows: the 10 s
    // pause and one more connect.
    EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), reconnects ? kLinkDone : kLinkWriteFailed);
    EXPECT_TRUE(first->closed);
    EXPECT_TRUE(first->sent.empty());
    if (reconnects) {
      EXPECT_EQ(second->sent, kClockRequest);
      EXPECT_EQ(t.tcp.connectCalls, 2u);
      EXPECT_EQ(t.clock.ElapsedMs(), 0u);
      // A connection closed by the far end is not logged as an error.
      EXPECT_TRUE(t.debugLines.empty());
    } else {
      EXPECT_EQ(t.tcp.connectCalls, 3u);  // at once, then after the pause
      EXPECT_GE(t.clock.ElapsedMs(), 10000u);
      EXPECT_LE(t.clock.ElapsedMs(), 10010u);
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
  // With StationAddress 1 the reply from station 2 gives kLinkWrongStation and leaves data empty;
  // with address 0 any sender is taken.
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
    // The read ends at 340 ms, when the second chunk arrives, because it returns as soon as the
    // frame is complete.
    EXPECT_EQ(t.clock.ElapsedMs(), 340u) << c.name;
  }
}

TEST(TcpRead, ReceiveFailureReconnects) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  auto second = t.tcp.AddConnection();
  // The receive fails at 200 ms. The error is logged, the first connection is closed and the
  // second is connected after the 10 s pause, so the read ends near 10200 ms.
  t.clock.At(200, [&] { first->failReceive = true; });
  Bytes data;
  int ack = 0;
  // The read still reports no reply; the new connection stays open for the next use.
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  ASSERT_EQ(t.debugLines.size(), 1u);
  EXPECT_EQ(t.debugLines[0], "SNAP_Read  TCP  Fehler: No route to host");
  EXPECT_TRUE(first->closed);
  EXPECT_FALSE(second->closed);
  EXPECT_EQ(t.tcp.connectCalls, 2u);
  EXPECT_GE(t.clock.ElapsedMs(), 10200u);
  EXPECT_LE(t.clock.ElapsedMs(), 10250u);
}

TEST(TcpRead, ALostReplyCostsTheTimerAndTwentySecondsOnlyWhenTheTimerIsLonger) {
  struct Case {
    int timeoutSeconds;
    std::uint64_t elapsedMs;  // the timer counts as over once more than its seconds have passed
    bool reconnects;          // 20 s of silence, then the 10 s pause and a new connection
  };
  // Timers up to 20 s end just past their seconds (5 s ends at 5001 ms) and keep the connection.
  // Longer ones end at 30000 ms: 20 s of silence, which is logged, then the 10 s pause and a
  // reconnect.
  const Case cases[] = {
      {1, 1001, false}, {2, 2001, false}, {5, 5001, false}, {20, 20001, false},
      {21, 30000, true}, {60, 30000, true},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    cs.TimeoutSeconds = c.timeoutSeconds;
    auto first = OpenTcp(t, cs);
    t.tcp.AddConnection();
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply) << c.timeoutSeconds;
    EXPECT_EQ(t.clock.ElapsedMs(), c.elapsedMs) << c.timeoutSeconds;
    EXPECT_EQ(first->closed, c.reconnects) << c.timeoutSeconds;
    EXPECT_EQ(t.tcp.connectCalls, c.reconnects ? 2u : 1u) << c.timeoutSeconds;
    if (c.reconnects) {
      ASSERT_EQ(t.debugLines.size(), 1u) << c.timeoutSeconds;
      EXPECT_EQ(t.debugLines[0], "SNAP_Read  TCP  Fehler: no data within 20000 ms");
    } else {
      EXPECT_TRUE(t.debugLines.empty()) << c.timeoutSeconds;
    }
  }
}

TEST(TcpRead, ABrokenFrameCostsTheTimerOnly) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  cs.TimeoutSeconds = 2;
  auto conn = OpenTcp(t, cs);
  conn->Deliver(FromHex("54 A2 21 FF FF 00 01 0E D1"), 100);  // wrong check byte
  Bytes data;
  int ack = 0;
  // The bad frame does not end the read. It runs to the 2 s timer, ending at 2001 ms, and keeps
  // the connection.
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_EQ(t.clock.ElapsedMs(), 2001u);
  EXPECT_EQ(t.tcp.connectCalls, 1u);
  EXPECT_FALSE(conn->closed);
}

TEST(TcpRead, AConnectionTheFarEndClosedIsOpenedAgainBeforeTheNextSend) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  first->Deliver(ByteView(kReplyFromStation1).first(3), 200);  // a frame cut off by the close
  // The peer closes at 300 ms after only part of a frame came in.
  t.clock.At(300, [&] { first->peerClosed = true; });
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_EQ(t.clock.ElapsedMs(), 300u);  // not the 5 s of the timer
  EXPECT_TRUE(first->closed);
  EXPECT_EQ(t.tcp.connectCalls, 1u);  // the new connection waits for the next use
  EXPECT_TRUE(t.debugLines.empty());

  auto second = t.tcp.AddConnection();
  // The reply arrives 40 ms after the request goes out on the second connection, so the read that
  // follows ends at 340 ms.
  second->onSend = [&](ByteView) { second->Deliver(kReplyFromStation1, 40); };
  // The pending reconnect happens inside SNAP_Print with no pause, and the frame goes out on the
  // new connection with handle 2.
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkDone);
  EXPECT_EQ(t.tcp.connectCalls, 2u);
  EXPECT_EQ(cs.Handle, 2);
  EXPECT_EQ(second->sent, kClockRequest);
  EXPECT_TRUE(first->sent.empty());
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkDone);
  EXPECT_EQ(data, FromHex("0E"));
  EXPECT_EQ(t.clock.ElapsedMs(), 340u);  // no reconnect pause anywhere
}

TEST(TcpRead, AReadOnADroppedConnectionOpensItFirst) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  first->peerClosed = true;
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_EQ(t.clock.ElapsedMs(), 0u);
  // No connection to be had: the read ends at once, without waiting out its timer.
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_EQ(t.clock.ElapsedMs(), 0u);
  // Across the two reads only one connect is tried besides the open, and neither read waits.
  EXPECT_EQ(t.tcp.connectCalls, 2u);

  auto third = t.tcp.AddConnection();
  // Once a connection is queued, the next read connects first and takes the reply delivered at 60
  // ms.
  third->Deliver(kReplyFromStation1, 60);
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkDone);
  EXPECT_EQ(t.tcp.connectCalls, 3u);
  EXPECT_EQ(t.clock.ElapsedMs(), 60u);
}

TEST(TcpRead, CancelIsSeenWithinATenthOfASecond) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto conn = OpenTcp(t, cs);
  // Nothing arrives. Cancel at 3000 ms stops the 5 s read within 100 ms with kLinkCancelled and no
  // reconnect.
  t.CancelAfter(3000);
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkCancelled);
  EXPECT_LE(t.clock.ElapsedMs(), 3100u);
  EXPECT_EQ(t.tcp.connectCalls, 1u);
}

TEST(TcpRead, ZeroTimeoutTakesOnlyAReplyThatIsThere) {
  struct Case {
    const char* name;
    std::uint64_t arrivesAfterMs;  // the whole reply
    int result;
  };
  // With a zero timer the read looks only once. A reply delivered at time 0 is taken, one due at
  // 500 ms is not waited for, and the clock does not move.
  const Case cases[] = {{"reply already there", 0, kLinkDone}, {"reply 500 ms later", 500, kLinkNoReply}};
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    cs.TimeoutSeconds = 0;
    auto conn = OpenTcp(t, cs);
    conn->Deliver(kReplyFromStation1, c.arrivesAfterMs);
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), c.result) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), 0u) << c.name;
    EXPECT_EQ(t.tcp.connectCalls, 1u) << c.name;
  }
}

TEST(TcpReadAllAdr, AcceptsAnySenderAndDoesNotReconnect) {
  {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    auto conn = OpenTcp(t, cs);
    conn->Deliver(kReplyFromStation2, 100);
    Bytes data;
    int ack = 0;
    // Station 2's reply is taken although StationAddress is 1, and ack is set to 2.
    EXPECT_EQ(SNAP_Read_All_Adr(t.rt, cs, data, ack), kLinkDone);
    EXPECT_EQ(data, FromHex("0E"));
    EXPECT_EQ(ack, 2);
  }
  struct Case {
    const char* name;
    bool silent;
    int timeoutSeconds;
    std::uint64_t elapsedMs;
    const char* line;  // the debug line, or null for none
  };
  // Unlike SNAP_Read, a receive error ends the read at once with a log line, and silence under a
  // 30 s timer ends at 20000 ms with a log line. In no case is the connection closed or replaced.
  const Case cases[] = {
      {"socket error", false, 5, 0, "SNAP_Read  Fehler  0"},
      {"silent, short timer", true, 5, 5001, nullptr},
      {"silent, timer over 20 s", true, 30, 20000, "SNAP_Read  Fehler  110"},  // ETIMEDOUT
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    cs.TimeoutSeconds = c.timeoutSeconds;
    auto conn = OpenTcp(t, cs);
    t.tcp.AddConnection();
    conn->failReceive = !c.silent;
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read_All_Adr(t.rt, cs, data, ack), kLinkNoReply) << c.name;
    EXPECT_EQ(t.debugLines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.name;
    EXPECT_FALSE(conn->closed) << c.name;
    EXPECT_EQ(t.tcp.connectCalls, 1u) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), c.elapsedMs) << c.name;
  }
}

// A front end that notes the virtual time of every event pump.
class PumpTimes final : public FrontEnd {
 public:
  explicit PumpTimes(VirtualClock& clock) : clock_(clock) {}
  void PumpEvents() override { at.push_back(clock_.ElapsedMs()); }
  // The longest stretch without a pump between from and to.
  std::uint64_t LongestGap(std::uint64_t from, std::uint64_t to) const {
    // Measures from `from` to the first pump, between pumps, and from the last pump to `to`. Pumps
    // at 50 and 120 ms with from 0 and to 200 give gaps of 50, 70 and 80, so 80. The recorded
    // times must not decrease, or the unsigned difference wraps.
    std::uint64_t last = from;
    std::uint64_t longest = 0;
    for (const std::uint64_t ms : at) {
      longest = std::max(longest, ms - last);
      last = ms;
    }
    return std::max(longest, to - last);
  }
  // Pump times in ms, in call order.
  std::vector<std::uint64_t> at;

 private:
  VirtualClock& clock_;
};

TEST(TcpWaits, TheWindowIsServedAtLeastEveryTenthOfASecond) {
  struct Case {
    const char* name;
    std::uint64_t connectMs;
    int timeoutSeconds;
  };
  const Case cases[] = {{"connect of 5 s, then a lost reply", 5000, 3}, {"quick connect, reply wait of 60 s", 0, 60}};
  for (const Case& c : cases) {
    TestRuntime t;
    PumpTimes pumps(t.clock);
    // The test's own parts, but with PumpTimes as front end so that every pump the link makes is
    // recorded.
    const Runtime rt{t.clock, pumps, t.flags, t.debug, t.serial, t.tcp};
    CommSettings cs = TcpSettings();
    cs.TimeoutSeconds = c.timeoutSeconds;
    // Each connect takes connectMs of virtual time.
    t.tcp.connectMs = c.connectMs;
    t.tcp.AddConnection();
    t.tcp.AddConnection();
    ASSERT_EQ(OpenComPort(rt, cs), 0) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), c.connectMs) << c.name;
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read(rt, cs, data, ack), kLinkNoReply) << c.name;
    // The read ran for more than a second after the open, so the gap check covers real waiting.
    EXPECT_GT(t.clock.ElapsedMs(), c.connectMs + 1000) << c.name;
    // Counting from time 0, and so including the connect, no stretch without a pump is longer than
    // 100 ms.
    EXPECT_LE(pumps.LongestGap(0, t.clock.ElapsedMs()), 100u) << c.name;
  }
}

TEST(TcpOpen, ASilentHostIsGivenUpAfterTwentySeconds) {
  TestRuntime t;
  // A host that never answers holds the connect for exactly 20 s. The attempt is abandoned once
  // and the settings keep no TCP connection.
  t.tcp.hostSilent = true;
  CommSettings cs = TcpSettings();
  EXPECT_EQ(OpenComPort(t.rt, cs), kTcpOpenFailed);
  EXPECT_EQ(t.clock.ElapsedMs(), 20000u);
  EXPECT_EQ(t.tcp.abandonedAttempts, 1);
  EXPECT_EQ(cs.tcp, nullptr);
}

// Cancel pressed while the link waits: each wait ends within a tenth of a second, reports
// the cancel and does not go on to connect again.
TEST(TcpWaits, CancelEndsEveryWaitWithinATenthOfASecond) {
  enum class Stage { Connect, Send, ReconnectPauseAfterSend, ReconnectPauseAfterReceive };
  struct Case {
    const char* name;
    Stage stage;
    int result;
    std::size_t connectCalls;
  };
  const Case cases[] = {
      {"connect to a silent host", Stage::Connect, kTcpOpenFailed, 1},
      {"send that cannot proceed", Stage::Send, kLinkCancelled, 1},
      {"reconnect pause after a failed send", Stage::ReconnectPauseAfterSend, kLinkCancelled, 1},
      {"reconnect pause after a failed receive", Stage::ReconnectPauseAfterReceive, kLinkCancelled, 1},
  };
  constexpr std::uint64_t kCancelAt = 3000;
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = TcpSettings();
    cs.TimeoutSeconds = 30;
    int result = -1;
    // Here the host stays silent and the cancel at 3 s ends the open with kTcpOpenFailed.
    if (c.stage == Stage::Connect) {
      t.tcp.hostSilent = true;
      t.CancelAfter(kCancelAt);
      result = OpenComPort(t.rt, cs);
      EXPECT_EQ(t.tcp.abandonedAttempts, 1) << c.name;
    } else {
      auto conn = OpenTcp(t, cs);
      t.tcp.AddConnection();
      Bytes data;
      int ack = 0;
      t.CancelAfter(kCancelAt);
      // The link is open with a spare connection queued. The cancel lands during a stalled send,
      // during the pause after a failed send, or during the pause after a failed receive, and the
      // count of one connect shows the spare is never taken.
      switch (c.stage) {
        case Stage::Send:
          conn->stallSend = true;
          result = SNAP_Print(t.rt, cs, FromHex("0E"), 0);
          // A stalled send that is cancelled logs nothing.
          EXPECT_TRUE(t.debugLines.empty()) << c.name;
          break;
        case Stage::ReconnectPauseAfterSend:
          conn->failSend = true;
          result = SNAP_Print(t.rt, cs, FromHex("0E"), 0);
          EXPECT_EQ(t.debugLines, std::vector<std::string>{"SNAP_Print  Fehler: Broken pipe"}) << c.name;
          break;
        case Stage::ReconnectPauseAfterReceive:
          conn->failReceive = true;
          result = SNAP_Read(t.rt, cs, data, ack);
          break;
        case Stage::Connect: break;
      }
    }
    EXPECT_EQ(result, c.result) << c.name;
    // Every stage ends between 3000 and 3100 ms.
    EXPECT_GE(t.clock.ElapsedMs(), kCancelAt) << c.name;
    EXPECT_LE(t.clock.ElapsedMs(), kCancelAt + 100) << c.name;
    EXPECT_EQ(t.tcp.connectCalls, c.connectCalls) << c.name;
  }
}

TEST(TcpWrite, ASendThatCannotProceedFailsAfterTwentySecondsAndReconnects) {
  TestRuntime t;
  CommSettings cs = TcpSettings();
  auto first = OpenTcp(t, cs);
  first->stallSend = true;
  auto second = t.tcp.AddConnection();
  // A send that never proceeds is given up after 20 s and logged as timed out. The link closes the
  // connection, pauses 10 s and reconnects, and still reports done even though the frame did not
  // go out on the new connection.
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkDone);
  EXPECT_EQ(t.debugLines, std::vector<std::string>{"SNAP_Print  Fehler: Connection timed out"});
  EXPECT_TRUE(first->closed);
  EXPECT_EQ(t.tcp.connectCalls, 2u);
  EXPECT_EQ(t.clock.ElapsedMs(), 30000u);  // 20 s bound, then the 10 s pause
  EXPECT_TRUE(second->sent.empty());
}

}  // namespace
}  // namespace kelmos::test
