// kelmos config send against a logger that loses every 3rd reply and refuses every 4th
// command: the attempts of each command carry the transfer through, and the logger ends
// up holding exactly the records a fault-free send leaves. The proof: a fault-free logger
// started from the faulty one's saved state takes a second send without a single write.
// The station is reached over the simulator's pseudo-terminal as COM1 (a lost reply then
// costs the station's one-second reply time-out, not the 30 s of a TCP port server).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_env.h"
#include "model/station_record.h"

namespace kelmos::e2e {
namespace {

bool IsRead(int code) { return code == 24 || (code >= 2 && code <= 12 && code % 2 == 0); }

TEST(ConfigSendUnderFaults, LoggerEndsWithTheBuiltRecords) {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  ScratchDir dir;
  const auto state = dir.path() / "logger.state";
  const auto faultyLog = dir.path() / "faulty.log";
  RunningSimulator faulty = StartSimulator({"--tcp", "0", "--pty", "--station", "7", "--state", state.string(), "--log",
                                            faultyLog.string(), "--drop-every", "3", "--nak-every", "4"});
  ASSERT_NE(faulty.process, nullptr) << "kelmos-sim did not start";
  auto mapCom1 = [&](const std::string& device) {
    std::ofstream(dir.path() / "KELMOS.PORTS") << "COM1=" << device << "\n";
  };
  mapCom1(faulty.ptyPath);

  StationRecord station;
  station.SetName("Brocken");
  station.SetStationNumber(7);
  station.SetConfiguredStationNumber(7);
  station.SetOperatingMode(1);
  station.SetPcPort(1);
  station.SetTimeoutIndex(1);  // a lost reply costs one second
  station.SetMaxErrors(3);
  const auto file = dir.path() / "b.STA";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(station.bytes.data()), static_cast<std::streamsize>(station.bytes.size()));
  auto kelmos = [&](const std::vector<std::string>& args, std::chrono::seconds limit) {
    std::vector<std::string> argv{BinaryPath("cli/kelmos"), "-d", dir.path().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, limit);
  };
  ASSERT_EQ(kelmos({"station", "import", file.string()}, std::chrono::seconds(30)).exitCode, 0);
  ASSERT_EQ(kelmos({"use", "Brocken"}, std::chrono::seconds(30)).exitCode, 0);

  const RunResult sent = kelmos({"config", "send", "--yes"}, std::chrono::seconds(600));
  ASSERT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_NE(sent.err.find("Die Konfiguration wurde erfolgreich durchgeführt!"), std::string::npos) << sent.err;
  const std::vector<int> faultyCodes = LoggedCodes(faultyLog);
  EXPECT_NE(std::find(faultyCodes.begin(), faultyCodes.end(), 3), faultyCodes.end()) << "station record written";
  faulty.process.reset();  // ends the faulty logger; its state file holds what it kept

  // The same logger without faults, from the saved state, as COM1 again.
  const auto cleanLog = dir.path() / "clean.log";
  RunningSimulator clean = StartSimulator({"--tcp", "0", "--pty", "--station", "7", "--state", state.string(),
                                           "--log", cleanLog.string()});
  ASSERT_NE(clean.process, nullptr) << "kelmos-sim did not start again";
  mapCom1(clean.ptyPath);
  const RunResult again = kelmos({"config", "send", "--yes"}, std::chrono::seconds(120));
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const std::vector<int> run = LoggedCodes(cleanLog);
  ASSERT_FALSE(run.empty());
  for (std::size_t i = 0; i + 1 < run.size(); ++i) EXPECT_TRUE(IsRead(run[i])) << "command " << run[i] << " at " << i;
  EXPECT_EQ(run.back(), 0) << "the only write is RESTART";
}

}  // namespace
}  // namespace kelmos::e2e
