/*
 * Tests GetSetCSV, which reads (mode 0) or stores (mode 1) the CSV settings in KELMOS_CSV.CFG of a
 * given directory and returns an outcome. Going by the expectations, the first four bytes of the
 * file carry the separator choice and the next four the date format. Each test gets a fresh
 * directory named after itself. The fixture writes raw bytes into the file, reads them back and
 * lists what else is in the directory. A missing file yields defaults and is created; a short one
 * is reported as damaged and rewritten. A path that cannot be used is reported and left as it is.
 */
#include "data/csv_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_replace.h"
#include "support/scripted_front_end.h"
#include "support/test_runtime.h"

namespace kelmos {
namespace {

namespace fs = std::filesystem;

class CsvSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name keeps the directories of different tests apart, and remove_all first
    // clears whatever an aborted earlier run left there.
    dir = fs::temp_directory_path() /
          ("kelmos_csv_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteFile(const Bytes& bytes) {
    std::ofstream out(dir / "KELMOS_CSV.CFG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be read comes back as the single byte 0xEE, which equals none of the
  // expected contents, so a failed read can never pass a comparison.
  Bytes FileBytes() { return ReadWholeFile(dir / "KELMOS_CSV.CFG").value_or(Bytes{0xEE}); }
  // Every name in the directory but the lock file: no temporary file may stay behind.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename() != kWorkingDirectoryLockName) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  test::TestRuntime t;
  fs::path dir;
};

TEST_F(CsvSettingsFile, MissingFileGivesDefaultsAndIsWrittenAsEightZeros) {
  // Non-zero starting values show that the defaults are assigned by the call rather than left over
  // from construction.
  CsvSettings s{7, 7};
  // Mode 0 reads; with no file it falls back to defaults and also creates the file, as the byte
  // check below confirms.
  GetSetCSV(t.rt, s, 0, dir);
  EXPECT_EQ(s.CsvSeparators, 0);
  EXPECT_EQ(s.CsvDateFormat, 0);
  EXPECT_EQ(s.DecimalSeparator(), '.');
  EXPECT_EQ(s.FieldSeparator(), ',');
  EXPECT_EQ(s.DateMask(), "DD.MM.YYYY");
  EXPECT_EQ(FileBytes(), FromHex("00 00 00 00 00 00 00 00"));
  EXPECT_EQ(Names(), std::vector<std::string>{"KELMOS_CSV.CFG"});
  // A missing file counts as normal, so unlike a damaged one it produces neither a message nor a
  // debug line.
  EXPECT_TRUE(t.debugLines.empty());
}

// A short file is damaged: the defaults apply, are written, and the user is told which file.
TEST_F(CsvSettingsFile, ShortOrEmptyFileIsReplacedByDefaultsAndReported) {
  // Five bytes and zero bytes both fall short of the eight bytes the two settings need.
  for (const char* bytes : {"01 00 00 00 01", ""}) {
    SCOPED_TRACE(bytes);
    WriteFile(FromHex(bytes));
    // A fresh scripted runtime for each pass, so the message count of one case does not carry into
    // the next.
    test::ScriptedRuntime s;
    CsvSettings settings{1, 1};
    EXPECT_EQ(GetSetCSV(s.rt, settings, 0, dir), CsvSettingsOutcome::Damaged);
    EXPECT_EQ(settings.CsvSeparators, 0);
    EXPECT_EQ(settings.CsvDateFormat, 0);
    EXPECT_EQ(FileBytes(), FromHex("00 00 00 00 00 00 00 00"));
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].text, "Die Datei ist beschädigt, es gelten die Voreinstellungen: " +
                                         (dir / "KELMOS_CSV.CFG").string() + "\r\n");
    EXPECT_EQ(s.ui.messages[0].icon, MsgIcon::Stop);
  }
}

// A directory in the file's place is neither read nor replaced; the settings stay.
TEST_F(CsvSettingsFile, DirectoryInThePlaceOfTheFileIsReportedAndLeftAlone) {
  // A directory under the file's name makes both the read and the write fail at the file system
  // level.
  fs::create_directory(dir / "KELMOS_CSV.CFG");
  test::ScriptedRuntime s;
  CsvSettings settings{1, 0};
  EXPECT_EQ(GetSetCSV(s.rt, settings, 0, dir), CsvSettingsOutcome::Failed);
  EXPECT_EQ(settings.CsvSeparators, 1);
  settings.CsvDateFormat = 1;
  // Mode 1 stores; it fails too, and the second message shows that the write path reports its own
  // text.
  EXPECT_EQ(GetSetCSV(s.rt, settings, 1, dir), CsvSettingsOutcome::Failed);
  EXPECT_TRUE(fs::is_directory(dir / "KELMOS_CSV.CFG"));
  ASSERT_EQ(s.ui.messages.size(), 2u);
  const std::string file = (dir / "KELMOS_CSV.CFG").string();
  EXPECT_EQ(s.ui.messages[0].text, "Die Datei kann nicht gelesen werden: " + file + "\r\n");
  EXPECT_EQ(s.ui.messages[1].text, "Die Datei konnte nicht geschrieben werden: " + file + "\r\n");
}

TEST_F(CsvSettingsFile, ReadsCommaSemicolonAndMonthFirst) {
  struct Case {
    const char* bytes;
    char decimal, field;
    const char* mask;
  };
  const Case cases[] = {
      {"01 00 00 00 01 00 00 00", ',', ';', "MM/DD/YYYY"},
      {"02 00 00 00 00 00 00 00", ',', ';', "DD.MM.YYYY"},  // any value but 0 means comma
      {"00 00 00 00 FF FF FF FF", '.', ',', "MM/DD/YYYY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile(FromHex(c.bytes));
    // Default-constructed on each pass, so no value carries over from the previous case.
    CsvSettings s;
    GetSetCSV(t.rt, s, 0, dir);
    EXPECT_EQ(s.DecimalSeparator(), c.decimal);
    EXPECT_EQ(s.FieldSeparator(), c.field);
    EXPECT_EQ(s.DateMask(), c.mask);
    EXPECT_EQ(FileBytes(), FromHex(c.bytes));  // reading writes nothing
  }
}

TEST_F(CsvSettingsFile, LongerFileReadsAndRewritesOnlyTheFirstEightBytes) {
  // Four trailing bytes beyond the eight that the settings use.
  WriteFile(FromHex("01 00 00 00 00 00 00 00 AA BB CC DD"));
  CsvSettings s;
  GetSetCSV(t.rt, s, 0, dir);
  EXPECT_EQ(s.CsvSeparators, 1);
  EXPECT_EQ(s.CsvDateFormat, 0);
  s.CsvSeparators = 0;
  s.CsvDateFormat = 1;
  // The store overwrites only the first eight bytes in place. The tail survives, and Names shows
  // that no temporary file is left behind.
  GetSetCSV(t.rt, s, 1, dir);
  EXPECT_EQ(FileBytes(), FromHex("00 00 00 00 01 00 00 00 AA BB CC DD"));
  EXPECT_EQ(Names(), std::vector<std::string>{"KELMOS_CSV.CFG"});
}

TEST_F(CsvSettingsFile, StoreIntoMissingDirectoryFails) {
  CsvSettings s{1, 1};
  // A store never creates the directory, and the settings in memory keep their values.
  EXPECT_EQ(GetSetCSV(t.rt, s, 1, dir / "missing"), CsvSettingsOutcome::Failed);
  EXPECT_EQ(s.CsvSeparators, 1);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace kelmos
