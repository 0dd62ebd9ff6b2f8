// kelmos config send / identify / fetch against kelmos-sim, on a station definition whose
// link is the simulator's TCP port. The simulator's command log shows what was written.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "e2e_env.h"
#include "model/station_record.h"

namespace kelmos::e2e {
namespace {

class ConfigAgainstSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    sim_ = StartSimulator({"--tcp", "0", "--pty", "--station", "7", "--name", "KELMOS-SIM", "--log", Log().string()});
    ASSERT_NE(sim_.process, nullptr) << "kelmos-sim did not start";
    ImportAndUse(dataDir_.path(), StationOverTcp("Brocken", 7, sim_.tcpPort));
  }

  std::filesystem::path Log() const { return dataDir_.path() / "sim.log"; }

  RunResult Kelmos(const std::vector<std::string>& args,
                   std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
    std::vector<std::string> argv{BinaryPath("cli/kelmos"), "-d", dataDir_.path().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, limit);
  }

  ScratchDir dataDir_;
  RunningSimulator sim_;
};

bool IsRead(int code) { return code == 24 || (code >= 2 && code <= 12 && code % 2 == 0); }

TEST_F(ConfigAgainstSimulator, SecondSendOfTheSameStationWritesNothingButTheRestart) {
  const RunResult first = Kelmos({"config", "send", "--yes"}, std::chrono::seconds(180));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("Die Konfiguration wurde erfolgreich durchgeführt!"), std::string::npos) << first.err;
  const std::vector<int> afterFirst = LoggedCodes(Log());
  // The fresh logger's station record differs at least: written (3), card command, restart (0).
  EXPECT_NE(std::find(afterFirst.begin(), afterFirst.end(), 3), afterFirst.end());
  ASSERT_FALSE(afterFirst.empty());
  EXPECT_EQ(afterFirst.back(), 0);

  const RunResult second = Kelmos({"config", "send", "--yes"}, std::chrono::seconds(60));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::vector<int> all = LoggedCodes(Log());
  const std::vector<int> run(all.begin() + static_cast<std::ptrdiff_t>(afterFirst.size()), all.end());
  ASSERT_FALSE(run.empty());
  for (std::size_t i = 0; i + 1 < run.size(); ++i) EXPECT_TRUE(IsRead(run[i])) << "command " << run[i] << " at " << i;
  EXPECT_EQ(run.back(), 0) << "the last command is RESTART";
  // 34 channels, 10 virtual channels, 2 modules, precipitation, identity, station: 49 reads.
  EXPECT_EQ(std::count(run.begin(), run.end(), 10), 34);
}

TEST_F(ConfigAgainstSimulator, SendAnsweredNoWithoutTerminalSendsNothing) {
  const RunResult r = Kelmos({"config", "send"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Wollen Sie jetzt die Konfiguration durchführen? [y/n] No"), std::string::npos) << r.err;
  EXPECT_TRUE(LoggedCodes(Log()).empty());
}

TEST_F(ConfigAgainstSimulator, IdentifyPrintsTheLoggersNumberAndName) {
  const RunResult r = Kelmos({"config", "identify"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "StationNumber: 0007\nStationName: KELMOS-SIM\n");
  // Nothing is written to the logger.
  for (const int code : LoggedCodes(Log())) EXPECT_TRUE(IsRead(code)) << code;
}

TEST_F(ConfigAgainstSimulator, FetchStoresTheLoggersConfigurationUnderTheEditedName) {
  const RunResult r = Kelmos({"config", "fetch", "--yes"}, std::chrono::seconds(60));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const RunResult show = Kelmos({"station", "show", "Brocken"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // The logger's number, and the PC link of the station it was fetched into.
  for (const std::string line : {"StationNumber: 7", "PcPort: 0", "HostName: 127.0.0.1"})
    EXPECT_NE(("\n" + show.out).find("\n" + line + "\n"), std::string::npos) << line << " in\n" << show.out;
  for (const int code : LoggedCodes(Log())) EXPECT_TRUE(IsRead(code)) << code;
}

// A name from the command line is stored in Windows-1252 as given, or refused whole.
TEST_F(ConfigAgainstSimulator, FetchAsANameWithUmlautsStoresItsWindows1252Bytes) {
  const RunResult refused = Kelmos({"config", "fetch", "--as", "Łódź", "--yes"});
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_TRUE(LoggedCodes(Log()).empty()) << "refused before the logger is called";

  const RunResult r = Kelmos({"config", "fetch", "--as", "Zügspitze2", "--yes"}, std::chrono::seconds(60));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const RunResult list = Kelmos({"station", "list"});
  EXPECT_EQ(list.out, "Brocken\nZügspitze2\n");
  const RunResult show = Kelmos({"station", "show", "Zügspitze2"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_EQ(show.out.rfind("Name: Zügspitze2\n", 0), 0u) << show.out.substr(0, 80);
  // The stored name field: Z, 0xFC for ü, the rest, blanks up to its 32 bytes.
  ASSERT_EQ(Kelmos({"station", "export", "z.sta", "Zügspitze2"}).exitCode, 0);
  const std::string exported = ReadText(dataDir_.path() / "z.sta");
  ASSERT_GE(exported.size(), 32u);
  EXPECT_EQ(HexString(ToBytes(exported.substr(0, 12))), "5A FC 67 73 70 69 74 7A 65 32 20 20");
}

TEST_F(ConfigAgainstSimulator, LinkOptionsAreRefusedAndAClosedPortIsExit3) {
  EXPECT_EQ(Kelmos({"config", "identify", "--tcp", "127.0.0.1:" + std::to_string(sim_.tcpPort)}).exitCode, 2);
  sim_.process.reset();  // the simulator ends; its port is closed
  const RunResult r = Kelmos({"config", "identify"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("Die angwählte Schnittstelle kann nicht göffnet werden."), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelmos::e2e
