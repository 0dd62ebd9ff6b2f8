// `station set`, `sensor set` and `modem set` run as kelmos runs them, in a scratch data
// directory: values written as `show` prints them and read back by `show`, every refusal
// with its exit code and the field it names, nothing stored by a refused call, the factory
// and write protection with and without --master, and the bytes an editor's save gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/bytes.h"
#include "cli_runtime.h"
#include "definition_cmd.h"
#include "definitions.h"
#include "options.h"
#include "session.h"

namespace kelmos::cli {
namespace {

namespace fs = std::filesystem;

// exit stays -1 unless RunDefinitionCommand actually ran; out and err hold everything the call
// printed.
struct CallResult {
  int exit = -1;
  std::string out;
  std::string err;
};

// Brackets each argument so that empty arguments and embedded spaces show in failure messages,
// e.g. {"sensor", "set"} gives "[sensor] [set] ".
std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += "[" + a + "] ";
  return shown;
}

// Each test gets its own data directory under the system temp directory and works inside it, so
// stored definitions and import files never leak between tests.
class DefinitionSet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the running test, and remove_all clears anything an earlier
    // aborted run left there.
    dir_ = fs::temp_directory_path() /
           ("kelmos-set-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The old working directory is kept so TearDown can step back out before deleting the scratch
    // directory.
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  // kelmos with these arguments, in the data directory; local files, German texts.
  static CallResult Kelmos(std::vector<std::string> args) {
    // Prepended to every call, so no test has to repeat it and every call stores into the current
    // directory.
    args.insert(args.begin(), "--hd");
    const ParsedArguments parsed = ParseArguments(args);
    // Every call must parse with text unset; the failure message shows the full argument list.
    EXPECT_FALSE(parsed.text) << Shown(args);
    CallResult result;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
      // Runtime and session live in their own block, so they are destroyed before the captured
      // output is read and anything they print on teardown is part of the result.
      CliRuntime runtime(false);
      CliSession session(runtime, parsed.options);
      // The tests read 0 as done, 1 as refused for protection or an unknown name, and 2 as a
      // refused argument.
      result.exit = RunDefinitionCommand(session, parsed.options);
    }
    result.out = ::testing::internal::GetCapturedStdout();
    result.err = ::testing::internal::GetCapturedStderr();
    return result;
  }

  // Fails the test unless the call exits with 0, printing the arguments and stderr.
  static void ExpectDone(const std::vector<std::string>& args) {
    const CallResult r = Kelmos(args);
    EXPECT_EQ(r.exit, 0) << Shown(args) << r.err;
  }

  // The stored record, or an empty one when the name is not stored.
  static Bytes Stored(RecordKind kind, const std::string& name) {
    // A "station list" command line is parsed only to get options carrying --hd; the command
    // itself never runs and the session is opened directly.
    const ParsedArguments parsed = ParseArguments(std::vector<std::string>{"--hd", "station", "list"});
    CliRuntime runtime(false);
    CliSession session(runtime, parsed.options);
    // An empty record comes back when the store cannot be opened, so the size assertions that
    // follow in the tests fail instead of reading garbage.
    if (!session.Open()) return {};
    return FindDefinition(session.store(), kind, name).value_or(Bytes{});
  }

  // The leading "\n" lets the first line match, and the trailing one rules out prefixes:
  // "Decimals: 2" does not match "Decimals: 25". The last line of the text must therefore end in a
  // newline.
  static bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  }

  // A sensor for channels 1..8 (ChannelType 1: analog without resistance).
  static void StoreAnalogSensor() { ExpectDone({"sensor", "set", "PT100", "ChannelType=1", "MeasuringRange=0"}); }

  // Uses at(), so an offset past the record throws instead of reading beyond it.
  static std::uint8_t At(const Bytes& record, std::size_t at) { return record.at(at); }
  // Takes width bytes from offset at; callers assert the record size first.
  static Bytes Slice(const Bytes& record, std::size_t at, std::size_t width) {
    return {record.begin() + static_cast<std::ptrdiff_t>(at), record.begin() + static_cast<std::ptrdiff_t>(at + width)};
  }

 private:
  fs::path dir_;
  fs::path previous_;
};

// Each kind is stored under "Probe" with the values written exactly as show prints them, then read
// back through show.
TEST_F(DefinitionSet, ShowPrintsWhatSetStored) {
  struct Case {
    std::string kind;
    std::vector<std::string> assignments;
    std::vector<std::string> lines;  // as `show` prints them
  };
  const std::vector<Case> cases = {
      {"station",
       {"StationNumber=42", "ConfiguredStationNumber=42", "HostName=logger.example", "HostPort=4001", "Amount1=2.5",
        "LastConfigTime=2024-02-29 13:14:15", "AlarmModemInit[2]=AT&F", "AlarmPhone1=030123456",
        "VirtualFormula[2].Constants[1]=1.5", "VirtualFormula[9].FreeFormula=#0*2", "EmkTable[15]=12.75",
        "StationType=2", "OperatingMode=1", "MeanInterval=7", "WriteProtected=1"},
       {"StationNumber: 42", "ConfiguredStationNumber: 42", "HostName: logger.example", "HostPort: 4001",
        "Amount1: 2.5", "LastConfigTime: 2024-02-29 13:14:15", "AlarmModemInit[2]: AT&F", "AlarmPhone1: 030123456",
        "VirtualFormula[2].Constants[1]: 1.5", "VirtualFormula[9].FreeFormula: #0*2", "EmkTable[15]: 12.75",
        "StationType: 2", "OperatingMode: 1", "MeanInterval: 7", "WriteProtected: 1"}},
      {"sensor",
       {"Decimals=2", "LimitMax=99.5", "LimitMin=-40", "Designation=Luftdruck", "ShortName=p", "Unit=hPa",
        "ChannelType=4", "MeasuringRange=2", "Processing=11", "DocumentFile=druck.pdf"},
       {"Decimals: 2", "LimitMax: 99.5", "LimitMin: -40", "Designation: Luftdruck", "ShortName: p", "Unit: hPa",
        "ChannelType: 4", "MeasuringRange: 2", "Processing: 11", "DocumentFile: druck.pdf"}},
      {"modem",
       {"InitStrings[4]=ATS0=1", "DialPause=45", "CommandPause=0", "DialPrefix=ATDP"},
       {"InitStrings[4]: ATS0=1", "DialPause: 45", "CommandPause: 0", "DialPrefix: ATDP"}},
  };
  // All three kinds use the name "Probe" without clashing, since each kind is stored separately;
  // SCOPED_TRACE names the kind on failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The NAME operand follows "set", and the assignments come after it.
    std::vector<std::string> args{c.kind, "set", "Probe"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    ExpectDone(args);
    const CallResult shown = Kelmos({c.kind, "show", "Probe"});
    ASSERT_EQ(shown.exit, 0);
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(shown.out, line)) << line << "\n" << shown.out;
  }
}

// PT100 is stored first, so the SensorName cases fail on the channel or the name and not on a
// missing sensor.
TEST_F(DefinitionSet, ARefusedAssignmentNamesItsFieldAndStoresNothing) {
  StoreAnalogSensor();
  struct Case {
    std::string kind;
    std::string assignment;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"station", "Bogus=1", "Bogus"},
      {"station", "StationNumber", "StationNumber"},           // no value
      {"station", "Name=Other", "Name"},                       // the name is the NAME operand
      {"station", "StationNumber=10000", "StationNumber"},     // four digits
      {"station", "StationNumber=-1", "StationNumber"},
      {"station", "StationNumber=4x", "StationNumber"},
      {"station", "HostPort=100000", "HostPort"},              // five digits
      {"station", "MaxErrors=16", "MaxErrors"},                // list 0..15
      {"station", "TimeoutIndex=30", "TimeoutIndex"},          // "1 sec" .. "30 sec"
      {"station", "RainEndDelay=15", "RainEndDelay"},          // 10-minute steps
      {"station", "SwitchOnMinutes=0", "SwitchOnMinutes"},     // 1..240 min
      {"station", "MeanInterval=255", "MeanInterval"},         // what "nothing chosen" stores
      {"station", "PcBaud=-1", "PcBaud"},
      {"station", "OperatingMode=2", "OperatingMode"},         // a KELMOS 124 offers two modes
      {"station", "WriteProtected=2", "WriteProtected"},       // a check box
      {"station", "TimeHandling=0", "TimeHandling"},           // an empty list: 255
      {"station", "LoggerCode=K1", "LoggerCode"},              // no page shows it
      {"station", "Amount1=0.05", "Amount1"},                  // at least 0.1
      {"station", "Amount1=1.25", "Amount1"},                  // mask #0.0
      {"station", "IntervalCode[0]=3", "IntervalCode[0]"},     // the reed contact has no interval list
      {"station", "SensorName[1]=Unknown", "SensorName[1]"},   // not stored
      {"station", "SensorName[9]=PT100", "SensorName[9]"},     // D 1 takes digital sensors only
      {"station", "SensorName[25]=---", "SensorName[25]"},     // channels 0..24
      {"station", "HostName=" + std::string(57, 'h'), "HostName"},
      {"station", "AlarmPhone1=030-1234", "AlarmPhone1"},      // digits only
      {"station", "ModemPhone=ł", "ModemPhone"},               // no Windows-1252 form
      {"station", "SerialNumber=1234567890123", "SerialNumber"},  // 12 characters
      {"station", "LastConfigTime=2024-02-30 10:00:00", "LastConfigTime"},
      {"station", "VirtualFormula[10].FormulaCode=1", "VirtualFormula[10].FormulaCode"},
      {"station", "VirtualFormula[0]=1", "VirtualFormula[0]"},
      {"station", "VirtualFormula[0].FreeFormula=" + std::string(129, '1'), "VirtualFormula[0].FreeFormula"},
      {"sensor", "Decimals=7", "Decimals"},
      {"sensor", "ChannelType=5", "ChannelType"},
      {"sensor", "MeasuringRange=9", "MeasuringRange"},
      {"sensor", "ScalingType=4", "ScalingType"},
      {"sensor", "ScaleA=2", "ScaleA"},                        // derived from the ranges
      {"sensor", "SensorInterval=3", "SensorInterval"},        // a save stores 255
      {"sensor", "ChannelBytes[2]=2", "ChannelBytes[2]"},      // a save stores zero
      {"sensor", "Unit=°C", "Unit"},                           // 0x20..0x7F
      {"sensor", "ShortName=a\"b", "ShortName"},               // no double quote
      {"sensor", "Designation=" + std::string(33, 'd'), "Designation"},
      {"sensor", "SignalMax=zwanzig", "SignalMax"},
      {"sensor", "SignalMin=0.0000004", "SignalMin"},          // mask ###0.000000 shows 0
      {"sensor", "LimitMax=0.1234567", "LimitMax"},            // mask ####0.000000 rounds
      {"sensor", "MmPerImpulse=0.2005", "MmPerImpulse"},       // mask ##0.000
      {"modem", "CommandPause=100", "CommandPause"},           // two digits
      {"modem", "DialPause=-1", "DialPause"},
      {"modem", "InitStrings[5]=ATZ", "InitStrings[5]"},       // entries 0..4
      {"modem", "Reserved=00", "Reserved"},
      {"modem", "DialPrefix=" + std::string(41, 'a'), "DialPrefix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.assignment);
    // A valid assignment first: the call stores all or nothing.
    const std::string valid = c.kind == "modem" ? "DialPause=30" : c.kind == "sensor" ? "Decimals=1" : "StationType=2";
    // "Fresh" is never stored before this call, so any record found afterwards can only come from
    // the refused call.
    const CallResult r = Kelmos({c.kind, "set", "Fresh", valid, c.assignment});
    // Exit 2 marks a refused assignment, as against 1 for protection refusals in the tests further
    // down.
    EXPECT_EQ(r.exit, 2) << r.err;
    // The field is searched between ": " and a space so that a longer field cannot pass for it,
    // e.g. "VirtualFormula[0]" does not match "VirtualFormula[0].FreeFormula".
    EXPECT_NE(r.err.find(": " + c.field + " "), std::string::npos) << r.err;
    // show exits 1 for a name that is not stored.
    EXPECT_EQ(Kelmos({c.kind, "show", "Fresh"}).exit, 1) << "stored although refused";
  }
}

// The station record is 4374 bytes long; the full byte image is compared, not the printed fields.
TEST_F(DefinitionSet, ARefusedCallLeavesTheStoredDefinitionAsItWas) {
  ExpectDone({"station", "set", "Harz", "StationNumber=7", "LastConfigTime=2020-01-02 03:04:05"});
  const Bytes before = Stored(RecordKind::Station, "Harz");
  ASSERT_EQ(before.size(), 4374u);
  // StationNumber=8 and HostName=x are valid and come before the refused MaxRedial=99, yet the
  // byte comparison below shows neither of them was written.
  const CallResult r = Kelmos({"station", "set", "Harz", "StationNumber=8", "HostName=x", "MaxRedial=99"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("MaxRedial"), std::string::npos) << r.err;
  EXPECT_EQ(Stored(RecordKind::Station, "Harz"), before);
}

// The cases run in order against shared records, so each one sees what the earlier ones left. Werk
// is made a factory definition with --master, Eigen is an ordinary sensor, and Locked is stored
// write-protected while it is still new.
TEST_F(DefinitionSet, FactoryDefinitionsAndWriteProtectionYieldOnlyToMasterMode) {
  ExpectDone({"--master", "sensor", "set", "Werk", "FactoryDefinition=1"});
  ExpectDone({"sensor", "set", "Eigen", "Decimals=1"});
  ExpectDone({"station", "set", "Locked", "WriteProtected=1"});
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string check;  // a line `show` prints afterwards
  };
  // Refusals exit 1 and keep the old value. Locked shows StationNumber 0 because it was created
  // without one. Setting FactoryDefinition without --master is refused even with 0 on a new name,
  // so Neu is never stored. Clearing WriteProtected together with another field is refused as a
  // whole, while clearing it alone is allowed and unlocks the next case.
  const std::vector<Case> cases = {
      {{"sensor", "set", "Werk", "Decimals=2"}, 1, "Decimals: 0"},
      {{"--master", "sensor", "set", "Werk", "Decimals=2"}, 0, "Decimals: 2"},
      {{"sensor", "set", "Eigen", "FactoryDefinition=1"}, 1, "FactoryDefinition: 0"},
      {{"sensor", "set", "Neu", "FactoryDefinition=0"}, 1, ""},
      {{"--master", "sensor", "set", "Eigen", "FactoryDefinition=1"}, 0, "FactoryDefinition: 1"},
      {{"station", "set", "Locked", "StationNumber=5"}, 1, "StationNumber: 0"},
      {{"station", "set", "Locked", "WriteProtected=0", "StationNumber=5"}, 1, "WriteProtected: 1"},
      {{"--master", "station", "set", "Locked", "StationNumber=5"}, 0, "StationNumber: 5"},
      {{"station", "set", "Locked", "WriteProtected=0"}, 0, "WriteProtected: 0"},  // the lock icon
      {{"station", "set", "Locked", "StationNumber=6"}, 0, "StationNumber: 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const CallResult r = Kelmos(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    // Only protection refusals are expected to say "nothing stored".
    if (c.exit == 1) {
      EXPECT_NE(r.err.find("nothing stored"), std::string::npos) << r.err;
    }
    // With --master first, the kind moves to index 1 and the name to index 3 (kind, "set", name).
    const std::size_t kindAt = c.args[0] == "--master" ? 1 : 0;
    const CallResult shown = Kelmos({c.args[kindAt], "show", c.args[kindAt + 2]});
    // An empty check means the name must still be unknown afterwards, which show reports with exit
    // 1.
    if (c.check.empty()) {
      EXPECT_EQ(shown.exit, 1);
    } else {
      EXPECT_TRUE(HasLine(shown.out, c.check)) << c.check << "\n" << shown.out;
    }
  }
}

// The sensor record is 160 bytes; the floats are little-endian IEEE singles. ScaleA 6.25 is
// 100/(20-4) and ScaleB -25 is 0 - 6.25*4.
TEST_F(DefinitionSet, ASensorIsStoredAsTheEditorSavesIt) {
  ExpectDone({"sensor", "set", "Feuchte", "SignalMin=4", "SignalMax=20", "ValueMin=0", "ValueMax=100"});
  const Bytes s = Stored(RecordKind::Sensor, "Feuchte");
  ASSERT_EQ(s.size(), 160u);
  // Even a plain set writes the normalized values: zero ChannelBytes and 0xFF for SensorInterval.
  EXPECT_EQ(Slice(s, 95, 4), (Bytes{0, 0, 0, 0}));          // ChannelBytes
  EXPECT_EQ(At(s, 99), 0xFF);                               // SensorInterval
  EXPECT_EQ(Slice(s, 101, 4), (Bytes{0x00, 0x00, 0x80, 0x40}));  // SignalMin 4
  EXPECT_EQ(Slice(s, 105, 4), (Bytes{0x00, 0x00, 0xA0, 0x41}));  // SignalMax 20
  EXPECT_EQ(Slice(s, 113, 4), (Bytes{0x00, 0x00, 0xC8, 0x42}));  // ValueMax 100
  EXPECT_EQ(Slice(s, 117, 4), (Bytes{0x00, 0x00, 0xC8, 0x40}));  // ScaleA 6.25
  EXPECT_EQ(Slice(s, 121, 4), (Bytes{0x00, 0x00, 0xC8, 0xC1}));  // ScaleB -25

  // Equal signal limits: A = 1, B = 0.
  ExpectDone({"sensor", "set", "Feuchte", "SignalMax=4"});
  const Bytes equal = Stored(RecordKind::Sensor, "Feuchte");
  EXPECT_EQ(Slice(equal, 117, 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(Slice(equal, 121, 4), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

// A record imported with values the editor's lists cannot show keeps them until the next set,
// which stores them as an editor save would.
TEST_F(DefinitionSet, AnImportedValueTheEditorCannotShowIsStoredAsItsSaveStoresIt) {
  ExpectDone({"sensor", "set", "Alt", "Decimals=2", "Unit=mm"});
  // The stored record is reused as the import file, so its name field already reads "Alt".
  Bytes imported = Stored(RecordKind::Sensor, "Alt");
  ASSERT_EQ(imported.size(), 160u);
  imported[87] = 9;   // Decimals: the list offers 0..6
  imported[99] = 3;   // SensorInterval
  imported[96] = 7;   // ChannelBytes[1]
  {
    // Written into the scratch directory, which is the working directory.
    std::ofstream file("alt.sen", std::ios::binary);
    file.write(reinterpret_cast<const char*>(imported.data()), static_cast<std::streamsize>(imported.size()));
  }
  // --overwrite replaces the stored "Alt" with the altered bytes.
  ASSERT_EQ(Kelmos({"sensor", "import", "alt.sen", "--overwrite"}).exit, 0);
  // Confirms that import kept the out-of-list Decimals, so the 0xFF checked below comes from the
  // set.
  ASSERT_EQ(At(Stored(RecordKind::Sensor, "Alt"), 87), 9);

  ExpectDone({"sensor", "set", "Alt", "Unit=hPa"});
  const Bytes s = Stored(RecordKind::Sensor, "Alt");
  ASSERT_EQ(s.size(), 160u);
  EXPECT_EQ(At(s, 87), 0xFF);                          // no list entry chosen
  EXPECT_EQ(At(s, 99), 0xFF);                          // SensorInterval
  EXPECT_EQ(Slice(s, 95, 4), (Bytes{0, 0, 0, 0}));     // ChannelBytes
  // Unit fills six bytes from offset 80, padded with spaces.
  EXPECT_EQ(Slice(s, 80, 6), (Bytes{'h', 'P', 'a', ' ', ' ', ' '}));
}

// Non-ASCII text is stored in Windows-1252, where € is the single byte 0x80. show converts it back
// to the same UTF-8 text.
TEST_F(DefinitionSet, TextsAreStoredInWindows1252) {
  ExpectDone({"sensor", "set", "Preis", "Designation=5 € netto"});
  const Bytes s = Stored(RecordKind::Sensor, "Preis");
  ASSERT_EQ(s.size(), 160u);
  Bytes expected{'5', ' ', 0x80, ' ', 'n', 'e', 't', 't', 'o'};
  // Designation takes 32 bytes from offset 32, padded with spaces.
  expected.resize(32, ' ');
  EXPECT_EQ(Slice(s, 32, 32), expected);
  EXPECT_TRUE(HasLine(Kelmos({"sensor", "show", "Preis"}).out, "Designation: 5 € netto"));

  // Ł has no Windows-1252 form, so the call is refused with exit 2 and the record stays byte for
  // byte as it was.
  const CallResult r = Kelmos({"sensor", "set", "Preis", "Designation=Łódź"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("Designation"), std::string::npos) << r.err;
  EXPECT_EQ(Stored(RecordKind::Sensor, "Preis"), s);
  // A name without a Windows-1252 form is refused before anything else.
  EXPECT_EQ(Kelmos({"sensor", "set", "Łódź", "Decimals=1"}).exit, 2);
}

// LastConfigTime is stamped with the current time only when the channel assignment really changes;
// other fields leave it alone, and so does setting a sensor name to the value it already has.
TEST_F(DefinitionSet, TheConfigurationTimeFollowsTheChannelAssignment) {
  StoreAnalogSensor();
  ExpectDone({"station", "set", "Brocken", "StationType=2", "LastConfigTime=2020-01-02 03:04:05"});
  const std::string oldTime = "LastConfigTime: 2020-01-02 03:04:05";
  struct Case {
    std::string assignment;
    bool stamped;
  };
  const std::vector<Case> cases = {
      {"StationNumber=12", false},
      {"LcdName[1]=Temp", false},
      {"SensorName[1]=PT100", true},
      {"SensorName[1]=PT100", false},  // the same sensor again
      {"VirtualName[0]=Taupunkt", true},
      {"SensorName[1]=---", true},
  };
  SystemClock clock;
  // The cases share one station and run in order: the fourth one repeats the third on purpose, so
  // it finds PT100 already assigned.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    // Resetting the time before each case keeps a stamp from the previous case from counting for
    // this one.
    ExpectDone({"station", "set", "Brocken", "LastConfigTime=2020-01-02 03:04:05"});
    const double before = clock.Now();
    ExpectDone({"station", "set", "Brocken", c.assignment});
    const double after = clock.Now();
    const Bytes s = Stored(RecordKind::Station, "Brocken");
    ASSERT_EQ(s.size(), 4374u);
    // LastConfigTime is a little-endian double at offset 48 on the same day scale as
    // SystemClock::Now(), so 1.0/86400.0 allows one second on either side.
    const double stored = ReadF64LE(s, 48);
    if (c.stamped) {
      EXPECT_GE(stored, before - 1.0 / 86400.0);
      EXPECT_LE(stored, after + 1.0 / 86400.0);
    } else {
      // An unstamped time must show exactly as it was reset at the start of the round.
      EXPECT_TRUE(HasLine(Kelmos({"station", "show", "Brocken"}).out, oldTime));
    }
  }
}

// Fields that no editor page shows are set to the values an editor save gives them as soon as any
// set rewrites the record.
TEST_F(DefinitionSet, FieldsNoPageShowsGetWhatAnEditorSaveGivesThem) {
  // An imported station with a logger code, a time handling and a vector partner beyond
  // the channels, as a logger's configuration leaves them.
  Bytes record(4374, 0);
  // A raw 4374-byte station record: the name sits in the first 32 bytes, padded with spaces, and
  // every other byte is zero.
  const std::string name = "Import";
  std::copy(name.begin(), name.end(), record.begin());
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(name.size()), record.begin() + 32, ' ');
  record[57] = 0;                                            // TimeHandling
  record[165] = 'K';                                         // LoggerCode
  record[375] = 7;                                           // LoggerTypeCode
  record[4310] = 'x';                                        // ReservedLink
  {
    // The temporary stream writes the file and closes it when the statement ends, before the
    // import reads it.
    std::ofstream("import.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
  ASSERT_EQ(Kelmos({"station", "import", "import.dat", "--overwrite"}).exit, 0);
  // Changing a single field is enough to normalize the whole record.
  ExpectDone({"station", "set", "Import", "StationNumber=3"});
  const Bytes s = Stored(RecordKind::Station, "Import");
  ASSERT_EQ(s.size(), 4374u);
  // The imported TimeHandling 0 becomes 255, the value that the refusal test above lists for an
  // empty list.
  EXPECT_EQ(At(s, 57), 255);                                 // TimeHandling
  EXPECT_EQ(Slice(s, 165, 6), Bytes(6, 0));                  // LoggerCode
  EXPECT_EQ(At(s, 375), 0);                                  // LoggerTypeCode
  EXPECT_EQ(Slice(s, 4310, 64), Bytes(64, 0));               // ReservedLink
  // SensorName[0] was zero in the import and now reads "---".
  EXPECT_EQ(Slice(s, 378, 3), (Bytes{'-', '-', '-'}));       // SensorName[0]
  // StationNumber is a little-endian 16-bit value at offset 32, so 3 is stored as 03 00.
  EXPECT_EQ(Slice(s, 32, 2), (Bytes{3, 0}));                 // StationNumber
}

}  // namespace
}  // namespace kelmos::cli
