/*
 * Exercises import and export of station and sensor definition files against a record store opened
 * in a fresh temporary directory for each test. The fixture opens the store through a chosen
 * client, puts and looks up records by their 32-byte blank-padded name key, and writes the files
 * to import. A scripted runtime records every message box and hands out queued answers. Records
 * are built as a name followed by a seeded byte pattern, so any moved, lost or mixed byte makes an
 * equality check fail.
 */
#include "model/import_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/file_replace.h"
#include "model/sensor_record.h"
#include "base/language.h"
#include "store/sqlite_store_client.h"
#include "store/tsunami.h"
#include "support/memory_store_client.h"
#include "support/scripted_front_end.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

// The texts are compared byte for byte, CRLF line ends and the trailing CRLF included.
const char* const kSensorQuestion =
    "Ein Sensor mit diesem Namen ist bereits vorhanden.\r\nWollen Sie den Sensor überschreiben?\r\n";
const char* const kStationQuestion =
    "Eine Station mit diesem Namen ist bereits vorhanden.\r\nWollen Sie die Station überschreiben?\r\n";
const char* const kFactoryRefusal =
    "Werkseinstellung!\r\nDer bereits vorhandene Sensor kann nicht überschrieben werden!\r\n";

// A record of length bytes: the name blank padded to 32, then a pattern made of seed.
Bytes Record(const std::string& name, std::size_t length, std::uint8_t seed, std::int32_t factory = 0) {
  Bytes r(length);
  // Each byte from 32 on is seed + i × 7, cut to 8 bits. Records with different seeds differ past
  // the name, and since i counts from the record's start, a record shifted in a file would not
  // match.
  for (std::size_t i = 32; i < length; ++i) r[i] = static_cast<std::uint8_t>(seed + i * 7);
  // A name longer than 32 characters is cut. A shorter one is blank padded, the same way Stored
  // pads its key.
  for (std::size_t i = 0; i < 32; ++i) r[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
  // Only the 160-byte sensor record gets the factory flag, written as a little-endian 32-bit value
  // at 136 over the pattern. The tests pass 1 to mark a factory sensor.
  if (length == 160) WriteU32LE(r, 136, static_cast<std::uint32_t>(factory));  // FactoryDefinition
  return r;
}
// A sensor record is 160 bytes and a station record 4374.
Bytes Sensor(const std::string& name, std::uint8_t seed, std::int32_t factory = 0) {
  return Record(name, 160, seed, factory);
}
Bytes Station(const std::string& name, std::uint8_t seed) { return Record(name, 4374, seed); }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class ImportExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own directory, named after the test. The directory is emptied first, so
    // records left from an earlier run cannot appear as existing ones.
    dir = fs::temp_directory_path() /
          ("kelmos_ie_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // By default a local store (lan false) is opened on the SQLite client. Tests that need another
    // client close this store and call Open again.
    Open(false, std::make_unique<SqliteStoreClient>());
  }
  void TearDown() override {
    // Mode 1 closes the store that Open opened with mode 0. The store is reset before the client
    // it was built on.
    if (store) {
      int mode = 1, error = 0;
      TDS_OpenClose(*store, mode, error);
    }
    store.reset();
    client.reset();
    fs::remove_all(dir);
  }

  void Open(bool lan, std::unique_ptr<RecordStoreClient> c) {
    client = std::move(c);
    // The store is built on *client, so the client is assigned before the store is created.
    store = std::make_unique<RecordStore>(t.rt, *client, lan, dir.string(), false);
    TDS_SetFileNames(*store);
    int mode = 0, error = 0;
    // ASSERT_EQ inside this helper ends only the helper, not the test that called it.
    TDS_OpenClose(*store, mode, error);
    ASSERT_EQ(error, 0);
  }
  // Stores a record through the store layer, as an earlier save did.
  void Put(DefinitionKind kind, Bytes record) {
    // Status starts at −1, so a call that never sets it still fails the assert.
    int status = -1;
    // The key is the record's first 32 bytes: the blank-padded name.
    const std::string key(record.begin(), record.begin() + 32);
    if (kind == DefinitionKind::Station) TDS_Station(*store, kOpInsert, record, key, status);
    else TDS_Sensor(*store, kOpInsert, record, key, status);
    ASSERT_EQ(status, 0);
  }
  // The stored record of name; empty when there is none.
  Bytes Stored(DefinitionKind kind, const std::string& name) {
    // The buffer is sized for the record kind before the get-equal lookup. Status 0 means found;
    // any other status returns an empty Bytes, which tests check with empty().
    Bytes record(DefinitionRecordLength(kind));
    std::string key = name;
    key.resize(32, ' ');
    int status = -1;
    if (kind == DefinitionKind::Station) TDS_Station(*store, kOpGetEqual, record, key, status);
    else TDS_Sensor(*store, kOpGetEqual, record, key, status);
    return status == 0 ? record : Bytes{};
  }
  fs::path Write(const std::string& name, const Bytes& content) {
    EXPECT_TRUE(ReplaceFile(dir / name, content));
    return dir / name;
  }
  // With overwrite left false, the import uses its default handling of factory sensors.
  ImportResult Import(DefinitionKind kind, const fs::path& file, bool overwrite = false) {
    return ImportDefinitions(*store, language, kind, file, overwrite);
  }

  test::ScriptedRuntime t;
  fs::path dir;
  std::unique_ptr<RecordStoreClient> client;
  std::unique_ptr<RecordStore> store;
  Language language{fs::temp_directory_path(), fs::path{}};
};

// Checks names and actions in the order of the file. Actions are compared through ImportActionName
// so a failure prints readable names.
void ExpectOutcomes(const ImportResult& r, const std::vector<std::pair<std::string, ImportAction>>& expected) {
  EXPECT_EQ(r.error, ImportError::None);
  ASSERT_EQ(r.records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.records[i].name, expected[i].first) << i;
    EXPECT_EQ(ImportActionName(r.records[i].action), std::string(ImportActionName(expected[i].second))) << i;
  }
}

TEST_F(ImportExport, ExportWritesTheNamedStationsInTheGivenOrderAndSkipsMissingOnes) {
  const Bytes a = Station("Alpha", 1), b = Station("Beta", 2), c = Station("Gamma", 3);
  Put(DefinitionKind::Station, a);
  Put(DefinitionKind::Station, b);
  Put(DefinitionKind::Station, c);
  // The existing file is 20000 bytes, larger than the 3 × 4374 = 13122 bytes of the export. The
  // size check below proves the file is replaced, not written over in place.
  const fs::path file = Write("STATION.STA", Bytes(20000, 0xAA));  // replaced, not overlaid
  // Export follows the order of the name list, skips "Nowhere" without a message, and returns the
  // number of records written, 3.
  EXPECT_EQ(ExportDefinitions(*store, DefinitionKind::Station, {"Gamma", "Alpha", "Nowhere", "Beta"}, file), 3);
  const auto content = ReadWholeFile(file);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->size(), 3u * 4374u);
  EXPECT_EQ(*content, Join({c, a, b}));
  EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(ImportExport, ImportOfWholeRecordsOnly) {
  const Bytes three = Join({Sensor("T1", 1), Sensor("  Wind ", 2), Sensor("Regen", 3)});
  ASSERT_EQ(three.size(), 480u);

  Bytes oneMore = three;
  oneMore.push_back(0);
  // A file must hold a whole, nonzero number of 160-byte records. Both 481 bytes and an empty file
  // give WrongLength, report their length, and store nothing.
  for (const Bytes& bad : {oneMore, Bytes{}}) {
    const ImportResult r = Import(DefinitionKind::Sensor, Write("BAD.SEN", bad));
    EXPECT_EQ(r.error, ImportError::WrongLength);
    EXPECT_EQ(r.fileLength, bad.size());
    EXPECT_TRUE(r.records.empty());
    EXPECT_FALSE(ImportErrorText(language, r, DefinitionKind::Sensor, "BAD.SEN").empty());
  }
  EXPECT_TRUE(Stored(DefinitionKind::Sensor, "T1").empty());
  // A file that does not exist is reported as Unreadable, not as a wrong length.
  EXPECT_EQ(Import(DefinitionKind::Sensor, dir / "MISSING.SEN").error, ImportError::Unreadable);

  // The optional callback receives each record's raw key field in file order. The second record's
  // key is "  Wind " (7 characters) plus 25 blanks, 32 in all. The reported name is trimmed to
  // "Wind", yet the record is stored under its untrimmed key.
  std::vector<std::string> seen;
  const ImportResult r = ImportDefinitions(*store, language, DefinitionKind::Sensor, Write("S.SEN", three), false,
                                           [&](const std::string& field) { seen.push_back(field); });
  ExpectOutcomes(r, {{"T1", ImportAction::Inserted}, {"Wind", ImportAction::Inserted}, {"Regen", ImportAction::Inserted}});
  EXPECT_EQ(seen.at(1), "  Wind " + std::string(25, ' '));
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "  Wind "), Sensor("  Wind ", 2));
  EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(ImportExport, RecordsAlreadyInMemoryImportAsFromAFile) {
  const Bytes two = Join({Sensor("M1", 4), Sensor(" M2", 5)});
  // Bytes given directly follow the same length rule: 319 = 2 × 160 − 1 is refused, while the full
  // 320 is accepted.
  const Bytes cut(two.begin(), two.end() - 1);
  const ImportResult bad = ImportDefinitionRecords(*store, language, DefinitionKind::Sensor, cut, false);
  EXPECT_EQ(bad.error, ImportError::WrongLength);
  EXPECT_EQ(bad.fileLength, 319u);
  EXPECT_TRUE(bad.records.empty());
  EXPECT_TRUE(Stored(DefinitionKind::Sensor, "M1").empty());

  const ImportResult r = ImportDefinitionRecords(*store, language, DefinitionKind::Sensor, two, false);
  ExpectOutcomes(r, {{"M1", ImportAction::Inserted}, {"M2", ImportAction::Inserted}});
  EXPECT_EQ(r.fileLength, 320u);
  EXPECT_EQ(Stored(DefinitionKind::Sensor, " M2"), Sensor(" M2", 5));
}

TEST_F(ImportExport, ExistingDefinitionsAreAskedAboutAndOverwrittenOnlyOnYes) {
  Put(DefinitionKind::Sensor, Sensor("S1", 10));
  Put(DefinitionKind::Sensor, Sensor("S2", 20));
  // Queued answers are used in the order the questions come. S1 gets Yes and is overwritten, S2
  // gets No and is kept. S3 is new, so it is inserted without a question, leaving exactly two
  // messages.
  t.ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
  const ImportResult r =
      Import(DefinitionKind::Sensor, Write("S.SEN", Join({Sensor("S1", 11), Sensor("S2", 21), Sensor("S3", 31)})));
  ExpectOutcomes(r, {{"S1", ImportAction::Overwritten}, {"S2", ImportAction::Kept}, {"S3", ImportAction::Inserted}});
  // A status of 0 records the store's result for the overwrite.
  EXPECT_EQ(r.records[0].status, 0);
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "S1"), Sensor("S1", 11));
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "S2"), Sensor("S2", 20));
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "S3"), Sensor("S3", 31));
  ASSERT_EQ(t.ui.messages.size(), 2u);
  for (const auto& m : t.ui.messages) {
    EXPECT_EQ(m.text, kSensorQuestion);
    EXPECT_EQ(m.caption, "KELMOS_Cmd");
    EXPECT_EQ(m.icon, MsgIcon::Question);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
  }

  // A station import asks with the station text, not the sensor text.
  Put(DefinitionKind::Station, Station("Alpha", 1));
  t.ui.answers = {MsgAnswer::Yes};
  ExpectOutcomes(Import(DefinitionKind::Station, Write("A.STA", Station("Alpha", 2))),
                 {{"Alpha", ImportAction::Overwritten}});
  EXPECT_EQ(t.ui.messages.back().text, kStationQuestion);
  EXPECT_EQ(Stored(DefinitionKind::Station, "Alpha"), Station("Alpha", 2));
}

TEST_F(ImportExport, FactorySensorIsRefusedUnlessTheBoxIsTickedOnLocalFiles) {
  Put(DefinitionKind::Sensor, Sensor("Werk", 1, 1));
  Put(DefinitionKind::Sensor, Sensor("Eigen", 2));
  const fs::path file = Write("S.SEN", Join({Sensor("Werk", 5), Sensor("Eigen", 6)}));

  // Without the overwrite flag, the factory sensor "Werk" is refused with a stop message and no
  // question. So the single Yes answer goes to "Eigen".
  t.ui.answers = {MsgAnswer::Yes};
  ExpectOutcomes(Import(DefinitionKind::Sensor, file), {{"Werk", ImportAction::Refused}, {"Eigen", ImportAction::Overwritten}});
  ASSERT_EQ(t.ui.messages.size(), 2u);
  EXPECT_EQ(t.ui.messages[0].text, kFactoryRefusal);
  EXPECT_EQ(t.ui.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(t.ui.messages[1].text, kSensorQuestion);
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "Werk"), Sensor("Werk", 1, 1));

  t.ui.messages.clear();
  // With the flag set on a local store, both records are overwritten without any message, and
  // "Werk" then holds the imported record whose flag is 0.
  ExpectOutcomes(Import(DefinitionKind::Sensor, file, true),
                 {{"Werk", ImportAction::Overwritten}, {"Eigen", ImportAction::Overwritten}});
  EXPECT_TRUE(t.ui.messages.empty());
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "Werk"), Sensor("Werk", 5));
}

TEST_F(ImportExport, OnTheRecordServerTheBoxChangesNothing) {
  int mode = 1, error = 0;
  TDS_OpenClose(*store, mode, error);
  // Reopens on the in-memory client with lan true, after closing the store SetUp opened.
  Open(true, std::make_unique<test::MemoryStoreClient>());
  Put(DefinitionKind::Sensor, Sensor("Werk", 1, 1));
  Put(DefinitionKind::Sensor, Sensor("Eigen", 2));
  t.ui.answers = {MsgAnswer::No};
  // Even with the overwrite flag set, this store refuses "Werk", and "Eigen" is still asked about.
  // The No answer keeps it.
  const ImportResult r = Import(DefinitionKind::Sensor, Write("S.SEN", Join({Sensor("Werk", 5), Sensor("Eigen", 6)})), true);
  ExpectOutcomes(r, {{"Werk", ImportAction::Refused}, {"Eigen", ImportAction::Kept}});
  ASSERT_EQ(t.ui.messages.size(), 2u);
  EXPECT_EQ(t.ui.messages[0].text, kFactoryRefusal);
  EXPECT_EQ(t.ui.messages[1].text, kSensorQuestion);
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "Eigen"), Sensor("Eigen", 2));
}

// A store in which another program inserts the name "Race" between the import's look-up
// and its insert: the insert then meets an existing key.
class RacingStoreClient final : public RecordStoreClient {
 public:
  int Connect(const std::string& name) override { return inner_.Connect(name); }
  std::string ErrorMessage(int code) override { return inner_.ErrorMessage(code); }
  int Open(int c, const std::string& name, const StoreFileKind& kind) override { return inner_.Open(c, name, kind); }
  void CloseAll(int c) override { inner_.CloseAll(c); }
  void Disconnect(int c) override { inner_.Disconnect(c); }
  int Insert(int file, ByteView record) override {
    // Compares the record's first four bytes with "Race" and refuses it as a duplicate key without
    // passing it on. Every other call goes to the inner store, so the import's lookup finds no
    // "Race" and asks no question.
    if (std::string(record.begin(), record.begin() + 4) == "Race") return kStoreDuplicateKey;
    return inner_.Insert(file, record);
  }
  int Update(int file, ByteView record) override { return inner_.Update(file, record); }
  int Delete(int file) override { return inner_.Delete(file); }
  Bytes Get(int file, StoreOp op, ByteView key) override { return inner_.Get(file, op, key); }
  int Result(int file) override { return inner_.Result(file); }
  int SetBrowse(int file, const std::string& fields) override { return inner_.SetBrowse(file, fields); }
  Bytes Browse(int file, StoreOp op, int key, int max, int& count) override {
    return inner_.Browse(file, op, key, max, count);
  }
  void Ping(int c) override { inner_.Ping(c); }

 private:
  test::MemoryStoreClient inner_;
};

// One refused insert does not stop the import. "Race" is marked Failed with the store's code, 5,
// as its status, and "Regen" after it is still inserted.
TEST_F(ImportExport, AnInsertTheStoreRefusesIsReportedAsFailed) {
  int mode = 1, error = 0;
  TDS_OpenClose(*store, mode, error);
  Open(false, std::make_unique<RacingStoreClient>());
  const ImportResult r =
      Import(DefinitionKind::Sensor, Write("S.SEN", Join({Sensor("T1", 1), Sensor("Race", 2), Sensor("Regen", 3)})));
  ExpectOutcomes(r, {{"T1", ImportAction::Inserted}, {"Race", ImportAction::Failed}, {"Regen", ImportAction::Inserted}});
  EXPECT_EQ(std::string(ImportActionName(ImportAction::Failed)), "failed");
  EXPECT_EQ(r.records[1].status, 5);
  EXPECT_TRUE(Stored(DefinitionKind::Sensor, "Race").empty());
  EXPECT_EQ(Stored(DefinitionKind::Sensor, "Regen"), Sensor("Regen", 3));
}

// Importing and then exporting the same names in the same order gives the original file byte for
// byte. So neither step changes, pads or reorders record bytes.
TEST_F(ImportExport, ImportThenExportGivesTheSameBytes) {
  const Bytes file = Join({Station("Zeta", 9), Station("Alpha", 4), Station("Mitte", 200)});
  ExpectOutcomes(Import(DefinitionKind::Station, Write("IN.STA", file)),
                 {{"Zeta", ImportAction::Inserted}, {"Alpha", ImportAction::Inserted}, {"Mitte", ImportAction::Inserted}});
  EXPECT_EQ(ExportDefinitions(*store, DefinitionKind::Station, {"Zeta", "Alpha", "Mitte"}, dir / "OUT.STA"), 3);
  EXPECT_EQ(ReadWholeFile(dir / "OUT.STA"), file);
}

}  // namespace
}  // namespace kelmos
