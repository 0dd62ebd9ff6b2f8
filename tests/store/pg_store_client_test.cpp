// The record store on a real PostgreSQL server: statuses, positions, key order, the bulk
// listing, locks, a connection the server ends, and two workstations writing at once.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "store/pg_store_client.h"
#include "support/pg_test_server.h"

namespace kelmos {
namespace {

using test::PgTestSchema;

// The record length and key width of a file kind, as the helpers below use them. Sensor records
// are 160 bytes behind a 32-byte key. The station kind has the same key width but a different
// length, so opening the sensor file with it is refused.
const StoreFileKind kSensorKind{160, 32};
const StoreFileKind kStationKind{4374, 32};

// Blank-pads the name to the key width; resize also cuts a longer name, so every key handed to Get
// is exactly width bytes, e.g. "B" becomes "B" followed by 31 blanks, and an empty name gives 32
// blanks.
Bytes Key(std::string_view name, std::size_t width = 32) {
  Bytes key = ToBytes(name);
  key.resize(width, ' ');
  return key;
}

// A 160-byte sensor record: the name blank padded to 32 bytes, then fill bytes.
Bytes SensorRecord(std::string_view name, std::uint8_t fill) {
  Bytes record = Key(name);
  record.resize(160, fill);
  return record;
}

// Reads at most the first 32 bytes, so a record shorter than a key (the five-byte "SHORT") is not
// read past its end; TrimBlanks strips blanks on both sides, which is why " Blank" is listed as
// "Blank".
std::string NameOf(const Bytes& record) {
  return TrimBlanks(ToText(ByteView(record).first(std::min<std::size_t>(32, record.size()))));
}

// Each test gets its own schema and client, so records inserted in one test never appear in
// another; only the server address and its error text are shared by the whole suite.
class PgStore : public ::testing::Test {
 protected:
  // Runs once per suite; an empty base_ means no server could be reached, and serverError_ keeps
  // the reason for SetUp to report.
  static void SetUpTestSuite() { base_ = test::PgTestServer(serverError_); }

  void SetUp() override {
    // Fails every test with the server's reason rather than skipping it, so a missing server shows
    // up as failures.
    ASSERT_FALSE(base_.empty()) << "no PostgreSQL server for the tests: " << serverError_;
    schema_.emplace(base_);
    // The lock test measures its waits against 200 ms per refused write, the first of these option
    // values.
    client_.emplace(debug_, schema_->ConnInfo(), ServerLogin{}, PgStoreOptions{200, 10});
    // A connection number below 1 is a failure, and ErrorMessage called with that same number
    // gives the reason.
    connection_ = client_->Connect("KELMOS_Cmd");
    ASSERT_GE(connection_, 1) << client_->ErrorMessage(connection_);
    // The positive handle of the sensor file is what InsertAll and Get work on.
    file_ = client_->Open(connection_, "ML-SENSOR.TDF", kSensorKind);
    ASSERT_GT(file_, 0);
  }

  void TearDown() override {
    // Disconnects first, then drops the client before the schema it was connected to, the reverse
    // of SetUp's order.
    if (client_) client_->Disconnect(connection_);
    client_.reset();
    schema_.reset();
  }

  void InsertAll(const std::vector<std::string>& names) {
    // Each name becomes a 160-byte record filled with 'x'; the name in the failure message points
    // to the insert that went wrong.
    for (const auto& name : names) ASSERT_EQ(client_->Insert(file_, SensorRecord(name, 'x')), kStoreOk) << name;
  }

  // Get, with the status of that get.
  std::pair<Bytes, int> Get(StoreOp op, std::string_view key = {}) {
    // Result is read straight after the Get because it reports the status of the last operation on
    // that file, and the pair keeps record and status together for comparison.
    Bytes record = client_->Get(file_, op, Key(key));
    return {record, client_->Result(file_)};
  }

  static inline std::string base_;
  static inline std::string serverError_;
  std::vector<std::string> debugLines_;
  // Declared after debugLines_ so the vector is built before the callback that appends to it can
  // run.
  DebugOutput debug_{[this](std::string_view line) { debugLines_.emplace_back(line); }};
  std::optional<PgTestSchema> schema_;
  std::optional<PgStoreClient> client_;
  int connection_ = 0;
  int file_ = 0;
};

TEST_F(PgStore, InsertGetStepUpdateDeleteWithTheirStatuses) {
  // Nothing positioned yet: no record to update or delete, nowhere to step from.
  EXPECT_EQ(client_->Update(file_, SensorRecord("B", 'b')), kStoreNoCurrentRecord);
  EXPECT_EQ(client_->Delete(file_), kStoreNoCurrentRecord);
  EXPECT_EQ(Get(kOpGetNext).second, kStoreNoCurrentRecord);
  EXPECT_EQ(Get(kOpGetFirst).second, kStoreEndOfFile);  // empty file

  ASSERT_EQ(client_->Insert(file_, SensorRecord("B", 'b')), kStoreOk);
  ASSERT_EQ(client_->Insert(file_, SensorRecord("A", 'a')), kStoreOk);
  ASSERT_EQ(client_->Insert(file_, SensorRecord("C", 'c')), kStoreOk);
  // A second record under key A is refused, and the GetEqual on A further down shows the first A
  // kept its 'a' fill.
  EXPECT_EQ(client_->Insert(file_, SensorRecord("A", 'z')), kStoreDuplicateKey);

  EXPECT_EQ(Get(kOpGetFirst), std::make_pair(SensorRecord("A", 'a'), 0));
  EXPECT_EQ(Get(kOpGetNext), std::make_pair(SensorRecord("B", 'b'), 0));
  EXPECT_EQ(Get(kOpGetNext), std::make_pair(SensorRecord("C", 'c'), 0));
  // Stepping past C, the last key, gives an empty record with status 9.
  EXPECT_EQ(Get(kOpGetNext), std::make_pair(Bytes{}, 9));
  EXPECT_EQ(Get(kOpGetLast), std::make_pair(SensorRecord("C", 'c'), 0));
  EXPECT_EQ(Get(kOpGetPrevious), std::make_pair(SensorRecord("B", 'b'), 0));

  // Update replaces the positioned record; the duplicate A was not stored.
  EXPECT_EQ(client_->Update(file_, SensorRecord("B", 'Q')), kStoreOk);
  EXPECT_EQ(Get(kOpGetEqual, "B"), std::make_pair(SensorRecord("B", 'Q'), 0));
  EXPECT_EQ(Get(kOpGetEqual, "A"), std::make_pair(SensorRecord("A", 'a'), 0));

  // Delete: the record is gone, no second delete, and a step goes on after its key.
  ASSERT_EQ(Get(kOpGetEqual, "B").second, kStoreOk);
  EXPECT_EQ(client_->Delete(file_), kStoreOk);
  // The delete cleared the current record, so a second delete and an update both find nothing
  // positioned.
  EXPECT_EQ(client_->Delete(file_), kStoreNoCurrentRecord);
  EXPECT_EQ(client_->Update(file_, SensorRecord("B", 'b')), kStoreNoCurrentRecord);
  // GetNext still steps from the deleted key's place, reaching C, the key after B.
  EXPECT_EQ(Get(kOpGetNext), std::make_pair(SensorRecord("C", 'c'), 0));
  EXPECT_EQ(Get(kOpGetEqual, "B"), std::make_pair(Bytes{}, 4));
  // A failed search leaves nothing to delete: C, found before it, stays.
  EXPECT_EQ(client_->Delete(file_), kStoreNoCurrentRecord);
  EXPECT_EQ(Get(kOpGetEqual, "C").second, kStoreOk);

  // An update that changes the key: refused onto an existing key, else the record moves.
  ASSERT_EQ(Get(kOpGetEqual, "A").second, kStoreOk);
  // Moving A onto the existing key C is refused and keeps A positioned, as the next update shows;
  // that update under A2 moves the record, so A is no longer found and A2 now sorts first.
  EXPECT_EQ(client_->Update(file_, SensorRecord("C", 'a')), kStoreDuplicateKey);
  EXPECT_EQ(client_->Update(file_, SensorRecord("A2", 'a')), kStoreOk);
  EXPECT_EQ(Get(kOpGetEqual, "A").second, kStoreKeyNotFound);
  EXPECT_EQ(Get(kOpGetFirst), std::make_pair(SensorRecord("A2", 'a'), 0));

  // A short record comes back as stored; the dispatcher pads it.
  ASSERT_EQ(client_->Insert(file_, ToBytes("SHORT")), kStoreOk);
  // The five stored bytes come back unpadded, found under the 32-byte blank-padded key "SHORT".
  EXPECT_EQ(Get(kOpGetEqual, "SHORT"), std::make_pair(ToBytes("SHORT"), 0));
}

TEST_F(PgStore, KeySearchesFollowByteOrder) {
  // Byte order, not a language's collation: blank < upper case < lower case < 0xC4 (Ä).
  InsertAll({"Zeta", "\xC4hre", "alpha", " Blank", "Alpha"});
  struct Case {
    StoreOp op;
    std::string key;
    std::string found;  // expected name, empty when the status is not 0
    int status;
  };
  // Worked cases: GetGreater from Zeta yields alpha because 'Z' (0x5A) is below 'a' (0x61);
  // GetEqualOrGreater from Zz also lands on alpha; GetEqualOrLess from b gives alpha; GetEqual
  // needs all 32 bytes to match, so zeta and the blank-padded Zet give 4; going beyond either end
  // gives 9.
  const std::vector<Case> cases{
      {kOpGetFirst, "", "Blank", 0},  // names compare trimmed
      {kOpGetLast, "", "\xC4hre", 0},
      {kOpGetEqual, "Zeta", "Zeta", 0},
      {kOpGetEqual, "zeta", "", 4},
      {kOpGetEqual, "Zet", "", 4},
      {kOpGetGreater, "Zeta", "alpha", 0},
      {kOpGetEqualOrGreater, "Zeta", "Zeta", 0},
      {kOpGetEqualOrGreater, "Zz", "alpha", 0},
      {kOpGetEqualOrGreater, "", "Blank", 0},  // 32 blanks: the list-all search
      {kOpGetLess, "alpha", "Zeta", 0},
      {kOpGetEqualOrLess, "b", "alpha", 0},
      {kOpGetEqualOrLess, "Alpha", "Alpha", 0},
      {kOpGetGreater, "\xC4hre", "", 9},
      {kOpGetLess, " Blank", "", 9},
  };
  for (const Case& c : cases) {
    // Every op in the table is a search or a jump to an end, none steps from the previous
    // position, so the cases do not depend on their order.
    const auto [record, status] = Get(c.op, c.key);
    EXPECT_EQ(status, c.status) << "op " << c.op << " key '" << c.key << "'";
    // A case with a nonzero status expects an empty record, compared here as the empty name.
    EXPECT_EQ(record.empty() ? "" : NameOf(record), c.found) << "op " << c.op << " key '" << c.key << "'";
  }
  // Stepping through the whole file in both directions.
  std::vector<std::string> forward;
  // The loop ends on the first nonzero status, reached by stepping past the last record.
  for (auto got = Get(kOpGetFirst); got.second == 0; got = Get(kOpGetNext)) forward.push_back(NameOf(got.first));
  EXPECT_EQ(forward, (std::vector<std::string>{"Blank", "Alpha", "Zeta", "alpha", "\xC4hre"}));
  std::vector<std::string> backward;
  for (auto got = Get(kOpGetLast); got.second == 0; got = Get(kOpGetPrevious)) backward.push_back(NameOf(got.first));
  EXPECT_EQ(backward, (std::vector<std::string>{"\xC4hre", "alpha", "Zeta", "Alpha", "Blank"}));
}

TEST_F(PgStore, BrowseDeliversTheKeyColumnInBlocksOf200) {
  std::vector<std::string> names;
  // Zero-pads the number to three digits so text order equals numeric order: S009 < S010 < S100.
  for (int i = 0; i < 450; ++i) names.push_back("S" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i));
  names.back() = std::string(32, 'W');  // a name of full width: "S449" -> 32 W, still last
  std::vector<std::string> shuffled = names;
  // A fixed seed gives the same insertion order on every run, one that differs from key order.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4645));
  InsertAll(shuffled);

  // Field description: start 1, length 32, type s, the whole key; each entry is then the 32 field
  // bytes plus CR LF, 34 bytes in all.
  ASSERT_EQ(client_->SetBrowse(file_, "1;32;s"), 0);
  std::vector<int> counts;
  std::vector<std::string> listed;
  int n = 0;
  // Asks for the first block of up to 200 entries; n receives the number of entries delivered.
  Bytes block = client_->Browse(file_, kOpGetFirst, 1, 200, n);
  // The guard stops after 10 blocks, so a browse that never reports 0 cannot hang the test.
  for (int guard = 0; guard < 10; ++guard) {
    counts.push_back(n);
    if (n == 0) break;
    ASSERT_EQ(block.size(), static_cast<std::size_t>(n) * 34);
    for (std::size_t at = 0; at < block.size(); at += 34) {
      listed.push_back(TrimBlanks(ToText(ByteView(block).subspan(at, 32))));
      EXPECT_EQ(block[at + 32], '\r');
      EXPECT_EQ(block[at + 33], '\n');
    }
    block = client_->Browse(file_, kOpGetNext, 1, 200, n);
  }
  // 450 names split as 200, 200 and the remaining 50, then an empty block with n set to 0 marks
  // the end.
  EXPECT_EQ(counts, (std::vector<int>{200, 200, 50, 0}));
  // The blocks list the names in key order, undoing the shuffle.
  EXPECT_EQ(listed, names);
  EXPECT_TRUE(block.empty());

  // Starting again from the first block works after the end was reached.
  client_->Browse(file_, kOpGetFirst, 1, 200, n);
  EXPECT_EQ(n, 200);
}

TEST_F(PgStore, BrowseOfAnEmptyFileAndBadDescriptions) {
  int n = -1;
  // A description without its type is refused.
  EXPECT_NE(client_->SetBrowse(file_, "1;32"), 0);
  // A start of 0 is refused; positions count from 1.
  EXPECT_NE(client_->SetBrowse(file_, "0;32;s"), 0);
  ASSERT_EQ(client_->SetBrowse(file_, "1;32;s"), 0);
  // On an empty file the first block is empty, and n, preset to -1, is set to 0.
  EXPECT_TRUE(client_->Browse(file_, kOpGetFirst, 1, 200, n).empty());
  EXPECT_EQ(n, 0);
}

// A field inside the key, one that runs past it into the record, and one of the record's
// body; a record shorter than the field gives blanks for what it lacks.
TEST_F(PgStore, BrowseFieldsInsideAndOutsideTheKey) {
  // Stored as is through the client, so the record ends after its 10 bytes.
  ASSERT_EQ(client_->Insert(file_, ToBytes("Kurz      ")), kStoreOk);  // 10 bytes
  Bytes lang = Key("Lang");
  for (char c : std::string("BODYTEXT")) lang.push_back(static_cast<std::uint8_t>(c));
  // Lang is its 32-byte key, BODYTEXT in bytes 33 to 40, then dots up to byte 160.
  lang.resize(160, '.');
  ASSERT_EQ(client_->Insert(file_, lang), kStoreOk);
  struct Case {
    const char* field;
    std::string kurz;
    std::string lang;
  };
  // Worked example: "30;6;s" covers bytes 30 to 35, so Lang gives its key's last three blanks and
  // then BOD, while Kurz, only 10 bytes long, gives six blanks. "155;6;S" ends exactly at byte
  // 160, and the upper-case type is accepted as well.
  const Case cases[] = {
      {"1;32;s", std::string("Kurz") + std::string(28, ' '), std::string("Lang") + std::string(28, ' ')},
      {"2;3;s", "urz", "ang"},
      {"30;6;s", "      ", "   BOD"},
      {"33;8;s", "        ", "BODYTEXT"},
      {"155;6;S", "      ", "......"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(client_->SetBrowse(file_, c.field), 0) << c.field;
    int n = -1;
    const Bytes block = client_->Browse(file_, kOpGetFirst, 1, 200, n);
    EXPECT_EQ(n, 2) << c.field;
    EXPECT_EQ(ToText(block), c.kurz + "\r\n" + c.lang + "\r\n") << c.field;
    // A browse that delivered entries leaves Result at kStoreOk.
    EXPECT_EQ(client_->Result(file_), kStoreOk) << c.field;
  }
}

TEST_F(PgStore, FilesOfAnotherKindAndForeignTablesAreRefused) {
  // The station kind's record length differs from the sensor file's, so the open gives 0 or less.
  EXPECT_LE(client_->Open(connection_, "ML-SENSOR.TDF", kStationKind), 0);
  // File names match regardless of case, so the lower-case name opens the same file.
  EXPECT_GT(client_->Open(connection_, "ml-sensor.tdf", kSensorKind), 0);  // same file
  // A table made by plain SQL under a file name, with a single integer column, is refused by Open.
  ASSERT_EQ(schema_->Sql("CREATE TABLE \"FOREIGN.TDF\" (a INTEGER)"), "");
  EXPECT_LE(client_->Open(connection_, "FOREIGN.TDF", kSensorKind), 0);
  EXPECT_GT(client_->Open(connection_, "ML-STATION.TDF", kStationKind), 0);
  // A connection number never handed out is refused.
  EXPECT_LE(client_->Open(connection_ + 100, "ML-MODEM.TDF", StoreFileKind{400, 40}), 0);
}

TEST_F(PgStore, ConnectionEndedByTheServerGives1200AndIsRecovered) {
  ASSERT_EQ(client_->Insert(file_, SensorRecord("KEPT", 'k')), kStoreOk);
  // BackendPid gives the server process of this connection, which a second connection then ends.
  const int pid = client_->BackendPid(connection_);
  ASSERT_GT(pid, 0);
  auto other = schema_->Connect();
  ASSERT_EQ(test::PgSql(other.get(), "SELECT pg_terminate_backend(" + std::to_string(pid) + ")"), "t");
  // Termination does not wait for the process to exit, so pg_stat_activity is polled up to 100
  // times at 50 ms, about 5 s, until the pid is gone.
  for (int i = 0; i < 100 && test::PgSql(other.get(), "SELECT count(*) FROM pg_stat_activity WHERE pid = " +
                                                          std::to_string(pid)) != "0";
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // The first write after the loss fails, and LOST is never stored, as the fresh client confirms
  // below.
  EXPECT_EQ(client_->Insert(file_, SensorRecord("LOST", 'l')), kStoreConnectionLost);
  // The dispatcher's repetition finds the connection re-established.
  EXPECT_EQ(client_->Insert(file_, SensorRecord("AGAIN", 'a')), kStoreOk);

  // And a fresh connection of another client sees everything written.
  PgStoreClient fresh(debug_, schema_->ConnInfo());
  const int connection = fresh.Connect("KELMOS_Cmd");
  ASSERT_GE(connection, 1) << fresh.ErrorMessage(connection);
  const int file = fresh.Open(connection, "ML-SENSOR.TDF", kSensorKind);
  ASSERT_GT(file, 0);
  EXPECT_EQ(fresh.Get(file, kOpGetEqual, Key("KEPT")), SensorRecord("KEPT", 'k'));
  EXPECT_EQ(fresh.Get(file, kOpGetEqual, Key("AGAIN")), SensorRecord("AGAIN", 'a'));
  EXPECT_EQ(fresh.Get(file, kOpGetEqual, Key("LOST")), Bytes{});
  // A key that is not found gives an empty record and kStoreKeyNotFound.
  EXPECT_EQ(fresh.Result(file), kStoreKeyNotFound);
}

TEST_F(PgStore, RowLockedByAnotherWorkstationGives99WithinTheLockTimeout) {
  ASSERT_EQ(client_->Insert(file_, SensorRecord("HELD", 'h')), kStoreOk);
  auto other = schema_->Connect();
  ASSERT_EQ(test::PgSql(other.get(), "BEGIN"), "");
  // The open transaction locks every row of the sensor table, HELD included, until its ROLLBACK.
  ASSERT_NE(test::PgSql(other.get(), "SELECT key FROM \"ML-SENSOR.TDF\" FOR UPDATE"), "");

  ASSERT_EQ(Get(kOpGetEqual, "HELD").second, kStoreOk);  // reading is never blocked
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(client_->Update(file_, SensorRecord("HELD", 'u')), kStoreLocked);
  // The refused update did not clear the current record, so the delete still targets HELD and also
  // gives kStoreLocked.
  EXPECT_EQ(client_->Delete(file_), kStoreLocked);
  const auto waited = std::chrono::steady_clock::now() - started;
  // Two refused writes of at least 200 ms each give the 400 ms lower bound; the 5 s upper bound
  // shows neither waited without limit.
  EXPECT_GE(waited, std::chrono::milliseconds(2 * 200));
  EXPECT_LT(waited, std::chrono::seconds(5));

  ASSERT_EQ(test::PgSql(other.get(), "ROLLBACK"), "");
  // After the rollback the same update succeeds on the record still positioned.
  EXPECT_EQ(client_->Update(file_, SensorRecord("HELD", 'u')), kStoreOk);
  EXPECT_EQ(Get(kOpGetEqual, "HELD").first, SensorRecord("HELD", 'u'));
}

TEST_F(PgStore, TwoWorkstationsWritingAtOnceLoseNothing) {
  // Each writer has its own client and connection, as a separate workstation would, and both start
  // on a file that does not yet exist.
  auto writer = [this](char prefix, int& failures) {
    PgStoreClient own(debug_, schema_->ConnInfo());
    const int connection = own.Connect("KELMOS_Cmd");
    const int file = own.Open(connection, "SHARED.TDF", kSensorKind);  // both create it at once
    if (connection < 1 || file <= 0) {
      // 1000 marks a failed connect or open, so such a thread can never pass as zero failures.
      failures = 1000;
      return;
    }
    for (int i = 0; i < 500; ++i) {
      // Keys A0 to A499 and B0 to B499 never overlap, so any status other than kStoreOk is a
      // refused write.
      if (own.Insert(file, SensorRecord(std::string(1, prefix) + std::to_string(i), 'w')) != kStoreOk) ++failures;
    }
  };
  int failuresA = 0;
  int failuresB = 0;
  std::thread a(writer, 'A', std::ref(failuresA));
  std::thread b(writer, 'B', std::ref(failuresB));
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);

  // The fixture's client opens the shared file only after both threads joined.
  const int file = client_->Open(connection_, "SHARED.TDF", kSensorKind);
  ASSERT_GT(file, 0);
  int count = 0;
  // Counting by stepping: 500 records from each writer make 1000, and the loop stops at end of
  // file.
  for (client_->Get(file, kOpGetFirst, {}); client_->Result(file) == 0; client_->Get(file, kOpGetNext, {})) ++count;
  EXPECT_EQ(count, 1000);
  EXPECT_EQ(client_->Result(file), kStoreEndOfFile);
}

TEST_F(PgStore, PingKeepsAConnectionAndRevivesAnEndedOne) {
  const int pid = client_->BackendPid(connection_);
  auto other = schema_->Connect();
  ASSERT_EQ(test::PgSql(other.get(), "SELECT pg_terminate_backend(" + std::to_string(pid) + ")"), "t");
  for (int i = 0; i < 100 && test::PgSql(other.get(), "SELECT count(*) FROM pg_stat_activity WHERE pid = " +
                                                          std::to_string(pid)) != "0";
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  client_->Ping(connection_);  // finds the connection gone
  client_->Ping(connection_);  // and re-establishes it
  // A new backend pid shows that a new server connection replaced the ended one.
  EXPECT_NE(client_->BackendPid(connection_), pid);
  EXPECT_EQ(client_->Insert(file_, SensorRecord("AFTER", 'p')), kStoreOk);
}

}  // namespace
}  // namespace kelmos
