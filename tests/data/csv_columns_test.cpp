// The viewer's columnar form of a measurement file: cells shown as the table of row texts
// shows them (decimal commas, special codes by name, quotes removed), numbers kept as
// values with special codes and empty cells as gaps, columns that turn out to be text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/csv_columns.h"
#include "data/csv_reader.h"
#include "support/test_runtime.h"

namespace kelmos::test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Fixture with a directory per test, named with the process id and the test's name, so no two
// tests share files.
class CsvColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelmos_cols_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the bytes unchanged in binary mode and returns the path for the loader.
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path file = dir / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // A column's cells as the viewer shows them, one text per row, so whole columns compare at once.
  static Texts ColumnTexts(const CsvColumn& column) {
    Texts texts;
    for (std::size_t row = 0; row < column.Size(); ++row) texts.push_back(column.Text(row));
    return texts;
  }

  fs::path dir;
  // Runtime handed to the loaders; its flags, debug lines and window pumps are checked after
  // loading.
  TestRuntime t;
};

TEST_F(CsvColumnsTest, DecimalCommaFileShowsItsCellsWithNamesForCodes) {
  // Quoted header fields with ";" between them choose ";" as the field separator and "," as the
  // decimal sign, which cells show as ".".
  const CsvColumns table = LoadCsvColumns(t.rt, Write("CF.CSV",
                                                      "Station Nord    0007\r\n"
                                                      "\"Datum\";\"Zeit\";\"Temp\";\"Regen\";\"Wind Max.\"\r\n"
                                                      "\"01.03.2024\";\"10:10:00\";12,5;9999951;,75\r\n"
                                                      "\"01.03.2024\";\"10:20:00\";-3,25;9999923;1,5E+3\r\n"
                                                      "\"01.03.2024\";\"10:30:00\";9999901;;9999900\r\n"));
  // The first line comes back as the station line without its CR LF.
  EXPECT_EQ(table.stationLine, "Station Nord    0007");
  EXPECT_EQ(table.fieldSeparator, ";");
  EXPECT_EQ(table.decimalSeparator, ",");
  EXPECT_EQ(table.rows, 3U);
  ASSERT_EQ(table.columns.size(), 5U);
  const Texts titles{"Datum", "Zeit", "Temp", "Regen", "Wind Max."};
  // Codes with a name show the name (9999951 as Power_On, 9999923 as Ch-Off, 9999901 as Open-Ch),
  // the empty cell shows nothing, and 9999900 stays a number.
  const std::vector<Texts> cells{
      {"01.03.2024", "01.03.2024", "01.03.2024"},
      {"10:10:00", "10:20:00", "10:30:00"},
      {"12.5", "-3.25", "Open-Ch"},
      {"Power_On", "Ch-Off", ""},
      {".75", "1.5E+3", "9999900"},
  };
  // "1,5E+3" is no plain number, so "Wind Max." turns to text; "Temp" and "Regen" hold only plain
  // numbers, codes and empty cells.
  const std::vector<bool> numeric{false, false, true, true, false};
  for (std::size_t k = 0; k < titles.size(); ++k) {
    SCOPED_TRACE(titles[k]);
    EXPECT_EQ(table.columns[k].Title(), titles[k]);
    EXPECT_EQ(ColumnTexts(table.columns[k]), cells[k]);
    EXPECT_EQ(table.columns[k].Numeric(), numeric[k]);
  }
  // Numbers as values; a special code and an empty cell are gaps, never 9999951.
  const CsvColumn& temp = table.columns[2];
  EXPECT_DOUBLE_EQ(temp.Value(0), 12.5);
  EXPECT_DOUBLE_EQ(temp.Value(1), -3.25);
  EXPECT_TRUE(std::isnan(temp.Value(2)));
  EXPECT_TRUE(temp.Special(2));
  EXPECT_FALSE(temp.Special(1));
  const CsvColumn& rain = table.columns[3];
  EXPECT_TRUE(rain.Special(0));
  EXPECT_TRUE(std::isnan(rain.Value(0)));
  // Both gaps give NaN; only Special tells a code from an empty cell.
  EXPECT_FALSE(rain.Special(2));
  EXPECT_TRUE(std::isnan(rain.Value(2)));
  // Loading ends with the busy flag cleared and no error lines.
  EXPECT_FALSE(t.flags.FileBusy.load());
  EXPECT_TRUE(t.debugLines.empty());
}

// Numbers keep the exact form of their text: leading zeros before the point or not,
// trailing zeros, a minus zero.
TEST_F(CsvColumnsTest, NumbersShowAsTheyStandInTheFile) {
  const CsvColumns table = LoadCsvColumns(t.rt, Write("N.CSV",
                                                      "N    0001\n"
                                                      "\"Datum\",\"Zeit\",\"A\",\"B\"\n"
                                                      "\"x\",\"y\",-.25,0.50\n"
                                                      "\"x\",\"y\",7,-0\n"
                                                      "\"x\",\"y\",123456.789,100\n"
                                                      "\"x\",\"y\",9999951.0,.000001\n"));
  ASSERT_EQ(table.columns.size(), 4U);
  EXPECT_TRUE(table.columns[2].Numeric());
  EXPECT_TRUE(table.columns[3].Numeric());
  // "9999951.0" is still the code and shows by name.
  EXPECT_EQ(ColumnTexts(table.columns[2]), (Texts{"-.25", "7", "123456.789", "Power_On"}));
  EXPECT_EQ(ColumnTexts(table.columns[3]), (Texts{"0.50", "-0", "100", ".000001"}));
  // The value is read from the text, while the text keeps its trailing zero.
  EXPECT_DOUBLE_EQ(table.columns[3].Value(0), 0.5);
  EXPECT_DOUBLE_EQ(table.columns[3].Value(3), 0.000001);
}

// A column becomes text at its first cell that is no plain number; the cells before keep
// their texts. Short lines leave empty cells; fields beyond the header are not kept.
TEST_F(CsvColumnsTest, ColumnsTurnToTextAndShortLinesLeaveEmptyCells) {
  const CsvColumns table = LoadCsvColumns(t.rt, Write("T.CSV",
                                                      "T    0002\r\n"
                                                      "\"Datum\";\"Zeit\";\"Temp\"\r\n"
                                                      "a;-,5;0,50\r\n"
                                                      "b;007\r\n"
                                                      "c;9999951;1,0;x;y\r\n"));
  ASSERT_EQ(table.columns.size(), 3U);
  // The second column turns to text at "007", whose leading zeros are no plain number; "-.5"
  // before it keeps its text, and the code after it still shows by name.
  EXPECT_FALSE(table.columns[1].Numeric());
  EXPECT_EQ(ColumnTexts(table.columns[1]), (Texts{"-.5", "007", "Power_On"}));
  EXPECT_TRUE(table.columns[2].Numeric());
  // Line b ends after two fields, leaving its third cell empty; the x and y past the header are
  // dropped.
  EXPECT_EQ(ColumnTexts(table.columns[2]), (Texts{"0.50", "", "1.0"}));
  EXPECT_TRUE(std::isnan(table.columns[2].Value(1)));
  // A text column gives no values, even for a cell that reads as a number.
  EXPECT_TRUE(std::isnan(table.columns[1].Value(0)));
}

// Every cell as the table of row texts (kelmos data view) shows it.
TEST_F(CsvColumnsTest, CellsAreTheRowTableCells) {
  const char* const files[] = {
      "A    0001\n\"Datum\",\"Zeit\",\"Temp\",\"Temp Min.\",\"Temp Max.\"\n"
      "\"29.02.2024\",\"24:00:00\",2.9,2.7,3.1\n\"01.03.2024\",\"00:10:00\",9999919,2.75,9999922\n",
      "D    0004\r\n\"Datum\";\"Zeit\";\"Temp\"\r\n\"01.03.2024;\"10:10:00\"\r\n"
      "abc;;12,5;99999520;x9999951\r\n\"\"\"\";9999951,0\r\n",
      "C    0003\r\nDatum;Zeit;Wert\r\n12,5;7\r\nnonsense\r\n\r\n",
      "S    0009\r\n",
  };
  // Four files: a comma header, broken lines, a header with neither pattern, and a station line
  // only.
  for (const char* bytes : files) {
    SCOPED_TRACE(bytes);
    const fs::path file = Write("R.CSV", bytes);
    const CsvTable rows = ML_Load_CSV(t.rt, file);
    const CsvColumns columns = LoadCsvColumns(t.rt, file);
    EXPECT_EQ(columns.stationLine, rows.stationLine);
    ASSERT_EQ(columns.columns.size(), rows.columns.size());
    ASSERT_EQ(columns.rows, rows.rows.size());
    for (std::size_t k = 0; k < columns.columns.size(); ++k) {
      EXPECT_EQ(columns.columns[k].Title(), rows.columns[k]);
      // A row that ends early has "" in the columns the row table lacks.
      for (std::size_t r = 0; r < columns.rows; ++r)
        EXPECT_EQ(columns.columns[k].Text(r), k < rows.rows[r].size() ? rows.rows[r][k] : "") << r << "/" << k;
    }
  }
}

// With cancel set before loading, the first data line gets through; then the load stops and clears
// the flag.
TEST_F(CsvColumnsTest, CancelStopsAfterTheCurrentLineAndAMissingFileIsARuntimeError) {
  t.flags.CancelRequested = true;
  const CsvColumns cancelled = LoadCsvColumns(t.rt, Write("G.CSV",
                                                          "Eta    0008\r\n\"Datum\",\"Zeit\",\"T\"\r\n"
                                                          "\"01.03.2024\",\"10:10:00\",1.0\r\n"
                                                          "\"01.03.2024\",\"10:20:00\",2.0\r\n"));
  EXPECT_EQ(cancelled.rows, 1U);
  EXPECT_FALSE(t.flags.CancelRequested.load());

  // A missing file leaves no columns and one error line, reported under the row reader's procedure
  // name.
  const CsvColumns missing = LoadCsvColumns(t.rt, dir / "MISSING.CSV");
  EXPECT_TRUE(missing.columns.empty());
  ASSERT_EQ(t.debugLines.size(), 1U);
  EXPECT_EQ(t.debugLines[0], "***  Runtime Error : 53 in KELMOS_Cmd   procedure: ML_Load_CSV");
}

// The viewer asks for an existing .csv file to open, not a place to save.
TEST(CsvViewerFileRequest, IsTheOpenDialogOfTheViewer) {
  const FileRequest request = CsvViewerFileRequest();
  EXPECT_EQ(request.title, "Open KELMOS DataFile");
  EXPECT_EQ(request.filter, "KELMOS Data files (*.csv)|*.csv");
  EXPECT_EQ(request.defaultExtension, "csv");
  EXPECT_FALSE(request.save);
}

}  // namespace
}  // namespace kelmos::test
