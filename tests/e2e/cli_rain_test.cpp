// kelmos rain against kelmos-sim on its pseudo-terminal. The simulated logger is station 7
// "Brocken", configured on 2031-02-01 12:00, with the rain channel labelled "Regen". Its
// event files come from the state file: given bytes, or the generator of sim/README.md
// (event k of a month on day 1 + (k-1) div 24 at h:m:s with h = (k-1) mod 24, m = s =
// (k-1) mod 60, amount 0.1 * (1 + (k-1) mod 10)). Expected lines are worked out by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "e2e_env.h"
#include "state_file.h"

namespace kelmos::e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kConfigTime = 47880.5;  // 2031-02-01 12:00:00

// 24.12.2030 18:30:00 (66600 s), 2.5 mm.
const char* const kChristmasEvent = "EE 07 0C 18 28 04 01 00 00 00 20 40 00";

std::vector<std::string> Names(const fs::path& dir, const std::string& part) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(part) != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RainAgainstSimulator : public KelmosAgainstSimulator {
 protected:
  void Start(const std::string& rainKeys, const std::vector<std::string>& options = {}) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator(
        sim::FormatStateFile(sim::FactoryState(sim::StationIdentity{7, "Brocken", kConfigTime})) + rainKeys, options));
    StationRecord station = StationOnCom5("Brocken", 7, kConfigTime);
    station.SetLcdName(0, "Regen");
    ImportAndUse(station);
  }
};

TEST_F(RainAgainstSimulator, MonthsAcrossTheYearIntoOneCsvFile) {
  ASSERT_NO_FATAL_FAILURE(Start(std::string("rain-file.2030-12 = ") + kChristmasEvent + "\nrain.2031-01 = 3\nrain.2031-02 = 0\n"));
  // Nothing stored yet and no -o: REW.CSV.
  const RunResult first = Kelmos({"rain", "--from", "2030-12", "--to", "2030-12"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(ReadText(File("REW.CSV")).substr(41), "\"24.12.2030\",\"18:30:00\",2.5\r\n");

  const RunResult r = Kelmos({"rain", "--from", "2030-11", "--to", "2031-02", "-o", "regen.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadText(File("regen.csv")),
            "Brocken    0007\r\n"
            "\"Datum\",\"Zeit\",\"Regen\"\r\n"
            "\"24.12.2030\",\"18:30:00\",2.5\r\n"
            "\"31.12.2030\",\"24:00:00\",.1\r\n"  // event 1 of January: midnight of the 1st
            "\"01.01.2031\",\"01:01:01\",.2\r\n"
            "\"01.01.2031\",\"02:02:02\",.3\r\n");
  EXPECT_NE(r.err.find("Datei nicht gefunden!"), std::string::npos) << r.err;  // November has no file
  EXPECT_NE(r.err.find("Fertig!"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(" 4 Records"), std::string::npos) << r.out;
  EXPECT_TRUE(Names(dir_.path(), ".REW").empty()) << "the temporary files are deleted";

  // Without -o the stored file name is used again.
  const RunResult again = Kelmos({"rain", "--from", "2031-01", "--to", "2031-01"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(ReadText(File("regen.csv")).substr(41), "\"31.12.2030\",\"24:00:00\",.1\r\n"
                                                    "\"01.01.2031\",\"01:01:01\",.2\r\n"
                                                    "\"01.01.2031\",\"02:02:02\",.3\r\n");
}

TEST_F(RainAgainstSimulator, CardProblemsAndBadMonthsExitNonZero) {
  ASSERT_NO_FATAL_FAILURE(Start("rain.2031-01 = 3\n", {"--no-card"}));
  const RunResult noCard = Kelmos({"rain", "--from", "2031-01", "--to", "2031-01", "-o", "r.csv"});
  EXPECT_EQ(noCard.exitCode, 1) << noCard.err;
  EXPECT_NE(noCard.err.find("Keine CF im KELMOS!"), std::string::npos) << noCard.err;
  EXPECT_FALSE(fs::exists(File("r.csv")));

  struct Case {
    std::vector<std::string> args;
  };
  const Case usage[] = {
      {{"rain", "--from", "2031-13", "--to", "2031-12"}},
      {{"rain", "--from", "2031-02", "--to", "2031-01"}},
      {{"rain", "--from", "2030-01", "--to", "2031-01"}},  // thirteen months
      {{"rain", "--from", "2031-01"}},
  };
  for (const Case& c : usage) EXPECT_EQ(Kelmos(c.args).exitCode, 2) << c.args[2];
}

TEST_F(RainAgainstSimulator, ProgressLineOnATerminalShowsTheBytesAndIsKept) {
  ASSERT_NO_FATAL_FAILURE(Start("rain.2031-01 = 1000\n", {"--reply-delay", "20"}));  // 26 blocks
  const auto [exitCode, written] = RunOnTerminal(Argv({"rain", "--from", "2031-01", "--to", "2031-01", "-o", "r.csv"}));
  EXPECT_EQ(exitCode, 0) << written;
  // The first block's bytes at once, with the elapsed time and three blanks; at the end the
  // line stays and the last text follows on the next one.
  EXPECT_NE(written.find("\r512 Byte  00:00:0"), std::string::npos) << written;
  EXPECT_NE(written.find("   \r\nFertig!"), std::string::npos) << written;
  EXPECT_EQ(written.find("\x1b[K"), std::string::npos) << written;
  EXPECT_NE(written.find(" 1000 Records"), std::string::npos) << written;
}

TEST_F(RainAgainstSimulator, CtrlCKeepsTheRewFilesAndExits130) {
  ASSERT_NO_FATAL_FAILURE(Start("rain.2031-01 = 100000\n", {"--reply-delay", "20"}));  // 2540 blocks, 20 ms each
  ChildProcess kelmos(Argv({"rain", "--from", "2031-01", "--to", "2031-01", "-o", "r.csv"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto partSize = [this] {
    const auto parts = Names(dir_.path(), ".part");
    return parts.empty() ? std::uintmax_t{0} : fs::file_size(File(parts[0]));
  };
  while (partSize() < 2048 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kelmos.Signal(SIGINT);
  const auto exit = kelmos.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(exit.has_value()) << "kelmos still runs after Ctrl-C";
  EXPECT_EQ(*exit, 130) << kelmos.err();
  EXPECT_NE(kelmos.err().find("Abbruch durch Anwender!"), std::string::npos) << kelmos.err();
  EXPECT_FALSE(fs::exists(File("r.csv")));
  EXPECT_EQ(Names(dir_.path(), ".REW"), std::vector<std::string>{"203101.REW"});
  const std::string kept = ReadText(File("203101.REW"));
  ASSERT_GE(kept.size(), 2048u);
  EXPECT_EQ(kept.size() % 512, 0u) << "whole blocks only";
  // Event 1 as the generator writes it: 01.01.2031 00:00:00, 0.1, spare 1.
  EXPECT_EQ(HexString(ToBytes(kept.substr(0, 13))), "EF 07 01 01 00 00 00 00 CD CC CC 3D 01");
}

// A download that did not run through ends with its failure as the last text, never "Fertig!".
TEST_F(RainAgainstSimulator, AFailedDownloadEndsWithItsFailureText) {
  ASSERT_NO_FATAL_FAILURE(Start("rain.2031-01 = 3\n"));
  const RunResult unwritable = Kelmos({"rain", "--from", "2031-01", "--to", "2031-01", "-o", "/dev/full"});
  EXPECT_EQ(unwritable.exitCode, 1) << unwritable.err;
  EXPECT_NE(unwritable.err.find("Die Datei konnte nicht geschrieben werden: /dev/full"), std::string::npos)
      << unwritable.err;
  EXPECT_EQ(unwritable.err.find("Fertig!"), std::string::npos) << unwritable.err;
}

TEST_F(RainAgainstSimulator, ALoggerLostDuringTheDownloadEndsWithItsFailureText) {
  ASSERT_NO_FATAL_FAILURE(Start("rain.2031-01 = 100000\n", {"--reply-delay", "20"}));  // 2540 blocks, 20 ms each
  ChildProcess kelmos(Argv({"rain", "--from", "2031-01", "--to", "2031-01", "-o", "r.csv"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Names(dir_.path(), ".part").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  sim_.process->Signal(SIGKILL);
  const auto exit = kelmos.Wait(std::chrono::seconds(60));
  ASSERT_TRUE(exit.has_value()) << "kelmos still runs after the logger was lost";
  EXPECT_EQ(*exit, 1) << kelmos.err();
  EXPECT_NE(kelmos.err().find("Die Station antwortet nicht!"), std::string::npos) << kelmos.err();
  EXPECT_EQ(kelmos.err().find("Fertig!"), std::string::npos) << kelmos.err();
}

}  // namespace
}  // namespace kelmos::e2e
