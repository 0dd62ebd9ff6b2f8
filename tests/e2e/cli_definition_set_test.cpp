// The documented use of `set`: a sensor and a station prepared with nothing but kelmos,
// then sent to kelmos-sim with `config send`; the logger answers with the station's number
// and name afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e_env.h"

namespace kelmos::e2e {
namespace {

TEST(DefinitionSetAgainstSimulator, AStationPreparedBySetIsSentToTheLogger) {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  ScratchDir dataDir;
  const RunningSimulator sim = StartSimulator({"--tcp", "0", "--pty", "--station", "12", "--name", "KELMOS-SIM"});
  ASSERT_NE(sim.process, nullptr) << "kelmos-sim did not start";
  const std::vector<std::vector<std::string>> preparation = {
      {"sensor", "set", "PT100 Luft", "Designation=Lufttemperatur", "Unit=degC", "ChannelType=1", "SignalMin=4",
       "SignalMax=20", "ValueMin=-40", "ValueMax=60", "Decimals=1"},
      {"station", "set", "Brocken", "StationType=2", "StationNumber=12", "ConfiguredStationNumber=12",
       "OperatingMode=1", "PcPort=0", "HostName=127.0.0.1", "HostPort=" + std::to_string(sim.tcpPort),
       "TimeoutIndex=4", "SensorName[1]=PT100 Luft", "LcdName[1]=Temp"},
      {"use", "Brocken"},
  };
  for (const auto& args : preparation) {
    const RunResult r = RunProgram(KelmosArgv(dataDir.path(), args));
    ASSERT_EQ(r.exitCode, 0) << args[0] << " " << args[1] << ": " << r.err;
  }
  const RunResult send = RunProgram(KelmosArgv(dataDir.path(), {"config", "send", "--yes"}), std::chrono::seconds(180));
  ASSERT_EQ(send.exitCode, 0) << send.err;
  EXPECT_NE(send.err.find("Die Konfiguration wurde erfolgreich durchgeführt!"), std::string::npos) << send.err;

  // The logger now carries the station's name (it answered as KELMOS-SIM before).
  const RunResult identify = RunProgram(KelmosArgv(dataDir.path(), {"config", "identify"}));
  ASSERT_EQ(identify.exitCode, 0) << identify.err;
  EXPECT_NE(identify.out.find("StationNumber: 0012"), std::string::npos) << identify.out;
  EXPECT_NE(identify.out.find("StationName: Brocken"), std::string::npos) << identify.out;
}

}  // namespace
}  // namespace kelmos::e2e
