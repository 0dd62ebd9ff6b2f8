// kelmos collect against kelmos-sim loggers over TCP. Each logger is set up like the one of
// the data tests (10-minute interval, channels 0 and 1 with extreme values, the rain
// channel "Regen"); a record's time is the end of its interval. What a collection writes is
// compared line by line with one kelmos mean and one kelmos rain over the same records, so
// every record and event must be there exactly once. Generated event k of a month
// (sim/README.md) falls on day 1 + (k-1) div 24 at h:m:s with h = (k-1) mod 24 and
// m = s = (k-1) mod 60, amount 0.1 * (1 + (k-1) mod 10).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/ole_date.h"
#include "data/status_codes.h"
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

  // (Re)starts the logger's simulator with mean values stored from..to (to empty: none
  // given, as for a live logger) and further state keys, and stores its station for the
  // new port.
  void Start(const Logger& logger, const std::string& from, const std::string& to,
             const std::string& secondColumn = "Temp", const std::string& stateKeys = "") {
    sim::LoggerState state = sim::FactoryState(sim::StationIdentity{logger.number, logger.name, kConfigTime});
    state.address = static_cast<std::uint8_t>(logger.number);
    state.config.station[296] = 10;
    state.config.station[297] = 1;
    state.config.precipitation[0] = 1;
    state.config.channels[0][0] = 1;
    const fs::path stateFile = dir_.path() / ("logger" + std::to_string(logger.number) + ".state");
    std::ofstream(stateFile) << sim::FormatStateFile(state) << "mean.from = " << from << "\n"
                             << (to.empty() ? "" : "mean.to = " + to + "\n") << stateKeys;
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

  // What one kelmos rain over the months writes for the station.
  std::string RainFile(const std::string& station, const std::string& from, const std::string& to) const {
    const RunResult r = Kelmos({"-s", station, "rain", "--from", from, "--to", to, "-o", "rain.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadText(dir_.path() / "rain.csv");
  }

  // The month files of a folder under out/ one after the other, the station line and header
  // pair (headBytes) of every file but the first taken out.
  std::string CollectedMonths(const std::string& folder, const std::vector<std::string>& months,
                              std::size_t headBytes) const {
    std::string text;
    for (const std::string& month : months) {
      const std::string file = ReadText(dir_.path() / "out" / folder / (month + ".csv"));
      text += text.empty() ? file : file.substr(std::min(headBytes, file.size()));
    }
    return text;
  }

  ScratchDir dir_;
  std::map<std::string, RunningSimulator> sims_;
};

// The bytes of a CSV file's station line and column header.
std::size_t HeadBytes(const std::string& file) { return file.find("\r\n", file.find("\r\n") + 2) + 2; }

// The station line and the header of an event file.
const char* const kEventHead = "Brocken    0007\r\n\"Datum\",\"Zeit\",\"Regen\"\r\n";

// The simulator options that set the logger clock to the time given.
std::vector<std::string> ClockAt(const std::string& time) {
  const double target = *ParseDateTimeText(time);
  return {"--clock-offset", std::to_string(SecondsBetween(SystemClock().Now(), target))};
}

std::size_t CountLines(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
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

  for (const auto& [name, folder] : {std::pair{"Brocken", "Brocken"}, {"Harz/Nord", "Harz_Nord"}, {"Kahler Asten", "Kahler Asten"}}) {
    const std::string whole = MeanFile(name, "2031-03-31 20:00", "2031-04-01");
    const std::string march = ReadText(dir_.path() / "out" / folder / "2031-03.csv");
    // The 24:00 line closes March 31 and stays in the March file.
    EXPECT_TRUE(march.ends_with("\"31.03.2031\",\"24:00:00\",9.3,10.3,11.3,12.3,13.3,14.3\r\n")) << name;
    EXPECT_EQ(CollectedMonths(folder, {"2031-03", "2031-04"}, HeadBytes(whole)), whole) << name;
  }
}

// The lines of a link trace that carry a frame of the mean values or of the events.
std::size_t TransferFrames(const std::string& trace) {
  std::size_t frames = 0;
  for (std::size_t at = 0; at < trace.size();) {
    const std::size_t end = std::min(trace.find('\n', at), trace.size());
    const std::string_view line(trace.data() + at, end - at);
    if (line.find("Mittelwert") != std::string_view::npos || line.find("_REW") != std::string_view::npos) ++frames;
    at = end + 1;
  }
  return frames;
}

// Runs killed at random moments, during the mean values and during the events, then one
// normal run: no record, event or status entry lost or doubled, no partial line. A moment is
// a random number of frames into the run, counted in the run's link trace, so that it falls
// in the same place of the conversation on a fast and on a busy machine.
TEST_F(CollectAgainstSimulators, KilledAtRandomMomentsNeitherLosesNorDoublesARecord) {
  Logger logger{"Brocken", 7, ClockAt("2031-03-20 12:00:00")};
  logger.options.insert(logger.options.end(), {"--reply-delay", "15"});
  // Status words on three records; January and February are done once fetched, March is
  // the logger's current month.
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-01-01 00:00", "2031-01-01 12:00", "Temp",
                                "mean.status.2031-01-01T02:00 = 0008\n"
                                "mean.status.2031-01-01T06:30 = 0100\n"
                                "mean.status.2031-01-01T11:50 = 8000\n"
                                "rain.2031-01 = 120\nrain.2031-02 = 100\nrain.2031-03 = 80\n"));
  const fs::path folder = dir_.path() / "out" / "Brocken";
  const fs::path trace = dir_.path() / "run.trace";
  const std::vector<std::string> collect{"collect", "Brocken", "--out-dir", (dir_.path() / "out").string()};
  std::vector<std::string> tracedCollect = collect;
  tracedCollect.insert(tracedCollect.end(), {"--trace", trace.string()});
  const std::vector<std::string> months{"2031-01", "2031-02", "2031-03"};
  constexpr std::size_t kMeanLines = 73 + 2;
  constexpr std::size_t kEventLines = 120 + 100 + 80 + 3 * 2;
  const auto meanDone = [&] { return CountLines(ReadText(folder / "2031-01.csv")) == kMeanLines; };
  const auto eventLines = [&] {
    std::size_t lines = 0;
    for (const std::string& month : months) lines += CountLines(ReadText(folder / "events" / (month + ".csv")));
    return lines;
  };
  std::mt19937 random(20310331);
  // 73 records of the mean values and 10 event blocks, each a request and a reply.
  std::uniform_int_distribution<std::size_t> meanMoment(1, 2 * 73 / 4);
  std::uniform_int_distribution<std::size_t> eventMoment(1, 2 * (4 + 3 + 3));
  int killedInMean = 0;
  int killedInEvents = 0;
  for (int run = 0; run < 40 && (killedInMean < 4 || killedInEvents < 4); ++run) {
    const bool inEvents = meanDone();
    if (inEvents && eventLines() == kEventLines) break;
    // Within the mean values a moment lies within the first quarter of what is left, so
    // that several runs end there; within the events anywhere in the months.
    const std::size_t moment = inEvents ? eventMoment(random) : meanMoment(random);
    fs::remove(trace);
    ChildProcess child(KelmosArgv(dir_.path(), tracedCollect));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = false;
    while (!(ended = child.Wait(std::chrono::milliseconds(2)).has_value()) &&
           TransferFrames(ReadText(trace)) < moment &&
           std::chrono::steady_clock::now() < giveUp) {
    }
    if (!ended) child.Signal(SIGKILL);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(10)).has_value());
    if (!child.EndedBySignal()) continue;
    if (!meanDone()) {
      ++killedInMean;
    } else if (eventLines() < kEventLines) {
      ++killedInEvents;
    }
  }
  EXPECT_GE(killedInMean, 4) << "kills must hit the mean values";
  EXPECT_GE(killedInEvents, 4) << "kills must hit the events";
  const RunResult last = Kelmos(collect);
  ASSERT_EQ(last.exitCode, 0) << last.err;

  // Read before kelmos mean adds its own entries.
  const std::vector<StatusRecord> status = ReadStatusFile(dir_.path());
  const struct {
    const char* time;
    std::uint16_t word;
  } expectedStatus[] = {{"2031-01-01 02:10:00", 0x0008}, {"2031-01-01 06:40:00", 0x0100}, {"2031-01-01 12:00:00", 0x8000}};
  ASSERT_EQ(status.size(), std::size(expectedStatus));
  for (std::size_t k = 0; k < status.size(); ++k) {
    EXPECT_EQ(SecondsBetween(*ParseDateTimeText(expectedStatus[k].time), status[k].time), 0) << k;
    EXPECT_EQ(status[k].statusWord, expectedStatus[k].word) << k;
    EXPECT_EQ(status[k].stationNumber, 7) << k;
  }

  const std::string whole = MeanFile("Brocken", "2031-01-01 00:00", "2031-01-01");
  EXPECT_EQ(ReadText(folder / "2031-01.csv"), whole);
  const std::string rain = RainFile("Brocken", "2031-01", "2031-03");
  EXPECT_EQ(CollectedMonths("Brocken/events", months, HeadBytes(rain)), rain);
}

// A live logger: new mean values and events appear as its clock runs; the current event
// month is fetched again and only the events after the last one stored are appended.
TEST_F(CollectAgainstSimulators, EventsOfTwoRunsEqualOneEventDownload) {
  const std::vector<std::string> collect{"collect", "Brocken", "--json", "--out-dir", (dir_.path() / "out").string()};
  const struct {
    const char* clock;
    const char* summary;
  } runs[] = {
      // Records stamped 20:00 to 21:20; events: 24 a day of March 1 to 30, then 00:00:00 to 21:21:21.
      {"2031-03-31 21:30:00", R"({"stations":[{"name":"Brocken","result":"ok","records":9,"events":742)"},
      // 21:30 to 03:20; March 22:22:22 and 23:23:23, April 00:00:00 to 03:03:03.
      {"2031-04-01 03:30:00", R"({"stations":[{"name":"Brocken","result":"ok","records":36,"events":6)"},
  };
  for (const auto& run : runs) {
    Logger logger{"Brocken", 7, ClockAt(run.clock)};
    logger.options.push_back("--live");
    ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-31 20:00", ""));
    const RunResult result = Kelmos(collect);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find(",\"seconds\"")), run.summary) << run.clock;
  }

  const fs::path events = dir_.path() / "out" / "Brocken" / "events";
  const std::string april = ReadText(events / "2031-04.csv");
  // The logger files midnight of April 1 in April; the line shows it as 24:00 of March 31.
  EXPECT_TRUE(april.starts_with(std::string(kEventHead) + "\"31.03.2031\",\"24:00:00\",.1\r\n")) << april;
  const std::string rain = RainFile("Brocken", "2031-03", "2031-04");
  EXPECT_EQ(CollectedMonths("Brocken/events", {"2031-03", "2031-04"}, HeadBytes(rain)), rain);
  const std::string whole = MeanFile("Brocken", "2031-03-31 20:00", "2031-04-01");
  EXPECT_EQ(CollectedMonths("Brocken", {"2031-03", "2031-04"}, HeadBytes(whole)), whole);
}

// --from starts a station without a position; with a position the later of the two counts.
TEST_F(CollectAgainstSimulators, FromStartsAStationAndNeverGoesBackBehindItsPosition) {
  const Logger logger{"Brocken", 7, ClockAt("2031-04-01 12:00:00")};
  const std::string out = (dir_.path() / "out").string();
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-31 20:00", "2031-04-01 02:00", "Temp",
                                "rain.2031-02 = 5\nrain.2031-03 = 744\nrain.2031-04 = 3\n"));
  EXPECT_EQ(Kelmos({"collect", "Brocken", "--since-last", "--from", "2031-03-31 22:00", "--out-dir", out}).exitCode, 2);
  EXPECT_EQ(Kelmos({"collect", "Brocken", "--from", "2031-03-31 25:00", "--out-dir", out}).exitCode, 2);
  EXPECT_FALSE(fs::exists(dir_.path() / "out"));

  const RunResult first = Kelmos({"collect", "Brocken", "--from", "2031-03-31 22:00", "--out-dir", out});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_TRUE(first.out.starts_with("Brocken\tok\t25 records\t5 events\t")) << first.out;
  const fs::path folder = dir_.path() / "out" / "Brocken";
  EXPECT_FALSE(fs::exists(folder / "events" / "2031-02.csv"));
  EXPECT_EQ(ReadText(folder / "events" / "2031-03.csv"),
            std::string(kEventHead) + "\"31.03.2031\",\"22:22:22\",.3\r\n\"31.03.2031\",\"23:23:23\",.4\r\n");
  EXPECT_EQ(ReadText(folder / "events" / "2031-04.csv"),
            std::string(kEventHead) +
                "\"31.03.2031\",\"24:00:00\",.1\r\n\"01.04.2031\",\"01:01:01\",.2\r\n\"01.04.2031\",\"02:02:02\",.3\r\n");
  const std::string whole = MeanFile("Brocken", "2031-03-31 22:00", "2031-04-01");
  EXPECT_EQ(CollectedMonths("Brocken", {"2031-03", "2031-04"}, HeadBytes(whole)), whole);

  const RunResult earlier = Kelmos({"collect", "Brocken", "--from", "2031-03-31 20:00", "--out-dir", out});
  EXPECT_TRUE(earlier.out.starts_with("Brocken\tok\t0 records\t0 events\t")) << earlier.out;

  // Later than the position: what lies between is left out.
  ASSERT_NO_FATAL_FAILURE(Start(logger, "2031-03-31 20:00", "2031-04-01 06:00", "Temp",
                                "rain.2031-02 = 5\nrain.2031-03 = 744\nrain.2031-04 = 6\n"));
  const RunResult later = Kelmos({"collect", "Brocken", "--from", "2031-04-01 04:00", "--out-dir", out});
  EXPECT_TRUE(later.out.starts_with("Brocken\tok\t13 records\t2 events\t")) << later.out;
  EXPECT_NE(ReadText(folder / "2031-04.csv")
                .find("\"01.04.2031\",\"02:10:00\",-3.8,-2.8,-1.8,-.8,.2,1.2\r\n"
                      "\"01.04.2031\",\"04:10:00\",-2.6,-1.6,-.6,.4,1.4,2.4\r\n"),
            std::string::npos);
  EXPECT_TRUE(ReadText(folder / "events" / "2031-04.csv")
                  .ends_with("\"01.04.2031\",\"02:02:02\",.3\r\n\"01.04.2031\",\"04:04:04\",.5\r\n"
                             "\"01.04.2031\",\"05:05:05\",.6\r\n"));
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
