/*
 * Checks the byte layout of ModemRecord: the defaults Init_Modem writes over its first 288 bytes,
 * the offset and width of each setter's field, and that each getter reads back what its setter
 * wrote. Bytes are pre-filled with 0xAA, so any byte a call leaves untouched stays visible.
 */
#include "model/modem_record.h"

#include <gtest/gtest.h>

#include "model/record_test_bytes.h"

namespace kelmos {
namespace {

using test::Hex;
using test::Padded;
using test::Repeat;

TEST(InitModem, SetsTheFirst288BytesAndKeepsTheReservedTail) {
  ModemRecord m;
  m.bytes.fill(0xAA);
  Init_Modem(m);
  // Expected image: blank name, dial prefix, first init string, four more blank 40-byte init
  // strings, then the command pause and the dial pause as 4-byte little-endian numbers.
  const Bytes expected = test::ImageBuilder(400)
      .At(0, Repeat(40, ' '))
      .At(40, Padded("ATDT", 40))
      .At(80, Padded("AT S0=0 &D2 X3 E0", 40))
      .At(120, Repeat(160, ' '))
      .At(280, Hex("01 00 00 00 1E 00 00 00"))
      .At(288, Repeat(112, 0xAA))
      .Done();
  // Differences lists the offsets where the two images disagree, so an empty list means a full
  // match.
  EXPECT_EQ(test::Differences(m.bytes, expected), std::vector<std::size_t>{});
}

TEST(ModemRecordFields, FieldsAtTheirOffsets) {
  ModemRecord m;
  m.bytes.fill(0xAA);
  // The ü is held as the single byte 0xFC, while Name() gives the text back as it was set.
  m.SetName("GSM Modem Büro");
  m.SetInitStrings(5, "AT+CPIN?");
  m.SetCommandPause(2);
  m.SetDialPause(45);
  EXPECT_EQ(HexString(ByteView(m.bytes).first(40)), HexString(Padded("GSM Modem B\xFCro", 40)));
  EXPECT_EQ(HexString(ByteView(m.bytes).subspan(240, 40)), HexString(Padded("AT+CPIN?", 40)));
  EXPECT_EQ(HexString(ByteView(m.bytes).subspan(280, 8)), "02 00 00 00 2D 00 00 00");
  // Bytes 40 and 239 lie just outside the fields written, so the 0xAA fill shows the setters stay
  // inside their widths.
  EXPECT_EQ(m.bytes[40], 0xAA);
  EXPECT_EQ(m.bytes[239], 0xAA);
  EXPECT_EQ(m.Name(), "GSM Modem Büro");
  EXPECT_EQ(m.Key().size(), 40u);
  // Init strings are numbered 1 to 5; indices 0 and 6 throw.
  EXPECT_THROW(m.InitStrings(0), std::out_of_range);
  EXPECT_THROW(m.InitStrings(6), std::out_of_range);
}

// Every field gets a value of its own; each getter reads back its own field's value.
TEST(ModemRecordFields, EachGetterReadsItsOwnField) {
  ModemRecord m;
  m.SetName("T1");
  m.SetDialPrefix("T2");
  m.SetInitStrings(5, "T3");
  // Values above 65535 show that the pause fields keep more than 16 bits.
  m.SetCommandPause(100004);
  m.SetDialPause(100005);
  EXPECT_EQ(m.Name(), "T1");
  EXPECT_EQ(m.DialPrefix(), "T2");
  EXPECT_EQ(m.InitStrings(5), "T3");
  EXPECT_EQ(m.CommandPause(), 100004);
  EXPECT_EQ(m.DialPause(), 100005);
}

}  // namespace
}  // namespace kelmos
