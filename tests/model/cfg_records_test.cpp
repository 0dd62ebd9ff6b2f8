// Byte layouts of the logger's configuration records: each setter writes exactly its
// bytes at its offset; zero-terminated texts are cut to leave room for the NUL.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/cfg_records.h"
#include "record_test_bytes.h"

namespace kelmos {
namespace {

using test::Hex;

// One row of the layout table. The test compares the whole record image against zeros with
// `expected` placed at `at`, so a setter fails if it writes the wrong bytes, writes at the wrong
// offset, or touches any byte outside its field.
struct LayoutCase {
  const char* what;
  std::function<Bytes()> image;  // a zero record after one setter
  std::size_t at;
  Bytes expected;                // the bytes at `at`; every other byte stays 0
};

// Turns one setter call into a factory: it default-constructs a Record, applies the setter and
// copies out its bytes. Every row relies on a default-constructed record being all zeros, because
// the expected image starts from Zeros.
template <class Record>
std::function<Bytes()> After(std::function<void(Record&)> set) {
  // The lambda captures `set` by value, so the returned factory stays usable after After returns.
  return [set] {
    Record record;
    set(record);
    return Bytes(record.bytes.begin(), record.bytes.end());
  };
}

// Ascii copies the characters byte for byte, so a UTF-8 literal with non-ASCII letters gives its
// UTF-8 bytes, not Windows-1252 ones.
Bytes Zeros(std::size_t n) { return Bytes(n, 0); }
Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Worked values: 1234 is 0x04D2, written low byte first as D2 04. -2 as a 16-bit two's complement
// is 0xFFFE, written FE FF. 2.5f is 0x40200000, written 00 00 20 40. "Süd" becomes 53 FC 64 00, so
// the name setter stores ü as the single byte FC and ends with a NUL. The logger code is the one
// text here that is blank padded to 5 bytes instead of being NUL terminated. The odd offsets such
// as 57, 69 and 75 show the fields are packed without alignment.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"station config time F64", After<CfgStation>([](auto& r) { r.SetConfigTime(40000.0); }), 0, Hex("00 00 00 00 00 88 E3 40")},
      {"station number I16", After<CfgStation>([](auto& r) { r.SetStationNumber(1234); }), 8, Hex("D2 04")},
      {"station name zero text", After<CfgStation>([](auto& r) { r.SetStationName("Süd"); }), 10, Hex("53 FC 64 00")},
      {"rain-start reset I16", After<CfgStation>([](auto& r) { r.SetRainStartReset(1440); }), 54, Hex("A0 05")},
      {"rain-end delay I16 signed", After<CfgStation>([](auto& r) { r.SetRainEndDelay(-2); }), 57, Hex("FE FF")},
      {"amount 1 F32", After<CfgStation>([](auto& r) { r.SetAmount1(2.5f); }), 60, Hex("00 00 20 40")},
      {"amount 2 F32", After<CfgStation>([](auto& r) { r.SetAmount2(0.1f); }), 69, Hex("CD CC CC 3D")},
      {"reset 2 I16", After<CfgStation>([](auto& r) { r.SetReset2(10); }), 75, Hex("0A 00")},
      {"logger code text 5 blank padded", After<CfgStation>([](auto& r) { r.SetLoggerCode("AB"); }), 78, Hex("41 42 20 20 20")},
      {"alarm dial pause U8", After<CfgStation>([](auto& r) { r.SetAlarmDialPause(30); }), 90, Hex("1E")},
      {"alarm init 2 zero text", After<CfgStation>([](auto& r) { r.SetAlarmModemInit(2, "AT"); }), 155, Hex("41 54 00")},
      {"alarm dial command", After<CfgStation>([](auto& r) { r.SetAlarmDialCommand("ATDT"); }), 219, Hex("41 54 44 54 00")},
      {"alarm phone 2 zero text", After<CfgStation>([](auto& r) { r.SetAlarmPhone2("0"); }), 272, Hex("30 00")},
      {"type code U8", After<CfgStation>([](auto& r) { r.SetTypeCode(2); }), 293, Hex("02")},
      {"store extremes, last byte", After<CfgStation>([](auto& r) { r.SetStoreExtremes(1); }), 297, Hex("01")},

      {"precipitation single values", After<CfgPrecipitation>([](auto& r) { r.SetSingleValues(1); }), 1, Hex("01")},
      {"precipitation designation", After<CfgPrecipitation>([](auto& r) { r.SetDesignation("W"); }), 35, Hex("57 00")},
      {"precipitation unit", After<CfgPrecipitation>([](auto& r) { r.SetUnit("mm"); }), 85, Hex("6D 6D 00")},
      {"precipitation type letter", After<CfgPrecipitation>([](auto& r) { r.SetPcTypeCode("N"); }), 92, Hex("4E")},
      {"precipitation processing", After<CfgPrecipitation>([](auto& r) { r.SetProcessing(10); }), 94, Hex("0A")},
      {"precipitation mm per impulse", After<CfgPrecipitation>([](auto& r) { r.SetMmPerImpulse(0.2f); }), 95, Hex("CD CC 4C 3E")},

      {"channel info name", After<CfgChannelInfo>([](auto& r) { r.SetName("X"); }), 1, Hex("58 00")},
      {"channel info display name", After<CfgChannelInfo>([](auto& r) { r.SetDisplayName("T2m"); }), 67, Hex("54 32 6D 00")},
      {"channel info unit", After<CfgChannelInfo>([](auto& r) { r.SetUnit("°C"); }), 84, Hex("B0 43 00")},
      {"channel info type letter", After<CfgChannelInfo>([](auto& r) { r.SetPcTypeCode("T"); }), 91, Hex("54")},
      {"channel info vector partner", After<CfgChannelInfo>([](auto& r) { r.SetVectorPartner(5); }), 94, Hex("05")},
      {"channel info mm per impulse", After<CfgChannelInfo>([](auto& r) { r.SetMmPerImpulse(1.0f); }), 95, Hex("00 00 80 3F")},

      {"module input supply byte", After<CfgModuleChannel>([](auto& r) { r.SetSupplySwitched(1); }), 4, Hex("01")},
      {"module input warm-up", After<CfgModuleChannel>([](auto& r) { r.SetWarmUp(255); }), 9, Hex("FF")},
      {"module input signal min", After<CfgModuleChannel>([](auto& r) { r.SetSignalMin(-40.0f); }), 11, Hex("00 00 20 C2")},
      {"module input value max", After<CfgModuleChannel>([](auto& r) { r.SetValueMax(60.0f); }), 23, Hex("00 00 70 42")},
      {"module input scale A", After<CfgModuleChannel>([](auto& r) { r.SetScaleA(80.0f); }), 27, Hex("00 00 A0 42")},
      {"module input upper limit", After<CfgModuleChannel>([](auto& r) { r.SetLimitMax(50.0f); }), 39, Hex("00 00 48 42")},
      {"module input special function", After<CfgModuleChannel>([](auto& r) { r.SetSpecialFunction(2); }), 45, Hex("02")},
      {"module input 2 starts at 46", After<CfgModule>([](auto& r) {
         // Only InUse is set, and it shows up at 46. So inputs are numbered from 1, InUse is a
         // channel's first byte, and input 2 begins at 1 × 46 = 46.
         CfgModuleChannel c;
         c.SetInUse(1);
         r.SetInput(2, c);
       }), 46, Hex("01")},
      {"module input 12 ends the record", After<CfgModule>([](auto& r) {
         // Input 12 begins at 11 × 46 = 506. The special function byte, at 45 within a channel as
         // the row above shows, lands at 506 + 45 = 551.
         CfgModuleChannel c;
         c.SetSpecialFunction(2);
         r.SetInput(12, c);
       }), 551, Hex("02")},

      {"virtual operand 4", After<CfgVirtual>([](auto& r) { r.SetOperandSensor(4, 34); }), 4, Hex("22")},
      {"virtual constant #5", After<CfgVirtual>([](auto& r) { r.SetConstant(0, 100.0f); }), 5, Hex("00 00 C8 42")},
      {"virtual formula code", After<CfgVirtual>([](auto& r) { r.SetFormulaCode(3); }), 25, Hex("03")},
      {"virtual formula text", After<CfgVirtual>([](auto& r) { r.SetFreeFormula("#0+#5"); }), 26, Hex("23 30 2B 23 35 00")},

      {"identity type", After<CfgIdentity>([](auto& r) { r.SetTypeIdentifier("00.48213.500000"); }), 0,
       Cat(Ascii("00.48213.500000"), Hex("00"))},
      {"identity serial number", After<CfgIdentity>([](auto& r) { r.SetSerialNumber("K1"); }), 17, Hex("4B 31 00")},
      {"identity firmware date", After<CfgIdentity>([](auto& r) { r.SetFirmwareDate(40000.0); }), 30, Hex("00 00 00 00 00 88 E3 40")},
  };
}

TEST(CfgRecordLayout, EachSetterWritesExactlyItsBytes) {
  for (const LayoutCase& c : LayoutCases()) {
    const Bytes image = c.image();
    Bytes expected = Zeros(image.size());
    // ASSERT_LE stops this test before the copy below would write past the end of `expected` when
    // a row's offset is too large.
    ASSERT_LE(c.at + c.expected.size(), expected.size()) << c.what;
    std::copy(c.expected.begin(), c.expected.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.at));
    // Comparing hex strings makes a failure print both whole records, so a stray byte can be
    // located.
    EXPECT_EQ(HexString(image), HexString(expected)) << c.what;
  }
}

TEST(CfgZeroText, CutToLeaveRoomForTheNul) {
  // The name field starts at 10 and spans bytes 10 to 42, so byte 43 belongs to the next field and
  // must stay zero.
  const std::string n1(32, 'N');  // station name field is 33 bytes: 32 characters fit
  CfgStation station;
  station.SetStationName(n1);
  EXPECT_EQ(Bytes(station.bytes.begin() + 10, station.bytes.begin() + 43), Cat(Ascii(n1), Hex("00")));
  EXPECT_EQ(station.bytes[43], 0);

  // The second, longer name overwrites the first. Forty characters are cut to 32, so byte 42 still
  // holds the NUL, and reading back returns the 32 kept characters.
  station.SetStationName(std::string(40, 'L'));  // longer: cut at 32
  EXPECT_EQ(Bytes(station.bytes.begin() + 10, station.bytes.begin() + 43), Cat(Ascii(std::string(32, 'L')), Hex("00")));
  EXPECT_EQ(station.StationName(), std::string(32, 'L'));

  // The display name field at 67 spans bytes 67 to 83. Of 19 letters, 16 are kept, the NUL lands
  // at 83, and the unit field at 84 is not written.
  CfgChannelInfo info;  // display name field of 17 bytes holds 16 characters
  info.SetDisplayName("ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(info.DisplayName(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(info.bytes[67 + 16], 0);
  EXPECT_EQ(info.bytes[84], 0);  // the unit field after it is untouched
}

// The setter must clear the whole 33-byte field (bytes 1 to 33), not only write the new text and
// its NUL. Otherwise bytes of "ufttemperatur" would remain after "T".
TEST(CfgZeroText, ShorterTextLeavesNoTailOfTheLongerOne) {
  CfgChannelInfo info;
  info.SetName("Lufttemperatur");
  info.SetName("T");
  EXPECT_EQ(Bytes(info.bytes.begin() + 1, info.bytes.begin() + 34), Cat(Hex("54"), Zeros(32)));
}

// The reader stops at the first NUL and ignores the leftovers after it. When the 7-byte field
// holds no NUL at all, it returns all 7 bytes.
TEST(CfgZeroText, ReadsUpToTheFirstNulOrTheWholeField) {
  CfgPrecipitation rec;
  const Bytes unit = Hex("6D 6D 00 58 58 58 58");  // "mm", NUL, leftovers
  std::copy(unit.begin(), unit.end(), rec.bytes.begin() + 85);
  EXPECT_EQ(rec.Unit(), "mm");

  const Bytes full = Ascii("ABCDEFG");  // no NUL in the 7-byte field
  std::copy(full.begin(), full.end(), rec.bytes.begin() + 85);
  EXPECT_EQ(rec.Unit(), "ABCDEFG");

  // Bytes 68 and 69 lie in the precipitation record's display name field. The reader converts the
  // single byte B0 to the two-byte UTF-8 degree sign.
  rec.bytes[68] = 0xB0;  // Windows-1252 degree sign
  rec.bytes[69] = 'C';
  EXPECT_EQ(rec.DisplayName(), "°C");
}

// SupportsSolarPlus depends only on the firmware date stored here. The fraction of a day counts:
// 40179.0 is accepted, while 40178.5, half a day below it, is refused.
TEST(CfgIdentity, SolarPlusFromFirmwareDatedIn2010OrLater) {
  struct Case {
    double date;
    bool supported;
  } cases[] = {
      {40179.0, true},    // 1 January 2010
      {40178.5, false},   // 31 December 2009, noon
      {36526.0, false},   // 1 January 2000
      {41000.25, true},
  };
  for (const Case& c : cases) {
    CfgIdentity identity;
    identity.SetFirmwareDate(c.date);
    EXPECT_EQ(identity.SupportsSolarPlus(), c.supported) << c.date;
  }
}

// ChannelInfo(n) and Module(n) take numbers from 1 and map them to index n − 1, so channel 34 is
// channelInfos[33]. Zero throws out_of_range, and so does Module(3), while Module(2) works.
TEST(CfgRecordSet, NumbersChannelsAndModulesFromOne) {
  CfgRecordSet set;
  set.ChannelInfo(34).SetInUse(1);
  set.Module(2).bytes[0] = 1;
  EXPECT_EQ(set.channelInfos[33].InUse(), 1);
  EXPECT_EQ(set.modules[1].bytes[0], 1);
  EXPECT_THROW(set.ChannelInfo(0), std::out_of_range);
  EXPECT_THROW(set.Module(3), std::out_of_range);
}

}  // namespace
}  // namespace kelmos
