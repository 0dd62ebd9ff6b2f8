// Card reading: the card file decoders and the listing, and the whole reading of a card
// directory written byte by byte (configuration image, .KMH and .REW files) with every
// message, dialog and message-field text checked.
#include "data/card_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "base/file_replace.h"
#include "base/ole_date.h"
#include "data/card_files.h"
#include "data/status_codes.h"
#include "model/rebuild.h"
#include "model/station_record.h"
#include "base/language.h"
#include "store/record_store.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// Opens with `trunc`, so an empty `bytes` leaves an empty file, which the directory-listing test
// relies on.
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads in binary mode so the CSV's `\r\n` line ends come back unchanged for exact comparison.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Joins the records back to back with no separator, as they lie in a card file.
Bytes Cat(const std::vector<const char*>& hexRecords) {
  Bytes all;
  for (const char* hex : hexRecords) {
    const Bytes record = FromHex(hex);
    all.insert(all.end(), record.begin(), record.end());
  }
  return all;
}

// One-value .KMH records (13 bytes): stamp, minute, F32 value, status word, check byte.
// 01.03.2024 minute 1430 (23:50), 2.9, status 0 -> interval end 02.03. 00:00.
constexpr const char* kKmhA1 = "E8 07 03 01 96 05 9A 99 39 40 00 00 04";
// 02.03.2024 minute 0, -0.25, status 0x0001 (power on) -> 00:10.
constexpr const char* kKmhA2 = "E8 07 03 02 00 00 00 00 80 BE 01 00 D1";
// 02.03.2024 minute 10, 12.5, status 0 -> 00:20; the same with a wrong check byte.
constexpr const char* kKmhB1 = "E8 07 03 02 0A 00 00 00 48 41 00 00 ED";
// Differs from `kKmhB1` only in the last byte, the check byte.
constexpr const char* kKmhB1Bad = "E8 07 03 02 0A 00 00 00 48 41 00 00 EC";
// .REW events: 02.03.2024 second 0, 0.2 mm; 02.03.2024 second 36030 (10:00:30), 1.5 mm.
constexpr const char* kRew1 = "E8 07 03 02 00 00 00 00 CD CC 4C 3E FF";
// 36030 seconds are 10*3600 + 30, that is 10:00:30.
constexpr const char* kRew2 = "E8 07 03 02 BE 8C 00 00 00 00 C0 3F 00";

// Written into the configuration image and expected back as the stored station's last
// configuration time.
const double kConfigTime = OleFromCalendar({2024, 1, 15, 9, 30, 0});

// Writes no terminator. The zero-filled image supplies it, and the caller keeps the text inside
// its field.
void PutText(Bytes& image, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// KELMOS.CFG by the offsets of its records: station "KARTE" number 7 with a 10-minute
// interval, channel 1 "TEMP" shown as "Temp" with one decimal on module 1 input 1.
struct CardImage {
  std::string name = "KARTE";
  std::uint16_t number = 7;
  std::uint8_t singleValues = 0;
  std::uint8_t extremes = 0;
  // Each channel k also sets module 1 input k, so the count must stay within one module's inputs.
  int channels = 1;  // channels 1..n in use, each on its module input

  // 6545 bytes is the size `CardConfigRecords` needs; one byte less is refused. The station record
  // starts at 128, precipitation at 426, channel info blocks of 99 bytes at 2075, and module
  // inputs of 46 bytes at 5441.
  Bytes Build() const {
    Bytes image(6545, 0);
    WriteF64LE(image, 128 + 0, kConfigTime);
    WriteU16LE(image, 128 + 8, number);
    PutText(image, 128 + 10, name);
    image[128 + 47] = 1;     // operating mode
    image[128 + 296] = 10;   // mean interval in minutes
    image[128 + 297] = extremes;
    image[426 + 1] = singleValues;
    PutText(image, 426 + 68, "Regen");  // precipitation display name, no sensor
    for (int k = 1; k <= channels; ++k) {
      // For k = 34 this is 2075 + 33*99, the same offset the record test below names as channel
      // 34.
      const std::size_t info = 2075 + static_cast<std::size_t>(k - 1) * 99;
      image[info] = 1;
      // Channels after the first get names like `SENSOR2` and `S2`; the 15-column test looks for
      // `S2` in the CSV header.
      PutText(image, info + 1, k == 1 ? "TEMP" : "SENSOR" + std::to_string(k));
      PutText(image, info + 67, k == 1 ? "Temp" : "S" + std::to_string(k));
      image[info + 92] = 1;
      image[5441 + static_cast<std::size_t>(k - 1) * 46] = 1;  // module 1 input k in use
    }
    return image;
  }
};

// The window's controls as the reading leaves them, and the dialogs it ran.
class RecordingView final : public CardReaderView {
 public:
  void MessageField(const std::string& text) override { field.push_back(text); }
  void ShowOk(bool shown) override { ok.push_back(shown); }
  void ShowCancel(bool shown) override { cancel.push_back(shown); }
  void CloseWindow() override { ++closed; }
  // Each dialog request is stored, and the answer is the path preset for that file kind. A test
  // can preset a directory or `/dev/full` here to force a write failure.
  std::optional<std::string> ChooseFile(FrontEnd&, WorkstationFile which, const FileRequest& request) override {
    dialogs.push_back({which, request});
    return which == WorkstationFile::MeanValues ? meanChoice : rainChoice;
  }
  // Counts the question, then passes it to the scripted UI, so the erase question shows up in
  // `ui.messages` and takes the scripted answer.
  MsgAnswer AskErase(FrontEnd& ui, const MessageRequest& question) override {
    ++eraseQuestions;
    return ui.ShowMessage(question);
  }

  struct Dialog {
    WorkstationFile which;
    FileRequest request;
  };
  std::vector<std::string> field;
  std::vector<bool> ok, cancel;
  std::vector<Dialog> dialogs;
  std::optional<std::string> meanChoice, rainChoice;
  int closed = 0;
  int eraseQuestions = 0;
};

// One isolated card directory plus an open record store per test. `store` refers to `s` and
// `client`, and `context` to most members, so they depend on the declaration order. Members are
// built in that order, so a member moved above the ones it uses would be read before construction.
struct CardBench {
  // Clears any leftover directory first, creates the `card/KELMOS` folder, names and opens the
  // store files (mode 0), presets both CSV paths, and starts the current station from defaults.
  CardBench() {
    fs::remove_all(dir);
    fs::create_directories(folder);
    TDS_SetFileNames(*store);
    int mode = 0, error = 0;
    TDS_OpenClose(*store, mode, error);
    view.meanChoice = (dir / "MEAN.CSV").string();
    view.rainChoice = (dir / "REGEN.CSV").string();
    Init_Station(current.station, s.base.clock);
  }
  // Mode 1 closes the store before the directory is removed.
  ~CardBench() {
    int mode = 1, error = 0;
    TDS_OpenClose(*store, mode, error);
    fs::remove_all(dir);
  }
  void Card(const CardImage& image) { WriteFile(folder / "KELMOS.CFG", image.Build()); }
  CardReadResult Read() { return ML_Lese_CF(context); }
  // Reads the station by its key and fails the test, not just the lookup, when it is not stored.
  StationRecord Stored(const std::string& name) {
    StationRecord station;
    station.SetName(name);
    int status = -1;
    TDS_Station(*store, kOpGetEqual, station.bytes, ToText(station.Key()), status);
    EXPECT_EQ(status, kStoreOk) << name;
    return station;
  }
  // `ASSERT_EQ` here only leaves this helper on failure; the test body goes on.
  void Store(StationRecord station) {
    int status = -1;
    TDS_Station(*store, kOpInsert, station.bytes, ToText(station.Key()), status);
    ASSERT_EQ(status, kStoreOk);
  }
  // The in-memory station file, whose insert and update counters show whether reading wrote the
  // station.
  MemoryStoreClient::File& StationFile() { return client.FileNamed(kStationFileName); }

  // The process id and test name keep concurrent or repeated test runs from sharing a directory.
  fs::path dir = fs::temp_directory_path() / ("kelmos_card_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path folder = dir / "card" / "KELMOS";
  ScriptedRuntime s;
  MemoryStoreClient client;
  std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>(s.rt, client, false, dir.string(), false);
  Language language{fs::path(::testing::TempDir()), {}};
  WorkstationSettings workstation;
  CurrentDefinitions current;
  RecordingView view;
  CardReadContext context{s.rt, language, *store, workstation, current, CsvSettings{}, dir, view,
                          (dir / "card").string()};
};

// First line of every CSV: the card's station name padded, then number 7 with four digits.
const std::string kStationLine = "KARTE    0007\r\n";
const std::string kMeanHeader = "\"Datum\",\"Zeit\",\"Temp\"\r\n";

// The check byte is the XOR of all bytes before it, for example 0x12 ^ 0x34 = 0x26. Fewer than two
// bytes, or a single byte, is never valid.
TEST(CardFiles, CheckByte) {
  struct Case {
    const char* hex;
    bool valid;
  };
  const Case cases[] = {{"", false},         {"00", false},        {"00 00", true},
                        {"12 34 26", true},  {"12 34 27", false},  {kKmhA1, true},
                        {kKmhB1Bad, false}};
  for (const Case& c : cases) EXPECT_EQ(CardCheckByteValid(FromHex(c.hex)), c.valid) << c.hex;
}

// With 3 as the interval code, minute 0 becomes 00:10. A record one byte short of 13 throws
// `std::out_of_range` instead of reading past the end.
TEST(CardFiles, RecordsDecodeAtTheirOffsets) {
  std::vector<double> values(1);
  const KmhRecord mean = DecodeKmhRecord(FromHex(kKmhA2), 3, values);
  EXPECT_EQ(mean.time, OleFromCalendar({2024, 3, 2, 0, 10, 0}));
  EXPECT_EQ(mean.status, 0x0001);
  EXPECT_EQ(values[0], -0.25);
  EXPECT_THROW(DecodeKmhRecord(FromHex("E8 07 03 02 00 00 00 00 80 BE 01 00"), 3, values), std::out_of_range);
}

// Fields are written at raw offsets and read back through the typed records. Virtual channels take
// 155 bytes from 525; module 2 input 1 lies 552 bytes (12 inputs of 46) past 5441. Bytes past 6545
// are ignored, and rebuilding gives exactly the 6545-byte image; 6544 bytes throw.
TEST(CardFiles, ConfigImageRecordsAtTheirOffsets) {
  Bytes image(6545, 0);
  image[128 + 8] = 0x2A;            // station number
  image[426 + 1] = 1;               // single values
  image[525 + 155 * 9] = 0x11;      // virtual channel 10, first operand
  image[2075 + 99 * 33 + 1] = 'Z';  // channel 34 name
  image[5441 + 552] = 1;            // module 2 input 1 in use
  image.push_back(0xEE);            // bytes after the image are ignored
  const CfgRecordSet records = CardConfigRecords(image);
  EXPECT_EQ(records.station.StationNumber(), 42);
  EXPECT_EQ(records.precipitation.SingleValues(), 1);
  EXPECT_EQ(records.virtuals[9].OperandSensor(0), 0x11);
  EXPECT_EQ(records.ChannelInfo(34).Name(), "Z");
  EXPECT_EQ(records.Module(2).Input(1).InUse(), 1);
  image.pop_back();
  EXPECT_EQ(CardConfigImage(records), image);
  image.pop_back();
  EXPECT_THROW(CardConfigRecords(image), std::out_of_range);
}

// `?` matches one character and `*` any run, including none. `*A*B` against `xAyAzB` needs the
// first star to give up its earliest match.
TEST(CardFiles, MasksIgnoreLetterCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {{"*.KMH", "A.kmh", true},        {"*.KMH", "2024.KMH", true},  {"*.KMH", "A.KMHX", false},
                        {"*.KMH", "KMH", false},         {"*.REW", "a.kmh", false},    {"KELMOS.CFG", "kelmos.Cfg", true},
                        {"K?LMOS.*", "KELMOS.CFG", true}, {"*", "", true},             {"*A*B", "xAyAzB", true}};
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

// Lists only regular files matching the mask, sorted without regard to case, with `A.KMH` before
// `a.kmh`. A mask with an embedded NUL matches nothing, and a missing directory gives an empty
// list.
TEST(CardFiles, DirListSortsFiltersAndListsInPassesOf400) {
  const fs::path dir = fs::temp_directory_path() / ("kelmos_dirlist_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "SUB.KMH");  // a directory is not listed
  for (const char* name : {"B.KMH", "a.kmh", "C.REW", "A.KMH"}) WriteFile(dir / name, {});
  EXPECT_EQ(Dir_List(dir, "*.KMH"), (std::vector<std::string>{"A.KMH", "a.kmh", "B.KMH"}));
  EXPECT_EQ(Dir_List(dir, std::string_view("*.KMH\0", 6)), std::vector<std::string>{});
  EXPECT_EQ(Dir_List(dir / "missing", "*.KMH"), std::vector<std::string>{});
  fs::remove_all(dir);
  fs::create_directories(dir);
  // 401 files force a second pass: the first call stops at 400, and passing the last name returned
  // continues after it.
  for (int i = 0; i < 401; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.REW", i);
    WriteFile(dir / name, {});
  }
  const std::vector<std::string> first = Dir_List(dir, "*.REW");
  ASSERT_EQ(first.size(), 400U);
  EXPECT_EQ(first.front(), "000.REW");
  EXPECT_EQ(first.back(), "399.REW");
  EXPECT_EQ(Dir_List(dir, "*.REW", first.back()), std::vector<std::string>{"400.REW"});
  fs::remove_all(dir);
}

// The stored KARTE has number 3 and PC port 5, while the card says number 7. Reading replaces the
// configuration with the card's but keeps port 5.
TEST(CardReading, AnotherStationBecomesCurrentKeepsItsLinkAndBothFilesAreWritten) {
  CardBench b;
  StationRecord stored;
  Init_Station(stored, b.s.base.clock);
  stored.SetName("KARTE");
  stored.SetStationNumber(3);
  stored.SetPcPort(5);
  b.Store(stored);
  // `singleValues` 1 lets the .REW events be converted as well.
  b.Card({.singleValues = 1});
  // Created B before A: converted in name order all the same, letter case aside.
  WriteFile(b.folder / "b.kmh", Cat({kKmhB1}));
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1, kKmhA2, "00 11 22"}));  // 3 trailing bytes ignored
  WriteFile(b.folder / "202403.REW", Cat({kRew1, kRew2}));
  // The scripted answer for the erase question.
  b.s.ui.answers = {MsgAnswer::No};

  const CardReadResult r = b.Read();

  EXPECT_TRUE(r.valid);
  EXPECT_TRUE(r.stationChanged);
  EXPECT_EQ(r.meanRecords, 3);
  EXPECT_EQ(r.eventRecords, 2);
  // The interval ending at midnight is written as 24:00:00 of the day before. The power-on
  // record's -0.25 appears as 9999951. Values drop the leading zero, as `.2` shows.
  EXPECT_EQ(ReadText(b.dir / "MEAN.CSV"), kStationLine + kMeanHeader +
                                              "\"01.03.2024\",\"24:00:00\",2.9\r\n"
                                              "\"02.03.2024\",\"00:10:00\",9999951\r\n"
                                              "\"02.03.2024\",\"00:20:00\",12.5\r\n");
  EXPECT_EQ(ReadText(b.dir / "REGEN.CSV"), kStationLine +
                                               "\"Datum\",\"Zeit\",\"Regen\"\r\n"
                                               "\"01.03.2024\",\"24:00:00\",.2\r\n"
                                               "\"02.03.2024\",\"10:00:30\",1.5\r\n");
  // The stored station now holds the card's configuration and its own PC port.
  const StationRecord after = b.Stored("KARTE");
  EXPECT_EQ(after.StationNumber(), 7);
  EXPECT_EQ(after.LastConfigTime(), kConfigTime);
  EXPECT_EQ(after.PcPort(), 5);
  EXPECT_EQ(b.current.station.StationNumber(), 7);
  EXPECT_EQ(b.workstation.record.CurrentStationName(), "KARTE");
  EXPECT_EQ(b.workstation.record.CsvFileName(), (b.dir / "MEAN.CSV").string());
  EXPECT_EQ(b.workstation.record.RewFileName(), (b.dir / "REGEN.CSV").string());
  // The workstation settings are also persisted to KELMOS.WRK, not only changed in memory.
  const WorkstationSettings stored2 = WorkstationSettings::FromFileBytes(ReadWholeFile(b.dir / "KELMOS.WRK").value());
  EXPECT_EQ(stored2.record.CurrentStationName(), "KARTE");

  ASSERT_EQ(b.view.dialogs.size(), 2U);
  EXPECT_EQ(b.view.dialogs[0].which, WorkstationFile::MeanValues);
  EXPECT_EQ(b.view.dialogs[0].request.title, "KELMOS Data");
  EXPECT_EQ(b.view.dialogs[0].request.filter, "KELMOS files (*.CSV)|*.CSV");
  EXPECT_EQ(b.view.dialogs[0].request.defaultExtension, "CSV");
  EXPECT_EQ(b.view.dialogs[1].which, WorkstationFile::PrecipitationEvents);
  // The one message is the erase question; No keeps the card.
  ASSERT_EQ(b.s.ui.messages.size(), 1U);
  EXPECT_EQ(b.s.ui.messages[0].text,
            "Soll die CF karte gelöscht werden? \r\nAlle Daten auf der Karte sind dann verloren!\r\n"
            "(Das Löschen wird empfohlen!)\r\n");
  EXPECT_EQ(b.s.ui.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(b.s.ui.messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(b.s.ui.messages[0].defaultAnswer, MsgAnswer::No);
  EXPECT_FALSE(r.erased);
  EXPECT_TRUE(fs::exists(b.folder / "b.kmh"));
  // Each record: its time with five blanks, then the last time with four; at the end "Fertig!".
  const std::vector<std::string> field = {
      "02.03.2024     00:00:00", "02.03.2024    00:00:00", "02.03.2024     00:10:00", "02.03.2024    00:10:00",
      "02.03.2024     00:20:00", "02.03.2024    00:20:00", "02.03.2024     00:00:00", "02.03.2024    00:00:00",
      "02.03.2024     10:00:30", "02.03.2024    10:00:30", "Fertig!"};
  // Eleven entries: two per converted record (three mean, two events) plus the closing text.
  EXPECT_EQ(b.view.field, field);
  // The UI is pumped once per record, five in all.
  EXPECT_EQ(b.s.ui.pumps, 5);
  // The power-on record's status word went into SC.DAT.
  const std::vector<StatusRecord> status = ReadStatusFile(b.dir);
  ASSERT_EQ(status.size(), 1U);
  EXPECT_EQ(status[0].statusWord, 0x0001);
  EXPECT_EQ(status[0].stationNumber, 7);
  EXPECT_EQ(status[0].time, OleFromCalendar({2024, 3, 2, 0, 10, 0}));
}

TEST(CardReading, BadCheckByteIsReportedPerRecordAndSkipped) {
  CardBench b;
  b.Card({});
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1, kKmhB1Bad, kKmhB1Bad, kKmhB1}));
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  // Both bad copies are counted and dropped; the good records around them still convert.
  EXPECT_EQ(r.badRecords, 2);
  EXPECT_EQ(r.meanRecords, 2);
  EXPECT_EQ(ReadText(b.dir / "MEAN.CSV"), kStationLine + kMeanHeader +
                                              "\"01.03.2024\",\"24:00:00\",2.9\r\n"
                                              "\"02.03.2024\",\"00:20:00\",12.5\r\n");
  ASSERT_EQ(b.s.ui.messages.size(), 3U);  // two check byte boxes, then the erase question
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(b.s.ui.messages[i].text, "Checksummenfehler!\r\n");
    EXPECT_EQ(b.s.ui.messages[i].icon, MsgIcon::Stop);
    EXPECT_EQ(b.s.ui.messages[i].caption, "KELMOS_Cmd");
  }
  // A skipped record shows the last time decoded before it.
  EXPECT_EQ(std::vector<std::string>(b.view.field.begin() + 2, b.view.field.begin() + 4),
            (std::vector<std::string>{"02.03.2024    00:00:00", "02.03.2024    00:00:00"}));
  // With no .REW file, no precipitation CSV is created.
  EXPECT_FALSE(fs::exists(b.dir / "REGEN.CSV"));
}

// A stamp of year 65535 with a right check byte: no calendar date, so the record is refused.
constexpr const char* kKmhNoDate = "FF FF 0C 0C 00 00 00 00 00 00 00 00 00";

// A card of junk must not ask for a click per record: ten boxes of each kind, the tenth
// saying that the rest are only counted, and at the end one box with the count of those.
TEST(CardReading, AfterTenBadRecordsOfAKindTheRestAreCountedWithoutABoxEach) {
  // Twelve bad check bytes and eleven undatable stamps give ten boxes of each kind. The 2 + 1 left
  // over are only counted and reported as 3 in the summary.
  CardBench b;
  b.Card({});
  std::vector<const char*> records(12, kKmhB1Bad);
  records.insert(records.end(), 11, kKmhNoDate);
  records.push_back(kKmhB1);
  WriteFile(b.folder / "A.KMH", Cat(records));
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  EXPECT_EQ(r.badRecords, 12);
  EXPECT_EQ(r.badTimes, 11);
  EXPECT_EQ(r.meanRecords, 1);
  const std::string rest = "\r\nWeitere Datensätze mit diesem Fehler werden ohne Meldung übersprungen.\r\n";
  std::vector<std::string> expected(9, "Checksummenfehler!\r\n");
  expected.push_back("Checksummenfehler!\r\n" + rest);
  expected.insert(expected.end(), 9, "Ungültiger Zeitstempel!\r\n");
  expected.push_back("Ungültiger Zeitstempel!\r\n" + rest);
  expected.push_back("Ohne Meldung übersprungene fehlerhafte Datensätze: 3\r\n");
  ASSERT_EQ(b.s.ui.messages.size(), expected.size() + 1);  // and the erase question
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(b.s.ui.messages[i].text, expected[i]) << i;
  // Index 20 follows the 10 + 10 per-kind boxes and is the summary, shown with an exclamation icon
  // rather than stop.
  EXPECT_EQ(b.s.ui.messages[20].icon, MsgIcon::Exclamation);
}

// A refused time stamp counts as `badTimes`, not `badRecords`, yet still ends the reading as
// `BadRecords`.
TEST(CardReading, RecordsWhoseTimeIsNoDateAreRefused) {
  CardBench b;
  b.Card({});
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1, kKmhNoDate, kKmhB1}));
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  EXPECT_EQ(r.meanRecords, 2);
  EXPECT_EQ(r.badTimes, 1);
  EXPECT_EQ(r.badRecords, 0);
  EXPECT_EQ(CardReadEnd(r), DownloadEnd::BadRecords);
  EXPECT_EQ(ReadText(b.dir / "MEAN.CSV"), kStationLine + kMeanHeader +
                                              "\"01.03.2024\",\"24:00:00\",2.9\r\n"
                                              "\"02.03.2024\",\"00:20:00\",12.5\r\n");
  ASSERT_EQ(b.s.ui.messages.size(), 2U);  // the refusal, then the erase question
  EXPECT_EQ(b.s.ui.messages[0].text, "Ungültiger Zeitstempel!\r\n");
  EXPECT_EQ(b.s.ui.messages[0].icon, MsgIcon::Stop);
}

// The stored station of the card's name, number and configuration time decides how the
// records are cut; with other channels than the card's, nothing is converted and the card stays.
TEST(CardReading, ACardOfAnotherChannelLayoutThanTheStoredStationIsRefused) {
  // The stored station is rebuilt from an image of 1 or 2 channels, while the card always has 1.
  // Only 2 gives a mismatch.
  for (const int storedChannels : {1, 2}) {
    SCOPED_TRACE(storedChannels);
    CardBench b;
    StationRecord stored;
    Init_Station(stored, b.s.base.clock);
    std::int32_t sensorsNamed = 0;
    Rebuild_STAT_SEN(*b.store, stored, CardConfigRecords(CardImage{.channels = storedChannels}.Build()), sensorsNamed);
    b.Store(stored);
    b.current.station = stored;
    b.workstation.record.SetCurrentStationName("KARTE");
    b.Card({});
    WriteFile(b.folder / "A.KMH", Cat({kKmhA1}));
    b.s.ui.answers = {MsgAnswer::No};
    const CardReadResult r = b.Read();
    const bool mismatch = storedChannels != 1;
    EXPECT_EQ(r.configMismatch, mismatch);
    EXPECT_EQ(r.meanRecords, mismatch ? 0 : 1);
    EXPECT_EQ(fs::exists(b.dir / "MEAN.CSV"), !mismatch);
    EXPECT_TRUE(fs::exists(b.folder / "A.KMH"));
    // A mismatch converts nothing and is reported as a logger failure without asking to erase; the
    // card file stays in both cases.
    EXPECT_EQ(CardReadEnd(r), mismatch ? DownloadEnd::LoggerFailed : DownloadEnd::Complete);
    ASSERT_EQ(b.s.ui.messages.size(), 1U);  // the refusal, or the erase question
    if (mismatch) {
      EXPECT_EQ(b.s.ui.messages[0].text,
                "Die Konfiguration der Karte stimmt nicht mit der gespeicherten Station überein: KARTE\r\n");
    }
  }
}

// With extremes, 5 channels give 15 values. The record is 4 stamp + 2 minute + 15*4 values + 2
// status + 1 check = 69 bytes. The one-value record is 13 bytes in the same layout.
TEST(CardReading, FifteenColumnsMakeRecordsOf69Bytes) {
  CardBench b;
  b.Card({.extremes = 1, .channels = 5});
  // A 700-byte file holds 10 records of 69 bytes; the last 10 bytes are ignored.
  Bytes file;
  for (int i = 0; i < 10; ++i) {
    Bytes record(69, 0);
    WriteU16LE(record, 0, 2024);
    record[2] = 3;
    record[3] = 1;
    WriteU16LE(record, 4, static_cast<std::uint16_t>(10 * i));
    std::uint8_t check = 0;
    // The check byte is the XOR of the 68 bytes before it.
    for (std::size_t k = 0; k < 68; ++k) check ^= record[k];
    record[68] = check;
    file.insert(file.end(), record.begin(), record.end());
  }
  // 10 records of 69 bytes make 690; the 10 padding bytes do not form a record.
  file.resize(700, 0x55);
  WriteFile(b.folder / "X.KMH", file);
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  EXPECT_EQ(r.meanRecords, 10);
  EXPECT_EQ(r.badRecords, 0);
  const std::string csv = ReadText(b.dir / "MEAN.CSV");
  EXPECT_NE(csv.find("\"Temp\",\"Temp Min.\",\"Temp Max.\",\"S2\""), std::string::npos);
  // The last record, minute 90 (01:30), ends its 10-minute interval at 01:40; all values are zero.
  EXPECT_NE(csv.find("\"01.03.2024\",\"01:40:00\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"), std::string::npos);
}

TEST(CardReading, LongFilesAreConvertedWhole) {
  // More records than one read block holds, more lines than one written block: every
  // record once, every line whole, the 5 bytes after the last record ignored.
  constexpr int kRecords = 20200;
  // 20200 records of A.KMH, then one of B.KMH. This checks that no record is lost or doubled at
  // block boundaries on reading or writing.
  CardBench b;
  b.Card({});
  Bytes file;
  for (int i = 0; i < kRecords; ++i) {
    const Bytes record = FromHex(kKmhA1);
    file.insert(file.end(), record.begin(), record.end());
  }
  file.resize(file.size() + 5, 0x55);
  WriteFile(b.folder / "A.KMH", file);
  WriteFile(b.folder / "B.KMH", Cat({kKmhB1}));
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  EXPECT_EQ(r.meanRecords, kRecords + 1);
  std::string expected = kStationLine + kMeanHeader;
  for (int i = 0; i < kRecords; ++i) expected += "\"01.03.2024\",\"24:00:00\",2.9\r\n";
  expected += "\"02.03.2024\",\"00:20:00\",12.5\r\n";
  EXPECT_EQ(ReadText(b.dir / "MEAN.CSV"), expected);
  EXPECT_EQ(b.s.ui.pumps, kRecords + 1);
  // Two field texts per record plus the closing one. Entry 2n-1 is the last of A.KMH and entry 2n
  // the first of B.KMH.
  ASSERT_EQ(b.view.field.size(), 2U * (kRecords + 1) + 1);
  EXPECT_EQ(b.view.field[2 * kRecords - 1], "02.03.2024    00:00:00");
  EXPECT_EQ(b.view.field[2 * kRecords], "02.03.2024     00:20:00");
}

// Name, number and configuration time all match the current station, so nothing is updated. PC
// port 9 and the rest of the record stay as stored.
TEST(CardReading, CurrentStationLeavesTheStationFileAlone) {
  CardBench b;
  b.Card({});
  StationRecord same;
  Init_Station(same, b.s.base.clock);
  same.SetName("KARTE");
  same.SetStationNumber(7);
  same.SetLastConfigTime(kConfigTime);
  same.SetPcPort(9);
  b.Store(same);
  b.current.station = same;
  b.workstation.record.SetCurrentStationName("KARTE");
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1}));
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  EXPECT_FALSE(r.stationChanged);
  EXPECT_EQ(b.StationFile().inserts, 1);  // the fixture's own
  EXPECT_EQ(b.StationFile().updates, 0);
  EXPECT_EQ(b.Stored("KARTE"), same);
  EXPECT_EQ(b.current.station, same);
}

// The card's station is unknown, so it is inserted. With `singleValues` 0 the .REW file is
// skipped, and with no .KMH file no file dialog opens.
TEST(CardReading, UnknownStationIsInsertedAndEventsNeedTheSingleValueSwitch) {
  CardBench b;
  b.Card({.singleValues = 0});
  WriteFile(b.folder / "202403.REW", Cat({kRew1}));
  b.s.ui.answers = {MsgAnswer::No};
  const CardReadResult r = b.Read();
  EXPECT_TRUE(r.stationChanged);
  EXPECT_EQ(b.StationFile().inserts, 1);
  EXPECT_EQ(b.Stored("KARTE").StationNumber(), 7);
  EXPECT_EQ(r.eventRecords, 0);
  EXPECT_TRUE(b.view.dialogs.empty());  // no .KMH file, .REW files skipped
  EXPECT_FALSE(fs::exists(b.dir / "REGEN.CSV"));
}

// Yes removes the KELMOS folder but leaves the card's root directory.
TEST(CardReading, YesErasesTheFolder) {
  CardBench b;
  b.Card({});
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1}));
  b.s.ui.answers = {MsgAnswer::Yes};
  const CardReadResult r = b.Read();
  EXPECT_TRUE(r.erased);
  EXPECT_FALSE(fs::exists(b.folder));
  EXPECT_TRUE(fs::exists(b.dir / "card"));
  EXPECT_EQ(b.view.field.back(), "Fertig!");
}

// The lower-case `kelmos.cfg` is still found, but at 6544 bytes it is refused before any file or
// station is written. OK and Cancel are each shown once.
TEST(CardReading, ShortConfigurationIsRefusedWithoutWritingAnything) {
  CardBench b;
  Bytes image = CardImage{}.Build();
  image.pop_back();  // 6544 bytes
  WriteFile(b.folder / "kelmos.cfg", image);
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1}));
  const CardReadResult r = b.Read();
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(b.view.field, std::vector<std::string>{"Die Compact Flash Karte enthält ungültige Daten!\r\n"
                                                   "Sie kann nicht ausgelesen werden!"});
  EXPECT_EQ(b.view.ok, std::vector<bool>{true});
  EXPECT_EQ(b.view.cancel, std::vector<bool>{true});
  EXPECT_TRUE(b.s.ui.messages.empty());
  EXPECT_FALSE(fs::exists(b.dir / "MEAN.CSV"));
  EXPECT_EQ(b.StationFile().inserts, 0);
}

// Any write fault or cancel leaves the card in place and skips the erase question.
TEST(CardReading, FaultsAndCancelKeepTheCard) {
  {  // the CSV file cannot be written: the fault is logged, no erase question
    CardBench b;
    b.Card({});
    WriteFile(b.folder / "A.KMH", Cat({kKmhA1}));
    // A directory as target makes opening the CSV fail.
    b.view.meanChoice = b.dir.string();  // a directory
    const CardReadResult r = b.Read();
    EXPECT_TRUE(r.fileFault);
    EXPECT_EQ(b.view.eraseQuestions, 0);
    EXPECT_TRUE(fs::exists(b.folder / "A.KMH"));
    ASSERT_FALSE(b.s.base.debugLines.empty());
    EXPECT_NE(b.s.base.debugLines[0].find("procedure: ML_Lese_CF"), std::string::npos);
  }
  {  // the disk fills while the CSV file is written: reported, never taken for success
    CardBench b;
    b.Card({});
    WriteFile(b.folder / "A.KMH", Cat({kKmhA1, kKmhA2}));
    // `/dev/full` accepts the open but fails writes with no space left, so the fault shows only
    // while writing.
    b.view.meanChoice = "/dev/full";
    const CardReadResult r = b.Read();
    EXPECT_TRUE(r.fileFault);
    EXPECT_EQ(b.view.eraseQuestions, 0);
    ASSERT_FALSE(b.s.base.debugLines.empty());
    EXPECT_NE(b.s.base.debugLines[0].find("procedure: ML_Lese_CF"), std::string::npos);
  }
  {  // a cancel request stops after the current record
    CardBench b;
    b.Card({});
    WriteFile(b.folder / "A.KMH", Cat({kKmhA1, kKmhA2}));
    // Set before reading, the flag is seen after the first record, so only one of the two
    // converts.
    b.s.base.flags.CancelRequested = true;
    const CardReadResult r = b.Read();
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.meanRecords, 1);
    EXPECT_EQ(b.view.eraseQuestions, 0);
    EXPECT_EQ(b.view.field.back(), "Abbruch durch Anwender!");
  }
}

// With a non-German language, every text comes from the form texts: the CSV header, the message
// boxes and the closing field.
TEST(CardReading, OtherLanguagesTakeTheFormsTexts) {
  CardBench b;
  b.language = Language{fs::path(::testing::TempDir()), SourceLanguageDirectory()};
  b.language.SetCurrent("ENGLISH");
  ASSERT_FALSE(b.language.IsGerman());
  EXPECT_EQ(MissingCardText(b.language, "/media/cf"), "No valid CompactFlash card was found in: /media/cf !");
  b.Card({});
  WriteFile(b.folder / "A.KMH", Cat({kKmhA1, kKmhB1Bad}));
  b.s.ui.answers = {MsgAnswer::No};
  b.Read();
  EXPECT_EQ(ReadText(b.dir / "MEAN.CSV"), kStationLine + "\"Date\",\"Time\",\"Temp\"\r\n"
                                              "\"01.03.2024\",\"24:00:00\",2.9\r\n");
  ASSERT_EQ(b.s.ui.messages.size(), 2U);
  EXPECT_EQ(b.s.ui.messages[0].text, "Checksum error!\r\n");
  EXPECT_EQ(b.view.field.back(), "Done!");
}

// The window moves from no drive or waiting, through the card check, to reading. Ok and Cancel act
// differently in each state.
TEST(CardReaderWindow, StatesAndButtons) {
  {  // no card directory chosen: OK closes without reading
    CardBench b;
    // A directory of blanks counts as none chosen.
    b.context.cardDirectory = "  ";
    CardReaderWindow window(b.context);
    window.StartTimer();
    EXPECT_EQ(window.state(), CardReaderWindow::State::NoDrive);
    EXPECT_EQ(b.view.field.back(), "Bitte wählen Sie unter 'Einstellungen   Arbeitsplatz'\r\n"
                                   "das Laufwerk (CF Lesegerät) aus!\r\nKlicken Sie auf 'OK'");
    window.Ok();
    EXPECT_EQ(b.view.closed, 1);
    EXPECT_FALSE(window.result());
  }
  {  // no KELMOS.CFG: the message names the directory; Abbruch then does nothing
    CardBench b;
    CardReaderWindow window(b.context);
    window.StartTimer();
    EXPECT_EQ(window.state(), CardReaderWindow::State::WaitingForCard);
    EXPECT_EQ(b.view.field.back(), "Bitte legen Sie die Compact Flash Karte in das Lesegerät ein!\r\n"
                                   "Klicken Sie auf 'OK' wenn die Karte eingelegt ist!");
    window.Ok();
    EXPECT_EQ(window.state(), CardReaderWindow::State::CardChecked);
    EXPECT_EQ(b.view.field.back(), "Es wurde keine gültige Compact Flash Karte im Laufwerk: " +
                                       b.context.cardDirectory + " gefunden!");
    EXPECT_EQ(b.view.cancel.back(), false);
    EXPECT_EQ(b.view.ok.back(), true);
    // In this state Cancel neither closes nor reads; only Ok closes the window.
    window.Cancel();
    EXPECT_EQ(b.view.closed, 0);
    window.Ok();
    EXPECT_EQ(b.view.closed, 1);
  }
  {  // a card in a folder named in lower case is read; both buttons hidden meanwhile
    CardBench b;
    // The card folder is renamed to lower case to show that it is found regardless of case.
    fs::rename(b.folder, b.dir / "card" / "kelmos");
    b.folder = b.dir / "card" / "kelmos";
    b.Card({});
    b.s.ui.answers = {MsgAnswer::No};
    CardReaderWindow window(b.context);
    window.StartTimer();
    window.Ok();
    ASSERT_TRUE(window.result());
    EXPECT_TRUE(window.result()->valid);
    // The buttons are shown at start, then Cancel is hidden, and both are hidden while reading.
    EXPECT_EQ(b.view.ok, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(b.view.cancel, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(b.view.field.back(), "Fertig!");
  }
}

}  // namespace
}  // namespace kelmos::test
