// The files of an unattended collection: folder names, month of a line, the state file and
// cutting the files back to it after a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "data/collect_files.h"
#include "data/collect_station.h"
#include "data/status_codes.h"
#include "support/test_runtime.h"

namespace kelmos {
namespace {
namespace fs = std::filesystem;

// Days counted as in CsvRowTime: 45352 for 1 March 2024 plus 2556 days for seven years with one
// leap day.
constexpr double kMarch1 = 47908.0;  // 2031-03-01 00:00
// 47908 plus the 306 days from 1 March to 1 January.
constexpr double kJanuary1 = 48214.0;  // 2032-01-01 00:00
// Ten minutes as a fraction of a day of 1440 minutes.
constexpr double kTenMinutes = 10.0 / 1440;

// Expected: outer spaces trimmed; slash, tab and newline turned into "_"; a leading dot replaced;
// inner dots and UTF-8 letters kept; a name of spaces only becomes "_".
TEST(CollectFolderName, ReplacesWhatAFolderNameCannotHold) {
  const struct {
    const char* name;
    const char* folder;
  } cases[] = {
      {"  Brocken  ", "Brocken"},
      {"Harz/Nord", "Harz_Nord"},
      {".versteckt", "_versteckt"},
      {"a.b", "a.b"},
      {"Tab\there", "Tab_here"},
      {"Zeile\nzwei", "Zeile_zwei"},
      {"M\xC3\xBC" "hle", "M\xC3\xBC" "hle"},
      {"   ", "_"},
  };
  for (const auto& c : cases) EXPECT_EQ(CollectFolderName(c.name), c.folder) << c.name;
}

// A line stamped exactly at midnight on the 1st closes the last day of the previous month, so it
// files there; ten minutes later it belongs to the new month.
TEST(MeanLineMonth, MidnightBelongsToTheDayItCloses) {
  const struct {
    double time;
    const char* month;
  } cases[] = {
      {kMarch1, "2031-02"},
      {kMarch1 + kTenMinutes, "2031-03"},
      {kJanuary1 - kTenMinutes, "2031-12"},
      {kJanuary1, "2031-12"},
      {kJanuary1 + 1.0 / 24, "2032-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(MeanLineMonth(c.time), c.month) << c.time;
}

// Only year-month names ending in .csv count, optionally with a numbered suffix such as -2; a
// one-digit month or a further extension is rejected.
TEST(IsCollectedFileName, OnlyMonthFiles) {
  EXPECT_TRUE(IsCollectedFileName("2031-03.csv"));
  EXPECT_TRUE(IsCollectedFileName("2031-03-2.csv"));
  EXPECT_FALSE(IsCollectedFileName("notes.csv"));
  EXPECT_FALSE(IsCollectedFileName("2031-03.csv.bak"));
  EXPECT_FALSE(IsCollectedFileName("2031-3.csv"));
}

// Each run works in its own temporary directory, named with the process id so runs side by side do
// not meet.
class CollectStateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("collect_files_test_" + std::to_string(::getpid()));
    // Cleared first, so leftovers of a run that ended early cannot change the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps the bytes exactly; the temporary stream is written and closed by the end of
  // the statement, before any read.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

  fs::path dir_;
};

TEST_F(CollectStateFiles, StateSurvivesWritingAndReading) {
  // A missing state file reads as an empty state, not as a failure; only a file that is there but
  // broken gives no value.
  EXPECT_FALSE(ReadCollectState(dir_ / "none.state")->lastRecord.has_value());
  CollectState state;
  state.dir = "/data/collected/Harz Nord";
  state.lastRecord = kMarch1 + kTenMinutes;
  state.files = {{"2031-02.csv", 120}, {"2031-03-2.csv", 7}};
  // The "collect" subfolder does not exist yet, so writing must create it.
  ASSERT_TRUE(WriteCollectState(dir_ / "collect" / "Harz.state", state));
  const auto read = ReadCollectState(dir_ / "collect" / "Harz.state");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->dir, state.dir);
  EXPECT_EQ(read->lastRecord, state.lastRecord);
  EXPECT_EQ(read->files, state.files);

  // A key without its value makes the whole file unreadable.
  Write("broken.state", "last\n");
  EXPECT_FALSE(ReadCollectState(dir_ / "broken.state").has_value());
}

TEST_F(CollectStateFiles, EventPositionAndPendingStatusSurviveWritingAndReading) {
  CollectState state;
  state.dir = "/data/collected/Brocken";
  state.files = {{"events/2031-03.csv", 64}};
  // The event month is held as the number year times 100 plus month.
  state.eventMonth = 203103;
  // 21:21:21 on 1 March as day fractions, with 2 as the position's second value.
  state.lastEvent = CollectEventPosition{kMarch1 + 21.0 / 24 + 21.0 / 1440 + 21.0 / 86400, 2};
  StatusRecord status;
  status.time = kMarch1 + kTenMinutes;
  status.stationNumber = 7;
  status.statusWord = 0x0009;
  status.rainFlag = 1;
  status.firstOfDownload = 1;
  state.pendingStatus = status;
  ASSERT_TRUE(WriteCollectState(dir_ / "Brocken.state", state));
  const auto read = ReadCollectState(dir_ / "Brocken.state");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->files, state.files);
  EXPECT_EQ(read->eventMonth, 203103);
  EXPECT_EQ(read->lastEvent, state.lastEvent);
  EXPECT_EQ(read->pendingStatus, status);

  // Lines of the right key with a wrong value make the state unreadable, never half read.
  for (const char* line : {"eventmonth 2031-13\n", "eventmonth 2031-3\n", "event 47908.5 0\n", "event 47908.5\n",
                           "status 0011\n", "status 00 00 00 00 F0 79 E3 40 07 00 09 00 01 0Z\n"}) {
    // Each bad line is written alone as the whole state file.
    Write("bad.state", line);
    EXPECT_FALSE(ReadCollectState(dir_ / "bad.state").has_value()) << line;
  }
}

// Months are numbers of year times 100 plus month; only a four-digit year, a dash and a two-digit
// month from 01 to 12 are read.
TEST(CollectMonth, TextsAndTheNextMonth) {
  const struct {
    const char* text;
    std::optional<int> month;
  } cases[] = {
      {"2031-03", 203103}, {"1999-12", 199912}, {"2031-00", std::nullopt},
      {"2031-13", std::nullopt}, {"20-1-03", std::nullopt}, {"2031-3", std::nullopt}, {"2031/03", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CollectMonthOfText(c.text), c.month) << c.text;
    if (c.month) {
      // Only readable texts are checked back, since a rejected text has no month to format.
      EXPECT_EQ(CollectMonthText(*c.month), c.text);
    }
  }
  EXPECT_EQ(NextCollectMonth(203111), 203112);
  // December rolls over into January of the next year.
  EXPECT_EQ(NextCollectMonth(203112), 203201);
  // Midnight of the 1st is in the calendar month it starts (the event files go by the logger's month).
  EXPECT_EQ(CollectMonthOfTime(kJanuary1), 203201);
  EXPECT_EQ(CollectMonthOfTime(kJanuary1 - 1.0 / 86400), 203112);
}

// A run that ended between saving a record and writing its status entry leaves the entry
// in the state; the next run adds it to the status file exactly once, whether or not the
// crashed run got as far as writing it.
TEST_F(CollectStateFiles, AStatusEntryLeftInTheStateIsWrittenExactlyOnce) {
  // Runtime of the test; it collects debug lines, so the run can be checked for reported errors.
  test::TestRuntime t;
  StatusRecord other;
  other.time = kMarch1;
  other.stationNumber = 8;
  other.statusWord = 0x0001;
  int counter = 0;
  // An entry of another station goes into the status file first, so the pending one must be
  // appended after it.
  ML_Store_Status(t.rt, dir_, other.statusWord, other.time, other.stationNumber, counter, 0);
  StatusRecord pending;
  pending.time = kMarch1 + kTenMinutes;
  pending.stationNumber = 7;
  pending.statusWord = 0x0009;
  pending.firstOfDownload = 1;

  CollectState state;
  state.lastRecord = pending.time;
  state.pendingStatus = pending;
  // The call writes the pending entry, clears it from the state and saves the state, into a folder
  // it must create.
  CompleteStatusEntry(t.rt, dir_, dir_ / "collect" / "Brocken.state", state);
  EXPECT_FALSE(state.pendingStatus.has_value());
  const auto saved = ReadCollectState(dir_ / "collect" / "Brocken.state");
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(saved->pendingStatus.has_value());
  EXPECT_EQ(saved->lastRecord, pending.time);
  // The entry read back from the file carries firstOfDownload 1, so the expectation is set to
  // match.
  other.firstOfDownload = 1;
  EXPECT_EQ(ReadStatusFile(dir_), (std::vector<StatusRecord>{other, pending}));

  // The crashed run had written the entry already: it stays single.
  state.pendingStatus = pending;
  // The same entry is offered again, as after a crash that had already written it; the file must
  // still hold it once.
  CompleteStatusEntry(t.rt, dir_, dir_ / "collect" / "Brocken.state", state);
  EXPECT_EQ(ReadStatusFile(dir_), (std::vector<StatusRecord>{other, pending}));
  // No debug lines: neither call reported an error.
  EXPECT_TRUE(t.debugLines.empty());
}

TEST_F(CollectStateFiles, FilesAreCutBackToTheState) {
  Write("2031-02.csv", "line 1\r\nline 2\r\npart");
  Write("2031-03.csv", "written after the state");
  Write("notes.txt", "mine");
  CollectState state;
  state.files = {{"2031-02.csv", 16}};
  // Each file named in the state is cut back to its recorded size.
  RestoreCollectFiles(dir_, state);
  std::ifstream in(dir_ / "2031-02.csv", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "line 1\r\nline 2\r\n");
  // Files the state does not know are not the collection's: left as they are.
  std::ifstream other(dir_ / "2031-03.csv", std::ios::binary);
  const std::string otherText((std::istreambuf_iterator<char>(other)), std::istreambuf_iterator<char>());
  EXPECT_EQ(otherText, "written after the state");
  EXPECT_TRUE(fs::exists(dir_ / "notes.txt"));
}

// A second lock on the same folder is not held while the first is; the inner scope ends the second
// before the first.
TEST_F(CollectStateFiles, OnlyOneCollectionHoldsTheLock) {
  CollectLock first(dir_);
  EXPECT_TRUE(first.Held());
  {
    CollectLock second(dir_);
    EXPECT_FALSE(second.Held());
  }
}

}  // namespace
}  // namespace kelmos
