/*
 * Tests the field tables that describe the station, sensor and modem byte images, and the text
 * that FormatRecordFields renders from those images as one "Name: value" line per field.
 * CoveredBytes walks a table and checks that the fields tile the record exactly. The show tests
 * fill a record through its Init_ function, setters and direct byte writes, then compare the
 * rendered lines. Array elements appear as Name[i] and nested parts as Parent[i].Child. The float,
 * date and text formatters that produce each value are checked on their own at the end.
 */
#include "model/record_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/modem_record.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "support/virtual_clock.h"

namespace kelmos {
namespace {

// Walks a table and checks that its fields follow each other without gap or overlap.
std::size_t CoveredBytes(std::span<const FieldInfo> fields, std::size_t start) {
  // Offsets are checked relative to start, so a nested table, which is walked from 0, is checked
  // by the same rule.
  std::size_t next = start;
  for (const FieldInfo& f : fields) {
    // Each field must begin where the previous one ended. For example, a first field with offset
    // 0, width 4 and count 2 leaves next at 8, so the second field must have offset 8.
    EXPECT_EQ(f.offset, next - start) << f.name;
    if (f.type == FieldType::Nested) {
      // A nested field's width must equal the summed extent of its own sub-table; its count then
      // repeats that whole block.
      EXPECT_EQ(CoveredBytes(f.nested, 0), f.width) << f.name;
    }
    // Advancing from the field's own offset rather than from next means the following field is
    // checked against this field's end, so a gap or overlap fails once at the field where it
    // occurs.
    next = start + f.offset + f.width * f.count;
  }
  return next - start;
}

TEST(RecordFieldTable, FieldsCoverEveryByteInLayoutOrder) {
  // These sums are the full image sizes. The wrong-size test below relies on the same 160 and
  // 4374.
  EXPECT_EQ(CoveredBytes(RecordFieldTable(RecordKind::Station), 0), 4374u);
  EXPECT_EQ(CoveredBytes(RecordFieldTable(RecordKind::Sensor), 0), 160u);
  EXPECT_EQ(CoveredBytes(RecordFieldTable(RecordKind::Modem), 0), 400u);
}

TEST(RecordShow, SensorRecordLineByLine) {
  SensorRecord s;
  // Fields the test does not set show the values Init_Sensor gives them, such as MmPerImpulse 0.1,
  // ChannelBytes[2] 2 and SensorInterval 3 in the expected lines.
  Init_Sensor(s);
  s.SetName("Temperatur 2m");
  s.SetUnit("°C");
  s.SetPcTypeCode("T");
  s.SetDecimals(1);
  s.SetProcessing(1);
  s.SetChannelType(1);
  s.SetMeasuringRange(4);
  s.SetScalingType(1);
  s.SetSignalMax(1.0f);
  s.SetValueMin(-40.0f);
  s.SetValueMax(60.0f);
  s.SetScaleA(100.0f);
  s.SetScaleB(-40.0f);
  s.SetLimitMin(-40.5f);
  s.SetLimitMax(60.0f);
  // Bytes 140 to 143 are the DocumentFile field. A printable byte is shown as is, 0x01 and 0x81
  // become \xNN escapes, and 0x80 is shown as the euro sign, as the last expected line requires.
  s.bytes[140] = 'A';
  s.bytes[141] = 0x01;
  s.bytes[142] = 0x81;
  s.bytes[143] = 0x80;

  const std::vector<std::string> expected = {
      "Name: Temperatur 2m",
      "Designation: ",
      "ShortName: ",
      "Unit: °C",
      "PcTypeCode: T",
      "Decimals: 1",
      "Processing: 1",
      "MmPerImpulse: 0.1",
      "ChannelType: 1",
      "MeasuringRange: 4",
      "ChannelBytes[0]: 0",
      "ChannelBytes[1]: 0",
      "ChannelBytes[2]: 2",
      "ChannelBytes[3]: 0",
      "SensorInterval: 3",
      "ScalingType: 1",
      "SignalMin: 0",
      "SignalMax: 1",
      "ValueMin: -40",
      "ValueMax: 60",
      "ScaleA: 100",
      "ScaleB: -40",
      "LimitMin: -40.5",
      "LimitMax: 60",
      "BelowAction: 0",
      "AboveAction: 0",
      "SpecialFunction: 0",
      "FactoryDefinition: 0",
      "DocumentFile: A\\x01\\x81€",
  };
  EXPECT_EQ(FormatRecordFields(RecordKind::Sensor, s.bytes), expected);
}

TEST(RecordShow, StationRecordArraysNestedPartsAndDates) {
  StationRecord st;
  // 45296 seconds is 12*3600 + 34*60 + 56, so the fraction puts the clock at 12:34:56 on day
  // 39874. Init_Station copies this time into LastConfigTime, which lines[4] checks.
  test::VirtualClock clock(1000, 39874.0 + 45296.0 / 86400.0);  // 2009-03-02 12:34:56
  Init_Station(st, clock);
  st.SetName("Station Nord");
  st.SetStationNumber(-3);
  // Six zero bytes are rendered as six \x00 escapes, not trimmed to an empty text.
  st.ZeroBytes(165, 6);  // LoggerCode as a save from the editor leaves it
  // f is a separate object, so its changes reach the record only through SetVirtualFormula below.
  VirtualFormula f = st.VirtualFormula(9);
  f.SetConstant(4, -1.0f);
  f.SetFreeFormula("#0*2");
  st.SetVirtualFormula(9, f);
  // The setter index is one higher than the shown index, so slot 16 appears as EmkTable[15].
  st.SetEmkTable(16, 2.5f);
  st.SetHostPort(4001);

  const std::vector<std::string> lines = FormatRecordFields(RecordKind::Station, st.bytes);
  // 64 + 149 + 190 + 36 gives the 439 lines.
  ASSERT_EQ(lines.size(), 439u);  // 64 single fields, 149 channel, 190 virtual, 36 tail entries
  EXPECT_EQ(lines[0], "Name: Station Nord");
  EXPECT_EQ(lines[1], "StationNumber: -3");
  EXPECT_EQ(lines[4], "LastConfigTime: 2009-03-02 12:34:56");
  EXPECT_EQ(lines[25], "Reserved: 0");
  EXPECT_EQ(lines.back(), "ReservedLink: \\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                          "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                          "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                          "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                          "\\x00\\x00");
  const std::vector<std::string> inOrder = {
      "Amount1: 0.1",
      "LoggerCode: \\x00\\x00\\x00\\x00\\x00\\x00",
      "AlarmModemReset: ATZ",
      "AlarmModemInit[2]: AT &K0 \\N3",
      "LoggerTypeCode: 20",
      "SensorName[0]: ",
      "IntervalCode[24]: 3",
      "VectorPartner[23]: 0",
      "VirtualPcTypeCode[9]: -",
      "VirtualFormula[0].OperandSensors[0]: 0",
      "VirtualFormula[9].Constants[4]: -1",
      "VirtualFormula[9].FormulaCode: 0",
      "VirtualFormula[9].FreeFormula: #0*2",
      "SingleValues: 0",
      "EmkTable[15]: 2.5",
      "EmkFlags[15]: 0",
      "HostName: \\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
      "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
      "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
      "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00",
      "HostPort: 4001",
  };
  // Each search starts at the previous match, so the listed lines must appear in this relative
  // order, with any number of other lines between them.
  auto at = lines.begin();
  for (const std::string& line : inOrder) {
    at = std::find(at, lines.end(), line);
    ASSERT_NE(at, lines.end()) << "missing or out of order: " << line;
  }
}

TEST(RecordShow, ModemRecordWithItsReservedTail) {
  ModemRecord m;
  // The image is zeroed first so the reserved tail, which Init_Modem is not relied on to touch, is
  // all zero apart from the byte poked at 399.
  m.bytes.fill(0);
  Init_Modem(m);
  m.SetName("GSM Büro");
  m.bytes[399] = 0xAB;
  const std::vector<std::string> lines = FormatRecordFields(RecordKind::Modem, m.bytes);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Name: GSM Büro");
  EXPECT_EQ(lines[1], "DialPrefix: ATDT");
  EXPECT_EQ(lines[2], "InitStrings[0]: AT S0=0 &D2 X3 E0");
  EXPECT_EQ(lines[6], "InitStrings[4]: ");
  EXPECT_EQ(lines[7], "CommandPause: 1");
  EXPECT_EQ(lines[8], "DialPause: 30");
  // The reserved tail is shown as space-separated hex pairs, with the last byte 399 rendered as
  // AB.
  EXPECT_EQ(lines[9].substr(0, 16), "Reserved: 00 00 ");
  EXPECT_EQ(lines[9].substr(lines[9].size() - 5), "00 AB");
}

TEST(RecordShow, ImageOfTheWrongSizeGivesNothing) {
  // 159 and 4375 are one byte short of and one byte over the sizes checked above, so any size
  // mismatch yields no lines at all.
  EXPECT_TRUE(FormatRecordFields(RecordKind::Sensor, Bytes(159)).empty());
  EXPECT_TRUE(FormatRecordFields(RecordKind::Station, Bytes(4375)).empty());
}

TEST(RecordShow, NumbersAndDates) {
  EXPECT_EQ(FormatShowFloat(0.1f), "0.1");
  // Floats get the shortest text that reads back to the same value. For a third that takes 8
  // digits as a float, while the double below needs 16.
  EXPECT_EQ(FormatShowFloat(1.0f / 3.0f), "0.33333334");
  // The sign of negative zero is kept.
  EXPECT_EQ(FormatShowFloat(-0.0f), "-0");
  EXPECT_EQ(FormatShowDouble(0.1), "0.1");
  EXPECT_EQ(FormatShowDouble(1.0 / 3.0), "0.3333333333333333");
  // The whole part counts days from this day zero, and the fraction is the part of a day. So 1.25
  // is one day and six hours later.
  EXPECT_EQ(FormatShowDate(0.0), "1899-12-30 00:00:00");
  EXPECT_EQ(FormatShowDate(39874.5), "2009-03-02 12:00:00");
  EXPECT_EQ(FormatShowDate(1.25), "1899-12-31 06:00:00");
  // Values without a calendar form are shown as numbers.
  EXPECT_EQ(FormatShowDate(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(FormatShowDate(1e300), "1e+300");
}

TEST(RecordShow, TextsTrimmedAndEscaped) {
  // Leading and trailing blanks are trimmed, the inner blank stays, E4 shows as a letter, and 7F
  // and 9D are escaped.
  const Bytes field = FromHex("20 20 41 E4 20 42 7F 9D 80 20 20");
  EXPECT_EQ(FormatShowText(ByteView(field)), "Aä B\\x7F\\x9D€");
  EXPECT_EQ(FormatShowText(ByteView(Bytes(4, ' '))), "");
}

}  // namespace
}  // namespace kelmos
