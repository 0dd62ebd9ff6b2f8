// The files of an unattended collection: folder names, month of a line, the state file and
// cutting the files back to it after a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "data/collect_files.h"

namespace kelmos {
namespace {
namespace fs = std::filesystem;

constexpr double kMarch1 = 47908.0;  // 2031-03-01 00:00
constexpr double kJanuary1 = 48214.0;  // 2032-01-01 00:00
constexpr double kTenMinutes = 10.0 / 1440;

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

TEST(IsCollectedFileName, OnlyMonthFiles) {
  EXPECT_TRUE(IsCollectedFileName("2031-03.csv"));
  EXPECT_TRUE(IsCollectedFileName("2031-03-2.csv"));
  EXPECT_FALSE(IsCollectedFileName("notes.csv"));
  EXPECT_FALSE(IsCollectedFileName("2031-03.csv.bak"));
  EXPECT_FALSE(IsCollectedFileName("2031-3.csv"));
}

class CollectStateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("collect_files_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

  fs::path dir_;
};

TEST_F(CollectStateFiles, StateSurvivesWritingAndReading) {
  EXPECT_FALSE(ReadCollectState(dir_ / "none.state")->lastRecord.has_value());
  CollectState state;
  state.dir = "/data/collected/Harz Nord";
  state.lastRecord = kMarch1 + kTenMinutes;
  state.files = {{"2031-02.csv", 120}, {"2031-03-2.csv", 7}};
  ASSERT_TRUE(WriteCollectState(dir_ / "collect" / "Harz.state", state));
  const auto read = ReadCollectState(dir_ / "collect" / "Harz.state");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->dir, state.dir);
  EXPECT_EQ(read->lastRecord, state.lastRecord);
  EXPECT_EQ(read->files, state.files);

  Write("broken.state", "last\n");
  EXPECT_FALSE(ReadCollectState(dir_ / "broken.state").has_value());
}

TEST_F(CollectStateFiles, FilesAreCutBackToTheState) {
  Write("2031-02.csv", "line 1\r\nline 2\r\npart");
  Write("2031-03.csv", "written after the state");
  Write("notes.txt", "mine");
  CollectState state;
  state.files = {{"2031-02.csv", 16}};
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
