// The simulated logger driven in-process with hand-written request frames.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/diagnostics.h"
#include "link/snap_codec.h"
#include "logger_core.h"
#include "station_record.h"
#include "support/virtual_clock.h"

namespace kelmos::sim {
namespace {

// 2009-03-15 12:34:56: 39887 days after 30 Dec 1899, plus 45296 seconds.
const double kMarch15 = 39887.0 + 45296.0 / 86400.0;

// Replies of station 1 to the PC (0xFFFF), worked out by hand.
const char* const kClockReply123456 = "54 A0 27 FF FF 00 01 38 22 0C 0F 03 07 D9 1E";
const char* const kPositiveAckReply = "54 A2 20 FF FF 00 01 C1";
const char* const kNegativeAckReply = "54 A3 20 FF FF 00 01 C2";
const char* const kPlainEmptyReply = "54 A0 20 FF FF 00 01 BF";
// Requests of the PC.
const char* const kClockReadStation1 = "54 A0 21 00 01 FF FF 0E CE";
const char* const kSetClockMarch15 = "54 A1 28 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 2D";

class LoggerCoreTest : public ::testing::Test {
 protected:
  // Each test starts the virtual clock at kMarch15 unless a subclass passes another date, so a
  // clock read answers 12:34:56 on 2009-03-15 (45296 = 12 * 3600 + 34 * 60 + 56 seconds). The
  // constructor body turns on command recording after all members are built.
  explicit LoggerCoreTest(double startDate = kMarch15) : clock_(1000, startDate) { logger_.RecordCommands(); }

  // Returns every reply the channel produced for this chunk, in order; bytes of an unfinished
  // frame wait for the next call, as the split-frame test shows.
  std::vector<Bytes> Feed(ByteView bytes) { return channel_.Feed(bytes); }
  std::vector<Bytes> FeedHex(const std::string& hex) { return Feed(FromHex(hex)); }
  // One request built by the PC's frame builder, as the link would send it.
  std::vector<Bytes> Send(std::uint16_t destination, std::uint8_t ack, const Bytes& message) {
    // Frames the message with the PC as source and the EDM checksum, so a test can vary
    // destination, acknowledgement flag and message without writing hex.
    return Feed(Build_SNAP(kPcAddress, destination, ack, kEdmChecksum, message));
  }

  // Members are built in declaration order: debug_ appends to debugLines_, logger_ needs clock_
  // and debug_, and channel_ wraps logger_. Reordering them would hand a member an object not yet
  // built.
  test::VirtualClock clock_;
  std::vector<std::string> debugLines_;
  // Collects every debug line the logger writes, so tests can assert that valid requests and even
  // garbage produce none.
  DebugOutput debug_{[this](std::string_view line) { debugLines_.emplace_back(line); }};
  LoggerCore logger_{clock_, debug_};
  LoggerChannel channel_{logger_};
};

// Expected replies as a vector, so one EXPECT_EQ checks the number, the order and the bytes of all
// frames.
std::vector<Bytes> Replies(std::initializer_list<const char*> hex) {
  std::vector<Bytes> out;
  for (const char* h : hex) out.push_back(FromHex(h));
  return out;
}

TEST_F(LoggerCoreTest, ReadsItsClockAfterWakeUpBytes) {
  // The eight NUL bytes before the frame are skipped as noise; the clock reply is the only answer.
  EXPECT_EQ(FeedHex(std::string("00 00 00 00 00 00 00 00 ") + kClockReadStation1), Replies({kClockReply123456}));
  ASSERT_EQ(logger_.Commands().size(), 1u);
  // The command code is the first message byte, 0x0E = 14, and the recorded message keeps that
  // byte.
  EXPECT_EQ(logger_.Commands()[0].code, 14);
  EXPECT_EQ(logger_.Commands()[0].message, FromHex("0E"));
  EXPECT_TRUE(debugLines_.empty());
}

// A logger that answers for days keeps no history of its commands unless asked to; the
// command hook (the --log file) still sees every one.
TEST_F(LoggerCoreTest, KeepsNoCommandsUnlessAskedTo) {
  // A second logger without RecordCommands, fed through its own channel, so the fixture's logger_
  // is left untouched.
  LoggerCore unrecorded{clock_, debug_};
  LoggerChannel channel{unrecorded};
  std::size_t seen = 0;
  unrecorded.onCommand = [&seen](const ReceivedCommand& command) { seen += command.code == 14 ? 1 : 0; };
  // 1000 identical clock reads: each is answered and counted by the hook, while Commands() stays
  // empty.
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(channel.Feed(FromHex(kClockReadStation1)), Replies({kClockReply123456}));
  EXPECT_EQ(seen, 1000u);
  EXPECT_TRUE(unrecorded.Commands().empty());
}

TEST_F(LoggerCoreTest, AnswersOnlyItsOwnAddressAndAddressZero) {
  // No reply for station 2, and the frame is not recorded as a command.
  EXPECT_TRUE(FeedHex("54 A0 21 00 02 FF FF 0E CF").empty()) << "frame for station 2";
  EXPECT_TRUE(logger_.Commands().empty());
  // Address 0 is answered, and the reply still names station 1 as its source.
  EXPECT_EQ(FeedHex("54 A0 21 00 00 FF FF 0E CD"), Replies({kClockReply123456})) << "address 0";
}

TEST_F(LoggerCoreTest, AnswersFramesSplitAcrossChunksAndSeveralInOneChunk) {
  const Bytes request = FromHex(kClockReadStation1);
  for (std::size_t i = 0; i + 1 < request.size(); ++i) {
    // Each byte but the last alone: the channel holds the partial frame and answers nothing until
    // it is complete.
    EXPECT_TRUE(Feed(ByteView(request).subspan(i, 1)).empty()) << "after byte " << i;
  }
  EXPECT_EQ(Feed(ByteView(request).last(1)), Replies({kClockReply123456}));

  const auto two = FeedHex(std::string(kClockReadStation1) + " 54 A0 20 00 01 FF FF BF " + kClockReadStation1);
  // Replies follow the request order; the middle frame has no command byte and is answered with
  // the negative acknowledgement frame.
  EXPECT_EQ(two, Replies({kClockReply123456, kNegativeAckReply, kClockReply123456}))
      << "an empty message has no command code";
}

TEST_F(LoggerCoreTest, GarbageNeverStopsTheNextRequest) {
  // A fixed seed gives the same garbage on every run, so a failure can be reproduced.
  std::mt19937 random(20090315);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes garbage(20000);
  for (auto& b : garbage) b = static_cast<std::uint8_t>(byte(random));
  // False sync bytes with acceptable and unacceptable headers.
  const Bytes falseSyncs = FromHex("54 54 A0 54 00 00 54 A0 2E 00 01 54 A1 4F 00 01 FF FF");
  garbage.insert(garbage.end(), falseSyncs.begin(), falseSyncs.end());
  // 20000 random bytes plus 18 false-sync bytes make 20018, fed as 206 chunks of 97 and a last
  // chunk of 36; the min keeps that last subspan inside the buffer. Replies to garbage are
  // ignored.
  for (std::size_t at = 0; at < garbage.size(); at += 97) {
    Feed(ByteView(garbage).subspan(at, std::min<std::size_t>(97, garbage.size() - at)));
  }
  // More than the longest frame of NULs settles any false frame start still waiting.
  Feed(Bytes(600, 0x00));
  EXPECT_EQ(FeedHex(kClockReadStation1), Replies({kClockReply123456}));
  EXPECT_TRUE(debugLines_.empty());
}

TEST_F(LoggerCoreTest, UnknownCommandIsRefusedAndLogged) {
  // Code 0x63 has no handler: it is answered with a negative acknowledgement yet still recorded.
  EXPECT_EQ(FeedHex("54 A1 21 00 01 FF FF 63 24"), Replies({kNegativeAckReply}));
  ASSERT_EQ(logger_.Commands().size(), 1u);
  EXPECT_EQ(logger_.Commands()[0].code, 0x63);
}

TEST_F(LoggerCoreTest, LongestRequestIsCutAtItsEnd) {
  // Command 5, one byte 2, then 552 filler bytes: 554 message bytes in all.
  Bytes message{5, 2};
  for (int i = 0; i < 552; ++i) message.push_back(static_cast<std::uint8_t>(i * 7));
  Bytes stream = Build_SNAP(kPcAddress, 1, kAckRequest, kEdmChecksum, message);
  ASSERT_EQ(stream.size(), 562u) << "NDB 15 as sent: 7 header, 554 data, 1 check";
  const Bytes next = FromHex(kClockReadStation1);
  stream.insert(stream.end(), next.begin(), next.end());

  // Both frames come in one chunk, so the parser must end the long frame right after its check
  // byte or the clock request behind it is lost.
  const auto replies = Feed(stream);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1], FromHex(kClockReply123456));
  ASSERT_EQ(logger_.Commands().size(), 2u);
  EXPECT_EQ(logger_.Commands()[0].code, 5);
  EXPECT_EQ(logger_.Commands()[0].message, message);
}

class SimStationRecordTest : public LoggerCoreTest {};

TEST_F(SimStationRecordTest, CarriesNumberNameAndConfigurationTime) {
  logger_.SetStation(StationIdentity{42, "TESTSTATION", 39887.5});
  const auto replies = FeedHex("54 A0 21 00 2A FF FF 04 ED");
  ASSERT_EQ(replies.size(), 1u);
  const Bytes& frame = replies[0];
  // 7 header bytes, 512 data bytes and 1 check byte make 520.
  ASSERT_EQ(frame.size(), 520u) << "298 bytes travel padded to 512";
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 7), FromHex("54 A0 2E FF FF 00 2A"));

  Bytes buffer = frame;
  SnapFrame reply;
  ASSERT_EQ(Decode_SNAP_Record(buffer, reply), 1);
  ASSERT_EQ(reply.Data.size(), 512u);
  const Bytes record(reply.Data.begin(), reply.Data.begin() + 298);
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 8), FromHex("00 00 00 00 F0 79 E3 40")) << "39887.5 as F64";
  // Station 42 = 0x2A, low byte first.
  EXPECT_EQ(Bytes(record.begin() + 8, record.begin() + 10), FromHex("2A 00"));
  // The name starts at byte 10 and ends with its NUL: 11 letters plus 1 fill bytes 10 to 21.
  EXPECT_EQ(Bytes(record.begin() + 10, record.begin() + 22), ToBytes(std::string("TESTSTATION") + '\0'));
  // Bytes 22 to 297 are zero: 298 - 22 = 276.
  EXPECT_EQ(Bytes(record.begin() + 22, record.end()), Bytes(276, 0));
  // The padding is 512 - 298 = 214 bytes of 0x20.
  EXPECT_EQ(Bytes(reply.Data.begin() + 298, reply.Data.end()), Bytes(214, 0x20));
}

TEST(SimStationRecord, LongNameIsCutTo32CharactersAndTerminated) {
  const std::string name(40, 'N');
  const Bytes record = BuildStationRecord(StationIdentity{1, name, 0.0});
  ASSERT_EQ(record.size(), 298u);
  EXPECT_EQ(Bytes(record.begin() + 10, record.begin() + 42), Bytes(32, 'N'));
  // Byte 42 = 10 + 32 holds the terminator, so the cut name still ends in NUL.
  EXPECT_EQ(record[42], 0);
}

// The logger starts far from the time that will be set.
class SimSetClockTest : public LoggerCoreTest {
 protected:
  // OLE date 47000.5 lies years after 2009, so a read showing the set time cannot come from the
  // start date.
  SimSetClockTest() : LoggerCoreTest(47000.5) {}
};

TEST_F(SimSetClockTest, SetClockThenReadItBackLater) {
  // The same request with the 8-bit sum and with CRC-16.
  for (const char* request : {kSetClockMarch15, "54 A1 48 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 81 7D"}) {
    SCOPED_TRACE(request);
    EXPECT_EQ(FeedHex(request), Replies({kPositiveAckReply}));
    // 10'000 clock units move the read-back time by ten seconds, from 12:34:56 to 12:35:06; the
    // second pass sets the clock back first, so it reads the same answer.
    clock_.Advance(10'000);
    // 12:35:06 on 2009-03-15.
    EXPECT_EQ(FeedHex(kClockReadStation1), Replies({"54 A0 27 FF FF 00 01 06 23 0C 0F 03 07 D9 ED"}));
  }
  // Two set and two read requests are all recorded; the first message is the set-clock record
  // without its frame.
  ASSERT_EQ(logger_.Commands().size(), 4u);
  EXPECT_EQ(logger_.Commands()[0].message, FromHex("0D D9 07 03 0F 0C 22 38"));
}

TEST_F(SimSetClockTest, WithoutAcknowledgementRequestTheReplyIsPlain) {
  // kAckNone still sets the clock: the reply is the plain empty frame, and the read right after
  // it, with no time advanced, gives 12:34:56.
  EXPECT_EQ(Send(1, kAckNone, FromHex("0D D9 07 03 0F 0C 22 38")), Replies({kPlainEmptyReply}));
  EXPECT_EQ(FeedHex(kClockReadStation1), Replies({kClockReply123456}));
}

TEST_F(SimSetClockTest, RefusesRecordsThatAreNoRealTime) {
  const struct {
    const char* what;
    const char* message;
  } cases[] = {
      {"month 13", "0D D9 07 0D 0F 0C 22 38"},     {"month 0", "0D D9 07 00 0F 0C 22 38"},
      {"day 0", "0D D9 07 03 00 0C 22 38"},        {"30 February 2009", "0D D9 07 02 1E 0C 22 38"},
      {"29 February 2009", "0D D9 07 02 1D 0C 22 38"}, {"31 April", "0D D9 07 04 1F 0C 22 38"},
      {"hour 24", "0D D9 07 03 0F 18 22 38"},      {"minute 60", "0D D9 07 03 0F 0C 3C 38"},
      {"second 60", "0D D9 07 03 0F 0C 22 3C"},    {"six record bytes", "0D D9 07 03 0F 0C 22"},
      {"no record", "0D"},
  };
  // The virtual clock is never advanced here, so only an accepted record could change ClockNow.
  const double before = logger_.ClockNow();
  for (const auto& c : cases) {
    // Every bad record, including a short one and a lone command byte, must get a negative
    // acknowledgement.
    EXPECT_EQ(Send(1, kAckRequest, FromHex(c.message)), Replies({kNegativeAckReply})) << c.what;
  }
  EXPECT_DOUBLE_EQ(logger_.ClockNow(), before);
  // A leap day is a real time.
  EXPECT_EQ(Send(1, kAckRequest, FromHex("0D D8 07 02 1D 00 00 00")), Replies({kPositiveAckReply}));
  EXPECT_EQ(FeedHex(kClockReadStation1), Replies({"54 A0 27 FF FF 00 01 00 00 00 1D 02 07 D8 C4"}));
}

}  // namespace
}  // namespace kelmos::sim
