#pragma once
// Shared pieces of the end-to-end tests: where the programs are, a running simulator,
// a scratch data directory, a station on the simulator's port and reading the command
// line's date-time output.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "model/sensor_record.h"
#include "model/station_record.h"
#include "support/pg_test_server.h"

namespace kelmos::e2e {

// $KELMOS_BIN_DIR/<relative>; empty when the variable is not set.
std::string BinaryPath(const std::string& relative);

// A fresh empty directory under the system's temporary directory, removed again at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// kelmos-sim running with the given options; its announced TCP port and pty path.
struct RunningSimulator {
  std::unique_ptr<ChildProcess> process;
  int tcpPort = 0;
  std::string ptyPath;
};
// Starts the simulator and reads its "tcp 127.0.0.1:PORT" and "pty /dev/pts/N" lines.
// process is null when it did not announce both within a few seconds.
RunningSimulator StartSimulator(const std::vector<std::string>& options);

// The whole content of a file; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& file);

// The records one after the other, as the definition files hold them.
template <typename Record>
void WriteRecords(const std::filesystem::path& file, const std::vector<Record>& records) {
  std::ofstream out(file, std::ios::binary);
  for (const Record& r : records)
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
}

// The command codes of the simulator's log lines "code=N message=HEX", in order.
std::vector<int> LoggedCodes(const std::filesystem::path& log);

// A station of the given name and number that reaches kelmos-sim through its TCP port,
// with a five-second time-out for a lost reply and three errors at the most.
StationRecord StationOverTcp(const std::string& name, std::int16_t number, int port);

// Imports the sensors (if any) and the station into dataDir, and makes the station the
// current one; fails the test when kelmos refuses.
void ImportAndUse(const std::filesystem::path& dataDir, const StationRecord& station,
                  const std::vector<SensorRecord>& sensors = {});

// kelmos with the data directory and the arguments, as a child's argv.
std::vector<std::string> KelmosArgv(const std::filesystem::path& dataDir, const std::vector<std::string>& args);

// kelmos in a scratch data directory on local files (a parameter other than "lan") or on a
// fresh schema of the PostgreSQL test server ("lan").
class KelmosOnStore : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  // kelmos with the data directory (and the record server) and the arguments, as a child's argv.
  std::vector<std::string> Argv(const std::vector<std::string>& args) const;

  ScratchDir dir_;
  std::unique_ptr<test::PgTestSchema> schema_;
};

// A station of the given name and number, configured at configTime, on COM5 with a one-second
// time-out for a lost reply and three errors at the most.
StationRecord StationOnCom5(const std::string& name, std::int16_t number, double configTime);

// kelmos against kelmos-sim on its pseudo-terminal, in a scratch data directory.
class KelmosAgainstSimulator : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set"; }

  // Starts the simulator with the state and the options; KELMOS.PORTS names its
  // pseudo-terminal COM5.
  void StartSimulator(const std::string& state, const std::vector<std::string>& options);
  // Imports the sensors (if any) and the station, and makes the station the current one.
  void ImportAndUse(const StationRecord& station, const std::vector<SensorRecord>& sensors = {});

  RunResult Kelmos(const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
    return RunProgram(Argv(args), limit);
  }
  std::vector<std::string> Argv(const std::vector<std::string>& args) const { return KelmosArgv(dir_.path(), args); }
  std::filesystem::path File(const std::string& name) const { return dir_.path() / name; }

  ScratchDir dir_;
  RunningSimulator sim_;
};

// Seconds by which a "YYYY-MM-DD HH:MM:SS" text (local calendar time) lies after the
// reference text; nothing when the text has another form.
std::optional<long long> SecondsAfter(const std::string& text, const std::string& reference);
// The PC's local time now as "YYYY-MM-DD HH:MM:SS".
std::string LocalNowText();

}  // namespace kelmos::e2e
