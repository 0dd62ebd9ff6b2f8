#include "link/snap_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelmos {
namespace {

constexpr std::uint16_t kStation1 = 0x0001;

// Read clock (0x0E) for station 1, acknowledgement not requested, 8-bit sum.
const char* const kReadClockFrame = "54 A0 21 00 01 FF FF 0E CE";
// Set clock 2009-03-15 12:34:56 for station 1, acknowledgement requested.
const char* const kSetClockMessage = "0D D9 07 03 0F 0C 22 38";
const char* const kSetClockFrame = "54 A1 28 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 2D";
const char* const kSetClockFrameCrc = "54 A1 48 00 01 FF FF 38 22 0C 0F 03 07 D9 0D 81 7D";

Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// ---------------------------------------------------------------- building

struct BuildCase {
  const char* name;
  std::uint8_t ack;
  std::uint8_t edm;
  Bytes message;
  Bytes frame;
};

TEST(SnapBuild, FramesOfTheWorkedExamples) {
  const std::vector<BuildCase> cases = {
      {"read clock", kAckNone, kEdmChecksum, FromHex("0E"), FromHex(kReadClockFrame)},
      {"set clock", kAckRequest, kEdmChecksum, FromHex(kSetClockMessage), FromHex(kSetClockFrame)},
      {"set clock crc", kAckRequest, kEdmCrc16, FromHex(kSetClockMessage), FromHex(kSetClockFrameCrc)},
      {"empty message", kAckNone, kEdmChecksum, {}, FromHex("54 A0 20 00 01 FF FF BF")},
      // 9 bytes: NDB 9, seven blanks in front of the reversed message.
      {"nine bytes", kAckNone, kEdmChecksum, FromHex("01 02 03 04 05 06 07 08 09"),
       FromHex("54 A0 29 00 01 FF FF 20 20 20 20 20 20 20 09 08 07 06 05 04 03 02 01 D5")},
      // 16 bytes: NDB 9 as well, no padding.
      {"sixteen bytes", kAckNone, kEdmChecksum, FromHex("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10"),
       FromHex("54 A0 29 00 01 FF FF 10 0F 0E 0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 50")},
      // Unknown check method: no check bytes at all.
      {"edm 0", kAckNone, 0, FromHex("0E"), FromHex("54 A0 01 00 01 FF FF 0E")},
  };
  for (const BuildCase& c : cases) {
    EXPECT_EQ(HexString(Build_SNAP(kPcAddress, kStation1, c.ack, c.edm, c.message)), HexString(c.frame))
        << c.name;
  }
}

TEST(SnapBuild, MessageOf554BytesTravelsAsNdb15WithoutPaddingOrFlagBytes) {
  Bytes message = Repeat(0x01, 554);
  message.front() = 0xAA;
  message.back() = 0xBB;
  // Header, the message reversed straight after the source address, sum 0x65B.
  const Bytes expected = Concat({FromHex("54 A0 2F 00 01 FF FF BB"), Repeat(0x01, 552), FromHex("AA 5B")});
  const Bytes frame = Build_SNAP(kPcAddress, kStation1, kAckNone, kEdmChecksum, message);
  ASSERT_EQ(frame.size(), 562u);
  EXPECT_EQ(frame, expected);
}

TEST(SnapBuild, LongMessagesUseNdb15PaddedTo554OrNotPaddedBeyond) {
  // 513 bytes: padded with 41 blanks up to 554.
  const Bytes frame513 = Build_SNAP(kPcAddress, kStation1, kAckNone, kEdmChecksum, Repeat(0x07, 513));
  ASSERT_EQ(frame513.size(), 7u + 554u + 1u);
  EXPECT_EQ(frame513[2], 0x2F);
  EXPECT_EQ(Bytes(frame513.begin() + 7, frame513.begin() + 48), Repeat(0x20, 41));
  EXPECT_EQ(frame513[48], 0x07);
  // 600 bytes: longer than 554, the field is just the reversed message.
  Bytes message600 = Repeat(0x07, 600);
  message600.back() = 0x99;
  const Bytes frame600 = Build_SNAP(kPcAddress, kStation1, kAckNone, kEdmChecksum, message600);
  ASSERT_EQ(frame600.size(), 7u + 600u + 1u);
  EXPECT_EQ(frame600[2], 0x2F);
  EXPECT_EQ(frame600[7], 0x99);
}

TEST(SnapBuild, NdbCodeForEachMessageLength) {
  const std::vector<std::pair<std::size_t, int>> table = {
      {0, 0},    {1, 1},    {8, 8},    {9, 9},    {16, 9},   {17, 10},  {32, 10},  {33, 11},  {64, 11},
      {65, 12},  {128, 12}, {129, 13}, {256, 13}, {257, 14}, {512, 14}, {513, 15}, {554, 15}, {600, 15}};
  for (const auto& [length, ndb] : table) {
    EXPECT_EQ(SnapNdbForLength(length), ndb) << "length " << length;
  }
  const std::vector<std::pair<int, std::size_t>> sizes = {
      {0, 0}, {5, 5}, {8, 8}, {9, 16}, {10, 32}, {11, 64}, {12, 128}, {13, 256}, {14, 512}, {15, 554}};
  for (const auto& [ndb, size] : sizes) {
    EXPECT_EQ(SnapDataSize(static_cast<std::uint8_t>(ndb)), size) << "ndb " << ndb;
  }
}

TEST(SnapHelpers, CrcCheckValueAndHeaderFields) {
  EXPECT_EQ(HexString(SNAP_CRC16(ToBytes("123456789"))), HexString(FromHex("31 C3")));
  EXPECT_EQ(LRC(FromHex("FF FF 03")), 0x01);

  EXPECT_EQ(Create_HDB2(2, 2, 2, 3), 0xAB);
  EXPECT_EQ(Create_HDB1(1, 4, 15), 0xCF);
  std::uint8_t dab = 0, sab = 0, pfb = 0, ack = 0;
  Decode_HDB2(0x6E, dab, sab, pfb, ack);  // 01 10 11 10
  EXPECT_EQ((std::vector<int>{dab, sab, pfb, ack}), (std::vector<int>{1, 2, 3, 2}));
  std::uint8_t cmd = 0, edm = 0, ndb = 0;
  Decode_HDB1(0xB7, cmd, edm, ndb);  // 1 011 0111
  EXPECT_EQ((std::vector<int>{cmd, edm, ndb}), (std::vector<int>{1, 3, 7}));

  EXPECT_EQ(SNAP_Word_to_String(0x1234), FromHex("12 34"));
  EXPECT_EQ(SNAP_String_to_Word(FromHex("12 34")), 0x1234);
}

// ---------------------------------------------------------------- decoding

struct Decoded {
  int result = 0;
  SnapFrame frame;
};

Decoded Decode(Bytes& buffer) {
  Decoded d;
  d.frame.Destination = 0x5A5A;  // left alone unless a frame is decoded
  d.result = Decode_SNAP_Record(buffer, d.frame);
  return d;
}

TEST(SnapDecode, WorkedExamplesWithBothCheckMethods) {
  for (const char* hex : {kSetClockFrame, kSetClockFrameCrc}) {
    Bytes buffer = FromHex(hex);
    const Decoded d = Decode(buffer);
    ASSERT_EQ(d.result, 1) << hex;
    EXPECT_EQ(d.frame.Destination, 0x0001);
    EXPECT_EQ(d.frame.Source, 0xFFFF);
    EXPECT_EQ(d.frame.Ack, kAckRequest);
    EXPECT_EQ(HexString(d.frame.Data), HexString(FromHex(kSetClockMessage)));
    EXPECT_EQ(buffer, FromHex(hex)) << "the decoded frame stays in the buffer";
  }
}

TEST(SnapDecode, LoggerReplyGivesItsAddressesAndAckInTheSeparateOutputs) {
  // From station 1 to the PC, positive acknowledgement.
  Bytes buffer = FromHex("54 A2 21 FF FF 00 01 0E D0");
  std::uint16_t source = 7, destination = 7;
  std::uint8_t ack = 0;
  Bytes data;
  ASSERT_EQ(Decode_SNAP_Record(buffer, source, destination, ack, data), 1);
  EXPECT_EQ(source, 0x0001);
  EXPECT_EQ(destination, 0xFFFF);
  EXPECT_EQ(ack, kAckPositive);
  EXPECT_EQ(data, FromHex("0E"));
}

TEST(SnapDecode, PaddedMessageComesBackWithItsBlanksAtTheEnd) {
  Bytes buffer = FromHex("54 A0 29 00 01 FF FF 20 20 20 20 20 20 20 09 08 07 06 05 04 03 02 01 D5");
  const Decoded d = Decode(buffer);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(HexString(d.frame.Data), HexString(FromHex("01 02 03 04 05 06 07 08 09 20 20 20 20 20 20 20")));
}

TEST(SnapDecode, EmptyMessageDecodesToNoData) {
  Bytes buffer = FromHex("54 A0 20 00 01 FF FF BF");
  const Decoded d = Decode(buffer);
  ASSERT_EQ(d.result, 1);
  EXPECT_TRUE(d.frame.Data.empty());
}

TEST(SnapDecode, Ndb15FrameTakesItsLengthFromTheFlagBytes) {
  // Three-byte message 0D 0E 0F: flag bytes 00 03, data reversed, sum 0x2FB.
  Bytes small = FromHex("54 A0 2F 00 01 FF FF 00 03 0F 0E 0D FB");
  Decoded d = Decode(small);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(HexString(d.frame.Data), HexString(FromHex("0D 0E 0F")));

  // 600 bytes, longer than anything sent: 0x11 first, 0x22 last, the rest 0x01.
  // Sum: header A0+2F+00+01+FF+FF = 0x2CE, flags 02+58, data 598 + 0x11 + 0x22; 0x5B1 in all.
  Bytes message = Repeat(0x01, 600);
  message.front() = 0x11;
  message.back() = 0x22;
  Bytes large = Concat({FromHex("54 A0 2F 00 01 FF FF 02 58 22"), Repeat(0x01, 598), FromHex("11 B1")});
  d = Decode(large);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(d.frame.Data, message);
}

TEST(SnapDecode, PfbTwoBelowNdb15ReadsDataRightAfterTheAddresses) {
  Bytes buffer = FromHex("54 A8 21 00 01 FF FF 0E D6");
  const Decoded d = Decode(buffer);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(d.frame.Data, FromHex("0E"));
}

struct HeaderCase {
  const char* frame;
  bool accepted;
};

TEST(SnapDecode, HeaderAcceptance) {
  // Each frame carries a sum that is right for its own bytes, so only the header decides.
  const std::vector<HeaderCase> cases = {
      {"54 A0 21 00 01 FF FF 0E CE", true},      // EDM 2
      {"54 A0 41 00 01 FF FF 0E B1 59", true},   // EDM 4, CRC-16 of A0 41 00 01 FF FF 0E
      {"54 A0 01 00 01 FF FF 0E AE", false},     // EDM 0
      {"54 A0 11 00 01 FF FF 0E BE", false},     // EDM 1
      {"54 A0 31 00 01 FF FF 0E DE", false},     // EDM 3
      {"54 A0 51 00 01 FF FF 0E FE", false},     // EDM 5
      {"54 A0 A1 00 01 FF FF 0E 4E", false},     // command mode bit set
      {"54 60 21 00 01 FF FF 0E 8E", false},     // DAB 1
      {"54 90 21 00 01 FF FF 0E BE", false},     // SAB 1
      {"54 A4 21 00 01 FF FF 0E D2", false},     // PFB 1
      {"54 AC 21 00 01 FF FF 0E DA", false},     // PFB 3
      {"54 A0 21 00 01 FF FF 0E CF", false},     // wrong sum
      {"54 A0 41 00 01 FF FF 0E B1 58", false},  // wrong CRC
  };
  for (const HeaderCase& c : cases) {
    Bytes buffer = FromHex(c.frame);
    const Decoded d = Decode(buffer);
    EXPECT_EQ(d.result, c.accepted ? 1 : 0) << c.frame;
    // A rejected frame has no second sync byte, so the scan ends with an empty buffer.
    EXPECT_EQ(buffer.empty(), !c.accepted) << c.frame;
  }
}

TEST(SnapDecode, GarbageBeforeTheSyncByteIsDropped) {
  Bytes buffer = Concat({FromHex("00 13 FF 20"), FromHex(kReadClockFrame), FromHex("01 02")});
  const Decoded d = Decode(buffer);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(d.frame.Data, FromHex("0E"));
  EXPECT_EQ(buffer, Concat({FromHex(kReadClockFrame), FromHex("01 02")}));
}

TEST(SnapDecode, BufferWithoutSyncByteIsEmptied) {
  Bytes buffer = FromHex("00 01 02 A0 21 FF 55 53");
  EXPECT_EQ(Decode(buffer).result, 0);
  EXPECT_TRUE(buffer.empty());
}

TEST(SnapDecode, FalseSyncByteCostsOnlyThatByte) {
  // Unacceptable header (HDB2 0x54 means DAB 1): the true frame starts at the very next byte.
  Bytes badHeader = Concat({FromHex("54"), FromHex(kReadClockFrame)});
  Decoded d = Decode(badHeader);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(badHeader, FromHex(kReadClockFrame));

  // Acceptable header (NDB 0, EDM 2) whose sum fails: 54 A0 20 54 A0 21 00 01 would be an
  // eight-byte frame, its sum should be D5, not 01. The true frame begins inside it at its fourth byte.
  Bytes badSum = Concat({FromHex("54 A0 20"), FromHex(kReadClockFrame)});
  d = Decode(badSum);
  ASSERT_EQ(d.result, 1);
  EXPECT_EQ(d.frame.Data, FromHex("0E"));
  EXPECT_EQ(badSum, FromHex(kReadClockFrame));
}

TEST(SnapDecode, TruncatedFrameReturnsZeroAndKeepsTheBufferFromItsSyncByte) {
  const Bytes frames[] = {FromHex(kSetClockFrame), FromHex(kSetClockFrameCrc),
                          FromHex("54 A0 2F 00 01 FF FF 00 03 0F 0E 0D FB")};
  for (const Bytes& frame : frames) {
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
      const Bytes prefix(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut));
      Bytes buffer = Concat({FromHex("00 FF"), prefix});
      EXPECT_EQ(Decode(buffer).result, 0) << HexString(prefix);
      EXPECT_EQ(buffer, prefix) << HexString(prefix);
    }
  }
}

TEST(SnapDecode, Ndb15WithHugeLengthWaitsForMoreBytes) {
  Bytes buffer = FromHex("54 A0 2F 00 01 FF FF FF FF 00 00 00");
  const Bytes before = buffer;
  EXPECT_EQ(Decode(buffer).result, 0);
  EXPECT_EQ(buffer, before);
}

TEST(SnapDecode, OutputsAreClearedWhenNothingIsDecoded) {
  Bytes buffer = FromHex("54 A0 21 00");
  std::uint16_t source = 7, destination = 7;
  std::uint8_t ack = 3;
  Bytes data = FromHex("01");
  EXPECT_EQ(Decode_SNAP_Record(buffer, source, destination, ack, data), 0);
  EXPECT_EQ(source, 0);
  EXPECT_EQ(ack, 0);
  EXPECT_TRUE(data.empty());
}

TEST(SnapDecode, BuildAndDecodeAgreeForEveryPaddedSize) {
  for (const std::size_t length : {0u, 1u, 8u, 9u, 17u, 33u, 65u, 129u, 257u, 512u}) {
    Bytes message(length);
    for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (const std::uint8_t edm : {kEdmChecksum, kEdmCrc16}) {
      Bytes buffer = Build_SNAP(0x1234, 0xABCD, kAckNegative, edm, message);
      const Decoded d = Decode(buffer);
      ASSERT_EQ(d.result, 1) << "length " << length;
      EXPECT_EQ(d.frame.Source, 0x1234);
      EXPECT_EQ(d.frame.Destination, 0xABCD);
      EXPECT_EQ(d.frame.Ack, kAckNegative);
      Bytes expected = message;
      expected.resize(SnapDataSize(SnapNdbForLength(length)), 0x20);
      EXPECT_EQ(d.frame.Data, expected) << "length " << length;
    }
  }
}

}  // namespace
}  // namespace kelmos
