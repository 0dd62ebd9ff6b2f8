/*
 * Runs the logger commands ML_GetClock, ML_Get_StationsNummer, ML_WakeUp and ML_SetClock against a
 * scripted logger and checks four things: the frames they write, how they decode replies into OLE
 * dates, how they count retries against MaxErrors, and how they react to Cancel. Each test builds
 * a TestRuntime and opens a link with OpenTestLink. A ScriptedLogger then answers every frame it
 * receives through a callback and records those frames for counting. The ML_SetClock tests pass a
 * stateful LoggerClock by std::ref, so its refusal, skew and cancel counters carry over from one
 * frame to the next within a call.
 */
#include "commands/clock_commands.h"

#include <gtest/gtest.h>

#include <deque>

#include "link/snap_codec.h"
#include "support/scripted_logger.h"

namespace kelmos::test {
namespace {

constexpr std::uint16_t kStation = 1;

// Counts the frames whose message starts with code; empty messages are skipped.
std::size_t CountCommand(const ScriptedLogger& logger, std::uint8_t code) {
  std::size_t n = 0;
  for (const ReceivedFrame& f : logger.frames) if (!f.message.empty() && f.message[0] == code) ++n;
  return n;
}

// Each entry is the whole message in hex, command byte included, e.g. "0D D9 07 03 0F 0C 00 00".
std::vector<std::string> SetClockMessages(const ScriptedLogger& logger) {
  std::vector<std::string> out;
  for (const ReceivedFrame& f : logger.frames) {
    if (!f.message.empty() && f.message[0] == kCmdSetClock) out.push_back(HexString(f.message));
  }
  return out;
}

TEST(GetClock, FrameOnTheWireAndDate) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  // As the expected date shows, the reply holds the year low byte first (D9 07 = 2009), then
  // month, day, hour, minute and second.
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return LoggerReply{kAckNone, FromHex("D9 07 03 0F 0C 22 38")}; });
  double date = 0.0;

  EXPECT_EQ(ML_GetClock(t.rt, cs, date), 1);

  // The request goes to address 01 with code 0E. Its check byte is the low byte of
  // A0+21+01+FF+FF+0E = 2CE, which is CE.
  EXPECT_EQ(HexString(t.line().written), "54 A0 21 00 01 FF FF 0E CE");
  EXPECT_EQ(CalendarFromOle(date), (CalendarTime{2009, 3, 15, 12, 34, 56}));
}

TEST(GetClock, ShortAndOutOfRangeRepliesAreFilledAndCarried) {
  struct Case {
    const char* reply;
    CalendarTime expected;
  };
  // Out-of-range fields carry into the next larger unit: day 32 of March gives 1 April, second 60
  // gives minute 1, and 30 February gives 2 March.
  const Case cases[] = {
      {"D9 07 03 0F 0C", {2009, 3, 15, 12, 32, 32}},         // minute and second become blanks (32)
      {"D9 07 03", {2009, 4, 1, 0, 32, 32}},                  // day 32 and hour 32 carry
      {"D9 07 03 20 08 00 3C", {2009, 4, 1, 8, 1, 0}},       // day 32, second 60
      {"D9 07 02 1E 06 00 00", {2009, 3, 2, 6, 0, 0}},       // 30 February
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    ScriptedLogger logger(t, kStation, [&c](const ReceivedFrame&) { return LoggerReply{kAckNone, FromHex(c.reply)}; });
    double date = 0.0;
    EXPECT_EQ(ML_GetClock(t.rt, cs, date), 1) << c.reply;
    EXPECT_EQ(CalendarFromOle(date), c.expected) << c.reply;
  }
}

TEST(GetClock, NoReplyLeavesTheDateAfterMaxErrorsPlusOneAttempts) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  // With MaxErrors 2 the command makes three attempts; the callback never replies, and the date
  // keeps its old value.
  cs.MaxErrors = 2;
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return std::optional<LoggerReply>{}; });
  double date = 123.25;

  EXPECT_EQ(ML_GetClock(t.rt, cs, date), 0);

  EXPECT_EQ(date, 123.25);
  EXPECT_EQ(logger.frames.size(), 3U);
}

// Cancel pressed while the request is written and the reply already on its way: the clock
// is read at once and still succeeds; the station number query stops before its read.
TEST(Commands, CancelBetweenSendAndRead) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  // The callback raises Cancel on every frame it receives, so each command sees Cancel right after
  // it writes its request.
  ScriptedLogger logger(t, kStation, [&t](const ReceivedFrame& f) {
    t.flags.CancelRequested = true;
    Bytes reply = f.message[0] == kCmdGetClock ? FromHex("D9 07 03 0F 0C 22 38") : Bytes(298, 0x00);
    return LoggerReply{kAckNone, reply, true};
  });
  double date = 0.0;
  EXPECT_EQ(ML_GetClock(t.rt, cs, date), 1);

  // The flag is cleared so the station number query starts at all; its own frame raises Cancel
  // again, which leaves number at 7 after exactly one more frame.
  t.flags.CancelRequested = false;
  std::uint16_t number = 7;
  EXPECT_EQ(ML_Get_StationsNummer(t.rt, cs, number), 0);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(logger.frames.size(), 2U);
}

// The station number is the little-endian word at bytes 8 and 9 of a reply of at least 298 bytes,
// whatever address sent it. A 297-byte reply fails and leaves number at 7.
TEST(StationNumber, FromTheStationRecordOfAnySender) {
  struct Case {
    const char* name;
    std::size_t length;
    std::uint16_t source;
    int result;
    std::uint16_t number;
  };
  const Case cases[] = {
      {"298 bytes, 2A 00", 298, 42, 1, 42},
      {"298 bytes from another address, 34 12", 298, 9, 1, 0x1234},
      {"300 bytes", 300, 42, 1, 42},
      {"297 bytes", 297, 42, 0, 7},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    // The link is opened for station 5, yet the request goes to address 0 and StationAddress ends
    // at 0.
    CommSettings cs = OpenTestLink(t, 5);
    ScriptedLogger logger(t, c.source, [&c](const ReceivedFrame&) {
      Bytes record(c.length, 0x11);
      // 0x1234 is written as 34 12, and 42 as 2A 00.
      record[8] = c.number == 0x1234 ? 0x34 : 0x2A;
      record[9] = c.number == 0x1234 ? 0x12 : 0x00;
      return LoggerReply{kAckNone, record, true};
    });
    std::uint16_t number = 7;

    EXPECT_EQ(ML_Get_StationsNummer(t.rt, cs, number), c.result) << c.name;

    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_EQ(cs.StationAddress, 0) << c.name;
    // Station number request addressed to 0: code 4, sum A0+21+FF+FF+04 = C3.
    EXPECT_EQ(HexString(ByteView(t.line().written).first(9)), "54 A0 21 00 00 FF FF 04 C3") << c.name;
    EXPECT_EQ(logger.frames.size(), 1U) << c.name;  // a short reply is still a reply: no retry
  }
}

TEST(WakeUp, NulBurstByBaudRate) {
  struct Case {
    int wakeUp;
    int baud;
    std::size_t nuls;
    std::uint64_t pauseMs;
  };
  // With WakeUp 1 the burst depends on the baud rate: 6 NULs at 9600, 8 at 19200, 12 at 38400 and
  // none at 4800, each followed by a 500 ms pause on the runtime clock. With WakeUp 0 nothing is
  // written and no time passes.
  const Case cases[] = {
      {1, 9600, 6, 500}, {1, 19200, 8, 500}, {1, 38400, 12, 500}, {1, 4800, 0, 500}, {0, 19200, 0, 0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.Baud = c.baud;
    cs.WakeUp = c.wakeUp;
    const std::uint64_t start = t.clock.ElapsedMs();

    ML_WakeUp(t.rt, cs);

    EXPECT_EQ(t.line().written, Bytes(c.nuls, 0x00)) << c.baud << " wake " << c.wakeUp;
    EXPECT_EQ(t.clock.ElapsedMs() - start, c.pauseMs) << c.baud << " wake " << c.wakeUp;
  }
}

// A logger clock for ML_SetClock: refuses a number of set commands (ACK 3 after 750 ms),
// then takes the next one, and reads back what it was set to with a scripted skew of the
// seconds field (the last skew repeats). The operator presses Cancel at the set command
// number cancelAtSet, which also ends a set-and-verify loop that never converges.
struct LoggerClock {
  explicit LoggerClock(TestRuntime& t) : flags(t.flags) {}
  // The same flags the runtime uses, so raising CancelRequested here is seen by the command under
  // test.
  RunFlags& flags;
  int refusals = 0;
  bool answerReads = true;
  std::deque<int> skews;
  // The seven date bytes after the command byte of the last accepted set; read-backs echo them.
  Bytes setRecord;
  int setsSeen = 0;
  int cancelAtSet = 20;

  std::optional<LoggerReply> operator()(const ReceivedFrame& f) {
    if (f.message[0] == kCmdSetClock) {
      // setsSeen counts refused sets too, so cancelAtSet counts every set command.
      if (++setsSeen >= cancelAtSet) flags.CancelRequested = true;
      if (refusals > 0) {
        --refusals;
        return LoggerReply{kAckNegative, {}, false, 750};
      }
      setRecord.assign(f.message.begin() + 1, f.message.begin() + 8);
      return LoggerReply{kAckPositive, {}};
    }
    // When answerReads is false, or for any other command, the logger stays silent (nullopt).
    if (f.message[0] == kCmdGetClock && answerReads) {
      Bytes reply = setRecord;
      const int skew = skews.empty() ? 0 : skews.front();
      if (skews.size() > 1) skews.pop_front();
      // Byte 6 is the seconds; a negative skew wraps in uint8_t arithmetic, e.g. 0x1E - 3 = 0x1B.
      reply[6] = static_cast<std::uint8_t>(reply[6] + skew);
      return LoggerReply{kAckNone, reply};
    }
    return std::nullopt;
  }
};

TEST(SetClock, TargetMovesOnWithTheTimeSpentUntilAccepted) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  cs.MaxErrors = 4;
  LoggerClock clock(t);
  // MaxErrors 4 allows five sets, and the fifth is accepted. The four refusals cost 4 s, so the
  // target second moves from 00 to 04.
  clock.refusals = 4;  // each refused attempt costs 750 ms + the 250 ms pause
  ScriptedLogger logger(t, kStation, std::ref(clock));

  EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 0})), 1);

  const std::vector<std::string> sets = SetClockMessages(logger);
  ASSERT_EQ(sets.size(), 5U);
  EXPECT_EQ(sets.front(), "0D D9 07 03 0F 0C 00 00");
  EXPECT_EQ(sets.back(), "0D D9 07 03 0F 0C 00 04");
  // The first set frame asks for an acknowledgement (kAckRequest).
  EXPECT_EQ(logger.frames.front().ack, kAckRequest);
  EXPECT_EQ(CountCommand(logger, kCmdGetClock), 1U);
}

TEST(SetClock, ReadBackWithinTheToleranceVerifies) {
  struct Case {
    const char* name;
    int isModem;
    std::deque<int> skews;
    std::size_t sets;
  };
  // A direct link accepts a read-back up to 3 s off and resends at 4 or 5 s; a modem link accepts
  // 10 s and resends at 11. Each set is followed by exactly one read-back.
  const Case cases[] = {
      {"direct, 2 s fast", 0, {2}, 1},
      {"direct, 3 s slow", 0, {-3}, 1},
      {"direct, 5 s fast, then right", 0, {5, 0}, 2},
      {"direct, 4 s slow three times, then 1 s", 0, {-4, -4, -4, 1}, 4},
      {"modem, 10 s fast", 1, {10}, 1},
      {"modem, 11 s slow, then 10 s", 1, {-11, -10}, 2},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.IsModem = c.isModem;  // the carrier is present: no dialling
    cs.MaxErrors = 0;        // a read-back too far off starts over regardless
    LoggerClock clock(t);
    clock.skews = c.skews;
    ScriptedLogger logger(t, kStation, std::ref(clock));

    EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 30})), 1) << c.name;

    const std::vector<std::string> sets = SetClockMessages(logger);
    EXPECT_EQ(sets.size(), c.sets) << c.name;
    EXPECT_EQ(CountCommand(logger, kCmdGetClock), c.sets) << c.name;
    if (!sets.empty()) {
      // 1E is second 30 of the 12:00:30 target.
      EXPECT_EQ(sets.back(), "0D D9 07 03 0F 0C 00 1E") << c.name;
    }
  }
}

TEST(SetClock, FailuresEndAfterMaxErrorsPlusOneAttempts) {
  {
    SCOPED_TRACE("never accepted");
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 2;
    LoggerClock clock(t);
    clock.refusals = 100;
    ScriptedLogger logger(t, kStation, std::ref(clock));
    EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 0})), 0);
    // MaxErrors 2 gives three set attempts before failing with 0.
    EXPECT_EQ(CountCommand(logger, kCmdSetClock), 3U);
  }
  {
    SCOPED_TRACE("accepted, but the read-back never answers");
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 1;
    LoggerClock clock(t);
    clock.answerReads = false;
    ScriptedLogger logger(t, kStation, std::ref(clock));
    EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 0})), 0);
    EXPECT_EQ(CountCommand(logger, kCmdSetClock), 2U);
    // Two sets, each followed by two unanswered read-backs, give four get-clock frames.
    EXPECT_EQ(CountCommand(logger, kCmdGetClock), 4U);  // each read-back makes MaxErrors + 1 attempts
  }
  {
    SCOPED_TRACE("cancelled before the first attempt");
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    LoggerClock clock(t);
    ScriptedLogger logger(t, kStation, std::ref(clock));
    t.flags.CancelRequested = true;
    EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 0})), 0);
    // A Cancel already raised before the call stops it before a single byte is written, wake-up
    // included.
    EXPECT_TRUE(t.line().written.empty());
  }
}

TEST(SetClock, ClockThatNeverVerifiesRunsUntilCancelled) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  cs.MaxErrors = 0;
  LoggerClock clock(t);
  // A constant 5 s skew never lies within tolerance, and MaxErrors 0 does not end the loop; only
  // Cancel on the sixth set does, giving result 0 and exactly six sets.
  clock.skews = {5};
  clock.cancelAtSet = 6;
  ScriptedLogger logger(t, kStation, std::ref(clock));

  EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 0})), 0);

  EXPECT_EQ(CountCommand(logger, kCmdSetClock), 6U);
}

TEST(SetClock, ModemThatCannotConnect) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  cs.IsModem = 1;
  cs.MaxRedial = 0;
  cs.MaxConnectTime = 2;
  cs.DialPrefix = "ATD";
  cs.Phone = "0123";
  // Without carrier and with no redial allowed, dialling fails; ML_SetClock returns
  // kSetClockModemFailed and no frame reaches the logger.
  t.line().carrier = false;  // and the modem never answers
  LoggerClock clock(t);
  ScriptedLogger logger(t, kStation, std::ref(clock));

  EXPECT_EQ(ML_SetClock(t.rt, cs, OleFromCalendar({2009, 3, 15, 12, 0, 0})), kSetClockModemFailed);

  EXPECT_TRUE(logger.frames.empty());
  EXPECT_EQ(t.ui.statusOpened, 1);  // it did try to dial
}

}  // namespace
}  // namespace kelmos::test

namespace kelmos::test {
namespace {

// Commands on a link that was never opened: the fault is logged, nothing escapes.
TEST(Commands, FaultOnAClosedLinkIsLoggedNotThrown) {
  TestRuntime t;
  // A default CommSettings, never opened by OpenTestLink; each command returns 0 and leaves its
  // output unchanged.
  CommSettings cs;
  cs.Port = 1;
  cs.MaxErrors = 0;
  cs.WakeUp = 1;
  double date = 5.0;
  std::uint16_t number = 7;

  EXPECT_NO_THROW(ML_WakeUp(t.rt, cs));
  EXPECT_EQ(ML_GetClock(t.rt, cs, date), 0);
  EXPECT_EQ(ML_Get_StationsNummer(t.rt, cs, number), 0);
  EXPECT_EQ(ML_SetClock(t.rt, cs, 40000.0), 0);

  EXPECT_EQ(date, 5.0);
  EXPECT_EQ(number, 7);
  ASSERT_FALSE(t.debugLines.empty());
  // The first debug line carries the runtime error text.
  EXPECT_NE(t.debugLines.front().find("***  Runtime Error :"), std::string::npos) << t.debugLines.front();
}

}  // namespace
}  // namespace kelmos::test
