// The measurement retrieval commands against a scripted logger: messages on the wire,
// attempts, the mean-value check byte and decoding, status replies, event file blocks.
#include <gtest/gtest.h>

#include <functional>

#include "base/ole_date.h"
#include "commands/measure_commands.h"
#include "link/snap_codec.h"
#include "support/scripted_logger.h"

namespace kelmos::test {
namespace {

constexpr std::uint16_t kStation = 1;

// 15.03.2009 (D9 07 03 0F), minute 600 (58 02), one value 1.5 (00 00 C0 3F),
// status 0x0009 (09 00), check byte: XOR of the twelve bytes before it = 7E.
const char* const kOneValueReply = "D9 07 03 0F 58 02 00 00 C0 3F 09 00 7E";

// Answers every frame with the given bytes, exactly as long as they are.
ScriptedLogger::Handler Answer(Bytes data) {
  // Wraps fixed bytes as a reply with no acknowledgement byte and the third field set, so the
  // logger sends the data at its exact length.
  return [data](const ReceivedFrame&) { return std::optional<LoggerReply>(LoggerReply{kAckNone, data, true}); };
}
ScriptedLogger::Handler Silent() {
  // This handler never replies, so every attempt runs into the reply time-out.
  return [](const ReceivedFrame&) { return std::optional<LoggerReply>(); };
}

// A mean-value reply of k values 0, 1, 2 ... with the given status word and a good check byte.
Bytes MeanReplyWithValues(std::size_t k, std::uint16_t status) {
  // Layout: date D9 07 03 0F, minute 58 02, then k little-endian floats, the status word low byte
  // first, and a check byte that is the XOR of all bytes before it. For k = 110 that is 6 + 440 +
  // 2 + 1 = 449 bytes.
  Bytes reply = FromHex("D9 07 03 0F 58 02");
  for (std::size_t i = 0; i < k; ++i) {
    Bytes value(4);
    WriteF32LE(value, 0, static_cast<float>(i));
    reply.insert(reply.end(), value.begin(), value.end());
  }
  reply.push_back(static_cast<std::uint8_t>(status & 0xFF));
  reply.push_back(static_cast<std::uint8_t>(status >> 8));
  std::uint8_t check = 0;
  for (std::uint8_t b : reply) check ^= b;
  reply.push_back(check);
  return reply;
}

struct MeanOutputs {
  // The outputs are preset to 77, 0x7777 and 99, so a test can tell whether a call wrote them.
  MeanRecord record;
  std::size_t count = 77;
  std::uint16_t status = 0x7777;
  int state = 99;
};

TEST(MeasureCommands, MessagesOnTheWire) {
  // On the wire this clock record is year 2009 as D9 07, month 03, day 0F (15), hour 0C (12),
  // minute 1E (30) and second 00.
  const double from = OleFromCalendar({2009, 3, 15, 12, 30, 0});
  struct Case {
    const char* name;
    std::function<void(TestRuntime&, CommSettings&)> call;
    const char* message;
  };
  MeanOutputs o;
  InstantRecord instant;
  std::int32_t size = 0;
  Bytes block;
  // The event block number 258 is 0x0102 and is sent low byte first as 02 01. Init events sends
  // the year the same way, followed by the month.
  const Case cases[] = {
      {"instant", [&](TestRuntime& t, CommSettings& cs) { ML_Get_Momentanwert(t.rt, cs, instant); }, "0F"},
      {"last mean", [&](TestRuntime& t, CommSettings& cs) { ML_Get_LastMittelwert(t.rt, cs, o.record, o.count, o.status); },
       "10"},
      // 17, then the clock record of 15.03.2009 12:30:00.
      {"mean from",
       [&](TestRuntime& t, CommSettings& cs) { ML_Get_Mittelwert(t.rt, cs, o.record, from, o.count, o.status, o.state); },
       "11 D9 07 03 0F 0C 1E 00"},
      {"next mean",
       [&](TestRuntime& t, CommSettings& cs) { ML_Get_Next_Mittelwert(t.rt, cs, o.record, o.count, o.status, o.state); },
       "12"},
      {"init events", [&](TestRuntime& t, CommSettings& cs) { ML_Init_REW(t.rt, cs, 2009, 3, size); }, "13 D9 07 03"},
      {"event block", [&](TestRuntime& t, CommSettings& cs) { ML_Get_REW(t.rt, cs, 258, block); }, "14 02 01"},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    // Every command gets the same two-byte reply. Only the request is checked here, and any reply
    // ends the attempts at one frame.
    ScriptedLogger logger(t, kStation, Answer(FromHex("17 00")));
    c.call(t, cs);
    ASSERT_EQ(logger.frames.size(), 1U) << c.name;
    const Bytes expected = FromHex(c.message);
    const Bytes& sent = logger.frames[0].message;
    // The message may be longer than the expected bytes, so only its prefix is compared.
    ASSERT_GE(sent.size(), expected.size()) << c.name;
    EXPECT_EQ(HexString(ByteView(sent).first(expected.size())), c.message) << c.name;
    // Every query goes out without an acknowledgement request, addressed to the station.
    EXPECT_EQ(logger.frames[0].ack, kAckNone) << c.name;
    EXPECT_EQ(logger.frames[0].destination, kStation) << c.name;
  }
}

// An unanswered query is repeated MaxErrors + 1 times at once after each reply wait
// (1 s here), without the 250 ms pause; the next-record request tries once.
TEST(MeasureCommands, AttemptsWithoutPauseAndTheSingleNextRequest) {
  struct Case {
    const char* name;
    std::function<int(TestRuntime&, CommSettings&)> call;
    std::size_t attempts;
  };
  MeanOutputs o;
  InstantRecord instant;
  std::int32_t size = 5;
  Bytes block{1};
  // The cases share o, size and block, so the checks after the loop see what all six calls left
  // behind.
  const Case cases[] = {
      {"instant", [&](TestRuntime& t, CommSettings& cs) { return ML_Get_Momentanwert(t.rt, cs, instant); }, 4},
      {"last mean", [&](TestRuntime& t, CommSettings& cs) { return ML_Get_LastMittelwert(t.rt, cs, o.record, o.count, o.status); }, 4},
      {"mean from", [&](TestRuntime& t, CommSettings& cs) { return ML_Get_Mittelwert(t.rt, cs, o.record, 39887.5, o.count, o.status, o.state); }, 4},
      {"init events", [&](TestRuntime& t, CommSettings& cs) { return ML_Init_REW(t.rt, cs, 2009, 3, size); }, 4},
      {"event block", [&](TestRuntime& t, CommSettings& cs) { return ML_Get_REW(t.rt, cs, 1, block); }, 4},
      {"next mean", [&](TestRuntime& t, CommSettings& cs) { return ML_Get_Next_Mittelwert(t.rt, cs, o.record, o.count, o.status, o.state); }, 1},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);  // MaxErrors 3, reply time-out 1 s
    ScriptedLogger logger(t, kStation, Silent());
    EXPECT_EQ(c.call(t, cs), 0) << c.name;
    ASSERT_EQ(logger.frames.size(), c.attempts) << c.name;
    // Each gap is the 1 s reply wait alone; a gap of 1250 ms or more would include a 250 ms pause.
    for (std::size_t i = 1; i < logger.frames.size(); ++i) {
      const std::uint64_t gap = logger.frames[i].atMs - logger.frames[i - 1].atMs;
      EXPECT_GE(gap, 1000U) << c.name;
      EXPECT_LT(gap, 1250U) << c.name << ": no pause between attempts";
    }
  }
  // Init events sets size to 0 before sending, even when no reply comes, and the state code
  // likewise starts at 0. Count and block keep their earlier values.
  EXPECT_EQ(size, 0) << "the size starts at 0";
  EXPECT_EQ(block, Bytes{1}) << "no reply leaves the data alone";
  EXPECT_EQ(o.state, 0) << "the state code starts at 0";
  EXPECT_EQ(o.count, 77U);
}

TEST(MeasureCommands, CancelStopsTheQueriesButNotTheNextRequest) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  ScriptedLogger logger(t, kStation, Answer(FromHex(kOneValueReply)));
  // A pending cancel stops both queries before anything is written. The next-record request still
  // sends its one frame and decodes the reply, giving count 1.
  t.flags.CancelRequested = true;
  MeanOutputs o;
  EXPECT_EQ(ML_Get_Mittelwert(t.rt, cs, o.record, 39887.5, o.count, o.status, o.state), 0);
  EXPECT_EQ(ML_Get_LastMittelwert(t.rt, cs, o.record, o.count, o.status), 0);
  EXPECT_TRUE(logger.frames.empty());

  EXPECT_EQ(ML_Get_Next_Mittelwert(t.rt, cs, o.record, o.count, o.status, o.state), 1);
  EXPECT_EQ(logger.frames.size(), 1U);
  EXPECT_EQ(o.count, 1U);
}

TEST(MeanValueReply, CheckByteAndDecoding) {
  struct Case {
    const char* name;
    const char* reply;
    int result;
  };
  // 13 bytes is the shortest accepted reply: 4 date, 2 minute, one 4-byte value, 2 status and the
  // check byte. The 12-byte case has a correct check byte yet still fails on length.
  const Case cases[] = {
      {"one value", kOneValueReply, 1},
      {"wrong check byte", "D9 07 03 0F 58 02 00 00 C0 3F 09 00 7F", 0},
      // 12 bytes whose last is the XOR of the others (D9^07^03^0F^58^02^00^00^C0^3F^09 = 7E).
      {"12 bytes, check good", "D9 07 03 0F 58 02 00 00 C0 3F 09 7E", 0},
      {"one byte", "00", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    ScriptedLogger logger(t, kStation, Answer(FromHex(c.reply)));
    MeanOutputs o;
    // 0xAA marks the record, so a failing call can be seen to leave it untouched.
    o.record.bytes.fill(0xAA);
    EXPECT_EQ(ML_Get_LastMittelwert(t.rt, cs, o.record, o.count, o.status), c.result) << c.name;
    EXPECT_EQ(logger.frames.size(), 1U) << c.name << ": a reply ends the attempts, good or bad";
    if (c.result == 0) {
      EXPECT_EQ(o.count, 77U) << c.name;
      EXPECT_EQ(o.status, 0x7777) << c.name;
      EXPECT_EQ(o.record.bytes[0], 0xAA) << c.name;
      continue;
    }
    EXPECT_EQ(o.count, 1U);
    EXPECT_EQ(o.status, 0x0009);
    // The reply's 13 bytes sit in the record as they came, and every byte after them up to kSize
    // is a blank 0x20.
    EXPECT_EQ(HexString(ByteView(o.record.bytes).first(13)), c.reply);
    for (std::size_t i = 13; i < MeanRecord::kSize; ++i) ASSERT_EQ(o.record.bytes[i], 0x20) << "byte " << i;
    EXPECT_EQ(o.record.Stamp().bytes, (std::array<std::uint8_t, 4>{0xD9, 0x07, 0x03, 0x0F}));
    EXPECT_EQ(o.record.MinuteOfDay(), 600);
    EXPECT_EQ(o.record.Value(0), 1.5F);
  }
}

TEST(MeanValueReply, MoreValuesThanTheRecordHolds) {
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  // The record keeps only 426 = 6 + 105 × 4 bytes, so index 104 is the last value stored. Count
  // still reports all 110 values, and status is read from after the 110th value.
  ScriptedLogger logger(t, kStation, Answer(MeanReplyWithValues(110, 0x8001)));
  MeanOutputs o;
  ASSERT_EQ(ML_Get_LastMittelwert(t.rt, cs, o.record, o.count, o.status), 1);
  EXPECT_EQ(o.count, 110U);
  EXPECT_EQ(o.status, 0x8001);
  EXPECT_EQ(MeanRecord::kSize, 426U);
  EXPECT_EQ(o.record.Value(0), 0.0F);
  EXPECT_EQ(o.record.Value(104), 104.0F) << "the 105th value is the last that fits";
}

TEST(MeanValueReply, StatusRepliesToTheFirstAndTheNextRequest) {
  struct Case {
    const char* reply;
    int fromResult, fromState;
    int nextResult, nextState;
  };
  // For a 17 reply, the mean-from query returns 0 with the state code, while the next-record
  // request returns 1 with the same state. "18 03" is neither a status reply nor long enough for a
  // record, so both calls give 0 and state stays 0.
  const Case cases[] = {
      {"17 03", 0, 3, 1, 3},  // a state code: no record from 17, reported as success by 18
      {"17 00", 0, 0, 1, 0},
      {"18 03", 0, 0, 0, 0},  // not a status reply
      {kOneValueReply, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    for (const bool next : {false, true}) {
      TestRuntime t;
      CommSettings cs = OpenTestLink(t, kStation);
      ScriptedLogger logger(t, kStation, Answer(FromHex(c.reply)));
      MeanOutputs o;
      const int result = next ? ML_Get_Next_Mittelwert(t.rt, cs, o.record, o.count, o.status, o.state)
                              : ML_Get_Mittelwert(t.rt, cs, o.record, 39887.5, o.count, o.status, o.state);
      EXPECT_EQ(result, next ? c.nextResult : c.fromResult) << c.reply << (next ? " next" : " from");
      EXPECT_EQ(o.state, next ? c.nextState : c.fromState) << c.reply << (next ? " next" : " from");
      EXPECT_EQ(logger.frames.size(), 1U);
    }
  }
}

TEST(InstantValues, ShortReplyIsPaddedWithBlanksAndLongOneCut) {
  // The clock 15.03.2009 12:30:00 takes seven bytes, then 0x11 fills up to 100 bytes.
  Bytes reply = FromHex("D9 07 03 0F 0C 1E 00");  // 15.03.2009 12:30:00
  reply.resize(100, 0x11);
  {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    ScriptedLogger logger(t, kStation, Answer(reply));
    InstantRecord record;
    ASSERT_EQ(ML_Get_Momentanwert(t.rt, cs, record), 1);
    EXPECT_EQ(HexString(record.Clock().bytes), "D9 07 03 0F 0C 1E 00");
    for (std::size_t i = 7; i < 100; ++i) ASSERT_EQ(record.bytes[i], 0x11) << i;
    // The instant record is 147 bytes long, and the 47 bytes past the reply's 100 are filled with
    // blanks 0x20.
    for (std::size_t i = 100; i < 147; ++i) ASSERT_EQ(record.bytes[i], 0x20) << i;
  }
  reply.resize(147, 0);
  // 7 clock bytes plus 34 values of 4 bytes put the 35th value at offset 143, filling bytes 143 to
  // 146, the last of the 147.
  WriteF32LE(reply, 143, -2.5F);  // the 35th value: the last four bytes
  // The extra byte lies past the record and is cut without disturbing Value(34).
  reply.push_back(0x99);          // a byte beyond the record
  TestRuntime t;
  CommSettings cs = OpenTestLink(t, kStation);
  ScriptedLogger logger(t, kStation, Answer(reply));
  InstantRecord record;
  ASSERT_EQ(ML_Get_Momentanwert(t.rt, cs, record), 1);
  EXPECT_EQ(record.Value(34), -2.5F);
}

TEST(EventFile, SizeAndBlocks) {
  struct SizeCase {
    const char* reply;
    std::int32_t size;
  };
  // The size is a signed little-endian 32-bit count: E8 03 00 00 is 1000 and FF FF FF FF is -1.
  // Three bytes are too few, so size stays at the 0 it is set to first, yet the call still returns
  // 1.
  const SizeCase sizes[] = {
      {"E8 03 00 00", 1000}, {"00 00 00 00", 0}, {"FF FF FF FF", -1}, {"FD FF FF FF", -3}, {"E8 03 00", 0},
  };
  for (const SizeCase& c : sizes) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    ScriptedLogger logger(t, kStation, Answer(FromHex(c.reply)));
    std::int32_t size = 12345;
    EXPECT_EQ(ML_Init_REW(t.rt, cs, 2009, 3, size), 1) << c.reply;
    EXPECT_EQ(size, c.size) << c.reply;
  }

  struct BlockCase {
    std::size_t replySize;
    std::size_t dataSize;
  };
  // A block of up to 512 bytes is copied whole into data. A 513-byte reply, like an empty one,
  // leaves data empty, and every case returns 1. Data starts as EE EE, so any replacement shows.
  for (const BlockCase c : {BlockCase{1, 1}, BlockCase{512, 512}, BlockCase{513, 0}, BlockCase{0, 0}}) {
    TestRuntime t;
    CommSettings cs = OpenTestLink(t, kStation);
    Bytes reply(c.replySize);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i * 7);
    ScriptedLogger logger(t, kStation, Answer(reply));
    Bytes data{0xEE, 0xEE};
    EXPECT_EQ(ML_Get_REW(t.rt, cs, 1, data), 1) << c.replySize;
    ASSERT_EQ(data.size(), c.dataSize) << c.replySize;
    if (c.dataSize > 0) {
      EXPECT_EQ(data, reply);
    }
  }
}

}  // namespace
}  // namespace kelmos::test
