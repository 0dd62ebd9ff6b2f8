// The simulated logger's measured-data commands (15 to 18) and their state-file keys, with
// records worked out by hand from the record layout and the documented value functions.
#include <gtest/gtest.h>

#include <string>

#include "base/bytes.h"
#include "base/diagnostics.h"
#include "base/ole_date.h"
#include "link/snap_codec.h"
#include "logger_core.h"
#include "mean_handler.h"
#include "state_file.h"
#include "support/virtual_clock.h"

namespace kelmos::sim {
namespace {

// Identity whose factory state StateOf starts from.
const StationIdentity kFactory{1, "KELMOS-SIM", 0.0};

// Records of a station with channel 0 and channel 1 in use, stored every 10 minutes.
// 2031 = 07EF; values c + m/100 - 5 as floats; the last byte the XOR of the others.
const char* const kRecord1020 = "EF 07 03 01 6C 02 9A 99 99 3F CD CC 0C 40 00 00 6C";
// Minute 630 of the same day; its status 0009 comes from the mean.status key of kStoredDay.
const char* const kRecord1030Status9 = "EF 07 03 01 76 02 66 66 A6 3F 33 33 13 40 09 00 5D";
const char* const kRecord2350 = "EF 07 03 01 96 05 CD CC 14 41 CD CC 24 41 00 00 49";
// Minute 0 gives -5 and -4; this is the first record of the stored range.
const char* const kRecord0000 = "EF 07 03 01 00 00 00 00 A0 C0 00 00 80 C0 00 00 CA";
// 17 and the clock record of 2031-03-01 10:20:00 / 10:21:00 / 23:50:01 / 2031-02-28 12:00.
const char* const kFrom1020 = "11 EF 07 03 01 0A 14 00";
const char* const kFrom1021 = "11 EF 07 03 01 0A 15 00";
const char* const kFrom2350 = "11 EF 07 03 01 17 32 01";
const char* const kFromFeb28 = "11 EF 07 02 1C 0C 00 00";
// Command 18 asks for the record after the one last returned.
const char* const kNext = "12";

// With the 10-minute interval of StateOf this range holds stamps 00:00 to 23:50; only 10:30 has a
// status set.
const std::string kStoredDay =
    "mean.from = 2031-03-01 00:00\n"
    "mean.to = 2031-03-01 23:55\n"
    "mean.status.2031-03-01T10:30 = 0009\n";

// Sets the interval and two used channels before parsing, so every state has two mean columns; the
// parse must report no error.
LoggerState StateOf(const std::string& text) {
  LoggerState state = FactoryState(kFactory);
  state.config.station[296] = 10;     // interval minutes
  state.config.precipitation[0] = 1;  // channel 0 in use
  state.config.channels[0][0] = 1;    // channel 1 in use
  EXPECT_EQ(ParseStateFile(text, state), "");
  return state;
}

std::string Reply(MeanHandler& handler, const LoggerState& state, const std::string& messageHex) {
  // Every call uses the same clock value and asks for no acknowledgement; the handler keeps its
  // place in the sequence between calls.
  const auto outcome = handler.Handle(state, 47000.5, FromHex(messageHex), kAckNone);
  EXPECT_TRUE(outcome.has_value()) << messageHex;
  // An empty string on no outcome makes the caller's comparison fail instead of reading an empty
  // optional.
  if (!outcome) return {};
  // A reply to a request without acknowledgement asks for none either.
  EXPECT_EQ(outcome->ack, kAckNone);
  return HexString(outcome->data);
}

TEST(SimMeanValues, SequenceRunsFromTheRequestedTimeWithoutGapToItsEnd) {
  MeanHandler handler;
  const LoggerState state = StateOf(kStoredDay);
  EXPECT_EQ(Reply(handler, state, kFrom1020), kRecord1020);
  EXPECT_EQ(Reply(handler, state, kNext), kRecord1030Status9);
  // A later request between two stamps starts at the next stamp.
  EXPECT_EQ(Reply(handler, state, kFrom1021), kRecord1030Status9);
  // A request before the stored range starts at its first record.
  EXPECT_EQ(Reply(handler, state, kFromFeb28), kRecord0000);
  // 23:50:00 is the last stamp, since 143 * 10 minutes after 00:00 is 23:50 and 23:55 is off the
  // grid.
  EXPECT_EQ(Reply(handler, state, "11 EF 07 03 01 17 32 00"), kRecord2350);
  EXPECT_EQ(Reply(handler, state, kNext), "17 04") << "after the last record";
  EXPECT_EQ(Reply(handler, state, kNext), "17 04");
  EXPECT_EQ(Reply(handler, state, kFrom2350), "17 04") << "nothing at or after the time";
}

TEST(SimMeanValues, CodesStandInForRecordsThatCannotBeRead) {
  struct Case {
    std::string state;
    const char* message;
    const char* reply;
  };
  // A general mean.problem answers every request with its code; a problem on the requested stamp
  // answers with that code; one on a later stamp leaves the first reply a normal record.
  const Case cases[] = {
      {"", kFrom1020, "17 03"},                                          // no mean values stored
      {"mean.from = 2031-03-01 00:00\n", kFrom1020, "17 03"},            // range without an end
      {"mean.from = 2031-03-01 10:21\nmean.to = 2031-03-01 10:29\n", kFrom1020, "17 03"},  // no stamp inside
      {kStoredDay, kNext, "17 03"},                              // 18 without a 17 before it
      {kStoredDay + "card = no\n", kFrom1020, "17 01"},
      {kStoredDay + "mean.problem = 6\n", kFrom1020, "17 06"},
      {kStoredDay + "mean.problem.2031-03-01T10:20 = 7\n", kFrom1020, "17 07"},
      {kStoredDay + "mean.problem.2031-03-01T10:30 = 2\n", kFrom1020, kRecord1020},
  };
  for (const Case& c : cases) {
    // A fresh handler per case, so an 18 cannot continue a sequence begun in another case.
    MeanHandler handler;
    EXPECT_EQ(Reply(handler, StateOf(c.state), c.message), c.reply) << c.state;
  }
}

TEST(SimMeanValues, ARecordWithACardProblemStopsTheSequenceAtItUntilTheProblemIsGone) {
  MeanHandler handler;
  // The card problem sits on the second record of the sequence.
  LoggerState state = StateOf(kStoredDay + "mean.problem.2031-03-01T10:30 = 7\n");
  EXPECT_EQ(Reply(handler, state, kFrom1020), kRecord1020);
  // The sequence stays at 10:30: a repeated 18 returns the code again and does not skip the
  // record.
  EXPECT_EQ(Reply(handler, state, kNext), "17 07");
  EXPECT_EQ(Reply(handler, state, kNext), "17 07");
  // With the problems gone the same 18 delivers the held-back 10:30 record.
  state.mean.problems.clear();
  EXPECT_EQ(Reply(handler, state, kNext), kRecord1030Status9);
}

TEST(SimMeanValues, NewestMeanValueOrNoneYet) {
  MeanHandler handler;
  // Command 16 returns the newest stored record, the one at 23:50.
  EXPECT_EQ(Reply(handler, StateOf(kStoredDay), "10"), kRecord2350);
  // Full length for the two values, first word FFFF, check byte FF ^ FF = 0.
  EXPECT_EQ(Reply(handler, StateOf(""), "10"), "FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(SimMeanValues, InstantValuesCarryTheClockAndTheReplacedCodes) {
  MeanHandler handler;
  // Value 3 is replaced by the stored code; every other value is generated.
  const LoggerState state = StateOf("instant.3 = 9999923\n");
  // 47000.5 = 2028-09-04 12:00:00 (07EC); values 1.5 k - 2.25: -2.25, -0.75, (code), 2.25 ...
  const auto outcome = handler.Handle(state, 47000.5, FromHex("0F"), kAckNone);
  ASSERT_TRUE(outcome.has_value());
  // 7 clock bytes and 35 four-byte values: 7 + 140 = 147.
  ASSERT_EQ(outcome->data.size(), 147u);
  EXPECT_EQ(HexString(ByteView(outcome->data).first(23)),
            "EC 07 09 04 0C 00 00 00 00 10 C0 00 00 40 BF 33 96 18 4B 00 00 10 40");
  // The 35th value sits at 7 + 4 * 34 = 143 and is 1.5 * 34 - 2.25 = 48.75.
  EXPECT_EQ(ReadF32LE(outcome->data, 7 + 4 * 34), 48.75F);
}

TEST(SimMeanValues, MeanRepliesTravelInTheirExactLengthWithFlagBytes) {
  test::VirtualClock clock;
  DebugOutput debug{[](std::string_view) {}};
  // A whole logger with the stored day, to see how the channel frames a mean reply.
  LoggerCore logger(clock, debug, kFactory);
  logger.SetState(StateOf(kStoredDay));
  LoggerChannel channel(logger);
  const auto replies = channel.Feed(Build_SNAP(kPcAddress, 1, kAckNone, kEdmChecksum, FromHex(kFrom1020)));
  ASSERT_EQ(replies.size(), 1u);
  const Bytes& frame = replies[0];
  // HDB2: two-byte addresses, two flag bytes; HDB1: EDM 2, NDB 15; the flag bytes say 17.
  EXPECT_EQ(HexString(ByteView(frame).first(9)), "54 A8 2F FF FF 00 01 00 11");
  // 9 header bytes, 17 data bytes for two values and 1 check byte.
  ASSERT_EQ(frame.size(), 9u + 17u + 1u);
  Bytes buffer = frame;
  std::uint16_t source = 0, destination = 0;
  std::uint8_t ack = 0;
  Bytes data;
  // The decoder takes the flag-byte header and yields exactly the 17 record bytes.
  ASSERT_EQ(Decode_SNAP_Record(buffer, source, destination, ack, data), 1);
  EXPECT_EQ(HexString(data), kRecord1020);
  // A status reply is an ordinary two-byte frame.
  const auto status = channel.Feed(Build_SNAP(kPcAddress, 1, kAckNone, kEdmChecksum, FromHex(kFrom2350)));
  ASSERT_EQ(status.size(), 1u);
  // Byte 2 is 0x22 here, not the 0x2F of the flag-byte frame above.
  EXPECT_EQ(status[0][2], 0x22);
}

TEST(SimMeanState, KeysReadBackUnchangedAndBadOnesAreRefusedWithTheirLine) {
  const std::string text = kStoredDay +
                           "mean.problem = 6\nmean.problem.2031-03-02T00:00 = 7\ninstant.35 = -12.5\n"
                           "instant.34 = 3.4028234e38\n";
  // Mean, problem, status and instant keys parsed together, then formatted and parsed again into a
  // fresh factory state, which must give an equal mean part.
  const LoggerState state = StateOf(text);
  LoggerState again = FactoryState(kFactory);
  ASSERT_EQ(ParseStateFile(FormatStateFile(state), again), "");
  EXPECT_EQ(again.mean, state.mean);
  EXPECT_EQ(state.mean.instant.at(35), -12.5F);
  EXPECT_EQ(state.mean.instant.at(34), 3.4028234e38F) << "the largest F32 is kept";

  struct Case {
    const char* line;
    const char* error;
  };
  for (const Case& c : {Case{"mean.from = 2031-02-30 00:00", "line 1: mean.from needs YYYY-MM-DD HH:MM"},
                        Case{"mean.status.2031-03-01T10:30 = 10000", "line 1: mean.status.2031-03-01T10:30 needs a status word of up to four hex digits"},
                        Case{"mean.problem.2031-03-01T10:30 = 0", "line 1: mean.problem.2031-03-01T10:30 needs a code from 1 to 255"},
                        Case{"mean.status.2031-03-01 = 1", "line 1: mean.status.2031-03-01: expected YYYY-MM-DDTHH:MM after the dot"},
                        Case{"instant.36 = 1", "line 1: instant.36: values are numbered 1 to 35"},
                        Case{"instant.1 = 1x", "line 1: instant.1 needs a number"},
                        Case{"instant.1 = 1e39", "line 1: instant.1 needs a number"},
                        Case{"instant.2 = -3.5e38", "line 1: instant.2 needs a number"}}) {
    LoggerState target = FactoryState(kFactory);
    EXPECT_EQ(ParseStateFile(c.line, target), c.error);
  }
}

}  // namespace
}  // namespace kelmos::sim
