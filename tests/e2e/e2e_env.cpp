/*
 * Helpers for end-to-end tests that run the kelmos and kelmos-sim binaries found under
 * KELMOS_BIN_DIR. Each test gets a temporary data directory of its own. Starting the simulator
 * means reading the TCP port and pty path it announces, and a station (with optional sensors) is
 * imported into a data directory and selected with "use". KelmosAgainstSimulator writes the
 * simulator's state file and a KELMOS.PORTS file that maps COM5 to the simulator's pty, so a
 * station built by StationOnCom5 reaches the simulator. The calendar helpers compare date texts in
 * seconds without any time-zone effect.
 */
#include "e2e_env.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

#include "base/bytes.h"
#include "base/clock.h"

namespace kelmos::e2e {

std::string BinaryPath(const std::string& relative) {
  const char* dir = std::getenv("KELMOS_BIN_DIR");
  // An unset or empty variable gives an empty path, which the tests assert against before running
  // anything.
  if (dir == nullptr || *dir == '\0') return {};
  return (std::filesystem::path(dir) / relative).string();
}

ScratchDir::ScratchDir() {
  std::random_device seed;
  // The process id and a random number keep the directories of concurrent test processes apart.
  path_ = std::filesystem::temp_directory_path() /
          ("kelmos-e2e-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // Removal errors are ignored so the destructor never throws.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

RunningSimulator StartSimulator(const std::vector<std::string>& options) {
  std::vector<std::string> argv{BinaryPath("sim/kelmos-sim")};
  argv.insert(argv.end(), options.begin(), options.end());
  RunningSimulator sim;
  sim.process = std::make_unique<ChildProcess>(argv, /*captureStderr=*/false);
  // The simulator gets five seconds to print both a "tcp ...:port" line and a "pty path" line.
  // Each read waits at most half a second, and other lines are skipped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((sim.tcpPort == 0 || sim.ptyPath.empty()) && std::chrono::steady_clock::now() < deadline) {
    const auto line = sim.process->ReadLine(std::chrono::milliseconds(500));
    if (!line) continue;
    if (line->starts_with("tcp ")) {
      const auto colon = line->rfind(':');
      // The port is the number after the last colon, so any colons in the host part are passed
      // over.
      if (colon != std::string::npos) sim.tcpPort = std::atoi(line->c_str() + colon + 1);
    } else if (line->starts_with("pty ")) {
      sim.ptyPath = line->substr(4);
    }
  }
  // If either announcement is missing, the child is dropped and callers see a null process as the
  // failure.
  if (sim.tcpPort == 0 || sim.ptyPath.empty()) sim.process.reset();
  return sim;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> KelmosArgv(const std::filesystem::path& dataDir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{BinaryPath("cli/kelmos"), "-d", dataDir.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

void KelmosOnStore::SetUp() {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  // Only the "lan" parameter needs a PostgreSQL test schema; other parameters run without one.
  if (GetParam() != "lan") return;
  std::string error;
  const std::string base = test::PgTestServer(error);
  ASSERT_FALSE(base.empty()) << "no PostgreSQL test server: " << error;
  schema_ = std::make_unique<test::PgTestSchema>(base);
}

std::vector<std::string> KelmosOnStore::Argv(const std::vector<std::string>& args) const {
  std::vector<std::string> all;
  // With a schema, "--lan" and its connection text come before the command's own arguments.
  if (schema_) all = {"--lan", schema_->ConnInfo()};
  all.insert(all.end(), args.begin(), args.end());
  return KelmosArgv(dir_.path(), all);
}

StationRecord StationOnCom5(const std::string& name, std::int16_t number, double configTime) {
  SystemClock clock;
  StationRecord station;
  Init_Station(station, clock);
  station.SetName(name);
  station.SetStationNumber(number);
  station.SetConfiguredStationNumber(number);
  station.SetLastConfigTime(configTime);
  station.SetPcPort(5);
  station.SetTimeoutIndex(1);
  station.SetMaxErrors(3);
  return station;
}

void KelmosAgainstSimulator::StartSimulator(const std::string& state, const std::vector<std::string>& options) {
  const auto stateFile = dir_.path() / "logger.state";
  std::ofstream(stateFile) << state;
  std::vector<std::string> args{"--tcp", "0", "--pty", "--state", stateFile.string()};
  args.insert(args.end(), options.begin(), options.end());
  sim_ = e2e::StartSimulator(args);
  ASSERT_NE(sim_.process, nullptr) << "kelmos-sim did not start";
  // COM5 is the PC port that StationOnCom5 sets, so stations made by it talk to this pty.
  std::ofstream(dir_.path() / "KELMOS.PORTS") << "COM5=" << sim_.ptyPath << "\n";
}

void KelmosAgainstSimulator::ImportAndUse(const StationRecord& station, const std::vector<SensorRecord>& sensors) {
  e2e::ImportAndUse(dir_.path(), station, sensors);
}

std::vector<int> LoggedCodes(const std::filesystem::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::vector<int> codes;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("code=", 0) == 0) codes.push_back(std::stoi(line.substr(5)));
  return codes;
}

StationRecord StationOverTcp(const std::string& name, std::int16_t number, int port) {
  StationRecord station;
  station.SetName(name);
  station.SetStationNumber(number);
  station.SetConfiguredStationNumber(number);
  station.SetOperatingMode(1);
  station.SetPcPort(0);
  station.SetHostName("127.0.0.1");
  station.SetHostPort(port);
  station.SetTimeoutIndex(5);
  station.SetMaxErrors(3);
  return station;
}

void ImportAndUse(const std::filesystem::path& dataDir, const StationRecord& station,
                  const std::vector<SensorRecord>& sensors) {
  auto kelmos = [&dataDir](const std::vector<std::string>& args) { return RunProgram(KelmosArgv(dataDir, args)); };
  if (!sensors.empty()) {
    WriteRecords(dataDir / "s.SEN", sensors);
    const RunResult imported = kelmos({"sensor", "import", (dataDir / "s.SEN").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }
  WriteRecords(dataDir / "b.STA", std::vector<StationRecord>{station});
  const RunResult imported = kelmos({"station", "import", (dataDir / "b.STA").string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const RunResult used = kelmos({"use", TrimBlanks(station.Name())});
  ASSERT_EQ(used.exitCode, 0) << used.err;
}

namespace {

// Calendar fields read as if they were UTC: a plain count of seconds that two local
// texts can be compared by, untouched by the time zone.
std::optional<long long> CalendarSeconds(const std::string& text) {
  std::tm t{};
  int consumed = 0;
  // Only the exact 19-character form "2031-02-01 12:00:00" is accepted. %n and the explicit
  // separator checks make every field full width, since %2d alone would also take one digit or a
  // leading blank.
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                  &t.tm_min, &t.tm_sec, &consumed) != 6 ||
      consumed != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  // std::tm counts years from 1900 and months from 0: 2031-02 becomes tm_year 131, tm_mon 1.
  // timegm then reads the fields as UTC.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return static_cast<long long>(timegm(&t));
}

}  // namespace

std::optional<long long> SecondsAfter(const std::string& text, const std::string& reference) {
  const auto a = CalendarSeconds(text);
  const auto b = CalendarSeconds(reference);
  if (!a || !b) return std::nullopt;
  // For example, "2031-02-01 12:00:10" against "2031-02-01 12:00:00" gives 10. A malformed text on
  // either side gives no value.
  return *a - *b;
}

std::string LocalNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The local time is formatted in the same layout that CalendarSeconds parses.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace kelmos::e2e
