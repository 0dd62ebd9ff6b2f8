// A name list read while another program writes the same record file: kelmos runs, as
// separate processes, between two blocks of the list. They are not held up by the list,
// and the list shows every name that stayed exactly once, in key order: a name written
// ahead of the list's place is listed, one deleted ahead of it is not, one written behind
// it does not come again. On local files (also one in the rollback journal's mode, where
// an unfinished read would lock writers out) and on the record server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "e2e_env.h"
#include "store/definition_lists.h"
#include "store/pg_store_client.h"
#include "store/sqlite_store_client.h"
#include "store/sqlite_support.h"
#include "support/pg_test_server.h"
#include "support/test_runtime.h"

namespace kelmos::e2e {
namespace {

// Forwards every call; once the first block of a listing is read, runs the writers.
class WritesAfterFirstBlock final : public RecordStoreClient {
 public:
  WritesAfterFirstBlock(RecordStoreClient& inner, std::function<void()> writers)
      : inner_(inner), writers_(std::move(writers)) {}

  int Connect(const std::string& clientName) override { return inner_.Connect(clientName); }
  std::string ErrorMessage(int code) override { return inner_.ErrorMessage(code); }
  int Open(int connection, const std::string& fileName, const StoreFileKind& kind) override {
    return inner_.Open(connection, fileName, kind);
  }
  void CloseAll(int connection) override { inner_.CloseAll(connection); }
  void Disconnect(int connection) override { inner_.Disconnect(connection); }
  int Insert(int file, ByteView record) override { return inner_.Insert(file, record); }
  int Update(int file, ByteView record) override { return inner_.Update(file, record); }
  int Delete(int file) override { return inner_.Delete(file); }
  Bytes Get(int file, StoreOp op, ByteView key) override { return inner_.Get(file, op, key); }
  int Result(int file) override { return inner_.Result(file); }
  int SetBrowse(int file, const std::string& fieldDescription) override {
    return inner_.SetBrowse(file, fieldDescription);
  }
  Bytes Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) override {
    Bytes block = inner_.Browse(file, op, keyNumber, maxRecords, count);
    if (op == kOpGetFirst && writers_) std::exchange(writers_, nullptr)();
    return block;
  }
  void Ping(int connection) override { inner_.Ping(connection); }

 private:
  RecordStoreClient& inner_;
  std::function<void()> writers_;
};

// A sensor record: the name blank padded to 32 bytes, zeros after it.
std::string SensorBytes(const std::string& name) {
  std::string record = name;
  record.resize(32, ' ');
  record.resize(160, '\0');
  return record;
}

void WriteSensors(const std::filesystem::path& file, const std::vector<std::string>& names) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& name : names) out << SensorBytes(name);
}

std::string SensorName(int number) { return "S" + std::to_string(number); }

class ListingWhileWriting : public KelmosOnStore {
 protected:
  // A writer may wait for the store mutex the list holds during a block, as the design has
  // it, but never for the record file: a locked file would keep it 30 s or more.
  void Write(const std::vector<std::string>& args) const {
    const RunResult run = RunProgram(Argv(args), std::chrono::seconds(20));
    EXPECT_EQ(run.exitCode, 0) << args[1] << " (-1: still running after 20 s): " << run.err;
  }

  // The sensor names as this process lists them, with the writers run after the first block.
  std::vector<std::string> ListWith(std::function<void()> writers) {
    std::unique_ptr<RecordStoreClient> client;
    if (schema_) {
      client = std::make_unique<PgStoreClient>(runtime_.debug, schema_->ConnInfo());
    } else {
      client = std::make_unique<SqliteStoreClient>();
    }
    WritesAfterFirstBlock interleaved(*client, std::move(writers));
    RecordStore store(runtime_.rt, interleaved, schema_ != nullptr, dir_.path().string(), false);
    TDS_SetFileNames(store);
    int mode = 0;
    int error = 0;
    TDS_OpenClose(store, mode, error);
    EXPECT_EQ(error, 0) << mode;
    std::vector<std::string> names;
    int count = 0;
    LoadSenArray(store, names, count);
    mode = 1;
    TDS_OpenClose(store, mode, error);
    EXPECT_EQ(static_cast<std::size_t>(count), names.size());
    return names;
  }

  test::TestRuntime runtime_;
};

std::string ModeName(const ::testing::TestParamInfo<std::string>& param) { return param.param; }

TEST_P(ListingWhileWriting, EveryNameThatStaysIsListedOnceInKeyOrder) {
  std::vector<std::string> stored;
  for (int i = 1000; i < 1250; ++i) stored.push_back(SensorName(i));  // blocks of 200 and 50
  WriteSensors(dir_.path() / "all.SEN", stored);
  ASSERT_EQ(RunProgram(Argv({"sensor", "import", (dir_.path() / "all.SEN").string()})).exitCode, 0);
  if (GetParam() == "hd_journal") {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / "ML-SENSOR.TDF").c_str(), &raw), SQLITE_OK);
    sqlite::Db db(raw);
    ASSERT_EQ(sqlite3_exec(db.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // Behind the list's place after the first block (S1000 to S1199), and ahead of it.
  WriteSensors(dir_.path() / "new.SEN", {"S1100x", "S1225x"});

  const std::vector<std::string> listed = ListWith([&] {
    Write({"sensor", "import", (dir_.path() / "new.SEN").string()});
    Write({"sensor", "delete", "S1230"});
  });

  std::vector<std::string> expected;
  for (int i = 1000; i < 1250; ++i) {
    if (i != 1230) expected.push_back(SensorName(i));
    if (i == 1225) expected.push_back("S1225x");
  }
  EXPECT_EQ(listed, expected);

  // Both writes are stored.
  const RunResult after = RunProgram(Argv({"sensor", "list"}));
  ASSERT_EQ(after.exitCode, 0) << after.err;
  std::string all;
  for (int i = 1000; i < 1250; ++i) {
    if (i != 1230) all += SensorName(i) + "\n";
    if (i == 1100) all += "S1100x\n";
    if (i == 1225) all += "S1225x\n";
  }
  EXPECT_EQ(after.out, all);
}

INSTANTIATE_TEST_SUITE_P(Stores, ListingWhileWriting, ::testing::Values("hd", "hd_journal", "lan"), ModeName);

}  // namespace
}  // namespace kelmos::e2e
