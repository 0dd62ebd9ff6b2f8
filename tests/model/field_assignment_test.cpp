// FIELD=VALUE as the field listing writes it: where each listed name lies in the record
// (offsets from the record layouts) and the bytes each value is stored as.
#include "model/field_assignment.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace kelmos {
namespace {

// FindListedField needs the exact listed name for the given record kind. An array field needs an
// index in brackets counted from 0, a single field takes none, and a nested record needs a listed
// member. SensorName[0] at 378 and [3] at 474 give 32 bytes per entry, so [24] lies at 378 + 24 ×
// 32 = 1146 and [25] is past the array.
TEST(FieldAssignment, ListedNamesFindTheirEntry) {
  struct Case {
    RecordKind kind;
    std::string name;
    std::size_t offset;  // 0: no such field
  };
  const std::vector<Case> cases = {
      {RecordKind::Station, "StationNumber", 32},
      {RecordKind::Station, "SensorName[0]", 378},
      {RecordKind::Station, "SensorName[3]", 474},
      {RecordKind::Station, "SensorName[24]", 1146},
      {RecordKind::Station, "VectorPartner[0]", 1653},  // listed from 0 though numbered from 1
      {RecordKind::Station, "VirtualFormula[2].Constants[1]", 2886},
      {RecordKind::Station, "VirtualFormula[9].FreeFormula", 3988},
      {RecordKind::Station, "EmkFlags[15]", 4242},
      {RecordKind::Sensor, "ScaleB", 121},
      {RecordKind::Modem, "InitStrings[4]", 240},
      {RecordKind::Station, "SensorName[25]", 0},
      {RecordKind::Station, "SensorName", 0},           // an array needs its entry
      {RecordKind::Station, "StationNumber[0]", 0},     // a single field has none
      {RecordKind::Station, "SensorName[+1]", 0},
      {RecordKind::Station, "SensorName[1", 0},
      {RecordKind::Station, "VirtualFormula[2]", 0},    // a nested record is not one field
      {RecordKind::Station, "VirtualFormula[2].Name", 0},
      {RecordKind::Station, "stationnumber", 0},        // letter case counts
      {RecordKind::Sensor, "StationNumber", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entry = FindListedField(c.kind, c.name);
    if (c.offset == 0) {
      EXPECT_FALSE(entry);
    } else {
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->offset, c.offset);
      // The entry's name is the full asked name, index included.
      EXPECT_EQ(entry->name, c.name);
    }
  }
}

TEST(FieldAssignment, ValuesBecomeTheStoredBytes) {
  struct Case {
    RecordKind kind;
    std::string assignment;
    Bytes bytes;  // empty: refused
  };
  // Designation is a 32-byte field padded with blanks. "5 €" is stored in Windows-1252, where € is
  // the single byte 0x80, followed by 29 blanks.
  Bytes euro{'5', ' ', 0x80};
  euro.resize(32, ' ');
  // FreeFormula fills 129 bytes padded with zeros. A text of 129 characters, which would fill
  // every byte, is refused.
  Bytes formula{'#', '0', '*', '2'};
  formula.resize(129, 0);
  // Integers must be plain digits with an optional minus: "+1", "1.0" and an empty value are
  // refused. StationNumber is a 16-bit signed value, so 32767 is written FF 7F and 32768 is
  // refused. MeanInterval is one unsigned byte, 0 to 255. HostPort takes the lowest 32-bit value
  // but not 2147483648. 6.25f is 0x40C80000, written 00 00 C8 40. A value beyond a float's range,
  // or nan, is refused. Unit is stored unpadded up to its 6 bytes. InitStrings entries are blank
  // padded to 40 bytes. A date must be a real calendar day and must include a time.
  const std::vector<Case> cases = {
      {RecordKind::Station, "StationNumber=-2", {0xFE, 0xFF}},
      {RecordKind::Station, "StationNumber=32767", {0xFF, 0x7F}},
      {RecordKind::Station, "StationNumber=32768", {}},
      {RecordKind::Station, "StationNumber=+1", {}},
      {RecordKind::Station, "StationNumber=1.0", {}},
      {RecordKind::Station, "StationNumber=", {}},
      {RecordKind::Station, "MeanInterval=255", {0xFF}},
      {RecordKind::Station, "MeanInterval=256", {}},
      {RecordKind::Station, "MeanInterval=-1", {}},
      {RecordKind::Station, "HostPort=-2147483648", {0x00, 0x00, 0x00, 0x80}},
      {RecordKind::Station, "HostPort=2147483648", {}},
      {RecordKind::Sensor, "ScaleA=6.25", {0x00, 0x00, 0xC8, 0x40}},
      {RecordKind::Sensor, "ScaleB=-25", {0x00, 0x00, 0xC8, 0xC1}},
      {RecordKind::Sensor, "ScaleB=1e39", {}},  // beyond a single
      {RecordKind::Sensor, "ScaleB=nan", {}},
      {RecordKind::Sensor, "Designation=5 €", euro},
      {RecordKind::Sensor, "Designation=ł", {}},
      {RecordKind::Sensor, "Unit=123456", {'1', '2', '3', '4', '5', '6'}},
      {RecordKind::Sensor, "Unit=1234567", {}},
      {RecordKind::Station, "VirtualFormula[0].FreeFormula=#0*2", formula},
      {RecordKind::Station, "VirtualFormula[0].FreeFormula=" + std::string(129, '1'), {}},
      {RecordKind::Station, "LastConfigTime=2024-02-30 00:00:00", {}},
      {RecordKind::Station, "LastConfigTime=2024-02-29", {}},
      {RecordKind::Modem, "Reserved=00", {}},
      {RecordKind::Modem, "InitStrings[0]=ATS0=1", {'A', 'T', 'S', '0', '=', '1', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                    ' '}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    const auto parsed = ParseFieldAssignment(c.kind, c.assignment);
    // An empty byte list marks a row that must be refused. The refusal must name the text before
    // the first '='.
    if (c.bytes.empty()) {
      ASSERT_TRUE(std::holds_alternative<AssignmentRefusal>(parsed));
      EXPECT_EQ(std::get<AssignmentRefusal>(parsed).field, c.assignment.substr(0, c.assignment.find('=')));
    } else {
      // On an unexpected refusal, the reason is printed with the failure.
      ASSERT_TRUE(std::holds_alternative<FieldAssignment>(parsed)) << std::get<AssignmentRefusal>(parsed).reason;
      EXPECT_EQ(std::get<FieldAssignment>(parsed).bytes, c.bytes);
    }
  }
}

TEST(FieldAssignment, ADateIsStoredAsItsOleDate) {
  const auto parsed = ParseFieldAssignment(RecordKind::Station, "LastConfigTime=2024-02-29 13:14:15");
  ASSERT_TRUE(std::holds_alternative<FieldAssignment>(parsed));
  const FieldAssignment& a = std::get<FieldAssignment>(parsed);
  // LastConfigTime lies at offset 48 and holds a little-endian F64: whole days plus the time of
  // day as a fraction of 86400 seconds.
  EXPECT_EQ(a.entry.offset, 48u);
  // 2024-01-01 is day 45292; 29 February is 59 days later; 13:14:15 is 47655 s of 86400.
  EXPECT_DOUBLE_EQ(ReadF64LE(a.bytes, 0), 45351.0 + 47655.0 / 86400.0);
}

}  // namespace
}  // namespace kelmos
