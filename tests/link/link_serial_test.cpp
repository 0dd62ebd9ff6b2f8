/*
 * Tests the serial side of the link layer against TestRuntime. Its scripted line records opens,
 * DTR changes, flow settings and written bytes, delivers input at chosen times, and runs on a test
 * clock the assertions read in milliseconds. Opening and closing come first, then writing framed
 * messages with SNAP_Print and raw bytes with COMPrint and COMPrint_Modem, then reading replies
 * with SNAP_Read and SNAP_Read_All_Adr. Each test makes its own TestRuntime, and most open the
 * port through OpenSerial, which clears the DTR log so later checks see only the test's own
 * changes.
 */
#include <gtest/gtest.h>

#include "link/link.h"
#include "scripted_modem.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

// OpenComPort returns this number on success and 0 on failure, so a nonzero port keeps the two
// apart.
constexpr int kPort = 3;

// The 2 s TimeoutSeconds is what the CTS waits below are measured against: they end after 2000 ms
// and within 2030.
CommSettings SerialSettings(int station = 1) {
  CommSettings cs;
  cs.Port = kPort;
  cs.Baud = 38400;
  cs.StationAddress = station;
  cs.TimeoutSeconds = 2;
  return cs;
}

// Uses EXPECT, so a failed open is reported without stopping the test. The DTR raise made by
// opening is cleared, so later checks see only what the test itself causes.
CommSettings OpenSerial(TestRuntime& t, int station = 1) {
  CommSettings cs = SerialSettings(station);
  EXPECT_EQ(OpenComPort(t.rt, cs), kPort);
  t.line().dtr.clear();
  return cs;
}

// Frames of the logger, written by hand: reply to message 0E with positive acknowledgement.
const Bytes kReplyFromStation1 = FromHex("54 A2 21 FF FF 00 01 0E D0");
const Bytes kReplyFromStation2 = FromHex("54 A2 21 FF FF 00 02 0E D1");
const Bytes kReplyToStation5 = FromHex("54 A2 21 00 05 00 01 0E D7");  // not for the PC
// Message 0E to station 1.
const Bytes kClockRequest = FromHex("54 A0 21 00 01 FF FF 0E CE");

// ---- open and close ----

TEST(SerialOpen, OpensWithTheLinkSettings) {
  // Both handshake settings must give the same open request; only the flow-control call follows
  // the setting.
  for (const int handshake : {0, 1}) {
    TestRuntime t;
    CommSettings cs = SerialSettings();
    cs.Handshake = handshake;
    cs.FrameA = 2;  // distinct values show the order in which they reach the library
    cs.FrameB = 5;
    cs.DevicePath = "/dev/pts/7";
    ASSERT_EQ(OpenComPort(t.rt, cs), kPort);
    EXPECT_EQ(cs.Handle, kPort);
    const SerialOpenRequest& r = t.line().lastOpen;
    EXPECT_EQ(r.port, kPort);
    EXPECT_EQ(r.devicePath, "/dev/pts/7");
    EXPECT_EQ(r.baud, 38400);
    EXPECT_EQ(r.dataBits, 8);
    // FrameB reaches the library as frameA and FrameA as frameB, and the values 2 and 5 make that
    // swap visible.
    EXPECT_EQ(r.frameA, 5);
    EXPECT_EQ(r.frameB, 2);
    EXPECT_EQ(r.transmitBuffer, 16384);
    EXPECT_EQ(r.receiveBuffer, 16384);
    // Each open makes one flow-control call, one DTR raise and one write timeout of 5000 ms, and
    // leaves the port open.
    EXPECT_EQ(t.line().flowCalls, std::vector<bool>{handshake != 0});
    ASSERT_EQ(t.line().dtr.size(), 1u);
    EXPECT_TRUE(t.line().dtr[0].second);
    EXPECT_EQ(t.line().writeTimeouts, std::vector<int>{5000});
    EXPECT_FALSE(t.line().closed);
  }
}

TEST(SerialOpen, AnyFailingStepClosesThePortAndGivesZero) {
  enum Step { Open, Flow, Dtr, WriteTimeout };
  // The four steps run in this order, and each pass makes exactly one of them fail. Every failure
  // gives 0 and clears Handle and the serial pointer. The port is closed whenever it had been
  // opened, that is, for each step after Open.
  for (const Step step : {Open, Flow, Dtr, WriteTimeout}) {
    TestRuntime t;
    t.serial.failOpen = step == Open;
    t.line().failFlow = step == Flow;
    t.line().failDtr = step == Dtr;
    t.line().failWriteTimeout = step == WriteTimeout;
    CommSettings cs = SerialSettings();
    EXPECT_EQ(OpenComPort(t.rt, cs), 0) << step;
    EXPECT_EQ(cs.Handle, 0) << step;
    EXPECT_EQ(cs.serial, nullptr) << step;
    if (step != Open) {
      EXPECT_TRUE(t.line().closed) << step;
    }
    // The steps after the failing one are not taken.
    EXPECT_EQ(t.line().writeTimeouts.empty(), step != WriteTimeout) << step;
  }
}

TEST(SerialClose, DropsDtrThenCloses) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  CloseComPort(t.rt, cs);
  // Only the drop is in the log, because OpenSerial cleared the raise from opening.
  ASSERT_EQ(t.line().dtr.size(), 1u);
  EXPECT_FALSE(t.line().dtr[0].second);
  EXPECT_TRUE(t.line().closed);
}

// ---- writing ----

TEST(SerialWrite, SnapPrintWritesTheFrame) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  // A last argument of 0 asks for no acknowledgement. The one-byte message 0E goes out as the
  // 9-byte kClockRequest frame.
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkDone);
  EXPECT_EQ(t.line().written, kClockRequest);

  // Set the clock to 2009-03-15 12:34:56 with acknowledgement requested.
  t.line().written.clear();
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0D D9 07 03 0F 0C 22 38"), 1), kLinkDone);
  // The eight payload bytes appear in the frame in reverse order. HexString makes a mismatch
  // readable in the failure output.
  EXPECT_EQ(HexString(t.line().written), HexString(FromHex("54 A1 28 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 2D")));
}

TEST(SerialWrite, PartialWritesContinueWithTheUnwrittenBytes) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  // Each script entry is what one write call accepts: 4 of 9, then 0 of the remaining 5, then 3 of
  // 5, after which the last 2 go out in full. That gives write calls of 9, 5, 5 and 2 bytes, and
  // three partial writes make 30 ms.
  t.line().writeScript = {4, 0, 3};
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkDone);
  EXPECT_EQ(t.line().written, kClockRequest);
  EXPECT_EQ(t.line().writeCalls, (std::vector<int>{9, 5, 5, 2}));
  EXPECT_EQ(t.clock.ElapsedMs(), 30u);  // 10 ms after each partial write
}

TEST(SerialWrite, FailuresOfTheWriteLoop) {
  struct Case {
    const char* name;
    std::deque<int> script;
    std::uint64_t cancelAtMs;  // 0: never
    int result;
  };
  // At 10 ms per refused write, 400 zero entries last 4 s. That is longer than the 2020 ms the
  // time-out case may take or the 500 ms cancel, so the script never runs out first.
  const std::deque<int> stuck(400, 0);  // accepts nothing for 4 s
  const Case cases[] = {
      {"negative write", {-1}, 0, kLinkWriteFailed},
      {"negative after a partial write", {3, -5}, 0, kLinkWriteFailed},
      {"time-out", stuck, 0, kLinkWriteFailed},
      {"cancel", stuck, 500, kLinkCancelled},
  };
  // A negative count fails at once, even after bytes were accepted. A stuck line ends within 20 ms
  // of the time-out or of the cancel.
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenSerial(t);
    t.line().writeScript = c.script;
    if (c.cancelAtMs != 0) t.CancelAfter(c.cancelAtMs);
    EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), c.result) << c.name;
    if (c.script == stuck) {
      EXPECT_LE(t.clock.ElapsedMs(), c.cancelAtMs ? 520u : 2020u) << c.name;
    }
  }
}

TEST(SerialWrite, WaitsForCtsOnAHandshakeLink) {
  struct Case {
    const char* name;
    std::uint64_t ctsOnAtMs;   // 0: never
    std::uint64_t cancelAtMs;  // 0: never
    int result;
    bool written;
  };
  const Case cases[] = {
      {"CTS comes on", 700, 0, kLinkDone, true},
      {"CTS stays off", 0, 0, kLinkCtsTimeout, false},
      {"cancel during the CTS wait", 0, 300, kLinkCancelled, false},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = SerialSettings();
    cs.Handshake = 1;
    ASSERT_EQ(OpenComPort(t.rt, cs), kPort);
    t.line().cts = false;
    // The test clock runs this at 700 ms, inside the 2 s wait, so the frame goes out once CTS
    // rises.
    if (c.ctsOnAtMs != 0) t.clock.At(c.ctsOnAtMs, [&t] { t.line().cts = true; });
    if (c.cancelAtMs != 0) t.CancelAfter(c.cancelAtMs);
    EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), c.result) << c.name;
    EXPECT_EQ(!t.line().written.empty(), c.written) << c.name;
    // Without CTS the wait lasts the full 2 s TimeoutSeconds and nothing is written. A cancel
    // during the wait ends it with kLinkCancelled instead.
    if (c.result == kLinkCtsTimeout) {
      EXPECT_GT(t.clock.ElapsedMs(), 2000u);
      EXPECT_LE(t.clock.ElapsedMs(), 2030u);
    }
  }
}

TEST(SerialWrite, LostCarrierRedialsBeforeWriting) {
  // Dialling sends the prefix plus the phone number once before the frame. Only after CONNECT does
  // modem.online receive the frame; otherwise the call ends with kLinkNoCarrier and nothing is
  // sent.
  for (const bool answers : {true, false}) {
    TestRuntime t;
    CommSettings cs = OpenSerial(t);
    cs.IsModem = 1;
    cs.DialPrefix = "ATD";
    cs.Phone = "0123";
    cs.MaxConnectTime = 20;
    ScriptedModem modem(t, [answers](const std::string&) { return answers ? "\r\nCONNECT\r\n" : "NO CARRIER\r"; });
    EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), answers ? kLinkDone : kLinkNoCarrier);
    EXPECT_EQ(modem.commands, std::vector<std::string>{"ATD0123"});
    EXPECT_EQ(modem.online, answers ? kClockRequest : Bytes{});
  }
}

TEST(RawWrite, ComPrintAndComPrintModem) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  // An empty buffer returns kLinkDone from both functions without any write call.
  EXPECT_EQ(COMPrint(t.rt, cs, Bytes{}), kLinkDone);
  EXPECT_EQ(COMPrint_Modem(t.rt, cs, Bytes{}), kLinkDone);
  EXPECT_TRUE(t.line().writeCalls.empty());

  const Bytes wake(8, 0x00);
  EXPECT_EQ(COMPrint(t.rt, cs, wake), kLinkDone);
  EXPECT_EQ(t.line().written, wake);

  // COMPrint keeps the handshake check; COMPrint_Modem writes without it.
  cs.Handshake = 1;
  cs.TimeoutSeconds = 1;
  t.line().cts = false;
  t.line().written.clear();
  EXPECT_EQ(COMPrint(t.rt, cs, ToBytes("AT\r")), kLinkCtsTimeout);
  EXPECT_TRUE(t.line().written.empty());
  EXPECT_EQ(COMPrint_Modem(t.rt, cs, ToBytes("AT\r")), kLinkDone);
  EXPECT_EQ(ToText(t.line().written), "AT\r");
}

TEST(PulseDtr, DropsForHalfASecond) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  const std::uint64_t start = t.clock.ElapsedMs();
  // Both DTR changes are stamped with the test clock: off at the start, on again 500 ms later.
  PulseDTR(t.rt, cs);
  using Entry = std::pair<std::uint64_t, bool>;
  EXPECT_EQ(t.line().dtr, (std::vector<Entry>{{start, false}, {start + 500, true}}));
}

// ---- reading ----

TEST(SerialRead, AcceptsTheStationsReplyInPieces) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  // Two noise bytes come first, and the frame is split across arrivals at 40 and 90 ms. The second
  // arrival also carries two extra 0x54 bytes after the frame, which do not change the result.
  t.line().Deliver(FromHex("00 13 54 A2 21 FF"), 40);  // noise, then the frame's start
  t.line().Deliver(FromHex("FF 00 01 0E D0 54 54"), 90);
  // Starts non-empty to show that the received message replaces what data held; ack is overwritten
  // from the frame.
  Bytes data = {1, 2};
  int ack = -1;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkDone);
  EXPECT_EQ(data, FromHex("0E"));
  EXPECT_EQ(ack, 2);
  EXPECT_EQ(t.clock.ElapsedMs(), 90u);  // woken by the arrival, not by the next 25 ms poll
}

TEST(SerialRead, SenderAndDestinationRules) {
  struct Case {
    const char* name;
    Bytes frame;
    int station;
    bool anySender;
    int result;
  };
  // Station address 0 and SNAP_Read_All_Adr both accept a reply from any station. A frame
  // addressed to someone other than the PC is refused in every mode, and data is left empty on
  // each refusal.
  const Case cases[] = {
      {"own station", kReplyFromStation1, 1, false, kLinkDone},
      {"other station", kReplyFromStation2, 1, false, kLinkWrongStation},
      {"other station, address 0", kReplyFromStation2, 0, false, kLinkDone},
      {"other station, any sender", kReplyFromStation2, 1, true, kLinkDone},
      {"not for the PC", kReplyToStation5, 1, false, kLinkWrongStation},
      {"not for the PC, address 0", kReplyToStation5, 0, false, kLinkWrongStation},
      {"not for the PC, any sender", kReplyToStation5, 1, true, kLinkWrongStation},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenSerial(t, c.station);
    // A 10 s time-out, while every case ends at 100 ms, shows that a refused frame also ends the
    // wait at once.
    cs.TimeoutSeconds = 10;
    t.line().Deliver(c.frame, 100);
    Bytes data;
    int ack = -1;
    const int result = c.anySender ? SNAP_Read_All_Adr(t.rt, cs, data, ack) : SNAP_Read(t.rt, cs, data, ack);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(data, c.result == kLinkDone ? FromHex("0E") : Bytes{}) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs(), 100u) << c.name;  // the frame ends the wait at once
  }
}

TEST(SerialRead, TimeOutAndZeroTimeout) {
  struct Case {
    const char* name;
    int timeoutSeconds;
    std::uint64_t replyAtMs;  // 0: already there
    int result;
    std::uint64_t maxElapsedMs;
  };
  // With no reply, a 3 s time-out ends between 3000 and 3025 ms. A zero time-out takes no time: it
  // reads once when bytes are already there and does not read at all when none are.
  const Case cases[] = {
      {"silence", 3, 999999, kLinkNoReply, 3025},
      {"zero time-out, reply already there", 0, 0, kLinkDone, 0},
      {"zero time-out, reply a little later", 0, 10, kLinkNoReply, 0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenSerial(t);
    cs.TimeoutSeconds = c.timeoutSeconds;
    t.line().Deliver(kReplyFromStation1, c.replyAtMs);
    Bytes data;
    int ack = 0;
    EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), c.result) << c.name;
    EXPECT_LE(t.clock.ElapsedMs(), c.maxElapsedMs) << c.name;
    if (c.result == kLinkNoReply) {
      EXPECT_GE(t.clock.ElapsedMs(), std::min<std::uint64_t>(c.maxElapsedMs, 3000u));
    }
    if (c.timeoutSeconds == 0) {
      EXPECT_EQ(t.line().readCalls, c.replyAtMs == 0 ? 1 : 0) << c.name;
    }
  }
}

TEST(SerialRead, CancelIsSeenWithinATenthOfASecond) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  cs.TimeoutSeconds = 30;
  // A 30 s wait cancelled at 1000 ms must end by 1100 ms, and the UI must have been pumped during
  // the wait.
  t.CancelAfter(1000);
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkCancelled);
  EXPECT_LE(t.clock.ElapsedMs(), 1100u);
  EXPECT_GT(t.ui.pumps, 0);  // the wait keeps the window alive
}

TEST(SerialRead, CtsTimeOutIgnoresCancel) {
  TestRuntime t;
  CommSettings cs = SerialSettings();
  cs.Handshake = 1;
  ASSERT_EQ(OpenComPort(t.rt, cs), kPort);
  t.line().cts = false;
  t.line().Deliver(kReplyFromStation1);
  // Unlike the CTS wait when writing, a cancel at 100 ms does not end the read's CTS wait. The
  // call runs past 2 s and returns kLinkCtsTimeout with data empty.
  t.CancelAfter(100);
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkCtsTimeout);
  EXPECT_GT(t.clock.ElapsedMs(), 2000u);
  EXPECT_TRUE(data.empty());
}

TEST(SerialRead, LostCarrierThatCannotBeRedialled) {
  TestRuntime t;
  CommSettings cs = OpenSerial(t);
  cs.IsModem = 1;
  cs.DialPrefix = "ATD";
  cs.Phone = "0123";
  cs.MaxConnectTime = 5;
  // Every dial command is answered BUSY, so the read dials once, gives kLinkNoCarrier and returns
  // no data.
  ScriptedModem modem(t, [](const std::string&) { return "BUSY\r"; });
  t.line().Deliver(kReplyFromStation1);
  Bytes data;
  int ack = 0;
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoCarrier);
  EXPECT_EQ(modem.Count("ATD0123"), 1);
  EXPECT_TRUE(data.empty());
}

TEST(LinkFaults, AnUnopenedLinkIsCaughtAtTheBoundary) {
  TestRuntime t;
  // Without an open, the write gives kLinkWriteFailed, and the read gives kLinkNoReply and empties
  // data.
  CommSettings cs = SerialSettings();  // never opened
  Bytes data = {7};
  int ack = 0;
  EXPECT_EQ(SNAP_Print(t.rt, cs, FromHex("0E"), 0), kLinkWriteFailed);
  EXPECT_EQ(SNAP_Read(t.rt, cs, data, ack), kLinkNoReply);
  EXPECT_TRUE(data.empty());
  // Each failure writes one debug line naming the procedure it occurred in, in call order.
  EXPECT_EQ(t.debugLines, (std::vector<std::string>{"***  Runtime Error : 5 in KELMOS_Cmd   procedure: SNAP_Print",
                                                    "***  Runtime Error : 5 in KELMOS_Cmd   procedure: SNAP_Read"}));
}

}  // namespace
}  // namespace kelmos::test
