// kelmos mean over TCP against kelmos-sim: a port server that breaks frames or closes the
// connection costs the station's time-out, not the link's 30 s, and the file comes out
// as a fault-free download writes it; a Ctrl-C while the connect hangs ends the call.
// Station 7 "Brocken" holds 10-minute values of one channel (Regen) from 10:00 to 22:00.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_env.h"
#include "support/hanging_port.h"
#include "model/sensor_record.h"
#include "state_file.h"

namespace kelmos::e2e {
namespace {

constexpr double kConfigTime = 47880.5;  // 2031-02-01 12:00:00

std::string RainLoggerState() {
  sim::LoggerState state = sim::FactoryState(sim::StationIdentity{7, "Brocken", kConfigTime});
  state.address = 7;
  state.config.station[296] = 10;     // mean-value interval, minutes
  state.config.precipitation[0] = 1;  // channel 0 in use
  return sim::FormatStateFile(state) +
         "mean.from = 2031-03-01 10:00\n"
         "mean.to = 2031-03-01 22:00\n";
}

// Brocken on the given TCP port, a lost reply costing one second.
StationRecord BrockenOverTcp(int port) {
  StationRecord station = StationOnCom5("Brocken", 7, kConfigTime);
  station.SetPcPort(0);
  station.SetHostName("127.0.0.1");
  station.SetHostPort(port);
  station.SetOperatingMode(1);
  station.SetMeanInterval(3);  // 10 minutes
  station.SetSensorName(0, "RAIN");
  station.SetLcdName(0, "Regen");
  return station;
}

struct Download {
  RunResult run;
  std::string csv;
};

// The mean values from 10:00 on, downloaded from a simulator started with the options.
Download MeanFrom(const std::vector<std::string>& options) {
  ScratchDir dir;
  const auto stateFile = dir.path() / "logger.state";
  std::ofstream(stateFile) << RainLoggerState();
  std::vector<std::string> args{"--tcp", "0", "--pty", "--state", stateFile.string()};
  args.insert(args.end(), options.begin(), options.end());
  RunningSimulator sim = StartSimulator(args);
  if (!sim.process) return {};
  SensorRecord rain;
  Init_Sensor(rain);
  rain.SetName("RAIN");
  rain.SetUnit("mm");
  rain.SetDecimals(1);
  ImportAndUse(dir.path(), BrockenOverTcp(sim.tcpPort), {rain});
  Download d;
  d.run = RunProgram(KelmosArgv(dir.path(), {"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-01", "-o", "out.csv"}),
                     std::chrono::seconds(120));
  d.csv = ReadText(dir.path() / "out.csv");
  return d;
}

TEST(MeanOverTcp, BrokenFramesAndClosedConnectionsWriteTheSameFile) {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  const Download clean = MeanFrom({});
  ASSERT_EQ(clean.run.exitCode, 0) << clean.run.err;
  // Two header lines, then the 73 records from 10:00 to 22:00, each stamped with the end of
  // its interval: 10:10 to 22:10.
  std::size_t lines = 0;
  for (std::size_t at = clean.csv.find("\r\n"); at != std::string::npos; at = clean.csv.find("\r\n", at + 2)) ++lines;
  ASSERT_EQ(lines, 2u + 73u) << clean.csv;
  EXPECT_NE(clean.csv.find("\"01.03.2031\",\"10:10:00\","), std::string::npos) << clean.csv;
  EXPECT_NE(clean.csv.find("\"01.03.2031\",\"22:10:00\","), std::string::npos) << clean.csv;

  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {{"every 20th reply broken", {"--corrupt-every", "20"}},
                        {"each connection closed after 60 replies", {"--close-after", "60"}}};
  for (const Case& c : cases) {
    const Download faulty = MeanFrom(c.options);
    ASSERT_EQ(faulty.run.exitCode, 0) << c.name << "\n" << faulty.run.err;
    EXPECT_EQ(faulty.csv, clean.csv) << c.name;
  }
}

// The heavier faults of a port server: each costs at most the station's time-out, and the
// file is byte for byte the fault-free download's.
class MeanOverTcpUnderFaults : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(MeanOverTcpUnderFaults, WritesTheFileOfTheFaultFreeDownload) {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  const Download clean = MeanFrom({});
  ASSERT_EQ(clean.run.exitCode, 0) << clean.run.err;
  ASSERT_FALSE(clean.csv.empty());
  const Download faulty = MeanFrom(GetParam());
  ASSERT_EQ(faulty.run.exitCode, 0) << faulty.run.err;
  EXPECT_EQ(faulty.csv, clean.csv);
}

INSTANTIATE_TEST_SUITE_P(PortServer, MeanOverTcpUnderFaults,
                         ::testing::Values(std::vector<std::string>{"--drop-every", "5"},
                                           std::vector<std::string>{"--corrupt-every", "3"},
                                           std::vector<std::string>{"--close-after", "5"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& fault) {
                           std::string name = fault.param[0].substr(2) + fault.param[1];
                           std::erase(name, '-');
                           return name;
                         });

TEST(MeanOverTcp, CtrlCWhileTheConnectHangsExits130) {
  ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
  test::HangingPort hanging;
  ASSERT_NE(hanging.port(), 0) << "no loopback connect could be made to hang";
  ScratchDir dir;
  ImportAndUse(dir.path(), BrockenOverTcp(hanging.port()));
  ChildProcess kelmos(KelmosArgv(dir.path(), {"mean", "--from", "2031-03-01 10:00", "--to", "2031-03-01"}));
  std::this_thread::sleep_for(std::chrono::seconds(1));  // well into the 20 s connect
  kelmos.Signal(SIGINT);
  const auto exit = kelmos.Wait(std::chrono::seconds(15));
  ASSERT_TRUE(exit.has_value()) << "kelmos still runs after Ctrl-C";
  EXPECT_EQ(*exit, 130) << kelmos.err();
}

}  // namespace
}  // namespace kelmos::e2e
