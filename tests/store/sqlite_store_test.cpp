// The record store on local SQLite files through the wrappers, in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>

#include "store/definition_lists.h"
#include "store/sqlite_store_client.h"
#include "store/sqlite_support.h"
#include "store/tsunami.h"
#include "store_fixture.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

// Bundles a runtime, a SQLite client and a RecordStore over the files in path; members are built
// in declaration order, so env and client exist before store is constructed with them.
struct LocalStore {
  // debug switches on the trace, whose lines the tests read through env.lines().
  explicit LocalStore(const std::string& path, bool debug = false) : store(env.rt, client, false, path, debug) {}

  // Opens the three files; the result code of the open (0, or 99 when a file would not open).
  int Open() {
    // The file names are derived from the store's path and must be set before TDS_OpenClose opens
    // the files.
    TDS_SetFileNames(store);
    // mode 0 asks for opening and 1 for closing; on failure the call leaves its result code in
    // mode, which Open returns (99 for a foreign file).
    int mode = 0;
    int error = 0;
    TDS_OpenClose(store, mode, error);
    return error == 0 ? 0 : mode;
  }
  void Close() {
    int mode = 1;
    int error = 0;
    TDS_OpenClose(store, mode, error);
  }
  int Sensor(int op, Bytes& record, const std::string& name) {
    int status = -1;
    // The name is padded to a 32-byte key; steps pass an empty name, which becomes 32 blanks.
    return TDS_Sensor(store, op, record, PaddedKey(name, 32), status);
  }
  int InsertSensor(const std::string& name, const std::string& body) {
    // The name padded to 32 bytes, then the body, then '.' up to 160, so body "body-Z" reads back
    // as "body-Z.." in BodyOf's 8-byte window.
    const std::string text = MakeRecord(name, 32, body, 160, '.');
    Bytes record(text.begin(), text.end());
    return Sensor(kOpInsert, record, name);
  }

  StoreRuntime env;
  SqliteStoreClient client;
  RecordStore store;
};

// Trims the first 32 bytes, so callers pass buffers of at least 32 bytes, here always 160.
std::string NameOf(const Bytes& record) { return TrimBlanks(ToText(ByteView(record).first(32))); }
// The 8 bytes just after the 32-byte key.
std::string BodyOf(const Bytes& record) { return ToText(ByteView(record).subspan(32, 8)); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode keeps the bytes exactly as stored, for the byte-for-byte comparison of foreign
  // files.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed ASSERT here returns only from this helper, and the calling test goes on.
void Exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

sqlite::Db OpenRaw(const std::string& path) {
  sqlite3* raw = nullptr;
  // A plain connection outside the store, standing in for another program working on the same
  // file.
  sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  return sqlite::Db(raw);
}

// Six sensors whose names sort differently in byte order than in any dictionary order.
const char* const kNamesInByteOrder[] = {"AB", "AB!", "B", "Zeta", "alpha", "\xE4sche"};

void FillSensors(LocalStore& s) {
  // Inserted out of key order, so the listing has to come back sorted.
  for (const char* name : {"Zeta", "alpha", "\xE4sche", "AB!", "AB", "B"}) {
    ASSERT_EQ(s.InsertSensor(name, std::string("body-") + name[0]), 0) << name;
  }
}

TEST(SqliteStore, MissingFilesAreCreatedAndRecordsComeInKeyByteOrder) {
  TempDir dir;
  LocalStore s(dir.path);
  // None of the three files exists in the fresh directory, so a successful open has created each
  // of them.
  ASSERT_EQ(s.Open(), 0);
  for (const char* name : {"ML-STATION.TDF", "ML-SENSOR.TDF", "ML-MODEM.TDF"}) {
    EXPECT_TRUE(fs::exists(dir.File(name))) << name;
  }
  FillSensors(s);

  std::vector<std::string> names;
  int count = 0;
  LoadSenArray(s.store, names, count);
  EXPECT_EQ(names, std::vector<std::string>(std::begin(kNamesInByteOrder), std::end(kNamesInByteOrder)));

  struct Case {
    int op;
    std::string key;
    int status;
    std::string name;  // found record
  };
  // GetEqualOrGreater from C lands on Zeta, the next key after C; GetEqualOrLess from Az gives
  // AB!, since 'B' is below 'z'.
  const Case cases[] = {
      {kOpGetEqual, "B", 0, "B"},           {kOpGetEqual, "Nope", 4, ""},
      {kOpGetGreater, "AB", 0, "AB!"},      {kOpGetEqualOrGreater, "C", 0, "Zeta"},
      {kOpGetEqualOrGreater, "B", 0, "B"},  {kOpGetLess, "B", 0, "AB!"},
      {kOpGetEqualOrLess, "Az", 0, "AB!"},  {kOpGetFirst, "", 0, "AB"},
      {kOpGetLast, "", 0, "\xE4sche"},      {kOpGetGreater, "\xE4sche", 9, ""},
      {kOpGetLess, "AB", 9, ""},
  };
  for (const Case& c : cases) {
    // Prefilled with 0xAA so a failed search can be shown to leave the buffer untouched.
    Bytes record(160, 0xAA);
    EXPECT_EQ(s.Sensor(c.op, record, c.key), c.status) << c.op << " " << c.key;
    if (c.status == 0) {
      EXPECT_EQ(NameOf(record), c.name) << c.op << " " << c.key;
    } else {
      EXPECT_EQ(record, Bytes(160, 0xAA));
    }
  }

  // Stepping from a found record, both ways, up to the ends.
  Bytes record(160, 0);
  ASSERT_EQ(s.Sensor(kOpGetEqual, record, "B"), 0);
  // From B, next is Zeta; three previous steps then pass B and AB! to AB, and one more goes past
  // the first record and gives 9.
  ASSERT_EQ(s.Sensor(kOpGetNext, record, ""), 0);
  EXPECT_EQ(NameOf(record), "Zeta");
  ASSERT_EQ(s.Sensor(kOpGetPrevious, record, ""), 0);
  ASSERT_EQ(s.Sensor(kOpGetPrevious, record, ""), 0);
  ASSERT_EQ(s.Sensor(kOpGetPrevious, record, ""), 0);
  EXPECT_EQ(NameOf(record), "AB");
  EXPECT_EQ(s.Sensor(kOpGetPrevious, record, ""), 9);
  EXPECT_TRUE(s.env.lines().empty());  // 4 and 9 are ordinary outcomes

  // Nothing of the files' making is left beside them once they are closed.
  s.Close();
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path)) left.insert(entry.path().filename().string());
  // Only the lock file and the three record files remain; no journal or WAL side files are left.
  EXPECT_EQ(left, (std::set<std::string>{".kelmos-store.lock", "ML-MODEM.TDF", "ML-SENSOR.TDF", "ML-STATION.TDF"}));
}

TEST(SqliteStore, UpdateAndDeleteWorkOnThePositionedRecordOnly) {
  TempDir dir;
  LocalStore s(dir.path);
  ASSERT_EQ(s.Open(), 0);
  FillSensors(s);
  // A second store on the same files has no record positioned yet.
  LocalStore fresh(dir.path);
  ASSERT_EQ(fresh.Open(), 0);
  Bytes record(160, 0);
  // Without a positioned record: a fresh file, and after a search that found nothing.
  EXPECT_EQ(fresh.Sensor(kOpUpdate, record, "B"), 8);
  EXPECT_EQ(fresh.Sensor(kOpDelete, record, "B"), 8);
  EXPECT_EQ(fresh.Sensor(kOpGetEqual, record, "Nope"), 4);
  EXPECT_EQ(fresh.Sensor(kOpUpdate, record, "Nope"), 8);
  // A status-8 refusal writes an error line with the status and the file's path.
  EXPECT_EQ(fresh.env.lines().back(), "Tsunami Error:   8\r\n" + dir.File("ML-SENSOR.TDF"));

  ASSERT_EQ(s.Sensor(kOpGetEqual, record, "B"), 0);
  const std::string changed = MakeRecord("B", 32, "changed!", 160, '.');
  Bytes update(changed.begin(), changed.end());
  ASSERT_EQ(s.Sensor(kOpUpdate, update, "B"), 0);
  ASSERT_EQ(s.Sensor(kOpGetEqual, record, "B"), 0);
  EXPECT_EQ(BodyOf(record), "changed!");

  ASSERT_EQ(s.Sensor(kOpGetEqual, record, "AB!"), 0);
  ASSERT_EQ(s.Sensor(kOpDelete, record, "AB!"), 0);
  EXPECT_EQ(s.Sensor(kOpDelete, record, "AB!"), 8);  // the deleted record is no longer there to delete
  ASSERT_EQ(s.Sensor(kOpGetNext, record, ""), 0);    // but stepping goes on from its place
  EXPECT_EQ(NameOf(record), "B");
  // The deleted key is gone for searches too.
  EXPECT_EQ(s.Sensor(kOpGetEqual, record, "AB!"), 4);

  s.env.lines().clear();
  // A duplicate key gives 5 and an error line, and the stored Zeta keeps its first body.
  EXPECT_EQ(s.InsertSensor("Zeta", "again"), 5);
  EXPECT_EQ(s.env.lines().back(), "Tsunami Error:   5\r\n" + dir.File("ML-SENSOR.TDF"));
  ASSERT_EQ(s.Sensor(kOpGetEqual, record, "Zeta"), 0);
  EXPECT_EQ(BodyOf(record), "body-Z..");
}

TEST(SqliteStore, WritesAreVisibleAtOnceAndSurviveReopening) {
  TempDir dir;
  const std::string text = MakeRecord("Regen", 32, "Wippe 0.2mm", 160, '\x01');
  {
    LocalStore writer(dir.path);
    ASSERT_EQ(writer.Open(), 0);
    Bytes record(text.begin(), text.end());
    ASSERT_EQ(writer.Sensor(kOpInsert, record, "Regen"), 0);
    // Another program sees the record as soon as the insert has returned.
    LocalStore reader(dir.path);
    ASSERT_EQ(reader.Open(), 0);
    Bytes found(160, 0);
    ASSERT_EQ(reader.Sensor(kOpGetEqual, found, "Regen"), 0);
    EXPECT_EQ(ToText(found), text);
    // Both stores are closed before the scope ends, so the reopen below starts from closed files.
    writer.Close();
    reader.Close();
  }
  LocalStore again(dir.path);
  ASSERT_EQ(again.Open(), 0);
  Bytes found(160, 0);
  ASSERT_EQ(again.Sensor(kOpGetEqual, found, "Regen"), 0);
  EXPECT_EQ(ToText(found), text);
}

TEST(SqliteStore, AShortStoredRecordComesBackShortAndIsFilledWithNuls) {
  TempDir dir;
  LocalStore s(dir.path, true);
  ASSERT_EQ(s.Open(), 0);
  // Inserting through the client, below the wrapper, stores the 10-byte record as it is.
  ASSERT_EQ(s.client.Insert(s.store.SensorFile.handle, ToBytes("Kurz      ")), 0);
  s.env.lines().clear();
  Bytes record(160, 0xAA);
  ASSERT_EQ(s.Sensor(kOpGetEqual, record, "Kurz"), 0);
  Bytes expected = ToBytes("Kurz      ");
  // The wrapper copies the 10 stored bytes and zeroes the rest of the 160-byte buffer, overwriting
  // the 0xAA prefill.
  expected.resize(160, 0);
  EXPECT_EQ(record, expected);
  // With debug on, the get writes nine trace lines, the eighth giving the stored length of 10.
  ASSERT_EQ(s.env.lines().size(), 9u);
  EXPECT_EQ(s.env.lines()[7], "Record length:  10");
}

TEST(SqliteStore, AWriteLockOfAnotherProgramGivesLockedAndTheWrapperWaits) {
  TempDir dir;
  LocalStore s(dir.path);
  ASSERT_EQ(s.Open(), 0);
  ASSERT_EQ(s.InsertSensor("Wind", "x"), 0);
  sqlite::Db other = OpenRaw(dir.File("ML-SENSOR.TDF"));
  // BEGIN IMMEDIATE takes the file's write lock and holds it until the ROLLBACK below.
  Exec(other.get(), "BEGIN IMMEDIATE");

  // Reading goes on; a write waits, and is given up after the bound of the virtual clock.
  Bytes record(160, 0);
  EXPECT_EQ(s.Sensor(kOpGetEqual, record, "Wind"), 0);
  // The insert waits on the virtual clock, 30000 to 30500 ms, then gives 99 after one UI message
  // and one wait line.
  EXPECT_EQ(s.InsertSensor("Druck", "x"), 99);
  EXPECT_GE(s.env.clock().ElapsedMs(), 30000u);
  EXPECT_LE(s.env.clock().ElapsedMs(), 30500u);
  ASSERT_EQ(s.env.ui.messages.size(), 1u);
  const auto& lines = s.env.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Datei:" + dir.File("ML-SENSOR.TDF") + " ist gesperret. Bitte warten!"),
            1);

  // The other program ends its transaction 2 s into the next try: the insert then succeeds.
  const std::uint64_t start = s.env.clock().ElapsedMs();
  // The clock runs the rollback once the retry has waited 2000 ms, so the insert ends between 2
  // and 3 s after start.
  s.env.clock().At(2000, [&] { sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr); });
  EXPECT_EQ(s.InsertSensor("Druck", "x"), 0);
  EXPECT_GE(s.env.clock().ElapsedMs() - start, 2000u);
  EXPECT_LT(s.env.clock().ElapsedMs() - start, 3000u);
  EXPECT_EQ(s.Sensor(kOpGetEqual, record, "Druck"), 0);
}

TEST(SqliteStore, ForeignFilesAreRefusedAndLeftByteForByte) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  // Four kinds of file that the store did not create: text, empty, a database with a different
  // application_id, and one with the sensor file's id but another table.
  const Case cases[] = {
      {"text file", [](const std::string& path) { std::ofstream(path) << "Keine Datenbank\r\n"; }},
      {"empty file", [](const std::string& path) { std::ofstream{path}; }},
      {"other application_id",
       [](const std::string& path) {
         sqlite::Db db = OpenRaw(path);
         // The store's own table layout under a different application_id is still refused.
         Exec(db.get(), "PRAGMA application_id = 305419896");
         Exec(db.get(), sqlite::kCreateRecordTable);
         Exec(db.get(), "PRAGMA user_version = 1");
       }},
      {"our id, other table",
       [](const std::string& path) {
         sqlite::Db db = OpenRaw(path);
         Exec(db.get(), "PRAGMA application_id = 1263359301");  // 0x4B4D5345, the sensor file's
         Exec(db.get(), "PRAGMA user_version = 1");
         Exec(db.get(), "CREATE TABLE records (key TEXT PRIMARY KEY, record BLOB)");
         Exec(db.get(), "INSERT INTO records VALUES ('x', x'00')");
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("ML-SENSOR.TDF");
    c.make(path);
    // A snapshot taken before the open, to show that the refusal changed nothing.
    const std::string before = ReadAll(path);
    LocalStore s(dir.path);
    // Each foreign file gives 99 and a single message naming its path.
    EXPECT_EQ(s.Open(), 99) << c.what;
    ASSERT_EQ(s.env.ui.messages.size(), 1u) << c.what;
    EXPECT_EQ(s.env.ui.messages[0].text, "Dateien können nicht geöffnet werden!\r\n" + path) << c.what;
    s.Close();
    // Closing after a failed open leaves the file unchanged and creates no side files.
    EXPECT_EQ(ReadAll(path), before) << c.what;
    for (const char* side : {"-wal", "-shm", "-journal"}) {
      EXPECT_FALSE(fs::exists(path + side)) << c.what << side;
    }
    EXPECT_FALSE(fs::exists(dir.File("ML-MODEM.TDF"))) << c.what;  // not tried after the failure
  }
}

TEST(SqliteStore, BrowseSendsTheKeyFieldInBlocks) {
  TempDir dir;
  LocalStore s(dir.path);
  ASSERT_EQ(s.Open(), 0);
  for (const char* name : {"E", "C", "A", "D", "B"}) ASSERT_EQ(s.InsertSensor(name, "x"), 0);
  const int file = s.store.SensorFile.handle;
  // Refused: start 0, the unknown type x, length 161 beyond the 160-byte record, and a missing
  // type.
  for (const char* bad : {"0;32;s", "1;32;x", "1;161;s", "1;32"}) EXPECT_NE(s.client.SetBrowse(file, bad), 0) << bad;
  int n = -1;
  EXPECT_TRUE(s.client.Browse(file, kOpGetNext, 1, 2, n).empty());  // no first block yet
  // A browse without a prior first block also sets Result to kStoreBadRequest.
  EXPECT_EQ(s.client.Result(file), kStoreBadRequest);
  ASSERT_EQ(s.client.SetBrowse(file, "1;32;s"), 0);
  // Blocks of 2 over five keys: A B, C D, E, then an empty block with n 0; each entry is a 32-byte
  // key plus CR LF.
  const std::string entries[] = {PaddedKey("A", 32) + "\r\n" + PaddedKey("B", 32) + "\r\n",
                                 PaddedKey("C", 32) + "\r\n" + PaddedKey("D", 32) + "\r\n",
                                 PaddedKey("E", 32) + "\r\n", ""};
  const int counts[] = {2, 2, 1, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    const Bytes block = s.client.Browse(file, i == 0 ? kOpGetFirst : kOpGetNext, 1, 2, n);
    EXPECT_EQ(n, counts[i]) << i;
    EXPECT_EQ(ToText(block), entries[i]) << i;
    // Result stays kStoreOk, even for the empty last block.
    EXPECT_EQ(s.client.Result(file), kStoreOk) << i;
  }
  // The listing of the record server's path, here on the local file.
  s.store.LanMode = true;
  std::vector<std::string> names;
  int count = 0;
  LoadSenArray(s.store, names, count);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// A field inside the key, one that runs past it into the record, and one of the record's
// body; a record shorter than the field gives blanks for what it lacks.
TEST(SqliteStore, BrowseFieldsInsideAndOutsideTheKey) {
  TempDir dir;
  LocalStore s(dir.path);
  ASSERT_EQ(s.Open(), 0);
  const int file = s.store.SensorFile.handle;
  ASSERT_EQ(s.client.Insert(file, ToBytes("Kurz      ")), 0);  // 10 bytes
  ASSERT_EQ(s.InsertSensor("Lang", "BODYTEXT"), 0);            // 160 bytes, '.' after the body
  struct Case {
    const char* field;
    std::string kurz;
    std::string lang;
  };
  // Same cases as on the server: "30;6;s" gives Lang's last three key blanks and BOD, and all
  // blanks for the 10-byte Kurz.
  const Case cases[] = {
      {"1;32;s", PaddedKey("Kurz", 32), PaddedKey("Lang", 32)},
      {"2;3;s", "urz", "ang"},
      {"30;6;s", "      ", "   BOD"},
      {"33;8;s", "        ", "BODYTEXT"},
      {"155;6;S", "      ", "......"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(s.client.SetBrowse(file, c.field), 0) << c.field;
    int n = -1;
    const Bytes block = s.client.Browse(file, kOpGetFirst, 1, 200, n);
    EXPECT_EQ(n, 2) << c.field;
    EXPECT_EQ(ToText(block), c.kurz + "\r\n" + c.lang + "\r\n") << c.field;
  }
}

// 450 names in three blocks, among them a name below the blank, one of full width and one
// above ASCII: the same list in key order as the record-by-record reading of the full trace.
TEST(SqliteStore, NameListInBlocksIsTheListRecordByRecord) {
  TempDir dir;
  // "\x01Tief" starts below the blank and "!Ausruf" just above it; S1000 to S1445 all have four
  // digits, so text and numeric order agree; 2 + 446 + 1 + 1 gives 450 names.
  std::vector<std::string> expected{"\x01Tief", "!Ausruf"};
  for (int i = 0; i < 446; ++i) expected.push_back("S" + std::to_string(1000 + i));
  expected.push_back(std::string(32, 'W'));
  expected.push_back("\xE4sche");
  {
    LocalStore s(dir.path);
    ASSERT_EQ(s.Open(), 0);
    // Writes straight into the records table in one transaction, bypassing the store, which stays
    // open.
    sqlite::Db db = OpenRaw(s.store.SensorFile.fileName);
    Exec(db.get(), "BEGIN");
    sqlite::Statement insert = sqlite::Prepare(db.get(), "INSERT INTO records (key, record) VALUES (?1, ?2)");
    // Reverse order, so insertion order is the opposite of key order.
    for (auto name = expected.rbegin(); name != expected.rend(); ++name) {
      sqlite::StatementUse use(insert.get());
      // The key is the 32-byte padded name as a blob, the form the store searches by.
      sqlite::BindBlob(use.get(), 1, ToBytes(PaddedKey(*name, 32)));
      sqlite::BindBlob(use.get(), 2, ToBytes(MakeRecord(*name, 32, "body", 160)));
      ASSERT_EQ(sqlite3_step(use.get()), SQLITE_DONE) << *name;
    }
    Exec(db.get(), "COMMIT");
  }
  // Run once without and once with the full trace; both must deliver the same 450 names in the
  // same order.
  for (const bool trace : {false, true}) {
    LocalStore s(dir.path, trace);
    ASSERT_EQ(s.Open(), 0);
    std::vector<std::string> names;
    int count = 0;
    LoadSenArray(s.store, names, count);
    EXPECT_EQ(count, 450) << trace;
    EXPECT_EQ(names, expected) << trace;
    EXPECT_EQ(s.env.lines().empty(), !trace);  // only the full trace writes lines
  }
}

}  // namespace
}  // namespace kelmos::test
