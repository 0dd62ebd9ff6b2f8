// The rebuild of a station and its sensor definitions from a logger's configuration
// records. The logger's records are written byte by byte from the record layouts; the
// expected station fields and sensor images are written out by hand.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/rebuild.h"
#include "record_test_bytes.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

using test::Hex;
using test::ImageBuilder;
using test::Padded;

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }
// Copies the text bytes as they are, with no terminator.
Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }
// A zero-terminated text field: the bytes, then zeros to the width.
Bytes Zt(const Bytes& text, std::size_t width) {
  Bytes field = text;
  field.resize(width, 0);
  return field;
}
Bytes Zt(std::string_view text, std::size_t width) { return Zt(Ascii(text), width); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
template <std::size_t N>
void Place(std::array<std::uint8_t, N>& record, std::size_t at, const Bytes& bytes) {
  // The assertion fails the test and returns from Place only, leaving the record as it was, if the
  // bytes would run past its end.
  ASSERT_LE(at + bytes.size(), N);
  std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}
// n bytes of a record from offset at; empty when the record is shorter.
template <class Record>
Bytes Slice(const Record& record, std::size_t at, std::size_t n) {
  // An empty result makes a comparison with expected bytes fail instead of reading past the
  // record.
  if (record.size() < at + n) return {};
  return Bytes(record.begin() + static_cast<std::ptrdiff_t>(at), record.begin() + static_cast<std::ptrdiff_t>(at + n));
}

const Bytes kDegreeC = Hex("B0 43");  // "°C" in Windows-1252

// ---- logger records ------------------------------------------------------------------

Bytes UnassignedInput() {
  // The 46-byte slot of an unused input: byte 0 is 0, where an input in use has 1.
  return ImageBuilder(46)
      .At(0, Hex("00 00 00 00 01 02 00 03 00 00 00"))
      .At(11, Zeros(16))
      .At(27, Hex("00 00 80 3F"))
      .At(31, Zeros(15))
      .Done();
}

Bytes UnassignedInfo() {
  // A 99-byte channel description with in-use byte 0 and every text "---"; its texts are
  // zero-terminated, unlike the blank-padded fields of station and sensor records.
  return ImageBuilder(99)
      .At(0, Hex("00"))
      .At(1, Zt("---", 33))
      .At(34, Zt("---", 33))
      .At(67, Zt("---", 17))
      .At(84, Zt("---", 7))
      .At(91, Ascii("-"))
      .At(92, Hex("00 00 00"))
      .At(95, Hex("CD CC CC 3D"))
      .Done();
}

Bytes UnassignedPrecipitation() {
  // Same fields as a channel description, but with a two-byte head the texts start one byte later
  // and the decimals block is two bytes, so the last field lands at 95 in both.
  return ImageBuilder(99)
      .At(0, Hex("00 00"))
      .At(2, Zt("---", 33))
      .At(35, Zt("---", 33))
      .At(68, Zt("---", 17))
      .At(85, Zt("---", 7))
      .At(92, Ascii("-"))
      .At(93, Hex("00 09"))
      .At(95, Hex("CD CC CC 3D"))
      .Done();
}

Bytes Identity(std::string_view type, std::string_view serial, const Bytes& firmwareDate) {
  // A 128-byte identity record: type identifier, serial number, eight-byte firmware date and a
  // zero tail.
  return ImageBuilder(128)
      .At(0, Zt(type, 17))
      .At(17, Zt(serial, 13))
      .At(30, firmwareDate)
      .At(38, Zeros(90))
      .Done();
}
const Bytes kDate2010_01_01 = Hex("00 00 00 00 60 9E E3 40");  // 40179.0
// Half a day before kDate2010_01_01; the capability test below gets 0 for this date and 1 for the
// other.
const Bytes kDate2009_12_31 = Hex("00 00 00 00 50 9E E3 40");  // 40178.5, noon

Bytes StationConfig(std::uint8_t switchHours = 12, std::uint8_t meanMinutes = 30) {
  // A 298-byte station configuration record; the switch interval hours at byte 49 and the mean
  // interval minutes at byte 296 are parameters, so tests can check how they are found in their
  // tables.
  return ImageBuilder(298)
      .At(0, Hex("00 00 00 00 F0 EF E5 40"))  // 44927.5
      .At(8, Hex("D2 04"))                    // 1234
      .At(10, Zt(" Wetterwarte Nord ", 33))
      .At(43, Hex("01 02 01 00 03 01"))  // clock handling, COM1 baud, handshake, COM2 baud, mode, relay
      .At(49, {switchHours})
      .At(50, Hex("06 0F 05 01"))  // switch-on hour, duration, run-on, rain-start alarm
      .At(54, Hex("1E 00"))        // rain-start reset 30
      .At(56, Hex("01 78 00"))     // rain-end alarm, delay 120
      .At(59, Hex("01 00 00 20 40"))        // amount alarm 1, 2.5 mm
      .At(64, Hex("3C 00 A0 05"))           // period 60, reset 1440
      .At(68, Hex("00 00 00 20 41"))        // amount alarm 2 off, 10 mm
      .At(73, Hex("D0 02 0A 00"))           // period 720, reset 10
      .At(77, Hex("01"))                    // alarm system
      .At(78, Ascii("KM-17"))               // logger code
      .At(83, Hex("00 01 14 5A 07 04 02 2D"))  // capable (ignored), Solar Plus, pauses, redials
      .At(91, Zt("ATZ0", 32))
      .At(123, Zt(" AT E0", 32))
      .At(155, Zt("AT&F", 32))
      .At(187, Zt("", 32))
      .At(219, Zt("ATDP", 32))
      .At(251, Zt("0301234567", 21))
      .At(272, Zt("", 21))
      .At(293, Hex("0A 15 07"))
      .At(296, {meanMinutes, 0x00})
      .Done();
}

// A logger with nothing assigned: every record as the configuration builder sends it for
// an empty station.
CfgRecordSet EmptyLogger() {
  CfgRecordSet set;
  Place(set.identity.bytes, 0, Identity("00.48213.100000", "K0000001", kDate2010_01_01));
  Place(set.station.bytes, 0, StationConfig());
  Place(set.precipitation.bytes, 0, UnassignedPrecipitation());
  for (auto& info : set.channelInfos) Place(info.bytes, 0, UnassignedInfo());
  for (auto& module : set.modules) {
    // Each of the two input modules holds twelve 46-byte slots, one per channel, all unused here.
    for (std::size_t c = 0; c < 12; ++c) Place(module.bytes, c * 46, UnassignedInput());
  }
  return set;
}

void SetInput(CfgRecordSet& set, int k, const Bytes& input) {
  // Channels 1 to 12 are on module 1 and 13 to 24 on module 2; for example k = 15 gives m = 2, c =
  // 3 and offset 92.
  const int m = k <= 12 ? 1 : 2;
  const auto c = static_cast<std::size_t>(k - (m - 1) * 12);
  Place(set.Module(m).bytes, (c - 1) * 46, input);
}

Bytes Info(std::uint8_t inUse, std::string_view name, std::string_view designation, const Bytes& display,
           const Bytes& unit, char letter, const Bytes& decimalsProcessingPartner, const Bytes& mmPerImpulse) {
  // The three bytes at 92 hold decimals, processing and the vector partner, as the tests read them
  // back from the station.
  return ImageBuilder(99)
      .At(0, {inUse})
      .At(1, Zt(name, 33))
      .At(34, Zt(designation, 33))
      .At(67, Zt(display, 17))
      .At(84, Zt(unit, 7))
      .At(91, {static_cast<std::uint8_t>(letter)})
      .At(92, decimalsProcessingPartner)
      .At(95, mmPerImpulse)
      .Done();
}

// An input in use with a sensor: type, range, decimals and supply, interval, E-Kanal,
// warm-up, scaling type, the eight singles and the three action bytes.
Bytes UsedInput(const Bytes& bytes1to4, const Bytes& bytes7to10, const Bytes& singles, const Bytes& actions) {
  // Bytes 5 and 6 are fixed at 02 00; they reappear in the sensor record after input bytes 3 and
  // 4.
  return ImageBuilder(46)
      .At(0, Hex("01"))
      .At(1, bytes1to4)
      .At(5, Hex("02 00"))
      .At(7, bytes7to10)
      .At(11, singles)
      .At(43, actions)
      .Done();
}

// Channel 1: an air temperature sensor, signal 0..1 for -40..60 °C.
Bytes TempInfo() {
  return Info(1, "Temp 2m", "Lufttemperatur", Ascii("LT"), kDegreeC, 'T', Hex("01 01 00"), Hex("00 00 00 3F"));
}
Bytes TempInput() {
  // Bytes 7 to 10 give interval 4, E-Kanal 2, warm-up 10 and scaling type 1, the values the
  // used-channel test reads back from the station.
  return UsedInput(Hex("01 02 02 00"), Hex("04 02 0A 01"),
                   Cat(Hex("00 00 00 00  00 00 80 3F  00 00 20 C2  00 00 70 42"),
                       Hex("00 00 C8 42  00 00 20 C2  00 00 F0 C1  00 00 48 42")),
                   Hex("01 00 01"));
}
// The sensor definition rebuilt from channel 1, written out from the sensor layout.
Bytes ExpectedTempSensor() {
  // Texts are blank-padded from the zero-terminated logger fields, and the two-byte unit gets four
  // blanks to fill its six bytes.
  return ImageBuilder(160)
      .At(0, Padded("Temp 2m", 32))
      .At(32, Padded("Lufttemperatur", 32))
      .At(64, Padded("LT", 16))
      .At(80, Cat(kDegreeC, Hex("20 20 20 20")))
      .At(86, Ascii("T"))
      .At(87, Hex("01 01"))               // decimals and processing of the description
      .At(89, Hex("00 00 00 3F"))         // 0.5 mm per impulse
      .At(93, Hex("01 02"))               // channel type, range
      .At(95, Hex("02 00 02 00"))         // module bytes 3 and 4, then 2 and 0
      .At(99, Hex("03 01"))               // sensor interval default, scaling type
      .At(101, Hex("00 00 00 00  00 00 80 3F  00 00 20 C2  00 00 70 42"))
      .At(117, Hex("00 00 C8 42  00 00 20 C2  00 00 F0 C1  00 00 48 42"))
      .At(133, Hex("01 00 01"))
      .At(136, Zeros(4))
      .At(140, Padded("", 20))
      .Done();
}

Bytes RainPrecipitation(std::uint8_t inUse = 1, const Bytes& display = Ascii("Regen")) {
  // The leading and trailing blanks in the texts show that the rebuild trims name, designation and
  // display text but keeps the unit as the logger holds it.
  return ImageBuilder(99)
      .At(0, {inUse, 0x01})
      .At(2, Zt(" Regenwippe", 33))
      .At(35, Zt("Niederschlag ", 33))
      .At(68, Zt(display, 17))
      .At(85, Zt(" mm", 7))
      .At(92, Ascii("R"))
      .At(93, Hex("02 04"))
      .At(95, Hex("CD CC 4C 3E"))  // 0.2
      .Done();
}
Bytes ExpectedRainSensor() {
  // Range byte 0 and fixed module bytes; the only non-zero scaling value sits at 117, where a
  // radiation sensor keeps its A.
  return ImageBuilder(160)
      .At(0, Padded("Regenwippe", 32))
      .At(32, Padded("Niederschlag", 32))
      .At(64, Padded("Regen", 16))
      .At(80, Ascii(" mm   "))       // the unit as the logger holds it
      .At(86, Ascii("R"))
      .At(87, Hex("02 04"))
      .At(89, Hex("CD CC 4C 3E"))
      .At(93, Hex("03 00"))           // always a status channel
      .At(95, Hex("00 00 02 00 03 00"))
      .At(101, Zeros(16))
      .At(117, Hex("00 00 80 3F"))
      .At(121, Zeros(12))
      .At(133, Zeros(7))
      .At(140, Padded("", 20))
      .Done();
}

// ---- store ----------------------------------------------------------------------------

// Passes every call to a real client, except that inserts fail.
class FailingInserts final : public RecordStoreClient {
 public:
  explicit FailingInserts(RecordStoreClient& inner) : inner_(inner) {}
  int Connect(const std::string& n) override { return inner_.Connect(n); }
  std::string ErrorMessage(int code) override { return inner_.ErrorMessage(code); }
  int Open(int c, const std::string& f, const StoreFileKind& k) override { return inner_.Open(c, f, k); }
  void CloseAll(int c) override { inner_.CloseAll(c); }
  void Disconnect(int c) override { inner_.Disconnect(c); }
  // Reports a store I/O error and passes nothing on, so the store never gains a record while every
  // other call works normally.
  int Insert(int, ByteView) override { return kStoreIoError; }
  int Update(int f, ByteView r) override { return inner_.Update(f, r); }
  int Delete(int f) override { return inner_.Delete(f); }
  Bytes Get(int f, StoreOp op, ByteView key) override { return inner_.Get(f, op, key); }
  int Result(int f) override { return inner_.Result(f); }
  int SetBrowse(int f, const std::string& d) override { return inner_.SetBrowse(f, d); }
  Bytes Browse(int f, StoreOp op, int k, int m, int& n) override { return inner_.Browse(f, op, k, m, n); }
  void Ping(int c) override { inner_.Ping(c); }

 private:
  RecordStoreClient& inner_;
};

// Each test gets its own temporary directory with an SQLite-backed record store opened in it; the
// destructor closes the store and removes the directory, ignoring any error.
class Rebuild : public ::testing::Test {
 protected:
  Rebuild() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmos-rebuild-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so on success pattern is the new directory's path; on
    // failure dir stays empty.
    dir = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    OpenStore(sqlite);
  }
  ~Rebuild() override {
    CloseStore();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void OpenStore(RecordStoreClient& client) {
    store = std::make_unique<RecordStore>(env.rt, client, false, dir, false);
    // File names are set before TDS_OpenClose, which opens with mode 0 and closes with mode 1;
    // error 0 means success.
    TDS_SetFileNames(*store);
    int mode = 0, error = 0;
    TDS_OpenClose(*store, mode, error);
    ASSERT_EQ(error, 0);
  }
  void CloseStore() {
    int mode = 1, error = 0;
    TDS_OpenClose(*store, mode, error);
  }

  void Run(const CfgRecordSet& logger) {
    // A non-zero start shows that Rebuild_STAT_SEN writes the flag in every case, including
    // setting it to 0.
    flag = 7;  // whatever it held before
    Rebuild_STAT_SEN(*store, station, logger, flag);
  }
  void PutSensor(Bytes record) {
    int status = -1;
    // The key is the record's first 32 bytes, the blank-padded sensor name.
    TDS_Sensor(*store, kOpInsert, record, std::string(record.begin(), record.begin() + 32), status);
    ASSERT_EQ(status, 0);
  }
  Bytes StoredSensor(const std::string& name) {
    Bytes record(160);
    int status = -1;
    // Lookups need the name padded to the stored 32 characters; a failed lookup gives an empty
    // record, so any comparison with it fails.
    TDS_Sensor(*store, kOpGetEqual, record, ToText(Padded(name, 32)), status);
    return status == 0 ? record : Bytes{};
  }
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    Bytes record(160);
    int status = -1;
    const std::string key(32, ' ');
    TDS_Sensor(*store, kOpGetFirst, record, key, status);
    // Walks the sensor file from the first record through each next one, collecting trimmed names,
    // and stops at the first non-zero status, which also covers an empty file.
    while (status == 0) {
      names.push_back(TrimBlanks(ToText(ByteView(record).first(32))));
      TDS_Sensor(*store, kOpGetNext, record, key, status);
    }
    return names;
  }
  // Looks for an exact match among the debug lines the scripted runtime recorded.
  bool DebugSaid(std::string_view line) const {
    for (const auto& l : env.base.debugLines) {
      if (l == line) return true;
    }
    return false;
  }

  test::ScriptedRuntime env;
  std::string dir;
  SqliteStoreClient sqlite;
  std::unique_ptr<RecordStore> store;
  StationRecord station;
  std::int32_t flag = 0;
};

// ---- station --------------------------------------------------------------------------

TEST_F(Rebuild, StationFieldsComeFromTheLoggerAndTheLinkFromTheDefaults) {
  CfgRecordSet logger = EmptyLogger();
  // The blanks around the serial show that it is stored trimmed and padded to 12.
  Place(logger.identity.bytes, 0, Identity("00.48213.500000", " K1234567 ", kDate2010_01_01));
  Run(logger);

  // The logger's name is trimmed of its surrounding blanks before padding to 32.
  EXPECT_EQ(station.Name(), "Wetterwarte Nord");
  EXPECT_EQ(Slice(station.bytes, 0, 32), Padded("Wetterwarte Nord", 32));
  EXPECT_EQ(station.StationNumber(), 1234);
  // Both numbers take the logger's value, since the logger already holds it.
  EXPECT_EQ(station.ConfiguredStationNumber(), 1234);
  EXPECT_EQ(Slice(station.bytes, 36, 12), Padded("K1234567", 12));
  EXPECT_EQ(station.LastConfigTime(), 44927.5);
  EXPECT_EQ(station.StationType(), 1);
  EXPECT_EQ(station.SolarPlusCapable(), 1);  // from the identity, not from byte 83
  EXPECT_EQ(station.TimeHandling(), 1);
  EXPECT_EQ(station.Com1Baud(), 2);
  EXPECT_EQ(station.Com1BaudInLogger(), 2);
  EXPECT_EQ(station.Com1Handshake(), 1);
  EXPECT_EQ(station.Com2Baud(), 0);
  EXPECT_EQ(station.Com2BaudInLogger(), 0);
  EXPECT_EQ(station.OperatingMode(), 3);
  EXPECT_EQ(station.RelayMode(), 1);
  EXPECT_EQ(station.SwitchInterval(), 7);  // 12 hours
  EXPECT_EQ(station.SwitchOnHour(), 6);
  EXPECT_EQ(station.SwitchOnMinutes(), 15);
  EXPECT_EQ(station.RunOnMinutes(), 5);
  EXPECT_EQ(station.MeanInterval(), 6);  // 30 minutes
  EXPECT_EQ(station.StoreExtremes(), 0);

  // Configuration bytes 53 to 77, the alarm settings, are copied unchanged to station bytes 140 to
  // 164.
  EXPECT_EQ(Slice(station.bytes, 140, 25),
            Hex("01 1E 00 01 78 00 01 00 00 20 40 3C 00 A0 05 00 00 00 20 41 D0 02 0A 00 01"));
  // The five-character logger code gets one blank to fill its six bytes.
  EXPECT_EQ(Slice(station.bytes, 165, 6), Ascii("KM-17 "));
  // The last seven bytes are configuration bytes 84 to 90 unchanged.
  EXPECT_EQ(Slice(station.bytes, 171, 9), Hex("00 01 01 14 5A 07 04 02 2D"));
  // Each 32-byte zero-terminated modem string becomes a 31-character blank-padded field.
  EXPECT_EQ(Slice(station.bytes, 180, 31), Padded("ATZ0", 31));
  EXPECT_EQ(Slice(station.bytes, 211, 31), Padded(" AT E0", 31));  // not trimmed
  EXPECT_EQ(Slice(station.bytes, 242, 31), Padded("AT&F", 31));
  EXPECT_EQ(Slice(station.bytes, 273, 31), Padded("", 31));
  EXPECT_EQ(Slice(station.bytes, 304, 31), Padded("ATDP", 31));
  // Each 21-byte zero-terminated phone number becomes a 20-character blank-padded field.
  EXPECT_EQ(Slice(station.bytes, 335, 20), Padded("0301234567", 20));
  EXPECT_EQ(Slice(station.bytes, 355, 20), Padded("", 20));
  // Configuration bytes 293 to 295 are copied unchanged.
  EXPECT_EQ(Slice(station.bytes, 375, 3), Hex("0A 15 07"));

  // What only the program knows comes back as a new definition has it.
  EXPECT_EQ(station.PcPort(), 1);
  EXPECT_EQ(station.PcBaud(), 1);
  EXPECT_EQ(station.PcHandshake(), 0);
  EXPECT_EQ(station.ConnectionKind(), 0);
  EXPECT_EQ(station.TimeoutIndex(), 10);
  EXPECT_EQ(station.MaxErrors(), 5);
  EXPECT_EQ(Slice(station.bytes, 85, 20), Padded("", 20));
  EXPECT_EQ(station.MaxConnectTime(), 60);
  EXPECT_EQ(station.ConnectPause(), 5);
  EXPECT_EQ(station.MaxRedial(), 3);
  EXPECT_EQ(station.WriteProtected(), 0);

  // No channel is named, so the flag is 0, no sensor is stored and no message reached the user.
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(Rebuild, StationTypeAndSolarPlusCapabilityFromTheIdentity) {
  struct Case {
    std::string_view identifier;
    Bytes firmwareDate;
    int type;
    int solarPlusCapable;
  };
  // The type comes only from an exact match of the trimmed identifier; capability comes only from
  // the firmware date, with the 2010-01-01 date giving 1 and the earlier one 0.
  const std::vector<Case> cases{
      {"00.48213.100000", kDate2010_01_01, 0, 1},
      {"00.48213.500000", kDate2009_12_31, 1, 0},
      {"00.48213.600000", kDate2010_01_01, 2, 1},
      {" 00.48213.600000", kDate2010_01_01, 2, 1},  // trimmed before the comparison
      {"00.48213.60000", kDate2010_01_01, 0, 1},    // no partial match
      {"00.48213.999999", kDate2009_12_31, 0, 0},   // unknown: "KELMOS 100" without a message
      {"", kDate2010_01_01, 0, 1},
  };
  for (const Case& c : cases) {
    CfgRecordSet logger = EmptyLogger();
    Place(logger.identity.bytes, 0, Identity(c.identifier, "S1", c.firmwareDate));
    Run(logger);
    EXPECT_EQ(station.StationType(), c.type) << c.identifier;
    EXPECT_EQ(station.SolarPlusCapable(), c.solarPlusCapable) << c.identifier;
  }
  // Not even the unknown identifier produces a user message.
  EXPECT_TRUE(env.ui.messages.empty());
}

TEST_F(Rebuild, IntervalsFoundAgainInTheirTables) {
  struct Case {
    std::uint8_t hours, minutes;
    int switchInterval, meanInterval;
  };
  // The stored value is the position found in each table; an hour count with no entry gives 0,
  // while a minute count with no entry gives 3, the same as 10 minutes, so 7 and 0 minutes both
  // give 3.
  const std::vector<Case> cases{
      {25, 10, 9, 3},  // permanently on; 10 minutes
      {5, 7, 0, 3},    // no entry for either
      {24, 60, 8, 7},
      {1, 1, 1, 0},
      {0, 2, 0, 1},
      {6, 0, 5, 3},
  };
  for (const Case& c : cases) {
    CfgRecordSet logger = EmptyLogger();
    Place(logger.station.bytes, 0, StationConfig(c.hours, c.minutes));
    Run(logger);
    EXPECT_EQ(station.SwitchInterval(), c.switchInterval) << int{c.hours} << " h";
    EXPECT_EQ(station.MeanInterval(), c.meanInterval) << int{c.minutes} << " min";
  }
}

// ---- channels and sensors -------------------------------------------------------------

TEST_F(Rebuild, UsedChannelsCreateTheirSensorDefinitions) {
  CfgRecordSet logger = EmptyLogger();
  Place(logger.precipitation.bytes, 0, RainPrecipitation());
  Place(logger.ChannelInfo(1).bytes, 0, TempInfo());
  SetInput(logger, 1, TempInput());
  Run(logger);

  // One named sensor is enough to set the flag to 1.
  EXPECT_EQ(flag, 1);
  // The precipitation channel is stored as a sensor as well, named from its description.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Regenwippe", "Temp 2m"}));
  EXPECT_EQ(StoredSensor("Temp 2m"), ExpectedTempSensor());
  EXPECT_EQ(StoredSensor("Regenwippe"), ExpectedRainSensor());

  // Channel 0 is the precipitation channel, with its name at 378 and its display text at 1178;
  // each further channel adds 32 and 16 bytes, so channel 1's are at 410 and 1194.
  EXPECT_EQ(Slice(station.bytes, 378, 32), Padded("Regenwippe", 32));
  EXPECT_EQ(Slice(station.bytes, 1178, 16), Padded("Regen", 16));
  EXPECT_EQ(station.SingleValues(), 1);
  EXPECT_EQ(Slice(station.bytes, 410, 32), Padded("Temp 2m", 32));
  EXPECT_EQ(Slice(station.bytes, 1194, 16), Padded("LT", 16));
  EXPECT_EQ(station.IntervalCode(1), 4);
  EXPECT_EQ(station.ExtraChannel(1), 2);
  EXPECT_EQ(station.WarmUp(1), 10);
  // The sensor file started empty, so no existing-sensor line was written.
  EXPECT_FALSE(DebugSaid(kSensorExistsLine));
}

TEST_F(Rebuild, ChannelSlotsWithoutAnExtraChannelHaveNoWarmUp) {
  CfgRecordSet logger = EmptyLogger();
  // Channel 22 (D 2 of module II): interval 6, no E-Kanal, warm-up byte 255, vector
  // partner 21; its input is not in use, so no sensor is created for it.
  Place(logger.ChannelInfo(22).bytes, 0,
        Info(1, "Windrichtung", "Windrichtung", Ascii("---"), Ascii("Grad"), 'D', Hex("00 05 15"),
             Hex("CD CC CC 3D")));
  SetInput(logger, 22, ImageBuilder(46).At(0, Hex("00 02 00 00 01 02 00 06 00 FF")).At(10, Zeros(36)).Done());
  // Channel 21: E-Kanal 3 with warm-up 255 (permanently on).
  SetInput(logger, 21, ImageBuilder(46).At(0, Hex("00 02 00 00 01 02 00 05 03 FF")).At(10, Zeros(36)).Done());
  Run(logger);

  EXPECT_EQ(station.IntervalCode(22), 6);
  EXPECT_EQ(station.ExtraChannel(22), 0);
  // With E-Kanal 0 the warm-up byte 255 is not kept and reads 0; with E-Kanal 3 the same byte is
  // kept.
  EXPECT_EQ(station.WarmUp(22), 0);
  EXPECT_EQ(station.IntervalCode(21), 5);
  EXPECT_EQ(station.ExtraChannel(21), 3);
  EXPECT_EQ(station.WarmUp(21), 255);
  EXPECT_EQ(station.VectorPartner(22), 21);
  // The name is copied into the station even though the input is not in use and no sensor is
  // created.
  EXPECT_EQ(station.SensorName(22), "Windrichtung");
  EXPECT_EQ(Slice(station.bytes, 1178 + 22 * 16, 16), Padded("", 16));  // display "---"
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_EQ(flag, 0);
}

TEST_F(Rebuild, NothingNamedLeavesTheFlagAtZero) {
  CfgRecordSet logger = EmptyLogger();
  // A precipitation channel described but not in use, a used input named "---" and a
  // described channel whose input is unused.
  Place(logger.precipitation.bytes, 0, RainPrecipitation(0, Ascii("---")));
  SetInput(logger, 2, TempInput());
  Place(logger.ChannelInfo(11).bytes, 0, Info(1, "Windgeschw", "Wind", Ascii("WG"), Ascii("m/s"), 'W',
                                              Hex("01 00 00"), Hex("CD CC CC 3D")));
  Run(logger);

  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(StoredNames().empty());
  // The station still takes the names of all three channels, whether or not a sensor is created.
  EXPECT_EQ(station.SensorName(0), "Regenwippe");
  EXPECT_EQ(station.SensorName(2), "---");
  EXPECT_EQ(station.SensorName(11), "Windgeschw");
  EXPECT_EQ(Slice(station.bytes, 1178, 16), Padded("---", 16));  // channel 0 keeps "---"
  // Every other channel's display text is blank, including channel 2, whose description is the
  // unassigned "---"; channel 11 is left out of this check.
  for (int k = 1; k <= 24; ++k) {
    if (k == 11) continue;
    EXPECT_EQ(Slice(station.bytes, 1178 + static_cast<std::size_t>(k) * 16, 16), Padded("", 16)) << k;
  }
}

TEST_F(Rebuild, ExistingDefinitionsStayAsTheyAre) {
  // An older definition of the same name, with a different designation, is stored before the
  // rebuild runs.
  Bytes older = ExpectedTempSensor();
  const Bytes otherDesignation = Padded("Alte Definition", 32);
  std::copy(otherDesignation.begin(), otherDesignation.end(), older.begin() + 32);
  PutSensor(older);
  CfgRecordSet logger = EmptyLogger();
  Place(logger.precipitation.bytes, 0, RainPrecipitation());
  Place(logger.ChannelInfo(1).bytes, 0, TempInfo());
  SetInput(logger, 1, TempInput());
  Run(logger);

  EXPECT_EQ(flag, 1);
  EXPECT_EQ(StoredSensor("Temp 2m"), older);  // unchanged although the logger differs
  // A name already in the store is logged as a debug line, not as a user message.
  EXPECT_TRUE(DebugSaid(kSensorExistsLine));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Regenwippe", "Temp 2m"}));
  EXPECT_EQ(station.SensorName(1), "Temp 2m");
  EXPECT_TRUE(env.ui.messages.empty());
}

Bytes PyranometerInput(const Bytes& scaleA) {
  // Input type 4 with the scaling value A placed 16 bytes into the singles, at record byte 27.
  return UsedInput(Hex("04 00 02 01"), Hex("03 00 00 00"), Cat(Cat(Zeros(16), scaleA), Zeros(12)), Hex("00 00 00"));
}

TEST_F(Rebuild, RadiationInputsGiveBackTheirSensitivity) {
  struct Channel {
    int k;
    char letter;
    Bytes scaleA;
  };
  const std::vector<Channel> channels{
      {3, 'S', Hex("00 00 A0 42")},   // A = 80 -> entry 3 = 12.5
      {15, 'S', Hex("00 00 48 42")},  // A 3 of module II, A = 50 -> entry 11 = 20
      {13, 'S', Hex("00 00 00 00")},  // A = 0: no sensitivity
      {4, 'T', Hex("00 00 A0 42")},   // not a radiation sensor
      {9, 'S', Hex("00 00 A0 42")},   // digital input: no table entry
  };
  CfgRecordSet logger = EmptyLogger();
  for (const Channel& c : channels) {
    Place(logger.ChannelInfo(c.k).bytes, 0,
          Info(1, "Sensor " + std::to_string(c.k), "Strahlung", Ascii("GS"), Ascii("W/m2"), c.letter,
               Hex("00 00 00"), Hex("CD CC CC 3D")));
    SetInput(logger, c.k, PyranometerInput(c.scaleA));
  }
  Run(logger);

  // Entries other than 3 and 11 stay 0 with flag 0: A is 0 for channel 13, channel 4 is no
  // radiation sensor and channel 9 is digital.
  for (int entry = 1; entry <= 16; ++entry) {
    const float expected = entry == 3 ? 12.5f : entry == 11 ? 20.0f : 0.0f;
    EXPECT_EQ(station.EmkTable(entry), expected) << entry;
    EXPECT_EQ(station.EmkFlags(entry), expected != 0.0f ? 1 : 0) << entry;
  }
  // All five channels become sensors, including those that add nothing to the table.
  EXPECT_EQ(StoredNames().size(), 5u);
  EXPECT_EQ(Slice(StoredSensor("Sensor 3"), 117, 4), Hex("00 00 A0 42"));  // the sensor keeps A
}

TEST_F(Rebuild, VirtualChannelsComeBackWithTheirFormulas) {
  CfgRecordSet logger = EmptyLogger();
  // Channel 25 is the first virtual channel; its name and display text come back trimmed.
  Place(logger.ChannelInfo(25).bytes, 0,
        Info(1, " Taupunkt ", "Taupunkt", Ascii(" TP"), kDegreeC, 'T', Hex("01 02 00"), Hex("CD CC CC 3D")));
  Place(logger.virtuals[0].bytes, 0,
        ImageBuilder(155)
            .At(0, Hex("01 02 00 00 00  00 00 C0 3F"))
            .At(9, Zeros(16))
            .At(25, Hex("00"))
            .At(26, Cat(Cat(Ascii("#0-#1"), Hex("00")), Cat(Ascii("XYZ"), Zeros(120))))
            .Done());
  // A formula text without a NUL keeps its first 128 characters.
  Place(logger.virtuals[2].bytes, 0,
        ImageBuilder(155).At(0, Hex("05 19 00 00 22")).At(5, Zeros(20)).At(25, Hex("03")).At(26, Bytes(129, 'A')).Done());
  Run(logger);

  // The spacing of the offsets gives ten slots per field: names from 1677 and designations from
  // 1997 in 32-byte steps, display texts from 2317 in 16s, units from 2477 in 6s, one byte each
  // for letter, decimals and processing at 2537, 2547 and 2557, and 155-byte formula records from
  // 2567.
  EXPECT_EQ(Slice(station.bytes, 1677, 32), Padded("Taupunkt", 32));
  EXPECT_EQ(Slice(station.bytes, 1997, 32), Padded("Taupunkt", 32));
  EXPECT_EQ(Slice(station.bytes, 2317, 16), Padded("TP", 16));
  EXPECT_EQ(Slice(station.bytes, 2477, 6), Cat(kDegreeC, Hex("20 20 20 20")));
  EXPECT_EQ(Slice(station.bytes, 2537, 2), Ascii("T-"));
  EXPECT_EQ(Slice(station.bytes, 2547, 2), Hex("01 00"));
  EXPECT_EQ(Slice(station.bytes, 2557, 2), Hex("02 00"));
  // Everything after the formula's NUL is cleared, so the XYZ behind it does not come back.
  EXPECT_EQ(Slice(station.bytes, 2567, 155),
            Cat(Cat(Hex("01 02 00 00 00 00 00 C0 3F"), Zeros(17)), Cat(Ascii("#0-#1"), Zeros(124))));
  // Virtual channel 2 is described as "---": it comes back undefined, formula empty.
  EXPECT_EQ(Slice(station.bytes, 1677 + 32, 32), Padded("---", 32));
  EXPECT_EQ(Slice(station.bytes, 2567 + 155, 155), Zeros(155));
  // The 129 letters with no NUL come back as 128 followed by a zero byte, filling the 155 bytes as
  // 26 + 128 + 1.
  EXPECT_EQ(Slice(station.bytes, 2567 + 310, 155),
            Cat(Cat(Hex("05 19 00 00 22"), Zeros(20)), Cat(Hex("03"), Cat(Bytes(128, 'A'), Zeros(1)))));
  EXPECT_EQ(flag, 0);  // virtual channels name no sensor definitions
  EXPECT_TRUE(StoredNames().empty());
}

TEST_F(Rebuild, CreateSensorSkipsUnnamedSensors) {
  struct Case {
    std::string_view name;
    bool stored;
  };
  // Names that are empty or "---" after trimming are not stored and leave named at 0.
  const std::vector<Case> cases{{"", false}, {"---", false}, {" --- ", false}, {"Neu", true}};
  for (const Case& c : cases) {
    SensorRecord sensor;
    Init_Sensor(sensor);
    sensor.SetName(c.name);
    std::int32_t named = 0;
    Create_Sensor(*store, sensor, named);
    EXPECT_EQ(named, c.stored ? 1 : 0) << c.name;
    EXPECT_EQ(StoredNames().size(), c.stored ? 1u : 0u) << c.name;
  }
  // Only "Neu" was stored, so its lookup returns the full 160-byte record.
  EXPECT_EQ(StoredSensor("Neu").size(), 160u);
}

TEST_F(Rebuild, AFailedInsertIsNotReported) {
  CloseStore();
  FailingInserts failing(sqlite);
  // Reopens the store through the wrapper, so every insert fails while lookups still reach SQLite.
  OpenStore(failing);
  CfgRecordSet logger = EmptyLogger();
  Place(logger.ChannelInfo(1).bytes, 0, TempInfo());
  SetInput(logger, 1, TempInput());
  Run(logger);

  // The flag and the station's channel name are set even though the sensor was never stored.
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(station.SensorName(1), "Temp 2m");
  EXPECT_TRUE(StoredNames().empty());
  // The failed insert produces no user message.
  EXPECT_TRUE(env.ui.messages.empty());
  CloseStore();
  OpenStore(sqlite);  // the fixture closes the store through a client that outlives it
}

}  // namespace
}  // namespace kelmos
