// The configuration builder and the sensor cache it searches. Expected record images are
// written out byte by byte from the record layouts and the building rules.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "model/build_cfg.h"
#include "model/sensor_cache.h"
#include "record_test_bytes.h"
#include "base/language.h"
#include "store/record_store.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

using test::Hex;
using test::ImageBuilder;

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }
// Copies the characters byte for byte with no terminator, so a fixed-width text field is built as
// Cat(Ascii(text), Zeros(width minus text length)).
Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Takes the first part by value and appends to that copy, which lets calls nest, as in the station
// name field at offset 10 built from three pieces.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Turns a record's fixed-size byte array into Bytes so it can be compared with, and printed like,
// an ImageBuilder result.
template <std::size_t N>
Bytes Image(const std::array<std::uint8_t, N>& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

// Owns a fresh directory for one test: the constructor creates it with a unique name and the
// destructor deletes it with everything inside; copying is deleted so no two objects remove the
// same tree.
class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the trailing XXXXXX inside this writable buffer, so afterwards pattern
    // holds the name of the directory it created.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmos-cfg-XXXXXX").string();
    // When mkdtemp fails, path is left empty.
    path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure through ignored instead of throwing, so the
    // destructor never throws.
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// Reads the whole file as raw bytes; a file that cannot be opened yields empty Bytes, because its
// stream buffer gives no characters.
Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- expected images ----------------------------------------------------------------

// A module input without a sensor: byte 5 = 2, interval code 3, A = 1.0, the rest 0 but
// the supply byte.
Bytes UnassignedInput(std::uint8_t supply, Bytes scaleA = Hex("00 00 80 3F")) {
  // A 46-byte module input: bytes 1 to 3 hold channel type, measuring range and scaling type (4,
  // 1, 1 for the thermometer), byte 4 the supply, 7 to 9 interval code, E-Kanal and warm-up, 27 to
  // 34 the scale factors A and B as little-endian floats. scaleA is a parameter because a
  // sensitivity table entry can set A on an input without a sensor.
  return ImageBuilder(46)
      .At(0, Hex("00 00 00 00"))
      .At(4, {supply})
      .At(5, Hex("02 00 03"))
      .At(8, Zeros(19))
      .At(27, scaleA)
      .At(31, Zeros(15))
      .Done();
}

Bytes UnassignedInfo() {
  // A 99-byte channel description of NUL-padded text fields: name 33 bytes from 1, designation 33
  // from 34, display name 17 from 67, unit 7 from 84, a one-byte type code at 91, then decimals,
  // processing and vector partner at 92 to 94 and a float at 95.
  return ImageBuilder(99)
      .At(0, Hex("00"))
      .At(1, Cat(Ascii("---"), Zeros(30)))
      .At(34, Cat(Ascii("---"), Zeros(30)))
      .At(67, Cat(Ascii("---"), Zeros(14)))
      .At(84, Cat(Ascii("---"), Zeros(4)))
      .At(91, Ascii("-"))
      .At(92, Hex("00 00 00"))
      .At(95, Hex("CD CC CC 3D"))
      .Done();
}

// The channel description layout shifted one byte further, since the precipitation record starts
// with two bytes; 93 and 94 are decimals and processing, which the rain gauge image fills with 2
// and 10.
Bytes UnassignedPrecipitation() {
  return ImageBuilder(99)
      .At(0, Hex("00 00"))
      .At(2, Cat(Ascii("---"), Zeros(30)))
      .At(35, Cat(Ascii("---"), Zeros(30)))
      .At(68, Cat(Ascii("---"), Zeros(14)))
      .At(85, Cat(Ascii("---"), Zeros(4)))
      .At(92, Ascii("-"))
      .At(93, Hex("00 09"))
      .At(95, Hex("CD CC CC 3D"))
      .Done();
}

// ---- fixture ------------------------------------------------------------------------

SensorRecord MakeSensor(std::string_view name) {
  // Init_Sensor supplies every field's default before the name is set, so the helpers below only
  // set what the expected images depend on.
  SensorRecord s;
  Init_Sensor(s);
  s.SetName(name);
  return s;
}

// Each value set here reappears in the expected precipitation record of SmallStation, e.g. 0.2 mm
// per impulse as CD CC 4C 3E at offset 95.
SensorRecord RainGauge() {
  SensorRecord s = MakeSensor("Regenmelder");
  s.SetDesignation("Niederschlag Wippe");
  s.SetUnit("mm");
  s.SetPcTypeCode("N");
  s.SetDecimals(2);
  s.SetProcessing(10);
  s.SetMmPerImpulse(0.2f);
  return s;
}

// The values reappear in ThermometerInput and ThermometerInfo as little-endian floats: value range
// -40 and 60 as 00 00 20 C2 and 00 00 70 42, scale A 100 and B -40 as 00 00 C8 42 and 00 00 20 C2,
// limits -30 and 50 as 00 00 F0 C1 and 00 00 48 42, mm per impulse 0.5 as 00 00 00 3F.
SensorRecord Thermometer() {
  SensorRecord s = MakeSensor("Temp");
  s.SetDesignation("Lufttemperatur");
  s.SetUnit("°C");
  s.SetPcTypeCode("T");
  s.SetDecimals(1);
  s.SetProcessing(1);
  s.SetMmPerImpulse(0.5f);
  s.SetChannelType(4);
  s.SetMeasuringRange(1);
  s.SetScalingType(1);
  s.SetSignalMin(0.0f);
  s.SetSignalMax(1.0f);
  s.SetValueMin(-40.0f);
  s.SetValueMax(60.0f);
  s.SetScaleA(100.0f);
  s.SetScaleB(-40.0f);
  s.SetLimitMin(-30.0f);
  s.SetLimitMax(50.0f);
  s.SetBelowAction(1);
  s.SetAboveAction(0);
  s.SetSpecialFunction(1);
  return s;
}

// Each test gets a defaulted station, an empty sensor cache and a temporary directory for
// Station.DAT; out persists across Build calls within a test, so a loop must reset it or check
// only bytes every build rewrites.
class BuildCfg : public ::testing::Test {
 protected:
  void SetUp() override { Init_Station(station, env.base.clock); }

  // A null language makes the builder use its built-in texts, such as the German message checked
  // in MissingSensorIsReportedInEachPassAndBuiltUnassigned.
  void Build(const Language* language = nullptr) {
    Build_CFG_Records(CfgBuildContext{env.rt, sensors, language, dir.path}, station, out);
  }
  // Message boxes the builder raises are captured by the scripted UI instead of shown; error lines
  // land in debugLines.
  std::vector<MessageRequest>& messages() { return env.ui.messages; }
  std::vector<std::string>& debugLines() { return env.base.debugLines; }

  test::ScriptedRuntime env;
  TempDir dir;
  SensorCache sensors;
  StationRecord station;
  CfgRecordSet out;
};

// ---- a station without sensors --------------------------------------------------------

TEST_F(BuildCfg, StationWithoutSensorsBuildsUnassignedRecords) {
  // With only defaults nothing is assigned, so each of the 2 × 12 inputs, the precipitation record
  // and all 34 descriptions must equal the unassigned images.
  Build();
  for (int m = 1; m <= 2; ++m) {
    for (int c = 1; c <= 12; ++c) {
      EXPECT_EQ(HexString(Image(out.Module(m).Input(c).bytes)), HexString(UnassignedInput(1)))
          << "module " << m << " input " << c;
    }
  }
  EXPECT_EQ(HexString(Image(out.precipitation.bytes)), HexString(UnassignedPrecipitation()));
  for (int k = 1; k <= 34; ++k) {
    EXPECT_EQ(HexString(Image(out.ChannelInfo(k).bytes)), HexString(UnassignedInfo())) << "channel " << k;
  }
  // Virtual records of undefined channels are all zeros, unlike descriptions, which carry "---".
  for (const CfgVirtual& v : out.virtuals) EXPECT_EQ(Image(v.bytes), Zeros(155));
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(debugLines().empty());
}

TEST_F(BuildCfg, SupplyByteIsZeroOnlyUnderSolarOperationWithSolarPlus) {
  // One assigned input shows the supply byte follows the station setting for assigned and
  // unassigned inputs alike.
  sensors.Append(Thermometer());
  station.SetSensorName(2, "Temp");
  struct Case {
    std::uint8_t mode, solarPlus, supply;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {2, 1, 1}, {4, 1, 1}};
  for (const Case& c : cases) {
    station.SetOperatingMode(c.mode);
    station.SetSolarPlus(c.solarPlus);
    // Reset so each case's images come only from its own build.
    out = CfgRecordSet{};
    Build();
    for (int m = 1; m <= 2; ++m) {
      for (int input = 1; input <= 12; ++input) {
        EXPECT_EQ(out.Module(m).Input(input).bytes[4], c.supply)
            << "mode " << int{c.mode} << " Solar Plus " << int{c.solarPlus} << " module " << m << " input " << input;
      }
    }
  }
}

// ---- a small station with two sensors -----------------------------------------------

class SmallStation : public BuildCfg {
 protected:
  void SetUp() override {
    // Must run first: Init_Station would otherwise overwrite the fields set below.
    BuildCfg::SetUp();
    sensors.Append(RainGauge());
    sensors.Append(Thermometer());
    SetStationFields();
    SetChannels();
    SetVirtualChannels();
  }

  // Each setter maps to a place in ExpectedStation, e.g. station number 1234 to D2 04 at offset 8,
  // last configuration time 40000.0 to the double 00 00 00 00 00 88 E3 40 at 0, rain start reset
  // 1440 to A0 05 at 54.
  void SetStationFields() {
    station.SetName("Wetterstation Süd");
    station.SetStationNumber(1234);
    station.SetLastConfigTime(40000.0);
    station.SetTimeHandling(1);
    // 258 is 0x0102, so the station image holds 02 at offset 44.
    station.SetCom1Baud(258);  // only the low byte travels
    station.SetCom1Handshake(1);
    station.SetCom2Baud(0);
    station.SetOperatingMode(1);
    station.SetSolarPlus(1);
    station.SetSolarPlusCapable(1);
    station.SetRelayMode(1);
    station.SetSwitchInterval(9);
    station.SetSwitchOnHour(6);
    station.SetSwitchOnMinutes(30);
    station.SetRunOnMinutes(5);
    station.SetRainStartAlarm(1);
    station.SetRainStartReset(1440);
    station.SetRainEndAlarm(1);
    station.SetRainEndDelay(60);
    station.SetAmountAlarm1(1);
    station.SetAmount1(2.5f);
    station.SetPeriod1(30);
    station.SetReset1(120);
    station.SetAmountAlarm2(0);
    station.SetAmount2(0.1f);
    station.SetPeriod2(10);
    station.SetReset2(10);
    station.SetAlarmSystem(1);
    station.SetLoggerCode("K7X2Q");
    station.SetSwitchOnPause(5);
    station.SetAlarmMaxConnectTime(60);
    station.SetAlarmConnectPause(5);
    station.SetAlarmMaxRedial(3);
    station.SetAlarmCommandPause(1);
    station.SetAlarmDialPause(30);
    station.SetAlarmModemReset("ATZ");
    station.SetAlarmModemInit(1, "AT Q0 E1");
    station.SetAlarmModemInit(2, "AT S0=0 &D0");
    station.SetAlarmModemInit(3, "AT &K0 \\N3");
    station.SetAlarmDialCommand("ATDT");
    station.SetAlarmPhone1("01712345678");
    station.SetAlarmPhone2("");
    station.SetStationType(1);
    station.SetMeanInterval(7);
    station.SetStoreExtremes(1);
  }

  void SetChannels() {
    station.SetSensorName(0, "Regenmelder");
    station.SetLcdName(0, "Regen");
    station.SetSingleValues(1);
    // Module I, A 2: no E-Kanal, so its permanent warm-up is not sent.
    station.SetSensorName(2, "Temp");
    station.SetLcdName(2, "T2m");
    station.SetIntervalCode(2, 4);
    station.SetExtraChannel(2, 0);
    station.SetWarmUp(2, 255);
    station.SetVectorPartner(2, 3);
    // Module II, A 3: a pyranometer sensitivity replaces the sensor's scaling.
    station.SetSensorName(15, "Temp");
    station.SetLcdName(15, "T5cm");
    station.SetIntervalCode(15, 5);
    station.SetExtraChannel(15, 2);
    station.SetWarmUp(15, 10);
    station.SetVectorPartner(15, 30);  // above 24: none
    station.SetEmkTable(11, 12.5f);
    // Module II, A 1 without a sensor but with a sensitivity; its E-Kanal is not sent.
    station.SetEmkTable(9, 50.0f);
    station.SetExtraChannel(13, 1);
    station.SetWarmUp(13, 20);
  }

  // Virtual channel v is described by ChannelInfo(25 + v) and built into out.virtuals[v]; its
  // short name becomes the display name.
  void SetVirtualChannels() {
    station.SetVirtualName(0, "Taupunkt");
    station.SetVirtualDesignation(0, "Taupunkt");
    station.SetVirtualShortName(0, "TP");
    station.SetVirtualUnit(0, "°C");
    station.SetVirtualPcTypeCode(0, "D");
    station.SetVirtualDecimals(0, 1);
    station.SetVirtualProcessing(0, 1);
    // Operand sensors 15 and 2, constant 1.5 and formula code 0 land at offsets 0, 1, 5 and 25 of
    // the virtual record as 0F, 02, 00 00 C0 3F and 00.
    VirtualFormula formula;
    formula.SetOperandSensor(0, 15);
    formula.SetOperandSensor(1, 2);
    formula.SetConstant(0, 1.5f);
    formula.SetFormulaCode(0);
    formula.SetFreeFormula("#0-#1");
    // Offset 26 starts the free formula text; "#0-#1" has its NUL at 26 + 5, so these two bytes
    // lie beyond it.
    formula.bytes[26 + 6] = 'Z';  // leftovers after the NUL are not sent
    formula.bytes[26 + 7] = 'Z';
    station.SetVirtualFormula(0, formula);

    // Named "---": not defined, whatever its formula holds.
    station.SetVirtualName(1, "---");
    // Fields other than the name do not make this channel defined: its record stays zero and its
    // description unassigned.
    station.SetVirtualShortName(1, "X");
    VirtualFormula stale;
    stale.SetOperandSensor(0, 5);
    stale.SetFormulaCode(2);
    stale.SetFreeFormula("#0");
    station.SetVirtualFormula(1, stale);
  }

  // Expected image of an input carrying Thermometer(); between the two inputs checked only
  // interval code, E-Kanal and warm-up (bytes 7 to 9) and the scale factors (27 to 34) differ.
  static Bytes ThermometerInput(Bytes intervalExtraWarmUp, Bytes scaleAB) {
    return ImageBuilder(46)
        .At(0, Hex("01 04 01 01"))
        .At(4, Hex("00"))  // solar operation with Solar Plus
        .At(5, Hex("02 00"))
        .At(7, intervalExtraWarmUp)
        .At(10, Hex("01"))
        .At(11, Hex("00 00 00 00  00 00 80 3F  00 00 20 C2  00 00 70 42"))
        .At(27, scaleAB)
        .At(35, Hex("00 00 F0 C1  00 00 48 42"))
        .At(43, Hex("01 00 01"))
        .Done();
  }

  // The unit °C is expected as the two bytes B0 43; display name and vector partner vary per
  // channel.
  static Bytes ThermometerInfo(std::string_view display, std::uint8_t partner) {
    return ImageBuilder(99)
        .At(0, Hex("01"))
        .At(1, Cat(Ascii("Temp"), Zeros(29)))
        .At(34, Cat(Ascii("Lufttemperatur"), Zeros(19)))
        .At(67, Cat(Ascii(display), Zeros(17 - display.size())))
        .At(84, Cat(Hex("B0 43"), Zeros(5)))
        .At(91, Ascii("T"))
        .At(92, Cat(Hex("01 01"), {partner}))
        .At(95, Hex("00 00 00 3F"))
        .Done();
  }

  // The name "Wetterstation Süd" is expected with ü as the single byte FC. Switch interval 9
  // appears as 25 hours at 49, station type 1 as code 2 at 293 and mean interval 7 as 60 minutes
  // at 296, per the tables in StationCodesFromTheirTables.
  static Bytes ExpectedStation() {
    return ImageBuilder(298)
        .At(0, Hex("00 00 00 00 00 88 E3 40"))
        .At(8, Hex("D2 04"))
        .At(10, Cat(Cat(Ascii("Wetterstation S"), Hex("FC")), Cat(Ascii("d"), Zeros(16))))
        .At(43, Hex("01 02 01 00 01 01 19 06 1E 05 01"))
        .At(54, Hex("A0 05"))
        .At(56, Hex("01 3C 00"))
        .At(59, Hex("01 00 00 20 40 1E 00 78 00"))
        .At(68, Hex("00 CD CC CC 3D 0A 00 0A 00"))
        .At(77, Hex("01"))
        .At(78, Ascii("K7X2Q"))
        .At(83, Hex("01 01 05 3C 05 03 01 1E"))
        .At(91, Cat(Ascii("ATZ"), Zeros(29)))
        .At(123, Cat(Ascii("AT Q0 E1"), Zeros(24)))
        .At(155, Cat(Ascii("AT S0=0 &D0"), Zeros(21)))
        .At(187, Cat(Ascii("AT &K0 \\N3"), Zeros(22)))
        .At(219, Cat(Ascii("ATDT"), Zeros(28)))
        .At(251, Cat(Ascii("01712345678"), Zeros(10)))
        .At(272, Zeros(21))
        .At(293, Hex("02 14 00 3C 01"))
        .Done();
  }
};

TEST_F(SmallStation, ModuleInputs) {
  Build();
  // Module I, A 2: the sensor's own scaling, E-Kanal 0 so warm-up 0 despite 255.
  EXPECT_EQ(HexString(Image(out.Module(1).Input(2).bytes)),
            HexString(ThermometerInput(Hex("04 00 00"), Hex("00 00 C8 42  00 00 20 C2"))));
  // Module II, A 3 with sensitivity 12.5 mV: A = 1000 / 12.5 = 80, B = 0.
  EXPECT_EQ(HexString(Image(out.Module(2).Input(3).bytes)),
            HexString(ThermometerInput(Hex("05 02 0A"), Hex("00 00 A0 42  00 00 00 00"))));
  // Module II, A 1 has no sensor but entry 9 = 50 mV: A = 20; the E-Kanal is not sent.
  EXPECT_EQ(HexString(Image(out.Module(2).Input(1).bytes)), HexString(UnassignedInput(0, Hex("00 00 A0 41"))));
  // Digital inputs never use the table (module I, D 1 is not entry 9).
  EXPECT_EQ(HexString(Image(out.Module(1).Input(9).bytes)), HexString(UnassignedInput(0)));
  EXPECT_EQ(HexString(Image(out.Module(1).Input(1).bytes)), HexString(UnassignedInput(0)));
}

TEST_F(SmallStation, PrecipitationAndChannelDescriptions) {
  Build();
  // Name and designation start at 2 and 35, one byte later than in a channel description.
  const Bytes precipitation = ImageBuilder(99)
                                  .At(0, Hex("01 01"))
                                  .At(2, Cat(Ascii("Regenmelder"), Zeros(22)))
                                  .At(35, Cat(Ascii("Niederschlag Wippe"), Zeros(15)))
                                  .At(68, Cat(Ascii("Regen"), Zeros(12)))
                                  .At(85, Cat(Ascii("mm"), Zeros(5)))
                                  .At(92, Ascii("N"))
                                  .At(93, Hex("02 0A"))
                                  .At(95, Hex("CD CC 4C 3E"))
                                  .Done();
  EXPECT_EQ(HexString(Image(out.precipitation.bytes)), HexString(precipitation));
  EXPECT_EQ(HexString(Image(out.ChannelInfo(2).bytes)), HexString(ThermometerInfo("T2m", 3)));
  EXPECT_EQ(HexString(Image(out.ChannelInfo(15).bytes)), HexString(ThermometerInfo("T5cm", 0)));
  EXPECT_EQ(HexString(Image(out.ChannelInfo(1).bytes)), HexString(UnassignedInfo()));

  const Bytes dewPoint = ImageBuilder(99)
                             .At(0, Hex("01"))
                             .At(1, Cat(Ascii("Taupunkt"), Zeros(25)))
                             .At(34, Cat(Ascii("Taupunkt"), Zeros(25)))
                             .At(67, Cat(Ascii("TP"), Zeros(15)))
                             .At(84, Cat(Hex("B0 43"), Zeros(5)))
                             .At(91, Ascii("D"))
                             .At(92, Hex("01 01 00"))
                             .At(95, Hex("CD CC CC 3D"))
                             .Done();
  // Virtual channel 0 is description 25, with display name "TP" from its short name and partner
  // byte 0.
  EXPECT_EQ(HexString(Image(out.ChannelInfo(25).bytes)), HexString(dewPoint));
  EXPECT_EQ(HexString(Image(out.ChannelInfo(26).bytes)), HexString(UnassignedInfo()));  // "---"
  EXPECT_EQ(HexString(Image(out.ChannelInfo(27).bytes)), HexString(UnassignedInfo()));  // blank
  EXPECT_TRUE(messages().empty());
}

TEST_F(SmallStation, VirtualChannelRecords) {
  Build();
  // Operands occupy 0 to 4 and constants start at 5; the 'Z' bytes written after the formula's NUL
  // are absent.
  const Bytes dewPoint = ImageBuilder(155)
                             .At(0, Hex("0F 02 00 00 00"))
                             .At(5, Hex("00 00 C0 3F"))
                             .At(9, Zeros(16))
                             .At(25, Hex("00"))
                             .At(26, Cat(Ascii("#0-#1"), Zeros(124)))
                             .Done();
  EXPECT_EQ(HexString(Image(out.virtuals[0].bytes)), HexString(dewPoint));
  EXPECT_EQ(Image(out.virtuals[1].bytes), Zeros(155));  // named "---"
  EXPECT_EQ(Image(out.virtuals[2].bytes), Zeros(155));
}

TEST_F(SmallStation, StationRecordAndStationDat) {
  Build();
  EXPECT_EQ(HexString(Image(out.station.bytes)), HexString(ExpectedStation()));
  // The same 298 bytes are written to Station.DAT in the context's directory.
  EXPECT_EQ(HexString(ReadFile(dir.path / "Station.DAT")), HexString(ExpectedStation()));
  EXPECT_EQ(Image(out.identity.bytes), Zeros(128));  // the identity is not built
  EXPECT_TRUE(debugLines().empty());
}

TEST_F(SmallStation, StationDatIsWrittenFromItsFirstByte) {
  // An existing longer file: the station record overwrites its start and the file is not
  // truncated, leaving the last two EE bytes.
  std::ofstream(dir.path / "Station.DAT", std::ios::binary) << std::string(300, '\xEE');
  Build();
  EXPECT_EQ(HexString(ReadFile(dir.path / "Station.DAT")), HexString(Cat(ExpectedStation(), Hex("EE EE"))));
}

TEST_F(SmallStation, UnwritableStationDatIsLoggedAndTheRecordsStillBuilt) {
  // The path now names a directory that does not exist, so opening Station.DAT fails.
  dir.path /= "missing-directory";
  Build();
  // The failure is one debug line naming Build_CFG_Records; the in-memory record is still
  // complete.
  EXPECT_EQ(debugLines(), std::vector<std::string>{"***  Runtime Error : 75 in KELMOS_Cmd   procedure: Build_CFG_Records"});
  EXPECT_EQ(HexString(Image(out.station.bytes)), HexString(ExpectedStation()));
}

// Three table lookups: station type 1 gives code 2 and every other type tried gives 10; the switch
// interval index gives hours (5 → 6, 8 → 24, 9 → 25); the mean interval index gives minutes (2 →
// 5, 7 → 60).
TEST_F(BuildCfg, StationCodesFromTheirTables) {
  struct Case {
    std::int32_t stationType;
    std::uint8_t switchInterval, meanInterval;
    std::uint8_t typeCode, hours, minutes;
  } cases[] = {
      {0, 0, 0, 10, 0, 1},  {1, 1, 1, 2, 1, 2},   {2, 4, 2, 10, 4, 5},   {1, 5, 3, 2, 6, 10},
      {0, 7, 4, 10, 12, 15}, {0, 8, 6, 10, 24, 30}, {0, 9, 7, 10, 25, 60}, {5, 6, 5, 10, 8, 20},
  };
  for (const Case& c : cases) {
    station.SetStationType(c.stationType);
    station.SetSwitchInterval(c.switchInterval);
    station.SetMeanInterval(c.meanInterval);
    Build();
    // out is not reset between cases; these bytes are rewritten by each build.
    EXPECT_EQ(out.station.bytes[293], c.typeCode) << "station type " << c.stationType;
    EXPECT_EQ(out.station.bytes[49], c.hours) << "switch interval " << int{c.switchInterval};
    EXPECT_EQ(out.station.bytes[296], c.minutes) << "mean interval " << int{c.meanInterval};
  }
  EXPECT_TRUE(debugLines().empty());
}

TEST_F(BuildCfg, IndexBeyondATableIsLoggedAndTheRestBuilt) {
  // Index 10 lies past the switch-interval table, whose last index tested is 9.
  station.SetSwitchInterval(10);
  station.SetStoreExtremes(1);
  Build();
  EXPECT_EQ(debugLines(), std::vector<std::string>{"***  Runtime Error : 9 in KELMOS_Cmd   procedure: Build_CFG_Records"});
  // The failed lookup leaves byte 49 at 0 and logs one line, while later fields such as store
  // extremes at 297 are still filled.
  EXPECT_EQ(out.station.bytes[49], 0);
  EXPECT_EQ(out.station.bytes[294], 20);
  EXPECT_EQ(out.station.bytes[297], 1);
}

// ---- missing sensors ----------------------------------------------------------------

TEST_F(BuildCfg, MissingSensorIsReportedInEachPassAndBuiltUnassigned) {
  // Lookup compares names exactly: "TEMP" does not find "Temp" and is reported like a deleted
  // sensor, while "---" and blanks mean nothing assigned and raise no message.
  sensors.Append(Thermometer());
  station.SetSensorName(0, "Weg");   // deleted meanwhile
  station.SetSensorName(5, "TEMP");  // letter case differs from "Temp"
  station.SetSensorName(7, "---");   // nothing assigned: no message
  station.SetSensorName(8, "   ");
  Build();
  // Channel 5 twice (module pass, description pass), channel 0 once.
  ASSERT_EQ(messages().size(), 3u);
  // Each report is a message with caption KELMOS_Cmd, a stop icon and an OK button.
  for (const MessageRequest& m : messages()) {
    EXPECT_EQ(m.caption, "KELMOS_Cmd");
    EXPECT_EQ(m.text, "Es wurde zwischenzeitlich ein Sensor in der Datenbank gelöscht!\r\n");
    EXPECT_EQ(m.icon, MsgIcon::Stop);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
  }
  EXPECT_EQ(HexString(Image(out.Module(1).Input(5).bytes)), HexString(UnassignedInput(1)));
  EXPECT_EQ(HexString(Image(out.ChannelInfo(5).bytes)), HexString(UnassignedInfo()));
  EXPECT_EQ(HexString(Image(out.precipitation.bytes)), HexString(UnassignedPrecipitation()));
}

TEST_F(BuildCfg, MissingSensorMessageInAnotherLanguage) {
  // In the language file '_' becomes a blank and '|' a line break, and a CR LF is appended, so
  // msgText_23 yields "Sensor deleted\r\nmeanwhile\r\n".
  std::ofstream(dir.path / "TESTLANG.INI") << "[MLSTATION]\nmsgText_23=Sensor_deleted|meanwhile\n";
  Language language(dir.path, dir.path);
  language.SetCurrent("TESTLANG");
  station.SetSensorName(0, "Weg");
  Build(&language);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Sensor deleted\r\nmeanwhile\r\n");
}

// ---- the sensor cache ---------------------------------------------------------------

Bytes NulPaddedSensor(std::string_view name, std::string_view designation) {
  // Builds a sensor whose 32-byte name field is NUL-padded rather than blank-padded, by writing
  // the raw name over zeros after the setters ran.
  SensorRecord s = MakeSensor("");
  s.SetDesignation(designation);
  std::fill_n(s.bytes.begin(), 32, std::uint8_t{0});
  std::copy(name.begin(), name.end(), s.bytes.begin());
  return Image(s.bytes);
}

class SensorCacheLoad : public ::testing::Test {
 protected:
  // store is built from env, dir and client in the initializer list, which works because those
  // members are declared before it.
  SensorCacheLoad() : store(env.rt, client, false, dir.path.string(), false) {
    TDS_SetFileNames(store);
    int mode = 0;
    int error = 0;
    // The store is opened before any test calls Put or Load_All_Sensors; mode and error are passed
    // by reference and not checked here.
    TDS_OpenClose(store, mode, error);
  }
  // Puts a raw record image into the in-memory sensor file that the store reads.
  void Put(const Bytes& record) { client.Put(kSensorFileName, record); }

  test::ScriptedRuntime env;
  TempDir dir;
  test::MemoryStoreClient client;
  RecordStore store;
  SensorCache cache;
};

TEST_F(SensorCacheLoad, ReadsAllInKeyOrderWithNamesRepaddedWithBlanks) {
  Put(NulPaddedSensor("Temp", "Lufttemperatur"));
  // The explicit length keeps the two leading NULs, which make this key sort before "Temp" and
  // "Wind".
  Put(NulPaddedSensor(std::string_view("\0\0Regen", 7), "Wippe"));  // leading NULs sort first
  Put(Image(MakeSensor("Wind").bytes));
  Load_All_Sensors(store, cache);
  ASSERT_EQ(cache.Count(), 3u);
  // Entries are numbered from 1; the loaded name field is "Regen" blank-padded to 32, so the NULs
  // are not kept.
  EXPECT_EQ(Bytes(cache.Entry(1).bytes.begin(), cache.Entry(1).bytes.begin() + 32), test::Padded("Regen", 32));
  EXPECT_EQ(Bytes(cache.Entry(2).bytes.begin(), cache.Entry(2).bytes.begin() + 32), test::Padded("Temp", 32));
  EXPECT_EQ(cache.Entry(2).Designation(), "Lufttemperatur");  // the rest of the record is kept
  EXPECT_EQ(cache.Entry(3).Name(), "Wind");

  // A station's blank-padded name now finds the NUL-padded definition; case matters.
  EXPECT_EQ(cache.Find(test::Padded("Temp", 32)), &cache.Entry(2));
  // A name differing only in letter case finds nothing.
  EXPECT_EQ(cache.Find(test::Padded("temp", 32)), nullptr);

  // The count stays 3 rather than growing to 6.
  Load_All_Sensors(store, cache);  // loading again starts from an empty cache
  EXPECT_EQ(cache.Count(), 3u);
}

// The builder finds a definition stored NUL-padded through a station name set by a setter, so no
// missing-sensor message appears.
TEST_F(SensorCacheLoad, BuilderFindsANulPaddedDefinition) {
  Put(NulPaddedSensor("Temp", "Lufttemperatur"));
  Load_All_Sensors(store, cache);
  StationRecord station;
  Init_Station(station, env.base.clock);
  station.SetSensorName(4, "Temp");
  CfgRecordSet out;
  Build_CFG_Records(CfgBuildContext{env.rt, cache, nullptr, dir.path}, station, out);
  EXPECT_TRUE(env.ui.messages.empty());
  EXPECT_EQ(out.ChannelInfo(4).InUse(), 1);
  EXPECT_EQ(out.ChannelInfo(4).Designation(), "Lufttemperatur");
}

TEST_F(SensorCacheLoad, HoldsAtMost2048Definitions) {
  for (int i = 0; i < 2050; ++i) {
    char name[16];
    // Zero-padded numbers make key order equal numeric order, so the 2048 kept are S0000 to S2047
    // and the last two are dropped.
    std::snprintf(name, sizeof name, "S%04d", i);
    Put(Image(MakeSensor(name).bytes));
  }
  Load_All_Sensors(store, cache);
  ASSERT_EQ(cache.Count(), 2048u);
  EXPECT_EQ(cache.Entry(1).Name(), "S0000");
  EXPECT_EQ(cache.Entry(2048).Name(), "S2047");
  // Append refuses a further entry with false and leaves the count unchanged.
  EXPECT_FALSE(cache.Append(MakeSensor("Extra")));
  EXPECT_EQ(cache.Count(), 2048u);
}

TEST_F(SensorCacheLoad, EmptyFileGivesAnEmptyCache) {
  // The stale entry shows loading clears the cache even when the file has no records.
  cache.Append(MakeSensor("Stale"));
  Load_All_Sensors(store, cache);
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_TRUE(env.base.debugLines.empty());
}

}  // namespace
}  // namespace kelmos
