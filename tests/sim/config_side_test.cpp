// The simulated logger's configuration side, driven in-process with request frames.
#include <gtest/gtest.h>

#include <algorithm>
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

// Replies of station 1 to the PC, worked out by hand.
const char* const kAck2 = "54 A2 20 FF FF 00 01 C1";
// The same acknowledgement frame as kAck2 except for the second byte, A3 instead of A2, and a
// checksum one higher; every refused command in these tests gets this frame, every accepted one
// kAck2.
const char* const kAck3 = "54 A3 20 FF FF 00 01 C2";
// A restart command frame to station 1; ReportsEveryCommandAndEveryChange sees it reported as code
// 0, and it is what moves a stored new station number into effect.
const char* const kRestartStation1 = "54 A1 28 00 01 FF FF 54 52 41 54 53 45 52 00 ED";
// The code 24 query to station 1 (reported as 24:18); its reply carries the logger's critical
// error number, 00 in the factory state.
const char* const kCriticalErrorStation1 = "54 A0 21 00 01 FF FF 18 D8";

// Channel 0 unassigned: "---" texts, type letter "-", processing 9, 0.1 mm (CD CC CC 3D).
Bytes FactoryPrecipitation() {
  // All bytes not set below stay zero, matching the record the logger starts from after a reset.
  Bytes r(99, 0);
  // Each of the four text fields begins with three '-' (0x2D), at offsets 2, 35, 68 and 85.
  for (std::size_t at : {2U, 35U, 68U, 85U}) r[at] = r[at + 1] = r[at + 2] = 0x2D;
  r[92] = 0x2D;
  r[94] = 0x09;
  // These four bytes are the little-endian float 0.1 named in the comment above.
  r[95] = 0xCD, r[96] = 0xCC, r[97] = 0xCC, r[98] = 0x3D;
  return r;
}

// Byte i is (i + start) mod 256, so long records wrap: Counting(552) ends with index 551 = 0x27,
// the first record byte of the reversed module reply.
Bytes Counting(std::size_t n, std::uint8_t start = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i + start);
  return b;
}

// Joins the parts in order; the tests use it to put a command code and record number in front of a
// record.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The factory station record: configuration time F64 at 0, number I16 at 8, the name as
// zero-terminated Windows-1252 text of 33 bytes at 10, zero to byte 297.
TEST(SimStationRecord, NumberTimeAndNameAtTheirOffsets) {
  // Each case names a run of expected bytes starting at offset at in the 298-byte record.
  struct Case {
    const char* what;
    StationIdentity station;
    std::size_t at;
    const char* hex;
  };
  const std::string fortyLetters(40, 'x');
  // A run may cross into the next field: the time case ends with the number 1 at offset 8, the
  // number cases with the start of the name at 10.
  const Case cases[] = {
      {"number 7", {7, "A", 0.0}, 8, "07 00 41 00"},
      {"number 65535", {65535, "", 0.0}, 8, "FF FF 00"},
      {"configuration time 40000.0", {1, "", 40000.0}, 0, "00 00 00 00 00 88 E3 40 01 00"},
      {"name in Windows-1252", {1, "S\u00FCd", 0.0}, 10, "53 FC 64 00"},
  };
  for (const Case& c : cases) {
    const Bytes record = BuildStationRecord(c.station);
    ASSERT_EQ(record.size(), 298U) << c.what;
    const Bytes expected = FromHex(c.hex);
    EXPECT_EQ(Bytes(record.begin() + static_cast<std::ptrdiff_t>(c.at),
                    record.begin() + static_cast<std::ptrdiff_t>(c.at + expected.size())),
              expected)
        << c.what;
    const std::size_t end = c.at + expected.size();
    // Zero is required from the later of the run's end and 43 (10 + 33, the name field's end); for
    // "number 7" the run ends at 12, so the check starts at 43.
    EXPECT_TRUE(std::all_of(record.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(end, 43)), record.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << c.what << ": bytes past the name";
  }
  // A longer name keeps 32 characters and the NUL.
  const Bytes record = BuildStationRecord({1, fortyLetters, 0.0});
  // Forty 'x' are cut to 32, and the NUL lands at offset 42, the last byte of the name field.
  EXPECT_EQ(Bytes(record.begin() + 10, record.begin() + 43), Concat({Bytes(32, 'x'), Bytes{0x00}}));
}

// A LoggerCore on a virtual clock, wrapped by a LoggerChannel; tests feed raw frames into the
// channel and compare the frames it returns. Members are built in declaration order, so clock_ and
// debug_ exist before logger_ uses them.
class SimConfigTest : public ::testing::Test {
 protected:
  // One request built by the PC's frame builder, as the link sends it.
  std::vector<Bytes> Send(std::uint16_t to, std::uint8_t ack, const Bytes& message) {
    // Requests always come from kPcAddress with kEdmChecksum, as the PC side builds them.
    return channel_.Feed(Build_SNAP(kPcAddress, to, ack, kEdmChecksum, message));
  }
  std::vector<Bytes> FeedHex(const char* hex) { return channel_.Feed(FromHex(hex)); }
  // The data of the single reply to a query.
  Bytes Query(std::uint16_t to, const Bytes& message) {
    const auto replies = Send(to, kAckNone, message);
    // Zero or several replies, or a frame that does not decode, yield the single byte EE, which no
    // expected record equals, so the caller's comparison fails instead of reading past an empty
    // reply.
    if (replies.size() != 1) return Bytes{0xEE};
    Bytes buffer = replies[0];
    SnapFrame frame;
    if (Decode_SNAP_Record(buffer, frame) != 1) return Bytes{0xEE};
    return frame.Data;
  }
  // Turns hand-written hex frames into the vector form Feed returns, for direct comparison.
  static std::vector<Bytes> Replies(std::initializer_list<const char*> hex) {
    std::vector<Bytes> out;
    for (const char* h : hex) out.push_back(FromHex(h));
    return out;
  }

  test::VirtualClock clock_;
  std::vector<std::string> debugLines_;
  // Collects every debug line the logger writes.
  DebugOutput debug_{[this](std::string_view line) { debugLines_.emplace_back(line); }};
  LoggerCore logger_{clock_, debug_};
  LoggerChannel channel_{logger_};
};

TEST_F(SimConfigTest, StoresEachRecordAndAnswersItsGetWithTheSameBytes) {
  struct Case {
    const char* name;
    Bytes head;  // code and number of the set
    Bytes get;   // the get request
    std::size_t size;
  };
  // Each case stores a record with head and reads it back with get; sizes are 128, 298, 99, 99,
  // 155 and 552 bytes.
  const Case cases[] = {
      {"identity", {1}, {2}, 128},        {"station", {3}, {4}, 298},
      {"precipitation", {11}, {12}, 99},  {"channel 34", {9, 34}, {10, 34}, 99},
      {"virtual 10", {7, 10}, {8, 10}, 155}, {"module 1", {5, 1}, {6, 1}, 552},
  };
  for (const Case& c : cases) {
    // Starting at 0x40 makes the record differ from the factory bytes, so a store that is ignored
    // shows up in the comparison.
    const Bytes record = Counting(c.size, 0x40);
    EXPECT_EQ(Send(1, kAckRequest, Concat({c.head, record})), Replies({kAck2})) << c.name;
    const Bytes got = Query(1, c.get);
    // A get may return more than the record, since a 99-byte record comes back padded to 128, so
    // only the first size bytes are compared.
    ASSERT_GE(got.size(), c.size) << c.name;
    EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.size)), record) << c.name;
  }
  // The neighbours kept their factory bytes.
  const Bytes channel33 = Query(1, {10, 33});
  // Channel 33 sits next to the stored channel 34 and must still hold its factory bytes.
  ASSERT_EQ(channel33.size(), 128U) << "99 bytes padded";
  EXPECT_EQ(Bytes(channel33.begin(), channel33.begin() + 5), FromHex("00 2D 2D 2D 00"));
  // Virtual 9, next to the stored virtual 10, comes back as 155 factory zeros padded with 101
  // spaces to 256 bytes.
  EXPECT_EQ(Query(1, {8, 9}), Concat({Bytes(155, 0), Bytes(101, 0x20)}));
}

// A 552-byte record does not fit the 512-byte data size: it leaves as NDB 15 with its
// length in two flag bytes (02 28), ACK 0, then the record reversed and the 8-bit sum:
// A8+2F+FF+FF+00+01+02+28 = 0x300, record bytes i mod 256 sum to 66060 -> 66828 mod 256 = 0C.
TEST_F(SimConfigTest, ModuleReplyCarriesItsTrueLength) {
  ASSERT_EQ(Send(1, kAckRequest, Concat({{5, 2}, Counting(552)})), Replies({kAck2}));
  // Get module 2 without acknowledgement; the data bytes 02 06 are the message {6, 2} reversed,
  // the same order the reply's record takes.
  const auto replies = FeedHex("54 A0 22 00 01 FF FF 02 06 C9");
  ASSERT_EQ(replies.size(), 1U);
  const Bytes& frame = replies[0];
  // 562 = 7 header bytes + 2 length flag bytes + 552 record bytes + 1 checksum.
  ASSERT_EQ(frame.size(), 562U);
  EXPECT_EQ(HexString(ByteView(frame).first(11)), "54 A8 2F FF FF 00 01 02 28 27 26");
  // The reversed record ends with its bytes 1 and 0, then the checksum 0C worked out above.
  EXPECT_EQ(HexString(ByteView(frame).last(3)), "01 00 0C");
}

TEST_F(SimConfigTest, RefusesWrongLengthsNumbersAndTextsAndChangesNothing) {
  struct Case {
    const char* name;
    Bytes message;
  };
  // Each case breaks one rule: a wrong record length, a record number outside the accepted range
  // (modules 1 and 2, virtuals up to 10, channels up to 34), a get missing its number, a command
  // text that is not exactly the expected word for its code, or a write command with extra bytes.
  const Case cases[] = {
      {"station record of 128 bytes", Concat({{3}, Counting(128)})},
      {"identity of 129 bytes", Concat({{1}, Counting(129, 1)})},
      {"module 3", Concat({{5, 3}, Counting(552)})},
      {"module 0", Concat({{5, 0}, Counting(552)})},
      {"virtual 11", Concat({{7, 11}, Counting(155)})},
      {"channel 35", Concat({{9, 35}, Counting(99)})},
      {"get module 3", {6, 3}},
      {"get channel without number", {10}},
      {"RESTARTX", Concat({{0}, ToBytes("RESTARTX")})},
      {"RESTAR", Concat({{0}, ToBytes("RESTAR")})},
      {"RESET as restart", Concat({{0}, ToBytes("RESET")})},
      {"reset with RESTART", Concat({{255}, ToBytes("RESTART")})},
      {"CLEAR_C", Concat({{204}, ToBytes("CLEAR_C")})},
      {"write configuration with a byte", {205, 1}},
  };
  // The whole state is copied before and compared after, so a refused command that still changed
  // any record fails the test.
  const LoggerState before = logger_.State();
  for (const Case& c : cases) {
    EXPECT_EQ(Send(1, kAckRequest, c.message), Replies({kAck3})) << c.name;
  }
  EXPECT_TRUE(logger_.State() == before);
}

TEST_F(SimConfigTest, CardCommandsNeedACard) {
  const Bytes clear = Concat({{204}, ToBytes("CLEAR_CF")});
  EXPECT_EQ(Send(1, kAckRequest, clear), Replies({kAck2}));
  EXPECT_EQ(Send(1, kAckRequest, {205}), Replies({kAck2}));
  // Only the card flag changes; the same two commands that were accepted now get kAck3.
  LoggerState noCard = logger_.State();
  noCard.card = false;
  logger_.SetState(noCard);
  EXPECT_EQ(Send(1, kAckRequest, clear), Replies({kAck3}));
  EXPECT_EQ(Send(1, kAckRequest, {205}), Replies({kAck3}));
}

TEST_F(SimConfigTest, NewStationNumberAnswersOnlyAfterRestart) {
  Bytes station = Counting(298);
  station[8] = 0x2A, station[9] = 0x00;  // 42
  ASSERT_EQ(Send(1, kAckRequest, Concat({{3}, station})), Replies({kAck2}));
  // Still station 1: the critical-error query to 42 is not for it.
  EXPECT_TRUE(FeedHex("54 A0 21 00 2A FF FF 18 01").empty());
  EXPECT_EQ(FeedHex(kCriticalErrorStation1), Replies({"54 A0 22 FF FF 00 01 00 17 D8"}));

  EXPECT_EQ(FeedHex(kRestartStation1), Replies({kAck2})) << "the restart is answered from the old address";
  EXPECT_TRUE(FeedHex(kCriticalErrorStation1).empty());
  // Station 42 answers with the same data; its checksum follows the address: D8 + (2A - 01) =
  // 0x101, low byte 01.
  EXPECT_EQ(FeedHex("54 A0 21 00 2A FF FF 18 01"), Replies({"54 A0 22 FF FF 00 2A 00 17 01"}));
}

TEST_F(SimConfigTest, ResetReturnsToTheFactoryImage) {
  Bytes station = Counting(298);
  station[8] = 0x2A, station[9] = 0x00;
  ASSERT_EQ(Send(1, kAckRequest, Concat({{3}, station})), Replies({kAck2}));
  ASSERT_EQ(Send(1, kAckRequest, Concat({{11}, Counting(99)})), Replies({kAck2}));
  // After this restart the logger listens as 42, so the reset below must be addressed to 42.
  ASSERT_EQ(FeedHex(kRestartStation1), Replies({kAck2}));

  // FF "RESET" to station 42: A1+26+00+2A+FF+FF = 0x2EF, data 0x282 -> 71.
  EXPECT_EQ(FeedHex("54 A1 26 00 2A FF FF 54 45 53 45 52 FF 71"), Replies({"54 A2 20 FF FF 00 2A EA"}));

  // The reset brought back station number 1, so queries to 1 are answered again.
  const Bytes precipitation = Query(1, {12});
  ASSERT_EQ(precipitation.size(), 128U);
  EXPECT_EQ(Bytes(precipitation.begin(), precipitation.begin() + 99), FactoryPrecipitation());
  const Bytes factoryStation = Query(1, {4});
  ASSERT_GE(factoryStation.size(), 298U);
  // Offsets 8 to 20 of the factory station record: number 1, then the name and its NUL.
  EXPECT_EQ(Bytes(factoryStation.begin() + 8, factoryStation.begin() + 21), ToBytes(std::string("\x01\x00KELMOS-SIM\0", 13)));
  const Bytes identity = Query(1, {2});
  EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 16), ToBytes(std::string("00.48213.500000\0", 16)));
}

TEST_F(SimConfigTest, CriticalErrorNumberFromTheState) {
  LoggerState state = logger_.State();
  state.criticalError = 5;
  logger_.SetState(state);
  // The data byte follows criticalError: 05 instead of 00 raises the checksum by five, from D8 to
  // DD.
  EXPECT_EQ(FeedHex(kCriticalErrorStation1), Replies({"54 A0 22 FF FF 00 01 05 17 DD"}));
}

TEST_F(SimConfigTest, ReportsEveryCommandAndEveryChange) {
  std::vector<std::string> commands;
  int changes = 0;
  // Every received command is reported with its code and full message, whether or not it is
  // carried out.
  logger_.onCommand = [&](const ReceivedCommand& c) { commands.push_back(std::to_string(c.code) + ":" + HexString(c.message)); };
  logger_.onStateChanged = [&](const LoggerState&) { ++changes; };
  FeedHex(kCriticalErrorStation1);
  FeedHex(kRestartStation1);
  // Module record 9 does not exist, so this store is refused; it is still reported but changes
  // nothing.
  Send(1, kAckRequest, {5, 9});  // refused: no change
  EXPECT_EQ(commands, (std::vector<std::string>{"24:18", "0:00 52 45 53 54 41 52 54", "5:05 09"}));
  // Of the three commands only the restart changed the state.
  EXPECT_EQ(changes, 1);
}

// No channel member: each test builds its own LoggerCore and LoggerChannel around a FaultPlan.
class SimFaultTest : public ::testing::Test {
 protected:
  static std::vector<Bytes> SetPrecipitation(LoggerChannel& channel, std::uint8_t first) {
    // The first byte of the stored record identifies which command last stored the precipitation
    // record.
    return channel.Feed(Build_SNAP(kPcAddress, 1, kAckRequest, kEdmChecksum, Concat({{11}, Counting(99, first)})));
  }
  test::VirtualClock clock_;
  DebugOutput debug_{[](std::string_view) {}};
};

TEST_F(SimFaultTest, NakDropAndCorruptByCommandCount) {
  FaultPlan faults;
  faults.nakEvery = 2;      // commands 2, 4, 6
  faults.dropEvery = 3;     // commands 3, (6 is refused)
  faults.corruptEvery = 5;  // command 5
  LoggerCore logger(clock_, debug_, {}, 0.0, faults);
  LoggerChannel channel(logger);

  // Expected replies to commands 1 to 6: acknowledged, refused, dropped, refused, acknowledged
  // with a corrupted checksum (3E instead of C1), refused, since a refusal wins over a drop at
  // command 6.
  const std::vector<std::vector<Bytes>> expected{
      {FromHex(kAck2)}, {FromHex(kAck3)}, {}, {FromHex(kAck3)}, {FromHex("54 A2 20 FF FF 00 01 3E")}, {FromHex(kAck3)},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Command i stores a record starting with 10 * i, so 50 marks command 5.
    EXPECT_EQ(SetPrecipitation(channel, static_cast<std::uint8_t>(10 * (i + 1))), expected[i]) << "command " << i + 1;
  }
  // Command 5 was carried out (its first byte 50) and command 6 refused.
  EXPECT_EQ(logger.State().config.precipitation[0], 50);
  // Five of the six commands got a frame back; only the dropped third did not.
  EXPECT_EQ(channel.Replies(), 5U);
}

TEST_F(SimFaultTest, OnlyCommandsThatAskForAnAcknowledgementAreRefused) {
  FaultPlan faults;
  faults.nakEvery = 1;  // every command
  LoggerCore logger(clock_, debug_, {}, 0.0, faults);
  LoggerChannel channel(logger);
  // The query "get precipitation record" asks for no acknowledgement: answered with its record.
  const std::vector<Bytes> replies = channel.Feed(Build_SNAP(kPcAddress, 1, kAckNone, kEdmChecksum, Bytes{12}));
  ASSERT_EQ(replies.size(), 1U);
  Bytes buffer = replies[0];
  SnapFrame frame;
  ASSERT_EQ(Decode_SNAP_Record(buffer, frame), 1);
  // Even with every command refused, the query's reply carries no acknowledgement flag.
  EXPECT_EQ(frame.Ack, kAckNone);
  EXPECT_GE(frame.Data.size(), 99U);
  // A command that asks for one is refused.
  EXPECT_EQ(SetPrecipitation(channel, 10), std::vector<Bytes>{FromHex(kAck3)});
}

}  // namespace
}  // namespace kelmos::sim
