// The record server's two hot paths against a real PostgreSQL server: listing 10,000
// sensor names through the browse blocks, and 10,000 look-ups by name. The server is
// KELMOS_TEST_PG, else the throw-away one of scripts/pg-test-server.sh; without either the
// benchmarks say so and skip.
#include <libpq-fe.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/diagnostics.h"
#include "store/pg_store_client.h"

namespace kelmos {
namespace {

// The 160 and 32 here are the record length that records are padded to and the key length that
// SensorKey pads to below.
constexpr int kSensors = 10000;
const StoreFileKind kSensorKind{160, 32};

// For example, 7 gives "SEN00007": eight characters, which fit the 16-byte buffer.
std::string SensorName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "SEN%05d", i);
  return name;
}

// The name is padded with blanks to the 32-byte key length.
Bytes SensorKey(int i) {
  Bytes key = ToBytes(SensorName(i));
  key.resize(32, ' ');
  return key;
}

// Returns KELMOS_TEST_PG when it is set and not empty; otherwise it starts the script, reads all
// of its output and takes the text between the first "export KELMOS_TEST_PG='" and the next quote,
// so "export KELMOS_TEST_PG='X'" gives X. Every failure returns an empty string, which
// SensorServer treats as no server.
std::string ServerConnInfo() {
  if (const char* given = std::getenv("KELMOS_TEST_PG"); given != nullptr && *given != '\0') return given;
  const std::string command = std::string("bash '") + KELMOS_SOURCE_DIR + "/scripts/pg-test-server.sh' start";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // A non-zero status from pclose means the script failed or could not be waited for; its output
  // is then not used.
  if (::pclose(pipe) != 0) return {};
  const std::string prefix = "export KELMOS_TEST_PG='";
  const auto at = output.find(prefix);
  if (at == std::string::npos) return {};
  const auto begin = at + prefix.size();
  return output.substr(begin, output.find('\'', begin) - begin);
}

// One short-lived connection per statement. Notices, such as the one PostgreSQL gives for DROP ...
// IF EXISTS on a missing schema, are silenced, and the result is cleared unread.
void RunSql(const std::string& conninfo, const std::string& sql) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  PQclear(PQexec(conn, sql.c_str()));
  PQfinish(conn);
}

// A schema holding 10,000 sensor records, filled once per run and dropped at its end.
class SensorServer {
 public:
  // Function-local static: the first benchmark to run builds and fills the schema, both benchmarks
  // share it, and it is dropped at program exit.
  static SensorServer& Get() {
    static SensorServer server;
    return server;
  }
  // file stays 0 unless Open succeeded, and it is set back to 0 by any failed insert.
  bool Ready() const { return file > 0; }
  const std::string& Problem() const { return problem_; }

  DebugOutput debug;
  std::unique_ptr<PgStoreClient> client;
  int file = 0;

  ~SensorServer() {
    // The client is destroyed first; the schema is then dropped over a separate connection made
    // from the base connection string.
    client.reset();
    if (!base_.empty()) RunSql(base_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  }

 private:
  SensorServer() {
    base_ = ServerConnInfo();
    if (base_.empty()) {
      problem_ = "no PostgreSQL server (KELMOS_TEST_PG unset and scripts/pg-test-server.sh failed)";
      return;
    }
    // The process id makes the name, e.g. bench_4321 for process 4321, so concurrent runs use
    // separate schemas. The drop just below removes a schema left by an earlier run with the same
    // id.
    schema_ = "bench_" + std::to_string(::getpid());
    RunSql(base_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    RunSql(base_, "CREATE SCHEMA " + schema_);
    // The libpq options parameter sets search_path for the client's connections, so its
    // unqualified tables are created in and read from this schema.
    client = std::make_unique<PgStoreClient>(debug, base_ + " options='-c search_path=" + schema_ + "'");
    const int connection = client->Connect("KELMOS_Cmd");
    // A connection number below 1 is a failure, and its message is kept for the skip.
    if (connection < 1) {
      problem_ = "connect failed: " + client->ErrorMessage(connection);
      return;
    }
    file = client->Open(connection, "ML-SENSOR.TDF", kSensorKind);
    // Filling stops at the first failed insert, or at once when Open did not give a positive file.
    for (int i = 0; i < kSensors && file > 0; ++i) {
      Bytes record = SensorKey(i);
      // Each record is its blank-padded key followed by 0x55 filler up to 160 bytes.
      record.resize(160, 0x55);
      if (client->Insert(file, record) != kStoreOk) file = 0;
    }
    if (file <= 0) problem_ = "the sensor file could not be filled";
  }

  std::string base_;
  std::string schema_;
  std::string problem_;
};

void BM_PgBrowseTenThousandSensorNames(benchmark::State& state) {
  SensorServer& server = SensorServer::Get();
  if (!server.Ready()) {
    state.SkipWithError(server.Problem().c_str());
    return;
  }
  for (auto _ : state) {
    int listed = 0;
    int n = 0;
    // The browse is set again in each iteration, so every timed listing starts from GetFirst under
    // the same settings.
    server.client->SetBrowse(server.file, "1;32;s");
    Bytes block = server.client->Browse(server.file, kOpGetFirst, 1, 200, n);
    // The client sets n with each block; a zero n ends the listing. Each request asks for blocks
    // of 200.
    while (n != 0) {
      // Entries lie 34 bytes apart, each starting with a 32-byte name, and one is read while a
      // full 32 bytes remain. A 6,800-byte block gives offsets 0, 34, ..., 6766: that is 200
      // names.
      for (std::size_t at = 0; at + 32 <= block.size(); at += 34) {
        benchmark::DoNotOptimize(TrimBlanks(ToText(ByteView(block).subspan(at, 32))));
        ++listed;
      }
      block = server.client->Browse(server.file, kOpGetNext, 1, 200, n);
    }
    // The count is checked in every iteration, so a short listing is noticed whichever iteration
    // it happens in.
    if (listed != kSensors) state.SkipWithError("the listing missed names");
  }
  state.SetItemsProcessed(state.iterations() * kSensors);
}
BENCHMARK(BM_PgBrowseTenThousandSensorNames)->Unit(benchmark::kMillisecond);

void BM_PgGetEqualTenThousandSensors(benchmark::State& state) {
  SensorServer& server = SensorServer::Get();
  if (!server.Ready()) {
    state.SkipWithError(server.Problem().c_str());
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kSensors; ++i) {
      // Each key is built inside the timed loop, so building it counts in the measurement. The
      // outcome is read through Result after every Get.
      benchmark::DoNotOptimize(server.client->Get(server.file, kOpGetEqual, SensorKey(i)));
      if (server.client->Result(server.file) != kStoreOk) {
        state.SkipWithError("a sensor was not found");
        // break leaves only the loop over sensors; the timing loop goes on.
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kSensors);
}
BENCHMARK(BM_PgGetEqualTenThousandSensors)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmos
