// The record store on local files: listing 10,000 sensor names (LoadSenArray, the key
// column in blocks of 200) and 10,000 look-ups by name (GetEqual through the wrapper).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/front_end.h"
#include "base/run_flags.h"
#include "base/runtime.h"
#include "link/posix_serial.h"
#include "link/posix_tcp.h"
#include "store/definition_lists.h"
#include "store/record_store.h"
#include "store/sqlite_store_client.h"
#include "store/sqlite_support.h"
#include "store/tsunami.h"

namespace kelmos {
namespace {

constexpr int kSensorCount = 10000;

// Formats the number with five zero-padded digits after "Sensor " (42 gives "Sensor 00042") and
// then pads with blanks to kSensorKeyLength, or cuts to it if longer. Fill and the look-up
// benchmark both build keys here, so the stored keys and the searched ones match byte for byte.
std::string SensorKey(int number) {
  char name[40];
  std::snprintf(name, sizeof name, "Sensor %05d", number);
  std::string key = name;
  key.resize(kSensorKeyLength, ' ');
  return key;
}

// A data directory with 10,000 sensors, opened through the store layer.
class SensorFiles {
 public:
  // The members that rt_ refers to are declared before it, so they exist by the time this body
  // runs. Fill runs only when TDS_OpenClose reports no error, and ok_ records both steps.
  SensorFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmos-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the pattern's own buffer, so on success pattern holds the
    // created directory's path; on failure dir_ is left empty.
    dir_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    store_ = std::make_unique<RecordStore>(rt_, client_, false, dir_, false);
    TDS_SetFileNames(*store_);
    int mode = 0;
    int error = 0;
    TDS_OpenClose(*store_, mode, error);
    ok_ = error == 0 && Fill();
  }
  ~SensorFiles() {
    // The store is destroyed before its directory is removed; the error_code overload makes a
    // failed removal silent instead of throwing.
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  RecordStore& store() { return *store_; }
  bool ok() const { return ok_; }

 private:
  // The records go in with one transaction of a second connection: the set-up is not measured.
  bool Fill() {
    sqlite3* raw = nullptr;
    // The file name is the one TDS_SetFileNames gave the store; the flags do not include create,
    // so the file has to exist already from the open step.
    sqlite3_open_v2(store_->SensorFile.fileName.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite::Db db(raw);
    sqlite::Statement insert = sqlite::Prepare(db.get(), "INSERT INTO records (key, record) VALUES (?1, ?2)");
    // All 10,000 inserts run inside this one transaction, committed at the end, so the set-up
    // costs a single commit.
    if (!insert || sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (int i = 0; i < kSensorCount; ++i) {
      const std::string key = SensorKey(i);
      // Each record starts with its own key bytes and is zero-filled up to kSensorRecordLength.
      Bytes record = ToBytes(key);
      record.resize(kSensorRecordLength, 0);
      // The statement is prepared once, outside the loop; each row binds its values through a new
      // StatementUse of it.
      sqlite::StatementUse use(insert.get());
      sqlite::BindBlob(use.get(), 1, ToBytes(key));
      sqlite::BindBlob(use.get(), 2, record);
      // For an INSERT, SQLITE_DONE is the only success result of a step; any other result ends the
      // fill with false.
      if (sqlite3_step(use.get()) != SQLITE_DONE) return false;
    }
    return sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  SystemClock clock_;
  SilentFrontEnd ui_;
  RunFlags flags_;
  DebugOutput debug_{[](std::string_view) {}};
  PosixSerialOpener serial_{std::filesystem::temp_directory_path()};
  PosixTcpConnector tcp_;
  // rt_ holds references to the six members above it; it is declared after them, so it is built
  // last.
  Runtime rt_{clock_, ui_, flags_, debug_, serial_, tcp_};
  SqliteStoreClient client_;
  std::string dir_;
  std::unique_ptr<RecordStore> store_;
  bool ok_ = false;
};

// Function-local static: built on the first call, which comes before either benchmark's timing
// loop, and destroyed at program exit, which removes the directory.
SensorFiles& Files() {
  static SensorFiles files;
  return files;
}

void BM_LoadSenArray10000(benchmark::State& state) {
  if (!Files().ok()) return state.SkipWithError("sensor file not prepared");
  // names and count are reused across iterations; only the count left by the last iteration is
  // checked afterwards.
  std::vector<std::string> names;
  int count = 0;
  for (auto _ : state) {
    LoadSenArray(Files().store(), names, count);
    benchmark::DoNotOptimize(names.data());
  }
  if (count != kSensorCount) state.SkipWithError("wrong number of names");
  // Items are iterations times 10,000, so the reported rate is per sensor name.
  state.SetItemsProcessed(state.iterations() * kSensorCount);
}
BENCHMARK(BM_LoadSenArray10000)->Unit(benchmark::kMillisecond);

void BM_GetEqual10000(benchmark::State& state) {
  if (!Files().ok()) return state.SkipWithError("sensor file not prepared");
  std::vector<std::string> keys;
  // Keys are built before timing in a scattered order: i = 1 gives 7919, i = 2 gives 15838 % 10000
  // = 5838. Since 7919 shares no factor with 10,000, each of the 10,000 sensors appears exactly
  // once.
  for (int i = 0; i < kSensorCount; ++i) keys.push_back(SensorKey((i * 7919) % kSensorCount));
  // One record buffer of the record length is reused by every look-up.
  Bytes record(kSensorRecordLength, 0);
  int failures = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) {
      int status = 0;
      TDS_Sensor(Files().store(), kOpGetEqual, record, key, status);
      // A non-zero status counts as a failed look-up; the failures are only judged after timing
      // ends.
      failures += status != 0 ? 1 : 0;
    }
  }
  if (failures != 0) state.SkipWithError("a look-up failed");
  state.SetItemsProcessed(state.iterations() * kSensorCount);
}
BENCHMARK(BM_GetEqual10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmos
