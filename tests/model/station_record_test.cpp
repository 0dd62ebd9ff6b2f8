/*
 * Tests StationRecord, a fixed 4374-byte image read and written through typed accessors at fixed
 * offsets, together with the helpers around it. Init_Station fills the defaults from a clock, and
 * each setter writes only its own bytes in little-endian order. Getters trim and convert text, and
 * indexed accessors throw std::out_of_range outside their arrays. Copy_Station_Link moves the link
 * fields between records. The channel-numbering helpers and the editor list rules map between
 * positions in a list and stored values. Most tests start from a record filled with a sentinel
 * byte, so any byte a call leaves alone still shows that sentinel.
 */
#include "model/station_record.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "model/record_test_bytes.h"
#include "support/virtual_clock.h"

namespace kelmos {
namespace {

using test::Hex;
using test::Padded;
using test::Repeat;

// 2 March 2009 is OLE day 39874; 12:34:56 is second 45296 of the day.
constexpr double kMarch2Noonish = 39874.0 + 45296.4 / 86400.0;

// Every byte is set to b, so after a call any byte still equal to b was not written.
StationRecord Filled(std::uint8_t b) {
  StationRecord st;
  st.bytes.fill(b);
  return st;
}

// Starting from 0xAA bytes shows which bytes Init_Station writes: all of them except byte 134 and
// the last 128 bytes (4246 to 4373).
TEST(InitStation, WritesEveryDefaultAndLeavesHostAndReservedBytes) {
  StationRecord st = Filled(0xAA);
  test::VirtualClock clock(1000, kMarch2Noonish);
  Init_Station(st, clock);

  // Copied into Bytes so it can be compared with the image built below.
  Bytes image(st.bytes.begin(), st.bytes.end());
  // LastConfigTime is checked on its own below; take its bytes as they are.
  const Bytes time(image.begin() + 48, image.begin() + 56);
  // The ranges follow each other without gaps. For example, 378 + 25*32 + 25*16 = 1578, where
  // IntervalCode starts, and 2567 + 1550 + 1 + 64 + 64 = 4246, where the untouched tail begins.
  // CDCCCC3D is 0.1f stored little-endian.
  const Bytes expected = test::ImageBuilder(4374)
      .At(0, Repeat(32, ' '))                       // Name
      .At(32, Hex("00 00 00 00"))                   // StationNumber, ConfiguredStationNumber
      .At(36, Repeat(12, ' '))                      // SerialNumber
      .At(48, time)
      .At(56, Hex("00 00 03 01"))                   // OperatingMode, TimeHandling, MeanInterval, StoreExtremes
      .At(60, Hex("00000000 01000000 01000000"))    // StationType, PcPort, PcBaud
      .At(72, Hex("00 00000000 0A000000 05000000")) // PcHandshake, ConnectionKind, TimeoutIndex, MaxErrors
      .At(85, Repeat(20, ' '))                      // ModemPhone
      .At(105, Hex("3C000000 05000000 03000000"))   // MaxConnectTime, ConnectPause, MaxRedial
      .At(117, Hex("01000000 01000000 00"))         // Com1Baud, Com1BaudInLogger, Com1Handshake
      .At(126, Hex("01000000 01000000"))            // Com2Baud, Com2BaudInLogger
      .At(134, Hex("AA"))                           // reserved: untouched
      .At(135, Hex("00 00 00 01 01"))               // relay, interval, hour, on-minutes, run-on
      .At(140, Hex("00 0A00 00 0A00"))              // rain start / end alarm
      .At(146, Hex("00 CDCCCC3D 0A00 0A00"))        // amount alarm 1: 0.1 mm, 10, 10
      .At(155, Hex("00 CDCCCC3D 0A00 0A00"))        // amount alarm 2
      .At(164, Hex("00"))                           // AlarmSystem
      .At(165, Repeat(6, ' '))                      // LoggerCode
      .At(171, Hex("00 01 00 05 3C 05 03 01 1E"))   // flags and alarm modem numbers
      .At(180, Padded("ATZ", 31))
      .At(211, Padded("AT Q0 E1", 31))
      .At(242, Padded("AT S0=0 &D0", 31))
      .At(273, Padded("AT &K0 \\N3", 31))
      .At(304, Padded("ATDT", 31))
      .At(335, Repeat(40, ' '))                     // AlarmPhone1, AlarmPhone2
      .At(375, Hex("14 31 00"))                     // logger bytes 20, 49, 0
      .At(378, Repeat(25 * 32 + 25 * 16, ' '))      // SensorName, LcdName
      .At(1578, Repeat(25, 3))                      // IntervalCode
      .At(1603, Repeat(25 + 25 + 24, 0))            // ExtraChannel, WarmUp, VectorPartner
      .At(1677, Repeat(320 + 320 + 160 + 60, ' '))  // virtual names, designations, short names, units
      .At(2537, Repeat(10, '-'))                    // virtual PcTypeCode
      .At(2547, Repeat(20, 0))                      // virtual Decimals, Processing
      .At(2567, Repeat(1550 + 1 + 64 + 64, 0))      // formulas, SingleValues, EmkTable, EmkFlags
      .At(4246, Repeat(128, 0xAA))                  // HostName, HostPort, ReservedLink: untouched
      .Done();
  // An empty list means no position differs; on failure the differing positions are printed.
  EXPECT_EQ(test::Differences(image, expected), std::vector<std::size_t>{});
}

// The clock stands at second 45296.4 of the day, and Init_Station keeps whole seconds only. The
// expected value drops the .4, and the 1e-3 s tolerance only absorbs floating-point error.
TEST(InitStation, ConfigTimeIsTheClockTimeToWholeSeconds) {
  StationRecord st;
  test::VirtualClock clock(1000, kMarch2Noonish);
  Init_Station(st, clock);
  // LastConfigTime is in days (OLE date), so multiplying by 86400 gives seconds.
  const double seconds = st.LastConfigTime() * 86400.0;
  EXPECT_NEAR(seconds, 39874.0 * 86400.0 + 45296.0, 1e-3);
}

TEST(InitStation, DefaultsReadBackThroughTheAccessors) {
  StationRecord st;
  test::VirtualClock clock;
  Init_Station(st, clock);
  EXPECT_EQ(st.AlarmModemReset(), "ATZ");
  // Index 3 of the alarm modem init strings is the one at offset 273 in the image above.
  EXPECT_EQ(st.AlarmModemInit(3), "AT &K0 \\N3");
  EXPECT_FLOAT_EQ(st.Amount2(), 0.1f);
  // Each virtual channel keeps one byte of PC type code, and the default '-' reads back as a
  // one-character string.
  for (int j = 0; j < kVirtualChannels; ++j) EXPECT_EQ(st.VirtualPcTypeCode(j), "-");
  for (int i = 0; i < kPhysicalChannels; ++i) EXPECT_EQ(st.IntervalCode(i), 3);
  EXPECT_EQ(st.HostName(), "");  // zero bytes of a new record read as empty
  EXPECT_EQ(st.HostPort(), 0);
}

// Every setter writes its own bytes, in little-endian order, and nothing else.
TEST(StationRecordFields, SettersWriteAtTheirOffsetsOnly) {
  struct Case {
    const char* what;
    void (*set)(StationRecord&);
    std::size_t offset;
    Bytes bytes;
  };
  // A few encodings worth checking by hand. -2 as int16 is FE FF. The double 1.5 is
  // 3FF8000000000000, stored low byte first. 1440 is 0x05A0, stored as A0 05, and 4001 is 0x0FA1.
  // "°C" arrives as UTF-8 C2 B0 but is stored as the single byte B0, padded with blanks to 6. A
  // 22-digit modem phone keeps its first 20 digits. EmkTable 16 sits at 4118 + 15*4 = 4178, so its
  // indexes start at 1.
  const std::vector<Case> cases = {
      {"Name", [](StationRecord& s) { s.SetName("Wetterstation Süd"); }, 0,
       Padded("Wetterstation S\xFC" "d", 32)},
      {"StationNumber", [](StationRecord& s) { s.SetStationNumber(-2); }, 32, Hex("FE FF")},
      {"ConfiguredStationNumber", [](StationRecord& s) { s.SetConfiguredStationNumber(0x1234); }, 34, Hex("34 12")},
      {"LastConfigTime", [](StationRecord& s) { s.SetLastConfigTime(1.5); }, 48, Hex("00 00 00 00 00 00 F8 3F")},
      {"PcPort", [](StationRecord& s) { s.SetPcPort(0x01020304); }, 64, Hex("04 03 02 01")},
      {"ConnectionKind", [](StationRecord& s) { s.SetConnectionKind(1); }, 73, Hex("01 00 00 00")},
      {"TimeoutIndex", [](StationRecord& s) { s.SetTimeoutIndex(-1); }, 77, Hex("FF FF FF FF")},
      {"ModemPhone cut", [](StationRecord& s) { s.SetModemPhone("0123456789012345678901"); }, 85,
       Padded("01234567890123456789", 20)},
      {"Com2BaudInLogger", [](StationRecord& s) { s.SetCom2BaudInLogger(2); }, 130, Hex("02 00 00 00")},
      {"RainStartReset", [](StationRecord& s) { s.SetRainStartReset(1440); }, 141, Hex("A0 05")},
      {"Amount1", [](StationRecord& s) { s.SetAmount1(2.5f); }, 147, Hex("00 00 20 40")},
      {"Reset2", [](StationRecord& s) { s.SetReset2(30); }, 162, Hex("1E 00")},
      {"AlarmDialPause", [](StationRecord& s) { s.SetAlarmDialPause(60); }, 179, Hex("3C")},
      {"AlarmModemInit 3", [](StationRecord& s) { s.SetAlarmModemInit(3, "AT"); }, 273, Padded("AT", 31)},
      {"AlarmPhone2", [](StationRecord& s) { s.SetAlarmPhone2("112"); }, 355, Padded("112", 20)},
      {"LoggerByte127", [](StationRecord& s) { s.SetLoggerByte127(7); }, 377, Hex("07")},
      {"SensorName 24", [](StationRecord& s) { s.SetSensorName(24, "Niederschlag"); }, 1146, Padded("Niederschlag", 32)},
      {"LcdName 1", [](StationRecord& s) { s.SetLcdName(1, "T2m"); }, 1194, Padded("T2m", 16)},
      {"IntervalCode 24", [](StationRecord& s) { s.SetIntervalCode(24, 6); }, 1602, Hex("06")},
      {"WarmUp 0", [](StationRecord& s) { s.SetWarmUp(0, 255); }, 1628, Hex("FF")},
      {"VectorPartner 1", [](StationRecord& s) { s.SetVectorPartner(1, 2); }, 1653, Hex("02")},
      {"VectorPartner 24", [](StationRecord& s) { s.SetVectorPartner(24, 23); }, 1676, Hex("17")},
      {"VirtualName 9", [](StationRecord& s) { s.SetVirtualName(9, "Taupunkt"); }, 1965, Padded("Taupunkt", 32)},
      {"VirtualUnit 1", [](StationRecord& s) { s.SetVirtualUnit(1, "\xC2\xB0" "C"); }, 2483, Hex("B0 43 20 20 20 20")},
      {"VirtualPcTypeCode 9", [](StationRecord& s) { s.SetVirtualPcTypeCode(9, "T"); }, 2546, Hex("54")},
      {"VirtualProcessing 9", [](StationRecord& s) { s.SetVirtualProcessing(9, 11); }, 2566, Hex("0B")},
      {"SingleValues", [](StationRecord& s) { s.SetSingleValues(1); }, 4117, Hex("01")},
      {"EmkTable 16", [](StationRecord& s) { s.SetEmkTable(16, 2.5f); }, 4178, Hex("00 00 20 40")},
      {"EmkFlags 1", [](StationRecord& s) { s.SetEmkFlags(1, 1); }, 4182, Hex("01 00 00 00")},
      {"HostName", [](StationRecord& s) { s.SetHostName("logger.local"); }, 4246, Padded("logger.local", 60)},
      {"HostPort", [](StationRecord& s) { s.SetHostPort(4001); }, 4306, Hex("A1 0F 00 00")},
  };
  // Each case gets a fresh sentinel record, and SCOPED_TRACE names the case in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationRecord st = Filled(0xAA);
    c.set(st);
    // The expected image is the sentinel everywhere, with only the case's bytes copied in at its
    // offset.
    Bytes expected(st.bytes.size(), 0xAA);
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_EQ(test::Differences(st.bytes, expected), std::vector<std::size_t>{});
  }
}

// Every field gets a value of its own through its setter; each getter then reads back its
// own field's value, not a neighbour's (a getter or setter bound to another field fails).
TEST(StationRecordFields, EachGetterReadsItsOwnField) {
  // The numeric values are chosen to expose truncation. Values above 65535 (such as 100010) only
  // survive a 32-bit field, and values above 255 (such as 1032) only survive a field of at least
  // 16 bits.
  StationRecord st;
  st.SetName("T1");
  st.SetStationNumber(1002);
  st.SetConfiguredStationNumber(1003);
  st.SetSerialNumber("T4");
  st.SetLastConfigTime(5.25);
  st.SetOperatingMode(6);
  st.SetTimeHandling(7);
  st.SetMeanInterval(8);
  st.SetStoreExtremes(9);
  st.SetStationType(100010);
  st.SetPcPort(100011);
  st.SetPcBaud(100012);
  st.SetPcHandshake(13);
  st.SetConnectionKind(100014);
  st.SetTimeoutIndex(100015);
  st.SetMaxErrors(100016);
  st.SetModemPhone("T17");
  st.SetMaxConnectTime(100018);
  st.SetConnectPause(100019);
  st.SetMaxRedial(100020);
  st.SetCom1Baud(100021);
  st.SetCom1BaudInLogger(100022);
  st.SetCom1Handshake(23);
  st.SetCom2Baud(100024);
  st.SetCom2BaudInLogger(100025);
  st.SetRelayMode(26);
  st.SetSwitchInterval(27);
  st.SetSwitchOnHour(28);
  st.SetSwitchOnMinutes(29);
  st.SetRunOnMinutes(30);
  st.SetRainStartAlarm(31);
  st.SetRainStartReset(1032);
  st.SetRainEndAlarm(33);
  st.SetRainEndDelay(1034);
  st.SetAmountAlarm1(35);
  st.SetAmount1(36.5f);
  st.SetPeriod1(1037);
  st.SetReset1(1038);
  st.SetAmountAlarm2(39);
  st.SetAmount2(40.5f);
  st.SetPeriod2(1041);
  st.SetReset2(1042);
  st.SetAlarmSystem(43);
  st.SetLoggerCode("T44");
  st.SetWriteProtected(45);
  st.SetSolarPlusCapable(46);
  st.SetSolarPlus(47);
  st.SetSwitchOnPause(48);
  st.SetAlarmMaxConnectTime(49);
  st.SetAlarmConnectPause(50);
  st.SetAlarmMaxRedial(51);
  st.SetAlarmCommandPause(52);
  st.SetAlarmDialPause(53);
  st.SetAlarmModemReset("T54");
  st.SetAlarmModemInit(3, "T55");
  st.SetAlarmDialCommand("T56");
  st.SetAlarmPhone1("T57");
  st.SetAlarmPhone2("T58");
  st.SetLoggerTypeCode(59);
  st.SetLoggerByte126(60);
  st.SetLoggerByte127(61);
  st.SetSensorName(24, "T62");
  st.SetLcdName(24, "T63");
  st.SetIntervalCode(24, 64);
  st.SetExtraChannel(24, 65);
  st.SetWarmUp(24, 66);
  st.SetVectorPartner(24, 67);
  st.SetVirtualName(9, "T68");
  st.SetVirtualDesignation(9, "T69");
  st.SetVirtualShortName(9, "T70");
  st.SetVirtualUnit(9, "T71");
  st.SetVirtualPcTypeCode(9, "U");
  st.SetVirtualDecimals(9, 73);
  st.SetVirtualProcessing(9, 74);
  st.SetSingleValues(75);
  st.SetEmkTable(16, 76.5f);
  st.SetEmkFlags(16, 100077);
  st.SetHostName("T78");
  st.SetHostPort(100079);
  EXPECT_EQ(st.Name(), "T1");
  EXPECT_EQ(st.StationNumber(), 1002);
  EXPECT_EQ(st.ConfiguredStationNumber(), 1003);
  EXPECT_EQ(st.SerialNumber(), "T4");
  EXPECT_DOUBLE_EQ(st.LastConfigTime(), 5.25);
  EXPECT_EQ(st.OperatingMode(), 6);
  EXPECT_EQ(st.TimeHandling(), 7);
  EXPECT_EQ(st.MeanInterval(), 8);
  EXPECT_EQ(st.StoreExtremes(), 9);
  EXPECT_EQ(st.StationType(), 100010);
  EXPECT_EQ(st.PcPort(), 100011);
  EXPECT_EQ(st.PcBaud(), 100012);
  EXPECT_EQ(st.PcHandshake(), 13);
  EXPECT_EQ(st.ConnectionKind(), 100014);
  EXPECT_EQ(st.TimeoutIndex(), 100015);
  EXPECT_EQ(st.MaxErrors(), 100016);
  EXPECT_EQ(st.ModemPhone(), "T17");
  EXPECT_EQ(st.MaxConnectTime(), 100018);
  EXPECT_EQ(st.ConnectPause(), 100019);
  EXPECT_EQ(st.MaxRedial(), 100020);
  EXPECT_EQ(st.Com1Baud(), 100021);
  EXPECT_EQ(st.Com1BaudInLogger(), 100022);
  EXPECT_EQ(st.Com1Handshake(), 23);
  EXPECT_EQ(st.Com2Baud(), 100024);
  EXPECT_EQ(st.Com2BaudInLogger(), 100025);
  EXPECT_EQ(st.RelayMode(), 26);
  EXPECT_EQ(st.SwitchInterval(), 27);
  EXPECT_EQ(st.SwitchOnHour(), 28);
  EXPECT_EQ(st.SwitchOnMinutes(), 29);
  EXPECT_EQ(st.RunOnMinutes(), 30);
  EXPECT_EQ(st.RainStartAlarm(), 31);
  EXPECT_EQ(st.RainStartReset(), 1032);
  EXPECT_EQ(st.RainEndAlarm(), 33);
  EXPECT_EQ(st.RainEndDelay(), 1034);
  EXPECT_EQ(st.AmountAlarm1(), 35);
  EXPECT_FLOAT_EQ(st.Amount1(), 36.5f);
  EXPECT_EQ(st.Period1(), 1037);
  EXPECT_EQ(st.Reset1(), 1038);
  EXPECT_EQ(st.AmountAlarm2(), 39);
  EXPECT_FLOAT_EQ(st.Amount2(), 40.5f);
  EXPECT_EQ(st.Period2(), 1041);
  EXPECT_EQ(st.Reset2(), 1042);
  EXPECT_EQ(st.AlarmSystem(), 43);
  EXPECT_EQ(st.LoggerCode(), "T44");
  EXPECT_EQ(st.WriteProtected(), 45);
  EXPECT_EQ(st.SolarPlusCapable(), 46);
  EXPECT_EQ(st.SolarPlus(), 47);
  EXPECT_EQ(st.SwitchOnPause(), 48);
  EXPECT_EQ(st.AlarmMaxConnectTime(), 49);
  EXPECT_EQ(st.AlarmConnectPause(), 50);
  EXPECT_EQ(st.AlarmMaxRedial(), 51);
  EXPECT_EQ(st.AlarmCommandPause(), 52);
  EXPECT_EQ(st.AlarmDialPause(), 53);
  EXPECT_EQ(st.AlarmModemReset(), "T54");
  EXPECT_EQ(st.AlarmModemInit(3), "T55");
  EXPECT_EQ(st.AlarmDialCommand(), "T56");
  EXPECT_EQ(st.AlarmPhone1(), "T57");
  EXPECT_EQ(st.AlarmPhone2(), "T58");
  EXPECT_EQ(st.LoggerTypeCode(), 59);
  EXPECT_EQ(st.LoggerByte126(), 60);
  EXPECT_EQ(st.LoggerByte127(), 61);
  EXPECT_EQ(st.SensorName(24), "T62");
  EXPECT_EQ(st.LcdName(24), "T63");
  EXPECT_EQ(st.IntervalCode(24), 64);
  EXPECT_EQ(st.ExtraChannel(24), 65);
  EXPECT_EQ(st.WarmUp(24), 66);
  EXPECT_EQ(st.VectorPartner(24), 67);
  EXPECT_EQ(st.VirtualName(9), "T68");
  EXPECT_EQ(st.VirtualDesignation(9), "T69");
  EXPECT_EQ(st.VirtualShortName(9), "T70");
  EXPECT_EQ(st.VirtualUnit(9), "T71");
  EXPECT_EQ(st.VirtualPcTypeCode(9), "U");
  EXPECT_EQ(st.VirtualDecimals(9), 73);
  EXPECT_EQ(st.VirtualProcessing(9), 74);
  EXPECT_EQ(st.SingleValues(), 75);
  EXPECT_FLOAT_EQ(st.EmkTable(16), 76.5f);
  EXPECT_EQ(st.EmkFlags(16), 100077);
  EXPECT_EQ(st.HostName(), "T78");
  EXPECT_EQ(st.HostPort(), 100079);
}

// The formula is filled with 0xEE first, so bytes it never sets can be recognised after it is
// copied into the station's slot.
TEST(StationRecordFields, VirtualFormulaSitsInItsSlot) {
  VirtualFormula f;
  f.bytes.fill(0xEE);
  f.SetOperandSensor(4, 25);
  f.SetConstant(4, -1.0f);
  f.SetFormulaCode(3);
  f.SetFreeFormula("#0*2");
  StationRecord st = Filled(0xAA);
  st.SetVirtualFormula(9, f);

  // Slot 9 starts at 2567 + 9 * 155 = 3962.
  const ByteView slot = ByteView(st.bytes).subspan(3962, 155);
  // Within a slot: operand sensor 4 is byte 4, constant 4 takes bytes 21 to 24, the formula code
  // is byte 25, and the free text starts at byte 26.
  EXPECT_EQ(slot[4], 25);
  // -1.0f is BF800000, stored low byte first.
  EXPECT_EQ(HexString(slot.subspan(21, 4)), "00 00 80 BF");
  EXPECT_EQ(slot[25], 3);
  // "#0*2" is written followed by a NUL.
  EXPECT_EQ(HexString(slot.subspan(26, 5)), "23 30 2A 32 00");
  EXPECT_EQ(slot[154], 0);   // rest of the text field zeroed
  EXPECT_EQ(slot[0], 0xEE);  // operands not set keep their bytes
  // 3961 is the last byte of slot 8, and 4117 = 3962 + 155 is SingleValues, right after slot 9;
  // both must keep the station's sentinel.
  EXPECT_EQ(st.bytes[3961], 0xAA);
  EXPECT_EQ(st.bytes[4117], 0xAA);

  // Reading the slot back must give the same fields as the formula that was written.
  const VirtualFormula back = st.VirtualFormula(9);
  EXPECT_EQ(back.FreeFormula(), "#0*2");
  EXPECT_EQ(back.OperandSensor(4), 25);
  EXPECT_FLOAT_EQ(back.Constant(4), -1.0f);
}

// The text field runs from byte 26 to byte 154: 128 characters plus one terminator byte.
TEST(StationRecordFields, FreeFormulaHoldsAtMost128CharactersAndItsNul) {
  VirtualFormula f;
  f.SetFreeFormula(std::string(140, 'x'));
  // 140 characters are cut to 128, and byte 154 holds the NUL.
  EXPECT_EQ(f.FreeFormula(), std::string(128, 'x'));
  EXPECT_EQ(f.bytes[26 + 128], 0);
  // Without a NUL in the first 128 bytes the text ends there.
  f.bytes.fill('y');
  // With no NUL at all, reading stops after 128 bytes instead of running into the next field.
  EXPECT_EQ(f.FreeFormula(), std::string(128, 'y'));
}

// The record is filled with blanks first, so unset text fields read as blank fields.
TEST(StationRecordFields, TextsReadBackTrimmedAndConverted) {
  StationRecord st;
  st.bytes.fill(' ');
  st.SetName("  Höhe  ");
  EXPECT_EQ(st.Name(), "Höhe");
  // The getter trims blanks on both sides, but the setter writes the leading blanks as given, so
  // 'H' lands at byte 2.
  EXPECT_EQ(st.bytes[2], 0x48);  // leading blanks are stored as given
  EXPECT_EQ(st.bytes[3], 0xF6);  // ö as one Windows-1252 byte
  st.SetSensorName(3, std::string(40, 'N'));
  // 40 characters are cut to the 32-byte field, and channel 4's field next to it stays blank and
  // reads as "".
  EXPECT_EQ(st.SensorName(3), std::string(32, 'N'));
  EXPECT_EQ(st.SensorName(4), "");
}

// Byte i holds i*7+3 modulo 256, so every offset gets a value that depends on its position. The
// image must come back byte for byte, and its key must equal the first 32 bytes.
TEST(StationRecordFields, AnyImageSurvivesUnchanged) {
  Bytes image(4374);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const auto st = RecordFromBytes<StationRecord>(image);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(Bytes(st->bytes.begin(), st->bytes.end()), image);
  EXPECT_EQ(HexString(st->Key()), HexString(ByteView(image).first(32)));
  // An image one byte short (4373 bytes) is rejected.
  image.pop_back();
  EXPECT_FALSE(RecordFromBytes<StationRecord>(image).has_value());
}

// Valid ranges shown here: sensors 0 to 24, vector partners 1 to 24, virtual channels up to 9,
// EmkTable from 1, and AlarmModemInit up to 3. A negative index fails too.
TEST(StationRecordFields, IndexOutsideAnArrayIsAFault) {
  StationRecord st;
  EXPECT_THROW(st.SensorName(25), std::out_of_range);
  EXPECT_THROW(st.SetWarmUp(-1, 2), std::out_of_range);
  EXPECT_THROW(st.VectorPartner(0), std::out_of_range);  // partners exist for 1..24 only
  EXPECT_THROW(st.VirtualName(10), std::out_of_range);
  EXPECT_THROW(st.EmkTable(0), std::out_of_range);
  EXPECT_THROW(st.AlarmModemInit(4), std::out_of_range);
}

// Distinct fill bytes in source and target show exactly which bytes were copied.
TEST(CopyStationLink, CopiesTheLinkFieldsAndNothingElse) {
  StationRecord source = Filled(0x11);
  StationRecord target = Filled(0x22);
  Copy_Station_Link(source, target);
  for (std::size_t i = 0; i < target.bytes.size(); ++i) {
    // PcPort (64) up to the end of MaxRedial (116); HostName (4246) to the end.
    const bool link = (i >= 64 && i <= 116) || i >= 4246;
    // ASSERT stops at the first wrong byte and names its index.
    ASSERT_EQ(target.bytes[i], link ? 0x11 : 0x22) << "byte " << i;
  }
}

TEST(ChannelNumbering, CaptionsAndModuleInputs) {
  // Channels 1 to 12 and 13 to 24 get the same captions, "A 1" to "A 8" followed by "D 1" to "D
  // 4". Channel 0 is "Reed". Channels 25 to 34 show the channel and the virtual index counted from
  // 1. Anything outside gives "".
  const std::vector<std::pair<int, std::string>> captions = {
      {0, "Reed"}, {1, "A 1"}, {8, "A 8"}, {9, "D 1"}, {12, "D 4"}, {13, "A 1"},
      {20, "A 8"}, {21, "D 1"}, {24, "D 4"}, {25, "25 / 1"}, {34, "34 / 10"}, {35, ""}, {-1, ""}};
  for (const auto& [channel, caption] : captions) EXPECT_EQ(ChannelCaption(channel), caption) << channel;
  // Twelve inputs per module: channel = (module - 1) * 12 + input, so (2, 1) gives 13 and (2, 12)
  // gives 24.
  EXPECT_EQ(ModuleChannel(1, 1), 1);
  EXPECT_EQ(ModuleChannel(1, 12), 12);
  EXPECT_EQ(ModuleChannel(2, 1), 13);
  EXPECT_EQ(ModuleChannel(2, 12), 24);
  EXPECT_FALSE(IsVirtualChannel(24));
  EXPECT_TRUE(IsVirtualChannel(25));
  EXPECT_TRUE(IsVirtualChannel(34));
  EXPECT_FALSE(IsVirtualChannel(35));
}

// A stored partner above 24 is reported as 0 by VectorPartnerChannel, while VectorPartner still
// returns the raw byte.
TEST(ChannelNumbering, VectorPartnerAbove24ReadsAsNone) {
  StationRecord st;
  st.SetVectorPartner(5, 25);
  st.SetVectorPartner(6, 24);
  EXPECT_EQ(st.VectorPartnerChannel(5), 0);
  EXPECT_EQ(st.VectorPartnerChannel(6), 24);
  EXPECT_EQ(st.VectorPartner(5), 25);  // the stored byte is kept
}

// After trimming, only an empty name or exactly three dashes counts as unassigned; four dashes
// count as a real name.
TEST(NameFields, DashesAndBlanksAssignNothing) {
  EXPECT_FALSE(IsAssignedName(""));
  EXPECT_FALSE(IsAssignedName("    "));
  EXPECT_FALSE(IsAssignedName("---"));
  EXPECT_FALSE(IsAssignedName(" ---   "));
  EXPECT_TRUE(IsAssignedName("PT100"));
  EXPECT_TRUE(IsAssignedName("----"));
}

TEST(ListPositions, StoredValuesOfTheEditorLists) {
  struct Case {
    ListRule rule;
    int position;
    int value;
  };
  // Each pair must map both ways. The steps can be read from the cases: command pause is position
  // + 1, dial pause is position + 30, switch-on pause is position + 5, and alarm minutes are
  // (position + 1) * 10, so 143 gives 1440.
  const std::vector<Case> cases = {
      {kAlarmCommandPauseList, 0, 1},  {kAlarmCommandPauseList, 14, 15}, {kAlarmDialPauseList, 0, 30},
      {kAlarmDialPauseList, 30, 60},   {kSwitchOnPauseList, 0, 5},       {kSwitchOnPauseList, 235, 240},
      {kSwitchOnMinutesList, 239, 240}, {kRunOnMinutesList, 59, 60},     {kSwitchOnHourList, 23, 23},
      {kAlarmMinutesList, 0, 10},      {kAlarmMinutesList, 5, 60},       {kAlarmMinutesList, 143, 1440},
      {kIntervalCodeList, 0, 3},       {kIntervalCodeList, 3, 6},        {kTimeoutList, 10, 10},
  };
  // ValueAt and PositionOf must be inverses of each other at these points.
  for (const Case& c : cases) {
    EXPECT_EQ(c.rule.ValueAt(c.position), c.value);
    EXPECT_EQ(c.rule.PositionOf(c.value), c.position);
  }
}

// Values 2 to 50 sit at position value - 2. A stored 0 is shown at position 0 (as 2 seconds), and
// 255 takes the last position, 49. Position 0 always gives back 2, never 0.
TEST(ListPositions, WarmUpZeroShowsAsTwoSecondsAnd255AsPermanent) {
  EXPECT_EQ(WarmUpPosition(0), 0);
  EXPECT_EQ(WarmUpPosition(2), 0);
  EXPECT_EQ(WarmUpPosition(10), 8);
  EXPECT_EQ(WarmUpPosition(50), 48);
  EXPECT_EQ(WarmUpPosition(255), 49);
  EXPECT_EQ(WarmUpAtPosition(0), 2);
  EXPECT_EQ(WarmUpAtPosition(48), 50);
  EXPECT_EQ(WarmUpAtPosition(49), 255);
}

}  // namespace
}  // namespace kelmos
