// kelmos on definitions in a scratch data directory: export files built by hand from the
// record layouts (sensor 160 bytes, station 4374 bytes), imported, shown, exported again,
// deleted; the current station's link to kelmos-sim; the record server; two writers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_env.h"
#include "support/pg_test_server.h"

namespace kelmos::e2e {
namespace {

// --- records by hand, from the byte layouts ---------------------------------------------

void PutText(std::string& record, std::size_t at, std::size_t width, const std::string& text) {
  // Pads the text with blanks or cuts it to exactly width bytes, then overwrites that many bytes
  // at the offset, so the record keeps its length; "m/s" in a width of 6 becomes "m/s" followed by
  // three blanks.
  std::string field = text;
  field.resize(width, ' ');
  record.replace(at, width, field);
}
// Writes the four bytes low byte first, so 47011 (0x0000B7A3) lands as A3 B7 00 00.
void PutU32(std::string& record, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
// Same little-endian order in two bytes: station number 7 is stored as 07 00.
void PutU16(std::string& record, std::size_t at, std::uint16_t value) {
  record[at] = static_cast<char>(value & 0xFF);
  record[at + 1] = static_cast<char>(value >> 8);
}

// Sensor: Name 0/32, Designation 32/32, Unit 80/6, Decimals 87, FactoryDefinition 136 (I32).
std::string SensorBytes(const std::string& name, const std::string& unit, int decimals, int factory = 0) {
  // Every byte not set below stays zero, and the export tests compare whole records, so these
  // zeros must come back unchanged.
  std::string record(160, '\0');
  PutText(record, 0, 32, name);
  // The designation is derived from the name, which is why show prints "Designation: Pressure
  // sensor" for the sensor named Pressure.
  PutText(record, 32, 32, name + " sensor");
  PutText(record, 80, 6, unit);
  // Decimals is a single byte, so only values 0 to 255 can be written here.
  record[87] = static_cast<char>(decimals);
  // A nonzero value marks a factory definition, which later imports may not overwrite and a plain
  // delete refuses.
  PutU32(record, 136, static_cast<std::uint32_t>(factory));
  return record;
}

// Station: Name 0/32, ConfiguredStationNumber 34 (I16), OperatingMode 56, PcPort 64,
// TimeoutIndex 77, MaxErrors 81, HostName 4246/60, HostPort 4306.
std::string StationBytes(const std::string& name, int number, int hostPort) {
  // Only the fields the tests read back are filled; the rest of the 4374 bytes stays zero.
  std::string record(4374, '\0');
  PutText(record, 0, 32, name);
  PutU16(record, 34, static_cast<std::uint16_t>(number));
  record[56] = 1;  // battery mode: the logger is woken
  PutU32(record, 64, 0);  // PC port 0: TCP
  // TimeoutIndex 5 and, on the next line, MaxErrors 3 are written as four-byte little-endian
  // values.
  PutU32(record, 77, 5);
  PutU32(record, 81, 3);
  PutText(record, 4246, 60, "127.0.0.1");
  // The port is the simulator's, so a station made from this record connects to the running
  // kelmos-sim.
  PutU32(record, 4306, static_cast<std::uint32_t>(hostPort));
  return record;
}

// Binary mode keeps the bytes unchanged, and an existing file is truncated first.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}
// Reads the whole file in binary mode as one string; a file that cannot be opened reads as empty.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Putting a newline before the text lets the first line match too, and requiring a newline after
// the line makes it a whole-line match, so "Decimals: 2" does not match "Decimals: 20"; the last
// line only counts if it ends with a newline.
bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// --- kelmos in a scratch directory, on local files or on the record server ---------------

class Definitions : public KelmosOnStore {
 protected:
  // Builds the command line with the base fixture's Argv, so the same arguments run against
  // whichever store the test parameter selects.
  RunResult Kelmos(const std::vector<std::string>& args) const { return RunProgram(Argv(args)); }
  // Every file a test writes or reads lives in the fixture's scratch directory.
  std::filesystem::path File(const std::string& name) const { return dir_.path() / name; }
};

// The parameter text itself names each instantiation, so the suffix of a test name shows which
// store it ran on.
std::string ModeName(const ::testing::TestParamInfo<std::string>& param) { return param.param; }

TEST_P(Definitions, SensorFileImportsShowsAndExportsByteForByteInKeyOrder) {
  const std::string wind = SensorBytes("Wind speed", "m/s", 1);
  const std::string humidity = SensorBytes("Humidity", "%", 0);
  const std::string pressure = SensorBytes("Pressure", "hPa", 2);
  // The three records are written in the order wind, humidity, pressure, so the sorted output
  // below shows the store's own order.
  WriteFile(File("in.SEN"), wind + humidity + pressure);  // 480 bytes, not in key order

  const RunResult imported = Kelmos({"sensor", "import", File("in.SEN").string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  // Import reports each record in file order with what happened to it.
  EXPECT_EQ(imported.out, "Wind speed\tinserted\nHumidity\tinserted\nPressure\tinserted\n");

  const RunResult list = Kelmos({"sensor", "list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // List gives names in key order, not in the order they were imported.
  EXPECT_EQ(list.out, "Humidity\nPressure\nWind speed\n");
  // On the record server nothing is kept in local record files.
  EXPECT_EQ(std::filesystem::exists(File("ML-SENSOR.TDF")), GetParam() == "hd");

  const RunResult show = Kelmos({"sensor", "show", "Pressure"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  for (const char* line : {"Name: Pressure", "Designation: Pressure sensor", "Unit: hPa", "Decimals: 2",
                           "FactoryDefinition: 0"})
    EXPECT_TRUE(HasLine(show.out, line)) << line << " missing in:\n" << show.out;

  // Without names the export writes every stored record, concatenated in key order.
  const RunResult all = Kelmos({"sensor", "export", File("all.SEN").string()});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(ReadFile(File("all.SEN")), humidity + pressure + wind);

  // Named ones still come in key order.
  const RunResult two = Kelmos({"sensor", "export", File("two.SEN").string(), "Wind speed", "Humidity"});
  ASSERT_EQ(two.exitCode, 0) << two.err;
  // The names were given as Wind speed then Humidity, yet the file holds Humidity first.
  EXPECT_EQ(ReadFile(File("two.SEN")), humidity + wind);
}

TEST_P(Definitions, ExistingDefinitionsAreAskedAboutAndFactorySensorsRefused) {
  // Radiation is built with factory set to 1; Rain is an ordinary definition.
  WriteFile(File("a.SEN"), SensorBytes("Rain", "mm", 1) + SensorBytes("Radiation", "W/m2", 0, 1));
  ASSERT_EQ(Kelmos({"sensor", "import", File("a.SEN").string()}).exitCode, 0);

  const std::string changedRain = SensorBytes("Rain", "l/m2", 3);
  // Both names already exist; Rain changes unit and decimals, and Radiation, being a factory
  // definition, can only be refused.
  WriteFile(File("b.SEN"), changedRain + SensorBytes("Radiation", "kW", 0));
  // No terminal and no --yes: the question is answered No and written to standard error.
  const RunResult unattended = Kelmos({"sensor", "import", File("b.SEN").string()});
  EXPECT_EQ(unattended.exitCode, 0) << unattended.err;
  // The refused answer keeps Rain as it was, while Radiation is refused whatever the answer.
  EXPECT_EQ(unattended.out, "Rain\tkept\nRadiation\trefused\n");
  EXPECT_NE(unattended.err.find("Wollen Sie den Sensor überschreiben? [y/n] No"), std::string::npos)
      << unattended.err;
  EXPECT_NE(unattended.err.find("Der bereits vorhandene Sensor kann nicht überschrieben werden!"),
            std::string::npos)
      << unattended.err;

  // --yes answers the question Yes, so Rain is overwritten, but the factory record is still
  // refused.
  const RunResult yes = Kelmos({"--yes", "sensor", "import", File("b.SEN").string()});
  EXPECT_EQ(yes.out, "Rain\toverwritten\nRadiation\trefused\n") << yes.err;
  ASSERT_EQ(Kelmos({"sensor", "export", File("rain.SEN").string(), "Rain"}).exitCode, 0);
  // The export proves the overwritten record was stored byte for byte.
  EXPECT_EQ(ReadFile(File("rain.SEN")), changedRain);

  // Deleting: the factory definition needs master mode; the other goes.
  const RunResult factory = Kelmos({"sensor", "delete", "Radiation"});
  // Exit 1 marks a failed operation, as opposed to exit 2 for wrong usage elsewhere in these
  // tests.
  EXPECT_EQ(factory.exitCode, 1);
  EXPECT_NE(factory.err.find("Werksdefinitionen können nicht gelöscht werden!"), std::string::npos) << factory.err;
  EXPECT_EQ(Kelmos({"sensor", "delete", "Rain"}).exitCode, 0);
  EXPECT_EQ(Kelmos({"sensor", "list"}).out, "Radiation\n");
  // A second delete of the same name fails with exit 1, and so does showing it.
  EXPECT_EQ(Kelmos({"sensor", "delete", "Rain"}).exitCode, 1);
  EXPECT_EQ(Kelmos({"sensor", "show", "Rain"}).exitCode, 1);
}

// 481 bytes is not a multiple of the 160-byte record, so the whole file is rejected before any
// record is stored.
TEST_P(Definitions, FileOfWrongLengthImportsNothing) {
  WriteFile(File("bad.SEN"),
            SensorBytes("Wind speed", "m/s", 1) + SensorBytes("Humidity", "%", 0) + SensorBytes("Pressure", "hPa", 2) +
                "x");  // 481 bytes
  const RunResult r = Kelmos({"sensor", "import", File("bad.SEN").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // The message has to name the wrong length.
  EXPECT_NE(r.err.find("481"), std::string::npos) << r.err;
  const RunResult list = Kelmos({"sensor", "list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "");
}

TEST_P(Definitions, UsedStationLinksClockGetToTheSimulatorByItsTcpSettings) {
  // The simulator answers as station 7, with its clock set 3600 seconds ahead, so the test can
  // tell its clock from the local one.
  RunningSimulator sim = StartSimulator({"--tcp", "0", "--pty", "--station", "7", "--clock-offset", "3600"});
  ASSERT_NE(sim.process, nullptr) << "kelmos-sim did not start";
  const std::string station = StationBytes("Zugspitze", 7, sim.tcpPort);
  WriteFile(File("z.STA"), station);
  const RunResult imported = Kelmos({"station", "import", File("z.STA").string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "Zugspitze\tinserted\n");

  const RunResult show = Kelmos({"station", "show", "Zugspitze"});
  for (const std::string& line : {std::string("Name: Zugspitze"), std::string("ConfiguredStationNumber: 7"),
                                  std::string("PcPort: 0"), std::string("HostName: 127.0.0.1"),
                                  "HostPort: " + std::to_string(sim.tcpPort)})
    EXPECT_TRUE(HasLine(show.out, line)) << line << " missing in:\n" << show.out;

  // No current station yet: a clear message, wrong usage.
  const RunResult none = Kelmos({"clock", "get"});
  // Having no current station is wrong usage (exit 2), and so is naming an unknown one with
  // --station; use with an unknown name, by contrast, fails with exit 1.
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("no current station"), std::string::npos) << none.err;
  EXPECT_EQ(Kelmos({"--station", "Nowhere", "clock", "get"}).exitCode, 2);

  ASSERT_EQ(Kelmos({"use", "Nowhere"}).exitCode, 1);
  const RunResult use = Kelmos({"use", "Zugspitze"});
  ASSERT_EQ(use.exitCode, 0) << use.err;
  // The local time is taken before the call, so the difference to the logger's time is the offset
  // plus the run time; a window of 3598 to 3605 seconds allows for rounding and a slow run.
  const std::string before = LocalNowText();
  const RunResult clock = Kelmos({"clock", "get"});
  ASSERT_EQ(clock.exitCode, 0) << clock.err;
  ASSERT_FALSE(clock.out.empty());
  // The trailing newline is cut off before the time is parsed.
  const auto ahead = SecondsAfter(clock.out.substr(0, clock.out.size() - 1), before);
  ASSERT_TRUE(ahead.has_value()) << clock.out;
  EXPECT_GE(*ahead, 3600 - 2);
  EXPECT_LE(*ahead, 3600 + 5);

  // The export gives the hand-built record back, byte for byte.
  ASSERT_EQ(Kelmos({"station", "export", File("out.STA").string()}).exitCode, 0);
  EXPECT_EQ(ReadFile(File("out.STA")), station);
  // The workstation's current station is not deleted: later commands would not find it.
  const RunResult current = Kelmos({"station", "delete", "Zugspitze"});
  // Deleting the current station is refused with exit 1, and the station stays usable, as the list
  // and the clock call after it show.
  EXPECT_EQ(current.exitCode, 1);
  EXPECT_NE(current.err.find("Die aktuelle Station des Arbeitsplatzes kann nicht gelöscht werden: Zugspitze"),
            std::string::npos)
      << current.err;
  EXPECT_EQ(Kelmos({"station", "list"}).out, "Zugspitze\n");
  EXPECT_EQ(Kelmos({"clock", "get"}).exitCode, 0);
}

TEST_P(Definitions, DemoStationComesWithItsSensorsAndOnlyTheDemosOwnIsRefreshed) {
  // A host without a port, or with port 0, is wrong usage.
  EXPECT_EQ(Kelmos({"demo-station", "localhost"}).exitCode, 2);
  EXPECT_EQ(Kelmos({"demo-station", "localhost:0"}).exitCode, 2);

  const RunResult first = Kelmos({"demo-station", "127.0.0.1:47011"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // One run inserts DEMO-LOGGER together with the seven DEMO sensors it refers to; unused sensor
  // slots show "---".
  EXPECT_EQ(first.out, "DEMO-LOGGER\tinserted\n");
  EXPECT_EQ(Kelmos({"sensor", "list"}).out,
            "DEMO Globalstrahlung\nDEMO Luftdruck\nDEMO Luftfeuchte\nDEMO Lufttemperatur\nDEMO Niederschlag\n"
            "DEMO Windgeschwindigkeit\nDEMO Windrichtung\n");
  const RunResult show = Kelmos({"station", "show", "DEMO-LOGGER"});
  for (const char* line : {"HostName: 127.0.0.1", "HostPort: 47011", "StationNumber: 1", "StationType: 1",
                           "SensorName[0]: DEMO Niederschlag", "SensorName[1]: DEMO Lufttemperatur",
                           "SensorName[2]: ---", "SensorName[9]: DEMO Windgeschwindigkeit", "LcdName[9]: Wind"})
    EXPECT_TRUE(HasLine(show.out, line)) << line << " missing in:\n" << show.out;

  // A later run brings the demo's own station to its new port.
  EXPECT_EQ(Kelmos({"demo-station", "127.0.0.1:5000"}).out, "DEMO-LOGGER\trefreshed\n");
  EXPECT_TRUE(HasLine(Kelmos({"station", "show", "DEMO-LOGGER"}).out, "HostPort: 5000"));

  // A DEMO-LOGGER that reaches another host is the user's: kept as it is.
  ASSERT_EQ(Kelmos({"station", "set", "DEMO-LOGGER", "HostName=logger.example"}).exitCode, 0);
  // A user's station is kept untouched, so its port stays at 5000 rather than taking 6000.
  EXPECT_EQ(Kelmos({"demo-station", "127.0.0.1:6000"}).out, "DEMO-LOGGER\tkept\n");
  const RunResult kept = Kelmos({"station", "show", "DEMO-LOGGER"});
  EXPECT_TRUE(HasLine(kept.out, "HostName: logger.example"));
  EXPECT_TRUE(HasLine(kept.out, "HostPort: 5000"));
}

TEST_P(Definitions, TwoProcessesImportingAtOnceKeepEveryRecord) {
  std::string first, second;
  std::string expected;
  // Numbering from 100 keeps every name three digits long, so sorting by text matches the numeric
  // order and A100..A139 all come before B100..B139.
  for (int i = 0; i < 40; ++i) {
    first += SensorBytes("A" + std::to_string(100 + i), "m", 0);
    second += SensorBytes("B" + std::to_string(100 + i), "m", 0);
  }
  for (int i = 0; i < 40; ++i) expected += "A" + std::to_string(100 + i) + "\n";
  for (int i = 0; i < 40; ++i) expected += "B" + std::to_string(100 + i) + "\n";
  WriteFile(File("first.SEN"), first);
  WriteFile(File("second.SEN"), second);
  // The first run creates the store, so both writers meet existing files.
  ASSERT_EQ(Kelmos({"sensor", "list"}).exitCode, 0);

  // Both imports start before either is waited for, so they write to the store at the same time.
  ChildProcess one(Argv({"sensor", "import", File("first.SEN").string()}));
  ChildProcess two(Argv({"sensor", "import", File("second.SEN").string()}));
  EXPECT_EQ(one.Wait(std::chrono::seconds(60)), 0) << one.err();
  EXPECT_EQ(two.Wait(std::chrono::seconds(60)), 0) << two.err();
  const RunResult list = Kelmos({"sensor", "list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // All 80 names in order show that neither writer lost the other's records.
  EXPECT_EQ(list.out, expected);
}

// What is not a plain file is neither read as an import file nor replaced by an export:
// the run ends with exit 1, a message naming the file, and the thing itself is left alone.
TEST_P(Definitions, ImportAndExportRefuseWhatIsNotAPlainFile) {
  WriteFile(File("s.SEN"), SensorBytes("Wind speed", "m/s", 1));
  ASSERT_EQ(Kelmos({"sensor", "import", File("s.SEN").string()}).exitCode, 0);
  std::filesystem::create_directory(File("folder"));
  // A named pipe alongside the directory and a device covers three kinds of non-regular file.
  ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0644), 0);
  for (const std::string& target : {File("folder").string(), File("pipe").string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(target);
    // The file type is recorded before and compared after, so a pipe replaced by a regular file
    // would fail the test.
    const auto before = std::filesystem::status(target).type();
    const RunResult imported = Kelmos({"sensor", "import", target});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.out, "");
    EXPECT_NE(imported.err.find("keine gewöhnliche Datei: " + target), std::string::npos) << imported.err;
    // Export is only tried on targets inside the scratch directory.
    if (target.starts_with(dir_.path().string())) {  // never an export over the machine's devices
      const RunResult exported = Kelmos({"sensor", "export", target});
      EXPECT_EQ(exported.exitCode, 1);
      EXPECT_NE(exported.err.find(target), std::string::npos) << exported.err;
    }
    EXPECT_EQ(std::filesystem::status(target).type(), before);
  }
  EXPECT_EQ(Kelmos({"sensor", "list"}).out, "Wind speed\n");
}

// An export of names none of which is stored leaves an earlier file of that name as it was.
TEST_P(Definitions, ExportOfNothingLeavesAnExistingFileAlone) {
  WriteFile(File("s.SEN"), SensorBytes("Wind speed", "m/s", 1));
  ASSERT_EQ(Kelmos({"sensor", "import", File("s.SEN").string()}).exitCode, 0);
  // The file already holds text, so the check shows the failed export did not touch it.
  WriteFile(File("keep.SEN"), "earlier contents");
  const RunResult r = Kelmos({"sensor", "export", File("keep.SEN").string(), "NOPE"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("'NOPE' is not stored"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(File("keep.SEN")), "earlier contents");
  // When the target did not exist, the failed export must not create it.
  EXPECT_FALSE(std::filesystem::exists(File("none.SEN")));
  EXPECT_EQ(Kelmos({"sensor", "export", File("none.SEN").string(), "NOPE"}).exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(File("none.SEN")));
}

// Ctrl-C during a long import ends it after the current record: exit 130, and every record
// reported is stored.
TEST_P(Definitions, InterruptedImportStoresWhatItReports) {
  std::string many;
  // Names S100000 to S129999 are seven characters, so each listed line takes 8 bytes and a full
  // list would be 240000 bytes; the size check below relies on this.
  for (int i = 0; i < 30000; ++i) many += SensorBytes("S" + std::to_string(100000 + i), "m", 0);
  WriteFile(File("many.SEN"), many);
  ASSERT_EQ(Kelmos({"sensor", "list"}).exitCode, 0);
  ChildProcess import(Argv({"sensor", "import", File("many.SEN").string()}));
  // The import is given 1.5 seconds to store some records before it is interrupted.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  import.Signal(SIGINT);
  // 130 is 128 plus SIGINT's number 2, the usual shell exit code for an interrupt.
  EXPECT_EQ(import.Wait(std::chrono::seconds(30)), 130) << import.err();
  std::string reported;
  std::istringstream lines(import.out());
  for (std::string line; std::getline(lines, line);) {
    // Each line printed before the stop must report an insertion; its name is collected for the
    // comparison.
    ASSERT_TRUE(line.ends_with("\tinserted")) << line;
    reported += line.substr(0, line.find('\t')) + "\n";
  }
  EXPECT_FALSE(reported.empty());
  EXPECT_LT(reported.size(), 30000u * 8u) << "the import was not interrupted";
  // Names of equal width were imported in key order, so the list must equal exactly what was
  // reported, no more and no less.
  EXPECT_EQ(Kelmos({"sensor", "list"}).out, reported);
}

// A name that begins with a character below the blank is listed and exported like any other.
TEST_P(Definitions, NamesBelowTheBlankAreListedAndExported) {
  // The \x01 byte is part of the stored name and sorts before 'H'.
  const std::string low = SensorBytes("\x01Low", "m", 0), high = SensorBytes("High", "m", 0);
  WriteFile(File("s.SEN"), high + low);
  ASSERT_EQ(Kelmos({"sensor", "import", File("s.SEN").string()}).exitCode, 0);
  const std::string list = Kelmos({"sensor", "list"}).out;
  // The list is checked with ends_with because its first line starts with the \x01 byte.
  EXPECT_TRUE(list.ends_with("Low\nHigh\n")) << list;
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
  ASSERT_EQ(Kelmos({"sensor", "export", File("all.SEN").string()}).exitCode, 0);
  // The export keeps key order as well, so the low record comes first although the file had it
  // second.
  EXPECT_EQ(ReadFile(File("all.SEN")), low + high);
}

// Every test of the fixture runs twice, once per store mode.
INSTANTIATE_TEST_SUITE_P(Stores, Definitions, ::testing::Values("hd", "lan"), ModeName);

// --- settings without a store --------------------------------------------------------------

TEST(CsvFormat, ShowsAndStoresTheEightByteRecord) {
  ScratchDir dir;
  const std::string kelmos = BinaryPath("cli/kelmos");
  ASSERT_FALSE(kelmos.empty());
  const RunResult shown = RunProgram({kelmos, "-d", dir.path().string(), "csv-format"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  // Without options csv-format shows the defaults and stores them as eight zero bytes.
  EXPECT_EQ(shown.out, "Decimal: point\nDate: dmy\n");
  EXPECT_EQ(ReadFile(dir.path() / "KELMOS_CSV.CFG"), std::string(8, '\0'));

  const RunResult stored =
      RunProgram({kelmos, "-d", dir.path().string(), "csv-format", "--decimal", "comma", "--date", "mdy"});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_EQ(stored.out, "Decimal: comma\nDate: mdy\n");
  // Comma is stored as 1 in the first four bytes and mdy as 1 in the next four, each
  // little-endian.
  EXPECT_EQ(ReadFile(dir.path() / "KELMOS_CSV.CFG"), std::string("\x01\0\0\0\x01\0\0\0", 8));
  // An unknown date order is wrong usage, exit 2.
  EXPECT_EQ(RunProgram({kelmos, "-d", dir.path().string(), "csv-format", "--date", "ymd"}).exitCode, 2);
}

TEST(MasterMode, IsRefusedWithoutAConfiguredMasterPassword) {
  ScratchDir dir;
  // --master with no master password configured in the fresh directory is refused as wrong usage.
  const RunResult r = RunProgram({BinaryPath("cli/kelmos"), "-d", dir.path().string(), "--master", "sensor", "list"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("master password"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelmos::e2e
