/*
 * These tests drive RunExchange against a scripted logger in virtual time, so frame times and the
 * elapsed clock can be compared exactly. The ExchangeRules fields under test decide whether an
 * acknowledgement is requested, whether a 250 ms pause follows a failed attempt, whether attempts
 * are capped, whether cancel is checked a second time between send and read, and whether a reply
 * from another address is taken. Each test checks the outcome's ok, ack, attempts, cancelled and
 * reply fields against the frames the logger saw.
 */
#include "commands/exchange.h"

#include <gtest/gtest.h>

#include "link/snap_codec.h"
#include "support/scripted_logger.h"

namespace kelmos::test {
namespace {

constexpr std::uint16_t kStation = 1;

// Collects the virtual-time stamp of each frame the logger received, in arrival order, so a whole
// schedule can be compared at once.
std::vector<std::uint64_t> FrameTimes(const ScriptedLogger& logger) {
  std::vector<std::uint64_t> times;
  for (const ReceivedFrame& f : logger.frames) times.push_back(f.atMs);
  return times;
}

// A logger that refuses every command at once with a negative acknowledgement.
TEST(RunExchange, AttemptCountAndPauses) {
  struct Case {
    const char* name;
    int maxErrors;
    bool pause;
    int maxAttempts;
    std::vector<std::uint64_t> frameTimes;
    std::uint64_t totalMs;
  };
  // With maxAttempts -1 the attempt count is MaxErrors + 1. With pauses, 250 ms follows every
  // refusal, including the last, so MaxErrors 3 ends at 4 × 250 = 1000 ms. Without pauses the
  // immediate refusals take no virtual time, and maxAttempts 1 stops after one frame despite
  // MaxErrors 3.
  const Case cases[] = {
      {"MaxErrors 0", 0, true, -1, {0}, 250},
      {"MaxErrors 3 with pauses", 3, true, -1, {0, 250, 500, 750}, 1000},
      {"MaxErrors 3 without pauses", 3, false, -1, {0, 0, 0, 0}, 0},
      {"single attempt", 3, false, 1, {0}, 0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = c.maxErrors;
    ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return LoggerReply{kAckNegative, {}}; });
    ExchangeRules rules;
    rules.ackRequest = kAckRequest;
    rules.pauseBetweenAttempts = c.pause;
    rules.maxAttempts = c.maxAttempts;
    const std::uint64_t start = t.clock.ElapsedMs();

    const ExchangeOutcome out = RunExchange(t.rt, cs, Bytes{0x0D}, rules);

    EXPECT_FALSE(out.ok) << c.name;
    EXPECT_EQ(out.ack, kAckNegative) << c.name;
    EXPECT_EQ(out.attempts, static_cast<int>(c.frameTimes.size())) << c.name;
    std::vector<std::uint64_t> expected;
    // Times are shifted by start, so each schedule is measured from the call.
    for (std::uint64_t ms : c.frameTimes) expected.push_back(start + ms);
    EXPECT_EQ(FrameTimes(logger), expected) << c.name;
    EXPECT_EQ(t.clock.ElapsedMs() - start, c.totalMs) << c.name;
  }
}

TEST(RunExchange, SuccessRuleDependsOnAckRequest) {
  struct Case {
    int ackRequest;
    std::uint8_t replyAck;
    bool ok;
  };
  // When an acknowledgement is requested (1), only a positive one counts; with 0, any reply
  // succeeds whatever its ack byte. MaxErrors 1 gives each failing case two attempts.
  const Case cases[] = {
      {1, kAckPositive, true},
      {1, kAckNegative, false},
      {1, kAckNone, false},
      {0, kAckNone, true},  // a query takes any reply
      {0, kAckNegative, true},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 1;
    ScriptedLogger logger(t, kStation, [&c](const ReceivedFrame&) { return LoggerReply{c.replyAck, FromHex("AA BB")}; });
    ExchangeRules rules;
    rules.ackRequest = c.ackRequest;

    const ExchangeOutcome out = RunExchange(t.rt, cs, Bytes{0x0E}, rules);

    const std::string name = "ack request " + std::to_string(c.ackRequest) + " reply ack " + std::to_string(c.replyAck);
    EXPECT_EQ(out.ok, c.ok) << name;
    EXPECT_EQ(out.attempts, c.ok ? 1 : 2) << name;
    // out.ack holds the last reply's acknowledgement byte, on success and failure alike.
    EXPECT_EQ(out.ack, c.replyAck) << name;
    ASSERT_EQ(logger.frames.size(), c.ok ? 1U : 2U) << name;
    // The request flag on the wire equals rules.ackRequest as given.
    EXPECT_EQ(logger.frames[0].ack, c.ackRequest) << name;
    if (c.ok) {
      EXPECT_EQ(HexString(out.reply), "AA BB") << name;
    }
  }
}

TEST(RunExchange, CancelBeforeSendWritesNothing) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  ScriptedLogger logger(t, kStation, [](const ReceivedFrame&) { return LoggerReply{kAckNone, {0x01}}; });
  // A cancel already pending ends the exchange before any send: zero attempts, nothing written and
  // no time spent.
  t.flags.CancelRequested = true;

  const ExchangeOutcome out = RunExchange(t.rt, cs, Bytes{0x0E}, ExchangeRules{});

  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(out.attempts, 0);
  EXPECT_TRUE(t.line().written.empty());
  EXPECT_EQ(t.clock.ElapsedMs(), 0U);
}

// Cancel pressed while the frame is being written; the reply is already on its way.
TEST(RunExchange, SecondCancelCheckSkipsTheRead) {
  for (const bool secondCheck : {true, false}) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    // The handler sets cancel while answering, after the send. Only with secondCancelCheck is it
    // seen before the read, which then drops the reply and marks the outcome cancelled.
    ScriptedLogger logger(t, kStation, [&t](const ReceivedFrame&) {
      t.flags.CancelRequested = true;
      return LoggerReply{kAckNone, FromHex("07 08")};
    });
    ExchangeRules rules;
    rules.secondCancelCheck = secondCheck;

    const ExchangeOutcome out = RunExchange(t.rt, cs, Bytes{0x0E}, rules);

    EXPECT_EQ(logger.frames.size(), 1U) << secondCheck;
    EXPECT_EQ(out.attempts, 1) << secondCheck;
    if (secondCheck) {
      EXPECT_FALSE(out.ok);
      EXPECT_TRUE(out.cancelled);
      EXPECT_TRUE(out.reply.empty());
    } else {
      EXPECT_TRUE(out.ok);
      EXPECT_EQ(HexString(out.reply), "07 08");
    }
  }
}

// The logger answers from address 7 while the link expects station 1.
TEST(RunExchange, AnySenderReadAcceptsAnotherStation) {
  for (const bool anySender : {false, true}) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    cs.MaxErrors = 0;
    // The logger answers as station 7. Without anySender that reply is not taken, and with
    // MaxErrors 0 there is only one attempt, so ok is false.
    ScriptedLogger logger(t, 7, [](const ReceivedFrame&) { return LoggerReply{kAckNone, {0x01}}; });
    ExchangeRules rules;
    rules.anySender = anySender;

    const ExchangeOutcome out = RunExchange(t.rt, cs, Bytes{0x04}, rules);

    EXPECT_EQ(out.ok, anySender);
    EXPECT_EQ(out.attempts, 1);
  }
}

TEST(RunExchange, LostRepliesAreRetriedUntilOneArrives) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  int calls = 0;
  // Default settings (MaxErrors 3) allow four attempts. The first two go unanswered and the third
  // is accepted, so the count stops at 3.
  ScriptedLogger logger(t, kStation, [&calls](const ReceivedFrame&) -> std::optional<LoggerReply> {
    if (++calls < 3) return std::nullopt;
    return LoggerReply{kAckPositive, {}};
  });
  ExchangeRules rules;
  rules.ackRequest = kAckRequest;

  const ExchangeOutcome out = RunExchange(t.rt, cs, Bytes{0x0D}, rules);

  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.attempts, 3);
  EXPECT_EQ(out.ack, kAckPositive);
}

}  // namespace
}  // namespace kelmos::test
