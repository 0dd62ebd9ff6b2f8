// The CSV line writer of the downloads and the card reading: texts in Windows-1252, lines
// formatted in place, CR LF after each; a download's lines reach the file one by one; a
// write fault is reported.
#include "data/csv_line_file.h"

#include <gtest/gtest.h>

#include <ios>

#include "support/test_directory.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;

class CsvLineFileTest : public ::testing::Test {
 protected:
  std::string Read() const { return FileText(dir / "OUT.CSV"); }

  TestDirectory dir{"kelmos_csvline"};
};

TEST_F(CsvLineFileTest, TextsInWindows1252AndFormattedLinesAsTheyStand) {
  CsvLineFile file(dir / "OUT.CSV");
  file.Line("München    0006");
  file.Line("\"Datum\";\"Zeit\";\"Temp Außen\";\"CO₂\"");
  file.LineBuffer() += "\"01.03.2024\";\"24:00:00\";-,25";
  file.EndLine();
  file.Close();
  EXPECT_EQ(Read(),
            "M\xFCnchen    0006\r\n"
            "\"Datum\";\"Zeit\";\"Temp Au\xDF" "en\";\"CO?\"\r\n"
            "\"01.03.2024\";\"24:00:00\";-,25\r\n");
}

TEST_F(CsvLineFileTest, ADownloadsLinesReachTheFileOneByOne) {
  CsvLineFile file(dir / "OUT.CSV", true);
  file.Line("Station    0001");
  EXPECT_EQ(Read(), "Station    0001\r\n");
  file.LineBuffer() += "\"01.03.2024\",\"00:10:00\",2.9";
  file.EndLine();
  EXPECT_EQ(Read(), "Station    0001\r\n\"01.03.2024\",\"00:10:00\",2.9\r\n");
  file.Close();
}

TEST_F(CsvLineFileTest, WriteFaultsAreReported) {
  EXPECT_THROW(CsvLineFile(dir.path(), true), std::ios_base::failure);
  if (!fs::exists("/dev/full")) GTEST_FAIL() << "/dev/full is needed for the write faults";
  CsvLineFile download("/dev/full", true);
  EXPECT_THROW(download.Line("Station    0001"), std::ios_base::failure);
  CsvLineFile card("/dev/full");
  card.Line("Station    0001");
  EXPECT_THROW(card.Close(), std::ios_base::failure);
}

}  // namespace
}  // namespace kelmos::test
