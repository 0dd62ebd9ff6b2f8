// kelmos card read on a card image that kelmos-sim --write-card writes from a state file:
// one channel "Temp" with two decimals at a 10-minute interval, stored mean values over a
// month end (two .KMH files), a power-on status word, and two generated rain events. The
// expected lines follow from the simulator's documented generators: mean value = column +
// minute of the stamp / 100 - 5; event k at h = m = s = k - 1 on day 1 with 0.1 * k mm.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_env.h"
#include "support/one_channel_logger.h"

namespace kelmos::e2e {
namespace {

namespace fs = std::filesystem;

// The simulator's state: station KARTE no. 7, channel 1 in use, single events on, mean
// values from `from` to `to`.
std::string StateFile(const std::string& from = "2031-02-28 23:50", const std::string& to = "2031-03-01 00:10",
                      int interval = 10) {
  return test::OneChannelLoggerState(from, to, interval,
                                     "mean.status.2031-03-01T00:00 = 0001\nrain.2031-03 = 2\n");
}

class CardRead : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BinaryPath("cli/kelmos").empty()) << "KELMOS_BIN_DIR is not set";
    const fs::path state = dir_.path() / "sim.state";
    std::ofstream(state) << StateFile();
    const RunResult written =
        RunProgram({BinaryPath("sim/kelmos-sim"), "--write-card", Card().string(), "--state", state.string()});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "card " + Card().string() + " (3 mean values in 2 files, 1 event files)\n");
  }
  fs::path Card() const { return dir_.path() / "card"; }
  fs::path Data() const { return dir_.path() / "data"; }
  RunResult Kelmos(const std::vector<std::string>& args) const {
    return RunProgram(KelmosArgv(Data(), args), std::chrono::seconds(30));
  }

  ScratchDir dir_;
};

TEST_F(CardRead, BothFilesWrittenAndTheCardsStationBecomesCurrent) {
  const RunResult r = Kelmos({"card", "read", Card().string(), "--mean-out", "m.csv", "--rain-out", "r.csv", "--keep"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadText(Data() / "m.csv"),
            "KARTE    0007\r\n"
            "\"Datum\",\"Zeit\",\"Temp\"\r\n"
            "\"28.02.2031\",\"24:00:00\",9.3\r\n"
            "\"01.03.2031\",\"00:10:00\",9999951\r\n"
            "\"01.03.2031\",\"00:20:00\",-4.9\r\n");
  EXPECT_EQ(ReadText(Data() / "r.csv"),
            "KARTE    0007\r\n"
            "\"Datum\",\"Zeit\",\"Regen\"\r\n"
            "\"28.02.2031\",\"24:00:00\",.1\r\n"
            "\"01.03.2031\",\"01:01:01\",.2\r\n");
  EXPECT_NE(r.out.find("mean values: m.csv (3 records)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("events: r.csv (2 records)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Fertig!"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(Card() / "KELMOS" / "KELMOS.CFG"));
  const RunResult show = Kelmos({"station", "show", "KARTE"});
  EXPECT_NE(show.out.find("StationNumber: 7\n"), std::string::npos) << show.out;
  // The power-on record's status word is in the status list of the now current station.
  const RunResult status = Kelmos({"status"});
  EXPECT_NE(status.out.find("01.03.2031"), std::string::npos) << status.out << status.err;
}

TEST_F(CardRead, EraseRemovesTheFolderAndAMissingCardIsRefused) {
  const RunResult erased = Kelmos({"card", "read", Card().string(), "--erase"});
  ASSERT_EQ(erased.exitCode, 0) << erased.err;
  EXPECT_NE(erased.out.find("card erased\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(Card() / "KELMOS"));
  EXPECT_TRUE(fs::exists(Data() / "CF.CSV"));
  const RunResult again = Kelmos({"card", "read", Card().string()});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("Es wurde keine gültige Compact Flash Karte im Laufwerk: " + Card().string() + " gefunden!"),
            std::string::npos)
      << again.err;
}

TEST_F(CardRead, BadCheckByteSkipsTheRecordAndExits1) {
  const fs::path february = Card() / "KELMOS" / "203102.KMH";
  std::fstream file(february, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(12);  // the check byte of its one record
  file.put('\0');
  file.close();
  const RunResult r = Kelmos({"card", "read", Card().string(), "--mean-out", "m.csv", "--keep"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Checksummenfehler!"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("check byte errors: 1 records skipped\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadText(Data() / "m.csv"),
            "KARTE    0007\r\n"
            "\"Datum\",\"Zeit\",\"Temp\"\r\n"
            "\"01.03.2031\",\"00:10:00\",9999951\r\n"
            "\"01.03.2031\",\"00:20:00\",-4.9\r\n");
}

TEST_F(CardRead, UsageErrorsAndNoAnswerWithoutTerminal) {
  EXPECT_EQ(Kelmos({"card", "read"}).exitCode, 2);
  EXPECT_EQ(Kelmos({"card", "read", Card().string(), "--erase", "--keep"}).exitCode, 2);
  EXPECT_EQ(Kelmos({"card", "read", Card().string(), "--tcp", "127.0.0.1:1"}).exitCode, 2);
  // Without a terminal and without --yes the erase question is answered No.
  const RunResult kept = Kelmos({"card", "read", Card().string()});
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_NE(kept.err.find("Soll die CF karte gelöscht werden?"), std::string::npos) << kept.err;
  EXPECT_TRUE(fs::exists(Card() / "KELMOS" / "KELMOS.CFG"));
}

TEST_F(CardRead, WithoutDirTheWorkstationsCardDirectoryIsRead) {
  const RunResult none = Kelmos({"card", "read", "--keep"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("use STATION --card-dir DIR"), std::string::npos) << none.err;
  // The first reading stores the card's station KARTE, which `use` then takes.
  ASSERT_EQ(Kelmos({"card", "read", Card().string(), "--mean-out", "first.csv", "--keep"}).exitCode, 0);
  const RunResult use = Kelmos({"use", "KARTE", "--card-dir", Card().string()});
  ASSERT_EQ(use.exitCode, 0) << use.err;
  const RunResult r = Kelmos({"card", "read", "--mean-out", "second.csv", "--keep"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("mean values: second.csv (3 records)"), std::string::npos) << r.out;
}

TEST_F(CardRead, CtrlCStopsTheConversionKeepsWholeLinesAndTheCard) {
  // A year of 1-minute values: long enough to be interrupted.
  const fs::path state = dir_.path() / "year.state";
  std::ofstream(state) << StateFile("2031-01-01 00:00", "2031-12-31 23:59", 1);
  const fs::path card = dir_.path() / "year";
  ASSERT_EQ(RunProgram({BinaryPath("sim/kelmos-sim"), "--write-card", card.string(), "--state", state.string()}).exitCode, 0);
  ChildProcess kelmos(KelmosArgv(Data(), {"card", "read", card.string(), "--mean-out", "year.csv", "--erase"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The file is written through a 64 KiB buffer: bytes on the disk mean records converted.
  const auto written = [this] {
    std::error_code error;
    return fs::file_size(Data() / "year.csv", error) > 0 && !error;
  };
  while (!written() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kelmos.Signal(SIGINT);
  const auto exit = kelmos.Wait(std::chrono::seconds(30));
  ASSERT_TRUE(exit.has_value()) << "kelmos still runs after Ctrl-C";
  EXPECT_EQ(*exit, 130) << kelmos.err();
  EXPECT_NE(kelmos.err().find("Abbruch durch Anwender!"), std::string::npos) << kelmos.err();
  EXPECT_EQ(kelmos.err().find("Soll die CF"), std::string::npos) << "no erase question after Ctrl-C";
  EXPECT_TRUE(fs::exists(card / "KELMOS" / "KELMOS.CFG"));
  const std::string csv = ReadText(Data() / "year.csv");
  const auto lines = std::count(csv.begin(), csv.end(), '\n');
  EXPECT_GT(lines, 2);
  EXPECT_LT(lines, 2 + 525600);
  EXPECT_TRUE(csv.ends_with("\r\n")) << "every line is whole";
  // The record stamped 01.01.2031 00:00, column 0: 0 + 0 / 100 - 5.
  EXPECT_NE(csv.find("\"Temp\"\r\n\"01.01.2031\",\"00:01:00\",-5\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kelmos::e2e
