// kelmos collect against kelmos-sim loggers over TCP. Each logger is set up like the one of
// the data tests (10-minute interval, channels 0 and 1 with extreme values); a record's
// time is the end of its interval. What a collection writes is compared line by line with
// one kelmos mean over the same records, so every record must be there exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_env.h"
#include "state_file.h"

namespace kelmos::e2e {
namespace {
namespace fs = std::filesystem;

constexpr double kConfigTime = 47880.5;  // 2031-02-01 12:00:00

struct Logger {
  std::string name;
  std::uint16_t number = 0;
  std::vector<std::string> options;  // fault options of the simulator
};

class CollectAgainstSimulators : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    SensorRecord rain, temp;
    Init_Sensor(rain);
    rain.SetName("RAIN");
    rain.SetDecimals(1);
    Init_Sensor(temp);
    temp.SetName("TEMP");
    temp.SetDecimals(2);
    WriteRecords(dir_.path() / "s.SEN", std::vector<SensorRecord>{rain, temp});
    const RunResult imported = Kelmos({"sensor", "import", (dir_.path() / "s.SEN").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }

  // (Re)starts the logger's simulator with mean values stored from..to and stores its
  // station for the new port.
  void Start(const Logger& logger, const std::string& from, const std::string& to,
             const std::string& secondColumn = "Temp") {
    sim::LoggerState state = sim::FactoryState(sim::StationIdentity{logger.number, logger.name, kConfigTime});
    state.address = static_cast<std::uint8_t>(logger.number);
    state.config.station[296] = 10;
    state.config.station[297] = 1;
    state.config.precipitation[0] = 1;
    state.config.channels[0][0] = 1;
    const fs::path stateFile = dir_.path() / ("logger" + std::to_string(logger.number) + ".state");
    std::ofstream(stateFile) << sim::FormatStateFile(state) << "mean.from = " << from << "\nmean.to = " << to << "\n";
    std::vector<std::string> args{"--tcp", "0", "--pty", "--state", stateFile.string()};
    args.insert(args.end(), logger.options.begin(), logger.options.end());
    sims_[logger.name] = StartSimulator(args);
    ASSERT_NE(sims_[logger.name].process, nullptr) << "kelmos-sim did not start";

    StationRecord station = StationOverTcp(logger.name, static_cast<std::int16_t>(logger.number),
                                           sims_[logger.name].tcpPort);
    station.SetConfiguredStationNumber(static_cast<std::int16_t>(logger.number));
    station.SetLastConfigTime(kConfigTime);
    station.SetTimeoutIndex(1);
    station.SetMeanInterval(3);
    station.SetStoreExtremes(1);
    station.SetSensorName(0, "RAIN");
    station.SetLcdName(0, "Regen");
    station.SetSensorName(1, "TEMP");
    station.SetLcdName(1, secondColumn);
    WriteRecords(dir_.path() / "b.STA", std::vector<StationRecord>{station});
    const RunResult imported = Kelmos({"station", "import", "--overwrite", (dir_.path() / "b.STA").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }

  RunResult Kelmos(const std::vector<std::string>& args) const {
    return RunProgram(KelmosArgv(dir_.path(), args), std::chrono::seconds(120));
  }

  // What one kelmos mean over the days writes for the station.
  std::string MeanFile(const std::string& station, const std::string& from, const std::string& to) const {
    const RunResult r = Kelmos({"-s", station, "mean", "--from", from, "--to", to, "-o", "whole.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadText(dir_.path() / "whole.csv");
  }

  // The month files of the station's folder one after the other.
  std::string Collected(const std::string& station, const std::vector<std::string>& months) const {
    std::string text;
    for (const std::string& month : months) text += ReadText(dir_.path() / "out" / station / (month + ".csv"));
    return text;
  }

  ScratchDir dir_;
  std::map<std::string, RunningSimulator> sims_;
};

// The station line and the header, then the records: the header repeats at the top of
// each month file.
std::string WithoutSecondHeader(const std::string& collected, std::size_t headerBytes, std::size_t firstFileBytes) {
  std::string text = collected;
  if (text.size() > firstFileBytes) text.erase(firstFileBytes, headerBytes);
  return text;
}

TEST_F(CollectAgainstSimulators, EveryRecordOnceAcrossRunsAndTheSilentLoggerLater) {
  const Logger plain{"Brocken", 7, {}};
  const Logger lossy{"Harz/Nord", 8, {"--drop-every", "5"}};
  Logger silent{"Kahler Asten", 9, {"--drop-every", "1"}};
  const std::vector<std::string> collect{"collect", "--all", "--out-dir", (dir_.path() / "out").string()};

  for (const Logger& logger : {plain, lossy, silent}) ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-31 20:00", "2031-03-31 23:00"));
  const RunResult first = Kelmos(collect);
  EXPECT_EQ(first.exitCode, 1) << first.err;
  EXPECT_NE(first.out.find("Brocken\tok\t19 records\t0 events\t"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Harz/Nord\tok\t19 records\t0 events\t"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Kahler Asten\tfailed\t0 records\t0 events\t"), std::string::npos) << first.out;

  // New records between the runs, across the end of the month.
  for (const Logger& logger : {plain, lossy}) ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-31 20:00", "2031-04-01 02:00"));
  const RunResult second = Kelmos(collect);
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.out.find("Brocken\tok\t18 records\t"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("Harz/Nord\tok\t18 records\t"), std::string::npos) << second.out;

  silent.options.clear();
  ASSERT_NO_FATAL_FAILURE(Start(silent, "2031-03-31 20:00", "2031-04-01 02:00"));
  const RunResult third = Kelmos({"collect", "--json", "--out-dir", (dir_.path() / "out").string(), "Kahler Asten"});
  EXPECT_EQ(third.exitCode, 0) << third.err;
  EXPECT_EQ(third.out.substr(0, third.out.find("\"seconds\"")),
            R"({"stations":[{"name":"Kahler Asten","result":"ok","records":37,"events":0,)");

  const std::string header = "\"Datum\",\"Zeit\",\"Regen\",\"Regen Min.\",\"Regen Max.\",\"Temp\",\"Temp Min.\",\"Temp Max.\"\r\n";
  for (const auto& [name, folder] : {std::pair{"Brocken", "Brocken"}, {"Harz/Nord", "Harz_Nord"}, {"Kahler Asten", "Kahler Asten"}}) {
    const std::string whole = MeanFile(name, "2031-03-31 20:00", "2031-04-01");
    const std::string march = ReadText(dir_.path() / "out" / folder / "2031-03.csv");
    // The 24:00 line closes March 31 and stays in the March file.
    EXPECT_TRUE(march.ends_with("\"31.03.2031\",\"24:00:00\",9.3,10.3,11.3,12.3,13.3,14.3\r\n")) << name;
    const std::string stationLine = whole.substr(0, whole.find("\r\n") + 2);
    EXPECT_EQ(WithoutSecondHeader(Collected(folder, {"2031-03", "2031-04"}), stationLine.size() + header.size(), march.size()),
              whole)
        << name;
  }
}

TEST_F(CollectAgainstSimulators, KilledAtRandomMomentsNeitherLosesNorDoublesARecord) {
  const Logger logger{"Brocken", 7, {"--reply-delay", "15"}};
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-31 12:00", "2031-04-01 12:00"));
  const std::vector<std::string> collect{"collect", "Brocken", "--out-dir", (dir_.path() / "out").string()};
  std::mt19937 random(20310331);
  std::uniform_int_distribution<int> moment(50, 900);
  int killedRunning = 0;
  for (int kill = 0; kill < 20; ++kill) {
    ChildProcess run(KelmosArgv(dir_.path(), collect));
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    run.Signal(SIGKILL);
    const std::optional<int> end = run.Wait(std::chrono::seconds(10));
    ASSERT_TRUE(end.has_value());
    if (run.EndedBySignal()) ++killedRunning;
  }
  EXPECT_GT(killedRunning, 10) << "most kills must hit a running collection";
  const RunResult last = Kelmos(collect);
  ASSERT_EQ(last.exitCode, 0) << last.err;

  const std::string whole = MeanFile("Brocken", "2031-03-31 12:00", "2031-04-01");
  const std::string march = ReadText(dir_.path() / "out" / "Brocken" / "2031-03.csv");
  const std::size_t headerEnd = whole.find("\r\n", whole.find("\r\n") + 2) + 2;
  EXPECT_EQ(WithoutSecondHeader(Collected("Brocken", {"2031-03", "2031-04"}), headerEnd, march.size()), whole);
}

// Values c + m/100 - 5 for column c of the record stamped at minute m of its day.
TEST_F(CollectAgainstSimulators, AChangedColumnHeaderStartsTheMonthsSecondFile) {
  const Logger logger{"Brocken", 7, {}};
  const std::vector<std::string> collect{"collect", "Brocken", "--out-dir", (dir_.path() / "out").string()};
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-10 08:00", "2031-03-10 08:20"));
  ASSERT_EQ(Kelmos(collect).exitCode, 0);
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-10 08:00", "2031-03-10 08:40", "Luft"));
  const RunResult second = Kelmos(collect);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(second.out.starts_with("Brocken\tok\t2 records\t0 events\t")) << second.out;

  const fs::path folder = dir_.path() / "out" / "Brocken";
  EXPECT_EQ(ReadText(folder / "2031-03.csv"),
            "Brocken    0007\r\n"
            "\"Datum\",\"Zeit\",\"Regen\",\"Regen Min.\",\"Regen Max.\",\"Temp\",\"Temp Min.\",\"Temp Max.\"\r\n"
            "\"10.03.2031\",\"08:10:00\",-.2,.8,1.8,2.8,3.8,4.8\r\n"
            "\"10.03.2031\",\"08:20:00\",-.1,.9,1.9,2.9,3.9,4.9\r\n"
            "\"10.03.2031\",\"08:30:00\",0,1,2,3,4,5\r\n");
  EXPECT_EQ(ReadText(folder / "2031-03-2.csv"),
            "Brocken    0007\r\n"
            "\"Datum\",\"Zeit\",\"Regen\",\"Regen Min.\",\"Regen Max.\",\"Luft\",\"Luft Min.\",\"Luft Max.\"\r\n"
            "\"10.03.2031\",\"08:40:00\",.1,1.1,2.1,3.1,4.1,5.1\r\n"
            "\"10.03.2031\",\"08:50:00\",.2,1.2,2.2,3.2,4.2,5.2\r\n");
}

// A month file that the collection did not write is neither written into nor removed.
TEST_F(CollectAgainstSimulators, AFileItDidNotWriteIsLeftAlone) {
  const Logger logger{"Brocken", 7, {}};
  const std::vector<std::string> collect{"collect", "Brocken", "--out-dir", (dir_.path() / "out").string()};
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-10 08:00", "2031-03-10 08:20"));
  const fs::path foreign = dir_.path() / "out" / "Brocken" / "2031-03.csv";
  fs::create_directories(foreign.parent_path());
  { std::ofstream(foreign, std::ios::binary) << "kept by hand\r\n"; }
  for (int run = 0; run < 2; ++run) {
    const RunResult result = Kelmos(collect);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_TRUE(result.out.starts_with("Brocken\tfailed\t0 records\t")) << result.out;
    EXPECT_EQ(ReadText(foreign), "kept by hand\r\n");
  }
}

}  // namespace
}  // namespace kelmos::e2e
