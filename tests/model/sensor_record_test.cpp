/*
 * Tests SensorRecord as a fixed 160-byte image. It checks Init_Sensor's defaults byte by byte,
 * that each setter writes only at its own offset, and that each getter reads back its own field.
 * It also covers the free functions that derive the scale, apply the editor's save rules, decide
 * factory protection and form the key. Byte tests fill the image with 0xAA first so any byte a
 * call leaves alone stays visibly 0xAA. test::Differences lists the differing offsets, so a
 * failure names the wrong bytes.
 */
#include "model/sensor_record.h"

#include <gtest/gtest.h>

#include "model/record_test_bytes.h"

namespace kelmos {
namespace {

using test::Hex;
using test::Padded;
using test::Repeat;

// The offsets add up: 32 + 32 + 16 + 6 = 86 bytes of blank-filled text come first. The float at 89
// follows three one-byte fields at 86..88, and the layout runs on to the 20-byte document file at
// 140..159.
TEST(InitSensor, SetsAll160BytesToTheDefaults) {
  SensorRecord s;
  s.bytes.fill(0xAA);
  Init_Sensor(s);
  const Bytes expected = test::ImageBuilder(160)
      .At(0, Repeat(32 + 32 + 16 + 6, ' '))  // Name, Designation, ShortName, Unit
      .At(86, Hex("2D 00 00"))               // PcTypeCode "-", Decimals, Processing
      .At(89, Hex("CD CC CC 3D"))            // MmPerImpulse 0.1
      .At(93, Hex("00 00"))                  // ChannelType, MeasuringRange
      .At(95, Hex("00 00 02 00"))            // ChannelBytes
      .At(99, Hex("03 00"))                  // SensorInterval, ScalingType
      .At(101, Repeat(16, 0))                // SignalMin/Max, ValueMin/Max
      .At(117, Hex("00 00 80 3F"))           // ScaleA 1.0
      .At(121, Repeat(12 + 3 + 4, 0))        // ScaleB, limits, actions, special, factory
      .At(140, Repeat(20, ' '))              // DocumentFile
      .Done();
  EXPECT_EQ(test::Differences(s.bytes, expected), std::vector<std::size_t>{});
}

// Each case writes one field into an all-0xAA image and expects exactly the case's bytes at its
// offset. Text longer than its field is cut, so "TX" keeps one letter at 86, and shorter text is
// blank-padded. The four characters of "W/m²" take four bytes before two blanks. The factory value
// takes four bytes at 136.
TEST(SensorRecordFields, SettersWriteAtTheirOffsetsOnly) {
  struct Case {
    const char* what;
    void (*set)(SensorRecord&);
    std::size_t offset;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"Designation", [](SensorRecord& s) { s.SetDesignation("Lufttemperatur"); }, 32, Padded("Lufttemperatur", 32)},
      {"Unit", [](SensorRecord& s) { s.SetUnit("W/m²"); }, 80, Hex("57 2F 6D B2 20 20")},
      {"PcTypeCode", [](SensorRecord& s) { s.SetPcTypeCode("TX"); }, 86, Hex("54")},
      {"MmPerImpulse", [](SensorRecord& s) { s.SetMmPerImpulse(0.2f); }, 89, Hex("CD CC 4C 3E")},
      {"ChannelBytes 3", [](SensorRecord& s) { s.SetChannelBytes(3, 9); }, 98, Hex("09")},
      {"SignalMax", [](SensorRecord& s) { s.SetSignalMax(20.0f); }, 105, Hex("00 00 A0 41")},
      {"ScaleB", [](SensorRecord& s) { s.SetScaleB(-40.0f); }, 121, Hex("00 00 20 C2")},
      {"AboveAction", [](SensorRecord& s) { s.SetAboveAction(1); }, 134, Hex("01")},
      {"FactoryDefinition", [](SensorRecord& s) { s.SetFactoryDefinition(-1); }, 136, Hex("FF FF FF FF")},
      {"DocumentFile", [](SensorRecord& s) { s.SetDocumentFile("PT100.PDF"); }, 140, Padded("PT100.PDF", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SensorRecord s;
    s.bytes.fill(0xAA);
    c.set(s);
    Bytes expected(160, 0xAA);
    // The offset is cast to ptrdiff_t because iterator arithmetic takes a signed difference.
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_EQ(test::Differences(s.bytes, expected), std::vector<std::size_t>{});
  }
}

// Every field gets a value of its own; each getter reads back its own field's value.
TEST(SensorRecordFields, EachGetterReadsItsOwnField) {
  SensorRecord s;
  s.SetName("T1");
  s.SetDesignation("T2");
  s.SetShortName("T3");
  s.SetUnit("T4");
  s.SetPcTypeCode("F");
  s.SetDecimals(6);
  s.SetProcessing(7);
  s.SetMmPerImpulse(8.5f);
  s.SetChannelType(9);
  s.SetMeasuringRange(10);
  s.SetChannelBytes(3, 11);
  s.SetSensorInterval(12);
  s.SetScalingType(13);
  s.SetSignalMin(14.5f);
  s.SetSignalMax(15.5f);
  s.SetValueMin(16.5f);
  s.SetValueMax(17.5f);
  s.SetScaleA(18.5f);
  s.SetScaleB(19.5f);
  s.SetLimitMin(20.5f);
  s.SetLimitMax(21.5f);
  s.SetBelowAction(22);
  s.SetAboveAction(23);
  s.SetSpecialFunction(24);
  // 100025 does not fit in 16 bits, so a getter reading fewer than four bytes would fail here.
  s.SetFactoryDefinition(100025);
  s.SetDocumentFile("T26");
  EXPECT_EQ(s.Name(), "T1");
  EXPECT_EQ(s.Designation(), "T2");
  EXPECT_EQ(s.ShortName(), "T3");
  EXPECT_EQ(s.Unit(), "T4");
  EXPECT_EQ(s.PcTypeCode(), "F");
  EXPECT_EQ(s.Decimals(), 6);
  EXPECT_EQ(s.Processing(), 7);
  EXPECT_FLOAT_EQ(s.MmPerImpulse(), 8.5f);
  EXPECT_EQ(s.ChannelType(), 9);
  EXPECT_EQ(s.MeasuringRange(), 10);
  EXPECT_EQ(s.ChannelBytes(3), 11);
  EXPECT_EQ(s.SensorInterval(), 12);
  EXPECT_EQ(s.ScalingType(), 13);
  EXPECT_FLOAT_EQ(s.SignalMin(), 14.5f);
  EXPECT_FLOAT_EQ(s.SignalMax(), 15.5f);
  EXPECT_FLOAT_EQ(s.ValueMin(), 16.5f);
  EXPECT_FLOAT_EQ(s.ValueMax(), 17.5f);
  EXPECT_FLOAT_EQ(s.ScaleA(), 18.5f);
  EXPECT_FLOAT_EQ(s.ScaleB(), 19.5f);
  EXPECT_FLOAT_EQ(s.LimitMin(), 20.5f);
  EXPECT_FLOAT_EQ(s.LimitMax(), 21.5f);
  EXPECT_EQ(s.BelowAction(), 22);
  EXPECT_EQ(s.AboveAction(), 23);
  EXPECT_EQ(s.SpecialFunction(), 24);
  EXPECT_EQ(s.FactoryDefinition(), 100025);
  EXPECT_EQ(s.DocumentFile(), "T26");
}

// The falling case 0..2 for 60..-40 gives a = -100 / 2 = -50 and b = 60 - (-50) * 0 = 60. When the
// signal ends are equal, including all zero, the expected result is the identity 1, 0.
TEST(SensorScale, DerivedFromSignalAndValueRange) {
  struct Case {
    float signalMin, signalMax, valueMin, valueMax;
    float a, b;
  };
  const std::vector<Case> cases = {
      {0.0f, 1.0f, -40.0f, 60.0f, 100.0f, -40.0f},   // 0..1 V for -40..60 °C
      {4.0f, 20.0f, 0.0f, 100.0f, 6.25f, -25.0f},    // 4..20 mA for 0..100 %
      {0.0f, 2.0f, 60.0f, -40.0f, -50.0f, 60.0f},    // falling scale
      {5.0f, 5.0f, -40.0f, 60.0f, 1.0f, 0.0f},       // equal signals: identity
      {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SensorRecord s;
    Init_Sensor(s);
    s.SetSignalMin(c.signalMin);
    s.SetSignalMax(c.signalMax);
    s.SetValueMin(c.valueMin);
    s.SetValueMax(c.valueMax);
    DeriveScale(s);
    EXPECT_FLOAT_EQ(s.ScaleA(), c.a) << c.signalMin << ".." << c.signalMax;
    EXPECT_FLOAT_EQ(s.ScaleB(), c.b) << c.signalMin << ".." << c.signalMax;
  }
}

// Checks the line itself rather than fixed numbers: a and b must map 0.2 to -30 and 1.0 to 70
// within 1e-4, which allows for float rounding.
TEST(SensorScale, LineRunsThroughBothEnds) {
  const ScaleCoefficients c = ComputeScale(0.2f, 1.0f, -30.0f, 70.0f);
  EXPECT_NEAR(c.a * 0.2f + c.b, -30.0f, 1e-4f);
  EXPECT_NEAR(c.a * 1.0f + c.b, 70.0f, 1e-4f);
}

// ApplyEditorSaveRules sets the interval byte at 99 to 0xFF, zeroes the channel bytes at 95..98,
// and derives the scale. valueMin stays 0 from Init_Sensor, so 4..20 for 0..100 gives 6.25 and
// -25.
TEST(SensorEditorSave, HiddenFieldsGetWhatTheEditorStores) {
  SensorRecord s;
  Init_Sensor(s);  // interval 3, channel bytes 00 00 02 00
  s.SetSignalMin(4.0f);
  s.SetSignalMax(20.0f);
  s.SetValueMax(100.0f);
  ApplyEditorSaveRules(s);
  EXPECT_EQ(s.bytes[99], 0xFF);
  EXPECT_EQ(HexString(ByteView(s.bytes).subspan(95, 4)), "00 00 00 00");
  EXPECT_FLOAT_EQ(s.ScaleA(), 6.25f);
  EXPECT_FLOAT_EQ(s.ScaleB(), -25.0f);
}

// Protection holds only for a nonzero factory value outside master mode; -7 shows that the sign
// does not matter.
TEST(SensorEditorSave, FactoryDefinitionsAreProtectedOutsideMasterMode) {
  SensorRecord s;
  Init_Sensor(s);
  EXPECT_FALSE(IsProtectedFactoryDefinition(s, false));
  s.SetFactoryDefinition(1);
  EXPECT_TRUE(IsProtectedFactoryDefinition(s, false));
  EXPECT_FALSE(IsProtectedFactoryDefinition(s, true));
  s.SetFactoryDefinition(-7);  // any nonzero value marks it
  EXPECT_TRUE(IsProtectedFactoryDefinition(s, false));
}

// The key is the name blank-padded to 32 bytes, so "PT100" and "PT100   " give the same key.
TEST(SensorRecordFields, KeyIsTheBlankPaddedName) {
  SensorRecord s;
  Init_Sensor(s);
  s.SetName("PT100");
  EXPECT_EQ(HexString(s.Key()), HexString(Padded("PT100", 32)));
}

}  // namespace
}  // namespace kelmos
